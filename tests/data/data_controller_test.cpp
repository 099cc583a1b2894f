// The controller's structure, fields, value routing and the change
// notification a view receives.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataSummary.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/except.h"
#include "tests/data/data_controller_support.h"

namespace {

using namespace data;
using data_test::RecordingView;
using data_test::show;
using data_test::TestController;
using rtl::Variant;

// Exercises a data controller through its public calls and compares what it reports and holds with
// exact expectations. The table cases share one path: set a controller up, attach a recording
// view, act, then compare the view's log. Later tests read items, fields, summaries, copied
// settings and listener links straight from the controller. Much of this starts from one fixture
// of this many records, so record indexes run from 0 to 9 and 10 is the append position.
constexpr int kRecords = 10;

// Ten records of an integer item 0 (value = record index * 10), a string
// item 1 and an item 2 without a value definition; row 0 focused, nothing
// pending.
struct Controller {
  TestController c{nullptr};
  // The order matters: a value is addressed by record and item, and both must exist before
  // SetValue can reach them. This all happens before a view is attached, so none of it shows up in
  // a log.
  Controller() {
    c.addItem(TcxIntegerValueType::Instance());
    c.addItem(TcxStringValueType::Instance());
    c.addItem(nullptr);
    c.SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) c.SetValue(r, 0, Variant(r * 10));
    // Gives the focus a known start, which is why the logs read "0>0" when the focus is reported
    // without moving and "0>2" after a move to row 2.
    c.ChangeFocusedRowIndex(0);
  }
};

// --- which notifications a sequence of changes produces ------------------------------------------
struct NotificationCase {
  // Also becomes the test's name once every character that is not a letter or digit is turned into
  // '_', so two names must still differ after that.
  const char* name;
  std::function<void(TestController&)> setup;  // before the view listens
  // Receives the view's own log besides the controller, so a case can put a marker between two
  // calls and show on which side of it a notification arrived.
  std::function<void(TestController&, std::vector<std::string>& log)> act;
  // Compared whole and in order: an extra, missing or swapped line fails the case, and an empty
  // list means the action must be silent.
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of the struct; a
// failing case is then printed by its name.
void PrintTo(const NotificationCase& c, std::ostream* os) { *os << c.name; }

void nothing(TestController&) {}
// Rows are selected one by one only with multi-select on.
void selectRowThree(TestController& c) {
  c.SetMultiSelect(true);
  // Leaves row 3 as the sole selected row, whatever turning multi-select on had left selected. The
  // selection cases depend on that starting point.
  c.ClearSelection();
  c.ChangeRowSelection(3, true);
}

const NotificationCase kNotificationCases[] = {
    {"ten focus changes in a bracket send one focus notification", nothing,
     [](TestController& c, auto&) {
       c.BeginUpdate();
       // The focus does not move, so the ten requests collapse into a single line whose old and
       // new record are both 0.
       for (int i = 0; i < 10; ++i) c.Change({dccFocus});
       c.EndUpdate();
     },
     {"focusedRecord 0>0"}},
    {"nested brackets notify at the outermost end only", nothing,
     [](TestController& c, auto& log) {
       c.BeginUpdate();
       c.BeginUpdate();
       // The "data" line prints item before record while "recordChanged" prints record before
       // item, so record 1, item 0 reads "data field 0 1" and then "recordChanged 1 0".
       c.SetValue(1, 0, Variant(7));
       c.EndUpdate();
       // The marker must be the first line of the log: had the inner EndUpdate sent anything, that
       // would stand before it.
       log.push_back("inner end");
       c.EndUpdate();
     },
     {"inner end", "data field 0 1", "recordChanged 1 0", "dataChanged"}},
    {"data with layout sends only the data notification", nothing,
     [](TestController& c, auto&) { c.Change({dccData, dccLayout}); }, {"data total -1 -1", "dataChanged"}},
    {"layout alone sends a layout notification", nothing, [](TestController& c, auto&) { c.Change({dccLayout}); },
     {"layout"}},
    {"two items of one record merge into the record", nothing,
     [](TestController& c, auto&) {
       c.BeginUpdate();
       c.SetValue(2, 0, Variant(1));
       // Same record, other item: the item widens to -1 while record 2 is kept, so the view is
       // still told which record to refresh.
       c.SetValue(2, 1, Variant(u"x"));
       c.EndUpdate();
     },
     {"data record -1 2", "recordChanged 2 -1", "dataChanged"}},
    {"two records merge into a total change", nothing,
     [](TestController& c, auto&) {
       c.BeginUpdate();
       c.SetValue(2, 0, Variant(1));
       // A second record cannot be named together with the first, so the kind becomes total and no
       // "recordChanged" follows. The log still shows the item and record of the last edit, 0 and
       // 3.
       c.SetValue(3, 0, Variant(1));
       c.EndUpdate();
     },
     {"data total 0 3", "dataChanged"}},
    {"a total change stays total when the last record is edited again", nothing,
     [](TestController& c, auto&) {
       c.BeginUpdate();
       c.SetValue(2, 0, Variant(1));
       c.SetValue(3, 0, Variant(1));
       // Record 3 is the one the merged change already carries. Matching on that index alone would
       // narrow the change back to one record and lose the edit of record 2.
       c.SetValue(3, 0, Variant(2));
       c.EndUpdate();
     },
     {"data total 0 3", "dataChanged"}},
    {"an appended record then edited is not narrowed to that record", nothing,
     [](TestController& c, auto&) {
       c.BeginUpdate();
       // With ten records the new index is 10. The append affects the record count, so the edit
       // after it must not reduce the change to record 10; the append also brings the focus line
       // at the end.
       const int r = c.AppendRecord();
       c.SetValue(r, 0, Variant(5));
       c.EndUpdate();
     },
     {"data total 0 10", "dataChanged", "focusedRecord 0>0"}},
    {"outside a bracket every value is its own notification", nothing,
     [](TestController& c, auto&) {
       // Each call runs the full sequence of data, recordChanged and dataChanged before it
       // returns, so two values give six lines.
       c.SetValue(5, 0, Variant(1));
       c.SetValue(5, 1, Variant(u"y"));
     },
     {"data field 0 5", "recordChanged 5 0", "dataChanged", "data field 1 5", "recordChanged 5 1", "dataChanged"}},
    {"a value of a field without definition reports nothing", nothing,
     [](TestController& c, auto&) { c.SetValue(5, 2, Variant(1)); }, {}},
    {"shrinking the records reports a deletion, then the focus", nothing,
     [](TestController& c, auto&) { c.SetRecordCount(8); }, {"data deleted -1 -1", "dataChanged", "focusedRecord 0>0"}},
    {"moving the focus sends the row, then the record", nothing,
     [](TestController& c, auto&) { c.ChangeFocusedRowIndex(2); }, {"focusedRow 0>2", "focusedRecord 0>2"}},
    {"entering edit mode reports the record being updated", nothing, [](TestController& c, auto&) { c.Edit(); },
     {"updateRecord 0"}},
    {"selection from one row to another names both rows",
     selectRowThree,
     [](TestController& c, auto&) {
       // The selection goes from {3} to {7}. Two rows differ, the one left and the one entered,
       // and they are reported in that order as [3,7].
       c.BeginUpdate();
       c.ChangeRowSelection(3, false);
       c.ChangeRowSelection(7, true);
       c.EndUpdate();
     },
     {"selection [3,7]"}},
    {"selection from one row to three rows names none",
     selectRowThree,
     [](TestController& c, auto&) {
       c.BeginUpdate();
       // Row 3 stays selected, so the bracket ends with {3,7,8}. A step from one row to several is
       // reported with an empty list, which names no particular rows.
       c.ChangeRowSelection(7, true);
       c.ChangeRowSelection(8, true);
       c.EndUpdate();
     },
     {"selection []"}},
    {"the same single row reported again names it once",
     selectRowThree,
     [](TestController& c, auto&) { c.Change({dccSelection}); }, {"selection [3]"}},
    {"independent kinds go out in their fixed order", nothing,
     [](TestController& c, auto&) {
       // The kinds are passed in a different order from the one expected below, so the log can
       // match only if sending follows the controller's own sequence and not that of the
       // arguments.
       c.Change({dccFindFilter, dccSorting, dccGrouping, dccBookmark, dccSearch, dccSelection, dccFocus, dccSummary});
     },
     {"layout", "focusedRecord 0>0", "selection []", "search", "bookmark", "groupingChanged", "sortingChanged",
      "findFilter"}},
};

class Notifications : public ::testing::TestWithParam<NotificationCase> {};

TEST_P(Notifications, ReachTheViewAsExpected) {
  const NotificationCase& tc = GetParam();
  Controller f;
  // Runs before the view exists, so the notifications of the setup itself stay out of the log.
  tc.setup(f.c);
  // Declared after the controller, and therefore destroyed before the controller it was given.
  RecordingView view(f.c);
  tc.act(f.c, view.log);
  EXPECT_EQ(view.log, tc.expected);
  // Once the action has returned, every change has to be delivered and cleared; a leftover would
  // be merged into the next notification.
  EXPECT_TRUE(f.c.PendingChanges().empty());
}

INSTANTIATE_TEST_SUITE_P(DataController, Notifications, ::testing::ValuesIn(kNotificationCases),
                         [](const auto& info) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores in a parameter
                           // name, while the cases are named by sentences: "layout alone" becomes
                           // "layout_alone". The cast matters because isalnum is undefined for
                           // negative char values.
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// The exception must travel through SetValue to the caller, and the controller must still clean up
// on the way out: the notifying flag is off again and the change info is back at total with record
// -1.
TEST(DataController, ViewHandlerThatRaisesStillLeavesNothingPending) {
  Controller f;
  f.c.FOnUpdateControl = TcxDataControllerUpdateControlEvent::fromClosure(
      &f, [](TcxUpdateControlInfo*) { throw rtl::Exception(u"view failed"); });
  EXPECT_THROW(f.c.SetValue(1, 0, Variant(3)), rtl::Exception);
  EXPECT_FALSE(f.c.InNotifyControl());
  EXPECT_EQ(f.c.DataChangeInfo().Kind, dcTotal) << "the data change info is reset even when the view raises";
  EXPECT_EQ(f.c.DataChangeInfo().RecordIndex, -1);
  // Takes the raising handler off before the fixture is destroyed, so a notification sent during
  // teardown cannot raise again.
  f.c.FOnUpdateControl = nullptr;
}

// Uses an owner, unlike the fixture, because the loading state that holds the listeners back
// belongs to the owner component.
TEST(DataController, ListenersWaitForTheOwnerToFinishLoading) {
  rtl::TComponent owner(nullptr);
  TestController c(&owner);
  c.addItem(TcxIntegerValueType::Instance());
  c.SetRecordCount(2);
  int heard = 0;
  rtl::TObject listener;
  // Kept in a variable because the same listener and event pair is needed again to remove the
  // registration.
  const auto event = rtl::TNotifyEvent::fromClosure(&listener, [&](rtl::TObject*) { ++heard; });
  c.AddDataChangedListener(&listener, event);
  {
    rtl::TLoadingBracket loading(&owner);
    c.SetValue(0, 0, Variant(1));
    c.SetValue(1, 0, Variant(2));
    EXPECT_EQ(heard, 0);
    // Ends the loading state explicitly, ahead of the end of the scope, so that Loaded below runs
    // on an owner that has finished.
    loading.End();
  }
  c.Loaded();
  // Two values were written during loading, yet the listener is called once: the held changes are
  // merged, not replayed.
  EXPECT_EQ(heard, 1);
  c.RemoveDataChangedListener(&listener, event);
  c.SetValue(0, 0, Variant(3));
  EXPECT_EQ(heard, 1) << "a removed listener hears nothing";
}

// Clones come back as the base class, so each is cast down first. The cast succeeds only if Clone
// built the same derived class; the field checks then show that the contents came along.
TEST(DataController, NotificationObjectsCloneTheirClassAndFields) {
  // Four different numbers, so two fields swapped in the constructor or in Clone would be noticed.
  TcxFocusedRecordChangedInfo focused(1, 2, 3, 4, true);
  auto copy = focused.Clone();
  auto* f = dynamic_cast<TcxFocusedRecordChangedInfo*>(copy.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->PrevFocusedRecordIndex(), 1);
  EXPECT_EQ(f->FocusedRecordIndex(), 2);
  EXPECT_EQ(f->PrevFocusedRowIndex(), 3);
  EXPECT_EQ(f->FocusedRowIndex(), 4);
  EXPECT_TRUE(f->NewItemRowFocusingChanged());

  auto selection = TcxSelectionChangedInfo::CreateEx(5, 9);
  auto selectionCopy = selection->Clone();
  auto* s = dynamic_cast<TcxSelectionChangedInfo*>(selectionCopy.get());
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Count(), 2);
  EXPECT_EQ(s->RowIndexes(1), 9);

  // Whether a navigator may update depends on the class of the notification: a selection change
  // and a grouping that is about to change say no, a layout change says yes.
  EXPECT_FALSE(selection->CanNavigatorUpdate());
  EXPECT_FALSE(TcxGroupingChangingInfo().CanNavigatorUpdate());
  EXPECT_TRUE(TcxLayoutChangedInfo().CanNavigatorUpdate());
  EXPECT_TRUE(dynamic_cast<TcxGroupingChangingInfo*>(TcxGroupingChangingInfo().Clone().get()) != nullptr);
}

// --- structure, fields and values ---------------------------------------------------------------
TEST(DataController, NewControllerStartsWithItsDocumentedState) {
  TestController c(nullptr);
  // Compares the raw bits and not single options, so any option added to or dropped from the
  // defaults shows up here.
  EXPECT_EQ(c.Options().Bits(), 28u);
  EXPECT_TRUE(c.FocusedSelected());
  EXPECT_EQ(c.BookmarkRecordIndex(), -1);
  EXPECT_EQ(c.MasterRecordIndex(), -1);
  EXPECT_EQ(c.NearestRecordIndex(), -1);
  EXPECT_TRUE(c.Active());
  EXPECT_TRUE(c.IsUnboundMode());
  EXPECT_FALSE(c.IsProviderMode());
  EXPECT_EQ(c.GetEditingRecordIndex(), cxNullEditingRecordIndex);
  // One above the smallest 32-bit integer, which keeps it apart from the -1 that other indexes use
  // for no record.
  EXPECT_EQ(cxNullEditingRecordIndex, -2147483647);
}

// Checks the limits from both sides. Items are 0 to 2 and records 0 to 9, so item 3 and record 10
// are refused for reading, while inserting is refused at 11 and accepted at 10.
TEST(DataController, ItemErrors) {
  Controller f;
  EXPECT_THROW(f.c.AddItem(f.c.items[0].get()), EcxInvalidDataControllerOperation);
  EXPECT_THROW(f.c.GetValue(0, f.c.GetItemCount()), EcxInvalidDataControllerOperation);
  EXPECT_THROW(f.c.GetValue(kRecords, 0), EcxInvalidDataControllerOperation);
  EXPECT_THROW(f.c.InsertRecord(kRecords + 1), EcxInvalidDataControllerOperation);
  try {
    // The same error as above, caught by hand this time because EXPECT_THROW does not give access
    // to the message.
    f.c.AddItem(f.c.items[1].get());
    FAIL();
  } catch (const EcxInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message(), rtl::String(u"Item already exists"));
  }
  f.c.InsertRecord(kRecords);  // the append position is accepted
  EXPECT_EQ(f.c.GetRecordCount(), kRecords + 1);
}

TEST(DataController, InternalFieldsStayBehindItemFields) {
  Controller f;
  TcxCustomDataField* internal = f.c.AddInternalField();
  // The internal field already sits at position 3 when this item arrives. The item takes 3 and
  // pushes the internal field to 4, so item indexes and field indexes stay equal for items.
  const int item = f.c.addItem(TcxFloatValueType::Instance());
  EXPECT_EQ(item, 3);
  EXPECT_EQ(f.c.GetItemCount(), 4);
  EXPECT_EQ(f.c.Fields()->IndexOf(internal), 4);
  // A field does exist at position 4, but it is internal, and item access must not reach past the
  // last item.
  EXPECT_THROW(f.c.GetItemField(4), EcxInvalidDataControllerOperation);
}

TEST(DataController, ReferenceFieldSharesAndInheritsTheDefinition) {
  Controller f;
  TcxCustomDataField* source = f.c.GetItemField(0);
  // The fixture has items 0 to 2, so a is 3 and b is 4.
  const int a = f.c.addItem(nullptr);
  const int b = f.c.addItem(nullptr);
  f.c.GetItemField(a)->SetReferenceField(source);
  f.c.GetItemField(b)->SetReferenceField(f.c.GetItemField(a));  // a chain collapses to its end
  EXPECT_EQ(f.c.GetItemField(b)->ReferenceField(), source);
  // Written through the referring field but stored once: item 0 and item b read the same 99.
  f.c.SetValue(4, a, Variant(99));
  EXPECT_EQ(f.c.GetValue(4, 0).AsInteger(), 99);
  EXPECT_EQ(f.c.GetValue(4, b).AsInteger(), 99);

  // Removes the field that holds the shared values while two others still refer to it. The values
  // must be handed over before it goes, and b must be pointed at the new holder.
  f.c.RemoveItem(f.c.items[0].get());
  // Items shifted down by one; the first referring field owns the values now.
  EXPECT_EQ(f.c.GetValue(4, a - 1).AsInteger(), 99);
  // Record 3 was not edited, so its 30 from the fixture shows that the whole column moved and not
  // just the changed value.
  EXPECT_EQ(f.c.GetValue(3, b - 1).AsInteger(), 30);
  EXPECT_EQ(f.c.GetItemField(b - 1)->ReferenceField(), f.c.GetItemField(a - 1));
}

// Numbers allow every kind listed, dates can be compared but not added or averaged, and the
// remaining types, as well as an item without a type, can only be counted.
TEST(DataController, AllowedSummaryKindsFollowTheValueType) {
  TestController c(nullptr);
  const struct {
    TcxValueTypeClass type;
    TcxSummaryKinds kinds;
  } cases[] = {
      {TcxIntegerValueType::Instance(), {skNone, skSum, skMin, skMax, skCount, skAverage}},
      {TcxCurrencyValueType::Instance(), {skNone, skSum, skMin, skMax, skCount, skAverage}},
      {TcxLargeIntValueType::Instance(), {skNone, skSum, skMin, skMax, skCount, skAverage}},
      {TcxFMTBcdValueType::Instance(), {skNone, skSum, skMin, skMax, skCount, skAverage}},
      {TcxDateTimeValueType::Instance(), {skNone, skMin, skMax, skCount}},
      {TcxStringValueType::Instance(), {skNone, skCount}},
      {TcxBooleanValueType::Instance(), {skNone, skCount}},
      {nullptr, {skNone, skCount}},
  };
  // The message tests the type first, because the last case has none to ask for a caption.
  for (const auto& tc : cases)
    EXPECT_EQ(c.GetAllowedSummaryKinds(tc.type), tc.kinds) << (tc.type ? data_test::utf8(tc.type->Caption()) : "none");
}

// A footer drops the kind's prefix from both the positive and the negative part, so
// "SUM=0.00;SUM=-0.00" becomes "0.00;-0.00". A kind that makes no sense for the type, such as a
// sum of dates, yields an empty format.
TEST(DataController, SummaryDefaultFormats) {
  const struct {
    TcxSummaryValueType type;
    TcxSummaryKind kind;
    bool footer;
    const char16_t* expected;
  } cases[] = {
      {svtFloat, skSum, false, u"SUM=0.00;SUM=-0.00"}, {svtFloat, skSum, true, u"0.00;-0.00"},
      {svtFloat, skNone, true, u""},                   {svtDate, skSum, true, u""},
      {svtDate, skMax, false, u"MAX="},                {svtFloat, skCount, false, u"COUNT=0"},
  };
  for (const auto& tc : cases)
    EXPECT_EQ(cxDataGetDataSummaryValueDefaultFormat(tc.type, tc.kind, tc.footer), rtl::String(tc.expected));
}

TEST(DataController, AssignCopiesOptionsAndEventsButNotTheViewHandlers) {
  TestController source(nullptr), target(nullptr);
  // Serves just as an object for the handlers to be bound to; their bodies are empty and do not
  // use it.
  int token = 0;
  source.SetOptions({dcoImmediatePost});
  source.FOnAfterPost = rtl::TNotifyEvent::fromClosure(&token, [](rtl::TObject*) {});
  source.FOnRecordChanged = TcxDataRecordChangedEvent::fromClosure(&token, [](TcxCustomDataController*, int, int) {});
  source.FOnBeforeImmediatePost = rtl::TNotifyEvent::fromClosure(&token, [](rtl::TObject*) {});
  source.FOnUpdateControl = TcxDataControllerUpdateControlEvent::fromClosure(&token, [](TcxUpdateControlInfo*) {});
  target.Assign(&source);
  EXPECT_EQ(target.Options(), (TcxDataControllerOptions{dcoImmediatePost}));
  EXPECT_TRUE(target.FOnAfterPost == source.FOnAfterPost);
  EXPECT_TRUE(target.FOnRecordChanged == source.FOnRecordChanged);
  // This handler and FOnUpdateControl belong to the view attached to the source. Copying them
  // would send the target's updates to a view that shows another controller.
  EXPECT_FALSE(target.FOnBeforeImmediatePost.assigned());
  EXPECT_FALSE(target.FOnUpdateControl.assigned());
}

// Each case sets one part of a source controller up; a fresh controller
// assigned from it must show the same, and its records must follow.
struct AssignPartCase {
  const char* name;
  std::function<void(TestController& source)> setup;
  // Gets the source as well, for cases that compare handlers with it or check that it kept its own
  // objects.
  std::function<void(TestController& source, TestController& target)> check;
};

void PrintTo(const AssignPartCase& c, std::ostream* os) { *os << c.name; }

using DefaultBoolean = core::TdxDefaultBoolean;

const AssignPartCase kAssignParts[] = {
    {"filter criteria and activity",
     [](TestController& s) {
       // The condition is made with the source's item 0. After the assignment it has to work on
       // the target's item 0, and the bound is exclusive, so 60 itself does not pass.
       s.Filter()->Root()->AddItem(s.GetItem(0), TcxFilterOperatorKind::foGreater, Variant(60), u"60");
       s.Filter()->SetActive(true);
     },
     [](TestController&, TestController& t) {
       EXPECT_TRUE(t.Filter()->Active());
       ASSERT_EQ(t.Filter()->Root()->Count(), 1);
       EXPECT_EQ(t.DataControllerInfo()->GetFilteredRecordCount(), 3) << "70, 80 and 90 pass";
     }},
    {"filter events",
     [](TestController& s) {
       // Static because the handlers outlive this function: a local would be gone by the time the
       // check compares them.
       static int token;
       s.Filter()->SetOnChanged(rtl::TNotifyEvent::fromClosure(&token, [](rtl::TObject*) {}));
       s.Filter()->SetOnGetValueList(TcxDataFilterGetValueListEvent::fromClosure(
           &token, [](TcxFilterCriteria*, int, TcxDataFilterValueList*) {}));
     },
     [](TestController& s, TestController& t) {
       EXPECT_TRUE(t.Filter()->OnChanged() == s.Filter()->OnChanged());
       EXPECT_TRUE(t.Filter()->OnGetValueList() == s.Filter()->OnGetValueList());
     }},
    {"record filter event filters the records again",
     [](TestController& s) {
       static int token;
       // Reads through the controller it is handed and does not capture the source, so after the
       // assignment the same handler judges the target's records.
       s.SetOnFilterRecord(TcxDataFilterRecordEvent::fromClosure(
           &token,
           [](TcxCustomDataController* c, int r, bool& accept) { accept = c->GetValue(r, 0).AsInteger() < 30; }));
     },
     [](TestController&, TestController& t) {
       EXPECT_EQ(t.DataControllerInfo()->GetFilteredRecordCount(), 3) << "0, 10 and 20 pass";
     }},
    {"multithreaded filtering off",
     [](TestController& s) { s.MultiThreadedOptions()->SetFiltering(DefaultBoolean::bFalse); },
     [](TestController&, TestController& t) {
       EXPECT_EQ(t.MultiThreadedOptions()->Filtering(), DefaultBoolean::bFalse);
       EXPECT_FALSE(t.IsMultiThreadedFiltering());
       EXPECT_EQ(t.MultiThreadedOptions()->Sorting(), DefaultBoolean::bDefault);
     }},
    {"multithreaded sorting off",
     [](TestController& s) { s.MultiThreadedOptions()->SetSorting(DefaultBoolean::bFalse); },
     [](TestController&, TestController& t) {
       EXPECT_EQ(t.MultiThreadedOptions()->Sorting(), DefaultBoolean::bFalse);
       EXPECT_FALSE(t.IsMultiThreadedSorting());
       EXPECT_EQ(t.MultiThreadedOptions()->Filtering(), DefaultBoolean::bDefault);
     }},
    {"multithreaded summary on stays unthreaded",
     [](TestController& s) { s.MultiThreadedOptions()->SetSummary(DefaultBoolean::bTrue); },
     [](TestController&, TestController& t) {
       EXPECT_EQ(t.MultiThreadedOptions()->Summary(), DefaultBoolean::bTrue);
       EXPECT_FALSE(t.IsMultiThreadedSummary());
     }},
    {"summary items and options",
     [](TestController& s) {
       s.Summary()->FooterSummaryItems()->Add(s.GetItem(0), spFooter, skSum);
       s.Summary()->DefaultGroupSummaryItems()->Add(s.GetItem(0), spGroup, skCount);
       s.Summary()->SetOptions({soNullIgnore});
     },
     [](TestController& s, TestController& t) {
       ASSERT_EQ(t.Summary()->FooterSummaryItems()->Count(), 1);
       EXPECT_EQ(t.Summary()->FooterSummaryItems()->Items(0)->Kind(), skSum);
       ASSERT_EQ(t.Summary()->DefaultGroupSummaryItems()->Count(), 1);
       EXPECT_EQ(t.Summary()->DefaultGroupSummaryItems()->Items(0)->Kind(), skCount);
       EXPECT_EQ(t.Summary()->Options(), TcxSummaryOptions{soNullIgnore});
       EXPECT_EQ(s.Summary()->FooterSummaryItems()->Count(), 1) << "the source keeps its own";
     }},
};

class AssignParts : public testing::TestWithParam<AssignPartCase> {};

// The target starts with the same ten records as the source, so a filter that came across has
// something to work on and the counts can be read directly.
TEST_P(AssignParts, CopiedFromAnotherController) {
  const AssignPartCase& tc = GetParam();
  Controller source, target;
  tc.setup(source.c);
  target.c.Assign(&source.c);
  tc.check(source.c, target.c);
  // A second assignment from an untouched controller puts the defaults back.
  Controller plain;
  target.c.Assign(&plain.c);
  // All ten records count again, which holds only if both the criteria and the record filter
  // handler of the first source are gone.
  EXPECT_EQ(target.c.DataControllerInfo()->GetFilteredRecordCount(), kRecords);
  EXPECT_EQ(target.c.MultiThreadedOptions()->Filtering(), DefaultBoolean::bDefault);
  EXPECT_EQ(target.c.Summary()->FooterSummaryItems()->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(DataController, AssignParts, testing::ValuesIn(kAssignParts), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// A valid record without an identifier answers null, while an index past the end is an error;
// callers can tell the two apart.
TEST(DataController, RecordIdIsNullWithoutIdentifiers) {
  Controller f;
  EXPECT_TRUE(rtl::VarIsNull(f.c.GetRecordId(3)));
  EXPECT_THROW(f.c.GetRecordId(kRecords), EcxInvalidDataControllerOperation);
}

TEST(DataController, ListenerLinksReadNullOnceTheControllerIsGone) {
  auto c = std::make_unique<TestController>(nullptr);
  TcxDataListenerLink* kept = c->AddListenerLink();
  TcxDataListenerLink* given = c->AddListenerLink();
  // Static, so a link can be given back without a controller at hand. The last line needs that,
  // since by then the controller is destroyed.
  TcxCustomDataController::RemoveListenerLink(given);
  EXPECT_EQ(kept->Ref, c.get());
  // Destroying the controller clears the pointer in the link but leaves the link itself alive, so
  // a holder can still look at it and find null.
  c.reset();
  EXPECT_EQ(kept->Ref, nullptr);
  TcxCustomDataController::RemoveListenerLink(kept);  // the holder frees it
}

}  // namespace
