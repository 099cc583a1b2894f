// Tabbed groups: one page shown behind a tab strip of the lists' tab
// control, the strip widened to show its first tab whole, tabs clicked
// through the layout's mouse handling (the hosted controls of the other
// pages parked), and a record's tab kept in its own clone data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "platform/win/headless.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"

namespace layout_test {
namespace {

// The panel fills itself with the button face colour and paints the layout tree over it. The
// layout pointer is borrowed: the fixture sets it once the container is initialized and clears it
// before the container is freed, so a paint outside that span draws the background alone.
class TabbedLayoutPanel : public ui::TPanel {
  RTL_CLASS(TabbedLayoutPanel, ui::TPanel)

 public:
  using ui::TPanel::TPanel;
  TdxLayoutContainer* layout = nullptr;

 protected:
  void Paint() override {
    core::TcxCanvas canvas(Canvas());
    canvas.FillRect(ClientRect(), ui::clBtnFace);
    if (layout) dxLayoutPaintContainer(layout, &canvas);
  }
};

// Ties the layout to the panel that hosts it. The client area is read from itemsParent each time
// it is asked for, so a resized host counts at the next calculation, and without a parent the area
// is empty.
class TabbedContainer : public TestLayoutContainer {
  RTL_CLASS(TabbedContainer, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TdxLayoutItem::classInfo(); }
  TRect GetClientBounds() const override { return itemsParent ? itemsParent->ClientRect() : TRect{}; }
  TRect GetClientRect() const override { return GetClientBounds(); }
  // The rectangle and the flag are ignored: whatever part changed, the whole host is repainted.
  void InvalidateRect(const TRect&, bool) override {
    if (itemsParent) itemsParent->Invalidate();
  }
};

// Answering true for IsClone is what makes the groups' view infos carry clone data, which the
// record test reads to find the record's own tab.
class TabbedCloneViewInfo : public TdxLayoutContainerViewInfo {
 public:
  using TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  bool IsClone() const override { return true; }
};

class LayoutTabbedTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    host = rtl::Create<TabbedLayoutPanel>(form.get());
    host->SetParent(form.get());
    host->SetBevelOuter(ui::bvNone);
    host->SetBounds(0, 0, 420, 150);
    tc = rtl::Create<TabbedContainer>(form.get());
    // The host and the font are in place before Initialize. The fixed face and height decide the
    // widths of the tabs, and with them the golden picture.
    tc->itemsParent = host;
    tc->font.SetName(u"Tahoma");
    tc->font.SetHeight(-11);
    tc->Initialize();
    tc->Root()->SetLayoutDirection(ldHorizontal);
    tc->Root()->SetAlignHorz(ahClient);
    tc->Root()->SetAlignVert(avClient);
    host->layout = tc;
  }
  void TearDown() override {
    // The pointer goes first, so that a paint arriving while the container is freed finds no
    // layout to draw.
    host->layout = nullptr;
    tc->Free();
    LayoutTest::TearDown();
  }
  // A tabbed group whose pages are groups holding one edit each.
  TdxLayoutGroup* tabbed(const std::vector<const char16_t*>& APages, lists::TcxTabPosition APosition,
                         std::vector<ui::TEdit*>* AEdits = nullptr) {
    auto* g = static_cast<TdxLayoutGroup*>(tc->CreateGroup(nullptr, tc->Root()));
    g->SetLayoutDirection(ldTabbed);
    g->SetShowBorder(false);
    g->TabbedOptions()->SetTabPosition(APosition);
    // Left and top alignment let the group take its own size instead of stretching over the root,
    // so its bounds follow from the pages and the strip.
    g->SetAlignHorz(ahLeft);
    g->SetAlignVert(avTop);
    for (const char16_t* caption : APages) {
      auto* page = static_cast<TdxLayoutGroup*>(tc->CreateGroup(nullptr, g));
      page->SetCaption(caption);
      auto* e = rtl::Create<ui::TEdit>(form.get());
      e->SetParent(form.get());
      e->SetBounds(0, 0, 90, 21);
      // The text carries the page's caption, as in "campo Entrega", so a test can tell which
      // page's edit it looks at.
      e->SetText(String(u"campo ") + caption);
      auto* it = static_cast<TdxLayoutItem*>(tc->CreateItem(TdxLayoutItem::classInfo(), page));
      it->SetCaption(u"Valor");
      it->SetControl(e);
      // Edits are added in page order: AEdits[i] belongs to page i when the vector came in empty.
      if (AEdits) AEdits->push_back(e);
    }
    return g;
  }
  static TdxLayoutGroupViewInfo* gvi(TdxCustomLayoutItem* AItem) {
    return static_cast<TdxLayoutGroupViewInfo*>(AItem->ViewInfo());
  }
  // Gives nullptr when the group's direction-specific part is not the tabbed one, so callers
  // assert on it before going on.
  static TdxLayoutGroupViewInfoTabbedSpecific* tabbedPart(TdxLayoutGroupViewInfo* AViewInfo) {
    return dynamic_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(AViewInfo->Specific());
  }
  // The centre of a tab in container coordinates.
  static TPoint tabCentre(TdxLayoutGroupViewInfoTabbedSpecific* ASpecific, int AVisibleIndex) {
    // Tab rectangles count from the corner of the tab control, so the control's own corner is
    // added. A tab from 60 to 110 in a control at left 5 has its centre at 5 + 85 = 90.
    const TRect r = ASpecific->TabViewInfo()->TabViewInfo(AVisibleIndex)->VisibleRect();
    const TRect b = ASpecific->TabControlBounds();
    return TPoint{b.left + (r.left + r.right) / 2, b.top + (r.top + r.bottom) / 2};
  }
  // Both coordinates must lie at 10000 or beyond, far outside the 420 by 150 host. The check is on
  // the position, not on the control's Visible.
  static bool parked(ui::TControl* AControl) { return AControl->Left() >= 10000 && AControl->Top() >= 10000; }

  TabbedLayoutPanel* host = nullptr;
  TabbedContainer* tc = nullptr;
};

// Dark pixels (channel sum below 200) inside a rectangle of a screenshot.
int tabbedDarkPixels(const gdi::ImageBGRA& AImage, const TRect& R) {
  // The loops are cut to the picture, so a rectangle reaching outside it counts just the part
  // inside, and an inverted one counts 0. The three low bytes are summed and the top byte is left
  // out: 60 + 60 + 60 = 180 is dark, 70 + 70 + 70 = 210 is not.
  int count = 0;
  for (int y = std::max(0, int(R.top)); y < std::min(int(R.bottom), AImage.height); ++y)
    for (int x = std::max(0, int(R.left)); x < std::min(int(R.right), AImage.width); ++x) {
      const std::uint32_t p = AImage.pixels[std::size_t(y) * AImage.width + x];
      if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 200) ++count;
    }
  return count;
}

TEST_F(LayoutTabbedTest, OnePageIsShownUnderItsTabAndTheOtherPagesControlsAreParked) {
  std::vector<ui::TEdit*> edits;
  TdxLayoutGroup* g = tabbed({u"Cliente", u"Pedido", u"Entrega"}, lists::TcxTabPosition::tpTop, &edits);
  tc->LayoutChanged(false);
  win::headless::ProcessMessages();
  auto* s = tabbedPart(gvi(g));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->HasTabControl());
  ASSERT_EQ(s->TabViewInfo()->TabsViewInfoCount(), 3);
  EXPECT_EQ(g->TabbedOptions()->Tabs()->Tabs(1)->Caption(), u"Pedido");
  const TRect strip = s->TabControlElementViewInfo()->BoundsRect();
  EXPECT_GT(strip.bottom, strip.top) << "the strip takes the mouse";
  EXPECT_TRUE(s->TabControlElementViewInfoOpposite()->BoundsRect().right <= s->TabControlElementViewInfoOpposite()->BoundsRect().left)
      << "one row: no opposite strip";
  for (int i = 0; i < 3; ++i) {
    TdxCustomLayoutItemViewInfo* page = gvi(g)->GetItemViewInfo(i);
    SCOPED_TRACE(i);
    // The pages share one rectangle, so their bounds cannot tell which is shown; AllowDrawChild
    // does, and a new group starts at page 0.
    EXPECT_EQ(page->Bounds(), gvi(g)->GetItemViewInfo(0)->Bounds()) << "every page lies over the same area";
    EXPECT_GE(page->Bounds().top, strip.bottom) << "below the strip";
    EXPECT_EQ(gvi(g)->AllowDrawChild(page), i == 0);
    EXPECT_FALSE(page->HasBorder()) << "the tab shows the page's caption";
  }
  EXPECT_FALSE(parked(edits[0]));
  EXPECT_TRUE(parked(edits[1]));
  EXPECT_TRUE(parked(edits[2]));

  // A person clicks the third tab.
  const TPoint p = tabCentre(s, 2);
  EXPECT_EQ(s->GetHitTabIndex(p), 2);
  // The click goes through the container's view info, so finding the strip under the point is
  // tested along with the change of tab.
  tc->ViewInfo()->MouseMove(p.x, p.y);
  tc->ViewInfo()->MouseDown(p.x, p.y);
  tc->ViewInfo()->MouseUp(p.x, p.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(g->ItemIndex(), 2);
  // The group's view info is asked for again after the click, so these checks do not lean on a
  // pointer taken before it.
  EXPECT_TRUE(gvi(g)->AllowDrawChild(gvi(g)->GetItemViewInfo(2)));
  EXPECT_TRUE(parked(edits[0]));
  EXPECT_TRUE(parked(edits[1]));
  EXPECT_FALSE(parked(edits[2])) << "the shown page's edit comes back";
  EXPECT_EQ(edits[2]->Text(), u"campo Entrega");
}

TEST_F(LayoutTabbedTest, TheStripShowsItsFirstTabWholePlusFourPixelsAlongItsSide) {
  struct Case {
    const char* what;
    lists::TcxTabPosition position;
  };
  // Both groups stand in the same root and are laid out by one calculation; groups[i] is the group
  // made for cases[i].
  const Case cases[] = {{"top", lists::TcxTabPosition::tpTop}, {"left", lists::TcxTabPosition::tpLeft}};
  std::vector<TdxLayoutGroup*> groups;
  for (const Case& c : cases) {
    // Narrow pages under a long first caption.
    auto* g = static_cast<TdxLayoutGroup*>(tc->CreateGroup(nullptr, tc->Root()));
    g->SetLayoutDirection(ldTabbed);
    g->SetShowBorder(false);
    g->SetAlignHorz(ahLeft);
    g->SetAlignVert(avTop);
    g->TabbedOptions()->SetTabPosition(c.position);
    // Tabs keep their own length instead of filling the row.
    g->TabbedOptions()->SetRaggedRight(true);
    // A page holds nothing but the label "x", so a page wider or higher than 100 pixels can have
    // got that size from the strip alone.
    for (const char16_t* caption : {u"Condições de pagamento do pedido", u"b"}) {
      auto* page = static_cast<TdxLayoutGroup*>(tc->CreateGroup(nullptr, g));
      page->SetCaption(caption);
      page->SetAlignHorz(ahClient);
      page->SetAlignVert(avClient);
      auto* label = static_cast<TdxLayoutLabeledItem*>(tc->CreateItem(TdxLayoutLabeledItem::classInfo(), page));
      label->SetCaption(u"x");
    }
    groups.push_back(g);
  }
  tc->LayoutChanged(false);
  for (size_t i = 0; i < groups.size(); ++i) {
    const Case& c = cases[i];
    TdxLayoutGroup* g = groups[i];
    SCOPED_TRACE(c.what);
    auto* s = tabbedPart(gvi(g));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->HasTabControl());
    // Its own length, without the widening of the active tab.
    const TRect tab = s->TabViewInfo()->TabViewInfo(0)->NormalRect();
    // The area the strip has for its tabs, compared along the side the tabs run: a first tab 180
    // long needs at least 184. For tabs on the left the length runs downwards, hence heights
    // there.
    const TRect area = s->TabViewInfo()->GetTabsAreaRect();
    const TRect child = gvi(g)->GetItemViewInfo(0)->Bounds();
    if (c.position == lists::TcxTabPosition::tpTop) {
      EXPECT_GE(area.right - area.left, tab.right - tab.left + 4);
      EXPECT_GT(child.right - child.left, 100) << "the narrow page grew wide";
    } else {
      EXPECT_GE(area.bottom - area.top, tab.bottom - tab.top + 4);
      EXPECT_GT(child.bottom - child.top, 100) << "left tabs grow the page's height";
    }
  }
}

TEST_F(LayoutTabbedTest, ARecordsTabClickChangesOnlyItsCloneData) {
  TdxLayoutGroup* g = tabbed({u"Cliente", u"Pedido"}, lists::TcxTabPosition::tpTop);
  tc->LayoutChanged(false);
  // A second view info over the same container. The group now has two view infos, one in the
  // container's own tree and one in this record's.
  TabbedCloneViewInfo record(tc);
  record.Calculate(true);
  auto* v = static_cast<TdxLayoutGroupViewInfo*>(record.GetItemViewInfo(g));
  ASSERT_NE(v, nullptr);
  auto* data = dynamic_cast<TdxLayoutGroupViewInfoCloneData*>(v->CloneData());
  ASSERT_NE(data, nullptr);
  auto* s = tabbedPart(v);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->HasTabControl());
  const TPoint p = tabCentre(s, 1);
  // Sent straight to the strip element of the record's tree; the container's own view info takes
  // no part in this click.
  s->TabControlElementViewInfo()->MouseDown(p.x, p.y);
  s->TabControlElementViewInfo()->MouseUp(p.x, p.y);
  EXPECT_EQ(data->ItemIndex(), 1) << "the record's tab";
  EXPECT_EQ(g->ItemIndex(), 0) << "the template keeps its tab";
  // Both trees are right at the same moment: the record draws page 1 while the template still
  // draws page 0.
  EXPECT_TRUE(v->AllowDrawChild(v->GetItemViewInfo(1)));
  EXPECT_TRUE(gvi(g)->AllowDrawChild(gvi(g)->GetItemViewInfo(0)));
}

TEST_F(LayoutTabbedTest, TabsAtTheTopAndAtTheLeftArePaintedWithTheirCaptions) {
  host->SetBounds(0, 0, 420, 150);
  TdxLayoutGroup* top = tabbed({u"Cliente", u"Pedido"}, lists::TcxTabPosition::tpTop);
  TdxLayoutGroup* left = tabbed({u"Frete", u"Notas"}, lists::TcxTabPosition::tpLeft);
  // The left group fills the height of the host, which gives its strip room for both tabs one
  // below the other.
  left->SetAlignVert(avClient);
  win::headless::ProcessMessages();
  tc->LayoutChanged(false);
  // The new layout has to be painted before the picture is taken: the host is invalidated after
  // the calculation, and the messages are run so that the paint happens.
  host->Invalidate();
  win::headless::ProcessMessages();
  const gdi::ImageBGRA shot = win::headless::Screenshot(host->Handle());
  EXPECT_GOLDEN(shot, "layout", "paint_tabs");
  for (TdxLayoutGroup* g : {top, left}) {
    auto* s = tabbedPart(gvi(g));
    ASSERT_NE(s, nullptr);
    const TRect b = s->TabControlBounds();
    for (int i = 0; i < 2; ++i) {
      TRect r = s->TabViewInfo()->TabViewInfo(i)->VisibleRect();
      // Moves the tab into host coordinates and takes 3 pixels off each side, so the tab's edges
      // are not counted as text. A tab from 0 to 50 in a control at left 10 is searched from 13 to
      // 57.
      r = TRect{r.left + b.left + 3, r.top + b.top + 3, r.right + b.left - 3, r.bottom + b.top - 3};
      EXPECT_GT(tabbedDarkPixels(shot, r), 10) << "the caption of tab " << i;
    }
    EXPECT_GT(tabbedDarkPixels(shot, gvi(g)->GetItemViewInfo(0)->Bounds()), 10) << "the shown page's caption";
  }
}

}  // namespace
}  // namespace layout_test
