// The record-based view: defaults and change kinds of its options, item IDs,
// positions and widths, the editor-properties chain, assignment by ID,
// the data controller's notifications, records made on demand, styles and
// date-time handling, the "Data" property and restoring by stored names.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "lib/editors/cxTextEdit.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/core/cxFormats.h"
#include "lib/core/cxStorage.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/data/cxDataFilter.h"
#include "lib/editors/cxCustomEdit.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "tests/grid/support/grid_table_view.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using grid::TcxGridViewChangeKind;
using Kinds = std::vector<TcxGridViewChangeKind>;

// A setter and the change kinds it reports to its view.
struct SetterCase {
  const char* name;
  // The setters capture objects of the test by reference, so a case must not outlive the test that
  // builds it.
  std::function<void()> set;
  // Kinds in the order they are reported. An empty list means that the setter must tell the view
  // nothing.
  Kinds kinds;
};

// Fixture with one grid and one table view on its first level. The view starts without items, so a
// test adds the ones it needs with addItem and then calls fill for the values.
class TableViews : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, 300, 200);
    view = g->CreateView<TableView>();
    g->Levels()->Add()->SetGridView(view);
    Process();
  }
  // The edit repository link is shared by the whole program. It is put back here as well as in the
  // tests, since a failed ASSERT leaves a test before its own cleanup.
  void TearDown() override {
    grid::cxGridSetEditRepositoryLink(grid::cxGridDefaultEditRepositoryLink());
    GridTest::TearDown();
  }
  // Without a name the item stays unnamed. The cast relies on the table view making TableItem
  // objects in CreateItem.
  TableItem* addItem(const char* name = nullptr) {
    auto* item = static_cast<TableItem*>(view->CreateItem());
    if (name) item->SetName(rtl::S(name));
    return item;
  }
  // Writes a text that tells its own place, such as "r1i0" for record 1 and item 0. Items must
  // exist before the call, as the inner loop runs over the current item count.
  void fill(int records) {
    view->GridData()->SetRecordCount(records);
    for (int r = 0; r < records; ++r)
      for (int i = 0; i < view->ItemCount(); ++i)
        view->GridData()->SetValue(r, i, rtl::Variant(rtl::S("r" + std::to_string(r) + "i" + std::to_string(i))));
  }
  grid::TcxGrid* g = nullptr;
  TableView* view = nullptr;
};

// Each setter reports its change kinds once; with ARepeatIsSilent, setting
// the same value again reports nothing.
template <std::size_t N>
void expectChangeKinds(TableView* AView, const SetterCase (&ACases)[N], bool ARepeatIsSilent) {
  for (const SetterCase& c : ACases) {
    // Changes reported while the test was being set up, or by the previous case, must not count
    // for this one.
    AView->changeKinds.clear();
    c.set();
    // The whole list is compared, so a setter that reports the right kind twice fails as well.
    EXPECT_EQ(AView->changeKinds, c.kinds) << c.name;
    if (!ARepeatIsSilent) continue;
    AView->changeKinds.clear();
    // The second call passes the same argument, which need not equal the stored value: an offset
    // of -5 is stored as 0, and a second -5 must be recognised as 0 again.
    c.set();
    EXPECT_TRUE(AView->changeKinds.empty()) << c.name;
  }
}

// The defaults are read first, because the cases below change the same view. The changed values
// are then kept on purpose and serve as the source for the Assign check at the end.
TEST_F(TableViews, AFreshViewsOptionDefaultsAndTheChangeKindsOfTheirSetters) {
  grid::TcxCustomGridTableOptionsBehavior* b = view->OptionsBehavior();
  grid::TcxCustomGridTableOptionsData* d = view->OptionsData();
  grid::TcxCustomGridTableOptionsSelection* s = view->OptionsSelection();
  grid::TcxCustomGridTableOptionsView* v = view->OptionsView();
  grid::TcxCustomGridTableOptionsCustomize* c = view->OptionsCustomize();
  EXPECT_TRUE(b->CopyCaptionsToClipboard());
  EXPECT_TRUE(b->CopyRecordsToClipboard());
  EXPECT_TRUE(b->ImmediateEditor());
  EXPECT_FALSE(b->IncSearch());
  EXPECT_EQ(b->BestFitMaxRecordCount(), 0);
  // The four modes are plain fields of one options object and share one default, so a single loop
  // covers them.
  auto* locked = b->TableShowLockedStateImageOptions();
  for (auto mode : {locked->BestFit, locked->Filtering, locked->Grouping, locked->Sorting})
    EXPECT_EQ(mode, lookandfeel::TcxLockedStateImageShowingMode::lsimPending);
  EXPECT_FALSE(d->Appending());
  EXPECT_TRUE(d->Editing() && d->Deleting() && d->Inserting() && d->CancelOnExit() && d->DeletingConfirmation());
  EXPECT_TRUE(s->CellSelect() && s->InvertSelect() && s->HideFocusRectOnExit() && s->UnselectFocusedRecordOnExit());
  EXPECT_FALSE(s->MultiSelect());
  EXPECT_FALSE(s->HideSelection());
  EXPECT_EQ(v->NavigatorOffset(), 50);
  EXPECT_EQ(v->ShowEditButtons(), grid::TcxGridShowEditButtons::gsebNever);
  EXPECT_EQ(v->NoDataToDisplayInfoText(), u"<No data to display>");
  EXPECT_TRUE(c->ItemFiltering() && c->ItemGrouping() && c->ItemMoving() && c->ItemSorting());
  EXPECT_FALSE(c->ItemHiding());

  const auto P = TcxGridViewChangeKind::vcProperty, L = TcxGridViewChangeKind::vcLayout,
             S = TcxGridViewChangeKind::vcSize;
  // The cases run in this order on one view and nothing is put back. A case added here must not
  // disturb the values that the checks after the call expect.
  const SetterCase cases[] = {
      {"BestFitMaxRecordCount", [&] { b->SetBestFitMaxRecordCount(10); }, {P}},
      {"RecordScrollMode", [&] { b->SetRecordScrollMode(grid::TcxRecordScrollMode::rsmByPixel); }, {L}},
      {"FocusCellOnTab", [&] { b->SetFocusCellOnTab(true); }, {P}},
      {"Appending", [&] { d->SetAppending(true); }, {P}},
      {"Editing", [&] { d->SetEditing(false); }, {L}},
      {"HideSelection", [&] { s->SetHideSelection(true); }, {L}},
      {"InvertSelect", [&] { s->SetInvertSelect(false); }, {L}},
      {"MultiSelect", [&] { s->SetMultiSelect(true); }, {P}},
      {"NavigatorOffset", [&] { v->SetNavigatorOffset(-5); }, {S}},
      {"CellTextMaxLineCount", [&] { v->SetCellTextMaxLineCount(3); }, {S}},
      {"CellEndEllipsis", [&] { v->SetCellEndEllipsis(true); }, {L}},
      {"ItemFiltering", [&] { c->SetItemFiltering(false); }, {S}},
      {"ItemHiding", [&] { c->SetItemHiding(true); }, {P}},
      {"DateFormat", [&] { view->DateTimeHandling()->SetDateFormat(u"dd/mm"); }, {S}},
      {"Filters",
       [&] { view->DateTimeHandling()->SetFilters({grid::TcxGridDateTimeFilter::dtfMonths}); },
       {P}},
  };
  // All of these setters must ignore a value they already hold, so the repeat is checked too.
  expectChangeKinds(view, cases, true);
  EXPECT_EQ(v->NavigatorOffset(), 0);  // negatives store 0
  // Follows from the FocusCellOnTab case: with it on, the site must ask for the Tab key, or the
  // key would not get as far as the view.
  EXPECT_TRUE(view->Site()->Keys().contains(lookandfeel::TcxKey::kTab));
  EXPECT_TRUE(view->DataController() && s->MultiSelect());
  // Setting the built-in "no data" text stores nothing.
  v->SetNoDataToDisplayInfoText(u"Nada");
  // A text that differs from the built-in one has to be stored. Going back to the built-in text
  // clears this again.
  EXPECT_TRUE(v->IsNoDataToDisplayInfoTextStored());
  v->SetNoDataToDisplayInfoText(u"<No data to display>");
  EXPECT_FALSE(v->IsNoDataToDisplayInfoTextStored());

  // Another view takes them all.
  auto* other = g->CreateView<TableView>();
  // The other view was made with defaults, so the values checked below can only have come from the
  // source.
  other->Assign(view);
  EXPECT_EQ(other->OptionsBehavior()->BestFitMaxRecordCount(), 10);
  EXPECT_FALSE(other->OptionsData()->Editing());
  EXPECT_TRUE(other->OptionsSelection()->MultiSelect());
  EXPECT_EQ(other->OptionsView()->CellTextMaxLineCount(), 3);
  EXPECT_TRUE(other->OptionsCustomize()->ItemHiding());
  EXPECT_EQ(other->DateTimeHandling()->DateFormat(), u"dd/mm");
}

// The Get methods answer with the format in effect, falling back to a default while no format is
// set. The plain properties hold what was set.
TEST_F(TableViews, DateTimeHandlingFormatsAndTheViewsGroupingIsNeverDefault) {
  grid::TcxCustomGridTableDateTimeHandling* h = view->DateTimeHandling();
  EXPECT_EQ(h->GetMonthFormat(), u"mmmm yyyy");
  EXPECT_EQ(h->GetYearFormat(), u"yyyy");
  EXPECT_EQ(h->GetDateFormat(), core::dxFormatSettings()->LongDateFormat);
  EXPECT_EQ(h->GetHourFormat(), core::dxFormatSettings()->ShortTimeFormat);
  // The long date format is only the fallback. With it switched off and no date format set, the
  // result is empty.
  h->SetUseLongDateFormat(false);
  EXPECT_TRUE(h->GetDateFormat().empty());
  EXPECT_EQ(h->Grouping(), grid::TcxGridDateTimeGrouping::dtgByDateAndTime);
  view->changeKinds.clear();
  // The view is where an item's default grouping is looked up, so the view itself cannot be at
  // "default". The request is dropped without a report, and the grouping stays as it was.
  h->SetGrouping(grid::TcxGridDateTimeGrouping::dtgDefault);
  EXPECT_EQ(h->Grouping(), grid::TcxGridDateTimeGrouping::dtgByDateAndTime);
  EXPECT_TRUE(view->changeKinds.empty());
  h->SetGrouping(grid::TcxGridDateTimeGrouping::dtgByMonth);
  // An item at its default follows the view.
  TableItem* item = addItem();
  EXPECT_EQ(item->GetDateTimeGrouping(), grid::TcxGridDateTimeGrouping::dtgByMonth);
  // A grouping set on the item itself wins over the month grouping of the view.
  item->SetDateTimeGrouping(grid::TcxGridDateTimeGrouping::dtgByYear);
  EXPECT_EQ(item->GetDateTimeGrouping(), grid::TcxGridDateTimeGrouping::dtgByYear);
}

// An ID is given back only when it is the last one handed out. After three items the next ID is 3.
// Freeing ID 2 lowers it to 2, while freeing ID 1 leaves a gap, so the next item gets 3.
TEST_F(TableViews, ItemIDsComeBackOnlyFromTheNewestAndClearingStartsAgain) {
  TableItem* a = addItem();
  TableItem* b = addItem();
  TableItem* c = addItem();
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(c->ID(), 2);
  c->Free();  // the newest ID comes back
  EXPECT_EQ(addItem()->ID(), 2);
  b->Free();  // an older one never does
  EXPECT_EQ(addItem()->ID(), 3);
  EXPECT_EQ(view->ItemCount(), 3);
  // The IDs are now 0, 2 and 3, yet the indexes must still run 0, 1, 2. IDs and indexes are not
  // interchangeable.
  for (int i = 0; i < view->ItemCount(); ++i) EXPECT_EQ(view->Items(i)->Index(), i);
  EXPECT_EQ(view->DataController()->GetItemCount(), 3);
  // With no items left no ID is in use, so counting can start at 0 again.
  view->ClearItems();
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->DataController()->GetItemCount(), 0);
  EXPECT_EQ(addItem()->ID(), 0);
}

TEST_F(TableViews, MovingAnItemClampsItsIndexAndTheDataControllerFollows) {
  std::vector<TableItem*> items{addItem("A"), addItem("B"), addItem("C"), addItem("D")};
  struct Case {
    TableItem* item;
    int to;
    const char* order;
  };
  // The moves build on each other. A to 99 is clamped to 3, giving BCDA. A to -5 is clamped to 0,
  // giving ABCD. C to 1 gives ACBD, and repeating that move changes nothing.
  for (const Case c : {Case{items[0], 99, "BCDA"}, Case{items[0], -5, "ABCD"}, Case{items[2], 1, "ACBD"},
                       Case{items[2], 1, "ACBD"}}) {
    c.item->SetIndex(c.to);
    std::string order;
    for (int i = 0; i < view->ItemCount(); ++i) {
      order += rtl::StringToUtf8(view->Items(i)->Name());
      EXPECT_EQ(view->Items(i)->Index(), i);
      // The data controller keeps its own list of items. Values are addressed by position in it,
      // so both lists must agree after every move.
      EXPECT_EQ(view->DataController()->GetItem(i), view->Items(i));
    }
    EXPECT_EQ(order, c.order) << c.to;
  }
  EXPECT_EQ(view->FindItemByName(u"C"), items[2]);
  EXPECT_EQ(view->FindItemByName(u"c"), nullptr);  // names are exact
  // IDs were given in creation order, so D has ID 3, and moving items does not change that.
  EXPECT_EQ(view->FindItemByID(3), items[3]);
}

// Width and minimum are corrected against each other from both sides. Setting a width below the
// minimum stores the minimum, and raising the minimum lifts a smaller width with it.
TEST_F(TableViews, WidthsNeverFallBelowTheMinimum) {
  TableItem* item = addItem();
  EXPECT_EQ(item->Width(), 64);
  EXPECT_EQ(item->MinWidth(), 20);
  item->SetMinWidth(50);
  item->SetWidth(10);
  // The asked width of 10 is below the minimum of 50, so 50 is stored.
  EXPECT_EQ(item->Width(), 50);
  item->SetWidth(60);
  item->SetMinWidth(80);
  // The width was 60. Raising the minimum to 80 pulls it up without a call to SetWidth.
  EXPECT_EQ(item->Width(), 80);
  item->SetMinWidth(-3);
  EXPECT_EQ(item->MinWidth(), 0);
  item->SetBestFitMaxWidth(-1);
  EXPECT_EQ(item->BestFitMaxWidth(), 0);
  view->changeKinds.clear();
  // The width is 80 already, so nothing changes and nothing is reported.
  item->SetWidth(80);
  EXPECT_TRUE(view->changeKinds.empty());
  item->RestoreDefaults();
  EXPECT_EQ(item->Width(), 64);
}

TEST_F(TableViews, CaptionsAndVisibilityKeepTheListsAndTheFocusRight) {
  TableItem* a = addItem();
  TableItem* b = addItem();
  EXPECT_TRUE(a->Caption().empty());
  view->changeKinds.clear();
  // An empty caption equals what the item shows by default. It must not count as assigned, or it
  // would hide a later default.
  a->SetCaption(u"");  // the default caption already
  EXPECT_TRUE(view->changeKinds.empty());
  EXPECT_FALSE(a->IsCaptionAssigned());
  a->SetCaption(u"Produto");
  // The alternate and filter captions have no text of their own here and fall back to the caption.
  // The data controller's filter caption follows the same path.
  EXPECT_EQ(a->AlternateCaption(), u"Produto");
  EXPECT_EQ(a->FilterCaption(), u"Produto");
  EXPECT_EQ(view->GridData()->GetFilterItemFieldCaption(a), u"Produto");

  // The first focusable item takes the focus; hiding it moves the focus on.
  EXPECT_EQ(view->Controller()->FocusedItem(), a);
  a->SetVisible(false);
  EXPECT_EQ(view->VisibleItemCount(), 1);
  // A hidden item has no place among the visible ones, so its visible index is -1. The item count
  // does not change.
  EXPECT_EQ(a->VisibleIndex(), -1);
  EXPECT_EQ(view->Controller()->FocusedItem(), b);
  b->SetVisible(false);
  EXPECT_EQ(view->Controller()->FocusedItem(), nullptr);
  a->SetVisible(true);  // showing an item with none focused focuses it
  EXPECT_EQ(view->Controller()->FocusedItem(), a);

  // CellSelect off leaves no focused item; on focuses the first focusable one.
  view->OptionsSelection()->SetCellSelect(false);
  EXPECT_EQ(view->Controller()->FocusedItem(), nullptr);
  view->OptionsSelection()->SetCellSelect(true);
  EXPECT_EQ(view->Controller()->FocusedItem(), a);

  // Items with option Focusing off cannot take it.
  a->Options()->SetFocusing(false);
  // Item b is still hidden, so once a may not take the focus there is no candidate left and the
  // focus is empty.
  EXPECT_EQ(view->Controller()->FocusedItem(), nullptr);
}

// Checks an item's option defaults, the change kinds of some setters and the copying of options
// between items.
TEST_F(TableViews, AFreshItemsOptionsAndTheirChangeKinds) {
  TableItem* item = addItem();
  grid::TcxCustomGridTableItemOptions* o = item->Options();
  EXPECT_TRUE(o->Editing() && o->Filtering() && o->FilteringAddValueItems() && o->FilteringFilteredItemsList() &&
              o->FilteringMRUItemsList() && o->FilteringPopup() && o->FilteringPopupMultiSelect() &&
              o->FilteringWithFindPanel() && o->Focusing() && o->Grouping() && o->IgnoreTimeForFiltering() &&
              o->IncSearch() && o->Moving() && o->ShowCaption() && o->Sorting());
  EXPECT_EQ(o->ShowEditButtons(), grid::TcxGridItemShowEditButtons::isebDefault);
  EXPECT_EQ(o->SortByDisplayText(), grid::TcxGridItemSortByDisplayText::isbtDefault);
  EXPECT_EQ(o->EditAutoHeight(), grid::TcxItemInplaceEditAutoHeight::ieahDefault);
  const auto P = TcxGridViewChangeKind::vcProperty, L = TcxGridViewChangeKind::vcLayout,
             S = TcxGridViewChangeKind::vcSize;
  // The last case expects an empty list: whether an item is searched by the find panel does not
  // alter the view's look or properties at once.
  const SetterCase cases[] = {
      {"Editing", [&] { o->SetEditing(false); }, {L}},
      {"FilteringPopup", [&] { o->SetFilteringPopup(false); }, {S}},
      {"Grouping", [&] { o->SetGrouping(false); }, {P}},
      {"ShowCaption", [&] { o->SetShowCaption(false); }, {S}},
      {"ShowEditButtons", [&] { o->SetShowEditButtons(grid::TcxGridItemShowEditButtons::isebAlways); }, {S}},
      {"FilteringWithFindPanel", [&] { o->SetFilteringWithFindPanel(false); }, {}},
  };
  // Only the first report is checked here. Whether a repeated value is silent is left open for
  // item options.
  expectChangeKinds(view, cases, false);
  auto* other = addItem();
  other->Options()->Assign(o);
  EXPECT_FALSE(other->Options()->Editing());
  EXPECT_FALSE(other->Options()->ShowCaption());
}

// ---- editor properties ---------------------------------------------------------------------------------

struct RepositoryFixture {
  static inline AngleProperties* shared = nullptr;
  static inline AngleProperties* defaults = nullptr;
  static inline rtl::TComponent* repositoryItem = nullptr;
  static inline rtl::TComponent* defaultItem = nullptr;
};

TEST_F(TableViews, AnEditRepositoryItemLendsItsPropertiesToTheItemsThatNameIt) {
  TableItem* item = addItem();
  // Created without an owner, so the test has to free it itself, which it does below to see the
  // link go.
  auto* repositoryItem = rtl::Create<editors::TcxEditRepositoryItem>(nullptr);
  item->SetRepositoryItem(repositoryItem);
  ASSERT_NE(repositoryItem->Properties(), nullptr);
  // The item uses the very properties object of the repository item, not a copy, so a change there
  // shows in each item that names it.
  EXPECT_EQ(item->GetProperties(), repositoryItem->Properties());
  // A freed repository item is forgotten.
  repositoryItem->Free();
  EXPECT_EQ(item->RepositoryItem(), nullptr);
  EXPECT_EQ(item->GetProperties(), nullptr);
}

// Walks one item through the sources of its editor properties. A repository item comes first, then
// the item's own properties, then the default for the value type. Each change is followed by a
// look at GetProperties.
TEST_F(TableViews, TheEditorPropertiesChainOwnRepositoryDefaultAndPrivateCopy) {
  TableItem* item = addItem();
  // No edit repository answers yet: the item has no properties and shows the data controller's text.
  EXPECT_EQ(item->GetProperties(), nullptr);
  fill(2);
  EXPECT_EQ(view->GridData()->GetDisplayText(0, 0), u"r0i0");

  // These objects live on the stack while the item belongs to the view and outlives them. That is
  // why the default link is put back before the test ends.
  rtl::TComponent repositoryItem(nullptr), defaultItem(nullptr);
  AngleProperties shared(nullptr), defaults(nullptr);
  RepositoryFixture::shared = &shared;
  RepositoryFixture::defaults = &defaults;
  RepositoryFixture::repositoryItem = &repositoryItem;
  RepositoryFixture::defaultItem = &defaultItem;
  grid::TcxGridEditRepositoryLink link;
  // Answers by comparing pointers. A component that is neither of the two known ones has no
  // properties.
  link.RepositoryItemProperties = [](rtl::TComponent* AItem) -> editors::TcxCustomEditProperties* {
    if (AItem == RepositoryFixture::repositoryItem) return RepositoryFixture::shared;
    if (AItem == RepositoryFixture::defaultItem) return RepositoryFixture::defaults;
    return nullptr;
  };
  // Only the string type has a default here, and string is the type of a fresh item.
  link.DefaultRepositoryItem = [](data::TcxValueTypeClass AType) -> rtl::TComponent* {
    return AType == data::TcxStringValueType::Instance() ? RepositoryFixture::defaultItem : nullptr;
  };
  grid::cxGridSetEditRepositoryLink(link);
  // Installing a link does not by itself tell existing items. This call makes the item look up its
  // properties again.
  item->RepositoryItemChanged();

  struct Case {
    const char* step;
    std::function<void()> act;
    std::function<editors::TcxCustomEditProperties*()> expected;
  };
  // The steps add up. The item first takes the default, then the repository item's. Its own
  // properties are then set but stay behind the repository item, and they show once that item is
  // removed.
  const Case cases[] = {
      {"default for the value type", [] {}, [&] { return &defaults; }},
      {"repository item", [&] { item->SetRepositoryItem(&repositoryItem); }, [&] { return &shared; }},
      {"own beats nothing but a repository item",
       [&] { item->SetPropertiesClass(&MakeAngleProperties); }, [&] { return &shared; }},
      {"own", [&] { item->SetRepositoryItem(nullptr); }, [&] { return item->Properties(); }},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(item->GetProperties(), c.expected()) << c.step;
  }
  // The text now runs through the item's own properties, which put it in angle brackets. Before,
  // the data controller's plain text was shown.
  EXPECT_EQ(view->GridData()->GetDisplayText(1, 0), u"<r1i0>");
  // The properties get the binding's default values.
  EXPECT_EQ(item->GetProperties()->IDefaultValuesProvider(), item->DataBinding()->GetDefaultValuesProvider());

  // A default that may not be shared is copied once per item.
  item->SetPropertiesClass(nullptr);
  // Properties that may not be shared must not be handed out directly, since several items could
  // then alter the same object. The item makes a private copy of the same class.
  defaults.sharable = false;
  item->RepositoryItemChanged();
  editors::TcxCustomEditProperties* copy = item->GetProperties();
  EXPECT_NE(copy, &defaults);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ClassType(), defaults.ClassType());
  item->RepositoryItemChanged();
  // Looking again must find the copy already made. A new one each time would lose its state and
  // leave callers with an old pointer.
  EXPECT_EQ(item->GetProperties(), copy);
  // The item's get-data-text handler has the last word.
  struct Handler {
    // The text comes in by reference with the editor's formatting already applied, and the handler
    // alters it in place.
    void onText(grid::TcxCustomGridTableItem*, int ARecordIndex, String& AText) { AText += u"!"; }
  } handler;
  item->SetOnGetDataText(grid::TcxCustomGridTableItem::TGetDataTextEvent::bind<&Handler::onText>(&handler));
  EXPECT_EQ(view->GridData()->GetDisplayText(0, 0), u"<r0i0>!");
  // The link and the item must let go of shared and defaults while those objects still exist.
  grid::cxGridSetEditRepositoryLink(grid::cxGridDefaultEditRepositoryLink());
  item->RepositoryItemChanged();
  // The handler object is local too, so the event has to be cleared before it goes.
  item->SetOnGetDataText(nullptr);
}

// The default link finds properties only while the editor registry is filled. The test therefore
// looks up the item three times: before the start, after it and after the stop.
TEST_F(TableViews, TheDefaultLinkTakesTheEditorRegisteredForTheValueType) {
  TableItem* item = addItem();
  item->DataBinding()->SetValueTypeClass(data::TcxStringValueType::Instance());
  item->RepositoryItemChanged();
  // Nothing registered: no properties, the data controller's text.
  EXPECT_EQ(item->GetProperties(), nullptr);
  // The registry's default (the text editor) serves every value type
  // without an editor of its own.
  editors::cxEditRepositoryItemsUnitStart();
  item->RepositoryItemChanged();
  editors::TcxCustomEditProperties* properties = item->GetProperties();
  ASSERT_NE(properties, nullptr);
  // Checked by class and not by pointer, because the properties may be the registered ones or a
  // private copy of them.
  EXPECT_NE(dynamic_cast<editors::TcxTextEditProperties*>(properties), nullptr);
  editors::TcxEditRepositoryItem* registered =
      editors::GetDefaultEditDataRepositoryItems()->GetItem(data::TcxStringValueType::Instance());
  ASSERT_NE(registered, nullptr);
  // The default is used without becoming the item's repository item, so it is not mistaken for a
  // choice made by the user.
  EXPECT_EQ(item->RepositoryItem(), nullptr);
  editors::cxEditRepositoryItemsUnitStop();
  item->RepositoryItemChanged();
  EXPECT_EQ(item->GetProperties(), nullptr);
}

// The binding keeps no type of its own but reads and sets the one in the data controller. A type
// counts as stored only once it differs from the default string type.
TEST_F(TableViews, ValueTypesAreTheDataControllersAndUnknownCaptionsSetNothing) {
  TableItem* item = addItem();
  grid::TcxGridItemDataBinding* binding = item->DataBinding();
  EXPECT_EQ(binding->ValueTypeClass(), data::TcxStringValueType::Instance());
  EXPECT_FALSE(binding->IsValueTypeStored());
  EXPECT_EQ(binding->DefaultWidth(), 64);
  binding->SetValueType(u"Integer");
  EXPECT_EQ(binding->ValueTypeClass(), data::TcxIntegerValueType::Instance());
  EXPECT_EQ(view->DataController()->GetItemValueTypeClass(0), data::TcxIntegerValueType::Instance());
  EXPECT_TRUE(binding->IsValueTypeStored());
  // A caption that names no registered type leaves the integer type in place and raises nothing.
  binding->SetValueType(u"NoSuchType");
  EXPECT_EQ(binding->ValueTypeClass(), data::TcxIntegerValueType::Instance());
}

// ---- assignment ----------------------------------------------------------------------------------------

TEST_F(TableViews, AssigningMatchesItemsByIDAndAppliesSortPositionsInOrderAtTheEnd) {
  // The names and the creation order give A, B and C the IDs 0, 1 and 2, which are the keys for
  // the matching below.
  TableItem* a = addItem("A");
  TableItem* b = addItem("B");
  TableItem* c = addItem("C");
  a->SetWidth(70);
  c->SetCaption(u"Third");
  // The source sorts by C first, then A.
  c->SetSortOrder(data::soAscending);
  a->SetSortOrder(data::soDescending);
  ASSERT_EQ(c->SortIndex(), 0);
  ASSERT_EQ(a->SortIndex(), 1);
  (void)b;

  // The target starts with four items, so the assignment has to match existing items by ID and
  // also remove one.
  auto* other = g->CreateView<TableView>();
  other->CreateItem();  // ID 0 is matched, the rest is made
  other->CreateItem();
  other->CreateItem();
  other->CreateItem();  // ID 3 has no match and goes
  other->Assign(view);
  ASSERT_EQ(other->ItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(other->Items(i)->ID(), view->Items(i)->ID());
  EXPECT_EQ(other->Items(0)->Width(), 70);
  EXPECT_EQ(other->Items(2)->Caption(), u"Third");
  EXPECT_EQ(other->Items(2)->SortIndex(), 0);
  EXPECT_EQ(other->Items(0)->SortIndex(), 1);
  EXPECT_EQ(other->Items(0)->SortOrder(), data::soDescending);
  // The next ID is copied as well, so an item added to either view afterwards gets the same ID in
  // both.
  EXPECT_EQ(other->NextID(), view->NextID());

  // Positions set while items are assigned wait for the end, then go in position order.
  other->Items(1)->SetSortOrder(data::soAscending);
  ASSERT_EQ(other->Items(1)->SortIndex(), 2);
  // The sort order is now C, A, B. Applied at once, C to 1 and B to 0 would end as B, A, C.
  // Collected and applied by position, B goes to 0 first and then C to 1, giving B, C, A.
  other->BeginAssignItems();
  other->Items(2)->SetSortIndex(1);
  other->Items(1)->SetSortIndex(0);
  EXPECT_EQ(other->Items(1)->SortIndex(), 2);  // nothing moves yet
  EXPECT_EQ(other->Items(2)->SortIndex(), 0);
  other->EndAssignItems();
  // Position 0 first: B to the front, then C to second place; A is left last.
  EXPECT_EQ(other->Items(1)->SortIndex(), 0);
  EXPECT_EQ(other->Items(2)->SortIndex(), 1);
  EXPECT_EQ(other->Items(0)->SortIndex(), 2);
}

// ---- notifications and records ---------------------------------------------------------------------

TEST_F(TableViews, RecordsAreMadeOnDemandAndStayTheSameUntilARefresh) {
  addItem();
  fill(5);
  grid::TcxCustomGridTableViewData* data = view->ViewData();
  EXPECT_EQ(data->RecordCount(), 5);
  // Reading the count has made no record object, even though there are five rows.
  EXPECT_EQ(data->MadeRecordCount(), 0);
  grid::TcxCustomGridRecord* second = data->GetRecord(1);
  EXPECT_EQ(data->GetRecord(1), second);
  EXPECT_EQ(data->MadeRecordCount(), 1);
  // InternalRecord looks into the list without making anything, so a row that nobody has asked for
  // yet gives null.
  EXPECT_EQ(data->InternalRecord(2), nullptr);
  // An index outside 0 to 4 gives null and does not raise, so callers have to check the result.
  EXPECT_EQ(data->GetRecordByIndex(5), nullptr);
  EXPECT_EQ(data->GetRecordByIndex(-1), nullptr);
  EXPECT_EQ(second->GetDisplayText(0), u"r1i0");
  EXPECT_TRUE(second->IsValid());
  // Kind 0 stands for the ordinary rows, and the second argument is the index within that kind.
  EXPECT_EQ(data->GetRecordByKind(0, 1), second);
  EXPECT_EQ(data->GetRecordKind(second), 0);
  // A new row count refreshes: records are made anew, and only made ones are freed.
  TableRecord::freed = 0;
  view->GridData()->SetRecordCount(6);
  // One record had been made, so exactly one is freed. The pointer held in second is no longer
  // valid from here on.
  EXPECT_EQ(TableRecord::freed, 1);
  EXPECT_EQ(data->RecordCount(), 6);
  EXPECT_EQ(data->MadeRecordCount(), 0);
  EXPECT_EQ(data->GetRecordByRecordIndex(-1), nullptr);
  EXPECT_EQ(data->GetRecordByRecordIndex(6), nullptr);
  EXPECT_EQ(data->GetRecordByRecordIndex(3)->Index(), 3);

  // Inside an update bracket only made records are searched first, then the row index.
  grid::TcxCustomGridRecord* fourth = data->GetRecord(4);
  view->BeginUpdate();
  // The record for row 4 has already been made, so the search through the made records must return
  // that same object.
  EXPECT_EQ(data->GetRecordByRecordIndex(4), fourth);
  // No object exists yet for record 2, so this answer comes from the row index instead.
  EXPECT_EQ(data->GetRecordByRecordIndex(2)->RecordIndex(), 2);
  view->EndUpdate();
}

TEST_F(TableViews, TheNewItemRecordLivesOutsideTheRows) {
  addItem();
  view->Data()->newItemRow = true;
  // Changing the flag alone does nothing. This call compares it with the present state and makes
  // or frees the record.
  view->Data()->CheckNewItemRecord();
  grid::TcxCustomGridRecord* newItem = view->Data()->NewItemRecord();
  ASSERT_NE(newItem, nullptr);
  EXPECT_TRUE(newItem->IsNewItemRecord());
  // The new item record has no place among the rows, hence index -1. It has a kind of its own, 1,
  // where it is found at index 0.
  EXPECT_EQ(newItem->Index(), -1);
  EXPECT_EQ(view->Data()->GetRecordKind(newItem), 1);
  EXPECT_EQ(view->Data()->GetRecordByKind(1, 0), newItem);
  fill(2);
  // Remade with every refresh.
  EXPECT_NE(view->Data()->NewItemRecord(), nullptr);
  view->Data()->newItemRow = false;
  view->Data()->CheckNewItemRecord();
  EXPECT_EQ(view->Data()->NewItemRecord(), nullptr);
}

TEST_F(TableViews, TheDataControllersNotificationsReachTheView) {
  addItem();
  fill(4);
  struct Log {
    std::vector<std::pair<int, int>> focused;
    int selections = 0;
    void onFocused(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* APrev, grid::TcxCustomGridRecord* ACur,
                   bool) {
      // A missing record is logged as -1, so the pair {-1, 2} reads as "from none to row 2".
      focused.emplace_back(APrev ? APrev->Index() : -1, ACur ? ACur->Index() : -1);
    }
    void onSelection(rtl::TObject*) { ++selections; }
  } log;
  // The events point to the local log object. They are cleared at the end of the test, since the
  // view lives longer than log.
  view->SetOnFocusedRecordChanged(
      grid::TcxCustomGridTableView::TFocusedRecordChangedEvent::bind<&Log::onFocused>(&log));
  view->SetOnSelectionChanged(rtl::TNotifyEvent::bind<&Log::onSelection>(&log));

  view->Controller()->SetFocusedRecordIndex(2);
  ASSERT_FALSE(log.focused.empty());
  // Only the last entry is compared, as focusing a row may report more than once.
  EXPECT_EQ(log.focused.back(), (std::pair<int, int>{-1, 2}));
  EXPECT_EQ(view->Controller()->FocusedRecord()->Index(), 2);
  EXPECT_TRUE(view->Controller()->FocusedRecord()->Focused());

  // A selection change inside a bracket is told once, at its end.
  view->OptionsSelection()->SetMultiSelect(true);
  // Switching multi-select on may itself change the selection, so counting starts after it.
  log.selections = 0;
  view->BeginUpdate();
  view->GridData()->ChangeRowSelection(0, true);
  view->GridData()->ChangeRowSelection(1, true);
  // The two changes are held back while the bracket is open and merged into one report when it
  // closes.
  EXPECT_EQ(log.selections, 0);
  view->EndUpdate();
  EXPECT_EQ(log.selections, 1);
  view->GridData()->ChangeRowSelection(3, true);
  EXPECT_EQ(log.selections, 2);
  EXPECT_TRUE(view->Controller()->IsRecordSelected(view->ViewData()->GetRecord(3)));

  // A layout change (sorting) keeps the count and rereads the made records.
  grid::TcxCustomGridRecord* first = view->ViewData()->GetRecord(0);
  view->Items(0)->SetSortOrder(data::soDescending);
  EXPECT_EQ(view->ViewData()->RecordCount(), 4);
  // Descending by text puts "r3i0" on top, so row 0 now stands for record 3. A record object that
  // had kept its old data would still answer 0.
  EXPECT_EQ(view->ViewData()->GetRecord(0)->RecordIndex(), 3);
  (void)first;
  view->SetOnFocusedRecordChanged(nullptr);
  view->SetOnSelectionChanged(nullptr);
}

// ---- styles -------------------------------------------------------------------------------------------

TEST_F(TableViews, OnlyContentOddAssignedLeavesEvenRecordsOnContent) {
  TableItem* item = addItem();
  fill(2);
  // The form owns the styles and frees them, so the test only has to create them.
  auto* odd = rtl::Create<lookandfeel::TcxStyle>(form());
  odd->SetColor(ui::TColor(0x0000FF));
  auto* content = rtl::Create<lookandfeel::TcxStyle>(form());
  content->SetColor(ui::TColor(0x00FF00));
  // The even style stays unassigned. Row 0 must then use the general content style, while row 1
  // takes the odd style, which is the more specific one.
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContentOdd, odd);
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, content);
  core::TcxViewParams even, oddParams;
  // Row 0 counts as even and row 1 as odd: the test goes by the zero-based index.
  view->Styles()->GetDataCellParams(view->ViewData()->GetRecord(0), item, even, true);
  view->Styles()->GetDataCellParams(view->ViewData()->GetRecord(1), item, oddParams, true);
  EXPECT_EQ(even.Color, ui::TColor(0x00FF00));
  EXPECT_EQ(oddParams.Color, ui::TColor(0x0000FF));
  // Without assigned styles the records alternate the painter's defaults.
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContentOdd, nullptr);
  view->Styles()->SetStyle(grid::TcxCustomGridTableViewStyles::vsContent, nullptr);
  lookandfeel::TcxCustomLookAndFeelPainter* painter = view->LookAndFeelPainter();
  view->Styles()->GetDataCellParams(view->ViewData()->GetRecord(0), item, even, true);
  view->Styles()->GetDataCellParams(view->ViewData()->GetRecord(1), item, oddParams, true);
  EXPECT_EQ(even.Color, painter->DefaultContentEvenColor());
  EXPECT_EQ(oddParams.Color, painter->DefaultContentOddColor());
  // Selection parameters carry no bitmap.
  core::TcxViewParams selection;
  view->Styles()->GetSelectionParams(view->ViewData()->GetRecord(0), item, selection);
  // A background bitmap would cover the colour that marks the selection, so the parameters come
  // without one.
  EXPECT_EQ(selection.Bitmap, nullptr);
}

// ---- the "Data" property and restoring ---------------------------------------------------------------

rtl::TBytes tableWrite(rtl::TComponent* AComponent) {
  rtl::TMemoryStream stream;
  {
    // The inner block ends the writer before the memory is read, so data it still holds in its
    // buffer has reached the stream.
    rtl::TWriter writer(&stream);
    writer.WriteComponent(AComponent);
  }
  const auto* bytes = static_cast<const rtl::Byte*>(stream.Memory());
  return rtl::TBytes(bytes, bytes + stream.Size());
}

// Reads into a component that already exists, so properties absent from the bytes keep their
// present values.
void tableRead(const rtl::TBytes& ABytes, rtl::TComponent* AComponent) {
  rtl::TBytesStream stream(ABytes);
  rtl::TReader reader(&stream);
  reader.ReadComponent(AComponent);
}

// First sends three records through a component stream and then feeds damaged blocks to ReadData.
// The three loaded records serve as the state that each failed read has to leave alone.
TEST_F(TableViews, TheDataPropertyTravelsInAComponentStreamAndABadLengthLoadsNothing) {
  auto* source = g->CreateView<StreamedTableView>();
  source->CreateItem();
  source->GridData()->SetRecordCount(3);
  for (int r = 0; r < 3; ++r) source->GridData()->SetValue(r, 0, rtl::Variant(rtl::S("row " + std::to_string(r))));
  const rtl::TBytes bytes = tableWrite(source);

  auto* target = g->CreateView<StreamedTableView>();
  // The target gets an item as the source has, so that item 0 exists and the loaded texts can be
  // read from it.
  target->CreateItem();
  tableRead(bytes, target);
  ASSERT_EQ(target->GridData()->GetRecordCount(), 3);
  EXPECT_EQ(target->GridData()->GetDisplayText(2, 0), u"row 2");

  // An empty view writes no "Data" at all.
  auto* empty = g->CreateView<StreamedTableView>();
  empty->CreateItem();
  const rtl::TBytes emptyBytes = tableWrite(empty);
  const std::string emptyText(emptyBytes.begin(), emptyBytes.end());
  // "DataController" also begins with "Data". If both searches stop at the same place, no "Data"
  // property was written before it.
  EXPECT_EQ(emptyText.find("Data"), emptyText.find("DataController"));

  // A "Data" property whose length is more than its bytes raises and leaves the records.
  auto* grid = g;
  (void)grid;
  rtl::TMemoryStream framed;
  // Writes the block with its length in front, which gives the test the exact bytes that ReadData
  // expects.
  source->GridData()->WriteData(&framed);
  struct Case {
    const char* name;
    std::function<void(rtl::TBytes&)> spoil;
  };
  const rtl::TBytes good(static_cast<const rtl::Byte*>(framed.Memory()),
                         static_cast<const rtl::Byte*>(framed.Memory()) + framed.Size());
  // The first two break the length: two bytes are too few for it, and one more than the true
  // length runs past the end. The next two give extreme lengths, 0x7F in the highest byte and all
  // bits set. The last keeps the length but cuts five bytes of the body.
  const Case cases[] = {
      {"no length", [](rtl::TBytes& b) { b.resize(2); }},
      {"length past the end", [](rtl::TBytes& b) { b[0] = static_cast<rtl::Byte>(b[0] + 1); }},
      {"huge length", [](rtl::TBytes& b) { b[3] = 0x7F; }},
      {"all ones", [](rtl::TBytes& b) { b[0] = b[1] = b[2] = b[3] = 0xFF; }},
      {"cut body", [](rtl::TBytes& b) { b.resize(b.size() - 5); }},
  };
  for (const Case& c : cases) {
    // Each case spoils a fresh copy, so the damage does not add up.
    rtl::TBytes spoilt = good;
    c.spoil(spoilt);
    rtl::TBytesStream in(spoilt);
    // The length has to be checked against the bytes that are there before any record is replaced.
    // Otherwise the old rows would be gone by the time the error is raised.
    EXPECT_THROW(target->GridData()->ReadData(&in), rtl::Exception) << c.name;
    EXPECT_EQ(target->GridData()->GetRecordCount(), 3) << c.name;
    EXPECT_EQ(target->GridData()->GetDisplayText(1, 0), u"row 1") << c.name;
    EXPECT_FALSE(target->GridData()->HasLoadedData()) << c.name;
  }
  // A well-framed but corrupt body fails inside the records' reader, all or nothing.
  rtl::TBytes corrupt = good;
  // The first eight bytes, the length among them, stay as they are, so the length check passes.
  // XOR with a value other than zero changes each byte after them, so the failure comes from the
  // reader of the records.
  for (size_t i = 8; i < corrupt.size(); ++i) corrupt[i] = static_cast<rtl::Byte>(corrupt[i] ^ 0x5A);
  rtl::TBytesStream in(corrupt);
  EXPECT_THROW(target->GridData()->ReadData(&in), rtl::Exception);
  EXPECT_EQ(target->GridData()->GetRecordCount(), 3);
}

TEST_F(TableViews, InStoringNameModeANameThatIsNoIDFindsNothing) {
  addItem("A");
  addItem("B");
  // A storing name switches the lookup from component names to item IDs written as text. That is
  // why "A" finds nothing here although an item has that name.
  view->SetStoringName(u"grid1");
  struct Case {
    const char16_t* name;
    int id;  // -1: none
  };
  // The number must fill the whole text, so "1x" and " 1" fail. 2147483648 is one more than a
  // 32-bit int holds, and the longest one exceeds 64 bits. "2" is a proper number, but the items
  // have only the IDs 0 and 1.
  for (const Case c : {Case{u"0", 0}, Case{u"1", 1}, Case{u"", -1}, Case{u"A", -1}, Case{u"-1", -1},
                       Case{u"1x", -1}, Case{u"99999999999999999999", -1}, Case{u"2147483648", -1},
                       Case{u"2", -1}, Case{u" 1", -1}}) {
    grid::TcxCustomGridTableItem* item = view->FindItemByObjectName(c.name);
    if (c.id < 0)
      EXPECT_EQ(item, nullptr) << rtl::StringToUtf8(c.name);
    else
      EXPECT_EQ(item ? item->ID() : -1, c.id) << rtl::StringToUtf8(c.name);
  }
  // An empty storing name switches back to the lookup by component name.
  view->SetStoringName(u"");
  EXPECT_EQ(view->FindItemByObjectName(u"B"), view->Items(1));
}

// Best fit must measure the texts without making a record object for each row, which would be
// costly for large tables.
TEST_F(TableViews, BestFitMeasuresEveryRecordWithoutMakingThem) {
  TableItem* item = addItem();
  view->GridData()->SetRecordCount(50);
  // Only row 17 has the long text. A measure that stopped early or looked just at the visible rows
  // could miss it.
  for (int r = 0; r < 50; ++r)
    view->GridData()->SetValue(r, 0, rtl::Variant(r == 17 ? String(u"Gasolina comum aditivada") : String(u"Diesel")));
  TableRecord::made = 0;
  item->ApplyBestFit();
  EXPECT_EQ(TableRecord::made, 0);
  core::TcxCanvas* canvas = view->ViewInfo()->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  const int widest = canvas->TextWidth(u"Gasolina comum aditivada");
  // The widest text, the cell's text offset on both sides and 2 more.
  EXPECT_EQ(item->Width(), widest + 2 * grid::cxGridCellTextOffset + 2);
  // A cap and an empty column.
  item->SetBestFitMaxWidth(40);
  item->ApplyBestFit();
  // The measured width is above the cap of 40, so the cap is what gets stored.
  EXPECT_EQ(item->Width(), 40);
  TableItem* blank = addItem();
  // With the usual minimum of 20, an empty column could not show that its measured width is 0.
  blank->SetMinWidth(0);
  blank->ApplyBestFit();
  EXPECT_EQ(blank->Width(), 0);
  // Range: with a count the measure starts at the top record.
  view->OptionsBehavior()->SetBestFitMaxRecordCount(10);
  // With a count of 10 and row 5 on top, the range runs from 5 to 5 + 10 = 15, well inside the 50
  // records.
  view->Controller()->SetTopRecordIndex(5);
  int first = 0, last = 0;
  item->GetBestFitRecordRange(first, last);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 15);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// INI layouts live in files: one per test process, since ctest runs the
// tests of this program side by side.
rtl::String tableIniPath() {
  return rtl::S(testing::TempDir() + "grid_table_layout_" + std::to_string(::getpid()) + ".ini");
}

std::string tableStoreIni(TableView* AView) {
  // A file left by an earlier call is removed first, so the text returned holds this layout and
  // nothing older.
  std::remove(rtl::StringToUtf8(tableIniPath()).c_str());
  core::TcxStorage(tableIniPath()).StoreTo(AView, core::TcxStorageType::stIniFile);
  std::stringstream text;
  {
    // The block closes the file before it is removed below.
    std::ifstream in(rtl::StringToUtf8(tableIniPath()), std::ios::binary);
    text << in.rdbuf();
  }
  // The test keeps the text; the file would only stay behind in the temp folder.
  std::remove(rtl::StringToUtf8(tableIniPath()).c_str());
  return text.str();
}

void tableRestoreIni(TableView* AView, const std::string& AText, bool ACreating, const rtl::String& AStoringName) {
  {
    // The block closes the file, and so flushes the text, before RestoreFrom opens it by name.
    std::ofstream out(rtl::StringToUtf8(tableIniPath()), std::ios::binary | std::ios::trunc);
    out << AText;
  }
  // A non-empty storing name switches on the lookup of stored items by ID. ACreating decides
  // whether an entry that matches no item makes a new one.
  AView->RestoreFrom(tableIniPath(), nullptr, core::TcxStorageType::stIniFile, ACreating, false, {}, AStoringName,
                     u"");
  std::remove(rtl::StringToUtf8(tableIniPath()).c_str());
}

// The stored layout has item positions C, A, B and the sort order B, C. The two orders differ, so
// neither can be restored by chance from the other or from the order of reading.
TEST_F(TableViews, ARestoredLayoutPlacesItemsBySortAndIndexAfterReadingThemAll) {
  view->SetName(u"Orders");
  TableItem* a = addItem("A");
  TableItem* b = addItem("B");
  TableItem* c = addItem("C");
  c->SetIndex(0);  // C A B
  // The order of these two calls matters: the item sorted first gets sort position 0.
  b->SetSortOrder(data::soAscending);
  c->SetSortOrder(data::soDescending);  // B first, then C
  a->SetVisible(false);
  const std::string stored = tableStoreIni(view);
  EXPECT_NE(stored.find("SortIndex"), std::string::npos) << stored;
  // Undo it all, then restore.
  a->SetVisible(true);
  a->SetIndex(0);
  b->SetIndex(1);
  // With both sort orders removed and the items back in A, B, C order, the checks below can pass
  // only if the restore did its work.
  b->SetSortOrder(data::soNone);
  c->SetSortOrder(data::soNone);
  tableRestoreIni(view, stored, false, u"");
  EXPECT_EQ(view->Items(0), c);
  EXPECT_EQ(view->Items(1), a);
  EXPECT_EQ(view->Items(2), b);
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(b->SortIndex(), 0);
  EXPECT_EQ(c->SortIndex(), 1);
  EXPECT_EQ(c->SortOrder(), data::soDescending);
  // The bracket that holds positions back during the restore must be closed afterwards, or later
  // moves would wait for ever.
  EXPECT_FALSE(view->IsAssigningItems());
}

TEST_F(TableViews, InStoringNameModeBadStoredNamesNeitherStopTheRestoreNorMatchAnItem) {
  addItem("A");
  addItem("B");
  // The section headers of the INI text carry the class name, so it is taken from a real item
  // rather than written out.
  const std::string itemClass = rtl::StringToUtf8(view->Items(0)->ClassName());
  struct Case {
    const char* name;
    bool creating;
    int itemsAfter;
  };
  // Without creating, a bad name is skipped and two items remain. With creating, it makes a third.
  // "01" reads as ID 1 and matches an existing item, so the count stays at 2 even with creating
  // on.
  for (const Case c : {Case{"1x", false, 2}, Case{"-1", false, 2}, Case{"99999999999999999999", false, 2},
                       Case{"2147483648", false, 2}, Case{"", false, 2}, Case{"1x", true, 3},
                       Case{"99999999999999999999", true, 3}, Case{"01", true, 2}}) {
    while (view->ItemCount() > 2) view->Items(view->ItemCount() - 1)->Free();
    // Both items are shown again, because the previous case hid item 0 and may have hidden item 1.
    view->Items(0)->SetVisible(true);
    view->Items(1)->SetVisible(true);
    // The good entry hides item 0, whatever comes after it.
    const std::string ini = "[Main]\nVersion=2\n\n[stored: " + rtl::StringToUtf8(view->ClassName()) +
                            "]\n=\nVersion=1\n\n[stored/0: " + itemClass + "]\n=\nVisible=False\n\n[stored/" +
                            c.name + ": " + itemClass + "]\n=\nVisible=False\n";
    // The entry of item 0 must take effect whatever name the second entry has, so one bad entry
    // may not raise or end the restore.
    EXPECT_NO_THROW(tableRestoreIni(view, ini, c.creating, u"stored")) << c.name;
    EXPECT_FALSE(view->Items(0)->Visible()) << c.name;
    EXPECT_EQ(view->ItemCount(), c.itemsAfter) << c.name;
    // Both states must be closed after a restore that met a bad name, just as after a good one.
    EXPECT_FALSE(view->IsRestoring());
    EXPECT_FALSE(view->IsAssigningItems());
  }
  // "01" names the item with ID 1.
  EXPECT_FALSE(view->Items(1)->Visible());
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(TableViews, TheFilterBuilderSeesTheFilterableItemsOnly) {
  TableItem* a = addItem("A");
  TableItem* b = addItem("B");
  TableItem* c = addItem("C");
  // Filtering needs an editor that filters.
  for (TableItem* item : {a, b, c}) item->SetPropertiesClass(&MakeAngleProperties);
  // Item b still has an editor that can filter, so its own option is the only thing that keeps it
  // out.
  b->Options()->SetFiltering(false);
  c->DataBinding()->SetValueTypeClass(data::TcxIntegerValueType::Instance());
  c->SetAlternateCaption(u"Qty");
  // The view itself implements the interface. Its indexes count the filterable items alone, so
  // with b left out index 1 means c, while c's place in the view is 2.
  lists::IcxFilterControl* filter = view;
  ASSERT_EQ(filter->GetCount(), 2);
  EXPECT_EQ(filter->GetItemLink(0), a);
  EXPECT_EQ(filter->GetItemLink(1), c);
  // The alternate caption goes before the caption and the name.
  EXPECT_EQ(filter->GetCaption(1), u"Qty");
  EXPECT_EQ(filter->GetItemLinkID(1), c->ID());
  EXPECT_EQ(filter->GetItemLinkName(1), u"C");
  EXPECT_EQ(filter->GetValueType(1), data::TcxIntegerValueType::Instance());
  EXPECT_EQ(filter->GetProperties(0), a->Properties());
  EXPECT_EQ(filter->GetCriteria(), static_cast<data::TcxFilterCriteria*>(static_cast<data::TcxDataController*>(view->DataController())->Filter()));
  b->Options()->SetFiltering(true);
  // The list is worked out again after the option changes, so b is back without any further call.
  EXPECT_EQ(filter->GetCount(), 3);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Defaults are checked before the setters run, since the cases change the view for good. The same
// values are then expected in the view that takes them over by Assign.
TEST_F(TableViews, FilteringFilterBoxAndFindPanelDefaultsClampsAndChangeKinds) {
  grid::TcxGridFilterBox* box = view->FilterBox();
  grid::TcxCustomGridTableFiltering* f = view->Filtering();
  grid::TcxGridItemFilterPopupOptions* popup = f->ItemPopup();
  grid::TcxGridFindPanelOptions* find = view->FindPanel();
  EXPECT_EQ(box->CustomizeButtonAlignment(), grid::TcxGridFilterButtonAlignment::fbaRight);
  EXPECT_TRUE(box->CustomizeDialog());
  EXPECT_EQ(box->MRUItemsListDropDownCount(), 0);
  EXPECT_EQ(box->Position(), grid::TcxGridFilterPosition::fpBottom);
  EXPECT_EQ(box->Visible(), grid::TcxGridFilterVisible::fvNonEmpty);
  EXPECT_EQ(popup->ApplyMultiSelectChanges(), grid::TcxGridItemFilterPopupApplyChangesMode::fpacImmediately);
  EXPECT_EQ(popup->DropDownWidth(), 0);
  EXPECT_EQ(popup->MaxDropDownItemCount(), 15);
  EXPECT_TRUE(popup->MultiSelect());
  EXPECT_TRUE(f->ItemAddValueItems() && f->ItemMRUItemsList() && f->MRUItemsList());
  EXPECT_FALSE(f->ItemFilteredItemsList());
  EXPECT_EQ(f->ItemMRUItemsListCount(), 5);
  EXPECT_EQ(f->MRUItemsListCount(), 10);
  EXPECT_EQ(find->ApplyInputDelay(), 1000);
  EXPECT_EQ(find->DisplayMode(), grid::TcxFindPanelDisplayMode::fpdmNever);
  EXPECT_EQ(find->MRUItemsListDropDownCount(), 8);
  EXPECT_EQ(find->Position(), grid::TcxFindPanelPosition::fppTop);
  EXPECT_EQ(find->InfoText(), u"Enter text to search...");
  EXPECT_TRUE(find->ClearFindFilterTextOnClose() && find->HighlightSearchResults() && find->ShowClearButton() &&
              find->ShowCloseButton() && find->ShowFindButton() && find->UseDelayedFind());
  EXPECT_TRUE(find->IsCloseButtonVisible());

  const auto P = TcxGridViewChangeKind::vcProperty, L = TcxGridViewChangeKind::vcLayout,
             S = TcxGridViewChangeKind::vcSize;
  // Values below zero are clamped before they are compared. The box count of -3 becomes 0, which
  // it is already, so nothing is reported. The popup count of -1 becomes 0 instead of 15 and is
  // reported.
  const SetterCase cases[] = {
      {"Box.CustomizeDialog", [&] { box->SetCustomizeDialog(false); }, {L}},
      {"Box.MRUItemsListDropDownCount", [&] { box->SetMRUItemsListDropDownCount(-3); }, {}},  // stays 0
      {"Box.Visible", [&] { box->SetVisible(grid::TcxGridFilterVisible::fvAlways); }, {S}},
      {"Popup.DropDownWidth", [&] { popup->SetDropDownWidth(200); }, {P}},
      {"Popup.MaxDropDownItemCount", [&] { popup->SetMaxDropDownItemCount(-1); }, {P}},
      {"MRUItemsList", [&] { f->SetMRUItemsList(false); }, {S}},
      {"MRUItemsListCount", [&] { f->SetMRUItemsListCount(-4); }, {P}},
      {"Legacy Position", [&] { f->SetPosition(grid::TcxGridFilterPosition::fpTop); }, {L}},
      {"Find.DisplayMode", [&] { find->SetDisplayMode(grid::TcxFindPanelDisplayMode::fpdmAlways); }, {S}},
      {"Find.ApplyInputDelay", [&] { find->SetApplyInputDelay(300); }, {P}},
      {"Find.InfoText", [&] { find->SetInfoText(u"Buscar"); }, {P}},
  };
  expectChangeKinds(view, cases, true);
  EXPECT_EQ(popup->MaxDropDownItemCount(), 0);
  EXPECT_EQ(f->MRUItemsListCount(), 0);
  // The filter box took the position that was set through the filtering options, so both lead to
  // one value.
  EXPECT_EQ(box->Position(), grid::TcxGridFilterPosition::fpTop);
  EXPECT_FALSE(find->IsCloseButtonVisible());  // always shown, so never closed
  EXPECT_TRUE(find->IsInfoTextStored());
  find->SetInfoText(u"Enter text to search...");
  EXPECT_FALSE(find->IsInfoTextStored());
  // The recent search texts: the count trims from the end, 0 keeps them all.
  find->SetMRUItemsListDropDownCount(0);
  // This count has a lower limit of 1, so 0 is raised to 1, unlike the other counts here, which
  // stop at 0.
  EXPECT_EQ(find->MRUItemsListDropDownCount(), 1);
  for (const char16_t* t : {u"diesel", u"etanol", u"gnv"}) find->MRUItems()->Add(t);
  // Three texts are in the list. Setting the count to 2 drops one at once, not only when the next
  // is added.
  find->SetMRUItemsListCount(2);
  EXPECT_EQ(find->MRUItems()->Count(), 2);
  find->SetUseExtendedSyntax(true);
  EXPECT_TRUE(find->UseExtendedSyntax());

  auto* other = g->CreateView<TableView>();
  // Nested options, such as those of the filter popup, and the list of recent texts must be copied
  // along with the simple values.
  other->Assign(view);
  EXPECT_EQ(other->FilterBox()->Visible(), grid::TcxGridFilterVisible::fvAlways);
  EXPECT_EQ(other->Filtering()->ItemPopup()->DropDownWidth(), 200);
  EXPECT_FALSE(other->Filtering()->MRUItemsList());
  EXPECT_EQ(other->FindPanel()->ApplyInputDelay(), 300);
  EXPECT_EQ(other->FindPanel()->MRUItems()->Count(), 2);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(TableViews, TheOpenItemListGrowsWithGapsAndTheLaterEntryWins) {
  TableItem* a = addItem();
  TableItem* b = addItem();
  grid::TcxGridOpenTableItemList list;
  // Reading past the end gives null and does not make the list longer.
  EXPECT_EQ(list.Items(3), nullptr);
  // The index is the place, so setting 3 in an empty list makes it four long with null in 0 to 2.
  // Code that walks the list has to skip the gaps.
  list.SetItems(3, a);
  EXPECT_EQ(list.Count(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Items(i), nullptr);
  EXPECT_EQ(list.Items(3), a);
  list.SetItems(3, b);
  EXPECT_EQ(list.Items(3), b);
  // A negative place is refused before the list changes, so the count stays at 4.
  EXPECT_THROW(list.SetItems(-1, a), rtl::Exception);
  EXPECT_EQ(list.Count(), 4);
  // A huge pending position while items are assigned does not grow the lists.
  a->SetSortOrder(data::soAscending);
  b->SetSortOrder(data::soAscending);
  // The sort order is a, b. Position 1 is applied first and gives b, a. Then b goes to the far
  // position, which is cut to the last place, and the result is a, b again.
  view->BeginAssignItems();
  // If the list used this number as an index, it would need two thousand million entries.
  // Positions therefore have to be kept in another way than by place.
  b->SetSortIndex(2000000000);
  a->SetSortIndex(1);
  view->EndAssignItems();
  // Position 1 first, then the far one, which is the last place.
  EXPECT_EQ(a->SortIndex(), 0);
  EXPECT_EQ(b->SortIndex(), 1);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Guards the cost of large tables: a million rows must not lead to a million record objects. The
// counters show this without measuring time.
TEST_F(TableViews, AMillionRecordsOfFourValueTypesAnswerWithoutARecordObjectPerRow) {
  const data::TcxValueTypeClass types[] = {data::TcxStringValueType::Instance(), data::TcxIntegerValueType::Instance(),
                                           data::TcxFloatValueType::Instance(),
                                           data::TcxDateTimeValueType::Instance()};
  for (data::TcxValueTypeClass type : types) addItem()->DataBinding()->SetValueTypeClass(type);
  // Only the first item gets an editor, so its text comes in angle brackets, while item 1 shows
  // the data controller's plain text.
  view->Items(0)->SetPropertiesClass(&MakeAngleProperties);
  constexpr int kCount = 1000000;
  TableRecord::made = 0;
  view->GridData()->SetRecordCount(kCount);
  EXPECT_EQ(view->ViewData()->RecordCount(), kCount);
  EXPECT_EQ(view->ViewData()->MadeRecordCount(), 0);
  const int last = kCount - 1;
  // Values are set in the last record only, which is the one that would show an index cut short or
  // a count that is off by one.
  view->GridData()->SetValue(last, 0, rtl::Variant(u"Diesel"));
  view->GridData()->SetValue(last, 1, rtl::Variant(42));
  view->GridData()->SetValue(last, 2, rtl::Variant(2.5));
  EXPECT_EQ(view->GridData()->GetDisplayText(last, 0), u"<Diesel>");
  EXPECT_EQ(view->GridData()->GetDisplayText(last, 1), u"42");
  // Focusing the last row tells the view, which makes that record alone.
  struct Log {
    int focused = -1;
    void onFocused(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord*, grid::TcxCustomGridRecord* ACur, bool) {
      focused = ACur ? ACur->Index() : -1;
    }
  } log;
  view->SetOnFocusedRecordChanged(
      grid::TcxCustomGridTableView::TFocusedRecordChangedEvent::bind<&Log::onFocused>(&log));
  view->Controller()->SetFocusedRecordIndex(last);
  // The event hands over a record object, so the focused row must have been made by then.
  EXPECT_EQ(log.focused, last);
  grid::TcxCustomGridRecord* record = view->Controller()->FocusedRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetDisplayText(1), u"42");
  for (int i = 0; i < view->ItemCount(); ++i) {
    core::TcxViewParams params;
    view->Styles()->GetDataCellParams(record, view->Items(i), params);
    // The styles have to supply a font for each value type, with or without an editor.
    EXPECT_NE(params.Font, nullptr) << i;
  }
  EXPECT_EQ(view->Items(0)->GetProperties(), view->Items(0)->Properties());
  // The focused record has been made. A second one is allowed for, but nothing that grows with the
  // number of rows.
  EXPECT_LE(view->ViewData()->MadeRecordCount(), 2);
  view->SetOnFocusedRecordChanged(nullptr);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(TableViews, GroupedRecordsKnowTheirParentsAndHowManyOfThemEndWithThem) {
  TableItem* region = addItem();
  TableItem* city = addItem();
  addItem();
  view->GridData()->SetRecordCount(3);
  // North has two cities and South one. This gives both a city that is not the last of its region
  // and cities that are.
  const char16_t* rows[3][3] = {{u"North", u"Belem", u"1"}, {u"North", u"Manaus", u"2"}, {u"South", u"Curitiba", u"3"}};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) view->GridData()->SetValue(r, i, rtl::Variant(rows[r][i]));
  region->SetGroupIndex(0);
  city->SetGroupIndex(1);
  view->GridData()->FullExpand();
  // North, Belem, 1, Manaus, 2, South, Curitiba, 3.
  grid::TcxCustomGridTableViewData* data = view->ViewData();
  // Two regions, three cities and three records make 8 rows, provided that all groups are open.
  ASSERT_EQ(data->RecordCount(), 8);
  struct Case {
    int row, level, lastParents;
    int parentRow;  // -1: none
  };
  // Row 2 is the last record of Belem, but Belem is not the last city of North, so one parent ends
  // with it. Row 4 ends both Manaus and North, which gives 2. Row 1 is followed by Manaus and ends
  // nothing.
  for (const Case c : {Case{0, 0, 0, -1}, Case{1, 1, 0, 0}, Case{2, 2, 1, 1}, Case{4, 2, 2, 3},
                       Case{7, 2, 2, 6}}) {
    grid::TcxCustomGridRecord* record = data->GetRecord(c.row);
    EXPECT_EQ(record->Level(), c.level) << c.row;
    EXPECT_EQ(record->LastParentRecordCount(), c.lastParents) << c.row;
    grid::TcxCustomGridRecord* parent = record->GetParentRecord();
    EXPECT_EQ(parent ? parent->Index() : -1, c.parentRow) << c.row;
  }
  EXPECT_TRUE(data->GetRecord(7)->IsLast());
  EXPECT_EQ(view->GroupedItemCount(), 2);
  EXPECT_EQ(view->GroupedItems(1), city);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(TableViews, PixelScrollingEditAutoHeightAndLongFilterOperations) {
  struct Case {
    grid::TcxRecordScrollMode mode;
    bool touch, pixels;
  };
  // Touch mode is a setting of the whole program, so its value is saved here and put back after
  // the loop.
  const bool touch = lookandfeel::cxIsTouchModeEnabled;
  // An explicit mode wins over touch mode in both directions. Only the default mode follows touch:
  // off means by record, on means by pixel.
  for (const Case c : {Case{grid::TcxRecordScrollMode::rsmByPixel, false, true},
                       Case{grid::TcxRecordScrollMode::rsmByRecord, true, false},
                       Case{grid::TcxRecordScrollMode::rsmDefault, false, false},
                       Case{grid::TcxRecordScrollMode::rsmDefault, true, true}}) {
    view->OptionsBehavior()->SetRecordScrollMode(c.mode);
    lookandfeel::cxIsTouchModeEnabled = c.touch;
    EXPECT_EQ(view->IsRecordPixelScrolling(), c.pixels) << static_cast<int>(c.mode) << c.touch;
  }
  lookandfeel::cxIsTouchModeEnabled = touch;
  view->OptionsBehavior()->SetEditAutoHeight(grid::TcxInplaceEditAutoHeight::eahRow);
  // Growing the row for the editor needs rows whose height follows their cells. While that is off,
  // the setting is kept but the answer is "none".
  EXPECT_EQ(view->GetEditAutoHeight(), grid::TcxInplaceEditAutoHeight::eahNone);
  view->OptionsView()->SetCellAutoHeight(true);
  EXPECT_EQ(view->GetEditAutoHeight(), grid::TcxInplaceEditAutoHeight::eahRow);
  TableItem* item = addItem();
  EXPECT_FALSE(view->IsLongFilterOperation());
  item->SetSortOrder(data::soAscending);
  // Sorting makes each filter change more costly, since the remaining records have to be put in
  // order as well.
  EXPECT_TRUE(view->IsLongFilterOperation());
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(TableViews, AnItemsDataBindingAddsAndDropsItsFilterConditions) {
  TableItem* a = addItem();
  TableItem* b = addItem();
  fill(3);
  grid::TcxGridItemDataBinding* binding = a->DataBinding();
  EXPECT_FALSE(binding->Filtered());
  struct Handler {
    // Wraps the text in square brackets, so that one call gives "[x]" and a second call on the
    // same text would show as "[[x]]".
    void onText(grid::TcxCustomGridTableItem*, const rtl::Variant&, String& AText) { AText = u"[" + AText + u"]"; }
  } handler;
  a->SetOnGetFilterDisplayText(
      grid::TcxCustomGridTableItem::TGetFilterDisplayTextEvent::bind<&Handler::onText>(&handler));
  data::TcxFilterCriteriaItem* first =
      binding->AddToFilter(nullptr, data::TcxFilterOperatorKind::foEqual, rtl::Variant(u"r1i0"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->DisplayValue(), u"[r1i0]");  // the value as text, then the item's say
  EXPECT_TRUE(binding->Filtered());
  EXPECT_EQ(binding->FilterCriteriaItem(), first);
  // Replacing drops the older condition of the item, not the others'.
  b->DataBinding()->AddToFilter(nullptr, data::TcxFilterOperatorKind::foEqual, rtl::Variant(u"x"));
  // The first condition of a is removed by this call, so the pointer in first must not be used
  // afterwards.
  data::TcxFilterCriteriaItem* second =
      binding->AddToFilter(nullptr, data::TcxFilterOperatorKind::foEqual, rtl::Variant(u"r2i0"), u"two");
  EXPECT_EQ(binding->FilterCriteriaItem(), second);
  // The text passed in takes the place of the value's own text, and the item's handler still runs
  // on it.
  EXPECT_EQ(second->DisplayValue(), u"[two]");
  EXPECT_TRUE(b->DataBinding()->Filtered());
  // Turning the filter on needs a value and an operator, which this setter does not have. It can
  // only remove conditions.
  binding->SetFiltered(true);  // does nothing
  EXPECT_TRUE(binding->Filtered());
  binding->SetFiltered(false);
  EXPECT_FALSE(binding->Filtered());
  EXPECT_TRUE(b->DataBinding()->Filtered());
  a->SetOnGetFilterDisplayText(nullptr);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

TEST_F(TableViews, TheViewDecidesWhichRecordsMayBeSelectedAndFocused) {
  addItem();
  fill(4);
  view->OptionsSelection()->SetMultiSelect(true);
  struct Rules {
    void canSelect(grid::TcxCustomGridTableView*, grid::TcxCustomGridRecord* ARecord, bool& AAllow) {
      // Allows even rows and refuses odd ones. A missing record is refused too, and it is tested
      // first because Index would need an object.
      AAllow = ARecord && ARecord->Index() % 2 == 0;
    }
  } rules;
  view->SetOnCanSelectRecord(grid::TcxCustomGridTableView::TCanSelectRecordEvent::bind<&Rules::canSelect>(&rules));
  // All four rows are asked for. The refused ones are left out quietly, without an error to the
  // caller.
  for (int r = 0; r < 4; ++r) view->GridData()->ChangeRowSelection(r, true);
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(view->Controller()->IsRecordSelected(view->ViewData()->GetRecord(r)), r % 2 == 0) << r;
  // Both events have the same parameters, so one handler can serve for selecting and for focusing.
  view->SetOnCanFocusRecord(grid::TcxCustomGridTableView::TCanFocusRecordEvent::bind<&Rules::canSelect>(&rules));
  EXPECT_TRUE(view->ViewData()->GetRecord(2)->CanFocus());
  EXPECT_FALSE(view->ViewData()->GetRecord(3)->CanFocus());
  view->SetOnCanSelectRecord(nullptr);
  // The rules object is local, so both events are cleared before it goes.
  view->SetOnCanFocusRecord(nullptr);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Holds what the link's lambda has to reach, as it captures nothing. The item pointer is cleared
// once the component is freed, so that an address that is no longer valid is not compared.
struct GoneRepository {
  static inline rtl::TComponent* item = nullptr;
  static inline AngleProperties* properties = nullptr;
};

TEST_F(TableViews, ARepositoryItemThatGoesLeavesNoDanglingLink) {
  TableItem* item = addItem();
  AngleProperties properties(nullptr);
  // Made on the heap and without an owner, because the test frees it in the middle while the table
  // item still names it.
  auto* repositoryItem = new rtl::TComponent(nullptr);
  GoneRepository::item = repositoryItem;
  GoneRepository::properties = &properties;
  grid::TcxGridEditRepositoryLink link;
  link.RepositoryItemProperties = [](rtl::TComponent* AItem) -> editors::TcxCustomEditProperties* {
    return AItem == GoneRepository::item ? GoneRepository::properties : nullptr;
  };
  grid::cxGridSetEditRepositoryLink(link);
  item->SetRepositoryItem(repositoryItem);
  EXPECT_EQ(item->GetProperties(), &properties);
  repositoryItem->Free();
  GoneRepository::item = nullptr;
  // The table item must hear of the component's end by itself. Nobody calls RepositoryItemChanged
  // here.
  EXPECT_EQ(item->RepositoryItem(), nullptr);
  EXPECT_EQ(item->GetProperties(), nullptr);
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Counts the browse-mode checks that post a pending record.
class BrowseCheckingDataController : public grid::TcxGridDataController {
 public:
  using grid::TcxGridDataController::TcxGridDataController;
  // Stands in for the inherited check: it counts the call, notes the view's flag at that moment
  // and posts if a record is being edited.
  void CheckBrowseMode() override {
    ++checks;
    // The flag is up only while the view loses the focus, so it has to be read during the call.
    // Afterwards it is down again.
    sawFlag = static_cast<grid::TcxCustomGridTableView*>(GridView())->DontMakeMasterRecordVisible();
    if (IsEditing()) Post();
  }
  int checks = 0;
  bool sawFlag = false;
};

// A table view that differs from its base only in the data controller it makes.
class BrowseCheckingView : public TableView {
  RTL_CLASS(BrowseCheckingView, TableView)

 public:
  using TableView::TableView;
  // The cast holds because GetDataControllerClass makes this type and no other.
  BrowseCheckingDataController* Checks() const { return static_cast<BrowseCheckingDataController*>(DataController()); }

 protected:
  grid::TcxGridDataControllerClass GetDataControllerClass() override {
    return [](grid::TcxCustomGridView* AView) -> data::TcxCustomDataController* {
      // The view is passed on as the owner, so the data controller goes when the view does.
      return rtl::Create<BrowseCheckingDataController>(AView);
    };
  }
};

TEST_F(TableViews, LosingTheFocusPostsTheRecordBeingEdited) {
  auto* v = g->CreateView<BrowseCheckingView>();
  v->CreateItem();
  v->GridData()->SetRecordCount(2);
  v->Controller()->SetFocusedRecordIndex(0);
  v->Deactivate();
  // The view skips the check when no record is being edited, so the count stays at 0.
  EXPECT_EQ(v->Checks()->checks, 0);  // nothing being edited
  v->GridData()->Edit();
  ASSERT_TRUE(v->GridData()->IsEditing());
  v->Deactivate();
  EXPECT_EQ(v->Checks()->checks, 1);
  EXPECT_TRUE(v->Checks()->sawFlag);
  // The flag must be taken back after the post, or the view would go on behaving as if it were
  // losing the focus.
  EXPECT_FALSE(v->DontMakeMasterRecordVisible());
  EXPECT_FALSE(v->GridData()->IsEditing());
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Only the leading part of an item name is exchanged: "OrdersViewProduct" becomes "SalesView" +
// "Product". The rest keeps its case.
TEST_F(TableViews, RenamingTheViewRenamesTheItemsNamedAfterIt) {
  view->SetName(u"OrdersView");
  addItem("OrdersViewProduct");
  addItem("ordersviewPrice");  // the beginning is compared without case
  addItem("Quantity");
  addItem("OrdersVie");  // shorter than the old name
  // The view has to compare with its old name, so the items are renamed on the basis of the name
  // it had before this call.
  view->SetName(u"SalesView");
  EXPECT_EQ(view->Items(0)->Name(), u"SalesViewProduct");
  EXPECT_EQ(view->Items(1)->Name(), u"SalesViewPrice");
  EXPECT_EQ(view->Items(2)->Name(), u"Quantity");
  // A name shorter than the old view name cannot begin with it, so it is left as it is.
  EXPECT_EQ(view->Items(3)->Name(), u"OrdersVie");
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// Each capability needs several conditions at once. The test starts with all of them met, switches
// one off at a time and expects the capability to go.
TEST_F(TableViews, AnItemsCapabilitiesCombineItsEditorItsOptionsAndTheViews) {
  TableItem* item = addItem();
  TableItem* date = addItem();
  date->DataBinding()->SetValueTypeClass(data::TcxDateTimeValueType::Instance());
  // Without an editor nothing that the editor must support is possible.
  EXPECT_FALSE(item->CanSort());
  EXPECT_FALSE(item->CanFilter(false));
  // These properties support sorting and filtering, so from here on the answers depend on the
  // options alone.
  item->SetPropertiesClass(&MakeAngleProperties);
  struct Case {
    const char* name;
    // Capabilities are read through test after each toggle, so an answer that was kept from before
    // the change would be noticed.
    std::function<void(bool)> toggle;  // false switches the condition off
    std::function<bool()> test;
  };
  auto* customize = view->OptionsCustomize();
  auto* o = item->Options();
  auto* filtering = view->Filtering();
  const Case cases[] = {
      {"CanSort by the view", [&](bool on) { customize->SetItemSorting(on); }, [&] { return item->CanSort(); }},
      {"CanSort by the item", [&](bool on) { o->SetSorting(on); }, [&] { return item->CanSort(); }},
      {"CanGroup", [&](bool on) { customize->SetItemGrouping(on); }, [&] { return item->CanGroup(); }},
      {"CanMove", [&](bool on) { customize->SetItemMoving(on); }, [&] { return item->CanMove(); }},
      {"CanFilter visually", [&](bool on) { customize->SetItemFiltering(on); }, [&] { return item->CanFilter(true); }},
      {"CanFilterUsingChecks", [&](bool on) { filtering->ItemPopup()->SetMultiSelect(on); },
       [&] { return item->CanFilterUsingChecks(); }},
      {"UseValueItems", [&](bool on) { filtering->SetItemAddValueItems(on); },
       [&] { return item->UseValueItemsForFilterValueList(); }},
      {"CanIgnoreTime", [&](bool on) { date->Options()->SetIgnoreTimeForFiltering(on); },
       [&] { view->DateTimeHandling()->SetIgnoreTimeForFiltering(true); return date->CanIgnoreTimeForFiltering(); }},
      {"CanSearch", [&](bool on) { o->SetFilteringWithFindPanel(on); }, [&] { return item->CanSearch(); }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.test()) << c.name;
    c.toggle(false);
    EXPECT_FALSE(c.test()) << c.name;
    // The condition is switched back on, since later cases rely on it. CanSort, for example, is
    // tested twice with a different switch.
    c.toggle(true);
  }
  // Recent values only without check boxes; filtered values only when both say so.
  EXPECT_FALSE(item->CanFilterMRUValueItems());
  filtering->ItemPopup()->SetMultiSelect(false);
  EXPECT_TRUE(item->CanFilterMRUValueItems());
  EXPECT_FALSE(item->UseFilteredValuesForFilterValueList());
  // The item's own option is on by default, so the switch on the view is the one that was missing.
  filtering->SetItemFilteredItemsList(true);
  EXPECT_TRUE(item->UseFilteredValuesForFilterValueList());
  EXPECT_FALSE(item->CanIgnoreTimeForFiltering());  // not a date
  // The last visible item cannot be hidden.
  EXPECT_TRUE(item->CanHide());
  date->SetVisible(false);
  // One visible item is left. Hiding it would leave a view without columns.
  EXPECT_FALSE(item->CanHide());
  // Edit buttons: the item's own rule, else the view's.
  struct Buttons {
    grid::TcxGridItemShowEditButtons own;
    grid::TcxGridShowEditButtons viewRule;
    bool focused, shown;
  };
  using I = grid::TcxGridItemShowEditButtons;
  using V = grid::TcxGridShowEditButtons;
  // The first two rows show the item's own rule winning over the opposite rule of the view. The
  // others leave it to the view, where the rule for the focused record gives a different answer
  // with and without the focus.
  for (const Buttons b : {Buttons{I::isebAlways, V::gsebNever, false, true},
                          Buttons{I::isebNever, V::gsebAlways, true, false},
                          Buttons{I::isebDefault, V::gsebForFocusedRecord, true, true},
                          Buttons{I::isebDefault, V::gsebForFocusedRecord, false, false},
                          Buttons{I::isebDefault, V::gsebAlways, false, true}}) {
    o->SetShowEditButtons(b.own);
    view->OptionsView()->SetShowEditButtons(b.viewRule);
    EXPECT_EQ(item->ShowButtons(b.focused), b.shown);
  }
  // Date filters by the view's set.
  EXPECT_FALSE(date->SupportsDateTimeFilters(false));
  view->DateTimeHandling()->SetFilters({grid::TcxGridDateTimeFilter::dtfYears});
  // The argument asks for filters relative to the present day. The set with years offers none of
  // those, while the one with past and future does.
  EXPECT_TRUE(date->SupportsDateTimeFilters(false));
  EXPECT_FALSE(date->SupportsDateTimeFilters(true));
  view->DateTimeHandling()->SetFilters({grid::TcxGridDateTimeFilter::dtfPastFuture});
  EXPECT_TRUE(date->SupportsDateTimeFilters(true));
  // The view's set allows the filters, but this item holds text, so the value type decides against
  // it.
  EXPECT_FALSE(item->SupportsDateTimeFilters(true));
}

}  // namespace
}  // namespace grid_test
