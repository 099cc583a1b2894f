// Batched change processing: what a bracket collects, how the pending list
// is reduced, what runs, and what happens when a change raises.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/core/cxStorage.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using grid::TcxCustomGrid;
using grid::TcxGrid;

// A change that writes its run into a log, optionally raising.
class LoggedChange : public grid::TcxCustomGridViewChange {
 public:
  // The list behind ALog must outlive the change, because the destructor writes to it as well as
  // Execute.
  LoggedChange(TcxCustomGridView* AView, std::vector<std::string>* ALog, std::string AName, bool ARaise = false)
      : grid::TcxCustomGridViewChange(AView), log_(ALog), name_(std::move(AName)), raise_(ARaise) {}
  // Logging the destruction lets a test tell a change that ran and was then freed ("run a", "free
  // a") from one dropped without running (just "free c").
  ~LoggedChange() override { log_->push_back("free " + name_); }
  void Execute() override {
    // Logged before the raise, so a change that fails still shows up as having run.
    log_->push_back("run " + name_);
    if (raise_) throw rtl::Exception(u"change failed");
  }
  // Distinct changes: none merges with another.
  bool IsCumulative() override { return false; }

 private:
  std::vector<std::string>* log_;
  std::string name_;
  bool raise_;
};

class Changes : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid();
    // The handler keeps the view pointer as it comes. For a grid-wide layout that pointer is null,
    // and the bracket test relies on this to tell "grid" from "view".
    g->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
        this, [this](TcxCustomGrid*, TcxCustomGridView* v) { layouts.push_back(v); }));
    top = AddTopView(g, 3);
    // Processing comes before the clear, so that layouts caused by placing the grid and adding the
    // view are not counted in the tests.
    Process();
    layouts.clear();
  }
  TcxGrid* g = nullptr;
  TestGridView* top = nullptr;
  std::vector<TcxCustomGridView*> layouts;
};

struct BatchCase {
  const char* name;
  std::function<void(TestGridView* view, TcxGrid* g)> post;
  // What ran, in order: a view's layout ("view") or the whole grid's ("grid").
  std::vector<std::string> layouts;
};

// Each case posts its changes inside one bracket and names the layouts that must be left after
// reduction. In the second case a view layout, a view repaint and a grid layout go in, and a
// single "grid" comes out.
TEST_F(Changes, ABracketRunsTheReducedListOnce) {
  const BatchCase cases[] = {
      {"three layouts of one view",
       [](TestGridView* v, TcxGrid*) {
         v->LayoutChanged(true);
         v->LayoutChanged(true);
         v->LayoutChanged(true);
       },
       {"view"}},
      {"a grid-wide layout absorbs the view's and its repaint",
       [](TestGridView* v, TcxGrid* g) {
         v->LayoutChanged(true);
         v->ViewChanged();
         g->LayoutChanged();
       },
       {"grid"}},
      {"a view's layout absorbs its repaint",
       [](TestGridView* v, TcxGrid*) {
         v->ViewChanged();
         v->LayoutChanged(true);
       },
       {"view"}},
      {"only repaints run no layout",
       [](TestGridView* v, TcxGrid*) {
         v->ViewChanged();
         v->ViewChanged();
       },
       {}},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    layouts.clear();
    // The counter is never reset and the cases share one view, so each case compares against the
    // value it started with.
    const int before = top->Info()->calculations;
    g->BeginUpdate();
    c.post(top, g);
    // Nothing may run while the bracket is open; the posted changes just wait in the pending list.
    EXPECT_TRUE(layouts.empty());
    EXPECT_GT(g->PendingChangeCount(), 0);
    g->EndUpdate();
    std::vector<std::string> ran;
    // A null view stands for a layout of the whole grid.
    for (TcxCustomGridView* v : layouts) ran.push_back(v ? "view" : "grid");
    EXPECT_EQ(ran, c.layouts);
    // The view is calculated once per layout that ran. A grid-wide layout counts as one
    // calculation for this view too, and a bracket holding just repaints leaves the count
    // unchanged.
    EXPECT_EQ(top->Info()->calculations - before, static_cast<int>(c.layouts.size()));
    EXPECT_EQ(g->PendingChangeCount(), 0);
  }
}

TEST_F(Changes, ASizeOnlyChangeIsCoveredByTheFullOneAndRepaintsCompareTheirArea) {
  // Size changes of one view: the one for this view only goes when a full one
  // with the same master flag follows; two view-only ones are one.
  grid::TcxGridSizeChange viewOnly(top, true, false), full(top, false, false), otherKeep(top, false, true);
  // The relation has a direction: x.IsCompatibleWith(&y) means that x may be dropped because y
  // covers it. Both changes here pass false as the last flag, so the full one covers the view-only
  // one.
  EXPECT_TRUE(viewOnly.IsCompatibleWith(&full));
  // The last flag differs, false against true, so neither may stand in for the other and both have
  // to stay.
  EXPECT_FALSE(viewOnly.IsCompatibleWith(&otherKeep));
  // The reverse must fail: dropping the full change in favour of the view-only one would lose work
  // outside this view.
  EXPECT_FALSE(full.IsCompatibleWith(&viewOnly));
  grid::TcxGridSizeChange viewOnly2(top, true, false);
  EXPECT_TRUE(viewOnly.IsEqual(&viewOnly2));
  EXPECT_FALSE(viewOnly.IsEqual(&full));
  // A repaint of a rectangle equals another of the same rectangle only.
  grid::TcxGridViewChange a(top, ui::TRect{0, 0, 5, 5}), b(top, ui::TRect{0, 0, 5, 5}), c(top, ui::TRect{1, 0, 5, 5});
  // The two rectangles are separate objects with equal coordinates, so the comparison is by value.
  // The third differs just in its left edge, 1 against 0, and that is enough to keep it apart.
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(&c));
  core::TcxRegion r1(0, 0, 4, 4), r2(0, 0, 4, 4);
  grid::TcxGridViewChange ra(top, &r1), rb(top, &r2), whole(top);
  EXPECT_TRUE(ra.IsEqual(&rb));
  // A repaint built without an area is not equal to one limited to a region, so a partial repaint
  // can't pass for a whole one.
  EXPECT_FALSE(ra.IsEqual(&whole));
}

TEST_F(Changes, CancelAtTheOutermostLevelRunsNothingAndEndWithoutBeginDoesNothing) {
  g->EndUpdate();  // no bracket: nothing happens
  EXPECT_FALSE(g->UpdateLocked());
  g->BeginUpdate();
  g->BeginUpdate();
  top->LayoutChanged(true);
  g->LayoutChanged();
  // The bracket is two levels deep here, so this call leaves one level open and must not throw the
  // list away.
  g->CancelUpdate();  // inner: the changes wait
  // The count is two although the grid's layout would absorb the view's: posting does not reduce
  // the list, so both changes are still in it.
  EXPECT_EQ(g->PendingChangeCount(), 2);
  g->CancelUpdate();
  EXPECT_EQ(g->PendingChangeCount(), 0);
  EXPECT_TRUE(layouts.empty());
  // Processing once more shows that the cancelled changes were discarded and not merely put off.
  Process();
  EXPECT_TRUE(layouts.empty());
}

TEST_F(Changes, AChangeForALoadingOrDestroyingViewIsDroppedAndReportedRefused) {
  // The same call is accepted while the view is in its normal state, which ties the refusals below
  // to the state alone. The layout it causes is cleared so that the final check starts from an
  // empty list.
  EXPECT_TRUE(top->LayoutChanged(true));
  layouts.clear();
  struct StateCase {
    const char* name;
    rtl::TComponentStateItem state;
  };
  for (const StateCase c : {StateCase{"loading", rtl::TComponentStateItem::csLoading},
                            StateCase{"destroying", rtl::TComponentStateItem::csDestroying}}) {
    SCOPED_TRACE(c.name);
    top->setState(c.state, true);
    g->BeginUpdate();
    EXPECT_FALSE(top->LayoutChanged(true));
    EXPECT_FALSE(top->ViewChanged());
    // A refused change is never queued. The list stays empty inside the bracket, so nothing is
    // left to be skipped when it closes.
    EXPECT_EQ(g->PendingChangeCount(), 0);
    g->EndUpdate();
    top->setState(c.state, false);
  }
  EXPECT_TRUE(layouts.empty());
  // While its view info calculates, a view takes no change either.
  bool accepted = true;
  // The hook asks for a layout from within the calculation that the next line starts. The flag
  // begins as true, so the test would also fail if the hook were never called.
  top->Info()->duringCalculation = [&] { accepted = top->LayoutChanged(true); };
  top->LayoutChanged(true);
  EXPECT_FALSE(accepted);
}

TEST_F(Changes, AChangeThatRaisesFreesTheRestUnrunClosesTheBracketAndPropagates) {
  std::vector<std::string> log;
  TestGridView* second = AddTopView(g, 1);
  g->BeginUpdate();
  // The first and third changes belong to the same view and still stay separate, because
  // LoggedChange is not cumulative. They run in the order posted.
  g->Changed(std::make_unique<LoggedChange>(top, &log, "a"));
  g->Changed(std::make_unique<LoggedChange>(second, &log, "b", true));
  g->Changed(std::make_unique<LoggedChange>(top, &log, "c"));
  EXPECT_THROW(g->EndUpdate(), rtl::Exception);
  // Each change is freed right after its run, before the next one starts. The second is freed
  // although it raised, and the third is freed without a "run" entry.
  EXPECT_EQ(log, (std::vector<std::string>{"run a", "free a", "run b", "free b", "free c"}));
  EXPECT_FALSE(g->UpdateLocked());
  EXPECT_FALSE(g->IsUpdating());
  EXPECT_EQ(g->PendingChangeCount(), 0);
  // The grid goes on working.
  log.clear();
  // With no bracket open, the change runs and is freed before the call returns, which also proves
  // that the failure left no lock behind.
  g->Changed(std::make_unique<LoggedChange>(top, &log, "d"));
  EXPECT_EQ(log, (std::vector<std::string>{"run d", "free d"}));
}

TEST_F(Changes, ChangesOfAViewThatLeavesTheGridAreFreedUnrun) {
  std::vector<std::string> log;
  TestGridView* second = AddTopView(g, 1);
  g->BeginUpdate();
  g->Changed(std::make_unique<LoggedChange>(second, &log, "second"));
  g->Changed(std::make_unique<LoggedChange>(top, &log, "top"));
  // The view goes while its change is still pending. The change refers to that view, so it has to
  // leave the list now; running it at EndUpdate would reach a destroyed object.
  second->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"free second"}));
  g->EndUpdate();
  // The other view's change was posted later and is not affected by the removal.
  EXPECT_EQ(log, (std::vector<std::string>{"free second", "run top", "free top"}));
}

TEST_F(Changes, AViewWithoutAGridRunsItsChangesAtOnce) {
  Owned<TestGridView> loose(rtl::Create<TestGridView>(nullptr));
  ASSERT_NE(loose->ViewInfo(), nullptr);
  std::vector<std::string> log;
  // There is no grid to hold a pending list, so the view runs the change itself and frees it
  // before returning, and still reports it as accepted.
  EXPECT_TRUE(loose->Changed(std::make_unique<LoggedChange>(loose.get(), &log, "x")));
  EXPECT_EQ(log, (std::vector<std::string>{"run x", "free x"}));
  EXPECT_FALSE(loose->Visible());
  EXPECT_FALSE(loose->CanFocus());
}

TEST_F(Changes, ARaisingFocusLossLeavesTheOldViewFocused) {
  TestGridView* second = AddTopView(g, 1);
  g->SetFocusedView(top);
  ASSERT_EQ(g->FocusedView(), top);
  top->focusChangeRaises = true;
  // The exception comes from the old view while it loses focus, so the switch must not have been
  // recorded by then.
  EXPECT_THROW(g->SetFocusedView(second), rtl::Exception);
  EXPECT_EQ(g->FocusedView(), top);
  // The old view has to lose focus again in the second attempt, which would raise once more with
  // the flag still set.
  top->focusChangeRaises = false;
  std::vector<std::string> seen;
  // Attached after the failed attempt, so the list holds just the switch that succeeds, with the
  // view left and the view entered.
  g->SetOnFocusedViewChanged(grid::TcxGridFocusedViewChangedEvent::fromClosure(
      this, [&](TcxCustomGrid*, TcxCustomGridView* prev, TcxCustomGridView* now) {
        seen.push_back(std::string(prev == top ? "top" : "?") + ">" + (now == second ? "second" : "?"));
      }));
  g->SetFocusedView(second);
  EXPECT_EQ(g->FocusedView(), second);
  EXPECT_EQ(g->ActiveLevel(), second->Level());  // focusing a top view activates its level
  EXPECT_EQ(seen, (std::vector<std::string>{"top>second"}));
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(GridTest, AViewStoresVersionOneAndKeepsTheVersionItRestores) {
  grid::TcxGrid* g = PlaceGrid();
  TestGridView* view = AddTopView(g, 1);
  view->SetName(u"OrdersView");
  // One extra property through the view's events.
  std::vector<std::string> seen;
  view->SetOnGetStoredProperties(TcxCustomGridView::TStoredPropertiesEvent::fromClosure(
      view, [](rtl::TObject*, rtl::TStrings* AProperties) { AProperties->Add(u"Setting"); }));
  // For a name other than "Setting" the value is left untouched, so the view's own properties keep
  // what the view gives them.
  view->SetOnGetStoredPropertyValue(TcxCustomGridView::TStoredPropertyValueEvent::fromClosure(
      view, [view](rtl::TObject*, const rtl::String& AName, rtl::Variant& AValue) {
        if (AName == u"Setting") AValue = rtl::Variant(view->Setting());
      }));
  // Each name offered is logged before it is tested, which is how the test sees that the handler
  // is called for "Version" too.
  view->SetOnSetStoredPropertyValue(TcxCustomGridView::TSetStoredPropertyValueEvent::fromClosure(
      view, [view, &seen](rtl::TObject*, const rtl::String& AName, const rtl::Variant& AValue) {
        seen.push_back(rtl::StringToUtf8(AName));
        if (AName == u"Setting") view->SetSetting(AValue.AsInteger());
      }));
  rtl::Variant version;
  view->GetPropertyValue(u"Version", version);
  EXPECT_EQ(version.AsInteger(), 1);
  view->SetSetting(12);
  rtl::TMemoryStream stream;
  core::TcxStorage(u"", &stream).StoreTo(view, core::TcxStorageType::stStream);
  // The value is changed after storing, so a 12 found after the restore can only have come from
  // the stream.
  view->SetSetting(3);
  // Storing left the position behind the written data, and reading has to begin at its start.
  stream.SetPosition(0);
  view->RestoreFrom(u"", &stream, core::TcxStorageType::stStream, false, false,
                    {grid::TcxGridStorageOption::gsoUseFilter}, u"", u"");
  EXPECT_EQ(view->Setting(), 12);
  EXPECT_EQ(view->StoredVersion(), 1);
  // The version arrives before the extra property, so a handler can know it when the other values
  // come in.
  EXPECT_EQ(seen, (std::vector<std::string>{"Version", "Setting"}));
  EXPECT_TRUE(view->StorageOptions().contains(grid::TcxGridStorageOption::gsoUseFilter));
  EXPECT_FALSE(view->IsRestoring());
  // A stored version other than 1 is kept as read.
  view->SetPropertyValue(u"Version", rtl::Variant(3));
  EXPECT_EQ(view->StoredVersion(), 3);
  // The component's name serves as the object name until a storing name is set, which then takes
  // precedence.
  EXPECT_EQ(view->GetObjectName(), u"OrdersView");
  view->SetStoringName(u"Stored");
  EXPECT_EQ(view->GetObjectName(), u"Stored");
}

}  // namespace
}  // namespace grid_test
