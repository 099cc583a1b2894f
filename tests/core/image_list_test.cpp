// The library's image list: strips and tiles, the collection kept in step
// with the platform list, change notifications, the stored form and drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/core/cxImageList.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/streams.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "tests/support/golden.h"

namespace core {
namespace {

using ui::TBitmap;
using ui::TPixelFormat;

// These pixels are 0xAARRGGBB with full alpha, the reverse byte order of a TColor: list red is
// 0xFFFF0000, while ui::clRed has its red in the low byte.
constexpr std::uint32_t kListRed = 0xFFFF0000u, kListGreen = 0xFF00FF00u, kListBlue = 0xFF0000FFu, kListYellow = 0xFFFFFF00u;
constexpr std::uint32_t kListMagenta = 0xFFFF00FFu, kListWhite = 0xFFFFFFFFu;
// The order matters: tests expect image i of a strip to have colour i.
const std::uint32_t kTileColors[] = {kListRed, kListGreen, kListBlue, kListYellow};

// A bitmap whose list-sized tiles are filled with the tile colours, row by row.
std::unique_ptr<TBitmap> Strip(int width, int height, int tile = 16, bool alpha = false) {
  gdi::ImageBGRA img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Numbers the tiles from left to right, then down. In a 32 x 32 bitmap, pixel (20, 20) gives
      // 1 * 2 + 1 = 3, which is yellow. After four tiles the colours start again.
      const int index = (y / tile) * (width / tile) + x / tile;
      img.at(x, y) = kTileColors[index % 4];
    }
  auto b = std::make_unique<TBitmap>();
  b->AssignImage(img, alpha);
  // Dropping to 24 bits leaves a bitmap without alpha, as an ordinary strip would be; with alpha
  // set, the format is left as the assignment made it.
  if (!alpha) b->SetPixelFormat(TPixelFormat::pf24bit);
  return b;
}

// The colour of an image's centre as the list keeps it.
std::uint32_t CentreOf(TcxImageList& list, int index) {
  // Returns the pixel with its alpha, so comparing it with a tile colour also checks that the
  // image is opaque at its centre.
  const gdi::ImageBGRA& p = list.ImagePixels(index);
  return p.at(p.width / 2, p.height / 2);
}

// The counterpart of CentreOf for the collection. The alpha byte is forced to 255, because an
// item's bitmap need not carry alpha, and so the two results can be compared directly.
std::uint32_t ItemCentre(TcxImageList& list, int index) {
  const gdi::ImageBGRA p = list.ImageInfo()->Items(index)->Image()->ToImage();
  return p.at(p.width / 2, p.height / 2) | 0xFF000000u;
}

// Counts change notifications. Handlers are bound to its address, so it has to stay in place as
// long as the link or list can fire.
struct Notified {
  int count = 0;
  void Tick(rtl::TObject*) { ++count; }
};

TEST(ImageList, StripsAndOddSizesBecomeImagesAndItems) {
  struct Case {
    int width, height;
    int images, items;
    int itemWidth;
  } cases[] = {
      {64, 16, 4, 4, 16},  // a strip: four images and four items
      {20, 16, 1, 1, 20},  // not a whole number of tiles: one item keeps the whole bitmap
      {16, 16, 1, 1, 16},
      {8, 8, 0, 0, 0},     // smaller than one image: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TcxImageList list(16, 16);
    auto strip = Strip(c.width, c.height);
    // Add returns the index of the first new image, or -1 when the bitmap is too small to give
    // one.
    const int first = list.Add(strip.get(), nullptr);
    EXPECT_EQ(first, c.images ? 0 : -1);
    EXPECT_EQ(list.Count(), c.images);
    // An assertion that stops the test, because Items(0) is read next.
    ASSERT_EQ(list.ImageInfo()->Count(), c.items);
    if (c.items) { EXPECT_EQ(list.ImageInfo()->Items(0)->Image()->Width(), c.itemWidth); }
    for (int i = 0; i < c.images; ++i) EXPECT_EQ(CentreOf(list, i), kTileColors[i]) << i;
  }
}

TEST(ImageList, ATallGridIsReadBackFromThePlatformList) {
  // A 32 x 32 bitmap is four tiles for the collection but one row (two
  // images) for the platform list: the collection follows the list.
  TcxImageList list(16, 16);
  auto grid = Strip(32, 32);
  list.Add(grid.get(), nullptr);
  // Only the top row, red and green, is in the platform list; an item count of four would mean
  // that the collection had drifted away from it.
  EXPECT_EQ(list.Count(), 2);
  ASSERT_EQ(list.ImageInfo()->Count(), 2);
  EXPECT_EQ(ItemCentre(list, 1), kListGreen);
}

// Without a mask colour both calls must give equal lists. With one, a single keyed pixel at (0,
// 15) gets alpha 0 while its neighbour keeps 255.
TEST(ImageList, AddMaskedWithoutAColourIsAddWithoutAMask) {
  TcxImageList a(16, 16), b(16, 16);
  auto strip = Strip(32, 16);
  a.Add(strip.get(), nullptr);
  b.AddMasked(strip.get(), ui::clNone);
  EXPECT_TRUE(IsImageListsEqual(&a, &b));
  EXPECT_EQ(b.ImageInfo()->Items(1)->MaskColor(), ui::clNone);

  // A mask colour makes its pixels transparent and is kept with the item.
  gdi::ImageBGRA img(16, 16, kListBlue);
  img.at(0, 15) = kListMagenta;
  TBitmap bmp;
  bmp.AssignImage(img, false);
  bmp.SetPixelFormat(TPixelFormat::pf24bit);
  TcxImageList masked(16, 16);
  EXPECT_EQ(masked.AddMasked(&bmp, ui::clFuchsia), 0);
  EXPECT_EQ(masked.ImagePixels(0).at(0, 15) >> 24, 0u);
  EXPECT_EQ(masked.ImagePixels(0).at(1, 15) >> 24, 255u);
  EXPECT_EQ(masked.ImageInfo()->Items(0)->MaskColor(), ui::clFuchsia);
  // Also shows that the comparison can fail: one list holds one image, the other two.
  EXPECT_FALSE(IsImageListsEqual(&masked, &a));
}

// Follows one list through each editing call. After each change, order() compares the platform
// list's images with the collection's items, so an edit that reached just one of them is caught at
// that step.
TEST(ImageList, InsertMoveReplaceAndDeleteKeepTheCollectionInStep) {
  TcxImageList list(16, 16);
  Notified notified;
  ui::TChangeLink link;
  link.SetOnChange(rtl::TNotifyEvent::bind<&Notified::Tick>(&notified));
  list.RegisterChanges(&link);
  auto strip = Strip(32, 16);  // red, green
  list.Add(strip.get(), nullptr);
  EXPECT_EQ(notified.count, 1);
  auto blueYellow = Strip(64, 16);  // red, green, blue, yellow
  list.Insert(1, blueYellow.get(), nullptr);
  EXPECT_EQ(notified.count, 2);  // one notification for the whole insert
  // Reads both sides, expects them to be equal and returns the colours, so that the caller can
  // check the order itself.
  const auto order = [&] {
    std::vector<std::uint32_t> images, items;
    for (int i = 0; i < list.Count(); ++i) images.push_back(CentreOf(list, i));
    for (int i = 0; i < list.ImageInfo()->Count(); ++i) items.push_back(ItemCentre(list, i));
    EXPECT_EQ(images, items);
    return images;
  };
  // The four new images go in at index 1, between the old red and the old green.
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{kListRed, kListRed, kListGreen, kListBlue, kListYellow, kListGreen}));
  // The list has six images, so 6 would be the end and 7 lies past it. Unlike in Delete, -1 has no
  // special meaning here.
  list.Insert(7, strip.get(), nullptr);   // beyond the end: ignored
  list.Insert(-1, strip.get(), nullptr);
  EXPECT_EQ(list.Count(), 6);
  // The target index counts after the image has been taken out: removing the first red leaves five
  // images, and placing it at 4 puts it behind yellow and before the last green.
  list.Move(0, 4);
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{kListRed, kListGreen, kListBlue, kListYellow, kListRed, kListGreen}));
  list.Move(5, 0);
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{kListGreen, kListRed, kListGreen, kListBlue, kListYellow, kListRed}));
  // Holds a red tile in spite of its name, since a strip starts with the first tile colour. Index
  // 3 therefore changes from blue to red.
  auto yellow = Strip(16, 16);
  yellow->Canvas();  // a single red tile
  list.Replace(3, yellow.get(), nullptr);
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{kListGreen, kListRed, kListGreen, kListRed, kListYellow, kListRed}));
  list.Delete(1);
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{kListGreen, kListGreen, kListRed, kListYellow, kListRed}));
  // Within BeginUpdate and EndUpdate two deletions stay silent, and the end reports them as one
  // change.
  const int before = notified.count;
  list.BeginUpdate();
  list.Delete(0);
  list.Delete(0);
  EXPECT_EQ(notified.count, before);
  list.EndUpdate();
  EXPECT_EQ(notified.count, before + 1);
  // -1 deletes all images, and the collection has to be emptied along with them.
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ImageInfo()->Count(), 0);
  // The link is a local that goes away before the list does, so it is taken off first.
  list.UnRegisterChanges(&link);
}

// Setting the size it already has must not lose images. A different size does clear the list, and
// 0 and -5 are both raised to 1.
TEST(ImageList, SizeBelowOneBecomesOneAndANewSizeClears) {
  TcxImageList list(16, 16);
  auto strip = Strip(32, 16);
  list.Add(strip.get(), nullptr);
  list.SetSize(16, 16);  // unchanged: kept
  EXPECT_EQ(list.Count(), 2);
  list.SetSize(0, -5);
  EXPECT_EQ(list.Width(), 1);
  EXPECT_EQ(list.Height(), 1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ImageInfo()->Count(), 0);
}

// The call stores the list in the field, moves the link from the old list to the new one and fires
// it once. Passing the list already in the field does nothing, so the count goes 1, 1, 2. A change
// in the first list then leaves it at 2, and one in the second makes it 3.
TEST(ImageList, SetImageListMovesTheLinkAndFiresIt) {
  TcxImageList first(16, 16), second(16, 16);
  ui::TCustomImageList* field = nullptr;
  Notified notified;
  ui::TChangeLink link;
  link.SetOnChange(rtl::TNotifyEvent::bind<&Notified::Tick>(&notified));
  cxSetImageList(&first, field, &link, nullptr);
  EXPECT_EQ(field, &first);
  EXPECT_EQ(link.Sender(), &first);
  EXPECT_EQ(notified.count, 1);
  cxSetImageList(&first, field, &link, nullptr);  // unchanged: nothing
  EXPECT_EQ(notified.count, 1);
  cxSetImageList(&second, field, &link, nullptr);
  EXPECT_EQ(notified.count, 2);
  auto strip = Strip(16, 16);
  first.Add(strip.get(), nullptr);  // the old list no longer tells the link
  EXPECT_EQ(notified.count, 2);
  second.Add(strip.get(), nullptr);
  EXPECT_EQ(notified.count, 3);
  cxSetImageList(nullptr, field, &link, nullptr);
  // Passing null detaches the link, so it no longer names a sender.
  EXPECT_EQ(link.Sender(), nullptr);
}

// A glyph that is not empty decides the size, even when the list index is valid: 5 x 7 wins over
// 16 x 24. With a null glyph the list's size counts if the index names one of its two images. An
// empty glyph with index 2, one past the end, gives 0 x 0.
TEST(ImageList, AssignedImagesAndSizes) {
  TcxImageList list(16, 24);
  auto strip = Strip(32, 24);
  list.Add(strip.get(), nullptr);
  TBitmap glyph(5, 7), empty;
  struct Case {
    TBitmap* glyph;
    ui::TCustomImageList* images;
    int index;
    bool assigned;
    TSize size;
  } cases[] = {{&glyph, &list, 0, true, {5, 7}},     {nullptr, &list, 1, true, {16, 24}},
               {&empty, &list, 2, false, {0, 0}},   {nullptr, &list, -1, false, {0, 0}},
               {nullptr, nullptr, 0, false, {0, 0}}};
  for (const Case& c : cases) {
    // Depends on the list and index alone; the glyph plays no part. A null list is accepted and
    // counts as not assigned.
    EXPECT_EQ(IsImageAssigned(c.images, c.index), c.images && c.index >= 0 && c.index < 2);
    EXPECT_EQ(dxGetImageSize(c.glyph, c.images, c.index), c.size) << c.index;
  }
  EXPECT_TRUE(IsGlyphAssigned(&glyph));
  EXPECT_FALSE(IsGlyphAssigned(&empty));
  EXPECT_FALSE(IsGlyphAssigned(nullptr));
}

// --- the stored form ------------------------------------------------------------------------

bool Mentions(rtl::TMemoryStream& stream, const std::string& name) {
  const auto* p = static_cast<const char*>(stream.Memory());
  return std::string(p, p + stream.Size()).find(name) != std::string::npos;
}

void WriteList(ui::TCustomImageList* list, rtl::TMemoryStream& stream) {
  // A local object, so the writer is gone before the caller looks at the stream.
  rtl::TWriter writer(&stream);
  writer.WriteRootComponent(list);
}

void ReadList(rtl::TMemoryStream& stream, ui::TCustomImageList* list) {
  // Writing leaves the position at the end, so reading has to start by going back to 0.
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadRootComponent(list);
}

// With no images there is nothing to store for the collection, so its property is left out, while
// the version is written even then.
TEST(ImageListStream, AnEmptyListWritesItsVersionAndDesignInfoOnly) {
  TcxImageList list(16, 16);
  rtl::TMemoryStream stream;
  WriteList(&list, stream);
  EXPECT_TRUE(Mentions(stream, "FormatVersion"));
  EXPECT_TRUE(Mentions(stream, "DesignInfo"));
  EXPECT_FALSE(Mentions(stream, "ImageInfo"));
  EXPECT_EQ(list.FormatVersion(), 1);
}

TEST(ImageListStream, ImagesMasksAndMaskColoursSurviveARoundTrip) {
  TcxImageList list(16, 16);
  // Any value other than the default would do; it shows that the design info comes back from the
  // stream.
  list.SetDesignInfo(0x00200010);
  // Two images with alpha. The keyed bitmap below adds a third with a mask colour, so that one
  // list holds both kinds.
  auto strip = Strip(32, 16, 16, true);
  list.Add(strip.get(), nullptr);
  gdi::ImageBGRA img(16, 16, kListBlue);
  img.at(3, 3) = kListMagenta;
  TBitmap keyed;
  keyed.AssignImage(img, false);
  keyed.SetPixelFormat(TPixelFormat::pf24bit);
  list.AddMasked(&keyed, ui::clFuchsia);
  // The same list is written plain and compressed. Each pass reads into a new list, so nothing
  // from the earlier pass can make the comparison succeed.
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress);
    list.SetCompressData(compress);
    rtl::TMemoryStream stream;
    WriteList(&list, stream);
    EXPECT_TRUE(Mentions(stream, "ImageInfo"));
    TcxImageList copy(16, 16);
    ReadList(stream, &copy);
    EXPECT_EQ(copy.DesignInfo(), 0x00200010);
    EXPECT_EQ(copy.Count(), 3);
    ASSERT_EQ(copy.ImageInfo()->Count(), 3);
    EXPECT_EQ(copy.ImageInfo()->Items(2)->MaskColor(), ui::clFuchsia);
    EXPECT_TRUE(IsImageListsEqual(&list, &copy));
  }
}

// The platform's own list writes no version, which makes it a source for data the library's list
// did not write. Reading it must fill the collection from the platform images; the third tile is
// blue.
TEST(ImageListStream, AStreamWithoutAVersionIsReadThroughThePlatformData) {
  ui::TDragImageList platform(16, 16);
  auto strip = Strip(48, 16);
  platform.Add(strip.get(), nullptr);
  rtl::TMemoryStream stream;
  WriteList(&platform, stream);
  EXPECT_FALSE(Mentions(stream, "FormatVersion"));
  TcxImageList list(16, 16);
  ReadList(stream, &list);
  EXPECT_EQ(list.Count(), 3);
  ASSERT_EQ(list.ImageInfo()->Count(), 3);  // rebuilt from the platform list
  EXPECT_EQ(ItemCentre(list, 2), kListBlue);
}

// Each sample must raise a read error and leave the list empty. One list serves all samples, so
// images left behind by one would show up in the count of the next.
TEST(ImageListStream, BrokenPlatformDataIsRefused) {
  ui::TDragImageList list(16, 16);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"short", {'I', 'L', 1}},
      {"signature", {'X', 'L', 1, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0}},
      {"zero width", {'I', 'L', 1, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0}},
      {"huge", {'I', 'L', 1, 0, 0, 0, 0, 0x40, 0, 0, 0, 0x40, 0, 0, 1, 0, 0, 0}},
      {"truncated", {'I', 'L', 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(c.bytes.data(), std::int64_t(c.bytes.size()));
    // WriteBuffer has moved the position to the end; without this, each case would fail for having
    // no data at all instead of for its own defect.
    stream.SetPosition(0);
    EXPECT_THROW(list.ReadData(&stream), rtl::EReadError) << c.name;
    EXPECT_EQ(list.Count(), 0) << c.name;
  }
}

// --- drawing --------------------------------------------------------------------------------

// A glyph: a blue square with a half-transparent red centre on a clear field.
std::unique_ptr<TBitmap> Glyph() {
  // The field has alpha 0, so the two-pixel border around the 12 x 12 square shows whatever lies
  // underneath.
  gdi::ImageBGRA img(16, 16, 0);
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x) img.at(x, y) = kListBlue;
  // Must follow the blue fill, because it overwrites the middle 4 x 4 pixels with red at alpha
  // 0x80.
  for (int y = 6; y < 10; ++y)
    for (int x = 6; x < 10; ++x) img.at(x, y) = 0x80FF0000u;
  auto b = std::make_unique<TBitmap>();
  b->AssignImage(img, true);
  return b;
}

TEST(ImageListDraw, ModesAndStretching) {
  TcxImageList list(16, 16);
  auto glyph = Glyph();
  list.Add(glyph.get(), nullptr);
  TBitmap target;
  // White underneath makes clear pixels visible as white and gives the half-transparent centre a
  // known result.
  target.AssignImage(gdi::ImageBGRA(120, 40, kListWhite), false);
  list.Draw(target.Canvas(), TRect{0, 0, 16, 16}, 0);                         // exact size
  list.Draw(target.Canvas(), TRect{20, 0, 52, 32}, 0, false);                 // centred, not stretched
  list.Draw(target.Canvas(), TRect{56, 0, 88, 32}, 0, true);                  // stretched
  list.Draw(target.Canvas(), TRect{92, 0, 108, 16}, 0, true, false, false);   // disabled
  const gdi::ImageBGRA out = target.ToImage();
  EXPECT_EQ(out.at(0, 0) | 0xFF000000u, kListWhite);     // transparent corner
  EXPECT_EQ(out.at(3, 3) | 0xFF000000u, kListBlue);
  // Over white, alpha 128 leaves 255 - 128 = 127, or 0x7F, of the background in green and blue,
  // while red stays at 255. The alpha byte is set on both sides, so it plays no part in the
  // comparison.
  EXPECT_EQ(out.at(7, 7) | 0xFF000000u, 0xFFFF7F7Fu | 0xFF000000u) << std::hex << out.at(7, 7);
  // Target pixel (31, 11) is glyph pixel (3, 3), just inside the square; the next check takes
  // glyph pixel (1, 1), which is clear.
  EXPECT_EQ(out.at(20 + 8 + 3, 8 + 3) | 0xFF000000u, kListBlue);  // centred: starts at (28, 8)
  EXPECT_EQ(out.at(20 + 8 + 1, 8 + 1) | 0xFF000000u, kListWhite);
  // At double size, offset 5 falls on glyph pixel 2, the first of the square, and offset 3 on
  // glyph pixel 1, which is still clear.
  EXPECT_EQ(out.at(56 + 5, 5) | 0xFF000000u, kListBlue);          // stretched: doubled
  EXPECT_EQ(out.at(56 + 3, 3) | 0xFF000000u, kListWhite);
  const std::uint32_t disabled = out.at(92 + 3, 3);
  // Blue has different red and blue parts but equal red and green ones, so this checks the grey
  // only in part; the golden picture covers the rest.
  EXPECT_EQ((disabled >> 16) & 0xFF, (disabled >> 8) & 0xFF);  // grey
  EXPECT_GOLDEN(out, "core", "image_list_draw");
}

// The two draws pass opposite flags. As the rectangle has exactly the list's size, neither flag
// may change a pixel.
TEST(ImageListDraw, ADrawIntoTheListSizeNeverStretches) {
  TcxImageList list(16, 16);
  auto glyph = Glyph();
  list.Add(glyph.get(), nullptr);
  TBitmap a, b;
  a.AssignImage(gdi::ImageBGRA(16, 16, kListWhite), false);
  b.AssignImage(gdi::ImageBGRA(16, 16, kListWhite), false);
  list.Draw(a.Canvas(), TRect{0, 0, 16, 16}, 0, true, true);
  list.Draw(b.Canvas(), TRect{0, 0, 16, 16}, 0, false, false);
  EXPECT_EQ(a.ToImage(), b.ToImage());
}

// Drawing each image onto a solid colour and adding it back with that colour as the mask turns
// partial transparency into solid pixels, with the untouched field clear again.
TEST(ImageListDraw, TransformedImagesAreOpaqueOverTheBackground) {
  TcxImageList source(16, 16), dest(16, 16);
  auto glyph = Glyph();
  source.Add(glyph.get(), nullptr);
  cxTransformImages(&source, &dest, ui::clFuchsia, true);
  ASSERT_EQ(dest.Count(), 1);
  // The field around the square took the background colour, which is the
  // mask colour: it stays transparent; the square is opaque.
  EXPECT_EQ(dest.ImagePixels(0).at(0, 0) >> 24, 0u);
  EXPECT_EQ(dest.ImagePixels(0).at(3, 3), kListBlue);
  EXPECT_EQ(dest.ImageInfo()->Items(0)->MaskColor(), ui::clFuchsia);
  // This overload replaces the images of the list itself, so the count must stay 1 and not grow to
  // 2.
  cxTransformImages(&source, ui::clWhite, false);  // in place, disabled
  EXPECT_EQ(source.Count(), 1);
  EXPECT_EQ(source.ImagePixels(0).at(0, 0) >> 24, 0u);
  const std::uint32_t square = source.ImagePixels(0).at(3, 3);
  EXPECT_EQ(square >> 24, 255u);
  EXPECT_EQ((square >> 16) & 0xFF, square & 0xFF);  // grey over white
  // The square must differ from the white background, or it would have been masked out together
  // with the field.
  EXPECT_NE(square, kListWhite);
}

// --- loading from bitmap resources -------------------------------------------

// A colour whose red and blue differ, so a swapped byte order shows.
constexpr ui::TColor kMarker = 0x3080F0;
// The same colour as kMarker in pixel order: TColor 0x3080F0 has blue 0x30, green 0x80 and red
// 0xF0, which gives 0xFFF08030.
constexpr std::uint32_t kMarkerPixel = 0xFFF08030u;

// A 48 x 16 strip of red, green and blue images with two marker pixels: the
// strip's bottom-left one (the default mask colour) and one in the green
// image. Registered once, as a BMP file, with a resource of bad bytes.
void RegisterBitmapResources() {
  // Both loading tests call this function, in either order or alone, so the resources are
  // registered on the first call and later calls return at once.
  static bool done = false;
  if (done) return;
  done = true;
  std::unique_ptr<TBitmap> strip = Strip(48, 16);
  strip->Canvas()->SetPixels(0, 15, kMarker);
  // x = 17 lies in the second image, as its pixel (1, 1).
  strip->Canvas()->SetPixels(17, 1, kMarker);
  rtl::TMemoryStream stream;
  strip->SaveToStream(&stream);
  // Static because the resource entries point into this data, which must outlive the call.
  static std::vector<rtl::Byte> bmp;
  const auto* begin = static_cast<const rtl::Byte*>(stream.Memory());
  bmp.assign(begin, begin + stream.Size());
  // One extra byte after the data, left out of the registered size by the - 1 below. It has to be
  // added before data() is taken, since growing the vector can move its contents.
  bmp.push_back(0);
  static const rtl::Byte garbage[] = {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 0};
  static const rtl::TResourceEntry entries[] = {
      {"BITMAP", "CX_TEST_STRIP", bmp.data(), bmp.size() - 1},
      {"BITMAP", "CX_TEST_GARBAGE", garbage, sizeof(garbage) - 1},
      // The right name under another type is not a bitmap resource.
      {"RCDATA", "CX_TEST_RCDATA_ONLY", bmp.data(), bmp.size() - 1},
  };
  // The number must match the entries in the table above.
  rtl::RegisterResources(entries, 3);
}

// Transparent pixels of each image of a list, as its masks say.
std::vector<int> MaskedCounts(TcxImageList& list, int first) {
  std::vector<int> counts;
  for (int i = first; i < list.Count(); ++i) {
    TBitmap image, mask;
    list.GetImageInfo(i, &image, &mask);
    const gdi::ImageBGRA m = mask.ToImage();
    int n = 0;
    for (std::uint32_t p : m.pixels) n += (p & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
    counts.push_back(n);
  }
  return counts;
}

// Loads into a list that already holds a red image, so loaded images must come after it and a
// failed load must leave it alone. The marker pixels lie in the red and green images, which gives
// {1, 1, 0}; masking blue clears the whole third image, 16 x 16 = 256 pixels. The lower-case name
// shows that names match without regard to case.
TEST(ImageListLoad, BitmapResourcesLoadAsStripsWithTheirMasks) {
  RegisterBitmapResources();
  struct Case {
    const char16_t* name;
    ui::TColor maskColor;
    bool loaded;
    std::vector<int> maskedPerImage;  // of the loaded images
  } cases[] = {
      // The default mask colour is the bottom-left pixel's: both marker ones.
      {u"CX_TEST_STRIP", ui::clDefault, true, {1, 1, 0}},
      {u"cx_test_strip", kMarker, true, {1, 1, 0}},
      {u"CX_TEST_STRIP", ui::clNone, true, {0, 0, 0}},
      {u"CX_TEST_STRIP", ui::clBlue, true, {0, 0, 256}},
      {u"CX_TEST_MISSING", ui::clDefault, false, {}},
      {u"CX_TEST_RCDATA_ONLY", ui::clDefault, false, {}},
      {u"CX_TEST_GARBAGE", ui::clDefault, false, {}},
  };
  for (const Case& c : cases) {
    // Copies the name one character at a time into a narrow string for the message, which works
    // because these names are plain ASCII.
    SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name))
                                    << " mask " << std::hex << c.maskColor);
    TcxImageList list(16, 16);
    std::unique_ptr<TBitmap> first = Strip(16, 16);  // one red image already there
    ASSERT_EQ(list.Add(first.get(), nullptr), 0);
    Notified notified;
    // Bound after the first image was added, so the count covers the load alone.
    list.SetOnChange(rtl::TNotifyEvent::bind<&Notified::Tick>(&notified));
    EXPECT_EQ(list.LoadImage(0, c.name, c.maskColor), c.loaded);
    const int loaded = static_cast<int>(c.maskedPerImage.size());
    // Stops the test when the count is wrong, because the loop below reads images up to this
    // index.
    ASSERT_EQ(list.Count(), 1 + loaded);
    EXPECT_EQ(list.ImageInfo()->Count(), 1 + loaded);
    EXPECT_EQ(notified.count > 0, c.loaded);
    EXPECT_EQ(CentreOf(list, 0), kListRed);
    for (int i = 0; i < loaded; ++i) {
      if (c.maskedPerImage[i] == 256) continue;  // all masked: no colour left to see
      EXPECT_EQ(CentreOf(list, 1 + i), kTileColors[i]) << "image " << i;
      EXPECT_EQ(ItemCentre(list, 1 + i), kTileColors[i]) << "item " << i;
    }
    EXPECT_EQ(MaskedCounts(list, 1), c.maskedPerImage);
    // Picks the cases where the marker colour was the mask. List index 1 is the strip's red image
    // and index 2 its green one, because index 0 was there before.
    if (loaded > 0 && c.maskedPerImage[0] == 1) {
      TBitmap image, mask;
      list.GetImageInfo(1, &image, &mask);
      EXPECT_EQ(mask.ToImage().at(0, 15) & 0xFFFFFF, 0xFFFFFFu) << "the bottom-left pixel is the masked one";
      list.GetImageInfo(2, &image, &mask);
      EXPECT_EQ(mask.ToImage().at(1, 1) & 0xFFFFFF, 0xFFFFFFu);
    }
    if (c.maskColor == ui::clNone && loaded > 0) {
      // The pixel is compared with its alpha, so it has to be opaque as well as have red and blue
      // in the right places.
      EXPECT_EQ(list.ImagePixels(1).at(0, 15), kMarkerPixel) << "clNone keeps the marker pixel";
    }
  }
}

// A width other than the list's cuts the strip into that many images.
TEST(ImageListLoad, TheWidthCutsTheStrip) {
  // Needed here too, as this test may run by itself.
  RegisterBitmapResources();
  TcxImageList list(48, 16);
  // The same 48-pixel strip gives one image at width 48 and 48 / 16 = 3 at width 16. Each list is
  // made with the matching image width.
  ASSERT_TRUE(list.LoadImage(0, u"CX_TEST_STRIP", ui::clNone, 48));
  EXPECT_EQ(list.Count(), 1);
  TcxImageList narrow(16, 16);
  ASSERT_TRUE(narrow.LoadImage(0, u"CX_TEST_STRIP", ui::clNone, 16));
  EXPECT_EQ(narrow.Count(), 3);
}

}  // namespace
}  // namespace core
