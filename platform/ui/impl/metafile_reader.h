#pragma once
// Metafile bytes: the checks made before a library sees them, the picture as
// SVG (WMF through libwmf, EMF through libemf2svg), the SVG drawn by librsvg
// onto cairo, and a metafile that records one picture. Apart from the
// graphic class so that the readers can be fuzzed on their own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

namespace ui::impl {

// Bounds on what is handed to the libraries: a larger file, picture or record
// count is refused before they see it.
constexpr std::size_t MaxMetafileBytes = std::size_t(32) << 20;
constexpr int MaxMetafileSide = 16384;
constexpr std::int64_t MaxMetafilePixels = std::int64_t(64) << 20;
constexpr std::size_t MaxMetafileRecords = 200000;

struct MetafileInfo {
  bool enhanced = false;
  int width = 0;  // pixels at the resolution asked for
  int height = 0;
};

// The kind by the first bytes: a placeable WMF header or an EMF header record.
bool LooksLikeMetafile(const std::uint8_t* data, std::size_t size, bool* enhanced = nullptr);
// Checks the header and walks every record (sizes, counts, offsets inside
// their record); the size comes from the placeable header (WMF) or the frame
// (EMF). EInvalidGraphic names what is wrong.
MetafileInfo InspectMetafile(const std::uint8_t* data, std::size_t size, int pixelsPerInch);
// The picture as an SVG document of info's size. EInvalidGraphic when the
// library refuses the file.
std::string MetafileToSvg(const std::uint8_t* data, std::size_t size, const MetafileInfo& info);
// The SVG stretched to width x height (each at most MaxMetafileSide): top
// down, straight alpha, transparent where nothing is drawn.
gdi::ImageBGRA RenderMetafileSvg(const std::string& svg, int width, int height);
// Dash patterns whose period on the surface would be under
// MinSvgDashPeriodPixels (scaleX, scaleY: surface pixels per document unit),
// or that an outline could repeat more than MaxSvgDashesPerElement times,
// made solid lines of the dashes' share of ink: cairo makes every dash, and
// sub-pixel dashes along a long edge take it minutes.
constexpr double MinSvgDashPeriodPixels = 2.0;
// Nor does it cull the dashes off the surface: an outline that can hold
// more dashes than this is drawn solid at any scale.
constexpr double MaxSvgDashesPerElement = 100000;
std::string BoundSvgDashes(const std::string& svg, double scaleX, double scaleY);
// A metafile of the kind asked for that draws the image (alpha laid over
// white) as one stretched DIB over its whole size, at 96 pixels per inch.
std::vector<std::uint8_t> RecordImageMetafile(const gdi::ImageBGRA& image, bool enhanced);

}  // namespace ui::impl
