// The label editor: settings and their notifications, the layout of text
// and line, the relief layers, depth effects, turned text, the outline and
// the texture, the cell cache, and the control's caption, focus control and
// sizing rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors_ext/cxLabel.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/ui/stdctrls.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/ext_units.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using editorstest::Paper;
using editorstest::Rgb;

// The style's own background has this colour too, so a background the label paints itself looks
// the same as bare paper. The depth test relies on that: it takes pixels that are neither this
// colour nor black for the effect.
constexpr std::uint32_t kLabelBack = 0xC0C0C0;  // neither highlight (white) nor shadow

// A label drawn without a window, as a form's painting or a cell gives it.
class LabelPaint : public editorstest::EditorsTest {
 protected:
  // The editor units are started before the properties are created. The style gets a fixed face,
  // height and colours, so a test changes just the settings it is about and can look for text as
  // pure black.
  LabelPaint() {
    StartValueEditorUnits();
    props_.reset(rtl::Create<TcxLabelProperties>(nullptr));
    style_.GetFont()->SetName(u"DejaVu Sans");
    style_.GetFont()->SetHeight(-13);
    // Smoothed text would have edge pixels blended between text and background. Searches for an
    // exact colour would miss them, and the depth test would count them as extra effect colours.
    style_.GetFont()->SetQuality(ui::TFontQuality::fqNonAntialiased);
    style_.GetFont()->SetColor(ui::clBlack);
    style_.SetColor(ui::TColor(kLabelBack));
  }
  ~LabelPaint() override { StopValueEditorUnits(); }

  // Lays the label out in R and paints it on the paper.
  void Draw(Paper& page, const TRect& R, const String& AText, bool AInplace = false) {
    // Wiping the whole page first means that whatever differs from the background afterwards was
    // drawn by this call.
    page.c()->FillRect(TRect{0, 0, page.Width(), page.Height()}, ui::TColor(kLabelBack));
    DrawOn(page, R, AText, AInplace);
  }
  // Runs the three steps in the order they depend on each other: the value becomes the text to
  // draw, the layout is calculated for R on the page's canvas, and the result is painted. The view
  // data is freed on return, while the view info stays in vi_ so that tests can read its
  // rectangles or paint it again.
  void DrawOn(Paper& page, const TRect& R, const String& AText, bool AInplace = false) {
    vi_ = std::make_unique<TcxCustomLabelViewInfo>();
    std::unique_ptr<editors::TcxCustomEditViewData> data(props_->CreateViewData(&style_, AInplace));
    data->EditValueToDrawValue(Variant(AText), vi_.get());
    // The mouse is given as an invisible point with no button, so the layout is that of a label
    // the pointer is not over.
    data->Calculate(page.c(), R, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, vi_.get(),
                    false);
    vi_->Paint(page.c());
  }
  // The pixels of one colour, as a set of points.
  static std::set<std::pair<int, int>> Pixels(Paper& page, std::uint32_t AColour, const TRect& R) {
    std::set<std::pair<int, int>> out;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (page.At(x, y) == AColour) out.insert({x, y});
    return out;
  }

  // Settings are shared by all the draws of one test, so a loop over cases has to set again
  // whatever an earlier case changed.
  Owned<TcxLabelProperties> props_;
  TcxLabelEditStyle style_{nullptr, false};
  // Null until the first draw, and replaced by each later one. A reference into it, such as to
  // FLineRect, is good only until the next Draw.
  std::unique_ptr<TcxCustomLabelViewInfo> vi_;
};

// With a TrueType font the angle is brought into 0 to 359: 450 - 360 = 90, -90 + 360 = 270 and 720
// gives 0. With another font the result is 0 whatever was asked, even for a plain 90.
TEST(LabelGeometry, RealAngleIsNormalisedOnlyForTrueTypeFonts) {
  struct Case {
    int angle;
    bool trueType;
    int real;
  } const cases[] = {{450, true, 90}, {-90, true, 270}, {720, true, 0}, {359, true, 359},
                     {90, false, 0},  {450, false, 0},  {-30, true, 330}};
  for (const Case& c : cases) EXPECT_EQ(GetRealTextAngle(c.angle, c.trueType), c.real) << c.angle;
}

// Both geometry tests call free functions with plain numbers, so they need neither the fixture nor
// a canvas.
TEST(LabelGeometry, RotatedTextStaysInsideItsBoxInEveryQuadrant) {
  // A 40 x 10 text turned by each angle, left/top aligned in a box at
  // (100, 100): the turned cell's corners all fall inside the box that the
  // size rule gives it.
  const TSize extent{40, 10};
  for (int angle : {0, 30, 90, 135, 180, 225, 269, 270, 315}) {
    SCOPED_TRACE(angle);
    const double a = angle * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // The box around a turned 40 x 10 cell is |40 cos| + |10 sin| wide and |40 sin| + |10 cos|
    // high, rounded to the nearest pixel. At 30 degrees that is 34.64 + 5 = 39.64, so 40 wide, and
    // 20 + 8.66 = 28.66, so 29 high.
    const int w = int(std::trunc(std::fabs(40 * c) + std::fabs(10 * s) + 0.5));
    const int h = int(std::trunc(std::fabs(40 * s) + std::fabs(10 * c) + 0.5));
    const TRect box{100, 100, 100 + w, 100 + h};
    const TPoint o = CalcRotatedTextPos(box, extent, angle, TSize{0, 0}, ui::TAlignment::taLeftJustify,
                                        editors::TcxEditVertAlignment::taTopJustify);
    // Offsets of the four corners from the text origin: the origin itself, the far end of the
    // text, the cell's lower side at the start, and the corner opposite the origin. Y grows
    // downwards, so a counter-clockwise turn gives the far end a negative y. At 90 degrees it lies
    // 40 above the origin, and the origin must be near the bottom of the box.
    const double cx[4] = {0, 40 * c, 10 * s, 40 * c + 10 * s};
    const double cy[4] = {0, -40 * s, 10 * c, -40 * s + 10 * c};
    for (int i = 0; i < 4; ++i) {
      // One pixel of slack on each side covers the rounding of both the box and the origin, while
      // the corners themselves are exact fractions.
      EXPECT_GE(o.x + cx[i], box.left - 1.0);
      EXPECT_LE(o.x + cx[i], box.right + 1.0);
      EXPECT_GE(o.y + cy[i], box.top - 1.0);
      EXPECT_LE(o.y + cy[i], box.bottom + 1.0);
    }
  }
  // Centred placement is the same for 90 and 450, and halves round to even.
  const TRect r{0, 0, 22, 41};
  const TPoint at90 =
      CalcRotatedTextPos(r, extent, 90, {}, ui::TAlignment::taCenter, editors::TcxEditVertAlignment::taVCenter);
  const TPoint at450 =
      CalcRotatedTextPos(r, extent, 450, {}, ui::TAlignment::taCenter, editors::TcxEditVertAlignment::taVCenter);
  EXPECT_EQ(at90.x, at450.x);
  EXPECT_EQ(at90.y, at450.y);
  EXPECT_EQ(at90.x, 6);  // (22 - 10) / 2
  // Level text: (23 - 40) / 2 = -8.5 -> -8 and (43 - 10) / 2 = 16.5 -> 16.
  const TPoint level = CalcRotatedTextPos(TRect{0, 0, 23, 43}, extent, 0, {}, ui::TAlignment::taCenter,
                                          editors::TcxEditVertAlignment::taVCenter);
  EXPECT_EQ(level.x, -8);
  EXPECT_EQ(level.y, 16);
}

// Sets each value twice. The first call must raise the count to 1, which needs a value unlike the
// default, and the second must leave it there. The values then stay in props_ and are what the
// copy is checked against further down, so changing a step here means changing its expectation
// too.
TEST_F(LabelPaint, SettingsNotifyOnlyWhenTheyChangeAndAssignCopiesThemAll) {
  int changes = 0;
  props_->OnPropertiesChanged = rtl::TNotifyEvent::fromClosure(props_.get(), [&](rtl::TObject*) { ++changes; });
  struct Step {
    const char* name;
    // The setters are generic lambdas. The parameter type of this std::function makes them take
    // the base properties class.
    std::function<void(TcxCustomLabelProperties*)> set;
  };
  const Step steps[] = {
      {"Angle", [](auto* p) { p->SetAngle(45); }},
      {"Depth", [](auto* p) { p->SetDepth(4); }},
      {"LabelEffect", [](auto* p) { p->SetLabelEffect(TcxLabelEffect::cxleFun); }},
      {"LabelStyle", [](auto* p) { p->SetLabelStyle(TcxLabelStyle::cxlsRaised); }},
      {"Orientation", [](auto* p) { p->SetOrientation(TcxLabelOrientation::cxoLeftTop); }},
      {"PenWidth", [](auto* p) { p->SetPenWidth(3); }},
      {"ShadowedColor", [](auto* p) { p->SetShadowedColor(ui::clRed); }},
      {"ShowAccelChar", [](auto* p) { p->SetShowAccelChar(false); }},
      {"ShowEndEllipsis", [](auto* p) { p->SetShowEndEllipsis(true); }},
      {"WordWrap", [](auto* p) { p->SetWordWrap(true); }},
      {"Line.Visible", [](auto* p) { p->LineOptions()->SetVisible(true); }},
      {"Line.Alignment", [](auto* p) { p->LineOptions()->SetAlignment(TcxLabelLineAlignment::cxllaTop); }},
      {"Line.InnerColor", [](auto* p) { p->LineOptions()->SetInnerColor(ui::clBlue); }},
      {"Line.OuterColor", [](auto* p) { p->LineOptions()->SetOuterColor(ui::clGreen); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The count starts again for each step, so a failure belongs to the setting named in the trace
    // and not to an earlier one.
    changes = 0;
    s.set(props_.get());
    EXPECT_EQ(changes, 1);
    s.set(props_.get());
    EXPECT_EQ(changes, 1) << "the same value again";
  }
  changes = 0;
  // There was no glyph before, so this sets null over null and still counts as a change, unlike
  // the settings above.
  props_->SetGlyph(nullptr);
  EXPECT_EQ(changes, 1) << "a glyph always tells";
  EXPECT_FALSE(props_->HasGlyph());

  ui::TBitmap glyph;
  glyph.SetSize(4, 4);
  props_->SetGlyph(&glyph);
  // The copy starts with default settings, so the values found in it below must have come through
  // Assign.
  Owned<TcxLabelProperties> copy{rtl::Create<TcxLabelProperties>(nullptr)};
  copy->Assign(props_.get());
  EXPECT_EQ(copy->Angle(), 45);
  EXPECT_EQ(copy->Depth(), 4);
  EXPECT_EQ(copy->LabelEffect(), TcxLabelEffect::cxleFun);
  EXPECT_EQ(copy->LabelStyle(), TcxLabelStyle::cxlsRaised);
  EXPECT_EQ(copy->Orientation(), TcxLabelOrientation::cxoLeftTop);
  EXPECT_EQ(copy->PenWidth(), 3);
  EXPECT_EQ(copy->ShadowedColor(), ui::clRed);
  EXPECT_FALSE(copy->ShowAccelChar());
  EXPECT_TRUE(copy->ShowEndEllipsis());
  EXPECT_TRUE(copy->WordWrap());
  EXPECT_TRUE(copy->LineOptions()->Visible());
  EXPECT_EQ(copy->LineOptions()->Alignment(), TcxLabelLineAlignment::cxllaTop);
  EXPECT_EQ(copy->LineOptions()->InnerColor(), ui::clBlue);
  EXPECT_EQ(copy->LineOptions()->OuterColor(), ui::clGreen);
  ASSERT_TRUE(copy->HasGlyph());
  EXPECT_EQ(copy->Glyph()->Width(), 4);
  EXPECT_NE(copy->Glyph(), props_->Glyph()) << "copied, not shared";
}

// The delta is a size and not a direction: left and right both give 6 across, top and bottom both
// give 6 down, and a corner gives 6 both ways.
TEST_F(LabelPaint, DepthDeltaFollowsOrientationAndNeedsAnEffect) {
  using O = TcxLabelOrientation;
  props_->SetDepth(6);
  EXPECT_EQ(props_->CalculateDepthDelta().cx, 0) << "no effect, no delta";
  props_->SetLabelEffect(TcxLabelEffect::cxleCool);
  struct Case {
    O o;
    int cx, cy;
  } const cases[] = {{O::cxoLeft, 6, 0},    {O::cxoRight, 6, 0},    {O::cxoTop, 0, 6},
                     {O::cxoBottom, 0, 6},  {O::cxoLeftTop, 6, 6},  {O::cxoRightBottom, 6, 6}};
  for (const Case& c : cases) {
    props_->SetOrientation(c.o);
    const TSize d = props_->CalculateDepthDelta();
    EXPECT_EQ(d.cx, c.cx) << int(c.o);
    EXPECT_EQ(d.cy, c.cy) << int(c.o);
  }
  // The effect is still set to cxleCool here, so an effect with a depth of 0 counts as no effect
  // at all.
  props_->SetDepth(0);
  EXPECT_FALSE(props_->HasEffects());
}

// Below 16 pixels a raised or lowered label has just a highlight. From 16 on a shadow joins it on
// the opposite side. Lowered puts the highlight one pixel to the right and down, raised one pixel
// to the left and up. The cases at 15 and 16 stand on either side of the limit.
TEST_F(LabelPaint, ReliefLayersByFontSize) {
  struct Case {
    TcxLabelStyle style;
    int height;  // pixels; 16 = 12 points
    bool highlight, shadow;
    int highlightShift;  // of the highlight's right edge against the text's
    int shadowShift;     // of the shadow's left edge against the text's
  } const cases[] = {
      {TcxLabelStyle::cxlsLowered, 13, true, false, 1, 0},  // the main window's label
      {TcxLabelStyle::cxlsLowered, 16, true, true, 1, -1},
      {TcxLabelStyle::cxlsRaised, 15, true, false, -1, 0},
      {TcxLabelStyle::cxlsRaised, 16, true, true, -1, 1},
      {TcxLabelStyle::cxlsNormal, 16, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.style)) + " at " + std::to_string(c.height));
    props_->SetLabelStyle(c.style);
    props_->SetShadowedColor(ui::clRed);  // no visible effect without a depth effect
    // A negative height asks for that character height in pixels, where a positive one would be
    // the height of the whole cell.
    style_.GetFont()->SetHeight(-c.height);
    Paper page(200, 40);
    Draw(page, TRect{0, 0, 200, 40}, u"Hello");
    // Box gives the rectangle around all pixels of one colour. For a colour that is not on the
    // page its right edge is 0, so comparing right with left tells whether a layer was drawn.
    const TRect text = page.Box(0x000000);
    const TRect high = page.Box(Rgb(ui::clBtnHighlight));
    const TRect shadow = page.Box(Rgb(ui::clBtnShadow));
    ASSERT_FALSE(text.right <= text.left);
    EXPECT_EQ(high.right > high.left, c.highlight);
    EXPECT_EQ(shadow.right > shadow.left, c.shadow);
    EXPECT_TRUE(page.Box(0xFF0000).right == 0) << "the shadowed colour is not drawn";
    // Of the shift just the sign is read, to choose which edges to compare; the distance is one
    // pixel either way. The edges compared are those on the side the layer is moved to, as the
    // text can hide the other side.
    if (c.highlight && c.highlightShift > 0) {
      EXPECT_EQ(high.right, text.right + 1);
      EXPECT_EQ(high.bottom, text.bottom + 1);
    }
    if (c.highlight && c.highlightShift < 0) {
      EXPECT_EQ(high.left, text.left - 1);
      EXPECT_EQ(high.top, text.top - 1);
    }
    if (c.shadow && c.shadowShift < 0) { EXPECT_EQ(shadow.left, text.left - 1); }
    if (c.shadow && c.shadowShift > 0) { EXPECT_EQ(shadow.right, text.right + 1); }
    // The offset counts the relief layers: 0 for normal, 1 for a highlight alone as at 13 pixels,
    // 2 for highlight and shadow as at 16.
    EXPECT_EQ(vi_->FLabelStyleOffset, c.style == TcxLabelStyle::cxlsNormal ? 0 : (c.height >= 16 ? 2 : 1));
  }
}

// At depth 5 the farthest copy lies 5 pixels from the text in the direction of the orientation, so
// a left orientation moves the effect's left edge to text.left - 5. Cool and Extrude use one
// colour, the shadowed one, while Fun shows five different ones at this depth.
TEST_F(LabelPaint, DepthEffectsDrawCopiesAlongTheOrientation) {
  props_->SetShadowedColor(ui::clRed);
  props_->SetDepth(5);
  struct Case {
    TcxLabelEffect effect;
    TcxLabelOrientation orientation;
    int dx, dy;       // where the farthest copy lies against the text
    int colours;      // distinct effect colours
  } const cases[] = {
      {TcxLabelEffect::cxleCool, TcxLabelOrientation::cxoRightBottom, 5, 5, 1},
      {TcxLabelEffect::cxleExtrude, TcxLabelOrientation::cxoRightBottom, 5, 5, 1},
      {TcxLabelEffect::cxleCool, TcxLabelOrientation::cxoLeft, -5, 0, 1},
      {TcxLabelEffect::cxleExtrude, TcxLabelOrientation::cxoTop, 0, -5, 1},
      {TcxLabelEffect::cxleFun, TcxLabelOrientation::cxoRightBottom, 5, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.effect)) + "/" + std::to_string(int(c.orientation)));
    props_->SetLabelEffect(c.effect);
    props_->SetOrientation(c.orientation);
    Paper page(200, 40);
    Draw(page, TRect{0, 0, 200, 40}, u"Mo");
    const TRect text = page.Box(0x000000);
    ASSERT_GT(text.right, text.left);
    // Every pixel neither background nor text is the effect.
    TRect effect{1000, 1000, -1, -1};
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x) {
        const std::uint32_t p = page.At(x, y);
        // The text is pure black, so what remains after these two colours is taken for the effect.
        if (p == kLabelBack || p == 0) continue;
        colours.insert(p);
        // The box grows to hold the pixel. Right and bottom lie one past the last pixel, hence x +
        // 1 and y + 1, which makes them comparable with the edges that Box gives.
        effect = TRect{std::min<int>(effect.left, x), std::min<int>(effect.top, y), std::max<int>(effect.right, x + 1),
                       std::max<int>(effect.bottom, y + 1)};
      }
    EXPECT_EQ(int(colours.size()), c.colours);
    // The colours of Fun are not fixed here, just how many there are. For the other two effects
    // the single colour has to be the shadowed red.
    if (c.effect != TcxLabelEffect::cxleFun) { EXPECT_TRUE(colours.count(0xFF0000)); }
    // An axis with a distance of 0 is not compared, as the copies do not reach past the text there
    // by a known amount.
    if (c.dx > 0) { EXPECT_EQ(effect.right, text.right + c.dx); }
    if (c.dx < 0) { EXPECT_EQ(effect.left, text.left + c.dx); }
    if (c.dy > 0) { EXPECT_EQ(effect.bottom, text.bottom + c.dy); }
    if (c.dy < 0) { EXPECT_EQ(effect.top, text.top + c.dy); }
    // The size rule leaves room for the depth.
    EXPECT_GE(vi_->FLabelTextRect.right - vi_->FLabelTextRect.left, text.right - text.left + std::abs(c.dx));
  }
}

TEST_F(LabelPaint, Angle450DrawsLike90AndABitmapFontIsNeverTurned) {
  // Changes the shared font and angle before drawing, and leaves vi_ describing the latest
  // picture. The pages are returned, so two pictures can be compared after both are drawn.
  auto render = [&](const char16_t* face, int angle) {
    style_.GetFont()->SetName(face);
    props_->SetAngle(angle);
    auto page = std::make_unique<Paper>(120, 120);
    Draw(*page, TRect{0, 0, 120, 120}, u"Turned");
    return page;
  };
  auto at90 = render(u"DejaVu Sans", 90);
  auto at450 = render(u"DejaVu Sans", 450);
  const TRect box = at90->Box(0x000000);
  EXPECT_GT(box.bottom - box.top, 2 * (box.right - box.left)) << "upright text";
  // ASSERT stops at the first pixel that differs. EXPECT could report up to 120 x 120 = 14400
  // failures for one wrong picture.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(at90->At(x, y), at450->At(x, y)) << x << "," << y;
  EXPECT_EQ(vi_->Text, String(u"Turned"));
  // Inside the text rectangle the size rule gave.
  EXPECT_GE(box.left, vi_->FLabelTextRect.left);
  // The box was measured at 90 degrees, but vi_ comes from the draw at 450. Comparing them is
  // sound because the two pictures were just found equal pixel by pixel.
  EXPECT_LE(box.bottom, vi_->FLabelTextRect.bottom + 1);

  auto flat = render(u"MS Sans Serif", 0);
  // The bitmap face cannot be turned, so asking for 90 must give the level picture exactly.
  auto turned = render(u"MS Sans Serif", 90);
  const TRect flatBox = flat->Box(0x000000);
  EXPECT_GT(flatBox.right - flatBox.left, flatBox.bottom - flatBox.top);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(flat->At(x, y), turned->At(x, y)) << x << "," << y;
}

// A centred line starts 3 pixels after left-aligned text and runs to the client edge, or ends 3
// pixels before right-aligned text. A line at the top or bottom would run through text aligned to
// that same edge, so the text gives way by the line's thickness of 2.
TEST_F(LabelPaint, LineBesideTextAndTextMovedOffALineItOverlaps) {
  props_->LineOptions()->SetVisible(true);
  struct Case {
    TcxLabelLineAlignment line;
    ui::TAlignment horz;
  } const cases[] = {{TcxLabelLineAlignment::cxllaCenter, ui::TAlignment::taLeftJustify},
                     {TcxLabelLineAlignment::cxllaCenter, ui::TAlignment::taRightJustify},
                     {TcxLabelLineAlignment::cxllaTop, ui::TAlignment::taLeftJustify},
                     {TcxLabelLineAlignment::cxllaBottom, ui::TAlignment::taLeftJustify}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.line)) + "/" + std::to_string(int(c.horz)));
    props_->LineOptions()->SetAlignment(c.line);
    props_->Alignment()->SetHorz(c.horz);
    // Puts the text against the same edge as a top or bottom line, so that the two would overlap
    // if the text were not moved.
    props_->Alignment()->SetVert(c.line == TcxLabelLineAlignment::cxllaBottom
                                     ? editors::TcxEditVertAlignment::taBottomJustify
                                     : editors::TcxEditVertAlignment::taTopJustify);
    Paper page(200, 30);
    Draw(page, TRect{0, 0, 200, 30}, u"Caption");
    const TRect client = vi_->ClientRect;
    const TRect& line = vi_->FLineRect;
    const TRect& text = vi_->FLabelTextRect;
    EXPECT_EQ(line.bottom - line.top, 2);
    if (c.line == TcxLabelLineAlignment::cxllaCenter && c.horz == ui::TAlignment::taLeftJustify) {
      EXPECT_EQ(line.left, text.right + 3);
      EXPECT_EQ(line.right, client.right);
    }
    if (c.line == TcxLabelLineAlignment::cxllaCenter && c.horz == ui::TAlignment::taRightJustify) {
      EXPECT_EQ(line.right, text.left - 3);
      EXPECT_EQ(line.left, client.left);
    }
    if (c.line == TcxLabelLineAlignment::cxllaTop) { EXPECT_EQ(text.top, client.top + 2) << "moved down by the line"; }
    if (c.line == TcxLabelLineAlignment::cxllaBottom) { EXPECT_EQ(text.bottom, client.bottom - 2); }
    // The line is drawn in the shadow and highlight colours, clear of the text.
    const TRect shadow = page.Box(Rgb(ui::clBtnShadow));
    ASSERT_GT(shadow.right, shadow.left);
    // Being clear on one side is enough: 3 pixels to the left or right for a line beside the text,
    // or merely not overlapping for one above or below it.
    EXPECT_TRUE(shadow.right <= text.left - 3 || shadow.left >= text.right + 3 || shadow.bottom <= text.top ||
                shadow.top >= text.bottom);
  }
}

TEST_F(LabelPaint, ContentSizeHasRoomForAnUprightTextAndItsLine) {
  // Text turned upright with a line at its side: the size rule widens the
  // label by the line, so text and line both fit.
  props_->SetAngle(90);
  props_->LineOptions()->SetVisible(true);
  for (TcxLabelLineAlignment a : {TcxLabelLineAlignment::cxllaTop, TcxLabelLineAlignment::cxllaBottom}) {
    SCOPED_TRACE(int(a));
    props_->LineOptions()->SetAlignment(a);
    Paper page(100, 200);
    std::unique_ptr<editors::TcxCustomEditViewData> data(props_->CreateViewData(&style_, false));
    editors::TcxEditSizeProperties size;
    // The label is then drawn in exactly this size, so a size without room for the line would push
    // the text or the line out of the client rectangle, or make them overlap.
    const TSize whole = data->GetEditSize(page.c(), Variant(String(u"Upright")), size);
    Draw(page, TRect{0, 0, whole.cx, whole.cy}, u"Upright");
    const TRect client = vi_->ClientRect;
    const TRect& line = vi_->FLineRect;
    const TRect& text = vi_->FLabelTextRect;
    // With the text upright the line is upright as well, so its thickness of 2 is now its width.
    EXPECT_EQ(line.right - line.left, 2);
    // Two spans overlap when the larger left is below the smaller right. With text at 0 to 15 and
    // a line at 15 to 17 both are 15, so touching is allowed and sharing a column is not.
    EXPECT_FALSE(std::max(line.left, text.left) < std::min(line.right, text.right)) << "side by side";
    EXPECT_GE(text.left, client.left);
    EXPECT_LE(text.right, client.right);
    EXPECT_GE(line.left, client.left);
    EXPECT_LE(line.right, client.right);
  }
}

// An empty caption has to keep the height of a line of text, or a label sized to its content would
// collapse to nothing. The longer word shows that the width does depend on the text.
TEST_F(LabelPaint, AnEmptyCaptionMeasuresLikeABlank) {
  Paper page(10, 10);
  std::unique_ptr<editors::TcxCustomEditViewData> data(props_->CreateViewData(&style_, false));
  editors::TcxEditSizeProperties size;
  const TSize empty = data->GetEditContentSize(page.c(), Variant(String()), size);
  const TSize blank = data->GetEditContentSize(page.c(), Variant(String(u" ")), size);
  EXPECT_EQ(empty.cx, blank.cx);
  EXPECT_EQ(empty.cy, blank.cy);
  EXPECT_GT(empty.cy, 10);
  const TSize word = data->GetEditContentSize(page.c(), Variant(String(u"Word")), size);
  EXPECT_GT(word.cx, empty.cx);
}

TEST_F(LabelPaint, OutlineWidensWithThePenAndTextureFillsOnlyTheGlyphs) {
  style_.GetFont()->SetHeight(-40);
  props_->SetLabelStyle(TcxLabelStyle::cxlsOutLine);
  props_->SetPenWidth(1);
  Paper thin(200, 60);
  Draw(thin, TRect{0, 0, 200, 60}, u"HI");
  props_->SetPenWidth(5);
  Paper thick(200, 60);
  Draw(thick, TRect{0, 0, 200, 60}, u"HI");
  const TRect a = thin.Box(0x000000), b = thick.Box(0x000000);
  // A pen centred on the outline adds half its width on each side, so going from 1 to 5 should
  // widen the box by about 4. Asking for 3 leaves a pixel for rounding.
  EXPECT_GE((b.right - b.left) - (a.right - a.left), 3);
  EXPECT_GE((b.bottom - b.top) - (a.bottom - a.top), 3);

  // A texture of red and blue columns fills the letters and nothing else.
  props_->SetLabelStyle(TcxLabelStyle::cxlsNormal);
  ui::TBitmap glyph;
  glyph.SetPixelFormat(ui::pf32bit);
  glyph.SetSize(2, 2);
  // The first argument is the column: column 0 is red in both rows and column 1 is blue. Letters
  // wider than two pixels therefore show both colours as the texture repeats.
  glyph.Canvas()->SetPixels(0, 0, ui::clRed);
  glyph.Canvas()->SetPixels(0, 1, ui::clRed);
  glyph.Canvas()->SetPixels(1, 0, ui::clBlue);
  glyph.Canvas()->SetPixels(1, 1, ui::clBlue);
  props_->SetGlyph(&glyph);
  Paper plain(200, 60);
  // Draws the same letters in plain black first, to learn where the ink lies. The textured letters
  // must then stay within one pixel of that box.
  props_->SetGlyph(nullptr);
  Draw(plain, TRect{0, 0, 200, 60}, u"HI");
  props_->SetGlyph(&glyph);
  Paper textured(200, 60);
  Draw(textured, TRect{0, 0, 200, 60}, u"HI");
  const TRect ink = plain.Box(0x000000);
  const TRect red = textured.Box(0xFF0000), blue = textured.Box(0x0000FF);
  ASSERT_GT(red.right, red.left);
  ASSERT_GT(blue.right, blue.left);
  EXPECT_EQ(textured.Box(0x000000).right, 0) << "no plain text under the texture";
  EXPECT_GE(red.left, ink.left - 1);
  EXPECT_LE(blue.right, ink.right + 1);
  EXPECT_GE(red.top, ink.top - 1);
  EXPECT_LE(red.bottom, ink.bottom + 1);
}

TEST_F(LabelPaint, CellsDrawThroughTheCacheAsTheDirectPathDoes) {
  // A cell of an effect label is drawn through the cache bitmap; the
  // picture is the same as a stand-alone opaque one drawn straight.
  props_->SetLabelEffect(TcxLabelEffect::cxleExtrude);
  props_->SetDepth(3);
  props_->SetShadowedColor(ui::clRed);
  Paper cell(120, 30);
  Draw(cell, TRect{10, 5, 110, 25}, u"Cell", true);
  EXPECT_TRUE(vi_->IsDrawBitmapCached());
  EXPECT_EQ(vi_->CacheDrawCount(), 1);
  EXPECT_EQ(vi_->Text, String(u"Cell"));
  const TRect text = cell.Box(0x000000);
  const TRect shadow = cell.Box(0xFF0000);
  ASSERT_GT(text.right, text.left);
  // No orientation is set, so the default applies, which runs to the right and down. The copies
  // therefore reach the depth of 3 past the text's right edge.
  EXPECT_EQ(shadow.right, text.right + 3);
  EXPECT_GE(text.left, 10);
  EXPECT_LE(shadow.right, 110);
  // Painted again unchanged: the cache is copied, not drawn again.
  vi_->Paint(cell.c());
  EXPECT_EQ(vi_->CacheDrawCount(), 1);
  // Moved: drawn again at the new place.
  vi_->Offset(0, 3);
  // The first picture has to go before the moved one is painted. Any of its black rows left above
  // the new place would still be found by Box, and the top would seem not to have moved by 3.
  cell.c()->FillRect(TRect{0, 0, cell.Width(), cell.Height()}, ui::TColor(kLabelBack));
  vi_->Paint(cell.c());
  EXPECT_EQ(vi_->CacheDrawCount(), 2);
  EXPECT_EQ(cell.Box(0x000000).top, text.top + 3);
  EXPECT_EQ(cell.Box(0x000000).left, text.left);
}

// A component holding a label's settings, as a form stores them.
class LabelStreamHost : public rtl::TComponent {
  RTL_CLASS(LabelStreamHost, rtl::TComponent)

 public:
  // The settings object is made together with the host, so a reader always finds one to fill in.
  explicit LabelStreamHost(rtl::TComponent* AOwner)
      : rtl::TComponent(AOwner), FProperties(rtl::Create<TcxLabelProperties>(this)) {}
  TcxLabelProperties* Properties() const { return FProperties.get(); }
  // Copies the values into the existing object. The host keeps its own settings, and the caller
  // keeps the object it passed in.
  void SetProperties(TcxLabelProperties* Value) { FProperties->Assign(Value); }
  static void Published(rtl::PropTable<LabelStreamHost>& p) {
    // Publishing the settings as an object property lets the stream reach the values inside them.
    // Without this entry nothing of the label would be written or read back.
    p.Object("Properties", &LabelStreamHost::Properties, &LabelStreamHost::SetProperties);
  }

 private:
  Owned<TcxLabelProperties> FProperties;
};

// Writes a component to memory and reads it into a fresh one. The untouched host shows that
// default values are not written, which is seen by searching the raw bytes for the property names.
// The changed host shows that its values survive the trip.
TEST_F(LabelPaint, SettingsComeBackFromAFormStreamAndDefaultsStayOut) {
  rtl::RegisterClass(LabelStreamHost::classInfo());
  auto roundTrip = [](rtl::TComponent* ARoot, rtl::TComponent* AFresh) {
    rtl::TMemoryStream stream;
    {
      // The writer lives in its own block, so it is finished before the stream's memory is read,
      // and anything it writes out at its end is included.
      rtl::TWriter writer(&stream);
      writer.WriteRootComponent(ARoot);
    }
    // The length is passed explicitly because the stream is binary: a zero byte would otherwise
    // cut the string short and hide names after it.
    std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
    // Writing leaves the position at the end, so the reader has to be sent back to the start.
    stream.SetPosition(0);
    rtl::TReader reader(&stream);
    reader.ReadRootComponent(AFresh);
    return bytes;
  };
  Owned<LabelStreamHost> plain{rtl::Create<LabelStreamHost>(nullptr)};
  Owned<LabelStreamHost> plainBack{rtl::Create<LabelStreamHost>(nullptr)};
  const std::string plainBytes = roundTrip(plain.get(), plainBack.get());
  for (const char* name : {"Angle", "Depth", "LabelStyle", "Orientation", "PenWidth", "ShadowedColor", "Visible"})
    EXPECT_EQ(plainBytes.find(name), std::string::npos) << name;

  Owned<LabelStreamHost> host{rtl::Create<LabelStreamHost>(nullptr)};
  TcxLabelProperties* p = host->Properties();
  p->SetLabelStyle(TcxLabelStyle::cxlsLowered);
  p->SetShadowedColor(ui::clInactiveCaption);
  p->SetLabelEffect(TcxLabelEffect::cxleExtrude);
  p->SetDepth(4);
  p->SetAngle(90);
  p->SetOrientation(TcxLabelOrientation::cxoLeftTop);
  p->SetWordWrap(true);
  p->LineOptions()->SetVisible(true);
  p->LineOptions()->SetAlignment(TcxLabelLineAlignment::cxllaBottom);
  // A new host with default settings, so the changed values checked below can have come from
  // nowhere but the stream.
  Owned<LabelStreamHost> back{rtl::Create<LabelStreamHost>(nullptr)};
  roundTrip(host.get(), back.get());
  TcxLabelProperties* q = back->Properties();
  EXPECT_EQ(q->LabelStyle(), TcxLabelStyle::cxlsLowered);
  EXPECT_EQ(q->ShadowedColor(), ui::clInactiveCaption);
  EXPECT_EQ(q->LabelEffect(), TcxLabelEffect::cxleExtrude);
  EXPECT_EQ(q->Depth(), 4);
  EXPECT_EQ(q->Angle(), 90);
  EXPECT_EQ(q->Orientation(), TcxLabelOrientation::cxoLeftTop);
  EXPECT_TRUE(q->WordWrap());
  EXPECT_TRUE(q->LineOptions()->Visible());
  EXPECT_EQ(q->LineOptions()->Alignment(), TcxLabelLineAlignment::cxllaBottom);
}

// ---- the control --------------------------------------------------------------------------------

class LabelControl : public ExtControlTest {};

// Either side may be set and the other follows at once; a number arrives in the caption as its
// text. The view info's text is looked at after Process, once pending messages have been handled.
TEST_F(LabelControl, CaptionAndEditValueMirrorEachOther) {
  TcxLabel* label = Place<TcxLabel>(10, 10, 121, 21);
  label->SetCaption(u"First");
  EXPECT_EQ(rtl::VarToStr(label->EditValue()), String(u"First"));
  label->SetEditValue(Variant(String(u"Second")));
  EXPECT_EQ(label->Caption(), String(u"Second"));
  label->SetEditValue(Variant(42));
  EXPECT_EQ(label->Caption(), String(u"42"));
  Process();
  EXPECT_EQ(label->ViewInfo()->Text, String(u"42"));
}

TEST_F(LabelControl, DefaultsAndAutoSizeAgainstTheLine) {
  // The second argument makes the label for use inside a cell. The size of 121 x 21 is checked on
  // this one, and the other defaults on the stand-alone label.
  Owned<TcxLabel> cell{rtl::Create<TcxLabel>(nullptr, true)};
  EXPECT_EQ(cell->Width(), 121);
  EXPECT_EQ(cell->Height(), 21);
  Owned<TcxLabel> label{rtl::Create<TcxLabel>(nullptr)};
  EXPECT_TRUE(label->AutoSize());
  EXPECT_FALSE(label->ControlStyle().contains(ui::csCaptureMouse));
  EXPECT_FALSE(label->CanFocus()) << "a stand-alone label takes no focus";
  EXPECT_EQ(label->Properties()->ShadowedColor(), ui::clGrayText);
  EXPECT_EQ(label->Properties()->Orientation(), TcxLabelOrientation::cxoRightBottom);
  EXPECT_EQ(label->Properties()->PenWidth(), 1);
  EXPECT_TRUE(label->Properties()->ShowAccelChar());
  // A visible line and auto size exclude each other, and the one set last wins. The order matters
  // here: turning auto size back on works on the line that was just made visible.
  label->Properties()->LineOptions()->SetVisible(true);
  EXPECT_FALSE(label->AutoSize()) << "a visible line turns auto size off";
  label->SetEditAutoSize(true);
  EXPECT_FALSE(label->Properties()->LineOptions()->Visible()) << "auto size hides the line";
  // Anchors by alignment.
  EXPECT_FALSE(label->UseAnchorX());
  // Each axis decides for itself: right alignment turns on the horizontal anchor and leaves the
  // vertical one off until the vertical alignment changes as well.
  label->Properties()->Alignment()->SetHorz(ui::TAlignment::taRightJustify);
  EXPECT_TRUE(label->UseAnchorX());
  EXPECT_FALSE(label->UseAnchorY());
  label->Properties()->Alignment()->SetVert(editors::TcxEditVertAlignment::taVCenter);
  EXPECT_TRUE(label->UseAnchorY());
}

// Both widths are read after Process, so the label has had its messages and could resize. The
// second caption has 21 characters against 5, and 40 pixels ask for just 2.5 for each of the 16
// more.
TEST_F(LabelControl, AutoSizeFollowsTheCaption) {
  TcxLabel* label = Place<TcxLabel>(10, 10, 121, 21);
  label->Style()->GetFont()->SetName(u"DejaVu Sans");
  label->SetCaption(u"Short");
  Process();
  const int shortWidth = label->Width();
  label->SetCaption(u"A much longer caption");
  Process();
  EXPECT_GT(label->Width(), shortWidth + 40);
}

TEST_F(LabelControl, AcceleratorFocusesTheFocusControl) {
  TcxLabel* label = Place<TcxLabel>(10, 10, 121, 21);
  ui::TEdit* edit = Place<ui::TEdit>(10, 40, 121, 21);
  ui::TEdit* other = Place<ui::TEdit>(10, 70, 121, 21);
  label->SetCaption(u"&Name");
  // A label given as its own focus control is refused, and the property reads null afterwards.
  label->SetFocusControl(label);
  EXPECT_EQ(label->FocusControl(), nullptr) << "never itself";
  label->SetFocusControl(edit);
  // The focus starts on a third control, so finding it on edit afterwards proves that the key
  // moved it.
  other->SetFocus();
  Process();
  // A result of 1 means that the label took the key. The lower-case n matches the capital N marked
  // in the caption, so case does not count.
  EXPECT_EQ(label->Perform(ui::CM_DIALOGCHAR, win::WPARAM(u'n'), 0), 1);
  Process();
  EXPECT_TRUE(edit->Focused());
  // Without accelerators the same key passes.
  label->Properties()->SetShowAccelChar(false);
  // The focus goes back to other first. It would otherwise still be on edit from the step before,
  // and a key that wrongly moved it could not be told from one that passed.
  other->SetFocus();
  Process();
  EXPECT_EQ(label->Perform(ui::CM_DIALOGCHAR, win::WPARAM(u'n'), 0), 0);
  EXPECT_TRUE(other->Focused());
  // A freed focus control is forgotten.
  edit->Free();
  EXPECT_EQ(label->FocusControl(), nullptr);
}

// Looks the label up in three places: the list of edit properties with its display name, the
// filter controller, and the class names known to the streaming system.
TEST_F(LabelControl, RegisteredAsLabelWithTheTextFilterHelper) {
  core::TcxRegisteredClasses* reg = editors::GetRegisteredEditProperties();
  bool found = false;
  // Entries are compared by the address of their class info, so an entry for a related class does
  // not count. The flag is needed because a missing entry would skip the check inside the loop
  // unnoticed.
  for (int i = 0; i < reg->Count(); ++i)
    if (reg->Items(i) == &TcxLabelProperties::classInfo()) {
      found = true;
      EXPECT_EQ(reg->Descriptions(i), String(u"Label"));
    }
  EXPECT_TRUE(found);
  // Compares with the shared text helper itself, so a separate helper of the same kind would fail
  // here.
  EXPECT_EQ(editors::FilterEditsController()->FindHelper(&TcxLabelProperties::classInfo()),
            editors::TcxFilterTextEditHelper::Instance());
  EXPECT_NE(rtl::GetClass(u"TcxEditRepositoryLabel"), nullptr);
}

}  // namespace
}  // namespace editors_ext::testing
