// The button group and the radio group: columns, the value of the checked
// item, ItemIndex, the child buttons and the keys between them, the
// window-less drawing of a grid cell, the filter helper, and pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/core/dxCore.h"
#include "lib/core/dxUxTheme.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxRadioGroup.h"
#include "platform/theme/theme.h"
#include "tests/editors/editors_fixture.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

// Takes the radio group from its bare properties up to its pixels. The property objects are tested
// on their own first: items, columns, values and captions are mapped without a window. PlaceGroup
// then puts a real control on the form, where the items become child buttons, and a value set from
// code, a click or an arrow key must all end in one checked button and a matching edit value.
// Process runs after a change to the items, before the buttons are read. The cell test paints the
// same properties through view data and view info, and the golden tests compare a screenshot.
class RadioGroupTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
  }
  // Pending messages run first, then the base fixture goes down while the editor units are still
  // started. The units stop last, in the reverse of their start order.
  void TearDown() override {
    Process();
    ControlTest::TearDown();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
  }
  // Builds a group at (10, 10) with a fixed font name and size, so the layout does not hang on a
  // default font. The closing Process comes after the items are added, so the caller can count and
  // measure the child buttons at once.
  TcxRadioGroup* PlaceGroup(std::initializer_list<const char16_t*> captions, int columns = 1, int width = 185,
                            int height = 105) {
    TcxRadioGroup* g = Place<TcxRadioGroup>(10, 10, width, height);
    g->Style()->GetFont()->SetName(u"DejaVu Sans");
    g->Style()->GetFont()->SetSize(8);
    g->SetCaption(u"Fuel");
    g->Properties()->SetColumns(columns);
    for (const char16_t* c : captions) g->Properties()->Items()->Add()->SetCaption(c);
    Process();
    return g;
  }
};

TEST_F(RadioGroupTest, ColumnsOfTheButtonGroupAndTheRadioGroup) {
  std::unique_ptr<TcxCustomButtonGroupProperties> buttons(rtl::Create<TcxCustomButtonGroupProperties>(nullptr));
  std::unique_ptr<TcxRadioGroupProperties> radios(rtl::Create<TcxRadioGroupProperties>(nullptr));
  struct Case {
    int items, columns, buttonColumns, radioColumns, perColumn;
  };
  // A column holds items divided by columns, rounded up: 5 in 2 gives 3. The button group counts
  // just the columns filled that way, so 6 in 4 puts 2 in a column and needs 3. The radio group
  // takes the smaller of items and columns, but at least 1: 6 in 4 stays 4, 1 in 3 becomes 1, and
  // no items still give 1.
  const Case cases[] = {
      {4, 3, 2, 3, 2},  // the button group leaves no column empty, the radio group does
      {0, 3, 0, 1, 0},  {1, 3, 1, 1, 1}, {5, 2, 2, 2, 3}, {6, 4, 3, 4, 2}, {3, 0, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " in " + std::to_string(c.columns));
    // Both objects serve all the cases, so the items of the case before must go first.
    buttons->Items()->Clear();
    radios->Items()->Clear();
    for (int i = 0; i < c.items; ++i) {
      buttons->Items()->Add();
      radios->Items()->Add();
    }
    buttons->SetColumns(c.columns);
    radios->SetColumns(c.columns);
    // A column count of 0 reads back as 1, which also keeps the division by columns defined.
    EXPECT_EQ(buttons->Columns(), std::max(c.columns, 1));
    EXPECT_EQ(buttons->GetColumnCount(), c.buttonColumns);
    EXPECT_EQ(radios->GetColumnCount(), c.radioColumns);
    EXPECT_EQ(radios->GetButtonsPerColumn(), c.perColumn);
  }
}

TEST_F(RadioGroupTest, ValueMapping) {
  std::unique_ptr<TcxRadioGroupProperties> p(rtl::Create<TcxRadioGroupProperties>(nullptr));
  p->Items()->Add()->SetCaption(u"A");
  p->Items()->Add()->SetCaption(u"B");
  p->Items()->Add();  // no caption, no value: its index
  struct Case {
    Variant value;
    int index;
  };
  const Case cases[] = {
      {Variant(u"B"), 1},  // the captions are the values
      {Variant(1), -1},    // so 1 is none of them
      {Variant(2), 2},     // the third has neither: its index
      {Variant(u"C"), -1},
      {rtl::Null(), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(p->GetRadioGroupItemIndex(c.value), c.index) << rtl::StringToUtf8(rtl::VarToStr(c.value));
  EXPECT_EQ(p->GetDisplayText(Variant(u"B")), u"B");
  // No item answers to 7, so the text falls back to the default caption instead of showing the
  // number.
  EXPECT_EQ(p->GetDisplayText(Variant(7)), p->DefaultCaption());
  // An item's own value wins; two equal values: the first.
  p->Items()->Items(0)->SetValue(Variant(10));
  p->Items()->Items(1)->SetValue(Variant(10));
  EXPECT_EQ(p->GetRadioGroupItemIndex(Variant(10)), 0);
  // Item 0 now has the value 10, so its caption no longer stands in for a value and "A" finds
  // nothing.
  EXPECT_EQ(p->GetRadioGroupItemIndex(Variant(u"A")), -1);
  p->SetDefaultValue(Variant(u"none"));
  // Index -1 means no item, and its value is the default value.
  EXPECT_EQ(rtl::VarToStr(p->GetButtonValue(-1)), u"none");
  EXPECT_TRUE(p->CompareDisplayValues(Variant(u"x"), Variant(u"y")));  // both show no item
}

TEST_F(RadioGroupTest, EditValueChecksItsButton) {
  TcxRadioGroup* g = PlaceGroup({u"A", u"B", u"C"});
  ASSERT_EQ(g->ButtonCount(), 3);
  g->SetEditValue(Variant(u"B"));
  EXPECT_TRUE(g->Buttons(1)->Checked());
  EXPECT_EQ(g->ItemIndex(), 1);
  // A value no item has: nothing checked, the value kept, the default caption shown.
  g->SetEditValue(Variant(1));
  EXPECT_EQ(g->ItemIndex(), -1);
  EXPECT_FALSE(g->Buttons(1)->Checked());
  EXPECT_EQ(rtl::VarToStr(g->GetEditValue()), u"1");
  EXPECT_EQ(g->Properties()->GetDisplayText(g->GetEditValue()), g->Properties()->DefaultCaption());
  // Values set from code do not count as the user's edits; the mouse test below expects the
  // opposite after a click.
  EXPECT_FALSE(g->ModifiedAfterEnter());

  g->SetItemIndex(10);  // clamped to the last
  EXPECT_EQ(g->ItemIndex(), 2);
  EXPECT_EQ(rtl::VarToStr(g->GetEditValue()), u"C");
  g->Properties()->SetDefaultValue(Variant(u"default"));
  // A negative index is not clamped to the first item: -5 ends as -1, unchecks the buttons and
  // stores the default value.
  g->SetItemIndex(-5);
  EXPECT_EQ(g->ItemIndex(), -1);
  EXPECT_EQ(rtl::VarToStr(g->GetEditValue()), u"default");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(g->Buttons(i)->Checked());
}

TEST_F(RadioGroupTest, ButtonsStandInColumnsAndFollowTheItems) {
  TcxRadioGroup* g = PlaceGroup({u"A", u"B", u"C", u"D"}, 3, 300, 100);
  ASSERT_EQ(g->ButtonCount(), 4);
  // Column-major: A, B in the first column, C, D in the second, the third empty.
  EXPECT_EQ(g->Buttons(0)->Left(), g->Buttons(1)->Left());
  EXPECT_LT(g->Buttons(0)->Top(), g->Buttons(1)->Top());
  EXPECT_EQ(g->Buttons(2)->Top(), g->Buttons(0)->Top());
  EXPECT_EQ(g->Buttons(2)->Left() - g->Buttons(0)->Left(), g->Buttons(0)->Width());
  // Four items in three columns give two rows, so button 3 stands in column 3 / 2 = 1, row 3 % 2 =
  // 1.
  EXPECT_EQ(g->Buttons(3)->Column, 1);
  EXPECT_EQ(g->Buttons(3)->Row, 1);
  // Three columns share the client width (+6 left correction, -6 width correction).
  EXPECT_EQ(g->Buttons(0)->Width(), (300 - 6 - 2 - 2) / 3);
  EXPECT_EQ(g->Buttons(0)->Left(), 2 + 6);
  EXPECT_EQ(g->Buttons(1)->Caption(), u"B");

  g->SetEditValue(Variant(u"C"));
  g->Properties()->Items()->Items(2)->SetCaption(u"Gas");
  Process();
  EXPECT_EQ(g->Buttons(2)->Caption(), u"Gas");
  g->Properties()->Items()->Add()->SetCaption(u"E");
  Process();
  EXPECT_EQ(g->ButtonCount(), 5);
  // Deleting the first item shifts the rest down by one, so button 0 must now show "B" and not
  // keep the deleted caption.
  g->Properties()->Items()->Delete(0);
  Process();
  EXPECT_EQ(g->ButtonCount(), 4);
  EXPECT_EQ(g->Buttons(0)->Caption(), u"B");
  g->Properties()->Items()->Items(0)->SetEnabled(false);
  Process();
  EXPECT_FALSE(g->Buttons(0)->Enabled());
}

TEST_F(RadioGroupTest, TheUserChecksWithTheMouseAndTheArrowKeys) {
  // Two columns of two: A above B, then C above D. The key steps below walk this square from B to
  // A, C and D.
  TcxRadioGroup* g = PlaceGroup({u"A", u"B", u"C", u"D"}, 2, 240, 100);
  int changes = 0;
  g->Properties()->OnChange = rtl::TNotifyEvent::fromClosure(&changes, [&](rtl::TObject*) { ++changes; });
  // The press and release go to the child button in its own coordinates, not to the group.
  MouseDown(g->Buttons(1), 4, 6);
  MouseUp(g->Buttons(1), 4, 6);
  EXPECT_TRUE(g->Buttons(1)->Checked());
  EXPECT_EQ(rtl::VarToStr(g->GetEditValue()), u"B");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(g->IsGroupFocused());
  EXPECT_TRUE(g->ModifiedAfterEnter());
  // Up goes to the row above, Right to the same row of the next column.
  win::headless::PressKey(win::VK_UP);
  Process();
  EXPECT_TRUE(g->Buttons(0)->Focused());
  EXPECT_EQ(g->ItemIndex(), 0);
  win::headless::PressKey(win::VK_RIGHT);
  Process();
  EXPECT_EQ(g->ItemIndex(), 2);
  win::headless::PressKey(win::VK_DOWN);
  Process();
  EXPECT_EQ(g->ItemIndex(), 3);
  win::headless::PressKey(win::VK_DOWN);  // the last row: nowhere to go
  Process();
  EXPECT_EQ(g->ItemIndex(), 3);
  EXPECT_EQ(rtl::VarToStr(g->GetEditValue()), u"D");
  // One change each for the click on B, Up to A, Right to C and Down to D. The second Down moved
  // nothing and so raised no event.
  EXPECT_EQ(changes, 4);
  // A disabled item's button is skipped.
  g->Properties()->Items()->Items(1)->SetEnabled(false);
  Process();
  win::headless::PressKey(win::VK_LEFT);
  Process();
  EXPECT_EQ(g->ItemIndex(), 3);  // B (row 1 of column 0) is disabled
}

TEST_F(RadioGroupTest, AReadOnlyGroupKeepsItsValue) {
  TcxRadioGroup* g = PlaceGroup({u"A", u"B"});
  // The value is set while the group can still be edited, so there is a checked button for the
  // refused click to leave alone.
  g->SetEditValue(Variant(u"A"));
  g->Properties()->SetReadOnly(true);
  MouseDown(g->Buttons(1), 4, 6);
  MouseUp(g->Buttons(1), 4, 6);
  EXPECT_FALSE(g->Buttons(1)->Checked());
  EXPECT_TRUE(g->Buttons(0)->Checked());
  EXPECT_EQ(rtl::VarToStr(g->GetEditValue()), u"A");
  // The arrow key is another way to check a button and must be refused like the click.
  win::headless::PressKey(win::VK_DOWN);
  Process();
  EXPECT_EQ(rtl::VarToStr(g->GetEditValue()), u"A");
}

// A grid activates the editor by a click on its cell: the button under the
// pointer takes the press, and the release checks it.
TEST_F(RadioGroupTest, ActivationByMouseInAGrid) {
  TcxRadioGroup* g = rtl::Create<TcxRadioGroup>(form(), true);
  g->SetParent(form());
  g->SetBounds(20, 40, 240, 24);
  g->HandleNeeded();
  g->Properties()->SetColumns(3);
  for (const char16_t* c : {u"A", u"B", u"C"}) g->Properties()->Items()->Add()->SetCaption(c);
  Process();
  ASSERT_EQ(g->ButtonCount(), 3);
  ui::TWinControl* b = g->Buttons(1);
  // The point is the middle of the second button in the form's coordinates, so the group's own
  // offset is added to the button's.
  const int x = g->Left() + b->Left() + b->Width() / 2, y = g->Top() + b->Top() + b->Height() / 2;
  editors::TcxCustomEditData* data = nullptr;
  g->ActivateByMouse({ui::ssLeft}, x, y, data);
  Process();
  // Only the release is sent here, in the button's coordinates. It checks the button only if
  // ActivateByMouse has already passed the press on to it.
  MouseUp(b, b->Width() / 2, b->Height() / 2);
  EXPECT_TRUE(g->Buttons(1)->Checked());
  EXPECT_EQ(rtl::VarToStr(g->GetEditValue()), u"B");
}

// The group drawn window-less in a cell, as a grid does.
TEST_F(RadioGroupTest, WindowlessCell) {
  // Theming is global, so it is switched off for the classic glyphs and on again at the end for
  // later tests.
  theme::SetThemesEnabled(false);
  std::unique_ptr<TcxRadioGroupProperties> p(rtl::Create<TcxRadioGroupProperties>(nullptr));
  for (const char16_t* c : {u"Diesel", u"Gasoline", u"Ethanol"}) p->Items()->Add()->SetCaption(c);
  p->SetColumns(3);
  editors::TcxEditStyle style(nullptr, false);
  style.GetFont()->SetName(u"DejaVu Sans");
  style.GetFont()->SetSize(8);
  style.SetColor(ui::clWindow);
  editorstest::Paper paper(260, 24);
  TcxCustomRadioGroupViewInfo vi;
  std::unique_ptr<editors::TcxCustomEditViewData> data(p->CreateViewData(&style, true));
  // The value goes into the view info first, where it becomes ItemIndex 1; Calculate then lays out
  // the buttons for the cell.
  data->EditValueToDrawValue(Variant(u"Gasoline"), &vi);
  // The invisible point and the missing mouse button keep the cell free of any hover or pressed
  // state.
  data->Calculate(paper.c(), TRect{0, 0, 260, 24}, lookandfeel::cxInvisiblePoint,
                  lookandfeel::TcxMouseButton::cxmbNone, {}, &vi, false);
  EXPECT_EQ(vi.ItemIndex, 1);
  ASSERT_EQ(vi.GroupButtons.size(), 3u);
  EXPECT_EQ(vi.GroupButtons[0].Bounds.left, 1);  // in place: 1 pixel from the left
  // The 260 pixels lose one at each side, and 258 / 3 makes each column 86 wide.
  EXPECT_EQ(vi.GroupButtons[1].Bounds.left - vi.GroupButtons[0].Bounds.left, (260 - 2) / 3);
  EXPECT_TRUE(vi.DrawGroupButtons);
  vi.Paint(paper.c());
  // Each caption's ink lies right of its glyph, within its column.
  for (const auto& b : vi.GroupButtons) {
    // The search starts 2 pixels behind the glyph and ends at the column's right edge, so neither
    // the glyph nor the next column counts as caption ink.
    const TRect ink = paper.DarkBox(TRect{b.Bounds.left + vi.GlyphSize.cx + 2, 0, b.Bounds.right, 24});
    EXPECT_GT(ink.right - ink.left, 20) << rtl::StringToUtf8(b.Caption);
  }
  // The checked glyph differs from the others.
  const auto glyphAt = [&](int i) {
    const TRect& b = vi.GroupButtons[i].Bounds;
    // Counts the dark pixels in the glyph's strip over the full cell height. The check mark adds
    // to them, while the two unchecked glyphs must come out equal whatever column they stand in.
    int dark = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = b.left; x < b.left + vi.GlyphSize.cx; ++x)
        if (paper.At(x, y) < 0x404040) ++dark;
    return dark;
  };
  EXPECT_GT(glyphAt(1), glyphAt(0));
  EXPECT_EQ(glyphAt(0), glyphAt(2));
  theme::SetThemesEnabled(true);
}

TEST_F(RadioGroupTest, FilterHelper) {
  std::unique_ptr<TcxRadioGroupProperties> p(rtl::Create<TcxRadioGroupProperties>(nullptr));
  p->Items()->Add()->SetCaption(u"A");
  p->Items()->Add()->SetCaption(u"B");
  // Item 1 has a value of its own and item 0 has none, which is the difference the calls below
  // look for.
  p->Items()->Items(1)->SetValue(Variant(2));
  p->SetDefaultValue(Variant(0));
  p->SetDefaultCaption(u"(none)");
  EXPECT_EQ(TcxFilterRadioGroupHelper::GetSupportedFilterOperators(false).size(), 4u);
  EXPECT_EQ(TcxFilterRadioGroupHelper::GetSupportedFilterOperators(true).size(), 6u);
  EXPECT_EQ(TcxFilterRadioGroupHelper::GetItemCaptions(p.get()), (std::vector<String>{u"A", u"B"}));
  Variant v;
  String text;
  // Index -1 fills both results from the defaults, value 0 and "(none)", instead of reading an
  // item.
  TcxFilterRadioGroupHelper::GetFilterValue(p.get(), -1, v, text);
  EXPECT_EQ(v.AsInteger(), 0);
  EXPECT_EQ(text, u"(none)");
  TcxFilterRadioGroupHelper::GetFilterValue(p.get(), 0, v, text);
  EXPECT_TRUE(rtl::VarIsNull(v));  // the stored value, which may be Null
  EXPECT_EQ(text, u"A");
  // The way back goes by value: 2 is the value stored with item 1, not an index.
  EXPECT_EQ(TcxFilterRadioGroupHelper::GetFilterIndex(p.get(), Variant(2)), 1);
}

TEST_F(RadioGroupTest, Registration) {
  cxRadioGroupUnitStart();
  // The lookups stand between start and stop, while the registration is in force, and compare
  // addresses: it must be the very same class record, not one of equal name.
  EXPECT_EQ(editors::GetEditContainerClass(&TcxRadioGroupProperties::classInfo()).Info, &TcxRadioGroup::classInfo());
  EXPECT_EQ(&rtl::FindClass(u"TcxRadioGroup"), &TcxRadioGroup::classInfo());
  cxRadioGroupUnitStop();
}

// The parameter is true for the native look and false for the classic one; each has its own golden
// picture.
class RadioGroupGolden : public RadioGroupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RadioGroupGolden, InColumns) {
  const bool native = GetParam();
  if (native) {
    core::dxCoreInitialization();
    theme::SetThemesEnabled(true);
  } else {
    theme::SetThemesEnabled(false);
  }
  form()->SetColor(ui::TColor(0x00F0F0F0));
  TcxRadioGroup* g = PlaceGroup({u"Diesel S10", u"Diesel S500", u"Gasoline", u"Ethanol", u"Biodiesel"}, 2, 240, 110);
  g->Style()->LookAndFeel()->SetNativeStyle(native);
  g->SetEditValue(Variant(u"Ethanol"));
  // A disabled item among enabled ones puts that state in the picture too.
  g->Properties()->Items()->Items(4)->SetEnabled(false);
  Process();
  EXPECT_EQ(g->Buttons(3)->Caption(), u"Ethanol");
  EXPECT_TRUE(g->Buttons(3)->Checked());
  gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  // Only the top left 260 by 130 pixels are compared. The group ends at (250, 120), so a margin of
  // 10 pixels stays visible around it.
  gdi::ImageBGRA image(260, 130);
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 260; ++x) image.at(x, y) = shot.at(x, y);
  testing_support::GoldenOptions options;
  options.channelTolerance = 8;
  options.maxDifferingPixels = 40;
  EXPECT_GOLDEN(image, "editors_ext", native ? "radio_group_columns_native" : "radio_group_columns_classic", options);
  theme::SetThemesEnabled(true);
  // The native run also clears the visual styles provider, so it does not carry over into later
  // tests.
  if (native) core::dxSetVisualStylesProvider(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Looks, RadioGroupGolden, ::testing::Values(false, true));

}  // namespace
}  // namespace editors_ext::testing
