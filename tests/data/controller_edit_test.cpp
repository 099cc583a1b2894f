// Editing, deleting, navigation, the bookmark and the selection API of the
// controller, seen from the view: focus, records, values and notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataSelection.h"
#include "tests/data/data_controller_support.h"

namespace data_test {
namespace {

using namespace data;

// Records 0..n-1 with item 0 = 100 + record and item 1 = record % 3.
struct EditRows {
  // Built without an owner; the fixture holds the controller by value and ends its life.
  TestController c{nullptr};
  std::vector<std::string> events;
  // Item 0 is different in every record, so its value still identifies a record after deletions
  // have shifted the indexes. Item 1 repeats 0, 1, 2 and serves as the group value.
  explicit EditRows(int count = 10) {
    c.addItem(TcxIntegerValueType::Instance());
    c.addItem(TcxIntegerValueType::Instance());
    c.BeginUpdate();
    c.SetRecordCount(count);
    for (int r = 0; r < count; ++r) {
      c.SetValue(r, 0, Variant(100 + r));
      c.SetValue(r, 1, Variant(r % 3));
    }
    c.EndUpdate();
  }
  // Call this after the setup steps whose events should stay out of the log. Handlers set later on
  // the same events replace these, as the refusing posts below do. The names are string literals,
  // so capturing the pointer is enough.
  void logEvents() {
    auto log = [this](const char* name) {
      return rtl::TNotifyEvent::fromClosure(this, [this, name](rtl::TObject*) { events.push_back(name); });
    };
    c.FOnBeforePost = log("beforePost");
    c.FOnAfterPost = log("afterPost");
    c.FOnBeforeImmediatePost = log("beforeImmediatePost");
    c.FOnBeforeCancel = log("beforeCancel");
    c.FOnAfterCancel = log("afterCancel");
  }
  // Takes a record index, not a row index; the two differ once the controller is sorted or
  // grouped.
  int value(int record) { return c.GetValue(record, 0).AsInteger(); }
  std::vector<int> values() {
    std::vector<int> result;
    for (int r = 0; r < c.GetRecordCount(); ++r) result.push_back(value(r));
    return result;
  }
  // Keeps the order in which the controller lists its selected rows, so the tests check that order
  // too.
  std::vector<int> selectedRows() {
    std::vector<int> rows;
    for (int i = 0; i < c.GetSelectedCount(); ++i) rows.push_back(c.GetSelectedRowIndex(i));
    return rows;
  }
};

// --- edit state and operations ---------------------------------------------------------------------------
TEST(ControllerEdit, EditStateFollowsTheProvider) {
  EditRows f;
  EXPECT_TRUE(f.c.GetEditState().empty());
  EXPECT_FALSE(f.c.IsEditing());
  // The provider of the fixture allows all five operations, so the set is compared as a whole and
  // a missing or extra one fails.
  const TcxDataControllerEditOperations all{dceoAppend, dceoDelete, dceoEdit, dceoInsert, dceoShowEdit};
  EXPECT_EQ(f.c.GetEditOperations(), all) << "a provider that can do everything and is not a dataset";

  f.c.ChangeFocusedRowIndex(3);
  f.c.Edit();
  EXPECT_EQ(f.c.GetEditState(), TcxDataControllerEditState{dceEdit});
  EXPECT_TRUE(f.c.IsEditing());
  EXPECT_EQ(f.c.GetEditingRecordIndex(), 3);
  ASSERT_TRUE(f.c.SetEditValue(0, Variant(7), evsValue));
  // Edit alone gives dceEdit. Setting a value adds dceChanging and dceModified to it, and Cancel
  // has to clear all three.
  EXPECT_EQ(f.c.GetEditState(), (TcxDataControllerEditState{dceEdit, dceChanging, dceModified}));
  f.c.Cancel();
  EXPECT_TRUE(f.c.GetEditState().empty());
  EXPECT_EQ(f.value(3), 103) << "cancel restores the saved copy";

  // The insert adds a record and the cancel takes it away again, so the count returns to 10.
  f.c.Insert();
  EXPECT_TRUE(f.c.GetEditState().contains(dceInsert));
  f.c.Cancel();
  EXPECT_EQ(f.c.GetRecordCount(), 10);
}

TEST(ControllerEdit, EditingRecordIsTheFocusedOneUntilEditingStarts) {
  EditRows f;
  // With no focus there is no record to edit, and the controller says so with a constant instead
  // of a row or record number.
  f.c.ChangeFocusedRowIndex(-1);
  EXPECT_EQ(f.c.GetEditingRecordIndex(), cxNullEditingRecordIndex);
  EXPECT_FALSE(f.c.CanInitEditing(0)) << "nothing focused, nothing to edit";
  f.c.ChangeFocusedRowIndex(4);
  EXPECT_EQ(f.c.GetEditingRecordIndex(), 4);
  // Reading works without calling Edit: the value comes from the focused record 4, which holds
  // 104. Item 5 does not exist, since the fixture adds two items, and asking for it raises.
  EXPECT_EQ(f.c.GetEditValue(0, evsValue).AsInteger(), 104);
  EXPECT_THROW(f.c.GetEditValue(5, evsValue), rtl::Exception);
}

TEST(ControllerEdit, ImmediatePostPostsRightAfterTheValueAndSaysSoFirst) {
  EditRows f;
  f.logEvents();
  f.c.SetOptions(f.c.Options() + dcoImmediatePost);
  f.c.ChangeFocusedRowIndex(2);
  // Edit was not called, so setting the value starts the edit itself. With the option on, the same
  // call also posts it, which is why the events are complete and editing is over right after this
  // line.
  ASSERT_TRUE(f.c.SetEditValue(0, Variant(42), evsValue));
  EXPECT_EQ(f.events, (std::vector<std::string>{"beforeImmediatePost", "beforePost", "afterPost"}));
  EXPECT_FALSE(f.c.IsEditing());
  EXPECT_EQ(f.value(2), 42);
}

TEST(ControllerEdit, PostForgetsTheInsertedRecordAlsoWhenThePostFails) {
  EditRows f;
  f.c.ChangeFocusedRowIndex(1);
  f.c.Insert();
  f.c.SetEditValue(0, Variant(5), evsValue);
  // A marker other than -1, so the check below can tell that Post reset it although the handler
  // threw before anything was posted.
  f.c.Provider()->SetInsertedRecordIndex(7);
  f.c.FOnBeforePost = rtl::TNotifyEvent::fromClosure(&f, [](rtl::TObject*) { throw std::runtime_error("refused"); });
  EXPECT_THROW(f.c.Post(), std::runtime_error);
  EXPECT_EQ(f.c.Provider()->InsertedRecordIndex(), -1);
  // With the refusing handler gone the edit that survived the failure can be posted normally.
  f.c.FOnBeforePost = nullptr;
  f.c.Post();
  EXPECT_FALSE(f.c.IsEditing());
}

TEST(ControllerEdit, PostingARecordThatLeavesTheFilterFocusesTheFirstRow) {
  EditRows f;
  // The value 0 is below the limit of 100, so the filter starts with nine of the ten records and a
  // later count of eight comes from the edit alone.
  f.c.SetValue(9, 0, Variant(0));  // filtered out from the start
  f.c.SetOnFilterRecord(TcxDataFilterRecordEvent::fromClosure(&f, [&f](TcxCustomDataController*, int r, bool& accept) {
    accept = f.c.GetValue(r, 0).AsInteger() >= 100;
  }));
  ASSERT_EQ(f.c.DataControllerInfo()->GetFilteredRecordCount(), 9);
  f.c.ChangeFocusedRowIndex(4);
  ASSERT_EQ(f.c.GetFocusedRecordIndex(), 4);
  // Edited out of the filter: the pass after the post drops the focused
  // record, and the post has that pass re-check the focus.
  f.c.Edit();
  // 7 is below 100 too. The post stores it and record 4 then fails the filter; the focus goes to
  // row 0 and not to a neighbour.
  ASSERT_TRUE(f.c.SetEditValue(0, Variant(7), evsValue));
  f.c.Post();
  EXPECT_EQ(f.value(4), 7);
  EXPECT_EQ(f.c.DataControllerInfo()->GetFilteredRecordCount(), 8);
  EXPECT_EQ(f.c.GetFocusedRowIndex(), 0);
  EXPECT_EQ(f.c.GetFocusedRecordIndex(), 0);
  // The handler refers to f, so it is taken off before f goes out of scope.
  f.c.SetOnFilterRecord(TcxDataFilterRecordEvent());
}

TEST(ControllerEdit, CancellingAnInsertKeepsTheFocusAtItsRowOrTheLastRow) {
  // Insert at row 2 or 0 comes back to that row on cancel. Append from row 9 puts the new record
  // at row 10, which the cancel removes, so the focus ends on 9, the last row.
  const struct {
    int focusedRow;
    bool append;
    int rowAfter;
  } cases[] = {{2, false, 2}, {9, true, 9}, {0, false, 0}};
  for (const auto& tc : cases) {
    EditRows f;
    f.c.ChangeFocusedRowIndex(tc.focusedRow);
    if (tc.append)
      f.c.Append();
    else
      f.c.Insert();
    ASSERT_EQ(f.c.GetRecordCount(), 11);
    f.c.Cancel();
    EXPECT_EQ(f.c.GetRecordCount(), 10);
    EXPECT_EQ(f.c.GetFocusedRowIndex(), tc.rowAfter) << "from row " << tc.focusedRow;
  }
}

TEST(ControllerEdit, NewItemRowShowsBlanksUntilEditingStarts) {
  EditRows f;
  f.c.SetUseNewItemRowForEditing(true);
  f.c.SetNewItemRowFocused(true);
  // Focusing the new item row without the insert option starts no edit, so there is no record
  // behind it and the value reads as null.
  EXPECT_TRUE(rtl::VarIsNull(f.c.GetEditValue(0, evsValue)));
  EXPECT_TRUE(f.c.IsNewItemRecordIndex(f.c.GetNewItemRecordIndex()));
  EXPECT_FALSE(f.c.IsNewItemRecordIndex(0));
}

TEST(ControllerEdit, FocusingTheNewItemRowStartsAnInsertOnlyWithTheOption) {
  // The same steps run with and without the option; without it, focusing the row must neither
  // start an insert nor raise an event.
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option);
    EditRows f;
    f.logEvents();
    // Added to the events of logEvents, which does not cover inserting. The log is compared before
    // the post, so it holds nothing but this entry.
    f.c.FOnBeforeInsert = rtl::TNotifyEvent::fromClosure(&f, [&f](rtl::TObject*) { f.events.push_back("beforeInsert"); });
    if (option) f.c.SetOptions(f.c.Options() + dcoInsertOnNewItemRowFocusing);
    f.c.SetUseNewItemRowForEditing(true);
    f.c.SetNewItemRowFocused(true);
    EXPECT_EQ(f.c.GetEditState().contains(dceInsert), option);
    EXPECT_EQ(f.events, option ? std::vector<std::string>{"beforeInsert"} : std::vector<std::string>{});
    if (!option) continue;
    ASSERT_TRUE(f.c.SetEditValue(0, Variant(77), evsValue));
    f.c.Post();
    EXPECT_FALSE(f.c.IsEditing());
    // The typed record joins the ten others at the end, so it is found at index 10.
    EXPECT_EQ(f.c.GetRecordCount(), 11);
    EXPECT_EQ(f.value(10), 77);
  }
}

// --- leaving an edited record -------------------------------------------------------------------------------
// The record edited at row 2 is posted by whatever moves the focus off it;
// a post that fails keeps both the focus and the edit.
struct LeaveEditedCase {
  const char* name;
  std::function<void(TcxCustomDataController&)> move;
  // Makes the before-post handler log its event and then throw.
  bool refusePost;
  // With a refused post this is row 2, where the edit began.
  int rowAfter;
  std::vector<std::string> events;
};

void PrintTo(const LeaveEditedCase& tc, std::ostream* os) { *os << tc.name; }

// Two cases move without posting: focusing the same row, which leaves the edit running, and row
// 10, one past the last. That one raises before the post is tried, so its event list is empty; the
// throw is caught inside the move so the checks still run.
const LeaveEditedCase kLeaveEdited[] = {
    {"another row", [](auto& c) { c.ChangeFocusedRowIndex(5); }, false, 5, {"beforePost", "afterPost"}},
    {"no row", [](auto& c) { c.ChangeFocusedRowIndex(-1); }, false, -1, {"beforePost", "afterPost"}},
    {"next row", [](auto& c) { c.GotoNext(); }, false, 3, {"beforePost", "afterPost"}},
    {"first row", [](auto& c) { c.GotoFirst(); }, false, 0, {"beforePost", "afterPost"}},
    {"the same row", [](auto& c) { c.ChangeFocusedRowIndex(2); }, false, 2, {}},
    {"another row refused", [](auto& c) { c.ChangeFocusedRowIndex(5); }, true, 2, {"beforePost"}},
    {"no row refused", [](auto& c) { c.ChangeFocusedRowIndex(-1); }, true, 2, {"beforePost"}},
    {"next row refused", [](auto& c) { c.GotoNext(); }, true, 2, {"beforePost"}},
    {"a row that is not there",
     [](auto& c) { EXPECT_THROW(c.ChangeFocusedRowIndex(10), EcxInvalidDataControllerOperation); }, false, 2, {}},
};

class LeaveEdited : public ::testing::TestWithParam<LeaveEditedCase> {};

TEST_P(LeaveEdited, PostsOrKeepsFocusAndEdit) {
  const LeaveEditedCase& tc = GetParam();
  EditRows f;
  f.c.ChangeFocusedRowIndex(2);
  f.c.Edit();
  ASSERT_TRUE(f.c.SetEditValue(0, Variant(42), evsValue));
  // Hooked up after the value is set, so the log holds just what the move causes.
  f.logEvents();
  if (tc.refusePost) {
    f.c.FOnBeforePost = rtl::TNotifyEvent::fromClosure(&f, [&f](rtl::TObject*) {
      f.events.push_back("beforePost");
      throw std::runtime_error("refused");
    });
    EXPECT_THROW(tc.move(f.c), std::runtime_error);
  } else {
    tc.move(f.c);
  }
  EXPECT_EQ(f.events, tc.events);
  EXPECT_EQ(f.c.GetFocusedRowIndex(), tc.rowAfter);
  // Works out from the case whether the edit is over: "another row" has events and no refusal, so
  // it was posted; "the same row" has no events, so the record is still being edited.
  const bool posted = !tc.events.empty() && !tc.refusePost;
  EXPECT_EQ(f.c.IsEditing(), !posted);
  if (!posted) {
    EXPECT_EQ(f.c.GetEditingRecordIndex(), 2);
    EXPECT_TRUE(f.c.GetEditState().contains(dceModified)) << "the edit is kept";
    EXPECT_EQ(f.c.GetEditValue(0, evsValue).AsInteger(), 42);
  }
  // Either way the typed value ends up stored once the post is let through.
  f.c.FOnBeforePost = nullptr;
  // For the cases already posted this second Post has nothing left to store, and for the others it
  // stores the kept 42. Both end with the same value in record 2.
  f.c.Post();
  EXPECT_EQ(f.value(2), 42);
  EXPECT_EQ(f.c.GetRecordCount(), 10);
}

// Test names may hold only letters, digits and underscores, so the spaces of the case names are
// replaced.
INSTANTIATE_TEST_SUITE_P(ControllerEdit, LeaveEdited, ::testing::ValuesIn(kLeaveEdited), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
});

// An untouched new record goes away when the focus leaves it, once, and the
// focus lands where it was sent.
TEST(ControllerEdit, LeavingAnUntouchedNewRecordDropsItOnce) {
  // The target counts rows while the new record is still there. In the last case there are 11 rows
  // and 10 is valid, but dropping the record leaves rows 0 to 9 and the focus is put on 9.
  const struct {
    const char* name;
    bool append;
    int target;
    int rowAfter;
  } cases[] = {{"inserted in the middle", false, 0, 0},
               {"appended at the end", true, 0, 0},
               {"appended, focus to the row before", true, 9, 9},
               // The row the focus was sent to went with the record: the
               // last row takes it.
               {"inserted, focus to the last row", false, 10, 9}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    EditRows f;
    f.c.ChangeFocusedRowIndex(tc.append ? 9 : 4);
    if (tc.append)
      f.c.Append();
    else
      f.c.Insert();
    ASSERT_EQ(f.c.GetRecordCount(), 11);
    f.logEvents();
    f.c.ChangeFocusedRowIndex(tc.target);
    // A single pair of events shows that the record was cancelled once, even though both the focus
    // change and the removal touch the focus.
    EXPECT_EQ(f.events, (std::vector<std::string>{"beforeCancel", "afterCancel"}));
    EXPECT_FALSE(f.c.IsEditing());
    EXPECT_EQ(f.c.GetRecordCount(), 10);
    EXPECT_EQ(f.c.GetFocusedRowIndex(), tc.rowAfter);
    // The whole list is compared, so dropping a neighbour instead of the new record would show up
    // even though the count is right.
    EXPECT_EQ(f.values(), (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
  }
}

// The new item row counts as leaving the record: the typed 9 is posted to record 3 before the
// focus settles there.
TEST(ControllerEdit, FocusingTheNewItemRowPostsTheEditedRecord) {
  EditRows f;
  f.c.SetUseNewItemRowForEditing(true);
  f.c.ChangeFocusedRowIndex(3);
  f.c.Edit();
  ASSERT_TRUE(f.c.SetEditValue(0, Variant(9), evsValue));
  f.c.SetNewItemRowFocused(true);
  EXPECT_TRUE(f.c.NewItemRowFocused());
  EXPECT_FALSE(f.c.IsEditing());
  EXPECT_EQ(f.value(3), 9);
}

// --- navigation ----------------------------------------------------------------------------------------------
struct EditNavigationCase {
  const char* name;
  // With 0 rows the focused row is given as -1, since no row exists to focus.
  int rows;
  int focusedRow;
  std::function<void(TcxCustomDataController&)> act;
  int expectedRow;
  // Both are true when there is one row or none; otherwise bof goes with row 0 and eof with the
  // last row.
  bool bof, eof;
};

// Moves are clamped to the rows: from row 2, -5 would give -3 and stops at 0, and +50 would give
// 52 and stops at 9. Scroll leaves the focused row where it was.
const EditNavigationCase kEditNavigation[] = {
    {"first", 10, 5, [](auto& c) { c.GotoFirst(); }, 0, true, false},
    {"last", 10, 5, [](auto& c) { c.GotoLast(); }, 9, false, true},
    {"next", 10, 5, [](auto& c) { c.GotoNext(); }, 6, false, false},
    {"next on the last row stays", 10, 9, [](auto& c) { c.GotoNext(); }, 9, false, true},
    {"prev", 10, 5, [](auto& c) { c.GotoPrev(); }, 4, false, false},
    {"prev on row 0 stays", 10, 0, [](auto& c) { c.GotoPrev(); }, 0, true, false},
    {"move by 3", 10, 5, [](auto& c) { c.MoveBy(3); }, 8, false, false},
    {"move back past the top", 10, 2, [](auto& c) { c.MoveBy(-5); }, 0, true, false},
    {"move past the end", 10, 2, [](auto& c) { c.MoveBy(50); }, 9, false, true},
    {"scroll moves nothing", 10, 4, [](auto& c) { c.Scroll(3); }, 4, false, false},
    {"first of nothing", 0, -1, [](auto& c) { c.GotoFirst(); }, -1, true, true},
    {"last of nothing", 0, -1, [](auto& c) { c.GotoLast(); }, -1, true, true},
    {"one row", 1, 0, [](auto& c) { c.GotoNext(); }, 0, true, true},
};

class EditNavigation : public ::testing::TestWithParam<EditNavigationCase> {};

TEST_P(EditNavigation, MovesTheFocusOverRows) {
  const EditNavigationCase& tc = GetParam();
  EditRows f(tc.rows);
  f.c.ChangeFocusedRowIndex(tc.focusedRow);
  tc.act(f.c);
  EXPECT_EQ(f.c.GetFocusedRowIndex(), tc.expectedRow);
  EXPECT_EQ(f.c.IsBOF(), tc.bof);
  EXPECT_EQ(f.c.IsEOF(), tc.eof);
}

INSTANTIATE_TEST_SUITE_P(ControllerEdit, EditNavigation, ::testing::ValuesIn(kEditNavigation),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// --- the bookmark ------------------------------------------------------------------------------------------------
struct EditBookmarkCase {
  const char* name;
  std::function<void(EditRows&)> act;
  // Lists just the bookmark entries of the view's log; other notifications from the same action
  // are dropped before comparing.
  std::vector<std::string> notifications;
  int bookmark;  // the bookmarked record afterwards
};

// Accepts all records but one, which is enough to push a bookmarked record out of the list. It
// declines multithreaded filtering.
class BookmarkFilter : public TcxRecordListFilter {
 public:
  explicit BookmarkFilter(int record) : record_(record) {}
  bool IsFiltering() override { return true; }
  bool SupportsMultiThreading() override { return false; }
  bool Accepts(int record) override { return record != record_; }

 private:
  int record_;
};

// Lives at namespace scope because the captureless functions in the table need it and SetFilter is
// given its address, so it must exist until the filter is taken off.
BookmarkFilter gBookmarkDropsFour(4);

// The test focuses row 4 first, so each save marks record 4. Two entries mean one for setting the
// bookmark and one for losing it.
const EditBookmarkCase kEditBookmarks[] = {
    {"saving sends a notification", [](EditRows& f) { f.c.SaveBookmark(); }, {"bookmark"}, 4},
    {"saving the bookmarked record again sends none",
     [](EditRows& f) {
       f.c.SaveBookmark();
       f.c.SaveBookmark();
     },
     {"bookmark"}, 4},
    {"clearing an absent bookmark sends none", [](EditRows& f) { f.c.ClearBookmark(); }, {}, -1},
    {"clearing a bookmark sends one",
     [](EditRows& f) {
       f.c.SaveBookmark();
       f.c.ClearBookmark();
     },
     {"bookmark", "bookmark"}, -1},
    {"filtering out the bookmarked record clears it",
     [](EditRows& f) {
       f.c.SaveBookmark();
       f.c.DataControllerInfo()->SetFilter(&gBookmarkDropsFour);
       // Bringing the record back into the list does not restore its bookmark: it stays -1 and no
       // third notification is sent.
       f.c.DataControllerInfo()->SetFilter(nullptr);
     },
     {"bookmark", "bookmark"}, -1},
    {"deleting the bookmarked record clears it",
     [](EditRows& f) {
       f.c.SaveBookmark();
       f.c.DeleteRecord(4);
     },
     {"bookmark", "bookmark"}, -1},
    {"deleting another record keeps it",
     [](EditRows& f) {
       f.c.SaveBookmark();
       // Record 8 lies after the bookmarked one, so index 4 does not shift and the bookmark needs
       // no notification.
       f.c.DeleteRecord(8);
     },
     {"bookmark"}, 4},
};

class EditBookmark : public ::testing::TestWithParam<EditBookmarkCase> {};

TEST_P(EditBookmark, IsKeptAndReported) {
  const EditBookmarkCase& tc = GetParam();
  EditRows f;
  f.c.ChangeFocusedRowIndex(4);
  // Attached after the focus was set, so the log starts with the action under test.
  RecordingView view(f.c);
  tc.act(f);
  std::vector<std::string> bookmarks;
  std::copy_if(view.log.begin(), view.log.end(), std::back_inserter(bookmarks),
               [](const std::string& line) { return line == "bookmark"; });
  EXPECT_EQ(bookmarks, tc.notifications);
  EXPECT_EQ(f.c.BookmarkRecordIndex(), tc.bookmark);
  EXPECT_EQ(f.c.IsBookmarkAvailable(), tc.bookmark != -1);
}

INSTANTIATE_TEST_SUITE_P(ControllerEdit, EditBookmark, ::testing::ValuesIn(kEditBookmarks), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
});

TEST(ControllerEdit, GotoBookmarkFocusesTheRecordWhereverItIsNow) {
  EditRows f;
  f.c.ChangeFocusedRowIndex(2);
  f.c.SaveBookmark();
  // Descending by item 0 puts record r at row 9 - r, so the bookmarked record 2 moves from row 2
  // to row 7.
  f.c.DataControllerInfo()->ChangeSorting(f.c.GetItemField(0), soDescending);
  // Row 0 now shows record 9. Moving there first means that GotoBookmark really has to change the
  // focus.
  f.c.ChangeFocusedRowIndex(0);
  EXPECT_FALSE(f.c.IsBookmarkRow(0));
  f.c.GotoBookmark();
  EXPECT_EQ(f.c.GetFocusedRecordIndex(), 2);
  EXPECT_EQ(f.c.GetFocusedRowIndex(), 7);
  EXPECT_TRUE(f.c.IsBookmarkRow(7));
}

// --- the selection API -------------------------------------------------------------------------------------------
TEST(ControllerSelection, SingleSelectionIsTheFocusedRow) {
  EditRows f;
  f.c.ChangeFocusedRowIndex(3);
  ASSERT_FALSE(f.c.MultiSelect());
  // In single selection the count and the row follow the focus; an index past the one selected row
  // gives -1.
  EXPECT_EQ(f.c.GetSelectedCount(), 1);
  EXPECT_EQ(f.c.GetSelectedRowIndex(0), 3);
  EXPECT_EQ(f.c.GetSelectedRowIndex(1), -1);
  EXPECT_TRUE(f.c.IsRowSelected(3));
  EXPECT_FALSE(f.c.IsRowSelected(4));
  f.c.ChangeRowSelection(5, true);
  EXPECT_FALSE(f.c.IsRowSelected(5)) << "only the focused row can be selected";

  RecordingView view(f.c);
  // Deselects the focused row without moving the focus. The notification names row 3 as changed,
  // and a second call finds nothing to change and stays silent.
  f.c.SyncSelected(false);
  EXPECT_EQ(f.c.GetSelectedCount(), 0);
  EXPECT_EQ(f.c.GetSelectedRowIndex(0), -1);
  EXPECT_EQ(view.log, (std::vector<std::string>{"selection [3]"}));
  f.c.SyncSelected(false);
  EXPECT_EQ(view.log.size(), 1u) << "no change, no notification";

  // With the focus gone, asking to select the focused row has nothing to act on and the count
  // stays 0.
  f.c.ChangeFocusedRowIndex(-1);
  f.c.SyncSelected(true);
  EXPECT_EQ(f.c.GetSelectedCount(), 0) << "no focused row, nothing selected";
}

TEST(ControllerSelection, FocusingAnotherRowSelectsItInSingleSelection) {
  EditRows f;
  f.c.ChangeFocusedRowIndex(3);
  // Starts from a focused but deselected row, so the selection of row 5 below must come from the
  // focus change.
  f.c.SyncSelected(false);
  ASSERT_EQ(f.c.GetSelectedCount(), 0);
  RecordingView view(f.c);
  f.c.ChangeFocusedRowIndex(5);
  EXPECT_EQ(f.selectedRows(), (std::vector<int>{5})) << "a focus change selects the focused row again";
  EXPECT_TRUE(f.c.IsRowSelected(5));
  // Searched for instead of comparing the whole log, because a focus change may notify about more
  // than the selection.
  EXPECT_NE(std::find(view.log.begin(), view.log.end(), "selection [5]"), view.log.end());
  f.c.ChangeFocusedRecordIndex(7);
  EXPECT_EQ(f.selectedRows(), (std::vector<int>{7}));
}

TEST(ControllerSelection, SwitchingMultiSelectKeepsTheFocusedRowSelected) {
  EditRows f;
  f.c.ChangeFocusedRowIndex(6);
  // Switching on takes the focused row 6 over into the multiple selection.
  f.c.SetMultiSelect(true);
  EXPECT_EQ(f.selectedRows(), (std::vector<int>{6}));
  f.c.ChangeRowSelection(2, true);
  // Row 2 was added after row 6 but is listed first: the order is by row, not by when a row was
  // selected.
  EXPECT_EQ(f.selectedRows(), (std::vector<int>{2, 6}));
  EXPECT_THROW(f.c.IsRowSelected(10), EcxInvalidDataControllerOperation);
  f.c.SetMultiSelect(false);
  // The selection held by the controller info is empty now, while the controller itself reports
  // the focused row again, as it does in single selection.
  EXPECT_EQ(f.c.DataControllerInfo()->GetSelectedCount(), 0) << "switching off clears the multiple selection";
  EXPECT_EQ(f.selectedRows(), (std::vector<int>{6}));
}

struct SelectionRangeCase {
  const char* name;
  std::function<void(TcxCustomDataController&)> act;
  std::vector<int> rows;
  // -1 means that no anchor exists afterwards.
  int anchor;
};

// With the anchor on 5, selecting to 3 gives 3 to 5, and row 0 is kept only when the second
// argument is true. SyncSelectionFocusedRecord and CheckFocusedSelected both reduce the selection
// to the focused row, but the first also puts the anchor there.
const SelectionRangeCase kSelectionRanges[] = {
    {"rows in reverse order", [](auto& c) { c.SelectRows(7, 4); }, {4, 5, 6, 7}, -1},
    {"all rows", [](auto& c) { c.SelectAll(); }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, -1},
    {"from the anchor, replacing",
     [](auto& c) {
       c.ChangeRowSelection(0, true);
       c.SetSelectionAnchor(5);
       c.SelectFromAnchor(3, false);
     },
     {3, 4, 5}, 5},
    {"from the anchor, keeping",
     [](auto& c) {
       c.ChangeRowSelection(0, true);
       c.SetSelectionAnchor(5);
       c.SelectFromAnchor(6, true);
     },
     {0, 5, 6}, 5},
    {"no anchor, nothing happens",
     [](auto& c) {
       c.ChangeRowSelection(1, true);
       c.SelectFromAnchor(6, false);
     },
     {1}, -1},
    {"synced with the focused record",
     [](auto& c) {
       c.SelectRows(0, 2);
       c.ChangeFocusedRowIndex(8);
       c.SyncSelectionFocusedRecord();
     },
     {8}, 8},
    {"checked after an incremental search",
     [](auto& c) {
       c.SelectRows(0, 2);
       c.ChangeFocusedRowIndex(4);
       c.CheckFocusedSelected();
     },
     {4}, -1},
    {"deselecting the anchor row forgets it",
     [](auto& c) {
       c.SelectRows(2, 3);
       c.SetSelectionAnchor(3);
       c.ChangeRowSelection(3, false);
     },
     {2}, -1},
};

class SelectionRanges : public ::testing::TestWithParam<SelectionRangeCase> {};

TEST_P(SelectionRanges, SelectTheRowsInOrder) {
  const SelectionRangeCase& tc = GetParam();
  EditRows f;
  // The focus is removed before multiple selection is switched on; otherwise the focused row would
  // be selected already and appear in the expected rows.
  f.c.ChangeFocusedRowIndex(-1);
  f.c.SetMultiSelect(true);
  tc.act(f.c);
  EXPECT_EQ(f.selectedRows(), tc.rows);
  EXPECT_EQ(f.c.GetSelectionAnchorRowIndex(), tc.anchor);
  EXPECT_EQ(f.c.IsSelectionAnchorExist(), tc.anchor != -1);
}

INSTANTIATE_TEST_SUITE_P(ControllerEdit, SelectionRanges, ::testing::ValuesIn(kSelectionRanges), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  // Some of these names contain commas as well, which are not allowed in a test name either.
  std::replace(name.begin(), name.end(), ',', '_');
  return name;
});

// With three rows the valid anchors are 0 to 2, so 3 is the first one refused above and -1 the
// first below. Neither attempt leaves an anchor behind.
TEST(ControllerSelection, AnchorOutsideTheRowsIsRefused) {
  EditRows f(3);
  f.c.SetMultiSelect(true);
  EXPECT_THROW(f.c.SetSelectionAnchor(3), EcxInvalidDataControllerOperation);
  EXPECT_THROW(f.c.SetSelectionAnchor(-1), EcxInvalidDataControllerOperation);
  EXPECT_FALSE(f.c.IsSelectionAnchorExist());
}

TEST(ControllerSelection, FocusSelectedRowFocusesTheNthSelectedRow) {
  EditRows f;
  f.c.SetMultiSelect(true);
  // Drops whatever switching to multiple selection has selected, so rows 6 and 7 are the whole
  // selection. The argument counts from 0, and 1 therefore means row 7.
  f.c.ClearSelection();
  f.c.SelectRows(6, 7);
  EXPECT_TRUE(f.c.FocusSelectedRow(1));
  EXPECT_EQ(f.c.GetFocusedRowIndex(), 7);
}

// --- deleting ------------------------------------------------------------------------------------------------------
TEST(ControllerDelete, RecordListIsSortedDedupedAndMovesTheNearestRecord) {
  EditRows f;
  // Two of the deleted records, 2 and 5, lie before record 6, so its index becomes 6 - 2 = 4. The
  // repeated 5 must not be counted or deleted twice, or both the index and the values would be off
  // by one.
  f.c.SetNearestRecordIndex(6);
  f.c.DeleteRecords({5, 2, 5});
  EXPECT_EQ(f.values(), (std::vector<int>{100, 101, 103, 104, 106, 107, 108, 109}));
  EXPECT_EQ(f.c.NearestRecordIndex(), 4);
  EXPECT_EQ(f.value(f.c.GetFocusedRecordIndex()), 106) << "the nearest record gets the focus";
}

TEST(ControllerDelete, AFailedDeletionPointsTheNearestRecordAtTheFocusedOne) {
  EditRows f;
  f.c.ChangeFocusedRowIndex(3);
  f.c.SetNearestRecordIndex(6);
  f.c.FOnBeforeDelete = TcxDataControllerRecordEvent::fromClosure(
      &f, [](TcxCustomDataController*, int) { throw std::runtime_error("refused"); });
  EXPECT_THROW(f.c.DeleteRecords({1}), std::runtime_error);
  EXPECT_EQ(f.c.NearestRecordIndex(), 3);
  // Set to another value again, so the second check cannot pass on the 3 left by the first
  // failure.
  f.c.SetNearestRecordIndex(8);
  EXPECT_THROW(f.c.DeleteFocusedRecord(), std::runtime_error);
  EXPECT_EQ(f.c.NearestRecordIndex(), 3);
  EXPECT_EQ(f.c.GetRecordCount(), 10);
}

TEST(ControllerDelete, SingleSelectionDeletesTheFocusedRecord) {
  EditRows f;
  f.c.ChangeFocusedRowIndex(4);
  // Record 4 goes and 105 moves into its index, so the focus stays in place and shows the next
  // value. The nearest record is used up by then and back at -1.
  f.c.DeleteSelection();
  EXPECT_EQ(f.c.GetRecordCount(), 9);
  const std::vector<int> values = f.values();
  EXPECT_EQ(std::count(values.begin(), values.end(), 104), 0);
  EXPECT_EQ(f.value(f.c.GetFocusedRecordIndex()), 105) << "the next row takes the focus";
  EXPECT_EQ(f.c.NearestRecordIndex(), -1);
}

TEST(ControllerDelete, AFocusedGroupRowDeletesItsRecords) {
  EditRows f;
  f.c.DataControllerInfo()->ChangeGrouping(f.c.GetItemField(1), 0);
  f.c.DataControllerInfo()->FullExpand();
  // Row 0 is the group of item 1 = 0: records 0, 3, 6, 9.
  f.c.ChangeFocusedRowIndex(0);
  // Level 0 with one grouping item is the group row itself, so the deletion has to collect the
  // four records under it: 100, 103, 106 and 109 go.
  ASSERT_EQ(f.c.GetRowInfo(0).Level, 0);
  f.c.DeleteFocused();
  EXPECT_EQ(f.values(), (std::vector<int>{101, 102, 104, 105, 107, 108}));
}

TEST(ControllerDelete, AGroupRowAndOneOfItsRecordsDeleteEachRecordOnce) {
  EditRows f;
  f.c.DataControllerInfo()->ChangeGrouping(f.c.GetItemField(1), 0);
  f.c.DataControllerInfo()->FullExpand();
  f.c.SetMultiSelect(true);
  f.c.ClearSelection();
  // Rows: 0 group "0", 1..4 records 0 3 6 9, 5 group "1", 6..8 records 1 4 7.
  f.c.ChangeRowSelection(5, true);
  // Row 7 is record 4, which the selected group "1" already covers, and row 2 is record 3.
  // Together they name records 1, 3, 4 and 7, four deletions and not five.
  f.c.ChangeRowSelection(7, true);
  f.c.ChangeRowSelection(2, true);
  f.c.DeleteSelection();
  EXPECT_EQ(f.values(), (std::vector<int>{100, 102, 105, 106, 108, 109}));
  EXPECT_EQ(f.c.DataControllerInfo()->GetSelectedCount(), 0);
}

// Deleting a large selection goes through the storage once; the records and
// values left must be exactly those of deleting one record at a time, which
// the reference model does with a plain vector.
TEST(ControllerDelete, LargeSelectionLeavesExactlyTheUnselectedRecords) {
  const struct {
    unsigned seed;
    int records;
    // One row in this many is selected on average: 2 takes about half, and 1 takes every row,
    // which empties the controller.
    int selectOneIn;
    bool sorted;
    bool bookmarkSelected;
  } cases[] = {{1, 5000, 2, true, true}, {2, 3000, 7, false, false}, {3, 2000, 1, true, false}};
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.seed);
    // The standard fixes the sequence of mt19937 for a given seed, so a failing case can be
    // repeated exactly.
    std::mt19937 random(tc.seed);
    TestController c(nullptr);
    c.addItem(TcxIntegerValueType::Instance());
    c.addItem(TcxStringValueType::Instance());
    std::vector<std::pair<int, std::string>> model;
    c.BeginUpdate();
    c.SetRecordCount(tc.records);
    for (int r = 0; r < tc.records; ++r) {
      const int number = static_cast<int>(random() % 1000);
      // About one text in five is null. The model keeps it as the word "null", which is what show
      // gives for a null value in the comparison at the end.
      const std::string text = random() % 5 == 0 ? "null" : "t" + std::to_string(random() % 100000);
      c.SetValue(r, 0, Variant(number));
      c.SetValue(r, 1, text == "null" ? rtl::Null() : Variant(rtl::S(text)));
      model.emplace_back(number, text);
    }
    c.EndUpdate();
    if (tc.sorted) c.DataControllerInfo()->ChangeSorting(c.GetItemField(0), soDescending);
    c.SetMultiSelect(true);
    c.ClearSelection();
    // Marked by record index although the selection is made by row. In the sorted cases the two
    // differ, and the expected list below is built in record order.
    std::vector<char> selected(static_cast<size_t>(tc.records), 0);
    c.BeginUpdate();
    for (int row = 0; row < c.GetRowCount(); ++row)
      if (random() % static_cast<unsigned>(tc.selectOneIn) == 0) {
        c.ChangeRowSelection(row, true);
        selected[static_cast<size_t>(c.GetRowInfo(row).RecordIndex)] = 1;
      }
    c.EndUpdate();
    // The first record that survives, or -1 when every record was selected, as in the third case.
    int unselected = -1;
    for (int r = 0; r < tc.records && unselected == -1; ++r)
      if (!selected[static_cast<size_t>(r)]) unselected = r;
    // The bookmark goes to a record that will be deleted or to one that stays. In the third case
    // there is none that stays, so -1 is focused and no bookmark is expected at the end.
    const int bookmarked = tc.bookmarkSelected ? c.GetRowInfo(c.GetSelectedRowIndex(0)).RecordIndex : unselected;
    c.ChangeFocusedRecordIndex(bookmarked);
    c.SaveBookmark();
    // Built before the deletion from the model alone, so nothing in it depends on the controller's
    // own bookkeeping.
    std::vector<std::pair<int, std::string>> expected;
    for (int r = 0; r < tc.records; ++r)
      if (!selected[static_cast<size_t>(r)]) expected.push_back(model[static_cast<size_t>(r)]);

    c.DeleteSelection();

    // A fatal check, because the loop below uses the controller's record count to index the
    // expected list.
    ASSERT_EQ(c.GetRecordCount(), static_cast<int>(expected.size()));
    for (int r = 0; r < c.GetRecordCount(); ++r) {
      ASSERT_EQ(c.GetValue(r, 0).AsInteger(), expected[static_cast<size_t>(r)].first) << "record " << r;
      ASSERT_EQ(show(c.GetValue(r, 1)), expected[static_cast<size_t>(r)].second) << "record " << r;
    }
    EXPECT_EQ(c.GetRowCount(), c.GetRecordCount());
    EXPECT_EQ(c.DataControllerInfo()->GetSelectedCount(), 0);
    // The bookmark survives just when it was put on an unselected record. Its index may have
    // shifted, so only its presence is checked.
    EXPECT_EQ(c.IsBookmarkAvailable(), !tc.bookmarkSelected && unselected != -1);
    EXPECT_EQ(c.NearestRecordIndex(), -1);
  }
}

TEST(ControllerDelete, StorageRefusesAnUnorderedOrOutOfRangeBatch) {
  TcxDataStorage storage;
  storage.SetRecordCount(5);
  // In turn a descending list, a duplicate, an index below 0 and one equal to the count of 5. Each
  // has a valid index as well, and the unchanged count shows that a refused batch deletes nothing
  // at all.
  const std::vector<int> bad[] = {{3, 1}, {2, 2}, {-1, 2}, {1, 5}};
  for (const auto& list : bad) EXPECT_THROW(storage.DeleteRecords(list), rtl::EListError);
  EXPECT_EQ(storage.RecordCount(), 5);
  // The first and last records are the outer limits of a valid batch; removing both leaves three.
  storage.DeleteRecords({0, 4});
  EXPECT_EQ(storage.RecordCount(), 3);
}

}  // namespace
}  // namespace data_test
