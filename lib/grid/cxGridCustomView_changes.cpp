// The deferred changes: what each one does and which ones cover others.
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomView.h"

namespace grid {

// The cast relies on the base comparison having accepted AChange first, so the two tests must stay
// in this order.
bool TcxCustomGridViewChange::IsEqual(TcxCustomGridChange* AChange) {
  return TcxCustomGridChange::IsEqual(AChange) && static_cast<TcxCustomGridViewChange*>(AChange)->GridView == GridView;
}

// ---- layout -------------------------------------------------------------------------------

void TcxGridLayoutChange::Execute() {
  if (GridView) {
    // A view that is not changeable skips its recalculation, yet DoLayoutChanged at the end still
    // runs for it.
    if (GridView->Changeable()) {
      TcxGridSite* site = GridView->Site();
      const TRect bounds = site->BoundsRect();
      if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
        GridView->ViewInfo()->MainCalculate(bounds);
        GridView->Painter()->Invalidate();
      }
    }
  } else if (Control) {
    // The painter is called on both sides of the calculation: NoteLayout while the view info still
    // holds the previous layout, InvalidateLayout once it holds the new one.
    Control->Painter()->NoteLayout();
    Control->ViewInfo()->MainCalculate();
    Control->Painter()->InvalidateLayout();
  }
  if (Control) Control->DoLayoutChanged(GridView);
}

// True means AChange covers this one. A grid-wide layout, which has no view, covers any other; a
// master's layout covers its details' but not the reverse. With detail D under master M, D's
// change is compatible with M's, while M's is not with D's.
bool TcxGridLayoutChange::IsCompatibleWith(TcxCustomGridChange* AChange) {
  if (auto* layout = dynamic_cast<TcxGridLayoutChange*>(AChange)) {
    if (!layout->GridView) return true;
    return GridView && GridView->HasAsMaster(layout->GridView);
  }
  if (auto* size = dynamic_cast<TcxGridSizeChange*>(AChange)) {
    if (!size->GridView) return true;
    return GridView && (size->GridView == GridView || GridView->HasAsMaster(size->GridView));
  }
  return false;
}

// ---- size ---------------------------------------------------------------------------------

void TcxGridSizeChange::Execute() {
  // Without a view the change is grid-wide: the active view takes it as its own size change, or
  // the whole grid is laid out when there is none.
  if (!GridView) {
    if (!Control) return;
    if (TcxCustomGridView* active = Control->ActiveView()) active->SizeChanged(false, FKeepMaster);
    else Control->LayoutChanged();
    return;
  }
  if (!GridView->Changeable()) return;
  // Cached sizes are dropped before any layout is requested, so that the layout cannot reuse them.
  if (TcxCustomGridViewInfoCache* cache = GridView->ViewInfoCache()) cache->UnassignValues(FKeepMaster);
  if (FUpdateGridViewOnly && FKeepMaster) {
    GridView->LayoutChanged(true);
    return;
  }
  // A size change climbs: the master is asked to resize first, and only if it returns false does
  // this view lay out on its own. A view without a master passes the layout to the grid, or keeps
  // it to itself when it is a pattern.
  TcxCustomGridView* master = GridView->MasterGridView();
  if (!master) {
    if (GridView->IsPattern()) GridView->LayoutChanged(true);
    else if (Control) Control->LayoutChanged();
    return;
  }
  if (GridView->IsPattern()) return;
  if (!master->SizeChanged(false, FKeepMaster)) GridView->LayoutChanged(true);
}

// Only a view-only change can be covered, and AChange's own view-only flag is not tested. So a
// full size change of the same view with the same FKeepMaster covers a view-only one, but never
// the other way round.
bool TcxGridSizeChange::IsCompatibleWith(TcxCustomGridChange* AChange) {
  if (auto* size = dynamic_cast<TcxGridSizeChange*>(AChange))
    return FUpdateGridViewOnly && size->GridView == GridView && size->FKeepMaster == FKeepMaster;
  return false;
}

bool TcxGridSizeChange::IsEqual(TcxCustomGridChange* AChange) {
  if (!TcxCustomGridViewChange::IsEqual(AChange)) return false;
  auto* size = static_cast<TcxGridSizeChange*>(AChange);
  return size->FKeepMaster == FKeepMaster && size->FUpdateGridViewOnly == FUpdateGridViewOnly;
}

// ---- repaint ------------------------------------------------------------------------------

TcxGridViewChange::TcxGridViewChange(TcxCustomGridView* AGridView, const TRect& AUpdateBounds)
    : TcxCustomGridViewChange(AGridView), FUpdateBounds(AUpdateBounds) {}

// The region is copied into one this object owns, so the caller's may change or go before Execute
// runs.
TcxGridViewChange::TcxGridViewChange(TcxCustomGridView* AGridView, core::TcxRegion* AUpdateRegion)
    : TcxCustomGridViewChange(AGridView) {
  if (AUpdateRegion) {
    FUpdateRegion = new core::TcxRegion();
    FUpdateRegion->Combine(AUpdateRegion, core::roSet, false);
  }
}

TcxGridViewChange::~TcxGridViewChange() { delete FUpdateRegion; }

void TcxGridViewChange::Execute() {
  if (!GridView) return;
  // Bounds win over the region, and with neither the whole view is repainted. Bounds with no width
  // or no height count as not given: 10, 5, 10, 40 has right equal to left and is passed over.
  const bool hasBounds = FUpdateBounds.right > FUpdateBounds.left && FUpdateBounds.bottom > FUpdateBounds.top;
  if (hasBounds) GridView->Painter()->Invalidate(FUpdateBounds);
  else if (FUpdateRegion) GridView->Painter()->Invalidate(FUpdateRegion);
  else GridView->Painter()->Invalidate();
}

// The views must match exactly here; a master's layout does not cover a detail's repaint.
bool TcxGridViewChange::IsCompatibleWith(TcxCustomGridChange* AChange) {
  if (auto* layout = dynamic_cast<TcxGridLayoutChange*>(AChange)) return layout->GridView == GridView;
  if (auto* size = dynamic_cast<TcxGridSizeChange*>(AChange)) return size->GridView == GridView;
  return false;
}

bool TcxGridViewChange::IsEqual(TcxCustomGridChange* AChange) {
  if (!TcxCustomGridViewChange::IsEqual(AChange)) return false;
  auto* other = static_cast<TcxGridViewChange*>(AChange);
  // Bounds are compared only when neither change has a region. One with a region never equals one
  // without, and with two regions the bounds play no part.
  if (!FUpdateRegion && !other->FUpdateRegion) return FUpdateBounds == other->FUpdateBounds;
  return FUpdateRegion && other->FUpdateRegion && FUpdateRegion->IsEqual(other->FUpdateRegion);
}

// ---- focus --------------------------------------------------------------------------------

void TcxGridControlFocusChange::Execute() {
  if (GridView && GridView->Changeable()) GridView->Controller()->ControlFocusChanged();
}

}  // namespace grid
