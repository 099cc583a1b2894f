// Editor defaults read from a dataset field.
#include "lib/editors_ext/cxDBEdit.h"

#include "lib/data/cxDBData.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"

namespace editors_ext {

using editors::TcxBlobKind;
using rtl::String;

// Neither the data source nor the field is owned here; the notifier reports when one of them is
// destroyed. Its handler is bound before a setter can add a sender, so no notice arrives without a
// receiver.
TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(rtl::TPersistent* AOwner)
    : editors::TcxCustomEditDefaultValuesProvider(AOwner),
      FFreeNotifier(std::make_unique<core::TcxFreeNotificator>(nullptr)) {
  FFreeNotifier->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TcxCustomDBEditDefaultValuesProvider::FieldFreeNotification>(this));
}

// The notifier goes first, while the object its handler is bound to is still whole.
TcxCustomDBEditDefaultValuesProvider::~TcxCustomDBEditDefaultValuesProvider() { FFreeNotifier.reset(); }

// The old source leaves the notifier before the pointer changes, because RemoveSender needs it.
// SetField works the same way; passing null to either just unbinds.
void TcxCustomDBEditDefaultValuesProvider::SetDataSource(db::TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSource) FFreeNotifier->RemoveSender(FDataSource);
  FDataSource = Value;
  if (FDataSource) FFreeNotifier->AddSender(FDataSource);
}

void TcxCustomDBEditDefaultValuesProvider::SetField(db::TField* Value) {
  if (Value == FField) return;
  if (FField) FFreeNotifier->RemoveSender(FField);
  FField = Value;
  if (FField) FFreeNotifier->AddSender(FField);
}

// The two setters are the only places that add senders, so a sender that is not the data source is
// taken for the field. Passing null through the setter clears the pointer before it can dangle.
void TcxCustomDBEditDefaultValuesProvider::FieldFreeNotification(rtl::TComponent* Sender) {
  if (Sender == FDataSource)
    SetDataSource(nullptr);
  else
    SetField(nullptr);
}

// Asks the data source alone, not the field. With AutoEdit off, a source in dsBrowse gives false
// and one already in dsInsert gives true.
bool TcxCustomDBEditDefaultValuesProvider::CanSetEditMode() {
  if (!FDataSource) return false;
  const db::TDataSetState state = FDataSource->State();
  return FDataSource->AutoEdit() || state == db::dsEdit || state == db::dsInsert;
}

ui::TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() {
  if (!FField) return editors::TcxCustomEditDefaultValuesProvider::DefaultAlignment();
  // The cast goes through the number, so both alignment enumerations must keep their members in
  // the same order.
  return ui::TAlignment(int(FField->Alignment()));
}

// Without a field the answer is bkNone; the inherited default is not asked. A BLOB type outside
// the listed ones also gives bkNone, so IsBlob can be true while the kind is none.
TcxBlobKind TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() {
  if (!FField) return TcxBlobKind::bkNone;
  switch (FField->DataType()) {
    case db::ftMemo:
    case db::ftFmtMemo:
    case db::ftOraClob:
    case db::ftWideMemo:
      return TcxBlobKind::bkMemo;
    case db::ftGraphic:
      return TcxBlobKind::bkGraphic;
    case db::ftParadoxOle:
    case db::ftDBaseOle:
      return TcxBlobKind::bkOle;
    default:
      return TcxBlobKind::bkNone;
  }
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultCanModify() {
  // IsDataAvailable must come before the next line: it is what guarantees a field there, since
  // DefaultReadOnly also answers without one. A lookup field that cannot be modified itself may
  // still pass through CanModifyLookupField.
  if (DefaultReadOnly() || !IsDataAvailable()) return false;
  return FField->CanModify() || (FField->Lookup() && data::CanModifyLookupField(FField));
}

// A dynamic_cast of a null field gives null, so an unbound provider and a field that is not
// numeric both end at the inherited default. DefaultEditFormat, boundValue and DefaultPrecision
// rely on the same rule.
String TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat() {
  if (auto* numeric = dynamic_cast<db::TNumericField*>(FField)) return numeric->DisplayFormat();
  return editors::TcxCustomEditDefaultValuesProvider::DefaultDisplayFormat();
}

String TcxCustomDBEditDefaultValuesProvider::DefaultEditFormat() {
  if (auto* numeric = dynamic_cast<db::TNumericField*>(FField)) return numeric->EditFormat();
  return editors::TcxCustomEditDefaultValuesProvider::DefaultEditFormat();
}

String TcxCustomDBEditDefaultValuesProvider::DefaultEditMask() {
  if (!FField) return editors::TcxCustomEditDefaultValuesProvider::DefaultEditMask();
  return FField->EditMask();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultIsFloatValue() {
  if (!FField) return editors::TcxCustomEditDefaultValuesProvider::DefaultIsFloatValue();
  const db::TFieldType type = FField->DataType();
  return type == db::ftFloat || type == db::ftCurrency || type == db::ftBCD;
}

// Size is taken as a length in characters for the two string types only; for another type it does
// not limit the text.
int TcxCustomDBEditDefaultValuesProvider::DefaultMaxLength() {
  if (FField && (FField->DataType() == db::ftString || FField->DataType() == db::ftWideString))
    return FField->Size();
  return editors::TcxCustomEditDefaultValuesProvider::DefaultMaxLength();
}

// Shared by DefaultMaxValue and DefaultMinValue, so both limits get the same conversion. A field
// of none of the three classes tested takes the inherited limit.
double TcxCustomDBEditDefaultValuesProvider::boundValue(bool AMax) {
  if (auto* integer = dynamic_cast<db::TIntegerField*>(FField))
    return double(AMax ? integer->MaxValue() : integer->MinValue());
  if (auto* floating = dynamic_cast<db::TFloatField*>(FField)) {
    // Through text at the field's precision, so the bound is what the field
    // would show.
    const rtl::TFormatSettings& fs = rtl::FormatSettings();
    const int precision = floating->Precision();
    // With precision 4 a limit of 1234.567 becomes the text 1235 and then the number 1235. Both
    // conversions must use the same settings, or the decimal separator written might not be the
    // one read.
    return rtl::StrToFloat(rtl::FloatToStrF(AMax ? floating->MaxValue() : floating->MinValue(),
                                            rtl::TFloatFormat::ffGeneral, precision, precision, fs),
                           fs);
  }
  if (auto* bcd = dynamic_cast<db::TBCDField*>(FField)) return (AMax ? bcd->MaxValue() : bcd->MinValue()).ToDouble();
  return AMax ? editors::TcxCustomEditDefaultValuesProvider::DefaultMaxValue()
              : editors::TcxCustomEditDefaultValuesProvider::DefaultMinValue();
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue() { return boundValue(true); }

double TcxCustomDBEditDefaultValuesProvider::DefaultMinValue() { return boundValue(false); }

// Each class declares a Precision of its own, so they are tried one by one. IsCurrency repeats the
// pattern.
int TcxCustomDBEditDefaultValuesProvider::DefaultPrecision() {
  if (auto* f = dynamic_cast<db::TFloatField*>(FField)) return f->Precision();
  if (auto* f = dynamic_cast<db::TBCDField*>(FField)) return f->Precision();
  if (auto* f = dynamic_cast<db::TAggregateField*>(FField)) return f->Precision();
  if (auto* f = dynamic_cast<db::TFMTBCDField*>(FField)) return f->Precision();
  return editors::TcxCustomEditDefaultValuesProvider::DefaultPrecision();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly() {
  if (!FField) return editors::TcxCustomEditDefaultValuesProvider::DefaultReadOnly();
  return FField->ReadOnly();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultRequired() {
  if (!FField) return editors::TcxCustomEditDefaultValuesProvider::DefaultRequired();
  return FField->Required();
}

bool TcxCustomDBEditDefaultValuesProvider::IsBlob() { return FField && FField->IsBlob(); }

bool TcxCustomDBEditDefaultValuesProvider::IsCurrency() {
  if (auto* f = dynamic_cast<db::TFloatField*>(FField)) return f->Currency();
  if (auto* f = dynamic_cast<db::TBCDField*>(FField)) return f->Currency();
  if (auto* f = dynamic_cast<db::TAggregateField*>(FField)) return f->Currency();
  if (auto* f = dynamic_cast<db::TFMTBCDField*>(FField)) return f->Currency();
  return editors::TcxCustomEditDefaultValuesProvider::IsCurrency();
}

bool TcxCustomDBEditDefaultValuesProvider::IsDataAvailable() {
  return FField && FField->DataSet() && FField->DataSet()->State() != db::dsInactive;
}

// A text handler settles the question at once. Otherwise the tests add up, since a float field is
// also a numeric one: with Currency set and an empty format it gives true if currency is accepted,
// and false if not.
bool TcxCustomDBEditDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  if (!FField) return false;
  if (FField->OnGetText()) return true;
  bool result = false;
  if (auto* f = dynamic_cast<db::TFloatField*>(FField)) result = result || (f->Currency() && AIsCurrencyValueAccepted);
  if (auto* f = dynamic_cast<db::TBCDField*>(FField)) result = result || (f->Currency() && AIsCurrencyValueAccepted);
  if (auto* f = dynamic_cast<db::TDateTimeField*>(FField)) result = result || !f->DisplayFormat().empty();
  if (auto* f = dynamic_cast<db::TAggregateField*>(FField))
    result = result || !f->DisplayFormat().empty() || (f->Currency() && AIsCurrencyValueAccepted);
  if (auto* f = dynamic_cast<db::TFMTBCDField*>(FField)) result = result || (f->Currency() && AIsCurrencyValueAccepted);
  if (auto* f = dynamic_cast<db::TSQLTimeStampField*>(FField)) result = result || !f->DisplayFormat().empty();
  if (auto* f = dynamic_cast<db::TNumericField*>(FField)) result = result || !f->DisplayFormat().empty();
  return result;
}

// Currency is left out, so a money field with neither handler nor format gives false. A numeric
// field with a handler and the format 0.00 also gives false, because its format is not empty.
bool TcxCustomDBEditDefaultValuesProvider::IsOnGetTextAssigned() {
  return IsDisplayFormatDefined(false) && DefaultDisplayFormat().empty();
}

bool TcxCustomDBEditDefaultValuesProvider::IsOnSetTextAssigned() { return FField && bool(FField->OnSetText()); }

bool TcxCustomDBEditDefaultValuesProvider::IsValidChar(rtl::Char AChar) {
  if (!FField) return editors::TcxCustomEditDefaultValuesProvider::IsValidChar(AChar);
  return FField->IsValidChar(AChar);
}

// The result points into the dataset, so it is borrowed and must not outlive it. Null stands for
// no field, no dataset or no settings of the dataset's own.
const rtl::TFormatSettings* TcxCustomDBEditDefaultValuesProvider::DefaultFormatSettings() {
  db::TDataSet* dataSet = FField ? FField->DataSet() : nullptr;
  return dataSet && dataSet->HasOwnFormatSettings() ? &dataSet->FormatSettings() : nullptr;
}

}  // namespace editors_ext
