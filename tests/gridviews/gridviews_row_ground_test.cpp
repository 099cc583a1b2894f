// A data row's plain cells have their grounds filled at once before they
// paint. The picture must stay the one cells filling their own grounds give:
// a view with a cell handler that draws nothing paints every cell that way,
// so for each scene of a table (grid lines, even and odd styles, selection
// and focus, a column drawn by its own handler, texts cut by their cells,
// merged cells, both painters' looks, a banded view) the two grids must show
// the same pixels, after a whole paint and after a column's resize repaints
// a strip.
#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/gdi/png.h"
#include "platform/ui/canvas.h"
#include "platform/ui/colors.h"
#include "platform/win/paint.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridBandedColumn;
using gridviews::TcxGridBandedTableView;
using gridviews::TcxGridLines;

constexpr int kRecords = 24;

struct Scene {
  const char* name;
  TcxGridLines lines = TcxGridLines::glBoth;
  bool native = false;
  bool evenOdd = false;
  bool selection = false;   // rows selected, a cell focused with cell selection
  bool handler = false;     // the second column drawn by its own handler
  bool narrow = false;      // columns too narrow for their texts
  bool merging = false;     // the first column's equal values merged
  bool banded = false;
  bool styledColumn = false;  // the third column in colours of its own
};

class RowGround : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    gridviews::cxGridBandedTableViewUnitStart();
    grid->Parent()->SetBounds(0, 0, 900, 520);
    grid->SetBounds(0, 0, 10, 10);
  }
  void TearDown() override {
    GridViewsTest::TearDown();
    gridviews::cxGridBandedTableViewUnitStop();
  }

  // A grid showing the scene; with AReference every cell goes through the
  // view's handler, which draws nothing.
  std::unique_ptr<grid::TcxGrid> build(const Scene& S, bool AReference, int ALeft) {
    std::unique_ptr<grid::TcxGrid> g(rtl::Create<grid::TcxGrid>(nullptr));
    g->SetParent(grid->Parent());
    g->SetBounds(ALeft, 0, 430, 320);
    g->LookAndFeel()->SetNativeStyle(S.native);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    g->HandleNeeded();
    gridviews::TcxGridTableView* v =
        S.banded ? g->CreateView<TcxGridBandedTableView>() : g->CreateView<gridviews::TcxGridTableView>();
    g->Levels()->Add()->SetGridView(v);
    v->OptionsView()->SetGroupByBox(false);
    v->OptionsView()->SetGridLines(S.lines);
    v->OptionsView()->SetCellEndEllipsis(true);
    if (S.banded)
      for (const char* caption : {"Delivery", "Amount"})
        static_cast<TcxGridBandedTableView*>(v)->Bands()->Add()->SetCaption(rtl::S(caption));
    const char* const captions[] = {"Station", "Fuel", "Litres", "Price", "Note"};
    for (int c = 0; c < 5; ++c) {
      gridviews::TcxGridColumn* column = v->CreateColumn();
      column->SetCaption(rtl::S(captions[c]));
      column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
      column->SetWidth(S.narrow ? 34 + 3 * c : 70 + 6 * c);
      if (S.banded) static_cast<TcxGridBandedColumn*>(column)->Position()->SetBandIndex(c < 2 ? 0 : 1);
    }
    data::TcxCustomDataController* dc = v->DataController();
    dc->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      dc->SetValue(r, 0, rtl::Variant(rtl::S("Station " + std::to_string(r / 3))));
      dc->SetValue(r, 1, rtl::Variant(rtl::S(r % 2 ? "Diesel S10" : "Petrol")));
      dc->SetValue(r, 2, rtl::Variant(rtl::S(std::to_string(100 + (r * 37) % 500))));
      dc->SetValue(r, 3, rtl::Variant(rtl::S(std::to_string(5 + r % 3) + ",49")));
      dc->SetValue(r, 4, rtl::Variant(rtl::S("Delivered by the night shift, meter read")));
    }
    if (S.merging) v->Columns(0)->Options()->SetCellMerging(true);
    if (S.styledColumn) v->Columns(2)->Styles()->SetContent(style(ui::clMoneyGreen, ui::clPurple));
    if (S.evenOdd) {
      v->Styles()->SetValue(grid::TcxCustomGridTableViewStyles::vsContentEven, style(ui::clCream, ui::clNavy));
      v->Styles()->SetValue(grid::TcxCustomGridTableViewStyles::vsContentOdd, style(ui::clSilver, ui::clMaroon));
    }
    if (S.handler)
      v->Columns(1)->SetOnCustomDrawCell(grid::TcxCustomGridTableItem::TCustomDrawCellEvent::fromClosure(
          this, [](grid::TcxCustomGridTableView*, core::TcxCanvas* ACanvas, grid::TcxGridTableDataCellViewInfo* ACell,
                   bool& ADone) {
            ACanvas->FillRect(ACell->Bounds, ui::clYellow);
            ACanvas->FillRect(TRect{ACell->Bounds.left + 2, ACell->Bounds.top + 2, ACell->Bounds.left + 8,
                                    ACell->Bounds.top + 8},
                              ui::clRed);
            ADone = true;
          }));
    if (AReference)
      v->SetOnCustomDrawCell(grid::TcxCustomGridTableView::TCustomDrawCellEvent::fromClosure(
          this, [](grid::TcxCustomGridTableView*, core::TcxCanvas*, grid::TcxGridTableDataCellViewInfo*, bool&) {}));
    if (S.selection) {
      v->OptionsSelection()->SetMultiSelect(true);
      v->OptionsSelection()->SetCellSelect(true);
      dc->ChangeRowSelection(2, true);
      dc->ChangeRowSelection(3, true);
      v->Controller()->SetFocusedRecordIndex(5);
      v->Controller()->SetFocusedItem(v->Columns(2));
    }
    Process();
    return g;
  }
  gdi::ImageBGRA shotOf(grid::TcxGrid* AGrid) {
    AGrid->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(AGrid->Handle());
  }
  // What the grid shows after its own repaints only.
  gdi::ImageBGRA shownBy(grid::TcxGrid* AGrid) {
    Process();
    win::UpdateWindow(AGrid->Handle());
    for (int i = 0; i < AGrid->ControlCount(); ++i)
      if (auto* w = dynamic_cast<ui::TWinControl*>(AGrid->Controls(i))) win::UpdateWindow(w->Handle());
    return win::headless::Screenshot(AGrid->Handle());
  }
  void expectSame(const gdi::ImageBGRA& AShown, const gdi::ImageBGRA& AReference, const std::string& AName) {
    const int differing = differingPixels(AShown, AReference);
    EXPECT_EQ(differing, 0) << AName;
    if (differing != 0) {
      std::string stem = testing::TempDir() + "row-ground-" + AName;
      for (char& c : stem)
        if (c == ' ') c = '-';
      gdi::WritePngFile(AShown, stem + "-shown.png");
      gdi::WritePngFile(AReference, stem + "-reference.png");
      ADD_FAILURE() << "pictures in " << stem << "-shown.png and -reference.png";
    }
  }
  lookandfeel::TcxStyle* style(ui::TColor AColor, ui::TColor ATextColor) {
    auto* s = rtl::Create<lookandfeel::TcxStyle>(&styles_);
    s->SetColor(AColor);
    s->SetTextColor(ATextColor);
    return s;
  }
  static gridviews::TcxGridTableView* tableOf(grid::TcxGrid* AGrid) {
    return static_cast<gridviews::TcxGridTableView*>(AGrid->ActiveView());
  }

 private:
  rtl::TComponent styles_{nullptr};
};

const Scene kScenes[] = {
    {"plain"},
    {"no grid lines", TcxGridLines::glNone},
    {"horizontal lines only", TcxGridLines::glHorizontal},
    {"vertical lines only", TcxGridLines::glVertical},
    {"native look", TcxGridLines::glBoth, true},
    {"even and odd styles", TcxGridLines::glBoth, false, true},
    {"selected rows and a focused cell", TcxGridLines::glBoth, false, false, true},
    {"selection over even and odd styles", TcxGridLines::glBoth, false, true, true},
    {"a column drawn by its handler", TcxGridLines::glBoth, false, false, false, true},
    {"texts cut by narrow columns", TcxGridLines::glBoth, false, false, false, false, true},
    {"narrow columns without lines", TcxGridLines::glNone, false, false, false, false, true},
    {"merged cells", TcxGridLines::glBoth, false, false, false, false, false, true},
    {"banded", TcxGridLines::glBoth, false, false, false, false, false, false, true},
    {"banded with selection and a handler", TcxGridLines::glBoth, false, true, true, true, false, false, true},
    {"banded without lines", TcxGridLines::glNone, false, false, false, false, false, false, true},
    {"a column in colours of its own", TcxGridLines::glBoth, false, false, false, false, false, false, false, true},
    {"a column in its colours over selection", TcxGridLines::glBoth, false, true, true, false, false, false, false,
     true},
};

TEST_F(RowGround, EveryScenePaintsAsCellsFillingTheirOwnGrounds) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    std::unique_ptr<grid::TcxGrid> shown = build(scene, false, 0);
    std::unique_ptr<grid::TcxGrid> reference = build(scene, true, 450);
    expectSame(shotOf(shown.get()), shotOf(reference.get()), std::string(scene.name) + "-whole");
    // A column wider: the grid repaints the strip right of its left edge.
    for (grid::TcxGrid* g : {shown.get(), reference.get()}) tableOf(g)->Columns(1)->ForceWidth(97);
    expectSame(shownBy(shown.get()), shownBy(reference.get()), std::string(scene.name) + "-resized");
    shown.reset();
    reference.reset();
    Process();
  }
}

// Which runs a row's ground fills, and that its marks last as long as it.
TEST_F(RowGround, RunsOfPlainCellsAreFilledOnceAndMarkedWhileTheGroundLasts) {
  struct Case {
    Scene scene;
    int record;  // the row looked at
    int runs;
  };
  const Case cases[] = {
      {{"plain"}, 0, 1},
      {{"no grid lines", TcxGridLines::glNone}, 0, 1},
      // The handler's column parts the row: one plain cell left of it, no
      // run; three right of it, one.
      {{"a column drawn by its handler", TcxGridLines::glBoth, false, false, false, true}, 0, 1},
      // A column in other colours parts the row: the two cells either side.
      {{"a column in colours of its own", TcxGridLines::glBoth, false, false, false, false, false, false, false, true},
       0, 2},
      // Selected and focused rows join as the others do.
      {{"a selected row", TcxGridLines::glBoth, false, false, true}, 2, 1},
      // Merged cells take no part; the rest still join.
      {{"merged cells", TcxGridLines::glBoth, false, false, false, false, false, true}, 1, 1},
      {{"banded", TcxGridLines::glBoth, false, false, false, false, false, false, true}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene.name);
    std::unique_ptr<grid::TcxGrid> g = build(c.scene, false, 0);
    gridviews::TcxGridTableView* v = tableOf(g.get());
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(v->ViewInfo());
    gridviews::TcxGridDataRowViewInfo* row = nullptr;
    for (int i = 0; i < info->RecordsViewInfo()->Count() && !row; ++i) {
      auto* r = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info->RecordsViewInfo()->Items(i));
      if (r && r->GridRecord()->RecordIndex() == c.record) row = r;
    }
    ASSERT_NE(row, nullptr);
    const win::HWND site = v->Site()->Handle();
    gdi::HDC dc = win::GetDC(site);
    ui::TCanvas canvas;
    canvas.SetHandle(dc);
    core::TcxCanvas cxCanvas(&canvas);
    int marked = 0;
    {
      const gridviews::TcxGridRowCellsGround ground(&cxCanvas, row);
      EXPECT_EQ(ground.FilledRuns(), c.runs);
      for (int i = 0; i < row->CellViewInfoCount(); ++i)
        if (row->InternalCellViewInfos(i) && row->InternalCellViewInfos(i)->EditViewInfo()->BackgroundFilled) ++marked;
      EXPECT_GE(marked, 2 * c.runs);
    }
    for (int i = 0; i < row->CellViewInfoCount(); ++i)
      if (row->InternalCellViewInfos(i))
        EXPECT_FALSE(row->InternalCellViewInfos(i)->EditViewInfo()->BackgroundFilled) << "cell " << i;
    canvas.SetHandle(nullptr);
    win::ReleaseDC(site, dc);
    g.reset();
    Process();
  }
}

}  // namespace
}  // namespace gridviews_test
