// The flat functions of graphics, regions and clipping.
#include <cmath>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/impl/graphics_impl.h"
#include "platform/rtl/scoped.h"

namespace gdiplus {
namespace {

// Shared entry for functions that work on a graphics. The body runs inside guarded, whose result
// is the status handed back, and the null check comes first because f takes a reference. A plain
// return inside f ends only the body, not the exported function.
template <class F>
GpStatus onGraphics(GpGraphics* g, F&& f) {
  return guarded([&] {
    need(g, "graphics");
    f(*g);
  });
}

GpPath rectPath(double x, double y, double w, double h) {
  GpPath p;
  p.addRectangle(x, y, w, h);
  return p;
}

// Callers check pts and count before coming here, since this reads the array outside guarded. The
// order of the points is kept, so the result can stand in for the integer array with the same
// count.
std::vector<GpPointF> toFloat(const GpPoint* pts, INT count) {
  std::vector<GpPointF> out;
  for (INT i = 0; i < count; ++i) out.push_back({static_cast<REAL>(pts[i].X), static_cast<REAL>(pts[i].Y)});
  return out;
}

// Combines a shape given in surface pixels into the graphics' clip.
void combineClip(GpGraphics& g, GpPath devicePath, CombineMode mode) {
  // The clip is a list of items that apply together: a point is visible if it lies in the plain
  // shapes and outside the excluded ones. Intersect and Exclude can therefore just append. Replace
  // with A and then Exclude B gives {A, false}, {B, true}, which is A without B.
  switch (mode) {
    case CombineModeReplace:
      g.clip.clear();
      // Replace must also lift the empty flag, which otherwise outranks the list. Intersect and
      // Exclude leave it alone, since neither can make an empty clip visible again.
      g.clipEmpty = false;
      g.clip.push_back({std::move(devicePath), false});
      break;
    case CombineModeIntersect: g.clip.push_back({std::move(devicePath), false}); break;
    case CombineModeExclude: g.clip.push_back({std::move(devicePath), true}); break;
    // A union cannot be written as one more item in a list of intersections. The list is still
    // untouched when this fails.
    default: fail(NotImplemented, "clip combine mode");
  }
  // Bounds and visibility queries read the clip back from cairo, so a changed list has to be
  // applied before the next query or drawing.
  g.applyClip();
}

// The region as a tree: the intersection of its items, or its tree.
std::shared_ptr<const RegionNode> treeOf(const GpRegion& r) {
  // A region has two forms: a flat list of items, or a tree once a mode was used that the list
  // cannot express. The tree's nodes are const and shared, so it can be handed out without a copy.
  if (r.tree) return r.tree;
  auto node = std::make_shared<RegionNode>();
  node->kind = r.empty ? RegionNode::Kind::Empty : RegionNode::Kind::Infinite;
  std::shared_ptr<const RegionNode> acc = node;
  // An empty region may still hold items, because Intersect and Exclude append without looking at
  // the flag. They cannot bring anything back, so they are dropped here.
  if (r.empty) return acc;
  // Folds the list from the left, starting from the infinite node. Items A and excluded B become
  // Exclude(Intersect(Infinite, A), B), with the earlier result always on the left.
  for (const ClipItem& item : r.items) {
    auto leaf = std::make_shared<RegionNode>();
    leaf->kind = RegionNode::Kind::Shape;
    leaf->path = item.path;
    auto c = std::make_shared<RegionNode>();
    c->kind = RegionNode::Kind::Combine;
    c->mode = item.exclude ? CombineModeExclude : CombineModeIntersect;
    c->left = acc;
    c->right = std::move(leaf);
    acc = std::move(c);
  }
  return acc;
}

// Keeps the region as a flat list for as long as the modes allow and changes to a tree only when
// they do not. A tree stays a tree until Replace, or until an empty shape empties the region.
void combineRegion(GpRegion& r, GpPath path, CombineMode mode) {
  // The range test relies on Replace and Complement being the ends of the enumeration. It runs
  // before anything is changed, so a bad mode leaves the region as it was.
  if (mode < CombineModeReplace || mode > CombineModeComplement) fail(InvalidParameter, "region combine mode");
  // Replace is simple even for a tree, because the old content is thrown away. Intersect and
  // Exclude are simple only while there is no tree, since list items would not take part in it.
  const bool simple = mode == CombineModeReplace ||
                      (!r.tree && (mode == CombineModeIntersect || mode == CombineModeExclude));
  if (!simple) {
    auto leaf = std::make_shared<RegionNode>();
    leaf->kind = RegionNode::Kind::Shape;
    leaf->path = std::move(path);
    auto c = std::make_shared<RegionNode>();
    c->kind = RegionNode::Kind::Combine;
    c->mode = mode;
    // The old content has to be captured before the list is cleared below. It goes left and the
    // new shape right; the sides matter for modes such as Exclude and Complement.
    c->left = treeOf(r);
    c->right = std::move(leaf);
    r.items.clear();
    // Earlier emptiness lives on as the Empty node on the left. Uniting an empty region with A
    // gives Union(Empty, A), so the flag no longer describes the region.
    r.empty = false;
    r.tree = std::move(c);
    return;
  }
  switch (mode) {
    case CombineModeReplace:
      r.items.clear();
      // Dropping the tree returns the region to list form, so later Intersect and Exclude calls
      // are cheap appends again.
      r.tree.reset();
      r.empty = false;
      r.items.push_back({std::move(path), false});
      break;
    case CombineModeIntersect: r.items.push_back({std::move(path), false}); break;
    // Only Exclude gets here: Replace and Intersect have their own cases, and the other modes went
    // into the tree above.
    default: r.items.push_back({std::move(path), true}); break;
  }
}

// An empty shape combined into a region.
void combineRegionEmpty(GpRegion& r, CombineMode mode) {
  if (mode < CombineModeReplace || mode > CombineModeComplement) fail(InvalidParameter, "region combine mode");
  // These three modes give nothing when the new shape is empty: replacing by nothing, intersecting
  // with nothing, and complement, which keeps the part of the new shape outside the region.
  if (mode == CombineModeReplace || mode == CombineModeIntersect || mode == CombineModeComplement) {
    // Starting from a fresh region drops old items and any tree. A tree left behind would take
    // precedence over the empty flag.
    r = GpRegion();
    r.empty = true;
  }
  // Union, xor and exclude with nothing leave the region as it is.
}

// A region tree as device pixels for the graphics: a path of rectangles.
GpPath devicePixelsOf(GpGraphics& g, const RegionNode& tree) {
  // The result is already in surface pixels, so callers must not transform it again. It is fixed
  // for the transform and surface size of this moment; a later change of the world transform does
  // not reshape it.
  const auto mask = rasteriseRegion(tree, g.worldToDevice(), g.surfaceWidth, g.surfaceHeight);
  return rectanglesOf(mask, g.surfaceWidth, g.surfaceHeight);
}

// Builds moved copies instead of changing nodes, because a node may be held by more than one tree
// or region. Infinite and Empty look the same after a shift, so those nodes are reused. Recursion
// goes as deep as the tree, which grows by one level with each combine.
std::shared_ptr<const RegionNode> translatedTree(const std::shared_ptr<const RegionNode>& n, REAL dx, REAL dy) {
  if (n->kind == RegionNode::Kind::Infinite || n->kind == RegionNode::Kind::Empty) return n;
  auto out = std::make_shared<RegionNode>(*n);
  if (n->kind == RegionNode::Kind::Shape) {
    out->path = n->path.transformed(Affine::translation(dx, dy));
  } else {
    out->left = translatedTree(n->left, dx, dy);
    out->right = translatedTree(n->right, dx, dy);
  }
  return out;
}

}  // namespace

// ---- creation ----------------------------------------------------------------------------
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  return guarded([&] {
    need(graphics, "graphics");
    GpBitmap* b = asBitmap(image);
    // Refused before anything is created or converted, so a locked bitmap keeps its pixels and
    // layout.
    if (b->locked) fail(WrongState, "the bitmap is locked");
    // Held by a unique_ptr until the end, so a failure in a later step frees the graphics and the
    // caller's pointer is not written.
    auto g = std::make_unique<GpGraphics>();
    // From here on the pixels may change with any drawing.
    b->pixelsChanged();
    PixelStore& px = b->pixels();
    // Cairo's ARGB format is premultiplied. Pixels the bitmap owns are converted in place and stay
    // in that layout; external memory belongs to the caller and must keep its own.
    if (px.layout == Layout::Straight && !px.external()) px.convertTo(Layout::Premultiplied);
    // Straight can only mean external memory here, since owned straight pixels were converted just
    // above. A negative stride takes the same route whatever the layout.
    if (px.layout == Layout::Straight || px.stride < 0) {
      // The caller's straight-alpha memory is drawn through a premultiplied copy.
      g->shadow = PixelStore::allocate(px.width, px.height, Layout::Premultiplied);
      // Keeps the address of the bitmap's own store, so that store must stay where it is while
      // this graphics is in use.
      g->shadowOf = &px;
      g->bind(g->shadow.scan0, px.width, px.height, g->shadow.stride, false);
    } else {
      // Drawing goes straight into the bitmap's memory here, without a copy. The last argument
      // tells bind whether the layout is Opaque.
      g->bind(px.scan0, px.width, px.height, px.stride, px.layout == Layout::Opaque);
    }
    // The bitmap is tied to the graphics, and its user count raised, only after binding has gone
    // through.
    g->bitmap = b;
    ++b->graphicsUsers;
    g->applyClip();
    *graphics = g.release();
  });
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  delete graphics;
  return Ok;
}

// The intention is ignored: either way cairo finishes its pending drawing on the surface before
// this returns.
GpStatus GdipFlush(GpGraphics* graphics, int) {
  return onGraphics(graphics, [](GpGraphics& g) { cairo_surface_flush(g.surface); });
}

// ---- settings ----------------------------------------------------------------------------
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    // Checked before the assignment, so a rejected value leaves the previous setting in force. The
    // other setters that check their value follow the same order.
    need(mode >= SmoothingModeDefault && mode <= SmoothingModeAntiAlias8x8, "smoothing mode");
    g.smoothing = mode;
  });
}
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(mode, "mode");
    *mode = g.smoothing;
  });
}
// The mode is stored in reduced form, so the getter may return another value than was set: after
// setting Default or LowQuality it reports Bilinear, and after HighQuality it reports
// HighQualityBicubic. Other modes come back unchanged.
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(mode >= InterpolationModeDefault && mode <= InterpolationModeHighQualityBicubic, "interpolation mode");
    // Default and LowQuality are bilinear, HighQuality is bicubic-like.
    g.interpolation = mode == InterpolationModeDefault || mode == InterpolationModeLowQuality
                          ? InterpolationModeBilinear
                          : mode == InterpolationModeHighQuality ? InterpolationModeHighQualityBicubic : mode;
  });
}
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(mode, "mode");
    *mode = g.interpolation;
  });
}
GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(mode >= PixelOffsetModeDefault && mode <= PixelOffsetModeHalf, "pixel offset mode");
    g.pixelOffset = mode;
  });
}
GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(mode, "mode");
    *mode = g.pixelOffset;
  });
}
GpStatus GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(mode == CompositingModeSourceOver || mode == CompositingModeSourceCopy, "compositing mode");
    g.compositing = mode;
  });
}
GpStatus GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(mode, "mode");
    *mode = g.compositing;
  });
}
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality) {
  return onGraphics(graphics, [&](GpGraphics& g) { g.compositingQuality = quality; });
}
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(hint >= TextRenderingHintSystemDefault && hint <= TextRenderingHintClearTypeGridFit, "hint");
    g.textHint = hint;
  });
}
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(hint, "hint");
    *hint = g.textHint;
  });
}
// Nothing is stored. Pixel and Display are accepted and change nothing; other units are refused
// rather than silently drawn at the wrong scale.
GpStatus GdipSetPageUnit(GpGraphics* graphics, Unit unit) {
  return onGraphics(graphics, [&](GpGraphics&) {
    if (unit != UnitPixel && unit != UnitDisplay) fail(NotImplemented, "page unit");
  });
}

// ---- world transform -----------------------------------------------------------------------
GpStatus GdipResetWorldTransform(GpGraphics* graphics) {
  // The clip does not move when the world transform changes, here or in the functions below,
  // because its items are stored in surface pixels.
  return onGraphics(graphics, [](GpGraphics& g) { g.world = Affine(); });
}
GpStatus GdipSetWorldTransform(GpGraphics* graphics, const GpMatrix* matrix) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    // The clip getters turn surface pixels back into world coordinates through the inverse, so a
    // matrix without one is refused.
    need(matrix && matrix->m.invertible(), "matrix");
    g.world = matrix->m;
  });
}
GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(matrix, "matrix");
    matrix->m = g.world;
  });
}
GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, MatrixOrder order) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(matrix, "matrix");
    g.world = combine(g.world, matrix->m, order);
  });
}
GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, MatrixOrder order) {
  // As on the platform, the order decides which step meets a point first. With a world scale of 2
  // and a shift of 10, x = 1 lands on (1 + 10) * 2 = 22 when prepended and on 1 * 2 + 10 = 12 when
  // appended.
  return onGraphics(graphics, [&](GpGraphics& g) { g.world = combine(g.world, Affine::translation(dx, dy), order); });
}
GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, MatrixOrder order) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    // A zero factor would flatten the plane onto a line or a point and leave the transform without
    // an inverse.
    need(sx != 0 && sy != 0, "scale");
    g.world = combine(g.world, Affine::scaling(sx, sy), order);
  });
}
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order) {
  return onGraphics(graphics, [&](GpGraphics& g) { g.world = combine(g.world, Affine::rotation(angle), order); });
}

// ---- clipping --------------------------------------------------------------------------------
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    if (width <= 0 || height <= 0) {
      // An empty rectangle: nothing stays visible, or nothing is excluded.
      if (mode == CombineModeExclude) return;
      // Other modes get the same answer as they would with a rectangle that has an area.
      if (mode != CombineModeReplace && mode != CombineModeIntersect) fail(NotImplemented, "clip combine mode");
      // Intersect can keep the old items, since the empty flag set next outranks them.
      if (mode == CombineModeReplace) g.clip.clear();
      g.clipEmpty = true;
      g.applyClip();
      return;
    }
    // The shape is fixed in surface pixels now. Under a world shift of 5, a rectangle from 0 to 10
    // is stored as 5 to 15 and stays there after the transform is reset. Under a rotation it stays
    // a turned shape, as it is kept as a path.
    combineClip(g, rectPath(x, y, width, height).transformed(g.worldToDevice()), mode);
  });
}
GpStatus GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode mode) {
  return GdipSetClipRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), mode);
}
GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(path, "path");
    combineClip(g, path->transformed(g.worldToDevice()), mode);
  });
}
GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(region, "region");
    const Affine toDevice = g.worldToDevice();
    // combineClip would refuse the same modes, but testing here avoids rasterising a region that
    // cannot be used.
    if (region->tree) {
      // A combined region reaches the clip as its pixel set.
      if (mode != CombineModeReplace && mode != CombineModeIntersect && mode != CombineModeExclude)
        fail(NotImplemented, "clip combine mode");
      // The pixel set is already in surface coordinates, so it goes in without a transform, unlike
      // the list items below.
      combineClip(g, devicePixelsOf(g, *region->tree), mode);
      return;
    }
    // A region in list form joins the clip item by item, which works for Replace and Intersect
    // because both lists mean an intersection.
    if (mode == CombineModeReplace) {
      g.clip.clear();
      g.clipEmpty = false;
    } else if (mode != CombineModeIntersect) {
      // Exclude works only for a region of exactly one plain shape. Taking away B without C would
      // leave everything outside B plus C itself, which is a union and does not fit the list.
      // Empty and infinite regions are refused for Exclude too.
      if (region->empty || region->items.size() != 1 || region->items[0].exclude || mode != CombineModeExclude)
        fail(NotImplemented, "clip combine mode");
    }
    // Exclude with an empty region has already failed above, so an empty region reaching this line
    // makes the clip empty.
    if (region->empty) g.clipEmpty = g.clipEmpty || mode != CombineModeExclude;
    // The comparison flips the flag only for Exclude: a plain shape (false) is stored as excluded
    // (true). For Replace and Intersect the flag is copied. An infinite region has no items, so
    // Replace with it leaves the clip unlimited.
    for (const ClipItem& item : region->items)
      g.clip.push_back({item.path.transformed(toDevice), item.exclude != (mode == CombineModeExclude)});
    g.applyClip();
  });
}
GpStatus GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* source, CombineMode mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(source, "graphics");
    if (mode != CombineModeReplace) fail(NotImplemented, "clip combine mode");
    // The items are copied as surface pixels, so the clip keeps its pixel position even if the two
    // graphics have different world transforms.
    g.clip = source->clip;
    g.clipEmpty = source->clipEmpty;
    g.applyClip();
  });
}
GpStatus GdipResetClip(GpGraphics* graphics) {
  return onGraphics(graphics, [](GpGraphics& g) {
    // An empty list without the flag means no limit, the opposite of an empty clip.
    g.clip.clear();
    g.clipEmpty = false;
    g.applyClip();
  });
}
GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(region, "region");
    // The region is handed out in world coordinates. Setting it again under the same transform
    // gives the same clip; under another transform it lands elsewhere, because SetClipRegion
    // applies the transform of that moment.
    const Affine toWorld = g.worldToDevice().inverted();
    region->empty = g.clipEmpty;
    region->items.clear();
    // The result is always in list form, so a tree the region held before must go or it would hide
    // the new items.
    region->tree.reset();
    for (const ClipItem& item : g.clip) region->items.push_back({item.path.transformed(toWorld), item.exclude});
  });
}

namespace {

// The clip's bounds in surface pixels.
DeviceBox clipBox(GpGraphics& g) {
  if (g.clipEmpty) return {};
  // Cairo reports clip extents in user space, so the matrix has to be the identity for them to
  // come out as surface pixels.
  cairo_identity_matrix(g.cr);
  double x0, y0, x1, y1;
  cairo_clip_extents(g.cr, &x0, &y0, &x1, &y1);
  // Rounds outwards so that partly covered pixels count: extents from 2.3 to 7.6 give 2 to 8.
  DeviceBox b{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
              static_cast<int>(std::ceil(y1))};
  return b.clippedTo(g.surfaceWidth, g.surfaceHeight);
}

// Compares bounding boxes, not shapes: the bounds of the transformed rectangle against the bounds
// of the clip. A rectangle in the corner beside a round clip therefore counts as visible.
bool visible(GpGraphics& g, double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return false;
  const DeviceBox clip = clipBox(g);
  const Affine m = g.worldToDevice();
  double xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  // All four corners are needed, since under a rotation any of them may be the outermost.
  for (int i = 0; i < 4; ++i) {
    m.apply(xs[i], ys[i]);
    minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]), minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
  }
  // The comparisons are strict, so merely touching is not enough: with a clip from 0 to 10, a
  // rectangle starting at 10 is not visible.
  return minX < clip.x1 && maxX > clip.x0 && minY < clip.y1 && maxY > clip.y0;
}

}  // namespace

GpStatus GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(rect, "rectangle");
    const DeviceBox b = clipBox(g);
    // The box is turned back into world coordinates and the upright rectangle around its corners
    // returned. At a world scale of 2, a clip box from 0 to 100 is reported as 0 to 50; under a
    // rotation the result is larger than the clip itself.
    const Affine toWorld = g.worldToDevice().inverted();
    double xs[4] = {double(b.x0), double(b.x1), double(b.x1), double(b.x0)};
    double ys[4] = {double(b.y0), double(b.y0), double(b.y1), double(b.y1)};
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
      toWorld.apply(xs[i], ys[i]);
      minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]), minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
    }
    *rect = {REAL(minX), REAL(minY), REAL(maxX - minX), REAL(maxY - minY)};
  });
}
GpStatus GdipIsClipEmpty(GpGraphics* graphics, BOOL* result) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(result, "result");
    // The box has been cut to the surface, so a clip lying wholly outside the surface counts as
    // empty too.
    const DeviceBox b = clipBox(g);
    *result = b.x1 <= b.x0 || b.y1 <= b.y0;
  });
}
GpStatus GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, BOOL* result) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(result, "result");
    *result = visible(g, x, y, width, height);
  });
}
GpStatus GdipIsVisibleRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, BOOL* result) {
  return GdipIsVisibleRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), result);
}
GpStatus GdipIsVisiblePoint(GpGraphics* graphics, REAL x, REAL y, BOOL* result) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(result, "result");
    double dx = x, dy = y;
    g.worldToDevice().apply(dx, dy);
    // The point is already in surface pixels, so cairo must not transform it again. The centre of
    // its pixel is tested, not the point itself: (3.2, 7.9) is looked up at (3.5, 7.5), so
    // positions within one pixel agree.
    cairo_identity_matrix(g.cr);
    *result = !g.clipEmpty && dx >= 0 && dy >= 0 && dx < g.surfaceWidth && dy < g.surfaceHeight &&
              cairo_in_clip(g.cr, std::floor(dx) + 0.5, std::floor(dy) + 0.5);
  });
}
GpStatus GdipIsVisiblePointI(GpGraphics* graphics, INT x, INT y, BOOL* result) {
  return GdipIsVisiblePoint(graphics, REAL(x), REAL(y), result);
}

// ---- regions --------------------------------------------------------------------------------
GpStatus GdipCreateRegion(GpRegion** region) {
  return guarded([&] {
    need(region, "region");
    *region = new GpRegion();
  });
}
GpStatus GdipCreateRegionRect(const GpRectF* rect, GpRegion** region) {
  return guarded([&] {
    need(rect && region, "region");
    auto r = std::make_unique<GpRegion>();
    // A rectangle without area is recorded by the flag and not as a path, so that the region is
    // not taken for an infinite one, which also has no items.
    if (rect->Width <= 0 || rect->Height <= 0) r->empty = true;
    else r->items.push_back({rectPath(rect->X, rect->Y, rect->Width, rect->Height), false});
    *region = r.release();
  });
}
GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region) {
  // Tested here because the rectangle is read before the call that does the guarded checks.
  if (!rect) return InvalidParameter;
  const GpRectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
  return GdipCreateRegionRect(&r, region);
}
GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region) {
  return guarded([&] {
    need(path && region, "region");
    auto r = std::make_unique<GpRegion>();
    // The path is copied, so the caller may change or delete it afterwards without affecting the
    // region.
    r->items.push_back({*path, false});
    *region = r.release();
  });
}
GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone) {
  return guarded([&] {
    need(region && clone, "region");
    *clone = new GpRegion(*region);
  });
}
GpStatus GdipDeleteRegion(GpRegion* region) {
  if (!region) return InvalidParameter;
  delete region;
  return Ok;
}
GpStatus GdipSetInfinite(GpRegion* region) {
  if (!region) return InvalidParameter;
  *region = GpRegion();
  return Ok;
}
GpStatus GdipSetEmpty(GpRegion* region) {
  if (!region) return InvalidParameter;
  *region = GpRegion();
  region->empty = true;
  return Ok;
}
// Judged by form alone: no tree, no empty flag and no items. An infinite region united with a
// rectangle is held as a tree and answers false. The graphics is not consulted.
GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics*, BOOL* result) {
  if (!region || !result) return InvalidParameter;
  *result = !region->tree && !region->empty && region->items.empty();
  return Ok;
}
GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, CombineMode mode) {
  return guarded([&] {
    need(region && rect, "region");
    // Handled apart because the effect of an empty shape depends only on the mode, and Union, Xor
    // and Exclude then need no new item or tree.
    if (rect->Width <= 0 || rect->Height <= 0) {
      combineRegionEmpty(*region, mode);
      return;
    }
    combineRegion(*region, rectPath(rect->X, rect->Y, rect->Width, rect->Height), mode);
  });
}
GpStatus GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, CombineMode mode) {
  if (!rect) return InvalidParameter;
  const GpRectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
  return GdipCombineRegionRect(region, &r, mode);
}
GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode mode) {
  return guarded([&] {
    need(region && path, "region");
    combineRegion(*region, *path, mode);
  });
}
GpStatus GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy) {
  if (!region) return InvalidParameter;
  // Only one of the two forms has content, since combineRegion clears the list when it builds a
  // tree. Infinite and empty regions are unaffected by a shift.
  for (ClipItem& item : region->items) item.path = item.path.transformed(Affine::translation(dx, dy));
  if (region->tree) region->tree = translatedTree(region->tree, dx, dy);
  return Ok;
}

// ---- drawing --------------------------------------------------------------------------------
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    cairo_identity_matrix(g.cr);
    cairo_new_path(g.cr);
    // The source operator overwrites colour and alpha instead of blending, so clearing with alpha
    // 0 makes an ARGB image transparent again.
    cairo_set_operator(g.cr, CAIRO_OPERATOR_SOURCE);
    cairoSetSource(g.cr, color);
    // The area announced is the whole surface, since cairo_paint covers whatever the clip lets
    // through.
    g.beginOp(g.everything());
    cairo_paint(g.cr);
    g.endOp();
  });
}

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(pen, "pen");
    // The lambda only lays down the path, in world coordinates; strokePath runs it and does the
    // drawing. The other outline functions work the same way.
    g.strokePath(*pen, [&] {
      cairo_move_to(g.cr, x1, y1);
      cairo_line_to(g.cr, x2, y2);
    });
  });
}
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}
GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(pen, "pen");
    need(points && count >= 2, "points");
    g.strokePath(*pen, [&] {
      // With no current point cairo treats a line as a move, so the first point needs no special
      // case.
      for (INT i = 0; i < count; ++i) cairo_line_to(g.cr, points[i].X, points[i].Y);
    });
  });
}
GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  // Repeats the check made in GdipDrawLines because toFloat reads the points before that call.
  if (!points || count < 2) return InvalidParameter;
  const auto f = toFloat(points, count);
  return GdipDrawLines(graphics, pen, f.data(), count);
}
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(pen, "pen");
    g.strokePath(*pen, [&] { cairo_rectangle(g.cr, x, y, width, height); });
  });
}
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawRectangle(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(brush, "brush");
    g.fillPath(*brush, [&] { cairo_rectangle(g.cr, x, y, width, height); }, FillModeWinding);
  });
}
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillRectangle(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipFillRectangles(GpGraphics* graphics, GpBrush* brush, const GpRectF* rects, INT count) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(brush, "brush");
    need(rects && count > 0, "rectangles");
    // The rectangles form one path and are painted once, so a half-transparent brush does not get
    // darker where they overlap. With rectangles of positive size the winding rule keeps overlaps
    // filled, where the alternate rule would leave holes.
    g.fillPath(*brush, [&] {
      for (INT i = 0; i < count; ++i) cairo_rectangle(g.cr, rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height);
    }, FillModeWinding);
  });
}

namespace {
void ellipsePath(cairo_t* cr, double x, double y, double w, double h) {
  GpPath p;
  p.addEllipse(x, y, w, h);
  p.replay(cr);
}
}  // namespace

GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(pen, "pen");
    g.strokePath(*pen, [&] { ellipsePath(g.cr, x, y, width, height); });
  });
}
GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawEllipse(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(brush, "brush");
    g.fillPath(*brush, [&] { ellipsePath(g.cr, x, y, width, height); }, FillModeWinding);
  });
}
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillEllipse(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(pen, "pen");
    need(width > 0 && height > 0, "arc size");
    GpPath p;
    p.addArc(x, y, width, height, startAngle, sweepAngle, false);
    g.strokePath(*pen, [&] { p.replay(g.cr); });
  });
}
GpStatus GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3,
                        REAL x4, REAL y4) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(pen, "pen");
    g.strokePath(*pen, [&] {
      cairo_move_to(g.cr, x1, y1);
      cairo_curve_to(g.cr, x2, y2, x3, y3, x4, y4);
    });
  });
}
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(pen, "pen");
    need(points && count >= 2, "points");
    g.strokePath(*pen, [&] {
      for (INT i = 0; i < count; ++i) cairo_line_to(g.cr, points[i].X, points[i].Y);
      // Closing the path adds the edge from the last point to the first and joins the corner
      // there, where an open line would have two ends.
      cairo_close_path(g.cr);
    });
  });
}
GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  if (!points || count < 2) return InvalidParameter;
  const auto f = toFloat(points, count);
  return GdipDrawPolygon(graphics, pen, f.data(), count);
}
GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count, FillMode mode) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(brush, "brush");
    // A fill needs three points to enclose an area, whereas the outline above accepts two.
    need(points && count >= 3, "points");
    g.fillPath(*brush, [&] {
      for (INT i = 0; i < count; ++i) cairo_line_to(g.cr, points[i].X, points[i].Y);
      cairo_close_path(g.cr);
    }, mode);
  });
}
GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, FillMode mode) {
  if (!points || count < 3) return InvalidParameter;
  const auto f = toFloat(points, count);
  return GdipFillPolygon(graphics, brush, f.data(), count, mode);
}
GpStatus GdipFillPolygon2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count) {
  // Under the alternate rule, areas that the outline goes round twice stay unfilled, such as the
  // middle of a five-pointed star drawn in one stroke.
  return GdipFillPolygon(graphics, brush, points, count, FillModeAlternate);
}
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(pen, "pen");
    need(path, "path");
    g.strokePath(*pen, [&] { path->replay(g.cr); });
  });
}
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(brush, "brush");
    need(path, "path");
    // The rule comes from the path itself, so the same outline may fill differently depending on
    // its own mode.
    g.fillPath(*brush, [&] { path->replay(g.cr); }, path->fillMode);
  });
}
GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    need(brush, "brush");
    need(region, "region");
    // The flag counts only without a tree; a tree is judged by its pixels below.
    if (!region->tree && region->empty) return;
    // Fill through the region as a temporary extra clip.
    auto savedClip = g.clip;
    // Runs on failure as well, so a brush that cannot be drawn does not leave the region in the
    // clip. The empty flag is not changed here and needs no saving.
    rtl::ScopeExit restoreClip([&] {
      g.clip = std::move(savedClip);
      g.applyClip();
    });
    const Affine toDevice = g.worldToDevice();
    // Added on top of the present clip, so only the part of the region that was visible before
    // gets painted. A tree comes as surface pixels already; list items still need the transform.
    if (region->tree) g.clip.push_back({devicePixelsOf(g, *region->tree), false});
    for (const ClipItem& item : region->items) g.clip.push_back({item.path.transformed(toDevice), item.exclude});
    g.applyClip();
    // Cairo converts path points as they are added, so with the identity matrix this rectangle
    // covers the whole surface whatever the world transform is. The clip gives the fill its shape.
    g.fillPath(*brush, [&] {
      cairo_identity_matrix(g.cr);
      cairo_rectangle(g.cr, 0, 0, g.surfaceWidth, g.surfaceHeight);
    }, FillModeWinding);
  });
}

// ---- images --------------------------------------------------------------------------------
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                               REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, Unit srcUnit,
                               const GpImageAttributes* attributes, void* callback, void*) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    GpBitmap* b = asBitmap(image);
    // Unsupported arguments are refused rather than ignored, before anything is drawn. The
    // callback data has no use, as the callback must be null.
    if (srcUnit != UnitPixel) fail(NotImplemented, "source unit");
    if (callback) fail(NotImplemented, "drawing callback");
    g.drawImage(*b, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight, attributes);
  });
}
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth,
                                INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                                const GpImageAttributes* attributes, void* callback, void* callbackData) {
  return GdipDrawImageRectRect(graphics, image, REAL(dstx), REAL(dsty), REAL(dstwidth), REAL(dstheight), REAL(srcx),
                               REAL(srcy), REAL(srcwidth), REAL(srcheight), srcUnit, attributes, callback,
                               callbackData);
}
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    GpBitmap* b = asBitmap(image);
    // The whole image is the source, so it is stretched or shrunk to the given size.
    g.drawImage(*b, x, y, width, height, 0, 0, b->width(), b->height(), nullptr);
  });
}
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
  return GdipDrawImageRect(graphics, image, REAL(x), REAL(y), REAL(width), REAL(height));
}
GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  return onGraphics(graphics, [&](GpGraphics& g) {
    GpBitmap* b = asBitmap(image);
    // Source and target sizes are equal, so only the world transform can scale the image. A 200 by
    // 100 image at (10, 20) reaches to (210, 120) without one.
    g.drawImage(*b, x, y, b->width(), b->height(), 0, 0, b->width(), b->height(), nullptr);
  });
}
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  return GdipDrawImage(graphics, image, REAL(x), REAL(y));
}

}  // namespace gdiplus
