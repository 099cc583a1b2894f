/*
 * Compares, tests and serialises variants, and supplies the stream primitives for single values.
 * VarCompare and VarSortCompare share compareVariants and differ by one flag, while variant
 * reading and writing go through readVariant and writeVariant, which recurse into arrays and carry
 * a nesting depth. On the stream a variant is a tag byte followed by its data, so writer and
 * reader must agree on the layout behind each tag and have to change together. Values carry no
 * names or offsets, so they must be read back in the order they were written. Bad lengths and
 * unknown tags end in EReadError.
 */
#include "lib/data/cxVariants.h"

#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/data/cxDataStrs.h"
#include "platform/rtl/except.h"
#include "platform/rtl/filer.h"

namespace data {

using rtl::Byte;
using rtl::Int64;
using rtl::TValueType;

namespace {

// The codes a by-reference variant can point to.
TVarType derefType(const Variant& v) {
  // Codes are tried in this order and the first one VarIsType accepts is returned. Time stamps and
  // decimals have no fixed code in this table, so they are asked for after the loop.
  static const TVarType kCodes[] = {
      rtl::varEmpty,   rtl::varNull,    rtl::varSmallint, rtl::varInteger, rtl::varSingle,
      rtl::varDouble,  rtl::varCurrency, rtl::varDate,    rtl::varOleStr,  rtl::varError,
      rtl::varBoolean, rtl::varShortInt, rtl::varByte,    rtl::varWord,    rtl::varLongWord,
      rtl::varInt64,   rtl::varUInt64,  rtl::varString,   rtl::varUString};
  for (TVarType code : kCodes)
    if (rtl::VarIsType(v, code)) return code;
  if (rtl::VarIsSQLTimeStamp(v)) return rtl::VarSQLTimeStamp();
  if (rtl::VarIsFMTBcd(v)) return rtl::VarFMTBcd();
  // An array behind a reference is reported as an array of variants whatever its items are.
  // writeVariant relies on the varArray bit being set here.
  if (rtl::VarIsArray(v)) return rtl::varArray | rtl::varVariant;
  return rtl::VarType(v) & ~rtl::varByRef;
}

// The array item at `index`, counted from 0 whatever the low bound; false
// when the array has no such item.
bool arrayItem(const Variant& array, Integer index, Variant& item) {
  const Int64 low = rtl::VarArrayLowBound(array, 1);
  const Int64 high = rtl::VarArrayHighBound(array, 1);
  // The index is compared with the bounds directly: for bounds 1..3, index 0 gives false and index
  // 1 gives the first item.
  if (index < low || index > high) return false;
  item = rtl::VarArrayGet(array, index);
  return true;
}

// Where two values of different kinds cannot be ordered, their kinds are:
// Booleans, numbers, dates, texts, anything else.
int kindRank(TVarType type) {
  // The ranks are compared as numbers, so their order is the sort order. The code must come
  // without flag bits, since a code with varArray set would match no case label.
  switch (type) {
    case rtl::varBoolean: return 0;
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
    case rtl::varInt64:
    case rtl::varUInt64: return 1;
    case rtl::varDate: return 2;
    case rtl::varOleStr:
    case rtl::varString:
    case rtl::varUString: return 3;
    default:
      // These two codes come from function calls, so they are tested here and not as case labels.
      // Decimals share a rank with the other numbers and time stamps with dates, which leaves such
      // pairs to the comparison operators.
      if (type == rtl::VarFMTBcd()) return 1;
      if (type == rtl::VarSQLTimeStamp()) return 2;
      return 4;
  }
}

// The fallback for sorting when a comparison raises EVariantError. Rank decides first, then the
// smaller type code, so swapping the arguments flips the sign. Two values of one type give 0 even
// if their contents differ.
int compareKinds(const Variant& a, const Variant& b) {
  const TVarType typeA = VarBaseType(a) & rtl::varTypeMask, typeB = VarBaseType(b) & rtl::varTypeMask;
  const int rankA = kindRank(typeA), rankB = kindRank(typeB);
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  return typeA == typeB ? 0 : (typeA < typeB ? -1 : 1);
}

// VarCompare (AOrdered false) or the total order of sorting (true).
int compareVariants(const Variant& a, const Variant& b, bool AOrdered);

// Expects at least one side to be an array, so when b is not one, a must be. An array ranks above
// a plain value. Two arrays are ordered by high bound before their items are looked at, so the
// result is not limited to -1, 0 and 1: high bounds 2 and 5 give -3.
int compareArrays(const Variant& a, const Variant& b, bool AOrdered) {
  const bool aIsArray = rtl::VarIsArray(a), bIsArray = rtl::VarIsArray(b);
  if (!bIsArray) return 1;
  if (!aIsArray) return -1;
  const Int64 highA = rtl::VarArrayHighBound(a, 1);
  // The subtraction is done in 64 bits because bounds 2147483647 and -1 differ by 2147483648, one
  // more than int can hold.
  const Int64 diff = highA - rtl::VarArrayHighBound(b, 1);
  if (diff != 0) {
    // The difference as it stands, kept inside int for extreme bounds.
    if (diff > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (diff < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(diff);
  }
  // From here on both high bounds are equal, so highA serves for both arrays. Two empty arrays
  // with high bound -1 skip the loop and compare as equal.
  Variant itemA, itemB;
  for (Int64 i = 0; i <= highA; ++i) {
    // Arrays whose low bound is above 0 have no item 0: such an array is
    // not comparable, which gives -1 as for other such values (sorting puts
    // the lower low bound first).
    const bool hasA = arrayItem(a, static_cast<Integer>(i), itemA);
    const bool hasB = arrayItem(b, static_cast<Integer>(i), itemB);
    if (!hasA || !hasB) {
      if (!AOrdered) return -1;
      // With equal high bounds, equal low bounds mean that both arrays lack this item, so the loop
      // moves on: for 2..4 on both sides, 0 and 1 are passed over and 2, 3 and 4 are compared.
      // With 0..4 against 2..4, index 0 is missing on one side and the first array comes first.
      const Integer lowA = rtl::VarArrayLowBound(a, 1), lowB = rtl::VarArrayLowBound(b, 1);
      if (lowA != lowB) return lowA < lowB ? -1 : 1;
      continue;
    }
    const int r = compareVariants(itemA, itemB, AOrdered);
    if (r != 0) return r;
  }
  return 0;
}

// The order of the tests sets the order of the special values: arrays are split off first, then
// Empty goes below everything else, and Null goes below the remaining plain values.
int compareVariants(const Variant& a, const Variant& b, bool AOrdered) {
  try {
    if (rtl::VarIsArray(a) || rtl::VarIsArray(b)) return compareArrays(a, b, AOrdered);
    if (rtl::VarIsEmpty(a)) return rtl::VarIsEmpty(b) ? 0 : -1;
    if (rtl::VarIsEmpty(b)) return 1;
    // Sorting needs a total order: across kinds the pairwise answers go
    // round in a circle (true < 5 < "10" < true), so kinds decide first.
    if (AOrdered && !rtl::VarIsNull(a) && !rtl::VarIsNull(b)) {
      // Null is kept out of this step because kindRank would give it 4 and place it after texts,
      // while the lines below place it first.
      const int kinds = kindRank(VarBaseType(a) & rtl::varTypeMask) - kindRank(VarBaseType(b) & rtl::varTypeMask);
      if (kinds != 0) return kinds < 0 ? -1 : 1;
    }
    if (a == b) return 0;
    if (rtl::VarIsNull(a)) return -1;
    if (rtl::VarIsNull(b)) return 1;
    return a < b ? -1 : 1;
  } catch (const rtl::EVariantError&) {
    // VarCompare answers -1 for a pair that cannot be compared, whichever way round it is passed.
    // Sorting needs an answer that reverses with the arguments, so it goes by kind.
    return AOrdered ? compareKinds(a, b) : -1;
  }
}

void writeTag(TStream* stream, TValueType tag) { stream->WriteByte(static_cast<Byte>(tag)); }

// Picks the narrowest of four widths that holds the value: 100 takes one byte after the tag, 200
// takes two and 40000 takes four. The original type is not kept, so a varByte of 200 comes back as
// a 16-bit value. List counts use the same form.
void writeCompactInteger(TStream* stream, Int64 value) {
  if (value >= -128 && value <= 127) {
    writeTag(stream, TValueType::vaInt8);
    stream->WriteInt8(static_cast<rtl::ShortInt>(value));
  } else if (value >= -32768 && value <= 32767) {
    writeTag(stream, TValueType::vaInt16);
    stream->WriteInt16(static_cast<rtl::SmallInt>(value));
  } else if (value >= std::numeric_limits<Integer>::min() && value <= std::numeric_limits<Integer>::max()) {
    writeTag(stream, TValueType::vaInt32);
    stream->WriteInt32(static_cast<Integer>(value));
  } else {
    writeTag(stream, TValueType::vaInt64);
    stream->WriteInt64(value);
  }
}

// Up to 255 bytes the length fits in one byte, so the text costs two extra bytes; from 256 on it
// costs five, a tag and a four-byte length.
void writeAnsiTagged(TStream* stream, const AnsiString& bytes) {
  if (bytes.size() <= 255) {
    writeTag(stream, TValueType::vaString);
    stream->WriteByte(static_cast<Byte>(bytes.size()));
    stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  } else {
    writeTag(stream, TValueType::vaLString);
    WriteAnsiStringProc(stream, bytes);
  }
}

// varUInt64 is left out because the caller fetches the value with AsInt64, which ends at
// 9223372036854775807. writeVariant stores such values as text.
bool isIntegerType(TVarType t) {
  switch (t) {
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
    case rtl::varInt64: return true;
    default: return false;
  }
}

void writeVariant(TStream* stream, const Variant& v, int depth) {
  const TVarType type = VarBaseType(v);
  if ((type & rtl::varArray) != 0) {
    // Only one-dimensional arrays have a form on the stream. The depth counts the enclosing arrays
    // from 0, so kMaxVariantNesting levels are accepted, the same number readVariant takes.
    if (rtl::VarArrayDimCount(v) != 1 || depth >= kMaxVariantNesting) cxDataWriteError();
    const Integer low = rtl::VarArrayLowBound(v, 1);
    const Integer high = rtl::VarArrayHighBound(v, 1);
    writeTag(stream, TValueType::vaList);
    // Bounds 3..5 give a count of 3; the low bound itself is not stored. Widening to 64 bits first
    // keeps the sum from overflowing at extreme bounds.
    writeCompactInteger(stream, Int64{high} - low + 1);
    // A 64-bit counter can step past high even when high is the largest Integer, so the loop ends.
    for (Int64 i = low; i <= high; ++i)
      writeVariant(stream, rtl::VarArrayGet(v, static_cast<Integer>(i)), depth + 1);
    return;
  }
  switch (type) {
    case rtl::varEmpty: writeTag(stream, TValueType::vaNil); return;
    case rtl::varNull: writeTag(stream, TValueType::vaNull); return;
    case rtl::varSingle:
      writeTag(stream, TValueType::vaSingle);
      stream->WriteSingle(static_cast<float>(v.AsDouble()));
      return;
    case rtl::varDouble:
      // The vaExtended tag stands for ten bytes, so it has to be paired with WriteFloatProc here
      // and ReadFloatProc in readVariant.
      writeTag(stream, TValueType::vaExtended);
      WriteFloatProc(stream, v.AsDouble());
      return;
    case rtl::varCurrency:
      writeTag(stream, TValueType::vaCurrency);
      stream->WriteInt64(v.AsCurrency().value);
      return;
    case rtl::varDate:
      writeTag(stream, TValueType::vaDate);
      stream->WriteDouble(v.AsDateTime());
      return;
    case rtl::varOleStr:
    case rtl::varUString:
      writeTag(stream, TValueType::vaWString);
      WriteWideStringProc(stream, *v.StringPtr());
      return;
    case rtl::varBoolean: writeTag(stream, v.AsBoolean() ? TValueType::vaTrue : TValueType::vaFalse); return;
    case rtl::varString: writeAnsiTagged(stream, v.AsAnsiString()); return;
    default: break;
  }
  if (isIntegerType(type)) {
    writeCompactInteger(stream, v.AsInt64());
    return;
  }
  if (type == rtl::VarSQLTimeStamp()) {
    // Time stamps share the form of dates, so reading gives a date-time value and not a time
    // stamp.
    writeTag(stream, TValueType::vaDate);
    stream->WriteDouble(v.AsDateTime());
    return;
  }
  // Unsigned 64-bit values, decimals, error codes...: their text.
  AnsiString text;
  try {
    // The text is made before a tag is written, so a failed conversion leaves nothing of this
    // value on the stream. Reading gives the text back, not the original type.
    text = core::dxVariantToAnsiString(v);
  } catch (const std::exception&) {
    cxDataWriteError();
  }
  writeAnsiTagged(stream, text);
}

// A length or count read from the stream, refused when negative or when the
// bytes it announces (`unitSize` each) are not all there.
Int64 checkedLength(TStream* stream, Int64 length, Int64 unitSize) {
  // Dividing the remaining bytes avoids the overflow that multiplying a huge length could cause.
  // With 9 bytes left and units of 2, 9 / 2 is 4, so a length of 5 is refused.
  if (length < 0 || length > stream->Remaining() / unitSize) cxDataReadError();
  return length;
}

AnsiString readAnsiBytes(TStream* stream, Int64 length) {
  // The length is checked before the buffer is allocated, so a damaged length cannot ask for more
  // memory than the stream has bytes left.
  AnsiString bytes(static_cast<size_t>(checkedLength(stream, length, 1)), '\0');
  if (length > 0) stream->ReadBuffer(bytes.data(), length);
  return bytes;
}

void readVariant(TStream* stream, Variant& v, int depth) {
  // Starting from Null gives vaNull its result and leaves v as Null if a later read raises.
  v = rtl::Null();
  const Byte tag = stream->ReadByte();
  switch (static_cast<TValueType>(tag)) {
    case TValueType::vaList: {
      if (depth >= kMaxVariantNesting) cxDataReadError();
      const Byte countTag = stream->ReadByte();
      Int64 count;
      // The count is itself a tagged integer from writeCompactInteger: 3 items arrive as vaInt8
      // and 3, 300 items as vaInt16 and 300.
      switch (static_cast<TValueType>(countTag)) {
        case TValueType::vaInt8: count = stream->ReadInt8(); break;
        case TValueType::vaInt16: count = stream->ReadInt16(); break;
        case TValueType::vaInt32: count = stream->ReadInt32(); break;
        default: count = stream->ReadInt64(); break;
      }
      // Every item takes at least its tag byte.
      checkedLength(stream, count, 1);
      // Items are collected first and v is assigned once they have all been read, so a failure
      // halfway does not leave a partial array in v.
      std::vector<Variant> items(static_cast<size_t>(count));
      for (Variant& item : items) readVariant(stream, item, depth + 1);
      v = rtl::VarArrayOf(items);
      return;
    }
    case TValueType::vaNull: return;
    case TValueType::vaNil: v = rtl::Unassigned(); return;
    case TValueType::vaInt8: v = Variant(static_cast<signed char>(stream->ReadInt8())); return;
    case TValueType::vaInt16: v = Variant(static_cast<short>(stream->ReadInt16())); return;
    case TValueType::vaInt32: v = Variant(static_cast<int>(stream->ReadInt32())); return;
    case TValueType::vaInt64: v = Variant(static_cast<long long>(stream->ReadInt64())); return;
    case TValueType::vaExtended: {
      double d;
      ReadFloatProc(stream, d);
      v = Variant(d);
      return;
    }
    // The short form has a one-byte length, the long form below a four-byte one; both are checked
    // against the bytes left.
    case TValueType::vaString: {
      const Byte length = stream->ReadByte();
      v = Variant::FromAnsiString(readAnsiBytes(stream, length));
      return;
    }
    case TValueType::vaLString: v = Variant::FromAnsiString(ReadAnsiStringFunc(stream)); return;
    case TValueType::vaFalse: v = Variant(false); return;
    case TValueType::vaTrue: v = Variant(true); return;
    case TValueType::vaSingle: v = Variant(stream->ReadSingle()); return;
    case TValueType::vaCurrency: v = Variant(rtl::Currency::FromScaled(stream->ReadInt64())); return;
    case TValueType::vaDate: v = Variant::FromDateTime(stream->ReadDouble()); return;
    case TValueType::vaWString: v = Variant::FromOleStr(ReadWideStringFunc(stream)); return;
    default: cxDataReadError();
  }
}

}  // namespace

// Being noreturn, these helpers can end a switch or a catch block without a return value after
// them.
[[noreturn]] void cxDataReadError() { throw rtl::EReadError(core::cxGetResourceString(&cxSDataReadError)); }
[[noreturn]] void cxDataWriteError() { throw rtl::EWriteError(core::cxGetResourceString(&cxSDataWriteError)); }

// --- comparison and tests ----------------------------------------------------------

TVarType VarBaseType(const Variant& v) { return rtl::VarIsByRef(v) ? derefType(v) : rtl::VarType(v); }

// The sign need not reverse when the arguments are swapped, because values that cannot be compared
// give -1 both ways. Sorting therefore goes through VarSortCompare.
int VarCompare(const Variant& a, const Variant& b) { return compareVariants(a, b, false); }

int VarSortCompare(const Variant& a, const Variant& b) { return compareVariants(a, b, true); }

// When a Boolean is involved and neither side is Null, the texts are compared, so True does not
// equal the number 1. Other pairs go to VarEquals, and a value that cannot be turned into text
// counts as unequal.
bool VarEqualsExact(const Variant& a, const Variant& b) {
  if (rtl::VarIsNull(a) || rtl::VarIsNull(b) ||
      (!rtl::VarIsType(a, rtl::varBoolean) && !rtl::VarIsType(b, rtl::varBoolean)))
    return VarEquals(a, b);
  try {
    return rtl::VarToStr(a) == rtl::VarToStr(b);
  } catch (const rtl::EVariantError&) {
    return false;
  }
}

// Null and empty text both count. Wide text is reached through StringPtr, while varString needs
// its own test on the last line.
bool VarIsSoftNull(const Variant& v) {
  if (rtl::VarIsNull(v)) return true;
  if (const String* text = v.StringPtr()) return text->empty();
  return rtl::VarIsType(v, rtl::varString) && v.AsAnsiString().empty();
}

// Compares whole codes, so flag bits have to be masked off first, as VarIsDate does.
bool VarTypeIsDate(TVarType varType) {
  return varType == rtl::varDate || varType == rtl::VarSQLTimeStamp();
}

bool VarIsDate(const Variant& v) { return VarTypeIsDate(VarBaseType(v) & rtl::varTypeMask); }

bool VarIsNumericEx(const Variant& v) { return rtl::VarIsNumeric(v) || rtl::VarIsFMTBcd(v); }

bool VarTypeIsCurrency(TVarType varType) { return varType == rtl::varCurrency || varType == rtl::VarFMTBcd(); }

// --- condition arrays ----------------------------------------------------------------

Variant VarBetweenArrayCreate(const Variant& low, const Variant& high) {
  Variant result = rtl::VarArrayCreate({0, 1}, rtl::varVariant);
  rtl::VarArrayPut(result, low, 0);
  rtl::VarArrayPut(result, high, 1);
  return result;
}

Variant VarListArrayCreate(const Variant& v) {
  Variant result = rtl::VarArrayCreate({0, 0}, rtl::varVariant);
  rtl::VarArrayPut(result, v, 0);
  return result;
}

// Builds an array one item longer and puts v at the end: a list with bounds 0..1 gives a count of
// 2, new bounds 0..2 and v at index 2. Each call copies the existing items, so building a long
// list this way costs quadratic time.
void VarListArrayAddValue(Variant& list, const Variant& v) {
  const Integer low = rtl::VarArrayLowBound(list, 1);
  const Integer high = rtl::VarArrayHighBound(list, 1);
  const Integer count = high - low + 1;
  Variant result = rtl::VarArrayCreate({0, count}, rtl::varVariant);
  for (Integer i = low; i <= high; ++i) rtl::VarArrayPut(result, rtl::VarArrayGet(list, i), i);
  rtl::VarArrayPut(result, v, count);
  // The list is replaced last, so v may refer to the list itself, and an exception before this
  // point leaves the list as it was.
  list = std::move(result);
}

// --- tagged encoding -----------------------------------------------------------------

void WriteVariantProc(TStream* stream, const Variant& v) { writeVariant(stream, v, 0); }
void ReadVariantProc(TStream* stream, Variant& v) { readVariant(stream, v, 0); }

Variant ReadVariantFunc(TStream* stream) {
  Variant v;
  ReadVariantProc(stream, v);
  return v;
}

// --- primitives --------------------------------------------------------------------------

bool ReadBooleanFunc(TStream* stream) { return stream->ReadByte() != 0; }
void ReadBooleanProc(TStream* stream, bool& value) { value = ReadBooleanFunc(stream); }
// Writes exactly 1 or 0, while ReadBooleanFunc takes any non-zero byte as true.
void WriteBooleanProc(TStream* stream, bool value) { stream->WriteByte(value ? 1 : 0); }
Byte ReadByteFunc(TStream* stream) { return stream->ReadByte(); }
void ReadByteProc(TStream* stream, Byte& value) { value = stream->ReadByte(); }
void WriteByteProc(TStream* stream, Byte value) { stream->WriteByte(value); }
rtl::SmallInt ReadSmallIntFunc(TStream* stream) { return stream->ReadInt16(); }
void ReadSmallIntProc(TStream* stream, rtl::SmallInt& value) { value = stream->ReadInt16(); }
void WriteSmallIntProc(TStream* stream, rtl::SmallInt value) { stream->WriteInt16(value); }
rtl::Word ReadWordFunc(TStream* stream) { return stream->ReadWord(); }
void ReadWordProc(TStream* stream, rtl::Word& value) { value = stream->ReadWord(); }
void WriteWordProc(TStream* stream, rtl::Word value) { stream->WriteWord(value); }
Integer ReadIntegerFunc(TStream* stream) { return stream->ReadInt32(); }
void ReadIntegerProc(TStream* stream, Integer& value) { value = stream->ReadInt32(); }
void WriteIntegerProc(TStream* stream, Integer value) { stream->WriteInt32(value); }
Int64 ReadLargeIntFunc(TStream* stream) { return stream->ReadInt64(); }
void ReadLargeIntProc(TStream* stream, Int64& value) { value = stream->ReadInt64(); }
void WriteLargeIntProc(TStream* stream, Int64 value) { stream->WriteInt64(value); }
void ReadSingleProc(TStream* stream, float& value) { value = stream->ReadSingle(); }
void WriteSingleProc(TStream* stream, float value) { stream->WriteSingle(value); }

// Always consumes ten bytes, the extended format, although the result is a double. WriteFloatProc
// produces the same size, so the two must stay in step.
void ReadFloatProc(TStream* stream, double& value) {
  Byte bytes[10];
  stream->ReadBuffer(bytes, sizeof bytes);
  value = rtl::extendedToDouble(bytes);
}

void WriteFloatProc(TStream* stream, double value) {
  Byte bytes[10];
  rtl::doubleToExtended(value, bytes);
  stream->WriteBuffer(bytes, sizeof bytes);
}

rtl::Currency ReadCurrencyFunc(TStream* stream) { return rtl::Currency::FromScaled(stream->ReadInt64()); }
void ReadCurrencyProc(TStream* stream, rtl::Currency& value) { value = ReadCurrencyFunc(stream); }
void WriteCurrencyProc(TStream* stream, rtl::Currency value) { stream->WriteInt64(value.value); }
rtl::TDateTime ReadDateTimeFunc(TStream* stream) { return stream->ReadDouble(); }
void ReadDateTimeProc(TStream* stream, rtl::TDateTime& value) { value = stream->ReadDouble(); }
void WriteDateTimeProc(TStream* stream, rtl::TDateTime value) { stream->WriteDouble(value); }

AnsiString ReadAnsiStringFunc(TStream* stream) { return readAnsiBytes(stream, stream->ReadInt32()); }
void ReadAnsiStringProc(TStream* stream, AnsiString& value) { value = ReadAnsiStringFunc(stream); }

void WriteAnsiStringProc(TStream* stream, const AnsiString& value) {
  // The length field is a signed 32-bit integer, so a longer text is refused before anything is
  // written.
  if (value.size() > static_cast<size_t>(std::numeric_limits<Integer>::max())) cxDataWriteError();
  stream->WriteInt32(static_cast<Integer>(value.size()));
  if (!value.empty()) stream->WriteBuffer(value.data(), static_cast<Int64>(value.size()));
}

String ReadWideStringFunc(TStream* stream) {
  // The stored count is in characters, not bytes, hence the unit size of 2: a count of 3 needs 6
  // bytes.
  const Int64 count = checkedLength(stream, stream->ReadInt32(), 2);
  std::vector<Byte> bytes(static_cast<size_t>(count) * 2);
  if (count > 0) stream->ReadBuffer(bytes.data(), count * 2);
  String text(static_cast<size_t>(count), u'\0');
  // Characters are joined low byte first, so the result does not depend on the byte order of the
  // machine: bytes 0x41 0x00 give 0x0041.
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<rtl::Char>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return text;
}

void ReadWideStringProc(TStream* stream, String& value) { value = ReadWideStringFunc(stream); }

void WriteWideStringProc(TStream* stream, rtl::StringView value) {
  // Halving the limit keeps the byte count within 32 bits as well: 1073741823 characters make
  // 2147483646 bytes.
  if (value.size() > static_cast<size_t>(std::numeric_limits<Integer>::max() / 2)) cxDataWriteError();
  stream->WriteInt32(static_cast<Integer>(value.size()));
  std::vector<Byte> bytes(value.size() * 2);
  for (size_t i = 0; i < value.size(); ++i) {
    // Low byte first, matching ReadWideStringFunc: 0x20AC becomes 0xAC, then 0x20.
    bytes[2 * i] = static_cast<Byte>(value[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<Byte>(value[i] >> 8);
  }
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

// --- filers ------------------------------------------------------------------------------

TcxFiler::TcxFiler(TStream* stream, Integer version)
    : FStream(stream), FVersion(version), FIsUnicode(core::dxIsUnicodeStream(stream)) {}

}  // namespace data
