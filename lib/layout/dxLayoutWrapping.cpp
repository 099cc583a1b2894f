// Automatic wrapping: a wrapping group is squeezed back into one column of
// its items before each calculation, measured, and then broken into rows
// that fit its width, with two neighbours stacked in a column where that
// saves height. Rows and columns are auto-created groups marked as made for
// wrapping; they live from one calculation to the next.
#include <algorithm>
#include <climits>
#include <vector>

#include "lib/layout/dxLayoutContainer.h"
#include "lib/layout/dxLayoutViewInfo.h"

namespace layout {

namespace {

// Gives null when the item has no view info or one of another kind, so each caller tests the
// result before using it.
TdxLayoutGroupViewInfo* layoutWrapGroupViewInfo(const TdxCustomLayoutItem* AItem) {
  return dynamic_cast<TdxLayoutGroupViewInfo*>(AItem->ViewInfo());
}

// The gap between items of the nearest group, from the item up, that has
// a view info.
int layoutWrapItemOffset(const TdxCustomLayoutItem* AItem) {
  for (const TdxCustomLayoutItem* item = AItem; item; item = item->Parent())
    if (item->IsGroup())
      if (TdxLayoutGroupViewInfo* viewInfo = layoutWrapGroupViewInfo(item)) return std::max(0, viewInfo->GetOffset(0));
  // With no such group up the whole parent chain, items are measured as if they touch.
  return 0;
}

// Declared ahead because the group measure below and these two call each other, going down the
// tree until plain items are reached.
int layoutWrapWidth(const TdxCustomLayoutItem* AItem);
int layoutWrapHeight(const TdxCustomLayoutItem* AItem);

// A group's measure along or across its direction, with its frame when it
// has one.
int layoutWrapGroupMeasure(const TdxCustomLayoutGroup* AGroup, bool AWidth) {
  // Along the group's direction sizes add up; across it the largest one counts. A horizontal group
  // with items 40 and 60 wide and a gap of 5 is 105 wide, but only as high as its taller item.
  const bool along = AWidth ? AGroup->LayoutDirection() == ldHorizontal : AGroup->LayoutDirection() == ldVertical;
  int content = 0;
  for (int i = 0; i < AGroup->Count(); ++i) {
    const TdxCustomLayoutItem* child = AGroup->Items(i);
    const int size = AWidth ? layoutWrapWidth(child) : layoutWrapHeight(child);
    if (!along) {
      content = std::max(content, size);
    } else if (size > 0) {
      // An item of zero size, such as an invisible one, adds neither its size nor a gap.
      content = dxLayoutAdd(content, size);
      if (i > 0) content = dxLayoutAdd(content, layoutWrapItemOffset(child));
    }
  }
  // A hidden group draws no frame of its own, so its bare content is its measure.
  if (!AGroup->Hidden())
    if (TdxLayoutGroupViewInfo* viewInfo = layoutWrapGroupViewInfo(AGroup))
      return AWidth ? viewInfo->GetWidth(content) : viewInfo->GetHeight(content);
  return content;
}

int layoutWrapWidth(const TdxCustomLayoutItem* AItem) {
  // Invisible items take no room, and for a group this cuts off its whole subtree.
  if (!AItem->Visible()) return 0;
  if (AItem->IsGroup()) return layoutWrapGroupMeasure(static_cast<const TdxCustomLayoutGroup*>(AItem), true);
  return AItem->ViewInfo() ? AItem->ViewInfo()->CalculateWidth() : 0;
}

int layoutWrapHeight(const TdxCustomLayoutItem* AItem) {
  if (!AItem->Visible()) return 0;
  if (AItem->IsGroup()) return layoutWrapGroupMeasure(static_cast<const TdxCustomLayoutGroup*>(AItem), false);
  return AItem->ViewInfo() ? AItem->ViewInfo()->CalculateHeight() : 0;
}

// The width of a row's first ACount items.
int layoutWrapRowWidth(const TdxCustomLayoutGroup* ARow, int ACount) {
  // Sums the items only, without the row's frame, which layoutWrapWidth would add.
  int result = 0;
  for (int i = 0; i < std::min(ACount, ARow->Count()); ++i) {
    const int width = layoutWrapWidth(ARow->Items(i));
    result = dxLayoutAdd(result, width);
    if (i > 0 && width > 0) result = dxLayoutAdd(result, layoutWrapItemOffset(ARow->Items(i)));
  }
  return result;
}

// The limits of one SimpleWrap call, with the container that creates the columns. The methods
// change the rows they are given but never these fields.
struct TdxLayoutWrapper {
  TdxLayoutContainer* container;
  int maxColumnCount;
  int width;

  bool fits(const TdxCustomLayoutGroup* ARow) const {
    return width >= layoutWrapWidth(ARow) && ARow->Count() <= maxColumnCount;
  }

  // One column of two neighbours: the first pair, from the left, that fits
  // the width and saves height.
  bool simpleOptimize(TdxCustomLayoutGroup* ARow, int AExtra) const {
    // Stacking two items of a pair would turn the row into a single column, so at least three are
    // needed.
    if (ARow->Count() <= 2) return false;
    const int height = layoutWrapHeight(ARow);
    for (int i = 1; i < ARow->Count(); ++i) {
      const int d = i - 1;
      TdxCustomLayoutItem* first = ARow->Items(d);
      TdxCustomLayoutItem* second = ARow->Items(i);
      // Room for the items left of the pair, plus the wider of the two. With widths 50, 40 and 60
      // and a gap of 5, the second pair needs 50 + 60 + 5 = 115. Items to the right of the pair
      // are not counted, so a column made here does not yet mean that the row fits.
      int needed = dxLayoutAdd(layoutWrapRowWidth(ARow, d), std::max(layoutWrapWidth(first), layoutWrapWidth(second)));
      if (i > 1) needed = dxLayoutAdd(needed, layoutWrapItemOffset(second));
      if (width < needed) return false;
      // A tie still counts as tallest: only a strictly taller item elsewhere in the row clears the
      // flag.
      bool tallest = true;
      for (int j = 0; j < ARow->Count(); ++j)
        if (j != d && layoutWrapHeight(ARow->Items(j)) > layoutWrapHeight(first)) tallest = false;
      // In a row 60 high, items of 20 and 30 are stacked, since 50 is below 60, while 30 and 30
      // are not. AExtra raises that limit and so lets the row grow a little.
      if (tallest || dxLayoutAdd(layoutWrapHeight(first), layoutWrapHeight(second)) >= dxLayoutAdd(height, AExtra))
        continue;
      TdxLayoutAutoCreatedGroup* column = container->AddWrapLevel(ARow, true);
      // The column goes right behind the pair, so that it stands in their place once both have
      // moved into it.
      ARow->ChangeItemIndex(column, i + 1);
      first->SetParent(column);
      second->SetParent(column);
      // AddWrapLevel leaves a column's width to its parent. If either item is to fill the width,
      // the column has to fill it too.
      if (first->AlignHorz() == ahClient || second->AlignHorz() == ahClient) column->SetAlignHorz(ahClient);
      return true;
    }
    return false;
  }

  void optimizeWrapY(TdxCustomLayoutGroup* ARow, int AExtra) const {
    // Each success puts one column in place of two items, so the count falls and the loop must
    // end. It may end with the row still too wide, so callers test fits again.
    while (!fits(ARow))
      if (!simpleOptimize(ARow, AExtra)) break;
  }

  // The previous row and the current one rebalanced, kept only when the
  // two together get no taller.
  void optimizeWrap(TdxCustomLayoutGroup* APrevious, TdxCustomLayoutGroup* ARow) const {
    if (APrevious->Count() + ARow->Count() < 3) return;
    const int heightBefore = dxLayoutAdd(layoutWrapHeight(APrevious), layoutWrapHeight(ARow));
    // Copies, because SetParent changes the rows' own lists. They also keep the order needed to
    // undo the attempt.
    std::vector<TdxCustomLayoutItem*> previousItems, rowItems;
    for (int i = 0; i < APrevious->Count(); ++i) previousItems.push_back(APrevious->Items(i));
    for (int i = 0; i < ARow->Count(); ++i) rowItems.push_back(ARow->Items(i));
    for (TdxCustomLayoutItem* item : rowItems) item->SetParent(APrevious);
    optimizeWrapY(APrevious, 0);
    int sum = 0;
    // Stays -1 when everything fits into the previous row. ARow is then left empty, and SimpleWrap
    // frees it.
    int over = -1;
    for (int i = 0; i < APrevious->Count(); ++i) {
      const int itemWidth = layoutWrapWidth(APrevious->Items(i));
      sum = dxLayoutAdd(sum, itemWidth);
      if (i > 0 && itemWidth > 0) sum = dxLayoutAdd(sum, layoutWrapItemOffset(APrevious->Items(i)));
      if (sum > width) {
        over = i;
        break;
      }
    }
    if (over >= 0) {
      // The item before the overflowing one moves as well, but the first always stays. An overflow
      // at index 3 moves items from 2 on; one at 0 or 1 moves them from 1 on.
      const int breakAt = std::max(over - 1, 1);
      std::vector<TdxCustomLayoutItem*> moving;
      for (int i = breakAt; i < APrevious->Count(); ++i) moving.push_back(APrevious->Items(i));
      for (TdxCustomLayoutItem* item : moving) item->SetParent(ARow);
    }
    if (dxLayoutAdd(layoutWrapHeight(APrevious), layoutWrapHeight(ARow)) <= heightBefore) return;
    // Taller: everything back as it was, the columns made above freed.
    for (TdxCustomLayoutItem* item : previousItems) item->SetParent(nullptr);
    // All original items are detached before any group is freed, including columns made earlier.
    // The groups still in the rows are then the ones made by this attempt.
    for (TdxCustomLayoutItem* item : rowItems) item->SetParent(nullptr);
    for (TdxCustomLayoutGroup* row : {APrevious, ARow})
      for (int i = row->Count() - 1; i >= 0; --i)
        if (i < row->Count() && row->Items(i)->IsGroup()) row->Items(i)->Free();
    for (TdxCustomLayoutItem* item : previousItems) item->SetParent(APrevious);
    for (TdxCustomLayoutItem* item : rowItems) item->SetParent(ARow);
  }
};

void layoutSqueeze(TdxCustomLayoutGroup* AGroup) {
  // A subtree in which nothing may wrap is left as it is.
  if (!AGroup->IsWrapItemsAllowed()) return;
  // The index does not advance after a group is dissolved, because another item may now stand at
  // the same place.
  for (int i = 0; i < AGroup->Count();) {
    TdxCustomLayoutItem* child = AGroup->Items(i);
    if (!child->IsGroup()) {
      ++i;
      continue;
    }
    auto* group = static_cast<TdxCustomLayoutGroup*>(child);
    // Inner levels go first, so a row has already lost its columns when its own items move up.
    layoutSqueeze(group);
    if (group->IsAutoCreatedForWrap()) {
      // The children must leave before the group is freed.
      group->MoveChildrenToParent(false);
      group->Free();
    } else {
      ++i;
    }
  }
}

}  // namespace

bool TdxCustomLayoutGroup::CanWrapItems() const {
  TdxLayoutContainer* container = Container();
  if (IsFloatingRoot() || !container) return false;
  // A group made for wrapping has no permission of its own to rely on and takes its parent's.
  if (!(FAllowWrapItems || container->AllowGroupWrapItems() ||
        (FAutoCreatedForWrap && Parent() && Parent()->CanWrapItems())))
    return false;
  // A single child is enough when it was made for wrapping: a group whose items all went into one
  // row still counts as wrapping.
  if (!(Count() >= 2 || (Count() == 1 && Items(0)->IsAutoCreatedForWrap()))) return false;
  if (IsAvailable()) return false;
  // A group that shares a horizontal parent with others and is not client-aligned is refused,
  // unless it is the root.
  return GetRealAlignHorz() == ahClient || IsRoot() || (Parent() && Parent()->LayoutDirection() == ldVertical) ||
         (Parent() && Parent()->Count() == 1);
}

bool TdxCustomLayoutGroup::IsWrapItemsAllowed() const {
  TdxLayoutContainer* container = Container();
  if (container && !container->IsCustomization() && !IsDesigning() && CanWrapItems()) return true;
  // A group that does not wrap itself still answers true for any descendant that does, so
  // layoutSqueeze can reach it.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->IsWrapItemsAllowed()) return true;
  return false;
}

// Makes a column when AVertical is true, otherwise a row that fills the width. The mark set at the
// end is what layoutSqueeze later looks for to dissolve the group again.
TdxLayoutAutoCreatedGroup* TdxLayoutContainer::AddWrapLevel(TdxCustomLayoutGroup* AParent, bool AVertical) {
  TdxLayoutAutoCreatedGroup* result = GetAutoCreatedGroup();
  result->SetAlign(dxLayoutAlign(AVertical ? ahParentManaged : ahClient, avParentManaged));
  result->SetParent(AParent);
  result->SetLayoutDirection(AVertical ? ldVertical : ldHorizontal);
  result->FAutoCreatedForWrap = true;
  return result;
}

void TdxLayoutContainer::SqueezeWrappingGroups() {
  if (!FRoot) return;
  layoutSqueeze(FRoot);
  // The groups that wrap stand as one column until they are populated.
  std::vector<TdxCustomLayoutGroup*> stack{FRoot};
  while (!stack.empty()) {
    TdxCustomLayoutGroup* group = stack.back();
    stack.pop_back();
    if (group->CanWrapItems()) {
      // SimpleWrap breaks up only vertical groups, so this direction has to be set before
      // populating.
      group->FLayoutDirection = ldVertical;
      group->FWrappingState = wsSqueezed;
    }
    for (int i = 0; i < group->Count(); ++i)
      if (group->Items(i)->IsGroup()) stack.push_back(static_cast<TdxCustomLayoutGroup*>(group->Items(i)));
  }
}

// Returns how much narrower the group became; the result is negative when it grew wider.
int TdxLayoutContainer::SimpleWrap(TdxCustomLayoutGroup* AGroup, int AMaxColumnCount, int AWidth) {
  const int before = layoutWrapWidth(AGroup);
  const TdxLayoutWrapper wrapper{this, AMaxColumnCount, AWidth};
  if (AGroup->Count() > 1 && AMaxColumnCount > 1 && AGroup->LayoutDirection() == ldVertical) {
    TdxCustomLayoutGroup* row = AddWrapLevel(AGroup, false);
    // The row starts in front of all items and takes in the one behind it on each pass: A, B, C
    // becomes row(A), B, C. The loop ends when the row is last.
    AGroup->ChangeItemIndex(row, 0);
    while (row->Index() < AGroup->Count() - 1) {
      TdxCustomLayoutItem* next = AGroup->Items(row->Index() + 1);
      next->SetParent(row);
      if (FAllowOptimizeWrappedItems && row->Index() > 0) {
        bool tallest = true;
        for (int i = 0; i < row->Count(); ++i)
          if (row->Items(i) != next && layoutWrapHeight(row->Items(i)) >= layoutWrapHeight(next)) tallest = false;
        auto* previous = static_cast<TdxCustomLayoutGroup*>(AGroup->Items(row->Index() - 1));
        // Rebalancing is tried only when the new item is more than one and a half times as high as
        // the previous row: against 40, a height of 61 qualifies and 60 does not.
        if (tallest && previous->IsGroup() && layoutWrapHeight(previous) * 3 / 2.0 < layoutWrapHeight(next)) {
          wrapper.optimizeWrap(previous, row);
          if (row->Count() == 0) {
            row->Free();
            // Filling goes on in the previous row, which now holds everything.
            row = previous;
          }
        }
      }
      if (wrapper.fits(row)) continue;
      // Only the last row may gain height by stacking, by less than half the new item's height.
      if (FAllowOptimizeWrappedItems)
        wrapper.optimizeWrapY(row, row->Index() == AGroup->Count() - 1 ? layoutWrapHeight(next) / 2 : 0);
      if (wrapper.fits(row)) continue;
      TdxCustomLayoutGroup* newRow = AddWrapLevel(AGroup, false);
      AGroup->ChangeItemIndex(newRow, row->Index() + 1);
      // What stands last in the row opens the next one, which becomes the row being filled.
      row->Items(row->Count() - 1)->SetParent(newRow);
      row = newRow;
    }
  }
  // Measured before packing, while the rows are still in place.
  const int after = layoutWrapWidth(AGroup);
  // The rows are packed; the group itself stays (its caller walks it).
  for (int i = AGroup->Count() - 1; i >= 0; --i)
    if (i < AGroup->Count()) AGroup->Items(i)->DoPack(false);
  return before - after;
}

void TdxLayoutContainer::PopulateWrappingGroups() {
  if (!FRoot) return;
  std::vector<TdxCustomLayoutGroup*> stack{FRoot};
  std::vector<TdxCustomLayoutGroup*> populated;
  // Parents first: a group's children are wrapped after it.
  while (!stack.empty()) {
    TdxCustomLayoutGroup* group = stack.back();
    stack.pop_back();
    // Skips the group's whole subtree too.
    if (!group->Visible()) continue;
    TdxLayoutGroupViewInfo* viewInfo = layoutWrapGroupViewInfo(group);
    if (group->CanWrapItems() && viewInfo) {
      const TRect bounds = viewInfo->Bounds();
      const TRect items = viewInfo->ItemsAreaBounds();
      const int itemsWidth = items.right - items.left;
      int available;
      if (group->IsRoot()) {
        const TRect client = GetClientBounds();
        // The frame is the difference between bounds and items area. With a client width of 500,
        // bounds of 300 and items of 280, 480 is available. It never drops below the present items
        // width.
        available = std::max(itemsWidth, (client.right - client.left) - ((bounds.right - bounds.left) - itemsWidth));
      } else if (group->GetRealAlignHorz() == ahClient || !group->Parent()) {
        available = itemsWidth;
      } else {
        TdxLayoutGroupViewInfo* parentViewInfo = layoutWrapGroupViewInfo(group->Parent());
        const TRect parentItems = parentViewInfo ? parentViewInfo->ItemsAreaBounds() : items;
        // Adds the room the parent has left: items 130 and bounds 150 wide in a parent area of 400
        // give 380.
        available = itemsWidth + (parentItems.right - parentItems.left) - (bounds.right - bounds.left);
      }
      // INT_MAX sets no limit on columns, so width alone decides.
      SimpleWrap(group, INT_MAX, available);
      populated.push_back(group);
    }
    // Pushed from last to first so that they are taken in order. The rows just made are among
    // them.
    for (int i = group->Count() - 1; i >= 0; --i)
      if (group->Items(i)->IsGroup()) stack.push_back(static_cast<TdxCustomLayoutGroup*>(group->Items(i)));
  }
  // Asked again because wrapping may have changed the children on which the answer depends.
  for (TdxCustomLayoutGroup* group : populated)
    if (group->CanWrapItems()) group->FWrappingState = wsPopulated;
}

}  // namespace layout
