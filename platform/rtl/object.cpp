/*
 * Serves the run-time half of the object model: finding a class's published properties, reading
 * and writing them through type-erased accessors, converting enumerations and sets to and from
 * text, and keeping the class registry and class groups. A call by property name first resolves to
 * a PropInfo, then goes on to the overload that takes one, which checks kind and accessor before
 * touching the object. Sets and enumerations travel as Int64 ordinals, so their text forms are
 * built on top of the ordinal accessors. A class's property table is built on first use; the
 * registry and the groups each have their own mutex.
 */
#include "platform/rtl/object.h"

#include <algorithm>
#include <map>

#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

#include "platform/rtl/variant.h"

namespace rtl {

namespace detail {
// Each byte passes through unsigned char before widening, so 0xE9 becomes code unit 0x00E9 and is
// not sign-extended where char is signed. A null pointer gives an empty string.
String asciiToString(const char* text) {
  String result;
  if (text)
    for (const char* p = text; *p; ++p) result.push_back(static_cast<Char>(static_cast<unsigned char>(*p)));
  return result;
}
}  // namespace detail

namespace {

[[noreturn]] void propertyError(const String& message) { throw EPropertyError(message); }

[[noreturn]] void unknownProperty(StringView name) {
  propertyError(u"Property " + String(name) + u" does not exist");
}

[[noreturn]] void invalidPropertyType(const PropInfo* prop) {
  propertyError(u"Invalid property type: " + prop->Name);
}

[[noreturn]] void readOnlyProperty() { propertyError(u"Property is read-only"); }

[[noreturn]] void invalidElement(StringView element) {
  propertyError(u"Invalid property element: " + String(element));
}

// Either returns a usable entry or throws, so callers may dereference the result unchecked. A null
// object is reported like a missing property.
const PropInfo* requireProp(const TObject* obj, StringView name) {
  const PropInfo* prop = obj ? GetPropInfo(obj, name) : nullptr;
  if (!prop) unknownProperty(name);
  return prop;
}

// These are the kinds whose value travels through GetOrd and SetOrd. Sets belong here because
// their bits are carried in the Int64.
bool isOrdinalKind(TTypeKind kind) {
  switch (kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkInt64:
      return true;
    default:
      return false;
  }
}

// ASCII case-insensitive ordering for the registry map.
struct NameLess {
  // The map takes two names as the same key when neither orders before the other, so "TFoo" and
  // "tfoo" share one entry.
  bool operator()(const String& a, const String& b) const {
    return CompareText(a, b) < 0;
  }
};

// The mutex guards the map. The map does not own the ClassInfo objects, so each must outlive its
// entry.
struct Registry {
  std::mutex mutex;
  std::map<String, const ClassInfo*, NameLess> classes;
};

// The function-local static is constructed on the first call, so static initializers in other
// source files can register classes whatever the initialization order.
Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

// False is ordinal 0 and True is 1. The IsBoolean flag makes GetPropValue return a Boolean variant
// instead of a name.
const EnumInfo& BooleanEnumInfo() {
  static const EnumInfo info{u"Boolean", {u"False", u"True"}, 0, true};
  return info;
}

// --- ClassInfo ---------------------------------------------------------------------

ClassInfo::ClassInfo(const char* name, const ClassInfo* parent, ComponentFactory componentFactory,
                     DefaultFactory defaultFactory, ItemFactory itemFactory, PropDefiner definer)
    : name_(detail::asciiToString(name)),
      parent_(parent),
      componentFactory_(componentFactory),
      defaultFactory_(defaultFactory),
      itemFactory_(itemFactory),
      definer_(definer) {}

// The walk starts at the class itself, so a class inherits from itself. Classes are compared by
// address, which relies on each class having a single ClassInfo.
bool ClassInfo::InheritsFrom(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

namespace {
[[noreturn]] void cannotCreate(const ClassInfo& cls) {
  throw EInvalidOperation(u"Cannot create an instance of class " + cls.ClassName());
}
}  // namespace

TObject* ClassInfo::Create(TComponent* owner) const {
  if (!componentFactory_) cannotCreate(*this);
  return componentFactory_(owner);
}

TObject* ClassInfo::Create() const {
  if (!defaultFactory_) cannotCreate(*this);
  return defaultFactory_();
}

TObject* ClassInfo::CreateItem(TCollection* collection) const {
  if (!itemFactory_) cannotCreate(*this);
  return itemFactory_(collection);
}

// Starts from a copy of the parent's pointer list, so those entries still live in the ancestors'
// tables and the ancestors must outlive this class. If the parent publishes A and B and this class
// declares B and C, the result is the parent's A, this class's B, then C.
void ClassInfo::buildProperties() const {
  if (parent_) allProps_ = parent_->Properties();
  // The definer must finish filling ownProps_ before the loop below takes addresses of its
  // entries. Appending to a deque leaves references to existing elements valid, which the
  // PropBuilder returned for each entry also relies on.
  if (definer_) definer_(*this, ownProps_);
  for (const PropInfo& prop : ownProps_) {
    auto same = std::find_if(allProps_.begin(), allProps_.end(), [&](const PropInfo* p) {
      return SameText(p->Name, prop.Name);
    });
    // Overwriting the slot keeps the redeclared property at the parent's position and leaves one
    // entry per name.
    if (same != allProps_.end())
      *same = &prop;
    else
      allProps_.push_back(&prop);
  }
}

// Threads that arrive during the first call wait until the build is done; after that the list no
// longer changes and is read without a lock. Building asks the parent for its list, which uses the
// parent's own once_flag, so the recursion up the chain does not block itself.
const PropList& ClassInfo::Properties() const {
  std::call_once(propsOnce_, [this] { buildProperties(); });
  return allProps_;
}

const PropInfo* ClassInfo::FindProperty(StringView name) const {
  for (const PropInfo* prop : Properties())
    if (SameText(prop->Name, name)) return prop;
  return nullptr;
}

// --- TObject -----------------------------------------------------------------------

TObject::~TObject() = default;

// The root is written by hand because RTL_CLASS needs a parent's classInfo. Its null parent is
// what ends the walks up the class chain.
const ClassInfo& TObject::classInfo() {
  static const ClassInfo info(std::type_identity<TObject>{}, "TObject", nullptr);
  return info;
}

// BeforeDestruction runs while the object still has its full dynamic type, so overrides in
// descendants are reached, which virtual calls from a base destructor would not do. If it throws,
// the delete is skipped and the object stays alive.
void TObject::Free() {
  BeforeDestruction();
  delete this;
}

void TObject::Dispatch(void* message) { DefaultHandler(message); }

void RaiseInvalidCast() { throw EInvalidCast(u"Invalid class typecast"); }

// --- registry ------------------------------------------------------------------------

void RegisterClass(const ClassInfo& cls) {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  // When the name is taken, emplace leaves the old entry alone and returns it. Comparing its
  // pointer then tells a harmless repeat from a different class under the same name.
  auto [it, inserted] = reg.classes.emplace(cls.ClassName(), &cls);
  if (!inserted && it->second != &cls)
    throw EFilerError(u"A class named " + cls.ClassName() + u" already exists");
}

// Classes are registered one by one, each under its own lock. If one clashes, the exception leaves
// those before it registered. Null entries are skipped.
void RegisterClasses(std::initializer_list<const ClassInfo*> classes) {
  for (const ClassInfo* cls : classes)
    if (cls) RegisterClass(*cls);
}

void UnRegisterClass(const ClassInfo& cls) {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.classes.find(cls.ClassName());
  // The pointer check keeps a class from removing the entry of another class that holds the same
  // name.
  if (it != reg.classes.end() && it->second == &cls) reg.classes.erase(it);
}

void UnRegisterClasses(std::initializer_list<const ClassInfo*> classes) {
  for (const ClassInfo* cls : classes)
    if (cls) UnRegisterClass(*cls);
}

const ClassInfo* GetClass(StringView name) {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.classes.find(String(name));
  return it == reg.classes.end() ? nullptr : it->second;
}

const ClassInfo& FindClass(StringView name) {
  const ClassInfo* cls = GetClass(name);
  if (!cls) throw EClassNotFound(u"Class " + String(name) + u" not found");
  return *cls;
}

// --- class groups ------------------------------------------------------------------

namespace {
struct ClassGroups {
  std::mutex mutex;
  // A class that started a group or was grouped, and the class naming its group.
  std::map<const ClassInfo*, const ClassInfo*> members;
};

ClassGroups& classGroups() {
  static ClassGroups instance;
  return instance;
}

// The caller must already hold the mutex, which is not recursive. The walk goes upwards from the
// class, so the nearest entry wins: if A started a group and its descendant B was grouped with C,
// a child of B yields C's group and not A's.
const ClassInfo* groupOfLocked(const ClassGroups& groups, const ClassInfo& cls) {
  for (const ClassInfo* c = &cls; c; c = c->ClassParent()) {
    auto it = groups.members.find(c);
    if (it != groups.members.end()) return it->second;
  }
  return nullptr;
}
}  // namespace

void StartClassGroup(const ClassInfo& groupClass) {
  ClassGroups& groups = classGroups();
  std::lock_guard lock(groups.mutex);
  if (!groupOfLocked(groups, groupClass)) groups.members.emplace(&groupClass, &groupClass);
}

void GroupDescendentsWith(const ClassInfo& cls, const ClassInfo& groupClass) {
  ClassGroups& groups = classGroups();
  std::lock_guard lock(groups.mutex);
  // Resolving the group first means the entry stores the class that names the group. If groupClass
  // merely descends from A, which started the group, cls is recorded under A.
  const ClassInfo* group = groupOfLocked(groups, groupClass);
  if (!group) {
    groups.members.emplace(&groupClass, &groupClass);
    group = &groupClass;
  }
  // Assignment replaces an earlier entry, so a class can move to another group. Descendants
  // without a nearer entry follow, because membership is looked up on each query.
  groups.members[&cls] = group;
}

const ClassInfo* ClassGroupOf(const ClassInfo& cls) {
  ClassGroups& groups = classGroups();
  std::lock_guard lock(groups.mutex);
  return groupOfLocked(groups, cls);
}

// --- property lists ---------------------------------------------------------------

PropList GetPropList(const ClassInfo& cls, TTypeKinds kinds) {
  // The result keeps the order of Properties() and points into the classes' own tables, so the
  // caller must not delete the entries.
  PropList result;
  for (const PropInfo* prop : cls.Properties())
    if (kinds.contains(prop->Kind)) result.push_back(prop);
  return result;
}

PropList GetPropList(const TObject* obj, TTypeKinds kinds) {
  return obj ? GetPropList(*obj->ClassType(), kinds) : PropList{};
}

const PropInfo* GetPropInfo(const ClassInfo& cls, StringView name) {
  return cls.FindProperty(name);
}

const PropInfo* GetPropInfo(const TObject* obj, StringView name) {
  // ClassType is virtual, so the lookup uses the object's run-time class and finds properties that
  // a descendant added or redeclared.
  return obj ? obj->ClassType()->FindProperty(name) : nullptr;
}

bool IsPublishedProp(const TObject* obj, StringView name) {
  return GetPropInfo(obj, name) != nullptr;
}

TTypeKind PropType(const TObject* obj, StringView name) { return requireProp(obj, name)->Kind; }

// --- ordinals ------------------------------------------------------------------------

Int64 GetOrdProp(TObject* obj, const PropInfo* prop) {
  if (!isOrdinalKind(prop->Kind) || !prop->GetOrd) invalidPropertyType(prop);
  return prop->GetOrd(obj);
}

Int64 GetOrdProp(TObject* obj, StringView name) { return GetOrdProp(obj, requireProp(obj, name)); }

void SetOrdProp(TObject* obj, const PropInfo* prop, Int64 value) {
  // The kind is tested before the setter, so a property of another kind is reported as a wrong
  // type and not as read-only.
  if (!isOrdinalKind(prop->Kind)) invalidPropertyType(prop);
  if (!prop->SetOrd) readOnlyProperty();
  prop->SetOrd(obj, value);
}

void SetOrdProp(TObject* obj, StringView name, Int64 value) {
  SetOrdProp(obj, requireProp(obj, name), value);
}

Int64 GetInt64Prop(TObject* obj, const PropInfo* prop) { return GetOrdProp(obj, prop); }
void SetInt64Prop(TObject* obj, const PropInfo* prop, Int64 value) { SetOrdProp(obj, prop, value); }

// --- strings, floats, objects, methods ---------------------------------------------

String GetStrProp(TObject* obj, const PropInfo* prop) {
  if (!prop->GetStr) invalidPropertyType(prop);
  return prop->GetStr(obj);
}

String GetStrProp(TObject* obj, StringView name) { return GetStrProp(obj, requireProp(obj, name)); }

void SetStrProp(TObject* obj, const PropInfo* prop, const String& value) {
  // Several kinds hold strings, so the presence of a getter identifies a string property. Testing
  // it before the setter separates a wrong type from a read-only string.
  if (!prop->GetStr) invalidPropertyType(prop);
  if (!prop->SetStr) readOnlyProperty();
  prop->SetStr(obj, value);
}

void SetStrProp(TObject* obj, StringView name, const String& value) {
  SetStrProp(obj, requireProp(obj, name), value);
}

double GetFloatProp(TObject* obj, const PropInfo* prop) {
  if (!prop->GetFloat) invalidPropertyType(prop);
  return prop->GetFloat(obj);
}

double GetFloatProp(TObject* obj, StringView name) {
  return GetFloatProp(obj, requireProp(obj, name));
}

void SetFloatProp(TObject* obj, const PropInfo* prop, double value) {
  if (!prop->GetFloat) invalidPropertyType(prop);
  if (!prop->SetFloat) readOnlyProperty();
  prop->SetFloat(obj, value);
}

void SetFloatProp(TObject* obj, StringView name, double value) {
  SetFloatProp(obj, requireProp(obj, name), value);
}

TObject* GetObjectProp(TObject* obj, const PropInfo* prop, const ClassInfo* minClass) {
  if (prop->Kind != TTypeKind::tkClass || !prop->GetObj) invalidPropertyType(prop);
  TObject* value = prop->GetObj(obj);
  if (value && minClass && !value->InheritsFrom(*minClass)) return nullptr;
  return value;
}

TObject* GetObjectProp(TObject* obj, StringView name, const ClassInfo* minClass) {
  return GetObjectProp(obj, requireProp(obj, name), minClass);
}

void SetObjectProp(TObject* obj, const PropInfo* prop, TObject* value) {
  if (prop->Kind != TTypeKind::tkClass) invalidPropertyType(prop);
  if (!prop->SetObj) readOnlyProperty();
  // This check must come before the call, because the setter that PropTable::Object installs does
  // an unchecked static_cast to the property's class. A null value passes through.
  if (value && prop->PropClass && !value->InheritsFrom(*prop->PropClass)) RaiseInvalidCast();
  prop->SetObj(obj, value);
}

void SetObjectProp(TObject* obj, StringView name, TObject* value) {
  SetObjectProp(obj, requireProp(obj, name), value);
}

const ClassInfo* GetObjectPropClass(const PropInfo* prop) {
  if (prop->Kind != TTypeKind::tkClass) invalidPropertyType(prop);
  return prop->PropClass;
}

TMethod GetMethodProp(TObject* obj, const PropInfo* prop) {
  if (prop->Kind != TTypeKind::tkMethod || !prop->GetMethod) invalidPropertyType(prop);
  return prop->GetMethod(obj);
}

void SetMethodProp(TObject* obj, const PropInfo* prop, const TMethod& value) {
  if (prop->Kind != TTypeKind::tkMethod) invalidPropertyType(prop);
  if (!prop->SetMethod) readOnlyProperty();
  prop->SetMethod(obj, value);
}

Variant GetVariantProp(TObject* obj, const PropInfo* prop) {
  if (prop->Kind != TTypeKind::tkVariant || !prop->GetVar) invalidPropertyType(prop);
  Variant result;
  prop->GetVar(obj, result);
  return result;
}

Variant GetPropValue(TObject* obj, const PropInfo* prop, bool preferStrings) {
  switch (prop->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      return Variant(static_cast<Integer>(GetOrdProp(obj, prop)));
    case TTypeKind::tkInt64:
      return Variant(GetOrdProp(obj, prop));
    case TTypeKind::tkEnumeration: {
      const Int64 value = GetOrdProp(obj, prop);
      // Booleans are handled before preferStrings is looked at, so they come back as Boolean
      // variants in either mode.
      if (prop->Enum && prop->Enum->IsBoolean) return Variant(value != 0);
      if (preferStrings && prop->Enum) return Variant(GetEnumName(*prop->Enum, static_cast<int>(value)));
      return Variant(static_cast<Integer>(value));
    }
    case TTypeKind::tkSet:
      // For elements a, b, c and bits 101, this returns "a,c" with preferStrings and the integer 5
      // without.
      if (preferStrings) return Variant(GetSetProp(obj, prop));
      return Variant(static_cast<Integer>(GetOrdProp(obj, prop)));
    case TTypeKind::tkFloat:
      return Variant(GetFloatProp(obj, prop));
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return Variant(GetStrProp(obj, prop));
    case TTypeKind::tkVariant:
      return GetVariantProp(obj, prop);
    default:
      // Objects, methods and the remaining kinds have no variant form here. The call does not
      // return, so no value is needed after it.
      invalidPropertyType(prop);
  }
}

void SetVariantProp(TObject* obj, const PropInfo* prop, const Variant& value) {
  if (prop->Kind != TTypeKind::tkVariant) invalidPropertyType(prop);
  if (!prop->SetVar) readOnlyProperty();
  prop->SetVar(obj, value);
}

// --- enumerations and sets -------------------------------------------------------------

String GetEnumName(const EnumInfo& info, int value) {
  // With MinValue 1 and three names, value 2 gives index 1, the second name, while 0 and 4 fall
  // outside and give an empty string.
  int index = value - info.MinValue;
  if (index < 0 || index >= static_cast<int>(info.Names.size())) return String();
  return info.Names[static_cast<size_t>(index)];
}

int GetEnumValue(const EnumInfo& info, StringView name) {
  for (size_t i = 0; i < info.Names.size(); ++i)
    if (SameText(info.Names[i], name)) return info.MinValue + static_cast<int>(i);
  return -1;
}

String GetEnumProp(TObject* obj, const PropInfo* prop) {
  if (prop->Kind != TTypeKind::tkEnumeration || !prop->Enum) invalidPropertyType(prop);
  return GetEnumName(*prop->Enum, static_cast<int>(GetOrdProp(obj, prop)));
}

String GetEnumProp(TObject* obj, StringView name) { return GetEnumProp(obj, requireProp(obj, name)); }

void SetEnumProp(TObject* obj, const PropInfo* prop, StringView value) {
  if (prop->Kind != TTypeKind::tkEnumeration || !prop->Enum) invalidPropertyType(prop);
  // The name is resolved before the setter runs, so an unknown name raises and leaves the object
  // unchanged.
  int ordinal = GetEnumValue(*prop->Enum, value);
  if (ordinal < 0) invalidElement(value);
  SetOrdProp(obj, prop, ordinal);
}

void SetEnumProp(TObject* obj, StringView name, StringView value) {
  SetEnumProp(obj, requireProp(obj, name), value);
}

String SetToString(const EnumInfo& elements, Int64 value, bool brackets) {
  String result;
  // Bits are tested on an unsigned value so that ordinal 63, the sign bit of the Int64, is handled
  // like the others.
  auto bits = static_cast<std::uint64_t>(value);
  for (int ordinal = 0; ordinal < 64; ++ordinal) {
    if (!(bits & (std::uint64_t{1} << ordinal))) continue;
    if (!result.empty()) result += u',';
    String name = GetEnumName(elements, ordinal);
    // A set bit without a name is written as its number, so bit 7 of an enumeration with names for
    // 0 to 2 appears as <7> and is not dropped silently.
    result += name.empty() ? u"<" + detail::asciiToString(std::to_string(ordinal).c_str()) + u">" : name;
  }
  return brackets ? u"[" + result + u"]" : result;
}

String SetToString(const PropInfo* prop, Int64 value, bool brackets) {
  if (prop->Kind != TTypeKind::tkSet || !prop->Enum) invalidPropertyType(prop);
  return SetToString(*prop->Enum, value, brackets);
}

// With names a, b, c, the text "[a, c]" loses its brackets, yields ordinals 0 and 2 and returns 5.
// Each bracket is optional by itself, blanks around elements are ignored, and a repeated element
// just sets the same bit again. Empty text and "[]" give 0.
Int64 StringToSet(const EnumInfo& elements, StringView value) {
  String text = Trim(value);
  StringView rest(text);
  if (!rest.empty() && rest.front() == u'[') rest.remove_prefix(1);
  if (!rest.empty() && rest.back() == u']') rest.remove_suffix(1);
  std::uint64_t bits = 0;
  while (!rest.empty()) {
    size_t comma = rest.find(u',');
    String element = Trim(rest.substr(0, comma));
    // Without a further comma the element was the last one, and the emptied rest ends the loop.
    rest = comma == StringView::npos ? StringView() : rest.substr(comma + 1);
    if (element.empty()) {
      // A blank tail is accepted, so "[ ]" is the empty set and "a, " equals "a". A blank element
      // followed by a comma, as in "a,,b", is an error.
      if (comma == StringView::npos) break;
      invalidElement(element);
    }
    int ordinal = GetEnumValue(elements, element);
    // The upper bound keeps the shift below within the 64 bits; shifting by 64 or more is
    // undefined.
    if (ordinal < 0 || ordinal >= 64) invalidElement(element);
    bits |= std::uint64_t{1} << ordinal;
  }
  return static_cast<Int64>(bits);
}

Int64 StringToSet(const PropInfo* prop, StringView value) {
  if (prop->Kind != TTypeKind::tkSet || !prop->Enum) invalidPropertyType(prop);
  return StringToSet(*prop->Enum, value);
}

String GetSetProp(TObject* obj, const PropInfo* prop, bool brackets) {
  return SetToString(prop, GetOrdProp(obj, prop), brackets);
}

String GetSetProp(TObject* obj, StringView name, bool brackets) {
  return GetSetProp(obj, requireProp(obj, name), brackets);
}

void SetSetProp(TObject* obj, const PropInfo* prop, StringView value) {
  // The whole text is parsed before anything is written, so a bad element leaves the property as
  // it was.
  SetOrdProp(obj, prop, StringToSet(prop, value));
}

void SetSetProp(TObject* obj, StringView name, StringView value) {
  SetSetProp(obj, requireProp(obj, name), value);
}

// --- stored and default ----------------------------------------------------------------

bool IsStoredProp(TObject* obj, const PropInfo* prop) {
  return !prop->Stored || prop->Stored(obj);
}

bool IsStoredProp(TObject* obj, StringView name) { return IsStoredProp(obj, requireProp(obj, name)); }

// Calls the accessors directly and answers false when the needed one is absent, where the Get
// functions would raise. A property that cannot be compared thus counts as not default.
bool IsDefaultPropValue(TObject* obj, const PropInfo* prop) {
  switch (prop->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkInt64:
      // HasDefault comes first, so without a declared default the getter is not even run.
      return prop->HasDefault && prop->GetOrd && prop->GetOrd(obj) == prop->Default;
    case TTypeKind::tkFloat:
      // Negative zero compares equal to 0.0 and counts as default; NaN does not.
      return prop->GetFloat && prop->GetFloat(obj) == 0.0;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return prop->GetStr && prop->GetStr(obj).empty();
    case TTypeKind::tkClass:
      return prop->GetObj && prop->GetObj(obj) == nullptr;
    case TTypeKind::tkMethod:
      // Code alone decides, as in Method::assigned; a leftover Data pointer does not make the
      // event assigned.
      return prop->GetMethod && prop->GetMethod(obj).Code == nullptr;
    case TTypeKind::tkVariant: {
      if (!prop->GetVar) return false;
      Variant value;
      prop->GetVar(obj, value);
      return VarIsEmpty(value);
    }
    default:
      return false;
  }
}

}  // namespace rtl
