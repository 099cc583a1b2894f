// The library's image graphic: deferred decoding, byte-exact saving in the
// loaded format, bitmap and glyph streams, failing decodes, pending resize,
// recolouring, comparison, clipboard formats, frame animation, and the
// registration that an unavailable interface leaves out.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/core/cxClasses.h"
#include "lib/core/dxSmartImage.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdiplus/codecs/codecs.h"
#include "platform/gdiplus/image.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/graphic.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"

using namespace core;
namespace codecs = gdiplus::codecs;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Format = TdxImageDataFormat;

// The returned owner frees the object at the end of the scope, also when a failed ASSERT leaves
// the test early.
template <class T = TdxGPImage>
ui::OwnedObject<T> make() {
  return ui::OwnedObject<T>(rtl::Create<T>());
}

// The stream lives only for this call. Since decoding comes later, the image has to keep its own
// copy of the bytes.
void load(TdxGPImage* image, const Bytes& bytes) {
  rtl::TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), rtl::Int64(bytes.size()));
  // Writing leaves the position at the end, where loading would find nothing to read.
  stream.SetPosition(0);
  image->LoadFromStream(&stream);
}

// Copies the bytes out before the stream, which owns the memory, goes away.
Bytes save(TdxGPImage* image) {
  rtl::TMemoryStream stream;
  image->SaveToStream(&stream);
  const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
  return Bytes(p, p + stream.Size());
}

// A w x h picture: straight ARGB, a distinct colour per pixel.
codecs::Raster picture(int w, int h, std::uint32_t alpha = 0xFF) {
  codecs::Raster r(w, h);
  // Red is 20 per column and green 20 per row over a fixed blue: pixel (2, 1) has red 40, green
  // 20, blue 0x40. A swapped axis or a shifted row therefore changes the pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.at(x, y) = (alpha << 24) | std::uint32_t(x * 20) << 16 | std::uint32_t(y * 20) << 8 | 0x40;
  return r;
}

Bytes eightFrameGif(int loopCount, std::uint32_t delay = 5) {
  // The frame list holds pointers to these rasters, so they have to outlive the loop that makes
  // them. Each call replaces the previous set, which is fine because the result is an encoded
  // copy.
  static std::vector<codecs::Raster> frames;
  frames.clear();
  // All rasters are made before the first pointer is taken, as a growing vector may move its
  // elements.
  for (int i = 0; i < 8; ++i) frames.emplace_back(4, 4, 0xFF000000u | std::uint32_t(i * 30) << 16);
  std::vector<codecs::GifFrame> list;
  for (const auto& f : frames) list.push_back({&f, delay});
  return codecs::encodeGif(list, loopCount);
}

// Goes through four formats and checks the state before and after decoding. Saving has to return
// the loaded bytes even though the image has been decoded in between; encoding a JPEG anew, for
// one, could not be relied on to repeat them.
TEST(GpImage, LoadedFileIsDecodedOnlyWhenNeededAndSavedBackUnchanged) {
  struct Case {
    const char* name;
    Bytes bytes;
    Format format;
  };
  const Case cases[] = {
      {"png", codecs::encodePng(picture(7, 5, 0x80)), Format::dxImagePng},
      {"jpeg", codecs::encodeJpeg(picture(16, 8), 80), Format::dxImageJpeg},
      {"gif", codecs::encodeGif(picture(6, 6)), Format::dxImageGif},
      {"tiff", codecs::encodeTiff(picture(3, 9)), Format::dxImageTiff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = make();
    load(image.get(), c.bytes);
    EXPECT_FALSE(image->HandleAllocated());
    // Asking for the format is what triggers the decoding here, so the check that no handle exists
    // has to come before it.
    EXPECT_EQ(image->ImageDataFormat(), c.format);
    EXPECT_TRUE(image->HandleAllocated());
    EXPECT_EQ(save(image.get()), c.bytes);
    // And again after saving, which returns the image to its data.
    EXPECT_EQ(save(image.get()), c.bytes);
  }
}

TEST(GpImage, PngImageAlwaysSavesPng) {
  auto image = make<TdxPNGImage>();
  // The class, not the loaded data, decides the format: JPEG bytes go in and have to be encoded
  // anew as PNG on the way out.
  load(image.get(), codecs::encodeJpeg(picture(8, 8), 90));
  const Bytes saved = save(image.get());
  ASSERT_GE(saved.size(), 8u);
  EXPECT_EQ(codecs::detectFormat(saved), codecs::FileFormat::Png);
  EXPECT_EQ(codecs::decode(saved).frames[0].width, 8);
}

TEST(GpImage, BitmapStreamBecomesPixelsAndSavesAsBitmap) {
  const codecs::Raster source = picture(5, 3);
  auto image = make();
  load(image.get(), codecs::encodeBmp(source));
  // A bitmap file reports the memory bitmap format, unlike an image given a ready bitmap handle,
  // which reports dxImageBitmap.
  EXPECT_EQ(image->ImageDataFormat(), Format::dxImageMemoryBmp);
  EXPECT_EQ(image->Width(), 5);
  const Bytes saved = save(image.get());
  ASSERT_EQ(codecs::detectFormat(saved), codecs::FileFormat::Bmp);
  // Pixels are compared, not bytes: the file is written anew from the pixels, so its header may
  // differ from the loaded one.
  EXPECT_EQ(codecs::decode(saved).frames[0], source);
}

TEST(GpImage, FailingDecodeRaisesAndLeavesTheImageUsable) {
  Bytes png = codecs::encodePng(picture(4, 4));
  const Bytes cases[] = {
      Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9},  // a bitmap header with nothing behind it
      Bytes(png.begin(), png.begin() + 20),                      // truncated PNG
      Bytes{'G', 'I', 'F', '8', '9', 'a', 1},                    // truncated GIF
      Bytes{0x13, 0x37, 0x00, 0x42, 0x99},                       // nothing we know
  };
  for (const Bytes& bytes : cases) {
    auto image = make();
    // Loading bad data does not raise. The error comes up at the first use that needs the decoded
    // image.
    load(image.get(), bytes);
    EXPECT_THROW(image->Width(), EdxGdipException);
    // The second use has to raise again, so the first failure may not leave the image looking
    // decoded. The null canvas is not reached, because the decode fails first.
    EXPECT_THROW(image->StretchDraw(nullptr, ui::Rect(0, 0, 1, 1)), EdxGdipException);
    // New data replaces the bad data in the same object, which then works as if nothing had
    // failed.
    load(image.get(), png);
    EXPECT_EQ(image->Width(), 4);
  }
}

// Two detectors look at each stream. The plain one accepts only a bitmap at the current position;
// the glyph one also accepts a four-byte length followed by a bitmap of just that length.
TEST(GpImage, GlyphStreamDetectionReadsOnlyTheBytesGivenAndRestoresThePosition) {
  const Bytes bmp = codecs::encodeBmp(picture(2, 2));
  auto prefixed = [&bmp](std::uint32_t length) {
    Bytes b(4);
    std::memcpy(b.data(), &length, 4);
    b.insert(b.end(), bmp.begin(), bmp.end());
    return b;
  };
  // Takes its bytes by value, so the full stream stays whole. Cutting to 17 leaves the 4 prefix
  // bytes and 13 bytes of a bitmap file header that needs 14.
  auto cut = [](Bytes b, std::size_t n) {
    b.resize(n);
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    bool glyph;
    bool plain;
    rtl::Int64 positionAfter;  // relative to the start, on the glyph test
  };
  const Case cases[] = {
      {"plain bitmap", bmp, true, true, 0},
      {"length prefix matches", prefixed(std::uint32_t(bmp.size())), true, false, 4},
      {"length prefix differs", prefixed(std::uint32_t(bmp.size() + 1)), false, false, 0},
      {"header cut short", Bytes(bmp.begin(), bmp.begin() + 13), false, false, 0},
      {"prefix and a cut header", cut(prefixed(std::uint32_t(bmp.size())), 17), false, false, 0},
      {"empty", Bytes{}, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rtl::TMemoryStream stream;
    stream.WriteBuffer("xy", 2);  // detection starts where the stream stands
    if (!c.bytes.empty()) stream.WriteBuffer(c.bytes.data(), rtl::Int64(c.bytes.size()));
    stream.SetPosition(2);
    // The plain detector runs first and has to put the position back, since the glyph detector
    // starts from the same place.
    EXPECT_EQ(TdxGPImageDataHelper::IsBitmapStream(&stream), c.plain);
    EXPECT_EQ(stream.Position(), 2);
    EXPECT_EQ(TdxSmartGlyphDataHelper::IsBitmapStream(&stream), c.glyph);
    // When the length matches, the position is left behind the prefix, 2 + 4 = 6, so that loading
    // goes on directly with the bitmap. In the other cases it returns to 2.
    EXPECT_EQ(stream.Position(), 2 + c.positionAfter);
  }
}

TEST(GpImage, GlyphFromALengthPrefixedBitmapIsTransparentWhereTheBottomLeftColourIs) {
  codecs::Raster r(3, 2, 0xFFFF00FF);  // magenta
  r.at(1, 0) = 0xFF00FF00;
  // Written with 24 bits per pixel, so the file carries no alpha and any transparency has to come
  // from the colour rule.
  const Bytes bmp = codecs::encodeBmp(r, {24});
  Bytes stream(4);
  const std::uint32_t length = std::uint32_t(bmp.size());
  std::memcpy(stream.data(), &length, 4);
  stream.insert(stream.end(), bmp.begin(), bmp.end());

  auto glyph = make<TdxSmartGlyph>();
  load(glyph.get(), stream);
  const auto bits = glyph->GetBitmapBits();
  // Three by two pixels, row after row from the top: index 1 is the green pixel, index 5 the
  // bottom right one. The bottom left pixel, index 3, is magenta, so magenta becomes zero and
  // green stays opaque.
  ASSERT_EQ(bits.size(), 6u);
  EXPECT_EQ(bits[1], 0xFF00FF00u);
  EXPECT_EQ(bits[0], 0u);
  EXPECT_EQ(bits[5], 0u);
  EXPECT_TRUE(glyph->Transparent());

  // A plain image of the same bitmap keeps every pixel.
  auto image = make();
  load(image.get(), bmp);
  EXPECT_FALSE(image->Transparent());
}

TEST(GpImage, ResizeBeforeTheFirstDrawIsAppliedWhenTheImageIsRealised) {
  auto image = make();
  load(image.get(), codecs::encodePng(picture(10, 10)));
  image->Resize(20, 5);
  // The resize is only noted at this point; it must not force a decode.
  EXPECT_FALSE(image->HandleAllocated());
  // The size already has to be the requested 20 x 5, not the 10 x 10 of the file.
  EXPECT_EQ(image->Size(), (gdi::SIZE{20, 5}));
  image->Resize(4, 4);  // realised: at once
  EXPECT_EQ(image->Size(), (gdi::SIZE{4, 4}));
}

TEST(GpImage, ChangeColorKeepsAlphaAndPremultipliesTheNewColour) {
  struct Case {
    std::uint32_t pixel;  // premultiplied
    ui::TColor color;
    std::uint32_t expected;
  };
  // The new colour is scaled by the pixel's own alpha and the old colour is dropped. In the first
  // row alpha is 0x80 = 128, so full red becomes 255 * 128 / 255 = 128 and the result is
  // 0x80800000. TColor keeps red in the low byte, so 0xFF8203 means red 3, green 130, blue 255.
  const Case cases[] = {
      {0x80402010, ui::TColor(0x0000FF), 0x80800000},  // half-transparent to red
      {0xFF123456, ui::TColor(0xFF0000), 0xFF0000FF},
      {0x00000000, ui::TColor(0x00FF00), 0x00000000},
      // Each channel rounds to the nearest: 1 * 128 / 255 = 0.502 gives 1,
      // 130 * 200 / 255 = 101.96 gives 102, 3 * 200 / 255 = 2.35 gives 2.
      {0x80808080, ui::TColor(0x010101), 0x80010101},
      {0xC8000000, ui::TColor(0xFF8203), 0xC80266C8},
  };
  for (const Case& c : cases) {
    auto image = ui::OwnedObject<TdxGPImage>(TdxGPImage::CreateFromBits(1, 1, {c.pixel}, true));
    image->ChangeColor(c.color);
    EXPECT_EQ(image->GetBitmapBits(), std::vector<std::uint32_t>{c.expected});
  }
  auto image = ui::OwnedObject<TdxGPImage>(TdxGPImage::CreateFromBits(1, 1, {0x80402010}, true));
  // Neither value names a real colour, so both calls have to leave the pixel as it was.
  image->ChangeColor(ui::clNone);
  image->ChangeColor(ui::clDefault);
  EXPECT_EQ(image->GetBitmapBits(), std::vector<std::uint32_t>{0x80402010});
}

TEST(GpImage, CompareAndHashFollowThePixels) {
  // Four pixels of which only the last varies, so a comparison or hash that stops early would miss
  // the difference.
  auto bits = [](std::uint32_t last) { return std::vector<std::uint32_t>{0xFF000000, 0xFF102030, 0xFF405060, last}; };
  auto a = ui::OwnedObject<TdxGPImage>(TdxGPImage::CreateFromBits(2, 2, bits(0xFFFFFFFF), true));
  auto same = ui::OwnedObject<TdxGPImage>(TdxGPImage::CreateFromBits(2, 2, bits(0xFFFFFFFF), true));
  auto onePixel = ui::OwnedObject<TdxGPImage>(TdxGPImage::CreateFromBits(2, 2, bits(0xFFFFFFFE), true));
  // The same four pixels in the same order, arranged 4 x 1 instead of 2 x 2: only the size tells
  // the two images apart.
  auto otherSize = ui::OwnedObject<TdxGPImage>(TdxGPImage::CreateFromBits(4, 1, bits(0xFFFFFFFF), true));
  auto empty = make();
  EXPECT_TRUE(a->Compare(same.get()));
  EXPECT_TRUE(a->Equals(same.get()));
  EXPECT_FALSE(a->Compare(onePixel.get()));
  EXPECT_FALSE(a->Compare(otherSize.get()));
  EXPECT_FALSE(a->Compare(empty.get()));
  EXPECT_EQ(a->GetHashCode(), same->GetHashCode());
  EXPECT_NE(a->GetHashCode(), onePixel->GetHashCode());
  // An image without pixels hashes to zero instead of raising.
  EXPECT_EQ(empty->GetHashCode(), 0u);
  // The standard CRC-32 of the sixteen pixel bytes.
  auto single = ui::OwnedObject<TdxGPImage>(TdxGPImage::CreateFromBits(1, 1, {0x34333231}, true));
  // The lowest byte comes first in memory, so the pixel 0x34333231 is hashed as 31 32 33 34, the
  // characters 1 to 4.
  EXPECT_EQ(single->GetHashCode(), 0x9BE3E0A3u);  // CRC-32 of "1234"
}

TEST(GpImage, AssignCopiesPendingDataAndGoesToAndFromBitmaps) {
  auto source = make<TdxSmartImage>();
  const Bytes png = codecs::encodePng(picture(3, 2, 0xC0));
  load(source.get(), png);
  // The clone is a new object owned by the caller. It keeps the class of its source, here
  // TdxSmartImage, although the result is held through the base type.
  auto copy = ui::OwnedObject<TdxGPImage>(source->Clone());
  EXPECT_STREQ(rtl::StringToUtf8(copy->ClassType()->ClassName()).c_str(), "TdxSmartImage");
  // The very bytes that were loaded come back, so the copy took over the encoded data and not just
  // the pixels.
  EXPECT_EQ(save(copy.get()), png);

  auto bitmap = make<ui::TBitmap>();
  bitmap->Assign(source.get());
  EXPECT_EQ(bitmap->Width(), 3);
  auto back = make();
  back->Assign(bitmap.get());
  // The picture has alpha 0xC0, so equality also means that alpha survives the way through TBitmap
  // and back.
  EXPECT_TRUE(back->Compare(source.get()));
  // Assigning null is allowed and empties the image.
  back->Assign(nullptr);
  EXPECT_TRUE(back->Empty());
}

// A source realised from a bitmap file hands over its bitmap: it is neither
// encoded again nor rebuilt, and the copy holds the same pixels.
TEST(GpImage, AssignFromABitmapSourceTakesItsBitmap) {
  const Bytes bmp = codecs::encodeBmp(picture(3, 2));
  gdiplus::GpImage* handle = nullptr;
  ASSERT_EQ(gdiplus::loadImageFromMemory(bmp.data(), bmp.size(), &handle), gdiplus::Ok);
  auto source = make();
  // The test never disposes of the handle itself: from here on the image owns it.
  source->SetHandle(handle);
  ASSERT_EQ(source->ImageDataFormat(), Format::dxImageBitmap);
  auto copy = make();
  copy->Assign(source.get());
  EXPECT_TRUE(source->HandleAllocated());
  // An unchanged handle shows that Assign neither released the source's bitmap nor made another in
  // its place.
  EXPECT_EQ(source->Handle(), handle);
  EXPECT_TRUE(copy->Compare(source.get()));
  // The copy holds pixels, so it reports the memory bitmap format while its source reports
  // dxImageBitmap.
  EXPECT_EQ(copy->ImageDataFormat(), Format::dxImageMemoryBmp);
  auto clone = ui::OwnedObject<TdxGPImage>(source->Clone());
  EXPECT_TRUE(source->HandleAllocated());
  EXPECT_TRUE(clone->Compare(source.get()));
}

TEST(GpImage, SmartImageDataPropertyIsTheEncodedImageWithoutPrefix) {
  const Bytes gif = codecs::encodeGif(picture(5, 5));
  auto image = make<TdxSmartImage>();
  load(image.get(), gif);
  rtl::TMemoryStream out;
  image->WriteData(&out);
  // Equal sizes rule out a length prefix; the comparison below then checks the content.
  ASSERT_EQ(out.Size(), rtl::Int64(gif.size()));
  EXPECT_EQ(std::memcmp(out.Memory(), gif.data(), gif.size()), 0);
  // Rewinds, because reading starts at the current position and writing has left it at the end.
  out.SetPosition(0);
  auto read = make<TdxSmartImage>();
  read->ReadData(&out);
  EXPECT_EQ(read->ImageDataFormat(), Format::dxImageGif);
}

// --- animation -----------------------------------------------------------------------------------

// Steps frame after frame as the controller does; returns the frames shown,
// ending when a step changes nothing or after `limit` steps.
std::vector<int> play(TdxGPImage* image, int limit) {
  // The starting frame counts as shown, so a full run of `limit` steps returns limit + 1 entries.
  std::vector<int> shown{image->ActiveFrame()};
  for (int i = 0; i < limit; ++i) {
    const int before = image->ActiveFrame();
    // Asks for the next index without a bound, even past the last frame: after frame 7 of eight it
    // asks for 8. The image itself decides whether that wraps to 0 or changes nothing, and the
    // latter ends the run.
    image->SetActiveFrame(before + 1);
    if (image->ActiveFrame() == before) break;
    shown.push_back(image->ActiveFrame());
  }
  return shown;
}

TEST(GpImage, LoopSettingDecidesHowOftenTheFramesPlay) {
  struct Case {
    TdxDefaultBoolean loop;
    int loopCount;  // in the file; 0 = for ever
    std::size_t framesShown;  // 0: never stops within the limit
  };
  // A loop count of 2 in the file means two repeats after the first pass: 8 * 3 = 24 frames. The
  // default setting follows the file, bTrue repeats whatever the file says, and bFalse plays the 8
  // frames once, even if the file asks for endless play.
  const Case cases[] = {
      {TdxDefaultBoolean::bDefault, 2, 24}, {TdxDefaultBoolean::bDefault, 0, 0},
      {TdxDefaultBoolean::bTrue, 2, 0},     {TdxDefaultBoolean::bFalse, 2, 8},
      {TdxDefaultBoolean::bFalse, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.loop) << " " << c.loopCount);
    auto image = make();
    load(image.get(), eightFrameGif(c.loopCount));
    image->SetAnimationLoop(c.loop);
    ASSERT_EQ(image->AnimationFrameCount(), 8);
    // The loop setting changes only the playing; the count read from the file stays as it is.
    EXPECT_EQ(image->AnimationLoopCount(), c.loopCount);
    const std::vector<int> shown = play(image.get(), 100);
    if (c.framesShown == 0) {
      // The starting frame plus 100 steps, none of which left the frame unchanged.
      EXPECT_EQ(shown.size(), 101u);
    } else {
      ASSERT_EQ(shown.size(), c.framesShown);
      for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], int(i % 8));
      // A finished animation rests on its last frame and does not go back to the first.
      EXPECT_EQ(image->ActiveFrame(), 7);
    }
  }
}

TEST(GpImage, FrameDelayComesFromTheFileOrDefaultsTo75Milliseconds) {
  auto gif = make();
  load(gif.get(), eightFrameGif(0, 7));
  // The file counts in hundredths of a second and the property in milliseconds, so 7 becomes 70.
  EXPECT_EQ(gif->AnimationFrameDelay(), 70);
  // A delay set by hand takes the place of the one from the file.
  gif->SetAnimationFrameDelay(30);
  EXPECT_EQ(gif->AnimationFrameDelay(), 30);

  // Pages of a TIFF are frames without a delay.
  const codecs::Raster a = picture(2, 2), b = picture(2, 2, 0x80);
  auto tiff = make();
  load(tiff.get(), codecs::encodeTiff(std::vector<const codecs::Raster*>{&a, &b}));
  EXPECT_EQ(tiff->AnimationFrameCount(), 2);
  // With no delay in the file the default of 75 applies, and a loop count of 0 is reported.
  EXPECT_EQ(tiff->AnimationFrameDelay(), 75);
  EXPECT_EQ(tiff->AnimationLoopCount(), 0);

  auto still = make();
  load(still.get(), codecs::encodePng(picture(2, 2)));
  // The request is dropped without an error: no controller is made and the property stays false.
  still->SetAnimation(true);  // one frame: nothing to animate
  EXPECT_FALSE(still->Animation());
  EXPECT_EQ(still->AnimationController(), nullptr);
}

TEST(GpImage, TimerPlaysTheFramesAtTheirDelayAndStopsAtTheEnd) {
  // Both scopes are declared before the image and so outlive it: the image, with any timer it
  // still has, goes first.
  win::headless::HeadlessScope screen;
  rtl::TestClockScope time;
  auto image = make();
  load(image.get(), eightFrameGif(0, 5));
  image->SetAnimationLoop(TdxDefaultBoolean::bFalse);
  image->SetAnimation(true);
  ASSERT_TRUE(image->Animation());
  // The image hands out its controller through a more general type. The cast gives null both for
  // another class and for no controller at all, and the next check catches either.
  auto* controller = dynamic_cast<TdxImageAnimationController*>(image->AnimationController());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->Timer()->Interval(), 50u);

  std::vector<int> shown{image->ActiveFrame()};
  // Ends when the image switches its own animation off. Seven steps are enough for eight frames;
  // the bound of 20 only keeps a run that never ends from hanging the test.
  for (int step = 0; step < 20 && image->Animation(); ++step) {
    // The test clock moves by just one interval, then the message loop delivers the timer, so at
    // most one frame change is expected per round.
    time.Advance(50);
    screen.ProcessMessages();
    if (image->ActiveFrame() != shown.back()) shown.push_back(image->ActiveFrame());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(image->Animation());
  // The controller is gone once the last frame has been reached, so the pointer taken above must
  // not be used from here on.
  EXPECT_EQ(image->AnimationController(), nullptr);
  EXPECT_EQ(image->ActiveFrame(), 7);
}

TEST(GpImage, StoppingTheAnimationFreesTheController) {
  win::headless::HeadlessScope screen;
  rtl::TestClockScope time;
  auto image = make();
  load(image.get(), eightFrameGif(0, 5));
  image->SetAnimation(true);
  // 120 ms hold two intervals of 50, so the animation is really running when it is stopped.
  time.Advance(120);
  screen.ProcessMessages();
  image->SetAnimation(false);
  EXPECT_EQ(image->AnimationController(), nullptr);
  const int frame = image->ActiveFrame();
  // Ten more intervals: a timer left running would move the frame and be noticed.
  time.Advance(500);
  screen.ProcessMessages();
  EXPECT_EQ(image->ActiveFrame(), frame);
}

// --- clipboard -----------------------------------------------------------------------------------

win::HGLOBAL block(const Bytes& bytes) {
  // The clipboard needs a movable block and owns it once it has been set, which is why the tests
  // do not free the handle.
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, bytes.size());
  std::memcpy(win::GlobalLock(h), bytes.data(), bytes.size());
  win::GlobalUnlock(h);
  return h;
}

TEST(GpImage, PasteTakesPngBeforeTheBitmapAndTheBitmapAlone) {
  win::headless::HeadlessScope screen;
  const codecs::Raster png = picture(4, 3, 0x80);
  gdi::ImageBGRA other(2, 2, 0xFF0000FF);

  ASSERT_TRUE(win::OpenClipboard(nullptr));
  win::EmptyClipboard();
  // The bitmap is put on the clipboard first, yet the PNG has to win: the choice follows the
  // image's own preference, not the order of the formats. The sizes, 2 x 2 against 4 x 3, tell
  // which one was taken.
  win::SetClipboardData(win::CF_BITMAP, gdi::CreateBitmapFromImage(other));
  win::SetClipboardData(dxImageClipboardFormat(Format::dxImagePng), block(codecs::encodePng(png)));
  win::CloseClipboard();
  auto image = make();
  image->PasteFromClipboard();
  EXPECT_EQ(image->ImageDataFormat(), Format::dxImagePng);
  EXPECT_EQ(image->Size(), (gdi::SIZE{4, 3}));

  ASSERT_TRUE(win::OpenClipboard(nullptr));
  win::EmptyClipboard();
  win::SetClipboardData(win::CF_BITMAP, gdi::CreateBitmapFromImage(other));
  win::CloseClipboard();
  // Pasted into the image that still holds the PNG, so the old content has to be replaced as well.
  image->PasteFromClipboard();
  EXPECT_EQ(image->Size(), (gdi::SIZE{2, 2}));
  EXPECT_EQ(image->GetBitmapBits(), std::vector<std::uint32_t>(4, 0xFF0000FF));
}

// A bitmap on the clipboard travels as a DIB; one that is cut short or of a
// kind we do not read gives no bitmap, and pasting it leaves the image empty.
TEST(GpImage, ClipboardBitmapFromABadDibIsRefused) {
  win::headless::HeadlessScope screen;
  // Builds the 40-byte bitmap header field by field: size at 0, width at 4, height at 8, planes at
  // 12, bits per pixel at 14 and compression at 16. The rest stays zero.
  auto header = [](std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t compression) {
    Bytes b(40, 0);
    const std::uint32_t size = 40;
    std::memcpy(&b[0], &size, 4);
    std::memcpy(&b[4], &w, 4);
    std::memcpy(&b[8], &h, 4);
    b[12] = 1;
    std::memcpy(&b[14], &bits, 2);
    std::memcpy(&b[16], &compression, 4);
    return b;
  };
  auto withRows = [](Bytes b, std::size_t rowBytes) {
    b.resize(b.size() + rowBytes, 0x7F);
    return b;
  };
  struct Case {
    const char* name;
    Bytes dib;
    bool readable;
  };
  // Rows are padded to four bytes. Two 32-bit pixels take 8 bytes, and two 24-bit pixels take 6,
  // padded to 8, so both readable cases need 16 bytes and 15 is one too few. A negative height
  // means top-down rows. The palette case has its full 1024-byte table and is refused for its
  // depth alone. The huge case needs 0x10000 * 4 * 0x10000 = 2^34 bytes, which is zero in 32-bit
  // arithmetic, so a size check made that way would let it pass.
  const Case cases[] = {
      {"2x2 32-bit", withRows(header(2, 2, 32, 0), 16), true},
      {"2x2 24-bit top-down", withRows(header(2, -2, 24, 0), 16), true},
      {"rows cut short", withRows(header(2, 2, 32, 0), 15), false},
      {"header cut short", Bytes(20, 0x28), false},
      {"8-bit palette", withRows(header(2, 2, 8, 0), 8 + 1024), false},
      {"run-length", withRows(header(2, 2, 32, 1), 16), false},
      {"zero width", withRows(header(0, 2, 32, 0), 16), false},
      {"huge", withRows(header(0x10000, 0x10000, 32, 0), 16), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(win::OpenClipboard(nullptr));
    win::EmptyClipboard();
    if (!c.dib.empty()) win::SetClipboardData(win::CF_DIB, block(c.dib));
    // Only the DIB was set. Asking for a bitmap makes the clipboard convert it, and a refused DIB
    // shows up as null.
    const bool present = win::GetClipboardData(win::CF_BITMAP) != nullptr;
    win::CloseClipboard();
    EXPECT_EQ(present, c.readable);
    auto image = make();
    image->PasteFromClipboard();
    // Pasting does not raise on a refused DIB; the image just stays empty.
    EXPECT_EQ(image->Empty(), !c.readable);
  }
}

TEST(GpImage, CopyOffersTheBitmapOnWhiteAndTheNativeFormat) {
  win::headless::HeadlessScope screen;
  const Bytes png = codecs::encodePng(codecs::Raster(2, 1, 0x00000000));  // fully transparent
  auto image = make();
  load(image.get(), png);
  // The clipboard has to be open and emptied before the image is asked to save, because that call
  // puts the bitmap there itself.
  ASSERT_TRUE(win::OpenClipboard(nullptr));
  win::EmptyClipboard();
  win::UINT format = 0;
  win::HANDLE data = nullptr;
  // Returns the native format and its block for the caller to set. The bitmap goes onto the
  // clipboard within the call, as the check for CF_BITMAP below shows: the test itself sets only
  // the PNG.
  image->SaveToClipboardFormat(format, data);
  EXPECT_EQ(format, dxImageClipboardFormat(Format::dxImagePng));
  auto h = static_cast<win::HGLOBAL>(data);
  ASSERT_EQ(win::GlobalSize(h), png.size());
  EXPECT_EQ(std::memcmp(win::GlobalLock(h), png.data(), png.size()), 0);
  win::GlobalUnlock(h);
  // From here the block belongs to the clipboard, so its content had to be compared before.
  win::SetClipboardData(format, data);
  ASSERT_TRUE(win::IsClipboardFormatAvailable(win::CF_BITMAP));
  auto fromBitmap = make();
  // Loaded while the clipboard is still open, since the bitmap handle belongs to the clipboard and
  // not to the test.
  fromBitmap->LoadFromClipboardFormat(win::CF_BITMAP, win::GetClipboardData(win::CF_BITMAP));
  win::CloseClipboard();
  // The transparent picture was drawn on white.
  EXPECT_EQ(fromBitmap->GetBitmapBits(), std::vector<std::uint32_t>(2, 0xFFFFFFFF));
}

// --- registration ----------------------------------------------------------------------------------

TEST(GpImage, UnavailableInterfaceRegistersNoFormats) {
  EXPECT_NE(dxImageClipboardFormat(Format::dxImagePng), 0u);
  EXPECT_EQ(dxImageClipboardFormat(Format::dxImageBitmap), win::CF_BITMAP);
  EXPECT_EQ(ui::TPicture::GraphicClassOfExtension(u"png").get(), &TdxPNGImage::classInfo());
  EXPECT_EQ(ui::TPicture::GraphicClassOfExtension(u"tif").get(), &TdxSmartImage::classInfo());

  // Formats are registered when the unit starts, so flipping the switch alone would change
  // nothing: the unit is stopped, the switch set, and the unit started again.
  dxGDIPlusClassesUnitStop();
  dxSetGdiPlusUnavailable(true);
  dxGDIPlusClassesUnitStart();
  for (Format f : {Format::dxImageBitmap, Format::dxImagePng, Format::dxImageJpeg, Format::dxImageGif})
    EXPECT_EQ(dxImageClipboardFormat(f), 0u);
  // Even the standard bitmap format is refused, though the clipboard itself knows it without any
  // registration.
  EXPECT_FALSE(TdxGPImage::IsSupportClipboardFormat(win::CF_BITMAP));
  EXPECT_NE(ui::TPicture::GraphicClassOfExtension(u"png").get(), &TdxPNGImage::classInfo());

  // Brings the registrations back for the tests that follow. The checks in between are all EXPECT,
  // which do not leave the test, so this part is reached even when one of them fails.
  dxGDIPlusClassesUnitStop();
  dxSetGdiPlusUnavailable(false);
  dxGDIPlusClassesUnitStart();
  EXPECT_EQ(ui::TPicture::GraphicClassOfExtension(u"png").get(), &TdxPNGImage::classInfo());
}

TEST(GpImage, EncoderOfAFormatWithoutOneIsZeroAndOfNoFormatFails) {
  EXPECT_TRUE(IsCodecIDValid(dxGetImageEncoder(Format::dxImageMemoryBmp)));
  // Both bitmap formats can be encoded: the memory bitmap has a valid encoder too, as the line
  // above checks.
  EXPECT_EQ(dxGetImageEncoder(Format::dxImageBitmap), BMPEncoder);
  // A known format without an encoder gives a zero identifier, and the caller has to check it.
  // Only the two values below raise.
  EXPECT_FALSE(IsCodecIDValid(dxGetImageEncoder(Format::dxImageIcon)));
  EXPECT_FALSE(IsCodecIDValid(dxGetImageEncoder(Format::dxImageEmf)));
  EXPECT_THROW(dxGetImageEncoder(Format::dxImageUnknown), EdxException);
  EXPECT_THROW(dxGetImageEncoder(Format::dxImageExif), EdxException);

  auto image = make();
  load(image.get(), codecs::encodePng(picture(2, 2)));
  rtl::TMemoryStream stream;
  try {
    // The picture itself is fine, but the icon format has no encoder, so the save has to raise and
    // not return quietly with an empty stream.
    image->SaveToStreamByCodec(&stream, Format::dxImageIcon);
    FAIL() << "no exception";
  } catch (const EdxException& e) {
    EXPECT_EQ(e.Message(), u"InternalSaveToStream fails");
  }
}

}  // namespace
