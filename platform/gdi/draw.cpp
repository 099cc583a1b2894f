// Primitives: rectangles with brushes, lines, closed figures, arcs, paths
// and pixels.
#include "platform/gdi/draw.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <optional>

#include "platform/gdi/impl/dc_impl.h"
#include "platform/gdi/impl/shapes.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"

namespace gdi {

using namespace impl;

namespace {

constexpr double kPi = 3.14159265358979323846;

// FillRect and friends also take a system colour index + 1 as the brush.
const Brush* brushArg(HBRUSH h) {
  const std::uintptr_t v = handleValue(h);
  // Value 1 stands for colour index 0. Zero and values above SYS_COLOR_COUNT are looked up as
  // ordinary handles.
  if (v >= 1 && v <= std::uintptr_t(SYS_COLOR_COUNT)) return findBrush(GetSysColorBrush(int(v) - 1));
  return findBrush(h);
}

RECT toSurface(const DC& dc, const RECT& rc) {
  RECT r{dc.sx(rc.left), dc.sy(rc.top), dc.sx(rc.right), dc.sy(rc.bottom)};
  // Corners given in the wrong order are swapped after mapping, so callers can rely on left <=
  // right and top <= bottom and treat right and bottom as exclusive.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

POINT toSurface(const DC& dc, POINT p) { return POINT{dc.sx(p.x), dc.sy(p.y)}; }

void fillRectSpans(Painter& p, const RECT& r, const PaintSource& src, int rop2) { p.rect(r, src, rop2); }

// ---- Strokes ------------------------------------------------------------------

struct StyleRun {
  const int* steps = nullptr;
  int count = 0;
};

// The runs alternate on and off, starting with on, and each pattern has an even number of them so
// that it repeats cleanly. A count of 0 means solid; callers test for it before they call styleOn,
// which would otherwise take a remainder by zero.
StyleRun styleOf(int style) {
  static const int dash[] = {18, 6};
  static const int dot[] = {3, 3};
  static const int dashDot[] = {9, 6, 3, 6};
  static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return {dash, 2};
    case PS_DOT: return {dot, 2};
    case PS_DASHDOT: return {dashDot, 4};
    case PS_DASHDOTDOT: return {dashDotDot, 6};
    default: return {};
  }
}

// Finds the run that holds the step within one repeat of the pattern; runs with an even index are
// on. For PS_DASH (18 on, 6 off) step 20 passes the first run with 2 left over and lands in the
// gap, while step 24 wraps to 0 and is on again.
bool styleOn(const StyleRun& run, int step) {
  int total = 0;
  for (int i = 0; i < run.count; ++i) total += run.steps[i];
  int pos = step % total;
  for (int i = 0; i < run.count; ++i) {
    if (pos < run.steps[i]) return (i % 2) == 0;
    pos -= run.steps[i];
  }
  return true;
}

// A disc of the pen's width around (0, 0), as row spans.
RowShape penDisc(int width) {
  // An even width cannot be centred on a pixel, so the extra one goes right and down: width 3
  // covers -1..1, width 4 covers -1..2.
  const int lo = -(width - 1) / 2;
  return ellipseShape(RECT{lo, lo, lo + width, lo + width});
}

// Draws lines with the DC's current pen, resolved once at construction. Thin pens paint as they
// go; a wide pen stamps its disc at every line pixel into `wide_`, which reaches the painter in
// one call at flush() or at destruction. The painter must therefore outlive the stroker, so
// declare it first.
class Stroker {
 public:
  Stroker(DC& dc, Painter& painter) : dc_(dc), p_(painter) {
    const Pen* pen = dc.st.pen.obj.get();
    // Without a pen, or with a null pen, active_ stays false and the drawing methods do nothing.
    if (!pen || pen->style == PS_NULL) return;
    active_ = true;
    width_ = pen->width;
    color_ = solidSource(dc, penColor(dc, *pen));
    // Only thin pens get a dash pattern; a wide pen with a dashed style keeps the empty run and
    // draws solid.
    if (width_ <= 1) style_ = styleOf(pen->style);
    // In a transparent background mode `back_` stays empty, and plot() then leaves the gaps of a
    // dashed line untouched.
    if (dc.st.bkMode == OPAQUE) back_ = solidSource(dc, dc.st.bkColor);
    if (width_ > 1) disc_ = penDisc(width_);
  }
  ~Stroker() { flush(); }
  bool active() const { return active_; }

  // Surface coordinates; the end point is left out.
  void segment(POINT a, POINT b) {
    if (!active_) return;
    if (width_ <= 1 && style_.count == 0) {
      // A thin solid line along a row or a column: no pixel list; a row goes
      // as one span, a column as a rectangle one pixel wide. The end point
      // stays out, as for every line.
      if (a.y == b.y && a.x != b.x) {
        // Spans exclude their right end, so a leftward line shifts both ends by one: from x 5 to x
        // 2 it paints 3..6, that is pixels 5, 4 and 3, and leaves out 2.
        if (a.x < b.x) p_.span(a.y, a.x, b.x, color_, dc_.st.rop2);
        else p_.span(a.y, b.x + 1, a.x + 1, color_, dc_.st.rop2);
        return;
      }
      if (a.x == b.x && a.y != b.y) {
        if (a.y < b.y) p_.rect(RECT{a.x, a.y, a.x + 1, b.y}, color_, dc_.st.rop2);
        else p_.rect(RECT{a.x, b.y + 1, a.x + 1, a.y + 1}, color_, dc_.st.rop2);
        return;
      }
    }
    // The list is a member so that its storage is reused from one segment to the next; it has to
    // be emptied first or the previous segment would be plotted again.
    pixels_.clear();
    linePixels(a, b, pixels_);
    for (const POINT& q : pixels_) plot(q);
  }
  void point(POINT q) {
    if (active_) plot(q);
  }
  void flush() {
    if (!wide_.empty()) {
      p_.spans(wide_, color_, dc_.st.rop2);
      // Emptying the set keeps a later flush, at the latest the destructor's, from painting the
      // same spans again, which would show under raster operations that combine with the
      // destination.
      wide_ = SpanSet();
    }
  }

 private:
  void plot(POINT q) {
    if (width_ > 1) {
      // Each disc row is a half-open span relative to the disc's centre, moved here to the plotted
      // pixel.
      for (std::size_t i = 0; i < disc_.rows.size(); ++i) {
        wide_.add(q.y + disc_.top + int(i), q.x + disc_.rows[i].first, q.x + disc_.rows[i].second);
      }
      return;
    }
    if (style_.count == 0) {
      p_.pixel(q.x, q.y, color_, dc_.st.rop2);
      return;
    }
    // The step counter lives in the DC, not in the stroker, so a dash runs on across segments and
    // across successive LineTo calls until something sets it back to 0. It advances for gap pixels
    // too.
    const bool on = styleOn(style_, dc_.styleStep++);
    if (on) p_.pixel(q.x, q.y, color_, dc_.st.rop2);
    else if (!back_.none()) p_.pixel(q.x, q.y, back_, dc_.st.rop2);
  }

  DC& dc_;
  Painter& p_;
  bool active_ = false;
  int width_ = 1;
  StyleRun style_;
  PaintSource color_, back_;
  RowShape disc_;
  SpanSet wide_;
  std::vector<POINT> pixels_;
};

void strokePoints(DC& dc, Painter& p, const std::vector<POINT>& pts, bool closed) {
  Stroker s(dc, p);
  if (!s.active() || pts.empty()) return;
  // Each segment leaves out its end point, which the next one then starts with, so joints are
  // plotted once by thin pens. An open line thus lacks its last point, while a closed one gets it
  // from the closing segment. A closed figure of one point has no segment and is plotted as a
  // single point.
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) s.segment(pts[i], pts[i + 1]);
  if (closed && pts.size() > 1) s.segment(pts.back(), pts.front());
  else if (closed) s.point(pts.front());
}

// An open polyline given in logical coordinates, its style starting
// afresh, each point taken to the surface as it is reached.
// Through a stroker that may serve several polylines in turn: each is
// painted whole (wide pens' spans included) before the next starts.
void strokeOpen(DC& dc, Stroker& s, const POINT* pts, int count) {
  dc.styleStep = 0;
  if (!s.active() || count < 1) return;
  POINT a = toSurface(dc, pts[0]);
  for (int i = 1; i < count; ++i) {
    const POINT b = toSurface(dc, pts[i]);
    s.segment(a, b);
    a = b;
  }
  s.flush();
}

void strokeOpen(DC& dc, Painter& p, const POINT* pts, int count) {
  Stroker s(dc, p);
  strokeOpen(dc, s, pts, count);
}

// 0 tells the callers that there is no outline to draw, whether the pen is missing or a null pen.
int penWidth(const DC& dc) {
  const Pen* pen = dc.st.pen.obj.get();
  if (!pen || pen->style == PS_NULL) return 0;
  return pen->width;
}

bool penInsideFrame(const DC& dc) {
  const Pen* pen = dc.st.pen.obj.get();
  return pen && pen->style == PS_INSIDEFRAME;
}

// ---- Paths ----------------------------------------------------------------------

void pathMoveTo(DC& dc, POINT devicePt) {
  // Starts a new open figure even if the one before has only its first point; such single points
  // are left out later, when the path is turned into polygons.
  dc.path.push_back(PathFigure{{devicePt}, false});
}

void pathLineTo(DC& dc, POINT devicePt) {
  // With no open figure to continue, one is started at the DC's current position. Callers that
  // also move the position must therefore do so after this call, or the new figure would begin at
  // its own end point.
  if (dc.path.empty() || dc.path.back().closed) {
    pathMoveTo(dc, POINT{dc.dx(dc.st.pos.x), dc.dy(dc.st.pos.y)});
  }
  dc.path.back().points.push_back(devicePt);
}

void pathPolygon(DC& dc, const POINT* pts, int count) {
  // The polygon is a figure of its own and is marked closed, so a later pathLineTo cannot extend
  // it by accident and starts a new figure instead.
  PathFigure f;
  for (int i = 0; i < count; ++i) f.points.push_back(POINT{dc.dx(pts[i].x), dc.dy(pts[i].y)});
  f.closed = true;
  dc.path.push_back(std::move(f));
}

// A raster shape (device coordinates) as closed staircase figures along its
// pixel edges: filling them at the polygon rule gives back exactly its
// pixels, so a path of the shape turns into the same region.
void pathRowShape(DC& dc, const RowShape& s) {
  std::size_t i = 0;
  while (i < s.rows.size()) {
    // An empty row ends a figure, so a shape with gaps between its rows becomes several figures,
    // one for each unbroken run of rows from i up to j.
    if (s.rows[i].first >= s.rows[i].second) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < s.rows.size() && s.rows[j].first < s.rows[j].second) ++j;
    std::vector<POINT> pts;
    // The outline goes down the right edges and then back up the left ones, two points per row.
    // Two rows covering 0..3 from y 0 give eight points, which the clean-up below reduces to
    // (3,0), (3,2), (0,2) and (0,0).
    for (std::size_t k = i; k < j; ++k) {
      const LONG y = LONG(s.top + int(k));
      pts.push_back({s.rows[k].second, y});
      pts.push_back({s.rows[k].second, y + 1});
    }
    // The unsigned index is tested before it is decremented, so the loop visits j - 1 down to i
    // and still ends when i is 0.
    for (std::size_t k = j; k-- > i;) {
      const LONG y = LONG(s.top + int(k));
      pts.push_back({s.rows[k].first, y + 1});
      pts.push_back({s.rows[k].first, y});
    }
    // Drop repeated and straight-through points.
    PathFigure f;
    f.closed = true;
    for (const POINT& q : pts) {
      if (!f.points.empty() && f.points.back().x == q.x && f.points.back().y == q.y) continue;
      if (f.points.size() >= 2) {
        const POINT a = f.points[f.points.size() - 2], b = f.points.back();
        // When the last two points and the new one share a column or a row, the middle one adds no
        // corner and is replaced by the new one.
        if ((a.x == b.x && b.x == q.x) || (a.y == b.y && b.y == q.y)) f.points.pop_back();
      }
      f.points.push_back(q);
    }
    dc.path.push_back(std::move(f));
    i = j;
  }
}

// Cubic Bezier segments from p[0] through p[3 * k], flattened to integer
// points (the first point left out).
void flattenBezier(const POINT* p, std::size_t segments, std::vector<POINT>& out) {
  struct Pt {
    double x, y;
  };
  auto push = [&out](Pt q) {
    // Floor after adding a half rounds halves the same way on both sides of zero (2.5 to 3, -2.5
    // to -2), so a curve does not change shape where it crosses the origin.
    const POINT r{LONG(std::floor(q.x + 0.5)), LONG(std::floor(q.y + 0.5))};
    // Callers put the curve's first point into `out` beforehand, so steps that round to that point
    // are dropped along with other repeats.
    if (out.empty() || out.back().x != r.x || out.back().y != r.y) out.push_back(r);
  };
  for (std::size_t k = 0; k < segments; ++k) {
    const Pt a{double(p[3 * k].x), double(p[3 * k].y)}, b{double(p[3 * k + 1].x), double(p[3 * k + 1].y)},
        c{double(p[3 * k + 2].x), double(p[3 * k + 2].y)}, d{double(p[3 * k + 3].x), double(p[3 * k + 3].y)};
    // Enough steps that the chords stay within a fraction of a pixel.
    const double len = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) +
                       std::hypot(d.x - c.x, d.y - c.y);
    // The length of the control polygon is an upper bound for the curve's length, so this takes
    // one step for about two pixels: 100 pixels give 50 steps. Four equal points have length 0 and
    // still need one step, since the loop divides by the count.
    const int steps = std::clamp(int(std::ceil(len / 2)), 1, 4096);
    for (int i = 1; i <= steps; ++i) {
      const double t = double(i) / steps, u = 1 - t;
      push(Pt{u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
              u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
    }
  }
}

// ---- Closed shapes ------------------------------------------------------------------

double angleAt(double cx, double cy, double x, double y) { return std::atan2(-(y - cy), x - cx); }

// A 1-pixel styled pen along a curved outline: the pixels are taken in
// counter-clockwise order around the centre from angle a0, and the dash
// pattern runs along them as along a line (gaps in the background colour
// when the background mode is opaque).
void paintStyledOutline(DC& dc, Painter& p, const SpanSet& outline, double cx, double cy, double a0,
                        double sweep) {
  struct Px {
    double key, dist;
    POINT q;
  };
  std::vector<Px> px;
  for (const SpanSet::Span& sp : outline.spans()) {
    for (int x = sp.x0; x < sp.x1; ++x) {
      const double a = angleAt(cx, cy, x + 0.5, sp.y + 0.5);
      // The difference of two angles may be negative, and fmod keeps the sign of its argument;
      // adding two full turns first brings the result into 0..2 pi. With a0 = 0 an angle of -pi/2
      // becomes 3 pi/2.
      double d = std::fmod(a - a0 + 4 * kPi, 2 * kPi);
      if (d > sweep + 1e-9 && sweep < 2 * kPi) d -= 2 * kPi;  // just before the start
      px.push_back({d, std::hypot(x + 0.5 - cx, sp.y + 0.5 - cy), POINT{x, sp.y}});
    }
  }
  // Pixels at the same angle are ordered from the centre outwards, which gives the dash pattern
  // one definite order to run in.
  std::sort(px.begin(), px.end(), [](const Px& a, const Px& b) {
    if (a.key != b.key) return a.key < b.key;
    return a.dist < b.dist;
  });
  const StyleRun run = styleOf(dc.st.pen.obj->style);
  const PaintSource fore = solidSource(dc, penColor(dc, *dc.st.pen.obj));
  const PaintSource back = dc.st.bkMode == OPAQUE ? solidSource(dc, dc.st.bkColor) : PaintSource();
  // The pattern starts afresh for each outline and leaves the DC's own step counter as it was.
  int step = 0;
  for (const Px& e : px) {
    if (styleOn(run, step++)) p.pixel(e.q.x, e.q.y, fore, dc.st.rop2);
    else if (!back.none()) p.pixel(e.q.x, e.q.y, back, dc.st.rop2);
  }
}

// Outline and interior of a shape built by `shapeOf` over a box, for the
// current pen: thin pens draw the shape's boundary pixels, wide pens a band
// of their width (centred on the boundary, or inside it for PS_INSIDEFRAME);
// a null pen fills the shape of the box less one pixel right and bottom.
template <class ShapeOf>
void drawShape(DC& dc, const RECT& box, ShapeOf shapeOf) {
  // The interior is the shape eroded by the pen width, and the outline is what the erosion took
  // away. The two do not overlap, so under a combining raster operation no pixel is hit by both
  // brush and pen.
  Painter p(dc);
  if (!p.ok()) return;
  const PaintSource brush = brushSource(dc, dc.st.brush.obj.get());
  const int w = penWidth(dc);
  if (w == 0) {
    p.spans(toSpans(shapeOf(RECT{box.left, box.top, box.right - 1, box.bottom - 1})), brush,
            dc.st.rop2);
    return;
  }
  RECT outer = box;
  if (w > 1 && !penInsideFrame(dc)) {
    // The shape grows by w - 1 in all, with the odd pixel going right and down as in penDisc. A
    // box from 10 to 20 with a pen of 3 becomes 9 to 21, so the left band covers 9..11 around
    // column 10 and the right band 18..20 around column 19, the box's last.
    outer = RECT{box.left - (w - 1) / 2, box.top - (w - 1) / 2, box.right + w / 2,
                 box.bottom + w / 2};
  }
  const RowShape s = shapeOf(outer);
  const RowShape inner = erode(s, w);
  p.spans(toSpans(inner), brush, dc.st.rop2);
  // Dashes need the outline pixels in order along the curve, which row spans do not give, so they
  // take the path through paintStyledOutline.
  if (w == 1 && styleOf(dc.st.pen.obj->style).count > 0) {
    const double cx = (outer.left + outer.right) / 2.0, cy = (outer.top + outer.bottom) / 2.0;
    paintStyledOutline(dc, p, difference(s, inner), cx, cy, 0.0, 2 * kPi);
    return;
  }
  p.spans(difference(s, inner), solidSource(dc, penColor(dc, *dc.st.pen.obj)), dc.st.rop2);
}


// Tells whether angle a lies within `sweep` counter-clockwise from a0. The small tolerance keeps
// the end angle itself inside despite rounding. From a0 = -pi/2 with a sweep of pi, angle 0 is a
// quarter turn on and inside, while angle pi is three quarters on and outside.
bool inSweep(double a, double a0, double sweep) {
  double d = std::fmod(a - a0 + 4 * kPi, 2 * kPi);
  return d <= sweep + 1e-12;
}

enum class ArcKind { Arc, Pie, Chord };

// An arc's geometry through pixel centres, in surface or device coordinates
// (the same integer offset either way).
struct ArcGeometry {
  double cx = 0, cy = 0, rx = 0, ry = 0, a0 = 0, sweep = 0;

  ArcGeometry(const RECT& box, POINT start, POINT end) {
    cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    // The radii reach the centres of the outermost pixels: a box from 0 to 10 has its centre at 5
    // and a radius of 4.5, so it runs from 0.5 to 9.5.
    rx = (box.right - box.left - 1) / 2.0, ry = (box.bottom - box.top - 1) / 2.0;
    a0 = angleAt(cx, cy, start.x + 0.5, start.y + 0.5);
    const double a1 = angleAt(cx, cy, end.x + 0.5, end.y + 0.5);
    sweep = std::fmod(a1 - a0 + 4 * kPi, 2 * kPi);
    // Start and end on the same ray mean the whole ellipse, not an empty arc.
    if (sweep < 1e-12) sweep = 2 * kPi;
  }
  // Gives the pixel where the ray at angle a meets the ellipse; k is the distance along that ray.
  // The angle is the true one seen from the centre, as angleAt measures it, not the ellipse's
  // parameter. In a box from 0 to 10 angle 0 has k = 4.5 and gives pixel (9, 5).
  POINT at(double a) const {
    const double c = std::cos(a), s = std::sin(a);
    const double k = 1.0 / std::sqrt((c / rx) * (c / rx) + (s / ry) * (s / ry));
    return POINT{LONG(std::floor(cx - 0.5 + k * c + 0.5)), LONG(std::floor(cy - 0.5 - k * s + 0.5))};
  }
  POINT start() const { return at(a0); }
  POINT end() const { return at(a0 + sweep); }
  // The pixel points along the arc, start and end included.
  std::vector<POINT> points() const {
    std::vector<POINT> out;
    // About two steps per pixel of the arc's length keep the points from skipping pixels; repeats
    // are dropped below. A full circle of radius 4.5 takes 57 steps.
    const int steps = std::max(4, int(std::ceil(sweep * std::max(rx, ry) * 2)));
    for (int i = 0; i <= steps; ++i) {
      const POINT q = at(a0 + sweep * i / steps);
      if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
    }
    return out;
  }
};

RECT toDevice(const DC& dc, const RECT& rc) {
  // Paths are kept in device coordinates, and the surface origin is added only when they are
  // painted.
  RECT r{dc.dx(rc.left), dc.dy(rc.top), dc.dx(rc.right), dc.dy(rc.bottom)};
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Arc, Pie, Chord and ArcTo in a path: polygons through the pixels the
// outline passes. `joinCurrent` continues the current figure with a line
// from the current position (ArcTo). Returns the arc's end (device).
POINT pathArc(DC& dc, const RECT& logical, POINT start, POINT end, ArcKind kind, bool joinCurrent) {
  const RECT box = toDevice(dc, logical);
  const ArcGeometry g(box, POINT{dc.dx(start.x), dc.dy(start.y)}, POINT{dc.dx(end.x), dc.dy(end.y)});
  const std::vector<POINT> arc = g.points();
  if (joinCurrent) {
    // The first call also draws the line that joins the current position to the arc's start,
    // opening a figure there if none is open.
    for (const POINT& q : arc) pathLineTo(dc, q);
    return arc.back();
  }
  PathFigure f;
  // With the centre as first point, closing the figure supplies the second radius of the pie. A
  // chord needs no extra point, as the closing edge is the chord itself.
  if (kind == ArcKind::Pie) f.points.push_back(POINT{LONG(std::floor(g.cx)), LONG(std::floor(g.cy))});
  f.points.insert(f.points.end(), arc.begin(), arc.end());
  f.closed = kind != ArcKind::Arc;
  dc.path.push_back(std::move(f));
  return arc.back();
}

BOOL drawArc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  if (dc->pathOpen) {
    pathArc(*dc, RECT{l, t, r, b}, POINT{xs, ys}, POINT{xe, ye}, kind, false);
    return TRUE;
  }
  RECT box = toSurface(*dc, RECT{l, t, r, b});
  // A box one pixel wide or high would give a radius of 0, by which ArcGeometry::at divides.
  // Nothing is drawn, but the call still succeeds.
  if (box.right - box.left < 2 || box.bottom - box.top < 2) return TRUE;
  Painter p(*dc);
  if (!p.ok()) return TRUE;
  // Geometry through pixel centres.
  const ArcGeometry g(box, POINT{dc->sx(xs), dc->sy(ys)}, POINT{dc->sx(xe), dc->sy(ye)});
  const double cx = g.cx, cy = g.cy, rx = g.rx, ry = g.ry, a0 = g.a0, sweep = g.sweep;
  const POINT ps = g.start(), pe = g.end();

  const int w = penWidth(*dc) > 0 ? 1 : 0;  // arcs use 1-pixel outlines
  const RowShape s = ellipseShape(box);
  const RowShape inner = erode(s, 1);
  SpanSet outline, interior;
  // Copies the pixels of one span set that pass a test into another, one at a time, since an angle
  // or a slanted line can cut a row anywhere.
  auto keep = [&](const SpanSet& from, SpanSet& to, auto pred) {
    for (const SpanSet::Span& sp : from.spans()) {
      for (int x = sp.x0; x < sp.x1; ++x) {
        if (pred(x, sp.y)) to.add(sp.y, x, x + 1);
      }
    }
  };
  auto pixelInSweep = [&](int x, int y) { return inSweep(angleAt(cx, cy, x + 0.5, y + 0.5), a0, sweep); };
  keep(difference(s, inner), outline, pixelInSweep);
  std::vector<POINT> line;
  if (kind == ArcKind::Pie) {
    const POINT c{LONG(std::floor(cx)), LONG(std::floor(cy))};
    linePixels(c, ps, line);
    linePixels(c, pe, line);
    keep(toSpans(inner), interior, pixelInSweep);
  } else if (kind == ArcKind::Chord) {
    linePixels(ps, pe, line);
    // The line's pixel list stops short of its end point, so the chord's last pixel is added by
    // hand.
    line.push_back(pe);
    const double mid = a0 + sweep / 2;
    const double mx = cx + std::cos(mid) * rx, my = cy - std::sin(mid) * ry;
    // The sign of this cross product tells on which side of the chord a point lies, and the arc's
    // middle shows which side to fill. For a chord from (0,5) to (9,5) with the arc below it, a
    // middle at y 9.5 gives 9 * 4 = 36, so pixels of row 7 (18) are kept. Points exactly on the
    // chord, such as row 5 (0), are left to the line.
    auto side = [&](double x, double y) {
      return (pe.x + 0.5 - (ps.x + 0.5)) * (y - (ps.y + 0.5)) - (pe.y + 0.5 - (ps.y + 0.5)) * (x - (ps.x + 0.5));
    };
    const bool midSide = side(mx, my) > 0;
    keep(toSpans(inner), interior, [&](int x, int y) {
      const double sd = side(x + 0.5, y + 0.5);
      return sd != 0 && (sd > 0) == midSide;
    });
  }
  // The interior is painted before the outline because the radii of a pie run across it.
  if (kind != ArcKind::Arc) p.spans(interior, brushSource(*dc, dc->st.brush.obj.get()), dc->st.rop2);
  // Only an open arc follows the pen's dash pattern; pies and chords get a solid outline, whose
  // curve and straight lines are joined into one span set below.
  if (w && kind == ArcKind::Arc && styleOf(dc->st.pen.obj->style).count > 0) {
    paintStyledOutline(*dc, p, outline, cx, cy, a0, sweep);
    return TRUE;
  }
  for (const POINT& q : line) outline.add(q.y, q.x, q.x + 1);
  if (w) p.spans(outline, solidSource(*dc, penColor(*dc, *dc->st.pen.obj)), dc->st.rop2);
  return TRUE;
}

}  // namespace

// ---- Rectangles with brushes ---------------------------------------------------------

int FillRect(HDC h, const RECT* rc, HBRUSH hbr) {
  DC* dc = findDC(h);
  // A canvas fills with its own brush, which it selected first.
  const Brush* brush = dc ? dc->st.brush.heldAs(handleValue(hbr)) : nullptr;
  if (!brush) brush = brushArg(hbr);
  if (!dc || !rc || !brush) return FALSE;
  Painter p(*dc);
  // The fill copies the brush whatever raster operation the DC has set. A painter with nothing to
  // paint on still counts as success.
  if (p.ok()) fillRectSpans(p, toSurface(*dc, *rc), brushSource(*dc, brush), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC h, const RECT* rc, HBRUSH hbr) {
  DC* dc = findDC(h);
  auto brush = brushArg(hbr);
  if (!dc || !rc || !brush) return FALSE;
  const RECT r = toSurface(*dc, *rc);
  if (r.left >= r.right || r.top >= r.bottom) return TRUE;
  Painter p(*dc);
  if (!p.ok()) return TRUE;
  const PaintSource src = brushSource(*dc, brush);
  // Four edges as rectangles: a window-sized frame is two rows and two
  // columns, not a span per row. A copy paints a shared pixel alike twice.
  p.rect(RECT{r.left, r.top, r.right, r.top + 1}, src, R2_COPYPEN);
  // The tests keep small frames from painting outside themselves: one row high has no separate
  // bottom edge, and up to two rows high leaves no room for the sides. A frame from y 0 to 5 has
  // rows 0 and 4 and sides covering 1..3.
  if (r.bottom - 1 > r.top) p.rect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, src, R2_COPYPEN);
  if (r.bottom - r.top > 2) {
    p.rect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, src, R2_COPYPEN);
    if (r.right - 1 > r.left) p.rect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, src, R2_COPYPEN);
  }
  return TRUE;
}

BOOL InvertRect(HDC h, const RECT* rc) {
  DC* dc = findDC(h);
  if (!dc || !rc) return FALSE;
  Painter p(*dc);
  const RECT r = toSurface(*dc, *rc);
  for (int y = r.top; y < r.bottom; ++y) p.invertSpan(y, r.left, r.right);
  return TRUE;
}

namespace {

bool regionOnSurface(DC& dc, HRGN rgn, RegionSet& out) {
  auto r = findRegion(rgn);
  if (!r) return false;
  // The set is copied before it is shifted to the surface, so the caller's region object stays
  // where it is.
  out = r->set;
  out.offset(dc.sx(0), dc.sy(0));
  return true;
}

void paintRegion(Painter& p, const RegionSet& set, const PaintSource& src, int rop2) {
  int n = 0;
  const pixman_box32_t* b = set.boxes(&n);
  // A box at a time: a solid copy then fills whole clip boxes, not row by row.
  for (int i = 0; i < n; ++i) p.rect(RECT{b[i].x1, b[i].y1, b[i].x2, b[i].y2}, src, rop2);
}

}  // namespace

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH hbr) {
  DC* dc = findDC(h);
  auto brush = brushArg(hbr);
  RegionSet set;
  if (!dc || !brush || !regionOnSurface(*dc, rgn, set)) return FALSE;
  Painter p(*dc);
  paintRegion(p, set, brushSource(*dc, brush), R2_COPYPEN);
  return TRUE;
}

BOOL PaintRgn(HDC h, HRGN rgn) {
  DC* dc = findDC(h);
  RegionSet set;
  if (!dc || !regionOnSurface(*dc, rgn, set)) return FALSE;
  Painter p(*dc);
  // Unlike FillRgn, this uses the DC's own brush and raster operation.
  paintRegion(p, set, brushSource(*dc, dc->st.brush.obj.get()), dc->st.rop2);
  return TRUE;
}

BOOL InvertRgn(HDC h, HRGN rgn) {
  DC* dc = findDC(h);
  RegionSet set;
  if (!dc || !regionOnSurface(*dc, rgn, set)) return FALSE;
  Painter p(*dc);
  int n = 0;
  const pixman_box32_t* b = set.boxes(&n);
  for (int i = 0; i < n; ++i) {
    // The boxes of a pixman region do not overlap, so each pixel is inverted once; a second time
    // would restore it.
    for (int y = b[i].y1; y < b[i].y2; ++y) p.invertSpan(y, b[i].x1, b[i].x2);
  }
  return TRUE;
}

BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH hbr, int width, int height) {
  DC* dc = findDC(h);
  auto brush = brushArg(hbr);
  RegionSet set;
  if (!dc || !brush || width < 1 || height < 1 || !regionOnSurface(*dc, rgn, set)) return FALSE;
  // The frame is what an erosion by the band size removes.
  RegionSet inner = set;
  // A pixel stays in `inner` only if its neighbours up to `width` away in its row and up to
  // `height` away in its column all belong to the region. Every distance is tried, since a single
  // shift by the full width would jump over a narrow gap. A 10 x 10 region with width 2 and height
  // 1 keeps x 2..7 and y 1..8. The shifts start from `set`, which must stay whole until both loops
  // are done.
  for (int d = 1; d <= width; ++d) {
    for (int sign : {1, -1}) {
      RegionSet o = set;
      o.offset(sign * d, 0);
      inner.intersect(o);
    }
  }
  for (int d = 1; d <= height; ++d) {
    for (int sign : {1, -1}) {
      RegionSet o = set;
      o.offset(0, sign * d);
      inner.intersect(o);
    }
  }
  set.subtract(inner);
  Painter p(*dc);
  paintRegion(p, set, brushSource(*dc, brush), R2_COPYPEN);
  return TRUE;
}

// ---- Lines ---------------------------------------------------------------------------

BOOL MoveToEx(HDC h, int x, int y, POINT* old) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  // The old position is handed out before it is overwritten.
  if (old) *old = dc->st.pos;
  dc->st.pos = POINT{x, y};
  // A move starts the dash pattern afresh; LineTo does not, so a chain of LineTo calls after one
  // move is dashed as one line.
  dc->styleStep = 0;
  if (dc->pathOpen) pathMoveTo(*dc, POINT{dc->dx(x), dc->dy(y)});
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, POINT* pt) {
  DC* dc = findDC(h);
  if (!dc || !pt) return FALSE;
  *pt = dc->st.pos;
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  if (dc->pathOpen) {
    pathLineTo(*dc, POINT{dc->dx(x), dc->dy(y)});
  } else {
    Painter p(*dc);
    if (p.ok()) {
      Stroker s(*dc, p);
      s.segment(toSurface(*dc, dc->st.pos), POINT{dc->sx(x), dc->sy(y)});
    }
  }
  // The position moves only after the line is drawn from the old one, and it moves even if there
  // was nothing to paint on.
  dc->st.pos = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* pts, int count) {
  DC* dc = findDC(h);
  if (!dc || !pts || count < 2) return FALSE;
  if (dc->pathOpen) {
    // The explicit move makes the figure start at the first point, so the DC's current position is
    // neither used nor changed.
    pathMoveTo(*dc, POINT{dc->dx(pts[0].x), dc->dy(pts[0].y)});
    for (int i = 1; i < count; ++i) pathLineTo(*dc, POINT{dc->dx(pts[i].x), dc->dy(pts[i].y)});
    return TRUE;
  }
  Painter p(*dc);
  if (!p.ok()) return TRUE;
  strokeOpen(*dc, p, pts, count);
  return TRUE;
}

BOOL PolylineTo(HDC h, const POINT* pts, DWORD count) {
  DC* dc = findDC(h);
  if (!dc || !pts) return FALSE;
  if (dc->pathOpen) {
    for (DWORD i = 0; i < count; ++i) pathLineTo(*dc, POINT{dc->dx(pts[i].x), dc->dy(pts[i].y)});
  } else {
    Painter p(*dc);
    if (p.ok()) {
      // The line starts at the current position, so one given point is enough for a segment. The
      // dash pattern carries on from earlier lines, unlike in Polyline.
      std::vector<POINT> s{toSurface(*dc, dc->st.pos)};
      for (DWORD i = 0; i < count; ++i) s.push_back(toSurface(*dc, pts[i]));
      strokePoints(*dc, p, s, false);
    }
  }
  // With a count of 0 there is no last point to read, and the position stays.
  if (count) dc->st.pos = pts[count - 1];
  return TRUE;
}

BOOL PolyPolyline(HDC h, const POINT* pts, const DWORD* counts, DWORD polylines) {
  if (!pts || !counts) return FALSE;
  DC* dc = findDC(h);
  if (!dc || dc->pathOpen) {
    for (DWORD i = 0; i < polylines; ++i) {
      if (!Polyline(h, pts, int(counts[i]))) return FALSE;
      pts += counts[i];
    }
    return TRUE;
  }
  // Each polyline as Polyline draws it, through one painter and one
  // stroker: the clip is looked up and the pen resolved once for all of them
  // (a grid's lines are thousands of two-point polylines).
  Painter p(*dc);
  std::optional<Stroker> s;
  // Without a usable painter the stroker stays empty, but the loop still runs to check the counts.
  if (p.ok()) s.emplace(*dc, p);
  for (DWORD i = 0; i < polylines; ++i) {
    // A bad count stops the call, while the polylines before it stay painted. Counts too large for
    // an int turn negative here and are refused as well.
    if (int(counts[i]) < 2) return FALSE;
    if (s) strokeOpen(*dc, *s, pts, int(counts[i]));
    pts += counts[i];
  }
  return TRUE;
}

// ---- Closed figures -------------------------------------------------------------------

BOOL PolyPolygon(HDC h, const POINT* pts, const INT* counts, int polygons) {
  DC* dc = findDC(h);
  if (!dc || !pts || !counts || polygons <= 0) return FALSE;
  int total = 0;
  for (int i = 0; i < polygons; ++i) {
    // All counts are checked before anything is drawn or added to the path, so a bad one leaves no
    // half-finished result.
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  if (dc->pathOpen) {
    const POINT* q = pts;
    for (int i = 0; i < polygons; ++i) {
      pathPolygon(*dc, q, counts[i]);
      q += counts[i];
    }
    return TRUE;
  }
  Painter p(*dc);
  if (!p.ok()) return TRUE;
  std::vector<POINT> s;
  s.reserve(std::size_t(total));
  for (int i = 0; i < total; ++i) s.push_back(toSurface(*dc, pts[i]));
  // All polygons are filled in one go, so that where they overlap the fill mode decides what is
  // inside. The outlines follow one by one, each with its dash pattern starting afresh.
  p.spans(polygonSpans(s.data(), counts, polygons, dc->st.polyFillMode),
          brushSource(*dc, dc->st.brush.obj.get()), dc->st.rop2);
  std::size_t at = 0;
  for (int i = 0; i < polygons; ++i) {
    std::vector<POINT> fig(s.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(at + std::size_t(counts[i])));
    dc->styleStep = 0;
    strokePoints(*dc, p, fig, true);
    at += std::size_t(counts[i]);
  }
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* pts, int count) { return PolyPolygon(h, pts, &count, 1); }

namespace {

// Rows and spans are made for a shape's whole box: a box reaching far past
// the surface has its far edges moved in to just outside it, beyond its
// outline and corners (`corner` across), where they are not seen either.
// False for a box wholly outside.
bool nearSurface(DC& dc, const RECT& box, long long corner, RECT& near) {
  near = box;
  const Surface s = dc.surface();
  if (s.empty()) return true;
  // The sum is made in long long, as large corners could overflow an int. With a pen of 1, no
  // corners and a surface 100 wide the margin is 3, so a box from -5000 to 5000 becomes -3 to 103
  // and its side edges stay out of sight.
  const long long margin = 0LL + std::max(0, penWidth(dc)) + corner + 2;
  if (box.right < -margin || box.bottom < -margin || box.left > s.width + margin || box.top > s.height + margin)
    return false;
  const auto in = [margin](int v, int size) { return int(std::clamp<long long>(v, -margin, size + margin)); };
  near = RECT{in(box.left, s.width), in(box.top, s.height), in(box.right, s.width), in(box.bottom, s.height)};
  return true;
}

}  // namespace

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  if (dc->pathOpen) {
    // The corners are sorted first so that the one pixel comes off the right and bottom edges
    // however the box was given: 0 to 10 gives corners at 0 and 9.
    const RECT n{std::min(l, r), std::min(t, b), std::max(l, r) - 1, std::max(t, b) - 1};
    const POINT q[4] = {{n.left, n.top}, {n.right, n.top}, {n.right, n.bottom}, {n.left, n.bottom}};
    pathPolygon(*dc, q, 4);
    return TRUE;
  }
  const RECT box = toSurface(*dc, RECT{l, t, r, b});
  const Pen* pen = dc->st.pen.obj.get();
  // drawShape would order the dash pixels by their angle around the centre; here the dashes run
  // along the four sides instead, and the interior is filled one pixel inside the frame.
  if (pen && pen->width <= 1 && pen->style != PS_NULL && styleOf(pen->style).count > 0) {
    // Styled outlines run around the frame as one figure.
    Painter p(*dc);
    if (!p.ok()) return TRUE;
    fillRectSpans(p, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                  brushSource(*dc, dc->st.brush.obj.get()), dc->st.rop2);
    dc->styleStep = 0;
    strokePoints(*dc, p,
                 {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                  {box.left, box.bottom - 1}},
                 true);
    return TRUE;
  }
  RECT near{};
  if (nearSurface(*dc, box, 0, near)) drawShape(*dc, near, rectShape);
  return TRUE;
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int ew, int eh) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  if (dc->pathOpen) {
    // As the interior a null pen fills: the box less one pixel right and bottom.
    const RECT d = toDevice(*dc, RECT{l, t, r, b});
    pathRowShape(*dc, roundRectShape(RECT{d.left, d.top, d.right - 1, d.bottom - 1}, ew, eh));
    return TRUE;
  }
  RECT near{};
  // llabs widens its argument first, so even the lowest int has a positive size.
  const long long corner = std::max(std::llabs(ew), std::llabs(eh));
  if (nearSurface(*dc, toSurface(*dc, RECT{l, t, r, b}), corner, near))
    drawShape(*dc, near, [ew, eh](const RECT& box) { return roundRectShape(box, ew, eh); });
  return TRUE;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  if (dc->pathOpen) {
    const RECT d = toDevice(*dc, RECT{l, t, r, b});
    pathRowShape(*dc, ellipseShape(RECT{d.left, d.top, d.right - 1, d.bottom - 1}));
    return TRUE;
  }
  // The box is passed on whole: moving its edges in, as nearSurface does for rectangles, would
  // change the curve.
  drawShape(*dc, toSurface(*dc, RECT{l, t, r, b}), ellipseShape);
  return TRUE;
}

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return drawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return drawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return drawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

BOOL ArcTo(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  POINT endDevice;
  if (dc->pathOpen) {
    endDevice = pathArc(*dc, RECT{l, t, r, b}, POINT{xs, ys}, POINT{xe, ye}, ArcKind::Arc, true);
  } else {
    const RECT box = toDevice(*dc, RECT{l, t, r, b});
    // For a box too small to hold an arc nothing is drawn and the current position does not move.
    if (box.right - box.left < 2 || box.bottom - box.top < 2) return TRUE;
    const ArcGeometry g(box, POINT{dc->dx(xs), dc->dy(ys)}, POINT{dc->dx(xe), dc->dy(ye)});
    const POINT startDevice = g.start();
    endDevice = g.end();
    // A line from the current position to the arc's start, then the arc.
    const int ox = dc->dx(0), oy = dc->dy(0);
    // The arc's start is in device coordinates while LineTo takes logical ones, so the offset is
    // taken off again. LineTo leaves out its end point, which is where the arc begins.
    LineTo(h, startDevice.x - ox, startDevice.y - oy);
    drawArc(h, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
  }
  // The position is set last, because LineTo has just moved it to the arc's start. It is computed
  // from the arc's end on the ellipse, not from the given end point, which need only lie on the
  // same ray.
  dc->st.pos = POINT{endDevice.x - dc->dx(0), endDevice.y - dc->dy(0)};
  return TRUE;
}

BOOL PolyBezier(HDC h, const POINT* pts, DWORD count) {
  DC* dc = findDC(h);
  // One start point is followed by three points per segment, so valid counts are 4, 7, 10 and so
  // on.
  if (!dc || !pts || count < 4 || (count - 1) % 3 != 0) return FALSE;
  std::vector<POINT> dev;
  for (DWORD i = 0; i < count; ++i) dev.push_back(POINT{dc->dx(pts[i].x), dc->dy(pts[i].y)});
  // The first point is put in by hand, since flattenBezier leaves it out. The curve is flattened
  // in device coordinates, which a path stores as they are; for painting, the surface origin is
  // added further down.
  std::vector<POINT> flat{dev[0]};
  flattenBezier(dev.data(), (count - 1) / 3, flat);
  if (dc->pathOpen) {
    dc->path.push_back(PathFigure{flat, false});
    return TRUE;
  }
  Painter p(*dc);
  if (!p.ok()) return TRUE;
  const int ox = dc->surfaceOrigin.x, oy = dc->surfaceOrigin.y;
  for (POINT& q : flat) q = POINT{q.x + ox, q.y + oy};
  dc->styleStep = 0;
  strokePoints(*dc, p, flat, false);
  return TRUE;
}

BOOL PolyBezierTo(HDC h, const POINT* pts, DWORD count) {
  DC* dc = findDC(h);
  // The current position serves as the first point, so the count is a plain multiple of three.
  if (!dc || !pts || count < 3 || count % 3 != 0) return FALSE;
  std::vector<POINT> dev{POINT{dc->dx(dc->st.pos.x), dc->dy(dc->st.pos.y)}};
  for (DWORD i = 0; i < count; ++i) dev.push_back(POINT{dc->dx(pts[i].x), dc->dy(pts[i].y)});
  std::vector<POINT> flat{dev[0]};
  flattenBezier(dev.data(), count / 3, flat);
  if (dc->pathOpen) {
    // Point 0 is the current position, from which pathLineTo continues or starts a figure, so it
    // is skipped.
    for (std::size_t i = 1; i < flat.size(); ++i) pathLineTo(*dc, flat[i]);
  } else {
    Painter p(*dc);
    if (p.ok()) {
      const int ox = dc->surfaceOrigin.x, oy = dc->surfaceOrigin.y;
      for (POINT& q : flat) q = POINT{q.x + ox, q.y + oy};
      strokePoints(*dc, p, flat, false);
    }
  }
  dc->st.pos = pts[count - 1];
  return TRUE;
}

// ---- Paths -------------------------------------------------------------------------------

BOOL BeginPath(HDC h) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  // A path passes through two states: pathOpen while drawing calls are recorded into it, then
  // pathReady once EndPath has finished it. The two are not set together. Beginning again throws
  // away what was recorded before.
  dc->path.clear();
  dc->pathOpen = true;
  dc->pathReady = false;
  return TRUE;
}

BOOL EndPath(HDC h) {
  DC* dc = findDC(h);
  if (!dc || !dc->pathOpen) return FALSE;
  dc->pathOpen = false;
  dc->pathReady = true;
  return TRUE;
}

BOOL AbortPath(HDC h) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->pathOpen = dc->pathReady = false;
  return TRUE;
}

BOOL CloseFigure(HDC h) {
  DC* dc = findDC(h);
  if (!dc || !dc->pathOpen || dc->path.empty()) return FALSE;
  // The figure is only marked; its closing edge is added when it is stroked or filled. The current
  // position stays, and a following line starts a new figure from there.
  dc->path.back().closed = true;
  return TRUE;
}

namespace {

// Figures with at least two points, as polygon input (device coordinates).
bool pathPolygons(DC& dc, std::vector<POINT>& pts, std::vector<INT>& counts) {
  // Only a finished path can be used, so the callers fail while it is still open or after it has
  // been used up. Open figures are taken too, and as polygons they count as closed.
  if (!dc.pathReady) return false;
  for (const PathFigure& f : dc.path) {
    if (f.points.size() < 2) continue;
    pts.insert(pts.end(), f.points.begin(), f.points.end());
    counts.push_back(INT(f.points.size()));
  }
  return true;
}

// Filling, stroking or turning the path into a region uses it up; GetPath only reads it and leaves
// it ready.
void usePath(DC& dc) {
  dc.path.clear();
  dc.pathReady = false;
}

BOOL fillAndStroke(HDC h, bool fill, bool stroke) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  std::vector<POINT> pts;
  std::vector<INT> counts;
  if (!pathPolygons(*dc, pts, counts)) return FALSE;
  Painter p(*dc);
  if (p.ok()) {
    const int ox = dc->surfaceOrigin.x, oy = dc->surfaceOrigin.y;
    if (fill && !counts.empty()) {
      std::vector<POINT> s = pts;
      for (POINT& q : s) q = POINT{q.x + ox, q.y + oy};
      p.spans(polygonSpans(s.data(), counts.data(), int(counts.size()), dc->st.polyFillMode),
              brushSource(*dc, dc->st.brush.obj.get()), dc->st.rop2);
    }
    if (stroke) {
      // The outline is drawn from the figures rather than from the polygon list, because the list
      // no longer tells open from closed and lacks figures of a single point.
      for (const PathFigure& f : dc->path) {
        std::vector<POINT> s = f.points;
        for (POINT& q : s) q = POINT{q.x + ox, q.y + oy};
        dc->styleStep = 0;
        strokePoints(*dc, p, s, f.closed);
      }
    }
  }
  // The path is used up even when the painter had nothing to paint on.
  usePath(*dc);
  return TRUE;
}

}  // namespace

HRGN PathToRegion(HDC h) {
  DC* dc = findDC(h);
  if (!dc) return nullptr;
  std::vector<POINT> pts;
  std::vector<INT> counts;
  if (!pathPolygons(*dc, pts, counts)) return nullptr;
  // A finished path without usable figures gives an empty region, while null is kept for a missing
  // DC or a path that is not ready. The region belongs to the caller.
  HRGN rgn = counts.empty() ? CreateRectRgn(0, 0, 0, 0)
                            : CreatePolyPolygonRgn(pts.data(), counts.data(), int(counts.size()),
                                                   dc->st.polyFillMode);
  usePath(*dc);
  return rgn;
}

BOOL SelectClipPath(HDC h, int mode) {
  HRGN rgn = PathToRegion(h);
  if (!rgn) return FALSE;
  const int result = ExtSelectClipRgn(h, rgn, mode);
  // The region was made just for this call, so it is deleted whether or not the selection
  // succeeded.
  DeleteObject(rgn);
  return result != ERROR ? TRUE : FALSE;
}

BOOL FillPath(HDC h) { return fillAndStroke(h, true, false); }
BOOL StrokePath(HDC h) { return fillAndStroke(h, false, true); }
BOOL StrokeAndFillPath(HDC h) { return fillAndStroke(h, true, true); }

int GetPath(HDC h, POINT* points, BYTE* types, int size) {
  DC* dc = findDC(h);
  if (!dc || !dc->pathReady) return -1;
  int n = 0;
  for (const PathFigure& f : dc->path) n += int(f.points.size());
  // A size of 0 asks only for the number of points, and the arrays may then be null. Any other
  // size below that number fails before anything is written.
  if (size == 0) return n;
  if (size < n || !points || !types) return -1;
  int i = 0;
  const int ox = dc->dx(0), oy = dc->dy(0);
  for (const PathFigure& f : dc->path) {
    for (std::size_t k = 0; k < f.points.size(); ++k, ++i) {
      points[i] = POINT{f.points[k].x - ox, f.points[k].y - oy};
      types[i] = k == 0 ? PT_MOVETO : PT_LINETO;
      // The close flag is added to the type of the figure's last point, so a closed triangle reads
      // as a move, a line, and a line with the flag.
      if (f.closed && k + 1 == f.points.size()) types[i] |= PT_CLOSEFIGURE;
    }
  }
  return n;
}

// ---- Pixels -----------------------------------------------------------------------------

COLORREF GetPixel(HDC h, int x, int y) {
  DC* dc = findDC(h);
  if (!dc) return CLR_INVALID;
  const int sx = dc->sx(x), sy = dc->sy(y);
  // A point outside the clip gives CLR_INVALID before the surface is read.
  if (!dc->effectiveClip().contains(sx, sy)) return CLR_INVALID;
  Surface s = dc->surface();
  return toColorRef(s.at(sx, sy));
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DC* dc = findDC(h);
  if (!dc) return CLR_INVALID;
  const int sx = dc->sx(x), sy = dc->sy(y);
  if (!dc->effectiveClip().contains(sx, sy)) return CLR_INVALID;
  Painter p(*dc);
  const PaintSource src = solidSource(*dc, color);
  // A single pixel is copied whatever raster operation the DC has set, and the colour returned is
  // the one in the paint source, not one read back from the surface.
  p.pixel(sx, sy, src, R2_COPYPEN);
  return toColorRef(src.color);
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) {
  return SetPixel(h, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

}  // namespace gdi
