// The check box editor: how values map to states, the state values'
// guards, toggling by mouse, key and code, the window-less layout of a grid
// cell, the grayed look in every drawing path, and the filter helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lib/core/dxUxTheme.h"
#include "platform/ui/actions.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/editors_ext/cxRadioGroup.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "platform/theme/theme.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_editors_fixture.h"
#include "tests/editors_ext/ext_units.h"

namespace editors_ext::testing {
namespace {

using S = TcxCheckBoxState;
using E = TcxEditCheckState;

// Runs each test between the start and the stop of the value editor units, so the registrations
// they make are there while the test body runs and are taken back before the next test.
class CheckBoxProperties : public editorstest::EditorsTest {
 protected:
  CheckBoxProperties() {
    StartValueEditorUnits();
  }
  ~CheckBoxProperties() override {
    StopValueEditorUnits();
  }
  // Members are built before the constructor's body and destroyed after the destructor's body, so
  // these properties are created before the units start and freed only after they have stopped.
  Owned<TcxCheckBoxProperties> props{rtl::Create<TcxCheckBoxProperties>(nullptr)};
};

TEST_F(CheckBoxProperties, ValuesMapToStatesByExactEquality) {
  // By default Boolean values and the texts True and False both name a state, but numbers do not:
  // 1 and -1 are grayed here, although a Variant conversion would read them as true.
  const std::pair<Variant, S> cases[] = {
      {Variant(true), S::cbsChecked},     {Variant(false), S::cbsUnchecked}, {Variant(u"True"), S::cbsChecked},
      {Variant(u"False"), S::cbsUnchecked}, {Variant(1), S::cbsGrayed},      {Variant(-1), S::cbsGrayed},
      {Variant(0), S::cbsGrayed},         {rtl::Null(), S::cbsGrayed},       {Variant(u"yes"), S::cbsGrayed},
  };
  for (const auto& [value, state] : cases) {
    EXPECT_EQ(props->GetState(value), state) << rtl::VarToStr(value).size();
    Variant v = value;
    // A value is valid when it names the checked or the unchecked state. Null is the one grayed
    // value that is valid too: Null passes, while 1 and "yes" come out as grayed and are refused.
    EXPECT_EQ(props->IsEditValueValid(v, false), state != S::cbsGrayed || rtl::VarIsNull(value));
  }
  EXPECT_EQ(props->GetDisplayText(Variant(true)), u"True");
  EXPECT_EQ(props->GetDisplayText(Variant(false)), u"False");
  // 7 matches no state value, so it counts as grayed, and the grayed state has an empty display
  // text by default.
  EXPECT_EQ(props->GetDisplayText(Variant(7)), u"");
  // The comparison goes by what would be shown, not by the raw values: Boolean True and the text
  // "True" both show "True" and are equal, while 1 shows an empty text and differs.
  EXPECT_TRUE(props->CompareDisplayValues(Variant(true), Variant(u"True")));
  EXPECT_FALSE(props->CompareDisplayValues(Variant(true), Variant(1)));
  EXPECT_TRUE(props->IsActivationKey(u' '));
  EXPECT_FALSE(props->IsActivationKey(u'x'));
}

TEST_F(CheckBoxProperties, StateValuesRefuseCollisionsAndNull) {
  // A refused value is dropped without an exception and the old one stays. The next line checks
  // the type before the value, so that a text or a number standing for true could not pass.
  props->SetValueChecked(Variant(false));  // the unchecked value
  EXPECT_TRUE(rtl::VarType(props->ValueChecked()) == rtl::varBoolean && props->ValueChecked().AsBoolean());
  // Null is refused for both the checked and the unchecked value. It stands for the grayed state,
  // so taking it here would let one value name two states.
  props->SetValueChecked(rtl::Null());
  EXPECT_FALSE(rtl::VarIsNull(props->ValueChecked()));
  props->SetValueUnchecked(rtl::Null());
  EXPECT_FALSE(rtl::VarIsNull(props->ValueUnchecked()));
  // Type-exact: the text "False" differs from the Boolean False.
  props->SetValueChecked(Variant(u"False"));
  EXPECT_EQ(rtl::VarToStr(props->ValueChecked()), u"False");
  props->SetValueChecked(Variant(u"Y"));
  props->SetValueUnchecked(Variant(u"N"));
  // "Y" is already the checked value by now, so the grayed value refuses it and keeps its initial
  // Null. The order matters: set before the checked value, this "Y" would not collide with it.
  props->SetValueGrayed(Variant(u"Y"));
  EXPECT_TRUE(rtl::VarIsNull(props->ValueGrayed()));
  props->SetValueGrayed(Variant(u"?"));
  EXPECT_EQ(props->GetState(Variant(u"Y")), S::cbsChecked);
  EXPECT_EQ(props->GetState(Variant(u"N")), S::cbsUnchecked);
  EXPECT_EQ(props->GetState(Variant(u"?")), S::cbsGrayed);

  // A copy takes all three, unless they collide.
  Owned<TcxCheckBoxProperties> copy{rtl::Create<TcxCheckBoxProperties>(nullptr)};
  copy->Assign(props.get());
  EXPECT_EQ(rtl::VarToStr(copy->ValueChecked()), u"Y");
  EXPECT_EQ(rtl::VarToStr(copy->ValueGrayed()), u"?");
  // The checked and the unchecked value are both 1 here, so the set is refused and the "Y" copied
  // before stays. The new values must differ from each other, not just from the old ones.
  copy->SetStateValues(Variant(1), Variant(1), Variant(0));
  EXPECT_EQ(rtl::VarToStr(copy->ValueChecked()), u"Y");
}

TEST_F(CheckBoxProperties, DisplayTextsAreAssignedOnlyWhenTheyDiffer) {
  // Setting the text that is already the default does not count as an assignment; only a different
  // one, such as "Sim" below, does.
  props->SetDisplayChecked(u"True");
  EXPECT_FALSE(props->IsDisplayCheckStateAssigned(S::cbsChecked));
  props->SetDisplayChecked(u"Sim");
  EXPECT_TRUE(props->IsDisplayCheckStateAssigned(S::cbsChecked));
  EXPECT_EQ(props->GetDisplayText(Variant(true)), u"Sim");
}

TEST_F(CheckBoxProperties, FilterHelperListsCheckedThenUncheckedAndNothingIsNull) {
  EXPECT_EQ(TcxFilterCheckBoxHelper::GetItems(props.get()), (std::vector<String>{u"True", u"False"}));
  Variant value;
  // The text starts as "x" so that the empty result below proves the call cleared it. Index -1
  // means that no item is chosen, which gives a Null value.
  String text = u"x";
  TcxFilterCheckBoxHelper::GetFilterValue(props.get(), -1, value, text);
  EXPECT_TRUE(rtl::VarIsNull(value));
  EXPECT_TRUE(text.empty());
  TcxFilterCheckBoxHelper::GetFilterValue(props.get(), 1, value, text);
  EXPECT_TRUE(rtl::VarType(value) == rtl::varBoolean && !value.AsBoolean());
  EXPECT_EQ(text, u"False");
  // The reverse way, from a value to its index in the list: checked is 0, unchecked is 1 and Null
  // is -1, the same numbers GetFilterValue takes above.
  EXPECT_EQ(TcxFilterCheckBoxHelper::SetFilterValue(props.get(), Variant(true)), 0);
  EXPECT_EQ(TcxFilterCheckBoxHelper::SetFilterValue(props.get(), Variant(false)), 1);
  EXPECT_EQ(TcxFilterCheckBoxHelper::SetFilterValue(props.get(), rtl::Null()), -1);
  EXPECT_EQ(TcxFilterCheckBoxHelper::GetSupportedFilterOperators().size(), 4u);
}

// The check box unit makes a check box the default editor of Boolean data
// and registers its filter helper; it takes both back when it stops.
TEST_F(CheckBoxProperties, TheUnitRegistersTheBooleanDefaultAndTheFilterHelper) {
  editors::TcxEditDataRegisteredRepositoryItems* registry = editors::GetDefaultEditDataRepositoryItems();
  editors::TcxEditRepositoryItem* item = registry->GetItem(data::TcxBooleanValueType::Instance());
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Is<TcxEditRepositoryCheckBoxItem>());
  EXPECT_EQ(editors::FilterEditsController()->FindHelper(&TcxCheckBoxProperties::classInfo()),
            TcxFilterCheckBoxHelper::Instance());
  EXPECT_EQ(editors::FilterEditsController()->FindHelper(&TcxRadioGroupProperties::classInfo()),
            TcxFilterRadioGroupHelper::Instance());
  EXPECT_TRUE(TcxFilterCheckBoxHelper::Instance()->UseDisplayValue());
  // The unit is stopped in the middle of the test. From here on the old item is only compared as
  // an address and never read, since the stop may have freed it.
  cxCheckBoxUnitStop();
  EXPECT_NE(registry->GetItem(data::TcxBooleanValueType::Instance()), item);
  EXPECT_EQ(editors::FilterEditsController()->FindHelper(&TcxCheckBoxProperties::classInfo()), nullptr);
  // Started again before the test ends, because the fixture's destructor stops the units once more
  // and expects to find them running.
  cxCheckBoxUnitStart();
  EXPECT_TRUE(registry->GetItem(data::TcxBooleanValueType::Instance())->Is<TcxEditRepositoryCheckBoxItem>());
}

TEST(ValueEditorUnits, CheckBoxAndTrackBarStartAfterTheTexts) {
  std::vector<std::string> names;
  for (const core::TdxLibraryUnit& unit : cxEditorsExtLibraryUnits()) names.push_back(unit.Name);
  // A name that is not in the list gets the index names.size(), one past the last. The two
  // ASSERT_LT lines must therefore come first: without them a missing unit would pass the "comes
  // later" checks below.
  const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  ASSERT_LT(at("cxCheckBox"), std::ptrdiff_t(names.size()));
  ASSERT_LT(at("cxTrackBar"), std::ptrdiff_t(names.size()));
  EXPECT_GT(at("cxCheckBox"), at("cxExtEditConsts"));
  EXPECT_GT(at("cxTrackBar"), at("cxExtEditConsts"));
}

TEST_F(CheckBoxProperties, KindIsRegisteredByTheUnit) {
  core::TcxRegisteredClasses* kinds = editors::GetRegisteredEditProperties();
  bool found = false;
  // The flag takes the result of the description check, not just of the class match, so a class
  // registered under another description leaves it false.
  for (int i = 0; i < kinds->Count(); ++i)
    if (kinds->Items(i) == &TcxCheckBoxProperties::classInfo()) found = kinds->Descriptions(i) == u"CheckBox";
  EXPECT_TRUE(found);
  EXPECT_EQ(editors::GetEditContainerClass(&TcxCheckBoxProperties::classInfo()).Info, &TcxCheckBox::classInfo());
}

// ---- window-less cells ----------------------------------------------------------------------

struct CheckCell {
  // Sets a fixed font name and size, so that the layout does not hang on the defaults. The
  // properties are kept as a plain pointer and must outlive the cell.
  explicit CheckCell(TcxCheckBoxProperties* p) : props(p) {
    style.GetFont()->SetName(u"DejaVu Sans");
    style.GetFont()->SetSize(8);
  }
  // Draws a value as a grid does, without a window: the view data turns the value into a draw
  // state in the view info, lays it out for the rectangle, and the view info paints itself. The
  // value must go in before Calculate, which lays out what the view info holds. The invisible
  // point and no button keep the mark from looking hot or pressed.
  void Paint(core::TcxCanvas* c, const TRect& r, const Variant& value, bool inplace, bool enabled = true) {
    std::unique_ptr<editors::TcxCustomEditViewData> data(props->CreateViewData(&style, inplace));
    data->Enabled = enabled;
    data->EditValueToDrawValue(value, &vi);
    data->Calculate(c, r, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, &vi, false);
    vi.Paint(c);
  }
  TcxCheckBoxProperties* props;
  editors::TcxEditStyle style{nullptr, false};
  // Outlives the view data, which is freed at the end of each Paint, so a test can read the
  // alignment, state and rectangles of the last drawing.
  TcxCustomCheckBoxViewInfo vi{nullptr};
};

TEST_F(CheckBoxProperties, GridCellCentresItsMarkUnlessAlignmentIsUsed) {
  editorstest::Paper paper(200, 40);
  CheckCell cell(props.get());
  const TRect r{0, 0, 100, 20};
  cell.Paint(paper.c(), r, Variant(true), true);
  EXPECT_EQ(cell.vi.Alignment, ui::TAlignment::taCenter);
  const TRect mark = cell.vi.CheckBoxRect;
  // One pixel of difference is allowed because an odd remainder cannot be halved: a 13 pixel mark
  // in a 100 pixel cell leaves 87, which splits into 43 and 44.
  EXPECT_NEAR(mark.left - r.left, r.right - mark.right, 1);
  EXPECT_EQ(cell.vi.State, S::cbsChecked);

  props->SetUseAlignmentWhenInplace(true);
  cell.Paint(paper.c(), r, Variant(true), true);
  EXPECT_EQ(cell.vi.Alignment, ui::TAlignment::taLeftJustify);
  EXPECT_EQ(cell.vi.CheckBoxRect.left, r.left + 1);  // the content offset in place
}

// The mark alone, drawn in a 13 x 13 square of a white paper.
std::vector<std::uint32_t> markPixels(S state, TcxCheckBoxNullValueShowingStyle nullStyle, TcxEditBorderStyle border,
                                      bool native, lookandfeel::TcxCustomLookAndFeelPainter* painter,
                                      ui::TBitmap* glyph = nullptr, int glyphCount = 0) {
  // The paper leaves two pixels around the mark on each side, so anything drawn outside its square
  // is compared as well.
  editorstest::Paper paper(17, 17);
  DrawEditCheck(paper.c(), TRect{2, 2, 15, 15}, state, E::ecsNormal, glyph, glyphCount, border, native, ui::clBlack,
                ui::clWindow, true, false, false, true, painter, nullStyle);
  std::vector<std::uint32_t> pixels;
  // Stored row by row: the pixel at x, y has the index y * 17 + x, which the glyph checks further
  // down rely on.
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x) pixels.push_back(paper.At(x, y));
  return pixels;
}

TEST_F(CheckBoxProperties, GrayedShownUncheckedDrawsLikeUncheckedInEveryPath) {
  using N = TcxCheckBoxNullValueShowingStyle;
  const TcxEditBorderStyle borders[] = {TcxEditBorderStyle::ebsNone,    TcxEditBorderStyle::ebsSingle,
                                        TcxEditBorderStyle::ebsThick,   TcxEditBorderStyle::ebsFlat,
                                        TcxEditBorderStyle::ebs3D,      TcxEditBorderStyle::ebsUltraFlat,
                                        TcxEditBorderStyle::ebsOffice11};
  for (TcxEditBorderStyle border : borders) {
    // The null style passed here has no bearing, as the state is not grayed. The two EXPECT_NE
    // lines guard the equality: if a border drew nothing at all, every picture would be the same
    // and the first check alone would pass.
    const auto unchecked = markPixels(S::cbsUnchecked, N::nssGrayedChecked, border, false, nullptr);
    EXPECT_EQ(markPixels(S::cbsGrayed, N::nssUnchecked, border, false, nullptr), unchecked) << int(border);
    EXPECT_NE(markPixels(S::cbsGrayed, N::nssGrayedChecked, border, false, nullptr), unchecked) << int(border);
    EXPECT_NE(markPixels(S::cbsChecked, N::nssGrayedChecked, border, false, nullptr), unchecked) << int(border);
  }
  // The painter's path.
  lookandfeel::TcxCustomLookAndFeelPainter* painter =
      editors::GetPainterClass(false, lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
  EXPECT_EQ(markPixels(S::cbsGrayed, N::nssUnchecked, TcxEditBorderStyle::ebsNone, false, painter),
            markPixels(S::cbsUnchecked, N::nssGrayedChecked, TcxEditBorderStyle::ebsNone, false, painter));
  // A glyph strip: three 13 x 13 images of their own colours.
  ui::TBitmap strip;
  strip.SetPixelFormat(ui::pf32bit);
  // Three images of 13 pixels side by side make 39, one for each state in the order unchecked,
  // checked, grayed.
  strip.SetSize(39, 13);
  // Fuchsia around each image: the strip's bottom-left pixel, transparent.
  strip.Canvas()->Brush()->SetColor(ui::clFuchsia);
  strip.Canvas()->FillRect(TRect{0, 0, 39, 13});
  const TColor colours[] = {ui::clRed, ui::clGreen, ui::clBlue};
  for (int i = 0; i < 3; ++i) {
    strip.Canvas()->Brush()->SetColor(colours[i]);
    // Each coloured block is inset by two pixels from its image, which leaves a fuchsia rim. For i
    // = 1 the image spans 13 to 26 and the block 15 to 24.
    const TRect cellRect{i * 13 + 2, 2, i * 13 + 11, 11};
    strip.Canvas()->FillRect(cellRect);
  }
  const auto glyphUnchecked = markPixels(S::cbsUnchecked, N::nssGrayedChecked, TcxEditBorderStyle::ebsNone, false,
                                         nullptr, &strip, 3);
  // This is the paper's pixel 8, 8. The mark starts at 2, 2, so it shows the image's pixel 6, 6,
  // well inside the coloured block, and red tells that the first image was drawn.
  EXPECT_EQ(glyphUnchecked[8 * 17 + 8], 0xFF0000u);
  EXPECT_EQ(markPixels(S::cbsGrayed, N::nssUnchecked, TcxEditBorderStyle::ebsNone, false, nullptr, &strip, 3),
            glyphUnchecked);
  EXPECT_EQ(markPixels(S::cbsGrayed, N::nssGrayedChecked, TcxEditBorderStyle::ebsNone, false, nullptr, &strip,
                       3)[8 * 17 + 8],
            0x0000FFu);
}

TEST_F(CheckBoxProperties, ThemedMarkIsTheButtonThemesCheckBoxPart) {
  // The core is initialized and themes are switched on before the first drawing; both are global
  // and are undone at the end of the test.
  core::dxCoreInitialization();
  theme::SetThemesEnabled(true);
  using N = TcxCheckBoxNullValueShowingStyle;
  const auto unchecked = markPixels(S::cbsUnchecked, N::nssGrayedChecked, TcxEditBorderStyle::ebs3D, true, nullptr);
  EXPECT_EQ(markPixels(S::cbsGrayed, N::nssUnchecked, TcxEditBorderStyle::ebs3D, true, nullptr), unchecked);
  const auto checked = markPixels(S::cbsChecked, N::nssGrayedChecked, TcxEditBorderStyle::ebs3D, true, nullptr);
  EXPECT_NE(checked, unchecked);
  // Not the classic frame: the themed and the classic checked marks differ.
  EXPECT_NE(checked, markPixels(S::cbsChecked, N::nssGrayedChecked, TcxEditBorderStyle::ebs3D, false, nullptr));
  // Themes off: the classic path.
  theme::SetThemesEnabled(false);
  EXPECT_EQ(markPixels(S::cbsChecked, N::nssGrayedChecked, TcxEditBorderStyle::ebs3D, true, nullptr),
            markPixels(S::cbsChecked, N::nssGrayedChecked, TcxEditBorderStyle::ebs3D, false, nullptr));
  // Clears the global styles provider for the tests that follow. Only EXPECT checks stand above,
  // and these do not leave the function, so this line is reached even when one of them fails.
  core::dxSetVisualStylesProvider(nullptr);
}

TEST_F(CheckBoxProperties, MarkSizeAndFrameOffset) {
  // The thinner the frame, the larger the offset: 2 without a frame, 1 for a single line, 0 for
  // the 3D frame. The last two checks use the overload that takes a look and feel kind instead of
  // a border style.
  EXPECT_EQ(GetEditCheckBorderOffset(TcxEditBorderStyle::ebsNone, false, false, nullptr), 2);
  EXPECT_EQ(GetEditCheckBorderOffset(TcxEditBorderStyle::ebsSingle, false, false, nullptr), 1);
  EXPECT_EQ(GetEditCheckBorderOffset(TcxEditBorderStyle::ebs3D, false, false, nullptr), 0);
  EXPECT_EQ(GetEditCheckBorderOffset(TcxEditBorderStyle::ebsUltraFlat, false, false, nullptr), 1);
  EXPECT_EQ(GetEditCheckBorderOffset(TcxEditBorderStyle::ebsSingle, true, false, nullptr), 0);
  EXPECT_EQ(GetEditCheckBorderOffset(lookandfeel::TcxLookAndFeelKind::lfStandard, false, false, nullptr), 0);
  EXPECT_EQ(GetEditCheckBorderOffset(lookandfeel::TcxLookAndFeelKind::lfOffice11, false, false, nullptr), 1);
  ui::TBitmap strip;
  strip.SetSize(60, 9);
  // The strip's width is divided by the number of glyphs, 60 / 6 = 10, and its height is taken
  // whole. Without a strip the count is ignored and the size is 13 by 13.
  EXPECT_EQ(GetEditCheckSize(nullptr, false, &strip, 6, nullptr), (TSize{10, 9}));
  EXPECT_EQ(GetEditCheckSize(nullptr, false, nullptr, 6, nullptr), (TSize{13, 13}));
}

// ---- the control --------------------------------------------------------------------------

class CheckBoxControl : public ExtControlTest {
 protected:
  // Process runs the pending messages, so that the box has its final layout before a test reads a
  // rectangle from its view info.
  TcxCheckBox* PlaceBox(const String& caption = u"Option") {
    TcxCheckBox* box = Place<TcxCheckBox>(10, 10, 121, 21);
    box->SetCaption(caption);
    Process();
    return box;
  }
  // The middle of the mark, in the control's client coordinates.
  static ui::TPoint MarkCentre(TcxCheckBox* box) {
    // Taken from the current layout, so call it after Process. A mark from 2 to 15 gives (2 + 15)
    // / 2 = 8.
    const TRect r = box->ViewInfo()->CheckBoxRect;
    return ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(CheckBoxControl, ToggleCyclesWithAndWithoutGrayed) {
  TcxCheckBox* box = PlaceBox();
  EXPECT_EQ(box->State(), S::cbsUnchecked);
  EXPECT_TRUE(rtl::VarType(box->EditValue()) == rtl::varBoolean);
  struct Step {
    bool grayed;
    S from;
    S to;
  };
  // Without grayed the box swaps between unchecked and checked, and a grayed box goes to checked.
  // With grayed the cycle is unchecked, grayed, checked and back to unchecked.
  const Step steps[] = {{false, S::cbsUnchecked, S::cbsChecked}, {false, S::cbsChecked, S::cbsUnchecked},
                        {false, S::cbsGrayed, S::cbsChecked},    {true, S::cbsUnchecked, S::cbsGrayed},
                        {true, S::cbsGrayed, S::cbsChecked},     {true, S::cbsChecked, S::cbsUnchecked}};
  for (const Step& s : steps) {
    box->Properties()->SetAllowGrayed(s.grayed);
    // Each row sets its own starting state, so it does not depend on where the row before it
    // ended.
    box->SetState(s.from);
    box->Toggle();
    EXPECT_EQ(box->State(), s.to) << s.grayed << int(s.from);
  }
}

TEST_F(CheckBoxControl, ClickTogglesAndAPressMovedOffDoesNot) {
  TcxCheckBox* box = PlaceBox();
  int clicks = 0, changes = 0;
  box->SetOnClick(rtl::TNotifyEvent::fromClosure(box, [&](rtl::TObject*) { ++clicks; }));
  box->Properties()->OnChange = rtl::TNotifyEvent::fromClosure(box, [&](rtl::TObject*) { ++changes; });
  const ui::TPoint mark = MarkCentre(box);
  Click(box, mark.x, mark.y);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(box->ModifiedAfterEnter());

  // Pressed on the mark, moved off the control, released there.
  MouseDown(box, mark.x, mark.y);
  EXPECT_EQ(box->ViewInfo()->CheckBoxState, E::ecsPressed);
  // The point 200, 60 lies outside the box of 121 by 21. The mark loses its pressed look as soon
  // as the mouse leaves, and the release out there counts neither as a toggle nor as a click.
  MouseMove(box, 200, 60);
  EXPECT_EQ(box->ViewInfo()->CheckBoxState, E::ecsNormal);
  MouseUp(box, 200, 60);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);

  // Moved off and back before the release: it toggles.
  MouseDown(box, mark.x, mark.y);
  MouseMove(box, 200, 60);
  MouseMove(box, mark.x, mark.y);
  MouseUp(box, mark.x, mark.y);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);
}

TEST_F(CheckBoxControl, SpaceTogglesOnReleaseAndDisabledBoxIgnoresClicks) {
  TcxCheckBox* box = PlaceBox();
  Focus(box);
  win::headless::KeyDown(win::VK_SPACE);
  Process();
  // The key press only marks the box as pressed; the value changes when the key comes up. Both
  // halves are checked so that a toggle on the press would be noticed.
  EXPECT_TRUE(box->IsCheckPressed());
  EXPECT_FALSE(box->Checked());
  win::headless::KeyUp(win::VK_SPACE);
  Process();
  EXPECT_TRUE(box->Checked());
  EXPECT_FALSE(box->IsCheckPressed());

  box->SetEnabled(false);
  Process();
  const ui::TPoint mark = MarkCentre(box);
  Click(box, mark.x, mark.y);
  // The box was left checked by the space key, so a click that got through would show here as
  // unchecked.
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(box->ViewInfo()->CheckBoxState, E::ecsDisabled);
}

TEST_F(CheckBoxControl, AutoSizeFitsMarkAndCaption) {
  TcxCheckBox* box = Place<TcxCheckBox>(10, 10, 60, 60);
  box->Style()->GetFont()->SetName(u"DejaVu Sans");
  box->SetCaption(u"Remember me");
  Process();
  core::TcxCanvas* canvas = box->ActiveCanvas();
  // The canvas must measure with the font the box draws with, or the expected width below would
  // belong to another font.
  canvas->SetFont(box->Style()->GetVisibleFont());
  const TSize text = canvas->TextExtent(u"Remember me");
  // The mark with its offsets, the gap and the caption.
  EXPECT_EQ(box->Width(), 13 + 2 * 2 + 3 + text.cx);
  // The taller of mark and caption counts, plus two pixels above and below.
  EXPECT_EQ(box->Height(), std::max(13, text.cy) + 2 * 2);
  EXPECT_EQ(box->ViewInfo()->TextRect.right, box->Width() - 2);
  // A longer caption widens it; a centred mark keeps the size it has.
  box->SetCaption(u"Remember me on this computer");
  Process();
  EXPECT_GT(box->Width(), 13 + 2 * 2 + 3 + text.cx);
  const int wide = box->Width();
  box->Properties()->SetAlignment(ui::TAlignment::taCenter);
  box->SetCaption(u"x");
  Process();
  EXPECT_EQ(box->Width(), wide);
}

TEST_F(CheckBoxControl, ActionDrivesTheCheckedStateWithoutEvents) {
  TcxCheckBox* box = PlaceBox();
  int clicks = 0, changes = 0;
  box->SetOnClick(rtl::TNotifyEvent::fromClosure(box, [&](rtl::TObject*) { ++clicks; }));
  box->Properties()->OnChange = rtl::TNotifyEvent::fromClosure(box, [&](rtl::TObject*) { ++changes; });
  Owned<ui::TAction> action{rtl::Create<ui::TAction>(nullptr)};
  action->SetCaption(u"Keep me signed in");
  box->SetAction(action.get());
  EXPECT_EQ(box->Caption(), u"Keep me signed in");
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(box->IsStateStored());  // the action gives it
  // The change comes from the action, not from the user, so the box follows it but fires neither
  // OnClick nor OnChange.
  action->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(changes, 0);
  action->SetChecked(false);
  EXPECT_FALSE(box->Checked());
  // Grayed, the checked state is not linked (the action's change of its
  // own still takes the box's checked state from it).
  auto* link = dynamic_cast<TcxCheckBoxActionLink*>(box->ActionLink());
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->IsCheckedLinked());
  box->SetState(S::cbsGrayed);
  EXPECT_FALSE(link->IsCheckedLinked());
  EXPECT_TRUE(box->IsStateStored());
  // The action itself is still unchecked from above, so its own SetChecked two lines below is a
  // real change and reaches the box.
  link->SetChecked(true);
  EXPECT_EQ(box->State(), S::cbsGrayed);
  action->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  // The box belongs to the form and lives longer than the local action, so the link is cut before
  // the action is freed.
  box->SetAction(nullptr);
}

TEST_F(CheckBoxControl, CaptionAcceleratorFocusesAndToggles) {
  TcxCheckBox* box = PlaceBox(u"&Remember me");
  TcxCheckBox* other = Place<TcxCheckBox>(10, 40, 121, 21);
  // The focus starts on the other box, so the checks below show that the accelerator moved it.
  Focus(other);
  EXPECT_EQ(box->Perform(ui::CM_DIALOGCHAR, 'R', 0), 1);  // handled
  Process();
  EXPECT_TRUE(box->Focused());
  EXPECT_TRUE(box->Checked());
  EXPECT_FALSE(other->Checked());
  // "X" is not the accelerator of this caption; had it toggled, the checked box would now be
  // unchecked.
  box->Perform(ui::CM_DIALOGCHAR, 'X', 0);
  EXPECT_TRUE(box->Checked());
}

TEST_F(CheckBoxControl, InPlaceSpaceTogglesAtOnce) {
  TcxCheckBox* box = rtl::Create<TcxCheckBox>(form(), true);
  box->SetParent(form());
  box->SetBounds(10, 60, 80, 20);
  Process();
  // Only a key press is sent and no key up. In place the toggle must not wait for a release, and
  // no pressed state may stay behind.
  editors::SendKeyPress(box, u' ');
  Process();
  EXPECT_TRUE(box->Checked());
  EXPECT_FALSE(box->IsCheckPressed());
}

TEST_F(CheckBoxControl, ImmediatePostPostsTheToggledValueInPlace) {
  Owned<TcxCheckBox> box{rtl::Create<TcxCheckBox>(nullptr, true)};
  int posts = 0;
  box->OnPostEditValue = rtl::TNotifyEvent::fromClosure(box.get(), [&](rtl::TObject*) { ++posts; });
  // The first toggle gives checked and posts nothing; the second, with immediate post on, gives
  // unchecked and posts once.
  box->Toggle();
  EXPECT_EQ(posts, 0);
  box->Properties()->SetImmediatePost(true);
  box->Toggle();
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(box->State(), S::cbsUnchecked);
}

TEST_F(CheckBoxControl, ThemedMarkFadesBetweenItsNormalAndHotLooks) {
  core::dxCoreInitialization();
  theme::SetThemesEnabled(true);
  // An ASSERT leaves the function at once, so the provider is cleared by a destructor, which runs
  // on that way out too.
  struct Restore {
    ~Restore() { core::dxSetVisualStylesProvider(nullptr); }
  } restore;
  lookandfeel::dxFadingUnitStart();
  TcxCheckBox* box = PlaceBox();
  box->Style()->LookAndFeel()->SetNativeStyle(true);
  Process();
  const ui::TPoint mark = MarkCentre(box);
  MouseMove(box, mark.x, mark.y);
  TcxCheckBoxFadingHelper* helper = box->ViewInfo()->FadingHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_TRUE(helper->CanFade());
  ui::TBitmap *out = nullptr, *in = nullptr;
  helper->GetFadingImages(out, in);
  // The caller owns both bitmaps. They are wrapped before the ASSERT below, so that an early
  // return still frees them.
  std::unique_ptr<ui::TBitmap> outOwned(out), inOwned(in);
  ASSERT_TRUE(out && in);
  const TRect r = box->ViewInfo()->CheckBoxRect;
  EXPECT_EQ(out->Width(), r.right - r.left);
  EXPECT_EQ(in->Height(), r.bottom - r.top);
  bool differ = false;
  for (int y = 0; y < out->Height() && !differ; ++y)
    for (int x = 0; x < out->Width() && !differ; ++x)
      differ = out->Canvas()->Pixels(x, y) != in->Canvas()->Pixels(x, y);
  EXPECT_TRUE(differ);
  // Classic, the mark does not fade.
  box->Style()->LookAndFeel()->SetNativeStyle(false);
  Process();
  EXPECT_FALSE(helper->CanFade());
  // A cell's view info has no helper.
  TcxCustomCheckBoxViewInfo cell{nullptr};
  EXPECT_EQ(cell.FadingHelper(), nullptr);
}

TEST_F(CheckBoxControl, CaptionSitsRightOfTheMarkAndFocusFramesIt) {
  TcxCheckBox* box = PlaceBox(u"Remember me");
  // The focus rectangle is filled only for a focused box, so the focus must be set before the
  // checks.
  Focus(box);
  TcxCustomCheckBoxViewInfo* vi = box->ViewInfo();
  EXPECT_EQ(vi->Text, u"Remember me");
  EXPECT_EQ(vi->CheckBoxRect.left, 2);  // content offset of a control
  EXPECT_EQ(vi->TextRect.left, vi->CheckBoxRect.right + 3);
  ASSERT_FALSE(core::cxRectIsEmpty(vi->FocusRect));
  EXPECT_GE(vi->FocusRect.left, vi->TextRect.left - 1);
  EXPECT_LE(vi->FocusRect.right, vi->TextRect.right + 1);
  EXPECT_LE(vi->FocusRect.right, vi->BorderRect.right - 1);
  // With this option the frame starts exactly one pixel left of the text; without it, the check
  // above only sets that as the furthest it may reach.
  box->Properties()->SetFullFocusRect(true);
  Process();
  EXPECT_EQ(vi->FocusRect.left, vi->TextRect.left - 1);
}

}  // namespace
}  // namespace editors_ext::testing
