/*
 * Gives graphics their shared change tracking and file handling, keeps a program-wide table from
 * file extensions to graphic classes, and lets a picture hold one graphic of whichever class fits
 * the data. A load reads the source into memory, detects the format from the bytes, asks the table
 * for a class, lets a new instance load itself and then hands it to adopt. The held graphic
 * reports its changes to the picture, which passes them on to its own listener. A mutex guards the
 * table, while graphics and pictures have no locking here.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <mutex>

#include "platform/gdiplus/codecs/codecs.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/images.h"
#include "platform/ui/impl/metafile_reader.h"
#include "platform/ui/metafile.h"

namespace ui {

// ---- TGraphic -----------------------------------------------------------------------------

void TGraphic::SetSize(int width, int height) {
  SetWidth(width);
  SetHeight(height);
}

// Setting the value it already has does nothing, so neither the modified flag nor OnChange is
// touched.
void TGraphic::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Changed(this);
}

// True takes the full Changed path and so also fires OnChange; false only clears the flag,
// silently.
void TGraphic::SetModified(bool value) {
  if (value)
    Changed(this);
  else
    modified_ = false;
}

// The flag is set before the event, so a handler already sees the graphic as modified and may
// clear it again.
void TGraphic::Changed(rtl::TObject*) {
  modified_ = true;
  if (onChange_) onChange_(this);
}

void TGraphic::Changing(rtl::TObject*) {
  if (onChanging_) onChanging_(this);
}

void TGraphic::ReadData(rtl::TStream* stream) { LoadFromStream(stream); }
void TGraphic::WriteData(rtl::TStream* stream) { SaveToStream(stream); }

void TGraphic::DefineProperties(rtl::TFiler* filer) {
  TInterfacedPersistent::DefineProperties(filer);
  // The last argument is the condition for writing: an empty graphic stores no Data property.
  filer->DefineBinaryProperty(
      u"Data", [this](rtl::TStream* s) { ReadData(s); }, [this](rtl::TStream* s) { WriteData(s); },
      !Empty());
}

void TGraphic::LoadFromFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmCreate);
  SaveToStream(&stream);
}

// ---- the file-format registry ------------------------------------------------------------

namespace {

// Registration and lookup both normalise through here, so ".JPG" and "jpg" meet as "jpg". One
// leading dot is dropped, and only A to Z are lowered ('J' is 74, plus 32 gives 106, 'j').
String lowerExtension(const String& extension) {
  String ext = extension;
  if (!ext.empty() && ext.front() == u'.') ext.erase(0, 1);
  for (auto& c : ext)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return ext;
}

struct FormatRegistry {
  std::mutex lock;
  std::vector<TFileFormat> formats;  // later entries win

  // The built-in formats go in first, so a later registration of the same extension overrides
  // them.
  FormatRegistry() {
    formats = {
        {u"bmp", u"Bitmaps", TGraphicClass::of<TBitmap>()},
        {u"ico", u"Icons", TGraphicClass::of<TIcon>()},
        {u"png", u"Portable Network Graphics", TGraphicClass::of<TPngImage>()},
        {u"jpeg", u"JPEG Image File", TGraphicClass::of<TJPEGImage>()},
        {u"jpg", u"JPEG Image File", TGraphicClass::of<TJPEGImage>()},
        {u"jpe", u"JPEG Image File", TGraphicClass::of<TJPEGImage>()},
        {u"jfif", u"JPEG Image File", TGraphicClass::of<TJPEGImage>()},
        {u"wmf", u"Metafiles", TGraphicClass::of<TMetafile>()},
        {u"emf", u"Enhanced Metafiles", TGraphicClass::of<TMetafile>()},
    };
  }
};

// Built on the first call, so code that registers formats during program start does not depend on
// initialisation order.
FormatRegistry& registry() {
  static FormatRegistry r;
  return r;
}

// The extension that stands for a format found by its first bytes.
const char16_t* extensionOfFormat(gdiplus::codecs::FileFormat format) {
  using gdiplus::codecs::FileFormat;
  switch (format) {
    case FileFormat::Bmp: return u"bmp";
    case FileFormat::Ico: return u"ico";
    case FileFormat::Png: return u"png";
    case FileFormat::Jpeg: return u"jpg";
    // The built-in table has no entry for gif or tif, so these two yield a class only once one has
    // been registered.
    case FileFormat::Gif: return u"gif";
    case FileFormat::Tiff: return u"tif";
    default: return nullptr;
  }
}

}  // namespace

void TPicture::RegisterFileFormat(const String& extension, const String& description,
                                  TGraphicClass graphicClass) {
  // A null class must not get in, because UnregisterGraphicClass dereferences the class of each
  // entry.
  if (!graphicClass) return;
  FormatRegistry& r = registry();
  std::lock_guard guard(r.lock);
  // Duplicates are kept rather than replaced; removing the newer class brings the older entry back
  // into effect.
  r.formats.push_back({lowerExtension(extension), description, graphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass) {
  FormatRegistry& r = registry();
  std::lock_guard guard(r.lock);
  // Descendants of the class go too, along with every extension registered for them.
  std::erase_if(r.formats, [&](const TFileFormat& f) { return f.GraphicClass->InheritsFrom(graphicClass.get()); });
}

// Returns a copy made under the lock, so callers can walk it while others register formats.
std::vector<TFileFormat> TPicture::FileFormats() {
  FormatRegistry& r = registry();
  std::lock_guard guard(r.lock);
  return r.formats;
}

TGraphicClass TPicture::GraphicClassOfExtension(const String& extension) {
  const String ext = lowerExtension(extension);
  FormatRegistry& r = registry();
  std::lock_guard guard(r.lock);
  // Walks from the newest entry back, which is what makes later registrations win.
  for (auto it = r.formats.rbegin(); it != r.formats.rend(); ++it)
    if (it->Extension == ext) return it->GraphicClass;
  return nullptr;
}

// Metafiles are tested first, then the codecs' signatures. The result is null when the bytes are
// unknown or no class is registered. The lock is taken inside GraphicClassOfExtension; holding it
// here as well would deadlock, as the mutex is not recursive.
TGraphicClass TPicture::GraphicClassOfData(const std::uint8_t* data, std::size_t size) {
  bool enhanced = false;
  if (impl::LooksLikeMetafile(data, size, &enhanced)) return GraphicClassOfExtension(enhanced ? u"emf" : u"wmf");
  const char16_t* ext = extensionOfFormat(gdiplus::codecs::detectFormat({data, size}));
  return ext ? GraphicClassOfExtension(ext) : nullptr;
}

// ---- TPicture --------------------------------------------------------------------------------

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Changed(rtl::TObject*) {
  if (onChange_) onChange_(this);
}

// Takes ownership of the graphic, or empties the picture on null. The listener is attached and the
// graphic stored before Changed runs, so handlers already see the new one.
void TPicture::adopt(TGraphic* graphic) {
  OwnedObject<TGraphic> owned(graphic);
  if (owned) owned->SetOnChange(TNotifyEvent::bind<&TPicture::Changed>(this));
  graphic_ = std::move(owned);
  Changed(this);
}

void TPicture::SetGraphic(TGraphic* value) {
  if (value == graphic_.get()) return;
  if (!value) {
    adopt(nullptr);
    return;
  }
  // The caller keeps its object; the picture gets a copy of the same run-time class. The copy is
  // complete before adopt, so an Assign that throws leaves the current graphic in place.
  OwnedObject<TGraphic> copy(static_cast<TGraphic*>(value->ClassType()->Create()));
  copy->Assign(value);
  adopt(copy.release());
}

// Never answers null: an empty picture, or one holding another kind such as an icon, is given a
// new bitmap, and the former graphic is dropped.
TBitmap* TPicture::Bitmap() {
  if (!graphic_ || !graphic_->Is<TBitmap>()) adopt(rtl::Create<TBitmap>());
  return static_cast<TBitmap*>(graphic_.get());
}

void TPicture::SetBitmap(TBitmap* value) { SetGraphic(value); }

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromStream(rtl::TStream* stream) {
  rtl::TBytesStream data(rtl::ReadAllBytes(*stream));
  const rtl::TBytes& bytes = data.Bytes();
  TGraphicClass cls = GraphicClassOfData(bytes.data(), std::size_t(data.Size()));
  // A stream has no name to fall back on, so unrecognised bytes end here with the current graphic
  // untouched.
  if (!cls) throw EInvalidGraphic(u"Unsupported stream format");
  OwnedObject<TGraphic> graphic(cls.Create());
  graphic->LoadFromStream(&data);
  adopt(graphic.release());
}

void TPicture::LoadFromFile(const String& fileName) {
  rtl::TFileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  rtl::TBytesStream data(rtl::ReadAllBytes(file));
  // The contents decide; the extension serves formats the bytes do not
  // reveal.
  TGraphicClass cls = GraphicClassOfData(data.Bytes().data(), std::size_t(data.Size()));
  const std::size_t dot = fileName.find_last_of(u'.');
  const std::size_t slash = fileName.find_last_of(u'/');
  // A dot before the last slash belongs to a folder: "dir.v2/photo" has its dot at 3 and slash at
  // 6, giving no extension, while "a.b.PNG" gives "PNG".
  const String ext = dot == String::npos || (slash != String::npos && dot < slash) ? String() : fileName.substr(dot + 1);
  if (!cls) cls = GraphicClassOfExtension(ext);
  if (!cls) throw EInvalidGraphic(u"Unknown picture file extension (." + ext + u")");
  OwnedObject<TGraphic> graphic(cls.Create());
  graphic->LoadFromStream(&data);
  // Some graphics keep the file's bytes and decode them only when first
  // measured or drawn: a file that holds no picture (empty, cut short, other
  // bytes under a picture's extension) is refused here, by name, and the
  // picture held so far stays, instead of a picture that fails on every use.
  bool valid = false;
  String reason;
  try {
    valid = graphic->Width() > 0 && graphic->Height() > 0;
  } catch (const rtl::Exception& e) {
    // Kept for the error below; a graphic that merely measures zero leaves the reason empty.
    reason = u": " + e.Message();
  }
  if (!valid) throw EInvalidGraphic(u"The file " + fileName + u" holds no valid picture" + reason);
  adopt(graphic.release());
}

void TPicture::SaveToStream(rtl::TStream* stream) {
  if (graphic_) graphic_->SaveToStream(stream);
}

// Without a graphic no file is created at all.
void TPicture::SaveToFile(const String& fileName) {
  if (graphic_) graphic_->SaveToFile(fileName);
}

// Accepts another picture, a bare graphic or null, which clears; anything else is left to the base
// class. Graphics are copied through SetGraphic, and the picture's own events stay as they are.
void TPicture::Assign(rtl::TPersistent* source) {
  if (!source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(source)) {
    if (p != this) SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(g);
  } else {
    TInterfacedPersistent::Assign(source);
  }
}

// Lets a graphic be assigned from a picture by passing it the held graphic; an empty picture falls
// through to the base class.
void TPicture::AssignTo(rtl::TPersistent* dest) {
  if (graphic_ && dynamic_cast<TGraphic*>(dest)) {
    dest->Assign(graphic_.get());
    return;
  }
  TInterfacedPersistent::AssignTo(dest);
}

}  // namespace ui
