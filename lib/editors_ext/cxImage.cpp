/*
 * Keeps the list of graphic classes a picture can be made of, and turns stored values into
 * pictures and back. The list is built at the first request, grows by registration and lasts until
 * cxImageUnitStop; the lookup by name and the default class both read it. Loading skips a short
 * header if there is one and lets the chosen class read the rest, ending with an empty picture
 * when that fails. Saving writes the graphic's own stream without such a header.
 */
#include "lib/editors_ext/cxImage.h"

#include <cstring>
#include <memory>

#include "lib/core/dxCore.h"
#include "lib/core/dxDIBHelpers.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/images.h"
#include "platform/ui/metafile.h"

namespace editors_ext {

namespace {

// Null until the first request and again after cxImageUnitStop; a later request builds the list
// anew.
std::unique_ptr<std::vector<ui::TGraphicClass>> cxRegisteredGraphicClasses;

// The header a stored picture may start with: count 1, type 0x0100, then
// the length of what follows it.
constexpr std::size_t PictureHeaderSize = 8;

// All three fields have to fit, low byte first. A value of 108 bytes has a header if it starts
// with 01 00 00 01 64 00 00 00: count 1, type 0x0100, size 100, which is 108 - 8.
bool pictureHasHeader(const AnsiString& bytes) {
  if (bytes.size() < PictureHeaderSize) return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::uint16_t count = std::uint16_t(p[0] | (p[1] << 8));
  const std::uint16_t type = std::uint16_t(p[2] | (p[3] << 8));
  const std::uint32_t size = std::uint32_t(p[4]) | (std::uint32_t(p[5]) << 8) | (std::uint32_t(p[6]) << 16) |
                             (std::uint32_t(p[7]) << 24);
  return count == 1 && type == 0x0100 && size == bytes.size() - PictureHeaderSize;
}

void registerByName(const char16_t* name) {
  const rtl::ClassInfo* cls = rtl::GetClass(name);
  // A name that is not registered at this moment, or not a graphic's, is passed over silently.
  if (cls && cls->InheritsFrom(ui::TGraphic::classInfo())) RegisterGraphicClass(ui::TGraphicClass(*cls));
}

}  // namespace

const std::vector<ui::TGraphicClass>& GetRegisteredGraphicClasses() {
  if (!cxRegisteredGraphicClasses) {
    // Set before the first registration: RegisterGraphicClass calls back here while the pointer is
    // null and would never return.
    cxRegisteredGraphicClasses = std::make_unique<std::vector<ui::TGraphicClass>>();
    RegisterGraphicClass(ui::TGraphicClass::of<ui::TBitmap>());
    RegisterGraphicClass(ui::TGraphicClass::of<ui::TIcon>());
    RegisterGraphicClass(ui::TGraphicClass::of<ui::TMetafile>());
    registerByName(u"TdxPNGImage");
    registerByName(u"TdxSmartImage");
    RegisterGraphicClass(ui::TGraphicClass::of<ui::TJPEGImage>());
  }
  return *cxRegisteredGraphicClasses;
}

void RegisterGraphicClass(ui::TGraphicClass AGraphicClass) {
  if (!AGraphicClass) return;
  // Puts the standard classes in first, so an added class cannot take the front place, which is
  // the default.
  if (!cxRegisteredGraphicClasses) GetRegisteredGraphicClasses();
  auto& list = *cxRegisteredGraphicClasses;
  for (const ui::TGraphicClass& c : list)
    if (c.get() == AGraphicClass.get()) return;
  list.push_back(AGraphicClass);
}

// Letter case does not count. An unknown name gives null, which LoadPicture takes as a request for
// a bitmap.
ui::TGraphicClass GetGraphicClassByName(const String& AName) {
  const String name = rtl::AnsiUpperCase(AName);
  for (const ui::TGraphicClass& c : GetRegisteredGraphicClasses())
    if (rtl::AnsiUpperCase(c->ClassName()) == name) return c;
  return nullptr;
}

ui::TGraphicClass GetDefaultPictureGraphicClass() {
  const auto& list = GetRegisteredGraphicClasses();
  return list.empty() ? nullptr : list.front();
}

void LoadPicture(ui::TPicture* APicture, ui::TGraphicClass AGraphicClass, const rtl::Variant& AValue) {
  // Strings and one-dimensional arrays can hold picture bytes; another value, null included,
  // clears the picture.
  if (!rtl::VarIsStr(AValue) && !(rtl::VarIsArray(AValue) && rtl::VarArrayDimCount(AValue) == 1)) {
    APicture->Assign(nullptr);
    return;
  }
  const AnsiString bytes = core::dxVariantToAnsiString(AValue);
  rtl::TMemoryStream stream;
  // Fewer than 8 bytes are not written, so the stream stays empty and the picture is cleared
  // below.
  if (bytes.size() >= PictureHeaderSize) {
    stream.WriteBuffer(bytes.data(), rtl::Int64(bytes.size()));
    stream.SetPosition(pictureHasHeader(bytes) ? rtl::Int64(PictureHeaderSize) : 0);
  }
  if (stream.Size() == 0) {
    APicture->Assign(nullptr);
    return;
  }
  try {
    if (!AGraphicClass) {
      APicture->Bitmap()->LoadFromStream(&stream);
      return;
    }
    ui::OwnedObject<ui::TGraphic> graphic(AGraphicClass.Create());
    graphic->LoadFromStream(&stream);
    // A class that decodes on first use (the smart images) decodes now, so
    // that a stream it cannot read fails here and not at every paint.
    graphic->Empty();
    // An equal graphic stays in place, so loading the same value again does not replace it.
    if (!core::dxGraphicIsEquals(graphic.get(), APicture->Graphic())) APicture->SetGraphic(graphic.get());
  } catch (const std::exception&) {
    // A stream the class cannot read is no picture.
    APicture->Assign(nullptr);
  }
}

AnsiString SavePicture(ui::TPicture* APicture) {
  ui::TGraphic* graphic = APicture ? APicture->Graphic() : nullptr;
  // No picture, no graphic and an empty graphic all save as an empty string.
  if (!graphic || graphic->Empty()) return {};
  rtl::TMemoryStream stream;
  graphic->SaveToStream(&stream);
  stream.SetPosition(0);
  const rtl::TBytes saved = rtl::ReadAllBytes(stream);
  return AnsiString(saved.begin(), saved.end());
}

void cxImageUnitStop() { cxRegisteredGraphicClasses.reset(); }

}  // namespace editors_ext
