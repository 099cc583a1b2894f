// The wheel pickers: index stepping, keys, the mouse wheel, dragging and
// clicking, the 150 ms slide of a turn, rows by LineCount, numeric values
// with their Null and typed digits, and pictures.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/dxNumericWheelPicker.h"
#include "lib/lookandfeel/dxAnimation.h"
#include "platform/theme/theme.h"
#include "platform/ui/stdctrls.h"
#include "tests/editors/editors_fixture.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

// Drives numeric wheel pickers on a form with keys, mouse messages and a stepped clock, and
// compares the edit value with the state of the wheel's view info. The fixture brackets each test
// with the start and stop of the edit units. A change is followed by Process() before layout is
// read, and by Run() where a slide has to move on or finish. One test needs no control and lays
// out and paints a view info by itself. The theme switch is shared by all tests, so those that
// turn it set it back to true at their end.
class WheelPickerTest : public lookandfeel::testing::ControlTest {
 protected:
  // The edit units start in the order consts, utils, edit, after the base fixture; TearDown stops
  // them in reverse.
  void SetUp() override {
    ControlTest::SetUp();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
  }
  // The controls go with the base fixture before the units they use are stopped, and pending work
  // is processed while both still exist.
  void TearDown() override {
    Process();
    ControlTest::TearDown();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::dxAnimationUnitStop();
  }
  // Row heights and wheel widths follow from the text, so the font's name and size are fixed here.
  // No edit value is set: the picker shows Null until a test assigns one.
  TdxNumericWheelPicker* PlacePicker(int min, int max, int width = 120, int height = 160) {
    TdxNumericWheelPicker* p = Place<TdxNumericWheelPicker>(10, 10, width, height);
    p->Style()->GetFont()->SetName(u"DejaVu Sans");
    p->Style()->GetFont()->SetSize(8);
    p->Properties()->SetMin(min);
    p->Properties()->SetMax(max);
    Process();
    return p;
  }
  // The numeric picker's single wheel is number 0; the cast down is unchecked.
  TdxCustomNumericWheelPickerWheelViewInfo* WheelOf(TdxNumericWheelPicker* p) {
    return static_cast<TdxCustomNumericWheelPickerWheelViewInfo*>(p->ViewInfo()->Wheel(0));
  }
  // Runs the clock a millisecond at a time, as the animation timer needs.
  void Run(int ms) {
    for (int i = 0; i < ms; ++i) Advance(1);
  }
  // Processes the key before returning, so callers can read the new value at once.
  void Key(win::UINT vk) {
    win::headless::PressKey(vk);
    Process();
  }
};

TEST(WheelPickerIndex, IncIndexClampsOrWraps) {
  struct Case {
    int index, delta, min;
    bool cyclic;
    int max, result;
  };
  // Cyclic cases wrap over max - min + 1 positions: 5 + 12 = 17 becomes 7 in 0..9, and 5 - 23 =
  // -18 becomes 2. With min 2 and max 4 the span is 3, so 3 + 2 = 5 becomes 2. Without cyclic the
  // result stops at the nearer end.
  const Case cases[] = {
      {0, -1, 0, false, 9, 0}, {0, -1, 0, true, 9, 9},  {9, 1, 0, false, 9, 9},  {9, 1, 0, true, 9, 0},
      {5, 12, 0, true, 9, 7},  {5, -23, 0, true, 9, 2}, {3, 2, 2, false, 4, 4}, {3, 2, 2, true, 4, 2},
      {5, 3, 0, false, 9, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dxIncIndex(c.index, c.delta, c.min, c.cyclic, c.max), c.result)
        << c.index << "+" << c.delta << (c.cyclic ? " cyclic" : "");
}

TEST_F(WheelPickerTest, NullShowsZeroOrMin) {
  TdxNumericWheelPicker* p = PlacePicker(5, 20);
  EXPECT_EQ(p->Width(), 120);
  // ItemIndex counts from the wheel's first item, so the sum is the number shown. Zero lies below
  // the minimum of 5, so Null rests on 5; once the minimum is -5, zero is in range and is shown
  // instead.
  EXPECT_EQ(WheelOf(p)->FirstItemValue + WheelOf(p)->ItemIndex, 5);
  EXPECT_TRUE(p->ViewInfo()->IsNullEditValue);
  p->Properties()->SetMin(-5);
  Process();
  EXPECT_EQ(WheelOf(p)->FirstItemValue, -5);
  EXPECT_EQ(WheelOf(p)->FirstItemValue + WheelOf(p)->ItemIndex, 0);
  // Values are clamped into the range.
  EXPECT_EQ(p->Properties()->GetDisplayText(Variant(99)), u"20");
  // Text is converted to a number before it is clamped: -7 gives -5. Null gives empty text, not
  // the number the wheel rests on.
  EXPECT_EQ(p->Properties()->GetDisplayText(Variant(u"-7")), u"-5");
  EXPECT_EQ(p->Properties()->GetDisplayText(rtl::Null()), u"");
  p->SetEditValue(Variant(12));
  Process();
  // 12 - (-5) = 17 items from the start.
  EXPECT_EQ(WheelOf(p)->ItemIndex, 17);
  // A new object ranges over 0..10.
  lookandfeel::testing::Owned<TdxNumericWheelPickerProperties> fresh(
      rtl::Create<TdxNumericWheelPickerProperties>(nullptr));
  EXPECT_EQ(fresh->Min(), 0);
  EXPECT_EQ(fresh->Max(), 10);
  // Both bounds count as stored even while they hold their initial values.
  EXPECT_TRUE(fresh->IsMinValueStored());
  EXPECT_TRUE(fresh->IsMaxValueStored());
}

TEST_F(WheelPickerTest, AutoWidthFitsTheWidthToTheWheels) {
  TdxNumericWheelPicker* p = PlacePicker(0, 99, 300, 160);
  EXPECT_FALSE(p->AutoWidth());
  EXPECT_EQ(p->Width(), 300);  // the given width stands without AutoWidth
  const int height = p->Height();
  p->SetAutoWidth(true);
  Process();
  const int narrow = p->Width();
  EXPECT_LT(narrow, 300);
  EXPECT_GT(narrow, 0);
  EXPECT_EQ(p->Height(), height);
  // Wider numbers make a wider picker; a width set by code gives way to it.
  p->Properties()->SetMax(99999);
  // Asks for 500 while AutoWidth is on; the result must stay below that, yet above the width that
  // two digits needed.
  p->SetBounds(p->Left(), p->Top(), 500, height);
  Process();
  const int wide = p->Width();
  EXPECT_GT(wide, narrow);
  EXPECT_LT(wide, 500);
  // The wheel stays inside the control.
  const ui::TRect wheel = p->ViewInfo()->Wheel(0)->Bounds;
  EXPECT_GE(wheel.left, 0);
  EXPECT_LE(wheel.right, wide);
  // AutoWidth has to be off before the new bounds are set, or the fitted width would win again.
  p->SetAutoWidth(false);
  p->SetBounds(p->Left(), p->Top(), 300, height);
  Process();
  EXPECT_EQ(p->Width(), 300);
}

TEST_F(WheelPickerTest, KeysAtTheEndsOfAWheel) {
  for (bool cyclic : {false, true}) {
    SCOPED_TRACE(cyclic);
    TdxNumericWheelPicker* p = PlacePicker(0, 99, 120, 100);
    p->Properties()->SetCyclic(cyclic);
    p->SetEditValue(Variant(0));
    p->SetFocus();
    Process();
    ASSERT_NE(p->ViewInfo()->SelectedWheel(), nullptr);
    Key(win::VK_UP);
    // Up steps back from 0: it stays there, or wraps to 99 when cyclic. The Down that follows
    // therefore starts from different values and gives 1 or 0.
    EXPECT_EQ(p->GetEditValue().AsInteger(), cyclic ? 99 : 0);
    Key(win::VK_DOWN);
    EXPECT_EQ(p->GetEditValue().AsInteger(), cyclic ? 0 : 1);
    // The mouse wheel turns the wheel under the pointer.
    p->SetEditValue(Variant(0));
    // WM_MOUSEWHEEL carries screen coordinates, so the middle of the 120 by 100 control is
    // converted first. The high word of WParam holds 120, one notch forward, which turns the wheel
    // back by one just as Up does. Masking x keeps a negative coordinate from spilling into the y
    // half of LParam.
    const ui::TPoint screen = p->ClientToScreen(ui::TPoint{60, 50});
    ui::TMessage m{win::WM_MOUSEWHEEL, static_cast<win::WPARAM>(120 << 16),
                   static_cast<win::LPARAM>((screen.y << 16) | (screen.x & 0xFFFF)), 0};
    p->Perform(m.Msg, m.WParam, m.LParam);
    Process();
    EXPECT_EQ(p->GetEditValue().AsInteger(), cyclic ? 99 : 0);
    Key(win::VK_END);
    // End and Home go to the ends of the range in both modes; neither wraps.
    EXPECT_EQ(p->GetEditValue().AsInteger(), 99);
    Key(win::VK_HOME);
    EXPECT_EQ(p->GetEditValue().AsInteger(), 0);
  }
}

TEST_F(WheelPickerTest, AReadOnlyPickerKeepsItsValueAndItsWheel) {
  TdxNumericWheelPicker* p = PlacePicker(0, 50);
  p->SetEditValue(Variant(7));
  p->Properties()->SetReadOnly(true);
  p->SetFocus();
  Process();
  Key(win::VK_DOWN);
  EXPECT_EQ(p->GetEditValue().AsInteger(), 7);
  // The index is checked beside the value: a wheel that turned while the value stayed would show
  // the wrong number.
  EXPECT_EQ(WheelOf(p)->ItemIndex, 7);
  EXPECT_FALSE(WheelOf(p)->IsAnimating());
}

TEST_F(WheelPickerTest, ATurnByOneRowSlidesInTenStepsOver150ms) {
  TdxNumericWheelPicker* p = PlacePicker(0, 50);
  p->SetEditValue(Variant(10));
  p->SetFocus();
  Process();
  TdxCustomNumericWheelPickerWheelViewInfo* wheel = WheelOf(p);
  const int row = p->ViewInfo()->RowHeight;
  Key(win::VK_DOWN);
  EXPECT_EQ(p->GetEditValue().AsInteger(), 11);  // the value changes at once
  EXPECT_TRUE(wheel->IsAnimating());
  // The value is already 11 while the picture lags one row behind: Offset runs from minus one row
  // height to 0, and the item of 11 moves from centre + row to centre with it.
  EXPECT_EQ(wheel->AnimationHelper()->Offset(), -row);
  // The item of 11 starts a row below the centre and slides up.
  const int centre = wheel->CentralRowRect.top;
  // Index can be compared with a value only because this wheel starts at 0. The -1000 means that
  // no item with that index is laid out.
  auto topOf = [&](int value) {
    for (auto& item : wheel->Items)
      if (item->Index == value) return item->Bounds.top;
    return -1000;
  };
  EXPECT_EQ(topOf(11), centre + row);
  // Half of the 150 ms, so the item must be strictly between its two resting places. The next run
  // brings the total to 175 ms, past the end.
  Run(75);
  EXPECT_GT(topOf(11), centre);
  EXPECT_LT(topOf(11), centre + row);
  Run(100);
  EXPECT_FALSE(wheel->IsAnimating());
  EXPECT_EQ(wheel->AnimationHelper()->StepCount(), 10);
  EXPECT_EQ(wheel->AnimationHelper()->Offset(), 0);
  EXPECT_EQ(topOf(11), centre);  // exactly on the row
}

TEST_F(WheelPickerTest, DraggingAndClicking) {
  TdxNumericWheelPicker* p = PlacePicker(0, 20, 120, 160);
  p->SetEditValue(Variant(2));
  Process();
  TdxCustomNumericWheelPickerWheelViewInfo* wheel = WheelOf(p);
  const int row = p->ViewInfo()->RowHeight;
  const int cx = (wheel->Bounds.left + wheel->Bounds.right) / 2;
  const int cy = (wheel->CentralRowRect.top + wheel->CentralRowRect.bottom) / 2;
  // Up by one and a half rows rounds to two (halves to the even row: 1.5 -> 2).
  MouseDown(p, cx, cy);
  MouseMove(p, cx, cy - 10);
  MouseMove(p, cx, cy - row - row / 2);
  EXPECT_TRUE(p->IsDragging());
  MouseUp(p, cx, cy - row - row / 2);
  EXPECT_EQ(p->GetEditValue().AsInteger(), 3 + (row % 2 == 0 ? 1 : 1));
  // A drag far past the start stops at the first item.
  MouseDown(p, cx, cy);
  MouseMove(p, cx, cy + 10);
  // Twenty rows down from a value this small would lead far below 0; without Cyclic the wheel
  // stops at its first item.
  MouseMove(p, cx, cy + 20 * row);
  MouseUp(p, cx, cy + 20 * row);
  EXPECT_EQ(p->GetEditValue().AsInteger(), 0);
  // A click on the item below the centre selects it.
  Run(200);
  // Press and release at one point make a click instead of a drag. The 200 ms run before it
  // outlasts the 150 ms slide, so the items are at rest and the one a row below 0 is 1.
  MouseDown(p, cx, cy + row);
  MouseUp(p, cx, cy + row);
  EXPECT_EQ(p->GetEditValue().AsInteger(), 1);
  EXPECT_TRUE(wheel->IsAnimating());
  Run(200);
}

TEST_F(WheelPickerTest, RowsByLineCount) {
  TdxNumericWheelPicker* p = PlacePicker(0, 10, 100, 200);
  // Automatic: the optimal row (3.5 text heights), so the automatic height shows 3 rows.
  const int optimal = p->ViewInfo()->RowHeight;
  ui::TSize size{};
  std::unique_ptr<editors::TcxCustomEditViewData> data(p->Properties()->CreateViewData(p->Style(), false));
  size = data->GetEditSize(p->ActiveCanvas(), p->GetEditValue(), editors::TcxEditSizeProperties{});
  // Room for three whole rows and two more pixels, but not for a fourth row.
  EXPECT_GE(size.cy, 3 * optimal + 2);
  EXPECT_LT(size.cy, 4 * optimal);
  p->Properties()->SetLineCount(5);
  Process();
  const int client = p->ViewInfo()->ClientRect.bottom - p->ViewInfo()->ClientRect.top;
  // Two pixels are taken off the client height before the integer division: a height of 200 would
  // give 198 / 5 = 39.
  EXPECT_EQ(p->ViewInfo()->RowHeight, (client - 2) / 5);
  p->Properties()->SetLineCount(-3);
  // A negative count is not kept; it becomes 0.
  EXPECT_EQ(p->Properties()->LineCount(), 0);
}

TEST_F(WheelPickerTest, TypedDigitsJump) {
  // The values and complete lists are indexed by key position, so each needs one entry per
  // character of keys.
  struct Case {
    int max;
    const char* keys;
    std::vector<int> values;
    std::vector<bool> complete;
  };
  // In these cases the entry ends with the digit that makes it as long as the maximum: the second
  // for 20, the third for 100. A number above the maximum leaves the last value standing, so 1, 2,
  // 3 with 100 stays on 12. In "1x3" the other key breaks the entry, so the 3 gives 3 although 13
  // would have been in range.
  const Case cases[] = {
      {100, "123", {1, 12, 12}, {false, false, true}},  // the third digit ends the entry
      {20, "12", {1, 12}, {false, true}},               // complete right after "12"
      {20, "5", {5}, {false}},                          // "5" may still become "5" only
      {20, "50", {5, 5}, {false, true}},                // 50 is out of range: no jump, the entry ends
      {100, "1x3", {1, 1, 3}, {false, false, false}},  // another key starts again
      {100, "150", {1, 15, 15}, {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Each case gets a new picker, so no half-typed entry carries over from the one before.
    TdxNumericWheelPicker* p = PlacePicker(0, c.max);
    p->SetEditValue(Variant(0));
    p->SetFocus();
    Process();
    TdxCustomNumericWheelPickerWheelViewInfo* wheel = WheelOf(p);
    for (size_t i = 0; c.keys[i]; ++i) {
      const char k = c.keys[i];
      // The codes of the characters 0 to 9 equal their virtual key codes, so a cast is enough; x
      // stands for the Left key.
      Key(k == 'x' ? win::VK_LEFT : static_cast<win::UINT>(k));
      EXPECT_EQ(p->GetEditValue().AsInteger(), c.values[i]) << i;
      EXPECT_EQ(wheel->TypingComplete, c.complete[i]) << i;
    }
  }
}

// Drawn window-less in a cell, as a grid does.
TEST_F(WheelPickerTest, WindowlessCell) {
  theme::SetThemesEnabled(false);
  lookandfeel::testing::Owned<TdxNumericWheelPickerProperties> props(
      rtl::Create<TdxNumericWheelPickerProperties>(nullptr));
  props->SetMin(1);
  props->SetMax(30);
  editors::TcxEditStyle style(nullptr, false);
  style.GetFont()->SetName(u"DejaVu Sans");
  style.GetFont()->SetSize(8);
  style.SetColor(ui::clWindow);
  editorstest::Paper paper(60, 22);
  TdxCustomNumericWheelPickerViewInfo vi;
  std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, true));
  // The order matters: the value goes into the view info first, Calculate then lays out the wheel
  // for it, and only then can it be painted. The invisible point and the empty button state keep
  // the mouse out of the picture.
  data->EditValueToDrawValue(Variant(17), &vi);
  data->Calculate(paper.c(), TRect{0, 0, 60, 22}, lookandfeel::cxInvisiblePoint,
                  lookandfeel::TcxMouseButton::cxmbNone, {}, &vi, false);
  ASSERT_EQ(vi.WheelCount(), 1);
  auto* wheel = static_cast<TdxCustomNumericWheelPickerWheelViewInfo*>(vi.Wheel(0));
  EXPECT_EQ(wheel->FirstItemValue + wheel->ItemIndex, 17);
  EXPECT_TRUE(vi.IsSmallItemSize);  // a one-line cell is too low for the large font
  vi.Paint(paper.c());
  // The box around the dark pixels must be wider than 6 pixels, and its middle must lie within 3
  // pixels of 30, the middle of the 60 pixel cell.
  const TRect ink = paper.DarkBox(TRect{0, 0, 60, 22});
  EXPECT_GT(ink.right - ink.left, 6);
  EXPECT_LT(std::abs((ink.left + ink.right) / 2 - 30), 4);  // "17" centred
  // The same view info shows another cell's value.
  data->EditValueToDrawValue(Variant(3), &vi);
  data->Calculate(paper.c(), TRect{0, 0, 60, 22}, lookandfeel::cxInvisiblePoint,
                  lookandfeel::TcxMouseButton::cxmbNone, {}, &vi, false);
  // Reads FirstItemValue through the wheel pointer taken before the second Calculate, so the view
  // info has to keep its wheel object. The minimum is 1, so a value of 3 means index 2.
  EXPECT_EQ(wheel->FirstItemValue + static_cast<TdxCustomNumericWheelPickerWheelViewInfo*>(vi.Wheel(0))->ItemIndex, 3);
  theme::SetThemesEnabled(true);
}

TEST_F(WheelPickerTest, AThemedWheelFadesWhenItBecomesActive) {
  // The fader is shared too, and goes back to its default state at the end of the test.
  lookandfeel::dxFader()->SetState(lookandfeel::TdxFaderAnimationState::fasEnabled);
  for (bool native : {false, true}) {
    SCOPED_TRACE(native);
    if (native) {
      core::dxCoreInitialization();
      theme::SetThemesEnabled(true);
    } else {
      theme::SetThemesEnabled(false);
    }
    TdxNumericWheelPicker* p = PlacePicker(0, 20);
    p->Style()->LookAndFeel()->SetNativeStyle(native);
    Process();
    p->SetFocus();  // the first wheel becomes the selected one
    Process();
    ASSERT_NE(p->ViewInfo()->SelectedWheel(), nullptr);
    // Fading depends on the native style: the classic pass must change the selection with no fade
    // at all.
    EXPECT_EQ(WheelOf(p)->FadingHelper()->Active(), native);
    Advance(1000);
    EXPECT_FALSE(WheelOf(p)->FadingHelper()->Active());
    // Somewhere else for the focus to go, so that the picker loses its selected wheel.
    ui::TButton* other = Place<ui::TButton>(300, 10, 60, 24);
    other->SetFocus();  // losing the focus clears the selection: a fade out
    Process();
    ASSERT_FALSE(p->Focused());
    EXPECT_EQ(WheelOf(p)->FadingHelper()->Active(), native);
    Advance(1000);
    // Both controls are freed within the pass, so the next one starts without them and with a
    // picker in its own style.
    p->Free();
    other->Free();
    Process();
    if (native) core::dxSetVisualStylesProvider(nullptr);
  }
  lookandfeel::dxFader()->SetState(lookandfeel::TdxFaderAnimationState::fasDefault);
  theme::SetThemesEnabled(true);
}

TEST_F(WheelPickerTest, Registration) {
  dxNumericWheelPickerUnitStart();
  // Starting the unit ties the properties class to its control, so an editor can be found from the
  // properties alone.
  EXPECT_EQ(editors::GetEditContainerClass(&TdxNumericWheelPickerProperties::classInfo()).Info,
            &TdxNumericWheelPicker::classInfo());
  dxNumericWheelPickerUnitStop();
}

// The parameter picks the look: false for classic, true for native.
class WheelPickerGolden : public WheelPickerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WheelPickerGolden, NumericPickers) {
  const bool native = GetParam();
  if (native) {
    core::dxCoreInitialization();
    theme::SetThemesEnabled(true);
  } else {
    theme::SetThemesEnabled(false);
  }
  // A focused one (the active wheel's items raised), one showing Null, a small one in three lines.
  TdxNumericWheelPicker* a = PlacePicker(0, 100, 80, 150);
  a->Style()->LookAndFeel()->SetNativeStyle(native);
  a->SetEditValue(Variant(42));
  a->SetFocus();
  // Placed directly, since PlacePicker puts its control at 10, 10. The three stand side by side
  // and end at x = 250 and y = 160, inside the 260 by 170 picture cut out below.
  TdxNumericWheelPicker* b = Place<TdxNumericWheelPicker>(100, 10, 80, 150);
  b->Style()->GetFont()->SetName(u"DejaVu Sans");
  b->Style()->LookAndFeel()->SetNativeStyle(native);
  b->Properties()->SetMin(5);
  b->Properties()->SetMax(20);
  TdxNumericWheelPicker* c = Place<TdxNumericWheelPicker>(190, 10, 60, 60);
  c->Style()->GetFont()->SetName(u"DejaVu Sans");
  c->Style()->LookAndFeel()->SetNativeStyle(native);
  c->Properties()->SetLineCount(3);
  c->Properties()->SetCyclic(true);
  // With Cyclic on and the range still 0..10, the row above 0 shows 10, so the picture covers the
  // wrap as well.
  c->SetEditValue(Variant(0));
  Process();
  // Longer than the 150 ms slide, so the picture shows wheels at rest.
  Run(300);
  // These checks confirm the three states before the pictures are compared, so a wrong setup shows
  // up as more than a pixel difference.
  EXPECT_EQ(a->ActiveProperties()->GetDisplayText(a->GetEditValue()), u"42");
  EXPECT_TRUE(b->ViewInfo()->IsNullEditValue);
  EXPECT_TRUE(WheelOf(c)->Cyclic);
  gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  gdi::ImageBGRA image(260, 170);
  for (int y = 0; y < 170; ++y)
    for (int x = 0; x < 260; ++x) image.at(x, y) = shot.at(x, y);
  // Allows small differences in drawing: 60 pixels out of 44,200 may differ by more than 8 in a
  // channel.
  testing_support::GoldenOptions options;
  options.channelTolerance = 8;
  options.maxDifferingPixels = 60;
  EXPECT_GOLDEN(image, "editors_ext", native ? "wheel_pickers_native" : "wheel_pickers_classic", options);
  theme::SetThemesEnabled(true);
  if (native) core::dxSetVisualStylesProvider(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Looks, WheelPickerGolden, ::testing::Values(false, true));

}  // namespace
}  // namespace editors_ext::testing
