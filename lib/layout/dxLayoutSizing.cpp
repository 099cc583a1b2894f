// Sizing items by the mouse: by a selected item's markers and by a splitter
// item between two neighbours.
#include <algorithm>

#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutViewInfo.h"

namespace layout {

using core::cxRectIntersect;
using core::cxRectIsEmpty;
using core::cxRectPtIn;

// ---- the sizing base --------------------------------------------------------------------------

TdxLayoutCustomSizingDragAndDropObject::TdxLayoutCustomSizingDragAndDropObject(lookandfeel::TcxControl* AControl)
    : TdxLayoutCustomDragAndDropObject(AControl) {
  // The latest sizing object made is the one the global pointer names.
  dxLayoutSizingDragAndDropObject = this;
}

TdxLayoutCustomSizingDragAndDropObject::~TdxLayoutCustomSizingDragAndDropObject() {
  // A newer object may have registered itself meanwhile; its entry must not be cleared by the end
  // of an older one.
  if (dxLayoutSizingDragAndDropObject == this) dxLayoutSizingDragAndDropObject = nullptr;
}

void TdxLayoutCustomSizingDragAndDropObject::EndDragAndDrop(bool Accepted) {
  // The sizes already changed during the drag, so accepting only reports the change, while
  // refusing has to put the old sizes back. Both happen before the base class ends the drag.
  if (Accepted) Modified();
  else RestoreSize();
  TdxLayoutCustomDragAndDropObject::EndDragAndDrop(Accepted);
}

// ---- by a marker ---------------------------------------------------------------------------------

void TdxLayoutSizingDragAndDropObject::Init(TdxCustomLayoutItem* AItem, const TPoint& P) {
  TdxLayoutCustomSizingDragAndDropObject::Init(AItem, P);
  if (!AItem) return;
  // The start of every later computation: DragAndDrop adds the whole distance from the starting
  // point to this size, and RestoreSize writes it back at design time.
  FOriginalSize = TSize{AItem->Width(), AItem->Height()};
  TdxCustomLayoutItemViewInfo* viewInfo = AItem->ViewInfo();
  FOriginalBounds = viewInfo ? viewInfo->Bounds() : TRect{};
  if (viewInfo) {
    std::vector<TRect> selectable, fixed;
    viewInfo->GetSelectionMarkers(selectable, fixed);
    // The marker under the starting point decides which edges move; DragAndDrop changes no size
    // when the index is negative.
    FMarkerIndex = TdxCustomLayoutItemViewInfo::GetMarkerIndex(selectable, P);
  }
}

void TdxLayoutSizingDragAndDropObject::BeginDragAndDrop() {
  TdxLayoutCustomSizingDragAndDropObject::BeginDragAndDrop();
  // A running layout is saved for undo before the first change, and FUndoStored remembers whether
  // that gave an entry for RestoreSize to cancel. A layout being designed is restored from
  // FOriginalSize instead.
  if (Container() && !layoutContainerDesigning(Container())) FUndoStored = Container()->SaveToUndo();
}

void TdxLayoutSizingDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  TdxCustomLayoutItem* item = SourceItem();
  if (item && FMarkerIndex >= 0) {
    const TPoint start = StartDragPoint();
    // A centred item grows on both sides, so its size must change by twice the mouse's way for the
    // dragged edge to stay under the mouse.
    const int factorX = item->GetRealAlignHorz() == ahCenter ? 2 : 1;
    const int factorY = item->GetRealAlignVert() == avCenter ? 2 : 1;
    // Both sizes in one change, so the layout is calculated once per move.
    TdxLayoutContainer* real = item->GetRealContainer();
    if (real) real->BeginUpdate();
    // Markers run clockwise from the top left corner: 0, 6 and 7 move the left edge, 2, 3 and 4
    // the right one. A 100 wide item whose marker 7 goes 8 pixels left becomes 108 wide, or 116
    // when centred. Width stops at 1.
    switch (FMarkerIndex) {
      case 0: case 6: case 7:
        item->SetWidth(std::max(1, FOriginalSize.cx + factorX * (start.x - P.x)));
        break;
      case 2: case 3: case 4:
        item->SetWidth(std::max(1, FOriginalSize.cx + factorX * (P.x - start.x)));
        break;
      default:
        break;
    }
    // The same for height: 0, 1 and 2 move the top edge, 4, 5 and 6 the bottom one. Corners appear
    // in both switches and change both sizes.
    switch (FMarkerIndex) {
      case 0: case 1: case 2:
        item->SetHeight(std::max(1, FOriginalSize.cy + factorY * (start.y - P.y)));
        break;
      case 4: case 5: case 6:
        item->SetHeight(std::max(1, FOriginalSize.cy + factorY * (P.y - start.y)));
        break;
      default:
        break;
    }
    if (real) real->EndUpdate(false);
  }
  TdxLayoutCustomSizingDragAndDropObject::DragAndDrop(P, Accepted);
  // Set after the base call, whose answer it replaces: a sizing drag is accepted wherever the
  // mouse is.
  Accepted = true;
}

void TdxLayoutSizingDragAndDropObject::RestoreSize() {
  TdxLayoutContainer* container = Container();
  if (container && !layoutContainerDesigning(container)) {
    if (FUndoStored) container->CancelLastUndo();
    // Clearing the flag keeps a second call from cancelling an undo entry that is not this drag's.
    FUndoStored = false;
    return;
  }
  if (TdxCustomLayoutItem* item = SourceItem()) {
    item->SetWidth(FOriginalSize.cx);
    item->SetHeight(FOriginalSize.cy);
  }
}

// ---- by a splitter -------------------------------------------------------------------------------

bool TdxLayoutSplitterDragAndDropObject::isWorkItem(TdxCustomLayoutItem* AItem, int ASplitterAlign) const {
  // Only a visible child aligned to the splitter's side, or a client one (3), can share space with
  // the splitter; others are passed over in the search for a neighbour.
  if (!AItem || !AItem->ActuallyVisible()) return false;
  const int align = GetWorkAlign(AItem);
  return align == ASplitterAlign || align == 3;
}

void TdxLayoutSplitterDragAndDropObject::Init(TdxCustomLayoutItem* AItem, const TPoint& P) {
  TdxLayoutCustomSizingDragAndDropObject::Init(AItem, P);
  // No real mouse position equals this point, so the first DragAndDrop is not taken for a repeated
  // one.
  FPrevPoint = core::cxInvalidPoint;
  FOriginalSizes.clear();
  FLeftItem = FRightItem = nullptr;
  FSizingStrategy = lssNone;
  FParentItem = AItem ? AItem->Parent() : nullptr;
  if (!FParentItem) return;
  for (int i = 0; i < FParentItem->VisibleCount(); ++i) {
    TdxCustomLayoutItem* child = FParentItem->VisibleItems(i);
    // The sizes of all visible children are kept, not just the neighbours', because the client
    // strategy below writes sizes to other client children too.
    FOriginalSizes.emplace_back(child, TSize{child->Width(), child->Height()});
  }
  const int splitterAlign = GetWorkAlign(AItem);
  // The search runs outwards over all children of the group, hidden ones included, and stops at
  // the nearest fitting one on each side.
  const int index = AItem->Index();
  for (int i = index - 1; i >= 0 && !FLeftItem; --i)
    if (isWorkItem(FParentItem->Items(i), splitterAlign)) FLeftItem = FParentItem->Items(i);
  for (int i = index + 1; i < FParentItem->Count() && !FRightItem; ++i)
    if (isWorkItem(FParentItem->Items(i), splitterAlign)) FRightItem = FParentItem->Items(i);
  FLeftItemSize = FLeftItem ? GetItemSize(FLeftItem) : 0;
  FRightItemSize = FRightItem ? GetItemSize(FRightItem) : 0;
  const bool leftClient = FLeftItem && GetWorkAlign(FLeftItem) == 3;
  const bool rightClient = FRightItem && GetWorkAlign(FRightItem) == 3;
  // A splitter aligned to the near side sizes the item before it. If that one is client, the item
  // after it is sized instead, and if both are client the two trade space. Alignment 2 mirrors
  // this; other alignments leave lssNone, and the drag changes no size.
  if (splitterAlign == 0) {
    if (FLeftItem && !leftClient) FSizingStrategy = lssLeft;
    else if (FLeftItem && FRightItem) FSizingStrategy = rightClient ? lssClient : lssRight;
  } else if (splitterAlign == 2) {
    if (FRightItem && !rightClient) FSizingStrategy = lssRight;
    else if (FRightItem && FLeftItem) FSizingStrategy = leftClient ? lssClient : lssLeft;
  }
  if (FSizingStrategy == lssClient) {
    // Client children get their current sizes, so the two sized ones share against fixed neighbours.
    TdxLayoutContainer* real = AItem->GetRealContainer();
    real->BeginUpdate();
    for (int i = 0; i < FParentItem->VisibleCount(); ++i) {
      TdxCustomLayoutItem* child = FParentItem->VisibleItems(i);
      if (GetWorkAlign(child) == 3) SetItemSize(child, GetItemSize(child));
    }
    real->CancelUpdate();
  }
}

void TdxLayoutSplitterDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  Accepted = true;
  if (P == FPrevPoint) return;
  FPrevPoint = P;
  TdxCustomLayoutItem* splitter = SourceItem();
  if (!splitter) return;
  // The distance is always measured from the start of the drag and added to the starting sizes, so
  // limits met on the way leave no error behind.
  int delta = GetSignificantValue(P) - GetSignificantValue(StartDragPoint());
  TdxLayoutContainer* real = splitter->GetRealContainer();
  switch (FSizingStrategy) {
    case lssLeft:
      SetItemSize(FLeftItem, FLeftItemSize + delta);
      break;
    case lssRight:
      // The right item shrinks as the splitter moves towards it.
      SetItemSize(FRightItem, FRightItemSize - delta);
      break;
    case lssClient: {
      auto clampTo = [&](TdxCustomLayoutItem* AItem, int ASize) {
        const int minSize = GetItemMinSize(AItem), maxSize = GetItemMaxSize(AItem);
        int result = std::max(ASize, minSize);
        if (maxSize > 0) result = std::min(result, maxSize);
        return result;
      };
      // The move is cut to the left item's limits, then to the right's, and the sum stays the
      // same. With 100 and 200, a right minimum of 180 and a move of 50, the second step leaves
      // 20, giving 120 and 180.
      delta = clampTo(FLeftItem, FLeftItemSize + delta) - FLeftItemSize;
      delta = FRightItemSize - clampTo(FRightItem, FRightItemSize - delta);
      const int left = FLeftItemSize + delta, right = FRightItemSize - delta;
      // The second cut can push the left item out of its own limits again. When no move suits
      // both, the sizes of the last good move stay.
      if (left == clampTo(FLeftItem, left) && right == clampTo(FRightItem, right)) {
        real->BeginUpdate();
        SetItemSize(FLeftItem, left);
        SetItemSize(FRightItem, right);
        real->EndUpdate(false);
      }
      break;
    }
    case lssNone:
      break;
  }
  if (real) real->Update();
}

void TdxLayoutSplitterDragAndDropObject::RestoreSize() {
  TdxCustomLayoutItem* splitter = SourceItem();
  TdxLayoutContainer* real = splitter ? splitter->GetRealContainer() : Container();
  if (!real) return;
  real->BeginUpdate();
  for (auto& [item, size] : FOriginalSizes) {
    item->SetWidth(size.cx);
    item->SetHeight(size.cy);
  }
  real->EndUpdate(false);
}

// A view info's limit of 0 means none.
int TdxLayoutHSplitterDragAndDropObject::GetWorkAlign(TdxCustomLayoutItem* AItem) const {
  // The shared code compares alignments as numbers (0 near, 2 far, 3 client), so that one routine
  // serves both directions.
  return static_cast<int>(AItem->GetRealAlignHorz());
}
int TdxLayoutHSplitterDragAndDropObject::GetItemMaxSize(TdxCustomLayoutItem* AItem) const {
  return AItem->ViewInfo() ? AItem->ViewInfo()->GetMaxWidth() : 0;
}
int TdxLayoutHSplitterDragAndDropObject::GetItemMinSize(TdxCustomLayoutItem* AItem) const {
  return AItem->ViewInfo() ? AItem->ViewInfo()->GetMinWidth() : 0;
}
int TdxLayoutHSplitterDragAndDropObject::GetItemSize(TdxCustomLayoutItem* AItem) const {
  // The size in view counts, because a client item's Width() need not be what it takes up; Width()
  // serves only before there is a view info.
  return AItem->ViewInfo() ? AItem->ViewInfo()->Bounds().right - AItem->ViewInfo()->Bounds().left : AItem->Width();
}
void TdxLayoutHSplitterDragAndDropObject::SetItemSize(TdxCustomLayoutItem* AItem, int AValue) {
  // The strategies may ask for zero or less when the mouse goes past the item's far edge; it keeps
  // one pixel.
  if (AItem) AItem->SetWidth(std::max(1, AValue));
}

int TdxLayoutVSplitterDragAndDropObject::GetWorkAlign(TdxCustomLayoutItem* AItem) const {
  // The vertical kind answers the same questions with vertical alignment and heights.
  return static_cast<int>(AItem->GetRealAlignVert());
}
int TdxLayoutVSplitterDragAndDropObject::GetItemMaxSize(TdxCustomLayoutItem* AItem) const {
  return AItem->ViewInfo() ? AItem->ViewInfo()->GetMaxHeight() : 0;
}
int TdxLayoutVSplitterDragAndDropObject::GetItemMinSize(TdxCustomLayoutItem* AItem) const {
  return AItem->ViewInfo() ? AItem->ViewInfo()->GetMinHeight() : 0;
}
int TdxLayoutVSplitterDragAndDropObject::GetItemSize(TdxCustomLayoutItem* AItem) const {
  return AItem->ViewInfo() ? AItem->ViewInfo()->Bounds().bottom - AItem->ViewInfo()->Bounds().top : AItem->Height();
}
void TdxLayoutVSplitterDragAndDropObject::SetItemSize(TdxCustomLayoutItem* AItem, int AValue) {
  if (AItem) AItem->SetHeight(std::max(1, AValue));
}

lookandfeel::TcxDragAndDropObject* dxLayoutCreateSizingDragAndDropObject(lookandfeel::TcxControl* AControl) {
  return rtl::Create<TdxLayoutSizingDragAndDropObject>(AControl);
}
lookandfeel::TcxDragAndDropObject* dxLayoutCreateHSplitterDragAndDropObject(lookandfeel::TcxControl* AControl) {
  return rtl::Create<TdxLayoutHSplitterDragAndDropObject>(AControl);
}
lookandfeel::TcxDragAndDropObject* dxLayoutCreateVSplitterDragAndDropObject(lookandfeel::TcxControl* AControl) {
  return rtl::Create<TdxLayoutVSplitterDragAndDropObject>(AControl);
}

}  // namespace layout
