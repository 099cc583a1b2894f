// The filter builder on a headless form: what it shows (through its view
// infos and as pictures), the moves by Tab and arrows, adding and removing
// rows, the menus, the value editors, and random input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/except.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/scoped.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/system.h"
#include "tests/lists/filter_control_form.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

using HT = TcxFilterControlHitTest;
using FCO = editors::TcxFilterControlOperator;
using lookandfeel::TcxButtonState;

class FilterControlTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    units = std::make_unique<FilterUnitsScope>();
    link = new FakeFilterLink;
    link->AddStandardItems();
    form()->SetBounds(0, 0, kFilterFormWidth, kFilterFormHeight);
    builder = BuildFilterForm(form(), link);
    builder->SetFocus();
    Process();
  }
  void TearDown() override {
    if (builder->DropDownMenu()->IsVisible()) builder->DropDownMenu()->CloseUp(false);
    Process();
    builder->SetLinkComponent(nullptr);
    builder->Free();
    delete link;
    units.reset();
    ControlTest::TearDown();
  }
  void Key(rtl::Word vk, bool shift = false, bool ctrl = false) {
    if (shift) win::headless::KeyDown(win::VK_SHIFT);
    if (ctrl) win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(vk);
    if (ctrl) win::headless::KeyUp(win::VK_CONTROL);
    if (shift) win::headless::KeyUp(win::VK_SHIFT);
    Process();
  }
  void Type(const char16_t* text) {
    win::headless::TypeText(text);
    Process();
  }
  void Click(const ui::TRect& r) {
    const ui::TPoint p = FilterPartCentre(r);
    MouseDown(builder, p.x, p.y);
    MouseUp(builder, p.x, p.y);
  }
  // "row:part[:value]" of the focus.
  std::string Focus() {
    const TcxFilterControlHitTestInfo& f = builder->FocusedInfo();
    std::string s = std::to_string(builder->RowIndex(f.Row)) + ":" + std::to_string(static_cast<int>(f.HitTest));
    if (f.HitTest == HT::fhtValue || f.HitTest == HT::fhtAddValue) s += ":" + std::to_string(f.ValueIndex);
    return s;
  }
  void Sample() {
    FillSampleFilter(link);
    builder->UpdateFilter();
    Process();
  }

  std::unique_ptr<FilterUnitsScope> units;
  FakeFilterLink* link = nullptr;
  TcxFilterControl* builder = nullptr;
};

// Every row's texts as the view infos hold them.
std::string RowTexts(TcxCustomFilterControl* AControl) {
  std::string out;
  for (int i = 0; i < AControl->RowCount(); ++i) {
    TcxCustomRowViewInfo* row = AControl->Rows(i);
    out += rtl::StringToUtf8(row->ButtonText());
    if (TcxGroupViewInfo* g = row->Group()) {
      out += " " + rtl::StringToUtf8(g->BoolOperatorText()) + " " + rtl::StringToUtf8(g->Caption());
    } else if (TcxConditionViewInfo* c = row->Condition()) {
      out += " " + rtl::StringToUtf8(c->ItemText()) + " " + rtl::StringToUtf8(c->OperatorText());
      if (c->HasDisplayValues())
        for (int v = 0; v < c->Values()->Count(); ++v) {
          auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(c->Values()->Values(v)->ValueViewInfo());
          out += (v ? rtl::StringToUtf8(c->Values()->Separator()) : std::string(" ")) +
                 (text ? rtl::StringToUtf8(text->Text) : std::string("?"));
        }
    }
    out += "\n";
  }
  return out + rtl::StringToUtf8(AControl->ViewInfo()->AddConditionCaption());
}

TEST_F(FilterControlTest, SampleFilterShowsItsSentences) {
  Sample();
  MouseMove(form(), kFilterFormWidth - 1, kFilterFormHeight - 1);
  EXPECT_EQ(RowTexts(builder),
            "Filter AND <root>\n"
            "... Quantidade between 3and5\n"
            "... OR applies to the following conditions\n"
            "... Produto like Gas%\n"
            "... NOT AND applies to the following conditions\n"
            "... Bomba in 1, 4, 7\n"
            "... Data is today\n"
            "press the button to add a new condition");
  // Parts follow each other left to right, 8 pixels apart, in one row height.
  auto* between = builder->Rows(1)->Condition();
  EXPECT_EQ(between->ItemRect().left, between->ButtonRect().right + 8);
  EXPECT_EQ(between->OperatorRect().left, between->ItemRect().right + 8);
  const int rowHeight = builder->ViewInfo()->RowHeight();
  EXPECT_EQ(builder->Rows(3)->RowRect().top - builder->Rows(2)->RowRect().top, rowHeight);
  EXPECT_EQ(builder->Rows(5)->Indent(), 3 * rowHeight);
  EXPECT_EQ(builder->ViewInfo()->ButtonHeight(), rowHeight - 4);
  EXPECT_FALSE(core::cxRectIsEmpty(builder->Rows(5)->Condition()->Values()->AddButtonRect()));
  EXPECT_GOLDEN(win::headless::Screenshot(form()->Handle()), "lists", "filter_sample");
}

TEST_F(FilterControlTest, ANewBuilderShowsTheRootAndInsertAddsTheFirstItem) {
  EXPECT_EQ(RowTexts(builder), "Filter AND <root>\npress the button to add a new condition");
  EXPECT_EQ(builder->State(), TFilterControlState::fcsNormal);
  Key(win::VK_INSERT);
  ASSERT_EQ(builder->RowCount(), 2);
  EXPECT_EQ(builder->Rows(1)->Condition()->ItemText(), u"Produto");
  EXPECT_EQ(Focus(), "1:3");
  builder->SetSortItems(true);
  Key(win::VK_INSERT);
  EXPECT_EQ(builder->Rows(2)->Condition()->ItemText(), u"Bomba");
}

TEST_F(FilterControlTest, LocalizeKeepsANullTextTheUserSet) {
  EXPECT_EQ(builder->NullString(), u"<empty>");
  builder->Localize();
  EXPECT_EQ(builder->NullString(), u"<empty>");
  builder->SetNullString(u"(nada)");
  builder->Localize();
  EXPECT_EQ(builder->NullString(), u"(nada)");
  // A Null value shows it.
  builder->AddCondition(nullptr);
  auto* row = builder->Rows(1)->Condition();
  row->SetOperator(FCO::fcoEqual);
  row->Values()->Values(0)->Value = rtl::Null();
  builder->LayoutChanged();
  auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(row->Values()->Values(0)->ValueViewInfo());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text, u"(nada)");
}

// A change of the regional settings reaches every builder alive, and only
// those: the value texts follow the new date and number formats.
TEST_F(FilterControlTest, ARegionalSettingsChangeRetextsTheValues) {
  const rtl::LCID savedUser = rtl::GetUserDefaultLCID();
  const rtl::LCID savedThread = rtl::GetThreadLocale();
  rtl::ScopeExit restore([&] {
    rtl::ClearLocaleUserOverrides();
    rtl::SetUserDefaultLCID(savedUser);
    rtl::SetThreadLocale(savedThread);
    win::BroadcastLocaleChange();
  });
  // The controller's window must live on this test's screen to hear the
  // broadcast: begin with a new controller and a builder made after it.
  builder->Free();
  core::cxFormatsUnitStop();
  builder = BuildFilterForm(form(), link);
  rtl::SetUserDefaultLCID(rtl::LOCALE_EN_US);
  win::BroadcastLocaleChange();
  Process();
  using FOK = data::TcxFilterOperatorKind;
  data::TcxFilterCriteria* c = link->GetCriteria();
  c->Clear();
  c->AddItem(nullptr, link->LinkOf(2), FOK::foEqual, rtl::VarFromDateTime(rtl::EncodeDate(2026, 3, 4)), u"");
  c->AddItem(nullptr, link->LinkOf(2), FOK::foBetween,
             data::VarBetweenArrayCreate(rtl::VarFromDateTime(rtl::EncodeDate(2026, 1, 31)),
                                         rtl::VarFromDateTime(rtl::EncodeDate(2026, 12, 1))),
             u"");
  builder->UpdateFilter();
  Process();
  const std::string before =
      "Filter AND <root>\n"
      "... Data equals 3/4/2026\n"
      "... Data between 1/31/2026and12/1/2026\n"
      "press the button to add a new condition";
  ASSERT_EQ(RowTexts(builder), before);
  const int equalsRight = builder->Rows(1)->Condition()->Values()->Values(0)->ValueRect.right;

  // A second builder, freed before the change, must hear nothing of it.
  const int listeners = core::cxFormatController()->ListenerCount();
  rtl::Create<TcxFilterControl>(nullptr)->Free();
  EXPECT_EQ(core::cxFormatController()->ListenerCount(), listeners);

  rtl::SetUserDefaultLCID(rtl::LOCALE_PT_BR);
  EXPECT_EQ(RowTexts(builder), before);  // not announced yet
  win::BroadcastLocaleChange();
  Process();
  EXPECT_EQ(RowTexts(builder),
            "Filter AND <root>\n"
            "... Data equals 04/03/2026\n"
            "... Data between 31/01/2026and01/12/2026\n"
            "press the button to add a new condition");
  // The layout followed the longer texts.
  EXPECT_GT(builder->Rows(1)->Condition()->Values()->Values(0)->ValueRect.right, equalsRight);
}

TEST_F(FilterControlTest, TabAndArrowsMoveThroughTheParts) {
  Sample();
  // From the focus, a key, and where it goes ("row:part[:value]"; parts:
  // 1 button, 2 bool operator, 3 item, 4 operator, 5 value, 6 add condition, 7 add value).
  struct Move {
    rtl::Word key;
    bool shift;
    const char* to;
  };
  const Move tabs[] = {
      {win::VK_TAB, false, "1:1"},   {win::VK_TAB, false, "1:3"},   {win::VK_TAB, false, "1:4"},
      {win::VK_TAB, false, "1:5:0"}, {win::VK_TAB, false, "1:5:1"}, {win::VK_TAB, false, "2:1"},
      {win::VK_TAB, true, "1:5:1"},  {win::VK_TAB, true, "1:5:0"},  {win::VK_TAB, true, "1:4"},
      {win::VK_TAB, true, "1:3"},    {win::VK_TAB, true, "1:1"},    {win::VK_TAB, true, "0:2"},
  };
  builder->SetWantTabs(true);
  for (const Move& m : tabs) {
    Key(m.key, m.shift);
    EXPECT_EQ(Focus(), m.to) << "tab" << (m.shift ? " back" : "");
  }
  // Arrows: down through rows (item or operator part), right along a row.
  const Move arrows[] = {
      {win::VK_DOWN, false, "1:3"},  {win::VK_RIGHT, false, "1:4"}, {win::VK_RIGHT, false, "1:5:0"},
      {win::VK_LEFT, false, "1:4"},  {win::VK_DOWN, false, "2:2"},  {win::VK_DOWN, false, "3:3"},
      {win::VK_DOWN, false, "4:2"},  {win::VK_DOWN, false, "5:3"},  {win::VK_RIGHT, false, "5:4"},
      {win::VK_RIGHT, false, "5:5:0"}, {win::VK_RIGHT, false, "5:5:1"}, {win::VK_RIGHT, false, "5:5:2"},
      {win::VK_RIGHT, false, "5:7:2"}, {win::VK_LEFT, false, "5:5:2"}, {win::VK_DOWN, false, "6:3"},
      {win::VK_RIGHT, false, "6:4"}, {win::VK_RIGHT, false, "6:4"},  {win::VK_DOWN, false, "6:6"},
      {win::VK_UP, false, "6:3"},    {win::VK_UP, false, "5:3"},
  };
  for (const Move& m : arrows) {
    Key(m.key, m.shift);
    EXPECT_EQ(Focus(), m.to);
  }
  // Tab up onto an in-list row lands on its add-value button.
  Key(win::VK_DOWN);
  builder->RowNavigate(HT::fhtItem);
  Key(win::VK_TAB, true);
  Key(win::VK_TAB, true);
  EXPECT_EQ(Focus(), "5:7:2");
}

TEST_F(FilterControlTest, CtrlDeleteRemovesValuesThenRowsAndEmptiedGroups) {
  Sample();
  // A value of the in-list goes first.
  builder->SetFocusedRow(builder->Rows(5));
  builder->RowNavigate(HT::fhtValue, 1);
  Key(win::VK_DELETE, false, true);
  EXPECT_EQ(builder->Rows(5)->Condition()->Values()->Count(), 2);
  EXPECT_EQ(Focus(), "5:5:0");
  // Then rows; the last condition of a nested group takes its groups along,
  // short of the root.
  builder->SetFocusedRow(builder->Rows(3));
  Key(win::VK_DELETE, false, true);  // Produto
  EXPECT_EQ(DescribeRows(builder), "group 0\n  Quantidade 11 3|5\n  group 1\n    group 2\n      Bomba 13 1|7\n"
                                   "      Data 16 \n");
  builder->SetFocusedRow(builder->Rows(4));
  Key(win::VK_DELETE, false, true);  // Bomba
  EXPECT_EQ(builder->RowCount(), 5);
  builder->SetFocusedRow(builder->Rows(4));
  Key(win::VK_DELETE, false, true);  // Data: both groups go
  EXPECT_EQ(DescribeRows(builder), "group 0\n  Quantidade 11 3|5\n");
  EXPECT_EQ(Focus(), "1:3");
  // The root itself stays.
  builder->SetFocusedRow(builder->Root());
  Key(win::VK_DELETE, false, true);
  EXPECT_EQ(builder->RowCount(), 2);
}

TEST_F(FilterControlTest, TheActionMenuPicksByAccelerator) {
  Sample();
  Click(builder->Root()->ButtonRect());
  TcxFilterControlDropDownMenu* menu = builder->DropDownMenu();
  ASSERT_TRUE(menu->IsVisible());
  EXPECT_EQ(builder->State(), TFilterControlState::fcsSelectingAction);
  ASSERT_EQ(menu->Count(), 3);
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), u"Add &Condition");
  EXPECT_EQ(menu->Items()->Items(1)->ImageIndex(), 27);
  EXPECT_TRUE(menu->Items()->Items(1)->HasSeparator());
  EXPECT_EQ(menu->Items()->Items(2)->Caption(), u"Clear &All");
  const int rows = builder->RowCount();
  Type(u"g");
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_EQ(builder->State(), TFilterControlState::fcsNormal);
  // A group with one condition at the root's end.
  EXPECT_EQ(builder->RowCount(), rows + 2);
  EXPECT_NE(builder->Rows(rows)->Group(), nullptr);
  EXPECT_EQ(builder->Rows(rows + 1)->Parent(), builder->Rows(rows));
  // On a condition the third entry removes the row.
  Click(builder->Rows(1)->ButtonRect());
  ASSERT_TRUE(menu->IsVisible());
  EXPECT_EQ(menu->Items()->Items(2)->Caption(), u"&Remove Row");
  Type(u"r");
  EXPECT_EQ(builder->RowCount(), rows + 1);
  EXPECT_NE(builder->Rows(1)->Group(), nullptr);  // Quantidade went
}

TEST_F(FilterControlTest, TypingOnTheItemOpensItsMenuSearching) {
  Sample();
  builder->SetFocusedRow(builder->Rows(1));
  Type(u"b");
  TcxFilterControlDropDownMenu* menu = builder->DropDownMenu();
  ASSERT_TRUE(menu->IsVisible());
  EXPECT_EQ(builder->State(), TFilterControlState::fcsSelectingItem);
  EXPECT_EQ(menu->ItemIndex(), 4);  // Bomba
  EXPECT_EQ(menu->MenuList()->SearchText(), u"b");
  // Backspace clears the search; Escape closes without a choice.
  Key(win::VK_BACK);
  EXPECT_TRUE(menu->MenuList()->SearchText().empty());
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_EQ(builder->Rows(1)->Condition()->ItemText(), u"Quantidade");
  // Choosing an item moves to the operator; a string item takes like.
  builder->SetFocusedRow(builder->Rows(1));
  Type(u"pr");
  EXPECT_EQ(menu->ItemIndex(), 0);
  Key(win::VK_RETURN);
  EXPECT_EQ(builder->Rows(1)->Condition()->ItemText(), u"Produto");
  EXPECT_EQ(builder->Rows(1)->Condition()->Operator(), FCO::fcoLike);
  EXPECT_EQ(Focus(), "1:4");
}

TEST_F(FilterControlTest, OperatorMenuSearchesWithCtrlArrowsAndBeepsAtTheEnd) {
  Sample();
  builder->SetFocusedRow(builder->Rows(1));
  builder->RowNavigate(HT::fhtOperator);
  Type(u"is");
  TcxFilterControlDropDownMenu* menu = builder->DropDownMenu();
  ASSERT_TRUE(menu->IsVisible());
  EXPECT_EQ(menu->Items()->Items(menu->ItemIndex())->Caption(), u"is less than");
  const int first = menu->ItemIndex();
  Key(win::VK_DOWN, false, true);
  EXPECT_GT(menu->ItemIndex(), first);
  EXPECT_EQ(menu->MenuList()->SearchText(), u"is");
  // To the last "is ..." entry, then once more: a beep, no move.
  int beeps = win::headless::BeepCount();
  int last = -1;
  for (int i = 0; i < 40 && last != menu->ItemIndex(); ++i) {
    last = menu->ItemIndex();
    Key(win::VK_DOWN, false, true);
  }
  EXPECT_EQ(menu->ItemIndex(), last);
  EXPECT_GT(win::headless::BeepCount(), beeps);
  // A letter that matches nothing beeps and keeps the text.
  beeps = win::headless::BeepCount();
  Type(u"z");
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  EXPECT_EQ(menu->MenuList()->SearchText(), u"is");
  // Ctrl+Up goes back to the first.
  for (int i = 0; i < 40; ++i) Key(win::VK_UP, false, true);
  EXPECT_EQ(menu->ItemIndex(), first);
  Key(win::VK_RETURN);
  EXPECT_EQ(builder->Rows(1)->Condition()->Operator(), FCO::fcoLess);
  EXPECT_EQ(builder->Rows(1)->Condition()->Values()->Count(), 1);
  EXPECT_EQ(Focus(), "1:5:0");
}

TEST_F(FilterControlTest, ASecondClickOnTheOpenPartOnlyClosesItsMenu) {
  Sample();
  auto* row = builder->Rows(1)->Condition();
  Click(row->OperatorRect());
  TcxFilterControlDropDownMenu* menu = builder->DropDownMenu();
  ASSERT_TRUE(menu->IsVisible());
  // The click outside the popup closes it and reaches the builder.
  Click(row->OperatorRect());
  EXPECT_FALSE(menu->IsVisible());
  Process();
  EXPECT_FALSE(menu->IsVisible());
  // A third click opens it again.
  Click(row->OperatorRect());
  EXPECT_TRUE(menu->IsVisible());
  // The operator menu lists the supported operators with their images.
  EXPECT_EQ(menu->Items()->Items(0)->Caption(), u"equals");
  EXPECT_EQ(menu->Items()->Items(0)->ImageIndex(), 18);
}

TEST_F(FilterControlTest, ValuesAreEditedInPlaceAndAFailedValueKeepsItsEditor) {
  Sample();
  auto* row = builder->Rows(1)->Condition();  // Quantidade between 3 and 5
  Click(row->Values()->Values(0)->ValueRect);
  editors::TcxCustomEdit* edit = builder->ValueEditor();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Parent(), builder);
  EXPECT_EQ(builder->State(), TFilterControlState::fcsSelectingValue);
  edit->SetFocus();
  Process();
  edit->SetEditValue(rtl::Variant(rtl::String(u"4")));
  Key(win::VK_RETURN);
  EXPECT_EQ(builder->ValueEditor(), nullptr);
  EXPECT_EQ(rtl::VarToStr(row->Values()->Values(0)->Value), u"4");
  // Text that is no number fails: the editor stays and clicks are ignored.
  Click(row->Values()->Values(1)->ValueRect);
  edit = builder->ValueEditor();
  ASSERT_NE(edit, nullptr);
  edit->SetFocus();
  Process();
  edit->SetEditValue(rtl::Variant(rtl::String(u"seven")));
  EXPECT_THROW(builder->BuildFromRows(), editors::EcxFilterControlError);
  EXPECT_TRUE(builder->WasError());
  EXPECT_EQ(builder->ValueEditor(), edit);
  const std::string focus = Focus();
  Click(builder->Rows(3)->Condition()->ItemRect());
  EXPECT_EQ(Focus(), focus);
  EXPECT_FALSE(builder->DropDownMenu()->IsVisible());
  // Escape gives it up; the value stays as it was.
  edit->SetFocus();
  Process();
  Key(win::VK_ESCAPE);
  EXPECT_EQ(builder->ValueEditor(), nullptr);
  EXPECT_EQ(rtl::VarToStr(row->Values()->Values(1)->Value), u"5");
  EXPECT_TRUE(builder->BuildFromRows());
}

// A value the item's own editor refuses (a number beyond the spin's range)
// fails as one the builder refuses: the editor stays, a click on another
// value opens no second editor, and Escape gives it up with the value kept.
TEST_F(FilterControlTest, AValueTheEditorRefusesKeepsItsEditorAsAFailedValueDoes) {
  Sample();
  auto* row = builder->Rows(1)->Condition();  // Quantidade between 3 and 5
  Click(row->Values()->Values(0)->ValueRect);
  editors::TcxCustomEdit* edit = builder->ValueEditor();
  ASSERT_NE(edit, nullptr);
  Key(win::VK_END);
  Key(win::VK_BACK);
  Type(u"99999999999999999999");
  Key(win::VK_RETURN);
  EXPECT_EQ(builder->ValueEditor(), edit);
  EXPECT_TRUE(builder->WasError());
  EXPECT_EQ(builder->State(), TFilterControlState::fcsSelectingValue);
  Click(builder->Rows(5)->Condition()->Values()->Values(1)->ValueRect);
  EXPECT_EQ(builder->ValueEditor(), edit);
  edit->SetFocus();
  Process();
  Key(win::VK_ESCAPE);
  EXPECT_EQ(builder->ValueEditor(), nullptr);
  EXPECT_EQ(edit->Parent(), nullptr);
  EXPECT_EQ(rtl::VarToStr(row->Values()->Values(0)->Value), u"3");
  EXPECT_EQ(rtl::VarToStr(builder->Rows(5)->Condition()->Values()->Values(1)->Value), u"4");
  EXPECT_TRUE(builder->BuildFromRows());
}

// Each item's value is edited in that item's own editor, laid over the value
// at least MinValueWidth wide however narrow the value's text is, and the
// click that opens it edits nothing (no spin button under it).
TEST_F(FilterControlTest, AValueEditorIsTheItemsEditorOverItsValueAndTheOpeningClickChangesNothing) {
  Sample();
  struct Case {
    int row, value;
    const char* editor;
    rtl::Variant before;  // Null: the value is emptied first
  } const cases[] = {
      {1, 0, "TcxSpinEdit", rtl::Variant(3)},        {1, 1, "TcxSpinEdit", rtl::Variant(5)},
      {1, 0, "TcxSpinEdit", rtl::Null()},            {5, 1, "TcxComboBox", rtl::Variant(4)},
      {5, 2, "TcxComboBox", rtl::Null()},            {3, 0, "TcxTextEdit", rtl::Variant(rtl::String(u"Gas%"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + ":" + std::to_string(c.value));
    auto* row = builder->Rows(c.row)->Condition();
    TcxValueInfo* value = row->Values()->Values(c.value);
    if (rtl::VarIsNull(c.before)) {
      value->Value = rtl::Null();
      value->ValueText.clear();
      builder->LayoutChanged();
    }
    Click(value->ValueRect);
    editors::TcxCustomEdit* edit = builder->ValueEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(rtl::StringToUtf8(edit->ClassName()), c.editor);
    EXPECT_TRUE(edit->Focused());
    EXPECT_GE(edit->Width(), builder->ViewInfo()->MinValueWidth());
    EXPECT_EQ(edit->BoundsRect(), value->ValueRect);
    EXPECT_EQ(rtl::VarToStr(edit->GetEditValue()), rtl::VarToStr(c.before));
    // A move of the mouse over the builder leaves the editor where it is.
    MouseMove(builder, 2, 2);
    EXPECT_EQ(edit->BoundsRect(), value->ValueRect);
    EXPECT_GE(edit->Width(), builder->ViewInfo()->MinValueWidth());
    Key(win::VK_RETURN);
    EXPECT_EQ(builder->ValueEditor(), nullptr);
    EXPECT_EQ(rtl::VarToStr(value->Value), rtl::VarToStr(c.before));
  }
  // A spin value is drawn without buttons even under the mouse: a press at
  // its right end, where its editor has them, opens the editor only.
  Key(win::VK_ESCAPE);
  TcxValueInfo* high = builder->Rows(1)->Condition()->Values()->Values(1);
  high->Value = rtl::Variant(5);
  builder->LayoutChanged();
  MouseMove(builder, FilterPartCentre(high->ValueRect).x, FilterPartCentre(high->ValueRect).y);
  ASSERT_GE(high->ValueRect.right - high->ValueRect.left, builder->ViewInfo()->MinValueWidth());
  for (const int y : {high->ValueRect.top + 2, high->ValueRect.bottom - 3}) {
    MouseDown(builder, high->ValueRect.right - 3, y);
    MouseUp(builder, high->ValueRect.right - 3, y);
    ASSERT_NE(builder->ValueEditor(), nullptr);
    Key(win::VK_RETURN);
    EXPECT_EQ(rtl::VarToStr(high->Value), u"5");
  }
  // The combo box shows its button under the mouse: pressed, it opens the list.
  TcxValueInfo* pump = builder->Rows(5)->Condition()->Values()->Values(0);
  MouseMove(builder, FilterPartCentre(pump->ValueRect).x, FilterPartCentre(pump->ValueRect).y);
  MouseDown(builder, pump->ValueRect.right - 4, FilterPartCentre(pump->ValueRect).y);
  MouseUp(builder, pump->ValueRect.right - 4, FilterPartCentre(pump->ValueRect).y);
  auto* combo = dynamic_cast<editors::TcxComboBox*>(builder->ValueEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->DroppedDown());
  Key(win::VK_ESCAPE);
  Key(win::VK_ESCAPE);
  EXPECT_EQ(builder->ValueEditor(), nullptr);
}

// A combo box value: F4 opens its list; while the list is open Enter and
// Escape belong to the list (Escape closes it, Enter takes its row), and
// only the next Enter or Escape is the builder's.
TEST_F(FilterControlTest, AnOpenComboListKeepsEnterAndEscapeFromTheBuilder) {
  Sample();
  auto* row = builder->Rows(5)->Condition();  // Bomba in (1, 4, 7)
  TcxValueInfo* value = row->Values()->Values(1);
  Click(value->ValueRect);
  auto* combo = dynamic_cast<editors::TcxComboBox*>(builder->ValueEditor());
  ASSERT_NE(combo, nullptr);
  Key(win::VK_F4);
  EXPECT_TRUE(combo->DroppedDown());
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(builder->ValueEditor(), combo);
  EXPECT_EQ(rtl::VarToStr(combo->GetEditValue()), u"4");
  // Opened again, the list's next row is taken by Enter; the editor stays.
  Key(win::VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  Key(win::VK_DOWN);
  Key(win::VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(builder->ValueEditor(), combo);
  EXPECT_EQ(rtl::VarToStr(combo->GetEditValue()), u"5");
  // Now Enter is the builder's: the value is taken.
  Key(win::VK_RETURN);
  EXPECT_EQ(builder->ValueEditor(), nullptr);
  EXPECT_EQ(rtl::VarToStr(value->Value), u"5");
  // Escape on a closed list gives the editor up.
  Click(value->ValueRect);
  ASSERT_NE(builder->ValueEditor(), nullptr);
  Type(u"8");
  Key(win::VK_ESCAPE);
  EXPECT_EQ(builder->ValueEditor(), nullptr);
  EXPECT_EQ(rtl::VarToStr(value->Value), u"5");
}

// A builder freed, alone or with its form, while its menu, a value editor
// or the editor's list is open: the popups go with it and what the user
// does next reaches no freed control; the link keeps its filter.
TEST_F(FilterControlTest, FreedWhileAMenuOrAValueEditorIsOpen) {
  enum class Open { menu, editor, editorList };
  struct Case {
    const char* name;
    Open open;
    bool freeForm;
  } const cases[] = {
      {"menu, builder freed", Open::menu, false},       {"editor, builder freed", Open::editor, false},
      {"list, builder freed", Open::editorList, false}, {"menu, form freed", Open::menu, true},
      {"editor, form freed", Open::editor, true},       {"list, form freed", Open::editorList, true},
  };
  Sample();
  const std::string filter = CriteriaBytes(link->GetCriteria());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* other = rtl::Create<ui::TForm>(nullptr);
    other->SetBorderStyle(ui::bsNone);
    other->SetBounds(0, 0, kFilterFormWidth, kFilterFormHeight);
    other->Show();
    TcxFilterControl* freed = BuildFilterForm(other, link);
    freed->SetFocus();
    Process();
    TcxConditionViewInfo* pump = freed->Rows(5)->Condition();  // Bomba in (1, 4, 7)
    const ui::TRect part = c.open == Open::menu ? pump->OperatorRect() : pump->Values()->Values(1)->ValueRect;
    const ui::TPoint p = FilterPartCentre(part);
    MouseDown(freed, p.x, p.y);
    MouseUp(freed, p.x, p.y);
    if (c.open == Open::menu) {
      ASSERT_TRUE(freed->DropDownMenu()->IsVisible());
    } else {
      auto* combo = dynamic_cast<editors::TcxComboBox*>(freed->ValueEditor());
      ASSERT_NE(combo, nullptr);
      Type(u"8");
      if (c.open == Open::editorList) {
        Key(win::VK_F4);
        ASSERT_TRUE(combo->DroppedDown());
      }
    }
    if (c.freeForm) other->Free();
    else freed->Free();
    Process();
    Key(win::VK_DOWN);
    Key(win::VK_RETURN);
    MouseDown(form(), 10, 10);
    MouseUp(form(), 10, 10);
    if (!c.freeForm) other->Free();
    Process();
    EXPECT_EQ(CriteriaBytes(link->GetCriteria()), filter);
  }
}

TEST_F(FilterControlTest, RandomKeysAndClicksKeepTheFocusOnAPartAndTheRowsConsistent) {
  Sample();
  std::mt19937 rng(20261212);
  const rtl::Word keys[] = {win::VK_TAB, win::VK_LEFT, win::VK_RIGHT, win::VK_UP, win::VK_DOWN, win::VK_INSERT,
                            win::VK_DELETE, win::VK_ESCAPE, win::VK_RETURN};
  for (int step = 0; step < 150; ++step) {
    const int what = static_cast<int>(rng() % 10);
    if (what < 6) {
      Key(keys[rng() % std::size(keys)], rng() % 4 == 0, rng() % 3 == 0);
    } else if (what < 8) {
      MouseDown(builder, static_cast<int>(rng() % kFilterFormWidth), static_cast<int>(rng() % kFilterFormHeight));
      MouseUp(builder, 1, 1);
    } else {
      Type(rng() % 2 ? u"a" : u" ");
    }
    if (builder->ValueEditor() && rng() % 2) Key(win::VK_ESCAPE);
    // The focus is on a row that exists, on a part that row has.
    const TcxFilterControlHitTestInfo& f = builder->FocusedInfo();
    ASSERT_GE(builder->RowIndex(f.Row), 0) << step;
    if (f.HitTest == HT::fhtBoolOperator) { ASSERT_NE(f.Row->Group(), nullptr) << step; }
    if (f.HitTest == HT::fhtItem || f.HitTest == HT::fhtOperator) { ASSERT_NE(f.Row->Condition(), nullptr) << step; }
    if (f.HitTest == HT::fhtValue) {
      ASSERT_NE(f.Row->Condition(), nullptr) << step;
      ASSERT_LT(f.ValueIndex, f.Row->Condition()->Values()->Count()) << step;
    }
  }
  if (builder->DropDownMenu()->IsVisible()) builder->DropDownMenu()->CloseUp(false);
  if (builder->ValueEditor()) Key(win::VK_ESCAPE);
  Process();
  // Rows rebuilt from the criteria built from them read the same (once
  // "equals" with no value has come back as "is blank", as the criteria
  // holds it), and give the same criteria again.
  ASSERT_TRUE(builder->BuildFromRows());
  const std::string bytes = CriteriaBytes(builder->Criteria());
  builder->BuildFromCriteria();
  const std::string rows = DescribeRows(builder);
  ASSERT_TRUE(builder->BuildFromRows());
  EXPECT_EQ(CriteriaBytes(builder->Criteria()), bytes);
  builder->BuildFromCriteria();
  EXPECT_EQ(DescribeRows(builder), rows);
  ASSERT_TRUE(builder->BuildFromRows());
  EXPECT_EQ(CriteriaBytes(builder->Criteria()), bytes);
}

}  // namespace
}  // namespace lists::testing
