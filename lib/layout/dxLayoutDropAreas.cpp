// Where a dragged item would land: the part of an item or group under the
// mouse, the item the drop refers to, the alignment the item will get and the
// preview rectangle. Groups answer through their direction's specific; all
// geometry is written once along a main axis (the group's direction) and a
// cross axis, and the axis helper below maps them onto x and y.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "lib/core/cxGeometry.h"
#include "lib/layout/dxLayoutDragAndDrop.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "lib/lists/cxPC.h"

namespace layout {

using core::cxRectIntersect;
using core::cxRectIsEmpty;
using core::cxRectPtIn;

namespace {

// Main and cross coordinates of rectangles and points for one direction.
struct DropAreaAxis {
  // True when the main axis runs along x, so main means left to right and cross means top to
  // bottom; false swaps the two.
  bool horz;
  // The overloads taking a mutable rectangle return references, so callers can assign a main-axis
  // edge in place. The cross edges are read-only, because the code that changes rectangles through
  // this helper moves only main edges.
  int& mS(TRect& r) const { return horz ? r.left : r.top; }
  int& mE(TRect& r) const { return horz ? r.right : r.bottom; }
  int mS(const TRect& r) const { return horz ? r.left : r.top; }
  int mE(const TRect& r) const { return horz ? r.right : r.bottom; }
  int cS(const TRect& r) const { return horz ? r.top : r.left; }
  int cE(const TRect& r) const { return horz ? r.bottom : r.right; }
  int m(const TPoint& p) const { return horz ? p.x : p.y; }
  int c(const TPoint& p) const { return horz ? p.y : p.x; }
  int mSize(const TRect& r) const { return mE(r) - mS(r); }
  int cSize(const TRect& r) const { return cE(r) - cS(r); }
  int mSize(const TSize& s) const { return horz ? s.cx : s.cy; }
};

// Alignment ordinals shared by both axes: start, centre, end, client.
constexpr int kDropAlignStart = 0;
// These ordinals are cast straight to TdxLayoutAlignHorz and TdxLayoutAlignVert, and real
// alignments are cast to int to compare with them. They must keep matching the order of both
// enumerations.
constexpr int kDropAlignEnd = 2;
constexpr int kDropAlignClient = 3;

// Every alignment choice by mouse position measures against this one area: inside it means client,
// outside it start or end.
TRect dropAreaCenter(const TRect& R) { return dxLayoutGetCenterAreaBounds(R, 4); }

// Start, end or client by where V lies against the centre span [CS, CE].
int dropAreaAlignByCenter(int V, int CS, int CE) {
  // Both ends of the span count as client. With a span of 40 to 60, 39 gives start, 40 and 60 give
  // client, and 61 gives end.
  if (V < CS) return kDropAlignStart;
  if (V > CE) return kDropAlignEnd;
  return kDropAlignClient;
}

}  // namespace

// ---- item ------------------------------------------------------------------------------------

TdxLayoutDropAreaPart TdxCustomLayoutItemViewInfo::GetDropAreaPart(const TPoint& P) {
  // Widened to 64 bits because the cross products below multiply two coordinate differences, which
  // could overflow an int.
  const std::int64_t L = FBounds.left, T = FBounds.top, R = FBounds.right, B = FBounds.bottom;
  // The two diagonals cut the bounds into four triangles, and the sign of each product tells on
  // which side of a diagonal P lies. For bounds 0,0,100,50 and P = (50,5), s1 is -2500 + 4500 =
  // 2000 and s2 is 2500 - 500 = 2000, so the index is 3, the top. For P = (5,25), s1 is 2250 and
  // s2 is -2250, which gives index 2, the left.
  const std::int64_t s1 = (P.x - L) * (T - B) - (P.y - B) * (R - L);
  const std::int64_t s2 = (P.x - L) * (B - T) - (P.y - T) * (R - L);
  static constexpr TdxLayoutDropAreaPart parts[] = {apBottom, apRight, apLeft, apTop};
  // The order of the parts array is tied to this index. A point on both diagonals, or a rectangle
  // of zero size hit at its corner, has both products zero and counts as top.
  TdxLayoutDropAreaPart part = parts[2 * (s1 >= 0 ? 1 : 0) + (s2 >= 0 ? 1 : 0)];
  // The corrections run in this order on the same variable, so the parent group's specific has the
  // last word and sees what the item's own correction left.
  if (FItem) dxLayoutCorrectDropAreaPartForDrag(FItem, part);
  if (FParentViewInfo) FParentViewInfo->CorrectDropAreaPart(P, part);
  return part;
}

// ---- group -----------------------------------------------------------------------------------

TdxLayoutDropAreaPart TdxLayoutGroupViewInfo::GetDropAreaPart(const TPoint& P) {
  TdxCustomLayoutGroup* group = Group();
  // An empty group takes the drop as its child only in its centre, which leaves the rim for
  // dropping beside the group. A root has nothing beside it, so there the whole surface counts as
  // the inside.
  if (GetItemViewInfoCount() == 0) {
    if (cxRectPtIn(dropAreaCenter(FBounds), P) || (group && group->IsRoot())) return apLastChild;
    return TdxCustomLayoutItemViewInfo::GetDropAreaPart(P);
  }
  // The specific looks at the inside of the group first, and apNone from it means the point
  // concerns the group's own sides. A locked group skips that step, so it can be dropped beside
  // but not into.
  if (group && !group->IsLocked()) {
    const TdxLayoutDropAreaPart part = FSpecific->GetDropAreaPart(P);
    if (part != apNone) return part;
  }
  return TdxCustomLayoutItemViewInfo::GetDropAreaPart(P);
}

// Must be given the part that GetDropAreaPart found for the same point, because the part decides
// which search is made. For apBetween and apNewLayout the result is a child, or null when none is
// found; otherwise it is normally the group itself.
TdxCustomLayoutItem* TdxLayoutGroupViewInfo::GetDestinationItem(const TdxLayoutDragDropInfo& AInfo) const {
  const TPoint P = AInfo.DropClientPoint;
  TdxCustomLayoutItemViewInfo* found = nullptr;
  switch (AInfo.DropAreaPart) {
    case apBetween:
      found = FSpecific->GetDropNearestItem(P);
      return found ? found->Item() : nullptr;
    case apNewLayout:
      found = FSpecific->GetDropExactItemInRow(P);
      return found ? found->Item() : nullptr;
    default:
      break;
  }
  TdxCustomLayoutGroup* group = Group();
  // Outside a root's items area the hit test yields a side of the root. If that side lies along
  // the main axis and a child sits at the nearest inner point, the drop is made to refer to that
  // child, so the item lands next to it. With no child there, the root remains the destination.
  if (group && group->IsRoot() && !cxRectPtIn(FItemsAreaBounds, P) && FSpecific->IsMainAxisPart(AInfo.DropAreaPart))
    if ((found = FSpecific->GetDropExactItem(FSpecific->GetDropNearestPoint(P)))) return found->Item();
  return group;
}

// Settles the parts whose action does not depend on direction. The four sides and apNewLayout go
// to the specific, where only sides along the main axis insert.
TdxLayoutActionType TdxLayoutGroupViewInfo::GetDropActionType(TdxLayoutDropAreaPart APart) const {
  switch (APart) {
    case apNone:
      return atNone;
    case apBefore:
    case apAfter:
    case apBetween:
    case apLastChild:
      return atInsert;
    default:
      return FSpecific->GetDropActionType(APart);
  }
}

TRect TdxLayoutGroupViewInfo::GetDropExpectedBounds(const TdxLayoutDragDropInfo& AInfo) const {
  const TdxLayoutDropAreaPart part = AInfo.DropAreaPart;
  // The range test relies on the four sides being consecutive values from apLeft to apBottom. A
  // side drop places the item next to its destination, so a non-root group cannot be both the
  // destination item and the group that receives it; that combination throws.
  if (part >= apLeft && part <= apBottom && AInfo.DestinationItem && !AInfo.DestinationItem->IsRoot() &&
      AInfo.DestinationItem == AInfo.DestinationGroup)
    throw rtl::Exception(String(u"GetDropExpectedBounds fails"));
  return FSpecific->GetDropExpectedBounds(AInfo);
}

TdxLayoutAlign TdxLayoutGroupViewInfo::GetDropExpectedAlign(const TdxLayoutDragDropInfo& AInfo) const {
  return FSpecific->GetDropExpectedAlign(AInfo);
}

// Reached from a child's hit test through its parent view info. It lets the direction, tabs above
// all, reinterpret the side that the child found.
void TdxLayoutGroupViewInfo::CorrectDropAreaPart(const TPoint& P, TdxLayoutDropAreaPart& APart) const {
  FSpecific->CorrectDropAreaPart(P, APart);
}

// ---- the direction's specific -------------------------------------------------------------

bool TdxLayoutGroupViewInfoSpecific::IsMainAxisPart(TdxLayoutDropAreaPart APart) const {
  return IsHorizontalDirection() ? (APart == apLeft || APart == apRight) : (APart == apTop || APart == apBottom);
}

bool TdxLayoutGroupViewInfoSpecific::IsCrossAxisPart(TdxLayoutDropAreaPart APart) const {
  return IsHorizontalDirection() ? (APart == apTop || APart == apBottom) : (APart == apLeft || APart == apRight);
}

// Keeps the item's own extent along the main axis and stretches it over the whole items area on
// the cross axis. The result is the item's column in a horizontal group, or its row in a vertical
// one.
TRect TdxLayoutGroupViewInfoSpecific::GetItemEnlargedBounds(TdxCustomLayoutItemViewInfo* AItem) const {
  const DropAreaAxis ax{IsHorizontalDirection()};
  TRect result = FGroupViewInfo->ItemsAreaBounds();
  ax.mS(result) = ax.mS(AItem->Bounds());
  ax.mE(result) = ax.mE(AItem->Bounds());
  return result;
}

// Like the enlarged bounds, but also grown along the main axis until the nearest neighbour on each
// side. With an area of 0 to 300, the item at 100 to 150 and neighbours at 0 to 50 and 200 to 260,
// the result spans 50 to 200.
TRect TdxLayoutGroupViewInfoSpecific::GetItemExtendedBounds(TdxCustomLayoutItemViewInfo* AItem) const {
  const DropAreaAxis ax{IsHorizontalDirection()};
  const TRect A = FGroupViewInfo->ItemsAreaBounds();
  const TRect X = AItem->Bounds();
  int start = ax.mS(A), end = ax.mE(A);
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i) {
    TdxCustomLayoutItemViewInfo* other = FGroupViewInfo->GetItemViewInfo(i);
    if (other == AItem) continue;
    const TRect O = other->Bounds();
    // Only items wholly before or wholly after this one limit the span; one that overlaps it on
    // the main axis is ignored.
    if (ax.mE(O) <= ax.mS(X)) start = std::max(start, ax.mE(O));
    if (ax.mS(O) >= ax.mE(X)) end = std::min(end, ax.mS(O));
  }
  TRect result = A;
  ax.mS(result) = start;
  ax.mE(result) = end;
  return result;
}

// Finds the gap around P by pulling in the ends of the items area to the closest item edges. With
// items at 0 to 50 and 100 to 150 and P at 70, the gap is 50 to 100. Without items it is the whole
// area.
TRect TdxLayoutGroupViewInfoSpecific::GetBetweenItemsDropArea(const TPoint& P) const {
  const DropAreaAxis ax{IsHorizontalDirection()};
  TRect result = FGroupViewInfo->ItemsAreaBounds();
  int start = ax.mS(result), end = ax.mE(result);
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i) {
    const TRect E = GetItemEnlargedBounds(FGroupViewInfo->GetItemViewInfo(i));
    if (ax.mS(E) > ax.m(P)) end = std::min(end, ax.mS(E));
    if (ax.mE(E) <= ax.m(P)) start = std::max(start, ax.mE(E));
  }
  ax.mS(result) = start;
  ax.mE(result) = end;
  return result;
}

// The hit test, the alignment and the preview all take the last-child area from here, so a change
// affects the three together and they stay in step.
TRect TdxLayoutGroupViewInfoSpecific::GetLastChildDropArea() const {
  TRect A = FGroupViewInfo->ItemsAreaBounds();
  const TRect G = FGroupViewInfo->Bounds();
  // An items area with no width could never be hit, so it is widened by half of the smaller margin
  // to the group's bounds. For a group of 0 to 100 and an area at 40, d is min(40, 60) / 2 = 20
  // and the area becomes 20 to 60. Height is treated the same way below.
  if (A.right - A.left == 0) {
    const int d = std::min(A.left - G.left, G.right - A.right) / 2;
    A.left -= d;
    A.right += d;
  }
  if (A.bottom - A.top == 0) {
    const int d = std::min(A.top - G.top, G.bottom - A.bottom) / 2;
    A.top -= d;
    A.bottom += d;
  }
  // Children packed at either end keep the area to the space between them.
  const DropAreaAxis ax{IsHorizontalDirection()};
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i) {
    TdxCustomLayoutItemViewInfo* child = FGroupViewInfo->GetItemViewInfo(i);
    const TdxCustomLayoutItem* item = child->Item();
    if (!item) continue;
    const int align = ax.horz ? static_cast<int>(item->GetRealAlignHorz()) : static_cast<int>(item->GetRealAlignVert());
    if (align == kDropAlignStart) ax.mS(A) = std::max(ax.mS(A), ax.mE(child->Bounds()));
    if (align == kDropAlignEnd) ax.mE(A) = std::min(ax.mE(A), ax.mS(child->Bounds()));
  }
  return A;
}

// Removes the item's own part from R on the cross axis, leaving the free space beside it. In a
// horizontal group with R from 0 to 100 in height and a top-aligned item at 0 to 30, 30 to 100
// remains. Items aligned otherwise, or a view info without an item, leave R uncut.
TRect TdxLayoutGroupViewInfoSpecific::CutItemRect(TdxCustomLayoutItemViewInfo* AItem, const TRect& R) const {
  TRect result = R;
  const TdxCustomLayoutItem* item = AItem->Item();
  if (!item) return result;
  const TRect X = AItem->Bounds();
  if (IsHorizontalDirection()) {
    if (item->GetRealAlignVert() == avTop) result.top = X.bottom;
    else if (item->GetRealAlignVert() == avBottom) result.bottom = X.top;
  } else {
    if (item->GetRealAlignHorz() == ahLeft) result.left = X.right;
    else if (item->GetRealAlignHorz() == ahRight) result.right = X.left;
  }
  return result;
}

TRect TdxLayoutGroupViewInfoSpecific::GetNewLayoutDropArea(TdxCustomLayoutItemViewInfo* AItem) const {
  return CutItemRect(AItem, GetItemEnlargedBounds(AItem));
}

TRect TdxLayoutGroupViewInfoSpecific::GetNewLayoutExtendedDropArea(TdxCustomLayoutItemViewInfo* AItem) const {
  return CutItemRect(AItem, GetItemExtendedBounds(AItem));
}

// Clamps P to one pixel inside the items area, so that the result can hit a child at the border.
// For an area from 0 to 200, x = 250 becomes 199 and x = -5 becomes 1. In an area narrower than
// two pixels the outer max wins and gives left + 1.
TPoint TdxLayoutGroupViewInfoSpecific::GetDropNearestPoint(const TPoint& P) const {
  const TRect A = FGroupViewInfo->ItemsAreaBounds();
  return TPoint{std::max(A.left + 1, std::min(P.x, A.right - 1)), std::max(A.top + 1, std::min(P.y, A.bottom - 1))};
}

TdxCustomLayoutItemViewInfo* TdxLayoutGroupViewInfoSpecific::GetDropExactItem(const TPoint& P) const {
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i)
    if (cxRectPtIn(FGroupViewInfo->GetItemViewInfo(i)->Bounds(), P)) return FGroupViewInfo->GetItemViewInfo(i);
  return nullptr;
}

// Tests the enlarged bounds, so a point above or below an item in a horizontal group still finds
// it. The first match in child order wins.
TdxCustomLayoutItemViewInfo* TdxLayoutGroupViewInfoSpecific::GetDropExactItemInRow(const TPoint& P) const {
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i)
    if (cxRectPtIn(GetItemEnlargedBounds(FGroupViewInfo->GetItemViewInfo(i)), P))
      return FGroupViewInfo->GetItemViewInfo(i);
  return nullptr;
}

// Returns null only when the group has no children. Otherwise it gives the child whose row holds P
// or, failing that, the one with the closest edge along the main axis.
TdxCustomLayoutItemViewInfo* TdxLayoutGroupViewInfoSpecific::GetDropNearestItem(const TPoint& P) const {
  if (TdxCustomLayoutItemViewInfo* exact = GetDropExactItemInRow(P)) return exact;
  const DropAreaAxis ax{IsHorizontalDirection()};
  TdxCustomLayoutItemViewInfo* result = nullptr;
  std::int64_t best = INT64_MAX;
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i) {
    TdxCustomLayoutItemViewInfo* child = FGroupViewInfo->GetItemViewInfo(i);
    const TRect E = GetItemEnlargedBounds(child);
    // With children at 0 to 50 and 100 to 150 and P at 70, the distances are 20 and 30, so the
    // first is taken. The strict comparison below keeps the earlier child on a tie.
    const std::int64_t d = std::min(std::llabs(std::int64_t{ax.m(P)} - ax.mS(E)), std::llabs(std::int64_t{ax.m(P)} - ax.mE(E)));
    if (d < best) {
      best = d;
      result = child;
    }
  }
  return result;
}

TdxLayoutDropAreaPart TdxLayoutGroupViewInfoSpecific::GetDropAreaPart(const TPoint& AP) const {
  TPoint P = AP;
  // Outside the items area only a root goes on, since other groups leave the point to their own
  // sides. When the nearest inner point hits a child, apNone lets the caller work out a side,
  // which GetDestinationItem then turns into a drop next to that child. Otherwise the test
  // continues with the nearest point in place of P.
  if (!cxRectPtIn(FGroupViewInfo->ItemsAreaBounds(), P)) {
    TdxCustomLayoutGroup* group = FGroupViewInfo->Group();
    if (!group || !group->IsRoot()) return apNone;
    const TPoint nearest = GetDropNearestPoint(P);
    if (GetDropExactItem(nearest)) return apNone;
    P = nearest;
  }
  // The order matters: the last-child area may overlap the rows of children and must win there,
  // and apBetween is what is left when neither test matches.
  if (cxRectPtIn(GetLastChildDropArea(), P)) return apLastChild;
  if (GetDropExactItemInRow(P)) return apNewLayout;
  return apBetween;
}

// Items follow each other along the main axis, so a side on that axis is just another position in
// the group. A side on the cross axis, or apNewLayout, needs a new group to hold both items.
TdxLayoutActionType TdxLayoutGroupViewInfoSpecific::GetDropActionType(TdxLayoutDropAreaPart APart) const {
  if (APart == apBefore || APart == apAfter || IsMainAxisPart(APart)) return atInsert;
  return atCreateGroup;
}

TdxLayoutAlign TdxLayoutGroupViewInfoSpecific::GetDropAlignOutsideItem(const TdxLayoutDragDropInfo& AInfo) const {
  const DropAreaAxis ax{IsHorizontalDirection()};
  TdxCustomLayoutItem* X = AInfo.DestinationItem;
  TdxCustomLayoutItemViewInfo* XV = X ? X->ViewInfo() : nullptr;
  // The root has no outer sides to drop against, so its items area is measured instead of its
  // bounds. The same area stands in when there is no destination or it has no view info.
  const TRect R = (X && X->IsRoot()) || !XV ? FGroupViewInfo->ItemsAreaBounds() : XV->Bounds();
  const TRect C = dropAreaCenter(R);
  const TPoint P = AInfo.DropClientPoint;
  const int xHorz = X ? static_cast<int>(X->GetRealAlignHorz()) : kDropAlignStart;
  const int xVert = X ? static_cast<int>(X->GetRealAlignVert()) : kDropAlignStart;
  const int xMain = ax.horz ? xHorz : xVert, xCross = ax.horz ? xVert : xHorz;
  // A destination that is not client-aligned passes its alignment on. A client one passes client
  // only if it is longer than 20 and the mouse is in the centre span, and start otherwise: a
  // length of 20 always gives start, while 21 can give client.
  auto byItem = [&](int AAlign, int ASize, int AValue, int ACS, int ACE) {
    if (AAlign != kDropAlignClient) return AAlign;
    return ASize > 20 && dxIsValueInDiapasone(AValue, ACS, ACE) ? kDropAlignClient : kDropAlignStart;
  };
  int mainAlign, crossAlign;
  // On a cross-axis side the mouse can slide along the destination's main extent, so its position
  // there chooses the main alignment. Below 21 pixels that choice would be too fine to aim at, and
  // the destination's alignment is used.
  if (IsCrossAxisPart(AInfo.DropAreaPart) && ax.mSize(R) >= 21)
    mainAlign = dropAreaAlignByCenter(ax.m(P), ax.mS(C), ax.mE(C));
  else
    mainAlign = byItem(xMain, ax.mSize(R), ax.m(P), ax.mS(C), ax.mE(C));
  // The mouse chooses the cross alignment only when the destination fills the whole cross extent
  // of the items area. Beside a shorter item, the dropped one follows that item's alignment.
  if (IsMainAxisPart(AInfo.DropAreaPart) && ax.cSize(R) == ax.cSize(FGroupViewInfo->ItemsAreaBounds()))
    crossAlign = dropAreaAlignByCenter(ax.c(P), ax.cS(C), ax.cE(C));
  else
    crossAlign = byItem(xCross, ax.cSize(R), ax.c(P), ax.cS(C), ax.cE(C));
  const int horz = ax.horz ? mainAlign : crossAlign, vert = ax.horz ? crossAlign : mainAlign;
  return dxLayoutAlign(static_cast<TdxLayoutAlignHorz>(horz), static_cast<TdxLayoutAlignVert>(vert));
}

TdxLayoutAlign TdxLayoutGroupViewInfoSpecific::GetDropAlignOutsideArea(const TdxLayoutDragDropInfo& AInfo,
                                                                       TdxLayoutAlign AAlign, const TRect& R) const {
  const TRect C = dropAreaCenter(R);
  const TPoint P = AInfo.DropClientPoint;
  TdxLayoutAlignHorz horz = dxLayoutAlignHorz(AAlign);
  TdxLayoutAlignVert vert = dxLayoutAlignVert(AAlign);
  // Only a client alignment is open to change by the mouse position; a destination already aligned
  // to a side hands that on unchanged.
  if (horz == ahClient) {
    if (P.x < C.left) horz = ahLeft;
    else if (P.x > C.right) horz = ahRight;
  }
  if (vert == avClient) {
    if (P.y < C.top) vert = avTop;
    else if (P.y > C.bottom) vert = IsHorizontalDirection() ? avBottom : avTop;
  }
  return dxLayoutAlign(horz, vert);
}

TdxLayoutAlign TdxLayoutGroupViewInfoSpecific::GetDropAlignInsideArea(const TdxLayoutDragDropInfo& AInfo,
                                                                      TdxLayoutAlign AAlign, const TRect& R) const {
  const TRect C = dropAreaCenter(R);
  const TPoint P = AInfo.DropClientPoint;
  TdxLayoutAlignHorz horz = dxLayoutAlignHorz(AAlign);
  TdxLayoutAlignVert vert = dxLayoutAlignVert(AAlign);
  // Each axis is decided by itself, and only if the source fits. In an area 200 wide, a source of
  // 80 takes its alignment from the mouse, while a source of 250 has no room to be placed and
  // keeps the alignment passed in.
  if (R.right - R.left >= AInfo.SourceItemSize.cx)
    horz = P.x < C.left ? ahLeft : P.x > C.right ? ahRight : ahClient;
  if (R.bottom - R.top >= AInfo.SourceItemSize.cy)
    vert = P.y < C.top ? avTop : P.y > C.bottom ? avBottom : avClient;
  return dxLayoutAlign(horz, vert);
}

// The result depends on the same part and destination that the hit test settled. It has to be
// known before the preview, since the rectangle code reads ExpectedAlign from the drop info.
TdxLayoutAlign TdxLayoutGroupViewInfoSpecific::GetDropExpectedAlign(const TdxLayoutDragDropInfo& AInfo) const {
  TdxCustomLayoutGroup* group = FGroupViewInfo->Group();
  const TdxLayoutGroupHelper& helper = group ? group->GetHelper() : dxLayoutBaseGroupHelper();
  const TdxLayoutAlign defaultAlign = dxLayoutAlign(helper.GetChildItemsAlignHorz(), helper.GetChildItemsAlignVert());
  TdxCustomLayoutItem* X = AInfo.DestinationItem;
  TdxCustomLayoutItemViewInfo* XV = X ? X->ViewInfo() : nullptr;
  switch (AInfo.DropAreaPart) {
    case apLeft:
    case apTop:
    case apRight:
    case apBottom:
      return GetDropAlignOutsideItem(AInfo);
    case apBetween:
      return X && XV ? GetDropAlignOutsideArea(AInfo, X->GetRealAlign(), XV->Bounds()) : defaultAlign;
    case apNewLayout:
      return X && XV ? GetDropAlignInsideArea(AInfo, X->GetRealAlign(), GetNewLayoutDropArea(XV)) : defaultAlign;
    case apLastChild:
      return GetDropAlignInsideArea(AInfo, defaultAlign, GetLastChildDropArea());
    default:
      return defaultAlign;
  }
}

// Shrinks R to the source's size and pins it to the side named by the expected alignment. On an
// axis with client or centre alignment, R keeps its full extent.
TRect TdxLayoutGroupViewInfoSpecific::GetDropRectInsideRect(const TRect& R, const TdxLayoutDragDropInfo& AInfo) const {
  const int minSize = 2 * AInfo.DropPartSize;
  TRect result = R;
  // The preview is no larger than R but never thinner than minSize, which may make it reach past
  // R. With DropPartSize 5, a source 30 high in an R 100 high gives 30, and in an R 4 high it
  // gives 10.
  const int h = std::max(std::min(R.bottom - R.top, AInfo.SourceItemSize.cy), minSize);
  switch (dxLayoutAlignVert(AInfo.ExpectedAlign)) {
    case avTop:
      result.bottom = result.top + h;
      break;
    case avBottom:
      result.top = result.bottom - h;
      break;
    default:
      break;
  }
  const int w = std::max(std::min(result.right - result.left, AInfo.SourceItemSize.cx), minSize);
  switch (dxLayoutAlignHorz(AInfo.ExpectedAlign)) {
    case ahLeft:
      result.right = result.left + w;
      break;
    case ahRight:
      result.left = result.right - w;
      break;
    default:
      break;
  }
  return result;
}

TRect TdxLayoutGroupViewInfoSpecific::GetDropRectOutsideItem(const TdxLayoutDragDropInfo& AInfo) const {
  TdxCustomLayoutItem* X = AInfo.DestinationItem;
  TdxCustomLayoutItemViewInfo* XV = X ? X->ViewInfo() : nullptr;
  if (!XV) return TRect{};
  const bool isRoot = X->IsRoot();
  const TRect RX = isRoot ? FGroupViewInfo->ItemsAreaBounds() : XV->Bounds();
  const TRect E = GetItemExtendedBounds(XV);
  const TdxLayoutDropAreaPart part = AInfo.DropAreaPart;
  const int d = 2 * AInfo.DropPartSize;
  const bool clientHorz = dxLayoutAlignHorz(AInfo.ExpectedAlign) == ahClient;
  const bool clientVert = dxLayoutAlignVert(AInfo.ExpectedAlign) == avClient;
  TRect result = RX;
  // Client alignment along the axis of the chosen side means that the two items will share the
  // space, so the preview is the matching half of the destination. For one from 0 to 100, apLeft
  // shows 0 to 50 and apRight 50 to 100.
  if ((clientHorz && (part == apLeft || part == apRight)) || (clientVert && (part == apTop || part == apBottom))) {
    switch (part) {
      case apLeft:
        result.right -= (RX.right - RX.left) / 2;
        break;
      case apTop:
        result.bottom -= (RX.bottom - RX.top) / 2;
        break;
      case apRight:
        result.left += (RX.right - RX.left) / 2;
        break;
      default:
        result.top += (RX.bottom - RX.top) / 2;
        break;
    }
    return result;
  }
  // A cross-axis side stays within the item's own row, while a main-axis side may use the free
  // space up to the neighbours. The switch then trims this to the part lying on the chosen side of
  // the destination.
  result = !isRoot && IsCrossAxisPart(part) ? GetItemEnlargedBounds(XV) : E;
  switch (part) {
    case apLeft:
      // The preview fills the gap before the item, but is at least d wide. With E starting at 50
      // and d = 10, an item at 100 gives 50 to 100, while an item at 52 gives 50 to 60 and so
      // overlaps it. The other sides mirror this.
      result.right = std::max(RX.left, E.left + d);
      break;
    case apTop:
      result.bottom = std::max(RX.top, E.top + d);
      break;
    case apRight:
      result.left = std::min(RX.right, E.right - d);
      break;
    case apBottom:
      result.top = std::min(RX.bottom, E.bottom - d);
      break;
    default:
      break;
  }
  return GetDropRectInsideRect(result, AInfo);
}

TRect TdxLayoutGroupViewInfoSpecific::GetDropExpectedBounds(const TdxLayoutDragDropInfo& AInfo) const {
  const DropAreaAxis ax{IsHorizontalDirection()};
  TdxCustomLayoutItem* X = AInfo.DestinationItem;
  TdxCustomLayoutItemViewInfo* XV = X ? X->ViewInfo() : nullptr;
  switch (AInfo.DropAreaPart) {
    case apNone:
      return TRect{};
    case apLeft:
    case apTop:
    case apRight:
    case apBottom:
      return GetDropRectOutsideItem(AInfo);
    case apBetween:
      return GetDropRectInsideRect(GetBetweenItemsDropArea(AInfo.DropClientPoint), AInfo);
    case apNewLayout: {
      if (!XV) return TRect{};
      TRect area = GetNewLayoutDropArea(XV);
      // A source longer than the item's own row may spread over the free space up to the
      // neighbours, so the preview does not look narrower than it need be.
      if (ax.mSize(AInfo.SourceItemSize) > ax.mSize(area)) area = GetNewLayoutExtendedDropArea(XV);
      return GetDropRectInsideRect(area, AInfo);
    }
    case apLastChild:
      return GetDropRectInsideRect(GetLastChildDropArea(), AInfo);
    // The plain directions have no preview for apBefore and apAfter. The tabbed specific must
    // answer those itself before it falls back to this method.
    default:
      throw rtl::Exception(String(u"GetDropExpectedBounds fails"));
  }
}

// ---- tabbed: drops before, after and onto tabs -----------------------------------------------

TdxLayoutDropAreaPart TdxLayoutGroupViewInfoTabbedSpecific::GetDropAreaPart(const TPoint& P) const {
  // The tab strip is tested first, since a point on it belongs to no child's row and would
  // otherwise be judged by the page layout.
  if (HasTabControl() && cxRectPtIn(FTabControlBounds, P)) return apLastChild;
  return TdxLayoutGroupViewInfoHorizontalSpecific::GetDropAreaPart(P);
}

// Pages have an order but no sides, so each side becomes before or after. Those two always mean an
// insert, whereas a cross-axis side would ask for a new group.
void TdxLayoutGroupViewInfoTabbedSpecific::CorrectDropAreaPart(const TPoint& P, TdxLayoutDropAreaPart& APart) {
  const int tab = GetHitTabIndex(P);
  if (tab < 0 || !FTabViewInfo->IsTabVisibleIndexValid(tab)) {
    if (APart == apLeft || APart == apTop) APart = apBefore;
    else if (APart == apRight || APart == apBottom) APart = apAfter;
    return;
  }
  const TRect r = FTabViewInfo->TabViewInfo(tab)->VisibleRect();
  // Tab rectangles are relative to the tab control, so P is moved into its coordinates before it
  // is compared with the middle of the tab.
  const int x = P.x - FTabControlBounds.left, y = P.y - FTabControlBounds.top;
  const bool after = IsHorizontalTabs() ? x > (r.left + r.right) / 2 : y < (r.top + r.bottom) / 2;
  APart = after ? apAfter : apBefore;
}

// Draws the preview as a thin bar at the edge of a tab. Cases that involve no tab go to the
// horizontal specific.
TRect TdxLayoutGroupViewInfoTabbedSpecific::GetDropExpectedBounds(const TdxLayoutDragDropInfo& AInfo) const {
  const TdxLayoutDropAreaPart part = AInfo.DropAreaPart;
  int visibleIndex = -1;
  if (HasTabControl() && (part == apBefore || part == apAfter)) {
    // The child at this index leads to its tab through the tab's attached object. If a step fails,
    // visibleIndex stays -1 and the validity check further down returns an empty rectangle.
    const int index = FGroupViewInfo->GetItemIndex();
    if (TdxCustomLayoutGroup* group = FGroupViewInfo->Group())
      if (index >= 0 && index < group->Count())
        if (lists::TcxTab* tab =
                GetTabbedOptions()->Tabs()->Tabs(GetTabbedOptions()->Tabs()->IndexOfObject(group->Items(index))))
          visibleIndex = tab->VisibleIndex();
  } else if (HasTabControl() && part == apLastChild && FGroupViewInfo->GetItemViewInfoCount() > 0) {
    visibleIndex = FTabViewInfo->TabsViewInfoCount() - 1;
  } else {
    return TdxLayoutGroupViewInfoHorizontalSpecific::GetDropExpectedBounds(AInfo);
  }
  if (!FTabViewInfo->IsTabVisibleIndexValid(visibleIndex)) return TRect{};
  TRect r = FTabViewInfo->TabViewInfo(visibleIndex)->VisibleRect();
  r = TRect{r.left + FTabControlBounds.left, r.top + FTabControlBounds.top, r.right + FTabControlBounds.left,
            r.bottom + FTabControlBounds.top};
  const bool forward = !FTabViewInfo->IsRightToLeftAlignment() && !FTabViewInfo->IsBottomToTopAlignment();
  // Tabs that run right to left or bottom to top have their beginning at the far edge. For
  // left-to-right tabs apBefore gives the left edge and apAfter the right; reversed tabs swap
  // them. apLastChild counts as after, so it marks the end of the last tab.
  const bool farEdge = forward != (part == apBefore);
  const int size = AInfo.DropPartSize;
  if (IsHorizontalTabs()) {
    if (farEdge) r.left = r.right - size;
    else r.right = r.left + size;
  } else {
    if (farEdge) r.top = r.bottom - size;
    else r.bottom = r.top + size;
  }
  return r;
}

}  // namespace layout
