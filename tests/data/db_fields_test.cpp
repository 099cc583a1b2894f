// The dataset-bound controller's fields: summaries over a field by name,
// the find panel's criteria posting a pending edit, lookup items, the
// routines that decide how a field is edited and shown, default fields,
// the filter text AutoDataSetFilter gives the dataset (null values, the
// pt-BR decimal comma, dates, soft null and keys of several fields), and the
// adapters picked by dataset class that write null tests as SQL for queries.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "lib/data/cxDBData.h"
#include "lib/data/cxDataSummary.h"
#include "platform/dac/memtable.h"
#include "platform/dac/query.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

namespace {

using data::TcxDBDataController;
using data::TcxFilterOperatorKind;
using rtl::String;
using rtl::Variant;

// A bound controller that needs no grid: plain components stand in for columns, and the controller
// reaches them by index through GetItem().
class FieldsController : public TcxDBDataController {
 public:
  FieldsController() : TcxDBDataController(nullptr) {}
  rtl::TObject* GetItem(int index) const override { return items.at(static_cast<size_t>(index)).get(); }
  // The component is stored before AddItem() is called, so GetItem() can already answer for the
  // new index. The returned index is what the tests pass as the item's number; it matches the
  // position in items as long as items are only added here.
  int addItem(const String& fieldName) {
    items.push_back(std::make_unique<rtl::TComponent>(nullptr));
    items.back()->SetName(fieldName);
    const int index = AddItem(items.back().get())->GetIndex();
    ChangeFieldName(index, fieldName);
    return index;
  }
  // Held by pointer, so the components keep their addresses when the vector grows; the controller
  // was given those addresses.
  std::vector<std::unique_ptr<rtl::TComponent>> items;
};

template <class Field>
Field* fieldsAdd(db::TDataSet* ds, const String& name) {
  // Creating a field by hand makes it persistent: it outlives Close(), and the dataset then makes
  // no default fields. Callers therefore add one for each column they need, before
  // CreateDataSet().
  auto* f = new Field(ds);  // owned by the dataset
  f->SetFieldName(name);
  f->SetDataSet(ds);
  return f;
}

// Orders 1..8 with persistent fields: CITY_ID cycles 1, 2, 3, null; CITY
// looks its name up in the cities table; AMOUNT (a currency float) is
// ID * 2.5; NOTE is "note<ID>".
class DbFieldsFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The cities come first because the CITY field of the orders looks its text up in them.
    cities = std::make_unique<db::TCustomMemDataSet>(nullptr);
    cities->FieldDefs()->Add(u"ID", db::ftInteger);
    cities->FieldDefs()->Add(u"NAME", db::ftString, 20);
    cities->CreateDataSet();
    cities->AppendRecord({Variant(1), Variant(u"Porto")});
    cities->AppendRecord({Variant(2), Variant(u"Lisboa")});
    cities->AppendRecord({Variant(3), Variant(u"Braga")});

    orders = std::make_unique<db::TCustomMemDataSet>(nullptr);
    orders->FieldDefs()->Add(u"ID", db::ftInteger);
    orders->FieldDefs()->Add(u"CITY_ID", db::ftInteger);
    orders->FieldDefs()->Add(u"AMOUNT", db::ftFloat);
    orders->FieldDefs()->Add(u"NOTE", db::ftString, 20);
    idField = fieldsAdd<db::TIntegerField>(orders.get(), u"ID");
    // FindTextThatCannotPostDropsTheSearch relies on this: clearing a required field makes the
    // post fail.
    idField->SetRequired(true);
    fieldsAdd<db::TIntegerField>(orders.get(), u"CITY_ID");
    amountField = fieldsAdd<db::TFloatField>(orders.get(), u"AMOUNT");
    amountField->SetCurrency(true);
    fieldsAdd<db::TStringField>(orders.get(), u"NOTE")->SetSize(20);
    // CITY has no column in FieldDefs, as its value is found and not stored: CITY_ID is matched
    // with ID in cities and NAME is returned. Order 2 has key 2 and so shows "Lisboa".
    auto* look = fieldsAdd<db::TStringField>(orders.get(), u"CITY");
    look->SetSize(20);
    look->SetFieldKind(db::fkLookup);
    look->SetLookupDataSet(cities.get());
    look->SetKeyFields(u"CITY_ID");
    look->SetLookupKeyFields(u"ID");
    look->SetLookupResultField(u"NAME");
    orders->CreateDataSet();
    // The remainder by 4 gives the keys, so orders 4 and 8 get null. AMOUNT runs from 2.5 to 20.
    // The lookup field comes last and is given no value.
    for (int i = 1; i <= 8; ++i)
      orders->AppendRecord({Variant(i), i % 4 == 0 ? rtl::Null() : Variant(i % 4), Variant(i * 2.5),
                            Variant(u"note" + rtl::IntToStr(i))});
    // Tests that edit without a Locate() first start from order 1.
    orders->First();

    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(orders.get());
    dc = std::make_unique<FieldsController>();
    id = dc->addItem(u"ID");
    city = dc->addItem(u"CITY");
    note = dc->addItem(u"NOTE");
    dc->SetDataSource(source.get());
  }
  // The controller lets go of the source before the source goes, and the orders go before the
  // cities their lookup field points to.
  void TearDown() override {
    dc.reset();
    source.reset();
    orders.reset();
    cities.reset();
  }
  int idOf(int record) { return dc->GetValue(record, id).AsInteger(); }
  // Returns the IDs in the order shown, not as a set, so the sorting test can compare the sequence
  // as well.
  std::vector<int> rowIds() {
    std::vector<int> ids;
    for (int r = 0; r < dc->GetRowCount(); ++r) ids.push_back(idOf(dc->GetRowInfo(r).RecordIndex));
    return ids;
  }
  // Searches all records, also those a filter hides, so tests need not assume that ID 3 is record
  // 2. Returns -1 when no record has the ID.
  int recordOfId(int value) {
    for (int r = 0; r < dc->GetRecordCount(); ++r)
      if (idOf(r) == value) return r;
    return -1;
  }

  std::unique_ptr<db::TCustomMemDataSet> cities;
  std::unique_ptr<db::TCustomMemDataSet> orders;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<FieldsController> dc;
  db::TIntegerField* idField = nullptr;
  db::TFloatField* amountField = nullptr;
  // AMOUNT and CITY_ID get no item here: the summary test needs a field that no item shows, and
  // other tests add theirs when needed.
  int id = -1, city = -1, note = -1;
};

// --- summaries over a field by name -----------------------------------------------------------
TEST_F(DbFieldsFixture, SummaryByFieldNameCoversAFieldNoItemShows) {
  data::TcxDataFooterSummaryItems* footer = dc->Summary()->FooterSummaryItems();
  // The cast checks that the footer of a bound controller makes items that can be bound to a field
  // by name.
  auto* item = dynamic_cast<data::TcxDBDataSummaryItem*>(footer->Add());
  ASSERT_NE(item, nullptr);
  // Only the differences from this count matter below, so the test does not depend on how many
  // internal fields exist at the start.
  const int internalBefore = dc->Fields()->InternalCount();
  item->SetFieldName(u"AMOUNT");
  item->SetKind(data::skSum);
  EXPECT_EQ(dc->Fields()->InternalCount(), internalBefore + 1);
  // The IDs 1 to 8 add up to 36, and AMOUNT is 2.5 times the ID, so the sum is 90.
  EXPECT_DOUBLE_EQ(dc->Summary()->GetFooterSummaryValue(0).AsDouble(), 2.5 * 36);
  // The field's currency flag picks the currency format, not the float one.
  const String currencyText =
      rtl::FormatFloat(data::cxDataGetDataSummaryValueDefaultFormat(data::svtCurrency, data::skSum, true), 90.0);
  // The check that follows can only tell the formats apart if they write 90 differently, so that
  // is made sure of first.
  ASSERT_NE(currencyText,
            rtl::FormatFloat(data::cxDataGetDataSummaryValueDefaultFormat(data::svtFloat, data::skSum, true), 90.0));
  EXPECT_EQ(dc->Summary()->GetFooterSummaryText(0), currencyText);

  // A copy binds its own internal field; freeing an item frees its field.
  auto* copy = static_cast<data::TcxDBDataSummaryItem*>(footer->Add());
  copy->Assign(item);
  EXPECT_EQ(copy->FieldName(), u"AMOUNT");
  EXPECT_EQ(dc->Fields()->InternalCount(), internalBefore + 2);
  EXPECT_DOUBLE_EQ(dc->Summary()->GetFooterSummaryValue(1).AsDouble(), 90.0);
  // Index 1 is the copy. Its pointer must not be used after this line; the first item and its
  // field stay.
  footer->Delete(1);
  EXPECT_EQ(dc->Fields()->InternalCount(), internalBefore + 1);
  // An empty name unbinds the item and gives its internal field back, which returns the count to
  // where it started.
  item->SetFieldName(String());
  EXPECT_EQ(dc->Fields()->InternalCount(), internalBefore);
  EXPECT_FALSE(item->IsDataBinded());
  // A named item left in the footer goes with the controller (TearDown).
  item->SetFieldName(u"ID");
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(0).AsInteger(), 36);
}

// --- the find panel's criteria ------------------------------------------------------------------
TEST_F(DbFieldsFixture, FindTextPostsTheDatasetsPendingEdit) {
  // The test changes order 3 and leaves the edit open, so the typed text exists only in the edit
  // buffer until something posts it.
  ASSERT_TRUE(orders->Locate(u"ID", Variant(3)));
  orders->Edit();
  orders->FieldByName(u"NOTE")->SetAsString(u"typed");
  dc->AddFindFilterItem(note);
  // Setting the search text must post first: a search over the old values would find "note3" and
  // miss "typed".
  dc->SetFindFilterText(u"typ");
  EXPECT_EQ(orders->State(), db::dsBrowse);
  // Positioned again because the post and the search may have moved the cursor.
  ASSERT_TRUE(orders->Locate(u"ID", Variant(3)));
  EXPECT_EQ(orders->FieldByName(u"NOTE")->AsString(), u"typed");
  EXPECT_EQ(rowIds(), std::vector<int>{3});
}

// The error of the failed post must reach the caller, and the search must not be left half set: no
// text, no filtering. Once the edit is cancelled all eight orders are shown.
TEST_F(DbFieldsFixture, FindTextThatCannotPostDropsTheSearch) {
  dc->AddFindFilterItem(note);
  orders->Edit();
  idField->Clear();  // required: the post fails
  EXPECT_THROW(dc->SetFindFilterText(u"note1"), db::EDatabaseError);
  EXPECT_EQ(dc->GetFindFilterText(), String());
  EXPECT_FALSE(dc->IsFindFiltering());
  orders->Cancel();
  EXPECT_EQ(dc->GetRowCount(), 8);
}

// --- lookup items -------------------------------------------------------------------------------
TEST_F(DbFieldsFixture, LookupItemShowsAndSortsByTheLookedUpName) {
  // For display the item stands for the looked-up name: value, text and sort order come from NAME,
  // and an order without a key has a null value. Grouping and filtering use the key, as the next
  // test shows.
  ASSERT_TRUE(dc->DBField(city)->IsLookup());
  ASSERT_EQ(dc->DBField(city)->FieldCount(), 1);  // the key field CITY_ID
  const int r2 = recordOfId(2);
  EXPECT_EQ(dc->GetValue(r2, city), Variant(u"Lisboa"));
  EXPECT_EQ(dc->GetDisplayText(r2, city), u"Lisboa");
  EXPECT_TRUE(rtl::VarIsNull(dc->GetValue(recordOfId(4), city)));
  dc->ChangeSorting(city, data::soAscending);
  // Null first, then Braga (3, 7), Lisboa (2, 6), Porto (1, 5).
  EXPECT_EQ(rowIds(), (std::vector<int>{4, 8, 3, 7, 2, 6, 1, 5}));
}

// Where the item is grouped or filtered, the key takes the place of the name. Order 6 has CITY_ID
// 2 (6 modulo 4), so its group and filter values are 2 and not "Lisboa".
TEST_F(DbFieldsFixture, LookupItemGroupsAndFiltersByItsKey) {
  data::TcxCustomDataField* field = dc->DBField(city);
  const int r6 = recordOfId(6);
  EXPECT_EQ(dc->GetGroupValue(r6, field), Variant(2));
  EXPECT_EQ(dc->GetFilterDataValue(r6, field), Variant(2));
  EXPECT_TRUE(rtl::VarIsNull(dc->GetFilterDataValue(recordOfId(8), field)));
  EXPECT_EQ(dc->GetFilterItemFieldName(dc->GetItem(city)), u"CITY_ID");

  data::TcxDBDataFilterCriteria* f = dc->Filter();
  // The condition compares the key 2; the text "Lisboa" is only what the caption shows for it.
  f->AddItem(nullptr, dc->GetItem(city), TcxFilterOperatorKind::foEqual, Variant(2), u"Lisboa");
  f->SetActive(true);
  EXPECT_EQ(rowIds(), (std::vector<int>{2, 6}));
  EXPECT_EQ(f->GetFilterCaption(), u"(CITY = Lisboa)");
  // The dataset gets the key's name and value and keeps the same rows.
  f->SetAutoDataSetFilter(true);
  EXPECT_EQ(orders->Filter(), u"(CITY_ID = 2)");
  // The dataset counts only records that pass its filter: orders 2 and 6.
  EXPECT_EQ(orders->RecordCount(), 2);
}

// A looked-up name has no storage of its own, so it can change only by changing the key. The item
// is therefore editable by key but neither by value nor by text.
TEST_F(DbFieldsFixture, LookupItemIsEditedThroughItsKeyOnly) {
  data::TcxDBDataField* field = dc->DBField(city);
  EXPECT_TRUE(field->CanModify(data::evsKey));
  EXPECT_FALSE(field->CanModify(data::evsValue));
  EXPECT_FALSE(field->CanModify(data::evsText));
  EXPECT_TRUE(data::CanModifyLookupField(field->Field()));
  // With the key field read-only nothing is left to write to, so both the item and the field
  // report that they cannot be modified.
  orders->FieldByName(u"CITY_ID")->SetReadOnly(true);
  EXPECT_FALSE(field->CanModify(data::evsKey));
  EXPECT_FALSE(data::CanModifyLookupField(field->Field()));
}

// --- display texts kept beside the values ---------------------------------------------------------
TEST_F(DbFieldsFixture, FormattedFieldKeepsItsDisplayTextInTheController) {
  const int amount = dc->addItem(u"AMOUNT");
  const int plainNote = note;
  // A currency float shows money, which its float value alone would not.
  EXPECT_TRUE(dc->GetItemTextStored(amount));
  EXPECT_FALSE(dc->GetItemTextStored(plainNote));
  const int r3 = recordOfId(3);
  // DisplayText() reads the dataset's current record, so the cursor must stand on order 3 for the
  // comparison with the controller's record r3.
  ASSERT_TRUE(orders->Locate(u"ID", Variant(3)));
  EXPECT_EQ(dc->GetDisplayText(r3, amount), amountField->DisplayText());
  EXPECT_NE(dc->GetDisplayText(r3, amount), rtl::VarToStr(Variant(7.5)));
  // A display format set later takes effect at the next binding.
  amountField->SetCurrency(false);
  amountField->SetDisplayFormat(u"0.000");
  // Binds the fields again, which is when the controller takes up the new format; 7.5 is then
  // shown with three decimals.
  dc->ResyncDBFields();
  EXPECT_TRUE(dc->GetItemTextStored(amount));
  EXPECT_EQ(dc->GetDisplayText(r3, amount), rtl::FormatFloat(u"0.000", 7.5));
}

// One field type, one way to set the field up, and the answer expected from IsFieldFormatted().
// The set-up runs on the field the open dataset made.
struct FormattedCase {
  const char* name;
  db::TFieldType type;
  void (*setUp)(db::TField*);
  bool textEdit;
  bool formatted;
};

void fieldsNone(db::TField*) {}
void fieldsEditMask(db::TField* f) { f->SetEditMask(u"000;0;_"); }
// A handler that writes the text itself means the display text can no longer be derived from the
// value.
void fieldsGetText(db::TField* f) {
  f->SetOnGetText(db::TFieldGetTextEvent::fromClosure(f, [](db::TField*, String& text, bool) { text = u"x"; }));
}
// The casts here and below are unchecked, so a case must pair each set-up with a matching type:
// this one with ftFloat, the date format with a date-time field.
void fieldsCurrency(db::TField* f) { static_cast<db::TFloatField*>(f)->SetCurrency(true); }
void fieldsDisplayFormat(db::TField* f) { static_cast<db::TNumericField*>(f)->SetDisplayFormat(u"0.0"); }
void fieldsEditFormat(db::TField* f) { static_cast<db::TNumericField*>(f)->SetEditFormat(u"0.0"); }
void fieldsDateFormat(db::TField* f) { static_cast<db::TDateTimeField*>(f)->SetDisplayFormat(u"yyyy"); }

// For booleans and blobs the answer depends on textEdit alone: kept when edited as text, not when
// edited as value. A mask, a handler or a format makes text, number and date fields formatted.
const FormattedCase kFormattedCases[] = {
    {"plainText", db::ftString, fieldsNone, true, false},
    {"textWithMask", db::ftString, fieldsEditMask, false, true},
    {"textWithGetText", db::ftString, fieldsGetText, false, true},
    {"plainFloat", db::ftFloat, fieldsNone, true, false},
    {"currencyFloat", db::ftFloat, fieldsCurrency, false, true},
    {"floatDisplayFormat", db::ftFloat, fieldsDisplayFormat, false, true},
    {"integerEditFormat", db::ftInteger, fieldsEditFormat, false, true},
    {"booleanAsText", db::ftBoolean, fieldsNone, true, true},
    {"booleanAsValue", db::ftBoolean, fieldsNone, false, false},
    {"blobAsText", db::ftBlob, fieldsNone, true, true},
    {"blobAsValue", db::ftBlob, fieldsNone, false, false},
    {"plainDate", db::ftDateTime, fieldsNone, true, false},
    {"dateDisplayFormat", db::ftDateTime, fieldsDateFormat, false, true},
};

class DbFieldFormatted : public testing::TestWithParam<FormattedCase> {};

TEST_P(DbFieldFormatted, AnswersWhetherTheDisplayTextIsKept) {
  const FormattedCase& c = GetParam();
  db::TCustomMemDataSet ds(nullptr);
  // Only the string column is given a size; the other types have a size of their own and take 0.
  ds.FieldDefs()->Add(u"F", c.type, c.type == db::ftString ? 10 : 0);
  ds.CreateDataSet();
  db::TField* f = ds.FieldByName(u"F");
  c.setUp(f);
  EXPECT_EQ(data::IsFieldFormatted(f, c.textEdit), c.formatted);
}

INSTANTIATE_TEST_SUITE_P(Fields, DbFieldFormatted, testing::ValuesIn(kFormattedCases),
                         [](const testing::TestParamInfo<FormattedCase>& info) { return std::string(info.param.name); });

// The second argument says whether the field is edited as text. A blob is accepted with true, and
// with false only once an OnSetText handler is there to convert the text. A string field needs no
// handler, but read-only refuses both ways.
TEST(DbFieldCanModify, BinaryFieldsTakeTextOnlyThroughOnSetText) {
  db::TCustomMemDataSet ds(nullptr);
  ds.FieldDefs()->Add(u"B", db::ftBlob);
  ds.FieldDefs()->Add(u"S", db::ftString, 10);
  ds.CreateDataSet();
  db::TField* blob = ds.FieldByName(u"B");
  db::TField* text = ds.FieldByName(u"S");
  EXPECT_TRUE(data::IsFieldCanModify(blob, true));
  EXPECT_FALSE(data::IsFieldCanModify(blob, false));
  EXPECT_TRUE(data::IsFieldCanModify(text, false));
  blob->SetOnSetText(db::TFieldSetTextEvent::fromClosure(blob, [](db::TField*, const String&) {}));
  EXPECT_TRUE(data::IsFieldCanModify(blob, false));
  text->SetReadOnly(true);
  EXPECT_FALSE(data::IsFieldCanModify(text, true));
  EXPECT_FALSE(data::IsFieldCanModify(text, false));
}

// --- default fields -------------------------------------------------------------------------------
// Fields the dataset made at Open go when it closes: the controller lets go
// of them then; persistent fields stay, and so do the bindings.
TEST_F(DbFieldsFixture, ClosingADatasetWithDefaultFieldsUnbindsTheItems) {
  // The orders have persistent fields, so the same field object must still be bound after Close().
  EXPECT_FALSE(data::IsDefaultFields(orders.get()));
  orders->Close();
  EXPECT_EQ(dc->GetItemField(id), idField);

  // This table has columns but no persistent fields, so opening it creates default ones that are
  // destroyed on Close().
  auto plain = std::make_unique<db::TCustomMemDataSet>(nullptr);
  plain->FieldDefs()->Add(u"ID", db::ftInteger);
  plain->CreateDataSet();
  plain->AppendRecord({Variant(1)});
  EXPECT_TRUE(data::IsDefaultFields(plain.get()));
  db::TDataSource plainSource(nullptr);
  plainSource.SetDataSet(plain.get());
  dc->SetDataSource(&plainSource);
  ASSERT_NE(dc->GetItemField(id), nullptr);
  EXPECT_EQ(dc->GetRecordCount(), 1);
  plain->Close();
  // A binding kept here would point to a destroyed field.
  EXPECT_EQ(dc->GetItemField(id), nullptr);
  plain->Open();
  // Reopening creates a new field object, so the item is compared with the field the dataset has
  // now and not with the earlier pointer.
  EXPECT_EQ(dc->GetItemField(id), plain->FieldByName(u"ID"));
  // The controller belongs to the fixture and outlives plainSource, so it is detached before that
  // local goes out of scope.
  dc->SetDataSource(nullptr);
}

// --- the filter text the dataset is given -----------------------------------------------------------
struct NullFilterCase {
  const char* name;
  const char16_t* field;
  TcxFilterOperatorKind op;
  std::vector<Variant> values;  // several: an array (BETWEEN, IN)
  bool underNot;                // the condition sits in a NOT list
};

struct LocaleCase {
  const char* name;
  rtl::LCID locale;
};

// Runs each null or fraction case under each locale. The format settings are global, so the
// fixture swaps them for the test and puts them back.
class DbDataSetFilterText
    : public DbFieldsFixture,
      public testing::WithParamInterface<std::tuple<NullFilterCase, LocaleCase>> {
 protected:
  void SetUp() override {
    // Saved and replaced before the base SetUp(), so datasets and controller are already built
    // under the locale being tested.
    saved = rtl::FormatSettings();
    rtl::SetFormatSettings(rtl::TFormatSettings::Create(std::get<1>(GetParam()).locale));
    DbFieldsFixture::SetUp();
    amount = dc->addItem(u"AMOUNT");
    cityId = dc->addItem(u"CITY_ID");
  }
  void TearDown() override {
    // The fixture is taken down first, so its objects live under one locale from start to end.
    DbFieldsFixture::TearDown();
    rtl::SetFormatSettings(saved);
  }
  rtl::TFormatSettings saved;
  int amount = -1, cityId = -1;
};

// The dataset, filtered by the text the criteria hand it, keeps exactly
// the rows the criteria keep themselves: also those whose value is null,
// and also when display settings write numbers with a decimal comma.
TEST_P(DbDataSetFilterText, DatasetKeepsTheCriteriasOwnRows) {
  const NullFilterCase& c = std::get<0>(GetParam());
  data::TcxDBDataFilterCriteria* f = dc->Filter();
  // The NOT list, the condition and the activation take effect together at EndUpdate(), so no
  // half-built criteria are evaluated.
  f->BeginUpdate();
  data::TcxFilterCriteriaItemList* list =
      c.underNot ? f->Root()->AddItemList(data::TcxFilterBoolOperatorKind::fboNotAnd) : f->Root();
  const Variant value = c.values.size() == 1 ? c.values.front() : rtl::VarArrayOf(c.values);
  const int item = String(c.field) == u"AMOUNT" ? amount : cityId;
  f->AddItem(list, dc->GetItem(item), c.op, value, rtl::VarToStr(c.values.front()));
  f->SetActive(true);
  f->EndUpdate();
  // Taken while AutoDataSetFilter is off: this is the controller's own answer, the yardstick for
  // the dataset. For AMOUNT less than 8.75 it holds orders 1 to 3 (2.5, 5 and 7.5).
  const std::vector<int> own = rowIds();
  std::set<int> ownSet(own.begin(), own.end());

  f->SetAutoDataSetFilter(true);
  const std::string text = rtl::StringToUtf8(orders->Filter());
  // An unfiltered dataset would return all eight orders, so the comparison stops here and prints
  // the text.
  ASSERT_TRUE(orders->Filtered()) << text;
  std::set<int> viaDataSet;
  for (orders->First(); !orders->Eof(); orders->Next()) viaDataSet.insert(idField->AsInteger());
  EXPECT_EQ(viaDataSet, ownSet) << text;
  // Two empty sets would also be equal and prove nothing, so each case must keep at least one
  // order.
  EXPECT_FALSE(ownSet.empty()) << text;
  // What the criteria show and hand to other consumers stays as it was.
  EXPECT_EQ(f->GetFilterText().find(u"IS NULL"), String::npos);
}

// CITY_ID is null for records 4 and 8; AMOUNT is ID * 2.5.
const NullFilterCase kNullFilterCases[] = {
    {"notInList", u"CITY_ID", TcxFilterOperatorKind::foNotInList, {Variant(1), Variant(3)}, false},
    {"notEqual", u"CITY_ID", TcxFilterOperatorKind::foNotEqual, {Variant(2)}, false},
    {"less", u"CITY_ID", TcxFilterOperatorKind::foLess, {Variant(2)}, false},
    {"notBetween", u"CITY_ID", TcxFilterOperatorKind::foNotBetween, {Variant(2), Variant(3)}, false},
    {"inList", u"CITY_ID", TcxFilterOperatorKind::foInList, {Variant(1), Variant(3)}, false},
    {"equalUnderNot", u"CITY_ID", TcxFilterOperatorKind::foEqual, {Variant(2)}, true},
    {"greaterUnderNot", u"CITY_ID", TcxFilterOperatorKind::foGreater, {Variant(1)}, true},
    {"fractionLess", u"AMOUNT", TcxFilterOperatorKind::foLess, {Variant(8.75)}, false},
    {"fractionBetween", u"AMOUNT", TcxFilterOperatorKind::foBetween, {Variant(4.5), Variant(12.5)}, false},
    {"fractionInList", u"AMOUNT", TcxFilterOperatorKind::foInList, {Variant(7.5), Variant(17.5)}, false},
};

// The two locales differ in what matters to a filter text: 7.5 against 7,5, and month first
// against day first. DbDataSetDates uses the same list.
const LocaleCase kFilterLocales[] = {{"enUS", rtl::LOCALE_EN_US}, {"ptBR", rtl::LOCALE_PT_BR}};

INSTANTIATE_TEST_SUITE_P(
    Criteria, DbDataSetFilterText, testing::Combine(testing::ValuesIn(kNullFilterCases), testing::ValuesIn(kFilterLocales)),
    [](const testing::TestParamInfo<std::tuple<NullFilterCase, LocaleCase>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The dataset's reader takes a text ending in '*' as "starts with" unless
// told otherwise; the criteria compare the whole text.
TEST_F(DbFieldsFixture, TextEndingInAStarIsComparedWhole) {
  data::TcxDBDataFilterCriteria* f = dc->Filter();
  f->AddItem(nullptr, dc->GetItem(note), TcxFilterOperatorKind::foNotEqual, Variant(u"note1*"), u"note1*");
  f->SetActive(true);
  // None of the notes is exactly "note1*", so "not equal" keeps all eight.
  ASSERT_EQ(dc->GetRowCount(), 8);
  f->SetAutoDataSetFilter(true);
  // Read as "starts with note1", the condition would drop order 1 and leave seven records.
  EXPECT_EQ(orders->RecordCount(), 8) << rtl::StringToUtf8(orders->Filter());
}

TEST_F(DbFieldsFixture, FormatFilterTextValueRewritesTheDatasetsText) {
  data::TcxDBDataFilterCriteria* f = dc->Filter();
  // The handler receives the value and the text already written for it, quotes included, and may
  // replace that text. 'note1' so becomes UPPER('note1').
  f->SetOnFormatFilterTextValue(data::TcxDBDataFilterCriteria::TcxDBDataFilterFormatFilterTextValueEvent::fromClosure(
      this, [](data::TcxDBDataFilterCriteria*, data::TcxFilterCriteriaItem*, const Variant& value, String& text) {
        if (rtl::VarIsStr(value)) text = u"UPPER(" + text + u")";
      }));
  f->AddItem(nullptr, dc->GetItem(note), TcxFilterOperatorKind::foEqual, Variant(u"note1"), u"note1");
  // The text can be read without activating the criteria or filtering the dataset.
  EXPECT_EQ(f->GetFilterText(), u"(NOTE = UPPER('note1'))");
}

// --- adapters by dataset class ------------------------------------------------------------------
class DbAdaptersFirst : public data::TcxDBAdapterItem {
  RTL_CLASS(DbAdaptersFirst, data::TcxDBAdapterItem)
};
// Two adapter classes without behaviour, told apart only by ClassType(), so a test can see which
// registration won.
class DbAdaptersSecond : public data::TcxDBAdapterItem {
  RTL_CLASS(DbAdaptersSecond, data::TcxDBAdapterItem)
};

using DbAdaptersClass = const rtl::ClassInfo*;

// The dataset classes in the order they are registered, and what each lookup must then find. The
// order is the point of the case.
struct AdapterOrderCase {
  const char* name;
  std::vector<DbAdaptersClass> registered;
  // Looked up: the dataset class, and the registered class that must serve it (null: none).
  std::vector<std::pair<DbAdaptersClass, DbAdaptersClass>> lookups;
};

class DbAdapterListOrder : public testing::TestWithParam<AdapterOrderCase> {};

// The nearest registered ancestor serves a class, whatever order the
// adapters came in; the list keeps every class after its ancestors.
TEST_P(DbAdapterListOrder, NearestRegisteredAncestorServesTheClass) {
  const AdapterOrderCase& c = GetParam();
  data::TcxDBAdapterList list;
  // All entries share one adapter class, since only the dataset class found is compared.
  for (DbAdaptersClass cls : c.registered) list.RegisterAdapter(*cls, DbAdaptersFirst::classInfo());
  ASSERT_EQ(list.Count(), static_cast<int>(c.registered.size()));
  // Checks every pair: an entry must not descend from one further down the list, or a search could
  // stop at the ancestor first. Equal classes are let through because one class may be registered
  // more than once.
  for (int i = 0; i < list.Count(); ++i)
    for (int j = i + 1; j < list.Count(); ++j)
      EXPECT_FALSE(list.Items(i)->DataSetClass() != list.Items(j)->DataSetClass() &&
                   list.Items(i)->DataSetClass()->InheritsFrom(list.Items(j)->DataSetClass()))
          << rtl::StringToUtf8(list.Items(i)->DataSetClass()->ClassName());
  for (const auto& [looked, expected] : c.lookups) {
    // A value no list here reaches, so an index that FindAdapter() failed to set would raise an
    // error in Items() instead of passing by chance.
    int index = 99;
    const bool found = list.FindAdapter(looked, index);
    ASSERT_EQ(found, expected != nullptr) << rtl::StringToUtf8(looked->ClassName());
    if (found) {
      EXPECT_EQ(list.Items(index)->DataSetClass(), expected) << rtl::StringToUtf8(looked->ClassName());
    }
  }
}

// The hierarchy behind the cases: TDataSet is the ancestor of all, and TQuery and TMemTable both
// descend from TCustomMemDataSet. Comparing these pointers compares classes.
const DbAdaptersClass kDbFieldsDataSet = &db::TDataSet::classInfo();
const DbAdaptersClass kDbFieldsMemData = &db::TCustomMemDataSet::classInfo();
const DbAdaptersClass kDbFieldsQuery = &dac::TQuery::classInfo();
const DbAdaptersClass kDbFieldsMemTable = &dac::TMemTable::classInfo();

// In ancestorFirst, TMemTable is not registered and falls back to TDataSet. In middleLast,
// TCustomMemDataSet is registered as well and is nearer, so it serves TMemTable although it came
// in last. With only TQuery registered, its ancestors and siblings find nothing.
const AdapterOrderCase kAdapterOrderCases[] = {
    {"ancestorFirst", {kDbFieldsDataSet, kDbFieldsQuery}, {{kDbFieldsQuery, kDbFieldsQuery}, {kDbFieldsMemTable, kDbFieldsDataSet}, {kDbFieldsMemData, kDbFieldsDataSet}}},
    {"descendantFirst", {kDbFieldsQuery, kDbFieldsDataSet}, {{kDbFieldsQuery, kDbFieldsQuery}, {kDbFieldsMemTable, kDbFieldsDataSet}, {kDbFieldsDataSet, kDbFieldsDataSet}}},
    {"middleLast", {kDbFieldsQuery, kDbFieldsDataSet, kDbFieldsMemData},
     {{kDbFieldsQuery, kDbFieldsQuery}, {kDbFieldsMemTable, kDbFieldsMemData}, {kDbFieldsMemData, kDbFieldsMemData}, {kDbFieldsDataSet, kDbFieldsDataSet}}},
    {"onlyADescendant", {kDbFieldsQuery}, {{kDbFieldsDataSet, nullptr}, {kDbFieldsMemTable, nullptr}, {kDbFieldsQuery, kDbFieldsQuery}}},
};

INSTANTIATE_TEST_SUITE_P(Registry, DbAdapterListOrder, testing::ValuesIn(kAdapterOrderCases),
                         [](const testing::TestParamInfo<AdapterOrderCase>& info) { return std::string(info.param.name); });

// A failed lookup still sets the index, to the place where the class must be inserted to stay
// ahead of its descendants. Registering the class then puts it exactly there.
TEST(DbAdapterList, MissedLookupReportsWhereTheClassBelongs) {
  data::TcxDBAdapterList list;
  list.RegisterAdapter(*kDbFieldsQuery, DbAdaptersFirst::classInfo());
  list.RegisterAdapter(*kDbFieldsMemTable, DbAdaptersFirst::classInfo());
  int index = 99;
  EXPECT_FALSE(list.FindAdapter(kDbFieldsMemData, index));
  EXPECT_EQ(index, 0);  // before both descendants
  list.RegisterAdapter(*kDbFieldsMemData, DbAdaptersSecond::classInfo());
  EXPECT_EQ(list.Items(0)->DataSetClass(), kDbFieldsMemData);
  EXPECT_EQ(list.Items(0)->ClassType(), &DbAdaptersSecond::classInfo());
}

// A registration is a pair of dataset class and adapter class, so TDataSet can stand in the list
// twice, and removing one pair leaves the other.
TEST(DbAdapterList, UnregisterRemovesOnlyThatClassPair) {
  data::TcxDBAdapterList list;
  list.RegisterAdapter(*kDbFieldsDataSet, DbAdaptersFirst::classInfo());
  list.RegisterAdapter(*kDbFieldsDataSet, DbAdaptersSecond::classInfo());
  list.RegisterAdapter(*kDbFieldsQuery, DbAdaptersFirst::classInfo());
  list.UnregisterAdapter(*kDbFieldsDataSet, data::TcxDBAdapterItem::classInfo());  // exact class only
  EXPECT_EQ(list.Count(), 3);
  list.UnregisterAdapter(*kDbFieldsDataSet, DbAdaptersFirst::classInfo());
  ASSERT_EQ(list.Count(), 2);
  int index = -1;
  // With the first pair gone, TMemTable still reaches TDataSet, now through the second adapter;
  // TQuery keeps its own nearer entry.
  ASSERT_TRUE(list.FindAdapter(kDbFieldsMemTable, index));
  EXPECT_EQ(list.Items(index)->ClassType(), &DbAdaptersSecond::classInfo());
  ASSERT_TRUE(list.FindAdapter(kDbFieldsQuery, index));
  EXPECT_EQ(list.Items(index)->ClassType(), &DbAdaptersFirst::classInfo());
  // Two entries are left, so the valid indexes are 0 and 1; both neighbours outside that range
  // must raise an error.
  EXPECT_THROW(list.Items(2), rtl::EListError);
  EXPECT_THROW(list.Items(-1), rtl::EListError);
  // The second argument must be an adapter class. A dataset class is refused, and the list stays
  // as it was.
  EXPECT_THROW(list.RegisterAdapter(*kDbFieldsQuery, db::TCustomMemDataSet::classInfo()), rtl::Exception);
  EXPECT_EQ(list.Count(), 2);
}

TEST(DbAdapterList, FilterOperatorListServesEveryDatasetAndIsMadeAgainAfterItsStop) {
  ASSERT_EQ(data::cxFilterOperatorAdapters()->Count(), 1);
  EXPECT_EQ(data::cxFilterOperatorAdapters()->Items(0)->DataSetClass(), kDbFieldsDataSet);
  // No dataset means no adapter, and asking is not an error.
  EXPECT_EQ(data::cxGetFilterOperatorAdapter(nullptr), nullptr);
  // TMemTable has no entry of its own in this list; the single entry for TDataSet serves it as a
  // descendant.
  dac::TMemTable table(nullptr);
  EXPECT_NE(data::cxGetFilterOperatorAdapter(&table), nullptr);
  // The list is global, so the test starts it again after the stop: tests that run later in the
  // same program need it filled.
  data::cxDBDataAdaptersFinalization();
  data::cxDBDataAdaptersInitialization();
  data::cxDBDataAdaptersInitialization();  // a second start adds nothing
  EXPECT_EQ(data::cxFilterOperatorAdapters()->Count(), 1);
  EXPECT_NE(data::cxGetFilterOperatorAdapter(&table), nullptr);
}

// --- null tests written for query datasets ---------------------------------------------------
class TFieldsQuery : public db::TCustomMemDataSet {
  RTL_CLASS(TFieldsQuery, db::TCustomMemDataSet)
 public:
  using db::TCustomMemDataSet::TCustomMemDataSet;
};
// A dataset counts as a query by its class name alone: "query" anywhere in it, in any letter case.
// These classes behave as plain memory datasets, so a difference in the filter text can only come
// from the name.
class TFieldsquerySet : public db::TCustomMemDataSet {
  RTL_CLASS(TFieldsquerySet, db::TCustomMemDataSet)
 public:
  using db::TCustomMemDataSet::TCustomMemDataSet;
};
class TQUERYFIELDS : public db::TCustomMemDataSet {
  RTL_CLASS(TQUERYFIELDS, db::TCustomMemDataSet)
 public:
  using db::TCustomMemDataSet::TCustomMemDataSet;
};
// Only the class's own name counts, not its ancestors'.
class TFieldsView : public TFieldsQuery {
  RTL_CLASS(TFieldsView, TFieldsQuery)
 public:
  using TFieldsQuery::TFieldsQuery;
};

// Gives each dataset class a factory of one and the same function type, so a case table can store
// it as a plain function pointer.
template <class DataSet>
std::unique_ptr<db::TCustomMemDataSet> dbFieldsMake() {
  return std::make_unique<DataSet>(nullptr);
}

// The dataset is held as a factory so each test gets a fresh one. The flag says whether IS NULL is
// expected in place of = NULL.
struct QueryNullCase {
  const char* name;
  std::unique_ptr<db::TCustomMemDataSet> (*make)();
  bool sql;
};

// ID 1..6 with NOTE null for 2 and 5.
std::unique_ptr<db::TCustomMemDataSet> dbFieldsNotes(std::unique_ptr<db::TCustomMemDataSet> ds) {
  ds->FieldDefs()->Add(u"ID", db::ftInteger);
  ds->FieldDefs()->Add(u"NOTE", db::ftString, 10);
  ds->CreateDataSet();
  for (int i = 1; i <= 6; ++i)
    ds->AppendRecord({Variant(i), i % 3 == 2 ? rtl::Null() : Variant(u"n" + rtl::IntToStr(i))});
  return ds;
}

// Reads through the dataset and so through its filter, and leaves the cursor at the end.
std::set<int> dbFieldsDataSetIds(db::TDataSet* ds) {
  std::set<int> ids;
  for (ds->First(); !ds->Eof(); ds->Next()) ids.insert(ds->FieldByName(u"ID")->AsInteger());
  return ids;
}

// Reads through the controller's rows, the counterpart of dbFieldsDataSetIds(). Comparing both
// shows whether the filter text means the same as the criteria.
std::set<int> dbFieldsRowIds(TcxDBDataController* dc, int idItem) {
  std::set<int> ids;
  for (int r = 0; r < dc->GetRowCount(); ++r) ids.insert(dc->GetValue(dc->GetRowInfo(r).RecordIndex, idItem).AsInteger());
  return ids;
}

class DbQueryNullTests : public testing::TestWithParam<QueryNullCase> {};

TEST_P(DbQueryNullTests, QueryClassesWriteIsNullAndTheDatasetKeepsTheCriteriasRows) {
  const QueryNullCase& c = GetParam();
  auto ds = dbFieldsNotes(c.make());
  // The locals are destroyed in reverse order, so the controller goes before the source and the
  // source before the dataset.
  db::TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  FieldsController dc;
  const int id = dc.addItem(u"ID");
  const int note = dc.addItem(u"NOTE");
  dc.SetDataSource(&source);
  data::TcxDBDataFilterCriteria* f = dc.Filter();
  // Each operator with its text for query classes and for others. LIKE with a null value is
  // written as the same blank test as "equal".
  const struct {
    TcxFilterOperatorKind op;
    const char16_t* sqlText;
    const char16_t* plainText;
  } tests[] = {{TcxFilterOperatorKind::foEqual, u"(NOTE IS NULL)", u"(NOTE = NULL)"},
               {TcxFilterOperatorKind::foNotEqual, u"(NOTE IS NOT NULL)", u"(NOTE <> NULL)"},
               {TcxFilterOperatorKind::foLike, u"(NOTE IS NULL)", u"(NOTE = NULL)"}};
  for (const auto& t : tests) {
    // Switching AutoDataSetFilter off leaves the dataset's filter as it was.
    f->SetAutoDataSetFilter(false);
    // A filter left from the previous round would hide rows from the controller, and its own
    // answer would come out too small.
    ds->SetFiltered(false);
    f->Clear();
    f->AddItem(nullptr, dc.GetItem(note), t.op, rtl::Null(), String());
    f->SetActive(true);
    EXPECT_EQ(f->GetFilterText(), c.sql ? t.sqlText : t.plainText);
    // For "equal" these are IDs 2 and 5, the records without a note; for "not equal" they are 1,
    // 3, 4 and 6.
    const std::set<int> own = dbFieldsRowIds(&dc, id);
    ASSERT_FALSE(own.empty());
    f->SetAutoDataSetFilter(true);
    // Both spellings are given to a memory dataset, which must read IS NULL and = NULL as the same
    // test.
    EXPECT_EQ(ds->Filter(), c.sql ? t.sqlText : t.plainText);
    EXPECT_EQ(dbFieldsDataSetIds(ds.get()), own) << rtl::StringToUtf8(ds->Filter());
  }
}

// TFieldsView descends from TFieldsQuery but has no "query" in its own name, so it is written the
// plain way like the two memory classes.
const QueryNullCase kDbFieldsQueryNullCases[] = {
    {"TFieldsQuery", dbFieldsMake<TFieldsQuery>, true},
    {"lowerCaseQuery", dbFieldsMake<TFieldsquerySet>, true},
    {"upperCaseQuery", dbFieldsMake<TQUERYFIELDS>, true},
    {"descendantOfAQuery", dbFieldsMake<TFieldsView>, false},
    {"memTable", dbFieldsMake<dac::TMemTable>, false},
    {"memDataSet", dbFieldsMake<db::TCustomMemDataSet>, false},
};

INSTANTIATE_TEST_SUITE_P(Adapters, DbQueryNullTests, testing::ValuesIn(kDbFieldsQueryNullCases),
                         [](const testing::TestParamInfo<QueryNullCase>& info) { return std::string(info.param.name); });

// A stored filter is often loaded before the dataset is bound: its null
// tests follow the dataset bound later, and the next one bound after that.
TEST(DbQueryNullTest, BlankTestFollowsTheDatasetBoundLater) {
  auto query = dbFieldsNotes(dbFieldsMake<TFieldsQuery>());
  auto table = dbFieldsNotes(dbFieldsMake<dac::TMemTable>());
  // The source starts without a dataset, so the condition below is created when there is no class
  // name to decide its spelling by.
  db::TDataSource source(nullptr);
  FieldsController dc;
  dc.addItem(u"ID");
  const int note = dc.addItem(u"NOTE");
  dc.Filter()->AddItem(nullptr, dc.GetItem(note), TcxFilterOperatorKind::foNotEqual, rtl::Null(), String());
  dc.SetDataSource(&source);
  // The same condition is written anew for each dataset: binding the query gives IS NOT NULL, and
  // changing to the table gives <> NULL.
  source.SetDataSet(query.get());
  EXPECT_EQ(dc.Filter()->GetFilterText(), u"(NOTE IS NOT NULL)");
  source.SetDataSet(table.get());
  EXPECT_EQ(dc.Filter()->GetFilterText(), u"(NOTE <> NULL)");
}

// Only NULL may follow IS: a soft-null blank test holding an empty text
// is still written "IS NULL" for a query.
TEST(DbQueryNullTest, SoftNullBlankTestOnAQueryIsWrittenWithNull) {
  auto query = dbFieldsNotes(dbFieldsMake<TFieldsQuery>());
  db::TDataSource source(nullptr);
  source.SetDataSet(query.get());
  FieldsController dc;
  dc.addItem(u"ID");
  const int note = dc.addItem(u"NOTE");
  dc.SetDataSource(&source);
  data::TcxDBDataFilterCriteria* f = dc.Filter();
  // Under this option an empty text counts as blank, which turns the two conditions below into
  // null tests although their value is a text.
  f->SetOptions({data::TcxFilterCriteriaOption::fcoSoftNull});
  f->AddItem(nullptr, dc.GetItem(note), TcxFilterOperatorKind::foEqual, Variant(u""), String());
  f->AddItem(nullptr, dc.GetItem(note), TcxFilterOperatorKind::foNotLike, Variant(u""), String());
  EXPECT_EQ(f->GetFilterText(), u"(NOTE IS NULL) AND (NOTE IS NOT NULL)");
}

// --- dates in the dataset's filter text -------------------------------------------------------------
struct DateFilterCase {
  const char* name;
  const char16_t* field;
  TcxFilterOperatorKind op;
  std::vector<Variant> values;  // several: an array (BETWEEN, IN)
};

// The dataset class matters here because the two classes read dates in a filter under different
// settings.
struct DateDataSetCase {
  const char* name;
  std::unique_ptr<db::TCustomMemDataSet> (*make)();
};

// Date and time are added because a date-time is a number of days with the time as its fraction;
// noon adds 0.5. Without a time the result is midnight.
Variant dbFieldsAt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0) {
  return Variant::FromDateTime(rtl::EncodeDate(rtl::Word(year), rtl::Word(month), rtl::Word(day)) +
                               rtl::EncodeTime(rtl::Word(hour), rtl::Word(minute), rtl::Word(second), rtl::Word(msec)));
}

// Days whose day and month both lie in 1..12 read as another date in the
// other order; AT has times, one with milliseconds; row 3 is null.
class DbDataSetDates : public testing::TestWithParam<std::tuple<DateFilterCase, LocaleCase, DateDataSetCase>> {
 protected:
  // The locale is set before anything else is built, as in DbDataSetFilterText.
  void SetUp() override {
    saved = rtl::FormatSettings();
    rtl::SetFormatSettings(rtl::TFormatSettings::Create(std::get<1>(GetParam()).locale));
    ds = std::get<2>(GetParam()).make();
    ds->FieldDefs()->Add(u"ID", db::ftInteger);
    ds->FieldDefs()->Add(u"DAY", db::ftDate);
    ds->FieldDefs()->Add(u"AT", db::ftDateTime);
    ds->CreateDataSet();
    // Records 1 and 2 are 4 March and 3 April: written with digits, each turns into the other when
    // day and month are swapped, so a wrong order picks the wrong record.
    ds->AppendRecord({Variant(1), dbFieldsAt(2024, 3, 4), dbFieldsAt(2024, 3, 4, 10, 31, 17)});
    ds->AppendRecord({Variant(2), dbFieldsAt(2024, 4, 3), dbFieldsAt(2024, 4, 3, 8)});
    ds->AppendRecord({Variant(3), rtl::Null(), rtl::Null()});
    ds->AppendRecord({Variant(4), dbFieldsAt(2024, 3, 5), dbFieldsAt(2024, 3, 4, 23, 59, 59, 500)});
    // AT is exactly midnight here, the case where a date-time value carries no time part.
    ds->AppendRecord({Variant(5), dbFieldsAt(2024, 12, 1), dbFieldsAt(2024, 3, 4)});
    ds->AppendRecord({Variant(6), dbFieldsAt(2023, 3, 4), dbFieldsAt(2024, 3, 5, 10, 31, 17)});
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(ds.get());
    dc = std::make_unique<FieldsController>();
    id = dc->addItem(u"ID");
    day = dc->addItem(u"DAY");
    at = dc->addItem(u"AT");
    dc->SetDataSource(source.get());
  }
  void TearDown() override {
    dc.reset();
    source.reset();
    ds.reset();
    // Restored last, after everything built under the test's locale is gone.
    rtl::SetFormatSettings(saved);
  }
  rtl::TFormatSettings saved;
  std::unique_ptr<db::TCustomMemDataSet> ds;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<FieldsController> dc;
  int id = -1, day = -1, at = -1;
};

// A memory table reads its filter with pt-BR settings whatever the display
// settings; a plain memory dataset with the display settings.
TEST_P(DbDataSetDates, DatasetKeepsTheCriteriasRows) {
  const DateFilterCase& c = std::get<0>(GetParam());
  data::TcxDBDataFilterCriteria* f = dc->Filter();
  const Variant value = c.values.size() == 1 ? c.values.front() : rtl::VarArrayOf(c.values);
  f->AddItem(nullptr, dc->GetItem(String(c.field) == u"DAY" ? day : at), c.op, value, String());
  f->SetActive(true);
  // The controller's own answer, taken before the dataset filters.
  const std::set<int> own = dbFieldsRowIds(dc.get(), id);
  f->SetAutoDataSetFilter(true);
  const std::string text = rtl::StringToUtf8(ds->Filter());
  EXPECT_EQ(dbFieldsDataSetIds(ds.get()), own) << text;
  EXPECT_FALSE(own.empty()) << text;
  // Dates with slashes would be read by the reader's own day and month order, so none may appear
  // in the text, whatever the locale and dataset class.
  EXPECT_EQ(text.find('/'), std::string::npos) << text;
}

// dayEqual on 4 March must not find 3 April, record 2. timeBetweenDays runs from midnight to
// midnight, so it keeps record 4 at 23:59:59.500 but not record 6, which is 5 March at 10:31:17.
// timeInList needs the milliseconds to survive in the text. relativeInPast carries no value and is
// measured against the clock.
const DateFilterCase kDateFilterCases[] = {
    {"dayEqual", u"DAY", TcxFilterOperatorKind::foEqual, {dbFieldsAt(2024, 3, 4)}},
    {"dayLess", u"DAY", TcxFilterOperatorKind::foLess, {dbFieldsAt(2024, 4, 1)}},
    {"dayNotEqual", u"DAY", TcxFilterOperatorKind::foNotEqual, {dbFieldsAt(2024, 3, 4)}},
    {"dayBetween", u"DAY", TcxFilterOperatorKind::foBetween, {dbFieldsAt(2024, 3, 4), dbFieldsAt(2024, 4, 3)}},
    {"dayInList", u"DAY", TcxFilterOperatorKind::foInList, {dbFieldsAt(2024, 4, 3), dbFieldsAt(2024, 12, 1)}},
    {"timeEqual", u"AT", TcxFilterOperatorKind::foEqual, {dbFieldsAt(2024, 3, 4, 10, 31, 17)}},
    {"timeLess", u"AT", TcxFilterOperatorKind::foLess, {dbFieldsAt(2024, 3, 4, 10, 31, 17)}},
    {"millisecondsGreaterEqual", u"AT", TcxFilterOperatorKind::foGreaterEqual,
     {dbFieldsAt(2024, 3, 4, 23, 59, 59, 500)}},
    {"timeBetweenDays", u"AT", TcxFilterOperatorKind::foBetween, {dbFieldsAt(2024, 3, 4), dbFieldsAt(2024, 3, 5)}},
    {"timeInList", u"AT", TcxFilterOperatorKind::foInList,
     {dbFieldsAt(2024, 3, 4, 10, 31, 17), dbFieldsAt(2024, 3, 4, 23, 59, 59, 500)}},
    {"relativeInPast", u"AT", TcxFilterOperatorKind::foInPast, {rtl::Null()}},
};

const DateDataSetCase kDateDataSets[] = {{"memTable", dbFieldsMake<dac::TMemTable>},
                                         {"memDataSet", dbFieldsMake<db::TCustomMemDataSet>}};

// Eleven conditions, two locales and two dataset classes make 44 tests, each named after its three
// parts.
INSTANTIATE_TEST_SUITE_P(
    Criteria, DbDataSetDates,
    testing::Combine(testing::ValuesIn(kDateFilterCases), testing::ValuesIn(kFilterLocales),
                     testing::ValuesIn(kDateDataSets)),
    [](const testing::TestParamInfo<std::tuple<DateFilterCase, LocaleCase, DateDataSetCase>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
             std::get<2>(info.param).name;
    });

// A DateTimeFormat someone chose is what their dataset (or their own
// reader of the text) expects: it stays as it is.
TEST(DbDataSetDate, ChosenDateTimeFormatIsKept) {
  auto ds = dbFieldsMake<dac::TMemTable>();
  ds->FieldDefs()->Add(u"ID", db::ftInteger);
  ds->FieldDefs()->Add(u"DAY", db::ftDate);
  ds->CreateDataSet();
  ds->AppendRecord({Variant(1), dbFieldsAt(2024, 3, 4)});
  ds->AppendRecord({Variant(2), dbFieldsAt(2024, 4, 3)});
  db::TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  FieldsController dc;
  dc.addItem(u"ID");
  const int day = dc.addItem(u"DAY");
  dc.SetDataSource(&source);
  data::TcxDBDataFilterCriteria* f = dc.Filter();
  // Day first is the order a memory table reads, so this chosen format can be both kept and
  // understood.
  f->SetDateTimeFormat(u"dd/mm/yyyy");
  f->AddItem(nullptr, dc.GetItem(day), TcxFilterOperatorKind::foEqual, dbFieldsAt(2024, 3, 4), String());
  f->SetActive(true);
  f->SetAutoDataSetFilter(true);
  EXPECT_EQ(ds->Filter(), u"(DAY = '04/03/2024')");
  // Read month first, '04/03/2024' would be 3 April and pick record 2 instead.
  EXPECT_EQ(dbFieldsDataSetIds(ds.get()), std::set<int>{1});
}

// --- soft null and keys of several fields -------------------------------------------------------------
struct NullKeyCase {
  const char* name;
  data::TcxFilterCriteriaOptions options;
  bool onPlace;  // the lookup item of two keys, else NOTE
  TcxFilterOperatorKind op;
  // A null, a text, or for the lookup item an array with one value for each key field.
  Variant value;
  bool underNot;
};

// NOTE holds texts, empty texts and nulls; PLACE looks a name up by the
// two keys K1;K2, which hold nulls.
class DbNullKeys : public testing::TestWithParam<NullKeyCase> {
 protected:
  void SetUp() override {
    places = std::make_unique<db::TCustomMemDataSet>(nullptr);
    places->FieldDefs()->Add(u"ID1", db::ftInteger);
    places->FieldDefs()->Add(u"ID2", db::ftInteger);
    places->FieldDefs()->Add(u"NAME", db::ftString, 10);
    places->CreateDataSet();
    // Both places share the second key, so a match on that key alone would be ambiguous; Porto is
    // (1, 2) and Braga (2, 2).
    places->AppendRecord({Variant(1), Variant(2), Variant(u"Porto")});
    places->AppendRecord({Variant(2), Variant(2), Variant(u"Braga")});

    ds = std::make_unique<db::TCustomMemDataSet>(nullptr);
    ds->FieldDefs()->Add(u"ID", db::ftInteger);
    ds->FieldDefs()->Add(u"NOTE", db::ftString, 10);
    ds->FieldDefs()->Add(u"K1", db::ftInteger);
    ds->FieldDefs()->Add(u"K2", db::ftInteger);
    fieldsAdd<db::TIntegerField>(ds.get(), u"ID");
    fieldsAdd<db::TStringField>(ds.get(), u"NOTE")->SetSize(10);
    fieldsAdd<db::TIntegerField>(ds.get(), u"K1");
    fieldsAdd<db::TIntegerField>(ds.get(), u"K2");
    auto* look = fieldsAdd<db::TStringField>(ds.get(), u"PLACE");
    look->SetSize(10);
    look->SetFieldKind(db::fkLookup);
    look->SetLookupDataSet(places.get());
    // The two lists pair up by position: K1 with ID1 and K2 with ID2.
    look->SetKeyFields(u"K1;K2");
    look->SetLookupKeyFields(u"ID1;ID2");
    look->SetLookupResultField(u"NAME");
    ds->CreateDataSet();
    ds->SetEmptyTextAsNull(false);  // keeps the empty texts soft null is about
    const Variant n = rtl::Null();
    // Records 2 and 5 have an empty note, 3 and 6 a null one. The key pairs cover a found place
    // (1, 4 and 6), one null key (2 and 3), two null keys (5) and a pair no place has (7).
    const std::vector<std::vector<Variant>> rows = {
        {Variant(1), Variant(u"a"), Variant(1), Variant(2)}, {Variant(2), Variant(u""), Variant(1), n},
        {Variant(3), n, n, Variant(2)},                      {Variant(4), Variant(u"b"), Variant(2), Variant(2)},
        {Variant(5), Variant(u""), n, n},                    {Variant(6), n, Variant(1), Variant(2)},
        {Variant(7), Variant(u"a"), Variant(2), Variant(1)}};
    for (const auto& row : rows) ds->AppendRecord(row);
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(ds.get());
    dc = std::make_unique<FieldsController>();
    id = dc->addItem(u"ID");
    note = dc->addItem(u"NOTE");
    place = dc->addItem(u"PLACE");
    dc->SetDataSource(source.get());
  }
  // The places go last because the PLACE field of the other dataset looks them up.
  void TearDown() override {
    dc.reset();
    source.reset();
    ds.reset();
    places.reset();
  }
  std::unique_ptr<db::TCustomMemDataSet> places;
  std::unique_ptr<db::TCustomMemDataSet> ds;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<FieldsController> dc;
  int id = -1, note = -1, place = -1;
};

TEST_P(DbNullKeys, DatasetKeepsTheCriteriasRows) {
  const NullKeyCase& c = GetParam();
  // An item with two keys reports both names in one string, so the dataset's text cannot use it as
  // a single field name. Stopping here avoids a misleading failure later.
  ASSERT_EQ(dc->GetFilterItemFieldName(dc->GetItem(place)), u"K1;K2");
  data::TcxDBDataFilterCriteria* f = dc->Filter();
  f->BeginUpdate();
  f->SetOptions(c.options);
  data::TcxFilterCriteriaItemList* list =
      c.underNot ? f->Root()->AddItemList(data::TcxFilterBoolOperatorKind::fboNotAnd) : f->Root();
  f->AddItem(list, dc->GetItem(c.onPlace ? place : note), c.op, c.value, String());
  f->SetActive(true);
  f->EndUpdate();
  const std::set<int> own = dbFieldsRowIds(dc.get(), id);
  // The set would hide an ID shown twice, so its size is compared with the number of rows.
  ASSERT_EQ(dc->GetRowCount(), static_cast<int>(own.size()));
  f->SetAutoDataSetFilter(true);
  const std::string text = rtl::StringToUtf8(ds->Filter());
  EXPECT_EQ(dbFieldsDataSetIds(ds.get()), own) << text;
}

using DbFieldsOpt = data::TcxFilterCriteriaOption;
const data::TcxFilterCriteriaOptions kDbFieldsSoft = {DbFieldsOpt::fcoSoftNull};
// Combines both options: empty texts count as null, and null records are ignored by comparisons.
const data::TcxFilterCriteriaOptions kDbFieldsSoftIgnore = {DbFieldsOpt::fcoSoftNull, DbFieldsOpt::fcoIgnoreNull};
const data::TcxFilterCriteriaOptions kDbFieldsPlain = {};
const Variant kDbFieldsNull = rtl::Null();
// The array follows the order of K1;K2. The pair (1, 2) belongs to records 1 and 6, and the pair
// below, with a null second key, to record 2.
const Variant kDbFieldsKey12 = rtl::VarArrayOf({Variant(1), Variant(2)});
const Variant kDbFieldsKey1Null = rtl::VarArrayOf({Variant(1), rtl::Null()});

// The first nine cases test NOTE under soft null, the others PLACE with its two keys. The cases
// under NOT matter because negation must give the right answer for null values too. A key pair is
// compared as a whole: (2, 2) differs from (1, 2) although the second keys agree.
const NullKeyCase kNullKeyCases[] = {
    {"softBlank", kDbFieldsSoft, false, TcxFilterOperatorKind::foEqual, kDbFieldsNull, false},
    {"softNotBlank", kDbFieldsSoft, false, TcxFilterOperatorKind::foNotEqual, kDbFieldsNull, false},
    {"softBlankUnderNot", kDbFieldsSoft, false, TcxFilterOperatorKind::foEqual, kDbFieldsNull, true},
    {"softEmptyTextIsBlank", kDbFieldsSoft, false, TcxFilterOperatorKind::foEqual, Variant(u""), false},
    {"softLikeEmptyText", kDbFieldsSoft, false, TcxFilterOperatorKind::foLike, Variant(u""), false},
    {"softIgnoredLess", kDbFieldsSoftIgnore, false, TcxFilterOperatorKind::foLess, Variant(u"b"), false},
    {"softIgnoredNotEqual", kDbFieldsSoftIgnore, false, TcxFilterOperatorKind::foNotEqual, Variant(u"a"), false},
    {"softIgnoredEqualUnderNot", kDbFieldsSoftIgnore, false, TcxFilterOperatorKind::foEqual, Variant(u"a"), true},
    {"softNotEqualText", kDbFieldsSoft, false, TcxFilterOperatorKind::foNotEqual, Variant(u"a"), false},
    {"keysEqual", kDbFieldsPlain, true, TcxFilterOperatorKind::foEqual, kDbFieldsKey12, false},
    {"keysNotEqual", kDbFieldsPlain, true, TcxFilterOperatorKind::foNotEqual, kDbFieldsKey12, false},
    {"keysEqualUnderNot", kDbFieldsPlain, true, TcxFilterOperatorKind::foEqual, kDbFieldsKey12, true},
    {"keysWithNullEqual", kDbFieldsPlain, true, TcxFilterOperatorKind::foEqual, kDbFieldsKey1Null, false},
    {"keysWithNullNotEqual", kDbFieldsPlain, true, TcxFilterOperatorKind::foNotEqual, kDbFieldsKey1Null, false},
    {"keysBlank", kDbFieldsPlain, true, TcxFilterOperatorKind::foEqual, kDbFieldsNull, false},
    {"keysNotBlank", kDbFieldsPlain, true, TcxFilterOperatorKind::foNotEqual, kDbFieldsNull, false},
    {"keysSoftNotEqual", kDbFieldsSoft, true, TcxFilterOperatorKind::foNotEqual, kDbFieldsKey12, false},
};

INSTANTIATE_TEST_SUITE_P(Criteria, DbNullKeys, testing::ValuesIn(kNullKeyCases),
                         [](const testing::TestParamInfo<NullKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
