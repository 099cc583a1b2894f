// Sparkline edit values from arbitrary bytes (as a database hands them):
// loaded into the records, ranges and geometry worked out and drawn on a
// small surface for every series type at once. A bad value shows no data;
// nothing raises, and every point drawn lies on finite coordinates.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/dxSparkline.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/ui/bitmap.h"
#include "platform/win/headless.h"

namespace {

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::headless::HeadlessScope screen;
  static bool started = [] {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    return true;
  }();
  (void)started;
  // A category column and one series of each type (line, point, area, bar).
  static std::unique_ptr<editors_ext::TdxSparklineProperties> properties = [] {
    std::unique_ptr<editors_ext::TdxSparklineProperties> p(rtl::Create<editors_ext::TdxSparklineProperties>(nullptr));
    for (int i = 0; i < 4; ++i) {
      editors_ext::TdxSparklineSeries* s = p->Series()->Add();
      s->SetSeriesType(static_cast<editors_ext::TdxSparklineSeriesType>(i));
      s->SetMinPointColor(ui::clRed);
      s->SetNegativePointColor(ui::clDefault);
    }
    return p;
  }();
  static editors::TcxEditStyle style(nullptr, false);
  static ui::TBitmap* bitmap = [] {
    auto* b = new ui::TBitmap();
    b->SetPixelFormat(ui::pf32bit);
    b->SetSize(64, 24);
    return b;
  }();
  static core::TcxCanvas canvas(bitmap->Canvas());

  const rtl::Variant value =
      rtl::Variant::FromAnsiString(std::string(reinterpret_cast<const char*>(data), size));
  editors_ext::TdxSparklineViewInfo viewInfo;
  std::unique_ptr<editors::TcxCustomEditViewData> viewData(properties->CreateViewData(&style, true));
  viewData->EditValueToDrawValue(value, &viewInfo);
  viewData->Calculate(&canvas, ui::TRect{0, 0, 64, 24}, lookandfeel::cxInvisiblePoint,
                      lookandfeel::TcxMouseButton::cxmbNone, {}, &viewInfo, false);
  for (const auto& s : viewInfo.SeriesViewInfos) {
    if (auto* p = dynamic_cast<editors_ext::TdxSparklinePointSeriesViewInfo*>(s.get()))
      for (std::size_t i = 0; i < p->PointArray.size(); ++i)
        if (p->PointValid[i]) require(std::isfinite(p->PointArray[i].X) && std::isfinite(p->PointArray[i].Y));
  }
  viewInfo.Paint(&canvas);
  return 0;
}
