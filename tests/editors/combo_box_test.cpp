// The combo box as a real window: list styles, the list's rows and width,
// picking with the mouse and the keys, the empty list, typing into a
// closed box, rows snapped by the grip, double-click cycling, and the
// settings of the filter row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxDropDownEdit.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/win/clipboard.h"
#include "platform/win/headless.h"
#include "tests/editors/drop_down_support.h"
#include "tests/support/clipboard_text.h"

using namespace editors;

namespace {

std::string ComboU8(const String& S) { return rtl::StringToUtf8(S); }

class ComboBoxTest : public editorstest::DropDownTest {
 protected:
  TcxComboBox* PlaceCombo(int items, int left = 20, int top = 20, int width = 150) {
    auto* combo = Place<TcxComboBox>(left, top, width, 21);
    for (int i = 0; i < items; ++i) combo->Properties()->Items()->Add(String(u"Item ") + rtl::IntToStr(i));
    return combo;
  }
  TcxCustomComboBoxListBox* List(TcxComboBox* AEdit) { return AEdit->GetLookupData()->ComboList(); }
  void Open(TcxComboBox* AEdit) {
    Focus(AEdit);
    Key(win::VK_F4);
  }
};

TEST_F(ComboBoxTest, ListStylesDecideEditingTypingAndClicking) {
  struct Case {
    TcxEditDropDownListStyle style;
    TcxEditEditingStyle editing;
    bool textInput;
    bool clickOpens;
  } const cases[] = {
      {TcxEditDropDownListStyle::lsEditList, TcxEditEditingStyle::esEdit, true, false},
      {TcxEditDropDownListStyle::lsEditFixedList, TcxEditEditingStyle::esEditList, false, false},
      {TcxEditDropDownListStyle::lsFixedList, TcxEditEditingStyle::esFixedList, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    auto* combo = PlaceCombo(5);
    combo->Properties()->SetDropDownListStyle(c.style);
    EXPECT_EQ(combo->ActiveProperties()->GetEditingStyle(), c.editing);
    EXPECT_EQ(combo->IsTextInputMode(), c.textInput);
    EXPECT_EQ(combo->SupportsSpelling(), c.textInput);
    Focus(combo);
    MouseDown(combo, 10, 10);
    MouseUp(combo, 10, 10);
    EXPECT_EQ(combo->DroppedDown(), c.clickOpens) << "a click on the text";
    combo->SetDroppedDown(false);
    Process();
    combo->Free();
  }
}

// The list shows DropDownRows rows (a count of 0 or less is refused) with a
// scroll bar when there are more items; an empty list never opens.
TEST_F(ComboBoxTest, RowsOfTheListAndTheEmptyList) {
  struct Case {
    int items;
    int rows;  // set; 0 and negatives are ignored
    int shown;
  } const cases[] = {{20, 8, 8}, {20, 3, 3}, {20, 0, 8}, {20, -2, 8}, {4, 8, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " items, rows " + std::to_string(c.rows));
    auto* combo = PlaceCombo(c.items);
    combo->Properties()->SetDropDownRows(c.rows);
    Open(combo);
    ASSERT_TRUE(combo->DroppedDown());
    TcxCustomComboBoxListBox* list = List(combo);
    const int rowHeight = list->GetItemHeight(0);
    EXPECT_EQ(list->ClientHeight(), c.shown * rowHeight);
    EXPECT_EQ(list->TopIndex(), 0);
    const bool scrolls = c.items > c.shown;
    EXPECT_EQ(list->Width() - list->ClientWidth() > 0, scrolls) << "a vertical bar only with more items than rows";
    combo->SetDroppedDown(false);
    Process();
    combo->Free();
  }
  auto* empty = PlaceCombo(0);
  Open(empty);
  EXPECT_FALSE(empty->DroppedDown()) << "nothing to show";
  ClickDropDownButton(empty);
  EXPECT_FALSE(empty->DroppedDown());
}

// The list's width: at least the editor's, wider for a long item with
// auto width, never wider than the editor without.
TEST_F(ComboBoxTest, ListWidthFollowsTheItemsOnlyWithAutoWidth) {
  for (bool autoWidth : {true, false}) {
    SCOPED_TRACE(autoWidth ? "auto width" : "fixed width");
    auto* combo = PlaceCombo(3, 20, 20, 100);
    combo->Properties()->Items()->Add(u"A rather long item of the list, longer than the box");
    combo->Properties()->SetDropDownAutoWidth(autoWidth);
    Open(combo);
    ASSERT_TRUE(combo->DroppedDown());
    const int width = PopupBounds(combo).right - PopupBounds(combo).left;
    if (autoWidth)
      EXPECT_GT(width, 200);
    else
      EXPECT_EQ(width, 100);
    combo->SetDroppedDown(false);
    Process();
    combo->Free();
  }
}

// The list's width is measured once for its items: a new long item, or a
// bigger font, is measured again at the next opening.
TEST_F(ComboBoxTest, AChangedListIsMeasuredAgain) {
  auto* combo = PlaceCombo(3, 20, 20, 100);
  Open(combo);
  ASSERT_TRUE(combo->DroppedDown());
  const int before = PopupBounds(combo).right - PopupBounds(combo).left;
  Key(win::VK_F4);
  combo->Properties()->Items()->SetStrings(1, u"An item long enough to widen the list a lot");
  Key(win::VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  const int after = PopupBounds(combo).right - PopupBounds(combo).left;
  EXPECT_GT(after, before + 100) << "the same count, another text";
  Key(win::VK_F4);
  combo->Font()->SetSize(combo->Font()->Size() * 2);
  Key(win::VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_GT(PopupBounds(combo).right - PopupBounds(combo).left, after + 50) << "a bigger font";
}

// A list of many thousands of items is as wide as the widest of its
// longest texts, also one far down the list; rows the program measures
// itself keep their heights from the first opening.
TEST_F(ComboBoxTest, ALongListTakesTheWidthOfItsLongestItems) {
  const String wide = u"A rather long item of the list, far down and longer than the others";
  struct Case {
    const char* name;
    int items;
  } const cases[] = {{"a short list", 40}, {"thirty thousand items", 30000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* combo = PlaceCombo(0, 20, 20, 100);
    rtl::TStringList* items = combo->Properties()->Items();
    items->BeginUpdate();
    for (int i = 0; i < c.items; ++i) items->Add(i == c.items * 5 / 6 ? wide : u"Item " + rtl::IntToStr(i));
    items->EndUpdate();
    combo->Properties()->SetDropDownAutoWidth(true);
    Open(combo);
    ASSERT_TRUE(combo->DroppedDown());
    TcxCustomComboBoxListBox* list = List(combo);
    core::TcxScreenCanvas canvas;
    canvas.SetFont(list->Font());
    EXPECT_EQ(list->GetMaxItemWidth(), canvas.TextWidth(wide));
    EXPECT_GT(PopupBounds(combo).right - PopupBounds(combo).left, canvas.TextWidth(wide));
    EXPECT_EQ(list->Count(), c.items);
    EXPECT_EQ(list->Items()->Strings(c.items * 5 / 6), wide);
    combo->SetDroppedDown(false);
    Process();
    combo->Free();
  }
  auto* combo = PlaceCombo(10);
  combo->Properties()->OnMeasureItem = TcxEditMeasureItemEvent::fromClosure(
      combo, [](TcxCustomComboBox*, int AIndex, core::TcxCanvas*, int& AHeight) {
        if (AIndex == 1) AHeight = 40;
      });
  Open(combo);
  ASSERT_TRUE(combo->DroppedDown());
  TcxCustomComboBoxListBox* list = List(combo);
  EXPECT_EQ(list->Style(), ui::TListBoxStyle::lbOwnerDrawVariable);
  EXPECT_EQ(list->ItemRect(1).bottom - list->ItemRect(1).top, 40);
  EXPECT_EQ(list->ItemRect(2).top, list->ItemRect(1).bottom);
  EXPECT_EQ(list->Items()->Strings(9), u"Item 9");
}

// A row chosen by the keys may scroll under a still pointer: the next move
// over the list is ignored, the one after it hot-tracks again. Moves that
// hot-track lock nothing.
TEST_F(ComboBoxTest, ARowChosenByTheKeysIgnoresTheNextMouseMove) {
  auto* combo = PlaceCombo(10);
  Open(combo);
  ASSERT_TRUE(combo->DroppedDown());
  TcxCustomComboBoxListBox* list = List(combo);
  const int y1 = list->ItemRect(1).top + 2, y3 = list->ItemRect(3).top + 2;
  MouseMove(list, 10, y3);
  MouseMove(list, 12, y3);
  ASSERT_EQ(list->ItemIndex(), 3);
  MouseMove(list, 14, y1);
  EXPECT_EQ(list->ItemIndex(), 1) << "a hot-tracking move locks nothing";
  Key(win::VK_DOWN);
  Key(win::VK_DOWN);
  ASSERT_EQ(list->ItemIndex(), 3);
  EXPECT_TRUE(combo->PopupMouseMoveLocked());
  MouseMove(list, 16, y1);
  EXPECT_EQ(list->ItemIndex(), 3) << "the move after the keys is ignored";
  MouseMove(list, 18, y1);
  EXPECT_EQ(list->ItemIndex(), 1);
  combo->SetDroppedDown(false);
  Process();
}

// A click on a row takes it and closes with Enter's reason; the keys move
// the highlight and Enter takes it; Escape keeps the old text.
TEST_F(ComboBoxTest, PickingAnItemWithTheMouseAndTheKeys) {
  auto* combo = PlaceCombo(10);
  TcxEditCloseUpReason reason = TcxEditCloseUpReason::crUnknown;
  combo->Properties()->OnClosePopup = TcxEditClosePopupEvent::fromClosure(
      this, [&](rtl::TObject*, TcxEditCloseUpReason AReason) { reason = AReason; });
  int changes = 0;
  combo->Properties()->OnChange = rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++changes; });
  Open(combo);
  ASSERT_TRUE(combo->DroppedDown());
  TcxCustomComboBoxListBox* list = List(combo);
  const TRect row = list->ItemRect(3);
  MouseMove(list, 10, row.top + 2);
  MouseMove(list, 12, row.top + 3);
  MouseDown(list, 12, row.top + 3);
  MouseUp(list, 12, row.top + 3);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(reason, TcxEditCloseUpReason::crEnter);
  EXPECT_EQ(ComboU8(combo->Text()), "Item 3");
  EXPECT_EQ(combo->ItemIndex(), 3);
  EXPECT_GE(changes, 1);

  Key(win::VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  Key(win::VK_DOWN);
  Key(win::VK_DOWN);
  EXPECT_EQ(ComboU8(combo->Text()), "Item 3") << "the highlight moves, the text waits";
  EXPECT_EQ(list->ItemIndex(), 5);
  Key(win::VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(ComboU8(combo->Text()), "Item 5");

  Key(win::VK_F4);
  Key(win::VK_DOWN);
  Key(win::VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(reason, TcxEditCloseUpReason::crCancel);
  EXPECT_EQ(ComboU8(combo->Text()), "Item 5") << "Escape takes nothing";
}

// Typing into a closed box opens the list at the first item with that start.
TEST_F(ComboBoxTest, TypingOpensTheListAtTheFoundItem) {
  auto* combo = Place<TcxComboBox>(20, 20, 150, 21);
  for (const char16_t* item : {u"Diesel S10", u"Diesel S500", u"Etanol", u"Gasolina"})
    combo->Properties()->Items()->Add(item);
  Focus(combo);
  Type(u"e");
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(List(combo)->ItemIndex(), 2);
  EXPECT_EQ(ComboU8(combo->Text()), "etanol") << "completed from the item, the typed case kept";
  EXPECT_EQ(combo->SelStart(), 1);
  EXPECT_EQ(combo->SelLength(), 5);
  combo->Properties()->SetImmediateDropDownWhenKeyPressed(false);
  Key(win::VK_ESCAPE);
  Type(u"t");
  EXPECT_FALSE(combo->DroppedDown()) << "without ImmediateDropDownWhenKeyPressed typing only types";
}

// A value refused as the user tabs away with the list open (typing opened
// it) keeps the focus in the box with the text typed and the list closed,
// as when the list was closed; mended, again with the list open, Tab
// moves on with the item.
TEST_F(ComboBoxTest, AValueRefusedOnTabWithTheListOpenKeepsTheFocusAndTheText) {
  const TcxEditValidationOptions refusals[] = {{TcxEditValidationOption::evoRaiseException},
                                               {TcxEditValidationOption::evoShowErrorIcon}};
  auto* next = Place<TcxComboBox>(20, 120, 150, 21);
  for (const TcxEditValidationOptions& options : refusals) {
    SCOPED_TRACE(options.contains(TcxEditValidationOption::evoRaiseException) ? "error message" : "error icon");
    auto* combo = Place<TcxComboBox>(20, 20, 150, 21);
    for (const char16_t* item : {u"Diesel S10", u"Etanol", u"Gasolina"}) combo->Properties()->Items()->Add(item);
    combo->Properties()->SetValidationOptions(options);
    combo->Properties()->OnValidate = TcxEditValidateEvent::fromClosure(
        this, [](rtl::TObject*, Variant& AValue, String& AErrorText, bool& AError) {
          AError = rtl::AnsiCompareText(rtl::VarToStr(AValue), u"gasolina") == 0;
          AErrorText = u"Sem gasolina hoje";
        });
    Focus(combo);
    Type(u"ga");
    ASSERT_TRUE(combo->DroppedDown());
    Key(win::VK_TAB);
    EXPECT_EQ(win::GetFocus(), combo->InnerEdit()->Handle()) << "the focus came back";
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(ComboU8(combo->Text()), "gasolina") << "as typed and completed";
    EXPECT_TRUE(rtl::VarIsNull(combo->EditValue()));
    // A click elsewhere is refused the same way.
    MouseDown(next, 10, 10);
    MouseUp(next, 10, 10);
    EXPECT_EQ(win::GetFocus(), combo->InnerEdit()->Handle());
    EXPECT_EQ(ComboU8(combo->Text()), "gasolina");
    combo->SelectAll();
    Type(u"e");
    Key(win::VK_TAB);
    EXPECT_EQ(win::GetFocus(), next->InnerEdit()->Handle());
    EXPECT_EQ(ComboU8(rtl::VarToStr(combo->EditValue())), "Etanol");
    combo->Free();
  }
}

// A fixed list takes a pasted text only when it is an item's own text: one
// that merely collates like an item (a soft hyphen, a zero-width space, a
// byte-order mark or a control character inside) is no item, and would also
// pass the length limit.
TEST_F(ComboBoxTest, AFixedListRefusesAPasteThatOnlyCollatesLikeAnItem) {
  auto* combo = Place<TcxComboBox>(20, 20, 150, 21);
  for (const char16_t* item : {u"Apple", u"apricot", u"Banana"}) combo->Properties()->Items()->Add(item);
  combo->Properties()->SetDropDownListStyle(TcxEditDropDownListStyle::lsEditFixedList);
  combo->Properties()->SetMaxLength(6);
  Focus(combo);
  const char16_t* refused[] = {u"App\u00ADle", u"Ap\u200Bple", u"\uFEFFApple", u"Apple\u0001", u"B\u0007anana"};
  for (const char16_t* pasted : refused) {
    SCOPED_TRACE(ComboU8(pasted));
    testing_support::SetClipboardText(pasted);
    win::SendMessageW(combo->InnerEdit()->Handle(), win::WM_PASTE, 0, 0);
    Process();
    EXPECT_EQ(ComboU8(combo->Text()), "");
    EXPECT_LE(combo->Text().size(), 6u);
  }
  testing_support::SetClipboardText(u"Banana");
  win::SendMessageW(combo->InnerEdit()->Handle(), win::WM_PASTE, 0, 0);
  Process();
  EXPECT_EQ(ComboU8(combo->Text()), "Banana") << "an item's own text is taken";
}

// Resizing a sizeable list by its grip to a height between two rows snaps
// down when enlarging and up when shrinking.
TEST_F(ComboBoxTest, GripSnapsTheListToWholeRows) {
  auto* combo = PlaceCombo(30);
  combo->Properties()->SetDropDownSizeable(true);
  combo->Properties()->SetDropDownRows(5);
  Open(combo);
  ASSERT_TRUE(combo->DroppedDown());
  TcxCustomEditPopupWindow* popup = combo->PopupWindow();
  TcxCustomComboBoxListBox* list = List(combo);
  const int rowHeight = list->GetItemHeight(0);
  ASSERT_GT(rowHeight, 4);
  EXPECT_EQ(list->Height(), 5 * rowHeight);
  struct Case {
    const char* name;
    int dy;
    int rows;
  } const cases[] = {
      {"enlarged by two and a half rows snaps down", 2 * rowHeight + rowHeight / 2, 7},
      {"shrunk by one and a half rows snaps up", -(rowHeight + rowHeight / 2), 6},
      {"enlarged by exactly one row", rowHeight, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRect grip = popup->GetViewInfo()->SizeGripRect;
    const int gx = (grip.left + grip.right) / 2, gy = (grip.top + grip.bottom) / 2;
    MouseDown(popup, gx, gy);
    MouseMove(popup, gx, gy + c.dy);
    MouseUp(popup, gx, gy + c.dy);
    EXPECT_EQ(list->Height() % rowHeight, 0) << list->Height();
    EXPECT_EQ(list->Height() / rowHeight, c.rows);
  }
  EXPECT_TRUE(combo->PopupSizeChanged());
  combo->SetDroppedDown(false);
  Process();
  Key(win::VK_F4);
  EXPECT_EQ(List(combo)->Height() / rowHeight, 7) << "the user's size stays for the next opening";
}

TEST_F(ComboBoxTest, DoubleClickCyclesWhenRevertable) {
  auto* combo = PlaceCombo(3);
  combo->SetItemIndex(1);
  Focus(combo);
  for (bool revertable : {false, true}) {
    SCOPED_TRACE(revertable ? "revertable" : "plain");
    combo->Properties()->SetRevertable(revertable);
    combo->SetItemIndex(1);
    win::headless::Click(30, 30);
    win::headless::Click(30, 30);
    Process();
    EXPECT_EQ(combo->ItemIndex(), revertable ? 2 : 1);
    if (revertable) {
      win::headless::Click(30, 30);
      Process();
      Advance(1000);
      win::headless::Click(30, 30);
      win::headless::Click(30, 30);
      Process();
      EXPECT_EQ(combo->ItemIndex(), 0) << "past the last item it wraps";
    }
  }
}

TEST_F(ComboBoxTest, FilterRowSettingsAndRepositoryItem) {
  TcxComboBoxProperties edited(nullptr);
  edited.AfterConstruction();
  edited.SetDropDownListStyle(TcxEditDropDownListStyle::lsFixedList);
  edited.SetDropDownRows(20);
  edited.SetRevertable(true);
  edited.SetPopupHorzAlignment(lookandfeel::TcxPopupAlignHorz::pahRight);
  TcxComboBoxProperties filter(nullptr);
  filter.AfterConstruction();
  filter.Assign(&edited);
  const TcxFilterComboBoxHelper* helper = TcxFilterComboBoxHelper::Instance();
  helper->InitializeProperties(&filter, &edited, true);
  EXPECT_EQ(filter.DropDownRows(), 8);
  EXPECT_EQ(filter.DropDownListStyle(), TcxEditDropDownListStyle::lsEditList);
  EXPECT_FALSE(filter.ImmediateDropDownWhenKeyPressed());
  EXPECT_EQ(filter.PopupHorzAlignment(), lookandfeel::TcxPopupAlignHorz::pahLeft);
  EXPECT_FALSE(filter.Revertable());
  EXPECT_TRUE(helper->EditPropertiesHasButtons());
  EXPECT_EQ(helper->GetFilterEditClass().Info, &TcxComboBox::classInfo());

  auto* item = rtl::Create<TcxEditRepositoryComboBoxItem>(form());
  item->Properties()->Items()->Add(u"Shared");
  auto* combo = Place<TcxComboBox>(20, 20, 150, 21);
  combo->SetRepositoryItem(item);
  Open(combo);
  EXPECT_TRUE(combo->DroppedDown()) << "the repository item's items are the list";
  EXPECT_EQ(ComboU8(List(combo)->GetItem(0)), "Shared");
}

}  // namespace

// A window-less cell finds its item by the value's text; a value without
// text (an array read from a form) finds none instead of raising.
// An owner-drawn fixed list: the edit area's item is drawn with the
// combo-box-edit state (selected and focused while the box has the focus),
// the list's rows without it.
TEST_F(ComboBoxTest, TheEditAreaDrawsItsItemWithTheComboBoxEditState) {
  using ui::TOwnerDrawStateItem;
  auto* combo = PlaceCombo(3);
  combo->Properties()->SetDropDownListStyle(TcxEditDropDownListStyle::lsFixedList);
  std::vector<std::pair<int, ui::TOwnerDrawState>> drawn;
  combo->Properties()->OnDrawItem = TcxEditDrawItemEvent::fromClosure(
      this, [&](TcxCustomComboBox*, core::TcxCanvas*, int AIndex, const ui::TRect&, ui::TOwnerDrawState AState) {
        drawn.emplace_back(AIndex, AState);
      });
  combo->SetItemIndex(1);
  combo->Invalidate();
  Process();
  ASSERT_FALSE(drawn.empty());
  for (const auto& [index, state] : drawn) {
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(state.contains(TOwnerDrawStateItem::odComboBoxEdit));
    EXPECT_FALSE(state.contains(TOwnerDrawStateItem::odFocused));
  }
  drawn.clear();
  Focus(combo);
  combo->Invalidate();
  Process();
  ASSERT_FALSE(drawn.empty());
  EXPECT_TRUE(drawn.back().second.contains(TOwnerDrawStateItem::odComboBoxEdit));
  EXPECT_TRUE(drawn.back().second.contains(TOwnerDrawStateItem::odFocused));
  EXPECT_TRUE(drawn.back().second.contains(TOwnerDrawStateItem::odSelected));
  drawn.clear();
  Key(win::VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  Process();
  int listRows = 0;
  for (const auto& [index, state] : drawn) listRows += !state.contains(TOwnerDrawStateItem::odComboBoxEdit);
  EXPECT_GE(listRows, 3);
  combo->SetDroppedDown(false);
  Process();
  combo->Properties()->OnDrawItem = {};
}

TEST_F(ComboBoxTest, AWindowlessCellFindsItsItemByTheValuesText) {
  auto* props = rtl::Create<TcxComboBoxProperties>(nullptr);
  props->Items()->Add(u"Diesel");
  props->Items()->Add(u"12");
  TcxEditStyle style{nullptr, false};
  std::unique_ptr<TcxCustomEditViewInfo> viewInfo(props->CreateViewInfo());
  std::unique_ptr<TcxCustomEditViewData> data(props->CreateViewData(&style, true));
  struct Case {
    Variant value;
    int item;
  } const cases[] = {
      {Variant(String(u"Diesel")), 0},
      {Variant(12), 1},
      {Variant(String(u"Gasolina")), -1},
      {rtl::VarArrayOf({Variant(1), Variant(2)}), -1},
  };
  for (const Case& c : cases) {
    data->EditValueToDrawValue(c.value, viewInfo.get());
    EXPECT_EQ(static_cast<TcxCustomComboBoxViewInfo*>(viewInfo.get())->ItemIndex, c.item) << rtl::VarType(c.value);
  }
  props->Free();
}
