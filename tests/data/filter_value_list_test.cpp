// The value list of a text column read in place (texts sorted where they
// lie, entries made for distinct values only) must hold exactly the entries
// the general way makes from every record's value and display text: the
// same kinds, values, value types and texts in the same order, under every
// criteria option that changes what is equal or blank, and under a limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxVariants.h"
#include "platform/rtl/ustring.h"
#include "tests/data/data_controller_support.h"

namespace {

using data::TcxFilterCriteriaOption;
using rtl::String;
using rtl::Variant;
using O = TcxFilterCriteriaOption;

// The same records, kept to the general way.
class GeneralValueListController : public data_test::TestController {
 public:
  using TestController::TestController;
  bool CanReadFilterValuesInPlace(data::TcxCustomDataField*) const override { return false; }
};

enum ValueListItem { kValueListText, kValueListWide };
enum ValueListTexts { kValueListMixed, kValueListSharedStart, kValueListLongCodes };

void fillValueListRecords(data_test::TestController& c, ValueListTexts ATexts) {
  c.addItem(data::TcxStringValueType::Instance());
  c.addItem(data::TcxWideStringValueType::Instance());
  // Case twins, non-ASCII letters whose upper case is ASCII (dotless i) or
  // longer (sharp s), empty texts and nulls.
  static const char16_t* const kTexts[] = {u"anna", u"Anna", u"ANNA", u"b", u"", u"Stra\u00dfe", u"STRASSE",
                                           u"\u0131nne", u"INNE", u"inne", u"zeta", u"\u00e9cole", u"\u00c9COLE",
                                           u"a_b", u"50%", u"Zeta"};
  // Codes that all start alike, one of them only that start, shorter and
  // longer ones, case twins past the start and a non-ASCII letter.
  static const char16_t* const kSharedStart[] = {u"Fuel 0001", u"Fuel 000", u"Fuel 0",    u"Fuel 00010",
                                                 u"Fuel 0002", u"Fuel 00",  u"Fuel 0\u00e91", u"Fuel 0\u00c91",
                                                 u"Fuel 0a",   u"Fuel 0A",  u"Fuel 0_",   u"Fuel 0001 "};
  // Codes of narrow characters (below U+0100) sharing a long start, some
  // told apart only past eight more units, one ending there, one the start
  // itself, the highest narrow unit, and case twins.
  static const char16_t* const kLongCodes[] = {
      u"Fuel 000000001", u"Fuel 000000002",   u"Fuel 00000000",   u"Fuel 0000000",      u"Fuel 0000000\u00ff",
      u"Fuel 0000000\u00fe1", u"Fuel 000000001 ", u"Fuel 00000000a", u"Fuel 00000000A", u"Fuel 0000000010",
      u"Fuel 00000000000000001", u"Fuel 00000000000000002", u"Fuel 000000000000000"};
  std::mt19937 random(1211);
  c.BeginUpdate();
  c.SetRecordCount(400);
  for (int r = 0; r < 400; ++r) {
    const bool null = random() % 9 == 0;
    const String text = ATexts == kValueListMixed         ? kTexts[random() % std::size(kTexts)]
                        : ATexts == kValueListSharedStart ? kSharedStart[random() % std::size(kSharedStart)]
                                                          : kLongCodes[random() % std::size(kLongCodes)];
    c.SetValue(r, kValueListText, null ? rtl::Null() : Variant(text));
    c.SetValue(r, kValueListWide, null ? rtl::Null() : Variant::FromOleStr(text));
  }
  c.EndUpdate();
}

struct ValueListCase {
  const char* name;
  ValueListItem item;
  data::TcxFilterCriteriaOptions options;
  int maxCount;
  ValueListTexts texts = kValueListMixed;
};

void PrintTo(const ValueListCase& c, std::ostream* os) { *os << c.name; }

std::string describe(const data::TcxFilterValueList& AList) {
  std::string out;
  for (int i = 0; i < AList.Count(); ++i) {
    const data::TcxFilterValueItem& item = *AList.Items(i);
    out += std::to_string(static_cast<int>(item.Kind())) + ":" + std::to_string(rtl::VarType(item.Value())) + ":" +
           rtl::StringToUtf8(rtl::VarToStr(item.Value())) + "/" + rtl::StringToUtf8(item.DisplayText()) + "\n";
  }
  return out;
}

class FilterValueListInPlace : public testing::TestWithParam<ValueListCase> {
 protected:
  static std::string load(data_test::TestController& AController, const ValueListCase& c) {
    fillValueListRecords(AController, c.texts);
    data::TcxDataFilterCriteria* criteria = AController.Filter();
    criteria->SetOptions(c.options);
    criteria->SetMaxValueListCount(c.maxCount);
    std::unique_ptr<data::TcxDataFilterValueList> list = criteria->CreateValueList();
    list->Load(c.item);
    return describe(*list);
  }
};

TEST_P(FilterValueListInPlace, HoldsWhatTheGeneralWayHolds) {
  const ValueListCase& c = GetParam();
  data_test::TestController inPlace(nullptr);
  GeneralValueListController general(nullptr);
  const std::string expected = load(general, c);
  EXPECT_EQ(load(inPlace, c), expected);
  // The records are meant to give the list several values and the blanks.
  EXPECT_GT(std::count(expected.begin(), expected.end(), '\n'), 4);
}

const ValueListCase kValueListCases[] = {
    {"Ordinal", kValueListText, {}, 0},
    {"IgnoringCase", kValueListText, {O::fcoCaseInsensitive}, 0},
    {"EmptyTextIsBlank", kValueListText, {O::fcoSoftNull}, 0},
    {"WideIgnoringCaseSoftly", kValueListWide, {O::fcoCaseInsensitive, O::fcoSoftNull}, 0},
    // The limit keeps the values offered first, not the first in order.
    {"LimitedIgnoringCase", kValueListText, {O::fcoCaseInsensitive}, 4},
    {"SharedStartOrdinal", kValueListText, {}, 0, kValueListSharedStart},
    {"SharedStartIgnoringCase", kValueListText, {O::fcoCaseInsensitive}, 0, kValueListSharedStart},
    {"SharedStartWideIgnoringCase", kValueListWide, {O::fcoCaseInsensitive, O::fcoSoftNull}, 0, kValueListSharedStart},
    {"LongCodesOrdinal", kValueListText, {}, 0, kValueListLongCodes},
    {"LongCodesIgnoringCase", kValueListText, {O::fcoCaseInsensitive}, 0, kValueListLongCodes},
    {"LongCodesLimited", kValueListText, {}, 5, kValueListLongCodes},
};
INSTANTIATE_TEST_SUITE_P(Columns, FilterValueListInPlace, testing::ValuesIn(kValueListCases),
                         [](const testing::TestParamInfo<ValueListCase>& i) { return std::string(i.param.name); });

}  // namespace
