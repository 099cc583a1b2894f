// The lookup combo box over a memory list dataset: typed text located in
// the list's spelling (Portuguese accents too), moving through the rows,
// incremental filtering in the list styles, keys of one and of several
// fields, text to key, a lookup field defining the list and its errors,
// grid mode's text cache, pick mode, the list grid's sizes, sorting and
// hot tracking, the columns' defaults and the registration.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxDBEdit.h"
#include "lib/editors_ext/cxDBLookupComboBox.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "tests/editors/drop_down_support.h"
#include "tests/editors_ext/ext_units.h"
#include "tests/editors_ext/stream_host.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using editors::TcxEditDropDownListStyle;
using editors::TcxEditLookupDataGoDirection;
using lookandfeel::testing::Owned;

// A list dataset of ID and NAME (and CODE, a second key field).
struct ListData {
  // Builds the whole list before the source is linked: the field definitions come first because
  // CreateDataSet makes the table from them, then the rows, then the cursor goes back to the first
  // row. A box linked to the source later finds the data ready.
  explicit ListData(const std::vector<std::pair<int, String>>& ARows) {
    ds.FieldDefs()->Add(u"ID", db::ftInteger);
    ds.FieldDefs()->Add(u"NAME", db::ftString, 40);
    ds.FieldDefs()->Add(u"CODE", db::ftString, 10);
    ds.CreateDataSet();
    // CODE is derived from the id, so id 2 carries "C2". The two key fields of a record agree, and
    // a test can build a pair that belongs to no record by mixing them, such as 2 with "C1".
    for (const auto& [id, name] : ARows)
      ds.AppendRecord({Variant(id), Variant(name), Variant(String(u"C") + rtl::IntToStr(id))});
    ds.First();
    source.SetDataSet(&ds);
  }
  // Declared before the source, so it is destroyed after it: the source points at this dataset and
  // must go first.
  db::TCustomMemDataSet ds{nullptr};
  db::TDataSource source{nullptr};
};

// Fixture for driving a lookup box in two ways: through the form with keys and mouse, or straight
// through its properties and lookup data object. The list data is a local of the test body, so it
// goes before TearDown runs, while a box that was not freed is still on the form.
class LookupComboTest : public editorstest::DropDownTest {
 protected:
  void SetUp() override {
    DropDownTest::SetUp();
    StartValueEditorUnits();
  }
  // Undoes SetUp in reverse: the base fixture is torn down while the value editor units are still
  // running, and these stop last. Process comes first, while the form and the units are both still
  // there.
  void TearDown() override {
    Process();
    DropDownTest::TearDown();
    StopValueEditorUnits();
  }
  // Puts a box on the form and ties it to the list with the fewest settings that work: source, key
  // fields, list fields. Several fields are given in one string with semicolons, as in "ID;CODE".
  // The caller keeps AData alive for as long as the box is used.
  TcxLookupComboBox* PlaceLookup(ListData& AData, const String& AListFields = u"NAME",
                                 const String& AKeyFields = u"ID") {
    auto* edit = Place<TcxLookupComboBox>(10, 10, 200, 21);
    TcxLookupComboBoxProperties* p = edit->Properties();
    p->SetListSource(&AData.source);
    p->SetKeyFieldNames(AKeyFields);
    p->SetListFieldNames(AListFields);
    return edit;
  }
  // Gives the object behind the box that does the searching and moving, so that a test can call
  // Locate, Go or Find without going through focus and key strokes.
  static TcxCustomLookupEditLookupData* Lookup(TcxLookupComboBox* AEdit) { return AEdit->ILookupDataObject(); }
};

// Locate takes the text by reference and splits the record found in two: the typed part, rewritten
// in the record's letters, and the rest as the tail. With "ab" typed and "Abcd" in the list, text
// becomes "Ab" and tail "cd".
TEST_F(LookupComboTest, TypedTextTakesTheRecordsSpellingAndLeavesTheRestAsTail) {
  // Records 3 and 5 begin alike once letter case is set aside. A search by beginning must
  // therefore stop at 3, the earlier row, while a search for the whole text must pass it and find
  // 5.
  ListData data({{1, u"Abcd"}, {2, u"Bcde"}, {3, u"AÇÃO COMPLETA"}, {4, u"Ãgua"}, {5, u"ação"}});
  TcxLookupComboBox* edit = PlaceLookup(data);
  struct Case {
    const char16_t* typed;
    bool found;
    const char16_t* text;
    const char16_t* tail;
    int key;
  };
  const Case cases[] = {
      {u"ab", true, u"Ab", u"cd", 1},
      {u"BC", true, u"Bc", u"de", 2},
      {u"açã", true, u"AÇÃ", u"O COMPLETA", 3},  // accents matched by the locale's upper case
      {u"ãG", true, u"Ãg", u"ua", 4},
      {u"AÇÃO", true, u"AÇÃO", u" COMPLETA", 3},  // the first in row order wins
      {u"x", false, u"x", u"", 0},
  };
  // The cases share one box, so each search starts with the current key left by the one before.
  // After a miss the text must come back as typed with an empty tail; the current key is compared
  // after a hit alone.
  for (const Case& c : cases) {
    // A fresh copy for each case, because Locate overwrites it with the record's spelling.
    String text = c.typed;
    String tail;
    const bool found = Lookup(edit)->Locate(text, tail, false);
    EXPECT_EQ(found, c.found) << rtl::StringToUtf8(c.typed);
    EXPECT_EQ(rtl::StringToUtf8(text), rtl::StringToUtf8(c.text));
    EXPECT_EQ(rtl::StringToUtf8(tail), rtl::StringToUtf8(c.tail));
    if (c.found) { EXPECT_EQ(Lookup(edit)->GetCurrentKey().AsInteger(), c.key) << rtl::StringToUtf8(c.typed); }
  }
  // The whole text of "ação" differs from "AÇÃO COMPLETA": text search for
  // equality finds the lower-case record, whose key is 5.
  EXPECT_TRUE(Lookup(edit)->LocateText(u"AÇÃO"));
  EXPECT_EQ(Lookup(edit)->GetCurrentKey().AsInteger(), 5);
  // Letter case is folded but accents are not: "Á" and "Ã" stay different letters, so this finds
  // nothing, while the next line, differing from "Ãgua" in case alone, finds it.
  EXPECT_TRUE(Lookup(edit)->Find(u"ÁGUA") == false);
  EXPECT_TRUE(Lookup(edit)->Find(u"ãGUA"));
}

// Moves the current key with Go and reads it back after each step, so every expectation depends on
// the position the step before left behind. Inserting a step in the middle shifts the keys
// expected after it.
TEST_F(LookupComboTest, GoMovesByRowsAndPagesAndWrapsOnlyWhenCircular) {
  std::vector<std::pair<int, String>> rows;
  // The number in the text is the key plus 100, so a key and its text cannot be confused: key 12
  // shows "Item 112".
  for (int i = 1; i <= 20; ++i) rows.push_back({i, u"Item " + rtl::IntToStr(100 + i)});
  ListData data(rows);
  TcxLookupComboBox* edit = PlaceLookup(data);
  TcxCustomLookupEditLookupData* lookup = Lookup(edit);
  // The page steps below rest on this default of 8 rows: page down goes from 1 to 9 and from 9 to
  // 17, and page up from 17 back to 9. It is asserted so that a changed default fails here first.
  ASSERT_EQ(edit->Properties()->DropDownRows(), 8);
  const auto key = [&] { return lookup->GetCurrentKey().AsInteger(); };
  lookup->Go(TcxEditLookupDataGoDirection::egdEnd, false);
  EXPECT_EQ(key(), 20);
  lookup->Go(TcxEditLookupDataGoDirection::egdNext, false);
  EXPECT_EQ(key(), 20) << "not circular: stays on the last row";
  lookup->Go(TcxEditLookupDataGoDirection::egdNext, true);
  EXPECT_EQ(key(), 1) << "circular: from the last row to the first";
  lookup->Go(TcxEditLookupDataGoDirection::egdPrev, true);
  EXPECT_EQ(key(), 20);
  // Back to key 1, since the circular step above left the position on 20, where a page down would
  // have no rows to pass.
  lookup->Go(TcxEditLookupDataGoDirection::egdBegin, false);
  lookup->Go(TcxEditLookupDataGoDirection::egdPageDown, false);
  EXPECT_EQ(key(), 9) << "a page is DropDownRows rows";
  lookup->Go(TcxEditLookupDataGoDirection::egdPageDown, false);
  EXPECT_EQ(key(), 17);
  lookup->Go(TcxEditLookupDataGoDirection::egdPageUp, false);
  EXPECT_EQ(key(), 9);
  // Go starts from the current key, wherever the grid was left.
  lookup->SetCurrentKey(Variant(3));
  lookup->Go(TcxEditLookupDataGoDirection::egdNext, false);
  EXPECT_EQ(key(), 4);
  // The editor shows the key's text.
  edit->SetEditValue(Variant(12));
  EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "Item 112");
}

TEST_F(LookupComboTest, AnOpenListFiltersAsTypedAndTheStyleDecidesAboutANonMatchingCharacter) {
  struct Case {
    TcxEditDropDownListStyle style;
    int rowsAfterMiss;
    const char* textAfterMiss;
  };
  // The two styles part at the "x", which no record continues "Gas" with. The fixed list refuses
  // it, so text and filter stay as they were; the editable list takes it, drops the completion and
  // is left with "Gasx" and no rows.
  const Case cases[] = {{TcxEditDropDownListStyle::lsEditFixedList, 2, "Gasolina comum"},
                        {TcxEditDropDownListStyle::lsEditList, 0, "Gasx"}};
  for (const Case& c : cases) {
    // List and box are made anew for each style, so no filter, typed text or position carries over
    // from the first pass to the second.
    ListData data({{1, u"Diesel"}, {2, u"Gasolina comum"}, {3, u"Gasolina aditivada"}, {4, u"Etanol"}, {5, u"GNV"}});
    TcxLookupComboBox* edit = PlaceLookup(data);
    edit->Properties()->SetDropDownListStyle(c.style);
    Focus(edit);
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    // Belongs to the grid of this box's properties, so it may be used up to the Free at the end of
    // the pass and not after it.
    data::TcxCustomDataController* dc = edit->Properties()->Grid()->DataController();
    EXPECT_EQ(dc->GetRowCount(), 5);
    Type(u"g");
    // "g" alone keeps both Gasolina records and GNV, three rows. Filtering by the completed
    // "Gasolina comum" would leave a single one.
    EXPECT_EQ(dc->GetRowCount(), 3) << "the completed text filters by what was typed, not by the completion";
    EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "Gasolina comum");
    // These letters go on from the typed "g" and replace the completed part, so the filter is now
    // "gas" and GNV drops out.
    Type(u"as");
    EXPECT_EQ(dc->GetRowCount(), 2) << "only the records beginning with the typed text";
    EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "Gasolina comum");
    Type(u"x");
    EXPECT_EQ(dc->GetRowCount(), c.rowsAfterMiss);
    EXPECT_EQ(rtl::StringToUtf8(edit->Text()), c.textAfterMiss);
    Key(win::VK_ESCAPE);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(dc->GetRowCount(), 5) << "closing resets the filter";
    // The box goes before the list data, which is destroyed at the end of the loop body, so it is
    // not left tied to a source that is gone when the next pass begins.
    edit->Free();
    Process();
  }
}

// The list's dataset closed while the list is open with a typed text: the
// text is no longer in the list, and a list of fixed texts drops it when the
// list closes, as it does when its dataset closes with the list shut; the
// value is then no key, and the editor shows none.
TEST_F(LookupComboTest, AListClosedUnderTheOpenDropDownLeavesNoTextWithoutItsKey) {
  for (const auto style : {TcxEditDropDownListStyle::lsEditFixedList, TcxEditDropDownListStyle::lsFixedList}) {
    SCOPED_TRACE(int(style));
    ListData data({{1, u"Diesel"}, {2, u"Gasolina comum"}, {3, u"Etanol"}});
    TcxLookupComboBox* edit = PlaceLookup(data);
    edit->Properties()->SetDropDownListStyle(style);
    // Starts from a real key, so the Null expected at the end can come from the dropped text alone
    // and not from a box that never had a value.
    edit->SetEditValue(Variant(3));
    Focus(edit);
    Key(win::VK_F4);
    ASSERT_TRUE(edit->DroppedDown());
    // Moves the box from "Etanol" to a completed text that has not been posted yet. The dataset is
    // then closed with that text still pending.
    Type(u"ga");
    EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "Gasolina comum");
    data.ds.Close();
    Process();
    // The first Enter closes the list and drops the text; the second one, further down, reaches
    // the box with its list shut and must leave a Null value. Both steps are checked, as the text
    // could be lost while an old key stayed behind.
    Key(win::VK_RETURN);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "");
    Key(win::VK_RETURN);
    EXPECT_TRUE(rtl::VarIsNull(edit->EditValue())) << rtl::StringToUtf8(rtl::VarToStr(edit->EditValue()));
    EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "");
    // A second box, there to take the focus: leaving the first one must not bring back the text or
    // the key that were dropped.
    auto* other = Place<TcxLookupComboBox>(10, 50, 200, 21);
    Focus(other);
    EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "");
    EXPECT_TRUE(rtl::VarIsNull(edit->EditValue()));
    other->Free();
    edit->Free();
    Process();
  }
}

// PrepareEditValue turns a text into the key of its record. The cases cover text equal to the
// current record's, text differing in letter case, the text of another record and text found
// nowhere, which must give Null and not the key that was current.
TEST_F(LookupComboTest, TextToKeyFollowsCharCaseAndUnknownTextGivesTheNullKey) {
  ListData data({{1, u"Diesel"}, {2, u"Etanol"}});
  TcxLookupComboBox* edit = PlaceLookup(data);
  TcxCustomLookupEditLookupData* lookup = Lookup(edit);
  Variant value;
  lookup->SetCurrentKey(Variant(2));
  struct Case {
    ui::TEditCharCase charCase;
    const char16_t* text;
    Variant expected;
  };
  const Case cases[] = {
      {ui::TEditCharCase::ecNormal, u"Etanol", Variant(2)},
      {ui::TEditCharCase::ecNormal, u"ETANOL", Variant(2)},  // searched again, letter case aside
      {ui::TEditCharCase::ecUpperCase, u"ETANOL", Variant(2)},
      {ui::TEditCharCase::ecNormal, u"DIESEL", Variant(1)},
      {ui::TEditCharCase::ecNormal, u"Gasolina", rtl::Null()},
  };
  for (const Case& c : cases) {
    edit->Properties()->SetCharCase(c.charCase);
    // Each case begins on Etanol, because PrepareEditValue works from the lookup's current
    // position. "ETANOL" can thus match the record already current, while "DIESEL" has to move
    // away from key 2 to give 1.
    lookup->SetCurrentKey(Variant(2));
    edit->PrepareEditValue(Variant(String(c.text)), value, true);
    // Compared with the lookup's own key comparison, which also handles a Null on either side, as
    // the "Gasolina" case needs.
    EXPECT_TRUE(cxLookupKeysEqual(value, c.expected)) << rtl::StringToUtf8(c.text);
  }
}

// With more than one key field a key is a variant array holding one element per field in the order
// of KeyFieldNames, here ID and then CODE. The null key keeps that shape, an array of two Nulls,
// and so differs from a plain Null.
TEST_F(LookupComboTest, TwoKeyFieldsMakeArrayKeysAndAnArrayOfNullsAsNullKey) {
  ListData data({{1, u"Diesel"}, {2, u"Etanol"}});
  TcxLookupComboBox* edit = PlaceLookup(data, u"NAME", u"ID;CODE");
  TcxLookupComboBoxProperties* p = edit->Properties();
  const Variant nullKey = p->GetNullKey();
  ASSERT_TRUE(rtl::VarIsArray(nullKey));
  // Counts the elements from both bounds and does not assume that the array starts at 0.
  EXPECT_EQ(rtl::VarArrayHighBound(nullKey, 1) - rtl::VarArrayLowBound(nullKey, 1) + 1, 2);
  EXPECT_TRUE(rtl::VarIsNull(rtl::VarArrayGet(nullKey, rtl::VarArrayLowBound(nullKey, 1))));
  const Variant key = rtl::VarArrayOf({Variant(2), Variant(String(u"C2"))});
  EXPECT_EQ(rtl::StringToUtf8(p->GetDisplayLookupText(key)), "Etanol");
  // 2 is the ID of one record and "C1" the CODE of the other. Each part exists, but not in the
  // same record, so all parts must match together for a text to be found.
  EXPECT_EQ(p->GetDisplayLookupText(rtl::VarArrayOf({Variant(2), Variant(String(u"C1"))})), u"");
  Variant byRecord;
  // Round trip: the key gives a record index and that index must give back the same key, with both
  // parts.
  p->GetKeyByRecordIndex(p->GetRecordIndexByKey(key), byRecord);
  EXPECT_TRUE(cxLookupKeysEqual(byRecord, key));
  // Index 99 is far past the two records. The variable still holds the key read just above, so the
  // null key has to be written over it and not merely left out.
  p->GetKeyByRecordIndex(99, byRecord);
  EXPECT_TRUE(cxLookupKeysEqual(byRecord, nullKey));
  EXPECT_EQ(p->GetRecordIndexByKey(Variant(String(u"not a key"))), -1) << "an uncomparable key finds nothing";
  // Clearing the editor puts one Null per key field.
  edit->SetEditValue(key);
  Focus(edit);
  EXPECT_TRUE(cxLookupKeysEqual(edit->GetClearValue(), nullKey));
}

// Setting ListFieldNames rebuilds the grid's columns, one per name and in the same order.
// ListFieldIndex then chooses the column that gives the box its text.
TEST_F(LookupComboTest, ListFieldNamesMakeColumnsAndTheDisplayColumnIsClamped) {
  ListData data({{1, u"Diesel"}});
  TcxLookupComboBox* edit = PlaceLookup(data, u"ID;NAME;CODE");
  TcxLookupComboBoxProperties* p = edit->Properties();
  ASSERT_EQ(p->ListColumns()->Count(), 3);
  EXPECT_EQ(p->ListFieldNames(), u"ID;NAME;CODE");
  EXPECT_EQ(p->ListColumns()->Items(1)->FieldName(), u"NAME");
  // The field name is matched without regard to letter case: "code" finds the column made for
  // CODE.
  EXPECT_EQ(p->ListColumns()->ColumnByFieldName(u"code"), p->ListColumns()->Items(2));
  // With three columns the index is held within 0 to 2, so 5 is stored as 2 and -1 as 0. The pair
  // with 1 comes last on purpose of order: it leaves NAME as the display column, which the
  // "Diesel" check after the loop relies on.
  for (const auto& [wanted, stored] : std::vector<std::pair<int, int>>{{5, 2}, {-1, 0}, {1, 1}}) {
    p->SetListFieldIndex(wanted);
    EXPECT_EQ(p->ListFieldIndex(), stored) << wanted;
  }
  EXPECT_EQ(rtl::StringToUtf8(p->GetDisplayLookupText(Variant(1))), "Diesel");
  // Emptying the names removes the columns as well, and with no column left there is no list index
  // to report, hence the -1.
  p->SetListFieldNames(u"");
  EXPECT_EQ(p->ListColumns()->Count(), 0);
  EXPECT_EQ(p->GetListIndex(), -1);
  EXPECT_EQ(p->GetDisplayLookupText(Variant(1)), u"") << "no list column, no text";
}

TEST_F(LookupComboTest, PopupKeysAreTheListsNavigationKeys) {
  ListData data({{1, u"Diesel"}});
  TcxLookupComboBox* edit = PlaceLookup(data);
  struct Case {
    rtl::Word key;
    ui::TShiftState shift;
    bool popup;
  };
  // Modifiers decide who gets a key. Plain Down moves in the list but Alt+Down does not, as it
  // opens the list; Home and End count with Ctrl, while a plain Home and Left remain with the
  // text. Shift does not take Page Down away from the list.
  const Case cases[] = {{win::VK_DOWN, {}, true},         {win::VK_DOWN, {ui::ssAlt}, false},
                        {win::VK_PRIOR, {}, true},        {win::VK_NEXT, {ui::ssShift}, true},
                        {win::VK_HOME, {}, false},        {win::VK_HOME, {ui::ssCtrl}, true},
                        {win::VK_END, {ui::ssCtrl}, true}, {win::VK_LEFT, {}, false}};
  for (const Case& c : cases) EXPECT_EQ(edit->Properties()->IsPopupKey(c.key, c.shift), c.popup) << c.key;
}

// Takes one set of properties through three states: defined by a lookup field, where the settings
// come from the field and setters throw; released, where the same setters work again; and bound to
// a plain data field, where a list source on that field's own dataset is refused.
TEST_F(LookupComboTest, ALookupFieldDefinesTheListAndRefusesOtherDefinitions) {
  ListData names({{1, u"Diesel"}, {2, u"Etanol"}});
  // Declared after the names list that its lookup field points to, so it is destroyed before it.
  db::TCustomMemDataSet orders(nullptr);
  orders.FieldDefs()->Add(u"FUEL_ID", db::ftInteger);
  auto* key = new db::TIntegerField(&orders);
  key->SetFieldName(u"FUEL_ID");
  key->SetDataSet(&orders);
  auto* look = new db::TStringField(&orders);
  look->SetFieldName(u"FUEL_NAME");
  // A lookup field stores nothing itself: its value is found by taking FUEL_ID of the order,
  // looking for it in ID of the names list and reading NAME there. That is why the field
  // definitions above hold FUEL_ID alone and the record below has a single value.
  look->SetFieldKind(db::fkLookup);
  look->SetLookupDataSet(&names.ds);
  look->SetKeyFields(u"FUEL_ID");
  look->SetLookupKeyFields(u"ID");
  look->SetLookupResultField(u"NAME");
  look->SetDataSet(&orders);
  orders.CreateDataSet();
  orders.AppendRecord({Variant(2)});
  db::TDataSource ordersSource(nullptr);
  ordersSource.SetDataSet(&orders);

  Owned<TcxLookupComboBoxProperties> p{rtl::Create<TcxLookupComboBoxProperties>(nullptr)};
  // Declared after the properties, so it is destroyed before them. The properties must therefore
  // be detached from it by the end of the test, as the last line does.
  TcxCustomDBEditDefaultValuesProvider provider;
  provider.SetDataSource(&ordersSource);
  provider.SetField(look);
  p->SetIDefaultValuesProvider(&provider);
  // Called after the provider is set, and again after it is taken away, so that the properties
  // work out anew whether a lookup field defines their list.
  p->Changed();
  EXPECT_TRUE(p->IsDefinedByLookup());
  EXPECT_EQ(p->ListFieldNames(), u"NAME");
  EXPECT_EQ(p->KeyFieldNames(), u"ID");
  EXPECT_EQ(p->ListFieldIndex(), 0);
  EXPECT_EQ(p->ListSource(), nullptr) << "the list source is the field's own";
  EXPECT_EQ(rtl::StringToUtf8(p->GetDisplayLookupText(Variant(2))), "Etanol");
  struct Refused {
    const char* what;
    std::function<void()> set;
  };
  // The index is refused even though 0 is the value it already has: what is refused is setting the
  // property, whatever the value.
  const Refused refused[] = {{"KeyFieldNames", [&] { p->SetKeyFieldNames(u"CODE"); }},
                             {"ListSource", [&] { p->SetListSource(&names.source); }},
                             {"ListFieldIndex", [&] { p->SetListFieldIndex(0); }}};
  // A setter that returns without throwing reaches ADD_FAILURE, which records the failure and lets
  // the loop go on to the remaining setters.
  for (const Refused& r : refused) {
    try {
      r.set();
      ADD_FAILURE() << r.what << " was taken";
    } catch (const db::EDatabaseError& e) {
      EXPECT_EQ(rtl::StringToUtf8(e.Message()), "Property already defined by lookup field") << r.what;
    }
  }
  EXPECT_EQ(p->KeyFieldNames(), u"ID") << "a refused setting is not applied";
  // The field going back to a data field releases the list definition.
  p->SetIDefaultValuesProvider(nullptr);
  p->Changed();
  EXPECT_FALSE(p->IsDefinedByLookup());
  // The very assignment refused above; it now goes through because no lookup field owns the
  // definition any more.
  p->SetKeyFieldNames(u"CODE");
  EXPECT_EQ(p->KeyFieldNames(), u"CODE");
  // A list source whose dataset is the edited field's own dataset loops.
  provider.SetField(key);
  // The provider now stands on FUEL_ID, a field of the orders dataset, so a list source on that
  // dataset would make the list follow the record being edited and the edit follow the list.
  p->SetIDefaultValuesProvider(&provider);
  try {
    p->SetListSource(&ordersSource);
    ADD_FAILURE() << "a circular list source was taken";
  } catch (const db::EDatabaseError& e) {
    EXPECT_EQ(rtl::StringToUtf8(e.Message()), "Circular datalinks are not allowed");
  }
  EXPECT_EQ(p->ListSource(), nullptr);
  // Detaches the properties before the provider, a local declared later than they are, is
  // destroyed.
  p->SetIDefaultValuesProvider(nullptr);
}

// In grid mode the answer to a key is found by moving the dataset and is then kept in LookupList.
// Counting the dataset's scrolls tells the two sources apart: a scroll means the dataset was
// searched, none means the cache answered.
TEST_F(LookupComboTest, GridModeAnswersARepeatedKeyFromItsCacheUntilTheSettingsChange) {
  std::vector<std::pair<int, String>> rows;
  for (int i = 1; i <= 50; ++i) rows.push_back({i, u"Posto " + rtl::IntToStr(i)});
  ListData data(rows);
  TcxLookupComboBox* edit = PlaceLookup(data);
  TcxLookupComboBoxProperties* p = edit->Properties();
  p->SetGridMode(true);
  ASSERT_TRUE(p->IsGridMode());
  EXPECT_FALSE(p->GetIncrementalFiltering()) << "no incremental filtering in grid mode";
  int scrolls = 0;
  // The handler writes to a local counter that is destroyed before the dataset, so it is taken off
  // again before the test ends.
  data.ds.SetAfterScroll(db::TDataSetNotifyEvent::fromClosure(&scrolls, [&](db::TDataSet*) { ++scrolls; }));
  // Looks into the cache without filling it, unlike GetDisplayLookupText. The index Find gives
  // back is not needed here.
  const auto cached = [&](const Variant& AKey) {
    int index = 0;
    return p->LookupList()->Find(AKey, index);
  };
  EXPECT_FALSE(cached(Variant(40)));
  EXPECT_EQ(rtl::StringToUtf8(p->GetDisplayLookupText(Variant(40))), "Posto 40");
  EXPECT_GT(scrolls, 0) << "the first answer located the dataset";
  EXPECT_TRUE(cached(Variant(40)));
  // Reset so that the next check counts the scrolls of the second request alone.
  scrolls = 0;
  EXPECT_EQ(rtl::StringToUtf8(p->GetDisplayLookupText(Variant(40))), "Posto 40");
  EXPECT_EQ(scrolls, 0) << "the second answer came from the cache, the dataset stayed";
  // There are 50 records, so key 77 has no text. The empty answer must be kept too, or each repeat
  // would search the whole dataset again.
  EXPECT_EQ(p->GetDisplayLookupText(Variant(77)), u"");
  EXPECT_TRUE(cached(Variant(77))) << "a missing key is cached with an empty text";
  p->SetCaseSensitiveSearch(true);
  EXPECT_FALSE(cached(Variant(40))) << "any change empties the cache";
  EXPECT_FALSE(cached(Variant(77)));
  data.ds.SetAfterScroll({});
  p->SetGridMode(false);
  // The cache exists in grid mode alone and goes when the mode is switched off, so a pointer to it
  // must not be kept across that change.
  EXPECT_EQ(p->LookupList(), nullptr);
}

TEST_F(LookupComboTest, GridModeTextSearchFollowsCaseSensitiveSearch) {
  // The record searched for is the second one, so an answer that just gave the first row would
  // show up as "xyz".
  ListData data({{1, u"xyz"}, {2, u"abc"}});
  TcxLookupComboBox* edit = PlaceLookup(data);
  TcxLookupComboBoxProperties* p = edit->Properties();
  p->SetGridMode(true);
  data::TcxDBDataController* dc = p->GetDBLookupGridDataController();
  // The last argument allows a match on the beginning: "AB" then finds "abc" while letter case is
  // ignored. With false the same text has to equal the whole field.
  const int found = p->FindByText(0, u"AB", true);
  ASSERT_NE(found, -1);
  EXPECT_EQ(rtl::StringToUtf8(dc->GetDisplayText(found, 0)), "abc") << "the located record is the one answered";
  EXPECT_EQ(p->FindByText(0, u"AB", false), -1) << "a whole-text search needs the whole text";
  // From here on letter case counts, so "AB" that was found above is now missed and "ab" is needed
  // to reach the same record.
  p->SetCaseSensitiveSearch(true);
  EXPECT_EQ(p->FindByText(0, u"AB", true), -1);
  const int exact = p->FindByText(0, u"ab", true);
  ASSERT_NE(exact, -1);
  EXPECT_EQ(rtl::StringToUtf8(dc->GetDisplayText(exact, 0)), "abc");
  EXPECT_EQ(p->FindByText(5, u"ab", true), -1) << "an item past the columns finds nothing";
}

TEST_F(LookupComboTest, AStringKeyThatIsTheListFieldMakesPickMode) {
  ListData data({{1, u"Diesel"}, {2, u"Etanol"}});
  // Key field and list field are the same string field, so an edit value is its own display text
  // and can be shown without finding a record.
  TcxLookupComboBox* edit = PlaceLookup(data, u"NAME", u"NAME");
  TcxLookupComboBoxProperties* p = edit->Properties();
  EXPECT_TRUE(p->CanDisplayArbitraryEditValue());
  // The fields alone are not enough. In this fixed style a foreign value may be displayed, but
  // typed text is not yet taken as a value; that takes lsEditList, set below.
  EXPECT_FALSE(p->IsPickMode()) << "only with lsEditList";
  Variant display;
  p->PrepareDisplayValue(Variant(String(u"Querosene")), display, false);
  EXPECT_EQ(rtl::VarToStr(display), u"Querosene") << "an unfocused fixed list shows any value itself";
  p->SetDropDownListStyle(TcxEditDropDownListStyle::lsEditList);
  EXPECT_TRUE(p->IsPickMode());
  Variant value;
  edit->PrepareEditValue(Variant(String(u"Querosene")), value, true);
  EXPECT_EQ(rtl::VarToStr(value), u"Querosene") << "the typed text is the edit value";
  // An integer key that is not the list field is no pick mode.
  TcxLookupComboBox* other = PlaceLookup(data, u"NAME", u"ID");
  // The style is set to the one pick mode requires, so the false that follows is due to the key
  // field alone.
  other->Properties()->SetDropDownListStyle(TcxEditDropDownListStyle::lsEditList);
  EXPECT_FALSE(other->Properties()->IsPickMode());
}

TEST_F(LookupComboTest, ColumnsTakeCaptionWidthAndEditorFromTheirField) {
  std::vector<std::pair<int, String>> rows;
  // Keys run from 0 to 399, so a record's index equals its key and the indexes in the two lines
  // below can be read straight off the rows.
  for (int i = 0; i < 400; ++i) rows.push_back({i, u"x"});
  rows[99].second = u"A much longer name than any other";   // 101 before record 200
  rows[100].second = u"A long name, yet a shorter one";      // 100 before record 200
  ListData data(rows);
  data.ds.FieldByName(u"NAME")->SetDisplayLabel(u"Nome");
  // MISSING is no field of the dataset. Its column must still exist and fall back to plain
  // defaults: the field name as caption, a width of 64 and the mask editor.
  TcxLookupComboBox* edit = PlaceLookup(data, u"NAME;MISSING");
  TcxCustomLookupDBGrid* grid = edit->Properties()->Grid();
  TcxLookupDBGridColumn* name = grid->Columns()->Items(0);
  TcxLookupDBGridColumn* missing = grid->Columns()->Items(1);
  EXPECT_EQ(rtl::StringToUtf8(name->Caption()), "Nome");
  EXPECT_EQ(rtl::StringToUtf8(missing->Caption()), "MISSING");
  EXPECT_EQ(missing->Field(), nullptr);
  EXPECT_EQ(missing->Width(), 64);
  EXPECT_TRUE(missing->DefaultRepositoryItem()->InheritsFrom(&editors::TcxEditRepositoryMaskItem::classInfo()));
  // The width is measured from the records within 100 of the focused one. Focused on 200, that
  // takes in record 100 but leaves out 99, which holds the longest text.
  grid->DataController()->ChangeFocusedRecordIndex(200);
  core::TcxCanvas* canvas = grid->ActiveCanvas();
  // The canvas must carry the grid's font before anything is measured, otherwise the widths
  // computed here would not be comparable with the column's.
  canvas->Font()->Assign(grid->Font());
  const int shorter = canvas->TextWidth(u"A long name, yet a shorter one") + 4;
  const int longer = canvas->TextWidth(u"A much longer name than any other") + 4;
  ASSERT_LT(shorter, longer);
  // The expected width is the larger of two: the longest text in reach, and 40 zeros, 40 being the
  // size NAME was defined with. Both have 4 pixels added.
  EXPECT_EQ(name->Width(), std::max(shorter, canvas->TextWidth(u"0") * 40 + 4))
      << "records 100..300 only: the longest text 101 records away does not count";
  // One record back moves the reach to 99 through 299, so the longest text now counts. The width
  // is worked out again without any call to refresh it.
  grid->DataController()->ChangeFocusedRecordIndex(199);
  EXPECT_EQ(name->Width(), std::max(longer, canvas->TextWidth(u"0") * 40 + 4));
}

TEST_F(LookupComboTest, GridSizesFollowRowsHeaderAndLines) {
  ListData data({{1, u"a"}, {2, u"b"}, {3, u"c"}, {4, u"d"}, {5, u"e"}});
  TcxLookupComboBox* edit = PlaceLookup(data);
  TcxCustomLookupDBGrid* grid = edit->Properties()->Grid();
  grid->Options()->SetGridLines(TcxLookupGridLines::glNone);
  const int minHeight = grid->ViewInfo().RowMinHeight;
  ASSERT_GT(minHeight, 0);
  EXPECT_EQ(grid->GetRowHeight(), minHeight);
  grid->Options()->SetGridLines(TcxLookupGridLines::glBoth);
  const int row = grid->GetRowHeight();
  // The horizontal grid line takes one pixel of its own, added to the height without lines.
  EXPECT_EQ(row, minHeight + 1);
  const int header = grid->GetHeaderHeight();
  ASSERT_GT(header, 0);
  struct Case {
    int asked;
    int rows;
  };
  // A height is cut down to whole rows and kept between one row and all of them: 1 pixel still
  // gives one row, room for two and a half gives 2, and room for a hundred gives the 5 there are.
  const Case cases[] = {{1, 1}, {header + 2 * row + row / 2, 2}, {header + 100 * row, 5}};
  for (const Case& c : cases) EXPECT_EQ(grid->GetNearestPopupHeight(c.asked), header + c.rows * row) << c.asked;
  EXPECT_EQ(grid->GetPopupHeight(3), header + 3 * row);
  grid->Options()->SetShowHeader(false);
  EXPECT_EQ(grid->GetPopupHeight(3), 3 * row);
}

TEST_F(LookupComboTest, HeaderClicksSortAloneAddWithShiftAndRemoveWithCtrl) {
  // The rows are in neither ID nor NAME order, so a sort by name is visible in the first row: "b"
  // unsorted, "a" ascending, "c" descending.
  ListData data({{2, u"b"}, {1, u"c"}, {3, u"a"}});
  TcxLookupComboBox* edit = PlaceLookup(data, u"ID;NAME");
  TcxCustomLookupDBGrid* grid = edit->Properties()->Grid();
  TcxLookupDBGridColumn* id = grid->Columns()->Items(0);
  TcxLookupDBGridColumn* name = grid->Columns()->Items(1);
  data::TcxCustomDataController* dc = grid->DataController();
  // Row 0 is a position in the sorted view. It has to be turned into a record index first, because
  // GetDisplayText takes records and sorting does not renumber them.
  const auto firstName = [&] { return rtl::StringToUtf8(dc->GetDisplayText(dc->GetRowInfo(0).RecordIndex, 1)); };
  grid->DoHeaderClick(1, {});
  EXPECT_EQ(name->SortOrder(), data::soAscending);
  EXPECT_EQ(firstName(), "a");
  // A second click on the same column turns its order round, here from ascending to descending.
  grid->DoHeaderClick(1, {});
  EXPECT_EQ(name->SortOrder(), data::soDescending);
  EXPECT_EQ(firstName(), "c");
  grid->DoHeaderClick(0, {ui::ssShift});
  EXPECT_EQ(name->SortOrder(), data::soDescending) << "Shift keeps the other sorting";
  EXPECT_EQ(id->SortOrder(), data::soAscending);
  // ID was ascending from the Shift click, so this click both reverses it and clears the sorting
  // by name.
  grid->DoHeaderClick(0, {});
  EXPECT_EQ(name->SortOrder(), data::soNone) << "a plain click sorts by that column alone";
  EXPECT_EQ(id->SortOrder(), data::soDescending);
  grid->DoHeaderClick(0, {ui::ssCtrl});
  EXPECT_EQ(id->SortOrder(), data::soNone);
  // At this point neither column is sorted, so a click that wrongly took effect would show as an
  // order other than soNone, here and after the grid's own switch below.
  name->SetSorting(false);
  grid->DoHeaderClick(1, {});
  EXPECT_EQ(name->SortOrder(), data::soNone) << "a column that does not sort ignores clicks";
  grid->Options()->SetColumnSorting(false);
  grid->DoHeaderClick(0, {});
  EXPECT_EQ(id->SortOrder(), data::soNone);
}

TEST_F(LookupComboTest, OnlyAPopupGridFollowsTheMouseAndAPressHeldBelowScrollsEvery50ms) {
  std::vector<std::pair<int, String>> rows;
  for (int i = 1; i <= 30; ++i) rows.push_back({i, u"Row " + rtl::IntToStr(i)});
  ListData data(rows);
  TcxLookupComboBox* edit = PlaceLookup(data);
  TcxCustomLookupDBGrid* grid = edit->Properties()->Grid();
  // The grid normally shown in the drop-down is put on the form as an ordinary control, so that
  // its mouse handling can be tried with and without the popup flag.
  grid->SetParent(form());
  grid->SetBounds(10, 40, 200, 120);
  grid->HandleNeeded();
  Process();
  ASSERT_GT(grid->ViewInfo().VisibleRowCount, 2);
  // Rows counts from 0, so this is the row with index 2, the focus expected once hot tracking is
  // on.
  const TRect second = grid->ViewInfo().Rows[2].Bounds;
  grid->SetIsPopupControl(false);
  grid->SetFocusedRowIndex(0);
  MouseMove(grid, 20, (second.top + second.bottom) / 2);
  EXPECT_EQ(grid->FocusedRowIndex(), 0) << "no hot tracking outside a popup";
  grid->SetIsPopupControl(true);
  // The x differs from the move before, 22 after 20, so the pointer really changes place under the
  // new setting.
  MouseMove(grid, 22, (second.top + second.bottom) / 2);
  EXPECT_EQ(grid->FocusedRowIndex(), 2);
  // A press in the rows dragged below them scrolls one row per tick.
  MouseDown(grid, 22, (second.top + second.bottom) / 2);
  const int visible = grid->ViewInfo().VisibleRowCount;
  // Five pixels below the client area with the button still down: that starts scrolling by timer,
  // without further mouse moves.
  MouseMove(grid, 22, grid->ClientHeight() + 5);
  EXPECT_EQ(grid->ScrollMode(), TcxLookupGridScrollMode::smDown);
  const int top = grid->TopRowIndex();
  Advance(50);
  EXPECT_EQ(grid->TopRowIndex(), top + 1);
  // After one tick the first row shown is top + 1, so the last one shown is top + 1 + visible - 1,
  // which is top + visible. The focus follows that bottom row.
  EXPECT_EQ(grid->FocusedRowIndex(), top + visible);
  Advance(50);
  EXPECT_EQ(grid->TopRowIndex(), top + 2);
  // More ticks than the 30 rows need, so the end is reached and the surplus ticks must change
  // nothing.
  for (int i = 0; i < 40; ++i) Advance(50);
  EXPECT_EQ(grid->FocusedRowIndex(), 29) << "stops at the last row";
  MouseUp(grid, 22, grid->ClientHeight() + 5);
  EXPECT_EQ(grid->ScrollMode(), TcxLookupGridScrollMode::smNone);
  // Takes the grid off the form again before the test ends, as it was put there by this test
  // alone.
  grid->SetParent(nullptr);
}

TEST_F(LookupComboTest, EachCellIsLaidOutAndPaintedByItsColumnsEditor) {
  // The item outlives the list, whose closing lays the grid out once more.
  Owned<TcxEditRepositoryCheckBoxItem> checkItem{rtl::Create<TcxEditRepositoryCheckBoxItem>(nullptr)};
  form()->SetBounds(0, 0, 280, 200);
  ListData data({{1, u"Arla 32"}, {2, u"Diesel S10"}, {3, u"Etanol"}});
  TcxLookupComboBox* edit = PlaceLookup(data, u"ID;NAME");
  TcxLookupComboBoxProperties* p = edit->Properties();
  // Makes NAME the text of the box; the ID column is there for its check box editor.
  p->SetListFieldIndex(1);
  p->ListColumns()->Items(0)->SetRepositoryItem(checkItem.get());
  p->ListColumns()->Items(0)->SetWidth(30);
  p->ListColumns()->Items(1)->SetWidth(150);
  edit->SetEditValue(Variant(2));
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  Process();
  TcxCustomLookupDBGrid* grid = p->Grid();
  const TcxLookupGridViewInfo& vi = grid->ViewInfo();
  ASSERT_EQ(vi.Rows.size(), 3u);
  gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  // Cell bounds are relative to the grid while the screenshot covers the screen, so this offset is
  // added to every point read.
  const ui::TPoint origin = grid->ClientToScreen(ui::TPoint{0, 0});
  // The screenshot keeps red and blue the other way round from ColorToRGB, so the outer bytes are
  // swapped and the alpha dropped: 0x112233 becomes 0x332211.
  const auto rgb = [&](int x, int y) {
    const std::uint32_t bgra = screen.at(origin.x + x, origin.y + y) & 0xFFFFFF;
    return ((bgra & 0xFF) << 16) | (bgra & 0xFF00) | ((bgra >> 16) & 0xFF);
  };
  for (size_t r = 0; r < vi.Rows.size(); ++r) {
    const TcxLookupGridCellViewInfo& check = vi.Rows[r].Cells[0];
    const TcxLookupGridCellViewInfo& name = vi.Rows[r].Cells[1];
    ASSERT_TRUE(check.EditViewInfo && name.EditViewInfo) << r;
    EXPECT_NE(dynamic_cast<TcxCustomCheckBoxViewInfo*>(check.EditViewInfo.get()), nullptr)
        << "the check box item's own view info";
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(name.EditViewInfo.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(dynamic_cast<TcxCustomCheckBoxViewInfo*>(text), nullptr);
    EXPECT_EQ(text->Text, name.Text) << r;
    EXPECT_EQ(text->Bounds, name.ContentBounds) << "laid out in the cell less a pixel each side";
    // The box holds key 2, the second record, which is row 1 counting from 0.
    const bool selected = r == 1;
    EXPECT_EQ(vi.Rows[r].Selected, selected);
    EXPECT_EQ(text->BackgroundColor(), selected ? ui::clHighlight : grid->Color()) << r;
    EXPECT_EQ(text->TextColor, selected ? ui::clHighlightText : grid->Font()->Color()) << r;
    // The view info painted the cell's background in its colour.
    const std::uint32_t wanted = ui::ColorToRGB(selected ? ui::clHighlight : grid->Color()) & 0xFFFFFF;
    const int midY = (name.ContentBounds.top + name.ContentBounds.bottom) / 2;
    // Read near the right edge of a column 150 pixels wide, beyond the end of these short names,
    // so the pixel shows the background and not a letter.
    EXPECT_EQ(rgb(name.ContentBounds.right - 4, midY), wanted) << r;
  }
  Key(win::VK_ESCAPE);
}

// Each column has a provider of its own that reports what its field says about reading, alignment
// and so on. The pointers are compared as void because they may be seen through different base
// classes.
TEST_F(LookupComboTest, EachColumnTakesItsFieldsDefaultsThroughItsOwnProvider) {
  ListData data({{1, u"a"}, {2, u"b"}});
  data.ds.FieldByName(u"NAME")->SetReadOnly(true);
  TcxLookupComboBox* edit = PlaceLookup(data, u"ID;NAME");
  TcxCustomLookupDBGrid* grid = edit->Properties()->Grid();
  TcxLookupDBGridColumn* id = grid->Columns()->Items(0);
  TcxLookupDBGridColumn* name = grid->Columns()->Items(1);
  auto* idProvider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(id->DefaultValuesProvider());
  auto* nameProvider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(name->DefaultValuesProvider());
  ASSERT_TRUE(idProvider && nameProvider);
  EXPECT_NE(static_cast<void*>(idProvider), static_cast<void*>(nameProvider)) << "one provider per column";
  EXPECT_EQ(idProvider->DataSource(), &data.source);
  EXPECT_EQ(idProvider->Field(), data.ds.FieldByName(u"ID"));
  EXPECT_EQ(nameProvider->Field(), data.ds.FieldByName(u"NAME"));
  EXPECT_TRUE(nameProvider->DefaultReadOnly());
  EXPECT_FALSE(idProvider->DefaultReadOnly());
  EXPECT_EQ(idProvider->DefaultAlignment(), ui::TAlignment::taRightJustify) << "a number's own alignment";
  // The properties the cells are drawn with ask the column's provider.
  editors::TcxCustomEditProperties* nameProperties = name->GetRepositoryItemProperties();
  EXPECT_EQ(nameProperties->IDefaultValuesProvider(), static_cast<editors::IcxEditDefaultValuesProvider*>(nameProvider));
  // Another field for the column: the provider follows it.
  id->SetFieldName(u"CODE");
  EXPECT_EQ(static_cast<TcxCustomDBEditDefaultValuesProvider*>(id->DefaultValuesProvider())->Field(),
            data.ds.FieldByName(u"CODE"));
}

// A component whose one published property is a set of lookup box properties, so that these can be
// written to a form stream and read back without a box or a form.
class LookupStreamHost : public ValueEditorStreamHost<TcxLookupComboBoxProperties> {
  RTL_CLASS(LookupStreamHost, rtl::TComponent)

 public:
  using ValueEditorStreamHost::ValueEditorStreamHost;
  static void Published(rtl::PropTable<LookupStreamHost>& p) {
    p.Object("Properties", &LookupStreamHost::Properties, &LookupStreamHost::SetProperties);
  }
};

// Registers the class during static initialisation, before a test runs. The variable is there for
// the sake of its initialiser, hence maybe_unused.
[[maybe_unused]] const bool kLookupStreamHostRegistered = [] {
  rtl::RegisterClass(LookupStreamHost::classInfo());
  return true;
}();

TEST_F(LookupComboTest, FormStreamsCarryTheListDefinitionColumnsAndOptions) {
  Owned<LookupStreamHost> plain{rtl::Create<LookupStreamHost>(nullptr)};
  Owned<LookupStreamHost> plainBack{rtl::Create<LookupStreamHost>(nullptr)};
  // The stream is kept as bytes so that property names can be looked for in it. A name that is
  // absent was not written, which is how a property at its default should behave.
  const std::string plainBytes = valueEditorRoundTrip(plain.get(), plainBack.get());
  for (const char* name : {"GridLines", "ShowHeader", "DropDownListStyle", "IncrementalFiltering", "GridMode",
                           "ListFieldIndex", "ListFieldNames", "SyncMode", "CaseSensitiveSearch"})
    EXPECT_EQ(plainBytes.find(name), std::string::npos) << name << " is at its default";
  EXPECT_EQ(plainBack->Properties()->DropDownListStyle(), TcxEditDropDownListStyle::lsEditFixedList);

  Owned<LookupStreamHost> host{rtl::Create<LookupStreamHost>(nullptr)};
  TcxLookupComboBoxProperties* p = host->Properties();
  // Order matters: the field names make the two columns, and the index set next is held within the
  // columns that exist.
  p->SetKeyFieldNames(u"ID");
  p->SetListFieldNames(u"ID;NAME");
  p->SetListFieldIndex(1);
  p->ListColumns()->Items(0)->SetCaption(u"Código");
  p->ListColumns()->Items(0)->SetWidth(40);
  p->ListColumns()->Items(1)->SetHeaderAlignment(ui::TAlignment::taCenter);
  p->ListColumns()->Items(1)->SetSortOrder(data::soDescending);
  p->ListOptions()->SetGridLines(TcxLookupGridLines::glNone);
  p->ListOptions()->SetShowHeader(false);
  p->ListOptions()->SetSyncMode(true);
  p->SetDropDownListStyle(TcxEditDropDownListStyle::lsEditList);
  p->SetIncrementalFiltering(false);
  p->SetGridMode(true);
  p->SetCaseSensitiveSearch(true);
  p->SetDropDownRows(12);
  Owned<LookupStreamHost> back{rtl::Create<LookupStreamHost>(nullptr)};
  const std::string bytes = valueEditorRoundTrip(host.get(), back.get());
  EXPECT_EQ(bytes.find("ListFieldNames"), std::string::npos) << "the columns name their fields";
  TcxLookupComboBoxProperties* q = back->Properties();
  EXPECT_EQ(rtl::StringToUtf8(q->KeyFieldNames()), "ID");
  // The names were not written as a property, so this text is put together from the columns read
  // back.
  EXPECT_EQ(rtl::StringToUtf8(q->ListFieldNames()), "ID;NAME");
  ASSERT_EQ(q->ListColumns()->Count(), 2);
  EXPECT_EQ(q->ListFieldIndex(), 1);
  TcxLookupDBGridColumn* id = q->ListColumns()->Items(0);
  TcxLookupDBGridColumn* name = q->ListColumns()->Items(1);
  EXPECT_EQ(rtl::StringToUtf8(id->Caption()), "Código");
  EXPECT_EQ(id->Width(), 40);
  EXPECT_EQ(rtl::StringToUtf8(name->Caption()), "NAME") << "an unset caption stays the field's";
  EXPECT_FALSE(name->IsWidthStored());
  EXPECT_EQ(name->HeaderAlignment(), ui::TAlignment::taCenter);
  EXPECT_EQ(name->SortOrder(), data::soDescending);
  EXPECT_EQ(id->SortOrder(), data::soNone);
  EXPECT_EQ(q->ListOptions()->GridLines(), TcxLookupGridLines::glNone);
  EXPECT_FALSE(q->ListOptions()->ShowHeader());
  EXPECT_TRUE(q->ListOptions()->SyncMode());
  // Left alone on the writing side, so it must come back with its default, which is on.
  EXPECT_TRUE(q->ListOptions()->ColumnSorting());
  EXPECT_EQ(q->DropDownListStyle(), TcxEditDropDownListStyle::lsEditList);
  EXPECT_FALSE(q->IncrementalFiltering());
  EXPECT_TRUE(q->GridMode());
  EXPECT_TRUE(q->CaseSensitiveSearch());
  EXPECT_EQ(q->DropDownRows(), 12);
}

// Asks for the largest int as both width and minimum width of three columns. Three such widths
// added up do not fit in an int, so each is cut to 65536, and their sum, 196608 and the borders,
// stays far within range.
TEST_F(LookupComboTest, ColumnWidthsBeyondAnyScreenAreCutSoTheirSumsCannotOverflow) {
  ListData data({{1, u"a"}, {2, u"b"}});
  TcxLookupComboBox* edit = PlaceLookup(data, u"ID;NAME;CODE");
  TcxLookupComboBoxProperties* p = edit->Properties();
  for (int i = 0; i < 3; ++i) {
    p->ListColumns()->Items(i)->SetMinWidth(std::numeric_limits<int>::max());
    p->ListColumns()->Items(i)->SetWidth(std::numeric_limits<int>::max());
  }
  const int width = p->ListColumns()->Items(0)->Width();
  EXPECT_EQ(width, 1 << 16);
  EXPECT_EQ(p->ListColumns()->Items(0)->MinWidth(), 1 << 16);
  EXPECT_EQ(p->GetLookupGridVisualAreaPreferredWidth(), 3 * width + 2 * p->Grid()->BorderSize());
  p->Grid()->LayoutChanged();
  const TcxLookupGridViewInfo& vi = p->Grid()->ViewInfo();
  // The layout adds up the widths to place the columns. An overflow would show as a third column
  // with a wrong width or one lying left of the second.
  ASSERT_EQ(vi.Columns.size(), 3u);
  EXPECT_EQ(vi.Columns[2].Bounds.right - vi.Columns[2].Bounds.left, width);
  EXPECT_GT(vi.Columns[2].Bounds.left, vi.Columns[1].Bounds.left);
}

TEST_F(LookupComboTest, AFreedRepositoryItemLeavesItsColumnToTheDefaultEditor) {
  ListData data({{1, u"a"}, {2, u"b"}});
  TcxLookupComboBox* edit = PlaceLookup(data, u"ID;NAME");
  TcxLookupComboBoxProperties* p = edit->Properties();
  TcxLookupDBGridColumn* id = p->ListColumns()->Items(0);
  // Created without an owner and held by a plain pointer, because the test itself frees it while
  // the column still refers to it.
  auto* item = rtl::Create<TcxEditRepositoryCheckBoxItem>(nullptr);
  id->SetRepositoryItem(item);
  ASSERT_EQ(id->GetRepositoryItemProperties(), item->Properties());
  item->Free();
  EXPECT_EQ(id->RepositoryItem(), nullptr);
  EXPECT_EQ(id->GetRepositoryItemProperties(), id->DefaultRepositoryItem()->Properties());
  // Rebuilds the cells after the item is gone, so that the view info checked below comes from the
  // default editor and not from the earlier layout.
  p->Grid()->LayoutChanged();
  ASSERT_FALSE(p->Grid()->ViewInfo().Rows.empty());
  EXPECT_EQ(dynamic_cast<TcxCustomCheckBoxViewInfo*>(p->Grid()->ViewInfo().Rows[0].Cells[0].EditViewInfo.get()),
            nullptr);
}

// A grid with no dataset behind it: there are no fields to ask, so a column's provider asks the
// data controller about the item that belongs to the column.
TEST_F(LookupComboTest, APlainGridColumnsProviderAsksTheDataControllerAboutItsItem) {
  Owned<TcxCustomLookupGrid> grid{rtl::Create<TcxCustomLookupGrid>(nullptr)};
  TcxLookupGridColumn* first = grid->Columns()->Add();
  TcxLookupGridColumn* second = grid->Columns()->Add();
  // Adding a column also adds an item to the data controller, which is why the item index 1 used
  // below means the second column.
  ASSERT_EQ(grid->DataController()->GetItemCount(), 2);
  auto* provider = dynamic_cast<TcxLookupGridDefaultValuesProvider*>(second->DefaultValuesProvider());
  ASSERT_NE(provider, nullptr);
  EXPECT_NE(static_cast<void*>(first->DefaultValuesProvider()), static_cast<void*>(provider));
  EXPECT_EQ(second->GetRepositoryItemProperties()->IDefaultValuesProvider(),
            static_cast<editors::IcxEditDefaultValuesProvider*>(provider));
  EXPECT_FALSE(provider->IsDisplayFormatDefined(true));
  grid->DataController()->ChangeTextStored(1, true);
  EXPECT_TRUE(provider->IsDisplayFormatDefined(true));
  EXPECT_FALSE(first->DefaultValuesProvider()->IsDisplayFormatDefined(true)) << "only that column's item";
}

TEST_F(LookupComboTest, TheUnitRegistersTheKindItsFilterHelperAndTheRepositoryItem) {
  core::TcxRegisteredClasses* kinds = editors::GetRegisteredEditProperties();
  String description;
  // The registry is searched by class. If the kind is not registered, the description stays empty
  // and the comparison after the loop fails.
  for (int i = 0; i < kinds->Count(); ++i)
    if (kinds->Items(i) == &TcxLookupComboBoxProperties::classInfo()) description = kinds->Descriptions(i);
  EXPECT_EQ(description, u"LookupComboBox");
  EXPECT_EQ(editors::GetEditContainerClass(&TcxLookupComboBoxProperties::classInfo()).Info,
            &TcxLookupComboBox::classInfo());
  auto helper = editors::FilterEditsController()->FindHelper(&TcxLookupComboBoxProperties::classInfo());
  ASSERT_EQ(helper, TcxFilterLookupComboBoxHelper::Instance());
  using O = editors::TcxFilterControlOperator;
  EXPECT_EQ(helper->GetSupportedFilterOperators(nullptr, nullptr),
            (editors::TcxFilterControlOperators{O::fcoEqual, O::fcoNotEqual, O::fcoBlanks, O::fcoNonBlanks}));
  Owned<TcxLookupComboBoxProperties> filterProps{rtl::Create<TcxLookupComboBoxProperties>(nullptr)};
  // The helper changes the properties it is given: the style goes from lsEditFixedList to
  // lsFixedList and the drop-down becomes sizeable. The last checks of the test show the defaults
  // it started from.
  helper->InitializeProperties(filterProps.get(), filterProps.get(), false);
  EXPECT_EQ(filterProps->DropDownListStyle(), TcxEditDropDownListStyle::lsFixedList);
  EXPECT_TRUE(filterProps->DropDownSizeable());
  EXPECT_TRUE(filterProps->DropDownAutoSize());
  Owned<TcxEditRepositoryLookupComboBoxItem> repo{rtl::Create<TcxEditRepositoryLookupComboBoxItem>(nullptr)};
  ASSERT_NE(repo->Properties(), nullptr);
  EXPECT_FALSE(repo->Properties()->AllowRepositorySharing());
  // Defaults of the properties.
  EXPECT_EQ(repo->Properties()->DropDownListStyle(), TcxEditDropDownListStyle::lsEditFixedList);
  EXPECT_TRUE(repo->Properties()->IncrementalFiltering());
  EXPECT_FALSE(repo->Properties()->DropDownSizeable());
  EXPECT_FALSE(repo->Properties()->GridMode());
}

}  // namespace
}  // namespace editors_ext::testing

namespace editors_ext::testing {
namespace {

// Form, copied sheet and golden image share this size, so changing it calls for a new golden
// image.
constexpr int kSheetWidth = 280;
constexpr int kSheetHeight = 190;

TEST_F(LookupComboTest, DroppedDownListShowsHeaderGridLinesAndTheSortedColumn) {
  form()->SetBounds(0, 0, kSheetWidth, kSheetHeight);
  form()->SetColor(ui::clBtnFace);
  // The records are in neither key nor name order, so the order of the rows in the open list can
  // come from the sorting alone.
  ListData data({{3, u"Gasolina comum"}, {1, u"Diesel S10"}, {4, u"Etanol"}, {2, u"Arla 32"}, {5, u"GNV"}});
  TcxLookupComboBox* edit = PlaceLookup(data, u"ID;NAME");
  TcxLookupComboBoxProperties* p = edit->Properties();
  p->SetListFieldIndex(1);
  p->ListColumns()->Items(0)->SetWidth(40);
  p->ListColumns()->Items(1)->SetWidth(160);
  TcxCustomLookupDBGrid* grid = p->Grid();
  // Sorts by NAME before the list is opened. The box's key is set afterwards, and record 4 then
  // lies third by name, which is why row 2 is expected to be selected.
  grid->DoHeaderClick(1, {});
  edit->SetEditValue(Variant(4));
  EXPECT_EQ(rtl::StringToUtf8(edit->Text()), "Etanol");
  Focus(edit);
  Key(win::VK_F4);
  ASSERT_TRUE(edit->DroppedDown());
  Process();

  // The header: both captions, the mark on the sorted column only.
  const TcxLookupGridViewInfo& vi = grid->ViewInfo();
  ASSERT_EQ(vi.Columns.size(), 2u);
  EXPECT_EQ(rtl::StringToUtf8(grid->Columns()->Items(0)->Caption()), "ID");
  EXPECT_EQ(rtl::StringToUtf8(grid->Columns()->Items(1)->Caption()), "NAME");
  EXPECT_TRUE(core::cxRectIsEmpty(vi.Columns[0].SortingMarkBounds));
  EXPECT_FALSE(core::cxRectIsEmpty(vi.Columns[1].SortingMarkBounds));
  EXPECT_EQ(vi.Columns[1].SortOrder, data::soAscending);
  // The rows in name order, the editor's record selected.
  // Case counts by default (CaseInsensitive off): "GNV" before "Gasolina".
  const char* names[] = {"Arla 32", "Diesel S10", "Etanol", "GNV", "Gasolina comum"};
  const char* ids[] = {"2", "1", "4", "5", "3"};
  ASSERT_EQ(vi.Rows.size(), 5u);
  for (size_t r = 0; r < 5; ++r) {
    EXPECT_EQ(rtl::StringToUtf8(vi.Rows[r].Cells[1].Text), names[r]) << r;
    EXPECT_EQ(rtl::StringToUtf8(vi.Rows[r].Cells[0].Text), ids[r]) << r;
    EXPECT_EQ(vi.Rows[r].Selected, r == 2) << r;
  }
  EXPECT_EQ(grid->ClientHeight(), grid->GetPopupHeight(5)) << "as high as its five rows and the header";
  // Grid lines: one pixel right of each cell and below each row.
  gdi::ImageBGRA screen = win::headless::Screenshot(nullptr);
  const ui::TPoint origin = grid->ClientToScreen(ui::TPoint{0, 0});
  const std::uint32_t line = ui::ColorToRGB(grid->LookAndFeelPainter()->DefaultGridLineColor());
  const auto rgb = [&](int x, int y) {
    const std::uint32_t bgra = screen.at(origin.x + x, origin.y + y) & 0xFFFFFF;
    return ((bgra & 0xFF) << 16) | (bgra & 0xFF00) | ((bgra >> 16) & 0xFF);  // to 0x00BBGGRR
  };
  const TcxLookupGridCellViewInfo& cell = vi.Rows[0].Cells[0];
  // A cell's bounds include its grid lines, so the right line is the last pixel column inside them
  // and the bottom line the last pixel row. The 2 pixels of offset keep the sample away from the
  // cell's corner.
  EXPECT_EQ(rgb(cell.Bounds.right - 1, cell.Bounds.top + 2), line & 0xFFFFFF);
  EXPECT_EQ(rgb(cell.Bounds.left + 2, cell.Bounds.bottom - 1), line & 0xFFFFFF);

  // The form was placed at the top left of the screen, so this corner of the screenshot holds the
  // form together with the list hanging over it.
  gdi::ImageBGRA sheet(kSheetWidth, kSheetHeight);
  for (int y = 0; y < kSheetHeight; ++y)
    for (int x = 0; x < kSheetWidth; ++x) sheet.at(x, y) = screen.at(x, y);
  EXPECT_GOLDEN(sheet, "editors_ext", "lookup_combo_dropped_down");
  Key(win::VK_ESCAPE);
}

}  // namespace
}  // namespace editors_ext::testing
