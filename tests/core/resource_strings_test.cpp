// Library texts, the products that name them and the units loader.
#include <gtest/gtest.h>

#include <vector>

#include "lib/core/cxLibraryStrs.h"
#include "lib/core/dxCultureInfo.h"
#include "lib/core/dxCore.h"
#include "platform/rtl/ustring.h"

namespace core {
namespace {

using rtl::String;

// Counts how often a registration procedure really ran. Being globals, these two survive from test
// to test, unlike the fixture's repository.
int gProcARuns = 0;
int gProcBRuns = 0;
// The product stores the address of this constant, and cxGetResourceString is asked by that
// address, so the object itself acts as the key. It must outlive every registration, which static
// storage guarantees.
constexpr TcxResourceString kSampleText{u"sample"};
void procA(TdxProductResourceStrings* p) {
  ++gProcARuns;
  p->Add(u"sampleA", &kSampleText);
}
// Run after procA on the same product, this adds one text, not two: SAMPLEA matches the sampleA
// already there, so the product ends with 2 texts instead of 3.
void procB(TdxProductResourceStrings* p) {
  ++gProcBRuns;
  p->Add(u"SAMPLEA", &kSampleText);  // the same name in another case: ignored
  p->Add(u"sampleB", &kSampleText);
}

class Repository : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so repo starts empty by itself, but the
  // global counters have to be zeroed by hand.
  void SetUp() override { gProcARuns = gProcBRuns = 0; }
  TdxResourceStringsRepository repo;
};

TEST_F(Repository, SameProcedureTwiceRunsOnce) {
  repo.RegisterProduct(u"P", &procA);
  // The pair of product name and procedure is already known, so the procedure is not run again and
  // no second product appears.
  repo.RegisterProduct(u"P", &procA);
  EXPECT_EQ(gProcARuns, 1);
  ASSERT_EQ(repo.ProductsCount(), 1);
  EXPECT_EQ(repo.Products(0)->ResStringsCount(), 1);
}

TEST_F(Repository, ProductSurvivesRemovalOfOneOfTwoProcedures) {
  repo.RegisterProduct(u"P", &procA);
  // Another procedure under a known name joins the existing product instead of creating one, and
  // it runs at once.
  repo.RegisterProduct(u"P", &procB);
  EXPECT_EQ(gProcARuns, 1);
  EXPECT_EQ(gProcBRuns, 1);
  EXPECT_EQ(repo.Products(0)->ResStringsCount(), 2);
  // A product lives as long as one of its procedures is registered. With procB left it keeps index
  // 0, and only the second removal makes the lookup return -1.
  repo.UnRegisterProduct(u"P", &procA);
  EXPECT_EQ(repo.GetProductIndexByName(u"P"), 0);
  repo.UnRegisterProduct(u"P", &procB);
  EXPECT_EQ(repo.GetProductIndexByName(u"P"), -1);
}

TEST_F(Repository, UnRegisterWithoutProcedureFreesWhateverRemains) {
  repo.RegisterProduct(u"P", &procA);
  repo.RegisterProduct(u"P", &procB);
  repo.UnRegisterProduct(u"Unknown", nullptr);  // ignored
  // A null procedure stands for the whole product, so both registrations go in one call.
  repo.UnRegisterProduct(u"P", nullptr);
  EXPECT_EQ(repo.ProductsCount(), 0);
}

TEST_F(Repository, ProductNamesCompareExactly) {
  repo.RegisterProduct(u"Core", &procA);
  // Unlike the names of texts inside a product, product names differ by case: Core gets index 0,
  // core gets index 1, and CORE matches neither.
  repo.RegisterProduct(u"core", &procB);
  EXPECT_EQ(repo.ProductsCount(), 2);
  EXPECT_EQ(repo.GetProductIndexByName(u"core"), 1);
  EXPECT_EQ(repo.GetProductIndexByName(u"CORE"), -1);
}

struct Listener : IdxLocalizerListener {
  void TranslationChanged() override {}
};

TEST_F(Repository, ListenersAreListedOnceInOrder) {
  Listener a, b;
  repo.AddListener(&a);
  repo.AddListener(&b);
  // Adding a listener again neither duplicates it nor moves it to the end, so the list stays a, b.
  // One removal is therefore enough to drop it.
  repo.AddListener(&a);
  ASSERT_EQ(repo.ListenerCount(), 2);
  EXPECT_EQ(repo.Listeners(0), &a);
  repo.RemoveListener(&a);
  repo.RemoveListener(&a);  // unknown now: ignored
  ASSERT_EQ(repo.ListenerCount(), 1);
  EXPECT_EQ(repo.Listeners(0), &b);
}

// A translation is found by name among the registered products, answers
// for that text only, tells the listeners, and goes with the clearing.
TEST(ResourceStringTranslation, ANamedTranslationReplacesItsTextUntilCleared) {
  // Static storage lets the lambda below use this constant without a capture. A capturing lambda
  // could not be turned into the plain function pointer that RegisterProduct takes.
  constexpr static TcxResourceString kOther{u"other"};
  static auto names = [](TdxProductResourceStrings* p) {
    p->Add(u"sampleA", &kSampleText);
    p->Add(u"sampleOther", &kOther);
  };
  struct Counting : IdxLocalizerListener {
    int told = 0;
    void TranslationChanged() override { ++told; }
  } listener;
  // Translations are looked up in this shared repository and not in a local one, so the test has
  // to undo its registrations before it ends.
  TdxResourceStringsRepository* repo = dxResourceStringsRepository();
  repo->RegisterProduct(u"Translated", +names);
  repo->AddListener(&listener);
  // An unknown name returns false and tells no listener. That is why the count further down is 2
  // after three calls.
  EXPECT_FALSE(cxSetResourceStringTranslation(u"noSuchName", u"x"));
  // The name is found without regard to case, but the translation is tied to the text behind it,
  // so kOther keeps its own words.
  EXPECT_TRUE(cxSetResourceStringTranslation(u"SAMPLEA", u"amostra"));
  EXPECT_EQ(cxGetResourceString(&kSampleText), u"amostra");
  EXPECT_EQ(cxGetResourceString(&kOther), u"other");
  EXPECT_TRUE(cxSetResourceStringTranslation(u"sampleA", u"exemplo"));
  EXPECT_EQ(cxGetResourceString(&kSampleText), u"exemplo");
  EXPECT_EQ(listener.told, 2);
  cxClearResourceStringTranslations();
  EXPECT_EQ(cxGetResourceString(&kSampleText), u"sample");
  EXPECT_EQ(listener.told, 3);
  // The listener is a local object, so it must leave the shared repository before the test
  // returns, or the repository would hold a dangling pointer.
  repo->RemoveListener(&listener);
  repo->UnRegisterProduct(u"Translated", nullptr);
}

TEST(CoreLibraryStrings, ProductNamesAllTwentySixTexts) {
  cxLibraryStrsInitialization();
  TdxResourceStringsRepository* repo = dxResourceStringsRepository();
  const int index = repo->GetProductIndexByName(u"CoreLibrary");
  // This has to stop the test: a missing product gives -1, which must not be passed on to
  // Products.
  ASSERT_GE(index, 0);
  TdxProductResourceStrings* product = repo->Products(index);
  EXPECT_EQ(product->ResStringsCount(), 26);
  struct Case {
    const char16_t* name;
    const char16_t* text;
  };
  const Case cases[] = {
      {u"scxCantCreateRegistryKey", u"Can't create the registry key: \\%s"},
      {u"scxBuiltInLookAndFeelStyles", u"Built-In Look && Feel Styles"},
      {u"scxLockedStateText", u"Please wait..."},
      {u"cxSDateWednesday", u"Wednesday"},
      {u"cxsdateseventh", u"seventh"},  // names are found without regard to case
      {u"cxSDateEOM", u"eom"},
  };
  for (const Case& c : cases) {
    TcxResourceStringID id = product->FindResString(c.name);
    // The name is converted to UTF-8 because a GoogleTest message is a stream of narrow
    // characters.
    ASSERT_NE(id, nullptr) << rtl::StringToUtf8(c.name);
    EXPECT_EQ(cxGetResourceString(id), String(c.text));
  }
  cxLibraryStrsFinalization();
  EXPECT_EQ(repo->GetProductIndexByName(u"CoreLibrary"), -1);
  dxCoreFinalization();
}

// --- units loader ---------------------------------------------------------------
std::vector<int> gCalls;
// A start procedure logs its number and a stop procedure the negated number, so gCalls shows both
// what ran and in which order.
void start1() { gCalls.push_back(1); }
void stop1() { gCalls.push_back(-1); }
void start2() { gCalls.push_back(2); }
void stop2() { gCalls.push_back(-2); }
void stop3() { gCalls.push_back(-3); }

class UnitsLoader : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
  void TearDown() override { dxCoreFinalization(); }
};

TEST_F(UnitsLoader, StartRunsAtOnceAndStopsRunNewestFirst) {
  TdxUnitsLoader* loader = dxUnitsLoader();
  loader->AddUnit(&start1, &stop1);
  EXPECT_EQ(gCalls, (std::vector<int>{1}));
  EXPECT_TRUE(TdxUnitsLoader::IsInitialized());
  loader->AddUnit(&start2, &stop2);
  // A unit may come without a start procedure. Nothing is logged when it is added, yet its stop is
  // listed and, being the newest, runs first.
  loader->AddUnit(nullptr, &stop3);
  loader->Finalize();
  EXPECT_EQ(gCalls, (std::vector<int>{1, 2, -3, -2, -1}));
  EXPECT_FALSE(TdxUnitsLoader::IsInitialized());
  EXPECT_EQ(loader->FinalizeCount(), 0);
}

TEST_F(UnitsLoader, RemoveUnitRunsOnlyAListedStopOnce) {
  TdxUnitsLoader* loader = dxUnitsLoader();
  loader->RemoveUnit(&stop1);  // never added: nothing runs
  EXPECT_TRUE(gCalls.empty());
  loader->AddUnit(&start1, &stop1);
  loader->RemoveUnit(&stop1);
  // The first removal ran stop1 and took it off the list. This second call, and Finalize after it,
  // find nothing to run, so -1 appears once.
  loader->RemoveUnit(&stop1);
  loader->Finalize();
  EXPECT_EQ(gCalls, (std::vector<int>{1, -1}));
}

TEST_F(UnitsLoader, CoreStopRunsThePendingStops) {
  dxUnitsLoader()->AddUnit(&start2, &stop2);
  dxCoreFinalization();
  EXPECT_EQ(gCalls, (std::vector<int>{2, -2}));
}

}  // namespace
}  // namespace core

namespace core {
namespace {

TEST(CultureInfo, NamesLocaleIdentifiersWhileTheUnitRuns) {
  // Before the initialization the table is empty, and a lookup answers with an empty string
  // instead of failing.
  EXPECT_EQ(TdxCultureInfoHelper::CultureName(1033), rtl::String());
  dxCultureInfoInitialization();
  struct Case {
    int id;
    const char16_t* name;
  };
  // Besides full locales the table knows a language without a region, 7 giving de. An identifier
  // it does not know, such as -5, gives an empty name.
  const Case cases[] = {{1033, u"en-US"}, {1046, u"pt-BR"}, {2070, u"pt-PT"}, {7, u"de"}, {-5, u""}};
  for (const Case& c : cases) EXPECT_EQ(TdxCultureInfoHelper::CultureName(c.id), c.name) << c.id;
  EXPECT_GT(TdxCultureInfoHelper::Count(), 200);
  dxCultureInfoFinalization();
  EXPECT_EQ(TdxCultureInfoHelper::Count(), 0);
}

}  // namespace
}  // namespace core
