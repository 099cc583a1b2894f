/*
 * Lays out, paints and feeds input to the tab strip of a layout group that shows its children as
 * tabbed pages. The specific owns a host, view info, controller and painter for the strip, and the
 * group's own host forwards to that strip while one is attached. Measuring runs first on trial
 * bounds to find the smallest page the tabs need; the real bounds then arrive with the items area,
 * and the tabs are calculated again. The strip works in coordinates from its own corner, so mouse
 * points, painting and invalidation are shifted by its bounds. Two layout elements cover the tab
 * areas and pass the mouse on.
 */
#include "lib/layout/dxLayoutTabbed.h"

#include "lib/layout/dxLayoutDragAndDrop.h"

#include <algorithm>

#include "lib/core/cxGraphics.h"
#include "lib/layout/dxLayoutLookAndFeels.h"

namespace layout {

// ---- the tab settings' host -------------------------------------------------------------

rtl::TPersistent* TdxLayoutTabControlHost::GetOwner() const { return FGroup; }
// This and the other getters of this host ask the attached strip when there is one and otherwise
// return a neutral answer: null, an empty rectangle, false or a default colour. Callers must
// therefore accept a null controller, painter, view info, control, font and look-and-feel.
lists::TcxCustomTabControlController* TdxLayoutTabControlHost::GetController() {
  return FTarget ? FTarget->GetController() : nullptr;
}
lists::TcxPCCustomPainter* TdxLayoutTabControlHost::GetPainter() { return FTarget ? FTarget->GetPainter() : nullptr; }
// Comes from the group and not from the target, so the tab settings can be reached even while no
// strip exists.
lists::TcxCustomTabControlProperties* TdxLayoutTabControlHost::GetProperties() {
  return FGroup->TabbedOptions();
}
lists::TcxCustomTabControlViewInfo* TdxLayoutTabControlHost::GetViewInfo() {
  return FTarget ? FTarget->GetViewInfo() : nullptr;
}
bool TdxLayoutTabControlHost::CanDrawParentBackground() { return FTarget && FTarget->CanDrawParentBackground(); }
TRect TdxLayoutTabControlHost::GetBoundsRect() { return FTarget ? FTarget->GetBoundsRect() : TRect{}; }
core::TcxCanvas* TdxLayoutTabControlHost::GetCanvas() { return FTarget ? FTarget->GetCanvas() : core::cxScreenCanvas(); }
ui::TWinControl* TdxLayoutTabControlHost::GetControl() { return FTarget ? FTarget->GetControl() : nullptr; }
ui::TColor TdxLayoutTabControlHost::GetColor() { return FTarget ? FTarget->GetColor() : ui::clBtnFace; }
lookandfeel::TcxDragAndDropObject* TdxLayoutTabControlHost::GetDragAndDropObject() { return nullptr; }
lookandfeel::TcxDragAndDropState TdxLayoutTabControlHost::GetDragAndDropState() {
  return lookandfeel::TcxDragAndDropState::ddsNone;
}
ui::TFont* TdxLayoutTabControlHost::GetFont() { return FTarget ? FTarget->GetFont() : nullptr; }
lookandfeel::TcxLookAndFeel* TdxLayoutTabControlHost::GetLookAndFeel() {
  return FTarget ? FTarget->GetLookAndFeel() : nullptr;
}
void TdxLayoutTabControlHost::InvalidateRect(const TRect& R, bool AEraseBackground) {
  if (FTarget) FTarget->InvalidateRect(R, AEraseBackground);
}
// Goes to the group's container directly, so a changed setting is reported with or without a
// strip. A group outside a container has nobody to tell.
void TdxLayoutTabControlHost::SetModified() {
  if (FGroup->Container()) FGroup->Container()->Modified();
}
// Without a strip the group's own enabled state answers, whereas the focus query above all needs a
// strip and falls back to false.
bool TdxLayoutTabControlHost::IsEnabled() { return FTarget ? FTarget->IsEnabled() : FGroup->Enabled(); }
bool TdxLayoutTabControlHost::IsFocused() { return FTarget && FTarget->IsFocused(); }
bool TdxLayoutTabControlHost::IsParentBackground() { return false; }
void TdxLayoutTabControlHost::RequestLayout() {
  if (FTarget) FTarget->RequestLayout();
}
bool TdxLayoutTabControlHost::IsDesigning() const { return FGroup->IsDesigning(); }
bool TdxLayoutTabControlHost::IsDestroying() const { return FGroup->IsDestroying(); }
bool TdxLayoutTabControlHost::IsLoading() const { return FGroup->IsLoading(); }

// ---- the specific's host: one per laid-out strip -------------------------------------

class TdxLayoutGroupViewInfoTabbedSpecific::Host : public rtl::TPersistent, public lists::IcxTabControl {
 public:
  // Holds a plain pointer back to the specific, which owns this host through FHost; the host must
  // not be used after the specific is gone.
  explicit Host(TdxLayoutGroupViewInfoTabbedSpecific* ASpecific) : FSpecific(ASpecific) {}
  TdxLayoutGroupViewInfo* GroupViewInfo() const { return FSpecific->GroupViewInfo(); }
  TdxCustomLayoutGroup* Group() const { return GroupViewInfo()->Group(); }
  TdxLayoutContainer* Container() const { return Group()->Container(); }

  lists::TcxCustomTabControlController* GetController() override { return FSpecific->TabController(); }
  lists::TcxPCCustomPainter* GetPainter() override { return FSpecific->TabPainter(); }
  lists::TcxCustomTabControlProperties* GetProperties() override { return FSpecific->GetTabbedOptions(); }
  lists::TcxCustomTabControlViewInfo* GetViewInfo() override { return FSpecific->TabViewInfo(); }
  bool CanDrawParentBackground() override { return false; }
  // The strip works in its own coordinates from (0, 0).
  TRect GetBoundsRect() override {
    // Moves the bounds to the origin and keeps their size: (10, 50, 310, 250) becomes (0, 0, 300,
    // 200). The offset lost here is added back wherever the strip meets the container.
    const TRect& r = FSpecific->FTabControlBounds;
    return TRect{0, 0, r.right - r.left, r.bottom - r.top};
  }
  // There is no paint canvas at hand while measuring, so text is measured on the shared screen
  // canvas. Painting gets its canvas as an argument instead.
  core::TcxCanvas* GetCanvas() override { return core::cxScreenCanvas(); }
  ui::TWinControl* GetControl() override { return Container() ? Container()->GetItemsParent() : nullptr; }
  ui::TColor GetColor() override { return GroupViewInfo()->GetColor(); }
  lookandfeel::TcxDragAndDropObject* GetDragAndDropObject() override { return nullptr; }
  lookandfeel::TcxDragAndDropState GetDragAndDropState() override { return lookandfeel::TcxDragAndDropState::ddsNone; }
  ui::TFont* GetFont() override {
    return GroupViewInfo()->CaptionViewInfo() ? GroupViewInfo()->CaptionViewInfo()->GetFont() : nullptr;
  }
  lookandfeel::TcxLookAndFeel* GetLookAndFeel() override {
    TdxCustomLayoutLookAndFeel* lf = GroupViewInfo()->GetLayoutLookAndFeel();
    return lf ? lf->LookAndFeel() : nullptr;
  }
  // R is in strip coordinates and the container expects its own. With the strip at (10, 50), the
  // tab (0, 0, 80, 24) is invalidated as (10, 50, 90, 74).
  void InvalidateRect(const TRect& R, bool AEraseBackground) override {
    const TRect& b = FSpecific->FTabControlBounds;
    if (Container())
      Container()->InvalidateRect(TRect{R.left + b.left, R.top + b.top, R.right + b.left, R.bottom + b.top},
                                  AEraseBackground);
  }
  void SetModified() override {
    if (Container()) Container()->Modified();
  }
  bool IsEnabled() override { return GroupViewInfo()->GetEnabled(); }
  bool IsFocused() override { return false; }
  bool IsParentBackground() override { return false; }
  // A change in the tabs can alter the size the group needs, so the request goes to the whole
  // container and not just to this strip.
  void RequestLayout() override {
    if (Container()) Container()->LayoutChanged();
  }
  bool IsDesigning() const override { return Group()->IsDesigning(); }
  bool IsDestroying() const override { return Group()->IsDestroying(); }
  bool IsLoading() const override { return Group()->IsLoading(); }

 private:
  TdxLayoutGroupViewInfoTabbedSpecific* FSpecific;
};

// ---- view info and controller ------------------------------------------------------------

TdxLayoutGroupViewInfo* TdxLayoutTabbedViewInfo::GetGroupViewInfo() const { return FSpecific->GroupViewInfo(); }

// The active tab is not stored here but read from the group view info, so the strip and the choice
// of the child to draw follow the same index.
int TdxLayoutTabbedViewInfo::DoGetTabIndex() const { return GetGroupViewInfo()->GetItemIndex(); }

void TdxLayoutTabbedViewInfo::DoSetTabIndex(int AValue) {
  TdxLayoutGroupViewInfo* group = GetGroupViewInfo();
  // A group being read keeps the tab it was stored with until its children
  // are in: a strip measured meanwhile sees too few tabs to judge it.
  if (group->Group()->IsLoading()) return;
  // The lock covers both ways of storing the index below, and the local object's destructor
  // releases it on leaving the function, also when one of them throws.
  group->Group()->LockTabbedChanges();
  struct Unlock {
    TdxCustomLayoutGroup* group;
    ~Unlock() { group->UnlockTabbedChanges(); }
  } unlock{group->Group()};
  // A record's card keeps its own tab; the template group stays as it is.
  if (auto* data = dynamic_cast<TdxLayoutGroupViewInfoCloneData*>(group->CloneData()))
    data->SetItemIndex(AValue);
  else
    lists::TcxCustomTabControlViewInfo::DoSetTabIndex(AValue);
}

// The inherited conversion knows the strip's coordinates only, so the strip's offset in the
// container is added afterwards. The reverse conversion below subtracts the same offset; change
// the two together, or a point will not survive the round trip.
TPoint TdxLayoutTabbedController::GetClientToScreen(const TPoint& P) {
  const TPoint p = lists::TcxCustomTabControlController::GetClientToScreen(P);
  const TRect& b = FSpecific->TabControlBounds();
  return TPoint{p.x + b.left, p.y + b.top};
}

TPoint TdxLayoutTabbedController::GetScreenToClient(const TPoint& P) {
  const TPoint p = lists::TcxCustomTabControlController::GetScreenToClient(P);
  const TRect& b = FSpecific->TabControlBounds();
  return TPoint{p.x - b.left, p.y - b.top};
}

// ---- the strip elements ------------------------------------------------------------------

TdxCustomLayoutGroup* TdxTabControlElementViewInfo::GetGroup() const {
  return static_cast<TdxCustomLayoutGroup*>(GetItem());
}

// An element is hidden while it has no controller or its rectangle is empty. The opposite element
// relies on the second test: it is bound like the main one but gets an empty rectangle when there
// is nothing to show on that side.
bool TdxTabControlElementViewInfo::GetVisible() const {
  return FTabController && FBounds.right > FBounds.left && FBounds.bottom > FBounds.top;
}

// Turns container coordinates into strip coordinates. With the strip at (10, 50), the point (35,
// 60) becomes (25, 10). The cast requires the group's current specific to be the tabbed one.
TPoint TdxTabControlElementViewInfo::ToTabControl(int X, int Y) const {
  auto* group = static_cast<TdxLayoutGroupViewInfo*>(ItemViewInfo());
  auto* specific = static_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(group->Specific());
  const TRect b = specific->TabControlBounds();
  return TPoint{X - b.left, Y - b.top};
}

void TdxTabControlElementViewInfo::MouseLeave() {
  TdxCustomLayoutItemElementViewInfo::MouseLeave();
  if (FTabController) FTabController->MouseLeave();
}

// The layout's element call carries no button or shift state, so a plain left press is reported to
// the controller.
void TdxTabControlElementViewInfo::MouseDown(int X, int Y) {
  TdxCustomLayoutItemElementViewInfo::MouseDown(X, Y);
  if (!FTabController) return;
  const TPoint p = ToTabControl(X, Y);
  FTabController->MouseDown(ui::mbLeft, ui::TShiftState{ui::ssLeft}, p.x, p.y);
}

// No button is reported, so the controller treats this as a move and not as a drag with the button
// held.
void TdxTabControlElementViewInfo::MouseMove(int X, int Y) {
  if (!FTabController) return;
  const TPoint p = ToTabControl(X, Y);
  FTabController->MouseMove(ui::TShiftState{}, p.x, p.y);
  // Hovering over a tab while dragging an item opens it.
  auto* group = static_cast<TdxLayoutGroupViewInfo*>(ItemViewInfo());
  // Gets the point unshifted, because it is handed the group view info and not the strip.
  dxLayoutOpenTabUnderDrag(group, TPoint{X, Y});
}

void TdxTabControlElementViewInfo::MouseUp(int X, int Y) {
  TdxCustomLayoutItemElementViewInfo::MouseUp(X, Y);
  if (!FTabController) return;
  const TPoint p = ToTabControl(X, Y);
  FTabController->MouseUp(ui::mbLeft, ui::TShiftState{}, p.x, p.y);
}

// ---- the specific ------------------------------------------------------------------------

TdxLayoutGroupViewInfoTabbedSpecific::TdxLayoutGroupViewInfoTabbedSpecific(TdxLayoutGroupViewInfo* AGroupViewInfo)
    : TdxLayoutGroupViewInfoHorizontalSpecific(AGroupViewInfo), FHost(std::make_unique<Host>(this)) {
  // After the caption and the buttons, so they take the mouse first.
  auto main = std::make_unique<TdxTabControlElementViewInfo>(AGroupViewInfo);
  // Two elements are made up front, since multi-line tabs may appear on both sides of the page.
  // The group view info takes ownership, while the plain pointers kept here serve for later bounds
  // and binding.
  auto opposite = std::make_unique<TdxTabControlElementViewInfo>(AGroupViewInfo);
  FTabControlElementViewInfo = main.get();
  FTabControlElementViewInfoOpposite = opposite.get();
  AGroupViewInfo->AddTabbedElement(std::move(main));
  AGroupViewInfo->AddTabbedElement(std::move(opposite));
  CreateTabControl();
}

// Unbinds the two elements through plain pointers, so the group view info that owns them must
// still have them alive at this point.
TdxLayoutGroupViewInfoTabbedSpecific::~TdxLayoutGroupViewInfoTabbedSpecific() { DestroyTabControl(); }

// Rebuilds the strip from nothing. The cached bounds, the minimum page size and the measured flag
// are cleared between the two steps; a flag left set would make the new strip skip its measuring
// pass.
void TdxLayoutGroupViewInfoTabbedSpecific::Renew() {
  DestroyTabControl();
  FTabControlBounds = TRect{};
  FTabViewInfoCalculated = false;
  FMinContentSize = 0;
  CreateTabControl();
}

TdxLayoutTabbedOptions* TdxLayoutGroupViewInfoTabbedSpecific::GetTabbedOptions() const {
  return FGroupViewInfo->Group()->TabbedOptions();
}

lists::IcxTabControl* TdxLayoutGroupViewInfoTabbedSpecific::TabControl() const { return FHost.get(); }

// Builds the view info first, since it names the painter class and the painter is created from it.
// With no visible child nothing is built and the members stay null, which the rest of the class
// treats as a group without tabs.
void TdxLayoutGroupViewInfoTabbedSpecific::CreateTabControl() {
  TdxCustomLayoutGroup* group = FGroupViewInfo->Group();
  if (group->VisibleCount() == 0) return;
  FTabViewInfo = std::make_unique<TdxLayoutTabbedViewInfo>(FHost.get(), this);
  FTabController = std::make_unique<TdxLayoutTabbedController>(FHost.get(), this);
  FTabController->AfterConstruction();
  if (lists::TcxPCPainterClass cls = FTabViewInfo->GetPainterClass(); cls && cls->Create)
    FTabPainter.reset(cls->Create(FTabViewInfo.get()));
  // Without a painter the strip cannot be measured: no tabs then.
  if (!FTabPainter) {
    DestroyTabControl();
    return;
  }
  // The host is attached only once a painter exists, so the group's host does not forward to a
  // half-built strip. Captions and images are refreshed after that. FGroupHost is passed by
  // address and is what the teardown uses to detach.
  group->TabControlHost()->SetTarget(FHost.get(), &FGroupHost);
  GetTabbedOptions()->RefreshTabsCaption();
  GetTabbedOptions()->RefreshImages();
}

// Tears down from the outside in. First the group's host stops forwarding, then the elements drop
// their pointers to the controller and view info, and only then are the objects freed, the painter
// before the view info it was created from. It also runs on a partly built strip, as missing
// pieces are skipped or are null already.
void TdxLayoutGroupViewInfoTabbedSpecific::DestroyTabControl() {
  if (FGroupHost) FGroupHost->ReleaseTarget(FHost.get());
  if (FTabControlElementViewInfo) FTabControlElementViewInfo->Bind(nullptr, nullptr);
  if (FTabControlElementViewInfoOpposite) FTabControlElementViewInfoOpposite->Bind(nullptr, nullptr);
  FTabPainter.reset();
  FTabViewInfo.reset();
  FTabController.reset();
}

bool TdxLayoutGroupViewInfoTabbedSpecific::IsHorizontalTabs() const {
  const lists::TcxTabPosition pos = GetTabbedOptions()->TabPosition();
  return pos == lists::TcxTabPosition::tpTop || pos == lists::TcxTabPosition::tpBottom;
}

// The distance from the group's edge to its page on one side: the border plus whatever the painter
// reserves there for tabs and frame. A border of 2 and a page offset of 24 on top give 26. Without
// tabs it is 0, border included.
int TdxLayoutGroupViewInfoTabbedSpecific::GetItemsAreaOffset(TdxLayoutSide ASide) const {
  if (!HasTabControl()) return 0;
  TdxCustomLayoutLookAndFeel* lf = FGroupViewInfo->GetLayoutLookAndFeel();
  const int border = lf ? lf->GetGroupBorderOffset(FGroupViewInfo->Group()->Container(), ASide,
                                                   FGroupViewInfo->GetCaptionSide())
                        : 0;
  const TRect page = FTabPainter ? FTabPainter->GetPageClientRectOffset() : TRect{};
  int strip = 0;
  switch (ASide) {
    case sdLeft: strip = page.left; break;
    case sdTop: strip = page.top; break;
    case sdRight: strip = page.right; break;
    case sdBottom: strip = page.bottom; break;
  }
  return dxLayoutAdd(border, strip);
}

void TdxLayoutGroupViewInfoTabbedSpecific::CalculateItemsAreaBounds(TRect& R) {
  // Kept before the inherited call, which receives R by reference: the strip spans the whole area,
  // tabs and page together.
  FTabControlBounds = R;
  CalculateTabControl();
  TdxLayoutGroupViewInfoHorizontalSpecific::CalculateItemsAreaBounds(R);
}

// Cuts the band of tabs out of the strip's bounds, as deep as the painter's page offset on that
// side. For tabs on top, a strip of (0, 0, 300, 200) and an offset of 24 give (0, 0, 300, 24), and
// with the strip at (10, 50) the result is (10, 50, 310, 74). For the opposite side the position
// is mirrored first, so the bottom offset is used.
TRect TdxLayoutGroupViewInfoTabbedSpecific::GetTabsRect(bool AOpposite) const {
  TRect r = FTabViewInfo->GetBoundsRect();
  const TRect offset = FTabPainter ? FTabPainter->GetPageClientRectOffset() : TRect{};
  lists::TcxTabPosition pos = GetTabbedOptions()->TabPosition();
  using enum lists::TcxTabPosition;
  if (AOpposite) pos = pos == tpTop ? tpBottom : pos == tpBottom ? tpTop : pos == tpLeft ? tpRight : tpLeft;
  switch (pos) {
    case tpTop: r.bottom = r.top + offset.top; break;
    case tpBottom: r.top = r.bottom - offset.bottom; break;
    case tpLeft: r.right = r.left + offset.left; break;
    case tpRight: r.left = r.right - offset.right; break;
  }
  // In container coordinates, as the layout's mouse arrives.
  return TRect{r.left + FTabControlBounds.left, r.top + FTabControlBounds.top, r.right + FTabControlBounds.left,
               r.bottom + FTabControlBounds.top};
}

void TdxLayoutGroupViewInfoTabbedSpecific::CalculateTabControl() {
  if (!HasTabControl()) {
    // Empty rectangles hide both elements, so no stale area keeps catching the mouse.
    FTabControlElementViewInfo->Calculate(TRect{});
    FTabControlElementViewInfoOpposite->Calculate(TRect{});
    return;
  }
  TdxLayoutTabbedOptions* options = GetTabbedOptions();
  // A tab operation of the group's own: it reports no change by itself.
  options->RefreshTabsEnabled();
  {
    // Calls Dormant on the shared screen canvas when the block ends, even if the calculation
    // throws.
    struct Dormant {
      ~Dormant() { core::cxScreenCanvas()->Dormant(); }
    } dormant;
    FTabViewInfo->Calculate();
  }
  FTabControlElementViewInfo->Calculate(GetTabsRect(false));
  FTabControlElementViewInfo->Bind(FTabController.get(), FTabViewInfo.get());
  // Must follow the calculation, as the row count comes from it. The far side gets tabs only when
  // both options are on and the tabs really fill more than one row; a single row stays on its own
  // side.
  const bool opposite = options->ScrollOpposite() && options->MultiLine() && FTabViewInfo->RowCount() > 1;
  FTabControlElementViewInfoOpposite->Calculate(opposite ? GetTabsRect(true) : TRect{});
  FTabControlElementViewInfoOpposite->Bind(FTabController.get(), FTabViewInfo.get());
}

// Tries to take in new captions without a new layout. True means that no tab moved and the strips
// added to AStrips are enough to repaint. False means there was nothing measured to compare with
// or the geometry changed, and AStrips is left as it was; in the second case the strip already
// holds the new measurements.
bool TdxLayoutGroupViewInfoTabbedSpecific::RecalculateTabsInPlace(std::vector<TRect>& AStrips) {
  if (!HasTabControl() || !FTabViewInfoCalculated) return false;
  auto tabs = [this] {
    // The first entry is not a real rectangle: it carries the row count and minimum page size, so
    // a change in either makes the comparison fail even if the tabs stay put. A different number
    // of tabs fails through the length.
    std::vector<TRect> result{TRect{FTabViewInfo->RowCount(), FMinContentSize, 0, 0}};
    for (int i = 0; i < FTabViewInfo->TabsViewInfoCount(); ++i) {
      result.push_back(FTabViewInfo->TabViewInfo(i)->FullRect());
      result.push_back(FTabViewInfo->TabViewInfo(i)->VisibleRect());
    }
    return result;
  };
  const std::vector<TRect> before = tabs();
  const TRect bounds = FTabControlBounds;
  GetTabbedOptions()->RefreshTabsCaption();
  FTabViewInfoCalculated = false;
  CalculateTabArea();
  // Measuring overwrites the bounds with trial ones at the origin, so the real bounds are put back
  // before the strip is calculated for display.
  FTabControlBounds = bounds;
  CalculateTabControl();
  if (tabs() != before) return false;
  for (TdxTabControlElementViewInfo* strip : {FTabControlElementViewInfo, FTabControlElementViewInfoOpposite}) {
    const TRect r = strip->BoundsRect();
    if (r.right > r.left && r.bottom > r.top) AStrips.push_back(r);
  }
  return true;
}

void TdxLayoutGroupViewInfoTabbedSpecific::CalculateItemsHorizontalBounds(const TRect& A) {
  // Every child lies over the whole page; only the active one is drawn.
  for (TItemInfo& info : FItemInfos) {
    info.VisibleWidth = info.UsualWidth;
    // With A from 10 to 110 and a usual width of 40, case 0 gives 10 to 50, case 2 gives 70 to
    // 110, and case 1 centres the child. Other values stretch it from 10 to 110.
    switch (info.AlignHorz) {
      case 0: info.Bounds.left = A.left; info.Bounds.right = dxLayoutAdd(A.left, info.UsualWidth); break;
      case 1:
        info.Bounds.left = dxLayoutCentre(A.left, A.right, info.UsualWidth);
        info.Bounds.right = dxLayoutAdd(info.Bounds.left, info.UsualWidth);
        break;
      case 2: info.Bounds.right = A.right; info.Bounds.left = dxLayoutAdd(A.right, -info.UsualWidth); break;
      default: info.Bounds.left = A.left; info.Bounds.right = A.right; break;
    }
    info.Calculated = true;
  }
}

// Widens the smallest page size by ADelta and calculates the tabs at that size. Zero still
// measures, which the first pass needs, while a negative delta leaves size and measurement alone,
// so the page never shrinks. Along the tabs the trial bounds are exact: offsets of 2 and 2 with a
// page of 130 give 134. Across them a large 10000 is used so that this direction does not limit
// the tabs.
void TdxLayoutGroupViewInfoTabbedSpecific::MeasureTabArea(int ADelta) {
  if (ADelta < 0) return;
  FMinContentSize = dxLayoutAdd(FMinContentSize, ADelta);
  if (IsHorizontalTabs())
    FTabControlBounds = TRect{0, 0, dxLayoutAdd(GetItemsAreaOffset(sdLeft), FMinContentSize, GetItemsAreaOffset(sdRight)),
                              10000};
  else
    FTabControlBounds = TRect{0, 0, 10000,
                              dxLayoutAdd(GetItemsAreaOffset(sdTop), FMinContentSize, GetItemsAreaOffset(sdBottom))};
  {
    struct Dormant {
      ~Dormant() { core::cxScreenCanvas()->Dormant(); }
    } dormant;
    FTabViewInfo->Calculate();
  }
  FTabViewInfo->ResetVisibleTabIndexes();
}

// Finds the smallest page in up to three passes: the largest child minimum, then the strip's own
// size deficit, then room for the first tab. The flag makes this run once until something clears
// it, so the size queries below can call it freely.
void TdxLayoutGroupViewInfoTabbedSpecific::CalculateTabArea() {
  if (FTabViewInfoCalculated || !HasTabControl()) return;
  FTabViewInfoCalculated = true;
  const bool horz = IsHorizontalTabs();
  FMinContentSize = 0;
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i) {
    TdxCustomLayoutItemViewInfo* child = FGroupViewInfo->GetItemViewInfo(i);
    FMinContentSize = std::max(FMinContentSize, horz ? GetItemMinWidth(child) : GetItemMinHeight(child));
  }
  MeasureTabArea(0);
  if (FTabViewInfo->IsTooSmallControlSize()) MeasureTabArea(FTabViewInfo->GetSizeDeficit());
  if (FTabViewInfo->TabsViewInfoCount() > 0 && FTabViewInfo->GetPainter()) {
    const TRect tab = FTabViewInfo->TabViewInfo(0)->FullRect();
    const TRect area = FTabViewInfo->GetTabsAreaRect();
    // The page is made wide enough for the first tab whole, plus 4 pixels.
    if (horz)
      MeasureTabArea(tab.right - tab.left - (area.right - area.left) + 4);
    else
      MeasureTabArea(tab.bottom - tab.top - (area.bottom - area.top) + 4);
  }
}

// The pages share one place, so the widest child counts and not the sum: widths of 120 and 200
// give 200. With tabs along the top or bottom the page must also hold the tabs, so a minimum of
// 260 raises this to 260. The height below mirrors this for tabs at the sides.
int TdxLayoutGroupViewInfoTabbedSpecific::GetItemsAreaWidth(bool AMin) const {
  int result = 0;
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i) {
    TdxCustomLayoutItemViewInfo* child = FGroupViewInfo->GetItemViewInfo(i);
    result = std::max(result, AMin ? GetItemMinWidth(child) : GetItemUsualWidth(child));
  }
  if (FGroupViewInfo->GetItemViewInfoCount() > 0) {
    // The query is const but measures the tabs on first use, hence the cast.
    const_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(this)->CalculateTabArea();
    if (HasTabControl() && IsHorizontalTabs()) result = std::max(result, FMinContentSize);
  }
  return result;
}

int TdxLayoutGroupViewInfoTabbedSpecific::GetItemsAreaHeight(bool AMin) const {
  int result = 0;
  for (int i = 0; i < FGroupViewInfo->GetItemViewInfoCount(); ++i) {
    TdxCustomLayoutItemViewInfo* child = FGroupViewInfo->GetItemViewInfo(i);
    result = std::max(result, AMin ? GetItemMinHeight(child) : GetItemUsualHeight(child));
  }
  if (FGroupViewInfo->GetItemViewInfoCount() > 0) {
    const_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(this)->CalculateTabArea();
    if (HasTabControl() && !IsHorizontalTabs()) result = std::max(result, FMinContentSize);
  }
  return result;
}

// Compares the item's index in the group with the active index, so one page is drawn at a time; a
// view without an item is not drawn.
bool TdxLayoutGroupViewInfoTabbedSpecific::AllowDrawChild(TdxCustomLayoutItemViewInfo* AChild) const {
  return AChild->Item() && AChild->Item()->Index() == FGroupViewInfo->GetItemIndex();
}

void TdxLayoutGroupViewInfoTabbedSpecific::SetOffset(const TPoint& P) {
  // The shift is worked out before the inherited call, while FOffset still holds the old offset.
  // Moving from (0, 0) to (0, -15) lifts the strip by 15, and the recalculation then moves the two
  // mouse elements with it.
  const int dx = P.x - FOffset.x;
  const int dy = P.y - FOffset.y;
  TdxLayoutGroupViewInfoHorizontalSpecific::SetOffset(P);
  if (dx == 0 && dy == 0) return;
  FTabControlBounds = TRect{FTabControlBounds.left + dx, FTabControlBounds.top + dy, FTabControlBounds.right + dx,
                            FTabControlBounds.bottom + dy};
  CalculateTabControl();
}

void TdxLayoutGroupViewInfoTabbedSpecific::AssignBounds(const TdxLayoutGroupViewInfoSpecific* ASource) {
  TdxLayoutGroupViewInfoHorizontalSpecific::AssignBounds(ASource);
  // A source of another kind has no strip bounds to copy; the present ones are then kept and the
  // tabs are still recalculated from them.
  if (auto* source = dynamic_cast<const TdxLayoutGroupViewInfoTabbedSpecific*>(ASource))
    FTabControlBounds = source->FTabControlBounds;
  CalculateTabControl();
}

// Takes a container point and returns an index among the visible tabs, which can differ from the
// tab's index in the full list. Without tabs the answer is -1.
int TdxLayoutGroupViewInfoTabbedSpecific::GetHitTabIndex(const TPoint& P) const {
  if (!HasTabControl()) return -1;
  return FTabViewInfo->VisibleIndexOfTabAt(P.x - FTabControlBounds.left, P.y - FTabControlBounds.top);
}

bool TdxLayoutGroupViewInfoTabbedSpecific::CanFocus() const {
  return HasTabControl() && GetTabbedOptions()->Tabs()->Count() > 0;
}

// The left test has to come first, as it also makes sure there is a view info to ask.
bool TdxLayoutGroupViewInfoTabbedSpecific::CanFocusOnClick(int X, int Y) const {
  return CanFocus() && FTabViewInfo->CanFocusOnClick(X - FTabControlBounds.left, Y - FTabControlBounds.top);
}

bool TdxLayoutGroupViewInfoTabbedSpecific::KeyDown(rtl::Word& AKey, ui::TShiftState AShift) {
  return HasTabControl() && FTabController->KeyDown(AKey, AShift);
}

bool TdxLayoutGroupViewInfoTabbedSpecific::ProcessDialogChar(rtl::Word AChar) {
  return HasTabControl() && FTabController->HandleDialogChar(AChar);
}

TRect TdxLayoutGroupViewInfoTabbedSpecific::GetChildInplaceRenameBounds(TdxCustomLayoutItemViewInfo* AChild) const {
  if (!HasTabControl() || !AChild->Item()) return TRect{};
  // Finds the tab through the child's item, then uses the tab's visible index, because the view
  // info lists visible tabs. A missing tab becomes -1, and an index that fails the check yields an
  // empty rectangle, so there is no place to edit.
  lists::TcxTab* tab = GetTabbedOptions()->Tabs()->Tabs(GetTabbedOptions()->Tabs()->IndexOfObject(AChild->Item()));
  const int visibleIndex = tab ? tab->VisibleIndex() : -1;
  if (!FTabViewInfo->IsTabVisibleIndexValid(visibleIndex)) return TRect{};
  const TRect r = FTabViewInfo->TabViewInfo(visibleIndex)->VisibleRect();
  return TRect{r.left + FTabControlBounds.left, r.top + FTabControlBounds.top, r.right + FTabControlBounds.left,
               r.bottom + FTabControlBounds.top};
}

// A collapsed group shows no page, so its tabs are not painted either.
bool TdxLayoutGroupViewInfoTabbedSpecific::CanDrawSpecificControls() const {
  return HasTabControl() && FGroupViewInfo->IsExpanded();
}

void TdxLayoutGroupViewInfoTabbedSpecific::DrawSpecificControls(core::TcxCanvas* ACanvas) {
  if (CanDrawSpecificControls()) DrawTabControl(ACanvas);
}

void TdxLayoutGroupViewInfoTabbedSpecific::DrawTabControl(core::TcxCanvas* ACanvas) {
  if (!FTabPainter) return;
  ACanvas->SaveState();
  // Restores the canvas when the function ends, also if painting throws, so the shifted origin and
  // the clip do not reach whatever is drawn next.
  struct Restore {
    core::TcxCanvas* canvas;
    ~Restore() { canvas->RestoreState(); }
  } restore{ACanvas};
  const TPoint origin = ACanvas->WindowOrg();
  // Lowering the window origin moves the drawing the other way: from (0, 0) with the strip at (10,
  // 50) it becomes (-10, -50), and the strip's (0, 0) lands on (10, 50). The clip comes after this
  // because it is given in strip coordinates.
  ACanvas->SetWindowOrg(TPoint{origin.x - FTabControlBounds.left, origin.y - FTabControlBounds.top});
  ACanvas->IntersectClipRect(FTabViewInfo->GetControlBounds());
  FTabPainter->Paint(ACanvas);
}

}  // namespace layout
