/*
 * Saves an object tree to an ini file, the registry or a stream, and restores it. StoreTo and
 * RestoreFrom make a writer or reader of the given class; the engine then walks the tree, with a
 * child TcxStorage for each child object, all sharing that one writer or reader. Objects are
 * addressed by full names, the parents' names joined with '/'. An object's values and children
 * come from its stored-object interfaces where it has them, and otherwise from its published
 * properties. The functions at the end convert values, quoted texts, registry paths and full
 * names.
 */
#include "lib/core/cxStorage.h"

#include <algorithm>
#include <unordered_map>

#include "lib/core/cxLibraryStrs.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"

namespace core {

using rtl::Int64;
using rtl::PropInfo;
using rtl::TTypeKind;

// --- readers and writers: the bases --------------------------------------------------

TcxCustomReader::TcxCustomReader(const String& AStorageName, rtl::TStream* AStream)
    : FStorageName(AStorageName) {
  SetStream(AStream);
}

Variant TcxCustomReader::ReadProperty(const String&, const String&, const String&) {
  // A null value tells the engine to leave the property as it is.
  return rtl::Null();
}

void TcxCustomReader::SetStream(rtl::TStream* AStream) {
  // Setting the stream already in use does nothing, so DoSetStream runs only on a change.
  if (AStream != FStorageStream) DoSetStream(AStream);
}

TcxCustomWriter::TcxCustomWriter(const String& AStorageName, bool AReCreate, rtl::TStream* AStream)
    : FReCreate(AReCreate), FStorageName(AStorageName) {
  SetStream(AStream);
}

void TcxCustomWriter::SetStream(rtl::TStream* AStream) {
  if (AStream != FStorageStream) DoSetStream(AStream);
}

TcxCustomReaderClass cxGetReaderClass(TcxStorageType AType) {
  switch (AType) {
    case TcxStorageType::stIniFile: return cxReaderClass<TcxIniFileReader>();
    case TcxStorageType::stRegistry: return cxReaderClass<TcxRegistryReader>();
    case TcxStorageType::stStream: return cxReaderClass<TcxStreamReader>();
  }
  // A type outside the enumeration gives no class, and RestoreFrom then does nothing.
  return nullptr;
}

TcxCustomWriterClass cxGetWriterClass(TcxStorageType AType) {
  switch (AType) {
    case TcxStorageType::stIniFile: return cxWriterClass<TcxIniFileWriter>();
    case TcxStorageType::stRegistry: return cxWriterClass<TcxRegistryWriter>();
    case TcxStorageType::stStream: return cxWriterClass<TcxStreamWriter>();
  }
  return nullptr;
}

// --- the engine ----------------------------------------------------------------------

namespace {

IcxStoredObject* storedObjectOf(TObject* AObject) { return rtl::Supports<IcxStoredObject>(AObject); }
IcxStoredParent* storedParentOf(TObject* AObject) { return rtl::Supports<IcxStoredParent>(AObject); }

bool isPlainCollection(TObject* AObject) {
  // A collection that manages its children through IcxStoredParent is left to that interface and
  // is not handled by index.
  return AObject && AObject->Is<rtl::TCollection>() && !storedParentOf(AObject);
}

// The class name lives in the class's own record: no copy per object.
const String& classNameOf(TObject* AObject) {
  // Gives a null object an empty name that outlives the call, since a reference is returned.
  static const String none;
  return AObject ? AObject->ClassName() : none;
}

// A collection item's name is its index; anything else sorts first.
int numericName(const String& AName) {
  int value;
  // Compared as numbers, "2" comes before "10"; as texts they would be the other way round.
  return rtl::TryStrToInt(AName, value) ? value : -1;
}

}  // namespace

TcxStorage::TcxStorage(const String& AStorageName, rtl::TStream* AStream)
    : FStorageName(AStorageName), FStream(AStream) {}

void TcxStorage::RestoreFrom(TObject* AObject, TcxCustomReaderClass AReaderClass) {
  if (!AReaderClass) return;
  std::unique_ptr<TcxCustomReader> reader = AReaderClass(FStorageName, FStream);
  RestoreWithExistingReader(AObject, reader.get());
}

void TcxStorage::RestoreWithExistingReader(TObject* AObject, TcxCustomReader* AReader) {
  if (!AReader || !AReader->CanRead()) return;
  FStoredObject = AObject;
  AReader->BeginRead();
  // The guard ends the reading on every way out, also when a property raises and the restore stops
  // halfway.
  const rtl::ScopeClose end([AReader] { AReader->EndRead(); });
  InternalRestoreFrom(AReader, String());
}

void TcxStorage::StoreTo(TObject* AObject, TcxCustomWriterClass AWriterClass) {
  if (!AWriterClass) return;
  std::unique_ptr<TcxCustomWriter> writer = AWriterClass(FStorageName, FReCreate, FStream);
  StoreWithExistingWriter(AObject, writer.get());
}

void TcxStorage::StoreWithExistingWriter(TObject* AObject, TcxCustomWriter* AWriter) {
  if (!AWriter || !AWriter->CanWrite()) return;
  // Must be set before the full name is asked for, as the root's name is taken from the stored
  // object.
  FStoredObject = AObject;
  AWriter->BeginWrite();
  const rtl::ScopeClose end([AWriter] { AWriter->EndWrite(); });
  // Called once per store, for the root alone and before anything is written; the children's
  // storages go straight to InternalStoreTo.
  AWriter->ClearObjectData(GetFullName(String()), FStoredObject ? FStoredObject->ClassName() : String());
  InternalStoreTo(AWriter, String());
}

TcxStorageModes TcxStorage::GetModes() {
  // A handler, when set, replaces the stored modes and is asked again at each use.
  return OnGetStorageModes ? OnGetStorageModes() : FModes;
}

bool TcxStorage::GetUseInterfaceOnly() {
  return OnGetUseInterfaceOnly ? OnGetUseInterfaceOnly() : FUseInterfaceOnly;
}

String TcxStorage::GetObjectName(TObject* AObject) {
  // Null stands for the stored object itself. The interface's name goes before a component's name,
  // and anything else shares one fixed name.
  if (!AObject) AObject = FStoredObject;
  if (IcxStoredObject* stored = storedObjectOf(AObject)) return stored->GetObjectName();
  if (auto* component = dynamic_cast<rtl::TComponent*>(AObject)) return component->Name();
  return u"Object";
}

String TcxStorage::GetFullName(const String& AObjectName) {
  String name = AObjectName.empty() ? GetObjectName(nullptr) : AObjectName;
  // With the prefix "App", a root "Grid" is "App.Grid" and its child "Col1" is "App.Grid/Col1". A
  // child storage gets no name prefix of its own, because the parent's full name already carries
  // it.
  if (!FNamePrefix.empty()) name = FNamePrefix + u"." + name;
  return FObjectNamePrefix + name;
}

void TcxStorage::GetProperties(rtl::TStrings* AProperties) {
  IcxStoredObject* stored = storedObjectOf(FStoredObject);
  // A true answer makes the object's own list final. After a false one the published properties
  // are added to whatever it put in the list.
  if (stored && stored->GetProperties(AProperties)) return;
  if (!FStoredObject) return;
  for (const PropInfo* prop : rtl::GetPropList(FStoredObject, rtl::tkProperties))
    AProperties->Add(prop->Name);
}

void TcxStorage::GetChildren(rtl::TStringList* AChildren) {
  if (IcxStoredParent* parent = storedParentOf(FStoredObject)) parent->GetChildren(AChildren);
  // Without this mode the children are those of IcxStoredParent alone, and a plain collection has
  // none.
  if (FStoredObject && GetModes().contains(TcxStorageMode::smSavePublishedClassProperties)) {
    if (isPlainCollection(FStoredObject)) {
      auto* collection = static_cast<rtl::TCollection*>(FStoredObject);
      for (int i = 0; i < collection->Count(); ++i)
        AChildren->AddObject(rtl::IntToStr(i), collection->Items(i));
    }
    for (const PropInfo* prop : rtl::GetPropList(FStoredObject, {TTypeKind::tkClass})) {
      TObject* value = rtl::GetObjectProp(FStoredObject, prop);
      // Without a handler every class property that holds an object counts as a child.
      if (value && (!OnTestClassProperty || OnTestClassProperty(prop->Name, value)))
        AChildren->AddObject(prop->Name, value);
    }
  }
  // The names become parts of the storage keys, so a child listed without one gets its object's
  // name here.
  for (int i = 0; i < AChildren->Count(); ++i) {
    if (AChildren->Strings(i).empty())
      AChildren->SetStrings(i, GetObjectName(AChildren->Objects(i)));
  }
}

Variant TcxStorage::GetPropertyValue(const String& AName) {
  return PropertyValueOf(storedObjectOf(FStoredObject), AName);
}

// The caller passes the interface in, so that a loop over many properties looks it up once per
// object. A property nobody answers for stays null, and InternalStoreTo leaves it out.
Variant TcxStorage::PropertyValueOf(IcxStoredObject* stored, const String& AName) {
  Variant result = rtl::Null();
  auto viaInterface = [&] {
    if (stored) stored->GetPropertyValue(AName, result);
  };
  const PropInfo* prop = FStoredObject ? rtl::GetPropInfo(FStoredObject, AName) : nullptr;
  // The interface answers when it is the only source allowed or when the name is no published
  // property; otherwise the property's kind decides how it is read.
  if (GetUseInterfaceOnly() || !prop) {
    viaInterface();
  } else {
    switch (prop->Kind) {
      case TTypeKind::tkInteger:
      case TTypeKind::tkChar:
      case TTypeKind::tkWChar:
        result = static_cast<int>(rtl::GetOrdProp(FStoredObject, prop));
        break;
      case TTypeKind::tkEnumeration: result = rtl::GetEnumProp(FStoredObject, prop); break;
      case TTypeKind::tkFloat: result = rtl::GetFloatProp(FStoredObject, prop); break;
      case TTypeKind::tkString:
      case TTypeKind::tkLString:
      case TTypeKind::tkUString:
      case TTypeKind::tkWString: result = rtl::GetStrProp(FStoredObject, prop); break;
      case TTypeKind::tkSet: result = rtl::GetSetProp(FStoredObject, prop, true); break;
      case TTypeKind::tkVariant: result = rtl::GetVariantProp(FStoredObject, prop); break;
      case TTypeKind::tkInt64: result = rtl::GetInt64Prop(FStoredObject, prop); break;
      case TTypeKind::tkClass:
        // In this mode the component's name is stored in place of the object. A value that is no
        // component stays null and is not written.
        if (FSaveComponentPropertiesByName) {
          TObject* value = rtl::GetObjectProp(FStoredObject, prop);
          if (auto* component = dynamic_cast<rtl::TComponent*>(value)) result = component->Name();
        } else {
          viaInterface();
        }
        break;
      default: viaInterface(); break;
    }
  }
  // Booleans are stored as words, so that each writer gets the same text for them.
  if (rtl::VarType(result) == rtl::varBoolean)
    result = String(result.AsBoolean() ? u"True" : u"False");
  return result;
}

void TcxStorage::SetPropertyValue(const String& AName, const Variant& AValue) {
  SetPropertyValueOf(storedObjectOf(FStoredObject), AName, AValue);
}

void TcxStorage::SetPropertyValueOf(IcxStoredObject* stored, const String& AName, const Variant& AValue) {
  // Null means that the storage has no value, so the property keeps its present one.
  if (rtl::VarIsNull(AValue)) return;
  auto viaInterface = [&] {
    if (stored) stored->SetPropertyValue(AName, AValue);
  };
  const PropInfo* prop = FStoredObject ? rtl::GetPropInfo(FStoredObject, AName) : nullptr;
  if (GetUseInterfaceOnly() || !prop) {
    viaInterface();
    return;
  }
  TObject* obj = FStoredObject;
  switch (prop->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: rtl::SetOrdProp(obj, prop, AValue.AsInteger()); break;
    case TTypeKind::tkEnumeration: rtl::SetEnumProp(obj, prop, rtl::VarToStr(AValue)); break;
    case TTypeKind::tkFloat: rtl::SetFloatProp(obj, prop, AValue.AsDouble()); break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkUString:
    case TTypeKind::tkWString: rtl::SetStrProp(obj, prop, rtl::VarToStr(AValue)); break;
    case TTypeKind::tkSet: rtl::SetSetProp(obj, prop, rtl::VarToStr(AValue)); break;
    case TTypeKind::tkVariant: rtl::SetVariantProp(obj, prop, AValue); break;
    case TTypeKind::tkInt64: rtl::SetInt64Prop(obj, prop, AValue.AsInt64()); break;
    case TTypeKind::tkClass: {
      const rtl::ClassInfo* propClass = rtl::GetObjectPropClass(prop);
      // The value is taken as a component's name only if the mode is on, it is a text and the
      // property's class is a component; any other value goes to the interface.
      if (FSaveComponentPropertiesByName && rtl::VarIsStr(AValue) && propClass &&
          propClass->InheritsFrom(rtl::TComponent::classInfo())) {
        if (OnGetComponentByName) {
          // An unknown name, or no handler to ask, leaves the property untouched and does not
          // clear it.
          if (rtl::TComponent* component = OnGetComponentByName(rtl::VarToStr(AValue)))
            rtl::SetObjectProp(obj, prop, component);
        }
      } else {
        viaInterface();
      }
      break;
    }
    default: viaInterface(); break;
  }
}

std::unique_ptr<TcxStorage> TcxStorage::CreateChildStorage(const String& AParentFullName,
                                                           TObject* AChild) {
  auto child = std::unique_ptr<TcxStorage>(rtl::Create<TcxStorage>(FStorageName, FStream));
  // The slash is what ExtractObjectFullName later splits the name at.
  child->FObjectNamePrefix = AParentFullName + u"/";
  child->FStoredObject = AChild;
  child->OnTestClassProperty = OnTestClassProperty;
  child->OnGetComponentByName = OnGetComponentByName;
  child->FModes = FModes;
  child->FSaveComponentPropertiesByName = FSaveComponentPropertiesByName;
  // Objects that answer through the interface alone keep doing so below the
  // top: a published property of the same name must not take its key over.
  child->FUseInterfaceOnly = FUseInterfaceOnly;
  child->OnGetUseInterfaceOnly = OnGetUseInterfaceOnly;
  return child;
}

void TcxStorage::InternalStoreTo(TcxCustomWriter* AWriter, const String& AObjectName) {
  const String fullName = GetFullName(AObjectName);
  const String& className = classNameOf(FStoredObject);
  // The matching end call comes after the children, so the writer sees the objects nested as in
  // the tree.
  AWriter->BeginWriteObject(fullName, className);
  rtl::TStringList names;
  GetProperties(&names);
  IcxStoredObject* stored = storedObjectOf(FStoredObject);
  for (int i = 0; i < names.Count(); ++i) {
    Variant value = PropertyValueOf(stored, names[i]);
    // Values that are empty or null leave no entry, so a later restore does not touch those
    // properties.
    if (rtl::VarIsEmpty(value) || rtl::VarIsNull(value)) continue;
    AWriter->WriteProperty(fullName, className, names[i], value);
  }
  rtl::TStringList children;
  GetChildren(&children);
  for (int i = 0; i < children.Count(); ++i) {
    CreateChildStorage(fullName, children.Objects(i))->InternalStoreTo(AWriter, children[i]);
  }
  AWriter->EndWriteObject(fullName, className);
}

void TcxStorage::InternalRestoreFrom(TcxCustomReader* AReader, const String& AObjectName) {
  const String fullName = GetFullName(AObjectName);
  const String& className = classNameOf(FStoredObject);
  rtl::TStringList names;
  // The storage says which properties are set, not the object: a property with no stored entry
  // keeps its value.
  AReader->ReadProperties(fullName, className, &names);
  IcxStoredObject* storedObject = storedObjectOf(FStoredObject);
  for (int i = 0; i < names.Count(); ++i) {
    const String& name = names[i];
    if (name.empty()) continue;
    Variant value = AReader->ReadProperty(fullName, className, name);
    if (rtl::VarIsNull(value)) continue;
    try {
      SetPropertyValueOf(storedObject, name, value);
    } catch (const rtl::EAbort&) {
      // An abort passes through without asking the handler. Any other error goes on only if there
      // is no handler or it answers false; a true answer skips this property and the next one is
      // read.
      throw;
    } catch (const rtl::Exception&) {
      if (!OnSetStoredPropertyValueError || !OnSetStoredPropertyValueError(this, name, value)) throw;
    }
  }

  rtl::TStringList storedNames, storedClasses;
  AReader->ReadChildren(fullName, className, &storedNames, &storedClasses);
  // The object sees the stored names and classes before any child is matched, created or deleted.
  if (auto* listener = rtl::Supports<IcxStoredChildrenReader>(FStoredObject))
    listener->StoredChildrenRead(storedNames, storedClasses);
  // Guards against a reader that fills the two lists unequally; names without a class are dropped.
  const int storedCount = std::min(storedNames.Count(), storedClasses.Count());
  std::vector<std::pair<String, String>> stored;
  stored.reserve(storedCount);
  for (int i = 0; i < storedCount; ++i) stored.emplace_back(storedNames[i], storedClasses[i]);
  if (isPlainCollection(FStoredObject)) {
    // Missing items are appended by Add, so the entries have to come in the order of their
    // indices.
    std::stable_sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
      return numericName(a.first) < numericName(b.first);
    });
  }

  // The current children by folded name: a layout of thousands of items
  // would otherwise be matched in quadratic time.
  rtl::TStringList current;
  GetChildren(&current);
  // Marks the current children already taken, so that each serves one stored entry; those left
  // unmarked are the candidates for deletion.
  std::vector<bool> matched(static_cast<std::size_t>(current.Count()), false);
  std::unordered_multimap<String, int> byName;
  byName.reserve(static_cast<std::size_t>(current.Count()));
  for (int i = current.Count() - 1; i >= 0; --i) byName.emplace(rtl::AnsiUpperCase(current[i]), i);
  auto takeCurrent = [&](const String& name) -> TObject* {
    auto range = byName.equal_range(rtl::AnsiUpperCase(name));
    int first = -1;
    for (auto it = range.first; it != range.second; ++it) {
      // The map promises no order among equal names, so the lowest free index is picked. Two
      // children both named "Item" thus meet the two stored entries in their list order.
      if (!matched[it->second] && (first < 0 || it->second < first)) first = it->second;
    }
    if (first < 0) return nullptr;
    matched[first] = true;
    return current.Objects(first);
  };

  const TcxStorageModes modes = GetModes();
  for (const auto& entry : stored) {
    const String& childName = entry.first;
    const String& childClass = entry.second;
    TObject* child = takeCurrent(childName);
    // A stored child with no counterpart is created only in this mode. If none comes of it, the
    // entry and all below it are skipped.
    if (!child && modes.contains(TcxStorageMode::smChildrenCreating)) {
      if (IcxStoredParent* parent = storedParentOf(FStoredObject))
        child = parent->CreateChild(childName, childClass);
      else if (isPlainCollection(FStoredObject))
        child = static_cast<rtl::TCollection*>(FStoredObject)->Add();
    }
    if (!child) continue;
    auto storage = CreateChildStorage(fullName, child);
    // Set here and not in CreateChildStorage, as storing has no use for it.
    storage->OnSetStoredPropertyValueError = OnSetStoredPropertyValueError;
    // The stored name is passed on, since the reader's keys follow it even if the new object bears
    // another name.
    storage->InternalRestoreFrom(AReader, childName);
  }

  if (modes.contains(TcxStorageMode::smChildrenDeleting)) {
    // Goes through the list taken before the restore, so children just created are not in it, and
    // the indices hold while items leave the collection.
    for (int i = 0; i < current.Count(); ++i) {
      if (matched[i]) continue;
      if (IcxStoredParent* parent = storedParentOf(FStoredObject))
        parent->DeleteChild(current[i], current.Objects(i));
      else if (isPlainCollection(FStoredObject))
        current.Objects(i)->Free();
    }
  }
}

// --- helpers -------------------------------------------------------------------------

String cxQuotedStr(StringView S, rtl::Char AQuote) {
  // Quotes inside the text are not doubled. cxDequotedStr takes off just the outer pair, so a"b
  // comes back unchanged.
  String result;
  result.reserve(S.size() + 2);
  result.push_back(AQuote);
  result.append(S);
  result.push_back(AQuote);
  return result;
}

String cxDequotedStr(StringView S) {
  // The first and last characters are dropped whatever they are; cxIsQuotedStr tells beforehand
  // whether they are quotes.
  if (S.size() < 2) return String();
  return String(S.substr(1, S.size() - 2));
}

bool cxIsQuotedStr(StringView S, rtl::Char AQuote) {
  // The length test keeps a single quote from counting as both the opening and the closing one.
  return S.size() > 1 && S.front() == AQuote && S.back() == AQuote;
}

bool IsStringValue(StringView S) { return cxIsQuotedStr(S, u'"'); }

bool StringToBoolean(StringView S) {
  if (rtl::SameText(S, u"TRUE")) return true;
  if (rtl::SameText(S, u"FALSE")) return false;
  // Any other text raises, so a caller can tell it from a false value.
  throw EPropertyConvertError(String());
}

String StreamToString(rtl::TStream* AStream) {
  if (!AStream || AStream->Size() == 0) return String();
  const Int64 size = AStream->Size();
  rtl::TBytes bytes(static_cast<std::size_t>(size));
  // The whole stream is read, wherever its position was, and it is left at the end.
  AStream->SetPosition(0);
  AStream->ReadBuffer(bytes.data(), size);
  return u"Hex:" + dxBinToHex(bytes.data(), static_cast<int>(bytes.size()));
}

void StringToStream(StringView S, rtl::TStream* AStream) {
  // The prefix takes four characters and a byte takes two digits, so a text of five or fewer holds
  // no data. The prefix is cut off by length and not compared.
  if (!AStream || S.size() <= 5) return;
  const AnsiString bytes = dxHexToBin(S.substr(4));
  if (!bytes.empty()) AStream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

namespace {
// The order carries meaning: GetRegistryKey adds the index to the first root key, as the Windows
// root keys have consecutive values. "HKLM" at index 2 gives HKEY_LOCAL_MACHINE.
constexpr const char16_t* kKeyMap[] = {u"HKCR", u"HKCU", u"HKLM", u"HKU", u"HKPD", u"HKCC", u"HKDD"};
}

rtl::NativeUInt GetRegistryKey(StringView AName) {
  for (std::size_t i = 0; i < std::size(kKeyMap); ++i) {
    if (AName == kKeyMap[i]) return rtl::HKEY_CLASSES_ROOT + i;
  }
  return 0;
}

rtl::NativeUInt FindRegistryKey(StringView APath) {
  const auto at = APath.find(u'\\');
  // A root name counts only with a backslash after it; "HKCU" alone gives 0, the same as an
  // unknown root.
  return at == StringView::npos ? 0 : GetRegistryKey(APath.substr(0, at));
}

String GenRegistryPath(StringView APath) {
  if (APath.empty()) return String();
  if (APath.front() == u'\\') return String(APath);
  const auto at = APath.find(u'\\');
  // Both "HKCU\Software\X" and "Software\X" become "\Software\X": a known root is cut off, and a
  // path without one gets the leading backslash.
  if (at != StringView::npos && GetRegistryKey(APath.substr(0, at)) != 0)
    return String(APath.substr(at));
  return u"\\" + String(APath);
}

Variant DateTimeOrStr(StringView S) {
  rtl::TDateTime value;
  // A text that reads as a date under the current settings comes back as a date value, any other
  // as the text itself.
  if (rtl::TryStrToDateTime(S, value)) return rtl::VarFromDateTime(value);
  return Variant(S);
}

String ExtractObjectFullName(StringView AFullName, std::vector<String>& AParents) {
  std::size_t start = 0;
  for (;;) {
    const auto at = AFullName.find(u'/', start);
    // "A/B/C" adds "A" and "B" to the parents and returns "C"; a name without a slash is returned
    // whole. The parents are appended, so a list passed in with entries keeps them.
    if (at == StringView::npos) return String(AFullName.substr(start));
    AParents.emplace_back(AFullName.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace core
