/*
 * Lays out, paints and hit-tests the area in which a level's detail view appears, together with
 * the strip of level tabs at its left or top edge. The site fetches its active view and creates
 * the strip on first use, and free notifications clear its pointers when the level or the view is
 * destroyed. The strip wraps a tab control's properties, controller, view info and painter, which
 * reach the grid through a small host object and work in coordinates relative to the strip. A tab
 * change is first only noted, and CheckActiveLevel carries it out once the tab code has returned,
 * because switching levels may free the strip.
 */
#include "lib/grid/cxGridDetailsSite.h"

#include <algorithm>
#include <cstdint>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "platform/ui/controls.h"

namespace grid {

// ALevel may be null. The free notification lets Notification clear FLevel if the level is
// destroyed first, which is why the methods below test FLevel before using it.
TcxCustomGridDetailsSiteViewInfo::TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* ALevel)
    : core::TcxComponent(nullptr), FLevel(ALevel) {
  if (FLevel) FLevel->FreeNotification(this);
}

TcxCustomGridDetailsSiteViewInfo::~TcxCustomGridDetailsSiteViewInfo() {
  // The view is told it is hidden while the pointer to it is still held. Only a view already
  // fetched is told, so destroying a site does not fetch one.
  VisibilityChanged(false);
  // The strip goes while FLevel is still set, since it reads the level through this site.
  FTabsViewInfo.reset();
  if (FLevel) FLevel->RemoveFreeNotification(this);
  if (FActiveGridView) FActiveGridView->RemoveFreeNotification(this);
}

// Only the pointers are cleared. FActiveGridViewFetched stays true, so after its view is gone the
// site reports no view and does not ask for another.
void TcxCustomGridDetailsSiteViewInfo::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
  core::TcxComponent::Notification(AComponent, AOperation);
  if (AOperation != rtl::TOperation::opRemove) return;
  if (AComponent == FLevel) FLevel = nullptr;
  if (AComponent == FActiveGridView) FActiveGridView = nullptr;
}

TcxCustomGridView* TcxCustomGridDetailsSiteViewInfo::ActiveGridView() {
  // The flag, not the pointer, marks the fetch as done, so a null answer is remembered too. It is
  // set before the call, so a nested request does not start a second fetch.
  if (!FActiveGridViewFetched) {
    FActiveGridViewFetched = true;
    FActiveGridView = GetActiveGridView();
    if (FActiveGridView) FActiveGridView->FreeNotification(this);
  }
  // A view being destroyed is hidden from callers, though the pointer stays until its removal
  // notice arrives.
  if (FActiveGridView && FActiveGridView->IsDestroyingView()) return nullptr;
  return FActiveGridView;
}

// Unlike ActiveGridView this never fetches, so it suits teardown and visibility changes, where a
// view should not come into being just to be told something.
bool TcxCustomGridDetailsSiteViewInfo::ActiveGridViewExists() {
  return FActiveGridViewFetched && FActiveGridView && !FActiveGridView->IsDestroyingView();
}

// The room left for the view: Bounds less the strip on its one edge and the frame on all four.
// With Bounds 0,0,300,200, a top strip 22 high and a frame of 1, the result is 1,23,299,199.
TRect TcxCustomGridDetailsSiteViewInfo::ClientBounds() {
  TRect r = Bounds;
  CreateTabs();
  if (FTabsViewInfo) FTabsViewInfo->GetClientBounds(r);
  const int frame = GetFrameWidth();
  r.left += frame;
  r.top += frame;
  r.right -= frame;
  r.bottom -= frame;
  return r;
}

// The client area grown by the frame again, so the frame encloses the view and leaves the strip
// outside.
TRect TcxCustomGridDetailsSiteViewInfo::GetFrameBounds() {
  TRect r = ClientBounds();
  const int frame = GetFrameWidth();
  r.left -= frame;
  r.top -= frame;
  r.right += frame;
  r.bottom += frame;
  return r;
}

// The most a view may take once strip and frame are deducted; it is passed to the view when its
// size is asked for.
TPoint TcxCustomGridDetailsSiteViewInfo::MaxDetailSize() {
  return TPoint{GetMaxWidth() - NonClientWidth(), GetMaxHeight() - NonClientHeight()};
}

TColor TcxCustomGridDetailsSiteViewInfo::GetBkColor() {
  return GetContainer()->LookAndFeelPainter()->DefaultGridDetailsSiteColor();
}

TColor TcxCustomGridDetailsSiteViewInfo::GetFrameColor() {
  return FLevel ? FLevel->Options()->DetailFrameColor() : ui::clDefault;
}

int TcxCustomGridDetailsSiteViewInfo::GetFrameWidth() { return FLevel ? FLevel->Options()->DetailFrameWidth() : 0; }

// An empty detail has a tab only if the level's options ask for it; when they do, the data is not
// looked at.
bool TcxCustomGridDetailsSiteViewInfo::IsTabVisible(TcxGridLevel* ALevel) {
  return ALevel->Options()->TabsForEmptyDetails() || DetailHasData(ALevel);
}

// Returns the height to use and records in FNormalHeight the height wanted. If the view reports it
// is not fully visible, the site takes the whole maximum: a wanted 500 with a maximum of 300 and a
// normal maximum of 1000 returns 300 and records 500. A fully visible view wanting 100 returns 100
// and records 100.
int TcxCustomGridDetailsSiteViewInfo::CalculateHeight() {
  int height;
  if (TcxCustomGridView* view = ActiveGridView()) {
    bool fully = true;
    height = view->ViewInfo()->GetHeight(MaxDetailSize(), fully);
    FFullyVisible = fully;
  } else {
    height = GetEmptyClientHeight();
    FFullyVisible = true;
  }
  height += NonClientHeight();
  CreateTabs();
  // A strip on the left may be taller than a short view, and the site must not cut off its tabs.
  if (FTabsViewInfo) height = std::max(height, FTabsViewInfo->StripHeight());
  FNormalHeight = std::min(height, GetMaxNormalHeight());
  const int result = FFullyVisible ? std::max(0, std::min(height, GetMaxHeight())) : GetMaxHeight();
  // Keeps the normal height from falling below the height in use, for instance when a short view
  // is not fully visible and the site has taken the whole maximum.
  if (FNormalHeight < result) FNormalHeight = result;
  return result;
}

int TcxCustomGridDetailsSiteViewInfo::CalculateWidth() {
  int width = 0;
  if (TcxCustomGridView* view = ActiveGridView()) width = view->ViewInfo()->GetWidth(MaxDetailSize());
  else width = GetEmptyClientWidth();
  width += NonClientWidth();
  CreateTabs();
  if (FTabsViewInfo) width = std::max(width, FTabsViewInfo->StripWidth());
  // The maximum is applied last, so it wins if it is smaller than the minimum.
  width = std::max(width, GetMinWidth());
  return std::min(width, GetMaxWidth());
}

void TcxCustomGridDetailsSiteViewInfo::Calculate(int ALeftBound, int ATopBound) {
  // An empty rectangle at the new corner comes first, so code that reads Bounds while the sizes
  // are worked out sees the new position and not the previous layout.
  Bounds = TRect{ALeftBound, ATopBound, ALeftBound, ATopBound};
  const int width = GetWidth();
  const int height = GetHeight();
  Bounds = TRect{ALeftBound, ATopBound, ALeftBound + width, ATopBound + height};
  CreateTabs();
  if (FTabsViewInfo) FTabsViewInfo->Calculate(Bounds);
  // The view is laid out last, in the area that the strip and frame leave.
  if (TcxCustomGridView* view = ActiveGridView()) {
    view->CheckSynchronizationAssignNeeded();
    view->ViewInfo()->MainCalculate(ClientBounds());
  }
}

// The strip is asked first, then the view. The view works in its own site's coordinates: with that
// site at 10,30, the point 25,50 becomes 15,20. Null when neither has an answer or the view has no
// site.
TcxCustomGridHitTest* TcxCustomGridDetailsSiteViewInfo::GetHitTest(const TPoint& P) {
  if (FTabsViewInfo)
    if (TcxCustomGridHitTest* result = FTabsViewInfo->GetHitTest(P)) return result;
  TcxCustomGridView* view = ActiveGridView();
  if (!view || !view->Site()) return nullptr;
  const TRect r = view->Site()->BoundsRect();
  return view->ViewInfo()->GetHitTest(TPoint{P.x - r.left, P.y - r.top});
}

void TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  if (ActiveGridViewExists()) FActiveGridView->ViewInfo()->DoVisibilityChanged(AVisible);
}

// Hands the view over without destroying it and drops the free notification, so the site no longer
// reacts to its end. The fetched flag stays set, so ActiveGridView returns null from then on.
TcxCustomGridView* TcxCustomGridDetailsSiteViewInfo::ReleaseActiveGridView() {
  if (!ActiveGridViewExists()) return nullptr;
  TcxCustomGridView* view = FActiveGridView;
  view->RemoveFreeNotification(this);
  FActiveGridView = nullptr;
  return view;
}

void TcxCustomGridDetailsSiteViewInfo::Paint(core::TcxCanvas* ACanvas) {
  TcxGridDetailsSitePainter painter(ACanvas, this);
  painter.Paint();
}

// The background fills only the client bounds, so it covers neither the frame nor the strip drawn
// before it.
void TcxGridDetailsSitePainter::Paint() {
  if (FViewInfo->GetFrameWidth() > 0) DrawFrame();
  DrawTabs();
  DrawBackground();
}

void TcxGridDetailsSitePainter::DrawTabs() {
  if (TcxCustomGridDetailsSiteTabsViewInfo* tabs = FViewInfo->TabsViewInfo()) tabs->Paint(FCanvas);
}

void TcxGridDetailsSitePainter::DrawFrame() {
  FCanvas->FrameRect(FViewInfo->GetFrameBounds(), FViewInfo->GetFrameColor(), FViewInfo->GetFrameWidth());
}

void TcxGridDetailsSitePainter::DrawBackground() {
  FCanvas->FillRect(FViewInfo->ClientBounds(), FViewInfo->GetBkColor());
}

}  // namespace grid

// ==== level tabs ==================================================================================

namespace grid {

// ---- the grid's tab look

TcxGridLevelTabs::TcxGridLevelTabs(TcxCustomGrid* AGrid) : FGrid(AGrid) {
  // The slants report back to this object, so an edit made directly to them also lays the grid out
  // again.
  FSlants = std::make_unique<lists::TcxTabSlants>(this);
  FSlants->SetOnChange(rtl::TNotifyEvent::bind<&TcxGridLevelTabs::SlantsChanged>(this));
  // The image list is not owned and may be destroyed first; the notificator then calls
  // ImagesFreed, which drops the pointer.
  FImagesNotificator = std::make_unique<core::TcxFreeNotificator>(nullptr);
  FImagesNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TcxGridLevelTabs::ImagesFreed>(this));
}

TcxGridLevelTabs::~TcxGridLevelTabs() {
  // Ends the registration, so a list that outlives this object does not report to it.
  if (FImages) FImagesNotificator->RemoveSender(FImages);
}

// Copies through the setters, so the image list's registration is moved properly and the grid is
// told of each setting that differs. A source of another type is left to the base class.
void TcxGridLevelTabs::Assign(rtl::TPersistent* Source) {
  auto* other = dynamic_cast<TcxGridLevelTabs*>(Source);
  if (!other) {
    rtl::TPersistent::Assign(Source);
    return;
  }
  SetCaptionAlignment(other->CaptionAlignment());
  SetImageBorder(other->ImageBorder());
  SetImages(other->Images());
  SetSlants(other->Slants());
  SetStyle(other->Style());
}

void TcxGridLevelTabs::SetCaptionAlignment(ui::TAlignment AValue) {
  if (FCaptionAlignment == AValue) return;
  FCaptionAlignment = AValue;
  Changed();
}

void TcxGridLevelTabs::SetImageBorder(int AValue) {
  // Negative borders become 0 before the comparison, so setting -5 over 0 changes nothing.
  if (AValue < 0) AValue = 0;
  if (FImageBorder == AValue) return;
  FImageBorder = AValue;
  Changed();
}

void TcxGridLevelTabs::SetImages(ui::TCustomImageList* AValue) {
  if (FImages == AValue) return;
  // The old list must be unregistered before the pointer is overwritten, or its later destruction
  // would still be reported here.
  if (FImages) FImagesNotificator->RemoveSender(FImages);
  FImages = AValue;
  if (FImages) FImagesNotificator->AddSender(FImages);
  Changed();
}

// The list is already being destroyed, so the pointer is simply dropped and the grid laid out
// without it.
void TcxGridLevelTabs::ImagesFreed(rtl::TComponent* AComponent) {
  if (AComponent != FImages) return;
  FImages = nullptr;
  Changed();
}

void TcxGridLevelTabs::SetStyle(int AValue) {
  if (FStyle == AValue) return;
  FStyle = AValue;
  Changed();
}

// These settings affect the size of the tabs, so a repaint would not do and the grid recalculates
// its layout.
void TcxGridLevelTabs::Changed() {
  if (FGrid) FGrid->SizeChanged();
}

// ---- hit test

void TcxGridDetailsSiteTabHitTest::Assign(TcxCustomGridHitTest* ASource) {
  TcxCustomGridHitTest::Assign(ASource);
  // The tab fields are copied only from a hit test of this kind; from another kind only the base
  // part is taken.
  if (auto* source = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(ASource)) {
    Level = source->Level;
    Owner = source->Owner;
  }
}

// ---- site: the strip's part

void TcxCustomGridDetailsSiteViewInfo::CreateTabs() {
  if (FTabsCreated) return;
  // Set before the strip is built, because its constructor calls back into this site and a nested
  // call must not start a second strip. It also remembers that there is no strip.
  FTabsCreated = true;
  if (!FLevel) return;
  if (TcxGridDetailsSiteTabsViewInfoClass cls = GetTabsViewInfoClass()) FTabsViewInfo.reset(cls(this));
}

TcxCustomGridDetailsSiteViewInfo::TcxGridDetailsSiteTabsViewInfoClass
TcxCustomGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  // Without a level the position counts as none. A null result means no strip, and the site then
  // consists of frame and view alone.
  switch (FLevel ? FLevel->Options()->DetailTabsPosition() : TcxGridDetailTabsPosition::dtpNone) {
    case TcxGridDetailTabsPosition::dtpLeft:
      return [](TcxCustomGridDetailsSiteViewInfo* ASite) -> TcxCustomGridDetailsSiteTabsViewInfo* {
        return new TcxGridDetailsSiteLeftTabsViewInfo(ASite);
      };
    case TcxGridDetailTabsPosition::dtpTop:
      return [](TcxCustomGridDetailsSiteViewInfo* ASite) -> TcxCustomGridDetailsSiteTabsViewInfo* {
        return new TcxGridDetailsSiteTopTabsViewInfo(ASite);
      };
    default:
      return nullptr;
  }
}

lookandfeel::TcxCustomLookAndFeelPainter* TcxCustomGridDetailsSiteViewInfo::LookAndFeelPainter() {
  return GetContainer()->LookAndFeelPainter();
}

// Passes the call to an existing strip only; none is created for it.
void TcxCustomGridDetailsSiteViewInfo::BeforeRecalculation() {
  if (FTabsViewInfo) FTabsViewInfo->BeforeRecalculation();
}

void TcxCustomGridDetailsSiteViewInfo::GetLevelTabDefaultParams(core::TcxViewParams& AParams) {
  if (FLevel) FLevel->Styles()->GetTabDefaultParams(AParams);
}

// The strip's level answers for its tabs; each tab level may still name
// its own style.
void TcxCustomGridDetailsSiteViewInfo::GetLevelTabParams(TcxGridLevel* ALevel, core::TcxViewParams& AParams) {
  TcxGridLevel* owner = FLevel ? FLevel : ALevel;
  owner->Styles()->GetTabParams(GetMasterRecord(), ALevel, AParams);
}

bool TcxCustomGridDetailsSiteViewInfo::ProcessDialogChar(int ACharCode) {
  return FTabsViewInfo && FTabsViewInfo->ProcessDialogChar(ACharCode);
}

TcxCustomGridDetailsSiteViewInfoCachedInfoClass TcxCustomGridDetailsSiteViewInfo::GetCachedInfoClass() {
  return []() { return new TcxCustomGridDetailsSiteViewInfoCachedInfo(); };
}

// AInfo is null when there is no strip. Otherwise the caller owns the new object until it gives it
// back through SetCachedInfo.
void TcxCustomGridDetailsSiteViewInfo::GetCachedInfo(TcxCustomGridDetailsSiteViewInfoCachedInfo*& AInfo) {
  AInfo = nullptr;
  CreateTabs();
  if (!FTabsViewInfo) return;
  AInfo = GetCachedInfoClass()();
  AInfo->TabsFirstVisibleIndex = FTabsViewInfo->TabsViewInfo()->FirstTabVisibleIndex();
  if (NeedCachedTabsBounds()) {
    AInfo->TabsBounds = FTabsViewInfo->Bounds;
    AInfo->TabsBoundsAssigned = true;
  }
}

void TcxCustomGridDetailsSiteViewInfo::SetCachedInfo(TcxCustomGridDetailsSiteViewInfoCachedInfo*& AInfo) {
  // Takes ownership at once, so the info is freed on every way out, and the caller's pointer is
  // cleared so it cannot be used again.
  std::unique_ptr<TcxCustomGridDetailsSiteViewInfoCachedInfo> info(AInfo);
  AInfo = nullptr;
  CreateTabs();
  if (!info || !FTabsViewInfo) return;
  if (info->TabsBoundsAssigned) FTabsViewInfo->Bounds = info->TabsBounds;
  // A first layout settles the main tab, which would otherwise scroll the
  // strip back to it on the site's own layout.
  FTabsViewInfo->TabsViewInfo()->Calculate();
  FTabsViewInfo->TabsViewInfo()->SetFirstTabVisibleIndex(info->TabsFirstVisibleIndex);
}

// ---- level tab settings

TcxGridLevelTabsProperties::TcxGridLevelTabsProperties(rtl::TPersistent* AOwner,
                                                       TcxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo)
    : lists::TcxCustomTabControlProperties(AOwner), FTabsViewInfo(ATabsViewInfo) {
  // Watches the levels behind the tabs, so the tab of a destroyed level is removed by LevelFreed.
  FFreeNotificator = std::make_unique<core::TcxFreeNotificator>(nullptr);
  FFreeNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TcxGridLevelTabsProperties::LevelFreed>(this));
}

void TcxGridLevelTabsProperties::AfterConstruction() {
  lists::TcxCustomTabControlProperties::AfterConstruction();
  SetIsTabsContainer(true);
  lists::TcxPCOptions options = Options();
  options.Include(lists::TcxPCOption::pcoFixedTabWidthWhenRotated);
  SetOptions(options);
}

// Levels may outlive the strip, so each one still listed is unregistered before the notificator
// goes.
TcxGridLevelTabsProperties::~TcxGridLevelTabsProperties() {
  for (int i = 0; i < Tabs()->Count(); ++i)
    if (TcxGridLevel* level = GetLevel(i)) FFreeNotificator->RemoveSender(level);
}

// The level itself is stored as the tab's object; GetLevel reads it back, which ties a tab to its
// level whatever the caption.
void TcxGridLevelTabsProperties::AddLevel(TcxGridLevel* ALevel) {
  const int index = Tabs()->AddObject(GetLevelDisplayText(ALevel), ALevel);
  Tabs()->Tabs(index)->SetImageIndex(ALevel->ImageIndex());
  FFreeNotificator->AddSender(ALevel);
}

// The index is not checked here, so callers pass one that lies within the tabs. The unchecked cast
// relies on AddLevel storing nothing but levels.
TcxGridLevel* TcxGridLevelTabsProperties::GetLevel(int AIndex) const {
  return static_cast<TcxGridLevel*>(Tabs()->Tabs(AIndex)->Object());
}

int TcxGridLevelTabsProperties::IndexOfLevel(TcxGridLevel* ALevel) const {
  for (int i = 0; i < Tabs()->Count(); ++i)
    if (GetLevel(i) == ALevel) return i;
  return -1;
}

// The range test covers both no selection and a strip with no tabs; null is returned for either.
TcxGridLevel* TcxGridLevelTabsProperties::GetActiveLevel() const {
  const int index = TabIndex();
  return index >= 0 && index < Tabs()->Count() ? GetLevel(index) : nullptr;
}

void TcxGridLevelTabsProperties::SetActiveLevel(TcxGridLevel* ALevel) {
  // A level without a tab, null included, selects the first tab.
  SetTabIndex(std::max(IndexOfLevel(ALevel), 0));
}

// Decides how an ampersand in the caption is shown. Without accelerator support "R&D" becomes
// "R&&D", so the sign is displayed and marks no key. With support but underlining off, the hot key
// is stripped first: "&Orders" becomes "Orders". With both on, the caption is passed unchanged and
// the tab underlines the letter.
String TcxGridLevelTabsProperties::GetLevelDisplayText(TcxGridLevel* ALevel) const {
  auto doubled = [](const String& S) {
    String result;
    for (char16_t c : S) {
      result += c;
      if (c == u'&') result += c;
    }
    return result;
  };
  const String& caption = ALevel->Caption();
  if (!cxGridTabAccelSupport) return doubled(caption);
  if (!FUnderlineHotKeys) return doubled(ui::StripHotkey(caption));
  return caption;
}

void TcxGridLevelTabsProperties::SetUnderlineHotKeys(bool AValue) {
  if (FUnderlineHotKeys == AValue) return;
  FUnderlineHotKeys = AValue;
  // The captions were built under the old setting, so those of existing tabs are built again.
  for (int i = 0; i < Tabs()->Count(); ++i)
    if (TcxGridLevel* level = GetLevel(i)) Tabs()->Tabs(i)->SetCaption(GetLevelDisplayText(level));
}

bool TcxGridLevelTabsProperties::CanProcessChanged() const {
  return FTabsViewInfo->Level() && lists::TcxCustomTabControlProperties::CanProcessChanged();
}

// The level is partly destroyed by now, so it is used only as an address to find its tab and none
// of its members are read.
void TcxGridLevelTabsProperties::LevelFreed(rtl::TComponent* AComponent) {
  const int index = IndexOfLevel(static_cast<TcxGridLevel*>(AComponent));
  if (index >= 0) Tabs()->Delete(index);
}

// ---- level tab controller

bool TcxGridLevelTabsController::HandleDialogChar(int Key) {
  TcxGridLevelTabsProperties* properties = FTabsViewInfo->TabsProperties();
  TcxCustomGrid* grid = FTabsViewInfo->Grid();
  TcxCustomGridView* active = FTabsViewInfo->SiteViewInfo()->ActiveGridView();
  const bool previous = properties->FocusActiveViewOnChange();
  properties->SetFocusActiveViewOnChange(grid && active && grid->FocusedView() == active);
  bool result = false;
  TryFinally([&] { result = lists::TcxCustomTabControlController::HandleDialogChar(Key); },
             [&] { properties->SetFocusActiveViewOnChange(previous); });
  return result;
}

// The base works relative to the control; the site's corner is added because the tabs lie inside a
// site. With the site at 40,100, a base result of 500,300 becomes 540,400. GetScreenToClient
// subtracts the same corner, and the two must stay inverse.
TPoint TcxGridLevelTabsController::GetClientToScreen(const TPoint& P) {
  const TPoint r = lists::TcxCustomTabControlController::GetClientToScreen(P);
  const TRect& site = FTabsViewInfo->SiteViewInfo()->Bounds;
  return TPoint{r.x + site.left, r.y + site.top};
}

TPoint TcxGridLevelTabsController::GetScreenToClient(const TPoint& P) {
  const TPoint r = lists::TcxCustomTabControlController::GetScreenToClient(P);
  const TRect& site = FTabsViewInfo->SiteViewInfo()->Bounds;
  return TPoint{r.x - site.left, r.y - site.top};
}

// ---- the strip

// The tab control's host: the strip's answers, with the grid's state.
class TcxCustomGridDetailsSiteTabsViewInfo::Host : public rtl::TPersistent, public lists::IcxTabControl {
 public:
  // The strip owns its host, so the pointer back is valid for the host's life. While the strip is
  // being built, parts not yet made are returned as null.
  explicit Host(TcxCustomGridDetailsSiteTabsViewInfo* AOwner) : FOwner(AOwner) {}
  lists::TcxCustomTabControlController* GetController() override { return FOwner->TabsController(); }
  lists::TcxPCCustomPainter* GetPainter() override { return FOwner->TabsPainter(); }
  lists::TcxCustomTabControlProperties* GetProperties() override { return FOwner->TabsProperties(); }
  lists::TcxCustomTabControlViewInfo* GetViewInfo() override { return FOwner->TabsViewInfo(); }
  bool CanDrawParentBackground() override { return false; }
  TRect GetBoundsRect() override { return FOwner->GetBoundsRect(); }
  core::TcxCanvas* GetCanvas() override { return FOwner->GetCanvas(); }
  ui::TWinControl* GetControl() override { return FOwner->Grid(); }
  TColor GetColor() override { return FOwner->GetBkColor(); }
  // The tabs take no part in drag and drop: there is no object for it and the state below is
  // always none.
  lookandfeel::TcxDragAndDropObject* GetDragAndDropObject() override { return nullptr; }
  lookandfeel::TcxDragAndDropState GetDragAndDropState() override { return lookandfeel::TcxDragAndDropState::ddsNone; }
  ui::TFont* GetFont() override { return FOwner->Grid()->Font(); }
  lookandfeel::TcxLookAndFeel* GetLookAndFeel() override { return FOwner->Grid()->LookAndFeel(); }
  // The rectangle arrives in strip coordinates and is shifted to the container's by
  // InvalidateTabsRect; the second argument is ignored.
  void InvalidateRect(const TRect& R, bool) override { FOwner->InvalidateTabsRect(R); }
  void SetModified() override {}
  bool IsEnabled() override { return FOwner->Grid()->Enabled(); }
  bool IsFocused() override { return FOwner->Grid()->Focused(); }
  bool IsParentBackground() override { return false; }
  void RequestLayout() override { FOwner->RequestTabsLayout(); }
  bool IsDesigning() const override { return FOwner->Grid()->IsDesigning(); }
  bool IsDestroying() const override { return FOwner->Grid()->IsDestroying(); }
  bool IsLoading() const override { return FOwner->Grid()->IsLoading(); }

 private:
  TcxCustomGridDetailsSiteTabsViewInfo* FOwner;
};

TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo(
    TcxCustomGridDetailsSiteViewInfo* ASiteViewInfo)
    : FSiteViewInfo(ASiteViewInfo) {
  // Provisional bounds, in force until Calculate or SetCachedInfo supplies real ones.
  Bounds = cxDefaultTabsBounds;
  // The order of creation matters: the properties, controller and view info all take the host, and
  // the painter is made from the view info. InitTabs runs before the last three exist.
  FHost = std::make_unique<Host>(this);
  FTabsProperties = std::make_unique<TcxGridLevelTabsProperties>(FHost.get(), this);
  FTabsProperties->AfterConstruction();
  InitTabs();
  FTabsController = std::make_unique<TcxGridLevelTabsController>(FHost.get(), this);
  FTabsController->AfterConstruction();
  FTabsViewInfo = std::make_unique<TcxGridLevelTabsViewInfo>(FHost.get(), this);
  // There may be no painter for the look. The strip then paints nothing and takes no thickness
  // from the site.
  if (lists::TcxPCPainterClass cls = FTabsViewInfo->GetPainterClass(); cls && cls->Create)
    FTabsPainter.reset(cls->Create(FTabsViewInfo.get()));
  FTabsProperties->OnPrepareTabCanvasFont =
      lists::TcxPCPrepareTabCanvasFontEvent::bind<&TcxCustomGridDetailsSiteTabsViewInfo::PrepareTabCanvasFont>(this);
}

TcxCustomGridDetailsSiteTabsViewInfo::~TcxCustomGridDetailsSiteTabsViewInfo() {
  // A tab change in progress asks its link whether the strip is still there.
  core::cxClearObjectLinks(this);
  // Disconnected first, so changes while the parts are taken down do not reach TabsChanged.
  if (FTabsProperties) FTabsProperties->OnChange = rtl::TNotifyEvent();
  // The parts go in reverse order of creation, each before those it was built on. The host is a
  // member and goes only after this body has finished.
  FTabsPainter.reset();
  FTabsViewInfo.reset();
  FTabsController.reset();
  FTabsProperties.reset();
}

TcxCustomGrid* TcxCustomGridDetailsSiteTabsViewInfo::Grid() const {
  TcxControl* container = FSiteViewInfo->GetContainer();
  if (auto* grid = dynamic_cast<TcxCustomGrid*>(container)) return grid;
  // A site inside a view (a master row's) knows its grid through the view,
  // also while the levels go before the view's rows.
  if (auto* site = dynamic_cast<TcxGridSite*>(container))
    if (site->GridView() && site->GridView()->Control()) return site->GridView()->Control();
  // The last resort when the container leads to no grid; the result may still be null.
  return Level() ? Level()->Control() : nullptr;
}

lists::IcxTabControl* TcxCustomGridDetailsSiteTabsViewInfo::TabControl() const { return FHost.get(); }

void TcxCustomGridDetailsSiteTabsViewInfo::InitTabs() {
  // The tabs are filled under one update. Hot key settings come before the data because AddLevel
  // builds captions from them, and the style comes after because it sets colours on tabs that must
  // already exist.
  FTabsProperties->BeginUpdate();
  TryFinally(
      [this] {
        InitTabsHotKeyParams();
        InitTabsData();
        InitTabsLayout();
        InitTabsStyle();
      },
      [this] { FTabsProperties->CancelUpdate(); });
  // Connected only after filling, so the initial selection is not taken for a tab change by the
  // user.
  FTabsProperties->OnChange = rtl::TNotifyEvent::bind<&TcxCustomGridDetailsSiteTabsViewInfo::TabsChanged>(this);
}

void TcxCustomGridDetailsSiteTabsViewInfo::InitTabsHotKeyParams() {
  FTabsProperties->SetUnderlineHotKeys(FSiteViewInfo->SupportsTabAccelerators());
}

void TcxCustomGridDetailsSiteTabsViewInfo::InitTabsData() {
  if (TcxGridLevel* level = Level())
    for (int i = 0; i < level->VisibleCount(); ++i) {
      TcxGridLevel* child = level->VisibleItems(i);
      // Levels may be left out here, so a tab's index is not the level's index among the visible
      // items. Convert with GetLevel and IndexOfLevel.
      if (FSiteViewInfo->IsTabVisible(child)) FTabsProperties->AddLevel(child);
    }
  SynchronizeActiveLevel();
}

// Makes the selected tab follow the site's active level. While FSynchronizing is set, TabsChanged
// ignores the change, so this does not switch the level in turn. The previous value is restored
// instead of false, so a nested call does not end the outer one's protection.
void TcxCustomGridDetailsSiteTabsViewInfo::SynchronizeActiveLevel() {
  const bool previous = FSynchronizing;
  FSynchronizing = true;
  FTabsProperties->BeginUpdate();
  TryFinally([this] { FTabsProperties->SetActiveLevel(FSiteViewInfo->GetActiveLevel()); },
             [this, previous] {
               FTabsProperties->CancelUpdate();
               FSynchronizing = previous;
             });
}

void TcxCustomGridDetailsSiteTabsViewInfo::InitTabsLayout() {
  FTabsProperties->SetRotate(AreTabsRotated());
  FTabsProperties->SetTabPosition(GetTabPosition());
}

void TcxCustomGridDetailsSiteTabsViewInfo::InitTabsStyle() {
  if (TcxCustomGrid* grid = Grid()) {
    TcxGridLevelTabs* tabs = grid->LevelTabs();
    FTabsProperties->SetImageBorder(tabs->ImageBorder());
    // The tab look's own images take precedence; the grid's images serve when it has none.
    FTabsProperties->SetImages(tabs->Images() ? tabs->Images() : grid->Images());
    FTabsProperties->SetTabCaptionAlignment(tabs->CaptionAlignment());
    FTabsProperties->SetStyle(tabs->Style());
    FTabsProperties->SetTabSlants(tabs->Slants());
  }
  InitTabsViewParams();
}

void TcxCustomGridDetailsSiteTabsViewInfo::InitTabsViewParams() {
  core::TcxViewParams defaults;
  FSiteViewInfo->GetLevelTabDefaultParams(defaults);
  for (int i = 0; i < FTabsProperties->Tabs()->Count(); ++i) {
    core::TcxViewParams params;
    FSiteViewInfo->GetLevelTabParams(FTabsProperties->GetLevel(i), params);
    // Only a colour that differs from the level's default is set on the tab, so the others keep
    // the colour that the tab look gives them.
    if (params.Color != defaults.Color) FTabsProperties->Tabs()->Tabs(i)->SetColor(params.Color);
  }
}

lists::TcxTabPosition TcxCustomGridDetailsSiteTabsViewInfo::GetTabPosition() {
  const bool left =
      Level() && Level()->Options()->DetailTabsPosition() == TcxGridDetailTabsPosition::dtpLeft;
  return left ? lists::TcxTabPosition::tpLeft : lists::TcxTabPosition::tpTop;
}

void TcxCustomGridDetailsSiteTabsViewInfo::TabsChanged(TObject*) {
  // Only notes the change. Acting on it here could free the strip while its own controller is
  // still on the call stack, so CheckActiveLevel does it later.
  if (!FSynchronizing) FNeedActiveLevelChanged = true;
}

// Called for each tab as its text is prepared. The colour is set after the font because it is
// applied to the canvas's current font, which SetFont may have changed.
void TcxCustomGridDetailsSiteTabsViewInfo::PrepareTabCanvasFont(TObject*, lists::TcxTab* ATab,
                                                                core::TcxCanvas* ACanvas) {
  auto* level = static_cast<TcxGridLevel*>(ATab->Object());
  if (!level) return;
  core::TcxViewParams params;
  FSiteViewInfo->GetLevelTabParams(level, params);
  if (params.Font) ACanvas->SetFont(params.Font);
  if (params.TextColor != ui::clDefault) ACanvas->Font()->SetColor(params.TextColor);
}

void TcxCustomGridDetailsSiteTabsViewInfo::CheckActiveLevel() {
  if (!FNeedActiveLevelChanged) return;
  // Cleared before the switch, so a nested call does not carry out the same change twice.
  FNeedActiveLevelChanged = false;
  // The change may rebuild the site and free this strip.
  core::TcxObjectLink* link = core::cxAddObjectLink(this);
  TryFinally(
      [&] {
        FSiteViewInfo->ChangeActiveTab(FTabsProperties->GetActiveLevel(),
                                       FTabsProperties->FocusActiveViewOnChange());
        // The link's Ref is null once the strip has been destroyed, and from then on no member may
        // be touched. If the strip survives, its selection is set again from the site, which also
        // undoes a switch that the site did not accept.
        if (link->Ref) {
          SynchronizeActiveLevel();
          RequestTabsLayout();
        }
      },
      [link] { core::cxRemoveObjectLink(link); });
}

// Along the tabs the strip takes its optimal length. Across them its thickness is known only after
// a layout, as the point where the page area begins: a page rectangle with top 22 means a strip 22
// high.
int TcxCustomGridDetailsSiteTabsViewInfo::CalculateHeight() {
  if (AreTabsRotated()) return FTabsViewInfo->GetOptimalSize();
  FTabsViewInfo->Calculate();
  return FTabsPainter ? FTabsPainter->GetPageClientRect().top : 0;
}

// The mirror of CalculateHeight: rotated tabs stand at the left, so here the thickness is the left
// edge of the page area.
int TcxCustomGridDetailsSiteTabsViewInfo::CalculateWidth() {
  if (!AreTabsRotated()) return FTabsViewInfo->GetOptimalSize();
  FTabsViewInfo->Calculate();
  return FTabsPainter ? FTabsPainter->GetPageClientRect().left : 0;
}

void TcxCustomGridDetailsSiteTabsViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  TcxCustomGridCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  FTabsViewInfo->Calculate();
  // Comes after the tab layout: the strip was given the whole site, and its bounds are now trimmed
  // to the strip's own thickness.
  AdjustBounds();
}

void TcxCustomGridDetailsSiteTabsViewInfo::BeforeRecalculation() {
  TcxCustomGridCellViewInfo::BeforeRecalculation();
  // Accelerator support is read again before each recalculation, so captions follow a change in
  // it.
  InitTabsHotKeyParams();
}

// Only the edge the strip stands on moves; in the other direction the client area keeps its full
// extent.
void TcxCustomGridDetailsSiteTabsViewInfo::GetClientBounds(TRect& R) {
  if (AreTabsRotated()) R.left += StripWidth();
  else R.top += StripHeight();
}

TColor TcxCustomGridDetailsSiteTabsViewInfo::GetBkColor() {
  core::TcxViewParams params;
  if (Level()) Level()->Styles()->GetViewParams(TcxGridLevelStyles::isTabsBackground, nullptr, params, nullptr);
  return params.Color;
}

bool TcxCustomGridDetailsSiteTabsViewInfo::ProcessDialogChar(int ACharCode) {
  const bool result = FTabsController->HandleDialogChar(ACharCode);
  // The strip may be freed here, so the answer was saved in a local and no member is used
  // afterwards. The mouse handlers keep to the same rule.
  CheckActiveLevel();
  return result;
}

core::TcxCanvas* TcxCustomGridDetailsSiteTabsViewInfo::GetCanvas() { return FSiteViewInfo->GetCanvas(); }
TcxControl* TcxCustomGridDetailsSiteTabsViewInfo::GetControl() { return Grid(); }

void TcxCustomGridDetailsSiteTabsViewInfo::DoInvalidate() {
  if (TcxControl* container = FSiteViewInfo->GetContainer()) container->InvalidateRect(Bounds, false);
}

// Converts from strip to container coordinates: with the strip at 10,40, the rectangle 5,0,65,22
// is invalidated as 15,40,75,62.
void TcxCustomGridDetailsSiteTabsViewInfo::InvalidateTabsRect(const TRect& R) {
  if (TcxControl* container = FSiteViewInfo->GetContainer())
    container->InvalidateRect(TRect{R.left + Bounds.left, R.top + Bounds.top, R.right + Bounds.left,
                                    R.bottom + Bounds.top},
                              false);
}

void TcxCustomGridDetailsSiteTabsViewInfo::RequestTabsLayout() {
  // The host can ask for a layout while the strip is being built or taken down, when there is no
  // view info.
  if (!FTabsViewInfo) return;
  FTabsViewInfo->Calculate();
  DoInvalidate();
}

const rtl::ClassInfo* TcxCustomGridDetailsSiteTabsViewInfo::GetHitTestClass() {
  return &TcxGridDetailsSiteTabHitTest::classInfo();
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteTabsViewInfo::GetHitTestInstance() {
  return GridHitTests()->GetInstance<TcxGridDetailsSiteTabHitTest>();
}

void TcxCustomGridDetailsSiteTabsViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridCellViewInfo::InitHitTest(AHitTest);
  auto* hitTest = static_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest);
  FSiteViewInfo->InitTabHitTest(hitTest);
  const TPoint p = ToTabs(AHitTest->Pos);
  const int index = FTabsViewInfo->IndexOfTabAt(p.x, p.y);
  // A point on the strip but on no tab is given the active level.
  hitTest->Level = index >= 0 ? FTabsProperties->GetLevel(index) : FSiteViewInfo->GetActiveLevel();
}

bool TcxCustomGridDetailsSiteTabsViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                                     ui::TShiftState AShift) {
  const bool result = TcxCustomGridCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  const TPoint p = ToTabs(AHitTest->Pos);
  FTabsController->MouseDown(AButton, AShift, p.x, p.y);
  // Ordinary tabs take effect on press, button-like ones on release.
  if (!FTabsController->IsTabPressable()) CheckActiveLevel();
  return result;
}

bool TcxCustomGridDetailsSiteTabsViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) {
  const bool result = TcxCustomGridCellViewInfo::MouseMove(AHitTest, AShift);
  const TPoint p = ToTabs(AHitTest->Pos);
  FTabsController->MouseMove(AShift, p.x, p.y);
  return result;
}

bool TcxCustomGridDetailsSiteTabsViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton,
                                                   ui::TShiftState AShift) {
  const bool result = TcxCustomGridCellViewInfo::MouseUp(AHitTest, AButton, AShift);
  const TPoint p = ToTabs(AHitTest->Pos);
  FTabsController->MouseUp(AButton, AShift, p.x, p.y);
  // The counterpart of MouseDown: exactly one of the two carries out a pending change, depending
  // on the kind of tab.
  if (FTabsController->IsTabPressable()) CheckActiveLevel();
  return result;
}

void TcxCustomGridDetailsSiteTabsViewInfo::MouseLeave() {
  TcxCustomGridCellViewInfo::MouseLeave();
  FTabsController->MouseLeave();
}

// P is in the grid's coordinates, while Bounds are in the container's. If the container is the
// grid itself the base test serves; otherwise the point is converted by way of the screen. Without
// both window handles it is tested unconverted. The right and bottom edges do not belong to the
// strip.
bool TcxCustomGridDetailsSiteTabsViewInfo::PtInCaller(const TPoint& P) {
  TcxControl* container = FSiteViewInfo->GetContainer();
  TcxCustomGrid* grid = Grid();
  if (!container || container == grid) return TcxCustomGridCellViewInfo::PtInCaller(P);
  TPoint q = P;
  if (grid && grid->HandleAllocated() && container->HandleAllocated())
    q = container->ScreenToClient(grid->ClientToScreen(P));
  return q.x >= Bounds.left && q.x < Bounds.right && q.y >= Bounds.top && q.y < Bounds.bottom;
}

TcxGridCellPainterClass TcxCustomGridDetailsSiteTabsViewInfo::GetPainterClass() {
  return &MakeGridCellPainter<TcxGridDetailsSiteTabsPainter>;
}

void TcxGridDetailsSiteLeftTabsViewInfo::AdjustBounds() {
  // Trims the strip to its own width but never beyond the room given: 80 wanted out of 300 leaves
  // 80, and 80 out of 50 leaves 50.
  Bounds.right = std::min(Bounds.left + StripWidth(), Bounds.right);
}

void TcxGridDetailsSiteTopTabsViewInfo::AdjustBounds() {
  // The same limit downwards, for a strip above the view.
  Bounds.bottom = std::min(Bounds.top + StripHeight(), Bounds.bottom);
}

void TcxGridDetailsSiteTabsPainter::Paint() {
  auto* strip = static_cast<TcxCustomGridDetailsSiteTabsViewInfo*>(ViewInfo());
  lists::TcxPCCustomPainter* painter = strip->TabsPainter();
  if (!painter) return;
  core::TcxCanvas* canvas = Canvas();
  canvas->SaveState();
  TryFinally(
      [&] {
        const TPoint origin = canvas->WindowOrg();
        // Shifts the origin so that the tab painter's 0,0 falls on the strip's corner. With the
        // origin at 0,0 and the strip at 40,100 it becomes -40,-100, and a point drawn at 0,0
        // lands at 40,100.
        canvas->SetWindowOrg(TPoint{origin.x - strip->Bounds.left, origin.y - strip->Bounds.top});
        // Clips after the shift, since the control bounds are in the tabs' own coordinates.
        // RestoreState undoes both shift and clip, even if painting throws.
        canvas->IntersectClipRect(strip->TabsViewInfo()->GetControlBounds());
        painter->Paint(canvas);
      },
      [&] { canvas->RestoreState(); });
}

}  // namespace grid
