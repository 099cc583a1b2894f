// The default editor of a dataset field: the answer per field type, lookup
// and money fields, versions, freed items, the unit's start and stop, and the
// repository items' registration for forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/editors/cxMaskEdit.h"
#include "lib/editors_ext/cxBlobEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxDBEditRepository.h"
#include "lib/editors_ext/cxDBLookupComboBox.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/editors_ext/cxExtEditRepositoryItems.h"
#include "lib/editors_ext/cxImage.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/editors_ext/cxTimeEdit.h"
#include "lib/editors_ext/dxGallery.h"
#include "lib/editors_ext/dxSparkline.h"
#include "platform/db/field.h"
#include "platform/rtl/locale.h"
#include "platform/ui/controls.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/ext_units.h"
#include "tests/editors_ext/stream_host.h"
#include "tests/support/locale_scope.h"

namespace editors_ext::testing {
namespace {

using editors::TcxEditRepositoryItem;
using editorstest::EditorsTest;
using rtl::String;

// A field of any type, for the types no field class of the framework holds.
class TTypedTestField : public db::TField {
  // The type macro ties the class to the runtime's own type information, which is where ClassName
  // and published property lookups get their answers.
  RTL_CLASS(TTypedTestField, db::TField)

 public:
  // A null owner leaves the field to whoever holds the pointer. The type is set here by hand
  // because no field class implies it, and the editor lookup under test can then read it through
  // DataType like that of a real field.
  TTypedTestField(db::TFieldType AType) : db::TField(nullptr) { SetDataType(AType); }
};

// Numeric fields whose "currency" is no Boolean, or is one in other letters.
class TCurrencyCountField : public db::TIntegerField {
  // The property has the right name and the wrong kind, so a lookup that matched by name alone
  // would take this integer for money.
  RTL_CLASS(TCurrencyCountField, db::TIntegerField)

 public:
  using db::TIntegerField::TIntegerField;
  static void Published(rtl::PropTable<TCurrencyCountField>& p) {
    p.Int("Currency", &TCurrencyCountField::count, &TCurrencyCountField::count);
  }
  // The value is nonzero on purpose: code that read the ordinal value without checking for a
  // Boolean would see "true" and answer with the currency item, while the money test expects the
  // mask item.
  int count = 1;
};

// The counterpart of the class above: a true Boolean whose name differs from "Currency" only in
// case. Published names compare without regard to case, so this field must count as money.
class TLowerCaseCurrencyField : public db::TIntegerField {
  RTL_CLASS(TLowerCaseCurrencyField, db::TIntegerField)

 public:
  using db::TIntegerField::TIntegerField;
  static void Published(rtl::PropTable<TLowerCaseCurrencyField>& p) {
    p.Bool("cURRENCY", &TLowerCaseCurrencyField::money, &TLowerCaseCurrencyField::money);
  }
  bool money = true;
};

// Makes a field the way a dataset would, through a field definition, when the framework has a
// class for the type, and a TTypedTestField otherwise. The field is created without an owner, so
// the unique_ptr is its only holder and it may outlive the local definitions list. Tests that cast
// the result to a concrete class rely on the first path.
std::unique_ptr<db::TField> makeField(db::TFieldType AType) {
  if (db::DefaultFieldClass(AType)) {
    db::TFieldDefs defs(nullptr);
    defs.Add(u"F", AType);
    return std::unique_ptr<db::TField>(defs.Items(0)->CreateField(nullptr, nullptr));
  }
  return std::unique_ptr<db::TField>(rtl::Create<TTypedTestField>(AType));
}

// A null item becomes the text "(none)", so a comparison with an expected class name fails with a
// readable message and does not crash the test run.
String className(TcxEditRepositoryItem* AItem) { return AItem ? AItem->ClassName() : String(u"(none)"); }

class DBEditRepository : public EditorsTest {
 protected:
  // The base fixture is constructed first, so its units are running before the value editor units
  // start. GoogleTest builds a new fixture object for each test, which gives each one freshly made
  // default items; that is why tests here may delete or replace them.
  DBEditRepository() { StartValueEditorUnits(); }
  // This body runs before the base fixture's destructor, so the units stop in the reverse of their
  // starting order.
  ~DBEditRepository() override { StopValueEditorUnits(); }
  // Asks for the default registry at each call and keeps no pointer to it.
  TcxEditDBRegisteredRepositoryItems* R() { return GetDefaultEditDBRepositoryItems(); }
};

// Walks the type table with newly made fields. The ftFloat, ftBCD and ftFMTBcd rows expect the
// mask item because such fields start with their Currency flag off; the ftCurrency row gets its
// item from that flag, which is on as made.
TEST_F(DBEditRepository, EveryFieldTypeGetsItsEditor) {
  const String mask = u"TcxEditRepositoryMaskItem";
  const String date = u"TcxEditRepositoryDateItem";
  const String blob = u"TcxEditRepositoryBlobItem";
  const String memo = u"TcxEditRepositoryMemoItem";
  const struct {
    db::TFieldType type;
    String item;
  } cases[] = {
      {db::ftUnknown, mask}, {db::ftString, mask}, {db::ftSmallint, mask},
      {db::ftInteger, mask}, {db::ftWord, mask}, {db::ftBoolean, u"TcxEditRepositoryCheckBoxItem"},
      {db::ftFloat, mask}, {db::ftCurrency, u"TcxEditRepositoryCurrencyItem"}, {db::ftBCD, mask},
      {db::ftDate, date}, {db::ftTime, u"TcxEditRepositoryTimeItem"}, {db::ftDateTime, date},
      {db::ftBytes, blob}, {db::ftVarBytes, blob}, {db::ftAutoInc, mask},
      {db::ftBlob, blob}, {db::ftMemo, memo}, {db::ftGraphic, u"TcxEditRepositoryImageItem"},
      {db::ftFmtMemo, blob}, {db::ftParadoxOle, blob}, {db::ftDBaseOle, blob},
      {db::ftTypedBinary, blob}, {db::ftCursor, mask}, {db::ftFixedChar, mask},
      {db::ftWideString, mask}, {db::ftLargeint, mask}, {db::ftADT, mask},
      {db::ftArray, mask}, {db::ftReference, mask}, {db::ftDataSet, mask},
      {db::ftOraBlob, mask}, {db::ftOraClob, memo}, {db::ftVariant, mask},
      {db::ftInterface, mask}, {db::ftIDispatch, mask}, {db::ftGuid, mask},
      {db::ftTimeStamp, date}, {db::ftFMTBcd, mask}, {db::ftFixedWideChar, mask},
      {db::ftWideMemo, memo}, {db::ftOraTimeStamp, mask}, {db::ftOraInterval, mask},
      {db::ftLongWord, mask}, {db::ftShortint, mask}, {db::ftByte, mask},
      {db::ftExtended, mask}, {db::ftConnection, mask}, {db::ftParams, mask},
      {db::ftStream, mask}, {db::ftTimeStampOffset, mask}, {db::ftObject, mask},
      {db::ftSingle, mask},
  };
  // Guards the table against a dropped or doubled row. When a field type is added, add its row and
  // raise this number together.
  ASSERT_EQ(std::size(cases), 52u);
  for (const auto& c : cases) {
    std::unique_ptr<db::TField> field = makeField(c.type);
    // Confirms that makeField produced the requested type. Without this a wrong field could still
    // get the mask item, which is the expected answer of most rows, and the row would pass for the
    // wrong reason.
    ASSERT_EQ(field->DataType(), c.type);
    TcxEditRepositoryItem* item = R()->GetItemByField(field.get());
    ASSERT_NE(item, nullptr) << rtl::StringToUtf8(db::FieldTypeName(c.type));
    EXPECT_EQ(item->ClassName(), c.item) << rtl::StringToUtf8(db::FieldTypeName(c.type));
    // The answer must belong to the shared default repository, not merely be of the right class.
    EXPECT_EQ(item->Repository(), editors::GetDefaultEditRepository());
  }
  // Types of one class get an item each, so changing one type's editor
  // leaves the others alone; a nil field gets the mask item.
  EXPECT_NE(R()->GetItem(db::ftDate), R()->GetItem(db::ftTimeStamp));
  EXPECT_NE(R()->GetItem(db::ftBlob), R()->GetItem(db::ftFmtMemo));
  // ftOraBlob stands for the types that fall through to the default item. Comparing pointers shows
  // that a nil field gets that very item and not a second mask item.
  EXPECT_EQ(R()->GetItemByField(nullptr), R()->GetItem(db::ftOraBlob));
  EXPECT_EQ(className(R()->GetItemByField(nullptr)), mask);
}

// A time of day edits with the time item, on the clock its field spells it
// on, whether or not the process names the halves of the day: a time field
// (spelled by the process's long time format where it has no dataset), and a
// date-time or time stamp whose display format shows a time alone ("m"
// after an hour is the minutes, quoted text and the "/" of "am/pm" count
// for nothing). A date-time that shows its day edits date and time.
TEST_F(DBEditRepository, ATimeOfDayEditsWithTheTimeItemOnItsFieldsClock) {
  // Symbolic answers, since the item objects exist only at run time and the date answer depends on
  // the row's own type. Of the rows below only the first differs between the two locales: with no
  // display format and no dataset, the process's long time format decides the clock.
  enum Item { kDateItem, kTimeItem, kTwelveHourItem };
  const struct {
    const char* what;
    db::TFieldType type;
    const char16_t* displayFormat;
    Item ptBR;  // in a pt-BR process (no AM/PM designators)
    Item enUS;
  } cases[] = {
      {"a time field", db::ftTime, u"", kTimeItem, kTwelveHourItem},
      {"a time field shown on 24 hours", db::ftTime, u"hh:nn", kTimeItem, kTimeItem},
      {"a time field shown on 12 hours", db::ftTime, u"h:nn am/pm", kTwelveHourItem, kTwelveHourItem},
      {"a date-time shown as its time", db::ftDateTime, u"hh:nn:ss", kTimeItem, kTimeItem},
      {"minutes written as m", db::ftDateTime, u"hh:mm", kTimeItem, kTimeItem},
      {"the halves of the day", db::ftDateTime, u"h:nn ampm", kTwelveHourItem, kTwelveHourItem},
      {"a/p", db::ftDateTime, u"h:nn a/p", kTwelveHourItem, kTwelveHourItem},
      {"quoted words", db::ftDateTime, u"'dia' hh\"h\"nn", kTimeItem, kTimeItem},
      {"a time stamp shown as its time", db::ftTimeStamp, u"hh:nn", kTimeItem, kTimeItem},
      {"a date-time shown whole", db::ftDateTime, u"", kDateItem, kDateItem},
      {"a day and a time", db::ftDateTime, u"dd/mm/yyyy hh:nn", kDateItem, kDateItem},
      {"a month name", db::ftDateTime, u"mmm", kDateItem, kDateItem},
      {"the short date and long time", db::ftDateTime, u"c", kDateItem, kDateItem},
      {"a weekday", db::ftDateTime, u"dddd hh:nn", kDateItem, kDateItem},
      {"a date field with a time format", db::ftDate, u"hh:nn", kDateItem, kDateItem},
  };
  for (rtl::LCID locale : {rtl::LOCALE_PT_BR, rtl::LOCALE_EN_US}) {
    // The scope object puts the earlier locale back at the end of each pass, so neither the second
    // pass nor a later test inherits this one.
    testing_support::LocaleScope scope(locale);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (locale == rtl::LOCALE_PT_BR ? ", pt-BR" : ", en-US"));
      std::unique_ptr<db::TField> field = makeField(c.type);
      // The cast is unchecked, so a row added to the table needs a type whose field class derives
      // from TDateTimeField. The format has to be set before the lookup, which reads it to choose
      // the item.
      static_cast<db::TDateTimeField*>(field.get())->SetDisplayFormat(c.displayFormat);
      const Item expected = locale == rtl::LOCALE_PT_BR ? c.ptBR : c.enUS;
      TcxEditRepositoryItem* item = R()->GetItemByField(field.get());
      // A date answer is the item of the row's own type, so ftDateTime and ftTimeStamp are held to
      // their separate items. The two time answers are shared: a date-time shown as "hh:nn" must
      // return the very item registered for ftTime, not a copy with like settings.
      switch (expected) {
        case kDateItem:
          EXPECT_EQ(item, R()->GetItem(c.type));
          break;
        case kTimeItem:
          EXPECT_EQ(item, R()->GetItem(db::ftTime));
          break;
        case kTwelveHourItem:
          EXPECT_EQ(item, R()->GetTwelveHourTimeItem());
          break;
      }
    }
  }
  // Both clocks use the time item class, so a class name cannot tell them apart. The pointer
  // checks above and the Use24HourFormat flag here do.
  auto* twelve = dynamic_cast<TcxEditRepositoryTimeItem*>(R()->GetTwelveHourTimeItem());
  ASSERT_NE(twelve, nullptr);
  EXPECT_FALSE(twelve->Properties()->Use24HourFormat());
  EXPECT_TRUE(static_cast<TcxEditRepositoryTimeItem*>(R()->GetItem(db::ftTime))->Properties()->Use24HourFormat());
  // A date-time's item edits date and time, unmasked; a date's the day.
  for (db::TFieldType type : {db::ftDateTime, db::ftTimeStamp}) {
    auto* moment = static_cast<TcxEditRepositoryDateItem*>(R()->GetItem(type))->Properties();
    EXPECT_EQ(moment->Kind(), TcxCalendarKind::ckDateTime);
    EXPECT_EQ(moment->InputKind(), TcxInputKind::ikRegExpr);
  }
  EXPECT_EQ(static_cast<TcxEditRepositoryDateItem*>(R()->GetItem(db::ftDate))->Properties()->Kind(),
            TcxCalendarKind::ckDate);
}

TEST_F(DBEditRepository, MoneyIsTheFieldsPublishedBooleanCurrency) {
  TcxEditRepositoryItem* currency = R()->GetCurrencyItem();
  TcxEditRepositoryItem* mask = R()->GetDefaultItem();
  ASSERT_EQ(className(currency), u"TcxEditRepositoryCurrencyItem");
  // Sets the flag by its published name, so the caller needs no concrete field class. Use it only
  // on fields that publish a Currency property.
  auto with = [](db::TField* AField, bool ACurrency) {
    rtl::SetOrdProp(AField, u"Currency", ACurrency ? 1 : 0);
    return AField;
  };
  // The rows below refer to these fields by position, so a new field goes at the end or the
  // indexes must be changed with it.
  std::unique_ptr<db::TField> fields[] = {
      std::unique_ptr<db::TField>(rtl::Create<db::TFloatField>(nullptr)),
      std::unique_ptr<db::TField>(rtl::Create<db::TBCDField>(nullptr)),
      std::unique_ptr<db::TField>(rtl::Create<db::TFMTBCDField>(nullptr)),
      std::unique_ptr<db::TField>(rtl::Create<db::TCurrencyField>(nullptr)),
      std::unique_ptr<db::TField>(rtl::Create<db::TIntegerField>(nullptr)),
      std::unique_ptr<db::TField>(rtl::Create<TCurrencyCountField>(nullptr)),
      std::unique_ptr<db::TField>(rtl::Create<TLowerCaseCurrencyField>(nullptr)),
  };
  const struct {
    int field;
    // The fields are shared between rows and keep what an earlier row set. A row with -1 therefore
    // has to come before any row that sets the flag on the same field: field 3 is first tested as
    // made, giving the currency item, and then with 0, giving the mask item.
    int setCurrency;  // -1: left as made
    TcxEditRepositoryItem* expected;
  } cases[] = {
      {0, 1, currency}, {0, 0, mask}, {1, 1, currency}, {1, 0, mask}, {2, 1, currency}, {2, 0, mask},
      // A currency field is money as made, and takes the rule, not the type table.
      {3, -1, currency}, {3, 0, mask},
      {4, -1, mask},  // no such property
      {5, -1, mask},  // an integer named so
      {6, -1, currency},
  };
  for (const auto& c : cases) {
    db::TField* field = fields[c.field].get();
    if (c.setCurrency >= 0) with(field, c.setCurrency == 1);
    EXPECT_EQ(R()->GetItemByField(field), c.expected)
        << rtl::StringToUtf8(field->ClassName()) << " currency " << c.setCurrency;
  }
  // The last row for field 3 wrote 0 by property name. Reading it back through the class's own
  // getter shows that the write reached the real flag, so the mask answer did come from the flag
  // being off.
  EXPECT_TRUE(static_cast<db::TCurrencyField*>(fields[3].get())->Currency() == false);
}

TEST_F(DBEditRepository, LookupFieldsOfAnyTypeGetTheLookupItem) {
  // A registry of its own, holding nothing but what this test registers. It is declared before the
  // repository so that it is destroyed after it: the items are freed while the registry still
  // exists and can drop their entries.
  TcxEditDBRegisteredRepositoryItems registry;
  std::unique_ptr<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  TcxEditRepositoryItem* mask = repository->CreateItem(&editors::cxCreateRepositoryItem<editors::TcxEditRepositoryMaskItem>);
  TcxEditRepositoryItem* lookup = repository->CreateItem(&editors::cxCreateRepositoryItem<editors::TcxEditRepositoryComboBoxItem>);
  TcxEditRepositoryItem* check = repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryCheckBoxItem>);
  registry.RegisterDefaultItem(-1, mask);
  // Booleans get a typed entry and, below, money gets an entry too. Both would answer with the
  // check box item, so a mask answer for a lookup field proves that neither the type nor the
  // currency flag was consulted for it.
  registry.RegisterItem(db::ftBoolean, -1, check);
  auto currencyField = std::unique_ptr<db::TField>(rtl::Create<db::TCurrencyField>(nullptr));
  registry.RegisterCurrencyItem(-1, check);
  for (db::TFieldType type : {db::ftBoolean, db::ftDate, db::ftString, db::ftFMTBcd, db::ftCurrency}) {
    // With the lookup flag on, a Boolean field gives the mask item here although ftBoolean has an
    // entry, and so does a currency field although money has one. The lookup flag takes precedence
    // over both, even when there is no lookup item to return.
    std::unique_ptr<db::TField> field = makeField(type);
    // Without a lookup entry the default item answers.
    field->SetLookup(true);
    EXPECT_EQ(registry.GetItemByField(field.get()), mask) << rtl::StringToUtf8(db::FieldTypeName(type));
  }
  // Once this entry exists, the same five types must all turn to the lookup item.
  registry.RegisterLookupItem(-1, lookup);
  for (db::TFieldType type : {db::ftBoolean, db::ftDate, db::ftString, db::ftFMTBcd, db::ftCurrency}) {
    std::unique_ptr<db::TField> field = makeField(type);
    field->SetLookup(true);
    EXPECT_EQ(registry.GetItemByField(field.get()), lookup) << rtl::StringToUtf8(db::FieldTypeName(type));
    // Clearing the flag on the same field must change the answer at once, so the choice is made
    // from the field's present state at each call. Booleans and currency fields then go back to
    // the check box item, the others to the mask item.
    field->SetLookup(false);
    EXPECT_NE(registry.GetItemByField(field.get()), lookup) << rtl::StringToUtf8(db::FieldTypeName(type));
  }
  // Registering a lookup item leaves a money field that is not a lookup with its currency item.
  EXPECT_EQ(registry.GetItemByField(currencyField.get()), check);
}

TEST_F(DBEditRepository, TheDefaultLookupItemIsAPlainFixedList) {
  auto* item = dynamic_cast<TcxEditRepositoryLookupComboBoxItem*>(R()->GetLookupItem());
  ASSERT_NE(item, nullptr);
  // One entry only, so the item examined here is the one the unit's start registered and not a
  // version picked from several.
  EXPECT_EQ(R()->LookupCount(), 1);
  TcxLookupComboBoxProperties* properties = item->Properties();
  EXPECT_EQ(properties->DropDownListStyle(), editors::TcxEditDropDownListStyle::lsEditFixedList);
  EXPECT_EQ(properties->ListOptions()->GridLines(), TcxLookupGridLines::glNone);
  EXPECT_FALSE(properties->ListOptions()->ShowHeader());
}

TEST_F(DBEditRepository, TheFirstRegistrationOfAVersionStaysAndTheHighestAnswersByType) {
  TcxEditRepositoryItem* check = R()->GetItem(db::ftBoolean);
  TcxEditRepositoryItem* currency = R()->GetCurrencyItem();
  std::unique_ptr<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  // The extra item lives in a separate repository, so it can be freed later without touching the
  // default items.
  TcxEditRepositoryItem* other = repository->CreateItem(&editors::cxCreateRepositoryItem<editors::TcxEditRepositoryTextItem>);

  // Version -1 of ftBoolean is already taken by the unit's start, so this call changes nothing and
  // the check box item still answers.
  R()->RegisterItem(db::ftBoolean, -1, other);
  EXPECT_EQ(R()->GetItem(db::ftBoolean), check);
  // Version 0 is higher than -1, so for a field type the newcomer takes over, while the older
  // entry stays in the list behind it.
  R()->RegisterItem(db::ftBoolean, 0, other);
  EXPECT_EQ(R()->GetItem(db::ftBoolean), other);
  // Money and lookups answer with the lowest version.
  R()->RegisterCurrencyItem(0, other);
  // The same pair of versions gives the opposite result for money: -1 is lower than 0, so the
  // first currency item still answers although the count shows that both are listed.
  EXPECT_EQ(R()->GetCurrencyItem(), currency);
  EXPECT_EQ(R()->CurrencyCount(), 2);
  // Removal goes by type and version. With version 0 gone, the entry at -1 answers again, which
  // shows it was only outranked and never replaced.
  R()->UnregisterItem(db::ftBoolean, 0);
  EXPECT_EQ(R()->GetItem(db::ftBoolean), check);
  // Still listed as money: freeing the item must take that entry out too.
  repository.reset();
  // The Boolean entry was removed by hand above, so this count can drop from 2 to 1 only because
  // the freed item took its currency entry with it.
  EXPECT_EQ(R()->CurrencyCount(), 1);
  EXPECT_EQ(R()->GetCurrencyItem(), currency);
}

TEST_F(DBEditRepository, AFreedItemLeavesEveryListAndItsTypesFallBackToTheMaskItem) {
  TcxEditRepositoryItem* mask = R()->GetDefaultItem();
  // This is the item of ftDateTime, distinct from that of ftDate fetched below. The test frees
  // them one after the other to show that each deletion affects only its own type.
  TcxEditRepositoryItem* date = R()->GetItem(db::ftDateTime);
  std::unique_ptr<db::TField> when = makeField(db::ftDate);
  std::unique_ptr<db::TField> money = makeField(db::ftCurrency);
  ASSERT_EQ(className(date), u"TcxEditRepositoryDateItem");
  // The date item doubles as the money item: one item, three kinds of entry.
  R()->RegisterCurrencyItem(-2, date);
  // Money and lookups answer with the lowest version, so -2 is chosen to get ahead of the entries
  // already there. The date item then answers for the money field until it is freed.
  R()->RegisterLookupItem(-2, date);
  EXPECT_EQ(R()->GetItemByField(money.get()), date);
  TcxEditRepositoryItem* dateOnly = R()->GetItem(db::ftDate);
  // One deletion has to clear the typed entry and the two added ones. A leftover entry would hand
  // out a dangling pointer at the next lookup.
  delete date;
  EXPECT_EQ(R()->GetItem(db::ftDateTime), mask);
  EXPECT_EQ(R()->GetItem(db::ftDate), dateOnly);
  EXPECT_EQ(R()->GetItemByField(when.get()), dateOnly);
  // With its typed entry gone, ftDate falls back to the default item as ftDateTime did.
  delete dateOnly;
  EXPECT_EQ(R()->GetItemByField(when.get()), mask);
  // The entry at -2 went with the date item, so the original currency item is the lowest version
  // again.
  EXPECT_EQ(className(R()->GetItemByField(money.get())), u"TcxEditRepositoryCurrencyItem");
  EXPECT_NE(R()->GetLookupItem(), date);
}

TEST_F(DBEditRepository, StoppingTakesOutTheTypedAndDefaultEntriesThenTheRegistry) {
  // The pointer is kept because the registry outlives the deletion of its default items, and the
  // checks below look at that same object.
  TcxEditDBRegisteredRepositoryItems* registry = R();
  TcxEditRepositoryItem* currency = registry->GetCurrencyItem();
  // Sixteen is also the number of types in the first test's table that expect neither the mask nor
  // the currency item. Types answered by the default item have no entry and are not counted, nor
  // are the currency and lookup items.
  EXPECT_EQ(registry->Count(), 16);  // the table's entries, one each
  DeleteDefaultRepositoryItems();
  EXPECT_EQ(registry->Count(), 0);
  EXPECT_EQ(registry->GetDefaultItem(), nullptr);
  // With the default entry gone as well, a type lookup has nothing to fall back on and returns
  // null, so callers cannot count on an item once the defaults are deleted.
  EXPECT_EQ(registry->GetItem(db::ftDate), nullptr);
  // The currency entry is kept in a separate list that this deletion leaves alone.
  EXPECT_EQ(registry->GetCurrencyItem(), currency);
  // The units loader runs the stop once only; the unit's stop frees the registry.
  CreateDefaultRepositoryItems();
  // Creating the defaults again fills the same registry object, so the pointer taken at the start
  // still serves.
  EXPECT_EQ(className(registry->GetItem(db::ftMemo)), u"TcxEditRepositoryMemoItem");
}

// ---- registration for forms ----------------------------------------------------------------

// A form: it streams what it owns that has no parent of its own.
class TRepositoryTestForm : public rtl::TComponent {
  RTL_CLASS(TRepositoryTestForm, rtl::TComponent)

 public:
  using rtl::TComponent::TComponent;
  // The writer calls this to find what to store below the form. Components that have a parent are
  // left for that parent to hand over; passing them here too would write them twice.
  void GetChildren(rtl::TGetChildProc Proc, rtl::TComponent* Root) override {
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  }
};

TEST_F(DBEditRepository, RepositoryItemsAndGalleriesJoinTheControlsGroup) {
  // Class groups decide which classes are visible together when forms are loaded, so the
  // repository, its items and the gallery classes have to share the group of the visual controls.
  const rtl::ClassInfo* control = &ui::TControl::classInfo();
  for (const rtl::ClassInfo* cls :
       {&TcxEditRepositoryItem::classInfo(), &TcxEditRepositoryDateItem::classInfo(),
        &editors::TcxEditRepository::classInfo(), &TcxEditRepositorySparklineItem::classInfo(),
        &TdxGalleryItem::classInfo(), &TdxGalleryGroup::classInfo()})
    EXPECT_EQ(rtl::ClassGroupOf(*cls), control) << rtl::StringToUtf8(cls->ClassName());
  for (const char16_t* name :
       {u"TcxEditRepositoryItem", u"TcxEditRepositoryTextItem", u"TcxEditRepositoryButtonItem",
        u"TcxEditRepositoryImageItem", u"TcxEditRepositoryComboBoxItem", u"TcxEditRepositoryMaskItem",
        u"TcxEditRepositoryPopupItem", u"TcxEditRepositoryCalcItem", u"TcxEditRepositoryDateItem",
        u"TcxEditRepositoryCurrencyItem", u"TcxEditRepositorySpinItem", u"TcxEditRepositoryMemoItem",
        u"TcxEditRepositoryImageComboBoxItem", u"TcxEditRepositoryBlobItem", u"TcxEditRepositoryCheckBoxItem",
        u"TcxEditRepositoryTimeItem", u"TcxEditRepositoryMRUItem", u"TcxEditRepositoryHyperLinkItem",
        u"TcxEditRepositoryRadioGroupItem", u"TcxEditRepositoryToggleSwitchItem",
        u"TcxEditRepositoryDateTimeWheelPickerItem", u"TcxEditRepositoryNumericWheelPickerItem",
        u"TcxEditRepositorySparklineItem"}) {
    // Looks the class up by its text name, as the form reader does. A name that was never
    // registered gives null here, and a form that uses it would fail to load.
    const rtl::ClassInfo* cls = rtl::GetClass(name);
    ASSERT_NE(cls, nullptr) << rtl::StringToUtf8(name);
    EXPECT_TRUE(cls->InheritsFrom(TcxEditRepositoryItem::classInfo()));
    // Each item publishes its properties, of its own kind.
    if (cls == &TcxEditRepositoryItem::classInfo()) continue;
    // The base item is skipped above because it stands for no particular editor. For the others
    // the declared class of Properties must be narrower than the common base, or the property
    // would not say which kind of settings the item holds.
    const rtl::PropInfo* prop = cls->FindProperty(u"Properties");
    ASSERT_NE(prop, nullptr) << rtl::StringToUtf8(name);
    EXPECT_NE(rtl::GetObjectPropClass(prop), &editors::TcxCustomEditProperties::classInfo())
        << rtl::StringToUtf8(name);
  }
}

TEST_F(DBEditRepository, AFormWithRepositoryItemsLoadsTheirKindsAndSettings) {
  // The reader creates components by class name, so the repository class has to be registered
  // before a form containing one is read.
  rtl::RegisterClass(editors::TcxEditRepository::classInfo());
  auto makeForm = [] { return std::unique_ptr<rtl::TComponent>(rtl::Create<TRepositoryTestForm>(nullptr)); };
  std::unique_ptr<rtl::TComponent> form = makeForm();
  auto* repository = rtl::Create<editors::TcxEditRepository>(form.get());
  repository->SetName(u"Repository");
  // The form owns the item while the repository lists it. That ownership is what lets
  // FindComponent on the form find it by name later. The cast is sound because the creator passed
  // in names the same class.
  auto* date = static_cast<TcxEditRepositoryDateItem*>(
      repository->CreateItemEx(&editors::cxCreateRepositoryItem<TcxEditRepositoryDateItem>, form.get()));
  date->SetName(u"DateItem");
  date->Properties()->SetKind(TcxCalendarKind::ckDateTime);
  // Settings are changed on two items of different kinds, so the test would notice if properties
  // were lost or read into the wrong item.
  date->Properties()->SetShowTime(false);
  auto* memo = static_cast<TcxEditRepositoryMemoItem*>(
      repository->CreateItemEx(&editors::cxCreateRepositoryItem<TcxEditRepositoryMemoItem>, form.get()));
  memo->SetName(u"MemoItem");
  memo->Properties()->SetWordWrap(false);

  std::unique_ptr<rtl::TComponent> fresh = makeForm();
  // Writes the first form and reads the result into the empty one. The returned bytes are searched
  // for the class name to show that the item itself was stored, before its settings are compared.
  const std::string bytes = valueEditorRoundTrip(form.get(), fresh.get());
  EXPECT_NE(bytes.find("TcxEditRepositoryDateItem"), std::string::npos);
  auto* readDate = dynamic_cast<TcxEditRepositoryDateItem*>(fresh->FindComponent(u"DateItem"));
  auto* readMemo = dynamic_cast<TcxEditRepositoryMemoItem*>(fresh->FindComponent(u"MemoItem"));
  ASSERT_NE(readDate, nullptr);
  ASSERT_NE(readMemo, nullptr);
  EXPECT_EQ(readDate->Properties()->Kind(), TcxCalendarKind::ckDateTime);
  EXPECT_FALSE(readDate->Properties()->ShowTime());
  EXPECT_FALSE(readMemo->Properties()->WordWrap());
  // The item must be attached to the repository read along with it, in the new form, and not to
  // the one it was written from.
  EXPECT_EQ(readDate->Repository(), fresh->FindComponent(u"Repository"));
}

// Only this unit registers the items here: no editor's own unit runs.
class RepositoryItemsUnitAlone : public ::testing::Test {
 protected:
  // Starts the units the items depend on and stops short of the repository items' own unit, so the
  // test can observe the class registry before and after that unit runs.
  RepositoryItemsUnitAlone() {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    cxExtEditConstsUnitStart();
  }
  // Stops in exact reverse of the constructor, so that no unit is stopped while one started after
  // it is still running.
  ~RepositoryItemsUnitAlone() override {
    cxExtEditConstsUnitStop();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
  }
  // As a member it is constructed before the constructor body and destroyed after the destructor
  // body, so the headless screen is there while the units start and stop.
  win::headless::HeadlessScope screen_;
};

TEST_F(RepositoryItemsUnitAlone, AFormNamingADateItemLoadsOnceTheUnitHasStarted) {
  rtl::RegisterClass(editors::TcxEditRepository::classInfo());
  auto makeForm = [] { return std::unique_ptr<rtl::TComponent>(rtl::Create<TRepositoryTestForm>(nullptr)); };
  std::unique_ptr<rtl::TComponent> form = makeForm();
  auto* repository = rtl::Create<editors::TcxEditRepository>(form.get());
  repository->SetName(u"Repository");
  auto* date = static_cast<TcxEditRepositoryDateItem*>(
      repository->CreateItemEx(&editors::cxCreateRepositoryItem<TcxEditRepositoryDateItem>, form.get()));
  date->SetName(u"DateItem");
  date->Properties()->SetShowTime(false);
  rtl::TMemoryStream stream;
  {
    // The writer lives only in this inner block, so it is finished with the stream before anything
    // reads from it. Writing works without registration, since the objects exist already and know
    // their class.
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(form.get());
  }
  // Rewinds on each call, because the first read is expected to fail partway and would leave the
  // position in the middle. Each call also fills a new form, so nothing half loaded carries over
  // to the second attempt.
  auto read = [&] {
    stream.SetPosition(0);
    std::unique_ptr<rtl::TComponent> fresh = makeForm();
    rtl::TReader reader(&stream);
    reader.ReadRootComponent(fresh.get());
    return fresh;
  };
  // The test means something only if the class is unknown at this point; were it registered
  // already, the next read would succeed.
  ASSERT_EQ(rtl::GetClass(u"TcxEditRepositoryDateItem"), nullptr) << "no other unit registers it here";
  EXPECT_THROW(read(), rtl::Exception);
  // The same bytes that have just failed to load are read again after this call, so the unit's
  // start is the only difference between the two attempts.
  cxExtEditRepositoryItemsUnitStart();
  std::unique_ptr<rtl::TComponent> fresh = read();
  auto* readDate = dynamic_cast<TcxEditRepositoryDateItem*>(fresh->FindComponent(u"DateItem"));
  ASSERT_NE(readDate, nullptr);
  EXPECT_FALSE(readDate->Properties()->ShowTime());
  cxExtEditRepositoryItemsUnitStop();
  // Stopping must take the registration out again, leaving the class registry as this test found
  // it.
  EXPECT_EQ(rtl::GetClass(u"TcxEditRepositoryDateItem"), nullptr);
}

}  // namespace
}  // namespace editors_ext::testing
