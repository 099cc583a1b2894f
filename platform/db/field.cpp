/*
 * Turns column definitions into typed field objects and moves values between callers and a
 * dataset's records. A definition picks a field class by data type, creates the field and attaches
 * it to the dataset. A write passes the null and empty-text rules, is usually converted by the
 * field's ToStorage and then goes to the dataset; a read comes back through GetData and is
 * converted to the type asked for. Text for showing and text for editing take separate paths
 * through GetText, and an event handler can replace both. The dataset's ordered field list finds
 * fields by name without regard to case and keeps plain pointers, so destroying the list frees no
 * field.
 */
#include "platform/db/field.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "platform/db/dataset.h"
#include "platform/db/value_conversion.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/lists.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

namespace db {

using rtl::Null;
using rtl::VarIsNull;
using rtl::VarIsEmpty;
using rtl::VarIsStr;

namespace {

// The set covers character codes 0 to 255, so a code of 256 or more is dropped here; IsValidChar
// decides about those separately.
TFieldChars charsOf(StringView chars) {
  TFieldChars set;
  for (Char c : chars)
    if (c < 256) set.set(c);
  return set;
}

// The starting set for a new field: every code the set can hold is accepted until a typed
// constructor narrows it.
TFieldChars allChars() {
  TFieldChars set;
  set.set();
  return set;
}

// The ISO forms SQLite and the wire use ("2024-03-01 10:20:30").
bool tryParseIso(StringView text, TDateTime& value) {
  static const char16_t* const pictures[] = {u"yyyy-mm-dd hh:nn:ss", u"yyyy-mm-dd hh:nn:ss.zzz",
                                             u"yyyy-mm-dd\"T\"hh:nn:ss", u"yyyy-mm-dd hh:nn",
                                             u"yyyy-mm-dd"};
  // The pictures are tried in order and the first that parses wins. On failure the caller gets
  // false, not an exception, and can go on to another way of reading the text.
  String t = rtl::Trim(text);
  for (const char16_t* p : pictures)
    if (rtl::TryParseDateTime(t, p, value)) return true;
  return false;
}

// Builds the message of a conversion error, for instance 'abc' is not a valid date, with the
// offending text in quotes.
String quoted(StringView text, StringView what) {
  return u"'" + String(text) + u"' " + String(what);
}

}  // namespace

// --- TFieldDef ------------------------------------------------------------------------
TFieldDef::TFieldDef(rtl::TCollection* collection) : rtl::TCollectionItem(collection) {}

rtl::ClassRef<TField> TFieldDef::FieldClass() const { return DefaultFieldClass(dataType_); }

// The new field starts with the defaults of its class constructor, which the setters below then
// replace. A ftFixedChar definition, for example, creates a TStringField whose constructor says
// ftString, and SetDataType turns that into ftFixedChar.
TField* TFieldDef::CreateField(rtl::TComponent* owner, TDataSet* dataSet) const {
  rtl::ClassRef<TField> cls = FieldClass();
  if (!cls) DatabaseErrorFmt(u"Field '%s' is of an unknown type", {name_}, dataSet);
  TField* field = cls.Create(owner);
  // Any setter below may raise, and so may SetDataSet when the name is already taken. The guard
  // frees the half-built field in that case and is released once the dataset has accepted it.
  rtl::ScopeExit freeOnFailure([field] { field->Free(); });
  field->SetFieldName(name_);
  field->SetDataType(dataType_);
  // A text column declared without a length (SQLite's TEXT, a VARCHAR with
  // none) has no limit: its field takes size 0, not the text field's own 20,
  // which editors would take for a maximum length.
  if (size_ > 0 || dataType_ == ftString || dataType_ == ftWideString) field->SetSize(size_);
  field->SetRequired(required_);
  field->SetReadOnly(readOnly_);
  // The three classes do not derive from one another, so at most one of these casts succeeds. A
  // precision of 0 keeps the class default, for instance the 7 that TSingleField sets.
  if (auto* f = dynamic_cast<TFloatField*>(field); f && precision_ > 0) f->SetPrecision(precision_);
  if (auto* f = dynamic_cast<TBCDField*>(field); f && precision_ > 0) f->SetPrecision(precision_);
  if (auto* f = dynamic_cast<TFMTBCDField*>(field); f && precision_ > 0) f->SetPrecision(precision_);
  // Attaching comes last because SetDataSet checks the field's name against the fields already
  // there; the name has to be set by then.
  field->SetDataSet(dataSet);
  freeOnFailure.Release();
  return field;
}

// Takes over the definition's own properties from another definition. A source of a different
// class goes to the base, which decides what to do with it.
void TFieldDef::Assign(rtl::TPersistent* source) {
  if (auto* d = dynamic_cast<TFieldDef*>(source)) {
    name_ = d->name_;
    dataType_ = d->dataType_;
    size_ = d->size_;
    precision_ = d->precision_;
    required_ = d->required_;
    readOnly_ = d->readOnly_;
    return;
  }
  rtl::TCollectionItem::Assign(source);
}

TFieldDefs::TFieldDefs(TDataSet* owner)
    : rtl::TOwnedCollection(owner, TFieldDef::classInfo()), dataSet_(owner) {}

// Both checks run before the item is created, so a missing or duplicate name leaves the collection
// unchanged.
TFieldDef* TFieldDefs::Add(const String& name, TFieldType dataType, Integer size, bool required) {
  if (name.empty()) DatabaseError(u"Field name missing", dataSet_);
  if (IndexOf(name) >= 0) DatabaseErrorFmt(u"Duplicate field name '%s'", {name}, dataSet_);
  TFieldDef* def = AddFieldDef();
  def->SetName(name);
  def->SetDataType(dataType);
  def->SetSize(size);
  def->SetRequired(required);
  return def;
}

// The cast holds because the constructor hands TFieldDef's class info to the collection, which
// creates its items from it.
TFieldDef* TFieldDefs::AddFieldDef() { return static_cast<TFieldDef*>(rtl::TCollection::Add()); }

TFieldDef* TFieldDefs::Items(int index) const {
  return static_cast<TFieldDef*>(rtl::TCollection::Items(index));
}

// The first match in collection order is returned, or -1 when there is none. Add relies on the
// case-insensitive comparison to refuse "NAME" next to "Name".
int TFieldDefs::IndexOf(StringView name) const {
  // The exact spelling, the common case, spares the locale comparison.
  for (int i = 0; i < Count(); ++i) {
    const String& n = Items(i)->Name();
    if (n == name || rtl::AnsiSameText(n, name)) return i;
  }
  return -1;
}

TFieldDef* TFieldDefs::FindDef(StringView name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : Items(i);
}

// For callers that cannot go on without the definition: a miss raises here, while FindDef returns
// null for it.
TFieldDef* TFieldDefs::Find(StringView name) const {
  TFieldDef* def = FindDef(name);
  if (!def) DatabaseErrorFmt(u"Field '%s' not found", {String(name)}, dataSet_);
  return def;
}

// Several data types share one class, so the class alone does not tell the exact type; CreateField
// therefore sets the type on the field afterwards. A type that is not listed yields an empty class
// reference, which CreateField reports as an unknown type.
rtl::ClassRef<TField> DefaultFieldClass(TFieldType type) {
  using R = rtl::ClassRef<TField>;
  switch (type) {
    case ftString: case ftFixedChar: return R::of<TStringField>();
    case ftWideString: case ftFixedWideChar: return R::of<TWideStringField>();
    case ftGuid: return R::of<TGuidField>();
    case ftSmallint: return R::of<TSmallintField>();
    case ftShortint: return R::of<TShortintField>();
    case ftByte: return R::of<TByteField>();
    case ftInteger: return R::of<TIntegerField>();
    case ftWord: return R::of<TWordField>();
    case ftLongWord: return R::of<TLongWordField>();
    case ftAutoInc: return R::of<TAutoIncField>();
    case ftLargeint: return R::of<TLargeintField>();
    case ftBoolean: return R::of<TBooleanField>();
    case ftFloat: return R::of<TFloatField>();
    case ftCurrency: return R::of<TCurrencyField>();
    case ftSingle: return R::of<TSingleField>();
    case ftExtended: return R::of<TExtendedField>();
    case ftBCD: return R::of<TBCDField>();
    case ftFMTBcd: return R::of<TFMTBCDField>();
    case ftDate: return R::of<TDateField>();
    case ftTime: return R::of<TTimeField>();
    case ftDateTime: return R::of<TDateTimeField>();
    case ftTimeStamp: case ftOraTimeStamp: case ftTimeStampOffset:
      return R::of<TSQLTimeStampField>();
    case ftBytes: return R::of<TBytesField>();
    case ftVarBytes: return R::of<TVarBytesField>();
    case ftBlob: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
    case ftOraBlob:
      return R::of<TBlobField>();
    case ftMemo: return R::of<TMemoField>();
    case ftOraClob: case ftWideMemo: return R::of<TWideMemoField>();
    case ftGraphic: return R::of<TGraphicField>();
    case ftVariant: return R::of<TVariantField>();
    default: return nullptr;
  }
}

// --- TField ---------------------------------------------------------------------------
TField::TField(rtl::TComponent* owner) : rtl::TComponent(owner), validChars_(allChars()) {}

// Leaves the dataset's list first, so that the dataset is not left with a pointer to a destroyed
// field.
TField::~TField() {
  if (dataSet_) dataSet_->removeField(this);
}

// Moves the field between datasets, both of which must be closed. All checks, the one for an empty
// or duplicate name included, come before the removal, so a refused move leaves the field where it
// was.
void TField::SetDataSet(TDataSet* value) {
  if (value == dataSet_) return;
  if (dataSet_ && dataSet_->Active()) DatabaseError(u"Cannot perform this operation on an open dataset", dataSet_);
  if (value && value->Active()) DatabaseError(u"Cannot perform this operation on an open dataset", value);
  if (value) value->Fields()->CheckFieldName(fieldName_);
  if (dataSet_) dataSet_->removeField(this);
  dataSet_ = nullptr;
  // The dataSet_ pointer is not set to the new dataset here; that is left to addField, which
  // registers the field.
  if (value) value->addField(this);
}

void TField::SetFieldName(const String& value) {
  if (rtl::SameStr(value, fieldName_)) return;
  // A change of letter case alone, such as "Name" to "NAME", skips the duplicate check: the lookup
  // ignores case and would find this very field. A field without a dataset has nothing to collide
  // with; its name is checked when it is attached.
  if (dataSet_ && !rtl::AnsiSameText(value, fieldName_)) dataSet_->Fields()->CheckFieldName(value);
  fieldName_ = value;
  if (dataSet_) dataSet_->fieldListChanged();
}

// The kind takes part in CanModify and in the lookup by field number, so it may not change while
// the dataset is open.
void TField::SetFieldKind(TFieldKind value) {
  if (value == fieldKind_) return;
  if (dataSet_ && dataSet_->Active()) DatabaseError(u"Cannot perform this operation on an open dataset", dataSet_);
  fieldKind_ = value;
}

int TField::Index() const { return dataSet_ ? dataSet_->Fields()->IndexOf(this) : -1; }

void TField::SetIndex(int value) {
  if (!dataSet_) return;
  int cur = Index();
  int count = dataSet_->Fields()->Count();
  // Out-of-range positions are pulled to the nearest end: with three fields, 10 becomes 2 and -1
  // becomes 0. A field listed in its dataset makes the count at least 1, which keeps the bounds of
  // the clamp in order.
  value = std::clamp(value, 0, count - 1);
  if (cur != value) {
    dataSet_->Fields()->Move(cur, value);
    LayoutChanged();
  }
}

// A label set explicitly wins. Otherwise the field name serves, in upper case if the dataset asks
// for that.
String TField::DisplayLabel() const {
  if (!displayLabel_.empty()) return displayLabel_;
  if (dataSet_ && dataSet_->UpperCaseDisplayLabels()) return rtl::AnsiUpperCase(fieldName_);
  return fieldName_;
}

Integer TField::DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }

void TField::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  LayoutChanged();
}

void TField::SetDisplayLabel(const String& value) {
  if (displayLabel_ == value) return;
  displayLabel_ = value;
  LayoutChanged();
}

void TField::SetDisplayWidth(Integer value) {
  if (displayWidth_ == value) return;
  displayWidth_ = value;
  LayoutChanged();
}

// Tells the dataset's listeners that the arrangement of the fields changed. On a closed dataset,
// or without one, nothing is sent.
void TField::LayoutChanged() {
  if (dataSet_ && dataSet_->Active()) dataSet_->DataEvent(deLayoutChange, 0);
}

// Reports that the field's texts changed while the layout stays as it is. The field's own address
// travels as the event's argument, so a listener can tell which field it was.
void TField::TextsChanged() {
  if (dataSet_ && dataSet_->Active()) dataSet_->DataEvent(deDataSetChange, reinterpret_cast<NativeInt>(this));
}



// Fields of kinds other than data and internally calculated refuse edits whatever the dataset
// allows. A field without a dataset cannot be modified either.
bool TField::CanModify() const {
  if (readOnly_) return false;
  if (fieldKind_ != fkData && fieldKind_ != fkInternalCalc) return false;
  return dataSet_ && dataSet_->CanModify();
}

bool TField::IsValidChar(Char c) const {
  // The character set has no entry above 255, so testing it there would be out of range. Such
  // characters are refused by numeric fields and accepted by the others.
  if (c > 255) return !Is<TNumericField>();
  return validChars_.test(c);
}

// The free notification is moved from the old lookup dataset to the new one, so that Notification
// hears of its destruction and can clear the pointer. Calculated values the dataset has kept may
// rest on the old lookup and are dropped.
void TField::SetLookupDataSet(TDataSet* value) {
  if (value == lookupDataSet_) return;
  if (value && value == dataSet_) DatabaseError(u"Circular datalinks are not allowed", dataSet_);
  if (lookupDataSet_) RemoveFreeNotification(lookupDataSet_);
  lookupDataSet_ = value;
  if (value) FreeNotification(value);
  if (dataSet_) dataSet_->forgetCalcValues();
}

// When the lookup dataset is being destroyed, the pointer to it must go before anything reads
// through it again. No notification needs to be withdrawn, as the component itself is leaving.
void TField::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove && component == lookupDataSet_) {
    lookupDataSet_ = nullptr;
    if (dataSet_) dataSet_->forgetCalcValues();
  }
}

// Conversions between text and values take their separators and formats from here, so that text
// written by a field is read back by the same rules. A field without a dataset uses the global
// settings.
const rtl::TFormatSettings& TField::Settings() const {
  return dataSet_ ? dataSet_->FormatSettings() : rtl::FormatSettings();
}

void TField::AccessError(StringView typeName) const {
  DatabaseErrorFmt(u"Cannot access field '%s' as type %s", {DisplayName(), typeName});
}

// The single gate for reading the current value. While DisplayTextOf is at work, shownValue_
// stands in for the record's value, so getters that read through here format the substitute
// without knowing it.
Variant TField::GetData() const {
  if (shownValue_) return *shownValue_;
  if (!dataSet_) DatabaseErrorFmt(u"Field '%s' has no dataset", {DisplayName()});
  return dataSet_->fieldValue(this);
}

void TField::SetData(const Variant& value) {
  if (!dataSet_) DatabaseErrorFmt(u"Field '%s' has no dataset", {DisplayName()});
  dataSet_->setFieldValue(this, value);
}

// Hands over a value that is already in storage form. Callers pass the result of their ToStorage,
// or text that needs no conversion; the value is moved from.
void TField::SetStoredData(Variant&& stored) {
  if (!dataSet_) DatabaseErrorFmt(u"Field '%s' has no dataset", {DisplayName()});
  dataSet_->setStoredFieldValue(this, std::move(stored));
}

Variant TField::OldValue() const {
  if (!dataSet_) DatabaseErrorFmt(u"Field '%s' has no dataset", {DisplayName()});
  return dataSet_->oldFieldValue(this);
}

bool TField::IsNull() const {
  // Asked of the value where the store holds it, without a copy.
  if (!shownValue_ && dataSet_)
    if (const Variant* stored = dataSet_->storedFieldValue(this)) return isNullValue(*stored);
  // Reached while a substitute value is shown, or when the dataset has no stored value to point
  // at. With neither a substitute nor a dataset, GetData raises.
  return isNullValue(GetData());
}

void TField::FocusControl() {
  if (dataSet_) dataSet_->FocusControl(this);
}

// Null is written directly, so SetVarValue of the typed fields receives only values that are not
// null. Empty text counts as null here if the dataset says so.
void TField::SetAsVariant(const Variant& value) {
  if (isNullValue(value)) {
    SetData(Null());
    return;
  }
  if (VarIsStr(value) && rtl::VarToStr(value).empty() && dataSet_ && dataSet_->EmptyTextAsNull()) {
    SetData(Null());
    return;
  }
  SetVarValue(value);
}

// Empty text becomes null when the dataset asks for it, and also without a dataset, where SetData
// then raises. Otherwise the empty text goes to the typed setter, which may refuse it as an
// invalid number or date.
void TField::SetAsString(const String& value) {
  if (value.empty() && (!dataSet_ || dataSet_->EmptyTextAsNull())) {
    SetData(Null());
    return;
  }
  SetAsStringImpl(value);
}

// Follows the same rule for empty text as the copying overload, but gives the text away to
// TakeAsString, so that a plain text field can store it without copying.
void TField::SetAsString(String&& value) {
  if (value.empty() && (!dataSet_ || dataSet_->EmptyTextAsNull())) {
    SetData(Null());
    return;
  }
  TakeAsString(std::move(value));
}

// The text for editing. A handler replaces the built-in text altogether; if it leaves the string
// alone, the result is empty. The final argument tells the handler which text is wanted: false for
// editing, true for display.
String TField::Text() const {
  String text;
  if (onGetText_) {
    onGetText_(const_cast<TField*>(this), text, false);
    return text;
  }
  return GetText(false);
}

// A handler takes over completely: the field's value changes only if the handler sets it.
void TField::SetText(const String& value) {
  if (onSetText_)
    onSetText_(this, value);
  else
    SetAsString(value);
}

// Formats a value other than the current record's by lending it to GetData for the length of this
// call. The pointer refers to the caller's value and must not outlive the call, so the guard puts
// the former one back even when formatting raises; keeping the former one also makes nested calls
// work.
String TField::DisplayTextOf(const Variant& value) const {
  auto* self = const_cast<TField*>(this);
  const Variant* saved = std::exchange(self->shownValue_, &value);
  rtl::ScopeExit restore([self, saved] { self->shownValue_ = saved; });
  return DisplayText();
}

String TField::DisplayText() const {
  String text;
  if (onGetText_) {
    onGetText_(const_cast<TField*>(this), text, true);
    return text;
  }
  return GetText(true);
}

// Gives the same text as DisplayText, but where the stored text is shown unchanged it is copied
// straight from the store into the caller's string, with no Variant in between. The shortcut is
// barred by a handler or a substitute value, since either can change what is shown.
void TField::ReadDisplayText(String& AText) const {
  if (!onGetText_ && !shownValue_ && dataSet_ && ShowsStoredText()) {
    if (const Variant* stored = dataSet_->storedFieldValue(this)) {
      const rtl::TVarType type = stored->Type();
      if (type == rtl::varUString || type == rtl::varOleStr) {
        if (const String* text = stored->StringPtr()) {
          AText.assign(*text);
          return;
        }
      } else if (isNullValue(*stored)) {
        AText.clear();
        return;
      }
    }
  }
  // The general path also serves stored values that are neither text nor null, and text that
  // StringPtr cannot point at.
  AText.assign(DisplayText());
}

String TField::GetText(bool) const { return IsNull() ? String() : GetAsString(); }

Variant TField::GetAsVariant() const {
  Variant v = GetData();
  return isNullValue(v) ? Null() : v;
}
String TField::GetAsString() const {
  Variant v = GetData();
  return isNullValue(v) ? String() : rtl::VarToStr(v, Settings());
}
// These defaults refuse the conversion, and a typed field overrides those it supports. They have
// no return statement, so AccessError must never return.
Integer TField::GetAsInteger() const { AccessError(u"Integer"); }
Int64 TField::GetAsLargeInt() const { AccessError(u"LargeInt"); }
double TField::GetAsFloat() const { AccessError(u"Float"); }
Currency TField::GetAsCurrency() const { AccessError(u"Currency"); }
TDateTime TField::GetAsDateTime() const { AccessError(u"DateTime"); }
bool TField::GetAsBoolean() const { AccessError(u"Boolean"); }
// Goes through text. Both steps use the same settings, so the decimal separator written by the
// first is the one the second expects.
rtl::TBcd TField::GetAsBCD() const {
  Variant v = GetData();
  if (isNullValue(v)) return rtl::TBcd{};
  return rtl::StrToBcd(rtl::VarToStr(v, Settings()), Settings());
}
// The null test comes before GetAsDateTime, which raises for types without dates. A null field of
// such a type therefore gives an empty time stamp, while a value in it raises.
rtl::TSQLTimeStamp TField::GetAsSQLTimeStamp() const {
  Variant v = GetData();
  if (isNullValue(v)) return rtl::TSQLTimeStamp{};
  return rtl::DateTimeToSQLTimeStamp(GetAsDateTime());
}
std::string TField::GetAsBytes() const {
  Variant v = GetData();
  return isNullValue(v) ? std::string() : rtl::StringToUtf8(GetAsString());
}
// The writing defaults mirror the reading ones. BCD numbers and variants are passed on as text and
// time stamps as a date and time, so a class that overrides the string and date setters gains
// these as well.
void TField::SetAsStringImpl(const String&) { AccessError(u"String"); }
void TField::SetAsIntegerImpl(Integer) { AccessError(u"Integer"); }
void TField::SetAsLargeIntImpl(Int64) { AccessError(u"LargeInt"); }
void TField::SetAsFloatImpl(double) { AccessError(u"Float"); }
void TField::SetAsCurrencyImpl(Currency) { AccessError(u"Currency"); }
void TField::SetAsDateTimeImpl(TDateTime) { AccessError(u"DateTime"); }
void TField::SetAsBooleanImpl(bool) { AccessError(u"Boolean"); }
void TField::SetAsBCDImpl(const rtl::TBcd& value) { SetAsStringImpl(rtl::BcdToStr(value, Settings())); }
void TField::SetAsSQLTimeStampImpl(const rtl::TSQLTimeStamp& value) {
  SetAsDateTimeImpl(rtl::SQLTimeStampToDateTime(value));
}
void TField::SetAsBytesImpl(const std::string&) { AccessError(u"Bytes"); }
void TField::SetVarValue(const Variant& value) { SetAsStringImpl(rtl::VarToStr(value, Settings())); }

// Copies through a variant, so the two fields may differ in type: the receiving field converts and
// checks the value as for any other write. A null source clears the field.
void TField::Assign(rtl::TPersistent* source) {
  if (!source) {
    Clear();
    return;
  }
  if (auto* f = dynamic_cast<TField*>(source)) {
    SetAsVariant(f->AsVariant());
    return;
  }
  rtl::TComponent::Assign(source);
}

// --- TStringField -------------------------------------------------------------------
TStringField::TStringField(rtl::TComponent* owner) : TField(owner) {
  SetDataType(ftString);
  SetSize(20);
}
String TStringField::GetAsString() const {
  Variant v = GetData();
  // The value read is this call's own copy: text it holds itself (not
  // through a reference) is handed on, not copied again.
  if (v.Type() == rtl::varUString || v.Type() == rtl::varOleStr)
    if (const String* text = v.StringPtr()) return std::move(*const_cast<String*>(text));
  return isNullValue(v) ? String() : rtl::VarToStr(v, Settings());
}
// A null field reads as empty text, and that text goes to the conversion as it is. There is no
// zero for null here, unlike in the numeric fields.
Integer TStringField::GetAsInteger() const { return rtl::StrToInt(rtl::Trim(GetAsString())); }
Int64 TStringField::GetAsLargeInt() const { return rtl::StrToInt64(rtl::Trim(GetAsString())); }
double TStringField::GetAsFloat() const { return rtl::StrToFloat(GetAsString(), Settings()); }
TDateTime TStringField::GetAsDateTime() const {
  String text = GetAsString();
  TDateTime value;
  // The ISO forms come first, so that text such as 2024-03-01 is not read by the date order of the
  // local settings. TDateTimeField tries the two the other way round.
  if (tryParseIso(text, value) || rtl::TryStrToDateTime(text, value, Settings())) return value;
  throw rtl::EConvertError(quoted(text, u"is not a valid date and time"));
}
bool TStringField::GetAsBoolean() const { return rtl::StrToBool(GetAsString()); }
// The text fields whose storage form of a String is the String itself
// (ToStorage keeps it as given): their text is stored without a copy for
// ToStorage to make. A descendant may convert text its own way.
bool TStringField::storesTextAsGiven() const {
  // The type is final once constructed: asked once, not per value.
  if (textAsGiven_ < 0)
    textAsGiven_ = typeid(*this) == typeid(TStringField) || typeid(*this) == typeid(TWideStringField);
  // The answer is cached in the object, with a negative number meaning not asked yet. It must not
  // be asked in a constructor, where typeid still names the class under construction and the wrong
  // answer would stick. The exact type comparison leaves out descendants such as TGuidField.
  return textAsGiven_ != 0;
}
void TStringField::SetAsStringImpl(const String& value) {
  if (storesTextAsGiven())
    SetStoredData(Variant(value));
  else
    SetData(Variant(value));
}
void TStringField::TakeAsString(String&& value) {
  // A descendant with a SetAsStringImpl of its own gets the text there.
  if (!storesTextAsGiven()) {
    SetAsStringImpl(value);
    return;
  }
  SetStoredData(Variant(std::move(value)));
}
// These setters go through the public SetAsString with a temporary, so the moving overload is
// chosen and a descendant's own handling of text still applies.
void TStringField::SetAsIntegerImpl(Integer value) { SetAsString(rtl::IntToStr(value)); }
void TStringField::SetAsLargeIntImpl(Int64 value) { SetAsString(rtl::IntToStr(value)); }
void TStringField::SetAsFloatImpl(double value) { SetAsString(rtl::FloatToStr(value, Settings())); }
void TStringField::SetAsDateTimeImpl(TDateTime value) { SetAsString(rtl::DateTimeToStr(value, Settings())); }
void TStringField::SetAsBooleanImpl(bool value) { SetAsString(value ? u"True" : u"False"); }
// An empty string stays an empty string here; whether it should be null was settled before, in
// SetAsString or SetAsVariant. Values of other types are turned into text by the field's settings.
Variant TStringField::ToStorage(const Variant& value) const {
  // Text is kept as given.
  if (rtl::VarType(value) == rtl::varUString) return value;
  if (isNullValue(value)) return Null();
  return Variant(rtl::VarToStr(value, Settings()));
}
String TStringField::GetText(bool) const { return GetAsString(); }
TWideStringField::TWideStringField(rtl::TComponent* owner) : TStringField(owner) {
  SetDataType(ftWideString);
}
TGuidField::TGuidField(rtl::TComponent* owner) : TStringField(owner) {
  SetDataType(ftGuid);
  SetSize(38);
}

// --- TNumericField -------------------------------------------------------------------
TNumericField::TNumericField(rtl::TComponent* owner) : TField(owner) {
  SetAlignment(taRightJustify);
  // Whole numbers need just signs and digits. The classes that hold fractions replace this set
  // with one that has separators too.
  SetValidChars(charsOf(u"+-0123456789"));
}

// --- TIntegerField -------------------------------------------------------------------
TIntegerField::TIntegerField(rtl::TComponent* owner) : TNumericField(owner) {
  SetDataType(ftInteger);
}

// Sets the limits that belong to the data type. The limits a user may put on a field, minValue_
// and maxValue_, are kept apart and can only narrow these.
void TIntegerField::SetRange(Int64 minLimit, Int64 maxLimit) {
  minLimit_ = minLimit;
  maxLimit_ = maxLimit;
}

// Brings any input to an Int64 first, then checks the range once and at the end narrows to the
// type the field stores. An error in any step leaves the record untouched, as the setters call
// this before SetStoredData.
Variant TIntegerField::ToStorage(const Variant& value) const {
  if (isNullValue(value)) return Null();
  Int64 v;
  const rtl::TVarType type = rtl::VarType(value);
  if (type == rtl::varInteger || type == rtl::varInt64) {
    // The setters' own values: no text or rounding to go through.
    v = value.AsInt64();
  } else if (VarIsStr(value)) {
    String text = rtl::Trim(rtl::VarToStr(value));
    if (!rtl::TryStrToInt64(text, v)) throw rtl::EConvertError(quoted(text, u"is not a valid integer value"));
  } else if (rtl::VarIsFloat(value) || type == rtl::varDate) {
    double d = value.AsDouble(Settings());
    // The bound of 9.2e18 lies a little below the largest Int64, about 9.223e18, so the rounding
    // below cannot overflow. NaN and infinities are caught by the first test.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
      throw rtl::EConvertError(quoted(rtl::FloatToStr(d, Settings()), u"is not a valid integer value"));
    // Halves are rounded away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    v = static_cast<Int64>(std::llround(d));
  } else {
    v = value.AsInt64(Settings());
  }
  // Both user limits at 0 mean that none were set. Otherwise the stricter bound of each pair
  // holds: a smallint field with limits 0 and 100000 accepts 0 to 32767. Setting just a maximum of
  // 10 also makes the 0 a real minimum, so -1 is refused.
  Int64 lo = minLimit_, hi = maxLimit_;
  if (minValue_ != 0 || maxValue_ != 0) {
    lo = std::max(lo, minValue_);
    hi = std::min(hi, maxValue_);
  }
  if (v < lo || v > hi)
    DatabaseErrorFmt(u"%d is not a valid value for field '%s'. The allowed range is %d to %d",
                     {v, DisplayName(), lo, hi});
  // The casts lose nothing as long as the range checked above fits the stored type. A class with a
  // narrower ValueVarType therefore needs a matching SetRange in its constructor.
  switch (ValueVarType()) {
    case rtl::varInt64: return Variant(static_cast<long long>(v));
    case rtl::varSmallint: return Variant(static_cast<short>(v));
    case rtl::varShortInt: return Variant(static_cast<signed char>(v));
    case rtl::varByte: return Variant(static_cast<unsigned char>(v));
    case rtl::varWord: return Variant(static_cast<unsigned short>(v));
    case rtl::varLongWord: return Variant(static_cast<unsigned int>(v));
    default: return Variant(static_cast<int>(v));
  }
}

Variant TIntegerField::GetAsVariant() const { return TField::GetAsVariant(); }
String TIntegerField::GetAsString() const {
  Variant v = GetData();
  return isNullValue(v) ? String() : rtl::IntToStr(v.AsInt64());
}
// A null reads as 0 here, so a caller that must tell the two apart has to ask IsNull.
Integer TIntegerField::GetAsInteger() const {
  Variant v = GetData();
  return isNullValue(v) ? 0 : v.AsInteger();
}
Int64 TIntegerField::GetAsLargeInt() const {
  Variant v = GetData();
  return isNullValue(v) ? 0 : v.AsInt64();
}
double TIntegerField::GetAsFloat() const { return static_cast<double>(GetAsLargeInt()); }
// Currency counts in ten-thousandths, so 5 is handed over as 50000; no floating-point step is
// involved.
Currency TIntegerField::GetAsCurrency() const { return Currency::FromScaled(GetAsLargeInt() * 10000); }
bool TIntegerField::GetAsBoolean() const { return GetAsLargeInt() != 0; }
// All setters of this class share ToStorage and with it the range check. Its result is already in
// storage form, which is why it goes to SetStoredData and not to SetData.
void TIntegerField::SetAsStringImpl(const String& value) { SetStoredData(ToStorage(Variant(value))); }
void TIntegerField::SetAsIntegerImpl(Integer value) { SetStoredData(ToStorage(Variant(value))); }
void TIntegerField::SetAsLargeIntImpl(Int64 value) { SetStoredData(ToStorage(Variant(static_cast<long long>(value)))); }
void TIntegerField::SetAsFloatImpl(double value) { SetStoredData(ToStorage(Variant(value))); }
void TIntegerField::SetAsCurrencyImpl(Currency value) { SetStoredData(ToStorage(Variant(value))); }
void TIntegerField::SetAsBooleanImpl(bool value) { SetStoredData(ToStorage(Variant(value ? 1 : 0))); }
void TIntegerField::SetVarValue(const Variant& value) { SetStoredData(ToStorage(value)); }
// The formats for display and for editing are separate. A format works on a double, whereas the
// unformatted text is written from the integer itself.
String TIntegerField::GetText(bool displayText) const {
  Variant v = GetData();
  if (isNullValue(v)) return String();
  const String& fmt = displayText ? DisplayFormat() : EditFormat();
  if (!fmt.empty()) return rtl::FormatFloat(fmt, static_cast<double>(v.AsInt64()), Settings());
  return rtl::IntToStr(v.AsInt64());
}

TSmallintField::TSmallintField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftSmallint);
  SetRange(-32768, 32767);
}
TShortintField::TShortintField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftShortint);
  SetRange(-128, 127);
}
TByteField::TByteField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftByte);
  SetRange(0, 255);
}
TWordField::TWordField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftWord);
  SetRange(0, 65535);
}
TLongWordField::TLongWordField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftLongWord);
  SetRange(0, 4294967295LL);
}
TAutoIncField::TAutoIncField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftAutoInc);
}
TLargeintField::TLargeintField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetDataType(ftLargeint);
  // The limits are those of Int64 itself, so only minValue_ and maxValue_ can refuse a value that
  // has reached this type.
  SetRange(INT64_MIN, INT64_MAX);
}

// --- TFloatField ------------------------------------------------------------------------
TFloatField::TFloatField(rtl::TComponent* owner) : TNumericField(owner) {
  SetDataType(ftFloat);
  SetValidChars(charsOf(u"+-0123456789.,Ee"));
}

// A value that is already a double skips the null test and the conversion, but not the range
// check. As with the integer fields, two limits of 0 mean no limits.
Variant TFloatField::ToStorage(const Variant& value) const {
  const bool isDouble = rtl::VarType(value) == rtl::varDouble;
  if (!isDouble && isNullValue(value)) return Null();
  const double d = isDouble ? value.AsDouble() : floatFromVariant(value, Settings());
  if ((minValue_ != 0 || maxValue_ != 0) && (d < minValue_ || d > maxValue_))
    DatabaseErrorFmt(u"%g is not a valid value for field '%s'. The allowed range is %g to %g",
                     {d, DisplayName(), minValue_, maxValue_});
  // A double is returned as the variant it came in, which saves building a new one.
  return isDouble ? value : Variant(d);
}

Variant TFloatField::GetAsVariant() const { return TField::GetAsVariant(); }
String TFloatField::GetAsString() const {
  Variant v = GetData();
  return isNullValue(v) ? String() : rtl::FloatToStr(v.AsDouble(), Settings());
}
// Rounds to the nearest whole number with halves away from zero, so 2.5 reads as 3; a null reads
// as 0 by way of GetAsFloat.
Integer TFloatField::GetAsInteger() const { return static_cast<Integer>(std::llround(GetAsFloat())); }
Int64 TFloatField::GetAsLargeInt() const { return static_cast<Int64>(std::llround(GetAsFloat())); }
double TFloatField::GetAsFloat() const {
  Variant v = GetData();
  return isNullValue(v) ? 0.0 : v.AsDouble();
}
db::Currency TFloatField::GetAsCurrency() const { return db::Currency::FromDouble(GetAsFloat()); }
void TFloatField::SetAsStringImpl(const String& value) { SetStoredData(ToStorage(Variant(value))); }
void TFloatField::SetAsIntegerImpl(Integer value) { SetStoredData(ToStorage(Variant(static_cast<double>(value)))); }
void TFloatField::SetAsLargeIntImpl(Int64 value) { SetStoredData(ToStorage(Variant(static_cast<double>(value)))); }
void TFloatField::SetAsFloatImpl(double value) { SetStoredData(ToStorage(Variant(value))); }
void TFloatField::SetAsCurrencyImpl(db::Currency value) { SetStoredData(ToStorage(Variant(value.ToDouble()))); }
void TFloatField::SetVarValue(const Variant& value) { SetStoredData(ToStorage(value)); }
// A format string has precedence over the currency layout, and that over the general layout. The
// currency layout is for display alone: text for editing stays a plain number, as the characters
// this field accepts include no currency sign.
String TFloatField::GetText(bool displayText) const {
  Variant v = GetData();
  if (isNullValue(v)) return String();
  double d = v.AsDouble();
  const rtl::TFormatSettings& fs = Settings();
  const String& fmt = displayText ? DisplayFormat() : EditFormat();
  if (!fmt.empty()) return rtl::FormatFloat(fmt, d, fs);
  if (displayText && currency_)
    return rtl::FloatToStrF(d, rtl::TFloatFormat::ffCurrency, precision_, fs.CurrencyDecimals, fs);
  return rtl::FloatToStrF(d, rtl::TFloatFormat::ffGeneral, precision_, 0, fs);
}

void TFloatField::Published(rtl::PropTable<TFloatField>& p) {
  p.Bool("Currency", &TFloatField::Currency, &TFloatField::SetCurrency).Default(false);
}
void TBCDField::Published(rtl::PropTable<TBCDField>& p) {
  p.Bool("Currency", &TBCDField::Currency, &TBCDField::SetCurrency).Default(false);
}
void TFMTBCDField::Published(rtl::PropTable<TFMTBCDField>& p) {
  p.Bool("Currency", &TFMTBCDField::Currency, &TFMTBCDField::SetCurrency).Default(false);
}
TCurrencyField::TCurrencyField(rtl::TComponent* owner) : TFloatField(owner) {
  SetDataType(ftCurrency);
  // This flag makes GetText show the value in the currency layout when no display format is set.
  SetCurrency(true);
}
TSingleField::TSingleField(rtl::TComponent* owner) : TFloatField(owner) {
  SetDataType(ftSingle);
  SetPrecision(7);
}
// Narrows the value to a float for callers that read a variant; the stored value is not changed by
// it.
Variant TSingleField::GetAsVariant() const {
  Variant v = GetData();
  return isNullValue(v) ? Null() : Variant(static_cast<float>(v.AsDouble()));
}
TExtendedField::TExtendedField(rtl::TComponent* owner) : TFloatField(owner) {
  SetDataType(ftExtended);
  SetPrecision(18);
}

// --- TBCDField ---------------------------------------------------------------------------
TBCDField::TBCDField(rtl::TComponent* owner) : TNumericField(owner) {
  SetDataType(ftBCD);
  SetSize(4);
  SetValidChars(charsOf(u"+-0123456789.,"));
}
// The value is held as a Currency, whatever type it arrives in, and so has four decimal places at
// most.
Variant TBCDField::ToStorage(const Variant& value) const {
  if (isNullValue(value)) return Null();
  return Variant(currencyFromVariant(value, Settings()));
}
Variant TBCDField::GetAsVariant() const { return TField::GetAsVariant(); }
String TBCDField::GetAsString() const {
  Variant v = GetData();
  return isNullValue(v) ? String() : rtl::CurrToStr(v.AsCurrency(), Settings());
}
Integer TBCDField::GetAsInteger() const { return static_cast<Integer>(std::llround(GetAsFloat())); }
Int64 TBCDField::GetAsLargeInt() const { return static_cast<Int64>(std::llround(GetAsFloat())); }
// Reading as a float or an integer goes through GetAsCurrency, which turns null into zero, so
// these getters need no null test of their own.
double TBCDField::GetAsFloat() const { return GetAsCurrency().ToDouble(); }
db::Currency TBCDField::GetAsCurrency() const {
  Variant v = GetData();
  return isNullValue(v) ? db::Currency{} : v.AsCurrency();
}
rtl::TBcd TBCDField::GetAsBCD() const { return rtl::CurrToBcd(GetAsCurrency()); }
void TBCDField::SetAsStringImpl(const String& value) { SetStoredData(ToStorage(Variant(value))); }
void TBCDField::SetAsIntegerImpl(Integer value) { SetStoredData(ToStorage(Variant(value))); }
void TBCDField::SetAsLargeIntImpl(Int64 value) { SetStoredData(ToStorage(Variant(static_cast<long long>(value)))); }
void TBCDField::SetAsFloatImpl(double value) { SetStoredData(ToStorage(Variant(value))); }
// A Currency needs no conversion for this field, so it is passed to SetData as it is. The BCD
// setter below reduces its number to a Currency first.
void TBCDField::SetAsCurrencyImpl(db::Currency value) { SetData(Variant(value)); }
void TBCDField::SetAsBCDImpl(const rtl::TBcd& value) { SetData(Variant(rtl::BcdToCurr(value))); }
void TBCDField::SetVarValue(const Variant& value) { SetStoredData(ToStorage(value)); }
// Chooses the layout in the same order as TFloatField::GetText, but formats from the Currency and
// so avoids a detour through double.
String TBCDField::GetText(bool displayText) const {
  Variant v = GetData();
  if (isNullValue(v)) return String();
  db::Currency c = v.AsCurrency();
  const rtl::TFormatSettings& fs = Settings();
  const String& fmt = displayText ? DisplayFormat() : EditFormat();
  if (!fmt.empty()) return rtl::FormatCurr(fmt, c, fs);
  if (displayText && currency_) return rtl::CurrToStrF(c, rtl::TFloatFormat::ffCurrency, fs.CurrencyDecimals, fs);
  return rtl::CurrToStr(c, fs);
}

// --- TFMTBCDField ---------------------------------------------------------------------
TFMTBCDField::TFMTBCDField(rtl::TComponent* owner) : TNumericField(owner) {
  SetDataType(ftFMTBcd);
  SetSize(8);
  SetValidChars(charsOf(u"+-0123456789.,"));
}
// Each kind of input takes the most exact way to a BCD number, and the conversion through double
// is left for what no earlier test has claimed. The order of the tests matters for that reason.
Variant TFMTBCDField::ToStorage(const Variant& value) const {
  if (isNullValue(value)) return Null();
  if (rtl::VarIsFMTBcd(value)) return value;
  if (VarIsStr(value)) return rtl::VarFMTBcdCreate(bcdFromText(value, Settings()));
  // Integers go through text because a double cannot hold every Int64: 9007199254740993 would come
  // out as 9007199254740992. The invariant settings keep local separators out of this internal
  // step.
  if (rtl::VarIsOrdinal(value))
    return rtl::VarFMTBcdCreate(rtl::StrToBcd(rtl::IntToStr(value.AsInt64()), rtl::TFormatSettings::Invariant()));
  if (rtl::VarType(value) == rtl::varCurrency) return rtl::VarFMTBcdCreate(rtl::CurrToBcd(value.AsCurrency()));
  return rtl::VarFMTBcdCreate(rtl::DoubleToBcd(value.AsDouble(Settings())));
}
Variant TFMTBCDField::GetAsVariant() const { return TField::GetAsVariant(); }
String TFMTBCDField::GetAsString() const {
  Variant v = GetData();
  return isNullValue(v) ? String() : rtl::BcdToStr(rtl::VarToBcd(v), Settings());
}
// Passes through a double, so integers beyond 2 to the 53rd power may lose their last digits
// before rounding.
Integer TFMTBCDField::GetAsInteger() const { return static_cast<Integer>(std::llround(GetAsFloat())); }
Int64 TFMTBCDField::GetAsLargeInt() const { return static_cast<Int64>(std::llround(GetAsFloat())); }
double TFMTBCDField::GetAsFloat() const {
  Variant v = GetData();
  return isNullValue(v) ? 0.0 : rtl::BcdToDouble(rtl::VarToBcd(v));
}
db::Currency TFMTBCDField::GetAsCurrency() const {
  Variant v = GetData();
  return isNullValue(v) ? db::Currency{} : rtl::BcdToCurr(rtl::VarToBcd(v));
}
rtl::TBcd TFMTBCDField::GetAsBCD() const {
  Variant v = GetData();
  return isNullValue(v) ? rtl::TBcd{} : rtl::VarToBcd(v);
}
void TFMTBCDField::SetAsStringImpl(const String& value) { SetStoredData(ToStorage(Variant(value))); }
void TFMTBCDField::SetAsIntegerImpl(Integer value) { SetStoredData(ToStorage(Variant(value))); }
void TFMTBCDField::SetAsLargeIntImpl(Int64 value) { SetStoredData(ToStorage(Variant(static_cast<long long>(value)))); }
void TFMTBCDField::SetAsFloatImpl(double value) { SetStoredData(ToStorage(Variant(value))); }
void TFMTBCDField::SetAsCurrencyImpl(db::Currency value) { SetStoredData(ToStorage(Variant(value))); }
void TFMTBCDField::SetAsBCDImpl(const rtl::TBcd& value) { SetData(rtl::VarFMTBcdCreate(value)); }
void TFMTBCDField::SetVarValue(const Variant& value) { SetStoredData(ToStorage(value)); }
// A format string or the currency layout works on a double, while the plain text is written from
// the BCD number and keeps its digits.
String TFMTBCDField::GetText(bool displayText) const {
  Variant v = GetData();
  if (isNullValue(v)) return String();
  const rtl::TFormatSettings& fs = Settings();
  const String& fmt = displayText ? DisplayFormat() : EditFormat();
  rtl::TBcd bcd = rtl::VarToBcd(v);
  if (!fmt.empty()) return rtl::FormatFloat(fmt, rtl::BcdToDouble(bcd), fs);
  if (displayText && currency_)
    return rtl::FloatToStrF(rtl::BcdToDouble(bcd), rtl::TFloatFormat::ffCurrency, 18, fs.CurrencyDecimals, fs);
  return rtl::BcdToStr(bcd, fs);
}

// --- TBooleanField -----------------------------------------------------------------------
TBooleanField::TBooleanField(rtl::TComponent* owner) : TField(owner) { SetDataType(ftBoolean); }
// The part of displayValues_ before the semicolon stands for true and the part after it for false.
// "Yes;No" gives Yes and No; "Yes" alone gives Yes and an empty text for false.
String TBooleanField::trueText() const {
  if (displayValues_.empty()) return u"True";
  size_t p = displayValues_.find(u';');
  return p == String::npos ? displayValues_ : displayValues_.substr(0, p);
}
String TBooleanField::falseText() const {
  if (displayValues_.empty()) return u"False";
  size_t p = displayValues_.find(u';');
  return p == String::npos ? String() : displayValues_.substr(p + 1);
}
// Text is compared with the field's own words first, ignoring case, and a leading part is enough:
// with "Yes;No", "y" is true and "n" is false. True is tested before false, so with "On;Off" a
// bare "o" gives true. What matches neither is left to the general conversion.
Variant TBooleanField::ToStorage(const Variant& value) const {
  if (isNullValue(value)) return Null();
  if (VarIsStr(value)) {
    String text = rtl::Trim(rtl::VarToStr(value));
    String t = trueText(), f = falseText();
    // Empty text would count as the beginning of any word and so pass for true; it skips the
    // comparison.
    if (!text.empty()) {
      if (rtl::AnsiSameText(text, t) || (!t.empty() && rtl::StartsText(text, t))) return Variant(true);
      if (rtl::AnsiSameText(text, f) || (!f.empty() && rtl::StartsText(text, f))) return Variant(false);
    }
    bool b;
    if (rtl::TryStrToBool(text, b)) return Variant(b);
    throw rtl::EConvertError(quoted(text, u"is not a valid boolean value"));
  }
  return Variant(value.AsBoolean(Settings()));
}
Variant TBooleanField::GetAsVariant() const { return TField::GetAsVariant(); }
// Returns the field's own words, which ToStorage understands again, and not a fixed True or False.
String TBooleanField::GetAsString() const {
  Variant v = GetData();
  if (isNullValue(v)) return String();
  return v.AsBoolean() ? trueText() : falseText();
}
bool TBooleanField::GetAsBoolean() const {
  Variant v = GetData();
  return isNullValue(v) ? false : v.AsBoolean();
}
Integer TBooleanField::GetAsInteger() const { return GetAsBoolean() ? 1 : 0; }
void TBooleanField::SetAsStringImpl(const String& value) { SetStoredData(ToStorage(Variant(value))); }
void TBooleanField::SetAsBooleanImpl(bool value) { SetData(Variant(value)); }
void TBooleanField::SetAsIntegerImpl(Integer value) { SetData(Variant(value != 0)); }
void TBooleanField::SetVarValue(const Variant& value) { SetStoredData(ToStorage(value)); }
String TBooleanField::GetText(bool) const { return GetAsString(); }

// --- date and time ---------------------------------------------------------------------
TDateTimeField::TDateTimeField(rtl::TComponent* owner) : TField(owner) {
  SetDataType(ftDateTime);
  SetValidChars(charsOf(u"0123456789/-:. APMapm"));
}
String TDateTimeField::DefaultFormat() const { return u"c"; }
// The local form is tried first, as a user types it, and the ISO forms after that. The error
// quotes the text as it was given, before trimming.
TDateTime TDateTimeField::ParseText(const String& value) const {
  TDateTime v;
  String text = rtl::Trim(value);
  if (rtl::TryStrToDateTime(text, v, Settings()) || tryParseIso(text, v)) return v;
  throw rtl::EConvertError(quoted(value, u"is not a valid date and time"));
}
// Only text goes through ParseText, for which the date and time fields have versions of their own.
// Other values are converted without it, so those classes also adjust the result in their own
// ToStorage.
Variant TDateTimeField::ToStorage(const Variant& value) const {
  if (isNullValue(value)) return Null();
  if (VarIsStr(value)) return Variant::FromDateTime(ParseText(rtl::VarToStr(value)));
  return Variant::FromDateTime(dateTimeFromNonText(value, Settings()));
}
Variant TDateTimeField::GetAsVariant() const { return TField::GetAsVariant(); }
String TDateTimeField::GetAsString() const { return GetText(false); }
// A null reads as 0.0, which is itself a valid date value; IsNull tells the two apart.
TDateTime TDateTimeField::GetAsDateTime() const {
  Variant v = GetData();
  return isNullValue(v) ? 0.0 : v.AsDateTime();
}
double TDateTimeField::GetAsFloat() const { return GetAsDateTime(); }
rtl::TSQLTimeStamp TDateTimeField::GetAsSQLTimeStamp() const {
  Variant v = GetData();
  return isNullValue(v) ? rtl::TSQLTimeStamp{} : rtl::DateTimeToSQLTimeStamp(v.AsDateTime());
}
void TDateTimeField::SetAsStringImpl(const String& value) { SetStoredData(ToStorage(Variant(value))); }
void TDateTimeField::SetAsDateTimeImpl(TDateTime value) { SetStoredData(ToStorage(Variant::FromDateTime(value))); }
void TDateTimeField::SetAsFloatImpl(double value) { SetStoredData(ToStorage(Variant::FromDateTime(value))); }
void TDateTimeField::SetAsSQLTimeStampImpl(const rtl::TSQLTimeStamp& value) {
  SetStoredData(ToStorage(Variant::FromDateTime(rtl::SQLTimeStampToDateTime(value))));
}
void TDateTimeField::SetVarValue(const Variant& value) { SetStoredData(ToStorage(value)); }
// Tells whether a text, read back, gives the value the field holds, or whether formatting has lost
// part of it. If the field holds 10:20:30 and the text says 10:20, the two differ by 30000
// milliseconds and the answer is false. Text that cannot be read and nulls on either side also
// give false.
bool TDateTimeField::ReadsBackAsValue(const String& text) const {
  const Variant held = GetData();
  if (isNullValue(held)) return false;
  Variant read;
  try {
    read = ToStorage(Variant(text));
  } catch (const rtl::Exception&) {
    return false;
  }
  if (isNullValue(read)) return false;
  // A date is a count of days, so multiplying by 86400000 gives milliseconds. Rounding both sides
  // keeps tiny floating-point differences from counting as a change.
  return std::llround(read.AsDateTime() * 86400000.0) == std::llround(held.AsDateTime() * 86400000.0);
}
String TDateTimeField::GetText(bool displayText) const {
  Variant v = GetData();
  if (isNullValue(v)) return String();
  // The display format applies to display only. Text for editing keeps the default format, which
  // follows the same settings that ParseText reads by.
  String fmt = displayText && !displayFormat_.empty() ? displayFormat_ : DefaultFormat();
  return rtl::FormatDateTime(fmt, v.AsDateTime(), Settings());
}

TDateField::TDateField(rtl::TComponent* owner) : TDateTimeField(owner) { SetDataType(ftDate); }
String TDateField::DefaultFormat() const { return Settings().ShortDateFormat; }
TDateTime TDateField::ParseText(const String& value) const {
  TDateTime v;
  String text = rtl::Trim(value);
  // The ISO forms may carry a time of day, which is cut off: 45352.75 becomes 45352.
  if (rtl::TryStrToDate(text, v, Settings()) || tryParseIso(text, v)) return std::trunc(v);
  throw rtl::EConvertError(quoted(value, u"is not a valid date"));
}
// Cuts the time off once more, because a value that did not arrive as text never passed through
// ParseText. Null is handed on untouched.
Variant TDateField::ToStorage(const Variant& value) const {
  Variant v = TDateTimeField::ToStorage(value);
  return isNullValue(v) ? v : Variant::FromDateTime(std::trunc(v.AsDateTime()));
}

TTimeField::TTimeField(rtl::TComponent* owner) : TDateTimeField(owner) { SetDataType(ftTime); }
String TTimeField::DefaultFormat() const { return Settings().LongTimeFormat; }
// Accepts a time in the form of the settings and nothing else; the ISO forms, which start with a
// date, are not tried.
TDateTime TTimeField::ParseText(const String& value) const {
  TDateTime v;
  if (rtl::TryStrToTime(rtl::Trim(value), v, Settings())) return v;
  throw rtl::EConvertError(quoted(value, u"is not a valid time"));
}
Variant TTimeField::ToStorage(const Variant& value) const {
  Variant v = TDateTimeField::ToStorage(value);
  if (isNullValue(v)) return v;
  double d = v.AsDateTime();
  // Keeps the time of day alone: 45352.25 becomes 0.25, which is six in the morning. The absolute
  // value is needed for dates before day zero, where the fraction still counts forward: -1.25 also
  // means 0.25.
  return Variant::FromDateTime(std::fabs(d - std::trunc(d)));
}

TSQLTimeStampField::TSQLTimeStampField(rtl::TComponent* owner) : TDateTimeField(owner) {
  SetDataType(ftTimeStamp);
}
// The store holds an ordinary date and time; the time stamp variant is built anew on each read.
Variant TSQLTimeStampField::GetAsVariant() const {
  Variant v = GetData();
  return isNullValue(v) ? Null() : rtl::VarSQLTimeStampCreate(v.AsDateTime());
}

// --- TVariantField -----------------------------------------------------------------------
TVariantField::TVariantField(rtl::TComponent* owner) : TField(owner) { SetDataType(ftVariant); }
Variant TVariantField::GetAsVariant() const { return TField::GetAsVariant(); }
String TVariantField::GetAsString() const {
  Variant v = GetData();
  return isNullValue(v) ? String() : rtl::VarToStr(v, Settings());
}
// There is no test for null in these getters: the variant itself decides what a null converts to,
// or whether it raises.
Integer TVariantField::GetAsInteger() const { return GetData().AsInteger(Settings()); }
Int64 TVariantField::GetAsLargeInt() const { return GetData().AsInt64(Settings()); }
double TVariantField::GetAsFloat() const { return GetData().AsDouble(Settings()); }
db::Currency TVariantField::GetAsCurrency() const { return GetData().AsCurrency(Settings()); }
TDateTime TVariantField::GetAsDateTime() const { return GetData().AsDateTime(Settings()); }
bool TVariantField::GetAsBoolean() const { return GetData().AsBoolean(Settings()); }
// Each setter keeps the type it was given, so the field can hold an integer in one record and text
// in the next.
void TVariantField::SetAsStringImpl(const String& value) { SetData(Variant(value)); }
void TVariantField::SetAsIntegerImpl(Integer value) { SetData(Variant(value)); }
void TVariantField::SetAsLargeIntImpl(Int64 value) { SetData(Variant(static_cast<long long>(value))); }
void TVariantField::SetAsFloatImpl(double value) { SetData(Variant(value)); }
void TVariantField::SetAsCurrencyImpl(db::Currency value) { SetData(Variant(value)); }
void TVariantField::SetAsDateTimeImpl(TDateTime value) { SetData(Variant::FromDateTime(value)); }
void TVariantField::SetAsBooleanImpl(bool value) { SetData(Variant(value)); }
void TVariantField::SetVarValue(const Variant& value) { SetData(value); }

// --- binary --------------------------------------------------------------------------------
TBinaryField::TBinaryField(rtl::TComponent* owner) : TField(owner) {}
// The storage form is a byte string. Input that already has it is returned first, before the test
// for text, so raw bytes are not sent through the character conversion.
Variant TBinaryField::ToStorage(const Variant& value) const {
  if (isNullValue(value)) return Null();
  if (rtl::VarType(value) == rtl::varString) return value;
  if (VarIsStr(value)) return Variant::FromAnsiString(rtl::StringToAnsi(rtl::VarToStr(value)));
  if (rtl::VarIsArray(value)) {
    std::string bytes;
    // The bounds are asked of the array, since it need not start at 0, and the upper one is
    // inclusive. An empty array has an upper bound below its lower one and gives an empty byte
    // string.
    for (int i = rtl::VarArrayLowBound(value, 1); i <= rtl::VarArrayHighBound(value, 1); ++i)
      bytes.push_back(static_cast<char>(rtl::VarArrayGet(value, i).AsInteger()));
    return Variant::FromAnsiString(std::move(bytes));
  }
  return Variant::FromAnsiString(value.AsAnsiString(Settings()));
}
Variant TBinaryField::GetAsVariant() const { return TField::GetAsVariant(); }
String TBinaryField::GetAsString() const {
  Variant v = GetData();
  return isNullValue(v) ? String() : rtl::AnsiToString(v.AsAnsiString());
}
// Returns the bytes as stored, where the base class would encode the field's text as UTF-8.
std::string TBinaryField::GetAsBytes() const {
  Variant v = GetData();
  return isNullValue(v) ? std::string() : v.AsAnsiString();
}
void TBinaryField::SetAsStringImpl(const String& value) { SetStoredData(ToStorage(Variant(value))); }
void TBinaryField::SetAsBytesImpl(const std::string& value) { SetData(Variant::FromAnsiString(value)); }
void TBinaryField::SetVarValue(const Variant& value) { SetStoredData(ToStorage(value)); }
// Bytes are not shown; a fixed word takes their place, in capitals when there is data and in small
// letters when the field is null. The blob and graphic fields follow the same convention.
String TBinaryField::GetText(bool) const { return IsNull() ? u"(bytes)" : u"(BYTES)"; }

TBytesField::TBytesField(rtl::TComponent* owner) : TBinaryField(owner) {
  SetDataType(ftBytes);
  SetSize(16);
}
TVarBytesField::TVarBytesField(rtl::TComponent* owner) : TBytesField(owner) {
  SetDataType(ftVarBytes);
}

TBlobField::TBlobField(rtl::TComponent* owner) : TBinaryField(owner) { SetDataType(ftBlob); }
// Reads the whole value just to measure it, which is worth avoiding in a loop over large blobs. A
// null has size 0.
Integer TBlobField::BlobSize() const { return static_cast<Integer>(GetAsBytes().size()); }
String TBlobField::GetText(bool) const { return IsNull() ? u"(blob)" : u"(BLOB)"; }

TMemoField::TMemoField(rtl::TComponent* owner) : TBlobField(owner) { SetDataType(ftMemo); }
// Although it descends from the blob field, a memo is stored as text and not as bytes, so
// characters outside the ANSI code page survive.
Variant TMemoField::ToStorage(const Variant& value) const {
  if (isNullValue(value)) return Null();
  return Variant(rtl::VarToStr(value, Settings()));
}
Variant TMemoField::GetAsVariant() const { return TField::GetAsVariant(); }
String TMemoField::GetAsString() const {
  Variant v = GetData();
  return isNullValue(v) ? String() : rtl::VarToStr(v, Settings());
}
void TMemoField::SetAsStringImpl(const String& value) { SetData(Variant(value)); }
void TMemoField::SetVarValue(const Variant& value) { SetStoredData(ToStorage(value)); }
// Editing gets the full text, while display gets a placeholder that tells by its letter case
// whether there is any.
String TMemoField::GetText(bool displayText) const {
  if (!displayText) return GetAsString();
  return IsNull() ? u"(memo)" : u"(MEMO)";
}

TWideMemoField::TWideMemoField(rtl::TComponent* owner) : TMemoField(owner) { SetDataType(ftWideMemo); }
String TWideMemoField::GetText(bool displayText) const {
  if (!displayText) return GetAsString();
  return IsNull() ? u"(widememo)" : u"(WIDEMEMO)";
}

TGraphicField::TGraphicField(rtl::TComponent* owner) : TBlobField(owner) { SetDataType(ftGraphic); }
String TGraphicField::GetText(bool) const { return IsNull() ? u"(graphic)" : u"(GRAPHIC)"; }

TAggregateField::TAggregateField(rtl::TComponent* owner) : TField(owner) {
  // This kind makes CanModify answer false, whatever the dataset allows.
  SetFieldKind(fkAggregate);
  SetDataType(ftUnknown);
}
// Works on the field's own value_ and not on GetData, as an aggregate does not belong to a single
// record. The display format and the currency layout apply to numbers for display; everything
// else, text for editing included, is converted plainly.
String TAggregateField::GetText(bool displayText) const {
  if (isNullValue(value_)) return String();
  const rtl::TFormatSettings& fs = Settings();
  if (rtl::VarIsNumeric(value_)) {
    double d = value_.AsDouble();
    if (displayText && !displayFormat_.empty()) return rtl::FormatFloat(displayFormat_, d, fs);
    if (displayText && currency_)
      return rtl::FloatToStrF(d, rtl::TFloatFormat::ffCurrency, 15, fs.CurrencyDecimals, fs);
  }
  return rtl::VarToStr(value_, fs);
}

// --- TFields ------------------------------------------------------------------------------
TFields::~TFields() = default;

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) rtl::ListIndexError(index);
  return fields_[static_cast<size_t>(index)];
}

// Compares pointers, not names, and gives -1 for a field that is not in the list.
int TFields::IndexOf(const TField* field) const {
  auto it = std::find(fields_.begin(), fields_.end(), field);
  return it == fields_.end() ? -1 : static_cast<int>(it - fields_.begin());
}

TField* TFields::FindField(StringView name) const {
  // Names are unique ignoring case, so an exact match is the answer; it
  // spares the locale comparison on the common path (code naming fields as
  // declared).
  const std::size_t bytes = name.size() * sizeof(Char);
  for (TField* f : fields_) {
    const String& n = f->FieldName();
    // Comparing the size and the first character rejects most names before the memory comparison.
    // The test for zero bytes comes first because an empty name has no first character to read.
    if (n.size() == name.size() &&
        (bytes == 0 || (n[0] == name[0] && std::memcmp(n.data(), name.data(), bytes) == 0)))
      return f;
  }
  // Only after no name matched exactly is the list searched again ignoring case, so a field
  // spelled exactly as asked is found first.
  for (TField* f : fields_)
    if (rtl::AnsiSameText(f->FieldName(), name)) return f;
  return nullptr;
}

TField* TFields::FieldByName(StringView name) const {
  TField* f = FindField(name);
  if (!f) DatabaseErrorFmt(u"Field '%s' not found", {String(name)}, dataSet_);
  return f;
}

// Fields of other kinds are passed over even if their number matches. A miss returns null, in
// contrast to FieldByName, which raises.
TField* TFields::FieldByNumber(Integer fieldNo) const {
  for (TField* f : fields_)
    if (f->FieldNo() == fieldNo && f->FieldKind() == fkData) return f;
  return nullptr;
}

// Appends the pointer without checking the name or taking ownership; SetDataSet has called
// CheckFieldName before a field gets this far.
void TFields::Add(TField* field) { fields_.push_back(field); }

// A field that is not in the list is ignored, and the order of the remaining ones is kept.
void TFields::Remove(TField* field) {
  auto it = std::find(fields_.begin(), fields_.end(), field);
  if (it != fields_.end()) fields_.erase(it);
}

// Because FindField ignores case, "NAME" is a duplicate of "Name". The name must be checked before
// its field joins the list, or the field would be found as its own duplicate.
void TFields::CheckFieldName(StringView name) const {
  if (name.empty()) DatabaseError(u"Field name missing", dataSet_);
  if (FindField(name)) DatabaseErrorFmt(u"Duplicate field name '%s'", {String(name)}, dataSet_);
}

// The new index counts positions after the field has been taken out. In A, B, C, moving 0 to 2
// leaves B, C and then inserts at 2, giving B, C, A. The current index is checked by Fields, but
// the new one must already lie between 0 and the count less one, as SetIndex ensures.
void TFields::Move(int curIndex, int newIndex) {
  TField* f = Fields(curIndex);
  fields_.erase(fields_.begin() + curIndex);
  fields_.insert(fields_.begin() + newIndex, f);
}

}  // namespace db
