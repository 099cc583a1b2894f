/*
 * Adds a draggable header to the row view by swapping in its own controller, painter and view info
 * through the class getters of HeaderRowView. The view info owns the header part, which rebuilds
 * one cell per visible item at each calculation. A hit on a cell carries its item and position and
 * names the moving object's factory; that object takes its source from the hit, turns later hits
 * into insertion zones and changes the item's index or visibility when the drag ends. The static
 * counters and the removable switch are shared by all instances, so a test that uses them has to
 * reset them.
 */
#pragma once
// The row view with a stand-in item header: a strip of one header cell per
// visible item above the rows. Pressing a header and dragging starts an
// item moving object; a drop on the header shows or moves the item there, a
// drop on the customization form hides it. The view's customization form
// has one items page ("Columns") whose rows drag the same object.
#include <memory>
#include <vector>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomizationForm.h"
#include "lib/grid/cxGridDragAndDrop.h"
#include "tests/grid/support/grid_row_view.h"

namespace grid_test {

// Must differ from grid::ckCustomizationForm, since the end of a drag chooses between hiding and
// moving by this kind.
constexpr int ckRowHeader = 2;
// The moving object recognises a header hit by its class, not by this code.
constexpr int htRowHeader = 200;

// Declared ahead because the hit test takes its address before the moving object's class exists;
// the definition follows that class.
lookandfeel::TcxDragAndDropObject* MakeRowItemMovingObject(lookandfeel::TcxControl* AControl);

class RowHeaderHitTest : public grid::TcxCustomGridViewHitTest {
  RTL_CLASS(RowHeaderHitTest, grid::TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htRowHeader; }
  // Naming a factory here is what lets a press on a header turn into an item drag.
  lookandfeel::TcxDragAndDropObjectClass DragAndDropObjectClass() const override { return &MakeRowItemMovingObject; }
  void Assign(grid::TcxCustomGridHitTest* ASource) override {
    grid::TcxCustomGridViewHitTest::Assign(ASource);
    // A source of another class has no item to give, so Item and VisibleIndex then keep their
    // former values.
    if (auto* s = dynamic_cast<RowHeaderHitTest*>(ASource)) {
      Item = s->Item;
      VisibleIndex = s->VisibleIndex;
    }
  }
  grid::TcxCustomGridTableItem* Item = nullptr;
  int VisibleIndex = -1;
};

class RowHeaderPart;

// Remembers its item and its position among the visible ones as they were at construction. It is
// never updated: a change of order or visibility shows when the header part builds new cells.
class RowHeaderCell : public grid::TcxCustomGridViewCellViewInfo {
 public:
  RowHeaderCell(grid::TcxCustomGridViewInfo* AInfo, grid::TcxCustomGridTableItem* AItem, int AVisibleIndex)
      : grid::TcxCustomGridViewCellViewInfo(AInfo), item(AItem), visibleIndex(AVisibleIndex) {}
  grid::TcxCustomGridTableItem* item;
  int visibleIndex;
  // Defined after the painter, which in turn needs this class complete for its cast.
  grid::TcxGridCellPainterClass GetPainterClass() override;

 protected:
  rtl::String GetText() override { return item->Caption(); }
  grid::TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<RowHeaderHitTest>();
  }
  // The cast holds because GetHitTestInstance above supplies this very class. Item and
  // VisibleIndex are written on each hit, so values from an earlier hit cannot leak into a drag.
  void InitHitTest(grid::TcxCustomGridHitTest* AHitTest) override {
    grid::TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
    auto* hit = static_cast<RowHeaderHitTest*>(AHitTest);
    hit->GridView = GridView();
    hit->Item = item;
    hit->VisibleIndex = visibleIndex;
  }
};

class RowHeaderCellPainter : public grid::TcxCustomGridCellPainter {
 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  void Paint() override {
    auto* cell = static_cast<RowHeaderCell*>(ViewInfo());
    // The text area is the cell less 2 pixels at either side: a cell from 80 to 140 puts its
    // caption between 82 and 138.
    const ui::TRect r = cell->Bounds;
    cell->GridView()->LookAndFeelPainter()->DrawHeader(
        Canvas(), r, ui::TRect{r.left + 2, r.top, r.right - 2, r.bottom}, {}, core::cxBordersAll,
        lookandfeel::TcxButtonState::cxbsNormal, ui::TAlignment::taLeftJustify, core::vaCenter, false, false,
        cell->item->Caption(), cell->GridView()->Control()->Font(),
        cell->GridView()->LookAndFeelPainter()->DefaultHeaderTextColor(),
        cell->GridView()->LookAndFeelPainter()->DefaultHeaderColor());
  }
};

// Inline because it stands outside the class in a header that several tests may include.
inline grid::TcxGridCellPainterClass RowHeaderCell::GetPainterClass() {
  return &grid::MakeGridCellPainter<RowHeaderCellPainter>;
}

class RowHeaderPart : public grid::TcxCustomGridPartViewInfo {
 public:
  using grid::TcxCustomGridPartViewInfo::TcxCustomGridPartViewInfo;
  grid::TcxGridPartAlignment GetAlignment() override { return grid::TcxGridPartAlignment::gpaTop; }
  bool GetIsAutoWidth() override { return true; }
  bool GetIsScrollable() override { return false; }
  // Owned here and thrown away by each Calculate, so a cell pointer is good only until the next
  // calculation.
  std::vector<std::unique_ptr<RowHeaderCell>> cells;
  // Null for an item without a header cell, such as a hidden one.
  RowHeaderCell* CellOf(grid::TcxCustomGridTableItem* AItem) {
    for (auto& cell : cells)
      if (cell->item == AItem) return cell.get();
    return nullptr;
  }
  // The insertion line before visible item AIndex (after the last for the count).
  ui::TRect InsertionBounds(int AIndex) {
    // The line has no width, left and right being equal. With cells at 0 to 80 and 80 to 140,
    // index 1 gives x 80 and index 2, the count, gives x 140. Without cells it falls back to the
    // left edge of the strip.
    if (cells.empty()) return ui::TRect{Bounds.left, Bounds.top, Bounds.left, Bounds.bottom};
    if (AIndex < static_cast<int>(cells.size())) {
      const ui::TRect r = cells[static_cast<size_t>(AIndex)]->Bounds;
      return ui::TRect{r.left, r.top, r.left, r.bottom};
    }
    const ui::TRect r = cells.back()->Bounds;
    return ui::TRect{r.right, r.top, r.right, r.bottom};
  }
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override {
    // The base goes first because it sets Bounds, from which the cells take their height.
    grid::TcxCustomGridPartViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
    cells.clear();
    grid::TcxCustomGridTableView* view = TableViewInfo()->TableView();
    int x = ALeft;
    for (int i = 0; i < view->VisibleItemCount(); ++i) {
      grid::TcxCustomGridTableItem* item = view->VisibleItems(i);
      cells.push_back(std::make_unique<RowHeaderCell>(GridViewInfo(), item, i));
      // Cells stand side by side at their items' widths: widths of 80 and 60 from a left of 0
      // start at 0 and 80, and the next would start at 140. AWidth neither stretches nor cuts
      // them.
      cells.back()->Calculate(x, ATop, item->Width(), Bounds.bottom - Bounds.top);
      x += item->Width();
    }
  }
  // Null beside the cells too, so a point on the empty strip past the last one is not a header
  // hit.
  grid::TcxCustomGridHitTest* GetHitTest(const ui::TPoint& P) override {
    for (auto& cell : cells)
      if (grid::TcxCustomGridHitTest* hit = cell->GetHitTest(P)) return hit;
    return nullptr;
  }
  void PaintCells(core::TcxCanvas* ACanvas) {
    // The strip is filled first; filling it later would wipe out the cells.
    ACanvas->FillRect(Bounds, GridView()->LookAndFeelPainter()->DefaultHeaderBackgroundColor());
    for (auto& cell : cells) cell->Paint(ACanvas);
  }

 protected:
  int CalculateHeight() override { return 20; }
};

class HeaderRowTableViewInfo : public RowTableViewInfo {
 public:
  using RowTableViewInfo::RowTableViewInfo;
  // The base's destructor cannot reach this class's DestroyViewInfos.
  ~HeaderRowTableViewInfo() override {
    // Still set only if DestroyViewInfos has not run, as that clears the pointer after freeing it;
    // this keeps the header from being freed twice.
    if (header) header->Free();
    header = nullptr;
  }
  // Valid between CreateViewInfos and DestroyViewInfos, null otherwise.
  RowHeaderPart* Header() const { return header; }

 protected:
  void CreateViewInfos() override {
    RowTableViewInfo::CreateViewInfos();
    header = rtl::Create<RowHeaderPart>(this);
  }
  void DestroyViewInfos() override {
    if (header) header->Free();
    header = nullptr;
    RowTableViewInfo::DestroyViewInfos();
  }
  void Calculate() override {
    // The header is calculated on both sides of the base: the first pass gives it bounds before
    // the rows are laid out, the second rebuilds it on what the base has settled. Cells fetched
    // between the two passes are gone afterwards.
    header->MainCalculate();
    RowTableViewInfo::Calculate();
    header->MainCalculate();
  }

 private:
  RowHeaderPart* header = nullptr;
};

class HeaderRowPainter : public grid::TcxCustomGridTablePainter {
 public:
  using grid::TcxCustomGridTablePainter::TcxCustomGridTablePainter;
  static inline int painted = 0;

 protected:
  void PaintContent() override {
    ++painted;
    grid::TcxCustomGridTablePainter::PaintContent();
    RowHeaderPart* header = static_cast<HeaderRowTableViewInfo*>(TableViewInfo())->Header();
    header->PaintCells(Canvas());
    // Takes the strip out of the area the background still has to fill, which would otherwise
    // paint over the header.
    ExcludeFromBackground(header->Bounds);
  }
};

// The moving object of the stand-in header and of the form's rows.
class RowItemMovingObject : public grid::TcxCustomGridTableItemMovingObject {
  RTL_CLASS(RowItemMovingObject, grid::TcxCustomGridTableItemMovingObject)

 public:
  using grid::TcxCustomGridTableItemMovingObject::TcxCustomGridTableItemMovingObject;
  // Items that may leave the view (besides the last visible one's rule).
  static inline bool removable = true;
  // Times the drag turned dirty.
  static inline int dirtied = 0;

  void Init(const ui::TPoint& P, grid::TcxCustomGridHitTest* AParams) override {
    grid::TcxCustomGridTableItemMovingObject::Init(P, AParams);
    // The class of the hit tells where the drag began. Any other hit leaves the source as the base
    // set it.
    if (auto* header = dynamic_cast<RowHeaderHitTest*>(AParams)) {
      SetSourceItem(header->Item);
      SetSourceItemContainerKind(ckRowHeader);
    } else if (auto* list = dynamic_cast<grid::TcxGridTableItemsListBoxHitTest*>(AParams)) {
      SetSourceItem(list->Item);
      SetSourceItemContainerKind(grid::ckCustomizationForm);
    }
  }
  // The cast requires the dragged item's view to be a HeaderRowView or a class built on it.
  RowHeaderPart* Header() const { return static_cast<HeaderRowTableViewInfo*>(ViewInfo())->Header(); }
  // The cursor the drag shows for a drop answer.
  ui::TCursor CursorFor(bool AAccepted) { return GetDragAndDropCursor(AAccepted); }

 protected:
  bool CanRemove() override { return removable && SourceTableItem()->CanHide(); }
  void GetArrowAreaBounds(lookandfeel::TcxArrowPlace, ui::TRect& R) override {
    // Without a zone the arrows fall back to the line before the first item.
    R = Header()->InsertionBounds(DestZone() ? DestZone()->ItemIndex : 0);
  }
  grid::TcxCustomGridCellViewInfo* GetSourceItemViewInfo() override {
    // An item dragged from the form has no header cell to show as its source, hence null.
    return SourceItemContainerKind() == ckRowHeader ? Header()->CellOf(SourceTableItem()) : nullptr;
  }
  // Speaks for header drops alone; a drop on the form is told by its container kind in
  // EndDragAndDrop.
  bool IsValidDestination() override { return DestItemContainerKind() == ckRowHeader && DestZone(); }
  void CalculateDestParams(grid::TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                           grid::TcxGridItemContainerZone*& AZone) override {
    if (auto* header = dynamic_cast<RowHeaderHitTest*>(AHitTest)) {
      RowHeaderCell* cell = Header()->CellOf(header->Item);
      // The cell's middle decides between inserting before and after it. For visible item 1 from
      // 80 to 140 the middle is 110: x 109 gives zone 1, x 110 gives zone 2.
      const int middle = (cell->Bounds.left + cell->Bounds.right) / 2;
      AContainerKind = ckRowHeader;
      AZone = new grid::TcxGridItemContainerZone(header->VisibleIndex + (AHitTest->Pos.x >= middle ? 1 : 0));
      return;
    }
    grid::TcxCustomGridTableItemMovingObject::CalculateDestParams(AHitTest, AContainerKind, AZone);
  }
  void DirtyChanged() override {
    // Counts the turns to dirty and not the turns back.
    if (Dirty()) ++dirtied;
    grid::TcxCustomGridTableItemMovingObject::DirtyChanged();
  }
  void EndDragAndDrop(bool Accepted) override {
    // Kind, zone and item are copied before the base call, because that call ends the drag whose
    // state they belong to.
    const int kind = DestItemContainerKind();
    const int zone = DestZone() ? DestZone()->ItemIndex : -1;
    grid::TcxCustomGridTableItem* item = SourceTableItem();
    grid::TcxCustomGridTableItemMovingObject::EndDragAndDrop(Accepted);
    if (!Accepted || !item) return;
    grid::TcxCustomGridTableView* view = item->GridView();
    if (kind == grid::ckCustomizationForm) {
      // Only the visibility changes, so the item keeps its index among all items.
      item->SetVisible(false);
    } else if (kind == ckRowHeader) {
      // The zone counts visible items while SetIndex counts hidden ones too, so it is translated.
      // With A, hidden B and C, zone 1 means C and gives index 2; zone 2, past the last visible
      // item, gives the item count 3.
      int index = zone < view->VisibleItemCount() ? view->VisibleItems(zone)->Index() : view->ItemCount();
      // Taking the item out moves those behind it down by one. In A, B, C, D, dropping A before C
      // gives target 2, less 1 is 1, and the order becomes B, A, C, D.
      if (item->Index() < index) --index;
      // One lock around both changes, so the view does not update with the item moved but not yet
      // shown.
      view->BeginUpdate();
      item->SetIndex(index);
      item->SetVisible(true);
      view->EndUpdate();
    }
  }
};

inline lookandfeel::TcxDragAndDropObject* MakeRowItemMovingObject(lookandfeel::TcxControl* AControl) {
  return rtl::Create<RowItemMovingObject>(AControl);
}

class RowItemsListBox : public grid::TcxCustomGridTableItemsListBox {
  RTL_CLASS(RowItemsListBox, grid::TcxCustomGridTableItemsListBox)

 public:
  using grid::TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox;

 protected:
  // The same factory as the header's; the object's Init tells the two sources apart by the hit it
  // is given.
  lookandfeel::TcxDragAndDropObjectClass GetItemMovingObjectClass() override { return &MakeRowItemMovingObject; }
};

class RowCustomizationForm : public grid::TcxCustomGridTableCustomizationForm {
  RTL_CLASS(RowCustomizationForm, grid::TcxCustomGridTableCustomizationForm)

 public:
  using grid::TcxCustomGridTableCustomizationForm::TcxCustomGridTableCustomizationForm;
  ~RowCustomizationForm() override {
    ++destroyed;
    // Notes a form destroyed while its own hook timer event is still running. It is asked here
    // because the base part is still alive in this destructor.
    if (InHookTimerEvent()) ++destroyedInsideItsEvent;
  }
  static inline int destroyed = 0;
  static inline int destroyedInsideItsEvent = 0;

 protected:
  rtl::String GetItemsPageCaption() override { return u"Columns"; }
  grid::TcxCustomGridTableItemsListBoxClass GetItemsListBoxClass() override {
    // The return type is spelled out because the class value promises the base list box, while
    // Create yields the derived one.
    return [](rtl::TComponent* AOwner) -> grid::TcxCustomGridTableItemsListBox* {
      return rtl::Create<RowItemsListBox>(AOwner);
    };
  }
};

class HeaderRowController : public RowController {
 public:
  using RowController::RowController;
  grid::TcxCustomGridCustomizationFormClass GetCustomizationFormClass() override {
    return [](grid::TcxCustomGridController* AController) -> grid::TcxCustomGridCustomizationForm* {
      return rtl::Create<RowCustomizationForm>(AController);
    };
  }
};

class HeaderRowView : public RowView {
  RTL_CLASS(HeaderRowView, RowView)

 public:
  using RowView::RowView;
  // Sound only while GetViewInfoClass below names this view info. The painter and the moving
  // object make the same cast, so a derived view that replaces the view info must keep it a
  // HeaderRowTableViewInfo.
  HeaderRowTableViewInfo* HeaderInfo() const { return static_cast<HeaderRowTableViewInfo*>(ViewInfo()); }
  RowHeaderPart* Header() const { return HeaderInfo()->Header(); }

 protected:
  grid::TcxGridControllerClass GetControllerClass() override {
    return &grid::MakeGridController<HeaderRowController>;
  }
  grid::TcxGridPainterClass GetPainterClass() override { return &grid::MakeGridPainter<HeaderRowPainter>; }
  grid::TcxGridViewInfoClass GetViewInfoClass() override { return &grid::MakeGridViewInfo<HeaderRowTableViewInfo>; }
};

}  // namespace grid_test
