// The spin editor's hot-flat and ultra-flat buttons as real windows: which
// border sides each button draws in every layout (read back from the pixels
// and checked against where its neighbours and the text really are), the
// colours of each button state, and a picture of the hot-flat layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/editors/cxEditUtils.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using P = TcxSpinEditButtonsPosition;
using BP = TcxSpinEditButtonBorderPosition;
using editors::TcxEditButtonStyle;
using core::TcxBorder;

// A colour as the screenshot holds it (0xRRGGBB).
std::uint32_t Rgb(ui::TColor c) {
  const gdi::COLORREF v = ui::ColorToRGB(c);
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

const TcxBorder kSides[] = {TcxBorder::bLeft, TcxBorder::bTop, TcxBorder::bRight, TcxBorder::bBottom};
const char* SideName(TcxBorder s) {
  switch (s) {
    case TcxBorder::bLeft: return "left";
    case TcxBorder::bTop: return "top";
    case TcxBorder::bRight: return "right";
    case TcxBorder::bBottom: return "bottom";
  }
  return "?";
}

struct Layout {
  P position;
  bool fast;
};
const Layout kLayouts[] = {{P::sbpVert, false},      {P::sbpVert, true},          {P::sbpHorzRight, false},
                           {P::sbpHorzRight, true},  {P::sbpHorzLeftRight, false}, {P::sbpHorzLeftRight, true}};

class SpinFlatBordersTest : public ExtControlTest {
 protected:
  TcxSpinEdit* PlaceFlat(const Layout& l, TcxEditButtonStyle style, int x = 10, int y = 10) {
    auto* edit = Place<TcxSpinEdit>(x, y, 160, 24);
    edit->Style()->LookAndFeel()->SetNativeStyle(false);
    edit->Style()->SetButtonStyle(style);
    edit->Properties()->SpinButtons()->SetPosition(l.position);
    edit->Properties()->SpinButtons()->SetShowFastButtons(l.fast);
    edit->SetValue(Variant(5));
    return edit;
  }
  static TcxSpinEditViewInfo* Info(TcxSpinEdit* edit) { return static_cast<TcxSpinEditViewInfo*>(edit->ViewInfo()); }
  // The form's picture, the mouse parked away from every editor.
  gdi::ImageBGRA Shot() {
    MouseMove(form(), 2, 2);
    Process();
    return win::headless::Screenshot(form()->Handle());
  }
  static TRect OnForm(ui::TControl* c, const TRect& r) {
    return TRect{r.left + c->Left(), r.top + c->Top(), r.right + c->Left(), r.bottom + c->Top()};
  }
  // The middle pixel of one side line of R.
  static std::uint32_t SidePixel(const gdi::ImageBGRA& shot, const TRect& r, TcxBorder side) {
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    switch (side) {
      case TcxBorder::bLeft: return shot.at(r.left, my) & 0xFFFFFF;
      case TcxBorder::bTop: return shot.at(mx, r.top) & 0xFFFFFF;
      case TcxBorder::bRight: return shot.at(r.right - 1, my) & 0xFFFFFF;
      case TcxBorder::bBottom: return shot.at(mx, r.bottom - 1) & 0xFFFFFF;
    }
    return 0;
  }
  // What lies beyond each side of button b: another button touching it, the
  // text, or nothing of the editor's (its own border).
  enum class Beyond { Nothing, Text, Button };
  static Beyond WhatIsBeyond(TcxSpinEditViewInfo* vi, int b, TcxBorder side, int* neighbour) {
    const TRect r = vi->Buttons(b)->Bounds;
    for (int i = 0; i < vi->ButtonCount(); ++i) {
      if (i == b) continue;
      const TRect o = vi->Buttons(i)->Bounds;
      const bool overlapV = o.top < r.bottom && o.bottom > r.top;
      const bool overlapH = o.left < r.right && o.right > r.left;
      if ((side == TcxBorder::bLeft && o.right == r.left && overlapV) ||
          (side == TcxBorder::bRight && o.left == r.right && overlapV) ||
          (side == TcxBorder::bTop && o.bottom == r.top && overlapH) ||
          (side == TcxBorder::bBottom && o.top == r.bottom && overlapH)) {
        *neighbour = i;
        return Beyond::Button;
      }
    }
    const TRect text = vi->InnerEditRect;
    if (side == TcxBorder::bLeft && text.right <= r.left) return Beyond::Text;
    if (side == TcxBorder::bRight && text.left >= r.right) return Beyond::Text;
    return Beyond::Nothing;
  }
};

// The position code of every button of every layout.
TEST_F(SpinFlatBordersTest, BorderPositionPerButtonAndLayout) {
  struct Case {
    P position;
    bool fast;
    BP codes[4];
  };
  const Case cases[] = {
      {P::sbpVert, false, {BP::bbpLower, BP::bbpUpper}},
      {P::sbpVert, true, {BP::bbpMiddleLower, BP::bbpMiddleUpper, BP::bbpFirst, BP::bbpLast}},
      {P::sbpHorzRight, false, {BP::bbpFirst, BP::bbpLast}},
      {P::sbpHorzRight, true, {BP::bbpMiddle, BP::bbpMiddle, BP::bbpFirst, BP::bbpLast}},
      {P::sbpHorzLeftRight, false, {BP::bbpLeftEdge, BP::bbpRightEdge}},
      {P::sbpHorzLeftRight, true, {BP::bbpMiddle, BP::bbpFirst, BP::bbpLeftEdge, BP::bbpLast}},
  };
  for (const Case& c : cases) {
    for (int b = 0; b < (c.fast ? 4 : 2); ++b)
      EXPECT_EQ(cxSpinEditButtonBorderPosition(c.position, c.fast, b), c.codes[b])
          << "position " << int(c.position) << " fast " << c.fast << " button " << b;
  }
}

// In every layout each side a button shares with a neighbour is drawn in the
// shadow by exactly one of the two (one line, not two) and in the brush by
// the other; every other side is the button's own shadow line; the sides
// toward the text or a neighbour are the ones ultra-flat marks.
TEST_F(SpinFlatBordersTest, HotFlatSidesFollowTheNeighboursInEveryLayout) {
  std::vector<TcxSpinEdit*> edits;
  for (int i = 0; i < 6; ++i) edits.push_back(PlaceFlat(kLayouts[i], TcxEditButtonStyle::btsHotFlat, 10, 10 + i * 30));
  const gdi::ImageBGRA shot = Shot();
  const std::uint32_t shadow = Rgb(ui::clBtnShadow), face = Rgb(ui::clBtnFace);
  ASSERT_NE(shadow, face);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    TcxSpinEditViewInfo* vi = Info(edits[size_t(i)]);
    ASSERT_EQ(vi->ButtonCount(), kLayouts[i].fast ? 4 : 2);
    for (int b = 0; b < vi->ButtonCount(); ++b) {
      ASSERT_EQ(vi->Buttons(b)->Data.Style, TcxEditButtonStyle::btsHotFlat);
      ASSERT_EQ(vi->Buttons(b)->Data.State, editors::TcxEditButtonState::ebsNormal);
      const TcxSpinEditButtonBorderSides sides =
          cxSpinEditButtonBorderSides(cxSpinEditButtonBorderPosition(kLayouts[i].position, kLayouts[i].fast, b));
      const TRect r = OnForm(edits[size_t(i)], vi->Buttons(b)->Bounds);
      for (TcxBorder side : kSides) {
        SCOPED_TRACE(std::string("button ") + std::to_string(b) + " " + SideName(side));
        int n = -1;
        const Beyond beyond = WhatIsBeyond(vi, b, side, &n);
        EXPECT_EQ(sides.Facing.contains(side), beyond != Beyond::Nothing);
        EXPECT_NE(sides.Outer.contains(side), sides.Shared.contains(side)) << "every side drawn once";
        if (beyond == Beyond::Button) {
          const TcxSpinEditButtonBorderSides other =
              cxSpinEditButtonBorderSides(cxSpinEditButtonBorderPosition(kLayouts[i].position, kLayouts[i].fast, n));
          const TcxBorder opposite = side == TcxBorder::bLeft    ? TcxBorder::bRight
                                     : side == TcxBorder::bRight ? TcxBorder::bLeft
                                     : side == TcxBorder::bTop   ? TcxBorder::bBottom
                                                                 : TcxBorder::bTop;
          EXPECT_NE(sides.Outer.contains(side), other.Outer.contains(opposite)) << "neighbour " << n;
        } else {
          EXPECT_TRUE(sides.Outer.contains(side));
        }
        EXPECT_EQ(SidePixel(shot, r, side), sides.Outer.contains(side) ? shadow : face);
      }
    }
  }
}

// The brush and the arrow of a hot-flat button in each state; a transparent
// button keeps the editor's colour as its assigned brush.
TEST_F(SpinFlatBordersTest, HotFlatColoursPerState) {
  enum class Make { Normal, Disabled, Pressed, Hot };
  // Apart from every system colour, so an assigned brush shows.
  const ui::TColor kEditColor = ui::TColor(0x0080C0FF);
  struct Case {
    const char* name;
    Make make;
    bool transparent;
    ui::TColor brush;
    ui::TColor arrow;
  };
  const Case cases[] = {
      {"normal", Make::Normal, false, ui::clBtnFace, ui::clBtnText},
      {"disabled", Make::Disabled, false, ui::clBtnFace, ui::clBtnShadow},
      {"pressed", Make::Pressed, false, ui::clBtnText, ui::clBtnHighlight},
      {"hot", Make::Hot, false, ui::clBtnShadow, ui::clBtnHighlight},
      {"hot, assigned brush", Make::Hot, true, kEditColor, ui::clBtnShadow},
      {"pressed, assigned brush", Make::Pressed, true, kEditColor, ui::clBtnHighlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxSpinEdit* edit = PlaceFlat({P::sbpHorzRight, false}, TcxEditButtonStyle::btsHotFlat);
    if (c.transparent) edit->Style()->SetButtonTransparency(editors::TcxEditButtonTransparency::ebtAlways);
    edit->Style()->SetColor(kEditColor);
    TcxSpinEditViewInfo* vi = Info(edit);
    gdi::ImageBGRA shot;
    Process();
    const TRect b = vi->Buttons(1)->Bounds;
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    switch (c.make) {
      case Make::Normal: shot = Shot(); break;
      case Make::Disabled:
        edit->SetEnabled(false);
        shot = Shot();
        break;
      case Make::Pressed:
        MouseDown(edit, cx, cy);
        Process();
        shot = win::headless::Screenshot(form()->Handle());
        MouseUp(edit, cx, cy);
        break;
      case Make::Hot:
        MouseMove(edit, cx, cy);
        Process();
        shot = win::headless::Screenshot(form()->Handle());
        break;
    }
    ASSERT_EQ(vi->Buttons(1)->Data.Transparent, c.transparent);
    // Inside the shadow lines of the last button of the row: brush and arrow.
    const TRect r = OnForm(edit, b);
    const std::uint32_t brush = Rgb(c.brush), arrow = Rgb(c.arrow);
    ASSERT_NE(brush, arrow);
    EXPECT_EQ(shot.at(r.left + 1, r.top + 1) & 0xFFFFFF, brush);
    EXPECT_EQ(shot.at(r.right - 2, r.bottom - 2) & 0xFFFFFF, brush);
    int arrowPixels = 0, others = 0;
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      for (int x = r.left + 1; x < r.right - 1; ++x) {
        const std::uint32_t p = shot.at(x, y) & 0xFFFFFF;
        if (p == arrow)
          ++arrowPixels;
        else if (p != brush && !(c.make == Make::Disabled && p == Rgb(ui::clBtnHighlight)))
          ++others;
      }
    EXPECT_GE(arrowPixels, 3);
    EXPECT_EQ(others, 0);
    edit->SetParent(nullptr);
    edit->Free();
    Process();
  }
}

// Ultra-flat: a hot button marks in the highlight only the sides toward the
// text or its neighbours; at rest it keeps a full frame of the editor colour.
TEST_F(SpinFlatBordersTest, UltraFlatHotButtonMarksTheSidesItShares) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(int(l.position) * 2 + int(l.fast));
    TcxSpinEdit* edit = PlaceFlat(l, TcxEditButtonStyle::btsUltraFlat);
    Process();
    TcxSpinEditViewInfo* vi = Info(edit);
    const std::uint32_t highlight = Rgb(editors::GetEditBorderHighlightColor(false));
    for (int b = 0; b < vi->ButtonCount(); ++b) {
      SCOPED_TRACE(b);
      const TRect bounds = vi->Buttons(b)->Bounds;
      const TRect r = OnForm(edit, bounds);
      gdi::ImageBGRA rest = Shot();
      ASSERT_EQ(vi->Buttons(b)->Data.State, editors::TcxEditButtonState::ebsNormal);
      for (TcxBorder side : kSides) EXPECT_NE(SidePixel(rest, r, side), highlight) << SideName(side) << " at rest";
      MouseMove(edit, (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
      Process();
      ASSERT_EQ(vi->Buttons(b)->Data.State, editors::TcxEditButtonState::ebsSelected);
      const gdi::ImageBGRA hot = win::headless::Screenshot(form()->Handle());
      const TcxSpinEditButtonBorderSides sides =
          cxSpinEditButtonBorderSides(cxSpinEditButtonBorderPosition(l.position, l.fast, b));
      for (TcxBorder side : kSides)
        EXPECT_EQ(SidePixel(hot, r, side) == highlight, sides.Facing.contains(side)) << SideName(side) << " hot";
    }
    edit->SetParent(nullptr);
    edit->Free();
    Process();
  }
}

// The hot-flat spin editors in every button layout, at rest.
TEST_F(SpinFlatBordersTest, HotFlatPicture) {
  form()->SetColor(ui::TColor(0x00F0F0F0));
  std::vector<TcxSpinEdit*> edits;
  const long long values[] = {42, -7, 1234, 0, 5, 99};
  for (int i = 0; i < 6; ++i) {
    edits.push_back(PlaceFlat(kLayouts[i], TcxEditButtonStyle::btsHotFlat, 6 + (i % 2) * 156, 6 + (i / 2) * 30));
    edits.back()->SetValue(Variant(values[i]));
  }
  const gdi::ImageBGRA shot = Shot();
  const char* texts[] = {"42", "-7", "1234", "0", "5", "99"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(rtl::StringToUtf8(rtl::VarToStr(edits[size_t(i)]->GetDisplayValue())), texts[i]) << i;
  gdi::ImageBGRA sheet(320, 96);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 320; ++x) sheet.at(x, y) = shot.at(x, y);
  testing_support::GoldenOptions options;
  options.channelTolerance = 8;
  options.maxDifferingPixels = 60;
  EXPECT_GOLDEN(sheet, "editors_ext", "spin_edits_hot_flat", options);
}

}  // namespace
}  // namespace editors_ext::testing
