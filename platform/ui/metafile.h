#pragma once
// A metafile picture: a Windows metafile with its placeable header (WMF) or
// an enhanced metafile (EMF). The file's bytes are kept and written back
// unchanged; drawing reads them as SVG (libwmf, libemf2svg) drawn by
// librsvg. A file that cannot be read fails its load.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/ui/graphic.h"

namespace ui {

class TMetafile : public TGraphic {
  RTL_CLASS(TMetafile, TGraphic)

 public:
  TMetafile() = default;
  ~TMetafile() override;

  bool Empty() const override { return data_.empty(); }
  // Pixels at the screen's resolution: from the placeable header's bounds
  // and units per inch, or from the EMF frame (hundredths of millimetres).
  // Setting them changes the size the picture is drawn at, not the file.
  int Width() const override { return width_; }
  void SetWidth(int value) override;
  int Height() const override { return height_; }
  void SetHeight(int value) override;
  bool Transparent() const override { return true; }

  // EMF (true) or WMF. Changing the kind of a picture records it anew in
  // the other kind, as one bitmap of its size.
  bool Enhanced() const { return enhanced_; }
  void SetEnhanced(bool value);

  // EInvalidGraphic when the bytes are not a metafile we can read; the
  // picture is unchanged then.
  void LoadFromStream(rtl::TStream* stream) override;
  void SaveToStream(rtl::TStream* stream) override;
  void Assign(rtl::TPersistent* source) override;
  void Clear();
  // CF_ENHMETAFILE (an EMF) or CF_METAFILEPICT (a WMF): the file's bytes,
  // so a copy pastes back unchanged.
  void SaveToClipboardFormat(win::UINT& format, win::HANDLE& data) override;
  void LoadFromClipboardFormat(win::UINT format, win::HANDLE data) override;

  // A metafile of the kind asked for that draws the pixels (top-down,
  // straight alpha) over its whole size: what drawing a picture on a
  // metafile canvas records.
  void RecordImage(const gdi::ImageBGRA& image, bool enhanced);
  // The picture at width x height: top-down, straight alpha, transparent
  // where the metafile draws nothing. Empty for an empty metafile.
  gdi::ImageBGRA Render(int width, int height) const;

  const std::vector<std::uint8_t>& Data() const { return data_; }
  // Whether the bytes start like a metafile (either kind).
  static bool IsMetafileData(const std::uint8_t* data, std::size_t size);

 protected:
  void Draw(TCanvas* canvas, const TRect& rect) override;

 private:
  void setData(std::vector<std::uint8_t> data);

  std::vector<std::uint8_t> data_;
  std::string svg_;  // the picture as read
  bool enhanced_ = true;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace ui
