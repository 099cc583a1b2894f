// View infos and details sites: sizing, the mouse position, queued
// notifications of a locked view, and the tab look of levels.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

// A details site of fixed room for a level, showing one view (or none).
class FixedRoomSite : public grid::TcxCustomGridDetailsSiteViewInfo {
 public:
  FixedRoomSite(grid::TcxGridLevel* ALevel, TestGridView* AView, int AMaxWidth, int AMaxHeight)
      : grid::TcxCustomGridDetailsSiteViewInfo(ALevel), view_(AView), maxWidth_(AMaxWidth), maxHeight_(AMaxHeight) {}
  core::TcxCanvas* GetCanvas() override { return nullptr; }
  // Without a view there is neither a container nor an active level, so the empty case below runs
  // the site's sizing with both null.
  lookandfeel::TcxControl* GetContainer() override { return view_ ? view_->Site() : nullptr; }
  grid::TcxCustomGridDesignController* GetDesignController() override { return nullptr; }
  int GetMasterRecord() override { return -1; }
  int GetMaxHeight() override { return maxHeight_; }
  int GetMaxWidth() override { return maxWidth_; }
  TcxCustomGridView* GetActiveGridView() override { return view_; }
  grid::TcxGridLevel* GetActiveLevel() override { return view_ ? view_->Level() : nullptr; }
  void ChangeActiveTab(grid::TcxGridLevel*, bool) override {}
  // A level counts as having data as soon as it carries a grid view, whatever records that view
  // holds.
  bool DetailHasData(grid::TcxGridLevel* ALevel) override { return ALevel->GridView() != nullptr; }

 private:
  // Borrowed from the test's grid and null for empty details; the site must not free it.
  TestGridView* view_;
  int maxWidth_, maxHeight_;
};

TEST_F(GridTest, ADetailsSiteSizesItselfAroundItsView) {
  grid::TcxGrid* g = PlaceGrid();
  TestGridView* view = AddTopView(g, 1);
  grid::TcxGridLevel* level = view->Level();  // frame 1 by default
  struct Case {
    const char* name;
    bool withView;
    int wanted;
    int height, normalHeight;
    bool fully;
  };
  // The frame of 1 on both sides adds 2, so a view wanting 60 gives 62. One wanting 500 needs 502:
  // CalculateHeight stops at the room's 150 and the site is not fully visible, while NormalHeight
  // ignores the room and still says 502. NormalHeight has a ceiling of its own, so 40000 comes
  // back as 32000.
  const Case cases[] = {
      {"empty", false, 0, 102, 102, true},  // 100 and the frame
      {"a view that fits", true, 60, 62, 62, true},
      {"a view taller than the room", true, 500, 150, 502, false},
      {"taller than any normal height", true, 40000, 150, 32000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the site is built, and each case gets a new site, so no size worked out for one
    // case can reach the next.
    view->Info()->wantedHeight = c.wanted;
    FixedRoomSite site(level, c.withView ? view : nullptr, 300, 150);
    EXPECT_EQ(site.CalculateHeight(), c.height);
    EXPECT_EQ(site.FullyVisible(), c.fully);
    EXPECT_EQ(site.NormalHeight(), c.normalHeight);
    EXPECT_EQ(site.CalculateWidth(), 300);  // the least width is the most it may take
  }
  // Tabs of empty details show only when the level wants them.
  grid::TcxGridLevel* empty = level->Add();
  FixedRoomSite site(level, view, 300, 150);
  EXPECT_TRUE(site.IsTabVisible(empty));
  // The option belongs to the child level whose tab is asked about, not to the parent. The same
  // site must answer differently straight away, so the first answer may not be remembered.
  empty->Options()->SetTabsForEmptyDetails(false);
  EXPECT_FALSE(site.IsTabVisible(empty));
}

TEST_F(GridTest, AViewInfoNotYetCalculatedHitsNothingAndAWindowlessSiteHasNoMousePosition) {
  Owned<TestGridView> loose(rtl::Create<TestGridView>(nullptr));
  grid::TcxCustomGridViewInfo* info = loose->ViewInfo();
  EXPECT_FALSE(info->Calculated());
  grid::TcxCustomGridHitTest* h = info->GetHitTest(5, 5);
  EXPECT_EQ(h->HitTestCode(), grid::htNone);
  // The cast relies on the htNone code checked above. Even a miss names the view it was asked of.
  EXPECT_EQ(static_cast<grid::TcxGridViewNoneHitTest*>(h)->GridView, loose.get());
  info->UpdateMousePos();
  // INT_MAX in both coordinates stands for no position at all.
  EXPECT_EQ(info->MousePos(), (ui::TPoint{INT_MAX, INT_MAX}));
}

// Notifications of different kinds: a view keeps only the newest of each kind.
template <int Kind>
class ViewInfoNote : public rtl::TComponent {
 public:
  // No owner component, since a unique_ptr already holds the note.
  ViewInfoNote() : rtl::TComponent(nullptr) {}
};

TEST_F(GridTest, ALockedViewQueuesItsNotificationsAndPlaysThemOnUnlock) {
  grid::TcxGrid* g = PlaceGrid();
  TestGridView* view = AddTopView(g, 1);
  // Counts across the whole test, so the notes get the kinds a 0, b 1, c 2, d 0, e 1. Notes queued
  // together thus differ in kind and none replaces another; two of one kind in a batch would
  // shorten the played list.
  int kind = 0;
  auto note = [&kind](const char* name) {
    std::unique_ptr<rtl::TComponent> object;
    switch (kind++ % 3) {
      case 0: object = std::make_unique<ViewInfoNote<0>>(); break;
      case 1: object = std::make_unique<ViewInfoNote<1>>(); break;
      default: object = std::make_unique<ViewInfoNote<2>>(); break;
    }
    // The name is what comes back in the view's played list.
    object->SetName(rtl::S(name));
    return object;
  };
  // Locked twice: the first EndUpdate only lowers the depth, and the queue plays when the second
  // brings it to zero.
  view->BeginUpdate();
  view->BeginUpdate();
  view->AddNotification(note("a"));
  view->AddNotification(note("b"));
  view->EndUpdate();
  EXPECT_TRUE(view->played.empty());
  view->EndUpdate();
  EXPECT_EQ(view->played, (std::vector<std::string>{"a", "b"}));
  // Cancelled at the outermost level: the queue goes unplayed.
  view->played.clear();
  view->BeginUpdate();
  view->AddNotification(note("c"));
  view->CancelUpdate();
  EXPECT_EQ(view->NotificationCount(), 0);
  EXPECT_TRUE(view->played.empty());
  // One that raises empties the queue and the error goes on.
  view->playingRaises = true;
  view->BeginUpdate();
  view->AddNotification(note("d"));
  view->AddNotification(note("e"));
  EXPECT_THROW(view->EndUpdate(), rtl::Exception);
  // d is entered in the list before it raises, while e, queued behind it, is never reached.
  EXPECT_EQ(view->played, (std::vector<std::string>{"d"}));
  EXPECT_EQ(view->NotificationCount(), 0);
  // The lock has to come off both view and grid although EndUpdate threw; a leftover count would
  // leave them locked for good.
  EXPECT_FALSE(view->IsUpdateLocked());
  EXPECT_FALSE(g->UpdateLocked());
}

TEST_F(GridTest, AQueuedNotificationOfAKindAlreadyQueuedReplacesTheOlderOne) {
  grid::TcxGrid* g = PlaceGrid();
  TestGridView* view = AddTopView(g, 1);
  auto note = [](std::unique_ptr<rtl::TComponent> AObject, const char* name) {
    AObject->SetName(rtl::S(name));
    return AObject;
  };
  view->BeginUpdate();
  view->AddNotification(note(std::make_unique<ViewInfoNote<0>>(), "first"));
  view->AddNotification(note(std::make_unique<ViewInfoNote<1>>(), "other"));
  view->AddNotification(note(std::make_unique<ViewInfoNote<2>>(), "third"));
  // Same class as first, so first is dropped and this note joins the end of the queue instead of
  // taking the old place: the count stays 3 and other plays first.
  view->AddNotification(note(std::make_unique<ViewInfoNote<0>>(), "newest"));
  EXPECT_EQ(view->NotificationCount(), 3);
  view->EndUpdate();
  EXPECT_EQ(view->played, (std::vector<std::string>{"other", "third", "newest"}));
}

TEST_F(GridTest, TabStylesDefaultToThePaintersTabColours) {
  grid::TcxGrid* g = PlaceGrid();
  grid::TcxGridLevel* top = g->Levels()->Add();
  lookandfeel::TcxCustomLookAndFeelPainter* painter = g->LookAndFeelPainter();
  struct Case {
    grid::TcxGridLevel* level;
    int index;
    ui::TColor color;
  };
  // The tabs background is looked up twice because the root level has a default of its own, apart
  // from that of the levels below it.
  for (const Case c : {Case{top, grid::TcxGridLevelStyles::isTab, painter->DefaultTabColor()},
                       Case{top, grid::TcxGridLevelStyles::isTabsBackground, painter->DefaultTabsBackgroundColor()},
                       Case{g->Levels(), grid::TcxGridLevelStyles::isTabsBackground,
                            painter->DefaultRootTabsBackgroundColor()}}) {
    core::TcxViewParams params;
    c.level->Styles()->GetViewParams(c.index, nullptr, params);
    EXPECT_EQ(params.Color, c.color) << c.index;
    EXPECT_EQ(params.Font, g->Font());
  }
  core::TcxViewParams tab;
  top->Styles()->GetViewParams(grid::TcxGridLevelStyles::isTab, nullptr, tab);
  EXPECT_EQ(tab.TextColor, painter->DefaultTabTextColor());
  // The frame colour reads as the painter's separator colour until set.
  EXPECT_EQ(top->Options()->DetailFrameColor(), painter->DefaultFixedSeparatorColor());
  // A negative width reads back as 0, so a frame cannot take room away from its details.
  top->Options()->SetDetailFrameWidth(-3);
  EXPECT_EQ(top->Options()->DetailFrameWidth(), 0);
}

}  // namespace
}  // namespace grid_test
