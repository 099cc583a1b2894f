/*
 * Keeps a picture either as stored data or as a GDI+ image and converts between the two when
 * needed. Loading puts pixels or encoded bytes into FImageData; HandleNeeded, reached through
 * Handle, Size and Empty, decodes them into FHandle. Saving goes the other way: it keeps the
 * encoded bytes, drops the handle and lets the next use decode again. Animation runs through a
 * controller that steps the active frame on a timer. dxGDIPlusClassesUnitStart must run before
 * pictures can be opened by extension or exchanged through the clipboard in their own formats, and
 * its stop counterpart undoes it.
 */
#include "lib/core/dxSmartImage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "lib/core/cxClasses.h"
#include "lib/core/dxDIBHelpers.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/canvas.h"
#include "platform/ui/colors.h"
#include "platform/ui/metafile.h"
#include "platform/win/clipboard.h"

namespace core {

using namespace gdiplus;

namespace {

using Bits = std::vector<std::uint32_t>;
using Bytes = std::vector<std::uint8_t>;

struct SmartImageDeleter {
  void operator()(GpImage* i) const { GdipDisposeImage(i); }
};
using ImagePtr = std::unique_ptr<GpImage, SmartImageDeleter>;

// Scales each colour by alpha, rounding to the nearest by adding 127: a value of 200 at alpha 128
// is 25727 / 255, which gives 100. Full alpha changes nothing, and zero alpha drops the colour.
std::uint32_t premultiplied(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
}

// Some pixel has alpha, or every pixel is entirely 0 (a picture of alpha
// that is all transparent).
bool CheckHasAlphaChannel(const Bits& ABits) {
  // A bitmap whose fourth bytes are all zero but which has colour, such as a pixel 0x00FF0000, is
  // read as a picture without alpha. No pixels at all count as alpha.
  bool allZero = true;
  for (std::uint32_t p : ABits) {
    if (p >> 24) return true;
    if (p) allZero = false;
  }
  return allZero;
}

GpBitmap* bitmapOf(GpImage* AImage) {
  ImageType type = ImageTypeUnknown;
  GdipCheck(GdipGetImageType(AImage, &type));
  return type == ImageTypeBitmap ? static_cast<GpBitmap*>(AImage) : nullptr;
}

// Premultiplied pixels of the image's active frame, top-down.
Bits premultipliedBits(GpImage* AImage, gdi::SIZE& ASize) {
  GpBitmap* bitmap = bitmapOf(AImage);
  if (!bitmap) return {};
  UINT w = 0, h = 0;
  GdipCheck(GdipGetImageWidth(AImage, &w));
  GdipCheck(GdipGetImageHeight(AImage, &h));
  ASize = {LONG(w), LONG(h)};
  if (!w || !h) return {};
  const GpRect rect{0, 0, INT(w), INT(h)};
  BitmapData data{};
  GdipCheck(GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, PixelFormat32bppPARGB, &data));
  // Copied row by row, as the stride of the locked data may be larger than four bytes per pixel of
  // width. The lock itself converts to premultiplied form.
  Bits bits(std::size_t(w) * h);
  for (UINT y = 0; y < h; ++y)
    std::memcpy(bits.data() + std::size_t(y) * w, static_cast<std::uint8_t*>(data.Scan0) + std::size_t(y) * data.Stride,
                std::size_t(w) * 4);
  GdipCheck(GdipBitmapUnlockBits(bitmap, &data));
  return bits;
}

// A metafile's picture at its own size as an interface bitmap that reports
// the metafile's format, so that the image keeps saving the file's bytes.
// The rendered pixels are straight ARGB, as a 32bppARGB bitmap keeps them:
// they become its storage as they are, not copied in and out through a lock.
GpBitmap* metafileBitmap(const ui::TMetafile& AMetafile) {
  // Drawn into a bitmap like any picture decoded, under the same pixel limit
  // the program sets for every reader (by default as large as a metafile's).
  if (std::uint64_t(AMetafile.Width()) * std::uint64_t(AMetafile.Height()) > codecs::defaultMaxPixels())
    GdipCheck(OutOfMemory);
  // Comes after the pixel limit is tested in 64 bit arithmetic, so an oversized metafile is
  // refused before it is rendered.
  gdi::ImageBGRA pixels = AMetafile.Render(AMetafile.Width(), AMetafile.Height());
  // A metafile of no size is no picture, as a bitmap of no size is none.
  if (pixels.width <= 0 || pixels.height <= 0) GdipCheck(InvalidParameter);
  codecs::Raster raster;
  raster.width = pixels.width;
  raster.height = pixels.height;
  raster.pixels = std::move(pixels.pixels);
  auto bitmap = std::make_unique<GpBitmap>();
  bitmap->format = PixelFormat32bppARGB;
  bitmap->frames.push_back(PixelStore::fromRaster(std::move(raster), Layout::Straight));
  bitmap->rawFormat = AMetafile.Enhanced() ? ImageFormatEMF : ImageFormatWMF;
  return bitmap.release();
}

bool isMetafileFormat(TdxImageDataFormat AFormat) {
  return AFormat == TdxImageDataFormat::dxImageEmf || AFormat == TdxImageDataFormat::dxImageWmf;
}

// The order is the preference in PasteFromClipboard: where both are offered, PNG wins over a plain
// bitmap, which comes last.
constexpr TdxImageDataFormat SupportedFormats[] = {
    TdxImageDataFormat::dxImagePng, TdxImageDataFormat::dxImageGif, TdxImageDataFormat::dxImageTiff,
    TdxImageDataFormat::dxImageJpeg, TdxImageDataFormat::dxImageBitmap};

struct SmartImageUnitState {
  bool started = false;
  // Indexed by TdxImageDataFormat; zero means that no clipboard format is registered for it.
  std::array<win::UINT, 11> clipboardFormats{};
};

SmartImageUnitState& smartImageUnitState() {
  static SmartImageUnitState state;
  return state;
}

TdxGPImageCustomAnimationController* createBaseController(TdxGPImage* AImage) {
  return new TdxGPImageCustomAnimationController(AImage);
}

TdxGPImageCustomAnimationController* createTimerController(TdxGPImage* AImage) {
  return new TdxImageAnimationController(AImage);
}

}  // namespace

// Unit start puts the timer controller here and unit stop puts this one back; SetAnimation calls
// whichever is current.
TdxGPImageAnimationControllerFactory ImageAnimationControllerClass = &createBaseController;

// --- formats ------------------------------------------------------------------------------------

TdxImageDataFormat dxGetImageDataFormat(const GUID& AFormat) {
  struct Entry {
    const GUID* id;
    TdxImageDataFormat format;
  };
  static const Entry map[] = {
      {&ImageFormatBMP, TdxImageDataFormat::dxImageBitmap},   {&ImageFormatMemoryBMP, TdxImageDataFormat::dxImageMemoryBmp},
      {&ImageFormatJPEG, TdxImageDataFormat::dxImageJpeg},    {&ImageFormatPNG, TdxImageDataFormat::dxImagePng},
      {&ImageFormatTIFF, TdxImageDataFormat::dxImageTiff},    {&ImageFormatGIF, TdxImageDataFormat::dxImageGif},
      {&ImageFormatIcon, TdxImageDataFormat::dxImageIcon},    {&ImageFormatEMF, TdxImageDataFormat::dxImageEmf},
      {&ImageFormatWMF, TdxImageDataFormat::dxImageWmf}};
  // Formats not in the table come out as unknown, which makes CreateHandleFromImageData redraw the
  // picture into a memory bitmap.
  for (const Entry& e : map)
    if (*e.id == AFormat) return e.format;
  return TdxImageDataFormat::dxImageUnknown;
}

CLSID dxGetImageEncoder(TdxImageDataFormat AFormat) {
  switch (AFormat) {
    case TdxImageDataFormat::dxImageBitmap:
    case TdxImageDataFormat::dxImageMemoryBmp: return BMPEncoder;
    case TdxImageDataFormat::dxImageJpeg: return JPEGEncoder;
    case TdxImageDataFormat::dxImagePng: return PNGEncoder;
    case TdxImageDataFormat::dxImageTiff: return TIFFEncoder;
    case TdxImageDataFormat::dxImageGif: return GIFEncoder;
    // An empty id rather than an exception, since CreateStream tests the id and has a separate way
    // to write metafiles.
    case TdxImageDataFormat::dxImageEmf:
    case TdxImageDataFormat::dxImageIcon:
    case TdxImageDataFormat::dxImageWmf: return CLSID{};
    default: throw EdxException(cxGetResourceString(&sdxGetImageEncoderFails));
  }
}

// --- TdxGPImageData ---------------------------------------------------------------------------------

void TdxGPImageData::FreeImageData() {
  FBits.clear();
  FBitsBounds = {};
  // The pending size goes too, so code that must keep it across this call saves it first, as
  // CreateHandleFromBits and CreateHandleFromImageData do.
  FNewSize = {};
  FData.reset();
}

void TdxGPImageData::Assign(const TdxGPImageData& ASource) {
  FBits = ASource.FBits;
  FBitsBounds = ASource.FBitsBounds;
  FNewSize = ASource.FNewSize;
  FData = ASource.FData ? std::make_unique<Bytes>(*ASource.FData) : nullptr;
}

void TdxGPImageData::LoadFromStream(rtl::TStream* AStream) {
  // Takes what lies between the stream's position and its end, so callers rewind first. With
  // nothing left the old data stays. The member is replaced only after the read has succeeded.
  const rtl::Int64 count = AStream->Remaining();
  if (count <= 0) return;
  auto data = std::make_unique<Bytes>(static_cast<std::size_t>(count));
  AStream->ReadBuffer(data->data(), count);
  FData = std::move(data);
}

// Pixels with alpha are stored as given and must already be premultiplied. The others are made
// opaque, except those matching the transparent key, which become 0. With key 0xFF00FF a pixel
// 0x00FF00FF turns into 0 and 0x00102030 into 0xFF102030.
void TdxGPImageData::LoadFromBits(Bits ABits, const gdi::SIZE& ASize, bool AHasAlpha) {
  FBits = std::move(ABits);
  FBitsBounds = ASize;
  if (AHasAlpha || FBits.empty()) return;
  // The key compares colour only: pixels without alpha of their own carry
  // no meaningful fourth byte. A fixed black key matches nothing.
  bool haveKey = FTransparent;
  std::uint32_t key = 0;
  if (haveKey) {
    if (FTransparentMode == ui::tmFixed) {
      const ui::TColor color = FTransparentColor;
      haveKey = color != 0 && color != ui::clNone && color != ui::clDefault;
      if (haveKey) key = dxColorToRGBQuad(color) & 0x00FFFFFF;
    } else {
      // The automatic key is the first pixel of the last row, the bottom left corner; for 16 by 16
      // pixels that is index 240.
      key = FBits[std::size_t(ASize.cy - 1) * ASize.cx] & 0x00FFFFFF;
    }
  }
  for (std::uint32_t& p : FBits) p = (haveKey && (p & 0x00FFFFFF) == key) ? 0 : (p | 0xFF000000u);
}

// --- animation controllers ----------------------------------------------------------------------------

void TdxGPImageCustomAnimationController::TimerHandler(rtl::TObject*) {
  TdxGPImage* image = FImage;
  const int frame = image->ActiveFrame();
  // The timer is dropped before the step so that ActivateTimer makes a new one with the delay of
  // the new frame.
  DeactivateTimer();
  // Decided also when the frame change raises; stopping frees this object,
  // so nothing may follow it.
  rtl::ScopeExit decide([this, image, frame] {
    // An unchanged frame means that SetActiveFrame held the last frame because no further loop is
    // due. With three frames and index 2 active it is asked for 3, stays at 2, and the animation
    // ends.
    if (image->ActiveFrame() == frame)
      image->StopAnimation();
    else
      ActivateTimer();
  });
  image->SetActiveFrame(frame + 1);
}

TdxImageAnimationController::~TdxImageAnimationController() { DeactivateTimer(); }

void TdxImageAnimationController::ActivateTimer() {
  // Does nothing while a timer exists, so a changed delay takes effect only after DeactivateTimer.
  if (!FTimer) {
    FTimer.reset(cxCreateTimer(rtl::TNotifyEvent::bind<&TdxImageAnimationController::TimerHandler>(this),
                               static_cast<rtl::Cardinal>(FImage->AnimationFrameDelay()), true));
  }
}

void TdxImageAnimationController::DeactivateTimer() { FTimer.reset(); }

bool TdxImageAnimationController::IsTimerActive() { return FTimer && FTimer->Enabled(); }

// --- TdxGPImage: creation ------------------------------------------------------------------------------

TdxGPImage::TdxGPImage() : FImageData(std::make_unique<TdxGPImageData>()) {}

TdxGPImage::TdxGPImage(const gdi::SIZE& ASize, std::uint32_t AColor) : TdxGPImage() {
  // The colour must be premultiplied, since it is stored as pixels with alpha. A size with a zero
  // or negative side leaves the image empty.
  if (ASize.cx > 0 && ASize.cy > 0)
    FImageData->LoadFromBits(Bits(std::size_t(ASize.cx) * ASize.cy, AColor), ASize, true);
}

TdxGPImage::~TdxGPImage() {
  // The controller goes first, as its timer calls back into this image.
  FAnimationController.reset();
  if (FHandle) GdipDisposeImage(FHandle);
}

TdxGPImage* TdxGPImage::CreateFromBitmap(ui::TBitmap* ABitmap) {
  auto image = rtl::Create<TdxGPImage>();
  image->SetBitmap(ABitmap);
  return image;
}

TdxGPImage* TdxGPImage::CreateFromHBitmap(gdi::HBITMAP ABitmap) {
  auto image = rtl::Create<TdxGPImage>();
  GpBitmap* bitmap = nullptr;
  GdipCheck(GdipCreateBitmapFromHBITMAP(ABitmap, nullptr, &bitmap));
  image->FHandle = bitmap;
  image->RecognizeImageRawDataFormat();
  return image;
}

TdxGPImage* TdxGPImage::CreateFromBits(int AWidth, int AHeight, const Bits& ABits, bool AHasAlpha) {
  auto image = rtl::Create<TdxGPImage>();
  image->FImageData->LoadFromBits(ABits, {AWidth, AHeight}, AHasAlpha);
  return image;
}

TdxGPImage* TdxGPImage::CreateFromStream(rtl::TStream* AStream) {
  auto image = rtl::Create<TdxGPImage>();
  // Nothing is decoded yet, so unreadable bytes raise at the first use of the picture and not
  // here.
  image->FImageData->LoadFromStream(AStream);
  return image;
}

void TdxGPImage::LoadFromStream(rtl::TStream* AStream) {
  // Releases the old pixels too; they would otherwise take precedence over the new bytes when the
  // handle is made.
  FreeHandle();
  FImageData->LoadFromStream(AStream);
  Changed(this);
}

void TdxGPImage::LoadFromResource(const String& AResName, const String& AResType) {
  Bytes bytes = rtl::LoadResourceBytes(rtl::StringView(AResType), rtl::StringView(AResName));
  rtl::TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), rtl::Int64(bytes.size()));
  // Writing left the position at the end, and LoadFromStream reads from the position on.
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

void TdxGPImage::LoadFromBits(int AWidth, int AHeight, const Bits& ABits, bool AHasAlpha) {
  CreateHandleFromBits(AWidth, AHeight, AHasAlpha, ABits);
  Changed(this);
}

void TdxGPImage::SetBitmap(ui::TBitmap* ABitmap) {
  CreateHandleFromBitmap(ABitmap);
  Changed(this);
}

void TdxGPImage::CreateHandleFromBitmap(ui::TBitmap* ABitmap) {
  TdxGPImageData& data = *FImageData;
  // Once set the flag stays, which TdxSmartGlyph relies on.
  data.FTransparent = data.FTransparent || ABitmap->Transparent();
  data.FTransparentMode = ABitmap->TransparentMode();
  if (ABitmap->Empty()) return;  // no pixels to read
  data.FTransparentColor = ABitmap->TransparentColor();
  const gdi::ImageBGRA pixels = ABitmap->ToImage();
  Bits bits = pixels.pixels;
  // Only 32 bit bitmaps can bring alpha. Their straight colours are premultiplied below, the form
  // in which LoadFromBits keeps pixels; without alpha, LoadFromBits applies the transparent colour
  // set above.
  const bool hasAlpha = ABitmap->PixelFormat() == ui::pf32bit && CheckHasAlphaChannel(bits);
  if (hasAlpha)
    for (std::uint32_t& p : bits) p = premultiplied(p);
  CreateHandleFromBits(pixels.width, pixels.height, hasAlpha, std::move(bits));
}

// Despite the name no handle results: the pixels wait in FImageData until HandleNeeded. A size
// that Resize has left pending is carried over, because FreeHandle clears it.
void TdxGPImage::CreateHandleFromBits(int AWidth, int AHeight, bool AHasAlpha, Bits ABits) {
  const gdi::SIZE pending = FImageData->FNewSize;
  FreeHandle();
  FImageData->LoadFromBits(std::move(ABits), {AWidth, AHeight}, AHasAlpha);
  FImageData->FNewSize = pending;
}

void TdxGPImage::SetHandle(GpImage* AHandle) {
  // Takes ownership of the handle. Passing the current one again must do nothing, as FreeHandle
  // would dispose of it before it is stored.
  if (AHandle == FHandle) return;
  FreeHandle();
  FHandle = AHandle;
  RecognizeImageRawDataFormat();
  Changed(this);
}

void TdxGPImage::FreeHandle() {
  if (FHandle) GdipDisposeImage(FHandle);
  FHandle = nullptr;
  FImageDataFormat = TdxImageDataFormat::dxImageUnknown;
  FImageData->FreeImageData();
}

void TdxGPImage::Clear() {
  if (!FHandle && FImageData->Empty()) return;
  FreeHandle();
  Changed(this);
}

TdxGPImage* TdxGPImage::Clone() const {
  // Made through the class, so the clone of a descendant is of the same type. The caller owns it.
  auto* clone = static_cast<TdxGPImage*>(ClassType()->Create());
  clone->AssignFromGpImage(const_cast<TdxGPImage*>(this));
  return clone;
}

void TdxGPImage::Changed(rtl::TObject* Sender) {
  // Reset before the notice goes out, so a handler that asks for alpha gets the answer for the new
  // picture.
  FIsAlphaUsedAssigned = false;
  ui::TGraphic::Changed(Sender);
}

// --- realising --------------------------------------------------------------------------------------

bool TdxGPImage::Loaded() const { return FHandle || FImageData->Empty(); }

void TdxGPImage::HandleNeeded() {
  if (!Loaded()) CreateHandleFromImageData();
}

GpImage* TdxGPImage::Handle() {
  // The image keeps ownership. The pointer does not outlast a load, a resize or a save, all of
  // which free the handle, and it is null when there is no picture.
  HandleNeeded();
  return FHandle;
}

void TdxGPImage::CreateHandleFromImageData() {
  // Tries the sources in a fixed order: a bitmap file in the bytes, stored pixels, a metafile, and
  // last whatever the codecs can read. Then come a pending resize, the format and the active
  // frame.
  TdxGPImageData& data = *FImageData;
  if (data.FBits.empty() && data.FData && CanCreateHandleFromBitmapStream()) {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(data.FData->data(), rtl::Int64(data.FData->size()));
    stream.SetPosition(0);
    if (IsBitmapStream(&stream)) {
      auto bitmap = ui::OwnedObject<ui::TBitmap>(rtl::Create<ui::TBitmap>());
      try {
        bitmap->LoadFromStream(&stream);
      } catch (const rtl::Exception&) {
        // Bad bitmap bytes are a failing decode like any other.
        throw EdxGdipException(InvalidParameter);
      }
      // FreeImageData drops the file's bytes and the pending size; only the size is put back.
      // CreateHandleFromBitmap then fills FBits, so the next step takes the pixel branch.
      const gdi::SIZE pending = data.FNewSize;
      data.FreeImageData();
      data.FNewSize = pending;
      CreateHandleFromBitmap(bitmap.get());
    }
  }
  if (!data.FBits.empty()) {
    const gdi::SIZE size = data.FBitsBounds;
    GpBitmap* bitmap = dxGpCreateBitmap(size);
    ImagePtr owner(bitmap);
    const GpRect rect{0, 0, size.cx, size.cy};
    BitmapData locked{};
    GdipCheck(GdipBitmapLockBits(bitmap, &rect, ImageLockModeWrite, PixelFormat32bppPARGB, &locked));
    for (int y = 0; y < size.cy; ++y)
      std::memcpy(static_cast<std::uint8_t*>(locked.Scan0) + std::size_t(y) * locked.Stride,
                  data.FBits.data() + std::size_t(y) * size.cx, std::size_t(size.cx) * 4);
    GdipCheck(GdipBitmapUnlockBits(bitmap, &locked));
    FHandle = owner.release();
  } else if (data.FData && ui::TMetafile::IsMetafileData(data.FData->data(), data.FData->size())) {
    // Metafiles are read by the metafile class; a file it refuses is a
    // failing decode like any other.
    auto metafile = ui::OwnedObject<ui::TMetafile>(rtl::Create<ui::TMetafile>());
    rtl::TMemoryStream stream;
    stream.WriteBuffer(data.FData->data(), rtl::Int64(data.FData->size()));
    stream.SetPosition(0);
    try {
      metafile->LoadFromStream(&stream);
    } catch (const rtl::Exception&) {
      throw EdxGdipException(InvalidParameter);
    }
    FHandle = metafileBitmap(*metafile);
  } else if (data.FData) {
    GpImage* image = nullptr;
    GdipCheck(loadImageFromMemory(data.FData->data(), data.FData->size(), &image));
    // FData is kept beside the handle, so saving in the same format returns the original bytes.
    FHandle = image;
  } else {
    return;
  }
  // Resizing replaces the handle and clears the encoded bytes and the pending size through
  // SetHandle, so this happens once, and a later save encodes the resized pixels.
  if (data.FNewSize.cx > 0 && data.FNewSize.cy > 0) Resize(data.FNewSize);
  RecognizeImageRawDataFormat();
  if (FImageDataFormat == TdxImageDataFormat::dxImageUnknown) ConvertToBitmap();
  // A new handle starts at its first frame; this brings back the one selected before a save or
  // before decoding.
  InternalSelectActiveFrame(FActiveFrame);
}

void TdxGPImage::RecognizeImageRawDataFormat() {
  FImageDataFormat = TdxImageDataFormat::dxImageUnknown;
  if (!FHandle) return;
  GUID format{};
  GdipCheck(GdipGetImageRawFormat(FHandle, &format));
  FImageDataFormat = dxGetImageDataFormat(format);
}

void TdxGPImage::ConvertToBitmap() {
  const gdi::SIZE size = Size();
  ImagePtr bitmap(dxGpCreateBitmap(size));
  GpGraphics* graphics = nullptr;
  GdipCheck(GdipGetImageGraphicsContext(bitmap.get(), &graphics));
  const GpStatus status = GdipDrawImageRectI(graphics, FHandle, 0, 0, size.cx, size.cy);
  // Deleted before the status is checked, as the check may raise.
  GdipDeleteGraphics(graphics);
  GdipCheck(status);
  SetHandle(bitmap.release());
  // Set last, since SetHandle works out the format by itself and would overwrite it.
  FImageDataFormat = TdxImageDataFormat::dxImageMemoryBmp;
}

// --- queries -----------------------------------------------------------------------------------------

TdxImageDataFormat TdxGPImage::ImageDataFormat() {
  HandleNeeded();
  return FImageDataFormat;
}

gdi::SIZE TdxGPImage::Size() {
  HandleNeeded();
  if (!FHandle) return {};
  UINT w = 0, h = 0;
  GdipCheck(GdipGetImageWidth(FHandle, &w));
  GdipCheck(GdipGetImageHeight(FHandle, &h));
  return {LONG(w), LONG(h)};
}

ui::TRect TdxGPImage::ClientRect() {
  const gdi::SIZE size = Size();
  return ui::Rect(0, 0, size.cx, size.cy);
}

bool TdxGPImage::Empty() const {
  auto* self = const_cast<TdxGPImage*>(this);
  // Decodes waiting data, so even this query can raise on unreadable bytes.
  self->HandleNeeded();
  if (FHandle) {
    const gdi::SIZE size = self->Size();
    return size.cx <= 0 || size.cy <= 0;
  }
  return FImageData->Empty();
}

int TdxGPImage::Width() const { return const_cast<TdxGPImage*>(this)->Size().cx; }
int TdxGPImage::Height() const { return const_cast<TdxGPImage*>(this)->Size().cy; }

bool TdxGPImage::Transparent() const { return const_cast<TdxGPImage*>(this)->IsAlphaUsed(); }

bool TdxGPImage::IsAlphaUsed() {
  // Scans the pixels once and remembers the answer until Changed clears it. A picture without
  // pixels gives false.
  if (!FIsAlphaUsedAssigned) {
    const Bits bits = GetBitmapBits();
    FIsAlphaUsed = std::any_of(bits.begin(), bits.end(), [](std::uint32_t p) { return (p >> 24) != 255; });
    FIsAlphaUsedAssigned = true;
  }
  return FIsAlphaUsed;
}

Bits TdxGPImage::GetBitmapBits() {
  HandleNeeded();
  if (!FHandle) return {};
  gdi::SIZE size{};
  return premultipliedBits(FHandle, size);
}

ui::TBitmap* TdxGPImage::GetAsBitmap() {
  auto bitmap = ui::OwnedObject<ui::TBitmap>(rtl::Create<ui::TBitmap>());
  bitmap->SetPixelFormat(ui::pf32bit);
  // Without a picture the result is an empty 32 bit bitmap and not null; the caller owns it.
  HandleNeeded();
  if (FHandle && isMetafileFormat(FImageDataFormat)) {
    // Through a metafile of the image's kind, drawn at its size.
    auto metafile = ui::OwnedObject<ui::TMetafile>(rtl::Create<ui::TMetafile>());
    // Must precede AssignTo, which chooses between EMF and WMF by this property. AssignTo also
    // saves this image and so frees FHandle; nothing below may use the old pointer.
    metafile->SetEnhanced(FImageDataFormat == TdxImageDataFormat::dxImageEmf);
    AssignTo(metafile.get());
    bitmap->AssignImage(metafile->Render(metafile->Width(), metafile->Height()), true);
  } else if (FHandle) {
    const gdi::SIZE size = Size();
    gdi::ImageBGRA image(size.cx, size.cy);
    image.pixels = GetBitmapBits();
    for (std::uint32_t& p : image.pixels) p = codecs::unpremultiply(p);
    bitmap->AssignImage(image, true);
  }
  return bitmap.release();
}

// --- drawing and saving --------------------------------------------------------------------------------

void TdxGPImage::Draw(ui::TCanvas* ACanvas, const ui::TRect& ARect) { StretchDraw(ACanvas->Handle(), ARect, 255); }

void TdxGPImage::StretchDraw(gdi::HDC DC, const ui::TRect& ADest, std::uint8_t AAlpha) {
  StretchDraw(DC, ADest, ClientRect(), AAlpha);
}

void TdxGPImage::StretchDraw(gdi::HDC DC, const ui::TRect& ADest, const ui::TRect& ASource, std::uint8_t AAlpha) {
  HandleNeeded();
  if (!FHandle) return;
  TdxGPPaintCanvas* canvas = dxGPPaintCanvas();
  canvas->BeginPaint(DC, ADest);
  rtl::ScopeExit end([canvas] { canvas->EndPaint(); });
  canvas->Draw(this, ADest, ASource, AAlpha);
}

void TdxGPImage::SaveToStream(rtl::TStream* AStream) { SaveToStreamByCodec(AStream, ImageDataFormat()); }

void TdxGPImage::SaveToStreamByCodec(rtl::TStream* AStream, TdxImageDataFormat AFormat) {
  InternalSaveToStream(AStream, AFormat);
}

void TdxGPImage::InternalSaveToStream(rtl::TStream* AStream, TdxImageDataFormat AFormat) {
  HandleNeeded();
  if (!FHandle) return;
  // The bytes in the picture's own format are secured first, because RecreateHandle drops the
  // handle and they are then the only copy to decode from. Saving as another format does not
  // change the format of the image itself.
  if (!FImageData->FData) FImageData->FData = std::make_unique<Bytes>(CreateStream(FImageDataFormat));
  const Bytes bytes = CreateStream(AFormat);
  if (!bytes.empty()) AStream->WriteBuffer(bytes.data(), rtl::Int64(bytes.size()));
  RecreateHandle();
}

Bytes TdxGPImage::CreateStream(TdxImageDataFormat AFormat) {
  // Returning the kept bytes avoids a second encoding: a JPEG saved as JPEG loses nothing.
  if (AFormat == FImageDataFormat && FImageData->FData) return *FImageData->FData;
  const CLSID encoder = dxGetImageEncoder(AFormat);
  if (!IsCodecIDValid(encoder)) {
    // Having no encoder is normal for metafiles, which are written below; for other formats it is
    // an error.
    if (!isMetafileFormat(AFormat)) throw EdxException(cxGetResourceString(&sdxInternalSaveToStreamFails));
    rtl::TMemoryStream stream;
    SaveToMetafileStream(&stream, AFormat == TdxImageDataFormat::dxImageEmf);
    stream.SetPosition(0);
    const rtl::TBytes bytes = rtl::ReadAllBytes(stream);
    return Bytes(bytes.begin(), bytes.end());
  }
  Bytes out;
  GdipCheck(saveImageToMemory(FHandle, &encoder, nullptr, &out));
  return out;
}

void TdxGPImage::SaveToMetafileStream(rtl::TStream* AStream, bool AEnhanced) {
  HandleNeeded();
  if (!FHandle) return;
  auto metafile = ui::OwnedObject<ui::TMetafile>(rtl::Create<ui::TMetafile>());
  // Kept metafile bytes are reloaded and written in the requested kind, so the drawing is not
  // turned into pixels.
  if (isMetafileFormat(FImageDataFormat) && FImageData->FData) {
    rtl::TMemoryStream data;
    data.WriteBuffer(FImageData->FData->data(), rtl::Int64(FImageData->FData->size()));
    data.SetPosition(0);
    metafile->LoadFromStream(&data);
    metafile->SetEnhanced(AEnhanced);
  } else {
    // What drawing the image on a metafile canvas of its size records.
    const gdi::SIZE size = Size();
    gdi::ImageBGRA image(size.cx, size.cy);
    image.pixels = GetBitmapBits();
    for (std::uint32_t& p : image.pixels) p = codecs::unpremultiply(p);
    metafile->RecordImage(image, AEnhanced);
  }
  metafile->SaveToStream(AStream);
}

void TdxGPImage::RecreateHandle() {
  // Moved aside because FreeHandle clears all data. No handle is made here: the next HandleNeeded
  // decodes these bytes.
  auto data = std::move(FImageData->FData);
  const int frame = FActiveFrame;
  FreeHandle();
  FImageData->FData = std::move(data);
  FActiveFrame = frame;
}

// --- assignment --------------------------------------------------------------------------------------

void TdxGPImage::Assign(rtl::TPersistent* ASource) {
  if (!ASource) {
    Clear();
  } else if (auto* image = dynamic_cast<TdxGPImage*>(ASource)) {
    AssignFromGpImage(image);
  } else if (auto* graphic = dynamic_cast<ui::TGraphic*>(ASource)) {
    AssignFromGraphic(graphic);
  } else {
    ui::TGraphic::Assign(ASource);
  }
}

void TdxGPImage::AssignFromGpImage(TdxGPImage* AImage) {
  // Assigning to itself would free the data before copying it.
  if (AImage == this) return;
  if (!AImage->FImageData->Empty()) {
    FreeHandle();
    // Copies the waiting or kept data without decoding it, and a pending size goes with it.
    FImageData->Assign(*AImage->FImageData);
  } else if (AImage->Empty()) {
    Clear();
    return;
  } else if (AImage->ImageDataFormat() == TdxImageDataFormat::dxImageBitmap) {
    // A bitmap hands over its pixels; encoding it again would also make
    // the source rebuild its image.
    auto bitmap = ui::OwnedObject<ui::TBitmap>(AImage->GetAsBitmap());
    SetBitmap(bitmap.get());
    return;
  } else {
    rtl::TMemoryStream stream;
    AImage->SaveToStream(&stream);
    stream.SetPosition(0);
    // The source is written out before this image lets go of its own picture, so a failing save
    // leaves it intact.
    FreeHandle();
    FImageData->LoadFromStream(&stream);
  }
  Changed(this);
}

void TdxGPImage::AssignFromGraphic(ui::TGraphic* AGraphic) {
  if (auto* bitmap = dynamic_cast<ui::TBitmap*>(AGraphic)) {
    SetBitmap(bitmap);
    return;
  }
  if (auto* metafile = dynamic_cast<ui::TMetafile*>(AGraphic)) {
    rtl::TMemoryStream stream;
    // Passing on the metafile's bytes keeps it a metafile, and not a picture of pixels.
    metafile->SaveToStream(&stream);
    stream.SetPosition(0);
    LoadFromStream(&stream);
    return;
  }
  auto bitmap = ui::OwnedObject<ui::TBitmap>(rtl::Create<ui::TBitmap>());
  // Other graphics are drawn on a bitmap without alpha, so the result is opaque unless a
  // transparent key applies.
  bitmap->SetPixelFormat(ui::pf24bit);
  bitmap->SetSize(AGraphic->Width(), AGraphic->Height());
  bitmap->Canvas()->Draw(0, 0, AGraphic);
  SetBitmap(bitmap.get());
}

void TdxGPImage::AssignTo(rtl::TPersistent* ADest) {
  if (auto* image = dynamic_cast<TdxGPImage*>(ADest)) {
    image->AssignFromGpImage(this);
  } else if (auto* bitmap = dynamic_cast<ui::TBitmap*>(ADest)) {
    auto source = ui::OwnedObject<ui::TBitmap>(GetAsBitmap());
    bitmap->Assign(source.get());
  } else if (auto* metafile = dynamic_cast<ui::TMetafile*>(ADest)) {
    rtl::TMemoryStream stream;
    InternalSaveToStream(&stream, metafile->Enhanced() ? TdxImageDataFormat::dxImageEmf : TdxImageDataFormat::dxImageWmf);
    stream.SetPosition(0);
    if (stream.Size() > 0)
      metafile->LoadFromStream(&stream);
    else
      metafile->Clear();
  } else {
    ui::TGraphic::AssignTo(ADest);
  }
}

// --- transformations ------------------------------------------------------------------------------------

void TdxGPImage::Resize(int AWidth, int AHeight) {
  // Remembered for the case without a handle: CreateHandleFromImageData applies it after decoding.
  // With a handle the picture is redrawn at once.
  FImageData->FNewSize = {AWidth, AHeight};
  if (!FHandle) return;
  ImagePtr bitmap(dxGpCreateBitmap(AWidth, AHeight));
  GpGraphics* graphics = nullptr;
  GdipCheck(GdipGetImageGraphicsContext(bitmap.get(), &graphics));
  const GpStatus status = GdipDrawImageRectI(graphics, FHandle, 0, 0, AWidth, AHeight);
  GdipDeleteGraphics(graphics);
  GdipCheck(status);
  SetHandle(bitmap.release());
}

void TdxGPImage::ChangeColor(ui::TColor AColor) {
  if (AColor == ui::clNone || AColor == ui::clDefault || Empty()) return;
  const gdi::SIZE size = Size();
  Bits bits = GetBitmapBits();
  const gdi::COLORREF rgb = ui::ColorToRGB(AColor);
  const std::uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  // Replaces the colour of every pixel and keeps its alpha. A COLORREF has red in the low byte,
  // where a pixel has blue, so the channels are placed one by one. Red at alpha 128 becomes
  // 0x80800000, premultiplied.
  for (std::uint32_t& p : bits) {
    const int a = int(p >> 24);
    // Rounded to the nearest, as the canvas scales all its values.
    auto scaled = [a](std::uint32_t c) { return std::uint32_t(rtl::MulDiv(int(c), a, 255)); };
    p = (std::uint32_t(a) << 24) | (scaled(r) << 16) | (scaled(g) << 8) | scaled(b);
  }
  LoadFromBits(size.cx, size.cy, bits, true);
}

bool TdxGPImage::Compare(TdxGPImage* AImage) {
  const gdi::SIZE a = Size(), b = AImage->Size();
  // Sizes are compared first, since 2 by 3 and 3 by 2 pictures could hold the same list of pixels.
  if (a.cx != b.cx || a.cy != b.cy) return false;
  if (Empty() || AImage->Empty()) return true;
  return GetBitmapBits() == AImage->GetBitmapBits();
}

bool TdxGPImage::Equals(ui::TGraphic* AGraphic) {
  if (auto* image = dynamic_cast<TdxGPImage*>(AGraphic)) return Compare(image);
  return AGraphic == this;
}

std::uint32_t TdxGPImage::GetHashCode() {
  if (Empty()) return 0;
  const Bits bits = GetBitmapBits();
  // Hashes the same premultiplied pixels that Compare uses, so images that compare equal have
  // equal hashes.
  return dxCRC32(bits.data(), bits.size() * sizeof(std::uint32_t));
}

// --- clipboard -----------------------------------------------------------------------------------------

bool TdxGPImage::IsSupportClipboardFormat(win::UINT AFormat) {
  // Needed because unregistered formats stand as zero in the table and the search would find them.
  if (AFormat == 0) return false;
  const auto& formats = smartImageUnitState().clipboardFormats;
  return std::find(formats.begin(), formats.end(), AFormat) != formats.end();
}

void TdxGPImage::SaveToClipboardFormat(win::UINT& AFormat, win::HANDLE& AData) {
  const gdi::SIZE size = Size();
  auto bitmap = ui::OwnedObject<ui::TBitmap>(rtl::Create<ui::TBitmap>());
  bitmap->SetPixelFormat(ui::pf32bit);
  bitmap->SetSize(size.cx, size.cy);
  bitmap->Canvas()->Brush()->SetColor(ui::TColor(0xFFFFFF));
  bitmap->Canvas()->FillRect(ui::Rect(0, 0, size.cx, size.cy));
  StretchDraw(bitmap->Canvas()->Handle(), ui::Rect(0, 0, size.cx, size.cy), 255);
  gdi::HBITMAP handle = gdi::CreateBitmapFromImage(bitmap->ToImage());
  // Read before SaveToStream, which frees the handle and resets the format.
  const win::UINT native = dxImageClipboardFormat(FImageDataFormat);
  if (native == 0 || native == win::CF_BITMAP) {
    AFormat = win::CF_BITMAP;
    AData = reinterpret_cast<win::HANDLE>(handle);
    return;
  }
  // Two formats are offered: the bitmap is put on the clipboard here, which hands its handle over
  // to the system, and the native bytes go back to the caller to be put there.
  win::SetClipboardData(win::CF_BITMAP, reinterpret_cast<win::HANDLE>(handle));
  rtl::TMemoryStream stream;
  SaveToStream(&stream);
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_DDESHARE, std::size_t(stream.Size()));
  if (!block) throw EdxGdipException(OutOfMemory);
  rtl::ScopeExit freeOnFailure([block] { win::GlobalFree(block); });
  if (stream.Size() > 0) {
    std::memcpy(win::GlobalLock(block), stream.Memory(), std::size_t(stream.Size()));
    win::GlobalUnlock(block);
  }
  freeOnFailure.Release();
  AFormat = native;
  AData = reinterpret_cast<win::HANDLE>(block);
}

void TdxGPImage::LoadFromClipboardFormat(win::UINT AFormat, win::HANDLE AData) {
  if (AFormat == win::CF_BITMAP) {
    const gdi::Surface surface = gdi::GetBitmapSurface(reinterpret_cast<gdi::HBITMAP>(AData));
    auto bitmap = ui::OwnedObject<ui::TBitmap>(rtl::Create<ui::TBitmap>());
    // The pixels are copied, as the clipboard goes on owning the handle.
    bitmap->AssignImage(gdi::CopySurface(surface), false);
    SetBitmap(bitmap.get());
    return;
  }
  if (!IsSupportClipboardFormat(AFormat) || !AData) return;
  auto block = reinterpret_cast<win::HGLOBAL>(AData);
  const std::size_t size = win::GlobalSize(block);
  rtl::TMemoryStream stream;
  if (size > 0) {
    stream.WriteBuffer(win::GlobalLock(block), rtl::Int64(size));
    win::GlobalUnlock(block);
  }
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

void TdxGPImage::PasteFromClipboard() {
  win::OpenClipboard(nullptr);
  rtl::ScopeExit close([] { win::CloseClipboard(); });
  for (TdxImageDataFormat format : SupportedFormats) {
    const win::UINT clipboardFormat = dxImageClipboardFormat(format);
    if (clipboardFormat && win::IsClipboardFormatAvailable(clipboardFormat)) {
      LoadFromClipboardFormat(clipboardFormat, win::GetClipboardData(clipboardFormat));
      return;
    }
  }
}

// --- animation --------------------------------------------------------------------------------------------

int TdxGPImage::AnimationFrameCount() {
  if (Empty()) return 0;
  UINT count = 0;
  GdipCheck(GdipImageGetFrameDimensionsCount(FHandle, &count));
  // Only images with exactly one frame dimension are counted, and that dimension's id is kept in
  // FDimensionID. A still picture of this kind gives 1, which SetAnimation treats as nothing to
  // animate.
  if (count != 1) return 0;
  GdipCheck(GdipImageGetFrameDimensionsList(FHandle, &FDimensionID, 1));
  UINT frames = 0;
  GdipCheck(GdipImageGetFrameCount(FHandle, &FDimensionID, &frames));
  return static_cast<int>(frames);
}

bool TdxGPImage::readProperty(PROPID AId, Bytes& AValue) {
  HandleNeeded();
  if (!FHandle) return false;
  UINT size = 0;
  if (GdipGetPropertyItemSize(FHandle, AId, &size) != Ok || size <= sizeof(PropertyItem)) return false;
  // PropertyItem holds a pointer: keep the buffer aligned for it.
  std::vector<PropertyItem> buffer((size + sizeof(PropertyItem) - 1) / sizeof(PropertyItem));
  if (GdipGetPropertyItem(FHandle, AId, size, buffer.data()) != Ok) return false;
  const auto* value = static_cast<const std::uint8_t*>(buffer[0].value);
  // The stated length is limited to the bytes behind the header; with a header of 24 bytes and a
  // size of 40, at most 16 are copied.
  const std::size_t length = std::min<std::size_t>(buffer[0].length, size - sizeof(PropertyItem));
  AValue.assign(value, value + length);
  return true;
}

int TdxGPImage::AnimationFrameDelay() {
  // A delay set on the image overrides the one in the file.
  if (FAnimationFrameDelay != 0) return FAnimationFrameDelay;
  Bytes value;
  // The property holds four bytes per frame in hundredths of a second: frame 2 starts at byte 8,
  // and a value of 5 gives 50 milliseconds. Without an entry for the frame the delay is 75.
  const std::size_t offset = std::size_t(std::max(FActiveFrame, 0)) * 4;
  if (!readProperty(PropertyTagFrameDelay, value) || value.size() < offset + 4) return 75;
  std::uint32_t delay = 0;
  std::memcpy(&delay, value.data() + offset, 4);
  return static_cast<int>(delay) * 10;
}

int TdxGPImage::AnimationLoopCount() {
  Bytes value;
  if (!readProperty(PropertyTagLoopCount, value) || value.size() < 2) return 0;
  // Two bytes, the low one first. SetActiveFrame takes 0, also returned for a missing property, as
  // no limit.
  return value[0] | (value[1] << 8);
}

void TdxGPImage::SetActiveFrame(int AIndex) {
  int index = std::max(AIndex, 0);
  // Past the last frame the loop setting decides. bFalse stays on the last frame; bDefault starts
  // over until the file's loop count is reached; any other value starts over without end. With
  // three frames and the count used up, asking for 3 gives 2. A frame count of 0 leaves the index
  // as it is.
  const int count = AnimationFrameCount();
  if (count > 0 && index >= count) {
    const int loops = AnimationLoopCount();
    const bool hasLoopCount = loops > 0;
    if (FAnimationLoop == TdxDefaultBoolean::bFalse ||
        (FAnimationLoop == TdxDefaultBoolean::bDefault && hasLoopCount && FAnimationLoopIndex >= loops)) {
      index = count - 1;
    } else {
      index = 0;
      if (FAnimationLoop == TdxDefaultBoolean::bDefault && hasLoopCount) ++FAnimationLoopIndex;
    }
  }
  // No notice for an unchanged frame; TimerHandler takes this case as the end of the animation.
  if (index != FActiveFrame) {
    InternalSelectActiveFrame(index);
    Changed(this);
  }
}

void TdxGPImage::InternalSelectActiveFrame(int AIndex) {
  // Remembered even without a handle, and applied when one is made.
  FActiveFrame = AIndex;
  if (!FHandle) return;
  UINT count = 0;
  if (GdipImageGetFrameDimensionsCount(FHandle, &count) != Ok || count != 1) return;
  GUID dimension{};
  GdipImageGetFrameDimensionsList(FHandle, &dimension, 1);
  // An index the picture lacks falls back to the first frame. Errors are not raised, so a kept
  // index cannot make decoding fail.
  if (GdipImageSelectActiveFrame(FHandle, &dimension, UINT(AIndex)) != Ok && AIndex != 0)
    GdipImageSelectActiveFrame(FHandle, &dimension, 0);
}

bool TdxGPImage::Animation() const { return FAnimationController && FAnimationController->IsTimerActive(); }

void TdxGPImage::SetAnimation(bool AValue) {
  if (AValue == Animation()) return;
  if (AValue) {
    // The controller may exist while its timer is off, as during a step in TimerHandler; it must
    // not be replaced then.
    if (FAnimationController || AnimationFrameCount() < 2) return;
    FAnimationController.reset(ImageAnimationControllerClass(this));
    FAnimationController->StartAnimation();
  } else {
    StopAnimation();
  }
}

void TdxGPImage::StopAnimation() { FAnimationController.reset(); }

// --- descendants -------------------------------------------------------------------------------------------

void TdxPNGImage::SaveToStream(rtl::TStream* AStream) {
  // Writes PNG whatever format was loaded, so a JPEG picture is encoded anew.
  SaveToStreamByCodec(AStream, TdxImageDataFormat::dxImagePng);
}

void TdxSmartGlyph::CreateHandleFromBitmap(ui::TBitmap* ABitmap) {
  // Has to be set before the base method, which stores the pixels and makes those of the key
  // colour transparent.
  ImageData().FTransparent = true;
  TdxSmartImage::CreateHandleFromBitmap(ABitmap);
}

bool TdxSmartGlyph::IsBitmapStream(rtl::TStream* AStream) { return TdxSmartGlyphDataHelper::IsBitmapStream(AStream); }

bool TdxGPImage::IsBitmapStream(rtl::TStream* AStream) { return TdxGPImageDataHelper::IsBitmapStream(AStream); }

namespace {

// Reads a bitmap file header where the stream stands; false when fewer than
// 14 bytes remain (nothing is consumed then).
bool readFileHeader(rtl::TStream* AStream, std::uint8_t (&AHeader)[14]) {
  if (AStream->Remaining() < 14) return false;
  AStream->ReadBuffer(AHeader, 14);
  return true;
}

}  // namespace

bool TdxGPImageDataHelper::IsBitmapStream(rtl::TStream* AStream) {
  std::uint8_t header[14];
  if (!readFileHeader(AStream, header)) return false;
  // Only a look ahead: the position is restored so that the bitmap can be loaded from its header.
  AStream->Seek(-14, rtl::soCurrent);
  return header[0] == 'B' && header[1] == 'M';
}

bool TdxSmartGlyphDataHelper::IsBitmapStream(rtl::TStream* AStream) {
  if (TdxGPImageDataHelper::IsBitmapStream(AStream)) return true;
  // A bitmap may also follow a four byte length. It is accepted if the file size at offset 2 of
  // its header equals that length. On success the stream stays just before BM, past the length,
  // where CreateHandleFromImageData starts loading; otherwise it goes back all 18 bytes.
  if (AStream->Remaining() < 4 + 14) return false;
  const std::uint32_t length = AStream->ReadUInt32();
  std::uint8_t header[14];
  AStream->ReadBuffer(header, 14);
  std::uint32_t fileSize = 0;
  std::memcpy(&fileSize, header + 2, 4);
  const bool found = header[0] == 'B' && header[1] == 'M' && fileSize == length;
  AStream->Seek(found ? -14 : -18, rtl::soCurrent);
  return found;
}

// --- canvas drawing of images (declared with the canvas) ------------------------------------------------------

void TdxGPCanvas::Draw(TdxGPImage* AImage, const ui::TRect& ADestRect, std::uint8_t AAlpha) {
  Draw(AImage, ADestRect, AImage->ClientRect(), AAlpha);
}

void TdxGPCanvas::Draw(TdxGPImage* AImage, const ui::TRect& ADestRect, const ui::TRect& ASourceRect,
                       std::uint8_t AAlpha) {
  GpImage* image = AImage->Handle();
  if (image) dxGpDrawImage(FHandle, ADestRect, ASourceRect, nullptr, AAlpha, image);
}

void TdxGPCanvas::DrawBitmap(ui::TBitmap* ABitmap, const ui::TRect& ADestRect, std::uint8_t AAlpha) {
  if (ABitmap->Empty()) return;
  auto image = ui::OwnedObject<TdxGPImage>(TdxGPImage::CreateFromBitmap(ABitmap));
  Draw(image.get(), ADestRect, AAlpha);
}

// --- registration ------------------------------------------------------------------------------------------------

win::UINT dxImageClipboardFormat(TdxImageDataFormat AFormat) {
  return smartImageUnitState().clipboardFormats[static_cast<std::size_t>(AFormat)];
}

void dxGDIPlusClassesUnitStart() {
  SmartImageUnitState& state = smartImageUnitState();
  // A second start must not register the classes and file formats again.
  if (state.started) return;
  state.started = true;
  ImageAnimationControllerClass = &createTimerController;
  // Without GDI+ no class or format is registered, but started stays true, so stop still puts the
  // controller factory back.
  if (!CheckGdiPlus(false)) return;
  CheckImageCodecs();
  rtl::RegisterClasses({&TdxPNGImage::classInfo(), &TdxSmartImage::classInfo()});
  state.clipboardFormats[static_cast<std::size_t>(TdxImageDataFormat::dxImageBitmap)] = win::CF_BITMAP;
  struct Row {
    const char16_t* extension;
    const char16_t* description;
    const rtl::ClassInfo& cls;
    const char16_t* clipboardFormat;
    const CLSID& decoder;
    TdxImageDataFormat format;
  };
  const Row rows[] = {
      {u"TIFF", u"TIFF graphics from Kestrune", TdxSmartImage::classInfo(), u"TIFF", TIFFDecoder,
       TdxImageDataFormat::dxImageTiff},
      {u"TIF", u"TIFF graphics from Kestrune", TdxSmartImage::classInfo(), u"TIFF", TIFFDecoder,
       TdxImageDataFormat::dxImageTiff},
      {u"GIF", u"GIF graphics from Kestrune", TdxSmartImage::classInfo(), u"GIF", GIFDecoder,
       TdxImageDataFormat::dxImageGif},
      {u"JPEG", u"JPEG graphics from Kestrune", TdxSmartImage::classInfo(), u"JPEG", JPEGDecoder,
       TdxImageDataFormat::dxImageJpeg},
      {u"JPG", u"JPEG graphics from Kestrune", TdxSmartImage::classInfo(), u"JPEG", JPEGDecoder,
       TdxImageDataFormat::dxImageJpeg},
      {u"PNG", u"PNG graphics from Kestrune", TdxPNGImage::classInfo(), u"PNG", PNGDecoder,
       TdxImageDataFormat::dxImagePng},
  };
  for (const Row& row : rows) {
    // A missing decoder leaves the extension unregistered and adds no clipboard format for the
    // row.
    if (!IsCodecIDValid(row.decoder)) continue;
    ui::TPicture::RegisterFileFormat(row.extension, row.description, ui::TGraphicClass(row.cls));
    // Rows for the same format, such as TIFF and TIF, share a clipboard name and get the same id,
    // so writing the entry twice changes nothing.
    state.clipboardFormats[static_cast<std::size_t>(row.format)] = win::RegisterClipboardFormatW(row.clipboardFormat);
  }
}

void dxGDIPlusClassesUnitStop() {
  SmartImageUnitState& state = smartImageUnitState();
  if (!state.started) return;
  state.started = false;
  dxGpFreeSharedObjects();
  for (const rtl::ClassInfo* cls : {&TdxGPImage::classInfo(), &TdxSmartImage::classInfo(), &TdxPNGImage::classInfo()})
    ui::TPicture::UnregisterGraphicClass(ui::TGraphicClass(*cls));
  rtl::UnRegisterClasses({&TdxPNGImage::classInfo(), &TdxSmartImage::classInfo()});
  // From here dxImageClipboardFormat gives zero for every format, and IsSupportClipboardFormat
  // refuses them.
  state.clipboardFormats = {};
  ImageAnimationControllerClass = &createBaseController;
}

}  // namespace core
