// Columns of different field types that share one default editor: with the
// value editors' units the field types' editors (integer, float and text
// fields share the mask editor, both timestamps the date editor), without
// them the grid's one text editor. Each column's cells show its own field's
// alignment and display format, however their row was laid out: in a whole
// layout, in a row's own relayout after a focus change, and after a page
// scroll.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/gridviews/cxGridDBTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/core/cxTextOut.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/owned.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"
#include "tests/data/db_controller_support.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace {

using gridviews::TcxGridDBTableView;

// A column, its field's own alignment and, for a number, the format it gives.
struct Kind {
  const char16_t* field;
  db::TAlignment alignment;
  const char16_t* displayFormat;  // empty: the field's own text
};

const Kind kKinds[] = {
    {u"quantidade", db::taRightJustify, u"000"},
    {u"nome", db::taLeftJustify, u""},
    {u"litros", db::taRightJustify, u"0.00"},
    {u"dia", db::taLeftJustify, u""},
    {u"entrega", db::taCenter, u""},
    {u"codigo", db::taLeftJustify, u""},
};

class SharedEditorDefaults : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    units_ = std::make_unique<gridviews_test::GridViewUnitsScope>(&gridviews::cxGridDBBandedTableViewUnitStart,
                                                                  &gridviews::cxGridDBBandedTableViewUnitStop);
    if (withValueEditors())
      for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits())
        if (unit.Start) unit.Start();
    ui::Application->Initialize();
    form_.reset(rtl::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, 720, 480);
    form_->Show();
    grid = rtl::Create<grid::TcxGrid>(form_.get());
    grid->SetParent(form_.get());
    grid->SetBounds(0, 0, 700, 300);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    grid->HandleNeeded();
    view = grid->CreateView<TcxGridDBTableView>();
    grid->Levels()->Add()->SetGridView(view);
    view->OptionsView()->SetGroupByBox(false);
    view->DataController()->DataModeController()->SetGridMode(true);

    connection = data_test::openSqliteConnection(folder.path());
    connection->ExecSQL(
        u"CREATE TABLE itens (id INTEGER PRIMARY KEY, quantidade INTEGER, nome VARCHAR(20), litros FLOAT, "
        u"dia TIMESTAMP, entrega TIMESTAMP, codigo VARCHAR(10))");
    connection->ExecSQL(
        u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400) "
        u"INSERT INTO itens SELECT x, x, 'Posto ' || x, x * 1.5, "
        u"datetime('2026-06-15 08:00:00', '+' || (x * 37) || ' minutes'), "
        u"datetime('2026-07-01 10:00:00', '+' || x || ' days'), 'C' || x FROM n");
    query = data_test::openItensQuery(
        connection.get(), u"select quantidade, nome, litros, dia, entrega, codigo, id from itens order by id");
    for (const Kind& kind : kKinds) {
      db::TField* field = query->FieldByName(kind.field);
      field->SetAlignment(kind.alignment);
      if (auto* numeric = dynamic_cast<db::TNumericField*>(field)) numeric->SetDisplayFormat(kind.displayFormat);
    }
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source.get());
    view->DataController()->CreateAllItems();
    view->GetColumnByFieldName(u"id")->SetVisible(false);
    view->Site()->SetFocus();
    Process();
    win::UpdateWindow(grid->Handle());
  }
  void TearDown() override {
    Process();
    form_.reset();
    source.reset();
    query.reset();
    connection.reset();
    if (withValueEditors()) {
      const core::TdxLibraryUnitList units = editors_ext::cxEditorsExtLibraryUnits();
      for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
        if (unit->Stop) unit->Stop();
    }
    units_.reset();
  }
  bool withValueEditors() const { return GetParam(); }
  int Process() { return win::headless::ProcessMessages(); }
  void key(rtl::Word AKey) {
    rtl::Word k = AKey;
    view->Controller()->KeyDown(k, {});
  }

  // Every shown cell of the kinds' columns against its field: the side its
  // text is drawn to, and a number's text in the field's format (but for a
  // column gone).
  void expectOwnDefaults(std::u16string_view AGone = {}) {
    Process();
    win::UpdateWindow(grid->Handle());
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
    gridviews::TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
    int checked = 0;
    for (int i = 0; i < rows->Count(); ++i) {
      auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i));
      if (!row) continue;
      const int recordIndex = row->GridRecord()->RecordIndex();
      for (const Kind& kind : kKinds) {
        if (kind.field == AGone) continue;
        SCOPED_TRACE(rtl::StringToUtf8(kind.field) + " in row " + std::to_string(i));
        grid::TcxCustomGridTableItem* column = view->GetColumnByFieldName(kind.field);
        grid::TcxGridTableDataCellViewInfo* cell = row->GetCellViewInfoByItem(column);
        ASSERT_NE(cell, nullptr);
        auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
        ASSERT_NE(text, nullptr);
        db::TAlignment shown = db::taLeftJustify;
        if (text->DrawTextFlags & core::CXTO_RIGHT) shown = db::taRightJustify;
        if (text->DrawTextFlags & core::CXTO_CENTER_HORIZONTALLY) shown = db::taCenter;
        EXPECT_EQ(int(shown), int(kind.alignment));
        if (*kind.displayFormat) {
          const rtl::Variant value = view->DataController()->GetValue(recordIndex, column->Index());
          EXPECT_EQ(rtl::StringToUtf8(text->Text),
                    rtl::StringToUtf8(rtl::FormatFloat(kind.displayFormat, value.AsDouble(query->FormatSettings()), query->FormatSettings())));
        }
        ++checked;
      }
    }
    EXPECT_GT(checked, 10 * (int(std::size(kKinds)) - int(!AGone.empty())));
  }

  grid::TcxGrid* grid = nullptr;
  TcxGridDBTableView* view = nullptr;
  testing_support::TempDir folder;
  std::unique_ptr<dac::TConnection> connection;
  std::unique_ptr<dac::TQuery> query;
  std::unique_ptr<db::TDataSource> source;

 private:
  std::unique_ptr<gridviews_test::GridViewUnitsScope> units_;
  std::unique_ptr<ui::TForm> form_;
};

TEST_P(SharedEditorDefaults, EachColumnShowsItsOwnFieldsAlignmentAndFormat) {
  ASSERT_TRUE(dynamic_cast<db::TIntegerField*>(query->FieldByName(u"quantidade")));
  ASSERT_TRUE(dynamic_cast<db::TFloatField*>(query->FieldByName(u"litros")));
  // The columns do share their defaults' editors.
  EXPECT_EQ(view->GetColumnByFieldName(u"quantidade")->GetProperties() != nullptr, withValueEditors());
  EXPECT_EQ(view->GetColumnByFieldName(u"quantidade")->GetProperties(),
            view->GetColumnByFieldName(u"nome")->GetProperties());
  EXPECT_EQ(view->GetColumnByFieldName(u"litros")->GetProperties(),
            view->GetColumnByFieldName(u"codigo")->GetProperties());
  EXPECT_EQ(view->GetColumnByFieldName(u"dia")->GetProperties(),
            view->GetColumnByFieldName(u"entrega")->GetProperties());
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"a whole layout",
       [&] {
         view->ViewInfo()->RecreateViewInfos();
         view->ViewInfo()->Recalculate();
         grid->InvalidateWithChildren();
       }},
      {"the focus moved a row down", [&] { key(win::VK_DOWN); }},
      {"the focus moved to the page's bottom", [&] { key(win::VK_NEXT); }},
      {"a page down", [&] { key(win::VK_NEXT); }},
      {"a page down moving the window", [&] { key(win::VK_NEXT); key(win::VK_NEXT); }},
      {"a page up", [&] { key(win::VK_PRIOR); }},
      {"the focus moved a row up", [&] { key(win::VK_UP); }},
  };
  SCOPED_TRACE("as first shown");
  expectOwnDefaults();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    expectOwnDefaults();
  }
}

// A column that goes takes its defaults with it: the shared editor it last
// pointed at its defaults, and a copy of that editor, answer none of its
// values, and the columns left still show their own.
TEST_P(SharedEditorDefaults, AColumnThatGoesLeavesNoDefaultsBehindInTheSharedEditor) {
  grid::TcxCustomGridTableItem* going = view->GetColumnByFieldName(u"litros");
  editors::TcxCustomEditProperties* shared = going->GetProperties();
  if (!shared) shared = grid::cxGridFallbackEditProperties();
  going->UseOwnDefaultValues(shared);
  ASSERT_EQ(shared->IDefaultValuesProvider(), going->DataBinding()->GetDefaultValuesProvider());
  rtl::OwnedPtr<editors::TcxTextEditProperties> copy(rtl::Create<editors::TcxTextEditProperties>(nullptr));
  copy->Assign(shared);
  ASSERT_EQ(copy->IDefaultValuesProvider(), shared->IDefaultValuesProvider());

  going->Free();
  // Either no column's defaults or a remaining column's (the view laid out
  // again as the column went).
  editors::IcxEditDefaultValuesProvider* left = shared->IDefaultValuesProvider();
  bool leftIsLive = left == nullptr;
  for (int i = 0; i < view->ItemCount(); ++i)
    leftIsLive |= left == view->Items(i)->DataBinding()->GetDefaultValuesProvider();
  EXPECT_TRUE(leftIsLive);
  EXPECT_EQ(copy->IDefaultValuesProvider(), nullptr);
  // Read through both as a cell would (a sanitizer build sees any read of the gone column).
  copy->GetDefaultHorzAlignment();
  shared->GetDefaultHorzAlignment();

  view->ViewInfo()->RecreateViewInfos();
  view->ViewInfo()->Recalculate();
  grid->InvalidateWithChildren();
  expectOwnDefaults(u"litros");
}

INSTANTIATE_TEST_SUITE_P(Editors, SharedEditorDefaults, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                           return AInfo.param ? "FieldTypesEditors" : "GridTextEditor";
                         });

}  // namespace
