// A table view laid out again and again hands the data cells of the rows
// that go to the rows the same layout makes. After each change of a table
// of changes (scrolling, paging, focus, widths, values, records, sorting,
// filtering, grouping, styles, size) the grid's picture must be the one a
// grid made afresh on the same data and state shows: a kept cell never
// shows a stale value, selection, focus, style, group state or size.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxStyles.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

constexpr int kRecords = 60;

// The view's columns and the style a change may give its content.
struct Scene {
  TcxGridTableView* view = nullptr;
  TcxGridColumn* station = nullptr;
  TcxGridColumn* fuel = nullptr;
  TcxGridColumn* litres = nullptr;
  lookandfeel::TcxStyle* content = nullptr;
  data::TcxCustomDataController* dc() const { return view->DataController(); }
};

TcxGridColumn* addTextColumn(TcxGridTableView* AView, const char* AName, int AWidth) {
  TcxGridColumn* column = AView->CreateColumn();
  column->SetCaption(rtl::S(AName));
  column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
    return rtl::Create<editors::TcxTextEditProperties>(AOwner);
  });
  column->SetWidth(AWidth);
  return column;
}

// Deliveries: a station, a fuel and litres per record.
Scene buildScene(TcxGridTableView* AView, rtl::TComponent* AStyleOwner) {
  Scene s;
  s.view = AView;
  s.station = addTextColumn(AView, "Station", 110);
  s.fuel = addTextColumn(AView, "Fuel", 90);
  s.litres = addTextColumn(AView, "Litres", 80);
  AView->OptionsView()->SetIndicator(true);
  AView->OptionsView()->SetGroupByBox(false);
  AView->OptionsSelection()->SetMultiSelect(true);
  static const char* const fuels[] = {"Diesel", "Petrol", "Ethanol"};
  data::TcxCustomDataController* dc = AView->DataController();
  dc->BeginUpdate();
  dc->SetRecordCount(kRecords);
  for (int r = 0; r < kRecords; ++r) {
    dc->SetValue(r, 0, rtl::Variant(rtl::S("Station " + std::to_string(r % 7))));
    dc->SetValue(r, 1, rtl::Variant(rtl::S(fuels[r % 3])));
    dc->SetValue(r, 2, rtl::Variant(rtl::S(std::to_string(100 + (r * 37) % 500))));
  }
  dc->EndUpdate();
  s.content = rtl::Create<lookandfeel::TcxStyle>(AStyleOwner);
  return s;
}

// One change: applied to the long-lived grid only when it moves the view
// (its position is copied to the fresh grid), to both otherwise.
struct Change {
  const char* name;
  std::function<void(Scene&)> apply;
  bool movesOnly;
};

class KeptDataCells : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    form()->SetBounds(0, 0, 900, 520);
    grid->SetBounds(0, 0, 420, 300);
    lookAndFeel(grid);
    scene = buildScene(view, &styles);
    Process();
  }
  ui::TWinControl* form() { return grid->Parent(); }
  static void lookAndFeel(grid::TcxGrid* AGrid) {
    AGrid->LookAndFeel()->SetNativeStyle(false);
    AGrid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
  }
  gdi::ImageBGRA shotOf(grid::TcxGrid* AGrid) {
    AGrid->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(AGrid->Handle());
  }
  // A grid made now, given the changes made so far in one update, placed
  // where the long-lived grid shows its rows, its view infos all new.
  std::unique_ptr<grid::TcxGrid> freshGrid(const std::vector<const Change*>& AApplied) {
    std::unique_ptr<grid::TcxGrid> fresh(rtl::Create<grid::TcxGrid>(nullptr));
    fresh->SetParent(form());
    fresh->SetBounds(450, 0, grid->Width(), grid->Height());
    lookAndFeel(fresh.get());
    fresh->HandleNeeded();
    fresh->BeginUpdate();
    auto* freshView = fresh->CreateView<TcxGridTableView>();
    Scene s = buildScene(freshView, &styles);
    fresh->Levels()->Add()->SetGridView(freshView);
    for (const Change* c : AApplied)
      if (!c->movesOnly) c->apply(s);
    fresh->EndUpdate();
    Process();
    grid::TcxCustomGridTableController* from = view->Controller();
    grid::TcxCustomGridTableController* to = freshView->Controller();
    to->SetFocusedRecordIndex(from->FocusedRecordIndex());
    if (from->FocusedItem()) to->SetFocusedItem(freshView->Items(from->FocusedItem()->Index()));
    to->SetTopRecordIndex(from->TopRecordIndex());
    Process();
    // Whatever those steps laid out goes: the picture is of new view infos.
    freshView->ViewInfo()->RecreateViewInfos();
    freshView->ViewInfo()->Recalculate();
    return fresh;
  }

  rtl::TComponent styles{nullptr};
  Scene scene;
};

int differingPixels(const gdi::ImageBGRA& A, const gdi::ImageBGRA& B) {
  if (A.width != B.width || A.height != B.height) return -1;
  int count = 0;
  for (size_t i = 0; i < A.pixels.size(); ++i)
    if ((A.pixels[i] & 0xFFFFFF) != (B.pixels[i] & 0xFFFFFF)) ++count;
  return count;
}

TEST_F(KeptDataCells, EveryChangeShowsWhatAFreshGridShows) {
  auto visibleRecord = [](Scene& s, int AOffset) {
    return s.view->ViewData()->Rows(s.view->Controller()->TopRecordIndex() + AOffset)->RecordIndex();
  };
  const std::vector<Change> changes = {
      {"scrolled by five rows", [](Scene& s) { s.view->Controller()->SetTopRecordIndex(5); }, true},
      {"a page down", [](Scene& s) { s.view->Controller()->ShowNextPage(); }, true},
      {"a row and a cell focused",
       [](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 2);
         s.view->Controller()->SetFocusedItem(s.fuel);
       },
       true},
      {"a column widened", [](Scene& s) { s.fuel->SetWidth(140); }, false},
      {"a shown value edited",
       [&](Scene& s) { s.dc()->SetValue(visibleRecord(s, 3), 0, rtl::Variant(rtl::S("Edited station"))); }, false},
      {"a record inserted among the shown ones",
       [&](Scene& s) {
         const int index = s.dc()->InsertRecord(visibleRecord(s, 1));
         s.dc()->SetValue(index, 0, rtl::Variant(rtl::S("Inserted")));
         s.dc()->SetValue(index, 1, rtl::Variant(rtl::S("LPG")));
       },
       false},
      {"a shown record deleted", [&](Scene& s) { s.dc()->DeleteRecord(visibleRecord(s, 4)); }, false},
      {"sorted by litres", [](Scene& s) { s.litres->SetSortOrder(data::soDescending); }, false},
      {"scrolled back to the top", [](Scene& s) { s.view->Controller()->SetTopRecordIndex(0); }, true},
      {"filtered to diesel",
       [](Scene& s) {
         data::TcxDataFilterCriteria* filter = s.dc()->Filter();
         filter->BeginUpdate();
         filter->Root()->AddItem(s.fuel, data::TcxFilterOperatorKind::foEqual, rtl::Variant(rtl::S("Diesel")),
                                 rtl::S("Diesel"));
         filter->SetActive(true);
         filter->EndUpdate();
       },
       false},
      {"filter taken off", [](Scene& s) { s.dc()->Filter()->Clear(); }, false},
      {"grouped by fuel and expanded",
       [](Scene& s) {
         s.fuel->SetGroupIndex(0);
         s.dc()->FullExpand();
       },
       false},
      {"the first group collapsed", [](Scene& s) { s.view->ViewData()->Rows(0)->SetExpanded(false); }, false},
      {"the first group expanded again", [](Scene& s) { s.view->ViewData()->Rows(0)->SetExpanded(true); }, false},
      {"a page down among the groups", [](Scene& s) { s.view->Controller()->ShowNextPage(); }, true},
      {"a content style given",
       [](Scene& s) {
         s.content->SetColor(ui::clYellow);
         s.content->SetTextColor(ui::clNavy);
         s.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, s.content);
       },
       false},
      {"grouping taken off", [](Scene& s) { s.fuel->SetGroupIndex(-1); }, false},
      {"another row focused",
       [](Scene& s) { s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 5); },
       true},
      {"the grid made taller and narrower",
       [](Scene& s) {
         grid::TcxCustomGrid* control = s.view->Control();
         control->SetBounds(control->Left(), control->Top(), 300, 420);
       },
       false},
  };
  std::vector<const Change*> applied;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply(scene);
    applied.push_back(&c);
    Process();
    const gdi::ImageBGRA kept = shotOf(grid);
    std::unique_ptr<grid::TcxGrid> fresh = freshGrid(applied);
    const gdi::ImageBGRA made = shotOf(fresh.get());
    EXPECT_EQ(differingPixels(kept, made), 0);
    fresh.reset();
    Process();
  }
}

// The cells the rows of a relayout take back are the ones the rows before
// had: a resize makes no new cells, and a pass frees what it did not take.
TEST_F(KeptDataCells, ARelayoutTakesTheCellsBackAndFreesTheRest) {
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  auto cellsShown = [&] {
    std::vector<grid::TcxGridTableDataCellViewInfo*> cells;
    gridviews::TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
        for (int c = 0; c < row->CellViewInfoCount(); ++c)
          if (row->InternalCellViewInfos(c)) cells.push_back(row->InternalCellViewInfos(c));
    return cells;
  };
  const std::vector<grid::TcxGridTableDataCellViewInfo*> before = cellsShown();
  ASSERT_GT(before.size(), 30u);
  scene.fuel->SetWidth(100);
  Process();
  std::vector<grid::TcxGridTableDataCellViewInfo*> after = cellsShown();
  ASSERT_EQ(after.size(), before.size());
  std::sort(after.begin(), after.end());
  std::vector<grid::TcxGridTableDataCellViewInfo*> sortedBefore = before;
  std::sort(sortedBefore.begin(), sortedBefore.end());
  EXPECT_EQ(after, sortedBefore) << "the same cell objects show the same rows again";
  EXPECT_FALSE(info->CellPool().IsOpen());
  EXPECT_EQ(info->CellPool().KeptCount(), 0);
  // Fewer rows: the cells of the rows that went are freed with the pass.
  grid->SetBounds(0, 0, 420, 120);
  Process();
  EXPECT_LT(cellsShown().size(), before.size());
  EXPECT_EQ(info->CellPool().KeptCount(), 0);
}

}  // namespace
}  // namespace gridviews_test
