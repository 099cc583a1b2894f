// Device contexts: the DC table, selection, saved states, origins, clipping
// and attributes.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/impl/dc_impl.h"
#include "platform/gdi/region.h"

namespace gdi {
namespace impl {
namespace {

// Keeps a process-wide table that maps handles to device contexts, and implements the calls that
// create, select into, save, clip and query them. Each public call turns its handle into a DC
// through findDC, then reads or changes the DCState in its st member; SaveDC and RestoreDC push
// and pop whole copies of that state. The drawable area is derived on demand by effectiveClip from
// the clip region, the surface size and the visible region. Code that changes the clip or the
// selected bitmap must therefore call invalidateClip before the area is next asked for. The
// table's mutex covers adding, finding and erasing entries, not the fields of a DC.
struct DCTable {
  std::mutex mutex;
  // DCs are held by pointer, so their addresses stay put as the map grows. Bitmap::selectedIn and
  // the DC remembered by each thread in findDC depend on that.
  std::unordered_map<std::uintptr_t, std::unique_ptr<DC>> dcs;
  std::uintptr_t next = 1;
};

// Allocated once and never destroyed, so a call made while static objects are torn down at exit
// still finds a live table and mutex.
DCTable& dcTable() {
  static DCTable* t = new DCTable;
  return *t;
}

// Stays above zero, because SetScreenLogPixels replaces zero and negative values by 96;
// GetDeviceCaps divides by it.
std::atomic<int> gScreenDpi{96};

// Counts deleted DCs: a thread's remembered DC holds while it stays the same
// (handles are never given out twice).
std::atomic<std::uint64_t> gDCDeletions{0};

HDC addDC(std::unique_ptr<DC> dc) {
  DCTable& t = dcTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  // The counter sits above a four-bit tag, so the first handle is 0x1D and the second 0x2D. The
  // counter only goes up, which is what keeps a deleted handle from naming a later DC.
  const std::uintptr_t h = (t.next++ << 4) | 0xD;
  t.dcs.emplace(h, std::move(dc));
  return handleOf<HDC>(h);
}

// The cast to T is unchecked: index has to name a stock object of exactly that type.
template <class T>
Selected<T> selectedStock(int index) {
  HGDIOBJ h = GetStockObject(index);
  return Selected<T>{handleValue(h), held(static_cast<T*>(findObject(h)))};
}

void initDefaults(DC& dc) {
  dc.st.pen = selectedStock<Pen>(BLACK_PEN);
  dc.st.brush = selectedStock<Brush>(WHITE_BRUSH);
  dc.st.font = selectedStock<Font>(SYSTEM_FONT);
}

}  // namespace

// Returns null for a null or unknown handle. A failed lookup is not remembered, so it takes the
// lock again next time.
DC* findDC(HDC h) {
  if (!h) return nullptr;
  // Drawing calls come one after another on the same DC: the last one found
  // is remembered per thread.
  struct Last {
    std::uintptr_t handle = 0;
    DC* dc = nullptr;
    std::uint64_t deletions = 0;
  };
  thread_local Last last;
  const std::uintptr_t v = handleValue(h);
  // Read before the table is searched. If a DC is deleted between this load and the end of the
  // lookup, the remembered count is already out of date and the next call searches again instead
  // of trusting the pointer.
  const std::uint64_t deletions = gDCDeletions.load(std::memory_order_acquire);
  if (last.dc && last.handle == v && last.deletions == deletions) return last.dc;
  DCTable& t = dcTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.dcs.find(v);
  if (it == t.dcs.end()) return nullptr;
  last = Last{v, it->second.get(), deletions};
  return last.dc;
}

// A memory DC draws on its selected bitmap, any other DC on the surface given at creation. Without
// a bitmap the result is an empty surface, which callers have to test for.
Surface DC::surface() {
  if (!memory) return external;
  return st.bitmap.obj ? st.bitmap.obj->surface() : Surface{};
}

SIZE DC::size() const {
  if (!memory) return external.empty() ? SIZE{} : SIZE{external.width, external.height};
  return st.bitmap.obj ? SIZE{st.bitmap.obj->width, st.bitmap.obj->height} : SIZE{};
}

// Passes the end of a write on to the selected bitmap; for a DC over an external surface there is
// nothing to do.
void DC::written() {
  if (memory && st.bitmap.obj) st.bitmap.obj->commit();
}

// Returns the drawable area in surface coordinates, rebuilding it only if neither of two cached
// results fits. The reference is to the cache itself, so a later call after an invalidation can
// change what it shows.
const RegionSet& DC::effectiveClip() {
  if (!clipStale) return clipCache;
  const SIZE sz = size();
  // Only the clip region and the size are compared. The surface origin and visible region are not,
  // which fits their being set in CreateSurfaceDC before the first build; code that changes them
  // later cannot rely on this test.
  const auto madeFromNow = [&](const ClipSource& ASource) {
    if (!ASource.made || ASource.size.cx != sz.cx || ASource.size.cy != sz.cy) return false;
    if (ASource.clip.has_value() != st.clip.has_value()) return false;
    return !st.clip || ASource.clip->equals(*st.clip);
  };
  if (madeFromNow(clipCacheSource)) {
    clipStale = false;
    return clipCache;
  }
  // The current and prior entries trade places, each with its source. Code that alternates between
  // two clips, such as setting one and restoring the other, finds the second here without a
  // rebuild. If this entry does not match either, it is the older one and gets overwritten, while
  // the latest result survives as the prior.
  std::swap(priorClipSource, clipCacheSource);
  swap(priorClipCache, clipCache);
  if (madeFromNow(clipCacheSource)) {
    clipStale = false;
    return clipCache;
  }
  clipCacheSource.made = true;
  clipCacheSource.clip = st.clip;
  clipCacheSource.size = sz;
  // The box remembered by RectVisible belongs to the old contents of this entry and would give
  // wrong answers for the new ones.
  clipCacheSource.insideKnown = false;
  // Starts from the whole surface, so the result never reaches outside it, whatever the regions
  // below contain.
  clipCache.setRect(RECT{0, 0, sz.cx, sz.cy});
  // The regions are copied only to be moved: a window's visible region
  // holds a rectangle per child it leaves out.
  const bool moved = surfaceOrigin.x != 0 || surfaceOrigin.y != 0;
  auto intersectMoved = [&](const RegionSet& ARegion) {
    if (!moved) {
      clipCache.intersect(ARegion);
      return;
    }
    RegionSet c = ARegion;
    c.offset(surfaceOrigin.x, surfaceOrigin.y);
    clipCache.intersect(c);
  };
  if (st.clip) intersectMoved(*st.clip);
  if (visible) intersectMoved(*visible);
  clipStale = false;
  return clipCache;
}

}  // namespace impl

using namespace impl;

HDC CreateCompatibleDC(HDC other) {
  // The other DC is only checked for validity; none of its attributes are taken over.
  if (other && !findDC(other)) return nullptr;
  auto dc = std::make_unique<DC>();
  initDefaults(*dc);
  HBITMAP bmp = defaultBitmap();
  // Set directly because SelectObject needs a handle, and this DC has none until addDC. The
  // bitmap's selectedIn is left alone.
  dc->st.bitmap = Selected<Bitmap>{handleValue(bmp), held(findBitmap(bmp))};
  return addDC(std::move(dc));
}

HDC CreateSurfaceDC(const Surface& surface, POINT origin, HRGN visible) {
  auto dc = std::make_unique<DC>();
  dc->memory = false;
  initDefaults(*dc);
  dc->external = surface;
  dc->surfaceOrigin = origin;
  if (visible) {
    auto r = findRegion(visible);
    // The DC has not been added to the table yet, so returning here simply destroys it.
    if (!r) return nullptr;
    dc->visible = r->set;
  }
  return addDC(std::move(dc));
}

BOOL DeleteDC(HDC h) {
  // Declared outside the locked block so that the DC is destroyed after the mutex is released, and
  // is still alive for the bitmap clean-up below.
  std::unique_ptr<DC> gone;
  {
    DCTable& t = dcTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.dcs.find(handleValue(h));
    if (it == t.dcs.end()) return FALSE;
    gone = std::move(it->second);
    t.dcs.erase(it);
    gDCDeletions.fetch_add(1, std::memory_order_acq_rel);
  }
  // The selected bitmap (and those held by saved states) are free again.
  auto release = [&](const Selected<Bitmap>& b) {
    // A bitmap held by a saved state may since have been selected into another DC; the comparison
    // keeps that DC's claim intact.
    if (b.obj && b.obj->selectedIn == gone.get()) b.obj->selectedIn = nullptr;
  };
  release(gone->st.bitmap);
  for (const DCState& s : gone->saved) release(s.bitmap);
  return TRUE;
}

DWORD GetDCObjectType(HDC h) {
  DC* dc = findDC(h);
  if (!dc) return 0;
  return dc->memory ? OBJ_MEMDC : OBJ_DC;
}

namespace {

// Whether AHandle is the pen, brush or font AState already holds, its
// handle not deleted since: selecting it again changes nothing, and the
// table need not be asked (text output selects the font it finds selected
// and then puts it back, around every cell).
bool holdsAlready(const DCState& AState, std::uintptr_t AHandle) {
  // The low four bits of an object handle give its kind. Bitmaps and regions fall to the default,
  // since selecting them also updates ownership or the clip and has to take the full path.
  switch (Kind(AHandle & 0xF)) {
    case Kind::Pen: return AState.pen.heldAs(AHandle);
    case Kind::Brush: return AState.brush.heldAs(AHandle);
    case Kind::Font: return AState.font.heldAs(AHandle);
    default: return false;
  }
}

}  // namespace

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  DC* dc = findDC(h);
  // The object is its own predecessor here, so returning it keeps the usual select and put back
  // pairing working.
  if (dc && obj && holdsAlready(dc->st, handleValue(obj))) return obj;
  Object* o = findObject(obj);
  if (!dc || !o) return nullptr;
  switch (o->kind) {
    case Kind::Pen: {
      auto prev = dc->st.pen.handle;
      dc->st.pen = {handleValue(obj), held(static_cast<Pen*>(o))};
      return handleOf<HGDIOBJ>(prev);
    }
    case Kind::Brush: {
      auto prev = dc->st.brush.handle;
      dc->st.brush = {handleValue(obj), held(static_cast<Brush*>(o))};
      return handleOf<HGDIOBJ>(prev);
    }
    case Kind::Font: {
      auto prev = dc->st.font.handle;
      dc->st.font = {handleValue(obj), held(static_cast<Font*>(o))};
      return handleOf<HGDIOBJ>(prev);
    }
    case Kind::Bitmap: {
      if (!dc->memory) return nullptr;
      auto* b = static_cast<Bitmap*>(o);
      // Stock bitmaps are exempt: they may be selected into several DCs at once, and their
      // selectedIn is not set below.
      if (b->selectedIn && b->selectedIn != dc && !b->stock) return nullptr;
      Bitmap* prev = dc->st.bitmap.obj.get();
      const std::uintptr_t prevHandle = dc->st.bitmap.handle;
      // Released before the new claim is made. If the same bitmap is selected again, the reverse
      // order would leave it selected but unclaimed.
      if (prev && prev->selectedIn == dc) prev->selectedIn = nullptr;
      if (!b->stock) b->selectedIn = dc;
      dc->st.bitmap = {handleValue(obj), held(b)};
      // The new bitmap may have another size, and the drawable area starts from the size.
      dc->invalidateClip();
      return handleOf<HGDIOBJ>(prevHandle);
    }
    case Kind::Region: {
      const int r = SelectClipRgn(h, static_cast<HRGN>(obj));
      return handleOf<HGDIOBJ>(std::uintptr_t(r));
    }
    default:
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DC* dc = findDC(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return handleOf<HGDIOBJ>(dc->st.pen.handle);
    case OBJ_BRUSH: return handleOf<HGDIOBJ>(dc->st.brush.handle);
    case OBJ_FONT: return handleOf<HGDIOBJ>(dc->st.font.handle);
    // DCs over an external surface have no selected bitmap to report.
    case OBJ_BITMAP: return dc->memory ? handleOf<HGDIOBJ>(dc->st.bitmap.handle) : nullptr;
    case OBJ_PAL: return GetStockObject(DEFAULT_PALETTE);
    default: return nullptr;
  }
}

int SaveDC(HDC h) {
  DC* dc = findDC(h);
  if (!dc) return 0;
  // Copies the whole state, including the clip and the hold on each selected object. The returned
  // level is the new depth, so the first save gives 1.
  dc->saved.push_back(dc->st);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  const int depth = int(dc->saved.size());
  // With three saves, -1 becomes 3 + 1 - 1 = 3, the newest, and -3 becomes 1, the oldest. Level 0
  // and anything beyond the depth fail below without a change.
  if (level < 0) level = depth + 1 + level;
  if (level < 1 || level > depth) return FALSE;
  // Moved out first, because the resize destroys this entry along with every later one. Restoring
  // level 1 of 3 leaves no saves.
  DCState restored = std::move(dc->saved[std::size_t(level - 1)]);
  dc->saved.resize(std::size_t(level - 1));
  // The claim on the bitmap has to follow the state: the current bitmap is given up and the
  // restored one claimed again, unless it is a stock bitmap.
  if (restored.bitmap.obj != dc->st.bitmap.obj) {
    if (dc->st.bitmap.obj && dc->st.bitmap.obj->selectedIn == dc) dc->st.bitmap.obj->selectedIn = nullptr;
    if (restored.bitmap.obj && !restored.bitmap.obj->stock) restored.bitmap.obj->selectedIn = dc;
  }
  dc->st = std::move(restored);
  dc->invalidateClip();
  return TRUE;
}

// ---- Origins ---------------------------------------------------------------------
namespace {

// Shared by all origin setters. The old value is stored before the change, and old may be null.
// The clip cache needs no invalidation, as these origins play no part in building it.
BOOL setPoint(HDC h, POINT DCState::*field, int x, int y, POINT* old, bool relative) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  POINT& p = dc->st.*field;
  if (old) *old = p;
  if (relative) {
    p.x += x;
    p.y += y;
  } else {
    p = POINT{x, y};
  }
  return TRUE;
}

BOOL getPoint(HDC h, POINT DCState::*field, POINT* out) {
  DC* dc = findDC(h);
  if (!dc || !out) return FALSE;
  *out = dc->st.*field;
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) {
  return setPoint(h, &DCState::windowOrg, x, y, old, false);
}
BOOL GetWindowOrgEx(HDC h, POINT* pt) { return getPoint(h, &DCState::windowOrg, pt); }
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) {
  return setPoint(h, &DCState::windowOrg, dx, dy, old, true);
}
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) {
  return setPoint(h, &DCState::viewportOrg, x, y, old, false);
}
BOOL GetViewportOrgEx(HDC h, POINT* pt) { return getPoint(h, &DCState::viewportOrg, pt); }
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) {
  return setPoint(h, &DCState::viewportOrg, dx, dy, old, true);
}
BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old) {
  return setPoint(h, &DCState::brushOrg, x, y, old, false);
}
BOOL GetBrushOrgEx(HDC h, POINT* pt) { return getPoint(h, &DCState::brushOrg, pt); }

BOOL LPtoDP(HDC h, POINT* pts, int count) {
  DC* dc = findDC(h);
  // A count of zero or less succeeds and touches nothing, even with null pts.
  if (!dc || (count > 0 && !pts)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = POINT{dc->dx(pts[i].x), dc->dy(pts[i].y)};
  return TRUE;
}

BOOL DPtoLP(HDC h, POINT* pts, int count) {
  DC* dc = findDC(h);
  if (!dc || (count > 0 && !pts)) return FALSE;
  // The mapping is a pure shift, so the image of 0 is the whole offset. If dx(0) is -10, device 5
  // becomes logical 15.
  const int ox = dc->dx(0), oy = dc->dy(0);
  for (int i = 0; i < count; ++i) pts[i] = POINT{pts[i].x - ox, pts[i].y - oy};
  return TRUE;
}

BOOL GetDCOrgEx(HDC h, POINT* pt) {
  DC* dc = findDC(h);
  if (!dc || !pt) return FALSE;
  *pt = dc->surfaceOrigin;
  return TRUE;
}

int GetMapMode(HDC h) { return findDC(h) ? MM_TEXT : 0; }
int SetMapMode(HDC h, int mode) { return findDC(h) && mode == MM_TEXT ? MM_TEXT : 0; }

// ---- Clipping --------------------------------------------------------------------
namespace {

// Brings the cached area up to date as a side effect. Callers invalidate first if they changed the
// clip, or they would report the old complexity.
int visibleComplexity(DC& dc) { return dc.effectiveClip().complexity(); }

// The clip region as a region to combine with: absent means "everything",
// which for AND/DIFF/XOR is the device surface.
RegionSet currentClipOrDevice(DC& dc) {
  if (dc.st.clip) return *dc.st.clip;
  const SIZE sz = dc.size();
  // The surface expressed in device coordinates. With origin (20, 30) on a 100 by 80 surface this
  // is (-20, -30, 80, 50), which effectiveClip later moves back to (0, 0, 100, 80).
  return RegionSet(RECT{-dc.surfaceOrigin.x, -dc.surfaceOrigin.y, sz.cx - dc.surfaceOrigin.x,
                        sz.cy - dc.surfaceOrigin.y});
}

// The edges are swapped if given in reverse, as region code expects left <= right and top <=
// bottom.
RECT logicalToDevice(DC& dc, int l, int t, int r, int b) {
  RECT rc{dc.dx(l), dc.dy(t), dc.dx(r), dc.dy(b)};
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  return rc;
}

}  // namespace

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  DC* dc = findDC(h);
  if (!dc) return ERROR;
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    dc->st.clip.reset();
    dc->invalidateClip();
    return visibleComplexity(*dc);
  }
  auto r = findRegion(rgn);
  if (!r) return ERROR;
  switch (mode) {
    case RGN_COPY:
      dc->st.clip = r->set;
      break;
    case RGN_AND:
      // No clip means everything, so the intersection is the region itself.
      if (dc->st.clip) dc->st.clip->intersect(r->set);
      else dc->st.clip = r->set;
      break;
    case RGN_OR: {
      // Nothing added to "no clip" changes it.
      if (!dc->st.clip) break;
      dc->st.clip->unite(r->set);
      break;
    }
    case RGN_XOR: {
      // The result becomes a real clip even if there was none. On a surface 100 wide with origin
      // 0, XOR with a region covering columns 0 to 40 over the full height leaves 40 to 100.
      RegionSet c = currentClipOrDevice(*dc);
      c.exclusiveOr(r->set);
      dc->st.clip = c;
      break;
    }
    case RGN_DIFF: {
      RegionSet c = currentClipOrDevice(*dc);
      c.subtract(r->set);
      dc->st.clip = c;
      break;
    }
    default:
      // Leaves before anything is changed, so the clip and its cache stay valid.
      return ERROR;
  }
  dc->invalidateClip();
  return visibleComplexity(*dc);
}

int SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  DC* dc = findDC(h);
  if (!dc) return ERROR;
  // Without a clip the rectangle itself is the start value, and the intersection below then
  // changes nothing.
  RegionSet c = dc->st.clip ? *dc->st.clip : RegionSet(logicalToDevice(*dc, l, t, r, b));
  c.intersect(logicalToDevice(*dc, l, t, r, b));
  dc->st.clip = c;
  dc->invalidateClip();
  return visibleComplexity(*dc);
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  DC* dc = findDC(h);
  if (!dc) return ERROR;
  // If there was no clip, the surface's present extent gets fixed as one. Selecting a larger
  // bitmap afterwards does not widen it.
  RegionSet c = currentClipOrDevice(*dc);
  c.subtract(RegionSet(logicalToDevice(*dc, l, t, r, b)));
  dc->st.clip = c;
  dc->invalidateClip();
  return visibleComplexity(*dc);
}

int OffsetClipRgn(HDC h, int dx, int dy) {
  DC* dc = findDC(h);
  if (!dc) return ERROR;
  if (dc->st.clip) {
    dc->st.clip->offset(dx, dy);
    dc->invalidateClip();
  }
  return visibleComplexity(*dc);
}

int GetClipBox(HDC h, RECT* rc) {
  DC* dc = findDC(h);
  if (!dc || !rc) return ERROR;
  const RegionSet& c = dc->effectiveClip();
  RECT b = c.bounds();
  const int comp = c.complexity();
  if (comp == NULLREGION) {
    *rc = RECT{};
    return NULLREGION;
  }
  // Surface -> logical.
  const int ox = dc->sx(0), oy = dc->sy(0);
  *rc = RECT{b.left - ox, b.top - oy, b.right - ox, b.bottom - oy};
  return comp;
}

int GetClipRgn(HDC h, HRGN rgn) {
  DC* dc = findDC(h);
  auto r = findRegion(rgn);
  if (!dc || !r) return -1;
  // Reports only the clip that was set, not the visible region or surface bounds. Without one, rgn
  // keeps its contents.
  if (!dc->st.clip) return 0;
  r->set = *dc->st.clip;
  return 1;
}

BOOL RectVisible(HDC h, const RECT* rc) {
  DC* dc = findDC(h);
  if (!dc || !rc) return FALSE;
  RECT s{dc->sx(rc->left), dc->sy(rc->top), dc->sx(rc->right), dc->sy(rc->bottom)};
  if (s.left > s.right) std::swap(s.left, s.right);
  if (s.top > s.bottom) std::swap(s.top, s.bottom);
  // An empty rectangle covers no pixel and is never visible.
  if (s.left == s.right || s.top == s.bottom) return FALSE;
  const RegionSet& clip = dc->effectiveClip();
  // Taken after effectiveClip, which may swap the two cache entries along with their sources; the
  // remembered box must belong to the clip returned above.
  DC::ClipSource& source = dc->clipCacheSource;
  if (source.insideKnown && s.left >= source.inside.left && s.top >= source.inside.top &&
      s.right <= source.inside.right && s.bottom <= source.inside.bottom)
    return TRUE;
  const int found = clip.containsRect(s);
  // A rectangle can lie inside the clip yet span several of its boxes. No single box then holds
  // it, and just the rectangle is remembered. If the box is 0 to 800 wide and 100 to 120 high, a
  // first cell at 0 to 8 stores the whole box, and the next at 8 to 16 is answered without asking
  // the region.
  if (found == PIXMAN_REGION_IN) {
    // The clip's box that holds it is remembered, not just the rectangle:
    // the cells of a row ask one after another, each inside the same box.
    // Boxes run top to bottom, so the search stops below the rectangle's top.
    source.inside = s;
    int count = 0;
    const pixman_box32_t* boxes = clip.boxes(&count);
    for (int i = 0; i < count && boxes[i].y1 <= s.top; ++i)
      if (boxes[i].x1 <= s.left && boxes[i].y1 <= s.top && boxes[i].x2 >= s.right && boxes[i].y2 >= s.bottom) {
        source.inside = RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
        break;
      }
    source.insideKnown = true;
  }
  // Partly visible counts as visible, but only full containment is remembered above.
  return found != PIXMAN_REGION_OUT;
}

BOOL PtVisible(HDC h, int x, int y) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  return dc->effectiveClip().contains(dc->sx(x), dc->sy(y));
}

// ---- Attributes ------------------------------------------------------------------
namespace {

// Exchanges one field of the state and returns its previous value. The caller picks a failure
// value that the attribute cannot hold: 0 for modes, which are numbered from 1, and CLR_INVALID
// for colours, where 0 is black.
template <class T, class V>
V swapAttr(HDC h, T DCState::*field, V value, V failure) {
  DC* dc = findDC(h);
  if (!dc) return failure;
  V prev = V(dc->st.*field);
  dc->st.*field = T(value);
  return prev;
}

template <class T, class V>
V getAttr(HDC h, T DCState::*field, V failure) {
  DC* dc = findDC(h);
  return dc ? V(dc->st.*field) : failure;
}

}  // namespace

COLORREF SetTextColor(HDC h, COLORREF c) {
  // Dropping the top byte keeps stored colours apart from CLR_INVALID; 0x02112233 is stored as
  // 0x00112233.
  return swapAttr(h, &DCState::textColor, c & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC h) { return getAttr(h, &DCState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC h, COLORREF c) {
  return swapAttr(h, &DCState::bkColor, c & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC h) { return getAttr(h, &DCState::bkColor, CLR_INVALID); }
COLORREF GetNearestColor(HDC h, COLORREF c) {
  return GetDCObjectType(h) != 0 ? (c & 0x00FFFFFF) : CLR_INVALID;
}
COLORREF SetDCBrushColor(HDC h, COLORREF c) {
  return swapAttr(h, &DCState::dcBrushColor, c & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetDCBrushColor(HDC h) { return getAttr(h, &DCState::dcBrushColor, CLR_INVALID); }
COLORREF SetDCPenColor(HDC h, COLORREF c) {
  return swapAttr(h, &DCState::dcPenColor, c & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetDCPenColor(HDC h) { return getAttr(h, &DCState::dcPenColor, CLR_INVALID); }

int SetBkMode(HDC h, int mode) {
  // Checked before the DC is looked up, so an unknown mode leaves the state alone. The other mode
  // setters below work the same way.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return swapAttr(h, &DCState::bkMode, mode, 0);
}
int GetBkMode(HDC h) { return getAttr(h, &DCState::bkMode, 0); }
int SetROP2(HDC h, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return swapAttr(h, &DCState::rop2, rop2, 0);
}
int GetROP2(HDC h) { return getAttr(h, &DCState::rop2, 0); }
int SetPolyFillMode(HDC h, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return swapAttr(h, &DCState::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC h) { return getAttr(h, &DCState::polyFillMode, 0); }
int SetStretchBltMode(HDC h, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return swapAttr(h, &DCState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC h) { return getAttr(h, &DCState::stretchMode, 0); }
// Any combination of flags is stored unchecked. Since 0 is a valid alignment, failure is reported
// as GDI_ERROR.
UINT SetTextAlign(HDC h, UINT align) { return swapAttr(h, &DCState::textAlign, align, GDI_ERROR); }
UINT GetTextAlign(HDC h) { return getAttr(h, &DCState::textAlign, GDI_ERROR); }

DWORD GetLayout(HDC h) { return findDC(h) ? 0 : GDI_ERROR; }
DWORD SetLayout(HDC h, DWORD layout) {
  if (!findDC(h) || layout != 0) return GDI_ERROR;
  return 0;
}

void SetPrinterLogPixels(HDC h, int dpi) {
  // Zero and negative values both end up as 0, which GetDeviceCaps reads as a screen DC.
  if (DC* dc = findDC(h)) dc->printerDpi = std::max(0, dpi);
}

void SetScreenLogPixels(int dpi) { impl::gScreenDpi = dpi > 0 ? dpi : 96; }

int GetScreenLogPixels() { return impl::gScreenDpi; }

int GetDeviceCaps(HDC h, int index) {
  DC* dc = findDC(h);
  if (!dc) return 0;
  const SIZE sz = dc->size();
  const bool mono = dc->mono();
  // A printer resolution overrides the screen's. Both branches give a value above zero, which the
  // size divisions below need.
  const int dpi = dc->printerDpi > 0 ? dc->printerDpi : int(impl::gScreenDpi);
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return dc->printerDpi > 0 ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES:
    case DESKTOPHORZRES: return sz.cx;
    case VERTRES:
    case DESKTOPVERTRES: return sz.cy;
    // Pixels to whole millimetres, at 25.4 to the inch, in integers and rounded down: 1920 pixels
    // at 96 dpi give 1920 * 254 / 960 = 508.
    case HORZSIZE: return sz.cx * 254 / (dpi * 10);
    case VERTSIZE: return sz.cy * 254 / (dpi * 10);
    case BITSPIXEL: return mono ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return mono ? 2 : -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case SIZEPALETTE: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    case SHADEBLENDCAPS: return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_PREMULT_ALPHA | SB_GRAD_RECT | SB_GRAD_TRI;
    default: return 0;
  }
}

// ---- Surfaces -----------------------------------------------------------------------
Surface GetDCSurface(HDC h) {
  DC* dc = findDC(h);
  return dc ? dc->surface() : Surface{};
}

ImageBGRA CaptureDC(HDC h, const RECT& area) {
  DC* dc = findDC(h);
  if (!dc) return {};
  Surface s = dc->surface();
  if (s.empty()) return {};
  // The area is in surface coordinates and is cut to the surface, not padded. Asking for columns
  // -5 to 10 yields an image 10 wide whose first column is surface column 0. The DC's clip and
  // origins are not applied.
  RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
         std::min<LONG>(area.right, s.width), std::min<LONG>(area.bottom, s.height)};
  if (r.left >= r.right || r.top >= r.bottom) return {};
  ImageBGRA img(r.right - r.left, r.bottom - r.top);
  for (int y = 0; y < img.height; ++y) {
    // Copied row by row, since the surface's rows need not follow each other as tightly as the
    // image's; each pixel is four bytes, alpha included.
    std::memcpy(&img.at(0, y), s.row(r.top + y) + r.left, std::size_t(img.width) * 4);
  }
  return img;
}

}  // namespace gdi
