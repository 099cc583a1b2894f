// What the table's rows and controller answer about scrolling and heights:
// the top index with group rows fixed on top, the room left below a row,
// and when cells measure their own height.
#include <string>
#include <vector>

#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridRowsViewInfo;
using gridviews::TcxGridTableController;
using gridviews::TcxGridTableViewInfo;

// Three stations of 20 deliveries each, grouped by station.
class RowsAnswers : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    addColumn("Station");
    addColumn("Litres");
    std::vector<std::vector<const char*>> rows;
    static const char* const stations[] = {"Norte", "Sul", "Leste"};
    static const char* const litres[] = {"10", "20", "30", "40"};
    for (int i = 0; i < 60; ++i) rows.push_back({stations[i / 20], litres[i % 4]});
    fill(rows);
    Process();
  }
  TcxGridTableViewInfo* info() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridRowsViewInfo* rows() { return info()->RecordsViewInfo(); }
  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view->Controller()); }
  void layout() {
    Process();
    info()->Recalculate();
  }
  void groupByStation() {
    view->Columns(0)->SetGroupIndex(0);
    view->DataController()->FullExpand();
    layout();
  }
};

TEST_F(RowsAnswers, WithFixedGroupsTheTopAnswersTheGroupRowOverTheTopRow) {
  groupByStation();
  // Rows: 0 "Norte", 1..20 its deliveries, 21 "Sul", 22..41, 42 "Leste", 43..62.
  ASSERT_EQ(view->ViewData()->RecordCount(), 63);
  struct Case {
    bool fixed;
    int internalTop;
    int top;
  };
  const Case cases[] = {{false, 5, 5}, {true, 5, 0}, {true, 21, 21}, {true, 30, 21}, {true, 0, 0}};
  for (const Case& c : cases) {
    view->OptionsBehavior()->SetFixedGroups(c.fixed);
    controller()->SetInternalTopRecordIndex(c.internalTop);
    layout();
    const std::string name = std::string(c.fixed ? "fixed" : "scrolling") + " from " + std::to_string(c.internalTop);
    EXPECT_EQ(controller()->InternalTopRecordIndex(), c.internalTop) << name;
    EXPECT_EQ(controller()->TopRecordIndex(), c.top) << name;
    // On screen: the row the top answers (the group row fixed over the top
    // row), then the rows after the top row, one after the other.
    std::vector<int> shown;
    for (int i = 0; i < rows()->Count(); ++i)
      if (rows()->Items(i) && rows()->Items(i)->GridRecord()) shown.push_back(rows()->Items(i)->GridRecord()->Index());
    ASSERT_GT(shown.size(), 3u) << name;
    EXPECT_EQ(shown[0], c.top) << name;
    for (size_t i = 1; i < shown.size(); ++i)
      EXPECT_EQ(shown[i], c.internalTop + static_cast<int>(i)) << name << ", row " << i;
  }
  // Scrolling still moves the row under the fixed group one by one.
  view->OptionsBehavior()->SetFixedGroups(true);
  controller()->SetInternalTopRecordIndex(5);
  layout();
  controller()->ScrollData(lookandfeel::TcxDirection::dirDown);
  EXPECT_EQ(controller()->InternalTopRecordIndex(), 6);
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
  EXPECT_TRUE(controller()->CanScrollData(lookandfeel::TcxDirection::dirUp));
  controller()->ScrollData(lookandfeel::TcxDirection::dirUp);
  EXPECT_EQ(controller()->InternalTopRecordIndex(), 5);
}

// The check a stored top that is no longer valid goes through.
struct TopCheckAccess : TcxGridTableController {
  using TcxGridTableController::CheckInternalTopRecordIndex;
};

TEST_F(RowsAnswers, AStoredTopThatNoLongerExistsKeepsToTheEndOnlyWithFixedGroups) {
  groupByStation();
  view->DataController()->FullCollapse();
  layout();
  ASSERT_EQ(view->ViewData()->RecordCount(), 3);
  auto check = &TopCheckAccess::CheckInternalTopRecordIndex;
  for (bool fixed : {false, true}) {
    view->OptionsBehavior()->SetFixedGroups(fixed);
    layout();
    // Three group rows fit: the plain check brings any top back to the first.
    EXPECT_EQ((controller()->*check)(40), fixed ? 2 : 0) << (fixed ? "fixed" : "scrolling");
  }
  view->DataController()->SetRecordCount(0);
  layout();
  EXPECT_EQ((controller()->*check)(3), view->IsFixedGroupsMode() ? -1 : 0);
}

TEST_F(RowsAnswers, TheRestHeightIsTheRoomBelowATop) {
  layout();
  const ui::TRect content = rows()->ContentBounds();
  for (int top : {content.top, content.top + 37, content.bottom - 1, content.bottom})
    EXPECT_EQ(rows()->GetRestHeight(top), content.bottom - top) << "from " << top;
}

TEST_F(RowsAnswers, CellsMeasureTheirHeightOnlyWhereTheRowsHaveNoneOfTheirOwn) {
  struct Case {
    const char* name;
    bool autoHeight;
    int rowHeight;
    bool handler;
    bool measured;
  };
  const Case cases[] = {
      {"plain", false, 0, false, false},
      {"auto height", true, 0, false, true},
      {"auto height under a row height", true, 40, false, false},
      {"a handler alone", false, 0, true, true},
      {"a handler under a row height", true, 40, true, true},
      {"a row height alone", false, 40, false, false},
  };
  for (const Case& c : cases) {
    view->OptionsView()->SetCellAutoHeight(c.autoHeight);
    view->OptionsView()->SetDataRowHeight(c.rowHeight);
    if (c.handler)
      view->SetOnGetCellHeight(grid::TcxCustomGridTableView::TGetCellHeightEvent::fromClosure(
          &c, [](grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord*, grid::TcxCustomGridTableItem*,
             grid::TcxGridTableDataCellViewInfo*, int&) {}));
    else
      view->SetOnGetCellHeight({});
    layout();
    EXPECT_EQ(rows()->GetAutoDataCellHeight(), c.measured) << c.name;
  }
  view->SetOnGetCellHeight({});
}

}  // namespace
}  // namespace gridviews_test
