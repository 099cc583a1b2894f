// The level tabs of a details site: which levels get a tab, how their
// captions show ampersands, switching by click, Alt+letter and a pressable
// painter, a refused switch, and the strip's scroll position across a
// rebuild of the site.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "lib/grid/cxGridDetailsSite.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lists/cxPCPaintersFactory.h"
#include "tests/grid/support/grid_details_site.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/support/golden.h"

namespace grid_test {
namespace {

using grid::TcxGridDetailTabsPosition;

// Holds one 320 by 200 grid. A test adds levels, sets the tabs position on the root level, calls
// Layout and then reads the result through site(), strip() and tabs(). These look the objects up
// at each call, so the fixture keeps no pointer across a rebuild. strip() is null while the
// position is none, so tabs() and tabCentre() need a position and a Layout first.
class LevelTabsBase : public GridTest {
 protected:
  // Levels under the root with these captions, each with a view of ARecords records.
  void AddLevels(std::initializer_list<const char16_t*> ACaptions, int ARecords = 1) {
    // Levels are added in list order, and further calls append, so the n-th caption added to a
    // fresh grid is read back as Levels()->Items(n), counted from 0.
    for (const char16_t* caption : ACaptions) {
      TestGridView* view = AddTopView(g, ARecords);
      view->Level()->SetCaption(caption);
    }
  }
  grid::TcxGridTopDetailsSiteViewInfo* site() { return g->ViewInfo()->DetailsSiteViewInfo(); }
  grid::TcxCustomGridDetailsSiteTabsViewInfo* strip() { return site()->TabsViewInfo(); }
  grid::TcxGridLevelTabsProperties* tabs() { return strip()->TabsProperties(); }
  // The centre of the tab of a level, in the grid's coordinates.
  ui::TPoint tabCentre(int AIndex) {
    lists::TcxTabViewInfo* tab = strip()->TabsViewInfo()->TabViewInfo(AIndex);
    // The visible rectangle is relative to the strip, so the strip's own origin is added below. A
    // tab from 40 to 90 in a strip that starts at 5 gives x = 5 + 65 = 70.
    const ui::TRect r = tab->VisibleRect();
    return ui::TPoint{strip()->Bounds.left + (r.left + r.right) / 2, strip()->Bounds.top + (r.top + r.bottom) / 2};
  }
  // Reports a size change although the size may be the same, which makes the grid lay itself out
  // again with the current options. Call it after changing levels or options and before reading
  // the strip.
  void Layout() {
    g->SizeChanged();
    Process();
  }

  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, 320, 200);
  }
  grid::TcxGrid* g = nullptr;
};

class LevelTabs : public LevelTabsBase {};

// Sets no tabs position, so it relies on none being the default. The frame is then the only thing
// between site and client area: with a width of 2, a site from 0 to 100 has a client from 2 to 98.
TEST_F(LevelTabs, NoStripForTabsPositionNone) {
  AddLevels({u"Orders", u"Clients"});
  g->RootLevelOptions()->SetDetailFrameWidth(2);
  Layout();
  EXPECT_EQ(strip(), nullptr);
  const ui::TRect b = site()->Bounds, c = site()->ClientBounds();
  EXPECT_EQ(c.left, b.left + 2);
  EXPECT_EQ(c.top, b.top + 2);
  EXPECT_EQ(c.right, b.right - 2);
  EXPECT_EQ(c.bottom, b.bottom - 2);
  // With no strip there is nothing to match a letter against. The site must report the character
  // as not taken and must not reach for the null strip.
  EXPECT_EQ(site()->ProcessDialogChar(u'o'), false);
}

TEST_F(LevelTabs, TopAndLeftStripsTakeTheirSideOfTheSite) {
  AddLevels({u"Orders", u"Clients", u"Fuel"});
  struct Case {
    TcxGridDetailTabsPosition position;
    bool left;
  } cases[] = {{TcxGridDetailTabsPosition::dtpTop, false}, {TcxGridDetailTabsPosition::dtpLeft, true}};
  // Both cases run on the same grid, so the second pass also checks that a top strip is replaced
  // by a left one.
  for (const Case& c : cases) {
    g->RootLevelOptions()->SetDetailTabsPosition(c.position);
    Layout();
    ASSERT_NE(strip(), nullptr);
    EXPECT_EQ(tabs()->Tabs()->Count(), 3);
    EXPECT_EQ(strip()->AreTabsRotated(), c.left);
    const ui::TRect s = strip()->Bounds, client = site()->ClientBounds();
    if (c.left) {
      EXPECT_GT(s.right - s.left, 10);
      // The client starts exactly where the strip ends because no detail frame width is set here;
      // a frame would push it further in.
      EXPECT_EQ(client.left, s.right);
      EXPECT_EQ(s.bottom - s.top, site()->Bounds.bottom - site()->Bounds.top);
    } else {
      EXPECT_GT(s.bottom - s.top, 10);
      EXPECT_EQ(client.top, s.bottom);
      EXPECT_EQ(s.right - s.left, site()->Bounds.right - site()->Bounds.left);
    }
    // The active view sits in the client area.
    const ui::TRect v = g->ActiveView()->Site()->BoundsRect();
    EXPECT_EQ(v.left, client.left);
    EXPECT_EQ(v.top, client.top);
    // The strip keeps its own idea of the active level, which must still agree with the grid's
    // after the strip has changed sides.
    EXPECT_EQ(tabs()->GetActiveLevel(), g->ActiveLevel());
  }
}

TEST_F(LevelTabs, EmptyDetailsGetATabOnlyWhenAsked) {
  AddLevels({u"Orders"}, 3);
  AddLevels({u"Empty"}, 0);
  AddLevels({u"Fuel"}, 2);
  g->RootLevelOptions()->SetDetailTabsPosition(TcxGridDetailTabsPosition::dtpTop);
  // The option is set on the level itself, not on the root, so only this level may lose its tab.
  grid::TcxGridLevel* empty = g->Levels()->Items(1);
  empty->Options()->SetTabsForEmptyDetails(false);
  Layout();
  // Tab numbers and level numbers part here: with level 1 left out, tab 1 stands for level 2. Code
  // that goes from a tab to its level must ask GetLevel and not index Levels().
  ASSERT_EQ(tabs()->Tabs()->Count(), 2);
  EXPECT_EQ(tabs()->GetLevel(0)->Caption(), u"Orders");
  EXPECT_EQ(tabs()->GetLevel(1)->Caption(), u"Fuel");
  empty->Options()->SetTabsForEmptyDetails(true);
  Layout();
  EXPECT_EQ(tabs()->Tabs()->Count(), 3);
}

TEST_F(LevelTabs, AmpersandsFollowTheAcceleratorSettings) {
  AddLevels({u"x"});
  g->RootLevelOptions()->SetDetailTabsPosition(TcxGridDetailTabsPosition::dtpTop);
  Layout();
  grid::TcxGridLevel* level = g->Levels()->Items(0);
  // Without accelerator support every ampersand is doubled so that it is drawn as typed: A&&B
  // &Fuel becomes A&&&&B &&Fuel, whatever the underline setting. With support but no underline,
  // the single mark is dropped and the doubled one stays: A&&B Fuel. With both, the caption passes
  // through unchanged.
  struct Case {
    const char16_t* caption;
    bool accelSupport, underline;
    const char16_t* shown;
  } cases[] = {
      {u"&Orders", false, false, u"&&Orders"},  {u"&Orders", true, false, u"Orders"},
      {u"&Orders", true, true, u"&Orders"},     {u"A&&B &Fuel", false, true, u"A&&&&B &&Fuel"},
      {u"A&&B &Fuel", true, false, u"A&&B Fuel"}, {u"A&&B &Fuel", true, true, u"A&&B &Fuel"},
      {u"Plain", true, false, u"Plain"},
  };
  // The switch is a global and not a property of this grid, so its value is kept here and put back
  // after the last case.
  const bool saved = grid::cxGridTabAccelSupport;
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.caption));
    level->SetCaption(c.caption);
    grid::cxGridTabAccelSupport = c.accelSupport;
    // An earlier case may have left underlining off. The assertion that follows holds because this
    // layout brings back the site's own setting.
    Layout();
    // The grid's own site underlines; switching it off recomputes the tabs.
    ASSERT_TRUE(tabs()->UnderlineHotKeys());
    tabs()->SetUnderlineHotKeys(c.underline);
    // The text worked out on request and the text stored in the tab are checked apart, since the
    // stored one is right only if SetUnderlineHotKeys refreshed the tabs.
    EXPECT_EQ(tabs()->GetLevelDisplayText(level), rtl::String(c.shown));
    EXPECT_EQ(tabs()->Tabs()->Strings(0), rtl::String(c.shown));
  }
  grid::cxGridTabAccelSupport = saved;
}

TEST_F(LevelTabs, AClickOnATabSwitchesTheLevel) {
  AddLevels({u"Orders", u"Clients", u"Fuel"});
  g->RootLevelOptions()->SetDetailTabsPosition(TcxGridDetailTabsPosition::dtpTop);
  Layout();
  ASSERT_EQ(g->ActiveLevel(), g->Levels()->Items(0));
  // tabCentre answers in the grid's coordinates while the simulated mouse works in screen
  // coordinates. The hit tests below take the grid's coordinates directly.
  const ui::TPoint p = g->ClientToScreen(tabCentre(2));
  win::headless::Click(p.x, p.y);
  Process();
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(2));
  EXPECT_EQ(tabs()->GetActiveLevel(), g->Levels()->Items(2));
  // The hit test names the level under the point, and the active one beside the tabs.
  auto* hit = dynamic_cast<grid::TcxGridDetailsSiteTabHitTest*>(g->ViewInfo()->GetHitTest(tabCentre(1).x, tabCentre(1).y));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->HitTestCode(), grid::htTab);
  EXPECT_EQ(hit->Level, g->Levels()->Items(1));
  const ui::TRect s = strip()->Bounds;
  // Three pixels in from the strip's right edge lies past the last tab. The strip still answers
  // with a tab hit test there, naming the active level, which the click above made number 2.
  hit = dynamic_cast<grid::TcxGridDetailsSiteTabHitTest*>(g->ViewInfo()->GetHitTest(s.right - 3, s.top + 3));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Level, g->Levels()->Items(2));
}

TEST_F(LevelTabs, TabStyleEventsColourTheTabsTheOwnLevelLast) {
  AddLevels({u"Orders", u"Clients", u"Fuel"});
  // The styles are created without an owner, so these pointers hold and free them. The event
  // handlers only lend them out.
  std::unique_ptr<lookandfeel::TcxStyle> red(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  std::unique_ptr<lookandfeel::TcxStyle> green(rtl::Create<lookandfeel::TcxStyle>(nullptr));
  red->SetColor(ui::clRed);
  green->SetColor(ui::clLime);
  grid::TcxGridLevel* root = g->Levels();
  std::vector<std::pair<grid::TcxGridLevel*, grid::TcxGridLevel*>> asked;
  // The strip's level names red for the second and third tabs; the third's
  // own event has the last word.
  root->Styles()->OnGetTabStyle = grid::TcxGridGetLevelTabStyleEvent::fromClosure(
      this, [&](grid::TcxGridLevel* ASender, grid::TcxGridLevel* ATabLevel, lookandfeel::TcxStyle*& AStyle) {
        asked.emplace_back(ASender, ATabLevel);
        if (ATabLevel != root->Items(0)) AStyle = red.get();
      });
  // Starts at a value other than the expected -1, so the check below also proves that the handler
  // ran.
  int ownRecord = 0;
  root->Items(2)->Styles()->OnGetOwnTabStyle = grid::TcxGridGetOwnTabStyleEvent::fromClosure(
      this, [&](grid::TcxGridLevel*, int AMasterRecordIndex, lookandfeel::TcxStyle*& AStyle) {
        ownRecord = AMasterRecordIndex;
        // The style handed in is already the one chosen by the strip's level, which shows the
        // order: the parent's event first, then the tab level's own.
        EXPECT_EQ(AStyle, red.get());
        AStyle = green.get();
      });
  g->RootLevelOptions()->SetDetailTabsPosition(TcxGridDetailTabsPosition::dtpTop);
  Layout();
  ASSERT_NE(strip(), nullptr);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front().first, root);
  EXPECT_EQ(ownRecord, -1);  // the top strip has no master record
  // The first tab got no style from either event and keeps its normal colour. The second stays
  // red, and the third goes from red to green.
  EXPECT_NE(tabs()->Tabs()->Tabs(0)->Color(), ui::clRed);
  EXPECT_EQ(tabs()->Tabs()->Tabs(1)->Color(), ui::clRed);
  EXPECT_EQ(tabs()->Tabs()->Tabs(2)->Color(), ui::clLime);
  // The handlers capture locals of this test by reference, and the grid outlives the test body, so
  // they are taken off before those locals go.
  root->Styles()->OnGetTabStyle = {};
  root->Items(2)->Styles()->OnGetOwnTabStyle = {};
}

TEST_F(LevelTabs, AltLetterSwitchesTheLevel) {
  AddLevels({u"&Orders", u"C&lients", u"&Fuel"});
  g->RootLevelOptions()->SetDetailTabsPosition(TcxGridDetailTabsPosition::dtpTop);
  Layout();
  EXPECT_TRUE(tabs()->UnderlineHotKeys());
  // The keys go to whatever has the focus, so the active view takes it before they are sent.
  g->ActiveView()->Controller()->SetFocus(false);
  Process();
  win::headless::KeyDown(win::VK_MENU);
  // The accelerator is the letter after the mark and not the first one: C&lients answers to L.
  win::headless::PressKey('L', u"l");
  win::headless::KeyUp(win::VK_MENU);
  Process();
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(1));
  // Straight through the site too; a letter of no caption is not taken.
  EXPECT_TRUE(site()->ProcessDialogChar(u'f'));
  Process();
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(2));
  EXPECT_FALSE(site()->ProcessDialogChar(u'z'));
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(2));
}

TEST_F(LevelTabs, ARefusedChangeLeavesTheTabsOnTheRealLevel) {
  grid::TcxGridLevel* master = g->Levels()->Add();
  master->SetCaption(u"Master");
  master->Options()->SetDetailTabsPosition(TcxGridDetailTabsPosition::dtpLeft);
  for (const char16_t* caption : {u"&Orders", u"&Clients"}) master->Add()->SetCaption(caption);
  // A stand-alone site on the master level takes the place of the grid's own. Its active level is
  // set by hand, and it can be told to refuse a change.
  TabsDetailsSite site(g, master);
  site.activeLevel = master->Items(0);
  site.Calculate(0, 0);
  ASSERT_NE(site.TabsViewInfo(), nullptr);
  auto* left = dynamic_cast<grid::TcxGridDetailsSiteLeftTabsViewInfo*>(site.TabsViewInfo());
  ASSERT_NE(left, nullptr);
  // The left strip: as wide as its tabs, the height of the site; the client beside it.
  EXPECT_EQ(left->Bounds.right, left->Bounds.left + left->StripWidth());
  EXPECT_EQ(site.ClientBounds().left, left->Bounds.right + master->Options()->DetailFrameWidth());
  // The site is as tall as the larger of its content and its strip. With a non-client height of 4,
  // a strip of 60 gives 104 and a strip of 150 gives 150.
  EXPECT_EQ(site.Bounds.bottom - site.Bounds.top, std::max(100 + site.NonClientHeight(), left->StripHeight()));

  site.refuse = true;
  // A matching letter counts as taken even when the change is refused. The log shows that the
  // change was asked for once, and the tabs must fall back to the level that is really active.
  EXPECT_TRUE(site.ProcessDialogChar(u'c'));
  EXPECT_EQ(site.log, "change &Clients;");
  EXPECT_EQ(left->TabsProperties()->GetActiveLevel(), master->Items(0));
  site.refuse = false;
  EXPECT_TRUE(site.ProcessDialogChar(u'c'));
  EXPECT_EQ(site.activeLevel, master->Items(1));
  EXPECT_EQ(left->TabsProperties()->GetActiveLevel(), master->Items(1));
  // A freed level loses its tab.
  master->Items(0)->Free();
  // No layout is asked for in between: freeing the level is enough to update the tabs.
  EXPECT_EQ(left->TabsProperties()->Tabs()->Count(), 1);
}

// A Flat painter whose tabs are buttons: they act on release.
const lists::TcxPCPainterClassInfo* PressablePainterClass();
class PressablePainter : public lists::TcxPCFlatPainter {
 public:
  using lists::TcxPCFlatPainter::TcxPCFlatPainter;
  // Makes an instance report the record below, with its pressable flag and style number, in place
  // of the one it would inherit from the Flat painter.
  lists::TcxPCPainterClass PainterClass() const override { return PressablePainterClass(); }
};

const lists::TcxPCPainterClassInfo* PressablePainterClass() {
  // Built once, on the first call, and kept at one address, so registering and unregistering are
  // given the same pointer.
  static const lists::TcxPCPainterClassInfo info = [] {
    // Starts as a copy of the Flat record, so whatever is not overwritten below behaves as Flat
    // does.
    lists::TcxPCPainterClassInfo i = *lists::TcxPCFlatPainter::Class();
    i.Parent = lists::TcxPCFlatPainter::Class();
    i.ClassName = "PressableTestPainter";
    i.StyleID = 91;
    i.StyleName = u"PressableTest";
    i.IsTabPressable = true;
    // Must be replaced too: the copied function would go on creating plain Flat painters.
    i.Create = [](lists::TcxCustomTabControlViewInfo* AViewInfo) -> lists::TcxPCCustomPainter* {
      return new PressablePainter(AViewInfo);
    };
    return i;
  }();
  return &info;
}

TEST_F(LevelTabs, APressablePainterSwitchesOnRelease) {
  // The class has to be registered before SetStyle(91), which finds the painter by its style
  // number.
  lists::RegisterPCPainterClass(PressablePainterClass());
  AddLevels({u"Orders", u"Clients"});
  g->RootLevelOptions()->SetDetailTabsPosition(TcxGridDetailTabsPosition::dtpTop);
  g->LevelTabs()->SetStyle(91);
  Layout();
  ASSERT_TRUE(strip()->TabsController()->IsTabPressable());
  const ui::TPoint p = g->ClientToScreen(tabCentre(1));
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  Process();
  // The press alone must change nothing; the level switches only once the button is released over
  // the same tab.
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(0));
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(g->ActiveLevel(), g->Levels()->Items(1));
  lists::UnregisterPCPainterClass(PressablePainterClass());
}

TEST_F(LevelTabs, TheScrollPositionSurvivesARebuild) {
  // Narrow enough that seven tabs do not fit. If they did, there would be nothing to scroll.
  g->SetBounds(0, 0, 160, 120);
  AddLevels({u"Orders", u"Clients", u"Fuel", u"Tanks", u"Pumps", u"Trucks", u"Drivers"});
  g->RootLevelOptions()->SetDetailTabsPosition(TcxGridDetailTabsPosition::dtpTop);
  Layout();
  ASSERT_EQ(strip()->TabsViewInfo()->FirstTabVisibleIndex(), 0);
  strip()->TabsController()->ScrollTabs(2);
  // The index reached is read back and only required to be above 0, so the test does not depend on
  // how far a scroll by 2 gets.
  const int first = strip()->TabsViewInfo()->FirstTabVisibleIndex();
  ASSERT_GT(first, 0);
  Layout();
  EXPECT_EQ(strip()->TabsViewInfo()->FirstTabVisibleIndex(), first);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

struct TabsGoldenCase {
  // Ends both the test's name and the name of its golden image, so it must be unique and made of
  // letters, digits and underscores.
  const char* name;
  grid::TcxGridDetailTabsPosition position;
  int style;  // 1 Tabs, 7 Flat
};

class LevelTabsGolden : public LevelTabsBase, public testing::WithParamInterface<TabsGoldenCase> {};

// The strip on the grid's own site with the second level active, its
// captions checked through the tab layout.
TEST_P(LevelTabsGolden, TheStripOfTheGrid) {
  // The look is pinned before anything is laid out, so the picture does not depend on the native
  // theme.
  g->LookAndFeel()->SetNativeStyle(false);
  g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
  AddLevels({u"&Orders", u"C&lients", u"Fuel && Oil"});
  g->RootLevelOptions()->SetDetailTabsPosition(GetParam().position);
  g->LevelTabs()->SetStyle(GetParam().style);
  g->SetActiveLevel(g->Levels()->Items(1));
  Layout();
  // Makes sure that the requested painter is really in use before its picture is compared.
  ASSERT_EQ(strip()->TabsPainter()->PainterClass()->GetStyleID(), GetParam().style);
  const char16_t* captions[] = {u"&Orders", u"C&lients", u"Fuel && Oil"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(strip()->TabsViewInfo()->TabViewInfo(i)->GetCaption(), rtl::String(captions[i]));
  g->InvalidateWithChildren();
  Process();
  testing_support::GoldenOptions o;
  // Leaves room for small drawing differences in the comparison.
  o.channelTolerance = 48;
  o.maxDifferingPixels = 60;
  EXPECT_GOLDEN(win::headless::Screenshot(g->Handle()), "grid", std::string("level_tabs_") + GetParam().name, o);
}

INSTANTIATE_TEST_SUITE_P(Styles, LevelTabsGolden,
                         testing::Values(TabsGoldenCase{"top_tabs", grid::TcxGridDetailTabsPosition::dtpTop, 1},
                                         TabsGoldenCase{"top_flat", grid::TcxGridDetailTabsPosition::dtpTop, 7},
                                         TabsGoldenCase{"left_tabs", grid::TcxGridDetailTabsPosition::dtpLeft, 1},
                                         TabsGoldenCase{"left_flat", grid::TcxGridDetailTabsPosition::dtpLeft, 7}),
                         [](const testing::TestParamInfo<TabsGoldenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace grid_test
