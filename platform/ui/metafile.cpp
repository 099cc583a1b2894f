/*
 * Keeps a metafile's raw bytes beside an SVG reading of them: the bytes are what a stream gets
 * back, the SVG is what is drawn. Loading and recording both end in setData, which replaces bytes,
 * SVG, kind and size together and then calls Changed. Drawing asks Render for pixels at the target
 * size. Changing the kind of a picture takes the same road backwards: it renders the picture and
 * records those pixels as a new metafile.
 */
#include "platform/ui/metafile.h"

#include "platform/rtl/streams.h"
#include "platform/ui/canvas.h"
#include "platform/ui/impl/metafile_reader.h"
#include "platform/ui/impl/raster.h"

namespace ui {

TMetafile::~TMetafile() = default;

void TMetafile::setData(std::vector<std::uint8_t> data) {
  // Both readers work on the incoming bytes before a member is touched, so if either throws, the
  // old picture stays whole.
  const impl::MetafileInfo info = impl::InspectMetafile(data.data(), data.size(), ScreenPixelsPerInch());
  std::string svg = impl::MetafileToSvg(data.data(), data.size(), info);
  data_ = std::move(data);
  svg_ = std::move(svg);
  enhanced_ = info.enhanced;
  width_ = info.width;
  height_ = info.height;
  Changed(this);
}

void TMetafile::LoadFromStream(rtl::TStream* stream) {
  const rtl::TBytes bytes = rtl::ReadAllBytes(*stream);
  if (bytes.size() > impl::MaxMetafileBytes) throw EInvalidGraphic(u"Invalid metafile: file too large");
  setData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void TMetafile::SaveToStream(rtl::TStream* stream) {
  if (!data_.empty()) stream->WriteBuffer(data_.data(), rtl::Int64(data_.size()));
}

void TMetafile::Clear() {
  // Clearing an empty picture notifies nobody, and enhanced_ keeps its value through a clear.
  if (data_.empty()) return;
  data_.clear();
  svg_.clear();
  width_ = height_ = 0;
  Changed(this);
}

void TMetafile::Assign(rtl::TPersistent* source) {
  if (!source) {
    Clear();
  } else if (auto* other = dynamic_cast<TMetafile*>(source)) {
    if (other == this) return;
    data_ = other->data_;
    svg_ = other->svg_;
    enhanced_ = other->enhanced_;
    width_ = other->width_;
    height_ = other->height_;
    Changed(this);
  } else {
    TGraphic::Assign(source);
  }
}

void TMetafile::SetWidth(int value) {
  if (value == width_ || value < 0) return;
  width_ = value;
  Changed(this);
}

void TMetafile::SetHeight(int value) {
  if (value == height_ || value < 0) return;
  height_ = value;
  Changed(this);
}

void TMetafile::SetEnhanced(bool value) {
  if (value == enhanced_) return;
  // Without bytes there is nothing to convert: the flag alone changes, and Changed is not called.
  if (data_.empty()) {
    enhanced_ = value;
    return;
  }
  RecordImage(Render(width_, height_), value);
}

void TMetafile::RecordImage(const gdi::ImageBGRA& image, bool enhanced) {
  setData(impl::RecordImageMetafile(image, enhanced));
}

gdi::ImageBGRA TMetafile::Render(int width, int height) const {
  if (svg_.empty() || width <= 0 || height <= 0) return {};
  return impl::RenderMetafileSvg(svg_, width, height);
}

bool TMetafile::IsMetafileData(const std::uint8_t* data, std::size_t size) {
  return impl::LooksLikeMetafile(data, size);
}

void TMetafile::Draw(TCanvas* canvas, const TRect& rect) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (Empty() || w <= 0 || h <= 0) return;
  // Drawn at the size asked for (not stretched from a bitmap), so lines and
  // text stay sharp; a drawing larger than the limit is drawn at the limit.
  int rw = w, rh = h;
  // Halving both sides together keeps the proportions, and rounding up keeps a thin side at 1 or
  // more: 5 goes to 3, 2, then 1. The product is taken in 64 bits so that large sides cannot
  // overflow it.
  while (rw > impl::MaxMetafileSide || rh > impl::MaxMetafileSide ||
         std::int64_t(rw) * rh > impl::MaxMetafilePixels) {
    rw = (rw + 1) / 2;
    rh = (rh + 1) / 2;
  }
  impl::DrawWithAlpha(canvas->Handle(), rect, Render(rw, rh));
}

}  // namespace ui
