#pragma once
// What the painter module holds between its start and its stop; shared by
// the sources of cxLookAndFeelPaintersManager only.
#include <array>
#include <memory>

#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/owned.h"

namespace lookandfeel {

struct PaintersModule {
  rtl::OwnedPtr<TcxLookAndFeelPaintersManager> manager;
  rtl::OwnedPtr<TcxSystemPaletteChangedNotifier> paletteNotifier;
  rtl::OwnedPtr<ui::TCustomImageList> indicatorImages;
  std::array<std::unique_ptr<ui::TBitmap>, 2> scrollBitmaps;
  rtl::OwnedPtr<TcxRadioButtonImageList> radioButtonImageList;
};

PaintersModule& paintersModule();

}  // namespace lookandfeel
