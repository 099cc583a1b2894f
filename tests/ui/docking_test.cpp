// Docking: a dkDock drag docks its control into the site under the pointer
// that takes it (showing the dock rectangle as a frame meanwhile), floats it
// in a tool window elsewhere and leaves it alone on Escape; ManualDock and
// ManualFloat do the same by code; sites hear of their clients' undocking,
// removal, text and visibility.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/except.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;

namespace {

// Follows one dockable panel as it moves between its form, a dock site and a floating tool window.
// The drag tests queue mouse and key input, let the message loop play it through the drag, and
// compare the events, the frame and the final parent with a table row. The other tests call
// ManualDock and ManualFloat directly and read the site's log to see what it was told and in which
// order. Both kinds share a fixture whose form owns the panel and the site, so freeing the form
// ends their lives too.
TRect windowRect(win::HWND wnd) {
  win::RECT r{};
  win::GetWindowRect(wnd, &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

// ClientRect starts at (0, 0), so it is shifted by the client origin's place on the screen. A
// client area of 200 by 150 with its origin at (310, 140) becomes (310, 140, 510, 290).
TRect screenClientRect(TWinControl* control) {
  const TRect c = control->ClientRect();
  const TPoint p = control->ClientToScreen(TPoint{0, 0});
  return TRect{p.x, p.y, p.x + c.right, p.y + c.bottom};
}

// A site that writes down the dock messages it gets.
class RecordingSite : public TPanel {
  RTL_CLASS(RecordingSite, TPanel)

 public:
  explicit RecordingSite(rtl::TComponent* owner) : TPanel(owner) {}
  std::vector<std::string> log;

 protected:
  // Messages are logged before they are passed on, so the log keeps the order of arrival and the
  // inherited handling still takes place.
  void WndProc(TMessage& m) override {
    if (m.Msg == CM_DOCKNOTIFICATION) {
      const auto* rec = reinterpret_cast<const TDockNotifyRec*>(m.LParam);
      // Any other forwarded message is logged as "other", so an unexpected notification makes a
      // log comparison fail instead of passing unseen.
      log.push_back(rec->ClientMsg == CM_TEXTCHANGED ? "text" : rec->ClientMsg == CM_VISIBLECHANGED ? "visible"
                                                                                                     : "other");
    } else if (m.Msg == CM_UNDOCKCLIENT) {
      // WParam tells where the client is going: zero means that it will float, anything else that
      // another site takes it.
      log.push_back(m.WParam ? "undock to site" : "undock to float");
    }
    TPanel::WndProc(m);
  }
  void DoRemoveDockClient(TControl* client) override {
    log.push_back("removed");
    TPanel::DoRemoveDockClient(client);
  }
};

class DockingFixture : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = Make<TForm>(nullptr);
    form->SetBounds(100, 100, 500, 300);
    panel = rtl::Create<TPanel>(form.get());
    panel->SetParent(form.get());
    // The tests build on this layout: the panel measures 140 by 80, and the form is empty below
    // the site, which ends at y 160. Changing the sizes means changing the floating rectangles
    // expected in the drag test.
    panel->SetBounds(10, 10, 140, 80);
    // The second line is there to show that a floating window takes just the first line as its
    // title.
    panel->SetCaption(u"Tools\nmore");
    panel->SetDragKind(dkDock);
    site = rtl::Create<RecordingSite>(form.get());
    site->SetParent(form.get());
    site->SetBounds(200, 10, 200, 150);
    site->SetDockSite(true);
    form->Show();
    Process();
  }
  void TearDown() override {
    form.reset();
    Process();  // floating windows released meanwhile
    UiTest::TearDown();
  }
  Owned<TForm> form;
  // Both controls are owned by the form, so these pointers are not to be used once it is reset.
  TPanel* panel = nullptr;
  RecordingSite* site = nullptr;
};

// ---- dragging --------------------------------------------------------------------------------

enum class Over { Site, Empty };
// One drag: where it is dropped, what interferes with it, and the state it must leave behind. The
// flags act independently, and lastFrame is empty when no frame may be seen from the site's
// OnDockOver handler.
struct DockDragCase {
  const char* name;
  Over dropOver;
  bool escape;
  bool siteRefusesInfo;  // OnGetSiteInfo says no
  bool siteRefusesOver;  // OnDockOver says no
  bool moves;            // false: released where pressed
  // Expected
  const char* outcome;  // "docked", "floating", "unchanged"
  const char* lastFrame;  // what the frame showed last over the site: "", "site", "float"
};

// The two refusals differ in their frames. A site that refuses in OnGetSiteInfo is passed over and
// records no frame, while one that refuses in OnDockOver has been asked already and sees the frame
// at the floating rectangle.
const DockDragCase kDockDrags[] = {
    {"DropOverTheSiteDocks", Over::Site, false, false, false, true, "docked", "site"},
    {"DropElsewhereFloats", Over::Empty, false, false, false, true, "floating", ""},
    {"EscapeLeavesItWhereItWas", Over::Site, true, false, false, true, "unchanged", "site"},
    {"SiteRefusingInItsInfoFloats", Over::Site, false, true, false, true, "floating", ""},
    {"SiteRefusingTheDockOverFloats", Over::Site, false, false, true, true, "floating", "float"},
    {"ReleaseWithoutMovingDocksNothing", Over::Site, false, false, false, false, "unchanged", ""},
};

class DockingDrag : public DockingFixture, public ::testing::WithParamInterface<DockDragCase> {};

TEST_P(DockingDrag, EndsAsTheDropSays) {
  const DockDragCase& c = GetParam();
  int starts = 0, drops = 0;
  // A value that is neither null nor a real object, so an OnEndDock that reports null, as after
  // Escape, can be told from one that never ran. It is only compared, never followed.
  rtl::TObject* endedOn = reinterpret_cast<rtl::TObject*>(1);
  std::vector<TRect> framesOverSite;
  TRect siteDockRect{};
  const TPoint start = panel->ClientToScreen(TPoint{30, 20});
  const TPoint overSite = site->ClientToScreen(TPoint{50, 60});
  const TPoint overEmpty = form->ClientToScreen(TPoint{60, 200});
  const TPoint end = !c.moves ? start : c.dropOver == Over::Site ? overSite : overEmpty;
  // The pointer moves once the drag has started at `start`.
  auto queueTheRest = [&] {
    if (c.moves) {
      // The pointer leaves the start by 6 pixels, then stops just beside the end point before
      // reaching it. Arriving in more than one step matters because the frame seen in OnDockOver
      // was drawn for an earlier move.
      for (const TPoint& p : {TPoint{start.x + 6, start.y}, TPoint{end.x + 2, end.y + 1}, end}) {
        win::headless::MouseMove(p.x, p.y);
        win::headless::PressKey(win::VK_SHIFT);  // keeps queued moves apart
      }
    }
    if (c.escape)
      win::headless::PressKey(win::VK_ESCAPE);
    else
      win::headless::MouseUp(win::MouseButton::Left, end.x, end.y);
  };
  // Queuing the input from inside OnStartDock guarantees that the drag exists before the moves and
  // the release arrive.
  panel->SetOnStartDock(TStartDockEvent::fromClosure(panel, [&](rtl::TObject*, std::unique_ptr<TDragDockObject>&) {
    ++starts;
    queueTheRest();
  }));
  panel->SetOnEndDock(TEndDragEvent::fromClosure(panel, [&](rtl::TObject*, rtl::TObject* t, int, int) {
    endedOn = t;
  }));
  site->SetOnGetSiteInfo(TGetSiteInfoEvent::fromClosure(site, [&](rtl::TObject*, TControl* client, TRect&, TPoint,
                                                                  bool& canDock) {
    EXPECT_EQ(client, panel);
    // Only a refusal is written, so in the other rows the site's own default decides.
    if (c.siteRefusesInfo) canDock = false;
  }));
  site->SetOnDockOver(TDockOverEvent::fromClosure(
      site, [&](rtl::TObject*, TDragDockObject* source, int, int, TDragState state, bool& accept) {
        EXPECT_EQ(source->Control(), panel);
        // The rectangle is not taken on leaving, so the value checked later is the one from the
        // last time the pointer was over the site.
        if (state != dsDragLeave) siteDockRect = source->DockRect();
        // The frame shows the rectangle of the move before this one.
        if (source->FrameWindow() && win::IsWindowVisible(source->FrameWindow()))
          framesOverSite.push_back(windowRect(source->FrameWindow()));
        if (c.siteRefusesOver) accept = false;
      }));
  site->SetOnDockDrop(TDockDropEvent::fromClosure(site, [&](rtl::TObject*, TDragDockObject*, int, int) { ++drops; }));

  // The pointer must be on the panel at (30, 20) before the drag begins, as that grab point fixes
  // where the floating window lands.
  win::headless::MouseMove(start.x, start.y);
  Process();
  const TRect before = panel->BoundsRect();
  if (c.moves) {
    // True starts the drag at once, without waiting for the pointer to move, and so fires
    // OnStartDock, which queues the rest.
    panel->BeginDrag(true);
  } else {
    // Without movement no drag starts and OnStartDock never fires, so the release is queued by
    // hand before BeginDrag is called.
    queueTheRest();
    panel->BeginDrag(false);
  }
  Process();

  EXPECT_EQ(starts, c.moves ? 1 : 0);
  // However the drag ended, neither the drag object nor the mouse capture may outlive it.
  EXPECT_EQ(ActiveDragObject(), nullptr);
  EXPECT_EQ(win::GetCapture(), nullptr);
  const std::string lastFrame = c.lastFrame;
  if (lastFrame.empty()) {
    EXPECT_TRUE(framesOverSite.empty());
  } else {
    ASSERT_FALSE(framesOverSite.empty());
    // The panel is held at (30, 20), so its left edge is end.x - 30 and its right edge 140 further
    // on, at end.x + 110. Vertically, end.y - 20 plus 80 gives end.y + 60.
    const TRect floatAt{end.x - 30, end.y - 20, end.x + 110, end.y + 60};
    EXPECT_EQ(framesOverSite.back(), lastFrame == "site" ? screenClientRect(site) : floatAt);
  }
  const std::string outcome = c.outcome;
  if (outcome == "docked") {
    EXPECT_EQ(siteDockRect, screenClientRect(site));
    EXPECT_EQ(panel->HostDockSite(), site);
    EXPECT_EQ(panel->Parent(), site);
    ASSERT_EQ(site->DockClientCount(), 1);
    EXPECT_EQ(site->DockClients(0), panel);
    EXPECT_FALSE(panel->Floating());
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(endedOn, site);
  } else if (outcome == "floating") {
    // A floating control is docked too, into a form made for it, which is why that form is host,
    // parent and end target at once.
    auto* host = dynamic_cast<TCustomDockForm*>(panel->HostDockSite());
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(panel->Floating());
    EXPECT_EQ(panel->Parent(), host);
    EXPECT_EQ(endedOn, host);
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(site->DockClientCount(), 0);
    EXPECT_EQ(host->Text(), u"Tools") << "the first line of the control's text";
    EXPECT_EQ(host->BorderStyle(), bsToolWindow);
    EXPECT_TRUE(host->Visible());
    // Held where the pointer took it, at its size.
    const TPoint origin = host->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ(origin, (TPoint{end.x - 30, end.y - 20}));
    EXPECT_EQ(host->ClientWidth(), 140);
    EXPECT_EQ(host->ClientHeight(), 80);
    EXPECT_EQ(panel->Width(), 140);
    EXPECT_EQ(panel->Height(), 80);
  } else {
    EXPECT_EQ(panel->HostDockSite(), nullptr);
    EXPECT_EQ(panel->Parent(), form.get());
    EXPECT_EQ(panel->BoundsRect(), before);
    EXPECT_EQ(drops, 0);
    // A press released in place starts no drag, so the end target is checked only for the rows
    // that move.
    if (c.moves) EXPECT_EQ(endedOn, nullptr);
  }
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Docking, DockingDrag, ::testing::ValuesIn(kDockDrags),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- by code ----------------------------------------------------------------------------------

using Docking = DockingFixture;

TEST_F(Docking, ManualDockFloatAndDockAgainMoveTheControlBetweenSites) {
  ASSERT_TRUE(panel->ManualDock(site, nullptr, alLeft));
  EXPECT_EQ(panel->HostDockSite(), site);
  EXPECT_EQ(panel->Align(), alLeft);
  ASSERT_TRUE(panel->ManualFloat(TRect{300, 300, 420, 390}));
  auto* host = dynamic_cast<TCustomDockForm*>(panel->HostDockSite());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(site->DockClientCount(), 0);
  // The site hears of the undocking first and loses the client afterwards.
  EXPECT_EQ(site->log, (std::vector<std::string>{"undock to float", "removed"}));
  EXPECT_EQ(host->ClientToScreen(TPoint{0, 0}), (TPoint{300, 300}));
  EXPECT_EQ(host->ClientWidth(), 120);
  // Floating again only moves its window.
  ASSERT_TRUE(panel->ManualFloat(TRect{320, 310, 440, 400}));
  EXPECT_EQ(panel->HostDockSite(), host);
  EXPECT_EQ(host->ClientToScreen(TPoint{0, 0}), (TPoint{320, 310}));
  // The handle is read while the floating form still exists, since the form itself cannot be asked
  // once the panel has left it.
  const win::HWND hostWnd = host->Handle();
  // Docked again, the empty floating window goes.
  ASSERT_TRUE(panel->ManualDock(site));
  // Pending messages run before the window is checked, so it need not vanish within ManualDock
  // itself.
  Process();
  EXPECT_EQ(panel->HostDockSite(), site);
  EXPECT_FALSE(win::IsWindow(hostWnd));
  // ManualDock to nothing floats at the control's place on the screen.
  const TPoint at = panel->ClientToScreen(TPoint{0, 0});
  ASSERT_TRUE(panel->ManualDock(nullptr));
  ASSERT_NE(panel->HostDockSite(), nullptr);
  EXPECT_EQ(panel->HostDockSite()->ClientToScreen(TPoint{0, 0}), at);
}

TEST_F(Docking, SitesHearTheirClientsTextVisibilityAndUndocking) {
  struct Step {
    const char* name;
    void (*act)(TPanel*);
    std::vector<std::string> log;
  };
  // The steps build on one another: "same text" stays silent only because the step before it set
  // that very caption, and "shown" needs the panel hidden first. Reordering them changes the
  // expected logs.
  const Step steps[] = {
      {"text", [](TPanel* p) { p->SetCaption(u"Other"); }, {"text"}},
      {"same text", [](TPanel* p) { p->SetCaption(u"Other"); }, {}},
      {"hidden", [](TPanel* p) { p->Hide(); }, {"visible"}},
      {"shown", [](TPanel* p) { p->Show(); }, {"visible"}},
      {"colour", [](TPanel* p) { p->SetColor(clRed); }, {}},
  };
  ASSERT_TRUE(panel->ManualDock(site));
  for (const Step& s : steps) {
    // Emptied before each step so that the comparison covers that step alone.
    site->log.clear();
    s.act(panel);
    EXPECT_EQ(site->log, s.log) << s.name;
  }
  // A refusing OnUnDock keeps the control.
  bool allow = false;
  // A null target means the client is about to float. The handler reads allow by reference, so the
  // test can switch from refusing to agreeing without setting it again.
  site->SetOnUnDock(TUnDockEvent::fromClosure(site, [&](rtl::TObject*, TControl* client, TWinControl* target,
                                                        bool& a) {
    EXPECT_EQ(client, panel);
    EXPECT_EQ(target, nullptr);
    a = allow;
  }));
  site->log.clear();
  EXPECT_FALSE(panel->ManualFloat(TRect{0, 0, 50, 50}));
  EXPECT_EQ(panel->HostDockSite(), site);
  // A refusal comes before anything is undone: the site receives neither the undock message nor
  // the removal.
  EXPECT_TRUE(site->log.empty());
  allow = true;
  EXPECT_TRUE(panel->ManualFloat(TRect{0, 0, 50, 50}));
  auto* host = dynamic_cast<TCustomDockForm*>(panel->HostDockSite());
  ASSERT_NE(host, nullptr);
  // The floating window follows the control.
  panel->SetCaption(u"First\r\nSecond");
  // A carriage return followed by a line feed ends the first line just as the lone line feed in
  // SetUp does.
  EXPECT_EQ(host->Text(), u"First");
  panel->Hide();
  EXPECT_FALSE(host->Visible());
  panel->Show();
  EXPECT_TRUE(host->Visible());
}

TEST_F(Docking, FreeingEitherSideLeavesNoReference) {
  ASSERT_TRUE(panel->ManualDock(site));
  panel->Free();
  EXPECT_EQ(site->DockClientCount(), 0);
  // Freeing a docked control counts as a removal and not as an undocking, so no undock entry comes
  // before it.
  EXPECT_EQ(site->log, (std::vector<std::string>{"removed"}));

  // A site freed while its client lives elsewhere in the tree.
  auto* other = rtl::Create<TPanel>(form.get());
  other->SetParent(form.get());
  auto* second = rtl::Create<TPanel>(form.get());
  second->SetParent(form.get());
  second->SetDockSite(true);
  ASSERT_TRUE(other->ManualDock(second));
  other->SetParent(form.get());  // moved out by hand
  // The client is no longer a child of this site, so the site must clear the client's reference by
  // some way other than its list of children.
  second->Free();
  EXPECT_EQ(other->HostDockSite(), nullptr);

  // A floating control freed: its window goes too.
  auto* floating = rtl::Create<TPanel>(form.get());
  floating->SetParent(form.get());
  ASSERT_TRUE(floating->ManualFloat(TRect{10, 10, 60, 60}));
  // Read before Free, because afterwards neither the control nor its host may be touched.
  const win::HWND hostWnd = static_cast<TWinControl*>(floating->HostDockSite())->Handle();
  floating->Free();
  Process();
  EXPECT_FALSE(win::IsWindow(hostWnd));
}

TEST_F(Docking, AControlCannotDockInsideItself) {
  auto* inner = rtl::Create<TPanel>(form.get());
  inner->SetParent(panel);
  inner->SetDockSite(true);
  // Tries the panel itself and a child of it, since docking into either would make the panel its
  // own ancestor. The checks in the loop also show that the failed call changed nothing, so the
  // second attempt starts from the same state.
  for (TWinControl* target : {static_cast<TWinControl*>(panel), static_cast<TWinControl*>(inner)}) {
    EXPECT_THROW(panel->ManualDock(target), rtl::EInvalidOperation);
    EXPECT_EQ(panel->HostDockSite(), nullptr);
    EXPECT_EQ(panel->Parent(), form.get());
    EXPECT_EQ(target->DockClientCount(), 0);
  }
}

}  // namespace
