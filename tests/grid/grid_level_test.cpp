// The level tree: the active level, moving and hiding levels, master and
// detail levels over two related data controllers with one clone per
// expanded master row, and keeping clones in step with their pattern.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using grid::TcxGrid;
using grid::TcxGridLevel;

TEST_F(GridTest, ANewGridHasARootLevelAndNothingElse) {
  TcxGrid* g = PlaceGrid();
  // The defaults are read from a second grid created without an owner, since PlaceGrid gives the
  // first one a place and a size. Owned frees it at the end of the test.
  Owned<TcxGrid> fresh(rtl::Create<TcxGrid>(nullptr));
  EXPECT_EQ(fresh->Width(), 200);
  EXPECT_EQ(fresh->Height(), 250);
  EXPECT_EQ(fresh->Levels()->Count(), 0);
  EXPECT_EQ(fresh->ViewCount(), 0);
  EXPECT_EQ(fresh->ActiveLevel(), nullptr);
  EXPECT_EQ(fresh->FocusedView(), nullptr);
  EXPECT_EQ(fresh->ActiveView(), nullptr);
  EXPECT_EQ(fresh->Levels()->Options()->DetailFrameWidth(), 0);
  EXPECT_EQ(fresh->DragOpeningWaitTime(), 800);
  // A negative waiting time is stored as 0 and not refused.
  fresh->SetDragOpeningWaitTime(-5);
  EXPECT_EQ(fresh->DragOpeningWaitTime(), 0);
  // A grid without visible levels answers every point with the none hit test.
  for (const ui::TPoint p : {ui::TPoint{0, 0}, ui::TPoint{150, 100}, ui::TPoint{-3, 500}}) {
    grid::TcxCustomGridHitTest* h = g->ViewInfo()->GetHitTest(p.x, p.y);
    // Compares the exact class, so a hit test derived from the none one would fail here. The
    // points include one outside the grid, which must get an answer as well.
    EXPECT_EQ(h->ClassType(), &grid::TcxGridNoneHitTest::classInfo());
    EXPECT_EQ(h->HitTestCode(), grid::htNone);
  }
}

// One sequence on three levels in which each step starts from the state the last one left, so a
// step cannot be moved or dropped alone.
TEST_F(GridTest, TheFirstVisibleTopLevelIsActiveAndHidingMovesIt) {
  TcxGrid* g = PlaceGrid();
  TestGridView* a = AddTopView(g);
  TestGridView* b = AddTopView(g);
  TestGridView* c = AddTopView(g);
  TcxGridLevel *la = a->Level(), *lb = b->Level(), *lc = c->Level();
  EXPECT_EQ(g->ActiveLevel(), la);  // the first added stays active
  EXPECT_EQ(g->ActiveView(), a);
  lb->SetVisible(false);
  g->SetActiveLevel(lb);  // an invisible level is refused
  EXPECT_EQ(g->ActiveLevel(), la);
  la->SetVisible(false);  // hiding the active one activates the first visible one left
  EXPECT_EQ(g->ActiveLevel(), lc);
  // Now all three levels are hidden, which leaves the grid with no active level at all.
  lc->SetVisible(false);
  EXPECT_EQ(g->ActiveLevel(), nullptr);
  lb->SetVisible(true);  // a shown level becomes active when none is
  EXPECT_EQ(g->ActiveLevel(), lb);
  la->SetVisible(true);
  g->SetActiveLevel(nullptr);  // nil: the first visible top level
  EXPECT_EQ(g->ActiveLevel(), la);
  // Index beyond the last moves to the last.
  la->SetIndex(99);
  EXPECT_EQ(la->Index(), 2);
  EXPECT_EQ(g->Levels()->Items(2), la);
  // A view moved to another level leaves the first.
  lb->SetGridView(a);
  // A view belongs to one level at a time: giving it to lb also clears the link from la.
  EXPECT_EQ(la->GridView(), nullptr);
  EXPECT_EQ(a->Level(), lb);
}

TEST_F(GridTest, LevelCaptionsLoseTheirAcceleratorMark) {
  TcxGrid* g = PlaceGrid();
  TcxGridLevel* level = g->Levels()->Add();
  // With support on, a single mark disappears and a doubled one becomes one ampersand, so R&&D
  // shows as R&D. With support off the caption is shown as it was typed.
  struct Case {
    const char* caption;
    bool support;
    const char* shown;
  };
  for (const Case c : {Case{"&Orders", true, "Orders"}, Case{"R&&D", true, "R&D"}, Case{"&Orders", false, "&Orders"}}) {
    grid::cxGridTabAccelSupport = c.support;
    level->SetCaption(rtl::S(c.caption));
    EXPECT_EQ(level->DisplayCaption(), rtl::S(c.shown)) << c.caption;
  }
  // The switch is global and the last case turned it off, so it is turned on again for whatever
  // runs next.
  grid::cxGridTabAccelSupport = true;
  // Out-of-range values are corrected and not refused: a negative height limit becomes 0, and any
  // image index below -1, such as -7, becomes -1.
  level->SetMaxDetailHeight(-4);
  EXPECT_EQ(level->MaxDetailHeight(), 0);
  level->SetMaxDetailHeight(150);
  // CheckHeight changes its argument in place: 400 is over the limit of 150 and is cut down to it.
  int h = 400;
  level->CheckHeight(h);
  EXPECT_EQ(h, 150);
  level->SetImageIndex(-7);
  EXPECT_EQ(level->ImageIndex(), -1);
}

TEST_F(GridTest, AViewThatCannotBeAMasterIsRefusedWithTheErrorBox) {
  TcxGrid* g = PlaceGrid();
  TestGridView* top = AddTopView(g);
  top->usedAsMaster = false;
  // The refusal comes as a message box followed by an abort exception. The count checked next
  // shows that no half-made level stays behind under the parent.
  EXPECT_THROW(top->Level()->Add(), rtl::EAbort);
  EXPECT_EQ(top->Level()->Count(), 0);
  auto boxes = win::headless::TakeShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Error");
  EXPECT_EQ(boxes[0].text, u"TestGridView does not support master-detail relationships!");
}

// A master level with five records and a detail level below it.
class MasterDetail : public GridTest {
 protected:
  // Builds master and detail in the order they depend on: the master level first, then a level
  // below it, then the pattern view given to that level. The pattern is created by the grid, so it
  // is one of the grid's listed views, unlike the clones made from it later.
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, 400, 300);
    master = AddTopView(g, 5);
    detailLevel = master->Level()->Add();
    pattern = g->CreateView<TestGridView>();
    // The pattern gets its data item before it is joined to the level, so a clone made later has
    // one to take over.
    pattern->Data()->addItem();
    detailLevel->SetGridView(pattern);
    Process();
  }
  // Expands the master records and asks for their details, as the view does.
  std::vector<TestGridView*> expand(std::initializer_list<int> records) {
    std::vector<TestGridView*> clones;
    for (int r : records) {
      // The row is expanded first, then the request for its detail controller in relation 0 makes
      // the clone, or returns the one already there.
      master->Data()->ChangeDetailExpanding(r, true);
      data::TcxCustomDataController* dc = master->Data()->GetDetailDataController(r, 0);
      // The view is reached as the owner of its data controller. A record without details adds a
      // null entry, so the result stays in step with the records asked for.
      clones.push_back(dc ? static_cast<TestGridView*>(dc->Owner()) : nullptr);
    }
    return clones;
  }
  TcxGrid* g = nullptr;
  TestGridView* master = nullptr;
  TestGridView* pattern = nullptr;
  TcxGridLevel* detailLevel = nullptr;
};

TEST_F(MasterDetail, EachExpandedMasterRowGetsOneCloneOfThePattern) {
  EXPECT_TRUE(pattern->IsPattern());
  EXPECT_EQ(detailLevel->DataRelation()->DetailDataController(), pattern->DataController());
  // Set before any clone exists, so the 7 found in the clones below was taken over when they were
  // made and not sent to them afterwards.
  pattern->SetSetting(7);
  const std::vector<TestGridView*> clones = expand({0, 3});
  ASSERT_EQ(pattern->CloneCount(), 2);
  for (TestGridView* clone : clones) {
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->PatternGridView(), pattern);
    EXPECT_EQ(clone->Level(), detailLevel);
    EXPECT_EQ(clone->Setting(), 7);  // the pattern's settings
    EXPECT_TRUE(clone->IsDetail());
    EXPECT_FALSE(clone->IsPattern());
    EXPECT_EQ(clone->MasterGridView(), master);
    EXPECT_TRUE(clone->IsTransient());
  }
  // Each clone remembers the master record it was made for, which is not its position in the list:
  // the second clone belongs to record 3.
  EXPECT_EQ(clones[0]->MasterRecordIndex(), 0);
  EXPECT_EQ(clones[1]->MasterRecordIndex(), 3);
  EXPECT_EQ(g->ViewCount(), 2);  // clones are not listed
  // Asking again gives the same clone.
  EXPECT_EQ(master->Data()->GetDetailDataController(3, 0), clones[1]->DataController());
  EXPECT_EQ(pattern->CloneCount(), 2);
  // A clone that goes leaves its pattern's list.
  master->Data()->ClearDetailLinkObject(0, -1);
  EXPECT_EQ(pattern->CloneCount(), 1);
  // The list closes up when a clone goes, so the clone that was second is now at index 0. Indexes
  // into Clones are not lasting handles.
  EXPECT_EQ(pattern->Clones(0), clones[1]);
}

TEST_F(MasterDetail, AnInvisibleDetailLevelMakesNoClone) {
  detailLevel->SetVisible(false);
  // Null is an ordinary answer here, so a caller has to expect it.
  EXPECT_EQ(detailLevel->CreateLinkObject(detailLevel->DataRelation(), 1), nullptr);
  detailLevel->SetVisible(true);
  TcxCustomGridView* made = detailLevel->CreateLinkObject(detailLevel->DataRelation(), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(pattern->CloneCount(), 1);
  // This clone was made by a direct call and belongs to the test, which must delete it. Its
  // destructor takes it off the pattern's list.
  delete made;
  EXPECT_EQ(pattern->CloneCount(), 0);
}

TEST_F(MasterDetail, AClonesChangeReachesThePatternAndTheOtherClonesOnce) {
  // With postponing off, a change is passed on at once.
  pattern->OptionsBehavior()->SetPostponedSynchronization(false);
  master->shownDetails = {0, 1, 2};
  const std::vector<TestGridView*> clones = expand({0, 1, 2});
  // Making the clones may already have counted as assigning, so the counters start again from 0
  // just before the change under test.
  for (TestGridView* v : clones) v->assigns = 0;
  pattern->assigns = 0;
  // The change goes from clone 1 up to the pattern and from there down to clones 0 and 2, one
  // assignment each. Without a guard it would come back to clone 1 and go round again.
  clones[1]->SetSetting(42);
  EXPECT_EQ(pattern->Setting(), 42);
  EXPECT_EQ(pattern->assigns, 1);
  EXPECT_EQ(clones[0]->Setting(), 42);
  EXPECT_EQ(clones[2]->Setting(), 42);
  EXPECT_EQ(clones[0]->assigns, 1);
  EXPECT_EQ(clones[2]->assigns, 1);
  EXPECT_EQ(clones[1]->assigns, 0);  // not the origin again
  // Synchronization is the pattern's: a clone neither changes nor hides it.
  clones[0]->SetSynchronization(false);
  EXPECT_TRUE(clones[0]->GetSynchronization());
  pattern->SetSynchronization(false);
  EXPECT_FALSE(clones[0]->GetSynchronization());
  // With synchronization off, the pattern's 5 stays with the pattern and the clones keep the 42
  // they had.
  pattern->SetSetting(5);
  EXPECT_EQ(clones[0]->Setting(), 42);
}

TEST_F(MasterDetail, AHiddenCloneCatchesUpWhenShown) {
  // Only the detail of record 0 is shown. The clone for record 1 exists but is not visible, which
  // is what makes its update wait.
  master->shownDetails = {0};
  const std::vector<TestGridView*> clones = expand({0, 1});
  ASSERT_TRUE(pattern->OptionsBehavior()->PostponedSynchronization());
  ASSERT_TRUE(clones[0]->Visible());
  ASSERT_FALSE(clones[1]->Visible());
  pattern->SetSetting(9);
  EXPECT_EQ(clones[0]->Setting(), 9);
  // The hidden clone keeps its old value and is only marked as owing an update, so its settings
  // must not be relied on while that mark is set.
  EXPECT_EQ(clones[1]->Setting(), 0);
  EXPECT_TRUE(clones[1]->SynchronizationAssignNeeded());
  // Shown: the details site settles what is owed before it lays the clone out.
  master->shownDetails = {0, 1};
  clones[1]->CheckSynchronizationAssignNeeded();
  EXPECT_EQ(clones[1]->Setting(), 9);
  EXPECT_FALSE(clones[1]->SynchronizationAssignNeeded());
}

TEST_F(MasterDetail, FocusingADetailCloneKeepsTheActiveLevel) {
  // The detail has to be listed as shown, or the clone could not take the focus.
  master->shownDetails = {2};
  TestGridView* clone = expand({2})[0];
  ASSERT_TRUE(clone->CanFocus());
  g->SetFocusedView(clone);
  EXPECT_EQ(g->FocusedView(), clone);
  // The active level is a top level. Focus inside a detail therefore leaves it at the master's
  // level and does not move it to the clone's.
  EXPECT_EQ(g->ActiveLevel(), master->Level());
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(MasterDetail, AGridLayoutAbsorbsADetailsLayoutAndItsRepaint) {
  master->shownDetails = {0};
  TestGridView* clone = expand({0})[0];
  std::vector<TcxCustomGridView*> layouts;
  // Records the view named by each layout event; null stands for the whole grid.
  g->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, TcxCustomGridView* v) { layouts.push_back(v); }));
  // Requests made up to EndUpdate are gathered and merged. Three requests on two views come out as
  // a single layout of the master.
  g->BeginUpdate();
  clone->LayoutChanged(true);
  clone->ViewChanged();
  master->LayoutChanged(true);  // a master's layout covers its detail's too
  g->EndUpdate();
  EXPECT_EQ(layouts, (std::vector<TcxCustomGridView*>{master}));
  layouts.clear();
  g->BeginUpdate();
  clone->LayoutChanged(true);
  clone->ViewChanged();
  // The grid's own request covers those of the clone in the same way, so the only entry is the
  // null one.
  g->LayoutChanged();
  g->EndUpdate();
  EXPECT_EQ(layouts, (std::vector<TcxCustomGridView*>{nullptr}));
}

TEST_F(GridTest, ARootViewsDataChangeRelaysTheGridOnlyWhenTabsHideEmptyDetails) {
  grid::TcxGrid* g = PlaceGrid();
  TestGridView* view = AddTopView(g, 2);
  Process();
  std::vector<TcxCustomGridView*> layouts;
  g->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, TcxCustomGridView* v) { layouts.push_back(v); }));
  struct Case {
    grid::TcxGridDetailTabsPosition tabs;
    bool tabsForEmpty;
    bool relayout;
  };
  // Raised on each pass, so every write stores a new value; writing the same one again might not
  // count as a change.
  int value = 0;
  for (const Case c : {Case{grid::TcxGridDetailTabsPosition::dtpNone, false, false},
                       Case{grid::TcxGridDetailTabsPosition::dtpTop, true, false},
                       Case{grid::TcxGridDetailTabsPosition::dtpTop, false, true},
                       Case{grid::TcxGridDetailTabsPosition::dtpLeft, false, true}}) {
    g->RootLevelOptions()->SetDetailTabsPosition(c.tabs);
    g->RootLevelOptions()->SetTabsForEmptyDetails(c.tabsForEmpty);
    // Changing the options lays the grid out too. That is let through and cleared first, so only
    // the effect of the data change is left to be seen.
    Process();
    layouts.clear();
    view->Data()->SetValue(0, 0, rtl::Variant(++value));
    Process();
    // True only for exactly one layout of the whole grid. Where no relayout is expected, a layout
    // of the view alone is still allowed.
    EXPECT_EQ(layouts == std::vector<TcxCustomGridView*>{nullptr}, c.relayout)
        << static_cast<int>(c.tabs) << " " << c.tabsForEmpty;
  }
}

TEST_F(GridTest, RenamingTheGridRenamesTheViewsAndLevelsNamedAfterIt) {
  grid::TcxGrid* g = PlaceGrid();
  g->SetName(u"Grid1");
  struct Case {
    const char* name;
    bool sameOwner;
    const char* after;
  };
  const Case cases[] = {
      {"Grid1DBBandedTableView1", true, "MainDBBandedTableView1"},
      {"grid1Table", true, "MainTable"},  // the prefix compares without case
      {"OtherView", true, "OtherView"},
      {"Grid1Foreign", false, "Grid1Foreign"},  // another owner's view
  };
  Owned<rtl::TComponent> otherOwner(rtl::Create<rtl::TComponent>(nullptr));
  std::vector<TestGridView*> views;
  for (const Case& c : cases) {
    // A view made by the grid is attached to it already. One created under another owner has to be
    // added by hand, and it shows that the owner counts as well as the prefix.
    TestGridView* v = c.sameOwner ? g->CreateView<TestGridView>() : rtl::Create<TestGridView>(otherOwner.get());
    if (!c.sameOwner) g->AddChildComponent(v);
    v->SetName(rtl::S(c.name));
    views.push_back(v);
  }
  TcxGridLevel* level = g->Levels()->Add();
  level->SetName(u"Grid1Level1");
  // The second level sits below the first, so the renaming has to go down the whole tree and not
  // stop at the top levels.
  TcxGridLevel* child = level->Add();
  child->SetName(u"Grid1Level2");
  // Only the leading Grid1 is replaced and the rest is kept: Grid1Level2 becomes MainLevel2.
  g->SetName(u"Main");
  for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i]->Name(), rtl::S(cases[i].after)) << cases[i].name;
  EXPECT_EQ(level->Name(), u"MainLevel1");
  EXPECT_EQ(child->Name(), u"MainLevel2");
  views.back()->Free();  // the other owner's view leaves the grid before its owner goes
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(GridTest, TheGridStreamsItsViewsThenItsLevelsAndTakesGesturesForItsSites) {
  grid::TcxGrid* g = PlaceGrid();
  TestGridView* a = AddTopView(g, 1);
  TestGridView* b = AddTopView(g, 1);
  TcxGridLevel* detail = a->Level()->Add();
  std::vector<rtl::TComponent*> children;
  g->GetChildren(rtl::TGetChildProc::fromClosure(this, [&](rtl::TComponent* c) { children.push_back(c); }), form());
  // The grid hands out only its top levels, after the views. The detail level is missing here
  // because its parent level hands it out, as the next check shows; listing it twice would stream
  // it twice.
  EXPECT_EQ(children, (std::vector<rtl::TComponent*>{a, b, a->Level(), b->Level()}));
  children.clear();
  a->Level()->GetChildren(rtl::TGetChildProc::fromClosure(this, [&](rtl::TComponent* c) { children.push_back(c); }),
                          form());
  EXPECT_EQ(children, (std::vector<rtl::TComponent*>{detail}));
  // A level's stream position counts the views before it.
  g->SetChildOrder(b->Level(), g->ViewCount() + 0);
  // With two views, stream position 2 is the first place after them and so level index 0, which
  // puts b's level ahead of a's.
  EXPECT_EQ(b->Level()->Index(), 0);
  EXPECT_TRUE(a->HasParent());
  EXPECT_EQ(a->GetParentComponent(), g);
  // Gestures: over the active view's site the site is the client.
  g->SetActiveLevel(b->Level());
  Process();
  // The gesture client is looked up by screen position, so a point inside the site is converted
  // first.
  const ui::TPoint p = b->Site()->ClientToScreen(ui::TPoint{10, 10});
  EXPECT_EQ(g->GetGestureClient(p), static_cast<core::IdxGestureClient*>(b->Site()));
  // The same window handle gets opposite answers: the grid accepts it as a target on behalf of its
  // site, while the site itself declines.
  EXPECT_TRUE(g->IsGestureTarget(b->Site()->Handle()));
  EXPECT_FALSE(b->Site()->IsGestureTarget(b->Site()->Handle()));
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(GridTest, ImageListsOfTheGridAndOfAViewLayThemOutWhenTheyChangeAndAreForgottenWhenFreed) {
  grid::TcxGrid* g = PlaceGrid();
  TestGridView* view = AddTopView(g, 1);
  Process();
  std::vector<TcxCustomGridView*> layouts;
  g->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, TcxCustomGridView* v) { layouts.push_back(v); }));
  // Both lists are owned by the form and not by the grid or the view, which only refer to them and
  // must let go when they are freed.
  auto* gridImages = rtl::Create<ui::TCustomImageList>(form());
  g->SetImages(gridImages);
  EXPECT_EQ(view->Images(), gridImages);  // the grid's, while the view has none
  layouts.clear();
  gridImages->SetSize(20, 20);
  // A change in the grid's list lays out the whole grid, shown by the null entry. A change in a
  // view's own list, tested below, lays out that view alone.
  EXPECT_EQ(layouts, (std::vector<TcxCustomGridView*>{nullptr}));
  auto* viewImages = rtl::Create<ui::TCustomImageList>(form());
  view->SetImages(viewImages);
  EXPECT_EQ(view->Images(), viewImages);
  layouts.clear();
  viewImages->SetSize(24, 24);
  EXPECT_EQ(layouts, (std::vector<TcxCustomGridView*>{view}));
  // Freed before the grid's list, so the view is seen falling back to the grid's images first and
  // to none only after those are gone as well.
  viewImages->Free();
  EXPECT_EQ(view->Images(), gridImages);
  gridImages->Free();
  EXPECT_EQ(g->Images(), nullptr);
  EXPECT_EQ(view->Images(), nullptr);
}

TEST_F(GridTest, HidingTheFocusedViewsLevelMovesTheFocusToTheActiveView) {
  grid::TcxGrid* g = PlaceGrid();
  TestGridView* a = AddTopView(g, 1);
  TestGridView* b = AddTopView(g, 1);
  // Focusing a view of another top level also makes that level active, which the next line
  // confirms before it is hidden.
  g->SetFocusedView(b);
  ASSERT_EQ(g->ActiveLevel(), b->Level());
  b->Level()->SetVisible(false);
  EXPECT_EQ(g->ActiveLevel(), a->Level());
  EXPECT_EQ(g->FocusedView(), a);
  EXPECT_FALSE(b->CanFocus());
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(MasterDetail, ADetailsDataChangeIsToldToItsMasterUnlessTheMasterIsLocked) {
  master->shownDetails = {1};
  TestGridView* clone = expand({1})[0];
  // The master is told once, and is given the clone whose data changed.
  clone->Data()->SetRecordCount(2);
  EXPECT_EQ(master->detailsChanged, (std::vector<TcxCustomGridView*>{clone}));
  master->detailsChanged.clear();
  master->BeginUpdate();
  // Goes from 2 records to 4, so this is a real change. It is dropped while the master is locked
  // and is not delivered late by EndUpdate, which is why the list is checked after that call.
  clone->Data()->SetRecordCount(4);
  master->EndUpdate();
  EXPECT_TRUE(master->detailsChanged.empty());
  // The pattern shows no data: it tells nobody.
  pattern->Data()->SetRecordCount(3);
  EXPECT_TRUE(master->detailsChanged.empty());
  // A hard invalidation of the pattern lays out its clones.
  std::vector<TcxCustomGridView*> layouts;
  g->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, TcxCustomGridView* v) { layouts.push_back(v); }));
  // Gives the clone a calculated area first. The list is then cleared, so that anything this
  // reported is not taken for the effect of the invalidation.
  clone->ViewInfo()->MainCalculate(ui::TRect{0, 0, 100, 40});
  layouts.clear();
  pattern->Invalidate(true);
  EXPECT_EQ(layouts, (std::vector<TcxCustomGridView*>{clone}));
  layouts.clear();
  g->Invalidate(true);
  Process();
  // Only the first entry is fixed; layouts of single views may follow it.
  EXPECT_EQ(layouts.front(), nullptr);  // the whole grid first
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(MasterDetail, ClickingTheMastersScrollBarLeavesTheFocusInTheGrid) {
  master->shownDetails = {0};
  TestGridView* clone = expand({0})[0];
  master->Log()->verticalBar = true;
  master->Site()->UpdateScrollBars();
  ASSERT_TRUE(master->Site()->VScrollBarVisible());
  // Puts the clone in the area from 10,10 to 110,60, so the later click at 200,150 on the master's
  // site falls outside it.
  clone->ViewInfo()->MainCalculate(ui::TRect{10, 10, 110, 60});
  Process();
  clone->Site()->SetFocus();
  Process();
  ASSERT_TRUE(clone->Site()->Focused());
  ASSERT_TRUE(g->IsFocused());
  const ui::TRect bar = master->Site()->VScrollBar()->GetBoundsRect();
  // Aims at the middle of the bar's width and 30 pixels below its top, then converts to the screen
  // coordinates the simulated mouse uses.
  const ui::TPoint p = master->Site()->ClientToScreen(ui::TPoint{(bar.left + bar.right) / 2, bar.top + 30});
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  // The bar belongs to the master's site, yet using it must not pull the focus out of the detail
  // that the user is in.
  EXPECT_TRUE(clone->Site()->Focused());
  EXPECT_EQ(g->FocusedView(), clone);
  // A click on the master's content does move the focus there.
  const ui::TPoint q = master->Site()->ClientToScreen(ui::TPoint{200, 150});
  win::headless::MouseMove(q.x, q.y);
  win::headless::MouseDown(win::MouseButton::Left, q.x, q.y);
  win::headless::MouseUp(win::MouseButton::Left, q.x, q.y);
  Process();
  EXPECT_TRUE(master->Site()->Focused());
  EXPECT_EQ(g->FocusedView(), master);
}

TEST_F(GridTest, ChangingTheActiveLevelIsReported) {
  grid::TcxGrid* g = PlaceGrid();
  std::vector<TcxGridLevel*> seen;
  // Attached before any view is added, so that the activation of the very first level is recorded
  // too.
  g->SetOnActiveTabChanged(grid::TcxGridActiveTabChangedEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, TcxGridLevel* level) { seen.push_back(level); }));
  TestGridView* a = AddTopView(g);
  TestGridView* b = AddTopView(g);
  g->SetActiveLevel(b->Level());
  g->SetActiveLevel(b->Level());  // unchanged: not reported
  b->Level()->SetActive(false);   // back to the first available one
  // Three changes for five steps: adding a reports its level, adding b reports nothing, the first
  // SetActiveLevel reports b's, the repeat is silent, and deactivating b goes back to a's.
  EXPECT_EQ(seen, (std::vector<TcxGridLevel*>{a->Level(), b->Level(), a->Level()}));
  // A detail level cannot be made active.
  TcxGridLevel* detail = a->Level()->Add();
  // The request is ignored without an error, and the active level stays where it was.
  detail->SetActive(true);
  EXPECT_EQ(g->ActiveLevel(), a->Level());
  g->SetOnActiveTabChanged(nullptr);  // the grid's teardown changes levels too
}

}  // namespace
}  // namespace grid_test
