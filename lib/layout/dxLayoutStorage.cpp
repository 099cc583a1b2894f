// Storing and restoring a layout: the current format goes through the
// storage engine with the container and every item as stored objects (flat:
// the nesting travels in "ParentName" and "Index"); the old INI layout is
// read section by section. A store is outside input: it is checked before
// the live layout is touched, and values that cannot be used are skipped.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lib/core/cxStorage.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutUndo.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"

namespace layout {

using rtl::Variant;

namespace {

// An ordinal from a store: a number in [0, AMax], else the engine skips it.
int layoutStorageOrdinal(const Variant& AValue, int AMax, const char16_t* AName) {
  // The test comes before the callers' cast to an enumeration, so no value outside the type gets
  // in. A stored 7 for AlignHorz, whose maximum is 4, throws; the handler set in RestoreFrom
  // counts it and the item keeps its present alignment.
  const int value = AValue.AsInteger();
  if (value < 0 || value > AMax)
    throw rtl::ERangeError(rtl::Format(u"The stored value %d of \"%s\" is out of range", {value, String(AName)}));
  return value;
}

bool layoutStorageIsStorableCaption(const TdxCustomLayoutItem* AItem) {
  return dynamic_cast<TdxCustomLayoutItemStorableCaptionOptions*>(AItem->CaptionOptions()) != nullptr;
}

// The engine of a layout restore: the reader is opened and checked by the
// container before the layout changes, so the engine reads with it as is.
class TdxLayoutStorageEngine : public core::TcxStorage {
 public:
  using core::TcxStorage::TcxStorage;
  void RestoreWithOpenReader(rtl::TObject* AObject, core::TcxCustomReader* AReader) {
    // The name comes from the object set here, so it must be set before the engine starts; an
    // empty parent name makes the layout the top of what is read. The reader stays the caller's to
    // close.
    SetStoredObject(AObject);
    InternalRestoreFrom(AReader, String());
  }
  String FullNameOf(rtl::TObject* AObject) {
    // Gives the name the restore will look under, so that RestoreFrom can examine the same entry
    // beforehand. It leaves AObject set as the stored object.
    SetStoredObject(AObject);
    return GetFullName(String());
  }
};

// A layout item class that a store may name.
// The class a stored child names: a registered item class, or the base group
// the old format makes of an item kind it does not know. A layout holding such
// a group stores it by that name, and must read back what it stored.
const rtl::ClassInfo* layoutStorageItemClass(const String& AClassName) {
  const rtl::ClassInfo* cls = rtl::GetClass(AClassName);
  // The base group is looked for by hand when the registry does not have it.
  if (!cls && rtl::SameText(AClassName, TdxCustomLayoutGroup::classInfo().ClassName()))
    cls = &TdxCustomLayoutGroup::classInfo();
  // A registered class that is no layout item is refused like an unknown one.
  return cls && cls->InheritsFrom(TdxCustomLayoutItem::classInfo()) ? cls : nullptr;
}

bool layoutStorageIsItemClass(const String& AClassName) { return layoutStorageItemClass(AClassName) != nullptr; }

// Keys are asked for one by one, each against the whole list: the length
// rules most of them out before the letters are compared.
template <std::size_t N>
bool layoutStorageKeyIs(const String& AName, const char16_t (&AKey)[N]) {
  // N counts the terminating zero: "Width" has N = 6 and is compared only with names of 5 letters.
  return AName.size() == N - 1 && rtl::SameText(AName, AKey);
}

}  // namespace

// ---- items ---------------------------------------------------------------------------------------

bool TdxCustomLayoutItem::GetProperties(rtl::TStrings* AProperties) {
  // The storage engine's entry points only pass on to the virtual stored-property methods, which
  // groups extend.
  GetStoredProperties(AProperties);
  return true;
}

void TdxCustomLayoutItem::GetPropertyValue(const String& AName, Variant& AValue) {
  GetStoredPropertyValue(AName, AValue);
}

void TdxCustomLayoutItem::SetPropertyValue(const String& AName, const Variant& AValue) {
  SetStoredPropertyValue(AName, AValue);
}

void TdxCustomLayoutItem::GetStoredProperties(rtl::TStrings* AProperties) {
  // IsUserDefined stands before Index for a reason: SetStoredPropertyValue lifts the superfluous
  // mark of a created item only while its loaded index is still -2.
  for (const char16_t* key : {u"IsUserDefined", u"ParentName", u"Index", u"AlignHorz", u"AlignVert", u"Width",
                              u"Height", u"IsFloat"})
    AProperties->Add(key);
  // The place to return to has a meaning only for a floating item, so docked ones store none of
  // these keys.
  if (IsFloat())
    for (const char16_t* key : {u"FloatPosX", u"FloatPosY", u"TakeoffParent", u"TakeoffIndex"}) AProperties->Add(key);
  AProperties->Add(u"Caption");
  if (layoutStorageIsStorableCaption(this))
    for (const char16_t* key : {u"ShowCaption", u"CaptionAlignHorz", u"CaptionAlignVert", u"CaptionLayout"})
      AProperties->Add(key);
  // Keys added here are unknown to the item; they reach the container again through the last
  // branch of the value methods.
  if (FContainer) FContainer->GetItemStoredCustomProperties(this, AProperties);
}

void TdxCustomLayoutItem::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  // Parents are written by name, and an empty name stands for none. A name that matches no key
  // goes to the container, or leaves AValue untouched when there is none.
  if (layoutStorageKeyIs(AName, u"IsUserDefined"))
    AValue = FIsUserDefined;
  else if (layoutStorageKeyIs(AName, u"ParentName"))
    AValue = FParent ? FParent->Name() : String();
  else if (layoutStorageKeyIs(AName, u"Index"))
    AValue = Index();
  else if (layoutStorageKeyIs(AName, u"AlignHorz"))
    AValue = static_cast<rtl::Byte>(FAlignHorz);
  else if (layoutStorageKeyIs(AName, u"AlignVert"))
    AValue = static_cast<rtl::Byte>(FAlignVert);
  else if (layoutStorageKeyIs(AName, u"Width"))
    AValue = Width();
  else if (layoutStorageKeyIs(AName, u"Height"))
    AValue = Height();
  else if (layoutStorageKeyIs(AName, u"IsFloat"))
    AValue = IsFloat();
  else if (layoutStorageKeyIs(AName, u"FloatPosX"))
    AValue = FloatPos().x;
  else if (layoutStorageKeyIs(AName, u"FloatPosY"))
    AValue = FloatPos().y;
  else if (layoutStorageKeyIs(AName, u"TakeoffParent"))
    AValue = TakeoffParent() ? TakeoffParent()->Name() : String();
  else if (layoutStorageKeyIs(AName, u"TakeoffIndex"))
    AValue = TakeoffIndex();
  else if (layoutStorageKeyIs(AName, u"Caption"))
    AValue = Caption();
  else if (layoutStorageKeyIs(AName, u"ShowCaption"))
    AValue = FCaptionOptions->Visible();
  else if (layoutStorageKeyIs(AName, u"CaptionAlignHorz"))
    AValue = static_cast<rtl::Byte>(FCaptionOptions->AlignHorz());
  else if (layoutStorageKeyIs(AName, u"CaptionAlignVert"))
    AValue = static_cast<rtl::Byte>(FCaptionOptions->AlignVert());
  else if (layoutStorageKeyIs(AName, u"CaptionLayout"))
    AValue = static_cast<rtl::Byte>(FCaptionOptions->Layout());
  else if (FContainer)
    FContainer->GetItemStoredCustomPropertyValue(this, AName, AValue);
}

void TdxCustomLayoutItem::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (layoutStorageKeyIs(AName, u"IsUserDefined")) {
    // CreateChild marks what it makes as superfluous, so an item the store does not call the
    // user's own is still marked at the end and goes.
    FIsUserDefined = AValue.AsBoolean();
    // An item the restore created stays only when the user made it.
    if (FIsUserDefined && FSuperfluous && LoadedIndex() == -2) FSuperfluous = false;
  } else if (layoutStorageKeyIs(AName, u"ParentName")) {
    // The parent is only noted here, since the group may not have been read yet;
    // ApplyLoadedPosition looks it up later. A default value is noted only if the record exists
    // already, so plain items need no record.
    String name = rtl::VarToStr(AValue);
    if (FLoaded || !name.empty()) loaded().parentName = std::move(name);
  } else if (layoutStorageKeyIs(AName, u"Index")) {
    // Also only noted. Any stored index other than -2 marks the item as found in the store, which
    // NeedDeleteAfterLoading asks about.
    SetLoadedIndex(AValue.AsInteger());
  } else if (layoutStorageKeyIs(AName, u"AlignHorz")) {
    // Size, alignment and caption values take effect at once, unlike the position.
    SetAlignHorz(static_cast<TdxLayoutAlignHorz>(layoutStorageOrdinal(AValue, 4, u"AlignHorz")));
  } else if (layoutStorageKeyIs(AName, u"AlignVert")) {
    SetAlignVert(static_cast<TdxLayoutAlignVert>(layoutStorageOrdinal(AValue, 4, u"AlignVert")));
  } else if (layoutStorageKeyIs(AName, u"Width")) {
    SetWidth(AValue.AsInteger());
  } else if (layoutStorageKeyIs(AName, u"Height")) {
    SetHeight(AValue.AsInteger());
  } else if (layoutStorageKeyIs(AName, u"IsFloat")) {
    const bool isFloat = AValue.AsBoolean();
    // Noted rather than done: floating the item now would come before its docking group is known.
    if (FLoaded || isFloat) loaded().isFloat = isFloat;
  } else if (layoutStorageKeyIs(AName, u"FloatPosX")) {
    // The two coordinates arrive as separate keys, so each setter keeps the other one as it
    // stands.
    SetFloatPos(TPoint{AValue.AsInteger(), FloatPos().y});
  } else if (layoutStorageKeyIs(AName, u"FloatPosY")) {
    SetFloatPos(TPoint{FloatPos().x, AValue.AsInteger()});
  } else if (layoutStorageKeyIs(AName, u"TakeoffParent")) {
    String name = rtl::VarToStr(AValue);
    if (FLoaded || !name.empty()) loaded().takeoffParentName = std::move(name);
  } else if (layoutStorageKeyIs(AName, u"TakeoffIndex")) {
    const int index = AValue.AsInteger();
    // -1 is what BeforeRestoring leaves, so it needs no record of its own.
    if (FLoaded || index != -1) loaded().takeoffIndex = index;
  } else if (layoutStorageKeyIs(AName, u"Caption")) {
    SetCaption(rtl::VarToStr(AValue));
  } else if (layoutStorageKeyIs(AName, u"ShowCaption")) {
    FCaptionOptions->SetVisible(AValue.AsBoolean());
  } else if (layoutStorageKeyIs(AName, u"CaptionAlignHorz")) {
    FCaptionOptions->SetAlignHorz(static_cast<ui::TAlignment>(layoutStorageOrdinal(AValue, 2, u"CaptionAlignHorz")));
  } else if (layoutStorageKeyIs(AName, u"CaptionAlignVert")) {
    FCaptionOptions->SetAlignVert(static_cast<TdxAlignmentVert>(layoutStorageOrdinal(AValue, 2, u"CaptionAlignVert")));
  } else if (layoutStorageKeyIs(AName, u"CaptionLayout")) {
    FCaptionOptions->SetLayout(static_cast<TdxCaptionLayout>(layoutStorageOrdinal(AValue, 3, u"CaptionLayout")));
  } else if (FContainer) {
    FContainer->SetItemStoredCustomPropertyValue(this, AName, AValue);
  }
}

void TdxCustomLayoutItem::BeforeRestoring() {
  FSuperfluous = false;
  if (FLoaded) {
    FLoaded->parentName.clear();
    // -2 means that the store has not named this item; it stays so for an item the store leaves
    // out and makes it a candidate for deletion.
    FLoaded->index = -2;
    FLoaded->takeoffParentName.clear();
    FLoaded->takeoffIndex = -1;
  }
  // Floating ends before the parent is cleared. Afterwards the item stands alone, and the nesting
  // is built anew by ApplyLoadedPosition.
  if (IsFloat()) StopFloat();
  SetParent(nullptr);
}

void TdxCustomLayoutItem::SetLoadedInfo(const String& AParentName, int AIndex) {
  // An empty name with index -2 is what an item without a record already answers, so none is made
  // for it.
  if (!FLoaded && AParentName.empty() && AIndex == -2) return;
  loaded().parentName = AParentName;
  loaded().index = AIndex;
}

void TdxCustomLayoutItem::ApplyLoadedPosition() {
  TdxLayoutContainer* container = GetRealContainer();
  // Roots have no place to be put in, and without a container no name can be looked up.
  if (IsRoot() || IsFloatingRoot() || !container) return;
  // A name of no group (or of nothing) is taken as none.
  auto groupNamed = [container](const String& AName) {
    return dynamic_cast<TdxCustomLayoutGroup*>(container->FindItem(AName));
  };
  // Only what can float floats, in a layout that has float windows.
  const bool loadedFloat = FLoaded && FLoaded->isFloat && CanFloat() && container->IsFloatingSupported();
  // The takeoff place is set before floating, so that the item knows the group and index to go
  // back to. If MakeFloat does not float it, the code runs on and docks it by ParentName.
  if (loadedFloat && !IsFloat()) {
    SetParent(nullptr);
    SetTakeoff(groupNamed(FLoaded->takeoffParentName), FLoaded->takeoffIndex);
    MakeFloat(FloatPos(), false);
    if (IsFloat()) return;
  } else if (loadedFloat && IsFloat()) {
    // An item that floats already keeps its window and only moves.
    MoveFloat(FloatPos());
    return;
  } else if (IsFloat()) {
    StopFloat();
  }
  // An unknown group name gives null and leaves the item without a parent.
  SetParent(groupNamed(LoadedParentName()));
}

bool TdxCustomLayoutItem::NeedDeleteAfterLoading() const {
  // Two cases go: an item the restore made but the store did not call user-defined, and one the
  // store did not name, provided it can be deleted.
  return FSuperfluous || (LoadedIndex() == -2 && const_cast<TdxCustomLayoutItem*>(this)->CanDelete());
}

// ---- groups --------------------------------------------------------------------------------------

void TdxCustomLayoutGroup::GetStoredProperties(rtl::TStrings* AProperties) {
  // The item's keys come first, the group's own after them.
  TdxCustomLayoutItem::GetStoredProperties(AProperties);
  for (const char16_t* key : {u"Hidden", u"LayoutDirection", u"ItemIndex", u"Expanded", u"ShowBorder",
                              u"ShowExpandButton"})
    AProperties->Add(key);
}

void TdxCustomLayoutGroup::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  if (layoutStorageKeyIs(AName, u"Hidden"))
    AValue = FHidden;
  else if (layoutStorageKeyIs(AName, u"LayoutDirection"))
    AValue = static_cast<rtl::Byte>(FLayoutDirection);
  else if (layoutStorageKeyIs(AName, u"ItemIndex"))
    AValue = FItemIndex;
  else if (layoutStorageKeyIs(AName, u"Expanded"))
    AValue = FExpanded;
  else if (layoutStorageKeyIs(AName, u"ShowBorder"))
    AValue = ShowBorder();
  else if (layoutStorageKeyIs(AName, u"ShowExpandButton"))
    // The button options are made on first use; until then no button shows.
    AValue = FButtonOptions && FButtonOptions->ShowExpandButton();
  else
    TdxCustomLayoutItem::GetStoredPropertyValue(AName, AValue);
}

void TdxCustomLayoutGroup::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (layoutStorageKeyIs(AName, u"Hidden"))
    SetHidden(AValue.AsBoolean());
  else if (layoutStorageKeyIs(AName, u"LayoutDirection"))
    SetLayoutDirection(static_cast<TdxLayoutDirection>(layoutStorageOrdinal(AValue, 2, u"LayoutDirection")));
  else if (layoutStorageKeyIs(AName, u"ItemIndex"))
    SetItemIndex(AValue.AsInteger());
  else if (layoutStorageKeyIs(AName, u"Expanded"))
    SetExpanded(AValue.AsBoolean());
  else if (layoutStorageKeyIs(AName, u"ShowBorder"))
    SetShowBorder(AValue.AsBoolean());
  else if (layoutStorageKeyIs(AName, u"ShowExpandButton")) {
    const bool show = AValue.AsBoolean();
    // Asking for the button options would create them, so a stored false does so only where they
    // exist already.
    if (show || FButtonOptions) ButtonOptions()->SetShowExpandButton(show);
  } else
    TdxCustomLayoutItem::SetStoredPropertyValue(AName, AValue);
}

bool TdxCustomLayoutGroup::NeedDeleteAfterLoading() const {
  // A group that holds items stays even if the store did not name it. The answer is therefore
  // right only once the loaded positions are applied, which is the order AfterRestoring keeps.
  return Count() == 0 && TdxCustomLayoutItem::NeedDeleteAfterLoading();
}

// ---- the old INI layout: readers and writers without state ---------------------------------------

namespace {

// Reads an ordinal key; a value outside its range keeps the current one.
template <class E>
E layoutIniOrdinal(rtl::TCustomIniFile* AIniFile, const String& ASection, const char16_t* AKey, E ACurrent, int AMax) {
  // The current value is also the default for a missing key. With a maximum of 2, a stored 5
  // leaves the property as it was.
  const int value = AIniFile->ReadInteger(ASection, AKey, static_cast<int>(ACurrent));
  return value < 0 || value > AMax ? ACurrent : static_cast<E>(value);
}

}  // namespace

class TdxLayoutBasicItemReader {
 public:
  virtual ~TdxLayoutBasicItemReader() = default;
  virtual void Read(TdxCustomLayoutItem* AItem, rtl::TCustomIniFile* AIniFile, const String& ASection) const {
    // Version 1 carries only the caption for an item; other properties keep their present values.
    AItem->SetCaption(AIniFile->ReadString(ASection, u"Caption", AItem->Caption()));
  }
};

class TdxLayoutBasicItemReader2 : public TdxLayoutBasicItemReader {
 public:
  void Read(TdxCustomLayoutItem* AItem, rtl::TCustomIniFile* AIniFile, const String& ASection) const override {
    TdxLayoutBasicItemReader::Read(AItem, AIniFile, ASection);
    // Version 2 adds alignment, size and caption placement to the caption.
    readVersion2(AItem, AIniFile, ASection);
  }

 protected:
  // Kept apart from Read so that version 3 can use it without the plain caption reading, which
  // would leave the quotation marks in.
  static void readVersion2(TdxCustomLayoutItem* AItem, rtl::TCustomIniFile* AIniFile, const String& ASection) {
    AItem->SetAlignHorz(layoutIniOrdinal(AIniFile, ASection, u"AlignHorz", AItem->AlignHorz(), 4));
    AItem->SetAlignVert(layoutIniOrdinal(AIniFile, ASection, u"AlignVert", AItem->AlignVert(), 4));
    AItem->SetWidth(AIniFile->ReadInteger(ASection, u"Width", AItem->Width()));
    AItem->SetHeight(AIniFile->ReadInteger(ASection, u"Height", AItem->Height()));
    TdxCustomLayoutItemCaptionOptions* caption = AItem->CaptionOptions();
    caption->SetAlignHorz(layoutIniOrdinal(AIniFile, ASection, u"CaptionAlignHorz", caption->AlignHorz(), 2));
    caption->SetAlignVert(layoutIniOrdinal(AIniFile, ASection, u"CaptionAlignVert", caption->AlignVert(), 2));
    caption->SetLayout(layoutIniOrdinal(AIniFile, ASection, u"CaptionLayout", caption->Layout(), 3));
  }
};

class TdxLayoutBasicItemReader3 : public TdxLayoutBasicItemReader2 {
 public:
  // Version 3 captions are written in quotation marks. One surrounding pair is taken off, and the
  // length test keeps a caption that is a single mark from counting as a pair.
  void Read(TdxCustomLayoutItem* AItem, rtl::TCustomIniFile* AIniFile, const String& ASection) const override {
    String caption = AIniFile->ReadString(ASection, u"Caption", AItem->Caption());
    if (caption.size() >= 2 && caption.front() == u'"' && caption.back() == u'"')
      caption = caption.substr(1, caption.size() - 2);
    AItem->SetCaption(caption);
    readVersion2(AItem, AIniFile, ASection);
    AItem->CaptionOptions()->SetVisible(
        AIniFile->ReadBool(ASection, u"ShowCaption", AItem->CaptionOptions()->Visible()));
  }
};

class TdxLayoutGroupReader {
 public:
  virtual ~TdxLayoutGroupReader() = default;
  // Reads what groups of every version have; the later readers build on it.
  virtual void Read(TdxCustomLayoutGroup* AGroup, rtl::TCustomIniFile* AIniFile, const String& ASection) const {
    AGroup->SetHidden(AIniFile->ReadBool(ASection, u"Hidden", AGroup->Hidden()));
    AGroup->SetLayoutDirection(
        layoutIniOrdinal(AIniFile, ASection, u"LayoutDirection", AGroup->LayoutDirection(), 2));
  }
};

class TdxLayoutGroupReader2 : public TdxLayoutGroupReader {
 public:
  void Read(TdxCustomLayoutGroup* AGroup, rtl::TCustomIniFile* AIniFile, const String& ASection) const override {
    TdxLayoutGroupReader::Read(AGroup, AIniFile, ASection);
    AGroup->SetItemIndex(AIniFile->ReadInteger(ASection, u"ItemIndex", AGroup->ItemIndex()));
    AGroup->SetExpanded(AIniFile->ReadBool(ASection, u"Expanded", AGroup->Expanded()));
    AGroup->SetShowBorder(AIniFile->ReadBool(ASection, u"ShowBorder", AGroup->ShowBorder()));
  }
};

class TdxLayoutGroupReader3 : public TdxLayoutGroupReader2 {
 public:
  void Read(TdxCustomLayoutGroup* AGroup, rtl::TCustomIniFile* AIniFile, const String& ASection) const override {
    TdxLayoutGroupReader2::Read(AGroup, AIniFile, ASection);
    // Unlike the other keys, a missing one does not keep the current state but turns the button
    // off.
    AGroup->ButtonOptions()->SetShowExpandButton(AIniFile->ReadBool(ASection, u"ShowExpandButton", false));
  }
};

class TdxLayoutBasicItemWriter {
 public:
  virtual ~TdxLayoutBasicItemWriter() = default;
  virtual void Write(TdxCustomLayoutItem* AItem, rtl::TCustomIniFile* AIniFile, const String& ASection) const {
    // The quotation marks are the ones TdxLayoutBasicItemReader3 takes off again.
    AIniFile->WriteString(ASection, u"Caption", core::cxQuotedStr(AItem->Caption(), u'"'));
    AIniFile->WriteString(ASection, u"Name", AItem->Name());
    AIniFile->WriteBool(ASection, u"IsUserDefined", AItem->IsUserDefined());
    // Parent and index are written here, but the item readers do not read them: the container does
    // so and notes them with SetLoadedInfo.
    AIniFile->WriteString(ASection, u"ParentName", AItem->Parent() ? AItem->Parent()->Name() : String());
    AIniFile->WriteInteger(ASection, u"Index", AItem->Index());
    AIniFile->WriteInteger(ASection, u"AlignHorz", static_cast<int>(AItem->AlignHorz()));
    AIniFile->WriteInteger(ASection, u"AlignVert", static_cast<int>(AItem->AlignVert()));
    AIniFile->WriteInteger(ASection, u"Width", AItem->Width());
    AIniFile->WriteInteger(ASection, u"Height", AItem->Height());
    // The number picks the class from the table in LoadPreviousVersions when an item has to be
    // created, so the two must agree.
    AIniFile->WriteInteger(ASection, u"ItemClassKind", AItem->GetItemClassKind());
    // Items without storable caption options leave these keys out, and the reader then keeps their
    // present settings.
    if (layoutStorageIsStorableCaption(AItem)) {
      TdxCustomLayoutItemCaptionOptions* caption = AItem->CaptionOptions();
      AIniFile->WriteBool(ASection, u"ShowCaption", caption->Visible());
      AIniFile->WriteInteger(ASection, u"CaptionAlignHorz", static_cast<int>(caption->AlignHorz()));
      AIniFile->WriteInteger(ASection, u"CaptionAlignVert", static_cast<int>(caption->AlignVert()));
      AIniFile->WriteInteger(ASection, u"CaptionLayout", static_cast<int>(caption->Layout()));
    }
  }
};

class TdxLayoutGroupWriter {
 public:
  virtual ~TdxLayoutGroupWriter() = default;
  virtual void Write(TdxCustomLayoutGroup* AGroup, rtl::TCustomIniFile* AIniFile, const String& ASection) const {
    AIniFile->WriteBool(ASection, u"Hidden", AGroup->Hidden());
    AIniFile->WriteInteger(ASection, u"LayoutDirection", static_cast<int>(AGroup->LayoutDirection()));
    AIniFile->WriteInteger(ASection, u"ItemIndex", AGroup->ItemIndex());
    AIniFile->WriteBool(ASection, u"Expanded", AGroup->Expanded());
    AIniFile->WriteBool(ASection, u"ShowBorder", AGroup->ShowBorder());
    AIniFile->WriteBool(ASection, u"ShowExpandButton", AGroup->ButtonOptions()->ShowExpandButton());
  }
};

namespace {
const TdxLayoutBasicItemReader& layoutItemReaderFor(int AVersion) {
  static const TdxLayoutBasicItemReader v1;
  static const TdxLayoutBasicItemReader2 v2;
  static const TdxLayoutBasicItemReader3 v3;
  // Any version other than 2 and 3 is read as version 1. The readers hold no state, so one shared
  // object of each serves every item.
  return AVersion == 2 ? v2 : AVersion == 3 ? static_cast<const TdxLayoutBasicItemReader&>(v3) : v1;
}
const TdxLayoutGroupReader& layoutGroupReaderFor(int AVersion) {
  static const TdxLayoutGroupReader v1;
  static const TdxLayoutGroupReader2 v2;
  static const TdxLayoutGroupReader3 v3;
  return AVersion == 2 ? v2 : AVersion == 3 ? static_cast<const TdxLayoutGroupReader&>(v3) : v1;
}
}  // namespace

void TdxCustomLayoutItem::LoadFromIni(rtl::TCustomIniFile* AIniFile, const String& ASection, int AVersion) {
  layoutItemReaderFor(AVersion).Read(this, AIniFile, ASection);
}

void TdxCustomLayoutItem::SaveToIni(rtl::TCustomIniFile* AIniFile, const String& ASection) {
  TdxLayoutBasicItemWriter().Write(this, AIniFile, ASection);
}

void TdxCustomLayoutGroup::LoadFromIni(rtl::TCustomIniFile* AIniFile, const String& ASection, int AVersion) {
  // The item's keys and the group's own stand in the same section.
  TdxCustomLayoutItem::LoadFromIni(AIniFile, ASection, AVersion);
  layoutGroupReaderFor(AVersion).Read(this, AIniFile, ASection);
}

void TdxCustomLayoutGroup::SaveToIni(rtl::TCustomIniFile* AIniFile, const String& ASection) {
  TdxCustomLayoutItem::SaveToIni(AIniFile, ASection);
  TdxLayoutGroupWriter().Write(this, AIniFile, ASection);
}

// ---- the container -------------------------------------------------------------------------------

void TdxLayoutContainer::BeforeRestoring() {
  // Every item is detached before any group is freed, so that no group goes while it still holds
  // items.
  for (int i = 0; i < ManagedItemCount(); ++i) {
    TdxCustomLayoutItem* item = ManagedItems(i);
    if (item != FRoot && !item->IsFloatingRoot()) item->BeforeRestoring();
  }
  // The groups the user made come back from the store, emptied above. One
  // the store names with its own class is restored into, so that a
  // program's pointer to it stays good; the others are freed (and made anew
  // when the store names them with another class).
  auto kept = [this](TdxCustomLayoutItem* AItem) {
    // When nobody told which classes the store names, no group counts as kept and all the user's
    // groups are freed.
    if (!FRestoreStoredClassesKnown) return false;
    // Names are compared without regard to case, as StoredChildrenRead put them in upper case; the
    // class name must match exactly.
    auto it = FRestoreStoredClasses.find(rtl::AnsiUpperCase(AItem->Name()));
    return it != FRestoreStoredClasses.end() && it->second == AItem->ClassName();
  };
  for (int i = ManagedItemCount() - 1; i >= 0; --i) {
    // Freeing one item can take others off the list, so the index is tested again before it is
    // used.
    if (i >= ManagedItemCount()) continue;
    TdxCustomLayoutItem* item = ManagedItems(i);
    if (item != FRoot && item->IsGroup() && item->IsUserDefined() && !item->IsDestroying() && !item->IsFloatingRoot() &&
        !kept(item))
      item->Free();
  }
  // The list is good for one restore; a later one must bring its own.
  FRestoreStoredClasses.clear();
  FRestoreStoredClassesKnown = false;
}

void TdxLayoutContainer::StoredChildrenRead(const rtl::TStrings& ANames, const rtl::TStrings& AClassNames) {
  // A restore of the layout itself knew its children before it began.
  if (IsRestoring()) return;
  FRestoreStoredClasses.clear();
  // Called with the names a store holds before the children are restored, so that BeforeRestoring
  // can tell which groups to keep.
  FRestoreStoredClasses.reserve(static_cast<std::size_t>(ANames.Count()));
  // The shorter list sets the limit, and for a name stored twice the first class stays.
  for (int i = 0; i < std::min(ANames.Count(), AClassNames.Count()); ++i)
    FRestoreStoredClasses.emplace(rtl::AnsiUpperCase(ANames[i]), AClassNames[i]);
  FRestoreStoredClassesKnown = true;
}

void TdxLayoutContainer::AfterRestoring() {
  // First each item goes to its group, then the indexes are put in order, and deletion comes last,
  // because a group counts as superfluous only while it is empty.
  for (int i = 0; i < ManagedItemCount(); ++i) ManagedItems(i)->ApplyLoadedPosition();
  CheckIndexes();
  DeleteSuperfluousItems();
}

String TdxLayoutContainer::GetObjectName() {
  // The name given to the store or restore call goes before the component's own, so several
  // layouts can be kept apart in one storage.
  if (!FStoringName.empty()) return FStoringName;
  TComponent* component = GetItemsParentComponent();
  return component ? component->Name() : String();
}

bool TdxLayoutContainer::GetProperties(rtl::TStrings* AProperties) {
  AProperties->Add(u"Version");
  return true;
}

void TdxLayoutContainer::GetPropertyValue(const String& AName, Variant& AValue) {
  // The version is the container's only property of its own; it is written as 3 and kept in
  // FStoredVersion when read.
  if (layoutStorageKeyIs(AName, u"Version")) AValue = static_cast<rtl::Byte>(3);
}

void TdxLayoutContainer::SetPropertyValue(const String& AName, const Variant& AValue) {
  if (layoutStorageKeyIs(AName, u"Version")) FStoredVersion = AValue.AsInteger();
}

// The root, then the managed items: those in the tree in its order, then
// the others by name. A restore re-creates the user's groups at the end of
// the managed list; this order keeps the next store byte for byte the same.
void TdxLayoutContainer::GetChildren(rtl::TStringList* AChildren) {
  std::vector<TdxCustomLayoutItem*> ordered;
  ordered.reserve(static_cast<std::size_t>(ManagedItemCount()) + 1);
  auto walk = [&](TdxCustomLayoutItem* AFrom) {
    // The walk keeps its own stack, so deep nesting does not use up the call stack.
    std::vector<TdxCustomLayoutItem*> stack{AFrom};
    while (!stack.empty()) {
      TdxCustomLayoutItem* item = stack.back();
      stack.pop_back();
      ordered.push_back(item);
      if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(item))
        for (int i = group->Count() - 1; i >= 0; --i) stack.push_back(group->Items(i));
    }
  };
  if (FRoot) walk(FRoot);
  std::vector<TdxCustomLayoutItem*> parentless;
  for (int i = 0; i < ManagedItemCount(); ++i) {
    TdxCustomLayoutItem* item = ManagedItems(i);
    // These are the items the walk from the root cannot reach because they have no parent.
    if (item != FRoot && !item->Parent() && !item->IsFloatingRoot()) parentless.push_back(item);
  }
  std::sort(parentless.begin(), parentless.end(), [](TdxCustomLayoutItem* A, TdxCustomLayoutItem* B) {
    return rtl::CompareText(A->Name(), B->Name()) < 0;
  });
  for (TdxCustomLayoutItem* item : parentless) walk(item);
  // Floating items stand in the root of their float window's layout.
  for (int i = 0; i < ManagedItemCount(); ++i) {
    TdxCustomLayoutItem* item = ManagedItems(i);
    // A floating item is not parentless, so neither step above has taken it; it is listed with
    // everything inside it.
    if (item->IsFloat() && !item->IsFloatingRoot()) walk(item);
  }
  AChildren->SetCapacity(static_cast<int>(ordered.size()));
  for (TdxCustomLayoutItem* item : ordered) AChildren->AddObject(item->Name(), item);
  // What a store named is for the restore that lists these children, if it
  // began; it is not kept for a later one.
  FRestoreStoredClasses.clear();
  // An owner may pass on the stored names and then restore nothing; clearing them here keeps old
  // names from deciding which groups a later restore frees.
  FRestoreStoredClassesKnown = false;
}

TObject* TdxLayoutContainer::CreateChild(const String& AObjectName, const String& AClassName) {
  // The classes were checked before the restore began; the name may still
  // be unusable or taken by another component: such a child is skipped.
  const rtl::ClassInfo* cls = layoutStorageItemClass(AClassName);
  if (!cls) throw rtl::EClassNotFound(rtl::Format(u"Class %s not found", {AClassName}));
  if (!rtl::IsValidIdent(AObjectName)) return nullptr;
  TComponent* owner = GetItemsOwner();
  // Two components of one owner cannot share a name, so this is asked before the item is made, not
  // found out by SetName.
  if (owner && owner->FindComponent(AObjectName)) return nullptr;
  if (FindItem(AObjectName)) return nullptr;
  TdxCustomLayoutItem* item = CreateItem(TdxCustomLayoutItemClass(*cls), nullptr);
  item->SetName(AObjectName);
  // The item counts as unwanted until its stored IsUserDefined proves true.
  item->SetSuperfluous(true);
  return item;
}

void TdxLayoutContainer::StoreChildren(const rtl::TGetChildProc& AProc) {
  // The root goes first, then the other items, then the alignment constraints.
  if (FRoot) AProc(FRoot);
  for (int i = 0; i < AbsoluteItemCount(); ++i) AProc(AbsoluteItems(i));
  for (int i = 0; i < AlignmentConstraintCount(); ++i) AProc(AlignmentConstraints(i));
}

void TdxLayoutContainer::StoreToIniFile(const String& AFileName, bool AReCreate, const String& ASaveName) {
  StoreTo(AFileName, nullptr, ASaveName, AReCreate, core::cxGetWriterClass(core::TcxStorageType::stIniFile));
}

void TdxLayoutContainer::StoreToRegistry(const String& AKeyName, bool AReCreate, const String& ASaveName) {
  StoreTo(AKeyName, nullptr, ASaveName, AReCreate, core::cxGetWriterClass(core::TcxStorageType::stRegistry));
}

void TdxLayoutContainer::StoreToStream(rtl::TStream* AStream, const String& ASaveName) {
  // A stream has no storage name, and what is written to it is always made anew.
  StoreTo(String(), AStream, ASaveName, true, core::cxGetWriterClass(core::TcxStorageType::stStream));
}

void TdxLayoutContainer::StoreTo(const String& AStorageName, rtl::TStream* AStream, const String& ASaveName,
                                 bool AReCreate, core::TcxCustomWriterClass AWriterClass) {
  // GetObjectName answers this name during the store; an empty one falls back to the component's
  // name.
  FStoringName = ASaveName;
  // The rows of wrapping groups are made anew by every calculation: the
  // store holds the items as the groups list them, and the rows come back
  // by the calculation that ends the bracket.
  const bool squeeze = AllowWrapItems() && FRoot;
  if (squeeze) {
    // The bracket is opened before the squeezing, since a calculation in between would bring the
    // rows back.
    BeginUpdate();
    SqueezeWrappingGroups();
  }
  struct Close {
    TdxLayoutContainer* self;
    bool squeezed;
    // A destructor closes the bracket, so the layout does not stay locked when the writer throws.
    ~Close() {
      if (squeezed) self->EndUpdate(false);
    }
  } close{this, squeeze};
  TdxLayoutStorageEngine storage(AStorageName, AStream);
  // Without a name of its own the layout is told apart by its owner's name in front.
  if (ASaveName.empty() && GetItemsOwner()) storage.SetNamePrefix(GetItemsOwner()->Name());
  storage.SetReCreate(AReCreate);
  storage.SetUseInterfaceOnly(true);
  storage.StoreTo(this, AWriterClass);
}

void TdxLayoutContainer::RestoreFromIniFile(const String& AFileName, const String& ARestoreName) {
  RestoreFrom(AFileName, nullptr, core::cxGetReaderClass(core::TcxStorageType::stIniFile), ARestoreName);
}

void TdxLayoutContainer::RestoreFromRegistry(const String& AKeyName, const String& ARestoreName) {
  RestoreFrom(AKeyName, nullptr, core::cxGetReaderClass(core::TcxStorageType::stRegistry), ARestoreName);
}

void TdxLayoutContainer::RestoreFromStream(rtl::TStream* AStream, const String& ARestoreName,
                                           bool ADeleteUnloadedItems) {
  // The setting holds for this one restore; the guard below puts the old one back, also after an
  // exception.
  const bool saved = FDeleteUnloadedItems;
  FDeleteUnloadedItems = ADeleteUnloadedItems;
  struct Reset {
    TdxLayoutContainer* self;
    bool value;
    ~Reset() { self->FDeleteUnloadedItems = value; }
  } reset{this, saved};
  RestoreFrom(String(), AStream, core::cxGetReaderClass(core::TcxStorageType::stStream), ARestoreName);
}

void TdxLayoutContainer::RestoreFrom(const String& AStorageName, rtl::TStream* AStream,
                                     core::TcxCustomReaderClass AReaderClass, const String& ARestoreName) {
  if (!AReaderClass) return;
  FStoringName = ARestoreName;
  TdxLayoutStorageEngine storage(AStorageName, AStream);
  // The prefix must be built as in StoreTo, else the name looked for is not the one that was
  // written.
  if (ARestoreName.empty() && GetItemsOwner()) storage.SetNamePrefix(GetItemsOwner()->Name());
  // With this mode the engine asks CreateChild for stored children that the layout does not have.
  storage.SetModes(core::TcxStorageModes{core::TcxStorageMode::smChildrenCreating});
  storage.SetUseInterfaceOnly(true);
  storage.OnSetStoredPropertyValueError = core::TcxSetStoredPropertyValueErrorEvent::fromClosure(
      this, [this](core::TcxStorage*, const String&, const Variant&) {
        // The error counts as dealt with: one unusable value is skipped and counted, and the rest
        // of the layout is still restored.
        ++FSkippedStoredValueCount;
        return true;
      });

  // Everything that can refuse the store runs before the layout changes:
  // the reader parses its bytes, and every stored child must name a layout
  // item class.
  std::unique_ptr<core::TcxCustomReader> reader = AReaderClass(AStorageName, AStream);
  // A missing or unreadable storage ends the call with the layout as it was.
  if (!reader || !reader->CanRead()) return;
  reader->BeginRead();
  struct EndRead {
    core::TcxCustomReader* reader;
    // The guard is declared after the reader, so it runs while the reader still exists.
    ~EndRead() { reader->EndRead(); }
  } endRead{reader.get()};
  const String fullName = storage.FullNameOf(this);
  rtl::TStringList properties, childNames, childClasses;
  reader->ReadProperties(fullName, ClassName(), &properties);
  reader->ReadChildren(fullName, ClassName(), &childNames, &childClasses);
  // A store without this layout changes nothing.
  if (properties.Count() == 0 && childNames.Count() == 0) return;
  // A single unknown class refuses the whole store. CreateChild would throw for it as well, but
  // only after the layout had been taken apart.
  for (int i = 0; i < childClasses.Count(); ++i)
    if (!layoutStorageIsItemClass(childClasses[i]))
      throw rtl::EClassNotFound(rtl::Format(u"The stored layout names the class \"%s\", which is no layout item class",
                                            {childClasses[i]}));

  FStoredVersion = 0;
  FSkippedStoredValueCount = 0;
  BeginUpdate();
  struct Close {
    TdxLayoutContainer* self;
    // Restoring ends before the update bracket does, on every way out.
    ~Close() {
      self->SetIsRestoring(false);
      self->EndUpdate(true);
    }
  } close{this};
  // This must come before SetIsRestoring(true), because StoredChildrenRead returns at once while a
  // restore is running.
  StoredChildrenRead(childNames, childClasses);
  SetIsRestoring(true);
  // From here the stored state replaces the present one: BeforeRestoring takes the layout apart,
  // the values are read, and AfterRestoring puts the items in their places.
  storage.RestoreWithOpenReader(this, reader.get());
}

bool TdxLayoutContainer::LoadPreviousVersions(rtl::TCustomIniFile* AIniFile) {
  if (!AIniFile) return false;
  TComponent* component = GetItemsParentComponent();
  String section = component ? component->Name() : String();
  // Without a section named after the component, the keys are looked for under an empty section
  // name.
  if (section.empty() || !AIniFile->SectionExists(section)) section.clear();
  const int version = AIniFile->ReadInteger(section, u"Version", 1);
  const int count = AIniFile->ReadInteger(section, u"ItemCount", -1);
  // The missing count reads as -1, so a file without this layout is turned down here, as is a
  // version above 2, before anything changes.
  if (count < 0 || version > 2) return false;

  // Only the item sections the file holds, in number order: a huge count
  // costs nothing.
  const String prefix = (section.empty() ? String() : section + u"\\") + u"Item";
  rtl::TStringList sections;
  AIniFile->ReadSections(sections);
  std::vector<int> numbers;
  for (int i = 0; i < sections.Count(); ++i) {
    const String& name = sections[i];
    // For a component Main the prefix is "Main\Item"; a name must go on after it to be an item
    // section.
    if (name.size() <= prefix.size() || !rtl::SameText(rtl::StringView(name).substr(0, prefix.size()), prefix)) continue;
    const String digits = name.substr(prefix.size());
    int number;
    // Only the plain spelling of a number below the count is taken. "Item007" gives 7, which
    // writes back as "7" and not "007", so it is left out; the loop below builds section names
    // from the number and would not find it.
    if (!rtl::TryStrToInt(digits, number) || number < 0 || number >= count || rtl::IntToStr(number) != digits)
      continue;
    numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  // Section names are matched without regard to case, so "Item3" and "ITEM3" could both give 3;
  // each number is read once.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

  BeginUpdate();
  struct Close {
    TdxLayoutContainer* self;
    ~Close() {
      self->SetIsRestoring(false);
      self->EndUpdate(true);
    }
  } close{this};
  SetIsRestoring(true);
  for (int number : numbers) {
    // The section is asked for by a rebuilt name, which the plain spelling demanded above makes
    // equal to the one found.
    const String itemSection = prefix + rtl::IntToStr(number);
    const String name = AIniFile->ReadString(itemSection, u"Name", u"");
    if (name.empty()) continue;
    TdxCustomLayoutItem* item = FindItem(name);
    if (item) {
      // An item that exists already is loaded in place and keeps its class, whatever kind is
      // stored.
      item->SetSuperfluous(false);
    } else {
      // The position in the table is the stored ItemClassKind, so the order must not change: 0 is
      // a control item, 1 a group, 7 an automatically created group.
      static constexpr const char16_t* kindClasses[] = {
          u"TdxLayoutItem",          u"TdxLayoutGroup",        u"TdxLayoutEmptySpaceItem",
          u"TdxLayoutSeparatorItem", u"TdxLayoutSplitterItem", u"TdxLayoutLabeledItem",
          u"TdxLayoutImageItem",     u"TdxLayoutAutoCreatedGroup"};
      const int kind = AIniFile->ReadInteger(itemSection, u"ItemClassKind", 1);
      // A kind outside 0 to 7 becomes a plain base group, so that children naming it as their
      // parent still find it.
      const rtl::ClassInfo* cls = kind >= 0 && kind < 8 ? rtl::GetClass(kindClasses[kind])
                                                         : &TdxCustomLayoutGroup::classInfo();
      // A class of the table that is not registered has no class info, and its section is skipped.
      if (!cls || !cls->InheritsFrom(TdxCustomLayoutItem::classInfo())) continue;
      TComponent* owner = GetItemsOwner();
      // Tested before creation, so that a bad or taken name leaves no half-made item behind.
      if (!rtl::IsValidIdent(name) || (owner && owner->FindComponent(name))) continue;
      item = CreateItem(TdxCustomLayoutItemClass(*cls), nullptr);
      item->SetName(name);
      // An item without the key counts as made by the user and is therefore kept.
      const bool userDefined = AIniFile->ReadBool(itemSection, u"IsUserDefined", true);
      item->SetIsUserDefined(userDefined);
      // A control item's control cannot come back from these files.
      item->SetSuperfluous(!userDefined || (version < 3 && kind == 0));
    }
    // The missing index reads as -1 and not -2, so an item the file names is not taken for one it
    // left out. The parent may stand in a later section, so its name is only noted.
    item->SetLoadedInfo(AIniFile->ReadString(itemSection, u"ParentName", u""),
                        AIniFile->ReadInteger(itemSection, u"Index", -1));
    // The version picks the readers for the remaining properties; a group reads its own keys after
    // those of an item.
    item->LoadFromIni(AIniFile, itemSection, version);
  }
  return true;
}

}  // namespace layout
