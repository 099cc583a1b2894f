// A controller fed by the program's own record source (provider mode), and
// an unbound one beside it: what the list shows after records are changed,
// inserted and deleted by code.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "platform/rtl/except.h"
#include "tests/data/data_controller_support.h"

namespace data_test {
namespace {

using namespace data;

enum ProviderItem { kProviderCity = 0, kProviderName = 1 };

struct ProviderRow {
  Variant city;
  Variant name;
};

// Rows the program owns; handles are the rows' addresses. Every change of
// the set of rows is reported to the controller, as a program does.
class ProviderRowSource : public TcxCustomDataSource {
 public:
  std::vector<std::unique_ptr<ProviderRow>> rows;
  int reads = 0;           // times the controller read the rows
  int refusedDelete = -1;  // the deletion (0 the first) the source refuses, -1 none
  int deletes = 0;

  void LoadRecordHandles() override {
    ++reads;
    for (auto& row : rows) AddRecordHandle(row.get());
  }
  Variant GetValue(TcxDataRecordHandle AHandle, TcxDataItemHandle AItem) override {
    const ProviderRow& row = *static_cast<ProviderRow*>(AHandle);
    return itemOf(AItem) == kProviderCity ? row.city : row.name;
  }
  void SetValue(TcxDataRecordHandle AHandle, TcxDataItemHandle AItem, const Variant& AValue) override {
    ProviderRow& row = *static_cast<ProviderRow*>(AHandle);
    (itemOf(AItem) == kProviderCity ? row.city : row.name) = AValue;
  }
  bool IsInsertSupported() override { return true; }
  TcxDataRecordHandle InsertRecord(TcxDataRecordHandle ABefore) override {
    auto row = std::make_unique<ProviderRow>(ProviderRow{rtl::Null(), rtl::Null()});
    ProviderRow* handle = row.get();
    rows.insert(rows.begin() + indexOf(ABefore), std::move(row));
    changed();
    return handle;
  }
  void DeleteRecord(TcxDataRecordHandle AHandle) override {
    if (deletes++ == refusedDelete) throw rtl::Exception(u"refused");
    rows.erase(rows.begin() + indexOf(AHandle));  // the row is freed here
    changed();
  }

 private:
  static int itemOf(TcxDataItemHandle AItem) { return static_cast<int>(reinterpret_cast<std::intptr_t>(AItem)); }
  std::ptrdiff_t indexOf(TcxDataRecordHandle AHandle) const {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].get() == AHandle) return static_cast<std::ptrdiff_t>(i);
    ADD_FAILURE() << "no such row";
    return 0;
  }
  void changed() { GetDataController()->DataChanged(dcTotal, -1, -1); }
};

// Five records, in the storage (or the source) in this order:
//   0 Porto a, 1 Lisboa b, 2 Porto c, 3 Braga d, 4 Lisboa e.
struct Cities {
  ProviderRowSource source;
  TestController c{nullptr};
  explicit Cities(bool AProviderMode) {
    static const char16_t* const cities[] = {u"Porto", u"Lisboa", u"Porto", u"Braga", u"Lisboa"};
    static const char16_t* const names[] = {u"a", u"b", u"c", u"d", u"e"};
    c.addItem(TcxStringValueType::Instance());
    c.addItem(TcxStringValueType::Instance());
    if (AProviderMode) {
      for (int r = 0; r < 5; ++r)
        source.rows.push_back(
            std::make_unique<ProviderRow>(ProviderRow{Variant(String(cities[r])), Variant(String(names[r]))}));
      c.SetCustomDataSource(&source);
    } else {
      c.SetRecordCount(5);
      for (int r = 0; r < 5; ++r) {
        c.SetValue(r, kProviderCity, Variant(String(cities[r])));
        c.SetValue(r, kProviderName, Variant(String(names[r])));
      }
    }
  }
  ~Cities() { c.SetCustomDataSource(nullptr); }
  // Each row as shown: a group row as its expand sign ("-" expanded) and
  // value, a record as its name.
  std::vector<std::string> shown() {
    std::vector<std::string> rows;
    for (int r = 0; r < c.GetRowCount(); ++r) {
      const TcxRowInfo info = c.GetRowInfo(r);
      if (info.Level < c.GetGroupingItemCount())
        rows.push_back((info.Expanded ? "-" : "+") + show(c.GetGroupRowValue(info)));
      else
        rows.push_back(show(c.GetValue(info.RecordIndex, kProviderName)));
    }
    return rows;
  }
};

// Each time the source says its records changed they are read again, also
// several times in one batch: none of the rows it no longer holds is read.
TEST(ProviderMode, EveryChangeOfTheSourcesRecordsInABatchIsRead) {
  struct Case {
    const char* name;
    std::function<void(Cities&)> change;
    std::vector<std::string> shown;
  };
  const auto add = [](Cities& f, const char16_t* AName) {
    f.source.rows.push_back(
        std::make_unique<ProviderRow>(ProviderRow{Variant(String(u"Faro")), Variant(String(AName))}));
    f.c.DataChanged(dcTotal, -1, -1);
  };
  const Case cases[] = {
      {"two rows added by the program in one batch",
       [&](Cities& f) {
         f.c.BeginUpdate();
         add(f, u"f");
         add(f, u"g");
         f.c.EndUpdate();
       },
       {"a", "b", "c", "d", "e", "f", "g"}},
      {"two records deleted", [](Cities& f) { f.c.DeleteRecords({1, 3}); }, {"a", "c", "e"}},
      {"a selection of three records deleted",
       [](Cities& f) {
         f.c.SetMultiSelect(true);
         f.c.ClearSelection();
         for (int row : {0, 2, 4}) f.c.ChangeRowSelection(row, true);
         f.c.DeleteSelection();
       },
       {"b", "d"}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Cities f(true);
    tc.change(f);
    EXPECT_EQ(f.c.GetRecordCount(), static_cast<int>(f.source.rows.size()));
    // Rows read from records the source has freed would read freed memory.
    if (f.c.GetRecordCount() == static_cast<int>(f.source.rows.size())) EXPECT_EQ(f.shown(), tc.shown);
  }
}

// A selection deleted from a source that reports each deletion as a change
// of all its records: the source is read once, after the last deletion,
// unless a handler is told of each deletion (it then finds the records read
// again each time). A deletion the source refuses leaves the list showing
// the rows the source holds.
TEST(ProviderMode, ASelectionDeletedReadsTheSourceOnce) {
  struct Case {
    const char* name;
    bool handler;       // OnAfterDelete reads every record's name
    int refusedDelete;  // -1 none
    int reads;
    std::vector<std::string> shown;
    std::string heard;  // the record counts the handler found
  };
  const Case cases[] = {
      {"no handler", false, -1, 1, {"b", "d"}, ""},
      {"a handler told of each deletion", true, -1, 3, {"b", "d"}, "4 3 2 "},
      {"the second deletion refused", false, 1, 1, {"a", "b", "c", "d"}, ""},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Cities f(true);
    std::string heard;
    if (tc.handler)
      f.c.FOnAfterDelete = TNotifyEvent::fromClosure(&f.c, [&f, &heard](TObject*) {
        for (int r = 0; r < f.c.GetRecordCount(); ++r) show(f.c.GetValue(r, kProviderName));
        heard += std::to_string(f.c.GetRecordCount()) + " ";
      });
    f.c.SetMultiSelect(true);
    f.c.ChangeFocusedRowIndex(1);
    f.c.ClearSelection();
    for (int row : {0, 2, 4}) f.c.ChangeRowSelection(row, true);
    f.source.reads = 0;
    f.source.refusedDelete = tc.refusedDelete;
    bool refused = false;
    try {
      f.c.DeleteSelection();
    } catch (const rtl::Exception&) {
      refused = true;
    }
    EXPECT_EQ(refused, tc.refusedDelete >= 0);
    EXPECT_EQ(f.source.reads, tc.reads);
    EXPECT_EQ(heard, tc.heard);
    ASSERT_EQ(f.c.GetRecordCount(), static_cast<int>(f.source.rows.size()));
    EXPECT_EQ(f.shown(), tc.shown);
    const int focused = f.c.GetFocusedRecordIndex();
    EXPECT_EQ(focused >= 0 ? show(f.c.GetValue(focused, kProviderName)) : "none", "b");
  }
}

// Lisboa alone expanded; each change leaves every group that stays as it was.
TEST(ProviderMode, ChangedRecordsLeaveEachGroupsExpansion) {
  struct Case {
    const char* name;
    std::function<void(TestController&)> change;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"the first record of the expanded group moved to a collapsed one",
       [](TestController& c) { c.SetValue(1, kProviderCity, Variant(String(u"Braga"))); },
       {"+Braga", "-Lisboa", "e", "+Porto"}},
      {"a record inserted before the others", [](TestController& c) { c.InsertRecord(0); },
       {"+null", "+Braga", "-Lisboa", "b", "e", "+Porto"}},
      {"a record of an earlier group deleted", [](TestController& c) { c.DeleteRecord(0); },
       {"+Braga", "-Lisboa", "b", "e", "+Porto"}},
      {"records of two groups deleted", [](TestController& c) { c.DeleteRecords({0, 3}); },
       {"-Lisboa", "b", "e", "+Porto"}},
      {"a selection deleted",
       [](TestController& c) {
         c.SetMultiSelect(true);
         c.ClearSelection();
         c.ChangeRowSelection(2, true);  // b
         c.ChangeRowSelection(0, true);  // the Braga group
         c.DeleteSelection();
       },
       {"-Lisboa", "e", "+Porto"}},
      {"a value and a deletion in one batch",
       [](TestController& c) {
         c.BeginUpdate();
         c.SetValue(4, kProviderName, Variant(String(u"E")));
         c.DeleteRecord(0);
         c.EndUpdate();
       },
       {"+Braga", "-Lisboa", "b", "E", "+Porto"}},
  };
  for (const bool providerMode : {false, true}) {
    SCOPED_TRACE(providerMode ? "the program's own source" : "unbound");
    for (const Case& tc : cases) {
      SCOPED_TRACE(tc.name);
      Cities f(providerMode);
      ASSERT_EQ(f.c.IsProviderMode(), providerMode);
      f.c.ChangeGroupIndex(kProviderCity, 0);
      f.c.FullCollapse();
      f.c.ChangeExpanding(1, true, false);
      ASSERT_EQ(f.shown(), (std::vector<std::string>{"+Braga", "-Lisboa", "b", "e", "+Porto"}));
      tc.change(f.c);
      EXPECT_EQ(f.shown(), tc.shown);
    }
  }
}

// A record being edited while records before it are inserted or deleted by
// code: the post writes, and the cancel restores, that record alone.
TEST(ProviderMode, RecordsMovedByCodeLeaveTheEditOnItsRecord) {
  struct Case {
    const char* name;
    std::function<void(TestController&)> change;
    std::vector<std::string> posted;     // names after the post
    std::vector<std::string> cancelled;  // names after the cancel
  };
  const Case cases[] = {
      {"a record deleted before it", [](TestController& c) { c.DeleteRecord(0); },
       {"b", "x", "d", "e"}, {"b", "c", "d", "e"}},
      {"records deleted around it", [](TestController& c) { c.DeleteRecords({0, 4}); },
       {"b", "x", "d"}, {"b", "c", "d"}},
      {"a record inserted before it", [](TestController& c) { c.InsertRecord(1); },
       {"a", "null", "b", "x", "d", "e"}, {"a", "null", "b", "c", "d", "e"}},
  };
  for (const bool post : {true, false}) {
    SCOPED_TRACE(post ? "posted" : "cancelled");
    for (const Case& tc : cases) {
      SCOPED_TRACE(tc.name);
      Cities f(false);
      f.c.ChangeFocusedRecordIndex(2);
      f.c.Edit();
      f.c.SetEditValue(kProviderName, Variant(String(u"x")), evsValue);
      tc.change(f.c);
      if (post)
        f.c.Post();
      else
        f.c.Cancel();
      std::vector<std::string> names;
      for (int r = 0; r < f.c.GetRecordCount(); ++r) names.push_back(show(f.c.GetValue(r, kProviderName)));
      EXPECT_EQ(names, post ? tc.posted : tc.cancelled);
    }
  }
}

// Deleting the focused row of a grouped list focuses the row next to it that
// stays, below it or else above it: not a row that goes with it.
TEST(ProviderMode, DeletingTheFocusedRowFocusesANeighbourThatStays) {
  struct Case {
    const char* name;
    int focusedRow;  // rows: 0 Braga, 1 d, 2 Lisboa, 3 b, 4 e, 5 Porto, 6 a, 7 c
    std::vector<std::string> shown;
    const char* focused;  // the focused record afterwards
  };
  const Case cases[] = {
      {"the last record", 7, {"-Braga", "d", "-Lisboa", "b", "e", "-Porto", "a"}, "a"},
      {"the only record of its group", 1, {"-Lisboa", "b", "e", "-Porto", "a", "c"}, "b"},
      {"the last group", 5, {"-Braga", "d", "-Lisboa", "b", "e"}, "e"},
      {"the first group", 0, {"-Lisboa", "b", "e", "-Porto", "a", "c"}, "b"},
  };
  for (const bool providerMode : {false, true}) {
    SCOPED_TRACE(providerMode ? "the program's own source" : "unbound");
    for (const Case& tc : cases) {
      SCOPED_TRACE(tc.name);
      Cities f(providerMode);
      f.c.ChangeGroupIndex(kProviderCity, 0);
      f.c.FullExpand();
      f.c.ChangeFocusedRowIndex(tc.focusedRow);
      f.c.DeleteFocused();
      EXPECT_EQ(f.shown(), tc.shown);
      const int focused = f.c.GetFocusedRecordIndex();
      EXPECT_EQ(focused >= 0 ? show(f.c.GetValue(focused, kProviderName)) : "none", tc.focused);
    }
  }
}

}  // namespace
}  // namespace data_test
