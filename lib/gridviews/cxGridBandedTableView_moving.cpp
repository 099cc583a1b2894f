// Bands and banded columns moved and sized with the mouse: a band header
// dragged to another place in the band tree, to the customization form or
// into an empty view; a column header dragged between band rows and bands;
// a band's width and a column's line count sized.
#include <algorithm>

#include "lib/core/dxWinHelpers.h"
#include "platform/rtl/mathutil.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableView_controller.h"

namespace gridviews {

namespace {

using core::TcxPosition;

// A root band answers for itself, so callers can pass a band of any depth without testing IsRoot
// first.
TcxGridBand* rootOf(TcxGridBand* ABand) { return ABand->IsRoot() ? ABand : ABand->RootParentBand(); }

// The fixed kind is read from the root, so a nested band counts with the fixed group its root
// belongs to. The drop checks and the arrow clipping compare bands this way.
TcxGridBandFixedKind fixedKindOf(TcxGridBand* ABand) { return rootOf(ABand)->FixedKind(); }

// The band that receives a band's columns when it gets children.
TcxGridBand* firstVisibleBottomDescendant(TcxGridBand* ABand) {
  TcxGridBand* band = ABand;
  // Goes down through the first visible child at each level. A band with no visible children is
  // returned as it is, and a null band stays null. The guard ends the walk after 1000 steps, so a
  // ring in the band tree could not hang it.
  for (int guard = 0; band && band->VisibleChildBandCount() > 0 && guard < 1000; ++guard) band = band->VisibleChildBands(0);
  return band;
}

// The band's place among its visible siblings (the visible root bands for a root band).
int visibleColIndex(TcxGridBand* ABand) {
  if (TcxGridBand* parent = ABand->ParentBand()) return parent->VisibleColIndexOf(ABand);
  return ABand->VisibleRootIndex();
}

// The visible band ADelta places away under the same parent, or among the visible roots for a root
// band. Null past either end: the first band with a delta of -1 gives index -1, and the last of
// three with a delta of 1 gives index 3.
TcxGridBand* visibleSibling(TcxGridBand* ABand, int ADelta) {
  const int index = visibleColIndex(ABand) + ADelta;
  if (index < 0) return nullptr;
  if (TcxGridBand* parent = ABand->ParentBand())
    return index < parent->VisibleChildBandCount() ? parent->VisibleChildBands(index) : nullptr;
  TcxGridBands* bands = ABand->Bands();
  return index < bands->VisibleRootItemCount() ? bands->VisibleRootItems(index) : nullptr;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the border of two adjoining headers belongs to one of them only. An empty rectangle holds no
// point.
bool rectHas(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

// How far the drop area reaches above a root band's header and below a visible bottom band's
// header, in the same units as the header bounds.
constexpr int BandInsertAreaExtent = 20;

}  // namespace

// ---- the drag objects a hit names -------------------------------------------------------------------------

lookandfeel::TcxDragAndDropObjectClass TcxGridBandedTableController::GetBandedDragAndDropObjectClass(
    grid::TcxCustomGridHitTest* AHitTest) {
  if (!AHitTest) return nullptr;
  switch (AHitTest->HitTestCode()) {
    case htBandHeader: {
      TcxGridBand* band = static_cast<TcxGridBandHitTest*>(AHitTest)->Band;
      // A band that may not be moved names no drag object, so StartDragAndDrop falls through to
      // the table controller.
      if (!band || !band->CanMove()) return nullptr;
      // The lambda captures nothing, so the object starts without knowing its band. The hit is
      // handed over afterwards, in Init.
      return [](lookandfeel::TcxControl* AControl) -> lookandfeel::TcxDragAndDropObject* {
        return rtl::Create<TcxGridBandHeaderMovingObject>(AControl);
      };
    }
    case htBandHeaderSizingEdge:
      return [](lookandfeel::TcxControl* AControl) -> lookandfeel::TcxDragAndDropObject* {
        return rtl::Create<TcxGridBandSizingObject>(AControl);
      };
    case htColumnHeaderVertSizingEdge:
      return [](lookandfeel::TcxControl* AControl) -> lookandfeel::TcxDragAndDropObject* {
        return rtl::Create<TcxGridColumnVertSizingObject>(AControl);
      };
    default: return nullptr;
  }
}

bool TcxGridBandedTableController::StartDragAndDrop(const TPoint& P) {
  grid::TcxCustomGridHitTest* hitTest = GridView()->GetHitTest(P);
  // Only a hit that names no drag object itself is looked up here by its code. The two sizing edge
  // hit tests below name theirs, so they go on to the inherited method.
  if (hitTest && !hitTest->DragAndDropObjectClass() && CanHandleHitTest(hitTest))
    if (lookandfeel::TcxDragAndDropObjectClass objectClass = GetBandedDragAndDropObjectClass(hitTest)) {
      CancelHint();
      // The class has to be set before the site is asked for its drag object, because Init must
      // reach an object of this class. Init then takes the band or column from the hit.
      Site()->SetDragAndDropObjectClass(objectClass);
      if (auto* drag = dynamic_cast<grid::TcxCustomGridDragAndDropObject*>(Site()->DragAndDropObject()))
        drag->Init(P, hitTest);
      return true;
    }
  return TcxGridTableController::StartDragAndDrop(P);
}

// The lookup takes a non-const hit, hence the cast. For a sizing edge it only reads the hit test
// code and changes nothing in the hit.
lookandfeel::TcxDragAndDropObjectClass TcxGridColumnHeaderVertSizingEdgeHitTest::DragAndDropObjectClass() const {
  return TcxGridBandedTableController::GetBandedDragAndDropObjectClass(const_cast<TcxGridColumnHeaderVertSizingEdgeHitTest*>(this));
}

lookandfeel::TcxDragAndDropObjectClass TcxGridBandHeaderSizingEdgeHitTest::DragAndDropObjectClass() const {
  return TcxGridBandedTableController::GetBandedDragAndDropObjectClass(const_cast<TcxGridBandHeaderSizingEdgeHitTest*>(this));
}

// Replaces the plain column header drag object with one whose zones also carry a band and a row.
lookandfeel::TcxDragAndDropObjectClass TcxGridBandedTableController::GetColumnHeaderDragAndDropObjectClass() {
  return [](lookandfeel::TcxControl* AControl) -> lookandfeel::TcxDragAndDropObject* {
    return rtl::Create<TcxGridBandedColumnHeaderMovingObject>(AControl);
  };
}

// ---- band header moving -----------------------------------------------------------------------------------

TcxGridBandedTableView* TcxGridBandHeaderMovingObject::GridView() const {
  return static_cast<TcxGridBandedTableView*>(grid::TcxCustomGridDragAndDropObject::GridView());
}

TcxGridBandedTableController* TcxGridBandHeaderMovingObject::Controller() const {
  return static_cast<TcxGridBandedTableController*>(grid::TcxCustomGridDragAndDropObject::Controller());
}

TcxGridBandedTableViewInfo* TcxGridBandHeaderMovingObject::ViewInfo() const {
  return dynamic_cast<TcxGridBandedTableViewInfo*>(grid::TcxCustomGridDragAndDropObject::ViewInfo());
}

// Null when the view info or its header is not of the banded kind. The methods that look up a
// band's header test for this and then answer with an empty rectangle or null.
TcxGridBandsViewInfo* TcxGridBandHeaderMovingObject::BandsViewInfo() const {
  TcxGridBandedTableViewInfo* info = ViewInfo();
  auto* header = info ? dynamic_cast<TcxGridBandedHeaderViewInfo*>(info->HeaderViewInfo()) : nullptr;
  return header ? header->BandsViewInfo() : nullptr;
}

// AParams must be a band hit, as it is cast without a check. The container kind is kept because a
// band dragged from the header can be hidden by the drop, while one dragged from the customization
// form cannot.
void TcxGridBandHeaderMovingObject::Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) {
  grid::TcxCustomGridTableMovingObject::Init(ASourcePoint, AParams);
  auto* hitTest = static_cast<TcxGridBandHitTest*>(AParams);
  SetSourceItem(hitTest->Band);
  FSourceBandContainerKind = hitTest->BandContainerKind;
}

// This setter and the three after it mark the drag dirty only when the value differs, so moving
// the mouse within one target does not mark it again.
void TcxGridBandHeaderMovingObject::SetDestBand(TcxGridBand* AValue) {
  if (FDestBand == AValue) return;
  FDestBand = AValue;
  SetDirty(true);
}

void TcxGridBandHeaderMovingObject::SetDestBandContainerKind(TcxGridBandContainerKind AValue) {
  if (FDestBandContainerKind == AValue) return;
  FDestBandContainerKind = AValue;
  SetDirty(true);
}

void TcxGridBandHeaderMovingObject::SetDestInsertPosition(TcxPosition AValue) {
  if (FDestInsertPosition == AValue) return;
  FDestInsertPosition = AValue;
  SetDirty(true);
}

void TcxGridBandHeaderMovingObject::SetIsEmptyViewInsert(bool AValue) {
  if (FIsEmptyViewInsert == AValue) return;
  FIsEmptyViewInsert = AValue;
  SetDirty(true);
}

// A band that is not actually visible, or has no view info, gives an empty rectangle instead of an
// error.
TRect TcxGridBandHeaderMovingObject::GetBandHeaderBounds(TcxGridBand* ABand) const {
  TcxGridBandsViewInfo* bands = BandsViewInfo();
  TcxGridBandViewInfo* info = bands && ABand->ActuallyVisible() ? bands->ItemOf(ABand) : nullptr;
  return info ? info->HeaderBounds() : TRect{};
}

// Tries ABand first and then, when nested bands are allowed, its visible children depth first, so
// where areas overlap the parent wins. APosition is written only when a band is found.
TcxGridBand* TcxGridBandHeaderMovingObject::FindInsertBand(TcxGridBand* ABand, const TPoint& P, TcxPosition& APosition) {
  TRect area = GetBandHeaderBounds(ABand);
  // The last band also takes the free space on its right, up to the edge of the client area, so a
  // band can be dropped behind it without aiming at its header.
  if (ABand->IsMostRight()) area.right = std::max(area.right, ViewInfo()->ClientBounds().right);
  // With an extent of 20, a root header from y 40 to 60 also takes points from y 20 on, and if the
  // band is a visible bottom one, points up to y 80.
  if (ABand->IsRoot()) area.top -= BandInsertAreaExtent;
  if (ABand->IsVisibleBottom()) area.bottom += BandInsertAreaExtent;
  const bool nested = GridView()->OptionsCustomize()->NestedBands();
  if (rectHas(area, P)) {
    // The widened area only decides that the band is hit. The side is worked out from the real
    // header bounds, so a point above the header is judged by where it lies relative to the header
    // itself.
    APosition = core::GetPointPosition(GetBandHeaderBounds(ABand), P, true, nested);
    return ABand;
  }
  if (!nested) return nullptr;
  for (int i = 0; i < ABand->VisibleChildBandCount(); ++i)
    if (TcxGridBand* band = FindInsertBand(ABand->VisibleChildBands(i), P, APosition)) return band;
  return nullptr;
}

// Works the target out in locals and stores it through the setters at the end, so values passed
// through on the way do not mark the drag dirty. Over the customization form there is neither a
// target band nor an empty view insert.
void TcxGridBandHeaderMovingObject::CalculateDestParams(const TPoint& P) {
  grid::TcxCustomGridHitTest* hitTest = GridView()->ViewInfo()->GetHitTest(P);
  TcxGridBand* band = nullptr;
  TcxPosition position = TcxPosition::posLeft;
  bool emptyViewInsert = false;
  if (hitTest && hitTest->HitTestCode() == grid::htCustomizationForm) {
    SetDestBandContainerKind(TcxGridBandContainerKind::bcCustomizationForm);
  } else {
    SetDestBandContainerKind(TcxGridBandContainerKind::bcHeader);
    TcxGridBands* bands = GridView()->Bands();
    for (int i = 0; i < bands->VisibleRootItemCount() && !band; ++i)
      band = FindInsertBand(bands->VisibleRootItems(i), P, position);
    if (!band) position = TcxPosition::posLeft;
    // Holds only while no root band is visible and the pointer is in the scrollable area. There is
    // then no header to aim at, so the whole area takes the drop.
    emptyViewInsert = bands->VisibleRootItemCount() == 0 && ViewInfo() &&
                      rectHas(ViewInfo()->GetScrollableAreaBounds(), P);
    // Only a drop on the top or bottom nests bands and can move columns. When HoldOwnColumnsOnly
    // forbids that, the target is dropped here already, so no arrows are placed at that band.
    if (band && (position == TcxPosition::posTop || position == TcxPosition::posBottom) && MovesColumnsAgainstOwnership(band, position))
      band = nullptr;
  }
  SetDestBand(band);
  SetDestInsertPosition(position);
  SetIsEmptyViewInsert(emptyViewInsert);
}

// A drop that nests bands moves the columns of a bottom band that gets a child.
bool TcxGridBandHeaderMovingObject::MovesColumnsAgainstOwnership(TcxGridBand* ADest, TcxPosition APosition) {
  // Dropping B on the bottom of A, where A has columns and no visible children, makes A the loser
  // and B, or B's first visible bottom descendant, the receiver. On the top it is the source that
  // gets a child and loses its columns. HoldOwnColumnsOnly on either of the two is enough to
  // forbid the drop.
  TcxGridBand* source = SourceBand();
  TcxGridBand* losing = nullptr;
  TcxGridBand* receiving = nullptr;
  if (APosition == TcxPosition::posBottom && ADest->IsVisibleBottom() && ADest->ColumnCount() > 0) {
    losing = ADest;
    receiving = firstVisibleBottomDescendant(source);
  } else if (APosition == TcxPosition::posTop && source->IsVisibleBottom() && source->ColumnCount() > 0) {
    losing = source;
    receiving = firstVisibleBottomDescendant(ADest);
  }
  // A drop to the left or right leaves both null, and a drop on the band itself makes them the
  // same band. No columns change hands in either case.
  if (!losing || !receiving || losing == receiving) return false;
  return losing->Options()->HoldOwnColumnsOnly() || receiving->Options()->HoldOwnColumnsOnly();
}

void TcxGridBandHeaderMovingObject::BeginDragAndDrop() {
  // The form may be absent or of another kind; the cast then gives null and the page is left
  // alone.
  if (auto* form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(CustomizationForm())) form->ActivateBandsPage();
  // The controller knows the moving band from here until EndDragAndDrop sets it back to null.
  Controller()->SetMovingBand(SourceBand());
  grid::TcxCustomGridTableMovingObject::BeginDragAndDrop();
}

void TcxGridBandHeaderMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  CalculateDestParams(P);
  // Accepted only says that there is a target. Whether the drop would change anything is tested in
  // EndDragAndDrop by IsValidDestination or CanRemove.
  Accepted = FDestBandContainerKind == TcxGridBandContainerKind::bcCustomizationForm || FDestBand ||
             FIsEmptyViewInsert;
  grid::TcxCustomGridTableMovingObject::DragAndDrop(P, Accepted);
}

// A band may be hidden by dragging only if it came from the header, is offered in customization,
// so the user can get it back, and allows hiding. On top of that either BandHiding is on or
// customization is under way.
bool TcxGridBandHeaderMovingObject::CanRemove() {
  TcxGridBand* band = SourceBand();
  return band->VisibleForCustomization() && FSourceBandContainerKind == TcxGridBandContainerKind::bcHeader &&
         band->CanHide() && (GridView()->OptionsCustomize()->BandHiding() || Controller()->Customization());
}

// Tells whether DoBandMoving would be allowed and would change the layout. The fixed kinds come
// first, since a visible band may not leave its fixed group, and then each drop position is
// compared with where the band already stands.
bool TcxGridBandHeaderMovingObject::IsValidDestination() {
  if (FIsEmptyViewInsert) return true;
  TcxGridBand* source = SourceBand();
  TcxGridBand* dest = FDestBand;
  if (!dest || dest == source) return false;
  if (fixedKindOf(source) != fixedKindOf(dest)) {
    // A hidden band whose fixed group shows nothing comes back at that group's boundary.
    TcxGridBands* bands = GridView()->Bands();
    const TcxGridBandFixedKind kind = fixedKindOf(source);
    // A visible band is refused in another fixed group, and a nested target is refused because the
    // boundary between groups lies between root bands.
    if (source->Visible() || !dest->IsRoot()) return false;
    int visibleOfKind = 0;
    for (int i = 0; i < bands->VisibleRootItemCount(); ++i)
      if (bands->VisibleRootItems(i)->FixedKind() == kind) ++visibleOfKind;
    // While the group still shows a band, the source has to be dropped beside that one.
    if (visibleOfKind > 0) return false;
    // Null when no visible root band has the kind. The target is never null here, so the
    // comparisons below then fail.
    auto firstOfKind = [&](TcxGridBandFixedKind AKind) -> TcxGridBand* {
      for (int i = 0; i < bands->VisibleRootItemCount(); ++i)
        if (bands->VisibleRootItems(i)->FixedKind() == AKind) return bands->VisibleRootItems(i);
      return nullptr;
    };
    auto lastOfKind = [&](TcxGridBandFixedKind AKind) -> TcxGridBand* {
      for (int i = bands->VisibleRootItemCount() - 1; i >= 0; --i)
        if (bands->VisibleRootItems(i)->FixedKind() == AKind) return bands->VisibleRootItems(i);
      return nullptr;
    };
    using FK = TcxGridBandFixedKind;
    // With visible roots L1, L2 and R1, a hidden unfixed band may go to the right of L2 or to the
    // left of R1, but not to the left of L2. A left fixed band goes before the first unfixed one,
    // a right fixed band after the last unfixed one.
    switch (kind) {
      case FK::fkLeft:
        return FDestInsertPosition == TcxPosition::posLeft && dest == firstOfKind(FK::fkNone);
      case FK::fkRight:
        return FDestInsertPosition == TcxPosition::posRight && dest == lastOfKind(FK::fkNone);
      default:
        return (FDestInsertPosition == TcxPosition::posRight && dest == lastOfKind(FK::fkLeft)) ||
               (FDestInsertPosition == TcxPosition::posLeft && dest == firstOfKind(FK::fkRight));
    }
  }
  // Dropping a hidden band at least makes it visible, so the tests for an unchanged place do not
  // apply.
  if (!source->Visible()) return true;
  // A drop that would change nothing.
  switch (FDestInsertPosition) {
    case TcxPosition::posLeft:
      // In the order A, B, C, dropping A to the left of B leaves A where it is, because B is
      // already its next visible sibling. The right side is the mirror case: C to the right of B.
      return !(dest->ParentBand() == source->ParentBand() && visibleSibling(source, 1) == dest);
    case TcxPosition::posRight:
      return !(dest->ParentBand() == source->ParentBand() && visibleSibling(source, -1) == dest);
    // Putting a band on top of its only visible child changes nothing. With children X and Y it
    // does: dropped on top of Y, the band keeps only Y below it and X moves up beside it.
    case TcxPosition::posTop: return !(dest->ParentBand() == source && source->VisibleChildBandCount() <= 1);
    // For the only visible child, a drop on its parent's bottom changes nothing. If parent P has X
    // and Y, dropping X there gives P over X over Y.
    case TcxPosition::posBottom: return !(source->ParentBand() == dest && dest->VisibleChildBandCount() <= 1);
    default: return false;
  }
}

// Expects a target that IsValidDestination has accepted. The source is placed first and only then
// do the target, or the target's other children, go below it, because they need the source at its
// new place.
void TcxGridBandHeaderMovingObject::DoBandMoving() {
  TcxGridBand* source = SourceBand();
  TcxGridBand* dest = FDestBand;
  const TcxPosition position = FDestInsertPosition;
  if (dest->ParentBand() == source && position != TcxPosition::posBottom) {
    // The source's children take its place first.
    TcxGridBand* parent = source->ParentBand();
    int colIndex = source->Position()->ColIndex();
    // The children are gathered before the first one moves, because setting a band index changes
    // the list being read. If the source stands at place 2 with children X and Y, X gets place 2
    // and Y place 3 under the source's parent.
    std::vector<TcxGridBand*> children;
    for (int i = 0; i < source->ChildBandCount(); ++i) children.push_back(source->ChildBands(i));
    for (TcxGridBand* child : children) {
      child->Position()->SetBandIndex(parent ? parent->Index() : -1);
      child->Position()->SetColIndex(colIndex++);
    }
  }
  const bool bottom = position == TcxPosition::posBottom;
  // On the bottom the target itself becomes the parent, otherwise the source joins the target's
  // siblings. An index of -1 stands for no parent, which makes the band a root.
  TcxGridBand* newParent = bottom ? dest : dest->ParentBand();
  // The parent has to be set before the place, as the place counts among the bands of that parent.
  source->Position()->SetBandIndex(newParent ? newParent->Index() : -1);
  int colIndex = bottom ? 0 : dest->Position()->ColIndex() + (position == TcxPosition::posRight ? 1 : 0);
  // The source already holds a place among these bands, and taking it out shifts the later ones
  // down by one. Moving A to the right of C in A, B, C asks for place 3; A stands at 0, so it gets
  // 2 and the order becomes B, C, A.
  if (!bottom && source->Position()->ColIndex() < colIndex) --colIndex;
  source->Position()->SetColIndex(colIndex);
  if (position == TcxPosition::posTop) {
    // The source now stands where the target was, so the target can go below it as its first
    // child.
    dest->Position()->SetBandIndex(source->Index());
    dest->Position()->SetColIndex(0);
  } else if (bottom) {
    // The source is slipped in between the target and its visible children. They are listed first
    // because each move shortens the target's child list. Hidden children stay with the target.
    std::vector<TcxGridBand*> others;
    for (int i = 0; i < dest->VisibleChildBandCount(); ++i)
      if (dest->VisibleChildBands(i) != source) others.push_back(dest->VisibleChildBands(i));
    for (TcxGridBand* band : others) band->Position()->SetBandIndex(source->Index());
  }
  // Brings back a band dragged from the customization form. For a band already visible the value
  // stays the same.
  source->SetVisible(true);
}

void TcxGridBandHeaderMovingObject::EndDragAndDrop(bool Accepted) {
  grid::TcxCustomGridTableMovingObject::EndDragAndDrop(Accepted);
  TcxGridBandedTableView* view = GridView();
  TcxGridBand* source = SourceBand();
  bool changed = false;
  if (Accepted) {
    view->BeginUpdate();
    // The update lock is released even if a move throws, and the view takes all the position
    // changes as one update.
    grid::TryFinally(
        [&] {
          // A target band that is not valid leaves the layout alone: the hiding branch needs a
          // null target, so a pointless drop never hides the band.
          if (FDestBand && IsValidDestination()) {
            DoBandMoving();
            changed = true;
          } else if (!FDestBand && !FIsEmptyViewInsert && CanRemove()) {
            source->SetVisible(false);
            changed = true;
          } else if (FIsEmptyViewInsert) {
            // There is no band to stand beside, so the source becomes a visible root band.
            source->Position()->SetBandIndex(-1);
            source->SetVisible(true);
            changed = true;
          }
        },
        [&] { view->EndUpdate(); });
  }
  Controller()->SetMovingBand(nullptr);
  // Raised after the update has ended and the moving band is cleared, so a handler sees the
  // finished layout. A drop that changed nothing raises no event.
  if (changed) view->DoBandPosChanged(source);
}

// A drop to the left or right is marked by a vertical line between headers, one on the top or
// bottom by a horizontal line.
bool TcxGridBandHeaderMovingObject::AreArrowsVertical() {
  return FDestInsertPosition != TcxPosition::posTop && FDestInsertPosition != TcxPosition::posBottom;
}

void TcxGridBandHeaderMovingObject::GetArrowAreaBounds(lookandfeel::TcxArrowPlace, TRect& R) {
  if (FIsEmptyViewInsert) {
    R = ViewInfo()->HeaderViewInfo()->Bounds;
    return;
  }
  // For the left and top positions the header's own rectangle serves. For the right it shrinks to
  // the right edge, so a header from 100 to 180 gives a rectangle from 180 to 180; for the bottom
  // it shrinks to the lower edge.
  R = FDestBand ? GetBandHeaderBounds(FDestBand) : TRect{};
  if (FDestInsertPosition == TcxPosition::posRight) R.left = R.right;
  if (FDestInsertPosition == TcxPosition::posBottom) R.top = R.bottom;
}

void TcxGridBandHeaderMovingObject::GetArrowsClientRect(TRect& R) {
  grid::TcxCustomGridTableMovingObject::GetArrowsClientRect(R);
  // Arrows for an unfixed band are kept inside the scrollable area, so they do not appear over the
  // fixed bands when the target header is partly scrolled away. A fixed band's arrows keep the
  // inherited limits.
  if (FDestBandContainerKind != TcxGridBandContainerKind::bcHeader || fixedKindOf(SourceBand()) != TcxGridBandFixedKind::fkNone)
    return;
  const TRect area = ViewInfo()->GetScrollableAreaBoundsHorz();
  R.left = std::max(R.left, area.left);
  R.right = std::min(R.right, area.right);
}

grid::TcxCustomGridItemsListBox* TcxGridBandHeaderMovingObject::GetCustomizationFormListBox() {
  auto* form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(CustomizationForm());
  return form ? form->BandsListBox() : nullptr;
}

grid::TcxCustomGridCellViewInfo* TcxGridBandHeaderMovingObject::GetSourceItemViewInfo() {
  // A band dragged from the customization form has no header cell as its source.
  if (FSourceBandContainerKind != TcxGridBandContainerKind::bcHeader) return nullptr;
  TcxGridBandsViewInfo* bands = BandsViewInfo();
  TcxGridBand* band = SourceBand();
  TcxGridBandViewInfo* info = bands && band->ActuallyVisible() ? bands->ItemOf(band) : nullptr;
  return info ? info->HeaderViewInfo() : nullptr;
}

// ---- banded column header moving ----------------------------------------------------------------------------

bool TcxGridBandedColumnContainerZone::IsEqual(grid::TcxGridItemContainerZone* AZone) {
  // Two zones are equal only if the class, column, band, column place and row all agree. The row
  // and band matter because the same column place occurs in many rows.
  auto* zone = dynamic_cast<TcxGridBandedColumnContainerZone*>(AZone);
  return zone && zone->ClassType() == ClassType() && zone->ItemIndex == ItemIndex && zone->Band == Band &&
         zone->ColIndex == ColIndex && zone->RowIndex == RowIndex;
}

TcxGridBandedTableView* TcxGridBandedColumnHeaderMovingObject::BandedGridView() const {
  return static_cast<TcxGridBandedTableView*>(GridView());
}

TcxGridBandedColumn* TcxGridBandedColumnHeaderMovingObject::SourceColumn() const {
  return static_cast<TcxGridBandedColumn*>(SourceItem());
}

// Null for a plain zone, such as the one made for the group by box, so callers have to test it.
TcxGridBandedColumnContainerZone* TcxGridBandedColumnHeaderMovingObject::BandedDestZone() const {
  return dynamic_cast<TcxGridBandedColumnContainerZone*>(DestZone());
}

TcxGridBandsViewInfo* TcxGridBandedColumnHeaderMovingObject::BandsViewInfo() const {
  auto* header = dynamic_cast<TcxGridBandedHeaderViewInfo*>(ViewInfo()->HeaderViewInfo());
  return header ? header->BandsViewInfo() : nullptr;
}

void TcxGridBandedColumnHeaderMovingObject::CalculateDestParams(grid::TcxCustomGridHitTest* AHitTest,
                                                                int& AContainerKind,
                                                                grid::TcxGridItemContainerZone*& AZone) {
  grid::TcxCustomGridTableItemMovingObject::CalculateDestParams(AHitTest, AContainerKind, AZone);
  // What the inherited method found stands. The group by box, the column headers and the free part
  // of a band are tried only when it found no container.
  if (AContainerKind != ckNone || !AHitTest) return;
  TcxGridTableViewInfo* info = ViewInfo();
  const TPoint p = AHitTest->Pos;
  if (TcxGridGroupByBoxViewInfo* box = info->GroupByBoxViewInfo()) {
    const int zone = box->GetZone(p);
    if (zone >= 0) {
      AZone = new grid::TcxGridItemContainerZone(zone);
      AContainerKind = ckGroupByBox;
      return;
    }
  }
  if (!Controller()->CanHandleHitTest(AHitTest)) return;
  const int code = AHitTest->HitTestCode();
  if (code == htColumnHeader) {
    auto* hit = static_cast<TcxGridColumnHeaderHitTest*>(AHitTest);
    auto* column = dynamic_cast<TcxGridBandedColumn*>(hit->Column);
    // Only a header shown in the view itself counts, and its column must belong to a band, as the
    // zone is described by band and row.
    if (!column || hit->ColumnContainerKind != ckHeader || !column->Position()->Band()) return;
    TcxGridColumnHeaderViewInfo* header = hit->ViewInfo() ? dynamic_cast<TcxGridColumnHeaderViewInfo*>(hit->ViewInfo()) : nullptr;
    const TRect bounds = header ? header->Bounds : TRect{};
    int colIndex = column->Position()->VisibleColIndex();
    // The right half of a header means the place after it. For a header from 100 to 200 at place
    // 2, x 149 gives place 2 and x 150 gives place 3.
    if (p.x >= (bounds.left + bounds.right) / 2) ++colIndex;
    // Column and row places here count visible items only. DoColumnMoving turns them into places
    // that include hidden ones.
    AZone = new TcxGridBandedColumnContainerZone(column->VisibleIndex(), column->Position()->Band(), colIndex,
                                                 column->Position()->VisibleRowIndex());
    AContainerKind = ckHeader;
  } else if (code == htBand) {
    auto* hit = static_cast<TcxGridBandHitTest*>(AHitTest);
    if (!hit->Band || hit->VisibleRowIndex < 0) return;
    const int rowCount = hit->Band->Rows()->VisibleCount();
    // A hit on the band outside its headers asks for a new row after the hit one, marked by the
    // item index -1. With three visible rows, a hit in row 1 gives new row 2 and a hit in row 5
    // gives 3, the end.
    const int rowIndex = hit->VisibleRowIndex >= rowCount ? rowCount : hit->VisibleRowIndex + 1;
    AZone = new TcxGridBandedColumnContainerZone(-1, hit->Band, 0, rowIndex);
    AContainerKind = ckHeader;
  }
}

void TcxGridBandedColumnHeaderMovingObject::CheckDestItemContainerKind(int& AValue) {
  TcxGridColumnHeaderMovingObject::CheckDestItemContainerKind(AValue);
  if (AValue != ckHeader) return;
  TcxGridBandedColumnContainerZone* zone = BandedDestZone();
  TcxGridBand* source = SourceColumn()->Position()->Band();
  if (!zone || !zone->Band) return;
  // Moving within one band is free. Between bands HoldOwnColumnsOnly on either side forbids it,
  // and a column without a band is held back only by the target's option.
  if (zone->Band != source &&
      (zone->Band->Options()->HoldOwnColumnsOnly() || (source && source->Options()->HoldOwnColumnsOnly())))
    AValue = ckNone;
}

// A column coming from the group by box or going to another band always changes something. Within
// its own band the drop is compared with the column's present row and place.
bool TcxGridBandedColumnHeaderMovingObject::IsValidDestinationForVisibleSource() {
  if (DestItemContainerKind() != ckHeader) return TcxGridColumnHeaderMovingObject::IsValidDestinationForVisibleSource();
  if (SourceItemContainerKind() == ckGroupByBox) return true;
  TcxGridBandedColumnContainerZone* zone = BandedDestZone();
  if (!zone) return false;
  TcxGridBandedColumnPosition* position = SourceColumn()->Position();
  if (zone->Band != position->Band()) return true;
  const int row = position->VisibleRowIndex();
  if (zone->ItemIndex == -1)
    return !(position->Row() && position->Row()->VisibleCount() == 1 && (zone->RowIndex == row || zone->RowIndex == row + 1));
  // Within its own row, a column at place 1 stays put for places 1 and 2, directly before and
  // directly after itself.
  return !(zone->RowIndex == row && (zone->ColIndex == position->VisibleColIndex() || zone->ColIndex == position->VisibleColIndex() + 1));
}

void TcxGridBandedColumnHeaderMovingObject::DoColumnMoving() {
  TcxGridBandedColumnContainerZone* zone = BandedDestZone();
  if (!zone || !zone->Band) return;
  TcxGridBand* band = zone->Band;
  TcxGridBandedColumnPosition* position = SourceColumn()->Position();
  TcxGridBandRows* rows = band->Rows();
  const int visibleRows = rows->VisibleCount();
  // Turns the visible row into its index among all rows before the column moves, while the zone's
  // numbers still fit the band. A place past the last visible row means behind all rows, hidden
  // ones included.
  int rowIndex = zone->RowIndex >= visibleRows ? rows->Count() : rows->VisibleItems(zone->RowIndex)->Index();
  position->SetBandIndex(band->Index());
  if (zone->ItemIndex == -1) {
    // Changing the band can change the rows, so the index is limited again before inserting. The
    // row has to exist before the column is sent to it.
    rowIndex = std::min(rowIndex, rows->Count());
    rows->Insert(rowIndex);
  }
  position->SetRowIndex(rowIndex);
  TcxGridBandRow* row = position->Row();
  if (!row) return;
  // Past the last visible column the column goes to the very end of the row, behind hidden ones
  // too. It is already in the row, hence Count() - 1.
  if (zone->ColIndex >= row->VisibleCount()) {
    position->SetColIndex(row->Count() - 1);
    return;
  }
  TcxGridBandedColumn* target = row->VisibleItems(zone->ColIndex);
  int colIndex = target->Position()->ColIndex();
  // The column already counts in this row, so taking it out shifts the target down. A column at
  // place 0 dropped before one at place 3 gets place 2.
  if (position->ColIndex() < colIndex) --colIndex;
  position->SetColIndex(colIndex);
}

bool TcxGridBandedColumnHeaderMovingObject::AreArrowsVertical() {
  TcxGridBandedColumnContainerZone* zone = DestItemContainerKind() == ckHeader ? BandedDestZone() : nullptr;
  // A new row is marked by a horizontal line between rows, a place within a row by a vertical line
  // between headers.
  return !(zone && zone->ItemIndex == -1);
}

TRect TcxGridBandedColumnHeaderMovingObject::GetArrowAreaBoundsForHeader(lookandfeel::TcxArrowPlace APlace) {
  TcxGridBandedColumnContainerZone* zone = BandedDestZone();
  TcxGridBandsViewInfo* bands = BandsViewInfo();
  if (!zone || !zone->Band || !bands || !zone->Band->ActuallyVisible()) return TRect{};
  TcxGridBandViewInfo* band = bands->ItemOf(zone->Band);
  if (!band) return TRect{};
  TcxGridBandRowsViewInfo* rows = band->RowsViewInfo();
  // For a new row the line runs along the bottom of the row above: row 2 starts at the bottom of
  // row 1, and row 0 at the top of the rows. A band without row view infos uses its own bounds.
  if (zone->ItemIndex == -1) {
    if (!rows) return band->Bounds;
    TRect r = rows->Bounds;
    if (zone->RowIndex > 0 && zone->RowIndex - 1 < rows->Count()) r.top = rows->Items(zone->RowIndex - 1)->Bounds.bottom;
    return r;
  }
  if (!rows || zone->RowIndex < 0 || zone->RowIndex >= rows->Count()) return TRect{};
  TcxGridBandRowViewInfo* row = rows->Items(zone->RowIndex);
  if (row->ColumnViewInfoCount() == 0) return row->Bounds;
  // A place behind the last column has no header of its own, so the last header's right edge is
  // used: with three columns, place 3 takes the right edge of column 2.
  const bool right = zone->ColIndex >= row->ColumnViewInfoCount();
  TRect r = row->ColumnViewInfos(std::min(zone->ColIndex, row->ColumnViewInfoCount() - 1))->Bounds;
  if (right) r.left = r.right;
  return r;
}

void TcxGridBandedColumnHeaderMovingObject::GetArrowsClientRect(TRect& R) {
  TcxGridColumnHeaderMovingObject::GetArrowsClientRect(R);
  TcxGridBandedColumnContainerZone* zone = DestItemContainerKind() == ckHeader ? BandedDestZone() : nullptr;
  // The target band decides here, not the source: only a line in an unfixed band has to stay
  // inside the scrollable area.
  if (!zone || !zone->Band || fixedKindOf(zone->Band) != TcxGridBandFixedKind::fkNone) return;
  const TRect area = ViewInfo()->GetScrollableAreaBoundsHorz();
  R.left = std::max(R.left, area.left);
  R.right = std::min(R.right, area.right);
}

// ---- band sizing ---------------------------------------------------------------------------------------------

TcxGridBandViewInfo* TcxGridBandSizingObject::BandViewInfo() {
  auto* info = dynamic_cast<TcxGridTableViewInfo*>(ViewInfo());
  auto* header = info ? dynamic_cast<TcxGridBandedHeaderViewInfo*>(info->HeaderViewInfo()) : nullptr;
  // Null when the band is missing or not visible; the sizing methods then leave the size alone or
  // give empty bounds.
  if (!header || !header->BandsViewInfo() || !FBand || !FBand->ActuallyVisible()) return nullptr;
  return header->BandsViewInfo()->ItemOf(FBand);
}

void TcxGridBandSizingObject::Init(const TPoint& ASourcePoint, grid::TcxCustomGridHitTest* AParams) {
  TcxCustomGridSizingObject::Init(ASourcePoint, AParams);
  FBand = static_cast<TcxGridBandHitTest*>(AParams)->Band;
}

void TcxGridBandSizingObject::BeginDragAndDrop() {
  // The content width is stored before the drag starts, as EndDragAndDrop compares the final size
  // with it.
  if (TcxGridBandViewInfo* band = BandViewInfo()) SetOriginalSize(band->ContentWidth());
  static_cast<TcxGridBandedTableController*>(Controller())->SetSizingBand(FBand);
  TcxCustomGridSizingObject::BeginDragAndDrop();
}

int TcxGridBandSizingObject::GetCurrentSize() {
  int size = TcxCustomGridSizingObject::GetCurrentSize();
  // The dragged size passes through the band's own CheckWidth, so the band's limits apply during
  // the drag.
  if (TcxGridBandViewInfo* band = BandViewInfo()) band->CheckWidth(size);
  return size;
}

TRect TcxGridBandSizingObject::GetSizingItemBounds() {
  TcxGridBandViewInfo* band = BandViewInfo();
  return band ? band->ContentAreaBounds() : TRect{};
}

void TcxGridBandSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridSizingObject::EndDragAndDrop(Accepted);
  static_cast<TcxGridBandedTableController*>(Controller())->SetSizingBand(nullptr);
  const int size = CurrentSize();
  // The controller has already let go of the sizing band here, also for a cancelled drag. A drag
  // that ends at the original width sets no width and raises no event.
  if (!Accepted || !FBand || size == OriginalSize()) return;
  FBand->ForceWidth(size);
  static_cast<TcxGridBandedTableView*>(GridView())->DoBandSizeChanged(FBand);
}

// ---- column line count sizing -----------------------------------------------------------------------------------

int TcxGridColumnVertSizingObject::LineHeight() {
  auto* info = dynamic_cast<TcxGridTableViewInfo*>(ViewInfo());
  TcxGridHeaderViewInfo* header = info ? info->HeaderViewInfo() : nullptr;
  // Never less than 1, because the sizes are divided by it. The same holds when there is no
  // header.
  return header ? std::max(header->ItemHeight(), 1) : 1;
}

// With a line height of 20, a size of 49 gives 2 lines, 50 gives 3, and 5 rounds to 0 and is
// raised to 1.
int TcxGridColumnVertSizingObject::SizeToLines(int ASize, int ALineHeight) {
  // The nearest whole number of lines, halves away from zero, at least one.
  return std::max(rtl::MulDiv(ASize, 1, ALineHeight), 1);
}

void TcxGridColumnVertSizingObject::BeginDragAndDrop() {
  const TRect bounds = GetSizingItemBounds();
  // Line counts are sized downwards, so the original size is the height of the item, not its
  // width.
  SetOriginalSize(bounds.bottom - bounds.top);
  static_cast<TcxGridBandedTableController*>(Controller())
      ->SetVertSizingColumn(static_cast<TcxGridBandedColumn*>(Column()));
  TcxCustomGridColumnSizingObject::BeginDragAndDrop();
}

int TcxGridColumnVertSizingObject::GetCurrentSize() {
  const int lineHeight = LineHeight();
  // The size snaps to whole lines while dragging: at a line height of 20, 50 becomes 60.
  return SizeToLines(TcxCustomGridColumnSizingObject::GetCurrentSize(), lineHeight) * lineHeight;
}

void TcxGridColumnVertSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridColumnSizingObject::EndDragAndDrop(Accepted);
  auto* controller = static_cast<TcxGridBandedTableController*>(Controller());
  auto* column = static_cast<TcxGridBandedColumn*>(Column());
  if (Accepted && column) {
    // The size is a whole multiple of the line height, so the division leaves no remainder: 60
    // over 20 gives 3 lines.
    column->Position()->SetLineCount(CurrentSize() / LineHeight());
    static_cast<TcxGridBandedTableView*>(GridView())->DoColumnSizeChanged(column);
  }
  // Cleared for a cancelled drag as well. For an accepted one this comes after the size event, so
  // a handler still finds the sizing column set.
  controller->SetVertSizingColumn(nullptr);
}

}  // namespace gridviews
