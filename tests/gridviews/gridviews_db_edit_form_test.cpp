// The table view's edit form over a dataset: a person opens it, types into
// its editors, moves between them and leaves the record; what the SQLite
// file holds afterwards is read back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxDataFilter.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridEditForm.h"
#include "lib/gridviews/cxGridEditFormViewInfo.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/layout/dxLayoutUnits.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/gridviews/gridviews_db_fixture.h"

namespace db_edit_form_test {

using gridviews::TcxGridEditMode;
using gridviews::TcxGridFocusedItemKind;
using gridviews::TcxGridTableController;

class DBEditForm : public gridviews_test::DBGridTest {
 protected:
  void SetUp() override {
    OpenGrid(800, 600, 780, 560);
    gridOwner_ = grid->Owner();
    gridParent_ = grid->Parent();
    for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
      if (unit.Start) unit.Start();
    for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
    connection->ExecSQL(
        u"CREATE TABLE itens (id INTEGER PRIMARY KEY, nome "
        u"VARCHAR(40), qtd INTEGER, dia DATE, ok BOOLEAN)");
    connection->ExecSQL(
        u"INSERT INTO itens VALUES (1, 'Diesel', 10, '2026-06-22', 1), (2, "
        u"'Gasolina', 5, '2026-01-05', 0), "
        u"(3, 'Etanol', 7, NULL, NULL)");
    ui::Application->SetOnException(ui::TExceptionEvent::bind<&DBEditForm::logError>(this));
    win::headless::TakeShownMessageBoxes();
  }
  void TearDown() override {
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    ui::Application->SetOnException(nullptr);
    gridviews_test::DBGridTest::TearDown();
  }
  void beforeUnitsStop() override {
    const core::TdxLibraryUnitList units = layout::dxLayoutLibraryUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it) it->Stop();
    const core::TdxLibraryUnitList ext = editors_ext::cxEditorsExtLibraryUnits();
    for (auto unit = ext.rbegin(); unit != ext.rend(); ++unit)
      if (unit->Stop) unit->Stop();
  }
  void logError(rtl::TObject*, rtl::Exception* E) { errors.push_back(rtl::StringToUtf8(E->Message())); }

  void bind(bool AGridMode = false, const char16_t* ASql = u"select id, nome, qtd, dia, ok from itens order by id") {
    view->DataController()->SetDataSource(nullptr);
    view->ClearItems();
    query = std::make_unique<dac::TQuery>(nullptr);
    query->SetConnection(connection.get());
    query->SQL().SetText(ASql);
    query->SetUpdateTableName(u"itens");
    query->SetKeyFields(u"id");
    query->Open();
    view->DataController()->DataModeController()->SetGridMode(AGridMode);
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    view->DataController()->CreateAllItems();
    view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplaceEditForm);
    grid->SetFocus();
    Process();
  }
  gridviews::TcxGridTableViewInplaceEditForm* form() { return view->InplaceEditForm(); }
  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view->Controller()); }
  void press(rtl::Word AKey) {
    win::headless::PressKey(AKey);
    Process();
  }
  void pressWith(rtl::Word AModifier, rtl::Word AKey) {
    win::headless::KeyDown(AModifier);
    win::headless::PressKey(AKey);
    win::headless::KeyUp(AModifier);
    Process();
  }
  void type(const std::u16string& AText) {
    win::headless::TypeText(AText);
    Process();
  }
  void openOn(int ARecord) {
    view->Site()->SetFocus();
    Process();
    controller()->SetFocusedRecordIndex(ARecord);
    press(win::VK_RETURN);
  }
  std::string focus() {
    switch (controller()->FocusedItemKind()) {
      case TcxGridFocusedItemKind::fikUpdateButton:
        return "Update";
      case TcxGridFocusedItemKind::fikCancelButton:
        return "Cancel";
      default:
        break;
    }
    auto* item = dynamic_cast<gridviews::TcxGridDBColumn*>(controller()->FocusedItem());
    return item ? rtl::StringToUtf8(item->DataBinding()->FieldName()) : "none";
  }
  gridviews::TcxGridDataRowViewInfo* rowInfo(int ARecord) {
    auto* row = view->ViewData()->GetRecordByRecordIndex(ARecord);
    return row ? dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(row->ViewInfo()) : nullptr;
  }
  gridviews::TcxGridInplaceEditFormAreaViewInfo* area(int ARecord) {
    gridviews::TcxGridDataRowViewInfo* info = rowInfo(ARecord);
    return info ? info->InplaceEditFormAreaViewInfo() : nullptr;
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
  std::string editText() {
    if (!controller()->IsEditing()) return "<no editor>";
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(controller()->EditingController()->Edit());
    return edit ? rtl::StringToUtf8(edit->Text()) : "<not text>";
  }
  // The stored records, "id|nome|qtd|dia|ok" in id order.
  std::vector<std::string> stored() {
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(
        u"select id || '|' || coalesce(nome, '<null>') || '|' "
        u"|| coalesce(qtd, '<null>') || '|' || "
        u"coalesce(dia, '<null>') || '|' || coalesce(ok, "
        u"'<null>') as v from itens order by id");
    read.Open();
    std::vector<std::string> rows;
    for (; !read.Eof(); read.Next()) rows.push_back(rtl::StringToUtf8(read.FieldByName(u"v")->AsString()));
    return rows;
  }
  // Tab until AField (a field's name, "Update" or "Cancel") has the focus.
  void tabTo(const std::string& AField) {
    for (int i = 0; i < 8 && focus() != AField; ++i) press(win::VK_TAB);
    ASSERT_EQ(focus(), AField);
  }
  // Selects what the field's editor holds and types AText over it.
  void typeOver(const std::u16string& AText) {
    if (!controller()->IsEditing()) press(win::VK_F2);
    pressWith(win::VK_CONTROL, 'A');
    type(AText);
  }
  gridviews::TcxGridInplaceEditFormButtonViewInfo* button(int ARecord, int AIndex) {
    return area(ARecord)->ButtonsPanelViewInfo()->Buttons(AIndex);
  }
  // A grid on the form in place of one freed, and a view on its level in
  // place of one freed.
  void remake() {
    if (!grid) {
      grid = rtl::Create<grid::TcxGrid>(gridOwner_);
      grid->SetParent(gridParent_);
      grid->SetBounds(0, 0, 780, 560);
      grid->HandleNeeded();
      grid->Levels()->Add();
    }
    if (!view) {
      view = grid->CreateView<gridviews::TcxGridDBTableView>();
      grid->Levels()->Items(0)->SetGridView(view);
    }
    Process();
  }
  std::vector<std::string> errors;

 private:
  rtl::TComponent* gridOwner_ = nullptr;
  ui::TWinControl* gridParent_ = nullptr;
};

const std::vector<std::string> kStartRows{"1|Diesel|10|2026-06-22|1", "2|Gasolina|5|2026-01-05|0",
                                          "3|Etanol|7|<null>|<null>"};

// Each kind of editor the fields' types give, filled by a person: the text,
// the number and the date typed over, the check box ticked by Space, each
// reached by Tab. Update (Enter on it, or a click) stores them all in the
// record the form was opened on; Cancel (a click, or Escape twice) stores
// nothing. Right-to-left text and an emoji go in and come back whole.
TEST_F(DBEditForm, EveryKindOfFieldTypedAndTabbedIsStoredByUpdateAlone) {
  struct Case {
    const char* name;
    std::function<void()> close;
    bool stores;
  };
  const std::vector<Case> cases{
      {"Enter on Update",
       [&] {
         tabTo("Update");
         press(win::VK_RETURN);
       },
       true},
      {"Update clicked", [&] { click(screen(button(2, 1)->Bounds)); }, true},
      {"Cancel clicked", [&] { click(screen(button(2, 0)->Bounds)); }, false},
      {"Escape twice",
       [&] {
         press(win::VK_ESCAPE);
         press(win::VK_ESCAPE);
       },
       false},
  };
  const std::u16string name = u"\u05E9\u05DC\u05D5\u05DD \U0001F600 Arla";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connection->ExecSQL(
        u"UPDATE itens SET nome = 'Etanol', qtd = 7, dia = "
        u"NULL, ok = NULL WHERE id = 3");
    bind();
    openOn(2);
    ASSERT_TRUE(form()->Visible());
    ASSERT_EQ(form()->EditingRecordIndex(), 2);
    tabTo("nome");
    typeOver(name);
    tabTo("qtd");
    typeOver(u"42");
    tabTo("dia");
    typeOver(u"3/4/2025");
    tabTo("ok");
    press(win::VK_SPACE);
    ASSERT_TRUE(form()->IsUpdateButtonEnabled());
    ASSERT_TRUE(errors.empty()) << errors.front();
    c.close();
    EXPECT_FALSE(form()->Visible());
    EXPECT_EQ(query->State(), db::dsBrowse);
    std::vector<std::string> expected = kStartRows;
    if (c.stores) expected[2] = "3|" + rtl::StringToUtf8(name) + "|42|2025-03-04|1";
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
  }
}

// A value typed into a field and still in its editor when code moves the
// grid's focus to another record: the form asks about it as about any
// change. Yes stores it, No drops it, Cancel keeps the form, the record and
// the editor with what was typed.
TEST_F(DBEditForm, AValueStillInItsEditorIsAskedAboutWhenCodeMovesTheFocus) {
  struct Case {
    const char* name;
    int answer;
    const char* stored;  // the second record's qtd
    bool staysOpen;
  };
  for (const Case& c : {Case{"Yes", ui::mrYes, "42", false}, Case{"No", ui::mrNo, "5", false},
                        Case{"Cancel", ui::mrCancel, "5", true}}) {
    SCOPED_TRACE(c.name);
    bind();
    openOn(1);
    tabTo("qtd");
    type(u"42");
    ASSERT_EQ(editText(), "42");
    win::headless::QueueMessageBoxAnswer(c.answer);
    controller()->SetFocusedRecordIndex(0);
    Process();
    const auto boxes = win::headless::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "the typed value is a change";
    EXPECT_EQ(boxes[0].text, u"Your data is modified. Do you want to save the changes?");
    EXPECT_EQ(form()->Visible(), c.staysOpen);
    if (c.staysOpen) {
      EXPECT_EQ(form()->EditingRecordIndex(), 1);
      EXPECT_EQ(controller()->FocusedRecordIndex(), 1);
      EXPECT_EQ(editText(), "42");
      EXPECT_EQ(query->State(), db::dsEdit);
      EXPECT_EQ(query->FieldByName(u"id")->AsInteger(), 2) << "the dataset stays on the record";
      click(screen(button(1, 1)->Bounds));
      EXPECT_FALSE(form()->Visible());
      EXPECT_EQ(stored()[1], "2|Gasolina|42|2026-01-05|0") << "Update stores it then";
      connection->ExecSQL(u"UPDATE itens SET qtd = 5 WHERE id = 2");
    } else {
      EXPECT_EQ(controller()->FocusedRecordIndex(), 0);
      EXPECT_EQ(query->State(), db::dsBrowse);
      EXPECT_EQ(stored(), (std::vector<std::string>{
                              kStartRows[0], std::string("2|Gasolina|") + c.stored + "|2026-01-05|0", kStartRows[2]}));
      connection->ExecSQL(u"UPDATE itens SET qtd = 5 WHERE id = 2");
    }
    EXPECT_TRUE(errors.empty());
  }
}

// The grid, or the view alone, freed by code while the form edits a changed
// record: nothing is asked (a Cancel answer there would end the program),
// and the record is left as the grid leaves it without the form: the same
// rows stored and the dataset in the same state as after the same typing
// in the grid's own cells.
TEST_F(DBEditForm, FreeingTheGridOrViewWhileTheFormEditsAsksNothing) {
  struct Outcome {
    std::vector<std::string> rows;
    int state;
    bool operator==(const Outcome&) const = default;
  };
  auto run = [&](bool AForm, bool AFreeGrid) {
    connection->ExecSQL(u"UPDATE itens SET nome = 'Etanol', qtd = 7 WHERE id = 3");
    bind();
    if (AForm) {
      openOn(2);
      tabTo("nome");
    } else {
      view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplace);
      view->Site()->SetFocus();
      controller()->SetFocusedRecordIndex(2);
      view->Controller()->SetFocusedItem(view->Items(1));
      Process();
    }
    typeOver(u"Querosene");
    // The typed name goes into the record; the number stays in its editor.
    if (AForm)
      tabTo("qtd");
    else
      view->Controller()->SetFocusedItem(view->Items(2));
    typeOver(u"9");
    EXPECT_EQ(query->State(), db::dsEdit);
    win::headless::QueueMessageBoxAnswer(ui::mrCancel);
    if (AFreeGrid) {
      grid->Free();
      grid = nullptr;
    } else {
      view->Free();
    }
    view = nullptr;
    Process();
    EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
    return Outcome{stored(), static_cast<int>(query->State())};
  };
  for (bool freeGrid : {true, false}) {
    SCOPED_TRACE(freeGrid ? "grid freed" : "view freed");
    const Outcome inCells = run(false, freeGrid);
    remake();
    const Outcome inForm = run(true, freeGrid);
    remake();
    EXPECT_EQ(inForm, inCells);
  }
}

// The grid freed (its window closed) while its record holds a value the
// database refuses, typed into the grid's own cells or into the form: the
// refusal is reported once and the program goes on; the record stays being
// edited in its dataset with what was typed, and nothing is stored.
TEST_F(DBEditForm, ARecordTheDatabaseRefusesIsReportedWhenTheGridGoes) {
  connection->ExecSQL(
      u"CREATE TABLE limitados (id INTEGER PRIMARY KEY, nome VARCHAR(40), qtd INTEGER CHECK (qtd < 100))");
  connection->ExecSQL(u"INSERT INTO limitados VALUES (1, 'Diesel', 10), (2, 'Gasolina', 5)");
  for (bool inForm : {false, true}) {
    SCOPED_TRACE(inForm ? "typed into the form" : "typed into the cells");
    remake();
    bind(false, u"select id, nome, qtd from limitados order by id");
    query->SetUpdateTableName(u"limitados");
    if (inForm) {
      openOn(1);
      tabTo("qtd");
      typeOver(u"500");
      tabTo("id");
    } else {
      view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplace);
      view->Site()->SetFocus();
      controller()->SetFocusedRecordIndex(1);
      view->Controller()->SetFocusedItem(view->Items(2));
      typeOver(u"500");
      view->Controller()->SetFocusedItem(view->Items(1));
    }
    ASSERT_EQ(query->State(), db::dsEdit);
    ASSERT_TRUE(errors.empty());
    grid->Free();
    grid = nullptr;
    view = nullptr;
    Process();
    ASSERT_EQ(errors.size(), 1u) << "the refusal is reported once";
    EXPECT_NE(errors.front().find("CHECK constraint failed"), std::string::npos) << errors.front();
    errors.clear();
    EXPECT_EQ(query->State(), db::dsEdit);
    EXPECT_EQ(query->FieldByName(u"id")->AsInteger(), 2);
    EXPECT_EQ(query->FieldByName(u"qtd")->AsInteger(), 500) << "what was typed is kept";
    query->Cancel();
    dac::TQuery read(nullptr);
    read.SetConnection(connection.get());
    read.SQL().SetText(u"select sum(qtd) as total from limitados");
    read.Open();
    EXPECT_EQ(read.FieldByName(u"total")->AsInteger(), 15);
  }
  EXPECT_TRUE(win::headless::TakeShownMessageBoxes().empty());
}

}  // namespace db_edit_form_test
