// The data and filter texts, their groups in the repository and the filter
// text hook.
#include <gtest/gtest.h>

#include "lib/data/cxDataStrs.h"

namespace data {
namespace {

// Runs with no hook installed and no group registered by the test itself, so the texts come from
// the resource strings' own defaults.
TEST(FilterTexts, EnglishTextsWithoutATranslation) {
  struct Case {
    TcxResourceStringID id;
    const char16_t* text;
  };
  const Case cases[] = {{&cxSFilterOperatorEqual, u"equals"},
                        {&cxSFilterOperatorNotInList, u"not in"},
                        {&cxSFilterOperatorLast7Days, u"is last 7 days"},
                        {&cxSFilterOperatorFuture, u"is future"},
                        {&cxSFilterOperatorIsNotNull, u"is not blank"},
                        {&cxSFilterOperatorDoesNotContain, u"does not contain"},
                        {&cxSFilterBoxAllCaption, u"(All)"},
                        {&cxSFilterBoxCustomCaption, u"(Custom...)"},
                        {&cxSFilterBoxBlanksCaption, u"(Blanks)"},
                        {&cxSFilterBoxNonBlanksCaption, u"(NonBlanks)"}};
  for (const Case& c : cases) EXPECT_EQ(cxSFilterString(c.id), c.text);
}

// Brackets the built-in text, so a result that went through the hook can be told from one that did
// not.
String translated(TcxResourceStringID id) { return u"[" + String(id->Text) + u"]"; }

TEST(FilterTexts, TheHookReplacesEveryFilterText) {
  cxFilterGetResourceStringFunc = &translated;
  EXPECT_EQ(cxSFilterString(&cxSFilterAndCaption), u"[and]");
  // The hook is a global, so it has to be cleared here or later tests in the same process would
  // get bracketed texts.
  cxFilterGetResourceStringFunc = nullptr;
  EXPECT_EQ(cxSFilterString(&cxSFilterAndCaption), u"and");
}

// Start and stop calls are counted per group: the data group gets two users here, the filter group
// one. The -1 checks need both groups to have no other user in the process.
TEST(DataTexts, GroupsRegisterOnceAndLeaveWithTheirLastUser) {
  core::TdxResourceStringsRepository* repo = core::dxResourceStringsRepository();
  cxDataStrsInitialization();
  cxDataStrsInitialization();
  cxFilterConstsInitialization();
  const int data = repo->GetProductIndexByName(kDataControllerProductName);
  const int filter = repo->GetProductIndexByName(kFilterProductName);
  // Stops the test on -1, which must not be passed to Products below.
  ASSERT_GE(data, 0);
  ASSERT_GE(filter, 0);
  // The data group was started twice, so a second registration of its texts would show up here as
  // 24.
  EXPECT_EQ(repo->Products(data)->ResStringsCount(), 12);
  EXPECT_EQ(repo->Products(filter)->ResStringsCount(), 52);
  EXPECT_EQ(repo->Products(data)->FindResString(u"cxSDataReadError"), &cxSDataReadError);
  EXPECT_EQ(repo->Products(filter)->FindResString(u"cxSFilterBoxNonBlanksCaption"), &cxSFilterBoxNonBlanksCaption);

  cxDataStrsFinalization();
  EXPECT_GE(repo->GetProductIndexByName(kDataControllerProductName), 0) << "one user is left";
  cxDataStrsFinalization();
  EXPECT_EQ(repo->GetProductIndexByName(kDataControllerProductName), -1);
  cxFilterConstsFinalization();
  EXPECT_EQ(repo->GetProductIndexByName(kFilterProductName), -1);
  cxFilterConstsFinalization();  // an extra stop changes nothing
  // Starting again after the surplus stop shows that the stop did not push the count below zero;
  // from -1, one start would reach just 0 and not register the group.
  cxFilterConstsInitialization();
  EXPECT_GE(repo->GetProductIndexByName(kFilterProductName), 0);
  cxFilterConstsFinalization();
}

TEST(DataTexts, ErrorTexts) {
  EXPECT_EQ(core::cxGetResourceString(&cxSDataReadError), u"Stream read error");
  EXPECT_EQ(core::cxGetResourceString(&cxSDataWriteError), u"Stream write error");
  EXPECT_EQ(core::cxGetResourceString(&cxSDataProviderModeError),
            u"This operation is not supported in provider mode");
}

}  // namespace
}  // namespace data
