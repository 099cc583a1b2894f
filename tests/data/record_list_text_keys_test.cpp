// The case-insensitive sort keys the storage keeps for a text column: a
// second sort reads them instead of making them again, and every kind of
// change to the column's values (or a change of locale) drops them, so that
// the next sort orders as AnsiCompareText does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/formatsettings.h"
#include "tests/data/record_list_support.h"

namespace data_test {
namespace {

using data::soAscending;
using data::soDescending;
using data::soNone;

constexpr int kTextKeysCount = 300;

// Item kText holds the texts (the reference reads that item); item 0 is an
// unused number.
void addTextItem(TestController& c) {
  c.addItem(data::TcxIntegerValueType::Instance());
  c.addItem(data::TcxStringValueType::Instance());
}

void fillTexts(TestController& c, int count, unsigned seed) {
  const std::vector<Variant> texts = caseTexts(count, seed, false, 9);
  c.BeginUpdate();
  c.SetRecordCount(count);
  for (int r = 0; r < count; ++r) c.SetValue(r, kText, texts[static_cast<size_t>(r)]);
  c.EndUpdate();
}

std::shared_ptr<const data::TcxTextSortKeyColumn> keptKeys(TestController& c) {
  return c.DataStorage()->KeptTextSortKeys(c.GetItemField(kText)->GetValueDef());
}

std::vector<int> expectedOrder(const TestController& c, data::TdxSortOrder order) {
  return referenceOrder(c, {{kText, order}}, true, allRecords(c.GetRecordCount()));
}

struct TextKeysChange {
  const char* name;
  std::function<void(TestController&)> change;
};

// Each change puts texts where the kept keys would misplace them.
const TextKeysChange kTextKeysChanges[] = {
    {"Edit", [](TestController& c) { c.SetValue(5, kText, Variant(String(u"\u00c0 first"))); }},
    {"EditToNull", [](TestController& c) { c.SetValue(7, kText, rtl::Null()); }},
    {"Insert",
     [](TestController& c) {
       c.InsertRecord(0);
       c.SetValue(0, kText, Variant(String(u"\u00e9t\u00e9")));
     }},
    {"Append",
     [](TestController& c) {
       const int r = c.AppendRecord();
       c.SetValue(r, kText, Variant(String(u"AAAA")));
     }},
    {"Delete", [](TestController& c) { c.DeleteRecord(3); }},
    {"DeleteSeveral", [](TestController& c) { c.DeleteRecords({0, 10, 20}); }},
    {"Load",
     [](TestController& c) {
       // Another controller's records, streamed in.
       TestController other(nullptr);
       addTextItem(other);
       fillTexts(other, kTextKeysCount, 99);
       rtl::TMemoryStream stream;
       other.SaveToStream(&stream);
       stream.SetPosition(0);
       c.LoadFromStream(&stream);
     }},
    {"ClearAndRefill",
     [](TestController& c) {
       c.SetRecordCount(0);
       c.SetRecordCount(kTextKeysCount);
       const std::vector<Variant> texts = caseTexts(kTextKeysCount, 1234, false, 5);
       for (int r = 0; r < kTextKeysCount; ++r) c.SetValue(r, kText, texts[static_cast<size_t>(r)]);
     }},
};

class RecordListTextKeys : public ::testing::TestWithParam<TextKeysChange> {};

TEST_P(RecordListTextKeys, AnyChangeDropsTheKeptKeysAndTheNextSortOrdersAsAnsiCompareText) {
  for (const data::TdxSortOrder order : {soAscending, soDescending}) {
    TestController c(nullptr);
    addTextItem(c);
    c.SetOptions(c.Options() + data::dcoCaseInsensitive);
    fillTexts(c, kTextKeysCount, 17);
    data::TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
    info.ChangeSorting(c.GetItemField(kText), order);
    ASSERT_EQ(recordList(info), expectedOrder(c, order));
    const std::shared_ptr<const data::TcxTextSortKeyColumn> first = keptKeys(c);
    ASSERT_NE(first, nullptr);
    // Sorted again without a change: the same keys serve.
    info.ChangeSorting(c.GetItemField(kText), soNone);
    info.ChangeSorting(c.GetItemField(kText), order);
    EXPECT_EQ(keptKeys(c), first);
    EXPECT_EQ(recordList(info), expectedOrder(c, order));

    c.BeginUpdate();
    GetParam().change(c);
    EXPECT_EQ(keptKeys(c), nullptr) << "kept over the change";
    c.EndUpdate();  // the list sorts again
    EXPECT_EQ(recordList(info), expectedOrder(c, order)) << (order == soAscending ? "ascending" : "descending");
    EXPECT_NE(keptKeys(c), nullptr);
    EXPECT_NE(keptKeys(c), first);
  }
}

INSTANTIATE_TEST_SUITE_P(RecordList, RecordListTextKeys, ::testing::ValuesIn(kTextKeysChanges),
                         [](const auto& i) { return std::string(i.param.name); });

class TextKeysScopedLocale {
 public:
  explicit TextKeysScopedLocale(rtl::LCID locale) : saved_(rtl::GetThreadLocale()) { rtl::SetThreadLocale(locale); }
  ~TextKeysScopedLocale() { rtl::SetThreadLocale(saved_); }

 private:
  rtl::LCID saved_;
};

// Keys made under one locale are not used under another: Danish puts "aa"
// after "z", English before "ab".
TEST(RecordListTextKeysLocale, AnotherLocaleMakesKeysOfItsOwn) {
  TestController c(nullptr);
  addTextItem(c);
  c.SetOptions(c.Options() + data::dcoCaseInsensitive);
  fillTexts(c, kTextKeysCount, 23);
  data::TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
  TextKeysScopedLocale english(0x0409);
  info.ChangeSorting(c.GetItemField(kText), soAscending);
  const std::vector<int> englishOrder = recordList(info);
  EXPECT_EQ(englishOrder, expectedOrder(c, soAscending));
  {
    TextKeysScopedLocale danish(0x0406);
    info.ChangeSorting(c.GetItemField(kText), soNone);
    info.ChangeSorting(c.GetItemField(kText), soAscending);
    EXPECT_EQ(recordList(info), expectedOrder(c, soAscending));
    EXPECT_NE(recordList(info), englishOrder);
  }
  info.ChangeSorting(c.GetItemField(kText), soNone);
  info.ChangeSorting(c.GetItemField(kText), soAscending);
  EXPECT_EQ(recordList(info), englishOrder);
}

// A list that shows few of the records makes keys for itself and keeps
// none; one that shows most reads the kept keys through its records.
TEST(RecordListTextKeysLocale, FilteredListsOrderByTheirOwnOrTheKeptKeys) {
  struct Every : data::TcxRecordListFilter {
    int step = 1;
    bool IsFiltering() override { return true; }
    bool SupportsMultiThreading() override { return false; }
    bool Accepts(int record) override { return record % step == 0; }
  };
  for (const int step : {10, 2}) {
    TestController c(nullptr);
    addTextItem(c);
    c.SetOptions(c.Options() + data::dcoCaseInsensitive);
    fillTexts(c, kTextKeysCount, 31);
    data::TcxCustomDataControllerInfo& info = *c.DataControllerInfo();
    Every filter;
    filter.step = step;
    std::vector<int> shown;
    for (int r = 0; r < kTextKeysCount; r += step) shown.push_back(r);
    c.BeginUpdate();
    info.SetFilter(&filter);
    info.ChangeSorting(c.GetItemField(kText), soDescending);
    c.EndUpdate();
    EXPECT_EQ(recordList(info), referenceOrder(c, {{kText, soDescending}}, true, shown)) << step;
    EXPECT_EQ(keptKeys(c) != nullptr, step == 2) << step;
    info.SetFilter(nullptr);
  }
}

}  // namespace
}  // namespace data_test
