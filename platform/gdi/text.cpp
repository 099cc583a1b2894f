// Text metrics, extents and line output (ExtTextOutW and relatives).
#include "platform/gdi/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

#include "platform/gdi/impl/font_output.h"
#include "platform/gdi/impl/thread_scratch.h"
#include "platform/rtl/ustring.h"

namespace gdi {
namespace impl {

// Finds the font instance for a DC, falling back to the system stock font when none is selected.
// The callers in this file hold textLock at this point and keep it while they use the returned
// reference.
FontInstance& dcFont(DC& dc) {
  // The stock font lives as long as the process: its instance is kept too.
  Font* font = dc.st.font.obj ? dc.st.font.obj.get() : findFont(GetStockObject(SYSTEM_FONT));
  // The pointer is cached on the Font object, so later calls skip fontFor. It relies on the
  // instance staying alive as long as the Font does.
  if (!font->instance) font->instance = &fontFor(font->lf);
  return *font->instance;
}

// lfEscapement counts tenths of a degree, so 900 gives 90.0. With no font selected the text is
// level.
double dcEscapement(const DC& dc) { return dc.st.font.obj ? dc.st.font.obj->lf.lfEscapement / 10.0 : 0.0; }

namespace {

// Rectangles that do not meet give an inverted result (left >= right or top >= bottom), which
// outputLine tests for before it renders.
RECT intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Blends [a, e) of a row four pixels at a time as the loop in blend does,
// to the same values: (colour * c + pixel * (255 - c) + 127) / 255 per
// channel, the division done as (t + 1 + (t >> 8)) >> 8, which is exact for
// every t up to 255 * 255 + 127; alpha 0 where coverage is not 0, and
// pixels without coverage left as they are. Returns where it stopped.
int blendColourRow(std::uint32_t* row, const std::uint8_t* cov, int a, int e, unsigned cr, unsigned cg, unsigned cb) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Lanes run from low to high as B, G, R, 0, twice, to match the bytes of two pixels in memory.
  const __m128i colour = _mm_set_epi16(0, short(cr), short(cg), short(cb), 0, short(cr), short(cg), short(cb));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(127);
  const __m128i one = _mm_set1_epi16(1);
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  // Lanes are 16 bits and used as unsigned. The largest sum is 255 * 255 + 127 = 65152, and the
  // division step adds at most 1 + 254, so nothing wraps. Colour 200 over pixel 100 at coverage
  // 128 gives t = 38427, then (38427 + 1 + 150) >> 8 = 150, as 38427 / 255 does.
  auto mix = [&](__m128i d, __m128i c) {
    const __m128i t = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(colour, c), _mm_mullo_epi16(d, _mm_sub_epi16(full, c))), half);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
  };
  int x = a;
  for (; x + 4 <= e; x += 4) {
    std::uint32_t c4;
    // memcpy reads four coverage bytes without needing alignment, and x + 4 <= e keeps both the
    // read and the store inside the run. Four zeros mean nothing to change.
    std::memcpy(&c4, cov + x, 4);
    if (c4 == 0) continue;
    const __m128i c16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c4)), zero);  // c0..c3
    // Widens each coverage value to 32 bits and compares it with zero, which gives an all-ones
    // mask for pixels without coverage. The final store uses it to put those pixels back whole,
    // top byte included.
    const __m128i keep = _mm_cmpeq_epi32(_mm_unpacklo_epi16(c16, zero), zero);
    const __m128i pairs = _mm_unpacklo_epi16(c16, c16);                       // c0 c0 c1 c1 c2 c2 c3 c3
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    // The second unpack repeats each coverage value over four lanes: c0 and c1 go with the low two
    // pixels, c2 and c3 with the high two.
    const __m128i lo = mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i hi = mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(pairs, pairs));
    const __m128i mixed = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                     _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, mixed)));
  }
  // Between 0 and 3 pixels are left over for the caller's one-by-one loop.
  return x;
#else
  (void)row;
  (void)cov;
  (void)e;
  (void)cr;
  (void)cg;
  (void)cb;
  // Without SSE2 no pixel is done here, so the loop in blend takes the whole run.
  return a;
#endif
}

// Coverage onto the surface in one colour, through the clip region.
void blend(Painter& p, const CoverageMask& mask, COLORREF color) {
  if (mask.empty()) return;
  const bool mono = p.dc().mono();
  std::uint32_t px = toPixel(color) & 0x00FFFFFF;
  if (mono) px = toMono(px);
  const unsigned cr = (px >> 16) & 0xFF, cg = (px >> 8) & 0xFF, cb = px & 0xFF;
  const Surface& s = p.surface();
  const int y0 = std::max(mask.y, 0), y1 = std::min(mask.y + mask.height, s.height);
  const int x0 = std::max(mask.x, 0), x1 = std::min(mask.x + mask.width, s.width);
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* row = s.row(y);
    // The pointer is shifted left by mask.x so that cov[x] can be indexed with the same surface x
    // as row[x]. For a mask at x = 10, cov[10] is the first byte of its row.
    const std::uint8_t* cov = mask.bits.data() + std::size_t(y - mask.y) * std::size_t(mask.stride) - mask.x;
    p.forClip(y, x0, x1, [&](int a, int e) {
      if (!mono) a = blendColourRow(row, cov, a, e, cr, cg, cb);
      for (int x = a; x < e; ++x) {
        const unsigned c = cov[x];
        if (!c) continue;
        // Full coverage needs no mixing. On a mono surface 128 is the threshold: from there up the
        // pixel is set, below it is left alone.
        if (c == 255 || (mono && c >= 128)) {
          row[x] = px;
          continue;
        }
        if (mono) continue;
        const std::uint32_t d = row[x];
        const unsigned inv = 255 - c;
        // The 127 rounds to nearest. This formula must stay equal to the one in blendColourRow, or
        // pixels at the end of a run would differ from their neighbours.
        const unsigned r = (cr * c + ((d >> 16) & 0xFF) * inv + 127) / 255;
        const unsigned g = (cg * c + ((d >> 8) & 0xFF) * inv + 127) / 255;
        const unsigned b = (cb * c + (d & 0xFF) * inv + 127) / 255;
        row[x] = (r << 16) | (g << 8) | b;
      }
    });
  }
}

RECT surfaceBounds(const Surface& s) { return RECT{0, 0, s.width, s.height}; }

}  // namespace

// Fills a rectangle in surface coordinates, cut to the surface and, when given, to `limit`. A null
// `limit` means no further cut.
void fillSurfaceRect(Painter& p, const RECT& rc, COLORREF color, const RECT* limit) {
  if (!p.ok()) return;
  DC& dc = p.dc();
  RECT r = intersect(rc, surfaceBounds(p.surface()));
  if (limit) r = intersect(r, *limit);
  p.rect(r, solidSource(dc, color), R2_COPYPEN);
}

// Draws one shaped line, or adds it to the open path. When drawing, the opaque cell comes first
// and the glyphs are blended over it, so the two steps cannot change places.
void outputLine(DC& dc, FontInstance& font, const ShapedText& text, const LineOutput& out) {
  if (dc.pathOpen) {
    // Inside a path text adds its glyph outlines and draws nothing.
    struct FiguresTag;
    std::optional<std::vector<OutlineFigure>> spare;
    std::vector<OutlineFigure>& figures = impl::threadScratch<std::vector<OutlineFigure>, FiguresTag>(spare);
    glyphOutlines(font, text, out.placement, figures);
    for (const OutlineFigure& f : figures) {
      // A figure of fewer than 2 points has no edge to add.
      if (f.size() < 2) continue;
      PathFigure pf;
      pf.closed = true;
      pf.points.reserve(f.size());
      for (const auto& [x, y] : f) {
        // Outline points are in surface coordinates. They are rounded to whole pixels and moved
        // back by the surface origin, so an x of 110.6 with an origin of 100 is stored as 11.
        const POINT q{int(std::lround(x)) - dc.surfaceOrigin.x, int(std::lround(y)) - dc.surfaceOrigin.y};
        // Rounding can make neighbouring points coincide; repeats are dropped, and a figure that
        // shrinks to a single point is left out below.
        if (pf.points.empty() || pf.points.back().x != q.x || pf.points.back().y != q.y) pf.points.push_back(q);
      }
      if (pf.points.size() >= 2) dc.path.push_back(std::move(pf));
    }
    return;
  }
  Painter p(dc);
  if (!p.ok()) return;
  RECT limit = surfaceBounds(p.surface());
  if (out.limit) limit = intersect(limit, *out.limit);
  // Nothing would be visible, so the costly glyph rendering is skipped.
  if (limit.left >= limit.right || limit.top >= limit.bottom) return;
  struct MaskTag;
  std::optional<CoverageMask> maskSpare;
  CoverageMask& mask = impl::threadScratch<CoverageMask, MaskTag>(maskSpare);
  if (out.opaqueCell) {
    int width = text.width;
    // Caller-supplied advances replace the shaped ones, so the cell must be as wide as their sum
    // to match where the glyphs end up.
    if (out.placement.dx) {
      width = 0;
      for (int i = 0; i < text.units; ++i) width += out.placement.dx[i];
    }
    const int height = font.metrics().height;
    // A level cell is a plain rectangle. A turned one has slanted edges and is rendered as
    // coverage; the same mask is used again for the glyphs, so the cell must be blended before
    // renderCoverage.
    if (out.placement.angle == 0) {
      const int x = int(std::lround(out.originX)), y = int(std::lround(out.originY));
      fillSurfaceRect(p, RECT{x, y, x + width, y + height}, dc.st.bkColor, &limit);
    } else {
      renderCellCoverage(out.originX, out.originY, width, height, out.placement.angle, limit, mask);
      blend(p, mask, dc.st.bkColor);
    }
  }
  renderCoverage(font, text, out.placement, limit, mask);
  blend(p, mask, dc.st.textColor);
}

// Returns the first stop strictly to the right of x, so text that ends exactly on a stop moves on
// to the next one. `positions` must be sorted, as makeTabStops leaves it.
int TabStops::next(int x) const {
  for (int pos : positions)
    if (pos > x) return pos;
  // Without an interval there is no stop past the listed ones, and the tab has no width.
  if (interval <= 0) return x;
  const int base = positions.empty() ? 0 : positions.back();
  // A listed stop beyond x was returned above, so this applies to a negative x with no listed
  // stops. It goes to 0, where the truncating division below would give a full interval.
  if (x < base) return base;
  // With base 0 and interval 64, x = 100 gives (100 / 64 + 1) * 64 = 128, and x = 64 also gives
  // 128.
  return base + ((x - base) / interval + 1) * interval;
}

// No stops means the default interval, one stop is a distance to repeat, and several are separate
// positions. Signs are dropped throughout, and a single stop of 0 falls back to the default.
TabStops makeTabStops(int count, const int* stops, int defaultInterval) {
  TabStops t;
  if (count <= 0 || !stops) {
    t.interval = defaultInterval;
  } else if (count == 1) {
    t.interval = std::abs(stops[0]) > 0 ? std::abs(stops[0]) : defaultInterval;
  } else {
    for (int i = 0; i < count; ++i) t.positions.push_back(std::abs(stops[i]));
    std::sort(t.positions.begin(), t.positions.end());
  }
  return t;
}

}  // namespace impl

using namespace impl;

BOOL GetTextMetricsW(HDC h, TEXTMETRICW* tm) {
  DC* dc = findDC(h);
  if (!dc || !tm) return FALSE;
  // Held to the end of the function, since the metrics and the LOGFONTW below are references into
  // the shared font instance.
  auto lock = textLock();
  FontInstance& f = dcFont(*dc);
  const FontMetricsPx& m = f.metrics();
  const LOGFONTW& lf = f.logFont();
  *tm = TEXTMETRICW{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = m.externalLeading;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  // Sizes come from the measured instance, but weight, style flags and charset come from its
  // LOGFONTW. A weight of 0 means no preference and is reported as FW_NORMAL.
  tm->tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = m.firstChar;
  tm->tmLastChar = m.lastChar;
  tm->tmDefaultChar = m.defaultChar;
  tm->tmBreakChar = m.breakChar;
  tm->tmItalic = lf.lfItalic ? 255 : 0;
  tm->tmUnderlined = lf.lfUnderline ? 255 : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 255 : 0;
  tm->tmPitchAndFamily = m.pitchAndFamily;
  // DEFAULT_CHARSET is a request and not a real character set, so a concrete one is reported in
  // its place.
  tm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  return TRUE;
}

int GetTextFaceW(HDC h, int count, WCHAR* name) {
  DC* dc = findDC(h);
  if (!dc) return 0;
  std::u16string face;
  {
    auto lock = textLock();
    // The name is copied into a local string so that the lock can be dropped before the caller's
    // buffer is filled.
    face = rtl::Utf8ToString(dcFont(*dc).family());
  }
  // Lengths include the terminator. For "Arial" a null buffer returns 6; a buffer of 4 receives
  // "Ari" and a zero, and returns 4.
  if (!name) return int(face.size()) + 1;
  if (count <= 0) return 0;
  const int n = std::min<int>(count - 1, int(face.size()));
  std::copy(face.begin(), face.begin() + n, name);
  name[n] = 0;
  return n + 1;
}

BOOL GetTextExtentPoint32W(HDC h, const WCHAR* text, int count, SIZE* size) {
  DC* dc = findDC(h);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  auto lock = textLock();
  FontInstance& f = dcFont(*dc);
  size->cx = lineWidth(f, text, count);
  size->cy = f.metrics().height;
  return TRUE;
}

// Shapes the line once and answers up to three optional questions from it. `fit` depends on
// maxExtent, while `dx` and `size` describe the whole line however much of it fits.
BOOL GetTextExtentExPointW(HDC h, const WCHAR* text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  DC* dc = findDC(h);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  auto lock = textLock();
  FontInstance& f = dcFont(*dc);
  const std::shared_ptr<const ShapedText> line = shapedLine(f, text, count);
  const ShapedText& shaped = *line;
  if (fit) {
    // extent[n] is the width up to and including unit n. Extents of 7, 14 and 21 with maxExtent 15
    // give n = 2. If the cut falls just after a high surrogate, n goes back by one.
    int n = 0;
    while (n < count && shaped.extent[std::size_t(n)] <= maxExtent) ++n;
    // Never half a surrogate pair.
    if (n > 0 && n < count && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    *fit = n;
  }
  // These are running totals from the start of the line, unlike the `dx` of ExtTextOutW, which
  // holds one advance per unit.
  if (dx)
    for (int i = 0; i < count; ++i) dx[i] = shaped.extent[std::size_t(i)];
  if (size) *size = SIZE{shaped.width, f.metrics().height};
  return TRUE;
}

BOOL GetCharWidth32W(HDC h, UINT first, UINT last, int* widths) {
  DC* dc = findDC(h);
  // The upper bound is the last Unicode code point. It also keeps c <= last from looping for ever,
  // as it would with the largest UINT. `widths` needs last - first + 1 entries.
  if (!dc || !widths || last < first || last > 0x10FFFF) return FALSE;
  auto lock = textLock();
  FontInstance& f = dcFont(*dc);
  for (UINT c = first; c <= last; ++c) {
    WCHAR buf[2];
    int n = 1;
    if (c >= 0x10000) {
      // Code points past 0xFFFF take two UTF-16 units: 0x1F600 less 0x10000 is 0xF600, which
      // splits into 0x3D and 0x200 and gives D83D DE00.
      buf[0] = WCHAR(0xD800 + ((c - 0x10000) >> 10));
      buf[1] = WCHAR(0xDC00 + ((c - 0x10000) & 0x3FF));
      n = 2;
    } else {
      buf[0] = WCHAR(c);
    }
    widths[c - first] = lineWidth(f, buf, n);
  }
  return TRUE;
}

BOOL GetCharABCWidthsW(HDC h, UINT first, UINT last, ABC* abc) {
  DC* dc = findDC(h);
  // Each character is shaped as a single UTF-16 unit, so the range stops at 0xFFFF.
  if (!dc || !abc || last < first || last > 0xFFFF) return FALSE;
  auto lock = textLock();
  FontInstance& f = dcFont(*dc);
  ShapedText shaped;
  for (UINT c = first; c <= last; ++c) {
    const WCHAR ch = WCHAR(c);
    shapeLine(f, &ch, 1, shaped);
    ABC& out = abc[c - first];
    // Stands for characters without ink, such as a space: the whole advance goes into abcC.
    out = ABC{0, 0, shaped.width};
    int inkLeft = 0, inkRight = 0;
    bool any = false;
    for (const PlacedGlyph& g : shaped.glyphs) {
      PangoRectangle ink;
      pango_font_get_glyph_extents(shaped.fonts[std::size_t(g.run)], g.glyph, &ink, nullptr);
      if (ink.width <= 0) continue;
      // Pango extents are in units of 1 / PANGO_SCALE pixel. Rounding down on the left and up on
      // the right makes the box enclose the ink.
      const int l = int(std::floor(g.x + ink.x / double(PANGO_SCALE)));
      const int r = int(std::ceil(g.x + (ink.x + ink.width) / double(PANGO_SCALE)));
      // A character may be shaped into several glyphs, so the box grows to their union; `any`
      // keeps the initial zeros out of it.
      inkLeft = any ? std::min(inkLeft, l) : l;
      inkRight = any ? std::max(inkRight, r) : r;
      any = true;
    }
    if (any) {
      // The three parts add up to the advance. With width 10 and ink from 1 to 8 they are 1, 7 and
      // 2; ink that reaches 12 makes abcC -2.
      out.abcA = inkLeft;
      out.abcB = UINT(inkRight - inkLeft);
      out.abcC = shaped.width - inkRight;
    }
  }
  return TRUE;
}

namespace {

// Splits at tabs and measures (and draws, when `draw`) each piece.
SIZE tabbedLine(DC& dc, const WCHAR* text, int n, int tabCount, const int* tabStops, int startX, int tabOrigin,
                bool draw, int sx, int sy) {
  FontInstance& f = dcFont(dc);
  const TabStops stops = makeTabStops(tabCount, tabStops, 8 * f.metrics().aveCharWidth);
  int x = startX;  // logical, relative to tabOrigin below
  int i = 0;
  ShapedText shaped;
  // The test is i <= n so that empty text, or the empty piece after a final tab, still gets a pass
  // that ends at the break.
  while (i <= n) {
    int j = i;
    while (j < n && text[j] != u'\t') ++j;
    shapeLine(f, text + i, j - i, shaped);
    if (draw && j > i) {
      LineOutput out;
      // `x` counts in the caller's coordinates and `sx` is where startX lies on the surface, so
      // just the distance covered is added.
      out.originX = sx + (x - startX);
      out.originY = sy;
      out.opaqueCell = dc.st.bkMode == OPAQUE;
      out.placement.originX = out.originX;
      out.placement.originY = out.originY;
      outputLine(dc, f, shaped, out);
    }
    x += shaped.width;
    if (j >= n) break;
    // Stops are measured from tabOrigin, so x is shifted into that frame and back. With tabOrigin
    // 10, an interval of 64 and x = 30, next(20) is 64 and x becomes 74.
    x = stops.next(x - tabOrigin) + tabOrigin;
    i = j + 1;
  }
  return SIZE{x - startX, f.metrics().height};
}

}  // namespace

DWORD GetTabbedTextExtentW(HDC h, const WCHAR* text, int count, int tabCount, const int* tabStops) {
  DC* dc = findDC(h);
  if (!dc || count < 0 || (count > 0 && !text)) return 0;
  auto lock = textLock();
  // Measures with draw off, starting at 0 with the tab origin there too.
  const SIZE s = tabbedLine(*dc, text, count, tabCount, tabStops, 0, 0, false, 0, 0);
  // Height goes in the high word and width in the low one: 100 by 16 pixels is 0x00100064. Each is
  // cut to 16 bits.
  return (DWORD(s.cy & 0xFFFF) << 16) | DWORD(s.cx & 0xFFFF);
}

LONG TabbedTextOutW(HDC h, int x, int y, const WCHAR* text, int count, int tabCount, const int* tabStops,
                    int tabOrigin) {
  DC* dc = findDC(h);
  if (!dc || count < 0 || (count > 0 && !text)) return 0;
  auto lock = textLock();
  // The plain x is used to work out tab stops, while the converted pair is where drawing starts.
  const SIZE s = tabbedLine(*dc, text, count, tabCount, tabStops, x, tabOrigin, true, dc->sx(x), dc->sy(y));
  return LONG((DWORD(s.cy & 0xFFFF) << 16) | DWORD(s.cx & 0xFFFF));
}

namespace {

// Unit advances with the justification's extra pixels on the break characters.
std::vector<int> justifiedAdvances(const ShapedText& shaped, const WCHAR* text, int count, WCHAR breakChar, int extra,
                                   int breaks) {
  // Turns running extents into single advances: 7, 14, 20 becomes 7, 7, 6. `breaks` must be above
  // 0 because of the division below, which ExtTextOutW checks.
  std::vector<int> adv(std::size_t(count), 0);
  int prev = 0;
  for (int i = 0; i < count; ++i) {
    adv[std::size_t(i)] = shaped.extent[std::size_t(i)] - prev;
    prev = shaped.extent[std::size_t(i)];
  }
  // Division truncates towards zero, so `rest` has the sign of `extra` and is handed out one pixel
  // at a time to the first breaks. An extra of 7 over 3 breaks adds 3, 2, 2; -7 adds -3, -2, -2.
  const int each = extra / breaks, rest = extra % breaks;
  int seen = 0;
  // Break characters after the first `breaks` get nothing. If the text has fewer, the share of the
  // absent ones is not used.
  for (int i = 0; i < count && seen < breaks; ++i) {
    if (text[i] != breakChar) continue;
    adv[std::size_t(i)] += each + (seen < std::abs(rest) ? (rest > 0 ? 1 : -1) : 0);
    ++seen;
  }
  return adv;
}

}  // namespace

BOOL SetTextJustification(HDC h, int breakExtra, int breakCount) {
  DC* dc = findDC(h);
  if (!dc) return FALSE;
  // The two values are stored as a pair: if the extra is 0 or the count is not positive, both
  // become 0 and justification is off.
  dc->st.breakExtra = breakCount > 0 ? breakExtra : 0;
  dc->st.breakCount = breakExtra != 0 ? std::max(breakCount, 0) : 0;
  return TRUE;
}

// Shapes the text, settles the advances, finds the start point from alignment and angle, fills the
// optional rectangle, draws through outputLine and at last moves the current position if asked to.
BOOL ExtTextOutW(HDC h, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx) {
  DC* dc = findDC(h);
  // The upper limit on count keeps the later conversions to int from going negative.
  if (!dc || (count > 0 && !text) || count > 0x7FFFFFFF) return FALSE;
  if (options & ETO_GLYPH_INDEX) return FALSE;
  auto lock = textLock();
  FontInstance& f = dcFont(*dc);
  const FontMetricsPx& m = f.metrics();
  const std::shared_ptr<const ShapedText> line = shapedLine(f, text, int(count));
  const ShapedText& shaped = *line;
  // Declared out here because `dx`, and later out.placement.dx, point into it until outputLine
  // returns.
  std::vector<int> justified;
  // Advances given by the caller win over justification.
  if (!dx && count > 0 && dc->st.breakCount > 0 && dc->st.breakExtra != 0) {
    justified = justifiedAdvances(shaped, text, int(count), f.metrics().breakChar, dc->st.breakExtra,
                                  dc->st.breakCount);
    dx = justified.data();
  }
  int width = shaped.width;
  if (dx) {
    width = 0;
    for (UINT i = 0; i < count; ++i) width += dx[i];
  }
  const UINT align = dc->st.textAlign;
  // The current position replaces the x and y arguments, and is moved on at the end of the call.
  if (align & TA_UPDATECP) {
    x = dc->st.pos.x;
    y = dc->st.pos.y;
  }
  // The reference point in the text's own frame.
  double ox = 0, oy = 0;
  // The alignment flags share bits, so the masked value is compared as a whole; testing TA_RIGHT
  // by itself would also match TA_CENTER.
  switch (align & (TA_CENTER | TA_RIGHT)) {
    case TA_RIGHT: ox = -width; break;
    case TA_CENTER: ox = -(width / 2); break;
    default: break;
  }
  // Glyphs are placed from the top of the cell, so bottom alignment goes up by the full height and
  // baseline alignment by the ascent. Top alignment needs no shift.
  switch (align & TA_BASELINE) {
    case TA_BOTTOM: oy = -m.height; break;
    case TA_BASELINE: oy = -m.ascent; break;
    default: break;
  }
  const double angle = dcEscapement(*dc);
  const double a = angle * M_PI / 180.0;
  const double sx = dc->sx(x), sy = dc->sy(y);

  // Must outlive the outputLine call, since out.limit may point to it.
  RECT clipRect{};
  bool haveRect = false;
  if (rect) {
    clipRect = RECT{dc->sx(std::min(rect->left, rect->right)), dc->sy(std::min(rect->top, rect->bottom)),
                    dc->sx(std::max(rect->left, rect->right)), dc->sy(std::max(rect->top, rect->bottom))};
    haveRect = true;
  }
  // The rectangle is filled even when there is no text. The Painter lives in its own block and is
  // gone before outputLine creates another.
  if ((options & ETO_OPAQUE) && haveRect && !dc->pathOpen) {
    Painter p(*dc);
    fillSurfaceRect(p, clipRect, dc->st.bkColor, nullptr);
  }

  LineOutput out;
  // Turns the offset by the escapement, anticlockwise with y pointing down. At 90 degrees,
  // right-aligned text 100 wide has ox = -100, so it starts 100 pixels below the reference point
  // and runs up to it.
  out.originX = sx + ox * std::cos(a) + oy * std::sin(a);
  out.originY = sy - ox * std::sin(a) + oy * std::cos(a);
  out.limit = (options & ETO_CLIPPED) && haveRect ? &clipRect : nullptr;
  out.opaqueCell = dc->st.bkMode == OPAQUE;
  out.placement.originX = out.originX;
  out.placement.originY = out.originY;
  out.placement.angle = angle;
  out.placement.dx = dx;
  if (count > 0) outputLine(*dc, f, shaped, out);

  if (align & TA_UPDATECP) {
    const int h0 = align & (TA_CENTER | TA_RIGHT);
    // Left-aligned text moves the position forward by its width, right-aligned text moves it back,
    // and centred text leaves it in place. The move follows the slope of the line.
    const int move = h0 == TA_LEFT ? width : (h0 == TA_RIGHT ? -width : 0);
    dc->st.pos.x = x + int(std::lround(move * std::cos(a)));
    dc->st.pos.y = y - int(std::lround(move * std::sin(a)));
  }
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count) {
  // Tested before the cast, which would turn -1 into 4294967295.
  if (count < 0) return FALSE;
  return ExtTextOutW(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

// Gives an empty string for an invalid handle. Like the two functions below, it goes from the
// handle's LOGFONTW straight to fontFor, with no DC involved, and holds the lock while it reads
// the instance.
std::string FontFileOf(HFONT font) {
  auto f = findFont(font);
  if (!f) return {};
  auto lock = textLock();
  return fontFor(f->lf).file();
}

// Gives the em size in pixels from the font's metrics, or 0 for an invalid handle.
double FontEmHeightOf(HFONT font) {
  auto f = findFont(font);
  if (!f) return 0;
  auto lock = textLock();
  return fontFor(f->lf).metrics().emPx;
}

// False may mean either a font without outlines or an invalid handle.
bool FontIsScalable(HFONT font) {
  auto f = findFont(font);
  if (!f) return false;
  auto lock = textLock();
  return fontFor(f->lf).outline();
}

}  // namespace gdi
