// The layout of a view on its site, and the per-record cache beside it.
#include <climits>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomView.h"
#include "platform/gdi/logfont.h"
#include "lib/grid/cxGridCustomizationForm.h"
#include "platform/win/window.h"
#include "lib/core/cxGraphicsColors.h"
#include "platform/gdi/region.h"
#include "platform/win/win.h"

namespace grid {

TcxCustomGridViewInfo::TcxCustomGridViewInfo(TcxCustomGridView* AGridView) : TcxGridViewHandler(AGridView) {}

// The site is created before the view infos, and the destructor takes them down the other way
// round.
void TcxCustomGridViewInfo::AfterConstruction() {
  TcxGridViewHandler::AfterConstruction();
  FAllowCheckCoordinates = true;
  FAllowHideSite = true;
  FSite.reset(GetSiteClass()(this));
  CreateViewInfos();
}

TcxCustomGridViewInfo::~TcxCustomGridViewInfo() {
  DestroyViewInfos();
  FSite.reset();
}

void TcxCustomGridViewInfo::CreateViewInfos() {
  // A view without a grid control has to answer from its own component state.
  const bool designing =
      Control() ? Control()->IsDesigning() : GridView()->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
  if (designing) FDesignSelectorViewInfo = std::make_unique<TcxGridDesignSelectorViewInfo>(this);
}

void TcxCustomGridViewInfo::DestroyViewInfos() { FDesignSelectorViewInfo.reset(); }

// Forgets the assigned client bounds, so ClientBounds calculates them until SetClientBounds is
// called again, and drops the measured font heights so that each font is measured anew.
void TcxCustomGridViewInfo::RecreateViewInfos() {
  FClientBoundsAssigned = false;
  FFontHeights.clear();
  DestroyViewInfos();
  CreateViewInfos();
}

void TcxCustomGridViewInfo::Calculate() {
  if (FDesignSelectorViewInfo) {
    const TPoint p = GetDesignSelectorPos();
    FDesignSelectorViewInfo->Calculate(p.x, p.y);
  }
}

TcxGridSiteClass TcxCustomGridViewInfo::GetSiteClass() {
  return [](TcxCustomGridViewInfo* AViewInfo) { return rtl::Create<TcxGridSite>(AViewInfo); };
}

// A hidden scroll bar takes no space, so this gives 0 for it, as it does before the site exists.
int TcxCustomGridViewInfo::GetBottomNonClientHeight() {
  return FSite && FSite->HScrollBarVisible() ? win::GetSystemMetrics(win::SM_CYHSCROLL) : 0;
}

int TcxCustomGridViewInfo::GetRightNonClientWidth() {
  return FSite && FSite->VScrollBarVisible() ? win::GetSystemMetrics(win::SM_CXVSCROLL) : 0;
}

void TcxCustomGridViewInfo::AdjustClientBounds(TRect& R) {
  R.right -= GetRightNonClientWidth();
  R.bottom -= GetBottomNonClientHeight();
}

// Turns R into the strip directly below itself: with a bottom of 200 and a bar 17 high, R runs
// from 200 to 217. The top has to be set first, since the new bottom is counted from it. Without a
// visible bar the strip has no height.
void TcxCustomGridViewInfo::GetHScrollBarBounds(TRect& R) {
  R.top = R.bottom;
  R.bottom = R.top + GetBottomNonClientHeight();
}

core::TcxCanvas* TcxCustomGridViewInfo::GetCanvas() const { return FSite ? FSite->ActiveCanvas() : nullptr; }

// Text height is cached per device context and font description, because the same font can measure
// differently on another device. A null font means the one already selected on the canvas; it has
// no key here and is measured on each call. The canvas comes from the site, so the site must
// exist.
int TcxCustomGridViewInfo::GetFontHeight(ui::TFont* AFont) {
  core::TcxCanvas* canvas = GetCanvas();
  if (!AFont) return canvas->TextHeight(u"Qq");
  // The font is selected even when the height is then found in the cache, so callers can count on
  // the canvas holding AFont afterwards.
  canvas->SetFont(AFont);
  const gdi::HDC dc = canvas->Handle();
  const gdi::LOGFONTW font = AFont->LogFont();
  for (const MeasuredFont& measured : FFontHeights)
    if (measured.DC == dc && gdi::SameLogFont(measured.Font, font)) return measured.Height;
  const int height = canvas->TextHeight(u"Qq");
  FFontHeights.push_back(MeasuredFont{dc, font, height});
  return height;
}

TColor TcxCustomGridViewInfo::GetBackgroundColor() {
  core::TcxViewParams params;
  GridView()->Styles()->GetViewParams(TcxCustomGridViewStyles::vsBackground, nullptr, params);
  return params.Color;
}

ui::TBitmap* TcxCustomGridViewInfo::GetBackgroundBitmap() { return GridView()->BackgroundBitmaps()->GetBitmap(0); }

// Until bounds are assigned they are calculated on each call and not stored.
TRect TcxCustomGridViewInfo::ClientBounds() { return FClientBoundsAssigned ? FClientBounds : CalculateClientBounds(); }

void TcxCustomGridViewInfo::SetClientBounds(const TRect& AValue) {
  FClientBounds = AValue;
  FClientBoundsAssigned = true;
}

// Lays out the view within ABounds. The site is sized first because the view's own bounds are the
// client area that results, and Calculate works from those. A call made while a layout is running
// returns at once, which keeps a resize of the site from starting a second layout inside the
// first.
void TcxCustomGridViewInfo::MainCalculate(const TRect& ABounds) {
  if (FIsCalculating) return;
  // Runs before the flag is set and outside the guarded block, so an exception here leaves no
  // calculation marked as running.
  BeforeCalculating();
  FIsCalculating = true;
  TryFinally(
      [&] {
        FSite->SetBoundsRect(ABounds);
        Bounds = FSite->ClientBounds();
        Calculate();
      },
      [this] {
        // These steps run even if the calculation throws. The flag is cleared first, so a layout
        // requested by the steps below, such as the scroll bar update, is not turned away as
        // nested.
        FIsCalculating = false;
        FSite->RepaintSkippedArea();
        AfterCalculating();
        DoVisibilityChanged(true);
      });
}

void TcxCustomGridViewInfo::Recalculate() { MainCalculate(FSite->BoundsRect()); }

// A view in internal use leaves the controller's scroll bars and coordinates untouched.
void TcxCustomGridViewInfo::AfterCalculating() {
  if (!IsInternalUse() && Controller()) Controller()->UpdateScrollBars();
  if (CanCheckCoordinates() && Controller()) Controller()->DoCheckCoordinates();
}

bool TcxCustomGridViewInfo::CanCheckCoordinates() { return !IsInternalUse() && FAllowCheckCoordinates; }

// While the size is being measured GetVisible answers false, so DoVisibilityChanged does nothing
// and the site is neither shown nor hidden as a side effect.
int TcxCustomGridViewInfo::GetWidth(const TPoint& AMaxSize) {
  FSizeCalculating = true;
  int result = 0;
  TryFinally([&] { result = CalculateWidth(AMaxSize); }, [this] { FSizeCalculating = false; });
  return result;
}

int TcxCustomGridViewInfo::GetHeight(const TPoint& AMaxSize, bool& AFullyVisible) {
  FSizeCalculating = true;
  int result = 0;
  TryFinally([&] { result = CalculateHeight(AMaxSize, AFullyVisible); }, [this] { FSizeCalculating = false; });
  return result;
}

int TcxCustomGridViewInfo::CalculateWidth(const TPoint& AMaxSize) {
  int width = AMaxSize.x;
  if (FSite && FSite->VScrollBarVisible()) width += win::GetSystemMetrics(win::SM_CXVSCROLL);
  return std::min(width, AMaxSize.x);
}

// The height may exceed the limit. With a maximum of 200 and a visible horizontal bar of 17, the
// result is 217 and AFullyVisible is false; without the bar it is 200 and true.
int TcxCustomGridViewInfo::CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible) {
  int height = AMaxSize.y;
  if (FSite && FSite->HScrollBarVisible()) height += win::GetSystemMetrics(win::SM_CYHSCROLL);
  AFullyVisible = height <= AMaxSize.y;
  return height;
}

// The state is inherited: a detail counts as in internal use as soon as a view above it in the
// master chain does.
bool TcxCustomGridViewInfo::IsInternalUse() {
  if (FIsInternalUse) return true;
  TcxCustomGridView* master = GridView()->MasterGridView();
  return master && master->ViewInfo()->IsInternalUse();
}

bool TcxCustomGridViewInfo::GetVisible() {
  if (IsInternalUse() || FSizeCalculating) return false;
  data::TcxCustomDataController* dc = DataController();
  return !(dc && dc->IsDataLoading());
}

bool TcxCustomGridViewInfo::SiteCanBeClipped() { return GridView()->IsDetail() && FSite && FSite->HandleAllocated(); }

// Decides between taking the site off its parent and just hiding its window. Without a grid, or
// with the view being destroyed, nothing holds it back. Otherwise the site stays parented while it
// has the focus or contains the site of the focused view, as with a focused detail inside this
// master.
bool TcxCustomGridViewInfo::CanHideSite() {
  TcxCustomGrid* grid = Control();
  if (!grid || GridView()->IsDestroyingView()) return true;
  if (!FAllowHideSite || FSite->Focused()) return false;
  TcxCustomGridView* focused = grid->FocusedView();
  return !focused || !focused->Site() || !FSite->ContainsControl(focused->Site());
}

// The site of a detail lies inside the site of its master, and a top view's site lies directly on
// the grid.
ui::TWinControl* TcxCustomGridViewInfo::GetSiteParent() {
  if (TcxCustomGridView* master = GridView()->MasterGridView()) return master->Site();
  return Control();
}

// Does nothing while GetVisible is false, that is in internal use, while measuring, or while data
// is loading. A request to show still ends in hiding if the view itself is not visible.
void TcxCustomGridViewInfo::DoVisibilityChanged(bool AVisible) {
  if (!GetVisible()) return;
  FVisibilityChanging = true;
  TryFinally([&] { VisibilityChanged(AVisible && GridView()->Visible()); },
             [this] { FVisibilityChanging = false; });
}

void TcxCustomGridViewInfo::VisibilityChanged(bool AVisible) {
  UpdateMousePos();
  if (AVisible) {
    if (SiteCanBeClipped()) FSite->CheckClipping();
    FSite->SetParent(GetSiteParent());
  } else if (CanHideSite()) {
    FSite->SetParent(nullptr);
  } else {
    FSite->HideWindow();
  }
}

// Remembers the layout for a later TakeLayoutKeptSite. Without a window, or with a parked site,
// there is nothing to compare with and the note is marked as not taken.
void TcxCustomGridViewInfo::NoteLayout() {
  FLayoutNoted = FSite && FSite->HandleAllocated() && !FSite->IsParked();
  if (!FLayoutNoted) return;
  FNotedSiteBounds = FSite->BoundsRect();
  FNotedClientBounds = FSite->ClientBounds();
}

// Drops the note and reports that no partial invalidation was done.
bool TcxCustomGridViewInfo::InvalidateLayoutChanges() {
  FLayoutNoted = false;
  return false;
}

// Tells whether the site has the same outer and client bounds as when NoteLayout ran, and holds
// nothing but scroll bars. The note is used up by asking: a second call without a new NoteLayout
// gives false.
bool TcxCustomGridViewInfo::TakeLayoutKeptSite() {
  const bool noted = FLayoutNoted;
  FLayoutNoted = false;
  return noted && FSite->HandleAllocated() && !FSite->IsParked() && FSite->BoundsRect() == FNotedSiteBounds &&
         FSite->ClientBounds() == FNotedClientBounds && FSite->HoldsOnlyScrollBars();
}

void TcxCustomGridViewInfo::UpdateMousePos() {
  // A parked site keeps the last known mouse position.
  if (FSite->IsParked()) return;
  if (FSite->HandleAllocated() && !FSite->IsDesigning()) {
    win::POINT p{};
    win::GetCursorPos(&p);
    FMousePos = FSite->ScreenToClient(TPoint{p.x, p.y});
  } else {
    // Without a window, or at design time, the mouse is put at a point far outside any layout, so
    // that no cell appears to be under it.
    FMousePos = TPoint{INT_MAX, INT_MAX};
  }
}

// Looks from the top down: first an open customization form, then the design selector, then the
// view's own DoGetHitTest.
TcxCustomGridHitTest* TcxCustomGridViewInfo::GetHitTest(const TPoint& P) {
  // An open customization form covers what lies under it.
  TcxCustomGridController* controller = GridView()->Controller();
  TcxGridSite* site = GetSite();
  if (controller && site && site->HandleAllocated())
    if (TcxCustomGridCustomizationForm* form = controller->CustomizationForm();
        form && form->HandleAllocated() && win::IsWindowVisible(form->Handle())) {
      // P is in site coordinates and the form's bounds are compared on the screen, so the point is
      // converted first. The right and bottom edges do not belong to the form.
      const TPoint screen = site->ClientToScreen(P);
      const TRect r = form->BoundsRect();
      if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) {
        auto* hitTest = TcxCustomGridHitTest::Instance<TcxGridCustomizationFormHitTest>(P);
        InitHitTest(hitTest);
        return hitTest;
      }
    }
  if (FDesignSelectorViewInfo)
    if (TcxCustomGridHitTest* result = FDesignSelectorViewInfo->GetHitTest(P)) return result;
  return DoGetHitTest(P);
}

// Answers with a hit test that stands for no particular place, so callers get an object and not
// null.
TcxCustomGridHitTest* TcxCustomGridViewInfo::DoGetHitTest(const TPoint& P) {
  auto* hitTest = TcxCustomGridHitTest::Instance<TcxGridViewNoneHitTest>(P);
  InitHitTest(hitTest);
  return hitTest;
}

void TcxCustomGridViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  AHitTest->SetViewInfo(nullptr);
  if (auto* viewHitTest = AHitTest->AsViewHitTest()) viewHitTest->GridView = GridView();
}

// ---- the design selector ------------------------------------------------------------------

TcxGridDesignSelectorViewInfo::TcxGridDesignSelectorViewInfo(TcxCustomGridViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo) {}

TcxGridDesignSelectorViewInfo::~TcxGridDesignSelectorViewInfo() = default;

void TcxGridDesignSelectorViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // The inherited call comes first because the corners below are taken from Bounds.
  TcxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // The triangle with corners at the top-left, top-right and bottom-left.
  const gdi::POINT corners[3] = {{Bounds.left, Bounds.top}, {Bounds.right, Bounds.top}, {Bounds.left, Bounds.bottom}};
  FRegion = std::make_unique<core::TcxRegion>(gdi::CreatePolygonRgn(corners, 3, gdi::WINDING));
}

// Tests the triangle and not the rectangle: in bounds of 16 by 16 at the origin, point 2,2 hits
// and point 14,14 does not. Before the first Calculate there is no region and nothing hits.
bool TcxGridDesignSelectorViewInfo::HasPoint(const TPoint& P) { return FRegion && FRegion->PtInRegion(P); }

void TcxGridDesignSelectorViewInfo::GetViewParams(core::TcxViewParams& AParams) {
  // The designer's selection is never shown here (no designer exists), so
  // only the hot state picks the colours.
  const bool hot = State() != TcxGridCellState::gcsNone;
  AParams.Color = core::dxGetNearestColor(hot ? ui::TColor(0x68B7F9) : ui::TColor(0x8DD5FF));
  AParams.TextColor = core::dxGetNearestColor(ui::TColor(0x3695F2));
}

// ---- the cache ----------------------------------------------------------------------------

TcxCustomGridViewInfoCache::~TcxCustomGridViewInfoCache() { FreeItems(); }

// Puts the item on its owner's list of assigned items, once: the flag stops a second entry until
// UnassignValues takes the item off again.
void TcxCustomGridViewInfoCacheItem::ValuesAssigned() {
  if (FListedAssigned || !FOwner->ListsAssignedItems()) return;
  FListedAssigned = true;
  FOwner->FAssignedItems.push_back(this);
}

// FMadeItems owns the items, while FAssignedItems and FItems hold plain pointers to them. Both are
// therefore cleaned before the owners are released. Just the slots of made items are reset, so the
// cost depends on the items made and not on the record count.
void TcxCustomGridViewInfoCache::FreeItems() {
  FAssignedItems.clear();
  for (const auto& item : FMadeItems) FItems[static_cast<size_t>(item->Index())] = nullptr;
  FMadeItems.clear();
}

void TcxCustomGridViewInfoCache::SetCount(int AValue) {
  // Has to come before the resize, because FreeItems finds each slot by the item's old index.
  FreeItems();
  FItems.assign(static_cast<size_t>(std::max(AValue, 0)), nullptr);
}

// Makes the item on first use and returns the same one from then on. An index out of range throws;
// a negative one does too, since it becomes a huge unsigned value.
TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::Items(int AIndex) {
  TcxCustomGridViewInfoCacheItem*& slot = FItems.at(static_cast<size_t>(AIndex));
  if (!slot) {
    FMadeItems.emplace_back(CreateItem(AIndex));
    slot = FMadeItems.back().get();
  }
  return slot;
}

// Unlike Items, this makes nothing: it gives null both for a slot not yet filled and for an index
// out of range.
TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::FindItem(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FItems[static_cast<size_t>(AIndex)];
}

// Clears the values of this view's items and, unless AKeepMaster is set, those of the master
// records above it. A call that comes back to this cache while it is at work returns at once.
void TcxCustomGridViewInfoCache::UnassignValues(bool AKeepMaster) {
  if (FUnassigningValues) return;
  FUnassigningValues = true;
  TryFinally(
      [&] {
        if (ListsAssignedItems()) {
          // An item assigned again while the others are unassigned lists
          // itself anew.
          std::vector<TcxCustomGridViewInfoCacheItem*> assigned;
          assigned.swap(FAssignedItems);
          for (TcxCustomGridViewInfoCacheItem* item : assigned) {
            // The flag is reset before the values are cleared; otherwise an item assigned again
            // during the call would take itself for listed and be missed next time.
            item->FListedAssigned = false;
            item->UnassignValues(AKeepMaster);
          }
        } else {
          for (const auto& item : FMadeItems) item->UnassignValues(AKeepMaster);
        }
        if (AKeepMaster) return;
        TcxCustomGridView* detail = GridView();
        // Climbs the master chain to the top view. At each step it clears the one master record
        // that holds the detail, and then that master becomes the detail for the next step. A
        // detail without a record, or with one beyond the cache's count, is skipped but the climb
        // goes on.
        for (TcxCustomGridView* master = detail->MasterGridView(); master;
             detail = master, master = master->MasterGridView()) {
          const int record = detail->MasterRecordIndex();
          TcxCustomGridViewInfoCache* cache = master->ViewInfoCache();
          if (record != -1 && cache && record < cache->Count()) cache->Items(record)->UnassignValues(false);
        }
      },
      [this] { FUnassigningValues = false; });
}

}  // namespace grid
