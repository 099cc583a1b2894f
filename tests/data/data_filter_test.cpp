// The controller's filter criteria and the value lists of a column's filter
// drop-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataStorage.h"
#include "lib/data/cxVariants.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "tests/data/data_controller_support.h"

namespace {

using data::TcxFilterOperatorKind;
using data::TcxFilterValueItemKind;
using data_test::show;
using data_test::utf8;
using rtl::Variant;
using Kind = TcxFilterValueItemKind;

// Items answer their position as identifier, so conditions survive a stream.
class IdController : public data_test::TestController {
 public:
  using TestController::TestController;
  // Compares addresses one by one and answers -1 for an unknown item. Because the identifier is
  // the position, a stream written by one controller resolves in another only if both added their
  // items in the same order.
  int GetItemID(rtl::TObject* AItem) const override {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].get() == AItem) return static_cast<int>(i);
    return -1;
  }
};

struct FilterColumn {
  // Declared before the controller, which takes its address, so it is built first and destroyed
  // last.
  rtl::TComponent owner{nullptr};
  IdController controller{&owner};
  // Makes one item and then one record per value, in the order given, so the index in the list is
  // the record index. Without values there are no records at all.
  explicit FilterColumn(data::TcxValueTypeClass type, const std::vector<Variant>& values = {}) {
    controller.addItem(type);
    for (const Variant& v : values) controller.SetValue(controller.AppendRecord(), 0, v);
  }
  data::TcxDataFilterCriteria* filter() { return controller.Filter(); }
  rtl::TObject* item(int i) { return controller.items.at(static_cast<size_t>(i)).get(); }
};

// Flattens a list to text so that a test can compare order and kind at once. Recent entries get a
// "mru" prefix to tell them from a plain value of the same text; the special entries show their
// display text, such as "(All)".
std::vector<std::string> entries(const data::TcxFilterValueList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) {
    const data::TcxFilterValueItem* item = list.Items(i);
    switch (item->Kind()) {
      case Kind::fviValue: out.push_back(show(item->Value())); break;
      case Kind::fviMRU: out.push_back("mru " + show(item->Value())); break;
      case Kind::fviMRUSeparator: out.push_back("---"); break;
      default: out.push_back(utf8(item->DisplayText()));
    }
  }
  return out;
}

data::TcxValueTypeClass integer() { return data::TcxIntegerValueType::Instance(); }
data::TcxValueTypeClass text() { return data::TcxStringValueType::Instance(); }

class ValueList : public testing::Test {
 protected:
  // Five records with a repeated 1 and a null, out of order, so loading has to sort, drop the
  // repeat and treat the null apart.
  FilterColumn column{integer(), {Variant(3), Variant(1), rtl::Null(), Variant(2), Variant(1)}};
  // Made from the column above, and so declared after it: it is created later and destroyed
  // earlier.
  std::unique_ptr<data::TcxDataFilterValueList> list = column.filter()->CreateValueList();
};

// Five records shrink to three values, since 1 occurs twice and the null is represented by the
// blanks entries. Four special entries come first, so values start at index 4.
TEST_F(ValueList, LoadPutsSpecialsBeforeSortedDistinctValues) {
  list->Load(0);
  EXPECT_EQ(entries(*list),
            (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "1", "2", "3"}));
  EXPECT_EQ(list->StartValueIndex(), 4);
}

// Recent entries keep the order in which they were added, 9 before 8, and are followed by a
// separator that the test does not add itself. With two of them it sits at index 2.
TEST_F(ValueList, MostRecentEntriesGoBeforeTheirSeparator) {
  list->Load(0);
  list->Add(Kind::fviMRU, Variant(9), u"9");
  list->Add(Kind::fviMRU, Variant(8), u"8");
  EXPECT_EQ(entries(*list), (std::vector<std::string>{"mru 9", "mru 8", "---", "(All)", "(Custom...)", "(Blanks)",
                                                      "(NonBlanks)", "1", "2", "3"}));
  EXPECT_EQ(list->GetMRUSeparatorIndex(), 2);
  int index = -1;
  ASSERT_TRUE(list->Find(Variant(8), u"8", index));
  EXPECT_EQ(index, 1);
}

TEST_F(ValueList, RepeatsAndValuesBeyondTheLimitAreIgnored) {
  list->Load(0);
  // 2 is already in the list, so nothing is added and the count stays at four special entries plus
  // three values.
  list->Add(Kind::fviValue, Variant(2), u"2");
  EXPECT_EQ(list->Count(), 7);
  // The limit counts entries of every kind: seven are there already.
  column.filter()->SetMaxValueListCount(7);
  // 0 is a new value and would be accepted by a list with room; here the limit of 7 is already
  // reached.
  list->Add(Kind::fviValue, Variant(0), u"0");
  EXPECT_EQ(entries(*list).back(), "3");
  EXPECT_EQ(list->Count(), 7);
}

TEST_F(ValueList, AppendedUnsortedValueIsStillFound) {
  list->Load(0);
  // In sorted order 0 would go to index 4, before 1. Without sorting it lands at the end, index 7,
  // and a search that trusts the order would miss it, so Find has to take the unsorted state into
  // account.
  list->Add(Kind::fviValue, Variant(0), u"0", /*ANoSorting=*/true);
  int index = -1;
  EXPECT_TRUE(list->Find(Variant(0), u"0", index));
  EXPECT_EQ(index, 7);
  EXPECT_EQ(list->FindItemByValue(Variant(0)), 7);
  list->Clear();
  // An empty list is sorted again; a flag left on would keep affecting the next load.
  EXPECT_FALSE(list->IsUnsortedValues());
}

// Shows which entry a drop-down should mark for a given condition. Equality with a listed value
// marks that value, null marks one of the blanks entries, and whatever the list cannot express,
// such as "greater than 5" or a value that is not listed, falls back to "(Custom...)".
TEST_F(ValueList, EntryForACondition) {
  list->Load(0);
  data::TcxFilterCriteriaItemList* root = column.filter()->Root();
  struct Case {
    TcxFilterOperatorKind kind;
    Variant value;
    std::string entry;
  };
  const Case cases[] = {
      {TcxFilterOperatorKind::foNotEqual, rtl::Null(), "(NonBlanks)"},
      {TcxFilterOperatorKind::foEqual, rtl::Null(), "(Blanks)"},
      {TcxFilterOperatorKind::foGreater, Variant(5), "(Custom...)"},
      {TcxFilterOperatorKind::foEqual, Variant(2), "2"},
      {TcxFilterOperatorKind::foEqual, Variant(99), "(Custom...)"},
  };
  for (const Case& c : cases) {
    data::TcxFilterCriteriaItem* condition = root->AddItem(column.item(0), c.kind, c.value, rtl::VarToStr(c.value));
    const int index = list->GetIndexByCriteriaItem(condition);
    // Stops the test on a negative index, which would otherwise be used to address the vector
    // below.
    ASSERT_GE(index, 0) << c.entry;
    EXPECT_EQ(entries(*list)[static_cast<size_t>(index)], c.entry);
    // Takes the condition out of the criteria again, so each case is looked up with no other
    // condition around.
    condition->Free();
  }
  // No condition at all means no restriction, which is the first entry, "(All)".
  EXPECT_EQ(list->GetIndexByCriteriaItem(nullptr), 0);
}

// The single record is not null, so the data alone gives no reason for blanks entries. The
// condition brings "(NonBlanks)" back when filtered values are used, so that the active choice can
// be shown; the second load must drop it again.
TEST(DataValueList, NonBlanksWithFilteredValuesWhenTheItemHasANotBlankCondition) {
  FilterColumn column(integer(), {Variant(1)});
  column.filter()->Root()->AddItem(column.item(0), TcxFilterOperatorKind::foNotEqual, rtl::Null(), u"");
  auto list = column.filter()->CreateValueList();
  list->Load(0, true, /*AUseFilteredValues=*/true);
  EXPECT_EQ(entries(*list), (std::vector<std::string>{"(All)", "(Custom...)", "(NonBlanks)", "1"}));
  list->Load(0, true, false);
  EXPECT_EQ(entries(*list), (std::vector<std::string>{"(All)", "(Custom...)", "1"}));
}

// "ABC" folds into "abc", and the spelling met first is the one shown.
TEST(DataValueList, CaseInsensitiveCriteriaMakeOneEntryOfDifferentCase) {
  FilterColumn column(text(), {Variant(u"abc"), Variant(u"ABC"), Variant(u"b")});
  column.filter()->SetOptions({data::TcxFilterCriteriaOption::fcoCaseInsensitive});
  auto list = column.filter()->CreateValueList();
  list->Load(0);
  EXPECT_EQ(entries(*list), (std::vector<std::string>{"(All)", "(Custom...)", "abc", "b"}));
}

// Adding many values at once must give what one Add per value gives.
struct BulkCase {
  const char* name;
  std::vector<int> values;
  // Counts every entry, including "(All)"; 0 means no limit.
  int maxCount;
  std::vector<int> present;  // values already in the list
};

class ValueListBulk : public testing::TestWithParam<BulkCase> {};

// Feeds the same values to two lists over one criteria object, one by one and in bulk, and
// compares the results. The single adds define what is right, so the table needs no expected
// lists.
TEST_P(ValueListBulk, SameAsOneAddEach) {
  const BulkCase& c = GetParam();
  FilterColumn column(integer());
  column.filter()->SetMaxValueListCount(c.maxCount);
  data::TcxDataFilterValueList single(column.filter()), bulk(column.filter());
  for (auto* list : {&single, &bulk}) {
    // One special entry in front, so the bulk path must sort behind it and count it towards the
    // limit.
    list->Add(Kind::fviAll, rtl::Null(), u"(All)");
    for (int v : c.present) list->Add(Kind::fviValue, Variant(v), rtl::VarToStr(Variant(v)));
  }
  std::vector<data::TcxFilterValueEntry> entriesToAdd;
  for (int v : c.values) {
    single.Add(Kind::fviValue, Variant(v), rtl::VarToStr(Variant(v)));
    entriesToAdd.push_back({Variant(v), rtl::VarToStr(Variant(v))});
  }
  // Repeats and the limit have to be settled in the order given, before sorting. Sorting first
  // would keep the smallest values and not the first ones.
  bulk.AddValues(entriesToAdd);
  EXPECT_EQ(entries(bulk), entries(single));
}

void PrintTo(const BulkCase& c, std::ostream* os) { *os << c.name; }

// With a limit of 4, "(All)" leaves room for three: 5, 3 and 9 enter, and 1, 7 and 0 come too
// late, giving 3, 5, 9. With 6 and 1 present and a limit of 5, there is room for 8 and 2; the
// later 4 is refused, giving 1, 2, 6, 8.
const BulkCase kBulk[] = {
    {"Unlimited", {5, 3, 9, 3, 1, 5, 7}, 0, {}},
    {"LimitKeepsTheFirstComers", {5, 3, 9, 3, 1, 5, 7, 0}, 4, {}},
    {"LimitWithValuesPresent", {8, 2, 6, 4, 2}, 5, {6, 1}},
    {"FullAlready", {1, 2}, 2, {7}},
    {"MergesAroundPresentValues", {10, 0, 5, 5}, 0, {3, 7}},
};
// The names are used unchanged as test names, so they may contain letters and digits only, without
// spaces.
INSTANTIATE_TEST_SUITE_P(Lists, ValueListBulk, testing::ValuesIn(kBulk),
                         [](const testing::TestParamInfo<BulkCase>& i) { return std::string(i.param.name); });

// Texts added at once keep the same entries and the same prepared forms as
// one Add each, whether the criteria prepares them as given or upper-cased.
TEST(ValueListBulkTexts, SameEntriesAndPreparedFormsAsOneAddEach) {
  // Pairs that differ in case, inside and outside ASCII, plus an exact repeat of "a".
  // Case-sensitive criteria drop just the exact repeat, while case-insensitive ones must also
  // merge the pairs.
  const std::vector<std::u16string> texts = {u"b", u"A", u"a", u"B", u"\u00e7\u00e3o", u"a", u"\u00c7\u00c3O", u"c"};
  for (const bool caseInsensitive : {false, true}) {
    SCOPED_TRACE(caseInsensitive ? "case-insensitive" : "case-sensitive");
    FilterColumn column(text());
    if (caseInsensitive) column.filter()->SetOptions({data::TcxFilterCriteriaOption::fcoCaseInsensitive});
    data::TcxDataFilterValueList single(column.filter()), bulk(column.filter());
    for (auto* list : {&single, &bulk}) {
      list->Add(Kind::fviAll, rtl::Null(), u"(All)");
      // Already present before the bulk add, so "c" from the texts meets it: a repeat when case is
      // ignored, a new entry otherwise.
      list->Add(Kind::fviValue, Variant(u"C"), u"C");
    }
    std::vector<data::TcxFilterValueEntry> entriesToAdd;
    for (const std::u16string& t : texts) {
      single.Add(Kind::fviValue, Variant(t), t);
      entriesToAdd.push_back({Variant(t), t});
    }
    bulk.AddValues(entriesToAdd);
    // Must stop the test here, because the loop below uses one count to index both lists.
    ASSERT_EQ(bulk.Count(), single.Count());
    for (int i = 0; i < single.Count(); ++i) {
      const data::TcxFilterValueItem* a = single.Items(i);
      const data::TcxFilterValueItem* b = bulk.Items(i);
      EXPECT_EQ(b->DisplayText(), a->DisplayText()) << i;
      EXPECT_EQ(rtl::VarToStr(b->Value()), rtl::VarToStr(a->Value())) << i;
      EXPECT_EQ(rtl::VarToStr(b->PreparedValue()), rtl::VarToStr(a->PreparedValue())) << i;
      EXPECT_EQ(b->PreparedDisplayText(), a->PreparedDisplayText()) << i;
    }
    // The prepared forms are what the criteria makes of each entry.
    for (int i = bulk.StartValueIndex(); i < bulk.Count(); ++i) {
      const data::TcxFilterValueItem* b = bulk.Items(i);
      EXPECT_EQ(b->PreparedDisplayText(), column.filter()->PrepareDisplayText(b->DisplayText())) << i;
      EXPECT_EQ(rtl::VarToStr(b->PreparedValue()), rtl::VarToStr(column.filter()->PrepareValue(b->Value()))) << i;
    }
    // Found by value as a single Add finds it.
    int index = -1;
    EXPECT_TRUE(bulk.Find(Variant(u"a"), u"a", index));
    // "A" comes before "a" in the texts. When case is ignored it is the entry that stays, and
    // looking for "a" finds it; otherwise "a" has an entry of its own.
    EXPECT_EQ(bulk.Items(index)->DisplayText(), caseInsensitive ? u"A" : u"a");
  }
}

// An entry whose display text is its value's own text holds it once; each
// entry still answers its own text and forms, however it was made, also
// after the value the entry was made from has changed.
TEST(ValueListEntryTexts, EachEntryAnswersItsOwnTextAndForms) {
  struct Case {
    const char* name;
    Variant value;
    std::u16string text;
  };
  // Covers both sides of the sharing: a text equal to its value, and texts that differ by case, by
  // format, by being empty or by belonging to a value that is not a string. Equal means exactly
  // equal, so "diesel" shown as "Diesel" must keep both.
  const std::vector<Case> cases = {
      {"text is the value", Variant(u"Diesel"), u"Diesel"},
      {"text differs in case", Variant(u"diesel"), u"Diesel"},
      {"text formatted", Variant(u"D"), u"Diesel (D)"},
      {"empty text", Variant(u"x"), u""},
      {"empty value and text", Variant(u""), u""},
      {"number shown as its digits", Variant(5), u"5"},
      {"number with a caption", Variant(5), u"five"},
      {"null", rtl::Null(), u"(Blanks)"},
  };
  for (const bool caseInsensitive : {false, true}) {
    FilterColumn column(text());
    if (caseInsensitive) column.filter()->SetOptions({data::TcxFilterCriteriaOption::fcoCaseInsensitive});
    data::TcxDataFilterValueList byAdd(column.filter()), byBulk(column.filter());
    std::vector<data::TcxFilterValueEntry> bulk;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (caseInsensitive ? ", case-insensitive" : ""));
      // Local copies, because they are overwritten below once the item and the bulk entry have
      // been made from them. An item that merely pointed at them would then answer "changed".
      Variant value = c.value;
      std::u16string text = c.text;
      // Built directly and not added to the list, so this checks the item alone, without sorting
      // or the removal of repeats.
      data::TcxFilterValueItem item(&byAdd, Kind::fviValue, value, text);
      bulk.push_back({value, text});
      value = Variant(u"changed");
      text = u"changed";
      EXPECT_EQ(utf8(item.DisplayText()), utf8(c.text));
      EXPECT_EQ(show(item.Value()), show(c.value));
      EXPECT_EQ(utf8(item.PreparedDisplayText()), utf8(column.filter()->PrepareDisplayText(c.text)));
      EXPECT_EQ(show(item.PreparedValue()), show(column.filter()->PrepareValue(c.value)));
    }
    byBulk.AddValues(bulk);
    // Walks the list and not the cases, since the list is sorted and may have merged entries that
    // count as repeats.
    for (int i = 0; i < byBulk.Count(); ++i) {
      const data::TcxFilterValueItem* item = byBulk.Items(i);
      // Looks for the case by text and value together, because neither is unique: three cases show
      // "Diesel" or start with it, and two have the value 5.
      const auto it = std::find_if(cases.begin(), cases.end(), [&](const Case& c) {
        return c.text == item->DisplayText() && show(c.value) == show(item->Value());
      });
      ASSERT_NE(it, cases.end()) << utf8(item->DisplayText());
      EXPECT_EQ(utf8(item->PreparedDisplayText()), utf8(column.filter()->PrepareDisplayText(it->text))) << it->name;
      EXPECT_EQ(show(item->PreparedValue()), show(column.filter()->PrepareValue(it->value))) << it->name;
    }
  }
}

// Three steps, each adding one requirement: inactive, active but empty, active with a condition.
// Only the last one filters.
TEST(DataFilterCriteria, FiltersOnlyWhenActiveAndNotEmpty) {
  FilterColumn column(integer(), {Variant(1), Variant(5), rtl::Null()});
  data::TcxDataFilterCriteria* filter = column.filter();
  EXPECT_FALSE(filter->IsFiltering());
  filter->SetActive(true);
  EXPECT_FALSE(filter->IsFiltering());  // empty
  filter->Root()->AddItem(column.item(0), TcxFilterOperatorKind::foGreater, Variant(2), u"2");
  EXPECT_TRUE(filter->IsFiltering());
  // Against "greater than 2", 1 fails, 5 passes, and the null record fails because it has no value
  // to compare.
  EXPECT_EQ((std::vector<bool>{filter->DoFilterRecord(0), filter->DoFilterRecord(1), filter->DoFilterRecord(2)}),
            (std::vector<bool>{false, true, false}));
  filter->SetActive(false);
  EXPECT_FALSE(filter->IsFiltering());
}

// BETWEEN needs two bounds and IN a list: a scalar or a short array set from
// code is refused where it is set, with a clear error, and leaves the
// criteria as they were, so the filter pass never meets it.
TEST(DataFilterCriteria, BetweenAndInRefuseAValueThatIsNoListWhereItIsSet) {
  FilterColumn column(integer(), {Variant(1), Variant(5), Variant(9)});
  data::TcxDataFilterCriteria* filter = column.filter();
  filter->SetActive(true);
  using K = TcxFilterOperatorKind;
  struct Case {
    const char* what;
    K kind;
    Variant value;
    const char* error;
  };
  const Case refused[] = {
      {"between a scalar", K::foBetween, Variant(5), "A between condition needs its two bounds as an array"},
      {"not between a scalar", K::foNotBetween, Variant(5), "A between condition needs its two bounds as an array"},
      {"between one bound", K::foBetween, rtl::VarArrayOf({Variant(5)}),
       "A between condition needs its two bounds as an array"},
      {"between no value", K::foBetween, rtl::Null(), "A between condition needs its two bounds as an array"},
      {"in a scalar", K::foInList, Variant(5), "An in condition needs its values as an array"},
      {"not in a scalar", K::foNotInList, Variant(u"5"), "An in condition needs its values as an array"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    // Caught by hand to compare the message, which has to say what the condition needs.
    try {
      filter->Root()->AddItem(column.item(0), c.kind, c.value, u"x");
      ADD_FAILURE() << "added";
    } catch (const rtl::EArgumentException& e) {
      EXPECT_EQ(utf8(e.Message()), c.error);
    }
    // A refused condition must not stay behind in the tree, not even an unfinished one.
    EXPECT_EQ(filter->Root()->Count(), 0);
  }
  // Changing the value or the kind of a condition that holds is refused too.
  data::TcxFilterCriteriaItem* condition =
      filter->Root()->AddItem(column.item(0), K::foBetween, data::VarBetweenArrayCreate(Variant(2), Variant(6)), u"");
  // The bounds 2 to 6 set above must survive the refused scalar; the record check further down
  // relies on them.
  EXPECT_THROW(condition->SetValue(Variant(5)), rtl::EArgumentException);
  EXPECT_EQ(condition->OperatorKind(), K::foBetween);
  data::TcxFilterCriteriaItem* equal = filter->Root()->AddItem(column.item(0), K::foNotEqual, Variant(4), u"4");
  // The kind is checked against the value already held: 4 is fine for "not equal" but is no list,
  // so the change is refused and the old kind stays.
  EXPECT_THROW(equal->SetOperatorKind(K::foInList), rtl::EArgumentException);
  EXPECT_EQ(equal->OperatorKind(), K::foNotEqual);
  // Both conditions apply: between 2 and 6, and not 4. Of 1, 5 and 9, only 5 satisfies them.
  EXPECT_EQ((std::vector<bool>{filter->DoFilterRecord(0), filter->DoFilterRecord(1), filter->DoFilterRecord(2)}),
            (std::vector<bool>{false, true, false}));
  // A one-element list is a list: IN (9) keeps the 9.
  filter->Clear();
  // A list may have one element, whereas a between condition refuses the same shape because it
  // needs two.
  filter->Root()->AddItem(column.item(0), K::foInList, rtl::VarArrayOf({Variant(9)}), u"9");
  EXPECT_EQ((std::vector<bool>{filter->DoFilterRecord(0), filter->DoFilterRecord(1), filter->DoFilterRecord(2)}),
            (std::vector<bool>{false, false, true}));
}

// ItemLink answers the controller's field and GetItemLink the item behind it; looking up by the
// item leads back to the same condition.
TEST(DataFilterCriteria, ConditionsLinkToFieldsAndAnswerTheirItem) {
  FilterColumn column(integer());
  data::TcxFilterCriteriaItem* condition =
      column.filter()->Root()->AddItem(column.item(0), TcxFilterOperatorKind::foEqual, Variant(1), u"1");
  EXPECT_EQ(condition->ItemLink(), column.controller.GetItemField(0));
  EXPECT_EQ(condition->GetItemLink(), column.item(0));
  EXPECT_EQ(column.filter()->FindItemByItemLink(column.item(0)), condition);
}

TEST(DataFilterCriteria, ComparesDisplayTextsWhenAsked) {
  FilterColumn column(integer(), {Variant(12), Variant(3)});
  data::TcxDataFilterCriteria* filter = column.filter();
  // The field holds integers, so a pattern makes sense only against the shown text: "12" matches
  // "1%", "3" does not.
  filter->SetCompareByDisplayValues(true);
  filter->Root()->AddItem(column.item(0), TcxFilterOperatorKind::foLike, Variant(u"1%"), u"1%");
  EXPECT_TRUE(filter->DoFilterRecord(0));
  EXPECT_FALSE(filter->DoFilterRecord(1));
}

// Writes, reads into a second controller and writes again. Equal streams show that reading lost
// nothing that writing stores.
TEST(DataFilterCriteria, BinaryFormRoundTripsThroughTheControllersItems) {
  FilterColumn source(integer());
  source.controller.addItem(text());
  data::TcxFilterCriteriaItemList* list =
      source.filter()->Root()->AddItemList(data::TcxFilterBoolOperatorKind::fboOr);
  // The condition on item 1 comes first on purpose: entry 0 of the list read back must resolve to
  // the target's item 1, so a link made by position in the tree would be noticed.
  list->AddItem(source.item(1), TcxFilterOperatorKind::foLike, Variant(u"a%"), u"a%");
  list->AddItem(source.item(0), TcxFilterOperatorKind::foLess, Variant(4), u"4");
  rtl::TMemoryStream once, twice;
  source.filter()->WriteData(&once);

  FilterColumn target(integer());
  target.controller.addItem(text());
  // Writing left the position at the end; without going back there would be nothing to read.
  once.SetPosition(0);
  target.filter()->ReadData(&once);
  target.filter()->WriteData(&twice);
  EXPECT_TRUE(data::TcxFilterCriteria::StreamsEqual(&once, &twice));
  auto* read = static_cast<data::TcxFilterCriteriaItemList*>(target.filter()->Root()->Items(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(static_cast<data::TcxFilterCriteriaItem*>(read->Items(0))->GetItemLink(), target.item(1));
  EXPECT_EQ(target.filter()->Version(), data::cxDataFilterVersion);
}

TEST(DataFilterCriteria, ComponentFormCarriesTheTreeAsCriteriaProperty) {
  FilterColumn source(integer(), {Variant(1), Variant(9)});
  source.filter()->Root()->AddItem(source.item(0), TcxFilterOperatorKind::foGreater, Variant(4), u"4");
  rtl::TMemoryStream form;
  source.filter()->SaveToStream(&form);
  // Built with an explicit length, because binary data may contain zero bytes that would end a
  // plain C string early.
  const std::string bytes(static_cast<const char*>(form.Memory()), static_cast<std::size_t>(form.Size()));
  EXPECT_NE(bytes.find("Criteria"), std::string::npos);

  FilterColumn target(integer(), {Variant(1), Variant(9)});
  form.SetPosition(0);
  // The target has the same values but no condition, so rejecting 1 and accepting 9 can come only
  // from the loaded "greater than 4".
  target.filter()->LoadFromStream(&form);
  ASSERT_EQ(target.filter()->Root()->Count(), 1);
  EXPECT_FALSE(target.filter()->DoFilterRecord(0));
  EXPECT_TRUE(target.filter()->DoFilterRecord(1));
}

// A form cut anywhere fails and leaves the criteria as they were, their
// settings and their conditions, also when the cut comes after the
// conditions were read.
TEST(DataFilterCriteria, FailedComponentLoadKeepsTheCriteria) {
  FilterColumn source(integer(), {Variant(1), Variant(9)});
  source.filter()->SetOptions({data::TcxFilterCriteriaOption::fcoCaseInsensitive});
  source.filter()->SetPercentWildcard(u'*');
  source.filter()->Root()->AddItem(source.item(0), TcxFilterOperatorKind::foGreater, Variant(4), u"4");
  rtl::TMemoryStream form;
  source.filter()->SaveToStream(&form);
  const std::string bytes(static_cast<const char*>(form.Memory()), static_cast<std::size_t>(form.Size()));

  FilterColumn target(integer(), {Variant(1), Variant(9)});
  data::TcxDataFilterCriteria* f = target.filter();
  // The target differs from the source in operator, condition, options and wildcard, so anything
  // taken over from a partial load is visible.
  f->Root()->SetBoolOperatorKind(data::TcxFilterBoolOperatorKind::fboOr);
  f->Root()->AddItem(target.item(0), TcxFilterOperatorKind::foLess, Variant(2), u"2");
  // Writes the conditions to bytes, which makes two states of the tree comparable in one step.
  auto tree = [f] {
    rtl::TMemoryStream s;
    f->WriteData(&s);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
  };
  const std::string before = tree();
  // Tries every proper prefix, from an empty stream to one that lacks just the last byte. That
  // covers cuts before, inside and after the conditions.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    rtl::TMemoryStream cut;
    cut.Write(bytes.data(), static_cast<rtl::Int64>(n));
    cut.SetPosition(0);
    EXPECT_ANY_THROW(f->LoadFromStream(&cut)) << n;
    // Ends the test at the first difference, since later rounds would start from criteria that are
    // already altered.
    ASSERT_EQ(tree(), before) << n;
    EXPECT_EQ(f->Options(), data::TcxFilterCriteriaOptions{}) << n;
    EXPECT_EQ(f->PercentWildcard(), u'%') << n;
    // The old condition, less than 2, accepts the 1 in record 0; the source's "greater than 4"
    // would reject it. This shows that filtering still uses the old tree.
    EXPECT_TRUE(f->DoFilterRecord(0)) << n;
  }
  form.SetPosition(0);
  // The complete form loads into the same criteria, so the failures above were due to the cuts and
  // did not leave the object unusable.
  f->LoadFromStream(&form);
  EXPECT_EQ(f->Options(), source.filter()->Options());
  EXPECT_EQ(f->PercentWildcard(), u'*');
  EXPECT_FALSE(f->DoFilterRecord(0));
  EXPECT_TRUE(f->DoFilterRecord(1));
}

TEST(DataFilterCriteria, ChangesReachTheControllerUnlessInternal) {
  FilterColumn column(integer(), {Variant(1)});
  int changes = 0;
  // Shared by both criteria below, so a single count tells whether the second one reports
  // anything.
  auto counter = rtl::TNotifyEvent::fromClosure(&changes, [&changes](rtl::TObject*) { ++changes; });
  column.filter()->SetOnChanged(counter);
  column.filter()->Root()->AddItem(column.item(0), TcxFilterOperatorKind::foEqual, Variant(1), u"1");
  EXPECT_EQ(changes, 1);

  // Criteria kept in the controller's Filters collection are internal: the same change that raised
  // the count to 1 above must leave it there, although the handler is set.
  data::TcxDataFilterCriteria* internal = column.controller.Filters()->Add(column.controller.CreateFilter());
  internal->SetOnChanged(counter);
  internal->Root()->AddItem(column.item(0), TcxFilterOperatorKind::foEqual, Variant(1), u"1");
  EXPECT_EQ(changes, 1);
  // Empties the collection that held the internal criteria, so the pointer must not be used after
  // this.
  column.controller.Filters()->Clear();
  EXPECT_EQ(column.controller.Filters()->Count(), 0);
}

// A condition left behind would refer to a field that no longer exists. The condition on the other
// item must survive and still answer that item.
TEST(DataFilterCriteria, RemovedItemTakesItsConditionsAlong) {
  FilterColumn column(integer());
  column.controller.addItem(text());
  column.filter()->Root()->AddItem(column.item(0), TcxFilterOperatorKind::foEqual, Variant(1), u"1");
  column.filter()->Root()->AddItem(column.item(1), TcxFilterOperatorKind::foEqual, Variant(u"x"), u"x");
  column.controller.RemoveItem(column.item(0));
  ASSERT_EQ(column.filter()->Root()->Count(), 1);
  EXPECT_EQ(static_cast<data::TcxFilterCriteriaItem*>(column.filter()->Root()->Items(0))->GetItemLink(),
            column.item(1));
}

// A controller whose provider runs in grid mode.
class GridModeProvider : public data::TcxCustomDataProvider {
 public:
  using TcxCustomDataProvider::TcxCustomDataProvider;
  bool IsGridMode() const override { return true; }
};

class GridModeController : public data::TcxCustomDataController {
 public:
  // Hands its own set of parts to the base constructor. The item is a member and does not exist
  // until the base is built, so it is added in the body.
  explicit GridModeController(rtl::TComponent* owner) : TcxCustomDataController(owner, parts()) {
    ActiveChanged(true);
    AddItem(&item);
  }
  // Const by its signature but has to return a pointer to a modifiable object, hence the cast;
  // there is one item, so the index is ignored.
  rtl::TObject* GetItem(int) const override { return const_cast<rtl::TComponent*>(&item); }
  int GetItemCount() const override { return 1; }
  rtl::TComponent item{nullptr};

 private:
  // Static because it is called for the base constructor's argument, before there is an object. It
  // starts from the default parts and replaces just the provider.
  static data::TcxDataControllerParts parts() {
    data::TcxDataControllerParts p = data::TcxDataControllerParts::Default();
    p.DataProvider = [](data::TcxCustomDataController* c) { return std::make_unique<GridModeProvider>(c); };
    return p;
  }
};

// The criteria are active and have a condition, which would filter in an ordinary controller; in
// grid mode they must not. The value list offers both blanks entries without knowing whether any
// exist, and lists no values.
TEST(DataFilterCriteria, GridModeListsBlanksWithoutValuesAndDoesNotFilter) {
  rtl::TComponent owner(nullptr);
  GridModeController controller(&owner);
  data::TcxDataFilterCriteria* filter = controller.Filter();
  filter->SetActive(true);
  filter->Root()->AddItem(&controller.item, TcxFilterOperatorKind::foEqual, Variant(1), u"1");
  EXPECT_FALSE(filter->IsFiltering());
  auto list = filter->CreateValueList();
  list->Load(0);
  EXPECT_EQ(entries(*list), (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)"}));
}

}  // namespace
