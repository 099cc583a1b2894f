/*
 * Converts component trees, properties and variants to and from a tagged binary stream. Writing
 * starts at WriteDescendent, which sets the root and ancestor, emits the signature and hands over
 * to WriteComponent; WriteData then lays out a property list followed by a child list, leaving out
 * values equal to the ancestor's or to the default. Reading mirrors this through ReadRootComponent
 * or ReadComponent, with ReadData consuming the same two lists. References between components are
 * collected in a session and resolved only once the outermost read has the whole tree, after which
 * Loaded is called on the session's components. Both directions share a nesting counter that stops
 * runaway recursion, and the reader checks lengths against the bytes left before it uses them.
 */
#include "platform/rtl/filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>

#include "platform/rtl/classes.h"
#include "platform/rtl/except.h"
#include "platform/rtl/object.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace rtl {

namespace {

using VT = TValueType;

// Deep enough for any real form; shallow enough that hostile input cannot
// exhaust the stack through nested lists, collections or components.
constexpr int kMaxDepth = 100;

// These helpers never return, so a function with a result may end in a call to one without a
// return statement after it.
[[noreturn]] void invalidValue() { throw EReadError(u"Invalid property value"); }
[[noreturn]] void invalidFormat() { throw EReadError(u"Invalid stream format"); }
[[noreturn]] void readError() { throw EReadError(u"Stream read error"); }

// The writer picks an integer's width by its value, so readers must accept any of these tags
// wherever a whole number may stand.
bool isIntegerTag(VT t) {
  return t == VT::vaInt8 || t == VT::vaInt16 || t == VT::vaInt32 || t == VT::vaInt64;
}

// True when code page 1252 gives back exactly this text.
bool fitsAnsi(StringView text, std::string& ansi) {
  ansi = StringToAnsi(text);
  // A character the code page lacks comes back changed, so the round trip fails. `ansi` is filled
  // in either case but is faithful only when the result is true.
  return AnsiToString(ansi) == text;
}

// Counts one more level of nesting for as long as it lives; past kMaxDepth
// it raises E with `message` instead.
template <class E>
class NestingLevel {
 public:
  NestingLevel(int& depth, const Char* message) : depth_(depth) {
    // The test comes before the increment: when a constructor throws its destructor does not run,
    // so the count must still be untouched. The hundredth level is admitted (99 becomes 100) and
    // the next one raises.
    if (depth_ >= kMaxDepth) throw E(message);
    ++depth_;
  }
  ~NestingLevel() { --depth_; }
  // A copy would take the same level off twice when both were destroyed.
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

// vaString (up to 255 bytes) or vaLString, then the bytes as they are.
void writeAnsiValue(TStream& stream, const std::string& bytes) {
  // The short form has a single length byte. 255 bytes cost a two-byte header; 256 bytes need the
  // long form with a tag and a four-byte length.
  if (bytes.size() <= 255) {
    stream.WriteByte(static_cast<Byte>(VT::vaString));
    stream.WriteByte(static_cast<Byte>(bytes.size()));
  } else {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max()))
      throw EWriteError(u"String too long for a stream");
    stream.WriteByte(static_cast<Byte>(VT::vaLString));
    stream.WriteInt32(static_cast<Integer>(bytes.size()));
  }
  stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

Currency currencyFromDouble(double v) {
  // Currency counts ten-thousandths: 1.23456 becomes 12345.6 and is rounded to 12346, that is
  // 1.2346.
  const double scaled = std::nearbyint(v * 10000.0);  // ties to even
  // Written as a negated "less than" so that NaN, which fails every comparison, is refused along
  // with the infinities and values too large. Converting those to Int64 would be undefined.
  if (!(std::fabs(scaled) < 9.2233720368547758e18)) invalidValue();
  return Currency::FromScaled(static_cast<Int64>(scaled));
}

}  // namespace

// --- 80-bit extended ---------------------------------------------------------

void doubleToExtended(double value, Byte out[10]) {
  // The mantissa goes out first, low byte first, then the exponent with the sign in the top bit of
  // the last byte. Unlike a double, the format stores the leading 1 bit: 1.0 gives mantissa
  // 0x8000000000000000 and exponent 0x3FFF.
  UInt64 mantissa = 0;
  int exponent = 0;  // biased, 15 bits
  // The sign bit is asked for directly because -0.0 < 0 is false; this way negative zero keeps its
  // sign.
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    // Only the leading bit is set for infinity, while NaN above sets the next bit too.
    // extendedToDouble tells the two apart by exactly that.
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    int e = 0;
    const double m = std::frexp(std::fabs(value), &e);  // m in [0.5, 1)
    // 53 significant bits fit the 64-bit mantissa exactly, subnormals too.
    mantissa = static_cast<UInt64>(std::ldexp(m, 64));
    // frexp gives a fraction in [0.5, 1) where the format counts from [1, 2), hence the minus one.
    // For 6.0, m is 0.75 and e is 3, so the exponent is 2 + 16383 = 16385.
    exponent = e - 1 + 16383;
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<Byte>(mantissa >> (8 * i));
  out[8] = static_cast<Byte>(exponent);
  out[9] = static_cast<Byte>((exponent >> 8) | (negative ? 0x80 : 0));
}

double extendedToDouble(const Byte in[10]) {
  UInt64 mantissa = 0;
  // Starts from the last mantissa byte because the low byte is stored first.
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | in[i];
  const int exponent = in[8] | ((in[9] & 0x7F) << 8);
  const bool negative = (in[9] & 0x80) != 0;
  double result;
  if (exponent == 0x7FFF) {
    // The shift drops the stored leading bit; what remains is zero for an infinity and nonzero for
    // a NaN.
    const bool infinity = (mantissa << 1) == 0;
    result = infinity ? std::numeric_limits<double>::infinity()
                      : std::numeric_limits<double>::quiet_NaN();
  } else if (mantissa == 0) {
    result = 0.0;
  } else {
    // The conversion of the mantissa rounds to 53 bits (to nearest); ldexp then
    // scales, going to infinity or zero outside double's range.
    const int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
    // For 1.0 the mantissa is 2^63 and the exponent 16383, so e is -63 and the product is 1 again.
    result = std::ldexp(static_cast<double>(mantissa), e);
  }
  return negative ? -result : result;
}

// --- TFiler ------------------------------------------------------------------

TFiler::TFiler(TStream* stream) : stream_(stream) {}
TFiler::~TFiler() = default;

// --- TWriter -----------------------------------------------------------------

TWriter::TWriter(TStream* stream, int) : TFiler(stream) {}
TWriter::~TWriter() = default;

Int64 TWriter::Position() const { return stream_->Position(); }

void TWriter::writeBytes(const void* data, Int64 count) { stream_->WriteBuffer(data, count); }

void TWriter::WriteValue(TValueType value) { stream_->WriteByte(static_cast<Byte>(value)); }

void TWriter::WriteInteger(Integer value) {
  // Takes the narrowest form that holds the value, tag included: 127 takes two bytes, 128 takes
  // three and 40000 takes five.
  if (value >= -128 && value <= 127) {
    WriteValue(VT::vaInt8);
    stream_->WriteInt8(static_cast<ShortInt>(value));
  } else if (value >= -32768 && value <= 32767) {
    WriteValue(VT::vaInt16);
    stream_->WriteInt16(static_cast<SmallInt>(value));
  } else {
    WriteValue(VT::vaInt32);
    stream_->WriteInt32(value);
  }
}

// Values within 32 bits go through the other overload, so a number gives the same bytes whichever
// overload is called.
void TWriter::WriteInteger(Int64 value) {
  if (value >= std::numeric_limits<Integer>::min() && value <= std::numeric_limits<Integer>::max()) {
    WriteInteger(static_cast<Integer>(value));
  } else {
    WriteValue(VT::vaInt64);
    stream_->WriteInt64(value);
  }
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? VT::vaTrue : VT::vaFalse); }

// Widening to ten bytes loses nothing, as the mantissa has room for all 53 bits of a double.
// ReadFloat narrows it back.
void TWriter::WriteFloat(Extended value) {
  Byte ext[10];
  doubleToExtended(value, ext);
  WriteValue(VT::vaExtended);
  writeBytes(ext, 10);
}

void TWriter::WriteDouble(double value) {
  WriteValue(VT::vaDouble);
  stream_->WriteDouble(value);
}

void TWriter::WriteSingle(float value) {
  WriteValue(VT::vaSingle);
  stream_->WriteSingle(value);
}

void TWriter::WriteCurrency(Currency value) {
  WriteValue(VT::vaCurrency);
  // The scaled integer is stored as it is, so ReadCurrency gets the amount back without going
  // through floating point.
  stream_->WriteInt64(value.value);
}

// The payload is the same as WriteDouble's; the separate tag is what lets ReadVariant give back a
// date instead of a number.
void TWriter::WriteDate(TDateTime value) {
  WriteValue(VT::vaDate);
  stream_->WriteDouble(value);
}

void TWriter::WriteString(StringView value) {
  std::string ansi;
  // Text that survives code page 1252 costs one byte a character, anything else two. ReadString
  // accepts both forms, so callers need not know which was chosen.
  if (fitsAnsi(value, ansi))
    writeAnsiValue(*stream_, ansi);
  else
    WriteWideString(value);
}

void TWriter::WriteWideString(StringView value) {
  // Half the Integer range, because every unit takes two bytes and the byte count must fit as
  // well.
  if (value.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max() / 2))
    throw EWriteError(u"String too long for a stream");
  WriteValue(VT::vaWString);
  // The length counts 16-bit units, not bytes; ReadString and SkipValue double it.
  stream_->WriteInt32(static_cast<Integer>(value.size()));
  TBytes bytes(value.size() * 2);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Split by hand into low byte, then high byte, so the result does not depend on the machine's
    // byte order: u'A' becomes 41 00.
    bytes[2 * i] = static_cast<Byte>(value[i]);
    bytes[2 * i + 1] = static_cast<Byte>(value[i] >> 8);
  }
  writeBytes(bytes.data(), static_cast<Int64>(bytes.size()));
}

void TWriter::WriteUTF8Str(StringView value) {
  const std::string utf8 = StringToUtf8(value);
  if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max()))
    throw EWriteError(u"String too long for a stream");
  WriteValue(VT::vaUTF8String);
  stream_->WriteInt32(static_cast<Integer>(utf8.size()));
  writeBytes(utf8.data(), static_cast<Int64>(utf8.size()));
}

void TWriter::WriteStr(StringView value) {
  // A bare string, one length byte and no tag. It can stand only where the format expects a name,
  // since nothing in the stream marks it as a string.
  const std::string ansi = StringToAnsi(value);
  if (ansi.size() > 255) throw EWriteError(u"Name too long for a stream: " + String(value));
  stream_->WriteByte(static_cast<Byte>(ansi.size()));
  writeBytes(ansi.data(), static_cast<Int64>(ansi.size()));
}

void TWriter::WriteIdent(StringView ident) {
  // These four words have tags of their own and are stored without text. Case is not kept: "TRUE"
  // comes back from ReadIdent as "True".
  if (SameText(ident, u"False"))
    WriteValue(VT::vaFalse);
  else if (SameText(ident, u"True"))
    WriteValue(VT::vaTrue);
  else if (SameText(ident, u"Nil"))
    WriteValue(VT::vaNil);
  else if (SameText(ident, u"Null"))
    WriteValue(VT::vaNull);
  else {
    WriteValue(VT::vaIdent);
    WriteStr(ident);
  }
}

void TWriter::WriteSet(const std::vector<String>& elementNames, UInt64 bits) {
  // Elements are stored by name: with the names A, B, C and bits 5 (binary 101), A and C are
  // written. The loop stops at 64 because a wider shift of a UInt64 is undefined.
  WriteValue(VT::vaSet);
  // Members without a name cannot be stored (an empty name ends the set).
  for (std::size_t i = 0; i < elementNames.size() && i < 64; ++i)
    if ((bits & (UInt64{1} << i)) && !elementNames[i].empty()) WriteStr(elementNames[i]);
  // Needed even when no bit is set: ReadSetBits and skipSetBody go on until they meet a zero
  // length.
  WriteStr(u"");
}

void TWriter::WriteBinary(const void* data, Integer size) {
  // Refused before the tag goes out, so a bad size leaves the stream as it was.
  if (size < 0) throw EWriteError(u"Stream write error");
  WriteValue(VT::vaBinary);
  stream_->WriteInt32(size);
  writeBytes(data, size);
}

void TWriter::WriteBinary(const TStreamProc& writeData) {
  // The length stands before the bytes, so the data is gathered in memory first and its size taken
  // from there.
  TMemoryStream data;
  writeData(&data);
  if (data.Size() > std::numeric_limits<Integer>::max())
    throw EWriteError(u"Binary property too large for a stream");
  WriteBinary(data.Memory(), static_cast<Integer>(data.Size()));
}

// Inside a nested object propPath_ holds a prefix such as "Font.", which makes the stored name
// "Font.Style". ReadProperty splits it at the dots again. The whole path has to fit WriteStr's 255
// bytes.
void TWriter::writePropName(StringView name) { WriteStr(propPath_ + String(name)); }

void TWriter::DefineProperty(const String& name, const TReaderProc&, const TWriterProc& writeData,
                             bool hasData) {
  // Must be decided before the name goes out, because a name has to be followed by a value.
  // writeData should emit exactly one value, wrapping several in a list: a reader that does not
  // know the property skips just one.
  if (!hasData || !writeData) return;
  writePropName(name);
  writeData(this);
}

void TWriter::DefineBinaryProperty(const String& name, const TStreamProc&,
                                   const TStreamProc& writeData, bool hasData) {
  if (!hasData || !writeData) return;
  writePropName(name);
  WriteBinary(writeData);
}

void TWriter::WriteSignature() { writeBytes(kFilerSignature, 4); }

// Compares with whatever ancestor is current, so a call from inside DefineProperties uses the
// ancestor matched to that object.
void TWriter::WriteProperties(TPersistent* instance) { writeProperties(instance, ancestor_); }

void TWriter::WriteProperty(TPersistent* instance, const PropInfo* prop) {
  writeProperty(instance, prop, ancestor_);
}

void TWriter::writeProperties(TPersistent* instance, TPersistent* ancestor) {
  const NestingLevel<EWriteError> level(depth_, u"Objects nest too deeply to be written");
  // Compare with the ancestor only when it is of the same kind.
  if (ancestor && ancestor->ClassType() != instance->ClassType()) ancestor = nullptr;
  // Listed properties go first, those from DefineProperties after them. The reader looks each one
  // up by name and does not depend on this order.
  for (const PropInfo* prop : GetPropList(instance, tkProperties)) writeProperty(instance, prop, ancestor);
  // Set only while DefineProperties runs, so that nested calls to WriteProperties see this
  // object's own ancestor; the previous one comes back afterwards.
  const ScopedValue<TPersistent*> definingAncestor(ancestor_, ancestor);
  instance->DefineProperties(this);
}

void TWriter::writeProperty(TPersistent* instance, const PropInfo* prop, TPersistent* ancestor) {
  if (!IsStoredProp(instance, prop)) return;
  switch (prop->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkInt64: {
      if (!prop->GetOrd) return;
      const Int64 value = GetOrdProp(instance, prop);
      // With an ancestor, its value is the baseline instead of the declared default. If the
      // default is 0, the ancestor has 5 and this object 0, the 0 must be stored, because reading
      // starts from 5.
      if (ancestor ? value == GetOrdProp(ancestor, prop) : IsDefaultPropValue(instance, prop)) return;
      writePropName(prop->Name);
      if (prop->Kind == TTypeKind::tkEnumeration && prop->Enum) {
        // Stored by name, so an ordinal may move without spoiling existing streams. An ordinal
        // that has no name cannot be stored and raises.
        const String name = GetEnumName(*prop->Enum, static_cast<int>(value));
        if (name.empty()) throw EWriteError(u"Invalid property value: " + prop->Name);
        WriteIdent(name);
      } else if (prop->Kind == TTypeKind::tkSet && prop->Enum) {
        // Set bit n is ordinal n; the names start at the enumeration's minimum.
        std::vector<String> names(static_cast<std::size_t>(std::max(prop->Enum->MinValue, 0)));
        // The empty entries in front line the index up with the bit: with a minimum of 2 and names
        // X, Y the list is "", "", X, Y, and bit 2 finds X.
        names.insert(names.end(), prop->Enum->Names.begin(), prop->Enum->Names.end());
        WriteSet(names, static_cast<UInt64>(value));
      } else if (prop->Kind == TTypeKind::tkChar || prop->Kind == TTypeKind::tkWChar) {
        WriteChar(static_cast<Char>(value));
      } else {
        WriteInteger(value);
      }
      return;
    }
    case TTypeKind::tkFloat: {
      if (!prop->GetFloat) return;
      const double value = GetFloatProp(instance, prop);
      // An exact comparison with no tolerance. A NaN differs even from an ancestor's NaN and is
      // therefore stored.
      if (ancestor ? value == GetFloatProp(ancestor, prop) : IsDefaultPropValue(instance, prop)) return;
      writePropName(prop->Name);
      WriteFloat(value);
      return;
    }
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: {
      if (!prop->GetStr) return;
      const String value = GetStrProp(instance, prop);
      if (ancestor ? value == GetStrProp(ancestor, prop) : IsDefaultPropValue(instance, prop)) return;
      writePropName(prop->Name);
      WriteString(value);
      return;
    }
    case TTypeKind::tkVariant: {
      if (!prop->GetVar) return;
      const Variant value = GetVariantProp(instance, prop);
      // The types must match as well: an integer 1 over an ancestor's double 1.0 counts as a
      // change, since the tag decides which type is read back.
      if (ancestor ? VarSameValue(value, GetVariantProp(ancestor, prop)) &&
                         VarType(value) == VarType(GetVariantProp(ancestor, prop))
                   : VarIsEmpty(value))
        return;
      writePropName(prop->Name);
      WriteVariant(value);
      return;
    }
    case TTypeKind::tkClass:
      writeObjectProperty(instance, prop, ancestor);
      return;
    default:
      // Event handlers have no names to store; other kinds are not streamed.
      return;
  }
}

void TWriter::writeObjectProperty(TPersistent* instance, const PropInfo* prop, TPersistent* ancestor) {
  if (!prop->GetObj) return;
  TObject* value = GetObjectProp(instance, prop);
  TObject* ancestorValue = nullptr;
  if (ancestor) {
    // Looked up by name in the ancestor's own class, so the ancestor's getter is used and a
    // property it lacks simply counts as having no value.
    if (const PropInfo* ap = GetPropInfo(ancestor, prop->Name); ap && ap->GetObj)
      ancestorValue = GetObjectProp(ancestor, ap);
  }
  auto* component = dynamic_cast<TComponent*>(value);
  // A subcomponent is part of its holder and is written property by property further down; any
  // other component is only referred to by name.
  const bool subComponent =
      component && component->ComponentStyle().contains(TComponentStyleItem::csSubComponent);
  if (!value) {
    // Empty is the default; it is stored only to clear an ancestor's value.
    if (ancestorValue && prop->SetObj) {
      // Written only if the property has a setter, as the reader clears it through SetObjectProp.
      writePropName(prop->Name);
      WriteValue(VT::vaNil);
    }
    return;
  }
  if (component && !subComponent) {
    // A reference to another component, stored by name.
    auto* ancestorComponent = dynamic_cast<TComponent*>(ancestorValue);
    // Names are compared, not pointers: the descendant and its ancestor are separate trees, so the
    // matching component is a different object in each.
    if (ancestorComponent && SameText(ancestorComponent->Name(), component->Name())) return;
    writePropName(prop->Name);
    // The root, what it owns and components without an owner go by bare name. Others get their
    // owner's name in front, as in "Owner.Name", the form finishSession takes apart at the last
    // dot.
    if (component == root_ || component->Owner() == root_ || !component->Owner())
      WriteIdent(component->Name());
    else
      WriteIdent(component->Owner()->Name() + u"." + component->Name());
    return;
  }
  if (auto* collection = dynamic_cast<TCollection*>(value)) {
    if (collection->Count() == 0 && !ancestorValue) return;
    writePropName(prop->Name);
    WriteCollection(collection);
    return;
  }
  auto* nested = dynamic_cast<TPersistent*>(value);
  // Objects that are not TPersistent have no property list to walk and are left out.
  if (!nested) return;
  // A nested object has no value of its own in the stream. Its properties are flattened into
  // dotted names, so an object with nothing to store leaves no trace.
  const ScopedValue<String> nestedPath(propPath_, propPath_ + prop->Name + u".");
  writeProperties(nested, dynamic_cast<TPersistent*>(ancestorValue));
}

void TWriter::WriteCollection(TCollection* value) {
  // The layout is the collection tag, one list of properties for each item, then an end marker. A
  // null collection is written as an empty one.
  WriteValue(VT::vaCollection);
  if (value) {
    // Items are written from their own top level, with no ancestor.
    const ScopedValue<String> itemPath(propPath_, String());
    const ScopedValue<TPersistent*> noAncestor(ancestor_, nullptr);
    for (int i = 0; i < value->Count(); ++i) {
      WriteListBegin();
      writeProperties(value->Items(i), nullptr);
      WriteListEnd();
    }
  }
  WriteListEnd();
}

void TWriter::WriteComponent(TComponent* component) {
  const NestingLevel<EWriteError> level(depth_, u"Components nest too deeply to be written");
  // A local guard, so csWriting is cleared when writing throws as well as when it succeeds.
  struct Writing {
    TComponent* c;
    ~Writing() { c->ExcludeState(TComponentStateItem::csWriting); }
  } writing{component};
  component->IncludeState(TComponentStateItem::csWriting);
  // When writing a descendant, a child the ancestor also has is marked
  // inherited so that reading finds it instead of creating it.
  TComponent* ancestorComponent = nullptr;
  // The root pairs with the root ancestor itself; other components are matched by name through
  // FindComponent.
  if (rootAncestor_) {
    if (component == root_)
      ancestorComponent = rootAncestor_;
    else
      ancestorComponent = rootAncestor_->FindComponent(component->Name());
  }
  // The high four bits are all set so that readPrefix can tell this byte from the class name's
  // length, which otherwise comes first.
  if (ancestorComponent) stream_->WriteByte(0xF0 | (1 << static_cast<int>(TFilerFlag::ffInherited)));
  WriteStr(component->ClassName());
  WriteStr(component->Name());
  // WriteData compares against this field, so it has to be in place before WriteState runs. It is
  // null for a component the ancestor lacks, and the declared defaults apply then.
  const ScopedValue<TPersistent*> componentAncestor(ancestor_, ancestorComponent);
  component->WriteState(this);
}

void TWriter::WriteData(TComponent* instance) {
  // Two lists follow the component's header: properties, then children. Both end markers are
  // written even when children are ignored, because ReadData expects both.
  writeProperties(instance, ancestor_);
  WriteListEnd();
  if (!ignoreChildren_) {
    // Children do not share their parent's ancestor; WriteComponent finds one for each by name.
    const ScopedValue<TPersistent*> noAncestor(ancestor_, nullptr);
    instance->GetChildren(TGetChildProc::bind<&TWriter::WriteComponent>(this), root_);
  }
  WriteListEnd();
}

void TWriter::WriteRootComponent(TComponent* root) { WriteDescendent(root, nullptr); }

void TWriter::WriteDescendent(TComponent* root, TComponent* ancestor) {
  // root_ and rootAncestor_ must be set before WriteComponent, which uses them to pick each
  // component's ancestor. With a null ancestor no component is marked inherited and values are
  // compared with their defaults.
  root_ = root;
  lookupRoot_ = root;
  rootAncestor_ = ancestor;
  ancestor_ = nullptr;
  WriteSignature();
  WriteComponent(root);
}

// --- TReader -----------------------------------------------------------------

// A reference to a component by name, set once the whole tree is read.
struct TReader::Fixup {
  TComponent* component;  // the component being read when the name was met
  TPersistent* instance;  // the object that holds the property
  const PropInfo* prop;
  String name;
};

namespace {

// Hears of every component a session holds being freed.
class TSessionWatch : public TComponent {
 public:
  // Created without an owner; the session's unique_ptr alone decides how long it lives.
  explicit TSessionWatch(std::function<void(TComponent*)> onFreed)
      : TComponent(nullptr), onFreed_(std::move(onFreed)) {}

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    if (operation == TOperation::opRemove) onFreed_(component);
    TComponent::Notification(component, operation);
  }

 private:
  std::function<void(TComponent*)> onFreed_;
};

}  // namespace

// What the outermost read collects: references to resolve and the
// components to tell Loaded, in reading order. A component freed while the
// session runs (a failed read frees what it made, and that takes with it
// whatever it held, owned or not) leaves a null behind, never a dangling
// pointer.
struct TReader::Session {
  Session()
      : watch(std::make_unique<TSessionWatch>([this](TComponent* gone) {
          for (TComponent*& c : loaded)
            if (c == gone) c = nullptr;
          // Clearing `component` marks the whole entry as dead, also when it was the holding
          // instance that went. finishSession tests only that field.
          for (Fixup& f : fixups)
            if (f.component == gone || f.instance == gone) f.component = nullptr;
        })) {}
  ~Session() {
    // Components that outlive the read must stop reporting to a watch that is about to be
    // destroyed.
    for (TComponent* c : loaded)
      if (c) c->RemoveFreeNotification(watch.get());
  }
  // The watch's callback holds the session's address, so a session has to stay where it was built.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // A component met twice is kept once, so it gets a single call to Loaded and a single
  // notification request.
  void Hold(TComponent* component) {
    if (std::find(loaded.begin(), loaded.end(), component) != loaded.end()) return;
    loaded.push_back(component);
    component->FreeNotification(watch.get());
  }

  std::vector<Fixup> fixups;
  std::vector<TComponent*> loaded;
  // Declared last on purpose: members are built in order and destroyed in reverse, so the two
  // lists its callback walks exist for as long as the watch does.
  std::unique_ptr<TSessionWatch> watch;
};

struct TReader::DepthGuard {
  // All kinds of nesting count on the reader's one counter, so a mixture of lists, collections and
  // components is limited as a whole.
  explicit DepthGuard(TReader& r) : level(r.depth_, u"Invalid stream format: values nest too deeply") {}
  NestingLevel<EReadError> level;
};

// The end is measured once, here. Bytes appended to the stream later count as past the end.
TReader::TReader(TStream* stream, int) : TFiler(stream), end_(stream->Size()) {}
TReader::~TReader() = default;

Int64 TReader::Position() const { return stream_->Position(); }

Int64 TReader::Remaining() const {
  const Int64 pos = stream_->Position();
  // A position at or beyond the end gives 0, never a negative count.
  return pos >= 0 && pos < end_ ? end_ - pos : 0;
}

void TReader::need(Int64 count) const {
  if (count < 0 || count > Remaining()) readError();
}

void TReader::readBytes(void* data, Int64 count) {
  need(count);
  stream_->ReadBuffer(data, count);
}

Byte TReader::readByte() {
  Byte b;
  readBytes(&b, 1);
  return b;
}

void TReader::skipBytes(Int64 count) {
  need(count);
  // Checked by need first, because seeking past the end might go unnoticed until a later read.
  stream_->Seek(count, soCurrent);
}

TValueType TReader::ReadValue() {
  const Byte tag = readByte();
  // The unknown tag is put back, so the position in the stream still points at the offending byte
  // when the error is raised.
  if (tag > kMaxValueType) {
    stream_->Seek(-1, soCurrent);
    invalidValue();
  }
  return static_cast<TValueType>(tag);
}

TValueType TReader::NextValue() {
  // Not validated: a component's prefix byte (0xF0 | flags) is peeked here too.
  const Byte tag = readByte();
  // Stepping back leaves the tag for the next read, so the stream must be seekable. With no byte
  // left this raises instead of returning a tag.
  stream_->Seek(-1, soCurrent);
  return static_cast<TValueType>(tag);
}

// Only peeks. A loop that ends on this must still call ReadListEnd to consume the marker.
bool TReader::EndOfList() { return NextValue() == VT::vaNull; }

void TReader::CheckValue(TValueType value) {
  // Consumes the tag when it matches and puts it back when it does not.
  if (ReadValue() != value) {
    stream_->Seek(-1, soCurrent);
    invalidValue();
  }
}

Int64 TReader::readIntegerBody(TValueType tag) {
  switch (tag) {
    case VT::vaInt8:
      // The cast to a signed type makes the byte 0xFF read as -1 and not 255.
      return static_cast<ShortInt>(readByte());
    case VT::vaInt16:
      need(2);
      return stream_->ReadInt16();
    case VT::vaInt32:
      need(4);
      return stream_->ReadInt32();
    case VT::vaInt64:
      need(8);
      return stream_->ReadInt64();
    default:
      invalidValue();
  }
}

Integer TReader::ReadInteger() {
  // Remembered because the value's length varies with its tag; a number beyond 32 bits is put back
  // whole, tag included.
  const Int64 start = stream_->Position();
  const Int64 v = ReadInt64();
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max()) {
    stream_->Seek(start, soBeginning);
    invalidValue();
  }
  return static_cast<Integer>(v);
}

// Takes any integer width, not just the 64-bit tag, since the writer shortens small values.
Int64 TReader::ReadInt64() {
  const TValueType tag = ReadValue();
  if (!isIntegerTag(tag)) {
    stream_->Seek(-1, soCurrent);
    invalidValue();
  }
  return readIntegerBody(tag);
}

bool TReader::ReadBoolean() {
  const TValueType tag = ReadValue();
  if (tag == VT::vaTrue) return true;
  if (tag == VT::vaFalse) return false;
  stream_->Seek(-1, soCurrent);
  invalidValue();
}

Extended TReader::ReadFloat() {
  const TValueType tag = ReadValue();
  switch (tag) {
    case VT::vaExtended: {
      Byte ext[10];
      readBytes(ext, 10);
      return extendedToDouble(ext);
    }
    case VT::vaDouble:
    case VT::vaDate:
      need(8);
      return stream_->ReadDouble();
    case VT::vaSingle:
      need(4);
      return stream_->ReadSingle();
    case VT::vaCurrency:
      need(8);
      // The stored count is in ten-thousandths, so 12345 gives 1.2345.
      return static_cast<double>(stream_->ReadInt64()) / 10000.0;
    default:
      // Whole numbers are accepted where a float is due. Those beyond 2^53 may be rounded.
      if (isIntegerTag(tag)) return static_cast<double>(readIntegerBody(tag));
      stream_->Seek(-1, soCurrent);
      invalidValue();
  }
}

float TReader::ReadSingle() { return static_cast<float>(ReadFloat()); }

Currency TReader::ReadCurrency() {
  // Only peeks, because each branch below reads its own tag. Currency and integers stay exact;
  // other numbers go through a double and are rounded to four decimals.
  const TValueType tag = NextValue();
  if (tag == VT::vaCurrency) {
    ReadValue();
    need(8);
    return Currency::FromScaled(stream_->ReadInt64());
  }
  if (isIntegerTag(tag)) {
    const Int64 v = ReadInt64();
    // Keeps the multiplication below from overflowing: 922337203685477 is the largest whole amount
    // that fits.
    if (v > std::numeric_limits<Int64>::max() / 10000 || v < std::numeric_limits<Int64>::min() / 10000)
      invalidValue();
    return Currency::FromScaled(v * 10000);
  }
  return currencyFromDouble(ReadFloat());
}

TDateTime TReader::ReadDate() { return ReadFloat(); }

Integer TReader::readLength() {
  need(4);
  const Integer length = stream_->ReadInt32();
  // Lengths are signed in the stream; a negative one must not reach an allocation or a seek.
  if (length < 0) invalidFormat();
  return length;
}

String TReader::readAnsi(Int64 length) {
  // Checked before the string is allocated, so a false length fails here and does not first claim
  // the memory.
  need(length);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  stream_->ReadBuffer(bytes.data(), length);
  return AnsiToString(bytes);
}

// The counterpart of WriteStr: no tag, one length byte, so at most 255 bytes.
String TReader::ReadStr() { return readAnsi(readByte()); }

String TReader::ReadString() {
  const TValueType tag = ReadValue();
  switch (tag) {
    case VT::vaString:
      return readAnsi(readByte());
    case VT::vaLString:
      return readAnsi(readLength());
    case VT::vaWString: {
      // Held as Int64 because the length is doubled next: 2147483647 units make 4294967294 bytes,
      // too many for an Integer.
      const Int64 count = readLength();
      need(count * 2);
      TBytes bytes(static_cast<std::size_t>(count * 2));
      stream_->ReadBuffer(bytes.data(), count * 2);
      String text(static_cast<std::size_t>(count), u'\0');
      for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<Char>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      return text;
    }
    case VT::vaUTF8String: {
      const Integer length = readLength();
      need(length);
      std::string bytes(static_cast<std::size_t>(length), '\0');
      stream_->ReadBuffer(bytes.data(), length);
      return Utf8ToString(bytes);
    }
    default:
      stream_->Seek(-1, soCurrent);
      invalidValue();
  }
}

Char TReader::ReadChar() {
  const String s = ReadString();
  // Exactly one 16-bit unit is allowed. An empty string is refused, and so is a character that
  // needs a surrogate pair.
  if (s.size() != 1) invalidValue();
  return s[0];
}

String TReader::ReadIdent() {
  const TValueType tag = ReadValue();
  switch (tag) {
    // The cases undo WriteIdent's special tags, so an enumeration whose names are False and True
    // is read by name like any other.
    case VT::vaIdent: return ReadStr();
    case VT::vaFalse: return u"False";
    case VT::vaTrue: return u"True";
    case VT::vaNil: return u"nil";
    case VT::vaNull: return u"Null";
    default:
      stream_->Seek(-1, soCurrent);
      invalidValue();
  }
}

UInt64 TReader::ReadSetBits(const std::vector<String>& elementNames) {
  // The caller has already consumed the set tag. With names "", "", X, Y, reading "Y" finds index
  // 3 and sets bit value 8. A repeated name changes nothing and an unknown one raises.
  UInt64 bits = 0;
  for (;;) {
    const String name = ReadStr();
    if (name.empty()) break;
    std::size_t i = 0;
    while (i < elementNames.size() && !SameText(elementNames[i], name)) ++i;
    if (i >= elementNames.size() || i >= 64) invalidValue();
    bits |= UInt64{1} << i;
  }
  return bits;
}

TBytes TReader::ReadBinary() {
  CheckValue(VT::vaBinary);
  const Integer length = readLength();
  need(length);
  TBytes bytes(static_cast<std::size_t>(length));
  stream_->ReadBuffer(bytes.data(), length);
  return bytes;
}

void TReader::skipSetBody() {
  for (Byte length = readByte(); length != 0; length = readByte()) skipBytes(length);
}

void TReader::skipProperty() {
  // The name has to be read to get past it, even though its text is not used.
  ReadStr();
  SkipValue();
}

void TReader::SkipValue() {
  // Consumes exactly one value, however deep, and leaves the stream at whatever follows it.
  DepthGuard guard(*this);
  const TValueType tag = ReadValue();
  switch (tag) {
    case VT::vaNull:
    case VT::vaFalse:
    case VT::vaTrue:
    case VT::vaNil:
      return;
    case VT::vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      return;
    case VT::vaInt8: skipBytes(1); return;
    case VT::vaInt16: skipBytes(2); return;
    case VT::vaInt32:
    case VT::vaSingle: skipBytes(4); return;
    case VT::vaExtended: skipBytes(10); return;
    case VT::vaInt64:
    case VT::vaCurrency:
    case VT::vaDate:
    case VT::vaDouble: skipBytes(8); return;
    case VT::vaString:
    case VT::vaIdent: skipBytes(readByte()); return;
    case VT::vaBinary:
    case VT::vaLString:
    case VT::vaUTF8String: skipBytes(readLength()); return;
    // Widened before doubling, because the length counts 16-bit units and twice it may not fit an
    // Integer.
    case VT::vaWString: skipBytes(Int64{readLength()} * 2); return;
    case VT::vaSet: skipSetBody(); return;
    case VT::vaCollection:
      while (!EndOfList()) {
        if (isIntegerTag(NextValue())) SkipValue();  // the item's order
        // An item counts as a level of its own, just as in ReadCollection, so skipping and reading
        // a collection meet the limit at the same depth.
        DepthGuard itemGuard(*this);
        ReadListBegin();
        while (!EndOfList()) skipProperty();
        ReadListEnd();
      }
      ReadListEnd();
      return;
  }
  // Reached only by a tag that none of the cases handles.
  invalidValue();
}

void TReader::DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc&,
                             bool) {
  // Called for each property the instance defines; all but the one asked for return without
  // touching the stream. The first match wins, and later definitions of the same name are ignored.
  if (propHandled_ || !readData || !SameText(name, propName_)) return;
  propHandled_ = true;
  readData(this);
}

void TReader::DefineBinaryProperty(const String& name, const TStreamProc& readData,
                                   const TStreamProc&, bool) {
  if (propHandled_ || !readData || !SameText(name, propName_)) return;
  propHandled_ = true;
  // The procedure sees only its own bytes, from the start.
  TBytesStream data(ReadBinary());
  // The filer's stream already stands behind the block, so a procedure that reads too little
  // cannot disturb what follows.
  readData(&data);
}

void TReader::ReadSignature() {
  Byte signature[4];
  readBytes(signature, 4);
  if (std::memcmp(signature, kFilerSignature, 4) != 0) invalidFormat();
}

void TReader::unknownProperty(const String& path) {
  String who;
  // Names the component being read, or its class if it has no name yet: "Error reading
  // Button1.Font.Foo: Property Font.Foo does not exist".
  if (reading_) who = reading_->Name().empty() ? reading_->ClassName() : reading_->Name();
  const String message = u"Error reading " + who + (who.empty() ? u"" : u".") + path +
                         u": Property " + path + u" does not exist";
  bool handled = false;
  // A handler that sets `handled` must leave the stream alone: the value is still unread and is
  // skipped below, which brings the stream to the next property.
  if (OnError) OnError(this, message, handled);
  if (!handled) throw EReadError(message);
  SkipValue();
}

bool TReader::readDefinedProperty(TPersistent* instance, const String& name) {
  // The instance is asked through DefineProperties, and DefineProperty compares each name with
  // propName_. Both fields are scoped because the reading procedure may itself read properties and
  // come back through here.
  const ScopedValue<String> askedName(propName_, name);
  const ScopedValue<bool> handled(propHandled_, false);
  instance->DefineProperties(this);
  // The result is copied before the guards restore the outer flag, so it tells about this call.
  return propHandled_;
}

void TReader::ReadProperty(TPersistent* instance) {
  const String path = ReadStr();
  if (path.empty()) invalidFormat();
  // Walk "Font.Style": every part but the last names an object property.
  TPersistent* target = instance;
  // For "Font.Style" the dot is found at 4, "Font" is looked up and start moves to 5, which leaves
  // "Style" as the name.
  std::size_t start = 0;
  for (std::size_t dot; (dot = path.find(u'.', start)) != String::npos; start = dot + 1) {
    const PropInfo* prop = GetPropInfo(target, StringView(path).substr(start, dot - start));
    TPersistent* next = nullptr;
    if (prop && prop->Kind == TTypeKind::tkClass && prop->GetObj)
      next = dynamic_cast<TPersistent*>(GetObjectProp(target, prop));
    // Only the name has been consumed at this point, as unknownProperty requires in order to skip
    // the value.
    if (!next) return unknownProperty(path);
    target = next;
  }
  const String name = path.substr(start);
  if (const PropInfo* prop = GetPropInfo(target, name))
    readPropValue(target, prop);
  else if (!readDefinedProperty(target, name))
    unknownProperty(path);
}

void TReader::readPropValue(TPersistent* instance, const PropInfo* prop) {
  switch (prop->Kind) {
    case TTypeKind::tkInteger:
      SetOrdProp(instance, prop, ReadInteger());
      return;
    case TTypeKind::tkInt64:
      SetOrdProp(instance, prop, ReadInt64());
      return;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      // Both a number and a one-character string are accepted for a character.
      if (isIntegerTag(NextValue()))
        SetOrdProp(instance, prop, static_cast<Char>(ReadInteger()));
      else
        SetOrdProp(instance, prop, ReadChar());
      return;
    case TTypeKind::tkEnumeration: {
      const String ident = ReadIdent();
      // The value is turned back into a name and compared with the identifier, so an identifier
      // without a matching element is refused whatever GetEnumValue returns for it.
      const int value = prop->Enum ? GetEnumValue(*prop->Enum, ident) : -1;
      if (!prop->Enum || ident.empty() || !SameText(GetEnumName(*prop->Enum, value), ident))
        invalidValue();
      SetOrdProp(instance, prop, value);
      return;
    }
    case TTypeKind::tkSet: {
      CheckValue(VT::vaSet);
      std::vector<String> names;
      if (prop->Enum) {
        // Bit n is ordinal n; the names start at the enumeration's minimum.
        names.resize(static_cast<std::size_t>(std::max(prop->Enum->MinValue, 0)));
        names.insert(names.end(), prop->Enum->Names.begin(), prop->Enum->Names.end());
      }
      SetOrdProp(instance, prop, static_cast<Int64>(ReadSetBits(names)));
      return;
    }
    case TTypeKind::tkFloat:
      SetFloatProp(instance, prop, ReadFloat());
      return;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      SetStrProp(instance, prop, ReadString());
      return;
    case TTypeKind::tkVariant:
      SetVariantProp(instance, prop, ReadVariant());
      return;
    case TTypeKind::tkMethod:
      SkipValue();  // handlers are connected in code, not by name
      return;
    case TTypeKind::tkClass: {
      // Nested objects do not arrive here, since their properties come with dotted names. That
      // leaves three forms: nil, a reference by name, or a collection.
      const TValueType tag = NextValue();
      if (tag == VT::vaNil) {
        ReadValue();
        SetObjectProp(instance, prop, nullptr);
      } else if (tag == VT::vaIdent) {
        // A component reference, resolved when the whole tree is read.
        const String name = ReadIdent();
        // `reading_` is recorded so that the entry can be dropped if that component is freed. When
        // no session is open the reference is read and left unset.
        if (session_) session_->fixups.push_back(Fixup{reading_, instance, prop, name});
      } else if (tag == VT::vaCollection) {
        // Read in place, so the instance must already hold a collection; a property without one
        // raises.
        auto* collection = dynamic_cast<TCollection*>(GetObjectProp(instance, prop));
        if (!collection) invalidValue();
        ReadCollection(collection);
      } else {
        invalidValue();
      }
      return;
    }
    default:
      invalidValue();
  }
}

void TReader::ReadCollection(TCollection* collection) {
  DepthGuard guard(*this);
  CheckValue(VT::vaCollection);
  collection->BeginUpdate();
  // Ends the update on every way out, so a failed item does not leave the collection stuck in
  // updating.
  struct End {
    TCollection* c;
    ~End() { c->EndUpdate(); }
  } end{collection};
  if (!EndOfList()) collection->Clear();
  while (!EndOfList()) {
    if (isIntegerTag(NextValue())) ReadInteger();  // the item's order; items come in order
    DepthGuard itemGuard(*this);
    ReadListBegin();
    TCollectionItem* item = collection->Add();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
}

void TReader::readPrefix(int& flags, Integer& childPos) {
  flags = 0;
  childPos = 0;
  // The byte is a prefix only when its high four bits are all set: 0xF1 gives flags 1, while 0x07
  // is the length of a seven-letter class name and is put back. This relies on class names shorter
  // than 240 bytes.
  const Byte prefix = readByte();
  if ((prefix & 0xF0) != 0xF0) {
    stream_->Seek(-1, soCurrent);  // no prefix: that was the class name's length
    return;
  }
  flags = prefix & 0x0F;
  // The position is present only when flagged and must be consumed here, or the class name would
  // be read from the wrong place.
  if (flags & (1 << static_cast<int>(TFilerFlag::ffChildPos))) childPos = ReadInteger();
}

TComponent* TReader::createComponent(const String& className) {
  const ClassInfo& cls = FindClass(className);
  // Checked before anything is created, so a stream cannot cause objects of other classes to be
  // constructed.
  if (!cls.InheritsFrom(TComponent::classInfo()) || !cls.CanCreateComponent())
    throw EReadError(u"Invalid stream format: " + className + u" is not a component class");
  TObject* obj = cls.Create(owner_);
  auto* component = dynamic_cast<TComponent*>(obj);
  if (!component) {
    obj->Free();
    invalidFormat();
  }
  return component;
}

// Sets both states and enters the component in the session. finishSession later clears csReading
// itself before calling Loaded; abandonSession clears both.
void TReader::markLoading(TComponent* component) {
  component->IncludeState(TComponentStateItem::csLoading);
  component->IncludeState(TComponentStateItem::csReading);
  if (session_) session_->Hold(component);
}

namespace {
// A component counts as owned by itself here, so one test covers the component about to go and
// everything below it.
bool ownedBy(TComponent* c, TComponent* owner) {
  for (; c; c = c->Owner())
    if (c == owner) return true;
  return false;
}
}  // namespace

void TReader::forgetComponent(TComponent* component) {
  // Called before `component` is freed: drop what would dangle.
  if (!session_) return;
  // Freeing a component takes those it owns with it, so the entries of the whole subtree are
  // cleared.
  for (TComponent*& c : session_->loaded)
    if (c && ownedBy(c, component)) {
      // Has to happen before the entry turns null, because the session's destructor passes over
      // nulls.
      c->RemoveFreeNotification(session_->watch.get());
      c = nullptr;
    }
  for (Fixup& f : session_->fixups)
    if (f.component && ownedBy(f.component, component)) f.component = nullptr;
}

void TReader::finishSession(Session& session) {
  // The steps must keep this order: references first, then csReading off everywhere, then Loaded.
  // A Loaded may thus follow its references and finds no component of the session still being
  // read.
  for (const Fixup& f : session.fixups) {
    if (!f.component) continue;
    // "Name" or "RootName.Name"; references outside this tree stay unset.
    StringView name = f.name;
    // For "Form1.Edit1" the part before the last dot must be the root's name; "Edit1" is then
    // looked up in the root.
    const std::size_t dot = name.rfind(u'.');
    if (dot != StringView::npos) {
      if (!root_ || !SameText(name.substr(0, dot), root_->Name())) continue;
      name = name.substr(dot + 1);
    }
    TComponent* target = nullptr;
    if (root_) target = SameText(root_->Name(), name) ? root_ : root_->FindComponent(name);
    // A target that is missing or of the wrong class, or a property without a setter, leaves the
    // reference as it was and raises nothing.
    if (target && f.prop->SetObj && target->InheritsFrom(f.prop->PropClass))
      SetObjectProp(f.instance, f.prop, target);
  }
  for (TComponent* c : session.loaded)
    if (c) c->ExcludeState(TComponentStateItem::csReading);
  std::exception_ptr first;
  // By index: a Loaded may free another component of the session, whose
  // entry then turns null.
  for (std::size_t i = 0; i < session.loaded.size(); ++i) {
    TComponent* c = session.loaded[i];
    if (!c) continue;
    try {
      c->Loaded();
    } catch (...) {
      // One failure does not keep the remaining components from being told. The first exception is
      // kept and raised at the end.
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

// Loaded is not called after a failure; components that survive it, such as a root the caller
// passed in, merely lose their loading states.
void TReader::abandonSession(Session& session) {
  for (TComponent* c : session.loaded) {
    if (!c) continue;
    c->ExcludeState(TComponentStateItem::csReading);
    c->ExcludeState(TComponentStateItem::csLoading);
  }
}

TComponent* TReader::readComponent(TComponent* component) {
  DepthGuard guard(*this);
  int flags = 0;
  Integer childPos = 0;
  readPrefix(flags, childPos);
  const String className = ReadStr();
  const String name = ReadStr();
  // Stays null for a component that was passed in or inherited, so only one made by this call is
  // freed on failure. The class name matters only when something is created.
  TComponent* created = nullptr;
  if (!component) {
    if (flags & (1 << static_cast<int>(TFilerFlag::ffInherited))) {
      // An inherited component must already exist in the root, so the stream brings only its
      // changes.
      component = root_ ? root_->FindComponent(name) : nullptr;
      if (!component) throw EReadError(u"Ancestor for '" + name + u"' not found");
    } else {
      created = createComponent(className);
      component = created;
    }
  }
  // A component this call made goes again if its reading fails.
  ScopeExit dropOnFailure([&] {
    if (!created) return;
    // Before Free, while the owner chains that forgetComponent walks are still intact.
    forgetComponent(created);
    created->Free();
  });
  // Puts the enclosing component back once a child is done, so later errors and references are
  // charged to the right one.
  const ScopedValue<TComponent*> restoreReading(reading_);
  // Comes before the name and parent are set, so that code reacting to those already sees the
  // component as loading.
  markLoading(component);
  if (created) {
    created->SetName(name);
    if (parent_) created->SetParentComponent(parent_);
  }
  reading_ = component;
  component->ReadState(this);
  dropOnFailure.Release();
  return component;
}

TComponent* TReader::ReadComponent(TComponent* component) {
  // A nested read joins the open session, so its references wait until the outermost component is
  // complete.
  if (session_) return readComponent(component);
  Session session;
  session_ = &session;
  ScopeExit abandonOnFailure([&] {
    // `session_` points at a local of this call and must not outlive it.
    session_ = nullptr;
    abandonSession(session);
  });
  TComponent* const result = readComponent(component);
  abandonOnFailure.Release();
  // Cleared before the finish, so a Loaded that reads with this same reader opens a session of its
  // own.
  session_ = nullptr;
  finishSession(session);
  return result;
}

void TReader::ReadData(TComponent* instance) {
  while (!EndOfList()) ReadProperty(instance);
  // Closes the property list; the second ReadListEnd closes the child list, matching the two
  // markers from WriteData.
  ReadListEnd();
  // Children belong to the root and sit inside this component.
  const ScopedValue<TComponent*> childOwner(owner_, root_ ? root_ : instance);
  const ScopedValue<TComponent*> childParent(parent_, instance);
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

TComponent* TReader::ReadRootComponent(TComponent* root) {
  ReadSignature();
  Session session;
  // Saved because a root may be read while another read is under way; that read's session is put
  // back afterwards on success and on failure.
  Session* const savedSession = session_;
  session_ = &session;
  TComponent* created = nullptr;
  ScopeExit abandonOnFailure([&] {
    reading_ = nullptr;
    session_ = savedSession;
    abandonSession(session);
    if (!created) return;
    // These fields point at, or into, the tree about to be freed, so they are cleared first. A
    // root supplied by the caller is left alone.
    root_ = nullptr;
    lookupRoot_ = nullptr;
    owner_ = nullptr;
    created->Free();
  });
  {
    // The nesting limit covers the reading, not the fix-ups after it.
    DepthGuard guard(*this);
    int flags = 0;
    Integer childPos = 0;
    readPrefix(flags, childPos);
    const String className = ReadStr();
    const String name = ReadStr();
    if (!root) {
      // The new root itself gets no owner. Once it exists it becomes the owner of what is read
      // below it.
      owner_ = nullptr;
      created = createComponent(className);
      root = created;
    }
    root_ = root;
    lookupRoot_ = root;
    owner_ = root;
    parent_ = nullptr;
    markLoading(root);
    // An existing root is renamed only if the stream's name differs, case included.
    if (!SameStr(name, root->Name())) root->SetName(name);
    reading_ = root;
    root->ReadState(this);
    reading_ = nullptr;
  }
  abandonOnFailure.Release();
  session_ = savedSession;
  finishSession(session);
  return root;
}

void TReader::ReadComponents(TComponent* owner, TComponent* parent,
                             const std::function<void(TComponent*)>& proc) {
  // The owner stands in as root, so references are looked up among its components. With no session
  // open, each component is finished on its own, and `proc` gets it after its Loaded has run.
  root_ = owner;
  lookupRoot_ = owner;
  owner_ = owner;
  parent_ = parent;
  ReadSignature();
  while (!EndOfList()) {
    TComponent* c = ReadComponent(nullptr);
    if (proc) proc(c);
  }
  ReadListEnd();
}

}  // namespace rtl

// --- variants ----------------------------------------------------------------

namespace rtl {

void TWriter::WriteVariant(const Variant& value) {
  if (VarIsArray(value)) {
    const NestingLevel<EWriteError> level(depth_, u"Variant arrays nest too deeply to be written");
    WriteListBegin();
    // Walks the first dimension only and stores the elements without their bounds.
    for (Integer i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
      WriteVariant(VarArrayGet(value, i));
    WriteListEnd();
    return;
  }
  // The mask leaves the base type, without the flag bits.
  switch (VarType(value) & varTypeMask) {
    case varEmpty: WriteValue(VT::vaNil); return;
    case varNull: WriteValue(VT::vaNull); return;
    // Kept wide even if code page 1252 could hold it, because ReadVariant tells an OleStr from a
    // String by this tag.
    case varOleStr: WriteWideString(value.AsString()); return;
    case varUString: {
      // Text 1252 cannot hold goes as UTF-8 so that it reads back as a String.
      const String text = value.AsString();
      std::string ansi;
      if (fitsAnsi(text, ansi))
        WriteString(text);
      else
        WriteUTF8Str(text);
      return;
    }
    case varString: writeAnsiValue(*stream_, value.AsAnsiString()); return;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
      // The tag follows the value, not the variant's type: a varInteger holding 5 is stored as
      // vaInt8 and comes back as that narrower type.
      WriteInteger(value.AsInteger());
      return;
    case varLongWord:
    case varInt64:
      WriteInteger(value.AsInt64());
      return;
    case varUInt64: {
      const Int64 v = value.AsInt64();  // raises when beyond Int64
      WriteInteger(v);
      return;
    }
    case varSingle: WriteSingle(static_cast<float>(value.AsDouble())); return;
    case varDouble: WriteFloat(value.AsDouble()); return;
    case varCurrency: WriteCurrency(value.AsCurrency()); return;
    case varDate: WriteDate(value.AsDateTime()); return;
    case varBoolean: WriteBoolean(value.AsBoolean()); return;
    default:
      throw EWriteError(u"Invalid variant type for a stream: " + VarTypeAsText(VarType(value)));
  }
}

Variant TReader::ReadVariant() {
  // Peeked because the typed readers consume the tag themselves; the nil, null and list cases have
  // to do it with ReadValue.
  const TValueType tag = NextValue();
  switch (tag) {
    case VT::vaNil: ReadValue(); return Unassigned();
    case VT::vaNull: ReadValue(); return Null();
    case VT::vaInt8: return Variant(static_cast<signed char>(ReadInteger()));
    case VT::vaInt16: return Variant(static_cast<short>(ReadInteger()));
    case VT::vaInt32: return Variant(static_cast<int>(ReadInteger()));
    case VT::vaInt64: return Variant(static_cast<long long>(ReadInt64()));
    case VT::vaExtended:
    case VT::vaDouble: return Variant(ReadFloat());
    case VT::vaSingle: return Variant(ReadSingle());
    case VT::vaCurrency: return Variant(ReadCurrency());
    case VT::vaDate: return Variant::FromDateTime(ReadDate());
    case VT::vaString:
    case VT::vaLString:
    case VT::vaUTF8String: return Variant(ReadString());
    case VT::vaWString: return Variant::FromOleStr(ReadString());
    case VT::vaFalse:
    case VT::vaTrue: return Variant(ReadBoolean());
    case VT::vaList: {
      DepthGuard guard(*this);
      ReadValue();
      std::vector<Variant> items;
      while (!EndOfList()) items.push_back(ReadVariant());
      ReadListEnd();
      // A new array is built from the elements, since the list carries no bounds.
      return VarArrayOf(items);
    }
    default:
      // Identifiers, sets, binary blocks and collections have no variant form, so their tags end
      // here.
      invalidValue();
  }
}

}  // namespace rtl
