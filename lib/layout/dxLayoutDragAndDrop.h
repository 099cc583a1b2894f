#pragma once
// The drag of a layout item: the base of the objects that move and size
// items in a layout control. The object moving items is the layout's
// current one (dxLayoutDragAndDropObject): the item it carries is grabbed,
// and dragged once the control's drag is in process; the view infos
// measure and paint such an item by its caption.
#include <memory>

#include "lib/layout/dxLayoutContainer.h"
#include "lib/lookandfeel/cxDragImages.h"

namespace layout {

class TdxLayoutCustomDragAndDropObject : public lookandfeel::TcxDragAndDropObject {
  RTL_CLASS(TdxLayoutCustomDragAndDropObject, lookandfeel::TcxDragAndDropObject)

 public:
  // The container is the real container of the layout AControl hosts.
  explicit TdxLayoutCustomDragAndDropObject(lookandfeel::TcxControl* AControl);
  ~TdxLayoutCustomDragAndDropObject() override;

  virtual void Init(TdxCustomLayoutItem* AItem, const TPoint& P);
  void Modified();
  TdxLayoutContainer* Container() const { return FContainer; }
  TdxCustomLayoutItem* SourceItem() const { return FSourceItem; }
  TPoint StartDragPoint() const { return FStartDragPoint; }
  // The control's drag is under way (past its start).
  bool IsDragging() const;

 private:
  void itemFreed(rtl::TComponent* Sender);

  TdxLayoutContainer* FContainer = nullptr;
  TdxCustomLayoutItem* FSourceItem = nullptr;
  TPoint FStartDragPoint{};
  std::unique_ptr<core::TcxFreeNotificator> FNotificator;
};

// The object moving items, while one exists; cleared when it goes.
extern TdxLayoutCustomDragAndDropObject* dxLayoutDragAndDropObject;

}  // namespace layout
