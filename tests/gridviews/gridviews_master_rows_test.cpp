// Master rows of a table view with two detail levels on a headless grid:
// the detail views the data controller makes for a master record, the
// active detail and its replacement rules, the focus moving into and out of
// the details, the first expanded master row on screen and offsetting.
#include <string>
#include <vector>

#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/win/constants.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxCustomGridRow;
using gridviews::TcxGridGroupRow;
using gridviews::TcxGridMasterDataRow;

// An expanded master record shows its active detail whether or not its row
// is laid out (most of these tests run without a layout); the details can
// be hidden all at once.
class DetailShowingView : public LoggedTableView {
  RTL_CLASS(DetailShowingView, LoggedTableView)

 public:
  using LoggedTableView::LoggedTableView;
  bool showDetails = true;

 protected:
  bool IsDetailVisible(grid::TcxCustomGridView* ADetail) override {
    if (!showDetails) return false;
    auto* row = dynamic_cast<TcxGridMasterDataRow*>(ViewData()->Rows(ADetail->MasterGridRecordIndex()));
    return row && row->GetExpanded() && row->DetailGridViewExists(row->ActiveDetailIndex()) &&
           row->ActiveDetailGridView() == ADetail;
  }
};

class MasterRows : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    view = grid->CreateView<DetailShowingView>();
    level->SetGridView(view);
    addColumn("name");
    addColumn("kind");
    for (int i = 0; i < 2; ++i) {
      details[i] = grid->CreateView<TcxGridTableView>();
      TcxGridColumn* column = details[i]->CreateColumn();
      column->SetCaption(rtl::S(i == 0 ? "item" : "note"));
      levels[i] = level->Add();
      levels[i]->SetGridView(details[i]);
    }
    fill({{"a", "x"}, {"b", "y"}, {"c", "x"}, {"d", "y"}});
    Process();
  }
  TcxGridMasterDataRow* master(int ARow) { return dynamic_cast<TcxGridMasterDataRow*>(view->ViewData()->Rows(ARow)); }
  // The detail view of a row's relation, with ACount records.
  TcxGridTableView* detailWith(int ARow, int ARelation, int ACount) {
    auto* detail = dynamic_cast<TcxGridTableView*>(master(ARow)->DetailGridViews(ARelation));
    if (!detail) return nullptr;
    detail->DataController()->SetRecordCount(ACount);
    for (int r = 0; r < ACount; ++r) detail->DataController()->SetValue(r, 0, rtl::Variant(rtl::S("d")));
    return detail;
  }
  grid::TcxCustomGridTableController* controller(grid::TcxCustomGridTableView* AView) { return AView->Controller(); }
  void layout() {
    Process();
    view->TableViewInfo()->Recalculate();
  }

  TcxGridTableView* details[2] = {};
  grid::TcxGridLevel* levels[2] = {};
};

TEST_F(MasterRows, DetailViewsAreMadeOnceOnDemandAndOwnedByTheMasterRecord) {
  TcxGridMasterDataRow* row = master(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->DetailGridViewCount(), 2);
  EXPECT_FALSE(row->DetailGridViewExists(0));
  EXPECT_FALSE(row->DetailGridViewExists(1));
  grid::TcxCustomGridView* made = row->DetailGridViews(1);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, details[1]) << "a clone of the level's view, not the pattern";
  EXPECT_EQ(made->ClassType(), details[1]->ClassType());
  EXPECT_EQ(made->Level(), levels[1]);
  EXPECT_EQ(made->MasterGridView(), view);
  EXPECT_EQ(made->MasterGridRecordIndex(), 1);
  EXPECT_EQ(made->DataController()->GetMasterDataController(), view->DataController());
  EXPECT_TRUE(row->DetailGridViewExists(1));
  EXPECT_FALSE(row->DetailGridViewExists(0)) << "only the asked relation is made";
  EXPECT_EQ(row->DetailGridViews(1), made);
  EXPECT_EQ(view->DataController()->GetDetailDataController(1, 1), made->DataController());
  // Another record gets a view of its own; indexes outside the relations none.
  EXPECT_NE(master(2)->DetailGridViews(1), made);
  EXPECT_EQ(row->DetailGridViews(2), nullptr);
  EXPECT_EQ(row->DetailGridViews(-1), nullptr);
  EXPECT_FALSE(row->DetailGridViewHasData(1));
  detailWith(1, 1, 2);
  EXPECT_TRUE(row->DetailGridViewHasData(1));
  EXPECT_TRUE(master(1)->GetHasChildren());
  // Freeing the master record's details frees its views.
  view->DataController()->ClearDetails();
  EXPECT_FALSE(master(1)->DetailGridViewExists(1));
}

TEST_F(MasterRows, TheDefaultActiveDetailIsTheFirstVisibleChildLevel) {
  EXPECT_EQ(view->GetDefaultActiveDetailIndex(), 0);
  levels[0]->SetVisible(false);
  EXPECT_EQ(view->GetDefaultActiveDetailIndex(), 1);
  levels[1]->SetVisible(false);
  EXPECT_EQ(view->GetDefaultActiveDetailIndex(), -1);
  EXPECT_EQ(details[0]->GetDefaultActiveDetailIndex(), -1) << "a view without children";
}

TEST_F(MasterRows, ActiveDetailReplacedOnReadingAsTheLevelsSay) {
  struct Case {
    const char* name;
    bool tabsForEmptyDetails;
    bool firstVisible;
    int stored;
    std::vector<int> withData;  // the relations whose detail has records
    int expected;
  };
  const Case cases[] = {
      {"tabs for empty details keep an empty one", true, true, 0, {}, 0},
      {"a detail with data is kept", false, true, 0, {0}, 0},
      {"an empty one gives way to the first with data", false, true, 0, {1}, 1},
      {"none with data: none", false, true, 1, {}, -1},
      {"an invisible level gives way to the default", true, false, 0, {}, 1},
      {"the second with data is kept", false, true, 1, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    level->Options()->SetTabsForEmptyDetails(c.tabsForEmptyDetails);
    levels[0]->SetVisible(c.firstVisible);
    view->DataController()->ClearDetails();
    for (int relation : c.withData) detailWith(0, relation, 1);
    view->DataController()->ChangeDetailActiveRelationIndex(0, c.stored);
    view->changeKinds.clear();
    EXPECT_EQ(master(0)->ActiveDetailIndex(), c.expected) << c.name;
    // A replacement is stored, quietly (the records keep a relation always).
    if (c.expected >= 0) { EXPECT_EQ(view->DataController()->GetDetailActiveRelationIndex(0), c.expected) << c.name; }
    EXPECT_TRUE(view->changeKinds.empty()) << c.name;
    EXPECT_EQ(master(0)->ActiveDetailIndex(), c.expected) << c.name << ": read again";
    EXPECT_EQ(master(0)->ActiveDetailLevel(), c.expected < 0 ? nullptr : levels[c.expected]) << c.name;
    grid::TcxCustomGridView* active = master(0)->ActiveDetailGridView();
    if (c.expected < 0) EXPECT_EQ(active, nullptr) << c.name;
    else EXPECT_EQ(active ? active->Level() : nullptr, levels[c.expected]) << c.name;
  }
}

TEST_F(MasterRows, SettingTheActiveDetailTellsTheGridOnlyOfARealChange) {
  std::vector<std::string> log;
  grid->SetOnActiveTabChangedEx(grid::TcxGridActiveTabChangedExEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, grid::TcxGridLevel* ALevel, int AData, bool&) {
        log.push_back((ALevel == levels[1] ? "second " : ALevel == levels[0] ? "first " : "none ") +
                      std::to_string(AData));
      }));
  std::vector<grid::TcxGridLevel*> plain;
  grid->SetOnActiveTabChanged(grid::TcxGridActiveTabChangedEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, grid::TcxGridLevel* ALevel) { plain.push_back(ALevel); }));
  TcxGridMasterDataRow* row = master(2);
  row->SetActiveDetailIndex(1);
  EXPECT_EQ(row->ActiveDetailIndex(), 1);
  row->SetActiveDetailIndex(1);
  row->SetActiveDetailIndex(5);   // names no child level
  row->SetActiveDetailIndex(-2);
  EXPECT_EQ(row->ActiveDetailIndex(), 1);
  // A level that is no child of the view's level is refused.
  row->SetActiveDetailLevel(level);
  row->SetActiveDetailLevel(nullptr);
  EXPECT_EQ(row->ActiveDetailIndex(), 1);
  row->SetActiveDetailLevel(levels[0]);
  EXPECT_EQ(row->ActiveDetailLevel(), levels[0]);
  EXPECT_EQ(log, (std::vector<std::string>{"second 2", "first 2"}));
  EXPECT_EQ(plain, (std::vector<grid::TcxGridLevel*>{levels[1], levels[0]}));
  // Other records keep theirs.
  EXPECT_EQ(master(1)->ActiveDetailIndex(), 0);
  // The handlers hold this test's locals.
  grid->SetOnActiveTabChangedEx({});
  grid->SetOnActiveTabChanged({});
}

TEST_F(MasterRows, FirstAndLastFocusableChildrenOfAnExpandedRow) {
  TcxGridMasterDataRow* row = master(0);
  EXPECT_EQ(row->GetFirstFocusableChild(), nullptr) << "collapsed";
  EXPECT_EQ(row->GetLastFocusableChild(true), nullptr) << "collapsed";
  TcxGridTableView* detail = detailWith(0, 0, 3);
  ASSERT_NE(detail, nullptr);
  master(0)->SetExpanded(true);
  row = master(0);
  ASSERT_TRUE(row->GetExpanded());
  struct Case {
    const char* name;
    bool filterRow;
    bool newItemRow;
    int records;
    // Expected: a row index of the detail, or -1 new-item row, -2 filter row, -3 none.
    int first;
    int last;
  };
  const Case cases[] = {
      {"records only", false, false, 3, 0, 2},
      {"filter row first, last record last", true, false, 3, -2, 2},
      {"new-item row first when there is no filter row", false, true, 3, -1, 2},
      {"no records: the new-item row last", true, true, 0, -2, -1},
      {"no records: the filter row last", true, false, 0, -2, -2},
      {"nothing to focus", false, false, 0, -3, -3},
  };
  auto expected = [&](int ACode) -> grid::TcxCustomGridRecord* {
    switch (ACode) {
      case -1: return detail->ViewData()->NewItemRow();
      case -2: return detail->ViewData()->FilterRow();
      case -3: return nullptr;
      default: return detail->ViewData()->Rows(ACode);
    }
  };
  for (const Case& c : cases) {
    detail->FilterRow()->SetVisible(c.filterRow);
    detail->NewItemRow()->SetVisible(c.newItemRow);
    detail->DataController()->SetRecordCount(c.records);
    row = master(0);
    grid::TcxCustomGridRecord* first = row->GetFirstFocusableChild();
    grid::TcxCustomGridRecord* last = row->GetLastFocusableChild(false);
    EXPECT_EQ(first, expected(c.first)) << c.name;
    EXPECT_EQ(last, expected(c.last)) << c.name;
    if (c.first != -3) { EXPECT_NE(first, nullptr) << c.name; }
  }
  // The active detail decides: the second detail has nothing.
  detail->FilterRow()->SetVisible(false);
  detail->NewItemRow()->SetVisible(false);
  detail->DataController()->SetRecordCount(2);
  master(0)->SetActiveDetailIndex(1);
  EXPECT_EQ(master(0)->GetFirstFocusableChild(), nullptr);
  master(0)->SetActiveDetailIndex(0);
  EXPECT_EQ(master(0)->GetFirstFocusableChild(), detail->ViewData()->Rows(0));
}

TEST_F(MasterRows, FocusGoesIntoTheDetailsAndBackOut) {
  TcxGridTableView* detail = detailWith(0, 0, 2);
  master(0)->SetExpanded(true);
  layout();
  controller(view)->SetFocusedRecordIndex(0);
  ASSERT_EQ(grid->FocusedView(), view);
  // Forward into the details: their first record.
  controller(view)->GoToNext(true);
  EXPECT_EQ(grid->FocusedView(), detail);
  EXPECT_EQ(controller(detail)->FocusedRecordIndex(), 0);
  EXPECT_EQ(controller(view)->FocusedRecordIndex(), 0);
  // Backward from the detail's first record: the master record itself.
  controller(detail)->GoToPrev(true);
  EXPECT_EQ(grid->FocusedView(), view);
  EXPECT_EQ(controller(view)->FocusedRecordIndex(), 0);
  // Backward from the next master record into the details: their last record.
  controller(view)->SetFocusedRecordIndex(1);
  controller(view)->GoToPrev(true);
  EXPECT_EQ(grid->FocusedView(), detail);
  EXPECT_EQ(controller(detail)->FocusedRecordIndex(), 1);
  // Forward out of the details' last record: the next master record.
  controller(detail)->GoToNext(true);
  EXPECT_EQ(grid->FocusedView(), view);
  EXPECT_EQ(controller(view)->FocusedRecordIndex(), 1);
  // Without going into details the master rows follow each other.
  controller(view)->SetFocusedRecordIndex(0);
  controller(view)->GoToNext(false);
  EXPECT_EQ(grid->FocusedView(), view);
  EXPECT_EQ(controller(view)->FocusedRecordIndex(), 1);
  // A detail that is not shown takes no focus: the master rows move on.
  static_cast<DetailShowingView*>(static_cast<LoggedTableView*>(view))->showDetails = false;
  controller(view)->SetFocusedRecordIndex(0);
  controller(view)->GoToNext(true);
  EXPECT_EQ(grid->FocusedView(), view);
  EXPECT_EQ(controller(view)->FocusedRecordIndex(), 1);
  controller(view)->GoToPrev(true);
  EXPECT_EQ(grid->FocusedView(), view);
  EXPECT_EQ(controller(view)->FocusedRecordIndex(), 0);
}

// The focus moved inside a detail whose master row was scrolled off screen
// (by the scroll bar, say) brings that master row back into view.
TEST_F(MasterRows, MovingADetailsFocusBringsItsMasterRowBackIntoView) {
  std::vector<std::vector<const char*>> rows(40, std::vector<const char*>{"m", "x"});
  fill(rows);
  TcxGridTableView* detail = detailWith(2, 0, 3);
  ASSERT_NE(detail, nullptr);
  master(2)->SetExpanded(true);
  layout();
  grid->SetFocus();
  controller(view)->SetFocusedRecordIndex(2);
  controller(view)->GoToNext(true);
  ASSERT_EQ(grid->FocusedView(), detail);
  ASSERT_EQ(controller(detail)->FocusedRecordIndex(), 0);
  controller(view)->SetTopRecordIndex(20);
  layout();
  ASSERT_EQ(controller(view)->TopRecordIndex(), 20);
  // The user moves down inside the detail.
  win::headless::PressKey(win::VK_DOWN);
  Process();
  EXPECT_EQ(grid->FocusedView(), detail);
  EXPECT_EQ(controller(detail)->FocusedRecordIndex(), 1);
  EXPECT_LE(controller(view)->TopRecordIndex(), 2) << "the master row is on screen again";
  layout();
  EXPECT_GT(view->TableViewInfo()->VisibleRecordCount(), 2 - controller(view)->TopRecordIndex());
}

TEST_F(MasterRows, FirstVisibleExpandedMasterRowAndMakeDetailVisible) {
  layout();
  // None expanded: the top row is expanded and taken.
  TcxGridMasterDataRow* row = view->ViewData()->GetFirstVisibleExpandedMasterRow();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Index(), 0);
  EXPECT_TRUE(row->GetExpanded());
  // An expanded row on screen is found as it is.
  master(0)->SetExpanded(false);
  master(2)->SetExpanded(true);
  layout();
  row = view->ViewData()->GetFirstVisibleExpandedMasterRow();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Index(), 2);
  EXPECT_FALSE(master(0)->GetExpanded());
  // Making the second level's detail visible: that row shows it now.
  grid::TcxCustomGridView* shown = view->ViewData()->MakeDetailVisible(levels[1]);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Level(), levels[1]);
  EXPECT_EQ(shown->MasterGridRecordIndex(), 2);
  EXPECT_EQ(master(2)->ActiveDetailIndex(), 1);
  // A level that is no child of the view is not shown.
  EXPECT_EQ(view->ViewData()->MakeDetailVisible(level), nullptr);
  EXPECT_EQ(master(2)->ActiveDetailIndex(), 1);
}

TEST_F(MasterRows, AGroupAtTheTopIsOpenedDownToItsFirstMasterRow) {
  view->Columns(1)->SetGroupIndex(0);
  layout();
  ASSERT_NE(dynamic_cast<TcxGridGroupRow*>(view->ViewData()->Rows(0)), nullptr);
  ASSERT_FALSE(view->ViewData()->Rows(0)->GetExpanded());
  TcxGridMasterDataRow* row = view->ViewData()->GetFirstVisibleExpandedMasterRow();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Index(), 1);
  EXPECT_TRUE(row->GetExpanded());
  EXPECT_TRUE(view->ViewData()->Rows(0)->GetExpanded());
  EXPECT_EQ(row->RecordIndex(), 0) << "group x holds a and c";
}

// Expanding the view data opens the groups and then every master row.
TEST_F(MasterRows, ExpandingTheViewDataOpensGroupsAndMasterRows) {
  // Details with data: each master row can expand.
  for (int r = 0; r < 4; ++r) ASSERT_NE(detailWith(r, 0, 2), nullptr);
  view->Columns(1)->SetGroupIndex(0);
  layout();
  view->ViewData()->Expand(false);
  layout();
  int groups = 0, masters = 0;
  for (int i = 0; i < view->ViewData()->RowCount(); ++i) {
    grid::TcxCustomGridRecord* row = view->ViewData()->Rows(i);
    if (dynamic_cast<TcxGridGroupRow*>(row)) {
      ++groups;
      EXPECT_TRUE(row->GetExpanded()) << i;
    } else if (TcxGridMasterDataRow* m = dynamic_cast<TcxGridMasterDataRow*>(row)) {
      ++masters;
      EXPECT_TRUE(m->GetExpanded()) << i;
    }
  }
  EXPECT_EQ(groups, 2);
  EXPECT_EQ(masters, 4);
}

TEST_F(MasterRows, NoRowsOrNoDetailsNoMasterRow) {
  view->DataController()->SetRecordCount(0);
  EXPECT_EQ(view->ViewData()->GetFirstVisibleExpandedMasterRow(), nullptr);
  EXPECT_EQ(view->ViewData()->MakeDetailVisible(levels[0]), nullptr);
  EXPECT_EQ(details[0]->ViewData()->GetFirstVisibleExpandedMasterRow(), nullptr);
}

// Offsetting the laid-out rows: allowed for a plain view whose rows scroll,
// refused for a master view and in the fixed-groups mode.
// The view paints through the record-based view's table painter, which
// allows copying the surviving rows.
class OffsetTableView : public LoggedTableView {
  RTL_CLASS(OffsetTableView, LoggedTableView)

 public:
  using LoggedTableView::LoggedTableView;

 protected:
  grid::TcxGridPainterClass GetPainterClass() override {
    return &grid::MakeGridPainter<grid::TcxCustomGridTablePainter>;
  }
};

class TableOffset : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    view = grid->CreateView<OffsetTableView>();
    level->SetGridView(view);
  }
};

TEST_F(TableOffset, CanOffsetAPlainViewButNotAMasterOrFixedGroupsView) {
  addColumn("name");
  addColumn("kind");
  std::vector<std::vector<const char*>> rows;
  for (int i = 0; i < 60; ++i) rows.push_back({i % 2 ? "odd" : "even", i % 3 ? "k" : "m"});
  fill(rows);
  auto laidOut = [&] {
    Process();
    view->TableViewInfo()->Recalculate();
  };
  laidOut();
  const int shown = view->TableViewInfo()->RecordsViewInfo()->VisibleCount();
  ASSERT_GT(shown, 2);
  EXPECT_TRUE(view->CanOffset(1, 0));
  EXPECT_TRUE(view->CanOffset(-1, 0));
  view->OptionsBehavior()->SetFixedGroups(true);
  EXPECT_TRUE(view->CanOffset(1, 0)) << "fixed groups without grouping";
  view->Columns(1)->SetGroupIndex(0);
  view->DataController()->FullExpand();
  laidOut();
  EXPECT_FALSE(view->CanOffset(1, 0)) << "fixed groups";
  view->OptionsBehavior()->SetFixedGroups(false);
  laidOut();
  EXPECT_TRUE(view->CanOffset(1, 0)) << "grouped, not fixed";
  view->Columns(1)->SetGroupIndex(-1);
  grid::TcxGridLevel* detailLevel = level->Add();
  laidOut();
  EXPECT_FALSE(view->CanOffset(1, 0)) << "master view";
  detailLevel->SetVisible(false);
  laidOut();
  EXPECT_TRUE(view->CanOffset(1, 0)) << "its only child level hidden";
}

// Grid mode: the view holds a buffer of the dataset and the dataset's
// current record is the focused one. Opening a master's details moves the
// dataset there (when the program lets it), so the record may become the
// focused one while its row expands.
class MasterRowsGridModeProvider : public data::TcxCustomDataProvider {
 public:
  using data::TcxCustomDataProvider::TcxCustomDataProvider;
  bool IsGridMode() const override { return gridMode; }
  bool gridMode = false;
};

class MasterRowsGridModeController : public grid::TcxGridDataController {
 public:
  explicit MasterRowsGridModeController(rtl::TComponent* AOwner) : grid::TcxGridDataController(AOwner, parts()) {}
  MasterRowsGridModeProvider* Mode() const { return static_cast<MasterRowsGridModeProvider*>(Provider()); }
  bool moveToExpanded = false;

 protected:
  bool DoChangeDetailExpanding(data::TcxDetailObject* ADetailObject, int ARecordIndex, bool AExpanded) override {
    // The dataset goes to the master record as its details are read (moving
    // it reads the buffer again, so the detail object is not used after).
    const bool done = grid::TcxGridDataController::DoChangeDetailExpanding(ADetailObject, ARecordIndex, AExpanded);
    if (done && AExpanded && moveToExpanded) ChangeFocusedRecordIndex(ARecordIndex);
    return done;
  }

 private:
  static data::TcxDataControllerParts parts() {
    data::TcxDataControllerParts p = data::TcxDataControllerParts::Default();
    p.DataProvider = [](data::TcxCustomDataController* c) { return std::make_unique<MasterRowsGridModeProvider>(c); };
    return p;
  }
};

class MasterRowsGridModeView : public DetailShowingView {
  RTL_CLASS(MasterRowsGridModeView, DetailShowingView)

 public:
  using DetailShowingView::DetailShowingView;
  MasterRowsGridModeController* Data() const {
    return static_cast<MasterRowsGridModeController*>(grid::TcxCustomGridView::DataController());
  }

 protected:
  grid::TcxGridDataControllerClass GetDataControllerClass() override {
    return [](grid::TcxCustomGridView* AView) -> data::TcxCustomDataController* {
      return rtl::Create<MasterRowsGridModeController>(AView);
    };
  }
};

// Toggling a collapsed master row that is not focused: in grid mode, when
// the record has become the focused one, it is selected too, so a
// multi-selecting view never shows a focused row left out of its selection.
struct MasterRowsGridModeCase {
  const char* name;
  bool gridMode, moveToExpanded, startFocused;
  bool focused, selected;
};

class MasterRowsGridMode : public GridViewsTest, public ::testing::WithParamInterface<MasterRowsGridModeCase> {};

TEST_P(MasterRowsGridMode, ToggleSelectsTheRecordThatBecameFocused) {
  const MasterRowsGridModeCase& c = GetParam();
  auto* master = grid->CreateView<MasterRowsGridModeView>();
  level->SetGridView(master);
  master->OptionsSelection()->SetMultiSelect(true);
  master->CreateColumn()->SetCaption(rtl::S("name"));
  auto* detail = grid->CreateView<TcxGridTableView>();
  detail->CreateColumn()->SetCaption(rtl::S("item"));
  level->Add()->SetGridView(detail);
  data::TcxCustomDataController* dc = master->DataController();
  dc->SetRecordCount(3);
  for (int r = 0; r < 3; ++r) dc->SetValue(r, 0, rtl::Variant(rtl::S(std::string(1, char('a' + r)))));
  Process();
  dc->ChangeFocusedRecordIndex(c.startFocused ? 2 : 0);
  master->Controller()->SelectFocusedRecord();
  master->Data()->Mode()->gridMode = c.gridMode;
  master->Data()->moveToExpanded = c.moveToExpanded;
  auto* row = dynamic_cast<TcxGridMasterDataRow*>(master->ViewData()->Rows(2));
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->GetExpanded());
  row->ToggleExpanded();
  Process();
  // A grid-mode buffer is read again after the change (this one holds no
  // dataset to keep the expansion); the in-memory controller keeps it.
  if (!c.gridMode) { EXPECT_TRUE(dc->GetDetailExpanding(2)); }
  EXPECT_EQ(dc->GetFocusedRecordIndex() == 2, c.focused);
  EXPECT_EQ(dc->IsRowSelected(2), c.selected) << "rows are the records here";
}

const MasterRowsGridModeCase kMasterRowsGridModeCases[] = {
    {"GridModeDatasetMovedThere", true, true, false, true, true},
    {"GridModeDatasetStayed", true, false, false, false, false},
    {"NotGridModePlainToggle", false, true, false, true, false},
    {"GridModeAlreadyFocusedPlainToggle", true, true, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MasterRowsGridMode, ::testing::ValuesIn(kMasterRowsGridModeCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

}  // namespace
}  // namespace gridviews_test
