// The table view: registration, class factories, events, predicates, the
// stored layout's keys and the settings' clamps and bindings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "lib/core/cxStorage.h"
#include "lib/grid/cxGridCommon.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridGroupFootersMode;
using Kind = grid::TcxGridViewChangeKind;

// ---- storing ------------------------------------------------------------------------------------------------

rtl::String tableViewIniPath() {
  // A different prefix from the summary tests' file, so the two helpers never share a path even
  // within one process.
  return rtl::S(testing::TempDir() + "gridviews_layout_" + std::to_string(::getpid()) + ".ini");
}

// Goes through core::TcxStorage and not the view's own StoreTo, and returns the whole file as
// text. The removal at the start makes a failed store come back as an empty string.
std::string tableViewStoreIni(TcxGridTableView* AView) {
  std::remove(rtl::StringToUtf8(tableViewIniPath()).c_str());
  core::TcxStorage(tableViewIniPath()).StoreTo(AView, core::TcxStorageType::stIniFile);
  std::stringstream text;
  {
    // The reading stream lives in its own block so that the file is closed before it is removed.
    std::ifstream in(rtl::StringToUtf8(tableViewIniPath()), std::ios::binary);
    text << in.rdbuf();
  }
  // The test keeps the text; the file would only stay behind in the temp folder.
  std::remove(rtl::StringToUtf8(tableViewIniPath()).c_str());
  return text.str();
}

// Counterpart of tableViewStoreIni: writes the text to the same path, closes the file at the end
// of the block, restores from it and removes it. The view must carry the name under which the text
// was stored.
void tableViewRestoreIni(TcxGridTableView* AView, const std::string& AText) {
  {
    std::ofstream out(rtl::StringToUtf8(tableViewIniPath()), std::ios::binary | std::ios::trunc);
    out << AText;
  }
  AView->RestoreFrom(tableViewIniPath(), nullptr, core::TcxStorageType::stIniFile, false, false, {}, u"", u"");
  std::remove(rtl::StringToUtf8(tableViewIniPath()).c_str());
}

// The INI text with one key's value replaced (the key must be there).
std::string tableViewWithValue(std::string AText, const std::string& AKey, const std::string& AValue) {
  // The leading line break ties the match to the start of a line, so a key that merely ends in
  // AKey is passed over. The first match wins if several sections hold the same key.
  const std::string prefix = "\n" + AKey + "=";
  const size_t at = AText.find(prefix);
  // A fatal ASSERT needs a function returning void, so the failure is recorded here and the text
  // goes back unchanged. The calling test runs on but is already marked as failed.
  EXPECT_NE(at, std::string::npos) << AKey << " in\n" << AText;
  if (at == std::string::npos) return AText;
  const size_t start = at + prefix.size();
  // Stopping at either character keeps a CR LF ending whole. If the value is the last thing in the
  // text, end is npos, and replace cuts the huge count down to what is left.
  const size_t end = AText.find_first_of("\r\n", start);
  return AText.replace(start, end - start, AValue);
}

class TableViewLayouts : public GridViewsTest {};

// The lists are compared element by element, so this fixes the order of the keys as well as their
// set. Turning on the two sizing options puts DataRowHeight and GroupRowHeight between NewItemRow
// and EditFormUseDefaultLayout.
TEST_F(TableViewLayouts, KeysListedInOrderWithRowHeightsOnlyWhileSizable) {
  rtl::TStringList keys;
  view->GetProperties(&keys);
  std::vector<String> names;
  for (int i = 0; i < keys.Count(); ++i) names.push_back(keys[i]);
  const std::vector<String> plain = {u"Footer", u"GroupByBox", u"GroupFooters", u"NewItemRow",
                                     u"EditFormUseDefaultLayout", u"Version"};
  EXPECT_EQ(names, plain);
  view->OptionsCustomize()->SetDataRowSizing(true);
  view->OptionsCustomize()->SetGroupRowSizing(true);
  // Both lists are emptied before they are used again, so the second comparison sees only the keys
  // of the second call.
  keys.Clear();
  view->GetProperties(&keys);
  names.clear();
  for (int i = 0; i < keys.Count(); ++i) names.push_back(keys[i]);
  const std::vector<String> sizable = {u"Footer",        u"GroupByBox",     u"GroupFooters",
                                       u"NewItemRow",    u"DataRowHeight",  u"GroupRowHeight",
                                       u"EditFormUseDefaultLayout", u"Version"};
  EXPECT_EQ(names, sizable);
}

// Values written into the stored INI text and what the restore makes of them.
TEST_F(TableViewLayouts, StoredValuesRestoredFromIniText) {
  view->SetName(u"Consulta");
  // Must come before the store: the DataRowHeight key is only written while rows can be sized, and
  // tableViewWithValue needs it in the text to replace its value.
  view->OptionsCustomize()->SetDataRowSizing(true);
  const std::string stored = tableViewStoreIni(view);
  // One stored value with its outcome. prepare runs after the common reset and just before the
  // restore; holds looks at the view afterwards.
  struct Case {
    const char* key;
    const char* value;
    std::function<void()> prepare;
    std::function<bool()> holds;
  };
  // Read before the table is built because the last case's check captures it by reference.
  const int defaultHeight = view->OptionsView()->DefaultDataRowHeight();
  const Case cases[] = {
      {"GroupFooters", "\"True\"", [] {},
       [&] { return view->OptionsView()->GroupFooters() == TcxGridGroupFootersMode::gfVisibleWhenExpanded; }},
      {"GroupFooters", "\"False\"",
       [&] { view->OptionsView()->SetGroupFooters(TcxGridGroupFootersMode::gfAlwaysVisible); },
       [&] { return view->OptionsView()->GroupFooters() == TcxGridGroupFootersMode::gfInvisible; }},
      {"GroupFooters", "2", [] {},
       [&] { return view->OptionsView()->GroupFooters() == TcxGridGroupFootersMode::gfAlwaysVisible; }},
      // A number that names no mode changes nothing.
      {"GroupFooters", "7",
       [&] { view->OptionsView()->SetGroupFooters(TcxGridGroupFootersMode::gfVisibleWhenExpanded); },
       [&] { return view->OptionsView()->GroupFooters() == TcxGridGroupFootersMode::gfVisibleWhenExpanded; }},
      {"GroupFooters", "-1",
       [&] { view->OptionsView()->SetGroupFooters(TcxGridGroupFootersMode::gfAlwaysVisible); },
       [&] { return view->OptionsView()->GroupFooters() == TcxGridGroupFootersMode::gfAlwaysVisible; }},
      {"Footer", "True", [] {}, [&] { return view->OptionsView()->Footer(); }},
      {"GroupByBox", "False", [] {}, [&] { return !view->OptionsView()->GroupByBox(); }},
      {"NewItemRow", "True", [] {}, [&] { return view->NewItemRow()->Visible(); }},
      {"EditFormUseDefaultLayout", "False", [] {}, [&] { return !view->EditForm()->UseDefaultLayout(); }},
      {"DataRowHeight", "40", [&] { view->OptionsCustomize()->SetDataRowSizing(true); },
       [&] { return view->OptionsView()->DataRowHeight() == 40; }},
      // Ignored while rows cannot be sized.
      {"DataRowHeight", "40",
       [&] {
         // The height is cleared first because the case before left 40 in it. With that old value
         // still there, an ignored key would look the same as an applied one.
         view->OptionsView()->SetDataRowHeight(0);
         view->OptionsCustomize()->SetDataRowSizing(false);
       },
       [&] { return view->OptionsView()->DataRowHeight() == 0; }},
      // Raised to the rows' default height.
      {"DataRowHeight", "3", [&] { view->OptionsCustomize()->SetDataRowSizing(true); },
       [&] { return view->OptionsView()->DataRowHeight() == defaultHeight; }},
  };
  // The reset puts the switches opposite to what the cases write: Footer starts false where "True"
  // is stored, GroupByBox true where "False" is. A restore that did nothing would therefore fail.
  // Row height and row sizing are not reset, so the cases that need them set them in prepare.
  for (const Case& c : cases) {
    view->OptionsView()->SetFooter(false);
    view->OptionsView()->SetGroupByBox(true);
    view->NewItemRow()->SetVisible(false);
    view->EditForm()->SetUseDefaultLayout(true);
    view->OptionsView()->SetGroupFooters(TcxGridGroupFootersMode::gfInvisible);
    c.prepare();
    // Each case starts from the same stored text with one value changed, so the other keys are
    // restored too, with the values they had when the text was stored.
    tableViewRestoreIni(view, tableViewWithValue(stored, c.key, c.value));
    EXPECT_TRUE(c.holds()) << c.key << "=" << c.value;
  }
  // The last case writes 3 and expects it to be raised, which proves something only if the default
  // height is above 3.
  EXPECT_GT(defaultHeight, 3);
}

// Every key goes out and comes back, through INI files and streams.
TEST_F(TableViewLayouts, SettingsRoundTripThroughIniAndStream) {
  view->SetName(u"Consulta");
  // Gives each compared setting one of two different values, chosen by AOn, so two views set with
  // opposite flags differ in all of them. Row sizing is on in both, since otherwise the two
  // heights would not be stored or read.
  auto set = [](TcxGridTableView* AView, bool AOn) {
    AView->OptionsCustomize()->SetDataRowSizing(true);
    AView->OptionsCustomize()->SetGroupRowSizing(true);
    AView->OptionsView()->SetFooter(AOn);
    AView->OptionsView()->SetGroupByBox(!AOn);
    AView->OptionsView()->SetGroupFooters(AOn ? TcxGridGroupFootersMode::gfAlwaysVisible
                                              : TcxGridGroupFootersMode::gfInvisible);
    AView->NewItemRow()->SetVisible(AOn);
    // 44 and 50 are meant to lie above the default heights, because a smaller positive height
    // would be raised. 0 is kept as it is.
    AView->OptionsView()->SetDataRowHeight(AOn ? 44 : 0);
    AView->OptionsView()->SetGroupRowHeight(AOn ? 50 : 0);
    AView->EditForm()->SetUseDefaultLayout(!AOn);
  };
  // Compares just the settings that travel in the layout. The sizing options are left out: they
  // decide which keys are used but are not keys themselves.
  auto same = [](TcxGridTableView* A, TcxGridTableView* B) {
    return A->OptionsView()->Footer() == B->OptionsView()->Footer() &&
           A->OptionsView()->GroupByBox() == B->OptionsView()->GroupByBox() &&
           A->OptionsView()->GroupFooters() == B->OptionsView()->GroupFooters() &&
           A->NewItemRow()->Visible() == B->NewItemRow()->Visible() &&
           A->OptionsView()->DataRowHeight() == B->OptionsView()->DataRowHeight() &&
           A->OptionsView()->GroupRowHeight() == B->OptionsView()->GroupRowHeight() &&
           A->EditForm()->UseDefaultLayout() == B->EditForm()->UseDefaultLayout();
  };
  auto* other = grid->CreateView<LoggedTableView>();
  for (const bool asIni : {true, false}) {
    // The first pass ends with this view called Consulta, so it gives the name up before the other
    // takes it back. At no moment do both carry the same name.
    other->SetName(u"Outra");
    view->SetName(u"Consulta");
    set(view, true);
    set(other, false);
    // Shows that the views differ before the restore, so that their being equal afterwards means
    // something.
    ASSERT_FALSE(same(view, other));
    // The restore finds the view by its name.
    std::string text;
    // Made anew in each pass, so the stream pass starts with an empty one.
    rtl::TMemoryStream stream;
    if (asIni)
      text = tableViewStoreIni(view);
    else
      core::TcxStorage(u"", &stream).StoreTo(view, core::TcxStorageType::stStream);
    // The source view gives up its name before the target takes it, and the target then matches
    // the name held in the stored layout.
    view->SetName(u"Antiga");
    other->SetName(u"Consulta");
    if (asIni) {
      tableViewRestoreIni(other, text);
    } else {
      // Storing leaves the position behind the written data, so it has to go back to the start
      // before anything can be read.
      stream.SetPosition(0);
      other->RestoreFrom(u"", &stream, core::TcxStorageType::stStream, false, false, {}, u"", u"");
    }
    EXPECT_TRUE(same(view, other)) << (asIni ? "ini" : "stream");
    // Comparing the views with each other would also pass if both had lost the height, so one
    // value is checked by its number.
    EXPECT_EQ(other->OptionsView()->DataRowHeight(), 44);
  }
}

// Store then restore gives back what was stored: a grouped column comes back
// grouped, with no sort of its own added beside the stored ones.
TEST_F(TableViewLayouts, RestoringGivesBackExactlyTheStoredGroupingAndSorting) {
  view->SetName(u"Consulta");
  TcxGridColumn* a = addColumn("a");
  TcxGridColumn* b = addColumn("b");
  TcxGridColumn* c = addColumn("c");
  fill({{"1", "x", "p"}, {"2", "y", "q"}, {"1", "z", "r"}});
  // The layout to be stored groups by the first column and sorts the third downwards, while the
  // second has no part in it.
  a->SetGroupIndex(0);
  c->SetSortOrder(data::soDescending);
  data::TcxCustomDataController* dc = view->DataController();
  // Taken from the controller before storing, so that a sort added by the restore shows as a
  // higher count even if each column's own order looks right.
  const int sortedBefore = dc->GetSortingItemCount();
  const std::string stored = tableViewStoreIni(view);
  // The user changes the layout, then gets the stored one back.
  a->SetGroupIndex(-1);
  // Each of the three columns now differs from the stored layout. The restore has to group the
  // first again, clear the sort on the second, which had none when stored, and bring back the
  // third.
  c->SetSortOrder(data::soNone);
  b->SetSortOrder(data::soAscending);
  tableViewRestoreIni(view, stored);
  EXPECT_EQ(a->GroupIndex(), 0);
  EXPECT_EQ(b->SortOrder(), data::soNone);
  EXPECT_EQ(c->SortOrder(), data::soDescending);
  EXPECT_EQ(dc->GetSortingItemCount(), sortedBefore);
  // Storing again and comparing the whole text also covers the keys that are not checked one by
  // one above.
  EXPECT_EQ(tableViewStoreIni(view), stored);
  // Twice over, nothing more comes in.
  tableViewRestoreIni(view, stored);
  EXPECT_EQ(tableViewStoreIni(view), stored);
}

// ---- settings --------------------------------------------------------------------------------------------------

class TableViewSettings : public GridViewsTest {};

TEST_F(TableViewSettings, ClampsAndDefaults) {
  addColumn("Produto");
  // setAndRead puts a value in and returns what the getter then gives, so expected is the value
  // after clamping: a SeparatorWidth of 1 or -4 reads 2, while 9 stays 9.
  struct Case {
    const char* name;
    std::function<int()> setAndRead;
    int expected;
  };
  // A row height has three outcomes: 3 is raised to this default, 60 is kept, and 0 or less reads
  // 0, so -7 gives 0 and not the default.
  const int defaultHeight = view->OptionsView()->DefaultDataRowHeight();
  const Case cases[] = {
      {"SeparatorWidth 1", [&] { view->FilterRow()->SetSeparatorWidth(1); return view->FilterRow()->SeparatorWidth(); }, 2},
      {"SeparatorWidth -4", [&] { view->NewItemRow()->SetSeparatorWidth(-4); return view->NewItemRow()->SeparatorWidth(); }, 2},
      {"SeparatorWidth 9", [&] { view->NewItemRow()->SetSeparatorWidth(9); return view->NewItemRow()->SeparatorWidth(); }, 9},
      {"IndicatorWidth -5", [&] { view->OptionsView()->SetIndicatorWidth(-5); return view->OptionsView()->IndicatorWidth(); }, 0},
      {"HeaderHeight -3", [&] { view->OptionsView()->SetHeaderHeight(-3); return view->OptionsView()->HeaderHeight(); }, 0},
      {"RowSeparatorWidth -1", [&] { view->OptionsView()->SetRowSeparatorWidth(-1); return view->OptionsView()->RowSeparatorWidth(); }, 0},
      {"DataRowHeight 3", [&] { view->OptionsView()->SetDataRowHeight(3); return view->OptionsView()->DataRowHeight(); }, defaultHeight},
      {"DataRowHeight 0", [&] { view->OptionsView()->SetDataRowHeight(0); return view->OptionsView()->DataRowHeight(); }, 0},
      {"DataRowHeight -7", [&] { view->OptionsView()->SetDataRowHeight(-7); return view->OptionsView()->DataRowHeight(); }, 0},
      {"DataRowHeight 60", [&] { view->OptionsView()->SetDataRowHeight(60); return view->OptionsView()->DataRowHeight(); }, 60},
      {"GroupRowHeight 1", [&] { view->OptionsView()->SetGroupRowHeight(1); return view->OptionsView()->GroupRowHeight(); }, view->OptionsView()->DefaultGroupRowHeight()},
      {"Preview LeftIndent -1", [&] { view->Preview()->SetLeftIndent(-1); return view->Preview()->LeftIndent(); }, 0},
      {"Preview MaxLineCount -2", [&] { view->Preview()->SetMaxLineCount(-2); return view->Preview()->MaxLineCount(); }, 0},
      {"EditForm DefaultColumnCount 0", [&] { view->EditForm()->SetDefaultColumnCount(0); return view->EditForm()->DefaultColumnCount(); }, 1},
      {"EditForm DefaultColumnCount -3", [&] { view->EditForm()->SetDefaultColumnCount(-3); return view->EditForm()->DefaultColumnCount(); }, 1},
  };
  // The cases run in order on one view with no reset between them, so what the last setter for an
  // option leaves is still there after the loop.
  for (const Case& c : cases) EXPECT_EQ(c.setAndRead(), c.expected) << c.name;
  EXPECT_GT(defaultHeight, 3);
  // The case that set -5 left 0 behind, and none of the later cases changed the width.
  EXPECT_EQ(view->OptionsView()->IndicatorWidth() == 0, true);
  // Defaults.
  auto* fresh = grid->CreateView<LoggedTableView>();
  // Read from a new view, because the cases above have already changed many of these settings on
  // the fixture's own view.
  EXPECT_EQ(fresh->OptionsView()->IndicatorWidth(), 12);
  EXPECT_EQ(fresh->FilterRow()->SeparatorWidth(), 6);
  EXPECT_EQ(fresh->FilterRow()->ApplyInputDelay(), 1000);
  EXPECT_EQ(fresh->Preview()->LeftIndent(), 20);
  EXPECT_EQ(fresh->Preview()->MaxLineCount(), 3);
  EXPECT_EQ(fresh->Preview()->RightIndent(), 5);
  EXPECT_EQ(fresh->EditForm()->DefaultColumnCount(), 2);
  EXPECT_TRUE(fresh->OptionsView()->GroupByBox());
  EXPECT_TRUE(fresh->OptionsCustomize()->ColumnHidingOnGrouping());
}

// The rows hold a default text together with a flag for an own text. Setting the default
// explicitly clears the flag again, so assignment is decided by comparing texts and not by whether
// the setter was called.
TEST_F(TableViewSettings, InfoTextSetToItsDefaultStaysUnassigned) {
  struct Case {
    gridviews::TcxGridSpecialRowOptions* options;
    const char16_t* defaultText;
  };
  const Case cases[] = {{view->NewItemRow(), u"Click here to add a new row"},
                        {view->FilterRow(), u"Click here to define a filter"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.options->InfoText(), c.defaultText);
    c.options->SetInfoText(u"Digite aqui");
    EXPECT_TRUE(c.options->IsInfoTextAssigned());
    EXPECT_EQ(c.options->InfoText(), u"Digite aqui");
    c.options->SetInfoText(c.defaultText);
    EXPECT_FALSE(c.options->IsInfoTextAssigned());
    EXPECT_EQ(c.options->InfoText(), c.defaultText);
  }
  // Assign takes the text through its getter: a default stays unassigned.
  auto* other = grid->CreateView<LoggedTableView>();
  // After the loop the source row reads its default text, so this hands the other row a text equal
  // to its own default.
  other->NewItemRow()->Assign(view->NewItemRow());
  EXPECT_FALSE(other->NewItemRow()->IsInfoTextAssigned());
}

TEST_F(TableViewSettings, CellMultiSelectBindsTheOtherSelectionOptions) {
  gridviews::TcxGridTableOptionsSelection* s = view->OptionsSelection();
  // Starts from off, so the true read below can only come from turning on cell multi-selection.
  s->SetCellSelect(false);
  s->SetCellMultiSelect(true);
  EXPECT_TRUE(s->CellSelect());
  EXPECT_TRUE(s->MultiSelect());
  EXPECT_FALSE(s->InvertSelect());
  // While it is on the three keep their bound values.
  s->SetMultiSelect(false);
  s->SetInvertSelect(true);
  s->SetCellSelect(false);
  EXPECT_TRUE(s->MultiSelect());
  EXPECT_FALSE(s->InvertSelect());
  EXPECT_TRUE(s->CellSelect());
  // Releasing the binding gives MultiSelect false and InvertSelect true, the values last asked for
  // while it was on. From here on the setters take effect again.
  s->SetCellMultiSelect(false);
  EXPECT_FALSE(s->MultiSelect());
  EXPECT_TRUE(s->InvertSelect());
  s->SetMultiSelect(true);
  EXPECT_TRUE(s->MultiSelect());
}

// Each setter runs twice with the same value: the first run must report exactly the listed kinds,
// the second none at all.
TEST_F(TableViewSettings, ChangeKindsOnlyOnRealChanges) {
  struct Case {
    const char* name;
    std::function<void()> set;
    Kinds kinds;
  };
  // Handlers are made once and passed in both runs, so that the second run hands over an equal
  // method and counts as no change.
  auto handler = rtl::Method<void(TcxGridTableView*, TcxGridColumn*)>::fromClosure(
      this, [](TcxGridTableView*, TcxGridColumn*) {});
  auto notify = rtl::TNotifyEvent::fromClosure(this, [](rtl::TObject*) {});
  // The order matters because the view is not reset between cases. Preview LeftIndent is set while
  // the preview is hidden and reports vcProperty; the next case shows the preview, and RightIndent
  // after it reports vcSize.
  const Case cases[] = {
      {"OnColumnHeaderClick", [&] { view->SetOnColumnHeaderClick(handler); }, {Kind::vcProperty}},
      {"OnColumnSizeChanged", [&] { view->SetOnColumnSizeChanged(handler); }, {Kind::vcProperty}},
      {"OnLeftPosChanged", [&] { view->SetOnLeftPosChanged(notify); }, {Kind::vcProperty}},
      {"Footer", [&] { view->OptionsView()->SetFooter(true); }, {Kind::vcSize}},
      {"GridLineColor", [&] { view->OptionsView()->SetGridLineColor(ui::clRed); }, {Kind::vcLayout}},
      {"ColumnHorzSizing", [&] { view->OptionsCustomize()->SetColumnHorzSizing(false); }, {Kind::vcLayout}},
      {"DataRowSizing", [&] { view->OptionsCustomize()->SetDataRowSizing(true); }, {Kind::vcProperty}},
      {"FilterRow ApplyChanges",
       [&] { view->FilterRow()->SetApplyChanges(gridviews::TcxGridFilterRowApplyChangesMode::fracImmediately); },
       {Kind::vcProperty}},
      {"FilterRow SeparatorColor", [&] { view->FilterRow()->SetSeparatorColor(ui::clBlue); }, {Kind::vcLayout}},
      {"Preview LeftIndent (hidden)", [&] { view->Preview()->SetLeftIndent(4); }, {Kind::vcProperty}},
      {"Preview Visible", [&] { view->Preview()->SetVisible(true); }, {Kind::vcSize}},
      {"Preview RightIndent (visible)", [&] { view->Preview()->SetRightIndent(9); }, {Kind::vcSize}},
      {"Styles OnGetHeaderStyle",
       [&] {
         // Unlike the handlers above, this one is made afresh in both runs, and the second run is
         // still expected to report no change.
         view->Styles()->SetOnGetHeaderStyle(gridviews::TcxGridGetHeaderStyleEvent::fromClosure(
             this, [](TcxGridTableView*, TcxGridColumn*, lookandfeel::TcxStyle*&) {}));
       },
       {Kind::vcProperty}},
  };
  for (const Case& c : cases) {
    // Cleared before each run, so that changes from building the fixture or from the case before
    // are not counted.
    view->changeKinds.clear();
    c.set();
    EXPECT_EQ(view->changeKinds, c.kinds) << c.name;
    view->changeKinds.clear();
    c.set();
    EXPECT_TRUE(view->changeKinds.empty()) << c.name << " again";
  }
}

TEST_F(TableViewSettings, GroupBySortingClearsGroupingAndSorting) {
  TcxGridColumn* a = addColumn("Status");
  TcxGridColumn* b = addColumn("Produto");
  fill({{"A", "x"}, {"B", "y"}});
  // Grouping hides the column, as the check on Visible shows. That makes its return below a result
  // of the ungrouping.
  a->GroupBy(0);
  b->SetSortOrder(data::soDescending);
  ASSERT_EQ(view->GroupedColumnCount(), 1);
  EXPECT_FALSE(a->Visible());
  // Only turning the option on is needed here: it drops the group and also the sort on the other
  // column, which was never grouped.
  view->OptionsCustomize()->SetGroupBySorting(true);
  EXPECT_EQ(view->GroupedColumnCount(), 0);
  EXPECT_EQ(b->SortOrder(), data::soNone);
  EXPECT_TRUE(a->Visible());
}

// Writes the new-item row's settings under the names older form files used.
class LegacyViewOptions : public rtl::TPersistent {
  RTL_CLASS(LegacyViewOptions, rtl::TPersistent)

 public:
  // Supplied by each test case so that the colour can be written as a name, a number or an unknown
  // name. It has to be set before the component is written.
  std::function<void(rtl::TWriter*)> separatorColor;

 protected:
  // The read callbacks are null because this class is only ever written. The last argument says
  // there is data to store, so the four properties always go out.
  void DefineProperties(rtl::TFiler* Filer) override {
    Filer->DefineProperty(u"NewItemRow", nullptr, [](rtl::TWriter* W) { W->WriteBoolean(true); }, true);
    Filer->DefineProperty(u"NewItemRowInfoText", nullptr, [](rtl::TWriter* W) { W->WriteString(u"Nova linha"); },
                          true);
    Filer->DefineProperty(u"NewItemRowSeparatorColor", nullptr, separatorColor, true);
    Filer->DefineProperty(u"NewItemRowSeparatorWidth", nullptr, [](rtl::TWriter* W) { W->WriteInteger(9); }, true);
  }
};

// A component whose "OptionsView" is either of the above or a view's options.
class LegacyHost : public rtl::TComponent {
  RTL_CLASS(LegacyHost, rtl::TComponent)

 public:
  using rtl::TComponent::TComponent;
  // The published name is what ties writer and reader together: both hosts use "OptionsView", so
  // what was written from one options object is read into whatever object the other host points
  // to.
  static void Published(rtl::PropTable<LegacyHost>& p) {
    p.Object("OptionsView", &LegacyHost::GetOptions, &LegacyHost::SetOptions);
  }
  rtl::TPersistent* GetOptions() const { return options; }
  // Ignores its argument, so the pointer changes only when a test assigns the field directly.
  void SetOptions(rtl::TPersistent*) {}
  // Not owned: the tests point it at an object on the stack or at a view's own options, and both
  // must outlive the reading or writing.
  rtl::TPersistent* options = nullptr;
};

TEST_F(TableViewSettings, LegacyNewItemRowPropertiesAreReadNeverWritten) {
  struct Case {
    const char* name;
    // Writes the separator colour in one stored form. color is what the row must hold after
    // reading and is not looked at when fails is set.
    std::function<void(rtl::TWriter*)> write;
    ui::TColor color;
    bool fails;
  };
  const Case cases[] = {
      {"colour name", [](rtl::TWriter* W) { W->WriteIdent(u"clBtnFace"); }, ui::clBtnFace, false},
      {"number", [](rtl::TWriter* W) { W->WriteInteger(0x123456); }, 0x123456, false},
      {"unknown name", [](rtl::TWriter* W) { W->WriteIdent(u"clNoSuchColour"); }, ui::clDefault, true},
  };
  // Each case writes an old-style component into memory, then reads it into the options of a table
  // view that has the present structure, and looks for the values on the new-item row.
  for (const Case& c : cases) {
    LegacyViewOptions legacy;
    legacy.separatorColor = c.write;
    LegacyHost writerHost(nullptr);
    writerHost.options = &legacy;
    rtl::TMemoryStream stream;
    {
      // The writer goes out of scope before the stream is read, so nothing can be left in its
      // buffer.
      rtl::TWriter writer(&stream);
      writer.WriteComponent(&writerHost);
    }
    // A new view for each case, so that values read by the case before cannot make this one pass.
    auto* target = grid->CreateView<LoggedTableView>();
    LegacyHost readerHost(nullptr);
    readerHost.options = target->OptionsView();
    stream.SetPosition(0);
    rtl::TReader reader(&stream);
    if (c.fails) {
      // Only the exception is checked: reading may have stopped partway, so the row's other values
      // are not defined by this test.
      EXPECT_THROW(reader.ReadComponent(&readerHost), rtl::Exception) << c.name;
    } else {
      reader.ReadComponent(&readerHost);
      EXPECT_TRUE(target->NewItemRow()->Visible()) << c.name;
      EXPECT_EQ(target->NewItemRow()->InfoText(), u"Nova linha") << c.name;
      EXPECT_EQ(target->NewItemRow()->SeparatorWidth(), 9) << c.name;
      EXPECT_EQ(target->NewItemRow()->SeparatorColor(), c.color) << c.name;
    }
  }
  // The view's options write none of them.
  LegacyHost host(nullptr);
  host.options = view->OptionsView();
  // A visible row differs from the default, so there would be something to write if the old names
  // were still written.
  view->NewItemRow()->SetVisible(true);
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteComponent(&host);
  }
  // The length is passed because the stream is binary and may hold zero bytes, at which a plain C
  // string would end. One search covers all four old names, since each begins with "NewItemRow".
  const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  EXPECT_EQ(bytes.find("NewItemRow"), std::string::npos);
}

// The filtering settings older form files stored under column names.
class LegacyFiltering : public rtl::TPersistent {
  RTL_CLASS(LegacyFiltering, rtl::TPersistent)

 protected:
  // Written only, like the options class above. The values 240 and 9 are the ones looked for on
  // the column popup after reading.
  void DefineProperties(rtl::TFiler* Filer) override {
    Filer->DefineProperty(u"ColumnPopupDropDownWidth", nullptr, [](rtl::TWriter* W) { W->WriteInteger(240); }, true);
    Filer->DefineProperty(u"ColumnPopupMaxDropDownItemCount", nullptr, [](rtl::TWriter* W) { W->WriteInteger(9); },
                          true);
  }
};

TEST_F(TableViewSettings, LegacyColumnPopupPropertiesReachTheColumnPopup) {
  LegacyFiltering legacy;
  LegacyHost writerHost(nullptr);
  writerHost.options = &legacy;
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteComponent(&writerHost);
  }
  LegacyHost readerHost(nullptr);
  // LegacyHost publishes its object as "OptionsView" here too, although it now points to the
  // filtering settings. The name only has to agree between the writing and the reading host.
  readerHost.options = view->Filtering();
  stream.SetPosition(0);
  rtl::TReader reader(&stream);
  reader.ReadComponent(&readerHost);
  EXPECT_EQ(view->Filtering()->ColumnPopup()->DropDownWidth(), 240);
  EXPECT_EQ(view->Filtering()->ColumnPopup()->MaxDropDownItemCount(), 9);
}

// ---- the view ----------------------------------------------------------------------------------------------

class TableViewBasics : public GridViewsTest {};

// The qualified calls reach the base classes' getters, whose static types are the general ones.
// The casts then test the object that was really made, which shows that the table view's factories
// were used.
TEST_F(TableViewBasics, FactoriesMakeTheTablesClasses) {
  TcxGridColumn* column = addColumn("Produto");
  EXPECT_NE(dynamic_cast<gridviews::TcxGridColumnOptions*>(column->Options()), nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridColumnStyles*>(column->Styles()), nullptr);
  EXPECT_NE(column->Summary(), nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridViewData*>(view->grid::TcxCustomGridView::ViewData()), nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableOptionsBehavior*>(view->grid::TcxCustomGridView::OptionsBehavior()),
            nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableOptionsCustomize*>(
                view->grid::TcxCustomGridTableView::OptionsCustomize()),
            nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableOptionsSelection*>(view->grid::TcxCustomGridView::OptionsSelection()),
            nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableOptionsView*>(view->grid::TcxCustomGridView::OptionsView()), nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableViewStyles*>(view->grid::TcxCustomGridView::Styles()), nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableFiltering*>(view->grid::TcxCustomGridTableView::Filtering()), nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableDateTimeHandling*>(
                view->grid::TcxCustomGridTableView::DateTimeHandling()),
            nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableBackgroundBitmaps*>(
                view->grid::TcxCustomGridView::BackgroundBitmaps()),
            nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableViewNavigator*>(view->grid::TcxCustomGridTableView::Navigator()),
            nullptr);
  EXPECT_NE(dynamic_cast<gridviews::TcxGridTableShowLockedStateImageOptions*>(
                view->OptionsBehavior()->ShowLockedStateImageOptions()),
            nullptr);
  // The edit form object exists from the start, but it is not shown and lets no layout item be
  // created yet.
  EXPECT_NE(view->InplaceEditForm(), nullptr);
  EXPECT_FALSE(view->InplaceEditForm()->Visible());
  EXPECT_FALSE(view->InplaceEditForm()->CanCreateLayoutItem());
  // The data controller's summaries are the table's.
  data::TcxDataSummaryItem* item =
      view->DataController()->Summary()->FooterSummaryItems()->Add(column, data::spFooter, data::skCount);
  auto* tableItem = dynamic_cast<gridviews::TcxGridTableSummaryItem*>(item);
  ASSERT_NE(tableItem, nullptr);
  EXPECT_EQ(tableItem->Column(), column);
  EXPECT_EQ(tableItem->GridView(), view);
  EXPECT_EQ(view->GetLayoutCustomizationFormButtonCaption(), u"Columns customization");
}

TEST_F(TableViewBasics, RegisteredAsTableOnceHoweverOftenTheModuleStarts) {
  grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews();
  // Compares addresses of class information, so it counts registrations of exactly this class and
  // would show a double entry as 2.
  auto count = [&] {
    int n = 0;
    for (int i = 0; i < views->Count(); ++i)
      if (views->Items(i) == &TcxGridTableView::classInfo()) ++n;
    return n;
  };
  EXPECT_EQ(count(), 1);
  // Starts are counted. The module is already started once when the test begins, so two more make
  // three; two stops bring it back to one with the view still registered, and the third stop takes
  // it out.
  gridviews::cxGridTableViewUnitStart();
  gridviews::cxGridTableViewUnitStart();
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(&rtl::FindClass(u"TcxGridColumn"), &TcxGridColumn::classInfo());
  EXPECT_EQ(&rtl::FindClass(u"TcxGridTableViewStyleSheet"), &gridviews::TcxGridTableViewStyleSheet::classInfo());
  gridviews::cxGridTableViewUnitStop();
  gridviews::cxGridTableViewUnitStop();
  EXPECT_EQ(count(), 1);
  gridviews::cxGridTableViewUnitStop();
  EXPECT_EQ(count(), 0);
  // Puts the count back to one, so that tests running later in the same process find the view
  // registered.
  gridviews::cxGridTableViewUnitStart();
  EXPECT_EQ(count(), 1);
}

TEST_F(TableViewBasics, CellMergingAndEqualHeightPredicates) {
  TcxGridColumn* a = addColumn("Status");
  TcxGridColumn* b = addColumn("Produto");
  fill({{"A", "x"}, {"A", "y"}});
  // Merging is allowed on this column only. Its own answer can then be compared with the view's in
  // each case.
  a->Options()->SetCellMerging(true);
  struct Case {
    const char* name;
    std::function<void()> set;
    bool canMerge;
    bool equalHeights;
  };
  // A row separator stops merging but leaves heights equal. A preview counts only once it has a
  // column: it then stops merging, and heights stay equal only if it does not grow with its text.
  // Grouping leaves merging possible but makes heights unequal.
  const Case cases[] = {
      {"plain", [] {}, true, true},
      {"row separator", [&] { view->OptionsView()->SetRowSeparatorWidth(2); }, false, true},
      {"preview without column", [&] { view->Preview()->SetVisible(true); }, true, true},
      {"preview of a column (fixed height)",
       [&] {
         view->Preview()->SetVisible(true);
         view->Preview()->SetColumn(b);
         view->Preview()->SetAutoHeight(false);
       },
       false, true},
      {"preview growing with its text",
       [&] {
         view->Preview()->SetVisible(true);
         view->Preview()->SetColumn(b);
       },
       false, false},
      {"grouped", [&] { b->SetGroupIndex(0); }, true, false},
  };
  for (const Case& c : cases) {
    // Undoes what any case may have set, so that the cases do not depend on their order. The
    // second column is also ungrouped and shown, because grouping hides it.
    view->OptionsView()->SetRowSeparatorWidth(0);
    view->Preview()->SetVisible(false);
    view->Preview()->SetColumn(nullptr);
    view->Preview()->SetAutoHeight(true);
    b->SetGroupIndex(-1);
    b->SetVisible(true);
    c.set();
    EXPECT_EQ(view->CanCellMerging(), c.canMerge) << c.name;
    EXPECT_EQ(a->CanCellMerging(), c.canMerge) << c.name;
    EXPECT_EQ(view->IsEqualHeightRecords(), c.equalHeights) << c.name;
  }
  // The preview column is no visible column; clearing the role shows it again.
  view->Preview()->SetColumn(b);
  EXPECT_FALSE(b->GetActuallyVisible());
  EXPECT_TRUE(b->IsPreview());
  // Clears the role from the column's side, not through the preview's SetColumn.
  b->SetIsPreview(false);
  EXPECT_TRUE(b->GetActuallyVisible());
  // A column of another view is taken as none.
  auto* other = grid->CreateView<LoggedTableView>();
  // The column belongs to the other view. Setting it also replaces the earlier preview column, so
  // the result must be null and not the old value.
  TcxGridColumn* foreign = other->CreateColumn();
  view->Preview()->SetColumn(foreign);
  EXPECT_EQ(view->Preview()->Column(), nullptr);
}

TEST_F(TableViewBasics, ClipboardColumnsFollowSelectionAndPreview) {
  TcxGridColumn* a = addColumn("A");
  TcxGridColumn* b = addColumn("B");
  TcxGridColumn* c = addColumn("C");
  TcxGridColumn* d = addColumn("D");
  // The preview column is never selected below, so its place in the list comes from its role
  // alone.
  view->Preview()->SetColumn(d);
  view->Preview()->SetVisible(true);
  view->OptionsSelection()->SetCellMultiSelect(true);
  a->SetSelected(true);
  c->SetSelected(true);
  using List = std::vector<grid::TcxCustomGridTableItem*>;
  List list;
  view->GetItemsListForClipboard(list, false);
  // With cell multi-selection on, only the selected columns are listed, and the preview column
  // follows them although it is not selected.
  EXPECT_EQ(list, (List{a, c, d}));
  view->GetItemsListForClipboard(list, true);
  // Passing true takes in the unselected column too: the list grows from A, C, D to A, B, C, D.
  EXPECT_EQ(list, (List{a, b, c, d}));
  view->OptionsBehavior()->SetCopyPreviewToClipboard(false);
  view->GetItemsListForClipboard(list, false);
  // The copy option removes only the preview column; the two selected columns stay.
  EXPECT_EQ(list, (List{a, c}));
  // Without cell multi-selection the columns' selected marks no longer limit the list, so B comes
  // back. D stays out because the copy option is still off.
  view->OptionsSelection()->SetCellMultiSelect(false);
  view->GetItemsListForClipboard(list, false);
  EXPECT_EQ(list, (List{a, b, c}));
  // A freed selected column leaves the selection.
  c->Free();
  // Two columns were marked, and freeing C leaves one. The marks are still counted although cell
  // multi-selection is off by now.
  EXPECT_EQ(view->SelectedColumnCount(), 1);
}

TEST_F(TableViewBasics, GroupingHidesAndUngroupingShowsWhatWasVisible) {
  TcxGridColumn* a = addColumn("Status");
  TcxGridColumn* b = addColumn("Produto");
  TcxGridColumn* c = addColumn("Qtd");
  fill({{"A", "x", "1"}, {"B", "y", "2"}});
  // Hidden before it is grouped, so that ungrouping can be seen to bring back the earlier state
  // and not simply to show the column.
  c->SetVisible(false);
  EXPECT_TRUE(a->GroupBy(0));
  EXPECT_TRUE(c->GroupBy(1));
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(view->GroupedColumnCount(), 2);
  // An index of -1 ungroups. The first column was visible before and comes back; the third was
  // hidden before and stays so.
  EXPECT_TRUE(a->GroupBy(-1));
  EXPECT_TRUE(c->GroupBy(-1));
  EXPECT_TRUE(a->Visible());
  EXPECT_FALSE(c->Visible());
  // Without hiding on grouping the column stays.
  view->OptionsCustomize()->SetColumnHidingOnGrouping(false);
  // Hiding happens at the moment of grouping, so the option has to be switched off before this
  // call.
  EXPECT_TRUE(b->GroupBy(0));
  EXPECT_TRUE(b->Visible());
  // A column that cannot group answers false and stays as it was.
  a->Options()->SetGrouping(false);
  // The second column is already grouped at 0, so 1 would be the next free level. The refusal
  // therefore comes from the column's option and not from the index.
  EXPECT_FALSE(a->GroupBy(1));
  EXPECT_EQ(a->GroupIndex(), -1);
}

TEST_F(TableViewBasics, ColumnLayoutKeysAndAssignment) {
  TcxGridColumn* a = addColumn("Status");
  addColumn("Produto");
  fill({{"A", "x"}});
  rtl::TStringList keys;
  a->GetProperties(&keys);
  // Stops the test before the two indexed reads if the list is too short. Further keys may follow,
  // as only the first two are fixed here.
  ASSERT_GE(keys.Count(), 2);
  EXPECT_EQ(keys[0], u"GroupIndex");
  EXPECT_EQ(keys[1], u"Width");
  a->SetPropertyValue(u"Width", rtl::Variant(90));
  EXPECT_EQ(a->Width(), 90);
  a->SetPropertyValue(u"GroupIndex", rtl::Variant(0));
  EXPECT_EQ(a->GroupIndex(), 0);
  // Outside the columns: dropped.
  a->SetPropertyValue(u"GroupIndex", rtl::Variant(9));
  EXPECT_EQ(a->GroupIndex(), 0);
  // Footer alignment: the editor's until set; set equal while loading still marks it.
  EXPECT_FALSE(a->IsFooterAlignmentHorzAssigned());
  // Writing back the value just read leaves the alignment unassigned, so it does not count as a
  // choice. A different value marks it.
  a->SetFooterAlignmentHorz(a->FooterAlignmentHorz());
  EXPECT_FALSE(a->IsFooterAlignmentHorzAssigned());
  a->SetFooterAlignmentHorz(ui::TAlignment::taRightJustify);
  EXPECT_TRUE(a->IsFooterAlignmentHorzAssigned());
  // The view's table settings travel with assignment.
  view->FilterRow()->SetVisible(true);
  view->FilterRow()->SetApplyChanges(gridviews::TcxGridFilterRowApplyChangesMode::fracDelayed);
  view->NewItemRow()->SetSeparatorWidth(11);
  auto* copy = grid->CreateView<LoggedTableView>();
  copy->Assign(view);
  EXPECT_TRUE(copy->FilterRow()->Visible());
  EXPECT_EQ(copy->FilterRow()->ApplyChanges(), gridviews::TcxGridFilterRowApplyChangesMode::fracDelayed);
  EXPECT_EQ(copy->NewItemRow()->SeparatorWidth(), 11);
  // Beyond the copied option, the row itself must exist in the copy's view data, so assigning
  // visibility has the same effect as setting it.
  EXPECT_NE(copy->ViewData()->FilterRow(), nullptr);
}

}  // namespace
}  // namespace gridviews_test
