// A column made wider or narrower while the pointer rests on a cell, through
// the headless mouse: a cell that keeps its place keeps what the pointer
// gave it (its hint, its hot look, a press that becomes a click on release);
// a cell the change moves or sizes lets go of them, as a person expects of
// a cell that is no longer where the pointer found it. Other changes that
// bring a hot-tracking cell under the resting pointer (a sort, a filter, a
// scroll, a new look, new rows) make it hot at once, and it alone.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lib/editors/cxButtonEdit.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/lists/cxListBox.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxHint.h"
#include "platform/win/input.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

constexpr int kDeliveries = 30;

class WidthUnderTheMouse : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    // Whether a window may show hints now is the platform's; here it always may.
    lookandfeel::cxSetCanShowHintFunc([](ui::TWinControl*) { return true; });
    grid->SetBounds(0, 0, 560, 300);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    view->OptionsView()->SetGroupByBox(false);
    view->OptionsView()->SetCellEndEllipsis(true);
    view->OptionsBehavior()->SetCellHints(true);
    view->OptionsBehavior()->SetImmediateEditor(false);
    fuel = addColumn("Fuel", kFuelWidth);
    station = addColumn("Station", kStationWidth);
    // Cells that show their button always follow the pointer (hot look).
    note = addColumn("Note", 90);
    note->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxButtonEditProperties>(AOwner);
    });
    note->Options()->SetShowEditButtons(grid::TcxGridItemShowEditButtons::isebAlways);
    litres = addColumn("Litres", kLitresWidth);
    data::TcxCustomDataController* dc = view->DataController();
    dc->BeginUpdate();
    dc->SetRecordCount(kDeliveries);
    for (int r = 0; r < kDeliveries; ++r) {
      dc->SetValue(r, 0, rtl::Variant(rtl::S(r % 2 ? "Diesel" : "Petrol")));
      // Too long for its column: cut with an ellipsis, told whole by a hint.
      dc->SetValue(r, 1, rtl::Variant(rtl::S("Station number " + std::to_string(r) + " by the old harbour")));
      dc->SetValue(r, 2, rtl::Variant(rtl::S("note " + std::to_string(r))));
      dc->SetValue(r, 3, rtl::Variant(rtl::S(std::to_string(100 + r))));
    }
    dc->EndUpdate();
    Process();
    win::UpdateWindow(grid->Handle());
  }
  void TearDown() override {
    view->SetOnCellClick({});
    GridViewsTest::TearDown();
    lookandfeel::cxSetCanShowHintFunc(nullptr);
  }

  TcxGridColumn* addColumn(const char* ACaption, int AWidth) {
    TcxGridColumn* column = view->CreateColumn();
    column->SetCaption(rtl::S(ACaption));
    column->SetWidth(AWidth);
    return column;
  }
  grid::TcxGridTableDataCellViewInfo* cell(int ARow, TcxGridColumn* AColumn) {
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
    auto* row = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(info->RecordsViewInfo()->Items(ARow));
    return row ? row->InternalCellViewInfos(AColumn->VisibleIndex()) : nullptr;
  }
  // The screen point ADx pixels right of the cell's left edge, halfway down.
  ui::TPoint pointIn(int ARow, TcxGridColumn* AColumn, int ADx) {
    const ui::TRect r = cell(ARow, AColumn)->Bounds;
    return view->Site()->ClientToScreen(ui::TPoint{r.left + ADx, (r.top + r.bottom) / 2});
  }
  void clickAt(const ui::TPoint& P) {
    moveTo(P);
    win::headless::Click(P.x, P.y);
    Process();
  }
  void moveTo(const ui::TPoint& P) {
    win::headless::MouseMove(P.x, P.y);
    Process();
  }
  // The widths the fixture starts with, the pointer off the grid.
  void reset() {
    moveTo(grid->ClientToScreen(ui::TPoint{550, 290}));
    fuel->ForceWidth(kFuelWidth);
    station->ForceWidth(kStationWidth);
    litres->ForceWidth(kLitresWidth);
    Process();
  }
  // The pointer brought to P and left resting there: what it left lets go
  // of its hot look as the tracking sees it gone.
  void restAt(const ui::TPoint& P) {
    moveTo(P);
    Advance(50);
  }
  // Every cell of the view that shows itself hot or pressed, found by asking
  // the view what lies under each few pixels of its window.
  std::set<grid::TcxCustomGridCellViewInfo*> hotCells() {
    std::set<grid::TcxCustomGridCellViewInfo*> hot;
    const ui::TRect client = view->Site()->ClientRect();
    for (int y = client.top; y < client.bottom; y += 3)
      for (int x = client.left; x < client.right; x += 3) {
        grid::TcxCustomGridHitTest* hit = view->ViewInfo()->GetHitTest(ui::TPoint{x, y});
        grid::TcxCustomGridCellViewInfo* cell = hit ? hit->ViewInfo() : nullptr;
        if (cell && cell->State() != grid::TcxGridCellState::gcsNone) hot.insert(cell);
      }
    return hot;
  }
  void force(TcxGridColumn* AColumn, int AWidth) {
    AColumn->ForceWidth(AWidth);
    Process();
    win::UpdateWindow(grid->Handle());
  }


 public:
  // Reached by the cases' member pointers.
  static constexpr int kFuelWidth = 70;
  static constexpr int kStationWidth = 90;
  static constexpr int kLitresWidth = 80;
  TcxGridColumn* fuel = nullptr;
  TcxGridColumn* station = nullptr;
  TcxGridColumn* note = nullptr;
  TcxGridColumn* litres = nullptr;
};

// Which column is given which width while the pointer rests on a cell,
// and whether that cell stays where it was.
struct WidthCase {
  const char* name;
  TcxGridColumn* WidthUnderTheMouse::*column;
  int width;
  bool cellStays;
};

TEST_F(WidthUnderTheMouse, AHintStaysWhileItsCellKeepsItsPlace) {
  const WidthCase cases[] = {
      {"a column right of it widened", &WidthUnderTheMouse::litres, kLitresWidth + 40, true},
      {"the column left of it narrowed: the cell moves", &WidthUnderTheMouse::fuel, kFuelWidth - 12, false},
      {"its own column widened until the text fits", &WidthUnderTheMouse::station, 320, false},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    moveTo(pointIn(3, station, 30));
    grid::TcxGridTableDataCellViewInfo* hinted = cell(3, station);
    ASSERT_EQ(view->Controller()->HintCellViewInfo(), hinted) << "a cut text is told by a hint";
    force(this->*c.column, c.width);
    EXPECT_EQ(cell(3, station), hinted) << "the row keeps its cells";
    EXPECT_EQ(view->Controller()->HintCellViewInfo(), c.cellStays ? hinted : nullptr);
    // The pointer moved on over the cell tells again what it needs.
    moveTo(pointIn(3, station, 32));
    const bool stillCut = (this->*c.column) != station;
    EXPECT_EQ(view->Controller()->HintCellViewInfo(), stillCut ? cell(3, station) : nullptr);
  }
}

TEST_F(WidthUnderTheMouse, AHotCellStaysHotWhileItKeepsItsPlace) {
  const WidthCase cases[] = {
      {"a column right of it widened", &WidthUnderTheMouse::litres, kLitresWidth + 40, true},
      {"a column left of it widened past the pointer", &WidthUnderTheMouse::station, kStationWidth + 80, false},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    const ui::TPoint p = pointIn(2, note, 20);
    moveTo(p);
    grid::TcxGridTableDataCellViewInfo* hot = cell(2, note);
    ASSERT_EQ(hot->State(), grid::TcxGridCellState::gcsSelected) << "a cell showing its button follows the pointer";
    ASSERT_TRUE(lookandfeel::IsMouseTracking(hot));
    force(this->*c.column, c.width);
    ASSERT_EQ(cell(2, note), hot) << "the row keeps its cells";
    EXPECT_EQ(hot->State(), c.cellStays ? grid::TcxGridCellState::gcsSelected : grid::TcxGridCellState::gcsNone);
    EXPECT_EQ(lookandfeel::IsMouseTracking(hot), c.cellStays);
    // The pointer moved on finds the cell under it now.
    moveTo(ui::TPoint{p.x + 1, p.y});
    EXPECT_EQ(hot->State(), c.cellStays ? grid::TcxGridCellState::gcsSelected : grid::TcxGridCellState::gcsNone);
  }
}

// A width change that slides a hot-tracking cell under the resting pointer
// makes it hot at once, as a move of the pointer would: no mouse message
// comes between the change and the check.
TEST_F(WidthUnderTheMouse, ACellThatSlidesUnderTheRestingPointerIsHotAtOnce) {
  struct Case {
    const char* name;
    TcxGridColumn* WidthUnderTheMouse::*under;  // the cell the pointer rests on first
    int dx;                                     // where in it
    TcxGridColumn* WidthUnderTheMouse::*column;
    int width;
    bool noteHot;  // the button cell of the row is hot after the change
  };
  const Case cases[] = {
      {"the column before it narrowed: it slides left under the pointer", &WidthUnderTheMouse::station, 80,
       &WidthUnderTheMouse::fuel, kFuelWidth - 30, true},
      {"the column before it widened: it slides right under the pointer", &WidthUnderTheMouse::litres, 10,
       &WidthUnderTheMouse::station, kStationWidth + 40, true},
      {"moved by a few pixels, still under the pointer", &WidthUnderTheMouse::note, 45,
       &WidthUnderTheMouse::fuel, kFuelWidth - 5, true},
      {"a plain cell slides under the pointer: nothing is hot", &WidthUnderTheMouse::note, 20,
       &WidthUnderTheMouse::station, kStationWidth + 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    moveTo(pointIn(2, this->*c.under, c.dx));
    grid::TcxGridTableDataCellViewInfo* noteCell = cell(2, note);
    ASSERT_EQ(noteCell->State(), (this->*c.under) == note ? grid::TcxGridCellState::gcsSelected
                                                          : grid::TcxGridCellState::gcsNone);
    force(this->*c.column, c.width);
    ASSERT_EQ(cell(2, note), noteCell) << "the row keeps its cells";
    EXPECT_EQ(noteCell->State(), c.noteHot ? grid::TcxGridCellState::gcsSelected : grid::TcxGridCellState::gcsNone);
    EXPECT_EQ(lookandfeel::IsMouseTracking(noteCell), c.noteHot) << "it lets go once the pointer leaves it";
  }
}

TEST_F(WidthUnderTheMouse, APressOnACellThatKeepsItsPlaceIsAClickOnRelease) {
  std::vector<std::string> clicks;
  view->SetOnCellClick(grid::TcxCustomGridTableView::TCellClickEvent::fromClosure(
      this, [&](grid::TcxCustomGridTableView*, grid::TcxGridTableDataCellViewInfo* ACell, ui::TMouseButton,
                ui::TShiftState, bool&) {
        clicks.push_back(std::to_string(ACell->GridRecord()->RecordIndex()) + " " +
                         rtl::StringToUtf8(static_cast<TcxGridColumn*>(ACell->Item())->Caption()));
      }));
  const WidthCase cases[] = {
      {"a column right of it widened", &WidthUnderTheMouse::litres, kLitresWidth + 40, true},
      {"the column left of it widened past the pointer", &WidthUnderTheMouse::fuel, kFuelWidth + 80, false},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    clicks.clear();
    Advance(1000);  // no double click with the last case's press
    const ui::TPoint p = pointIn(4, station, 20);
    moveTo(p);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    Process();
    ASSERT_EQ(view->Controller()->FocusedRecordIndex(), 4) << "the press focuses its row";
    force(this->*c.column, c.width);
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
    EXPECT_EQ(clicks, c.cellStays ? std::vector<std::string>{"4 Station"} : std::vector<std::string>{});
    EXPECT_EQ(view->Controller()->ClickedCellViewInfo(), nullptr);
  }
}

// A cell the change moves answers the pointer at its new place: its
// editor's rectangles are where a layout made from nothing puts them, and
// the pointer resting on its button finds the button there.
TEST_F(WidthUnderTheMouse, AMovedCellsEditorIsWhereTheCellIsNow) {
  const WidthCase cases[] = {
      {"the first column narrowed: the cells after it move left", &WidthUnderTheMouse::fuel, kFuelWidth - 30, false},
      {"the column before it widened: the cells after it move right", &WidthUnderTheMouse::station,
       kStationWidth + 40, false},
      {"a column right of it widened", &WidthUnderTheMouse::litres, kLitresWidth + 40, true},
      {"narrowed, then widened before a paint: moved twice", &WidthUnderTheMouse::station, kStationWidth + 20,
       false},
  };
  // Every rectangle of the shown cells' editors, as strings to compare.
  auto editorRects = [this] {
    std::vector<std::string> rects;
    auto text = [](const ui::TRect& R) {
      return std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + "," +
             std::to_string(R.bottom);
    };
    for (int row = 0; row < 10; ++row)
      for (TcxGridColumn* column : {fuel, station, note, litres}) {
        editors::TcxCustomEditViewInfo* edit = cell(row, column)->EditViewInfo();
        std::string r = text(edit->Bounds) + " " + text(edit->ClientRect) + " " + text(edit->InnerEditRect);
        for (int b = 0; b < edit->ButtonCount(); ++b) r += " b" + text(edit->Buttons(b)->Bounds);
        if (auto* t = dynamic_cast<editors::TcxCustomTextEditViewInfo*>(edit)) r += " t" + text(t->TextRect);
        rects.push_back(r);
      }
    return rects;
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    const ui::TRect was = cell(3, note)->Bounds;
    if (!c.cellStays && (this->*c.column) == station) {
      // Laid out twice with no paint between.
      station->ForceWidth(kStationWidth - 20);
      Process();
    }
    force(this->*c.column, c.width);
    EXPECT_EQ(cell(3, note)->Bounds == was, c.cellStays);
    const ui::TRect bounds = cell(3, note)->Bounds;
    const ui::TPoint button = pointIn(3, note, bounds.right - bounds.left - 5);
    moveTo(button);
    EXPECT_TRUE(cell(3, note)->EditViewInfo()->IsHotTrack(view->Site()->ScreenToClient(button)))
        << "the pointer rests on the button";
    const std::vector<std::string> kept = editorRects();
    view->ViewInfo()->RecreateViewInfos();
    view->ViewInfo()->Recalculate();
    EXPECT_EQ(kept, editorRects());
  }
}

// The cells a width change keeps show what a layout made from nothing
// shows: the focus moved onto them, the pointer's hot look, a neighbour
// moved or sized.
TEST_F(WidthUnderTheMouse, KeptCellsShowWhatAWholeLayoutShows) {
  struct Case {
    const char* name;
    std::function<void()> before;
    TcxGridColumn* WidthUnderTheMouse::*column;
    int width;
  };
  const Case cases[] = {
      {"a row clicked, a column right of it widened",
       [this] { clickAt(pointIn(5, station, 20)); }, &WidthUnderTheMouse::litres,
       kLitresWidth + 30},
      {"another cell of the row clicked, a column left of it narrowed",
       [this] { clickAt(pointIn(5, litres, 20)); }, &WidthUnderTheMouse::station,
       kStationWidth - 20},
      {"the focus moved to another row, a column widened",
       [this] {
         view->Controller()->SetFocusedRecordIndex(7);
         Process();
       },
       &WidthUnderTheMouse::litres, kLitresWidth + 50},
      {"the pointer on a button cell, a column right of it widened",
       [this] { moveTo(pointIn(2, note, 20)); }, &WidthUnderTheMouse::litres,
       kLitresWidth + 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    Advance(1000);
    c.before();
    force(this->*c.column, c.width);
    // What the grid's own repaints left on screen.
    const gdi::ImageBGRA shown = win::headless::Screenshot(grid->Handle());
    view->ViewInfo()->RecreateViewInfos();
    view->ViewInfo()->Recalculate();
    EXPECT_EQ(differingPixels(shown, shot()), 0);
  }
}

// A column's edge dragged in the header with the mouse: the header and the
// rows the width change keeps show what a layout made from nothing shows,
// with a sort mark, filter buttons and the pointer's hot header in it.
TEST_F(WidthUnderTheMouse, AColumnEdgeDraggedWithTheMouseShowsWhatAWholeLayoutShows) {
  struct Case {
    const char* name;
    std::function<void()> before;
    TcxGridColumn* WidthUnderTheMouse::*column;
    int dx;
  };
  const Case cases[] = {
      {"the sorted column's edge dragged right",
       [this] { station->SetSortOrder(data::soAscending); }, &WidthUnderTheMouse::station, 40},
      {"the edge left of the sorted column dragged left",
       [this] { litres->SetSortOrder(data::soDescending); }, &WidthUnderTheMouse::fuel, -20},
      {"filter buttons shown, an edge dragged right",
       [this] { view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbAlways); },
       &WidthUnderTheMouse::fuel, 30},
      {"filter buttons and a sort mark, the last column's edge dragged left",
       [this] {
         view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbAlways);
         note->SetSortOrder(data::soAscending);
       },
       &WidthUnderTheMouse::litres, -25},
  };
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    for (TcxGridColumn* column : {fuel, station, note, litres}) column->SetSortOrder(data::soNone);
    view->OptionsView()->SetShowColumnFilterButtons(grid::TcxGridShowItemFilterButtons::sfbWhenSelected);
    c.before();
    Process();
    win::UpdateWindow(grid->Handle());
    TcxGridColumn* column = this->*c.column;
    const int width = column->Width();
    const ui::TRect r = info->HeaderViewInfo()->Items(column->VisibleIndex())->Bounds;
    const ui::TPoint from = view->Site()->ClientToScreen(ui::TPoint{r.right - 1, (r.top + r.bottom) / 2});
    Advance(1000);
    moveTo(from);
    win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
    Process();
    for (int step = 1; step <= 4; ++step) {
      win::headless::MouseMove(from.x + c.dx * step / 4, from.y);
      Process();
      win::UpdateWindow(grid->Handle());
    }
    win::headless::MouseUp(win::MouseButton::Left, from.x + c.dx, from.y);
    Process();
    win::UpdateWindow(grid->Handle());
    ASSERT_NEAR(column->Width(), width + c.dx, 1) << "the drag sized the column";
    // What the grid's own repaints left on screen, the pointer resting on
    // the edge it let go of.
    const gdi::ImageBGRA shown = win::headless::Screenshot(grid->Handle());
    view->ViewInfo()->RecreateViewInfos();
    view->ViewInfo()->Recalculate();
    EXPECT_EQ(differingPixels(shown, shot()), 0);
  }
}


// A sort, a filter, a scroll by keys, a new look or rows added by code put
// another cell under a pointer that did not move: a cell that follows the
// pointer is hot at once, as a move of the pointer would make it, no other
// cell of the view is, and it lets go once the pointer leaves it.
TEST_F(WidthUnderTheMouse, ACellThatComesUnderTheRestingPointerIsHotAtOnceAndAlone) {
  data::TcxCustomDataController* dc = view->DataController();
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  const auto headerPoint = [this, info](TcxGridColumn* AColumn) {
    const ui::TRect r = info->HeaderViewInfo()->Items(AColumn->VisibleIndex())->Bounds;
    return view->Site()->ClientToScreen(ui::TPoint{r.left + 10, (r.top + r.bottom) / 2});
  };
  // The rows as the fixture fills them, ACount of them.
  const auto fill = [dc](int ACount) {
    dc->BeginUpdate();
    dc->SetRecordCount(ACount);
    for (int r = 0; r < ACount; ++r) {
      dc->SetValue(r, 0, rtl::Variant(rtl::S(r % 2 ? "Diesel" : "Petrol")));
      dc->SetValue(r, 1, rtl::Variant(rtl::S("Station number " + std::to_string(r) + " by the old harbour")));
      dc->SetValue(r, 2, rtl::Variant(rtl::S("note " + std::to_string(r))));
      dc->SetValue(r, 3, rtl::Variant(rtl::S(std::to_string(100 + r))));
    }
    dc->EndUpdate();
  };
  struct Case {
    const char* name;
    std::function<void()> before;         // with the pointer off the grid
    std::function<ui::TPoint()> restOn;   // where the pointer rests before the change
    std::function<void()> change;         // the pointer rests where it leaves it
    std::function<void()> undo;
  };
  const std::function<void()> none = [] {};
  const Case cases[] = {
      {"a header clicked: the rows sorted under the pointer resting on it", none,
       [&] { return headerPoint(note); },
       [] {
         win::POINT at{};
         win::GetCursorPos(&at);
         win::headless::Click(at.x, at.y);
       },
       [&] { note->SetSortOrder(data::soNone); }},
      {"a value picked from the note column's filter list: the rows filtered under the pointer",
       [&] {
         dc->BeginUpdate();
         for (int r = 0; r < kDeliveries; ++r) dc->SetValue(r, 2, rtl::Variant(rtl::S(r % 3 ? "note B" : "note A")));
         dc->EndUpdate();
       },
       [&] { return headerPoint(note); },
       [&] {
         auto* button = info->HeaderViewInfo()->Items(note->VisibleIndex())
                            ->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>();
         ASSERT_NE(button, nullptr) << "the hot header shows its filter button";
         const ui::TRect b = button->Bounds;
         const ui::TPoint p = view->Site()->ClientToScreen(ui::TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
         restAt(p);
         win::headless::Click(p.x, p.y);
         Process();
         ASSERT_TRUE(view->Controller()->HasFilterPopup() && view->Controller()->FilterPopup()->IsVisible());
         lists::TcxListBox* list = view->Controller()->FilterPopup()->ListBox();
         int index = -1;
         for (int i = 0; i < list->Items()->Count(); ++i)
           if (list->Items()->Strings(i) == u"note B") index = i;
         ASSERT_GE(index, 0);
         const ui::TRect item = list->InnerListBox()->ItemRect(index);
         const ui::TPoint at =
             list->InnerListBox()->ClientToScreen(ui::TPoint{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
         Advance(600);
         restAt(at);
         win::headless::Click(at.x, at.y);
         Process();
         // The value is checked and the list stays for more: a person closes
         // it with Escape, the pointer where it was.
         ASSERT_TRUE(view->Controller()->FilterPopup()->IsVisible());
         win::headless::PressKey(win::VK_ESCAPE);
         Process();
         ASSERT_FALSE(view->Controller()->FilterPopup()->IsVisible());
         ASSERT_EQ(dc->GetRowCount(), kDeliveries * 2 / 3);
       },
       [&] {
         dc->Filter()->Clear();
         fill(kDeliveries);
       }},
      {"scrolled by keys: the rows move up under the pointer",
       [&] {
         view->Site()->SetFocus();
         view->Controller()->SetFocusedRecordIndex(0);
         Process();
       },
       [&] { return pointIn(2, note, 20); },
       [] {
         for (int i = 0; i < 2; ++i) win::headless::PressKey(win::VK_NEXT);
       },
       [&] {
         view->Controller()->SetFocusedRecordIndex(0);
         view->Controller()->SetTopRecordIndex(0);
       }},
      {"sorted from code: another record in the row under the pointer", none, [&] { return pointIn(2, note, 20); },
       [&] { litres->SetSortOrder(data::soDescending); }, [&] { litres->SetSortOrder(data::soNone); }},
      {"the look changed from code: every cell made anew", none, [&] { return pointIn(2, note, 20); },
       [&] { grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfFlat); },
       [&] { grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat); }},
      {"rows added from code under a pointer resting below the last one", [&] { fill(3); },
       [&] {
         // Where the sixth row comes, counted from the first row's place.
         const ui::TRect first = cell(0, note)->Bounds;
         const int height = first.bottom - first.top;
         return view->Site()->ClientToScreen(ui::TPoint{first.left + 20, first.top + 5 * height + height / 2});
       },
       [&] { fill(kDeliveries); }, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    Advance(1000);  // no double click with the last case's clicks
    c.before();
    Process();
    restAt(c.restOn());
    c.change();
    Process();
    win::UpdateWindow(grid->Handle());
    win::POINT at{};
    win::GetCursorPos(&at);
    const ui::TPoint p = view->Site()->ScreenToClient(ui::TPoint{at.x, at.y});
    grid::TcxCustomGridHitTest* hit = info->GetHitTest(p);
    grid::TcxCustomGridCellViewInfo* under = hit ? hit->ViewInfo() : nullptr;
    ASSERT_NE(under, nullptr);
    ASSERT_TRUE(under->GetHotTrack()) << "a cell that follows the pointer lies under it";
    EXPECT_EQ(under->State(), grid::TcxGridCellState::gcsSelected);
    EXPECT_TRUE(lookandfeel::IsMouseTracking(under));
    EXPECT_EQ(hotCells(), (std::set<grid::TcxCustomGridCellViewInfo*>{under})) << "it alone is hot";
    // The pointer leaves: it lets go once the tracking sees it gone.
    restAt(grid->ClientToScreen(ui::TPoint{550, 290}));
    EXPECT_EQ(under->State(), grid::TcxGridCellState::gcsNone);
    EXPECT_FALSE(lookandfeel::IsMouseTracking(under));
    EXPECT_TRUE(hotCells().empty());
    c.undo();
    Process();
  }
}

}  // namespace
}  // namespace gridviews_test
