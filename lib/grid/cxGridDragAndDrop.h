#pragma once
// The grid's drags inside a view: the base that ties a drag to a view's
// site (told of the view's painting and scrolling), the moving base with a
// picture of the dragged thing under the pointer and two arrows at the drop
// place, and the record-based layer that moves items between a view and its
// customization form. Drag opening (a level tab opening under something
// dragged from outside) is held by the grid's own controller.
#include <array>
#include <memory>

#include "lib/grid/cxGridCustomTableView.h"
#include "lib/lookandfeel/cxDragImages.h"
#include "platform/rtl/owned.h"

namespace grid {

class TcxCustomGridCustomizationForm;
class TcxCustomGridItemsListBox;

class TcxCustomGridDragAndDropObject : public lookandfeel::TcxDragAndDropObject {
  RTL_CLASS(TcxCustomGridDragAndDropObject, lookandfeel::TcxDragAndDropObject)

 public:
  explicit TcxCustomGridDragAndDropObject(TcxControl* AControl);
  TcxGridSite* Site() const;
  TcxCustomGridView* GridView() const;
  TcxCustomGridController* Controller() const;
  TcxCustomGridViewInfo* ViewInfo() const;

  // Around the view's paints and scrolls and other changes of its layout.
  virtual void AfterPaint() { AfterViewChange(); }
  virtual void BeforePaint() { BeforeViewChange(); }
  virtual void AfterScrolling() {}
  virtual void BeforeScrolling() {}
  virtual void AfterViewChange() {}
  virtual void BeforeViewChange() {}
  // The press that started the drag (site coordinates) and what lay there.
  virtual void Init(const TPoint& ASourcePoint, TcxCustomGridHitTest* AParams);

 protected:
  void BeginDragAndDrop() override;

 private:
  TPoint FStartPoint{};
};

enum class TcxGridArrowNumber { anFirst, anLast };

// Shows the dragged thing under the pointer and two arrows at the drop
// place; both are hidden while the drag is dirty (a repaint is pending).
class TcxCustomGridMovingObject : public TcxCustomGridDragAndDropObject {
  RTL_CLASS(TcxCustomGridMovingObject, TcxCustomGridDragAndDropObject)

 public:
  using TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject;
  ~TcxCustomGridMovingObject() override;

  lookandfeel::TcxDragAndDropArrow* Arrows(TcxGridArrowNumber AIndex) const {
    return FArrows[static_cast<size_t>(AIndex)].get();
  }
  lookandfeel::TcxDragImage* DragImage() const { return FDragImage.get(); }
  TObject* SourceItem() const { return FSourceItem; }
  void SetSourceItem(TObject* AValue) { FSourceItem = AValue; }
  TcxCustomGridCustomizationForm* CustomizationForm() const;
  lookandfeel::TcxArrowPlace GetArrowPlace(TcxGridArrowNumber AArrow);
  void AfterScrolling() override;

 protected:
  using TcxDragImageClass = lookandfeel::TcxDragImage* (*)();
  using TcxDragAndDropArrowClass = lookandfeel::TcxDragAndDropArrow* (*)(bool ATransparent);

  virtual bool AreArrowsVertical() { return true; }
  virtual bool CanRemove() = 0;
  virtual void GetArrowAreaBounds(lookandfeel::TcxArrowPlace APlace, TRect& R) = 0;
  virtual TcxDragAndDropArrowClass GetArrowClass();
  virtual void GetArrowsClientRect(TRect& R);
  virtual TcxCustomGridItemsListBox* GetCustomizationFormListBox() = 0;
  virtual TcxDragImageClass GetDragImageClass();
  virtual void GetSourceItemBounds(TRect& R);
  virtual TcxCustomGridCellViewInfo* GetSourceItemViewInfo() { return nullptr; }
  virtual void InitDragImage();
  virtual void InitDragImageUsingCustomizationForm(core::TcxCanvas* ACanvas, const TRect& R, TObject* AItem);
  virtual bool IsSourceCustomizationForm() = 0;
  virtual bool IsValidDestination() = 0;
  void ChangeArrowsPosition(bool AVisible);

  void DirtyChanged() override;
  ui::TCursor GetDragAndDropCursor(bool Accepted) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

 private:
  std::array<std::unique_ptr<lookandfeel::TcxDragAndDropArrow>, 2> FArrows;
  rtl::OwnedPtr<lookandfeel::TcxDragImage> FDragImage;
  TObject* FSourceItem = nullptr;
};

// ---- drag opening -------------------------------------------------------------------------------

// One thing a drag from outside can open after a wait.
class TcxCustomGridDragOpenInfo : public TObject {
  RTL_CLASS(TcxCustomGridDragOpenInfo, TObject)

 public:
  // Of exactly the same class.
  virtual bool Equals(TcxCustomGridDragOpenInfo* AInfo);
  virtual void Run() = 0;
};

class TcxGridDragOpenInfoTab : public TcxCustomGridDragOpenInfo {
  RTL_CLASS(TcxGridDragOpenInfoTab, TcxCustomGridDragOpenInfo)

 public:
  explicit TcxGridDragOpenInfoTab(TcxGridLevel* ALevel) : Level(ALevel) {}
  bool Equals(TcxCustomGridDragOpenInfo* AInfo) override;
  void Run() override;
  TcxGridLevel* Level;
};

// The expand button of a record: a resting drag expands it (not its children).
class TcxGridDragOpenInfoExpand : public TcxCustomGridDragOpenInfo {
  RTL_CLASS(TcxGridDragOpenInfoExpand, TcxCustomGridDragOpenInfo)

 public:
  explicit TcxGridDragOpenInfoExpand(TcxCustomGridRecord* AGridRecord) : GridRecord(AGridRecord) {}
  bool Equals(TcxCustomGridDragOpenInfo* AInfo) override;
  void Run() override;
  TcxCustomGridRecord* GridRecord;
};

// ---- the record-based layer ------------------------------------------------------------------------

// Container kinds of an item drop: none, the customization form; views add
// their own above these.
constexpr int ckNone = 0;
constexpr int ckCustomizationForm = 1;

// A drop place inside a container.
class TcxGridItemContainerZone : public TObject {
  RTL_CLASS(TcxGridItemContainerZone, TObject)

 public:
  explicit TcxGridItemContainerZone(int AItemIndex) : ItemIndex(AItemIndex) {}
  virtual bool IsEqual(TcxGridItemContainerZone* AZone) { return AZone && AZone->ItemIndex == ItemIndex; }
  int ItemIndex;
};

// Lets the table controller scroll while something is moved.
class TcxCustomGridTableMovingObject : public TcxCustomGridMovingObject {
  RTL_CLASS(TcxCustomGridTableMovingObject, TcxCustomGridMovingObject)

 public:
  using TcxCustomGridMovingObject::TcxCustomGridMovingObject;
  TcxCustomGridTableController* TableController() const;

 protected:
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
};

class TcxCustomGridTableItemMovingObject : public TcxCustomGridTableMovingObject {
  RTL_CLASS(TcxCustomGridTableItemMovingObject, TcxCustomGridTableMovingObject)

 public:
  using TcxCustomGridTableMovingObject::TcxCustomGridTableMovingObject;
  ~TcxCustomGridTableItemMovingObject() override;

  int DestItemContainerKind() const { return FDestItemContainerKind; }
  void SetDestItemContainerKind(int AValue);
  TcxGridItemContainerZone* DestZone() const { return FDestZone; }
  // Takes AValue; an equal zone is freed and changes nothing.
  void SetDestZone(TcxGridItemContainerZone* AValue);
  int SourceItemContainerKind() const { return FSourceItemContainerKind; }
  void SetSourceItemContainerKind(int AValue) { FSourceItemContainerKind = AValue; }
  TcxCustomGridTableItem* SourceTableItem() const { return static_cast<TcxCustomGridTableItem*>(SourceItem()); }

 protected:
  virtual void CalculateDestParams(TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                                   TcxGridItemContainerZone*& AZone);
  virtual void CheckDestItemContainerKind(int& AValue);
  TcxCustomGridItemsListBox* GetCustomizationFormListBox() override;
  bool IsSourceCustomizationForm() override { return FSourceItemContainerKind == ckCustomizationForm; }
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

 private:
  int FDestItemContainerKind = ckNone;
  TcxGridItemContainerZone* FDestZone = nullptr;  // owned
  int FSourceItemContainerKind = ckNone;
};

}  // namespace grid
