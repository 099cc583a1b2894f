// Form streams of an image combo box's settings and items, read into an
// editor whose images are already assigned (new items then take their
// positions as image indexes). Read errors are expected. Whatever was read
// must hold together: every item's value finds an item of the same value no
// later than itself, and the display text, the window-less cell and the
// drop-down rows of every item lay out and paint on a small surface.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "fuzz/value_editors_fuzz_support.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxImageComboBox.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/except.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/image_list.h"
#include "platform/win/headless.h"
#include "fuzz/plain_schedule.h"

namespace {

using editors_ext::TcxImageComboBoxProperties;

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

// A component holding one properties object, as an editor does.
class ImageComboFuzzerHost : public rtl::TComponent {
  RTL_CLASS(ImageComboFuzzerHost, rtl::TComponent)

 public:
  explicit ImageComboFuzzerHost(rtl::TComponent* AOwner)
      : rtl::TComponent(AOwner), FProperties(rtl::Create<TcxImageComboBoxProperties>(this)) {}
  ~ImageComboFuzzerHost() override { FProperties->Free(); }
  TcxImageComboBoxProperties* Properties() const { return FProperties; }
  void SetProperties(TcxImageComboBoxProperties* Value) { FProperties->Assign(Value); }
  static void Published(rtl::PropTable<ImageComboFuzzerHost>& p) {
    p.Object("Properties", &ImageComboFuzzerHost::Properties, &ImageComboFuzzerHost::SetProperties);
  }

 private:
  TcxImageComboBoxProperties* FProperties;
};

void start() {
  static const bool started = [] {
    valuefuzz::StartValueEditorUnits();
    rtl::RegisterClass(ImageComboFuzzerHost::classInfo());
    return true;
  }();
  (void)started;
}

void paintItems(TcxImageComboBoxProperties* p) {
  static ui::TBitmap surface;
  surface.SetPixelFormat(ui::pf32bit);
  surface.SetSize(64, 24);
  core::TcxCanvas canvas(surface.Canvas());
  editors::TcxEditStyle style{nullptr, false};
  const int count = std::min(p->Items()->Count(), 64);
  for (int i = 0; i < count; ++i) {
    editors_ext::TcxImageComboBoxItem* item = p->Items()->Items(i);
    editors_ext::TcxImageComboBoxItem* found = p->FindItemByValue(item->Value());
    require(found && found->Index() <= i);
    (void)p->GetDisplayText(item->Value());
    std::unique_ptr<editors::TcxCustomEditViewInfo> vi(p->CreateViewInfo());
    std::unique_ptr<editors::TcxCustomEditViewData> data(p->CreateViewData(&style, true));
    data->EditValueToDrawValue(item->Value(), vi.get());
    data->Calculate(&canvas, ui::TRect{0, 0, 64, 24}, lookandfeel::cxInvisiblePoint,
                    lookandfeel::TcxMouseButton::cxmbNone, {}, vi.get(), false);
    vi->Paint(&canvas);
    const int height = editors_ext::cxImageComboItemHeight(&canvas, p, i, 64);
    require(height >= 0);
    editors_ext::cxImageComboDrawItem(&canvas, p, i, ui::TRect{0, 0, 64, std::min(height, 24)}, ui::clWindow);
  }
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  start();
  static ui::TCustomImageList* images = [] {
    auto* list = new ui::TCustomImageList(8, 8);
    ui::TBitmap strip;
    strip.SetPixelFormat(ui::pf24bit);
    strip.SetSize(24, 8);
    list->Add(&strip, nullptr);
    return list;
  }();
  rtl::TPointerStream stream(data, static_cast<rtl::Int64>(size));
  ImageComboFuzzerHost* host = rtl::Create<ImageComboFuzzerHost>(nullptr);
  host->Properties()->SetImages(images);
  try {
    rtl::TReader reader(&stream);
    reader.ReadRootComponent(host);
  } catch (const rtl::Exception&) {
    // Refusing bad input is the expected outcome.
  }
  try {
    paintItems(host->Properties());
  } catch (const rtl::Exception&) {
    std::abort();
  }
  host->Properties()->SetImages(nullptr);
  host->Free();
  return 0;
}
