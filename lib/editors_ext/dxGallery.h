/*
 * Declares a two-level component model: a collection of groups, where a group owns one header and
 * one collection of items. The Idx interfaces expose the same tree without the concrete classes,
 * down from groups to items and back from an item or group to its collection. The TdxCustom
 * classes do the work, while TdxGalleryItems and TdxGalleryGroup narrow the return types with
 * unchecked casts, so the classes they create must match. A change in a header travels through its
 * virtual Changed to the group's HeaderChanged. A group can be used only after AfterConstruction
 * has made its header and items.
 */
#pragma once
// The data side of an image gallery: groups with a header and a
// collection of items (caption, description, glyph or image index, hint,
// enabled state), kept in component collections with unique names so that
// they are stored with a form. No control of this library shows a gallery.
#include <memory>

#include "lib/core/cxClasses.h"
#include "lib/core/dxCoreClasses.h"
#include "platform/rtl/classes.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace core {
// The name is enough here because the item holds its glyph by pointer. Destroying that pointer
// needs the full type, so the item's destructor is only declared in the class, not defined inline.
class TdxSmartGlyph;
}

namespace editors_ext {

using rtl::String;

class TdxCustomGalleryItem;
class TdxCustomGalleryItems;
class TdxCustomGalleryGroup;
// Needed ahead of its definition because IdxGallery returns a pointer to it.
class TdxCustomGalleryGroups;

// ---- interfaces (not reference counted) -----------------------------------------------------
class IdxGalleryItems;

class IdxGalleryItem {
 public:
  virtual String GetCaption() = 0;
  virtual void SetCaption(const String& AValue) = 0;
  virtual IdxGalleryItems* GetGalleryItems() = 0;

 protected:
  // Protected and not virtual: a delete through the interface pointer does not compile, so the
  // lifetime stays with the implementing class. The interfaces below keep to the same pattern.
  ~IdxGalleryItem() = default;
};

class IdxGalleryItems {
 public:
  virtual IdxGalleryItem* AddItem() = 0;
  virtual IdxGalleryItem* GetItem(int AIndex) = 0;
  virtual IdxGalleryItem* InsertItem(int AIndex) = 0;

 protected:
  ~IdxGalleryItems() = default;
};

class IdxGalleryGroups;

class IdxGalleryGroup {
 public:
  virtual IdxGalleryGroups* GetGalleryGroups() = 0;
  virtual IdxGalleryItems* GetGroupItems() = 0;

 protected:
  ~IdxGalleryGroup() = default;
};

class IdxGalleryGroups {
 public:
  virtual IdxGalleryGroup* AddGroup() = 0;
  virtual IdxGalleryGroup* GetGroup(int AIndex) = 0;
  virtual IdxGalleryGroup* InsertGroup(int AIndex) = 0;

 protected:
  ~IdxGalleryGroups() = default;
};

// What a gallery's parent component offers its groups: the groups
// collection itself, or the gallery that holds it.
class IdxGallery {
 public:
  virtual TdxCustomGalleryGroups* GetGroups() = 0;

 protected:
  ~IdxGallery() = default;
};

// One step further away than IdxGallery: an object that is no gallery itself can still lead to the
// groups, by GetGallery() and then GetGroups().
class IdxGalleryOwner {
 public:
  virtual IdxGallery* GetGallery() = 0;

 protected:
  ~IdxGalleryOwner() = default;
};

// ---- items ----------------------------------------------------------------------------------
class TdxCustomGalleryItem : public core::TcxComponentCollectionItem, public IdxGalleryItem {
  // The second argument repeats the direct base class, so a new base has to be entered in both
  // places.
  RTL_CLASS(TdxCustomGalleryItem, core::TcxComponentCollectionItem)

 public:
  explicit TdxCustomGalleryItem(rtl::TComponent* AOwner);
  ~TdxCustomGalleryItem() override;
  void Assign(rtl::TPersistent* Source) override;

  // Lends a reference into the item, which follows later changes and ends with the item.
  // GetCaption() returns a String by value instead.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& AValue) override;
  const String& Description() const { return FDescription; }
  void SetDescription(const String& AValue);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  // Lends the pointer while the item keeps ownership: a caller must not delete it, nor keep it
  // beyond the life of the object in FGlyph.
  core::TdxSmartGlyph* Glyph() const { return FGlyph.get(); }
  void SetGlyph(core::TdxSmartGlyph* AValue);
  const String& Hint() const { return FHint; }
  // Stores the text and does nothing more, so nobody is told that the hint has changed.
  void SetHint(const String& AValue) { FHint = AValue; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  static void Published(rtl::PropTable<TdxCustomGalleryItem>& p);

  // ---- IdxGalleryItem
  String GetCaption() override { return FCaption; }
  IdxGalleryItems* GetGalleryItems() override;

 protected:
  core::TcxComponentCollection* GetCollectionFromParent(rtl::TComponent* AParent) override;

 private:
  void GlyphChanged(rtl::TObject* Sender);
  String FCaption;
  String FDescription;
  bool FEnabled = true;
  rtl::OwnedPtr<core::TdxSmartGlyph> FGlyph;
  String FHint;
  // Image indexes start at 0, so the initial -1 names no image.
  int FImageIndex = -1;
};

// Adds no behaviour, only a class of its own: TdxGalleryGroup names it in GetGalleryItemClass, and
// TdxGalleryItems casts its elements to it.
class TdxGalleryItem : public TdxCustomGalleryItem {
  RTL_CLASS(TdxGalleryItem, TdxCustomGalleryItem)

 public:
  using TdxCustomGalleryItem::TdxCustomGalleryItem;
};

// Puts typed access and IdxGalleryItems on top of the general component collection. The casts
// check nothing, so the collection must hold only TdxCustomGalleryItem objects or descendants.
class TdxCustomGalleryItems : public core::TcxInterfacedComponentCollection, public IdxGalleryItems {
  RTL_CLASS(TdxCustomGalleryItems, core::TcxInterfacedComponentCollection)

 public:
  using core::TcxInterfacedComponentCollection::TcxInterfacedComponentCollection;
  // The qualified base call matters: a plain Add() here would call itself without end.
  TdxCustomGalleryItem* Add() { return static_cast<TdxCustomGalleryItem*>(core::TcxComponentCollection::Add()); }
  TdxCustomGalleryItem* Items(int AIndex) const {
    return static_cast<TdxCustomGalleryItem*>(core::TcxComponentCollection::Items(AIndex));
  }

  // ---- IdxGalleryItems
  IdxGalleryItem* AddItem() override { return Add(); }
  IdxGalleryItem* GetItem(int AIndex) override { return Items(AIndex); }
  // The cast goes to the item class first because the collection's element type and IdxGalleryItem
  // are unrelated bases. The return then converts to the interface part of the object.
  IdxGalleryItem* InsertItem(int AIndex) override {
    return static_cast<TdxCustomGalleryItem*>(core::TcxComponentCollection::Insert(AIndex));
  }
};

// Names its items after the item class, its prefix being the class name
// less its last four letters ("TdxGallery"): a group's items are the
// group's name, "Item" and a number.
class TdxGalleryItems : public TdxCustomGalleryItems {
  RTL_CLASS(TdxGalleryItems, TdxCustomGalleryItems)

 public:
  using TdxCustomGalleryItems::TdxCustomGalleryItems;
  // Narrows the result once more, again unchecked: the collection has to be set up with
  // TdxGalleryItem or a descendant as its item class.
  TdxGalleryItem* Add() { return static_cast<TdxGalleryItem*>(TdxCustomGalleryItems::Add()); }
  TdxGalleryItem* Items(int AIndex) const {
    return static_cast<TdxGalleryItem*>(TdxCustomGalleryItems::Items(AIndex));
  }

 protected:
  String GetItemPrefixName() const override;
};

// ---- groups ---------------------------------------------------------------------------------
class TdxCustomGalleryGroupHeader : public core::TcxOwnedPersistent {
  RTL_CLASS(TdxCustomGalleryGroupHeader, core::TcxOwnedPersistent)

 public:
  using core::TcxOwnedPersistent::TcxOwnedPersistent;

  ui::TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(ui::TAlignment AValue);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  static void Published(rtl::PropTable<TdxCustomGalleryGroupHeader>& p);

 protected:
  void DoAssign(core::TcxOwnedPersistent* ASource) override;
  // What a change of the header does; nothing here.
  virtual void Changed() {}

 private:
  // A new header is left-aligned, without a caption and visible. The group has a Visible flag of
  // its own, separate from this one.
  ui::TAlignment FAlignment = ui::TAlignment::taLeftJustify;
  String FCaption;
  bool FVisible = true;
};

// Tells its group of every change.
class TdxGalleryGroupHeader : public TdxCustomGalleryGroupHeader {
  RTL_CLASS(TdxGalleryGroupHeader, TdxCustomGalleryGroupHeader)

 public:
  using TdxCustomGalleryGroupHeader::TdxCustomGalleryGroupHeader;

 protected:
  // Replaces the empty hook of the base class. A header that leaves Changed() as it is stays
  // silent towards its group.
  void Changed() override;
};

// A group is an element of the groups collection and the owner of its own items. It stores no
// caption: Caption() and SetCaption() pass straight to the header. FHeader is used there without a
// null check, so these calls are valid only once AfterConstruction has run.
class TdxCustomGalleryGroup : public core::TcxComponentCollectionItem, public IdxGalleryGroup {
  RTL_CLASS(TdxCustomGalleryGroup, core::TcxComponentCollectionItem)

 public:
  explicit TdxCustomGalleryGroup(rtl::TComponent* AOwner);
  ~TdxCustomGalleryGroup() override;
  // Makes the header and the items of the class's kinds.
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;
  // Form streaming learns through this call which components to store beneath the group, so an
  // item not handed to AProc would not be written.
  void GetChildren(rtl::TGetChildProc AProc, rtl::TComponent* ARoot) override;

  TdxCustomGalleryGroupHeader* Header() const { return FHeader.get(); }
  // Copies the contents of AValue into the existing header. The group keeps its own header object
  // and does not take over AValue.
  void SetHeader(TdxCustomGalleryGroupHeader* AValue) { FHeader->Assign(AValue); }
  TdxCustomGalleryItems* Items() const { return FItems.get(); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  String Caption() const { return FHeader->Caption(); }
  void SetCaption(const String& AValue) { FHeader->SetCaption(AValue); }
  // The header tells its group here: a layout change.
  void HeaderChanged() { Changed(true); }

  // ---- IdxGalleryGroup
  IdxGalleryGroups* GetGalleryGroups() override;
  IdxGalleryItems* GetGroupItems() override { return FItems.get(); }

 protected:
  // Called once the object is complete, because a virtual call made in a C++ constructor would not
  // reach the override of a derived class. A descendant that narrows Header() or Items() must
  // override the matching create method as well.
  virtual TdxCustomGalleryGroupHeader* CreateGalleryGroupHeader();
  virtual TdxCustomGalleryItems* CreateGalleryItems();
  virtual const rtl::ClassInfo* GetGalleryItemClass();
  virtual void DoAssign(TdxCustomGalleryGroup* ASource);
  core::TcxComponentCollection* GetCollectionFromParent(rtl::TComponent* AParent) override;

 private:
  void ItemsChanged(rtl::TObject* Sender, core::TcxComponentCollectionItem* AItem,
                    core::TcxComponentCollectionNotification AAction);
  // Members are destroyed in reverse order of declaration, so unless the destructor body releases
  // them itself, the items go before the header.
  rtl::OwnedPtr<TdxCustomGalleryGroupHeader> FHeader;
  rtl::OwnedPtr<TdxCustomGalleryItems> FItems;
  bool FVisible = true;
};

class TdxGalleryGroup : public TdxCustomGalleryGroup {
  RTL_CLASS(TdxGalleryGroup, TdxCustomGalleryGroup)

 public:
  using TdxCustomGalleryGroup::TdxCustomGalleryGroup;
  // Relies on CreateGalleryGroupHeader: an override in a descendant must still make a
  // TdxGalleryGroupHeader or a class derived from it. Items() depends on CreateGalleryItems in the
  // same way.
  TdxGalleryGroupHeader* Header() const { return static_cast<TdxGalleryGroupHeader*>(TdxCustomGalleryGroup::Header()); }
  TdxGalleryItems* Items() const { return static_cast<TdxGalleryItems*>(TdxCustomGalleryGroup::Items()); }
  static void Published(rtl::PropTable<TdxGalleryGroup>& p);

 protected:
  TdxCustomGalleryGroupHeader* CreateGalleryGroupHeader() override;
  TdxCustomGalleryItems* CreateGalleryItems() override;
  // Must stay TdxGalleryItem or a descendant, since the accessors of TdxGalleryItems cast to it
  // unchecked.
  const rtl::ClassInfo* GetGalleryItemClass() override { return &TdxGalleryItem::classInfo(); }
  // A gallery built on this model has not needed one group copied into
  // another: nothing is copied.
  void DoAssign(TdxCustomGalleryGroup*) override {}
};

// The top level of the model, typed in the same way as TdxCustomGalleryItems. Groups() and Add()
// give the custom class, so a caller that wants the members of TdxGalleryGroup has to cast.
class TdxCustomGalleryGroups : public core::TcxInterfacedComponentCollection, public IdxGalleryGroups {
  RTL_CLASS(TdxCustomGalleryGroups, core::TcxInterfacedComponentCollection)

 public:
  using core::TcxInterfacedComponentCollection::TcxInterfacedComponentCollection;
  TdxCustomGalleryGroup* Add() { return static_cast<TdxCustomGalleryGroup*>(core::TcxComponentCollection::Add()); }
  TdxCustomGalleryGroup* Groups(int AIndex) const {
    return static_cast<TdxCustomGalleryGroup*>(core::TcxComponentCollection::Items(AIndex));
  }
  // ---- IdxGalleryGroups
  IdxGalleryGroup* AddGroup() override { return Add(); }
  IdxGalleryGroup* GetGroup(int AIndex) override { return Groups(AIndex); }
  // As in InsertItem, the step through the group class is needed, since the collection's element
  // type does not convert to IdxGalleryGroup.
  IdxGalleryGroup* InsertGroup(int AIndex) override {
    return static_cast<TdxCustomGalleryGroup*>(core::TcxComponentCollection::Insert(AIndex));
  }
};

// The unit's start registers the item and group classes for reading forms.
void dxGalleryUnitStart();

}  // namespace editors_ext
