// A data row fills the grounds of its plain cells at once before they
// paint, and paints those cells itself: their editors' content and the
// borders their painters would draw, with no painter per cell. The picture
// must stay the one every cell painting itself gives: a view with a cell
// handler that draws nothing sends every cell through its own painter, so
// for each scene of a table (grid lines, even and odd styles, selection and
// focus, a column drawn by its own handler, texts cut by their cells, merged
// cells, alignment, wrapped texts, both painters' looks, banded views with
// fixed bands, scrolled sideways) the two grids must show the same pixels,
// after a whole paint, after a strip of the site is repainted alone and
// after a column's resize repaints a strip.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxButtonEdit.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxDateEdit.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/gdi/png.h"
#include "platform/ui/canvas.h"
#include "platform/ui/colors.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridBandedColumn;
using gridviews::TcxGridBandedTableView;
using gridviews::TcxGridLines;

constexpr int kRecords = 30;

struct Scene {
  const char* name;
  TcxGridLines lines = TcxGridLines::glBoth;
  bool native = false;
  bool evenOdd = false;
  bool selection = false;    // rows selected, a cell focused with cell selection
  bool siteFocused = false;  // the site holds the keyboard focus
  bool hideSelection = false;
  bool handler = false;       // the second column drawn by its own handler
  bool narrow = false;        // texts cut, with an ellipsis
  bool aligned = false;       // the third column right, the fourth centred
  bool merging = false;       // the first column's equal values merged
  bool autoHeight = false;    // the note wraps over several lines
  bool banded = false;
  bool fixedBand = false;     // the first band fixed on the left
  bool styledColumn = false;  // the third column in colours of its own
  int leftPos = 0;            // scrolled sideways
  bool hot = false;           // the note's buttons always shown; the pointer over record 1's note
  bool dateButtons = false;   // a sixth column of dates, its button shown on the focused row
  bool editing = false;       // the focused cell's editor open
  bool preview = false;       // the note shown under each row
  bool styleEvent = false;    // the view's style event marks every third record
  bool numbers = false;       // the litres as currency values, right-aligned
};

class RowCells : public GridViewsTest {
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
    v->OptionsView()->SetCellAutoHeight(S.autoHeight);
    v->OptionsSelection()->SetHideSelection(S.hideSelection);
    if (S.banded) {
      auto* banded = static_cast<TcxGridBandedTableView*>(v);
      for (const char* caption : {"Delivery", "Amount"}) banded->Bands()->Add()->SetCaption(rtl::S(caption));
      if (S.fixedBand) banded->Bands()->Items(0)->SetFixedKind(gridviews::TcxGridBandFixedKind::fkLeft);
    }
    const char* const captions[] = {"Station", "Fuel", "Litres", "Price", "Note"};
    for (int c = 0; c < 5; ++c) {
      gridviews::TcxGridColumn* column = v->CreateColumn();
      column->SetCaption(rtl::S(captions[c]));
      column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
      column->SetWidth(S.narrow ? 34 + 3 * c : 90 + 6 * c);
      if (S.banded) static_cast<TcxGridBandedColumn*>(column)->Position()->SetBandIndex(c < 2 ? 0 : 1);
    }
    if (S.hot) {
      v->Columns(4)->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxButtonEditProperties>(AOwner);
      });
      v->Columns(4)->Options()->SetShowEditButtons(grid::TcxGridItemShowEditButtons::isebAlways);
    }
    if (S.numbers) {
      v->Columns(2)->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors_ext::TcxCurrencyEditProperties>(AOwner);
      });
      v->Columns(2)->DataBinding()->SetValueTypeClass(data::TcxFloatValueType::Instance());
      v->Columns(2)->Properties()->Alignment()->SetHorz(ui::TAlignment::taRightJustify);
    }
    if (S.dateButtons) {
      gridviews::TcxGridColumn* delivered = v->CreateColumn();
      delivered->SetCaption(rtl::S("Delivered"));
      delivered->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors_ext::TcxDateEditProperties>(AOwner);
      });
      delivered->DataBinding()->SetValueTypeClass(data::TcxDateTimeValueType::Instance());
      delivered->SetWidth(96);
      if (S.banded) static_cast<TcxGridBandedColumn*>(delivered)->Position()->SetBandIndex(1);
      v->OptionsView()->SetShowEditButtons(grid::TcxGridShowEditButtons::gsebForFocusedRecord);
    }
    if (S.preview) {
      v->Preview()->SetColumn(v->Columns(4));
      v->Preview()->SetVisible(true);
    }
    if (S.aligned) {
      v->Columns(2)->Properties()->Alignment()->SetHorz(ui::TAlignment::taRightJustify);
      v->Columns(3)->Properties()->Alignment()->SetHorz(ui::TAlignment::taCenter);
    }
    data::TcxCustomDataController* dc = v->DataController();
    dc->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      dc->SetValue(r, 0, rtl::Variant(rtl::S("Station " + std::to_string(r / 3))));
      dc->SetValue(r, 1, rtl::Variant(rtl::S(r % 2 ? "Diesel S10" : "Petrol")));
      dc->SetValue(r, 2, rtl::Variant(rtl::S(std::to_string(100 + (r * 37) % 500))));
      dc->SetValue(r, 3, rtl::Variant(rtl::S(std::to_string(5 + r % 3) + ",49")));
      dc->SetValue(r, 4, rtl::Variant(rtl::S(r % 3 ? "Delivered by the night shift, meter read twice" : "ok")));
      if (S.numbers) dc->SetValue(r, 2, rtl::Variant(100.25 + (r * 37) % 500));
      if (S.dateButtons) dc->SetValue(r, 5, rtl::VarFromDateTime(rtl::EncodeDate(2026, 3, 1 + r % 28)));
    }
    if (S.styleEvent) {
      marker_.style = style(ui::clInfoBk, ui::clGreen);
      v->Styles()->SetOnGetContentStyle(grid::TcxGridGetCellStyleEvent::bind<&Marker::Get>(&marker_));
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
    if (S.leftPos) {
      static_cast<gridviews::TcxGridTableController*>(v->Controller())->SetLeftPos(S.leftPos);
      Process();
    }
    return g;
  }
  // Of two grids only one holds the focus: the one looked at takes it, with
  // its editor open and the pointer over it as the scene has them.
  void focus(const Scene& S, grid::TcxGrid* AGrid) {
    if (S.siteFocused) {
      tableOf(AGrid)->Site()->SetFocus();
      Process();
    }
    if (S.editing) {
      tableOf(AGrid)->Controller()->EditingController()->ShowEdit(tableOf(AGrid)->Columns(2));
      Process();
    }
    if (S.hot) pointAt(AGrid, 1, 4);
  }
  // The pointer over the cell of record ARecord and visible column AColumn.
  void pointAt(grid::TcxGrid* AGrid, int ARecord, int AColumn) {
    gridviews::TcxGridDataRowViewInfo* row = rowOf(AGrid, ARecord);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->InternalCellViewInfos(AColumn), nullptr) << "the cell is not shown";
    const TRect r = row->InternalCellViewInfos(AColumn)->Bounds;
    const ui::TPoint p = tableOf(AGrid)->Site()->ClientToScreen(ui::TPoint{r.left + 5, (r.top + r.bottom) / 2});
    win::headless::MouseMove(p.x, p.y);
    Process();
  }
  // The rows whose cells the last paint could take from their packs.
  static int packedRows(grid::TcxGrid* AGrid) {
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(tableOf(AGrid)->ViewInfo());
    int packed = 0;
    for (int i = 0; i < info->RecordsViewInfo()->Count(); ++i)
      if (auto* r = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info->RecordsViewInfo()->Items(i)))
        if (gridviews::TcxGridRowPackedCells::IsCurrent(r)) ++packed;
    return packed;
  }
  gdi::ImageBGRA shotOf(const Scene& S, grid::TcxGrid* AGrid) {
    focus(S, AGrid);
    AGrid->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(AGrid->Handle());
  }
  // A strip across the rows repainted alone, then what the grid shows.
  gdi::ImageBGRA stripOf(const Scene& S, grid::TcxGrid* AGrid) {
    focus(S, AGrid);
    AGrid->InvalidateWithChildren();
    Process();
    const win::HWND site = tableOf(AGrid)->Site()->Handle();
    const win::RECT strip{57, 40, 181, 133};
    win::InvalidateRect(site, &strip, false);
    win::UpdateWindow(site);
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
      std::string stem = testing_support::FailureOutputFolder() + "row-cells-" + AName;
      for (char& c : stem)
        if (c == ' ') c = '-';
      gdi::WritePngFile(AShown, stem + "-shown.png");
      gdi::WritePngFile(AReference, stem + "-reference.png");
      ADD_FAILURE() << "pictures in " << stem << "-shown.png and -reference.png";
    }
  }
  // The view's style event: every third record from remainder on.
  struct Marker {
    lookandfeel::TcxStyle* style = nullptr;
    int remainder = 0;
    void Get(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem*,
             lookandfeel::TcxStyle*& AStyle) {
      if (ARecord->RecordIndex() % 3 == remainder) AStyle = style;
    }
  };
  Marker marker_;

  lookandfeel::TcxStyle* style(ui::TColor AColor, ui::TColor ATextColor) {
    auto* s = rtl::Create<lookandfeel::TcxStyle>(&styles_);
    s->SetColor(AColor);
    s->SetTextColor(ATextColor);
    return s;
  }
  static gridviews::TcxGridTableView* tableOf(grid::TcxGrid* AGrid) {
    return static_cast<gridviews::TcxGridTableView*>(AGrid->ActiveView());
  }
  static gridviews::TcxGridDataRowViewInfo* rowOf(grid::TcxGrid* AGrid, int ARecord) {
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(tableOf(AGrid)->ViewInfo());
    for (int i = 0; i < info->RecordsViewInfo()->Count(); ++i) {
      auto* r = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info->RecordsViewInfo()->Items(i));
      if (r && r->GridRecord()->RecordIndex() == ARecord) return r;
    }
    return nullptr;
  }

 private:
  rtl::TComponent styles_{nullptr};
};

// Which runs a row's ground fills, and that its marks last as long as it.
TEST_F(RowCells, RunsOfPlainCellsAreFilledOnceAndMarkedWhileTheGroundLasts) {
  struct Case {
    Scene scene;
    int record;  // the row looked at
    int runs;
    bool viewHandler = false;  // the view's cell handler draws every cell
  };
  const Case cases[] = {
      {{.name = "plain"}, 0, 1},
      {{.name = "under the view's handler"}, 0, 0, true},
      {{.name = "banded under the view's handler", .banded = true}, 0, 0, true},
      {{.name = "no grid lines", .lines = TcxGridLines::glNone}, 0, 1},
      // The handler's column parts the row: one plain cell left of it, no
      // run; three right of it, one.
      {{.name = "a column drawn by its handler", .handler = true}, 0, 1},
      // A column in other colours parts the row: the two cells either side.
      {{.name = "a column in colours of its own", .styledColumn = true}, 0, 2},
      // Selected and focused rows join as the others do.
      {{.name = "a selected row", .selection = true}, 2, 1},
      // Merged cells take no part; the rest still join.
      {{.name = "merged cells", .merging = true}, 1, 1},
      {{.name = "banded", .banded = true}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene.name);
    std::unique_ptr<grid::TcxGrid> g = build(c.scene, c.viewHandler, 0);
    gridviews::TcxGridDataRowViewInfo* row = rowOf(g.get(), c.record);
    ASSERT_NE(row, nullptr);
    const win::HWND site = tableOf(g.get())->Site()->Handle();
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
    for (int i = 0; i < row->CellViewInfoCount(); ++i) {
      if (row->InternalCellViewInfos(i)) {
        EXPECT_FALSE(row->InternalCellViewInfos(i)->EditViewInfo()->BackgroundFilled) << "cell " << i;
      }
    }
    canvas.SetHandle(nullptr);
    win::ReleaseDC(site, dc);
    g.reset();
    Process();
  }
}

const Scene kScenes[] = {
    {.name = "plain"},
    {.name = "no grid lines", .lines = TcxGridLines::glNone},
    {.name = "horizontal lines only", .lines = TcxGridLines::glHorizontal},
    {.name = "vertical lines only", .lines = TcxGridLines::glVertical},
    {.name = "native look", .native = true},
    {.name = "even and odd styles", .evenOdd = true},
    {.name = "selection and a focused cell", .selection = true},
    {.name = "selection in a focused site", .selection = true, .siteFocused = true},
    {.name = "selection hidden outside the focus", .selection = true, .hideSelection = true},
    {.name = "selection over even and odd styles", .evenOdd = true, .selection = true, .siteFocused = true},
    {.name = "a column drawn by its handler", .handler = true},
    {.name = "texts cut with an ellipsis", .narrow = true},
    {.name = "cut texts without lines", .lines = TcxGridLines::glNone, .narrow = true},
    {.name = "right and centred texts", .aligned = true},
    {.name = "merged cells", .merging = true},
    {.name = "wrapped notes", .autoHeight = true},
    {.name = "scrolled sideways", .leftPos = 70},
    {.name = "a column in colours of its own", .styledColumn = true},
    {.name = "a column in its colours over selection", .evenOdd = true, .selection = true, .styledColumn = true},
    {.name = "banded", .banded = true},
    {.name = "banded without lines", .lines = TcxGridLines::glNone, .banded = true},
    {.name = "banded with selection and a handler", .evenOdd = true, .selection = true, .handler = true, .banded = true},
    {.name = "banded with a fixed band", .banded = true, .fixedBand = true},
    {.name = "banded, fixed and scrolled", .selection = true, .banded = true, .fixedBand = true, .leftPos = 90},
    {.name = "banded wrapped notes with a handler", .handler = true, .autoHeight = true, .banded = true},
};

TEST_F(RowCells, EveryScenePaintsAsCellsPaintingThemselves) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    std::unique_ptr<grid::TcxGrid> shown = build(scene, false, 0);
    std::unique_ptr<grid::TcxGrid> reference = build(scene, true, 450);
    expectSame(shotOf(scene, shown.get()), shotOf(scene, reference.get()), std::string(scene.name) + "-whole");
    expectSame(stripOf(scene, shown.get()), stripOf(scene, reference.get()), std::string(scene.name) + "-strip");
    // A column wider: the grid repaints the strip right of its left edge.
    const auto resized = [&](grid::TcxGrid* AGrid) {
      focus(scene, AGrid);
      tableOf(AGrid)->Columns(1)->ForceWidth(97);
      return shownBy(AGrid);
    };
    const gdi::ImageBGRA resizedShown = resized(shown.get());
    expectSame(resizedShown, resized(reference.get()), std::string(scene.name) + "-resized");
    shown.reset();
    reference.reset();
    Process();
  }
}

// Which cells of a row the row paints itself: a cell with a handler, the
// focused cell and every cell under the view's handler keep their painters,
// alone or over the ground the row filled first (which vouches for the
// cells it filled).
TEST_F(RowCells, TheRowPaintsOnlyItsPlainCells) {
  struct Case {
    Scene scene;
    bool reference;
    int record;
    int painted;
  };
  const Case cases[] = {
      {{.name = "plain"}, false, 0, 5},
      {{.name = "banded", .banded = true}, false, 1, 5},
      {{.name = "a column drawn by its handler", .handler = true}, false, 0, 4},
      {{.name = "the focused row", .selection = true, .siteFocused = true}, false, 5, 4},
      {{.name = "a selected row", .selection = true}, false, 2, 5},
      {{.name = "under the view's handler"}, true, 0, 0},
  };
  for (const Case& c : cases)
    for (const bool overGround : {false, true}) {
      SCOPED_TRACE(std::string(c.scene.name) + (overGround ? ", over the row's ground" : ", alone"));
      std::unique_ptr<grid::TcxGrid> g = build(c.scene, c.reference, 0);
      focus(c.scene, g.get());
      gridviews::TcxGridDataRowViewInfo* row = rowOf(g.get(), c.record);
      ASSERT_NE(row, nullptr);
      const win::HWND site = tableOf(g.get())->Site()->Handle();
      gdi::HDC dc = win::GetDC(site);
      ui::TCanvas canvas;
      canvas.SetHandle(dc);
      core::TcxCanvas cxCanvas(&canvas);
      {
        std::optional<gridviews::TcxGridRowCellsGround> ground;
        if (overGround) ground.emplace(&cxCanvas, row);
        gridviews::TcxGridRowPlainCells plain(&cxCanvas, row);
        for (int i = 0; i < row->CellViewInfoCount(); ++i)
          if (gridviews::TcxGridDataCellViewInfo* cell = row->InternalCellViewInfos(i)) plain.Paint(cell);
        EXPECT_EQ(plain.PaintedCount(), c.painted);
      }
      canvas.SetHandle(nullptr);
      win::ReleaseDC(site, dc);
      g.reset();
      Process();
    }
}

// The rows paint their plain cells from what their layout packed, and
// every cell of another kind through its painter. The kinds the scenes above
// do not show, each next to the same grid whose cells all go through their
// painters: the picture is the same, and the packs were painted from.
TEST_F(RowCells, EveryKindOfCellPaintsFromThePackAsThroughItsPainter) {
  const Scene scenes[] = {
      {.name = "a hot cell showing its button", .hot = true},
      {.name = "a date's button on the focused row", .selection = true, .siteFocused = true, .dateButtons = true},
      {.name = "a date's button on a banded focused row", .selection = true, .siteFocused = true, .banded = true,
       .dateButtons = true},
      {.name = "the focused cell being edited", .selection = true, .siteFocused = true, .editing = true},
      {.name = "preview rows", .preview = true},
      {.name = "preview rows under a fixed band scrolled", .banded = true, .fixedBand = true, .leftPos = 90,
       .preview = true},
      {.name = "cells styled by the view's event", .styleEvent = true},
      {.name = "styled cells, selected rows and a focused cell", .selection = true, .siteFocused = true,
       .styleEvent = true},
      {.name = "right-aligned numbers", .numbers = true},
      {.name = "right-aligned numbers cut with an ellipsis", .narrow = true, .numbers = true},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    std::unique_ptr<grid::TcxGrid> shown = build(scene, false, 0);
    std::unique_ptr<grid::TcxGrid> reference = build(scene, true, 450);
    expectSame(shotOf(scene, shown.get()), shotOf(scene, reference.get()), std::string(scene.name) + "-whole");
    EXPECT_GT(packedRows(shown.get()), 0) << "no row painted from its pack";
    expectSame(stripOf(scene, shown.get()), stripOf(scene, reference.get()), std::string(scene.name) + "-strip");
    shown.reset();
    reference.reset();
    Process();
  }
}

// A cell whose look changes after its row packed it: the row's pack no
// longer holds, and what the grid repaints of its own shows the cell as it
// is now. Each change follows the last, on a grid painting from its packs
// and one whose cells all go through their painters.
TEST_F(RowCells, ALookChangedAfterTheRowPackedItIsPaintedAsItIsNow) {
  const Scene scene{.name = "changes", .evenOdd = true, .selection = true, .hot = true, .styleEvent = true};
  struct Change {
    const char* name;
    std::function<void(grid::TcxGrid*)> apply;
  };
  const auto view = [](grid::TcxGrid* AGrid) { return tableOf(AGrid); };
  const Change changes[] = {
      {"the pointer over a cell showing its button", [&](grid::TcxGrid* G) { pointAt(G, 2, 4); }},
      {"the pointer on to the next row's", [&](grid::TcxGrid* G) { pointAt(G, 3, 4); }},
      {"the pointer gone",
       [&](grid::TcxGrid*) {
         win::headless::MouseMove(895, 515);
         Process();
       }},
      {"the focus on another record", [&](grid::TcxGrid* G) { view(G)->Controller()->SetFocusedRecordIndex(8); }},
      {"the focus on another column",
       [&](grid::TcxGrid* G) { view(G)->Controller()->SetFocusedItem(view(G)->Columns(1)); }},
      {"a row selected", [&](grid::TcxGrid* G) { view(G)->DataController()->ChangeRowSelection(10, true); }},
      {"a row unselected", [&](grid::TcxGrid* G) { view(G)->DataController()->ChangeRowSelection(2, false); }},
      {"a value set by code",
       [&](grid::TcxGrid* G) { view(G)->DataController()->SetValue(1, 1, rtl::Variant(rtl::S("Kerosene"))); }},
      {"a value of the focused row set by code",
       [&](grid::TcxGrid* G) { view(G)->DataController()->SetValue(8, 3, rtl::Variant(rtl::S("9,99"))); }},
      {"the style event answering otherwise, the view told", [&](grid::TcxGrid* G) {
         marker_.remainder = 1;
         view(G)->LayoutChanged();
       }},
  };
  std::unique_ptr<grid::TcxGrid> shown = build(scene, false, 0);
  std::unique_ptr<grid::TcxGrid> reference = build(scene, true, 450);
  expectSame(shownBy(shown.get()), shownBy(reference.get()), "changes-start");
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // The grids share the style event: each grid's change is made and
    // repainted in turn, from the same answer.
    const int remainder = marker_.remainder;
    ASSERT_GT(packedRows(shown.get()), 0) << "the change must meet rows painted from their packs";
    c.apply(shown.get());
    const gdi::ImageBGRA after = shownBy(shown.get());
    marker_.remainder = remainder;
    c.apply(reference.get());
    expectSame(after, shownBy(reference.get()), std::string("changes-") + c.name);
  }
  shown.reset();
  reference.reset();
  Process();
}

// A plain cell's text is drawn from what its row packed, laid out as it is
// first drawn and kept for the paints after. Each change follows the last,
// on a grid painting from its packs and one whose cells all go through
// their painters: the pictures stay the same, a text that no longer fits
// its cell drawn from the pack as its row cut short with an ellipsis, one
// that shows a found text marked going through its editor, a text changed
// or moved drawn where it now is.
TEST_F(RowCells, TextsDrawnFromThePackShowAsTheirEditorsDrawThem) {
  const Scene scene{.name = "texts", .evenOdd = true, .aligned = true};
  // The packed texts of the grid's rows: drawn as one plain row, as one
  // row cut short with an ellipsis, and left to the editor.
  struct Texts {
    int rows = 0;
    int cut = 0;
    int editor = 0;
    // Of the packed texts left to their editors, those whose editor holds
    // no layout of its own: the rows made as the pack's text was placed
    // were thrown away, and the editor lays the text out again.
    int editorWithoutRows = 0;
  };
  const auto texts = [](grid::TcxGrid* AGrid) {
    Texts t;
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(tableOf(AGrid)->ViewInfo());
    for (int i = 0; i < info->RecordsViewInfo()->Count(); ++i)
      if (auto* r = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info->RecordsViewInfo()->Items(i)))
        if (gridviews::TcxGridRowPackedCells::IsCurrent(r))
          for (const gridviews::TcxGridPackedCell& cell : r->PaintPack().Cells) {
            if (!(cell.Flags & gridviews::TcxGridPackedCell::pcDrawsText)) continue;
            if (!(cell.Flags & gridviews::TcxGridPackedCell::pcPackedText) ||
                cell.PlainText.State == editors::TcxPlainTextPaint::ptViewInfo) {
              ++t.editor;
              if ((cell.Flags & gridviews::TcxGridPackedCell::pcPackedText) &&
                  !static_cast<editors::TcxCustomTextEditViewInfo*>(cell.Edit)->TextOutData.Initialized)
                ++t.editorWithoutRows;
            } else if (cell.PlainText.State == editors::TcxPlainTextPaint::ptRow) {
              ++t.rows;
            } else if (cell.PlainText.State == editors::TcxPlainTextPaint::ptCutRow) {
              ++t.cut;
            }
          }
    return t;
  };
  const auto view = [](grid::TcxGrid* AGrid) { return tableOf(AGrid); };
  struct Step {
    const char* name;
    std::function<void(grid::TcxGrid*)> apply;
    bool moreCut;       // more texts cut short than at the start
    bool moreByEditor;  // more texts drawn by their editors than at the start
  };
  const Step steps[] = {
      {"painted again", [](grid::TcxGrid* G) { G->InvalidateWithChildren(); }, false, false},
      {"a value made longer than its cell",
       [&](grid::TcxGrid* G) {
         view(G)->DataController()->SetValue(1, 0, rtl::Variant(rtl::S("Station of the far northern junction")));
       },
       true, false},
      {"a value made shorter",
       [&](grid::TcxGrid* G) { view(G)->DataController()->SetValue(1, 0, rtl::Variant(rtl::S("S1"))); }, false,
       false},
      {"a value right-aligned made longer",
       [&](grid::TcxGrid* G) { view(G)->DataController()->SetValue(4, 2, rtl::Variant(rtl::S("1234567"))); }, false,
       false},
      {"a found text marked", [&](grid::TcxGrid* G) { view(G)->Controller()->ApplyFindFilterText(rtl::S("ese")); },
       false, true},
      {"the found text cleared", [&](grid::TcxGrid* G) { view(G)->Controller()->ClearFindFilterText(); }, false,
       false},
      {"scrolled sideways",
       [&](grid::TcxGrid* G) { static_cast<gridviews::TcxGridTableController*>(view(G)->Controller())->SetLeftPos(40); },
       false, false},
      {"a column wider, the columns right of it moved",
       [&](grid::TcxGrid* G) { view(G)->Columns(0)->ForceWidth(120); }, false, false},
      {"painted again after the move", [](grid::TcxGrid* G) { G->InvalidateWithChildren(); }, false, false},
      {"a column too narrow for its texts", [&](grid::TcxGrid* G) { view(G)->Columns(1)->ForceWidth(30); }, true,
       false},
      {"scrolled back", [&](grid::TcxGrid* G) {
         static_cast<gridviews::TcxGridTableController*>(view(G)->Controller())->SetLeftPos(0);
       },
       true, false},
  };
  std::unique_ptr<grid::TcxGrid> shown = build(scene, false, 0);
  std::unique_ptr<grid::TcxGrid> reference = build(scene, true, 450);
  expectSame(shownBy(shown.get()), shownBy(reference.get()), "texts-start");
  // The notes too long for their column end in an ellipsis.
  const int cut = texts(shown.get()).cut;
  const int byEditor = texts(shown.get()).editor;
  ASSERT_GT(cut, 0) << "no text cut with an ellipsis";
  EXPECT_EQ(texts(shown.get()).editorWithoutRows, 0);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.apply(shown.get());
    const gdi::ImageBGRA after = shownBy(shown.get());
    step.apply(reference.get());
    expectSame(after, shownBy(reference.get()), std::string("texts-") + step.name);
    const Texts t = texts(shown.get());
    EXPECT_GT(t.rows, 0) << "no text drawn from its row's pack";
    EXPECT_EQ(t.cut > cut, step.moreCut) << t.cut << " texts cut short";
    EXPECT_EQ(t.editor > byEditor, step.moreByEditor) << t.editor << " texts drawn by their editors";
    EXPECT_EQ(t.editorWithoutRows, 0);
  }
  shown.reset();
  reference.reset();
  Process();
}

// What may change a cell without laying its row out again leaves the
// row's pack stale: the row then paints by reading its cells. A layout of
// the row takes the pack anew.
TEST_F(RowCells, EveryChangeToACellLeavesItsRowsPackStale) {
  struct Case {
    const char* name;
    std::function<void(gridviews::TcxGridDataCellViewInfo*)> change;
  };
  const Case cases[] = {
      {"hot", [](gridviews::TcxGridDataCellViewInfo* C) { C->SetState(grid::TcxGridCellState::gcsSelected); }},
      {"pressed", [](gridviews::TcxGridDataCellViewInfo* C) { C->SetState(grid::TcxGridCellState::gcsPressed); }},
      {"moved", [](gridviews::TcxGridDataCellViewInfo* C) { C->DoOffset(0, 0); }},
      {"laid out again", [](gridviews::TcxGridDataCellViewInfo* C) { C->Recalculate(); }},
      {"its editor laid out again",
       [](gridviews::TcxGridDataCellViewInfo* C) { C->CalculateEditViewInfo(C->EditViewInfo(), ui::TPoint{}); }},
      {"taken back by its row", [](gridviews::TcxGridDataCellViewInfo* C) { C->KeepWithRow(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<grid::TcxGrid> g = build(Scene{.name = c.name}, false, 0);
    gridviews::TcxGridDataRowViewInfo* row = rowOf(g.get(), 1);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(gridviews::TcxGridRowPackedCells::IsCurrent(row));
    ASSERT_EQ(row->PaintPack().Cells.size(), 5u);
    EXPECT_EQ(row->PaintPack().Cells[2].Flags & gridviews::TcxGridPackedCell::pcPlainText,
              gridviews::TcxGridPackedCell::pcPlainText);
    c.change(row->InternalCellViewInfos(2));
    EXPECT_FALSE(gridviews::TcxGridRowPackedCells::IsCurrent(row));
    {
      const win::HWND site = tableOf(g.get())->Site()->Handle();
      gdi::HDC dc = win::GetDC(site);
      ui::TCanvas canvas;
      canvas.SetHandle(dc);
      core::TcxCanvas cxCanvas(&canvas);
      EXPECT_FALSE(gridviews::TcxGridRowPackedCells(&cxCanvas, row).Valid());
      canvas.SetHandle(nullptr);
      win::ReleaseDC(site, dc);
    }
    row->Recalculate();
    EXPECT_TRUE(gridviews::TcxGridRowPackedCells::IsCurrent(row));
    g.reset();
    Process();
  }
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

// A layout for nothing but a column's new width keeps the rows' packs: the
// cells right of the column only move, and their parts of the pack move
// with them. Each step follows the last on a grid painting from its packs
// and on one whose cells all go through their painters; after each the two
// show the same pixels. A step marked as kept must find, right after its
// layout, the cells right of the resized column moved in their row's pack
// rather than taken anew.
TEST_F(RowCells, AWidthsOnlyLayoutMovesThePackedCellsAndShowsThemAsTheyAreNow) {
  struct Step {
    const char* name;
    std::function<void(grid::TcxGrid*)> apply;
    int keptAfter = -1;  // the resized visible column; the cells right of it must be moved in the pack
    bool repaint = true;
  };
  struct Case {
    Scene scene;
    std::vector<Step> steps;
  };
  const auto view = [](grid::TcxGrid* AGrid) { return tableOf(AGrid); };
  const auto widen = [&](int AColumn, int ADelta) {
    return [&, AColumn, ADelta](grid::TcxGrid* G) {
      gridviews::TcxGridColumn* column = view(G)->VisibleColumns(AColumn);
      column->ForceWidth(column->Width() + ADelta);
    };
  };
  // A layout after another change (the focus moved, a value set) lays the
  // rows out anew; the resize after it keeps their packs.
  const Case cases[] = {
      {{.name = "plain resizes", .evenOdd = true, .selection = true},
       {{"a column 8 px wider", widen(1, 8)},
        {"the same column back", widen(1, -8), 1},
        {"two resizes with no paint between, one", widen(0, 5), 0, false},
        {"two resizes with no paint between, two", widen(2, -6), 2}}},
      {{.name = "a resize, then the focus moved", .evenOdd = true, .selection = true},
       {{"a column wider", widen(1, 8)},
        {"a column narrower", widen(0, -7), 0, false},
        {"the focus on another record", [&](grid::TcxGrid* G) { view(G)->Controller()->SetFocusedRecordIndex(9); }},
        {"a column wider after the focus", widen(2, 5)},
        {"wider again", widen(2, 5), 2, false},
        {"the focus on another column",
         [&](grid::TcxGrid* G) { view(G)->Controller()->SetFocusedItem(view(G)->Columns(3)); }},
        {"a row selected with a column wider", [&](grid::TcxGrid* G) {
           view(G)->DataController()->ChangeRowSelection(11, true);
           widen(2, 9)(G);
         }}}},
      {{.name = "a value changed with a resize", .evenOdd = true},
       {{"a column wider", widen(1, 8)},
        {"a value right of the column set in the same update",
         [&](grid::TcxGrid* G) {
           G->BeginUpdate();
           view(G)->DataController()->SetValue(1, 3, rtl::Variant(rtl::S("12,75")));
           widen(1, 6)(G);
           G->EndUpdate();
         }},
        {"the column narrower, its texts cut", widen(1, -60)},
        {"narrower still", widen(1, -8), 1},
        {"a value of the cut column set with a resize", [&](grid::TcxGrid* G) {
           view(G)->DataController()->SetValue(2, 1, rtl::Variant(rtl::S("Ethanol")));
           widen(0, 4)(G);
         }}}},
      // The pointer over record 1's note, right of the resized column.
      {{.name = "the pointer over a moved cell", .hot = true},
       {{"a column wider", widen(2, 6)}, {"the column back", widen(2, -6)}}},
      {{.name = "a fixed band scrolled", .evenOdd = true, .banded = true, .fixedBand = true, .leftPos = 90},
       {{"a column of the fixed band wider", widen(0, 8)},
        {"a column of the scrolled band wider", widen(3, 12), 3},
        {"the fixed band's column back", widen(0, -8), 0}}},
      {{.name = "banded with a date's button on the focused row", .selection = true, .banded = true,
        .dateButtons = true},
       {{"a column left of the dates wider", widen(2, 8)}, {"narrower", widen(2, -16), 2}}},
  };
  // A cell right of AColumn in one of the rows that paint from their packs
  // was moved in its pack, not taken anew.
  const auto movedInPack = [](grid::TcxGrid* AGrid, int AColumn) {
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(tableOf(AGrid)->ViewInfo());
    for (int i = 0; i < info->RecordsViewInfo()->Count(); ++i) {
      auto* r = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info->RecordsViewInfo()->Items(i));
      if (!r || !gridviews::TcxGridRowPackedCells::IsCurrent(r)) continue;
      const auto& cells = r->PaintPack().Cells;
      for (size_t c = static_cast<size_t>(AColumn) + 1; c < cells.size(); ++c)
        if (cells[c].Flags & gridviews::TcxGridPackedCell::pcPlaceEditor) return true;
    }
    return false;
  };
  // The cells whose editor, handed out by the cell, does not stand on the
  // cell's client area: a moved cell whose text the pack draws leaves its
  // editor to be placed then, after any number of moves.
  const auto editorsAway = [](grid::TcxGrid* AGrid) {
    int away = 0;
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(tableOf(AGrid)->ViewInfo());
    for (int i = 0; i < info->RecordsViewInfo()->Count(); ++i)
      if (auto* r = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info->RecordsViewInfo()->Items(i)))
        for (int c = 0; c < r->CellViewInfoCount(); ++c)
          if (gridviews::TcxGridDataCellViewInfo* cell = r->InternalCellViewInfos(c))
            if (cell->Calculated() && cell->EditViewInfo() && cell->EditViewInfo()->Bounds != cell->ClientBounds())
              ++away;
    return away;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene.name);
    std::unique_ptr<grid::TcxGrid> shown = build(c.scene, false, 0);
    std::unique_ptr<grid::TcxGrid> reference = build(c.scene, true, 450);
    // Only one grid holds the focus and the pointer: each takes them before
    // its step, and shows its pixels before the other takes them back.
    focus(c.scene, shown.get());
    const gdi::ImageBGRA start = shownBy(shown.get());
    focus(c.scene, reference.get());
    expectSame(start, shownBy(reference.get()), std::string(c.scene.name) + "-start");
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.name);
      focus(c.scene, shown.get());
      ASSERT_GT(packedRows(shown.get()), 0) << "the step must meet rows painted from their packs";
      s.apply(shown.get());
      if (s.keptAfter >= 0) EXPECT_TRUE(movedInPack(shown.get(), s.keptAfter)) << "the packs were taken anew";
      std::optional<gdi::ImageBGRA> after;
      if (s.repaint) after = shownBy(shown.get());
      focus(c.scene, reference.get());
      s.apply(reference.get());
      if (after) expectSame(*after, shownBy(reference.get()), std::string(c.scene.name) + "-" + s.name);
    }
    // Asked for only now, the editors have followed every step's moves.
    EXPECT_EQ(editorsAway(shown.get()), 0) << "editors not where their cells are";
    shown.reset();
    reference.reset();
    Process();
  }
}

}  // namespace
}  // namespace gridviews_test

namespace gridviews_test {
namespace {

// The order a banded view's rows paint their cells in is worked out once a
// paint: a column hidden, shown, moved to another band or a band fixed
// between two paints must show in the next paint as it now stands. Each
// step follows the last on a grid painting from its packs and on one whose
// cells all go through their painters: the two show the same pixels, and
// every visible column's cell of the first row shows ink inside it.
TEST_F(RowCells, ABandedViewsColumnsChangedBetweenPaintsShowAsTheyNowStand) {
  using Step = void (*)(TcxGridBandedTableView*);
  const struct {
    const char* what;
    Step step;
  } steps[] = {
      {"the price hidden", [](TcxGridBandedTableView* V) { V->Columns(3)->SetVisible(false); }},
      {"the price shown again", [](TcxGridBandedTableView* V) { V->Columns(3)->SetVisible(true); }},
      {"the fuel moved to the second band",
       [](TcxGridBandedTableView* V) { static_cast<TcxGridBandedColumn*>(V->Columns(1))->Position()->SetBandIndex(1); }},
      {"the first band fixed on the left",
       [](TcxGridBandedTableView* V) { V->Bands()->Items(0)->SetFixedKind(gridviews::TcxGridBandFixedKind::fkLeft); }},
      {"the station hidden", [](TcxGridBandedTableView* V) { V->Columns(0)->SetVisible(false); }},
      {"the station shown again", [](TcxGridBandedTableView* V) { V->Columns(0)->SetVisible(true); }},
      {"the columns narrower, a sixth one in the first band",
       [](TcxGridBandedTableView* V) {
         for (int c = 0; c < V->ColumnCount(); ++c) V->Columns(c)->SetWidth(60);
         gridviews::TcxGridColumn* column = V->CreateColumn();
         column->SetCaption(rtl::S("Tank"));
         column->SetWidth(60);
         static_cast<TcxGridBandedColumn*>(column)->Position()->SetBandIndex(0);
         for (int r = 0; r < kRecords; ++r)
           V->DataController()->SetValue(r, column->Index(), rtl::Variant(rtl::S("T" + std::to_string(r % 4))));
       }},
  };
  const Scene scene{.name = "banded", .banded = true};
  // Each grid through all the steps alone, so that nothing paints between
  // two of its paints.
  const auto run = [&](bool AReference) {
    std::vector<gdi::ImageBGRA> pictures;
    std::unique_ptr<grid::TcxGrid> g = build(scene, AReference, 0);
    pictures.push_back(shotOf(scene, g.get()));
    for (const auto& s : steps) {
      SCOPED_TRACE(s.what);
      s.step(static_cast<TcxGridBandedTableView*>(tableOf(g.get())));
      Process();
      const gdi::ImageBGRA picture = shotOf(scene, g.get());
      pictures.push_back(picture);
      gridviews::TcxGridDataRowViewInfo* row = rowOf(g.get(), 0);
      EXPECT_NE(row, nullptr);
      if (!row) continue;
      // The site's client origin in the grid's picture.
      const ui::TPoint origin = g->ScreenToClient(tableOf(g.get())->Site()->ClientToScreen(ui::TPoint{0, 0}));
      int cells = 0;
      for (int i = 0; i < row->CellViewInfoCount(); ++i) {
        gridviews::TcxGridDataCellViewInfo* cell = row->InternalCellViewInfos(i);
        if (!cell || !cell->Calculated() || !cell->Visible()) continue;
        ++cells;
        const TRect r = cell->Bounds;
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x) {
            const int px = x + origin.x, py = y + origin.y;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            const std::uint32_t p = picture.at(px, py);
            ink += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96;
          }
        EXPECT_GT(ink, 0) << "no text in visible column " << i;
      }
      EXPECT_GE(cells, 3) << "too few cells laid out to tell";
    }
    g.reset();
    Process();
    return pictures;
  };
  const std::vector<gdi::ImageBGRA> shown = run(false);
  const std::vector<gdi::ImageBGRA> reference = run(true);
  ASSERT_EQ(shown.size(), reference.size());
  for (size_t i = 0; i < shown.size(); ++i)
    expectSame(shown[i], reference[i], std::string("banded-changed-") + (i == 0 ? "start" : steps[i - 1].what));
}

}  // namespace
}  // namespace gridviews_test
