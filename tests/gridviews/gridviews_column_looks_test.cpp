// A view of many columns, most of them hidden, each shown column with a
// content style of its own: the looks a layout resolves once per column
// (and parity and selection) belong to that column alone, whatever its
// place among the view's items, through layouts, sorts and style changes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxStyles.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

constexpr int kLookColumns = 40;
constexpr int kLookRecords = 30;

class ColumnLooks : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    grid->SetBounds(0, 0, 600, 400);
    view->OptionsView()->SetGroupByBox(false);
    for (int i = 0; i < kLookColumns; ++i) {
      TcxGridColumn* column = addColumn(("c" + std::to_string(i)).c_str());
      column->SetWidth(60);
      column->SetVisible(false);
    }
    data::TcxCustomDataController* dc = view->DataController();
    dc->BeginUpdate();
    dc->SetRecordCount(kLookRecords);
    for (int r = 0; r < kLookRecords; ++r)
      for (int i = 0; i < kLookColumns; ++i)
        dc->SetValue(r, i, rtl::Variant(rtl::S(std::to_string((r * 7 + i) % kLookRecords))));
    dc->EndUpdate();
  }

  lookandfeel::TcxStyle* style(ui::TColor AColor) {
    auto* s = rtl::Create<lookandfeel::TcxStyle>(&styles_);
    s->SetColor(AColor);
    return s;
  }
  // Every shown data cell's colour against its column's style (or the
  // colour of the first shown unstyled cell, for columns without one).
  void expectEachCellInItsColumnsColour(const std::vector<std::pair<int, ui::TColor>>& AShown) {
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
    grid::TcxCustomGridRecordsViewInfo* rows = info->RecordsViewInfo();
    ASSERT_GT(rows->Count(), 4);
    int checked = 0;
    for (int r = 0; r < rows->Count(); ++r) {
      auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(r));
      if (!row || row->Focused() || row->Selected()) continue;
      for (int c = 0; c < row->CellViewInfoCount(); ++c) {
        grid::TcxGridTableDataCellViewInfo* cell = row->CellViewInfos(c);
        for (const auto& [index, colour] : AShown)
          if (cell->Item() == view->Items(index) && colour != ui::clDefault) {
            EXPECT_EQ(cell->Params.Color, colour) << "row " << r << ", column " << index;
            ++checked;
          }
      }
    }
    EXPECT_GT(checked, 0);
  }

 private:
  rtl::TComponent styles_{nullptr};
};

TEST_F(ColumnLooks, EachColumnsCellsShowItsOwnStyleWhereverItStandsAmongTheItems) {
  // Shown columns far apart among the items, each with a colour of its own
  // but one left unstyled between them.
  std::vector<std::pair<int, ui::TColor>> shown = {
      {0, ui::clMoneyGreen}, {17, ui::clSkyBlue}, {18, ui::clDefault}, {33, ui::clCream}, {39, ui::clYellow}};
  for (const auto& [index, colour] : shown) {
    view->Items(index)->SetVisible(true);
    if (colour != ui::clDefault) view->Items(index)->Styles()->SetContent(style(colour));
  }
  Process();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"laid out", [] {}},
      {"sorted down by the last column", [&] { view->Items(39)->SetSortOrder(data::soDescending); }},
      {"a column's style changed, sorted up",
       [&] {
         shown[1].second = ui::clLime;
         view->Items(17)->Styles()->SetContent(style(ui::clLime));
         view->Items(39)->SetSortOrder(data::soAscending);
       }},
      {"a hidden column shown between them",
       [&] {
         view->Items(25)->SetVisible(true);
         view->Items(25)->Styles()->SetContent(style(ui::clFuchsia));
         shown.push_back({25, ui::clFuchsia});
       }},
      {"the first column hidden, sorted by the first shown",
       [&] {
         view->Items(0)->SetVisible(false);
         shown.erase(shown.begin());
         view->Items(17)->SetSortOrder(data::soDescending);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Process();
    expectEachCellInItsColumnsColour(shown);
  }
}

}  // namespace
}  // namespace gridviews_test
