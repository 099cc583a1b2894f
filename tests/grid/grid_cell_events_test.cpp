// The data cells' events on the row view through headless input: clicks
// and double clicks a handler may take, the user's drawing (item first,
// then view) with the editor's look, the cell height a handler changes and
// the item's own cell hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxButtonEdit.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "platform/win/input.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using grid::TcxCustomGridTableItem;
using grid::TcxCustomGridTableView;
using grid::TcxGridTableDataCellViewInfo;

// A cell of a row measured on its own.
class ProbeCell : public RowDataCell {
 public:
  using RowDataCell::RowDataCell;
  // The height test calls this once for each cell and expects one handler call for each, so a call
  // has to run the calculation itself and not return a stored height.
  int height() { return CalculateHeight(); }
};

// Each test gets a view of 10 records by 3 items where record r, item i holds r * 10 + i, so cell
// (2, 1) shows 21. The helpers take a position among the laid-out rows, while the handlers report
// record indexes. The tests use one number for both, which holds only while the view starts at its
// first record.
class CellEvents : public GridTest {
 protected:
  // The order matters: the view has to exist before it is put on a level, the items before values
  // are stored in them, and the record count before values are set by record index.
  void SetUp() override {
    GridTest::SetUp();
    // This is a static member, shared by all rows of every test in the program, so it is set for
    // each test before the view is made.
    TableRecord::expandable = false;
    g = PlaceGrid(0, 0, 300, 200);
    view = g->CreateView<RowView>();
    g->Levels()->Add()->SetGridView(view);
    for (int i = 0; i < 3; ++i) {
      TcxCustomGridTableItem* item = view->CreateItem();
      item->DataBinding()->SetValueTypeClass(data::TcxIntegerValueType::Instance());
      // Three items of 60 take 180 of the grid's 300 pixels, which leaves every item's cell in
      // reach of a click.
      item->SetWidth(60);
    }
    grid::TcxGridDataController* dc = view->GridData();
    dc->SetRecordCount(10);
    for (int r = 0; r < 10; ++r)
      for (int i = 0; i < 3; ++i) dc->SetValue(r, i, rtl::Variant(r * 10 + i));
    // Some tests press keys, and these go to the focused control. The pending work is then run, so
    // that the rows' view infos are there when a test asks for a cell.
    g->SetFocus();
    Process();
  }
  // The closures capture variables of the test body by reference, and that body has ended when
  // this runs. They are all dropped before the base class takes the grid down, so nothing raised
  // on the way can reach a dead variable. A test that sets another event needs a line for it here.
  void TearDown() override {
    // The handlers hold the tests' locals.
    view->SetOnCellClick({});
    view->SetOnCellDblClick({});
    view->SetOnDblClick({});
    view->SetOnCanFocusRecord({});
    view->SetOnFocusedRecordChanged({});
    view->SetOnCustomDrawCell({});
    view->SetOnGetCellHeight({});
    for (int i = 0; i < view->ItemCount(); ++i) {
      view->Items(i)->SetOnCustomDrawCell({});
      view->Items(i)->SetOnGetCellHint({});
      view->Items(i)->SetOnGetPropertiesForEdit({});
    }
    GridTest::TearDown();
  }
  grid::TcxCustomGridTableController* controller() { return view->Controller(); }
  RowRecordViewInfo* row(int AIndex) { return static_cast<RowRecordViewInfo*>(view->Info()->Rows()->Items(AIndex)); }
  // The pointer is borrowed from the row, which owns its cells. It is good only as long as that
  // row's layout stands, so fetch the cell again after anything that may lay the view out anew.
  TcxGridTableDataCellViewInfo* cell(int ARow, int AItem) { return row(ARow)->cells[static_cast<size_t>(AItem)].get(); }
  // Cell bounds are in the client coordinates of the view's site, while the headless mouse takes
  // screen coordinates, hence the conversion. The point is the middle of the cell: for bounds of
  // 60 to 120 across, x is 90 before converting.
  ui::TPoint cellPoint(int ARow, int AItem) {
    const ui::TRect r = cell(ARow, AItem)->Bounds;
    return view->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Press and release fall on one point. Two calls for the same cell within the double-click time
  // therefore count as a double click, and a test that wants two single clicks has to advance the
  // clock between them.
  void click(int ARow, int AItem) {
    const ui::TPoint p = cellPoint(ARow, AItem);
    win::headless::Click(p.x, p.y);
    Process();
  }
  // A cell painted alone on white: the colour at its middle.
  ui::TColor paintedMiddle(int ARow, int AItem) {
    // The bitmap has the size of the placed grid, so the cell can paint at its own bounds without
    // any offset. The white ground shows up in the result if the cell paints nothing.
    core::TcxBitmap32 bitmap(300, 200);
    bitmap.cxCanvas()->FillRect(ui::TRect{0, 0, 300, 200}, ui::clWhite);
    TcxGridTableDataCellViewInfo* c = cell(ARow, AItem);
    c->Paint(bitmap.cxCanvas());
    // Left of the text, inside the borders.
    return bitmap.Canvas()->Pixels(c->Bounds.left + 2, (c->Bounds.top + c->Bounds.bottom) / 2);
  }

  grid::TcxGrid* g = nullptr;
  RowView* view = nullptr;
  // Outlives the grid, whose editors were made from it.
  std::unique_ptr<editors::TcxButtonEditProperties> buttonProperties;
};

TEST_F(CellEvents, AClickAHandlerTakesOpensNoEditor) {
  view->OptionsBehavior()->SetImmediateEditor(true);
  struct Case {
    const char* name;
    bool handled;
    bool editing;
  };
  // Both cases expect the click to be told and the record to be focused. The handler's answer
  // decides only whether the editor opens.
  const Case cases[] = {{"handled", true, false}, {"passed on", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    view->SetOnCellClick(TcxCustomGridTableView::TCellClickEvent::fromClosure(
        this, [&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* ACell, ui::TMouseButton AButton,
                  ui::TShiftState, bool& AHandled) {
          log.push_back("click " + std::to_string(ACell->GridRecord()->Index()) + "," +
                        std::to_string(ACell->Item()->Index()) +
                        (AButton == ui::TMouseButton::mbLeft ? " left" : " other"));
          AHandled = c.handled;
        }));
    // Closes an editor that may still be open, so that the editing state read after the click
    // comes from this click alone.
    controller()->EditingController()->HideEdit(false);
    // Both cases click the same point. Without the pause the second case's press would pair with
    // the first one's and arrive as a double click.
    Advance(core::GetDblClickInterval() + 50);
    click(2, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"click 2,1 left"}));
    EXPECT_EQ(controller()->FocusedRecordIndex(), 2) << "the press focuses";
    EXPECT_EQ(controller()->IsEditing(), c.editing);
    // The cell remembered at the press is let go after the release, whether or not the handler
    // took the click.
    EXPECT_EQ(controller()->ClickedCellViewInfo(), nullptr);
    // The next case's handler is the same closure: let this one go first.
    view->SetOnCellClick({});
  }
  // A press that ends elsewhere is no click of this cell.
  std::vector<std::string> log;
  view->SetOnCellClick(TcxCustomGridTableView::TCellClickEvent::fromClosure(
      this, [&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*, ui::TMouseButton, ui::TShiftState,
                bool&) { log.push_back("click"); }));
  controller()->EditingController()->HideEdit(false);
  Advance(core::GetDblClickInterval() + 50);
  // With no cell remembered as pressed, the release below stands for the end of a press that began
  // elsewhere. It lands on a cell, yet no click may be told.
  controller()->SetClickedCellInfo(nullptr);
  const ui::TPoint p = cellPoint(4, 0);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_TRUE(log.empty());
}

TEST_F(CellEvents, ADoubleClickAHandlerTakesStopsThePress) {
  // No editor comes between the clicks.
  view->OptionsBehavior()->SetImmediateEditor(false);
  // The handler reads this by reference, so changing it later changes the answer without setting
  // the event again.
  bool take = true;
  int dblClicks = 0;
  view->SetOnCellDblClick(TcxCustomGridTableView::TCellClickEvent::fromClosure(
      this, [&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* ACell, ui::TMouseButton, ui::TShiftState AShift,
                bool& AHandled) {
        ++dblClicks;
        EXPECT_TRUE(AShift.contains(ui::ssDouble));
        EXPECT_EQ(ACell->Item(), view->Items(2));
        AHandled = take;
      }));
  controller()->SetFocusedRecordIndex(0);
  click(3, 2);
  EXPECT_EQ(dblClicks, 0) << "a single click is no double click";
  EXPECT_EQ(controller()->FocusedRecordIndex(), 3);
  // Moves the item focus away from item 2, so that the next press shows what it did: the index
  // stays 0 if the press was stopped and becomes 2 if it went on.
  controller()->SetFocusedItemIndex(0);
  click(3, 2);
  EXPECT_EQ(dblClicks, 1);
  EXPECT_EQ(controller()->FocusedItemIndex(), 0) << "the taken double click focuses nothing";
  take = false;
  // Starts a new pair. The first click below is then a single one and only the second adds to the
  // count, which goes from 1 to 2.
  Advance(core::GetDblClickInterval() + 50);
  click(3, 2);
  click(3, 2);
  EXPECT_EQ(dblClicks, 2);
  EXPECT_EQ(controller()->FocusedItemIndex(), 2) << "passed on: the press goes on";
}

// Two presses at one point in the double-click time are a double click on a
// record only while the first left that record focused. When something
// moved the focus between them, the second press is a plain one: it focuses
// the record under it and no double click is told.
TEST_F(CellEvents, ASecondPressOnARecordNoLongerFocusedIsAPlainPress) {
  view->OptionsBehavior()->SetImmediateEditor(false);
  int dblClicks = 0, cellDblClicks = 0;
  // The view's own double click and the cell's are counted apart, since a plain second press has
  // to raise neither of them.
  view->SetOnDblClick(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++dblClicks; }));
  view->SetOnCellDblClick(TcxCustomGridTableView::TCellClickEvent::fromClosure(
      this, [&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*, ui::TMouseButton, ui::TShiftState,
                bool&) { ++cellDblClicks; }));
  struct Case {
    const char* name;
    std::function<void()> between;
    int dblClicks;  // told for the second press
  };
  // The first press leaves record 3 focused. The key moves the focus down from there and the code
  // sets it to 7, so in both cases the second press finds another record focused and has to bring
  // the focus back to 3.
  const Case cases[] = {
      {"nothing between: a double click", [] {}, 1},
      {"a key moved the focus down", [&] { win::headless::PressKey(win::VK_DOWN); }, 0},
      {"the focus set by code", [&] { controller()->SetFocusedRecordIndex(7); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with the focus off record 3 and the double-click time run out, so the first
    // press is a single click that really moves the focus.
    controller()->SetFocusedRecordIndex(0);
    Advance(core::GetDblClickInterval() + 50);
    dblClicks = cellDblClicks = 0;
    click(3, 1);
    ASSERT_EQ(controller()->FocusedRecordIndex(), 3);
    c.between();
    Process();
    // Guards the case itself: if the step between had left the focus on record 3, a missing double
    // click would prove nothing.
    if (c.dblClicks == 0) ASSERT_NE(controller()->FocusedRecordIndex(), 3);
    click(3, 1);
    EXPECT_EQ(controller()->FocusedRecordIndex(), 3);
    EXPECT_EQ(dblClicks, c.dblClicks);
    EXPECT_EQ(cellDblClicks, c.dblClicks);
  }
}

// A handler may keep the record pressed from the focus: it refuses it, or
// moves the focus on to another record. Two presses on that record with
// nothing between are still a double click on it, told once, for that
// record, and the focus stays where the handler left it. When a key moved
// the focus between them, the second press is a plain one.
TEST_F(CellEvents, TwoPressesOnARecordAHandlerKeepsFromTheFocusAreADoubleClickOnIt) {
  view->OptionsBehavior()->SetImmediateEditor(false);
  int dblClicks = 0;
  std::vector<int> cellDblClicks;
  view->SetOnDblClick(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) { ++dblClicks; }));
  view->SetOnCellDblClick(TcxCustomGridTableView::TCellClickEvent::fromClosure(
      this, [&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* ACell, ui::TMouseButton, ui::TShiftState,
                bool&) { cellDblClicks.push_back(ACell->GridRecord()->Index()); }));
  struct Handler {
    const char* name;
    std::function<void()> set;
    int focused;  // where a press on record 3 puts the focus (-1: nowhere)
  };
  const Handler handlers[] = {
      {"record 3 refused the focus",
       [&] {
         // Only record 3 is refused. For the others the flag keeps the value it came with, so the
         // test can still put the focus on record 0 and the key can move it.
         view->SetOnCanFocusRecord(TcxCustomGridTableView::TCanFocusRecordEvent::fromClosure(
             this, [](TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, bool& AAllow) {
               if (ARecord->Index() == 3) AAllow = false;
             }));
       },
       -1},
      {"the focus moved on from record 3",
       [&] {
         view->SetOnFocusedRecordChanged(TcxCustomGridTableView::TFocusedRecordChangedEvent::fromClosure(
             this, [&](TcxCustomGridTableView*, grid::TcxCustomGridRecord*, grid::TcxCustomGridRecord* AFocused, bool) {
               // Setting the focus from inside the change event may raise the event again, this
               // time for record 7. The test for index 3 ends the chain there, and the null check
               // covers a change that leaves no record focused.
               if (AFocused && AFocused->Index() == 3) controller()->SetFocusedRecordIndex(7);
             }));
       },
       7},
  };
  struct Between {
    const char* name;
    std::function<void()> act;
    bool dblClick;
  };
  const Between betweens[] = {
      {"nothing between: a double click", [] {}, true},
      {"a key moved the focus down", [] { win::headless::PressKey(win::VK_DOWN); }, false},
  };
  for (const Handler& h : handlers) {
    SCOPED_TRACE(h.name);
    h.set();
    for (const Between& b : betweens) {
      SCOPED_TRACE(b.name);
      // Record 0 is the starting point that a refused press has to leave focused, which is why -1
      // is read as 0 in the check after the first click.
      controller()->SetFocusedRecordIndex(0);
      Advance(core::GetDblClickInterval() + 50);
      dblClicks = 0;
      cellDblClicks.clear();
      click(3, 1);
      ASSERT_EQ(controller()->FocusedRecordIndex(), h.focused == -1 ? 0 : h.focused);
      b.act();
      Process();
      // Taken after the step between, as the second press is judged against the focus it finds and
      // not the one the first press left.
      const int focused = controller()->FocusedRecordIndex();
      click(3, 1);
      EXPECT_EQ(dblClicks, b.dblClick ? 1 : 0);
      EXPECT_EQ(cellDblClicks, b.dblClick ? std::vector<int>{3} : std::vector<int>{});
      // With nothing between, the focus stays at 0 when refused and at 7 when moved on. After the
      // key it is at 1 when refused, and the press leaves it there. When moved on, the key takes
      // it from 7 to 8, and the plain press focuses record 3, whose handler sends it to 7 again.
      EXPECT_EQ(controller()->FocusedRecordIndex(), b.dblClick || h.focused == -1 ? focused : h.focused);
    }
    // Both handlers are cleared before the next one is set. A refusal left in place would keep
    // record 3 from the focus, and the handler that moves the focus on would not be reached.
    view->SetOnCanFocusRecord({});
    view->SetOnFocusedRecordChanged({});
  }
}

TEST_F(CellEvents, TheGetCellHeightHandlerHasTheLastWord) {
  ProbeCell plain(row(1), view->Items(0));
  // Measured while no handler is set, so it is the cell's own height, against which the handler's
  // effect is compared.
  const int base = plain.height();
  ASSERT_GT(base, 0);
  std::vector<std::string> asked;
  view->SetOnGetCellHeight(TcxCustomGridTableView::TGetCellHeightEvent::fromClosure(
      this, [&](TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                TcxGridTableDataCellViewInfo*, int& AHeight) {
        asked.push_back(std::to_string(ARecord->Index()) + "," + std::to_string(AItem->Index()) + " " +
                        std::to_string(AHeight));
        // The height comes in already calculated, and the handler may replace it. For item 0 it is
        // left alone, so the calculated value stands.
        if (AItem->Index() == 1) AHeight = 40;
      }));
  ProbeCell first(row(1), view->Items(0));
  ProbeCell second(row(1), view->Items(1));
  EXPECT_EQ(first.height(), base);
  EXPECT_EQ(second.height(), 40);
  // Both calls saw the calculated height, item 1 included: the 40 is the handler's answer and not
  // what it was given. One entry for each cell also shows that a single measurement asks once.
  EXPECT_EQ(asked, (std::vector<std::string>{"1,0 " + std::to_string(base), "1,1 " + std::to_string(base)}));
}

TEST_F(CellEvents, TheItemDrawsFirstThenTheViewWithTheEditorsLook) {
  // The colour without any handler serves twice: as the result when nobody draws, and as the proof
  // that a cell looks the same again once the handlers are gone.
  const ui::TColor plain = paintedMiddle(1, 1);
  struct Case {
    const char* name;
    bool itemDone;
    bool viewDone;
    ui::TColor itemBrush;   // clNone: leaves the brush
    std::vector<std::string> calls;
    ui::TColor expected;    // at the cell's middle
  };
  // An item that reports the cell done keeps the view from being asked, so its list has one call.
  // Otherwise the view is asked too, and if it also declines, the editor paints with whatever
  // brush colour the handlers left: lime where the item set it, the plain colour where it did not.
  const Case cases[] = {
      {"the item draws the cell", true, true, ui::clNone, {"item"}, ui::clRed},
      {"the view draws the cell", false, true, ui::clNone, {"item", "view"}, ui::clBlue},
      {"a new brush colour paints the background", false, false, ui::clLime, {"item", "view"}, ui::clLime},
      {"nobody draws", false, false, ui::clNone, {"item", "view"}, plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    ui::TColor brushSeen = ui::clNone;
    view->Items(1)->SetOnCustomDrawCell(TcxCustomGridTableItem::TCustomDrawCellEvent::fromClosure(
        this, [&](TcxCustomGridTableView* ASender, core::TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* ACell,
                  bool& ADone) {
          calls.push_back("item");
          EXPECT_EQ(ASender, view);
          // Read before the handler fills or sets anything, so it is the colour the canvas was
          // handed over with.
          brushSeen = ACanvas->Brush()->Color();
          if (c.itemDone) ACanvas->FillRect(ACell->Bounds, ui::clRed);
          if (c.itemBrush != ui::clNone) ACanvas->Brush()->SetColor(c.itemBrush);
          ADone = c.itemDone;
        }));
    view->SetOnCustomDrawCell(TcxCustomGridTableView::TCustomDrawCellEvent::fromClosure(
        this, [&](TcxCustomGridTableView*, core::TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* ACell,
                  bool& ADone) {
          calls.push_back("view");
          if (c.viewDone) ACanvas->FillRect(ACell->Bounds, ui::clBlue);
          ADone = c.viewDone;
        }));
    EXPECT_EQ(paintedMiddle(1, 1), c.expected);
    EXPECT_EQ(calls, c.calls);
    // The canvas came with the editor's background.
    EXPECT_EQ(brushSeen, cell(1, 1)->EditViewInfo()->BackgroundColor());
    // The look is the cell's again afterwards.
    view->Items(1)->SetOnCustomDrawCell({});
    view->SetOnCustomDrawCell({});
    EXPECT_EQ(paintedMiddle(1, 1), plain);
  }
  // Other items' cells ask the view only.
  int viewCalls = 0;
  view->SetOnCustomDrawCell(TcxCustomGridTableView::TCustomDrawCellEvent::fromClosure(
      this, [&](TcxCustomGridTableView*, core::TcxCanvas*, TcxGridTableDataCellViewInfo* ACell, bool&) {
        EXPECT_EQ(ACell->Item(), view->Items(0));
        ++viewCalls;
      }));
  // Item 0 has no handler of its own, so the view's handler is the only one to run, once for the
  // one paint.
  paintedMiddle(1, 0);
  EXPECT_EQ(viewCalls, 1);
}

// A handler that leaves the drawing to the editor lends it its brush, font
// and text colour for that paint alone; every paint starts from the cell's
// own look and ends with it, the second as the first.
TEST_F(CellEvents, TheEditorDrawsWithTheHandlersLookForThatPaintOnly) {
  TcxGridTableDataCellViewInfo* c = cell(1, 1);
  editors::TcxCustomEditViewInfo* edit = c->EditViewInfo();
  // The address of the font is kept, not a copy of it. The later check therefore asks that the
  // editor points to the same font object again, not merely to one that looks alike.
  ui::TFont* const ownFont = edit->Font;
  const ui::TColor ownText = edit->TextColor;
  const ui::TColor ownBackground = edit->BackgroundColor();
  const ui::TColor ownParamsColor = c->Params.Color;
  // If the cell were yellow by itself, the yellow pixel looked for below would show nothing about
  // the handler's brush.
  ASSERT_NE(ownBackground, ui::clYellow);
  std::vector<ui::TColor> textSeen;
  view->Items(1)->SetOnCustomDrawCell(TcxCustomGridTableItem::TCustomDrawCellEvent::fromClosure(
      this, [&](TcxCustomGridTableView*, core::TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo*, bool& ADone) {
        // Noted before the handler changes the font. If the first paint's red stayed behind, the
        // second entry would be red instead of the cell's own text colour.
        textSeen.push_back(ACanvas->Font()->Color());
        ACanvas->Brush()->SetColor(ui::clYellow);
        ACanvas->Font()->SetColor(ui::clRed);
        ACanvas->Font()->SetStyle({ui::TFontStyle::fsBold});
        ADone = false;
      }));
  for (int paint = 0; paint < 2; ++paint) {
    SCOPED_TRACE(paint);
    core::TcxBitmap32 bitmap(300, 200);
    bitmap.cxCanvas()->FillRect(ui::TRect{0, 0, 300, 200}, ui::clWhite);
    c->Paint(bitmap.cxCanvas());
    int red = 0;
    // Goes over the inside of the cell only, one pixel in from each edge, so that a border cannot
    // be counted as text.
    for (int y = c->Bounds.top + 1; y < c->Bounds.bottom - 1; ++y)
      for (int x = c->Bounds.left + 1; x < c->Bounds.right - 1; ++x) {
        const ui::TColor p = bitmap.Canvas()->Pixels(x, y);
        // The lowest byte of a colour is red, then green, then blue. Pure red, 0x0000FF, passes
        // all three limits, while the yellow ground, 0x00FFFF, fails on green. Pixels blended
        // between the two count only when close to red, so the check asks for more than none and
        // not for an exact number.
        red += (p & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40 && ((p >> 16) & 0xFF) < 0x40;
      }
    EXPECT_EQ(bitmap.Canvas()->Pixels(c->Bounds.left + 2, (c->Bounds.top + c->Bounds.bottom) / 2), ui::clYellow);
    EXPECT_GT(red, 0) << "the text in the handler's colour";
    EXPECT_EQ(edit->Font, ownFont);
    EXPECT_EQ(edit->TextColor, ownText);
    EXPECT_EQ(edit->BackgroundColor(), ownBackground);
    EXPECT_EQ(c->Params.Color, ownParamsColor);
  }
  EXPECT_EQ(textSeen, (std::vector<ui::TColor>{ownText, ownText})) << "each paint starts from the cell's look";
}

TEST_F(CellEvents, AnItemsCellHintHandlerGivesAHintTheTextDoesNotNeed) {
  TcxGridTableDataCellViewInfo* c = cell(2, 1);
  const ui::TPoint inside{(c->Bounds.left + c->Bounds.right) / 2, (c->Bounds.top + c->Bounds.bottom) / 2};
  String text;
  bool multiLine = false;
  ui::TRect textRect{};
  EXPECT_FALSE(c->CanShowCustomHint());
  EXPECT_FALSE(c->NeedShowHint(inside, text, multiLine, textRect)) << "a short number needs no hint";
  std::vector<int> asked;
  // The handler gives a text for record 2 alone and leaves the text untouched for the others,
  // which is how it declines a hint. It does not set the rectangle in either case.
  view->Items(1)->SetOnGetCellHint(TcxCustomGridTableItem::TGetCellHintEvent::fromClosure(
      this, [&](TcxCustomGridTableItem*, grid::TcxCustomGridRecord* ARecord, TcxGridTableDataCellViewInfo*,
                const ui::TPoint&, String& AHintText, bool& AMultiLine, ui::TRect&) {
        asked.push_back(ARecord->Index());
        if (ARecord->Index() == 2) {
          AHintText = u"record two";
          AMultiLine = true;
        }
      }));
  // Fetched again so that the checks do not rest on a pointer taken before the event was set.
  c = cell(2, 1);
  EXPECT_TRUE(c->CanShowCustomHint());
  EXPECT_TRUE(c->CanShowHint());
  EXPECT_TRUE(c->NeedShowHint(inside, text, multiLine, textRect));
  EXPECT_EQ(text, u"record two");
  EXPECT_TRUE(multiLine);
  // The rectangle was empty when passed in and the handler does not touch it, so its width must
  // have come from the cell.
  EXPECT_FALSE(textRect.right <= textRect.left) << "the rectangle of the cell's text";
  // The handler may give none.
  text = u"stale";
  EXPECT_FALSE(cell(3, 1)->NeedShowHint(
      ui::TPoint{(cell(3, 1)->Bounds.left + cell(3, 1)->Bounds.right) / 2, cell(3, 1)->Bounds.top + 2}, text,
      multiLine, textRect));
  // The old text has to be cleared before the handler is asked. Otherwise a handler that leaves it
  // alone would seem to have given the hint of the cell before.
  EXPECT_TRUE(text.empty());
  // One entry for each of the two hint queries made with the handler set. Asking whether a hint
  // can be shown did not run it.
  EXPECT_EQ(asked, (std::vector<int>{2, 3}));
}

TEST_F(CellEvents, TheFocusedRecordIsEditedWithThePropertiesAHandlerGives) {
  // The fixture owns these properties, not the test body, because an editor made from them may
  // live until the grid is taken down, after the body's locals are gone.
  buttonProperties.reset(rtl::Create<editors::TcxButtonEditProperties>(nullptr));
  std::vector<int> asked;
  view->Items(1)->SetOnGetPropertiesForEdit(TcxCustomGridTableItem::TGetPropertiesEvent::fromClosure(
      this, [&](TcxCustomGridTableItem*, grid::TcxCustomGridRecord* ARecord,
                editors::TcxCustomEditProperties*& AProperties) {
        // A missing record is noted as -1, so that the last check can tell whether the handler was
        // ever asked without one.
        asked.push_back(ARecord ? ARecord->Index() : -1);
        // For other records the properties pass through unchanged, so the item is edited with what
        // it would have used anyway.
        if (ARecord && ARecord->Index() == 3) AProperties = buttonProperties.get();
      }));
  grid::TcxGridEditingController* editing = controller()->EditingController();
  struct Case {
    int record;
    bool button;
  };
  for (const Case c : {Case{3, true}, Case{4, false}}) {
    // The query for the properties takes no record and goes by the focused one, so the focus has
    // to be in place before it. Record 3 then gives the button editor, and record 4 shows that the
    // choice does not stick to the item.
    controller()->SetFocusedRecordIndex(c.record);
    controller()->SetFocusedItemIndex(1);
    Process();
    EXPECT_EQ(view->Items(1)->GetPropertiesForEdit() == buttonProperties.get(), c.button) << c.record;
    editing->ShowEdit(view->Items(1));
    Process();
    ASSERT_NE(editing->Edit(), nullptr) << c.record;
    EXPECT_EQ(dynamic_cast<editors::TcxButtonEdit*>(editing->Edit()) != nullptr, c.button) << c.record;
    editing->HideEdit(false);
  }
  // Checked first because an empty list would also hold no -1, and the next check would then pass
  // without the handler having run.
  EXPECT_FALSE(asked.empty());
  EXPECT_EQ(std::count(asked.begin(), asked.end(), -1), 0) << "always with the focused record";
}

}  // namespace
}  // namespace grid_test
