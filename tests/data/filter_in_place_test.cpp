// Conditions tested on values read in place must keep exactly the records
// the variant way keeps: every condition below runs over the same random
// records (nulls, empty and mixed-case texts, non-ASCII letters, every
// numeric kind) once through criteria that test in place and once through
// criteria that may not, and both must agree record by record.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataStorage.h"
#include "lib/data/cxFilterLike.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "tests/data/data_controller_support.h"

namespace {

using data::TcxFilterCriteriaOption;
using data::TcxFilterOperatorKind;
using rtl::String;
using rtl::Variant;
using K = TcxFilterOperatorKind;
using O = TcxFilterCriteriaOption;

enum InPlaceItem { kInt, kFloat, kMoney, kWhen, kFlag, kText, kWide, kSmall, kLarge, kInPlaceItems };

// The same criteria, kept to the variant way.
class VariantOnlyCriteria : public data::TcxDataFilterCriteria {
 public:
  using TcxDataFilterCriteria::TcxDataFilterCriteria;
  bool CanTestRecordsInPlace() override { return false; }
};

struct InPlaceRecords {
  rtl::TComponent owner{nullptr};
  data_test::TestController controller{&owner};
  InPlaceRecords() {
    const data::TcxValueTypeClass types[kInPlaceItems] = {
        data::TcxIntegerValueType::Instance(),  data::TcxFloatValueType::Instance(),
        data::TcxCurrencyValueType::Instance(), data::TcxDateTimeValueType::Instance(),
        data::TcxBooleanValueType::Instance(),  data::TcxStringValueType::Instance(),
        data::TcxWideStringValueType::Instance(), data::TcxSmallintValueType::Instance(),
        data::TcxLargeIntValueType::Instance()};
    for (auto type : types) controller.addItem(type);
    static const char16_t* const kTexts[] = {u"Anna", u"anne", u"JOANNE", u"", u"ab", u"AB", u"zebra",
                                             u"\u00e9cole", u"Stra\u00dfe", u"STRASSE", u"50%", u"a_b", u"x^y",
                                             u"\u0131nne"};
    std::mt19937 random(7);
    controller.BeginUpdate();
    for (int r = 0; r < 600; ++r) {
      const int record = controller.AppendRecord();
      auto maybe = [&](const Variant& v) { return random() % 7 == 0 ? rtl::Null() : v; };
      const int n = static_cast<int>(random() % 41) - 20;
      controller.SetValue(record, kInt, maybe(Variant(n)));
      controller.SetValue(record, kFloat, maybe(Variant(n / 4.0)));
      controller.SetValue(record, kMoney, maybe(Variant(rtl::Currency::FromScaled(n * 2500))));
      controller.SetValue(record, kWhen, maybe(Variant::FromDateTime(44000.0 + n + 0.5)));
      controller.SetValue(record, kFlag, maybe(Variant(n % 2 == 0)));
      const String text = kTexts[random() % std::size(kTexts)];
      controller.SetValue(record, kText, maybe(Variant(text)));
      controller.SetValue(record, kWide, maybe(Variant::FromOleStr(text)));
      controller.SetValue(record, kSmall, maybe(Variant(static_cast<short>(n))));
      controller.SetValue(record, kLarge, maybe(Variant(static_cast<long long>(n) * 3000000000LL)));
    }
    controller.EndUpdate();
  }
};

struct InPlaceCase {
  const char* name;
  InPlaceItem item;
  K kind;
  Variant value;
  data::TcxFilterCriteriaOptions options;
  bool byDisplay = false;
  char16_t escape = 0;
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class FilterInPlace : public testing::TestWithParam<InPlaceCase> {
 protected:
  static InPlaceRecords& records() {
    static InPlaceRecords instance;
    return instance;
  }
  static void setUp(data::TcxDataFilterCriteria& ACriteria, const InPlaceCase& c) {
    ACriteria.BeginUpdate();
    ACriteria.SetOptions(c.options);
    ACriteria.SetCompareByDisplayValues(c.byDisplay);
    ACriteria.SetEscapeWildcard(c.escape);
    ACriteria.Root()->AddItem(records().controller.items[c.item].get(), c.kind, c.value,
                             rtl::VarIsArray(c.value) ? String(u"list") : rtl::VarToStr(c.value));
    ACriteria.SetActive(true);
    ACriteria.EndUpdate();
  }
};

TEST_P(FilterInPlace, KeepsWhatTheVariantWayKeeps) {
  const InPlaceCase& c = GetParam();
  data_test::TestController& controller = records().controller;
  std::unique_ptr<data::TcxDataFilterCriteria> inPlace = controller.CreateFilter();
  VariantOnlyCriteria variants(&controller);
  inPlace->SetInternal(true);
  variants.SetInternal(true);
  setUp(*inPlace, c);
  setUp(variants, c);
  int kept = 0;
  for (int r = 0; r < controller.GetRecordCount(); ++r) {
    const bool expected = variants.DoFilterRecord(r);
    ASSERT_EQ(inPlace->DoFilterRecord(r), expected) << "record " << r;
    kept += expected ? 1 : 0;
  }
  // The table is meant to keep some records and drop others.
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, controller.GetRecordCount());
}

// Within a filter pass the conditions read from the state fixed when it
// began; the answers must not change.
TEST_P(FilterInPlace, KeepsWhatTheVariantWayKeepsWithinAPass) {
  const InPlaceCase& c = GetParam();
  data_test::TestController& controller = records().controller;
  std::unique_ptr<data::TcxDataFilterCriteria> inPlace = controller.CreateFilter();
  VariantOnlyCriteria variants(&controller);
  inPlace->SetInternal(true);
  variants.SetInternal(true);
  setUp(*inPlace, c);
  setUp(variants, c);
  inPlace->BeginPass();
  for (int r = 0; r < controller.GetRecordCount(); ++r)
    ASSERT_EQ(inPlace->DoFilterRecord(r), variants.DoFilterRecord(r)) << "record " << r;
  inPlace->EndPass();
  EXPECT_FALSE(inPlace->InPass());
}

// The record list's own pass over the controller's criteria keeps the same
// records as the variant way.
TEST_P(FilterInPlace, RecordListKeepsWhatTheVariantWayKeeps) {
  const InPlaceCase& c = GetParam();
  data_test::TestController& controller = records().controller;
  VariantOnlyCriteria variants(&controller);
  variants.SetInternal(true);
  setUp(variants, c);
  std::vector<int> expected;
  for (int r = 0; r < controller.GetRecordCount(); ++r)
    if (variants.DoFilterRecord(r)) expected.push_back(r);
  data::TcxDataFilterCriteria* filter = controller.Filter();
  filter->Clear();
  setUp(*filter, c);
  data::TcxCustomDataControllerInfo& info = *controller.DataControllerInfo();
  std::vector<int> kept;
  for (int i = 0; i < info.GetFilteredRecordCount(); ++i) kept.push_back(info.GetFilteredRecordIndex(i));
  filter->Clear();
  EXPECT_EQ(kept, expected);
  EXPECT_FALSE(filter->InPass());
}

Variant pair(const Variant& a, const Variant& b) { return rtl::VarArrayOf({a, b}); }
const data::TcxFilterCriteriaOptions kNone{};
const data::TcxFilterCriteriaOptions kCase{O::fcoCaseInsensitive};
const data::TcxFilterCriteriaOptions kFind{O::fcoCaseInsensitive, O::fcoIgnoreNull};
const data::TcxFilterCriteriaOptions kSoft{O::fcoSoftNull, O::fcoIgnoreNull};

const InPlaceCase kInPlaceCases[] = {
    {"IntegerGreater", kInt, K::foGreater, Variant(3), kNone},
    {"IntegerLessThanDouble", kInt, K::foLess, Variant(2.5), kNone},
    {"IntegerEqualIgnoringNulls", kInt, K::foNotEqual, Variant(0), {O::fcoIgnoreNull}},
    {"FloatLessEqual", kFloat, K::foLessEqual, Variant(1.25), kNone},
    {"CurrencyBetween", kMoney, K::foBetween,
     pair(Variant(rtl::Currency::FromDouble(-2)), Variant(rtl::Currency::FromDouble(3))), kNone},
    {"CurrencyNotBetweenIntegers", kMoney, K::foNotBetween, pair(Variant(-1), Variant(1)), kNone},
    {"DateGreaterEqual", kWhen, K::foGreaterEqual, Variant::FromDateTime(44003), kNone},
    {"BooleanEqual", kFlag, K::foEqual, Variant(true), kNone},
    {"SmallintInList", kSmall, K::foInList, rtl::VarArrayOf({Variant(1), Variant(-4), Variant(7.0)}), kNone},
    {"LargeIntNotInList", kLarge, K::foNotInList, rtl::VarArrayOf({Variant(0), Variant(3000000000LL)}), kNone},
    {"IntegerIsBlank", kInt, K::foEqual, rtl::Null(), kNone},
    {"TextIsNotBlankSoftly", kText, K::foNotEqual, rtl::Null(), kSoft},
    {"TextEqualOrdinal", kText, K::foEqual, Variant(u"ab"), kNone},
    {"TextEqualIgnoringCase", kText, K::foEqual, Variant(u"ab"), kCase},
    {"TextLessIgnoringCase", kText, K::foLess, Variant(u"joanne"), kCase},
    {"TextNonAsciiIgnoringCase", kText, K::foEqual, Variant(u"strasse"), kCase},
    {"TextAccentIgnoringCase", kText, K::foLike, Variant(u"\u00c9%"), kCase},
    {"TextContains", kText, K::foLike, Variant(u"%nn%"), kNone},
    {"TextContainsIgnoringCase", kText, K::foLike, Variant(u"%ANN%"), kCase},
    // A dotless i upper-cases to an ASCII I: a text with it is folded whole,
    // not letter by ASCII letter, before the pattern meets it.
    {"TextNonAsciiFoldsToAsciiPattern", kText, K::foLike, Variant(u"%INN%"), kCase},
    {"TextNotLikeWildcards", kText, K::foNotLike, Variant(u"_n%e"), kCase},
    {"TextLikeEscapedPercent", kText, K::foLike, Variant(u"%0^%"), kNone, false, u'^'},
    {"TextBetween", kText, K::foBetween, pair(Variant(u"B"), Variant(u"j")), kNone},
    {"WideTextContains", kWide, K::foLike, Variant(u"%ss%"), kCase},
    {"WideTextInList", kWide, K::foInList, rtl::VarArrayOf({Variant(u"anne"), Variant(u"")}), kNone},
    {"FindPanelOverText", kText, K::foLike, Variant(u"%ann%"), kFind, true},
    // A search of stored texts within a pass takes each text straight to the
    // test: a null is the empty text shown and Null as a value, ignored or
    // soft, under LIKE and NOT LIKE, and non-ASCII letters fold in full.
    {"FindPanelNotContains", kText, K::foNotLike, Variant(u"%ANN%"), kFind, true},
    {"TextNotContainsIgnoringNulls", kText, K::foNotLike, Variant(u"%ANN%"), kFind},
    {"TextNotContainsKeepingNulls", kText, K::foNotLike, Variant(u"%ANN%"), kCase},
    {"FindPanelAnyTextSoftly", kText, K::foLike, Variant(u"%"), kSoft, true},
    {"TextAnyValueSoftly", kText, K::foLike, Variant(u"%"), kSoft},
    {"FindPanelSharpSAsTwoLetters", kWide, K::foLike, Variant(u"%ASS%"), kFind, true},
    {"FindPanelDotlessIAsAsciiI", kText, K::foLike, Variant(u"%I%"), kFind, true},
    {"FindPanelAccentedCapital", kWide, K::foLike, Variant(u"%\u00c9C%"), kFind, true},
    {"FindPanelOverNumbers", kInt, K::foLike, Variant(u"%1%"), kFind, true},
    {"FindPanelOverDates", kWhen, K::foLike, Variant(u"%/%"), kFind, true},
    {"NumberLikeGoesTheVariantWay", kInt, K::foLike, Variant(u"1%"), kNone},
    {"NumberAgainstTextGoesTheVariantWay", kInt, K::foGreater, Variant(u"3"), {O::fcoSoftCompare}},
};
INSTANTIATE_TEST_SUITE_P(Conditions, FilterInPlace, testing::ValuesIn(kInPlaceCases),
                         [](const testing::TestParamInfo<InPlaceCase>& i) { return std::string(i.param.name); });

// A condition whose value changes while the criteria are locked is tested
// with its new value at once, as the variant way would.
TEST(FilterInPlaceChanges, NewValueCountsBeforeTheCriteriaArePreparedAgain) {
  rtl::TComponent owner(nullptr);
  data_test::TestController controller(&owner);
  controller.addItem(data::TcxIntegerValueType::Instance());
  for (int v : {1, 5}) controller.SetValue(controller.AppendRecord(), 0, Variant(v));
  data::TcxDataFilterCriteria* filter = controller.Filter();
  data::TcxFilterCriteriaItem* condition =
      filter->Root()->AddItem(controller.items[0].get(), K::foGreater, Variant(2), u"2");
  filter->SetActive(true);
  EXPECT_EQ((std::vector<bool>{filter->DoFilterRecord(0), filter->DoFilterRecord(1)}),
            (std::vector<bool>{false, true}));
  filter->BeginUpdate();
  condition->SetValue(Variant(0));
  EXPECT_EQ((std::vector<bool>{filter->DoFilterRecord(0), filter->DoFilterRecord(1)}),
            (std::vector<bool>{true, true}));
  filter->SetOptions({O::fcoCaseInsensitive});
  condition->SetOperatorKind(K::foLess);
  EXPECT_EQ((std::vector<bool>{filter->DoFilterRecord(0), filter->DoFilterRecord(1)}),
            (std::vector<bool>{false, false}));
  filter->EndUpdate();
}

// The matcher's check while it folds ASCII letters: where it answers, the
// answer is the one for the text upper-cased in full; where a non-ASCII
// unit may decide (its upper case may be ASCII or longer), it declines.
struct AsciiMatchCase {
  const char* name;
  const char16_t* pattern;  // upper-cased, as a case-insensitive criteria prepares it
  const char16_t* text;
  int expected;  // 1, 0, or -1 (declined)
};

void PrintTo(const AsciiMatchCase& c, std::ostream* os) { *os << c.name; }

class FilterLikeAsciiFold : public testing::TestWithParam<AsciiMatchCase> {};

TEST_P(FilterLikeAsciiFold, AnswersOnlyWhatTheFullFoldAnswers) {
  const AsciiMatchCase& c = GetParam();
  const String pattern = c.pattern;
  const String text = c.text;
  const data::TcxLikeMatcher matcher(pattern.data(), pattern.size(), u'%', u'_', 0);
  const int answer = matcher.MatchesAsciiUpperIfAscii(text);
  EXPECT_EQ(answer, c.expected);
  if (answer >= 0) {
    EXPECT_EQ(answer == 1, matcher.Matches(rtl::AnsiUpperCase(text)));
  }
}

const AsciiMatchCase kAsciiMatchCases[] = {
    {"ContainsFoundInMixedCase", u"%ANN%", u"JoAnne", 1},
    {"ContainsMissing", u"%ANN%", u"Bob", 0},
    {"ContainsAtTheVeryEnd", u"%ANN%", u"xyzann", 1},
    {"ContainsLongerThanText", u"%ANNE%", u"ann", 0},
    {"ContainsEmptyText", u"%ANN%", u"", 0},
    // A sharp s upper-cases to two letters: a text too short by its length
    // may still contain the literal, and one the search skipped at the end
    // may complete it.
    {"SharpSMakesTheTextLonger", u"%SS%", u"\u00df", -1},
    {"SharpSInTheSkippedTail", u"%BSS%", u"ab\u00df", -1},
    // A dotless i upper-cases to an ASCII I.
    {"DotlessIInsideTheLiteral", u"%YI%", u"xy\u0131", -1},
    {"DotlessIBeforeAnOccurrence", u"%ANN%", u"\u0131ann", -1},
    {"AccentNowhereNearIsStillRead", u"%ANN%", u"bob\u00e9", -1},
    {"LowerCaseLiteralNeverMet", u"%ann%", u"ann", 0},
    {"WildcardPatternAscii", u"A_N%", u"aXnnn", 1},
    {"WildcardPatternMissing", u"A_N%", u"bann", 0},
    {"WildcardPatternNonAscii", u"A_N%", u"a\u0131n", -1},
};
INSTANTIATE_TEST_SUITE_P(Texts, FilterLikeAsciiFold, testing::ValuesIn(kAsciiMatchCases),
                         [](const testing::TestParamInfo<AsciiMatchCase>& i) { return std::string(i.param.name); });

// A condition of a descendant class that reads its values its own way is
// never given the stored texts, within a pass or not: here every record's
// value reads "matched" whatever the record holds.
class OwnValueItem : public data::TcxDataFilterCriteriaItem {
 public:
  using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
  Variant GetDataValue(rtl::Int64) override { return Variant(String(u"matched")); }

 protected:
  bool GetDataValueInPlace(rtl::Int64, data::TcxFilterInPlaceValue& AValue, String&) override {
    AValue.kind = data::TcxFilterInPlaceValue::Kind::Text;
    AValue.text = u"matched";
    return true;
  }
};

class OwnValueCriteria : public data::TcxDataFilterCriteria {
 public:
  using TcxDataFilterCriteria::TcxDataFilterCriteria;
  std::unique_ptr<data::TcxFilterCriteriaItem> CreateItem(data::TcxFilterCriteriaItemList* AParent,
                                                          rtl::TObject* AItemLink, K AOperatorKind,
                                                          const Variant& AValue, const String& ADisplayValue) override {
    return std::make_unique<OwnValueItem>(AParent, FieldOfLink(AItemLink), AOperatorKind, AValue, ADisplayValue);
  }
};

TEST(FilterInPlaceDescendants, SearchReadsTheDescendantsOwnValues) {
  rtl::TComponent owner{nullptr};
  data_test::TestController controller{&owner};
  controller.addItem(data::TcxStringValueType::Instance());
  controller.BeginUpdate();
  for (const char16_t* text : {u"Anne", u"Bob", u"", u"Rome"})
    controller.SetValue(controller.AppendRecord(), 0, Variant(String(text)));
  controller.SetValue(controller.AppendRecord(), 0, rtl::Null());
  controller.EndUpdate();
  for (const bool byDisplay : {false, true}) {
    SCOPED_TRACE(byDisplay ? "by display texts" : "by values");
    OwnValueCriteria criteria(&controller);
    criteria.SetInternal(true);
    criteria.BeginUpdate();
    criteria.SetOptions(kFind);
    criteria.SetCompareByDisplayValues(byDisplay);
    criteria.Root()->AddItem(controller.items[0].get(), K::foLike, Variant(String(u"%TCH%")), u"%TCH%");
    criteria.SetActive(true);
    criteria.EndUpdate();
    for (int r = 0; r < controller.GetRecordCount(); ++r) EXPECT_TRUE(criteria.DoFilterRecord(r)) << "record " << r;
    criteria.BeginPass();
    for (int r = 0; r < controller.GetRecordCount(); ++r)
      EXPECT_TRUE(criteria.DoFilterRecord(r)) << "record " << r << " within a pass";
    criteria.EndPass();
  }
}

// What a pass fixes lasts only while it runs: a change between two passes
// (the field's value definition made anew, display texts kept) counts in
// the next pass and in a lone test after a pass, as it does without passes.
class FilterInPlacePasses : public testing::Test {
 protected:
  rtl::TComponent owner{nullptr};
  data_test::TestController controller{&owner};
  data::TcxDataFilterCriteria* filter = nullptr;

  void SetUp() override {
    controller.addItem(data::TcxStringValueType::Instance());
    controller.BeginUpdate();
    for (const char16_t* text : {u"Anne", u"Bob", u"Joanne", u"Rome"})
      controller.SetValue(controller.AppendRecord(), 0, Variant(String(text)));
    controller.EndUpdate();
    filter = controller.Filter();
    filter->BeginUpdate();
    filter->SetOptions({O::fcoCaseInsensitive});
    filter->SetCompareByDisplayValues(true);
    filter->Root()->AddItem(controller.items[0].get(), K::foLike, Variant(String(u"%ann%")), u"%ann%");
    filter->SetActive(true);
    filter->EndUpdate();
  }
  std::vector<int> listed() {
    data::TcxCustomDataControllerInfo& info = *controller.DataControllerInfo();
    std::vector<int> out;
    for (int i = 0; i < info.GetFilteredRecordCount(); ++i) out.push_back(info.GetFilteredRecordIndex(i));
    return out;
  }
  std::vector<int> testedAlone() {
    std::vector<int> out;
    for (int r = 0; r < controller.GetRecordCount(); ++r)
      if (filter->DoFilterRecord(r)) out.push_back(r);
    return out;
  }
  // Display texts of their own, kept beside the values: the criteria
  // compare by them from now on.
  void showOtherTexts() {
    controller.GetItemField(0)->SetTextStored(true);
    const char16_t* shown[] = {u"first", u"Hannah", u"third", u"Savannah"};
    for (int r = 0; r < 4; ++r) controller.SetDisplayText(r, 0, shown[r]);
  }
};

TEST_F(FilterInPlacePasses, DisplayTextsKeptBetweenPassesCountInTheNext) {
  ASSERT_EQ(listed(), (std::vector<int>{0, 2}));
  showOtherTexts();
  controller.DataControllerInfo()->Refresh();
  EXPECT_EQ(listed(), (std::vector<int>{1, 3}));
}

TEST_F(FilterInPlacePasses, LoneTestAfterAPassReadsAnew) {
  ASSERT_EQ(listed(), (std::vector<int>{0, 2}));
  ASSERT_FALSE(filter->InPass());
  // No pass in between: the list waits for the end of the update.
  controller.BeginUpdate();
  showOtherTexts();
  EXPECT_EQ(testedAlone(), (std::vector<int>{1, 3}));
  controller.EndUpdate();
  EXPECT_EQ(listed(), (std::vector<int>{1, 3}));
}

TEST_F(FilterInPlacePasses, PassThatRaisesEndsAllTheSame) {
  bool raise = false;
  controller.SetOnFilterRecord(data::TcxDataFilterRecordEvent::fromClosure(
      &raise, [&raise](data::TcxCustomDataController*, int, bool&) {
        if (raise) throw rtl::Exception(u"refused");
      }));
  raise = true;
  EXPECT_THROW(controller.DataControllerInfo()->Refresh(), rtl::Exception);
  raise = false;
  EXPECT_FALSE(filter->InPass());
  showOtherTexts();
  EXPECT_EQ(testedAlone(), (std::vector<int>{1, 3}));
}

}  // namespace
