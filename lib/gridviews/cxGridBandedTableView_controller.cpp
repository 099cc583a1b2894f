// The banded controller: focus moving in reading and tab order, Up and Down
// inside a record of several lines, the pressed band header, widths kept
// while a band or column is force-sized, and the design commands for bands.
#include "lib/gridviews/cxGridBandedTableView_controller.h"

#include <algorithm>
#include <cstdlib>

#include "lib/core/cxClasses.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/win/constants.h"

namespace gridviews {

namespace {

// A weak link to the view for the length of a handler that may free it.
struct BandedViewLink {
  // The link is registered on construction and given back in the destructor, so each handler that
  // holds one releases it on every return path. Copying is deleted because two copies would remove
  // the same link twice.
  explicit BandedViewLink(rtl::TObject* AObject) : link(core::cxAddObjectLink(AObject)) {}
  ~BandedViewLink() { core::cxRemoveObjectLink(link); }
  BandedViewLink(const BandedViewLink&) = delete;
  BandedViewLink& operator=(const BandedViewLink&) = delete;
  // Ref is read afresh on each call, so the test has to be repeated after every step that may run
  // user code; an earlier answer proves nothing later.
  bool Alive() const { return link && link->Ref; }
  core::TcxObjectLink* link;
};

// Where the reading-order walk stands: a band, one of its visible rows and a
// visible column index in it; without a current column after a band change.
struct NeighborCursor {
  TcxGridBand* band = nullptr;
  int rowIndex = -1;
  // While hasColumn is false this index lies just outside the row: -1 when walking forward, the
  // row's visible count when walking backward. One step then lands on the first or the last
  // column.
  int colIndex = -1;
  bool hasColumn = false;
  // Needs a band and a rowIndex within its visible rows; nothing is checked here.
  TcxGridBandRow* row() const { return band->Rows()->VisibleItems(rowIndex); }
};

bool bandHasVisibleRow(TcxGridBand* ABand) { return ABand->Rows()->VisibleCount() > 0; }

// The band's place among its visible siblings (the visible root bands for a root band).
int bandVisibleColIndex(TcxGridBand* ABand) {
  if (TcxGridBand* parent = ABand->ParentBand()) return parent->VisibleColIndexOf(ABand);
  return ABand->VisibleRootIndex();
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------------------

TcxGridBandedTableController::TcxGridBandedTableController(grid::TcxCustomGridView* AGridView)
    : TcxGridTableController(AGridView) {}

TcxGridBandedTableController::~TcxGridBandedTableController() {
  // The popup exists only if BandsCustomizationPopup was called, hence the test.
  if (FBandsCustomizationPopup) FBandsCustomizationPopup->Free();
}

// The cast is unchecked. It holds because TcxGridBandedTableView::GetControllerClass is what pairs
// this controller with its view.
TcxGridBandedTableView* TcxGridBandedTableController::GridView() const {
  return static_cast<TcxGridBandedTableView*>(TcxGridTableController::GridView());
}

// Created on the first call and kept; later calls return the same popup until the controller is
// destroyed.
TcxGridBandsCustomizationPopup* TcxGridBandedTableController::BandsCustomizationPopup() {
  if (!FBandsCustomizationPopup) FBandsCustomizationPopup = GetBandsCustomizationPopupClass()(GridView());
  return FBandsCustomizationPopup;
}

// ---- the pressed band --------------------------------------------------------------------------------------

void TcxGridBandedTableController::InvalidateBandHeader(TcxGridBand* ABand) {
  // Accepts null, so SetPressedBand can pass both the old and the new band without testing them.
  if (!ABand || !ABand->ActuallyVisible()) return;
  TcxGridTableViewInfo* info = ViewInfo();
  // During a calculation the view info is still being built, so its parts are not looked up then.
  if (!info || info->IsCalculating()) return;
  auto* header = dynamic_cast<TcxGridBandedHeaderViewInfo*>(info->HeaderViewInfo());
  TcxGridBandsViewInfo* bands = header ? header->BandsViewInfo() : nullptr;
  TcxGridBandViewInfo* band = bands ? bands->ItemOf(ABand) : nullptr;
  // A header that has not been calculated yet has no area to repaint.
  if (band && band->HeaderViewInfo()->Calculated()) band->HeaderViewInfo()->Invalidate();
}

// The drag is cancelled while the column pointer is still set. The field is compared a second time
// because cancelling may already have changed it; after that no pointer to the removed column
// remains here when the base class takes over.
void TcxGridBandedTableController::ItemRemoved(grid::TcxCustomGridTableItem* AItem) {
  if (FVertSizingColumn == AItem) CancelDragAndDrop();
  if (FVertSizingColumn == AItem) FVertSizingColumn = nullptr;
  TcxGridTableController::ItemRemoved(AItem);
}

// The same order as in ItemRemoved for the three band pointers: cancel first, then clear whichever
// still names the removed band. One band can be held by several of them at once, so each is tested
// on its own.
void TcxGridBandedTableController::BandRemoved(TcxGridBand* ABand) {
  if (FPressedBand == ABand || FMovingBand == ABand || FSizingBand == ABand) CancelDragAndDrop();
  if (FPressedBand == ABand) FPressedBand = nullptr;
  if (FMovingBand == ABand) FMovingBand = nullptr;
  if (FSizingBand == ABand) FSizingBand = nullptr;
}

void TcxGridBandedTableController::SetPressedBand(TcxGridBand* AValue) {
  if (FPressedBand == AValue) return;
  TcxGridBand* previous = FPressedBand;
  // The field changes before either header is invalidated, so a repaint of the old header already
  // finds it released.
  FPressedBand = AValue;
  InvalidateBandHeader(previous);
  InvalidateBandHeader(FPressedBand);
}

// ---- focus moving ------------------------------------------------------------------------------------------

int TcxGridBandedTableController::FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                               bool AFollowVisualOrder, bool& ACycleChanged) {
  // Both searches take and return visible column indexes, with -1 for no result, and both set
  // ACycleChanged on every path.
  return AFollowVisualOrder ? FindNextItemFollowVisualOrder(AFocusedItemIndex, AGoForward, AGoOnCycle, ACycleChanged)
                            : FindNextItemTabOrder(AFocusedItemIndex, AGoForward, AGoOnCycle, ACycleChanged);
}

// Fills AList with the columns that follow AColumn in reading order, or with the whole walk from
// the near end when AColumn is null. Take band A with rows (a1, a2) and (a3), and band B with rows
// (b1) and (b2), each row one line high: forward from a1 the list is a2, b1, a3, b2. Focusability
// is left to the caller.
void TcxGridBandedTableController::GetColumnNeighbors(TcxGridBandedColumn* AColumn, bool AGoForward,
                                                      std::vector<TcxGridBandedColumn*>& AList) {
  AList.clear();
  // A column without a visible place gives an empty list, because AList was cleared first.
  // FindNextItemFollowVisualOrder then goes on to its cycle pass, if cycling is allowed.
  if (AColumn && (!AColumn->GetActuallyVisible() || !AColumn->Position()->Row() ||
                  AColumn->Position()->VisibleColIndex() < 0))
    return;
  TcxGridBands* bands = GridView()->Bands();
  const int bandCount = bands->VisibleBottomItemCount();
  if (bandCount == 0) return;

  NeighborCursor cursor;
  if (AColumn) {
    cursor.band = AColumn->Position()->Band();
    cursor.rowIndex = AColumn->Position()->VisibleRowIndex();
    cursor.colIndex = AColumn->Position()->VisibleColIndex();
    cursor.hasColumn = true;
  } else {
    // Without a column the walk starts at the first band with a visible row going forward, or at
    // the last such band and its last row going backward.
    for (int i = 0; i < bandCount; ++i) {
      TcxGridBand* band = bands->VisibleBottomItems(AGoForward ? i : bandCount - 1 - i);
      if (!bandHasVisibleRow(band)) continue;
      cursor.band = band;
      cursor.rowIndex = AGoForward ? 0 : band->Rows()->VisibleCount() - 1;
      // The index starts one step outside the row. Going backward in a row of three visible
      // columns it starts at 3, and the first step returns column 2.
      cursor.colIndex = AGoForward ? -1 : cursor.row()->VisibleCount();
      break;
    }
    if (!cursor.band) return;
  }
  // The walk moves by the band's index among the visible bottom bands, so a band outside that
  // sequence cannot serve as a start.
  if (cursor.band->VisibleBottomIndex() < 0 || cursor.rowIndex < 0) return;

  TcxGridBand* firstNonEmpty = bands->FirstVisibleNonEmpty();
  TcxGridBand* lastNonEmpty = bands->LastVisibleNonEmpty();
  const int maxRowCount = bands->VisibleRowCount();

  // The next column from the cursor, moving the cursor there; none at the end.
  auto nextColumn = [&]() -> TcxGridBandedColumn* {
    // Every band is met at most once per row index and direction: a walk
    // that finds nothing within that many band changes ends.
    int budget = bandCount * (maxRowCount + 2) + 1;
    for (;;) {
      TcxGridBandRow* row = cursor.row();
      const int count = row->VisibleCount();
      // A row just entered only needs to have a visible column. Otherwise there must be one
      // further on in the walking direction. An empty row fails both tests and the walk goes on to
      // another band.
      if (AGoForward ? ((!cursor.hasColumn && count > 0) || cursor.colIndex < count - 1)
                     : ((!cursor.hasColumn && count > 0) || (cursor.hasColumn && cursor.colIndex > 0))) {
        cursor.colIndex += AGoForward ? 1 : -1;
        cursor.hasColumn = true;
        return row->VisibleItems(cursor.colIndex);
      }
      // Another band: the same line to the right (left), then the next
      // (previous) row from the far side.
      const int r0 = cursor.rowIndex;
      // Bands are matched by line and not by row index, since a row may take several lines and
      // equal row indexes in two bands need not stand at the same height.
      const int line = r0 == -1 ? 0 : cursor.band->Rows()->GetLineIndex(r0);
      bool wrapped = false;
      TcxGridBand* band = cursor.band;
      int rowIndex = r0;
      for (;;) {
        // The budget is renewed for each column searched. With 2 bands and 2 rows it is 2 * (2 +
        // 2) + 1 = 9, so the tenth band change within one search gives up.
        if (--budget < 0) return nullptr;
        const int bandIndex = band->VisibleBottomIndex();
        // Past the last band the walk returns to the first band that has visible rows and takes
        // the row after the one it left. The index is counted from r0, which stays fixed during
        // this search, and not from rows tried in between.
        if (AGoForward && bandIndex == bandCount - 1) {
          band = nullptr;
          for (int i = 0; i < bandCount && !band; ++i)
            if (bandHasVisibleRow(bands->VisibleBottomItems(i))) band = bands->VisibleBottomItems(i);
          rowIndex = r0 + 1;
          wrapped = true;
        } else if (!AGoForward && bandIndex == 0) {
          // The mirror case: from the first band back to the last one with visible rows, one row
          // higher. From row 0 this gives -1, which the end test below recognises.
          band = nullptr;
          for (int i = bandCount - 1; i >= 0 && !band; --i)
            if (bandHasVisibleRow(bands->VisibleBottomItems(i))) band = bands->VisibleBottomItems(i);
          rowIndex = r0 - 1;
          wrapped = true;
        } else {
          band = bands->VisibleBottomItems(bandIndex + (AGoForward ? 1 : -1));
          // After a wrap rowIndex already names the new row and must be kept. Deriving it from the
          // old line again would lead back to the line just finished.
          if (!wrapped) rowIndex = band->Rows()->GetRowIndex(line);
        }
        if (!band) return nullptr;
        // A band that has no such row is passed over and the loop tries its neighbour.
        if (rowIndex >= 0 && rowIndex < band->Rows()->VisibleCount()) break;
        // The walk ends only once it is back at the starting band with an index no band can have.
        // In the example at the method's head, b2 is left for row 2 of band A; with 2 as the
        // largest row count, the search returns null.
        if (AGoForward && band == firstNonEmpty && rowIndex >= maxRowCount) return nullptr;
        if (!AGoForward && band == lastNonEmpty && rowIndex < 0) return nullptr;
      }
      cursor.band = band;
      cursor.rowIndex = rowIndex;
      // The new row has not given a column yet. Clearing the flag lets the next pass take its
      // first or last column from the outside index set below.
      cursor.hasColumn = false;
      cursor.colIndex = AGoForward ? -1 : cursor.row()->VisibleCount();
    }
  };

  for (;;) {
    TcxGridBandedColumn* column = nextColumn();
    // A column met a second time means the walk has closed on itself; stopping here keeps the
    // outer loop finite.
    if (!column || std::find(AList.begin(), AList.end(), column) != AList.end()) break;
    AList.push_back(column);
  }
}

// Callback for FindNextCustomItem. AIndex is a position in FSearchList, not a visible column
// index, so a caller must fill FSearchList and FSearchRecord before starting the search.
bool TcxGridBandedTableController::CanFocusListedColumn(grid::TcxCustomGridTableController* AController, int AIndex) {
  auto* self = static_cast<TcxGridBandedTableController*>(AController);
  return self->FSearchList.at(static_cast<size_t>(AIndex))->CanFocus(self->FSearchRecord);
}

// Takes the first focusable column from the neighbour list. If there is none and cycling is
// allowed, it searches again from the near end and reports that through ACycleChanged. An index
// outside the visible range counts as no focused column.
int TcxGridBandedTableController::FindNextItemFollowVisualOrder(int AFocusedItemIndex, bool AGoForward,
                                                                bool AGoOnCycle, bool& ACycleChanged) {
  ACycleChanged = false;
  TcxGridBandedTableView* view = GridView();
  TcxGridBandedColumn* focused = AFocusedItemIndex >= 0 && AFocusedItemIndex < view->VisibleItemCount()
                                     ? view->VisibleColumns(AFocusedItemIndex)
                                     : nullptr;
  grid::TcxCustomGridRecord* record = FocusedRecord();
  std::vector<TcxGridBandedColumn*> list;
  GetColumnNeighbors(focused, AGoForward, list);
  for (TcxGridBandedColumn* column : list)
    if (column->CanFocus(record)) return column->VisibleIndex();
  if (!AGoOnCycle) return -1;
  // This second list starts from the edge of the view and can include the focused column itself.
  // If that is the only focusable one, its own index comes back with ACycleChanged set.
  GetColumnNeighbors(nullptr, AGoForward, list);
  for (TcxGridBandedColumn* column : list)
    if (column->CanFocus(record)) {
      ACycleChanged = true;
      return column->VisibleIndex();
    }
  return -1;
}

// Searches the list supplied by PopulateTabOrderList. Positions in that list differ from visible
// indexes, so the focused column is translated into a place before the search and the result is
// translated back afterwards.
int TcxGridBandedTableController::FindNextItemTabOrder(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle,
                                                       bool& ACycleChanged) {
  ACycleChanged = false;
  TcxGridBandedTableView* view = GridView();
  std::vector<grid::TcxCustomGridTableItem*> items;
  view->PopulateTabOrderList(items);
  FSearchList.clear();
  for (grid::TcxCustomGridTableItem* item : items) FSearchList.push_back(static_cast<TcxGridBandedColumn*>(item));
  FSearchRecord = FocusedRecord();
  // Stays -1 when nothing valid is focused or the focused column is not in the tab order list; the
  // search then has no starting place.
  int place = -1;
  if (AFocusedItemIndex >= 0 && AFocusedItemIndex < view->VisibleItemCount()) {
    auto it = std::find(FSearchList.begin(), FSearchList.end(), view->VisibleColumns(AFocusedItemIndex));
    if (it != FSearchList.end()) place = static_cast<int>(it - FSearchList.begin());
  }
  int found = -1;
  FindNextCustomItem(place, static_cast<int>(FSearchList.size()), AGoForward, AGoOnCycle, &CanFocusListedColumn, this,
                     found, ACycleChanged);
  const int result = found >= 0 ? FSearchList[static_cast<size_t>(found)]->VisibleIndex() : -1;
  // The list holds plain pointers, so it is emptied once the result has been read and no column is
  // remembered between searches.
  FSearchList.clear();
  return result;
}

// Finds the column above or below within the same band. With visible rows of 3, 1 and 2 columns
// and the focus on index 2 of the first row, the stack is index 2, index 0 and index 1 of the
// three rows, and Down gives the single column of the second row. The original index is not
// remembered: the next Down starts from 0.
int TcxGridBandedTableController::FindNextColumnVertically(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle) {
  TcxGridBandedTableView* view = GridView();
  if (AFocusedItemIndex < 0 || AFocusedItemIndex >= view->VisibleItemCount()) return -1;
  TcxGridBandedColumn* focused = view->VisibleColumns(AFocusedItemIndex);
  TcxGridBand* band = focused->Position()->Band();
  if (!band) return -1;
  const int colIndex = focused->Position()->VisibleColIndex();
  // The column stack of the band: per visible row the column at the focused
  // column's place, or the row's last one when the row is shorter.
  FSearchList.clear();
  for (int i = 0; i < band->Rows()->VisibleCount(); ++i) {
    TcxGridBandRow* row = band->Rows()->VisibleItems(i);
    // For an empty row the clamped index would be -1, so such rows are left out of the stack.
    if (row->VisibleCount() == 0) continue;
    FSearchList.push_back(row->VisibleItems(std::min(colIndex, row->VisibleCount() - 1)));
  }
  // Unlike the other two searches, this one asks CanFocus without a record.
  FSearchRecord = nullptr;
  auto it = std::find(FSearchList.begin(), FSearchList.end(), focused);
  const int place = it != FSearchList.end() ? static_cast<int>(it - FSearchList.begin()) : -1;
  int found = -1;
  // Wrapping around is not reported to the caller; KeyDown decides beforehand whether it is
  // allowed.
  bool cycleChanged = false;
  FindNextCustomItem(place, static_cast<int>(FSearchList.size()), AGoForward, AGoOnCycle, &CanFocusListedColumn, this,
                     found, cycleChanged);
  const int result = found >= 0 ? FSearchList[static_cast<size_t>(found)]->VisibleIndex() : -1;
  FSearchList.clear();
  return result;
}

// Returns whether a column was found to focus, which KeyDown uses to decide if the key has been
// consumed.
bool TcxGridBandedTableController::FocusNextColumnVertically(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle) {
  const int index = FindNextColumnVertically(AFocusedItemIndex, AGoForward, AGoOnCycle);
  if (index == -1) return false;
  GridView()->VisibleColumns(index)->SetFocused(true);
  return true;
}

// ---- widths kept while something is force-sized --------------------------------------------------------------

bool TcxGridBandedTableController::IsBandFixedDuringSizing(TcxGridBand* ABand) {
  // While a band is force-sized, it and the siblings to its left keep their widths. Of four
  // siblings 0 to 3 with band 1 forced, 0 and 1 are fixed, and 2 and 3 are not.
  TcxGridBand* forced = ForcingWidthBand();
  if (!forced || !ABand) return false;
  if (ABand == forced) return true;
  // With a forced last child only that band is fixed. Fixing its left neighbours as well would
  // leave no sibling to take up the difference. Bands under another parent are not affected.
  if (forced->IsLastAsChild() || ABand->ParentBand() != forced->ParentBand()) return false;
  return bandVisibleColIndex(ABand) < bandVisibleColIndex(forced);
}

// The same rule as for bands, applied to the columns of one band row: the forced column and those
// left of it are fixed, except that a forced last column is fixed alone. Columns in other rows are
// not fixed.
bool TcxGridBandedTableController::IsColumnFixedDuringHorzSizing(TcxGridColumn* AItem) {
  auto* forced = dynamic_cast<TcxGridBandedColumn*>(GridView()->ForcingWidthItem());
  auto* AColumn = dynamic_cast<TcxGridBandedColumn*>(AItem);
  if (!forced || !AColumn) return false;
  if (AColumn == forced) return true;
  TcxGridBandRow* row = forced->Position()->Row();
  if (!row || row->VisibleCount() == 0 || row->VisibleItems(row->VisibleCount() - 1) == forced) return false;
  if (AColumn->Position()->Row() != row) return false;
  return AColumn->Position()->VisibleColIndex() < forced->Position()->VisibleColIndex();
}

// ---- keys and mouse ------------------------------------------------------------------------------------------

void TcxGridBandedTableController::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // Up and Down first move inside the record. Only when no row is left there does the base class
  // change the record, and the focus then enters the new one from the near side.
  TcxGridBandedTableView* view = GridView();
  TcxGridTableViewInplaceEditForm* form = view->InplaceEditForm();
  if (form && form->Visible()) {
    TcxGridTableController::KeyDown(Key, Shift);
    return;
  }
  BandedViewLink link(view);
  const int focusedRowIndex = FocusedRowIndex();
  const bool cellNavigation =
      FocusedRow() && FocusedRecordHasCells(false) && view->OptionsSelection()->CellSelect();
  // Cycling is off here, so from the last row Down finds nothing and the key stays for the base
  // class. A key used here becomes 0, which also keeps the base class from moving the record.
  if (cellNavigation && (Key == win::VK_UP || Key == win::VK_DOWN) &&
      FocusNextColumnVertically(FocusedColumnIndex(), Key == win::VK_DOWN, false))
    Key = 0;
  // Moving the focus can run handlers that free the view. Beyond this point neither the view nor
  // this controller may be touched unless the link is alive.
  if (!link.Alive()) {
    Key = 0;
    return;
  }
  // Copied after the move above and before the base call. A key already consumed is 0 here and
  // ends the method below, while a key that the base class clears is still known.
  const rtl::Word key = Key;
  TcxGridTableController::KeyDown(Key, Shift);
  if (!link.Alive() || !cellNavigation || (key != win::VK_UP && key != win::VK_DOWN)) return;
  data::TcxCustomDataController* dc = DataController();
  bool recordChanged = FocusedRowIndex() != focusedRowIndex;
  // In grid mode the focused row index can stay the same although the record moved, so a move is
  // assumed unless the data stands at its beginning or end.
  if (!recordChanged && dc->IsGridMode())
    recordChanged = key == win::VK_UP ? !dc->IsBOF() : !dc->IsEOF();
  // Cycling turns the old edge into the opposite one. In a record of two rows, Down from the
  // second row goes to the next record, and the search wraps from place 1 to place 0, the top row.
  // Up wraps to the bottom row in the same way. A row without cells keeps the column as it is.
  if (recordChanged && FocusedRow() && FocusedRecordHasCells(false))
    FocusNextColumnVertically(FocusedColumnIndex(), key == win::VK_DOWN, true);
}

void TcxGridBandedTableController::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxGridBandedTableView* view = GridView();
  BandedViewLink link(view);
  TcxGridTableController::MouseDown(Button, Shift, X, Y);
  // The base handler can free the view, so the link is tested before the hit test uses it.
  if (!link.Alive()) return;
  grid::TcxCustomGridHitTest* hitTest = view->GetHitTest(X, Y);
  if (!hitTest) return;
  const int code = hitTest->HitTestCode();
  if (code != htBandHeader && code != htBandHeaderSizingEdge) return;
  TcxGridBand* band = static_cast<TcxGridBandHitTest*>(hitTest)->Band;
  if (!band) return;
  const bool isDouble = Shift.contains(ui::ssDouble);
  if (Button == ui::TMouseButton::mbLeft) {
    if (code == htBandHeaderSizingEdge) {
      // On the sizing edge only a double click acts here, and only for a band that can be sized. A
      // single press leaves without setting a pressed band.
      if (!isDouble || !band->CanSize()) return;
      band->ApplyBestFit(true, false);
      // Applying the best fit may run handlers too, so the view is notified only if it still
      // exists.
      if (link.Alive()) view->DoBandSizeChanged(band);
      return;
    }
    // The second press of a double click sets no pressed band, so its release does not raise
    // another header click.
    if (isDouble) return;
    if (view->ComponentState().contains(rtl::TComponentStateItem::csDesigning)) {
      // Holding Shift passes false as the second argument, while a plain click passes true.
      if (grid::TcxCustomGridDesignController* design = DesignController())
        design->SelectObject(band, !Shift.contains(ui::ssShift));
    } else {
      // Stored before the band is marked as pressed; MouseUp measures the distance of the release
      // from this point.
      FPressPos = TPoint{X, Y};
      SetPressedBand(band);
    }
  } else if (Button == ui::TMouseButton::mbRight && view->ComponentState().contains(rtl::TComponentStateItem::csDesigning) && code == htBandHeader) {
    if (grid::TcxCustomGridDesignController* design = DesignController())
      if (!design->IsObjectSelected(band)) design->SelectObject(band, true);
  }
}

void TcxGridBandedTableController::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  BandedViewLink link(GridView());
  TcxGridTableController::MouseUp(Button, Shift, X, Y);
  if (!link.Alive()) return;
  // Read after the base handler has run. If DoCancelMode or EndDragAndDrop was reached there, the
  // field is already null and no click follows.
  TcxGridBand* pressed = FPressedBand;
  // Released where it was pressed: within the drag threshold of the press.
  const int threshold = ui::Mouse()->DragThreshold();
  // Both distances must stay below the threshold. With a threshold of 5, a release 4 pixels away
  // is still a click and one 5 pixels away is not.
  if (pressed && std::abs(X - FPressPos.x) < threshold && std::abs(Y - FPressPos.y) < threshold) {
    pressed->DoHeaderClick();
    // A header click handler may free the view, and this controller with it, so the field must not
    // be written after that.
    if (!link.Alive()) return;
  }
  // The press ends whether or not it became a click.
  SetPressedBand(nullptr);
}

void TcxGridBandedTableController::DoCancelMode() {
  TcxGridTableController::DoCancelMode();
  // A cancelled mode leaves no header drawn as pressed, and a later MouseUp then finds no band to
  // click.
  SetPressedBand(nullptr);
}

void TcxGridBandedTableController::EndDragAndDrop(bool Accepted) {
  TcxGridTableController::EndDragAndDrop(Accepted);
  // Applies to accepted and rejected drags alike.
  SetPressedBand(nullptr);
}

// Selecting several cells needs the base class's consent and at most one visible row in each
// visible bottom band; a single band with two rows turns it off for the whole view.
bool TcxGridBandedTableController::GetCellMultiSelect() const {
  if (!TcxGridTableController::GetCellMultiSelect()) return false;
  TcxGridBands* bands = GridView()->Bands();
  for (int i = 0; i < bands->VisibleBottomItemCount(); ++i)
    if (bands->VisibleBottomItems(i)->Rows()->VisibleCount() > 1) return false;
  return true;
}

void TcxGridBandedTableController::LeftPosChanged() {
  TcxGridBandedTableView* view = GridView();
  TcxGridPreview* preview = view->Preview();
  // A preview that grows with its text is as wide as the scrolled part:
  // with fixed bands its heights change with the scroll position.
  if (preview && preview->Active() && preview->AutoHeight() && view->Bands()->HaveFixedItems())
    view->SizeChanged();
  else
    TcxGridTableController::LeftPosChanged();
}

bool TcxGridBandedTableController::GetDesignHitTest(grid::TcxCustomGridHitTest* AHitTest) {
  // The base class decides first; the band header codes only add to what it accepts.
  if (TcxGridTableController::GetDesignHitTest(AHitTest)) return true;
  const int code = AHitTest->HitTestCode();
  return code == htBandHeader || code == htIndicatorBandHeader;
}

// A band is matched to its counterpart in the pattern view by ID, not by pointer or index. The
// result is null when the pattern view is not a banded one.
rtl::TObject* TcxGridBandedTableController::GetPatternObject(rtl::TObject* AObject) {
  if (auto* band = dynamic_cast<TcxGridBand*>(AObject)) {
    auto* pattern = dynamic_cast<TcxGridBandedTableView*>(GridView()->PatternGridView());
    return pattern ? pattern->Bands()->FindItemID(band->ID()) : nullptr;
  }
  return TcxGridTableController::GetPatternObject(AObject);
}

// ---- design commands -------------------------------------------------------------------------------------------

TcxGridBand* TcxGridBandedTableController::CreateChildBand(const std::vector<rtl::TObject*>& ASelection) {
  // If several bands are selected, the last one in the selection becomes the parent. Without any
  // band nothing is created and null is returned.
  TcxGridBand* parent = nullptr;
  for (rtl::TObject* object : ASelection)
    if (auto* band = dynamic_cast<TcxGridBand*>(object)) parent = band;
  if (!parent || !parent->Bands()) return nullptr;
  TcxGridBand* band = parent->Bands()->Add();
  // The new band exists in the collection first and is then attached by the parent's index, read
  // after the addition.
  band->Position()->SetBandIndex(parent->Index());
  if (grid::TcxCustomGridDesignController* design = DesignController()) design->SelectObject(band, true);
  return band;
}

// Puts a new band above the selected bands and columns. It finds their nearest common parent,
// inserts the new band there or among the root bands, and then moves the items into it. The work
// is done on the pattern view.
TcxGridBand* TcxGridBandedTableController::CreateParentBand(const std::vector<rtl::TObject*>& ASelection) {
  auto* view = static_cast<TcxGridBandedTableView*>(GridView()->PatternGridView());
  // The band an item stands in (a band counts as standing in itself).
  auto bandOf = [](rtl::TObject* AItem) -> TcxGridBand* {
    if (auto* band = dynamic_cast<TcxGridBand*>(AItem)) return band;
    return static_cast<TcxGridBandedColumn*>(AItem)->Position()->Band();
  };
  auto isInside = [&](rtl::TObject* AItem, TcxGridBand* ABand) {
    TcxGridBand* band = bandOf(AItem);
    if (!band) return false;
    // A band is never inside itself, but a column is inside the band it stands in, so the two
    // kinds need different tests.
    if (dynamic_cast<TcxGridBand*>(AItem)) return band->HasAsParent(ABand);
    return band == ABand || band->HasAsParent(ABand);
  };
  auto level = [&](rtl::TObject* AItem) {
    TcxGridBand* band = bandOf(AItem);
    // A column without a band gets -1 and sorts before everything else.
    return band ? band->BandLevelIndex() : -1;
  };

  std::vector<rtl::TObject*> items;
  for (rtl::TObject* object : ASelection)
    if (dynamic_cast<TcxGridBand*>(object) || dynamic_cast<TcxGridBandedColumn*>(object)) items.push_back(object);

  // Starts at the first item's parent and climbs until each further item lies inside. If A holds B
  // and C, and B holds D, then selecting D and C starts at B, climbs to A because C is not in B,
  // and ends there.
  TcxGridBand* parent = nullptr;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i == 0) {
      auto* band = dynamic_cast<TcxGridBand*>(items[0]);
      parent = band ? band->ParentBand() : bandOf(items[0]);
      continue;
    }
    while (parent && !isInside(items[i], parent)) parent = parent->ParentBand();
    // Null means there is no common parent, and no later item can change that, so the new band
    // becomes a root band.
    if (!parent) break;
  }
  // Sorted by level with the outer ones first. The sort is stable, so items of equal level keep
  // the order they had in the selection.
  std::stable_sort(items.begin(), items.end(), [&](rtl::TObject* A, rtl::TObject* B) { return level(A) < level(B); });

  TcxGridBand* result = nullptr;
  view->BeginUpdate();
  grid::TryFinally(
      [&] {
        result = view->Bands()->Add();
        if (grid::TcxCustomGridDesignController* design = DesignController()) design->SelectObject(result, true);
        if (parent) {
          result->Position()->SetBandIndex(parent->Index());
        } else {
          // With no common parent the new band takes the root position of the last band in the
          // sorted list, or of that band's root ancestor. A selection of columns alone gives
          // position 0.
          TcxGridBand* lastBand = nullptr;
          for (rtl::TObject* item : items)
            if (auto* band = dynamic_cast<TcxGridBand*>(item)) lastBand = band;
          TcxGridBand* root = lastBand && !lastBand->IsRoot() ? lastBand->RootParentBand() : lastBand;
          result->Position()->SetColIndex(root ? root->RootIndex() : 0);
        }
        // The band most recently met in the backward walk, which receives the columns met after
        // it. Until one has been met, columns go straight into the new band.
        TcxGridBand* handled = nullptr;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
          if (auto* band = dynamic_cast<TcxGridBand*>(*it)) {
            // Taken from the last to the first, each goes in front: the
            // bands keep their order under the new one.
            if (band != result && !band->HasAsParent(result)) {
              band->Position()->SetBandIndex(result->Index());
              // With X and Y selected in that order, Y is placed at 0 first and X then goes in
              // front of it, which leaves X, Y.
              band->Position()->SetColIndex(0);
            }
            handled = band;
          } else if (!isInside(*it, result)) {
            static_cast<TcxGridBandedColumn*>(*it)->Position()->SetBandIndex((handled ? handled : result)->Index());
          }
        }
      },
      [&] { view->EndUpdate(); });
  return result;
}

// The column goes into the last selected band; without one it goes into the band of the last
// selected column; with neither, the band index is -1.
TcxGridBandedColumn* TcxGridBandedTableController::CreateColumn(const std::vector<rtl::TObject*>& ASelection) {
  auto* view = static_cast<TcxGridBandedTableView*>(GridView()->PatternGridView());
  int bandIndex = -1;
  bool bandSelected = false;
  TcxGridBandedColumn* lastColumn = nullptr;
  for (rtl::TObject* object : ASelection) {
    if (auto* band = dynamic_cast<TcxGridBand*>(object)) {
      bandIndex = band->Index();
      bandSelected = true;
    } else if (auto* column = dynamic_cast<TcxGridBandedColumn*>(object)) {
      lastColumn = column;
    }
  }
  if (lastColumn && !bandSelected) bandIndex = lastColumn->Position()->BandIndex();
  TcxGridBandedColumn* result = nullptr;
  view->BeginUpdate();
  grid::TryFinally(
      [&] {
        result = view->CreateColumn();
        result->Position()->SetBandIndex(bandIndex);
        // Places the new column directly behind the last selected one: after a column at index 2
        // it gets index 3. The band index is set first because the column index counts within the
        // band.
        if (lastColumn) result->Position()->SetColIndex(lastColumn->Position()->ColIndex() + 1);
      },
      [&] { view->EndUpdate(); });
  if (grid::TcxCustomGridDesignController* design = DesignController()) design->SelectObject(result, true);
  return result;
}

// True only when the view is in design state and a design controller exists, so callers may use
// DesignController() without a test of their own.
bool TcxGridBandedTableController::IsDesigned() {
  return GridView()->ComponentState().contains(rtl::TComponentStateItem::csDesigning) && DesignController();
}

void TcxGridBandedTableController::PopulateColumnHeaderDesignPopupMenu(ui::TMenuItem* AMenu) {
  if (!AMenu || !IsDesigned()) return;
  std::vector<rtl::TObject*> selection;
  DesignController()->GetSelection(selection);
  // Creating a child band needs one definite parent, so the command is enabled only when the
  // selection is exactly one band.
  const bool oneBand = selection.size() == 1 && dynamic_cast<TcxGridBand*>(selection[0]);
  auto add = [AMenu](const char16_t* ACaption, const char16_t* AName, const rtl::TNotifyEvent& AOnClick) {
    // The menu is passed as the owner of each item and also receives it through Add.
    auto* item = rtl::Create<ui::TMenuItem>(AMenu);
    item->SetCaption(ACaption);
    if (AName) item->SetName(AName);
    item->SetOnClick(AOnClick);
    AMenu->Add(item);
    return item;
  };
  add(u"Create Parent Band", u"chmiCreateParentBand",
      rtl::TNotifyEvent::bind<&TcxGridBandedTableController::CreateParentBandClick>(this));
  add(u"Create Child Band", u"chmiCreateChildBand",
      rtl::TNotifyEvent::bind<&TcxGridBandedTableController::CreateChildBandClick>(this))
      ->SetEnabled(oneBand);
  add(u"Create Column", u"chmiCreateColumn",
      rtl::TNotifyEvent::bind<&TcxGridBandedTableController::CreateColumnClick>(this));
  // A caption of a single dash makes a separator; it gets neither a name nor a handler.
  add(u"-", nullptr, rtl::TNotifyEvent());
  add(u"Delete", u"chmiDelete", rtl::TNotifyEvent::bind<&TcxGridBandedTableController::DeleteClick>(this));
}

void TcxGridBandedTableController::DeleteSelection() {
  if (!IsDesigned()) return;
  // The selection is copied into a list before anything is freed, so deleting does not depend on a
  // selection that changes along the way.
  std::vector<rtl::TObject*> selection;
  DesignController()->GetSelection(selection);
  // Bands first: a freed band leaves its columns in the view.
  std::vector<rtl::TObject*> items;
  for (rtl::TObject* object : selection)
    if (dynamic_cast<TcxGridBand*>(object)) items.push_back(object);
  for (rtl::TObject* object : selection)
    if (dynamic_cast<TcxGridBandedColumn*>(object)) items.push_back(object);
  if (items.empty()) return;
  TcxGridBandedTableView* view = GridView();
  // All deletions share one update, which the closing step ends.
  view->BeginUpdate();
  grid::TryFinally(
      [&] {
        for (rtl::TObject* item : items) DeleteGridViewItem(item);
      },
      [view] { view->EndUpdate(); });
}

void TcxGridBandedTableController::CreateChildBandForSelection() {
  if (!GridView()->ComponentState().contains(rtl::TComponentStateItem::csDesigning)) return;
  grid::TcxCustomGridDesignController* design = DesignController();
  if (!design) return;
  std::vector<rtl::TObject*> selection;
  design->GetSelection(selection);
  // The result is not used: editors are notified even when no band was selected and nothing was
  // created.
  CreateChildBand(selection);
  design->NotifyEditors();
}

void TcxGridBandedTableController::CreateParentBandForSelection() {
  if (!GridView()->ComponentState().contains(rtl::TComponentStateItem::csDesigning)) return;
  grid::TcxCustomGridDesignController* design = DesignController();
  if (!design) return;
  std::vector<rtl::TObject*> selection;
  design->GetSelection(selection);
  CreateParentBand(selection);
  design->NotifyEditors();
}

// The view's general command for creating an item means a column here, placed according to the
// current selection.
void TcxGridBandedTableController::CreateGridViewItem() {
  if (!GridView()->ComponentState().contains(rtl::TComponentStateItem::csDesigning)) return;
  grid::TcxCustomGridDesignController* design = DesignController();
  if (!design) return;
  std::vector<rtl::TObject*> selection;
  design->GetSelection(selection);
  CreateColumn(selection);
  design->NotifyEditors();
}

// Bands and table items are freed and the editors told afterwards, once for each object; anything
// else is ignored. DesignController() is asked for after the deletion.
void TcxGridBandedTableController::DeleteGridViewItem(rtl::TObject* AItem) {
  if (auto* band = dynamic_cast<TcxGridBand*>(AItem)) {
    band->Free();
    if (grid::TcxCustomGridDesignController* design = DesignController()) design->NotifyEditors();
    return;
  }
  if (auto* item = dynamic_cast<grid::TcxCustomGridTableItem*>(AItem)) {
    item->Free();
    if (grid::TcxCustomGridDesignController* design = DesignController()) design->NotifyEditors();
  }
}

// ---- class factories -----------------------------------------------------------------------------------------

TcxGridBandsCustomizationPopupClass TcxGridBandedTableController::GetBandsCustomizationPopupClass() {
  // Returning a factory lets a descendant substitute its own popup class, while
  // BandsCustomizationPopup keeps control of when it is created.
  return [](grid::TcxCustomGridTableView* AView) -> TcxGridBandsCustomizationPopup* {
    return rtl::Create<TcxGridBandsCustomizationPopup>(AView);
  };
}

grid::TcxCustomGridCustomizationFormClass TcxGridBandedTableController::GetCustomizationFormClass() {
  return [](grid::TcxCustomGridController* AController) -> grid::TcxCustomGridCustomizationForm* {
    return rtl::Create<TcxGridBandedTableCustomizationForm>(AController);
  };
}

grid::TcxGridControllerClass TcxGridBandedTableView::GetControllerClass() {
  // This makes every controller created through it a TcxGridBandedTableController, on which the
  // unchecked cast in CanFocusListedColumn relies as well.
  return [](grid::TcxCustomGridView* AView) -> grid::TcxCustomGridController* {
    return rtl::Create<TcxGridBandedTableController>(AView);
  };
}

}  // namespace gridviews
