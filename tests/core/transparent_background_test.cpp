// A control that takes its background from its parent shows, on the screen,
// what the parent shows there: a form's colour (which the form fills when it
// erases), a panel's colour (which it fills when it paints), and the
// parent's graphic controls over its background.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ios>
#include <string>

#include "lib/core/cxGraphics.h"
#include "lib/core/cxPaintTo.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/window.h"

using namespace core;

namespace {

constexpr gdi::COLORREF kTransparentProbeMark = gdi::RGB(255, 255, 0);
constexpr gdi::COLORREF kTransparentProbeOwn = gdi::RGB(255, 0, 255);

// Paints its parent's picture as its background, then a 2 x 2 mark at its
// top-left corner. Its own colour (magenta) must never show.
class TTransparentProbe : public ui::TCustomControl {
 public:
  explicit TTransparentProbe(rtl::TComponent* owner) : ui::TCustomControl(owner) {
    SetColor(ui::TColor(kTransparentProbeOwn));
  }

 protected:
  void Paint() override {
    TcxCanvas canvas(Canvas());
    cxDrawTransparentControlBackground(this, &canvas, ClientRect());
    Canvas()->Brush()->SetColor(ui::TColor(kTransparentProbeMark));
    Canvas()->FillRect(TRect{0, 0, 2, 2});
  }
};

gdi::COLORREF transparentProbeRgb(ui::TColor c) { return gdi::COLORREF(ui::ColorToRGB(c)); }

// The colour on the screen at a client point of `control` on `form`.
gdi::COLORREF transparentProbePixel(const gdi::ImageBGRA& shot, ui::TForm* form, ui::TControl* control, int x,
                                    int y) {
  win::RECT wr{};
  win::GetWindowRect(form->Handle(), &wr);
  const TPoint p = control->ClientToScreen(TPoint{x, y});
  const std::uint32_t v = shot.at(p.x - wr.left, p.y - wr.top);
  return gdi::RGB(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v));
}

TEST(TransparentBackground, ShowsWhatTheParentShowsBehindTheControl) {
  win::headless::HeadlessScope screen;
  ui::Application->Initialize();
  struct Case {
    std::string name;
    // Builds the parent on the form and returns it with the colour expected
    // behind the probe's left and right halves.
    std::function<ui::TWinControl*(ui::TForm*, gdi::COLORREF& left, gdi::COLORREF& right)> build;
  };
  const Case cases[] = {
      {"PlainForm",
       [](ui::TForm* f, gdi::COLORREF& left, gdi::COLORREF& right) {
         left = right = transparentProbeRgb(f->Color());
         return f;
       }},
      {"FormWithItsOwnColour",
       [](ui::TForm* f, gdi::COLORREF& left, gdi::COLORREF& right) {
         f->SetColor(ui::TColor(gdi::RGB(40, 160, 90)));
         left = right = gdi::RGB(40, 160, 90);
         return f;
       }},
      {"DoubleBufferedForm",
       [](ui::TForm* f, gdi::COLORREF& left, gdi::COLORREF& right) {
         f->SetDoubleBuffered(true);
         f->SetColor(ui::TColor(gdi::RGB(200, 120, 30)));
         left = right = gdi::RGB(200, 120, 30);
         return f;
       }},
      {"Panel",
       [](ui::TForm* f, gdi::COLORREF& left, gdi::COLORREF& right) {
         f->SetColor(ui::TColor(gdi::RGB(10, 10, 10)));
         auto* panel = rtl::Create<ui::TPanel>(f);
         panel->SetParent(f);
         panel->SetBounds(10, 10, 200, 140);
         panel->SetColor(ui::TColor(gdi::RGB(90, 60, 200)));
         left = right = gdi::RGB(90, 60, 200);
         return panel;
       }},
      // The form's graphic controls come over its background: a shape under
      // the probe's left half only.
      {"FormWithAShapeUnderHalf",
       [](ui::TForm* f, gdi::COLORREF& left, gdi::COLORREF& right) {
         f->SetColor(ui::TColor(gdi::RGB(0, 128, 128)));
         auto* shape = rtl::Create<ui::TShape>(f);
         shape->SetParent(f);
         shape->SetBounds(0, 0, 60, 160);
         shape->Brush()->SetColor(ui::TColor(gdi::RGB(220, 30, 30)));
         shape->Pen()->SetColor(ui::TColor(gdi::RGB(220, 30, 30)));
         left = gdi::RGB(220, 30, 30);
         right = gdi::RGB(0, 128, 128);
         return f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TForm* form = rtl::Create<ui::TForm>(nullptr);
    form->SetBounds(0, 0, 220, 160);
    gdi::COLORREF left = 0, right = 0;
    ui::TWinControl* parent = c.build(form, left, right);
    auto* probe = rtl::Create<TTransparentProbe>(form);
    probe->SetParent(parent);
    // In the form's client coordinates the probe spans x 40..80, so its left
    // half lies over the shape of the last case.
    const TPoint at = parent == form ? TPoint{40, 30} : TPoint{30, 20};
    probe->SetBounds(at.x, at.y, 40, 24);
    form->Show();
    win::headless::ProcessMessages();
    const gdi::ImageBGRA shot = screen.Screenshot(form->Handle());
    int wrong = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 40; ++x) {
        if (x < 2 && y < 2) continue;
        const gdi::COLORREF expected = x < 20 ? left : right;
        const gdi::COLORREF seen = transparentProbePixel(shot, form, probe, x, y);
        if (seen != expected && ++wrong <= 3)
          ADD_FAILURE() << "at (" << x << ", " << y << "): " << std::hex << seen << " instead of " << expected;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(transparentProbePixel(shot, form, probe, 0, 0), kTransparentProbeMark)
        << "the control paints over its background";
    EXPECT_EQ(transparentProbePixel(shot, form, probe, 1, 1), kTransparentProbeMark);
    form->Free();
    win::headless::ProcessMessages();
  }
}

}  // namespace
