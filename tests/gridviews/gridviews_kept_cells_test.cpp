// A table view laid out again and again hands the data cells of the rows
// that go to the rows the same layout makes. After each change of a table
// of changes (scrolling, paging, focus, widths, values, records, sorting,
// filtering, grouping, styles, size) the grid's picture must be the one a
// grid made afresh on the same data and state shows: a kept cell never
// shows a stale value, selection, focus, style, group state or size.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/core/dxDIBHelpers.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/gdi/png.h"
#include "platform/win/paint.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridBand;
using gridviews::TcxGridBandedColumn;
using gridviews::TcxGridBandedTableView;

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

// The records whose value in the item equals the text, alone shown.
template <class Item>
void filterTo(data::TcxDataFilterCriteria* AFilter, Item* AItem, const char* AText) {
  AFilter->BeginUpdate();
  AFilter->Root()->AddItem(AItem, data::TcxFilterOperatorKind::foEqual, rtl::Variant(rtl::S(AText)), rtl::S(AText));
  AFilter->SetActive(true);
  AFilter->EndUpdate();
}

// One change. Made on the long-lived grid, it gives the step it took (with
// the records it chose there), which the fresh grid replays; a change that
// only moves the view gives none: the fresh grid copies the position.
using Step = std::function<void(Scene&)>;
struct Change {
  const char* name;
  std::function<Step(Scene&)> make;
};
// A change that does the same on any grid.
std::function<Step(Scene&)> same(Step AStep) {
  return [AStep](Scene& s) {
    AStep(s);
    return AStep;
  };
}
// A change the fresh grid is not given (it copies the focus), then a
// width forced before any layout, in one update of the grid or not: the layout that
// follows sees both.
std::function<Step(Scene&)> thenForced(Step AChange, TcxGridColumn* Scene::*AColumn, int AWidth,
                                       bool AInOneUpdate) {
  return [AChange, AColumn, AWidth, AInOneUpdate](Scene& s) {
    if (AInOneUpdate) s.view->Control()->BeginUpdate();
    AChange(s);
    (s.*AColumn)->ForceWidth(AWidth);
    if (AInOneUpdate) s.view->Control()->EndUpdate();
    return Step([AColumn, AWidth](Scene& t) { (t.*AColumn)->ForceWidth(AWidth); });
  };
}
// A width forced under auto width: the columns left of it keep their drawn
// widths and those right of it share the rest, all read from the layout of
// the moment. The fresh grid, changed in one update, is given the widths
// that made.
std::function<Step(Scene&)> forcedUnderAutoWidth(TcxGridColumn* Scene::*AColumn, int AWidth) {
  return [AColumn, AWidth](Scene& s) {
    (s.*AColumn)->ForceWidth(AWidth);
    EXPECT_EQ((s.*AColumn)->Width(), AWidth);
    const std::vector<int> widths = {s.station->Width(), s.fuel->Width(), s.litres->Width()};
    return Step([widths](Scene& t) {
      t.station->SetWidth(widths[0]);
      t.fuel->SetWidth(widths[1]);
      t.litres->SetWidth(widths[2]);
    });
  };
}
// A change that only moves the view.
std::function<Step(Scene&)> moves(Step AStep) {
  return [AStep](Scene& s) {
    AStep(s);
    return Step();
  };
}

// Deliveries in two bands: station and fuel, litres and price.
struct Banded {
  TcxGridBandedTableView* view = nullptr;
  std::vector<TcxGridBandedColumn*> columns;
  std::vector<TcxGridBand*> bands;
};

Banded buildBanded(grid::TcxGrid* AGrid) {
  Banded b;
  b.view = AGrid->CreateView<TcxGridBandedTableView>();
  b.view->OptionsView()->SetGroupByBox(false);
  b.view->OptionsView()->SetCellEndEllipsis(true);
  for (const char* caption : {"Delivery", "Amount"}) {
    TcxGridBand* band = b.view->Bands()->Add();
    band->SetCaption(rtl::S(caption));
    b.bands.push_back(band);
  }
  const struct {
    const char* caption;
    int band;
    int width;
  } columns[] = {{"Station", 0, 110}, {"Fuel", 0, 90}, {"Litres", 1, 80}, {"Price", 1, 70}};
  for (const auto& c : columns) {
    TcxGridBandedColumn* column = b.view->CreateColumn();
    column->SetCaption(rtl::S(c.caption));
    column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    column->SetWidth(c.width);
    column->Position()->SetBandIndex(c.band);
    b.columns.push_back(column);
  }
  data::TcxCustomDataController* dc = b.view->DataController();
  dc->SetRecordCount(kRecords);
  for (int r = 0; r < kRecords; ++r) {
    dc->SetValue(r, 0, rtl::Variant(rtl::S("Station number " + std::to_string(r % 7))));
    dc->SetValue(r, 1, rtl::Variant(rtl::S(r % 2 ? "Diesel S10" : "Petrol")));
    dc->SetValue(r, 2, rtl::Variant(rtl::S(std::to_string(100 + (r * 37) % 500))));
    dc->SetValue(r, 3, rtl::Variant(rtl::S(std::to_string(5 + r % 3) + ",49")));
  }
  AGrid->Levels()->Add()->SetGridView(b.view);
  return b;
}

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
  // What the grid shows after its own repaints, nothing painted anew for
  // the picture: a part the grid did not repaint shows what it was.
  gdi::ImageBGRA shownBy(grid::TcxGrid* AGrid) {
    Process();
    win::UpdateWindow(AGrid->Handle());
    return win::headless::Screenshot(AGrid->Handle());
  }
  // The picture a kept grid shows against one made afresh; where they
  // differ both are written beside the test's temporary files.
  void expectSamePicture(const gdi::ImageBGRA& AKept, const gdi::ImageBGRA& AMade, const char* AName, size_t AStep) {
    const int differing = differingPixels(AKept, AMade);
    EXPECT_EQ(differing, 0);
    if (differing != 0) {
      const std::string stem = testing_support::FailureOutputFolder() + AName + "-" + std::to_string(AStep);
      gdi::WritePngFile(AKept, stem + "-kept.png");
      gdi::WritePngFile(AMade, stem + "-fresh.png");
      ADD_FAILURE() << "pictures in " << stem << "-kept.png and -fresh.png";
    }
  }
  // What a hit test names: its code, the item and the record's row.
  struct Hit {
    int code = -1;
    int item = -1;
    int row = -1;
    bool operator==(const Hit&) const = default;
  };
  static Hit hitAt(TcxGridTableView* AView, const ui::TPoint& APoint) {
    grid::TcxCustomGridHitTest* hit = AView->ViewInfo()->GetHitTest(APoint);
    if (!hit) return {};
    Hit h{hit->HitTestCode()};
    if (auto* column = dynamic_cast<gridviews::TcxCustomGridColumnHitTest*>(hit)) h.item = column->Column->Index();
    if (auto* cell = dynamic_cast<grid::TcxGridRecordCellHitTest*>(hit)) h.item = cell->Item ? cell->Item->Index() : -1;
    if (auto* record = dynamic_cast<grid::TcxGridRecordHitTest*>(hit)) h.row = record->GridRecordIndex();
    return h;
  }
  // A press anywhere on the long-lived grid lands where it lands on the
  // fresh one: on the header or the cell drawn there, of the same record.
  void expectSameHits(grid::TcxGrid& AFresh) {
    auto* freshView = static_cast<TcxGridTableView*>(AFresh.ActiveView());
    int differing = 0;
    for (int y = 1; y < grid->Height(); y += 5)
      for (int x = 1; x < grid->Width(); x += 7) {
        const Hit kept = hitAt(view, ui::TPoint{x, y});
        const Hit made = hitAt(freshView, ui::TPoint{x, y});
        if (kept == made || ++differing > 3) continue;
        ADD_FAILURE() << "at " << x << "," << y << " the kept grid hits code " << kept.code << ", item "
                      << kept.item << ", row " << kept.row << "; the fresh one code " << made.code << ", item "
                      << made.item << ", row " << made.row;
      }
    EXPECT_EQ(differing, 0);
  }
  // The changes made in turn on the long-lived grid: after each, as the
  // grid's own repaints left it (a part it did not repaint shows what it
  // showed before), it shows and answers what a grid made afresh with the
  // changes so far does.
  void expectEachAsFresh(const std::vector<Change>& AChanges, const char* AName) {
    std::vector<Step> steps;
    for (const Change& c : AChanges) {
      SCOPED_TRACE(c.name);
      steps.push_back(c.make(scene));
      const gdi::ImageBGRA kept = shownBy(grid);
      std::unique_ptr<grid::TcxGrid> fresh = freshGrid(steps);
      const gdi::ImageBGRA made = shotOf(fresh.get());
      expectSamePicture(kept, made, AName, steps.size());
      expectSameHits(*fresh);
      fresh.reset();
      Process();
    }
  }
  // A grid made now, given the changes made so far in one update, placed
  // where the long-lived grid shows its rows, its view infos all new.
  std::unique_ptr<grid::TcxGrid> freshGrid(const std::vector<Step>& ASteps) {
    std::unique_ptr<grid::TcxGrid> fresh(rtl::Create<grid::TcxGrid>(nullptr));
    fresh->SetParent(form());
    fresh->SetBounds(450, 0, grid->Width(), grid->Height());
    lookAndFeel(fresh.get());
    fresh->HandleNeeded();
    fresh->BeginUpdate();
    auto* freshView = fresh->CreateView<TcxGridTableView>();
    Scene s = buildScene(freshView, &styles);
    fresh->Levels()->Add()->SetGridView(freshView);
    for (const Step& step : ASteps)
      if (step) step(s);
    fresh->EndUpdate();
    Process();
    grid::TcxCustomGridTableController* from = view->Controller();
    grid::TcxCustomGridTableController* to = freshView->Controller();
    to->SetFocusedRecordIndex(from->FocusedRecordIndex());
    if (from->FocusedItem()) to->SetFocusedItem(freshView->Items(from->FocusedItem()->Index()));
    to->SetTopRecordIndex(from->TopRecordIndex());
    Process();
    // Scrolled as far sideways.
    auto* fromTable = dynamic_cast<gridviews::TcxGridTableController*>(from);
    auto* toTable = dynamic_cast<gridviews::TcxGridTableController*>(to);
    if (fromTable && toTable && fromTable->LeftPos() != toTable->LeftPos()) {
      toTable->SetLeftPos(fromTable->LeftPos());
      Process();
    }
    // Whatever those steps laid out goes: the picture is of new view infos.
    freshView->ViewInfo()->RecreateViewInfos();
    freshView->ViewInfo()->Recalculate();
    // An editor open over a cell is opened over the same cell.
    if (grid::TcxCustomGridTableItem* editing = from->EditingController()->EditingItem()) {
      to->EditingController()->ShowEdit(freshView->Items(editing->Index()));
      Process();
    }
    return fresh;
  }

  // Marks records by their index in the data, the same on any grid.
  struct Marker {
    lookandfeel::TcxStyle* style = nullptr;
    int remainder = 1;
    void Get(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem*,
             lookandfeel::TcxStyle*& AStyle) {
      if (ARecord->RecordIndex() % 4 == remainder) AStyle = style;
    }
    void GetThird(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem*,
                  lookandfeel::TcxStyle*& AStyle) {
      if (ARecord->RecordIndex() % 3 == 0) AStyle = style;
    }
  };

  rtl::TComponent styles{nullptr};
  Scene scene;
  lookandfeel::TcxStyle* odd = makeStyle(ui::clSilver, ui::clMaroon);
  lookandfeel::TcxStyle* column = makeStyle(ui::clCream, ui::clGreen);
  Marker marker{makeStyle(ui::clFuchsia, ui::clWhite)};
  lookandfeel::TcxStyle* large = makeFontStyle(14);

  lookandfeel::TcxStyle* makeFontStyle(int ASize) {
    auto* style = rtl::Create<lookandfeel::TcxStyle>(&styles);
    style->Font()->SetSize(ASize);
    style->SetAssignedValues({lookandfeel::svFont});
    return style;
  }
  lookandfeel::TcxStyle* makeStyle(ui::TColor AColor, ui::TColor ATextColor) {
    auto* style = rtl::Create<lookandfeel::TcxStyle>(&styles);
    style->SetColor(AColor);
    style->SetTextColor(ATextColor);
    return style;
  }
};

TEST_F(KeptDataCells, EveryChangeShowsWhatAFreshGridShows) {
  // The data controller's index of the record shown AOffset rows below the top.
  auto shownRecord = [](Scene& s, int AOffset) {
    return s.view->ViewData()->Rows(s.view->Controller()->TopRecordIndex() + AOffset)->RecordIndex();
  };
  // The second and fourth rows on screen selected, the same records on any grid.
  auto twoRowsSelected = [](Scene& s) {
    const int row = s.view->Controller()->TopRecordIndex() + 1;
    Step step = [row](Scene& t) {
      t.dc()->ChangeRowSelection(row, true);
      t.dc()->ChangeRowSelection(row + 2, true);
    };
    step(s);
    return step;
  };
  const std::vector<Change> changes = {
      {"scrolled by five rows", moves([](Scene& s) { s.view->Controller()->SetTopRecordIndex(5); })},
      {"a page down", moves([](Scene& s) { s.view->Controller()->ShowNextPage(); })},
      {"a row and a cell focused", moves([](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 2);
         s.view->Controller()->SetFocusedItem(s.fuel);
       })},
      // The focused cell looks apart from its row while the grid has no
      // focus too; a row it leaves is drawn anew.
      {"the focused cell's column given a content style of its own",
       same([&](Scene& s) { s.fuel->Styles()->SetContent(column); })},
      {"the rows above and below the focused one selected", twoRowsSelected},
      {"the focus moved onto a selected row, the grid unfocused", moves([](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 1);
       })},
      {"a column widened", same([](Scene& s) { s.fuel->SetWidth(140); })},
      // The columns beside a sized one move their texts; the sized one's are
      // cut, with an ellipsis.
      {"the first column narrowed, its texts cut", same([](Scene& s) {
         s.view->OptionsView()->SetCellEndEllipsis(true);
         s.station->SetWidth(52);
       })},
      {"a shown value edited to a text as long",
       [&](Scene& s) {
         const int record = shownRecord(s, 2);
         Step step = [record](Scene& t) {
           t.dc()->SetValue(record, 0, rtl::Variant(rtl::S("Station X")));
           t.dc()->SetValue(record, 1, rtl::Variant(rtl::S("Biofuel")));
         };
         step(s);
         return step;
       }},
      {"the first column widened again", same([](Scene& s) { s.station->SetWidth(110); })},
      {"a shown value edited",
       [&](Scene& s) {
         const int record = shownRecord(s, 3);
         Step step = [record](Scene& t) { t.dc()->SetValue(record, 0, rtl::Variant(rtl::S("Edited station"))); };
         step(s);
         return step;
       }},
      {"a record inserted among the shown ones",
       [&](Scene& s) {
         const int record = shownRecord(s, 1);
         Step step = [record](Scene& t) {
           const int index = t.dc()->InsertRecord(record);
           t.dc()->SetValue(index, 0, rtl::Variant(rtl::S("Inserted")));
           t.dc()->SetValue(index, 1, rtl::Variant(rtl::S("LPG")));
         };
         step(s);
         return step;
       }},
      {"a shown record deleted",
       [&](Scene& s) {
         const int record = shownRecord(s, 4);
         Step step = [record](Scene& t) { t.dc()->DeleteRecord(record); };
         step(s);
         return step;
       }},
      {"sorted by litres", same([](Scene& s) { s.litres->SetSortOrder(data::soDescending); })},
      // The top row focused by the sort itself: the layout of the sort and
      // the focus that moves with it in one update.
      {"a lower row focused, then sorted by fuel with the top row focused after sorting",
       [](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 4);
         Step step = [](Scene& t) {
           t.dc()->SetOptions(t.dc()->Options() + data::dcoFocusTopRowAfterSorting);
           t.fuel->SetSortOrder(data::soAscending);
         };
         step(s);
         return step;
       }},
      {"the focus moved down a row after the sort", moves([](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->FocusedRecordIndex() + 1);
       })},
      // A row's focus and its value changed in one update: the value shows.
      {"a row focused and its value edited in one update",
       [&](Scene& s) {
         const int record = shownRecord(s, 3);
         s.view->BeginUpdate();
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 3);
         Step step = [record](Scene& t) { t.dc()->SetValue(record, 0, rtl::Variant(rtl::S("Focused, edited"))); };
         step(s);
         s.view->EndUpdate();
         return step;
       }},
      {"sorted back by litres with the option kept", same([](Scene& s) {
         s.fuel->SetSortOrder(data::soNone);
         s.litres->SetSortOrder(data::soDescending);
       })},
      {"scrolled back to the top", moves([](Scene& s) { s.view->Controller()->SetTopRecordIndex(0); })},
      {"filtered to diesel", same([](Scene& s) {
         filterTo(s.dc()->Filter(), s.fuel, "Diesel");
       })},
      {"filter taken off", same([](Scene& s) { s.dc()->Filter()->Clear(); })},
      {"grouped by fuel and expanded", same([](Scene& s) {
         s.fuel->SetGroupIndex(0);
         s.dc()->FullExpand();
       })},
      {"the first group collapsed", same([](Scene& s) { s.view->ViewData()->Rows(0)->SetExpanded(false); })},
      {"the first group expanded again", same([](Scene& s) { s.view->ViewData()->Rows(0)->SetExpanded(true); })},
      // Group rows span the data width: they follow a sized column too.
      {"a column forced wider among the groups", same([](Scene& s) { s.station->ForceWidth(126); })},
      {"a column forced narrower among the groups", same([](Scene& s) { s.litres->ForceWidth(64); })},
      {"a page down among the groups", moves([](Scene& s) { s.view->Controller()->ShowNextPage(); })},
      {"a content style given", same([](Scene& s) {
         s.content->SetColor(ui::clYellow);
         s.content->SetTextColor(ui::clNavy);
         s.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, s.content);
       })},
      {"grouping taken off", same([](Scene& s) { s.fuel->SetGroupIndex(-1); })},
      // The column's cells share one style with their item, kept from layout
      // to layout: nothing of the colours it last took stays behind.
      {"the column's own content style and the view's taken away", same([](Scene& s) {
         s.fuel->Styles()->SetContent(nullptr);
         s.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, nullptr);
       })},
      {"another row focused", moves([](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 5);
       })},
      {"the grid made taller and narrower", same([](Scene& s) {
         grid::TcxCustomGrid* control = s.view->Control();
         control->SetBounds(control->Left(), control->Top(), 300, 420);
       })},
      // A column's edge dragged: the other columns keep their cells and move
      // them, the sized one lays its cells out again.
      {"a column forced 8 px wider", same([](Scene& s) { s.fuel->ForceWidth(98); })},
      {"the focused cell's column forced narrower, its texts cut", same([](Scene& s) { s.fuel->ForceWidth(34); })},
      {"a column forced to no width", same([](Scene& s) { s.station->ForceWidth(0); })},
      {"a shown value edited after a resize",
       [&](Scene& s) {
         const int record = shownRecord(s, 1);
         Step step = [record](Scene& t) { t.dc()->SetValue(record, 2, rtl::Variant(rtl::S("777"))); };
         step(s);
         return step;
       }},
      {"the column forced back", same([](Scene& s) { s.station->ForceWidth(110); })},
      {"the content style changed after a resize", same([](Scene& s) { s.content->SetColor(ui::clAqua); })},
      {"a column forced narrower after the style", same([](Scene& s) { s.litres->ForceWidth(60); })},
      {"another row focused after a resize", moves([](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 1);
       })},
      {"a column forced wider with the focus moved", same([](Scene& s) { s.litres->ForceWidth(72); })},
      // The rows' heights come from the fonts, not the widths: a layout of
      // widths alone keeps what the last one measured; a font changed with
      // or without a width is measured again.
      {"the content given a larger font", same([](Scene& s) {
         s.content->Font()->SetSize(15);
         s.content->SetAssignedValues({lookandfeel::svFont});
         s.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, s.content);
       })},
      {"a column forced wider with the larger font", same([](Scene& s) { s.fuel->ForceWidth(104); })},
      {"the content's font made smaller and a column forced narrower, in one update", same([](Scene& s) {
         s.view->Control()->BeginUpdate();
         s.content->Font()->SetSize(7);
         s.litres->ForceWidth(66);
         s.view->Control()->EndUpdate();
       })},
      {"a column forced wider with the smaller font", same([](Scene& s) { s.station->ForceWidth(118); })},
      {"grouped by fuel, the group rows given a larger font", same([&](Scene& s) {
         s.fuel->SetGroupIndex(0);
         s.dc()->FullExpand();
         s.view->Styles()->SetStyle(gridviews::TcxGridTableViewStyles::vsGroup, large);
       })},
      {"a column forced narrower among the larger group rows", same([](Scene& s) { s.litres->ForceWidth(58); })},
      {"the group rows' font made smaller", same([&](Scene& s) { large->Font()->SetSize(7); })},
      {"a column forced wider among the smaller group rows", same([](Scene& s) { s.litres->ForceWidth(70); })},
      {"grouping, the group rows' style and the content's font taken off", same([&](Scene& s) {
         s.fuel->SetGroupIndex(-1);
         s.view->Styles()->SetStyle(gridviews::TcxGridTableViewStyles::vsGroup, nullptr);
         s.content->SetAssignedValues({});
       })},
      // Other changes made just before a width is forced: the cells that
      // stay or only move must show them too.
      {"a row focused, then a column right of it forced wider", thenForced([](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 3);
       }, &Scene::litres, 76, false)},
      {"a row and a cell focused, then a column forced narrower, in one update", thenForced([](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 4);
         s.view->Controller()->SetFocusedItem(s.station);
       }, &Scene::fuel, 92, true)},
      // The grid scrolled sideways: a focused cell made visible while the
      // grid is locked leaves its row to be painted once the lock ends.
      {"the focused cell moved along its row in one update", moves([](Scene& s) {
         s.view->Control()->BeginUpdate();
         s.view->Controller()->SetFocusedItem(s.litres);
         s.view->Control()->EndUpdate();
       })},
      {"the focused cell moved back to the first column", moves([](Scene& s) {
         s.view->Controller()->SetFocusedItem(s.station);
       })},
      {"the focused cell moved along its row, then the first column forced wider, in one update",
       thenForced([](Scene& s) { s.view->Controller()->SetFocusedItem(s.litres); }, &Scene::station, 114, true)},
      {"another row and its first cell focused, then the last column forced narrower, in one update",
       thenForced([](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + 6);
         s.view->Controller()->SetFocusedItem(s.station);
       }, &Scene::litres, 74, true)},
      {"the focused cell moved along its row and the rows sorted by fuel, in one update", [](Scene& s) {
         s.view->Control()->BeginUpdate();
         s.view->Controller()->SetFocusedItem(s.litres);
         Step step = [](Scene& t) { t.fuel->SetSortOrder(data::soAscending); };
         step(s);
         s.view->Control()->EndUpdate();
         return step;
       }},
      {"a row selected by code, then the last column forced wider, in one update",
       [](Scene& s) {
         const int row = s.view->Controller()->TopRecordIndex() + 2;
         Step step = [row](Scene& t) {
           t.dc()->ChangeRowSelection(row, true);
           t.litres->ForceWidth(78);
         };
         s.view->Control()->BeginUpdate();
         step(s);
         s.view->Control()->EndUpdate();
         return step;
       }},
      {"a shown value changed left of a column, then that column forced narrower",
       [&](Scene& s) {
         const int record = shownRecord(s, 3);
         Step step = [record](Scene& t) {
           t.dc()->SetValue(record, 0, rtl::Variant(rtl::S("Station renamed")));
           t.litres->ForceWidth(68);
         };
         step(s);
         return step;
       }},
      {"auto width on", same([](Scene& s) { s.view->OptionsView()->SetColumnAutoWidth(true); })},
      {"a column forced wider under auto width", forcedUnderAutoWidth(&Scene::station, 120)},
      {"auto width off", same([](Scene& s) { s.view->OptionsView()->SetColumnAutoWidth(false); })},
      {"rows of their own height", same([](Scene& s) { s.view->OptionsView()->SetCellAutoHeight(true); })},
      {"a column forced narrower, its texts wrapped", same([](Scene& s) { s.station->ForceWidth(44); })},
      {"the column forced wider, one line again", same([](Scene& s) { s.station->ForceWidth(100); })},
      {"rows of one height again", same([](Scene& s) { s.view->OptionsView()->SetCellAutoHeight(false); })},
      // A height given to the data rows changes what a row takes: the next
      // layout of widths measures the rows again.
      {"the data rows given a height of their own", same([](Scene& s) {
         static_cast<gridviews::TcxGridTableOptionsView*>(s.view->OptionsView())->SetDataRowHeight(31);
       })},
      {"a column forced narrower among the taller rows", same([](Scene& s) { s.fuel->ForceWidth(84); })},
      {"the data rows' height of their own taken off, then a column forced wider, in one update",
       same([](Scene& s) {
         s.view->Control()->BeginUpdate();
         static_cast<gridviews::TcxGridTableOptionsView*>(s.view->OptionsView())->SetDataRowHeight(0);
         s.station->ForceWidth(104);
         s.view->Control()->EndUpdate();
       })},
      {"a column forced wider after the rows' height", same([](Scene& s) { s.fuel->ForceWidth(88); })},
      {"an editor opened on the focused row", moves([](Scene& s) {
         s.view->Controller()->EditingController()->ShowEdit(s.litres);
       })},
      {"a column left of the editor forced wider", same([](Scene& s) { s.fuel->ForceWidth(80); })},
      {"the editor's column forced narrower", same([](Scene& s) { s.litres->ForceWidth(50); })},
      {"sorted by fuel with the editor open", same([](Scene& s) { s.fuel->SetSortOrder(data::soDescending); })},
      {"filtered to petrol with the editor open", same([](Scene& s) {
         filterTo(s.dc()->Filter(), s.fuel, "Petrol");
       })},
      {"the filter taken off with the editor open", same([](Scene& s) { s.dc()->Filter()->Clear(); })},
      {"the editor closed", moves([](Scene& s) { s.view->Controller()->EditingController()->HideEdit(true); })},
      // The scroll bars come and go with the widths and the rows: the view
      // keeps its window in place and repaints only what changed.
      {"a column forced wide, the horizontal bar shown", same([](Scene& s) { s.station->ForceWidth(260); })},
      {"scrolled sideways", moves([](Scene& s) {
         static_cast<gridviews::TcxGridTableController*>(s.view->Controller())->SetLeftPos(60);
       })},
      {"a column right of the scrolled edge forced narrower", same([](Scene& s) { s.litres->ForceWidth(40); })},
      {"a column left of the scrolled edge forced wider", same([](Scene& s) { s.station->ForceWidth(270); })},
      {"the first column forced narrow while scrolled, the horizontal bar gone",
       same([](Scene& s) { s.station->ForceWidth(60); })},
      {"filtered to one station, the vertical bar gone", same([](Scene& s) {
         filterTo(s.dc()->Filter(), s.station, "Station 1");
       })},
      {"sorted by fuel among the few rows", same([](Scene& s) { s.fuel->SetSortOrder(data::soAscending); })},
      {"a column forced wider among the few rows", same([](Scene& s) { s.fuel->ForceWidth(120); })},
      {"the filter taken off, the vertical bar back", same([](Scene& s) { s.dc()->Filter()->Clear(); })},
      {"a column forced wider, both bars shown", same([](Scene& s) { s.litres->ForceWidth(150); })},
      // The looks of the cells a layout resolved once for a column and a
      // row parity, and the scroll bars' thumbs repainted where they moved.
      {"a page down, the thumb moved", moves([](Scene& s) { s.view->Controller()->ShowNextPage(); })},
      {"a page up", moves([](Scene& s) { s.view->Controller()->ShowPrevPage(); })},
      {"odd rows given a style of their own", same([&](Scene& s) {
         s.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContentOdd, odd);
       })},
      {"a page down over the odd rows' style", moves([](Scene& s) { s.view->Controller()->ShowNextPage(); })},
      // At the end, a record taken out moves the rows a place down: each
      // place then shows a row of the other parity, in the other rows' look.
      {"to the end over the odd rows' style", moves([](Scene& s) { s.view->Controller()->SetTopRecordIndex(kRecords); })},
      {"filtered to diesel at the end, the top row moved up", same([](Scene& s) {
         filterTo(s.dc()->Filter(), s.fuel, "Diesel");
       })},
      {"filtered to petrol as well, the top row moved up again", same([](Scene& s) {
         s.dc()->Filter()->BeginUpdate();
         s.dc()->Filter()->Root()->SetBoolOperatorKind(data::TcxFilterBoolOperatorKind::fboOr);
         s.dc()->Filter()->Root()->AddItem(s.fuel, data::TcxFilterOperatorKind::foEqual,
                                          rtl::Variant(rtl::S("Petrol")), rtl::S("Petrol"));
         s.dc()->Filter()->EndUpdate();
       })},
      {"the filter taken off over the odd rows' style", same([](Scene& s) { s.dc()->Filter()->Clear(); })},
      {"sorted by fuel over the odd rows' style", same([](Scene& s) { s.fuel->SetSortOrder(data::soAscending); })},
      {"the sort taken back", same([](Scene& s) { s.fuel->SetSortOrder(data::soNone); })},
      {"the odd rows' style changed after pages", same([&](Scene&) { odd->SetColor(ui::clLime); })},
      {"a column given a content style of its own", same([&](Scene& s) { s.fuel->Styles()->SetContent(column); })},
      // An event given only repaints; the next layout asks it (here one
      // for a width).
      {"the view's style event marking every fourth record", same([&](Scene& s) {
         s.view->Styles()->SetOnGetContentStyle(grid::TcxGridGetCellStyleEvent::bind<&Marker::Get>(&marker));
         s.station->SetWidth(s.station->Width() + 1);
       })},
      {"a page down with the event", moves([](Scene& s) { s.view->Controller()->ShowNextPage(); })},
      {"a column's style event marking every third record", same([&](Scene& s) {
         s.litres->Styles()->SetOnGetContentStyle(grid::TcxGridGetCellStyleEvent::bind<&Marker::GetThird>(&marker));
         s.station->SetWidth(s.station->Width() - 1);
       })},
      {"a page up with both events", moves([](Scene& s) { s.view->Controller()->ShowPrevPage(); })},
      // The event answers otherwise and the view is told to repaint only,
      // then a width is forced: the cells left of it ask the event again.
      {"the view's style event marking other records, then the last column forced narrower", [&](Scene& s) {
         Step step = [&](Scene& t) {
           marker.remainder = 2;
           t.view->Invalidate();
           t.litres->ForceWidth(t.litres->Width() - 3);
         };
         step(s);
         return step;
       }},
      {"the events taken off", same([](Scene& s) {
         s.view->Styles()->SetOnGetContentStyle({});
         s.litres->Styles()->SetOnGetContentStyle({});
         s.station->SetWidth(s.station->Width() + 1);
       })},
      {"a page down, then a value edited in a row that came in",
       [&](Scene& s) {
         s.view->Controller()->ShowNextPage();
         const int record = shownRecord(s, 2);
         Step step = [record](Scene& t) { t.dc()->SetValue(record, 1, rtl::Variant(rtl::S("Kerosene"))); };
         step(s);
         return step;
       }},
      {"two rows selected", twoRowsSelected},
      {"a column moved to the front", same([](Scene& s) { s.litres->SetIndex(0); })},
      {"a page down after the move", moves([](Scene& s) { s.view->Controller()->ShowNextPage(); })},
      {"the grid made shorter, the thumbs shorter too", same([](Scene& s) {
         grid::TcxCustomGrid* control = s.view->Control();
         control->SetBounds(control->Left(), control->Top(), 300, 260);
       })},
      {"a page down in the shorter grid", moves([](Scene& s) { s.view->Controller()->ShowNextPage(); })},
      {"to the end", moves([](Scene& s) { s.view->Controller()->SetTopRecordIndex(kRecords); })},
  };
  expectEachAsFresh(changes, "kept-cells");
}

// The looks a layout resolves once for a column, a row parity and a
// selected look (active or not) against a fresh grid's, on a grid that has
// the focus at some steps and not at others: the fresh one is focused
// alike before its picture is taken.
TEST_F(KeptDataCells, SelectedLooksFollowStylesFocusAndParity) {
  using Styles = grid::TcxCustomGridTableViewStyles;
  struct FocusStep {
    const char* name;
    bool focused;
    std::function<Step(Scene&)> make;
  };
  lookandfeel::TcxStyle* selection = makeStyle(ui::clNavy, ui::clYellow);
  lookandfeel::TcxStyle* inactive = makeStyle(ui::clGray, ui::clAqua);
  lookandfeel::TcxStyle* even = makeStyle(ui::clMoneyGreen, ui::clPurple);
  auto selectRows = [](int AFirst, int ASecond) {
    return [AFirst, ASecond](Scene& s) {
      const int top = s.view->Controller()->TopRecordIndex();
      Step step = [top, AFirst, ASecond](Scene& t) {
        t.dc()->ChangeRowSelection(top + AFirst, true);
        t.dc()->ChangeRowSelection(top + ASecond, true);
      };
      step(s);
      return step;
    };
  };
  auto focusRow = [](int AOffset) {
    return moves([AOffset](Scene& s) {
      s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex() + AOffset);
    });
  };
  const std::vector<FocusStep> table = {
      {"selection, inactive and odd styles given, the grid focused", true, same([&](Scene& s) {
         s.view->Styles()->SetStyle(Styles::vsSelection, selection);
         s.view->Styles()->SetStyle(Styles::vsInactive, inactive);
         s.view->Styles()->SetStyle(Styles::vsContentOdd, odd);
       })},
      {"two rows of either parity selected", true, selectRows(1, 4)},
      {"the same, the grid unfocused", false, moves([](Scene&) {})},
      {"the focus moved onto a selected row", true, focusRow(4)},
      {"a page down, the selected rows gone", true, moves([](Scene& s) { s.view->Controller()->ShowNextPage(); })},
      {"rows selected on the new page", true, selectRows(2, 3)},
      {"the selection style changed by code", true, same([&](Scene&) { selection->SetColor(ui::clTeal); })},
      {"the inactive style changed by code, the grid unfocused", false,
       same([&](Scene&) { inactive->SetTextColor(ui::clRed); })},
      {"cells selected apart from their row's focused cell", true, same([](Scene& s) {
         s.view->OptionsSelection()->SetInvertSelect(false);
       })},
      {"the focused cell moved along the row", true, moves([](Scene& s) {
         s.view->Controller()->SetFocusedItem(s.litres);
       })},
      {"even rows given a style, a column one of its own", true, same([&](Scene& s) {
         s.view->Styles()->SetStyle(Styles::vsContentEven, even);
         s.fuel->Styles()->SetContent(column);
       })},
      {"a page up", true, moves([](Scene& s) { s.view->Controller()->ShowPrevPage(); })},
      {"a selected row's value changed while it stays shown", true,
       [](Scene& s) {
         const int record = s.view->ViewData()->Rows(s.view->Controller()->TopRecordIndex() + 1)->RecordIndex();
         Step step = [record](Scene& t) { t.dc()->SetValue(record, 1, rtl::Variant(rtl::S("Hydrogen"))); };
         step(s);
         return step;
       }},
      {"the view's style event marking every fourth record", true, same([&](Scene& s) {
         s.view->Styles()->SetOnGetContentStyle(grid::TcxGridGetCellStyleEvent::bind<&Marker::Get>(&marker));
         s.station->SetWidth(s.station->Width() + 1);
       })},
      {"a page down with the event", false, moves([](Scene& s) { s.view->Controller()->ShowNextPage(); })},
      {"the event taken off, the odd rows' style changed", true, same([&](Scene& s) {
         s.view->Styles()->SetOnGetContentStyle({});
         odd->SetColor(ui::clLime);
       })},
      {"the selection cleared, the focus moved up", true, [&](Scene& s) {
         Step step = [](Scene& t) { t.dc()->ClearSelection(); };
         step(s);
         s.view->Controller()->SetFocusedRecordIndex(s.view->Controller()->TopRecordIndex());
         return step;
       }},
  };
  std::vector<Step> steps;
  for (const FocusStep& c : table) {
    SCOPED_TRACE(c.name);
    if (c.focused)
      view->Site()->SetFocus();
    else
      form()->SetFocus();
    Process();
    steps.push_back(c.make(scene));
    const gdi::ImageBGRA kept = shownBy(grid);
    EXPECT_EQ(view->IsControlFocused(), c.focused);
    std::unique_ptr<grid::TcxGrid> fresh = freshGrid(steps);
    grid::TcxCustomGridView* freshView = fresh->ActiveView();
    if (c.focused) freshView->Site()->SetFocus();
    const gdi::ImageBGRA made = shotOf(fresh.get());
    EXPECT_EQ(freshView->IsControlFocused(), c.focused);
    expectSamePicture(kept, made, "kept-looks", steps.size());
    fresh.reset();
    Process();
  }
}

// What a sort or a filter keeps from the layout before was made from the
// look, the editors and the styles: after a change of any of them, alone or
// with a sort in one update of the grid, the grid and its sorts show and
// answer what a grid made afresh with the same settings does.
TEST_F(KeptDataCells, ALookEditorOrStyleChangeThenASortShowsWhatAFreshGridShows) {
  using lookandfeel::TcxLookAndFeelKind;
  lookandfeel::TcxStyle* header = makeFontStyle(10);
  lookandfeel::TcxStyle* panel = makeFontStyle(10);
  lookandfeel::TcxStyle* content = makeFontStyle(10);
  auto kind = [](TcxLookAndFeelKind AKind) {
    return same([AKind](Scene& s) { s.view->Control()->LookAndFeel()->SetKind(AKind); });
  };
  auto editor = [](bool ACheckBoxes) {
    return [ACheckBoxes](Scene& s) {
      if (ACheckBoxes)
        s.litres->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
          return rtl::Create<editors_ext::TcxCheckBoxProperties>(AOwner);
        });
      else
        s.litres->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
          return rtl::Create<editors::TcxTextEditProperties>(AOwner);
        });
    };
  };
  // A change and a sort by code in one update of the grid.
  auto withSort = [](Step AChange, TcxGridColumn* Scene::*AColumn, data::TdxSortOrder AOrder) {
    return same([AChange, AColumn, AOrder](Scene& s) {
      s.view->Control()->BeginUpdate();
      AChange(s);
      s.dc()->ClearSorting(false);
      (s.*AColumn)->SetSortOrder(AOrder);
      s.view->Control()->EndUpdate();
    });
  };
  auto sortBy = [](TcxGridColumn* Scene::*AColumn, data::TdxSortOrder AOrder) {
    return same([AColumn, AOrder](Scene& s) {
      s.dc()->ClearSorting(false);
      (s.*AColumn)->SetSortOrder(AOrder);
    });
  };
  auto inPlace = [](std::function<void()> AChange) {
    return [AChange](Scene& s) {
      AChange();
      return Step();
    };
  };
  const std::vector<Change> changes = {
      {"the navigator and its text shown, the styles given", same([&](Scene& s) {
         s.view->Navigator()->SetVisible(true);
         s.view->Navigator()->InfoPanel()->SetVisible(true);
         s.view->Styles()->SetStyle(gridviews::TcxGridTableViewStyles::vsHeader, header);
         s.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsNavigatorInfoPanel, panel);
         s.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, content);
       })},
      {"sorted by litres", sortBy(&Scene::litres, data::soAscending)},
      {"the grid's look made flat", kind(TcxLookAndFeelKind::lfFlat)},
      {"sorted by fuel in the flat look", sortBy(&Scene::fuel, data::soDescending)},
      {"the look made standard with a sort in one update",
       withSort([](Scene& s) { s.view->Control()->LookAndFeel()->SetKind(TcxLookAndFeelKind::lfStandard); },
                &Scene::station, data::soAscending)},
      {"sorted by litres in the standard look", sortBy(&Scene::litres, data::soDescending)},
      {"the look native", same([](Scene& s) { s.view->Control()->LookAndFeel()->SetNativeStyle(true); })},
      {"sorted by fuel in the native look", sortBy(&Scene::fuel, data::soAscending)},
      {"the look no longer native, ultra flat, with a sort in one update", withSort([](Scene& s) {
         s.view->Control()->LookAndFeel()->SetNativeStyle(false);
         s.view->Control()->LookAndFeel()->SetKind(TcxLookAndFeelKind::lfUltraFlat);
       }, &Scene::litres, data::soAscending)},
      {"the litres shown in check boxes with a sort in one update",
       withSort(editor(true), &Scene::fuel, data::soAscending)},
      {"sorted by station over the check boxes", sortBy(&Scene::station, data::soDescending)},
      {"text boxes again with a sort by litres in one update",
       withSort(editor(false), &Scene::litres, data::soDescending)},
      {"check boxes again", same(editor(true))},
      {"sorted by litres over the check boxes", sortBy(&Scene::litres, data::soAscending)},
      {"the navigator text's font made much larger in place", inPlace([&] { panel->Font()->SetSize(20); })},
      {"sorted by station under the large navigator text", sortBy(&Scene::station, data::soDescending)},
      {"the navigator text's font made smaller in place", inPlace([&] { panel->Font()->SetSize(7); })},
      {"sorted by fuel with the smaller navigator text", sortBy(&Scene::fuel, data::soAscending)},
      {"filtered to diesel with the smaller navigator text", same([](Scene& s) {
         filterTo(s.dc()->Filter(), s.fuel, "Diesel");
       })},
      {"the navigator text's font made larger in place with the filter taken off in one update",
       [&](Scene& s) {
         grid->BeginUpdate();
         panel->Font()->SetSize(13);
         s.dc()->Filter()->Clear();
         grid->EndUpdate();
         return Step([](Scene& t) { t.dc()->Filter()->Clear(); });
       }},
      {"the header's font made larger in place", inPlace([&] { header->Font()->SetSize(13); })},
      {"sorted by station under the larger header", sortBy(&Scene::station, data::soAscending)},
      {"the content's font made smaller in place", inPlace([&] { content->Font()->SetSize(8); })},
      {"sorted by fuel in the smaller content font", sortBy(&Scene::fuel, data::soDescending)},
      {"the header given colours in place", inPlace([&] {
         header->SetColor(ui::clNavy);
         header->SetTextColor(ui::clWhite);
       })},
      {"the navigator text given colours in place", inPlace([&] {
         panel->SetColor(ui::clTeal);
         panel->SetTextColor(ui::clYellow);
       })},
      {"sorted by litres under the coloured header", sortBy(&Scene::litres, data::soDescending)},
  };
  expectEachAsFresh(changes, "kept-look");
}

// A sort that turns the groups' order over, some of them collapsed, puts
// group rows where data rows stood and data rows where group rows stood,
// with as many rows as before: each row shows a record of its own kind, as
// a fresh grid does, whether the sort comes alone or with a font changed in
// place in one update.
TEST_F(KeptDataCells, AGroupedColumnSortedTheOtherWayShowsEachRowAsItsKind) {
  lookandfeel::TcxStyle* content = makeFontStyle(10);
  std::vector<Step> steps;
  auto apply = [&](Step AStep) {
    AStep(scene);
    steps.push_back(AStep);
  };
  auto expectAsFresh = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    const gdi::ImageBGRA kept = shownBy(grid);
    std::unique_ptr<grid::TcxGrid> fresh = freshGrid(steps);
    expectSamePicture(kept, shotOf(fresh.get()), "grouped-sorted", steps.size());
    expectSameHits(*fresh);
    // Every row on screen is of its record's kind.
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (grid::TcxCustomGridRecordViewInfo* row = rows->Items(i))
        EXPECT_EQ(dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(row) != nullptr, row->GridRecord()->GetIsData())
            << "row " << i;
    fresh.reset();
    Process();
  };
  apply([content](Scene& s) { s.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, content); });
  // Only the diesel deliveries' group is expanded: the others were filtered
  // out as everything was expanded.
  apply([](Scene& s) { filterTo(s.dc()->Filter(), s.fuel, "Diesel"); });
  apply([](Scene& s) {
    s.fuel->SetGroupIndex(0);
    s.dc()->FullExpand();
  });
  apply([](Scene& s) { s.dc()->Filter()->Clear(); });
  expectAsFresh("grouped by fuel, diesel alone expanded");
  const struct {
    const char* name;
    data::TdxSortOrder order;
    int fontSize;  // 0: the font is left as it is
  } cases[] = {
      {"the groups turned over", data::soDescending, 0},
      {"turned back", data::soAscending, 0},
      {"turned over with the content's font made smaller in one update", data::soDescending, 7},
      {"turned back with the font larger again in one update", data::soAscending, 10},
  };
  for (const auto& c : cases) {
    grid->BeginUpdate();
    if (c.fontSize) content->Font()->SetSize(c.fontSize);
    const data::TdxSortOrder order = c.order;
    apply([order](Scene& s) { s.fuel->SetSortOrder(order); });
    grid->EndUpdate();
    expectAsFresh(c.name);
  }
}

// A change made to the scene, and whether the layout after it keeps what
// the test looks at.
struct KeptChangeCase {
  const char* name;
  std::function<void(Scene&)> change;
  bool keeps;
};

// A forced width lays the view out keeping the cells it laid out before;
// any other change since the last layout makes the next one a whole one.
TEST_F(KeptDataCells, OnlyAWidthChangeAloneKeepsTheLaidOutCells) {
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  using Case = KeptChangeCase;
  const Case cases[] = {
      {"a forced width", [](Scene& s) { s.fuel->ForceWidth(s.fuel->Width() + 8); }, true},
      {"a band-less forced width narrower", [](Scene& s) { s.fuel->ForceWidth(s.fuel->Width() - 8); }, true},
      {"a width set as a property", [](Scene& s) { s.fuel->SetWidth(s.fuel->Width() + 8); }, false},
      {"a value and a forced width in one update",
       [](Scene& s) {
         s.view->BeginUpdate();
         s.dc()->SetValue(0, 0, rtl::Variant(rtl::S("Changed")));
         s.fuel->ForceWidth(s.fuel->Width() + 8);
         s.view->EndUpdate();
       },
       false},
      {"a style and a forced width in one update",
       [](Scene& s) {
         s.view->BeginUpdate();
         s.content->SetColor(ui::clLime);
         s.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, s.content);
         s.fuel->ForceWidth(s.fuel->Width() - 8);
         s.view->EndUpdate();
       },
       false},
      {"a record repainted from code and a forced width in one update",
       [](Scene& s) {
         s.view->BeginUpdate();
         s.view->ViewData()->Rows(1)->Invalidate();
         s.fuel->ForceWidth(s.fuel->Width() + 8);
         s.view->EndUpdate();
       },
       false},
      // The cells note the focus they were laid out with: the rows it left
      // and reached are laid out again for it, the others are kept.
      {"the focus moved, then a forced width",
       [](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(4);
         s.fuel->ForceWidth(s.fuel->Width() + 8);
       },
       true},
      {"a forced width right after", [](Scene& s) { s.fuel->ForceWidth(s.fuel->Width() - 8); }, true},
      {"a layout asked for directly", [](Scene& s) { s.view->ViewInfo()->Recalculate(); }, false},
  };
  // What the fixture's making changed is laid out first.
  info->Recalculate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process();
    const int before = info->LayoutGeneration();
    c.change(scene);
    Process();
    EXPECT_EQ(info->LayoutGeneration() == before, c.keeps);
  }
}

// A sort or a filter changes the header's marks, not its columns: the
// header and the group-by box are laid out again in place. A grouping
// changes the group-by box's columns, and a change of the view's own
// settings lays everything out anew. (Among groups a sort lays the rows
// out whole, the parts with them.)
TEST_F(KeptDataCells, ASortOrAFilterKeepsTheHeaderWhileItShowsTheSameColumns) {
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  using Case = KeptChangeCase;
  const Case cases[] = {
      {"sorted by litres", [](Scene& s) { s.litres->SetSortOrder(data::soAscending); }, true},
      {"sorted by fuel as well", [](Scene& s) { s.fuel->SetSortOrder(data::soDescending); }, true},
      {"filtered to diesel", [](Scene& s) { filterTo(s.dc()->Filter(), s.fuel, "Diesel"); }, true},
      {"the filter taken off", [](Scene& s) { s.dc()->Filter()->Clear(); }, true},
      {"a column's caption changed", [](Scene& s) { s.fuel->SetCaption(u"Fuel kind"); }, false},
      {"grouped by station", [](Scene& s) { s.station->SetGroupIndex(0); }, false},
      {"the grouping taken off", [](Scene& s) { s.station->SetGroupIndex(-1); }, false},
      {"the sorts cleared", [](Scene& s) { s.dc()->ClearSorting(false); }, true},
  };
  info->Recalculate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Process();
    c.change(scene);
    Process();
    EXPECT_EQ(info->PartsKept(), c.keeps);
  }
}

// A row asks once, for all its cells, whether its record has the focus and
// is selected. A handler asked while the row places its cells may move the
// focus: the grid must still end showing what a grid laid out afresh with
// that focus shows, the row it left and the row it reached alike.
TEST_F(KeptDataCells, AHandlerMovingTheFocusWhileARowIsPlacedEndsAsAFreshGridShows) {
  struct Mover {
    TcxGridTableView* view = nullptr;
    TcxGridColumn* item = nullptr;
    // The record whose cell moves the focus to the row of the target, once.
    int armed = -1;
    int targetRow = -1;
    void Get(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
             lookandfeel::TcxStyle*&) {
      if (armed < 0 || !ARecord || ARecord->RecordIndex() != armed || AItem != item) return;
      armed = -1;
      view->Controller()->SetFocusedRecordIndex(targetRow);
    }
  } mover{view, scene.fuel};
  view->Styles()->SetOnGetContentStyle(grid::TcxGridGetCellStyleEvent::bind<&Mover::Get>(&mover));
  // A person's click on the header of the litres: the rows are laid out for
  // the sort, and the handler moves the focus while the rows are placed.
  auto clickLitres = [this] {
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
    const TRect r = info->HeaderViewInfo()->Items(scene.litres->VisibleIndex())->Bounds;
    const ui::TPoint p = view->Site()->ClientToScreen(ui::TPoint{r.left + 8, (r.top + r.bottom) / 2});
    // A person's pause since the last click: two clicks are no double click.
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::Click(p.x, p.y);
    Process();
    // The pointer goes on off the grid: the header it rested on lets go of
    // its hot look, as the fresh grid, never under the pointer, shows it.
    const ui::TPoint off = grid->ClientToScreen(ui::TPoint{grid->Width() + 40, grid->Height() + 40});
    win::headless::MouseMove(off.x, off.y);
    Process();
    Advance(50);
  };
  const struct {
    const char* name;
    int focusedRow;  // before the click, from the top
    int armedRow;    // the row whose cell moves the focus, after the sort
    int targetRow;   // where the focus goes
  } cases[] = {
      {"the focus moved down from the row being placed", 2, 3, 6},
      {"the focus moved onto the row being placed", 1, 4, 4},
      {"the focus moved up, above the row being placed", 5, 7, 0},
  };
  std::vector<Step> steps;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->Controller()->SetFocusedRecordIndex(view->Controller()->TopRecordIndex() + c.focusedRow);
    Process();
    // The records at those rows once sorted, asked of a grid sorted alike.
    const data::TdxSortOrder next =
        scene.litres->SortOrder() == data::soAscending ? data::soDescending : data::soAscending;
    std::unique_ptr<grid::TcxGrid> probe = freshGrid(steps);
    auto* probeView = static_cast<TcxGridTableView*>(probe->Levels()->Items(0)->GridView());
    probeView->DataController()->ClearSorting(false);
    probeView->Items(scene.litres->Index())->SetSortOrder(next);
    Process();
    mover.armed = probeView->ViewData()->Rows(view->Controller()->TopRecordIndex() + c.armedRow)->RecordIndex();
    mover.targetRow = view->Controller()->TopRecordIndex() + c.targetRow;
    probe.reset();
    Process();
    clickLitres();
    EXPECT_EQ(mover.armed, -1) << "the handler did not move the focus";
    EXPECT_EQ(scene.litres->SortOrder(), next);
    steps.push_back([next](Scene& t) {
      t.dc()->ClearSorting(false);
      t.litres->SetSortOrder(next);
    });
    // The click focused the grid: the fresh one is focused too.
    EXPECT_TRUE(view->IsControlFocused());
    const gdi::ImageBGRA kept = shownBy(grid);
    std::unique_ptr<grid::TcxGrid> fresh = freshGrid(steps);
    auto* freshView = static_cast<TcxGridTableView*>(fresh->Levels()->Items(0)->GridView());
    freshView->Site()->SetFocus();
    Process();
    EXPECT_TRUE(freshView->IsControlFocused());
    const gdi::ImageBGRA made = shotOf(fresh.get());
    expectSamePicture(kept, made, "focus-moved-while-placed", steps.size());
    view->Site()->SetFocus();
    Process();
    fresh.reset();
    Process();
  }
  view->Styles()->SetOnGetContentStyle({});
}

// After a layout of widths alone, every row shown answers for its record,
// whether it was kept or made anew beside a row it could not keep (a row
// with a preview, one being edited): a record whose row is gone would miss
// its invalidation, its hit tests and its editor's place.
TEST_F(KeptDataCells, EveryShownRowIsItsRecordsRowAfterAWidthAlone) {
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  struct Case {
    const char* name;
    std::function<void(Scene&)> prepare;
  };
  const Case cases[] = {
      {"plain rows", [](Scene&) {}},
      {"rows with a preview",
       [](Scene& s) {
         s.view->Preview()->SetColumn(s.fuel);
         s.view->Preview()->SetVisible(true);
       }},
      {"a row being edited",
       [](Scene& s) {
         s.view->Preview()->SetVisible(false);
         s.view->Controller()->SetFocusedRecordIndex(2);
         s.view->Controller()->SetFocusedItem(s.litres);
         s.view->Controller()->EditingController()->ShowEdit(s.litres);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(scene);
    Process();
    scene.station->ForceWidth(scene.station->Width() + 8);
    Process();
    scene.station->ForceWidth(scene.station->Width() - 8);
    Process();
    gridviews::TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
    ASSERT_GT(rows->Count(), 5);
    for (int i = 0; i < rows->Count(); ++i) {
      grid::TcxCustomGridRecordViewInfo* row = rows->Items(i);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->GridRecord()->ViewInfo(), row) << "row " << i;
    }
  }
}

// Widths forced step by step on the table view: a layout after a width
// alone keeps every data row still showing the same record at the same place
// (its indicator cell, its cells) and lays it out again in place; the picture
// is the one a fresh grid shows.
TEST_F(KeptDataCells, ForcedWidthsKeepTheRowsOfTheTableView) {
  using TC = gridviews::TcxGridTableController;
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  auto dataRowsShown = [info] {
    gridviews::TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
    int count = 0;
    for (int i = 0; i < rows->Count(); ++i)
      if (dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i))) ++count;
    return count;
  };
  struct Keeping {
    const char* name;
    std::function<Step(Scene&)> make;
    bool widthsAlone;  // the data rows are kept
  };
  // A width forced after a change of another kind lays out whole; the next
  // one keeps the rows.
  const std::vector<Keeping> changes = {
      {"a column forced wider than the client, the scroll bar shown",
       same([](Scene& s) { s.fuel->ForceWidth(300); }), false},
      {"a column widened", same([](Scene& s) { s.station->ForceWidth(126); }), true},
      {"the same column narrowed, its texts cut", same([](Scene& s) { s.station->ForceWidth(40); }), true},
      {"the last column widened", same([](Scene& s) { s.litres->ForceWidth(96); }), true},
      {"two rows selected", same([](Scene& s) {
         s.view->Controller()->SetFocusedRecordIndex(3);
         s.view->DataController()->ChangeRowSelection(5, true);
       }),
       false},
      {"a column narrowed under the selection", same([](Scene& s) { s.fuel->ForceWidth(280); }), false},
      {"that column narrowed again", same([](Scene& s) { s.fuel->ForceWidth(270); }), true},
      {"scrolled sideways", moves([](Scene& s) { static_cast<TC*>(s.view->Controller())->SetLeftPos(40); }), false},
      {"a column widened while scrolled", same([](Scene& s) { s.station->ForceWidth(60); }), true},
      {"scrolled back", moves([](Scene& s) { static_cast<TC*>(s.view->Controller())->SetLeftPos(0); }), false},
      {"a cell being edited", moves([](Scene& s) {
         s.view->Controller()->SetFocusedItem(s.litres);
         s.view->Controller()->EditingController()->ShowEdit(s.litres);
       }),
       false},
      {"the edited column widened", same([](Scene& s) { s.litres->ForceWidth(110); }), false},
      {"a column left of the editor narrowed", same([](Scene& s) { s.station->ForceWidth(50); }), true},
      {"the edit ended", moves([](Scene& s) { s.view->Controller()->EditingController()->HideEdit(true); }), false},
      {"grouped by fuel and expanded", same([](Scene& s) {
         s.fuel->SetGroupIndex(0);
         s.view->DataController()->FullExpand();
       }),
       false},
      {"a column widened among the groups", same([](Scene& s) { s.station->ForceWidth(90); }), false},
      {"a column narrowed among the groups", same([](Scene& s) { s.litres->ForceWidth(70); }), true},
      {"auto width on among the groups", same([](Scene& s) { s.view->OptionsView()->SetColumnAutoWidth(true); }),
       false},
      {"a column widened under auto width among the groups", forcedUnderAutoWidth(&Scene::station, 150), false},
      {"a column narrowed under auto width among the groups", forcedUnderAutoWidth(&Scene::fuel, 60), true},
      {"ungrouped under auto width", same([](Scene& s) { s.fuel->SetGroupIndex(-1); }), false},
      {"a column narrowed under auto width", forcedUnderAutoWidth(&Scene::station, 120), false},
      {"a cell being edited under auto width", moves([](Scene& s) {
         s.view->Controller()->SetFocusedItem(s.fuel);
         s.view->Controller()->EditingController()->ShowEdit(s.fuel);
       }),
       false},
      {"the edited column widened under auto width", forcedUnderAutoWidth(&Scene::fuel, 100), false},
      {"a column left of the editor narrowed under auto width", forcedUnderAutoWidth(&Scene::station, 90), true},
      {"the edit ended under auto width",
       moves([](Scene& s) { s.view->Controller()->EditingController()->HideEdit(true); }), false},
      {"a footer counting the fuel", same([](Scene& s) {
         s.view->OptionsView()->SetFooter(true);
         s.view->DataController()->Summary()->FooterSummaryItems()->Add(s.fuel, data::spFooter, data::skCount);
       }),
       false},
      {"a column widened over the footer", forcedUnderAutoWidth(&Scene::station, 110), false},
      {"the counted column narrowed, its count cut", forcedUnderAutoWidth(&Scene::fuel, 22), true},
      {"sorted by litres", same([](Scene& s) { s.litres->SetSortOrder(data::soAscending); }), false},
      {"a column widened beside the sort mark", forcedUnderAutoWidth(&Scene::station, 130), false},
      {"the sorted column narrowed over its mark", forcedUnderAutoWidth(&Scene::litres, 40), true},
  };
  std::vector<Step> steps;
  for (const Keeping& c : changes) {
    SCOPED_TRACE(c.name);
    steps.push_back(c.make(scene));
    Process();
    if (c.widthsAlone) {
      EXPECT_GT(dataRowsShown(), 5);
      EXPECT_EQ(info->RecordsViewInfo()->KeptRowCount(), dataRowsShown());
      // The group-by box, header and footer are laid out again in place.
      EXPECT_TRUE(info->PartsKept());
    }
    const gdi::ImageBGRA kept = shownBy(grid);
    std::unique_ptr<grid::TcxGrid> fresh = freshGrid(steps);
    const gdi::ImageBGRA made = shotOf(fresh.get());
    expectSamePicture(kept, made, "kept-rows", steps.size());
    fresh.reset();
    Process();
  }
}

// Under auto width a width forced inside an update bracket, of the view or
// of its grid, gives the widths and the picture it gives outside one: the
// forced column keeps its width and the others share the rest from the
// widths they were drawn at, the bracket or not.
TEST_F(KeptDataCells, AWidthForcedInAnUpdateUnderAutoWidthIsTheOneForcedOutsideIt) {
  enum class Bracket { view, grid };
  const struct {
    const char* name;
    TcxGridColumn* Scene::*column;
    int width;
    Bracket bracket;
    bool grouped;
  } cases[] = {
      {"the first column widened in a view update", &Scene::station, 160, Bracket::view, false},
      {"the middle column narrowed in a grid update", &Scene::fuel, 50, Bracket::grid, false},
      {"the last column widened in a view update", &Scene::litres, 140, Bracket::view, false},
      {"the first column narrowed in a grid update among groups", &Scene::station, 70, Bracket::grid, true},
      {"the middle column widened in a view update among groups", &Scene::fuel, 180, Bracket::view, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Step> steps = {[](Scene& s) { s.view->OptionsView()->SetColumnAutoWidth(true); }};
    if (c.grouped)
      steps.push_back([](Scene& s) {
        s.fuel->SetGroupIndex(0);
        s.view->DataController()->FullExpand();
      });
    std::unique_ptr<grid::TcxGrid> plainGrid = freshGrid(steps);
    std::unique_ptr<grid::TcxGrid> bracketGrid = freshGrid(steps);
    auto sceneOf = [](grid::TcxGrid* AGrid) {
      auto* v = static_cast<TcxGridTableView*>(AGrid->Levels()->Items(0)->GridView());
      Scene s;
      s.view = v;
      s.station = v->Columns(0);
      s.fuel = v->Columns(1);
      s.litres = v->Columns(2);
      return s;
    };
    Scene plain = sceneOf(plainGrid.get());
    Scene bracketed = sceneOf(bracketGrid.get());
    (plain.*c.column)->ForceWidth(c.width);
    Process();
    if (c.bracket == Bracket::view) bracketed.view->BeginUpdate();
    else bracketGrid->BeginUpdate();
    (bracketed.*c.column)->ForceWidth(c.width);
    if (c.bracket == Bracket::view) bracketed.view->EndUpdate();
    else bracketGrid->EndUpdate();
    Process();
    EXPECT_EQ((plain.*c.column)->Width(), c.width);
    for (TcxGridColumn* Scene::*column : {&Scene::station, &Scene::fuel, &Scene::litres})
      EXPECT_EQ((bracketed.*column)->Width(), (plain.*column)->Width()) << rtl::StringToUtf8((plain.*column)->Caption());
    // Side by side: the bracketed grid where the plain one was.
    plainGrid.reset();
    Process();
    const gdi::ImageBGRA made = shotOf(bracketGrid.get());
    bracketGrid.reset();
    plainGrid = freshGrid(steps);
    plain = sceneOf(plainGrid.get());
    (plain.*c.column)->ForceWidth(c.width);
    Process();
    EXPECT_EQ(differingPixels(shotOf(plainGrid.get()), made), 0);
  }
}

// Bands: a column sized inside its band and a band sized whole move the
// cells right of them; the picture is always that of a banded grid made
// afresh at the same widths.
TEST_F(KeptDataCells, ABandedGridSizedShowsWhatAFreshOneShows) {
  gridviews::cxGridBandedTableViewUnitStart();
  auto build = buildBanded;
  using BandedStep = std::function<void(Banded&)>;
  std::unique_ptr<grid::TcxGrid> kept(rtl::Create<grid::TcxGrid>(nullptr));
  kept->SetParent(form());
  kept->SetBounds(0, 0, 420, 300);
  lookAndFeel(kept.get());
  kept->HandleNeeded();
  Banded b = build(kept.get());
  b.view->Controller()->SetFocusedRecordIndex(2);
  b.view->Controller()->SetFocusedItem(b.columns[2]);
  Process();
  lookandfeel::TcxStyle* bandContent = makeStyle(ui::clYellow, ui::clNavy);
  const std::vector<std::pair<const char*, BandedStep>> changes = {
      {"a column forced wider in the first band", [](Banded& t) { t.columns[0]->ForceWidth(118); }},
      {"a column forced narrower, its texts cut", [](Banded& t) { t.columns[1]->ForceWidth(40); }},
      {"the second band forced wider", [](Banded& t) { t.bands[1]->ForceWidth(190); }},
      {"a value edited after the resize", [](Banded& t) {
         t.view->DataController()->SetValue(3, 3, rtl::Variant(rtl::S("9,99")));
       }},
      {"the first band forced narrower", [](Banded& t) { t.bands[0]->ForceWidth(120); }},
      {"a column forced to no width", [](Banded& t) { t.columns[3]->ForceWidth(0); }},
      // The rows' ground under a band takes the band's look: it follows a
      // new style through the layouts that keep the rows.
      {"the second band's content styled", [bandContent](Banded& t) { t.bands[1]->Styles()->SetContent(bandContent); }},
      {"a column of the styled band forced wider", [](Banded& t) { t.columns[2]->ForceWidth(100); }},
      {"the band's style taken back", [](Banded& t) { t.bands[1]->Styles()->SetContent(nullptr); }},
      {"the column forced back", [](Banded& t) { t.columns[3]->ForceWidth(70); }},
      // A band fixed on the left stays while the others scroll under the
      // horizontal bar; sizing inside either moves what lies right of it.
      {"the first band fixed on the left", [](Banded& t) {
         t.bands[0]->SetFixedKind(gridviews::TcxGridBandFixedKind::fkLeft);
       }},
      {"a column of the fixed band forced wider", [](Banded& t) { t.columns[1]->ForceWidth(96); }},
      {"a column of the scrolling band forced wide", [](Banded& t) { t.columns[2]->ForceWidth(260); }},
      {"scrolled sideways", [](Banded& t) {
         static_cast<gridviews::TcxGridTableController*>(t.view->Controller())->SetLeftPos(50);
       }},
      {"a column of the fixed band forced narrower while scrolled", [](Banded& t) { t.columns[0]->ForceWidth(80); }},
      {"a scrolled column forced narrower while scrolled", [](Banded& t) { t.columns[2]->ForceWidth(200); }},
      {"the band fixed no more, scrolled back", [](Banded& t) {
         t.bands[0]->SetFixedKind(gridviews::TcxGridBandFixedKind::fkNone);
         static_cast<gridviews::TcxGridTableController*>(t.view->Controller())->SetLeftPos(0);
       }},
      {"grouped by fuel and expanded", [](Banded& t) {
         t.columns[1]->SetGroupIndex(0);
         t.view->DataController()->FullExpand();
       }},
      {"a column forced wider among the groups", [](Banded& t) { t.columns[0]->ForceWidth(140); }},
      {"a band forced narrower among the groups", [](Banded& t) { t.bands[1]->ForceWidth(150); }},
  };
  std::vector<BandedStep> steps;
  for (const auto& [name, step] : changes) {
    SCOPED_TRACE(name);
    step(b);
    steps.push_back(step);
    const gdi::ImageBGRA shown = shownBy(kept.get());
    std::unique_ptr<grid::TcxGrid> fresh(rtl::Create<grid::TcxGrid>(nullptr));
    fresh->SetParent(form());
    fresh->SetBounds(450, 0, 420, 300);
    lookAndFeel(fresh.get());
    fresh->HandleNeeded();
    Banded f = build(fresh.get());
    for (const BandedStep& s : steps) s(f);
    f.view->Controller()->SetFocusedRecordIndex(2);
    f.view->Controller()->SetFocusedItem(f.columns[2]);
    Process();
    // Placed where the long-lived grid shows its rows (grouping moves them).
    f.view->Controller()->SetFocusedRecordIndex(b.view->Controller()->FocusedRecordIndex());
    f.view->Controller()->SetTopRecordIndex(b.view->Controller()->TopRecordIndex());
    Process();
    auto* keptController = static_cast<gridviews::TcxGridTableController*>(b.view->Controller());
    auto* freshController = static_cast<gridviews::TcxGridTableController*>(f.view->Controller());
    if (freshController->LeftPos() != keptController->LeftPos()) {
      freshController->SetLeftPos(keptController->LeftPos());
      Process();
    }
    f.view->ViewInfo()->RecreateViewInfos();
    f.view->ViewInfo()->Recalculate();
    const gdi::ImageBGRA made = shotOf(fresh.get());
    expectSamePicture(shown, made, "kept-banded", steps.size());
    fresh.reset();
    Process();
  }
  kept.reset();
  Process();
  gridviews::cxGridBandedTableViewUnitStop();
}

// The cells the rows of a relayout take back are the ones the rows before
// had: a resize makes no new cells, and a pass frees what it did not take.
// A banded grid laid out again after a sort, a filter or another page keeps
// its rows where they were for the records now at their places: after each
// change of a table (sorts, whose records each row shows anew, with the
// style and text handlers answering otherwise, focus and selection, widths,
// grouping, a column hidden, a band moved, the rows' height) its picture,
// its cells' texts and its hit tests are those of a banded grid made afresh.
TEST_F(KeptDataCells, ABandedGridSortedAndPagedShowsWhatAFreshOneShows) {
  gridviews::cxGridBandedTableViewUnitStart();
  // What the handlers answer, the same for both grids; a step that changes
  // it lays the grid out by a sort too.
  struct Answers {
    int styledEvery = 4;
    String suffix;
    lookandfeel::TcxStyle* style = nullptr;
    void Style(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem*,
               lookandfeel::TcxStyle*& AStyle) {
      if (ARecord->RecordIndex() % styledEvery == 1) AStyle = style;
    }
  } answers;
  answers.style = makeStyle(ui::clFuchsia, ui::clWhite);
  // A checked picture of two colours, six pixels a side.
  lookandfeel::TcxStyle* pictured = makeStyle(ui::clWhite, ui::clNavy);
  {
    core::TRGBColors checks(36);
    for (int i = 0; i < 36; ++i)
      checks[size_t(i)] = (i / 6 + i % 6) % 2 ? gdi::RGBQUAD{0xE0, 0xC0, 0x40, 0} : gdi::RGBQUAD{0x40, 0xA0, 0xF0, 0};
    std::unique_ptr<ui::TBitmap> picture(new ui::TBitmap(6, 6));
    core::SetBitmapBits(picture.get(), checks, true);
    pictured->SetBitmap(picture.get());
  }
  auto styleHandler = [&answers](Banded& t) {
    t.view->Styles()->SetOnGetContentStyle(grid::TcxGridGetCellStyleEvent::bind<&Answers::Style>(&answers));
  };
  auto textHandler = [&answers](Banded& t) {
    t.columns[3]->SetOnGetDisplayText(grid::TcxCustomGridTableItem::TGetDisplayTextEvent::fromClosure(
        &answers, [&answers](grid::TcxCustomGridTableItem*, grid::TcxCustomGridRecord*, String& AText) {
          AText += answers.suffix;
        }));
  };
  using BandedStep = std::function<void(Banded&)>;
  auto sortBy = [](int AColumn, data::TdxSortOrder AOrder) {
    return [AColumn, AOrder](Banded& t) {
      t.view->DataController()->ClearSorting(true);
      t.columns[static_cast<size_t>(AColumn)]->SetSortOrder(AOrder);
    };
  };
  // Replayed by the fresh grid; a step that only moves the focus, the top
  // or the selection is copied from the kept grid instead.
  struct Change {
    const char* name;
    BandedStep step;
    BandedStep move;
    // What the kept grid's vertical bar must be after the step: -1 either,
    // 0 hidden, 1 shown.
    int vBarShown = -1;
  };
  auto top = [](Banded& t) { return t.view->Controller()->TopRecordIndex(); };
  const std::vector<Change> changes = {
      {"sorted by litres", sortBy(2, data::soAscending), {}},
      {"sorted by litres downwards", sortBy(2, data::soDescending), {}},
      {"a page down", {}, [](Banded& t) { t.view->Controller()->ShowNextPage(); }},
      {"sorted by station on the second page", sortBy(0, data::soAscending), {}},
      {"a column forced 8 px wider", [](Banded& t) { t.columns[1]->ForceWidth(98); }, {}},
      {"sorted by price after the resize", sortBy(3, data::soDescending), {}},
      {"a style handler given, sorted by fuel",
       [styleHandler, sortBy](Banded& t) {
         styleHandler(t);
         sortBy(1, data::soAscending)(t);
       },
       {}},
      {"the style handler answering for every third record, sorted by station",
       [&answers, sortBy](Banded& t) {
         answers.styledEvery = 3;
         sortBy(0, data::soAscending)(t);
       },
       {}},
      {"a text handler given to the price, sorted by fuel",
       [textHandler, sortBy](Banded& t) {
         textHandler(t);
         sortBy(1, data::soDescending)(t);
       },
       {}},
      {"the text handler answering with a unit, sorted by litres",
       [&answers, sortBy](Banded& t) {
         answers.suffix = u" R$";
         sortBy(2, data::soAscending)(t);
       },
       {}},
      {"the handlers taken off, sorted by price",
       [sortBy](Banded& t) {
         t.view->Styles()->SetOnGetContentStyle({});
         t.columns[3]->SetOnGetDisplayText({});
         sortBy(3, data::soAscending)(t);
       },
       {}},
      {"a row focused", {}, [top](Banded& t) { t.view->Controller()->SetFocusedRecordIndex(top(t) + 3); }},
      {"two rows selected", {},
       [top](Banded& t) {
         t.view->DataController()->ChangeRowSelection(top(t) + 1, true);
         t.view->DataController()->ChangeRowSelection(top(t) + 5, true);
       }},
      {"sorted by station with the focus and the selection", sortBy(0, data::soDescending), {}},
      {"the focus moved after the sort", {},
       [top](Banded& t) { t.view->Controller()->SetFocusedRecordIndex(top(t) + 6); }},
      {"filtered to diesel", [](Banded& t) {
         filterTo(t.view->DataController()->Filter(), t.columns[1], "Diesel S10");
       }, {}},
      {"the filter taken off", [](Banded& t) { t.view->DataController()->Filter()->Clear(); }, {}},
      {"grouped by fuel and expanded", [](Banded& t) {
         t.columns[1]->SetGroupIndex(0);
         t.view->DataController()->FullExpand();
       }, {}},
      {"sorted by litres among the groups", sortBy(2, data::soDescending), {}},
      // Rows of the same records at the same places go down a level and
      // gain footers.
      {"grouped by station too, with group footers", [](Banded& t) {
         t.view->OptionsView()->SetGroupFooters(gridviews::TcxGridGroupFootersMode::gfVisibleWhenExpanded);
         t.columns[0]->SetGroupIndex(0);
         t.view->DataController()->FullExpand();
       }, {}},
      {"sorted by price among both groups", sortBy(3, data::soAscending), {}},
      {"grouping taken off", [](Banded& t) {
         t.columns[0]->SetGroupIndex(-1);
         t.columns[1]->SetGroupIndex(-1);
       }, {}},
      {"sorted by price without groups", sortBy(3, data::soAscending), {}},
      {"the litres column hidden", [](Banded& t) { t.columns[2]->SetVisible(false); }, {}},
      {"sorted by station with the column hidden", sortBy(0, data::soAscending), {}},
      {"the litres column shown again", [](Banded& t) { t.columns[2]->SetVisible(true); }, {}},
      {"the second band moved to the front", [](Banded& t) { t.bands[1]->SetIndex(0); }, {}},
      {"sorted by fuel with the bands moved", sortBy(1, data::soDescending), {}},
      {"rows made taller", [](Banded& t) { t.view->OptionsView()->SetDataRowHeight(30); }, {}},
      {"sorted by litres in the taller rows", sortBy(2, data::soAscending), {}},
      {"a page down in the taller rows", {}, [](Banded& t) { t.view->Controller()->ShowNextPage(); }},
      {"sorted by price on that page", sortBy(3, data::soDescending), {}},
      // A find text marks its first match in the cells of the records it
      // finds ("3": in one station of seven and in some litres, of either
      // parity), so that a cell of a record of the same parity may show a
      // marked text after an unmarked one; cleared, the marks go with the
      // next sort.
      {"a find text marking some stations and litres, sorted by litres",
       [sortBy](Banded& t) {
         t.view->Controller()->ApplyFindFilterText(u"3");
         sortBy(2, data::soAscending)(t);
       },
       {}},
      {"sorted by station with the find text marked", sortBy(0, data::soDescending), {}},
      {"the find text cleared, sorted by station",
       [sortBy](Banded& t) {
         t.view->Controller()->ClearFindFilterText();
         sortBy(0, data::soAscending)(t);
       },
       {}},
      // Rows handed other records keep their cells' look only while the
      // look their records ask for is the same.
      {"odd rows given a style of their own",
       [this](Banded& t) {
         t.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContentOdd, odd);
       },
       {}},
      {"the top moved down a row", {}, [top](Banded& t) { t.view->Controller()->SetTopRecordIndex(top(t) + 1); }},
      {"sorted by station, the top a row down", sortBy(0, data::soDescending), {}},
      {"filtered to diesel over the odd rows", [](Banded& t) {
         filterTo(t.view->DataController()->Filter(), t.columns[1], "Diesel S10");
       }, {}},
      {"the filter taken off over the odd rows", [](Banded& t) { t.view->DataController()->Filter()->Clear(); }, {}},
      {"a page down over the odd rows", {}, [](Banded& t) { t.view->Controller()->ShowNextPage(); }},
      {"a row focused on that page", {}, [top](Banded& t) { t.view->Controller()->SetFocusedRecordIndex(top(t) + 2); }},
      // One record left: the vertical bar goes, the rows below it are ground.
      {"filtered to one delivery's litres", [](Banded& t) {
         filterTo(t.view->DataController()->Filter(), t.columns[2], "137");
       }, {}, 0},
      {"sorted by fuel over the one row", sortBy(1, data::soAscending), {}, 0},
      {"the filter taken off, the bar back", [](Banded& t) { t.view->DataController()->Filter()->Clear(); }, {}, 1},
      {"sorted by fuel downwards after the filter", sortBy(1, data::soDescending), {}},
      {"the sorts cleared", [](Banded& t) { t.view->DataController()->ClearSorting(false); }, {}},
      // Over a picture a cell is see-through unless selected: what a kept
      // cell answers for its new record shows.
      {"the content given a picture, sorted by litres",
       [pictured, sortBy](Banded& t) {
         t.view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, pictured);
         sortBy(2, data::soAscending)(t);
       },
       {}},
      // The header and the group-by box are kept through a sort or a
      // filter while they show the same columns: what a sort, a filter or
      // code changed in them shows.
      {"the filter buttons always shown, filtered to diesel",
       [](Banded& t) {
         t.view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbAlways);
         filterTo(t.view->DataController()->Filter(), t.columns[1], "Diesel S10");
       },
       {}},
      {"sorted by litres under the active filter button", sortBy(2, data::soDescending), {}},
      {"the filter taken off under the buttons", [](Banded& t) { t.view->DataController()->Filter()->Clear(); }, {}},
      {"sorted by station and then by price",
       [](Banded& t) {
         t.view->DataController()->ClearSorting(true);
         t.columns[0]->SetSortOrder(data::soAscending);
         t.columns[3]->SetSortOrder(data::soDescending);
       },
       {}},
      {"a band caption changed by code, then sorted by fuel",
       [sortBy](Banded& t) {
         t.bands[1]->SetCaption(u"Amount and price");
         sortBy(1, data::soAscending)(t);
       },
       {}},
      {"a column caption changed by code, then sorted by litres",
       [sortBy](Banded& t) {
         t.columns[2]->SetCaption(u"Litres delivered");
         sortBy(2, data::soDescending)(t);
       },
       {}},
      {"a column's caption aligned right by code, then sorted by it",
       [sortBy](Banded& t) {
         t.columns[3]->SetHeaderAlignmentHorz(ui::TAlignment::taRightJustify);
         sortBy(3, data::soAscending)(t);
       },
       {}},
      {"the header given a style by code, then sorted by station",
       [this, sortBy](Banded& t) {
         t.view->Styles()->SetStyle(gridviews::TcxGridTableViewStyles::vsHeader, column);
         sortBy(0, data::soDescending)(t);
       },
       {}},
      {"the group-by box shown, grouped by fuel", [](Banded& t) {
         t.view->OptionsView()->SetGroupByBox(true);
         t.columns[1]->SetGroupIndex(0);
         t.view->DataController()->FullExpand();
       }, {}},
      {"the grouped fuel sorted downwards", [](Banded& t) { t.columns[1]->SetSortOrder(data::soDescending); }, {}},
      {"sorted by litres beside the grouped fuel", [](Banded& t) { t.columns[2]->SetSortOrder(data::soAscending); },
       {}},
      {"the grouping taken off with the box shown", [](Banded& t) { t.columns[1]->SetGroupIndex(-1); }, {}},
      {"two rows selected over the picture", {},
       [top](Banded& t) {
         t.view->DataController()->ClearSelection();
         t.view->DataController()->ChangeRowSelection(top(t) + 2, true);
         t.view->DataController()->ChangeRowSelection(top(t) + 4, true);
       }},
      {"sorted by station with the selection over the picture", sortBy(0, data::soDescending), {}},
      {"a page down over the picture", {}, [](Banded& t) { t.view->Controller()->ShowNextPage(); }},
      {"sorted by price on that page over the picture", sortBy(3, data::soAscending), {}},
      // The focused cell follows the focused column through a sort.
      {"the focus moved to the station's column", {},
       [](Banded& t) { t.view->Controller()->SetFocusedItem(t.columns[0]); }},
      {"sorted by price with the station's column focused", sortBy(3, data::soDescending), {}},
      // An editor of another kind for a column, with a sort in one update of
      // the grid: the rows kept through the sort are laid out for it.
      {"the litres shown in check boxes and sorted by them in one update",
       [sortBy](Banded& t) {
         t.view->Control()->BeginUpdate();
         t.columns[2]->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
           return rtl::Create<editors_ext::TcxCheckBoxProperties>(AOwner);
         });
         sortBy(2, data::soDescending)(t);
         t.view->Control()->EndUpdate();
       },
       {}},
      {"sorted by station over the check boxes", sortBy(0, data::soAscending), {}},
      {"a page down over the check boxes", {}, [](Banded& t) { t.view->Controller()->ShowNextPage(); }},
      {"text boxes again and sorted by price in one update",
       [sortBy](Banded& t) {
         t.view->Control()->BeginUpdate();
         t.columns[2]->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
           return rtl::Create<editors::TcxTextEditProperties>(AOwner);
         });
         sortBy(3, data::soAscending)(t);
         t.view->Control()->EndUpdate();
       },
       {}},
  };
  // Each bar: hidden, or enabled, its range, page and thumb, and where it lies.
  auto barsOf = [](Banded& t) { return scrollBarLines(t.view->Site()); };
  // The texts of the rows on screen and what a press at each cell's middle
  // hits, one line a cell.
  auto cellsOf = [](Banded& t) {
    std::vector<std::string> lines;
    auto* rows = static_cast<gridviews::TcxGridTableViewInfo*>(t.view->ViewInfo())->RecordsViewInfo();
    for (int i = 0; i < rows->VisibleCount(); ++i) {
      grid::TcxCustomGridRecordViewInfo* row = rows->Items(i);
      if (!row || !row->GridRecord()) continue;
      for (TcxGridBandedColumn* column : t.columns) {
        grid::TcxGridTableDataCellViewInfo* cell = row->GetCellViewInfoByItem(column);
        if (!cell || !cell->Calculated()) continue;
        const TRect r = cell->Bounds;
        std::string line = std::to_string(i) + " " + std::to_string(row->GridRecord()->RecordIndex()) + " " +
                           rtl::StringToUtf8(column->Caption()) + " \"" + rtl::StringToUtf8(cell->Text()) + "\" " +
                           std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                           "," + std::to_string(r.bottom);
        auto* hit = dynamic_cast<grid::TcxGridRecordCellHitTest*>(
            t.view->ViewInfo()->GetHitTest((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        line += hit && hit->GridRecord() ? " hits " + std::to_string(hit->GridRecord()->RecordIndex()) + " " +
                                               rtl::StringToUtf8(hit->Item->Caption())
                                         : " hits nothing";
        lines.push_back(line);
      }
    }
    return lines;
  };
  std::unique_ptr<grid::TcxGrid> kept(rtl::Create<grid::TcxGrid>(nullptr));
  kept->SetParent(form());
  kept->SetBounds(0, 0, 420, 300);
  lookAndFeel(kept.get());
  kept->HandleNeeded();
  Banded b = buildBanded(kept.get());
  b.view->OptionsSelection()->SetMultiSelect(true);
  b.view->Controller()->SetFocusedRecordIndex(2);
  b.view->Controller()->SetFocusedItem(b.columns[2]);
  Process();
  std::vector<BandedStep> steps;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    if (c.step) {
      c.step(b);
      steps.push_back(c.step);
    } else {
      c.move(b);
    }
    const gdi::ImageBGRA shown = shownBy(kept.get());
    std::unique_ptr<grid::TcxGrid> fresh(rtl::Create<grid::TcxGrid>(nullptr));
    fresh->SetParent(form());
    fresh->SetBounds(450, 0, 420, 300);
    lookAndFeel(fresh.get());
    fresh->HandleNeeded();
    fresh->BeginUpdate();
    Banded f = buildBanded(fresh.get());
    f.view->OptionsSelection()->SetMultiSelect(true);
    for (const BandedStep& s : steps) s(f);
    fresh->EndUpdate();
    Process();
    // The same records focused and selected, the same top.
    grid::TcxCustomGridTableController* from = b.view->Controller();
    grid::TcxCustomGridTableController* to = f.view->Controller();
    to->SetFocusedRecordIndex(from->FocusedRecordIndex());
    if (from->FocusedItem()) to->SetFocusedItem(f.view->Items(from->FocusedItem()->Index()));
    to->SetTopRecordIndex(from->TopRecordIndex());
    data::TcxCustomDataController* dcFrom = b.view->DataController();
    data::TcxCustomDataController* dcTo = f.view->DataController();
    dcTo->ClearSelection();
    for (int i = 0; i < dcFrom->GetSelectedCount(); ++i) dcTo->ChangeRowSelection(dcFrom->GetSelectedRowIndex(i), true);
    Process();
    f.view->ViewInfo()->RecreateViewInfos();
    f.view->ViewInfo()->Recalculate();
    const gdi::ImageBGRA made = shotOf(fresh.get());
    expectSamePicture(shown, made, "kept-banded-data", steps.size() + 1);
    EXPECT_EQ(cellsOf(b), cellsOf(f));
    EXPECT_EQ(barsOf(b), barsOf(f));
    if (c.vBarShown >= 0) {
      EXPECT_EQ(b.view->Site()->VScrollBar()->GetVisible(), c.vBarShown == 1);
    }
    fresh.reset();
    Process();
  }
  kept.reset();
  Process();
  gridviews::cxGridBandedTableViewUnitStop();
}

// The cells the data rows of AInfo hold, row by row.
std::vector<grid::TcxGridTableDataCellViewInfo*> keptCellsShown(gridviews::TcxGridTableViewInfo* AInfo) {
  std::vector<grid::TcxGridTableDataCellViewInfo*> cells;
  gridviews::TcxGridRowsViewInfo* rows = AInfo->RecordsViewInfo();
  for (int i = 0; i < rows->Count(); ++i)
    if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
      for (int c = 0; c < row->CellViewInfoCount(); ++c)
        if (row->InternalCellViewInfos(c)) cells.push_back(row->InternalCellViewInfos(c));
  return cells;
}

TEST_F(KeptDataCells, ARelayoutTakesTheCellsBackAndFreesTheRest) {
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  auto cellsShown = [&] { return keptCellsShown(info); };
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
  // Each row takes back the cells its own record had, whatever the order
  // the rows went and came in.
  EXPECT_EQ(cellsShown(), before);
  scene.litres->ForceWidth(scene.litres->Width() + 8);
  Process();
  EXPECT_EQ(cellsShown(), before) << "after a forced width";
  // Scrolled by a few rows: the rows still on screen keep their cells, the
  // rows that came in take those of the rows that went.
  auto cellsOfRecords = [&] {
    std::vector<std::pair<int, grid::TcxGridTableDataCellViewInfo*>> cells;
    gridviews::TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i)))
        for (int c = 0; c < row->CellViewInfoCount(); ++c)
          if (row->InternalCellViewInfos(c))
            cells.emplace_back(row->GridRecord()->RecordIndex() * 16 + c, row->InternalCellViewInfos(c));
    std::sort(cells.begin(), cells.end());
    return cells;
  };
  const auto beforeScroll = cellsOfRecords();
  view->Controller()->SetTopRecordIndex(3);
  Process();
  view->ViewInfo()->Recalculate();
  const auto afterScroll = cellsOfRecords();
  int stayed = 0, moved = 0;
  for (const auto& [key, cell] : afterScroll) {
    auto was = std::lower_bound(beforeScroll.begin(), beforeScroll.end(), std::make_pair(key, cell));
    if (was != beforeScroll.end() && was->first == key) {
      EXPECT_EQ(was->second, cell) << "record*16+column " << key;
      ++stayed;
    } else {
      ++moved;
    }
  }
  EXPECT_GT(stayed, 0);
  EXPECT_GT(moved, 0);
  EXPECT_FALSE(info->CellPool().IsOpen());
  EXPECT_EQ(info->CellPool().KeptCount(), 0);
  // Fewer rows: the cells of the rows that went are freed with the pass.
  grid->SetBounds(0, 0, 420, 120);
  Process();
  EXPECT_LT(cellsShown().size(), before.size());
  EXPECT_EQ(info->CellPool().KeptCount(), 0);
}

// After a sort or a filter the kept rows show other records: every cell
// then shows its row's record, the cell objects are the ones the rows had,
// and each row's paint pack holds for the cells as they are now.
TEST_F(KeptDataCells, ASortOrAFilterLeavesEveryRowsCellsShowingItsRecordAndItsPackHolding) {
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  auto cellsShown = [&] {
    std::vector<grid::TcxGridTableDataCellViewInfo*> cells = keptCellsShown(info);
    std::sort(cells.begin(), cells.end());
    return cells;
  };
  // keepsCells: the rows keep the very cells they had.
  const struct {
    const char* name;
    std::function<void(Scene&)> change;
    bool keepsCells;
  } cases[] = {
      {"sorted by litres", [](Scene& s) { s.litres->SetSortOrder(data::soDescending); }, true},
      {"sorted by fuel too", [](Scene& s) { s.fuel->SetSortOrder(data::soAscending); }, true},
      {"filtered to diesel", [](Scene& s) { filterTo(s.dc()->Filter(), s.fuel, "Diesel"); }, true},
      {"filter cleared", [](Scene& s) { s.dc()->Filter()->Clear(); }, true},
      // Rows whose cells are of other columns now are made anew; a filter
      // after that keeps them again.
      {"litres moved to the front", [](Scene& s) { s.litres->SetIndex(0); }, false},
      {"filtered to petrol", [](Scene& s) { filterTo(s.dc()->Filter(), s.fuel, "Petrol"); }, true},
      {"station moved to the end and the filter cleared in one update",
       [](Scene& s) {
         s.view->Control()->BeginUpdate();
         s.station->SetIndex(2);
         s.dc()->Filter()->Clear();
         s.view->Control()->EndUpdate();
       },
       false},
      {"sorts cleared", [](Scene& s) { s.dc()->ClearSorting(false); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<grid::TcxGridTableDataCellViewInfo*> before = cellsShown();
    c.change(scene);
    Process();
    win::UpdateWindow(grid->Handle());
    gridviews::TcxGridRowsViewInfo* rows = info->RecordsViewInfo();
    int checked = 0;
    for (int i = 0; i < rows->Count(); ++i) {
      auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i));
      if (!row || !row->Calculated()) continue;
      EXPECT_TRUE(gridviews::TcxGridRowPackedCells::IsCurrent(row)) << "row " << i;
      for (int col = 0; col < row->CellViewInfoCount(); ++col) {
        grid::TcxGridTableDataCellViewInfo* cell = row->InternalCellViewInfos(col);
        ASSERT_NE(cell, nullptr) << "row " << i << " column " << col;
        EXPECT_TRUE(cell->Calculated()) << "row " << i << " column " << col;
        EXPECT_EQ(cell->ShownRecord(), row->GridRecord()) << "row " << i << " column " << col;
        EXPECT_EQ(cell->RecordViewInfo(), row) << "row " << i << " column " << col;
        EXPECT_EQ(cell->Item(), view->VisibleColumns(col)) << "row " << i << " column " << col;
        ++checked;
      }
    }
    EXPECT_GT(checked, 30);
    // As many rows as before keep the cells they had (the filter shows fewer).
    const std::vector<grid::TcxGridTableDataCellViewInfo*> after = cellsShown();
    std::vector<grid::TcxGridTableDataCellViewInfo*> common;
    std::set_intersection(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(common));
    if (c.keepsCells) EXPECT_EQ(common.size(), std::min(before.size(), after.size()));
    EXPECT_EQ(info->CellPool().KeptCount(), 0);
  }
}

// Deliveries served by the program's own source, which counts the values
// the grid reads of each column.
class CountingSource : public data::TcxCustomDataSource {
 public:
  explicit CountingSource(int ARecords) {
    for (int r = 0; r < ARecords; ++r)
      rows_.push_back({rtl::S("Station number " + std::to_string(r % 7)), rtl::S(r % 2 ? "Diesel S10" : "Petrol"),
                       rtl::S(std::to_string(100 + (r * 37) % 500))});
  }
  void LoadRecordHandles() override {
    for (auto& row : rows_) AddRecordHandle(&row);
  }
  rtl::Variant GetValue(data::TcxDataRecordHandle ARecord, data::TcxDataItemHandle AItem) override {
    const auto column = static_cast<size_t>(reinterpret_cast<std::intptr_t>(AItem));
    if (column >= reads.size()) return rtl::Null();
    ++reads[column];
    return rtl::Variant(static_cast<std::array<String, 3>*>(ARecord)->at(column));
  }
  std::array<int, 3> reads{};

 private:
  std::vector<std::array<String, 3>> rows_;
};

// A column only made wider or narrower shows the texts its cells read: the
// layout cuts them to the new width again without reading any value anew,
// and the picture is the one a grid laid out afresh shows.
TEST_F(KeptDataCells, AWidthAloneReadsNoValueAgain) {
  struct Case {
    const char* name;
    int column;
    int width;
  };
  const Case cases[] = {
      {"the first column widened", 0, 150},
      {"the first column narrowed, its texts cut", 0, 48},
      {"the middle column narrowed to almost nothing", 1, 6},
      {"the middle column widened, its texts whole", 1, 120},
      {"the last column narrowed", 2, 30},
  };
  for (const bool autoWidth : {false, true}) {
    SCOPED_TRACE(autoWidth ? "column auto width" : "widths as given");
    auto makeGrid = [this](int ALeft, CountingSource& ASource) {
      std::unique_ptr<grid::TcxGrid> g(rtl::Create<grid::TcxGrid>(nullptr));
      g->SetParent(form());
      g->SetBounds(ALeft, 0, 420, 300);
      lookAndFeel(g.get());
      g->HandleNeeded();
      auto* v = g->CreateView<TcxGridTableView>();
      for (const char* name : {"Station", "Fuel", "Litres"}) addTextColumn(v, name, 90);
      v->OptionsView()->SetGroupByBox(false);
      v->OptionsView()->SetCellEndEllipsis(true);
      v->DataController()->SetCustomDataSource(&ASource);
      g->Levels()->Add()->SetGridView(v);
      return std::make_pair(std::move(g), v);
    };
    CountingSource source(40);
    auto [kept, keptView] = makeGrid(0, source);
    keptView->OptionsView()->SetColumnAutoWidth(autoWidth);
    Process();
    // A first width after other changes lays out whole.
    keptView->Columns(2)->ForceWidth(80);
    Process();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::array<int, 3> before = source.reads;
      keptView->Columns(c.column)->ForceWidth(c.width);
      const gdi::ImageBGRA shown = shownBy(kept.get());
      EXPECT_EQ(source.reads, before);
      CountingSource freshSource(40);
      auto [fresh, freshView] = makeGrid(450, freshSource);
      freshView->BeginUpdate();
      freshView->OptionsView()->SetColumnAutoWidth(autoWidth);
      for (int i = 0; i < 3; ++i) freshView->Columns(i)->SetWidth(keptView->Columns(i)->Width());
      freshView->EndUpdate();
      Process();
      expectSamePicture(shown, shotOf(fresh.get()), "width-alone-reads", static_cast<size_t>(&c - cases));
      fresh.reset();
      Process();
    }
    kept.reset();
    Process();
  }
}

}  // namespace
}  // namespace gridviews_test
