#pragma once
// Picture storage shared by the image and BLOB editors: the graphic classes a
// stored picture may be read as, and the conversions between a picture and
// its stored value (the graphic's own stream, optionally after an 8-byte
// header that is recognised on reading and never written).
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/ui/graphic.h"

namespace editors_ext {

using rtl::String;
using AnsiString = std::string;

// Built on first use: TBitmap, TIcon, TMetafile, then TdxPNGImage and
// TdxSmartImage when the class registry knows them by name at that moment,
// then TJPEGImage.
const std::vector<ui::TGraphicClass>& GetRegisteredGraphicClasses();
// Appends a class the list does not hold yet.
void RegisterGraphicClass(ui::TGraphicClass AGraphicClass);
// The first registered class of that name, letter case ignored; null if none.
ui::TGraphicClass GetGraphicClassByName(const String& AName);
// The first registered class: the default graphic class of the editors'
// properties (null when the list is empty).
ui::TGraphicClass GetDefaultPictureGraphicClass();

// Fills the picture from a stored value. A value that is neither text nor a
// one-dimensional array, one shorter than 8 bytes, or a stream the class
// cannot read clears the picture. A null class reads the stream as a bitmap.
// A graphic equal to the one held (class, size and saved bytes) leaves the
// picture untouched, so that no change is signalled.
void LoadPicture(ui::TPicture* APicture, ui::TGraphicClass AGraphicClass, const rtl::Variant& AValue);
// The graphic's own stream, without header; empty without a graphic or for
// an empty one.
AnsiString SavePicture(ui::TPicture* APicture);

// Unit stop: frees the list (the next use builds it anew).
void cxImageUnitStop();

}  // namespace editors_ext
