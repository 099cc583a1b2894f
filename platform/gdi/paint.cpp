// Paint sources (brushes resolved for a DC) and the span painter.
#include <algorithm>

#include "platform/gdi/impl/dc_impl.h"
#include "platform/gdi/impl/fill.h"
#include "platform/gdi/rop.h"

namespace gdi::impl {
namespace {

// 8x8 hatch tiles, bit 7 is the leftmost pixel.
constexpr std::uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // HS_HORIZONTAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// C++ % keeps the sign of its left operand, so a pixel left of or above the origin needs n added:
// wrap(-3, 8) goes from -3 to 5. n must be positive.
int wrap(int v, int n) {
  const int m = v % n;
  return m < 0 ? m + n : m;
}

}  // namespace

// Takes surface coordinates, since orgX and orgY already include the surface origin. A false
// result means the pixel must stay as it is, so callers skip it whatever `out` holds.
bool PaintSource::at(int x, int y, std::uint32_t& out) const {
  switch (type) {
    case Type::Solid:
      out = color;
      return true;
    case Type::Tile:
      out = tilePixels[std::size_t(wrap(y - orgY, tileH)) * std::size_t(tileW) +
                       std::size_t(wrap(x - orgX, tileW))];
      return true;
    case Type::Hatch: {
      // Shifting by 7 minus the column puts the leftmost pixel in bit 7: row 2 of HS_FDIAGONAL is
      // 0x20, and column 2 gives 0x20 >> 5 = 1, which is on.
      const bool on = (hatchRows[wrap(y - orgY, 8)] >> (7 - wrap(x - orgX, 8))) & 1;
      if (on) {
        out = color;
        return true;
      }
      out = back;
      return !backTransparent;
    }
    case Type::None:
      break;
  }
  return false;
}

// Looked up on every call, so a stock DC brush or system-colour brush follows later colour
// changes. The stored colour counts only when neither applies.
COLORREF brushColor(const DC& dc, const Brush& b) {
  if (b.dcBrush) return dc.st.dcBrushColor;
  if (b.sysIndex >= 0) return GetSysColor(b.sysIndex);
  return b.color;
}

COLORREF penColor(const DC& dc, const Pen& p) { return p.dcPen ? dc.st.dcPenColor : p.color; }

PaintSource solidSource(DC& dc, COLORREF color) {
  PaintSource s;
  s.type = PaintSource::Type::Solid;
  s.color = toPixel(color);
  if (dc.mono()) s.color = toMono(s.color);
  return s;
}

// Resolves the brush against the DC's current colours and origin; later changes to the DC do not
// reach the returned source. A null brush returns the same default source as BS_NULL.
PaintSource brushSource(DC& dc, const Brush* b, bool forBlit) {
  PaintSource s;
  if (!b) return s;
  const bool mono = dc.mono();
  auto fix = [mono](std::uint32_t p) { return mono ? toMono(p & 0x00FFFFFF) : (p & 0x00FFFFFF); };
  s.orgX = dc.st.brushOrg.x + dc.surfaceOrigin.x;
  s.orgY = dc.st.brushOrg.y + dc.surfaceOrigin.y;
  if (b->dcBrush || b->sysIndex >= 0 || b->style == BS_SOLID) {
    s.type = PaintSource::Type::Solid;
    s.color = fix(toPixel(brushColor(dc, *b)));
    return s;
  }
  switch (b->style) {
    case BS_HATCHED:
      s.type = PaintSource::Type::Hatch;
      s.color = fix(toPixel(b->color));
      s.back = fix(toPixel(dc.st.bkColor));
      // A blit needs a value for every pixel, so hatch gaps take the background colour there even
      // in TRANSPARENT mode.
      s.backTransparent = !forBlit && dc.st.bkMode == TRANSPARENT;
      std::copy(kHatch[b->hatch], kHatch[b->hatch] + 8, s.hatchRows);
      return s;
    case BS_PATTERN:
    case BS_PATTERN8X8: {
      s.type = PaintSource::Type::Tile;
      s.tileW = b->pattern.width;
      s.tileH = b->pattern.height;
      s.tilePixels.resize(b->pattern.pixels.size());
      const std::uint32_t fore = fix(toPixel(dc.st.textColor));
      const std::uint32_t back = fix(toPixel(dc.st.bkColor));
      for (std::size_t i = 0; i < s.tilePixels.size(); ++i) {
        const std::uint32_t p = b->pattern.pixels[i];
        s.tilePixels[i] = b->monoPattern ? ((p & 0x00FFFFFF) ? back : fore) : fix(p);
      }
      return s;
    }
    default:
      return s;  // BS_NULL
  }
}

// boxes_ is a borrowed pointer to the clip's boxes, so the clip must not change while the painter
// lives.
Painter::Painter(DC& dc) : dc_(dc), surface_(dc.surface()) {
  if (!surface_.empty()) boxes_ = dc.effectiveClip().boxes(&boxCount_);
}

// Reports the write once, after the last drawing call, rather than per span.
Painter::~Painter() {
  if (!surface_.empty()) dc_.written();
}

// x1 is exclusive. forClip hands over the visible pieces as [a, e), and only a solid copy can skip
// reading the destination.
void Painter::span(int y, int x0, int x1, const PaintSource& src, int rop2) {
  if (src.none() || rop2 == R2_NOP) return;
  forClip(y, x0, x1, [&](int a, int e) {
    std::uint32_t* row = surface_.row(y);
    if (src.type == PaintSource::Type::Solid && rop2 == R2_COPYPEN) {
      Fill32(row + a, std::size_t(e - a), src.color);
      return;
    }
    for (int x = a; x < e; ++x) {
      std::uint32_t p;
      if (!src.at(x, y, p)) continue;
      // Inverting operations set the top byte, so it is masked off: ~0x00FF0000 is 0xFF00FFFF and
      // is stored as 0x0000FFFF.
      row[x] = EvalRop2(rop2, p, row[x]) & 0x00FFFFFFu;
    }
  });
}

void Painter::rect(const RECT& r, const PaintSource& src, int rop2) {
  if (src.none() || rop2 == R2_NOP || r.left >= r.right || r.top >= r.bottom) return;
  if (src.type != PaintSource::Type::Solid || rop2 != R2_COPYPEN) {
    for (int y = r.top; y < r.bottom; ++y) span(y, r.left, r.right, src, rop2);
    return;
  }
  // Boxes never overlap, so a solid copy may take them in any order.
  const pixman_box32_t* const end = boxes_ + boxCount_;
  // Stopping at the first box that starts at or past the bottom relies on the boxes being sorted
  // by y1.
  for (const pixman_box32_t* b = firstBoxBelow(r.top); b != end && b->y1 < r.bottom; ++b) {
    const int x0 = std::max<int>(r.left, b->x1), x1 = std::min<int>(r.right, b->x2);
    // A box can overlap in y yet lie to one side, so the search goes on.
    if (x0 >= x1) continue;
    const int y0 = std::max<int>(r.top, b->y1), y1 = std::min<int>(r.bottom, b->y2);
    if (x1 - x0 <= 4) {
      // A line's column (a frame's side, an edge): a few stores per row.
      for (int y = y0; y < y1; ++y) {
        std::uint32_t* d = surface_.row(y) + x0;
        for (int x = x0; x < x1; ++x) *d++ = src.color;
      }
      continue;
    }
    for (int y = y0; y < y1; ++y) Fill32(surface_.row(y) + x0, std::size_t(x1 - x0), src.color);
  }
}

// Spans are painted independently, so with an XOR-like rop2 a pixel covered twice would be changed
// twice.
void Painter::spans(const SpanSet& set, const PaintSource& src, int rop2) {
  for (const SpanSet::Span& s : set.spans()) span(s.y, s.x0, s.x1, src, rop2);
}

void Painter::pixel(int x, int y, const PaintSource& src, int rop2) { span(y, x, x + 1, src, rop2); }

// A second call over the same pixels and clip restores them.
void Painter::invertSpan(int y, int x0, int x1) {
  forClip(y, x0, x1, [&](int a, int e) {
    std::uint32_t* row = surface_.row(y);
    for (int x = a; x < e; ++x) row[x] = ~row[x] & 0x00FFFFFFu;
  });
}

void Painter::invertDots(int y, int x0, int x1, int AParity) {
  forClip(y, x0, x1, [&](int a, int e) {
    std::uint32_t* row = surface_.row(y);
    // Starts at the first x where x + AParity is even, so the dots stay aligned across clip boxes:
    // from a = 5, parity 0 gives 6, 8 and parity 1 gives 5, 7. y plays no part, so callers vary
    // AParity to stagger rows.
    for (int x = a + ((a + AParity) & 1); x < e; x += 2) row[x] = ~row[x] & 0x00FFFFFFu;
  });
}

}  // namespace gdi::impl
