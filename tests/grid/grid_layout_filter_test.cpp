// Stored layouts of the record-based view with its filter: the names in
// their order, round trips through INI files and streams, and damaged
// values that leave the filter alone while the rest of the layout restores.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "lib/core/cxStorage.h"
#include "lib/data/cxDataFilter.h"
#include "lib/grid/cxGridFilterValues.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "tests/grid/support/grid_row_header.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_table_view.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using Op = data::TcxFilterOperatorKind;
using grid::TcxGridStorageOption;

// The default for storeIni and restoreIni below. Tests pass an empty set instead to leave the
// filter out of the layout.
const grid::TcxGridStorageOptions kWithFilter{TcxGridStorageOption::gsoUseFilter};

// The process id in the name keeps test processes that run side by side from overwriting each
// other's file.
rtl::String iniPath() {
  return rtl::S(testing::TempDir() + "grid_layout_filter_" + std::to_string(::getpid()) + ".ini");
}

// Counts the stored values the restore refused; accepting them lets the
// restore go on with the next value.
class TolerantView : public HeaderRowView {
  RTL_CLASS(TolerantView, HeaderRowView)

 public:
  using HeaderRowView::HeaderRowView;
  // Names in the order they were refused. The list grows over restores, so a test clears it before
  // each one.
  std::vector<std::string> refused;
  // The handler's answer: true swallows the error, false passes it on as an exception out of the
  // restore.
  bool accept = true;

 protected:
  bool HandleSetStoredPropertyValueError(core::TcxStorage*, const rtl::String& AName, const rtl::Variant&) override {
    refused.push_back(rtl::StringToUtf8(AName));
    return accept;
  }
};

// Fixture with a view named Orders, three items and four records whose first column reads a, b, c,
// a. A filter on "a" therefore leaves two rows, one on "b" leaves one, and no filter leaves four.
class LayoutFilter : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, kRowWorldWidth, kRowWorldHeight);
    view = g->CreateView<TolerantView>();
    view->SetName(u"Orders");
    g->Levels()->Add()->SetGridView(view);
    for (const char* name : {"Name", "Qty", "City"}) {
      grid::TcxCustomGridTableItem* item = view->CreateItem();
      // Items are matched to their stored sections by name, as in "Orders/City", so the names must
      // be set and be distinct.
      item->SetName(rtl::S(name));
      item->SetCaption(rtl::S(name));
    }
    dc()->BeginUpdate();
    dc()->SetRecordCount(4);
    const char16_t* names[] = {u"a", u"b", u"c", u"a"};
    for (int r = 0; r < 4; ++r) {
      dc()->SetValue(r, 0, rtl::Variant(names[r]));
      dc()->SetValue(r, 1, rtl::Variant(rtl::IntToStr(r)));
      dc()->SetValue(r, 2, rtl::Variant(u"x"));
    }
    dc()->EndUpdate();
    Process();
  }
  void TearDown() override {
    // The repository link is global state. Resetting it here covers a test that stops early at a
    // failed ASSERT, before its own reset is reached.
    grid::cxGridSetEditRepositoryLink(grid::cxGridDefaultEditRepositoryLink());
    std::remove(rtl::StringToUtf8(iniPath()).c_str());
    GridTest::TearDown();
  }
  data::TcxCustomDataController* dc() const { return view->DataController(); }
  data::TcxDataFilterCriteria* filter() const { return dc()->Filter(); }
  grid::TcxGridFilterMRUItems* mru() const { return view->Filtering()->MRUItems(); }
  // Replaces the whole filter by one condition, first item equals AText, and adds it to the recent
  // list. The update bracket makes the clearing and the new condition take effect together, and
  // the filter must be complete before it goes into the list.
  void applyAndStore(const rtl::String& AText) {
    filter()->BeginUpdate();
    filter()->Root()->Clear();
    view->Items(0)->DataBinding()->AddToFilter(nullptr, Op::foEqual, rtl::Variant(AText));
    filter()->SetActive(true);
    filter()->EndUpdate();
    view->Filtering()->AddFilterToMRUItems();
  }
  std::string storeIni(grid::TcxGridStorageOptions AOptions = kWithFilter) {
    // The old file goes first, so the text returned holds nothing but what this store wrote.
    std::remove(rtl::StringToUtf8(iniPath()).c_str());
    view->StoreTo(iniPath(), nullptr, core::TcxStorageType::stIniFile, AOptions, u"", u"");
    std::ifstream in(rtl::StringToUtf8(iniPath()), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void restoreIni(const std::string& AText, grid::TcxGridStorageOptions AOptions = kWithFilter) {
    {
      // The inner scope closes the stream, which flushes the text to disk before RestoreFrom opens
      // the same file.
      std::ofstream out(rtl::StringToUtf8(iniPath()), std::ios::binary | std::ios::trunc);
      out << AText;
    }
    view->RestoreFrom(iniPath(), nullptr, core::TcxStorageType::stIniFile, false, false, AOptions, u"", u"");
  }
  int rows() const { return dc()->GetRowCount(); }
  rtl::String caption() const { return filter()->GetFilterCaption(); }
  grid::TcxGrid* g = nullptr;
  TolerantView* view = nullptr;
};

// The property lines of the view's own section, in order.
std::vector<std::string> viewNames(const std::string& AIni) {
  std::vector<std::string> names;
  std::istringstream in(AIni);
  std::string line;
  bool inView = false;
  while (std::getline(in, line)) {
    // The file was read in binary mode, so a line may still end in a carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      if (inView) break;
      // The view's own section is headed "[Orders: class]", while those of its items read
      // "[Orders/City: class]". Refusing a slash keeps the item sections out.
      inView = line.find("Orders") != std::string::npos && line.find('/') == std::string::npos;
      continue;
    }
    const size_t eq = line.find('=');
    // Requiring a character before the equals sign drops the bare "=" line that opens a section. A
    // line such as Version=1 gives "Version".
    if (inView && eq != std::string::npos && eq > 0) names.push_back(line.substr(0, eq));
  }
  return names;
}

// The recent filters are written from the highest index down to 0, between the filter and the
// version. Turning the recent list off drops just those lines, and an empty option set leaves the
// version alone.
TEST_F(LayoutFilter, TheFilterAndItsRecentListAreStoredFirstLastRecentFirst) {
  applyAndStore(u"a");
  applyAndStore(u"b");
  applyAndStore(u"c");
  ASSERT_EQ(mru()->Count(), 3);
  EXPECT_EQ(viewNames(storeIni()),
            (std::vector<std::string>{"FilterActive", "Filter", "FilterMRUItem2", "FilterMRUItem1", "FilterMRUItem0",
                                      "Version"}));
  view->Filtering()->SetMRUItemsList(false);
  EXPECT_EQ(viewNames(storeIni()), (std::vector<std::string>{"FilterActive", "Filter", "Version"}));
  EXPECT_EQ(viewNames(storeIni({})), (std::vector<std::string>{"Version"}));
}

TEST_F(LayoutFilter, TheFilterAndRecentFiltersSurviveIniAndStreamRoundTrips) {
  applyAndStore(u"a");
  applyAndStore(u"b");
  ASSERT_EQ(rows(), 1);
  const rtl::String filterCaption = caption();
  std::vector<rtl::String> recent;
  // The captions are copied up front because the list is cleared before each restore.
  for (int i = 0; i < mru()->Count(); ++i) recent.push_back(mru()->Items(i)->Filter()->GetFilterCaption());

  for (const bool asIni : {true, false}) {
    std::string ini;
    rtl::TMemoryStream stream;
    if (asIni)
      ini = storeIni();
    else
      view->StoreTo(u"", &stream, core::TcxStorageType::stStream, kWithFilter, u"", u"");
    // Both are emptied, so whatever is found after the restore must have come from the storage.
    // The four rows confirm that no filter is left.
    filter()->Clear();
    mru()->Clear();
    ASSERT_EQ(rows(), 4);
    if (asIni) {
      restoreIni(ini);
    } else {
      // Storing left the position at the end of the stream, so it has to be rewound before
      // reading.
      stream.SetPosition(0);
      view->RestoreFrom(u"", &stream, core::TcxStorageType::stStream, false, false, kWithFilter, u"", u"");
    }
    EXPECT_EQ(rtl::StringToUtf8(caption()), rtl::StringToUtf8(filterCaption)) << asIni;
    EXPECT_TRUE(filter()->Active()) << asIni;
    EXPECT_EQ(rows(), 1) << asIni;
    ASSERT_EQ(mru()->Count(), static_cast<int>(recent.size())) << asIni;
    for (int i = 0; i < mru()->Count(); ++i)
      EXPECT_EQ(rtl::StringToUtf8(mru()->Items(i)->Filter()->GetFilterCaption()),
                rtl::StringToUtf8(recent[static_cast<size_t>(i)]))
          << asIni << " " << i;
  }
  // Without the filter among the options a stored filter is not read.
  const std::string ini = storeIni();
  // The filter is emptied after storing, so the file still holds one. If the restore read it
  // despite the empty options, the filter would no longer be empty.
  filter()->BeginUpdate();
  filter()->Root()->Clear();
  filter()->EndUpdate();
  ASSERT_TRUE(filter()->IsEmpty());
  restoreIni(ini, {});
  EXPECT_TRUE(filter()->IsEmpty());
}

TEST_F(LayoutFilter, ADamagedFilterValueLeavesTheFilterAndTheRestIsRestored) {
  applyAndStore(u"a");
  applyAndStore(u"b");
  std::string good = storeIni();
  const rtl::String bCaption = caption();
  const int recentCount = mru()->Count();
  // The rest of the layout: item 2 hidden.
  const std::string cityShown = "[Orders/City: " + rtl::StringToUtf8(view->Items(2)->ClassName()) +
                                "]\n=\nIndex=2\nVisible=\"True\"";
  ASSERT_NE(good.find(cityShown), std::string::npos) << good;
  // The last six characters of cityShown are "True" with its quotes. They give way to "False", so
  // a restore that gets as far as this item hides it.
  good.replace(good.find(cityShown), cityShown.size(), cityShown.substr(0, cityShown.size() - 6) + "\"False\"");
  // Returns one line of the good file without its line break. The leading break and the trailing
  // equals sign make the match exact, so "Filter" does not find FilterActive or FilterMRUItem0.
  auto lineOf = [&](const std::string& AName) {
    const size_t at = good.find("\n" + AName + "=");
    return good.substr(at + 1, good.find('\n', at + 1) - at - 1);
  };
  const std::string filterLine = lineOf("Filter");
  const std::string recentLine = lineOf("FilterMRUItem0");
  // Strips the prefix and the closing quote, leaving the bare digits for the cases to damage.
  const std::string hex = filterLine.substr(std::string("Filter=\"Hex:").size(),
                                            filterLine.size() - std::string("Filter=\"Hex:").size() - 1);
  struct Case {
    const char* name;
    std::string from, to;
    const char* refused;  // the name offered to the handler; "" for none
  };
  // Two kinds of damage. Text that cannot be decoded is offered to the handler under its name.
  // Digits that decode but do not form a readable stream get past that step and fail later:
  // cutting six digits, for example, removes three whole bytes and leaves valid hex.
  const Case cases[] = {
      {"no Hex: prefix", filterLine, "Filter=\"" + hex + "\"", "Filter"},
      {"an odd digit count", filterLine, "Filter=\"Hex:" + hex + "0\"", "Filter"},
      {"not a hex digit", filterLine, "Filter=\"Hex:0G" + hex.substr(2) + "\"", "Filter"},
      {"a stream cut short", filterLine, "Filter=\"Hex:" + hex.substr(0, hex.size() - 6) + "\"", ""},
      {"a stream of garbage", filterLine, "Filter=\"Hex:FFFFFFFF00\"", ""},
      {"a damaged recent filter", recentLine, "FilterMRUItem0=\"Hex:GG\"", "FilterMRUItem0"},
      {"an unreadable recent filter", recentLine, "FilterMRUItem0=\"Hex:FFFFFFFF\"", ""},
      {"FilterActive not a boolean", "FilterActive=\"True\"", "FilterActive=\"maybe\"", "FilterActive"},
  };
  for (const bool accept : {true, false}) {
    view->accept = accept;
    for (const Case& c : cases) {
      std::string damaged = good;
      const size_t at = damaged.find(c.from);
      ASSERT_NE(at, std::string::npos) << c.name;
      damaged.replace(at, c.from.size(), c.to);
      // A current filter and recent list to be overwritten or kept.
      applyAndStore(u"b");
      // The item is shown again before each restore, so finding it hidden afterwards proves that
      // this restore reached it and not an earlier one.
      view->Items(2)->SetVisible(true);
      view->refused.clear();
      bool raised = false;
      // The exception is caught here so that the state left behind by a failed restore can be
      // checked as well.
      try {
        restoreIni(damaged);
      } catch (const rtl::Exception&) {
        raised = true;
      }
      const std::string label = std::string(c.name) + (accept ? " (accepted)" : " (passed on)");
      if (*c.refused) { EXPECT_EQ(view->refused, std::vector<std::string>{c.refused}) << label; }
      // Unreadable streams show only once the items exist: they pass on after the rest.
      EXPECT_EQ(raised, !accept || !*c.refused) << label;
      // Both flags must be down again even when the restore ended in an exception, or the view
      // would stay stuck in the middle of a restore.
      EXPECT_FALSE(view->IsRestoring()) << label;
      EXPECT_FALSE(view->IsAssigningItems()) << label;
      // A refused value never stops the rest: the item is hidden either way.
      EXPECT_FALSE(view->Items(2)->Visible()) << label;
      EXPECT_EQ(rtl::StringToUtf8(caption()), rtl::StringToUtf8(bCaption)) << label;
      EXPECT_EQ(mru()->Count(), recentCount) << label;
    }
  }
}

TEST_F(LayoutFilter, OutOfRangeIndexesAreIgnoredAndTheOthersApply) {
  const std::string itemClass = rtl::StringToUtf8(view->Items(0)->ClassName());
  grid::TcxCustomGridTableItem* name = view->Items(0);
  grid::TcxCustomGridTableItem* qty = view->Items(1);
  grid::TcxCustomGridTableItem* city = view->Items(2);
  auto section = [&](const char* AItem, const std::string& ABody) {
    return "[Orders/" + std::string(AItem) + ": " + itemClass + "]\n=\n" + ABody;
  };
  struct Case {
    const char* name;
    std::string nameIndex, qtyIndex, cityIndex;
    std::vector<grid::TcxCustomGridTableItem*> order;
  };
  // The expected orders match moves made from the lowest index up. In the last case City goes to
  // 0, giving City, Name, Qty, and then Qty to 1, giving City, Qty, Name. Moves made in file order
  // would end with City, Name, Qty instead.
  const Case cases[] = {
      {"2, 0, 1", "2", "0", "1", {qty, city, name}},
      {"huge index ignored", "2147483647", "0", "1", {qty, city, name}},
      {"negative index ignored", "-5", "2", "0", {city, name, qty}},
      {"index = item count ignored", "3", "1", "0", {city, qty, name}},
  };
  for (const Case& c : cases) {
    // Puts the items back to Name, Qty, City, since every expected order is reckoned from there.
    // Filling the positions from the left leaves those already placed untouched.
    for (int i = 0; i < 3; ++i) {
      grid::TcxCustomGridTableItem* item = std::vector{name, qty, city}[static_cast<size_t>(i)];
      view->ChangeItemIndex(item, i);
    }
    const std::string ini = "[Orders: " + rtl::StringToUtf8(view->ClassName()) + "]\n=\nVersion=1\n" +
                            section("Name", "Index=" + c.nameIndex + "\n") +
                            section("Qty", "Index=" + c.qtyIndex + "\n") +
                            section("City", "Index=" + c.cityIndex + "\n");
    restoreIni(ini, {});
    // The sections must find the existing items by name; a fourth item or a lost one would make
    // the order check meaningless.
    ASSERT_EQ(view->ItemCount(), 3) << c.name;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(view->Items(i), c.order[static_cast<size_t>(i)]) << c.name << " " << i;
  }
}

// Static, so that the lambdas of the repository link can reach the values without capturing
// anything. They point at locals of the test below and are valid just while it runs.
struct SharedDefaults {
  static inline AngleProperties* properties = nullptr;
  static inline rtl::TComponent* item = nullptr;
};

// An item without an editor of its own uses the shared one from the repository. Restoring a
// different alignment must not write into that shared object, so the item first gets its own.
TEST_F(LayoutFilter, ARestoredAlignmentGivesTheItemItsOwnEditorAndSparesTheSharedOne) {
  rtl::TComponent defaultItem(nullptr);
  AngleProperties shared(nullptr);
  SharedDefaults::properties = &shared;
  SharedDefaults::item = &defaultItem;
  grid::TcxGridEditRepositoryLink link;
  link.RepositoryItemProperties = [](rtl::TComponent* AItem) -> editors::TcxCustomEditProperties* {
    return AItem == SharedDefaults::item ? SharedDefaults::properties : nullptr;
  };
  link.DefaultRepositoryItem = [](data::TcxValueTypeClass) -> rtl::TComponent* { return SharedDefaults::item; };
  grid::cxGridSetEditRepositoryLink(link);
  // The items have to be told about the new link; after that GetProperties resolves to the shared
  // editor.
  for (int i = 0; i < 3; ++i) view->Items(i)->RepositoryItemChanged();
  ASSERT_EQ(view->Items(0)->GetProperties(), &shared);
  const std::string stored = storeIni({});
  EXPECT_NE(stored.find("AlignmentHorz=0"), std::string::npos) << stored;
  const std::string itemClass = rtl::StringToUtf8(view->Items(0)->ClassName());
  struct Case {
    const char* value;
    ui::TAlignment expected;
    bool own;
  };
  // Alignments run from 0 to 2. Values 1 and 2 differ from the shared left alignment and call for
  // an own editor; 0 equals it, and 3 and -1 are out of range, so those three leave the item on
  // the shared one.
  for (const Case c : {Case{"1", ui::TAlignment::taRightJustify, true}, Case{"2", ui::TAlignment::taCenter, true},
                       Case{"0", ui::TAlignment::taLeftJustify, false}, Case{"3", ui::TAlignment::taLeftJustify, false},
                       Case{"-1", ui::TAlignment::taLeftJustify, false}}) {
    restoreIni("[Orders: " + rtl::StringToUtf8(view->ClassName()) + "]\n=\nVersion=1\n[Orders/Qty: " + itemClass +
                   "]\n=\nAlignmentHorz=" + c.value + "\n",
               {});
    grid::TcxCustomGridTableItem* qty = view->Items(1);
    EXPECT_EQ(qty->GetProperties()->Alignment()->Horz(), c.expected) << c.value;
    // Properties is the item's own editor, null while it borrows one, whereas GetProperties gives
    // the editor in effect either way.
    EXPECT_EQ(qty->Properties() != nullptr, c.own) << c.value;
    if (c.own) { EXPECT_NE(dynamic_cast<AngleProperties*>(qty->Properties()), nullptr) << c.value; }
    EXPECT_EQ(shared.Alignment()->Horz(), ui::TAlignment::taLeftJustify) << c.value;
    EXPECT_EQ(view->Items(0)->GetProperties(), &shared) << c.value;
    // Back to the shared editor for the next case.
    qty->SetPropertiesClass(&MakeAngleProperties);
    qty->SetPropertiesClass(nullptr);
  }
  // The link and the items must let go of the shared editor before it goes out of scope at the end
  // of this test. The reset in TearDown would come too late for that.
  grid::cxGridSetEditRepositoryLink(grid::cxGridDefaultEditRepositoryLink());
  for (int i = 0; i < 3; ++i) view->Items(i)->RepositoryItemChanged();
}

}  // namespace
}  // namespace grid_test
