// Control items: the control options, hosting a control (setting, hooking,
// parking and restoring it), the adapters and their registry, the control
// item view infos and the container's side of hosting controls.
#include "lib/layout/dxLayoutControlItems.h"

#include <algorithm>

#include "lib/core/cxClasses.h"
#include "lib/core/dxCore.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutStrs.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/mathutil.h"
#include "platform/ui/controls.h"
#include "platform/win/win.h"

namespace layout {

namespace {

// Built on the first call and kept for the life of the program, so the property table can go on
// using the reference. ahClient closes the list here and is also the highest value SetAlignHorz
// accepts.
const rtl::EnumInfo& controlItemsAlignHorzNames() {
  static const rtl::EnumInfo info{u"TdxLayoutItemControlAlignHorz", {u"ahLeft", u"ahCenter", u"ahRight", u"ahClient"}};
  return info;
}
const rtl::EnumInfo& controlItemsAlignVertNames() {
  static const rtl::EnumInfo info{u"TdxLayoutItemControlAlignVert", {u"avTop", u"avCenter", u"avBottom", u"avClient"}};
  return info;
}

// Shifts without resizing: 10,20,30,40 moved by 5,-5 becomes 15,15,35,35. Both DoSetOffset methods
// below use it.
TRect controlItemsMove(const TRect& R, int DX, int DY) {
  return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}

// Writes the caption settings an initializing item takes from its siblings
// without a change request.
struct ControlItemsCaptionAccess : TdxCustomLayoutItemCaptionOptions {
  // The member pointer is named through the derived struct because that is how C++ lets a derived
  // class reach a protected base field. The three overloads differ only in the value's type, and
  // by that type the lambda in DoInit picks the field to write.
  static void set(TdxCustomLayoutItemCaptionOptions* O, TdxCaptionLayout L) { O->*(&ControlItemsCaptionAccess::FLayout) = L; }
  static void set(TdxCustomLayoutItemCaptionOptions* O, ui::TAlignment A) {
    O->*(&ControlItemsCaptionAccess::FAlignHorz) = A;
  }
  static void set(TdxCustomLayoutItemCaptionOptions* O, TdxAlignmentVert A) {
    O->*(&ControlItemsCaptionAccess::FAlignVert) = A;
  }
};

bool controlItemsSameSize(const TSize& A, const TSize& B) { return A.cx == B.cx && A.cy == B.cy; }

// The hosted control's messages its item follows once the control has
// handled them: the cases of TdxLayoutItem::ControlWndProc's switch.
bool controlItemsFollows(win::UINT AMsg) {
  // Keep this list in step with that switch. A message handled there but absent here goes to the
  // control alone, and its case would never run.
  switch (AMsg) {
    case win::WM_CREATE:
    case win::WM_DESTROY:
    case win::WM_SETFOCUS:
    case 0x8067:
    case win::WM_WINDOWPOSCHANGING:
    case win::WM_WINDOWPOSCHANGED:
    case ui::CM_ENABLEDCHANGED:
    case ui::CM_TABSTOPCHANGED: return true;
    default: return false;
  }
}

}  // namespace

// ---- control options -------------------------------------------------------------------

void TdxLayoutItemControlOptions::Assign(TPersistent* ASource) {
  // A source of another class is left to the base. For a matching one the fields are copied past
  // the setters, so Changed is not called for each of them and the update pair brackets the whole
  // copy.
  auto* source = dynamic_cast<TdxLayoutItemControlOptions*>(ASource);
  if (!source) {
    TdxCustomLayoutItemOptions::Assign(ASource);
    return;
  }
  BeginUpdate();
  FAlignHorz = source->FAlignHorz;
  FAlignVert = source->FAlignVert;
  FAutoControlAreaAlignment = source->FAutoControlAreaAlignment;
  FAutoColor = source->FAutoColor;
  FMinHeight = source->FMinHeight;
  FMinWidth = source->FMinWidth;
  FOpaque = source->FOpaque;
  FShowBorder = source->FShowBorder;
  EndUpdate();
}

void TdxLayoutItemControlOptions::Published(rtl::PropTable<TdxLayoutItemControlOptions>& p) {
  using O = TdxLayoutItemControlOptions;
  p.Enum("AlignHorz", &O::AlignHorz, &O::SetAlignHorz, controlItemsAlignHorzNames()).Default(ahClient);
  p.Enum("AlignVert", &O::AlignVert, &O::SetAlignVert, controlItemsAlignVertNames()).Default(avClient);
  p.Bool("AutoControlAreaAlignment", &O::AutoControlAreaAlignment, &O::SetAutoControlAreaAlignment).Default(true);
  p.Bool("AutoColor", &O::AutoColor, &O::SetAutoColor).Default(false);
  // FixedSize has no field of its own. It is worked out from the alignments and the caption
  // layout, so it is not stored beside AlignHorz and AlignVert, which already hold the state.
  p.Bool("FixedSize", &O::FixedSize, &O::SetFixedSize).Stored(false);
  p.Int("MinHeight", &O::MinHeight, &O::SetMinHeight).Default(20);
  p.Int("MinWidth", &O::MinWidth, &O::SetMinWidth).Default(20);
  p.Bool("Opaque", &O::Opaque, &O::SetOpaque).Default(false);
  p.Bool("ShowBorder", &O::ShowBorder, &O::SetShowBorder).Default(true);
}

// Values above ahClient are dropped silently, and setting the current value reports no change.
void TdxLayoutItemControlOptions::SetAlignHorz(TdxLayoutAlignHorz AValue) {
  if (AValue > ahClient || FAlignHorz == AValue) return;
  FAlignHorz = AValue;
  Changed();
}

void TdxLayoutItemControlOptions::SetAlignVert(TdxLayoutAlignVert AValue) {
  if (AValue > avClient || FAlignVert == AValue) return;
  FAlignVert = AValue;
  Changed();
}

void TdxLayoutItemControlOptions::SetAutoControlAreaAlignment(bool AValue) {
  if (FAutoControlAreaAlignment == AValue) return;
  FAutoControlAreaAlignment = AValue;
  Changed();
}

void TdxLayoutItemControlOptions::SetAutoColor(bool AValue) {
  if (FAutoColor == AValue) return;
  FAutoColor = AValue;
  Changed();
  // The colour depends on the look and feel as well, so the item is told besides the usual change.
  // Options without an item skip this.
  if (Item()) Item()->LayoutLookAndFeelUserChanged();
}

// Asks about the axis on which caption and control share the space: width for a caption at the
// left or right, height for one above or below. Options without an item count as having the
// caption at the left.
bool TdxLayoutItemControlOptions::FixedSize() const {
  const TdxCaptionLayout layout = Item() ? Item()->CaptionOptions()->Layout() : clLeft;
  return layout == clLeft || layout == clRight ? IsWidthFixed() : IsHeightFixed();
}

// Turning it on pushes the control to the side away from the caption and leaves the other axis
// alone: with clLeft only AlignHorz changes, to ahRight. Turning it off sets both axes to client,
// which may report two changes, hence the update pair.
void TdxLayoutItemControlOptions::SetFixedSize(bool AValue) {
  BeginUpdate();
  if (!AValue) {
    SetAlignHorz(ahClient);
    SetAlignVert(avClient);
  } else {
    switch (Item() ? Item()->CaptionOptions()->Layout() : clLeft) {
      case clLeft: SetAlignHorz(ahRight); break;
      case clTop: SetAlignVert(avBottom); break;
      case clRight: SetAlignHorz(ahLeft); break;
      case clBottom: SetAlignVert(avTop); break;
    }
  }
  EndUpdate();
}

void TdxLayoutItemControlOptions::SetMinHeight(int AValue) {
  // Clamped before the comparison, so setting -5 when 0 is stored counts as no change.
  AValue = std::max(AValue, 0);
  if (FMinHeight == AValue) return;
  FMinHeight = AValue;
  Changed();
}

void TdxLayoutItemControlOptions::SetMinWidth(int AValue) {
  AValue = std::max(AValue, 0);
  if (FMinWidth == AValue) return;
  FMinWidth = AValue;
  Changed();
}

void TdxLayoutItemControlOptions::SetOpaque(bool AValue) {
  if (FOpaque == AValue) return;
  FOpaque = AValue;
  Changed();
}

void TdxLayoutItemControlOptions::SetShowBorder(bool AValue) {
  if (FShowBorder == AValue) return;
  FShowBorder = AValue;
  Changed();
}

// ---- control item ------------------------------------------------------------------------

TdxLayoutControlItem::~TdxLayoutControlItem() = default;

// The base options come first and go last, so DestroyOptions runs in the reverse order.
void TdxLayoutControlItem::CreateOptions() {
  TdxCustomLayoutLabeledItem::CreateOptions();
  FControlOptions = CreateControlOptions();
}

void TdxLayoutControlItem::DestroyOptions() {
  FControlOptions.reset();
  TdxCustomLayoutLabeledItem::DestroyOptions();
}

std::unique_ptr<TdxLayoutItemControlOptions> TdxLayoutControlItem::CreateControlOptions() {
  return std::make_unique<TdxLayoutItemControlOptions>(this);
}

std::unique_ptr<TdxCustomLayoutItemCaptionOptions> TdxLayoutControlItem::CreateCaptionOptions() {
  return std::make_unique<TdxLayoutItemCaptionOptions>(this);
}

void TdxLayoutControlItem::Assign(TPersistent* ASource) {
  // A source that is no control item, null included, brings no control options but is still passed
  // to the base.
  if (auto* source = dynamic_cast<TdxLayoutControlItem*>(ASource)) FControlOptions->Assign(source->ControlOptions());
  TdxCustomLayoutLabeledItem::Assign(ASource);
}

// Lets a new item look like its neighbours. Layout, AlignHorz and AlignVert are each taken over
// only when all the siblings agree on that one. With three siblings that are all clTop but differ
// in AlignHorz, the item takes clTop and keeps its own AlignHorz.
void TdxLayoutControlItem::DoInit() {
  TdxCustomLayoutLabeledItem::DoInit();
  TdxCustomLayoutGroup* parent = Parent();
  if (!parent || parent->Hidden()) return;
  std::vector<TdxCustomLayoutItemCaptionOptions*> siblings;
  for (int i = 0; i < parent->VisibleCount(); ++i) {
    // Only visible siblings of type TdxLayoutItem have a say; groups and other kinds are passed
    // over, and so is the item itself.
    auto* sibling = dynamic_cast<TdxLayoutItem*>(parent->VisibleItems(i));
    if (sibling && sibling != this) siblings.push_back(sibling->CaptionOptions());
  }
  // The lambda reads siblings.front(), which needs at least one entry.
  if (siblings.empty()) return;
  // Takes a getter and compares its result across the siblings, stopping at the first that
  // differs. Nothing is written before the whole list has been checked.
  auto common = [&](auto AGetter) {
    const auto first = (siblings.front()->*AGetter)();
    for (auto* s : siblings)
      if ((s->*AGetter)() != first) return false;
    ControlItemsCaptionAccess::set(CaptionOptions(), first);
    return true;
  };
  common(&TdxCustomLayoutItemCaptionOptions::Layout);
  common(&TdxCustomLayoutItemCaptionOptions::AlignHorz);
  common(&TdxCustomLayoutItemCaptionOptions::AlignVert);
}

// ---- item with a control ----------------------------------------------------------------

TdxLayoutItem::~TdxLayoutItem() {
  // After BeforeDestruction the field is normally null already, so this acts only when a control
  // is still held at this point.
  if (FControl) releaseControl();
}

void TdxLayoutItem::BeforeDestruction() {
  // The control is released first; it survives its item.
  if (FControl) {
    // While this flag is set ControlWndProc still lets the control handle its messages but does
    // not react to them for the item.
    FControlLocked = true;
    releaseControl();
    FControlLocked = false;
  }
  TdxLayoutControlItem::BeforeDestruction();
}

ui::TWinControl* TdxLayoutItem::GetWinControl() const { return FWinControl; }

// Swaps the hosted control: checks, releases the old one, prepares the new one, then reports a
// hard change. Both checks come before anything is altered, so an exception from them leaves the
// item with its old control. Null just releases.
void TdxLayoutItem::SetControl(ui::TControl* AValue) {
  if (AValue == FControl) return;
  TdxLayoutContainer* container = Container();
  if (AValue && container) {
    // PrepareControl gives the control this very parent, so the parent itself would end up as its
    // own child.
    if (AValue == container->GetItemsParent())
      throw core::EdxException(core::cxGetResourceString(&sdxLayoutControlContainerCannotBeControl));
    // Within a container a control belongs to one item at most. Two items would both hook its
    // messages and fight over its bounds.
    for (int i = 0; i < container->ManagedItemCount(); ++i) {
      auto* other = dynamic_cast<TdxLayoutItem*>(container->ManagedItems(i));
      if (other && other != this && other->Control() == AValue)
        throw core::EdxException(rtl::Format(core::cxGetResourceString(&sdxLayoutControlControlIsUsed),
                                             {AValue->Name(), other->Name()}));
    }
  }
  if (container) container->BeginUpdate();
  FControlLocked = true;
  // Runs on each way out, also when an adapter throws. It is declared after the lock and
  // BeginUpdate, so it undoes only what has been done.
  struct Close {
    TdxLayoutItem* self;
    TdxLayoutContainer* container;
    ~Close() {
      self->FControlLocked = false;
      if (container) container->EndUpdate(true);
    }
  } close{this, container};
  releaseControl();
  FControl = AValue;
  // Null for a control without a window of its own. Focus, tab order and handle code test this
  // field and skip such controls.
  FWinControl = dynamic_cast<ui::TWinControl*>(AValue);
  if (FControl) prepareControl();
  // Still inside the update lock, as the guard closes it only when the method returns.
  Changed(ictHard);
}

// Lets go of the control without freeing it: the notification, the hook and the adapter are
// dropped first, and both pointers are null before the container may move the control. Messages
// sent by that move therefore find no control in this item. Calling it with no control is
// harmless.
void TdxLayoutItem::releaseControl() {
  if (!FControl) return;
  ui::TControl* control = FControl;
  control->RemoveFreeNotification(this);
  if (FWindowProcObject) lookandfeel::cxWindowProcController()->Remove(FWindowProcObject);
  FControlAdapter.reset();
  FControl = nullptr;
  FWinControl = nullptr;
  if (Container()) Container()->UnprepareControl(control);
}

// The order matters. The control is hooked and parented before the adapter exists, because the
// adapter and the size measuring work on a control that already sits in its place.
// FreeNotification makes Notification hear of the control being freed elsewhere.
void TdxLayoutItem::prepareControl() {
  FControl->FreeNotification(this);
  FControl->SetEnabled(Enabled());
  FControl->SetAlign(ui::alNone);
  FWindowProcObject =
      lookandfeel::cxWindowProcController()->Add(FControl, ui::TWndMethod::bind<&TdxLayoutItem::ControlWndProc>(this));
  if (Container()) Container()->PrepareControl(this, FControl);
  FControlAdapter = CreateControlAdapter();
  // Saved before the adapter runs because its SetInitialSettings may call
  // RestoreItemControlBounds, which writes this size back into the control.
  SaveOriginalControlSize();
  initializeAdapter();
  // Saved again since Init may resize the control: when it removes a border, a height of 21 with a
  // client height of 17 becomes 17, and that is the size to lay out.
  SaveOriginalControlSize();
  // With no window yet, the present size is kept as the reference, so that a later WM_CREATE at
  // the same size is not taken for a resize.
  if (ui::TWinControl* w = GetWinControl(); w && !w->HandleAllocated())
    FControlSizeBeforeDestruction = TSize{w->Width(), w->Height()};
}

void TdxLayoutItem::initializeAdapter() {
  if (!FControlAdapter) return;
  // Init writes into the item's options. While loading that would override the stored values, and
  // during a move to another parent it would undo the settings the item already had.
  if (!IsLoading() && !FIsReseting) {
    FControlAdapter->Init();
    FControlAdapter->SetInitialSettings();
  }
}

std::unique_ptr<TdxCustomLayoutControlAdapter> TdxLayoutItem::CreateControlAdapter() {
  // The registry returns a maker function, which is then called with this item; the new adapter is
  // owned by the item.
  return dxLayoutControlAdapterDefs()->GetAdapterClass(FControl)(this);
}

void TdxLayoutItem::Notification(TComponent* AComponent, rtl::TOperation AOperation) {
  TdxLayoutControlItem::Notification(AComponent, AOperation);
  // The last test keeps a null component from matching an item that has no control.
  if (AOperation == rtl::TOperation::opRemove && AComponent == FControl && FControl) {
    // The control is being freed: forget it without touching it again.
    if (FWindowProcObject) lookandfeel::cxWindowProcController()->RemoveOfFreedControl(FWindowProcObject);
    FControlAdapter.reset();
    FControl = nullptr;
    FWinControl = nullptr;
    // An item that is itself being destroyed needs no new layout.
    if (!IsDestroying()) Changed(ictHard);
  }
}

bool TdxLayoutItem::CanDelete() { return IsDesigning() && TdxLayoutControlItem::CanDelete(); }

// Without ACheckTabStop a control that takes no tab stop still counts, as for caption clicks. An
// item with no windowed control can never take the focus.
bool TdxLayoutItem::CanFocusControl(bool ACheckTabStop) const {
  ui::TWinControl* w = GetWinControl();
  return w && w->CanFocus() && (!ACheckTabStop || w->TabStop());
}

void TdxLayoutItem::SetControlFocus() {
  if (ui::TWinControl* w = GetWinControl()) w->SetFocus();
}

bool TdxLayoutItem::FocusFirst(bool ACheckTabStop) {
  if (!CanFocusControl(ACheckTabStop)) return false;
  SetControlFocus();
  // The control is asked again instead of assuming success, since its own focus handling may pass
  // the focus on or refuse it.
  return GetWinControl()->Focused();
}

bool TdxLayoutItem::CanFocusControlOnCaptionClick() const {
  // During customization a click on the caption must not send the focus into the control.
  return Container() && !Container()->IsCustomization() && Container()->IsFocusControlOnItemCaptionClick() &&
         CanFocusControl(false);
}

void TdxLayoutItem::DoCaptionClick() {
  TdxLayoutControlItem::DoCaptionClick();
  if (CanFocusControlOnCaptionClick()) SetControlFocus();
}

void TdxLayoutItem::DoGetTabOrderList(std::vector<ui::TWinControl*>& AList) {
  if (!CanFocusControl(false)) return;
  ui::TWinControl* w = GetWinControl();
  // The control goes in ahead of what its own GetTabOrderList contributes, so its children follow
  // it. An item that cannot be focused adds neither.
  AList.push_back(w);
  w->GetTabOrderList(AList);
}

void TdxLayoutItem::SaveOriginalControlSize() {
  if (!FControl) return;
  // A child window can be created only when its parent already has one, so without it the size is
  // taken as it stands.
  if (ui::TWinControl* w = GetWinControl();
      w && !w->HandleAllocated() && w->Parent() && w->Parent()->HandleAllocated()) {
    // Controls that size themselves report their real size once they have a window.
    FIsInternalHandleCreating = true;
    // Clears the flag even if creating the window throws. While it is set, ControlWndProc ignores
    // the creation and position messages, which would otherwise report a hard change from within
    // this measuring.
    struct Close {
      bool& flag;
      ~Close() { flag = false; }
    } close{FIsInternalHandleCreating};
    w->HandleNeeded();
  }
  FOriginalControlSize = TSize{FControl->Width(), FControl->Height()};
}

// Called on WM_DESTROY. When the window is created again, WM_CREATE compares with this size, so a
// plain recreation does not disturb the layout.
void TdxLayoutItem::SaveControlSizeBeforeDestruction() {
  if (FControl) FControlSizeBeforeDestruction = TSize{FControl->Width(), FControl->Height()};
}

TRect TdxLayoutItem::calculatedControlBounds() const {
  auto* viewInfo = dynamic_cast<TdxLayoutControlItemViewInfo*>(ViewInfo());
  return viewInfo ? viewInfo->ControlViewInfo()->ControlBounds() : TRect{};
}

void TdxLayoutItem::RestoreItemControlBounds() {
  // Acts only after the layout has changed the bounds, as SetControlVisibility records in
  // FControlSizeChanged. Otherwise the control already stands as its owner left it.
  if (!FControl || !FControlSizeChanged) return;
  TdxLayoutContainer* container = Container();
  // Marks the moves below as the layout's own. Without it ControlWndProc would take them for a
  // resize from outside.
  if (container) container->BeginPlacingControls();
  struct Close {
    TdxLayoutContainer* container;
    ~Close() {
      if (container) container->EndPlacingControls();
    }
  } close{container};
  // A visible control keeps its position and gets back its size. A hidden one is parked at 10000,
  // 10000, far outside the usual view.
  if (ActuallyVisible())
    FControl->SetBounds(FControl->Left(), FControl->Top(), FOriginalControlSize.cx, FOriginalControlSize.cy);
  else
    FControl->SetBounds(10000, 10000, FOriginalControlSize.cx, FOriginalControlSize.cy);
  FControlSizeChanged = false;
}

void TdxLayoutItem::SetControlVisibility() {
  if (!FControl) return;
  auto* viewInfo = dynamic_cast<TdxLayoutControlItemViewInfo*>(ViewInfo());
  // An item without a matching view info has nowhere to show its control, so it counts as hidden.
  const bool visible = ActuallyVisible() && viewInfo && viewInfo->ControlViewInfo()->GetVisible();
  // Bounds are set here only when the visibility flips. A control that stays visible is not moved
  // by this method.
  if (visible == FControl->Visible()) return;
  TdxLayoutContainer* container = Container();
  if (container) container->BeginPlacingControls();
  struct Close {
    TdxLayoutContainer* container;
    ~Close() {
      if (container) container->EndPlacingControls();
    }
  } close{container};
  FControl->SetVisible(visible);
  if (visible) {
    const TRect r = calculatedControlBounds();
    FControl->SetBoundsRect(r);
    // Some controls do not accept the size they are given. If 100 by 30 was asked for and the
    // control stays at 100 by 21, the real size becomes the new original size and another layout
    // is requested. It is posted, not run, because this code is itself part of applying a layout.
    if (FControl->Width() != r.right - r.left || FControl->Height() != r.bottom - r.top) {
      SaveOriginalControlSize();
      if (container) container->PostLayoutChanged();
    }
  } else if (IsAvailable()) {
    // An available item's control is parked at its original size.
    FControl->SetBounds(10000, 10000, FOriginalControlSize.cx, FOriginalControlSize.cy);
  } else {
    // Any other hidden control keeps the size it has now and is only moved out of sight.
    FControl->SetBounds(10000, 10000, FControl->Width(), FControl->Height());
  }
  FControlSizeChanged = true;
}

void TdxLayoutItem::SetControlEnablement() {
  if (FControl) FControl->SetEnabled(Enabled());
}

// Carries the item's state to its control. The opposite way is the CM_ENABLEDCHANGED case in
// ControlWndProc, which copies the control's state to the item.
void TdxLayoutItem::EnabledChanged() {
  TdxLayoutControlItem::EnabledChanged();
  SetControlEnablement();
}

// On each axis the control may size itself unless both the item and the control inside it are
// client aligned. An item with ahClient whose control is ahLeft keeps auto width on; with ahClient
// for both, the layout decides the width and auto width is switched off.
void TdxLayoutItem::CheckAutoSize() {
  if (!FControlAdapter || !FControlAdapter->AllowCheckAutoSize()) return;
  FControlAdapter->SetControlAutoWidth(
      !(GetRealAlignHorz() == ahClient && ControlOptions()->AlignHorz() == ahClient));
  FControlAdapter->SetControlAutoHeight(
      !(GetRealAlignVert() == avClient && ControlOptions()->AlignVert() == avClient));
}

void TdxLayoutItem::BeforeCalculateViewInfo() {
  // Creates the window before sizes are read, as some controls know their real size only then.
  // FIsInternalHandleCreating stays clear here, so WM_CREATE does compare sizes and saves a
  // changed one.
  if (ui::TWinControl* w = GetWinControl(); w && !w->HandleAllocated() && w->Parent() && w->Parent()->HandleAllocated())
    w->HandleNeeded();
  TdxLayoutControlItem::BeforeCalculateViewInfo();
}

void TdxLayoutItem::AfterCalculateViewInfo() {
  TdxLayoutControlItem::AfterCalculateViewInfo();
  // Comes after the base because the adapter may take its colour from the finished view info.
  if (FControlAdapter) FControlAdapter->AfterCalculateViewInfo();
}

void TdxLayoutItem::ApplyCalculatedChanges() {
  // Visibility comes first, so the control has been shown and placed, or parked, before its
  // enabled state is brought into line.
  SetControlVisibility();
  SetControlEnablement();
  TdxLayoutControlItem::ApplyCalculatedChanges();
}

void TdxLayoutItem::SetInitialSettings() {
  TdxLayoutControlItem::SetInitialSettings();
  if (FControlAdapter) FControlAdapter->SetInitialSettings();
}

void TdxLayoutItem::CustomizationChanged() {
  TdxLayoutControlItem::CustomizationChanged();
  // A live adapter also means a live control, as the two are set and cleared together, so FControl
  // is used below without a test.
  if (!FControlAdapter) return;
  if (Container() && Container()->IsCustomization())
    FControlAdapter->BeginCustomization();
  else if (!FControl->ComponentState().contains(rtl::TComponentStateItem::csDestroying))
    FControlAdapter->EndCustomization();
}

// Rehosts the control when the item lands in a container with another items' parent. If the parent
// is already right the control is left alone.
void TdxLayoutItem::ContainerChanged() {
  if (IsDestroying() || !Container()) return;
  if (FControl) {
    if (FControl->Parent() != Container()->GetItemsParent()) {
      // Tells initializeAdapter to leave the options as they are, since this is the same control
      // coming back and not a new one.
      FIsReseting = true;
      struct Close {
        bool& flag;
        ~Close() { flag = false; }
      } close{FIsReseting};
      ui::TControl* control = FControl;
      // Done while the old container still holds the control, so that its original size, and not a
      // stretched one, is measured again when it is prepared.
      RestoreItemControlBounds();
      // SetControl ignores a value it already holds, so the control has to go out before it can be
      // prepared anew.
      SetControl(nullptr);
      SetControl(control);
    }
  } else {
    TdxLayoutControlItem::ContainerChanged();
  }
}

// The hook on the hosted control. The control handles each message first and the item then reacts
// to the result, so the cases below read the state after the change, except WM_WINDOWPOSCHANGING,
// which only announces one.
void TdxLayoutItem::ControlWndProc(ui::TMessage& Message) {
  // Copied to a local because the item, and the field with it, may be gone once the control has
  // handled the message.
  lookandfeel::TcxWindowProcLinkedObject* link = FWindowProcObject;
  if (link) {
    // A message the item does not follow (a tree's notifications come by
    // the thousand) goes to the control alone: nothing of the item is read
    // after it.
    if (!controlItemsFollows(Message.Msg)) {
      link->DefaultProc(Message);
      return;
    }
    // The control's own handling may free this item (a hosted button whose
    // click frees its group): nothing of the item is read after that.
    core::TcxObjectLink* self = core::cxAddObjectLink(this);
    link->DefaultProc(Message);
    // The link's Ref turns null when the item is freed. The link itself has to be removed either
    // way.
    const bool alive = self->Ref != nullptr;
    core::cxRemoveObjectLink(self);
    if (!alive) return;
  }
  // The lock covers changes the item makes itself while swapping or releasing. FControl is tested
  // too, because the control's handling may have detached it from the item.
  if (FControlLocked || !FControl) return;
  TdxLayoutContainer* container = Container();
  switch (Message.Msg) {
    case win::WM_CREATE:
      if (!FIsInternalHandleCreating) {
        // Only a window that comes up in another size than the remembered one calls for a new
        // layout.
        if (!controlItemsSameSize(TSize{FControl->Width(), FControl->Height()}, FControlSizeBeforeDestruction)) {
          SaveOriginalControlSize();
          Changed(ictHard);
        }
      }
      break;
    case win::WM_DESTROY: SaveControlSizeBeforeDestruction(); break;
    case win::WM_SETFOCUS:
    case 0x8067:
      // Brings the item into view when its control gets the focus, for instance by tabbing to one
      // that is scrolled out.
      if (container && HasValidViewInfo()) container->MakeVisible(ViewInfo()->Bounds(), false);
      break;
    case win::WM_WINDOWPOSCHANGING: {
      if (FIsInternalHandleCreating || !container || container->IsPlacingControls()) break;
      const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(Message.LParam);
      if (!pos || (pos->flags & win::SWP_NOSIZE)) break;
      // Notes the size asked for, with -1 for a side that does not change. A control of 100 by 21
      // asked for 150 by 21 gives 150, -1. WM_WINDOWPOSCHANGED uses this to tell which side was
      // really meant.
      FNewControlSize = TSize{pos->cx == FControl->Width() ? -1 : pos->cx, pos->cy == FControl->Height() ? -1 : pos->cy};
      FIsNewControlSizeAssigned = FNewControlSize.cx != -1 || FNewControlSize.cy != -1;
      break;
    }
    case win::WM_WINDOWPOSCHANGED: {
      if (FIsInternalHandleCreating || !container) break;
      const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(Message.LParam);
      const bool moved = pos && !(pos->flags & win::SWP_NOMOVE);
      const bool resized = pos && !(pos->flags & win::SWP_NOSIZE);
      const bool allowCheckSize = FControlAdapter && FControlAdapter->AllowCheckSize();
      // Moves made by the layout itself are skipped. A move from outside is reported even when
      // sizes are not followed, so that the layout can place the control again.
      if (!container->IsPlacingControls() && (moved || (resized && allowCheckSize))) {
        const TSize now{FControl->Width(), FControl->Height()};
        if (resized && allowCheckSize && !controlItemsSameSize(now, FOriginalControlSize)) {
          // Only the side that was asked for replaces the original one. Take an original of 100 by
          // 21 that the layout has stretched to 100 by 40: asking for a width of 150 yields 150 by
          // 21, and the stretched height does not become the original. With no noted request both
          // sides are taken from the control.
          if (FIsNewControlSizeAssigned) {
            if (FNewControlSize.cx != -1) FOriginalControlSize.cx = FNewControlSize.cx;
            if (FNewControlSize.cy != -1) FOriginalControlSize.cy = FNewControlSize.cy;
          } else {
            FOriginalControlSize = now;
          }
        }
        Changed(ictHard);
      }
      // The noted size serves one change only. Left standing, it would be applied to a later,
      // unrelated one.
      FIsNewControlSizeAssigned = false;
      FNewControlSize = TSize{-1, -1};
      break;
    }
    case ui::CM_ENABLEDCHANGED: SetEnabled(FControl->Enabled()); break;
    case ui::CM_TABSTOPCHANGED:
      // Under an update lock or with an invalid view info there is no settled list of items to
      // number.
      if (container && !container->IsUpdateLocked() && container->ViewInfo() && container->ViewInfo()->IsValid())
        container->ViewInfo()->CalculateTabOrders();
      break;
    default: break;
  }
}

// ---- adapters ----------------------------------------------------------------------------

bool TdxCustomLayoutControlAdapter::HasBorderProperty() const {
  // Works by property name, not by class, so any control that publishes a suitable BorderStyle is
  // covered. Both names must exist in the enumeration; this is what allows HideControlBorder to
  // write bsNone.
  const rtl::PropInfo* info = Control() ? rtl::GetPropInfo(Control(), u"BorderStyle") : nullptr;
  return info && info->Kind == rtl::TTypeKind::tkEnumeration && info->Enum &&
         rtl::GetEnumValue(*info->Enum, u"bsNone") >= 0 && rtl::GetEnumValue(*info->Enum, u"bsSingle") >= 0;
}

void TdxCustomLayoutControlAdapter::HideControlBorder() {
  if (HasBorderProperty()) rtl::SetEnumProp(Control(), u"BorderStyle", u"bsNone");
}

bool TdxCustomLayoutControlAdapter::NeedBorder() { return HasBorderProperty(); }

bool TdxCustomLayoutControlAdapter::ShowItemCaption() {
  // A control with a Caption property, such as a check box, shows its own text, and a second one
  // beside it would repeat it.
  return !Control() || !rtl::GetPropInfo(Control(), u"Caption");
}

bool TdxCustomLayoutControlAdapter::UseItemColor() {
  ui::TControl* control = Control();
  // Only a control that follows its parent's colour gives way to the item's; one with a colour of
  // its own keeps it.
  return control && control->ParentColor() && rtl::GetPropInfo(control, u"Color");
}

TSize TdxCustomLayoutControlAdapter::GetControlAutoSize() {
  return Control() ? TSize{Control()->Width(), Control()->Height()} : TSize{};
}

// Derives the item's options from a control that has just been assigned. It runs from
// initializeAdapter, not while loading or rehosting, and needs a control to be present, as most of
// its steps use it unchecked.
void TdxCustomLayoutControlAdapter::Init() {
  TdxLayoutItemControlOptions* options = FItem->ControlOptions();
  options->SetAutoColor(UseItemColor());
  if (FItem->IsDesigning()) {
    // A caption already entered is kept; only an empty one is filled with the control's name.
    if (FItem->Caption().empty()) FItem->SetCaption(Control()->Name());
    FItem->CaptionOptions()->SetVisible(ShowItemCaption());
  }
  const bool needBorder = NeedBorder();
  options->SetShowBorder(needBorder);
  if (needBorder) {
    // Read while the border is still there. The layout draws its own border around the control, so
    // the control shrinks to its former client height: 21 with a border of 2 at top and bottom
    // becomes 17, and the text area stays as high as before.
    const int clientHeight = Control()->ClientHeight();
    HideControlBorder();
    Control()->SetHeight(clientHeight);
  }
}

void TdxCustomLayoutControlAdapter::AfterCalculateViewInfo() {
  // Runs after each calculation, so a changed look and feel reaches the control too. Without
  // AutoColor the control's colour is never touched.
  if (!FItem->ControlOptions()->AutoColor() || !FItem->HasValidViewInfo() || !Control()) return;
  Control()->SetColor(FItem->ViewInfo()->GetColor());
}

void TdxCustomLayoutControlAdapter::SetInitialSettings() {
  InternalSetInitialSettings();
  auto* container = dynamic_cast<lookandfeel::IcxLookAndFeelContainer*>(Control());
  // Only controls that expose a look and feel go further; for the others the internal settings are
  // all there is.
  if (!container) return;
  // The control goes back to its original size before the new look and feel is applied, so that
  // any size it works out does not start from a stretched one.
  FItem->RestoreItemControlBounds();
  if (TdxCustomLayoutLookAndFeel* lookAndFeel = FItem->GetLayoutLookAndFeel())
    lookAndFeel->InitializeSubControlCxLookAndFeel(container->GetLookAndFeel());
}

namespace {
// Hands out the holder itself, so that one function can create the registry on demand and another
// can drop it. Being local to a function, it is ready whenever the first registration comes, even
// during start-up.
std::unique_ptr<TdxLayoutControlAdapterDefs>& controlItemsAdapterDefs() {
  static std::unique_ptr<TdxLayoutControlAdapterDefs> defs;
  return defs;
}
}  // namespace

void TdxLayoutControlAdapterDefs::Register(const rtl::ClassInfo* AControlClass,
                                           TdxCustomLayoutControlAdapterClass AAdapterClass) {
  // Nothing is replaced: the same class may be entered several times, and the search from the back
  // makes the latest entry count.
  FItems.push_back(TDef{AControlClass, AAdapterClass});
}

void TdxLayoutControlAdapterDefs::Unregister(const rtl::ClassInfo* AControlClass,
                                             TdxCustomLayoutControlAdapterClass AAdapterClass) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->ControlClass == AControlClass && it->AdapterClass == AAdapterClass) {
      // Erasing makes the iterator invalid, so the loop must end here. One call removes one entry,
      // and a pair registered twice has to be unregistered twice.
      FItems.erase(it);
      return;
    }
}

// Searches from the newest entry to the oldest and takes the first whose class the control
// inherits from. An adapter for a derived class must therefore be registered after the one for its
// base. In the opposite order the base entry would match first and hide it. With no match, or no
// control, the general adapter is used.
TdxCustomLayoutControlAdapterClass TdxLayoutControlAdapterDefs::GetAdapterClass(ui::TControl* AControl) const {
  if (AControl)
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
      if (AControl->InheritsFrom(it->ControlClass)) return it->AdapterClass;
  return &dxLayoutMakeAdapter<TdxCustomLayoutControlAdapter>;
}

void TdxLayoutControlAdapterDefs::Delete(int AIndex) {
  if (AIndex >= 0 && AIndex < Count()) FItems.erase(FItems.begin() + AIndex);
}

// Creates the registry if there is none. The pointer should not be kept, because removing the last
// adapter frees the object.
TdxLayoutControlAdapterDefs* dxLayoutControlAdapterDefs() {
  auto& defs = controlItemsAdapterDefs();
  if (!defs) defs = std::make_unique<TdxLayoutControlAdapterDefs>();
  return defs.get();
}

void dxLayoutRegisterControlAdapter(const rtl::ClassInfo* AControlClass,
                                    TdxCustomLayoutControlAdapterClass AAdapterClass) {
  dxLayoutControlAdapterDefs()->Register(AControlClass, AAdapterClass);
}

void dxLayoutUnregisterControlAdapter(const rtl::ClassInfo* AControlClass,
                                      TdxCustomLayoutControlAdapterClass AAdapterClass) {
  // Goes to the holder directly, as dxLayoutControlAdapterDefs would create a registry only to
  // find it empty.
  auto& defs = controlItemsAdapterDefs();
  if (!defs) return;
  defs->Unregister(AControlClass, AAdapterClass);
  if (defs->Count() == 0) defs.reset();
}

// ---- control element ---------------------------------------------------------------------

bool TdxLayoutControlItemControlViewInfo::GetVisible() const {
  // The plain cast relies on this element being created by a TdxLayoutControlItemViewInfo, as the
  // CreateControlViewInfo methods do.
  auto* owner = static_cast<TdxLayoutControlItemViewInfo*>(ItemViewInfo());
  TdxCustomLayoutItem* item = GetItem();
  if (!owner->HasControl() || !item || item->IsAvailable()) return false;
  // Normally a control counts as visible without regard to its item's actual visibility; only
  // while a drag image is painted is that checked as well.
  return !owner->IsDragImagePainting() || owner->GetActuallyVisible();
}

bool TdxLayoutControlItemControlViewInfo::HasBorder() const {
  TdxLayoutControlItem* item = ControlItem();
  return item && item->ControlOptions()->ShowBorder() && !item->IsAvailable();
}

// The side is not used, as all four borders are equally wide. Callers still pass 0 for left, 1 for
// right, 2 for top and 3 for bottom.
int TdxLayoutControlItemControlViewInfo::GetBorderWidth(int) const {
  if (!HasBorder()) return 0;
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel ? lookAndFeel->GetItemControlBorderWidth() : 0;
}

// From the control's width to that of its area with borders: with a border of 1, 100 becomes 102.
// CalculateControlBounds goes the other way.
int TdxLayoutControlItemControlViewInfo::GetControlAreaWidth(int AWidth) const {
  return dxLayoutAdd(AWidth, GetBorderWidth(0), GetBorderWidth(1));
}

int TdxLayoutControlItemControlViewInfo::GetControlAreaHeight(int AHeight) const {
  return dxLayoutAdd(AHeight, GetBorderWidth(2), GetBorderWidth(3));
}

TSize TdxLayoutControlItemControlViewInfo::GetOriginalControlSize() const {
  TdxLayoutControlItem* item = ControlItem();
  return item ? item->OriginalControlSize() : TSize{};
}

// Starts from the original size and not the current one. Using the current size would feed the
// result of the last layout into the next. An invisible control takes no room.
int TdxLayoutControlItemControlViewInfo::CalculateWidth() {
  return GetVisible() ? GetControlAreaWidth(GetOriginalControlSize().cx) : 0;
}

int TdxLayoutControlItemControlViewInfo::CalculateHeight() {
  return GetVisible() ? GetControlAreaHeight(GetOriginalControlSize().cy) : 0;
}

// A fixed control cannot shrink, so its minimum is its full width. Otherwise MinWidth counts, and
// it is meant without borders: 20 with a border of 1 gives 22.
int TdxLayoutControlItemControlViewInfo::CalculateMinWidth() {
  if (ControlItem() && ControlItem()->ControlOptions()->IsWidthFixed()) return CalculateWidth();
  return GetVisible() ? GetControlAreaWidth(ControlItem()->ControlOptions()->MinWidth()) : 0;
}

int TdxLayoutControlItemControlViewInfo::CalculateMinHeight() {
  if (ControlItem() && ControlItem()->ControlOptions()->IsHeightFixed()) return CalculateHeight();
  return GetVisible() ? GetControlAreaHeight(ControlItem()->ControlOptions()->MinHeight()) : 0;
}

void TdxLayoutControlItemControlViewInfo::Calculate(const TRect& R) {
  TdxCustomLayoutItemElementViewInfo::Calculate(R);
  // Needs FBounds, which the base call has just been given R for.
  CalculateControlBounds();
}

void TdxLayoutControlItemControlViewInfo::CalculateControlBounds() {
  // Takes the borders off each side: bounds 0,0,102,23 with a border of 1 leave 1,1,101,22 for the
  // control.
  FControlBounds = TRect{dxLayoutAdd(FBounds.left, GetBorderWidth(0)), dxLayoutAdd(FBounds.top, GetBorderWidth(2)),
                         dxLayoutAdd(FBounds.right, -GetBorderWidth(1)),
                         dxLayoutAdd(FBounds.bottom, -GetBorderWidth(3))};
}

void TdxLayoutControlItemControlViewInfo::DoSetOffset(const TPoint& AOffset) {
  // The shift is the new offset less the current one. It is taken before the base call, so that an
  // update of FOffset there cannot turn it into zero.
  const int dx = AOffset.x - FOffset.x;
  const int dy = AOffset.y - FOffset.y;
  TdxCustomLayoutItemElementViewInfo::DoSetOffset(AOffset);
  FControlBounds = controlItemsMove(FControlBounds, dx, dy);
}

void TdxLayoutControlItemControlViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  TdxCustomLayoutItemElementViewInfo::DoAssignBounds(ASource);
  // A source of another kind has no control bounds to give, and the present ones stay.
  if (auto* source = dynamic_cast<const TdxLayoutControlItemControlViewInfo*>(ASource))
    FControlBounds = source->FControlBounds;
}

ui::TControl* TdxLayoutItemControlViewInfo::GetControl() const {
  auto* item = dynamic_cast<TdxLayoutItem*>(GetItem());
  return item ? item->Control() : nullptr;
}

void TdxLayoutItemControlViewInfo::CalculateTabOrder(int& AOrder) {
  auto* item = dynamic_cast<TdxLayoutItem*>(GetItem());
  // The number is used up only by a windowed control, so items without one leave no gap in the
  // order.
  if (ui::TWinControl* w = item ? item->GetWinControl() : nullptr) w->SetTabOrder(AOrder++);
}

// ---- control item view info --------------------------------------------------------------

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutControlItemViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutControlItemCaptionViewInfo>(this);
}

std::unique_ptr<TdxLayoutControlItemControlViewInfo> TdxLayoutControlItemViewInfo::CreateControlViewInfo() {
  return std::make_unique<TdxLayoutControlItemControlViewInfo>(this);
}

void TdxLayoutControlItemViewInfo::DoCreateViewInfos() {
  TdxLayoutLabeledItemViewInfo::DoCreateViewInfos();
  std::unique_ptr<TdxLayoutControlItemControlViewInfo> control = CreateControlViewInfo();
  // A plain pointer for quick access, taken before the move. AddElement receives the ownership, so
  // this pointer must not be deleted here.
  FControlViewInfo = control.get();
  AddElement(std::move(control));
}

TdxLayoutItemControlOptions* TdxLayoutControlItemViewInfo::ControlOptions() const {
  auto* item = dynamic_cast<TdxLayoutControlItem*>(Item());
  return item ? item->ControlOptions() : nullptr;
}

TdxCaptionLayout TdxLayoutControlItemViewInfo::GetCaptionLayout() const {
  return Item() ? Item()->CaptionOptions()->Layout() : clLeft;
}

bool TdxLayoutControlItemViewInfo::HasControl() const { return Item() && Item()->HasControl(); }

// Splits the item's area in two steps. First the caption takes its strip at one edge and the
// control gets the rest, less the gap; then each is aligned within its own part. With both areas
// starting as 0 to 200, a left caption of 50 and a gap of 5, the caption gets 0 to 50 and the
// control 55 to 200.
void TdxLayoutControlItemViewInfo::CalculateViewInfoBounds() {
  bool captionVisible, controlVisible;
  TSize caption, control;
  InitViewInfoBounds(CaptionViewInfo(), FCaptionAreaBounds, captionVisible, caption);
  InitViewInfoBounds(FControlViewInfo, FControlAreaBounds, controlVisible, control);
  // With no caption the control keeps the whole area, and no gap is taken off.
  if (captionVisible) {
    TRect& c = FCaptionAreaBounds;
    TRect& a = FControlAreaBounds;
    switch (GetCaptionLayout()) {
      case clLeft:
        c.right = dxLayoutAdd(c.left, caption.cx);
        a.left = dxLayoutAdd(c.right, GetElementOffsetHorz());
        break;
      case clTop:
        c.bottom = dxLayoutAdd(c.top, caption.cy);
        a.top = dxLayoutAdd(c.bottom, GetElementOffsetVert());
        break;
      case clRight:
        c.left = dxLayoutAdd(c.right, -caption.cx);
        a.right = dxLayoutAdd(c.left, -GetElementOffsetHorz());
        break;
      case clBottom:
        c.top = dxLayoutAdd(c.bottom, -caption.cy);
        a.bottom = dxLayoutAdd(c.top, -GetElementOffsetVert());
        break;
    }
    // The caption's extent along the split is settled above, so only the other axis is aligned
    // here: horizontally for a caption above or below, vertically for one at the side.
    if (GetCaptionLayout() == clTop || GetCaptionLayout() == clBottom) {
      switch (Item()->CaptionOptions()->AlignHorz()) {
        case ui::taLeftJustify: c.right = dxLayoutAdd(c.left, caption.cx); break;
        case ui::taRightJustify: c.left = dxLayoutAdd(c.right, -caption.cx); break;
        case ui::taCenter:
          // The left edge is centred first and the right one derived from it, so rounding cannot
          // change the width.
          c.left = dxLayoutCentre(c.left, c.right, caption.cx);
          c.right = dxLayoutAdd(c.left, caption.cx);
          break;
      }
    } else {
      switch (Item()->CaptionOptions()->AlignVert()) {
        case tavTop: c.bottom = dxLayoutAdd(c.top, caption.cy); break;
        case tavCenter:
          c.top = dxLayoutCentre(c.top, c.bottom, caption.cy);
          c.bottom = dxLayoutAdd(c.top, caption.cy);
          break;
        case tavBottom: c.top = dxLayoutAdd(c.bottom, -caption.cy); break;
      }
    }
  }
  // Must come before the options are read, which are used without a null test from here on.
  if (!controlVisible) return;
  TdxLayoutItemControlOptions* options = ControlOptions();
  TRect& a = FControlAreaBounds;
  // A control that is not fixed fills its area. A fixed one takes its own width inside it: 80 wide
  // with ahRight in 55 to 200 gives 120 to 200. The default branch centres.
  if (options->IsWidthFixed()) {
    switch (options->AlignHorz()) {
      case ahLeft: a.right = dxLayoutAdd(a.left, control.cx); break;
      case ahRight: a.left = dxLayoutAdd(a.right, -control.cx); break;
      default:
        a.left = dxLayoutCentre(a.left, a.right, control.cx);
        a.right = dxLayoutAdd(a.left, control.cx);
        break;
    }
  }
  if (options->IsHeightFixed()) {
    switch (options->AlignVert()) {
      case avTop: a.bottom = dxLayoutAdd(a.top, control.cy); break;
      case avBottom: a.top = dxLayoutAdd(a.bottom, -control.cy); break;
      default:
        a.top = dxLayoutCentre(a.top, a.bottom, control.cy);
        a.bottom = dxLayoutAdd(a.top, control.cy);
        break;
    }
  }
}

void TdxLayoutControlItemViewInfo::CalculateInternalViewInfos() {
  TdxLayoutLabeledItemViewInfo::CalculateInternalViewInfos();
  // Uses the area worked out by CalculateViewInfoBounds, which has to have run before.
  FControlViewInfo->Calculate(FControlAreaBounds);
}

// Side by side the widths add up; one above the other the wider one counts. Caption 50, control
// 100, gap 5 and padding 4 on both sides give 163 for a caption at the left and 108 for one on
// top. AMin swaps in the minimum widths.
int TdxLayoutControlItemViewInfo::GetContentWidth(bool AMin) {
  const TRect p = GetPadding();
  const int caption = AMin ? CaptionViewInfo()->CalculateMinWidth() : CaptionViewInfo()->GetWidth();
  const int control = AMin ? FControlViewInfo->CalculateMinWidth() : FControlViewInfo->CalculateWidth();
  int result;
  if (GetCaptionLayout() == clTop || GetCaptionLayout() == clBottom) {
    result = std::max(caption, control);
  } else {
    result = dxLayoutAdd(control, caption);
    // The gap exists only between two visible parts.
    if (caption != 0 && CaptionViewInfo()->GetVisible() && FControlViewInfo->GetVisible())
      result = dxLayoutAdd(result, GetElementOffsetHorz());
  }
  return dxLayoutAdd(result, p.left, p.right);
}

int TdxLayoutControlItemViewInfo::GetContentHeight(bool AMin) {
  const TRect p = GetPadding();
  // The caption has no smaller minimum height, so the same value serves for both cases.
  const int caption = CaptionViewInfo()->GetHeight();
  const int control = AMin ? FControlViewInfo->CalculateMinHeight() : FControlViewInfo->CalculateHeight();
  int result;
  if (GetCaptionLayout() == clTop || GetCaptionLayout() == clBottom) {
    result = dxLayoutAdd(control, caption);
    if (caption != 0 && FControlViewInfo->GetVisible()) result = dxLayoutAdd(result, GetElementOffsetVert());
  } else {
    result = std::max(caption, control);
  }
  return dxLayoutAdd(result, p.top, p.bottom);
}

int TdxLayoutControlItemViewInfo::GetAvailableTextAreaWidth() {
  int result = TdxLayoutLabeledItemViewInfo::GetAvailableTextAreaWidth();
  // A caption at the side shares the width with the control, so the gap and the control's minimum
  // are kept free: 200 less 5 and 22 leaves 173. A result that is zero or negative is passed on
  // unchanged.
  if (result > 0 && (GetCaptionLayout() == clLeft || GetCaptionLayout() == clRight))
    result -= GetElementOffsetHorz() + FControlViewInfo->CalculateMinWidth();
  return result;
}

// Tells whether this item may join the lining up of control areas. Besides the option, a caption
// and a control, the item must sit at the caption's edge or fill the space: a left caption
// qualifies with ahLeft or ahClient, but not with ahRight, where the starting edges need not
// agree.
bool TdxLayoutControlItemViewInfo::GetAutoControlAreaAlignment() const {
  TdxLayoutItemControlOptions* options = ControlOptions();
  if (!options || !options->AutoControlAreaAlignment() || !HasCaption() || !HasControl()) return false;
  // Alignment constraints come with their own module; without one the
  // constraint half of the rule holds.
  switch (GetCaptionLayout()) {
    case clLeft: return GetAlignHorz() == ahLeft || GetAlignHorz() == ahClient;
    case clTop: return GetAlignVert() == avTop || GetAlignVert() == avClient;
    case clRight: return GetAlignHorz() == ahRight || GetAlignHorz() == ahClient;
    case clBottom: return GetAlignVert() == avBottom || GetAlignVert() == avClient;
  }
  return false;
}

void TdxLayoutControlItemViewInfo::PopulateAutoAlignControlList(std::vector<TdxCustomLayoutItemViewInfo*>& AList) {
  if (GetAutoControlAreaAlignment()) AList.push_back(this);
}

void TdxLayoutControlItemViewInfo::CalculateInternalTabOrders(int& AOrder) {
  FControlViewInfo->CalculateInternalTabOrder(AOrder);
}

void TdxLayoutControlItemViewInfo::CalculateTabOrders(int& AOrder) { FControlViewInfo->CalculateTabOrder(AOrder); }

void TdxLayoutControlItemViewInfo::DoSetOffset(const TPoint& AOffset) {
  // Taken before the base call for the same reason as in the control element.
  const int dx = AOffset.x - FOffset.x;
  const int dy = AOffset.y - FOffset.y;
  TdxLayoutLabeledItemViewInfo::DoSetOffset(AOffset);
  FControlAreaBounds = controlItemsMove(FControlAreaBounds, dx, dy);
}

void TdxLayoutControlItemViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  TdxLayoutLabeledItemViewInfo::DoAssignBounds(ASource);
  if (auto* source = dynamic_cast<const TdxLayoutControlItemViewInfo*>(ASource))
    FControlAreaBounds = source->FControlAreaBounds;
}

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutItemViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutItemCaptionViewInfo>(this);
}

std::unique_ptr<TdxLayoutControlItemControlViewInfo> TdxLayoutItemViewInfo::CreateControlViewInfo() {
  return std::make_unique<TdxLayoutItemControlViewInfo>(this);
}

bool TdxLayoutItemViewInfo::CanFocusOnClick(int X, int Y) {
  // False when the click is on a caption that passes the focus to the control, so that the layout
  // does not claim the focus for itself.
  return !(GetItem() && GetItem()->CanFocusControlOnCaptionClick() && CaptionViewInfo()->CanDoCaptionClick(X, Y));
}

// Items that are not visible or have no control are left out. The rest are split by whether the
// control has a window, so that the caller can place the two kinds separately.
void TdxLayoutItemViewInfo::PopulateControlViewInfoList(std::vector<TdxLayoutItemControlViewInfo*>& AGraphic,
                                                        std::vector<TdxLayoutItemControlViewInfo*>& AWindowed) {
  if (!GetActuallyVisible() || !GetItem() || !GetItem()->HasControl()) return;
  (GetItem()->HasWinControl() ? AWindowed : AGraphic).push_back(GetControlViewInfo());
}

void dxLayoutPopulateControlViewInfoList(TdxCustomLayoutItemViewInfo* AViewInfo,
                                         std::vector<TdxLayoutItemControlViewInfo*>& AGraphic,
                                         std::vector<TdxLayoutItemControlViewInfo*>& AWindowed) {
  // By the view infos' own kinds: a cast per view info cost more than the
  // placing itself on a scroll.
  if (AViewInfo) AViewInfo->PopulateControlViewInfoList(AGraphic, AWindowed);
}

void TdxLayoutGroupViewInfo::PopulateControlViewInfoList(std::vector<TdxLayoutItemControlViewInfo*>& AGraphic,
                                                         std::vector<TdxLayoutItemControlViewInfo*>& AWindowed) {
  // Recurses through nested groups in item order. Each child decides for itself whether it has
  // anything to add.
  for (int i = 0; i < GetItemViewInfoCount(); ++i)
    if (TdxCustomLayoutItemViewInfo* child = GetItemViewInfo(i)) child->PopulateControlViewInfoList(AGraphic, AWindowed);
}

// ---- the container's side ----------------------------------------------------------------

TdxCustomLayoutItemClass TdxLayoutContainer::GetDefaultItemClass() const { return TdxLayoutItem::classInfo(); }

// Calls may nest. The flag stays set until the outermost EndProcessControls, and each call needs
// its counterpart.
void TdxLayoutContainer::BeginProcessControls() {
  ++FProcessControlsCount;
  FIsPlacingControls = true;
}

void TdxLayoutContainer::EndProcessControls() {
  // An extra call cannot push the count below zero, which would leave a later Begin without effect
  // at its End.
  if (FProcessControlsCount > 0) --FProcessControlsCount;
  if (FProcessControlsCount == 0) FIsPlacingControls = false;
}

void TdxLayoutContainer::PrepareControl(TdxLayoutItem*, ui::TControl* AControl) {
  // With no items' parent yet the control stays where it is.
  if (ui::TWinControl* parent = GetItemsParent()) AControl->SetParent(parent);
}

// At design time a released control is moved out of the layout to the nearest surviving parent,
// where it remains reachable. At run time it stays put. One that is being destroyed, or has
// already been moved elsewhere, is not touched.
void TdxLayoutContainer::UnprepareControl(ui::TControl* AControl) {
  if (!ComponentState().contains(rtl::TComponentStateItem::csDesigning) || !AControl) return;
  ui::TWinControl* itemsParent = GetItemsParent();
  if (!itemsParent || AControl->Parent() != itemsParent ||
      AControl->ComponentState().contains(rtl::TComponentStateItem::csDestroying))
    return;
  ui::TWinControl* target = itemsParent->Parent();
  while (target && target->ComponentState().contains(rtl::TComponentStateItem::csDestroying)) target = target->Parent();
  if (!target) return;
  // Stacked at the left, at the first top no other child starts at.
  int top = 0;
  // Each hit moves top down by 22 and starts the scan again, because the new value may equal that
  // of a child already passed. With children at 0 and 22 the control lands at 44. Top only grows,
  // so the loop ends. Only equal tops are compared, not overlaps.
  for (bool taken = true; taken;) {
    taken = false;
    for (int i = 0; i < target->ControlCount(); ++i)
      if (target->Controls(i) != AControl && target->Controls(i)->Top() == top) {
        top = target->Controls(i)->Top() + rtl::MulDiv(21, 96, 96) + 1;
        taken = true;
        break;
      }
  }
  AControl->SetParent(target);
  AControl->SetBounds(0, top, AControl->Width(), AControl->Height());
}

TdxLayoutContainerPainter* TdxLayoutContainer::Painter() {
  // Created on first use and then kept, with the container as owner; callers get a plain pointer
  // they must not free.
  if (!FPainter) FPainter = CreatePainter();
  return FPainter.get();
}

std::unique_ptr<TdxLayoutContainerPainter> TdxLayoutContainer::CreatePainter() {
  return std::make_unique<TdxLayoutContainerPainter>(this);
}

}  // namespace layout
