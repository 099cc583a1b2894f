/*
 * Moves text and graphics between the program and the system clipboard. Saving turns a graphic
 * into bytes and those into a movable global block, paired with the format it is offered under;
 * loading copies the block out, checks it and feeds it to the graphic's stream reader. Assign asks
 * the source graphic for its block, while AssignTo walks the clipboard's formats in order and
 * takes the first one a graphic class can read. The open count is shared state: a method that
 * needs the clipboard open brackets its work with Open and Close, and so nests inside a caller
 * that already holds it.
 */
#include "platform/ui/clipbrd.h"

#include <cstring>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/images.h"
#include "platform/ui/metafile.h"
#include "platform/win/clipboard.h"
#include "platform/win/constants.h"

namespace ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Registering a name again yields the id it already has, so this can run at every use without a
// cache.
win::UINT clipRegistered(const char16_t* name) { return win::RegisterClipboardFormatW(name); }

// Copies the block out, so the bytes stay usable after the clipboard is closed. GlobalSize may
// report more than was asked for at allocation, so readers must put up with trailing bytes.
Bytes clipBlockBytes(win::HANDLE data) {
  auto h = static_cast<win::HGLOBAL>(data);
  const std::size_t size = win::GlobalSize(h);
  const auto* p = static_cast<const std::uint8_t*>(win::GlobalLock(h));
  if (!p) throw EInvalidGraphic(u"Invalid clipboard data");
  Bytes bytes(p, p + size);
  win::GlobalUnlock(h);
  return bytes;
}

// The caller owns the new block until SetClipboardData accepts it; from then on it belongs to the
// system.
win::HANDLE clipNewBlock(const Bytes& bytes) {
  win::HGLOBAL h = win::GlobalAlloc(win::GMEM_MOVEABLE, bytes.size());
  if (!bytes.empty()) {
    std::memcpy(win::GlobalLock(h), bytes.data(), bytes.size());
    win::GlobalUnlock(h);
  }
  return h;
}

// Cut to Size(), so that spare room in the stream's buffer does not reach the clipboard.
Bytes clipStreamBytes(TGraphic* graphic) {
  rtl::TBytesStream stream;
  graphic->SaveToStream(&stream);
  const rtl::TBytes& b = stream.Bytes();
  return Bytes(b.begin(), b.begin() + std::ptrdiff_t(stream.Size()));
}

// The bytes get a stream of their own, so `data` may point into the middle of a larger block, as
// it does when a class name comes first.
void clipLoadBytes(TGraphic* graphic, const std::uint8_t* data, std::size_t size) {
  rtl::TBytesStream stream(rtl::TBytes(data, data + size));
  graphic->LoadFromStream(&stream);
}

// Little-endian and free of alignment: 28 00 00 00 gives 40. The caller makes sure that four bytes
// are there.
std::uint32_t clipLe32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
         (std::uint32_t(b[at + 3]) << 24);
}

// A DIB becomes a BMP file: the 14-byte file header, whose pixel offset
// counts the header, the masks and the colour table the DIB carries.
Bytes clipDibToBmpFile(const Bytes& dib) {
  // The fields read below reach up to byte 35, so the 40-byte header must be complete first.
  if (dib.size() < 40) throw EInvalidGraphic(u"Bitmap image is not valid");
  const std::uint32_t headerSize = clipLe32(dib, 0);
  if (headerSize < 40 || headerSize > dib.size()) throw EInvalidGraphic(u"Bitmap image is not valid");
  const unsigned bpp = dib[14] | (dib[15] << 8);
  const std::uint32_t compression = clipLe32(dib, 16);
  const std::uint32_t colorsUsed = clipLe32(dib, 32);
  std::uint64_t extra = 0;
  // Only a 40-byte header is followed by separate masks, 12 or 16 bytes of them; a longer header
  // counts its masks in headerSize.
  if (headerSize == 40 && compression == 3) extra = 12;
  if (headerSize == 40 && compression == 6) extra = 16;
  // A colour count of 0 means the full table here: 8 bits a pixel give 256 entries of 4 bytes, so
  // the pixels start at 14 + 40 + 1024 = 1078.
  if (bpp <= 8) {
    const std::uint32_t full = bpp ? std::uint32_t(1) << bpp : 0;
    if (colorsUsed > full) throw EInvalidGraphic(u"Bitmap image is not valid");
    extra += std::uint64_t(colorsUsed ? colorsUsed : full) * 4;
  } else if (colorsUsed <= 256) {
    extra += std::uint64_t(colorsUsed) * 4;
  } else {
    throw EInvalidGraphic(u"Bitmap image is not valid");
  }
  // Summed in 64 bits, so that the comparison with the real size cannot be upset by a wrapped
  // value.
  const std::uint64_t offset = 14 + std::uint64_t(headerSize) + extra;
  if (offset > 14 + dib.size()) throw EInvalidGraphic(u"Bitmap image is not valid");
  Bytes file;
  file.reserve(dib.size() + 14);
  const std::uint32_t total = std::uint32_t(dib.size() + 14);
  // Signature, file size, four zero bytes and pixel offset, the numbers little-endian: an offset
  // of 1078 is written 36 04 00 00.
  const std::uint8_t head[14] = {'B', 'M', std::uint8_t(total), std::uint8_t(total >> 8), std::uint8_t(total >> 16),
                                 std::uint8_t(total >> 24), 0, 0, 0, 0, std::uint8_t(offset), std::uint8_t(offset >> 8),
                                 std::uint8_t(offset >> 16), std::uint8_t(offset >> 24)};
  file.insert(file.end(), head, head + 14);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

}  // namespace

win::UINT CF_PICTURE() { return clipRegistered(u"Picture"); }
win::UINT CF_PNG() { return clipRegistered(u"PNG"); }
win::UINT CF_JPEG() { return clipRegistered(u"JFIF"); }

TGraphicClass PictureFormatClass(const std::uint8_t* data, std::size_t size, std::size_t* streamOffset) {
  // Also keeps `size - 4` below from wrapping.
  if (!data || size < 4) return nullptr;
  const std::uint32_t length = std::uint32_t(data[0]) | (std::uint32_t(data[1]) << 8) |
                               (std::uint32_t(data[2]) << 16) | (std::uint32_t(data[3]) << 24);
  // The length is compared with what is left after the prefix: a block of 20 bytes can hold a name
  // of at most 16. A name that fills the block passes, with an empty stream behind it.
  if (length == 0 || length > kMaxPictureClassNameBytes || length > size - 4) return nullptr;
  const String name = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 4), length));
  // The picture formats' classes first: not every graphic class is in the
  // class registry.
  const rtl::ClassInfo* cls = nullptr;
  for (const TFileFormat& f : TPicture::FileFormats())
    if (f.GraphicClass->ClassName() == name) cls = f.GraphicClass.get();
  if (!cls) cls = rtl::GetClass(name);
  // The name comes from outside and may match any registered class, so only descendants of
  // TGraphic pass, and TGraphic itself does not.
  if (!cls || !cls->InheritsFrom(&TGraphic::classInfo()) || cls == &TGraphic::classInfo()) return nullptr;
  if (streamOffset) *streamOffset = 4 + length;
  return TGraphicClass(*cls);
}

// ---- graphics' clipboard forms ---------------------------------------------------------------

void TGraphic::SaveToClipboardFormat(win::UINT& format, win::HANDLE& data) {
  // Writes the layout PictureFormatClass reads. A ten-byte name starts the block with 0A 00 00 00,
  // and the graphic's stream then begins at offset 14.
  const std::string name = rtl::StringToUtf8(ClassName());
  Bytes bytes;
  const std::uint32_t n = std::uint32_t(name.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(n >> (8 * i)));
  bytes.insert(bytes.end(), name.begin(), name.end());
  const Bytes stream = clipStreamBytes(this);
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  format = CF_PICTURE();
  data = clipNewBlock(bytes);
}

void TGraphic::LoadFromClipboardFormat(win::UINT format, win::HANDLE data) {
  if (format != CF_PICTURE()) throw EInvalidGraphic(u"Unsupported clipboard format");
  const Bytes bytes = clipBlockBytes(data);
  std::size_t offset = 0;
  TGraphicClass cls = PictureFormatClass(bytes.data(), bytes.size(), &offset);
  // The class must be exactly this object's, not just a related one, because the stream was
  // written by the class named in the block.
  if (!cls || cls.get() != ClassType()) throw EInvalidGraphic(u"Unsupported clipboard format");
  clipLoadBytes(this, bytes.data() + offset, bytes.size() - offset);
}

void TBitmap::SaveToClipboardFormat(win::UINT& format, win::HANDLE& data) {
  Bytes file = clipStreamBytes(this);
  // A stream under 14 bytes is padded, so that `begin() + 14` stays inside the vector; the block
  // is then empty.
  if (file.size() < 14) file.resize(14);
  format = win::CF_DIB;
  data = clipNewBlock(Bytes(file.begin() + 14, file.end()));
}

void TBitmap::LoadFromClipboardFormat(win::UINT format, win::HANDLE data) {
  // CF_BITMAP hands over a GDI bitmap handle instead of a memory block, so its pixels are captured
  // and clipBlockBytes is not used.
  if (format == win::CF_BITMAP) {
    const gdi::ImageBGRA image = gdi::CaptureBitmap(static_cast<gdi::HBITMAP>(data));
    if (image.width <= 0 || image.height <= 0) throw EInvalidGraphic(u"Bitmap image is not valid");
    AssignImage(image, false);
    return;
  }
  if (format != win::CF_DIB) throw EInvalidGraphic(u"Unsupported clipboard format");
  // CF_DIB lacks the file header that saving cut off; it is rebuilt because the stream reader gets
  // a whole BMP file.
  const Bytes file = clipDibToBmpFile(clipBlockBytes(data));
  clipLoadBytes(this, file.data(), file.size());
}

// The block is the bare file, without the class name that TGraphic's own form puts first, so
// loading needs no offset.
void TPngImage::SaveToClipboardFormat(win::UINT& format, win::HANDLE& data) {
  format = CF_PNG();
  data = clipNewBlock(clipStreamBytes(this));
}

void TPngImage::LoadFromClipboardFormat(win::UINT format, win::HANDLE data) {
  if (format != CF_PNG()) throw EInvalidGraphic(u"Unsupported clipboard format");
  const Bytes bytes = clipBlockBytes(data);
  clipLoadBytes(this, bytes.data(), bytes.size());
}

void TJPEGImage::SaveToClipboardFormat(win::UINT& format, win::HANDLE& data) {
  format = CF_JPEG();
  data = clipNewBlock(clipStreamBytes(this));
}

void TJPEGImage::LoadFromClipboardFormat(win::UINT format, win::HANDLE data) {
  if (format != CF_JPEG()) throw EInvalidGraphic(u"Unsupported clipboard format");
  const Bytes bytes = clipBlockBytes(data);
  clipLoadBytes(this, bytes.data(), bytes.size());
}

void TMetafile::SaveToClipboardFormat(win::UINT& format, win::HANDLE& data) {
  format = Enhanced() ? win::CF_ENHMETAFILE : win::CF_METAFILEPICT;
  data = clipNewBlock(Data());
}

void TMetafile::LoadFromClipboardFormat(win::UINT format, win::HANDLE data) {
  if (format != win::CF_ENHMETAFILE && format != win::CF_METAFILEPICT)
    throw EInvalidGraphic(u"Unsupported clipboard format");
  const Bytes bytes = clipBlockBytes(data);
  // The block's kind must be the format's.
  const bool emf = bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
  // Any block that does not start with 01 00 00 00 passes under CF_METAFILEPICT and is left to the
  // stream reader to judge.
  if (emf != (format == win::CF_ENHMETAFILE)) throw EInvalidGraphic(u"Metafile is not valid");
  clipLoadBytes(this, bytes.data(), bytes.size());
}

// ---- TClipboard ------------------------------------------------------------------------------

void TClipboard::Open() {
  // Only the outermost Open takes the system clipboard. The count rises after success, so an Open
  // that throws must not be paired with a Close.
  if (openCount_ == 0 && !win::OpenClipboard(nullptr)) throw rtl::Exception(u"Cannot open clipboard");
  ++openCount_;
}

void TClipboard::Close() {
  // A Close too many is ignored, which keeps the count from going below zero.
  if (openCount_ == 0) return;
  if (--openCount_ == 0) win::CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  win::EmptyClipboard();
  Close();
}

bool TClipboard::HasFormat(win::UINT format) { return win::IsClipboardFormatAvailable(format) != 0; }

int TClipboard::FormatCount() { return win::CountClipboardFormats(); }

// The system only gives the format after a known one, starting from 0, so index 2 takes three
// steps. An index past the end, or a negative one, answers 0.
win::UINT TClipboard::Formats(int index) {
  Open();
  win::UINT f = 0;
  for (int i = 0; i <= index; ++i) {
    f = win::EnumClipboardFormats(f);
    if (!f) break;
  }
  Close();
  return f;
}

String TClipboard::AsText() {
  String text;
  Open();
  if (win::HANDLE h = win::GetClipboardData(win::CF_UNICODETEXT)) {
    const Bytes b = clipBlockBytes(h);
    // The block may be longer than its text, so reading stops at the first zero unit; an odd last
    // byte is left out.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
      const char16_t c = char16_t(b[i] | (b[i + 1] << 8));
      if (!c) break;
      text.push_back(c);
    }
  }
  Close();
  return text;
}

void TClipboard::SetAsText(const String& value) {
  // One zero unit more than the text ends it: two characters make six bytes.
  Bytes b((value.size() + 1) * 2, 0);
  std::memcpy(b.data(), value.data(), value.size() * 2);
  Open();
  win::EmptyClipboard();
  win::SetClipboardData(win::CF_UNICODETEXT, clipNewBlock(b));
  Close();
}

void TClipboard::Assign(rtl::TPersistent* source) {
  TGraphic* graphic = nullptr;
  if (auto* p = dynamic_cast<TPicture*>(source))
    graphic = p->Graphic();
  else if (auto* g = dynamic_cast<TGraphic*>(source))
    graphic = g;
  else {
    rtl::TPersistent::Assign(source);
    return;
  }
  win::UINT format = 0;
  win::HANDLE data = nullptr;
  // Saved before the clipboard is opened, so a graphic that throws here leaves the old contents in
  // place.
  if (graphic && !graphic->Empty()) graphic->SaveToClipboardFormat(format, data);
  Open();
  win::EmptyClipboard();
  // Only a block the system refused is still ours to free.
  if (data && !win::SetClipboardData(format, data)) win::GlobalFree(static_cast<win::HGLOBAL>(data));
  Close();
}

namespace {

// What a clipboard format becomes: the graphic class reading it (null when
// none of ours does).
TGraphicClass clipClassOfFormat(win::UINT format) {
  // CF_PICTURE is not decided here, since its class depends on the block; the callers look into it
  // themselves.
  if (format == win::CF_DIB) return TGraphicClass::of<TBitmap>();
  if (format == CF_PNG()) return TGraphicClass::of<TPngImage>();
  if (format == CF_JPEG()) return TGraphicClass::of<TJPEGImage>();
  if (format == win::CF_ENHMETAFILE || format == win::CF_METAFILEPICT) return TGraphicClass::of<TMetafile>();
  return nullptr;
}

}  // namespace

bool TClipboard::readPicture(TPicture* picture) {
  Open();
  // Closes on every way out, exceptions from a loader included, so the open count stays right.
  struct Closer {
    TClipboard* c;
    ~Closer() { c->Close(); }
  } closer{this};
  for (win::UINT f = win::EnumClipboardFormats(0); f; f = win::EnumClipboardFormats(f)) {
    TGraphicClass cls = clipClassOfFormat(f);
    win::HANDLE h = nullptr;
    // The block is read here only to learn its class. An unknown name leaves `cls` null, and the
    // search goes on with the next format.
    if (f == CF_PICTURE()) {
      h = win::GetClipboardData(f);
      if (!h) continue;
      const Bytes bytes = clipBlockBytes(h);
      cls = PictureFormatClass(bytes.data(), bytes.size(), nullptr);
    }
    if (!cls) continue;
    if (!h) h = win::GetClipboardData(f);
    if (!h) continue;
    OwnedObject<TGraphic> graphic(cls.Create());
    // Bad data ends the search with an exception instead of trying the next format. The picture is
    // set only after a complete load.
    graphic->LoadFromClipboardFormat(f, h);
    picture->SetGraphic(graphic.get());
    return true;
  }
  return false;
}

bool TClipboard::HasPicture() {
  Open();
  bool found = false;
  // Walks the formats as readPicture does but loads no graphic, so a true answer does not promise
  // that the data is good.
  for (win::UINT f = win::EnumClipboardFormats(0); f && !found; f = win::EnumClipboardFormats(f)) {
    if (clipClassOfFormat(f)) {
      found = true;
    } else if (f == CF_PICTURE()) {
      if (win::HANDLE h = win::GetClipboardData(f)) {
        const Bytes bytes = clipBlockBytes(h);
        found = bool(PictureFormatClass(bytes.data(), bytes.size(), nullptr));
      }
    }
  }
  Close();
  return found;
}

void TClipboard::AssignTo(rtl::TPersistent* dest) {
  if (auto* p = dynamic_cast<TPicture*>(dest)) {
    if (!readPicture(p)) throw EInvalidGraphic(u"Unsupported clipboard format");
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(dest)) {
    // The clipboard's graphic may be of another class than the destination, so it is read into a
    // picture and the destination's Assign takes it from there.
    TPicture picture;
    if (!readPicture(&picture)) throw EInvalidGraphic(u"Unsupported clipboard format");
    g->Assign(picture.Graphic());
    return;
  }
  rtl::TPersistent::AssignTo(dest);
}

TClipboard* Clipboard() {
  // Made at the first call and never deleted, so it can still be used while the program shuts
  // down.
  static TClipboard* clipboard = new TClipboard;
  return clipboard;
}

}  // namespace ui
