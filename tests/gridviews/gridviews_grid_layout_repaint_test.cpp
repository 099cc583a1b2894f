// What a layout of the whole grid repaints: the view's window stays where it
// is (it is not moved away and back), the grid's own window is not painted
// while its details site stays as it was, a column's new width repaints the
// header, rows and footer from that column's left edge rightwards, a sort or
// filter repaints the view's own window once and the scroll bars only when
// their ranges change; a change of the site's place or scroll bars repaints
// it whole. Each picture is also the one a full repaint makes.
#include <functional>
#include <string>
#include <vector>

#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

// The windows' messages during one change: paints with the area each one
// painted, moves and parent changes of the windows watched.
class WindowLog {
 public:
  struct Paint {
    std::string window;
    ui::TRect area;
  };
  void watch(ui::TWinControl* AControl, const std::string& AName) {
    ui::TWndMethod previous = AControl->WindowProc();
    AControl->SetWindowProc(ui::TWndMethod::fromClosure(AControl, [this, AControl, AName, previous](ui::TMessage& m) {
      if (m.Msg == win::WM_PAINT && AControl->HandleAllocated()) {
        win::RECT r{};
        win::GetUpdateRect(AControl->Handle(), &r, false);
        paints.push_back({AName, ui::TRect{r.left, r.top, r.right, r.bottom}});
      } else if (m.Msg == win::WM_WINDOWPOSCHANGED && AName == "site") {
        ++siteMoves;
      }
      previous(m);
    }));
  }
  void clear() {
    paints.clear();
    siteMoves = 0;
  }
  int paintsOf(const std::string& AName) const {
    int count = 0;
    for (const Paint& p : paints) count += p.window == AName;
    return count;
  }
  std::vector<Paint> paints;
  int siteMoves = 0;
};

class GridLayoutRepaint : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    grid->SetBounds(0, 0, 420, 300);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    view->OptionsView()->SetGroupByBox(false);
    view->OptionsView()->SetFooter(true);
    station = addColumn("Station");
    fuel = addColumn("Fuel");
    litres = addColumn("Litres");
    station->SetWidth(110);
    fuel->SetWidth(90);
    litres->SetWidth(80);
    std::vector<std::vector<const char*>> rows;
    static const char* const stations[] = {"North", "South", "East", "West", "Harbour", "Airport", "Ring"};
    static const char* const fuels[] = {"Diesel", "Petrol", "Ethanol"};
    static const char* const litresValues[] = {"120", "80", "300", "45", "210"};
    for (int i = 0; i < 60; ++i) rows.push_back({stations[i % 7], fuels[i % 3], litresValues[i % 5]});
    fill(rows);
    view->Site()->SetFocus();
    Process();
    log.watch(grid, "grid");
    log.watch(view->Site(), "site");
    for (int i = 0; i < view->Site()->ControlCount(); ++i)
      if (auto* bar = dynamic_cast<ui::TWinControl*>(view->Site()->Controls(i)))
        log.watch(bar, bar == hBar() ? "hbar" : bar == vBar() ? "vbar" : "grip");
  }
  gridviews::TcxGridTableViewInfo* info() { return static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo()); }
  ui::TWinControl* hBar() { return view->Site()->HScrollBar()->GetControl(); }
  ui::TWinControl* vBar() { return view->Site()->VScrollBar()->GetControl(); }
  // The change, its repaints, and what they left against a full repaint.
  void change(const std::function<void()>& AChange) {
    Process();
    win::UpdateWindow(grid->Handle());
    log.clear();
    AChange();
    Process();
    shown = win::headless::Screenshot(grid->Handle());
    changed = log;
    grid->InvalidateWithChildren();
    Process();
    repainted = win::headless::Screenshot(grid->Handle());
  }
  TcxGridColumn* station = nullptr;
  TcxGridColumn* fuel = nullptr;
  TcxGridColumn* litres = nullptr;
  WindowLog log;
  // What the change did, before the full repaint.
  WindowLog changed;
  gdi::ImageBGRA shown, repainted;
};

TEST_F(GridLayoutRepaint, AColumnsNewWidthRepaintsFromItsLeftEdgeOnly) {
  struct Case {
    const char* name;
    TcxGridColumn* column;
    int delta;
  };
  const Case cases[] = {{"the middle column wider", fuel, 8},
                        {"the middle column narrower", fuel, -8},
                        {"the first column wider", station, 16},
                        {"the last column narrower", litres, -20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxGridColumn* column = c.column;
    const ui::TRect header = info()->HeaderViewInfo()->Items(column->VisibleIndex())->Bounds;
    const ui::TRect area = info()->GetScrollableAreaBoundsHorz();
    change([&] { column->ForceWidth(column->Width() + c.delta); });
    EXPECT_EQ(changed.siteMoves, 0);
    EXPECT_EQ(changed.paintsOf("grid"), 0);
    EXPECT_EQ(changed.paintsOf("vbar"), 0);
    EXPECT_EQ(changed.paintsOf("grip"), 0);
    ASSERT_EQ(changed.paintsOf("site"), 1);
    for (const WindowLog::Paint& p : changed.paints)
      if (p.window == "site") {
        // From the column's left edge to the right, the header's top to the
        // footer's bottom.
        EXPECT_EQ(p.area.left, header.left);
        EXPECT_EQ(p.area.top, area.top);
        EXPECT_EQ(p.area.right, area.right);
        EXPECT_EQ(p.area.bottom, area.bottom);
      }
    EXPECT_TRUE(shown == repainted);
  }
}

TEST_F(GridLayoutRepaint, ASortOrFilterRepaintsTheViewsWindowOnceAndMovesNothing) {
  data::TcxCustomDataController* dc = view->DataController();
  struct Case {
    const char* name;
    std::function<void()> act;
    bool vBarShown;
  };
  const Case cases[] = {
      {"sorted", [&] { litres->SetSortOrder(data::soAscending); }, true},
      {"sorted the other way", [&] { litres->SetSortOrder(data::soDescending); }, true},
      {"filtered to one station, the vertical bar gone",
       [&] {
         data::TcxDataFilterCriteria* filter = dc->Filter();
         filter->BeginUpdate();
         filter->Root()->AddItem(station, data::TcxFilterOperatorKind::foEqual, rtl::Variant(rtl::S("North")),
                                 rtl::S("North"));
         filter->SetActive(true);
         filter->EndUpdate();
       },
       false},
      {"sorted among the few rows", [&] { fuel->SetSortOrder(data::soAscending); }, false},
      {"the filter taken off, the vertical bar back", [&] { dc->Filter()->Clear(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool vBarBefore = view->Site()->VScrollBarVisible();
    change(c.act);
    ASSERT_EQ(view->Site()->VScrollBarVisible(), c.vBarShown);
    EXPECT_EQ(changed.siteMoves, 0);
    EXPECT_EQ(changed.paintsOf("grid"), 0);
    // The whole window once, the bars only as they come or go.
    EXPECT_EQ(changed.paintsOf("site"), 1);
    const ui::TRect site = view->Site()->ClientRect();
    for (const WindowLog::Paint& p : changed.paints)
      if (p.window == "site") EXPECT_TRUE(p.area == site);
    if (vBarBefore == c.vBarShown) EXPECT_LE(changed.paintsOf("vbar"), 1);
    EXPECT_TRUE(shown == repainted);
  }
}

// A layout that sizes the site repaints the grid and all of the site.
TEST_F(GridLayoutRepaint, ANewSizeRepaintsTheWholeGrid) {
  change([&] { grid->SetBounds(0, 0, 380, 260); });
  EXPECT_GE(changed.paintsOf("grid"), 1);
  EXPECT_GE(changed.paintsOf("site"), 1);
  EXPECT_TRUE(shown == repainted);
}

// The navigator under the rows: a layout repaints its buttons only where
// their state or place changed, so a new column width leaves them alone while
// the first record's First and Prior stay disabled; a move of the focus that
// enables them, or a new size that moves them, shows them as a full repaint.
TEST_F(GridLayoutRepaint, TheNavigatorRepaintsOnlyWhatChanged) {
  view->Navigator()->SetVisible(true);
  view->Navigator()->InfoPanel()->SetVisible(true);
  view->DataController()->SetFocusedRowIndex(0);
  Process();
  ASSERT_TRUE(info()->NavigatorSiteViewInfo()->GetVisible());
  for (int delta : {8, -8}) {
    SCOPED_TRACE(delta);
    const ui::TRect header = info()->HeaderViewInfo()->Items(fuel->VisibleIndex())->Bounds;
    const ui::TRect area = info()->GetScrollableAreaBoundsHorz();
    change([&] { fuel->ForceWidth(fuel->Width() + delta); });
    ASSERT_EQ(changed.paintsOf("site"), 1);
    for (const WindowLog::Paint& p : changed.paints)
      if (p.window == "site") {
        EXPECT_EQ(p.area.left, header.left);
        EXPECT_EQ(p.area.bottom, area.bottom);
      }
    EXPECT_TRUE(shown == repainted);
  }
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"the focus one row down: First and Prior enabled",
       [&] {
         rtl::Word key = win::VK_DOWN;
         view->Controller()->KeyDown(key, {});
       }},
      {"the focus back on the first row: First and Prior disabled",
       [&] {
         rtl::Word key = win::VK_HOME;
         view->Controller()->KeyDown(key, {ui::ssCtrl});
       }},
      {"the grid lower: the navigator moves up", [&] { grid->SetBounds(0, 0, 420, 240); }},
      {"a column wider after the move", [&] { fuel->ForceWidth(fuel->Width() + 12); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    change(c.act);
    EXPECT_GE(changed.paintsOf("site"), 1);
    EXPECT_TRUE(shown == repainted);
  }
}

}  // namespace
}  // namespace gridviews_test
