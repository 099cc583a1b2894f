// The strip's interaction states, header buttons, queries, the button view
// infos, the hit test and the controller's skeleton.
#include <algorithm>

#include "lib/core/dxCore.h"
#include "lib/lists/cxPC.h"
#include "platform/rtl/mathutil.h"
#include "platform/ui/colors.h"
#include "platform/win/input.h"

namespace lists {

using BS = TcxPCNavigatorButtonState;
using NB = TcxPCNavigatorButton;

namespace {
bool statesIsHorizontal(TcxTabPosition APosition) {
  return APosition == TcxTabPosition::tpTop || APosition == TcxTabPosition::tpBottom;
}
}  // namespace

// ---------------------------------------------------------------------------
// TcxCustomTabControlViewInfo: creation and gateway
// ---------------------------------------------------------------------------

TcxCustomTabControlViewInfo::TcxCustomTabControlViewInfo(rtl::TPersistent* AOwner)
    : FOwner(AOwner), FIControl(dynamic_cast<IcxTabControl*>(AOwner)) {
  // The cast gives null when the owner doesn't implement IcxTabControl. The check has to come
  // before FTabsViewInfo is built, because that line already reads the properties through
  // FIControl.
  if (!FIControl) throw core::EdxException(u"TcxCustomTabControlViewInfo: the owner is no tab strip host");
  FTabsViewInfo = std::make_unique<TcxTabsViewInfo>(this, FIControl->GetProperties()->Tabs());
}

// Tabs and header buttons are destroyed here in the body, while the other fields still exist.
// Button destructors call back into ButtonDestroying, which writes the hot and pressed pointers of
// this object, and into the controller's hit test.
TcxCustomTabControlViewInfo::~TcxCustomTabControlViewInfo() {
  FTabsViewInfo.reset();
  FNavigatorButtonInfos.clear();
}

// Moves the bounds to the origin, so bounds of (10, 20, 210, 50) give (0, 0, 200, 30).
TRect TcxCustomTabControlViewInfo::GetClientRect() const {
  const TRect r = GetBoundsRect();
  return TRect{0, 0, r.right - r.left, r.bottom - r.top};
}

int TcxCustomTabControlViewInfo::GetWidth() const { return core::cxRectWidth(GetBoundsRect()); }
int TcxCustomTabControlViewInfo::GetHeight() const { return core::cxRectHeight(GetBoundsRect()); }

// clNone from the host stands for no colour of its own and is replaced by the button face colour.
ui::TColor TcxCustomTabControlViewInfo::GetColor() const {
  const ui::TColor color = FIControl->GetColor();
  return color == ui::clNone ? ui::clBtnFace : color;
}

ui::TWinControl* TcxCustomTabControlViewInfo::GetPopupOwner() const { return FIControl->GetControl(); }

bool TcxCustomTabControlViewInfo::GetHideTabs() const { return GetProperties()->HideTabs(); }
int TcxCustomTabControlViewInfo::GetImageBorder() const { return GetProperties()->ImageBorder(); }
bool TcxCustomTabControlViewInfo::GetMultiLine() const { return GetProperties()->MultiLine(); }
TcxPCNavigatorPosition TcxCustomTabControlViewInfo::GetNavigatorPosition() const {
  return GetProperties()->NavigatorPosition();
}
TcxPCOptions TcxCustomTabControlViewInfo::GetOptions() const { return GetProperties()->Options(); }
bool TcxCustomTabControlViewInfo::GetRaggedRight() const { return GetProperties()->RaggedRight(); }
bool TcxCustomTabControlViewInfo::GetShowFrame() const { return GetProperties()->ShowFrame(); }
TcxTabPosition TcxCustomTabControlViewInfo::GetTabPosition() const { return GetProperties()->TabPosition(); }
bool TcxCustomTabControlViewInfo::GetTabsScroll() const { return GetProperties()->TabsScroll(); }
int TcxCustomTabControlViewInfo::GetTabWidth() const { return GetProperties()->TabWidth(); }
bool TcxCustomTabControlViewInfo::AllowDisabledTabAccess() const { return GetProperties()->AllowDisabledTabAccess(); }
bool TcxCustomTabControlViewInfo::IsTabsContainer() const { return GetProperties()->IsTabsContainer(); }

// Style 0 leaves the choice to the look and feel: the factory is asked for a matching style ID,
// and -1 from it leads on to the default style ID. Any other style goes to the factory unchanged.
// The result is null when there is no factory.
TcxPCPainterClass TcxCustomTabControlViewInfo::GetPainterClass() const {
  int style = GetProperties()->Style();
  TcxPCPaintersFactory* factory = PaintersFactory();
  if (!factory) return nullptr;
  if (style == 0) {
    style = factory->GetStyleID(GetLookAndFeel());
    if (style == -1) style = factory->GetDefaultStyleID(GetLookAndFeel());
  }
  return factory->GetPainterClass(style);
}

int TcxCustomTabControlViewInfo::DoGetTabIndex() const { return GetProperties()->TabIndex(); }
void TcxCustomTabControlViewInfo::DoSetTabIndex(int AValue) { GetProperties()->SetTabIndex(AValue); }

// While FUpdating is set, the index is read from FTabCalculatingIndex, the same field SetTabIndex
// then writes. A calculation therefore sees its own changes, and the properties keep their old
// index until something sets it outside the update.
int TcxCustomTabControlViewInfo::GetTabIndex() const { return FUpdating ? FTabCalculatingIndex : DoGetTabIndex(); }

void TcxCustomTabControlViewInfo::SetTabIndex(int AValue) {
  if (FUpdating)
    FTabCalculatingIndex = AValue;
  else
    DoSetTabIndex(AValue);
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

int TcxCustomTabControlViewInfo::VisibleIndexOfTabAt(int X, int Y) const {
  // The range is inclusive at both ends. The rectangle test comes first and the painter's PtInTab
  // then decides on the actual tab shape, so a point inside the rectangle can still miss the tab.
  // The first match in visible order wins.
  int first, last;
  InitializeVisibleTabRange(first, last);
  for (int i = first; i <= last; ++i)
    if (core::cxRectPtIn(TabViewInfo(i)->VisibleRect(), X, Y) && GetPainter()->PtInTab(i, X, Y)) return i;
  return -1;
}

// Turns the position in the row into the tab's own index. The two differ as soon as some tab
// before it is hidden, so the results of this method and VisibleIndexOfTabAt must not be mixed.
int TcxCustomTabControlViewInfo::IndexOfTabAt(int X, int Y) const {
  const int i = VisibleIndexOfTabAt(X, Y);
  return i < 0 ? -1 : TabViewInfo(i)->GetIndex();
}

// True only for a click on the tab that is already active; a click on another tab returns false
// here.
bool TcxCustomTabControlViewInfo::CanFocusOnClick(int X, int Y) const {
  const int i = VisibleIndexOfTabAt(X, Y);
  return i >= 0 && TabViewInfo(i)->GetIndex() == GetTabIndex() && GetTabIndex() >= 0;
}

// In multi-line mode every tab counts as visible. Otherwise the tab must lie in the scrolled
// window from FFirstTabVisibleIndex to FLastTabVisibleIndex, both included; a tab that is partly
// cut off at the end still counts.
bool TcxCustomTabControlViewInfo::IsTabActuallyVisible(const TcxTabViewInfo* ATab) const {
  if (GetMultiLine()) return true;
  const int i = ATab->GetVisibleIndex();
  return i >= FFirstTabVisibleIndex && i <= FLastTabVisibleIndex;
}

// A tab that is cut off has a VisibleRect smaller than its FullRect, so equality means nothing is
// clipped. The index check must stay first, since TabViewInfo is called with the same index.
bool TcxCustomTabControlViewInfo::IsTabFullVisible(int AIndex) const {
  return IsTabVisibleIndexValid(AIndex) &&
         core::cxRectIsEqual(TabViewInfo(AIndex)->VisibleRect(), TabViewInfo(AIndex)->FullRect());
}

// Takes a visible index. A disabled tab still counts as accessible when the properties allow it or
// at design time.
bool TcxCustomTabControlViewInfo::IsTabAccessible(int AIndex) const {
  return IsTabVisibleIndexValid(AIndex) &&
         (TabViewInfo(AIndex)->ActuallyEnabled() || AllowDisabledTabAccess() || IsDesigning());
}

// Scrolling starts from the outermost tabs of the window. With 8 tabs and a window from 2 to 5, a
// point on tab 2 gives -1, on tab 5 gives 1 and on tab 3 gives 0. ADirection can be set even when
// the result is false, because the point may be on the tab but outside its scrolling area, so
// callers must check the result first.
bool TcxCustomTabControlViewInfo::PtInScrollingArea(const TPoint& P, int& ADirection) const {
  ADirection = 0;
  const int i = VisibleIndexOfTabAt(P.x, P.y);
  if (i < 0 || GetMultiLine()) return false;
  if (i == FFirstTabVisibleIndex && FFirstTabVisibleIndex > 0)
    ADirection = -1;
  else if (i == FLastTabVisibleIndex && (i < TabsViewInfoCount() - 1 || !FIsLastTabFullyVisible))
    ADirection = 1;
  return ADirection != 0 && core::cxRectPtIn(TabViewInfo(i)->GetScrollingArea(), P);
}

// Header buttons are asked before the tabs, so a button wins where the two overlap.
bool TcxCustomTabControlViewInfo::CalculateHitTest(TcxCustomTabControlHitTest* AHitTest) {
  for (auto& button : FNavigatorButtonInfos)
    if (button->GetHitTest(AHitTest)) return true;
  return FTabsViewInfo->CalculateHitTest(AHitTest);
}

bool TcxCustomTabControlViewInfo::AllowHotTrack() const {
  return GetProperties()->HotTrack() || (GetPainter() && GetPainter()->IsEnableHotTrack());
}

// The property alone isn't enough: the painter class has to accept multi-selection too, and
// without a painter the answer is false.
bool TcxCustomTabControlViewInfo::AllowMultiSelect() const {
  return GetProperties()->MultiSelect() && GetPainter() && GetPainter()->PainterClass()->IsMultiSelectionAccepted;
}

bool TcxCustomTabControlViewInfo::IsNativePainting() const { return GetPainter() && GetPainter()->IsNativePainting(); }

bool TcxCustomTabControlViewInfo::HasTabButtons() const {
  return GetProperties()->CloseButtonMode() != TcxPCButtonMode::cbmNone ||
         GetProperties()->CustomButtons()->Mode() != TcxPCButtonMode::cbmNone;
}

bool TcxCustomTabControlViewInfo::HasTabCloseButtons() const {
  return GetProperties()->CloseButtonMode() != TcxPCButtonMode::cbmNone;
}

bool TcxCustomTabControlViewInfo::IsTabImagesAssigned() const { return GetProperties()->TabImages()->IsImagesAssigned(); }
bool TcxCustomTabControlViewInfo::IsTabButtonImagesAssigned() const {
  return GetProperties()->CustomButtons()->TabImages()->IsImagesAssigned();
}
bool TcxCustomTabControlViewInfo::IsHeaderButtonImagesAssigned() const {
  return GetProperties()->CustomButtons()->HeaderImages()->IsImagesAssigned();
}

TSize TcxCustomTabControlViewInfo::GetTabImageSize() const { return GetProperties()->TabImages()->GetBaseImageSize(); }
// The border is counted on both sides: an image 16 wide with a border of 2 takes 20.
int TcxCustomTabControlViewInfo::GetTabImageAreaWidth() const { return GetTabImageSize().cx + 2 * GetImageBorder(); }
int TcxCustomTabControlViewInfo::GetTabImageAreaHeight() const { return GetTabImageSize().cy + 2 * GetImageBorder(); }

TRect TcxCustomTabControlViewInfo::GetPageClientRect() const { return GetPainter()->GetPageClientRect(); }
TRect TcxCustomTabControlViewInfo::GetPageFrameRect() const { return GetPainter()->GetPageFrameRect(); }

// Only the edge facing the page is moved, up to the page frame. With a client rectangle of (0, 0,
// 300, 200), tabs at the top and a frame starting at 24, the result is (0, 0, 300, 24). It needs a
// painter, as the frame comes from there.
TRect TcxCustomTabControlViewInfo::GetTabsAreaRect() const {
  TRect r = GetClientRect();
  const TRect frame = GetPageFrameRect();
  switch (GetTabPosition()) {
    case TcxTabPosition::tpTop: r.bottom = frame.top; break;
    case TcxTabPosition::tpBottom: r.top = frame.bottom; break;
    case TcxTabPosition::tpLeft: r.right = frame.left; break;
    case TcxTabPosition::tpRight: r.left = frame.right; break;
  }
  return r;
}

ui::TColor TcxCustomTabControlViewInfo::GetTabColor(int AVisibleIndex) const {
  return TabViewInfo(AVisibleIndex)->GetColor();
}

// Of, Matches and SameMetrics have to cover the same properties. One added to the key but not to
// the comparisons would let a stale measurement or font pass as equal. Colour is left out because
// it doesn't change the size of text, and pixels per inch is not in the key either.
TcxPCFontMetricsKey TcxPCFontMetricsKey::Of(ui::TFont* AFont) {
  return TcxPCFontMetricsKey{AFont->Name(),
                             AFont->Height(),
                             AFont->Style().Bits(),
                             static_cast<int>(AFont->Charset()),
                             static_cast<int>(AFont->Pitch()),
                             AFont->Orientation(),
                             static_cast<int>(AFont->Quality())};
}

// Compares against the live font without building a second key; the name, a string comparison, is
// reached only when all the numbers agree.
bool TcxPCFontMetricsKey::Matches(ui::TFont* AFont) const {
  return Height == AFont->Height() && Style == AFont->Style().Bits() &&
         Charset == static_cast<int>(AFont->Charset()) && Pitch == static_cast<int>(AFont->Pitch()) &&
         Orientation == AFont->Orientation() && Quality == static_cast<int>(AFont->Quality()) &&
         Name == AFont->Name();
}

bool TcxPCFontMetricsKey::SameMetrics(ui::TFont* A, ui::TFont* B) {
  return A->Height() == B->Height() && A->Style().Bits() == B->Style().Bits() && A->Charset() == B->Charset() &&
         A->Pitch() == B->Pitch() && A->Orientation() == B->Orientation() && A->Quality() == B->Quality() &&
         A->Name() == B->Name();
}

void TcxCustomTabControlViewInfo::PrepareTabCanvasFont(TcxTabViewInfo* ATab, TcxCanvas* ACanvas) {
  ACanvas->Canvas()->Lock();
  // Assigning even an equal font drops the canvas's font handle, and every
  // tab of a pass would make it again: a font that already matches (one not
  // turned, whose handle the angle setting may have made) is kept.
  ui::TFont* font = GetFont();
  ui::TFont* canvasFont = ACanvas->Font();
  // Pixels per inch is compared separately because SameMetrics doesn't look at it. A turned font
  // on either side forces the assignment.
  if (font->Orientation() != 0 || canvasFont->Orientation() != 0 ||
      font->PixelsPerInch() != canvasFont->PixelsPerInch() ||
      !TcxPCFontMetricsKey::SameMetrics(font, canvasFont))
    ACanvas->SetFont(font);
  // The colour is set in every case: the comparison above ignores it, so a kept font would
  // otherwise still carry the colour of the tab drawn before.
  ACanvas->Font()->SetColor(GetPainter()->GetTextColor(ATab->GetVisibleIndex()));
  ACanvas->Canvas()->Unlock();
  // The handlers run last and outside the canvas lock. They receive the finished font, so whatever
  // they change for this tab stands.
  GetProperties()->DoDrawTabEx(ATab->Tab(), ACanvas->Font());
  GetProperties()->DoPrepareTabCanvasFont(ATab->Tab(), ACanvas);
}

// Keeps one measured height together with the font it belongs to; a negative value means nothing
// is measured yet. Handlers may give a tab a different font, so the key is checked on each call.
// Tabs that alternate between two fonts are measured anew at each change.
int TcxCustomTabControlViewInfo::CaptionHeight(TcxCanvas* ACanvas) {
  if (FCaptionHeight < 0 || !FCaptionHeightFont.Matches(ACanvas->Font())) {
    FCaptionHeight = ACanvas->TextHeight(u"Zg");
    FCaptionHeightFont = TcxPCFontMetricsKey::Of(ACanvas->Font());
  }
  return FCaptionHeight;
}

void TcxCustomTabControlViewInfo::AfterPaintTab(TcxCanvas* ACanvas, TcxTabViewInfo* ATab, const TRect& AImageRect,
                                                const TRect& ATextRect) {
  if (FOnAfterPaintTab) FOnAfterPaintTab(this, ACanvas, ATab, AImageRect, ATextRect);
}

void TcxCustomTabControlViewInfo::RepaintTab(int AVisibleIndex, TcxPCTabPropertyChanged AProperty) {
  if (GetPainter()) GetPainter()->RepaintTab(AVisibleIndex, AProperty);
}

// ---------------------------------------------------------------------------
// State setters
// ---------------------------------------------------------------------------

int TcxCustomTabControlViewInfo::GetFocusedTabVisibleIndex() const {
  // The focus follows the main tab in two cases: when no separate focus is set (-1), and when
  // moving the focus also activates the tab, in which case the stored focus index is ignored.
  return FFocusedTabVisibleIndex == -1 || GetProperties()->ActivateFocusedTab() ? FMainTabVisibleIndex
                                                                                : FFocusedTabVisibleIndex;
}

// Carries the active tab index over to a visible index. It goes through the setter, so repainting
// and button states follow.
void TcxCustomTabControlViewInfo::SetMainTab() {
  const int tabIndex = GetTabIndex();
  if (tabIndex < 0) {
    SetMainTabVisibleIndex(-1);
    return;
  }
  TcxTab* tab = GetProperties()->Tabs()->Tabs(tabIndex);
  const int visibleIndex = tab->VisibleIndex();
  if (visibleIndex >= 0) {
    SetMainTabVisibleIndex(visibleIndex);
    return;
  }
  // The active tab exists but is hidden. The current main index is kept while it is in range,
  // otherwise the highest allowed one is taken: with a maximum of 3, a main index of 5 or -1
  // becomes 3, while 2 stays.
  const int maxMain = FTabsViewInfo->GetMaxMainTabIndex();
  if (FMainTabVisibleIndex > maxMain || FMainTabVisibleIndex < 0) SetMainTabVisibleIndex(maxMain);
}

void TcxCustomTabControlViewInfo::SetMainTabVisibleIndex(int AValue) {
  if (FMainTabVisibleIndex == AValue) return;
  // A new main tab ends any separate tracking and focus, so GetFocusedTabVisibleIndex falls back
  // to the main tab.
  FTrackingTabVisibleIndex = -1;
  FFocusedTabVisibleIndex = -1;
  // The old index may point past the row if tabs have gone since, hence the check before
  // repainting.
  if (IsTabVisibleIndexValid(FMainTabVisibleIndex)) RepaintTab(FMainTabVisibleIndex, TcxPCTabPropertyChanged::tpcIsMainTab);
  FMainTabVisibleIndex = AValue;
  if (AValue != -1 && IsTabVisibleIndexValid(AValue)) RepaintTab(AValue, TcxPCTabPropertyChanged::tpcIsMainTab);
  // The close button depends on whether there is a main tab, so its state may change here.
  UpdateButtonsState();
}

void TcxCustomTabControlViewInfo::SetFocusedTabVisibleIndex(int AValue) {
  // The comparison uses the effective focus, not the field. With the field at -1 and main tab 2,
  // setting 2 returns here and leaves -1, so the focus goes on following the main tab.
  if (GetFocusedTabVisibleIndex() == AValue) return;
  const int previous = GetFocusedTabVisibleIndex();
  if (IsTabVisibleIndexValid(previous)) RepaintTab(previous, TcxPCTabPropertyChanged::tpcFocused);
  FFocusedTabVisibleIndex = AValue;
  if (IsTabVisibleIndexValid(AValue)) {
    // A fully shown tab needs only a repaint; a clipped or scrolled-out one is handed to
    // MakeTabVisible instead.
    if (IsTabFullVisible(AValue))
      RepaintTab(AValue, TcxPCTabPropertyChanged::tpcFocused);
    else
      MakeTabVisible(AValue);
  }
}

void TcxCustomTabControlViewInfo::SetTrackingTabVisibleIndex(int AValue) {
  if (FTrackingTabVisibleIndex == AValue) return;
  if (IsTabVisibleIndexValid(FTrackingTabVisibleIndex))
    RepaintTab(FTrackingTabVisibleIndex, TcxPCTabPropertyChanged::tpcTracking);
  FTrackingTabVisibleIndex = AValue;
  if (IsTabVisibleIndexValid(AValue)) {
    if (IsTabFullVisible(AValue))
      RepaintTab(AValue, TcxPCTabPropertyChanged::tpcTracking);
    else
      MakeTabVisible(AValue);
  }
}

void TcxCustomTabControlViewInfo::SetPressedTabVisibleIndex(int AValue) {
  if (FPressedTabVisibleIndex == AValue) return;
  const int previous = FPressedTabVisibleIndex;
  // The field changes before both repaints, so the old tab is no longer the pressed one when it is
  // repainted.
  FPressedTabVisibleIndex = AValue;
  if (IsTabVisibleIndexValid(previous)) RepaintTab(previous, TcxPCTabPropertyChanged::tpcPressed);
  if (IsTabVisibleIndexValid(AValue)) RepaintTab(AValue, TcxPCTabPropertyChanged::tpcPressed);
}

void TcxCustomTabControlViewInfo::SetHotTrackTabVisibleIndex(int AValue) {
  if (FHotTrackTabVisibleIndex == AValue) return;
  const int previous = FHotTrackTabVisibleIndex;
  // Set before the loop, because the rebuild of each tab's buttons depends on which tab is hot
  // now. Both the tab left and the tab entered are rebuilt, laid out again and repainted.
  FHotTrackTabVisibleIndex = AValue;
  for (int i : {previous, AValue})
    if (IsTabVisibleIndexValid(i)) {
      TcxTabViewInfo* tab = TabViewInfo(i);
      // Tabs gain or lose the buttons shown only on hot tabs.
      tab->RecreateButtonViewInfos();
      tab->CalculateParts();
      RepaintTab(i, TcxPCTabPropertyChanged::tpcHotTrack);
    }
}

// A button that is held down shows as normal while the cursor is off it and as pressed again when
// the cursor returns, since FPressedTabButton survives the move.
void TcxCustomTabControlViewInfo::SetHotTrackTabButton(TcxPCCustomTabButtonViewInfo* AValue) {
  if (FHotTrackTabButton == AValue) return;
  if (FHotTrackTabButton) FHotTrackTabButton->SetState(BS::nbsNormal);
  FHotTrackTabButton = AValue;
  if (AValue)
    AValue->SetState(AValue == FPressedTabButton ? BS::nbsPressed : AllowHotTrack() ? BS::nbsHotTrack : BS::nbsNormal);
}

// Works like SetHotTrackTabButton, with two differences: a disabled button that is left stays
// disabled, and a header button can light up through its own AllowHotTrack even when the strip
// doesn't hot track.
void TcxCustomTabControlViewInfo::SetHotTrackNavigatorButton(TcxPCCustomHeaderButtonViewInfo* AValue) {
  if (FHotTrackNavigatorButton == AValue) return;
  if (FHotTrackNavigatorButton && FHotTrackNavigatorButton->GetState() != BS::nbsDisabled)
    FHotTrackNavigatorButton->SetState(BS::nbsNormal);
  FHotTrackNavigatorButton = AValue;
  if (AValue)
    AValue->SetState(AValue == FPressedNavigatorButton               ? BS::nbsPressed
                     : AllowHotTrack() || AValue->AllowHotTrack() ? BS::nbsHotTrack
                                                                  : BS::nbsNormal);
}

void TcxCustomTabControlViewInfo::SetPressedTabButton(TcxPCCustomTabButtonViewInfo* AValue) {
  if (FPressedTabButton == AValue) return;
  // The button let go returns to hot if the cursor is still on it and hot tracking is on,
  // otherwise to normal. This has to happen before FPressedTabButton is overwritten.
  if (FPressedTabButton)
    FPressedTabButton->SetState(AllowHotTrack() && FPressedTabButton == FHotTrackTabButton ? BS::nbsHotTrack
                                                                                          : BS::nbsNormal);
  FPressedTabButton = AValue;
  if (AValue) AValue->SetState(BS::nbsPressed);
}

void TcxCustomTabControlViewInfo::SetPressedNavigatorButton(TcxPCCustomHeaderButtonViewInfo* AValue) {
  if (FPressedNavigatorButton == AValue) return;
  if (FPressedNavigatorButton && FPressedNavigatorButton->GetState() != BS::nbsDisabled)
    FPressedNavigatorButton->SetState(AllowHotTrack() && FPressedNavigatorButton == FHotTrackNavigatorButton
                                          ? BS::nbsHotTrack
                                          : BS::nbsNormal);
  FPressedNavigatorButton = AValue;
  if (AValue) AValue->SetState(BS::nbsPressed);
}

void TcxCustomTabControlViewInfo::ResetHotTrack() {
  SetHotTrackTabVisibleIndex(-1);
  SetHotTrackTabButton(nullptr);
  SetHotTrackNavigatorButton(nullptr);
}

// When the painter's tabs can be pressed, this only marks the tab as pressed and selects nothing.
// Otherwise, and at design time, the tab is selected at once, with Ctrl passed on to Select.
void TcxCustomTabControlViewInfo::TabDown(int ATabVisibleIndex, ui::TShiftState AShift) {
  if (GetPainter()->PainterClass()->IsTabPressable && !IsDesigning())
    SetPressedTabVisibleIndex(ATabVisibleIndex);
  else
    TabViewInfo(ATabVisibleIndex)->Select(AShift.contains(ui::ssCtrl));
}

void TcxCustomTabControlViewInfo::TabUp(int ATabVisibleIndex) {
  if (GetPainter()->PainterClass()->IsTabPressable && FPressedTabVisibleIndex == ATabVisibleIndex)
    SetPressedTabVisibleIndex(-1);
}

// Works out the hot elements afresh from the current cursor position. A header button takes
// precedence over a tab, and when the strip is disabled or a drag is under way neither becomes
// hot. The steps depend on each other: hit test, hot tab, repeated hit test, then hot tab button.
void TcxCustomTabControlViewInfo::SynchronizeHotTrackStates(ui::TShiftState AShift) {
  TcxCustomTabControlController* controller = GetController();
  if (!controller) return;
  TcxCustomTabControlHitTest* hitTest = controller->HitTest();
  hitTest->Update(AShift, controller->GetMouseCursorPos());
  TcxPCCustomHeaderButtonViewInfo* hotButton = nullptr;
  int hotTab = -1;
  if (IsEnabled() && FIControl->GetDragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone) {
    auto* header = dynamic_cast<TcxPCCustomHeaderButtonViewInfo*>(hitTest->HitObject());
    if (header && header->GetState() != BS::nbsDisabled && header->AllowHotTrack()) {
      hotButton = header;
    } else if (AllowHotTrack() && hitTest->HitTab() && hitTest->HitTab()->ActuallyEnabled()) {
      hotTab = hitTest->HitTab()->GetVisibleIndex();
    }
  }
  const int previousHotTab = FHotTrackTabVisibleIndex;
  SetHotTrackTabVisibleIndex(hotTab);
  SetHotTrackNavigatorButton(hotButton);
  // Changing the hot tab rebuilds button view infos, so the first hit test may have lost its
  // object or missed a button that has just appeared. The repeat uses the stored point.
  if (previousHotTab != FHotTrackTabVisibleIndex) hitTest->Recalculate();
  SetHotTrackTabButton(hitTest->HitAtTabButton() ? dynamic_cast<TcxPCCustomTabButtonViewInfo*>(hitTest->HitObject())
                                                 : nullptr);
}

// ---------------------------------------------------------------------------
// Header buttons
// ---------------------------------------------------------------------------

bool TcxCustomTabControlViewInfo::IsInverseNavigatorButtonsOrder() const {
  // The order is reversed when the buttons sit at the start of the strip: on the left for
  // horizontal tabs, at the top for vertical ones. So npLeftBottom reverses it for tabs at the top
  // but not for tabs on the left.
  const TcxPCNavigatorPosition np = GetNavigatorPosition();
  if (statesIsHorizontal(GetTabPosition()))
    return np == TcxPCNavigatorPosition::npLeftTop || np == TcxPCNavigatorPosition::npLeftBottom;
  return np == TcxPCNavigatorPosition::npLeftTop || np == TcxPCNavigatorPosition::npRightTop;
}

// Appends to FNavigatorButtonInfos without emptying it, so the list must be empty beforehand or
// buttons appear twice.
void TcxCustomTabControlViewInfo::CreateHeaderButtons() {
  const bool inverse = IsInverseNavigatorButtonsOrder();
  auto addCustom = [this] {
    TcxPCCustomButtons* custom = GetProperties()->CustomButtons();
    for (int i = 0; i < custom->Buttons()->Count(); ++i) {
      TcxPCButton* button = custom->Buttons()->Items(i);
      if (button->Visible() && button->IsInHeader())
        FNavigatorButtonInfos.push_back(std::make_unique<TcxPCHeaderButtonViewInfo>(this, button));
    }
    if (IsHeaderButtonImagesAssigned()) {
      const TRect glyph = GetPainter()->GetHeaderButtonGlyphOffset();
      // The height is only ever raised here. Offsets of 3 above and below an image 16 high ask for
      // 22, which replaces a smaller height and leaves a larger one alone.
      FHeaderButtonHeight =
          std::max(FHeaderButtonHeight, glyph.top + custom->HeaderImages()->GetBaseImageSize().cy + glyph.bottom);
    }
  };
  auto addNavigator = [this, inverse] {
    // Reversing swaps the close and go-dialog buttons but keeps nbTopLeft before nbBottomRight, so
    // the scroll pair doesn't change sides.
    static constexpr NB normal[] = {NB::nbGoDialog, NB::nbTopLeft, NB::nbBottomRight, NB::nbClose};
    static constexpr NB inverted[] = {NB::nbClose, NB::nbTopLeft, NB::nbBottomRight, NB::nbGoDialog};
    for (NB kind : inverse ? inverted : normal)
      if (FNavigatorButtons.contains(kind))
        FNavigatorButtonInfos.push_back(std::make_unique<TcxPCNavigatorButtonViewInfo>(this, kind));
  };
  if (inverse) {
    addNavigator();
    addCustom();
  } else {
    addCustom();
    addNavigator();
  }
  // New buttons have to be matched to the scroll position and main tab at once, so that those
  // which can't be pressed start out disabled.
  UpdateButtonsState();
}

// The static cast relies on IsNavigatorButton answering true only for navigator buttons; a custom
// button that did so would be cast to the wrong type. Null means the strip has no button of this
// kind.
TcxPCNavigatorButtonViewInfo* TcxCustomTabControlViewInfo::GetNavigatorButtonInfoByType(NB AType) const {
  for (auto& button : FNavigatorButtonInfos)
    if (button->IsNavigatorButton(TcxPCNavigatorButtons{AType}))
      return static_cast<TcxPCNavigatorButtonViewInfo*>(button.get());
  return nullptr;
}

// Custom header buttons have no kind of their own and are spaced as if they were nbGoDialog.
int TcxCustomTabControlViewInfo::GetHeaderButtonsDistance(TcxPCCustomHeaderButtonViewInfo* A,
                                                          TcxPCCustomHeaderButtonViewInfo* B) {
  auto kind = [](TcxPCCustomHeaderButtonViewInfo* AButton) {
    auto* navigator = dynamic_cast<TcxPCNavigatorButtonViewInfo*>(AButton);
    return navigator ? navigator->ButtonType() : NB::nbGoDialog;
  };
  return GetPainter()->GetButtonsDistance(kind(A), kind(B));
}

// Special alignment swaps which scroll button moves forward. Close needs a main tab, and the
// go-dialog button can be pressed at any time.
bool TcxCustomTabControlViewInfo::CanPressButton(NB AType) const {
  NB forward = IsSpecialAlignment() ? NB::nbTopLeft : NB::nbBottomRight;
  NB backward = IsSpecialAlignment() ? NB::nbBottomRight : NB::nbTopLeft;
  if (AType == forward) {
    // The end is reached when the last tab is in the window and either fully shown or alone there,
    // since a single tab wider than the strip can't be scrolled further. With 8 tabs and tab 7
    // clipped, forward still works in a window starting at 4 but not in one starting at 7.
    const bool atEnd = FLastTabVisibleIndex == TabsViewInfoCount() - 1 &&
                       (FIsLastTabFullyVisible || FLastTabVisibleIndex == FFirstTabVisibleIndex);
    return !atEnd;
  }
  if (AType == backward) return FFirstTabVisibleIndex > 0;
  if (AType == NB::nbClose) return FMainTabVisibleIndex != -1;
  return true;
}

void TcxCustomTabControlViewInfo::UpdateButtonsState() {
  for (auto& button : FNavigatorButtonInfos) {
    auto* navigator = dynamic_cast<TcxPCNavigatorButtonViewInfo*>(button.get());
    if (!navigator || navigator->ButtonType() == NB::nbGoDialog) continue;
    if (!CanPressButton(navigator->ButtonType())) {
      // The pointers are cleared directly, not through the setters, which would first give the
      // button another state and repaint it. A button enabled again comes back as normal, even
      // under the cursor, until the hot states are next synchronized.
      if (FHotTrackNavigatorButton == navigator) FHotTrackNavigatorButton = nullptr;
      if (FPressedNavigatorButton == navigator) FPressedNavigatorButton = nullptr;
      navigator->SetState(BS::nbsDisabled);
    } else if (navigator->GetState() == BS::nbsDisabled) {
      navigator->SetState(BS::nbsNormal);
    }
  }
}

// Walks from AStart in steps of ADelta and returns the first tab that can take the focus, or -1
// when there is none, when the row ends without ACycle, or when the search is back at AStart. A
// row of one tab has no next tab.
int TcxCustomTabControlViewInfo::GetNextFocusedTabVisibleIndex(int AStart, int ADelta, bool ACycle,
                                                               bool AOnlySelectable) const {
  const int count = TabsViewInfoCount();
  if (count <= 1 || ADelta == 0) return -1;
  auto focusable = [&](int i) {
    TcxTabViewInfo* tab = TabViewInfo(i);
    return (AllowDisabledTabAccess() || tab->ActuallyEnabled()) && tab->CanFocus() &&
           (!AOnlySelectable || tab->CanSelect());
  };
  // At most one pass over the tabs: a start outside the row is never met
  // again, so the search must not rely on coming back to it.
  int index = AStart;
  for (int step = 0; step < count; ++step) {
    index += ADelta;
    if (index < 0 || index >= count) {
      if (!ACycle) return -1;
      // The remainder of a negative number is negative in C++, so the count is added before the
      // second remainder. With 5 tabs, -1 becomes 4 and 5 becomes 0.
      index = ((index % count) + count) % count;
    }
    if (index == AStart) return -1;
    if (focusable(index)) return index;
  }
  return -1;
}

// These pointers don't own the buttons, so each button's destructor must come through here or they
// would dangle. They are set to null without a state change, as the button is already being
// destroyed.
void TcxCustomTabControlViewInfo::ButtonDestroying(TcxPCCustomButtonViewInfo* AButton) {
  if (FHotTrackTabButton == AButton) FHotTrackTabButton = nullptr;
  if (FPressedTabButton == AButton) FPressedTabButton = nullptr;
  if (FHotTrackNavigatorButton == AButton) FHotTrackNavigatorButton = nullptr;
  if (FPressedNavigatorButton == AButton) FPressedNavigatorButton = nullptr;
}

// Resets the fields directly because the setters would try to repaint the tab that is going away.
void TcxCustomTabControlViewInfo::TabViewInfoTabDestroying(int AVisibleIndex) {
  for (int* index : {&FMainTabVisibleIndex, &FTrackingTabVisibleIndex, &FFocusedTabVisibleIndex,
                     &FHotTrackTabVisibleIndex, &FPressedTabVisibleIndex})
    if (*index == AVisibleIndex) *index = -1;
}

void TcxCustomTabControlViewInfo::TabViewInfoDestroying(TcxTabViewInfo* ATab) {
  if (TcxCustomTabControlController* controller = GetController()) controller->HitTest()->ElementDestroying(ATab);
}

// ---------------------------------------------------------------------------
// Button view infos
// ---------------------------------------------------------------------------

bool TcxPCCustomElementViewInfo::GetHitTest(TcxCustomTabControlHitTest* AHitTest) {
  if (!PtInElement(AHitTest->HitPoint())) return false;
  SetHitTest(AHitTest);
  return true;
}

// Adds to the hit test without clearing it, so Clear has to run before a new search, as
// Recalculate does.
void TcxPCCustomElementViewInfo::SetHitTest(TcxCustomTabControlHitTest* AHitTest) {
  AHitTest->SetBitState(GetHitTestIndex(), true);
  AHitTest->SetHitObject(this);
}

bool TcxPCCustomElementViewInfo::HasHintPoint() {
  TcxCustomTabControlController* controller = GetControlViewInfo()->GetController();
  return controller && controller->HitTest()->HitObject() == this;
}

// The hit test and the controller's hint hold plain pointers to elements, so each must be told
// before the element is gone.
void TcxPCCustomElementViewInfo::ElementDestroying() {
  TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  if (!viewInfo) return;
  if (TcxCustomTabControlController* controller = viewInfo->GetController())
    controller->HitTest()->ElementDestroying(this);
}

void TcxPCCustomButtonViewInfo::Invalidate() {
  if (TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo()) viewInfo->InvalidateRect(GetAbsoluteBounds(), false);
}

// Repaints only on a real change. It stores the raw state; GetState in derived classes may report
// disabled instead.
void TcxPCCustomButtonViewInfo::SetState(TcxPCNavigatorButtonState AValue) {
  if (FState == AValue) return;
  FState = AValue;
  Invalidate();
}

String TcxPCCustomButtonViewInfo::GetHint() { return GetControlViewInfo()->GetProperties()->GetButtonHint(this); }

// ElementDestroying is called here and not from the base class, because during base destruction
// the virtual GetControlViewInfo no longer reaches this class's override, which needs
// FTabViewInfo.
TcxPCCustomTabButtonViewInfo::~TcxPCCustomTabButtonViewInfo() {
  if (TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo()) viewInfo->ButtonDestroying(this);
  ElementDestroying();
}

TRect TcxPCCustomTabButtonViewInfo::GetAbsoluteBounds() { return FTabViewInfo->GetAbsolutePartRect(FBounds); }

TcxCustomTabControlViewInfo* TcxPCCustomTabButtonViewInfo::GetControlViewInfo() const {
  return FTabViewInfo->GetControlViewInfo();
}

// FState is left alone while the tab can't be accessed, so the button has its earlier state again
// once the tab is accessible.
TcxPCNavigatorButtonState TcxPCCustomTabButtonViewInfo::GetState() {
  return GetControlViewInfo()->IsTabAccessible(FTabViewInfo->GetVisibleIndex()) ? FState : BS::nbsDisabled;
}

TcxPCNavigatorButtonState TcxPCTabButtonViewInfo::GetState() {
  return FButton->Enabled() ? TcxPCCustomTabButtonViewInfo::GetState() : BS::nbsDisabled;
}

// With images the width is the image plus its left and right offsets, such as 2 + 16 + 2 = 20.
// Without them the button is as wide as the painter's close button.
int TcxPCTabButtonViewInfo::GetWidth() {
  TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TcxPCCustomPainter* painter = viewInfo->GetPainter();
  if (viewInfo->IsTabButtonImagesAssigned()) {
    const TRect glyph = painter->GetTabButtonGlyphOffset();
    return glyph.left + viewInfo->GetProperties()->CustomButtons()->TabImages()->GetBaseImageSize().cx + glyph.right;
  }
  return painter->GetCloseButtonSize().cx;
}

void TcxPCTabCloseButtonViewInfo::DoClick() {
  GetControlViewInfo()->GetProperties()->DoCloseButtonClick(FTabViewInfo->GetIndex());
}

int TcxPCTabCloseButtonViewInfo::GetWidth() {
  TcxCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  const TSize size = viewInfo->GetPainter()->GetCloseButtonSize();
  // Scales the width with the height to keep the proportions: a 10 by 8 button at a button height
  // of 16 becomes 20 wide. It never shrinks, and the test for a positive height prevents a
  // division by zero.
  if (viewInfo->TabButtonHeight() > size.cy && size.cy > 0)
    return rtl::MulDiv(size.cx, viewInfo->TabButtonHeight(), size.cy);
  return size.cx;
}

// FTabControlViewInfo is used unchecked here, so header buttons must be destroyed before the
// strip's view info.
TcxPCCustomHeaderButtonViewInfo::~TcxPCCustomHeaderButtonViewInfo() {
  FTabControlViewInfo->ButtonDestroying(this);
  ElementDestroying();
}

bool TcxPCCustomHeaderButtonViewInfo::AllowHotTrack() { return !FTabControlViewInfo->IsDesigning(); }

TcxPCNavigatorButtonState TcxPCHeaderButtonViewInfo::GetState() {
  return FButton->Enabled() ? FState : BS::nbsDisabled;
}

int TcxPCHeaderButtonViewInfo::GetWidth() {
  TcxPCCustomPainter* painter = FTabControlViewInfo->GetPainter();
  if (FTabControlViewInfo->IsHeaderButtonImagesAssigned()) {
    const TRect glyph = painter->GetHeaderButtonGlyphOffset();
    return glyph.left +
           FTabControlViewInfo->GetProperties()->CustomButtons()->HeaderImages()->GetBaseImageSize().cx + glyph.right;
  }
  return painter->GetButtonWidth(NB::nbClose);
}

// The two scroll buttons stay hot-trackable at design time, when the base class refuses.
bool TcxPCNavigatorButtonViewInfo::AllowHotTrack() {
  return TcxPCCustomHeaderButtonViewInfo::AllowHotTrack() || FButtonType == NB::nbTopLeft ||
         FButtonType == NB::nbBottomRight;
}

int TcxPCNavigatorButtonViewInfo::GetWidth() {
  TcxPCCustomPainter* painter = FTabControlViewInfo->GetPainter();
  const int width = painter->GetButtonWidth(FButtonType);
  const int height = painter->GetButtonHeight();
  // Grows in proportion when custom header images raise the common height: 20 by 16 at a header
  // height of 24 gives a width of 30. A painter height of 0 skips the division.
  if (FTabControlViewInfo->HeaderButtonHeight() > height && height > 0)
    return rtl::MulDiv(width, FTabControlViewInfo->HeaderButtonHeight(), height);
  return width;
}

void TcxPCNavigatorButtonViewInfo::DoClick() {
  TcxCustomTabControlController* controller = FTabControlViewInfo->GetController();
  switch (FButtonType) {
    case NB::nbGoDialog:
      // The button stays pressed while the go dialog shows.
      FTabControlViewInfo->SetPressedNavigatorButton(this);
      if (controller) controller->ShowGoDialog();
      break;
    case NB::nbClose:
      if (controller) controller->CloseButtonClick();
      break;
    // The scroll buttons end up here, so a click on them does nothing in this method.
    default: break;
  }
}

bool TcxPCButtonViewInfos::GetHitTest(TcxCustomTabControlHitTest* AHitTest) {
  for (auto& item : FItems)
    if (item->GetHitTest(AHitTest)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Hit test
// ---------------------------------------------------------------------------

void TcxCustomTabControlHitTest::Update(ui::TShiftState AShift, const TPoint& P) {
  FShift = AShift;
  FHitPoint = P;
  Recalculate();
}

void TcxCustomTabControlHitTest::Recalculate() {
  Clear();
  if (TcxCustomTabControlViewInfo* viewInfo = FController->ViewInfo()) viewInfo->CalculateHitTest(this);
}

// Drops only the result. The point and shift state stay, as Recalculate calls this first and then
// searches with that same point.
void TcxCustomTabControlHitTest::Clear() {
  FFlags = 0;
  FHitObject = nullptr;
  FHitTab = nullptr;
}

void TcxCustomTabControlHitTest::SetBitState(int ABitIndex, bool AValue) {
  // The 64-bit one allows indexes 0 to 63; an index outside that range would make the shift
  // undefined. Index 3 gives the mask 8.
  const std::uint64_t bit = std::uint64_t{1} << ABitIndex;
  FFlags = AValue ? FFlags | bit : FFlags & ~bit;
}

void TcxCustomTabControlHitTest::ElementDestroying(TcxPCCustomElementViewInfo* AElement) {
  // The flags, object and tab describe one hit together, so losing either element discards the
  // whole result. The controller is told in any case, since its hint may belong to an element that
  // isn't the current hit.
  if (FHitObject == AElement || FHitTab == AElement) Clear();
  if (FController) FController->HintElementDestroying(AElement);
}

}  // namespace lists
