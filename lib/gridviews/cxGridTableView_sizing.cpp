// Header drags that move, group, ungroup and hide columns, and the sizing
// drags of column headers and rows.
#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"

namespace gridviews {

// ---- the hit tests that start a sizing drag ------------------------------------------------------------

lookandfeel::TcxDragAndDropObjectClass TcxGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() const {
  // The hit test builds nothing itself: it hands back a captureless factory, and whoever calls
  // that with a control gets the column sizing object.
  return [](lookandfeel::TcxControl* AControl) -> lookandfeel::TcxDragAndDropObject* {
    return rtl::Create<TcxGridColumnHorzSizingObject>(AControl);
  };
}

lookandfeel::TcxDragAndDropObjectClass TcxGridRowSizingEdgeHitTest::DragAndDropObjectClass() const {
  return [](lookandfeel::TcxControl* AControl) -> lookandfeel::TcxDragAndDropObject* {
    return rtl::Create<TcxGridRowSizingObject>(AControl);
  };
}

// ---- column header moving ------------------------------------------------------------------------------

TcxGridTableViewInfo* TcxGridColumnHeaderMovingObject::ViewInfo() const {
  // The downcast is unchecked, here and in Controller(), so this drag object may only be used with
  // a table view.
  return static_cast<TcxGridTableViewInfo*>(grid::TcxCustomGridDragAndDropObject::ViewInfo());
}

TcxGridTableController* TcxGridColumnHeaderMovingObject::Controller() const {
  return static_cast<TcxGridTableController*>(grid::TcxCustomGridDragAndDropObject::Controller());
}

// The source column and the container it was picked up from are both read from the hit test.
// AParams must be a column hit test, because the cast does not check it.
void TcxGridColumnHeaderMovingObject::Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) {
  grid::TcxCustomGridTableItemMovingObject::Init(ASourcePoint, AParams);
  auto* hitTest = static_cast<TcxCustomGridColumnHitTest*>(AParams);
  SetSourceItem(hitTest->Column);
  SetSourceItemContainerKind(hitTest->ColumnContainerKind);
}

// Asks the base class first and adds the two places it does not resolve itself: the group-by box,
// then the header. The zone is allocated here and handed to the caller through AZone.
void TcxGridColumnHeaderMovingObject::CalculateDestParams(grid::TcxCustomGridHitTest* AHitTest, int& AContainerKind,
                                                          grid::TcxGridItemContainerZone*& AZone) {
  grid::TcxCustomGridTableItemMovingObject::CalculateDestParams(AHitTest, AContainerKind, AZone);
  if (AContainerKind != ckNone || !AHitTest) return;
  TcxGridTableViewInfo* info = ViewInfo();
  const TPoint p = AHitTest->Pos;
  if (TcxGridGroupByBoxViewInfo* box = info->GroupByBoxViewInfo()) {
    const int zone = box->GetZone(p);
    // A negative zone means the point is not over the box, so the search goes on to the header. If
    // neither matches, both outputs keep what the base class set.
    if (zone >= 0) {
      AZone = new grid::TcxGridItemContainerZone(zone);
      AContainerKind = ckGroupByBox;
      return;
    }
  }
  if (TcxGridHeaderViewInfo* header = info->HeaderViewInfo()) {
    const int zone = header->GetZone(p);
    if (zone >= 0) {
      AZone = new grid::TcxGridItemContainerZone(zone);
      AContainerKind = ckHeader;
    }
  }
}

void TcxGridColumnHeaderMovingObject::CheckDestItemContainerKind(int& AValue) {
  // A column that cannot be grouped sees the box as no destination at all. This is done before the
  // base call, so the base class already works with the corrected kind.
  if (AValue == ckGroupByBox && !SourceItem()->CanGroup()) AValue = ckNone;
  grid::TcxCustomGridTableItemMovingObject::CheckDestItemContainerKind(AValue);
}

// What removal requires depends on where the drag began: leaving the box needs the right to group,
// while leaving the header needs the right to hide plus either active customization or the column
// hiding option.
bool TcxGridColumnHeaderMovingObject::CanRemove() {
  TcxGridColumn* column = SourceItem();
  if (!column->VisibleForCustomization()) return false;
  switch (SourceItemContainerKind()) {
    case ckGroupByBox: return column->CanGroup();
    case ckHeader:
      return column->CanHide() &&
             (Controller()->Customization() || GridView()->OptionsCustomize()->ColumnHiding());
    default: return false;
  }
}

// A column not yet shown in the target container may be dropped at any zone there. One that is
// already in it must really change place.
bool TcxGridColumnHeaderMovingObject::IsValidDestination() {
  TcxGridColumn* column = SourceItem();
  switch (DestItemContainerKind()) {
    case ckHeader: return !column->Visible() || IsValidDestinationForVisibleSource();
    case ckGroupByBox: return column->GroupIndex() == -1 || IsValidDestinationForVisibleSource();
    default: return false;
  }
}

bool TcxGridColumnHeaderMovingObject::IsValidDestinationForVisibleSource() {
  TcxGridColumn* column = SourceItem();
  const int zone = DestZoneIndex();
  switch (DestItemContainerKind()) {
    // Zones count the gaps between items, so the gaps on both sides of the column leave it where
    // it is. With a group index of 1, zones 1 and 2 are refused, while 0 and 3 are accepted.
    case ckGroupByBox: return zone != column->GroupIndex() && zone != column->GroupIndex() + 1;
    case ckHeader:
      // Coming out of the box is a change in itself, even if the column's place among the visible
      // ones stays the same.
      if (SourceItemContainerKind() == ckGroupByBox) return true;
      return zone != column->VisibleIndex() && zone != column->VisibleIndex() + 1;
    default: return false;
  }
}

// Translates a zone, which counts visible columns only, into an index among all columns, hidden
// ones included. A zone past the last visible column puts the column at the very end.
void TcxGridColumnHeaderMovingObject::DoColumnMoving() {
  TcxGridTableView* view = GridView();
  TcxGridColumn* column = SourceItem();
  const int zone = DestZoneIndex();
  if (zone >= view->VisibleColumnCount()) {
    column->SetIndex(view->ColumnCount() - 1);
    return;
  }
  const int target = view->VisibleColumns(zone)->Index();
  // Taking the column out shifts everything behind it down by one. A column at index 1 dropped
  // before the one at index 4 gets 3; from index 6 it gets 4.
  column->SetIndex(column->Index() < target ? target - 1 : target);
}

TRect TcxGridColumnHeaderMovingObject::GetArrowAreaBoundsForHeader(lookandfeel::TcxArrowPlace) {
  TcxGridHeaderViewInfo* header = ViewInfo()->HeaderViewInfo();
  const int zone = DestZoneIndex();
  // The zone after the last header has no item of its own, so a zero-width rectangle on that
  // header's right edge stands for it. An empty header gives its whole bounds.
  if (zone >= header->Count()) {
    if (header->Count() == 0) return header->Bounds;
    TRect r = header->Items(header->Count() - 1)->Bounds;
    r.left = r.right;
    return r;
  }
  return header->Items(zone)->Bounds;
}

void TcxGridColumnHeaderMovingObject::GetArrowAreaBounds(lookandfeel::TcxArrowPlace APlace, TRect& R) {
  if (DestItemContainerKind() != ckGroupByBox) {
    R = GetArrowAreaBoundsForHeader(APlace);
    return;
  }
  TcxGridGroupByBoxViewInfo* box = ViewInfo()->GroupByBoxViewInfo();
  const int zone = DestZoneIndex();
  const int count = box->Count();
  if (zone < count) {
    R = box->Items(zone)->Bounds;
    R.left -= 2;
    if (zone != 0) {
      // The box shows its headers as a staircase: the arrow points between two steps.
      const int shift = -box->GroupByBoxVerOffset() / 2;
      // With a vertical offset of 10 the shift is -5, which lifts the rectangle by half a step.
      // The first header has no step before it and is not shifted.
      R.top += shift;
      R.bottom += shift;
    }
  } else if (count > 0) {
    R = box->Items(count - 1)->Bounds;
    R.left = R.right + 2;
  } else {
    R = box->Bounds;
    R.left += 6;
    R.top += 8;
    R.bottom -= 8;
  }
}

// Only the horizontal limits are replaced by the view's client area; top and bottom stay as the
// base class set them.
void TcxGridColumnHeaderMovingObject::GetArrowsClientRect(TRect& R) {
  grid::TcxCustomGridTableItemMovingObject::GetArrowsClientRect(R);
  const TRect client = ViewInfo()->ClientBounds();
  R.left = client.left;
  R.right = client.right;
}

// Finds the cell by the column's position in its source container. The result is null if that
// container is not there or the column has no item in it, so callers must check.
grid::TcxCustomGridCellViewInfo* TcxGridColumnHeaderMovingObject::GetSourceItemViewInfo() {
  TcxGridColumn* column = SourceItem();
  TcxGridTableViewInfo* info = ViewInfo();
  switch (SourceItemContainerKind()) {
    case ckHeader: {
      TcxGridHeaderViewInfo* header = info->HeaderViewInfo();
      const int index = column->VisibleIndex();
      return header && index >= 0 && index < header->Count() ? header->Items(index) : nullptr;
    }
    case ckGroupByBox: {
      TcxGridGroupByBoxViewInfo* box = info->GroupByBoxViewInfo();
      const int index = column->GroupIndex();
      return box && index >= 0 && index < box->Count() ? box->Items(index) : nullptr;
    }
    default: return grid::TcxCustomGridTableItemMovingObject::GetSourceItemViewInfo();
  }
}

bool TcxGridColumnHeaderMovingObject::DoColumnGrouping() {
  if (!IsValidDestination()) return false;
  TcxGridColumn* column = SourceItem();
  int groupIndex = DestZoneIndex();
  // Moving right within the box first frees the column's own slot. A column at group index 0
  // dropped at zone 2 ends at 1. An ungrouped column has index -1 and uses the zone unchanged.
  if (column->GroupIndex() != -1 && column->GroupIndex() < groupIndex) --groupIndex;
  return column->GroupBy(groupIndex, true);
}

bool TcxGridColumnHeaderMovingObject::DoColumnRemoving() {
  if (!CanRemove()) return false;
  TcxGridColumn* column = SourceItem();
  if (SourceItemContainerKind() == ckHeader) {
    if (!column->CanHide()) return false;
    column->SetVisible(false);
    return true;
  }
  // Out of the group-by box: back as a visible column, unless it went to
  // the form or the view lets columns hide.
  const bool keepHidden = DestItemContainerKind() == ckCustomizationForm ||
                          (GridView()->OptionsCustomize()->ColumnHiding() && column->CanHide()) ||
                          Controller()->Customization();
  // Group index -1 means ungrouped, and the second argument says whether the column is shown
  // afterwards. Active customization also keeps it hidden.
  return column->GroupBy(-1, !keepHidden);
}

void TcxGridColumnHeaderMovingObject::EndDragAndDrop(bool Accepted) {
  grid::TcxCustomGridTableItemMovingObject::EndDragAndDrop(Accepted);
  if (!Accepted) return;
  TcxGridTableView* view = GridView();
  TcxGridColumn* column = SourceItem();
  // Remembered before anything changes, so the end of the method can tell whether the grouping was
  // altered.
  const int groupIndex = column->GroupIndex();
  bool changed = false;
  switch (DestItemContainerKind()) {
    case ckHeader: {
      if (!IsValidDestination()) break;
      // Computed once and kept, because the same flag picks both the opening and the closing call.
      // Testing again after SetGroupIndex(-1) could pair them wrongly.
      const bool ungroup = SourceItemContainerKind() == ckGroupByBox && column->CanGroup();
      if (ungroup)
        view->BeginGroupingUpdate();
      else
        view->BeginUpdate();
      grid::TryFinally(
          [&] {
            // The move comes first because the zone was counted against the columns visible during
            // the drag. Showing the column earlier could make VisibleColumns(zone) return a
            // different neighbour.
            DoColumnMoving();
            if (ungroup) column->SetGroupIndex(-1);
            column->SetVisible(true);
          },
          [&] {
            if (ungroup)
              view->EndGroupingUpdate();
            else
              view->EndUpdate();
          });
      changed = true;
      break;
    }
    case ckGroupByBox: changed = DoColumnGrouping(); break;
    // Every other destination, including none at all, is treated as an attempt to remove the
    // column; CanRemove() decides whether anything happens.
    default: changed = DoColumnRemoving(); break;
  }
  // This depends on the group index alone, while the position event below needs a successful
  // change. A refused drop therefore raises no event.
  if (column->GroupIndex() != groupIndex) Controller()->MakeFocusedRecordVisible();
  if (changed) view->DoColumnPosChanged(column);
}

// ---- sizing ----------------------------------------------------------------------------------------------

void TcxCustomGridSizingObject::Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) {
  grid::TcxCustomGridDragAndDropObject::Init(ASourcePoint, AParams);
  // Starting at the source point makes the delta zero until the mouse moves.
  FDestPointX = ASourcePoint.x;
  FDestPointY = ASourcePoint.y;
}

int TcxCustomGridSizingObject::GetDeltaSize() {
  return GetIsHorizontalSizing() ? FDestPointX - SourcePoint.x : FDestPointY - SourcePoint.y;
}

// The sizing mark is placed from the current destination point, so SetDirty must run before the
// new value is stored: inverting the old mark away needs the old coordinate. An unchanged value
// returns early and avoids a repaint. SetDestPointY follows the same order.
void TcxCustomGridSizingObject::SetDestPointX(int AValue) {
  if (FDestPointX == AValue) return;
  SetDirty(true);
  FDestPointX = AValue;
}

void TcxCustomGridSizingObject::SetDestPointY(int AValue) {
  if (FDestPointY == AValue) return;
  SetDirty(true);
  FDestPointY = AValue;
}

ui::TCursor TcxCustomGridSizingObject::GetDragAndDropCursor(bool) {
  return GetIsHorizontalSizing() ? grid::crcxGridHorzSize : grid::crcxGridVertSize;
}

void TcxCustomGridSizingObject::DirtyChanged() {
  grid::TcxCustomGridDragAndDropObject::DirtyChanged();
  // Inverting the same rectangle twice restores the pixels, so one routine both draws and erases
  // the mark. That works only while the bounds are the same for both calls.
  if (core::TcxCanvas* canvas = Canvas()) canvas->InvertRect(GetSizingMarkBounds());
}

// Only the coordinate along the sizing axis is followed. Accepted is set before the base call,
// which can still change it.
void TcxCustomGridSizingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  if (GetIsHorizontalSizing())
    SetDestPointX(P.x);
  else
    SetDestPointY(P.y);
  Accepted = true;
  grid::TcxCustomGridDragAndDropObject::DragAndDrop(P, Accepted);
}

void TcxCustomGridSizingObject::BeforeScrolling() {
  grid::TcxCustomGridDragAndDropObject::BeforeScrolling();
  // Scrolling would move the pixels beneath the inverted mark, so the drag is ended as not
  // accepted.
  Site()->FinishDragAndDrop(false);
}

TRect TcxCustomGridSizingObject::GetSizingMarkBounds() {
  return GetIsHorizontalSizing() ? GetHorzSizingMarkBounds() : GetVertSizingMarkBounds();
}

// The mark's right edge lies at the item's future right edge, and its thickness extends to the
// left. With the item at 100, a size of 80 and a mark 2 wide, it covers 178 to 180. It runs from
// the item's top to the bottom of the view, less the bottom parts of a table view.
TRect TcxCustomGridSizingObject::GetHorzSizingMarkBounds() {
  const TRect item = GetSizingItemBounds();
  grid::TcxCustomGridViewInfo* info = ViewInfo();
  TRect r{};
  r.right = item.left + GetCurrentSize();
  r.left = r.right - GetSizingMarkWidth();
  r.top = item.top;
  r.bottom = info->Bounds.bottom;
  if (auto* table = dynamic_cast<grid::TcxCustomGridTableViewInfo*>(info)) r.bottom -= table->PartsBottomHeight();
  return r;
}

// The same idea turned on its side: the mark spans the full view width and its bottom edge lies at
// the item's future bottom.
TRect TcxCustomGridSizingObject::GetVertSizingMarkBounds() {
  const TRect item = GetSizingItemBounds();
  const TRect bounds = ViewInfo()->Bounds;
  TRect r{bounds.left, 0, bounds.right, 0};
  r.bottom = item.top + GetCurrentSize();
  r.top = r.bottom - GetSizingMarkWidth();
  return r;
}

void TcxCustomGridColumnSizingObject::Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) {
  TcxCustomGridSizingObject::Init(ASourcePoint, AParams);
  FColumn = static_cast<TcxCustomGridColumnHitTest*>(AParams)->Column;
}

// Null when there is no header or the column is not among its items. The methods that use it each
// have a fallback for that.
TcxGridColumnHeaderViewInfo* TcxCustomGridColumnSizingObject::GetColumnHeaderViewInfo() {
  auto* info = static_cast<TcxGridTableViewInfo*>(ViewInfo());
  TcxGridHeaderViewInfo* header = info->HeaderViewInfo();
  const int index = FColumn->VisibleIndex();
  return header && index >= 0 && index < header->Count() ? header->Items(index) : nullptr;
}

TRect TcxCustomGridColumnSizingObject::GetSizingItemBounds() {
  TcxGridColumnHeaderViewInfo* item = GetColumnHeaderViewInfo();
  return item ? item->Bounds : TRect{};
}

// Turns the width of the header on screen into the column's own width. A header 120 wide with 15
// additional gives 105; without a header the width passes through unchanged.
int TcxGridColumnHorzSizingObject::CalculateRealWidth(int AWidth) {
  TcxGridColumnHeaderViewInfo* item = GetColumnHeaderViewInfo();
  return item ? AWidth - item->Container()->GetColumnAdditionalWidth(Column()) : AWidth;
}

int TcxGridColumnHorzSizingObject::GetCurrentSize() {
  int size = TcxCustomGridColumnSizingObject::GetCurrentSize();
  // CheckWidth receives the size by reference and can adjust it, so the mark is drawn at the
  // adjusted width and not at the raw mouse position.
  if (TcxGridColumnHeaderViewInfo* item = GetColumnHeaderViewInfo()) item->CheckWidth(size);
  return size;
}

void TcxGridColumnHorzSizingObject::BeginDragAndDrop() {
  const TRect bounds = GetSizingItemBounds();
  // The displayed width is stored as the starting point, and EndDragAndDrop compares against it.
  // The controller knows the column being sized from here until the drag ends.
  SetOriginalSize(bounds.right - bounds.left);
  static_cast<TcxGridTableController*>(Controller())->SetHorzSizingColumn(Column());
  TcxCustomGridColumnSizingObject::BeginDragAndDrop();
}

void TcxGridColumnHorzSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridColumnSizingObject::EndDragAndDrop(Accepted);
  // Cleared before the test of Accepted, so that a cancelled drag does not leave the column
  // registered with the controller.
  static_cast<TcxGridTableController*>(Controller())->SetHorzSizingColumn(nullptr);
  const int size = CurrentSize();
  // Both sizes are displayed widths, so they compare directly. Without a real change the width is
  // not forced and no event is raised.
  if (!Accepted || size == OriginalSize()) return;
  TcxGridColumn* column = Column();
  column->ForceWidth(CalculateRealWidth(size));
  if (auto* view = dynamic_cast<TcxGridTableView*>(GridView())) view->DoColumnSizeChanged(column);
}

void TcxGridRowSizingObject::Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) {
  TcxCustomGridSizingObject::Init(ASourcePoint, AParams);
  // Both casts are unchecked: the hit test must be a record hit test whose record is a row of this
  // view.
  FRow = static_cast<TcxCustomGridRow*>(static_cast<grid::TcxGridRecordHitTest*>(AParams)->GridRecord());
}

// Looks the row up anew on each call instead of keeping its view info. The result can be null, and
// callers skip their work then.
TcxCustomGridRowViewInfo* TcxGridRowSizingObject::GetRowViewInfo() {
  auto* info = static_cast<TcxGridTableViewInfo*>(ViewInfo());
  return FRow ? static_cast<TcxCustomGridRowViewInfo*>(info->RecordsViewInfo()->GetRealItem(FRow)) : nullptr;
}

int TcxGridRowSizingObject::GetCurrentSize() {
  int size = TcxCustomGridSizingObject::GetCurrentSize();
  if (TcxCustomGridRowViewInfo* row = GetRowViewInfo()) row->CheckRowHeight(size);
  return size;
}

TRect TcxGridRowSizingObject::GetSizingItemBounds() {
  TcxCustomGridRowViewInfo* row = GetRowViewInfo();
  return row ? row->Bounds : TRect{};
}

void TcxGridRowSizingObject::BeginDragAndDrop() {
  // The starting height comes from GetRowHeight and not from Bounds, which matches the
  // SetRowHeight call that ends the drag.
  if (TcxCustomGridRowViewInfo* row = GetRowViewInfo()) SetOriginalSize(row->GetRowHeight());
  TcxCustomGridSizingObject::BeginDragAndDrop();
}

void TcxGridRowSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridSizingObject::EndDragAndDrop(Accepted);
  if (!Accepted) return;
  // Stored even when unchanged: the height becomes the row's own.
  if (TcxCustomGridRowViewInfo* row = GetRowViewInfo()) row->SetRowHeight(CurrentSize());
}

}  // namespace gridviews
