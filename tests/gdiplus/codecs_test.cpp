// The file formats: round trips, hostile and truncated input, the pixel limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/gdiplus/codecs/codecs.h"
#include "platform/gdiplus/status.h"

namespace gc = gdiplus::codecs;
using gc::Bytes;
using gc::Raster;
using gdiplus::GpException;
using gdiplus::GpStatus;

namespace gdiplus::codecs {
// Failures show the size and the first differing pixel, not raw bytes.
void PrintTo(const Raster& r, std::ostream* os) {
  *os << r.width << "x" << r.height << " [";
  // At most eight pixels are shown, in hex. The stream is set back to decimal after each one, so
  // numbers printed later in the same message stay readable.
  for (std::size_t i = 0; i < r.pixels.size() && i < 8; ++i) *os << std::hex << r.pixels[i] << std::dec << " ";
  *os << "...]";
}
}  // namespace gdiplus::codecs

namespace {

// Runs the call and turns the outcome into a status, so a test can compare success and failure in
// one line. Only GpException is caught; an exception of another type escapes and fails the running
// test.
GpStatus statusOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const GpException& e) {
    // Checked on every failure that passes through here, so each refusal tested with this helper
    // must also carry a message.
    EXPECT_STRNE(e.what(), "");
    return e.status();
  }
  // Reached only when nothing was thrown, which counts as success.
  return gdiplus::Ok;
}

// A picture whose colours change along both axes; `alpha` adds a ramp of
// alpha values including 0 and 255.
Raster pattern(int w, int h, bool alpha) {
  Raster r(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Unsigned masking keeps each channel in 0..255. Pixel (1, 1) gets red 37 + 11 = 48, green
      // 53 + 7 = 60 and blue 5 + 90 = 95.
      const std::uint32_t red = (x * 37 + y * 11) & 0xFF, green = (y * 53 + 7) & 0xFF, blue = (x * y * 5 + 90) & 0xFF;
      // Along a row the alpha starts 0, 255, then follows the ramp: (2, 0) gets 2 * 40 + 20 = 100.
      // Pixel (0, 0) has alpha 0 but colour 0x00075A, so a format compared byte by byte must also
      // keep colours under transparent pixels. Even a 1 x 1 picture has alpha this way.
      const std::uint32_t a = alpha ? ((x + y) % 4 == 0 ? 0u : (x + y) % 4 == 1 ? 255u : (x * 40 + y * 90 + 20) & 0xFF) : 255u;
      r.at(x, y) = (a << 24) | (red << 16) | (green << 8) | blue;
    }
  return r;
}

// Few colours (for palettes) and optional all-or-nothing alpha (GIF).
Raster fewColours(int w, int h, int colours, bool holes) {
  // `colours` must lie in 1..16: the index is taken modulo it, so 0 would divide by zero and more
  // than 16 would read past the table.
  static const std::uint32_t table[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080,
                                        0xFF123456, 0xFFABCDEF, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF400000,
                                        0xFF004000, 0xFF000040, 0xFF404040, 0xFFC0C0C0};
  Raster r(w, h);
  // Each row starts three colours further on, so with most palette sizes a swapped or shifted row
  // shows up in the comparison.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.at(x, y) = table[(x + 3 * y) % colours];
  // Holes become 0, transparent black, because the GIF case compares exact bytes. Pixel (0, 0)
  // always qualifies, so the smallest picture has a hole too.
  if (holes)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x * 7 + y) % 5 == 0) r.at(x, y) = 0;
  return r;
}

// 16-bit 5-5-5 keeps only colours whose channels have 5 significant bits.
Raster fiveBit(int w, int h) {
  Raster r = pattern(w, h, false);
  for (auto& p : r.pixels) {
    // Keeps the top five bits and repeats the top three of them below, the usual widening from 5
    // to 8 bits. For example 0x60 becomes 0x60 | 0x03 = 0x63, and 0xFF stays 0xFF. A picture made
    // this way can come back exactly from a 16-bit file.
    auto c = [&](int s) { std::uint32_t v = (p >> s) & 0xF8; return (v | (v >> 5)) << s; };
    p = 0xFF000000u | c(16) | c(8) | c(0);
  }
  return r;
}

// Largest difference per channel of the premultiplied values (what is seen).
int maxPremultipliedDifference(const Raster& a, const Raster& b) {
  // Both pictures must have the same size: `b` is indexed by the pixel count of `a`. Colours under
  // alpha 0 drop out, since they premultiply to 0.
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const std::uint32_t p = gc::premultiply(a.pixels[i]), q = gc::premultiply(b.pixels[i]);
    // The shifts 0, 8, 16 and 24 cover blue, green, red and alpha. The bytes are converted to int
    // before subtracting, as an unsigned difference would wrap.
    for (int s = 0; s < 32; s += 8) worst = std::max(worst, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
  }
  return worst;
}

// One format with a picture it can hold, the way to write it and how exact the result must be. To
// cover another format or depth, add a row to roundTrips(); the three parameterised tests below
// then run on it.
struct RoundTrip {
  // Becomes the suffix of the test name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  gc::FileFormat format;
  // Builds a picture of the given size using only what the format can store, so that a difference
  // after the trip is the codec's doing.
  std::function<Raster(int, int)> make;
  std::function<Bytes(const Raster&)> encode;
  int tolerance;  // on premultiplied channels; -1 = the same bytes
};

std::vector<RoundTrip> roundTrips() {
  // Makes an encoder for one bit depth. With depth 0 the writer chooses, and both rows using it
  // expect exact pixels, so the choice has to suit opaque and translucent pictures alike.
  auto bmp = [](int bpp, bool topDown = false) {
    // Captures by value because the returned function outlives this call and its parameters.
    return [=](const Raster& r) { return gc::encodeBmp(r, gc::BmpWriteOptions{bpp, topDown}); };
  };
  return {
      {"bmp_auto_opaque", gc::FileFormat::Bmp, [](int w, int h) { return pattern(w, h, false); }, bmp(0), -1},
      {"bmp_auto_alpha", gc::FileFormat::Bmp, [](int w, int h) { return pattern(w, h, true); }, bmp(0), -1},
      {"bmp_1", gc::FileFormat::Bmp, [](int w, int h) { return fewColours(w, h, 2, false); }, bmp(1), -1},
      {"bmp_4", gc::FileFormat::Bmp, [](int w, int h) { return fewColours(w, h, 16, false); }, bmp(4), -1},
      {"bmp_8", gc::FileFormat::Bmp, [](int w, int h) { return fewColours(w, h, 13, false); }, bmp(8), -1},
      {"bmp_16", gc::FileFormat::Bmp, fiveBit, bmp(16), -1},
      {"bmp_24_top_down", gc::FileFormat::Bmp, [](int w, int h) { return pattern(w, h, false); }, bmp(24, true), -1},
      {"bmp_32", gc::FileFormat::Bmp, [](int w, int h) { return pattern(w, h, false); }, bmp(32), -1},
      {"ico", gc::FileFormat::Ico, [](int w, int h) { return pattern(w, h, true); }, gc::encodeIco, 0},
      {"png_opaque", gc::FileFormat::Png, [](int w, int h) { return pattern(w, h, false); }, gc::encodePng, -1},
      {"png_alpha", gc::FileFormat::Png, [](int w, int h) { return pattern(w, h, true); }, gc::encodePng, -1},
      {"gif", gc::FileFormat::Gif, [](int w, int h) { return fewColours(w, h, 16, true); },
       [](const Raster& r) { return gc::encodeGif(r); }, -1},
      {"tiff_opaque", gc::FileFormat::Tiff, [](int w, int h) { return pattern(w, h, false); },
       [](const Raster& r) { return gc::encodeTiff(r); }, -1},
      {"tiff_alpha", gc::FileFormat::Tiff, [](int w, int h) { return pattern(w, h, true); },
       [](const Raster& r) { return gc::encodeTiff(r); }, 1},
      // A smooth picture: JPEG keeps it close at quality 95.
      {"jpeg", gc::FileFormat::Jpeg,
       [](int w, int h) {
         Raster r(w, h);
         // At the largest size, 33 x 9, red runs from 100 to 132 and green from 60 to 68, so no
         // channel overflows and there are no sharp edges for the compression to blur.
         for (int y = 0; y < h; ++y)
           for (int x = 0; x < w; ++x) r.at(x, y) = 0xFF000000u | ((100 + x) << 16) | ((60 + y) << 8) | 140;
         return r;
       },
       [](const Raster& r) { return gc::encodeJpeg(r, 95); }, 12},
  };
}

class CodecRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(CodecRoundTrip, KeepsThePixelsAtEverySize) {
  const RoundTrip& c = GetParam();
  // Odd widths bring out row padding and packing of several pixels per byte: 33 pixels at 1 bit
  // need 5 bytes, padded to 8 in a BMP, and 3 pixels at 24 bits need 9, padded to 12.
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {3, 2}, {5, 7}, {17, 3}, {33, 9}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Raster in = c.make(w, h);
    const Bytes file = c.encode(in);
    // Checked first because decode() gets no hint of the format; if the signature were wrong, the
    // later failures would say little.
    ASSERT_EQ(gc::detectFormat(file), c.format);
    const gc::DecodedImage out = gc::decode(file);
    EXPECT_EQ(out.format, c.format);
    // Stops the test here if it fails, since the next line takes the first frame.
    ASSERT_EQ(out.frames.size(), 1u);
    const Raster& got = out.frames[0];
    // The size is asserted before the pixels because maxPremultipliedDifference indexes both
    // pictures with one count.
    ASSERT_EQ(got.width, w);
    ASSERT_EQ(got.height, h);
    // A tolerance of 0 is weaker than -1: it compares premultiplied values, so a colour hidden
    // under alpha 0 may change, while -1 asks for identical pixels.
    if (c.tolerance < 0)
      EXPECT_EQ(got, in);
    else
      EXPECT_LE(maxPremultipliedDifference(got, in), c.tolerance);
    // An icon reports alpha whatever its pixels hold; for the other formats the flag must match
    // the picture that was written.
    EXPECT_EQ(out.hasAlpha, in.hasAlpha() || c.format == gc::FileFormat::Ico);
  }
}

TEST_P(CodecRoundTrip, FailsCleanlyOnEveryTruncation) {
  const RoundTrip& c = GetParam();
  const Bytes file = c.encode(c.make(12, 5));
  // Files up to 600 bytes are cut at every length. Longer ones are sampled: 900 bytes give a step
  // of 3 and 300 cuts, which keeps the test quick.
  const std::size_t step = file.size() > 600 ? file.size() / 300 : 1;
  int failures = 0;
  // Starts with an empty file and stops short of the whole one, so each part really lacks
  // something.
  for (std::size_t cut = 0; cut < file.size(); cut += step) {
    const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    try {
      const gc::DecodedImage img = gc::decode(part);
      // Some decoders show what arrived (JPEG fills the rest); the size holds.
      ASSERT_EQ(img.frames.at(0).width, 12) << "cut at " << cut;
    } catch (const GpException& e) {
      // Only these two statuses are accepted for a short file. An out-of-memory status would mean
      // that a size was believed before the data behind it was looked at.
      ++failures;
      EXPECT_TRUE(e.status() == gdiplus::InvalidParameter || e.status() == gdiplus::UnknownImageFormat)
          << "cut at " << cut << ": " << e.what();
    }
  }
  EXPECT_GT(failures, 0);
  // For these formats nearly all cuts must fail. With a 100-byte file and a step of 1, at least 96
  // of the 100 cuts have to be refused, which leaves a little room for trailing bytes a reader can
  // do without.
  if (c.format != gc::FileFormat::Jpeg && c.format != gc::FileFormat::Png && c.format != gc::FileFormat::Tiff) {
    // Our own readers and GIF need every byte up to the pixels' end.
    EXPECT_GE(failures, static_cast<int>((file.size() - 4) / step)) << "a truncated file was accepted";
  }
}

TEST_P(CodecRoundTrip, RefusesImagesOverThePixelLimit) {
  const RoundTrip& c = GetParam();
  const Bytes file = c.encode(c.make(10, 8));
  gc::DecodeOptions tight;
  // The picture has 10 * 8 = 80 pixels and the limit is inclusive: 79 refuses it and 80 lets it
  // through.
  tight.maxPixels = 79;
  EXPECT_EQ(statusOf([&] { gc::decode(file, tight); }), gdiplus::OutOfMemory);
  tight.maxPixels = 80;
  EXPECT_EQ(statusOf([&] { gc::decode(file, tight); }), gdiplus::Ok);
  // A program's lowered limit is where every reader starts; options given
  // still choose their own.
  struct RestoreLimit {
    // Read when the object is built, before the limit is lowered below. The limit is shared by the
    // whole process, so the destructor must put it back even if the test leaves early, or later
    // tests would run with 79.
    std::uint64_t usual = gc::defaultMaxPixels();
    ~RestoreLimit() { gc::setDefaultMaxPixels(usual); }
  } restore;
  gc::setDefaultMaxPixels(79);
  // No options are given here, so the lowered default applies and the 80 pixels are one too many.
  EXPECT_EQ(statusOf([&] { gc::decode(file); }), gdiplus::OutOfMemory);
  // `tight` still holds 80, set explicitly, and that wins over the default of 79.
  EXPECT_EQ(statusOf([&] { gc::decode(file, tight); }), gdiplus::Ok);
  // Restored by hand to show that raising the default takes effect again; the destructor then
  // merely repeats it.
  gc::setDefaultMaxPixels(restore.usual);
  EXPECT_EQ(statusOf([&] { gc::decode(file); }), gdiplus::Ok);
}

INSTANTIATE_TEST_SUITE_P(Formats, CodecRoundTrip, testing::ValuesIn(roundTrips()),
                         [](const testing::TestParamInfo<RoundTrip>& i) { return std::string(i.param.name); });

TEST(Codecs, DetectsFormatsBySignature) {
  // The inputs hold little more than a signature, so detection has to work on the first few bytes
  // alone. An icon directory with no entries, a signature cut short and an empty buffer must come
  // out as Unknown.
  const struct {
    Bytes bytes;
    gc::FileFormat format;
  } cases[] = {
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, gc::FileFormat::Png},
      {{0xFF, 0xD8, 0xFF, 0xE0}, gc::FileFormat::Jpeg},
      {{'G', 'I', 'F', '8', '9', 'a'}, gc::FileFormat::Gif},
      {{'G', 'I', 'F', '8', '7', 'a'}, gc::FileFormat::Gif},
      {{'I', 'I', 42, 0}, gc::FileFormat::Tiff},
      {{'M', 'M', 0, 42}, gc::FileFormat::Tiff},
      {{'B', 'M', 0, 0}, gc::FileFormat::Bmp},
      {{0, 0, 1, 0, 1, 0}, gc::FileFormat::Ico},
      {{0, 0, 2, 0, 1, 0}, gc::FileFormat::Unknown},  // cursors are not pictures
      {{0, 0, 1, 0, 0, 0}, gc::FileFormat::Unknown},
      {{'G', 'I', 'F'}, gc::FileFormat::Unknown},
      {{}, gc::FileFormat::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(gc::detectFormat(c.bytes), c.format);
  // Bytes that match no format get their own status, distinct from the InvalidParameter used for a
  // damaged file of a known format.
  EXPECT_EQ(statusOf([] { gc::decode(Bytes{1, 2, 3, 4}); }), gdiplus::UnknownImageFormat);
}

// ---- BMP details ---------------------------------------------------------------

// A BMP file from an info header and the bytes after it.
Bytes bmpFile(int w, int h, int bpp, std::uint32_t compression, const Bytes& afterHeader,
              std::uint32_t clrUsed = 0, std::uint32_t sizeImage = 0) {
  Bytes f = {'B', 'M'};
  // BMP numbers are little-endian, so the lowest byte is written first.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint32_t v) {
    f.push_back(static_cast<std::uint8_t>(v));
    f.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // 54 is the 14-byte file header plus the 40-byte info header.
  u32(static_cast<std::uint32_t>(54 + afterHeader.size()));
  u32(0);
  u32(0);  // offset unknown: pixels follow the palette
  u32(40);
  // The cast keeps the bit pattern, so tests can pass negative sides and have them stored as two's
  // complement.
  u32(static_cast<std::uint32_t>(w));
  u32(static_cast<std::uint32_t>(h));
  u16(1);
  u16(static_cast<std::uint32_t>(bpp));
  u32(compression);
  u32(sizeImage);
  u32(0);
  u32(0);
  // Must be given when the palette has fewer entries than the depth allows. Zero means the full
  // count, 256 at 8 bits, and with no pixel offset in the file the reader would then look for the
  // pixels too far on.
  u32(clrUsed);
  u32(0);
  f.insert(f.end(), afterHeader.begin(), afterHeader.end());
  return f;
}

// Writes 0x00RRGGBB values in the file's order of blue, green, red, zero: 0xFF0000 becomes 00 00
// FF 00. As these are plain little-endian words, the bitfield test uses it for channel masks as
// well.
Bytes palette(std::initializer_list<std::uint32_t> colours) {
  Bytes b;
  for (std::uint32_t c : colours)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
  return b;
}

// `a` is taken by value and returned, so the caller's buffer is left as it was unless the result
// is assigned back.
Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Bmp, ReadsRle8WithDeltaAndAbsoluteRuns) {
  // 4 x 3, bottom row first: run of 3 red, absolute [1 2 1], end of line;
  // next line: delta (1, 0) then 2 x green, end of line; last line: end of bitmap.
  const Bytes pixels = {3, 0, 0, 3, 1, 2, 1, 0, 0, 0, 0, 2, 1, 0, 2, 1, 0, 0, 0, 1};
  // The zero after 1, 2, 1 in the stream pads the absolute run to an even length. The last
  // argument says the palette has three entries, which puts the stream 12 bytes after the header.
  const Bytes file = bmpFile(4, 3, 8, 1, concat(palette({0xFF0000, 0x00FF00, 0x0000FF}), pixels), 3);
  const gc::DecodedImage img = gc::decodeBmp(file);
  const Raster& r = img.frames[0];
  const std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00;
  EXPECT_EQ(r.at(0, 2), R);
  EXPECT_EQ(r.at(1, 2), R);
  EXPECT_EQ(r.at(2, 2), R);
  EXPECT_EQ(r.at(3, 2), G);  // first pixel of the absolute run [1 2 1]; the rest fall off the row
  // The delta moved one pixel right without drawing, so this one was never written.
  EXPECT_EQ(r.at(0, 1), 0u);
  EXPECT_EQ(r.at(1, 1), G);
  EXPECT_EQ(r.at(2, 1), G);
  EXPECT_EQ(r.at(3, 1), 0u);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(r.at(x, 0), 0u);
  EXPECT_TRUE(img.hasAlpha);  // pixels the stream skips are transparent
}

TEST(Bmp, ReadsRle4NibblesInOrder) {
  // 5 x 1: run of 5 alternating 1,2 then end of bitmap.
  const Bytes file = bmpFile(5, 1, 4, 2, concat(palette({0, 0xFFFFFF, 0xFF0000}), {5, 0x12, 0, 1}), 3);
  const Raster r = gc::decodeBmp(file).frames[0];
  // The high nibble comes first: 0x12 gives index 1 (white), then index 2 (red), and the odd count
  // of 5 ends the row on white.
  const std::vector<std::uint32_t> want = {0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF};
  EXPECT_EQ(r.pixels, want);
}

TEST(Bmp, RleWithoutEndMarkerIsTruncated) {
  // The stream fills one row of four and ends the line, then stops without the 0, 1 pair that ends
  // a bitmap.
  const Bytes file = bmpFile(4, 2, 8, 1, concat(palette({0xFF0000}), {4, 0, 0, 0}), 1);
  EXPECT_EQ(statusOf([&] { gc::decodeBmp(file); }), gdiplus::InvalidParameter);
}

TEST(Bmp, ReadsBitfields565) {
  // The masks stand right after the 40-byte header, where this compression mode expects them, in
  // the order red, green, blue.
  Bytes masks = palette({0xF800, 0x07E0, 0x001F});
  const Bytes pixels = {0x00, 0xF8, 0xE0, 0x07};  // red, green (one row of 2)
  const Raster r = gc::decodeBmp(bmpFile(2, 1, 16, 3, concat(masks, pixels))).frames[0];
  // The 5-bit red 31 and the 6-bit green 63 must both widen to 255, not to 248 or 252.
  EXPECT_EQ(r.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(r.at(1, 0), 0xFF00FF00u);
}

TEST(Bmp, ThirtyTwoBitRgbIgnoresTheFourthByte) {
  // The fourth bytes differ, 0 and 77, yet both pixels must come out opaque. The others are blue,
  // green, red, so 1, 2, 3 reads as 0x030201.
  const Bytes pixels = {1, 2, 3, 0, 4, 5, 6, 77};
  const gc::DecodedImage img = gc::decodeBmp(bmpFile(2, 1, 32, 0, pixels));
  EXPECT_EQ(img.frames[0].at(0, 0), 0xFF030201u);
  EXPECT_EQ(img.frames[0].at(1, 0), 0xFF060504u);
  EXPECT_FALSE(img.hasAlpha);
}

TEST(Bmp, IndexesBeyondThePaletteAreBlack) {
  // The palette has one entry, so index 9 points past it. The two zeros at the end pad the row to
  // four bytes.
  const Raster r = gc::decodeBmp(bmpFile(2, 1, 8, 0, concat(palette({0xFFFFFF}), {0, 9, 0, 0}), 1)).frames[0];
  EXPECT_EQ(r.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(r.at(1, 0), 0xFF000000u);
}

TEST(Bmp, RefusesHostileHeaders) {
  // The values sit where careless arithmetic would slip: the most negative height has no positive
  // counterpart in int, and 0x40000000 palette entries of 4 bytes make 2^32, which is 0 in 32
  // bits. The file with missing rows needs 64 * 192 = 12288 bytes and has 100.
  const struct {
    const char* what;
    Bytes file;
    GpStatus status;
  } cases[] = {
      {"huge sides, no pixels", bmpFile(100000, 100000, 24, 0, {}), gdiplus::OutOfMemory},
      {"negative width", bmpFile(-4, 4, 24, 0, Bytes(64)), gdiplus::InvalidParameter},
      {"zero height", bmpFile(4, 0, 24, 0, Bytes(64)), gdiplus::InvalidParameter},
      {"most negative height", bmpFile(4, static_cast<int>(0x80000000u), 24, 0, Bytes(64)), gdiplus::InvalidParameter},
      {"bit count 7", bmpFile(4, 4, 7, 0, Bytes(64)), gdiplus::InvalidParameter},
      {"RLE8 with 24 bits", bmpFile(4, 4, 24, 1, Bytes(64)), gdiplus::InvalidParameter},
      {"top-down RLE", bmpFile(4, -4, 8, 1, Bytes(64)), gdiplus::InvalidParameter},
      {"palette count past the end", bmpFile(2, 2, 8, 0, Bytes(16), 0x40000000u), gdiplus::InvalidParameter},
      {"rows missing", bmpFile(64, 64, 24, 0, Bytes(100)), gdiplus::InvalidParameter},
      {"embedded PNG", bmpFile(4, 4, 0, 5, Bytes(64)), gdiplus::UnknownImageFormat},
      {"unknown compression", bmpFile(4, 4, 24, 9, Bytes(64)), gdiplus::InvalidParameter},
  };
  // The huge picture must fail as OutOfMemory, not as truncated, so the pixel limit has to be
  // tested before the rows are looked for.
  for (const auto& c : cases) EXPECT_EQ(statusOf([&] { gc::decodeBmp(c.file); }), c.status) << c.what;
  Bytes badHeader = bmpFile(2, 2, 24, 0, Bytes(16));
  // Byte 14 is the low byte of the info header's size, the first field after the file header.
  badHeader[14] = 41;  // unknown header size
  EXPECT_EQ(statusOf([&] { gc::decodeBmp(badHeader); }), gdiplus::InvalidParameter);
}

TEST(Bmp, ReadsCoreHeaderPalettes) {
  // The old 12-byte header has 16-bit sides and three-byte palette entries: here 2 x 1 pixels, one
  // plane, 1 bit.
  Bytes f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0};
  const Bytes triples = {0, 0, 255, 255, 0, 0};  // red, blue (B, G, R order)
  f = concat(f, triples);
  // 0x40 is 01000000 in binary, and the highest bit is the leftmost pixel, so the row reads index
  // 0, then index 1.
  f = concat(f, {0x40, 0, 0, 0});  // pixels 0, 1
  const Raster r = gc::decodeBmp(f).frames[0];
  EXPECT_EQ(r.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(r.at(1, 0), 0xFF0000FFu);
}

TEST(Bmp, WriterRefusesTooManyColoursForThePalette) {
  // Three colours cannot fit the two entries of a 1-bit palette. The writer must refuse rather
  // than pick near colours.
  EXPECT_EQ(statusOf([] { gc::encodeBmp(fewColours(4, 4, 3, false), gc::BmpWriteOptions{1, false}); }),
            gdiplus::InvalidParameter);
  // A picture without pixels cannot be written either.
  EXPECT_EQ(statusOf([] { gc::encodeBmp(Raster(), {}); }), gdiplus::InvalidParameter);
}

// ---- ICO details ---------------------------------------------------------------

Bytes icoWithEntries(const std::vector<std::pair<int, Bytes>>& entries) {
  // The directory starts with a zero word, type 1 for icons and the entry count. Only the count's
  // low byte is written, so at most 255 entries work.
  Bytes f = {0, 0, 1, 0, static_cast<std::uint8_t>(entries.size()), 0};
  // The images follow the 6-byte header and the 16-byte entries: with two entries the first image
  // starts at 6 + 32 = 38.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const auto& [side, data] : entries) {
    // The side is written as both width and height. 256 would be stored as 0, which is how the
    // format spells it.
    const Bytes e = {static_cast<std::uint8_t>(side & 0xFF), static_cast<std::uint8_t>(side & 0xFF), 0, 0, 1, 0, 32, 0};
    f = concat(f, e);
    for (std::uint32_t v : {static_cast<std::uint32_t>(data.size()), offset})
      for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    // Moves on by the size of this image, so the loop that appends the images must keep the same
    // order as this one.
    offset += static_cast<std::uint32_t>(data.size());
  }
  for (const auto& e : entries) f = concat(f, e.second);
  return f;
}

TEST(Ico, PicksTheLargestEntryAndReadsPngEntries) {
  const Raster small = pattern(4, 4, true), large = pattern(9, 9, true);
  const Bytes smallIco = gc::encodeIco(small);
  // Cuts the image out of a one-entry icon: 6 bytes of header and 16 of entry come before it.
  const Bytes smallEntry(smallIco.begin() + 22, smallIco.end());
  const Bytes file = icoWithEntries({{4, smallEntry}, {9, gc::encodePng(large)}});
  const gc::DecodedImage img = gc::decodeIco(file);
  EXPECT_EQ(img.format, gc::FileFormat::Ico);
  // Compared exactly, because the larger entry is a PNG, and PNG keeps the colours under
  // transparent pixels.
  EXPECT_EQ(img.frames.at(0), large);
}

TEST(Ico, AppliesTheAndMaskToEntriesWithoutAlpha) {
  // An 8-bit entry: 2 x 2, palette of white, AND mask hides the top-left.
  Bytes dib = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 8, 0};
  // Zeros fill the rest of the 40-byte header, which means no compression. The height given above
  // is 4 for a 2 x 2 icon, because it counts the colour rows and the mask rows together.
  dib.resize(40, 0);
  // Byte 32 is the palette count in the info header.
  dib[32] = 1;  // one palette entry
  dib = concat(dib, palette({0xFFFFFF}));
  dib = concat(dib, Bytes(8, 0));                      // XOR: two rows of 4 bytes
  // Mask rows hold one bit per pixel, pad to four bytes and run from the bottom up. The 0x80 in
  // the second row is therefore the leftmost pixel of the top row, and a set bit hides it.
  dib = concat(dib, {0, 0, 0, 0, 0x80, 0, 0, 0});      // AND: bottom row clear, top row first pixel set
  const Raster r = gc::decodeIco(icoWithEntries({{2, dib}})).frames.at(0);
  EXPECT_EQ(r.at(0, 0), 0u);
  EXPECT_EQ(r.at(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(r.at(0, 1), 0xFFFFFFFFu);
  // Without the mask the entry is truncated.
  dib.resize(dib.size() - 8);
  EXPECT_EQ(statusOf([&] { gc::decodeIco(icoWithEntries({{2, dib}})); }), gdiplus::InvalidParameter);
}

TEST(Ico, RefusesEntriesOutsideTheFile) {
  Bytes file = gc::encodeIco(pattern(3, 3, false));
  // Byte 18 is the low byte of the image offset: the first entry starts at 6 and keeps its offset
  // 12 bytes in.
  file[18] = 0xF0;  // offset far beyond the end
  EXPECT_EQ(statusOf([&] { gc::decodeIco(file); }), gdiplus::InvalidParameter);
  file = gc::encodeIco(pattern(3, 3, false));
  // The directory of a one-entry icon ends at byte 22, so offset 2 would read the directory itself
  // as an image.
  file[18] = 2;  // entry overlapping the directory
  EXPECT_EQ(statusOf([&] { gc::decodeIco(file); }), gdiplus::InvalidParameter);
}

// ---- GIF details ---------------------------------------------------------------

TEST(Gif, KeepsFramesDelaysAndLoopCount) {
  std::vector<Raster> frames;
  for (int i = 0; i < 4; ++i) {
    // Odd frames have holes and follow opaque ones. They only compare equal if the earlier frame
    // does not show through those holes.
    Raster f = fewColours(6, 5, 4 + i, i % 2 == 1);
    // This colour is not in the table and its place moves with the frame, so frames in the wrong
    // order are noticed.
    f.at(i, 0) = 0xFF112233;
    frames.push_back(f);
  }
  std::vector<gc::GifFrame> list;
  // The addresses are taken in a second loop, once `frames` has stopped growing. Taken earlier,
  // they could dangle when the vector moves its elements.
  for (std::size_t i = 0; i < frames.size(); ++i) list.push_back({&frames[i], static_cast<std::uint32_t>(10 * (i + 1))});
  const gc::DecodedImage img = gc::decodeGif(gc::encodeGif(list, 2));
  ASSERT_EQ(img.frames.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(img.frames[i], frames[i]) << "frame " << i;
    EXPECT_EQ(img.delays[i], 10 * (i + 1));
  }
  EXPECT_EQ(img.loopCount, 2);
  EXPECT_TRUE(img.hasAlpha);
  // Without a repeat count in the file the result is -1, which must stay distinct from a stored 0.
  EXPECT_EQ(gc::decodeGif(gc::encodeGif(frames[0])).loopCount, -1);
  EXPECT_EQ(gc::decodeGif(gc::encodeGif({{&frames[0], 0}}, 0)).loopCount, 0);
}

TEST(Gif, ReducesManyColoursToAPalette) {
  // All 1200 pixels have different colours: green differs from row to row, and red within a row. A
  // GIF palette holds 256, so the writer has to merge colours and the match can only be rough.
  const Raster in = pattern(40, 30, false);
  const Raster out = gc::decodeGif(gc::encodeGif(in)).frames.at(0);
  EXPECT_LE(maxPremultipliedDifference(in, out), 64);
}

TEST(Gif, RefusesFramesLargerThanTheLimitBeforeReadingThem) {
  Bytes file = gc::encodeGif(fewColours(4, 4, 2, false));
  // Skip the extensions after the screen descriptor to the image descriptor
  // and make the frame 60000 x 60000.
  std::size_t at = 13;
  // An extension is '!', a label, then blocks that each start with their length, up to a block of
  // length 0.
  while (file[at] == '!') {
    at += 2;
    while (file[at]) at += file[at] + 1u;
    ++at;
  }
  ASSERT_EQ(file[at], ',');
  // Width and height are little-endian words at bytes 5 and 7 of the image descriptor, and 0xEA60
  // is 60000.
  file[at + 5] = 0x60, file[at + 6] = 0xEA, file[at + 7] = 0x60, file[at + 8] = 0xEA;
  // The pixel data still describes 16 pixels, so this status shows that the claimed frame size is
  // tested before the data is unpacked.
  EXPECT_EQ(statusOf([&] { gc::decodeGif(file); }), gdiplus::OutOfMemory);
}

// Where each frame of a GIF the encoder wrote is: the packed byte of its
// graphic control block and its image descriptor.
struct GifFramePlace {
  std::size_t control = 0;
  std::size_t descriptor = 0;
};

// Walks the blocks without checking for the end inside them, so it is only for complete files made
// by the encoder.
std::vector<GifFramePlace> gifFramePlaces(const Bytes& file) {
  std::vector<GifFramePlace> places;
  std::size_t at = 13, control = 0;
  // Skips a global palette if the top bit announces one. Its length is 3 << (n + 1) bytes: n = 3
  // means 16 colours, 48 bytes.
  if (file[10] & 0x80) at += 3u << ((file[10] & 7) + 1);
  while (at < file.size() && file[at] != ';') {
    if (file[at] == '!') {
      // The packed byte follows '!', the label 0xF9 and the block size. It is remembered until the
      // image descriptor it belongs to turns up.
      if (file[at + 1] == 0xF9) control = at + 3;
      at += 2;
    } else {
      places.push_back({control, at});
      const std::uint8_t packed = file[at + 9];
      // The descriptor is 10 bytes long, and a palette of the frame's own may follow it.
      at += 10;
      if (packed & 0x80) at += 3u << ((packed & 7) + 1);
      ++at;  // the LZW code size
    }
    while (file[at]) at += file[at] + 1u;
    // Steps over the zero length that ended the blocks.
    ++at;
  }
  return places;
}

TEST(Gif, ComposesFramesAtTheirPlaceInterlacedOrNotWithTheirDisposal) {
  const Raster a = fewColours(3, 10, 16, false), b = pattern(3, 10, false), c = fewColours(3, 10, 7, true),
               d = fewColours(3, 10, 5, false);
  Bytes file = gc::encodeGif({{&a, 0}, {&b, 0}, {&c, 0}, {&d, 0}}, -1);
  const std::vector<GifFramePlace> places = gifFramePlaces(file);
  ASSERT_EQ(places.size(), 4u);
  // Only the low bytes of the two sides are set, which is enough as the encoded screen is just 3 x
  // 10.
  file[6] = 7, file[8] = 13;  // a 7 x 13 screen
  struct Place {
    int left, top, disposal;
    bool interlaced;
  };
  // a stays; b is interlaced over a and taken away again; c, with holes
  // over a, is cleared to nothing after it shows; d is drawn over what is
  // left.
  const Place place[] = {{4, 0, 1, false}, {3, 2, 3, true}, {2, 3, 2, false}, {0, 1, 1, false}};
  for (std::size_t i = 0; i < 4; ++i) {
    // The disposal takes bits 2 to 4 of the packed byte, for example 3 becomes 0x0C. The other
    // bits must survive, since one of them marks the transparent colour that frame c needs.
    file[places[i].control] = static_cast<std::uint8_t>((file[places[i].control] & ~0x1C) | (place[i].disposal << 2));
    file[places[i].descriptor + 1] = static_cast<std::uint8_t>(place[i].left);
    file[places[i].descriptor + 3] = static_cast<std::uint8_t>(place[i].top);
    // Sets only the flag; the pixel data is not reordered. The decoder will thus take the frame's
    // k-th stored row for the k-th row of the interlace order.
    if (place[i].interlaced) file[places[i].descriptor + 9] |= 0x40;
  }
  // The k-th row an interlaced frame carries is row rowOf[k] of the frame.
  static constexpr int rowOf[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  // Draws a frame as a viewer would, leaving the screen alone where the frame is transparent. For
  // ten rows the interlace passes are 0 and 8, then 4, then 2 and 6, then the odd rows.
  const auto put = [](Raster& screen, const Raster& frame, const Place& at) {
    for (int k = 0; k < frame.height; ++k)
      for (int x = 0; x < frame.width; ++x)
        if (frame.at(x, k) >> 24) screen.at(at.left + x, at.top + (at.interlaced ? rowOf[k] : k)) = frame.at(x, k);
  };
  Raster first(7, 13, 0);
  put(first, a, place[0]);
  Raster second = first;
  put(second, b, place[1]);
  // Starts from `first`, not `second`, because disposal 3 puts back what was there before b.
  Raster third = first;
  put(third, c, place[2]);
  Raster fourth = third;
  // Disposal 2 empties the whole rectangle of c, including pixels of a that lay under it or showed
  // through its holes.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 3; ++x) fourth.at(place[2].left + x, place[2].top + y) = 0;
  put(fourth, d, place[3]);

  const gc::DecodedImage img = gc::decodeGif(file);
  ASSERT_EQ(img.frames.size(), 4u);
  EXPECT_EQ(img.frames[0], first);
  EXPECT_EQ(img.frames[1], second);
  EXPECT_EQ(img.frames[2], third);
  EXPECT_EQ(img.frames[3], fourth);
  EXPECT_TRUE(img.hasAlpha);

  // A frame cut short is no picture, whatever its screen claims.
  const std::uint8_t packed = file[places[0].descriptor + 9];
  // The offset of the first data block: after the 10-byte descriptor, the frame's palette and the
  // code size byte. Keeping four bytes from there leaves the block's length and three bytes of
  // data.
  const std::size_t pixels = places[0].descriptor + 10 + (3u << ((packed & 7) + 1)) + 1;
  Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(pixels + 4));
  // Claims a screen of 0x0200 = 512 on each side, much larger than the frame, and the missing data
  // must still be reported.
  cut[6] = 0x00, cut[7] = 0x02, cut[8] = 0x00, cut[9] = 0x02;
  EXPECT_EQ(statusOf([&] { gc::decodeGif(cut); }), gdiplus::InvalidParameter);
}

// ---- TIFF and JPEG details -----------------------------------------------------

TEST(Tiff, KeepsEveryPage) {
  // The pages differ in size and in alpha, so one page read with the settings of the other cannot
  // pass.
  const Raster a = pattern(5, 4, false), b = pattern(7, 2, true);
  const gc::DecodedImage img = gc::decodeTiff(gc::encodeTiff({&a, &b}));
  ASSERT_EQ(img.frames.size(), 2u);
  EXPECT_EQ(img.frames[0], a);
  // The translucent page may be off by one per premultiplied channel, the same allowance as in the
  // tiff_alpha round trip.
  EXPECT_LE(maxPremultipliedDifference(img.frames[1], b), 1);
}

TEST(Jpeg, QualityTradesSizeAndDropsAlpha) {
  const Raster in = pattern(64, 64, true);
  const Bytes low = gc::encodeJpeg(in, 10), high = gc::encodeJpeg(in, 100);
  EXPECT_LT(low.size(), high.size());
  const Raster out = gc::decodeJpeg(high).frames.at(0);
  // JPEG stores no alpha, so pixels that were transparent on the way in come back opaque.
  for (std::uint32_t p : out.pixels) ASSERT_EQ(p >> 24, 0xFFu);
  EXPECT_EQ(statusOf([&] { gc::encodeJpeg(in, 101); }), gdiplus::InvalidParameter);
}

TEST(Jpeg, CorruptDataFailsWithAMessage) {
  Bytes file = gc::encodeJpeg(pattern(16, 16, false), 80);
  // Bytes 0 and 1 stay, so the file still starts like a JPEG and fails inside the decoder, not at
  // the signature.
  for (std::size_t i = 2; i < 40; ++i) file[i] = 0xFF;
  EXPECT_EQ(statusOf([&] { gc::decodeJpeg(file); }), gdiplus::InvalidParameter);
}

TEST(Codecs, PremultiplyRoundsAndUnpremultiplyInverts) {
  // With alpha 128, 255 becomes 128 and 128 becomes 128 * 128 / 255 = 64.25, rounded to 64. The
  // way back gives 64 * 255 / 128 = 127.5, rounded up to 128.
  EXPECT_EQ(gc::premultiply(0x80FF8000u), 0x80804000u);
  EXPECT_EQ(gc::premultiply(0x00FFFFFFu), 0u);
  EXPECT_EQ(gc::premultiply(0xFF123456u), 0xFF123456u);
  EXPECT_EQ(gc::unpremultiply(0x80804000u), 0x80FF8000u);
  // Checked from the premultiplied side, where the trip is exact. From the straight side it cannot
  // be: at alpha 1 a channel has only the values 0 and 1. `c` stops at `a` because a premultiplied
  // channel never exceeds its alpha.
  for (std::uint32_t a = 1; a < 256; a += 17)
    for (std::uint32_t c = 0; c <= a; c += 5) {
      const std::uint32_t p = (a << 24) | (c << 16) | (c << 8) | c;
      ASSERT_EQ(gc::premultiply(gc::unpremultiply(p)), p) << a << " " << c;
    }
}

}  // namespace
