// The layout control window: its container's answers, painting, scrolling,
// auto size, private messages, mouse and keyboard, drag start, loading and
// storing.
#include "lib/layout/dxLayoutControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/core/cxStorage.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutFocus.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutSelectionLayer.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/gdi/dc.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/scoped.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"

namespace layout {

namespace {

TRect layoutControlMove(const TRect& R, int dx, int dy) {
  return TRect{R.left + dx, R.top + dy, R.right + dx, R.bottom + dy};
}

// The rectangle of an invalidation message: 32 bits a coordinate, two to a parameter.
win::WPARAM layoutControlPack(int A, int B) {
  // Each coordinate passes through 32 unsigned bits first: a negative one widened directly would
  // fill the upper half with ones and spoil B. For A = -5 and B = 10 the low half is FFFFFFFB and
  // the high half 0000000A. A parameter of 64 bits is needed to hold both.
  return static_cast<win::WPARAM>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(A)) |
                                  (static_cast<std::uint64_t>(static_cast<std::uint32_t>(B)) << 32));
}
int layoutControlLow(std::uint64_t V) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(V)); }
int layoutControlHigh(std::uint64_t V) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(V >> 32)); }

bool layoutControlIsDesigning(const rtl::TComponent* AComponent) {
  return AComponent->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
}

// The first child whose middle lies after P along the group's direction;
// the child count when P is outside the group or past every child.
int layoutControlInsertionPos(TdxLayoutGroupViewInfo* AGroup, const TPoint& P) {
  const int count = AGroup->GetItemViewInfoCount();
  const TRect b = AGroup->Bounds();
  // The right and bottom edges lie outside, so a point on them counts as outside the group and the
  // new item goes to the end.
  if (P.x < b.left || P.x >= b.right || P.y < b.top || P.y >= b.bottom) return count;
  const bool vertical = AGroup->GetLayoutDirection() == ldVertical;
  for (int i = 0; i < count; ++i) {
    const TRect r = AGroup->GetItemViewInfo(i)->Bounds();
    // For a child from 10 to 30 the middle is 20: a point at 19 goes before it, one at 20 is
    // compared with the next child. Directions other than ldVertical are measured along x.
    if (vertical ? P.y < (r.top + r.bottom) / 2 : P.x < (r.left + r.right) / 2) return i;
  }
  return count;
}

}  // namespace

// ---- what the container view info adds for the window ------------------------------------------

void TdxLayoutContainerViewInfo::ScrollBy(int ADeltaX, int ADeltaY) {
  // Moves a finished layout without calculating it again. The content rectangle and the root's
  // offset take the same step, so they stay in agreement.
  if (ADeltaX == 0 && ADeltaY == 0) return;
  FContentBounds = layoutControlMove(FContentBounds, ADeltaX, ADeltaY);
  if (FItemsViewInfo) {
    const TPoint offset = FItemsViewInfo->Offset();
    FItemsViewInfo->SetOffset(TPoint{offset.x + ADeltaX, offset.y + ADeltaY});
  }
}

void TdxLayoutContainer::InvalidateSelectionLayer(const TRect& R) {
  if (FViewInfo && FViewInfo->IsValid()) FViewInfo->InvalidateSelectionLayer(R);
}

// ---- the container of the window ----------------------------------------------------------------

TdxLayoutControlContainer::TdxLayoutControlContainer(TComponent* AOwner) : TdxLayoutContainer(AOwner) {}

// The items belong to the control's owner, usually the form, while the control is their parent
// component; so they are streamed as components of the form. FControl is null until SetControl,
// and the answers here then fall back to null or empty.
TComponent* TdxLayoutControlContainer::GetItemsOwner() const { return FControl ? FControl->Owner() : nullptr; }
ui::TWinControl* TdxLayoutControlContainer::GetItemsParent() const { return FControl; }
TComponent* TdxLayoutControlContainer::GetItemsParentComponent() const { return FControl; }
TRect TdxLayoutControlContainer::GetClientBounds() const { return FControl ? FControl->ClientBounds() : TRect{}; }
TRect TdxLayoutControlContainer::GetClientRect() const { return FControl ? FControl->ClientRect() : TRect{}; }

TPoint TdxLayoutControlContainer::GetScrollOffset() const {
  return FControl ? TPoint{FControl->LeftPos(), FControl->TopPos()} : TPoint{};
}

ui::TFont* TdxLayoutControlContainer::GetDefaultFont() { return FControl ? FControl->Font() : nullptr; }
ui::TFont* TdxLayoutControlContainer::GetBoldFont() { return FControl ? FControl->BoldFont() : nullptr; }
bool TdxLayoutControlContainer::CanUpdate() const { return FControl && FControl->HandleAllocated(); }

bool TdxLayoutControlContainer::CanGetHitTest(const TPoint& P) const {
  return TdxLayoutContainer::CanGetHitTest(P) && FControl && FControl->CanGetHitTest(P);
}

bool TdxLayoutControlContainer::AllowWrapItems() const { return Root() && Root()->IsWrapItemsAllowed(); }

bool TdxLayoutControlContainer::IsShowLockedGroupChildren() const {
  return !FControl || FControl->OptionsItem()->ShowLockedGroupChildren();
}
bool TdxLayoutControlContainer::IsAutoControlTabOrders() const {
  return !FControl || FControl->OptionsItem()->AutoControlTabOrders();
}
bool TdxLayoutControlContainer::IsFocusControlOnItemCaptionClick() const {
  return FControl && FControl->OptionsItem()->FocusControlOnItemCaptionClick();
}
bool TdxLayoutControlContainer::IsSizableHorz() const { return FControl && FControl->OptionsItem()->SizableHorz(); }
bool TdxLayoutControlContainer::IsSizableVert() const { return FControl && FControl->OptionsItem()->SizableVert(); }

// The base class takes the request first; then the control's window is sent the update kinds as
// the bits of WParam, and DXMCustomizeFormUpdate joins those still waiting. A container with a
// master container posts nothing itself.
void TdxLayoutControlContainer::CustomizeFormPostUpdate(TdxLayoutCustomizeFormUpdateTypes ATypes) {
  TdxLayoutContainer::CustomizeFormPostUpdate(ATypes);
  if (FControl && FControl->HandleAllocated() && !MasterContainer())
    win::PostMessageW(FControl->Handle(), DXM_LAYOUT_CUSTOMIZEFORMUPDATE, static_cast<win::WPARAM>(ATypes.Bits()), 0);
}

void TdxLayoutControlContainer::PostLayoutChanged() {
  if (FControl && FControl->HandleAllocated())
    win::PostMessageW(FControl->Handle(), DXM_LAYOUT_LAYOUTCHANGED, static_cast<win::WPARAM>(TdxChangeType::ctHard), 0);
}

void TdxLayoutControlContainer::PostPlaceControls() {
  if (FControl && FControl->HandleAllocated()) win::PostMessageW(FControl->Handle(), DXM_LAYOUT_PLACECONTROLS, 0, 0);
}

void TdxLayoutControlContainer::PostBuildSelectionLayer() {
  if (FControl) FControl->PostBuildSelectionLayer();
}

void TdxLayoutControlContainer::InvalidateRect(const TRect& R, bool AEraseBackground) {
  if (FControl && FControl->HandleAllocated()) FControl->InvalidateRect(R, AEraseBackground);
}

void TdxLayoutControlContainer::MakeVisible(const TRect& R, bool AFully) {
  if (FControl) FControl->MakeVisible(R, AFully);
}

// The keyboard is left alone while the context menu is open, while a layout drag object exists and
// while the control is in some stage of dragging.
bool TdxLayoutControlContainer::CanProcessKeyboard() const {
  return FControl && !FControl->FIsPopupShown && !dxLayoutDragAndDropObject &&
         FControl->DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone;
}

void TdxLayoutControlContainer::CustomizationChanged() {
  TdxLayoutContainer::CustomizationChanged();
  if (FControl) FControl->DoCustomization();
}

// ---- painter and view info ----------------------------------------------------------------------

TdxLayoutContainerViewInfo* TdxLayoutControlViewInfo::ContainerViewInfo() const {
  // The control has no container before AfterConstruction and again once its destructor has let go
  // of it, hence the null answer that the methods below test for.
  return FControl->Container() ? FControl->Container()->ViewInfo() : nullptr;
}

bool TdxLayoutControlViewInfo::IsValid() const { return ContainerViewInfo() && ContainerViewInfo()->IsValid(); }

TRect TdxLayoutControlViewInfo::ContentBounds() const {
  auto* root = IsValid() && FControl->Items() ? FControl->Items()->ViewInfo() : nullptr;
  return root ? root->Bounds() : TRect{};
}

void TdxLayoutControlViewInfo::CreateViewInfos() {
  // This class holds no layout of its own: it passes the steps on to the container's view info,
  // and does nothing when there is none.
  if (TdxLayoutContainerViewInfo* viewInfo = ContainerViewInfo()) viewInfo->CreateViewInfos();
}

void TdxLayoutControlViewInfo::DestroyViewInfos() {
  if (TdxLayoutContainerViewInfo* viewInfo = ContainerViewInfo()) viewInfo->DestroyViewInfos();
}

bool TdxLayoutControlViewInfo::AlignItems() {
  TdxLayoutContainerViewInfo* viewInfo = ContainerViewInfo();
  const int count = FControl->GetAlignmentConstraintCount();
  if (!viewInfo || !viewInfo->IsValid() || count == 0) return false;
  for (int i = 0; i < count; ++i) viewInfo->AlignConstraint(FControl->GetAlignmentConstraint(i));
  return true;
}

bool TdxLayoutControlViewInfo::AutoAlignControls() {
  TdxLayoutContainerViewInfo* viewInfo = ContainerViewInfo();
  return viewInfo && viewInfo->AutoAlignControls();
}

void TdxLayoutControlViewInfo::CalculateItemsViewInfo() {
  if (TdxLayoutContainerViewInfo* viewInfo = ContainerViewInfo()) viewInfo->CalculateItemsViewInfo();
}

void TdxLayoutControlViewInfo::PrepareData() {
  if (TdxLayoutContainerViewInfo* viewInfo = ContainerViewInfo()) viewInfo->PrepareData();
}

void TdxLayoutControlViewInfo::Calculate(bool ARecreateViewData) {
  if (TdxLayoutContainerViewInfo* viewInfo = ContainerViewInfo()) viewInfo->Calculate(ARecreateViewData);
}

bool TdxLayoutControlViewInfo::GetIsTransparent() const { return !FControl->HasBackgroundValue(); }

core::TcxCanvas* TdxLayoutControlViewInfo::GetCanvas() const { return FControl->ActiveCanvas(); }

core::TcxCanvas* TdxLayoutControlPainter::GetInternalCanvas() const { return FControl->cxCanvas(); }

void TdxLayoutControlPainter::Paint() {
  core::TcxCanvas* canvas = GetInternalCanvas();
  // The clip to the client area is undone by RestoreState, so the canvas comes back as it was
  // given. The background must come before the content, which is drawn over it.
  canvas->SaveState();
  canvas->IntersectClipRect(FControl->ClientBounds());
  DrawBackground(canvas);
  DrawContent(canvas);
  canvas->RestoreState();
}

void TdxLayoutControlPainter::DrawBackground(core::TcxCanvas* ACanvas) {
  const TRect client = FControl->ClientBounds();
  TdxCustomLayoutLookAndFeel* lookAndFeel = FControl->Container()->GetLayoutLookAndFeel();
  // The root fills its own background next (over most of a large form):
  // the control's is painted only around it, clipped so that a background
  // drawn by a skin keeps its pixels there.
  TdxLayoutContainerViewInfo* viewInfo = FControl->Container()->ViewInfo();
  TRect covered;
  // The tests run in this order because covered is filled by the last one: it means something only
  // when rootFills is true. A bitmap brush on the canvas rules the shortcut out, and the whole
  // client is painted.
  const bool rootFills = viewInfo && viewInfo->IsValid() && viewInfo->ItemsViewInfo() &&
                         ACanvas->Brush()->Bitmap() == nullptr &&
                         dxLayoutCreateItemPainter(viewInfo->ItemsViewInfo())->GetOpaqueBackgroundBounds(covered);
  if (!rootFills) {
    lookAndFeel->DrawLayoutControlBackground(ACanvas, client);
    return;
  }
  ACanvas->SaveClipRegion();
  // Puts the clip region back on leaving the function, also when drawing throws; otherwise the
  // content drawn next would be clipped out of the root's area.
  struct Restore {
    core::TcxCanvas* canvas;
    ~Restore() { canvas->RestoreClipRegion(); }
  } restore{ACanvas};
  ACanvas->ExcludeClipRect(covered);
  lookAndFeel->DrawLayoutControlBackground(ACanvas, client);
}

void TdxLayoutControlPainter::DrawContent(core::TcxCanvas* ACanvas) {
  // The selection and the locked groups lie over the layout in the selection layer.
  dxLayoutPaintContainer(FControl->Container(), ACanvas);
}

// ---- options ------------------------------------------------------------------------------------

TPersistent* TdxLayoutItemOptions::GetOwner() const { return FControl; }

void TdxLayoutItemOptions::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TdxLayoutItemOptions*>(ASource);
  if (!source) {
    TPersistent::Assign(ASource);
    return;
  }
  // The fields are copied directly inside an update lock, which CancelUpdate then drops without
  // laying out, and Changed lays out once for the lot. Going through the setters would ask for a
  // layout for each changed alignment or tab order flag.
  FControl->BeginUpdate();
  FAutoControlAreaAlignment = source->FAutoControlAreaAlignment;
  FAutoControlTabOrders = source->FAutoControlTabOrders;
  FFocusControlOnItemCaptionClick = source->FFocusControlOnItemCaptionClick;
  FSizableHorz = source->FSizableHorz;
  FSizableVert = source->FSizableVert;
  FShowLockedGroupChildren = source->FShowLockedGroupChildren;
  FControl->CancelUpdate();
  Changed();
}

void TdxLayoutItemOptions::Changed() { FControl->LayoutChanged(TdxChangeType::ctHard); }

// This setting lives in the root group, and AllowGroupWrapItems and ShowQuickCustomizationToolbar
// in the container, so no copy is kept here. Without a root the answer is false and setting it has
// no effect.
bool TdxLayoutItemOptions::AllowQuickCustomize() const {
  return FControl->Items() && FControl->Items()->AllowQuickCustomize();
}
void TdxLayoutItemOptions::SetAllowQuickCustomize(bool AValue) {
  if (FControl->Items()) FControl->Items()->SetAllowQuickCustomize(AValue);
}
bool TdxLayoutItemOptions::AllowGroupWrapItems() const { return FControl->Container()->AllowGroupWrapItems(); }
void TdxLayoutItemOptions::SetAllowGroupWrapItems(bool AValue) { FControl->Container()->SetAllowGroupWrapItems(AValue); }

void TdxLayoutItemOptions::SetAutoControlAreaAlignment(bool AValue) {
  if (FAutoControlAreaAlignment == AValue) return;
  FAutoControlAreaAlignment = AValue;
  Changed();
}

void TdxLayoutItemOptions::SetAutoControlTabOrders(bool AValue) {
  if (FAutoControlTabOrders == AValue) return;
  FAutoControlTabOrders = AValue;
  Changed();
}

void TdxLayoutItemOptions::SetShowLockedGroupChildren(bool AValue) {
  if (FShowLockedGroupChildren == AValue) return;
  FShowLockedGroupChildren = AValue;
  FControl->Container()->CustomizeFormPostUpdate({cfutView});
}

bool TdxLayoutItemOptions::ShowQuickCustomizationToolbar() const {
  return FControl->Container()->ShowQuickCustomizationToolbar();
}
void TdxLayoutItemOptions::SetShowQuickCustomizationToolbar(bool AValue) {
  FControl->Container()->SetShowQuickCustomizationToolbar(AValue);
}

void TdxStoringOptions::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TdxStoringOptions*>(ASource);
  if (!source) {
    TPersistent::Assign(ASource);
    return;
  }
  FIniFileName = source->FIniFileName;
  FRegistryPath = source->FRegistryPath;
  FStoreToIniFile = source->FStoreToIniFile;
  FStoreToRegistry = source->FStoreToRegistry;
}

bool TdxStoringOptions::CanRestoreFromIniFile() const {
  if (!CanStoreToIniFile()) return false;
  // The error code form of exists is used so that a path that cannot be examined answers false
  // instead of throwing.
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(rtl::StringToUtf8(FIniFileName)), error);
}

bool TdxStoringOptions::CanRestoreFromRegistry() const {
  if (!CanStoreToRegistry()) return false;
  rtl::TRegistry registry;
  // The second argument keeps OpenKey from creating the key, so asking whether a layout is stored
  // leaves no empty key behind.
  const bool opened = registry.OpenKey(FRegistryPath, false);
  registry.CloseKey();
  return opened;
}

// ---- the rename editor --------------------------------------------------------------------------

class TdxSelectionLayerInplaceEdit : public ui::TEdit {
  // The edit reports to FControl->EndRename, which does the actual work. F2, Tab, Enter and loss
  // of the focus accept the text, Escape refuses it.
  RTL_CLASS(TdxSelectionLayerInplaceEdit, ui::TEdit)

 public:
  TdxSelectionLayerInplaceEdit(TComponent* AOwner, TdxCustomLayoutControl* AControl)
      : ui::TEdit(AOwner), FControl(AControl) {
    SetTabStop(false);
  }
  // Hidden without a word to the control: the rename is over already.
  void HideEditor() {
    // Hiding a focused window takes the focus from it, and the WM_KILLFOCUS that follows would end
    // the rename a second time; the flag makes WndProc pass it by. The guard resets it also when
    // something throws.
    FHiding = true;
    rtl::ScopeExit done([this] { FHiding = false; });
    // Asked before hiding, as afterwards the edit has no focus to tell of. The focus goes to the
    // control just when the edit had it, so a click elsewhere is not undone.
    const bool hadFocus = Focused();
    SetVisible(false);
    if (hadFocus && FControl->CanFocus()) FControl->SetFocus();
  }

 protected:
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override {
    if (Key == win::VK_F2) {
      Key = 0;
      FControl->EndRename(true);
      return;
    }
    ui::TEdit::KeyDown(Key, Shift);
  }
  void KeyPress(rtl::Char& Key) override {
    if (Key == u'\t' || Key == u'\r' || Key == 27) {
      const bool accept = Key != 27;
      Key = 0;
      FControl->EndRename(accept);
      return;
    }
    ui::TEdit::KeyPress(Key);
  }
  void WndProc(ui::TMessage& Message) override {
    // The edit handles the loss of focus itself first, and only then is the rename ended, which
    // hides it. FHiding and IsRenaming keep out a loss caused by the ending itself.
    if (Message.Msg == win::WM_KILLFOCUS && !FHiding && FControl->IsRenaming()) {
      ui::TEdit::WndProc(Message);
      FControl->EndRename(true);
      return;
    }
    ui::TEdit::WndProc(Message);
    // Without these bits the form would take Tab, Enter and Escape for its own navigation and
    // KeyPress would not see them. They are added after the base class, which sets the result.
    if (Message.Msg == win::WM_GETDLGCODE) Message.Result |= ui::DLGC_WANTTAB | ui::DLGC_WANTALLKEYS;
  }

 private:
  TdxCustomLayoutControl* FControl;
  bool FHiding = false;
};

void TdxLayoutControlContainer::BeginRename(TdxCustomLayoutItem* AItem, const TRect& ABounds, ui::TFont* AFont) {
  TdxLayoutContainer::BeginRename(AItem, ABounds, AFont);
  if (FControl && AItem) FControl->BeginRename(AItem, ABounds, AFont);
}

void TdxCustomLayoutControl::BeginRename(TdxCustomLayoutItem* AItem, const TRect& ABounds, ui::TFont* AFont) {
  if (!AItem || !HandleAllocated()) return;
  if (FRenaming) EndRename(true);
  // The editor lies on the selection layer, made now if the posted build is still to come.
  FContainer->BuildSelectionLayer();
  TdxSelectionLayer* layer = FContainer->ViewInfo() ? FContainer->ViewInfo()->SelectionLayer() : nullptr;
  if (!FInplaceEdit) {
    // Made on the first rename and used again for later ones. The control is its owner and frees
    // it, which is why the destructor merely clears the pointer.
    FInplaceEdit = rtl::Create<TdxSelectionLayerInplaceEdit>(this, this);
    FInplaceEdit->SetVisible(false);
  }
  if (layer) {
    layer->SetInplaceEdit(FInplaceEdit);
    // Hiding the layer ends the rename, refused.
    layer->SetOnHide([this] { EndRename(false); });
  } else {
    FInplaceEdit->SetParent(this);
  }
  if (AFont) FInplaceEdit->Font()->Assign(AFont);
  FRenaming = true;
  // The bounds are kept as they were at the start, together with the scroll position of that
  // moment. ScrollPosChanged works from this pair each time, so the editor's place follows from
  // the total scroll since the start.
  FInplaceEditBounds = ABounds;
  FRenameStartOffset = TPoint{LeftPos(), TopPos()};
  // Comes after the editor got its parent, as inplaceEditBounds converts into that parent's
  // coordinates.
  FInplaceEdit->SetBoundsRect(inplaceEditBounds(ABounds));
  FInplaceEdit->SetText(AItem->GetInplaceRenameCaption());
  FInplaceEdit->SetVisible(true);
  FInplaceEdit->BringToFront();
  if (FInplaceEdit->CanFocus()) FInplaceEdit->SetFocus();
  FInplaceEdit->SelectAll();
}

void TdxCustomLayoutControl::EndRename(bool AAccept) {
  if (!FRenaming) return;
  // Cleared before anything else: hiding the editor or its layer can lead back here, and the
  // second call must find nothing to do. The text is read before the editor is hidden.
  FRenaming = false;
  const String text = FInplaceEdit ? FInplaceEdit->Text() : String();
  if (FInplaceEdit) FInplaceEdit->HideEditor();
  // Customization ended under the editor (its layer hides): the text is refused.
  if (FContainer && !FContainer->IsCustomization()) AAccept = false;
  // The item may have gone meanwhile: the container forgets it then.
  if (FContainer && FContainer->RenamingItem()) {
    if (AAccept) FContainer->EndRename(text);
    else FContainer->CancelRename();
  }
  if (HandleAllocated()) Invalidate();
}

bool TdxCustomLayoutControl::IsInternalControl(ui::TControl* AControl) {
  // The editor and the selection layer are the control's own helpers and must not become layout
  // items; controlInserted relies on this answer. The null test keeps an editor not yet made from
  // matching a null control.
  return (AControl && (AControl == FInplaceEdit || dynamic_cast<TdxSelectionLayer*>(AControl))) ||
         lookandfeel::TcxScrollingControl::IsInternalControl(AControl);
}

TRect TdxCustomLayoutControl::inplaceEditBounds(const TRect& AClientBounds) const {
  // Client coordinates of the window, made the coordinates of the editor's parent.
  const ui::TWinControl* parent = FInplaceEdit ? FInplaceEdit->Parent() : nullptr;
  if (!parent || parent == this) return AClientBounds;
  // With the layer at (4, 6), client bounds starting at (10, 20) become (6, 14) in the editor's
  // coordinates. A missing parent leaves the bounds as they are.
  return layoutControlMove(AClientBounds, -parent->Left(), -parent->Top());
}

// ---- the window ---------------------------------------------------------------------------------

TdxCustomLayoutControl::TdxCustomLayoutControl(TComponent* AOwner)
    : lookandfeel::TcxScrollingControl(AOwner),
      FDragDropNotificator(std::make_unique<core::TcxFreeNotificator>(nullptr)) {
  FDragDropNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxCustomLayoutControl::dragItemFreed>(this));
  ui::TControlStyle style = ControlStyle();
  style.Include(ui::csAcceptsControls);
  style.Include(ui::csOpaque);
  SetControlStyle(style);
  SetParentBackground(false);
  SetBounds(Left(), Top(), 250, 300);
  SetTabStop(true);
  FOptionsItem = std::make_unique<TdxLayoutItemOptions>(this);
  FOptionsStoring = std::make_unique<TdxStoringOptions>();
  FStoredStream = std::make_unique<rtl::TMemoryStream>();
  FBoldFont = std::make_unique<ui::TFont>();
  RefreshBoldFont();
}

// The container's class is the descendant's choice: it is made once the
// whole object exists.
void TdxCustomLayoutControl::AfterConstruction() {
  lookandfeel::TcxScrollingControl::AfterConstruction();
  std::unique_ptr<TdxLayoutControlContainer> container = CreateContainer();
  FContainer = container.release();
  // The container answers its questions about owner, parent, bounds and fonts through the control,
  // so it must know the control before Initialize. The selection helper is made for the
  // initialized container, and the change handler is set after that.
  FContainer->SetControl(this);
  FContainer->Initialize();
  FSelectionHelper = std::make_unique<TdxLayoutRunTimeSelectionHelper>(FContainer);
  FSelectionHelper->AddSelectionChangedListener(this);
  FContainer->SetSelectionHelper(FSelectionHelper.get());
  FContainer->SetOnChanged(rtl::TNotifyEvent::bind<&TdxCustomLayoutControl::ContainerChangedHandler>(this));
  FPainter = std::make_unique<TdxLayoutControlPainter>(this);
  FViewInfo = std::make_unique<TdxLayoutControlViewInfo>(this);
}

std::unique_ptr<TdxLayoutControlContainer> TdxCustomLayoutControl::CreateContainer() {
  // Made without an owner, so no other component frees it; the control does so in its destructor.
  return std::unique_ptr<TdxLayoutControlContainer>(rtl::Create<TdxLayoutControlContainer>(nullptr));
}

void TdxCustomLayoutControl::BeforeDestruction() {
  if (FContainer && !FDestroyingLayout) {
    // Set before the rest, so that a second call does nothing and Store writes to the ini file and
    // the registry but skips the in-memory copy.
    FDestroyingLayout = true;
    FContainer->SetCustomization(false);
    // A store that cannot be written now (its folder gone, no right to write
    // there) must not leave the window's destruction: that ended the program.
    if (!layoutControlIsDesigning(this)) {
      try {
        Store();
      } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "layout: the layout could not be stored on closing: %s\n", e.what());
      }
    }
  }
  lookandfeel::TcxScrollingControl::BeforeDestruction();
}

TdxCustomLayoutControl::~TdxCustomLayoutControl() {
  // With the rename marked as over and the pointers cleared, late calls such as EndRename or
  // dragItemFreed find nothing to act on.
  FRenaming = false;
  FInplaceEdit = nullptr;
  FDragDropItem = nullptr;
  FDestroyingLayout = true;
  FViewInfo.reset();
  FPainter.reset();
  if (FContainer) {
    // The container is cut off from the control step by step before it is freed: no change
    // handler, no selection helper, no listener, no fonts. Otherwise freeing its items could call
    // back into a control that is half gone.
    FContainer->SetOnChanged({});
    FContainer->SetSelectionHelper(nullptr);
    FSelectionHelper->RemoveSelectionChangedListener(this);
    FContainer->UnregisterFonts();
    TdxLayoutControlContainer* container = FContainer;
    // Cleared before Free, so that code reached while the items go sees no container and turns
    // back.
    FContainer = nullptr;
    container->Free();
  }
  FSelectionHelper.reset();
}

void TdxCustomLayoutControl::SelectionChanged(const std::vector<TComponent*>&, TdxSelectionAction) {
  // Selection changes can arrive while the control is being taken down; they are dropped then.
  // Otherwise the window, the selection layer and the customize form are brought up to date, the
  // last two by posted messages.
  if (FDestroyingLayout || !FContainer) return;
  if (HandleAllocated()) Invalidate();
  PostBuildSelectionLayer();
  FContainer->CustomizeFormPostUpdate({cfutSelection});
}

void TdxCustomLayoutControl::RefreshBoldFont() {
  // Assign copies the style too, so bold is added after it; the other way round it would be lost.
  FBoldFont->Assign(Font());
  ui::TFontStyles styles = FBoldFont->Style();
  styles.Include(ui::fsBold);
  FBoldFont->SetStyle(styles);
}

TdxLayoutItem* TdxCustomLayoutControl::FindItem(ui::TControl* AControl) const {
  // Looks through the items one by one and returns the first that hosts the control; null stands
  // for a control the layout does not know. controlInserted uses it against double entry,
  // controlRemoved to find what must go.
  if (!AControl || !FContainer) return nullptr;
  for (int i = 0; i < FContainer->AbsoluteItemCount(); ++i)
    if (auto* item = dynamic_cast<TdxLayoutItem*>(FContainer->AbsoluteItems(i)); item && item->Control() == AControl)
      return item;
  return nullptr;
}

TdxCustomLayoutHitTest* TdxCustomLayoutControl::GetHitTest(const TPoint& P) { return FContainer->GetHitTest(P); }

void TdxCustomLayoutControl::BeginUpdate() { FContainer->BeginUpdate(); }
void TdxCustomLayoutControl::CancelUpdate() { FContainer->CancelUpdate(); }
void TdxCustomLayoutControl::EndUpdate(bool APack) { FContainer->EndUpdate(APack); }
bool TdxCustomLayoutControl::IsUpdateLocked() const { return FContainer->IsUpdateLocked(); }

void TdxCustomLayoutControl::MakeItemVisible(TdxCustomLayoutItem* AItem) {
  if (!AItem || AItem->Container() != FContainer) return;
  // Visible, or designing; and every group on the way accepts it as visible.
  auto canBeVisible = [this](TdxCustomLayoutItem* AItem) {
    for (TdxCustomLayoutItem* item = AItem; item && !item->IsRoot(); item = item->Parent()) {
      if (!item->Visible() && !layoutControlIsDesigning(this)) return false;
      // The walk stops at the root. An item whose chain of parents ends before the root is not
      // part of the shown layout, so no expanding can make it visible.
      if (!item->Parent()) return false;
    }
    return true;
  };
  if (!canBeVisible(AItem)) return;
  if (!AItem->ActuallyVisible()) {
    BeginUpdate();
    // From the item up to the root, each tabbed group turns to the tab that holds the path and
    // each collapsed group opens. The update lock gathers these steps into one layout, done at
    // EndUpdate, after which there can be a view info to scroll to.
    for (TdxCustomLayoutItem* item = AItem; item->Parent(); item = item->Parent()) {
      TdxCustomLayoutGroup* parent = item->Parent();
      if (parent->LayoutDirection() == ldTabbed) parent->SetItemIndex(parent->VisibleIndexOf(item));
      if (!parent->Expanded()) parent->SetExpanded(true);
    }
    EndUpdate(false);
  }
  if (AItem->HasValidViewInfo()) MakeVisible(AItem->ViewInfo()->Bounds(), true);
}

// ---- changes, content and scrolling -------------------------------------------------------------

void TdxCustomLayoutControl::LayoutChanged(TdxChangeType AType) {
  lookandfeel::TcxScrollingControl::LayoutChanged(AType);
}

void TdxCustomLayoutControl::Calculate(TdxChangeType AType) {
  // A light change leaves the layout as it is; a hard one passes true, another kind false. The
  // container is null while the base class is still being constructed.
  if (FContainer && AType != TdxChangeType::ctLight) FContainer->LayoutChanged(AType == TdxChangeType::ctHard);
}

bool TdxCustomLayoutControl::IsScrollDataValid() {
  return lookandfeel::TcxScrollingControl::IsScrollDataValid() && FViewInfo && FViewInfo->IsValid();
}

TSize TdxCustomLayoutControl::GetContentSize() {
  if (!FViewInfo || !FViewInfo->IsValid()) return lookandfeel::TcxScrollingControl::GetContentSize();
  const TRect r = FViewInfo->ContentBounds();
  return TSize{r.right - r.left, r.bottom - r.top};
}

void TdxCustomLayoutControl::ContainerChangedHandler(rtl::TObject*) {
  if (FDestroyingLayout || !HandleAllocated()) return;
  // The layout was just laid out at the present scroll.
  FLayoutScroll = TPoint{LeftPos(), TopPos()};
  // Kept in a local, since sizing and the scroll bars below may scroll, and ScrollPosChanged then
  // moves FLayoutScroll. The comparison further down shows whether that happened.
  const TPoint laidOutAt = FLayoutScroll;
  // Auto size goes first: it may change the client area, and the room compared below is taken
  // after it but before the scroll bars.
  if (AutoSize()) AdjustSize();
  const TRect laidOutIn = ClientBounds();
  UpdateScrollBars();
  // A scroll bar this layout showed or hid changed the room it was laid out
  // in (a bar shown while the window was small and gone once it grew left
  // the whole layout a bar's width short): once more in the room it has
  // now, once only, so bars that would come and go cannot loop.
  if (ClientBounds() != laidOutIn && !FRelayingOutForScrollBars && FContainer) {
    FRelayingOutForScrollBars = true;
    // The flag is up during the inner layout, whose own change report comes back to this method,
    // skips this branch and does the positions, the painting and the selection layer. That is why
    // the outer call returns afterwards.
    rtl::ScopeExit done([this] { FRelayingOutForScrollBars = false; });
    FContainer->LayoutChanged(false);
    return;
  }
  CheckPositions();
  // One item's change paints again only where the picture changed, unless
  // the scroll moved everything or the window took another size.
  const std::vector<TRect>* areas = FContainer ? FContainer->ChangedAreas() : nullptr;
  // Repainting the changed areas is enough only if three things hold: the control is not auto
  // sized, the scroll position is the same, and so is the client area. A null list also means the
  // whole window.
  if (areas && !AutoSize() && laidOutAt == TPoint{LeftPos(), TopPos()} && ClientBounds() == laidOutIn)
    for (const TRect& r : *areas) InvalidateRect(r, false);
  else
    Invalidate();
  PostBuildSelectionLayer();
}

void TdxCustomLayoutControl::ScrollPosChanged() {
  TdxLayoutContainerViewInfo* viewInfo = FContainer ? FContainer->ViewInfo() : nullptr;
  if (!viewInfo || !viewInfo->IsValid()) return;
  // The calculated layout moves by what the scroll changed; nothing is measured again.
  const TPoint scroll{LeftPos(), TopPos()};
  // Scrolling from 0 to 40 gives a step of -40: the content moves against the scroll position.
  // FLayoutScroll must take the new position right after, or the next step would count this one
  // again.
  viewInfo->ScrollBy(FLayoutScroll.x - scroll.x, FLayoutScroll.y - scroll.y);
  FLayoutScroll = scroll;
  FContainer->PlaceControls(nullptr);
  // The rename editor stays over its item.
  if (FRenaming && FInplaceEdit)
    FInplaceEdit->SetBoundsRect(inplaceEditBounds(layoutControlMove(FInplaceEditBounds, FRenameStartOffset.x - scroll.x,
                                                                    FRenameStartOffset.y - scroll.y)));
  UpdateScrollBars();
  // The selection moved with the items.
  if (FContainer->IsCustomization()) FContainer->BuildSelectionLayer();
  Invalidate();
  // Painted at once rather than when the queue is idle, so the picture keeps up with the scrolling
  // and the controls already moved.
  Update();
}

// ---- auto size ----------------------------------------------------------------------------------

bool TdxCustomLayoutControl::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (layoutControlIsDesigning(this) || !FViewInfo->IsValid() || !Items() || !Items()->ViewInfo()) return false;
  const TSize content = GetContentSize();
  const TRect client = ClientRect();
  auto* root = Items()->ViewInfo();
  const ui::TAlign align = Align();
  // The width follows the content only if the root does not itself stretch to the client and the
  // control's Align leaves the width free. What surrounds the client is added back: content 200
  // wide in a window of 260 with a client of 240 gives 220.
  if (root->GetAlignHorz() != ahClient &&
      (align == ui::TAlign::alNone || align == ui::TAlign::alLeft || align == ui::TAlign::alRight))
    NewWidth = dxLayoutAdd(content.cx, Width() - (client.right - client.left));
  if (root->GetAlignVert() != avClient &&
      (align == ui::TAlign::alNone || align == ui::TAlign::alTop || align == ui::TAlign::alBottom))
    NewHeight = dxLayoutAdd(content.cy, Height() - (client.bottom - client.top));
  return true;
}

void TdxCustomLayoutControl::SetAutoSize(bool Value) {
  lookandfeel::TcxScrollingControl::SetAutoSize(Value);
}

void TdxCustomLayoutControl::AdjustSize() {
  // SetBounds below sizes the window, which can lay out and come back here through
  // ContainerChangedHandler; the flag stops that circle.
  if (!AutoSize() || FAdjustingSize) return;
  FAdjustingSize = true;
  rtl::ScopeExit done([this] { FAdjustingSize = false; });
  int width = Width(), height = Height();
  if (CanAutoSize(width, height) && (width != Width() || height != Height()))
    SetBounds(Left(), Top(), width, height);
}

// ---- private messages ---------------------------------------------------------------------------

void TdxCustomLayoutControl::PostBuildSelectionLayer() {
  if (HandleAllocated()) win::PostMessageW(Handle(), DXM_LAYOUT_BUILDSELECTIONLAYER, 0, 0);
}

void TdxCustomLayoutControl::PostInvalidateSelectionLayer(const TRect& R) {
  // The rectangle travels by value, two coordinates in each parameter, so nothing has to stay
  // alive until the message is read.
  if (HandleAllocated())
    win::PostMessageW(Handle(), DXM_LAYOUT_INVALIDATESELECTIONLAYER, layoutControlPack(R.left, R.top),
                      static_cast<win::LPARAM>(layoutControlPack(R.right, R.bottom)));
}

void TdxCustomLayoutControl::DXMCustomizeFormUpdate(ui::TMessage& Message) {
  auto types = TdxLayoutCustomizeFormUpdateTypes::FromBits(static_cast<std::uint64_t>(Message.WParam));
  // Every update of this kind already waiting joins this one.
  win::MSG waiting{};
  // Only this one message is taken from the queue, and for this window alone. The sets are united,
  // so ten waiting requests lead to one update covering what they asked for together.
  while (win::PeekMessageW(&waiting, Handle(), DXM_LAYOUT_CUSTOMIZEFORMUPDATE, DXM_LAYOUT_CUSTOMIZEFORMUPDATE,
                           win::PM_REMOVE))
    types = types + TdxLayoutCustomizeFormUpdateTypes::FromBits(static_cast<std::uint64_t>(waiting.wParam));
  FContainer->CustomizeFormUpdate(types);
}

void TdxCustomLayoutControl::WndProc(ui::TMessage& Message) {
  // Cases that return have dealt with the message, with or without the base class; those that
  // break go on to the common call at the end. FContainer is tested because messages can arrive
  // while the control is being built or taken down.
  switch (Message.Msg) {
    case DXM_LAYOUT_PLACECONTROLS:
      // The deferred placement itself, of the root's view info: asked
      // without one, a designed container would post this message again and
      // again, and input waiting behind it would never come.
      if (FContainer && FContainer->ViewInfo() && FContainer->ViewInfo()->IsValid() &&
          FContainer->ViewInfo()->ItemsViewInfo())
        FContainer->PlaceControls(FContainer->ViewInfo()->ItemsViewInfo());
      return;
    case DXM_LAYOUT_BUILDSELECTIONLAYER:
      if (FContainer) FContainer->BuildSelectionLayer();
      return;
    case DXM_LAYOUT_INVALIDATESELECTIONLAYER:
      if (FContainer)
        FContainer->InvalidateSelectionLayer(TRect{layoutControlLow(Message.WParam), layoutControlHigh(Message.WParam),
                                                   layoutControlLow(static_cast<std::uint64_t>(Message.LParam)),
                                                   layoutControlHigh(static_cast<std::uint64_t>(Message.LParam))});
      return;
    case DXM_LAYOUT_LAYOUTCHANGED:
      LayoutChanged(static_cast<TdxChangeType>(Message.WParam));
      return;
    case DXM_LAYOUT_CUSTOMIZEFORMUPDATE:
      DXMCustomizeFormUpdate(Message);
      return;
    case win::WM_GETDLGCODE:
      lookandfeel::TcxScrollingControl::WndProc(Message);
      // Added after the base class has set its result; without it the form would use the arrow
      // keys to move the focus and KeyDown would not get them.
      Message.Result |= ui::DLGC_WANTARROWS;
      return;
    case ui::CM_CONTROLCHANGE:
      if (Message.LParam) controlInserted(reinterpret_cast<ui::TControl*>(Message.WParam));
      else controlRemoved(reinterpret_cast<ui::TControl*>(Message.WParam));
      break;
    case ui::CM_TABSTOPCHANGED:
      SetTabStop(true);
      return;
    case ui::CM_HINTSHOW:
      // Outside customization a group button under the pointer shows its own hint.
      if (Message.LParam && FContainer && !Customization() &&
          ShowLayoutHint(*reinterpret_cast<ui::THintInfo*>(Message.LParam))) {
        Message.Result = 0;
        return;
      }
      break;
    case ui::CM_DIALOGCHAR:
      if (FContainer && !Customization() && FContainer->ProcessDialogChar(static_cast<rtl::Word>(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case ui::CM_CHILDKEY:
      // Tab walks the layout's own elements (tab headers) between its hosted
      // controls; a control that takes Tab itself keeps it.
      if (FContainer && !Customization()) {
        auto* sender = reinterpret_cast<ui::TWinControl*>(Message.LParam);
        const auto key = static_cast<rtl::Word>(Message.WParam);
        const ui::TShiftState shift = ui::KeyboardStateToShiftState();
        // SelectNext moves the focus, so it comes last, after the key was checked and the sender
        // was asked whether it wants Tab itself. Shift reverses the direction.
        if (sender && FContainer->IsChildKey(key, shift) &&
            (sender->Perform(win::WM_GETDLGCODE, 0, 0) & ui::DLGC_WANTTAB) == 0 &&
            FContainer->FocusController()->SelectNext(sender, !shift.contains(ui::TShiftStateItem::ssShift))) {
          Message.Result = 1;
          return;
        }
      }
      break;
    case ui::CM_DIALOGKEY:
      if (FContainer && !Customization() &&
          FContainer->ProcessDialogKey(static_cast<rtl::Word>(Message.WParam), ui::KeyDataToShiftState(Message.LParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case win::WM_SETFOCUS:
      lookandfeel::TcxScrollingControl::WndProc(Message);
      // GetKeyState is negative while a key is down, so the container learns whether Shift was
      // held, as it is when Shift+Tab brings the focus here.
      if (!FDestroyingLayout && FContainer) FContainer->SetFocus(win::GetKeyState(win::VK_SHIFT) < 0);
      return;
    case win::WM_KILLFOCUS:
      lookandfeel::TcxScrollingControl::WndProc(Message);
      if (!FDestroyingLayout && FContainer) {
        const auto next = reinterpret_cast<win::HWND>(Message.WParam);
        ui::TCustomForm* form = ui::GetParentForm(this);
        // The container gives up its focus just when another control takes over while the form is
        // active. When the form itself loses activation, or the focus goes to the form or nowhere,
        // KillFocus is not called and the window is only repainted.
        if (form && form->Active() && next && next != form->Handle() && next != Handle())
          FContainer->KillFocus();
        else
          Invalidate();
      }
      return;
    case win::WM_CONTEXTMENU: {
      // The menu's loop, or the entry chosen from it, may free this control.
      ui::TControlWatch watch(this);
      FIsPopupShown = true;
      // The flag keeps CanProcessKeyboard false while the menu is open. It may be reset only if
      // the control still lives, as the flag is part of it.
      rtl::ScopeExit shown([&] {
        if (watch.Alive()) FIsPopupShown = false;
      });
      // Customized, the window offers the customize form's menu; a floating
      // group's window offers the one of the layout it came from.
      if (FContainer && FContainer->IsStandardCustomization())
        if (TdxLayoutControlCustomCustomizeForm* form = FContainer->GetRealContainer()->GetCustomizeForm())
          if (ui::TPopupMenu* menu = form->GetLayoutPopupMenu()) {
            TPoint p{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
            // Both coordinates are -1 when the menu was called from the keyboard; it then opens at
            // the top left corner of the client area.
            if (p.x == -1 && p.y == -1) p = ClientToScreen(TPoint{0, 0});
            lookandfeel::ShowPopupMenu(this, menu, p);
            Message.Result = 1;
            return;
          }
      lookandfeel::TcxScrollingControl::WndProc(Message);
      return;
    }
    case win::WM_LBUTTONDOWN:
      // With the mouse captured, moves and the release reach the window even when the pointer
      // leaves it during customization.
      if (FContainer && FContainer->IsCustomization()) win::SetCapture(Handle());
      break;
    default:
      break;
  }
  ui::TControlWatch watch(this);
  lookandfeel::TcxScrollingControl::WndProc(Message);
  // A right button's release opens the context menu, which may free this control.
  if (!watch.Alive()) return;
  if (Message.Msg == win::WM_SIZE) FIsSizeSetted = true;
  // A loaded form lays out once, after its first sizing.
  if (FJustLoaded && FIsSizeSetted) {
    ui::TCustomForm* form = ui::GetParentForm(this);
    // While the form is still loading, the release is left for a later message. FJustLoaded is
    // cleared before EndUpdate, which may bring further messages through here, so the lock taken
    // in Loaded is released once.
    if (!form || !form->ComponentState().contains(rtl::TComponentStateItem::csLoading)) {
      FJustLoaded = false;
      EndUpdate(false);
    }
  }
}

// ---- child controls -----------------------------------------------------------------------------

void TdxCustomLayoutControl::controlInserted(ui::TControl* AControl) {
  if (!AControl || IsLoading() || FDestroyingLayout || !FContainer) return;
  if (IsInternalControl(AControl) || FindItem(AControl)) return;
  // The container itself is moving controls about; such an insertion is not a new control. The
  // tests above leave out the window's own helpers and controls that already have an item.
  if (FContainer->IsProcessingControls() || FContainer->IsPlacingControls()) return;
  const TPoint P{AControl->Left(), AControl->Top()};
  TdxCustomLayoutGroup* group = nullptr;
  // The group under the control's top left corner receives the item. Without a valid layout, or
  // with nothing hit there, it goes into the root group.
  if (FContainer->ViewInfo() && FContainer->ViewInfo()->IsValid())
    if (TdxCustomLayoutHitTest* hit = GetHitTest(P)) group = hit->GetGroupForInsert();
  if (!group) group = Items();
  auto* item = static_cast<TdxLayoutItem*>(FContainer->CreateItem(TdxLayoutItem::classInfo(), group));
  if (auto* groupViewInfo = dynamic_cast<TdxLayoutGroupViewInfo*>(group->ViewInfo());
      groupViewInfo && groupViewInfo->IsValid())
    item->SetVisibleIndex(layoutControlInsertionPos(groupViewInfo, P));
  item->SetControl(AControl);
}

void TdxCustomLayoutControl::controlRemoved(ui::TControl* AControl) {
  if (FDestroyingLayout || !FContainer) return;
  if (TdxLayoutItem* item = FindItem(AControl)) {
    // The item is already being destroyed; freeing it from here would free it twice.
    if (item->ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return;
    if (FContainer->IsProcessingControls() || FContainer->IsPlacingControls()) return;
    // The control is leaving: the item goes, the control stays its owner's.
    // So also when code takes it to another parent; one that moves with its
    // item to a float window's layout, or is being exchanged, is kept.
    const bool freed = AControl->ComponentState().contains(rtl::TComponentStateItem::csDestroying);
    const bool takenAway = !item->ControlLocked() && item->Container() && item->Container()->GetItemsParent() == this;
    // A control that is neither freed nor taken away, for example one locked in its item during an
    // exchange, keeps the item.
    if (freed || takenAway) item->Free();
  }
}

void TdxCustomLayoutControl::GetTabOrderList(std::vector<ui::TWinControl*>& AList) {
  // If the control stands at the end of the list, it is taken off again before its children are
  // listed, in layout order or, with automatic order off, by the base class.
  if (!AList.empty() && AList.back() == this) AList.pop_back();
  if (FOptionsItem->AutoControlTabOrders() && FContainer) FContainer->GetTabOrderList(AList);
  else lookandfeel::TcxScrollingControl::GetTabOrderList(AList);
}

// ---- loading ------------------------------------------------------------------------------------

void TdxCustomLayoutControl::Loaded() {
  lookandfeel::TcxScrollingControl::Loaded();
  if (layoutControlIsDesigning(this)) {
    FContainer->LayoutChanged(false);
    return;
  }
  Restore();
  // This lock is held beyond the method: WndProc releases it after the first WM_SIZE once the form
  // has finished loading. Restore comes before it, as the loading methods take and release locks
  // of their own.
  BeginUpdate();
  FJustLoaded = true;
  // Only a sizing after loading releases the layout.
  FIsSizeSetted = false;
}

// ---- painting -----------------------------------------------------------------------------------

void TdxCustomLayoutControl::Paint() {
  // During an update or loading the layout may be out of date, so nothing is drawn;
  // ContainerChangedHandler invalidates the window when a new layout is reported.
  if (!FContainer || FContainer->IsUpdateLocked() || IsLoading()) return;
  lookandfeel::TcxScrollingControl::Paint();
  FPainter->Paint();
  // The selection layer shows a copy of what was just painted: it follows,
  // unless this paint is that copy being made.
  if (!ControlState().contains(ui::TControlStateItem::csPaintCopy) && FContainer->ViewInfo() &&
      FContainer->ViewInfo()->SelectionLayer()) {
    win::RECT clip{};
    gdi::GetClipBox(Canvas()->Handle(), &clip);
    TdxSelectionLayer* layer = FContainer->ViewInfo()->SelectionLayer();
    // The clip box is in the window's coordinates and is shifted into the layer's: with the
    // layer's left edge at 5, a clip starting at 25 becomes 20. Just the painted part is
    // invalidated.
    FContainer->ViewInfo()->InvalidateSelectionLayer(
        TRect{clip.left - layer->Left(), clip.top - layer->Top(), clip.right - layer->Left(), clip.bottom - layer->Top()});
  }
}

// A window paints into its top-level window's surface, which reaches the
// screen only once the queue is idle: that surface is the back buffer
// already, and a second one would copy the whole client every paint (the
// painter fills the whole client first, as into a buffer).
bool TdxCustomLayoutControl::IsDoubleBufferedNeeded() { return DoubleBuffered(); }

bool TdxCustomLayoutControl::NeedRedrawOnResize() {
  return FRedrawOnResize && FContainer && FContainer->GetLayoutLookAndFeel()->NeedRedrawOnResize();
}

void TdxCustomLayoutControl::FontChanged() {
  lookandfeel::TcxScrollingControl::FontChanged();
  // The bold font is derived anew first, because the container hands it out through GetBoldFont
  // and must not lay out with the old one.
  RefreshBoldFont();
  if (FContainer) FContainer->LayoutLookAndFeelUserChanged();
}

// ---- mouse and keyboard -------------------------------------------------------------------------

bool TdxCustomLayoutControl::CanGetHitTest(const TPoint& P) {
  if (!Visible()) return false;
  const TRect client = ClientBounds();
  return P.x >= client.left && P.x < client.right && P.y >= client.top && P.y < client.bottom;
}

void TdxCustomLayoutControl::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxScrollingControl::MouseDown(Button, Shift, X, Y);
  if (!FContainer) return;
  if (FContainer->IsCustomization() && !layoutControlIsDesigning(this))
    if (ui::TCustomForm* form = ui::GetParentForm(this); form && form->CanFocus()) form->SetFocus();
  if (auto* viewInfo = FContainer->ViewInfo()) viewInfo->MouseDown(X, Y);
  if (FContainer->IsCustomization())
    if (TdxCustomLayoutHitTest* hit = GetHitTest(X, Y); hit && hit->ViewInfo())
      hit->ViewInfo()->CustomizationMouseDown(Button, Shift, X, Y);
}

void TdxCustomLayoutControl::MouseMove(ui::TShiftState Shift, int X, int Y) {
  if (FContainer && FContainer->ViewInfo()) FContainer->ViewInfo()->MouseMove(X, Y);
  lookandfeel::TcxScrollingControl::MouseMove(Shift, X, Y);
}

void TdxCustomLayoutControl::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxScrollingControl::MouseUp(Button, Shift, X, Y);
  if (FContainer && FContainer->ViewInfo()) FContainer->ViewInfo()->MouseUp(X, Y);
}

void TdxCustomLayoutControl::MouseLeave(ui::TControl* AControl) {
  lookandfeel::TcxScrollingControl::MouseLeave(AControl);
  if (FContainer && FContainer->ViewInfo()) FContainer->ViewInfo()->MouseLeave();
}

void TdxCustomLayoutControl::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxScrollingControl::KeyDown(Key, Shift);
  // F2 renames the first selected item while customizing.
  if (Key == win::VK_F2 && Customization() && FSelectionHelper) {
    std::vector<TComponent*> selection;
    FSelectionHelper->GetSelection(selection);
    // Items without a valid view info are passed over, as there is no place on screen for the
    // editor. Clearing Key keeps the container from handling F2 as well.
    for (TComponent* component : selection)
      if (auto* item = dynamic_cast<TdxCustomLayoutItem*>(component); item && item->HasValidViewInfo()) {
        item->ViewInfo()->InplaceRename();
        Key = 0;
        return;
      }
  }
  if (Key != 0 && FContainer) FContainer->KeyDown(Key, Shift);
}

void TdxCustomLayoutControl::DoEnter() { lookandfeel::TcxScrollingControl::DoEnter(); }
void TdxCustomLayoutControl::DoExit() { lookandfeel::TcxScrollingControl::DoExit(); }

bool TdxCustomLayoutControl::CanFocusOnClick(int X, int Y) {
  if (layoutControlIsDesigning(this)) return false;
  // Customizing takes the focus on a click even where FocusOnClick is off. The container has the
  // last word, as its view info may refuse for this point.
  if (!FocusOnClick() && !Customization()) return false;
  if (!CanFocus() || !Visible()) return false;
  return !FContainer || !FContainer->ViewInfo() || FContainer->ViewInfo()->CanFocusOnClick(X, Y);
}

ui::TCursor TdxCustomLayoutControl::GetCurrentCursor(int X, int Y) {
  TdxCustomLayoutHitTest* hit = nullptr;
  if (FDragDropItem && DragAndDropState() != lookandfeel::TcxDragAndDropState::ddsNone)
    hit = GetHitTest(X, Y);
  else if (FContainer)
    hit = GetHitTest(X, Y);
  // The hit test's cursor is asked first, then its element's, then the base class's; crDefault
  // from one means the next is asked.
  ui::TCursor cursor = hit ? hit->GetCursor() : ui::crDefault;
  if (cursor == ui::crDefault && hit && hit->ViewInfo()) cursor = hit->ViewInfo()->GetCursor(X, Y);
  if (cursor == ui::crDefault) cursor = lookandfeel::TcxScrollingControl::GetCurrentCursor(X, Y);
  return cursor;
}

// ---- drag start ---------------------------------------------------------------------------------

bool TdxCustomLayoutControl::StartDragAndDrop(const TPoint& P) {
  if (!FContainer) return false;
  TdxCustomLayoutHitTest* hit = GetHitTest(P);
  TdxCustomLayoutItem* source = hit ? hit->GetSourceItem() : nullptr;
  if (!source || !canDragAndDrop() || !hit->CanDragAndDrop(source, P)) return false;
  lookandfeel::TcxDragAndDropObjectClass objectClass = hit->GetDragAndDropObjectClass();
  if (!objectClass) return false;
  // The item is held, not the shared hit test: the next hit test of the
  // same kind refills that object, and the item may go while dragged.
  if (FDragDropItem) FDragDropNotificator->RemoveSender(FDragDropItem);
  FDragDropItem = source;
  FDragDropNotificator->AddSender(source);
  // Remembered before DragAndDropObject is asked for, as GetDragAndDropObjectClass answers with
  // this class.
  FDragDropObjectClass = objectClass;
  if (auto* object = dynamic_cast<TdxLayoutCustomDragAndDropObject*>(DragAndDropObject())) object->Init(source, P);
  return true;
}

lookandfeel::TcxDragAndDropObjectClass TdxCustomLayoutControl::GetDragAndDropObjectClass() {
  return FDragDropObjectClass ? FDragDropObjectClass : lookandfeel::TcxScrollingControl::GetDragAndDropObjectClass();
}

void TdxCustomLayoutControl::BeginDragAndDrop() {
  SetDragAndDropState(lookandfeel::TcxDragAndDropState::ddsInProcess);
  lookandfeel::TcxScrollingControl::BeginDragAndDrop();
}

void TdxCustomLayoutControl::EndDragAndDrop(bool Accepted) {
  lookandfeel::TcxScrollingControl::EndDragAndDrop(Accepted);
  // The base class has ended the drag with the item and class still in place; now they are
  // forgotten, and the next drag starts from nothing.
  if (FDragDropItem) FDragDropNotificator->RemoveSender(FDragDropItem);
  FDragDropItem = nullptr;
  FDragDropObjectClass = nullptr;
}

// Not while a designer reads the form the control is on.
bool TdxCustomLayoutControl::canDragAndDrop() const {
  if (!layoutControlIsDesigning(this) || !Owner()) return true;
  return !Owner()->ComponentState().contains(rtl::TComponentStateItem::csReading);
}

bool TdxCustomLayoutControl::AllowDragAndDropWithoutFocus() { return Customization(); }

void TdxCustomLayoutControl::dragItemFreed(rtl::TComponent* AComponent) {
  if (AComponent == FDragDropItem) FDragDropItem = nullptr;
}

void TdxCustomLayoutControl::DoCustomization() {
  // Customization ended under a running drag (its form closed by a key, or
  // by code): the item goes back where it was taken from.
  if (Container() && !Container()->Customization() &&
      DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsInProcess)
    FinishDragAndDrop(false);
  PostBuildSelectionLayer();
  if (FOnCustomization) FOnCustomization(this);
}

// ---- storing and loading ------------------------------------------------------------------------

void TdxCustomLayoutControl::Store() {
  // The ini file and the registry are independent: with both switched on, both are written.
  if (FOptionsStoring->CanStoreToIniFile()) SaveToIniFile(FOptionsStoring->IniFileName(), true);
  if (FOptionsStoring->CanStoreToRegistry()) SaveToRegistry(FOptionsStoring->RegistryPath(), true);
  // Going away, the window keeps nothing of its own.
  if (FDestroyingLayout) return;
  FStoredStream->Clear();
  SaveToStream(FStoredStream.get());
}

bool TdxCustomLayoutControl::CanRestore() const {
  return FOptionsStoring->CanRestoreFromIniFile() || FOptionsStoring->CanRestoreFromRegistry() ||
         FStoredStream->Size() > 0;
}

void TdxCustomLayoutControl::Restore() {
  if (!CanRestore()) return;
  // One source is used, in this order: the registry, the ini file, the copy in memory. A layout
  // stored in both the registry and a file is thus read back from the registry.
  if (FOptionsStoring->CanRestoreFromRegistry()) {
    LoadFromRegistry(FOptionsStoring->RegistryPath());
  } else if (FOptionsStoring->CanRestoreFromIniFile()) {
    LoadFromIniFile(FOptionsStoring->IniFileName());
  } else {
    FStoredStream->SetPosition(0);
    LoadFromStream(FStoredStream.get());
  }
}

void TdxCustomLayoutControl::SaveToIniFile(const String& AFileName, bool ARecreate) {
  if (!AFileName.empty()) FContainer->StoreToIniFile(AFileName, ARecreate);
}

void TdxCustomLayoutControl::SaveToRegistry(const String& ARegistryPath, bool ARecreate) {
  if (!ARegistryPath.empty()) FContainer->StoreToRegistry(ARegistryPath, ARecreate);
}

void TdxCustomLayoutControl::SaveToStream(rtl::TStream* AStream) { FContainer->StoreToStream(AStream); }

bool TdxCustomLayoutControl::OldLoadFromIniFile(const String& AFileName) {
  rtl::TMemIniFile ini(AFileName);
  // True means an older format was recognized and loaded; the callers turn to the current format
  // on false. The registry and stream versions answer the same way.
  return FContainer->LoadPreviousVersions(&ini);
}

bool TdxCustomLayoutControl::OldLoadFromRegistry(const String& ARegistryPath) {
  rtl::TRegistryIniFile ini(ARegistryPath);
  return FContainer->LoadPreviousVersions(&ini);
}

void TdxCustomLayoutControl::LoadFromIniFile(const String& AFileName) {
  if (AFileName.empty()) return;
  BeginUpdate();
  // Ends the update on leaving the function, also when the loading throws, so the lock stays
  // paired. It is declared after BeginUpdate, so an EndUpdate runs only for a lock that was taken.
  struct End {
    TdxCustomLayoutControl* self;
    ~End() { self->EndUpdate(false); }
  } end{this};
  if (!OldLoadFromIniFile(AFileName)) FContainer->RestoreFromIniFile(AFileName);
}

void TdxCustomLayoutControl::LoadFromRegistry(const String& ARegistryPath) {
  if (ARegistryPath.empty()) return;
  BeginUpdate();
  struct End {
    TdxCustomLayoutControl* self;
    ~End() { self->EndUpdate(true); }
  } end{this};
  if (!OldLoadFromRegistry(ARegistryPath)) FContainer->RestoreFromRegistry(ARegistryPath);
}

bool TdxCustomLayoutControl::OldLoadFromStream(rtl::TStream* AStream) {
  const rtl::Int64 start = AStream->Position();
  const rtl::Int64 left = std::max<rtl::Int64>(0, AStream->Size() - start);
  // Only the stream's own bytes are ever held: a stated length decides nothing.
  std::vector<rtl::Byte> bytes(static_cast<std::size_t>(left));
  if (left > 0) AStream->ReadBuffer(bytes.data(), left);
  // Put back, so the caller finds the stream as it was and can read it again in the current
  // format.
  AStream->SetPosition(start);
  // A store of the current format is read as such: caption text inside it
  // must not pass for an old layout.
  try {
    if (auto root = core::cxReadStreamObjectData(bytes.data(), bytes.size());
        root && !root->ObjectClassName().empty()) {
      // The class named in the stream is compared with the container's own class and its
      // ancestors, then looked up among the registered classes. Either match means the current
      // format, and the answer is false.
      for (const rtl::ClassInfo* cls = FContainer->ClassType(); cls; cls = cls->ClassParent())
        if (rtl::SameText(cls->ClassName(), root->ObjectClassName())) return false;
      const rtl::ClassInfo* cls = rtl::GetClass(root->ObjectClassName());
      if (cls && cls->InheritsFrom(TdxLayoutContainer::classInfo())) return false;
    }
  } catch (const rtl::Exception&) {
  }
  // Data that could not be read as an object comes through here as well and is tried as ini text.
  const rtl::Byte* text = bytes.data();
  std::size_t textSize = bytes.size();
  // A stream may open with a 10 byte header: four bytes of length, four of signature and two that
  // are skipped here. The length is believed only if it is not negative and fits in what remains:
  // with 110 bytes, 100 passes and 101 does not. Otherwise the whole data is taken as text.
  if (bytes.size() >= 10) {
    std::uint32_t size = 0, signature = 0;
    std::memcpy(&size, bytes.data(), 4);
    std::memcpy(&signature, bytes.data() + 4, 4);
    const auto length = static_cast<std::int32_t>(size);
    if (signature == dxLayoutSignature && length >= 0 && static_cast<std::size_t>(length) <= bytes.size() - 10) {
      text = bytes.data() + 10;
      textSize = static_cast<std::size_t>(length);
    }
  }
  rtl::TMemIniFile ini(String{});
  ini.SetBytes(text, textSize);
  return FContainer->LoadPreviousVersions(&ini);
}

void TdxCustomLayoutControl::LoadFromStream(rtl::TStream* AStream) {
  if (!AStream) return;
  BeginUpdate();
  struct End {
    TdxCustomLayoutControl* self;
    ~End() { self->EndUpdate(true); }
  } end{this};
  const rtl::Int64 start = AStream->Position();
  if (!OldLoadFromStream(AStream)) {
    // The old format was tried first on the same bytes; the current one has to read from the same
    // start.
    AStream->SetPosition(start);
    FContainer->RestoreFromStream(AStream, String(), false);
  }
}

}  // namespace layout
