// The group box: the caption at its 13 places, the frame and client
// extents, the panel style, what a caption without text leaves, and
// pictures of every place in the classic and the themed look.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/cxCanvasText.h"
#include "lib/core/dxUxTheme.h"
#include "lib/core/dxCore.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/dxOffice11.h"
#include "tests/editors/editors_fixture.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxGroupBox.h"
#include "platform/gdi/text.h"
#include "platform/theme/theme.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using BoxAlign = TcxCaptionAlignment;
using BoxPos = TcxGroupBoxCaptionPosition;

// Keeps the editor units running around each test and gives the tests a box with a known font.
// Expected caption rectangles are worked out from TextSize, not written as pixel counts, so they
// hold for whatever width the font really gives.
class GroupBoxTest : public lookandfeel::testing::ControlTest {
 protected:
  // The base fixture comes up first, then the three units in the order constants, utilities,
  // editors. TearDown relies on this order and undoes it backwards.
  void SetUp() override {
    ControlTest::SetUp();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
  }
  // Pending messages are handled first, while the controls and units are still there to receive
  // them. The units stop only after the base fixture has been torn down, the last started going
  // first.
  void TearDown() override {
    Process();
    ControlTest::TearDown();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
  }
  // Font name and size are fixed here because both the measured rectangles and the golden pictures
  // depend on them. The closing Process lets the box settle, so callers may read ViewInfo straight
  // away. The position is on the form, while the rectangles in the tests count from the box's own
  // corner.
  TcxCustomGroupBox* PlaceBox(int left, int top, int width, int height, const char16_t* caption = u"Caption") {
    TcxCustomGroupBox* box = Place<TcxCustomGroupBox>(left, top, width, height);
    box->Style()->GetFont()->SetName(u"DejaVu Sans");
    box->Style()->GetFont()->SetSize(8);
    box->SetCaption(caption);
    Process();
    return box;
  }
  // The caption's text size in the box's caption font.
  ui::TSize TextSize(TcxCustomGroupBox* box) {
    // Leaves the caption font selected in the box's canvas. DT_CALCRECT below makes DrawTextW only
    // grow the empty rectangle to fit the text, without drawing anything.
    core::TcxCanvas* c = box->ActiveCanvas();
    c->Font()->Assign(box->CaptionFont());
    gdi::RECT r{};
    gdi::DrawTextW(c->Handle(), box->Caption().c_str(), int(box->Caption().size()), &r,
                   gdi::DT_SINGLELINE | gdi::DT_CALCRECT);
    return ui::TSize{r.right - r.left, r.bottom - r.top};
  }
};

TEST_F(GroupBoxTest, AlignmentMapsToAPositionByGroupsOfThree) {
  // The table index is the numeric value of the alignment: 0 to 2 are the top places, 3 to 5
  // bottom, 6 to 8 left, 9 to 11 right and 12 the centre. Reordering the enumeration breaks this
  // test and also the casts from a loop counter in the golden test.
  const BoxPos expected[] = {BoxPos::cxgpTop,  BoxPos::cxgpTop,  BoxPos::cxgpTop,   BoxPos::cxgpBottom, BoxPos::cxgpBottom,
                        BoxPos::cxgpBottom, BoxPos::cxgpLeft, BoxPos::cxgpLeft, BoxPos::cxgpLeft,   BoxPos::cxgpRight,
                        BoxPos::cxgpRight, BoxPos::cxgpRight, BoxPos::cxgpCenter};
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(cxGroupBoxAlignmentToGroupBoxCaptionPosition(static_cast<BoxAlign>(i)), expected[i]) << i;
}

// Runs one box through all 13 alignments and checks three things that must agree: the caption
// rectangle, the extents of frame and client area, and the rectangle handed out for aligning
// children.
TEST_F(GroupBoxTest, CaptionAtEachPlace) {
  TcxCustomGroupBox* box = PlaceBox(10, 10, 185, 105);
  EXPECT_EQ(box->Width(), 185);
  EXPECT_FALSE(box->TabStop());
  const ui::TSize t = TextSize(box);
  const int w = t.cx, h = t.cy, W = 185, H = 105;
  struct Case {
    BoxAlign alignment;
    TRect caption;
  };
  // Captions at an end of a side stand 8 pixels from the corner. With a text 45 wide, the top
  // centre one starts at (185 - 45) / 2 = 70 and ends at 115. On the left and right sides the text
  // is turned, so h becomes the width. The left rectangles are w + 1 tall, from 8 to w + 9 at the
  // top, while the right ones are exactly w tall.
  const Case cases[] = {
      {BoxAlign::alTopLeft, {8, 0, 8 + w, h}},
      {BoxAlign::alTopCenter, {(W - w) / 2, 0, (W - w) / 2 + w, h}},
      {BoxAlign::alTopRight, {W - w - 8, 0, W - 8, h}},
      {BoxAlign::alBottomLeft, {8, H - h, 8 + w, H}},
      {BoxAlign::alBottomCenter, {(W - w) / 2, H - h, (W - w) / 2 + w, H}},
      {BoxAlign::alBottomRight, {W - w - 8, H - h, W - 8, H}},
      {BoxAlign::alLeftTop, {0, 8, h, w + 9}},
      {BoxAlign::alLeftCenter, {0, H - (H - w) / 2 - w - 1, h, H - (H - w) / 2}},
      {BoxAlign::alLeftBottom, {0, H - 8 - w - 1, h, H - 8}},
      {BoxAlign::alRightTop, {W - h, 8, W, w + 8}},
      {BoxAlign::alRightCenter, {W - h, (H - w) / 2, W, (H - w) / 2 + w}},
      {BoxAlign::alRightBottom, {W - h, H - w - 8, W, H - 8}},
      {BoxAlign::alCenterCenter, {(W - w) / 2, (H - h) / 2, (W - w) / 2 + w, (H - h) / 2 + h}},
  };
  // The inherited frame of the 3D border is 2 on every side.
  const int half = h / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    // The same box is reused, so each pass also proves that a change of alignment recalculates the
    // view completely and leaves nothing of the previous place behind.
    box->SetAlignment(c.alignment);
    Process();
    TcxGroupBoxViewInfo* vi = box->ViewInfo();
    EXPECT_EQ(vi->CaptionRect, c.caption);
    EXPECT_EQ(vi->TextRect, c.caption);
    EXPECT_EQ(vi->FocusRect, TRect{});  // no check box in the caption
    EXPECT_EQ(vi->CaptionDrawingFlags, gdi::DT_SINGLELINE);
    // The frame runs through the middle of the caption; children stand
    // below the caption's full height.
    std::unique_ptr<editors::TcxCustomEditViewData> data(box->Properties()->CreateViewData(box->Style(), false));
    // The view data is created by hand from the box's properties and style, so it has to be tied
    // to this box before the extents are asked for.
    data->SetEdit(box);
    const TRect border = data->GetBorderExtent();
    const TRect client = data->GetClientExtent(box->ActiveCanvas(), vi);
    TRect wantBorder{2, 2, 2, 2}, wantClient{2, 2, 2, 2};
    // Only the side that carries the caption differs from the plain 2 pixels. With h = 13, a top
    // caption gives a border of 6 + 1 = 7 and a client extent of 13 + 2 + 3 = 18, while a left
    // caption gives a border of 6 and the same 18. The extra pixel belongs to top and bottom only.
    switch (cxGroupBoxAlignmentToGroupBoxCaptionPosition(c.alignment)) {
      case BoxPos::cxgpTop: wantBorder.top = half + 1; wantClient.top = h + 2 + 3; break;
      case BoxPos::cxgpBottom: wantBorder.bottom = half + 1; wantClient.bottom = h + 2 + 3; break;
      case BoxPos::cxgpLeft: wantBorder.left = half; wantClient.left = h + 2 + 3; break;
      case BoxPos::cxgpRight: wantBorder.right = half; wantClient.right = h + 2 + 3; break;
      default: break;  // the centre leaves the inherited extents
    }
    EXPECT_EQ(border, wantBorder);
    EXPECT_EQ(client, wantClient);
    // Children are aligned in that client area.
    TRect r{};
    // The rectangle goes in empty and comes back filled from the box's size. For a top caption
    // with h = 13 the result is 2, 18, 183, 103.
    box->AdjustClientRect(r);
    EXPECT_EQ(r, (TRect{wantClient.left, wantClient.top, W - wantClient.right, H - wantClient.bottom}));
  }
}

TEST_F(GroupBoxTest, AnEmptyCaptionLeavesNoGap) {
  TcxCustomGroupBox* box = PlaceBox(10, 10, 185, 105, u"");
  EXPECT_EQ(box->ViewInfo()->CaptionRect, TRect{});
  EXPECT_EQ(box->ViewInfo()->TextRect, TRect{});
  // Without text the view reports the centre, the one position that breaks no side of the frame,
  // although the test never sets an alignment.
  EXPECT_EQ(box->ViewInfo()->CaptionPosition(), BoxPos::cxgpCenter);
  // The top frame line is whole: the box's own pixels along it are all frame.
  gdi::ImageBGRA shot = win::headless::Screenshot(box->Handle());
  const int y = box->ViewInfo()->FrameBounds.top;
  // One pixel of the top line serves as the reference for the rest. The loop runs from 4 to 169
  // and so keeps clear of the corners of the 185-pixel box; ASSERT stops it at the first break
  // instead of reporting every column.
  const std::uint32_t line = shot.at(20, y);
  for (int x = 4; x < 170; ++x) ASSERT_EQ(shot.at(x, y), line) << x;
  box->SetCaption(u"Text");
  Process();
  // Compares the same pixel before and after the text is set. Column 12 lies just inside a caption
  // that begins at 8, so the frame line must have given way there.
  EXPECT_NE(shot.at(12, y), win::headless::Screenshot(box->Handle()).at(12, y));  // a gap for the caption now
}

TEST_F(GroupBoxTest, PanelStyle) {
  TcxCustomGroupBox* box = PlaceBox(10, 10, 185, 105);
  TcxPanelStyle* panel = box->PanelStyle();
  // Indents of 0 and 1 both read back as 2, so the setter has a lower bound and does not reject
  // the value.
  panel->SetCaptionIndent(0);
  EXPECT_EQ(panel->CaptionIndent(), 2);
  panel->SetCaptionIndent(1);
  EXPECT_EQ(panel->CaptionIndent(), 2);
  // Inactive: the panel settings change nothing visible.
  const TRect before = box->ViewInfo()->CaptionRect;
  // These settings are made while the panel is still inactive and must stay stored, because the
  // second half of the test only activates the panel and expects them to take effect.
  panel->SetCaptionIndent(10);
  panel->SetBorderWidth(5);
  panel->SetWordWrap(true);
  Process();
  EXPECT_EQ(box->ViewInfo()->CaptionRect, before);
  TRect r{};
  box->AdjustClientRect(r);
  EXPECT_EQ(r.left, 2);

  panel->SetActive(true);
  Process();
  const ui::TSize t = TextSize(box);
  // The pointer is fetched once and read again after each later change of alignment, so the box
  // has to update this view object in place.
  TcxGroupBoxViewInfo* vi = box->ViewInfo();
  // Inside the 2-pixel frame, indented by 10 on the left and at the top.
  EXPECT_EQ(vi->CaptionRect, (TRect{12, 12, 12 + t.cx, 12 + t.cy}));
  // Word wrap takes the place of the single-line flag. The top left corner adds no flags of its
  // own because DT_LEFT and DT_TOP are zero.
  EXPECT_EQ(vi->CaptionDrawingFlags, gdi::DT_WORDBREAK);
  box->AdjustClientRect(r);
  EXPECT_EQ(r, (TRect{2 + 5, 2 + 5, 185 - 2 - 5, 105 - 2 - 5}));  // no caption band, the border width
  box->SetAlignment(BoxAlign::alBottomRight);
  Process();
  // The 12 is the 2-pixel frame plus the indent of 10, now counted from the far edges: the caption
  // ends at 185 - 12 = 173 and 105 - 12 = 93.
  EXPECT_EQ(vi->CaptionRect, (TRect{185 - 12 - t.cx, 105 - 12 - t.cy, 185 - 12, 105 - 12}));
  EXPECT_EQ(vi->CaptionDrawingFlags, gdi::DT_RIGHT | gdi::DT_BOTTOM | gdi::DT_WORDBREAK);
  box->SetAlignment(BoxAlign::alCenterCenter);
  Process();
  EXPECT_EQ(vi->CaptionDrawingFlags, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_WORDBREAK);
  // Centred by moving from the inner left edge by (right - left - w - left) / 2.
  // (The centre takes no indent: the inner rectangle is the frame's, 2..183.)
  EXPECT_EQ(vi->CaptionRect.left, 2 + (183 - 2 - t.cx - 2) / 2);
  EXPECT_EQ(vi->CaptionRect.top, 2 + (103 - 2 - t.cy - 2) / 2);
  // A copy takes all but the border width.
  TcxPanelStyle copy(nullptr);
  copy.Assign(panel);
  EXPECT_TRUE(copy.Active());
  EXPECT_EQ(copy.CaptionIndent(), 10);
  EXPECT_EQ(copy.BorderWidth(), 0);
}

TEST_F(GroupBoxTest, Office11PanelBackgrounds) {
  // The scheme's two header colours, set apart so that a gradient shows.
  const ui::TColor saved1 = core::dxOffice11NavPaneHeaderColor1, saved2 = core::dxOffice11NavPaneHeaderColor2;
  // These colours are globals shared with other tests, hence the saved copies. The checks below
  // are EXPECT, not ASSERT, so a failed one still reaches the lines that put the colours back.
  core::dxOffice11NavPaneHeaderColor1 = ui::TColor(0x00FFE0C0);
  core::dxOffice11NavPaneHeaderColor2 = ui::TColor(0x00804020);
  TcxCustomGroupBox* box = PlaceBox(10, 10, 185, 105, u"");
  box->Style()->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfOffice11);
  box->Style()->LookAndFeel()->SetNativeStyle(false);
  // The style colour is a strong red that neither header colour resembles, so a background taken
  // from the wrong source shows up at once.
  box->Style()->SetColor(ui::clRed);
  box->PanelStyle()->SetActive(true);
  struct Case {
    TcxPanelOffice11BackgroundKind kind;
    bool graded;
    bool styleColour;
  };
  const Case cases[] = {{TcxPanelOffice11BackgroundKind::pobkGradient, true, false},
                        {TcxPanelOffice11BackgroundKind::pobkOffice11Color, false, false},
                        {TcxPanelOffice11BackgroundKind::pobkStyleColor, false, true}};
  for (const Case& c : cases) {
    box->PanelStyle()->SetOfficeBackgroundKind(c.kind);
    box->Invalidate();
    Process();
    gdi::ImageBGRA shot = win::headless::Screenshot(box->Handle());
    // Samples one column near the top and near the bottom; a gradient must differ between the two,
    // a flat fill must not. The mask drops the alpha byte. Red reads as 0xFF0000 here because
    // image pixels hold red in the high colour byte, the reverse of a TColor.
    const std::uint32_t top = shot.at(90, 10) & 0xFFFFFF, bottom = shot.at(90, 90) & 0xFFFFFF;
    EXPECT_EQ(top != bottom, c.graded) << int(c.kind);
    EXPECT_EQ(top == 0xFF0000, c.styleColour) << int(c.kind);
    if (c.kind == TcxPanelOffice11BackgroundKind::pobkOffice11Color) {
      EXPECT_EQ(top, editorstest::Rgb(core::dxGetMiddleRGB(core::dxOffice11NavPaneHeaderColor1,
                                                           core::dxOffice11NavPaneHeaderColor2, 50)));
    }
  }
  core::dxOffice11NavPaneHeaderColor1 = saved1;
  core::dxOffice11NavPaneHeaderColor2 = saved2;
}

TEST_F(GroupBoxTest, TheInvisibleCheckBoxNeverToggles) {
  TcxCustomGroupBox* box = PlaceBox(10, 10, 185, 105);
  // Starts from a known unchecked value, so that a single stray toggle by the key or the click
  // would be visible afterwards.
  box->SetEditValue(Variant(0));
  box->SetFocus();
  Process();
  win::headless::PressKey(win::VK_SPACE);
  // This point lies in the caption, where a visible check box would stand.
  MouseDown(box, 12, 3);
  MouseUp(box, 12, 3);
  EXPECT_EQ(box->CheckBoxCheckState(), TcxCheckBoxState::cbsUnchecked);
  EXPECT_EQ(box->ViewInfo()->FocusRect, TRect{});
  // Toggling itself steps the value.
  box->Toggle();
  EXPECT_EQ(box->CheckBoxCheckState(), TcxCheckBoxState::cbsChecked);
  box->Toggle();
  EXPECT_EQ(box->CheckBoxCheckState(), TcxCheckBoxState::cbsUnchecked);
}

TEST_F(GroupBoxTest, TheAcceleratorFocusesTheFirstChild) {
  TcxCustomGroupBox* box = PlaceBox(10, 10, 185, 105, u"&Fuel");
  // The form owns the button, but the box is its parent, and being the parent's child is what
  // makes it a candidate for the focus.
  ui::TButton* button = rtl::Create<ui::TButton>(form());
  button->SetParent(box);
  button->SetBounds(20, 30, 60, 24);
  Process();
  // The character is sent straight to the box as a dialog character message. It matches the F
  // marked by the ampersand in the caption, and a Result of 1 tells the sender that the key was
  // used.
  ui::TMessage m{ui::CM_DIALOGCHAR, u'F', 0, 0};
  box->Dispatch(&m);
  Process();
  EXPECT_EQ(m.Result, 1);
  EXPECT_TRUE(button->Focused());
}

// A framed box and a panel in each painter: standard, flat, ultra flat,
// Office 2003 and the themed one.
TEST_F(GroupBoxTest, FramesAndPanelsInEachPainter) {
  core::dxCoreInitialization();
  theme::SetThemesEnabled(true);
  form()->SetColor(ui::TColor(0x00F0F0F0));
  using LK = lookandfeel::TcxLookAndFeelKind;
  struct Look {
    const char16_t* name;
    LK kind;
    bool native;
  };
  const Look looks[] = {{u"Standard", LK::lfStandard, false},
                        {u"Flat", LK::lfFlat, false},
                        {u"UltraFlat", LK::lfUltraFlat, false},
                        {u"Office11", LK::lfOffice11, false},
                        {u"Native", LK::lfStandard, true}};
  // One column for each look, framed boxes above and panels below. The last panel stands at 6 + 4
  // * 102 = 414 and 6 + 76 = 82 and ends at 510 by 152, which fits the 518 by 160 sheet cut from
  // the screenshot.
  for (int i = 0; i < 5; ++i) {
    for (int panel = 0; panel < 2; ++panel) {
      TcxCustomGroupBox* box = PlaceBox(6 + i * 102, 6 + panel * 76, 96, 70, looks[i].name);
      box->Style()->LookAndFeel()->SetKind(looks[i].kind);
      box->Style()->LookAndFeel()->SetNativeStyle(looks[i].native);
      box->PanelStyle()->SetActive(panel == 1);
      EXPECT_EQ(box->ViewInfo()->Caption, looks[i].name);
      EXPECT_EQ(box->ViewInfo()->NativeStyle, looks[i].native);
    }
  }
  Process();
  gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  gdi::ImageBGRA sheetImage(518, 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 518; ++x) sheetImage.at(x, y) = shot.at(x, y);
  testing_support::GoldenOptions options;
  options.channelTolerance = 8;
  options.maxDifferingPixels = 60;
  EXPECT_GOLDEN(sheetImage, "editors_ext", "group_boxes_by_painter", options);
  // Takes the visual styles provider away again, so that the themed drawing does not carry over
  // into later tests.
  core::dxSetVisualStylesProvider(nullptr);
}

// One golden sheet. The name is both the picture's file name and the suffix of the test name, so
// it must be unique and consist of letters, digits and underscores, as GoogleTest demands.
struct GroupBoxSheet {
  const char* name;
  bool native;
  bool panel;
};

class GroupBoxGolden : public GroupBoxTest, public ::testing::WithParamInterface<GroupBoxSheet> {};

TEST_P(GroupBoxGolden, EveryCaptionPlace) {
  const GroupBoxSheet& sheet = GetParam();
  // The theme switch is set explicitly in both branches, so a sheet does not depend on which test
  // ran before it.
  if (sheet.native) {
    core::dxCoreInitialization();
    theme::SetThemesEnabled(true);
  } else {
    theme::SetThemesEnabled(false);
  }
  form()->SetColor(ui::TColor(0x00F0F0F0));
  const char16_t* names[] = {u"TopLeft",   u"TopCenter",   u"TopRight",    u"BottomLeft", u"BottomCenter",
                             u"BottomRight", u"LeftTop",   u"LeftCenter",  u"LeftBottom", u"RightTop",
                             u"RightCenter", u"RightBottom", u"CenterCenter"};
  for (int i = 0; i < 13; ++i) {
    // Four boxes to a row. The last one, i = 12, stands alone in the fourth row at 6, 264 and ends
    // at 344; the fourth column ends at 504. Both fit the 510 by 350 sheet.
    TcxCustomGroupBox* box = PlaceBox(6 + (i % 4) * 126, 6 + (i / 4) * 86, 120, 80, names[i]);
    box->Style()->LookAndFeel()->SetNativeStyle(sheet.native);
    box->PanelStyle()->SetActive(sheet.panel);
    // The names above must follow the order of the enumeration, since the counter picks both the
    // caption and the alignment.
    box->SetAlignment(static_cast<BoxAlign>(i));
    EXPECT_EQ(box->ViewInfo()->Caption, names[i]);
  }
  Process();
  gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  gdi::ImageBGRA sheetImage(510, 350);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 510; ++x) sheetImage.at(x, y) = shot.at(x, y);
  testing_support::GoldenOptions options;
  options.channelTolerance = 8;
  options.maxDifferingPixels = 60;
  EXPECT_GOLDEN(sheetImage, "editors_ext", sheet.name, options);
  // Themes are switched on again whichever sheet ran, because the classic sheets turned them off.
  theme::SetThemesEnabled(true);
  if (sheet.native) core::dxSetVisualStylesProvider(nullptr);
}

// The four sheets are the combinations of classic or native look with framed box or panel.
INSTANTIATE_TEST_SUITE_P(Sheets, GroupBoxGolden,
                         ::testing::Values(GroupBoxSheet{"group_boxes_classic", false, false},
                                           GroupBoxSheet{"group_boxes_native", true, false},
                                           GroupBoxSheet{"panels_classic", false, true},
                                           GroupBoxSheet{"panels_native", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace editors_ext::testing
