// In-place editing of the row view through headless input and the test
// clock: opening the editor by click, key and Enter, posting and the two
// Esc stages, validation, the always-show-editor rule, the editor parked
// while its cell is scrolled away, and a view freed by an editor event.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEditError.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/input.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using grid::TcxCustomGridTableItem;
using grid::TcxGridEditingController;

class EditingTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    TableRecord::expandable = false;
  }
  // Integer columns 60 wide; row r holds r*10+column.
  RowView* makeRows(int ARecords, int AItems = 3, int AWidth = 300, int AHeight = 200) {
    g = PlaceGrid(0, 0, AWidth, AHeight);
    view = g->CreateView<RowView>();
    g->Levels()->Add()->SetGridView(view);
    for (int i = 0; i < AItems; ++i) {
      TcxCustomGridTableItem* item = view->CreateItem();
      item->DataBinding()->SetValueTypeClass(data::TcxIntegerValueType::Instance());
      item->SetWidth(60);
    }
    grid::TcxGridDataController* dc = view->GridData();
    dc->BeginUpdate();
    dc->SetRecordCount(ARecords);
    for (int r = 0; r < ARecords; ++r)
      for (int i = 0; i < AItems; ++i) dc->SetValue(r, i, rtl::Variant(r * 10 + i));
    dc->EndUpdate();
    g->SetFocus();
    Process();
    return view;
  }
  grid::TcxCustomGridTableController* controller() { return view->Controller(); }
  TcxGridEditingController* editing() { return controller()->EditingController(); }
  editors::TcxCustomTextEdit* edit() { return dynamic_cast<editors::TcxCustomTextEdit*>(editing()->Edit()); }
  data::TcxCustomDataController* dc() { return view->DataController(); }
  RowRecordViewInfo* row(int AIndex) { return static_cast<RowRecordViewInfo*>(view->Info()->Rows()->Items(AIndex)); }
  // The centre of a cell of a row on screen, in screen coordinates.
  ui::TPoint cellPoint(int ARow, int AItem) {
    const ui::TRect r = row(ARow)->cells[static_cast<size_t>(AItem)]->Bounds;
    return view->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  void click(int ARow, int AItem) {
    const ui::TPoint p = cellPoint(ARow, AItem);
    win::headless::Click(p.x, p.y);
    Process();
  }
  void focusCell(int ARecord, int AItem) {
    controller()->SetFocusedRecordIndex(ARecord);
    controller()->SetFocusedItemIndex(AItem);
    Process();
  }
  void press(win::UINT AKey, const rtl::String& AText = {}) {
    win::headless::PressKey(AKey, AText);
    Process();
  }
  void type(const rtl::String& AText) {
    win::headless::TypeText(AText);
    Process();
  }
  int value(int ARecord, int AItem) { return dc()->GetValue(ARecord, AItem).AsInteger(); }

  grid::TcxGrid* g = nullptr;
  RowView* view = nullptr;
};

// ---- opening the editor ---------------------------------------------------------------------------

TEST_F(EditingTest, AClickOpensTheEditorAtOnceOrAfterTheDoubleClickInterval) {
  const int interval = core::GetDblClickInterval();
  ASSERT_GT(interval, 10);
  struct Case {
    const char* name;
    bool immediate;
    bool focusedBefore;
    bool openAtOnce;
    bool openAfterWait;
  };
  const Case cases[] = {
      {"immediate editor, focused cell", true, true, true, true},
      {"immediate editor, another cell", true, false, true, true},
      {"plain, focused cell: after the interval", false, true, false, true},
      {"plain, another cell: focus only", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeRows(20);
    view->OptionsBehavior()->SetImmediateEditor(c.immediate);
    focusCell(2, c.focusedBefore ? 1 : 0);
    click(2, 1);
    EXPECT_EQ(controller()->FocusedRecordIndex(), 2);
    EXPECT_EQ(controller()->FocusedItemIndex(), 1);
    EXPECT_EQ(controller()->IsEditing(), c.openAtOnce);
    Advance(interval - 5);
    EXPECT_EQ(controller()->IsEditing(), c.openAtOnce);
    Advance(20);
    EXPECT_EQ(controller()->IsEditing(), c.openAfterWait);
    if (c.openAfterWait) {
      ASSERT_NE(edit(), nullptr);
      EXPECT_EQ(editing()->EditingItem(), view->Items(1));
      EXPECT_EQ(edit()->Text(), u"21");
      // Over the cell, inside its grid lines.
      const ui::TRect cell = row(2)->cells[1]->Bounds;
      EXPECT_EQ(edit()->BoundsRect(), (ui::TRect{cell.left + 1, cell.top + 1, cell.right - 2, cell.bottom - 2}));
      EXPECT_TRUE(edit()->Focused());
    }
    g->Free();
    Process();
  }
}

TEST_F(EditingTest, ASecondClickWithinTheIntervalCancelsTheTimedEditor) {
  makeRows(20);
  view->OptionsBehavior()->SetImmediateEditor(false);
  focusCell(3, 0);
  click(3, 0);
  EXPECT_NE(editing()->EditShowingTimer(), nullptr);
  Advance(30);
  // The second press stops the timer; the double click it makes opens nothing.
  const ui::TPoint p = cellPoint(3, 0);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(editing()->EditShowingTimer(), nullptr);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Advance(core::GetDblClickInterval() + 50);
  EXPECT_FALSE(controller()->IsEditing());
}

TEST_F(EditingTest, KeysThatOpenTheEditor) {
  struct Case {
    const char* name;
    win::UINT key;
    ui::TShiftState shift;
    bool opens;
  };
  const Case cases[] = {
      {"Enter", win::VK_RETURN, {}, true},
      {"F2", win::VK_F2, {}, true},
      {"Shift+Enter", win::VK_RETURN, {ui::ssShift}, true},
      {"Ctrl+Enter", win::VK_RETURN, {ui::ssCtrl}, false},
      {"Shift+F2", win::VK_F2, {ui::ssShift}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeRows(20);
    focusCell(1, 2);
    rtl::Word key = static_cast<rtl::Word>(c.key);
    controller()->DoKeyDown(key, c.shift);
    Process();
    EXPECT_EQ(controller()->IsEditing(), c.opens);
    EXPECT_EQ(key == 0, c.opens);
    if (c.opens) {
      ASSERT_NE(edit(), nullptr);
      EXPECT_EQ(edit()->Text(), u"12");
    }
    g->Free();
    Process();
  }
}

TEST_F(EditingTest, ATypedCharacterStartsTheEditAndEnterPostsIt) {
  makeRows(20);
  view->OptionsBehavior()->SetImmediateEditor(false);
  focusCell(4, 1);
  type(u"7");
  ASSERT_TRUE(controller()->IsEditing());
  ASSERT_NE(edit(), nullptr);
  // The typed character replaced the selected value.
  EXPECT_EQ(edit()->Text(), u"7");
  type(u"35");
  EXPECT_EQ(edit()->Text(), u"735");
  EXPECT_EQ(value(4, 1), 41);
  press(win::VK_RETURN);
  EXPECT_FALSE(controller()->IsEditing());
  EXPECT_EQ(value(4, 1), 735);
  // The cell is posted into the record, which stays in edit until the
  // focus leaves it.
  EXPECT_TRUE(dc()->GetEditState().contains(data::dceModified));
  // The focus is back on the view, the cell shows the posted value.
  EXPECT_TRUE(view->Site()->Focused());
  EXPECT_EQ(row(4)->cells[1]->Text(), u"735");
  press(win::VK_DOWN);
  EXPECT_FALSE(dc()->IsEditing());
  EXPECT_EQ(value(4, 1), 735);
}

// Every key that leaves the cell writes the typed value first, as Enter
// and a click do; a key the editor keeps (Ctrl+End moves its caret) leaves
// the typed text in the editor.
TEST_F(EditingTest, EveryKeyThatLeavesTheEditorKeepsTheTypedValue) {
  struct Case {
    const char* name;
    win::UINT key;
    bool ctrl;
    bool leavesRecord;
    bool leavesCell;
  };
  const Case cases[] = {
      {"Down", win::VK_DOWN, false, true, true},      {"Up", win::VK_UP, false, true, true},
      {"PgDn", win::VK_NEXT, false, true, true},      {"PgUp", win::VK_PRIOR, false, true, true},
      {"Tab", win::VK_TAB, false, false, true},       {"Ctrl+End", win::VK_END, true, false, false},
      {"Ctrl+Home", win::VK_HOME, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeRows(20);
    view->OptionsBehavior()->SetFocusCellOnTab(true);
    focusCell(3, 1);
    type(u"77");
    ASSERT_TRUE(controller()->IsEditing());
    ASSERT_EQ(edit()->Text(), u"77");
    if (c.ctrl) win::headless::KeyDown(win::VK_CONTROL);
    press(c.key);
    if (c.ctrl) win::headless::KeyUp(win::VK_CONTROL);
    Process();
    if (c.leavesCell) {
      EXPECT_EQ(value(3, 1), 77);
      EXPECT_EQ(row(3)->cells[1]->Text(), u"77");
    } else {
      ASSERT_TRUE(controller()->IsEditing());
      EXPECT_EQ(edit()->Text(), u"77");
      press(win::VK_DOWN);
      EXPECT_EQ(value(3, 1), 77);
    }
    if (c.leavesRecord) {
      EXPECT_NE(controller()->FocusedRecordIndex(), 3);
      EXPECT_FALSE(dc()->IsEditing());
    }
    g->Free();
    Process();
  }
}

// Tab without FocusCellOnTab does not move to the next cell; the typed
// value is still not lost: the record or the editor holds it.
TEST_F(EditingTest, TabWithoutCellFocusingLosesNoTypedValue) {
  makeRows(20);
  focusCell(3, 1);
  type(u"77");
  ASSERT_TRUE(controller()->IsEditing());
  press(win::VK_TAB);
  if (controller()->IsEditing())
    EXPECT_EQ(edit()->Text(), u"77");
  else
    EXPECT_EQ(value(3, 1), 77);
}

// A navigator's Post (the data controller's) takes the typed value too.
TEST_F(EditingTest, PostingTheRecordFromOutsideTakesTheTypedValue) {
  makeRows(20);
  focusCell(5, 2);
  type(u"123");
  ASSERT_TRUE(controller()->IsEditing());
  dc()->Post();
  Process();
  EXPECT_EQ(value(5, 2), 123);
  EXPECT_FALSE(dc()->IsEditing());
}

// A value the validation refuses keeps the editor open on its cell with the
// error, whichever key tried to leave; nothing is written.
TEST_F(EditingTest, ARefusedValueKeepsTheEditorWhateverKeyLeaves) {
  struct ErrorLog {
    void Add(rtl::TObject*, rtl::Exception* e) { messages.push_back(rtl::StringToUtf8(e->Message())); }
    std::vector<std::string> messages;
  } errors;
  ui::Application->SetOnException(ui::TExceptionEvent::bind<&ErrorLog::Add>(&errors));
  rtl::ScopeExit restore([] { ui::Application->SetOnException(nullptr); });
  makeRows(20);
  TcxCustomGridTableItem* item = view->Items(1);
  item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors::TcxTextEditProperties>(AOwner);
  });
  struct Refuser {
    void Validate(rtl::TObject*, rtl::Variant& AValue, rtl::String& AErrorText, bool& AError) {
      if (rtl::VarToStr(AValue) == u"13") {
        AError = true;
        AErrorText = u"Unlucky";
      }
    }
  } refuser;
  item->Properties()->OnValidate = editors::TcxEditValidateEvent::bind<&Refuser::Validate>(&refuser);
  item->Properties()->SetValidationOptions({editors::TcxEditValidationOption::evoRaiseException});
  focusCell(3, 1);
  type(u"13");
  for (win::UINT key : {win::VK_DOWN, win::VK_UP, win::VK_NEXT}) {
    press(key);
    EXPECT_TRUE(controller()->IsEditing());
    EXPECT_EQ(controller()->FocusedRecordIndex(), 3);
    EXPECT_EQ(editing()->EditingItem(), item);
    EXPECT_EQ(edit()->Text(), u"13");
    EXPECT_EQ(value(3, 1), 31);
  }
  EXPECT_EQ(errors.messages, (std::vector<std::string>(3, "Unlucky")));
}

TEST_F(EditingTest, TheFirstEscRestoresTheCellAndTheSecondCancelsTheRecord) {
  makeRows(20);
  focusCell(2, 0);
  // A posted cell of the record, then a second cell typed into.
  type(u"5");
  press(win::VK_RETURN);
  ASSERT_FALSE(controller()->IsEditing());
  focusCell(2, 1);
  press(win::VK_F2);
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_EQ(edit()->Text(), u"21");
  type(u"9");
  EXPECT_EQ(edit()->Text(), u"9");
  press(win::VK_ESCAPE);
  EXPECT_FALSE(controller()->IsEditing());
  EXPECT_TRUE(dc()->IsEditing()) << "the first Esc only undoes the cell";
  EXPECT_EQ(row(2)->cells[0]->Text(), u"5");
  EXPECT_EQ(row(2)->cells[1]->Text(), u"21");
  press(win::VK_ESCAPE);
  EXPECT_FALSE(dc()->IsEditing());
  EXPECT_EQ(value(2, 0), 20);
  EXPECT_EQ(row(2)->cells[0]->Text(), u"20");
}

TEST_F(EditingTest, AValidationErrorKeepsTheEditorAndItsText) {
  makeRows(20);
  TcxCustomGridTableItem* item = view->Items(1);
  item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors::TcxTextEditProperties>(AOwner);
  });
  struct Refuser {
    void Validate(rtl::TObject*, rtl::Variant& AValue, rtl::String& AErrorText, bool& AError) {
      if (rtl::VarToStr(AValue) == u"13") {
        AError = true;
        AErrorText = u"Unlucky";
      }
    }
  } refuser;
  item->Properties()->OnValidate = editors::TcxEditValidateEvent::bind<&Refuser::Validate>(&refuser);
  focusCell(0, 1);
  type(u"13");
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_THROW(editing()->HideEdit(true), editors::EcxEditValidationError);
  EXPECT_TRUE(controller()->IsEditing());
  EXPECT_EQ(editing()->EditingItem(), item);
  EXPECT_EQ(edit()->Text(), u"13");
  EXPECT_EQ(value(0, 1), 1);
  // A value the handler takes posts.
  edit()->SetEditingText(u"14");
  editing()->HideEdit(true);
  EXPECT_FALSE(controller()->IsEditing());
  EXPECT_EQ(value(0, 1), 14);
}

TEST_F(EditingTest, APartlyVisibleCellOpensNoEditor) {
  // The third column runs past the site's right edge.
  makeRows(20, 3, 150);
  ASSERT_GT(row(0)->cells[2]->Bounds.right, view->Info()->ClientBounds().right);
  struct Case {
    int item;
    bool opens;
  };
  for (const Case c : {Case{2, false}, Case{1, true}}) {
    SCOPED_TRACE(c.item);
    focusCell(1, c.item);
    editing()->ShowEdit(view->VisibleItems(c.item));
    EXPECT_EQ(controller()->IsEditing(), c.opens);
    EXPECT_EQ(view->VisibleItems(c.item)->Editing(), c.opens);
    editing()->HideEdit(false);
  }
}

TEST_F(EditingTest, AnOnEditingHandlerVetoesTheEditor) {
  makeRows(20);
  struct Veto {
    void Editing(grid::TcxCustomGridTableView*, TcxCustomGridTableItem* AItem, bool& AAllow) {
      ++asked;
      AAllow = AItem->Index() != 0;
    }
    int asked = 0;
  } veto;
  view->OnEditing = grid::TcxCustomGridTableView::TEditingEvent::bind<&Veto::Editing>(&veto);
  for (int item : {0, 1}) {
    focusCell(3, item);
    press(win::VK_F2);
    EXPECT_EQ(controller()->IsEditing(), item == 1);
    editing()->HideEdit(false);
  }
  EXPECT_EQ(veto.asked, 2);
}

TEST_F(EditingTest, ACheckBoxItemTogglesWithSpaceAndPosts) {
  makeRows(10);
  TcxCustomGridTableItem* item = view->Items(2);
  item->DataBinding()->SetValueTypeClass(data::TcxBooleanValueType::Instance());
  item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors_ext::TcxCheckBoxProperties>(AOwner);
  });
  for (int r = 0; r < 10; ++r) dc()->SetValue(r, 2, rtl::Variant(false));
  Process();
  focusCell(3, 2);
  press(win::VK_SPACE, u" ");
  ASSERT_TRUE(controller()->IsEditing());
  auto* box = dynamic_cast<editors_ext::TcxCustomCheckBox*>(editing()->Edit());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->Checked());
  press(win::VK_RETURN);
  EXPECT_FALSE(controller()->IsEditing());
  EXPECT_TRUE(dc()->GetValue(3, 2).AsBoolean());
  EXPECT_FALSE(dc()->GetValue(4, 2).AsBoolean());
}

// A click on a check-box cell toggles it where the view can edit: at once
// with the immediate editor, on the focused cell without it; the value is
// the record's once the cell is left.
TEST_F(EditingTest, AClickOnACheckBoxCellTogglesItWhereTheViewEdits) {
  struct Case {
    const char* name;
    bool immediate;
    bool focusedBefore;
    bool editable;
    bool toggles;
  };
  const Case cases[] = {
      {"immediate editor, another cell", true, false, true, true},
      {"immediate editor, focused cell", true, true, true, true},
      {"plain, focused cell", false, true, true, true},
      {"plain, another cell: focus only", false, false, true, false},
      {"read-only view", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeRows(10);
    TcxCustomGridTableItem* item = view->Items(2);
    item->DataBinding()->SetValueTypeClass(data::TcxBooleanValueType::Instance());
    item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors_ext::TcxCheckBoxProperties>(AOwner);
    });
    for (int r = 0; r < 10; ++r) dc()->SetValue(r, 2, rtl::Variant(false));
    view->OptionsBehavior()->SetImmediateEditor(c.immediate);
    view->OptionsData()->SetEditing(c.editable);
    focusCell(4, c.focusedBefore ? 2 : 0);
    click(4, 2);
    EXPECT_EQ(controller()->FocusedItemIndex(), 2);
    press(win::VK_DOWN);
    EXPECT_EQ(dc()->GetValue(4, 2).AsBoolean(), c.toggles);
    EXPECT_FALSE(dc()->GetValue(3, 2).AsBoolean());
    EXPECT_FALSE(dc()->GetValue(5, 2).AsBoolean());
    g->Free();
    Process();
  }
}

// ---- always show editor --------------------------------------------------------------------------

TEST_F(EditingTest, WithAlwaysShowEditorTheSameEditorMovesUnlessAnInitEditHandlerExists) {
  for (bool handler : {false, true}) {
    SCOPED_TRACE(handler ? "with OnInitEdit" : "without handlers");
    makeRows(20);
    int inits = 0;
    struct Counter {
      void Init(grid::TcxCustomGridTableView*, TcxCustomGridTableItem*, editors::TcxCustomEdit*) { ++*count; }
      int* count;
    } counter{&inits};
    if (handler) view->OnInitEdit = grid::TcxCustomGridTableView::TEditEvent::bind<&Counter::Init>(&counter);
    view->OptionsBehavior()->SetAlwaysShowEditor(true);
    focusCell(1, 1);
    controller()->CheckEdit();
    Process();
    ASSERT_TRUE(controller()->IsEditing());
    editors::TcxCustomEdit* first = editing()->Edit();
    EXPECT_EQ(edit()->Text(), u"11");
    inits = 0;
    press(win::VK_DOWN);
    EXPECT_EQ(controller()->FocusedRecordIndex(), 2);
    ASSERT_TRUE(controller()->IsEditing());
    // The same editor object either way; only the handler makes it close
    // and open again, so that the handler hears of the new record.
    EXPECT_EQ(editing()->Edit(), first);
    EXPECT_EQ(editing()->GetHideEditOnFocusedRecordChange(), handler);
    EXPECT_EQ(inits, handler ? 1 : 0);
    EXPECT_EQ(edit()->Text(), u"21");
    const ui::TRect cell = row(2)->cells[1]->Bounds;
    EXPECT_EQ(editing()->Edit()->Top(), cell.top + 1);
    g->Free();
    Process();
  }
}

// With AlwaysShowEditor the editor is always open, and keeps the keys it
// keeps when opened by hand: Home, End, Ctrl+Home and Ctrl+End move the
// caret in the text being typed, never the focus; the typed text stays until
// a key that leaves the record stores it, and the editor then shows the new
// record's value.
TEST_F(EditingTest, WithAlwaysShowEditorHomeAndEndMoveTheCaretAndKeepTheTypedText) {
  makeRows(200);
  view->OptionsBehavior()->SetAlwaysShowEditor(true);
  focusCell(1, 1);
  controller()->CheckEdit();
  Process();
  ASSERT_TRUE(controller()->IsEditing());
  ASSERT_EQ(edit()->Text(), u"11");
  const auto pressCtrl = [&](win::UINT AKey) {
    win::headless::KeyDown(win::VK_CONTROL);
    press(AKey);
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
  };
  struct Step {
    const char* name;
    std::function<void()> keys;
    int caret;
    const char16_t* text;  // after typing "5" there
  };
  const Step steps[] = {
      {"Home", [&] { press(win::VK_HOME); }, 0, u"511"},
      {"End", [&] { press(win::VK_END); }, 3, u"5115"},
      {"Ctrl+Home", [&] { pressCtrl(win::VK_HOME); }, 0, u"55115"},
      {"Ctrl+End", [&] { pressCtrl(win::VK_END); }, 5, u"551155"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.keys();
    EXPECT_EQ(controller()->FocusedRecordIndex(), 1);
    EXPECT_EQ(controller()->FocusedItemIndex(), 1);
    ASSERT_TRUE(controller()->IsEditing());
    EXPECT_EQ(edit()->SelStart(), step.caret);
    type(u"5");
    EXPECT_EQ(edit()->Text(), step.text);
    EXPECT_EQ(value(1, 1), 11);
  }
  press(win::VK_DOWN);
  EXPECT_EQ(value(1, 1), 551155);
  EXPECT_EQ(controller()->FocusedRecordIndex(), 2);
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_EQ(edit()->Text(), u"21");
  EXPECT_EQ(row(2)->cells[1]->Text(), u"21");
  EXPECT_EQ(row(1)->cells[1]->Text(), u"551155");
}

// The editor, opened and moved on with AlwaysShowEditor, knows its item and
// the data controller's record index (not the row: sorted descending, row
// r shows record 19 - r), and hands them to the view data it lays out with.
TEST_F(EditingTest, TheEditorKnowsTheItemAndRecordItEdits) {
  makeRows(20);
  view->Items(0)->SetSortOrder(data::soDescending);
  view->OptionsBehavior()->SetAlwaysShowEditor(true);
  Process();
  focusCell(1, 1);
  controller()->CheckEdit();
  Process();
  ASSERT_TRUE(controller()->IsEditing());
  using Position = editors::TcxInplaceEditPosition;
  EXPECT_EQ(edit()->Text(), u"181");
  EXPECT_EQ(editing()->Edit()->InplaceParams().Position, (Position{view->Items(1), 18}));
  press(win::VK_DOWN);
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_EQ(edit()->Text(), u"171");
  EXPECT_EQ(editing()->Edit()->InplaceParams().Position, (Position{view->Items(1), 17}));
  std::unique_ptr<editors::TcxCustomEditViewData> data(editing()->Edit()->CreateViewData());
  EXPECT_EQ(data->InplaceEditParams.Position, (Position{view->Items(1), 17}));
  controller()->SetFocusedItemIndex(2);
  Process();
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_EQ(editing()->Edit()->InplaceParams().Position, (Position{view->Items(2), 17}));
}

TEST_F(EditingTest, TheEditedCellScrolledAwayParksTheEditorWithItsValueAndFocus) {
  makeRows(200);
  focusCell(1, 0);
  type(u"42");
  ASSERT_TRUE(controller()->IsEditing());
  const int left = edit()->Left();
  ASSERT_LT(left, 300);
  controller()->ScrollRecords(true, 30);
  Process();
  EXPECT_EQ(edit()->Left(), 30000);
  EXPECT_TRUE(controller()->IsEditing());
  EXPECT_TRUE(edit()->Focused());
  EXPECT_EQ(edit()->Text(), u"42");
  controller()->ScrollRecords(false, 30);
  Process();
  EXPECT_EQ(edit()->Left(), left);
  EXPECT_EQ(edit()->Top(), row(1)->cells[0]->Bounds.top + 1);
  press(win::VK_RETURN);
  EXPECT_EQ(value(1, 0), 42);
}

TEST_F(EditingTest, GoToNextCellOnEnterPostsAndReopensOnTheNextCell) {
  makeRows(20);
  view->OptionsBehavior()->SetGoToNextCellOnEnter(true);
  focusCell(5, 0);
  type(u"8");
  press(win::VK_RETURN);
  EXPECT_EQ(value(5, 0), 8);
  EXPECT_EQ(controller()->FocusedItemIndex(), 1);
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_EQ(editing()->EditingItem(), view->VisibleItems(1));
  EXPECT_EQ(edit()->Text(), u"51");
}

TEST_F(EditingTest, DragsCloseTheEditorAndPostTheRecordFirst) {
  makeRows(20);
  focusCell(2, 0);
  type(u"64");
  ASSERT_TRUE(controller()->IsEditing());
  // The grid's own drag: the editor closes with its value.
  controller()->BeginDragAndDrop();
  EXPECT_FALSE(controller()->IsEditing());
  EXPECT_EQ(value(2, 0), 64);
  EXPECT_TRUE(dc()->GetEditState().contains(data::dceModified));
  // The platform's drag: the modified record is posted.
  controller()->BeforeStartDrag();
  EXPECT_FALSE(dc()->IsEditing());
  EXPECT_EQ(value(2, 0), 64);
}

// ---- editor events ---------------------------------------------------------------------------------

TEST_F(EditingTest, AViewFreedByAnEditKeyHandlerEndsTheKeySilently) {
  makeRows(20);
  struct Freer {
    void KeyDown(grid::TcxCustomGridTableView* AView, TcxCustomGridTableItem*, editors::TcxCustomEdit*,
                 rtl::Word& Key, ui::TShiftState) {
      if (Key == win::VK_DOWN) AView->Free();
    }
  } freer;
  view->OnEditKeyDown = grid::TcxCustomGridTableView::TEditKeyEvent::bind<&Freer::KeyDown>(&freer);
  focusCell(2, 0);
  type(u"1");
  ASSERT_TRUE(controller()->IsEditing());
  core::TcxObjectLink* link = core::cxAddObjectLink(view);
  press(win::VK_DOWN);
  EXPECT_EQ(link->Ref, nullptr);
  core::cxRemoveObjectLink(link);
  // The grid lives on without the view.
  EXPECT_NO_THROW(Process());
}

TEST_F(EditingTest, CompositionMessagesReachTheEditor) {
  makeRows(20);
  focusCell(2, 2);
  EXPECT_FALSE(controller()->IsEditing());
  // The composition start opens the editor of the focused cell.
  EXPECT_TRUE(controller()->IMEStartComposition());
  EXPECT_TRUE(controller()->IsEditing());
  ui::TMessage message{};
  EXPECT_EQ(controller()->IMEComposition(message), dynamic_cast<editors::IcxInplaceEditIMEHelper*>(edit()) != nullptr);
}

}  // namespace
}  // namespace grid_test
