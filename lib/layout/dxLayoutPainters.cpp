// The painters of the layout items and the container's painter.
#include "lib/layout/dxLayoutPainters.h"

#include <vector>

#include "lib/layout/dxLayoutControlItems.h"
#include "platform/ui/controls.h"
#include "platform/win/win.h"

namespace layout {

void TdxLayoutContainerPainter::PlaceControls(TdxCustomLayoutItemViewInfo* AViewInfo) {
  if (FPlaceControlsCounter >= 3 || !AViewInfo) return;
  ++FPlaceControlsCounter;
  struct Depth {
    int& counter;
    ~Depth() { --counter; }
  } depth{FPlaceControlsCounter};

  std::vector<TdxLayoutItemControlViewInfo*> graphic, windowed;
  dxLayoutPopulateControlViewInfoList(AViewInfo, graphic, windowed);
  auto itemOf = [](TdxLayoutItemControlViewInfo* V) { return static_cast<TdxLayoutItem*>(V->GetItem()); };
  {
    FContainer->BeginProcessControls();
    struct Close {
      TdxLayoutContainer* container;
      ~Close() { container->EndProcessControls(); }
    } close{FContainer};
    for (TdxLayoutItemControlViewInfo* v : graphic) {
      ui::TControl* control = v->GetControl();
      v->SetPrevControlSize(TSize{control->Width(), control->Height()});
      if (control->BoundsRect() == v->ControlBounds()) continue;
      control->SetBoundsRect(v->ControlBounds());
      itemOf(v)->SetControlSizeChanged(true);
      ++FMovedControlCount;
    }
    std::vector<TdxLayoutItemControlViewInfo*> moving;
    for (TdxLayoutItemControlViewInfo* v : windowed) {
      ui::TControl* control = v->GetControl();
      v->SetPrevControlSize(TSize{control->Width(), control->Height()});
      if (control->BoundsRect() != v->ControlBounds()) moving.push_back(v);
    }
    if (!moving.empty()) {
      win::HDWP batch = win::BeginDeferWindowPos(static_cast<int>(moving.size()));
      for (TdxLayoutItemControlViewInfo* v : moving) {
        auto* control = static_cast<ui::TWinControl*>(v->GetControl());
        const TRect r = v->ControlBounds();
        if (control->HandleAllocated() && batch)
          batch = win::DeferWindowPos(batch, control->Handle(), nullptr, r.left, r.top, r.right - r.left,
                                      r.bottom - r.top, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        else
          control->SetBoundsRect(r);
        itemOf(v)->SetControlSizeChanged(true);
        ++FMovedControlCount;
      }
      if (batch) win::EndDeferWindowPos(batch);
    }
  }
  // A control that kept its previous size refused the calculated one and
  // stays where it is; one at a third size is measured again.
  auto check = [&](TdxLayoutItemControlViewInfo* V) {
    ui::TControl* control = V->GetControl();
    const TSize size{control->Width(), control->Height()};
    const TRect r = V->ControlBounds();
    if (size.cx == r.right - r.left && size.cy == r.bottom - r.top) return true;
    if (size.cx == V->PrevControlSize().cx && size.cy == V->PrevControlSize().cy) {
      V->SetControlBounds(control->BoundsRect());
      return true;
    }
    itemOf(V)->SaveOriginalControlSize();
    return false;
  };
  bool accepted = true;
  for (TdxLayoutItemControlViewInfo* v : graphic) accepted = check(v) && accepted;
  if (accepted)
    for (TdxLayoutItemControlViewInfo* v : windowed) accepted = check(v) && accepted;
  if (!accepted) FContainer->LayoutChanged(false);
}

}  // namespace layout
