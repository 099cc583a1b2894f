// A dataset-bound banded view in grid mode over SQLite answers a sort or a
// filter by laying out its rows again and repainting the rows, the header
// cells whose sort or filter marks changed and what lies around the header;
// the band captions and the other header cells stay as painted. After each
// step of a table (header clicks up, down and back, sorts scrolled down and
// sideways, a filter set and cleared with its box coming and going, a filter
// down to three rows that hides the vertical bar, a header pressed and let go
// outside, a sort with no focused row, a grouped view, sorts under a style
// handler, with an editor open and cleared by a Ctrl+click) the grid as its
// own repaints left it must show and answer what the same grid shows and
// answers laid out and painted anew, its scroll bars included.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/core/cxClasses.h"
#include "lib/core/cxGeometry.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/gdi/region.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "tests/data/db_controller_support.h"
#include "tests/gridviews/gridviews_db_fixture.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace {

using gridviews::TcxGridDBBandedColumn;
using gridviews::TcxGridDBBandedTableView;
using gridviews_test::differingPixels;

// The site's paints during a step: each one's update region.
struct PaintLog {
  std::vector<gdi::HRGN> regions;
  void clear() {
    for (gdi::HRGN r : regions) gdi::DeleteObject(r);
    regions.clear();
  }
  ~PaintLog() { clear(); }
  // Whether any paint of the step painted the point.
  bool painted(const ui::TPoint& P) const {
    for (gdi::HRGN r : regions)
      if (gdi::PtInRegion(r, P.x, P.y)) return true;
    return false;
  }
};

class SortFilterRepaint : public gridviews_test::DBGridViewTest<TcxGridDBBandedTableView> {
 protected:
  void SetUp() override {
    OpenGrid(640, 480, 460, 320);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    view->OptionsView()->SetIndicator(true);
    view->OptionsView()->SetGroupByBox(false);
    view->OptionsView()->SetBandHeaderLineCount(2);
    view->Navigator()->SetVisible(true);
    view->Navigator()->InfoPanel()->SetVisible(true);
    view->Navigator()->InfoPanel()->SetDisplayMask(u"[RecordIndex] de [RecordCount]");
    view->FilterBox()->SetVisible(grid::TcxGridFilterVisible::fvNonEmpty);
    view->DataController()->DataModeController()->SetGridMode(true);

    connection->ExecSQL(u"CREATE TABLE itens (id INTEGER PRIMARY KEY, nome VARCHAR(20), litros FLOAT, placa VARCHAR(8))");
    connection->ExecSQL(
        u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 600) "
        u"INSERT INTO itens (id, nome, litros, placa) SELECT x, 'Posto ' || (x % 13), (x * 37) % 500 + 0.5, "
        u"'PLC' || (x % 5) FROM n");
    query = data_test::openItensQuery(connection.get(), u"select id, nome, litros, placa from itens order by id");
    source->SetDataSet(query.get());
    grid->BeginUpdate();
    view->DataController()->SetDataSource(source.get());
    for (const char16_t* caption : {u"Registro do posto", u"Abastecimento"}) view->Bands()->Add()->SetCaption(caption);
    struct ColumnOf {
      TcxGridDBBandedColumn** column;
      const char16_t* field;
      int band;
      int width;
    };
    const ColumnOf columns[] = {{&id, u"id", 0, 70}, {&nome, u"nome", 0, 130}, {&litros, u"litros", 1, 110},
                                {&placa, u"placa", 1, 140}};
    for (const ColumnOf& c : columns) {
      TcxGridDBBandedColumn* column = view->CreateColumn();
      column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
      column->DataBinding()->SetFieldName(c.field);
      column->Position()->SetBandIndex(c.band);
      column->SetWidth(c.width);
      *c.column = column;
    }
    grid->EndUpdate();
    view->Site()->SetFocus();
    Process();
    win::UpdateWindow(grid->Handle());
    // The shown grid settles before a person acts: the updates it posted
    // for itself (the rows its height holds) have run. What they cost is
    // noted for the test of that.
    rtl::TObject settling;
    const rtl::TNotifyEvent noted =
        rtl::TNotifyEvent::fromClosure(&settling, [this](rtl::TObject*) { ++settleDataChanges; });
    view->DataController()->AddDataChangedListener(&settling, noted);
    grid->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
        &settling, [this](grid::TcxCustomGrid*, grid::TcxCustomGridView*) { ++settleLayouts; }));
    const bool settleOwed = view->Controller()->IsGridModeBufferCountUpdatePending();
    Advance(10);
    settleUpdateRan = settleOwed && !view->Controller()->IsGridModeBufferCountUpdatePending();
    grid->SetOnLayoutChanged({});
    view->DataController()->RemoveDataChangedListener(&settling, noted);
    ui::TWinControl* site = view->Site();
    ui::TWndMethod previous = site->WindowProc();
    site->SetWindowProc(ui::TWndMethod::fromClosure(site, [this, site, previous](ui::TMessage& m) {
      if (m.Msg == win::WM_PAINT && site->HandleAllocated()) {
        gdi::HRGN region = gdi::CreateRectRgn(0, 0, 0, 0);
        win::GetUpdateRgn(site->Handle(), region, false);
        log.regions.push_back(region);
      }
      previous(m);
    }));
  }
  // What settling after the show cost: data changes the view heard of,
  // layouts, and whether the update the show posted for itself ran.
  int settleDataChanges = 0;
  int settleLayouts = 0;
  bool settleUpdateRan = false;
  gridviews::TcxGridBandedTableViewInfo* info() {
    return static_cast<gridviews::TcxGridBandedTableViewInfo*>(view->ViewInfo());
  }
  ui::TRect headerOf(TcxGridDBBandedColumn* AColumn) {
    return info()->HeaderViewInfo()->Items(AColumn->VisibleIndex())->Bounds;
  }
  gridviews::TcxGridTableController* controller() {
    return static_cast<gridviews::TcxGridTableController*>(view->Controller());
  }
  ui::TPoint screenAt(const ui::TPoint& P) { return view->Site()->ClientToScreen(P); }
  // The data cell of AColumn in the row shown at ARow.
  grid::TcxGridTableDataCellViewInfo* cellAt(int ARow, TcxGridDBBandedColumn* AColumn) {
    auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info()->RecordsViewInfo()->Items(ARow));
    return row ? row->FindCellViewInfo(AColumn) : nullptr;
  }
  // The mouse brought to rest on the middle of a cell, no button down.
  void restMouseOn(int ARow, TcxGridDBBandedColumn* AColumn) {
    const ui::TRect r = cellAt(ARow, AColumn)->Bounds;
    const ui::TPoint p = screenAt(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    win::headless::MouseMove(p.x, p.y);
    Process();
    // A person's rest: the cell the pointer left has let go of its hot look.
    Advance(50);
  }
  ui::TPoint headerPoint(TcxGridDBBandedColumn* AColumn) {
    const ui::TRect r = headerOf(AColumn);
    return ui::TPoint{r.left + 8, (r.top + r.bottom) / 2};
  }
  // The pointer brought to a column's header after a person's pause, at a
  // point off the last click's (no double click), and resting there: a
  // header it left lets go of its hot look as the tracking sees it gone.
  ui::TPoint pointAt(TcxGridDBBandedColumn* AColumn) {
    Advance(1000);
    ui::TPoint p = screenAt(headerPoint(AColumn));
    p.x += 20 * (++clicks_ % 2);
    win::headless::MouseMove(p.x, p.y);
    Process();
    Advance(50);
    return p;
  }
  // A click where the pointer rests, with Ctrl when asked.
  void clickAt(const ui::TPoint& P, bool ACtrl = false) {
    if (ACtrl) win::headless::KeyDown(win::VK_CONTROL);
    win::headless::Click(P.x, P.y);
    if (ACtrl) win::headless::KeyUp(win::VK_CONTROL);
  }
  // A person's click on a column's header, with Ctrl when asked.
  void click(TcxGridDBBandedColumn* AColumn, bool ACtrl = false) { clickAt(pointAt(AColumn), ACtrl); }
  void key(rtl::Word AKey) {
    rtl::Word k = AKey;
    view->Controller()->KeyDown(k, {});
  }
  void filterPlate(const char16_t* APlate) {
    data::TcxDataFilterCriteria* filter = view->DataController()->Filter();
    filter->BeginUpdate();
    filter->Root()->Clear();
    filter->AddItem(nullptr, placa, data::TcxFilterOperatorKind::foEqual, rtl::Variant(rtl::String(APlate)), APlate);
    filter->SetActive(true);
    filter->EndUpdate();
  }
  // As the grid's own repaints left it.
  gdi::ImageBGRA shown() {
    Process();
    win::UpdateWindow(grid->Handle());
    return win::headless::Screenshot(grid->Handle());
  }
  // How many pixels of what the grid's own repaints left differ from a
  // fresh paint of it (the picture shown is taken first).
  int differsFromAFreshPaint() {
    const gdi::ImageBGRA now = shown();
    return differingPixels(now, afresh());
  }
  // The same grid, its view infos made anew and all of it painted again.
  gdi::ImageBGRA afresh() {
    view->ViewInfo()->RecreateViewInfos();
    view->ViewInfo()->Recalculate();
    grid->InvalidateWithChildren();
    Process();
    win::UpdateWindow(grid->Handle());
    return win::headless::Screenshot(grid->Handle());
  }
  // What the view answers across its window: the hit's code and the cell's
  // place, every few pixels.
  std::vector<std::string> hits() {
    std::vector<std::string> answers;
    const ui::TRect client = view->Site()->ClientRect();
    for (int y = client.top + 1; y < client.bottom; y += 7)
      for (int x = client.left + 1; x < client.right; x += 11) {
        grid::TcxCustomGridHitTest* hit = view->ViewInfo()->GetHitTest(ui::TPoint{x, y});
        std::string answer = hit ? std::to_string(hit->HitTestCode()) : "-";
        if (hit && hit->ViewInfo()) {
          const ui::TRect b = hit->ViewInfo()->Bounds;
          answer += "@" + std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) +
                    "," + std::to_string(b.bottom);
        }
        answers.push_back(answer);
      }
    return answers;
  }

  // The rows whose id is below ABelow, as the filter criteria set by code.
  void filterIds(int ABelow) { gridviews_test::FilterBelow(view, id, ABelow); }

  TcxGridDBBandedColumn* id = nullptr;
  TcxGridDBBandedColumn* nome = nullptr;
  TcxGridDBBandedColumn* litros = nullptr;
  TcxGridDBBandedColumn* placa = nullptr;
  PaintLog log;

 private:
  int clicks_ = 0;
};

TEST_F(SortFilterRepaint, EverySortAndFilterShowsWhatTheGridLaidOutAnewShows) {
  int index = 0;
  struct Case {
    const char* name;
    // What comes before, painted before the step's own paints are counted.
    std::function<void()> prepare;
    std::function<void()> act;
    // Whether the step must leave the band captions as they were painted:
    // one layout for the data alone, the header where it stood, neither
    // filter box nor find panel shown. Other steps may repaint the window.
    bool bandsKept;
    // What the step must leave of the vertical bar, whatever a fresh layout
    // says: -1 nothing, 0 hidden, 1 shown.
    int vBarShown = -1;
  };
  struct Marker {
    int every = 3;
    lookandfeel::TcxStyle* style = nullptr;
    void Get(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem*,
             lookandfeel::TcxStyle*& AStyle) {
      if (ARecord && ARecord->RecordIndex() % every == 0) AStyle = style;
    }
  } marker;
  std::unique_ptr<lookandfeel::TcxStyle> marked(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  marked->SetColor(ui::clYellow);
  marked->SetTextColor(ui::clMaroon);
  marker.style = marked.get();
  std::unique_ptr<lookandfeel::TcxStyle> odd(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  odd->SetColor(ui::clSilver);
  odd->SetTextColor(ui::clNavy);
  // The rows shown one further down: each row's record has the other parity.
  const auto oneRowDown = [&] { controller()->SetTopRecordIndex(controller()->TopRecordIndex() + 1); };
  const std::function<void()> none = [] {};
  const Case cases[] = {
      {"litres sorted up by a click", none, [&] { click(litros); }, true},
      {"litres sorted down by a second click", none, [&] { click(litros); }, true},
      {"the sort taken back by a Ctrl+click", none, [&] { click(litros, true); }, true},
      {"two pages down, then the station sorted",
       [&] {
         key(win::VK_NEXT);
         key(win::VK_NEXT);
       },
       [&] { click(nome); }, true},
      {"the station sorted down while still two pages down", [&] { key(win::VK_NEXT); key(win::VK_NEXT); },
       [&] { click(nome); }, true},
      {"at the last row, the litres sorted", [&] { key(win::VK_END); }, [&] { click(litros); }, true},
      {"the plate sorted while scrolled sideways", [&] { controller()->SetLeftPos(120); }, [&] { click(placa); },
       true},
      {"back to the left, the id sorted", [&] { controller()->SetLeftPos(0); }, [&] { click(id); }, true},
      {"a plate filtered: the filter box comes, fewer records", none, [&] { filterPlate(u"PLC3"); }, false},
      {"litres sorted among the filtered records", none, [&] { click(litros); }, true},
      {"another plate filtered", none, [&] { filterPlate(u"PLC1"); }, false},
      {"the filter cleared: the filter box goes", none, [&] { view->DataController()->Filter()->Clear(); }, false},
      {"the station sorted with the filter box gone", none, [&] { click(nome); }, true},
      {"a header pressed and let go outside the grid",
       [&] {
         const ui::TPoint p = screenAt(headerPoint(nome));
         win::headless::MouseMove(p.x, p.y);
         win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
       },
       [&] {
         const ui::TPoint out = screenAt(ui::TPoint{grid->Width() + 60, grid->Height() + 60});
         win::headless::MouseMove(out.x, out.y);
         win::headless::MouseUp(win::MouseButton::Left, out.x, out.y);
       },
       false},
      {"no focused row, then the station sorted", [&] { view->DataController()->SetFocusedRecordIndex(-1); },
       [&] { click(nome); }, true},
      {"a row focused low, then the plate sorted", [&] { key(win::VK_NEXT); }, [&] { click(placa); }, true},
      {"grouped by the plate", none, [&] { placa->SetGroupIndex(0); }, false},
      {"litres sorted in the grouped view", none, [&] { click(litros); }, true},
      {"the grouping taken off", none, [&] { placa->SetGroupIndex(-1); }, false},
      {"the station sorted down by a second click", none, [&] { click(nome); click(nome); }, true},
      {"to the first row: the navigator's text and its First and Prior change", none,
       [&] { view->DataController()->GotoFirst(); }, true},
      {"one row down: the text again, First and Prior come back", none, [&] { key(win::VK_DOWN); }, true},
      {"sorted at the second row", none, [&] { click(litros); }, true},
      {"the plates shown through a handler, then litres sorted",
       [&] {
         placa->SetOnGetDisplayText(grid::TcxCustomGridTableItem::TGetDisplayTextEvent::fromClosure(
             this, [](grid::TcxCustomGridTableItem*, grid::TcxCustomGridRecord* ARecord, rtl::String& AText) {
               AText = u"#" + rtl::IntToStr(ARecord->RecordIndex()) + u" " + AText;
             }));
       },
       [&] { click(litros); }, false},
      {"litres sorted down among the handled plates", none, [&] { click(litros); }, true},
      {"the handler taken off, then the id sorted",
       [&] { placa->SetOnGetDisplayText({}); }, [&] { click(id); }, false},
      // The rows shrink to three: the vertical bar goes and the rows below
      // the third are the ground's again.
      {"the ids below four filtered: three rows, the vertical bar goes", none, [&] { filterIds(4); }, false, 0},
      {"litres sorted among the three rows", none, [&] { click(litros); }, true, 0},
      {"the ids below forty filtered: the bar back with a short range", none, [&] { filterIds(40); }, false, 1},
      {"a page down, then the station sorted among the forty", [&] { key(win::VK_NEXT); }, [&] { click(nome); },
       true, 1},
      {"the filter cleared: the bar's whole range back", none, [&] { view->DataController()->Filter()->Clear(); },
       false, 1},
      // Handlers answer anew at every layout: the rows they mark move with
      // their records.
      {"every third record marked by a style handler, then litres sorted",
       [&] { view->Styles()->SetOnGetContentStyle(grid::TcxGridGetCellStyleEvent::bind<&Marker::Get>(&marker)); },
       [&] { click(litros); }, false},
      {"the handler marking every fourth record, then the station sorted", [&] { marker.every = 4; },
       [&] { click(nome); }, true},
      {"the handler taken off, then litres sorted down",
       [&] { view->Styles()->SetOnGetContentStyle({}); }, [&] { click(litros); }, false},
      // The editor goes with the sort and the cell shows its value again.
      {"an editor opened on the focused row, then the plate sorted",
       [&] {
         view->Controller()->SetFocusedItem(placa);
         view->Controller()->EditingController()->ShowEdit(placa);
         EXPECT_TRUE(view->Controller()->IsEditing());
       },
       [&] { click(placa); }, false},
      {"the plate sorted down, then the sorts taken back by a Ctrl+click", [&] { click(placa); },
       [&] { click(placa, true); }, false},
      {"a row focused two down after the Ctrl+click", none, [&] { key(win::VK_DOWN); key(win::VK_DOWN); }, true},
      // The cell under the mouse is laid out for its new record in full;
      // its neighbours keep their look.
      {"the mouse resting on a litres cell, then a plate filtered", [&] { restMouseOn(3, litros); },
       [&] { filterPlate(u"PLC2"); }, false},
      {"the mouse still there, the station sorted from code", none,
       [&] { nome->SetSortOrder(data::soAscending); }, true},
      {"the mouse on the focused row's plate, then litres sorted from code",
       [&] {
         key(win::VK_DOWN);
         shown();
         auto* rows = info()->RecordsViewInfo();
         for (int i = 0; i < rows->VisibleCount(); ++i)
           if (rows->Items(i)->GridRecord() && rows->Items(i)->GridRecord()->Focused()) restMouseOn(i, placa);
       },
       [&] { litros->SetSortOrder(data::soDescending); }, true},
      // Rows drawn for a grid without the focus look so after a sort too.
      {"the focus taken from the grid, then the station sorted from code",
       [&] {
         win::SetFocus(nullptr);
         Process();
       },
       [&] { nome->SetSortOrder(data::soDescending); }, true},
      {"the focus back on the grid, then the plate sorted from code", [&] { view->Site()->SetFocus(); },
       [&] { placa->SetSortOrder(data::soAscending); }, true},
      // A cell whose editor is no text editor takes its new record in a
      // layout of its own; the text cells beside it keep their look.
      {"the litres shown in check boxes, then the id sorted",
       [&] {
         litros->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
           return rtl::Create<editors_ext::TcxCheckBoxProperties>(AOwner);
         });
       },
       [&] { click(id); }, false},
      {"the id sorted down among the check boxes", none, [&] { click(id); }, true},
      {"text boxes again, then litres sorted",
       [&] {
         litros->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
           return rtl::Create<editors::TcxTextEditProperties>(AOwner);
         });
       },
       [&] { click(litros); }, false},
      // What a sort or a filter keeps from the layout before (the header,
      // the bands, the navigator) is what the changes in between left.
      {"a column's caption lengthened, then litres sorted",
       [&] { nome->SetCaption(u"Posto de abastecimento da frota"); }, [&] { click(litros); }, true},
      {"a band's caption changed, then the station sorted",
       [&] { view->Bands()->Items(1)->SetCaption(u"Litros e placa"); }, [&] { click(nome); }, true},
      {"the caption changed and the column sorted at once",
       [&] {}, [&] {
         nome->SetCaption(u"Posto");
         click(nome);
       }, false},
      {"the plate column hidden, then litres sorted", [&] { placa->SetVisible(false); }, [&] { click(litros); },
       true},
      {"a plate filtered with the plate column hidden", none, [&] { filterPlate(u"PLC4"); }, false},
      {"the plate column shown again, then the id sorted", [&] { placa->SetVisible(true); }, [&] { click(id); },
       true},
      {"the grid made narrower and lower, then the station sorted",
       [&] { grid->SetBounds(grid->Left(), grid->Top(), grid->Width() - 90, grid->Height() - 60); },
       [&] { click(nome); }, true},
      {"the filter cleared in the smaller grid: the navigator counts every record again", none,
       [&] { view->DataController()->Filter()->Clear(); }, false},
      {"the grid at its size again, then litres sorted",
       [&] { grid->SetBounds(grid->Left(), grid->Top(), grid->Width() + 90, grid->Height() + 60); },
       [&] { click(litros); }, true},
      // A cell that takes another record keeping its look reads its text
      // alone: one cut short with an ellipsis is cut again for the new one.
      {"the station's column too narrow for its names, then litres sorted", [&] { nome->SetWidth(34); },
       [&] { click(litros); }, true},
      {"litres sorted down with the names still cut", none, [&] { click(litros); }, true},
      {"a plate filtered with the names still cut", none, [&] { filterPlate(u"PLC2"); }, false},
      {"the filter cleared and the station's column wide again, then the id sorted",
       [&] {
         view->DataController()->Filter()->Clear();
         nome->SetWidth(130);
       },
       [&] { click(id); }, true},
      // The rows' looks by parity, selection and focus: a cell keeps its look
      // only where its new record's look is the one it shows.
      {"odd rows in a style of their own, then litres sorted",
       [&] { view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContentOdd, odd.get()); },
       [&] { click(litros); }, false},
      {"at the last row, then the ids below 61 filtered", [&] { key(win::VK_END); }, [&] { filterIds(61); }, false},
      {"at the last row, then the ids below 58 filtered", [&] { key(win::VK_END); }, [&] { filterIds(58); }, false},
      {"one row down, then a plate filtered", oneRowDown, [&] { filterPlate(u"PLC2"); }, false},
      {"one row down, then the station sorted", oneRowDown, [&] { click(nome); }, true},
      {"one row down again, then the filter cleared", oneRowDown,
       [&] { view->DataController()->Filter()->Clear(); }, false},
      {"the odd rows' style taken off, then the id sorted",
       [&] { view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContentOdd, nullptr); },
       [&] { click(id); }, false},
      {"two rows selected around the focused one, then litres sorted",
       [&] {
         view->OptionsSelection()->SetMultiSelect(true);
         const int focused = view->DataController()->GetFocusedRowIndex();
         view->DataController()->ChangeRowSelection(focused + 1, true);
         view->DataController()->ChangeRowSelection(focused + 3, true);
       },
       [&] { click(litros); }, false},
      {"the rows still selected, the grid unfocused, then the station sorted from code",
       [&] {
         win::SetFocus(nullptr);
         Process();
       },
       [&] { nome->SetSortOrder(data::soAscending); }, true},
      {"the grid focused again and one selection taken off, then the plate sorted",
       [&] {
         view->Site()->SetFocus();
         view->DataController()->ChangeRowSelection(view->DataController()->GetFocusedRowIndex() + 1, false);
       },
       [&] { click(placa); }, false},
      {"single selection again, then litres sorted", [&] { view->OptionsSelection()->SetMultiSelect(false); },
       [&] { click(litros); }, false},
      {"litres marked by a handler of its own, then the station sorted",
       [&] { litros->Styles()->SetOnGetContentStyle(grid::TcxGridGetCellStyleEvent::bind<&Marker::Get>(&marker)); },
       [&] { click(nome); }, false},
      {"the litres handler taken off, then the plate sorted", [&] { litros->Styles()->SetOnGetContentStyle({}); },
       [&] { click(placa); }, false},
      // Equal stations merge into one cell; the rows that took the records of
      // merged cells, and those after the merging is off, show no merge left.
      {"the station's equal cells merged, then the station sorted", [&] { nome->Options()->SetCellMerging(true); },
       [&] { click(nome); }, false},
      {"litres sorted with the stations merging", none, [&] { click(litros); }, true},
      {"the station sorted down with the stations merging", none, [&] { click(nome); click(nome); }, true},
      {"the merging off, then litres sorted", [&] { nome->Options()->SetCellMerging(false); },
       [&] { click(litros); }, false},
      {"the station sorted once more without merging", none, [&] { click(nome); }, true},
      // Columns in another order: the kept rows' cells follow the columns.
      {"litres moved after the plate, then the id sorted", [&] { litros->Position()->SetColIndex(1); },
       [&] { click(id); }, false},
      {"a plate filtered with litres moved", none, [&] { filterPlate(u"PLC3"); }, false},
      {"litres moved back and the filter cleared, then the station sorted",
       [&] {
         litros->Position()->SetColIndex(0);
         view->DataController()->Filter()->Clear();
       },
       [&] { click(nome); }, false},
      // A fixed band shows the rows' band parts, laid out with the rows.
      {"the first band fixed on the left, then litres sorted",
       [&] { view->Bands()->Items(0)->SetFixedKind(gridviews::TcxGridBandFixedKind::fkLeft); },
       [&] { click(litros); }, false},
      {"the plate sorted with the band fixed", none, [&] { click(placa); }, true},
      {"the band no longer fixed, then the id sorted",
       [&] { view->Bands()->Items(0)->SetFixedKind(gridviews::TcxGridBandFixedKind::fkNone); },
       [&] { click(id); }, false},
  };
  // What the view's bars show: hidden, or enabled, range, page, thumb and place.
  auto bars = [&] { return gridviews_test::scrollBarLines(view->Site()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++index;
    c.prepare();
    shown();
    log.clear();
    const ui::TRect band = info()->BandsViewInfo()->Items(0)->HeaderBounds();
    c.act();
    const gdi::ImageBGRA kept = shown();
    const std::vector<std::string> keptHits = hits();
    const std::vector<std::string> keptBars = bars();
    if (c.vBarShown >= 0) {
      EXPECT_EQ(view->Site()->VScrollBar()->GetVisible(), c.vBarShown == 1);
    }
    if (c.bandsKept) {
      // Something was repainted, the first band's caption was not.
      EXPECT_FALSE(log.regions.empty());
      EXPECT_FALSE(log.painted(ui::TPoint{(band.left + band.right) / 2, (band.top + band.bottom) / 2}));
    }
    const gdi::ImageBGRA made = afresh();
    EXPECT_EQ(hits(), keptHits);
    EXPECT_EQ(bars(), keptBars);
    if (placa->OnGetDisplayText()) {
      auto* rows = info()->RecordsViewInfo();
      for (int i = 0; i < rows->VisibleCount(); ++i) {
        auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rows->Items(i));
        if (!row) continue;
        const rtl::String text = row->FindCellViewInfo(placa)->Text();
        EXPECT_EQ(rtl::StringToUtf8(text).substr(0, 1), "#") << "row " << i;
      }
    }
    const int differing = differingPixels(kept, made);
    EXPECT_EQ(differing, 0);
    if (differing != 0) {
      const std::string stem = testing_support::FailureOutputFolder() + "sort-filter-" + std::to_string(index);
      gdi::WritePngFile(kept, stem + "-kept.png");
      gdi::WritePngFile(made, stem + "-fresh.png");
      ADD_FAILURE() << "pictures in " << stem << "-kept.png and -fresh.png";
    }
  }
}

// Steps that move or resize the vertical bar's thumb: the bar is not painted
// while the grid lays out its rows and sets the bar, but once, in the paint
// pass that paints the rows; and then it shows what a bar painted anew shows.
TEST_F(SortFilterRepaint, TheBarsNewThumbIsPaintedOnceWithTheRows) {
  ui::TWinControl* bar = view->Site()->VScrollBar()->GetControl();
  int barPaints = 0;
  ui::TWndMethod previous = bar->WindowProc();
  bar->SetWindowProc(ui::TWndMethod::fromClosure(bar, [&barPaints, previous](ui::TMessage& m) {
    if (m.Msg == win::WM_PAINT) ++barPaints;
    previous(m);
  }));
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"the ids below two hundred filtered: a longer thumb", [&] { filterIds(200); }},
      {"a page down among them: the thumb moves", [&] { key(win::VK_NEXT); }},
      {"Ctrl+End to the last row: the thumb at the track's end",
       [&] {
         rtl::Word k = win::VK_END;
         view->Controller()->KeyDown(k, {ui::ssCtrl});
       }},
      {"the filter cleared: the whole range back", [&] { view->DataController()->Filter()->Clear(); }},
      {"a page down over all the rows: a shorter step", [&] { key(win::VK_NEXT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown();
    const std::vector<std::string> before = gridviews_test::scrollBarLines(view->Site());
    barPaints = 0;
    log.clear();
    c.act();
    EXPECT_EQ(barPaints, 0);
    const gdi::ImageBGRA kept = shown();
    EXPECT_NE(gridviews_test::scrollBarLines(view->Site()), before);
    EXPECT_EQ(barPaints, 1);
    EXPECT_FALSE(log.regions.empty());
    EXPECT_EQ(differingPixels(kept, afresh()), 0);
  }
  bar->SetWindowProc(previous);
}

// A click on a header: its press repaints the cell alone, its release the
// rows and the cells whose marks changed in one paint (the cell let go is
// not painted on its own before the sort); the other cells and the band
// captions are not painted again.
TEST_F(SortFilterRepaint, AHeaderClickPaintsThePressedCellThenTheRowsAndChangedMarks) {
  const ui::TPoint p = screenAt(headerPoint(litros));
  win::headless::MouseMove(p.x, p.y);
  shown();
  log.clear();
  const ui::TRect pressed = headerOf(litros);
  const ui::TRect other = headerOf(nome);
  const ui::TRect band = info()->BandsViewInfo()->Items(1)->HeaderBounds();
  const ui::TPoint otherPoint{(other.left + other.right) / 2, (other.top + other.bottom) / 2};
  const ui::TPoint bandPoint{(band.left + band.right) / 2, (band.top + band.bottom) / 2};
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  shown();
  ASSERT_EQ(log.regions.size(), 1u);
  gdi::RECT box{};
  gdi::GetRgnBox(log.regions[0], &box);
  EXPECT_TRUE((ui::TRect{box.left, box.top, box.right, box.bottom}) == pressed);
  log.clear();
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  shown();
  ASSERT_EQ(view->DataController()->GetSortingItemCount(), 1);
  // The pressed cell lets go and shows its mark in the paint that shows the
  // rows in their new order: one paint, the cell and the rows in it.
  const ui::TRect rows = info()->RecordsViewInfo()->Bounds();
  ASSERT_EQ(log.regions.size(), 1u);
  EXPECT_TRUE(log.painted(ui::TPoint{(pressed.left + pressed.right) / 2, (pressed.top + pressed.bottom) / 2}));
  EXPECT_TRUE(log.painted(ui::TPoint{(rows.left + rows.right) / 2, (rows.top + rows.bottom) / 2}));
  EXPECT_FALSE(log.painted(otherPoint));
  EXPECT_FALSE(log.painted(bandPoint));
  const gdi::ImageBGRA kept = shown();
  EXPECT_EQ(differingPixels(kept, afresh()), 0);
}

// A press and a release on a header that does not sort each repaint that
// header alone: the paint's region is its bounds, and under it the painters
// draw no indicator mark and no data cell and no band caption but one that
// meets the header (all of which a whole paint draws). The header shows
// pressed, then what a whole paint shows.
TEST_F(SortFilterRepaint, AHeadersPressAndReleasePaintThatHeaderAlone) {
  nome->Options()->SetSorting(false);
  std::vector<ui::TRect> bandCaptions;
  int indicatorCells = 0, dataCells = 0;
  view->SetOnCustomDrawBandHeader(gridviews::TcxGridBandCustomDrawHeaderEvent::fromClosure(
      this, [&](gridviews::TcxGridBandedTableView*, core::TcxCanvas*, grid::TcxCustomGridViewCellViewInfo* AViewInfo,
                bool&) { bandCaptions.push_back(AViewInfo->Bounds); }));
  view->SetOnCustomDrawIndicatorCell(gridviews::TcxGridTableCellCustomDrawEvent::fromClosure(
      this, [&](gridviews::TcxGridTableView*, core::TcxCanvas*, grid::TcxCustomGridViewCellViewInfo*, bool&) {
        ++indicatorCells;
      }));
  view->SetOnCustomDrawCell(grid::TcxCustomGridTableView::TCustomDrawCellEvent::fromClosure(
      this, [&](grid::TcxCustomGridTableView*, core::TcxCanvas*, grid::TcxGridTableDataCellViewInfo*, bool&) {
        ++dataCells;
      }));
  // Laid out and painted whole with the handlers: each draws its cells.
  afresh();
  EXPECT_FALSE(bandCaptions.empty());
  EXPECT_GT(indicatorCells, 0);
  EXPECT_GT(dataCells, 0);
  const ui::TPoint p = pointAt(nome);
  const gdi::ImageBGRA before = shown();
  const ui::TRect header = headerOf(nome);
  struct Step {
    const char* name;
    bool press;
  };
  for (const Step& step : {Step{"press", true}, Step{"release", false}}) {
    SCOPED_TRACE(step.name);
    log.clear();
    bandCaptions.clear();
    indicatorCells = dataCells = 0;
    if (step.press)
      win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    else
      win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    const gdi::ImageBGRA now = shown();
    EXPECT_EQ(controller()->PressedColumn() == nome, step.press);
    ASSERT_EQ(log.regions.size(), 1u);
    gdi::RECT box{};
    gdi::GetRgnBox(log.regions[0], &box);
    EXPECT_TRUE((ui::TRect{box.left, box.top, box.right, box.bottom}) == header);
    for (const ui::TRect& caption : bandCaptions)
      EXPECT_TRUE(caption.left < header.right && header.left < caption.right && caption.top < header.bottom &&
                  header.top < caption.bottom);
    EXPECT_EQ(indicatorCells, 0);
    EXPECT_EQ(dataCells, 0);
    // Pressed it differs from the picture before; let go it shows what a
    // whole paint shows.
    if (step.press) EXPECT_GT(differingPixels(now, before), 0);
  }
  EXPECT_EQ(view->DataController()->GetSortingItemCount(), 0);
  // Resting on the header after the release, and with the pointer gone from
  // it, the grid shows what a whole paint shows: the header stays hot under
  // the pointer, its filter button shown, and goes cold when it leaves.
  const auto filterButtonShown = [this] {
    auto* item = info()->HeaderViewInfo()->Items(nome->VisibleIndex());
    auto* button = item->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>();
    return button && button->GetButtonVisible();
  };
  Process();
  EXPECT_TRUE(filterButtonShown());
  EXPECT_EQ(differsFromAFreshPaint(), 0);
  EXPECT_TRUE(filterButtonShown());
  const ui::TPoint away = screenAt(ui::TPoint{-50, -50});
  win::headless::MouseMove(away.x, away.y);
  Process();
  Advance(50);
  EXPECT_FALSE(filterButtonShown());
  EXPECT_EQ(differsFromAFreshPaint(), 0);
}

// The column's header and footer handlers draw its cells first; the view's
// handlers draw the cells the column's did not finish. What they draw shows,
// and without them the footer's cells show their summaries (in a look that
// draws the footer's ground after its cells). The records are all loaded,
// for the footer to sum them.
TEST_F(SortFilterRepaint, HeaderAndFooterCellsAreDrawnByTheirHandlers) {
  view->DataController()->DataModeController()->SetGridMode(false);
  view->OptionsView()->SetFooter(true);
  data::TcxDataSummary* summary = view->DataController()->Summary();
  summary->FooterSummaryItems()->Add(litros, data::spFooter, data::skSum);
  summary->FooterSummaryItems()->Add(placa, data::spFooter, data::skCount);
  const ui::TColor red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00;
  std::set<std::string> heard;  // "<what> <field>"
  const auto fieldOf = [](grid::TcxCustomGridViewCellViewInfo* AViewInfo) {
    auto* header = static_cast<gridviews::TcxGridColumnHeaderViewInfo*>(AViewInfo);
    return rtl::StringToUtf8(static_cast<TcxGridDBBandedColumn*>(header->Column())->DataBinding()->FieldName());
  };
  using Event = gridviews::TcxGridColumnCustomDrawHeaderEvent;
  const auto handler = [&](const char* AWhat, TcxGridDBBandedColumn* AFills, ui::TColor AColor) {
    return Event::fromClosure(this, [&, AWhat, AFills, AColor](gridviews::TcxGridTableView*, core::TcxCanvas* ACanvas,
                                                                grid::TcxCustomGridViewCellViewInfo* AViewInfo,
                                                                bool& ADone) {
      const std::string field = fieldOf(AViewInfo);
      heard.insert(std::string(AWhat) + " " + field);
      if (AFills && static_cast<gridviews::TcxGridColumnHeaderViewInfo*>(AViewInfo)->Column() == AFills) {
        ACanvas->FillRect(AViewInfo->Bounds, AColor);
        ADone = true;
      }
    });
  };
  nome->SetOnCustomDrawHeader(handler("column header", nome, red));
  view->SetOnCustomDrawColumnHeader(handler("view header", litros, blue));
  litros->SetOnCustomDrawFooterCell(handler("column footer", litros, green));
  view->SetOnCustomDrawFooterCell(handler("view footer", nullptr, 0));
  afresh();
  const gdi::ImageBGRA site = win::headless::Screenshot(view->Site()->Handle());
  const auto colourAt = [&](const ui::TRect& R) {
    return site.at((R.left + R.right) / 2, (R.top + R.bottom) / 2) & 0xFFFFFFu;
  };
  EXPECT_EQ(heard, (std::set<std::string>{"column header nome", "view header id", "view header litros",
                                          "view header placa", "column footer litros", "view footer placa"}));
  EXPECT_EQ(colourAt(headerOf(nome)), 0xFF0000u);    // red, as the surface holds it
  EXPECT_EQ(colourAt(headerOf(litros)), 0x0000FFu);  // blue
  const std::uint32_t idHeader = colourAt(headerOf(id));
  EXPECT_NE(idHeader, 0xFF0000u);
  EXPECT_NE(idHeader, 0x0000FFu);
  gridviews::TcxGridFooterViewInfo* footer = info()->FooterViewInfo();
  ASSERT_NE(footer, nullptr);
  bool greenFooter = false;
  for (int i = 0; i < footer->Count(); ++i) {
    auto* cell = static_cast<gridviews::TcxGridColumnHeaderViewInfo*>(footer->Items(i));
    if (cell->Column() == litros) greenFooter = colourAt(cell->Bounds) == 0x00FF00u;
  }
  EXPECT_TRUE(greenFooter);
  // Without handlers the cells draw themselves again.
  nome->SetOnCustomDrawHeader({});
  view->SetOnCustomDrawColumnHeader({});
  litros->SetOnCustomDrawFooterCell({});
  view->SetOnCustomDrawFooterCell({});
  heard.clear();
  afresh();
  const gdi::ImageBGRA plain = win::headless::Screenshot(view->Site()->Handle());
  EXPECT_TRUE(heard.empty());
  // Each footer cell shows its text: dark pixels of the text's glyphs. (The
  // fresh layout made the footer's view info again.)
  footer = info()->FooterViewInfo();
  ASSERT_NE(footer, nullptr);
  for (int i = 0; i < footer->Count(); ++i) {
    auto* cell = static_cast<gridviews::TcxGridColumnHeaderViewInfo*>(footer->Items(i));
    SCOPED_TRACE(rtl::StringToUtf8(cell->Text()));
    EXPECT_FALSE(cell->Text().empty());
    int dark = 0;
    for (int y = cell->Bounds.top; y < cell->Bounds.bottom; ++y)
      for (int x = cell->Bounds.left; x < cell->Bounds.right; ++x)
        if ((plain.at(x, y) & 0xFFu) < 0x40u) ++dark;
    EXPECT_GT(dark, 20);
  }
  EXPECT_NE(plain.at((headerOf(nome).left + headerOf(nome).right) / 2, headerOf(nome).top + 3) & 0xFFFFFFu, 0xFF0000u);
}

// A click queued whole (press and release before any paint), as a quick
// person's is: the rows are painted once, the band captions not at all, and
// the navigator only when its text or a button's state changed, in the same
// paint as the rows. Each step ends showing what a fresh paint shows.
TEST_F(SortFilterRepaint, AClickRepaintsTheNavigatorOnlyWhereItChanged) {
  const auto middle = [](const ui::TRect& r) { return ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  struct Case {
    const char* name;
    std::function<void()> prepare;
    TcxGridDBBandedColumn* column;
    // The first row stays focused: the text and the buttons stay.
    bool navigatorKept;
  };
  const Case cases[] = {
      {"the first row focused, litres sorted", [] {}, litros, true},
      {"the first row focused, litres sorted down", [] {}, litros, true},
      {"two pages down, the station sorted: the text changes",
       [&] {
         key(win::VK_NEXT);
         key(win::VK_NEXT);
       },
       nome, false},
      {"sorted again where the sort left the focus", [] {}, nome, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    shown();
    // Made anew with each layout: asked for after each.
    data::TcxNavigatorViewInfo* navigator = info()->NavigatorSiteViewInfo()->NavigatorViewInfo();
    const rtl::String textBefore = navigator->InfoPanelViewInfo()->Text();
    const ui::TPoint panel = middle(navigator->InfoPanelViewInfo()->Bounds());
    const ui::TPoint first = middle(navigator->Buttons(0)->Bounds);
    const ui::TPoint last = middle(navigator->Buttons(navigator->ButtonCount() - 1)->Bounds);
    const ui::TPoint rows = middle(info()->RecordsViewInfo()->Bounds());
    const ui::TPoint band = middle(info()->BandsViewInfo()->Items(0)->HeaderBounds());
    // The pointer comes to the header and rests before the counted span:
    // what its hot look repaints is not the click's.
    const ui::TPoint at = pointAt(c.column);
    shown();
    log.clear();
    clickAt(at);
    const gdi::ImageBGRA kept = shown();
    navigator = info()->NavigatorSiteViewInfo()->NavigatorViewInfo();
    ASSERT_EQ(navigator->InfoPanelViewInfo()->Text() == textBefore, c.navigatorKept);
    int rowPaints = 0, panelPaints = 0;
    for (gdi::HRGN r : log.regions) {
      rowPaints += gdi::PtInRegion(r, rows.x, rows.y) != 0;
      panelPaints += gdi::PtInRegion(r, panel.x, panel.y) != 0;
    }
    EXPECT_EQ(rowPaints, 1);
    EXPECT_EQ(panelPaints, c.navigatorKept ? 0 : 1);
    if (c.navigatorKept) {
      EXPECT_FALSE(log.painted(first));
      EXPECT_FALSE(log.painted(last));
    }
    EXPECT_FALSE(log.painted(band));
    EXPECT_EQ(differingPixels(kept, afresh()), 0);
  }
}

// A filter that changes how many digits the record count has changes the
// navigator's text width, and the buttons after the text move with it. The
// navigator is placed once, beside the horizontal scroll bar as the layout
// leaves it: the text and the buttons that moved are painted once, where
// they were and where they are, and the buttons before the text are not
// painted at all (nor are buttons after it that stay). Each step ends
// showing what a fresh paint shows, the scroll bars' answers included.
TEST_F(SortFilterRepaint, AFilterRepaintsOfTheNavigatorOnlyTheTextAndTheButtonsThatMoved) {
  view->FilterBox()->SetVisible(grid::TcxGridFilterVisible::fvNever);
  const auto middle = [](const ui::TRect& r) { return ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  struct Case {
    const char* name;
    std::function<void()> act;
    // Whether the buttons after the text move: the count's digits change.
    bool buttonsMove;
  };
  const Case cases[] = {
      {"600 records down to 39: the text narrows", [&] { filterIds(40); }, true},
      {"39 records up to 399: the text widens", [&] { filterIds(400); }, true},
      {"399 records up to 600: the text changes, its width stays",
       [&] { view->DataController()->Filter()->Clear(); }, false},
      {"600 records down to 59, then the filter taken back in the same update",
       [&] {
         view->DataController()->Filter()->BeginUpdate();
         filterIds(60);
         view->DataController()->Filter()->Clear();
         view->DataController()->Filter()->EndUpdate();
       },
       false},
  };
  auto bars = [&] { return gridviews_test::scrollBarLines(view->Site()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown();
    data::TcxNavigatorViewInfo* navigator = info()->NavigatorSiteViewInfo()->NavigatorViewInfo();
    const rtl::String textBefore = navigator->InfoPanelViewInfo()->Text();
    const ui::TPoint panel = middle(navigator->InfoPanelViewInfo()->Bounds());
    std::vector<ui::TRect> before;
    for (int i = 0; i < navigator->ButtonCount(); ++i) before.push_back(navigator->Buttons(i)->Bounds);
    ASSERT_GE(before.size(), 4u);
    log.clear();
    c.act();
    const gdi::ImageBGRA kept = shown();
    const std::vector<std::string> keptBars = bars();
    navigator = info()->NavigatorSiteViewInfo()->NavigatorViewInfo();
    ASSERT_EQ(navigator->ButtonCount(), static_cast<int>(before.size()));
    const bool textChanged = navigator->InfoPanelViewInfo()->Text() != textBefore;
    int panelPaints = 0;
    for (gdi::HRGN r : log.regions) panelPaints += gdi::PtInRegion(r, panel.x, panel.y) != 0;
    EXPECT_EQ(panelPaints, textChanged ? 1 : 0);
    for (int i = 0; i < navigator->ButtonCount(); ++i) {
      data::TcxNavigatorButtonViewInfo* button = navigator->Buttons(i);
      SCOPED_TRACE("button " + std::to_string(button->Button->DefaultIndex()));
      const bool moved = button->Bounds != before[static_cast<size_t>(i)];
      // First, Prior page and Prior stand before the text.
      if (button->Button->DefaultIndex() <= data::NBDI_PRIOR) EXPECT_FALSE(moved);
      else EXPECT_EQ(moved, c.buttonsMove);
      int paints = 0;
      for (gdi::HRGN r : log.regions) {
        const ui::TPoint now = middle(button->Bounds), was = middle(before[static_cast<size_t>(i)]);
        paints += gdi::PtInRegion(r, now.x, now.y) != 0 || gdi::PtInRegion(r, was.x, was.y) != 0;
      }
      EXPECT_EQ(paints, moved ? 1 : 0);
    }
    EXPECT_EQ(differingPixels(kept, afresh()), 0);
    EXPECT_EQ(bars(), keptBars);
  }
}

// The rows a shown grid's first layout found for its height are fewer than
// the window it was bound with: its own update after the show keeps the
// window, which holds every row the view shows, instead of reading the rows
// again and laying them out and painting them once more. The grid then
// shows and answers what it shows laid out anew, and scrolls as ever.
TEST_F(SortFilterRepaint, TheShownGridSettlesWithoutReadingItsRowsAgain) {
  ASSERT_TRUE(settleUpdateRan);
  EXPECT_EQ(settleDataChanges, 0);
  EXPECT_EQ(settleLayouts, 0);
  const int shownRows = info()->RecordsViewInfo()->VisibleCount();
  ASSERT_GT(shownRows, 0);
  EXPECT_GE(view->DataController()->GetRecordCount(), shownRows);
  EXPECT_EQ(differsFromAFreshPaint(), 0);
  for (int page = 1; page <= 3; ++page) {
    key(win::VK_NEXT);
    EXPECT_EQ(query->RecNo(), page * shownRows) << page;
  }
  EXPECT_EQ(differsFromAFreshPaint(), 0);
}

}  // namespace

// A row cut by the filter box below the rows has its indicator cut with it:
// nothing of the indicator shows inside the box, whose left end looks as its
// ground a little further right does.
TEST_F(SortFilterRepaint, TheLastRowsIndicatorStopsAtTheFilterBox) {
  filterPlate(u"PLC3");
  grid->InvalidateWithChildren();
  const gdi::ImageBGRA whole = shown();
  const ui::TRect box = info()->FilterViewInfo()->Bounds;
  const ui::TRect indicator = info()->IndicatorViewInfo()->Bounds;
  ASSERT_GT(box.bottom, box.top);
  ASSERT_EQ(indicator.bottom, box.top);
  // The last item reaches below the rows: the case this is about.
  gridviews::TcxGridIndicatorViewInfo* items = info()->IndicatorViewInfo();
  ASSERT_GT(items->Items(items->Count() - 1)->Bounds.bottom, box.top);
  const auto at = [&](int x, int y) {
    const ui::TPoint p = grid->ScreenToClient(view->Site()->ClientToScreen(ui::TPoint{x, y}));
    return whole.at(p.x, p.y) & 0xFFFFFF;
  };
  // The box's first two pixel rows, under the indicator and just right of it
  // (left of the close button).
  for (int y = box.top; y < box.top + 2; ++y)
    for (int x = indicator.left + 1; x < indicator.right; ++x) EXPECT_EQ(at(x, y), at(indicator.right + 1, y)) << x << "," << y;
}

// The indicator is kept through the layouts of sorts and filters with the
// rows' cells in it: each row has its cell, placed beside it, answering the
// pointer for its record; the focus arrow moves with the keys; switched off
// and on again it takes and gives back its width. At each step the grid shows
// what a grid laid out anew shows.
TEST_F(SortFilterRepaint, TheIndicatorKeptThroughSortsAndFiltersFollowsItsRows) {
  gridviews::TcxGridIndicatorViewInfo* const first = info()->IndicatorViewInfo();
  const auto expectRowsCells = [&](const std::string& AStep) {
    Process();
    gridviews::TcxGridIndicatorViewInfo* indicator = info()->IndicatorViewInfo();
    gridviews::TcxGridRowsViewInfo* rows = info()->RecordsViewInfo();
    int rowCells = 0;
    for (int i = 0; i < indicator->Count(); ++i)
      if (dynamic_cast<gridviews::TcxGridIndicatorRowItemViewInfo*>(indicator->Items(i))) ++rowCells;
    EXPECT_EQ(rowCells, rows->Count()) << AStep;
    for (int i = 0; i < rows->Count(); ++i) {
      gridviews::TcxCustomGridRowViewInfo* row = rows->Items(i);
      ASSERT_NE(row, nullptr) << AStep;
      gridviews::TcxGridIndicatorRowItemViewInfo* cell = row->IndicatorItem();
      ASSERT_NE(cell, nullptr) << AStep << ", row " << i;
      EXPECT_EQ(cell->RowViewInfo(), row) << AStep << ", row " << i;
      EXPECT_EQ(cell->GridRecord(), row->GridRecord()) << AStep << ", row " << i;
      EXPECT_EQ(cell->Bounds.top, row->Bounds.top) << AStep << ", row " << i;
      EXPECT_EQ(cell->Bounds.left, indicator->Bounds.left) << AStep << ", row " << i;
      EXPECT_EQ(cell->Bounds.right, indicator->Bounds.right) << AStep << ", row " << i;
    }
    EXPECT_EQ(differsFromAFreshPaint(), 0) << AStep;
  };
  click(litros);
  Process();
  EXPECT_EQ(info()->IndicatorViewInfo(), first) << "a sort lays the indicator out again in place";
  expectRowsCells("sorted by litres");
  filterPlate(u"PLC2");
  expectRowsCells("plate filtered");
  click(nome);
  expectRowsCells("sorted by name among the plate's rows");

  // A click on the indicator cell of the fourth row focuses its record.
  gridviews::TcxCustomGridRowViewInfo* fourth = info()->RecordsViewInfo()->Items(3);
  grid::TcxCustomGridRecord* record = fourth->GridRecord();
  const ui::TRect cell = fourth->IndicatorItem()->Bounds;
  const ui::TPoint p = screenAt(ui::TPoint{(cell.left + cell.right) / 2, cell.top + 3});
  Advance(1000);
  win::headless::MouseMove(p.x, p.y);
  win::headless::Click(p.x, p.y);
  Process();
  EXPECT_EQ(view->Controller()->FocusedRecord(), record);
  // The pointer leaves the grid, taking the cell's hot look with it.
  win::headless::MouseMove(screenAt(ui::TPoint{0, 0}).x - 50, screenAt(ui::TPoint{0, 0}).y - 50);
  Process();
  Advance(50);
  expectRowsCells("the fourth row focused from its indicator");
  // The arrow moves down with the key, after another filter.
  filterPlate(u"PLC4");
  Process();
  win::headless::KeyDown(win::VK_DOWN);
  win::headless::KeyUp(win::VK_DOWN);
  expectRowsCells("moved down after another filter");

  // Switched off, then a sort: the rows start at the view's left.
  view->OptionsView()->SetIndicator(false);
  click(id);
  expectRowsCells("no indicator, sorted by id");
  EXPECT_EQ(info()->IndicatorViewInfo()->GetWidth(), 0);
  EXPECT_EQ(info()->RecordsViewInfo()->Items(0)->Bounds.left, info()->Bounds.left);
  view->OptionsView()->SetIndicator(true);
  click(id, true);
  expectRowsCells("the indicator back, the sort taken away");
  EXPECT_GT(info()->IndicatorViewInfo()->GetWidth(), 0);
  EXPECT_EQ(info()->RecordsViewInfo()->Items(0)->Bounds.left, info()->IndicatorViewInfo()->Bounds.right);
}

// A hint over a cut cell belongs to the record the cell showed: a sort that
// hands the cell another record takes the hint away, and the next rest of
// the mouse there hints at the new record's text.
TEST_F(SortFilterRepaint, ACellsHintFollowsTheRecordItShowsThroughASortAndAFilter) {
  lookandfeel::cxSetCanShowHintFunc([](ui::TWinControl*) { return true; });
  struct Restore {
    ~Restore() { lookandfeel::cxSetCanShowHintFunc(nullptr); }
  } restore;
  view->OptionsBehavior()->SetCellHints(true);
  nome->SetWidth(34);
  shown();
  grid::TcxCustomGridController* ctl = view->Controller();
  const std::function<void()> steps[] = {[&] { litros->SetSortOrder(data::soDescending); },
                                         [&] { filterPlate(u"PLC4"); },
                                         [&] { litros->SetSortOrder(data::soAscending); }};
  int index = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE("step " + std::to_string(++index));
    restMouseOn(3, nome);
    grid::TcxGridTableDataCellViewInfo* cell = cellAt(3, nome);
    ASSERT_EQ(ctl->HintCellViewInfo(), cell);
    const rtl::String before = cell->Text();
    step();
    shown();
    ASSERT_NE(cellAt(3, nome)->Text(), u"");
    // The old record's hint is gone with it.
    EXPECT_EQ(ctl->HintCellViewInfo(), nullptr);
    restMouseOn(3, nome);
    cell = cellAt(3, nome);
    EXPECT_EQ(ctl->HintCellViewInfo(), cell);
    const ui::TRect r = cell->Bounds;
    rtl::String hint;
    bool multiLine = false;
    ui::TRect textRect{};
    ASSERT_TRUE(cell->NeedShowHint(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, hint, multiLine,
                                   textRect));
    EXPECT_EQ(hint, cell->Text());
    EXPECT_EQ(hint, cell->GridRecord()->GetDisplayText(nome->Index()));
    EXPECT_NE(hint, before) << "the record at the row changed";
  }
}

// The typed part of an incremental search is marked in the focused cell
// however the view came to be laid out: by the grid's own repaints after
// each key, or made anew from nothing (as a new size or a restored layout
// makes it).
TEST_F(SortFilterRepaint, TheTypedPartOfAnIncrementalSearchShowsAfterAWholeLayout) {
  view->OptionsBehavior()->SetIncSearch(true);
  view->Controller()->SetFocusedItem(nome);
  shown();
  win::headless::TypeText(u"Posto 1");
  const gdi::ImageBGRA kept = shown();
  ASSERT_TRUE(controller()->IsIncSearching());
  ASSERT_EQ(controller()->IncSearchingText(), u"Posto 1");
  auto typedShown = [&](const char* AWhen) {
    SCOPED_TRACE(AWhen);
    grid::TcxGridTableDataCellViewInfo* cell = info()->RecordsViewInfo()->IncSearchingCellViewInfo();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GridRecord(), view->Controller()->FocusedRecord());
    auto* text = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(rtl::StringToUtf8(text->Text).substr(0, 7), "Posto 1");
    EXPECT_EQ(text->SelStart, 0);
    EXPECT_EQ(text->SelLength, 7);
  };
  typedShown("after the keys");
  const gdi::ImageBGRA made = afresh();
  typedShown("laid out anew");
  EXPECT_EQ(differingPixels(kept, made), 0);
}

// The rows' default heights come from the fonts, the styles, the editors and
// the look, not from the records: a sort or a filter takes the heights the
// last layout of the same look measured. Every change of what they come from
// measures them again, alone or with a sort in the same update, and the
// grid then shows and answers what it shows laid out anew.
TEST_F(SortFilterRepaint, SortsAndFiltersTakeTheRowsDefaultHeightsALookChangeMeasuresThemAgain) {
  std::unique_ptr<lookandfeel::TcxStyle> content(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  std::unique_ptr<lookandfeel::TcxStyle> group(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  const auto measures = [&] { return info()->DefaultRowHeightMeasureCount(); };
  const auto rows = [&] { return info()->RecordsViewInfo(); };
  bool up = true;
  const auto sortFromCode = [&] {
    litros->SetSortOrder(up ? data::soAscending : data::soDescending);
    up = !up;
  };
  // What the grid shows as its own layouts left it against the same grid laid out anew.
  const auto sameAsFresh = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    const gdi::ImageBGRA kept = shown();
    const std::vector<std::string> keptHits = hits();
    const int data = rows()->DataRowHeight(), grouped = rows()->GroupRowHeight();
    EXPECT_EQ(differingPixels(kept, afresh()), 0);
    EXPECT_EQ(hits(), keptHits);
    EXPECT_EQ(rows()->DataRowHeight(), data);
    EXPECT_EQ(rows()->GroupRowHeight(), grouped);
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    // Whether it is also made with a sort in the same update.
    bool withSort = true;
  };
  const Case changes[] = {
      {"the content given a style with a larger font", [&] {
         content->Font()->SetSize(14);
         content->SetAssignedValues({lookandfeel::svFont});
         view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, content.get());
       }},
      {"the content style's font made smaller in place", [&] { content->Font()->SetSize(7); }},
      {"the content style's font made bold and larger in place", [&] {
         content->Font()->SetStyle({ui::fsBold});
         content->Font()->SetSize(11);
       }},
      {"the content style taken off", [&] {
         view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, nullptr);
       }},
      {"the grid's font made larger", [&] { grid->Font()->SetSize(12); }},
      {"the rows' separator widened", [&] { view->OptionsView()->SetRowSeparatorWidth(3); }},
      {"the litres shown in check boxes", [&] {
         litros->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
           return rtl::Create<editors_ext::TcxCheckBoxProperties>(AOwner);
         });
       }},
      {"the litres in text boxes again", [&] {
         litros->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
           return rtl::Create<editors::TcxTextEditProperties>(AOwner);
         });
       }},
      {"the group rows given a style with a larger font", [&] {
         group->Font()->SetSize(16);
         group->SetAssignedValues({lookandfeel::svFont});
         view->Styles()->SetStyle(gridviews::TcxGridTableViewStyles::vsGroup, group.get());
       }},
      {"the group style's font made smaller in place", [&] { group->Font()->SetSize(6); }},
  };
  shown();
  for (const Case& c : changes) {
    SCOPED_TRACE(c.name);
    const int dataBefore = rows()->DataRowHeight(), groupBefore = rows()->GroupRowHeight();
    // Sorts and a filter, by clicks and from code: nothing is measured.
    int before = measures();
    click(litros);
    shown();
    click(nome);
    shown();
    filterPlate(u"PLC3");
    shown();
    view->DataController()->Filter()->Clear();
    shown();
    sortFromCode();
    shown();
    EXPECT_EQ(measures(), before);
    EXPECT_EQ(rows()->DataRowHeight(), dataBefore);
    EXPECT_EQ(rows()->GroupRowHeight(), groupBefore);
    sameAsFresh("sorted and filtered");
    if (c.withSort) {
      // The change with a sort in one update: measured again.
      before = measures();
      grid->BeginUpdate();
      c.change();
      sortFromCode();
      grid->EndUpdate();
      shown();
      EXPECT_GT(measures(), before);
      sameAsFresh("changed with a sort");
      // A person's sort after it takes what that layout measured.
      before = measures();
      click(litros);
      shown();
      EXPECT_EQ(measures(), before);
      sameAsFresh("then sorted by a click");
    }
    // The change alone (again where it was made with a sort), then a sort.
    before = measures();
    c.change();
    shown();
    if (!c.withSort) EXPECT_GT(measures(), before);
    before = measures();
    click(id);
    shown();
    EXPECT_EQ(measures(), before);
    sameAsFresh("changed alone, then sorted by a click");
  }
  // Grouped: the group rows' heights come from the group style, whose font
  // changed in place is measured again. (Sorts in a grouped view may lay out
  // more than the data: only what they show is compared there.)
  placa->SetGroupIndex(0);
  view->DataController()->FullExpand();
  sameAsFresh("grouped");
  const int small = rows()->GroupRowHeight();
  int before = measures();
  group->Font()->SetSize(18);
  shown();
  EXPECT_GT(measures(), before);
  const int large = rows()->GroupRowHeight();
  EXPECT_GT(large, small);
  sameAsFresh("the group font made larger");
  click(litros);
  sameAsFresh("sorted in the grouped view");
  grid->BeginUpdate();
  group->Font()->SetSize(8);
  sortFromCode();
  grid->EndUpdate();
  sameAsFresh("the group font made smaller with a sort");
  EXPECT_LT(rows()->GroupRowHeight(), large);
  // The heights did change along the way: the cases are not idle.
  EXPECT_GE(measures(), 2 * static_cast<int>(std::size(changes)));
}

// A header's hint (its caption cut short) is decided on the caption's
// measures, which the header keeps through the sorts and filters that keep
// the header: a sort measures nothing, and a new caption or a new font of
// the header is measured again and shown in the hint as a person rests the
// pointer on it.
TEST_F(SortFilterRepaint, AHeadersHintFollowsItsCaptionAndFontThroughSorts) {
  lookandfeel::cxSetCanShowHintFunc([](ui::TWinControl*) { return true; });
  struct Restore {
    ~Restore() { lookandfeel::cxSetCanShowHintFunc(nullptr); }
  } restore;
  ASSERT_TRUE(view->OptionsBehavior()->ColumnHeaderHints());
  std::unique_ptr<lookandfeel::TcxStyle> header(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  grid::TcxCustomGridController* ctl = view->Controller();
  const auto headerItem = [&] { return info()->HeaderViewInfo()->Items(nome->VisibleIndex()); };
  // The middle of the caption's room in the station's header.
  const auto captionPoint = [&] {
    const ui::TRect r = headerItem()->GetTextAreaBounds();
    return ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  // The pointer comes to rest there after a person's pause (a pixel off
  // where it rested before): whether the header is hinted.
  int moves = 0;
  const auto hinted = [&] {
    Advance(1000);
    ui::TPoint p = screenAt(captionPoint());
    p.x += ++moves % 2;
    win::headless::MouseMove(p.x, p.y);
    Process();
    Advance(50);
    shown();
    return ctl->HintCellViewInfo() == headerItem();
  };
  // What the header's own test answers there, with the hint's text.
  const auto needs = [&](rtl::String& AText) {
    bool multiLine = false;
    ui::TRect textRect{};
    return headerItem()->NeedShowHint(captionPoint(), AText, multiLine, textRect);
  };
  nome->SetCaption(u"Posto");
  shown();
  EXPECT_FALSE(hinted());
  // Sorts and a filter keep the header and its measures.
  gridviews::TcxGridColumnHeaderViewInfo* kept = headerItem();
  const int measured = kept->CaptionMeasureCount();
  EXPECT_GE(measured, 1);
  click(litros);
  shown();
  filterPlate(u"PLC2");
  shown();
  EXPECT_FALSE(hinted());
  ASSERT_EQ(headerItem(), kept);
  EXPECT_EQ(kept->CaptionMeasureCount(), measured);
  // A caption too long for the header: the hint comes, with the new caption,
  // and stays through a sort.
  nome->SetCaption(u"Posto de abastecimento da frota municipal");
  shown();
  EXPECT_TRUE(hinted());
  rtl::String text;
  ASSERT_TRUE(needs(text));
  EXPECT_EQ(text, u"Posto de abastecimento da frota municipal");
  click(litros);
  shown();
  EXPECT_TRUE(hinted());
  // Short again: no hint.
  nome->SetCaption(u"Posto de");
  shown();
  EXPECT_FALSE(hinted());
  EXPECT_FALSE(needs(text));
  // The headers' font made large enough to cut the same caption, in place
  // on the style they have: the hint comes; smaller again, it goes.
  header->Font()->SetSize(8);
  header->SetAssignedValues({lookandfeel::svFont});
  view->Styles()->SetStyle(gridviews::TcxGridTableViewStyles::vsHeader, header.get());
  shown();
  EXPECT_FALSE(hinted());
  header->Font()->SetSize(30);
  shown();
  EXPECT_TRUE(hinted());
  EXPECT_TRUE(needs(text));
  click(litros);
  shown();
  EXPECT_TRUE(hinted());
  header->Font()->SetSize(8);
  shown();
  EXPECT_FALSE(hinted());
  // The header made narrower than the caption through its column's width.
  nome->SetWidth(40);
  shown();
  EXPECT_TRUE(hinted());
  nome->SetWidth(130);
  shown();
  EXPECT_FALSE(hinted());
}

// The navigator keeps the measures of its text (the count's digits made
// zeros): sorts and filters whose count has as many digits measure nothing;
// a count with other digits, or a new font of the panel, is measured again,
// and the navigator then shows what it shows laid out anew.
TEST_F(SortFilterRepaint, TheNavigatorMeasuresItsTextAgainOnlyWhenItsDigitsOrFontChange) {
  view->FilterBox()->SetVisible(grid::TcxGridFilterVisible::fvNever);
  std::unique_ptr<lookandfeel::TcxStyle> panelStyle(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  const auto navigator = [&] { return info()->NavigatorSiteViewInfo()->NavigatorViewInfo(); };
  const auto measures = [&] { return navigator()->InfoPanelMeasureCount(); };
  const auto panelWidth = [&] { return core::cxRectWidth(navigator()->InfoPanelViewInfo()->Bounds()); };
  const auto sameAsFresh = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    const gdi::ImageBGRA kept = shown();
    const ui::TRect panel = navigator()->InfoPanelViewInfo()->Bounds();
    EXPECT_EQ(differingPixels(kept, afresh()), 0);
    EXPECT_TRUE(navigator()->InfoPanelViewInfo()->Bounds() == panel);
  };
  shown();
  data::TcxNavigatorViewInfo* first = navigator();
  int before = measures();
  // "1 de 600": sorts and a filter down to 200 or to 500 rows keep the measure.
  click(litros);
  shown();
  click(nome);
  shown();
  filterIds(201);
  shown();
  filterIds(501);
  shown();
  ASSERT_EQ(navigator(), first) << "the navigator is kept through the layouts for the data";
  EXPECT_EQ(measures(), before);
  sameAsFresh("step 1");
  // 39 rows: fewer digits, measured, the panel narrower.
  before = measures();
  const int wide = panelWidth();
  filterIds(40);
  shown();
  EXPECT_GT(measures(), before);
  EXPECT_LT(panelWidth(), wide);
  sameAsFresh("step 2");
  before = measures();
  click(litros);
  shown();
  EXPECT_EQ(measures(), before);
  // Back to every row: the wide measure is kept from before.
  view->DataController()->Filter()->Clear();
  shown();
  EXPECT_EQ(panelWidth(), wide);
  sameAsFresh("step 3");
  // The panel given a larger font, then the same font made larger still in
  // place: each measured again and the panel wider. (A layout of the look
  // makes the navigator anew: its measures start afresh.)
  panelStyle->Font()->SetSize(12);
  panelStyle->SetAssignedValues({lookandfeel::svFont});
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsNavigatorInfoPanel, panelStyle.get());
  shown();
  const int larger = panelWidth();
  EXPECT_GT(larger, wide);
  sameAsFresh("a larger font");
  data::TcxNavigatorViewInfo* kept = navigator();
  before = measures();
  click(id);
  shown();
  filterIds(501);
  shown();
  ASSERT_EQ(navigator(), kept);
  EXPECT_EQ(measures(), before);
  EXPECT_EQ(panelWidth(), larger);
  sameAsFresh("sorted and filtered in the larger font");
  panelStyle->Font()->SetSize(16);
  shown();
  const int largest = panelWidth();
  EXPECT_GT(largest, larger);
  sameAsFresh("the font made larger in place");
  // The font and the count's digits changed in one update.
  grid->BeginUpdate();
  panelStyle->Font()->SetSize(20);
  filterIds(40);
  grid->EndUpdate();
  shown();
  sameAsFresh("the font larger still and fewer digits in one update");
  kept = navigator();
  before = measures();
  view->DataController()->Filter()->Clear();
  shown();
  ASSERT_EQ(navigator(), kept);
  EXPECT_GT(measures(), before) << "more digits";
  EXPECT_GT(panelWidth(), largest);
  sameAsFresh("every row in the largest font");
}

// Columns with no editor of their own show their values through their
// fields' editors: moments and days through the date editor, a count and
// litres through the number ones. Their cells take the records of their
// rows keeping their looks and make the texts from the values; after each
// sort or filter (clicked, scrolled, with the focus elsewhere, down to no
// row) the grid must show and answer what it shows laid out anew.
TEST_F(SortFilterRepaint, FieldEditorsCellsShowTheirRecordsValuesThroughSortsAndFilters) {
  connection->ExecSQL(u"CREATE TABLE abast (id INTEGER PRIMARY KEY, momento DATETIME, dia DATE, km INTEGER, "
                      u"litros FLOAT, placa VARCHAR(8))");
  connection->ExecSQL(
      u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) "
      u"INSERT INTO abast SELECT x, datetime('2026-03-01 06:00:00', '+' || (x * 97 % 5000) || ' minutes'), "
      u"date('2026-03-01', '+' || (x * 7 % 60) || ' days'), x * 389 % 9000, (x * 37) % 500 + 0.25, "
      u"'PLC' || (x % 5) FROM n");
  auto moments = std::make_unique<dac::TQuery>(nullptr);
  moments->SetConnection(connection.get());
  moments->SQL().SetText(u"select id, momento, dia, km, litros, placa from abast order by id");
  moments->Open();
  grid->BeginUpdate();
  view->DataController()->SetDataSource(nullptr);
  source->SetDataSet(moments.get());
  view->ClearItems();
  struct ColumnOf {
    TcxGridDBBandedColumn** column;
    const char16_t* field;
    int band;
    int width;
  };
  TcxGridDBBandedColumn *moment = nullptr, *day = nullptr, *km = nullptr, *litres = nullptr, *plate = nullptr;
  const ColumnOf columns[] = {{&id, u"id", 0, 50},  {&moment, u"momento", 0, 130}, {&day, u"dia", 0, 90},
                              {&km, u"km", 1, 60},  {&litres, u"litros", 1, 70},   {&plate, u"placa", 1, 70}};
  for (const ColumnOf& c : columns) {
    TcxGridDBBandedColumn* column = view->CreateColumn();
    column->DataBinding()->SetFieldName(c.field);
    column->Position()->SetBandIndex(c.band);
    column->SetWidth(c.width);
    *c.column = column;
  }
  nome = litros = placa = nullptr;
  view->DataController()->SetDataSource(source.get());
  grid->EndUpdate();
  shown();
  ASSERT_GT(view->DataController()->GetRecordCount(), 0);
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"the moment sorted by a click", [&] { click(moment); }},
      {"the moment sorted down", [&] { click(moment); }},
      {"the day sorted, the moments in other rows", [&] { click(day); }},
      {"the count sorted", [&] { click(km); }},
      {"a page down, then litres sorted",
       [&] {
         key(win::VK_NEXT);
         shown();
         click(litres);
       }},
      {"one row down, then the day sorted down",
       [&] {
         controller()->SetTopRecordIndex(controller()->TopRecordIndex() + 1);
         shown();
         click(day);
         click(day);
       }},
      {"the counts below 3000 filtered", [&] { gridviews_test::FilterBelow(view, km, 3000); }},
      {"the moment sorted among them", [&] { click(moment); }},
      {"the grid unfocused, then the count sorted from code",
       [&] {
         win::SetFocus(nullptr);
         Process();
         km->SetSortOrder(data::soDescending);
       }},
      {"the grid focused again, the focus two rows down, then the plate sorted",
       [&] {
         view->Site()->SetFocus();
         key(win::VK_DOWN);
         key(win::VK_DOWN);
         shown();
         click(plate);
       }},
      {"no count below zero: no row", [&] { gridviews_test::FilterBelow(view, km, 0); }},
      {"the filter cleared", [&] { view->DataController()->Filter()->Clear(); }},
      {"the sorts taken back by a Ctrl+click", [&] { click(plate, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    const gdi::ImageBGRA kept = shown();
    const std::vector<std::string> keptHits = hits();
    const gdi::ImageBGRA made = afresh();
    EXPECT_EQ(hits(), keptHits);
    EXPECT_EQ(differingPixels(kept, made), 0);
  }
  view->DataController()->SetDataSource(nullptr);
  source->SetDataSet(query.get());
}

// A header whose sort mark comes and goes keeps the measures of its caption
// for both its text areas: sorts and takings back of its own column measure
// nothing after the first of each, and its hint test answers at every step
// what the header laid out anew answers, at widths where the mark cuts the
// caption and where it does not.
TEST_F(SortFilterRepaint, AHeaderKeepsItsCaptionsMeasuresWithAndWithoutItsSortMark) {
  lookandfeel::cxSetCanShowHintFunc([](ui::TWinControl*) { return true; });
  struct Restore {
    ~Restore() { lookandfeel::cxSetCanShowHintFunc(nullptr); }
  } restore;
  const auto header = [&] { return info()->HeaderViewInfo()->Items(nome->VisibleIndex()); };
  // The header's hint test at the middle of its caption's room.
  const auto needs = [&] {
    const ui::TRect r = header()->GetTextAreaBounds();
    rtl::String text;
    bool multiLine = false;
    ui::TRect textRect{};
    return header()->NeedShowHint(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, text, multiLine,
                                  textRect);
  };
  // Sorted up by a click, or taken back by a Ctrl+click; the hint test asked.
  const auto toggle = [&](bool ABack) {
    click(nome, ABack);
    shown();
    return needs();
  };
  nome->SetCaption(u"Posto de abastecimento");
  for (const int width : {200, 150, 138, 126, 114, 90}) {
    SCOPED_TRACE(width);
    nome->SetWidth(width);
    shown();
    toggle(false);
    toggle(true);
    gridviews::TcxGridColumnHeaderViewInfo* kept = header();
    const int measured = kept->CaptionMeasureCount();
    for (int step = 0; step < 4; ++step) toggle(step % 2 == 1);
    ASSERT_EQ(header(), kept);
    EXPECT_EQ(kept->CaptionMeasureCount(), measured);
    for (const bool back : {false, true}) {
      SCOPED_TRACE(back ? "taken back" : "sorted");
      const bool keptNeeds = toggle(back);
      afresh();
      EXPECT_EQ(needs(), keptNeeds);
    }
  }
}

// Whatever a sort or a filter keeps from the layout before (the cells' look,
// the rows' heights, the header's and the navigator's measures, the rows'
// paint data) was made from the look, the editors and the styles: after any
// of them changes, alone or with a sort in one update, a person's sort or
// filter shows and answers what the same grid laid out anew does.
TEST_F(SortFilterRepaint, ASortOrAFilterAfterALookChangeShowsWhatAFreshLayoutShows) {
  view->FilterBox()->SetVisible(grid::TcxGridFilterVisible::fvNever);
  std::unique_ptr<lookandfeel::TcxStyle> header(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  std::unique_ptr<lookandfeel::TcxStyle> content(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  std::unique_ptr<lookandfeel::TcxStyle> panel(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  for (lookandfeel::TcxStyle* style : {header.get(), content.get(), panel.get()}) {
    style->Font()->SetSize(10);
    style->SetAssignedValues({lookandfeel::svFont});
  }
  view->Styles()->SetStyle(gridviews::TcxGridTableViewStyles::vsHeader, header.get());
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, content.get());
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsNavigatorInfoPanel, panel.get());
  const auto editorOf = [](TcxGridDBBandedColumn* AColumn, bool ACheckBoxes) {
    if (ACheckBoxes)
      AColumn->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors_ext::TcxCheckBoxProperties>(AOwner);
      });
    else
      AColumn->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
  };
  // A sort of the column the check boxes come to, or of another.
  int sorts = 0;
  const auto sortFromCode = [&] {
    TcxGridDBBandedColumn* column = sorts % 2 ? nome : litros;
    column->SetSortOrder(sorts % 4 < 2 ? data::soAscending : data::soDescending);
    ++sorts;
  };
  int index = 0;
  const auto sameAsFresh = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    ++index;
    const gdi::ImageBGRA kept = shown();
    const std::vector<std::string> keptHits = hits();
    const gdi::ImageBGRA made = afresh();
    EXPECT_EQ(hits(), keptHits);
    const int differing = differingPixels(kept, made);
    EXPECT_EQ(differing, 0);
    if (differing != 0) {
      const std::string stem = testing_support::FailureOutputFolder() + "look-change-" + std::to_string(index);
      gdi::WritePngFile(kept, stem + "-kept.png");
      gdi::WritePngFile(made, stem + "-fresh.png");
      ADD_FAILURE() << "pictures in " << stem << "-kept.png and -fresh.png";
    }
  };
  using lookandfeel::TcxLookAndFeelKind;
  const auto kind = [&](TcxLookAndFeelKind AKind) {
    return [this, AKind](bool AOn) {
      grid->LookAndFeel()->SetKind(AOn ? AKind : TcxLookAndFeelKind::lfUltraFlat);
    };
  };
  const auto fontSize = [](lookandfeel::TcxStyle* AStyle, int ASize) {
    return [AStyle, ASize](bool AOn) { AStyle->Font()->SetSize(AOn ? ASize : 10); };
  };
  const auto fontStyle = [](lookandfeel::TcxStyle* AStyle, ui::TFontStyle AFontStyle) {
    return [AStyle, AFontStyle](bool AOn) {
      AStyle->Font()->SetStyle(AOn ? ui::TFontStyles{AFontStyle} : ui::TFontStyles{});
    };
  };
  const auto colours = [](lookandfeel::TcxStyle* AStyle, ui::TColor AColor, ui::TColor ATextColor) {
    return [AStyle, AColor, ATextColor](bool AOn) {
      if (AOn) {
        AStyle->SetColor(AColor);
        AStyle->SetTextColor(ATextColor);
      } else {
        AStyle->SetAssignedValues({lookandfeel::svFont});
      }
    };
  };
  const rtl::String contentFont = content->Font()->Name();
  const int gridFont = grid->Font()->Size();
  // Each change made (true) and taken back (false).
  struct Case {
    const char* name;
    std::function<void(bool)> change;
  };
  const Case changes[] = {
      {"the grid's look made flat", kind(TcxLookAndFeelKind::lfFlat)},
      {"the grid's look made standard", kind(TcxLookAndFeelKind::lfStandard)},
      {"the grid's look made Office 11", kind(TcxLookAndFeelKind::lfOffice11)},
      {"the grid's look made native", [&](bool AOn) { grid->LookAndFeel()->SetNativeStyle(AOn); }},
      {"the litres shown in check boxes", [&](bool AOn) { editorOf(litros, AOn); }},
      {"the header style's font made much larger in place", fontSize(header.get(), 20)},
      {"the header style's font made bold in place", fontStyle(header.get(), ui::fsBold)},
      {"the content style's font made larger in place", fontSize(content.get(), 12)},
      {"the content style's font made smaller in place", fontSize(content.get(), 7)},
      {"the content style's font made italic in place", fontStyle(content.get(), ui::fsItalic)},
      {"the content style's font named otherwise in place",
       [&](bool AOn) { content->Font()->SetName(AOn ? rtl::String(u"DejaVu Serif") : contentFont); }},
      {"the navigator panel's font made smaller in place", fontSize(panel.get(), 7)},
      {"the navigator panel's font made much larger in place", fontSize(panel.get(), 20)},
      {"the navigator panel's font made bold in place", fontStyle(panel.get(), ui::fsBold)},
      {"the header style given colours", colours(header.get(), ui::clNavy, ui::clWhite)},
      {"the content style given colours", colours(content.get(), ui::clCream, ui::clGreen)},
      {"the navigator panel given colours", colours(panel.get(), ui::clTeal, ui::clYellow)},
      {"the grid's font made larger", [&](bool AOn) { grid->Font()->SetSize(AOn ? gridFont + 3 : gridFont); }},
  };
  shown();
  for (const Case& c : changes) {
    SCOPED_TRACE(c.name);
    // Made alone, then a person's sort and a filter.
    c.change(true);
    sameAsFresh("made");
    click(litros);
    sameAsFresh("made, then sorted by a click");
    filterIds(300);
    sameAsFresh("made, then filtered");
    view->DataController()->Filter()->Clear();
    sameAsFresh("made, then the filter cleared");
    // Taken back and made again, each with a sort in one update.
    for (const bool on : {false, true}) {
      grid->BeginUpdate();
      c.change(on);
      sortFromCode();
      grid->EndUpdate();
      sameAsFresh(on ? "made with a sort in one update" : "taken back with a sort in one update");
      click(litros);
      sameAsFresh("then sorted by a click");
    }
    // Taken back alone, then a person's sort.
    c.change(false);
    sameAsFresh("taken back");
    click(id);
    sameAsFresh("taken back, then sorted by a click");
  }
}

// What the grid shows where a part of it is painted anew after a step that
// keeps the rest of its picture: it must be what the grid laid out and
// painted anew shows there, and its hit tests must answer the same.
class SortFilterRepaintKept : public SortFilterRepaint {
 protected:
  void expectAsFresh(const char* AStep) {
    SCOPED_TRACE(AStep);
    const gdi::ImageBGRA kept = shown();
    const std::vector<std::string> keptHits = hits();
    const gdi::ImageBGRA made = afresh();
    EXPECT_EQ(hits(), keptHits);
    EXPECT_EQ(differingPixels(kept, made), 0);
  }
  void checkBoxes(TcxGridDBBandedColumn* AColumn) {
    AColumn->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors_ext::TcxCheckBoxProperties>(AOwner);
    });
  }
  // The pointer taken off the grid, as a person's moving on.
  void pointerAway() {
    const ui::TPoint off = grid->ClientToScreen(ui::TPoint{grid->Width() + 40, grid->Height() + 40});
    win::headless::MouseMove(off.x, off.y);
    Process();
    Advance(50);
  }
};

// A band whose columns are all hidden leaves a part of each row that is the
// row's own ground: it looks focused and selected with the row when the keys
// move the focus, whether the rows scroll or not.
TEST_F(SortFilterRepaintKept, ARowsPartUnderAnEmptyBandFollowsTheFocus) {
  litros->SetVisible(false);
  placa->SetVisible(false);
  expectAsFresh("the second band emptied");
  const struct {
    const char* name;
    rtl::Word key;
  } steps[] = {
      {"a page down", win::VK_NEXT}, {"a row down past the last one shown", win::VK_DOWN},
      {"a row down again", win::VK_DOWN}, {"a row up", win::VK_UP},
      {"a page up", win::VK_PRIOR},   {"a row up past the first one shown", win::VK_UP},
  };
  for (const auto& step : steps) {
    key(step.key);
    expectAsFresh(step.name);
  }
}

// Rows scrolled by a key lay out only as many rows as the room shows: a row
// of other heights now at the rows' edge leaves no row out of sight that
// would answer a press over the filter box. Grouped with a few groups
// collapsed, the rows change heights as they scroll.
TEST_F(SortFilterRepaintKept, ARowScrolledOutOfSightAnswersNoHitTest) {
  std::unique_ptr<lookandfeel::TcxStyle> content(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  content->Font()->SetSize(15);
  content->SetAssignedValues({lookandfeel::svFont});
  placa->SetGroupIndex(0);
  view->DataController()->FullExpand();
  filterIds(165);
  click(placa);
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, content.get());
  expectAsFresh("grouped, filtered and sorted in a larger font");
  for (int i = 0; i < 24; ++i) {
    SCOPED_TRACE(i);
    key(i % 5 == 4 ? win::VK_NEXT : win::VK_DOWN);
    expectAsFresh("after the key");
    // The rows' view info of the layout now (a layout may make it anew).
    auto* rows = info()->RecordsViewInfo();
    for (int r = 0; r < rows->Count(); ++r)
      if (rows->Items(r)) EXPECT_LT(rows->Items(r)->Bounds.top, rows->ContentBounds().bottom) << "row " << r;
  }
}

// A check box laid out under the resting pointer shows it hot; as the
// pointer leaves, the box shows as any other does.
TEST_F(SortFilterRepaintKept, ACheckBoxLaidOutUnderThePointerLetsItsHotLookGoWithIt) {
  checkBoxes(litros);
  expectAsFresh("check boxes");
  const struct {
    const char* name;
    std::function<void()> relayout;
  } cases[] = {
      {"grouped by the plate", [&] {
         placa->SetGroupIndex(0);
         view->DataController()->FullExpand();
       }},
      {"the grouping taken off", [&] { placa->SetGroupIndex(-1); }},
      {"the columns' widths changed", [&] { nome->SetWidth(nome->Width() + 10); }},
      {"the station sorted from code", [&] { nome->SetSortOrder(data::soAscending); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restMouseOn(4, litros);
    c.relayout();
    shown();
    pointerAway();
    expectAsFresh("the pointer gone");
  }
}

// The filter box tells of its conditions by their columns' captions, shown
// or hidden: a new caption of a hidden column it names shows there.
TEST_F(SortFilterRepaintKept, TheFilterBoxNamesAHiddenColumnByItsNewCaption) {
  id->SetVisible(false);
  filterIds(300);
  expectAsFresh("filtered by the hidden column");
  const rtl::String before = info()->FilterViewInfo()->Text();
  id->SetCaption(u"Registro");
  expectAsFresh("its caption changed");
  EXPECT_NE(info()->FilterViewInfo()->Text(), before);
  EXPECT_NE(rtl::StringToUtf8(info()->FilterViewInfo()->Text()).find("Registro"), std::string::npos);
}
