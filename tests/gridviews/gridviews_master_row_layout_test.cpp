// An expanded master row on a headless grid: its height with the detail,
// the expand button column running down beside the detail, the details
// site placing the detail view's window, what the row's cache item keeps
// (and what it keeps when two sites of one row leave information), the
// left tabs' closing grid line, a drag resting over a detail tab, the
// indicator header's columns popup and the picture of the whole.
#include <memory>
#include <string>
#include <vector>

#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/lists/cxCheckListBox.h"
#include "lib/gridviews/cxGridTableIndicator.h"
#include "lib/gridviews/cxGridTablePainters.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/gridviews/cxGridTableView_controller.h"
#include "platform/win/paint.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/golden.h"
#include "tests/grid/support/designed_grid.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridDetailsSiteViewInfo;
using gridviews::TcxGridMasterDataRow;
using gridviews::TcxGridMasterDataRowViewInfo;
using gridviews::TcxGridMasterTableViewInfoCacheItem;
using gridviews::TcxGridTableViewInfo;
using ui::TRect;

int masterRowRectHeight(const TRect& R) { return R.bottom - R.top; }

editors::TcxCustomEditProperties* textProperties(rtl::TPersistent* AOwner) {
  return rtl::Create<editors::TcxTextEditProperties>(AOwner);
}

// Stations with two detail levels: deliveries and notes.
class MasterRowLayout : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    grid->SetBounds(0, 0, 480, 360);
    addColumn("Station")->SetWidth(140);
    addColumn("City")->SetWidth(120);
    const char* const captions[2][2] = {{"Fuel", "Litres"}, {"Note", "By"}};
    const char* const levelCaptions[2] = {"Deliveries", "Notes"};
    for (int i = 0; i < 2; ++i) {
      details[i] = grid->CreateView<TcxGridTableView>();
      details[i]->OptionsView()->SetGroupByBox(false);
      for (const char* caption : captions[i]) {
        TcxGridColumn* column = details[i]->CreateColumn();
        column->SetCaption(rtl::S(caption));
        column->SetWidth(100);
        column->SetPropertiesClass(&textProperties);
      }
      levels[i] = level->Add();
      levels[i]->SetCaption(rtl::S(levelCaptions[i]));
      levels[i]->SetGridView(details[i]);
    }
    view->OptionsView()->SetGroupByBox(false);
    fill({{"North", "Porto"}, {"South", "Faro"}, {"East", "Guarda"}});
    Process();
  }
  TcxGridTableViewInfo* info() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridMasterDataRow* master(int ARow) { return dynamic_cast<TcxGridMasterDataRow*>(view->ViewData()->Rows(ARow)); }
  TcxGridMasterDataRowViewInfo* rowInfo(int AIndex) {
    return dynamic_cast<TcxGridMasterDataRowViewInfo*>(info()->RecordsViewInfo()->Items(AIndex));
  }
  // Row ARow's deliveries: ACount records of fuel and litres.
  TcxGridTableView* deliveries(int ARow, int ACount) {
    auto* detail = dynamic_cast<TcxGridTableView*>(master(ARow)->DetailGridViews(0));
    detail->DataController()->SetRecordCount(ACount);
    const char* const fuels[] = {"Diesel", "Petrol", "Gas"};
    for (int r = 0; r < ACount; ++r) {
      detail->DataController()->SetValue(r, 0, rtl::Variant(rtl::S(fuels[r % 3])));
      detail->DataController()->SetValue(r, 1, rtl::Variant(rtl::S(std::to_string(100 * (r + 1)).c_str())));
    }
    return detail;
  }
  void expand(int ARow) {
    master(ARow)->Expand(false);
    layout();
  }
  void layout() {
    Process();
    info()->Recalculate();
    Process();
  }

  TcxGridTableView* details[2] = {};
  grid::TcxGridLevel* levels[2] = {};
};

TEST_F(MasterRowLayout, AnExpandedRowHoldsItsDetailBesideTheButtonColumnAndLosesItCollapsed) {
  TcxGridTableView* detail = deliveries(0, 3);
  layout();
  TcxGridMasterDataRowViewInfo* collapsed = rowInfo(0);
  ASSERT_NE(collapsed, nullptr) << "a master view's data row lays out as a master row";
  EXPECT_EQ(collapsed->DetailsSiteViewInfo(), nullptr);
  const int dataHeight = collapsed->GetHeight();
  const TRect collapsedButton = collapsed->ExpandButtonCellViewInfo()->Bounds;
  EXPECT_FALSE(collapsed->ExpandButtonCellViewInfo()->Borders().contains(core::bRight))
      << "a collapsed row's button cell adjoins the cells";
  EXPECT_EQ(masterRowRectHeight(collapsedButton), collapsed->GetDataHeight());

  expand(0);
  TcxGridMasterDataRowViewInfo* row = rowInfo(0);
  ASSERT_NE(row, nullptr);
  TcxGridDetailsSiteViewInfo* site = row->DetailsSiteViewInfo();
  ASSERT_NE(site, nullptr);
  ASSERT_NE(row->DetailsAreaViewInfo(), nullptr);
  const int siteHeight = site->GetHeight();
  EXPECT_GT(siteHeight, 0);
  EXPECT_EQ(row->GetHeight(), dataHeight + siteHeight);
  EXPECT_EQ(row->GetDataHeight(), dataHeight - row->GetBottomPartHeight());
  // The button column: from the content indent, one level indent wide, down
  // the whole row beside the detail, closed on the right beside the detail.
  const TRect button = row->ExpandButtonCellViewInfo()->Bounds;
  EXPECT_EQ(button.left, row->GetContentIndent());
  EXPECT_EQ(button.right - button.left, info()->LevelIndent());
  EXPECT_EQ(masterRowRectHeight(button), row->GetDataHeight() + siteHeight);
  ASSERT_TRUE(row->ExpandButtonCellViewInfo()->Borders().contains(core::bRight));
  EXPECT_EQ(row->ExpandButtonCellViewInfo()->GetBorderBounds(core::bRight).top,
            row->Bounds.top + row->GetDataHeight() - info()->GridLineWidth());
  // The cells start right of the button column; the button sits in it.
  EXPECT_EQ(row->CellViewInfos(0)->Bounds.left, button.right);
  EXPECT_GE(row->ExpandButtonBounds().left, button.left);
  EXPECT_LE(row->ExpandButtonBounds().right, button.right);
  // The site under the cells, the detail view's window in its client area.
  EXPECT_EQ(site->Bounds.left, button.right);
  EXPECT_EQ(site->Bounds.top, row->Bounds.top + row->GetDataHeight());
  EXPECT_EQ(masterRowRectHeight(site->Bounds), siteHeight);
  EXPECT_EQ(row->DetailsAreaViewInfo()->Bounds, site->Bounds);
  EXPECT_EQ(site->ActiveGridView(), detail);
  EXPECT_EQ(detail->Site()->BoundsRect(), site->ClientBounds());
  EXPECT_FALSE(detail->Site()->IsParked());
  EXPECT_TRUE(row->IsDetailVisible(detail));
  EXPECT_FALSE(rowInfo(1)->IsDetailVisible(detail));
  EXPECT_TRUE(detail->GetVisible());
  // The next row follows the detail.
  EXPECT_EQ(info()->RecordsViewInfo()->Items(1)->Bounds.top, row->Bounds.bottom);

  master(0)->Collapse(false);
  layout();
  EXPECT_EQ(rowInfo(0)->DetailsSiteViewInfo(), nullptr);
  EXPECT_EQ(rowInfo(0)->GetHeight(), dataHeight);
  EXPECT_FALSE(rowInfo(0)->ExpandButtonCellViewInfo()->Borders().contains(core::bRight));
  EXPECT_FALSE(detail->GetVisible());
}

TEST_F(MasterRowLayout, TheLastRowsCutDetailGetsOneMoreScrollStepToComeIntoView) {
  auto* controller = static_cast<gridviews::TcxGridTableController*>(view->Controller());
  TcxGridTableView* detail = deliveries(2, 40);
  expand(2);
  // The expanded last row's detail runs to the bottom of the rows: the room left at its top.
  const TRect content = info()->RecordsViewInfo()->ContentBounds();
  TcxGridMasterDataRowViewInfo* last = rowInfo(2);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(last->DetailsSiteViewInfo(), nullptr);
  EXPECT_EQ(last->DetailsSiteViewInfo()->Bounds.bottom, content.bottom);
  EXPECT_EQ(info()->RecordsViewInfo()->GetRestHeight(last->Bounds.top), content.bottom - last->Bounds.top);
  const int shownAtFirst = detail->ViewInfo() ? static_cast<grid::TcxCustomGridTableViewInfo*>(detail->ViewInfo())
                                                    ->RecordsViewInfo()
                                                    ->VisibleCount()
                                              : 0;
  // Down to the end by lines, as the scroll bar's arrow does.
  for (int i = 0; i < 10 && controller->CanScrollData(lookandfeel::TcxDirection::dirDown); ++i) {
    controller->ScrollData(lookandfeel::TcxDirection::dirDown);
    layout();
  }
  EXPECT_EQ(controller->InternalTopRecordIndex(), 2) << "the last row at the top";
  EXPECT_EQ(rowInfo(0)->GridRecord()->Index(), 2);
  const int shownAtTheEnd =
      static_cast<grid::TcxCustomGridTableViewInfo*>(detail->ViewInfo())->RecordsViewInfo()->VisibleCount();
  EXPECT_GT(shownAtTheEnd, shownAtFirst) << "more of the detail shows";
  EXPECT_FALSE(controller->IsDataFullyVisible());
  EXPECT_EQ(controller->GetScrollBarRecordCount(), 3 + (controller->NeedsAdditionalRowsScrolling() ? 1 : 0));
  // A detail that fits needs no extra step.
  deliveries(2, 2);
  controller->SetTopRecordIndex(0);
  layout();
  EXPECT_FALSE(controller->NeedsAdditionalRowsScrolling());
  EXPECT_EQ(controller->GetScrollBarRecordCount(), 3);
  // Nor does a collapsed last row, however much it holds.
  deliveries(2, 40);
  master(2)->Collapse(false);
  layout();
  EXPECT_FALSE(controller->NeedsAdditionalRowsScrolling());
}

TEST_F(MasterRowLayout, ADetailThatDoesNotFitCountsAsUnboundedOnlyWhenLaidOutUpwards) {
  deliveries(1, 40);
  master(1)->Expand(false);
  struct Case {
    int top;  // the expanded record is the second row, or the first one from the top
    bool calculateDown;
    bool unbounded;
  };
  const Case cases[] = {{0, true, false}, {0, false, true}, {1, true, false}, {1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + (c.calculateDown ? " down" : " up"));
    view->Controller()->SetTopRecordIndex(c.top);
    layout();
    TcxGridMasterDataRowViewInfo* row = rowInfo(1 - c.top);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->DetailsSiteViewInfo(), nullptr);
    EXPECT_FALSE(row->DetailsSiteViewInfo()->FullyVisible()) << "40 records do not fit under the row";
    EXPECT_FALSE(row->IsFullyVisible());
    info()->SetCalculateDown(c.calculateDown);
    EXPECT_EQ(row->GetMaxHeight() == 32000, c.unbounded);
    info()->SetCalculateDown(true);
  }
  // A level limit makes the site stop there and count as whole.
  view->Controller()->SetTopRecordIndex(0);
  level->SetMaxDetailHeight(60);
  layout();
  ASSERT_NE(rowInfo(1)->DetailsSiteViewInfo(), nullptr);
  EXPECT_EQ(rowInfo(1)->DetailsSiteViewInfo()->GetHeight(), 60);
  EXPECT_TRUE(rowInfo(1)->DetailsSiteViewInfo()->HasMaxHeight());
  EXPECT_TRUE(rowInfo(1)->IsFullyVisible());
}

TEST_F(MasterRowLayout, TheCacheItemKeepsTheSitesMeasuresAndClearsTheDetailsWithItsOwn) {
  TcxGridTableView* detail = deliveries(0, 3);
  expand(0);
  auto* item = dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(rowInfo(0)->CacheItem());
  ASSERT_NE(item, nullptr) << "a master view keeps master items";
  TcxGridDetailsSiteViewInfo* site = rowInfo(0)->DetailsSiteViewInfo();
  ASSERT_TRUE(item->IsDetailsSiteHeightAssigned());
  ASSERT_TRUE(item->IsDetailsSiteWidthAssigned());
  ASSERT_TRUE(item->IsDetailsSiteFullyVisibleAssigned());
  ASSERT_TRUE(item->IsDetailsSiteNormalHeightAssigned());
  EXPECT_EQ(item->DetailsSiteHeight(), site->GetHeight());
  EXPECT_EQ(item->DetailsSiteWidth(), site->GetWidth());
  EXPECT_TRUE(item->DetailsSiteFullyVisible());
  // What the item holds is what the site answers.
  item->SetDetailsSiteHeight(77);
  EXPECT_EQ(site->GetHeight(), 77);

  // Unassigning the row clears the detail's cached row heights as well.
  auto* detailItem = dynamic_cast<grid::TcxCustomGridTableViewInfoCacheItem*>(detail->ViewInfoCache()->FindItem(0));
  ASSERT_NE(detailItem, nullptr);
  ASSERT_TRUE(detailItem->IsHeightAssigned());
  item->UnassignValues(false);
  EXPECT_FALSE(item->IsDetailsSiteHeightAssigned());
  EXPECT_FALSE(item->IsDetailsSiteWidthAssigned());
  EXPECT_FALSE(item->IsDetailsSiteFullyVisibleAssigned());
  EXPECT_FALSE(item->IsDetailsSiteNormalHeightAssigned());
  EXPECT_FALSE(item->IsHeightAssigned());
  EXPECT_FALSE(detailItem->IsHeightAssigned());

  // And the detail's cache, cleared without keeping its master, reaches the
  // row's item, which calls back into the detail once only.
  layout();
  ASSERT_TRUE(item->IsDetailsSiteHeightAssigned());
  detail->ViewInfoCache()->UnassignValues(false);
  EXPECT_FALSE(item->IsDetailsSiteHeightAssigned());
  EXPECT_FALSE(item->IsHeightAssigned());
}

TEST_F(MasterRowLayout, ASiteLeavingItsTabsPlaceKeepsWhatTheCacheItemHeldAlready) {
  level->Options()->SetDetailTabsPosition(grid::TcxGridDetailTabsPosition::dtpTop);
  deliveries(0, 2);
  expand(0);
  auto cacheItem = [&] { return dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(rowInfo(0)->CacheItem()); };
  TcxGridMasterTableViewInfoCacheItem* item = cacheItem();
  ASSERT_NE(item, nullptr);
  ASSERT_NE(rowInfo(0)->DetailsSiteViewInfo()->TabsViewInfo(), nullptr);
  // A site taken away leaves its tabs' state for the next one, which takes
  // it back: nothing is left in the item between layouts.
  layout();
  EXPECT_FALSE(item->IsDetailsSiteCachedInfoAssigned());
  EXPECT_EQ(item->RefusedDetailsSiteCachedInfoCount(), 0);
  master(0)->Collapse(false);
  layout();
  item = cacheItem();
  ASSERT_TRUE(item->IsDetailsSiteCachedInfoAssigned()) << "the collapsed row's site left its tabs' state";
  EXPECT_EQ(item->DetailsSiteCachedInfo()->TabsFirstVisibleIndex, 0);
  item->TakeDetailsSiteCachedInfo();

  // Information stored while a site is alive: that site's going neither
  // throws nor replaces it.
  expand(0);
  ASSERT_NE(rowInfo(0)->DetailsSiteViewInfo(), nullptr);
  item = cacheItem();
  auto held = std::make_unique<grid::TcxCustomGridDetailsSiteViewInfoCachedInfo>();
  held->TabsFirstVisibleIndex = 7;
  item->StoreDetailsSiteCachedInfo(std::move(held));
  EXPECT_NO_THROW({
    master(0)->Collapse(false);
    layout();
  });
  item = cacheItem();
  ASSERT_TRUE(item->IsDetailsSiteCachedInfoAssigned());
  EXPECT_EQ(item->DetailsSiteCachedInfo()->TabsFirstVisibleIndex, 7);
  EXPECT_EQ(item->RefusedDetailsSiteCachedInfoCount(), 1);
}

TEST_F(MasterRowLayout, LeftTabsCloseWithTheRowsGridLineWhenCellsHaveBottomLines) {
  level->Options()->SetDetailTabsPosition(grid::TcxGridDetailTabsPosition::dtpLeft);
  deliveries(0, 2);
  struct Case {
    gridviews::TcxGridLines lines;
    bool line;
  };
  const Case cases[] = {{gridviews::TcxGridLines::glBoth, true},
                        {gridviews::TcxGridLines::glHorizontal, true},
                        {gridviews::TcxGridLines::glVertical, false},
                        {gridviews::TcxGridLines::glNone, false}};
  master(0)->Expand(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.lines));
    view->OptionsView()->SetGridLines(c.lines);
    layout();
    ASSERT_NE(rowInfo(0), nullptr);
    ASSERT_NE(rowInfo(0)->DetailsSiteViewInfo(), nullptr);
    auto* tabs = dynamic_cast<gridviews::TcxGridMasterDataRowDetailsSiteLeftTabsViewInfo*>(
        rowInfo(0)->DetailsSiteViewInfo()->TabsViewInfo());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->HasBottomGridLine(), c.line);
    EXPECT_EQ(tabs->GetBoundsRect().bottom, tabs->Bounds.bottom - (c.line ? 1 : 0));
    const TRect strip = tabs->GetBottomGridLineBounds();
    EXPECT_EQ(strip.bottom, tabs->Bounds.bottom);
    EXPECT_EQ(masterRowRectHeight(strip), 1);
  }
}

TEST_F(MasterRowLayout, ADragRestingOverADetailTabOpensThatTabOfThatRow) {
  level->Options()->SetDetailTabsPosition(grid::TcxGridDetailTabsPosition::dtpTop);
  deliveries(0, 2);
  expand(0);
  TcxGridDetailsSiteViewInfo* site = rowInfo(0)->DetailsSiteViewInfo();
  ASSERT_NE(site, nullptr);
  auto* controller = static_cast<gridviews::TcxGridTableController*>(view->Controller());
  grid::TcxGridDetailsSiteTabHitTest hit;
  hit.Owner = site;
  hit.Level = levels[1];
  std::unique_ptr<grid::TcxCustomGridDragOpenInfo> info(controller->GetDragOpenInfo(&hit));
  auto* tab = dynamic_cast<gridviews::TcxGridDragOpenInfoMasterDataRowTab*>(info.get());
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->Level, levels[1]);
  EXPECT_EQ(tab->GridRow, master(0));
  // Equal only for the same tab of the same row.
  gridviews::TcxGridDragOpenInfoMasterDataRowTab same(levels[1], master(0));
  gridviews::TcxGridDragOpenInfoMasterDataRowTab otherTab(levels[0], master(0));
  gridviews::TcxGridDragOpenInfoMasterDataRowTab otherRow(levels[1], master(1));
  grid::TcxGridDragOpenInfoTab plainTab(levels[1]);
  EXPECT_TRUE(tab->Equals(&same));
  EXPECT_FALSE(tab->Equals(&otherTab));
  EXPECT_FALSE(tab->Equals(&otherRow));
  EXPECT_FALSE(tab->Equals(&plainTab));
  ASSERT_EQ(master(0)->ActiveDetailIndex(), 0);
  tab->Run();
  EXPECT_EQ(master(0)->ActiveDetailIndex(), 1);
  // A tab of the grid's own strip is no master row's.
  grid::TcxGridDetailsSiteTabHitTest topTab;
  topTab.Owner = grid->ViewInfo()->DetailsSiteViewInfo();
  topTab.Level = level;
  std::unique_ptr<grid::TcxCustomGridDragOpenInfo> none(controller->GetDragOpenInfo(&topTab));
  EXPECT_EQ(none, nullptr);
}

TEST_F(MasterRowLayout, PaintsTheExpandedRowWithItsDetail) {
  level->Options()->SetDetailTabsPosition(grid::TcxGridDetailTabsPosition::dtpTop);
  view->OptionsView()->SetIndicator(true);
  deliveries(1, 3);
  expand(1);
  TcxGridMasterDataRowViewInfo* row = rowInfo(1);
  ASSERT_NE(row, nullptr);
  TcxGridDetailsSiteViewInfo* site = row->DetailsSiteViewInfo();
  ASSERT_NE(site, nullptr);
  // What the picture shows in words: the master cells, the tabs and the
  // detail's rows.
  EXPECT_EQ(row->CellViewInfos(0)->Text(), u"South");
  EXPECT_EQ(row->CellViewInfos(1)->Text(), u"Faro");
  EXPECT_EQ(rowInfo(2)->CellViewInfos(0)->Text(), u"East");
  ASSERT_NE(site->TabsViewInfo(), nullptr);
  lists::TcxTabs* tabs = site->TabsViewInfo()->TabsProperties()->Tabs();
  ASSERT_EQ(tabs->Count(), 2);
  EXPECT_EQ(tabs->Tabs(0)->Caption(), u"Deliveries");
  EXPECT_EQ(tabs->Tabs(1)->Caption(), u"Notes");
  auto* detail = dynamic_cast<TcxGridTableView*>(site->ActiveGridView());
  ASSERT_NE(detail, nullptr);
  auto* detailRows = static_cast<TcxGridTableViewInfo*>(detail->ViewInfo())->RecordsViewInfo();
  ASSERT_EQ(detailRows->Count(), 3);
  auto* firstDelivery = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(detailRows->Items(0));
  ASSERT_NE(firstDelivery, nullptr);
  EXPECT_EQ(firstDelivery->CellViewInfos(0)->Text(), u"Diesel");
  EXPECT_EQ(firstDelivery->CellViewInfos(1)->Text(), u"100");
  EXPECT_EQ(static_cast<TcxGridTableViewInfo*>(detail->ViewInfo())->HeaderViewInfo()->Items(1)->Text(), u"Litres");
  EXPECT_GOLDEN(shot(), "gridviews", "master_row_detail", textOptions());
}

// The indicator's header cell with quick customization on: a press drops
// the columns popup down under it, another closes it.
TEST_F(MasterRowLayout, TheIndicatorHeaderOpensAndClosesTheColumnsPopup) {
  auto clickHeader = [&] {
    gridviews::TcxGridIndicatorViewInfo* indicator = info()->IndicatorViewInfo();
    gridviews::TcxGridIndicatorHeaderItemViewInfo* header = nullptr;
    for (int i = 0; i < indicator->Count() && !header; ++i)
      header = dynamic_cast<gridviews::TcxGridIndicatorHeaderItemViewInfo*>(indicator->Items(i));
    if (!header) return TRect{};
    const TRect r = header->Bounds;
    const ui::TPoint p = view->Site()->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
    return r;
  };
  grid::TcxCustomGridTableController* controller = view->Controller();
  view->OptionsView()->SetIndicator(true);
  layout();
  clickHeader();
  EXPECT_FALSE(controller->HasItemsCustomizationPopup() && controller->ItemsCustomizationPopup()->IsVisible())
      << "no popup without quick customization";

  view->OptionsCustomize()->SetColumnsQuickCustomization(true);
  layout();
  const TRect cell = clickHeader();
  ASSERT_TRUE(controller->HasItemsCustomizationPopup());
  grid::TcxCustomGridItemsCustomizationPopup* popup = controller->ItemsCustomizationPopup();
  EXPECT_TRUE(popup->IsVisible());
  EXPECT_EQ(popup->PopupOwnerBounds(), cell);
  EXPECT_EQ(popup->CheckListBox()->Items()->Count(), 2) << "one entry per column";
  clickHeader();
  EXPECT_FALSE(popup->IsVisible());
}

using testing_support::DesignedGrid;

class MasterRowAtDesignTime : public MasterRowLayout {
 protected:
  grid::TcxGrid* createGrid(ui::TForm* AForm) override { return rtl::Create<DesignedGrid>(AForm); }
  DesignedGrid* designed() { return static_cast<DesignedGrid*>(grid); }
};

TEST_F(MasterRowAtDesignTime, ADetailsSitePicksThroughTheDesignControllerOfWhatItStandsOn) {
  deliveries(1, 2);
  expand(1);
  ASSERT_NE(rowInfo(1), nullptr);
  TcxGridDetailsSiteViewInfo* site = rowInfo(1)->DetailsSiteViewInfo();
  ASSERT_NE(site, nullptr);
  grid::TcxCustomGridDetailsSiteViewInfo* top = grid->ViewInfo()->DetailsSiteViewInfo();
  ASSERT_NE(top, nullptr);
  // Run time: nobody designs, so neither site has a designer to ask.
  EXPECT_EQ(site->GetDesignController(), nullptr);
  EXPECT_EQ(top->GetDesignController(), nullptr);

  designed()->setDesigning(true);
  grid::TcxCustomGridDesignController* rowDesigner = site->GetDesignController();
  grid::TcxCustomGridDesignController* gridDesigner = top->GetDesignController();
  ASSERT_NE(rowDesigner, nullptr);
  ASSERT_NE(gridDesigner, nullptr);
  // The master row's site asks its master view's controller; the grid's own
  // site the grid's controller. Both are made once and kept.
  EXPECT_EQ(rowDesigner, view->Controller()->DesignController());
  EXPECT_EQ(gridDesigner, grid->Controller()->DesignController());
  EXPECT_NE(rowDesigner, gridDesigner);
  EXPECT_EQ(rowDesigner->GetControl(), grid);
  EXPECT_EQ(gridDesigner->GetControl(), grid);
  EXPECT_EQ(site->GetDesignController(), rowDesigner);
  designed()->setDesigning(false);
}

}  // namespace
}  // namespace gridviews_test
