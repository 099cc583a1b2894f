/*
 * Paints through a wrapped platform canvas and keeps that canvas, its device context and the clip
 * in step. Clip regions are held in logical coordinates: they are shifted by the context's origin
 * when read from it and shifted back when selected into it. Saved contexts, object states and
 * clips sit on stacks, so saves and restores must pair up, last one first. Frames and edges mostly
 * come down to filled strips, which can also be cut out of the clip so that later painting leaves
 * them alone. Shared canvases and brushes are made on request in one state object and freed
 * together at finalization.
 */
#include "lib/core/cxGraphics.h"

#include <algorithm>
#include <array>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxDIBHelpers.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/rtl/mathutil.h"
#include "platform/win/constants.h"
#include "platform/win/paint.h"

namespace core {

namespace {

// Right and bottom of the region that stands for "no clip", in device pixels because it is set
// before any shift by the origin. Restoring such a saved clip selects this rectangle as a real
// clip.
constexpr int kNoClipExtent = 30000;
// Limits the font mapper to TrueType fonts, which can be drawn at an angle where raster fonts may
// not.
constexpr gdi::BYTE kTrueTypeOnlyPrecision = 7;

int RegionMode(TcxRegionOperation operation) {
  switch (operation) {
    case roSet: return gdi::RGN_COPY;
    case roAdd: return gdi::RGN_OR;
    case roSubtract: return gdi::RGN_DIFF;
    case roIntersect: return gdi::RGN_AND;
  }
  return gdi::RGN_COPY;
}

TPoint Sub(const TPoint& a, const TPoint& b) { return TPoint{a.x - b.x, a.y - b.y}; }
TPoint Add(const TPoint& a, const TPoint& b) { return TPoint{a.x + b.x, a.y + b.y}; }
// Turned rectangles, with right before left or bottom before top, count as empty along with those
// of zero size.
bool IsEmptyRect(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Unit state: the shared canvases and brushes.
struct GraphicsUnitState {
  // Set by finalization and cleared by initialization; while it is set the shared getters create
  // nothing.
  bool finalized = false;
  TcxScreenCanvas* screenCanvas = nullptr;
  TcxPaintCanvas* paintCanvas = nullptr;
  // Indexed by system colour number; a slot stays null until that colour is first asked for.
  std::array<ui::TBrush*, gdi::SYS_COLOR_COUNT> systemBrushes{};
  ui::TBrush* halfToneBrush = nullptr;
  // The pattern handed to halfToneBrush. It is kept here so that finalization can free it after
  // the brush.
  ui::TBitmap* halfToneBitmap = nullptr;
};
// Reachable for the program's whole life: freed by cxGraphicsFinalization,
// never by static destruction (the window system may be gone by then).
GraphicsUnitState& State() {
  static GraphicsUnitState* state = new GraphicsUnitState;
  return *state;
}

}  // namespace

// ---- resolution ----------------------------------------------------------------------

TSize cxGetPixelsPerInch() {
  // A null window gives the context of the whole screen, which has to be released once both values
  // are read.
  gdi::HDC dc = win::GetDC(nullptr);
  const TSize result{gdi::GetDeviceCaps(dc, gdi::LOGPIXELSX), gdi::GetDeviceCaps(dc, gdi::LOGPIXELSY)};
  win::ReleaseDC(nullptr, dc);
  return result;
}

// 96 is the resolution at which values pass unchanged; at 144 a value of 10 becomes 10 * 144 / 96
// = 15.
int cxGetValueCurrentDPI(int value) { return rtl::MulDiv(value, cxGetCurrentDPI(), 96); }
TPoint cxGetValueCurrentDPI(const TPoint& value) {
  return TPoint{cxGetValueCurrentDPI(value.x), cxGetValueCurrentDPI(value.y)};
}
TSize cxGetValueCurrentDPI(const TSize& value) {
  return TSize{cxGetValueCurrentDPI(value.cx), cxGetValueCurrentDPI(value.cy)};
}
// Edges are scaled, not the size, so rectangles that touch still touch afterwards. The width may
// differ by a pixel from the width scaled alone: at 144, with halves rounded up, edges 1 and 2
// become 2 and 3, a width of 1, while a width of 1 by itself becomes 2.
TRect cxGetValueCurrentDPI(const TRect& value) {
  return TRect{cxGetValueCurrentDPI(value.left), cxGetValueCurrentDPI(value.top),
               cxGetValueCurrentDPI(value.right), cxGetValueCurrentDPI(value.bottom)};
}

// ---- TcxRegion ---------------------------------------------------------------------------

TcxRegion::TcxRegion() : FHandle(gdi::CreateRectRgn(0, 0, 0, 0)) {}
TcxRegion::TcxRegion(gdi::HRGN handle) : FHandle(handle) {}
TcxRegion::TcxRegion(const TRect& bounds) : FHandle(gdi::CreateRectRgnIndirect(&bounds)) {}
TcxRegion::TcxRegion(int left, int top, int right, int bottom)
    : FHandle(gdi::CreateRectRgn(left, top, right, bottom)) {}
TcxRegion::~TcxRegion() { DestroyHandle(); }

// The handle is cleared after deletion, so calling this early and again from the destructor
// deletes it once.
void TcxRegion::DestroyHandle() {
  if (FHandle) gdi::DeleteObject(FHandle);
  FHandle = nullptr;
}

// CombineRgn writes into an existing region, so FHandle must be valid even for roSet. A plain copy
// has one source, hence the null second one; the other operations take this region as the first
// operand, which matters for roSubtract.
void TcxRegion::DoCombine(gdi::HRGN regionHandle, TcxRegionOperation operation) {
  if (operation == roSet)
    gdi::CombineRgn(FHandle, regionHandle, nullptr, gdi::RGN_COPY);
  else
    gdi::CombineRgn(FHandle, FHandle, regionHandle, RegionMode(operation));
}

// With destroyRegion left at its default the argument must be a heap object that the caller gives
// up. It must not be null, since its handle is read straight away.
void TcxRegion::Combine(TcxRegion* region, TcxRegionOperation operation, bool destroyRegion) {
  DoCombine(region->Handle(), operation);
  if (destroyRegion) region->Free();
}

void TcxRegion::Combine(const TRect& r, TcxRegionOperation operation) {
  gdi::HRGN rgn = gdi::CreateRectRgnIndirect(&r);
  DoCombine(rgn, operation);
  gdi::DeleteObject(rgn);
}

// Null equals nothing, not even an empty region. Two empty regions are matched before the handles
// are compared.
bool TcxRegion::IsEqual(TcxRegion* region) const {
  if (!region) return false;
  return (IsEmpty() && region->IsEmpty()) || IsEqual(region->Handle());
}

bool TcxRegion::IsEqual(gdi::HRGN regionHandle) const {
  return gdi::EqualRgn(FHandle, regionHandle) != 0;
}

void TcxRegion::Offset(int dx, int dy) { gdi::OffsetRgn(FHandle, dx, dy); }
bool TcxRegion::PtInRegion(int x, int y) const { return gdi::PtInRegion(FHandle, x, y) != 0; }

bool TcxRegion::IsEmpty() const {
  TRect r;
  return gdi::GetRgnBox(FHandle, &r) == gdi::NULLREGION;
}

TRect TcxRegion::BoundsRect() const {
  TRect r;
  gdi::GetRgnBox(FHandle, &r);
  return r;
}

bool cxPtInRegion(gdi::HRGN region, const TPoint& p) { return gdi::PtInRegion(region, p.x, p.y) != 0; }

// ---- TcxCanvas ----------------------------------------------------------------------------

TcxCanvas::TcxCanvas(ui::TCanvas* canvas) : FCanvas(canvas) {}

TcxCanvas::~TcxCanvas() {
  // Frees clips that were saved but not restored. Spare regions and object states free themselves,
  // while saved device contexts are not restored here.
  for (TcxRegion* region : FSavedRegions) region->Free();
}

// Swaps the pointer alone: the old canvas is not freed and the save stacks stay as they are, so
// open saves should be restored before the swap.
void TcxCanvas::SetCanvas(ui::TCanvas* value) { FCanvas = value; }

TPoint TcxCanvas::ViewportOrg() {
  TPoint p{};
  gdi::GetViewportOrgEx(Handle(), &p);
  return p;
}

// A logical point maps to itself minus the window origin plus the viewport origin. With viewport
// (10, 10) and window origin (3, 0), logical (0, 0) lands on device (7, 10).
TPoint TcxCanvas::GetDCOrigin() { return Sub(ViewportOrg(), GetWindowOrg()); }

TPoint TcxCanvas::GetWindowOrg() {
  TPoint p{};
  gdi::GetWindowOrgEx(Handle(), &p);
  return p;
}

void TcxCanvas::DoSetWindowOrg(const TPoint& p) { gdi::SetWindowOrgEx(Handle(), p.x, p.y, nullptr); }

void TcxCanvas::Line(int x1, int y1, int x2, int y2) {
  MoveTo(x1, y1);
  LineTo(x2, y2);
}

void TcxCanvas::BeginPath() { gdi::BeginPath(Handle()); }
void TcxCanvas::EndPath() { gdi::EndPath(Handle()); }

void TcxCanvas::ExcludeClipRect(const TRect& r) {
  gdi::ExcludeClipRect(Handle(), r.left, r.top, r.right, r.bottom);
}

void TcxCanvas::IntersectClipRect(const TRect& r) {
  gdi::IntersectClipRect(Handle(), r.left, r.top, r.right, r.bottom);
}

// True as soon as some part of the rectangle lies within the clip; RectFullyVisible is the
// stricter test.
bool TcxCanvas::RectVisible(const TRect& r) { return gdi::RectVisible(Handle(), &r) != 0; }

void TcxCanvas::SetBrushColor(TColor value) {
  Brush()->SetColor(value);
}

// The lock taken here is held until the matching RestoreDC. The handle is stored with the save
// index because the index means something for that context alone, and the canvas may hold another
// by then.
void TcxCanvas::SaveDC() {
  FCanvas->Lock();
  gdi::HDC dc = Handle();
  FSavedDCs.push_back(TcxDCState{dc, gdi::SaveDC(dc)});
}

// Does nothing without a save. The canvas gets the saved handle back first, so that canvas and
// context agree when the context's state returns; the lock from SaveDC is released last.
void TcxCanvas::RestoreDC() {
  if (FSavedDCs.empty()) return;
  const TcxDCState state = FSavedDCs.back();
  FSavedDCs.pop_back();
  FCanvas->SetHandle(state.Handle);
  gdi::RestoreDC(state.Handle, state.SavedDC);
  FCanvas->Unlock();
}

// The context's own save does not cover the canvas's font, brush and pen objects, so copies of
// their values are stacked beside it. This also takes one SaveDC entry, so SaveDC and SaveState
// calls must be unwound in strict reverse order.
void TcxCanvas::SaveState() {
  SaveDC();
  TcxCanvasState state;
  state.Font = std::make_unique<ui::TFont>();
  state.Font->Assign(Font());
  state.Brush = std::make_unique<ui::TBrush>();
  state.Brush->Assign(Brush());
  state.Pen = std::make_unique<ui::TPen>();
  state.Pen->Assign(Pen());
  FSavedStates.push_back(std::move(state));
}

void TcxCanvas::RestoreState() {
  if (FSavedStates.empty()) return;
  {
    // The inner block frees the copies before the device context is restored, undoing SaveState in
    // reverse.
    TcxCanvasState state = std::move(FSavedStates.back());
    FSavedStates.pop_back();
    Font()->Assign(state.Font.get());
    Brush()->Assign(state.Brush.get());
    Pen()->Assign(state.Pen.get());
  }
  RestoreDC();
}

void TcxCanvas::SaveClipRegion() {
  // Without a spare region a new one is made; otherwise a spare is taken over and overwritten with
  // the current clip. Both ways store the clip in logical coordinates.
  if (FSpareRegions.empty()) {
    FSavedRegions.push_back(GetClipRegion());
    return;
  }
  TcxRegion* region = FSpareRegions.back().release();
  FSpareRegions.pop_back();
  FSavedRegions.push_back(region);
  ReadClipRegion(region, true);
}

void TcxCanvas::RestoreClipRegion() {
  if (FSavedRegions.empty()) return;
  // Holds the region until it joins the spares; with eight spares already kept it is freed on
  // return.
  std::unique_ptr<TcxRegion> region(FSavedRegions.back());
  FSavedRegions.pop_back();
  // Not destroying the region lets it be reused. It is placed by the origin in force now, so the
  // window origin must be the one at the save for the same device pixels to come back.
  SetClipRegion(region.get(), roSet, false);
  // Nesting seldom goes deeper than a few levels.
  if (FSpareRegions.size() < 8) FSpareRegions.push_back(std::move(region));
}

TcxRegion* TcxCanvas::GetClipRegion(bool considerOrigin) {
  // GetClipRgn fills an existing region and makes none, so an empty one has to be there first.
  auto* region = new TcxRegion(0, 0, 0, 0);
  ReadClipRegion(region, considerOrigin);
  return region;
}

void TcxCanvas::ReadClipRegion(TcxRegion* ARegion, bool considerOrigin) {
  // A result of 1 means a clip was copied. No clip and a failed call both yield the large default
  // rectangle.
  if (gdi::GetClipRgn(Handle(), ARegion->Handle()) != 1)
    gdi::SetRectRgn(ARegion->Handle(), 0, 0, kNoClipExtent, kNoClipExtent);
  if (considerOrigin) {
    const TPoint origin = DCOrigin();
    // From device to logical coordinates: with origin (5, 0) a clip spanning device x 5 to 25
    // becomes 0 to 20.
    if (origin.x != 0 || origin.y != 0) ARegion->Offset(-origin.x, -origin.y);
  }
}

void TcxCanvas::SetClipRegion(TcxRegion* region, TcxRegionOperation operation, bool destroyRegion,
                              bool considerOrigin) {
  // The other operations are worked out on a copy of the current clip, which is then selected
  // through this same method with roSet and freed there. The destroyRegion flag is passed to
  // Combine, so the caller's region is freed once.
  if (operation != roSet) {
    TcxRegion* clip = GetClipRegion(considerOrigin);
    clip->Combine(region, operation, destroyRegion);
    SetClipRegion(clip, roSet, true, considerOrigin);
    return;
  }
  const TPoint origin = considerOrigin ? DCOrigin() : TPoint{};
  const bool moved = origin.x != 0 || origin.y != 0;
  if (moved) region->Offset(origin);
  // Selecting copies the region into the context, so it may be freed or moved back straight after.
  gdi::SelectClipRgn(Handle(), region->Handle());
  if (destroyRegion)
    region->Free();
  else if (moved)
    region->Offset(-origin.x, -origin.y);
}

bool TcxCanvas::RectFullyVisible(const TRect& r) {
  std::unique_ptr<TcxRegion> clip(GetClipRegion());
  // The clip cut down to the rectangle equals the whole rectangle only when nothing of it is
  // clipped away. Working on a copy leaves the context's clip unchanged.
  clip->Combine(r, roIntersect);
  TcxRegion whole(r);
  gdi::HDC dc = Handle();
  return clip->IsEqual(&whole) && gdi::PtVisible(dc, r.left, r.top) &&
         gdi::PtVisible(dc, r.right, r.bottom);
}

TcxRegion* TcxCanvas::PathToRegion(bool considerOrigin) {
  // The path must have been closed by EndPath, and the conversion uses it up. The region comes
  // back in device coordinates, hence the shift below.
  auto* region = new TcxRegion(gdi::PathToRegion(Handle()));
  if (considerOrigin) {
    const TPoint origin = DCOrigin();
    region->Offset(-origin.x, -origin.y);
  }
  return region;
}

void TcxCanvas::FillRect(const TRect& r, TColor color) {
  // clNone paints nothing, while clDefault paints with the brush as it stands. Other colours stay
  // in the brush after the call.
  if (color == ui::clNone) return;
  if (color != ui::clDefault) SetBrushColor(color);
  FCanvas->FillRect(r);
}

namespace {

// The tiles of columns AFirstCol..ALastCol of a bitmap's w x h picture, one
// row of them copied from the bitmap into a strip of its own kind (the
// source's colours and background, so each pixel copies on as the
// bitmap's own would), then each row of tiles within R copied from the
// strip at once: a long narrow fill takes a few copies instead of one a
// tile. False when no strip could be made (nothing is drawn then).
bool fillRowsFromStrip(gdi::HDC ADst, gdi::HDC ASrc, const TRect& R, int w, int h, int AFirstCol, int ALastCol,
                       int AFirstRow, int ALastRow) {
  // Computed in 64 bits so that a huge column range cannot overflow before the limit is checked.
  // Columns 2 to 6 of a 10-pixel tile give 5 * 10 = 50.
  const long long stripWidth = static_cast<long long>(ALastCol - AFirstCol + 1) * w;
  if (stripWidth <= 0 || stripWidth > 1 << 16) return false;
  const int width = static_cast<int>(stripWidth);
  // Two strips, each doubled from the other: a copy within one surface
  // would go through a copy of the whole of it.
  struct Strip {
    gdi::HDC DC = nullptr;
    gdi::HBITMAP Bitmap = nullptr;
    gdi::HGDIOBJ Old = nullptr;
    ~Strip() {
      // A bitmap cannot be deleted while selected, so the old one goes back first. The null checks
      // let an early return clean up a half-made strip.
      if (Old) gdi::SelectObject(DC, Old);
      if (Bitmap) gdi::DeleteObject(Bitmap);
      if (DC) gdi::DeleteDC(DC);
    }
  } strips[2];
  for (Strip& strip : strips) {
    strip.DC = gdi::CreateCompatibleDC(ASrc);
    if (!strip.DC) return false;
    // Made from the source context, because a fresh memory context holds a monochrome bitmap and
    // would give a monochrome strip.
    strip.Bitmap = gdi::CreateCompatibleBitmap(ASrc, width, h);
    if (!strip.Bitmap) return false;
    strip.Old = gdi::SelectObject(strip.DC, strip.Bitmap);
    gdi::SetBkColor(strip.DC, gdi::GetBkColor(ASrc));
  }
  gdi::BitBlt(strips[0].DC, 0, 0, w, h, ASrc, 0, 0, gdi::SRCCOPY);
  int full = 0;  // the strip that holds `done` pixels of tiles
  // The filled width doubles with each pass and the last pass takes what is left. For w = 10 and
  // width = 50, done goes 10, 20, 40, 50, with 10, 20 and 10 pixels added, and the roles of the
  // strips swap each time; strip 1 ends up full.
  for (int done = w; done < width;) {
    const int more = std::min(done, width - done);
    Strip& from = strips[full];
    Strip& to = strips[1 - full];
    gdi::BitBlt(to.DC, 0, 0, done, h, from.DC, 0, 0, gdi::SRCCOPY);
    gdi::BitBlt(to.DC, done, 0, more, h, from.DC, 0, 0, gdi::SRCCOPY);
    done += more;
    full = 1 - full;
  }
  for (int row = AFirstRow; row <= ALastRow; ++row) {
    const TRect tiles{AFirstCol * w, row * h, AFirstCol * w + width, row * h + h};
    TRect part;
    // Clips the row of tiles to R. The offset of the part within the tiles is where reading starts
    // in the strip, so a cut tile keeps its alignment.
    if (!gdi::IntersectRect(&part, &tiles, &R)) continue;
    gdi::BitBlt(ADst, part.left, part.top, part.right - part.left, part.bottom - part.top, strips[full].DC,
                part.left - tiles.left, part.top - tiles.top, gdi::SRCCOPY);
  }
  return true;
}

}  // namespace

void TcxCanvas::FillRect(const TRect& r, ui::TBitmap* bitmap, bool excludeRect) {
  // An empty rectangle has nothing to paint or to exclude.
  if (IsEmptyRect(r)) return;
  if (bitmap && !bitmap->Empty()) {
    const int w = bitmap->Width(), h = bitmap->Height();
    gdi::HDC dst = Handle();
    // Tiles outside the clip would show nothing: only those within it are
    // copied (a bar's page area repainted where its thumb moved).
    TRect area = r;
    gdi::RECT clip{};
    const int clipKind = gdi::GetClipBox(dst, &clip);
    // With nothing visible the drawing is skipped, but the exclusion the caller asked for is still
    // carried out. If the clip box cannot be read, area stays the whole rectangle.
    if (clipKind == gdi::NULLREGION || (clipKind != gdi::ERROR && !gdi::IntersectRect(&area, &r, &clip))) {
      if (excludeRect) SetClipRegion(new TcxRegion(r), roSubtract);
      return;
    }
    // Tiles are aligned so that logical (0, 0) is a tile corner.
    const int firstCol = area.left / w, lastCol = area.right / w - (area.right % w == 0 ? 1 : 0);
    // Bottom is exclusive, so an exact multiple does not open another row. With h = 8, an area
    // from 10 to 24 takes rows 1 and 2, while one ending at 25 takes row 3 as well.
    const int firstRow = area.top / h, lastRow = area.bottom / h - (area.bottom % h == 0 ? 1 : 0);
    gdi::HDC src = bitmap->SourceDC();
    // Four tiles across or more: a row of tiles at a time.
    const bool byRows =
        lastCol - firstCol >= 3 && fillRowsFromStrip(dst, src, area, w, h, firstCol, lastCol, firstRow, lastRow);
    // Also reached when the strips could not be made; they fail before anything reaches the
    // target, so no tile is drawn twice.
    if (!byRows) {
      for (int c = firstCol; c <= lastCol; ++c)
        for (int row = firstRow; row <= lastRow; ++row) {
          const TRect tile{c * w, row * h, c * w + w, row * h + h};
          TRect part;
          if (!gdi::IntersectRect(&part, &tile, &area)) continue;
          gdi::BitBlt(dst, part.left, part.top, part.right - part.left, part.bottom - part.top, src,
                      part.left - tile.left, part.top - tile.top, gdi::SRCCOPY);
        }
    }
  } else {
    // Without a bitmap the current brush fills the rectangle, which is how the frame methods use
    // this overload.
    FCanvas->FillRect(r);
  }
  // Later painting under the same clip leaves the filled area alone. SetClipRegion frees the new
  // region.
  if (excludeRect) SetClipRegion(new TcxRegion(r), roSubtract);
}

// The colour goes into the brush even when a bitmap is painted, and it stays there. The font and
// text colour in the parameters are not used.
void TcxCanvas::FillRect(const TRect& r, const TcxViewParams& params, bool excludeRect) {
  Brush()->SetColor(params.Color);
  FillRect(r, params.Bitmap, excludeRect);
}

namespace {

// The strips of a frame in the order left, right, top, bottom.
template <class F>
void ForEachFrameStrip(const TRect& r, int w, TcxBorders borders, F&& f) {
  // Strips are cut off at the opposite edge: a width of 5 in a rectangle 3 wide gives a strip 3
  // wide. Side strips run the full height and the others the full width, so they overlap at the
  // corners.
  if (borders.contains(bLeft)) f(TRect{r.left, r.top, std::min(r.left + w, r.right), r.bottom});
  if (borders.contains(bRight)) f(TRect{std::max(r.right - w, r.left), r.top, r.right, r.bottom});
  if (borders.contains(bTop)) f(TRect{r.left, r.top, r.right, std::min(r.top + w, r.bottom)});
  if (borders.contains(bBottom)) f(TRect{r.left, std::max(r.bottom - w, r.top), r.right, r.bottom});
}

}  // namespace

void TcxCanvas::FrameRect(const TRect& r, TColor color, int lineWidth, TcxBorders borders,
                          bool excludeFrame) {
  if (IsEmptyRect(r) || color == ui::clNone) return;
  if (color != ui::clDefault) SetBrushColor(color);
  // A null bitmap makes each strip a fill with the brush set above. With excludeFrame a strip
  // leaves the clip once painted, so the next one does not touch the shared corner again.
  ForEachFrameStrip(r, lineWidth, borders,
                    [&](const TRect& strip) { FillRect(strip, nullptr, excludeFrame); });
}

void TcxCanvas::ExcludeFrameRect(const TRect& r, int lineWidth, TcxBorders borders) {
  ForEachFrameStrip(r, lineWidth, borders,
                    [&](const TRect& strip) { SetClipRegion(new TcxRegion(strip), roSubtract); });
}

void TcxCanvas::Rectangle(TRect r, const TcxViewParams& params, TcxBorders borders, TColor borderColor,
                          int lineWidth, bool excludeRect) {
  // The background is pulled in on the bordered sides so that it does not cover the frame. For (0,
  // 0, 20, 10) with left and top borders 2 wide, the fill covers (2, 2, 20, 10). A frame that
  // leaves no room gives an empty rectangle, which FillRect ignores.
  if (!borders.empty()) {
    FrameRect(r, borderColor, lineWidth, borders, excludeRect);
    if (borders.contains(bLeft)) r.left += lineWidth;
    if (borders.contains(bTop)) r.top += lineWidth;
    if (borders.contains(bRight)) r.right -= lineWidth;
    if (borders.contains(bBottom)) r.bottom -= lineWidth;
  }
  FillRect(r, params, excludeRect);
}

void TcxCanvas::DrawComplexFrame(const TRect& r, TColor leftTopColor, TColor rightBottomColor,
                                 TcxBorders borders, int borderWidth) {
  // The order settles the corners: right and bottom come last, so with all sides drawn the top
  // right and bottom left corners take rightBottomColor. A side whose colour is clNone is left
  // out.
  if (borders.contains(bLeft)) FillRect(TRect{r.left, r.top, r.left + borderWidth, r.bottom}, leftTopColor);
  if (borders.contains(bTop)) FillRect(TRect{r.left, r.top, r.right, r.top + borderWidth}, leftTopColor);
  if (borders.contains(bRight))
    FillRect(TRect{r.right - borderWidth, r.top, r.right, r.bottom}, rightBottomColor);
  if (borders.contains(bBottom))
    FillRect(TRect{r.left, r.bottom - borderWidth, r.right, r.bottom}, rightBottomColor);
}

// Draws one ring, a pixel wide. A full two-pixel edge takes an outer call and then an inner one on
// the rectangle shrunk by a pixel. Sunken puts the dark colour at the left and top, raised at the
// right and bottom.
void TcxCanvas::DrawEdge(const TRect& r, bool sunken, bool outer, TcxBorders borders) {
  TColor leftTop, rightBottom;
  if (sunken) {
    leftTop = outer ? ui::clBtnShadow : ui::cl3DDkShadow;
    rightBottom = outer ? ui::clBtnHighlight : ui::cl3DLight;
  } else {
    leftTop = outer ? ui::cl3DLight : ui::clBtnHighlight;
    rightBottom = outer ? ui::cl3DDkShadow : ui::clBtnShadow;
  }
  // On a plain brush an edge of a rectangle at least a pixel each way is
  // the device context's own edge: the same colours, and the same pixels
  // (the far corners are the bottom and right lines' in both), in one call
  // instead of a brush made, selected and filled per side. A narrower or
  // turned rectangle keeps the strips below, which the fills put right.
  ui::TBrush* brush = Brush();
  if (r.right - r.left >= 1 && r.bottom - r.top >= 1 && !borders.empty() && brush->Bitmap() == nullptr &&
      (brush->Style() == ui::bsSolid || brush->Style() == ui::bsClear)) {
    ui::TCanvas* canvas = FCanvas;
    // The direct platform call bypasses the canvas, so its change notifications are raised by hand
    // before and after.
    if (canvas->OnChanging()) canvas->OnChanging()(canvas);
    const gdi::HDC dc = Handle();
    const gdi::UINT edge = outer ? (sunken ? gdi::BDR_SUNKENOUTER : gdi::BDR_RAISEDOUTER)
                                 : (sunken ? gdi::BDR_SUNKENINNER : gdi::BDR_RAISEDINNER);
    gdi::UINT flags = 0;
    if (borders.contains(bLeft)) flags |= gdi::BF_LEFT;
    if (borders.contains(bTop)) flags |= gdi::BF_TOP;
    if (borders.contains(bRight)) flags |= gdi::BF_RIGHT;
    if (borders.contains(bBottom)) flags |= gdi::BF_BOTTOM;
    gdi::RECT rc = r;
    gdi::DrawEdge(dc, &rc, edge, flags);
    // The canvas's brush as the sides one by one leave it: the last side's colour, selected.
    SetBrushColor(borders.contains(bRight) || borders.contains(bBottom) ? rightBottom : leftTop);
    Handle();
    if (canvas->OnChange()) canvas->OnChange()(canvas);
    return;
  }
  DrawComplexFrame(r, leftTop, rightBottom, borders, 1);
}

void TcxCanvas::DrawFocusRect(const TRect& r) {
  // The platform draws the focus rectangle by exclusive or, so the same call again removes it.
  // Fixed colours keep the two drawings alike; both stay set on the canvas afterwards.
  SetBrushColor(ui::clWhite);
  Font()->SetColor(ui::clBlack);
  Handle();  // selects the font (and its colour) into the device context
  FCanvas->DrawFocusRect(r);
}

void TcxCanvas::DrawFocusRectEx(const TRect& r, TcxBorders borders, bool exclude) {
  if (borders.empty()) return;
  SaveClipRegion();
  // The platform call draws all four sides, so the unwanted ones are clipped away first. For left
  // and right alone the top and bottom strips are excluded, along with the corner pixels they
  // share.
  ExcludeFrameRect(r, 1, cxBordersAll - borders);
  DrawFocusRect(r);
  RestoreClipRegion();
  // Done after the clip is restored; otherwise the restore would undo the exclusion.
  if (exclude) ExcludeFrameRect(r, 1, borders);
}

void TcxCanvas::DrawDesignSelection(const TRect& r, int width) {
  TRect rect = r;
  // Nested focus rectangles, a pixel further in each time: width 3 on (0, 0, 20, 20) ends with (2,
  // 2, 18, 18).
  for (int i = 0; i < width; ++i) {
    DrawFocusRect(rect);
    gdi::InflateRect(&rect, -1, -1);
  }
}

// The destination-invert mode ignores the source, so the canvas can serve as its own. The copy
// mode afterwards is plain copy, whatever it was before.
void TcxCanvas::InvertRect(const TRect& r) {
  SetCopyMode(ui::cmDstInvert);
  CopyRect(r, FCanvas, r);
  SetCopyMode(ui::cmSrcCopy);
}

void TcxCanvas::FillRegion(gdi::HRGN region, TColor color) {
  if (color == ui::clNone) return;
  // Unlike FillRect, clDefault is taken as the colour value it is.
  Brush()->SetColor(color);
  gdi::FillRgn(Handle(), region, Brush()->Handle());
}

void TcxCanvas::FrameRegion(gdi::HRGN region, TColor color, int borderWidth, int borderHeight) {
  if (color == ui::clNone) return;
  Brush()->SetColor(color);
  gdi::FrameRgn(Handle(), region, Brush()->Handle(), borderWidth, borderHeight);
}

// The content is filled first so that the border, drawn inside the region's edge, stays on top.
void TcxCanvas::DrawRegion(gdi::HRGN region, TColor contentColor, TColor borderColor, int borderWidth,
                           int borderHeight) {
  FillRegion(region, contentColor);
  FrameRegion(region, borderColor, borderWidth, borderHeight);
}

// The font is the canvas's own object and not a copy, so later changes to it show through the
// parameters. The Bitmap member is left as it was.
void TcxCanvas::GetParams(TcxViewParams& params) {
  params.Color = Brush()->Color();
  params.Font = Font();
  params.TextColor = Font()->Color();
}

void TcxCanvas::SetParams(const TcxViewParams& params) {
  SetBrushColor(params.Color);
  if (params.Font) SetFont(params.Font);
  // Set after the font, because assigning a font brings that font's own colour with it.
  Font()->SetColor(params.TextColor);
}

void TcxCanvas::SetFontAngle(int value) {
  gdi::LOGFONTW lf = Font()->LogFont();
  // Escapement counts tenths of a degree, so 90 becomes 900. The other attributes come from the
  // present font.
  lf.lfEscapement = value * 10;
  if (value != 0) lf.lfOutPrecision = kTrueTypeOnlyPrecision;
  Font()->SetHandle(gdi::CreateFontIndirectW(&lf));
}

// The canvas keeps the given font afterwards. The height is ascent plus descent without the
// spacing between lines, and 0 if the metrics cannot be read.
int TcxCanvas::FontHeight(ui::TFont* font) {
  SetFont(font);
  gdi::TEXTMETRICW tm{};
  if (!gdi::GetTextMetricsW(Handle(), &tm)) return 0;
  return tm.tmHeight;
}

// Loads the canvas's font, brush and pen from what is selected in the context, so that drawing
// goes on in its style. An object whose full record cannot be read leaves the canvas's counterpart
// as it was.
void TcxCanvas::SynchronizeObjects(ui::TCanvas* canvas, gdi::HDC dc) {
  gdi::LOGFONTW lf{};
  if (gdi::GetObjectW(gdi::GetCurrentObject(dc, gdi::OBJ_FONT), sizeof(lf), &lf) == int(sizeof(lf)))
    canvas->Font()->SetHandle(gdi::CreateFontIndirectW(&lf));
  // The text colour belongs to the context and not to the font record, so it is fetched
  // separately.
  canvas->Font()->SetColor(TColor(gdi::GetTextColor(dc)));

  gdi::LOGBRUSH lb{};
  if (gdi::GetObjectW(gdi::GetCurrentObject(dc, gdi::OBJ_BRUSH), sizeof(lb), &lb) == int(sizeof(lb))) {
    canvas->Brush()->SetColor(TColor(lb.lbColor));
    ui::TBrushStyle style = ui::bsSolid;
    if (lb.lbStyle == gdi::BS_NULL) {
      style = ui::bsClear;
    } else if (lb.lbStyle == gdi::BS_HATCHED && lb.lbHatch <= 5) {
      // Indexed by the platform's hatch number, which the check above keeps within the six
      // entries. Brush styles other than null and these hatches come out as solid.
      static constexpr ui::TBrushStyle hatches[] = {ui::bsHorizontal, ui::bsVertical, ui::bsFDiagonal,
                                                    ui::bsBDiagonal, ui::bsCross, ui::bsDiagCross};
      style = hatches[lb.lbHatch];
    }
    canvas->Brush()->SetStyle(style);
  }

  gdi::LOGPEN lp{};
  if (gdi::GetObjectW(gdi::GetCurrentObject(dc, gdi::OBJ_PEN), sizeof(lp), &lp) == int(sizeof(lp))) {
    canvas->Pen()->SetColor(TColor(lp.lopnColor));
    canvas->Pen()->SetStyle(ui::TPenStyle(lp.lopnStyle & gdi::PS_STYLE_MASK));
    canvas->Pen()->SetWidth(lp.lopnWidth.x);
  }
  // The pen modes in the platform's order, by their raster-2 operation.
  static constexpr int rop2s[16] = {
      gdi::R2_BLACK,       gdi::R2_WHITE,       gdi::R2_NOP,         gdi::R2_NOT,
      gdi::R2_COPYPEN,     gdi::R2_NOTCOPYPEN,  gdi::R2_MERGEPENNOT, gdi::R2_MASKPENNOT,
      gdi::R2_MERGENOTPEN, gdi::R2_MASKNOTPEN,  gdi::R2_MERGEPEN,    gdi::R2_NOTMERGEPEN,
      gdi::R2_MASKPEN,     gdi::R2_NOTMASKPEN,  gdi::R2_XORPEN,      gdi::R2_NOTXORPEN};
  const int rop2 = gdi::GetROP2(dc);
  ui::TPenMode mode = ui::pmCopy;
  // The position in the table is the pen mode's number: R2_COPYPEN stands at index 4 and gives
  // TPenMode(4). Without a match the mode stays pmCopy.
  for (int i = 0; i < 16; ++i)
    if (rop2s[i] == rop2) mode = ui::TPenMode(i);
  canvas->Pen()->SetMode(mode);
}

// Moves pixels between two arrays by computing where each source pixel lands. If the bits cannot
// be read, the bitmap is left unchanged.
void TcxCanvas::RotateBitmap(ui::TBitmap* bitmap, TcxRotationAngle angle, bool flipVertically) {
  if (angle == ra0 && !flipVertically) return;
  TRGBColors source;
  if (!GetBitmapBits(bitmap, source, true)) return;
  const int w = bitmap->Width(), h = bitmap->Height();
  TRGBColors dest(source.size());
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      // Target position for source row i, column j. In a 3 by 2 picture flipped without a turn,
      // row 0, column 1 goes to 1 + 3 * (2 - 1 - 0) = 4, which is row 1, column 1.
      long long index = 0;
      switch (angle) {
        case ra0: index = j + static_cast<long long>(w) * (h - 1 - i); break;
        // Rows of the result are h wide. In a 3 by 2 picture the first pixel goes to 0 + 2 * (3 -
        // 1 - 0) = 4, the start of the last row; with the flip, rows and columns simply trade
        // places.
        case raPlus90:
          index = flipVertically ? i + static_cast<long long>(h) * j : i + static_cast<long long>(h) * (w - 1 - j);
          break;
        // The opposite turn: the first pixel of a 3 by 2 picture goes to 2 * 1 - 0 - 1 = 1, the
        // end of the first row.
        case raMinus90:
          index = flipVertically ? static_cast<long long>(h) * (w - j) - i - 1
                                 : static_cast<long long>(h) * (j + 1) - i - 1;
          break;
        // A half turn reverses the whole array. Combined with the flip, rows keep their place and
        // are mirrored left to right.
        case ra180:
          index = flipVertically ? static_cast<long long>(w) * (i + 1) - j - 1
                                 : static_cast<long long>(w) * (h - i) - j - 1;
          break;
      }
      dest[static_cast<std::size_t>(index)] = source[static_cast<std::size_t>(i) * w + j];
    }
  if (angle == raPlus90 || angle == raMinus90) {
    // Emptied first so that no pixels are carried over into the new shape.
    bitmap->SetSize(0, 0);
    bitmap->SetSize(h, w);
  }
  SetBitmapBits(bitmap, dest, true);
}

// ---- TcxControlCanvas ------------------------------------------------------------------

void TcxControlCanvas::BeginPaint() {
  gdi::HDC dc = Handle();
  // Remembers the window origin the paint starts with; the origin methods below count from it.
  gdi::GetWindowOrgEx(dc, &FOrigin);
  // Moves the brush origin along with the window origin and keeps the old one for EndPaint.
  gdi::SetBrushOrgEx(dc, FOrigin.x, FOrigin.y, &FBrushOrigin);
}

void TcxControlCanvas::EndPaint() {
  gdi::SetBrushOrgEx(Handle(), FBrushOrigin.x, FBrushOrigin.y, nullptr);
  // With a zero base, window origins outside a paint cycle are the context's own.
  FOrigin = TPoint{};
  FBrushOrigin = TPoint{};
}

// Uses the context's real window origin and not the relative one from GetWindowOrg, since clip
// regions must be shifted to true device positions.
TPoint TcxControlCanvas::GetDCOrigin() {
  TPoint windowOrg{};
  gdi::GetWindowOrgEx(Handle(), &windowOrg);
  return Sub(ViewportOrg(), windowOrg);
}

// If painting began at (100, 0) and the context is now at (130, 0), the result is (30, 0).
// DoSetWindowOrg does the reverse, turning (30, 0) into (130, 0).
TPoint TcxControlCanvas::GetWindowOrg() {
  TPoint windowOrg{};
  gdi::GetWindowOrgEx(Handle(), &windowOrg);
  return Sub(windowOrg, FOrigin);
}

void TcxControlCanvas::DoSetWindowOrg(const TPoint& p) {
  const TPoint org = Add(FOrigin, p);
  gdi::SetWindowOrgEx(Handle(), org.x, org.y, nullptr);
}

// ---- screen canvas -------------------------------------------------------------------------

TScreenCanvas::~TScreenCanvas() { FreeHandle(); }

void TScreenCanvas::CreateHandle() {
  // The desktop's device context is the window system's screen DC (the null
  // window); the desktop handle itself is not a window that owns one here.
  FDesktopWindow = nullptr;
  // The lock-update flag allows drawing even while window updates are locked.
  FDeviceContext = win::GetDCEx(nullptr, nullptr, win::DCX_CACHE | win::DCX_LOCKWINDOWUPDATE);
  SetHandle(FDeviceContext);
}

void TScreenCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  // The canvas lets go of the handle before it is released. Clearing the members makes a repeated
  // call, such as the destructor's after Dormant, do nothing.
  SetHandle(nullptr);
  win::ReleaseDC(static_cast<win::HWND>(FDesktopWindow), FDeviceContext);
  FDeviceContext = nullptr;
  FDesktopWindow = nullptr;
}

// The base is built before the member, so it starts with null and gets the real canvas in the
// body.
TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(nullptr), FScreenCanvas(std::make_unique<TScreenCanvas>()) {
  FCanvas = FScreenCanvas.get();
}

TcxScreenCanvas::~TcxScreenCanvas() { FCanvas = nullptr; }

void TcxScreenCanvas::Dormant() { FScreenCanvas->FreeHandle(); }

// ---- paint canvas ----------------------------------------------------------------------------

TcxPaintCanvas::~TcxPaintCanvas() { FSavedStates.clear(); }

// Grows and does not shrink, with at least four slots added: asking for 1 of 0 gives 4, asking for
// 5 of 4 gives 8.
void TcxPaintCanvas::SetCapacity(int value) {
  const int length = static_cast<int>(FSavedStates.size());
  if (length < value) FSavedStates.resize(static_cast<std::size_t>(std::max(value, length + 4)));
}

void TcxPaintCanvas::BeginPaint(gdi::HDC dc) {
  SetCapacity(FCounter + 1);
  // Taken after the growth, which may move the slots.
  TcxPaintCanvasState& state = FSavedStates[static_cast<std::size_t>(FCounter)];
  state.PrevCanvas = FCanvas;
  state.DC = dc;
  // Saved before the new canvas touches the context, so that EndPaint can hand it back as it came.
  state.SaveDC = gdi::SaveDC(dc);
  state.Canvas = std::make_unique<ui::TCanvas>();
  state.Canvas->SetHandle(dc);
  SynchronizeObjects(state.Canvas.get(), dc);
  SetCanvas(state.Canvas.get());
  // Must follow SetCanvas, so that the state saved is that of the canvas for this context.
  SaveState();
  ++FCounter;
}

void TcxPaintCanvas::EndPaint() {
  if (FCounter == 0) return;
  --FCounter;
  // Undoes BeginPaint in reverse while the nested canvas is still the current one. An EndPaint
  // without a begin has already returned above.
  RestoreState();
  TcxPaintCanvasState& state = FSavedStates[static_cast<std::size_t>(FCounter)];
  state.Canvas.reset();
  // Comes after the canvas is gone, so the context's original state is the last thing applied to
  // it.
  if (state.SaveDC != 0) gdi::RestoreDC(state.DC, state.SaveDC);
  SetCanvas(state.PrevCanvas);
  // Clears the slot, which stays allocated for the next BeginPaint at this depth.
  state.PrevCanvas = nullptr;
  state.DC = nullptr;
  state.SaveDC = 0;
}

// ---- shared instances ----------------------------------------------------------------------

TcxScreenCanvas* cxScreenCanvas() {
  GraphicsUnitState& s = State();
  if (!s.screenCanvas && !s.finalized) s.screenCanvas = new TcxScreenCanvas;
  return s.screenCanvas;
}

TcxPaintCanvas* cxPaintCanvas() {
  GraphicsUnitState& s = State();
  if (!s.paintCanvas && !s.finalized) s.paintCanvas = new TcxPaintCanvas;
  return s.paintCanvas;
}

// The brush is shared and freed by finalization, so callers must neither free it nor change its
// colour.
ui::TBrush* cxSystemBrush(int index) {
  GraphicsUnitState& s = State();
  if (index < 0 || index >= gdi::SYS_COLOR_COUNT || s.finalized) return nullptr;
  // A reference to the slot, so the new brush is stored for the next request.
  ui::TBrush*& brush = s.systemBrushes[static_cast<std::size_t>(index)];
  if (!brush) {
    brush = new ui::TBrush;
    brush->SetColor(TColor(ui::clSystemColor | index));
  }
  return brush;
}

ui::TBrush* cxHalfToneBrush() {
  GraphicsUnitState& s = State();
  if (s.finalized) return nullptr;
  if (!s.halfToneBrush) {
    // An 8 x 8 one-bit checkerboard: rows alternate $AA and $55.
    s.halfToneBitmap = new ui::TBitmap(8, 8);
    s.halfToneBitmap->SetPixelFormat(ui::pf1bit);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Column x reads bit 7 - x, so the leftmost pixel is the highest bit. Even rows are white
        // at x = 0, 2, 4, 6 and odd rows at 1, 3, 5, 7.
        const bool set = ((y % 2 == 0) ? (0xAA >> (7 - x)) : (0x55 >> (7 - x))) & 1;
        s.halfToneBitmap->Canvas()->SetPixels(x, y, set ? ui::clWhite : ui::clBlack);
      }
    s.halfToneBrush = new ui::TBrush;
    s.halfToneBrush->SetBitmap(s.halfToneBitmap);
  }
  return s.halfToneBrush;
}

void cxGraphicsInitialization() {
  // A start after a stop makes the shared canvases and brushes again on use.
  State().finalized = false;
  rtl::RegisterClasses({&TcxBitmap::classInfo(), &TcxBitmap32::classInfo()});
}

void cxGraphicsFinalization() {
  GraphicsUnitState& s = State();
  // Set first, so that a request made during the teardown gets null and not a new object.
  s.finalized = true;
  rtl::UnRegisterClasses({&TcxBitmap::classInfo(), &TcxBitmap32::classInfo()});
  cxFreeWorkBitmaps();
  std::unique_ptr<TcxScreenCanvas>(s.screenCanvas).reset();
  std::unique_ptr<TcxPaintCanvas>(s.paintCanvas).reset();
  // The pointers are cleared after freeing so that a later start makes new objects and does not
  // hand out freed ones.
  s.screenCanvas = nullptr;
  s.paintCanvas = nullptr;
  for (ui::TBrush*& brush : s.systemBrushes) {
    std::unique_ptr<ui::TBrush>(brush).reset();
    brush = nullptr;
  }
  // The brush goes before the bitmap it was given as its pattern.
  std::unique_ptr<ui::TBrush>(s.halfToneBrush).reset();
  std::unique_ptr<ui::TBitmap>(s.halfToneBitmap).reset();
  s.halfToneBrush = nullptr;
  s.halfToneBitmap = nullptr;
}

}  // namespace core
