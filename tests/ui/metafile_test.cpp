// Metafiles: WMF and EMF read, sized, drawn and written back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/rtl/streams.h"
#include "platform/ui/impl/metafile_reader.h"
#include "platform/ui/ui.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

using namespace ui;

namespace {

using MetaBytes = std::vector<std::uint8_t>;

// Reads a sample file as raw bytes, so tests can compare it with what is saved or damage a copy of
// it.
MetaBytes MetaSample(const char* name) {
  const std::string s = testing_support::ReadFile(testing_support::SourceFile(std::string("tests/support/metafiles/") + name));
  return MetaBytes(s.begin(), s.end());
}

MetaBytes MetaSaved(TGraphic& g) {
  rtl::TMemoryStream out;
  g.SaveToStream(&out);
  // Writing leaves the position at the end of the stream, so it goes back to the start before the
  // bytes are read.
  out.SetPosition(0);
  const rtl::TBytes b = rtl::ReadAllBytes(out);
  return MetaBytes(b.begin(), b.end());
}

// Loads from a stream over a copy of the bytes. An exception from the load passes through to the
// caller, which the refusal test depends on.
void MetaLoad(TGraphic& g, const MetaBytes& bytes) {
  rtl::TBytesStream in(rtl::TBytes(bytes.begin(), bytes.end()));
  g.LoadFromStream(&in);
}

// Colour of a straight-alpha pixel without its alpha.
std::uint32_t MetaRgb(const gdi::ImageBGRA& img, int x, int y) { return img.at(x, y) & 0x00FFFFFF; }

// Counts change notices. The handler is bound to this object's address, so the object must stay in
// place while the graphic can still report.
struct MetaChanges {
  int count = 0;
  void Changed(rtl::TObject*) { ++count; }
};

// Overwrites four bytes in little-endian order, the order of both file formats: 0x10000 becomes 00
// 00 01 00. The buffer must reach at least to at + 3, as nothing here checks it.
void MetaPut32(MetaBytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

TEST(Metafile, ReadsOurWmfAndEmfWithTheirSizesAndWritesThemBackUnchanged) {
  struct Case {
    const char* file;
    bool enhanced;
    int width, height;
  } cases[] = {{"shapes.wmf", false, 96, 72}, {"shapes.emf", true, 120, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const MetaBytes bytes = MetaSample(c.file);
    TMetafile m;
    MetaChanges changes;
    // Set before the load, so that the count covers it: one load must report one change.
    m.SetOnChange(rtl::TNotifyEvent::bind<&MetaChanges::Changed>(&changes));
    MetaLoad(m, bytes);
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(m.Empty());
    EXPECT_EQ(m.Enhanced(), c.enhanced);
    EXPECT_EQ(m.Width(), c.width);
    EXPECT_EQ(m.Height(), c.height);
    // Byte for byte equal, so saving must give back the source as it was read and not a new
    // encoding of the picture.
    EXPECT_EQ(MetaSaved(m), bytes);
    // A copy keeps the bytes too.
    TMetafile copy;
    copy.Assign(&m);
    EXPECT_EQ(MetaSaved(copy), bytes);
    EXPECT_EQ(copy.Width(), c.width);
  }
}

TEST(Metafile, DrawsItsShapes) {
  TMetafile wmf;
  MetaLoad(wmf, MetaSample("shapes.wmf"));
  // Drawn at the picture's own size, so the coordinates below are those of the sample.
  const gdi::ImageBGRA w = wmf.Render(96, 72);
  ASSERT_EQ(w.width, 96);
  // The top byte is alpha; 255 shows that the shape covers this pixel fully.
  EXPECT_EQ(w.at(31, 36) >> 24, 255u);
  // The ellipse is red, the triangle blue, the frame's inside white.
  EXPECT_GT(w.at(31, 36) >> 16 & 0xFF, 180u);
  // Red sits in bits 16 to 23 and blue in the lowest byte, so a red pixel has a high value there
  // and a low one here.
  EXPECT_LT(w.at(31, 36) & 0xFF, 100u);
  EXPECT_GT(w.at(77, 50) & 0xFF, 180u);
  EXPECT_EQ(MetaRgb(w, 60, 10), 0xFFFFFFu);

  TMetafile emf;
  MetaLoad(emf, MetaSample("shapes.emf"));
  const gdi::ImageBGRA e = emf.Render(120, 80);
  EXPECT_EQ(MetaRgb(e, 40, 40), 0x28A03Cu);  // green circle
  EXPECT_EQ(MetaRgb(e, 92, 40), 0xF0B414u);  // yellow square
  EXPECT_EQ(MetaRgb(e, 112, 70), 0xFFFFFFu);
  // Stretched to twice the size, the circle moves with it.
  const gdi::ImageBGRA big = emf.Render(240, 160);
  // Twice the size moves the circle's sample point from 40, 40 to 80, 80.
  EXPECT_EQ(MetaRgb(big, 80, 80), 0x28A03Cu);

  // On a canvas: through a bitmap it is drawn into.
  TBitmap bmp;
  bmp.SetSize(120, 80);
  // Black underneath makes sure that the green found later was drawn by StretchDraw.
  bmp.Canvas()->Brush()->SetColor(clBlack);
  bmp.Canvas()->FillRect(Rect(0, 0, 120, 80));
  bmp.Canvas()->StretchDraw(Rect(0, 0, 120, 80), &emf);
  // A TColor has red in its lowest byte, the reverse of the image's order, so 0x28A03C reads as
  // 0x3CA028.
  EXPECT_EQ(bmp.Canvas()->Pixels(40, 40), TColor(0x3CA028));
}

TEST(Metafile, RefusesWhatItCannotReadAndKeepsThePictureItHad) {
  const MetaBytes wmf = MetaSample("shapes.wmf");
  const MetaBytes emf = MetaSample("shapes.emf");
  struct Case {
    const char* name;
    // Builds the damaged bytes from a good sample, changing as little as it can so that the named
    // fault is the one met. For the empty bounds, the right edge of 0x03E8 becomes 0 and the same
    // value is XORed into the checksum at byte 20; otherwise the checksum would be refused first.
    std::function<MetaBytes()> make;
  } cases[] = {
      {"empty", [] { return MetaBytes(); }},
      {"not a metafile", [] { return MetaBytes(64, 0x41); }},
      {"wmf cut in the header", [&] { return MetaBytes(wmf.begin(), wmf.begin() + 30); }},
      {"wmf cut before its end record", [&] { return MetaBytes(wmf.begin(), wmf.end() - 6); }},
      {"wmf checksum", [&] { MetaBytes b = wmf; b[20] ^= 1; return b; }},
      {"wmf empty bounds", [&] { MetaBytes b = wmf; b[10] = 0; b[11] = 0; b[20] ^= 0xE8; b[21] ^= 0x03; return b; }},
      {"wmf record past the end", [&] { MetaBytes b = wmf; MetaPut32(b, 40, 0x10000); return b; }},
      {"wmf polygon with more points than bytes", [&] {
         MetaBytes b = wmf;
         // The polygon is the record before the end record: 3 + 1 + 6 words.
         const std::size_t at = b.size() - 6 - 20;
         // The record has 20 bytes: a size of 4, a function number of 2, a point count of 2 and
         // three points of 4. The check on the function's low byte makes sure that the patch below
         // hits the polygon, should the sample ever change.
         EXPECT_EQ(b[at + 4], 0x24);
         // 16384 points would take 65536 bytes, while the record holds 12 bytes of them.
         b[at + 6] = 0x00; b[at + 7] = 0x40;  // 16384 points
         return b;
       }},
      // The readers allocate and follow these fields as they stand.
      {"wmf largest record past the file", [&] { MetaBytes b = wmf; MetaPut32(b, 22 + 12, 0x68536061); return b; }},
      {"wmf record larger than the largest", [&] { MetaBytes b = wmf; MetaPut32(b, 22 + 12, 3); return b; }},
      {"emf description outside the header", [&] { MetaBytes b = emf; MetaPut32(b, 64, 0x200); return b; }},
      {"emf pixel format outside the header", [&] { MetaBytes b = emf; MetaPut32(b, 88, 40); MetaPut32(b, 92, 100); return b; }},
      {"emf cut", [&] { return MetaBytes(emf.begin(), emf.begin() + 100); }},
      {"emf without its signature", [&] { MetaBytes b = emf; b[40] = 'X'; return b; }},
      {"emf record size not a multiple of 4", [&] { MetaBytes b = emf; MetaPut32(b, 108 + 4, 23); return b; }},
      {"emf byte count past the file", [&] { MetaBytes b = emf; MetaPut32(b, 48, 100000); return b; }},
      {"emf frame of a million pixels a side", [&] { MetaBytes b = emf; MetaPut32(b, 32, 0x7FFFFFFF); return b; }},
      {"emf without an end record", [&] {
         // The end record is the last 20 bytes of the file.
         MetaBytes b(emf.begin(), emf.end() - 20);
         // The header's byte count must match the shortened data; if it kept the old length, the
         // file would be refused for its size and not for the absent end record.
         MetaPut32(b, 48, std::uint32_t(b.size()));
         return b;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMetafile m;
    // The metafile holds a good picture first, so there is something that the failed load could
    // spoil.
    MetaLoad(m, emf);
    // The exception type matters too: an error of another kind coming out of the reader fails the
    // test.
    EXPECT_THROW(MetaLoad(m, c.make()), EInvalidGraphic);
    // Both the saved bytes and the width must still be those of the first picture, so a failed
    // load may not leave half of the new one behind.
    EXPECT_EQ(MetaSaved(m), emf);
    EXPECT_EQ(m.Width(), 120);
  }
}

TEST(Metafile, RecordsAPictureInEitherKindAndChangesKind) {
  gdi::ImageBGRA image(6, 4, 0xFF0000FFu);  // blue
  // Columns 3 to 5 turn red and 0 to 2 stay blue, so a picture drawn mirrored or in one colour
  // would be noticed.
  for (int x = 3; x < 6; ++x)
    for (int y = 0; y < 4; ++y) image.at(x, y) = 0xFFFF0000u;  // red right half
  for (bool enhanced : {false, true}) {
    SCOPED_TRACE(enhanced ? "emf" : "wmf");
    TMetafile m;
    m.RecordImage(image, enhanced);
    EXPECT_EQ(m.Enhanced(), enhanced);
    EXPECT_EQ(m.Width(), 6);
    EXPECT_EQ(m.Height(), 4);
    // At ten times the size the colours meet at x = 30. The points at 5 and 55 are far from that
    // edge, so smoothing there cannot touch them.
    const gdi::ImageBGRA drawn = m.Render(60, 40);
    EXPECT_EQ(MetaRgb(drawn, 5, 20), 0x0000FFu);
    EXPECT_EQ(MetaRgb(drawn, 55, 20), 0xFF0000u);
    // Read back from its own bytes.
    TMetafile again;
    MetaLoad(again, MetaSaved(m));
    // Saving, loading and saving again must give the same bytes, so the recorded file is one that
    // the reader itself accepts.
    EXPECT_EQ(MetaSaved(again), MetaSaved(m));
    // The other kind draws the same picture.
    m.SetEnhanced(!enhanced);
    EXPECT_EQ(m.Enhanced(), !enhanced);
    const MetaBytes bytes = MetaSaved(m);
    EXPECT_EQ(TMetafile::IsMetafileData(bytes.data(), bytes.size()), true);
    EXPECT_EQ(MetaRgb(m.Render(60, 40), 55, 20), 0xFF0000u);
  }
}

TEST(Metafile, PicturesFindTheClassByTheBytesAndTheExtension) {
  const MetaBytes wmf = MetaSample("shapes.wmf");
  TPicture p;
  // A stream carries no file name, so the class has to be found from the bytes alone.
  rtl::TBytesStream in(rtl::TBytes(wmf.begin(), wmf.end()));
  p.LoadFromStream(&in);
  ASSERT_NE(p.Graphic(), nullptr);
  EXPECT_TRUE(p.Graphic()->Is<TMetafile>());
  EXPECT_EQ(p.Width(), 96);
  // The extension is accepted with or without its dot and in either case.
  EXPECT_EQ(TPicture::GraphicClassOfExtension(u"emf").get(), &TMetafile::classInfo());
  EXPECT_EQ(TPicture::GraphicClassOfExtension(u".WMF").get(), &TMetafile::classInfo());
}

// Dashes smaller than the surface can show become a solid line of their share
// of ink; larger ones, and every other element, are left as they were.
TEST(Metafile, SubPixelDashesBecomeALineOfTheirTone) {
  // Builds a rectangle in which the given attribute is the one place where input and expected
  // output differ.
  auto rectOf = [](const char* height, const char* stroke) {
    return std::string(R"x(<rect x="1" y="1" width="117" height=")x") + height + R"x(" stroke="#000000" )x" + stroke +
           R"x( stroke-linecap="round" />)x";
  };
  const std::string dashes = R"x(stroke-dasharray="10.0000,10.0000,2.0000,10.0000")x";
  // The dash list 10,10,2,10 draws 12 units out of every 32, and 12 / 32 = 0.375.
  const std::string tone = R"x(stroke-opacity="0.3750")x";
  // The perimeter is about 537 million units, some 16.8 million repeats of the 32-unit pattern.
  // This is why the dashes go even at scale 1, where each of them would be wide enough to see.
  const std::string longRect = rectOf("268435549", dashes.c_str()), solidLongRect = rectOf("268435549", tone.c_str());
  const std::string rect = rectOf("100", dashes.c_str()), solidRect = rectOf("100", tone.c_str());
  struct Case {
    const char* what;
    std::string in;
    // Pixels per unit for the whole drawing; the transforms of open groups multiply it. Inside a
    // group scaled by 100, a scale of 0.01 comes back to 1 and the dashes stay.
    double scale;
    std::string out;
  };
  // The pattern's length on the surface decides. An odd list is read twice over, so "3" means 3 on
  // and 3 off: at scale 0.5 the pattern is 3 pixels long and stays, at 0.2 it is 1.2 and goes. An
  // opacity already there is multiplied by the drawn share: 0.8 x 0.5 = 0.4000, and in the style
  // 0.5 x 0.5 = 0.2500.
  const Case cases[] = {
      {"thumbnail of a long dashed edge", longRect, 0.001, solidLongRect},
      {"dashes wide enough to see", rect, 1.0, rect},
      {"more dashes than any picture draws", longRect, 1.0, solidLongRect},
      {"shrunk by its group", R"x(<g transform="matrix(0.01 0 0 0.01 5 5)">)x" + rect + "</g>", 1.0,
       R"x(<g transform="matrix(0.01 0 0 0.01 5 5)">)x" + solidRect + "</g>"},
      {"a closed group no longer shrinks", R"x(<g transform="scale(0.01)"></g>)x" + rect, 1.0,
       R"x(<g transform="scale(0.01)"></g>)x" + rect},
      {"grown by its group", R"x(<g transform="translate(3, 4) scale(100)">)x" + rect + "</g>", 0.01,
       R"x(<g transform="translate(3, 4) scale(100)">)x" + rect + "</g>"},
      {"in a style, with an opacity", R"x(<path d="M0 0" style="stroke:#000;stroke-dasharray:4,4;stroke-opacity:0.5"/>)x",
       0.1, R"x(<path d="M0 0" style="stroke:#000;stroke-opacity:0.2500;"/>)x"},
      {"an odd list is doubled", R"x(<line stroke-dasharray="3" stroke-opacity="0.8"/>)x", 0.5,
       R"x(<line stroke-dasharray="3" stroke-opacity="0.8"/>)x"},
      {"an odd list, too small", R"x(<line stroke-dasharray="3" stroke-opacity="0.8"/>)x", 0.2,
       R"x(<line stroke-opacity="0.4000"/>)x"},
      {"a list the renderer refuses", R"x(<line stroke-dasharray="3,-1"/>)x", 0.01, R"x(<line stroke-dasharray="3,-1"/>)x"},
      {"quoted '>' and comments", R"x(<!-- <g transform="scale(0.001)"> --><text font-family="a>b"/>)x" + rect, 1.0,
       R"x(<!-- <g transform="scale(0.001)"> --><text font-family="a>b"/>)x" + rect},
  };
  // Whole strings are compared, so any other change to the markup fails the case as well.
  for (const Case& c : cases) EXPECT_EQ(impl::BoundSvgDashes(c.in, c.scale, c.scale), c.out) << c.what;

  // Drawn: a line of 1-on-3-off dashes a quarter of a pixel long is a line
  // with a quarter of the solid line's ink.
  const std::string head = R"x(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="40">)x";
  // The tag is left open, so that the solid and the dashed drawing differ in nothing but the dash
  // list.
  const std::string line = R"x(<line x1="0" y1="20" x2="400" y2="20" stroke="#000000" stroke-width="20")x";
  const gdi::ImageBGRA solid = impl::RenderMetafileSvg(head + line + "/></svg>", 100, 10);
  // 400 units on 100 pixels make a unit a quarter of a pixel, so the pattern of 1 on and 3 off
  // fits in one pixel.
  const gdi::ImageBGRA dashed = impl::RenderMetafileSvg(head + line + R"x( stroke-dasharray="1,3"/></svg>)x", 100, 10);
  ASSERT_EQ(solid.width, 100);
  ASSERT_EQ(dashed.width, 100);
  // The stroke is 20 units wide, 5 pixels here, and covers 2.5 to 7.5 in y. Row 5 is therefore
  // wholly inside it, and the alpha shows the ink without any edge smoothing.
  const unsigned solidInk = solid.at(50, 5) >> 24, dashedInk = dashed.at(50, 5) >> 24;
  EXPECT_EQ(solidInk, 255u);
  // A quarter of 255 is 63.75; the margin of 2 leaves room for rounding.
  EXPECT_NEAR(double(dashedInk), 255 * 0.25, 2.0);

  // A document of no height draws nothing, however it is scaled.
  const gdi::ImageBGRA flat = impl::RenderMetafileSvg(
      R"x(<svg xmlns="http://www.w3.org/2000/svg" width="1325628279" height="0"><rect width="9" height="9"/></svg>)x", 24,
      16);
  // The image still has the size asked for; only its pixels stay empty, with alpha 0 as well.
  ASSERT_EQ(flat.width, 24);
  ASSERT_EQ(flat.height, 16);
  EXPECT_EQ(flat.at(4, 4), 0u);
}
