// A value typed into a cell of a dataset-bound view (a table view's cell or
// a layout view's card) and left in its editor, when the grid leaves the
// view (another level's tab clicked, or made active by code) or the data
// controller's grid mode is switched: the value is taken as a key leaving
// the cell takes it and the record is posted, so the table holds it; a
// value the item refuses keeps its editor, with its error, and nothing
// switches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/editors/cxEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "platform/db/db.h"
#include "platform/rtl/ustring.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/gridviews/gridviews_layout_view_db_fixture.h"

namespace {

using gridviews::TcxGridDBTableView;
using rtl::String;

// Refuses a value holding a minus sign.
struct SwitchRefuser {
  void Validate(rtl::TObject*, rtl::Variant& AValue, rtl::String& AErrorText, bool& AError) {
    if (rtl::VarToStr(AValue).find(u'-') != std::u16string::npos) {
      AError = true;
      AErrorText = u"Produto inválido";
    }
  }
};

// How the view is left: through the window system, or by code.
enum class Leave { TabClick, LevelByCode, GridModeByCode };

// The cards on the grid's first level, a table view on the second, both
// over the same query, the levels' tabs above the views.
class DBViewSwitch : public gridviews_test::LayoutViewDB {
 protected:
  void SetUp() override {
    LayoutViewDB::SetUp();
    fill(3);
    open();
    grid->Levels()->Items(0)->SetCaption(u"Cartões");
    table = grid->CreateView<TcxGridDBTableView>();
    grid::TcxGridLevel* level = grid->Levels()->Add();
    level->SetCaption(u"Tabela");
    level->SetGridView(table);
    table->DataController()->SetDataSource(source.get());
    table->DataController()->CreateAllItems();
    // A text editor in the cell, as the cards' items have, in a column of
    // a usual width (the field's would be far wider than the grid).
    static_cast<gridviews::TcxGridColumn*>(tableProduct())->SetWidth(200);
    tableProduct()->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    grid->RootLevelOptions()->SetDetailTabsPosition(grid::TcxGridDetailTabsPosition::dtpTop);
    Process();
  }

  grid::TcxGridLevel* level(int AIndex) { return grid->Levels()->Items(AIndex); }
  grid::TcxCustomGridTableItem* tableProduct() { return table->GetColumnByFieldName(u"produto"); }
  // The view a level shows.
  grid::TcxCustomGridTableView* viewOf(int ALevel) {
    return ALevel == 0 ? static_cast<grid::TcxCustomGridTableView*>(cards) : table;
  }
  data::TcxDBDataModeController* dataModeOf(int ALevel) {
    return ALevel == 0 ? cards->DB()->DataModeController() : table->DataController()->DataModeController();
  }
  // The table as filled, read again by the query; the level shown, its
  // view's grid mode as given (the other view's off).
  void restart(int ALevel, bool AGridMode) {
    connection->ExecSQL(u"UPDATE itens SET produto = 'P' || id");
    query->Close();
    for (int i = 0; i < 2; ++i) dataModeOf(i)->SetGridMode(i == ALevel && AGridMode);
    query->Open();
    grid->SetActiveLevel(level(ALevel));
    grid->SetFocus();
    Process();
  }
  // Opens the editor on the first record's product by a click (a second
  // one where the first only focuses the cell) and types AText at its end.
  void typeIntoFirst(int ALevel, const String& AText) {
    if (ALevel == 0) {
      ASSERT_TRUE(openEditor(0, product));
    } else {
      auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(table->ViewInfo());
      const ui::TRect r = info->RecordsViewInfo()->Items(0)->GetCellViewInfoByItem(tableProduct())->Bounds;
      const ui::TPoint p = centre(r);
      clickAt(table, p);
      if (!table->Controller()->IsEditing()) clickAt(table, p);
      ASSERT_TRUE(table->Controller()->IsEditing());
      press(win::VK_END);
    }
    type(AText);
  }
  void clickAt(grid::TcxCustomGridTableView* AView, const ui::TPoint& AClientPoint) {
    const ui::TPoint p = AView->Site()->ClientToScreen(AClientPoint);
    Advance(1000);
    win::headless::Click(p.x, p.y);
    Process();
  }
  void clickTab(int AIndex) {
    grid::TcxCustomGridDetailsSiteTabsViewInfo* strip = grid->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
    ASSERT_NE(strip, nullptr);
    const ui::TRect r = strip->TabsViewInfo()->TabViewInfo(AIndex)->VisibleRect();
    const ui::TPoint p = grid->ClientToScreen(
        ui::TPoint{strip->Bounds.left + (r.left + r.right) / 2, strip->Bounds.top + (r.top + r.bottom) / 2});
    Advance(1000);
    win::headless::Click(p.x, p.y);
    Process();
  }
  std::string editTextOf(int ALevel) {
    grid::TcxCustomGridTableController* c = viewOf(ALevel)->Controller();
    auto* edit = dynamic_cast<editors::TcxCustomTextEdit*>(c->EditingController()->Edit());
    return edit && c->IsEditing() ? rtl::StringToUtf8(edit->Text()) : std::string("<no editor>");
  }
  // An error raised by code is kept as the application would report it.
  void leave(Leave AHow, int AFrom) {
    try {
      switch (AHow) {
        case Leave::TabClick: clickTab(1 - AFrom); break;
        case Leave::LevelByCode: grid->SetActiveLevel(level(1 - AFrom)); break;
        case Leave::GridModeByCode: {
          data::TcxDBDataModeController* mode = dataModeOf(AFrom);
          mode->SetGridMode(!mode->GridMode());
          break;
        }
      }
    } catch (rtl::Exception& e) {
      errors.messages.push_back(rtl::StringToUtf8(e.Message()));
    }
    Process();
  }

  TcxGridDBTableView* table = nullptr;
};

struct SwitchCase {
  const char* name;
  int level;      // the level whose view is typed into: 0 the cards, 1 the table
  bool gridMode;  // that view's records read as a window of the dataset's
  Leave how;
};

const SwitchCase kSwitchCases[] = {
    {"table, the cards' tab clicked", 1, false, Leave::TabClick},
    {"table in grid mode, the cards' tab clicked", 1, true, Leave::TabClick},
    {"table, the cards' level by code", 1, false, Leave::LevelByCode},
    {"table, grid mode on by code", 1, false, Leave::GridModeByCode},
    {"table, grid mode off by code", 1, true, Leave::GridModeByCode},
    {"cards, the table's tab clicked", 0, false, Leave::TabClick},
    {"cards in grid mode, the table's tab clicked", 0, true, Leave::TabClick},
    {"cards, the table's level by code", 0, false, Leave::LevelByCode},
    {"cards, grid mode on by code", 0, false, Leave::GridModeByCode},
    {"cards, grid mode off by code", 0, true, Leave::GridModeByCode},
};

// The typed value reaches the table, the record is posted, and the switch
// happens.
TEST_F(DBViewSwitch, AValueLeftInTheEditorIsStoredWhenTheViewIsLeftOrTheGridModeChanges) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    restart(c.level, c.gridMode);
    typeIntoFirst(c.level, u"x");
    ASSERT_EQ(editTextOf(c.level), "P1x");
    ASSERT_EQ(query->State(), db::dsEdit);
    errors.messages.clear();
    leave(c.how, c.level);
    EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(stored(1), "P1x");
    EXPECT_EQ(stored(2), "P2");
    if (c.how == Leave::GridModeByCode) {
      EXPECT_EQ(grid->ActiveLevel(), level(c.level));
      EXPECT_EQ(dataModeOf(c.level)->GridMode(), !c.gridMode);
    } else {
      EXPECT_EQ(grid->ActiveLevel(), level(1 - c.level));
    }
  }
}

// A value the item refuses raises its error; the editor keeps it, nothing
// is written, the level and the grid mode stay. Escape then drops it.
TEST_F(DBViewSwitch, ARefusedValueKeepsItsEditorAndNothingSwitches) {
  SwitchRefuser refuser;
  for (editors::TcxCustomEditProperties* p : {product->Properties(), tableProduct()->Properties()}) {
    p->OnValidate = editors::TcxEditValidateEvent::bind<&SwitchRefuser::Validate>(&refuser);
    p->SetValidationOptions({editors::TcxEditValidationOption::evoRaiseException});
  }
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.name);
    restart(c.level, c.gridMode);
    typeIntoFirst(c.level, u"-");
    ASSERT_EQ(editTextOf(c.level), "P1-");
    errors.messages.clear();
    leave(c.how, c.level);
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"Produto inválido"}));
    EXPECT_EQ(grid->ActiveLevel(), level(c.level));
    EXPECT_EQ(dataModeOf(c.level)->GridMode(), c.gridMode);
    EXPECT_EQ(editTextOf(c.level), "P1-");
    EXPECT_EQ(stored(1), "P1") << "nothing written";
    errors.messages.clear();
    press(win::VK_ESCAPE);
    press(win::VK_ESCAPE);
    EXPECT_TRUE(errors.messages.empty()) << (errors.messages.empty() ? "" : errors.messages[0]);
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_EQ(stored(1), "P1");
  }
}

}  // namespace
