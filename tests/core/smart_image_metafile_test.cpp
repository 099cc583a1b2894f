// The smart image's metafile paths: WMF and EMF data kept and saved back,
// drawn as bitmaps, assigned to and from a metafile, and any image written
// as a metafile.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/core/dxSmartImage.h"
#include "platform/gdi/surface.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/codecs/codecs.h"
#include "platform/rtl/streams.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/metafile.h"
#include "platform/win/headless.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

using namespace core;

namespace {

using SmBytes = std::vector<std::uint8_t>;

// Returns the sample's raw bytes, so that tests can compare them with what is saved.
SmBytes SmSample(const char* name) {
  const std::string s = testing_support::ReadFile(testing_support::SourceFile(std::string("tests/support/metafiles/") + name));
  return SmBytes(s.begin(), s.end());
}

template <class G>
void SmLoad(G& g, const SmBytes& bytes) {
  rtl::TBytesStream in(rtl::TBytes(bytes.begin(), bytes.end()));
  g.LoadFromStream(&in);
}

template <class F>
SmBytes SmWritten(F&& write) {
  rtl::TMemoryStream out;
  write(&out);
  out.SetPosition(0);
  const rtl::TBytes b = rtl::ReadAllBytes(out);
  return SmBytes(b.begin(), b.end());
}

// Drops the alpha byte, so colours compare as 0xRRGGBB whatever the bitmap holds there.
std::uint32_t SmRgb(ui::TBitmap* b, int x, int y) { return b->ToImage().at(x, y) & 0x00FFFFFF; }

class SmartImageMetafile : public ::testing::Test {
 protected:
  win::headless::HeadlessScope screen_;
};

TEST_F(SmartImageMetafile, KeepsTheFileAndKnowsItsFormatAndSize) {
  // Each file must save back byte for byte, so a picture that looks the same but was encoded anew
  // would fail.
  struct Case {
    const char* file;
    TdxImageDataFormat format;
    int width, height;
  } cases[] = {{"shapes.wmf", TdxImageDataFormat::dxImageWmf, 96, 72},
               {"shapes.emf", TdxImageDataFormat::dxImageEmf, 120, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const SmBytes bytes = SmSample(c.file);
    TdxSmartImage image;
    SmLoad(image, bytes);
    EXPECT_EQ(image.ImageDataFormat(), c.format);
    EXPECT_EQ(image.Width(), c.width);
    EXPECT_EQ(image.Height(), c.height);
    EXPECT_FALSE(image.Empty());
    EXPECT_EQ(SmWritten([&](rtl::TStream* s) { image.SaveToStream(s); }), bytes);
    // A copy keeps the file too.
    TdxSmartImage copy;
    copy.Assign(&image);
    EXPECT_EQ(SmWritten([&](rtl::TStream* s) { copy.SaveToStream(s); }), bytes);
  }
}

TEST_F(SmartImageMetafile, GetAsBitmapDrawsTheMetafileAtItsSize) {
  TdxSmartImage emf;
  SmLoad(emf, SmSample("shapes.emf"));
  // `GetAsBitmap` hands over a bitmap that the caller must free, so the pointer goes straight into
  // an owner. The later `reset` frees this one and takes the second.
  auto bitmap = ui::OwnedObject<ui::TBitmap>(emf.GetAsBitmap());
  ASSERT_EQ(bitmap->Width(), 120);
  ASSERT_EQ(bitmap->Height(), 80);
  EXPECT_EQ(SmRgb(bitmap.get(), 40, 40), 0x28A03Cu);
  EXPECT_EQ(SmRgb(bitmap.get(), 92, 40), 0xF0B414u);

  TdxSmartImage wmf;
  SmLoad(wmf, SmSample("shapes.wmf"));
  bitmap.reset(wmf.GetAsBitmap());
  ASSERT_EQ(bitmap->Width(), 96);
  // Only the red byte is taken out and held to a lower bound, so the test does not depend on the
  // ellipse's exact shade.
  EXPECT_GT((SmRgb(bitmap.get(), 31, 36) >> 16) & 0xFF, 180u);  // the red ellipse
  EXPECT_EQ(SmRgb(bitmap.get(), 60, 10), 0xFFFFFFu);
}

// Renders the same bytes directly with `ui::TMetafile` and compares the result with the smart
// image's own bitmap, pixel by pixel and with alpha included.
TEST_F(SmartImageMetafile, ItsBitmapHoldsTheMetafilesPixelsAsRendered) {
  for (const char* file : {"shapes.emf", "shapes.wmf"}) {
    SCOPED_TRACE(file);
    const SmBytes bytes = SmSample(file);
    ui::TMetafile metafile;
    SmLoad(metafile, bytes);
    const gdi::ImageBGRA rendered = metafile.Render(metafile.Width(), metafile.Height());
    TdxSmartImage image;
    SmLoad(image, bytes);
    // The image keeps this handle; the test only reads through it and does not dispose of it.
    auto* bitmap = static_cast<gdiplus::GpBitmap*>(image.Handle());
    ASSERT_NE(bitmap, nullptr);
    gdiplus::PixelFormat format = 0;
    ASSERT_EQ(gdiplus::GdipGetImagePixelFormat(bitmap, &format), gdiplus::Ok);
    EXPECT_EQ(format, gdiplus::PixelFormat32bppARGB);
    const gdiplus::GpRect rect{0, 0, rendered.width, rendered.height};
    gdiplus::BitmapData data{};
    ASSERT_EQ(gdiplus::GdipBitmapLockBits(bitmap, &rect, gdiplus::ImageLockModeRead, gdiplus::PixelFormat32bppARGB, &data),
              gdiplus::Ok);
    int partlyClear = 0, differ = 0;
    for (int y = 0; y < rendered.height; ++y)
      for (int x = 0; x < rendered.width; ++x) {
        std::uint32_t p;
        // `Stride` is the distance between rows in bytes, and a pixel takes four. Widening `y`
        // first keeps the product signed at pointer size, and copying the bytes avoids reading
        // through a cast pointer.
        std::memcpy(&p, static_cast<const std::uint8_t*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride + 4 * x, 4);
        differ += p != rendered.at(x, y);
        // Counts alpha strictly between 0 and 255. Two wholly opaque pictures could match exactly
        // and still have lost their smooth edges.
        partlyClear += (p >> 24) != 0 && (p >> 24) != 255;
      }
    // Unlocked before the expectations, so the lock is released whatever the counts are.
    gdiplus::GdipBitmapUnlockBits(bitmap, &data);
    EXPECT_EQ(differ, 0);
    // Edges drawn smooth over a clear background: the alpha is kept.
    EXPECT_GT(partlyClear, 0);
  }
}

TEST_F(SmartImageMetafile, AssignsFromAndToAMetafile) {
  const SmBytes emfBytes = SmSample("shapes.emf");
  ui::TMetafile source;
  SmLoad(source, emfBytes);
  TdxSmartImage image;
  image.Assign(&source);
  EXPECT_EQ(image.ImageDataFormat(), TdxImageDataFormat::dxImageEmf);
  EXPECT_EQ(SmWritten([&](rtl::TStream* s) { image.SaveToStream(s); }), emfBytes);

  // To a metafile of the same kind: the same file.
  ui::TMetafile same;
  same.Assign(&image);
  EXPECT_TRUE(same.Enhanced());
  EXPECT_EQ(same.Data(), emfBytes);
  // To a plain metafile: recorded anew as WMF, the same picture.
  ui::TMetafile plain;
  // The kind is chosen before assigning, because it decides whether the EMF data can be taken as
  // it is or has to be recorded as WMF. The bytes then differ, so size and one pixel are compared
  // instead.
  plain.SetEnhanced(false);
  plain.Assign(&image);
  EXPECT_FALSE(plain.Enhanced());
  EXPECT_EQ(plain.Width(), 120);
  EXPECT_EQ(plain.Render(120, 80).at(40, 40) & 0xFFFFFF, 0x28A03Cu);

  // A raster image goes into a metafile as one picture of its size.
  gdiplus::codecs::Raster r(8, 4, 0xFF2040E0u);
  // Encoded as PNG so that the smart image starts from real raster data: 8 by 4 pixels, all opaque
  // 0x2040E0.
  const auto png = gdiplus::codecs::encodePng(r);
  TdxSmartImage pngImage;
  SmLoad(pngImage, SmBytes(png.begin(), png.end()));
  ui::TMetafile recorded;
  recorded.Assign(&pngImage);
  EXPECT_TRUE(recorded.Enhanced());
  EXPECT_EQ(recorded.Width(), 8);
  EXPECT_EQ(recorded.Render(8, 4).at(3, 2) & 0xFFFFFF, 0x2040E0u);
}

TEST_F(SmartImageMetafile, SaveToMetafileStreamInEitherKind) {
  gdiplus::codecs::Raster r(6, 3, 0xFF10C020u);
  const auto png = gdiplus::codecs::encodePng(r);
  TdxSmartImage image;
  SmLoad(image, SmBytes(png.begin(), png.end()));
  for (TdxImageDataFormat format : {TdxImageDataFormat::dxImageWmf, TdxImageDataFormat::dxImageEmf}) {
    const SmBytes bytes = SmWritten([&](rtl::TStream* s) { image.SaveToStreamByCodec(s, format); });
    TdxSmartImage back;
    // No format is passed on loading, so the one reported next must come from the bytes that were
    // written.
    SmLoad(back, bytes);
    EXPECT_EQ(back.ImageDataFormat(), format);
    EXPECT_EQ(back.Width(), 6);
    auto bitmap = ui::OwnedObject<ui::TBitmap>(back.GetAsBitmap());
    EXPECT_EQ(SmRgb(bitmap.get(), 2, 1), 0x10C020u);
  }
  // The image itself is still the PNG it was.
  EXPECT_EQ(SmWritten([&](rtl::TStream* s) { image.SaveToStream(s); }), SmBytes(png.begin(), png.end()));
}

TEST_F(SmartImageMetafile, AMetafileLargerThanTheProgramsPixelLimitIsAFailingDecode) {
  const SmBytes bytes = SmSample("shapes.emf");  // 120 x 80
  struct RestoreLimit {
    // Read when the object is made and written back by its destructor, so the usual limit returns
    // even if an exception leaves the test early. The limit is shared by the whole program, and
    // later tests depend on it.
    std::uint64_t usual = gdiplus::codecs::defaultMaxPixels();
    ~RestoreLimit() { gdiplus::codecs::setDefaultMaxPixels(usual); }
  } restore;
  // The sample has 120 x 80 = 9600 pixels. A limit of 9599 must refuse it and 9600 must accept it,
  // so the limit itself is still allowed.
  for (const std::uint64_t limit : {std::uint64_t(120 * 80 - 1), std::uint64_t(120 * 80)}) {
    SCOPED_TRACE(limit);
    gdiplus::codecs::setDefaultMaxPixels(limit);
    TdxSmartImage image;
    // Loading must succeed under both limits, since an exception here is not caught. The refusal
    // is expected only when the size is asked for.
    SmLoad(image, bytes);
    if (limit < 120 * 80) {
      // Caught by hand rather than with `EXPECT_THROW`, because the status in the exception is
      // checked as well.
      try {
        image.Width();
        ADD_FAILURE() << "decoded past the limit";
      } catch (const EdxGdipException& e) {
        EXPECT_EQ(e.Status(), gdiplus::OutOfMemory);
      }
    } else {
      EXPECT_EQ(image.Width(), 120);
      // What is kept is still the file.
      EXPECT_EQ(SmWritten([&](rtl::TStream* s) { image.SaveToStream(s); }), bytes);
    }
  }
}

TEST_F(SmartImageMetafile, AMetafileItCannotReadIsAFailingDecode) {
  SmBytes bad = SmSample("shapes.emf");
  // Cuts the file to its first 120 bytes. Loading the remainder must still succeed, and the
  // failure must come from `Width`, as the limit test also expects.
  bad.resize(120);  // the header says more
  TdxSmartImage image;
  SmLoad(image, bad);
  EXPECT_THROW(image.Width(), EdxGdipException);
}

}  // namespace
