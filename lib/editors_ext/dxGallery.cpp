/*
 * Builds the tree behind a gallery: groups, each with a header and a collection of items. A setter
 * stores a differing value and calls Changed, a group listens to its item collection and reports
 * such changes as its own, and a TdxGalleryGroupHeader tells its owning group directly. A group is
 * usable once AfterConstruction has created its header and items. For streaming, the published
 * tables name the properties, GetCollectionFromParent finds where a loaded object belongs, and the
 * unit start routine registers the classes.
 */
#include "lib/editors_ext/dxGallery.h"

#include "lib/core/dxSmartImage.h"
#include "platform/ui/controls.h"

namespace editors_ext {

// ---- items ----------------------------------------------------------------------------------

TdxCustomGalleryItem::TdxCustomGalleryItem(rtl::TComponent* AOwner)
    : core::TcxComponentCollectionItem(AOwner), FGlyph(std::make_unique<core::TdxSmartGlyph>()) {
  FGlyph->SetOnChange(rtl::TNotifyEvent::bind<&TdxCustomGalleryItem::GlyphChanged>(this));
}

// The glyph is a member and outlives this body, so its callback into the item is cut before the
// item's fields start to go.
TdxCustomGalleryItem::~TdxCustomGalleryItem() { FGlyph->SetOnChange(nullptr); }

// Copies through the setters, so each difference notifies separately: a source that differs in
// caption and image index leads to Changed(true) and then Changed(false). A source that is not a
// gallery item is left to the base class.
void TdxCustomGalleryItem::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxCustomGalleryItem*>(Source)) {
    SetCaption(s->Caption());
    SetDescription(s->Description());
    SetEnabled(s->Enabled());
    SetGlyph(s->Glyph());
    SetHint(s->Hint());
    SetImageIndex(s->ImageIndex());
    return;
  }
  core::TcxComponentCollectionItem::Assign(Source);
}

// An equal value returns before Changed, so assigning the same text again causes no notification.
// The guarded setters below work the same way.
void TdxCustomGalleryItem::SetCaption(const String& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  Changed(true);
}

void TdxCustomGalleryItem::SetDescription(const String& AValue) {
  if (FDescription == AValue) return;
  FDescription = AValue;
  Changed(true);
}

void TdxCustomGalleryItem::SetEnabled(bool AValue) {
  if (FEnabled == AValue) return;
  FEnabled = AValue;
  // Enabled and the image index pass false, while caption, description and glyph pass true.
  Changed(false);
}

// The item keeps its own glyph object, so the handler bound in the constructor stays attached.
// Notification comes through GlyphChanged and not from here.
void TdxCustomGalleryItem::SetGlyph(core::TdxSmartGlyph* AValue) { FGlyph->Assign(AValue); }

void TdxCustomGalleryItem::SetImageIndex(int AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  Changed(false);
}

void TdxCustomGalleryItem::GlyphChanged(rtl::TObject*) { Changed(true); }

// Null when the item is in no collection or in one of another type, so callers have to check.
IdxGalleryItems* TdxCustomGalleryItem::GetGalleryItems() {
  return dynamic_cast<TdxCustomGalleryItems*>(Collection());
}

// Used to place an item under its parent. A parent that is not a group gives null.
core::TcxComponentCollection* TdxCustomGalleryItem::GetCollectionFromParent(rtl::TComponent* AParent) {
  auto* group = dynamic_cast<TdxCustomGalleryGroup*>(AParent);
  return group ? group->Items() : nullptr;
}

void TdxCustomGalleryItem::Published(rtl::PropTable<TdxCustomGalleryItem>& p) {
  using P = TdxCustomGalleryItem;
  p.Str("Caption", &P::Caption, &P::SetCaption);
  p.Str("Description", &P::Description, &P::SetDescription);
  // A default given here must equal the value a new item starts with, or a property left out of a
  // stream would come back different.
  p.Bool("Enabled", &P::Enabled, &P::SetEnabled).Default(true);
  p.Object("Glyph", &P::Glyph, &P::SetGlyph);
  p.Str("Hint", &P::Hint, &P::SetHint);
  p.Int("ImageIndex", &P::ImageIndex, &P::SetImageIndex).Default(-1);
}

String TdxGalleryItems::GetItemPrefixName() const {
  const String& name = ItemClass()->ClassName();
  // Cuts the last four characters, the length of "Item": TdxGalleryItem becomes TdxGallery. The
  // ending itself is not checked, and a name of four characters or fewer is returned whole, which
  // avoids an empty prefix and a negative length.
  return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
}

// ---- group header ---------------------------------------------------------------------------

void TdxCustomGalleryGroupHeader::SetAlignment(ui::TAlignment AValue) {
  if (FAlignment == AValue) return;
  FAlignment = AValue;
  Changed();
}

void TdxCustomGalleryGroupHeader::SetCaption(const String& AValue) {
  if (FCaption == AValue) return;
  FCaption = AValue;
  Changed();
}

void TdxCustomGalleryGroupHeader::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed();
}

// A source of another type is ignored silently, with no fallback to the base class.
void TdxCustomGalleryGroupHeader::DoAssign(core::TcxOwnedPersistent* ASource) {
  if (auto* s = dynamic_cast<TdxCustomGalleryGroupHeader*>(ASource)) {
    SetAlignment(s->Alignment());
    SetCaption(s->Caption());
    SetVisible(s->Visible());
  }
}

void TdxCustomGalleryGroupHeader::Published(rtl::PropTable<TdxCustomGalleryGroupHeader>& p) {
  using P = TdxCustomGalleryGroupHeader;
  // The names are matched by position, so they must follow the order of the ui::TAlignment values,
  // in which right comes before centre.
  static const rtl::EnumInfo alignments{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  p.Enum("Alignment", &P::Alignment, &P::SetAlignment, alignments).Default(ui::TAlignment::taLeftJustify);
  p.Str("Caption", &P::Caption, &P::SetCaption);
  p.Bool("Visible", &P::Visible, &P::SetVisible).Default(true);
}

void TdxGalleryGroupHeader::Changed() {
  // An owner that is not a gallery group makes this a no-op.
  if (auto* group = dynamic_cast<TdxCustomGalleryGroup*>(Owner())) group->HeaderChanged();
}

// ---- groups ---------------------------------------------------------------------------------

TdxCustomGalleryGroup::TdxCustomGalleryGroup(rtl::TComponent* AOwner) : core::TcxComponentCollectionItem(AOwner) {}

TdxCustomGalleryGroup::~TdxCustomGalleryGroup() {
  // The items go first, telling nobody.
  if (FItems) FItems->SetOnChange(nullptr);
  // Freed here, while the group's own part is still whole, instead of during member destruction.
  // The null test above covers a group whose AfterConstruction never ran.
  FItems.reset();
}

// The factories are virtual, and a call from the constructor would not reach the overrides in a
// descendant such as TdxGalleryGroup. The change handler is attached last, once the collection
// exists.
void TdxCustomGalleryGroup::AfterConstruction() {
  core::TcxComponentCollectionItem::AfterConstruction();
  FHeader.reset(CreateGalleryGroupHeader());
  FItems.reset(CreateGalleryItems());
  FItems->SetOnChange(core::TcxComponentCollectionChangeEvent::bind<&TdxCustomGalleryGroup::ItemsChanged>(this));
}

TdxCustomGalleryGroupHeader* TdxCustomGalleryGroup::CreateGalleryGroupHeader() {
  return new TdxCustomGalleryGroupHeader(this);
}

TdxCustomGalleryItems* TdxCustomGalleryGroup::CreateGalleryItems() {
  // The item class comes from GetGalleryItemClass, so a descendant can change the item type
  // without replacing the collection.
  return new TdxCustomGalleryItems(this, rtl::ClassRef<core::TcxComponentCollectionItem>(*GetGalleryItemClass()));
}

const rtl::ClassInfo* TdxCustomGalleryGroup::GetGalleryItemClass() { return &TdxCustomGalleryItem::classInfo(); }

// The arguments are ignored: whichever item changed and in whatever way, the group reports
// Changed(true).
void TdxCustomGalleryGroup::ItemsChanged(rtl::TObject*, core::TcxComponentCollectionItem*,
                                         core::TcxComponentCollectionNotification) {
  Changed(true);
}

void TdxCustomGalleryGroup::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed(true);
}

void TdxCustomGalleryGroup::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxCustomGalleryGroup*>(Source)) {
    DoAssign(s);
    return;
  }
  core::TcxComponentCollectionItem::Assign(Source);
}

// Needs both groups to be past AfterConstruction, since the header and items are used without a
// null check.
void TdxCustomGalleryGroup::DoAssign(TdxCustomGalleryGroup* ASource) {
  FHeader->Assign(ASource->Header());
  FItems->Assign(ASource->Items());
  SetVisible(ASource->Visible());
}

void TdxCustomGalleryGroup::GetChildren(rtl::TGetChildProc AProc, rtl::TComponent* ARoot) {
  for (int i = 0; i < FItems->Count(); ++i) {
    TdxCustomGalleryItem* item = FItems->Items(i);
    // Hands over just the items owned by the root being written; an item with another owner is
    // skipped.
    if (item->Owner() == ARoot) AProc(item);
  }
}

IdxGalleryGroups* TdxCustomGalleryGroup::GetGalleryGroups() {
  return dynamic_cast<TdxCustomGalleryGroups*>(Collection());
}

// The parent may be the gallery itself or a component that holds one, and the first match wins.
// The result is null for another kind of parent or an owner without a gallery.
core::TcxComponentCollection* TdxCustomGalleryGroup::GetCollectionFromParent(rtl::TComponent* AParent) {
  if (auto* gallery = dynamic_cast<IdxGallery*>(AParent)) return gallery->GetGroups();
  if (auto* owner = dynamic_cast<IdxGalleryOwner*>(AParent))
    if (IdxGallery* gallery = owner->GetGallery()) return gallery->GetGroups();
  return nullptr;
}

TdxCustomGalleryGroupHeader* TdxGalleryGroup::CreateGalleryGroupHeader() { return new TdxGalleryGroupHeader(this); }

// Names TdxGalleryItem directly and does not ask GetGalleryItemClass, so a descendant that wants
// other items must override this method.
TdxCustomGalleryItems* TdxGalleryGroup::CreateGalleryItems() {
  return new TdxGalleryItems(this, rtl::ClassRef<core::TcxComponentCollectionItem>::of<TdxGalleryItem>());
}

// The items are not listed here; they are offered to the writer as child components through
// GetChildren.
void TdxGalleryGroup::Published(rtl::PropTable<TdxGalleryGroup>& p) {
  using P = TdxGalleryGroup;
  p.Object("Header", &P::Header, &P::SetHeader);
  p.Bool("Visible", &P::Visible, &P::SetVisible).Default(true);
}

// Must run before a form with a gallery is loaded, because the reader looks classes up by their
// registered names.
void dxGalleryUnitStart() {
  rtl::RegisterClasses({&TdxGalleryItem::classInfo(), &TdxGalleryGroup::classInfo()});
  // Forms read galleries' items and groups in the family of controls.
  rtl::StartClassGroup(ui::TControl::classInfo());
  rtl::GroupDescendentsWith(TdxGalleryItem::classInfo(), ui::TControl::classInfo());
  rtl::GroupDescendentsWith(TdxGalleryGroup::classInfo(), ui::TControl::classInfo());
}

}  // namespace editors_ext
