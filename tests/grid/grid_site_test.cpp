// Site windows: input reaching the view's controller, the deferred notice of
// a size change, parking, the clipping region of a detail site, and the
// grid's focus messages.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "lib/core/cxGraphicsColors.h"
#include "platform/ui/menus.h"
#include "platform/gdi/region.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/grid/support/designed_grid.h"

namespace grid_test {
namespace {

using grid::TcxGridSite;

class Sites : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(10, 10, 300, 200);
    g->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::fromClosure(
        this, [this](grid::TcxCustomGrid*, TcxCustomGridView* v) { layouts.push_back(v); }));
    view = AddTopView(g, 3);
    Process();
    site = view->Site();
    layouts.clear();
  }
  win::POINT screenPoint(ui::TControl* c, int x, int y) {
    const ui::TPoint p = c->ClientToScreen(ui::TPoint{x, y});
    return win::POINT{p.x, p.y};
  }
  grid::TcxGrid* g = nullptr;
  TestGridView* view = nullptr;
  TcxGridSite* site = nullptr;
  std::vector<TcxCustomGridView*> layouts;
};

TEST_F(Sites, TheActiveViewsSiteFillsTheGridAndInputReachesTheController) {
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->Parent(), g);
  const ui::TRect client = g->ClientBounds();
  EXPECT_EQ(site->BoundsRect(), client);  // the root level has no frame
  EXPECT_TRUE(site->HandleAllocated());
  // Mouse.
  const win::POINT p = screenPoint(site, 12, 7);
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(view->Log()->take(), "start;down 12,7;up 12,7;");  // a press asks whether a drag starts
  EXPECT_EQ(g->FocusedView(), view);
  EXPECT_TRUE(site->Focused());
  // Keys.
  win::headless::PressKey('A', u"a");
  Process();
  EXPECT_EQ(view->Log()->take(), "keydown 65;char a;keyup 65;");
  // The input method's start of a composition (posted: ours commits text without one).
  win::PostMessageW(site->Handle(), win::WM_IME_STARTCOMPOSITION, 0, 0);
  Process();
  EXPECT_EQ(view->Log()->take(), "ime start;");
  // A special key the controller wants is the site's.
  view->Log()->wantedSpecialKey = win::VK_TAB;
  EXPECT_EQ(site->Perform(ui::CM_WANTSPECIALKEY, win::VK_TAB, 0), 1);
  EXPECT_EQ(site->Perform(ui::CM_WANTSPECIALKEY, win::VK_ESCAPE, 0), 0);
  // While the grid is locked, input is dropped.
  g->BeginUpdate();
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  win::headless::PressKey('B', u"b");
  Process();
  EXPECT_EQ(view->Log()->take(), "");
  g->EndUpdate();
}

TEST_F(Sites, AScrollBarSizeChangeDuringACalculationReachesTheViewOnceOnTheNextTick) {
  // The first change after creation (stored size 0 x 0) sends nothing; a
  // later one, outside a calculation, reaches the view at once.
  site->SetBounds(site->Left(), site->Top(), site->Width() - 10, site->Height());
  Process();
  EXPECT_EQ(layouts, (std::vector<TcxCustomGridView*>{view}));
  layouts.clear();
  // A detail's site updates its scroll bars while its master is being laid
  // out: every size change is held; one notice for the whole grid follows
  // 1 ms later.
  grid::TcxGridLevel* detailLevel = view->Level()->Add();
  auto* pattern = g->CreateView<TestGridView>();
  pattern->Data()->addItem();
  detailLevel->SetGridView(pattern);
  view->shownDetails = {0};
  view->Data()->ChangeDetailExpanding(0, true);
  auto* clone = static_cast<TestGridView*>(view->Data()->GetDetailDataController(0, 0)->Owner());
  clone->ViewInfo()->MainCalculate(ui::TRect{10, 10, 150, 90});
  TcxGridSite* detailSite = clone->Site();
  ASSERT_EQ(detailSite->Parent(), site);
  Process();
  layouts.clear();
  int step = 0;
  clone->Log()->duringScrollBarsUpdate = [&] {
    // What bars that appear do: the client shrinks, here three times over.
    for (; step < 3; ++step)
      detailSite->SetBounds(detailSite->Left(), detailSite->Top(), detailSite->Width() - 5, detailSite->Height());
  };
  // The bars are updated through the grid's lock, as a layout change does.
  view->Info()->duringCalculation = [&] {
    detailSite->SetIgnoreUpdateLock(true);
    detailSite->UpdateScrollBars();
    detailSite->SetIgnoreUpdateLock(false);
  };
  view->LayoutChanged(true);
  ASSERT_EQ(step, 3);
  EXPECT_TRUE(detailSite->BoundsChangedPending());
  layouts.clear();
  view->Info()->duringCalculation = nullptr;
  clone->Log()->duringScrollBarsUpdate = nullptr;
  Process();
  EXPECT_TRUE(layouts.empty());  // not before the timer is due
  // The timer asks for 1 ms; the window system's timers tick at 10 ms at the least.
  Advance(10);
  EXPECT_EQ(layouts, (std::vector<TcxCustomGridView*>{nullptr}));
  EXPECT_FALSE(detailSite->BoundsChangedPending());
  Advance(30);
  EXPECT_EQ(layouts.size(), 1u);
  // A change during a calculation without a scroll-bar update is not sent at all.
  layouts.clear();
  view->Info()->duringCalculation = [&] {
    site->SetBounds(site->Left(), site->Top(), site->Width() - 5, site->Height());
  };
  view->LayoutChanged(true);
  view->Info()->duringCalculation = nullptr;
  layouts.clear();
  Advance(10);
  EXPECT_TRUE(layouts.empty());
  EXPECT_FALSE(site->BoundsChangedPending());
}

// A site works out its scroll bars only when its view is not being laid
// out, and, while the grid is locked, only when asked to go through the lock.
TEST_F(Sites, ASiteUpdatesItsScrollBarsOnlyOutsideItsViewsCalculationAndTheGridsLock) {
  TestController* controller = view->Log();
  struct Case {
    const char* name;
    bool inCalculation;
    bool locked;
    bool ignoreLock;
    bool updated;
  };
  const Case cases[] = {
      {"free", false, false, false, true},
      {"while the view is laid out", true, false, false, false},
      {"while the grid is locked", false, true, false, false},
      {"through the lock", false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int before = 0;
    auto update = [&] {
      site->SetIgnoreUpdateLock(c.ignoreLock);
      before = controller->scrollBarsInits;
      site->UpdateScrollBars();
      site->SetIgnoreUpdateLock(false);
    };
    if (c.locked) g->BeginUpdate();
    if (c.inCalculation) {
      int inside = -1;
      view->Info()->duringCalculation = [&] {
        update();
        inside = controller->scrollBarsInits - before;
      };
      view->ViewInfo()->Recalculate();
      view->Info()->duringCalculation = nullptr;
      EXPECT_EQ(inside > 0, c.updated);
    } else {
      update();
      EXPECT_EQ(controller->scrollBarsInits > before, c.updated);
    }
    if (c.locked) g->CancelUpdate();
  }
}

TEST_F(Sites, AParkedSiteNeverPaints) {
  site->Invalidate();
  Process();
  ASSERT_GT(view->paints, 0);
  const int width = site->Width();
  site->HideWindow();
  EXPECT_EQ(site->Left(), 30000);
  EXPECT_EQ(site->Width(), width);
  view->paints = 0;
  site->Invalidate();
  win::UpdateWindow(site->Handle());
  Process();
  EXPECT_EQ(view->paints, 0);
  // Parked, the mouse position is not refreshed.
  const ui::TPoint before = view->ViewInfo()->MousePos();
  win::headless::MouseMove(50, 50);
  view->ViewInfo()->UpdateMousePos();
  EXPECT_EQ(view->ViewInfo()->MousePos(), before);
}

TEST_F(Sites, ADetailSiteOverhangingBothEndsIsClippedOnBothSides) {
  grid::TcxGridLevel* detailLevel = view->Level()->Add();
  auto* pattern = g->CreateView<TestGridView>();
  pattern->Data()->addItem();
  detailLevel->SetGridView(pattern);
  view->shownDetails = {1};
  view->Data()->ChangeDetailExpanding(1, true);
  auto* clone = static_cast<TestGridView*>(view->Data()->GetDetailDataController(1, 0)->Owner());
  clone->ViewInfo()->MainCalculate(ui::TRect{20, 30, 120, 80});
  TcxGridSite* detailSite = clone->Site();
  ASSERT_EQ(detailSite->Parent(), site);
  ASSERT_TRUE(detailSite->HandleAllocated());
  EXPECT_FALSE(detailSite->IsWindowRegionAssigned());  // it fits
  const ui::TRect content = view->ViewInfo()->GetContentBounds();
  struct Case {
    const char* name;
    ui::TRect bounds;
    bool region;
    gdi::RECT box;
  };
  const Case cases[] = {
      {"both ends", ui::TRect{20, content.top - 7, 120, content.bottom + 9}, true,
       gdi::RECT{0, 7, 100, content.bottom - content.top + 7}},
      {"top only", ui::TRect{20, content.top - 4, 120, content.top + 40}, true, gdi::RECT{0, 4, 100, 44}},
      {"fits", ui::TRect{20, content.top + 1, 120, content.top + 40}, false, gdi::RECT{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    detailSite->SetBoundsRect(c.bounds);
    detailSite->CheckClipping();
    EXPECT_EQ(detailSite->IsWindowRegionAssigned(), c.region);
    gdi::HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
    const int kind = win::GetWindowRgn(detailSite->Handle(), rgn);
    if (c.region) {
      gdi::RECT box{};
      gdi::GetRgnBox(rgn, &box);
      EXPECT_EQ(box.left, c.box.left);
      EXPECT_EQ(box.top, c.box.top);
      EXPECT_EQ(box.right, c.box.right);
      EXPECT_EQ(box.bottom, c.box.bottom);
    } else {
      EXPECT_EQ(kind, gdi::ERROR);
    }
    gdi::DeleteObject(rgn);
  }
}

// Receives what the grid sends and posts.
class FocusRecorder : public ui::TForm {
 public:
  using ui::TForm::TForm;
  std::vector<win::WPARAM> nextControl;
  void Dispatch(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg == win::WM_NEXTDLGCTL) nextControl.push_back(m.WParam);
    ui::TForm::Dispatch(message);
  }
};

TEST_F(Sites, TheGridTellsItselfWhenItGainsFocusAndGivesItAwayByTheForm) {
  Owned<FocusRecorder> f(rtl::Create<FocusRecorder>(nullptr));
  f->SetBounds(0, 0, 400, 300);
  auto* other = rtl::Create<ui::TButton>(f.get());
  other->SetParent(f.get());
  other->SetBounds(320, 10, 60, 25);
  struct Grid : grid::TcxGrid {
    using grid::TcxGrid::TcxGrid;
    int focusMessages = 0;
    void Dispatch(void* message) override {
      if (static_cast<ui::TMessage*>(message)->Msg == grid::CM_GRIDFOCUSED) ++focusMessages;
      grid::TcxGrid::Dispatch(message);
    }
  };
  auto* g2 = rtl::Create<Grid>(f.get());
  g2->SetParent(f.get());
  g2->SetBounds(0, 0, 300, 200);
  TestGridView* v = AddTopView(g2, 1);
  f->Show();
  Process();
  other->SetFocus();
  Process();
  EXPECT_EQ(g2->focusMessages, 0);
  g2->RemoveFocus(true);  // not focused: nothing is posted
  Process();
  EXPECT_TRUE(f->nextControl.empty());
  v->Site()->SetFocus();
  Process();
  EXPECT_TRUE(g2->IsFocused());
  EXPECT_EQ(g2->focusMessages, 1);
  g2->RemoveFocus(false);
  g2->RemoveFocus(true);
  Process();
  EXPECT_EQ(f->nextControl, (std::vector<win::WPARAM>{1, 0}));
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Takes every key-down it hears.
class KeyListener : public grid::TcxCustomGridNotification {
 public:
  grid::TcxGridNotificationKinds NotificationKinds() override { return {grid::TcxGridNotificationKind::gnkKeyDown}; }
  void Notify(grid::TcxGridNotificationKind, rtl::TObject* AData, bool& AHandled) override {
    ++heard;
    if (take) {
      static_cast<grid::TcxGridKeyDownMessage*>(AData)->Message.Result = 1;
      AHandled = true;
    }
  }
  int heard = 0;
  bool take = true;
};

TEST_F(Sites, AKeyTakenByAGridListenerNeverReachesTheView) {
  view->Site()->SetFocus();
  Process();
  KeyListener listener;
  g->AddNotification(&listener);
  win::headless::PressKey(win::VK_DOWN);
  Process();
  EXPECT_EQ(listener.heard, 1);
  EXPECT_EQ(view->Log()->take().find("keydown"), std::string::npos);
  listener.take = false;
  win::headless::PressKey(win::VK_DOWN);
  Process();
  EXPECT_EQ(listener.heard, 2);
  EXPECT_NE(view->Log()->take().find("keydown 40;"), std::string::npos);
  g->RemoveNotification(&listener);
  // With no listener, nothing takes a notification.
  EXPECT_FALSE(g->SendNotifications(grid::TcxGridNotificationKind::gnkKeyDown));
}

// A view that answers the data navigator.
class NavigatingView : public TestGridView, public data::IcxNavigator, public data::IcxNavigatorRecordPosition {
  RTL_CLASS(NavigatingView, TestGridView)

 public:
  explicit NavigatingView(rtl::TComponent* AOwner) : TestGridView(AOwner) {}
  bool IsActive() override { return true; }
  bool IsBof() override { return true; }
  bool IsEof() override { return false; }
  bool CanInsert() override { return true; }
  bool CanAppend() override { return false; }
  bool CanDelete() override { return true; }
  bool CanEdit() override { return true; }
  bool IsEditing() override { return false; }
  bool IsBookmarkAvailable() override { return false; }
  void ClearBookmark() override { actions.push_back(-1); }
  void DoAction(int AButtonIndex) override { actions.push_back(AButtonIndex); }
  int GetRecordIndex() override { return 4; }
  int GetRecordCount() override { return 9; }
  std::vector<int> actions;
};

TEST_F(Sites, TheNavigatorIsAnsweredByTheFocusedView) {
  // No focused view that navigates: false and 0 everywhere.
  g->SetFocusedView(view);
  EXPECT_FALSE(g->IsActive());
  EXPECT_EQ(g->GetRecordCount(), 0);
  EXPECT_EQ(g->FocusedViewNavigator(), nullptr);
  auto* nav = g->CreateView<NavigatingView>();
  nav->Data()->addItem();
  g->Levels()->Add()->SetGridView(nav);
  g->SetFocusedView(nav);
  ASSERT_EQ(g->FocusedView(), nav);
  EXPECT_TRUE(g->IsActive());
  EXPECT_TRUE(g->IsBof());
  EXPECT_FALSE(g->CanAppend());
  EXPECT_TRUE(g->CanDelete());
  EXPECT_EQ(g->GetRecordIndex(), 4);
  EXPECT_EQ(g->GetRecordCount(), 9);
  g->DoAction(3);
  g->ClearBookmark();
  EXPECT_EQ(nav->actions, (std::vector<int>{3, -1}));
  EXPECT_TRUE(g->IsActionSupported(99));
  EXPECT_NE(g->GetNotifier(), nullptr);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(Sites, TheViewsMouseAndKeyEventsAreItsSites) {
  std::string seen;
  view->SetOnMouseDown(ui::TMouseEvent::fromClosure(
      view, [&](rtl::TObject* sender, ui::TMouseButton, ui::TShiftState, int x, int y) {
        seen += (sender == site ? "site " : "? ") + std::to_string(x) + "," + std::to_string(y) + ";";
      }));
  view->SetOnKeyPress(ui::TKeyPressEvent::fromClosure(
      view, [&](rtl::TObject*, rtl::Char& key) { seen += std::string("key ") + static_cast<char>(key) + ";"; }));
  EXPECT_TRUE(site->OnMouseDown().assigned());
  const win::POINT p = screenPoint(site, 8, 9);
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  win::headless::PressKey('Q', u"q");
  Process();
  EXPECT_EQ(seen, "site 8,9;key q;");
  view->SetDragMode(ui::TDragMode::dmAutomatic);
  EXPECT_EQ(site->DragMode(), ui::TDragMode::dmAutomatic);
  // A clone takes its pattern's events with its settings.
  grid::TcxGridLevel* detailLevel = view->Level()->Add();
  auto* pattern = g->CreateView<TestGridView>();
  pattern->Data()->addItem();
  detailLevel->SetGridView(pattern);
  pattern->SetOnKeyPress(view->OnKeyPress());
  view->Data()->ChangeDetailExpanding(0, true);
  auto* clone = static_cast<TestGridView*>(view->Data()->GetDetailDataController(0, 0)->Owner());
  EXPECT_TRUE(clone->OnKeyPress() == pattern->OnKeyPress());
  EXPECT_FALSE(clone->OnMouseDown().assigned());
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Takes every notification it hears.
class TakingListener : public grid::TcxCustomGridNotification {
 public:
  grid::TcxGridNotificationKinds NotificationKinds() override {
    return {grid::TcxGridNotificationKind::gnkContextMenu, grid::TcxGridNotificationKind::gnkCustomization};
  }
  void Notify(grid::TcxGridNotificationKind, rtl::TObject*, bool& AHandled) override { AHandled = true; }
};

using testing_support::DesignedGrid;

TEST_F(GridTest, AtDesignTimeTheGridKeepsNoFocusPicksNoViewAndTakesNoContextMenu) {
  auto* g = rtl::Create<DesignedGrid>(form());
  g->SetParent(form());
  g->SetBounds(0, 0, 300, 200);
  TestGridView* a = AddTopView(g, 1);
  TestGridView* b = AddTopView(g, 1);
  Process();
  TakingListener listener;
  g->AddNotification(&listener);
  struct Case {
    bool designing;
    bool contextMenuTaken;
    TcxCustomGridView* focusedAfterClearing;  // nil asked: designed grids take no replacement
    int mouseX;                               // the mouse position's x of a site
  };
  const ui::TPoint inside = a->Site()->ClientToScreen(ui::TPoint{5, 5});
  win::headless::MouseMove(inside.x, inside.y);
  Process();
  for (const Case c : {Case{false, true, a, 5}, Case{true, false, nullptr, INT_MAX}}) {
    SCOPED_TRACE(c.designing ? "designing" : "running");
    g->setDesigning(c.designing);
    EXPECT_EQ(a->Site()->IsDesigning(), c.designing);
    EXPECT_EQ(g->SendNotifications(grid::TcxGridNotificationKind::gnkContextMenu), c.contextMenuTaken);
    EXPECT_TRUE(g->SendNotifications(grid::TcxGridNotificationKind::gnkCustomization));
    g->SetFocusedView(b);
    g->SetFocusedView(nullptr);
    EXPECT_EQ(g->FocusedView(), c.focusedAfterClearing);
    g->SetActiveLevel(a->Level());
    Process();
    a->ViewInfo()->UpdateMousePos();
    EXPECT_EQ(a->ViewInfo()->MousePos().x, c.mouseX);
    if (c.designing) { EXPECT_FALSE(a->IsControlFocused()); }
  }
  g->setDesigning(false);
  g->RemoveNotification(&listener);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(GridTest, ADesignedViewHasASelectorTriangleAtItsCorner) {
  auto* g = rtl::Create<DesignedGrid>(form());
  g->SetParent(form());
  g->SetBounds(0, 0, 300, 200);
  TestGridView* view = AddTopView(g, 1);
  Process();
  EXPECT_EQ(view->ViewInfo()->DesignSelectorViewInfo(), nullptr);
  g->setDesigning(true);
  view->ViewInfo()->RecreateViewInfos();
  grid::TcxGridDesignSelectorViewInfo* selector = view->ViewInfo()->DesignSelectorViewInfo();
  ASSERT_NE(selector, nullptr);
  view->ViewInfo()->Recalculate();
  const ui::TRect b = view->ViewInfo()->Bounds;
  EXPECT_EQ(selector->Bounds, (ui::TRect{b.left, b.top, b.left + 20, b.top + 20}));
  struct Case {
    ui::TPoint p;
    int code;
  };
  for (const Case c : {Case{{b.left + 2, b.top + 2}, grid::htDesignSelector},
                       Case{{b.left + 17, b.top + 1}, grid::htDesignSelector},
                       Case{{b.left + 18, b.top + 18}, grid::htNone},  // beyond the diagonal
                       Case{{b.left + 40, b.top + 5}, grid::htNone}}) {
    grid::TcxCustomGridHitTest* h = view->ViewInfo()->GetHitTest(c.p);
    EXPECT_EQ(h->HitTestCode(), c.code) << c.p.x << "," << c.p.y;
  }
  grid::TcxCustomGridHitTest* h = view->ViewInfo()->GetHitTest(ui::TPoint{b.left + 2, b.top + 2});
  EXPECT_EQ(h->ViewInfo(), selector);
  EXPECT_EQ(h->Cursor(), lookandfeel::crcxSystemHand);
  selector->CalculateParamsNeeded();
  selector->CalculateParams();
  EXPECT_EQ(selector->Params.Color, core::dxGetNearestColor(ui::TColor(0x8DD5FF)));  // 255, 213, 141
  selector->MouseMove(h, {});
  EXPECT_EQ(selector->State(), grid::TcxGridCellState::gcsSelected);
  selector->CalculateParamsNeeded();
  selector->CalculateParams();
  EXPECT_EQ(selector->Params.Color, core::dxGetNearestColor(ui::TColor(0x68B7F9)));  // 249, 183, 104
  EXPECT_EQ(selector->Params.TextColor, core::dxGetNearestColor(ui::TColor(0x3695F2)));
  g->setDesigning(false);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(Sites, TheLibrarysDragAndDropRunsThroughTheController) {
  view->Log()->allowDrag = true;
  auto drag = [&](int x0, int y0, int x1, int y1) {
    const win::POINT a = screenPoint(site, x0, y0), b = screenPoint(site, x1, y1);
    win::headless::MouseMove(a.x, a.y);
    win::headless::MouseDown(win::MouseButton::Left, a.x, a.y);
    Process();
    win::headless::MouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
    win::headless::MouseMove(b.x, b.y);
    win::headless::MouseUp(win::MouseButton::Left, b.x, b.y);
    Advance(1000);  // the next press is no double click
  };
  drag(10, 10, 60, 50);
  EXPECT_EQ(view->Log()->take(), "start;down 10,10;begin;drag;end 1;up 60,50;");
  // A controller that declines starts nothing.
  view->Log()->allowDrag = false;
  drag(10, 10, 60, 50);
  EXPECT_EQ(view->Log()->take(), "start;down 10,10;up 60,50;");
  // While the grid is locked no drag starts and the controller hears nothing.
  view->Log()->allowDrag = true;
  g->BeginUpdate();
  drag(10, 10, 60, 50);
  g->EndUpdate();
  EXPECT_EQ(view->Log()->take(), "");
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// The picture a drag of the site shows is the controller's.
TEST_F(Sites, ADragOfTheSiteShowsTheControllersPicture) {
  auto* asControl = static_cast<ui::TControl*>(site);  // the platform asks through the control
  EXPECT_EQ(asControl->GetDragImages(), nullptr);
  view->Log()->dragImageSize = ui::TSize{16, 8};
  ui::TDragImageList* images = asControl->GetDragImages();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Count(), 1);
  EXPECT_EQ(images->Width(), 16);
  EXPECT_EQ(images->Height(), 8);
}

// A view keeping room left of its horizontal scroll bar (for a footer's
// summary, say) gets the bar placed after it.
TEST_F(Sites, TheViewPlacesTheHorizontalScrollBar) {
  view->Log()->horizontalBar = true;
  view->Info()->hBarIndent = 40;
  site->UpdateScrollBars();
  ASSERT_TRUE(site->HScrollBarVisible());
  const ui::TRect client = site->ClientBounds();
  const ui::TRect bar = site->HScrollBar()->GetBoundsRect();
  EXPECT_EQ(bar.left, client.left + 40);
  EXPECT_EQ(bar.top, client.bottom);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Takes context-menu requests made from the keyboard only.
class MenuListener : public grid::TcxCustomGridNotification {
 public:
  grid::TcxGridNotificationKinds NotificationKinds() override { return {grid::TcxGridNotificationKind::gnkContextMenu}; }
  void Notify(grid::TcxGridNotificationKind, rtl::TObject* AData, bool& AHandled) override {
    const bool keyboard = static_cast<grid::TcxGridContextMenuRequest*>(AData)->FromKeyboard;
    heard.push_back(keyboard);
    AHandled = keyboard;
  }
  std::vector<bool> heard;
};

TEST_F(Sites, AContextMenuRequestWithoutAMenuGoesToTheGridsListeners) {
  MenuListener listener;
  g->AddNotification(&listener);
  const win::LPARAM fromKeyboard = win::LPARAM(0xFFFFFFFF);
  const win::WPARAM siteWnd = reinterpret_cast<win::WPARAM>(site->Handle());
  const win::POINT p = screenPoint(site, 20, 20);
  const win::LPARAM atMouse = win::LPARAM((p.y << 16) | (p.x & 0xFFFF));
  EXPECT_EQ(site->Perform(win::WM_CONTEXTMENU, siteWnd, fromKeyboard), 1);
  site->Perform(win::WM_CONTEXTMENU, siteWnd, atMouse);
  EXPECT_EQ(listener.heard, (std::vector<bool>{true, false}));  // once each, not again by the grid
  // On the grid itself (outside its sites) the grid asks.
  const win::WPARAM gridWnd = reinterpret_cast<win::WPARAM>(g->Handle());
  EXPECT_EQ(g->Perform(win::WM_CONTEXTMENU, gridWnd, fromKeyboard), 1);
  listener.heard.pop_back();
  // Locked: answered, and nobody hears it.
  g->BeginUpdate();
  EXPECT_EQ(site->Perform(win::WM_CONTEXTMENU, siteWnd, fromKeyboard), 1);
  g->EndUpdate();
  EXPECT_EQ(listener.heard.size(), 2u);
  // A site with a menu of its own shows that instead.
  auto* menu = rtl::Create<ui::TPopupMenu>(form());
  menu->SetAutoPopup(false);
  view->SetPopupMenu(menu);
  site->Perform(win::WM_CONTEXTMENU, siteWnd, fromKeyboard);
  EXPECT_EQ(listener.heard.size(), 2u);
  g->RemoveNotification(&listener);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Panning a site: the controller may refuse a direction and hears the start
// and end; a view that scrolls its records by pixels pans them itself along
// the wheel's direction, everything else moves the scroll bar.
TEST_F(Sites, APanMovesTheBarOrTheViewsContentByTheWheelsDirection) {
  using lookandfeel::TcxMouseWheelScrollingKind;
  view->Log()->verticalBar = true;
  site->UpdateScrollBars();
  ASSERT_TRUE(site->VScrollBarVisible());
  struct Case {
    bool pixelScrolling;
    TcxMouseWheelScrollingKind wheel;
    const char* controllerLog;  // 60 pixels up at 20 pixels a bar unit: 3 units down
    const char* contentPans;
  };
  const Case cases[] = {
      {false, TcxMouseWheelScrollingKind::mwskVertical, "scroll v 5 3;", ""},
      {true, TcxMouseWheelScrollingKind::mwskVertical, "", "v -60;"},
      {true, TcxMouseWheelScrollingKind::mwskHorizontal, "scroll v 5 3;", "h 0;"},
      {true, TcxMouseWheelScrollingKind::mwskNone, "scroll v 5 3;", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixelScrolling) + " " + std::to_string(static_cast<int>(c.wheel)));
    view->pixelScrolling = c.pixelScrolling;
    view->Log()->wheelKind = c.wheel;
    view->contentPans.clear();
    EXPECT_EQ(site->MouseWheelScrollingKind(), c.wheel);
    site->BeginGestureScroll(ui::TPoint{20, 30});
    EXPECT_EQ(view->Log()->take(), "pan begin 20,30;");
    site->GestureScroll(0, -60);
    EXPECT_EQ(view->Log()->take(), c.controllerLog);
    EXPECT_EQ(view->contentPans, c.contentPans);
    site->EndGestureScroll();
    EXPECT_EQ(view->Log()->take(), "pan end;");
  }
  // The controller decides whether a shown bar may be panned.
  EXPECT_TRUE(site->AllowPan(TScrollBarKind::sbVertical));
  view->Log()->allowPan = false;
  EXPECT_FALSE(site->AllowPan(TScrollBarKind::sbVertical));
}

// The pan area is asked in the grid's coordinates and is the view's client
// area: the site's scroll bar is outside it.
TEST_F(Sites, ThePanAreaIsTheViewsClientAreaInTheGridsCoordinates) {
  g->SetBorderStyle(lookandfeel::TcxControlBorderStyle::cxcbsDefault);
  Process();
  view->Log()->verticalBar = true;
  site->UpdateScrollBars();
  ASSERT_GT(site->Left(), 0);
  const ui::TRect client = view->ViewInfo()->ClientBounds();
  const int x0 = site->Left(), y0 = site->Top();
  struct Case {
    ui::TPoint grid;
    bool pan;
  };
  for (const Case c : {Case{{x0, y0}, true}, Case{{x0 + client.right - 1, y0 + 5}, true},
                       Case{{x0 + client.right, y0 + 5}, false},  // the scroll bar
                       Case{{x0 - 1, y0 + 5}, false}, Case{{x0 + 5, y0 - 1}, false}}) {
    EXPECT_EQ(site->IsPanArea(c.grid), c.pan) << c.grid.x << "," << c.grid.y;
  }
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// A view of the base painter: its background and, designed, its selector.
class PlainPaintedView : public TestGridView {
  RTL_CLASS(PlainPaintedView, TestGridView)

 public:
  using TestGridView::TestGridView;

 protected:
  grid::TcxGridPainterClass GetPainterClass() override { return &grid::MakeGridPainter<grid::TcxCustomGridPainter>; }
};

// The selector is a framed triangle with a sign inside; once painted it is
// out of the clip, so the view's background painted after it leaves it be.
TEST_F(GridTest, TheDesignSelectorIsAFramedTriangleWithASignThatTheBackgroundLeavesAlone) {
  auto* g = rtl::Create<DesignedGrid>(form());
  g->SetParent(form());
  g->SetBounds(0, 0, 200, 120);
  auto* view = g->CreateView<PlainPaintedView>();
  view->Data()->addItem();
  g->Levels()->Add()->SetGridView(view);
  g->setDesigning(true);
  view->ViewInfo()->RecreateViewInfos();
  view->ViewInfo()->Recalculate();
  Process();
  grid::TcxGridDesignSelectorViewInfo* selector = view->ViewInfo()->DesignSelectorViewInfo();
  ASSERT_NE(selector, nullptr);
  ASSERT_EQ(selector->Bounds, (ui::TRect{0, 0, 20, 20}));
  const ui::TColor fill = core::dxGetNearestColor(ui::TColor(0x8DD5FF));
  const ui::TColor border = core::dxGetNearestColor(ui::TColor(0x3695F2));
  const ui::TColor paper = ui::TColor(0xFF00FF);
  struct Case {
    ui::TPoint p;
    ui::TColor color;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0}, border, "frame corner"},     {{0, 15}, border, "frame, left edge"},
      {{10, 0}, border, "frame, top edge"}, {{3, 11}, border, "the sign's line"},
      {{4, 3}, border, "first row"},        {{11, 3}, border, "first row's end"},
      {{6, 4}, fill, "between rows"},       {{10, 5}, fill, "second row is shorter"},
      {{9, 5}, border, "second row"},       {{2, 14}, fill, "inside the triangle"},
      {{18, 18}, paper, "beyond the diagonal"},
  };
  core::TcxBitmap32 bitmap(40, 40);
  core::TcxCanvas* canvas = bitmap.cxCanvas();
  canvas->FillRect(ui::TRect{0, 0, 40, 40}, paper);
  canvas->SaveClipRegion();
  selector->Paint(canvas);
  canvas->FillRect(ui::TRect{0, 0, 40, 40}, ui::clBlack);  // the triangle is out of the clip now
  canvas->RestoreClipRegion();
  for (const Case& c : cases) {
    const ui::TColor expected = c.color == paper ? ui::clBlack : c.color;
    EXPECT_EQ(bitmap.Canvas()->Pixels(c.p.x, c.p.y), expected) << c.what;
  }
  // On the site, the view's background fills everything but the selector.
  view->color = ui::clWindow;
  g->InvalidateWithChildren();
  Process();
  const gdi::ImageBGRA shot = win::headless::Screenshot(view->Site()->Handle());
  auto pixel = [&](int x, int y) {
    const uint32_t bgra = shot.pixels[static_cast<size_t>(y) * shot.width + x];
    return ui::TColor(((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16));
  };
  EXPECT_EQ(pixel(2, 14), fill);
  EXPECT_EQ(pixel(3, 11), border);
  EXPECT_EQ(pixel(18, 18), ui::TColor(ui::ColorToRGB(view->ViewInfo()->GetBackgroundColor())));
  g->setDesigning(false);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

using grid::TcxGridDetailTabsPosition;

// The control's window marked in a loud colour, its notes forgotten, and
// painted again: where the control leaves a pixel unpainted, the colour shows.
template <class Forget>
gdi::ImageBGRA PaintedOver(ui::TWinControl* AControl, gdi::COLORREF AColour, Forget AForget) {
  gdi::HDC dc = win::GetDC(AControl->Handle());
  const gdi::RECT all{0, 0, AControl->Width(), AControl->Height()};
  gdi::HBRUSH brush = gdi::CreateSolidBrush(AColour);
  gdi::FillRect(dc, &all, brush);
  gdi::DeleteObject(brush);
  win::ReleaseDC(AControl->Handle(), dc);
  AForget();
  win::InvalidateRect(AControl->Handle(), nullptr, false);
  win::headless::ProcessMessages();
  return win::headless::Screenshot(AControl->Handle());
}

// The pixels two pictures of one size differ in.
int DifferingPixels(const gdi::ImageBGRA& A, const gdi::ImageBGRA& B) {
  int differing = 0;
  for (size_t i = 0; i < A.pixels.size(); ++i) differing += A.pixels[i] != B.pixels[i];
  return differing;
}

// A grid that notes the window behind the device context of each paint.
class WatchedGrid : public grid::TcxGrid {
  RTL_CLASS(WatchedGrid, grid::TcxGrid)

 public:
  using grid::TcxGrid::TcxGrid;
  std::vector<win::HWND> paintedInto;

 protected:
  void DoPaint() override {
    paintedInto.push_back(win::WindowFromDC(cxCanvas()->Handle()));
    grid::TcxGrid::DoPaint();
  }
};

// Unless asked to buffer, the grid paints straight into its window (whose
// top-level surface is the back buffer already) over its own ground: where
// its site leaves the grid's client (no view, a frame round the site, a strip
// of level tabs), nothing the window showed before stays after the next
// paint. Marked in two loud colours first, the window shows one picture.
TEST_F(GridTest, TheGridPaintsEveryPixelItsSiteLeavesOverWhatItsWindowShowedBefore) {
  struct Case {
    const char* name;
    int levels, frame;
    TcxGridDetailTabsPosition tabs;
    bool buffered;
  };
  const Case cases[] = {
      {"no level", 0, 0, TcxGridDetailTabsPosition::dtpNone, false},
      {"a frame round the site", 1, 4, TcxGridDetailTabsPosition::dtpNone, false},
      {"tabs at the top", 2, 0, TcxGridDetailTabsPosition::dtpTop, false},
      {"tabs at the left and a frame", 2, 2, TcxGridDetailTabsPosition::dtpLeft, false},
      {"double buffered on request", 2, 2, TcxGridDetailTabsPosition::dtpTop, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<WatchedGrid> g(rtl::Create<WatchedGrid>(nullptr));
    g->SetParent(form());
    g->SetBounds(8, 8, 320, 200);
    g->SetDoubleBuffered(c.buffered);
    for (int i = 0; i < c.levels; ++i) AddTopView(g.get(), 2)->Level()->SetCaption(i ? u"Fuel" : u"Orders");
    g->RootLevelOptions()->SetDetailFrameWidth(c.frame);
    g->RootLevelOptions()->SetDetailTabsPosition(c.tabs);
    g->SizeChanged();
    Process();
    const auto forget = [&] { g->paintedInto.clear(); };
    const gdi::ImageBGRA overMagenta = PaintedOver(g.get(), 0xFF00FF, forget),
                         overGreen = PaintedOver(g.get(), 0x00FF00, forget);
    ASSERT_EQ(overMagenta.width, overGreen.width);
    ASSERT_EQ(overMagenta.pixels.size(), overGreen.pixels.size());
    EXPECT_EQ(DifferingPixels(overMagenta, overGreen), 0);
    ASSERT_FALSE(g->paintedInto.empty());
    for (win::HWND w : g->paintedInto) EXPECT_EQ(w == g->Handle(), !c.buffered);
  }
}

// A grid that notes the rectangles its ground is erased in.
class ErasedGrid : public grid::TcxGrid {
  RTL_CLASS(ErasedGrid, grid::TcxGrid)

 public:
  using grid::TcxGrid::TcxGrid;
  std::vector<ui::TRect> erased;

 protected:
  void EraseBackground(core::TcxCanvas* ACanvas, const ui::TRect& ARect) override {
    erased.push_back(ARect);
    grid::TcxGrid::EraseBackground(ACanvas, ARect);
  }
  using grid::TcxGrid::EraseBackground;
};

// The border covers its own band: the ground is erased inside it only, and
// the window still shows one picture whatever it showed before, for each
// look and feel (borders one and two pixels wide).
TEST_F(GridTest, TheGroundStopsInsideTheBorderAndTheBorderCoversItsBand) {
  using lookandfeel::TcxLookAndFeelKind;
  struct Case {
    const char* name;
    TcxLookAndFeelKind kind;
    bool native;
    int levels;
  };
  const Case cases[] = {
      {"flat, no level", TcxLookAndFeelKind::lfFlat, false, 0},
      {"standard, no level", TcxLookAndFeelKind::lfStandard, false, 0},
      {"standard, a view", TcxLookAndFeelKind::lfStandard, false, 1},
      {"ultra flat, a view", TcxLookAndFeelKind::lfUltraFlat, false, 1},
      {"office 11, no level", TcxLookAndFeelKind::lfOffice11, false, 0},
      {"native, no level", TcxLookAndFeelKind::lfStandard, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owned<ErasedGrid> g(rtl::Create<ErasedGrid>(nullptr));
    g->SetParent(form());
    g->SetBounds(8, 8, 240, 150);
    g->SetBorderStyle(lookandfeel::TcxControlBorderStyle::cxcbsDefault);
    g->LookAndFeel()->SetNativeStyle(c.native);
    g->LookAndFeel()->SetKind(c.kind);
    for (int i = 0; i < c.levels; ++i) AddTopView(g.get(), 2);
    g->SizeChanged();
    Process();
    const int border = g->BorderSize();
    ASSERT_GT(border, 0);
    const auto forget = [&] { g->erased.clear(); };
    const gdi::ImageBGRA overMagenta = PaintedOver(g.get(), 0xFF00FF, forget),
                         overGreen = PaintedOver(g.get(), 0x00FF00, forget);
    ASSERT_EQ(overMagenta.pixels.size(), overGreen.pixels.size());
    EXPECT_EQ(DifferingPixels(overMagenta, overGreen), 0);
    ASSERT_FALSE(g->erased.empty());
    const ui::TRect client = g->ClientRect();
    const ui::TRect inside{client.left + border, client.top + border, client.right - border, client.bottom - border};
    for (const ui::TRect& r : g->erased) {
      EXPECT_TRUE(r.left >= inside.left && r.top >= inside.top && r.right <= inside.right && r.bottom <= inside.bottom)
          << r.left << "," << r.top << "," << r.right << "," << r.bottom << " over the border";
    }
  }
}

}  // namespace
}  // namespace grid_test
