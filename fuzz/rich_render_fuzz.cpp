// Rich values as a grid cell gets them: loaded into the shared renderer,
// measured in one-inch pieces, given a best-fit width and drawn through the
// cell's view info on a small surface. The first three bytes choose the
// cell's width (negative too), its height and the settings (memo mode,
// alignment, font size); the rest is the value, RTF when it starts with
// "{\rtf" (hostile sizes, indents, tab stops and nesting come through it),
// else text. The work stays bounded: every measuring piece moves on by at
// least one row. Heights and widths are never negative; a value the reader
// refuses falls back to text; no exception but the load failure escapes.
// The cell is painted for a sample of the inputs (fuzz/input_sample.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "fuzz/value_editors_fuzz_support.h"
#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxRichEdit.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/graphics.h"
#include "platform/win/headless.h"
#include "fuzz/input_sample.h"
#include "fuzz/plain_schedule.h"

namespace {

using rtl::String;

void richRenderFuzzRequire(bool AHolds) {
  if (!AHolds) std::abort();
}

// The value: its bytes as ANSI (RTF keeps its bytes), else as UTF-8.
String richRenderFuzzValue(const std::uint8_t* p, std::size_t n) {
  const std::string_view bytes(reinterpret_cast<const char*>(p), n);
  if (bytes.starts_with("{\\rtf")) {
    String s;
    s.reserve(n);
    for (unsigned char c : bytes) s += char16_t(c);
    return s;
  }
  return rtl::Utf8ToString(bytes);
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE_LEAKS_AT_EXIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  valuefuzz::StartValueEditorUnits();
  if (size < 3 || size > 16384) return 0;
  const int width = int(data[0]) - 16;
  const int height = data[1] % 96;
  const std::uint8_t settings = data[2];
  const String value = richRenderFuzzValue(data + 3, size - 3);

  static editors_ext::TcxRichEditProperties* props = rtl::Create<editors_ext::TcxRichEditProperties>(nullptr);
  props->SetMemoMode(settings & 1);
  static const ui::TAlignment aligns[] = {ui::TAlignment::taLeftJustify, ui::TAlignment::taCenter,
                                          ui::TAlignment::taRightJustify};
  props->SetAlignment(aligns[(settings >> 1) % 3]);
  static editors::TcxEditStyle style(nullptr, false);
  style.GetFont()->SetName(u"DejaVu Sans");
  style.GetFont()->SetSize(4 + (settings >> 3) % 24);

  // A small surface, as a cell's.
  static ui::TBitmap* bitmap = [] {
    auto* b = rtl::Create<ui::TBitmap>();
    b->SetPixelFormat(ui::pf32bit);
    b->SetSize(64, 48);
    return b;
  }();
  static core::TcxCanvas canvas(bitmap->Canvas());
  try {
    int measured = -1;
    editors_ext::cxDrawRichEdit(canvas.Handle(), ui::TRect{0, 0, width, 1}, value, props, style.GetVisibleFont(),
                                ui::clWhite, ui::clBlack, true, measured);
    richRenderFuzzRequire(measured >= 0);
    if (width <= 2) {
      const int fit = editors_ext::cxRichEditCalculateBestFit(canvas.Handle(), value, props, style.GetVisibleFont());
      richRenderFuzzRequire(fit >= 0);
    }
    std::unique_ptr<editors::TcxCustomEditViewData> viewData(props->CreateViewData(&style, true));
    editors::TcxEditSizeProperties sizes;
    sizes.Width = width < 0 ? -1 : width;
    sizes.Height = -1;
    const ui::TSize content = viewData->GetEditContentSize(&canvas, rtl::Variant(value), sizes);
    richRenderFuzzRequire(content.cx >= 0 && content.cy >= 0);
    std::unique_ptr<editors::TcxCustomEditViewInfo> viewInfo(props->CreateViewInfo());
    viewData->EditValueToDrawValue(rtl::Variant(value), viewInfo.get());
    viewData->Calculate(&canvas, ui::TRect{0, 0, std::max(width, 0), height}, lookandfeel::cxInvisiblePoint,
                        lookandfeel::TcxMouseButton::cxmbNone, {}, viewInfo.get(), false);
    // The paint loads and formats the value once more and draws it, about a
    // third of an input: one input in four, chosen by its bytes, is painted.
    if (fuzzsample::Sampled(data, size, 4)) viewInfo->Paint(&canvas);
  } catch (const rtl::EOutOfResources&) {
    // A value no stream reading takes: the load failure, and nothing drawn.
  } catch (...) {
    std::abort();
  }
  return 0;
}
