// The banded view driven: focus moving in reading and tab order, Up and Down
// inside records of several lines (also in grid mode), the pressed band
// header, widths kept while a band is force-sized, the bands page of the
// customization form, the bands popup and the design commands.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxDBData.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridBandedTableView_controller.h"
#include "lib/lists/cxCheckListBox.h"
#include "platform/db/db.h"
#include "platform/ui/menus.h"
#include "platform/win/constants.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridBand;
using gridviews::TcxGridBandedColumn;
using gridviews::TcxGridBandedTableController;
using gridviews::TcxGridBandedTableView;

// A dataset-bound data controller in grid mode: the view holds a buffer of
// the dataset's records and moves the dataset at the buffer's ends.
class GridModeDataController : public data::TcxDBDataController, public grid::IcxGridDataController {
 public:
  explicit GridModeDataController(rtl::TComponent* AOwner) : data::TcxDBDataController(AOwner) {}
  grid::TcxCustomGridTableView* View() const { return static_cast<grid::TcxCustomGridTableView*>(GetOwner()); }
  rtl::TObject* GetItem(int AIndex) const override { return View()->Items(AIndex); }
  void CheckGridModeBufferCount() override {}
  bool DoScroll(bool) override { return false; }
  bool DoScrollPage(bool) override { return false; }
  grid::TcxGridItemDataBindingClass GetItemDataBindingClass() override {
    return [](grid::TcxCustomGridTableItem* AItem) { return rtl::Create<grid::TcxGridItemDataBinding>(AItem); };
  }
  grid::TcxGridDefaultValuesProviderClass GetItemDefaultValuesProviderClass() override {
    return [](grid::TcxGridItemDataBinding* ABinding) -> editors::TcxCustomEditDefaultValuesProvider* {
      return rtl::Create<grid::TcxGridDefaultValuesProvider>(ABinding);
    };
  }
  bool GetNavigatorIsBof() override { return IsBOF(); }
  bool GetNavigatorIsEof() override { return IsEOF(); }
  int GetScrollBarPos() override { return -1; }
  int GetScrollBarRecordCount() override { return -1; }
  bool SetScrollBarPos(int) override { return false; }
};

class GridModeBandedView : public TcxGridBandedTableView {
  RTL_CLASS(GridModeBandedView, TcxGridBandedTableView)

 public:
  using TcxGridBandedTableView::TcxGridBandedTableView;
  GridModeDataController* Grid() const {
    return dynamic_cast<GridModeDataController*>(grid::TcxCustomGridView::DataController());
  }

 protected:
  grid::TcxGridDataControllerClass GetDataControllerClass() override {
    return [](grid::TcxCustomGridView* AView) -> data::TcxCustomDataController* {
      return rtl::Create<GridModeDataController>(AView);
    };
  }
};

class BandedController : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    gridviews::cxGridBandedTableViewUnitStart();
  }
  void TearDown() override {
    win::headless::MouseUp(win::MouseButton::Left, 0, 0);
    if (banded) banded->Free();
    banded = nullptr;
    GridViewsTest::TearDown();
    gridviews::cxGridBandedTableViewUnitStop();
  }
  template <class V = TcxGridBandedTableView>
  V* makeView() {
    auto* view = grid->CreateView<V>();
    level->SetGridView(view);
    banded = view;
    return view;
  }
  TcxGridBand* addBand(const char* ACaption, TcxGridBand* AParent = nullptr) {
    TcxGridBand* band = banded->Bands()->Add();
    band->SetCaption(rtl::S(ACaption));
    if (AParent) band->Position()->SetBandIndex(AParent->Index());
    return band;
  }
  TcxGridBandedColumn* addColumn(const char* AName, TcxGridBand* ABand, int ARow = 0) {
    TcxGridBandedColumn* column = banded->CreateColumn();
    column->SetName(rtl::S(AName));
    column->SetCaption(rtl::S(AName));
    column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    if (ABand) {
      column->Position()->SetBandIndex(ABand->Index());
      column->Position()->SetRowIndex(ARow);
    }
    return column;
  }
  void fillRecords(int ACount) {
    auto* dc = banded->DataController();
    dc->SetRecordCount(ACount);
    for (int r = 0; r < ACount; ++r)
      for (int i = 0; i < banded->ColumnCount(); ++i)
        dc->SetValue(r, i, rtl::Variant(rtl::S((std::to_string(r) + "." + std::to_string(i)).c_str())));
  }
  TcxGridBandedTableController* controller() {
    return static_cast<TcxGridBandedTableController*>(banded->Controller());
  }
  TcxGridBandedColumn* column(const char* AName) {
    for (int i = 0; i < banded->ColumnCount(); ++i)
      if (rtl::StringToUtf8(banded->Columns(i)->Name()) == AName) return banded->Columns(i);
    return nullptr;
  }
  static std::string names(const std::vector<TcxGridBandedColumn*>& AColumns) {
    std::string out;
    for (TcxGridBandedColumn* c : AColumns) {
      if (!out.empty()) out += " ";
      out += rtl::StringToUtf8(c->Name());
    }
    return out;
  }
  std::string neighbors(const char* AFrom, bool AGoForward) {
    std::vector<TcxGridBandedColumn*> list;
    controller()->GetColumnNeighbors(AFrom ? column(AFrom) : nullptr, AGoForward, list);
    return names(list);
  }
  // The columns met by repeated searches: the first from none (cycling, as
  // a search backward from none finds nothing otherwise), then without cycling.
  std::string walk(bool AFollowVisualOrder, bool AGoForward) {
    std::string out;
    int index = -1;
    for (int guard = 0; guard < 20; ++guard) {
      bool cycled = false;
      index = controller()->FindNextItem(index, AGoForward, index == -1, AFollowVisualOrder, cycled);
      if (index == -1) break;
      if (!out.empty()) out += " ";
      out += rtl::StringToUtf8(banded->VisibleColumns(index)->Name());
    }
    return out;
  }
  // "record:column" of the focus.
  std::string focus() {
    TcxGridBandedColumn* c = static_cast<TcxGridBandedColumn*>(controller()->FocusedItem());
    return std::to_string(controller()->FocusedRecordIndex()) + ":" + (c ? rtl::StringToUtf8(c->Name()) : "-");
  }
  void focusSite() {
    banded->Site()->SetFocus();
    Process();
  }
  void press(rtl::Word AKey) {
    win::headless::PressKey(AKey);
    Process();
  }

  TcxGridBandedTableView* banded = nullptr;
};

// ---- reading order and tab order ------------------------------------------------------------------------

TEST_F(BandedController, ReadingOrderRunsAlongTheLineThroughTheBandsAndTabOrderBandByBand) {
  makeView();
  TcxGridBand* x = addBand("X");
  TcxGridBand* y = addBand("Y");
  addColumn("A", x, 0);
  addColumn("B", y, 0);
  addColumn("C", x, 1);
  addColumn("D", y, 1);
  fillRecords(2);
  Process();
  const struct {
    const char* from;
    bool forward;
    const char* expected;
  } cases[] = {
      {"A", true, "B C D"}, {"D", false, "C B A"}, {nullptr, true, "A B C D"}, {nullptr, false, "D C B A"},
      {"B", true, "C D"},   {"C", false, "B A"},   {"D", true, ""},           {"A", false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(neighbors(c.from, c.forward), c.expected) << (c.from ? c.from : "none") << " " << c.forward;
  EXPECT_EQ(walk(true, true), "A B C D");
  EXPECT_EQ(walk(false, true), "A C B D");
  EXPECT_EQ(walk(false, false), "D B C A");
  EXPECT_EQ(walk(true, false), "D C B A");

  // From the last column, cycling starts again at the first and says so.
  bool cycled = false;
  EXPECT_EQ(controller()->FindNextItem(column("D")->VisibleIndex(), true, true, true, cycled),
            column("A")->VisibleIndex());
  EXPECT_TRUE(cycled);
  // A hidden column has no neighbours; a column that cannot take the focus is passed over.
  column("C")->SetVisible(false);
  EXPECT_EQ(neighbors("C", true), "");
  column("C")->SetVisible(true);
  column("B")->Options()->SetFocusing(false);
  EXPECT_EQ(walk(true, true), "A C D");
  EXPECT_EQ(walk(false, true), "A C D");
}

// Lines, not rows, line the bands up before a wrap; after it rows go by index.
TEST_F(BandedController, ReadingOrderMatchesLinesBeforeAWrapAndRowIndexesAfterIt) {
  makeView();
  TcxGridBand* x = addBand("X");
  addBand("Empty");
  TcxGridBand* y = addBand("Y");
  addColumn("A", x, 0)->Position()->SetLineCount(2);
  addColumn("C", x, 1);
  addColumn("B", y, 0);
  addColumn("D", y, 1);
  addColumn("E", y, 2);
  fillRecords(1);
  Process();
  // X: A on lines 0-1, C on line 2; Y: B, D, E on lines 0, 1, 2.
  const struct {
    const char* from;
    bool forward;
    const char* expected;
  } cases[] = {
      {"A", true, "B C E"},  // D (line 1) is no line A starts on; after B's wrap, row 1 of X is C
      {"E", false, "C B A"},
      {nullptr, true, "A B C E"},
      {"D", true, "E"},  // wrapped to row 2: X has none, the empty band none, Y has E
  };
  for (const auto& c : cases)
    EXPECT_EQ(neighbors(c.from, c.forward), c.expected) << (c.from ? c.from : "none") << " " << c.forward;
}

// ---- Up and Down inside records of several lines ----------------------------------------------------------

TEST_F(BandedController, UpAndDownWalkTheLinesOfARecordBeforeLeavingIt) {
  makeView();
  TcxGridBand* band = addBand("Band");
  addColumn("A", band, 0);
  addColumn("B", band, 0);
  addColumn("C", band, 1);
  fillRecords(3);
  Process();
  focusSite();
  const struct {
    const char* start;  // focus before the key, "record:column"
    rtl::Word key;
    const char* expected;
  } cases[] = {
      {"1:A", win::VK_DOWN, "1:C"}, {"1:C", win::VK_DOWN, "2:A"}, {"1:A", win::VK_UP, "0:C"},
      {"1:C", win::VK_UP, "1:A"},   {"0:B", win::VK_DOWN, "0:C"}, {"1:C", win::VK_UP, "1:A"},
      {"0:A", win::VK_UP, "0:A"},   {"2:C", win::VK_DOWN, "2:C"},
  };
  for (const auto& c : cases) {
    const std::string start = c.start;
    controller()->SetFocusedRecordIndex(start[0] - '0');
    column(start.substr(2).c_str())->SetFocused(true);
    Process();
    ASSERT_EQ(focus(), start);
    press(c.key);
    EXPECT_EQ(focus(), c.expected) << c.start << (c.key == win::VK_DOWN ? " down" : " up");
  }
  // Without cell selection the keys move records only.
  banded->OptionsSelection()->SetCellSelect(false);
  controller()->SetFocusedRecordIndex(0);
  Process();
  press(win::VK_DOWN);
  EXPECT_EQ(controller()->FocusedRecordIndex(), 1);
}

class BandedGridMode : public BandedController {
 protected:
  void bind(int ARows) {
    table = std::make_unique<db::TCustomMemDataSet>(nullptr);
    table->FieldDefs()->Add(u"A", db::ftInteger);
    table->FieldDefs()->Add(u"B", db::ftInteger);
    table->CreateDataSet();
    for (int i = 1; i <= ARows; ++i) table->AppendRecord({rtl::Variant(i), rtl::Variant(i * 10)});
    table->First();
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(table.get());
    view = makeView<GridModeBandedView>();
    TcxGridBand* band = addBand("Band");
    TcxGridBandedColumn* a = addColumn("A", band, 0);
    TcxGridBandedColumn* b = addColumn("B", band, 1);
    view->Grid()->ChangeFieldName(a->Index(), u"A");
    view->Grid()->ChangeFieldName(b->Index(), u"B");
    view->Grid()->DataModeController()->SetGridModeBufferCount(3);
    view->Grid()->DataModeController()->SetGridMode(true);
    view->Grid()->SetDataSource(source.get());
    focusSite();
  }
  void TearDown() override {
    if (banded) banded->Free();
    banded = nullptr;
    Process();
    source.reset();
    table.reset();
    BandedController::TearDown();
  }
  int currentA() { return table->FieldByName(u"A")->AsInteger(); }
  std::unique_ptr<db::TCustomMemDataSet> table;
  std::unique_ptr<db::TDataSource> source;
  GridModeBandedView* view = nullptr;
};

TEST_F(BandedGridMode, DownFromTheBottomLineOfTheLastRecordStaysThere) {
  bind(5);
  ASSERT_TRUE(view->DataController()->IsGridMode());
  column("A")->SetFocused(true);
  Process();
  // Down through every line of every record: the dataset moves on under the buffer.
  std::vector<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    seen.push_back(std::to_string(currentA()) + rtl::StringToUtf8(controller()->FocusedItem()->Name()));
    press(win::VK_DOWN);
  }
  const std::vector<std::string> expected = {"1A", "1B", "2A", "2B", "3A", "3B", "4A", "4B", "5A", "5B", "5B", "5B"};
  EXPECT_EQ(seen, expected);
  // And back up: the top line of the first record is where Up stops.
  seen.clear();
  for (int i = 0; i < 11; ++i) {
    press(win::VK_UP);
    seen.push_back(std::to_string(currentA()) + rtl::StringToUtf8(controller()->FocusedItem()->Name()));
  }
  const std::vector<std::string> back = {"5A", "4B", "4A", "3B", "3A", "2B", "2A", "1B", "1A", "1A", "1A"};
  EXPECT_EQ(seen, back);
}

// ---- the bands page and the bands popup ----------------------------------------------------------------------

TEST_F(BandedController, TheBandsPageComesFirstAndListsTheHiddenMovableBands) {
  makeView();
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  TcxGridBand* c = addBand("C");
  TcxGridBand* d = addBand("D");
  addBand("E");
  addColumn("X", a);
  b->SetVisible(false);
  c->SetVisible(false);
  c->SetAlternateCaption(u"Other C");
  d->SetVisible(false);
  d->SetVisibleForCustomization(false);
  Process();
  controller()->SetCustomization(true);
  Process();
  auto* form = dynamic_cast<gridviews::TcxGridBandedTableCustomizationForm*>(controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->BandsPage()->PageIndex(), 0);
  EXPECT_EQ(form->PageControl()->ActivePage(), form->BandsPage());
  EXPECT_EQ(rtl::StringToUtf8(form->BandsPage()->Caption()), "Bands");
  auto listed = [&] {
    std::string out;
    rtl::TStrings* items = form->BandsListBox()->Items();
    for (int i = 0; i < items->Count(); ++i) {
      if (i) out += ",";
      out += rtl::StringToUtf8(items->Strings(i));
      EXPECT_NE(dynamic_cast<TcxGridBand*>(items->Objects(i)), nullptr);
    }
    return out;
  };
  EXPECT_EQ(listed(), "B,Other C");
  // A band that cannot move is not offered; the list follows the bands.
  b->Options()->SetMoving(false);
  a->SetVisible(false);
  controller()->RefreshCustomizationForm();
  EXPECT_EQ(listed(), "A,Other C");
  // Dragged from the list, the band names the form as where it comes from.
  form->BandsListBox()->SetItemIndex(0);
  controller()->SetCustomization(false);
  Process();

  // Without band moving the page is there but its tab is not shown.
  banded->OptionsCustomize()->SetBandMoving(false);
  controller()->SetCustomization(true);
  Process();
  form = dynamic_cast<gridviews::TcxGridBandedTableCustomizationForm*>(controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->BandsPage()->TabVisible());
  EXPECT_NE(form->PageControl()->ActivePage(), form->BandsPage());
  controller()->SetCustomization(false);
  Process();
}

TEST_F(BandedController, TheBandsPopupListsBandsDepthFirstAndHidesADescendantsEntriesWithItsBand) {
  makeView();
  TcxGridBand* root1 = addBand("R1");
  TcxGridBand* child1 = addBand("C1", root1);
  addBand("G1", child1);
  TcxGridBand* root2 = addBand("R2");
  TcxGridBand* secret = addBand("S", root2);
  addBand("C2", secret);
  addBand("R3");
  secret->SetVisibleForCustomization(false);
  Process();
  gridviews::TcxGridBandsCustomizationPopup* popup = controller()->BandsCustomizationPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(controller()->HasBandsCustomizationPopup());
  EXPECT_EQ(controller()->BandsCustomizationPopup(), popup) << "made once";
  auto entries = [&] {
    popup->RefreshCheckListBoxItems();
    std::string out;
    lists::TcxCheckListBoxItems* items = popup->CheckListBox()->Items();
    for (int i = 0; i < items->Count(); ++i) {
      if (i) out += " ";
      out += rtl::StringToUtf8(items->Items(i)->Text());
      if (!items->Items(i)->Checked()) out += "-";
    }
    return out;
  };
  // A band kept out of customization has no entry, its children do.
  EXPECT_EQ(entries(), "R1 C1 G1 R2 C2 R3");
  std::vector<std::string> log;
  banded->SetOnBandPosChanged(gridviews::TcxGridBandEvent::fromClosure(
      &log, [&](TcxGridBandedTableView*, TcxGridBand* ABand) { log.push_back(rtl::StringToUtf8(ABand->Caption())); }));
  popup->ItemClicked(child1, false);
  EXPECT_FALSE(child1->Visible());
  EXPECT_EQ(entries(), "R1 C1- R2 C2 R3");
  popup->ItemClicked(child1, true);
  EXPECT_EQ(entries(), "R1 C1 G1 R2 C2 R3");
  // An entry's index is its band's collection index; moved down, it counts without itself.
  EXPECT_EQ(popup->GetItemIndex(root2), root2->Index());
  popup->SetItemIndex(root1, 4);
  EXPECT_EQ(root1->Index(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"C1", "C1", "R1"}));
  // Nested bands are not reordered in the popup; an entry moves with its band's option.
  banded->OptionsCustomize()->SetBandsQuickCustomizationReordering(grid::TcxGridQuickCustomizationReordering::qcrEnabled);
  EXPECT_FALSE(popup->SupportsItemMoving());
  EXPECT_TRUE(popup->CanMoveItem(root2));
  root2->Options()->SetMoving(false);
  EXPECT_FALSE(popup->CanMoveItem(root2));
  banded->OptionsCustomize()->SetBandsQuickCustomizationMaxDropDownCount(7);
  EXPECT_EQ(popup->GetDropDownCount(), 7);
}

// ---- the pressed band and design commands ---------------------------------------------------------------------

// The columns popup offers a column only while its band shows.
TEST_F(BandedController, TheColumnsPopupOffersOnlyColumnsOfShownBands) {
  makeView();
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  TcxGridBand* c = addBand("C", b);
  addColumn("X", a);
  addColumn("Y", c);
  TcxGridBandedColumn* z = addColumn("Z", c);
  z->SetVisible(false);
  banded->OptionsCustomize()->SetColumnsQuickCustomization(true);
  Process();
  auto entries = [&] {
    auto* popup = controller()->ItemsCustomizationPopup();
    popup->RefreshCheckListBoxItems();
    std::string out;
    lists::TcxCheckListBoxItems* items = popup->CheckListBox()->Items();
    for (int i = 0; i < items->Count(); ++i) {
      if (i) out += " ";
      out += rtl::StringToUtf8(items->Items(i)->Text());
      if (!items->Items(i)->Checked()) out += "-";
    }
    return out;
  };
  struct Case {
    const char* name;
    TcxGridBand* hidden;
    std::string entries;
  };
  const Case cases[] = {{"all bands shown", nullptr, "X Y Z-"},
                        {"the column's band hidden", c, "X"},
                        {"an ancestor band hidden", b, "X"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (TcxGridBand* band : {a, b, c}) band->SetVisible(band != k.hidden);
    Process();
    EXPECT_EQ(entries(), k.entries);
  }
}

TEST_F(BandedController, ThePressedBandIsClearedByCancelModeAndTheEndOfADrag) {
  makeView();
  TcxGridBand* a = addBand("A");
  Process();
  controller()->SetPressedBand(a);
  EXPECT_EQ(controller()->PressedBand(), a);
  controller()->DoCancelMode();
  EXPECT_EQ(controller()->PressedBand(), nullptr);
  controller()->SetPressedBand(a);
  controller()->EndDragAndDrop(false);
  EXPECT_EQ(controller()->PressedBand(), nullptr);
}

TEST_F(BandedController, DesignCommandsNestTheSelectionAndPlaceNewColumns) {
  makeView();
  TcxGridBand* left = addBand("L");
  TcxGridBand* mid = addBand("M");
  TcxGridBand* right = addBand("R");
  TcxGridBandedColumn* x = addColumn("X", mid);
  TcxGridBandedColumn* y = addColumn("Y", mid);
  Process();
  auto tree = [&] {
    std::string out;
    std::function<void(TcxGridBand*)> walk = [&](TcxGridBand* ABand) {
      out += ABand->Caption().empty() ? "new" : rtl::StringToUtf8(ABand->Caption());
      if (ABand->ChildBandCount() == 0) return;
      out += "(";
      for (int i = 0; i < ABand->ChildBandCount(); ++i) {
        if (i) out += ",";
        walk(ABand->ChildBands(i));
      }
      out += ")";
    };
    for (int i = 0; i < banded->Bands()->RootItemCount(); ++i) {
      if (i) out += " ";
      walk(banded->Bands()->RootItems(i));
    }
    return out;
  };
  // Two root bands under a new parent, standing where the last of them stood.
  TcxGridBand* parent = controller()->CreateParentBand({mid, right});
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(tree(), "L new(M,R)");
  // A child under the last selected band.
  TcxGridBand* child = controller()->CreateChildBand({left});
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->ParentBand(), left);
  EXPECT_EQ(controller()->CreateChildBand({x}), nullptr) << "no band selected";
  // A new column right after the last selected column, in its band.
  TcxGridBandedColumn* z = controller()->CreateColumn({x});
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->Position()->Band(), mid);
  EXPECT_EQ(z->Position()->ColIndex(), x->Position()->ColIndex() + 1);
  EXPECT_EQ(y->Position()->ColIndex(), 2);
  // A selected band wins over the selected column's band.
  TcxGridBandedColumn* w = controller()->CreateColumn({x, right});
  EXPECT_EQ(w->Position()->Band(), right);
  // A band a pattern's clone asks about is found by its id.
  EXPECT_EQ(controller()->GetPatternObject(mid), mid);
  // Deleting a band frees it.
  const int count = banded->Bands()->Count();
  controller()->DeleteGridViewItem(child);
  EXPECT_EQ(banded->Bands()->Count(), count - 1);
}

// Puts a component and the components it owns into or out of design state.
struct DesignState : rtl::TComponent {
  static void Set(rtl::TComponent* AComponent, bool AValue) {
    void (rtl::TComponent::*set)(bool, bool) = &DesignState::SetDesigning;
    (AComponent->*set)(AValue, true);
  }
};

// The header's design menu exists only while the view is designed; then it
// offers the band commands in order, a child band only for one selected
// band, and its commands run through the grid's design controller.
TEST_F(BandedController, TheDesignMenuOffersBandCommandsOnlyAtDesignTime) {
  makeView();
  addBand("A");
  Process();
  struct Case {
    const char* name;
    bool designing;
    std::string items;  // name:caption:enabled, "-" for the line
  };
  const Case cases[] = {
      {"run time", false, ""},
      {"design time", true,
       "chmiCreateParentBand:Create Parent Band:1 chmiCreateChildBand:Create Child Band:0 "
       "chmiCreateColumn:Create Column:1 - chmiDelete:Delete:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignState::Set(grid, c.designing);
    DesignState::Set(banded, c.designing);
    ASSERT_EQ(controller()->DesignController() != nullptr, c.designing);
    ui::TPopupMenu menu(nullptr);
    controller()->PopulateColumnHeaderDesignPopupMenu(menu.Items());
    std::string items;
    for (int i = 0; i < menu.Items()->Count(); ++i) {
      ui::TMenuItem* item = menu.Items()->Items(i);
      if (!items.empty()) items += " ";
      items += item->IsLine() ? std::string("-")
                              : rtl::StringToUtf8(item->Name()) + ":" + rtl::StringToUtf8(item->Caption()) + ":" +
                                    (item->Enabled() ? "1" : "0");
    }
    ASSERT_EQ(items, c.items);
    if (!c.designing) {
      // The commands do nothing either.
      const int bands = banded->Bands()->Count();
      const int columns = banded->ColumnCount();
      controller()->CreateParentBandForSelection();
      controller()->CreateGridViewItem();
      controller()->DeleteSelection();
      EXPECT_EQ(banded->Bands()->Count(), bands);
      EXPECT_EQ(banded->ColumnCount(), columns);
      continue;
    }
    // Chosen from the menu: a parent band for the (empty) selection and a
    // column without a band.
    const int bands = banded->Bands()->Count();
    const int columns = banded->ColumnCount();
    menu.Items()->Items(0)->Click();
    EXPECT_EQ(banded->Bands()->Count(), bands + 1);
    menu.Items()->Items(2)->Click();
    EXPECT_EQ(banded->ColumnCount(), columns + 1);
    menu.Items()->Items(4)->Click();
    EXPECT_EQ(banded->ColumnCount(), columns + 1) << "nothing selected, nothing deleted";
  }
  DesignState::Set(grid, false);
  DesignState::Set(banded, false);
}

// Left and Right move the focus through bands that scroll between a left
// and a right fixed band: each focused column is scrolled fully out from
// under the fixed bands, so its header and cells show whole and a click at
// its header's middle reaches it.
TEST_F(BandedController, ArrowsScrollTheFocusedColumnOutFromUnderTheFixedBands) {
  makeView();
  TcxGridBand* left = addBand("L");
  left->SetFixedKind(gridviews::TcxGridBandFixedKind::fkLeft);
  TcxGridBand* right = addBand("R");
  right->SetFixedKind(gridviews::TcxGridBandFixedKind::fkRight);
  addColumn("l", left)->SetWidth(80);
  addColumn("r", right)->SetWidth(80);
  std::vector<std::string> order{"l"};
  for (int b = 0; b < 3; ++b) {
    TcxGridBand* band = addBand(("B" + std::to_string(b)).c_str());
    for (int c = 0; c < 2; ++c) {
      const std::string name = "c" + std::to_string(b) + std::to_string(c);
      addColumn(name.c_str(), band)->SetWidth(90);
      order.push_back(name);
    }
  }
  order.push_back("r");
  fillRecords(3);
  focusSite();
  controller()->SetFocusedRecordIndex(0);
  column("l")->SetFocused(true);
  Process();
  auto check = [&](const std::string& AName) {
    SCOPED_TRACE(AName);
    ASSERT_EQ(focus(), "0:" + AName);
    // Laid out anew by each scroll.
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(banded->ViewInfo());
    auto* header = dynamic_cast<gridviews::TcxGridBandedHeaderViewInfo*>(info->HeaderViewInfo());
    ASSERT_NE(header, nullptr);
    TcxGridBandedColumn* focused = column(AName.c_str());
    const ui::TRect r = header->Items(focused->VisibleIndex())->Bounds;
    const ui::TRect leftBand = header->BandsViewInfo()->ItemOf(left)->Bounds;
    const ui::TRect rightBand = header->BandsViewInfo()->ItemOf(right)->Bounds;
    if (focused->CanScroll()) {  // neighbours share a border line
      EXPECT_GE(r.left + 1, leftBand.right);
      EXPECT_LE(r.right - 1, rightBand.left);
    }
    auto* hit = dynamic_cast<gridviews::TcxCustomGridColumnHitTest*>(
        info->GetHitTest(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Column, focused);
  };
  for (size_t i = 1; i < order.size(); ++i) {
    press(win::VK_RIGHT);
    check(order[i]);
  }
  for (size_t i = order.size() - 1; i-- > 0;) {
    press(win::VK_LEFT);
    check(order[i]);
  }
}

// ---- by mouse on the laid-out header ------------------------------------------------------------------------

class BandedMouse : public BandedController {
 protected:
  gridviews::TcxGridBandedHeaderViewInfo* header() {
    return dynamic_cast<gridviews::TcxGridBandedHeaderViewInfo*>(
        static_cast<gridviews::TcxGridTableViewInfo*>(banded->ViewInfo())->HeaderViewInfo());
  }
  ui::TRect bandHeader(TcxGridBand* ABand) { return header()->BandsViewInfo()->ItemOf(ABand)->HeaderBounds(); }
  ui::TRect columnHeader(TcxGridBandedColumn* AColumn) { return header()->Items(AColumn->VisibleIndex())->Bounds; }
  ui::TPoint screen(int X, int Y) { return banded->Site()->ClientToScreen(ui::TPoint{X, Y}); }
  ui::TPoint at(const ui::TRect& R, int ADx) { return screen(ADx >= 0 ? R.left + ADx : R.right + ADx, (R.top + R.bottom) / 2); }
  // A person's drag: the pointer comes to the start and rests there (no
  // double click with the last drag's release, and a header it left has let
  // go of its hot look), then moves in steps with time passing between them.
  void drag(const ui::TPoint& AFrom, const ui::TPoint& ATo) {
    win::headless::MouseMove(AFrom.x, AFrom.y);
    Process();
    Advance(1000);
    win::headless::MouseDown(win::MouseButton::Left, AFrom.x, AFrom.y);
    Process();
    for (int step = 1; step <= 4; ++step) {
      win::headless::MouseMove(AFrom.x + (ATo.x - AFrom.x) * step / 4, AFrom.y + (ATo.y - AFrom.y) * step / 4);
      Process();
      Advance(30);
    }
    win::headless::MouseUp(win::MouseButton::Left, ATo.x, ATo.y);
    Process();
  }
  // "A B|C" per band row of a band.
  static std::string rows(TcxGridBand* ABand) {
    std::string out;
    for (int r = 0; r < ABand->Rows()->Count(); ++r) {
      if (r) out += "|";
      for (int c = 0; c < ABand->Rows()->Items(r)->Count(); ++c) {
        if (c) out += " ";
        out += rtl::StringToUtf8(ABand->Rows()->Items(r)->Items(c)->Name());
      }
    }
    return out;
  }
};

TEST_F(BandedMouse, PressAndReleaseOnOneBandHeaderIsAClickAndReleaseElsewhereIsNot) {
  makeView();
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  addColumn("X", a);
  addColumn("Y", b);
  fillRecords(2);
  Process();
  int clicks = 0;
  a->SetOnHeaderClick(rtl::TNotifyEvent::fromClosure(&clicks, [&](rtl::TObject*) { ++clicks; }));
  const ui::TPoint inA = at(bandHeader(a), 10);
  drag(inA, inA);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(controller()->PressedBand(), nullptr);
  // Released over the other band's header: no click, whether the band moves or not.
  for (bool moving : {false, true}) {
    a->Options()->SetMoving(moving);
    drag(at(bandHeader(a), 10), at(bandHeader(b), -10));
    EXPECT_EQ(clicks, 1) << "moving " << moving;
    EXPECT_EQ(controller()->PressedBand(), nullptr);
  }
}

TEST_F(BandedMouse, AHeldBandHeaderIsDrawnPressedUntilReleased) {
  makeView();
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  addColumn("X", a);
  addColumn("Y", b);
  fillRecords(2);
  Process();
  auto pressed = [&](TcxGridBand* ABand) {
    return header()->BandsViewInfo()->ItemOf(ABand)->HeaderViewInfo()->IsPressed();
  };
  const ui::TPoint inA = at(bandHeader(a), 10);
  Advance(1000);
  win::headless::MouseMove(inA.x, inA.y);
  win::headless::MouseDown(win::MouseButton::Left, inA.x, inA.y);
  Process();
  EXPECT_EQ(controller()->PressedBand(), a);
  EXPECT_TRUE(pressed(a));
  EXPECT_FALSE(pressed(b));
  // The controller's pressed band alone makes a header draw pressed.
  controller()->SetPressedBand(b);
  EXPECT_TRUE(pressed(b));
  controller()->SetPressedBand(a);
  EXPECT_FALSE(pressed(b));
  win::headless::MouseUp(win::MouseButton::Left, inA.x, inA.y);
  Process();
  EXPECT_FALSE(pressed(a));
}

TEST_F(BandedMouse, TheIndicatorsBandCellDropsTheBandsPopupAndTheColumnCellTheColumnsPopup) {
  makeView();
  TcxGridBand* a = addBand("A");
  addBand("B");
  addColumn("X", a);
  fillRecords(2);
  banded->OptionsCustomize()->SetBandsQuickCustomization(true);
  banded->OptionsCustomize()->SetColumnsQuickCustomization(true);
  Process();
  gridviews::TcxGridIndicatorViewInfo* indicator =
      static_cast<gridviews::TcxGridTableViewInfo*>(banded->ViewInfo())->IndicatorViewInfo();
  gridviews::TcxGridIndicatorBandHeaderItemViewInfo* bandCell = nullptr;
  gridviews::TcxGridIndicatorHeaderItemViewInfo* columnCell = nullptr;
  for (int i = 0; i < indicator->Count(); ++i) {
    if (auto* cell = dynamic_cast<gridviews::TcxGridIndicatorBandHeaderItemViewInfo*>(indicator->Items(i)))
      bandCell = cell;
    else if (auto* cell = dynamic_cast<gridviews::TcxGridIndicatorHeaderItemViewInfo*>(indicator->Items(i)))
      columnCell = cell;
  }
  ASSERT_NE(bandCell, nullptr);
  ASSERT_NE(columnCell, nullptr);
  const ui::TRect bandBounds = bandCell->Bounds;
  const ui::TRect columnBounds = columnCell->Bounds;
  auto click = [&](const ui::TRect& R) {
    const ui::TPoint p = screen((R.left + R.right) / 2, (R.top + R.bottom) / 2);
    Advance(1000);
    win::headless::MouseMove(p.x, p.y);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    Process();
    win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
    Process();
  };
  click(bandBounds);
  ASSERT_TRUE(controller()->HasBandsCustomizationPopup());
  gridviews::TcxGridBandsCustomizationPopup* popup = controller()->BandsCustomizationPopup();
  EXPECT_TRUE(popup->IsVisible());
  // The view counts as focused while its bands popup is open.
  EXPECT_TRUE(banded->IsControlFocused());
  EXPECT_FALSE(grid->Focused()) << "the popup has the focus, not the grid";
  EXPECT_FALSE(controller()->HasItemsCustomizationPopup() && controller()->ItemsCustomizationPopup()->IsVisible())
      << "the band cell opens only the bands popup";
  click(bandBounds);
  EXPECT_FALSE(popup->IsVisible()) << "a second click on the owner closes it";
  click(columnBounds);
  ASSERT_TRUE(controller()->HasItemsCustomizationPopup());
  EXPECT_TRUE(controller()->ItemsCustomizationPopup()->IsVisible());
  EXPECT_FALSE(popup->IsVisible());
  controller()->ItemsCustomizationPopup()->CloseUp();
  Process();
  // Without bands quick customization the band cell opens nothing.
  banded->OptionsCustomize()->SetBandsQuickCustomization(false);
  Process();
  indicator = static_cast<gridviews::TcxGridTableViewInfo*>(banded->ViewInfo())->IndicatorViewInfo();
  for (int i = 0; i < indicator->Count(); ++i)
    if (auto* cell = dynamic_cast<gridviews::TcxGridIndicatorBandHeaderItemViewInfo*>(indicator->Items(i)))
      click(cell->Bounds);
  EXPECT_FALSE(popup->IsVisible());
}

TEST_F(BandedMouse, ABandDraggedOffHidesOnlyWithBandHidingOrTheFormOpenAndNeverTheLastRootBand) {
  const struct {
    bool bandHiding, formOpen, oneBand, hidden;
  } cases[] = {
      {false, false, false, false},
      {true, false, false, true},
      {false, true, false, true},
      {true, false, true, false},
  };
  for (const auto& c : cases) {
    makeView();
    TcxGridBand* a = addBand("A");
    addColumn("X", a);
    if (!c.oneBand) addColumn("Y", addBand("B"));
    fillRecords(3);
    banded->OptionsCustomize()->SetBandHiding(c.bandHiding);
    if (c.formOpen) controller()->SetCustomization(true);
    Process();
    int posChanged = 0;
    banded->SetOnBandPosChanged(
        gridviews::TcxGridBandEvent::fromClosure(&posChanged, [&](TcxGridBandedTableView*, TcxGridBand*) { ++posChanged; }));
    const ui::TRect r = bandHeader(a);
    drag(at(r, 10), screen(r.left + 10, 260));
    EXPECT_EQ(!a->Visible(), c.hidden) << c.bandHiding << c.formOpen << c.oneBand;
    EXPECT_EQ(posChanged, c.hidden ? 1 : 0);
    EXPECT_EQ(controller()->MovingBand(), nullptr);
    controller()->SetCustomization(false);
    Process();
    banded->Free();
    banded = nullptr;
    Process();
  }
}

TEST_F(BandedMouse, NoColumnEntersOrLeavesABandThatHoldsItsOwnColumns) {
  const struct {
    bool holdX, holdY;
    const char* moved;  // dragged onto the other band's column
    const char* x;
    const char* y;
  } cases[] = {
      {false, false, "A", "B", "A C"},
      {true, false, "A", "A B", "C"},
      {false, true, "A", "A B", "C"},
      {true, false, "C", "A B", "C"},
      {false, false, "C", "C A B", ""},
  };
  for (const auto& c : cases) {
    makeView();
    TcxGridBand* x = addBand("X");
    TcxGridBand* y = addBand("Y");
    addColumn("A", x);
    addColumn("B", x);
    addColumn("C", y);
    for (int i = 0; i < banded->ColumnCount(); ++i) banded->Columns(i)->SetWidth(90);
    x->Options()->SetHoldOwnColumnsOnly(c.holdX);
    y->Options()->SetHoldOwnColumnsOnly(c.holdY);
    fillRecords(2);
    Process();
    TcxGridBandedColumn* moved = column(c.moved);
    TcxGridBandedColumn* target = moved == column("C") ? column("A") : column("C");
    // Onto the left half of the target: before it.
    drag(at(columnHeader(moved), 12), at(columnHeader(target), 12));
    EXPECT_EQ(rows(x), c.x) << c.moved << " " << c.holdX << c.holdY;
    EXPECT_EQ(rows(y), c.y) << c.moved << " " << c.holdX << c.holdY;
    banded->Free();
    banded = nullptr;
    Process();
  }
}

// A layout while a column is dragged (new rows, a new look, from code) does
// not make the header under the pointer hot: the drag carries the pointer,
// and a drop on the right half of the header lands after it.
TEST_F(BandedMouse, ALayoutDuringAColumnDragLeavesTheHeaderUnderThePointerAsTheDragHasIt) {
  const struct {
    const char* name;
    std::function<void()> layout;
  } cases[] = {
      {"rows added from code", [this] { fillRecords(4); }},
      {"the look changed from code", [this] { grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfFlat); }},
  };
  const lookandfeel::TcxLookAndFeelKind kind = grid->LookAndFeel()->Kind();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeView();
    TcxGridBand* x = addBand("X");
    for (const char* name : {"A", "B", "C"}) addColumn(name, x)->SetWidth(90);
    fillRecords(2);
    Process();
    const ui::TPoint from = at(columnHeader(column("A")), 12);
    const ui::TPoint to = at(columnHeader(column("B")), -12);
    win::headless::MouseMove(from.x, from.y);
    Process();
    Advance(1000);
    win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
    Process();
    for (int step = 1; step <= 4; ++step) {
      win::headless::MouseMove(from.x + (to.x - from.x) * step / 4, from.y);
      Process();
      Advance(30);
    }
    c.layout();
    Process();
    Advance(30);
    EXPECT_EQ(header()->Items(column("B")->VisibleIndex())->State(), grid::TcxGridCellState::gcsNone);
    win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
    Process();
    EXPECT_EQ(rows(x), "B A C");
    grid->LookAndFeel()->SetKind(kind);
    banded->Free();
    banded = nullptr;
    Process();
  }
}

TEST_F(BandedMouse, AColumnDroppedOnItselfOrRightOfItselfInItsRowIsRefused) {
  const struct {
    const char* target;
    bool rightHalf;
    const char* order;
    int posChanged;
  } cases[] = {
      {"A", false, "A B C", 0},  // on itself
      {"A", true, "A B C", 0},
      {"B", false, "A B C", 0},  // right of itself
      {"B", true, "B A C", 1},
      {"C", true, "B C A", 1},
  };
  for (const auto& c : cases) {
    makeView();
    TcxGridBand* x = addBand("X");
    addColumn("A", x);
    addColumn("B", x);
    addColumn("C", x);
    for (int i = 0; i < banded->ColumnCount(); ++i) banded->Columns(i)->SetWidth(90);
    fillRecords(2);
    Process();
    int posChanged = 0;
    banded->SetOnColumnPosChanged(gridviews::TcxGridColumnEvent::fromClosure(
        &posChanged, [&](TcxGridTableView*, TcxGridColumn*) { ++posChanged; }));
    const ui::TRect target = columnHeader(column(c.target));
    drag(at(columnHeader(column("A")), 12), at(target, c.rightHalf ? -12 : 12));
    EXPECT_EQ(rows(x), c.order) << c.target << " " << c.rightHalf;
    EXPECT_EQ(posChanged, c.posChanged) << c.target << " " << c.rightHalf;
    banded->Free();
    banded = nullptr;
    Process();
  }
}

// A column dragged to just below its band's last row makes a new row at the
// bottom; further down, inside the records, the strip ends.
TEST_F(BandedMouse, AColumnDroppedJustBelowTheLastRowStartsANewRow) {
  const struct {
    const char* name;
    int below;  // pixels under the last row's bottom
    const char* rows;
  } cases[] = {
      {"in the strip", 6, "B|A"},
      {"at its far edge", 19, "B|A"},
      {"past it", 40, "A B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeView();
    TcxGridBand* x = addBand("X");
    addColumn("A", x);
    addColumn("B", x);
    for (int i = 0; i < banded->ColumnCount(); ++i) banded->Columns(i)->SetWidth(90);
    fillRecords(8);
    Process();
    const ui::TRect a = columnHeader(column("A"));
    const ui::TRect b = columnHeader(column("B"));
    EXPECT_EQ(header()->BandsViewInfo()->ItemOf(x)->RowsDropStripBounds(), ui::TRect{})
        << "no strip while nothing is dragged";
    drag(at(a, 12), screen((b.left + b.right) / 2, a.bottom + c.below));
    EXPECT_EQ(rows(x), c.rows);
    banded->Free();
    banded = nullptr;
    Process();
  }
}

TEST_F(BandedMouse, ABandDroppedBesideOrUnderAnotherTakesThatPlace) {
  const struct {
    const char* target;
    int dx;  // from the target header's left (>= 0) or right (< 0) edge
    bool low;  // the lower part of the header
    const char* tree;
    int posChanged;
  } cases[] = {
      {"C", -12, false, "B C A", 1},  // right of C
      {"B", 12, false, "A B C", 0},   // left of its right neighbour: nothing changes
      {"B", -12, false, "B A C", 1},
      {"C", 40, true, "B C(A)", 1},   // under C: a child taking C's columns
  };
  for (const auto& c : cases) {
    makeView();
    TcxGridBand* a = addBand("A");
    TcxGridBand* b = addBand("B");
    TcxGridBand* cc = addBand("C");
    addColumn("X", a)->SetWidth(120);
    addColumn("Y", b)->SetWidth(120);
    addColumn("Z", cc)->SetWidth(120);
    fillRecords(2);
    Process();
    int posChanged = 0;
    banded->SetOnBandPosChanged(
        gridviews::TcxGridBandEvent::fromClosure(&posChanged, [&](TcxGridBandedTableView*, TcxGridBand*) { ++posChanged; }));
    TcxGridBand* target = std::string(c.target) == "B" ? b : cc;
    const ui::TRect r = bandHeader(target);
    const int x = c.dx >= 0 ? r.left + c.dx : r.right + c.dx;
    const int y = c.low ? r.bottom - 2 : (r.top + r.bottom) / 2;
    drag(at(bandHeader(a), 10), screen(x, y));
    std::string tree;
    for (int i = 0; i < banded->Bands()->RootItemCount(); ++i) {
      TcxGridBand* band = banded->Bands()->RootItems(i);
      if (i) tree += " ";
      tree += rtl::StringToUtf8(band->Caption());
      if (band->ChildBandCount() > 0) tree += "(" + rtl::StringToUtf8(band->ChildBands(0)->Caption()) + ")";
    }
    EXPECT_EQ(tree, c.tree) << c.target << " " << c.dx << " " << c.low;
    EXPECT_EQ(posChanged, c.posChanged) << c.target << " " << c.dx;
    if (std::string(c.tree) == "B C(A)") {
      EXPECT_EQ(rows(cc), "") << "a band with a child keeps no columns";
      EXPECT_EQ(rows(a), "Z X") << "the new child takes its parent's columns";
    }
    banded->Free();
    banded = nullptr;
    Process();
  }
}

// The sizing edges the layout reports start the banded sizing drags: a band
// header's right edge sets the band's width, a column header's bottom edge
// its line count, rounded to the nearest whole line.
TEST_F(BandedMouse, BandAndLineCountSizingEdgesSizeByMouse) {
  makeView();
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  TcxGridBandedColumn* x = addColumn("X", a);
  addColumn("Y", b);
  fillRecords(2);
  Process();
  const ui::TRect band = bandHeader(a);
  const int middle = (band.top + band.bottom) / 2;
  drag(screen(band.right - 1, middle), screen(band.right - 1 + 30, middle));
  Process();
  EXPECT_NEAR(bandHeader(a).right - bandHeader(a).left, band.right - band.left + 30, 2);
  EXPECT_GT(a->Width(), 0) << "the band keeps the width it was given";

  const struct {
    double lines;  // where the bottom edge is released, in header lines from the top
    int lineCount;
  } cases[] = {{2.6, 3}, {2.4, 2}, {0.3, 1}};
  for (const auto& c : cases) {
    const ui::TRect header = columnHeader(x);
    const int lineHeight = header.bottom - header.top;  // one line: the count is 1 before each drag
    const int from = header.bottom - 1;
    drag(screen(header.left + 10, from), screen(header.left + 10, header.top + static_cast<int>(c.lines * lineHeight) - 1));
    Process();
    EXPECT_EQ(x->Position()->LineCount(), c.lineCount) << c.lines;
    x->Position()->SetLineCount(1);
    Process();
  }
}

TEST(BandedColumnVertSizing, ASizeBecomesTheNearestWholeNumberOfLinesAndAtLeastOne) {
  const struct {
    int size, lines;
  } cases[] = {{48, 2}, {52, 3}, {60, 3}, {30, 2}, {29, 1}, {9, 1}, {0, 1}, {-30, 1}, {200, 10}};
  for (const auto& c : cases)
    EXPECT_EQ(gridviews::TcxGridColumnVertSizingObject::SizeToLines(c.size, 20), c.lines) << c.size;
}

// A band freed by code while the mouse holds its header, sizes it by its
// edge or drags it, and a column freed while its bottom edge is being
// dragged: what the mouse did ends there, and the pointer's later moves and
// release change nothing of what is left.
TEST_F(BandedMouse, ABandOrColumnFreedUnderTheMouseEndsWhatTheMouseDoesWithIt) {
  struct Case {
    const char* name;
    bool column;  // the column's bottom edge, else the band's header
    int dx, dy;   // where on it the press is, from its left or bottom edge
    int steps;    // moves of 10 pixels before it is freed
    bool down;    // the moves go down, else right
  };
  const Case cases[] = {{"band pressed", false, 10, 0, 0, false},
                        {"band sized", false, -1, 0, 3, false},
                        {"band dragged", false, 10, 0, 3, false},
                        {"column sized by its bottom", true, 0, -1, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeView();
    TcxGridBand* a = addBand("A");
    TcxGridBand* b = addBand("B");
    TcxGridBand* d = addBand("D");
    addColumn("X", a);
    TcxGridBandedColumn* y = addColumn("Y", b);
    addColumn("Z", d);
    fillRecords(2);
    Process();
    const int aWidth = a->Width(), dWidth = d->Width();
    const ui::TRect r = c.column ? columnHeader(y) : bandHeader(b);
    const ui::TPoint p =
        c.column ? screen((r.left + r.right) / 2, r.bottom + c.dy) : at(r, c.dx);
    win::headless::MouseMove(p.x, p.y);
    Process();
    Advance(1000);
    win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
    Process();
    for (int step = 1; step <= c.steps; ++step) {
      win::headless::MouseMove(p.x + (c.down ? 0 : 10 * step), p.y + (c.down ? 10 * step : 0));
      Process();
      Advance(30);
    }
    if (c.column)
      y->Free();
    else
      b->Free();
    Process();
    EXPECT_EQ(banded->Site()->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
    EXPECT_EQ(controller()->PressedBand(), nullptr);
    EXPECT_EQ(controller()->MovingBand(), nullptr);
    EXPECT_EQ(controller()->SizingBand(), nullptr);
    EXPECT_EQ(controller()->VertSizingColumn(), nullptr);
    win::headless::MouseMove(p.x + 40, p.y + 5);
    Process();
    win::headless::MouseUp(win::MouseButton::Left, p.x + 40, p.y + 5);
    Process();
    EXPECT_EQ(banded->Bands()->Count(), c.column ? 3 : 2);
    EXPECT_EQ(a->Width(), aWidth);
    EXPECT_EQ(d->Width(), dWidth);
    EXPECT_EQ(a->Index(), 0);
    banded->Free();
    banded = nullptr;
    Process();
  }
}


// The bands page of the customization form lists the hidden bands: one freed
// by code leaves the list at once.
TEST_F(BandedMouse, AHiddenBandFreedLeavesTheCustomizationForm) {
  makeView();
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  addColumn("X", a);
  addColumn("Y", b);
  fillRecords(2);
  b->SetVisible(false);
  Process();
  controller()->SetCustomization(true);
  Process();
  auto* form = dynamic_cast<gridviews::TcxGridBandedTableCustomizationForm*>(controller()->CustomizationForm());
  ASSERT_NE(form, nullptr);
  const auto listed = [&] {
    std::vector<std::string> texts;
    for (int i = 0; i < form->BandsListBox()->Count(); ++i)
      texts.push_back(rtl::StringToUtf8(form->BandsListBox()->Items()->Strings(i)));
    return texts;
  };
  ASSERT_EQ(listed(), std::vector<std::string>{"B"});
  b->Free();
  Process();
  EXPECT_TRUE(listed().empty());
  controller()->SetCustomization(false);
}

// The bands popup dropped from the indicator's band cell lists every band:
// one freed by code leaves the open list at once, and ticking the entry now
// in its place hides the band shown there.
TEST_F(BandedMouse, ABandFreedLeavesTheOpenBandsPopup) {
  makeView();
  TcxGridBand* a = addBand("A");
  TcxGridBand* b = addBand("B");
  TcxGridBand* c = addBand("C");
  addColumn("X", a);
  addColumn("Y", b);
  addColumn("Z", c);
  fillRecords(2);
  banded->OptionsCustomize()->SetBandsQuickCustomization(true);
  Process();
  gridviews::TcxGridIndicatorViewInfo* indicator =
      static_cast<gridviews::TcxGridTableViewInfo*>(banded->ViewInfo())->IndicatorViewInfo();
  gridviews::TcxGridIndicatorBandHeaderItemViewInfo* cell = nullptr;
  for (int i = 0; i < indicator->Count() && !cell; ++i)
    cell = dynamic_cast<gridviews::TcxGridIndicatorBandHeaderItemViewInfo*>(indicator->Items(i));
  ASSERT_NE(cell, nullptr);
  const ui::TPoint p = screen((cell->Bounds.left + cell->Bounds.right) / 2, (cell->Bounds.top + cell->Bounds.bottom) / 2);
  Advance(1000);
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  Process();
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  ASSERT_TRUE(controller()->HasBandsCustomizationPopup());
  gridviews::TcxGridBandsCustomizationPopup* popup = controller()->BandsCustomizationPopup();
  ASSERT_TRUE(popup->IsVisible());
  const auto listed = [&] {
    std::vector<std::string> texts;
    lists::TcxCheckListBoxItems* items = popup->CheckListBox()->Items();
    for (int i = 0; i < items->Count(); ++i) texts.push_back(rtl::StringToUtf8(items->Items(i)->Text()));
    return texts;
  };
  ASSERT_EQ(listed(), (std::vector<std::string>{"A", "B", "C"}));
  b->Free();
  Process();
  EXPECT_EQ(listed(), (std::vector<std::string>{"A", "C"}));
  popup->CheckClicked(1, false);
  Process();
  EXPECT_FALSE(c->Visible());
  EXPECT_TRUE(a->Visible());
  popup->CloseUp();
  Process();
}

}  // namespace
}  // namespace gridviews_test
