#pragma once
// The drag of a layout item: the base of the objects that move and size
// items in a layout control. The object moving items is the layout's
// current one (dxLayoutDragAndDropObject): the item it carries is grabbed,
// and dragged once the control's drag is in process; the view infos
// measure and paint such an item by its caption.
#include <memory>
#include <utility>
#include <vector>

#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/core/cxGeometry.h"
#include "lib/lookandfeel/cxDragImages.h"
#include "platform/rtl/except.h"
#include "platform/rtl/owned.h"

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
  // The control's drag is under way (past its start) and its drop not begun.
  bool IsDragging() const;
  // The drop begins: the carried item is laid out as a placed one again.
  void SetDropping() { FDropping = true; }

 private:
  void itemFreed(rtl::TComponent* Sender);

  TdxLayoutContainer* FContainer = nullptr;
  TdxCustomLayoutItem* FSourceItem = nullptr;
  TPoint FStartDragPoint{};
  bool FDropping = false;
  rtl::OwnedPtr<core::TcxFreeNotificator> FNotificator;
};

// The object moving items, while one exists; cleared when it goes.
extern TdxLayoutCustomDragAndDropObject* dxLayoutDragAndDropObject;

class EdxTestException : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  const char* ClassName() const override { return "EdxTestException"; }
};

// The container is being designed.
inline bool layoutContainerDesigning(const TdxLayoutContainer* AContainer) {
  return AContainer && AContainer->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
}

// The layout's drag cursors.
constexpr ui::TCursor crdxLayoutControlNoDrop = 2119;
constexpr ui::TCursor crdxLayoutControlRemove = 2120;


// While quick customizing, a part of an item whose group may not be
// customized so is none. Called by the item view infos.
void dxLayoutCorrectDropAreaPartForDrag(TdxCustomLayoutItem* AItem, TdxLayoutDropAreaPart& APart);
// While an item is dragged and may drop, the tab of AGroup under P (container
// client coordinates) becomes the open one; true when one was opened.
bool dxLayoutOpenTabUnderDrag(TdxLayoutGroupViewInfo* AGroup, const TPoint& P);
// The index in AGroup a drop of the given part lands at; EdxTestException
// "GetDropIndex fails" for a part that has none.
int dxLayoutGetDropIndex(TdxCustomLayoutGroup* AGroup, const TdxLayoutDragDropInfo& AInfo);

class TdxLayoutDragAndDropObject;

// The decisions of a drag that moves an item: at every mouse move the
// container, item and group under the cursor, the part and the alignment;
// at its end the drop itself.
class TdxLayoutCustomDragAndDropController {
 public:
  explicit TdxLayoutCustomDragAndDropController(TdxLayoutDragAndDropObject* AOwner);
  virtual ~TdxLayoutCustomDragAndDropController();

  void BeginDragAndDrop();
  // AScreenPoint: the mouse in screen coordinates.
  void DragAndDrop(const TPoint& AScreenPoint, bool& Accepted);
  void EndDragAndDrop(bool Accepted);
  virtual void UpdateStates();
  void UpdateStatesAt(const TPoint& AScreenPoint);

  bool CanDrop() const;
  bool CanRemove() const;
  bool CanFloat() const;
  ui::TCursor GetCursor() const;
  const TdxLayoutDragDropInfo& DragDropInfo() const { return FDragDropInfo; }
  lookandfeel::TcxDragImage* DragImage() const { return FDragImage.get(); }
  TPoint DragImageOffset() const { return FDragImageOffset; }
  TdxLayoutDragAndDropObject* Owner() const { return FOwner; }
  TdxCustomLayoutGroup* ParentBeforeDrag() const { return FParentBeforeDrag; }
  int IndexBeforeDrag() const { return FIndexBeforeDrag; }
  // The preview of the drop in container client coordinates; empty without one.
  // A failure of the group's answer reads as no destination (logged once).
  TRect GetDestinationBounds();
  // Draws the destination marker on a canvas of the container's client area.
  void PaintDestinationArea(core::TcxCanvas* ACanvas);
  virtual ui::TColor GetDragImageBackgroundColor() const;
  virtual ui::TColor GetDragImageFrameColor() const;
  void DropItem(TdxLayoutActionType AActionType);
  virtual void CorrectDropAreaPart(TdxCustomLayoutItem* AItem, TdxLayoutDropAreaPart& APart);
  // The item under a client point of a container, as the mouse sees it.
  static TdxCustomLayoutItem* FindItemAt(TdxLayoutContainer* AContainer, const TPoint& AClientPoint);
  static TdxLayoutContainer* FindDestinationContainer(const TPoint& AScreenPoint, TdxLayoutContainer* AOwnContainer);

 protected:
  virtual void DoDropParamsChanged();
  virtual void DetermineDropPosition();
  virtual void DetermineDestinationItems();
  virtual void DetermineHitItem();
  virtual TdxCustomLayoutGroup* GetDestinationGroup();
  virtual TRect GetDestinationImageBounds();
  void Changed();
  void ClearDragDropInfo();
  void PrepareDragImage();
  TdxLayoutContainer* Container() const;
  TdxCustomLayoutItem* SourceItem() const;

 private:
  void setParentBeforeDrag(TdxCustomLayoutGroup* AGroup);
  void itemFreed(rtl::TComponent* Sender);
  void insertInto(TdxCustomLayoutGroup* AGroup);
  void restoreRefused();
  void openHoveredTab();
  // A customize form shows the destination in its trees: the node left
  // and the node reached are told.
  void hotTrackInForm(TdxCustomLayoutItem* APrevious, TdxCustomLayoutItem* AItem);

  bool FIsDropParamsChanged = false;
  int FLockCount = 0;
  bool FUndoStored = false;
  TdxLayoutDragDropInfo FDragDropInfo{};
  rtl::OwnedPtr<lookandfeel::TcxDragImage> FDragImage;
  TPoint FDragImageOffset{};
  TdxLayoutDragAndDropObject* FOwner;
  TdxCustomLayoutGroup* FParentBeforeDrag = nullptr;
  int FIndexBeforeDrag = -1;
  rtl::OwnedPtr<core::TcxFreeNotificator> FNotificator;
  bool FDestinationInForm = false;
};

class TdxLayoutSingleDragAndDropController : public TdxLayoutCustomDragAndDropController {
 public:
  using TdxLayoutCustomDragAndDropController::TdxLayoutCustomDragAndDropController;
};

// Moves items of a layout by the mouse; the control drives it.
class TdxLayoutDragAndDropObject : public TdxLayoutCustomDragAndDropObject {
  RTL_CLASS(TdxLayoutDragAndDropObject, TdxLayoutCustomDragAndDropObject)

 public:
  explicit TdxLayoutDragAndDropObject(lookandfeel::TcxControl* AControl);
  ~TdxLayoutDragAndDropObject() override;
  void Init(TdxCustomLayoutItem* AItem, const TPoint& P) override;
  TdxLayoutCustomDragAndDropController* Controller() const { return FController.get(); }
  bool CanDrop() const { return FController->CanDrop(); }
  TdxCustomLayoutItem* GetDestinationItem() const { return FController->DragDropInfo().DestinationItem; }

 protected:
  ui::TCursor GetDragAndDropCursor(bool Accepted) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

 private:
  rtl::OwnedPtr<TdxLayoutCustomDragAndDropController> FController;
};

// Sizing: accepted marks the layout modified, refused restores the sizes.
class TdxLayoutCustomSizingDragAndDropObject : public TdxLayoutCustomDragAndDropObject {
  RTL_CLASS(TdxLayoutCustomSizingDragAndDropObject, TdxLayoutCustomDragAndDropObject)

 public:
  explicit TdxLayoutCustomSizingDragAndDropObject(lookandfeel::TcxControl* AControl);
  ~TdxLayoutCustomSizingDragAndDropObject() override;
  // Public so that a layout window may drive it from its own mouse handling.
  void Begin() { BeginDragAndDrop(); }
  void Move(const TPoint& P) {
    bool accepted = true;
    DragAndDrop(P, accepted);
  }
  void End(bool Accepted) { EndDragAndDrop(Accepted); }

 protected:
  virtual void RestoreSize() {}
  void EndDragAndDrop(bool Accepted) override;
};

// Sizing an item by one of its eight selection markers (0 top-left, then clockwise).
class TdxLayoutSizingDragAndDropObject : public TdxLayoutCustomSizingDragAndDropObject {
  RTL_CLASS(TdxLayoutSizingDragAndDropObject, TdxLayoutCustomSizingDragAndDropObject)

 public:
  using TdxLayoutCustomSizingDragAndDropObject::TdxLayoutCustomSizingDragAndDropObject;
  void Init(TdxCustomLayoutItem* AItem, const TPoint& P) override;
  int MarkerIndex() const { return FMarkerIndex; }
  void SetMarkerIndex(int AValue) { FMarkerIndex = AValue; }

 protected:
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void RestoreSize() override;

 private:
  TRect FOriginalBounds{};
  TSize FOriginalSize{};
  TSize FStartSize{};
  int FMarkerIndex = -1;
  bool FUndoStored = false;
};

enum class TdxLayoutSizingStrategy { lssLeft, lssRight, lssClient, lssNone };
using enum TdxLayoutSizingStrategy;

// Sizing the neighbours of a splitter item.
class TdxLayoutSplitterDragAndDropObject : public TdxLayoutCustomSizingDragAndDropObject {
  RTL_CLASS(TdxLayoutSplitterDragAndDropObject, TdxLayoutCustomSizingDragAndDropObject)

 public:
  using TdxLayoutCustomSizingDragAndDropObject::TdxLayoutCustomSizingDragAndDropObject;
  void Init(TdxCustomLayoutItem* AItem, const TPoint& P) override;
  TdxLayoutSizingStrategy SizingStrategy() const { return FSizingStrategy; }
  TdxCustomLayoutItem* LeftItem() const { return FLeftItem; }
  TdxCustomLayoutItem* RightItem() const { return FRightItem; }

 protected:
  // By axis: alignment ordinal of the work axis, limits, size, coordinate.
  virtual int GetWorkAlign(TdxCustomLayoutItem* AItem) const = 0;
  virtual int GetItemMaxSize(TdxCustomLayoutItem* AItem) const = 0;
  virtual int GetItemMinSize(TdxCustomLayoutItem* AItem) const = 0;
  virtual int GetItemSize(TdxCustomLayoutItem* AItem) const = 0;
  virtual int GetSignificantValue(const TPoint& P) const = 0;
  virtual void SetItemSize(TdxCustomLayoutItem* AItem, int AValue) = 0;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void RestoreSize() override;

 private:
  bool isWorkItem(TdxCustomLayoutItem* AItem, int ASplitterAlign) const;

  TdxCustomLayoutGroup* FParentItem = nullptr;
  TdxCustomLayoutItem* FLeftItem = nullptr;
  TdxCustomLayoutItem* FRightItem = nullptr;
  std::vector<std::pair<TdxCustomLayoutItem*, TSize>> FOriginalSizes;
  TdxLayoutSizingStrategy FSizingStrategy = lssNone;
  int FLeftItemSize = 0;
  int FRightItemSize = 0;
  TPoint FPrevPoint = core::cxInvalidPoint;
};

class TdxLayoutHSplitterDragAndDropObject : public TdxLayoutSplitterDragAndDropObject {
  RTL_CLASS(TdxLayoutHSplitterDragAndDropObject, TdxLayoutSplitterDragAndDropObject)

 public:
  using TdxLayoutSplitterDragAndDropObject::TdxLayoutSplitterDragAndDropObject;

 protected:
  int GetWorkAlign(TdxCustomLayoutItem* AItem) const override;
  int GetItemMaxSize(TdxCustomLayoutItem* AItem) const override;
  int GetItemMinSize(TdxCustomLayoutItem* AItem) const override;
  int GetItemSize(TdxCustomLayoutItem* AItem) const override;
  int GetSignificantValue(const TPoint& P) const override { return P.x; }
  void SetItemSize(TdxCustomLayoutItem* AItem, int AValue) override;
};

class TdxLayoutVSplitterDragAndDropObject : public TdxLayoutSplitterDragAndDropObject {
  RTL_CLASS(TdxLayoutVSplitterDragAndDropObject, TdxLayoutSplitterDragAndDropObject)

 public:
  using TdxLayoutSplitterDragAndDropObject::TdxLayoutSplitterDragAndDropObject;

 protected:
  int GetWorkAlign(TdxCustomLayoutItem* AItem) const override;
  int GetItemMaxSize(TdxCustomLayoutItem* AItem) const override;
  int GetItemMinSize(TdxCustomLayoutItem* AItem) const override;
  int GetItemSize(TdxCustomLayoutItem* AItem) const override;
  int GetSignificantValue(const TPoint& P) const override { return P.y; }
  void SetItemSize(TdxCustomLayoutItem* AItem, int AValue) override;
};

// Starts a drag of an item from outside the layout window (the customize
// form's trees): remembers the press, begins past the drag threshold.
class TdxLayoutDragAndDropHelper {
 public:
  // AControl: the layout's window, whose drag the helper begins.
  TdxLayoutDragAndDropHelper(TdxLayoutContainer* AContainer, lookandfeel::TcxControl* AControl);
  ~TdxLayoutDragAndDropHelper();
  void Reset();
  void InitializeDragItem(TdxCustomLayoutItem* AItem, int X, int Y);
  void TryBeginDragAndDrop(int X, int Y);
  bool CanBeginDragAndDrop(int X, int Y) const;
  void BeginDragAndDrop();
  TdxCustomLayoutItem* DragItem() const { return FDragItem; }
  TPoint MouseDownPos() const { return FMouseDownPos; }

 private:
  void itemFreed(rtl::TComponent* Sender);

  TdxLayoutContainer* FContainer;
  lookandfeel::TcxControl* FControl;
  TdxCustomLayoutItem* FDragItem = nullptr;
  TPoint FMouseDownPos = core::cxInvalidPoint;
  rtl::OwnedPtr<core::TcxFreeNotificator> FNotificator;
};

extern TdxLayoutCustomSizingDragAndDropObject* dxLayoutSizingDragAndDropObject;
extern TdxLayoutCustomDragAndDropController* dxLayoutDragAndDropController;

// Sets the hit tests' drag-object makers to these; the stop clears them.
void dxLayoutDragAndDropUnitStart();
void dxLayoutDragAndDropUnitStop();

// Drag-object makers for a control's DragAndDropObjectClass.
lookandfeel::TcxDragAndDropObject* dxLayoutCreateDragAndDropObject(lookandfeel::TcxControl* AControl);
lookandfeel::TcxDragAndDropObject* dxLayoutCreateSizingDragAndDropObject(lookandfeel::TcxControl* AControl);
lookandfeel::TcxDragAndDropObject* dxLayoutCreateHSplitterDragAndDropObject(lookandfeel::TcxControl* AControl);
lookandfeel::TcxDragAndDropObject* dxLayoutCreateVSplitterDragAndDropObject(lookandfeel::TcxControl* AControl);

}  // namespace layout
