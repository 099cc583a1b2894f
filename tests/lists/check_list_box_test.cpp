// The check list box: its value in the five formats, toggling by keys and
// mouse, the 64-item limit of the integer format, images before and after
// the checks, the bound value, and its picture in two looks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/lists/cxCheckListBox.h"
#include "platform/rtl/except.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"
#include "platform/ui/image_list.h"
#include "platform/win/headless.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

using S = lookandfeel::TcxCheckBoxState;
using F = TcxCheckStatesValueFormat;
using ui::TPoint;
using ui::TRect;

// A binding that keeps its value itself: what a data field would hold.
class CheckValueBinding : public editors::TcxDataBinding {
 public:
  using editors::TcxDataBinding::TcxDataBinding;
  rtl::Variant value;
  bool readOnly = false;
  bool IsDataSourceLive() const override { return true; }
  rtl::Variant GetStoredValue(data::TcxDataEditValueSource, bool) override { return value; }
  void SetStoredValue(data::TcxDataEditValueSource, const rtl::Variant& AValue) override { value = AValue; }
};

class BoundCheckList : public TcxCheckListBox {
 public:
  using TcxCheckListBox::TcxCheckListBox;
  CheckValueBinding* Binding() const { return static_cast<CheckValueBinding*>(DataBinding()); }

 protected:
  TcxCheckListBoxDataBindingClass GetDataBindingClass() const override {
    return [](rtl::TComponent* AOwner, rtl::TComponent* AData) -> editors::TcxDataBinding* {
      return new CheckValueBinding(AOwner, AData);
    };
  }
};

struct ClickLog {
  std::vector<std::string> calls;
  void Click(rtl::TObject*, int AIndex, S APrev, S ANew) {
    calls.push_back(std::to_string(AIndex) + ":" + std::to_string(int(APrev)) + ">" + std::to_string(int(ANew)));
  }
};

ui::TCustomImageList* checkListImages(rtl::TComponent* AOwner, int ASize) {
  auto* images = rtl::Create<ui::TCustomImageList>(AOwner);
  images->SetSize(ASize, ASize);
  for (ui::TColor color : {ui::clRed, ui::clGreen}) {
    ui::TBitmap picture;
    picture.SetSize(ASize, ASize);
    picture.Canvas()->Brush()->SetColor(color);
    picture.Canvas()->FillRect(TRect{0, 0, ASize, ASize});
    images->Add(&picture, nullptr);
  }
  return images;
}

class CheckListBoxTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    core::dxCoreInitialization();
  }
  BoundCheckList* MakeList(std::initializer_list<const char16_t*> AItems = {u"a", u"b", u"c"}) {
    auto* list = Place<BoundCheckList>(10, 10, 160, 120);
    list->LookAndFeel()->SetNativeStyle(false);
    list->Style()->LookAndFeel()->SetNativeStyle(false);
    for (const char16_t* text : AItems) list->Items()->Add()->SetText(text);
    Process();
    return list;
  }
  // The check's centre and a point on the text, in the container's coordinates.
  TPoint CheckCentre(TcxCustomCheckListBox* AList, int AIndex) {
    TcxCustomInnerCheckListBox* inner = AList->InnerCheckListBox();
    const TRect r = inner->GetCheckArea(inner->ItemRect(AIndex));
    return TPoint{inner->Left() + (r.left + r.right) / 2, inner->Top() + (r.top + r.bottom) / 2};
  }
  TPoint TextPoint(TcxCustomCheckListBox* AList, int AIndex) {
    const TRect r = AList->ItemRect(AIndex);
    return TPoint{r.right - 10, (r.top + r.bottom) / 2};
  }
  void Click(TcxCustomCheckListBox* AList, TPoint P) {
    Advance(1000);  // never a double click with the click before
    MouseDown(AList, P.x, P.y);
    MouseUp(AList, P.x, P.y);
  }
  static std::string States(TcxCustomCheckListBox* AList) {
    std::string result;
    for (S state : AList->GetCheckStates()) result += char('0' + int(state));
    return result;
  }
};

TEST_F(CheckListBoxTest, BuiltWithItsInnerListItemsAndDefaults) {
  BoundCheckList* list = MakeList();
  TcxCustomInnerCheckListBox* inner = list->InnerCheckListBox();
  EXPECT_EQ(inner->Parent(), list);
  EXPECT_EQ(inner->GetContainer(), list);
  EXPECT_EQ(list->InnerControl(), inner);
  EXPECT_EQ(inner->Style(), ui::TListBoxStyle::lbOwnerDrawFixed);
  EXPECT_EQ(inner->Count(), 3);
  EXPECT_EQ(inner->Items()->Strings(1), u"b");
  EXPECT_EQ(list->EditValueFormat(), F::cvfInteger);
  EXPECT_EQ(rtl::VarType(list->EditValue()), rtl::varInt64);
  EXPECT_TRUE(list->ShowChecks());
  EXPECT_TRUE(list->AllowDblClickToggle());
  EXPECT_FALSE(list->AllowGrayed());
  EXPECT_EQ(inner->GlyphCount(), 6);
  EXPECT_TRUE(list->IsInternalControl(inner->VScrollBar()));
  const TcxCheckListBoxMetrics& m = inner->Metrics();
  EXPECT_EQ((std::vector<int>{m.CheckFrameWidth, m.ContentOffset, m.ImageFrameWidth, m.TextAreaOffset, m.TextOffset,
                              m.TextWidthCorrection}),
            (std::vector<int>{1, 0, 1, 1, 2, 3}));
  // Every row is the standard height, at least the check area.
  EXPECT_EQ(inner->ItemHeight(), inner->GetStandardItemHeight());
  EXPECT_GE(inner->ItemHeight(), inner->GetCheckAreaSize().cy);
  auto* fresh = rtl::Create<TcxCheckListBox>(nullptr);
  EXPECT_EQ(fresh->Width(), 121);
  EXPECT_EQ(fresh->Height(), 97);
  fresh->Free();
  // Items: text lookups ignore case; objects.
  EXPECT_EQ(list->Items()->IndexOf(u"B"), 1);
  EXPECT_EQ(list->Items()->IndexOf(u"z"), -1);
  list->Items()->Items(2)->SetItemObject(list);
  EXPECT_EQ(list->Items()->IndexOfObject(list), 2);
  EXPECT_EQ(list->Items()->Objects(2), list);
}

// Items 0 and 2 checked in each format, and back.
TEST_F(CheckListBoxTest, ValueInTheFiveFormats) {
  BoundCheckList* list = MakeList();
  list->Items()->Items(0)->SetChecked(true);
  list->Items()->Items(2)->SetChecked(true);
  EXPECT_EQ(list->EditValue(), rtl::Variant(rtl::Int64(5)));
  struct Case {
    F format;
    rtl::Variant value;
  } const cases[] = {
      {F::cvfIndices, rtl::Variant(rtl::String(u";0,2"))},
      {F::cvfStatesString, rtl::Variant(rtl::String(u"101"))},
      {F::cvfCaptions, rtl::Variant(rtl::String(u";1:a1:c"))},
      {F::cvfInteger, rtl::Variant(rtl::Int64(5))},
  };
  for (const Case& c : cases) {
    // The states lead once set by hand: the value is encoded anew.
    list->Items()->Items(0)->SetChecked(false);
    list->Items()->Items(0)->SetChecked(true);
    list->SetEditValueFormat(c.format);
    EXPECT_EQ(rtl::VarToStr(list->EditValue()), rtl::VarToStr(c.value)) << int(c.format);
    // The value set from outside decodes to the same states.
    list->SetEditValue(rtl::Variant());
    EXPECT_EQ(States(list), "000");
    list->SetEditValue(c.value);
    EXPECT_EQ(States(list), "101") << int(c.format);
  }
  // Grayed in the string formats.
  list->SetEditValueFormat(F::cvfIndices);
  list->SetEditValue(rtl::Variant(rtl::String(u"1;0")));
  EXPECT_EQ(States(list), "120");
  list->SetEditValueFormat(F::cvfStatesString);
  list->SetEditValue(rtl::Variant(rtl::String(u"21")));
  EXPECT_EQ(States(list), "210");
  list->SetEditValueFormat(F::cvfCaptions);
  list->SetEditValue(rtl::Variant(rtl::String(u"1:B;1:C")));
  EXPECT_EQ(States(list), "021");
  // Custom: both events decide.
  list->SetOnCheckStatesToEditValue(TcxCheckStatesToEditValueEvent::fromClosure(
      list, [](rtl::TObject*, const TcxCheckStates& AStates, rtl::Variant& AValue) {
        AValue = rtl::Variant(rtl::Int64(AStates.size() * 100 + int(AStates[0])));
      }));
  list->SetOnEditValueToCheckStates(TcxEditValueToCheckStatesEvent::fromClosure(
      list, [](rtl::TObject*, const rtl::Variant&, TcxCheckStates& AStates) { AStates.back() = S::cbsChecked; }));
  list->SetEditValueFormat(F::cvfCustom);
  list->SetEditValue(rtl::Variant(rtl::Int64(7)));
  EXPECT_EQ(States(list), "001");
  list->Items()->Items(0)->SetState(S::cbsGrayed);
  EXPECT_EQ(list->EditValue(), rtl::Variant(rtl::Int64(302)));
}

// A value that does not decode leaves every item unchecked.
TEST_F(CheckListBoxTest, UndecodableValuesUncheckAll) {
  BoundCheckList* list = MakeList();
  struct Case {
    F format;
    rtl::Variant value;
  } const cases[] = {
      {F::cvfIndices, rtl::Variant(rtl::String(u";0,x"))},
      {F::cvfIndices, rtl::Variant(rtl::String(u";3"))},
      {F::cvfCaptions, rtl::Variant(rtl::String(u";1:z"))},
      {F::cvfCaptions, rtl::Variant(rtl::String(u";9:a"))},
      {F::cvfInteger, rtl::Variant(rtl::String(u"five"))},
      {F::cvfStatesString, rtl::Variant(rtl::String(u"1x1"))},
  };
  for (const Case& c : cases) {
    list->SetEditValueFormat(c.format);
    list->SetEditValue(rtl::Variant(rtl::String(c.format == F::cvfInteger ? u"7" : u"")));
    for (int i = 0; i < 3; ++i) list->Items()->Items(i)->SetChecked(true);
    list->SetEditValue(c.value);
    EXPECT_EQ(States(list), "000") << rtl::StringToUtf8(rtl::VarToStr(c.value));
  }
}

// Space cycles with AllowGrayed: the integer format never grays.
TEST_F(CheckListBoxTest, AllowGrayedCyclesBySpace) {
  BoundCheckList* list = MakeList();
  list->SetAllowGrayed(true);
  ClickLog log;
  list->SetOnClickCheck(TcxClickCheckEvent::bind<&ClickLog::Click>(&log));
  list->SetItemIndex(1);
  list->SetFocus();
  Process();
  struct Case {
    F format;
    std::vector<S> cycle;
  } const cases[] = {
      {F::cvfInteger, {S::cbsChecked, S::cbsUnchecked, S::cbsChecked}},
      {F::cvfIndices, {S::cbsGrayed, S::cbsChecked, S::cbsUnchecked, S::cbsGrayed}},
  };
  for (const Case& c : cases) {
    list->SetEditValueFormat(c.format);
    list->Items()->Items(1)->SetState(S::cbsUnchecked);
    for (S expected : c.cycle) {
      win::headless::PressKey(win::VK_SPACE);
      Process();
      EXPECT_EQ(list->Items()->Items(1)->State(), expected) << int(c.format);
    }
  }
  ASSERT_EQ(log.calls.size(), 7u);
  EXPECT_EQ(log.calls[0], "1:0>1");
  EXPECT_EQ(log.calls[3], "1:0>2");
  // Switching to the integer format after the user grayed an item unchecks it.
  EXPECT_EQ(list->Items()->Items(1)->State(), S::cbsGrayed);
  list->SetEditValueFormat(F::cvfInteger);
  EXPECT_EQ(list->Items()->Items(1)->State(), S::cbsUnchecked);
  EXPECT_EQ(list->EditValue(), rtl::Variant(rtl::Int64(0)));
  // And in it, grayed is stored as unchecked.
  list->Items()->Items(0)->SetState(S::cbsGrayed);
  EXPECT_EQ(list->Items()->Items(0)->State(), S::cbsUnchecked);
}

// More than 64 items with an integer value: the 65th raises, and a switch
// to the integer format is refused and changes nothing.
TEST_F(CheckListBoxTest, IntegerFormatHoldsAtMost64Items) {
  BoundCheckList* list = MakeList({});
  for (int i = 0; i < 64; ++i) list->Items()->Add()->SetText(u"i" + rtl::IntToStr(i));
  const rtl::String message =
      u"The\u00A0number of items cannot be greater than 64, if the EditValueFormat is cvfInteger";
  try {
    list->Items()->Add()->SetText(u"i64");
    FAIL() << "no error";
  } catch (const core::EdxException& e) {
    EXPECT_EQ(rtl::String(e.Message()), message);
  }
  list->SetEditValueFormat(F::cvfIndices);
  list->Items()->Items(64)->SetState(S::cbsGrayed);
  list->Items()->Items(3)->SetChecked(true);
  const rtl::Variant before = list->EditValue();
  EXPECT_EQ(rtl::VarToStr(before), u"64;3");
  try {
    list->SetEditValueFormat(F::cvfInteger);
    FAIL() << "no error";
  } catch (const core::EdxException& e) {
    EXPECT_EQ(rtl::String(e.Message()), message);
  }
  EXPECT_EQ(list->EditValueFormat(), F::cvfIndices);
  EXPECT_EQ(list->Items()->Items(64)->State(), S::cbsGrayed);
  EXPECT_TRUE(rtl::VarSameValue(list->EditValue(), before));
  // Down to 64 the switch goes through.
  list->Items()->Delete(64);
  list->SetEditValueFormat(F::cvfInteger);
  EXPECT_EQ(list->EditValue(), rtl::Variant(rtl::Int64(8)));
}

TEST_F(CheckListBoxTest, MouseTogglesOnTheCheckOnly) {
  BoundCheckList* list = MakeList();
  ClickLog log;
  list->SetOnClickCheck(TcxClickCheckEvent::bind<&ClickLog::Click>(&log));
  // A click on a check toggles it; on the text it only selects.
  Click(list, CheckCentre(list, 1));
  EXPECT_EQ(States(list), "010");
  Click(list, TextPoint(list, 2));
  EXPECT_EQ(States(list), "010");
  EXPECT_EQ(list->ItemIndex(), 2);
  // Pressed here, released there: nothing; the check shows pressed only
  // while the mouse is over it.
  const TPoint check0 = CheckCentre(list, 0);
  Advance(1000);
  MouseDown(list, check0.x, check0.y);
  EXPECT_EQ(list->InnerCheckListBox()->PressedCheckIndex(), 0);
  const TPoint away = TextPoint(list, 0);
  MouseMove(list, away.x, away.y);
  EXPECT_EQ(list->InnerCheckListBox()->PressedCheckIndex(), -1);
  MouseUp(list, away.x, away.y);
  EXPECT_EQ(States(list), "010");
  // Pressed on one check, released on another: nothing either.
  Advance(1000);
  MouseDown(list, check0.x, check0.y);
  const TPoint check2 = CheckCentre(list, 2);
  MouseMove(list, check2.x, check2.y);
  MouseUp(list, check2.x, check2.y);
  EXPECT_EQ(States(list), "010");
  // With nothing held, the check under the mouse is hot.
  MouseMove(list, check2.x, check2.y);
  EXPECT_EQ(list->InnerCheckListBox()->HotCheckIndex(), 2);
  MouseMove(list, away.x, away.y);
  EXPECT_EQ(list->InnerCheckListBox()->HotCheckIndex(), -1);
  // Automatic dragging: the press toggles.
  list->SetDragMode(ui::dmAutomatic);
  Advance(1000);
  MouseDown(list, check0.x, check0.y);
  EXPECT_EQ(States(list), "110");
  MouseUp(list, check0.x, check0.y);
  EXPECT_EQ(States(list), "110");
  list->SetDragMode(ui::dmManual);
  // A disabled item never toggles.
  list->Items()->Items(2)->SetEnabled(false);
  Click(list, check2);
  EXPECT_EQ(States(list), "110");
  EXPECT_EQ((log.calls), (std::vector<std::string>{"1:0>1", "0:0>1"}));
}

// The items change by code while a check is held: the release toggles the
// pressed item where it now is, never the item that took its place, and
// nothing when the pressed item went.
TEST_F(CheckListBoxTest, ItemsChangedWhileACheckIsHeldToggleOnlyThePressedItem) {
  struct Case {
    const char* name;
    void (*change)(TcxCheckListBoxItems* AItems);
    int releaseOn;  // the row whose check the release is on
    const char* states;
  } const cases[] = {
      {"row above removed, release in place", [](TcxCheckListBoxItems* i) { i->Delete(0); }, 1, "00"},
      {"row above removed, release on it", [](TcxCheckListBoxItems* i) { i->Delete(0); }, 0, "10"},
      {"row inserted above, release in place", [](TcxCheckListBoxItems* i) { i->Insert(0); }, 1, "0000"},
      {"row inserted above, release on it", [](TcxCheckListBoxItems* i) { i->Insert(0); }, 2, "0010"},
      {"pressed row removed", [](TcxCheckListBoxItems* i) { i->Delete(1); }, 1, "00"},
      {"all removed, two added",
       [](TcxCheckListBoxItems* i) {
         i->Clear();
         i->Add()->SetText(u"x");
         i->Add()->SetText(u"y");
       },
       1, "00"},
  };
  for (const Case& c : cases) {
    BoundCheckList* list = MakeList();
    list->SetEditValueFormat(F::cvfIndices);
    const TPoint pressed = CheckCentre(list, 1);
    Advance(1000);
    MouseDown(list, pressed.x, pressed.y);
    ASSERT_EQ(list->InnerCheckListBox()->PressedCheckIndex(), 1) << c.name;
    c.change(list->Items());
    Process();
    const TPoint release = CheckCentre(list, c.releaseOn);
    MouseMove(list, release.x, release.y);
    MouseUp(list, release.x, release.y);
    EXPECT_EQ(States(list), c.states) << c.name;
    EXPECT_EQ(list->InnerCheckListBox()->PressedCheckIndex(), -1) << c.name;
    list->Free();
  }
}

// The items change by code under a selected row: the selection stays on its
// item wherever the change puts it (nothing is selected once it went), and
// Space then toggles that item.
TEST_F(CheckListBoxTest, SelectionFollowsItsItemWhenItemsChangeByCode) {
  struct Case {
    const char* name;
    void (*change)(TcxCustomCheckListBox* AList);
    const char* selected;  // the selected item's text, "" for none
    const char* states;    // after Space
  } const cases[] = {
      {"row above removed", [](TcxCustomCheckListBox* l) { l->Items()->Delete(0); }, "e", "010"},
      {"row inserted above", [](TcxCustomCheckListBox* l) { l->Items()->Insert(0); }, "e", "00010"},
      {"sorted", [](TcxCustomCheckListBox* l) { l->SetSorted(true); }, "e", "0001"},
      {"selected row removed", [](TcxCustomCheckListBox* l) { l->Items()->Delete(2); }, "", "000"},
  };
  for (const Case& c : cases) {
    BoundCheckList* list = MakeList({u"d", u"a", u"e", u"b"});
    list->InnerCheckListBox()->SetFocus();
    Click(list, TextPoint(list, 2));
    ASSERT_EQ(list->ItemIndex(), 2) << c.name;
    c.change(list);
    Process();
    const int index = list->ItemIndex();
    EXPECT_EQ(index >= 0 ? rtl::StringToUtf8(list->Items()->Items(index)->Text()) : "", c.selected) << c.name;
    win::headless::PressKey(win::VK_SPACE, u" ");
    Process();
    EXPECT_EQ(States(list), c.states) << c.name;
    list->Free();
  }
}

// Items added one at a time after the value was set, or after checks were
// clicked, and items renamed: the rows, the states and the value are those
// the whole list would give.
TEST_F(CheckListBoxTest, ItemsAddedOneAtATimeKeepRowsStatesAndValue) {
  using Step = std::function<void(BoundCheckList* AList)>;
  struct Case {
    const char* name;
    F format;
    Step before;  // on the list of a, b, c
    const char* states;
    const char16_t* value;
    int valueChanges;  // OnEditValueChanged heard while adding
  } const cases[] = {
      {"states string, b clicked", F::cvfStatesString, [this](BoundCheckList* l) { Click(l, CheckCentre(l, 1)); },
       "01000", u"01000", 2},
      {"states string set longer than the list", F::cvfStatesString,
       [](BoundCheckList* l) { l->SetEditValue(rtl::Variant(rtl::String(u"00012"))); }, "00012", u"00012", 0},
      {"states string set with a bad fifth state", F::cvfStatesString,
       [](BoundCheckList* l) { l->SetEditValue(rtl::Variant(rtl::String(u"1100x"))); }, "00000", u"1100x", 0},
      {"indices set past the list", F::cvfIndices,
       [](BoundCheckList* l) { l->SetEditValue(rtl::Variant(rtl::String(u"0;4"))); }, "20001", u"0;4", 0},
      {"indices, c clicked", F::cvfIndices, [this](BoundCheckList* l) { Click(l, CheckCentre(l, 2)); }, "00100",
       u";2", 0},
      {"captions set before their items", F::cvfCaptions,
       [](BoundCheckList* l) { l->SetEditValue(rtl::Variant(rtl::String(u"1:e;1:a"))); }, "10002", u"1:e;1:a", 0},
      {"captions, a clicked", F::cvfCaptions, [this](BoundCheckList* l) { Click(l, CheckCentre(l, 0)); }, "10000",
       u";1:a", 0},
      {"integer set past the list", F::cvfInteger,
       [](BoundCheckList* l) { l->SetEditValue(rtl::Variant(rtl::Int64(17))); }, "10001", u"17", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoundCheckList* list = MakeList();
    list->SetEditValueFormat(c.format);
    c.before(list);
    int changes = 0;
    list->SetOnEditValueChanged(rtl::TNotifyEvent::fromClosure(list, [&changes](rtl::TObject*) { ++changes; }));
    list->Items()->Add()->SetText(u"d");
    list->Items()->Add()->SetText(u"e");
    Process();
    EXPECT_EQ(States(list), c.states);
    EXPECT_EQ(rtl::VarToStr(list->EditValue()), c.value);
    EXPECT_EQ(changes, c.valueChanges);
    rtl::TStrings* rows = list->InnerCheckListBox()->Items();
    std::string shown;
    for (int i = 0; i < rows->Count(); ++i) shown += rtl::StringToUtf8(rows->Strings(i));
    EXPECT_EQ(shown, "abcde");
    list->Free();
  }
}

// A checked item renamed changes a value of captions; an unchecked one, or
// another format, leaves it.
TEST_F(CheckListBoxTest, RenamedItemsChangeOnlyAValueOfCaptions) {
  struct Case {
    F format;
    int renamed;
    const char16_t* value;
  } const cases[] = {
      {F::cvfCaptions, 1, u";2:bb"},
      {F::cvfCaptions, 0, u";1:b"},
      {F::cvfIndices, 1, u";1"},
      {F::cvfStatesString, 1, u"010"},
  };
  for (const Case& c : cases) {
    BoundCheckList* list = MakeList();
    list->SetEditValueFormat(c.format);
    Click(list, CheckCentre(list, 1));
    list->Items()->Items(c.renamed)->SetText(u"bb");
    EXPECT_EQ(rtl::VarToStr(list->EditValue()), c.value) << int(c.format) << " " << c.renamed;
    EXPECT_EQ(States(list), "010");
    // The value of captions read back names the renamed item.
    list->SetEditValue(list->EditValue());
    EXPECT_EQ(States(list), "010");
    list->Free();
  }
}

// Filling a list one item at a time shows what filling it at once does:
// the rows, the selected row, the top row and the scroll range.
TEST_F(CheckListBoxTest, ItemsAddedOneAtATimeKeepSelectionTopRowAndScrollRange) {
  BoundCheckList* lists[2];
  for (int way = 0; way < 2; ++way) {
    BoundCheckList* list = MakeList({});
    list->SetEditValueFormat(F::cvfStatesString);
    for (int i = 0; i < 20; ++i) list->Items()->Add()->SetText(u"r" + rtl::IntToStr(i));
    Process();
    list->SetTopIndex(3);
    Click(list, CheckCentre(list, 4));
    Click(list, TextPoint(list, 5));
    ASSERT_EQ(list->ItemIndex(), 5);
    if (way == 1) list->Items()->BeginUpdate();
    for (int i = 20; i < 40; ++i) list->Items()->Add()->SetText(u"r" + rtl::IntToStr(i));
    if (way == 1) list->Items()->EndUpdate();
    Process();
    lists[way] = list;
  }
  TcxCustomInnerCheckListBox* one = lists[0]->InnerCheckListBox();
  TcxCustomInnerCheckListBox* all = lists[1]->InnerCheckListBox();
  ASSERT_EQ(one->Count(), 40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(one->Items()->Strings(i), u"r" + rtl::IntToStr(i));
  EXPECT_EQ(lists[0]->ItemIndex(), 5);
  EXPECT_EQ(lists[0]->TopIndex(), 3);
  EXPECT_EQ(States(lists[0]), States(lists[1]));
  EXPECT_EQ(rtl::VarToStr(lists[0]->EditValue()), u"0000100000000000000000000000000000000000");
  EXPECT_EQ(one->VScrollBar()->Max(), all->VScrollBar()->Max());
  EXPECT_EQ(one->VScrollBar()->PageSize(), all->VScrollBar()->PageSize());
  EXPECT_EQ(one->VScrollBar()->Position(), all->VScrollBar()->Position());
  // A Space now toggles the selected row's item.
  lists[0]->InnerCheckListBox()->SetFocus();
  win::headless::PressKey(win::VK_SPACE, u" ");
  Process();
  EXPECT_EQ(States(lists[0]).substr(0, 7), "0000110");
}

TEST_F(CheckListBoxTest, DoubleClickOnTheTextTogglesOnlyWhenAllowed) {
  BoundCheckList* list = MakeList();
  const TPoint text = TextPoint(list, 1);
  auto doubleClick = [&] {
    Advance(1000);
    MouseDown(list, text.x, text.y);
    MouseUp(list, text.x, text.y);
    MouseDown(list, text.x, text.y);
    MouseUp(list, text.x, text.y);
  };
  doubleClick();
  EXPECT_EQ(States(list), "010");
  list->SetAllowDblClickToggle(false);
  doubleClick();
  EXPECT_EQ(States(list), "010");
}

// Read only with checks shown: the selection moves, nothing toggles.
TEST_F(CheckListBoxTest, ReadOnlyListNeverToggles) {
  BoundCheckList* list = MakeList();
  list->SetReadOnly(true);
  Click(list, CheckCentre(list, 1));
  EXPECT_EQ(list->ItemIndex(), 1);
  win::headless::PressKey(win::VK_SPACE);
  win::headless::PressKey(win::VK_DOWN);
  Process();
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(States(list), "000");
  list->SetReadOnly(false);
  win::headless::PressKey(win::VK_SPACE);
  Process();
  EXPECT_EQ(States(list), "001");
}

TEST_F(CheckListBoxTest, TheBoundValueAndItsChangeEvent) {
  BoundCheckList* list = MakeList();
  int changes = 0;
  list->SetOnEditValueChanged(rtl::TNotifyEvent::fromClosure(list, [&changes](rtl::TObject*) { ++changes; }));
  list->Binding()->value = rtl::Variant(rtl::Int64(6));
  list->Binding()->DataChange();
  EXPECT_EQ(States(list), "011");
  EXPECT_EQ(changes, 1);
  // The same value exactly: no event; the same number as text is another value.
  list->SetEditValue(rtl::Variant(rtl::Int64(6)));
  EXPECT_EQ(changes, 1);
  list->SetEditValue(rtl::Variant(rtl::String(u"6")));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(States(list), "011");
  list->Items()->Items(0)->SetChecked(true);
  EXPECT_EQ(changes, 3);
  list->Binding()->UpdateData();
  EXPECT_EQ(list->Binding()->value, rtl::Variant(rtl::Int64(7)));
  // The states lead after a toggle: a new item keeps them and the value follows.
  list->Items()->Add()->SetText(u"d");
  list->Items()->Items(3)->SetChecked(true);
  EXPECT_EQ(list->EditValue(), rtl::Variant(rtl::Int64(15)));
  // The value leads after it is set: an inserted item shifts the bits' meaning.
  list->SetEditValue(rtl::Variant(rtl::Int64(1)));
  static_cast<TcxCheckListBoxItem*>(list->Items()->Insert(0))->SetText(u"first");
  EXPECT_EQ(States(list), "10000");
  EXPECT_EQ(list->InnerCheckListBox()->Items()->Strings(0), u"first");
  // Renaming one item replaces only its string.
  list->Items()->Items(2)->SetText(u"B2");
  EXPECT_EQ(list->InnerCheckListBox()->Items()->Strings(2), u"B2");
  EXPECT_EQ(list->InnerCheckListBox()->Count(), 5);
  // Valid values.
  EXPECT_TRUE(list->IsValueValid(rtl::Variant(), true));
  EXPECT_FALSE(list->IsValueValid(rtl::Variant(), false));
  EXPECT_TRUE(list->IsValueValid(rtl::Variant(3.5), false));
  EXPECT_TRUE(list->IsValueValid(rtl::Variant(rtl::String(u"12")), false));
  EXPECT_TRUE(list->IsValueValid(rtl::Variant(rtl::String(u"1.5")), false));
  EXPECT_FALSE(list->IsValueValid(rtl::Variant(rtl::String(u"x1")), false));
}

// Images before the checks push the checks right, after them they follow;
// the text starts after both either way.
TEST_F(CheckListBoxTest, ImagesBeforeAndAfterTheChecks) {
  BoundCheckList* list = MakeList();
  TcxCustomInnerCheckListBox* inner = list->InnerCheckListBox();
  const int plainRegion = inner->GetCheckRegionWidth();
  const ui::TSize area = inner->GetCheckAreaSize();
  EXPECT_EQ(plainRegion, 0 + 1 + area.cx);
  list->SetImages(checkListImages(form(), 20));
  Process();
  EXPECT_EQ(inner->GetCheckRegionWidth(), 1 + area.cx + 20 + 2);
  EXPECT_GE(inner->ItemHeight(), 22);
  const TRect row = inner->ItemRect(0);
  EXPECT_EQ(inner->GetImageRect(row).left, row.left + 1);
  EXPECT_EQ(inner->GetCheckArea(row).left, row.left + 22);
  list->SetImageLayout(TcxCheckListBoxImageLayout::ilAfterChecks);
  EXPECT_EQ(inner->GetCheckArea(row).left, row.left);
  EXPECT_EQ(inner->GetImageRect(row).left, row.left + 1 + area.cx);
  // The hit test follows the check where it is now.
  const TRect check = inner->GetCheckArea(row);
  EXPECT_EQ(inner->GetCheckAt(check.left + 1, (check.top + check.bottom) / 2), 0);
  EXPECT_EQ(inner->GetCheckAt(check.right + 3, (check.top + check.bottom) / 2), -1);
  // Without checks only the images take room.
  list->SetShowChecks(false);
  EXPECT_EQ(inner->GetCheckRegionWidth(), 1 + 22);
  EXPECT_EQ(inner->GetCheckAt(check.left + 1, (check.top + check.bottom) / 2), -1);
  // Widths and heights.
  const TRect border = list->GetBorderExtent();
  EXPECT_EQ(list->GetHeight(3), border.top + border.bottom + 3 * inner->GetStandardItemHeight());
  EXPECT_GT(list->GetBestFitWidth(), list->GetItemWidth(0) - 1);
  list->SetIntegralHeight(true);
  list->SetHeight(border.top + border.bottom + 2 * inner->ItemHeight() + 5);
  Process();
  EXPECT_EQ(list->Height(), border.top + border.bottom + 2 * inner->ItemHeight());
  // Freeing the image list clears it.
  list->Images()->Free();
  EXPECT_EQ(list->Images(), nullptr);
}

// A stream carries the items with their states and the settings; Sorted,
// read while loading, sorts only once loading ends.
TEST_F(CheckListBoxTest, StreamedWithItsItemsAndSortedAfterLoading) {
  BoundCheckList* source = MakeList({u"pera", u"Banana", u"uva"});
  source->SetEditValueFormat(F::cvfIndices);
  source->Items()->Items(0)->SetState(S::cbsGrayed);
  source->Items()->Items(2)->SetChecked(true);
  source->Items()->Items(1)->SetEnabled(false);
  source->SetSorted(true);
  source->SetAllowGrayed(true);
  EXPECT_EQ(source->Items()->Items(0)->Text(), u"Banana");
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteComponent(source);
  }
  auto* target = Place<TcxCheckListBox>(200, 10, 120, 100);
  stream.SetPosition(0);
  {
    rtl::TReader reader(&stream);
    reader.ReadComponent(target);
  }
  Process();
  EXPECT_TRUE(target->Sorted());
  EXPECT_TRUE(target->AllowGrayed());
  EXPECT_EQ(target->EditValueFormat(), F::cvfIndices);
  ASSERT_EQ(target->Count(), 3);
  EXPECT_EQ(target->InnerCheckListBox()->Items()->Strings(0), u"Banana");
  EXPECT_FALSE(target->Items()->Items(0)->Enabled());
  EXPECT_EQ(States(target), "021");
  EXPECT_EQ(rtl::VarToStr(target->EditValue()), u"1;2");
}

struct CheckLookCase {
  const char* name;
  lookandfeel::TcxLookAndFeelKind kind;
  TcxCheckListBoxImageLayout layout;
};

class CheckListBoxGolden : public CheckListBoxTest, public ::testing::WithParamInterface<CheckLookCase> {};

TEST_P(CheckListBoxGolden, Looks) {
  BoundCheckList* list =
      MakeList({u"Gasolina", u"Etanol", u"Diesel S10", u"Diesel S500", u"Arla 32"});
  list->LookAndFeel()->SetKind(GetParam().kind);
  list->Style()->LookAndFeel()->SetKind(GetParam().kind);
  list->SetEditValueFormat(F::cvfStatesString);
  list->SetImages(checkListImages(form(), 12));
  list->SetImageLayout(GetParam().layout);
  for (int i = 0; i < 5; ++i) list->Items()->Items(i)->SetImageIndex(i % 2);
  list->SetEditValue(rtl::Variant(rtl::String(u"12010")));
  list->Items()->Items(3)->SetEnabled(false);
  list->Items()->Items(4)->SetEnabled(false);
  list->SetItemIndex(2);
  std::vector<TRect> textRects(5);
  list->SetOnDrawItem(TcxCheckListBoxDrawItemEvent::fromClosure(
      list, [&textRects](TcxCustomCheckListBox*, core::TcxCanvas*, int AIndex, const TRect& ARect,
                         ui::TOwnerDrawState) { textRects.at(AIndex) = ARect; }));
  list->Invalidate();
  Process();
  // The captions sit after the checks and images, in their rows.
  TcxCustomInnerCheckListBox* inner = list->InnerCheckListBox();
  for (int i = 0; i < 5; ++i) {
    const TRect row = inner->ItemRect(i);
    const TRect check = inner->GetCheckArea(row);
    const TRect image = inner->GetImageRect(row);
    EXPECT_GE(check.top, row.top);
    EXPECT_LE(check.bottom, row.bottom);
    EXPECT_EQ(std::max(check.right, image.right + 1) + 1, row.left + inner->GetCheckRegionWidth());
    EXPECT_EQ(textRects[i].left, row.left + inner->GetCheckRegionWidth()) << i;
    EXPECT_EQ(textRects[i].top, row.top);
    EXPECT_EQ(textRects[i].right, row.right);
  }
  EXPECT_GOLDEN(win::headless::Screenshot(list->Handle()), "lists", std::string("check_list_box_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, CheckListBoxGolden,
    ::testing::Values(
        CheckLookCase{"standard", lookandfeel::TcxLookAndFeelKind::lfStandard,
                      TcxCheckListBoxImageLayout::ilBeforeChecks},
        CheckLookCase{"ultra_flat", lookandfeel::TcxLookAndFeelKind::lfUltraFlat,
                      TcxCheckListBoxImageLayout::ilBeforeChecks},
        CheckLookCase{"standard_after", lookandfeel::TcxLookAndFeelKind::lfStandard,
                      TcxCheckListBoxImageLayout::ilAfterChecks},
        CheckLookCase{"ultra_flat_after", lookandfeel::TcxLookAndFeelKind::lfUltraFlat,
                      TcxCheckListBoxImageLayout::ilAfterChecks}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lists::testing
