// The page control as a dock site: each docked control gets a page of its
// own that follows its text and visibility; a press on that tab drags the
// control out, a double click floats it; random docking keeps pages, tabs
// and clients in step.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/window.h"
#include "tests/lists/painter_fixture.h"
#include "tests/support/golden.h"

namespace lists::testing {
namespace {

// Docks panels into a page control by code and by mouse, then compares the pages, tabs and dock
// clients that result. MakeSite supplies the control with some plain pages, MakePanel the controls
// to dock, and ExpectInStep cross-checks the three lists after a change. Plain pages come first
// and are no dock clients, so with one of them the first docked panel gets page 1, and the page
// count exceeds the client count by one. TabCentre gives the point for a press on a tab.
class PageControlDockTest : public PainterTest {
 protected:
  // With `pages` at 0 the control starts empty, so a page's index is then the order of docking.
  TcxPageControl* MakeSite(int pages) {
    auto* control = Place<TcxPageControl>(10, 10, 320, 220);
    control->LookAndFeel()->SetNativeStyle(false);
    control->Properties()->SetStyle(1);
    control->SetDockSite(true);
    for (int i = 0; i < pages; ++i) {
      auto* page = rtl::Create<TcxTabSheet>(form());
      page->SetCaption(u"Page " + rtl::IntToStr(i));
      page->SetPageControl(control);
    }
    Process();
    return control;
  }
  ui::TPanel* MakePanel(const String& caption) {
    auto* panel = Place<ui::TPanel>(340, 10, 120, 90);
    panel->SetCaption(caption);
    panel->SetDragKind(ui::dkDock);
    return panel;
  }
  // The point is in the control's client coordinates: it fits a mouse message as it is, but has to
  // go through ClientToScreen for the headless mouse.
  TPoint TabCentre(TcxPageControl* AControl, int AVisibleIndex) {
    const TRect r = AControl->ViewInfo()->TabViewInfo(AVisibleIndex)->VisibleRect();
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Every docked control on exactly one page, every page with its tab, the
  // tab showing what the page says.
  static void ExpectInStep(TcxPageControl* c) {
    // A fatal failure here leaves only this helper, before the loop pairs pages with missing tabs;
    // the calling test runs on.
    ASSERT_EQ(c->Properties()->Tabs()->Count(), c->PageCount());
    for (int i = 0; i < c->PageCount(); ++i) {
      TcxTabSheet* page = c->Pages(i);
      ASSERT_NE(page->Tab(), nullptr) << i;
      EXPECT_EQ(page->Tab()->Index(), i);
      EXPECT_EQ(page->Tab()->Caption(), page->Caption()) << i;
      EXPECT_EQ(page->Tab()->Visible(), page->TabVisible()) << i;
    }
    for (int i = 0; i < c->DockClientCount(); ++i) {
      ui::TControl* client = c->DockClients(i);
      // A control has one parent, so the count is 0 when the client sits elsewhere, and exceeds 1
      // only if the same page is listed twice.
      int pagesHolding = 0;
      for (int j = 0; j < c->PageCount(); ++j)
        if (client->Parent() == c->Pages(j)) {
          ++pagesHolding;
          EXPECT_EQ(c->Pages(j)->TabVisible(), client->Visible());
        }
      EXPECT_EQ(pagesHolding, 1) << "a docked control sits on one page";
      EXPECT_EQ(client->HostDockSite(), c);
    }
  }
};

struct CaptionCase {
  const char* name;
  const char* text;
  bool visible;
  // Expected
  const char* caption;
  // Whether the new page is the active one after docking.
  bool active;
};

// Only the text before the first line break becomes the caption, and no carriage return may stay
// behind: "Left\r\nRight" gives "Left". A hidden control still gets its page, but that page is not
// activated.
const CaptionCase kCaptions[] = {
    {"OneLine", "Tools", true, "Tools", true},
    {"FirstLineOnly", "A\nB", true, "A", true},
    {"CarriageReturn", "Left\r\nRight", true, "Left", true},
    {"HiddenGetsAHiddenTab", "Quiet", false, "Quiet", false},
};

class PageControlDockCaption : public PageControlDockTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(PageControlDockCaption, ADockedControlGetsAPageOfItsOwn) {
  const CaptionCase& c = GetParam();
  TcxPageControl* control = MakeSite(1);
  ui::TPanel* panel = MakePanel(rtl::Utf8ToString(c.text));
  // Set before docking, so the dock itself has to carry the visibility over to the new page.
  panel->SetVisible(c.visible);
  int drops = 0;
  // The closure refers to the local `drops`, so it is meant only for drops made while this test
  // body runs.
  control->SetOnDockDrop(ui::TDockDropEvent::fromClosure(control, [&](rtl::TObject*, ui::TDragDockObject*, int, int) {
    ++drops;
  }));
  ASSERT_TRUE(panel->ManualDock(control));
  Process();
  ASSERT_EQ(control->PageCount(), 2);
  TcxTabSheet* page = control->Pages(1);
  EXPECT_EQ(panel->Parent(), page);
  EXPECT_EQ(panel->HostDockSite(), control);
  EXPECT_EQ(panel->Align(), ui::TAlign::alClient);
  EXPECT_EQ(page->Caption(), rtl::Utf8ToString(c.caption));
  EXPECT_EQ(page->TabVisible(), c.visible);
  // Comparing two booleans covers both outcomes: the hidden case fails if its page does become
  // active.
  EXPECT_EQ(control->ActivePage() == page, c.active);
  EXPECT_EQ(drops, 1);
  ExpectInStep(control);
}

// The generator turns each `name` into part of the test's name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Captions, PageControlDockCaption, ::testing::ValuesIn(kCaptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageControlDockTest, TheTabFollowsTheControlsTextAndVisibility) {
  TcxPageControl* control = MakeSite(1);
  ui::TPanel* panel = MakePanel(u"Tools");
  ASSERT_TRUE(panel->ManualDock(control));
  TcxTabSheet* page = control->Pages(1);
  // No Process() comes between the change and the checks, so the page has to follow at once, not
  // on a later message.
  panel->SetCaption(u"Renamed\nsecond line");
  EXPECT_EQ(page->Caption(), u"Renamed");
  panel->Hide();
  EXPECT_FALSE(page->TabVisible());
  EXPECT_FALSE(page->Tab()->Visible());
  panel->Show();
  EXPECT_TRUE(page->TabVisible());
  ExpectInStep(control);
}

TEST_F(PageControlDockTest, DockingAControlAlreadyThereMovesItsPageToTheEnd) {
  TcxPageControl* control = MakeSite(0);
  ui::TPanel* first = MakePanel(u"First");
  ui::TPanel* second = MakePanel(u"Second");
  ASSERT_TRUE(first->ManualDock(control));
  ASSERT_TRUE(second->ManualDock(control));
  // The order First, Second becomes Second, First, with the count still 2.
  ASSERT_TRUE(first->ManualDock(control));
  ASSERT_EQ(control->PageCount(), 2);
  EXPECT_EQ(control->Pages(0)->Caption(), u"Second");
  EXPECT_EQ(control->Pages(1)->Caption(), u"First");
  EXPECT_EQ(first->Parent(), control->Pages(1));
  EXPECT_EQ(first->Align(), ui::TAlign::alClient) << "it never left";
  EXPECT_EQ(control->DockClientCount(), 2);
  // A drag does not offer it the site again.
  TRect influence{};
  // Starts true, so a false afterwards can only come from GetSiteInfo.
  bool canDock = true;
  control->GetSiteInfo(first, influence, TPoint{}, canDock);
  EXPECT_FALSE(canDock);
  ExpectInStep(control);
}

TEST_F(PageControlDockTest, AFailedDockFreesTheNewPage) {
  TcxPageControl* control = MakeSite(2);
  // A panel holding the page control cannot dock into it.
  auto* holder = Place<ui::TPanel>(0, 240, 300, 200);
  // The site now lies inside the panel, so docking the panel into it would make a parent cycle.
  control->SetParent(holder);
  EXPECT_THROW(holder->ManualDock(control), rtl::EInvalidOperation);
  // These are the two plain pages; one left over from the failed dock would make three.
  EXPECT_EQ(control->PageCount(), 2);
  EXPECT_EQ(control->DockClientCount(), 0);
  EXPECT_EQ(holder->HostDockSite(), nullptr);
  ExpectInStep(control);
}

TEST_F(PageControlDockTest, APressOnTheTabDragsTheControlOut) {
  TcxPageControl* control = MakeSite(2);
  ui::TPanel* panel = MakePanel(u"Tools");
  ASSERT_TRUE(panel->ManualDock(control));
  // Another page is made active, so the press lands on a tab that is not the active one.
  control->SetActivePageIndex(0);
  Process();
  const TPoint tab = control->ClientToScreen(TabCentre(control, 2));
  // The site spans 10 to 230 vertically on the form, so a release at 300 falls below it.
  const TPoint out = form()->ClientToScreen(TPoint{200, 300});
  win::headless::MouseMove(tab.x, tab.y);
  win::headless::MouseDown(win::MouseButton::Left, tab.x, tab.y);
  // The drag begins with a short move near the tab; the next move carries it out of the site.
  win::headless::MouseMove(tab.x + 10, tab.y + 10);
  win::headless::MouseMove(out.x, out.y);
  win::headless::MouseUp(win::MouseButton::Left, out.x, out.y);
  Process();
  ASSERT_TRUE(panel->Floating());
  auto* host = dynamic_cast<ui::TCustomDockForm*>(panel->HostDockSite());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->Text(), u"Tools");
  EXPECT_EQ(control->PageCount(), 2) << "its page went";
  EXPECT_EQ(control->DockClientCount(), 0);
  EXPECT_EQ(panel->Align(), ui::TAlign::alClient) << "filling its floating window";
  ExpectInStep(control);
  // And back by code.
  ASSERT_TRUE(panel->ManualDock(control));
  Process();
  EXPECT_EQ(control->PageCount(), 3);
  ExpectInStep(control);
}

TEST_F(PageControlDockTest, ADoubleClickFloatsItAndTheNextPageActivates) {
  TcxPageControl* control = MakeSite(0);
  ui::TPanel* a = MakePanel(u"A");
  ui::TPanel* b = MakePanel(u"B");
  ui::TPanel* c = MakePanel(u"C");
  for (ui::TPanel* p : {a, b, c}) ASSERT_TRUE(p->ManualDock(control));
  control->SetActivePageIndex(1);
  Process();
  const TPoint tab = TabCentre(control, 1);
  // Sent straight to the control, so the position stays in client coordinates.
  control->Perform(win::WM_LBUTTONDBLCLK, win::MK_LBUTTON, win::MAKELPARAM(tab.x, tab.y));
  Process();
  EXPECT_TRUE(b->Floating());
  ASSERT_EQ(control->PageCount(), 2);
  // B held index 1 between A and C; with its page gone C moves up to that index and takes over.
  EXPECT_EQ(control->ActivePage()->Caption(), u"C");
  EXPECT_EQ(c->Parent(), control->ActivePage());
  ExpectInStep(control);
  // No dock site, no docking by mouse.
  control->SetDockSite(false);
  // The point does lie on a tab, so the null result comes from the switched-off dock site and not
  // from a miss.
  EXPECT_EQ(control->GetDockClientFromPoint(TabCentre(control, 0)), nullptr);
}

TEST_F(PageControlDockTest, DockedPagesAndAFloatingWindowGolden) {
  TcxPageControl* control = MakeSite(1);
  ui::TPanel* tools = MakePanel(u"Tools");
  ui::TPanel* output = MakePanel(u"Output");
  ui::TPanel* floating = MakePanel(u"Floating panel");
  ASSERT_TRUE(tools->ManualDock(control));
  ASSERT_TRUE(output->ManualDock(control));
  control->SetActivePage(control->Pages(1));
  control->Invalidate();
  Process();
  ASSERT_EQ(control->PageCount(), 3);
  EXPECT_EQ(control->Pages(0)->Tab()->Caption(), u"Page 0");
  EXPECT_EQ(control->Pages(1)->Tab()->Caption(), u"Tools");
  EXPECT_EQ(control->Pages(2)->Tab()->Caption(), u"Output");
  EXPECT_EQ(control->ActivePage()->Controls(0), tools);
  EXPECT_GOLDEN(win::headless::Screenshot(control->Handle()), "lists", "page_control_docked");

  // The rectangle is 560 - 400 = 160 wide and 380 - 300 = 80 high, and the checks below expect
  // this as the host's client area, without its frame.
  ASSERT_TRUE(floating->ManualFloat(TRect{400, 300, 560, 380}));
  auto* host = dynamic_cast<ui::TCustomDockForm*>(floating->HostDockSite());
  ASSERT_NE(host, nullptr);
  Process();
  EXPECT_EQ(host->Text(), u"Floating panel");
  EXPECT_EQ(host->ClientWidth(), 160);
  EXPECT_EQ(host->ClientHeight(), 80);
  EXPECT_GOLDEN(win::headless::Screenshot(host->Handle()), "lists", "dock_floating_host");
  floating->Free();
  Process();
}

// Random docks, floats, re-docks, text and visibility changes and page
// removals.
TEST_F(PageControlDockTest, RandomDockingKeepsPagesTabsAndClientsInStep) {
  // Fixed seeds give the same sequence on each run, so a reported seed and step can be replayed.
  for (unsigned seed : {1u, 7u, 42u}) {
    TcxPageControl* control = MakeSite(1);
    std::vector<ui::TPanel*> panels;
    for (int i = 0; i < 5; ++i) panels.push_back(MakePanel(u"P" + rtl::IntToStr(i)));
    std::mt19937 random(seed);
    for (int step = 0; step < 200; ++step) {
      // Page removals can use up the panels, and the modulo below needs a size above zero.
      if (panels.empty()) break;
      ui::TPanel* panel = panels[random() % panels.size()];
      // Two of the six values dock, so that pages keep being added against the floats and
      // removals.
      switch (random() % 6) {
        case 0:
        case 1: panel->ManualDock(control); break;
        case 2: panel->ManualFloat(TRect{500, 300, 620, 390}); break;
        case 3: panel->SetCaption(u"T" + rtl::IntToStr(int(random() % 100)) + u"\nx"); break;
        case 4: panel->SetVisible(!panel->Visible()); break;
        case 5:
          // The plain page can be removed as well, so the count may reach 0, which the modulo
          // cannot take.
          if (control->PageCount() > 0) {
            TcxTabSheet* page = control->Pages(int(random() % unsigned(control->PageCount())));
            // The page takes its docked control with it.
            std::erase_if(panels, [page](ui::TPanel* p) { return p->Parent() == page; });
            // Freed only after its panel has left the list; otherwise a later step could pick a
            // pointer to a destroyed panel.
            page->Free();
          }
          break;
      }
      Process();
      ExpectInStep(control);
      // Ends the run at the first step that breaks something, since failures inside ExpectInStep
      // do not stop this loop by themselves.
      if (::testing::Test::HasFailure()) FAIL() << "seed " << seed << " step " << step;
    }
    for (ui::TPanel* p : panels) {
      // A docked panel's parent is its page and the page's parent is the site; floating panels are
      // skipped.
      if (p->HostDockSite() == control) { EXPECT_EQ(p->Parent()->Parent(), control); }
      // Panels go before the control, because a docked one would be destroyed along with its page
      // and then freed twice.
      p->Free();
    }
    control->Free();
    Process();  // the emptied floating windows go
  }
}

}  // namespace
}  // namespace lists::testing
