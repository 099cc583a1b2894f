// The paint cycle: update regions, the DCs windows draw with, the frame we
// draw ourselves, scrolling, and composing into the top-level surfaces.
#include "platform/win/paint.h"

#include <algorithm>

#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/win/impl/state.h"

namespace win {
namespace impl {

namespace {

// Returns a new region that the caller must delete, as with the other helpers here that hand back
// an HRGN. The helpers taking an HRGN as their first argument change it in place and leave
// ownership where it was.
HRGN rectRgn(const RECT& r) { return gdi::CreateRectRgn(r.left, r.top, r.right, r.bottom); }

// Treats a null handle as empty, so callers can pass an update region that was not created yet.
bool rgnEmpty(HRGN rgn) {
  RECT box{};
  return !rgn || gdi::GetRgnBox(rgn, &box) == gdi::NULLREGION;
}

void andRect(HRGN rgn, const RECT& r) {
  HRGN t = rectRgn(r);
  gdi::CombineRgn(rgn, rgn, t, gdi::RGN_AND);
  gdi::DeleteObject(t);
}

void subRect(HRGN rgn, const RECT& r) {
  HRGN t = rectRgn(r);
  gdi::CombineRgn(rgn, rgn, t, gdi::RGN_DIFF);
  gdi::DeleteObject(t);
}

// The window's shape in top-level coordinates, or its rectangle.
void subtractWindow(HRGN rgn, Window* w) {
  RECT wr = windowRectInTop(w);
  if (w->windowRgn) {
    HRGN t = gdi::CreateRectRgn(0, 0, 0, 0);
    gdi::CombineRgn(t, w->windowRgn, nullptr, gdi::RGN_COPY);
    gdi::OffsetRgn(t, wr.left, wr.top);
    gdi::CombineRgn(rgn, rgn, t, gdi::RGN_DIFF);
    gdi::DeleteObject(t);
  } else {
    subRect(rgn, wr);
  }
}

// Cuts `rgn` (top-level coordinates) to the window's shape. The stored shape is relative to the
// window's own corner and must stay so, hence the copy that is moved and then deleted. A window
// without a shape leaves `rgn` as it is, so the caller has to cut to the rectangle itself.
void intersectShape(HRGN rgn, Window* w) {
  if (!w->windowRgn) return;
  RECT wr = windowRectInTop(w);
  HRGN t = gdi::CreateRectRgn(0, 0, 0, 0);
  gdi::CombineRgn(t, w->windowRgn, nullptr, gdi::RGN_COPY);
  gdi::OffsetRgn(t, wr.left, wr.top);
  gdi::CombineRgn(rgn, rgn, t, gdi::RGN_AND);
  gdi::DeleteObject(t);
}

// The client area with its own corner at 0,0. `w->client` is kept relative to the window
// rectangle, so this form suits update regions, which are in client coordinates.
RECT clientBounds(Window* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// A class may give a system colour index plus one in place of a brush handle: a value of 6 yields
// the brush of colour 5. Values above SYS_COLOR_COUNT are taken as real handles, and null comes
// back as null, meaning no background.
HBRUSH classBrush(Window* w) {
  HBRUSH b = w->cls->wc.hbrBackground;
  const auto v = reinterpret_cast<std::uintptr_t>(b);
  if (v > 0 && v <= std::uintptr_t(gdi::SYS_COLOR_COUNT)) return gdi::GetSysColorBrush(int(v - 1));
  return b;
}

struct ScreenDC {
  std::unique_ptr<gdi::ImageBGRA> image;
};
// Created at first use and kept until the process ends, so no static destructor runs while a DC
// might still refer to the image.
ScreenDC& screenDC() {
  static ScreenDC* s = new ScreenDC;
  return *s;
}

// Joins `area` (client coordinates) to the pending update. The region is made on demand, because a
// non-null `update` is what needsPaint takes as something to paint; an empty area must therefore
// not create one. `erase` can set the pending erase but does not clear an earlier one.
void addUpdate(Window* w, HRGN area, bool erase) {
  if (rgnEmpty(area)) return;
  if (!w->update) w->update = gdi::CreateRectRgn(0, 0, 0, 0);
  gdi::CombineRgn(w->update, w->update, area, gdi::RGN_OR);
  if (erase) w->erasePending = true;
}

// Takes `area` out of the pending update. When nothing remains the region is deleted and set to
// null, or needsPaint would go on reporting the window. The erase request goes with it, as there
// is no area left to erase.
void subUpdate(Window* w, HRGN area) {
  if (!w->update) return;
  gdi::CombineRgn(w->update, w->update, area, gdi::RGN_DIFF);
  if (rgnEmpty(w->update)) {
    gdi::DeleteObject(w->update);
    w->update = nullptr;
    w->erasePending = false;
  }
}

void redrawTree(Window* w, HRGN area, UINT flags, bool top);

// A child under a rectangular area (the common case: a window's client, a
// rectangle invalidated, the strip a moved window left): the same walk as
// for any area, with rectangles instead of the regions made per child.
// `box` is in the parent's client coordinates and overlaps the child.
void redrawChildUnderRect(Window* c, const RECT& box, UINT flags) {
  RECT hit{};
  gdi::IntersectRect(&hit, &c->rect, &box);
  const RECT client{c->rect.left + c->client.left, c->rect.top + c->client.top, c->rect.left + c->client.right,
                    c->rect.top + c->client.bottom};
  // The child's frame lies under what was invalidated.
  if ((flags & RDW_INVALIDATE) &&
      (hit.left < client.left || hit.top < client.top || hit.right > client.right || hit.bottom > client.bottom))
    c->framePending = true;
  // If just the frame was hit, IntersectRect leaves an empty rectangle and the region made from it
  // is empty too. redrawTree then adds no update and stops before the grandchildren.
  RECT inClient{};
  gdi::IntersectRect(&inClient, &hit, &client);
  HRGN part = gdi::CreateRectRgn(inClient.left - client.left, inClient.top - client.top, inClient.right - client.left,
                                 inClient.bottom - client.top);
  redrawTree(c, part, flags, false);
  gdi::DeleteObject(part);
}

// `area` is in the client coordinates of `w`.
void redrawTree(Window* w, HRGN area, UINT flags, bool top) {
  if (w->dead) return;
  if (flags & RDW_INVALIDATE) {
    addUpdate(w, area, (flags & RDW_ERASE) != 0);
    if ((flags & RDW_FRAME) && top) w->framePending = true;
  }
  if ((flags & RDW_INTERNALPAINT) && top) w->internalPaint = true;
  if (flags & RDW_VALIDATE) {
    subUpdate(w, area);
    if (flags & RDW_NOFRAME) w->framePending = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    if (flags & RDW_NOERASE) w->erasePending = false;
  }
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN. With neither given, the style decides: a window
  // without WS_CLIPCHILDREN paints across its children, so they have to be repainted along with
  // it.
  const bool children = (flags & RDW_ALLCHILDREN) ||
                        (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (!children) return;
  // A child outside the area's box is outside the area: most children of a
  // window with many are passed over without a region made.
  RECT box{};
  const int kind = gdi::GetRgnBox(area, &box);
  if (kind == gdi::NULLREGION) return;
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    if (c->rect.right <= box.left || c->rect.left >= box.right || c->rect.bottom <= box.top ||
        c->rect.top >= box.bottom)
      continue;
    // For a region that is a single rectangle, the box is the region itself, so the rectangle path
    // gives the same result as the region path below.
    if (kind == gdi::SIMPLEREGION) {
      redrawChildUnderRect(c, box, flags);
      continue;
    }
    // The child's window rectangle in our client coordinates.
    HRGN part = rectRgn(c->rect);
    gdi::CombineRgn(part, part, area, gdi::RGN_AND);
    if (!rgnEmpty(part)) {
      // From here on `part` is in the child's client coordinates. The frame test has to come
      // before the cut to the client further down, since that cut removes the pixels lying on the
      // frame.
      gdi::OffsetRgn(part, -(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
      UINT childFlags = flags;
      if (flags & RDW_INVALIDATE) {
        // The child's frame lies under what was invalidated.
        RECT box{};
        HRGN nc = rectRgn(RECT{-c->client.left, -c->client.top, c->width() - c->client.left,
                               c->height() - c->client.top});
        subRect(nc, clientBounds(c));
        gdi::CombineRgn(nc, nc, part, gdi::RGN_AND);
        if (gdi::GetRgnBox(nc, &box) != gdi::NULLREGION) c->framePending = true;
        gdi::DeleteObject(nc);
      }
      andRect(part, clientBounds(c));
      redrawTree(c, part, childFlags, false);
    }
    gdi::DeleteObject(part);
  }
}

// Carries out the paint or erase at once by sending messages. Handlers may destroy or move
// windows, so `hold` keeps the object readable and `dead` is tested again after the sends. With
// both flags given, RDW_UPDATENOW takes precedence, as WM_PAINT handling through BeginPaint erases
// as well.
void paintNow(Window* w, UINT flags, bool children) {
  if (w->dead || !isVisible(w)) return;
  auto hold = keep(w);
  if (flags & RDW_UPDATENOW) {
    // BeginPaint draws a pending frame itself before it opens the client DC, so the frame is
    // handled separately just when no client paint is due.
    if (needsPaint(w)) {
      send(w, WM_PAINT, 0, 0);
    } else if (w->framePending) {
      paintFrameNow(w);
    }
  } else if (flags & RDW_ERASENOW) {
    if (w->framePending) paintFrameNow(w);
    if (!w->dead && w->erasePending && w->update) {
      HDC dc = GetDCEx(w->handle, nullptr, DCX_INTERSECTUPDATE | DCX_CACHE |
                                               ((w->style & WS_CLIPCHILDREN) ? DCX_CLIPCHILDREN : 0) |
                                               ((w->style & WS_CLIPSIBLINGS) ? DCX_CLIPSIBLINGS : 0));
      // Cleared before the send, so that an erase requested by the handler itself stays pending.
      // The update region is left in place: the background is drawn now, the contents wait for
      // WM_PAINT.
      w->erasePending = false;
      send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      ReleaseDC(w->handle, dc);
    }
  }
  if (!children || w->dead) return;
  // A held snapshot, because the child list can change while handlers run. It is walked from the
  // back, bottommost child first, and a child that died or went to another parent in the meantime
  // is skipped.
  const auto kids = keepAll(w->children);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (!(*it)->dead && (*it)->parent == w) paintNow(it->get(), flags, true);
  }
}

// Builds a DC on the surface of the top-level window that contains `w`. `extra` is in coordinates
// of the requested area (client or whole window) and is combined with the visible region by
// `extraMode`; the caller keeps ownership of it. The DC is registered in `state().dcs` and has to
// end in finishDC, which marks the surface dirty and restores the caret.
HDC makeDC(Window* w, bool wholeWindow, bool clipChildren, bool clipSiblings, HRGN extra,
           int extraMode, bool paint) {
  Window* top = topLevelOf(w);
  ensureSurface(top);
  HRGN vis;
  if (isVisible(w)) {
    vis = visibleRegion(w, !wholeWindow, clipChildren, clipSiblings);
  } else {
    // A hidden window still gets a valid DC, with an empty clip, so drawing code runs without
    // effect on the surface.
    vis = gdi::CreateRectRgn(0, 0, 0, 0);
  }
  const RECT area = wholeWindow ? windowRectInTop(w) : clientRectInTop(w);
  if (extra) {
    HRGN t = gdi::CreateRectRgn(0, 0, 0, 0);
    gdi::CombineRgn(t, extra, nullptr, gdi::RGN_COPY);
    gdi::OffsetRgn(t, area.left, area.top);
    gdi::CombineRgn(vis, vis, t, extraMode);
    gdi::DeleteObject(t);
  }
  RECT bounds{};
  // The bounds are taken while the region is still in top-level coordinates, which is what
  // addDirty expects. Afterwards the region is moved so that the DC's origin is 0,0. Swapping
  // these two steps would mark the wrong part of the surface dirty.
  gdi::GetRgnBox(vis, &bounds);
  gdi::OffsetRgn(vis, -area.left, -area.top);
  HDC dc = gdi::CreateSurfaceDC(top->surface->view(), POINT{area.left, area.top}, vis);
  gdi::DeleteObject(vis);
  DCRec rec;
  rec.hwnd = w->handle;
  rec.top = top;
  rec.surfaceBounds = bounds;
  rec.paint = paint;
  state().dcs[dc] = rec;
  // The caret has to be off the surface before anything is drawn, or its pixels would mix with the
  // new ones. finishDC makes the matching call.
  caretHideForPaint(top);
  return dc;
}

// Ends a DC from makeDC. The whole clip box noted at creation becomes dirty, whether or not
// anything was drawn there. An unknown DC is ignored, so a second call for the same handle does
// nothing.
void finishDC(HDC dc) {
  State& st = state();
  auto it = st.dcs.find(dc);
  if (it == st.dcs.end()) return;
  // Copied because erasing the entry ends the life of the record the iterator points to.
  DCRec rec = it->second;
  st.dcs.erase(it);
  gdi::DeleteDC(dc);
  // The top-level window is looked up again by handle. If it went away while the DC was open,
  // releasePaintState has cleared `top` and there is no surface left to mark.
  Window* top = find(rec.top ? rec.top->handle : nullptr);
  if (top) {
    addDirty(top, rec.surfaceBounds);
    caretRestoreAfterPaint(top);
  }
}

// The window text in the caption bar: the caption font of the non-client
// metrics, one line, cut with an ellipsis before the buttons.
void drawCaptionText(Window* w, HDC dc, RECT area, bool active) {
  if (w->text.empty() || area.right <= area.left) return;
  NONCLIENTMETRICSW ncm;
  gdi::LOGFONTW lf{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    lf = ncm.lfCaptionFont;
  } else {
    lf.lfHeight = -11;
    lf.lfWeight = 700;
    const char16_t face[] = u"Tahoma";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
  }
  HFONT font = gdi::CreateFontIndirectW(&lf);
  const int saved = gdi::SaveDC(dc);
  if (font) gdi::SelectObject(dc, font);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, gdi::GetSysColor(active ? gdi::COLOR_CAPTIONTEXT : gdi::COLOR_INACTIVECAPTIONTEXT));
  gdi::DrawTextW(dc, w->text.c_str(), int(w->text.size()), &area,
                 gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_END_ELLIPSIS | gdi::DT_NOPREFIX);
  // Restoring first takes the font out of the DC, since a GDI object should not be deleted while
  // it is selected.
  gdi::RestoreDC(dc, saved);
  if (font) gdi::DeleteObject(font);
}

}  // namespace

// Makes the surface match the window's size, at least 1 by 1 pixel so that a window of zero size
// still has something to draw on. On a change of size the pixels both sizes share are copied, so
// the old contents stay until they are repainted; newly gained pixels start as zero. References
// into the old image end here.
void ensureSurface(Window* top) {
  const int w = std::max(1, top->width()), h = std::max(1, top->height());
  if (top->surface && top->surface->width == w && top->surface->height == h) return;
  auto fresh = std::make_unique<gdi::ImageBGRA>(w, h, 0);
  if (top->surface) {
    const int cw = std::min(w, top->surface->width), ch = std::min(h, top->surface->height);
    for (int y = 0; y < ch; ++y) {
      std::copy_n(&top->surface->at(0, y), cw, &fresh->at(0, y));
    }
  }
  top->surface = std::move(fresh);
}

// Grows the window's single dirty rectangle, in top-level coordinates. It is a bounding box: two
// small areas in opposite corners make the whole window dirty. Parts outside the window are
// dropped.
void addDirty(Window* top, const RECT& rc) {
  RECT r = rc;
  RECT bounds{0, 0, top->width(), top->height()};
  if (!gdi::IntersectRect(&r, &r, &bounds)) return;
  if (gdi::IsRectEmpty(&top->dirty)) {
    top->dirty = r;
  } else {
    gdi::UnionRect(&top->dirty, &top->dirty, &r);
  }
}

// Hands the dirty part of the surfaces to the backend. Without a backend, or for a window with no
// surface yet, the dirty rectangle stays for a later call.
void presentDirty() {
  State& st = state();
  if (!st.backend) return;
  // Iterates over a copy, so a change to the list of top-level windows during Present does not
  // upset the loop.
  for (Window* t : std::vector<Window*>(st.topLevels)) {
    if (gdi::IsRectEmpty(&t->dirty) || !t->surface) continue;
    RECT d = t->dirty;
    // Reset before Present, so that anything marked dirty during the call is kept for the next
    // round.
    t->dirty = RECT{};
    if (t->hasNative && (t->style & WS_VISIBLE)) st.backend->Present(t->handle, t->surface->view(), d);
  }
}

// True when WM_PAINT is due. Windows under a top-level window whose pixels came from
// UpdateLayeredWindow are excluded, as their painting would overwrite those pixels. A pending
// frame does not count here; findWindowToPaint and paintNow deal with it.
bool needsPaint(Window* w) {
  if (!isVisible(w) || w->dead) return false;
  if (topLevelOf(w)->layeredContents) return false;
  return (w->update != nullptr) || w->internalPaint;
}

// Picks the next window due for WM_PAINT, or null. It has a side effect: frames pending on windows
// that need no client paint are drawn during the walk. A hidden window is skipped together with
// its whole subtree.
Window* findWindowToPaint() {
  State& st = state();
  std::vector<Window*> stack;
  for (auto it = st.topLevels.rbegin(); it != st.topLevels.rend(); ++it) stack.push_back(*it);
  // Depth first, parents before children, topmost first.
  std::vector<Window*> order;
  std::vector<Window*> todo(st.topLevels.begin(), st.topLevels.end());
  std::reverse(todo.begin(), todo.end());
  while (!todo.empty()) {
    Window* w = todo.back();
    todo.pop_back();
    if (!(w->style & WS_VISIBLE) || w->dead) continue;
    if (w->layeredContents) continue;  // its pixels were given whole
    if (w->framePending && !needsPaint(w)) {
      // The frame's painter may destroy windows, this one or others still
      // to be looked at: the walk starts again when any went.
      const std::uint64_t freed = st.windowsFreed;
      auto hold = keep(w);
      paintFrameNow(w);
      if (st.windowsFreed != freed) return findWindowToPaint();
    }
    if (needsPaint(w)) return w;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) todo.push_back(*it);
  }
  return nullptr;
}

// Sends WM_NCPAINT for the whole frame, which wParam 1 stands for. The mark is cleared first, so a
// frame invalidated by the handler is not lost, and it is also cleared when there is no frame to
// draw, which keeps callers from trying again.
void paintFrameNow(Window* w) {
  w->framePending = false;
  if (topLevelOf(w)->layeredContents) return;
  if (w->client.left == 0 && w->client.top == 0 && w->client.right == w->width() &&
      w->client.bottom == w->height()) {
    return;  // no frame
  }
  send(w, WM_NCPAINT, 1, 0);
}

// Invalidates the part of a child under `box`, which is in the parent's client coordinates, along
// with its frame if touched and its descendants. redrawChildUnderRect requires an overlap, so that
// is checked here first.
void invalidateChildPart(Window* c, const RECT& box) {
  if (c->dead || !(c->style & WS_VISIBLE)) return;
  RECT hit{};
  if (!gdi::IntersectRect(&hit, &c->rect, &box)) return;
  redrawChildUnderRect(c, hit, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Drops pending update that lies outside the client area, as can be left when the client shrinks.
// If nothing remains the region becomes null, in keeping with addUpdate and subUpdate.
void cutUpdateToClient(Window* w) {
  if (!w->update) return;
  andRect(w->update, clientBounds(w));
  if (rgnEmpty(w->update)) {
    gdi::DeleteObject(w->update);
    w->update = nullptr;
    w->erasePending = false;
  }
}

// Frees what painting holds for a window. DCs opened on the window are deleted. DCs of other
// windows that draw into its surface stay registered but lose their `top`, so finishDC will not
// use a pointer to it.
void releasePaintState(Window* w) {
  if (w->update) {
    gdi::DeleteObject(w->update);
    w->update = nullptr;
  }
  State& st = state();
  for (auto it = st.dcs.begin(); it != st.dcs.end();) {
    if (it->second.hwnd == w->handle) {
      gdi::DeleteDC(it->first);
      it = st.dcs.erase(it);
    } else {
      if (it->second.top == w) it->second.top = nullptr;
      ++it;
    }
  }
}

// Computes what can be seen of a window, in top-level coordinates; the caller deletes the result.
// It starts with the window's rectangle and shape, then goes up the parents, cutting to each
// parent's client and shape. `client` chooses the client or the whole window, and the two clip
// arguments apply to `w` itself.
HRGN visibleRegion(Window* w, bool client, bool clipChildren, bool clipSiblings) {
  Window* top = topLevelOf(w);
  RECT r = client ? clientRectInTop(w) : windowRectInTop(w);
  HRGN rgn = rectRgn(r);
  intersectShape(rgn, w);
  if (clipChildren) {
    for (Window* c : w->children) {
      if (c->style & WS_VISIBLE) subtractWindow(rgn, c);
    }
  }
  Window* cur = w;
  bool siblings = clipSiblings;
  while (cur->isChild()) {
    Window* p = cur->parent;
    if (siblings) {
      for (Window* s : p->children) {
        // Child lists run from topmost to bottommost, so the siblings before `cur` are those that
        // can cover it, and the loop ends when it gets there.
        if (s == cur) break;
        if (s->style & WS_VISIBLE) subtractWindow(rgn, s);
      }
    }
    andRect(rgn, clientRectInTop(p));
    intersectShape(rgn, p);
    // For an ancestor, its own WS_CLIPSIBLINGS decides whether windows above it are cut out; the
    // caller's choice held for the first level.
    siblings = (p->style & WS_CLIPSIBLINGS) != 0;
    cur = p;
  }
  andRect(rgn, RECT{0, 0, top->width(), top->height()});
  return rgn;
}

// Draws frame, caption, edges and scroll bars from the outside in, with `r` shrinking past each
// finished part. `dc` must have its origin at the window's corner. `activeState` of 1 means active
// and 0 inactive; a negative value takes the state from the active window.
void drawNonClient(Window* w, HDC dc, int activeState) {
  RECT in;
  int cap = 0;
  nonClientMetrics(w->style, w->exStyle, &in, &cap);
  RECT r{0, 0, w->width(), w->height()};
  int frame = 0;
  if (w->style & WS_THICKFRAME) {
    frame = 4;
  } else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
    frame = 3;
  } else if (w->style & WS_BORDER) {
    frame = 1;
  }
  if (frame == 1) {
    gdi::FrameRect(dc, &r, gdi::GetSysColorBrush(gdi::COLOR_WINDOWFRAME));
    gdi::InflateRect(&r, -1, -1);
  } else if (frame > 1) {
    RECT e = r;
    gdi::DrawEdge(dc, &e, gdi::EDGE_RAISED, gdi::BF_RECT);
    HBRUSH face = gdi::GetSysColorBrush(gdi::COLOR_BTNFACE);
    // The raised edge covers the outer 2 pixels, and rings of the face colour fill the rest. A
    // frame of 4 gets rings at insets 2 and 3, a frame of 3 gets one at inset 2.
    for (int i = 2; i < frame; ++i) {
      RECT ring = r;
      gdi::InflateRect(&ring, -i, -i);
      gdi::FrameRect(dc, &ring, face);
    }
    gdi::InflateRect(&r, -frame, -frame);
  }
  if (cap > 0) {
    const bool active = activeState >= 0 ? activeState == 1
                                         : (topLevelOf(w)->handle == state().active && state().appActive);
    // The caption height includes one separator line at the bottom. With a height of 20, the
    // coloured bar has 19 rows and the last row is drawn in the face colour.
    RECT c{r.left, r.top, r.right, r.top + cap - 1};
    gdi::FillRect(dc, &c, gdi::GetSysColorBrush(active ? gdi::COLOR_ACTIVECAPTION : gdi::COLOR_INACTIVECAPTION));
    RECT line{r.left, r.top + cap - 1, r.right, r.top + cap};
    gdi::FillRect(dc, &line, gdi::GetSysColorBrush(gdi::COLOR_BTNFACE));
    int textRight = c.right - 2;
    if (w->style & WS_SYSMENU) {
      // The close button: a raised face with a cross.
      const int bh = cap - 5, bw = bh + 2;
      RECT b{c.right - 2 - bw, c.top + 2, c.right - 2, c.top + 2 + bh};
      textRight = b.left - 2;
      gdi::DrawEdge(dc, &b, gdi::EDGE_RAISED, gdi::BF_RECT | gdi::BF_MIDDLE);
      gdi::HGDIOBJ old = gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
      const int cx = (b.left + b.right) / 2 - 1, cy = (b.top + b.bottom) / 2 - 1;
      // LineTo leaves out its end point, so ending at +4 draws the pixels from -3 to +3. The
      // second pass is shifted right by one and makes the cross two pixels thick.
      for (int d = 0; d < 2; ++d) {
        gdi::MoveToEx(dc, cx - 3 + d, cy - 3, nullptr);
        gdi::LineTo(dc, cx + 4 + d, cy + 4);
        gdi::MoveToEx(dc, cx + 3 + d, cy - 3, nullptr);
        gdi::LineTo(dc, cx - 4 + d, cy + 4);
      }
      gdi::SelectObject(dc, old);
    }
    drawCaptionText(w, dc, RECT{c.left + 4, c.top, textRight, c.bottom}, active);
    r.top += cap;
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    // BF_ADJUST shrinks `r` by the drawn edge, so the next edge and the scroll bars are placed
    // inside it.
    gdi::DrawEdge(dc, &r, gdi::EDGE_SUNKEN, gdi::BF_RECT | gdi::BF_ADJUST);
  }
  if (w->exStyle & WS_EX_STATICEDGE) {
    gdi::DrawEdge(dc, &r, gdi::BDR_SUNKENOUTER, gdi::BF_RECT | gdi::BF_ADJUST);
  }
  drawScrollBars(w, dc, r);
}

void invalidateWindowArea(Window* w, const RECT* clientRc, bool erase, bool frame) {
  RedrawWindow(w->handle, clientRc, nullptr,
               RDW_INVALIDATE | (erase ? RDW_ERASE : 0) | (frame ? RDW_FRAME : 0));
}

// Fills the clip box with the class brush; the DC's clip limits this to the area being painted.
// Without a brush it returns 0, the answer that makes BeginPaint leave `fErase` TRUE so the
// painter knows the background is still missing.
LRESULT defaultErase(Window* w, HDC dc) {
  HBRUSH b = classBrush(w);
  if (!b) return 0;
  RECT box{};
  gdi::GetClipBox(dc, &box);
  gdi::FillRect(dc, &box, b);
  return 1;
}

}  // namespace impl

using namespace impl;

// The common path for invalidating, validating and painting at once. First the pending state
// changes, then, if asked, paintNow sends the messages. A region takes precedence over a
// rectangle, both are in client coordinates, and with neither the whole client is meant. A null
// window applies the flags to the top-level windows and ignores the area.
BOOL RedrawWindow(HWND hwnd, const RECT* rcUpdate, HRGN rgnUpdate, UINT flags) {
  requireMainThread("RedrawWindow");
  State& st = state();
  if (!hwnd) {
    for (const auto& t : keepAll(st.topLevels)) {
      if (!t->dead && !t->isChild()) RedrawWindow(t->handle, nullptr, nullptr, flags);
    }
    return TRUE;
  }
  Window* w = find(hwnd);
  if (!w) return FALSE;
  auto hold = keep(w);
  HRGN area;
  if (rgnUpdate) {
    area = gdi::CreateRectRgn(0, 0, 0, 0);
    gdi::CombineRgn(area, rgnUpdate, nullptr, gdi::RGN_COPY);
    andRect(area, clientBounds(w));
  } else {
    // A rectangle is cut to the client before it becomes a region.
    const RECT client = clientBounds(w);
    RECT r = client;
    // A rectangle wholly outside the client becomes an empty area. The call still returns TRUE,
    // and flags that do not depend on the area, such as RDW_INTERNALPAINT, still take effect.
    if (rcUpdate && !gdi::IntersectRect(&r, rcUpdate, &client)) r = RECT{};
    area = rectRgn(r);
  }
  if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME) && !rcUpdate && !rgnUpdate) w->framePending = true;
  redrawTree(w, area, flags & ~RDW_FRAME, true);
  if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME)) w->framePending = true;
  gdi::DeleteObject(area);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    const bool children = (flags & RDW_ALLCHILDREN) ||
                          (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    paintNow(w, flags, children);
  }
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
  // With a null window everything is invalidated with frames, children and erasing, whatever
  // `erase` says.
  if (!hwnd) return RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return RedrawWindow(hwnd, rc, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Removes the area from this window's pending update and leaves its children alone. A null
// rectangle validates the whole client.
BOOL ValidateRect(HWND hwnd, const RECT* rc) {
  return RedrawWindow(hwnd, rc, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) { return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN); }

// Gives the bounding box of the pending update, empty if there is none. The box is read before the
// optional erase, since handlers run by that erase may change the region.
BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL erase) {
  Window* w = find(hwnd);
  if (!w) return FALSE;
  RECT box{};
  if (w->update) gdi::GetRgnBox(w->update, &box);
  if (rc) *rc = box;
  if (erase && w->update) RedrawWindow(hwnd, nullptr, nullptr, RDW_ERASENOW | RDW_NOCHILDREN);
  return gdi::IsRectEmpty(&box) ? FALSE : TRUE;
}

// Copies the pending update into the caller's existing region and returns its kind. As in
// GetUpdateRect, the copy is made before the erase is sent.
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Window* w = find(hwnd);
  if (!w || !rgn) return gdi::ERROR;
  int result;
  if (w->update) {
    result = gdi::CombineRgn(rgn, w->update, nullptr, gdi::RGN_COPY);
  } else {
    gdi::SetRectRgn(rgn, 0, 0, 0, 0);
    result = gdi::NULLREGION;
  }
  if (erase && w->update) RedrawWindow(hwnd, nullptr, nullptr, RDW_ERASENOW | RDW_NOCHILDREN);
  return result;
}

// Sends WM_PAINT at once if the window needs it, without going into its children; those wait for
// the message loop or a call of their own.
BOOL UpdateWindow(HWND hwnd) {
  Window* w = find(hwnd);
  if (!w) return FALSE;
  return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
}

// Opens the client DC for painting and takes over the pending update. A pending frame is drawn
// first, which may destroy the window and so end the call with null. The DC is clipped to the
// visible part of the update, and `rcPaint` is the box of that clip.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  requireMainThread("BeginPaint");
  Window* w = find(hwnd);
  if (!w || !ps) return nullptr;
  auto hold = keep(w);
  if (w->framePending) {
    paintFrameNow(w);
    if (w->dead) return nullptr;
  }
  // The region is detached before any drawing or erasing. An invalidation made while painting
  // therefore starts a new region and leads to another WM_PAINT, where otherwise it would be lost.
  // This is also why EndPaint has nothing to validate.
  HRGN upd = w->update;
  w->update = nullptr;
  w->internalPaint = false;
  const bool erase = w->erasePending;
  w->erasePending = false;
  if (!upd) upd = gdi::CreateRectRgn(0, 0, 0, 0);
  HDC dc = makeDC(w, false, (w->style & WS_CLIPCHILDREN) != 0, (w->style & WS_CLIPSIBLINGS) != 0, upd,
                  gdi::RGN_AND, true);
  gdi::DeleteObject(upd);
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  gdi::GetClipBox(dc, &ps->rcPaint);
  ps->fErase = TRUE;
  // `fErase` is the reverse of the handler's answer: nonzero means the background was erased, so
  // nothing is left for the painter to do.
  if (erase) ps->fErase = send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  else ps->fErase = FALSE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  finishDC(ps->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) return GetDCEx(nullptr, nullptr, 0);
  Window* w = find(hwnd);
  if (!w) return nullptr;
  return GetDCEx(hwnd, nullptr,
                 ((w->style & WS_CLIPCHILDREN) ? DCX_CLIPCHILDREN : 0) |
                     ((w->style & WS_CLIPSIBLINGS) ? DCX_CLIPSIBLINGS : 0));
}

// The origin is the window's corner, so the frame can be drawn. Children are not cut out, whatever
// the window's style.
HDC GetWindowDC(HWND hwnd) {
  Window* w = find(hwnd);
  if (!hwnd) return GetDC(nullptr);
  if (!w) return nullptr;
  return GetDCEx(hwnd, nullptr, DCX_WINDOW | ((w->style & WS_CLIPSIBLINGS) ? DCX_CLIPSIBLINGS : 0));
}

// Common path of the DC getters. A null window gives a DC on a private memory image of 1280 by
// 1024, so what is drawn there does not reach a window. For a window, the clip arguments are
// reduced to one extra region for makeDC. The caller keeps `clip` and must release the DC.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  requireMainThread("GetDCEx");
  if (!hwnd) {
    ScreenDC& s = screenDC();
    if (!s.image) s.image = std::make_unique<gdi::ImageBGRA>(1280, 1024, 0);
    HDC dc = gdi::CreateSurfaceDC(s.image->view());
    DCRec rec;
    state().dcs[dc] = rec;
    return dc;
  }
  Window* w = find(hwnd);
  if (!w) return nullptr;
  HRGN extra = nullptr;
  int mode = gdi::RGN_AND;
  if (flags & DCX_INTERSECTRGN) extra = clip;
  if (flags & DCX_EXCLUDERGN) {
    extra = clip;
    mode = gdi::RGN_DIFF;
  }
  // The value 1 is what WM_NCPAINT carries for the whole frame. Painters pass it on as a clip
  // region, but it is not a handle and must not reach the region functions.
  if (clip == reinterpret_cast<HRGN>(std::uintptr_t(1))) extra = nullptr;
  HRGN combined = nullptr;
  if (flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) {
    // The update region is in client coordinates; a window DC is offset.
    combined = gdi::CreateRectRgn(0, 0, 0, 0);
    if (w->update) gdi::CombineRgn(combined, w->update, nullptr, gdi::RGN_COPY);
    if (flags & DCX_WINDOW) gdi::OffsetRgn(combined, w->client.left, w->client.top);
    if (extra) {
      if (mode == gdi::RGN_AND) {
        gdi::CombineRgn(combined, combined, extra, gdi::RGN_AND);
      }
    }
    if (flags & DCX_EXCLUDEUPDATE) {
      HRGN all = rectRgn(RECT{-100000, -100000, 100000, 100000});
      gdi::CombineRgn(combined, all, combined, gdi::RGN_DIFF);
      gdi::DeleteObject(all);
    }
    extra = combined;
    mode = gdi::RGN_AND;
  }
  HDC dc = makeDC(w, (flags & DCX_WINDOW) != 0, (flags & DCX_CLIPCHILDREN) != 0,
                  (flags & DCX_CLIPSIBLINGS) != 0, extra, mode, false);
  if (combined) gdi::DeleteObject(combined);
  // As on the platform this layer follows: validation goes with a context
  // of the update region only; a frame painter's DCX_VALIDATE alone must not
  // swallow the client's pending paint.
  if ((flags & DCX_VALIDATE) && (flags & DCX_INTERSECTUPDATE)) ValidateRect(hwnd, nullptr);
  return dc;
}

// Returns 0 for a DC that is not registered. A screen DC has no window behind it, so it is deleted
// without marking any surface dirty.
int ReleaseDC(HWND, HDC dc) {
  State& st = state();
  auto it = st.dcs.find(dc);
  if (it == st.dcs.end()) return 0;
  if (!it->second.hwnd) {
    st.dcs.erase(it);
    gdi::DeleteDC(dc);
    return 1;
  }
  finishDC(dc);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  State& st = state();
  auto it = st.dcs.find(dc);
  return it == st.dcs.end() ? nullptr : it->second.hwnd;
}

// Moves pixels within a DC and reports what has to be painted again. Example: limits 0 to 100
// vertically and `dy` -10. The target is rows 0 to 90, copied from rows 10 to 100, and rows 90 to
// 100 are invalid. If the move is larger than the limits, nothing is copied and the whole area is
// invalid.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
              RECT* rcUpdate) {
  if (!dc) return FALSE;
  RECT area{};
  if (scroll) {
    area = *scroll;
  } else {
    gdi::GetClipBox(dc, &area);
  }
  RECT lim = area;
  if (clip) gdi::IntersectRect(&lim, &lim, clip);
  // Source pixels that stay inside the limits after the move.
  RECT src = lim;
  RECT dst = src;
  gdi::OffsetRect(&dst, dx, dy);
  gdi::IntersectRect(&dst, &dst, &lim);
  if (!gdi::IsRectEmpty(&dst)) {
    POINT pts[1] = {{dst.left - dx, dst.top - dy}};
    gdi::LPtoDP(dc, pts, 1);
    RECT devSrc{pts[0].x, pts[0].y, pts[0].x + (dst.right - dst.left), pts[0].y + (dst.bottom - dst.top)};
    // The capture reads the surface: a child's DC lies at its origin in it.
    POINT org{};
    gdi::GetDCOrgEx(dc, &org);
    gdi::OffsetRect(&devSrc, org.x, org.y);
    // The pixels go through a separate image because source and target overlap in most scrolls;
    // copying in place could read pixels already overwritten.
    gdi::ImageBGRA copy = gdi::CaptureDC(dc, devSrc);
    if (copy.width > 0 && copy.height > 0) {
      HBITMAP bmp = gdi::CreateBitmapFromImage(copy);
      HDC mem = gdi::CreateCompatibleDC(dc);
      gdi::HGDIOBJ old = gdi::SelectObject(mem, bmp);
      const int saved = gdi::SaveDC(dc);
      gdi::IntersectClipRect(dc, lim.left, lim.top, lim.right, lim.bottom);
      gdi::BitBlt(dc, dst.left, dst.top, copy.width, copy.height, mem, 0, 0, gdi::SRCCOPY);
      gdi::RestoreDC(dc, saved);
      gdi::SelectObject(mem, old);
      gdi::DeleteDC(mem);
      gdi::DeleteObject(bmp);
    }
  }
  HRGN invalid = rectRgn(lim);
  if (!gdi::IsRectEmpty(&dst)) subRect(invalid, dst);
  if (update) gdi::CombineRgn(update, invalid, nullptr, gdi::RGN_COPY);
  if (rcUpdate) gdi::GetRgnBox(invalid, rcUpdate);
  gdi::DeleteObject(invalid);
  return TRUE;
}

// Scrolls the client's pixels, its pending update and, if asked, its children. The order matters:
// pixels first, then the pending update, then the child windows, and the invalidation last so that
// it meets the children at their new places. Returns the kind of the invalid region, or ERROR for
// an unknown window.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* rcUpdate, UINT flags) {
  requireMainThread("ScrollWindowEx");
  Window* w = find(hwnd);
  if (!w) return gdi::ERROR;
  auto hold = keep(w);
  RECT area = scroll ? *scroll : clientBounds(w);
  RECT cb = clientBounds(w);
  gdi::IntersectRect(&area, &area, &cb);
  RECT lim = area;
  if (clip) gdi::IntersectRect(&lim, &lim, clip);
  HRGN invalid = gdi::CreateRectRgn(0, 0, 0, 0);
  // When children scroll too, they are not cut out of the DC, so that their pixels move together
  // with the parent's.
  HDC dc = GetDCEx(hwnd, nullptr, DCX_CACHE | ((w->style & WS_CLIPSIBLINGS) ? DCX_CLIPSIBLINGS : 0) |
                                      ((flags & SW_SCROLLCHILDREN) ? 0 : DCX_CLIPCHILDREN));
  ScrollDC(dc, dx, dy, &area, &lim, invalid, nullptr);
  // What was hidden (covered by siblings, outside the parent) cannot be
  // moved: it is painted again at its new place.
  {
    Window* top = topLevelOf(w);
    HRGN vis = visibleRegion(w, true, false, (w->style & WS_CLIPSIBLINGS) != 0);
    RECT cr = clientRectInTop(w);
    gdi::OffsetRgn(vis, -cr.left, -cr.top);
    // Takes the part of the limits that is not visible, moves it by the scroll distance and cuts
    // it to the limits again. If a sibling covers rows 40 to 60 and `dy` is -10, rows 30 to 50
    // received no proper pixels and are added to the invalid area.
    HRGN hidden = rectRgn(lim);
    gdi::CombineRgn(hidden, hidden, vis, gdi::RGN_DIFF);
    gdi::OffsetRgn(hidden, dx, dy);
    andRect(hidden, lim);
    gdi::CombineRgn(invalid, invalid, hidden, gdi::RGN_OR);
    gdi::DeleteObject(hidden);
    gdi::DeleteObject(vis);
    (void)top;
  }
  ReleaseDC(hwnd, dc);
  // The pending update moves with the pixels.
  if (w->update) {
    // The part of the update inside the limits is taken out, moved and put back; parts outside
    // keep their place. Otherwise pixels that were still waiting for paint would be taken for
    // finished ones after the move.
    HRGN inside = rectRgn(lim);
    gdi::CombineRgn(inside, inside, w->update, gdi::RGN_AND);
    gdi::CombineRgn(w->update, w->update, inside, gdi::RGN_DIFF);
    gdi::OffsetRgn(inside, dx, dy);
    andRect(inside, lim);
    gdi::CombineRgn(w->update, w->update, inside, gdi::RGN_OR);
    gdi::DeleteObject(inside);
  }
  if (flags & SW_SCROLLCHILDREN) {
    struct Kid {
      HWND hwnd;
      RECT scrolled;  // where its pixels went
    };
    // Handles and targets are collected before any window moves, as SetWindowPos can run handlers
    // that change the child list. Without a scroll rectangle all children go along; with one,
    // those that touch it.
    std::vector<Kid> kids;
    for (Window* c : w->children) {
      RECT r = c->rect;
      if (!scroll || gdi::IntersectRect(&r, &r, &area)) {
        RECT to = c->rect;
        gdi::OffsetRect(&to, dx, dy);
        kids.push_back({c->handle, to});
      }
    }
    for (const Kid& k : kids) {
      if (w->dead) break;
      Window* c = find(k.hwnd);
      if (!c || c->parent != w) {
        // Destroyed or taken elsewhere by a handler of a child moved before
        // it: its pixels were scrolled, the window will not be there.
        RedrawWindow(hwnd, &k.scrolled, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        continue;
      }
      // SWP_NOREDRAW because ScrollDC has already moved the child's pixels; a redraw here would
      // paint them a second time.
      SetWindowPos(k.hwnd, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  RECT box{};
  const int result = gdi::GetRgnBox(invalid, &box);
  if (update) gdi::CombineRgn(update, invalid, nullptr, gdi::RGN_COPY);
  if (rcUpdate) *rcUpdate = box;
  if ((flags & SW_INVALIDATE) && !w->dead) {
    RedrawWindow(hwnd, nullptr, invalid,
                 RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                     ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
  }
  gdi::DeleteObject(invalid);
  return result;
}

// Scrolls and invalidates with erasing. Children move along just when no scroll rectangle is
// given.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != gdi::ERROR;
}

BOOL PrintWindow(HWND hwnd, HDC dc, UINT) {
  Window* w = find(hwnd);
  if (!w || !dc) return FALSE;
  send(w, WM_PRINT, reinterpret_cast<WPARAM>(dc),
       PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  return TRUE;
}

// Takes ownership of `rgn`: the previous shape is deleted here, and the caller must not delete or
// reuse the new one. Null returns the window to its rectangle.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  requireMainThread("SetWindowRgn");
  Window* w = find(hwnd);
  if (!w) return 0;
  if (w->isChild() && redraw && isVisible(w)) {
    RECT old = w->rect;
    // The parent is invalidated under the child's whole rectangle, since a smaller shape uncovers
    // parent pixels that have to be drawn.
    RedrawWindow(w->parent->handle, &old, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  if (w->windowRgn) gdi::DeleteObject(w->windowRgn);
  w->windowRgn = rgn;
  if (!w->isChild() && w->hasNative) backend().SetNativeShape(hwnd, rgn);
  if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  Window* w = find(hwnd);
  if (!w || !w->windowRgn || !rgn) return gdi::ERROR;
  return gdi::CombineRgn(rgn, w->windowRgn, nullptr, gdi::RGN_COPY);
}

namespace impl {

// Returns a layered window to full opacity. If its pixels had been supplied from outside, the
// window must paint everything itself again; if just the attributes differed, the surface is still
// right and is merely presented anew.
void resetLayered(Window* w) {
  const bool had = w->layeredContents || w->alpha != 255 || w->transparency != NativeTransparency{};
  w->alpha = 255;
  w->transparency = NativeTransparency{};
  if (w->hasNative) {
    backend().SetNativeOpacity(w->handle, 255);
    backend().SetNativeTransparency(w->handle, w->transparency);
  }
  if (w->layeredContents) {
    w->layeredContents = false;
    RedrawWindow(w->handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  } else if (had && w->surface) {
    addDirty(w, RECT{0, 0, w->width(), w->height()});
  }
}

}  // namespace impl

// Sets constant opacity and colour key for a layered top-level window. An attribute whose flag is
// missing is reset, not kept: without LWA_ALPHA the opacity becomes 255, without LWA_COLORKEY the
// key is switched off.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  Window* w = find(hwnd);
  if (!w || w->isChild() || !(w->exStyle & WS_EX_LAYERED)) {
    state().lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  // The window is painted as usual again, seen through these attributes.
  if (w->layeredContents) {
    w->layeredContents = false;
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  w->alpha = (flags & LWA_ALPHA) ? alpha : 255;
  w->transparency.perPixelAlpha = false;
  w->transparency.colorKey = (flags & LWA_COLORKEY) != 0;
  w->transparency.key = (flags & LWA_COLORKEY) ? (key & 0xFFFFFF) : 0;
  if (w->hasNative) {
    backend().SetNativeOpacity(hwnd, w->alpha);
    backend().SetNativeTransparency(hwnd, w->transparency);
  }
  // The pixels did not change, but the whole surface has to be presented again to be seen with the
  // new attributes.
  if (w->surface) addDirty(w, RECT{0, 0, w->width(), w->height()});
  return TRUE;
}

// Gives a layered top-level window its complete pixels and blending in one call, and presents them
// before returning. Position, size and source are optional: without a source DC the present pixels
// stay and only placement and attributes change. Invalid arguments are refused before anything is
// altered.
BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* dst, const SIZE* size, HDC srcDC,
                         const POINT* src, COLORREF key, const gdi::BLENDFUNCTION* blend,
                         DWORD flags) {
  requireMainThread("UpdateLayeredWindow");
  Window* w = find(hwnd);
  State& st = state();
  if (!w || w->isChild() || !(w->exStyle & WS_EX_LAYERED) ||
      (flags & ~(ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE)) || (size && (size->cx < 0 || size->cy < 0)) ||
      ((flags & ULW_ALPHA) && !blend)) {
    st.lastError = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  auto hold = keep(w);
  // Moving and sizing come first, because ensureSurface and the capture below use the window's new
  // size. SetWindowPos may run handlers, hence the test of `dead`.
  if (dst || size) {
    UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    if (!dst) swp |= SWP_NOMOVE;
    if (!size) swp |= SWP_NOSIZE;
    SetWindowPos(hwnd, nullptr, dst ? dst->x : 0, dst ? dst->y : 0, size ? size->cx : 0, size ? size->cy : 0,
                 swp);
    if (w->dead) return FALSE;
  }
  if (srcDC) {
    if (!st.dcs.count(srcDC) && gdi::GetDCSurface(srcDC).empty()) {
      st.lastError = ERROR_INVALID_PARAMETER;
      return FALSE;
    }
    ensureSurface(w);
    gdi::ImageBGRA& surface = *w->surface;
    const POINT from = src ? *src : POINT{};
    gdi::ImageBGRA pixels =
        gdi::CaptureDC(srcDC, RECT{from.x, from.y, from.x + surface.width, from.y + surface.height});
    // What the source does not cover is transparent.
    std::fill(surface.pixels.begin(), surface.pixels.end(), 0u);
    const int cw = std::min(surface.width, pixels.width), ch = std::min(surface.height, pixels.height);
    for (int y = 0; y < ch; ++y) std::copy_n(&pixels.at(0, y), cw, &surface.at(0, y));
    // From now on needsPaint and paintFrameNow leave this window and its children alone, until
    // resetLayered or SetLayeredWindowAttributes clears the flag.
    w->layeredContents = true;
    // Whatever waited to be painted would draw over the given pixels.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOINTERNALPAINT | RDW_ALLCHILDREN);
    w->framePending = false;
  }
  NativeTransparency t;
  BYTE alpha = 255;
  // ULW_OPAQUE overrides the other two flags and leaves opacity 255 with no key and no per-pixel
  // alpha. Otherwise alpha and colour key can be combined.
  if (!(flags & ULW_OPAQUE)) {
    if ((flags & ULW_ALPHA) && blend) {
      alpha = blend->SourceConstantAlpha;
      t.perPixelAlpha = (blend->AlphaFormat & gdi::AC_SRC_ALPHA) != 0;
    }
    if (flags & ULW_COLORKEY) {
      t.colorKey = true;
      t.key = key & 0xFFFFFF;
    }
  }
  w->alpha = alpha;
  w->transparency = t;
  if (w->hasNative) {
    backend().SetNativeOpacity(hwnd, alpha);
    backend().SetNativeTransparency(hwnd, t);
  }
  if (w->surface) addDirty(w, RECT{0, 0, w->width(), w->height()});
  presentDirty();
  return TRUE;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

}  // namespace win
