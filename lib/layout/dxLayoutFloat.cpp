// Floating items: tearing a group off into a window of its own, moving,
// showing and hiding that window, and landing the group where it came from.
#include "lib/layout/dxLayoutFloat.h"

#include <algorithm>

#include "lib/core/dxCoreClasses.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "platform/win/win.h"

namespace layout {

// Returns the bounds unchanged if any part of them shows in a monitor's work area, and otherwise
// moves them, at the same size, into the nearest one. If the monitor cannot be queried, they are
// also returned as they came.
TRect dxLayoutFloatBoundsOnScreen(const TRect& ABounds) {
  const win::RECT r{ABounds.left, ABounds.top, ABounds.right, ABounds.bottom};
  if (win::HMONITOR on = win::MonitorFromRect(&r, win::MONITOR_DEFAULTTONULL)) {
    win::MONITORINFO info;
    if (win::GetMonitorInfoW(on, &info)) {
      const win::RECT& w = info.rcWork;
      // Being on a monitor is not enough, since the window could lie entirely under the taskbar;
      // it must overlap the work area.
      if (std::max(r.left, w.left) < std::min(r.right, w.right) && std::max(r.top, w.top) < std::min(r.bottom, w.bottom))
        return ABounds;
    }
  }
  win::MONITORINFO info;
  if (!win::GetMonitorInfoW(win::MonitorFromRect(&r, win::MONITOR_DEFAULTTONEAREST), &info)) return ABounds;
  const win::RECT& w = info.rcWork;
  const int width = ABounds.right - ABounds.left;
  const int height = ABounds.bottom - ABounds.top;
  // For a work area of 0 to 1920 and a window 300 wide at 2500, left becomes 1620. A window wider
  // than the work area starts at its left edge, because the outer max wins.
  const int left = std::max<int>(w.left, std::min<int>(ABounds.left, w.right - width));
  const int top = std::max<int>(w.top, std::min<int>(ABounds.top, w.bottom - height));
  return TRect{left, top, left + width, top + height};
}

// Remembers where the item should land again. Clearing an item that has no extras returns at once,
// so nothing is allocated just to store an empty value.
void TdxCustomLayoutItem::SetTakeoff(TdxCustomLayoutGroup* AParent, int AIndex) {
  if (!AParent && !FExtras) return;
  Extras& extras = this->extras();
  if (!extras.takeoffNotificator) {
    extras.takeoffNotificator = std::make_unique<core::TcxFreeNotificator>(nullptr);
    extras.takeoffNotificator->SetOnFreeNotification(
        core::TcxFreeNotificationEvent::bind<&TdxCustomLayoutItem::takeoffFreed>(this));
  }
  // The old parent is unsubscribed before the field is overwritten, as its pointer is needed for
  // that. The notification on the new one keeps takeoffParent from dangling.
  if (extras.takeoffParent) extras.takeoffNotificator->RemoveSender(extras.takeoffParent);
  extras.takeoffParent = AParent;
  extras.takeoffIndex = AParent ? AIndex : -1;
  if (extras.takeoffParent) extras.takeoffNotificator->AddSender(extras.takeoffParent);
}

// MakeFloat falls back on this pair when the item has no parent at the moment it is torn off.
void TdxCustomLayoutItem::SetParentBeforeDrag(TdxCustomLayoutGroup* AParent, int AIndex) {
  if (!AParent && AIndex == -1 && !FExtras) return;
  Extras& extras = this->extras();
  extras.parentBeforeDrag = AParent;
  extras.indexBeforeDrag = AIndex;
}

void TdxCustomLayoutItem::takeoffFreed(rtl::TComponent* Sender) {
  if (!FExtras || Sender != FExtras->takeoffParent) return;
  FExtras->takeoffParent = nullptr;
  FExtras->takeoffIndex = -1;
  if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(this)) group->ButtonOptions()->UpdateInternalButtons();
}

void TdxCustomLayoutItem::MakeFloat(const TPoint& APos, bool AActivate) {
  if (IsRoot()) return;
  TdxLayoutContainer* real = GetRealContainer();
  if (!real) return;
  auto* group = dynamic_cast<TdxCustomLayoutGroup*>(this);
  Extras& extras = this->extras();
  // The home position must be taken before SetParent(dock) replaces the parent. A root is accepted
  // as home only if it belongs to the real container, so the root of another container is never
  // remembered.
  if (!IsDragged()) {
    TdxCustomLayoutGroup* parent = FParent ? FParent : extras.parentBeforeDrag;
    const int index = FParent ? Index() : extras.indexBeforeDrag;
    if (parent && (!parent->IsRoot() || parent == real->Root())) SetTakeoff(parent, index);
    if (group) group->ButtonOptions()->CreateHomeButton();
  }
  if (!extras.floatForm) extras.floatForm = real->CreateFloatForm();
  if (!extras.floatForm) return;
  real->InitializeFloatForm(this);
  extras.floatPos = APos;
  TdxCustomLayoutGroup* dock = real->GetFloatDock(this);
  if (!dock) return;
  {
    // The flag marks the parent change as part of floating. The local guard lowers it when the
    // block ends, even if SetParent throws.
    FFloatMoving = true;
    struct Close {
      bool& flag;
      ~Close() { flag = false; }
    } close{FFloatMoving};
    SetParent(dock);
  }
  TdxLayoutContainer* floatContainer = dock->Container();
  // The layout is brought up to date before ShowFloat reads the form's width and height.
  if (floatContainer && !floatContainer->IsContainerReady()) {
    floatContainer->SetCalculationDireNeeded(true);
    floatContainer->LayoutChanged(true);
    floatContainer->SetCalculationDireNeeded(false);
  }
  FIsFloat = true;
  if (floatContainer) real->AddFloatContainer(floatContainer);
  ShowFloat(AActivate);
  if (!FLockEvents && OnStartFloat()) OnStartFloat()(this);
}

void TdxCustomLayoutItem::ShowFloat(bool AActivate) {
  TdxLayoutCustomFloatForm* form = FloatForm();
  if (!form) return;
  form->SetShown(true);
  const TPoint pos = FloatPos();
  const TRect bounds = dxLayoutFloatBoundsOnScreen(TRect{pos.x, pos.y, pos.x + form->Width(), pos.y + form->Height()});
  form->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  // SW_SHOWNOACTIVATE leaves the active window as it is, so moving a float does not take the
  // focus.
  win::ShowWindow(form->Handle(), AActivate ? win::SW_SHOW : win::SW_SHOWNOACTIVATE);
  form->SetVisible(true);
}

// The form is kept, and MakeFloat uses it again instead of creating another.
void TdxCustomLayoutItem::HideFloat() {
  TdxLayoutCustomFloatForm* form = FloatForm();
  if (!form) return;
  form->SetShown(false);
  form->SetVisible(false);
}

void TdxCustomLayoutItem::MoveFloat(const TPoint& APos) {
  extras().floatPos = APos;
  TdxLayoutContainer* real = GetRealContainer();
  if (TdxCustomLayoutGroup* dock = real ? real->GetFloatDock(this) : nullptr) {
    FFloatMoving = true;
    struct Close {
      bool& flag;
      ~Close() { flag = false; }
    } close{FFloatMoving};
    SetParent(dock);
  }
  ShowFloat(false);
}

void TdxCustomLayoutItem::StopFloat() {
  if (!FIsFloat) return;
  if (!IsDestroying())
    if (auto* group = dynamic_cast<TdxCustomLayoutGroup*>(this)) group->ButtonOptions()->DestroyHomeButton();
  // Cleared before the rest, so a nested call returns at the first check.
  FIsFloat = false;
  HideFloat();
  TdxLayoutContainer* real = GetRealContainer();
  // Read before SetContainer below replaces it, as the float container still has to be taken off
  // the real container's list.
  TdxLayoutContainer* floatContainer = FContainer;
  if (real && floatContainer && floatContainer != real) real->RemoveFloatContainer(floatContainer);
  // Also on the way out: the float window's layout frees what its dock
  // still holds, so an item freed while floating leaves it first.
  if (real) {
    FFloatMoving = true;
    struct Close {
      bool& flag;
      ~Close() { flag = false; }
    } close{FFloatMoving};
    SetParent(nullptr);
    SetContainer(real);
  }
  if (!FLockEvents && OnEndFloat()) OnEndFloat()(this);
}

// Parent and index are copied first because SetTakeoff clears them. The guard calls EndUpdate
// after Move, so the steps fall within one update.
void TdxCustomLayoutItem::LandingFloat() {
  TdxCustomLayoutGroup* target = TakeoffParent();
  if (!target) return;
  const int index = TakeoffIndex();
  TdxLayoutContainer* real = target->Container();
  if (real) real->BeginUpdate();
  struct Close {
    TdxLayoutContainer* container;
    ~Close() {
      if (container) container->EndUpdate(true);
    }
  } close{real};
  StopFloat();
  SetTakeoff(nullptr, -1);
  // The parent may have lost children meanwhile: an item taken from index 5 lands at 3 if only
  // three are left.
  Move(target, std::min(index, target->Count()));
}

// A null or already listed container is ignored, so floating the same item again adds no
// duplicate.
void TdxLayoutContainer::AddFloatContainer(TdxLayoutContainer* AContainer) {
  if (AContainer && FFloatContainers && FFloatContainers->IndexOf(AContainer) < 0) FFloatContainers->Add(AContainer);
}

void TdxLayoutContainer::RemoveFloatContainer(TdxLayoutContainer* AContainer) {
  if (AContainer && FFloatContainers) FFloatContainers->Extract(AContainer);
}

}  // namespace layout
