// What layout items, groups and their option objects write to and read from
// form streams: the published settings with their defaults, and where a
// streamed item lands (its parent component).
#include "lib/core/dxSmartImage.h"
#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutTabbedOptions.h"
#include "lib/layout/dxLayoutUndo.h"
#include "platform/ui/graphics.h"
#include "platform/ui/image_list.h"

namespace layout {

namespace {

// The list holds bare names without numbers, so a name is tied to its enumerator by position
// alone: the order must follow the enum's declaration, and a new value goes where the enum has it.
// The table is a function-local static, built on the first call and living until the program ends,
// so the property entries may hold the reference. The other name tables below work the same way.
const rtl::EnumInfo& publishedAlignHorzNames() {
  static const rtl::EnumInfo info{u"TdxLayoutAlignHorz",
                                  {u"ahLeft", u"ahCenter", u"ahRight", u"ahClient", u"ahParentManaged"}};
  return info;
}
const rtl::EnumInfo& publishedAlignVertNames() {
  static const rtl::EnumInfo info{u"TdxLayoutAlignVert",
                                  {u"avTop", u"avCenter", u"avBottom", u"avClient", u"avParentManaged"}};
  return info;
}
const rtl::EnumInfo& publishedAutoAlignNames() {
  static const rtl::EnumInfo info{u"TdxLayoutAutoAlign", {u"aaHorizontal", u"aaVertical"}};
  return info;
}
// The centre comes last, after right: listing the names in the visual order left, centre, right
// would make a centred caption load as a right-aligned one.
const rtl::EnumInfo& publishedCaptionAlignHorzNames() {
  static const rtl::EnumInfo info{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  return info;
}
const rtl::EnumInfo& publishedCaptionAlignVertNames() {
  static const rtl::EnumInfo info{u"TdxAlignmentVert", {u"tavTop", u"tavCenter", u"tavBottom"}};
  return info;
}
const rtl::EnumInfo& publishedCaptionLayoutNames() {
  static const rtl::EnumInfo info{u"TdxCaptionLayout", {u"clLeft", u"clTop", u"clRight", u"clBottom"}};
  return info;
}
const rtl::EnumInfo& publishedVisibleElementNames() {
  static const rtl::EnumInfo info{u"TdxLayoutItemCaptionVisibleElement", {u"cveImage", u"cveText"}};
  return info;
}
const rtl::EnumInfo& publishedSizeOptionsValueNames() {
  static const rtl::EnumInfo info{u"TdxLayoutSizeOptionsValue", {u"sovSizableHorz", u"sovSizableVert"}};
  return info;
}
// The sides are in alphabetical order, the same order in which TdxLayoutPadding publishes them,
// and not in the left, top, right, bottom order of a rectangle.
const rtl::EnumInfo& publishedPaddingValueNames() {
  static const rtl::EnumInfo info{u"TdxLayoutPaddingAssignedValue",
                                  {u"lpavBottom", u"lpavLeft", u"lpavRight", u"lpavTop"}};
  return info;
}
const rtl::EnumInfo& publishedDirectionNames() {
  static const rtl::EnumInfo info{u"TdxLayoutDirection", {u"ldHorizontal", u"ldVertical", u"ldTabbed"}};
  return info;
}
const rtl::EnumInfo& publishedButtonsAlignmentNames() {
  static const rtl::EnumInfo info{u"TdxLayoutGroupButtonsAlignment", {u"gbaLeft", u"gbaRight"}};
  return info;
}
const rtl::EnumInfo& publishedConstraintKindNames() {
  static const rtl::EnumInfo info{u"TdxLayoutAlignmentConstraintKind", {u"ackLeft", u"ackTop", u"ackRight", u"ackBottom"}};
  return info;
}
const rtl::EnumInfo& publishedControlAreaAlignmentNames() {
  static const rtl::EnumInfo info{u"TdxLayoutItemControlAreaAlignment",
                                  {u"catDefault", u"catNone", u"catAuto", u"catOwn"}};
  return info;
}

// Both elements shown is the ordinary state, so the caption classes give this set as the default;
// a caption reduced to its text differs from it and is written as a set with cveText alone.
constexpr TdxLayoutItemCaptionVisibleElements kPublishedAllElements{cveImage, cveText};

// The caption settings every labeled kind shares, in the order they are written.
template <class C>
void publishLabeledCaption(rtl::PropTable<C>& p, TdxAlignmentVert AAlignVert) {
  // The members are named through C, so the entries fit the table of whichever class calls this. C
  // has to offer these five settings under the same names; the class's own entries follow after
  // the call.
  p.Enum("AlignHorz", &C::AlignHorz, &C::SetAlignHorz, publishedCaptionAlignHorzNames())
      .Default(ui::TAlignment::taLeftJustify);
  // The one default that differs between the callers: tavCenter for labeled items, tavBottom for
  // separators. The value must match what a new object of that class starts with, as a setting
  // left out of the stream leaves the object's own value standing.
  p.Enum("AlignVert", &C::AlignVert, &C::SetAlignVert, publishedCaptionAlignVertNames()).Default(AAlignVert);
  p.Int("Cursor", &C::Cursor, &C::SetCursor).Default(0);
  p.Object("Glyph", &C::Glyph, &C::SetGlyph).Stored(&C::IsGlyphStored);
  // -1 stands for no picture, as 0 is already the first one in an image list.
  p.Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
}

}  // namespace

// ---- option objects --------------------------------------------------------------------------

void TdxLayoutNonLabeledItemCaptionOptions::Published(rtl::PropTable<TdxLayoutNonLabeledItemCaptionOptions>& p) {
  using C = TdxLayoutNonLabeledItemCaptionOptions;
  p.Str("Text", &C::Text, &C::SetTextValue).Stored(&C::IsTextStored);
}

void TdxLayoutLabeledItemCaptionOptions::Published(rtl::PropTable<TdxLayoutLabeledItemCaptionOptions>& p) {
  using C = TdxLayoutLabeledItemCaptionOptions;
  publishLabeledCaption(p, tavCenter);
  p.Bool("ShowAccelChar", &C::ShowAccelChar, &C::SetShowAccelChar).Default(true);
  p.Str("Text", &C::Text, &C::SetTextValue).Stored(&C::IsTextStored);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(true);
  p.SetOf("VisibleElements", &C::VisibleElements, &C::SetVisibleElements, publishedVisibleElementNames())
      .Default(kPublishedAllElements);
  p.Int("Width", &C::Width, &C::SetWidth).Default(0);
  p.Bool("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(false);
}

void TdxLayoutItemCaptionOptions::Published(rtl::PropTable<TdxLayoutItemCaptionOptions>& p) {
  using C = TdxLayoutItemCaptionOptions;
  p.Enum("Layout", &C::Layout, &C::SetLayout, publishedCaptionLayoutNames()).Default(clLeft);
}

void TdxLayoutSeparatorItemCaptionOptions::Published(rtl::PropTable<TdxLayoutSeparatorItemCaptionOptions>& p) {
  using C = TdxLayoutSeparatorItemCaptionOptions;
  // Two defaults set a separator apart from a labeled item: the caption sits at tavBottom and is
  // hidden. A separator with a visible caption therefore has Visible written as true, while for a
  // labeled item it is false that gets written. ShowAccelChar and WordWrap are not published in
  // this list.
  publishLabeledCaption(p, tavBottom);
  p.Str("Text", &C::Text, &C::SetTextValue).Stored(&C::IsTextStored);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(false);
  p.SetOf("VisibleElements", &C::VisibleElements, &C::SetVisibleElements, publishedVisibleElementNames())
      .Default(kPublishedAllElements);
  p.Int("Width", &C::Width, &C::SetWidth).Default(0);
}

void TdxLayoutGroupCaptionOptions::Published(rtl::PropTable<TdxLayoutGroupCaptionOptions>& p) {
  using C = TdxLayoutGroupCaptionOptions;
  // The list is spelled out instead of calling publishLabeledCaption, which would add Cursor, a
  // setting this table does not have. A change to the shared caption settings therefore has to be
  // repeated in this place.
  p.Enum("AlignHorz", &C::AlignHorz, &C::SetAlignHorz, publishedCaptionAlignHorzNames())
      .Default(ui::TAlignment::taLeftJustify);
  p.Enum("AlignVert", &C::AlignVert, &C::SetAlignVert, publishedCaptionAlignVertNames()).Default(tavTop);
  p.Object("Glyph", &C::Glyph, &C::SetGlyph).Stored(&C::IsGlyphStored);
  p.Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
  p.Enum("Layout", &C::Layout, &C::SetLayout, publishedCaptionLayoutNames()).Default(clTop);
  p.Bool("ShowAccelChar", &C::ShowAccelChar, &C::SetShowAccelChar).Default(true);
  p.Str("Text", &C::Text, &C::SetTextValue).Stored(&C::IsTextStored);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(true);
  p.SetOf("VisibleElements", &C::VisibleElements, &C::SetVisibleElements, publishedVisibleElementNames())
      .Default(kPublishedAllElements);
}

// The assigned set comes first, so that reading a sizable flag after it
// keeps what was written.
void TdxLayoutSizeOptions::Published(rtl::PropTable<TdxLayoutSizeOptions>& p) {
  using C = TdxLayoutSizeOptions;
  p.SetOf("AssignedValues", &C::AssignedValues, &C::SetAssignedValues, publishedSizeOptionsValueNames())
      .Default(TdxLayoutSizeOptionsValues{});
  // With NoDefault there is no value that counts as unset, and IsSizableHorzStored alone decides.
  // A flag explicitly set to false can thus still reach the stream.
  p.Bool("SizableHorz", &C::SizableHorz, &C::SetSizableHorz).NoDefault().Stored(&C::IsSizableHorzStored);
  p.Bool("SizableVert", &C::SizableVert, &C::SetSizableVert).NoDefault().Stored(&C::IsSizableVertStored);
  p.Int("Height", &C::Height, &C::SetHeight).Default(0);
  p.Int("Width", &C::Width, &C::SetWidth).Default(0);
  p.Int("MaxHeight", &C::MaxHeight, &C::SetMaxHeight).Default(0);
  p.Int("MaxWidth", &C::MaxWidth, &C::SetMaxWidth).Default(0);
}

void TdxLayoutOffsets::Published(rtl::PropTable<TdxLayoutOffsets>& p) {
  using C = TdxLayoutOffsets;
  // Unlike padding, an offset has no assigned state: 0 is its plain default, so a side of 0 is
  // left out and a side of 4 is written.
  p.Int("Bottom", &C::Bottom, &C::SetBottom).Default(0);
  p.Int("Left", &C::Left, &C::SetLeft).Default(0);
  p.Int("Right", &C::Right, &C::SetRight).Default(0);
  p.Int("Top", &C::Top, &C::SetTop).Default(0);
}

void TdxLayoutPadding::Published(rtl::PropTable<TdxLayoutPadding>& p) {
  using C = TdxLayoutPadding;
  // Read before the sides, as in TdxLayoutSizeOptions. An empty set is the default, so padding
  // that follows the look-and-feel adds nothing here; with lpavLeft assigned the set is written,
  // and the Left value after it.
  p.SetOf("AssignedValues", &C::AssignedValues, &C::SetAssignedValues, publishedPaddingValueNames())
      .Default(TdxLayoutPaddingAssignedValues{});
  // An assigned side is written whatever its value (0 included), as it no
  // longer follows the look-and-feel.
  p.Int("Bottom", &C::Bottom, &C::SetBottom).NoDefault().Stored(&C::isBottomStored);
  p.Int("Left", &C::Left, &C::SetLeft).NoDefault().Stored(&C::isLeftStored);
  p.Int("Right", &C::Right, &C::SetRight).NoDefault().Stored(&C::isRightStored);
  p.Int("Top", &C::Top, &C::SetTop).NoDefault().Stored(&C::isTopStored);
}

void TdxLayoutImageOptions::Published(rtl::PropTable<TdxLayoutImageOptions>& p) {
  using C = TdxLayoutImageOptions;
  p.Object("DisabledImages", &C::DisabledImages, &C::SetDisabledImages);
  p.Object("Images", &C::Images, &C::SetImages);
}

// ---- items -----------------------------------------------------------------------------------

// Besides the parent, only names older forms wrote: read, never written.
void TdxCustomLayoutItem::Published(rtl::PropTable<TdxCustomLayoutItem>& p) {
  using C = TdxCustomLayoutItem;
  p.Object("Parent", &C::Parent, &C::SetParent);
  p.SetOf("AutoAligns", &C::AutoAligns, &C::SetAutoAligns, publishedAutoAlignNames()).Stored(false);
  p.Str("Caption", &C::Caption, &C::SetCaption).Stored(false);
  // The old name leads to the same getter and setter as LayoutLookAndFeel in the descendants'
  // tables, so an older form ends up with the same value in the same place. Being marked as not
  // stored, it gives way to the new name the next time the form is saved.
  p.Object("LookAndFeel", &C::LayoutLookAndFeel, &C::SetLayoutLookAndFeel).Stored(false);
  p.Bool("ShowCaption", &C::ShowCaption, &C::SetShowCaption).Stored(false);
}

// The field is tested, not the property. ahParentManaged means there is nothing of the item's own
// to keep, so it is left out, while ahLeft or another value is written. The root has its alignment
// written even when it is ahParentManaged, because it has no group above it to take one from.
bool TdxCustomLayoutItem::IsAlignHorzStored() const { return IsRoot() || FAlignHorz != ahParentManaged; }
bool TdxCustomLayoutItem::IsAlignVertStored() const { return IsRoot() || FAlignVert != avParentManaged; }

// Says under which component the item is streamed, the counterpart of SetParentComponent: its
// group if it has one, otherwise the component its container names, which for a layout control is
// the control itself. Null comes back for an item with neither group nor container.
TComponent* TdxCustomLayoutItem::GetParentComponent() const {
  if (FParent) return FParent;
  return FContainer ? FContainer->GetItemsParentComponent() : nullptr;
}

// Places an item just read under the parent the stream gives. A group takes it as a child; a
// container owner takes it into its container without a group. The group is tried first. Null or a
// component of another kind fits neither cast, and the item stays where it was.
void TdxCustomLayoutItem::SetParentComponent(TComponent* AValue) {
  if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(AValue)) {
    SetParent(group);
  } else if (auto* owner = dynamic_cast<IdxLayoutContainerOwner*>(AValue)) {
    SetContainer(owner->GetContainer());
  }
}

void TdxLayoutBasicItem::Published(rtl::PropTable<TdxLayoutBasicItem>& p) {
  using C = TdxLayoutBasicItem;
  p.Enum("AlignHorz", &C::AlignHorz, &C::SetAlignHorz, publishedAlignHorzNames())
      .NoDefault()
      .Stored(&C::IsAlignHorzStored);
  p.Enum("AlignVert", &C::AlignVert, &C::SetAlignVert, publishedAlignVertNames())
      .NoDefault()
      .Stored(&C::IsAlignVertStored);
  p.Object("AlignmentConstraint", &C::AlignmentConstraint, &C::SetAlignmentConstraint);
  p.Object("CaptionOptions", &C::CaptionOptions, &C::SetCaptionOptions);
  p.Object("LayoutLookAndFeel", &C::LayoutLookAndFeel, &C::SetLayoutLookAndFeel);
  p.Object("Offsets", &C::Offsets, &C::SetOffsets);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(true);
  p.Object("SizeOptions", &C::SizeOptions, &C::SetSizeOptions);
}

void TdxLayoutNonLabeledItem::Published(rtl::PropTable<TdxLayoutNonLabeledItem>& p) {
  using C = TdxLayoutNonLabeledItem;
  p.Bool("Enabled", &C::Enabled, &C::SetEnabled).NoDefault().Stored(&C::IsEnabledStored);
}

void TdxCustomLayoutLabeledItem::Published(rtl::PropTable<TdxCustomLayoutLabeledItem>& p) {
  using C = TdxCustomLayoutLabeledItem;
  p.Object("Padding", &C::Padding, &C::SetPadding);
}

void TdxLayoutLabeledItem::Published(rtl::PropTable<TdxLayoutLabeledItem>& p) {
  using C = TdxLayoutLabeledItem;
  p.Bool("AllowRemove", &C::AllowRemove, &C::SetAllowRemove).Default(true);
  p.Bool("Enabled", &C::Enabled, &C::SetEnabled).NoDefault().Stored(&C::IsEnabledStored);
}

void TdxLayoutSeparatorItem::Published(rtl::PropTable<TdxLayoutSeparatorItem>&) {
  // Its caption options are of the separator's class; nothing else is added.
}

void TdxLayoutImageItem::Published(rtl::PropTable<TdxLayoutImageItem>& p) {
  using C = TdxLayoutImageItem;
  p.Bool("AllowRemove", &C::AllowRemove, &C::SetAllowRemove).Default(true);
  p.Bool("Enabled", &C::Enabled, &C::SetEnabled).NoDefault().Stored(&C::IsEnabledStored);
  p.Object("Image", &C::Image, &C::SetImage).Stored(&C::IsImageStored);
}

// An image object may exist and still hold no picture; neither that nor a null pointer is written.
// The null test has to come first.
bool TdxLayoutImageItem::IsImageStored() const { return FImage && !FImage->Empty(); }

// ---- groups ----------------------------------------------------------------------------------

void TdxCustomLayoutGroup::SetParentComponent(TComponent* AValue) {
  // Decides whether a group read from a stream becomes the root of a layout. Each step gives null
  // when the one before it did: no owner means no container, no container means no root. When the
  // parent is a group and no container owner, container is null and the base class adds this group
  // to it.
  auto* owner = dynamic_cast<IdxLayoutContainerOwner*>(AValue);
  TdxLayoutContainer* container = owner ? owner->GetContainer() : nullptr;
  TdxLayoutGroup* root = container ? container->Root() : nullptr;
  auto* self = dynamic_cast<TdxLayoutGroup*>(this);
  const bool ancestor = ComponentState().contains(rtl::TComponentStateItem::csAncestor);
  // All four conditions must hold: this is a TdxLayoutGroup, the parent owns a container, the
  // group does not come from an inherited form, and the present root is not itself being loaded. A
  // root made along with the control is replaced by the streamed one, but once a root is loading,
  // a second top-level group goes to the base class and joins the container through SetContainer.
  if (self && container && !ancestor && !(root && root->IsLoading()))
    container->SetRootGroup(self);
  else
    TdxCustomLayoutItem::SetParentComponent(AValue);
}

void TdxCustomLayoutGroup::Loaded() {
  TdxCustomLayoutItem::Loaded();
  // The children are put in order before the visible list is built, as that list takes its order
  // from them; the base class finishes its own loading first.
  SortLoadedChildren();
  if (FItems) BuildVisibleItemsList();
}

void TdxLayoutGroup::Published(rtl::PropTable<TdxLayoutGroup>& p) {
  using C = TdxLayoutGroup;
  // The first eight entries, down to SizeOptions, repeat those of TdxLayoutBasicItem in the same
  // order and with the same defaults. A change to one table needs the same change in the other, or
  // groups and items would stream differently.
  p.Enum("AlignHorz", &C::AlignHorz, &C::SetAlignHorz, publishedAlignHorzNames())
      .NoDefault()
      .Stored(&C::IsAlignHorzStored);
  p.Enum("AlignVert", &C::AlignVert, &C::SetAlignVert, publishedAlignVertNames())
      .NoDefault()
      .Stored(&C::IsAlignVertStored);
  p.Object("AlignmentConstraint", &C::AlignmentConstraint, &C::SetAlignmentConstraint);
  p.Object("CaptionOptions", &C::CaptionOptions, &C::SetCaptionOptions);
  p.Object("LayoutLookAndFeel", &C::LayoutLookAndFeel, &C::SetLayoutLookAndFeel);
  p.Object("Offsets", &C::Offsets, &C::SetOffsets);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(true);
  p.Object("SizeOptions", &C::SizeOptions, &C::SetSizeOptions);
  p.Bool("AllowFloating", &C::AllowFloating, &C::SetAllowFloating).Default(false);
  p.Bool("AllowQuickCustomize", &C::AllowQuickCustomize, &C::SetAllowQuickCustomize).Default(false);
  p.Bool("AllowRemove", &C::AllowRemove, &C::SetAllowRemove).Default(true);
  p.Bool("AllowWrapItems", &C::AllowWrapItems, &C::SetAllowWrapItems).Default(false);
  p.Object("ButtonOptions", &C::ButtonOptions, &C::SetButtonOptions);
  p.Bool("Enabled", &C::Enabled, &C::SetEnabled).NoDefault().Stored(&C::IsEnabledStored);
  p.Bool("Expanded", &C::Expanded, &C::SetExpanded).Default(true);
  p.Bool("Hidden", &C::Hidden, &C::SetHidden).Default(false);
  p.Enum("ItemControlAreaAlignment", &C::ItemControlAreaAlignment, &C::SetItemControlAreaAlignment,
         publishedControlAreaAlignmentNames())
      .Default(catDefault);
  p.Int("ItemIndex", &C::ItemIndex, &C::SetItemIndex).NoDefault().Stored(&C::IsItemIndexStored);
  p.Enum("LayoutDirection", &C::LayoutDirection, &C::SetLayoutDirection, publishedDirectionNames())
      .Default(ldVertical);
  p.Bool("Locked", &C::Locked, &C::SetLocked).Default(false);
  p.Bool("LayoutLookAndFeelException", &C::LayoutLookAndFeelException, &C::SetLayoutLookAndFeelException)
      .Default(false);
  // The name older forms wrote: read, never written.
  p.Bool("LookAndFeelException", &C::LayoutLookAndFeelException, &C::SetLayoutLookAndFeelException).Stored(false);
  p.Object("Padding", &C::Padding, &C::SetPadding);
  // The group's own flag: a hidden group draws no border, but keeps the setting.
  p.Bool("ShowBorder", &C::FShowBorder, &C::SetShowBorder).Default(true);
  p.Object("TabbedOptions", &C::TabbedOptions, &C::SetTabbedOptions);
  p.Bool("UseIndent", &C::UseIndent, &C::SetUseIndent).Default(true);
  p.Event("OnCaptionClick", &C::OnCaptionClick, &C::SetOnCaptionClick);
  p.Event("OnCollapsed", &C::FOnCollapsed, &C::SetOnCollapsed);
  p.Event("OnCollapsing", &C::FOnCollapsing, &C::SetOnCollapsing);
  p.Event("OnExpanded", &C::FOnExpanded, &C::SetOnExpanded);
  p.Event("OnExpanding", &C::FOnExpanding, &C::SetOnExpanding);
  p.Event("OnTabChanged", &C::FOnTabChanged, &C::SetOnTabChanged);
  p.Event("OnTabChanging", &C::FOnTabChanging, &C::SetOnTabChanging);
  p.Event("OnStartFloat", &C::OnStartFloat, &C::SetOnStartFloat);
  p.Event("OnEndFloat", &C::OnEndFloat, &C::SetOnEndFloat);
}

// ---- control items and group buttons -----------------------------------------------------

void TdxLayoutItem::Published(rtl::PropTable<TdxLayoutItem>& p) {
  using C = TdxLayoutItem;
  p.Bool("AllowRemove", &C::AllowRemove, &C::SetAllowRemove).Default(true);
  p.Object("Control", &C::Control, &C::SetControl);
  p.Object("ControlOptions", &C::ControlOptions, &C::SetControlOptions);
  p.Bool("Enabled", &C::Enabled, &C::SetEnabled).NoDefault().Stored(&C::IsEnabledStored);
  p.Event("OnCaptionClick", &C::OnCaptionClick, &C::SetOnCaptionClick);
}

void TdxLayoutGroupButton::Published(rtl::PropTable<TdxLayoutGroupButton>& p) {
  using C = TdxLayoutGroupButton;
  p.Bool("Enabled", &C::Enabled, &C::SetEnabled).Default(true);
  p.Object("Glyph", &C::Glyph, &C::SetGlyph).Stored(&C::IsGlyphAssigned);
  p.Int("Height", &C::Height, &C::SetHeight).Default(0);
  p.Str("Hint", &C::Hint, &C::SetHint);
  p.Int("Tag", &C::Tag, &C::SetTag).Default(0);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(true);
  p.Int("Width", &C::Width, &C::SetWidth).Default(0);
  p.Event("OnClick", &C::FOnClick, &C::SetOnClick);
  p.Event("OnGetHint", &C::FOnGetHint, &C::SetOnGetHint);
}

void TdxLayoutAlignmentConstraint::Published(rtl::PropTable<TdxLayoutAlignmentConstraint>& p) {
  using C = TdxLayoutAlignmentConstraint;
  // The items a constraint aligns are not listed here; an item names its constraint through its
  // own AlignmentConstraint entry.
  p.Enum("Kind", &C::Kind, &C::SetKind, publishedConstraintKindNames()).Default(ackLeft);
}

void TdxLayoutGroupButtonOptions::Published(rtl::PropTable<TdxLayoutGroupButtonOptions>& p) {
  using C = TdxLayoutGroupButtonOptions;
  p.Enum("Alignment", &C::Alignment, &C::SetAlignment, publishedButtonsAlignmentNames()).Default(gbaRight);
  p.Object("Buttons", &C::Buttons, &C::SetButtons);
  p.Int("DefaultHeight", &C::DefaultHeight, &C::SetDefaultHeight).Default(16);
  p.Int("DefaultWidth", &C::DefaultWidth, &C::SetDefaultWidth).Default(16);
  p.Bool("ShowExpandButton", &C::ShowExpandButton, &C::SetShowExpandButton).Default(false);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(true);
}

void TdxLayoutAutoCreatedGroup::Published(rtl::PropTable<TdxLayoutAutoCreatedGroup>& p) {
  using C = TdxLayoutAutoCreatedGroup;
  // A short table: much of what a TdxLayoutGroup publishes beyond alignment, caption and direction
  // has no entry here, Expanded and Padding for example.
  p.Enum("AlignHorz", &C::AlignHorz, &C::SetAlignHorz, publishedAlignHorzNames())
      .NoDefault()
      .Stored(&C::IsAlignHorzStored);
  p.Enum("AlignVert", &C::AlignVert, &C::SetAlignVert, publishedAlignVertNames())
      .NoDefault()
      .Stored(&C::IsAlignVertStored);
  // TdxCustomLayoutItem lists the same name with Stored(false), for old forms; here
  // IsCaptionStored can let the caption be written again.
  p.Str("Caption", &C::Caption, &C::SetCaption).Stored(&C::IsCaptionStored);
  p.Enum("LayoutDirection", &C::LayoutDirection, &C::SetLayoutDirection, publishedDirectionNames())
      .Default(ldVertical);
}

}  // namespace layout
