// Classic 3-D edges, focus rectangles and frame controls.
#include "platform/gdi/edge.h"

#include <algorithm>

#include "platform/gdi/impl/dc_impl.h"
#include "platform/gdi/impl/shapes.h"
#include "platform/gdi/objects.h"

namespace gdi {

using namespace impl;

namespace {

// The Painter calls below take surface coordinates, so each public function maps its logical
// rectangle here once and the helpers work on the result. The right and bottom edges stay
// exclusive.
RECT edgeToSurface(const DC& dc, const RECT& rc) {
  return RECT{dc.sx(rc.left), dc.sy(rc.top), dc.sx(rc.right), dc.sy(rc.bottom)};
}

// Solid copies as rectangles: the clip's boxes are found once for a line,
// not looked up again for each of its rows.
void fill(Painter& p, const RECT& r, COLORREF c) { p.rect(r, solidSource(p.dc(), c), R2_COPYPEN); }

// x1 is exclusive, as y1 is in vline, so a line with equal ends is an empty rectangle.
void hline(Painter& p, int y, int x0, int x1, COLORREF c) { fill(p, RECT{x0, y, x1, y + 1}, c); }

void vline(Painter& p, int x, int y0, int y1, COLORREF c) { fill(p, RECT{x, y0, x + 1, y1}, c); }

// The two colours of one border: topLeft for the top and left lines, bottomRight for the other
// two. Equal colours give a plain frame, as in frame1.
struct BorderColors {
  COLORREF topLeft, bottomRight;
};

// One 1-pixel border on the sides in `flags`; the far corners belong to the
// bottom and right lines.
void drawBorder(Painter& p, RECT& r, UINT flags, BorderColors c) {
  // An outer border may already have used up a narrow rectangle: one pixel wide with both left and
  // right sides, it comes back with left greater than right. This test then skips the inner
  // border.
  if (r.left >= r.right || r.top >= r.bottom) return;
  // The top line gives up its last pixel only if a right line will own it. With a rectangle 10
  // wide from 0, it covers x 0 to 8 when BF_RIGHT is set and 0 to 9 when it is not. bottomCut does
  // the same for the left line.
  const int rightCut = (flags & BF_RIGHT) ? 1 : 0;
  const int bottomCut = (flags & BF_BOTTOM) ? 1 : 0;
  if (flags & BF_TOP) hline(p, r.top, r.left, r.right - rightCut, c.topLeft);
  if (flags & BF_LEFT) vline(p, r.left, r.top, r.bottom - bottomCut, c.topLeft);
  if (flags & BF_BOTTOM) hline(p, r.bottom - 1, r.left, r.right, c.bottomRight);
  if (flags & BF_RIGHT) vline(p, r.right - 1, r.top, r.bottom, c.bottomRight);
  // The caller's rectangle shrinks only on the sides drawn, and only after all four lines have
  // used the old bounds. The next border or fill therefore starts directly inside this one.
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

// Runs from the corner opposite the one named in the flags to the named corner. BF_TOP and
// BF_RIGHT give a line from (left, bottom - 1) to (right - 1, top); without BF_RIGHT the end is on
// the left, without BF_TOP at the bottom. The rectangle is not changed.
void drawDiagonal(Painter& p, const RECT& r, UINT flags, BorderColors outer) {
  POINT a, b;
  const bool endTop = flags & BF_TOP, endRight = flags & BF_RIGHT;
  a = POINT{endRight ? r.left : r.right - 1, endTop ? r.bottom - 1 : r.top};
  b = POINT{endRight ? r.right - 1 : r.left, endTop ? r.top : r.bottom - 1};
  std::vector<POINT> px;
  linePixels(a, b, px);
  // The end corner is added by hand so that the line reaches it.
  px.push_back(b);
  const PaintSource src = solidSource(p.dc(), endTop ? outer.topLeft : outer.bottomRight);
  for (const POINT& q : px) p.pixel(q.x, q.y, src, R2_COPYPEN);
}

// Picks the two colour pairs first, then draws outer border, inner border and middle in that
// order, each inside the last. With BF_RECT, both borders and a rectangle of (0, 0, 10, 10), r
// becomes (1, 1, 9, 9), then (2, 2, 8, 8), and BF_MIDDLE fills that 6 x 6 rest. Callers get the
// shrunken r back.
BOOL drawEdgeOnSurface(Painter& p, RECT& r, UINT edge, UINT flags) {
  BorderColors outer{}, inner{};
  const UINT outerBits = edge & BDR_OUTER, innerBits = edge & BDR_INNER;
  // BF_MONO is tested before BF_FLAT and wins if both are set. In either case raised and sunken
  // edges look the same.
  if (flags & BF_MONO) {
    outer = {GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)};
    inner = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)};
  } else if (flags & BF_FLAT) {
    outer = {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW)};
    inner = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)};
  } else {
    // BF_SOFT changes only the top and left colours: the outer and inner lines trade theirs, so a
    // raised edge has its brightest line outside instead of inside.
    const bool soft = flags & BF_SOFT;
    if (outerBits & BDR_RAISEDOUTER) {
      outer = {GetSysColor(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)};
    } else {
      outer = {GetSysColor(soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
    }
    if (innerBits & BDR_RAISEDINNER) {
      inner = {GetSysColor(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
    } else {
      inner = {GetSysColor(soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
    }
  }
  // A diagonal is a single line in the outer colours; the inner bits and BF_MIDDLE have no effect
  // on it.
  if (flags & BF_DIAGONAL) {
    if (outerBits) drawDiagonal(p, r, flags, outer);
    return TRUE;
  }
  const UINT sides = flags & BF_RECT;
  if (outerBits) drawBorder(p, r, sides, outer);
  if (innerBits) drawBorder(p, r, sides, inner);
  if ((flags & BF_MIDDLE) && r.left < r.right && r.top < r.bottom) {
    fill(p, r, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
  }
  return TRUE;
}

}  // namespace

// FALSE means an unknown DC or a null rectangle. A DC that cannot be painted on still gives TRUE.
BOOL DrawEdge(HDC h, RECT* rc, UINT edge, UINT flags) {
  DC* dc = findDC(h);
  if (!dc || !rc) return FALSE;
  RECT r = edgeToSurface(*dc, *rc);
  {
    Painter p(*dc);
    if (p.ok()) drawEdgeOnSurface(p, r, edge, flags);
  }
  // A diagonal leaves r as it was, so there is nothing to adjust. Subtracting sx(0) and sy(0)
  // undoes the mapping as a plain shift, which relies on logical and surface units being the same
  // size.
  if ((flags & BF_ADJUST) && !(flags & BF_DIAGONAL)) {
    // Back to logical coordinates.
    const int ox = dc->sx(0), oy = dc->sy(0);
    *rc = RECT{r.left - ox, r.top - oy, r.right - ox, r.bottom - oy};
  }
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* rc) {
  DC* dc = findDC(h);
  if (!dc || !rc) return FALSE;
  const RECT r = edgeToSurface(*dc, *rc);
  if (r.left >= r.right || r.top >= r.bottom) return TRUE;
  Painter p(*dc);
  if (!p.ok()) return TRUE;
  // The dots keep their place in device coordinates, so that a second call
  // from another origin still erases them.
  const int ox = dc->surfaceOrigin.x, oy = dc->surfaceOrigin.y;
  // A dot is inverted where its x and y, less the surface origin, add up to an even number. This
  // must agree with rowParity, or the pattern would break where the columns meet the rows.
  auto dot = [&](int x, int y) {
    if (((x - ox + y - oy) & 1) == 0) p.invertSpan(y, x, x + 1);
  };
  // The dots of a row lie where x plus this is even.
  auto rowParity = [&](int y) { return y - oy - ox; };
  p.invertDots(r.top, r.left, r.right, rowParity(r.top));
  // In a rectangle one pixel high the top and bottom rows coincide, and inverting the row twice
  // would erase it. The test at the right column guards a one-pixel width in the same way.
  if (r.bottom - 1 > r.top) p.invertDots(r.bottom - 1, r.left, r.right, rowParity(r.bottom - 1));
  // The columns leave out the first and last rows, whose corner pixels have already been handled.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

// ---- Frame controls -----------------------------------------------------------------

namespace {

// The largest square that fits, with an odd spare pixel left on the right or bottom: in 20 x 13
// the side is 13 and the left margin 20 - 13 = 7, halved to 3, which leaves 4 on the right.
RECT centredSquare(const RECT& r) {
  const int s = std::min(r.right - r.left, r.bottom - r.top);
  const int l = r.left + (r.right - r.left - s) / 2, t = r.top + (r.bottom - r.top - s) / 2;
  return RECT{l, t, l + s, t + s};
}

// Every other pixel in the two colours (the "checked" button face).
void dither(Painter& p, const RECT& r, COLORREF a, COLORREF b) {
  const PaintSource sa = solidSource(p.dc(), a), sb = solidSource(p.dc(), b);
  for (int y = r.top; y < r.bottom; ++y) {
    // The pattern is tied to surface coordinates, not to the rectangle's corner, so adjoining
    // dithered areas join without a seam.
    for (int x = r.left; x < r.right; ++x) p.pixel(x, y, ((x + y) & 1) ? sb : sa, R2_COPYPEN);
  }
}

// Shrinks r by one pixel on each side, which lets callers fill the inside with the same variable.
void frame1(Painter& p, RECT& r, COLORREF c) { drawBorder(p, r, BF_RECT, {c, c}); }

// The styles are tested in order: mono, flat, then pushed or checked. A mono or flat button
// therefore shows neither of those two states here.
void drawButtonFace(Painter& p, RECT& r, UINT state) {
  if (state & DFCS_MONO) {
    frame1(p, r, GetSysColor(COLOR_WINDOWFRAME));
    fill(p, r, GetSysColor(COLOR_BTNFACE));
  } else if (state & DFCS_FLAT) {
    frame1(p, r, GetSysColor(COLOR_BTNSHADOW));
    fill(p, r, GetSysColor(COLOR_BTNFACE));
  } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
    // BF_MIDDLE is left out because the inside depends on the state: dithered when checked but not
    // pressed, otherwise plain. The raised case below has one inside colour and lets the edge code
    // fill it.
    drawEdgeOnSurface(p, r, EDGE_SUNKEN, BF_RECT | BF_SOFT);
    if (state & DFCS_CHECKED && !(state & DFCS_PUSHED)) {
      dither(p, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE));
    } else {
      fill(p, r, GetSysColor(COLOR_BTNFACE));
    }
  } else {
    drawEdgeOnSurface(p, r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
  }
}

// The check mark: two strokes three pixels thick (for a 7-pixel mark),
// falling to a turn a third of the way across and rising to the top right.
void drawCheckMark(Painter& p, const RECT& area, COLORREF c) {
  const int m = std::min(area.right - area.left, area.bottom - area.top);
  if (m < 3) return;
  // For m = 7: t = 3, pivot = 2 and startLeft = 2, so the columns start at rows 2, 3, 4, 3, 2, 1,
  // 0 and each runs three pixels down.
  const int t = std::max(1, m * 3 / 7);
  const int pivot = (m - 1) / 3;
  const int x0 = area.left + (area.right - area.left - m) / 2;
  const int y0 = area.top + (area.bottom - area.top - m) / 2;
  const int startLeft = (m - t) / 2;
  const PaintSource src = solidSource(p.dc(), c);
  for (int i = 0; i < m; ++i) {
    int start = i <= pivot ? startLeft + i : startLeft + pivot - (i - pivot);
    // At other sizes the rising stroke can pass the top: m = 11 gives -1 in the last column. The
    // clamp keeps each column of t pixels inside the square.
    start = std::clamp(start, 0, m - t);
    for (int k = 0; k < t; ++k) p.pixel(x0 + i, y0 + start + k, src, R2_COPYPEN);
  }
}

void drawCheckBox(Painter& p, const RECT& rc, UINT state) {
  RECT r = centredSquare(rc);
  if (state & DFCS_MONO) {
    frame1(p, r, GetSysColor(COLOR_WINDOWFRAME));
  } else if (state & DFCS_FLAT) {
    frame1(p, r, GetSysColor(COLOR_BTNSHADOW));
  } else {
    drawEdgeOnSurface(p, r, EDGE_SUNKEN, BF_RECT);
  }
  // The low byte holds the kind of button and the higher bits the state flags, so the kind is
  // compared as a whole value and not tested bit by bit.
  const bool threeState = (state & 0xFF) == DFCS_BUTTON3STATE;
  const bool greyed = state & (DFCS_PUSHED | DFCS_INACTIVE);
  if (threeState && (state & DFCS_CHECKED)) {
    dither(p, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE));
  } else {
    fill(p, r, GetSysColor(greyed ? COLOR_BTNFACE : COLOR_WINDOW));
  }
  if (state & DFCS_CHECKED) {
    // One pixel is kept clear around the mark. A 13-pixel box loses 4 to the sunken edge and 2
    // here, which leaves a 7-pixel mark.
    RECT mark{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const int colour = threeState ? COLOR_BTNSHADOW : ((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    drawCheckMark(p, mark, GetSysColor(colour));
  }
}

// Builds the button from nested discs: each erosion gives the next disc inwards, and the
// difference of two neighbours is a ring. The rings take the place of the borders of a square
// edge.
void drawRadio(Painter& p, const RECT& rc, UINT state) {
  const RECT box = centredSquare(rc);
  const RowShape s0 = ellipseShape(box);
  // The mask is a black disc on a white square in fixed colours; the state flags and system
  // colours play no part.
  if ((state & 0xFF) == DFCS_BUTTONRADIOMASK) {
    fill(p, box, RGB(255, 255, 255));
    p.spans(toSpans(s0), solidSource(p.dc(), RGB(0, 0, 0)), R2_COPYPEN);
    return;
  }
  const RowShape s1 = erode(s0), s2 = erode(s1);
  // Pixel centres lie at x + 0.5 and y + 0.5, so doubling both sides keeps the test in whole
  // numbers. For a box from 0 to 12, c2 is 24: pixel (0, 5) gives 1 + 11 = 12 and is upper left,
  // while (6, 5) gives exactly 24 and takes the lower-right colour.
  const double c2 = (box.left + box.right) + (box.top + box.bottom);  // twice the centre sum
  auto ring = [&](const RowShape& outer, const RowShape& inner, COLORREF tl, COLORREF br) {
    const PaintSource a = solidSource(p.dc(), tl), b = solidSource(p.dc(), br);
    const SpanSet pixels = difference(outer, inner);
    for (const SpanSet::Span& sp : pixels.spans()) {
      for (int x = sp.x0; x < sp.x1; ++x) {
        // Upper-left of the anti-diagonal through the centre.
        const bool upperLeft = (2 * x + 1) + (2 * sp.y + 1) < c2;
        p.pixel(x, sp.y, upperLeft ? a : b, R2_COPYPEN);
      }
    }
  };
  if (state & (DFCS_MONO | DFCS_FLAT)) {
    const COLORREF c = GetSysColor((state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW);
    ring(s0, s1, c, c);
    p.spans(toSpans(s1), solidSource(p.dc(), GetSysColor(COLOR_WINDOW)), R2_COPYPEN);
  } else {
    ring(s0, s1, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    ring(s1, s2, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    const bool greyed = state & (DFCS_PUSHED | DFCS_INACTIVE);
    p.spans(toSpans(s2), solidSource(p.dc(), GetSysColor(greyed ? COLOR_BTNFACE : COLOR_WINDOW)), R2_COPYPEN);
  }
  if (state & DFCS_CHECKED) {
    const int size = box.right - box.left;
    // The dot is a third of the box, but at least two pixels: a 13-pixel box gets a dot of 4,
    // starting 4 pixels in.
    const int d = std::max(2, size / 3);
    const int l = box.left + (size - d) / 2, t = box.top + (size - d) / 2;
    const int colour = (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
    p.spans(toSpans(ellipseShape(RECT{l, t, l + d, t + d})), solidSource(p.dc(), GetSysColor(colour)),
            R2_COPYPEN);
  }
}

// The way the arrow's tip points.
enum class Dir { Up, Down, Left, Right };

void drawArrow(Painter& p, const RECT& r, Dir dir, int dx, int dy, COLORREF c) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The "| 1" makes the base odd so that the tip is a single pixel. A 17-pixel square gives (17 -
  // 4) / 2 = 6, then 7, with a depth of 4 and rows of 1, 3, 5 and 7 pixels. The max keeps one
  // pixel in very small boxes.
  const int base = std::max(1, ((std::min(w, h) - 4) / 2) | 1);
  const int depth = (base + 1) / 2;
  const PaintSource src = solidSource(p.dc(), c);
  const bool vertical = dir == Dir::Up || dir == Dir::Down;
  const int x0 = r.left + (w - (vertical ? base : depth)) / 2 + dx;
  const int y0 = r.top + (h - (vertical ? depth : base)) / 2 + dy;
  for (int i = 0; i < depth; ++i) {
    const int from = depth - 1 - i, to = depth + i;  // row i holds 2i+1 pixels
    switch (dir) {
      case Dir::Up: p.span(y0 + i, x0 + from, x0 + to, src, R2_COPYPEN); break;
      // Row 0 is the tip, so Down and Right place the rows from the far side backwards.
      case Dir::Down: p.span(y0 + depth - 1 - i, x0 + from, x0 + to, src, R2_COPYPEN); break;
      case Dir::Left:
        for (int y = from; y < to; ++y) p.pixel(x0 + i, y0 + y, src, R2_COPYPEN);
        break;
      case Dir::Right:
        for (int y = from; y < to; ++y) p.pixel(x0 + depth - 1 - i, y0 + y, src, R2_COPYPEN);
        break;
    }
  }
}

void drawSizeGrip(Painter& p, const RECT& r) {
  fill(p, r, GetSysColor(COLOR_BTNFACE));
  const int s = std::min(r.right - r.left, r.bottom - r.top);
  const PaintSource hi = solidSource(p.dc(), GetSysColor(COLOR_BTNHIGHLIGHT));
  const PaintSource sh = solidSource(p.dc(), GetSysColor(COLOR_BTNSHADOW));
  // Diagonal lines from the corner: gap, highlight, shadow, shadow, ...
  for (int k = 0; k < s; ++k) {
    const int phase = k % 4;
    if (phase == 0) continue;
    const PaintSource& src = phase == 1 ? hi : sh;
    // Line k runs from the right edge, k pixels above the bottom, down to the bottom edge, k
    // pixels from the right. As k stays below the shorter side, no pixel leaves the rectangle.
    for (int j = 0; j <= k; ++j) p.pixel(r.right - 1 - j, r.bottom - 1 - k + j, src, R2_COPYPEN);
  }
}

void drawScroll(Painter& p, RECT& r, UINT state) {
  const UINT kind = state & 0xFF;
  if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
    drawSizeGrip(p, r);
    return;
  }
  // The face is drawn on a copy because its frame shrinks the rectangle, while the arrow is sized
  // and centred on the full r.
  RECT face = r;
  const bool pushed = state & DFCS_PUSHED;
  if (pushed && !(state & (DFCS_FLAT | DFCS_MONO))) {
    frame1(p, face, GetSysColor(COLOR_BTNSHADOW));
    fill(p, face, GetSysColor(COLOR_BTNFACE));
  } else {
    // With DFCS_PUSHED removed, a pressed flat or mono button keeps its normal face and shows the
    // press only by the shifted arrow.
    drawButtonFace(p, face, state & ~DFCS_PUSHED);
  }
  Dir dir = Dir::Up;
  switch (kind) {
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX: dir = Dir::Down; break;
    case DFCS_SCROLLLEFT: dir = Dir::Left; break;
    case DFCS_SCROLLRIGHT: dir = Dir::Right; break;
    // DFCS_SCROLLUP and kinds not listed keep the upward arrow.
    default: break;
  }
  const int shift = pushed ? 1 : 0;
  if (state & DFCS_INACTIVE) {
    // The highlight copy goes first, one pixel down and right, so that the shadow copy covers it
    // and leaves only a light rim. An inactive arrow does not shift when pushed.
    drawArrow(p, r, dir, 1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    drawArrow(p, r, dir, 0, 0, GetSysColor(COLOR_BTNSHADOW));
  } else {
    drawArrow(p, r, dir, shift, shift, GetSysColor(COLOR_BTNTEXT));
  }
}

}  // namespace

BOOL DrawFrameControl(HDC h, RECT* rc, UINT type, UINT state) {
  DC* dc = findDC(h);
  if (!dc || !rc) return FALSE;
  // Captions and menus are refused before anything is drawn.
  if (type != DFC_BUTTON && type != DFC_SCROLL) return FALSE;
  RECT r = edgeToSurface(*dc, *rc);
  Painter p(*dc);
  if (!p.ok()) return TRUE;
  if (type == DFC_SCROLL) {
    drawScroll(p, r, state);
    return TRUE;
  }
  switch (state & 0xFF) {
    case DFCS_BUTTONPUSH: {
      drawButtonFace(p, r, state);
      // The adjustment goes to the caller's logical rectangle, since r is in surface coordinates
      // and already shrunk by the drawing. Only push buttons change the caller's rectangle.
      if (state & DFCS_ADJUSTRECT) InflateRect(rc, -2, -2);
      return TRUE;
    }
    case DFCS_BUTTONCHECK:
    case DFCS_BUTTON3STATE:
      drawCheckBox(p, r, state);
      return TRUE;
    case DFCS_BUTTONRADIO:
    case DFCS_BUTTONRADIOIMAGE:
    case DFCS_BUTTONRADIOMASK:
      drawRadio(p, r, state);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace gdi
