#pragma once
// What the push button tests share: a headless form with the painters, a
// glyph strip of solid cells, and a popup menu that counts its showings.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "lib/editors/cxButtons.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/menus.h"
#include "tests/lookandfeel/control_fixture.h"

namespace editorstest {

using lookandfeel::testing::Owned;

class PushButtonTest : public lookandfeel::testing::ControlTest {
 protected:
  editors::TcxButton* PlaceButton(int left, int top, int width = 90, int height = 28,
                                  const rtl::String& caption = u"Botão") {
    auto* b = Place<editors::TcxButton>(left, top, width, height);
    b->SetCaption(caption);
    b->Font()->SetName(u"DejaVu Sans");
    b->Font()->SetSize(8);
    return b;
  }
  void Click(ui::TControl* c, int x, int y) {
    MouseMove(c, x, y);
    MouseDown(c, x, y);
    MouseUp(c, x, y);
  }
};

// A strip of `cells` square cells of `side` pixels, each filled with its own
// colour inside a one-pixel magenta frame (the transparent colour, taken
// from the bottom-left pixel).
inline std::unique_ptr<ui::TBitmap> MakeGlyphStrip(int cells, int side, const ui::TColor* colours) {
  auto bitmap = std::make_unique<ui::TBitmap>();
  bitmap->SetPixelFormat(ui::pf24bit);
  bitmap->SetSize(cells * side, side);
  ui::TCanvas* c = bitmap->Canvas();
  c->Brush()->SetColor(ui::TColor(0xFF00FF));
  c->FillRect(ui::TRect{0, 0, cells * side, side});
  for (int i = 0; i < cells; ++i) {
    c->Brush()->SetColor(colours[i]);
    c->FillRect(ui::TRect{i * side + 1, 1, (i + 1) * side - 1, side - 1});
  }
  bitmap->SetTransparent(true);
  return bitmap;
}

// A popup menu with one item that counts how often it was shown.
struct CountedMenu {
  explicit CountedMenu(rtl::TComponent* owner) : menu(rtl::Create<ui::TPopupMenu>(owner)) {
    auto* item = rtl::Create<ui::TMenuItem>(menu);
    item->SetCaption(u"Primeiro");
    menu->Items()->Add(item);
    menu->SetOnPopup(rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { ++shown; }));
  }
  ui::TPopupMenu* menu;
  int shown = 0;
};

}  // namespace editorstest
