// Window-less layout: button places and states, hidden and stretched
// buttons, extents, hit tests and sizes, in place and as a control.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "platform/theme/theme.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"
#include "platform/ui/forms.h"
#include "platform/win/paint.h"
#include "tests/editors/editors_fixture.h"

using namespace editors;
using editorstest::EditorsTest;
using editorstest::Paper;
using lookandfeel::TcxMouseButton;
using State = lookandfeel::TcxContainerStateItem;

namespace {

class EditViewData : public EditorsTest {};
class EditViewInfo : public EditorsTest {};

// Properties, a normal style and a view info to lay out with.
struct Layout {
  std::unique_ptr<TcxCustomEditProperties> properties{rtl::Create<TcxCustomEditProperties>(nullptr)};
  TcxEditStyle style{nullptr, false};
  TcxCustomEditViewInfo viewInfo;
  Paper paper{10, 10};

  Layout() {
    style.LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    style.LookAndFeel()->SetNativeStyle(false);
  }
  TcxEditButton* Add(TcxEditButtonKind AKind, int AWidth, bool ALeft = false) {
    auto* b = static_cast<TcxEditButton*>(properties->Buttons()->Add());
    b->SetKind(AKind);
    b->SetWidth(AWidth);
    b->SetLeftAlignment(ALeft);
    return b;
  }
  std::unique_ptr<TcxCustomEditViewData> Calculate(bool AInplace, ui::TRect ABounds,
                                                    ui::TPoint AMouse = lookandfeel::cxInvisiblePoint,
                                                    bool AFocused = false,
                                                    TcxMouseButton AButton = TcxMouseButton::cxmbNone,
                                                    ui::TShiftState AShift = {}) {
    std::unique_ptr<TcxCustomEditViewData> data(properties->CreateViewData(&style, AInplace));
    data->Focused = AFocused;
    data->Calculate(paper.c(), ABounds, AMouse, AButton, AShift, &viewInfo, AButton != TcxMouseButton::cxmbNone);
    return data;
  }
  ui::TRect Bounds(int AVisibleIndex) { return viewInfo.Buttons(AVisibleIndex)->Bounds; }
};

}  // namespace

// Two left buttons and one right: the later item of the left group sits at
// the outer left edge; the outermost and innermost buttons are marked; the
// client rectangle lies between the groups.
TEST_F(EditViewData, ButtonsTakeTheirSidesLastItemOutermost) {
  Layout l;
  l.Add(TcxEditButtonKind::bkEllipsis, 10, true);
  l.Add(TcxEditButtonKind::bkGlyph, 12, true);
  l.Add(TcxEditButtonKind::bkDown, 15, false);
  auto data = l.Calculate(true, ui::TRect{0, 0, 200, 20});
  ASSERT_EQ(l.viewInfo.ButtonCount(), 3);
  EXPECT_EQ(l.Bounds(1), (ui::TRect{0, 0, 12, 20}));
  EXPECT_EQ(l.Bounds(0), (ui::TRect{12, 0, 22, 20}));
  EXPECT_EQ(l.Bounds(2), (ui::TRect{185, 0, 200, 20}));
  EXPECT_EQ(l.viewInfo.Buttons(1)->ButtonIndex, 1);
  EXPECT_EQ(data->LeftSideLeftmostButtonIndex(), 1);
  EXPECT_EQ(data->LeftSideRightmostButtonIndex(), 0);
  EXPECT_EQ(data->RightSideRightmostButtonIndex(), 2);
  EXPECT_EQ(data->RightSideLeftmostButtonIndex(), 2);
  EXPECT_TRUE(l.viewInfo.Buttons(1)->Data.Leftmost);
  EXPECT_TRUE(l.viewInfo.Buttons(0)->Data.Rightmost);
  EXPECT_FALSE(l.viewInfo.Buttons(0)->Data.Leftmost);
  EXPECT_TRUE(l.viewInfo.Buttons(2)->Data.Leftmost && l.viewInfo.Buttons(2)->Data.Rightmost);
  EXPECT_EQ(l.viewInfo.ClientRect, (ui::TRect{22, 0, 185, 20}));
  EXPECT_EQ(l.viewInfo.GetPartRect(ecpEdit), (ui::TRect{22, 0, 185, 20}));
  // In place the button style comes from the look-and-feel kind.
  EXPECT_EQ(l.viewInfo.Buttons(0)->Data.Style, TcxEditButtonStyle::bts3D);

  // An invisible button takes no place and no visible index.
  l.properties->Buttons()->Items(0)->SetVisible(false);
  l.Calculate(true, ui::TRect{0, 0, 200, 20});
  ASSERT_EQ(l.viewInfo.ButtonCount(), 2);
  EXPECT_EQ(l.viewInfo.Buttons(0)->ButtonIndex, 1);
  EXPECT_EQ(l.viewInfo.ClientRect, (ui::TRect{12, 0, 185, 20}));
}

// Buttons hidden while inactive give no button view infos, no button part
// in the client extent and no hot track; focused, they come back.
TEST_F(EditViewData, HiddenInactiveButtonsTakeNoPlace) {
  struct Case {
    TcxEditButtonTransparency transparency;
    bool focused, hot;
    int buttons;
  } const cases[] = {
      {TcxEditButtonTransparency::ebtHideInactive, false, false, 0},
      {TcxEditButtonTransparency::ebtHideInactive, false, true, 0},
      {TcxEditButtonTransparency::ebtHideInactive, true, false, 1},
      {TcxEditButtonTransparency::ebtHideUnselected, false, false, 0},
      {TcxEditButtonTransparency::ebtHideUnselected, false, true, 1},
      {TcxEditButtonTransparency::ebtNone, false, false, 1},
  };
  for (const Case& c : cases) {
    Layout l;
    l.Add(TcxEditButtonKind::bkDown, 16);
    l.style.SetButtonTransparency(c.transparency);
    l.Calculate(false, ui::TRect{0, 0, 100, 22}, c.hot ? ui::TPoint{50, 10} : lookandfeel::cxInvisiblePoint,
                c.focused);
    EXPECT_EQ(l.viewInfo.ButtonCount(), c.buttons) << int(c.transparency) << c.focused << c.hot;
    const int right = 100 - l.viewInfo.ClientRect.right;
    EXPECT_EQ(right, c.buttons ? 2 + 16 : 2) << int(c.transparency);
    if (!c.buttons) { EXPECT_FALSE(l.viewInfo.IsHotTrack(ui::TPoint{95, 10})); }
  }
}

// Buttons only: the free width goes to the stretchable buttons by their
// widths, the last one served taking the rest; without a stretchable one
// all share it; a measuring pass never stretches in place.
TEST_F(EditViewData, ButtonsOnlyStretchesTheStretchableButtons) {
  struct Case {
    const char* what;
    bool secondStretchable;
    int right;  // bounds right
    ui::TRect first, second;
  } const cases[] = {
      {"both stretch by their widths", true, 100, {0, 0, 34, 20}, {34, 0, 100, 20}},
      {"only the first stretches", false, 100, {0, 0, 80, 20}, {80, 0, 100, 20}},
      {"a measuring pass keeps the widths", true, 32000, {31970, 0, 31980, 20}, {31980, 0, 32000, 20}},
  };
  for (const Case& c : cases) {
    Layout l;
    l.properties->SetButtonsViewStyle(TcxEditButtonsViewStyle::bvsButtonsAutoWidth);
    l.Add(TcxEditButtonKind::bkText, 10);
    l.Add(TcxEditButtonKind::bkText, 20)->SetStretchable(c.secondStretchable);
    auto data = l.Calculate(true, ui::TRect{0, 0, c.right, 20});
    EXPECT_EQ(data->ButtonsOnlyStyle, c.right != 32000) << c.what;
    ASSERT_EQ(l.viewInfo.ButtonCount(), 2);
    EXPECT_EQ(l.Bounds(0), c.first) << c.what;
    EXPECT_EQ(l.Bounds(1), c.second) << c.what;
  }
  // A control stretches only for bvsButtonsOnly; left buttons lose their side.
  Layout l;
  l.properties->SetButtonsViewStyle(TcxEditButtonsViewStyle::bvsButtonsOnly);
  l.Add(TcxEditButtonKind::bkText, 10, true);
  l.Add(TcxEditButtonKind::bkText, 10);
  l.style.SetTransparentBorder(false);
  l.style.SetBorderStyle(TcxEditBorderStyle::ebsNone);
  auto data = l.Calculate(false, ui::TRect{0, 0, 60, 20});
  EXPECT_TRUE(data->ButtonsOnlyStyle);
  EXPECT_EQ(l.Bounds(0), (ui::TRect{0, 0, 30, 20}));
  EXPECT_EQ(l.Bounds(1), (ui::TRect{30, 0, 60, 20}));
  EXPECT_FALSE(l.viewInfo.Buttons(0)->Data.LeftAlignment);
}

// Button states: hot under a still mouse, pressed under a held left button,
// disabled when the button or the editor is.
TEST_F(EditViewData, ButtonStatesFollowTheMouse) {
  struct Case {
    const char* what;
    ui::TPoint mouse;
    TcxMouseButton button;
    ui::TShiftState shift;
    bool enabled;
    TcxEditButtonState state;
    int pressed, selected;
  } const cases[] = {
      {"away", lookandfeel::cxInvisiblePoint, TcxMouseButton::cxmbNone, {}, true, TcxEditButtonState::ebsNormal, -1, -1},
      {"over", {90, 10}, TcxMouseButton::cxmbNone, {}, true, TcxEditButtonState::ebsSelected, -1, 0},
      {"pressed", {90, 10}, TcxMouseButton::cxmbLeft, {ui::ssLeft}, true, TcxEditButtonState::ebsPressed, 0, -1},
      {"right button", {90, 10}, TcxMouseButton::cxmbRight, {ui::ssRight}, true, TcxEditButtonState::ebsNormal, -1,
       -1},
      {"disabled", {90, 10}, TcxMouseButton::cxmbNone, {}, false, TcxEditButtonState::ebsDisabled, -1, -1},
  };
  for (const Case& c : cases) {
    Layout l;
    l.Add(TcxEditButtonKind::bkDown, 16)->SetEnabled(c.enabled);
    l.Calculate(true, ui::TRect{0, 0, 100, 20}, c.mouse, false, c.button, c.shift);
    ASSERT_EQ(l.viewInfo.ButtonCount(), 1);
    EXPECT_EQ(l.viewInfo.Buttons(0)->Data.State, c.state) << c.what;
    EXPECT_EQ(l.viewInfo.PressedButton, c.pressed) << c.what;
    EXPECT_EQ(l.viewInfo.SelectedButton, c.selected) << c.what;
    EXPECT_EQ(l.viewInfo.IsHotTrack(), c.state == TcxEditButtonState::ebsSelected) << c.what;
  }
}

// Border extents: the style's border by its edges, the transparent border,
// the shadow for a control (never in place), the host's offsets in place.
TEST_F(EditViewData, BorderExtents) {
  struct Case {
    const char* what;
    bool inplace;
    TcxEditBorderStyle border;
    bool transparentBorder, shadow;
    core::TcxBorders edges;
    ui::TRect extent;
  } const cases[] = {
      {"single", false, TcxEditBorderStyle::ebsSingle, false, false, core::cxBordersAll, {1, 1, 1, 1}},
      {"3D", false, TcxEditBorderStyle::ebs3D, false, false, core::cxBordersAll, {2, 2, 2, 2}},
      {"ultra flat is single", false, TcxEditBorderStyle::ebsUltraFlat, false, false, core::cxBordersAll, {1, 1, 1, 1}},
      {"transparent border", false, TcxEditBorderStyle::ebsSingle, true, false, core::cxBordersAll, {2, 2, 2, 2}},
      {"top and bottom only", false, TcxEditBorderStyle::ebsFlat, false, false, {core::bTop, core::bBottom},
       {0, 2, 0, 2}},
      {"shadow", false, TcxEditBorderStyle::ebsSingle, false, true, core::cxBordersAll, {1, 1, 4, 4}},
      {"in place with a shadow", true, TcxEditBorderStyle::ebsSingle, false, true, core::cxBordersAll, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Layout l;
    l.style.SetBorderStyle(c.border);
    l.style.SetTransparentBorder(c.transparentBorder);
    l.style.SetShadow(c.shadow);
    l.style.SetEdges(c.edges);
    auto data = l.Calculate(c.inplace, ui::TRect{0, 0, 100, 24});
    EXPECT_EQ(data->GetBorderExtent(), c.extent) << c.what;
    EXPECT_EQ(l.viewInfo.BorderRect, (ui::TRect{c.extent.left, c.extent.top, 100 - c.extent.right, 24 - c.extent.bottom}))
        << c.what;
    EXPECT_EQ(l.viewInfo.Shadow, c.shadow && !c.inplace) << c.what;
  }
  Layout l;
  auto data = std::unique_ptr<TcxCustomEditViewData>(l.properties->CreateViewData(&l.style, true));
  data->ContentOffset = ui::TRect{2, 1, 3, 1};
  data->Calculate(l.paper.c(), ui::TRect{0, 0, 100, 20}, lookandfeel::cxInvisiblePoint, TcxMouseButton::cxmbNone, {},
                  &l.viewInfo, false);
  EXPECT_EQ(l.viewInfo.BorderRect, (ui::TRect{2, 1, 97, 19}));
  EXPECT_TRUE(l.viewInfo.HasContentOffsets);
}

// GetPart: a button before the error icon, the error icon, the editor
// inside the border rectangle, and nothing outside.
TEST_F(EditViewData, GetPartPrefersAButton) {
  Layout l;
  l.Add(TcxEditButtonKind::bkEllipsis, 16);
  l.properties->SetValidationOptions({TcxEditValidationOption::evoShowErrorIcon});
  l.style.SetBorderStyle(TcxEditBorderStyle::ebsSingle);
  l.style.SetTransparentBorder(false);
  l.viewInfo.ErrorData()->SetErrorType(TcxEditErrorType::eetError);
  l.viewInfo.ErrorData()->SetErrorText(u"Too big");
  l.Calculate(false, ui::TRect{10, 10, 130, 32});
  ASSERT_TRUE(l.viewInfo.NeedShowErrorIcon());
  // The icon (16 wide and 3 apart) comes off the left of the editor.
  EXPECT_EQ(l.viewInfo.ErrorBounds(), (ui::TRect{11, 10, 30, 32}));
  EXPECT_EQ(l.viewInfo.EditorBounds(), (ui::TRect{30, 10, 130, 32}));
  EXPECT_EQ(l.viewInfo.BorderRect, (ui::TRect{31, 11, 129, 31}));
  struct Case {
    ui::TPoint p;
    int part;
  } const cases[] = {{{120, 20}, 0}, {{15, 20}, ecpErrorIcon}, {{60, 20}, ecpEdit}, {{30, 10}, ecpNone},
                     {{200, 20}, ecpNone}, {{128, 20}, 0}};
  for (const Case& c : cases) EXPECT_EQ(l.viewInfo.GetPart(c.p), c.part) << c.p.x << "," << c.p.y;
  EXPECT_EQ(l.viewInfo.GetHintText(ecpErrorIcon), u"Too big");
  // A button lying over the icon wins.
  l.viewInfo.Buttons(0)->Bounds = ui::TRect{12, 10, 28, 32};
  EXPECT_EQ(l.viewInfo.GetPart(ui::TPoint{15, 20}), 0);
  // Without the option the icon takes no room: the editor has it.
  l.properties->SetValidationOptions({});
  l.Calculate(false, ui::TRect{10, 10, 130, 32});
  EXPECT_FALSE(l.viewInfo.NeedShowErrorIcon());
  EXPECT_EQ(l.viewInfo.ErrorBounds(), ui::TRect{});
  EXPECT_EQ(l.viewInfo.GetPart(ui::TPoint{15, 20}), ecpEdit);
}

// A view info nobody has marked: no error icon, part or hint, and resetting
// it is harmless; a mark set afterwards takes room, and resetting takes it
// away again.
TEST_F(EditViewData, ErrorMarkOnlyOnceSet) {
  Layout l;
  l.properties->SetValidationOptions({TcxEditValidationOption::evoShowErrorIcon});
  l.viewInfo.ResetValidationInfo();
  EXPECT_FALSE(l.viewInfo.HasError());
  l.Calculate(false, ui::TRect{10, 10, 130, 32});
  EXPECT_FALSE(l.viewInfo.NeedShowErrorIcon());
  EXPECT_EQ(l.viewInfo.ErrorBounds(), ui::TRect{});
  EXPECT_EQ(l.viewInfo.GetHintText(ecpErrorIcon), u"");
  l.viewInfo.Paint(l.paper.c());
  l.viewInfo.ErrorData()->SetErrorType(TcxEditErrorType::eetError);
  EXPECT_TRUE(l.viewInfo.HasError());
  l.Calculate(false, ui::TRect{10, 10, 130, 32});
  EXPECT_TRUE(l.viewInfo.NeedShowErrorIcon());
  EXPECT_EQ(l.viewInfo.GetPart(ui::TPoint{15, 20}), ecpErrorIcon);
  l.viewInfo.ResetValidationInfo();
  EXPECT_FALSE(l.viewInfo.HasError());
  l.Calculate(false, ui::TRect{10, 10, 130, 32});
  EXPECT_FALSE(l.viewInfo.NeedShowErrorIcon());
  EXPECT_EQ(l.viewInfo.GetPart(ui::TPoint{15, 20}), ecpEdit);
}

// GetEditSize: the constant part (border, buttons) plus the content, the
// tallest button raising the height; a text button's caption counts only
// in place.
TEST_F(EditViewData, EditSizeInPlaceAndAsAControl) {
  ui::TBitmap glyph;
  glyph.SetSize(16, 16);
  struct Case {
    const char* what;
    bool inplace;
    TcxEditButtonKind kind;
    ui::TSize size;
  } const cases[] = {
      {"in place, glyph", true, TcxEditButtonKind::bkGlyph, {20, 16 + 4}},
      {"control, glyph", false, TcxEditButtonKind::bkGlyph, {2 + 20 + 2, 16 + 4 + 2}},
      {"in place, nothing", true, TcxEditButtonKind::bkDown, {0, 0}},
  };
  for (const Case& c : cases) {
    Layout l;
    l.style.SetBorderStyle(TcxEditBorderStyle::ebsSingle);
    if (c.kind == TcxEditButtonKind::bkGlyph) l.Add(c.kind, 0)->SetGlyph(&glyph);
    ui::TSize size;
    l.properties->GetEditSize(l.paper.c(), &l.style, c.inplace, Variant(), TcxEditSizeProperties{}, size);
    EXPECT_EQ(size, c.size) << c.what;
  }
  // A caption: in place its text height counts, as a control it does not.
  Layout l;
  l.style.GetFont()->SetName(u"DejaVu Sans");
  l.style.GetFont()->SetSize(16);
  l.Add(TcxEditButtonKind::bkText, 30)->SetCaption(u"&OK");
  ui::TSize inplace, control;
  l.properties->GetEditSize(l.paper.c(), &l.style, true, Variant(), TcxEditSizeProperties{}, inplace);
  l.style.SetBorderStyle(TcxEditBorderStyle::ebsNone);
  l.style.SetTransparentBorder(false);
  l.properties->GetEditSize(l.paper.c(), &l.style, false, Variant(), TcxEditSizeProperties{}, control);
  l.paper.c()->SetFont(l.style.GetVisibleFont());
  EXPECT_EQ(inplace.cy, l.paper.c()->TextHeight(u"OK") + 4);
  EXPECT_EQ(inplace.cx, 30);
  EXPECT_EQ(control, (ui::TSize{30, 0}));
}

// Size limits: 0 is none; the maximum first, so a minimum above it wins.
TEST_F(EditViewData, SizeConstraintsClampInOrder) {
  struct Case {
    TcxEditSizeConstraints limits;
    ui::TSize size;
  } const cases[] = {
      {{0, 0, 0, 0}, {120, 30}},   {{20, 0, 0, 0}, {120, 20}}, {{0, 40, 0, 0}, {120, 40}},
      {{0, 0, 100, 0}, {100, 30}}, {{0, 0, 0, 150}, {150, 30}}, {{20, 25, 100, 110}, {110, 25}},
  };
  for (const Case& c : cases) {
    ui::TSize size{120, 30};
    TcxCustomEditViewData::CheckSizeConstraints(size, c.limits);
    EXPECT_EQ(size, c.size) << c.limits.MaxHeight << "/" << c.limits.MinHeight << "/" << c.limits.MaxWidth << "/"
                            << c.limits.MinWidth;
  }
}

// A themed button whose picture the owner draws gets the whole button as
// its content rectangle; the test asks about the button being drawn, not
// the first one.
TEST_F(EditViewInfo, NativeButtonAsksAboutItselfWhetherItIsCustomDrawn) {
  core::dxCoreInitialization();  // our theme engine
  theme::SetThemesEnabled(true);
  struct Restore {
    ~Restore() { core::dxSetVisualStylesProvider(nullptr); }
  } restore;
  struct Owner {
    // Draws nothing itself, but answers the no-canvas question for one
    // button: that one it would draw.
    int drawn = -1;
    void Draw(TcxEditButtonViewInfo* AButton, core::TcxCanvas* ACanvas, bool& AHandled) {
      AHandled = ACanvas == nullptr && AButton->ButtonVisibleIndex == drawn;
    }
  };
  auto inkLeft = [](int ACustomDrawn) {
    Layout l;
    l.style.LookAndFeel()->SetNativeStyle(true);
    l.style.SetBorderStyle(TcxEditBorderStyle::ebsSingle);
    l.style.SetTransparentBorder(false);
    l.style.GetFont()->SetName(u"DejaVu Sans");
    l.style.GetFont()->SetSize(8);
    l.Add(TcxEditButtonKind::bkEllipsis, 0);
    TcxEditButton* text = l.Add(TcxEditButtonKind::bkText, 40, true);
    text->SetCaption(u"OK");
    text->SetContentAlignment(TAlignment::taLeftJustify);
    Owner owner{ACustomDrawn};
    l.viewInfo.SetOnDrawButton(TcxEditDrawButtonEvent::bind<&Owner::Draw>(&owner));
    Paper page(140, 24);
    std::unique_ptr<TcxCustomEditViewData> data(l.properties->CreateViewData(&l.style, false));
    EXPECT_TRUE(data->NativeStyle);
    data->Calculate(page.c(), ui::TRect{0, 0, 140, 24}, lookandfeel::cxInvisiblePoint, TcxMouseButton::cxmbNone, {},
                    &l.viewInfo, false);
    l.viewInfo.Paint(page.c());
    const ui::TRect b = l.viewInfo.Buttons(1)->Bounds;
    EXPECT_NE(l.viewInfo.Buttons(1)->Data.NativeState, 0);
    const ui::TRect ink = page.DarkBox(ui::TRect{b.left + 1, b.top + 3, b.right - 1, b.bottom - 3});
    EXPECT_FALSE(ink.right <= ink.left);
    return ink.left - b.left;
  };
  const int own = inkLeft(1);      // the text button is the owner's
  const int other = inkLeft(0);    // only the ellipsis is
  EXPECT_LE(own, 3);
  EXPECT_GE(other, own + 2);
}

// A themed button's fading pictures: its normal and its hot look, the size
// of the button, its state left as it was. Without an editor control
// nothing fades.
TEST_F(EditViewInfo, ButtonFadingPicturesAreTheNormalAndHotLooks) {
  core::dxCoreInitialization();  // our theme engine
  theme::SetThemesEnabled(true);
  struct Restore {
    ~Restore() { core::dxSetVisualStylesProvider(nullptr); }
  } restore;
  lookandfeel::dxFadingUnitStart();
  Layout l;
  l.style.LookAndFeel()->SetNativeStyle(true);
  l.Add(TcxEditButtonKind::bkEllipsis, 20);
  l.Add(TcxEditButtonKind::bkEllipsis, 20);
  l.Calculate(true, ui::TRect{0, 0, 100, 20}, ui::TPoint{70, 10});
  TcxEditButtonViewInfo* b = l.viewInfo.Buttons(0);
  ASSERT_NE(b->FadingHelper, nullptr);
  ASSERT_NE(b->Data.NativeState, 0);
  EXPECT_TRUE(l.viewInfo.IsFadingAvailable());
  EXPECT_FALSE(b->FadingHelper->CanFade());  // no editor control
  EXPECT_FALSE(lookandfeel::dxFader()->Contains(b->FadingHelper.get()));
  const TcxEditButtonState state = b->Data.State;
  ui::TBitmap *out = nullptr, *in = nullptr;
  b->FadingHelper->GetFadingImages(out, in);
  std::unique_ptr<ui::TBitmap> outOwned(out), inOwned(in);
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(out->Width(), 20);
  EXPECT_EQ(out->Height(), 20);
  EXPECT_EQ(in->Width(), 20);
  EXPECT_EQ(b->Data.State, state);
  int differing = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      differing += (static_cast<std::uint32_t*>(out->ScanLine(y))[x] & 0xFFFFFF) !=
                   (static_cast<std::uint32_t*>(in->ScanLine(y))[x] & 0xFFFFFF);
  EXPECT_GT(differing, 100);
  lookandfeel::dxFadingUnitStop();
}

// The owner may colour a button's content: the ellipsis squares and the
// caption come out in its colour; without it, in the usual ones.
TEST_F(EditViewInfo, TheOwnerColoursTheButtonsContent) {
  struct Owner {
    std::vector<int> asked;
    void Colour(TcxEditButtonViewInfo* AButton, ui::TColor& AColor) {
      asked.push_back(AButton->ButtonVisibleIndex);
      AColor = ui::clRed;
    }
  };
  auto redIn = [](bool AWithOwner, std::vector<int>* AAsked) {
    Layout l;
    l.style.GetFont()->SetName(u"DejaVu Sans");
    l.style.GetFont()->SetSize(10);
    l.Add(TcxEditButtonKind::bkEllipsis, 20);
    l.Add(TcxEditButtonKind::bkText, 40)->SetCaption(u"OK");
    Owner owner;
    if (AWithOwner) l.viewInfo.SetOnGetButtonContentColor(TcxEditGetButtonContentColorEvent::bind<&Owner::Colour>(&owner));
    Paper page(160, 22);
    std::unique_ptr<TcxCustomEditViewData> data(l.properties->CreateViewData(&l.style, false));
    data->Calculate(page.c(), ui::TRect{0, 0, 160, 22}, lookandfeel::cxInvisiblePoint, TcxMouseButton::cxmbNone, {},
                    &l.viewInfo, false);
    l.viewInfo.Paint(page.c());
    if (AAsked) *AAsked = owner.asked;
    std::vector<bool> red;
    for (int i = 0; i < l.viewInfo.ButtonCount(); ++i) {
      const ui::TRect box = page.Box(0xFF0000, l.viewInfo.Buttons(i)->Bounds);
      red.push_back(box.right > box.left);
    }
    return red;
  };
  std::vector<int> asked;
  EXPECT_EQ(redIn(true, &asked), (std::vector<bool>{true, true}));
  EXPECT_EQ(asked, (std::vector<int>{0, 1}));
  EXPECT_EQ(redIn(false, nullptr), (std::vector<bool>{false, false}));
}

// The owner may make a button's fading pictures; what it leaves is made as
// usual, and the button's state is asked for each picture.
TEST_F(EditViewInfo, TheOwnerMayPrepareAButtonsFadingPictures) {
  core::dxCoreInitialization();  // our theme engine
  theme::SetThemesEnabled(true);
  struct Restore {
    ~Restore() { core::dxSetVisualStylesProvider(nullptr); }
  } restore;
  Layout l;
  l.style.LookAndFeel()->SetNativeStyle(true);
  l.Add(TcxEditButtonKind::bkEllipsis, 20);
  l.Calculate(true, ui::TRect{0, 0, 100, 20});
  TcxEditButtonViewInfo* b = l.viewInfo.Buttons(0);
  struct Owner {
    std::vector<TcxEditButtonState> states;
    ui::TBitmap* made = nullptr;
    void Prepare(TcxEditButtonViewInfo* AButton, ui::TBitmap*& ABitmap, bool& AHandled) {
      states.push_back(AButton->Data.State);
      if (AButton->Data.State != TcxEditButtonState::ebsSelected) return;
      made = new ui::TBitmap();
      made->SetPixelFormat(ui::pf32bit);
      made->SetSize(20, 20);
      ABitmap = made;
      AHandled = true;
    }
  } owner;
  l.viewInfo.SetOnPrepareButtonFadingImage(TcxEditPrepareButtonFadingImageEvent::bind<&Owner::Prepare>(&owner));
  const TcxEditButtonState state = b->Data.State;
  ui::TBitmap *out = nullptr, *in = nullptr;
  b->FadingHelper->GetFadingImages(out, in);
  std::unique_ptr<ui::TBitmap> outOwned(out), inOwned(in);
  EXPECT_EQ(owner.states, (std::vector<TcxEditButtonState>{TcxEditButtonState::ebsNormal, TcxEditButtonState::ebsSelected}));
  EXPECT_EQ(in, owner.made);
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out, owner.made);
  EXPECT_EQ(out->Width(), 20);
  EXPECT_EQ(b->Data.State, state);
}

// Hints: a button's short hint or the error text, placed below the cursor;
// nothing over the editor itself.
TEST_F(EditViewInfo, HintsOfButtonsAndTheErrorIcon) {
  Layout l;
  l.Add(TcxEditButtonKind::bkEllipsis, 16)->SetHint(u"Open|Opens a file");
  l.properties->SetValidationOptions({TcxEditValidationOption::evoShowErrorIcon});
  l.viewInfo.ErrorData()->SetErrorType(TcxEditErrorType::eetError);
  l.viewInfo.ErrorData()->SetErrorText(u"Too big");
  l.Calculate(false, ui::TRect{0, 0, 120, 22});
  l.viewInfo.Left = 100;
  l.viewInfo.Top = 50;
  const int cursor = win::GetSystemMetrics(win::SM_CYCURSOR);
  struct Case {
    ui::TPoint p;
    bool shown;
    const char16_t* text;
  } const cases[] = {{{100 + 110, 60}, true, u"Open"}, {{100 + 5, 60}, true, u"Too big"},
                     {{100 + 50, 60}, false, u""}};
  for (const Case& c : cases) {
    String text;
    bool multiLine = true;
    ui::TRect r;
    EXPECT_EQ(l.viewInfo.NeedShowHint(c.p, text, multiLine, r), c.shown) << c.p.x;
    EXPECT_FALSE(multiLine);
    if (!c.shown) continue;
    EXPECT_EQ(text, c.text);
    EXPECT_GE(r.left, c.p.x);
    EXPECT_GE(r.top, c.p.y + cursor);
    EXPECT_GT(r.right - r.left, 0);
  }
}

// Repainting against the previous picture: everything without one, only a
// changed button when that is all that changed, nothing when nothing did.
TEST_F(EditViewInfo, RepaintInvalidatesOnlyWhatChanged) {
  ui::Application->Initialize();
  std::unique_ptr<ui::TForm, void (*)(ui::TForm*)> form(rtl::Create<ui::TForm>(nullptr),
                                                          [](ui::TForm* f) { f->Free(); });
  form->SetBorderStyle(ui::bsNone);
  form->SetBounds(0, 0, 300, 100);
  form->Show();
  win::headless::ProcessMessages();
  auto updateRect = [&] {
    win::RECT r{};
    return win::GetUpdateRect(form->Handle(), &r, false) ? ui::TRect{r.left, r.top, r.right, r.bottom} : ui::TRect{};
  };
  Layout l;
  l.Add(TcxEditButtonKind::bkEllipsis, 16);
  l.Add(TcxEditButtonKind::bkDown, 16);
  l.Calculate(true, ui::TRect{0, 0, 120, 20});
  l.viewInfo.Left = 10;
  l.viewInfo.Top = 30;
  ASSERT_EQ(updateRect(), ui::TRect{});

  l.viewInfo.Repaint(form.get(), ui::TRect{});
  EXPECT_EQ(updateRect(), (ui::TRect{10, 30, 130, 50}));
  win::headless::ProcessMessages();

  TcxCustomEditViewInfo last;
  last.Assign(&l.viewInfo);
  l.viewInfo.Repaint(form.get(), ui::TRect{}, &last);
  EXPECT_EQ(updateRect(), ui::TRect{});

  last.Buttons(1)->Data.State = TcxEditButtonState::ebsSelected;
  const ui::TRect b = l.viewInfo.Buttons(1)->Bounds;
  l.viewInfo.Repaint(form.get(), ui::TRect{}, &last);
  EXPECT_EQ(updateRect(), (ui::TRect{b.left + 10, b.top + 30, b.right + 10, b.bottom + 30}));
  win::headless::ProcessMessages();

  last.SetBackgroundColor(ui::clRed);
  l.viewInfo.Repaint(form.get(), ui::TRect{}, &last);
  EXPECT_EQ(updateRect(), (ui::TRect{10, 30, 130, 50}));
}
