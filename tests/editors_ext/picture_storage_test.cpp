// Picture storage: the graphic classes a stored picture is read as, and the
// stored value's optional header, both ways.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/core/dxSmartImage.h"
#include "lib/editors_ext/cxImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/codecs/codecs.h"
#include "platform/rtl/streams.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/images.h"
#include "platform/ui/metafile.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

namespace editors_ext::testing {
namespace {

using rtl::Variant;

// Counts how often a picture reports a change. A load that changes nothing must leave the count
// alone, and one that changes the picture must raise it by exactly one.
struct PicChanges {
  int count = 0;
  void Changed(rtl::TObject*) { ++count; }
};

// Each pixel is opaque and depends on its place, so another size gives other bytes. Pixel (4, 2)
// is 0xFF000000 | 160 << 16 | 120, that is 0xFFA00078. The products fit their byte up to x = 6 and
// y = 4; beyond that they spill into the neighbouring channel.
std::string PicPng(int w = 5, int h = 3) {
  gdiplus::codecs::Raster r(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.at(x, y) = 0xFF000000u | std::uint32_t(x * 40) << 16 | std::uint32_t(y * 60);
  const auto bytes = gdiplus::codecs::encodePng(r);
  return std::string(bytes.begin(), bytes.end());
}

// Builds the eight bytes that may precede a stored picture: 1, 0, 0, 1 and then the size of what
// follows, lowest byte first. A size of 300 (0x12C) gives 2C 01 00 00.
std::string PicHeader(std::uint32_t size) {
  std::string h = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) h.push_back(char(size >> (8 * i)));
  return h;
}

std::string PicSample(const char* name) {
  return testing_support::ReadFile(testing_support::SourceFile(std::string("tests/support/metafiles/") + name));
}

// Asking for the list also builds it if there is none, so the names reflect the class registry as
// it is at the first call after cxImageUnitStop.
std::vector<std::string> PicClassNames() {
  std::vector<std::string> names;
  for (const ui::TGraphicClass& c : GetRegisteredGraphicClasses()) names.push_back(rtl::StringToUtf8(c->ClassName()));
  return names;
}

ui::TGraphicClass PicClass(const char16_t* name) { return GetGraphicClassByName(name); }

TEST(PictureStorage, GraphicClassesInTheirOrderWithoutDuplicates) {
  // Drops any list an earlier test left behind; the next query builds a new one.
  cxImageUnitStop();
  EXPECT_EQ(PicClassNames(), (std::vector<std::string>{"TBitmap", "TIcon", "TMetafile", "TdxPNGImage", "TdxSmartImage",
                                                       "TJPEGImage"}));
  // TBitmap is already listed and adds nothing, while TPngImage is new, so the six classes become
  // seven.
  RegisterGraphicClass(ui::TGraphicClass::of<ui::TBitmap>());
  RegisterGraphicClass(ui::TGraphicClass::of<ui::TPngImage>());
  EXPECT_EQ(GetRegisteredGraphicClasses().size(), 7u);
  EXPECT_EQ(GetDefaultPictureGraphicClass().get(), &ui::TBitmap::classInfo());

  // The smart-image classes join only when the class registry knows them
  // when the list is built.
  cxImageUnitStop();
  // Taken out after the list was dropped and before it is asked for again; with the list still
  // standing the names would not change.
  rtl::UnRegisterClasses({&core::TdxPNGImage::classInfo(), &core::TdxSmartImage::classInfo()});
  EXPECT_EQ(PicClassNames(), (std::vector<std::string>{"TBitmap", "TIcon", "TMetafile", "TJPEGImage"}));
  // Registering the classes again does not touch the list already built, which stays at four until
  // it is dropped and rebuilt with six. It also puts the registry back for the tests that follow.
  rtl::RegisterClasses({&core::TdxPNGImage::classInfo(), &core::TdxSmartImage::classInfo()});
  EXPECT_EQ(GetRegisteredGraphicClasses().size(), 4u);
  cxImageUnitStop();
  EXPECT_EQ(GetRegisteredGraphicClasses().size(), 6u);
}

TEST(PictureStorage, GraphicClassByNameIgnoresCase) {
  cxImageUnitStop();
  EXPECT_EQ(PicClass(u"tjpegimage").get(), &ui::TJPEGImage::classInfo());
  EXPECT_EQ(PicClass(u"TMETAFILE").get(), &ui::TMetafile::classInfo());
  EXPECT_EQ(PicClass(u"TdxPngImage").get(), &core::TdxPNGImage::classInfo());
  EXPECT_FALSE(PicClass(u"TPngImage"));  // a graphic class, but not in the list
  EXPECT_FALSE(PicClass(u""));
}

// Each value is loaded over a picture that already holds a bitmap, so a refused value shows as an
// emptied picture and not as the old contents. The size field must match the bytes behind the
// header exactly: one more or one less and nothing is loaded.
TEST(PictureStorage, LoadPictureReadsTheValueWithOrWithoutItsHeader) {
  cxImageUnitStop();
  const std::string png = PicPng();
  const ui::TGraphicClass pngClass = PicClass(u"TdxPNGImage");
  struct Case {
    const char* name;
    Variant value;
    ui::TGraphicClass cls;
    bool loads;
  } cases[] = {
      {"bare PNG", Variant::FromAnsiString(png), pngClass, true},
      {"headed PNG", Variant::FromAnsiString(PicHeader(std::uint32_t(png.size())) + png), pngClass, true},
      {"size field one too large", Variant::FromAnsiString(PicHeader(std::uint32_t(png.size() + 1)) + png), pngClass,
       false},
      {"size field one too small", Variant::FromAnsiString(PicHeader(std::uint32_t(png.size() - 1)) + png), pngClass,
       false},
      {"7 bytes", Variant::FromAnsiString(png.substr(0, 7)), pngClass, false},
      {"empty text", Variant::FromAnsiString(""), pngClass, false},
      {"null", rtl::Null(), pngClass, false},
      {"a number", Variant(5), pngClass, false},
      {"PNG read as a bitmap (no class)", Variant::FromAnsiString(png), nullptr, false},
      {"not a picture", Variant::FromAnsiString(std::string(64, 'x')), PicClass(u"TJPEGImage"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TPicture picture;
    picture.Bitmap()->SetSize(2, 2);  // something to replace
    LoadPicture(&picture, c.cls, c.value);
    if (c.loads) {
      ASSERT_NE(picture.Graphic(), nullptr);
      EXPECT_TRUE(picture.Graphic()->Is<core::TdxPNGImage>());
      EXPECT_EQ(picture.Width(), 5);
      EXPECT_EQ(picture.Height(), 3);
      // Saved bare, whatever it was read from.
      EXPECT_EQ(SavePicture(&picture), png);
    } else {
      // A value that can't be read raises nothing here: it clears the 2 by 2 bitmap, and the empty
      // picture is then saved as empty text.
      EXPECT_EQ(picture.Graphic(), nullptr);
      EXPECT_EQ(SavePicture(&picture), "");
    }
  }
}

// With no class given, the bytes are read as a bitmap, which is why the PNG without a class in the
// test above loads nothing. The value is a variant array of bytes here instead of text.
TEST(PictureStorage, AByteArrayAndABitmapWithoutClass) {
  ui::TBitmap bmp;
  bmp.SetPixelFormat(ui::pf24bit);
  bmp.SetSize(4, 2);
  bmp.Canvas()->Brush()->SetColor(ui::clRed);
  bmp.Canvas()->FillRect(ui::Rect(0, 0, 4, 2));
  rtl::TMemoryStream s;
  bmp.SaveToStream(&s);
  // Saving leaves the position at the end of the stream, so without this there would be nothing
  // left to read.
  s.SetPosition(0);
  const rtl::TBytes bytes = rtl::ReadAllBytes(s);
  // The bounds are inclusive, so the last index is the size less one; n bytes take the indexes 0
  // to n - 1.
  Variant array = rtl::VarArrayCreate({0, int(bytes.size()) - 1}, rtl::varByte);
  for (std::size_t i = 0; i < bytes.size(); ++i) rtl::VarArrayPut(array, Variant(int(bytes[i])), int(i));
  ui::TPicture picture;
  LoadPicture(&picture, nullptr, array);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_TRUE(picture.Graphic()->Is<ui::TBitmap>());
  // The far corner of the 4 by 2 bitmap, so the pixel data has to have arrived to its end.
  EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(3, 1), ui::clRed);
  EXPECT_EQ(SavePicture(&picture), std::string(bytes.begin(), bytes.end()));
}

// The second load finds the picture already holding these bytes and must not fire OnChange again,
// so the count stays at 1 after two calls.
TEST(PictureStorage, TheSameBytesTwiceAreOneChange) {
  const Variant value = Variant::FromAnsiString(PicPng());
  ui::TPicture picture;
  PicChanges changes;
  picture.SetOnChange(rtl::TNotifyEvent::bind<&PicChanges::Changed>(&changes));
  LoadPicture(&picture, PicClass(u"TdxPNGImage"), value);
  LoadPicture(&picture, PicClass(u"TdxPNGImage"), value);
  EXPECT_EQ(changes.count, 1);
  // Other bytes are a change again.
  LoadPicture(&picture, PicClass(u"TdxPNGImage"), Variant::FromAnsiString(PicPng(6, 3)));
  EXPECT_EQ(changes.count, 2);
}

// Both samples are drawn side by side on one canvas: the first covers x from 4 to 100, the second
// from 108 to 228, which leaves a margin of 4 in the width of 232. The taller one, 80 high and
// drawn at 4, leaves the same margin in the height of 88.
TEST(PictureStorage, MetafilesLoadDrawAndSaveBackByteForByte) {
  cxImageUnitStop();
  const std::string wmf = PicSample("shapes.wmf");
  const std::string emf = PicSample("shapes.emf");
  ui::TBitmap canvas;
  canvas.SetSize(232, 88);
  canvas.Canvas()->Brush()->SetColor(ui::TColor(0xE0E0E0));
  canvas.Canvas()->FillRect(ui::Rect(0, 0, 232, 88));
  struct Case {
    const char* name;
    const std::string* bytes;
    int width, height, left;
  } cases[] = {{"wmf", &wmf, 96, 72, 4}, {"emf", &emf, 120, 80, 108}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TPicture picture;
    // Headed or bare, read by the metafile class.
    LoadPicture(&picture, PicClass(u"TMetafile"),
                Variant::FromAnsiString(PicHeader(std::uint32_t(c.bytes->size())) + *c.bytes));
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_TRUE(picture.Graphic()->Is<ui::TMetafile>());
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
    // The header is not kept: the value went in with it and comes out as the file's own bytes.
    EXPECT_EQ(SavePicture(&picture), *c.bytes);
    canvas.Canvas()->Draw(c.left, 4, picture.Graphic());
  }
  // The tolerance leaves room for small differences in drawn edges; a misplaced or missing shape
  // would exceed 40 pixels.
  EXPECT_GOLDEN(canvas.ToImage(), "editors_ext", "metafiles", {.channelTolerance = 24, .maxDifferingPixels = 40});

  // The smart image reads them too, and gives the same bytes back.
  for (const std::string* bytes : {&wmf, &emf}) {
    ui::TPicture picture;
    LoadPicture(&picture, PicClass(u"TdxSmartImage"), Variant::FromAnsiString(*bytes));
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_TRUE(picture.Graphic()->Is<core::TdxSmartImage>());
    EXPECT_EQ(SavePicture(&picture), *bytes);
  }
}

// Unlike the smart image, the PNG class does not give the metafile's bytes back: saving turns the
// picture into a PNG.
TEST(PictureStorage, AMetafileReadAsAPngImageIsStoredAsAPngOfItsSize) {
  cxImageUnitStop();
  const ui::TGraphicClass pngClass = PicClass(u"TdxPNGImage");
  for (const char* name : {"shapes.wmf", "shapes.emf"}) {
    SCOPED_TRACE(name);
    ui::TPicture picture;
    LoadPicture(&picture, pngClass, Variant::FromAnsiString(PicSample(name)));
    ASSERT_NE(picture.Graphic(), nullptr);
    const std::string saved = SavePicture(&picture);
    // The eight bytes every PNG file starts with, which also shows that no header was put before
    // them.
    EXPECT_EQ(saved.substr(0, 8), "\x89PNG\r\n\x1a\n");
    ui::TPicture again;
    LoadPicture(&again, pngClass, Variant::FromAnsiString(saved));
    ASSERT_NE(again.Graphic(), nullptr);
    EXPECT_EQ(again.Width(), picture.Width());
    EXPECT_EQ(again.Height(), picture.Height());
    // The conversion happens once: the PNG read back is saved with the same bytes, so repeated
    // loading and saving does not alter the stored value.
    EXPECT_EQ(SavePicture(&again), saved);
  }
}

}  // namespace
}  // namespace editors_ext::testing
