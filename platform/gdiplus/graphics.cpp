// Graphics over cairo: state, clipping, drawing and images.
#include "platform/gdiplus/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdiplus/impl/graphics_impl.h"

namespace gdiplus {

namespace {

// Pixels whose colour an operation changed carry alpha 0, as GDI's own
// drawing leaves them; the others get back the whole pixel they had. Four
// pixels a step: a card drawn scaled passes every pixel of its box here.
void markDrawnPixels(std::uint32_t* ARow, const std::uint32_t* AWas, int AWidth) {
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  constexpr Lanes rgb = {0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu};
  constexpr Lanes none = {0, 0, 0, 0};
  int x = 0;
  for (; x + 4 <= AWidth; x += 4) {
    Lanes p, w;
    // memcpy loads the lanes without needing 16-byte alignment, since a row may start at whatever
    // x the operation box starts.
    std::memcpy(&p, ARow + x, sizeof p);
    std::memcpy(&w, AWas + x, sizeof w);
    // Alpha is masked out before comparing, so a pixel whose alpha alone differs counts as
    // unchanged. The comparison gives all ones or all zeros per lane. With 0xFF102030 before, a
    // result of 0xFF405060 is stored as 0x00405060, while 0x00102030 goes back to 0xFF102030.
    const Lanes changed = reinterpret_cast<Lanes>(((p ^ w) & rgb) != none);
    const Lanes result = (changed & (p & rgb)) | (~changed & w);
    std::memcpy(ARow + x, &result, sizeof result);
  }
  // The last one to three pixels go singly by the same rule: a width of 10 takes two steps of four
  // and leaves two here.
  for (; x < AWidth; ++x) {
    const std::uint32_t p = ARow[x];
    ARow[x] = ((p ^ AWas[x]) & 0xFFFFFF) ? (p & 0xFFFFFF) : AWas[x];
  }
}

// Whether any pixel of the row has an alpha byte other than 0.
bool anyAlpha(const std::uint32_t* ARow, int AWidth) {
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  Lanes seen = {0, 0, 0, 0};
  int x = 0;
  for (; x + 4 <= AWidth; x += 4) {
    Lanes p;
    std::memcpy(&p, ARow + x, sizeof p);
    // Bits are only gathered here; one non-zero alpha byte anywhere in the row survives the OR and
    // shows in the top byte at the end.
    seen |= p;
  }
  std::uint32_t rest = seen[0] | seen[1] | seen[2] | seen[3];
  for (; x < AWidth; ++x) rest |= ARow[x];
  return (rest & 0xFF000000u) != 0;
}

// Alpha 0 for every pixel of the row.
void clearAlpha(std::uint32_t* ARow, int AWidth) {
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  constexpr Lanes rgb = {0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu};
  int x = 0;
  for (; x + 4 <= AWidth; x += 4) {
    Lanes p;
    std::memcpy(&p, ARow + x, sizeof p);
    p &= rgb;
    std::memcpy(ARow + x, &p, sizeof p);
  }
  for (; x < AWidth; ++x) ARow[x] &= 0xFFFFFFu;
}

}  // namespace

// ---- target binding -------------------------------------------------------------------------
GpGraphics::~GpGraphics() {
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
  // The bitmap itself stays alive; this graphics just stops counting as one of its users.
  if (bitmap) --bitmap->graphicsUsers;
}

// Cairo draws straight into `data` and does not take ownership, so the buffer must outlive the
// surface. An opaque target uses RGB24, where cairo ignores the top byte.
void GpGraphics::bind(std::uint8_t* data, int width, int height, int stride, bool opaque) {
  surface = cairo_image_surface_create_for_data(data, opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width,
                                                height, stride);
  cr = cairo_create(surface);
  // Cairo reports failure through error objects, not null. A context made on a failed surface
  // carries that surface's error, so one check covers both calls.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) fail(OutOfMemory, "cannot draw on the target");
  surfaceWidth = width;
  surfaceHeight = height;
}

// Runs before the cairo call that draws and must be paired with endOp, which relies on the opBox,
// opAlphaZero and saved pixels set here.
void GpGraphics::beginOp(const DeviceBox& box) {
  // The box holds every pixel the operation can change.
  opBox = box.clippedTo(surfaceWidth, surfaceHeight);
  if (shadowOf) {
    // Bring the target's pixels into the shadow: as they are for a DC,
    // premultiplied for a straight-alpha bitmap. Only the box's: a whole
    // window's copy in and out for each small drawing costs more than it draws.
    for (int y = opBox.y0; y < opBox.y1; ++y)
      for (int x = opBox.x0; x < opBox.x1; ++x)
        shadow.row(y)[x] = dcTarget ? shadowOf->row(y)[x] : shadowOf->getPremultiplied(x, y);
    // The shadow was written behind cairo's back, so cairo must be told to drop anything it holds
    // about the old contents.
    cairo_surface_mark_dirty(surface);
  }
  if (dcTarget) {
    // The box's alpha bytes follow the GDI rule after. Where every pixel of
    // the box has alpha 0 already (GDI's own drawing leaves that), the rule
    // comes to alpha 0 for the whole box: nothing needs keeping.
    const std::size_t width = static_cast<std::size_t>(opBox.x1 - opBox.x0);
    const std::size_t count = width * static_cast<std::size_t>(opBox.y1 - opBox.y0);
    // An empty box keeps this true and leaves at the early return below. Otherwise the scan stops
    // at the first row with a non-zero alpha.
    opAlphaZero = true;
    if (count > 0) {
      const std::uint32_t* row = pixelRow(opBox.y0) + opBox.x0;
      const std::ptrdiff_t step = rowPixels();
      for (int y = opBox.y0; y < opBox.y1 && opAlphaZero; ++y, row += step)
        opAlphaZero = !anyAlpha(row, static_cast<int>(width));
    }
    // `saved` may still hold pixels of an earlier operation after this return. endOp must
    // therefore test opAlphaZero before reading it.
    if (opAlphaZero) return;
    // The buffer grows but does not shrink, so a run of small drawings reuses one allocation.
    if (count > savedCapacity) {
      // Every pixel of the box is copied in below: no zeroing first.
      saved = std::make_unique_for_overwrite<std::uint32_t[]>(count);
      savedCapacity = count;
    }
    if (count > 0) {
      std::uint32_t* to = saved.get();
      const std::uint32_t* row = pixelRow(opBox.y0) + opBox.x0;
      const std::ptrdiff_t step = rowPixels();
      // Saved rows are packed without the surface's row padding: for a box 10 wide, row 2 starts
      // at word 20. endOp steps through them by the same width.
      for (int y = opBox.y0; y < opBox.y1; ++y, to += width, row += step) std::memcpy(to, row, width * 4);
    }
  }
}

// Order matters: cairo finishes its drawing, then the alpha bytes are settled, and only then does
// the shadow go back to the target, so a DC receives the corrected bytes.
void GpGraphics::endOp() {
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(surface);
  if (dcTarget) {
    // Pixels drawn on a DC carry alpha 0; untouched ones keep their byte.
    const int width = opBox.x1 - opBox.x0;
    if (width > 0 && opBox.y1 > opBox.y0) {
      std::uint32_t* row = pixelRow(opBox.y0) + opBox.x0;
      const std::ptrdiff_t step = rowPixels();
      if (opAlphaZero) {
        for (int y = opBox.y0; y < opBox.y1; ++y, row += step) clearAlpha(row, width);
      } else {
        const std::uint32_t* was = saved.get();
        for (int y = opBox.y0; y < opBox.y1; ++y, was += width, row += step) markDrawnPixels(row, was, width);
      }
    }
    cairo_surface_mark_dirty(surface);
  }
  // Copies back the same box that beginOp brought in. Premultiplied colours are turned back into
  // straight alpha for a bitmap.
  if (shadowOf)
    for (int y = opBox.y0; y < opBox.y1; ++y)
      for (int x = opBox.x0; x < opBox.x1; ++x) {
        if (dcTarget) shadowOf->row(y)[x] = shadow.row(y)[x];
        else shadowOf->setArgb(x, y, codecs::unpremultiply(shadow.row(y)[x]));
      }
}

// Cairo's stride is in bytes and may include padding, so this can exceed the surface width.
std::ptrdiff_t GpGraphics::rowPixels() {
  return static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(surface)) / 4;
}

std::uint32_t* GpGraphics::pixelRow(int y) {
  // The multiplication is done in ptrdiff_t, so a large stride times y does not overflow int.
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                          static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(surface)) * y);
}

// A box wholly outside comes out empty, never negative: x from 120 to 130 on a width of 100 gives
// x0 = x1 = 120. beginOp needs this, as it turns the differences into unsigned sizes. The start
// may still lie beyond the surface, so check for emptiness before using it as an address.
DeviceBox DeviceBox::clippedTo(int w, int h) const {
  DeviceBox b{std::max(x0, 0), std::max(y0, 0), std::min(x1, w), std::min(y1, h)};
  if (b.x1 < b.x0) b.x1 = b.x0;
  if (b.y1 < b.y0) b.y1 = b.y0;
  return b;
}

// ---- state applied to cairo ----------------------------------------------------------------
Affine GpGraphics::worldToDevice() const { return world.then(deviceBase); }

void GpGraphics::setMatrix(bool stroke) {
  Affine m = worldToDevice();
  // Cairo's whole coordinates lie on pixel edges. The half-pixel shift puts a line at x = 10 on
  // 10.5, so a one-pixel stroke covers column 10 exactly. It is applied after the world transform
  // and so stays half a device pixel at any scale.
  if (stroke && pixelOffset != PixelOffsetModeHalf && pixelOffset != PixelOffsetModeHighQuality)
    m = m.then(Affine::translation(0.5, 0.5));
  const cairo_matrix_t cm = toCairo(m);
  cairo_set_matrix(cr, &cm);
}

void GpGraphics::prepare(bool stroke) {
  // A singular matrix would put the cairo context into an error state that does not clear, and
  // later drawing on it would do nothing.
  if (!worldToDevice().invertible()) fail(InvalidParameter, "the world transform is singular");
  setMatrix(stroke);
  const bool smooth = smoothing == SmoothingModeAntiAlias || smoothing == SmoothingModeHighQuality ||
                      smoothing == SmoothingModeAntiAlias8x8;
  cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  // The path starts empty here, after the matrix is set, because cairo transforms points as they
  // are added.
  cairo_new_path(cr);
}

cairo_filter_t GpGraphics::filter() const {
  switch (interpolation) {
    case InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case InterpolationModeHighQuality:
    case InterpolationModeBicubic:
    case InterpolationModeHighQualityBicubic: return CAIRO_FILTER_GOOD;
    default: return CAIRO_FILTER_BILINEAR;
  }
}

// Rebuilds the whole clip from the stored state, since cairo can only narrow an existing one. It
// leaves the identity matrix and no anti-aliasing behind; prepare sets both again before a
// drawing.
void GpGraphics::applyClip() {
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  // Clip regions are pixel sets, as on the platform: no anti-aliasing.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  if (!dcClip.empty()) {
    cairo_new_path(cr);
    // All boxes go into one path, so the clip is their union. Clipping to them one by one would
    // leave their intersection.
    for (const DeviceBox& b : dcClip) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
  }
  // A rectangle without area clips everything away, whatever the items below add.
  if (clipEmpty) {
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
  }
  // Each cairo_clip intersects with what is left so far. The paths are replayed under the identity
  // matrix, so they must be in device coordinates.
  for (const ClipItem& item : clip) {
    cairo_new_path(cr);
    if (item.exclude) {
      // Under the even-odd rule a point outside the item lies in the huge rectangle alone and is
      // kept; a point inside a simple shape is counted twice and cut out.
      cairo_rectangle(cr, -1e6, -1e6, 2e6, 2e6);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    } else {
      cairo_set_fill_rule(cr, item.path.fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                     : CAIRO_FILL_RULE_EVEN_ODD);
    }
    item.path.replay(cr);
    cairo_clip(cr);
  }
}

// Needs the path, matrix and fill or stroke settings already in place. Cairo ignores the clip
// here, so the box may be larger than what is really drawn.
DeviceBox GpGraphics::extentsOf(bool stroke) {
  double x0, y0, x1, y1;
  if (stroke) cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  else cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  // Cairo gives the extents in user space. All four corners are transformed, because under a
  // rotation or a flip any of them can be the outermost.
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]);
    minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
  }
  // Clamping keeps the conversion to int defined and leaves room for the extra pixel on each side.
  // A span of 10.2 to 20.6 becomes 9 to 22.
  auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  return DeviceBox{clampInt(std::floor(minX)) - 1, clampInt(std::floor(minY)) - 1, clampInt(std::ceil(maxX)) + 1,
                   clampInt(std::ceil(maxY)) + 1};
}

DeviceBox GpGraphics::everything() const { return DeviceBox{0, 0, surfaceWidth, surfaceHeight}; }

// ---- the drawing primitives ------------------------------------------------------------------
namespace {

// Owns one reference and drops it at the end of the scope, also when an exception passes. Copying
// one would drop the reference twice.
struct Pattern {
  cairo_pattern_t* p;
  ~Pattern() { cairo_pattern_destroy(p); }
};

cairo_line_cap_t capFor(LineCap cap) {
  switch (cap) {
    case LineCapSquare:
    case LineCapSquareAnchor: return CAIRO_LINE_CAP_SQUARE;
    case LineCapRound:
    case LineCapRoundAnchor: return CAIRO_LINE_CAP_ROUND;
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

}  // namespace

// `build` adds the path in world coordinates, so it runs after prepare. The box must be measured
// and beginOp called before cairo_fill, which consumes the path.
void GpGraphics::fillPath(const GpBrush& brush, const std::function<void()>& build, FillMode mode) {
  prepare(false);
  build();
  cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  Pattern pattern{patternFor(brush, filter())};
  cairo_set_source(cr, pattern.p);
  beginOp(extentsOf(false));
  cairo_fill(cr);
  endOp();
}

// Follows the order of fillPath, with one more condition: width, dashes, caps, joins and miter
// limit must be set before the extents are taken, as they decide how far the stroke reaches.
void GpGraphics::strokePath(const GpPen& pen, const std::function<void()>& build) {
  prepare(true);
  build();
  double width = pen.width;
  if (width <= 0) {
    // Width 0 is one device pixel whatever the transform.
    double dx = 1, dy = 0;
    // At a scale of 2 one device pixel is 0.5 user units, so the width becomes 0.5.
    cairo_device_to_user_distance(cr, &dx, &dy);
    width = std::hypot(dx, dy);
  }
  cairo_set_line_width(cr, width);
  // Dash lengths are multiples of the pen width: a dash pen of width 2 gets 6 on and 2 off. For a
  // zero-width pen the unit is at least 1, so a line width of 0.5 still gives dashes of 3 and 1.
  const double unit = std::max(width, pen.width > 0 ? static_cast<double>(pen.width) : 1.0);
  std::vector<double> dashes;
  switch (pen.dashStyle) {
    case DashStyleDash: dashes = {3, 1}; break;
    case DashStyleDot: dashes = {1, 1}; break;
    case DashStyleDashDot: dashes = {3, 1, 1, 1}; break;
    case DashStyleDashDotDot: dashes = {3, 1, 1, 1, 1, 1}; break;
    case DashStyleCustom: dashes.assign(pen.dashes.begin(), pen.dashes.end()); break;
    default: break;
  }
  for (double& d : dashes) d *= unit;
  // An empty list turns dashing off, which also clears the pattern a previous stroke left on the
  // context.
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), pen.dashOffset * unit);
  // Cairo has a single cap setting for line ends and dash ends. A solid line takes the start cap
  // at both ends, a dashed one the dash cap throughout.
  if (dashes.empty()) cairo_set_line_cap(cr, capFor(pen.startCap));
  else cairo_set_line_cap(cr, pen.dashCap == DashCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, pen.join == LineJoinBevel  ? CAIRO_LINE_JOIN_BEVEL
                          : pen.join == LineJoinRound ? CAIRO_LINE_JOIN_ROUND
                                                      : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, pen.miterLimit);
  GpSolidFill solid;
  solid.color = pen.color;
  Pattern pattern{patternFor(pen.brush ? *pen.brush : solid, filter())};
  cairo_set_source(cr, pattern.p);
  beginOp(extentsOf(true));
  cairo_stroke(cr);
  endOp();
}

void GpGraphics::drawImage(GpBitmap& image, double dx, double dy, double dw, double dh, double sx, double sy,
                           double sw, double sh, const GpImageAttributes* attributes) {
  // Returning here also keeps the scaling below from dividing by zero. A negative width or height
  // is allowed and mirrors the image.
  if (dw == 0 || dh == 0) return;
  need(sw > 0 && sh > 0, "source rectangle");
  // The source is widened to whole pixels: sx = 2.5 with sw = 3 gives ix = 2 and iw = 4. The lost
  // fraction of 0.5 returns in the pattern matrix.
  const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
  const int iw = static_cast<int>(std::ceil(sx + sw)) - ix, ih = static_cast<int>(std::ceil(sy + sh)) - iy;
  double alpha = attributes ? attributes->constantAlpha() : 1.0;
  if (alpha == 0) return;
  cairo_surface_t* s = nullptr;
  // A negative alpha means the attributes cannot be reduced to one opacity. `attributes` is not
  // null here, since without it alpha is 1.
  if (alpha < 0) {
    // A colour matrix works on a copy of the pixels.
    codecs::Raster source = image.premultipliedCopy(ix, iy, iw, ih);
    applyColorMatrix(source, attributes->matrix);
    alpha = 1.0;
    s = surfaceFor(source);
  } else if (ix == 0 && iy == 0 && iw == image.width() && ih == image.height() && image.drawSurface()) {
    // The whole image, as it was drawn last time unless its pixels changed.
    s = cairo_surface_reference(image.drawSurface());
  } else {
    s = premultipliedSurface(image.pixels(), ix, iy, iw, ih);
  }
  Pattern pattern{cairo_pattern_create_for_surface(s)};
  // Each branch above leaves one reference in `s`; the pattern holds its own, so this one can go.
  cairo_surface_destroy(s);
  // Cairo wants the mapping from destination to source. With dx = 10, dw = 20, sx = 2.5 and sw =
  // 5, x = 20 becomes 10, then 2.5, then 3.0 in the cut-out, which is column 5 of the image.
  const Affine toSource = Affine::translation(-dx, -dy)
                              .then(Affine::scaling(sw / dw, sh / dh))
                              .then(Affine::translation(sx - ix, sy - iy));
  const cairo_matrix_t m = toCairo(toSource);
  cairo_pattern_set_matrix(pattern.p, &m);
  // Filtering at the border repeats the edge pixels instead of blending in transparency from
  // outside the image.
  cairo_pattern_set_extend(pattern.p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern.p, filter());
  prepare(false);
  cairo_rectangle(cr, dx, dy, dw, dh);
  // Cairo ties the pattern to the matrix in force at this call, so prepare has to come first.
  cairo_set_source(cr, pattern.p);
  beginOp(extentsOf(false));
  if (alpha >= 1.0) {
    cairo_fill(cr);
  } else {
    // Cairo has no fill with an opacity, so the rectangle becomes a clip and is painted through.
    // Save and restore keep that clip from staying on the context.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
  }
  endOp();
}

void applyColorMatrix(codecs::Raster& premultiplied, const ColorMatrix& cm) {
  for (std::uint32_t& p : premultiplied.pixels) {
    // The matrix works on straight colours, so premultiplication is undone first and redone on the
    // result.
    const std::uint32_t s = codecs::unpremultiply(p);
    const double in[5] = {((s >> 16) & 0xFF) / 255.0, ((s >> 8) & 0xFF) / 255.0, (s & 0xFF) / 255.0, (s >> 24) / 255.0,
                          1.0};
    std::uint32_t c[4];
    for (int j = 0; j < 4; ++j) {
      double v = 0;
      // The fifth input is a constant 1, which makes row 4 an offset. Full red with m[0][0] = 0.5
      // and m[4][0] = 0.25, other factors zero, gives 0.75 and is stored as 191. Results outside 0
      // to 1 are clamped so they cannot spill into a neighbouring channel.
      for (int i = 0; i < 5; ++i) v += in[i] * cm.m[i][j];
      c[j] = static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
    p = codecs::premultiply((c[3] << 24) | (c[0] << 16) | (c[1] << 8) | c[2]);
  }
}

}  // namespace gdiplus
