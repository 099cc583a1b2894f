#pragma once
// The class library's clipboard: text, and pictures in the formats other
// programs read (CF_DIB, "PNG", "JFIF", CF_ENHMETAFILE, CF_METAFILEPICT)
// or, for any other graphic class, the picture format CF_PICTURE (the class
// name and the graphic's stream).
#include "platform/rtl/classes.h"
#include "platform/ui/graphic.h"
#include "platform/win/types.h"

namespace ui {

// The registered formats, registered on first use.
win::UINT CF_PICTURE();  // "Picture": u32 name length, UTF-8 class name, the graphic's stream
win::UINT CF_PNG();      // "PNG": a PNG file
win::UINT CF_JPEG();     // "JFIF": a JPEG file

// The longest class name the picture format takes.
constexpr std::size_t kMaxPictureClassNameBytes = 256;

// The class named by a CF_PICTURE block and where its stream starts; null
// when the block is too short, the name too long, or no graphic class of
// that name is registered.
TGraphicClass PictureFormatClass(const std::uint8_t* data, std::size_t size, std::size_t* streamOffset);

class TClipboard : public rtl::TPersistent {
  RTL_CLASS(TClipboard, rtl::TPersistent)

 public:
  // Nested opens are counted; the clipboard closes at the last Close.
  void Open();
  void Close();
  // Empties the clipboard (opening it for the call when needed).
  void Clear();

  // CF_BITMAP is there whenever a DIB is.
  bool HasFormat(win::UINT format);
  int FormatCount();
  win::UINT Formats(int index);

  String AsText();
  void SetAsText(const String& value);

  // A TPicture (its graphic) or a TGraphic: the clipboard then holds
  // exactly that graphic's format. A picture without graphic empties it.
  void Assign(rtl::TPersistent* source) override;

  // Whether the clipboard holds a picture AssignTo can read.
  bool HasPicture();

 protected:
  // To a TPicture: the first format of the clipboard's that a registered
  // class reads (EInvalidGraphic when none does or the data is bad, the
  // picture unchanged then). To another graphic: through a picture.
  void AssignTo(rtl::TPersistent* dest) override;

 private:
  bool readPicture(class TPicture* picture);
  int openCount_ = 0;
};

// The one clipboard of the program.
TClipboard* Clipboard();

}  // namespace ui
