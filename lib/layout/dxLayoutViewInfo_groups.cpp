// The group view info: its sizes, borders and areas, and the direction
// helpers that share the items area among the children.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/streams.h"

namespace layout {

namespace {
// Plain int arithmetic, unlike dxLayoutAdd elsewhere here. DoSetOffset uses it to shift rectangles
// that are already calculated, so their sizes stay the same.
TRect viewInfoGroupsMove(const TRect& R, int DX, int DY) {
  return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}
}  // namespace

// ---- specifics -------------------------------------------------------------------------

TdxLayoutItemControlAreaAlignment TdxLayoutGroupViewInfoSpecific::GetDefaultItemControlAreaAlignment() const {
  // Used when the group's own alignment is catDefault. takeRealItemControlAreaAlignment then
  // resolves catAuto further by looking at the parent.
  return catAuto;
}

// Alignment 3 is the client one. An expanded client child is the sole kind that shares leftover
// space; a collapsed one keeps its usual width like the left, right and centred children.
bool TdxLayoutGroupViewInfoSpecific::IsViewInfoFixedWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const {
  return !(GetItemAlignHorz(AViewInfo) == 3 && AViewInfo->IsExpanded());
}

int TdxLayoutGroupViewInfoSpecific::GetItemOffset() const { return FGroupViewInfo->GetOffset(0); }

// Narrows R in place by the specific's own offsets. TdxLayoutGroupViewInfo::Calculate calls it
// last, after borders, look-and-feel offsets and padding are off, and GetWidth and GetHeight add
// the same offsets back in.
void TdxLayoutGroupViewInfoSpecific::CalculateItemsAreaBounds(TRect& R) {
  R.left = dxLayoutAdd(R.left, GetItemsAreaOffset(sdLeft));
  R.right = dxLayoutAdd(R.right, -GetItemsAreaOffset(sdRight));
  R.top = dxLayoutAdd(R.top, GetItemsAreaOffset(sdTop));
  R.bottom = dxLayoutAdd(R.bottom, -GetItemsAreaOffset(sdBottom));
}

// Measures along the layout direction. Children that are not centred stand in a row with gaps
// between them, while centred ones (1) overlay that row, so each of them just sets a lower limit.
// Widths 40 and 60 with a gap of 10 make 110; a centred child of 130 raises the result to 130.
int TdxLayoutGroupViewInfoSpecific::GetCustomWidth(bool AMin) const {
  int result = 0;
  bool first = true;
  const int count = FGroupViewInfo->GetItemViewInfoCount();
  for (int i = 0; i < count; ++i) {
    auto* child = FGroupViewInfo->GetItemViewInfo(i);
    const int align = GetItemAlignHorz(child);
    if (align == 1) continue;
    if (!first) result = dxLayoutAdd(result, GetItemOffset());
    first = false;
    int size;
    // A client child can be stretched or squeezed later, so its usual width counts for no less
    // than its minimum.
    if (AMin)
      size = GetItemMinWidth(child);
    else if (align == 3)
      size = std::max(GetItemMinWidth(child), GetItemUsualWidth(child));
    else
      size = GetItemUsualWidth(child);
    result = dxLayoutAdd(result, size);
  }
  for (int i = 0; i < count; ++i) {
    auto* child = FGroupViewInfo->GetItemViewInfo(i);
    if (GetItemAlignHorz(child) == 1)
      result = std::max(result, AMin ? GetItemMinWidth(child) : GetItemUsualWidth(child));
  }
  return result;
}

// Across the direction the children lie side by side, so the largest one decides and no gaps are
// added.
int TdxLayoutGroupViewInfoSpecific::GetCustomHeight(bool AMin) const {
  int result = 0;
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i) {
    auto* child = FGroupViewInfo->GetItemViewInfo(i);
    result = std::max(result, AMin ? GetItemMinHeight(child) : GetItemUsualHeight(child));
  }
  return result;
}

// The sharing below is written for a row. ConvertCoords maps the area into the specific's own axes
// and the same call maps each result back, so it has to be its own inverse. The GetItem...
// accessors swap the sizes to match.
void TdxLayoutGroupViewInfoSpecific::CalculateItemsBounds(const TRect& AArea) {
  const TRect a = ConvertCoords(AArea);
  // Rebuilt from scratch on each calculation: a Calculated flag or a child pointer left from an
  // earlier run must not survive, as Renew may have replaced the children since.
  FItemInfos.assign(static_cast<size_t>(FGroupViewInfo->GetItemViewInfoCount()), TItemInfo{});
  for (size_t i = 0; i < FItemInfos.size(); ++i) {
    TItemInfo& info = FItemInfos[i];
    info.ViewInfo = FGroupViewInfo->GetItemViewInfo(static_cast<int>(i));
    info.AlignHorz = GetItemAlignHorz(info.ViewInfo);
    info.AlignVert = GetItemAlignVert(info.ViewInfo);
    info.UsualWidth = GetItemUsualWidth(info.ViewInfo);
    info.UsualHeight = GetItemUsualHeight(info.ViewInfo);
    info.MinWidth = GetItemMinWidth(info.ViewInfo);
    info.MaxWidth = GetItemMaxWidth(info.ViewInfo);
  }
  CalculateItemsHorizontalBounds(a);
  CalculateItemsVerticalBounds(a);
  // Children are calculated after both axes are settled, since each one lays out its own inside
  // from the bounds given here.
  for (TItemInfo& info : FItemInfos) info.ViewInfo->Calculate(ConvertCoords(info.Bounds));
}

// Fixed children take their usual width first and client children share the rest in proportion to
// theirs. With an area of 0 to 430, gaps of 10, a fixed 50 and client children of 60 and 120, 360
// is left for a total of 180. They get 120 and 240, and the row lies at 0-50, 60-180 and 190-430.
void TdxLayoutGroupViewInfoSpecific::CalculateItemsHorizontalBounds(const TRect& A) {
  const int itemOffset = GetItemOffset();
  // Shares: everything but centred children, with the gaps between them.
  long long totalUsual = 0;
  // Counts the children in the row. There is one gap fewer than children, and a row of one or none
  // has no gap.
  int k = 0;
  for (const TItemInfo& info : FItemInfos)
    if (info.AlignHorz != 1) {
      totalUsual += info.UsualWidth;
      ++k;
    }
  // Kept in 64 bits so that many large widths or gaps do not overflow while they are summed.
  long long available = static_cast<long long>(A.right) - A.left - (k > 1 ? static_cast<long long>(k - 1) * itemOffset : 0);
  // A fixed child leaves both the available space and the total, so the client children are
  // weighed among themselves. A centred child was never counted in either and so takes nothing
  // away.
  for (TItemInfo& info : FItemInfos) {
    if (!IsViewInfoFixedWidth(info.ViewInfo)) continue;
    info.VisibleWidth = info.UsualWidth;
    info.Calculated = true;
    if (info.AlignHorz != 1) {
      available -= info.UsualWidth;
      totalUsual -= info.UsualWidth;
    }
  }
  // MulDiv is given ints, so the 64-bit sums are brought into range before a pass uses them.
  auto clampInt = [](long long V) { return static_cast<int>(std::clamp<long long>(V, INT_MIN, INT_MAX)); };
  bool fixedAny = true;
  // A child held at a limit changes what is left for the others, so the sharing is repeated
  // without it. Each repeat needs at least one newly clamped child, which bounds the number of
  // passes. If the 120 child above had a maximum of 200, the second pass would give the other one
  // 360 - 200 = 160.
  while (fixedAny) {
    fixedAny = false;
    // One pass shares against fixed figures. What clamped children take is collected in
    // nextAvailable and nextTotal and applies from the next pass on; changing the figures midway
    // would make the shares depend on the order of the children.
    const int passAvailable = clampInt(available);
    const int passTotal = clampInt(totalUsual);
    long long nextAvailable = available;
    long long nextTotal = totalUsual;
    int cumulative = 0;
    for (TItemInfo& info : FItemInfos) {
      if (info.Calculated) continue;
      // Each share is the difference of two scaled running sums, not a scaled width of its own.
      // The roundings cancel between neighbours, so three equal children in a space of 100 still
      // add up to exactly 100 with no stray pixel at the end.
      info.VisibleWidth = rtl::MulDiv(passAvailable, dxLayoutAdd(info.UsualWidth, cumulative), passTotal) -
                          rtl::MulDiv(passAvailable, cumulative, passTotal);
      bool clamped = false;
      // The minimum is tested first, and a child raised to it is not compared with its maximum.
      if (info.VisibleWidth < info.MinWidth) {
        info.VisibleWidth = info.MinWidth;
        clamped = true;
      } else if (info.VisibleWidth > info.MaxWidth) {
        info.VisibleWidth = info.MaxWidth;
        clamped = true;
      }
      if (clamped) {
        info.Calculated = true;
        fixedAny = true;
        nextTotal -= info.UsualWidth;
        nextAvailable -= info.VisibleWidth;
      }
      // Advances for clamped children too, because passTotal still includes them during this pass.
      cumulative = dxLayoutAdd(cumulative, info.UsualWidth);
    }
    available = nextAvailable;
    totalUsual = nextTotal;
  }
  // Left and client children from the left edge, centred ones in the whole area.
  int position = A.left;
  // The position moves on past each child and one gap, in list order. Centred children do not move
  // it, so they may overlap the row when space is short.
  for (TItemInfo& info : FItemInfos) {
    if (info.AlignHorz == 0 || info.AlignHorz == 3) {
      info.Bounds.left = position;
      info.Bounds.right = dxLayoutAdd(position, info.VisibleWidth);
      position = dxLayoutAdd(position, info.VisibleWidth, itemOffset);
    } else if (info.AlignHorz == 1) {
      info.Bounds.left = dxLayoutCentre(A.left, A.right, info.VisibleWidth);
      info.Bounds.right = dxLayoutAdd(info.Bounds.left, info.VisibleWidth);
    }
  }
  // Right children from the right edge, last first.
  position = A.right;
  // Going backwards puts the last right child against the edge and keeps the list order from left
  // to right. With the edge at 300, a gap of 10 and widths 40 and 50, the second child takes
  // 250-300 and the first 200-240.
  for (auto it = FItemInfos.rbegin(); it != FItemInfos.rend(); ++it) {
    if (it->AlignHorz != 2) continue;
    it->Bounds.right = position;
    it->Bounds.left = dxLayoutAdd(position, -it->VisibleWidth);
    position = dxLayoutAdd(position, -dxLayoutAdd(it->VisibleWidth, itemOffset));
  }
}

// Across the direction the children do not influence each other: each is placed in the full area
// by its own alignment. The usual height is not cut to the area, so a tall child can reach outside
// it.
void TdxLayoutGroupViewInfoSpecific::CalculateItemsVerticalBounds(const TRect& A) {
  for (TItemInfo& info : FItemInfos) {
    switch (info.AlignVert) {
      case 0:
        info.Bounds.top = A.top;
        info.Bounds.bottom = dxLayoutAdd(A.top, info.UsualHeight);
        break;
      case 1:
        info.Bounds.top = dxLayoutCentre(A.top, A.bottom, info.UsualHeight);
        info.Bounds.bottom = dxLayoutAdd(info.Bounds.top, info.UsualHeight);
        break;
      case 2:
        info.Bounds.bottom = A.bottom;
        info.Bounds.top = dxLayoutAdd(A.bottom, -info.UsualHeight);
        break;
      // Any other value stretches the child over the whole area and ignores its usual height.
      default:
        info.Bounds.top = A.top;
        info.Bounds.bottom = A.bottom;
    }
  }
}

// In a row the specific's axes are the real ones, so this and the following accessors pass the
// values straight through.
int TdxLayoutGroupViewInfoHorizontalSpecific::GetItemAlignHorz(TdxCustomLayoutItemViewInfo* V) const {
  return static_cast<int>(V->GetAlignHorz());
}
int TdxLayoutGroupViewInfoHorizontalSpecific::GetItemAlignVert(TdxCustomLayoutItemViewInfo* V) const {
  return static_cast<int>(V->GetAlignVert());
}
int TdxLayoutGroupViewInfoHorizontalSpecific::GetItemUsualWidth(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetUsualWidth();
}
int TdxLayoutGroupViewInfoHorizontalSpecific::GetItemUsualHeight(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetUsualHeight();
}
int TdxLayoutGroupViewInfoHorizontalSpecific::GetItemMinWidth(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetMinWidth();
}
int TdxLayoutGroupViewInfoHorizontalSpecific::GetItemMinHeight(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetMinHeight();
}
int TdxLayoutGroupViewInfoHorizontalSpecific::GetItemMaxWidth(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetMaxWidth();
}
int TdxLayoutGroupViewInfoHorizontalSpecific::GetItemMaxHeight(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetMaxHeight();
}

// In a column the specific's width is the real height, so each accessor here asks for the opposite
// axis. The casts rely on both alignment enums using the same numbers: 0 near edge, 1 centre, 2
// far edge, 3 client. An accessor left unswapped would mix the two axes in the shared sums.
int TdxLayoutGroupViewInfoVerticalSpecific::GetItemAlignHorz(TdxCustomLayoutItemViewInfo* V) const {
  return static_cast<int>(V->GetAlignVert());
}
int TdxLayoutGroupViewInfoVerticalSpecific::GetItemAlignVert(TdxCustomLayoutItemViewInfo* V) const {
  return static_cast<int>(V->GetAlignHorz());
}
int TdxLayoutGroupViewInfoVerticalSpecific::GetItemUsualWidth(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetUsualHeight();
}
int TdxLayoutGroupViewInfoVerticalSpecific::GetItemUsualHeight(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetUsualWidth();
}
int TdxLayoutGroupViewInfoVerticalSpecific::GetItemMinWidth(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetMinHeight();
}
int TdxLayoutGroupViewInfoVerticalSpecific::GetItemMinHeight(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetMinWidth();
}
int TdxLayoutGroupViewInfoVerticalSpecific::GetItemMaxWidth(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetMaxHeight();
}
int TdxLayoutGroupViewInfoVerticalSpecific::GetItemMaxHeight(TdxCustomLayoutItemViewInfo* V) const {
  return V->GetMaxWidth();
}

// ---- group view info -------------------------------------------------------------------

TdxLayoutGroupViewInfo::TdxLayoutGroupViewInfo(TdxLayoutContainerViewInfo* AContainerViewInfo,
                                               TdxCustomLayoutItem* AItem, TdxLayoutGroupViewInfo* AParentViewInfo)
    : TdxCustomLayoutItemViewInfo(AContainerViewInfo, AItem, AParentViewInfo) {}

// Children and then the specific are destroyed in the body, while the group's other members and
// its base part still exist.
TdxLayoutGroupViewInfo::~TdxLayoutGroupViewInfo() {
  FItemViewInfos.clear();
  FSpecific.reset();
}

// Unchecked cast: this view info must have been made for a group item.
TdxCustomLayoutGroup* TdxLayoutGroupViewInfo::Group() const { return static_cast<TdxCustomLayoutGroup*>(Item()); }

void TdxLayoutGroupViewInfo::DoCreateViewInfos() {
  TdxCustomLayoutItemViewInfo::DoCreateViewInfos();
  {
    // The buttons take the mouse after the caption.
    auto buttons = std::make_unique<TdxLayoutGroupButtonsViewInfo>(this);
    // The plain pointer is taken before the move, as AddElement receives the ownership.
    // FButtonsViewInfo merely refers to the element.
    FButtonsViewInfo = buttons.get();
    AddElement(std::move(buttons));
  }
  TdxCustomLayoutGroup* group = Group();
  // Children follow the group's visible items, so an index into FItemViewInfos is a visible index
  // and not a position among all items.
  for (int i = 0; i < group->VisibleCount(); ++i)
    FItemViewInfos.push_back(dxLayoutCreateItemViewInfo(ContainerViewInfo(), group->VisibleItems(i), this));
  // Remembered so that CanRenew can refuse this view info once the group's direction changes,
  // since the specific made below would no longer fit.
  FMadeForDirection = group->LayoutDirection();
  // Any direction other than tabbed or vertical gets the horizontal specific.
  if (group->LayoutDirection() == ldTabbed)
    FSpecific = std::make_unique<TdxLayoutGroupViewInfoTabbedSpecific>(this);
  else if (group->LayoutDirection() == ldVertical)
    FSpecific = std::make_unique<TdxLayoutGroupViewInfoVerticalSpecific>(this);
  else
    FSpecific = std::make_unique<TdxLayoutGroupViewInfoHorizontalSpecific>(this);
}

std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> TdxLayoutGroupViewInfo::CreateCaptionViewInfo() {
  return std::make_unique<TdxLayoutGroupCaptionViewInfo>(this);
}

// An index out of range gives null instead of failing, so callers with an unchecked index must
// test the result.
TdxCustomLayoutItemViewInfo* TdxLayoutGroupViewInfo::GetItemViewInfo(int AIndex) const {
  return AIndex >= 0 && AIndex < GetItemViewInfoCount() ? FItemViewInfos[static_cast<size_t>(AIndex)].get() : nullptr;
}

TdxLayoutDirection TdxLayoutGroupViewInfo::GetLayoutDirection() const { return Group()->LayoutDirection(); }

// Decides both the look-and-feel insets and the padding. A group without a border that is not the
// root has neither, so its children line up with the surroundings.
bool TdxLayoutGroupViewInfo::UseItemsAreaOffsets() const { return Group()->ShowBorder() || Group()->IsRoot(); }
bool TdxLayoutGroupViewInfo::UseItemOffset() const { return Group()->UseIndent(); }

void TdxLayoutGroupViewInfo::calculateOffsets() {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  TdxLayoutContainer* container = Item() ? Item()->Container() : nullptr;
  // Zeroed first, so that a missing look and feel or container leaves zero offsets and not those
  // of an earlier state.
  FItemsAreaOffsetHorz = FItemsAreaOffsetVert = FItemOffset = 0;
  if (lookAndFeel && container) {
    if (UseItemsAreaOffsets()) {
      // The root takes its own pair of insets even when it shows a border.
      if (Group()->IsRoot()) {
        FItemsAreaOffsetHorz = lookAndFeel->GetRootItemsAreaOffsetHorz(container);
        FItemsAreaOffsetVert = lookAndFeel->GetRootItemsAreaOffsetVert(container);
      } else {
        FItemsAreaOffsetHorz = lookAndFeel->GetItemsAreaOffsetHorz(container);
        FItemsAreaOffsetVert = lookAndFeel->GetItemsAreaOffsetVert(container);
      }
    }
    if (UseItemOffset()) FItemOffset = lookAndFeel->GetItemOffset(container);
  }
  // Set even when nothing could be looked up, so the zeros are kept until Renew clears the flag.
  FOffsetsCalculated = true;
}

// Calculated on first use. Kind 0 is the gap between children, 1 the left and right inset, 2 the
// top and bottom inset; any other kind gives -1.
int TdxLayoutGroupViewInfo::GetOffset(int AKind) {
  if (!FOffsetsCalculated) calculateOffsets();
  switch (AKind) {
    case 0:
      return FItemOffset;
    case 1:
      return FItemsAreaOffsetHorz;
    case 2:
      return FItemsAreaOffsetVert;
    default:
      return -1;
  }
}

// Any layout besides left, right and bottom counts as top.
TdxLayoutSide TdxLayoutGroupViewInfo::GetCaptionSide() const {
  switch (Group()->CaptionOptions()->Layout()) {
    case clLeft:
      return sdLeft;
    case clRight:
      return sdRight;
    case clBottom:
      return sdBottom;
    default:
      return sdTop;
  }
}

bool TdxLayoutGroupViewInfo::HasBorder() const {
  if (!Item() || !Group()->ShowBorder()) return false;
  // A root that shows its border has one. Another group without a parent view info has one just
  // while a drag image is painted; a group with a parent leaves the choice to the parent's
  // specific.
  if (Group()->IsRoot() || !ParentViewInfo()) return Group()->IsRoot() || IsDragImagePainting();
  return ParentViewInfo()->Specific()->AllowChildHasBorder();
}

// The caption sits in the border, so a group without a border has no caption even if its item asks
// for one.
bool TdxLayoutGroupViewInfo::HasCaption() const { return TdxCustomLayoutItemViewInfo::HasCaption() && HasBorder(); }

// The width of one side depends on where the caption is and on the expanded state, so it can
// change without a change of size. Without a border or a look and feel it is 0.
int TdxLayoutGroupViewInfo::GetBorderWidth(TdxLayoutSide ASide) const {
  if (!HasBorder()) return 0;
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  if (!lookAndFeel) return 0;
  return lookAndFeel->GetGroupBorderWidth(Item()->Container(), ASide, GetCaptionSide(), HasCaption(), IsExpanded());
}

// With borders of 2 and a top of 20, {0, 0, 100, 50} becomes {2, 20, 98, 48}.
TRect TdxLayoutGroupViewInfo::GetClientAreaBounds(const TRect& R) const {
  return TRect{dxLayoutAdd(R.left, GetBorderWidth(sdLeft)), dxLayoutAdd(R.top, GetBorderWidth(sdTop)),
               dxLayoutAdd(R.right, -GetBorderWidth(sdRight)), dxLayoutAdd(R.bottom, -GetBorderWidth(sdBottom))};
}

// The inverse of GetClientAreaBounds: it grows a client area by the same four borders. Both must
// keep asking GetBorderWidth for the same sides.
TRect TdxLayoutGroupViewInfo::GetItemAreaBounds(const TRect& R) const {
  return TRect{dxLayoutAdd(R.left, -GetBorderWidth(sdLeft)), dxLayoutAdd(R.top, -GetBorderWidth(sdTop)),
               dxLayoutAdd(R.right, GetBorderWidth(sdRight)), dxLayoutAdd(R.bottom, GetBorderWidth(sdBottom))};
}

// The strip between the outer bounds and the client area, so it is valid after Calculate has set
// both. Each strip runs the full length of its side, which makes neighbouring strips overlap in
// the corners.
TRect TdxLayoutGroupViewInfo::GetBorderBounds(TdxLayoutSide ASide) const {
  TRect r = FBounds;
  switch (ASide) {
    case sdLeft:
      r.right = FClientAreaBounds.left;
      break;
    case sdRight:
      r.left = FClientAreaBounds.right;
      break;
    case sdTop:
      r.bottom = FClientAreaBounds.top;
      break;
    case sdBottom:
      r.top = FClientAreaBounds.bottom;
      break;
  }
  return r;
}

TRect TdxLayoutGroupViewInfo::CalculatePadding() {
  return UseItemsAreaOffsets() ? Group()->Padding()->GetValues() : TRect{};
}

// The caption and the buttons side by side along the band, the larger across it.
int TdxLayoutGroupViewInfo::GetMinVisibleWidth() const {
  auto* caption = CaptionViewInfo();
  int p = HasCaption() && caption ? caption->CalculateMinWidth() : 0;
  if (HasButtons() && FButtonsViewInfo) {
    const int buttons = FButtonsViewInfo->CalculateMinWidth();
    // A caption of 60 and buttons of 20 need 80 across when the caption is horizontal, but 60 when
    // it is vertical and they are stacked. GetMinVisibleHeight does the opposite.
    p = IsVerticalCaption() ? std::max(p, buttons) : dxLayoutAdd(p, buttons);
  }
  // A group keeps at least 5 even with neither caption nor buttons.
  return std::max(p, 5);
}

int TdxLayoutGroupViewInfo::GetMinVisibleHeight() const {
  auto* caption = CaptionViewInfo();
  int p = caption ? caption->CalculateMinHeight() : 0;
  if (HasButtons() && FButtonsViewInfo) {
    const int buttons = FButtonsViewInfo->CalculateMinHeight();
    p = IsVerticalCaption() ? dxLayoutAdd(p, buttons) : std::max(p, buttons);
  }
  return std::max(p, 5);
}

// A collapsed group gives up width where its parent is a row or where it has no parent. In a
// column it keeps its content width. Under a tabbed parent neither this nor AllowCollapsedHeight
// holds, so it keeps both sizes.
bool TdxLayoutGroupViewInfo::AllowCollapsedWidth() const {
  if (IsExpanded()) return false;
  return Group()->IsRoot() || !ParentViewInfo() || ParentViewInfo()->GetLayoutDirection() == ldHorizontal;
}

bool TdxLayoutGroupViewInfo::AllowCollapsedHeight() const {
  if (IsExpanded()) return false;
  return Group()->IsRoot() || !ParentViewInfo() || ParentViewInfo()->GetLayoutDirection() == ldVertical;
}

// Clone data, when present, replaces the item's own state, so a clone can be collapsed or show
// another tab independently. GetItemIndex follows the same rule.
bool TdxLayoutGroupViewInfo::IsExpanded() const {
  if (auto* data = dynamic_cast<TdxLayoutGroupViewInfoCloneData*>(CloneData())) return data->IsExpanded();
  return Item() && Item()->IsExpanded();
}

int TdxLayoutGroupViewInfo::GetItemIndex() const {
  if (auto* data = dynamic_cast<TdxLayoutGroupViewInfoCloneData*>(CloneData())) return data->ItemIndex();
  return Group()->ItemIndex();
}

// Turns a content width into the group's outer width. Everything added here is taken off again in
// Calculate, and the two must stay in step or the children get the wrong space. Content 100 with
// borders of 2 and insets of 7 on both sides gives 118, and 118 - 4 - 14 is 100 again.
int TdxLayoutGroupViewInfo::GetWidth(int AContentWidth) {
  const int borders = dxLayoutAdd(GetBorderWidth(sdLeft), GetBorderWidth(sdRight));
  int x = 0;
  // A collapsed group counts its borders alone; content, insets and padding drop out, and the
  // minimum visible width then keeps room for caption and buttons.
  if (!AllowCollapsedWidth()) {
    const TRect padding = GetPadding();
    x = dxLayoutAdd(dxLayoutAdd(AContentWidth, FSpecific->GetItemsAreaOffset(sdLeft)),
                    dxLayoutAdd(GetOffset(1), GetOffset(1)), FSpecific->GetItemsAreaOffset(sdRight));
    x = dxLayoutAdd(x, padding.left, padding.right);
  }
  return std::max(GetMinVisibleWidth(), dxLayoutAdd(borders, x));
}

int TdxLayoutGroupViewInfo::GetHeight(int AContentHeight) {
  const int borders = dxLayoutAdd(GetBorderWidth(sdTop), GetBorderWidth(sdBottom));
  int x = 0;
  if (!AllowCollapsedHeight()) {
    const TRect padding = GetPadding();
    x = dxLayoutAdd(dxLayoutAdd(AContentHeight, FSpecific->GetItemsAreaOffset(sdTop)),
                    dxLayoutAdd(GetOffset(2), GetOffset(2)), FSpecific->GetItemsAreaOffset(sdBottom));
    x = dxLayoutAdd(x, padding.top, padding.bottom);
  }
  return std::max(GetMinVisibleHeight(), dxLayoutAdd(borders, x));
}

// The specific measures the children, GetWidth wraps them, and the base class adds its own part
// around the group.
int TdxLayoutGroupViewInfo::DoCalculateWidth(bool AMin) {
  return dxLayoutAdd(GetWidth(FSpecific->GetItemsAreaWidth(AMin)), TdxCustomLayoutItemViewInfo::DoCalculateWidth(AMin));
}

int TdxLayoutGroupViewInfo::DoCalculateHeight(bool AMin) {
  return dxLayoutAdd(GetHeight(FSpecific->GetItemsAreaHeight(AMin)),
                     TdxCustomLayoutItemViewInfo::DoCalculateHeight(AMin));
}

// A collapsed group is measured directly with the usual, not the minimum, size and bypasses the
// base class calculation.
int TdxLayoutGroupViewInfo::InternalCalculateWidth() {
  return AllowCollapsedWidth() ? DoCalculateWidth(false) : TdxCustomLayoutItemViewInfo::InternalCalculateWidth();
}

int TdxLayoutGroupViewInfo::InternalCalculateHeight() {
  return AllowCollapsedHeight() ? DoCalculateHeight(false) : TdxCustomLayoutItemViewInfo::InternalCalculateHeight();
}

// The order matters: the borders are taken off FBounds first, the caption and buttons are placed
// next, and the items area comes out of the client area last, for the specific to fill with
// children.
void TdxLayoutGroupViewInfo::Calculate(const TRect& R) {
  TdxCustomLayoutItemViewInfo::Calculate(R);
  FClientAreaBounds = GetClientAreaBounds(FBounds);
  CalculateViewInfoBounds();
  // An element that is not shown is still calculated, with an empty rectangle, so it does not keep
  // its place from an earlier layout.
  if (CaptionViewInfo()) CaptionViewInfo()->Calculate(HasCaption() ? FCaptionAreaBounds : TRect{});
  if (FButtonsViewInfo) FButtonsViewInfo->Calculate(HasButtons() ? FButtonsAreaBounds : TRect{});
  const TRect padding = GetPadding();
  FItemsAreaBounds = FClientAreaBounds;
  FItemsAreaBounds.left = dxLayoutAdd(FItemsAreaBounds.left, GetOffset(1), padding.left);
  FItemsAreaBounds.right = dxLayoutAdd(FItemsAreaBounds.right, -GetOffset(1), -padding.right);
  FItemsAreaBounds.top = dxLayoutAdd(FItemsAreaBounds.top, GetOffset(2), padding.top);
  FItemsAreaBounds.bottom = dxLayoutAdd(FItemsAreaBounds.bottom, -GetOffset(2), -padding.bottom);
  FSpecific->CalculateItemsAreaBounds(FItemsAreaBounds);
  // A group smaller than its borders and insets (collapsed) has an empty
  // items area, never one turned inside out.
  if (FItemsAreaBounds.right < FItemsAreaBounds.left) FItemsAreaBounds.right = FItemsAreaBounds.left;
  if (FItemsAreaBounds.bottom < FItemsAreaBounds.top) FItemsAreaBounds.bottom = FItemsAreaBounds.top;
  // Comes after the checks above, so the specific receives an area whose width and height are not
  // negative.
  FSpecific->Calculate(FItemsAreaBounds);
}

bool TdxLayoutGroupViewInfo::CanRenew(TdxCustomLayoutItem* AItem) const {
  // The direction chose the specific.
  return TdxCustomLayoutItemViewInfo::CanRenew(AItem) &&
         static_cast<TdxCustomLayoutGroup*>(AItem)->LayoutDirection() == FMadeForDirection;
}

// Brings the view info up to date with its item while reusing as many children as it can. The
// child list is rebuilt in the current visible order; bounds are emptied and have to be calculated
// again.
void TdxLayoutGroupViewInfo::Renew() {
  TdxCustomLayoutItemViewInfo::Renew();
  // The look and feel or the group's options may have changed, so the next GetOffset reads the
  // offsets again.
  FOffsetsCalculated = false;
  FCaptionAreaBounds = FButtonsAreaBounds = FClientAreaBounds = FItemsAreaBounds = TRect{};
  TdxCustomLayoutGroup* group = Group();
  // A reused child is moved out of this list and leaves a null behind, which renewable rejects.
  // That way one view info cannot serve two items.
  std::vector<std::unique_ptr<TdxCustomLayoutItemViewInfo>> previous = std::move(FItemViewInfos);
  FItemViewInfos.clear();
  FItemViewInfos.reserve(static_cast<size_t>(group->VisibleCount()));
  for (int i = 0; i < group->VisibleCount(); ++i) {
    TdxCustomLayoutItem* item = group->VisibleItems(i);
    // Children mostly keep their places: the one at the same place is asked first.
    auto renewable = [&](size_t k) { return k < previous.size() && previous[k] && previous[k]->CanRenew(item); };
    size_t found = static_cast<size_t>(i);
    // If the child at the same place does not fit, all are searched from the start. When the
    // middle one of three children goes away, the last item finds its view info at index 2 and not
    // at 1. A search without a match ends with found equal to the size, which selects creation
    // below.
    if (!renewable(found))
      for (found = 0; found < previous.size() && !renewable(found); ++found) {
      }
    if (found < previous.size()) {
      previous[found]->Renew();
      FItemViewInfos.push_back(std::move(previous[found]));
    } else {
      FItemViewInfos.push_back(dxLayoutCreateItemViewInfo(ContainerViewInfo(), item, this));
    }
  }
  // Done after the list is complete, since the specific reaches the children through this group.
  FSpecific->Renew();
  // The view infos of items no longer shown here go now.
}

// Resets the whole subtree, so that the next measuring asks each level again after caption sizes
// changed.
void TdxLayoutGroupViewInfo::Reset() {
  TdxCustomLayoutItemViewInfo::Reset();
  for (auto& child : FItemViewInfos) child->Reset();
}

void TdxLayoutGroupViewInfo::DoSetOffset(const TPoint& AOffset) {
  // AOffset is a total, not a step, so the stored rectangles move by the difference. From -10 to
  // -30 they move by -20. It is worked out before the base call, which is handed the new offset.
  const int dx = AOffset.x - FOffset.x;
  const int dy = AOffset.y - FOffset.y;
  TdxCustomLayoutItemViewInfo::DoSetOffset(AOffset);
  FCaptionAreaBounds = viewInfoGroupsMove(FCaptionAreaBounds, dx, dy);
  FButtonsAreaBounds = viewInfoGroupsMove(FButtonsAreaBounds, dx, dy);
  FClientAreaBounds = viewInfoGroupsMove(FClientAreaBounds, dx, dy);
  FItemsAreaBounds = viewInfoGroupsMove(FItemsAreaBounds, dx, dy);
  // Children get the total offset and find their own difference, just as this group did.
  for (auto& child : FItemViewInfos) child->SetOffset(AOffset);
  FSpecific->SetOffset(AOffset);
}

void TdxLayoutGroupViewInfo::DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) {
  TdxCustomLayoutItemViewInfo::DoAssignBounds(ASource);
  // Unchecked cast: the source has to be a group view info as well.
  auto* source = static_cast<const TdxLayoutGroupViewInfo*>(ASource);
  FCaptionAreaBounds = source->FCaptionAreaBounds;
  FButtonsAreaBounds = source->FButtonsAreaBounds;
  FClientAreaBounds = source->FClientAreaBounds;
  FItemsAreaBounds = source->FItemsAreaBounds;
  // Children are paired by position and the surplus on either side is left alone, so the copy
  // makes sense for two view infos with the same children.
  for (int i = 0; i < std::min(GetItemViewInfoCount(), source->GetItemViewInfoCount()); ++i)
    GetItemViewInfo(i)->AssignBounds(source->GetItemViewInfo(i));
  FSpecific->AssignBounds(source->FSpecific.get());
}

// All must agree: the group's rule for the item, the specific's rule and the expanded state. A
// collapsed group therefore draws no children.
bool TdxLayoutGroupViewInfo::AllowDrawChild(TdxCustomLayoutItemViewInfo* AChild) const {
  return AChild->Item() && Group()->AllowShowChild(AChild->Item()) && FSpecific->AllowDrawChild(AChild) &&
         IsExpanded();
}

bool TdxLayoutGroupViewInfo::IsChildActuallyVisible(TdxCustomLayoutItemViewInfo* AChild) const {
  return GetActuallyVisible() && AllowDrawChild(AChild);
}

ui::TColor TdxLayoutGroupViewInfo::GetColor() const {
  auto* options = dynamic_cast<TdxLayoutLookAndFeelGroupOptions*>(GetItemOptions());
  return options ? options->GetColor() : ui::clDefault;
}

// Missing group options count as the default colour, in line with GetColor, which returns
// clDefault for them.
bool TdxLayoutGroupViewInfo::IsDefaultColor() const {
  auto* options = dynamic_cast<TdxLayoutLookAndFeelGroupOptions*>(GetItemOptions());
  return !options || options->Color() == ui::clDefault;
}

bool TdxLayoutGroupViewInfo::IsTransparent() const {
  TdxCustomLayoutLookAndFeel* lookAndFeel = GetLayoutLookAndFeel();
  return lookAndFeel && lookAndFeel->IsGroupTransparent();
}

TdxLayoutItemControlAreaAlignment TdxLayoutGroupViewInfo::GetRealItemControlAreaAlignment() const {
  // An automatic alignment asks the parent's, which asks its own parent's:
  // within a measuring pass the answer is kept, or every group of a deep
  // tree would ask up to the root again.
  const unsigned pass = dxLayoutMeasuringPass();
  // Pass 0 means no measuring is going on, and then nothing is kept. A kept answer holds for the
  // same pass and the same ties stamp, so a change of the item tree within a pass makes it stale.
  if (pass != 0 && FRealAlignmentPass == pass && FRealAlignmentTies == dxLayoutItemTiesStamp()) return FRealAlignment;
  const TdxLayoutItemControlAreaAlignment result = takeRealItemControlAreaAlignment();
  // Asking the parents may have ended or changed the pass. The answer is stored only if the pass
  // is still the one it was asked in.
  if (pass != 0 && dxLayoutMeasuringPass() == pass) {
    FRealAlignmentPass = pass;
    FRealAlignmentTies = dxLayoutItemTiesStamp();
    FRealAlignment = result;
  }
  return result;
}

// catAuto lets an ancestor level this group's captions together with its own; catOwn makes the
// group level them itself. Auto turns into own where no ancestor can do it: at the root, without a
// parent, under a parent with catNone, or when the horizontal position is not stable. A catAuto
// group in a stable place under a catOwn parent stays catAuto.
TdxLayoutItemControlAreaAlignment TdxLayoutGroupViewInfo::takeRealItemControlAreaAlignment() const {
  TdxLayoutItemControlAreaAlignment result = Group()->ItemControlAreaAlignment();
  if (result == catDefault) result = FSpecific->GetDefaultItemControlAreaAlignment();
  if (result == catAuto && (Group()->IsRoot() || !ParentViewInfo() ||
                            ParentViewInfo()->GetRealItemControlAreaAlignment() == catNone ||
                            !Group()->IsHorzLocalPositionStable()))
    result = catOwn;
  // Tested last so that it overrides whatever was found above: a group made for wrapping leaves
  // the levelling to the groups above it.
  if (Group()->IsAutoCreatedForWrap()) return catAuto;
  return result;
}

int TdxLayoutGroupViewInfo::GetLevelingItemCaptionWidth(TdxCustomLayoutItemViewInfo*, int AWidth) const {
  // Wrapping groups limit levelled captions to their free width; wrapping comes later.
  return AWidth;
}

// Gathers the items levelled together. It goes down into catAuto groups and stops at the others: a
// catOwn group levels its own items and a catNone group wants none levelled.
void TdxLayoutGroupViewInfo::PopulateAutoAlignControlList(std::vector<TdxCustomLayoutItemViewInfo*>& AList) {
  for (auto& child : FItemViewInfos) {
    if (auto* group = child->AsGroupViewInfo()) {
      if (group->GetRealItemControlAreaAlignment() == catAuto) group->PopulateAutoAlignControlList(AList);
    } else {
      child->PopulateAutoAlignControlList(AList);
    }
  }
}

// Gives all captions in the list a common end, so the controls beside them start in line. The list
// must share one caption layout and one edge, as levelOwnControlAreas arranges. Only the first
// entry has its type checked; the others are cast without a check. A list of one has nothing to
// level.
bool TdxLayoutGroupViewInfo::alignControls(std::vector<TdxCustomLayoutItemViewInfo*>& AList) {
  if (AList.size() < 2) return false;
  auto* first = dynamic_cast<TdxLayoutLabeledItemViewInfo*>(AList.front());
  if (!first) return false;
  // A caption of several lines measures against its item's bounds, which a
  // calculation sets: it is taken as changed.
  bool changed = false;
  const TdxCaptionLayout layout = first->Item()->CaptionOptions()->Layout();
  if (layout == clLeft || layout == clRight) {
    // The target includes each item's element offset, which is then taken off again per item.
    // Caption widths 40 and 70 with offsets 0 and 10 give a target of 80, so the captions become
    // 80 and 70 wide and end at the same place.
    int target = 0;
    for (auto* v : AList)
      target = std::max(target, dxLayoutAdd(v->CaptionViewInfo()->GetWidth(),
                                            static_cast<TdxLayoutLabeledItemViewInfo*>(v)->GetElementOffsetHorz()));
    for (auto* v : AList) {
      const int width = target - static_cast<TdxLayoutLabeledItemViewInfo*>(v)->GetElementOffsetHorz();
      TdxCustomLayoutItemCaptionViewInfo* caption = v->CaptionViewInfo();
      // The parent may limit the levelled width. The height branch below has no such step.
      const int levelled = v->ParentViewInfo() ? v->ParentViewInfo()->GetLevelingItemCaptionWidth(v, width) : width;
      // Compared before SetWidth, which would overwrite the old size. The result tells the caller
      // whether a new layout is needed.
      changed = changed || caption->IsMultiLine() || levelled != caption->GetSizingWidth();
      caption->SetWidth(levelled);
    }
  } else {
    int target = 0;
    for (auto* v : AList)
      target = std::max(target, dxLayoutAdd(v->CaptionViewInfo()->GetHeight(),
                                            static_cast<TdxLayoutLabeledItemViewInfo*>(v)->GetElementOffsetVert()));
    for (auto* v : AList) {
      TdxCustomLayoutItemCaptionViewInfo* caption = v->CaptionViewInfo();
      const int levelled = target - static_cast<TdxLayoutLabeledItemViewInfo*>(v)->GetElementOffsetVert();
      changed = changed || caption->IsMultiLine() || levelled != caption->GetSizingHeight();
      caption->SetHeight(levelled);
    }
  }
  return changed;
}

// Works from the innermost groups outwards, as levelling a child can change the sizes this group
// works with. The call stands before the || so that an earlier true does not skip later children.
bool TdxLayoutGroupViewInfo::AutoAlignControls() {
  bool result = false;
  for (auto& child : FItemViewInfos) result = child->AutoAlignControls() || result;
  if (!levelOwnControlAreas()) return result;
  // Taken before Reset. The group is laid out again in the same bounds, now with the new caption
  // sizes.
  const TRect bounds = OriginalBounds();
  Reset();
  Calculate(bounds);
  return true;
}

// The same levelling from the inside out, but the groups do not lay themselves out again. The
// caller does that once if the result is true, which spares one calculation per group.
bool TdxLayoutGroupViewInfo::LevelControlAreas() {
  bool result = false;
  for (auto& child : FItemViewInfos) {
    if (auto* group = child->AsGroupViewInfo())
      result = group->LevelControlAreas() || result;
    else
      result = child->AutoAlignControls() || result;
  }
  return levelOwnControlAreas() || result;
}

// Splits the collected items by caption layout and then by the edge they share, and levels each
// set by itself. Three left captions in stable items at 10, 10 and 200 form one set of two, which
// is levelled, and one of a single item, which stays as it is.
bool TdxLayoutGroupViewInfo::levelOwnControlAreas() {
  if (GetRealItemControlAreaAlignment() != catOwn) return false;
  std::vector<TdxCustomLayoutItemViewInfo*> list;
  PopulateAutoAlignControlList(list);
  if (list.empty()) return false;
  bool result = false;
  // Each item's layout, edges and stability once: comparing pairs asks for
  // them again and again, and stability walks up the tree.
  struct Entry {
    TdxCustomLayoutItemViewInfo* viewInfo;
    TdxCaptionLayout layout;
    TRect bounds;
    bool horzStable, vertStable;
  };
  std::vector<Entry> entries;
  entries.reserve(list.size());
  for (auto* v : list) {
    const TdxCaptionLayout layout = v->Item()->CaptionOptions()->Layout();
    const bool horz = layout == clLeft || layout == clRight;
    // Only the stability along the caption's axis is asked for and the other flag stays false.
    // This suffices because equal compares entries of one layout.
    entries.push_back(Entry{v, layout, v->Bounds(), horz && v->Item()->IsHorzPositionStable(),
                            !horz && v->Item()->IsVertPositionStable()});
  }
  // Equal when the same edge of both lies at the same place (both stable
  // along the caption's side); an item is always equal to itself.
  auto equal = [](const Entry& A, const Entry& B) {
    // Without this an unstable item would not match even itself; the loop below would take nothing
    // out of its list and never end.
    if (A.viewInfo == B.viewInfo) return true;
    switch (A.layout) {
      case clLeft:
        return A.horzStable && B.horzStable && A.bounds.left == B.bounds.left;
      case clRight:
        return A.horzStable && B.horzStable && A.bounds.right == B.bounds.right;
      case clTop:
        return A.vertStable && B.vertStable && A.bounds.top == B.bounds.top;
      default:
        return A.vertStable && B.vertStable && A.bounds.bottom == B.bounds.bottom;
    }
  };
  // Each round removes at least the front entry, together with all others of its layout, and the
  // rest keep their order.
  while (!entries.empty()) {
    const TdxCaptionLayout layout = entries.front().layout;
    std::vector<Entry> sameLayout, rest;
    for (const Entry& e : entries) (e.layout == layout ? sameLayout : rest).push_back(e);
    entries = std::move(rest);
    while (!sameLayout.empty()) {
      const Entry first = sameLayout.front();
      std::vector<TdxCustomLayoutItemViewInfo*> same;
      std::vector<Entry> others;
      for (const Entry& e : sameLayout) {
        // An unstable item matches no other, so it ends up in a set of one and alignControls
        // leaves its caption alone.
        if (equal(e, first))
          same.push_back(e.viewInfo);
        else
          others.push_back(e);
      }
      sameLayout = std::move(others);
      result = alignControls(same) || result;
    }
  }
  return result;
}

// Children are asked before the group itself, so the innermost item under the point wins. Among
// children that overlap, the first in the list does.
TdxCustomLayoutItem* TdxLayoutGroupViewInfo::GetItemWithMouse(const TPoint& P) {
  for (auto& child : FItemViewInfos)
    if (TdxCustomLayoutItem* item = child->GetItemWithMouse(P)) return item;
  return TdxCustomLayoutItemViewInfo::GetItemWithMouse(P);
}

void TdxLayoutGroupViewInfo::CalculateInternalTabOrders(int& AOrder) {
  // A group below the root is asked only while it shows (by the loop
  // below): a child of it shows when its item does and the group draws it,
  // which is what asking the child would find again up through all parents.
  // The same holds for the groups below it, whose own focus asks it again
  // (the scope set by the parent answers it at once).
  const bool shown = ParentViewInfo() != nullptr || GetActuallyVisible();
  // The specific takes its numbers before the children do. AOrder is passed by reference and runs
  // on through the whole tree, so the order of these calls is the tab order.
  if (FSpecific) FSpecific->CalculateInternalTabOrders(AOrder);
  // Lives until the method returns and so covers both loops; with null it marks no group as shown.
  TdxLayoutShownGroupScope scope(shown ? this : nullptr);
  // A hidden root cannot use the short test below, so each child is asked for its full visibility.
  if (!shown) {
    for (auto& child : FItemViewInfos)
      if (child->GetActuallyVisible()) child->CalculateInternalTabOrders(AOrder);
    return;
  }
  for (auto& child : FItemViewInfos) {
    TdxCustomLayoutItem* item = child->Item();
    if (item && item->GetVisible() && AllowDrawChild(child.get())) child->CalculateInternalTabOrders(AOrder);
  }
}

// One running number goes through the children in their list order, without a check for
// visibility.
void TdxLayoutGroupViewInfo::CalculateTabOrders(int& AOrder) {
  for (auto& child : FItemViewInfos) child->CalculateTabOrders(AOrder);
}

int TdxLayoutGroupViewInfo::GetMaxTabOrder() const {
  int result = TdxCustomLayoutItemViewInfo::GetMaxTabOrder();
  // Nothing inside a group that does not show shows.
  if (!GetActuallyVisible()) return result;
  // Must be in place before the loop, because each child's GetActuallyVisible would otherwise walk
  // up through this group again.
  TdxLayoutShownGroupScope shown(this);
  for (auto& child : FItemViewInfos)
    if (child->GetActuallyVisible()) result = std::max(result, child->GetMaxTabOrder());
  return result;
}

// A group without clone data reports 0 for its whole subtree, whatever the children hold.
int TdxLayoutGroupViewInfo::GetCloneDataSize() const {
  if (!CloneData()) return 0;
  int result = CloneData()->GetSize();
  for (auto& child : FItemViewInfos) result = dxLayoutAdd(result, child->GetCloneDataSize());
  return result;
}

// The stream holds this group's data followed by each child's in list order, with no count or
// names written here. Loading therefore needs the same children in the same order as at saving.
void TdxLayoutGroupViewInfo::LoadCloneData(rtl::TStream* AStream) {
  TdxCustomLayoutItemViewInfo::LoadCloneData(AStream);
  for (auto& child : FItemViewInfos) child->LoadCloneData(AStream);
}

// Must visit the tree in exactly the order of LoadCloneData.
void TdxLayoutGroupViewInfo::SaveCloneData(rtl::TStream* AStream) {
  TdxCustomLayoutItemViewInfo::SaveCloneData(AStream);
  for (auto& child : FItemViewInfos) child->SaveCloneData(AStream);
}

// Searches depth first and gives null for a null item or one that is not shown in this subtree.
TdxCustomLayoutItemViewInfo* TdxLayoutGroupViewInfo::FindItemViewInfo(TdxCustomLayoutItem* AItem) {
  if (!AItem) return nullptr;
  if (AItem == Item()) return this;
  for (auto& child : FItemViewInfos)
    if (auto* found = child->FindItemViewInfo(AItem)) return found;
  return nullptr;
}

void TdxLayoutGroupViewInfo::ItemChanged(TdxLayoutItemChangeType AType) {
  TdxCustomLayoutItemViewInfo::ItemChanged(AType);
  for (auto& child : FItemViewInfos) child->ItemChanged(AType);
}

// ---- clone data ------------------------------------------------------------------------

void TdxLayoutGroupViewInfoCloneData::Assign(TdxCustomLayoutItemViewInfoCloneData* ASource) {
  // Data of another kind is ignored and leaves the fields as they are.
  if (auto* source = dynamic_cast<TdxLayoutGroupViewInfoCloneData*>(ASource)) {
    FIsExpanded = source->FIsExpanded;
    FItemIndex = source->FItemIndex;
  }
}

// Takes over the item's present state as the starting point. The fields are set directly, without
// a call to Changed.
void TdxLayoutGroupViewInfoCloneData::Calculate() {
  auto* group = dynamic_cast<TdxCustomLayoutGroup*>(Item());
  if (!group) return;
  FIsExpanded = group->IsExpanded();
  FItemIndex = group->ItemIndex();
}

// Reads one byte for the expanded state and four for the tab index. A read that comes up short
// leaves its field as it was.
void TdxLayoutGroupViewInfoCloneData::Load(rtl::TStream* AStream) {
  unsigned char expanded = 0;
  if (AStream->Read(&expanded, 1) == 1) FIsExpanded = expanded != 0;
  unsigned char bytes[4];
  if (AStream->Read(bytes, 4) == 4) {
    // Put together byte by byte, lowest first, so the stream reads the same on any processor. The
    // signed cast brings back a stored -1.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                                 (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                                 (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                                 (static_cast<std::uint32_t>(bytes[3]) << 24));
    // A stored active tab outside the children names the nearest one.
    auto* group = dynamic_cast<TdxCustomLayoutGroup*>(Item());
    const int count = group ? group->VisibleCount() : 0;
    // With three visible children a stored 7 becomes 2 and a stored -1 becomes 0. Without children
    // the index is -1, and clamp is not called with an upper limit below its lower one.
    FItemIndex = count == 0 ? -1 : std::clamp<int>(value, 0, count - 1);
  }
}

// Writes the five bytes Load expects, in the same order. An index of 258 is stored as 2, 1, 0, 0
// and -1 as four bytes of 255.
void TdxLayoutGroupViewInfoCloneData::Save(rtl::TStream* AStream) {
  const unsigned char expanded = FIsExpanded ? 1 : 0;
  AStream->Write(&expanded, 1);
  const auto value = static_cast<std::uint32_t>(FItemIndex);
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  AStream->Write(bytes, 4);
}

// Changed is called after the new value is stored and only for a real change, so setting the same
// state again causes no new layout work. SetItemIndex does the same.
void TdxLayoutGroupViewInfoCloneData::SetIsExpanded(bool AValue) {
  if (FIsExpanded == AValue) return;
  FIsExpanded = AValue;
  Changed();
}

// The index is stored as given, without the range check that Load makes, so the caller must pass a
// valid one.
void TdxLayoutGroupViewInfoCloneData::SetItemIndex(int AValue) {
  if (FItemIndex == AValue) return;
  FItemIndex = AValue;
  Changed();
}

}  // namespace layout
