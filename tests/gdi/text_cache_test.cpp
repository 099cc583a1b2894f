// The cache of shaped lines behind text measuring and output: hits by font
// and text, a font of other attributes kept apart, the bound and the order
// lines leave in; and text drawn from the box its glyphs may ink.
#include <algorithm>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/impl/font_engine.h"
#include "tests/gdi/canvas.h"

using namespace gdi;
using gdi_test::Canvas;

namespace {

LOGFONTW CacheTestFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL, bool italic = false) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

class ShapedLineCache : public ::testing::Test {
 protected:
  void SetUp() override { impl::clearShapedLineCache(); }
  void TearDown() override {
    impl::setShapedLineCacheCapacity(impl::kShapedLineCacheCapacity);
    impl::clearShapedLineCache();
  }
  // Makes the fonts' instances (which shape a sample line of their own)
  // and starts from an empty cache.
  static void Fresh(std::initializer_list<LOGFONTW> fonts) {
    {
      auto lock = impl::textLock();
      for (const LOGFONTW& lf : fonts) impl::fontFor(lf);
    }
    impl::clearShapedLineCache();
  }
  static std::shared_ptr<const impl::ShapedText> Shape(const LOGFONTW& lf, const std::u16string& s) {
    auto lock = impl::textLock();
    return impl::shapedLine(impl::fontFor(lf), s.data(), int(s.size()));
  }
};

TEST_F(ShapedLineCache, SameFontAndTextIsOneEntryOtherFontOrTextAnother) {
  const LOGFONTW regular = CacheTestFont(u"Verdana", -11);
  const LOGFONTW bold = CacheTestFont(u"Verdana", -11, FW_BOLD);
  Fresh({regular, bold});
  const auto first = Shape(regular, u"Requisição 4471");
  EXPECT_EQ(Shape(regular, u"Requisição 4471"), first) << "the second request is served from the cache";
  const auto other = Shape(bold, u"Requisição 4471");
  EXPECT_NE(other, first);
  EXPECT_GT(other->width, first->width) << "a bold line is measured with the bold font";
  EXPECT_NE(Shape(regular, u"Requisição 4472"), first);
  const impl::ShapedLineCacheStats stats = impl::shapedLineCacheStats();
  EXPECT_EQ(stats.size, 3u);
  EXPECT_EQ(stats.hits, 1u);
  EXPECT_EQ(stats.misses, 3u);
}

TEST_F(ShapedLineCache, TheLineAskedForLastIsNotTakenForAnotherFontOrText) {
  // A line measured and then drawn is asked for twice in a row; a request
  // right after it for the same text in another font, or for a text that
  // begins or ends like it, must not get it.
  const LOGFONTW regular = CacheTestFont(u"Verdana", -11);
  const LOGFONTW bold = CacheTestFont(u"Verdana", -11, FW_BOLD);
  Fresh({regular, bold});
  const auto line = Shape(regular, u"01/02/2024 13:45");
  EXPECT_EQ(Shape(regular, u"01/02/2024 13:45"), line);
  const auto boldLine = Shape(bold, u"01/02/2024 13:45");
  EXPECT_NE(boldLine, line);
  EXPECT_GT(boldLine->width, line->width);
  EXPECT_EQ(Shape(bold, u"01/02/2024 13:45"), boldLine);
  const struct {
    const char16_t* text;
    int units;
  } others[] = {{u"01/02/2024 13:4", 15}, {u"01/02/2024 13:456", 17}, {u"01/02/2024 13:46", 16}, {u"1/02/2024 13:45", 15}};
  for (const auto& other : others) {
    Shape(regular, u"01/02/2024 13:45");
    const auto shaped = Shape(regular, other.text);
    EXPECT_NE(shaped, line);
    EXPECT_EQ(shaped->units, other.units);
  }
  const impl::ShapedLineCacheStats stats = impl::shapedLineCacheStats();
  EXPECT_EQ(stats.misses, 2u + std::size(others));
  EXPECT_EQ(stats.hits, 2u + std::size(others));
}

TEST_F(ShapedLineCache, TheTwoLinesAskedForLastAreFoundForTheirOwnFontAndTextOnly) {
  // An ellipsis and a cell's text, cell after cell: each request is for the
  // line asked for before the last one. Asked for in another font, or for a
  // text like it, it must not be given; asked for again, it is the newest.
  const LOGFONTW regular = CacheTestFont(u"Verdana", -11);
  const LOGFONTW bold = CacheTestFont(u"Verdana", -11, FW_BOLD);
  Fresh({regular, bold});
  const auto ellipsis = Shape(regular, u"...");
  const auto boldEllipsis = Shape(bold, u"...");
  const struct {
    const char* name;
    LOGFONTW font;
    std::u16string before, asked;
    bool same;  // the line asked for is `before`'s first line
  } cases[] = {
      {"the same font and text", regular, u"Placa ABC1D23", u"...", true},
      {"another font", bold, u"Placa ABC1D23", u"...", false},
      {"a shorter text", regular, u"KM 1.204", u"..", false},
      {"a longer text", regular, u"KM 1.205", u"....", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Shape(regular, u"...");
    const auto middle = Shape(regular, k.before);
    const auto asked = Shape(k.font, k.asked);
    if (k.same) {
      EXPECT_EQ(asked, ellipsis);
      EXPECT_EQ(Shape(k.font, k.asked), ellipsis) << "the line found second is now the newest";
    } else {
      EXPECT_NE(asked, ellipsis);
      EXPECT_EQ(asked->units, int(k.asked.size()));
      if (k.asked == u"...") EXPECT_EQ(asked, boldEllipsis) << "the other font's own line is found";
    }
    EXPECT_NE(asked, middle);
  }
  EXPECT_NE(Shape(bold, u"..."), ellipsis);
  EXPECT_EQ(Shape(bold, u"..."), boldEllipsis);
}

TEST_F(ShapedLineCache, CachedLineEqualsAFreshShaping) {
  const LOGFONTW lf = CacheTestFont(u"Tahoma", -13);
  const std::u16string text = u"Quantidade (Lt) 1.234,56 — ÇÃÉ";
  const auto cached = Shape(lf, text);
  impl::clearShapedLineCache();
  const auto fresh = Shape(lf, text);
  ASSERT_NE(cached, fresh);
  EXPECT_EQ(cached->units, fresh->units);
  EXPECT_EQ(cached->advance, fresh->advance);
  EXPECT_EQ(cached->extent, fresh->extent);
  EXPECT_EQ(cached->width, fresh->width);
  ASSERT_EQ(cached->glyphs.size(), fresh->glyphs.size());
  for (std::size_t i = 0; i < cached->glyphs.size(); ++i) {
    EXPECT_EQ(cached->glyphs[i].glyph, fresh->glyphs[i].glyph);
    EXPECT_EQ(cached->glyphs[i].x, fresh->glyphs[i].x);
    EXPECT_EQ(cached->glyphs[i].unit, fresh->glyphs[i].unit);
  }
}

TEST_F(ShapedLineCache, KeepsTheMostRecentlyUsedLinesWithinItsBound) {
  const LOGFONTW lf = CacheTestFont(u"Arial", -12);
  Fresh({lf});
  impl::setShapedLineCacheCapacity(3);
  const auto a = Shape(lf, u"a");
  const auto b = Shape(lf, u"b");
  const auto c = Shape(lf, u"c");
  EXPECT_EQ(Shape(lf, u"a"), a) << "using a makes b the oldest";
  Shape(lf, u"d");
  EXPECT_EQ(impl::shapedLineCacheStats().size, 3u);
  EXPECT_EQ(Shape(lf, u"a"), a);
  EXPECT_EQ(Shape(lf, u"c"), c);
  EXPECT_NE(Shape(lf, u"b"), b) << "b left the cache and was shaped again";
  impl::setShapedLineCacheCapacity(1);
  EXPECT_EQ(impl::shapedLineCacheStats().size, 1u) << "a smaller bound drops the oldest lines at once";
}

// A full cache shapes a new line into the buffers of the line used longest
// ago, unless somebody still holds that line: what they hold stays as it was.
TEST_F(ShapedLineCache, ANewLineInAFullCacheNeverChangesALineStillHeld) {
  const LOGFONTW lf = CacheTestFont(u"Tahoma", -13);
  Fresh({lf});
  impl::setShapedLineCacheCapacity(2);
  struct Copy {
    std::vector<int> advance;
    std::vector<unsigned> glyphs;
    std::vector<PangoFont*> fonts;
  };
  const auto copyOf = [](const impl::ShapedText& t) {
    Copy c{t.advance, {}, t.fonts};
    for (const impl::PlacedGlyph& g : t.glyphs) c.glyphs.push_back(g.glyph);
    return c;
  };
  const auto sameAs = [&](const impl::ShapedText& t, const Copy& c) {
    const Copy now = copyOf(t);
    return now.advance == c.advance && now.glyphs == c.glyphs && now.fonts == c.fonts;
  };
  const std::u16string next[] = {u"日本語 and Latin", u"7", u"ÇÃÉ 1.234,56", u"Ελληνικά", u"x"};
  // Each line shaped afresh, kept by nobody.
  std::vector<Copy> fresh;
  std::vector<int> widths;
  impl::setShapedLineCacheCapacity(0);
  for (const std::u16string& text : next) {
    const auto shaped = Shape(lf, text);
    fresh.push_back(copyOf(*shaped));
    widths.push_back(shaped->width);
  }
  impl::setShapedLineCacheCapacity(2);
  const auto held = Shape(lf, u"Requisição 4471 — held");
  const Copy heldBefore = copyOf(*held);
  // Where the lines nobody holds any more were.
  std::vector<const impl::ShapedText*> dropped = {
      Shape(lf, u"a line nobody holds, longer than the next ones").get()};
  // Each new line finds the cache full; the held line is the oldest first.
  int reused = 0;
  for (std::size_t i = 0; i < std::size(next); ++i) {
    SCOPED_TRACE(i);
    const auto shaped = Shape(lf, next[i]);
    EXPECT_TRUE(sameAs(*held, heldBefore)) << "the held line was shaped over";
    EXPECT_TRUE(sameAs(*shaped, fresh[i])) << "a line shaped into reused buffers differs from a fresh one";
    EXPECT_EQ(shaped->width, widths[i]);
    EXPECT_EQ(shaped->units, int(next[i].size()));
    EXPECT_EQ(impl::shapedLineCacheStats().size, 2u);
    reused += std::find(dropped.begin(), dropped.end(), shaped.get()) != dropped.end();
    dropped.push_back(shaped.get());
  }
  EXPECT_GE(reused, 3) << "lines nobody held were not reused";
}

TEST_F(ShapedLineCache, LongLinesAndEmptyLinesAreNotKept) {
  const LOGFONTW lf = CacheTestFont(u"Arial", -12);
  Fresh({lf});
  const std::u16string longLine(std::size_t(impl::kShapedLineCacheMaxUnits) + 1, u'x');
  const auto shaped = Shape(lf, longLine);
  EXPECT_EQ(shaped->units, int(longLine.size()));
  EXPECT_GT(shaped->width, 0);
  EXPECT_NE(Shape(lf, longLine), shaped);
  EXPECT_EQ(Shape(lf, u"")->width, 0);
  EXPECT_EQ(impl::shapedLineCacheStats().size, 0u);
}

TEST_F(ShapedLineCache, MeasuringThroughADCFollowsTheSelectedFont) {
  // The same text measured with fonts swapped in and out of one DC: every
  // answer is the one of the font selected at the time.
  Canvas c(10, 10);
  const std::u16string text = u"Data Integração";
  struct Case {
    LOGFONTW lf;
    int width = 0;
  } cases[] = {{CacheTestFont(u"Verdana", -11)}, {CacheTestFont(u"Verdana", -11, FW_BOLD)}, {CacheTestFont(u"Verdana", -16)},
               {CacheTestFont(u"Courier New", -11)}};
  for (int round = 0; round < 2; ++round) {
    for (Case& k : cases) {
      HFONT font = CreateFontIndirectW(&k.lf);
      HGDIOBJ old = SelectObject(c.dc(), font);
      SIZE size{};
      ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), text.data(), int(text.size()), &size));
      SelectObject(c.dc(), old);
      DeleteObject(font);
      if (round == 0) {
        k.width = size.cx;
        impl::clearShapedLineCache();  // the first answers come from fresh shaping
      } else {
        EXPECT_EQ(size.cx, k.width);
      }
    }
  }
  EXPECT_NE(cases[0].width, cases[1].width);
  EXPECT_NE(cases[0].width, cases[2].width);
  EXPECT_NE(cases[0].width, cases[3].width);
}

// Upright text is rendered only in the box its glyphs may ink; text with an
// accelerator mark is rendered in a box wider by half an em on every side.
// Away from the mark's row both must show the same pixels, overhangs of
// italic and wide glyphs included.
TEST(TextInkBox, GlyphsOutsideTheirAdvancesAreKept) {
  struct Case {
    LOGFONTW lf;
    const char16_t* plain;
    const char16_t* marked;
  } cases[] = {
      {CacheTestFont(u"Times New Roman", -40, FW_NORMAL, true), u"fjgy", u"fj&gy"},
      {CacheTestFont(u"Arial", -72, FW_BOLD, true), u"ƒWj_", u"ƒW&j_"},
      {CacheTestFont(u"Tahoma", -13, FW_BOLD), u"ÅÇ@W|", u"ÅÇ&@W|"},
      {CacheTestFont(u"Verdana", -11), u"Requisição", u"&Requisição"},
      {CacheTestFont(u"Courier New", -20, FW_NORMAL, true), u"{jqÿ}", u"{j&qÿ}"},
      {CacheTestFont(u"MS Sans Serif", -11), u"jgÅ", u"j&gÅ"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.plain, k.plain + 1));
    Canvas plain(260, 140), marked(260, 140);
    int ascent = 0;
    for (Canvas* c : {&plain, &marked}) {
      HFONT font = CreateFontIndirectW(&k.lf);
      HGDIOBJ old = SelectObject(c->dc(), font);
      TEXTMETRICW tm;
      GetTextMetricsW(c->dc(), &tm);
      ascent = tm.tmAscent;
      SetBkMode(c->dc(), TRANSPARENT);
      RECT r{30, 20, 250, 130};
      const char16_t* text = c == &plain ? k.plain : k.marked;
      DrawTextW(c->dc(), text, -1, &r, c == &plain ? DT_NOPREFIX | DT_NOCLIP : DT_NOCLIP);
      SelectObject(c->dc(), old);
      DeleteObject(font);
    }
    const int markRow = 20 + ascent + 1;
    int inked = 0;
    for (int y = 0; y < 140; ++y) {
      if (y == markRow) continue;
      for (int x = 0; x < 260; ++x) {
        ASSERT_EQ(plain.Pixel(x, y), marked.Pixel(x, y)) << "at " << x << "," << y;
        inked += plain.Color(x, y) != RGB(255, 255, 255);
      }
    }
    EXPECT_GT(inked, 10);
  }
}

}  // namespace

namespace {
// Glyphs pushed into each other by narrow advances: where their coverage
// overlaps it adds up in the line's coverage. An underlined font takes the
// renderer's own way for the whole line; above the baseline, where the
// underline never is, both must show the same pixels.
TEST(TextInkBox, OverlappingGlyphsAddUpAsTheRendererAddsThem) {
  struct Case {
    LOGFONTW lf;
    std::u16string text;
  } cases[] = {
      {CacheTestFont(u"Times New Roman", -48, FW_NORMAL, true), u"ffffWW"},
      {CacheTestFont(u"Verdana", -30, FW_BOLD), u"MWMW@@"},
      {CacheTestFont(u"Arial", -13), u"Requisição criada"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.text.begin(), k.text.begin() + 1));
    Canvas plain(400, 120), underlined(400, 120);
    int ascent = 0;
    for (Canvas* c : {&plain, &underlined}) {
      LOGFONTW lf = k.lf;
      lf.lfUnderline = c == &underlined ? 1 : 0;
      HFONT font = CreateFontIndirectW(&lf);
      HGDIOBJ old = SelectObject(c->dc(), font);
      TEXTMETRICW tm;
      GetTextMetricsW(c->dc(), &tm);
      ascent = tm.tmAscent;
      std::vector<int> dx(k.text.size(), tm.tmAveCharWidth / 2 + 1);
      SetBkMode(c->dc(), TRANSPARENT);
      ExtTextOutW(c->dc(), 20, 20, 0, nullptr, k.text.data(), UINT(k.text.size()), dx.data());
      ExtTextOutW(c->dc(), 20, 20 + tm.tmHeight + 4, 0, nullptr, k.text.data(), UINT(k.text.size()), nullptr);
      SelectObject(c->dc(), old);
      DeleteObject(font);
    }
    int partial = 0;
    for (int y = 0; y <= 20 + ascent; ++y)
      for (int x = 0; x < 400; ++x) {
        ASSERT_EQ(plain.Pixel(x, y), underlined.Pixel(x, y)) << "at " << x << "," << y;
        const COLORREF c = plain.Color(x, y);
        partial += c != RGB(255, 255, 255) && c != RGB(0, 0, 0);
      }
    EXPECT_GT(partial, 5) << "anti-aliased edges were compared";
  }
}
}  // namespace

namespace {
// The glyph images behind upright text stay within their limit, and a line
// with more distinct glyphs than the limit still comes out whole.
TEST(TextGlyphImages, StayWithinTheirLimitAndLinesStayWhole) {
  const std::u16string text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
  auto draw = [&](Canvas& c) {
    const LOGFONTW lf = CacheTestFont(u"Verdana", -17);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(c.dc(), font);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutW(c.dc(), 3, 4, text.data(), int(text.size()));
    SelectObject(c.dc(), old);
    DeleteObject(font);
  };
  Canvas reference(420, 30);
  draw(reference);
  {
    auto lock = impl::textLock();
    impl::setGlyphImageLimit(8);
  }
  Canvas limited(420, 30);
  draw(limited);
  std::size_t count = 0;
  {
    auto lock = impl::textLock();
    count = impl::glyphImageCount();
    impl::setGlyphImageLimit(impl::kGlyphImagesMax);
  }
  EXPECT_LE(count, 8u);
  EXPECT_GT(count, 0u);
  EXPECT_EQ(limited.Mask(RGB(255, 255, 255)), reference.Mask(RGB(255, 255, 255)));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 420; ++x) ASSERT_EQ(limited.Pixel(x, y), reference.Pixel(x, y)) << "at " << x << "," << y;
}
}  // namespace

namespace {
// Text blended over a background of every shade: each pixel is
// (colour * c + pixel * (255 - c) + 127) / 255 per channel with c the
// glyph coverage (read from the same text in black on white), alpha 0 where
// the text covers it, and pixels it does not cover keep their alpha.
TEST(TextBlend, EveryPixelIsTheRoundedMixOfColourAndBackground) {
  const LOGFONTW lf = CacheTestFont(u"Verdana", -15);
  const std::u16string text = u"Requisição 4471 criada — Data Fim 31/12/2024";
  constexpr int kW = 420, kH = 24;
  for (int start : {3, 4, 5, 6}) {
    SCOPED_TRACE(start);
    Canvas coverage(kW, kH);
    Canvas mixed(kW, kH);
    gdi::Surface s = gdi::GetBitmapSurface(mixed.bitmap());
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        s.at(x, y) = 0xFF000000u | (std::uint32_t((x * 7) & 0xFF) << 16) | (std::uint32_t((y * 11) & 0xFF) << 8) |
                     std::uint32_t((x + y) & 0xFF);
    const gdi::ImageBGRA before = mixed.Image();
    auto drawFrom = [&](Canvas& c, COLORREF colour) {
      HFONT font = CreateFontIndirectW(&lf);
      HGDIOBJ old = SelectObject(c.dc(), font);
      SetBkMode(c.dc(), TRANSPARENT);
      SetTextColor(c.dc(), colour);
      RECT clip{start, 0, kW, kH};
      ExtTextOutW(c.dc(), 2, 2, ETO_CLIPPED, &clip, text.data(), UINT(text.size()), nullptr);
      SelectObject(c.dc(), old);
      DeleteObject(font);
    };
    drawFrom(coverage, RGB(0, 0, 0));
    const unsigned cr = 200, cg = 30, cb = 90;
    drawFrom(mixed, RGB(cr, cg, cb));
    int partial = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const unsigned c = 255 - (coverage.Pixel(x, y) & 0xFF);
        const std::uint32_t d = before.pixels[std::size_t(y) * kW + std::size_t(x)];
        std::uint32_t expected = d;
        if (c != 0) {
          auto mix = [&](unsigned colour, unsigned shift) {
            return (colour * c + ((d >> shift) & 0xFF) * (255 - c) + 127) / 255;
          };
          expected = (mix(cr, 16) << 16) | (mix(cg, 8) << 8) | mix(cb, 0);
          partial += c != 255;
        }
        ASSERT_EQ(mixed.Pixel(x, y), expected) << "at " << x << "," << y << " coverage " << c;
      }
    EXPECT_GT(partial, 50);
  }
}
}  // namespace

namespace {
// Lines without right-to-left text are itemized and shaped without a
// layout: glyphs, positions, advances, runs and their fonts must be those
// the layout gives, for plain and mixed scripts, fallback fonts, marks,
// controls, spaces and surrogate pairs.
TEST(TextShaping, ItemizedLinesEqualTheLayoutsLines) {
  const LOGFONTW fonts[] = {CacheTestFont(u"Verdana", -11),          CacheTestFont(u"Tahoma", -13, FW_BOLD),
                            CacheTestFont(u"Times New Roman", -20, FW_NORMAL, true),
                            CacheTestFont(u"Courier New", -12),      CacheTestFont(u"MS Sans Serif", -11),
                            CacheTestFont(u"Arial", 16)};
  const std::u16string texts[] = {u"Requisição criada",
                                  u"31/12/2024 23:59",
                                  u"1234567,89",
                                  u"  leading and trailing  ",
                                  u"ffi fl ff Th — “quoted” ‘x’ …",
                                  u"e\u0301 a\u0308 n\u0303 combining",
                                  u"Ελληνικά Кириллица Tiếng Việt",
                                  u"日本語のテキスト and 中文",
                                  u"tab\there\u0001ctl\u200Bzw\u200Dj",
                                  u"soft\u00ADhyphen non\u00A0breaking",
                                  u"emoji \U0001F600 pair \U0001D11E",
                                  u"\u0905\u0928\u0941 Devanagari \u0E44\u0E17\u0E22 Thai",
                                  u"ÀÉÎÕÜ àéîõü ÇçÑñ ß ÿ Å",
                                  u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
                                  u"OK",
                                  u"7",
                                  u" ",
                                  u"R$ 9,00 Nº 42 ª µ ¿¡ «»",
                                  u"123 ABC",
                                  u"ABC 123",
                                  u"12:30 (x) [y] {z}",
                                  u"AV Wa To Ty fi fl",
                                  u"©®°±²³¼½¾×÷"};
  for (const LOGFONTW& lf : fonts) {
    for (const std::u16string& text : texts) {
      SCOPED_TRACE(std::string(text.begin(), text.begin() + 3));
      auto shape = [&](bool itemized) {
        impl::setItemizedShaping(itemized);
        impl::clearShapedLineCache();
        auto lock = impl::textLock();
        return impl::shapedLine(impl::fontFor(lf), text.data(), int(text.size()));
      };
      const auto direct = shape(true);
      const auto laidOut = shape(false);
      impl::setItemizedShaping(true);
      ASSERT_EQ(direct->advance, laidOut->advance);
      EXPECT_EQ(direct->width, laidOut->width);
      EXPECT_EQ(direct->rtl, laidOut->rtl);
      ASSERT_EQ(direct->fonts.size(), laidOut->fonts.size());
      for (std::size_t i = 0; i < direct->fonts.size(); ++i) EXPECT_EQ(direct->fonts[i], laidOut->fonts[i]);
      ASSERT_EQ(direct->glyphs.size(), laidOut->glyphs.size());
      for (std::size_t i = 0; i < direct->glyphs.size(); ++i) {
        const impl::PlacedGlyph& a = direct->glyphs[i];
        const impl::PlacedGlyph& b = laidOut->glyphs[i];
        EXPECT_EQ(a.glyph, b.glyph) << i;
        EXPECT_EQ(a.x, b.x) << i;
        EXPECT_EQ(a.y, b.y) << i;
        EXPECT_EQ(a.run, b.run) << i;
        EXPECT_EQ(a.unit, b.unit) << i;
      }
    }
  }
  impl::clearShapedLineCache();
}
}  // namespace
