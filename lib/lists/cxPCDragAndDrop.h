#pragma once
// Reordering tabs by dragging them: the floating picture of the dragged
// tab, the two arrows that mark where it would go, scrolling the row while
// the pointer holds at its first or last tab, and the move on the drop.
#include <memory>

#include "lib/lists/cxPC.h"
#include "lib/lookandfeel/cxDragImages.h"
#include "platform/rtl/owned.h"

namespace lists {

class TcxTabControlDragAndDropObject : public lookandfeel::TcxDragAndDropObject {
  RTL_CLASS(TcxTabControlDragAndDropObject, lookandfeel::TcxDragAndDropObject)

 public:
  TcxTabControlDragAndDropObject(lookandfeel::TcxControl* AControl, IcxTabControl* AIControl);
  ~TcxTabControlDragAndDropObject() override;

  // The dragged tab and the pointer where the drag started (client
  // coordinates).
  virtual void Init(int ATabVisibleIndex, const TPoint& P);

  // The visible index the dragged tab takes when dropped with the pointer
  // at P; -1 for none (also over itself or the new-tab button).
  int CalculateDestinationTabVisibleIndex(const TPoint& P);

  int TabVisibleIndex() const { return FTabVisibleIndex; }
  int HitTabVisibleIndex() const { return FHitTabVisibleIndex; }
  int DestinationTabVisibleIndex() const { return FDestinationTabVisibleIndex; }
  lookandfeel::TcxDragImage* DragImage() const { return FDragImage.get(); }
  const TPoint& DragPointOffset() const { return FDragPointOffset; }
  lookandfeel::TcxDragAndDropArrow* DestinationArrowFirst() const { return FDestinationArrowFirst.get(); }
  lookandfeel::TcxDragAndDropArrow* DestinationArrowSecond() const { return FDestinationArrowSecond.get(); }
  core::TcxTimer* ScrollingTimer() const { return FScrollingTimer.get(); }
  int ScrollingDirection() const { return FScrollingDirection; }

 protected:
  // Paints the picture of the dragged tab (or the one the settings supply).
  virtual void DoPaintDragImage();
  virtual void Drop(bool Accepted);

  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  ui::TCursor GetDragAndDropCursor(bool Accepted) override;
  TPoint GetClientCursorPos() override;

 private:
  void PaintDragImage();
  void SetDestinationTabVisibleIndex(int AValue);
  void CheckScrolling(const TPoint& P);
  void ScrollingTimerHandler(TObject* Sender);
  void SetTab(TcxTab* AValue);
  void TabDestroyHandler(TObject* Sender, const void* AEventArgs);
  bool FindDraggedTab();
  TcxCustomTabControlViewInfo* ViewInfo() const { return FIControl->GetViewInfo(); }

  IcxTabControl* FIControl;
  // The dragged tab, cleared when it is freed: tabs added, removed or hidden
  // by code while it is dragged move it to another visible index.
  TcxTab* FTab = nullptr;
  int FTabVisibleIndex = -1;
  int FHitTabVisibleIndex = -1;
  int FDestinationTabVisibleIndex = -1;
  rtl::OwnedPtr<lookandfeel::TcxDragImage> FDragImage;
  TPoint FDragPointOffset{};
  rtl::OwnedPtr<lookandfeel::TcxDragAndDropArrow> FDestinationArrowFirst;
  rtl::OwnedPtr<lookandfeel::TcxDragAndDropArrow> FDestinationArrowSecond;
  rtl::OwnedPtr<core::TcxTimer> FScrollingTimer;
  int FScrollingDirection = 0;
};

}  // namespace lists
