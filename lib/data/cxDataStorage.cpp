/*
 * Keeps records as raw byte blocks and gives typed access to the fields in them. A value type
 * moves one kind of value between a slot, a Variant, a stream and a comparison; a value definition
 * adds the offsets, null flag and optional display text; a definition list lays the fields out;
 * the storage owns the blocks. Data records count up from 0, internal records down from -1 and use
 * a second list of twin definitions. Adding or removing a field converts the blocks, while
 * changing a storage option drops their values. Blocks must be freed with the layout they were
 * made with, and cached columns hold for one generation number.
 */
#include "lib/data/cxDataStorage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <utility>

#include "lib/core/dxCore.h"
#include "lib/core/dxThreading.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"

namespace data {

using rtl::Int64;
using rtl::Integer;

namespace {

// Slots sit at any byte offset: values move in and out by memcpy.
template <class T>
T load(const Byte* p) {
  T v;
  // Copying bytes avoids both misaligned access and aliasing trouble, but it needs a T that may be
  // copied bytewise.
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void store(Byte* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Reference slots own their block: adopt() hands one to a slot, take()
// hands it back (the slot is left empty).
template <class T>
void adopt(Byte* slot, std::unique_ptr<T> block) {
  // Whatever pointer the slot held is overwritten, not freed, so the slot must be empty or its old
  // block already taken.
  store<T*>(slot, block.release());
}

// An empty slot gives an empty owner. Calling this and ignoring the result is how the types free a
// slot, and since the slot is cleared a second call does nothing.
template <class T>
std::unique_ptr<T> take(Byte* slot) {
  std::unique_ptr<T> block(load<T*>(slot));
  store<T*>(slot, nullptr);
  return block;
}

// Borrows the block without taking ownership. Null means that the slot is empty.
template <class T>
const T* refOf(const void* slot) {
  return load<const T*>(static_cast<const Byte*>(slot));
}

// Stores text into a String slot, reusing the block it has.
void storeText(Byte* slot, String&& text) {
  if (String* current = load<String*>(slot))
    *current = std::move(text);
  else
    adopt(slot, std::make_unique<String>(std::move(text)));
}

constexpr int kRefSize = static_cast<int>(sizeof(void*));

// Compares instead of subtracting, because a difference can overflow: the smallest Integer minus 1
// has no Integer result.
template <class T>
int sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Equal (and not a number) gives 0.
template <class T>
int realCompare(T a, T b) {
  if (a == b || std::isnan(a) || std::isnan(b)) return 0;
  return a > b ? 1 : -1;
}

// The four reference-holding types: an empty reference sorts first.
bool compareEmpty(TcxPreparedValue p1, TcxPreparedValue p2, int& result) {
  // False means both references are present and the caller must compare the contents. True means
  // result is final: 0 for two empty ones, -1 if only the first is empty, 1 if only the second is.
  if (p1 != nullptr && p2 != nullptr) return false;
  result = p1 == p2 ? 0 : (p1 == nullptr ? -1 : 1);
  return true;
}

// The flag must match the one the text was written with, as the two forms are read by different
// routines.
String readText(TStream* stream, bool isUnicode) {
  if (isUnicode) return ReadWideStringFunc(stream);
  return core::dxAnsiStringToString(ReadAnsiStringFunc(stream), 0);
}

void writeText(TStream* stream, rtl::StringView text, bool isUnicode) {
  if (isUnicode)
    WriteWideStringProc(stream, text);
  else
    WriteAnsiStringProc(stream, core::dxStringToAnsiString(text, 0));
}

[[noreturn]] void listIndexError(int index) {
  throw rtl::EListError(u"List index out of bounds (" + rtl::IntToStr(index) + u")");
}

// --- packed decimals -----------------------------------------------------------------
constexpr int kBcdSize = 34;

// Packs a decimal into 34 bytes: digit count, then sign in the top bit with the scale in the low
// six, then two digits a byte, high half first. For -12.50 the bytes are 4, 0x82, 0x12 and 0x50,
// with the rest zero.
void packBcd(const rtl::TBcd& bcd, Byte* out) {
  std::memset(out, 0, kBcdSize);
  const String& text = bcd.Value;
  const bool negative = !text.empty() && text[0] == u'-';
  String digits;
  bool leading = true;
  int scale = 0, afterPoint = -1;
  for (rtl::Char c : text) {
    if (c == u'.') {
      afterPoint = 0;
      // The point ends the run of leading zeros, so 0.05 keeps the digits 0 and 5 with scale 2.
      // Dropping that zero would turn it into 0.5.
      leading = false;
      continue;
    }
    // Passes over the sign, which was read above, and anything else that is not a digit.
    if (c < u'0' || c > u'9') continue;
    // Counts the digits after the point, which becomes the scale. It stays -1 for a number without
    // a point.
    if (afterPoint >= 0) ++afterPoint;
    if (leading && c == u'0') continue;  // leading zeros of the integer part
    leading = false;
    digits.push_back(c);
  }
  scale = afterPoint < 0 ? 0 : afterPoint;
  if (digits.size() > 64) digits.resize(64);  // a TBcd holds at most 64 digits
  out[0] = static_cast<Byte>(digits.size());
  out[1] = static_cast<Byte>((negative ? 0x80 : 0) | (scale & 0x3F));
  for (size_t i = 0; i < digits.size(); ++i) {
    const Byte nibble = static_cast<Byte>(digits[i] - u'0');
    // The buffer was zeroed first, so OR is enough to put the two halves of a byte together.
    out[2 + i / 2] |= i % 2 == 0 ? static_cast<Byte>(nibble << 4) : nibble;
  }
}

rtl::TBcd unpackBcd(const Byte* in) {
  // Count and scale are limited so that the nibble reads stay inside the block and the substr
  // calls below stay inside the digits, whatever bytes the slot holds.
  const int count = std::min<int>(in[0], 64);
  const int scale = std::min<int>(in[1] & 0x3F, count);
  String digits;
  for (int i = 0; i < count; ++i) {
    const Byte b = in[2 + i / 2];
    digits.push_back(static_cast<rtl::Char>(u'0' + ((i % 2 == 0 ? b >> 4 : b & 0x0F) % 10)));
  }
  // With digits 05 and scale 2 the integer part is empty and becomes 0, which gives 0.05. An
  // all-zero slot has no digits at all and reads as plain 0.
  String intPart = digits.substr(0, static_cast<size_t>(count - scale));
  if (intPart.empty()) intPart = u"0";
  rtl::TBcd bcd;
  bcd.Value = intPart;
  if (scale > 0) bcd.Value += u"." + digits.substr(static_cast<size_t>(count - scale));
  // True also for an empty digit string, so a zero never comes out with a minus sign.
  const bool zero = digits.find_first_not_of(u'0') == String::npos;
  if ((in[1] & 0x80) != 0 && !zero) bcd.Value.insert(bcd.Value.begin(), u'-');
  bcd.Precision = static_cast<rtl::Word>(std::max(count, 1));
  bcd.Scale = static_cast<rtl::Word>(scale);
  return bcd;
}

}  // namespace

// --- base value type ---------------------------------------------------------------------

int TcxValueType::Compare(TcxConstDataPtr slot1, TcxConstDataPtr slot2) const {
  // Both slots are prepared first, so a type that keeps its value in a separate block compares the
  // contents and not the pointers.
  return CompareValues(PrepareValueBuffer(slot1), PrepareValueBuffer(slot2));
}
// For types whose value lies wholly in the slot. A type that owns a block must override this, or
// the block leaks.
void TcxValueType::FreeBuffer(TcxDataPtr) const {}
int TcxValueType::GetDataSize() const { return 0; }
Variant TcxValueType::GetDataValue(TcxConstDataPtr) const { return rtl::Null(); }

// Goes through the Variant. Only a variant error becomes empty text; other exceptions reach the
// caller.
String TcxValueType::GetDefaultDisplayText(TcxConstDataPtr slot, const rtl::TFormatSettings& fs) const {
  try {
    return rtl::VarToStr(GetDataValue(slot), fs);
  } catch (const rtl::EVariantError&) {
    return String();
  }
}

// The general stream form, a whole Variant, for types without a pair of their own. It must stay
// the counterpart of WriteDataValue below.
void TcxValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  SetDataValue(slot, ReadVariantFunc(stream));
}
void TcxValueType::SetDataValue(TcxDataPtr, const Variant&) const {}
void TcxValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  WriteVariantProc(stream, GetDataValue(slot));
}

// The display text functions work on the separate text slot, which has the same form for every
// value type: a reference to an owned String, empty at first.
void TcxValueType::FreeTextBuffer(TcxDataPtr textSlot) { take<String>(textSlot); }

String TcxValueType::GetDisplayText(TcxConstDataPtr textSlot) {
  const String* text = refOf<String>(textSlot);
  return text ? *text : String();
}

void TcxValueType::SetDisplayText(TcxDataPtr textSlot, rtl::StringView text) { storeText(textSlot, String(text)); }

void TcxValueType::ReadDisplayText(TcxDataPtr textSlot, TStream* stream, bool isUnicode) {
  storeText(textSlot, readText(stream, isUnicode));
}

// An empty slot is written as empty text, so the reader finds a string to read either way.
void TcxValueType::WriteDisplayText(TcxConstDataPtr textSlot, TStream* stream, bool isUnicode) {
  const String* text = refOf<String>(textSlot);
  writeText(stream, text ? rtl::StringView(*text) : rtl::StringView(), isUnicode);
}

// Comparing through Variants works for any type but builds two of them each time, which is why the
// types below compare their slots directly.
int TcxValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  return VarCompare(GetValue(p1), GetValue(p2));
}
Variant TcxValueType::GetValue(TcxPreparedValue prepared) const {
  return GetDataValue(static_cast<TcxConstDataPtr>(prepared));
}
TVarType TcxValueType::GetVarType() const { return rtl::varVariant; }

// Also converts: on success value holds the type's own kind, so the text 12 checked against
// Integer comes back as the number 12. If the conversion raises, the assignment never happens and
// value is unchanged.
bool TcxValueType::IsValueValid(Variant& value) const {
  // Null fits every type, and a type of the general variant kind takes anything as it is.
  if (rtl::VarIsNull(value) || GetVarType() == rtl::varVariant) return true;
  try {
    value = rtl::VarAsType(value, GetVarType());
    return true;
  } catch (const rtl::EVariantError&) {
    return false;
  } catch (const rtl::EConvertError&) {
    return false;
  }
}

bool TcxValueType::IsString() const { return false; }
// By default the prepared value is the slot's own address. Types that hold a reference return the
// block it points to, so their prepared value may be null.
TcxPreparedValue TcxValueType::PrepareValueBuffer(TcxConstDataPtr slot) const { return slot; }

// Each type has one shared instance, made at its first use. Type checks in this file compare these
// addresses, so no second instance may be made.
#define CX_VALUE_TYPE_INSTANCE(Name, Caption)        \
  TcxValueTypeClass Name::Instance() {               \
    static const Name instance(Caption);             \
    return &instance;                                \
  }

// --- String -------------------------------------------------------------------------------
CX_VALUE_TYPE_INSTANCE(TcxStringValueType, u"String")

int TcxStringValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  int result;
  // Settles the empty cases, so both pointers can be followed below.
  if (compareEmpty(p1, p2, result)) return result;
  return rtl::CompareStr(*StringOf(p1), *StringOf(p2));
}
// The block that comes back is dropped at once, which deletes it.
void TcxStringValueType::FreeBuffer(TcxDataPtr slot) const { take<String>(slot); }
int TcxStringValueType::GetDataSize() const { return kRefSize; }
Variant TcxStringValueType::GetDataValue(TcxConstDataPtr slot) const { return GetValue(PrepareValueBuffer(slot)); }
// Returns the text straight from the block. No Variant is built and the format settings have no
// part in it.
String TcxStringValueType::GetDefaultDisplayText(TcxConstDataPtr slot, const rtl::TFormatSettings&) const {
  const String* text = StringOf(PrepareValueBuffer(slot));
  return text ? *text : String();
}
Variant TcxStringValueType::GetValue(TcxPreparedValue prepared) const {
  // No block means Null, while a block with empty text gives an empty string. The two stay
  // distinct as Variants.
  const String* text = StringOf(prepared);
  return text ? Variant(*text) : rtl::Null();
}
TVarType TcxStringValueType::GetVarType() const { return rtl::varUString; }
bool TcxStringValueType::IsString() const { return true; }
TcxPreparedValue TcxStringValueType::PrepareValueBuffer(TcxConstDataPtr slot) const { return refOf<String>(slot); }

void TcxStringValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool isUnicode) const {
  storeText(slot, readText(stream, isUnicode));
}

void TcxStringValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  // Bytes of an array are text in the system code page.
  String text = rtl::VarIsArray(value) ? core::dxAnsiStringToString(core::dxVariantToAnsiString(value), 0)
                                       : rtl::VarToStr(value);
  // The text is complete before the slot is touched, so a conversion that raises leaves the old
  // value in place.
  storeText(slot, std::move(text));
}

void TcxStringValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool isUnicode) const {
  const String* text = refOf<String>(slot);
  writeText(stream, text ? rtl::StringView(*text) : rtl::StringView(), isUnicode);
}

// --- WideString -----------------------------------------------------------------------------
CX_VALUE_TYPE_INSTANCE(TcxWideStringValueType, u"WideString")

int TcxWideStringValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  // Here an empty reference counts as empty text and the two compare equal, unlike the String
  // type, where the empty reference sorts first.
  static const String kEmpty;
  const String* a = StringOf(p1);
  const String* b = StringOf(p2);
  const int c = rtl::CompareStr(a ? *a : kEmpty, b ? *b : kEmpty);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
Variant TcxWideStringValueType::GetDataValue(TcxConstDataPtr slot) const {
  return GetValue(PrepareValueBuffer(slot));
}
Variant TcxWideStringValueType::GetValue(TcxPreparedValue prepared) const {
  const String* text = StringOf(prepared);
  return text ? Variant::FromOleStr(*text) : rtl::Null();
}
TVarType TcxWideStringValueType::GetVarType() const { return rtl::varOleStr; }

// The stream is read before the old block is released, so a failed read keeps the old value. The
// flag is ignored because this type is always streamed as wide text.
void TcxWideStringValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  auto block = std::make_unique<String>(ReadWideStringFunc(stream));
  take<String>(slot);
  adopt(slot, std::move(block));
}

void TcxWideStringValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  // Null empties the slot instead of storing an empty string, so reading it back gives Null again.
  if (rtl::VarIsNull(value)) {
    take<String>(slot);
    return;
  }
  auto block = std::make_unique<String>(rtl::VarToStr(value));
  // The old block has to go first, as adopt overwrites the pointer without freeing it.
  take<String>(slot);
  adopt(slot, std::move(block));
}

void TcxWideStringValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  const String* text = refOf<String>(slot);
  WriteWideStringProc(stream, text ? rtl::StringView(*text) : rtl::StringView());
}

// --- fixed-size numbers ----------------------------------------------------------------------
CX_VALUE_TYPE_INSTANCE(TcxSmallintValueType, u"Smallint")
int TcxSmallintValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  // Both operands widen to int, so the difference cannot overflow: the largest is 32767 - (-32768)
  // = 65535.
  return int{load<rtl::SmallInt>(static_cast<const Byte*>(p1))} - load<rtl::SmallInt>(static_cast<const Byte*>(p2));
}
int TcxSmallintValueType::GetDataSize() const { return 2; }
Variant TcxSmallintValueType::GetDataValue(TcxConstDataPtr slot) const {
  return Variant(static_cast<short>(load<rtl::SmallInt>(slot)));
}
TVarType TcxSmallintValueType::GetVarType() const { return rtl::varSmallint; }
void TcxSmallintValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  store(slot, stream->ReadInt16());
}
void TcxSmallintValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, static_cast<rtl::SmallInt>(value.AsInt64()));
}
void TcxSmallintValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  stream->WriteInt16(load<rtl::SmallInt>(slot));
}

CX_VALUE_TYPE_INSTANCE(TcxIntegerValueType, u"Integer")
int TcxIntegerValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  // Uses sign and not a subtraction, since the difference of two 32-bit values may not fit in 32
  // bits.
  return sign(load<Integer>(static_cast<const Byte*>(p1)), load<Integer>(static_cast<const Byte*>(p2)));
}
int TcxIntegerValueType::GetDataSize() const { return 4; }
Variant TcxIntegerValueType::GetDataValue(TcxConstDataPtr slot) const {
  return Variant(static_cast<int>(load<Integer>(slot)));
}
TVarType TcxIntegerValueType::GetVarType() const { return rtl::varInteger; }
void TcxIntegerValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  store(slot, stream->ReadInt32());
}
void TcxIntegerValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, static_cast<Integer>(value.AsInt64()));
}
void TcxIntegerValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  stream->WriteInt32(load<Integer>(slot));
}

CX_VALUE_TYPE_INSTANCE(TcxWordValueType, u"Word")
int TcxWordValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  // Word values are unsigned, 0 to 65535, so the int difference fits and 65535 sorts above 1.
  return int{load<rtl::Word>(static_cast<const Byte*>(p1))} - load<rtl::Word>(static_cast<const Byte*>(p2));
}
int TcxWordValueType::GetDataSize() const { return 2; }
Variant TcxWordValueType::GetDataValue(TcxConstDataPtr slot) const {
  return Variant(static_cast<unsigned short>(load<rtl::Word>(slot)));
}
TVarType TcxWordValueType::GetVarType() const { return rtl::varWord; }
void TcxWordValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const { store(slot, stream->ReadWord()); }
void TcxWordValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, static_cast<rtl::Word>(value.AsInt64()));
}
void TcxWordValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  stream->WriteWord(load<rtl::Word>(slot));
}

CX_VALUE_TYPE_INSTANCE(TcxBooleanValueType, u"Boolean")
int TcxBooleanValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  // The slot holds 0 or 1, so False sorts before True.
  return int{*static_cast<const Byte*>(p1)} - *static_cast<const Byte*>(p2);
}
int TcxBooleanValueType::GetDataSize() const { return 1; }
Variant TcxBooleanValueType::GetDataValue(TcxConstDataPtr slot) const { return Variant(*slot != 0); }
String TcxBooleanValueType::GetDefaultDisplayText(TcxConstDataPtr slot, const rtl::TFormatSettings& fs) const {
  try {
    return rtl::VarToStr(GetDataValue(slot), fs);
  } catch (const rtl::EVariantError&) {
    return String();
  }
}
TVarType TcxBooleanValueType::GetVarType() const { return rtl::varBoolean; }
// Any non-zero byte is stored as 1. The comparison subtracts the bytes and relies on True having a
// single form.
void TcxBooleanValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  *slot = stream->ReadByte() != 0 ? 1 : 0;
}
void TcxBooleanValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  *slot = value.AsBoolean() ? 1 : 0;
}
void TcxBooleanValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  stream->WriteByte(*slot != 0 ? 1 : 0);
}

CX_VALUE_TYPE_INSTANCE(TcxSingleValueType, u"Single")
int TcxSingleValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  return realCompare(load<float>(static_cast<const Byte*>(p1)), load<float>(static_cast<const Byte*>(p2)));
}
int TcxSingleValueType::GetDataSize() const { return 4; }
Variant TcxSingleValueType::GetDataValue(TcxConstDataPtr slot) const { return Variant(load<float>(slot)); }
TVarType TcxSingleValueType::GetVarType() const { return rtl::varSingle; }
void TcxSingleValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  store(slot, stream->ReadSingle());
}
// The value passes through double and is rounded to the nearest float, so what is read back may
// differ slightly from what was set.
void TcxSingleValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, static_cast<float>(value.AsDouble()));
}
void TcxSingleValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  stream->WriteSingle(load<float>(slot));
}

CX_VALUE_TYPE_INSTANCE(TcxFloatValueType, u"Float")
int TcxFloatValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  return realCompare(load<double>(static_cast<const Byte*>(p1)), load<double>(static_cast<const Byte*>(p2)));
}
int TcxFloatValueType::GetDataSize() const { return 8; }
Variant TcxFloatValueType::GetDataValue(TcxConstDataPtr slot) const { return Variant(load<double>(slot)); }
TVarType TcxFloatValueType::GetVarType() const { return rtl::varDouble; }
// Paired with WriteFloatProc below. DateTime uses the plain double calls of the stream instead, so
// the two types do not share a reader or writer here.
void TcxFloatValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  double d;
  ReadFloatProc(stream, d);
  store(slot, d);
}
void TcxFloatValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, value.AsDouble());
}
void TcxFloatValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  WriteFloatProc(stream, load<double>(slot));
}

CX_VALUE_TYPE_INSTANCE(TcxCurrencyValueType, u"Currency")
int TcxCurrencyValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  // Compares the scaled integers, which is exact and has no rounding.
  return sign(load<Int64>(static_cast<const Byte*>(p1)), load<Int64>(static_cast<const Byte*>(p2)));
}
int TcxCurrencyValueType::GetDataSize() const { return 8; }
// The slot holds the scaled integer and not a floating number, so the value must be built with
// FromScaled.
Variant TcxCurrencyValueType::GetDataValue(TcxConstDataPtr slot) const {
  return Variant(rtl::Currency::FromScaled(load<Int64>(slot)));
}
TVarType TcxCurrencyValueType::GetVarType() const { return rtl::varCurrency; }
void TcxCurrencyValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  store(slot, stream->ReadInt64());
}
void TcxCurrencyValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, value.AsCurrency().value);
}
void TcxCurrencyValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  stream->WriteInt64(load<Int64>(slot));
}

CX_VALUE_TYPE_INSTANCE(TcxDateTimeValueType, u"DateTime")
int TcxDateTimeValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  // Date-times are kept as doubles and ordered by their numeric value.
  return realCompare(load<double>(static_cast<const Byte*>(p1)), load<double>(static_cast<const Byte*>(p2)));
}
int TcxDateTimeValueType::GetDataSize() const { return 8; }
Variant TcxDateTimeValueType::GetDataValue(TcxConstDataPtr slot) const {
  return Variant::FromDateTime(load<double>(slot));
}
String TcxDateTimeValueType::GetDefaultDisplayText(TcxConstDataPtr slot, const rtl::TFormatSettings& fs) const {
  try {
    return rtl::VarToStr(GetDataValue(slot), fs);
  } catch (const rtl::EVariantError&) {
    // If the Variant route raises, the raw number is formatted as a date-time directly, so the
    // cell still gets a text.
    return rtl::DateTimeToStr(load<double>(slot), fs);
  }
}
TVarType TcxDateTimeValueType::GetVarType() const { return rtl::varDate; }
void TcxDateTimeValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  store(slot, stream->ReadDouble());
}
void TcxDateTimeValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, value.AsDateTime());
}
void TcxDateTimeValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  stream->WriteDouble(load<double>(slot));
}

CX_VALUE_TYPE_INSTANCE(TcxLargeIntValueType, u"LargeInt")
int TcxLargeIntValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  return sign(load<Int64>(static_cast<const Byte*>(p1)), load<Int64>(static_cast<const Byte*>(p2)));
}
int TcxLargeIntValueType::GetDataSize() const { return 8; }
Variant TcxLargeIntValueType::GetDataValue(TcxConstDataPtr slot) const {
  return Variant(static_cast<long long>(load<Int64>(slot)));
}
TVarType TcxLargeIntValueType::GetVarType() const { return rtl::varInt64; }
void TcxLargeIntValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  store(slot, stream->ReadInt64());
}
void TcxLargeIntValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, value.AsInt64());
}
void TcxLargeIntValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  stream->WriteInt64(load<Int64>(slot));
}

// --- FMTBcd and SQL time stamps ------------------------------------------------------------------
CX_VALUE_TYPE_INSTANCE(TcxFMTBcdValueType, u"FMTBcd")
int TcxFMTBcdValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  // The packed bytes cannot be compared as they are, since sign and scale come before the digits.
  // Both values are unpacked on every call, which makes this dearer than the other numeric
  // comparisons.
  return rtl::BcdCompare(unpackBcd(static_cast<const Byte*>(p1)), unpackBcd(static_cast<const Byte*>(p2)));
}
int TcxFMTBcdValueType::GetDataSize() const { return kBcdSize; }
Variant TcxFMTBcdValueType::GetDataValue(TcxConstDataPtr slot) const {
  return rtl::VarFMTBcdCreate(unpackBcd(slot));
}
String TcxFMTBcdValueType::GetDefaultDisplayText(TcxConstDataPtr slot, const rtl::TFormatSettings& fs) const {
  return rtl::BcdToStr(unpackBcd(slot), fs);
}
TVarType TcxFMTBcdValueType::GetVarType() const { return rtl::VarFMTBcd(); }
void TcxFMTBcdValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  Byte packed[kBcdSize];
  // Packed into a local buffer first: if the conversion raises, the slot still holds its old value
  // whole.
  packBcd(rtl::VarToBcd(value), packed);
  std::memcpy(slot, packed, kBcdSize);
}

// GetDataSize returns the fixed number 16 and the stamp is copied bytewise, so a change in the
// structure's size must stop the build.
static_assert(sizeof(rtl::TSQLTimeStamp) == 16, "the slot holds the stamp as it is");

CX_VALUE_TYPE_INSTANCE(TcxSQLTimeStampValueType, u"SQLTimeStamp")
int TcxSQLTimeStampValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  const auto a = load<rtl::TSQLTimeStamp>(static_cast<const Byte*>(p1));
  const auto b = load<rtl::TSQLTimeStamp>(static_cast<const Byte*>(p2));
  // From the largest unit down: the first field that differs decides and gives the sign of the
  // result.
  if (a.Year != b.Year) return a.Year - b.Year;
  if (a.Month != b.Month) return a.Month - b.Month;
  if (a.Day != b.Day) return a.Day - b.Day;
  if (a.Hour != b.Hour) return a.Hour - b.Hour;
  if (a.Minute != b.Minute) return a.Minute - b.Minute;
  if (a.Second != b.Second) return a.Second - b.Second;
  // The unsigned fractions are subtracted smaller from larger, the distance is capped at the
  // largest int, and the sign is put back. Fractions 2 and 5 give -3.
  return sign(a.Fractions, b.Fractions) * static_cast<int>(std::min<rtl::LongWord>(
                                              a.Fractions > b.Fractions ? a.Fractions - b.Fractions
                                                                        : b.Fractions - a.Fractions,
                                              std::numeric_limits<int>::max()));
}
int TcxSQLTimeStampValueType::GetDataSize() const { return 16; }
// The Variant handed out is a date-time, so the base class's stream form, which writes this
// Variant, carries a date-time as well.
Variant TcxSQLTimeStampValueType::GetDataValue(TcxConstDataPtr slot) const {
  return Variant::FromDateTime(rtl::SQLTimeStampToDateTime(load<rtl::TSQLTimeStamp>(slot)));
}
TVarType TcxSQLTimeStampValueType::GetVarType() const { return rtl::VarSQLTimeStamp(); }
void TcxSQLTimeStampValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, rtl::VarToSQLTimeStamp(value));
}

// --- Variant ---------------------------------------------------------------------------------------
CX_VALUE_TYPE_INSTANCE(TcxVariantValueType, u"Variant")
int TcxVariantValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  int result;
  // Only when both references exist can the two Variants below be read.
  if (compareEmpty(p1, p2, result)) return result;
  // Records are sorted and grouped by this: values of kinds that cannot be
  // compared still order consistently.
  return VarSortCompare(*static_cast<const Variant*>(p1), *static_cast<const Variant*>(p2));
}
void TcxVariantValueType::FreeBuffer(TcxDataPtr slot) const { take<Variant>(slot); }
int TcxVariantValueType::GetDataSize() const { return kRefSize; }
Variant TcxVariantValueType::GetDataValue(TcxConstDataPtr slot) const { return GetValue(PrepareValueBuffer(slot)); }
Variant TcxVariantValueType::GetValue(TcxPreparedValue prepared) const {
  const auto* v = static_cast<const Variant*>(prepared);
  return v ? *v : rtl::Null();
}
TcxPreparedValue TcxVariantValueType::PrepareValueBuffer(TcxConstDataPtr slot) const { return refOf<Variant>(slot); }
void TcxVariantValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  // An existing block is assigned in place, which saves an allocation for each repeated set.
  if (Variant* current = load<Variant*>(slot))
    *current = value;
  else
    adopt(slot, std::make_unique<Variant>(value));
}

// --- Object ----------------------------------------------------------------------------------------
CX_VALUE_TYPE_INSTANCE(TcxObjectValueType, u"Object")
int TcxObjectValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  // The prepared value is the slot, so this compares the addresses stored in the two slots. Equal
  // means the same object; the order of different objects has no further meaning.
  return sign(load<std::uintptr_t>(static_cast<const Byte*>(p1)), load<std::uintptr_t>(static_cast<const Byte*>(p2)));
}
// The slot owns its object: freeing the field destroys it.
void TcxObjectValueType::FreeBuffer(TcxDataPtr slot) const { take<rtl::TObject>(slot); }
int TcxObjectValueType::GetDataSize() const { return kRefSize; }
Variant TcxObjectValueType::GetDataValue(TcxConstDataPtr slot) const {
  return VarFromObject(load<const rtl::TObject*>(slot));
}
TVarType TcxObjectValueType::GetVarType() const { return rtl::varInt64; }
// An address has no meaning outside the running process, so nothing is streamed. Reader and writer
// must both stay empty, or the fields after this one would be read from the wrong place.
void TcxObjectValueType::ReadDataValue(TcxDataPtr, TStream*, bool) const {}
void TcxObjectValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  store(slot, ObjectOf(value));
}
void TcxObjectValueType::WriteDataValue(TcxConstDataPtr, TStream*, bool) const {}
// Inverse of VarFromObject. The integer must have come from there, as it is turned back into a
// pointer without any check.
rtl::TObject* TcxObjectValueType::ObjectOf(const Variant& value) {
  return reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(value.AsInt64()));
}
Variant TcxObjectValueType::VarFromObject(const rtl::TObject* object) {
  return Variant(static_cast<long long>(reinterpret_cast<std::uintptr_t>(object)));
}

// --- BLOB ------------------------------------------------------------------------------------------
CX_VALUE_TYPE_INSTANCE(TcxBLOBValueType, u"BLOB")
int TcxBLOBValueType::CompareValues(TcxPreparedValue p1, TcxPreparedValue p2) const {
  int result;
  // After this both byte strings exist, and they are compared byte by byte, with no locale or code
  // page involved.
  if (compareEmpty(p1, p2, result)) return result;
  const int c = static_cast<const AnsiString*>(p1)->compare(*static_cast<const AnsiString*>(p2));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
void TcxBLOBValueType::FreeBuffer(TcxDataPtr slot) const { take<AnsiString>(slot); }
int TcxBLOBValueType::GetDataSize() const { return kRefSize; }
Variant TcxBLOBValueType::GetDataValue(TcxConstDataPtr slot) const { return GetValue(PrepareValueBuffer(slot)); }
Variant TcxBLOBValueType::GetValue(TcxPreparedValue prepared) const {
  const auto* bytes = static_cast<const AnsiString*>(prepared);
  return bytes ? Variant::FromAnsiString(*bytes) : rtl::Null();
}
TVarType TcxBLOBValueType::GetVarType() const { return rtl::varString; }
bool TcxBLOBValueType::IsString() const { return true; }
TcxPreparedValue TcxBLOBValueType::PrepareValueBuffer(TcxConstDataPtr slot) const { return refOf<AnsiString>(slot); }

// The bytes are read before the slot changes. The flag is ignored, since a BLOB is always streamed
// as bytes.
void TcxBLOBValueType::ReadDataValue(TcxDataPtr slot, TStream* stream, bool) const {
  AnsiString bytes = ReadAnsiStringFunc(stream);
  if (AnsiString* current = load<AnsiString*>(slot))
    *current = std::move(bytes);
  else
    adopt(slot, std::make_unique<AnsiString>(std::move(bytes)));
}

void TcxBLOBValueType::SetDataValue(TcxDataPtr slot, const Variant& value) const {
  // Converted first, so a Variant that cannot become bytes raises with the old value still in the
  // slot.
  AnsiString bytes = core::dxVariantToAnsiString(value);
  if (AnsiString* current = load<AnsiString*>(slot))
    *current = std::move(bytes);
  else
    adopt(slot, std::make_unique<AnsiString>(std::move(bytes)));
}

void TcxBLOBValueType::WriteDataValue(TcxConstDataPtr slot, TStream* stream, bool) const {
  // An empty slot is written as zero bytes of content, which keeps the stream in step for the
  // reader.
  const AnsiString* bytes = refOf<AnsiString>(slot);
  WriteAnsiStringProc(stream, bytes ? *bytes : AnsiString());
}

#undef CX_VALUE_TYPE_INSTANCE

// --- registry ----------------------------------------------------------------------------------------

bool IsDateTimeValueTypeClass(TcxValueTypeClass type) {
  // Compares by identity, so a type derived from one of these two does not count.
  return type == TcxDateTimeValueType::Instance() || type == TcxSQLTimeStampValueType::Instance();
}

// Registering a type twice leaves one entry, so a single UnregisterItem removes it completely.
void TcxValueTypeClassList::RegisterItem(TcxValueTypeClass type) {
  for (TcxValueTypeClass item : FItems)
    if (item == type) return;
  FItems.push_back(type);
}

void TcxValueTypeClassList::UnregisterItem(TcxValueTypeClass type) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (*it == type) {
      FItems.erase(it);
      return;
    }
}

// Captions are not checked for uniqueness. The type registered first wins, and an unknown caption
// gives null.
TcxValueTypeClass TcxValueTypeClassList::ItemByCaption(rtl::StringView caption) const {
  for (TcxValueTypeClass item : FItems)
    if (item->Caption() == caption) return item;
  return nullptr;
}

namespace {

// The table is filled on the first call, which also makes the type instances. This avoids any
// dependence on the order in which static objects of different files are set up.
const TcxValueTypeClass* builtInTypes(size_t& count) {
  static const TcxValueTypeClass kTypes[] = {
      TcxStringValueType::Instance(),   TcxWideStringValueType::Instance(),
      TcxSmallintValueType::Instance(), TcxIntegerValueType::Instance(),
      TcxWordValueType::Instance(),     TcxBooleanValueType::Instance(),
      TcxSingleValueType::Instance(),   TcxFloatValueType::Instance(),
      TcxCurrencyValueType::Instance(), TcxDateTimeValueType::Instance(),
      TcxLargeIntValueType::Instance(), TcxFMTBcdValueType::Instance(),
      TcxSQLTimeStampValueType::Instance(), TcxVariantValueType::Instance(),
      TcxObjectValueType::Instance(),   TcxBLOBValueType::Instance()};
  count = std::size(kTypes);
  return kTypes;
}

// Guards the creation and removal of the list below. Calls on the returned list run outside this
// lock.
std::mutex gRegistryLock;
std::unique_ptr<TcxValueTypeClassList> gRegistry;

}  // namespace

TcxValueTypeClassList* cxValueTypeClassList() {
  std::lock_guard<std::mutex> lock(gRegistryLock);
  // Made on first demand with the built-in types registered. After finalization a further call
  // would make a new list in the same way.
  if (!gRegistry) {
    gRegistry = std::make_unique<TcxValueTypeClassList>();
    size_t count;
    const TcxValueTypeClass* types = builtInTypes(count);
    for (size_t i = 0; i < count; ++i) gRegistry->RegisterItem(types[i]);
  }
  return gRegistry.get();
}

void cxDataStorageFinalization() {
  std::lock_guard<std::mutex> lock(gRegistryLock);
  if (!gRegistry) return;
  size_t count;
  const TcxValueTypeClass* types = builtInTypes(count);
  for (size_t i = 0; i < count; ++i) gRegistry->UnregisterItem(types[i]);
  // Pointers obtained earlier from cxValueTypeClassList are dead after this.
  gRegistry.reset();
}

// --- value definitions ----------------------------------------------------------------------------------

TcxValueDef::TcxValueDef(TcxValueDefs* valueDefs, TcxValueTypeClass valueTypeClass)
    : FDataSize(valueTypeClass->GetDataSize()), FValueDefs(valueDefs), FValueTypeClass(valueTypeClass) {
  // By identity: a type derived from one of these may read its own way.
  using Read = TcxReadKind;
  // Maps a built-in type to its direct read. A type missing here keeps the default kind, and
  // IsFixedColumnField also builds on this choice.
  static const std::pair<TcxValueTypeClass, Read> kReads[] = {
      {TcxSmallintValueType::Instance(), Read::Smallint}, {TcxIntegerValueType::Instance(), Read::Integer},
      {TcxWordValueType::Instance(), Read::Word},         {TcxBooleanValueType::Instance(), Read::Boolean},
      {TcxSingleValueType::Instance(), Read::Single},     {TcxFloatValueType::Instance(), Read::Float},
      {TcxCurrencyValueType::Instance(), Read::Currency}, {TcxDateTimeValueType::Instance(), Read::DateTime},
      {TcxLargeIntValueType::Instance(), Read::LargeInt}, {TcxStringValueType::Instance(), Read::String}};
  for (const auto& [type, kind] : kReads)
    if (type == valueTypeClass) FReadKind = kind;
  // The fixed-size types prepare the slot itself; the four that keep their
  // value in a block of its own prepare the reference.
  static const TcxValueTypeClass kReferences[] = {TcxStringValueType::Instance(), TcxWideStringValueType::Instance(),
                                                  TcxVariantValueType::Instance(), TcxBLOBValueType::Instance()};
  // Only types whose prepared value is the slot address may stand here. A type that overrides
  // PrepareValueBuffer would be prepared wrongly if it were listed.
  static const TcxValueTypeClass kSlots[] = {
      TcxSmallintValueType::Instance(), TcxIntegerValueType::Instance(),  TcxWordValueType::Instance(),
      TcxBooleanValueType::Instance(),  TcxSingleValueType::Instance(),   TcxFloatValueType::Instance(),
      TcxCurrencyValueType::Instance(), TcxDateTimeValueType::Instance(), TcxLargeIntValueType::Instance(),
      TcxFMTBcdValueType::Instance(),   TcxSQLTimeStampValueType::Instance(), TcxObjectValueType::Instance()};
  if (std::find(std::begin(kReferences), std::end(kReferences), valueTypeClass) != std::end(kReferences))
    FPrepareKind = TcxPrepareKind::Reference;
  else if (std::find(std::begin(kSlots), std::end(kSlots), valueTypeClass) != std::end(kSlots))
    FPrepareKind = TcxPrepareKind::Slot;
}

// Removing the definition from its list destroys it, so neither the caller nor code after this
// call may use it again.
void TcxValueDef::Free() { FValueDefs->Remove(this); }

// Copies only the two storage options. Each one that really changes lays the records out anew and
// so drops their values.
void TcxValueDef::Assign(const TcxValueDef& source) {
  SetStored(source.FStored);
  SetTextStored(source.FTextStored);
}

// An unstored field still gets space unless the storage is told to keep stored values only.
bool TcxValueDef::GetStored() const { return FStored || !FValueDefs->DataStorage()->StoredValuesOnly(); }

void TcxValueDef::SetStored(bool value) {
  if (FStored == value) return;
  FStored = value;
  // This rebuilds the layout of all records, and their values are lost. The equality test above
  // therefore also protects the data from a set that changes nothing.
  FValueDefs->Changed(this, false);
}

void TcxValueDef::SetTextStored(bool value) {
  if (FTextStored == value) return;
  FTextStored = value;
  // The internal twin keeps the same text option.
  TcxDataStorage* storage = FValueDefs->DataStorage();
  // Only definitions of the main list have twins. The twin's flag is set directly, before Changed,
  // so that one new layout covers both lists.
  if (FValueDefs == storage->ValueDefs())
    if (TcxInternalValueDef* twin = storage->InternalValueDefs()->FindByLinkObject(this)) twin->FTextStored = value;
  FValueDefs->Changed(this, true);
}

// Places the field at offset: null flag, value, then the text reference if kept. A 4-byte value
// with text at offset 5 has its flag at 5, its value at 6 to 9 and its text at 10 to 17 with
// 8-byte pointers; its size is 13 and the next field starts at 18.
void TcxValueDef::Init(int& offset) {
  FOffset = offset;
  FDataOffset = offset + 1;
  FDisplayTextOffset = offset + 1 + FDataSize;
  if (GetStored()) {
    // Remembers the option as laid out. The option itself can change while blocks of the old
    // layout still exist, and those must be read and freed by this copy.
    FLayoutTextStored = GetTextStored();
    FBufferSize = 1 + FDataSize + (FLayoutTextStored ? kRefSize : 0);
    offset += FBufferSize;
  } else {
    FLayoutTextStored = false;
    // A field without space has size 0 and does not advance the offset. Its offsets then point at
    // bytes of another field, so code must test BufferSize before using them.
    FBufferSize = 0;
  }
}

void TcxValueDef::SetNull(Byte* buffer, bool isNull) const {
  if (!isNull) {
    // Only the flag is raised. The caller is responsible for the value bytes.
    buffer[FOffset] = 1;
    return;
  }
  // A field that is already null has zeroed value bytes, so there is nothing to free.
  if (buffer[FOffset] == 0) return;
  buffer[FOffset] = 0;
  FValueTypeClass->FreeBuffer(buffer + FDataOffset);
  // The zeros keep the rule that a null slot holds no reference. FreeBuffer relies on it when the
  // record goes.
  std::memset(buffer + FDataOffset, 0, static_cast<size_t>(FDataSize));
}

void TcxValueDef::SetDataValue(Byte* buffer, const Variant& value) const {
  // Null never reaches the value type here. SetNull frees what the slot held.
  if (rtl::VarIsNull(value)) {
    SetNull(buffer, true);
    return;
  }
  // The type converts before it stores: a value that does not convert
  // raises and leaves the field (null or not) as it was.
  FValueTypeClass->SetDataValue(buffer + FDataOffset, value);
  // Set last, after the conversion has succeeded.
  buffer[FOffset] = 1;
}

String TcxValueDef::GetDisplayText(const Byte* buffer) const { return GetDisplayText(buffer, rtl::FormatSettings()); }

// A kept text is returned even when the value is null. Only without one is the text made from the
// value, with null giving an empty string.
String TcxValueDef::GetDisplayText(const Byte* buffer, const rtl::TFormatSettings& fs) const {
  if (FLayoutTextStored) return TcxValueType::GetDisplayText(buffer + FDisplayTextOffset);
  if (IsNullValue(buffer)) return String();
  return FValueTypeClass->GetDefaultDisplayText(buffer + FDataOffset, fs);
}

// Without a text slot in the layout the text is dropped, because writing it would run into the
// next field.
void TcxValueDef::SetDisplayText(Byte* buffer, rtl::StringView text) const {
  if (FLayoutTextStored) TcxValueType::SetDisplayText(buffer + FDisplayTextOffset, text);
}

int TcxValueDef::Compare(const Byte* buffer1, const Byte* buffer2) const {
  const bool null1 = IsNullValueEx(buffer1), null2 = IsNullValueEx(buffer2);
  // Null sorts before every value and two nulls are equal, so the type's comparison never sees a
  // null slot.
  if (null1 || null2) return null1 == null2 ? 0 : (null1 ? -1 : 1);
  return FValueTypeClass->Compare(buffer1 + FDataOffset, buffer2 + FDataOffset);
}

// The same order as Compare, for values prepared beforehand, so a sort can prepare each record
// once and compare many times.
int TcxValueDef::CompareValues(bool isNull1, bool isNull2, TcxPreparedValue p1, TcxPreparedValue p2) const {
  if (isNull1 || isNull2) return isNull1 == isNull2 ? 0 : (isNull1 ? -1 : 1);
  return FValueTypeClass->CompareValues(p1, p2);
}

void TcxValueDef::FreeBuffer(Byte* buffer) const {
  // A field without space shares its offsets with other data, and freeing there would hit a
  // foreign slot.
  if (FBufferSize == 0) return;
  // A null slot is all zero, which every type frees as nothing.
  FValueTypeClass->FreeBuffer(buffer + FDataOffset);
  if (FLayoutTextStored) TcxValueType::FreeTextBuffer(buffer + FDisplayTextOffset);
}

void TcxValueDef::ReadDataValue(Byte* buffer, TStream* stream, bool isUnicode) const {
  // The flag follows the read, so an exception from the stream does not mark a null field as
  // holding a value.
  FValueTypeClass->ReadDataValue(buffer + FDataOffset, stream, isUnicode);
  buffer[FOffset] = 1;
}

// Writes the value alone. The null byte in front of it is written by WriteData, which calls this
// only for a field that has a value.
void TcxValueDef::WriteDataValue(const Byte* buffer, TStream* stream, bool isUnicode) const {
  FValueTypeClass->WriteDataValue(buffer + FDataOffset, stream, isUnicode);
}

// Unlike SetDisplayText this does not test for a text slot, so the caller must know that the
// layout has one.
void TcxValueDef::ReadDisplayText(Byte* buffer, TStream* stream, bool isUnicode) const {
  TcxValueType::ReadDisplayText(buffer + FDisplayTextOffset, stream, isUnicode);
}

void TcxValueDef::WriteDisplayText(const Byte* buffer, TStream* stream, bool isUnicode) const {
  TcxValueType::WriteDisplayText(buffer + FDisplayTextOffset, stream, isUnicode);
}

// A twin's own link is the main definition. Asking for its link object therefore answers with the
// main definition's, so both describe the same outside object.
rtl::TObject* TcxInternalValueDef::GetLinkObject() const { return GetValueDef()->GetLinkObject(); }
TcxValueDef* TcxInternalValueDef::GetValueDef() const { return static_cast<TcxValueDef*>(FLinkObject); }
void TcxInternalValueDef::SetLinkObject(rtl::TObject* value) {
  TcxValueDef::SetLinkObject(value);
  // The main definitions cache a pointer to their twin, found by this link, so every change of the
  // link must renew the cache.
  FValueDefs->DataStorage()->refreshInternalTwins();
}

// --- definition lists ---------------------------------------------------------------------------------

TcxValueDefs::TcxValueDefs(TcxDataStorage* dataStorage) : FDataStorage(dataStorage) {}
TcxValueDefs::~TcxValueDefs() = default;

// The internal list overrides this to make twins, which lets Add serve both lists.
std::unique_ptr<TcxValueDef> TcxValueDefs::CreateValueDef(TcxValueTypeClass valueTypeClass) {
  return std::make_unique<TcxValueDef>(this, valueTypeClass);
}

TcxValueDef* TcxValueDefs::Add(TcxValueTypeClass valueTypeClass, bool stored, bool textStored,
                               rtl::TObject* linkObject) {
  std::unique_ptr<TcxValueDef> item = CreateValueDef(valueTypeClass);
  item->SetLinkObject(linkObject);
  // Written directly and not through the setters, as those would lay out all records anew and lose
  // their values.
  item->FStored = stored;
  item->FTextStored = textStored;
  // A provisional place at the end of the record. It yields the buffer size InsertValueDef needs
  // to widen the blocks.
  int offset = FRecordSize;
  item->Init(offset);
  TcxValueDef* result = item.get();
  FItems.reserve(FItems.size() + 1);  // the push below cannot fail after the records grew
  // Must come before the push: the storage still needs the old record size to know how many bytes
  // to copy and which size to release.
  FDataStorage->InsertValueDef(this, result);
  FItems.push_back(std::move(item));
  // Now that the item is in the list, the final offsets and the new record size are computed.
  FDataStorage->InitStructure();
  FDataStorage->refreshInternalTwins();
  return result;
}

// The blocks are narrowed while the item and the old offsets still exist; only then is the item
// destroyed and the layout recomputed. An item of another list is ignored.
void TcxValueDefs::Remove(TcxValueDef* item) {
  const int index = IndexOf(item);
  if (index < 0) return;
  FDataStorage->RemoveValueDef(this, item);
  FItems.erase(FItems.begin() + index);
  FDataStorage->InitStructure();
  FDataStorage->refreshInternalTwins();
}

// Removes one by one through Remove, so the blocks and the twins follow each step.
void TcxValueDefs::Clear() {
  while (!FItems.empty()) Remove(FItems.back().get());
}

TcxValueDef* TcxValueDefs::Items(int index) const {
  if (index < 0 || index >= Count()) listIndexError(index);
  // While streaming, the main list answers in the order set by BeginStreaming, so index i then
  // need not be the i-th item of FItems.
  if (this == FDataStorage->ValueDefs() && FDataStorage->IsStreaming())
    return FDataStorage->FValueDefsList[static_cast<size_t>(index)];
  return FItems[static_cast<size_t>(index)].get();
}

// Gives the position in the real list, also while Items answers in streaming order.
int TcxValueDefs::IndexOf(const TcxValueDef* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return static_cast<int>(i);
  return -1;
}

int TcxValueDefs::StoredCount() const {
  int count = 0;
  for (const auto& item : FItems)
    if (item->GetStored()) ++count;
  return count;
}

// The records are laid out anew first, so whoever ValueDefsChanged informs already sees the new
// state.
void TcxValueDefs::Changed(TcxValueDef* sender, bool isText) {
  FDataStorage->RelayoutRecords();
  FDataStorage->ValueDefsChanged(sender, isText);
}

// Gives each field the place right after the one before it. The end offset is the record size, so
// it includes the bytes in front of the first field. No block is touched, so existing ones must
// already match or be gone.
void TcxValueDefs::Prepare(int recordOffset) {
  FRecordOffset = recordOffset;
  int offset = recordOffset;
  for (const auto& item : FItems) item->Init(offset);
  FRecordSize = offset;
}

std::unique_ptr<TcxValueDef> TcxInternalValueDefs::CreateValueDef(TcxValueTypeClass valueTypeClass) {
  return std::make_unique<TcxInternalValueDef>(this, valueTypeClass);
}

TcxInternalValueDef* TcxInternalValueDefs::FindByLinkObject(const rtl::TObject* linkObject) const {
  // Searched from the back, so if several items carry the same link the one added last is found.
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if ((*it)->FLinkObject == linkObject) return static_cast<TcxInternalValueDef*>(it->get());
  return nullptr;
}

// A link without a twin is no error; there is then nothing to remove.
void TcxInternalValueDefs::RemoveByLinkObject(const rtl::TObject* linkObject) {
  if (TcxInternalValueDef* item = FindByLinkObject(linkObject)) Remove(item);
}

// --- record block pool -----------------------------------------------------------------------------------------

TcxRecordBlockPool::SizeClass& TcxRecordBlockPool::classFor(size_t size) {
  // Block sizes are few, one for each record layout in use, so a linear search is enough.
  for (SizeClass& c : FClasses)
    if (c.size == size) return c;
  SizeClass& c = FClasses.emplace_back();
  c.size = size;
  return c;
}

// Returns a zeroed block, which as a record means no flags and every field null. Released blocks
// are reused first, then a new one is cut from the current chunk.
Byte* TcxRecordBlockPool::Allocate(size_t size) {
  SizeClass& c = classFor(size);
  Byte* block;
  if (!c.free.empty()) {
    block = c.free.back();
    c.free.pop_back();
    // A released block still holds old bytes, including pointers already freed or moved, so it
    // must be wiped.
    std::memset(block, 0, size);
  } else {
    if (c.chunks.empty() || c.carved == c.blocksPerChunk) {
      // Chunks double up to about a megabyte: a small storage stays small,
      // a large one gets long runs in order from few allocations.
      const size_t most = std::max<size_t>(16, (size_t{1} << 20) / std::max<size_t>(size, 1));
      // The first chunk has 8 blocks, the next 16, then 32, up to the limit. For blocks of 100
      // bytes the limit is 1048576 / 100 = 10485, and it is never below 16.
      c.blocksPerChunk = c.chunks.empty() ? 8 : std::min(most, c.blocksPerChunk * 2);
      c.capacity += c.blocksPerChunk;
      c.free.reserve(c.capacity);  // so that Release never has to grow it
      c.chunks.push_back(std::make_unique<Byte[]>(c.blocksPerChunk * size));  // zero-filled
      c.carved = 0;
    }
    // Blocks are handed out in address order, so records made one after another lie next to each
    // other.
    block = c.chunks.back().get() + c.carved * size;
    ++c.carved;
  }
  ++c.live;
  return block;
}

// The size must be the one used in Allocate, because it picks the class whose counter and free
// list are changed.
void TcxRecordBlockPool::Release(Byte* block, size_t size) {
  if (block == nullptr) return;
  SizeClass& c = classFor(size);
  // When the last block of a size comes back, all memory of that size is returned, so no list of
  // free blocks may outlive the chunks. Doubling starts again at 8 because Allocate looks at
  // whether there are chunks.
  if (--c.live == 0) {
    c.chunks.clear();
    c.free.clear();
    c.free.shrink_to_fit();
    c.carved = 0;
    c.capacity = 0;
    return;
  }
  c.free.push_back(block);
}

// --- storage ------------------------------------------------------------------------------------------------

TcxDataStorage::TcxDataStorage()
    : FInternalValueDefs(std::make_unique<TcxInternalValueDefs>(this)),
      FValueDefs(std::make_unique<TcxValueDefs>(this)) {
  // Gives both lists a valid record size even before a field is added.
  InitStructure();
}

TcxDataStorage::~TcxDataStorage() {
  FDestroying = true;
  // The fields' own blocks can only be freed through the definitions, so this runs in the body,
  // while both lists still exist.
  freeAllBuffers();
}

// Both lists start behind the same record header but are laid out independently.
void TcxDataStorage::InitStructure() {
  FValueDefs->Prepare(RecordOffset());
  FInternalValueDefs->Prepare(RecordOffset());
}

TcxValueDefs* TcxDataStorage::ValueDefsByRecordIndex(int recordIndex) const {
  if (recordIndex < 0) return FInternalValueDefs.get();
  return FValueDefs.get();
}

// Callers pass definitions of the main list for any record. For an internal record the twin is
// returned, as its offsets differ, and null if there is none, so the result must be tested.
TcxValueDef* TcxDataStorage::CheckValueDef(int recordIndex, TcxValueDef* valueDef) const {
  if (recordIndex >= 0 || valueDef == nullptr || valueDef->ValueDefs() == FInternalValueDefs.get())
    return valueDef;
  // The cached twin spares a search on each access to an internal record.
  if (valueDef->ValueDefs() == FValueDefs.get()) return valueDef->FInternalTwin;
  return FInternalValueDefs->FindByLinkObject(valueDef);
}

void TcxDataStorage::refreshInternalTwins() {
  // Few fields, and only when a list or a link changes.
  for (const auto& item : FValueDefs->FItems) item->FInternalTwin = FInternalValueDefs->FindByLinkObject(item.get());
}

std::vector<TcxDataStorage::Buffer>& TcxDataStorage::buffersOf(int recordIndex) {
  return recordIndex < 0 ? FInternalRecordBuffers : FRecordBuffers;
}

TcxDataStorage::Buffer& TcxDataStorage::bufferSlot(int recordIndex) {
  // Reuses the const lookup with its range check. Dropping const is allowed because this object
  // itself is not const.
  return const_cast<Buffer&>(std::as_const(*this).bufferSlot(recordIndex));
}

const TcxDataStorage::Buffer& TcxDataStorage::bufferSlot(int recordIndex) const {
  const std::vector<Buffer>& list = recordIndex < 0 ? FInternalRecordBuffers : FRecordBuffers;
  // Internal indexes run backwards: -1 is entry 0 and -3 is entry 2. Because of this the internal
  // list can grow at its end without changing any index already handed out.
  const Int64 entry = recordIndex < 0 ? -1 - Int64{recordIndex} : recordIndex;
  // The error names the index the caller used, not the entry computed from it.
  if (entry >= static_cast<Int64>(list.size())) listIndexError(recordIndex);
  return list[static_cast<size_t>(entry)];
}

TcxDataStorage::Buffer TcxDataStorage::newBuffer(const TcxValueDefs* defs) {
  return FBlockPool.Allocate(static_cast<size_t>(defs->RecordSize()));
}

// A record starts without a block and gets one at its first write. Until then readers treat it as
// all null.
Byte* TcxDataStorage::ensureBuffer(int recordIndex) {
  Buffer& buffer = bufferSlot(recordIndex);
  if (!buffer) buffer = newBuffer(ValueDefsByRecordIndex(recordIndex));
  return buffer;
}

void TcxDataStorage::freeBuffer(Buffer& buffer, const TcxValueDefs* defs) {
  changed();
  if (!buffer) return;
  // The fields release the strings, variants and objects they own before the block itself goes
  // back to the pool. This needs the layout the block was made with.
  for (const auto& item : defs->FItems) item->FreeBuffer(buffer);
  FBlockPool.Release(buffer, static_cast<size_t>(defs->RecordSize()));
  // The entry stays in its list, now without a block, so record indexes do not shift.
  buffer = nullptr;
}

void TcxDataStorage::freeAllBuffers() {
  for (Buffer& b : FRecordBuffers) freeBuffer(b, FValueDefs.get());
  for (Buffer& b : FInternalRecordBuffers) freeBuffer(b, FInternalValueDefs.get());
}

const Byte* TcxDataStorage::RecordBuffer(int recordIndex) const { return bufferSlot(recordIndex); }

// True for fields whose value can be copied into one 8-byte element: a main-list field with space
// in the record, holding the value in the slot itself. By size alone this leaves out the 34-byte
// decimals and the 16-byte time stamps.
bool TcxDataStorage::IsFixedColumnField(const TcxValueDef* valueDef) const {
  using Read = TcxValueDef::TcxReadKind;
  return valueDef != nullptr && valueDef->FValueDefs == FValueDefs.get() && valueDef->BufferSize() != 0 &&
         valueDef->FPrepareKind == TcxValueDef::TcxPrepareKind::Slot && valueDef->FReadKind != Read::ByType &&
         valueDef->FReadKind != Read::String && valueDef->DataSize() <= static_cast<int>(sizeof(std::int64_t));
}

// Only looks. A column from an earlier generation, or one not yet made, gives null, and nothing is
// built.
std::shared_ptr<const TcxFixedColumn> TcxDataStorage::KeptFixedColumn(const TcxValueDef* valueDef) const {
  if (FColumnsGeneration != FGeneration) return nullptr;
  for (const auto& column : FColumns)
    if (column->valueDef == valueDef) return column;
  return nullptr;
}

// Makes the column if needed and then looks it up. For a field that does not qualify, none is made
// and the result is null.
std::shared_ptr<const TcxFixedColumn> TcxDataStorage::FixedColumn(const TcxValueDef* valueDef) const {
  MakeFixedColumns(&valueDef, 1);
  for (const auto& column : FColumns)
    if (column->valueDef == valueDef) return column;
  return nullptr;
}

void TcxDataStorage::MakeFixedColumns(const TcxValueDef* const* valueDefs, size_t count) const {
  // Columns copied from an earlier state of the records are all dropped together.
  if (FColumnsGeneration != FGeneration) {
    FColumns.clear();
    FColumnsGeneration = FGeneration;
  }
  struct Wanted {
    TcxFixedColumn* column;
    int offset;
    size_t size;
  };
  std::vector<std::shared_ptr<TcxFixedColumn>> made;
  std::vector<Wanted> wanted;
  for (size_t i = 0; i < count; ++i) {
    const TcxValueDef* valueDef = valueDefs[i];
    // Skips fields that do not qualify, that are already kept, or that were named twice in this
    // call.
    if (!IsFixedColumnField(valueDef) ||
        std::any_of(FColumns.begin(), FColumns.end(), [valueDef](const auto& c) { return c->valueDef == valueDef; }) ||
        std::any_of(made.begin(), made.end(), [valueDef](const auto& c) { return c->valueDef == valueDef; }))
      continue;
    made.push_back(std::make_shared<TcxFixedColumn>());
    made.back()->valueDef = valueDef;
    made.back()->slots.resize(FRecordBuffers.size());
    wanted.push_back({made.back().get(), valueDef->DataOffset(), static_cast<size_t>(valueDef->DataSize())});
  }
  if (made.empty()) return;
  // One pass over the record blocks fills every column asked for.
  const size_t records = FRecordBuffers.size();
  for (size_t r = 0; r < records; ++r) {
    const Byte* buffer = FRecordBuffers[r];
    for (const Wanted& w : wanted) {
      if (buffer == nullptr || w.column->valueDef->IsNullValue(buffer)) {
        // The null list is made at the first null found. If it stays empty, no record is null in
        // this column.
        if (w.column->nulls.empty()) w.column->nulls.assign(records, 0);
        w.column->nulls[r] = 1;
        continue;
      }
      // Fills only the first w.size bytes of the element, so a reader must load it with the
      // field's own type and not as a whole 8-byte number.
      std::memcpy(&w.column->slots[r], buffer + w.offset, w.size);
    }
  }
  // A few columns at a time: a grid sorts and groups by a handful of
  // fields. A column handed out stays alive with its holder.
  constexpr size_t kCachedColumns = 4;
  // The oldest columns leave first: with three kept and three new ones, the first two are dropped
  // to get back to four.
  for (auto& column : made) FColumns.push_back(std::move(column));
  if (FColumns.size() > kCachedColumns)
    FColumns.erase(FColumns.begin(), FColumns.begin() + static_cast<std::ptrdiff_t>(FColumns.size() - kCachedColumns));
}

namespace {
// Runs part(0) .. part(parts - 1) on the pool while the calling thread
// waits, or here in order for one part; the first exception a part threw
// reaches the caller once every part has finished.
void storageRunParts(int parts, const std::function<void(int)>& part) {
  // A single part runs without the pool, and an exception then goes straight to the caller.
  if (parts <= 1) {
    for (int i = 0; i < parts; ++i) part(i);
    return;
  }
  struct Shared {
    const std::function<void(int)>* part;
    std::mutex lock;
    std::exception_ptr failure;
  } shared{&part, {}, nullptr};
  struct Item {
    Shared* shared;
    int index;
  };
  // Sized once before queuing, because the pool gets pointers to these items and a growing vector
  // would move them.
  std::vector<Item> items(static_cast<size_t>(parts));
  core::TdxThreadPoolHelper helper;
  helper.Initialize(parts);
  for (int i = 0; i < parts; ++i) {
    items[static_cast<size_t>(i)] = Item{&shared, i};
    helper.QueueWorkItem(&items[static_cast<size_t>(i)], [](void* p) {
      auto* item = static_cast<Item*>(p);
      try {
        (*item->shared->part)(item->index);
      } catch (...) {
        // Several parts may fail at the same time. The lock lets exactly one of them record its
        // exception.
        std::lock_guard guard(item->shared->lock);
        if (!item->shared->failure) item->shared->failure = std::current_exception();
      }
    });
  }
  // The queued work points at shared and items on this stack, so the function must not return or
  // throw before every part has finished.
  helper.WaitForThreads(true);
  if (shared.failure) std::rethrow_exception(shared.failure);
}
}  // namespace

// Only the String type itself qualifies. WideString has another empty rule and a derived type may
// compare its own way.
bool TcxDataStorage::IsTextSortKeyField(const TcxValueDef* valueDef) const {
  return valueDef != nullptr && valueDef->FValueDefs == FValueDefs.get() && valueDef->BufferSize() != 0 &&
         valueDef->ValueTypeClass() == TcxStringValueType::Instance();
}

// Gives one String pointer per record, null for a null value. The pointers lead into the records'
// own blocks, so the column must not be used after the values change.
std::shared_ptr<const std::vector<const String*>> TcxDataStorage::TextColumn(const TcxValueDef* valueDef) const {
  if (!IsTextSortKeyField(valueDef) || valueDef->LayoutTextStored()) return nullptr;
  // The field must match as well as the generation, as only one column is kept.
  if (FTextColumnGeneration == FGeneration && FTextColumnDef == valueDef && FTextColumn) return FTextColumn;
  // One field's texts are kept: the one a search goes through.
  auto column = std::make_shared<std::vector<const String*>>(FRecordBuffers.size(), nullptr);
  TcxValueDef* def = const_cast<TcxValueDef*>(valueDef);
  for (size_t r = 0; r < FRecordBuffers.size(); ++r) {
    TcxPreparedValue prepared = nullptr;
    if (!GetCompareInfo(static_cast<int>(r), def, prepared)) (*column)[r] = TcxStringValueType::StringOf(prepared);
  }
  FTextColumnGeneration = FGeneration;
  FTextColumnDef = valueDef;
  FTextColumn = std::move(column);
  return FTextColumn;
}

std::unique_ptr<TcxTextSortKeyColumn> TcxDataStorage::MakeTextSortKeys(TcxValueDef* valueDef, const int* records,
                                                                        size_t count, int threads) const {
  auto column = std::make_unique<TcxTextSortKeyColumn>();
  column->valueDef = valueDef;
  column->locale = rtl::GetThreadLocale();
  // Four slices a worker, so that one that starts late holds up little.
  const int slices = threads > 1 ? std::min(4 * threads, core::dxMaxUserWorkItems) : 1;
  // A part should have at least 4096 records to be worth queuing. With 10000 records 10000 / 4096
  // = 2, so two parts run even if 16 slices were asked for.
  const int parts = static_cast<int>(std::clamp<size_t>(static_cast<size_t>(slices), 1, std::max<size_t>(count / 4096, 1)));
  column->nulls.assign(count, 0);
  std::atomic<bool> anyNull{false};
  // Without a list, position i is record i. With one, keys and null marks follow the order of the
  // list and not the record index.
  auto recordOf = [records](size_t i) { return records != nullptr ? records[i] : static_cast<int>(i); };
  // A record's bytes, its String and its characters lie apart. A block's
  // Strings are found first, each asked for as it is found (the records
  // themselves kAhead early), then read, each text's characters asked for:
  // many reads are on their way at once, and each record is looked up once.
  TcxTextSortKeyColumn* out = column.get();
  const rtl::TAnsiTextSortKeys::TextSource textsOf = [&, count, out](size_t first, size_t n, rtl::StringView* views) {
    constexpr size_t kAhead = 32;
    // Sized for one block, so n must not exceed kTextBlock.
    const String* texts[rtl::TAnsiTextSortKeys::kTextBlock];
    for (size_t k = 0; k < n; ++k) {
      const size_t i = first + k;
      // Asks for a record 32 places ahead, so its bytes can arrive while the records between are
      // handled.
      if (i + kAhead < count) PrefetchCompareInfo(recordOf(i + kAhead), valueDef);
      TcxPreparedValue prepared = nullptr;
      texts[k] = GetCompareInfo(recordOf(i), valueDef, prepared) ? nullptr : TcxStringValueType::StringOf(prepared);
      if (texts[k] != nullptr) __builtin_prefetch(texts[k]);
    }
    for (size_t k = 0; k < n; ++k) {
      if (texts[k] == nullptr) {
        out->nulls[first + k] = 1;
        // Relaxed order is enough: the flag guards no other data and is read only after the build
        // has ended.
        anyNull.store(true, std::memory_order_relaxed);
        views[k] = rtl::StringView();
        continue;
      }
      // The view points at the characters in the record's own String, so the values must not
      // change while keys are built.
      views[k] = *texts[k];
      __builtin_prefetch(views[k].data());
    }
  };
  column->keys.Build(count, parts, storageRunParts, textsOf);
  // An empty list means no nulls, so users of the column can skip that test for each record.
  if (!anyNull.load()) column->nulls.clear();
  return column;
}

std::shared_ptr<const TcxTextSortKeyColumn> TcxDataStorage::KeptTextSortKeys(const TcxValueDef* valueDef) const {
  if (FTextKeysGeneration != FGeneration) return nullptr;
  // Sort keys depend on the locale they were built for, so the calling thread's locale must match
  // as well as the field.
  const rtl::LCID locale = rtl::GetThreadLocale();
  for (const auto& column : FTextKeys)
    if (column->valueDef == valueDef && column->locale == locale) return column;
  return nullptr;
}

// Returns kept keys or builds them for all records in record order. A field that is not of the
// String type gives null.
std::shared_ptr<const TcxTextSortKeyColumn> TcxDataStorage::TextSortKeys(TcxValueDef* valueDef, int threads) const {
  if (!IsTextSortKeyField(valueDef)) return nullptr;
  if (FTextKeysGeneration != FGeneration) {
    FTextKeys.clear();
    FTextKeysGeneration = FGeneration;
  }
  if (auto kept = KeptTextSortKeys(valueDef)) return kept;
  // Keys of another locale are of no more use.
  std::erase_if(FTextKeys, [valueDef](const auto& column) { return column->valueDef == valueDef; });
  std::shared_ptr<const TcxTextSortKeyColumn> made = MakeTextSortKeys(valueDef, nullptr, FRecordBuffers.size(), threads);
  // A grid sorts by a handful of text columns; a set handed out stays alive
  // with its holder.
  constexpr size_t kCachedTextKeys = 4;
  // At most one set is added per call, so dropping the single oldest keeps the limit of four.
  FTextKeys.push_back(made);
  if (FTextKeys.size() > kCachedTextKeys) FTextKeys.erase(FTextKeys.begin());
  return made;
}

void TcxDataStorage::giveRecordID(int recordIndex) {
  // 0 means that no identifier was given yet; any other is kept. The query allocates the record's
  // block, so with identifiers on, even an empty record has one.
  if (!FUseRecordID || GetRecordID(recordIndex) != 0) return;
  // Tested before the increment, so the counter never overflows.
  if (FRecordIDCounter == std::numeric_limits<Integer>::max())
    throw rtl::EIntOverflow(u"Record identifiers are exhausted");
  SetRecordID(recordIndex, FRecordIDCounter++);
}

int TcxDataStorage::AppendRecord() {
  changed();
  FRecordBuffers.emplace_back();
  const int index = RecordCount() - 1;
  giveRecordID(index);
  return index;
}

// An index equal to the count appends. Records from that index on move up by one, so indexes held
// elsewhere must be adjusted by their holders.
void TcxDataStorage::InsertRecord(int recordIndex) {
  changed();
  if (recordIndex < 0 || recordIndex > RecordCount()) listIndexError(recordIndex);
  FRecordBuffers.emplace(FRecordBuffers.begin() + recordIndex);
  giveRecordID(recordIndex);
}

void TcxDataStorage::DeleteRecord(int recordIndex) {
  changed();
  if (recordIndex < 0) {
    DeleteInternalRecord(recordIndex);
    return;
  }
  // The lookup also checks the index, before anything is erased.
  freeBuffer(bufferSlot(recordIndex), FValueDefs.get());
  FRecordBuffers.erase(FRecordBuffers.begin() + recordIndex);
  // With no records left no identifier is in use, so numbering can start again at 1.
  if (FRecordBuffers.empty()) FRecordIDCounter = 1;
}

// Needs strictly ascending indexes without duplicates. One pass closes all gaps, where deleting
// singly would move the tail for each record.
void TcxDataStorage::DeleteRecords(const std::vector<int>& sortedRecordIndexes) {
  changed();
  if (sortedRecordIndexes.empty()) return;
  // The whole list is checked before the first record is freed, so a bad index leaves all records
  // in place.
  for (size_t i = 0; i < sortedRecordIndexes.size(); ++i) {
    const int record = sortedRecordIndexes[i];
    if (record < 0 || record >= RecordCount() || (i > 0 && record <= sortedRecordIndexes[i - 1]))
      listIndexError(record);
  }
  // Everything before the first deleted record stays put. Deleting 1 and 3 of six records moves
  // record 2 to 1, 4 to 2 and 5 to 3, and the list is cut to 4.
  size_t kept = static_cast<size_t>(sortedRecordIndexes.front());
  size_t next = 0;
  for (size_t r = kept; r < FRecordBuffers.size(); ++r) {
    if (next < sortedRecordIndexes.size() && static_cast<size_t>(sortedRecordIndexes[next]) == r) {
      freeBuffer(FRecordBuffers[r], FValueDefs.get());
      ++next;
      continue;
    }
    FRecordBuffers[kept++] = FRecordBuffers[r];
  }
  // The tail still holds pointers that were moved down. They are only dropped here, not freed, as
  // their blocks live on at the new places.
  FRecordBuffers.resize(kept);
  if (FRecordBuffers.empty()) FRecordIDCounter = 1;
}

// Grows by appending, so each new record gets its identifier, and shrinks from the end. A negative
// count is taken as 0.
void TcxDataStorage::SetRecordCount(int value) {
  changed();
  if (value < 0) value = 0;
  if (value > RecordCount()) FRecordBuffers.reserve(static_cast<size_t>(value));
  while (RecordCount() < value) AppendRecord();
  while (RecordCount() > value) DeleteRecord(RecordCount() - 1);
}

int TcxDataStorage::AddInternalRecord() {
  size_t entry = 0;
  // Looks for the first entry that is empty or not marked busy, so freed indexes are reused before
  // the list grows.
  while (entry < FInternalRecordBuffers.size() && FInternalRecordBuffers[entry] &&
         (FInternalRecordBuffers[entry][0] & RecordFlag_Busy) != 0)
    ++entry;
  if (entry == FInternalRecordBuffers.size()) FInternalRecordBuffers.emplace_back();
  Buffer& buffer = FInternalRecordBuffers[entry];
  // An entry that is not busy may still have a block, which has to be freed before the pointer is
  // replaced.
  freeBuffer(buffer, FInternalValueDefs.get());
  buffer = newBuffer(FInternalValueDefs.get());
  buffer[0] |= RecordFlag_Busy;
  // Entry 0 becomes index -1 and entry 2 becomes -3, the inverse of the step in bufferSlot.
  return -1 - static_cast<int>(entry);
}

void TcxDataStorage::DeleteInternalRecord(int recordIndex) {
  if (recordIndex >= 0) listIndexError(recordIndex);
  // The entry stays in the list without a block. Other internal indexes keep their meaning, and
  // AddInternalRecord can use this one again.
  freeBuffer(bufferSlot(recordIndex), FInternalValueDefs.get());
}

void TcxDataStorage::ClearInternalRecords() {
  for (Buffer& b : FInternalRecordBuffers) freeBuffer(b, FInternalValueDefs.get());
  FInternalRecordBuffers.clear();
  // Called after the list is empty, when every internal index given out before has lost its
  // meaning.
  if (OnClearInternalRecords) OnClearInternalRecords(this);
}

void TcxDataStorage::Clear(bool withoutInternal) {
  if (!withoutInternal) ClearInternalRecords();
  ClearRecords(true);
}

// With clearList the records go. Without it the count stays, every value becomes null and the
// records get new identifiers.
void TcxDataStorage::ClearRecords(bool clearList) {
  changed();
  for (Buffer& b : FRecordBuffers) freeBuffer(b, FValueDefs.get());
  if (clearList) FRecordBuffers.clear();
  if (FRecordBuffers.empty()) {
    FRecordIDCounter = 1;
    return;
  }
  for (int i = 0; i < RecordCount(); ++i) giveRecordID(i);
}

Variant TcxDataStorage::getValue(int recordIndex, TcxValueDef* valueDef) const {
  const TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  const Byte* buffer = bufferSlot(recordIndex);
  // A field without a twin, a record without a block and a field without space all read as Null.
  // Only a wrong record index is an error.
  if (def == nullptr || buffer == nullptr || def->BufferSize() == 0) return rtl::Null();
  return def->GetDataValue(buffer);
}

void TcxDataStorage::SetValue(int recordIndex, TcxValueDef* valueDef, const Variant& value) {
  changed();
  const TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  if (def == nullptr || def->BufferSize() == 0) {
    bufferSlot(recordIndex);  // the index is checked all the same
    return;
  }
  // The block is made only now that the field is known to have a place in it.
  def->SetDataValue(ensureBuffer(recordIndex), value);
}

String TcxDataStorage::GetDisplayText(int recordIndex, TcxValueDef* valueDef) const {
  return GetDisplayText(recordIndex, valueDef, rtl::FormatSettings());
}

String TcxDataStorage::GetDisplayText(int recordIndex, TcxValueDef* valueDef, const rtl::TFormatSettings& fs) const {
  const TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  const Byte* buffer = bufferSlot(recordIndex);
  // The same cases that read as Null give empty text.
  if (def == nullptr || buffer == nullptr || def->BufferSize() == 0) return String();
  return def->GetDisplayText(buffer, fs);
}

void TcxDataStorage::SetDisplayText(int recordIndex, TcxValueDef* valueDef, rtl::StringView text) {
  const TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  // Text is accepted only by a field that keeps it. Otherwise the call does no more than check the
  // index.
  if (def == nullptr || !def->GetTextStored() || def->BufferSize() == 0) {
    bufferSlot(recordIndex);
    return;
  }
  def->SetDisplayText(ensureBuffer(recordIndex), text);
}

// Not const, because asking for the identifier allocates the record's block if it has none.
Integer TcxDataStorage::GetRecordID(int recordIndex) {
  // Without identifiers the bytes after the flags belong to the first field.
  if (!FUseRecordID) return 0;
  return load<Integer>(ensureBuffer(recordIndex) + 1);
}

void TcxDataStorage::SetRecordID(int recordIndex, Integer id) {
  if (!FUseRecordID) return;
  // The identifier lies right behind the flag byte, at no particular alignment, so it is stored
  // bytewise.
  store(ensureBuffer(recordIndex) + 1, id);
}

// Works across data and internal records: each side finds its own definition for valueDef, and
// only the prepared values are compared.
int TcxDataStorage::CompareRecords(int recordIndex1, int recordIndex2, TcxValueDef* valueDef) const {
  TcxPreparedValue p1 = nullptr, p2 = nullptr;
  const bool null1 = GetCompareInfo(recordIndex1, valueDef, p1);
  const bool null2 = GetCompareInfo(recordIndex2, valueDef, p2);
  return valueDef->CompareValues(null1, null2, p1, p2);
}

// True means null, and prepared is then left as it was. Otherwise prepared points into the record
// or its block and holds only while that value stays unchanged.
bool TcxDataStorage::getCompareInfo(int recordIndex, TcxValueDef* valueDef, TcxPreparedValue& prepared) const {
  const TcxValueDef* def = CheckValueDef(recordIndex, valueDef);
  const Byte* buffer = bufferSlot(recordIndex);
  if (def == nullptr || buffer == nullptr || def->BufferSize() == 0 || def->IsNullValue(buffer)) return true;
  prepared = def->PrepareValue(buffer);
  return false;
}

// Fills a record field by field from the reader. Fields the reader calls internal keep the value
// they had.
void TcxDataStorage::ReadRecord(int recordIndex, TcxValueDefReader* reader) {
  changed();
  Byte* buffer = ensureBuffer(recordIndex);
  const TcxValueDefs* defs = ValueDefsByRecordIndex(recordIndex);
  for (const auto& item : defs->FItems) {
    TcxValueDef* def = item.get();
    if (reader->IsInternal(def) || def->BufferSize() == 0) continue;
    def->SetDataValue(buffer, reader->GetValue(def));
    // The text is asked for after the value has been stored.
    if (def->GetTextStored()) def->SetDisplayText(buffer, reader->GetDisplayText(def));
  }
}

void TcxDataStorage::ReadRecordFrom(int fromRecordIndex, int toRecordIndex, const TcxValueDefSetProc& setProc) {
  changed();
  const TcxValueDefs* defs = ValueDefsByRecordIndex(fromRecordIndex);
  // The definitions come from the source record's list, and the procedure does the actual copying.
  // The list size is read again at each step.
  for (size_t i = 0; i < defs->FItems.size(); ++i) setProc(defs->FItems[i].get(), fromRecordIndex, toRecordIndex);
}

// Fixes the field order for a run of WriteData or ReadData calls. Both sides must use the same
// order, since the stream carries no field names.
void TcxDataStorage::BeginStreaming(const TcxValueDefCompare& compare) {
  FValueDefsList.clear();
  for (const auto& item : FValueDefs->FItems) FValueDefsList.push_back(item.get());
  // Insertion sort: few items, and safe whatever the caller's compare does.
  for (size_t i = 1; i < FValueDefsList.size(); ++i)
    for (size_t j = i; j > 0 && compare(FValueDefsList[j - 1], FValueDefsList[j]) > 0; --j)
      std::swap(FValueDefsList[j - 1], FValueDefsList[j]);
  // Set last, so Items keeps answering in normal order while the list is being built.
  FStreaming = true;
}

void TcxDataStorage::EndStreaming() {
  // Cleared before the list, so Items never looks into an empty streaming list.
  FStreaming = false;
  FValueDefsList.clear();
}

// Layout: stream type, a byte that is 1 for a record without a block, the identifier if in use,
// then for each streamed field a null byte, the value if present and the text if kept. ReadData
// must follow this step by step.
void TcxDataStorage::WriteData(int recordIndex, TStream* stream) {
  const Byte* buffer = bufferSlot(recordIndex);
  core::dxWriteStreamType(stream);
  constexpr bool kUnicode = true;
  stream->WriteByte(buffer == nullptr ? 1 : 0);
  if (buffer == nullptr) return;
  if (FUseRecordID) stream->WriteInt32(load<Integer>(buffer + 1));
  for (int i = 0; i < FValueDefs->Count(); ++i) {
    TcxValueDef* main = FValueDefs->Items(i);
    if (!main->StreamStored()) continue;
    // Fields are walked through the main list even for an internal record, so both kinds have the
    // same field order in the stream.
    const TcxValueDef* def = CheckValueDef(recordIndex, main);
    const bool present = def != nullptr && def->BufferSize() > 0 && !def->IsNullValue(buffer);
    stream->WriteByte(present ? 0 : 1);
    if (present) def->WriteDataValue(buffer, stream, kUnicode);
    // A field that keeps text always writes one, even an empty one, as the reader decides by the
    // same option whether a text follows.
    if (main->GetTextStored()) {
      if (def != nullptr && def->BufferSize() > 0)
        def->WriteDisplayText(buffer, stream, kUnicode);
      else
        writeText(stream, rtl::StringView(), kUnicode);
    }
  }
}

namespace {
// The writer puts 0 or 1 in a record's "no buffer" byte and in each value's
// null byte: anything else is a stream cut or shifted, not a record.
bool storageReadFlagByte(TStream& AStream) {
  const Byte flag = AStream.ReadByte();
  if (flag > 1) cxDataReadError();
  return flag != 0;
}
}  // namespace

// Reads what WriteData wrote. The header consumed through the stream wrapper tells whether texts
// are Unicode.
void TcxDataStorage::ReadData(int recordIndex, TStream* stream) {
  changed();
  Buffer& slot = bufferSlot(recordIndex);
  core::TdxStream source(stream);
  const bool isUnicode = source.IsUnicode();
  if (storageReadFlagByte(source)) {
    // The record was saved without a block, so any block it has now goes, and it reads as all
    // null.
    freeBuffer(slot, ValueDefsByRecordIndex(recordIndex));
    return;
  }
  Byte* buffer = ensureBuffer(recordIndex);
  if (FUseRecordID) {
    const Integer id = source.ReadInt32();
    // The counter moves past every identifier read; one at the limit would
    // leave it nowhere to go.
    if (id == std::numeric_limits<Integer>::max()) cxDataReadError();
    store(buffer + 1, id);
    // Keeps new identifiers clear of those read: after reading 40 with the counter at 10, the next
    // one given is 41.
    if (id >= FRecordIDCounter) FRecordIDCounter = id + 1;
  }
  for (int i = 0; i < FValueDefs->Count(); ++i) {
    TcxValueDef* main = FValueDefs->Items(i);
    if (!main->StreamStored()) continue;
    const TcxValueDef* def = CheckValueDef(recordIndex, main);
    const bool isNull = storageReadFlagByte(source);
    if (def == nullptr || def->BufferSize() == 0) {
      // A field without a place in the record: its value is read and dropped.
      if (!isNull) {
        // Zero-filled, so a type that keeps a reference finds an empty slot and not a stray
        // pointer. The FreeBuffer call then releases whatever the read put there.
        std::vector<Byte> scratch(static_cast<size_t>(main->DataSize()));
        main->ValueTypeClass()->ReadDataValue(scratch.data(), &source, isUnicode);
        main->ValueTypeClass()->FreeBuffer(scratch.data());
      }
      if (main->GetTextStored()) readText(&source, isUnicode);
      continue;
    }
    if (isNull)
      def->SetNull(buffer, true);
    else
      def->ReadDataValue(buffer, &source, isUnicode);
    // Follows the value for null fields too, matching the order in which it was written.
    if (main->GetTextStored()) def->ReadDisplayText(buffer, &source, isUnicode);
  }
}

// Changes which fields get space, so all records are laid out anew and their values are lost.
void TcxDataStorage::SetStoredValuesOnly(bool value) {
  if (FStoredValuesOnly == value) return;
  FStoredValuesOnly = value;
  RelayoutRecords();
}

// Moves the start of every field, as the identifier lies in front of them. The records keep their
// count but lose their values.
void TcxDataStorage::SetUseRecordID(bool value) {
  if (FUseRecordID == value) return;
  FUseRecordID = value;
  RelayoutRecords();
}

void TcxDataStorage::RelayoutRecords() {
  changed();
  // The definitions still hold the old layout: free with it first.
  std::vector<bool> busy(FInternalRecordBuffers.size());
  // The busy flag lives inside the blocks about to be freed, so it is noted first. Otherwise
  // internal records in use would look free to AddInternalRecord.
  for (size_t i = 0; i < FInternalRecordBuffers.size(); ++i)
    busy[i] = FInternalRecordBuffers[i] && (FInternalRecordBuffers[i][0] & RecordFlag_Busy) != 0;
  freeAllBuffers();
  InitStructure();
  for (size_t i = 0; i < busy.size(); ++i)
    if (busy[i]) {
      // Busy internal records get an empty block at the same entry, so the indexes their users
      // hold stay valid.
      FInternalRecordBuffers[i] = newBuffer(FInternalValueDefs.get());
      FInternalRecordBuffers[i][0] |= RecordFlag_Busy;
    }
  // The old identifiers went with the blocks, so each data record gets a new one from the running
  // counter.
  for (int i = 0; i < RecordCount(); ++i) giveRecordID(i);
}

// Widens the existing blocks for a field about to be appended. It must run before the field joins
// its list, as RecordSize still has to give the old size.
void TcxDataStorage::InsertValueDef(TcxValueDefs* defs, TcxValueDef* valueDef) {
  changed();
  // Adding the twin comes back into this method with the internal list, which widens the internal
  // records. The twin is always marked stored, whatever the main field says.
  if (defs == FValueDefs.get())
    FInternalValueDefs->Add(valueDef->ValueTypeClass(), true, valueDef->TextStored(), valueDef);
  const int grow = valueDef->BufferSize();
  if (grow == 0) return;
  const size_t oldSize = static_cast<size_t>(defs->RecordSize());
  std::vector<Buffer>& list = defs == FValueDefs.get() ? FRecordBuffers : FInternalRecordBuffers;
  for (Buffer& b : list) {
    if (!b) continue;
    // The new block is zeroed, so the added bytes read as a null value with no text.
    Buffer wider = FBlockPool.Allocate(oldSize + static_cast<size_t>(grow));
    std::memcpy(wider, b, oldSize);  // references move with the bytes
    // Only the block is returned. The fields' references now belong to the copy and must not be
    // freed.
    FBlockPool.Release(b, oldSize);
    b = wider;
  }
}

void TcxDataStorage::RemoveValueDef(TcxValueDefs* defs, TcxValueDef* valueDef) {
  changed();
  // The twin goes first, while its link to the main definition can still be matched.
  if (defs == FValueDefs.get()) FInternalValueDefs->RemoveByLinkObject(valueDef);
  const int size = valueDef->BufferSize();
  if (size == 0) return;
  std::vector<Buffer>& list = defs == FValueDefs.get() ? FRecordBuffers : FInternalRecordBuffers;
  bool otherStored = false;
  for (const auto& item : defs->FItems)
    if (item.get() != valueDef && item->BufferSize() > 0) otherStored = true;
  // If this was the last field with space, no value is left to keep, so whole blocks are freed
  // instead of narrowed.
  if (!otherStored) {
    for (Buffer& b : list) freeBuffer(b, defs);
    return;
  }
  const size_t oldSize = static_cast<size_t>(defs->RecordSize());
  const size_t at = static_cast<size_t>(valueDef->Offset());
  for (Buffer& b : list) {
    if (!b) continue;
    // Frees this field's own value and text. The other fields' references move on with their
    // bytes.
    valueDef->FreeBuffer(b);
    Buffer narrower = FBlockPool.Allocate(oldSize - static_cast<size_t>(size));
    std::memcpy(narrower, b, at);
    // Closes the gap. Removing 13 bytes at offset 5 from a 27-byte record copies 5 bytes, then the
    // 27 - 5 - 13 = 9 bytes that began at 18.
    std::memcpy(narrower + at, b + at + static_cast<size_t>(size), oldSize - at - static_cast<size_t>(size));
    FBlockPool.Release(b, oldSize);
    b = narrower;
  }
}

// --- lookup list ----------------------------------------------------------------------------------------------

bool TcxLookupList::Find(const Variant& key, int& index) const {
  int low = 0, high = Count() - 1;
  while (low <= high) {
    // Written this way so that adding low and high cannot overflow.
    const int mid = low + (high - low) / 2;
    const int c = VarCompare(FItems[static_cast<size_t>(mid)].KeyValue, key);
    if (c < 0) {
      low = mid + 1;
    } else if (c > 0) {
      high = mid - 1;
    } else {
      index = mid;
      return true;
    }
  }
  index = low;
  return false;
}

namespace {
bool isIntegerKey(const Variant& key) { return key.Type() == rtl::varInteger || key.Type() == rtl::varInt64; }
}  // namespace

// Only the range of index is checked, not the order of keys. The position should come from Find,
// or later searches will miss entries.
void TcxLookupList::Insert(int index, const Variant& key, rtl::StringView displayText) {
  if (index < 0 || index > Count()) listIndexError(index);
  FItems.insert(FItems.begin() + index, TcxLookupListItem{key, String(displayText)});
  // Integer keys also go into a direct lookup. emplace leaves an existing entry alone, so for a
  // repeated key the first text stays there.
  if (isIntegerKey(key)) FIntegerTexts.emplace(key.AsInt64(), String(displayText));
}

// The pointer leads into this list's own data and should not be kept across a change of the list.
// Null means that the key is not there.
const String* TcxLookupList::FindText(const Variant& key) const {
  if (isIntegerKey(key)) {
    const auto it = FIntegerTexts.find(key.AsInt64());
    // A miss is not final, so it falls through to the search by value.
    if (it != FIntegerTexts.end()) return &it->second;
  }
  // Another type of key, or an integer kept under a key of another type
  // that compares equal (5 and 5.0).
  int index = 0;
  return Find(key, index) ? &FItems[static_cast<size_t>(index)].DisplayText : nullptr;
}

}  // namespace data
