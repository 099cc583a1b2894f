// The string list box: read-only rules, whole-row heights, the selected
// string bound to data, list messages routed to the native list, the font
// change, drawing through OnDrawItem, and its picture in two looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/lists/cxListBox.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"
#include "platform/win/headless.h"
#include "platform/win/listbox.h"
#include "platform/win/system.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

using ui::TPoint;
using ui::TRect;

// A binding that keeps its text itself: what a data field would hold.
class TextBinding : public editors::TcxDataBinding {
 public:
  using editors::TcxDataBinding::TcxDataBinding;
  rtl::String text;
  bool live = true;
  int resets = 0;
  bool failUpdate = false;
  bool IsDataSourceLive() const override { return live; }
  rtl::Variant GetStoredValue(data::TcxDataEditValueSource, bool) override { return rtl::Variant(text); }
  void SetStoredValue(data::TcxDataEditValueSource, const rtl::Variant& AValue) override {
    text = rtl::VarToStr(AValue);
  }
  void Reset() override { ++resets; }
  void UpdateDataSource() override {
    if (failUpdate) throw rtl::Exception(u"cannot store");
    UpdateData();
  }
};

class BoundListBox : public TcxListBox {
 public:
  using TcxListBox::TcxListBox;
  TextBinding* Binding() const { return static_cast<TextBinding*>(DataBinding()); }
  using TcxListBox::DoExit;

 protected:
  TcxDataBindingClass GetDataBindingClass() const override {
    return [](rtl::TComponent* AOwner, rtl::TComponent* AData) -> editors::TcxDataBinding* {
      return new TextBinding(AOwner, AData);
    };
  }
};

class ListBoxTest : public lookandfeel::testing::ControlTest {
 protected:
  BoundListBox* MakeList(int rows = 6) {
    auto* list = Place<BoundListBox>(10, 10, 150, 100);
    list->LookAndFeel()->SetNativeStyle(false);
    for (int i = 0; i < rows; ++i) list->Items()->Add(u"Item " + rtl::IntToStr(i));
    Process();
    return list;
  }
  TPoint ItemCentre(TcxListBox* AList, int AIndex) {
    const TRect r = AList->ItemRect(AIndex);
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(ListBoxTest, BuiltWithItsInnerListBoxAndBinding) {
  auto* list = Place<TcxListBox>(10, 10, 0, 0);
  list->SetBounds(10, 10, 121, 97);
  EXPECT_NE(list->InnerListBox(), nullptr);
  EXPECT_EQ(list->InnerListBox()->Parent(), list);
  EXPECT_EQ(list->InnerListBox()->GetContainer(), list);
  EXPECT_EQ(list->InnerControl(), list->InnerListBox());
  EXPECT_EQ(list->InnerListBox()->LookAndFeel()->MasterLookAndFeel(), list->Style()->LookAndFeel());
  EXPECT_TRUE(list->IsInternalControl(list->InnerListBox()->VScrollBar()));
  auto* fresh = rtl::Create<TcxListBox>(nullptr);
  EXPECT_EQ(fresh->Width(), 121);
  EXPECT_EQ(fresh->Height(), 97);
  fresh->Free();
}

// Read only: a click focuses the list and reports the press but keeps the
// selection; the moving keys and typing do nothing; Escape resets.
TEST_F(ListBoxTest, ReadOnlyListKeepsItsSelection) {
  BoundListBox* list = MakeList();
  struct Presses {
    int count = 0;
    void Down(rtl::TObject*, ui::TMouseButton, ui::TShiftState, int, int) { ++count; }
  } presses;
  list->SetOnMouseDown(ui::TMouseEvent::bind<&Presses::Down>(&presses));
  list->SetItemIndex(1);
  list->SetReadOnly(true);
  EXPECT_TRUE(list->IsReadOnly());
  const TPoint p = ItemCentre(list, 3);
  MouseDown(list, p.x, p.y);
  MouseUp(list, p.x, p.y);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(presses.count, 1);
  EXPECT_TRUE(list->InnerListBox()->Focused());
  for (win::UINT key : {win::VK_DOWN, win::VK_END, win::VK_NEXT, win::VK_HOME})
    win::headless::PressKey(key);
  win::headless::TypeText(u"I");
  Process();
  EXPECT_EQ(list->ItemIndex(), 1);
  win::headless::PressKey(win::VK_ESCAPE);
  Process();
  EXPECT_EQ(list->Binding()->resets, 1);
  // Editable again: the same moves select.
  list->SetReadOnly(false);
  Advance(1000);  // not a double click
  MouseDown(list, p.x, p.y);
  MouseUp(list, p.x, p.y);
  EXPECT_EQ(list->ItemIndex(), 3);
  win::headless::PressKey(win::VK_DOWN);
  Process();
  EXPECT_EQ(list->ItemIndex(), 4);
}

// Whole rows: with Align alTop a height between n and n + 1 rows snaps to
// n, never below one row; alClient never snaps; a scroll width wider than
// the list adds the horizontal bar.
TEST_F(ListBoxTest, IntegralHeightSnapsToWholeRowsByAlign) {
  BoundListBox* list = MakeList(20);
  const int row = list->InnerListBox()->ItemHeight();
  const TRect border = list->GetBorderExtent();
  const int frame = border.top + border.bottom;
  list->SetIntegralHeight(true);
  struct Case {
    ui::TAlign align;
    int asked;
    int expected;
  } const cases[] = {
      {ui::TAlign::alNone, frame + 3 * row + row / 2, frame + 3 * row},
      {ui::TAlign::alTop, frame + 5 * row + 1, frame + 5 * row},
      {ui::TAlign::alTop, frame + 4 * row, frame + 4 * row},
      {ui::TAlign::alNone, 2, frame + row},
  };
  for (const Case& c : cases) {
    list->SetAlign(c.align);
    list->SetHeight(c.asked);
    Process();
    EXPECT_EQ(list->Height(), c.expected) << c.asked;
  }
  list->SetAlign(ui::TAlign::alClient);
  Process();
  EXPECT_EQ(list->Height(), form()->ClientHeight());
  list->SetAlign(ui::TAlign::alNone);
  list->SetBounds(10, 10, 150, 100);
  EXPECT_EQ(list->GetOptimalHeight(frame + 3 * row + 2), frame + 3 * row);
  list->SetScrollWidth(1000);
  const int bar = win::GetSystemMetrics(win::SM_CYHSCROLL);
  EXPECT_EQ(list->GetOptimalHeight(frame + 3 * row + bar + 2), frame + 3 * row + bar);
  // Off: any height.
  list->SetIntegralHeight(false);
  list->SetHeight(frame + 3 * row + 5);
  EXPECT_EQ(list->Height(), frame + 3 * row + 5);
}

// A measure handler answering 0 counts as rows of 1: the search ends.
TEST_F(ListBoxTest, OptimalHeightEndsWithRowsOfNoHeight) {
  BoundListBox* list = MakeList(0);
  list->SetListStyle(ui::TListBoxStyle::lbOwnerDrawVariable);
  list->SetOnMeasureItem(
      TcxListBoxMeasureItemEvent::fromClosure(list, [](TcxListBox*, int, int& Height) { Height = 0; }));
  for (int i = 0; i < 3; ++i) list->Items()->Add(u"x");
  const TRect border = list->GetBorderExtent();
  const int frame = border.top + border.bottom;
  // Three rows of 1, then rows of the default height.
  const int row = list->InnerListBox()->ItemHeight();
  EXPECT_EQ(list->GetOptimalHeight(frame + 3 + 2 * row + 5), frame + 3 + 2 * row);
  EXPECT_EQ(list->GetOptimalHeight(0), frame + 1);
}

TEST_F(ListBoxTest, TheBoundTextSelectsItsItemAndTheSelectionIsStored) {
  BoundListBox* list = MakeList(0);
  list->Binding()->text = u"Diesel";
  rtl::TStringList items;
  for (const char16_t* s : {u"Gasolina", u"Diesel", u"Etanol"}) items.Add(s);
  list->SetItems(&items);
  EXPECT_EQ(list->ItemIndex(), 1);
  list->Binding()->text = u"Querosene";
  list->Binding()->DataChange();
  EXPECT_EQ(list->ItemIndex(), -1);
  list->Binding()->live = false;
  list->Binding()->text = u"Etanol";
  list->Binding()->DataChange();
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetItemIndex(2);
  list->Binding()->UpdateData();
  EXPECT_EQ(list->Binding()->text, u"Etanol");
  list->SetItemIndex(-1);
  list->Binding()->UpdateData();
  EXPECT_EQ(list->Binding()->text, u"");
}

// An exit whose storing fails takes the focus back and passes the error on.
TEST_F(ListBoxTest, FailedExitKeepsTheFocusAndRaises) {
  BoundListBox* list = MakeList();
  list->SetFocus();
  Process();
  list->SetItemIndex(2);
  list->Binding()->failUpdate = true;
  EXPECT_THROW(list->DoExit(), rtl::Exception);
  EXPECT_TRUE(list->Focused());
  list->Binding()->failUpdate = false;
  EXPECT_NO_THROW(list->DoExit());
  EXPECT_EQ(list->Binding()->text, u"Item 2");
}

TEST_F(ListBoxTest, ListMessagesFontAndDrawingGoToTheInnerList) {
  BoundListBox* list = MakeList(4);
  EXPECT_EQ(win::SendMessageW(list->Handle(), win::LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(win::SendMessageW(list->Handle(), win::LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(list->ItemIndex(), 2);
  // A new font makes a new native window.
  const win::HWND before = list->InnerListBox()->Handle();
  list->Font()->SetSize(14);
  Process();
  EXPECT_NE(list->InnerListBox()->Handle(), before);
  EXPECT_EQ(list->Count(), 4);
  // Owner drawing goes through OnDrawItem with the inner canvas.
  std::vector<int> drawn;
  list->SetOnDrawItem(TcxListBoxDrawItemEvent::fromClosure(
      list, [&drawn](TcxListBox*, core::TcxCanvas* ACanvas, int AIndex, const TRect& ARect, ui::TOwnerDrawState) {
        drawn.push_back(AIndex);
        ACanvas->FillRect(ARect, ui::clYellow);
      }));
  list->SetListStyle(ui::TListBoxStyle::lbOwnerDrawFixed);
  list->Invalidate();
  Process();
  EXPECT_FALSE(drawn.empty());
  const TRect r = list->InnerListBox()->ItemRect(1);
  gdi::HDC dc = win::GetDC(list->InnerListBox()->Handle());
  EXPECT_EQ(gdi::GetPixel(dc, r.left + 3, r.top + 2), ui::ColorToRGB(ui::clYellow));
  win::ReleaseDC(list->InnerListBox()->Handle(), dc);
  // Container coordinates in and out.
  const TRect item = list->ItemRect(2);
  EXPECT_EQ(list->ItemAtPos(TPoint{item.left + 2, item.top + 1}, true), 2);
  EXPECT_EQ(item.left, list->InnerListBox()->Left());
}

// Extended selection by the mouse: a drag begun with Ctrl sets the rows it
// covers and keeps the rows picked before; one without Ctrl starts over.
TEST_F(ListBoxTest, DragWithCtrlAddsToTheRowsPickedBefore) {
  BoundListBox* list = MakeList(8);
  list->SetMultiSelect(true);
  list->SetExtendedSelect(true);
  Process();
  auto selected = [&] {
    std::string rows;
    for (int i = 0; i < list->Count(); ++i)
      if (list->InnerListBox()->Selected(i)) rows += std::to_string(i);
    return rows;
  };
  auto drag = [&](std::vector<int> ARows, bool ACtrl) {
    Advance(1000);  // not a double click
    if (ACtrl) win::headless::KeyDown(win::VK_CONTROL);
    TPoint p = ItemCentre(list, ARows.front());
    MouseDown(list, p.x, p.y);
    for (size_t i = 1; i < ARows.size(); ++i) {
      p = ItemCentre(list, ARows[i]);
      MouseMove(list, p.x, p.y);
    }
    MouseUp(list, p.x, p.y);
    if (ACtrl) win::headless::KeyUp(win::VK_CONTROL);
    Process();
  };
  drag({1}, false);
  drag({4, 5, 6, 5}, true);
  EXPECT_EQ(selected(), "145");
  // From a picked row: the rows covered are dropped, the others stay.
  drag({4, 3, 2}, true);
  EXPECT_EQ(selected(), "15");
  drag({6, 7}, false);
  EXPECT_EQ(selected(), "67");
}

// Typing picks the item starting with the typed text, for characters beyond
// the basic plane too: the list never stops on an item that only shares the
// first half of one, and Backspace takes such a character off whole.
TEST_F(ListBoxTest, TypingFindsItemsByWholeCharacters) {
  BoundListBox* list = MakeList(0);
  for (const char16_t* s : {u"\U0001F600 sorriso", u"\U0001F525 fogo", u"Água", u"baixo"}) list->Items()->Add(s);
  std::vector<int> picked;
  list->SetOnClick(rtl::TNotifyEvent::fromClosure(list, [&](rtl::TObject*) { picked.push_back(list->ItemIndex()); }));
  list->InnerListBox()->SetFocus();
  Process();
  win::headless::TypeText(u"\U0001F525");
  Process();
  EXPECT_EQ(picked, std::vector<int>{1});
  win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText(u"b");
  Process();
  EXPECT_EQ(list->ItemIndex(), 3);
  Advance(2000);
  win::headless::TypeText(u"á");
  Process();
  EXPECT_EQ(list->ItemIndex(), 2);
}

// Owner-drawn rows taller than the list: each row the keys move to shows
// (a tall row from its top), and the wheel never scrolls the last row away.
TEST_F(ListBoxTest, KeysAndWheelKeepTallRowsInView) {
  BoundListBox* list = MakeList(0);
  list->SetListStyle(ui::TListBoxStyle::lbOwnerDrawVariable);
  const int tall = list->InnerListBox()->ClientHeight() + 50;
  list->SetOnMeasureItem(TcxListBoxMeasureItemEvent::fromClosure(
      list, [tall](TcxListBox*, int AIndex, int& Height) { Height = AIndex == 3 || AIndex == 8 ? tall : 20; }));
  list->SetOnDrawItem(TcxListBoxDrawItemEvent::fromClosure(
      list, [](TcxListBox*, core::TcxCanvas* ACanvas, int, const TRect& ARect, ui::TOwnerDrawState AState) {
        ACanvas->FillRect(ARect, AState.contains(ui::TOwnerDrawStateItem::odSelected) ? ui::clRed : ui::clWhite);
      }));
  for (int i = 0; i < 9; ++i) list->Items()->Add(u"Row " + rtl::IntToStr(i));
  Process();
  // The red rows the person sees down the list's left edge.
  auto selectedShows = [&] {
    win::HWND inner = list->InnerListBox()->Handle();
    gdi::HDC dc = win::GetDC(inner);
    bool red = false;
    for (int y = 0; y < list->InnerListBox()->ClientHeight() && !red; ++y)
      red = gdi::GetPixel(dc, 3, y) == ui::ColorToRGB(ui::clRed);
    win::ReleaseDC(inner, dc);
    return red;
  };
  list->InnerListBox()->SetFocus();
  list->SetItemIndex(0);
  Process();
  struct Step {
    win::UINT key;
    int index;
  } const steps[] = {{win::VK_DOWN, 1}, {win::VK_DOWN, 2}, {win::VK_DOWN, 3}, {win::VK_DOWN, 4},
                     {win::VK_DOWN, 5}, {win::VK_DOWN, 6}, {win::VK_DOWN, 7}, {win::VK_DOWN, 8},
                     {win::VK_HOME, 0}, {win::VK_END, 8},  {win::VK_UP, 7},   {win::VK_HOME, 0},
                     {win::VK_NEXT, -1}, {win::VK_NEXT, -1}, {win::VK_NEXT, -1}};
  for (const Step& step : steps) {
    win::headless::PressKey(step.key);
    Process();
    if (step.index >= 0) EXPECT_EQ(list->ItemIndex(), step.index);
    EXPECT_TRUE(selectedShows()) << "row " << list->ItemIndex() << " top " << list->TopIndex();
  }
  const TPoint centre = ItemCentre(list, list->TopIndex());
  const TPoint screen = list->ClientToScreen(TPoint{centre.x, 20});
  win::headless::Wheel(-120 * 10, screen.x, screen.y);
  Process();
  EXPECT_EQ(list->TopIndex(), 8);
  list->SetItemIndex(8);
  Process();
  EXPECT_TRUE(selectedShows());
}

struct LookCase {
  const char* name;
  lookandfeel::TcxLookAndFeelKind kind;
};

class ListBoxGolden : public ListBoxTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ListBoxGolden, Looks) {
  BoundListBox* list = MakeList(10);
  list->LookAndFeel()->SetKind(GetParam().kind);
  list->Style()->LookAndFeel()->SetKind(GetParam().kind);
  list->Style()->LookAndFeel()->SetNativeStyle(false);
  list->SetItemIndex(2);
  list->Invalidate();
  Process();
  // Captions sit in their rows: the selected row is highlighted under its text.
  const TRect row = list->ItemRect(2);
  EXPECT_GT(core::cxRectHeight(row), 0);
  EXPECT_EQ(list->ItemAtPos(TPoint{row.left + 5, row.top + 1}, true), 2);
  EXPECT_GOLDEN(win::headless::Screenshot(list->Handle()), "lists", std::string("list_box_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Looks, ListBoxGolden,
                         ::testing::Values(LookCase{"standard", lookandfeel::TcxLookAndFeelKind::lfStandard},
                                           LookCase{"ultra_flat", lookandfeel::TcxLookAndFeelKind::lfUltraFlat}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lists::testing
