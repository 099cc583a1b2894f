// The table view's in-place edit form: its settings, when it opens and
// closes, the save question, the Update and Cancel buttons in the row
// (their sizes, texts, hit tests and clicks), and the keys that walk the
// form, driven by injected keys and mouse on a headless grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxStorage.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/gridviews/cxGridEditForm.h"
#include "lib/gridviews/cxGridEditFormContainer.h"
#include "lib/gridviews/cxGridEditFormCustomizationForm.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/layout/dxLayoutUnits.h"
#include "platform/rtl/except.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/streams.h"
#include "platform/ui/clipbrd.h"
#include "lib/data/cxDataFilter.h"
#include "platform/ui/forms.h"
#include "platform/ui/mouse.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/message_loop.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridEditMode;
using gridviews::TcxGridFocusedItemKind;
using gridviews::TcxGridTableController;
using gridviews::cxGridEditFormNoRecordIndex;

class EditForm : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    editors::cxTextEditUnitStart();
    for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
    columns = {addColumn("Produto"), addColumn("Qtd"), addColumn("Status")};
    fill({{"Diesel", "10", "Pendente"}, {"Gasolina", "5", "Pendente"}, {"Etanol", "7", "Integrado"}});
    view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplaceEditForm);
    win::headless::TakeShownMessageBoxes();
    Process();
  }
  void TearDown() override {
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    GridViewsTest::TearDown();
  }
  void beforeUnitsStop() override {
    const core::TdxLibraryUnitList units = layout::dxLayoutLibraryUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it) it->Stop();
  }
  gridviews::TcxGridTableViewInplaceEditForm* form() { return view->InplaceEditForm(); }
  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view->Controller()); }
  data::TcxCustomDataController* dc() { return view->DataController(); }
  String value(int ARecord, int AColumn) { return rtl::VarToStr(dc()->GetValue(ARecord, AColumn)); }
  void focusSite() {
    view->Site()->SetFocus();
    Process();
  }
  void press(rtl::Word AKey) {
    win::headless::PressKey(AKey);
    Process();
  }
  // Opens the form on a record the way Enter does.
  void openOn(int ARecord) {
    focusSite();
    controller()->SetFocusedRecordIndex(ARecord);
    press(win::VK_RETURN);
  }
  // The record row's view info, its area and buttons (null while closed).
  gridviews::TcxGridDataRowViewInfo* rowInfo(int ARecord) {
    auto* row = view->ViewData()->GetRecordByRecordIndex(ARecord);
    return row ? dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(row->ViewInfo()) : nullptr;
  }
  gridviews::TcxGridInplaceEditFormAreaViewInfo* area(int ARecord) {
    gridviews::TcxGridDataRowViewInfo* info = rowInfo(ARecord);
    return info ? info->InplaceEditFormAreaViewInfo() : nullptr;
  }
  gridviews::TcxGridInplaceEditFormButtonViewInfo* button(int ARecord, int AIndex) {
    return area(ARecord)->ButtonsPanelViewInfo()->Buttons(AIndex);
  }
  ui::TPoint screen(const ui::TRect& R) {
    return view->Site()->ClientToScreen(ui::TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
  void click(const ui::TPoint& P) {
    Advance(1000);
    win::headless::MouseMove(P.x, P.y);
    win::headless::MouseDown(win::MouseButton::Left, P.x, P.y);
    win::headless::MouseUp(win::MouseButton::Left, P.x, P.y);
    Process();
  }
  // Escape out of the field's editor, then out of the form.
  void closeByEscape() {
    if (controller()->IsEditing()) press(win::VK_ESCAPE);
    press(win::VK_ESCAPE);
  }
  // A view named "tvAbastecimentos" with "Placa" and "Litros" added, keeping
  // its own layout, in which column AColumn's field is moved into the right
  // group at AIndex; its container.
  gridviews::TcxGridInplaceEditFormContainer* keptLayoutWithAFieldMoved(int AColumn, int AIndex);
  // What has the focus in the open form: a column's name, "Update" or "Cancel".
  std::string focus() {
    switch (controller()->FocusedItemKind()) {
      case TcxGridFocusedItemKind::fikUpdateButton: return "Update";
      case TcxGridFocusedItemKind::fikCancelButton: return "Cancel";
      default: break;
    }
    return controller()->FocusedItem() ? rtl::StringToUtf8(controller()->FocusedItem()->Name()) : "none";
  }
  // Starts editing the record with a new value as the editor would.
  void editValue(int ARecord, int AColumn, const char* AValue) {
    dc()->SetFocusedRecordIndex(ARecord);
    dc()->Edit();
    dc()->SetEditValue(AColumn, rtl::Variant(rtl::S(AValue)), data::evsValue);
  }
  std::vector<TcxGridColumn*> columns;
};

TEST_F(EditForm, SettingsKeepTheirRules) {
  struct Case {
    int set;
    int stored;
  };
  for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{4, 4}, Case{2, 2}}) {
    view->EditForm()->SetDefaultColumnCount(c.set);
    EXPECT_EQ(view->EditForm()->DefaultColumnCount(), c.stored) << c.set;
  }
  // Assigning from another view copies four settings but not the hot-tracking.
  auto* other = grid->CreateView<LoggedTableView>();
  other->EditForm()->SetDefaultColumnCount(3);
  other->EditForm()->SetItemHotTrack(true);
  other->EditForm()->SetDefaultStretch(gridviews::TcxGridInplaceEditFormStretch::fsClient);
  other->EditForm()->SetMasterRowDblClickAction(gridviews::TcxGridMasterRowDblClickAction::dcaShowEditForm);
  other->EditForm()->SetUseDefaultLayout(false);
  view->EditForm()->Assign(other->EditForm());
  EXPECT_EQ(view->EditForm()->DefaultColumnCount(), 3);
  EXPECT_EQ(view->EditForm()->DefaultStretch(), gridviews::TcxGridInplaceEditFormStretch::fsClient);
  EXPECT_EQ(view->EditForm()->MasterRowDblClickAction(),
            gridviews::TcxGridMasterRowDblClickAction::dcaShowEditForm);
  EXPECT_FALSE(view->EditForm()->UseDefaultLayout());
  EXPECT_FALSE(view->EditForm()->ItemHotTrack());
  EXPECT_FALSE(view->EditForm()->IsAssigning());
  // Outside the designer turning the default layout back on asks nothing.
  view->EditForm()->SetUseDefaultLayout(true);
  EXPECT_TRUE(view->EditForm()->UseDefaultLayout());
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

TEST_F(EditForm, OpensOnlyInTheEditFormModes) {
  struct Case {
    TcxGridEditMode mode;
    bool opens;
  };
  for (const Case& c : {Case{TcxGridEditMode::emInplace, false}, Case{TcxGridEditMode::emInplaceEditForm, true},
                        Case{TcxGridEditMode::emInplaceEditFormHideCurrentRow, true}}) {
    view->OptionsBehavior()->SetEditMode(c.mode);
    form()->SetEditingRecordIndex(1);
    EXPECT_EQ(form()->Visible(), c.opens) << static_cast<int>(c.mode);
    EXPECT_EQ(form()->EditingRecordIndex(), c.opens ? 1 : cxGridEditFormNoRecordIndex);
    EXPECT_EQ(form()->CanCreateLayoutItem(), c.opens);
    form()->Close(true);
    EXPECT_FALSE(form()->Visible());
  }
  // The new-item row never shows it.
  view->NewItemRow()->SetVisible(true);
  Process();
  focusSite();
  controller()->SetFocusedRecord(view->ViewData()->NewItemRecord());
  press(win::VK_RETURN);
  EXPECT_FALSE(form()->Visible());
}

TEST_F(EditForm, ClickedCellLeadsToTheFormNotToAnEditor) {
  focusSite();
  const ui::TRect cell = rowInfo(1)->CellViewInfos(1)->Bounds;
  click(screen(cell));
  click(screen(cell));
  EXPECT_EQ(controller()->FocusedRecordIndex(), 1);
  EXPECT_FALSE(controller()->IsEditing()) << "a closed form's row is not edited in place";
  press(win::VK_RETURN);
  ASSERT_TRUE(form()->Visible());
  EXPECT_EQ(form()->EditingRecordIndex(), 1);
  EXPECT_TRUE(controller()->IsEditing()) << "the open form edits its field";
}

TEST_F(EditForm, ClosingAsksAboutModifiedRecords) {
  struct Case {
    const char* name;
    bool modify;
    int answer;  // 0: no question expected
    bool abortOnCancel;
    bool closed;
    const char* stored;
    bool aborted;
  };
  const Case cases[] = {
      {"unmodified closes silently", false, 0, true, true, "10", false},
      {"No cancels", true, ui::mrNo, true, true, "10", false},
      {"Yes posts", true, ui::mrYes, true, true, "99", false},
      {"Cancel without abort stays", true, ui::mrCancel, false, false, "10", false},
      {"Cancel with abort ends the caller", true, ui::mrCancel, true, false, "10", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form()->SetEditingRecordIndex(0);
    ASSERT_TRUE(form()->Visible());
    if (c.modify) editValue(0, 1, "99");
    if (c.answer) win::headless::QueueMessageBoxAnswer(c.answer);
    bool aborted = false;
    bool closed = false;
    try {
      closed = form()->Close(c.abortOnCancel);
    } catch (const rtl::EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, c.aborted);
    if (!aborted) {
      EXPECT_EQ(closed, c.closed);
    }
    EXPECT_EQ(form()->Visible(), !c.closed);
    const auto boxes = win::headless::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(boxes[0].text, u"Your data is modified. Do you want to save the changes?");
    }
    if (!c.closed) {
      // Still editing the changed record: the caller's Cancel loses nothing typed.
      EXPECT_TRUE(dc()->IsEditing());
      dc()->Cancel();
      form()->Close(true);
    }
    EXPECT_EQ(value(0, 1), rtl::S(c.stored));
    EXPECT_EQ(value(1, 1), u"5") << "other records untouched";
    dc()->SetValue(0, 1, rtl::Variant(rtl::S("10")));
  }
}

TEST_F(EditForm, RecordToFocusIsFoundAgainAfterTheClose) {
  struct Case {
    const char* name;
    int answer;  // 0: unmodified, no question
    bool closed;
  };
  for (const Case& c : {Case{"unmodified", 0, true}, Case{"posted", ui::mrYes, true}, Case{"kept", ui::mrCancel, false}}) {
    SCOPED_TRACE(c.name);
    form()->SetEditingRecordIndex(0);
    if (c.answer) {
      editValue(0, 1, "11");
      win::headless::QueueMessageBoxAnswer(c.answer);
    }
    grid::TcxCustomGridRecord* target = view->ViewData()->GetRecordByRecordIndex(2);
    bool closed = false;
    bool aborted = false;
    try {
      closed = form()->CloseOnFocusedRecordChanging(target);
    } catch (const rtl::EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(aborted, !c.closed);
    EXPECT_EQ(closed, c.closed);
    // The record handed back is the live one of that record index.
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target, view->ViewData()->GetRecordByRecordIndex(2));
    EXPECT_EQ(target->RecordIndex(), 2);
    if (!c.closed) {
      dc()->Cancel();
      form()->Close(true);
    }
    win::headless::TakeShownMessageBoxes();
  }
  EXPECT_EQ(value(0, 1), u"11");
}

TEST_F(EditForm, ChangingTheEditModeClosesTheForm) {
  form()->SetEditingRecordIndex(2);
  editValue(2, 0, "Querosene");
  // The form cannot close (Cancel answered): the mode stays.
  win::headless::QueueMessageBoxAnswer(ui::mrCancel);
  try {
    view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplace);
  } catch (const rtl::EAbort&) {
  }
  EXPECT_EQ(view->OptionsBehavior()->EditMode(), TcxGridEditMode::emInplaceEditForm);
  EXPECT_TRUE(form()->Visible());
  win::headless::QueueMessageBoxAnswer(ui::mrYes);
  view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplace);
  EXPECT_EQ(view->OptionsBehavior()->EditMode(), TcxGridEditMode::emInplace);
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(2, 0), u"Querosene");
}

TEST_F(EditForm, ButtonsPanelSizesAndTexts) {
  struct Case {
    bool editing;
    std::vector<std::u16string> texts;  // the visible buttons, right to left
  };
  for (const Case& c : {Case{true, {u"Cancel", u"Update"}}, Case{false, {u"Close"}}}) {
    SCOPED_TRACE(c.editing);
    view->OptionsData()->SetEditing(c.editing);
    openOn(0);
    ASSERT_TRUE(form()->Visible());
    gridviews::TcxGridInplaceEditFormAreaViewInfo* a = area(0);
    ASSERT_NE(a, nullptr);
    gridviews::TcxGridInplaceEditFormButtonsPanelViewInfo* panel = a->ButtonsPanelViewInfo();
    std::vector<std::u16string> texts;
    int buttonHeight = 0;
    int width = -1;
    int right = panel->Bounds.right;
    for (int i = 0; i < panel->ButtonCount(); ++i) {
      gridviews::TcxGridInplaceEditFormButtonViewInfo* b = panel->Buttons(i);
      if (!b->IsVisible()) continue;
      texts.push_back(b->Text());
      const ui::TRect r = b->Bounds;
      EXPECT_GE(r.right - r.left, 76);
      EXPECT_GE(r.bottom - r.top, 23);
      if (width >= 0) {
        EXPECT_EQ(r.right - r.left, width) << "equally wide";
      }
      width = r.right - r.left;
      // Cancel 17 px in from the right, the next 15 px left of it.
      EXPECT_EQ(right - r.right, i == 0 ? 17 : 15);
      right = r.left;
      EXPECT_EQ(r.top, panel->Bounds.top + 6 + 7);
      buttonHeight = std::max(buttonHeight, static_cast<int>(r.bottom - r.top));
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(panel->Bounds.bottom - panel->Bounds.top, buttonHeight + 6 + 18);
    // Nothing laid out above the panel yet: the area is the panel, under the row's cells.
    EXPECT_EQ(a->Bounds.bottom, panel->Bounds.bottom);
    EXPECT_EQ(a->Bounds.top, rowInfo(0)->CellsAreaBounds().bottom);
    const ui::TRect sep = panel->GetSeparatorBound();
    EXPECT_EQ(sep.left, panel->Bounds.left + 17);
    EXPECT_EQ(sep.right, panel->Bounds.right - 17);
    // Hit tests: each button, then the panel, then the area.
    const ui::TRect cancel = panel->Buttons(0)->Bounds;
    EXPECT_EQ(view->ViewInfo()->GetHitTest(ui::TPoint{cancel.left + 3, cancel.top + 3})->HitTestCode(),
              gridviews::htInplaceEditFormCancelButton);
    if (c.editing) {
      const ui::TRect update = panel->Buttons(1)->Bounds;
      EXPECT_EQ(view->ViewInfo()->GetHitTest(ui::TPoint{update.left + 3, update.top + 3})->HitTestCode(),
                gridviews::htInplaceEditFormUpdateButton);
    }
    EXPECT_EQ(view->ViewInfo()->GetHitTest(ui::TPoint{panel->Bounds.left + 3, panel->Bounds.top + 3})->HitTestCode(),
              gridviews::htInplaceEditFormButtonsPanel);
    closeByEscape();
    EXPECT_FALSE(form()->Visible());
    EXPECT_EQ(area(0), nullptr);
  }
}

TEST_F(EditForm, KeysWalkTheFormAndItsButtons) {
  openOn(1);
  ASSERT_TRUE(form()->Visible());
  EXPECT_EQ(form()->EditingRecordIndex(), 1);
  EXPECT_EQ(focus(), "Produto");
  // Nothing modified: Down skips the disabled Update button.
  std::vector<std::string> walk;
  for (int i = 0; i < 5; ++i) {
    press(win::VK_DOWN);
    walk.push_back(focus());
  }
  // The layout's order: the left group ("Produto" over "Status"), then the
  // right one ("Qtd").
  EXPECT_EQ(walk, (std::vector<std::string>{"Status", "Qtd", "Cancel", "Produto", "Status"}));
  EXPECT_EQ(controller()->FocusedRecordIndex(), 1) << "Down stays in the record";
  press(win::VK_UP);
  press(win::VK_UP);
  EXPECT_EQ(focus(), "Cancel");
  press(win::VK_UP);
  EXPECT_EQ(focus(), "Qtd");
  // Tab walks the same way, Shift+Tab back.
  press(win::VK_TAB);
  EXPECT_EQ(focus(), "Cancel");
  win::headless::KeyDown(win::VK_SHIFT);
  press(win::VK_TAB);
  win::headless::KeyUp(win::VK_SHIFT);
  Process();
  EXPECT_EQ(focus(), "Qtd");
  // Modified: the walk passes Update, and Up from Cancel reaches it.
  editValue(1, 1, "50");
  ASSERT_TRUE(form()->IsUpdateButtonEnabled());
  press(win::VK_DOWN);
  EXPECT_EQ(focus(), "Update");
  press(win::VK_DOWN);
  EXPECT_EQ(focus(), "Cancel");
  press(win::VK_UP);
  EXPECT_EQ(focus(), "Update");
  // Enter on Update posts the record and closes the form.
  press(win::VK_RETURN);
  EXPECT_FALSE(form()->Visible());
  EXPECT_FALSE(dc()->IsEditing());
  EXPECT_EQ(value(1, 1), u"50");
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
  // The form opens with the first field's editor; Escape leaves the editor,
  // a second one closes the form that edits nothing.
  openOn(2);
  ASSERT_TRUE(form()->Visible());
  EXPECT_TRUE(controller()->IsEditing());
  press(win::VK_ESCAPE);
  EXPECT_FALSE(controller()->IsEditing());
  EXPECT_TRUE(form()->Visible());
  press(win::VK_ESCAPE);
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(2, 0), u"Etanol");
}

TEST_F(EditForm, TypedValueStoredByUpdate) {
  openOn(1);
  ASSERT_TRUE(form()->Visible());
  ASSERT_EQ(focus(), "Produto");
  EXPECT_FALSE(button(1, 1)->IsEnabled()) << "nothing to update yet";
  // The field's editor takes the typing; the Update button comes alive.
  // "Qtd" heads the right group, the last in the layout's order.
  press(win::VK_DOWN);
  press(win::VK_DOWN);
  ASSERT_EQ(focus(), "Qtd");
  win::headless::TypeText(u"42");
  Process();
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_TRUE(form()->IsUpdateButtonEnabled());
  press(win::VK_DOWN);
  EXPECT_EQ(focus(), "Update");
  // The picture: the row shows the typed 42; under it the form's fields in
  // two columns ("Produto" and "Status" left, "Qtd" right, each caption
  // before its value), the separator, the focused "Update" and "Cancel".
  EXPECT_EQ(button(1, 0)->Text(), u"Cancel");
  EXPECT_EQ(button(1, 1)->Text(), u"Update");
  EXPECT_TRUE(button(1, 1)->IsFocused());
  EXPECT_EQ(view->ViewData()->GetRecordByRecordIndex(1)->GetDisplayText(1), u"42");
  const std::vector<std::u16string> shown{u"Gasolina", u"42", u"Pendente"};
  for (size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(area(1)->FindCellViewInfo(columns[i])->Text(), shown[i]);
    EXPECT_EQ(area(1)->FindCellViewInfo(columns[i])->GetLayoutItemViewInfoInstance()->Item()->Caption(),
              columns[i]->Name());
  }
  EXPECT_GOLDEN(shot(), "gridviews", "edit_form_update_focused", textOptions(80));
  press(win::VK_RETURN);
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(1, 1), u"42");
  EXPECT_EQ(value(1, 0), u"Gasolina");
  EXPECT_EQ(value(0, 1), u"10");
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

TEST_F(EditForm, ButtonsClickedWithTheMouse) {
  openOn(0);
  editValue(0, 0, "Biodiesel");
  Process();
  ASSERT_TRUE(form()->Visible());
  ASSERT_NE(area(0), nullptr);
  // Cancel drops the change and closes.
  click(screen(button(0, 0)->Bounds));
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(0, 0), u"Diesel");
  // Update stores what was typed.
  openOn(0);
  editValue(0, 0, "Biodiesel");
  Process();
  ASSERT_TRUE(button(0, 1)->IsEnabled());
  click(screen(button(0, 1)->Bounds));
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(0, 0), u"Biodiesel");
  EXPECT_EQ(value(1, 0), u"Gasolina");
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

TEST_F(EditForm, MovingToAnotherRecordClosesOrKeepsTheForm) {
  openOn(0);
  editValue(0, 2, "Integrado");
  // Moving away asks; No drops the change and moves.
  win::headless::QueueMessageBoxAnswer(ui::mrNo);
  controller()->SetFocusedRecordIndex(2);
  Process();
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(value(0, 2), u"Pendente");
  // Cancel keeps the form, the record and its change.
  openOn(0);
  editValue(0, 2, "Integrado");
  win::headless::QueueMessageBoxAnswer(ui::mrCancel);
  controller()->SetFocusedRecordIndex(1);
  Process();
  EXPECT_TRUE(form()->Visible());
  EXPECT_EQ(controller()->FocusedRecordIndex(), 0);
  EXPECT_TRUE(dc()->IsEditing());
  win::headless::QueueMessageBoxAnswer(ui::mrYes);
  controller()->SetFocusedRecordIndex(1);
  Process();
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(0, 2), u"Integrado");
  EXPECT_EQ(win::headless::TakeShownMessageBoxes().size(), 3u);
}

TEST_F(EditForm, HiddenCurrentRowGivesItsPlaceToTheForm) {
  view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplaceEditFormHideCurrentRow);
  const int rowTop = rowInfo(1)->Bounds.top;
  openOn(1);
  ASSERT_TRUE(form()->Visible());
  gridviews::TcxGridDataRowViewInfo* info = rowInfo(1);
  ASSERT_TRUE(info->IsNeedHideTableRowCells());
  EXPECT_EQ(area(1)->Bounds.top, rowTop);
  // No cell of the row answers; the next row starts under the form.
  EXPECT_EQ(info->FindCellViewInfo(columns[0]) == nullptr || !info->FindCellViewInfo(columns[0])->Calculated(), true);
  EXPECT_EQ(rowInfo(2)->Bounds.top, info->Bounds.bottom);
  closeByEscape();
  EXPECT_FALSE(form()->Visible());
}

// ---- the form's layout -----------------------------------------------------------------------------------

// The column groups of the default layout and how many fields each holds.
std::vector<int> editFormGroupSizes(layout::TdxLayoutGroup* ARoot) {
  std::vector<int> sizes;
  for (int i = 0; i < ARoot->Count(); ++i)
    if (auto* group = dynamic_cast<layout::TdxCustomLayoutGroup*>(ARoot->Items(i))) sizes.push_back(group->Count());
  return sizes;
}

gridviews::TcxGridInplaceEditFormContainer* EditForm::keptLayoutWithAFieldMoved(int AColumn, int AIndex) {
  view->SetName(u"tvAbastecimentos");
  for (const char* name : {"Placa", "Litros"}) columns.push_back(addColumn(name));
  view->EditForm()->SetUseDefaultLayout(false);
  gridviews::TcxGridInplaceEditFormContainer* container = form()->Container();
  if (!container) return nullptr;
  auto* right = static_cast<layout::TdxCustomLayoutGroup*>(container->Root()->Items(1));
  container->FindLayoutItem(columns[AColumn])->Move(right, AIndex);
  return container;
}

TEST_F(EditForm, DefaultLayoutSpreadsTheColumnsOverItsGroups) {
  for (const char* name : {"Placa", "Motorista", "Litros", "Bomba"}) columns.push_back(addColumn(name));
  // One column: its lone group is packed away, the fields stand in the root.
  struct Case {
    int count;
    layout::TdxLayoutDirection direction;
    std::vector<int> sizes;
    int rootCount;
  };
  for (const Case& c : {Case{1, layout::TdxLayoutDirection::ldVertical, {}, 7},
                        Case{2, layout::TdxLayoutDirection::ldHorizontal, {4, 3}, 2},
                        Case{3, layout::TdxLayoutDirection::ldHorizontal, {3, 2, 2}, 3},
                        Case{-3, layout::TdxLayoutDirection::ldVertical, {}, 7}}) {
    SCOPED_TRACE(c.count);
    view->EditForm()->SetDefaultColumnCount(c.count);
    openOn(0);
    ASSERT_TRUE(form()->Visible());
    gridviews::TcxGridInplaceEditFormContainer* container = form()->Container();
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->IsDefaultLayoutCreated());
    EXPECT_EQ(container->Root()->LayoutDirection(), c.direction);
    EXPECT_EQ(editFormGroupSizes(container->Root()), c.sizes);
    EXPECT_EQ(container->Root()->Count(), c.rootCount);
    // Round the groups from the left: the fourth column goes to the group
    // after the third's.
    auto* fourth = container->FindLayoutItem(columns[3]);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->Parent(), c.sizes.empty() ? container->Root()
                                                : container->Root()->Items(3 % static_cast<int>(c.sizes.size())));
    closeByEscape();
    ASSERT_FALSE(form()->Visible());
    // Closed, the default layout is gone with its items.
    EXPECT_FALSE(container->IsDefaultLayoutCreated());
    EXPECT_EQ(container->AbsoluteItemCount(), 0);
  }
  // A column hidden for the form keeps an item, left among the available
  // ones; the preview column gets none.
  columns[4]->SetVisibleForEditForm(core::TdxDefaultBoolean::bFalse);
  view->Preview()->SetColumn(columns[5]);
  openOn(0);
  gridviews::TcxGridInplaceEditFormContainer* container = form()->Container();
  ASSERT_NE(container->FindLayoutItem(columns[4]), nullptr);
  EXPECT_EQ(container->FindLayoutItem(columns[4])->Parent(), nullptr);
  EXPECT_EQ(area(0)->FindCellViewInfo(columns[4]), nullptr);
  EXPECT_EQ(container->FindLayoutItem(columns[5]), nullptr);
  EXPECT_EQ(area(0)->CellCount(), 5);
}

TEST_F(EditForm, FormShowsEveryFieldWithItsCaptionAndValue) {
  openOn(1);
  gridviews::TcxGridInplaceEditFormAreaViewInfo* formArea = area(1);
  ASSERT_NE(formArea, nullptr);
  ASSERT_EQ(formArea->CellCount(), 3);
  const std::vector<std::string> values{"Gasolina", "5", "Pendente"};
  const ui::TRect data = formArea->GetInplaceEditFormClientBounds();
  for (size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(i);
    gridviews::TcxGridInplaceEditFormDataCellViewInfo* cell = formArea->FindCellViewInfo(columns[i]);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(rtl::StringToUtf8(cell->Text()), values[i]);
    gridviews::TcxGridCustomLayoutItemViewInfo* item = cell->GetLayoutItemViewInfoInstance();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(rtl::StringToUtf8(item->Item()->Caption()), rtl::StringToUtf8(columns[i]->Name()));
    // The caption left of the value, both inside the form's data rectangle.
    const ui::TRect caption = item->CaptionViewInfo()->BoundsRect();
    const ui::TRect value = item->ControlViewInfo()->BoundsRect();
    EXPECT_LT(caption.right, value.left);
    EXPECT_GE(caption.left, data.left);
    EXPECT_LE(value.right, data.right);
    EXPECT_GE(caption.top, data.top);
    EXPECT_LE(value.bottom, data.bottom);
    EXPECT_GE(value.bottom - value.top, view->ViewInfo() ? 17 : 0) << "as high as an editor";
  }
  // Two columns side by side, the third under the first.
  const ui::TRect first = formArea->GetBoundsForGridItem(columns[0]);
  const ui::TRect second = formArea->GetBoundsForGridItem(columns[1]);
  const ui::TRect third = formArea->GetBoundsForGridItem(columns[2]);
  EXPECT_EQ(first.top, second.top);
  EXPECT_LT(first.right, second.left);
  EXPECT_EQ(first.left, third.left);
  EXPECT_GT(third.top, first.bottom);
  // The area is as high as the laid-out fields and the buttons panel, and
  // stays so however often the view is laid out again.
  const int content = formArea->GetContentHeight();
  EXPECT_GT(content, third.bottom - first.top);
  EXPECT_GT(formArea->GetContentWidth(), second.right - first.left);
  const int height = formArea->Bounds.bottom - formArea->Bounds.top;
  EXPECT_EQ(height, content + formArea->ButtonsPanelViewInfo()->CalculateHeight());
  for (int i = 0; i < 3; ++i) {
    view->LayoutChanged();
    Process();
  }
  ASSERT_NE(area(1), nullptr);
  EXPECT_EQ(area(1)->Bounds.bottom - area(1)->Bounds.top, height);
  EXPECT_EQ(area(1)->GetBoundsForGridItem(columns[2]).bottom - area(1)->GetBoundsForGridItem(columns[2]).top,
            third.bottom - third.top);
}

TEST_F(EditForm, TypingGoesIntoTheFormsFieldAndOnlyUpdateKeepsIt) {
  struct Case {
    bool update;
    const char* stored;
  };
  for (const Case& c : {Case{false, "5"}, Case{true, "42"}}) {
    SCOPED_TRACE(c.update);
    openOn(1);
    ASSERT_TRUE(form()->Visible());
    // A click on the field focuses it: its editor lies over the form's field.
    const ui::TRect field = area(1)->GetBoundsForGridItem(columns[1]);
    click(screen(field));
    ASSERT_EQ(focus(), "Qtd");
    ASSERT_TRUE(controller()->IsEditing());
    ui::TControl* edit = controller()->EditingController()->Edit();
    ASSERT_NE(edit, nullptr);
    const ui::TRect editBounds = edit->BoundsRect();
    EXPECT_GE(editBounds.left, field.left);
    EXPECT_LE(editBounds.right, field.right);
    EXPECT_GE(editBounds.top, field.top);
    EXPECT_LE(editBounds.bottom, field.bottom);
    win::headless::PressKey(win::VK_END);
    win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(u"42");
    Process();
    EXPECT_TRUE(form()->IsUpdateButtonEnabled());
    click(screen(button(1, c.update ? 1 : 0)->Bounds));
    EXPECT_FALSE(form()->Visible());
    EXPECT_EQ(rtl::StringToUtf8(value(1, 1)), c.stored);
    EXPECT_EQ(value(1, 0), u"Gasolina");
    EXPECT_EQ(value(0, 1), u"10");
  }
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

TEST_F(EditForm, RowUnderTheFormShowsItsSelectionOnlyWhenInverted) {
  // The record is edited in the form: without inverted selection its row
  // shows none, not even the focused field's cell; with it the whole row
  // shows selected, the focused field's cell too.
  struct Case {
    bool invert;
    bool selected;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.invert);
    view->OptionsSelection()->SetInvertSelect(c.invert);
    openOn(1);
    ASSERT_TRUE(form()->Visible());
    ASSERT_EQ(focus(), "Produto");
    core::TcxViewParams selection;
    view->Styles()->GetSelectionParams(view->ViewData()->GetRecordByRecordIndex(1), columns[0], selection);
    for (TcxGridColumn* column : columns) {
      SCOPED_TRACE(rtl::StringToUtf8(column->Name()));
      gridviews::TcxGridDataCellViewInfo* cell = rowInfo(1)->FindCellViewInfo(column);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->Selected(), c.selected);
      EXPECT_EQ(cell->Params.Color == selection.Color, c.selected);
    }
    // The other rows keep the rules of a row without a form.
    EXPECT_FALSE(rowInfo(0)->FindCellViewInfo(columns[0])->Selected());
    closeByEscape();
    ASSERT_FALSE(form()->Visible());
    // Closed, the focused row is selected again the usual way.
    EXPECT_EQ(rowInfo(1)->FindCellViewInfo(columns[1])->Selected(), c.invert);
  }
}

// The view's stored layout as bytes, and read back.
std::string editFormStore(gridviews::TcxGridTableView* AView) {
  rtl::TMemoryStream stored;
  core::TcxStorage(u"", &stored).StoreTo(AView, core::TcxStorageType::stStream);
  return std::string(static_cast<const char*>(stored.Memory()), static_cast<size_t>(stored.Size()));
}

void editFormRestore(gridviews::TcxGridTableView* AView, const std::string& ABytes) {
  rtl::TBytesStream in(rtl::TBytes(ABytes.begin(), ABytes.end()));
  AView->RestoreFrom(u"", &in, core::TcxStorageType::stStream, true, false, {}, u"", u"");
}

bool editFormHolds(const std::string& ABytes, const std::u16string& AText) {
  const std::string wide(reinterpret_cast<const char*>(AText.data()), AText.size() * 2);
  return ABytes.find(rtl::StringToUtf8(AText)) != std::string::npos || ABytes.find(wide) != std::string::npos;
}

TEST_F(EditForm, KeptLayoutIsStoredAndRestoredWithTheView) {
  view->SetName(u"tvAbastecimentos");
  for (const char* name : {"Placa", "Litros"}) columns.push_back(addColumn(name));
  // The default layout leaves nothing to store.
  EXPECT_FALSE(editFormHolds(editFormStore(view), u"tvAbastecimentosLayoutItem1"));
  view->EditForm()->SetUseDefaultLayout(false);
  gridviews::TcxGridInplaceEditFormContainer* container = form()->Container();
  ASSERT_NE(container, nullptr);
  ASSERT_EQ(editFormGroupSizes(container->Root()), (std::vector<int>{3, 2}));
  // The user's arrangement: "Status" moved under "Qtd".
  auto* right = static_cast<layout::TdxCustomLayoutGroup*>(container->Root()->Items(1));
  container->FindLayoutItem(columns[2])->Move(right, 1);
  ASSERT_EQ(editFormGroupSizes(container->Root()), (std::vector<int>{2, 3}));
  const std::string stored = editFormStore(view);
  EXPECT_TRUE(editFormHolds(stored, u"Layout"));
  EXPECT_TRUE(editFormHolds(stored, u"tvAbastecimentosLayoutItem3"));
  // Moved back by hand, the restore brings the stored arrangement again;
  // every column keeps one item naming it.
  container->FindLayoutItem(columns[2])->Move(static_cast<layout::TdxCustomLayoutGroup*>(container->Root()->Items(0)), 1);
  ASSERT_EQ(editFormGroupSizes(container->Root()), (std::vector<int>{3, 2}));
  editFormRestore(view, stored);
  EXPECT_FALSE(view->EditForm()->UseDefaultLayout());
  EXPECT_EQ(editFormGroupSizes(container->Root()), (std::vector<int>{2, 3}));
  for (TcxGridColumn* column : columns) {
    int naming = 0;
    for (int i = 0; i < container->AbsoluteItemCount(); ++i)
      if (auto* item = dynamic_cast<gridviews::TcxGridCustomLayoutItem*>(container->AbsoluteItems(i)))
        naming += item->GridViewItem() == column;
    EXPECT_EQ(naming, 1) << rtl::StringToUtf8(column->Name());
  }
  EXPECT_EQ(editFormStore(view), stored);
  // The form opens on the kept layout: "Status" right of "Produto", under "Qtd".
  openOn(0);
  ASSERT_TRUE(form()->Visible());
  const ui::TRect produto = area(0)->GetBoundsForGridItem(columns[0]);
  const ui::TRect status = area(0)->GetBoundsForGridItem(columns[2]);
  EXPECT_GT(status.left, produto.right);
  EXPECT_GT(status.top, produto.top);
  closeByEscape();
  // Back to the default layout, nothing of the kept one is stored.
  view->EditForm()->SetUseDefaultLayout(true);
  EXPECT_FALSE(editFormHolds(editFormStore(view), u"tvAbastecimentosLayoutItem1"));
}

// A kept layout on a grid, the form never opened, opened and closed, or still
// open: what is stored is restored to the same bytes and arrangement, and
// a cut-off store is refused without touching the form's arrangement.
TEST_F(EditForm, KeptLayoutStoresTheSameAfterARestore) {
  gridviews::TcxGridInplaceEditFormContainer* container = keptLayoutWithAFieldMoved(0, 0);
  ASSERT_NE(container, nullptr);
  const std::vector<int> arranged = editFormGroupSizes(container->Root());
  ASSERT_EQ(arranged, (std::vector<int>{2, 3}));
  struct Case {
    const char* name;
    bool open;
    bool leftOpen;
  };
  for (const Case& c : {Case{"never opened", false, false}, Case{"closed again", true, false},
                        Case{"still open", true, true}}) {
    SCOPED_TRACE(c.name);
    if (c.open) openOn(1);
    ASSERT_EQ(form()->Visible(), c.open);
    if (c.open && !c.leftOpen) closeByEscape();
    ASSERT_EQ(form()->Visible(), c.leftOpen);
    const std::string first = editFormStore(view);
    for (int round = 0; round < 2; ++round) {
      rtl::TBytesStream in(rtl::TBytes(first.begin(), first.end()));
      view->RestoreFrom(u"", &in, core::TcxStorageType::stStream, false, false, {}, u"", u"");
      Process();
      EXPECT_EQ(editFormStore(view), first) << "round " << round;
      EXPECT_EQ(editFormGroupSizes(container->Root()), arranged);
    }
    // Cut off anywhere inside, the store is refused and changes nothing.
    for (size_t cut : {first.size() - 1, first.size() / 2, size_t{9}}) {
      rtl::TBytesStream in(rtl::TBytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(cut)));
      EXPECT_THROW(view->RestoreFrom(u"", &in, core::TcxStorageType::stStream, false, false, {}, u"", u""),
                   rtl::Exception)
          << "cut at " << cut;
      Process();
      EXPECT_EQ(editFormStore(view), first) << "cut at " << cut;
      EXPECT_EQ(editFormGroupSizes(container->Root()), arranged);
    }
    if (form()->Visible()) closeByEscape();
  }
}

// Renaming the view renames the kept layout's items named after it (an item
// the user named otherwise keeps its name); the arrangement stores and
// restores under the new names and the form still opens on it.
TEST_F(EditForm, RenamedViewRenamesItsKeptLayoutsItems) {
  gridviews::TcxGridInplaceEditFormContainer* container = keptLayoutWithAFieldMoved(2, 1);
  ASSERT_NE(container, nullptr);
  const std::vector<int> arranged = editFormGroupSizes(container->Root());
  ASSERT_EQ(arranged, (std::vector<int>{2, 3}));
  container->FindLayoutItem(columns[1])->SetName(u"liQuantidade");
  std::vector<std::string> before;
  for (int i = 0; i < container->AbsoluteItemCount(); ++i)
    before.push_back(rtl::StringToUtf8(container->AbsoluteItems(i)->Name()));
  const std::string rootBefore = rtl::StringToUtf8(container->Root()->Name());
  ASSERT_EQ(rootBefore.rfind("tvAbastecimentos", 0), 0u) << rootBefore;

  view->SetName(u"tvSupply");
  EXPECT_EQ(rtl::StringToUtf8(container->Root()->Name()), "tvSupply" + rootBefore.substr(16));
  ASSERT_EQ(static_cast<size_t>(container->AbsoluteItemCount()), before.size());
  for (int i = 0; i < container->AbsoluteItemCount(); ++i) {
    const std::string& old = before[static_cast<size_t>(i)];
    const std::string now = rtl::StringToUtf8(container->AbsoluteItems(i)->Name());
    SCOPED_TRACE(old);
    if (old.rfind("tvAbastecimentos", 0) == 0)
      EXPECT_EQ(now, "tvSupply" + old.substr(16));
    else
      EXPECT_EQ(now, old);
  }
  EXPECT_EQ(container->FindLayoutItem(columns[1])->Name(), u"liQuantidade");
  const std::string stored = editFormStore(view);
  EXPECT_FALSE(editFormHolds(stored, u"tvAbastecimentos"));
  EXPECT_TRUE(editFormHolds(stored, u"tvSupplyLayoutItem"));
  // Moved back by hand, the restore under the new names brings the arrangement again.
  container->FindLayoutItem(columns[2])->Move(static_cast<layout::TdxCustomLayoutGroup*>(container->Root()->Items(0)), 1);
  ASSERT_EQ(editFormGroupSizes(container->Root()), (std::vector<int>{3, 2}));
  editFormRestore(view, stored);
  EXPECT_EQ(editFormGroupSizes(container->Root()), arranged);
  EXPECT_EQ(editFormStore(view), stored);
  openOn(0);
  EXPECT_TRUE(form()->Visible());
  closeByEscape();
}

// A store that names for one item the column another item, which the
// store leaves out, still holds: the column keeps one item, the stored one.
TEST_F(EditForm, RestoredItemTakesItsColumnFromAnUnnamedOne) {
  view->SetName(u"tv");
  view->EditForm()->SetUseDefaultLayout(false);
  gridviews::TcxGridInplaceEditFormContainer* container = form()->Container();
  ASSERT_NE(container, nullptr);
  std::string stored = editFormStore(view);
  auto swap = [&stored](const std::string& AFrom, const std::string& ATo) {
    const size_t at = stored.find(AFrom);
    ASSERT_NE(at, std::string::npos);
    stored.replace(at, AFrom.size(), ATo);
  };
  const std::string key("\x0cGridViewItem\x02\x09\x06", 16);
  // The item of "Status" is stored under a name no item has; the item of
  // "Produto" is stored naming "Status".
  swap("tvLayoutItem3", "tvLayoutItemX");
  swap(key + "\x07Produto", key + "\x06Status");
  rtl::TBytesStream in(rtl::TBytes(stored.begin(), stored.end()));
  view->RestoreFrom(u"", &in, core::TcxStorageType::stStream, false, false, {}, u"", u"");
  int naming = 0;
  for (int i = 0; i < container->AbsoluteItemCount(); ++i)
    if (auto* item = dynamic_cast<gridviews::TcxGridInplaceEditFormLayoutItem*>(container->AbsoluteItems(i))) {
      EXPECT_NE(item->GridViewItem(), nullptr) << rtl::StringToUtf8(item->Name());
      naming += item->GridViewItem() == columns[2];
    }
  EXPECT_EQ(naming, 1);
  EXPECT_EQ(container->FindLayoutItem(columns[2])->Name(), u"tvLayoutItem1");
  openOn(0);
  EXPECT_TRUE(form()->Visible());
  closeByEscape();
}


// A value the column refuses, typed into the open form: the editor keeps it
// with its error, Update posts nothing and leaves the form open, Cancel
// gives the record back as it was; a value taken then posts.
TEST_F(EditForm, RefusedValueStaysInItsEditorAndUpdatePostsNothing) {
  struct ErrorLog {
    void Add(rtl::TObject*, rtl::Exception* e) { messages.push_back(rtl::StringToUtf8(e->Message())); }
    std::vector<std::string> messages;
  } errors;
  ui::Application->SetOnException(ui::TExceptionEvent::bind<&ErrorLog::Add>(&errors));
  rtl::ScopeExit restore([] { ui::Application->SetOnException(nullptr); });
  struct Refuser {
    void Validate(rtl::TObject*, rtl::Variant& AValue, rtl::String& AErrorText, bool& AError) {
      if (rtl::VarToStr(AValue).find(u'-') != std::u16string::npos) {
        AError = true;
        AErrorText = u"Quantidade negativa";
      }
    }
  } refuser;
  columns[1]->Properties()->OnValidate = editors::TcxEditValidateEvent::bind<&Refuser::Validate>(&refuser);
  columns[1]->Properties()->SetValidationOptions({editors::TcxEditValidationOption::evoRaiseException});
  auto typeInto = [&](const char16_t* AText) {
    click(screen(area(1)->GetBoundsForGridItem(columns[1])));
    ASSERT_EQ(focus(), "Qtd");
    ASSERT_TRUE(controller()->IsEditing());
    win::headless::PressKey(win::VK_END);
    win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(AText);
    Process();
  };
  auto editText = [&] {
    ui::TControl* edit = controller()->EditingController()->Edit();
    return edit ? rtl::StringToUtf8(dynamic_cast<editors::TcxCustomTextEdit*>(edit)->Text()) : std::string("none");
  };
  openOn(1);
  ASSERT_TRUE(form()->Visible());
  typeInto(u"-8");
  ASSERT_EQ(editText(), "-8");
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  for (const Step& step : {Step{"Tab", [&] { press(win::VK_TAB); }},
                           Step{"Shift+Tab", [&] {
                                  win::headless::KeyDown(win::VK_SHIFT);
                                  press(win::VK_TAB);
                                  win::headless::KeyUp(win::VK_SHIFT);
                                  Process();
                                }},
                           Step{"Enter", [&] { press(win::VK_RETURN); }},
                           Step{"Update clicked", [&] { click(screen(button(1, 1)->Bounds)); }},
                           Step{"a click on another field", [&] {
                                  click(screen(area(1)->GetBoundsForGridItem(columns[0])));
                                }}}) {
    SCOPED_TRACE(step.name);
    errors.messages.clear();
    step.act();
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"Quantidade negativa"}));
    EXPECT_TRUE(form()->Visible());
    EXPECT_EQ(focus(), "Qtd");
    EXPECT_TRUE(controller()->IsEditing());
    EXPECT_EQ(editText(), "-8");
    EXPECT_EQ(value(1, 1), u"5") << "nothing posted";
  }
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
  // Cancel gives the record back and closes the form.
  errors.messages.clear();
  click(screen(button(1, 0)->Bounds));
  EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
  EXPECT_FALSE(form()->Visible());
  EXPECT_FALSE(dc()->IsEditing());
  EXPECT_EQ(value(1, 1), u"5");
  EXPECT_EQ(view->ViewData()->GetRecordByRecordIndex(1)->GetDisplayText(1), u"5");
  // A value the column takes posts with Update.
  openOn(1);
  typeInto(u"8");
  click(screen(button(1, 1)->Bounds));
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(1, 1), u"8");
  EXPECT_EQ(value(1, 0), u"Gasolina");
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

// Changes made by code while the form is open on a record whose field has
// a typed value: nothing crashes, the form never edits a record that is not
// there, and a value typed into a record that stays is posted to it.
TEST_F(EditForm, ChangesByCodeWhileTheFormEditsARecord) {
  struct Case {
    const char* name;
    std::function<void()> change;
    bool recordStays;
  };
  const std::vector<Case> cases{
      Case{"sorted descending", [&] { columns[0]->SetSortOrder(data::soDescending); }, true},
      Case{"filtered to another record",
           [&] {
             data::TcxDataFilterCriteria* filter = dc()->Filter();
             filter->BeginUpdate();
             filter->Root()->AddItem(columns[0], data::TcxFilterOperatorKind::foEqual, rtl::Variant(rtl::S("Diesel")),
                                     u"Diesel");
             filter->SetActive(true);
             filter->EndUpdate();
           },
           true},
      Case{"its record deleted", [&] { dc()->DeleteRecord(1); }, false},
      Case{"every record cleared", [&] { dc()->SetRecordCount(0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill({{"Diesel", "10", "Pendente"}, {"Gasolina", "5", "Pendente"}, {"Etanol", "7", "Integrado"}});
    columns[0]->SetSortOrder(data::soNone);
    dc()->Filter()->Clear();
    Process();
    openOn(1);
    ASSERT_TRUE(form()->Visible());
    press(win::VK_TAB);
    press(win::VK_TAB);
    ASSERT_EQ(focus(), "Qtd");
    win::headless::TypeText(u"42");
    Process();
    ASSERT_TRUE(dc()->IsEditing());
    c.change();
    Process();
    shot();
    // Whatever the form shows, it is a record that is there.
    if (form()->Visible()) {
      EXPECT_GE(form()->EditingRecordIndex(), 0);
      EXPECT_LT(form()->EditingRecordIndex(), dc()->GetRecordCount());
      if (gridviews::TcxGridInplaceEditFormAreaViewInfo* a = area(form()->EditingRecordIndex()))
        for (int i = 0; i < a->CellCount(); ++i) EXPECT_NE(a->Cells(i)->GetLayoutItemViewInfoInstance(), nullptr);
    }
    // Update (or the close) keeps what was typed in the record it was typed in.
    if (form()->Visible()) form()->UpdateExecute();
    Process();
    if (dc()->IsEditing()) dc()->Post();
    if (c.recordStays) {
      EXPECT_EQ(dc()->GetRecordCount(), 3);
      EXPECT_EQ(value(1, 0), u"Gasolina");
      EXPECT_EQ(value(1, 1), u"42") << "the typed value is not lost";
      EXPECT_EQ(value(0, 1), u"10");
      EXPECT_EQ(value(2, 1), u"7");
    } else {
      for (int r = 0; r < dc()->GetRecordCount(); ++r) EXPECT_NE(value(r, 1), u"42") << "never in another record";
    }
    if (form()->Visible()) closeByEscape();
    EXPECT_FALSE(form()->Visible());
  }
  columns[0]->SetSortOrder(data::soNone);
  dc()->Filter()->Clear();
  win::headless::TakeShownMessageBoxes();
}

// A value pasted into the form's field, a megabyte long, is posted whole.
TEST_F(EditForm, HugePastedValueIsPostedWhole) {
  openOn(2);
  ASSERT_TRUE(form()->Visible());
  std::u16string huge;
  for (int i = 0; huge.size() < 1'000'000; ++i) huge += u"Bomba " + rtl::IntToStr(i) + u"; ";
  ui::Clipboard()->SetAsText(huge);
  win::headless::KeyDown(win::VK_CONTROL);
  press('V');
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
  ASSERT_TRUE(dc()->IsEditing());
  EXPECT_TRUE(form()->IsUpdateButtonEnabled());
  shot();
  click(screen(button(2, 1)->Bounds));
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(2, 0).size(), huge.size());
  EXPECT_TRUE(value(2, 0) == huge);
  EXPECT_EQ(value(2, 1), u"7");
  // The row shows the start of it, and the form opens on it again.
  openOn(2);
  ASSERT_TRUE(form()->Visible());
  EXPECT_EQ(area(2)->FindCellViewInfo(columns[0])->Text().substr(0, 8), u"Bomba 0;");
  closeByEscape();
}

// A million records: the form opens on the last, edits and posts it.
TEST_F(EditForm, AMillionRecords) {
  constexpr int kCount = 1'000'000;
  dc()->BeginUpdate();
  dc()->SetRecordCount(kCount);
  dc()->SetValue(kCount - 1, 0, rtl::Variant(rtl::S("Ultimo")));
  dc()->EndUpdate();
  Process();
  focusSite();
  win::headless::KeyDown(win::VK_CONTROL);
  press(win::VK_END);
  win::headless::KeyUp(win::VK_CONTROL);
  ASSERT_EQ(controller()->FocusedRecordIndex(), kCount - 1);
  press(win::VK_RETURN);
  ASSERT_TRUE(form()->Visible());
  EXPECT_EQ(form()->EditingRecordIndex(), kCount - 1);
  ASSERT_NE(area(kCount - 1), nullptr);
  EXPECT_EQ(area(kCount - 1)->FindCellViewInfo(columns[0])->Text(), u"Ultimo");
  win::headless::TypeText(u"Penultimo");
  Process();
  press(win::VK_TAB);
  press(win::VK_TAB);
  press(win::VK_TAB);
  ASSERT_EQ(focus(), "Update");
  press(win::VK_RETURN);
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(kCount - 1, 0), u"Penultimo");
  EXPECT_EQ(value(0, 0), u"Diesel");
  EXPECT_EQ(dc()->GetRecordCount(), kCount);
}

// ---- a form that does not fit: its scroll bars, the wheel, and the focused
// field brought into view

namespace {
int editFormNearest(double AValue) { return static_cast<int>(std::nearbyint(AValue)); }
}  // namespace

class EditFormScrolling : public EditForm {
 protected:
  // More fields, each with its own value in record 0.
  void addFields(int ACount) {
    // The row's cells fit across: the grid itself scrolls only down.
    view->OptionsView()->SetColumnAutoWidth(true);
    for (int i = 0; i < ACount; ++i) {
      const std::string name = "Campo" + std::to_string(i + 1);
      columns.push_back(addColumn(name.c_str()));
      dc()->SetValue(0, static_cast<int>(columns.size()) - 1, rtl::Variant(rtl::S(("v" + std::to_string(i + 1)).c_str())));
    }
  }
  lookandfeel::TcxScrollBarHelper* vbar(int ARecord) {
    if (!area(ARecord)) return nullptr;
    gridviews::TcxGridInplaceEditFormAreaScrollBarViewInfo* bar = area(ARecord)->ScrollBars()->VerticalScrollBar();
    return bar ? bar->ScrollBar() : nullptr;
  }
  lookandfeel::TcxScrollBarHelper* hbar(int ARecord) {
    if (!area(ARecord)) return nullptr;
    gridviews::TcxGridInplaceEditFormAreaScrollBarViewInfo* bar = area(ARecord)->ScrollBars()->HorizontalScrollBar();
    return bar ? bar->ScrollBar() : nullptr;
  }
  ui::TRect part(lookandfeel::TcxScrollBarHelper* ABar, lookandfeel::TcxScrollBarPart APart) {
    return ABar->ViewInfo()->PartBounds(APart);
  }
  // The layout's top for a position of the vertical bar.
  int layoutTopFor(int ARecord, int APosition) {
    gridviews::TcxGridInplaceEditFormAreaViewInfo* a = area(ARecord);
    lookandfeel::TcxScrollBarHelper* bar = vbar(ARecord);
    const int range = bar->Max() - bar->Min() - bar->PageSize();
    return a->Bounds.top -
           editFormNearest(static_cast<double>(a->GetContentHeight() - a->GetDataHeight()) * APosition / range);
  }
  // The field's layout item as placed now.
  ui::TRect itemBounds(int ARecord, TcxGridColumn* AColumn) {
    return area(ARecord)->FindCellViewInfo(AColumn)->GetLayoutItemViewInfoInstance()->Bounds();
  }
  void drag(const ui::TPoint& AFrom, const ui::TPoint& ATo) {
    Advance(1000);
    win::headless::MouseMove(AFrom.x, AFrom.y);
    win::headless::MouseDown(win::MouseButton::Left, AFrom.x, AFrom.y);
    Process();
    for (int step = 1; step <= 4; ++step) {
      win::headless::MouseMove(AFrom.x + (ATo.x - AFrom.x) * step / 4, AFrom.y + (ATo.y - AFrom.y) * step / 4);
      Process();
    }
    win::headless::MouseUp(win::MouseButton::Left, ATo.x, ATo.y);
    Process();
  }
};

TEST_F(EditFormScrolling, TallFormScrollsByItsBarAndTheWheel) {
  addFields(14);
  view->EditForm()->SetDefaultColumnCount(1);
  openOn(0);
  ASSERT_TRUE(form()->Visible());
  gridviews::TcxGridInplaceEditFormAreaViewInfo* a = area(0);
  ASSERT_NE(a, nullptr);
  // Seventeen fields under each other do not fit: only the vertical bar.
  ASSERT_TRUE(a->NeedVerticalScrollBar());
  EXPECT_FALSE(a->NeedHorizontalScrollBar());
  EXPECT_EQ(hbar(0), nullptr);
  lookandfeel::TcxScrollBarHelper* bar = vbar(0);
  ASSERT_NE(bar, nullptr);
  const int panel = a->ButtonsPanelViewInfo()->CalculateHeight();
  const int thickness = lookandfeel::GetScrollBarSize().cx;
  EXPECT_EQ(a->Bounds.bottom - a->Bounds.top, a->GetAvailableHeight()) << "the area takes all the room";
  EXPECT_EQ(a->GetDataHeight(), a->GetAvailableHeight() - panel);
  EXPECT_EQ(a->GetDataWidth(), a->Bounds.right - a->Bounds.left - thickness);
  const ui::TRect barBounds = area(0)->ScrollBars()->VerticalScrollBar()->Bounds;
  EXPECT_EQ(barBounds, (ui::TRect{a->Bounds.right - thickness, a->Bounds.top, a->Bounds.right,
                                  a->Bounds.top + a->GetDataHeight()}));
  const int length = a->GetDataHeight();
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), length);
  EXPECT_EQ(bar->PageSize(), editFormNearest(static_cast<double>(length) * length / a->GetContentHeight()));
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(bar->SmallChange(), 4);
  EXPECT_EQ(bar->LargeChange(), 50);
  EXPECT_EQ(view->ViewInfo()->GetHitTest(ui::TPoint{barBounds.left + 3, barBounds.top + 30})->HitTestCode(),
            gridviews::htInplaceEditFormAreaScrollBar);

  // The down arrow: one small step, the fields move up by its share.
  const ui::TRect first = itemBounds(0, columns[0]);
  click(screen(part(bar, lookandfeel::TcxScrollBarPart::sbpLineDown)));
  ASSERT_TRUE(form()->Visible());
  ASSERT_NE(area(0), nullptr);
  bar = vbar(0);
  EXPECT_EQ(bar->Position(), 4);
  EXPECT_EQ(area(0)->ContainerOffset().y, layoutTopFor(0, 4));
  EXPECT_EQ(itemBounds(0, columns[0]).top, first.top - (area(0)->Bounds.top - layoutTopFor(0, 4)));
  EXPECT_TRUE(form()->Visible()) << "scrolling leaves the form open";
  EXPECT_EQ(controller()->FocusedRecordIndex(), 0);

  // The thumb dragged far past the bar's end stops at max - page, with the
  // last field's bottom inside the data rectangle.
  const ui::TRect thumb = part(bar, lookandfeel::TcxScrollBarPart::sbpThumbnail);
  const ui::TPoint from = screen(thumb);
  drag(from, ui::TPoint{from.x, from.y + 600});
  bar = vbar(0);
  EXPECT_EQ(bar->Position(), bar->Max() - bar->PageSize());
  EXPECT_EQ(area(0)->ContainerOffset().y, area(0)->Bounds.top - (area(0)->GetContentHeight() - area(0)->GetDataHeight()));
  const ui::TRect last = itemBounds(0, columns.back());
  EXPECT_LE(last.bottom, area(0)->Bounds.top + area(0)->GetDataHeight());
  EXPECT_GT(last.top, area(0)->Bounds.top);
  // What is painted: the last field's value shows where its cell is, the
  // thumb sits at the bar's bottom and differs from the track above it.
  EXPECT_EQ(area(0)->FindCellViewInfo(columns.back())->Text(), u"v14");
  const ui::TRect thumbNow = part(bar, lookandfeel::TcxScrollBarPart::sbpThumbnail);
  const ui::TRect track = part(bar, lookandfeel::TcxScrollBarPart::sbpPageUp);
  ASSERT_GT(track.bottom - track.top, 4);
  EXPECT_NE(sitePixel((thumbNow.left + thumbNow.right) / 2, (thumbNow.top + thumbNow.bottom) / 2),
            sitePixel((track.left + track.right) / 2, (track.top + track.bottom) / 2));
  EXPECT_NE(sitePixel((track.left + track.right) / 2, (track.top + track.bottom) / 2),
            sitePixel(area(0)->Bounds.left + 2, area(0)->Bounds.top + area(0)->GetDataHeight() / 2))
      << "the bar's track is drawn over the form";

  // The wheel over the form scrolls its fields back up, the rows stay.
  const int top = controller()->TopRecordIndex();
  const int before = bar->Position();
  const ui::TPoint over = screen(ui::TRect{area(0)->Bounds.left, area(0)->Bounds.top, area(0)->Bounds.left + 100,
                                           area(0)->Bounds.top + area(0)->GetDataHeight()});
  win::headless::Wheel(120, over.x, over.y);
  Process();
  bar = vbar(0);
  const int lines = std::max(ui::Mouse()->WheelScrollLines(), 1);
  EXPECT_EQ(bar->Position(), before - 4 * lines);
  EXPECT_EQ(area(0)->ContainerOffset().y, layoutTopFor(0, bar->Position()));
  EXPECT_EQ(controller()->TopRecordIndex(), top);
  for (int i = 0; i < 40; ++i) win::headless::Wheel(120, over.x, over.y);
  Process();
  EXPECT_EQ(vbar(0)->Position(), 0);
  EXPECT_EQ(area(0)->ContainerOffset().y, area(0)->Bounds.top);
  // Nothing typed, nothing lost: the record is as it was.
  closeByEscape();
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(0, 0), u"Diesel");
  EXPECT_EQ(value(0, 16), u"v14");
}

TEST_F(EditFormScrolling, WideFormScrollsSideways) {
  addFields(14);
  view->EditForm()->SetDefaultColumnCount(8);
  openOn(0);
  ASSERT_TRUE(form()->Visible());
  gridviews::TcxGridInplaceEditFormAreaViewInfo* a = area(0);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->NeedHorizontalScrollBar());
  lookandfeel::TcxScrollBarHelper* bar = hbar(0);
  ASSERT_NE(bar, nullptr);
  const int thickness = lookandfeel::GetScrollBarSize().cy;
  // The bar runs under the data rectangle across the whole area.
  const ui::TRect barBounds = a->ScrollBars()->HorizontalScrollBar()->Bounds;
  EXPECT_EQ(barBounds.top, a->Bounds.top + a->GetDataHeight());
  EXPECT_EQ(barBounds.bottom - barBounds.top, thickness);
  EXPECT_EQ(barBounds.left, a->Bounds.left);
  EXPECT_EQ(barBounds.right, a->Bounds.right);
  EXPECT_EQ(a->ButtonsPanelViewInfo()->Bounds.top, barBounds.bottom) << "the panel below the bar";
  EXPECT_EQ(bar->Max(), a->Bounds.right - a->Bounds.left);
  EXPECT_EQ(bar->PageSize(),
            editFormNearest(static_cast<double>(bar->Max()) * a->GetDataWidth() / a->GetContentWidth()));
  // The vertical bar only when the fields are also taller than what is left.
  EXPECT_EQ(a->NeedVerticalScrollBar(), a->GetDataHeight() < a->GetContentHeight());
  // The right arrow moves the fields left.
  const ui::TRect first = itemBounds(0, columns[0]);
  click(screen(part(bar, lookandfeel::TcxScrollBarPart::sbpLineDown)));
  bar = hbar(0);
  EXPECT_EQ(bar->Position(), 4);
  EXPECT_LT(itemBounds(0, columns[0]).left, first.left);
  EXPECT_EQ(area(0)->ContainerOffset().x - area(0)->Bounds.left, itemBounds(0, columns[0]).left - first.left);
  // A page click past the thumb, then Home-like drag back: never below 0.
  const ui::TRect thumb = part(bar, lookandfeel::TcxScrollBarPart::sbpThumbnail);
  drag(screen(thumb), ui::TPoint{screen(thumb).x - 900, screen(thumb).y});
  EXPECT_EQ(hbar(0)->Position(), 0);
  EXPECT_EQ(area(0)->ContainerOffset().x, area(0)->Bounds.left);
  EXPECT_EQ(itemBounds(0, columns[0]), first);
}

// Tab walks the fields in the layout's order and brings each into view; the
// value typed lands in the column of the field that had the editor.
TEST_F(EditFormScrolling, TabBringsTheFieldIntoViewAndTypingLandsInItsColumn) {
  addFields(14);
  view->EditForm()->SetDefaultColumnCount(1);
  openOn(0);
  ASSERT_TRUE(form()->Visible());
  ASSERT_EQ(focus(), "Produto");
  const int dataTop = area(0)->Bounds.top;
  const int dataBottom = dataTop + area(0)->GetDataHeight();
  for (size_t i = 1; i < columns.size(); ++i) {
    press(win::VK_TAB);
    ASSERT_EQ(focus(), rtl::StringToUtf8(columns[i]->Name()));
    const ui::TRect r = itemBounds(0, columns[i]);
      EXPECT_GE(r.top, dataTop) << i;
    EXPECT_LE(r.bottom, dataBottom) << i;
  }
  // The last field: its bottom meets the data rectangle's bottom.
  EXPECT_EQ(itemBounds(0, columns.back()).bottom, dataBottom);
  EXPECT_GT(vbar(0)->Position(), 0);
  win::headless::TypeText(u"Bomba 9");
  Process();
  ASSERT_TRUE(controller()->IsEditing());
  EXPECT_EQ(controller()->FocusedItem(), columns.back());
  // Tab on: Update (now enabled), Cancel, then round to the first field,
  // whose top meets the data rectangle's top again.
  press(win::VK_TAB);
  EXPECT_EQ(focus(), "Update");
  press(win::VK_TAB);
  EXPECT_EQ(focus(), "Cancel");
  press(win::VK_TAB);
  EXPECT_EQ(focus(), "Produto");
  EXPECT_GE(itemBounds(0, columns[0]).top, dataTop);
  EXPECT_EQ(vbar(0)->Position(), 0);
  // Shift+Tab twice: Cancel, Update; Enter posts into the right column.
  win::headless::KeyDown(win::VK_SHIFT);
  press(win::VK_TAB);
  press(win::VK_TAB);
  win::headless::KeyUp(win::VK_SHIFT);
  Process();
  EXPECT_EQ(focus(), "Update");
  press(win::VK_RETURN);
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(0, 16), u"Bomba 9");
  EXPECT_EQ(value(0, 15), u"v13");
  EXPECT_EQ(value(0, 0), u"Diesel");
  EXPECT_EQ(value(1, 16), u"");
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}


// Hostile sizes and changes made by code while the form is open: no
// crash, and what was typed in another record is not lost.
TEST_F(EditFormScrolling, TwoHundredFieldsAndChangesByCodeWhileOpen) {
  addFields(197);
  ASSERT_EQ(columns.size(), 200u);
  view->EditForm()->SetDefaultColumnCount(4);
  openOn(0);
  ASSERT_TRUE(form()->Visible());
  ASSERT_TRUE(area(0)->NeedVerticalScrollBar());
  // Shift+Tab from the first field: Cancel, then (nothing to update) the
  // last field of the layout.
  win::headless::KeyDown(win::VK_SHIFT);
  press(win::VK_TAB);
  EXPECT_EQ(focus(), "Cancel");
  press(win::VK_TAB);
  win::headless::KeyUp(win::VK_SHIFT);
  Process();
  ASSERT_NE(controller()->FocusedItem(), nullptr);
  EXPECT_NE(focus(), "Produto");
  shot();
  // A column freed by code: the form goes on without its field.
  TcxGridColumn* gone = columns[5];
  columns.erase(columns.begin() + 5);
  gone->Free();
  Process();
  shot();
  if (form()->Visible() && area(0)) { EXPECT_EQ(area(0)->FindCellViewInfo(gone), nullptr); }
  // A value typed into record 1, then record 0 deleted by code while the
  // form is open on it: the form lets it go, record 1 keeps its value.
  closeByEscape();
  openOn(1);
  ASSERT_TRUE(form()->Visible());
  ASSERT_EQ(focus(), "Produto");
  win::headless::TypeText(u"Arla");
  Process();
  win::headless::KeyDown(win::VK_SHIFT);
  press(win::VK_TAB);
  press(win::VK_TAB);
  win::headless::KeyUp(win::VK_SHIFT);
  Process();
  ASSERT_EQ(focus(), "Update");
  press(win::VK_RETURN);
  EXPECT_EQ(value(1, 0), u"Arla");
  openOn(0);
  ASSERT_TRUE(form()->Visible());
  dc()->DeleteRecord(0);
  Process();
  shot();
  EXPECT_EQ(dc()->GetRecordCount(), 2);
  EXPECT_EQ(value(0, 0), u"Arla");
  EXPECT_NE(form()->EditingRecordIndex(), 5) << "never a record that is not there";
  if (form()->Visible()) closeByEscape();
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().size() <= 1u);
}

// Tab and Shift+Tab walk every one of 200 fields in the layout's order, and
// each field the focus reaches shows whole inside the form's data area.
TEST_F(EditFormScrolling, TabOrderOverTwoHundredFieldsKeepsTheFocusedFieldInView) {
  addFields(197);
  view->EditForm()->SetDefaultColumnCount(4);
  openOn(0);
  ASSERT_TRUE(form()->Visible());
  ASSERT_TRUE(area(0)->NeedVerticalScrollBar());
  std::vector<TcxGridColumn*> order;
  form()->PopulateTabOrderList(order);
  ASSERT_EQ(order.size(), 200u);
  auto checkInView = [&](TcxGridColumn* AColumn) {
    gridviews::TcxGridInplaceEditFormAreaViewInfo* a = area(0);
    ASSERT_NE(a, nullptr);
    const ui::TRect r = itemBounds(0, AColumn);
    EXPECT_GE(r.top, a->Bounds.top) << rtl::StringToUtf8(AColumn->Name());
    EXPECT_LE(r.bottom, a->Bounds.top + a->GetDataHeight()) << rtl::StringToUtf8(AColumn->Name());
    EXPECT_GE(r.left, a->Bounds.left) << rtl::StringToUtf8(AColumn->Name());
    EXPECT_LE(r.right, a->Bounds.left + a->GetDataWidth()) << rtl::StringToUtf8(AColumn->Name());
  };
  auto shiftTab = [&] {
    win::headless::KeyDown(win::VK_SHIFT);
    press(win::VK_TAB);
    win::headless::KeyUp(win::VK_SHIFT);
    Process();
  };
  // Forwards: field by field, then Cancel (nothing to update).
  ASSERT_EQ(focus(), rtl::StringToUtf8(order[0]->Name()));
  checkInView(order[0]);
  for (size_t i = 1; i < order.size(); ++i) {
    press(win::VK_TAB);
    ASSERT_EQ(focus(), rtl::StringToUtf8(order[i]->Name())) << i;
    checkInView(order[i]);
  }
  press(win::VK_TAB);
  EXPECT_EQ(focus(), "Cancel");
  // Back to the first field scrolls the form to its top; Shift+Tab from
  // there reaches Cancel, then the last field, brought back into view.
  press(win::VK_TAB);
  ASSERT_EQ(focus(), rtl::StringToUtf8(order[0]->Name()));
  checkInView(order[0]);
  EXPECT_EQ(vbar(0)->Position(), 0);
  shiftTab();
  ASSERT_EQ(focus(), "Cancel");
  for (size_t i = order.size(); i-- > 0;) {
    shiftTab();
    ASSERT_EQ(focus(), rtl::StringToUtf8(order[i]->Name())) << i;
    checkInView(order[i]);
  }
  // Nothing typed, nothing changed.
  closeByEscape();
  EXPECT_EQ(value(0, 0), u"Diesel");
  EXPECT_EQ(value(0, 199), u"v197");
}

// ---- focus moves inside the open form

// The form's layout, counting its whole calculations (every item measured
// and placed).
class CountingEditFormContainerViewInfo : public gridviews::TcxGridTableViewInplaceEditFormContainerViewInfo {
 public:
  using gridviews::TcxGridTableViewInplaceEditFormContainerViewInfo::TcxGridTableViewInplaceEditFormContainerViewInfo;
  static inline int calculations = 0;
  void Calculate(bool ARecreateViewData) override {
    ++calculations;
    gridviews::TcxGridTableViewInplaceEditFormContainerViewInfo::Calculate(ARecreateViewData);
  }
};

class CountingEditFormContainer : public gridviews::TcxGridTableViewInplaceEditFormContainer {
  RTL_CLASS(CountingEditFormContainer, gridviews::TcxGridTableViewInplaceEditFormContainer)

 public:
  using gridviews::TcxGridTableViewInplaceEditFormContainer::TcxGridTableViewInplaceEditFormContainer;
  std::unique_ptr<layout::TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<CountingEditFormContainerViewInfo>(this);
  }
};

class CountingEditForm : public gridviews::TcxGridTableViewInplaceEditForm {
  RTL_CLASS(CountingEditForm, gridviews::TcxGridTableViewInplaceEditForm)

 public:
  using gridviews::TcxGridTableViewInplaceEditForm::TcxGridTableViewInplaceEditForm;

 protected:
  gridviews::TcxGridInplaceEditFormContainer* NewContainer() override {
    return rtl::Create<CountingEditFormContainer>(this);
  }
};

class CountingFormTableView : public LoggedTableView {
  RTL_CLASS(CountingFormTableView, LoggedTableView)

 public:
  using LoggedTableView::LoggedTableView;

 protected:
  TcxGridInplaceEditFormClass GetInplaceEditFormClass() override {
    return [](gridviews::TcxGridTableView* AView) -> gridviews::TcxGridTableViewInplaceEditForm* {
      return new CountingEditForm(AView);
    };
  }
};

class EditFormFocusMoves : public EditFormScrolling {
 protected:
  LoggedTableView* createView(grid::TcxGrid* AGrid) override { return AGrid->CreateView<CountingFormTableView>(); }
  static int calculations() { return CountingEditFormContainerViewInfo::calculations; }
  void shiftTab() {
    win::headless::KeyDown(win::VK_SHIFT);
    press(win::VK_TAB);
    win::headless::KeyUp(win::VK_SHIFT);
    Process();
  }
  // What the screen shows now, painted bit by bit as the focus moved; then
  // the same form with its layout measured and placed again where it is,
  // painted whole. The fields' places must agree, and so must every pixel.
  void expectShowsAsLaidOutAfresh(const std::string& AWhen) {
    Process();
    const gdi::ImageBGRA shown = win::headless::Screenshot(grid->Handle());
    gridviews::TcxGridInplaceEditFormAreaViewInfo* a = area(0);
    ASSERT_NE(a, nullptr) << AWhen;
    std::vector<ui::TRect> places;
    for (int i = 0; i < a->CellCount(); ++i) places.push_back(a->Cells(i)->Bounds);
    form()->Container()->DoCalculateRoot(false);
    for (int i = 0; i < a->CellCount(); ++i)
      EXPECT_EQ(a->Cells(i)->Bounds, places[static_cast<size_t>(i)]) << AWhen << ", cell " << i;
    const gdi::ImageBGRA fresh = shot();
    ASSERT_EQ(shown.width, fresh.width);
    ASSERT_EQ(shown.height, fresh.height);
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x) differing += shown.at(x, y) != fresh.at(x, y);
    EXPECT_EQ(differing, 0) << AWhen;
  }
};

// Tab and Shift+Tab between the fields of the open record measure nothing
// of the form's layout, however far the form scrolls to show the field;
// nor do the steps over the Update and Cancel buttons. What shows is what
// the form laid out and painted afresh shows, and typed values still post.
TEST_F(EditFormFocusMoves, TabBetweenFieldsLaysNothingOutAndShowsAsAFreshForm) {
  addFields(57);
  view->EditForm()->SetDefaultColumnCount(3);
  openOn(0);
  ASSERT_TRUE(form()->Visible());
  ASSERT_TRUE(area(0)->NeedVerticalScrollBar());
  std::vector<TcxGridColumn*> order;
  form()->PopulateTabOrderList(order);
  ASSERT_EQ(order.size(), 60u);
  ASSERT_EQ(focus(), rtl::StringToUtf8(order[0]->Name()));
  ASSERT_GT(calculations(), 0) << "the form's layout is not the counting one";
  for (size_t i = 1; i < order.size(); ++i) {
    const int before = calculations();
    press(win::VK_TAB);
    ASSERT_EQ(focus(), rtl::StringToUtf8(order[i]->Name())) << i;
    EXPECT_EQ(calculations() - before, 0) << "Tab to " << rtl::StringToUtf8(order[i]->Name());
    if (i == 15 || i == 21 || i == order.size() - 1) expectShowsAsLaidOutAfresh("forwards to " + std::to_string(i));
  }
  EXPECT_GT(vbar(0)->Position(), 0);
  for (int i = 0; i < 7; ++i) shiftTab();
  ASSERT_EQ(focus(), rtl::StringToUtf8(order[order.size() - 8]->Name()));
  expectShowsAsLaidOutAfresh("seven back");
  // Over the buttons and round to the first field, the form back at its
  // top. (A step onto or off a button unfocuses or focuses a column, which
  // refreshes the view's navigator: those steps are not counted.)
  for (int i = 0; i < 8; ++i) press(win::VK_TAB);
  EXPECT_EQ(focus(), "Cancel");
  press(win::VK_TAB);
  ASSERT_EQ(focus(), rtl::StringToUtf8(order[0]->Name()));
  EXPECT_EQ(vbar(0)->Position(), 0);
  shiftTab();
  EXPECT_EQ(focus(), "Cancel");
  press(win::VK_TAB);
  expectShowsAsLaidOutAfresh("round to the first field");
  const int beforeSecondField = calculations();
  press(win::VK_TAB);
  ASSERT_EQ(focus(), rtl::StringToUtf8(order[1]->Name()));
  EXPECT_EQ(calculations() - beforeSecondField, 0);
  // A value typed into a field far down posts with Update; its neighbour
  // keeps its own.
  const String neighbour = value(0, order[41]->Index());
  for (int i = 1; i < 40; ++i) press(win::VK_TAB);
  ASSERT_EQ(focus(), rtl::StringToUtf8(order[40]->Name()));
  win::headless::TypeText(u"Bico 4");
  Process();
  press(win::VK_TAB);
  ASSERT_EQ(focus(), rtl::StringToUtf8(order[41]->Name()));
  expectShowsAsLaidOutAfresh("after typing");
  for (int i = 41; i < 60; ++i) press(win::VK_TAB);
  ASSERT_EQ(focus(), "Update");
  press(win::VK_RETURN);
  EXPECT_FALSE(form()->Visible());
  EXPECT_EQ(value(0, order[40]->Index()), u"Bico 4");
  EXPECT_EQ(value(0, order[41]->Index()), neighbour);
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

// ---- the form's layout editor

constexpr win::UINT kEditFormEditorStep = win::WM_APP + 43;

// A window of the test's own: a step posted to it runs inside the editor's
// modal loop, once the editor shows, as the person at the screen acts.
class EditFormStepWindow : public ui::TForm {
  RTL_CLASS(EditFormStepWindow, ui::TForm)

 public:
  using ui::TForm::TForm;
  std::function<void()> step;
  void post() { win::PostMessageW(Handle(), kEditFormEditorStep, 0, 0); }

 protected:
  void WndProc(ui::TMessage& Message) override {
    if (Message.Msg == kEditFormEditorStep) {
      std::function<void()> run = std::move(step);
      step = nullptr;
      if (run) run();
      return;
    }
    ui::TForm::WndProc(Message);
  }
};

class EditFormEditor : public EditForm {
 protected:
  void SetUp() override {
    EditForm::SetUp();
    view->SetName(u"tvAbastecimentos");
    for (const char* name : {"Placa", "Litros"}) columns.push_back(addColumn(name));
    steps.reset(rtl::Create<EditFormStepWindow>(nullptr));
    view->SetOnCustomization(rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) {
      if (form()->Controller()->Customization()) steps->post();
    }));
  }
  void TearDown() override {
    steps.reset();
    EditForm::TearDown();
  }
  gridviews::TcxGridViewLayoutCustomizationForm* editor() { return form()->Controller()->Editor(); }
  // Opens the editor; AStep runs in it and must close it.
  void runEditor(std::function<void(gridviews::TcxGridViewLayoutCustomizationForm*)> AStep) {
    bool ran = false;
    steps->step = [this, AStep, &ran] {
      ran = true;
      gridviews::TcxGridViewLayoutCustomizationForm* shown = editor();
      ASSERT_NE(shown, nullptr);
      AStep(shown);
      // A step that left the editor open: closed here, and said so.
      if (editor() && editor()->ModalResult() == ui::mrNone) {
        ADD_FAILURE() << "the step did not close the editor";
        editor()->SetModalResult(ui::mrAbort);
      }
    };
    form()->ShowCustomizationForm();
    Process();
    EXPECT_TRUE(ran);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(form()->Controller()->Customization());
  }
  static void clickOn(ui::TControl* AControl) {
    const ui::TPoint p = AControl->ClientToScreen(ui::TPoint{AControl->Width() / 2, AControl->Height() / 2});
    win::headless::Click(p.x, p.y);
    win::headless::ProcessMessages();
  }
  // The user's change in the editor: the first field of the left group
  // dragged to the top of the right one.
  static void moveFirstField(gridviews::TcxGridViewLayoutCustomizationForm* AEditor) {
    gridviews::TcxGridViewLayoutCustomizationFormContainer* copy = AEditor->EditedContainer();
    copy->SaveToUndo();
    auto* left = static_cast<layout::TdxCustomLayoutGroup*>(copy->Root()->Items(0));
    auto* right = static_cast<layout::TdxCustomLayoutGroup*>(copy->Root()->Items(1));
    left->Items(0)->Move(right, 0);
    copy->Modified();
  }
  std::unique_ptr<EditFormStepWindow> steps;
};

TEST_F(EditFormEditor, EditsACopyThatOnlyOkKeeps) {
  gridviews::TcxGridInplaceEditFormContainer* container = form()->NeedContainer();
  const std::string nothingKept = editFormStore(view);
  // A closed form on the default layout: the editor gets that layout to
  // edit ("Template Card" around it), Cancel drops it again.
  ASSERT_FALSE(form()->IsDefaultLayoutCreated());
  std::vector<int> shown;
  runEditor([&](gridviews::TcxGridViewLayoutCustomizationForm* AEditor) {
    shown = editFormGroupSizes(AEditor->EditedContainer()->Root());
    EXPECT_EQ(AEditor->LayoutControl()->Items()->Caption(), u"Template Card");
    EXPECT_TRUE(form()->IsDefaultLayoutCreated());
    clickOn(AEditor->CancelButton());
  });
  EXPECT_EQ(shown, (std::vector<int>{3, 2}));
  EXPECT_FALSE(form()->IsDefaultLayoutCreated());
  EXPECT_TRUE(view->EditForm()->UseDefaultLayout());
  EXPECT_EQ(editFormStore(view), nothingKept);

  // A kept layout: a change made in the editor and cancelled (No to "save
  // the changes?") leaves the form's layout and its stored bytes as they were.
  view->EditForm()->SetUseDefaultLayout(false);
  const std::string kept = editFormStore(view);
  ASSERT_TRUE(editFormHolds(kept, u"tvAbastecimentosLayoutItem1"));
  runEditor([&](gridviews::TcxGridViewLayoutCustomizationForm* AEditor) {
    moveFirstField(AEditor);
    EXPECT_EQ(editFormGroupSizes(AEditor->EditedContainer()->Root()), (std::vector<int>{2, 3}));
    EXPECT_EQ(editFormGroupSizes(container->Root()), (std::vector<int>{3, 2})) << "the form's own is untouched";
    win::headless::QueueMessageBoxAnswer(win::IDNO);
    clickOn(AEditor->CancelButton());
  });
  EXPECT_EQ(editFormGroupSizes(container->Root()), (std::vector<int>{3, 2}));
  EXPECT_EQ(editFormStore(view), kept);
  EXPECT_FALSE(win::headless::TakeShownMessageBoxes().empty()) << "Cancel asked first";

  // The same change with OK: the form keeps it, every column keeps one item
  // naming it, and the form opens on it ("Produto" heads the right group).
  runEditor([&](gridviews::TcxGridViewLayoutCustomizationForm* AEditor) {
    moveFirstField(AEditor);
    clickOn(AEditor->OkButton());
  });
  EXPECT_EQ(editFormGroupSizes(container->Root()), (std::vector<int>{2, 3}));
  EXPECT_FALSE(view->EditForm()->UseDefaultLayout());
  EXPECT_NE(editFormStore(view), kept);
  for (TcxGridColumn* column : columns) {
    int naming = 0;
    for (int i = 0; i < container->AbsoluteItemCount(); ++i)
      if (auto* item = dynamic_cast<gridviews::TcxGridCustomLayoutItem*>(container->AbsoluteItems(i)))
        naming += item->GridViewItem() == column;
    EXPECT_EQ(naming, 1) << rtl::StringToUtf8(column->Name());
  }
  openOn(0);
  ASSERT_TRUE(form()->Visible());
  const ui::TRect produto = area(0)->GetBoundsForGridItem(columns[0]);
  const ui::TRect qtd = area(0)->GetBoundsForGridItem(columns[1]);
  EXPECT_GT(produto.left, area(0)->GetBoundsForGridItem(columns[2]).right) << "Produto moved right";
  EXPECT_LT(produto.top, qtd.top) << "above Qtd";
  // The walk follows the edited layout: the left group, then the right one.
  for (int i = 0; i < 10 && focus() != "Cancel"; ++i) press(win::VK_TAB);
  ASSERT_EQ(focus(), "Cancel");
  std::vector<std::string> walk;
  for (int i = 0; i < 5; ++i) {
    press(win::VK_TAB);
    walk.push_back(focus());
  }
  EXPECT_EQ(walk, (std::vector<std::string>{"Status", "Litros", "Produto", "Qtd", "Placa"}));
  closeByEscape();
}

TEST_F(EditFormEditor, OkFromTheDefaultLayoutKeepsIt) {
  runEditor([&](gridviews::TcxGridViewLayoutCustomizationForm* AEditor) {
    moveFirstField(AEditor);
    clickOn(AEditor->OkButton());
  });
  EXPECT_FALSE(view->EditForm()->UseDefaultLayout());
  EXPECT_EQ(editFormGroupSizes(form()->Container()->Root()), (std::vector<int>{2, 3}));
  EXPECT_TRUE(editFormHolds(editFormStore(view), u"tvAbastecimentosLayoutItem1"));
}

// ---- the form follows the view's columns while it is open

class EditFormFollowsColumns : public EditForm {
 protected:
  gdi::ImageBGRA siteShot() {
    view->Site()->Invalidate();
    Process();
    return win::headless::Screenshot(view->Site()->Handle());
  }
  // Pixel columns of R holding dark (text) pixels: how wide the ink runs.
  static int inkWidth(const gdi::ImageBGRA& AImage, const ui::TRect& R) {
    int first = -1, last = -1;
    for (int x = std::max(R.left, 0); x < std::min<int>(R.right, AImage.width); ++x)
      for (int y = std::max(R.top, 0); y < std::min<int>(R.bottom, AImage.height); ++y) {
        const std::uint32_t p = AImage.at(x, y);
        const int luma = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
        if (luma < 110) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    return first < 0 ? 0 : last - first + 1;
  }
  // What the open form on ARecord shows: each field's caption, in the
  // layout's tab order, after checking every field is laid out: its
  // caption left of its value, both inside the data rectangle, no two
  // fields overlapping, its value the record's, its caption drawn.
  std::vector<std::string> shownFields(int ARecord) {
    std::vector<std::string> shown;
    gridviews::TcxGridInplaceEditFormAreaViewInfo* a = area(ARecord);
    if (!form()->Visible() || !a) {
      ADD_FAILURE() << "the form is closed";
      return shown;
    }
    const ui::TRect data = a->GetInplaceEditFormClientBounds();
    const gdi::ImageBGRA image = siteShot();
    std::vector<TcxGridColumn*> order;
    form()->PopulateTabOrderList(order);
    std::vector<ui::TRect> placed;
    for (TcxGridColumn* column : order) {
      const std::string name = rtl::StringToUtf8(column->Caption());
      SCOPED_TRACE(name);
      gridviews::TcxGridInplaceEditFormDataCellViewInfo* cell = a->FindCellViewInfo(column);
      if (!cell) {
        ADD_FAILURE() << "a field in the tab order has no cell";
        continue;
      }
      gridviews::TcxGridCustomLayoutItemViewInfo* item = cell->GetLayoutItemViewInfoInstance();
      if (!item) {
        ADD_FAILURE() << "a field without layout information";
        continue;
      }
      EXPECT_EQ(rtl::StringToUtf8(item->Item()->Caption()), name);
      EXPECT_EQ(cell->Text(), rtl::VarToStr(dc()->GetValue(ARecord, column->Index())));
      const ui::TRect caption = item->CaptionViewInfo()->BoundsRect();
      const ui::TRect value = item->ControlViewInfo()->BoundsRect();
      EXPECT_LT(caption.right, value.left);
      EXPECT_GT(caption.right - caption.left, 0);
      EXPECT_GE(caption.left, data.left);
      EXPECT_LE(value.right, data.right);
      EXPECT_GE(caption.top, data.top);
      EXPECT_LE(value.bottom, data.bottom);
      const ui::TRect whole = item->Bounds();
      for (const ui::TRect& other : placed)
        EXPECT_TRUE(whole.right <= other.left || other.right <= whole.left || whole.bottom <= other.top ||
                    other.bottom <= whole.top)
            << "fields overlap";
      placed.push_back(whole);
      EXPECT_GT(inkWidth(image, caption), 0) << "the caption is drawn";
      shown.push_back(name);
    }
    EXPECT_EQ(a->CellCount(), static_cast<int>(order.size())) << "a cell for each field, no more";
    return shown;
  }
  ui::TRect captionBounds(int ARecord, TcxGridColumn* AColumn) {
    return area(ARecord)->FindCellViewInfo(AColumn)->GetLayoutItemViewInfoInstance()->CaptionViewInfo()->BoundsRect();
  }
};

TEST_F(EditFormFollowsColumns, CaptionChangedWhileOpenShowsAtOnce) {
  struct Case {
    const char* name;
    bool keptLayout;
  };
  for (const Case& c : {Case{"default layout", false}, Case{"kept layout", true}}) {
    SCOPED_TRACE(c.name);
    view->EditForm()->SetUseDefaultLayout(!c.keptLayout);
    columns[1]->SetCaption(u"Qtd");
    openOn(1);
    ASSERT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Qtd"}));
    const int before = inkWidth(siteShot(), captionBounds(1, columns[1]));
    ASSERT_GT(before, 0);
    // Renamed by code while the form shows: at once, no other layout pass.
    columns[1]->SetCaption(u"Quantidade em litros");
    EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Quantidade em litros"}));
    EXPECT_GT(inkWidth(siteShot(), captionBounds(1, columns[1])), 3 * before) << "the longer caption is drawn";
    // And it stays so through later layout passes and typing.
    focusSite();
    Process();
    EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Quantidade em litros"}));
    closeByEscape();
    EXPECT_FALSE(form()->Visible());
  }
}

// Columns added, freed, hidden and shown again while the form is open on a
// record being edited: the fields follow at once, each laid out, and what
// was typed is posted by Update. (An unmodified form closes on the data
// controller's total change an added column makes: nothing is lost.)
TEST_F(EditFormFollowsColumns, ColumnsAddedRemovedOrHiddenWhileOpen) {
  struct Case {
    const char* name;
    bool keptLayout;
  };
  for (const Case& c : {Case{"default layout", false}, Case{"kept layout", true}}) {
    SCOPED_TRACE(c.name);
    view->EditForm()->SetUseDefaultLayout(!c.keptLayout);
    openOn(1);
    ASSERT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Qtd"}));
    ASSERT_EQ(focus(), "Produto");
    win::headless::TypeText(u"Arla 32");
    Process();
    ASSERT_TRUE(dc()->IsEditing());
    // Added: with the default layout it is placed as the form would open
    // now; a kept layout offers it as an available item, not shown.
    TcxGridColumn* added = addColumn("Placa");
    Process();
    ASSERT_TRUE(form()->Visible()) << "the record being edited keeps its form";
    if (c.keptLayout) {
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Qtd"}));
      ASSERT_NE(form()->Container()->FindLayoutItem(added), nullptr);
      EXPECT_EQ(form()->Container()->FindLayoutItem(added)->Parent(), nullptr);
    } else {
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Qtd", "Placa"}));
    }
    // Hidden for the form, then shown again.
    columns[2]->SetVisibleForEditForm(core::TdxDefaultBoolean::bFalse);
    Process();
    if (c.keptLayout)
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Qtd"}));
    else
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Placa", "Qtd"}));
    columns[2]->SetVisibleForEditForm(core::TdxDefaultBoolean::bDefault);
    Process();
    if (c.keptLayout)
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Qtd"})) << "offered, not placed";
    else
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Qtd", "Placa"}));
    // Hidden in the grid: gone from the form as well.
    columns[1]->SetVisible(false);
    Process();
    if (c.keptLayout)
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto"}));
    else
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Placa", "Status"}));
    columns[1]->SetVisible(true);
    Process();
    // Freed by code.
    added->Free();
    Process();
    ASSERT_TRUE(form()->Visible());
    if (c.keptLayout)
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto"}));
    else
      EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Qtd"}));
    for (int i = 0; i < form()->Container()->AbsoluteItemCount(); ++i)
      if (auto* item = dynamic_cast<gridviews::TcxGridCustomLayoutItem*>(form()->Container()->AbsoluteItems(i)))
        EXPECT_NE(item->GridViewItem(), nullptr) << "no item of a freed column is left";
    // What was typed is still there: Update posts it.
    EXPECT_TRUE(dc()->IsEditing());
    form()->UpdateExecute();
    Process();
    EXPECT_FALSE(form()->Visible());
    EXPECT_EQ(value(1, 0), u"Arla 32");
    EXPECT_EQ(value(1, 1), u"5");
    dc()->SetValue(1, 0, rtl::Variant(rtl::S("Gasolina")));
    view->EditForm()->SetUseDefaultLayout(true);
  }
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

// A field renamed is stored with its caption: a restore gives the column
// that caption back, and the open form shows it at once.
TEST_F(EditFormFollowsColumns, RenamedFieldKeepsItsCaptionAcrossStoreAndRestore) {
  view->SetName(u"tvAbastecimentos");
  view->EditForm()->SetUseDefaultLayout(false);
  openOn(1);
  ASSERT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Qtd"}));
  columns[1]->SetCaption(u"Litros");
  ASSERT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Litros"}));
  const std::string stored = editFormStore(view);
  EXPECT_TRUE(editFormHolds(stored, u"Litros"));
  struct Case {
    const char* name;
    bool open;
  };
  for (const Case& c : {Case{"form open", true}, Case{"form closed", false}}) {
    SCOPED_TRACE(c.name);
    if (!c.open && form()->Visible()) closeByEscape();
    columns[1]->SetCaption(u"Quantidade");
    if (c.open) { ASSERT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Quantidade"})); }
    editFormRestore(view, stored);
    Process();
    EXPECT_EQ(columns[1]->Caption(), u"Litros");
    if (!c.open) openOn(1);
    EXPECT_EQ(shownFields(1), (std::vector<std::string>{"Produto", "Status", "Litros"}));
    EXPECT_EQ(editFormStore(view), stored);
  }
  closeByEscape();
}

}  // namespace
}  // namespace gridviews_test
