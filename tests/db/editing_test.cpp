// Append, insert, edit, post, cancel and delete, with their events in order.
#include <gtest/gtest.h>

#include <functional>

#include "tests/db/db_test_util.h"

using namespace dbtest;

namespace {

// Drives memory datasets through their editing states and checks the records, the current position
// and the events that result. Most tests start from numbered records; this helper lists the IDs in
// record order and goes back to where it began, and EventLog gathers event names. WritingTable
// stands in for a table with a store behind it: posts and deletes reach its WriteRecord at once,
// or wait in a list of changes when updates are cached. Listing the IDs scrolls the dataset, so a
// test that watches events compares its log before it does so.
std::vector<int> ids(db::TDataSet& ds) {
  std::vector<int> out;
  db::TBookmark keep = ds.GetBookmark();
  ds.First();
  while (!ds.Eof()) {
    out.push_back(ds.FieldByName(u"ID")->AsInteger());
    ds.Next();
  }
  // An empty bookmark means there was no record to return to.
  if (!keep.empty()) ds.GotoBookmark(keep);
  return out;
}

// Collects the names of dataset events in the order they fire. The handlers hold the address of
// this object, so it must not be moved once it is attached.
class EventLog {
 public:
  std::vector<std::string> lines;
  void attach(db::TDataSet& ds) {
// Builds both the setter and the logged text from one name: HOOK(BeforePost) calls SetBeforePost
// and logs BeforePost.
#define HOOK(Name)                                                                          \
  ds.Set##Name(db::TDataSetNotifyEvent::fromClosure(this, [this](db::TDataSet*) { \
    lines.push_back(#Name);                                                                 \
  }));
    HOOK(BeforeInsert) HOOK(AfterInsert) HOOK(BeforeEdit) HOOK(AfterEdit) HOOK(BeforePost)
    HOOK(AfterPost) HOOK(BeforeCancel) HOOK(AfterCancel) HOOK(BeforeDelete) HOOK(AfterDelete)
    HOOK(BeforeScroll) HOOK(AfterScroll) HOOK(OnNewRecord)
#undef HOOK
  }
};

TEST(Editing, AppendPostsAtTheEndWithEventsInOrder) {
  auto ds = makeNumbered(3);
  EventLog log;
  log.attach(*ds);
  ds->Append();
  EXPECT_EQ(ds->State(), db::dsInsert);
  ds->FieldByName(u"ID")->SetAsInteger(4);
  EXPECT_TRUE(ds->Modified());
  ds->Post();
  EXPECT_EQ(ds->State(), db::dsBrowse);
  // The move to the new record is nested inside the insertion: BeforeScroll comes before
  // OnNewRecord, and AfterScroll after AfterInsert. Posting leaves the record current and adds no
  // scroll events.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"BeforeInsert", "BeforeScroll", "OnNewRecord",
                                                 "AfterInsert", "AfterScroll", "BeforePost",
                                                 "AfterPost"}));
  EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(ds->FieldByName(u"ID")->AsInteger(), 4);
}

TEST(Editing, InsertGoesBeforeTheCurrentRecord) {
  auto ds = makeNumbered(3);
  ds->Next();
  ds->Insert();
  EXPECT_EQ(ds->RecordCount(), 3);  // the unposted record is not counted
  ds->FieldByName(u"ID")->SetAsInteger(99);
  ds->Post();
  EXPECT_EQ(ids(*ds), (std::vector<int>{1, 99, 2, 3}));
  // The new record took position 2 and pushed the old record 2 to position 3; it stays current
  // after the post.
  EXPECT_EQ(ds->RecNo(), 2);
}

TEST(Editing, EditCancelRestoresTheValues) {
  auto ds = makeNumbered(2);
  EventLog log;
  log.attach(*ds);
  ds->Edit();
  ds->FieldByName(u"NAME")->SetAsString(u"changed");
  EXPECT_EQ(ds->FieldByName(u"NAME")->AsString(), u"changed");
  // While the edit is open, OldValue still gives the value from before it.
  EXPECT_EQ(ds->FieldByName(u"NAME")->OldValue().AsString(), u"name1");
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName(u"NAME")->AsString(), u"name1");
  // Neither editing nor cancelling leaves the record, so no scroll events appear.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
}

TEST(Editing, InsertCancelLeavesNoRecord) {
  auto ds = makeNumbered(2);
  ds->Last();
  ds->Insert();
  ds->FieldByName(u"ID")->SetAsInteger(50);
  ds->Cancel();
  EXPECT_EQ(ids(*ds), (std::vector<int>{1, 2}));
  // Cancelling goes back to the record that was current before Insert, here the last one.
  EXPECT_EQ(ds->FieldByName(u"ID")->AsInteger(), 2);
}

TEST(Editing, DeleteMovesToTheNextRecordAndLastDeleteEmpties) {
  auto ds = makeNumbered(3);
  EventLog log;
  log.attach(*ds);
  ds->Next();
  // Drops the scroll events of Next, so that the log starts with the deletion.
  log.lines.clear();
  ds->Delete();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
  EXPECT_EQ(ds->FieldByName(u"ID")->AsInteger(), 3);
  // Record 3 is now the last one, so there is no next record to move to and the deletion falls
  // back to record 1.
  ds->Delete();
  EXPECT_EQ(ds->FieldByName(u"ID")->AsInteger(), 1);
  ds->Delete();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Eof());
}

TEST(Editing, WritingOutsideEditModeFails) {
  auto ds = makeNumbered(1);
  try {
    ds->FieldByName(u"ID")->SetAsInteger(3);
    FAIL();
  } catch (const db::EDatabaseError& e) {
    // The message starts with the dataset's name, which makeNumbered sets to Numbers.
    EXPECT_EQ(e.Message(), u"Numbers: Dataset not in edit or insert mode");
  }
}

// There is no record to edit, so the dataset goes to insert mode instead; callers must not assume
// dsEdit after Edit.
TEST(Editing, EditOnEmptyDatasetAppends) {
  auto ds = makeNumbered(0);
  ds->Edit();
  EXPECT_EQ(ds->State(), db::dsInsert);
}

// Whether a field was assigned decides the outcome. The edited name is posted, while the appended
// record, in which nothing was set, is dropped and the count stays 2.
TEST(Editing, CheckBrowseModePostsAModifiedRecordAndCancelsAnUnmodifiedOne) {
  auto ds = makeNumbered(2);
  ds->Edit();
  ds->FieldByName(u"NAME")->SetAsString(u"kept");
  ds->CheckBrowseMode();
  EXPECT_EQ(ds->State(), db::dsBrowse);
  EXPECT_EQ(ds->FieldByName(u"NAME")->AsString(), u"kept");
  ds->Append();
  ds->CheckBrowseMode();
  EXPECT_EQ(ds->RecordCount(), 2);
  // Moving posts too.
  ds->First();
  ds->Edit();
  ds->FieldByName(u"NAME")->SetAsString(u"moved");
  ds->Next();
  ds->First();
  EXPECT_EQ(ds->FieldByName(u"NAME")->AsString(), u"moved");
}

TEST(Editing, AppendRecordAndInsertRecordSkipUnassignedValues) {
  auto ds = makeNumbered(1);
  // Values go to the fields in order: ID gets 0, NAME is skipped and AMOUNT is given Null. NAME
  // then reads as Null because nothing else filled it, and WHEN is beyond the end of the list.
  ds->InsertRecord({Variant(0), rtl::Unassigned(), rtl::Null()});
  ds->First();
  EXPECT_EQ(ds->FieldByName(u"ID")->AsInteger(), 0);
  EXPECT_TRUE(ds->FieldByName(u"NAME")->IsNull());
  EXPECT_EQ(ids(*ds), (std::vector<int>{0, 1}));
}

TEST(Editing, RequiredFieldMustHaveAValueAndThePostErrorHandlerDecides) {
  auto ds = makeNumbered(0);
  ds->FieldByName(u"NAME")->SetRequired(true);
  ds->Append();
  try {
    ds->Post();
    FAIL();
  } catch (const db::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Numbers: Field 'NAME' must have a value");
  }
  // A failed post keeps the record in insert mode, so its values can still be corrected and posted
  // again.
  EXPECT_EQ(ds->State(), db::dsInsert);
  int calls = 0;
  // The handler repairs the field and asks for daRetry, upon which Post tries again. The second
  // attempt passes, so the handler runs once; without the repair each retry would fail on the same
  // field.
  ds->SetOnPostError(db::TDataSetErrorEvent::fromClosure(
      &calls, [&](db::TDataSet* d, db::EDatabaseError&, db::TDataAction& action) {
        ++calls;
        d->FieldByName(u"NAME")->SetAsString(u"fixed");
        action = db::daRetry;
      }));
  ds->Post();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ds->FieldByName(u"NAME")->AsString(), u"fixed");
}

TEST(Editing, OnValidateSeesTheNewValueAndCanRefuseIt) {
  auto ds = makeNumbered(1);
  // While OnValidate runs, the field already reads as the proposed value, so -1 is visible here.
  // Throwing refuses it, and the field then shows 5 again.
  ds->FieldByName(u"ID")->SetOnValidate(db::TFieldNotifyEvent::fromClosure(ds.get(), [](db::TField* f) {
    if (f->AsInteger() < 0) throw db::EDatabaseError(u"negative");
  }));
  int changes = 0;
  ds->FieldByName(u"ID")->SetOnChange(db::TFieldNotifyEvent::fromClosure(&changes, [&](db::TField*) { ++changes; }));
  ds->Edit();
  ds->FieldByName(u"ID")->SetAsInteger(5);
  EXPECT_THROW(ds->FieldByName(u"ID")->SetAsInteger(-1), db::EDatabaseError);
  EXPECT_EQ(ds->FieldByName(u"ID")->AsInteger(), 5);
  // OnChange counts accepted values: 5 is counted, the refused -1 is not.
  EXPECT_EQ(changes, 1);
}

// The two locks act at different points. A read-only field lets Edit succeed and refuses the
// assignment, while a read-only dataset refuses Edit and Append themselves. The open edit is
// cancelled before the second lock is tried.
TEST(Editing, ReadOnlyDatasetAndFieldRefuseChanges) {
  auto ds = makeNumbered(1);
  ds->FieldByName(u"ID")->SetReadOnly(true);
  ds->Edit();
  EXPECT_THROW(ds->FieldByName(u"ID")->SetAsInteger(2), db::EDatabaseError);
  ds->Cancel();
  ds->SetReadOnly(true);
  EXPECT_THROW(ds->Edit(), db::EDatabaseError);
  EXPECT_THROW(ds->Append(), db::EDatabaseError);
}

TEST(Editing, CalculatedFieldsComeFromOnCalcFields) {
  db::TCustomMemDataSet ds(nullptr);
  ds.FieldDefs()->Add(u"A", db::ftInteger);
  ds.FieldDefs()->Add(u"B", db::ftInteger);
  // The fields are made by hand because SUM has no field definition and exists only as a
  // calculated field. The dataset is passed as owner and frees them, so the test deletes none.
  auto* a = new db::TIntegerField(&ds);
  a->SetFieldName(u"A");
  a->SetDataSet(&ds);
  auto* b = new db::TIntegerField(&ds);
  b->SetFieldName(u"B");
  b->SetDataSet(&ds);
  auto* sum = new db::TIntegerField(&ds);
  sum->SetFieldName(u"SUM");
  sum->SetFieldKind(db::fkCalculated);
  sum->SetDataSet(&ds);
  // The handler runs in the state dsCalcFields, in which SUM can be assigned without calling Edit.
  // It reads A and B of the record being calculated, so 1 and 2 give 3.
  ds.SetOnCalcFields(db::TDataSetNotifyEvent::fromClosure(&ds, [](db::TDataSet* d) {
    EXPECT_EQ(d->State(), db::dsCalcFields);
    d->FieldByName(u"SUM")->SetAsInteger(d->FieldByName(u"A")->AsInteger() + d->FieldByName(u"B")->AsInteger());
  }));
  ds.CreateDataSet();
  ds.AppendRecord({Variant(1), Variant(2)});
  ds.AppendRecord({Variant(10), Variant(20)});
  ds.First();
  EXPECT_EQ(sum->AsInteger(), 3);
  ds.Next();
  EXPECT_EQ(sum->AsInteger(), 30);
  ds.Edit();
  a->SetAsInteger(100);
  // A changed and B is still 20, so the sum follows at once, before the record is posted.
  EXPECT_EQ(sum->AsInteger(), 120);  // recalculated while editing
  ds.Post();
  EXPECT_EQ(sum->AsInteger(), 120);
  // Locate can search a calculated field: the sum 3 belongs to the first record, whose A is 1.
  EXPECT_TRUE(ds.Locate(u"SUM", Variant(3)));
  EXPECT_EQ(a->AsInteger(), 1);
}

TEST(Editing, LookupFieldReadsAnotherDataset) {
  auto names = makeNumbered(3);
  db::TCustomMemDataSet orders(nullptr);
  orders.FieldDefs()->Add(u"NUMBER_ID", db::ftInteger);
  auto* key = new db::TIntegerField(&orders);
  key->SetFieldName(u"NUMBER_ID");
  key->SetDataSet(&orders);
  auto* look = new db::TStringField(&orders);
  look->SetFieldName(u"NUMBER_NAME");
  look->SetFieldKind(db::fkLookup);
  look->SetLookupDataSet(names.get());
  look->SetKeyFields(u"NUMBER_ID");
  look->SetLookupKeyFields(u"ID");
  look->SetLookupResultField(u"NAME");
  look->SetDataSet(&orders);
  orders.CreateDataSet();
  orders.AppendRecord({Variant(2)});
  orders.AppendRecord({Variant(7)});
  orders.First();
  EXPECT_EQ(look->AsString(), u"name2");
  orders.Next();
  // No record has the ID 7, so the lookup gives Null and raises no error.
  EXPECT_TRUE(look->IsNull());
  // Destroying the looked-up dataset first must clear the field's pointer, or later reads would go
  // through a dangling one.
  names.reset();  // the lookup field forgets the dataset that went
  EXPECT_EQ(look->LookupDataSet(), nullptr);
}

// The values a lookup field shows follow the dataset it looks in, however
// that dataset changes after they were first shown.
TEST(Editing, LookupFieldFollowsChangesToTheDatasetItReads) {
  struct Case {
    const char* name;
    std::function<void(db::TCustomMemDataSet& names)> change;
    std::vector<String> shown;  // for keys 2 and 7; "" for none
  };
  const Case cases[] = {
      {"the row it reads edited",
       [](db::TCustomMemDataSet& names) {
         ASSERT_TRUE(names.Locate(u"ID", Variant(2), {}));
         names.Edit();
         names.FieldByName(u"NAME")->SetAsString(u"two");
         names.Post();
       },
       {u"two", u""}},
      {"the row it reads deleted",
       [](db::TCustomMemDataSet& names) {
         ASSERT_TRUE(names.Locate(u"ID", Variant(2), {}));
         names.Delete();
       },
       {u"", u""}},
      {"a row for a key it missed appended",
       [](db::TCustomMemDataSet& names) { names.AppendRecord({Variant(7), Variant(u"seven")}); },
       {u"name2", u"seven"}},
      {"closed", [](db::TCustomMemDataSet& names) { names.Close(); }, {u"", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets new datasets, since the changes edit, delete from or close the one that is
    // looked in.
    auto names = makeNumbered(3);
    db::TCustomMemDataSet orders(nullptr);
    orders.FieldDefs()->Add(u"NUMBER_ID", db::ftInteger);
    auto* key = new db::TIntegerField(&orders);
    key->SetFieldName(u"NUMBER_ID");
    key->SetDataSet(&orders);
    auto* look = new db::TStringField(&orders);
    look->SetFieldName(u"NUMBER_NAME");
    look->SetFieldKind(db::fkLookup);
    look->SetLookupDataSet(names.get());
    look->SetKeyFields(u"NUMBER_ID");
    look->SetLookupKeyFields(u"ID");
    look->SetLookupResultField(u"NAME");
    look->SetDataSet(&orders);
    orders.CreateDataSet();
    orders.AppendRecord({Variant(2)});
    orders.AppendRecord({Variant(7)});
    // Both rows as a scrolling control reads them, from the first.
    auto shown = [&] {
      std::vector<String> out = {look->AsString()};
      orders.Next();
      out.push_back(look->AsString());
      // Goes back to the first row, so that the lambda can be called again from the same place.
      orders.Prior();
      return out;
    };
    orders.First();
    // This first reading gives the lookup a chance to keep its results, including the miss for key
    // 7, before the other dataset changes.
    ASSERT_EQ(shown(), (std::vector<String>{u"name2", u""}));
    c.change(*names);
    // orders has not moved since the change, so the first value is right only if the lookup
    // noticed the change without a scroll.
    EXPECT_EQ(shown(), c.shown);
  }
}

// A descendant writing through immediately: WriteRecord sees each change.
class WritingTable : public db::TCustomMemDataSet {
 public:
  using db::TCustomMemDataSet::TCustomMemDataSet;
  std::vector<std::string> writes;
  // When set, WriteRecord throws before it logs or changes anything.
  bool refuse = false;

 protected:
  void OpenData() override {
    // Clears the definitions first, as opening the table again would otherwise add ID and NAME
    // twice.
    FieldDefs()->Clear();
    FieldDefs()->Add(u"ID", db::ftInteger);
    FieldDefs()->Add(u"NAME", db::ftString, 10);
    AppendLoadedRecord({Variant(1), Variant(u"one")});
    AppendLoadedRecord({Variant(2), Variant(u"two")});
  }
  // record holds the row as stored and values the row to write, so an edit logs "update one ->
  // uno". An inserted row has no stored values, which is why they are tested for emptiness before
  // the name is read.
  void WriteRecord(db::TUpdateStatus status, const db::TMemRecord& record,
                   std::vector<Variant>& values) override {
    if (refuse) throw db::EDatabaseError(u"refused by the database");
    std::string line = status == db::usInserted ? "insert" : status == db::usModified ? "update" : "delete";
    if (!record.Values.empty()) line += " " + rtl::StringToUtf8(rtl::VarToStr(record.Values[1]));
    line += " -> " + rtl::StringToUtf8(rtl::VarToStr(values[1]));
    writes.push_back(line);
    // Changes to values flow back into the dataset: after the post, the new record's ID reads
    // 1000.
    if (status == db::usInserted) values[0] = Variant(1000);  // a generated key
  }
};

TEST(Editing, ImmediateModeWritesEachChangeAndKeepsTheEditOnRefusal) {
  WritingTable t(nullptr);
  t.Open();
  EXPECT_EQ(t.RecordCount(), 2);
  t.Edit();
  t.FieldByName(u"NAME")->SetAsString(u"uno");
  t.Post();
  t.Append();
  t.FieldByName(u"NAME")->SetAsString(u"new");
  t.Post();
  EXPECT_EQ(t.FieldByName(u"ID")->AsInteger(), 1000);
  t.First();
  t.Delete();
  // A deletion passes the current row as both old and new values, hence uno on both sides.
  EXPECT_EQ(t.writes, (std::vector<std::string>{"update one -> uno", "insert -> new", "delete uno -> uno"}));
  EXPECT_FALSE(t.UpdatesPending());
  t.refuse = true;
  t.Edit();
  t.FieldByName(u"NAME")->SetAsString(u"x");
  EXPECT_THROW(t.Post(), db::EDatabaseError);
  // The refused post leaves the edit open with its values; Cancel is then needed to get two back.
  EXPECT_EQ(t.State(), db::dsEdit);
  t.Cancel();
  EXPECT_EQ(t.FieldByName(u"NAME")->AsString(), u"two");
  EXPECT_THROW(t.Delete(), db::EDatabaseError);
  // The refused deletion removed nothing: two and new are still there.
  EXPECT_EQ(t.RecordCount(), 2);
}

TEST(Editing, CachedUpdatesLogChangesInOrderAndCanBeCancelledOrCommitted) {
  WritingTable t(nullptr);
  // Caching is switched on before opening, so that posts and deletes are collected instead of
  // reaching WriteRecord.
  t.SetCachedUpdates(true);
  t.Open();
  t.Edit();
  t.FieldByName(u"NAME")->SetAsString(u"uno");
  t.Post();
  EXPECT_EQ(t.UpdateStatus(), db::usModified);
  t.Append();
  t.FieldByName(u"ID")->SetAsInteger(3);
  t.FieldByName(u"NAME")->SetAsString(u"tres");
  t.Post();
  t.Locate(u"ID", Variant(2));
  t.Delete();
  EXPECT_TRUE(t.writes.empty());
  // Two loaded rows, one added and one deleted.
  EXPECT_EQ(t.RecordCount(), 2);
  auto changes = t.ChangedRecords();
  // The changes are listed in the order they were made. The two rows added by OpenData are not
  // among them until they are edited or deleted.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0]->Status, db::usModified);
  EXPECT_EQ(rtl::VarToStr(changes[0]->OriginalValues[1]), u"one");
  EXPECT_EQ(rtl::VarToStr(changes[0]->Values[1]), u"uno");
  EXPECT_EQ(changes[1]->Status, db::usInserted);
  EXPECT_EQ(changes[2]->Status, db::usDeleted);
  // A deleted record keeps its original values in the list, which is what CancelUpdates needs to
  // put it back.
  EXPECT_EQ(rtl::VarToStr(changes[2]->OriginalValues[1]), u"two");

  t.CancelUpdates();
  EXPECT_FALSE(t.UpdatesPending());
  EXPECT_EQ(t.RecordCount(), 2);
  t.First();
  EXPECT_EQ(t.FieldByName(u"NAME")->AsString(), u"one");
  t.Next();
  EXPECT_EQ(t.FieldByName(u"NAME")->AsString(), u"two");  // the deleted record is back in place

  t.Delete();
  // CommitUpdate takes a record's Id and settles that one change, so the CancelUpdates after it
  // finds nothing to restore and the count stays 1.
  t.CommitUpdate(t.ChangedRecords()[0]->Id);
  EXPECT_FALSE(t.UpdatesPending());
  t.CancelUpdates();
  EXPECT_EQ(t.RecordCount(), 1);  // committed deletes stay deleted
}

TEST(Editing, RevertRecordRestoresOnlyTheCurrentRecord) {
  WritingTable t(nullptr);
  t.SetCachedUpdates(true);
  t.Open();
  t.Edit();
  t.FieldByName(u"NAME")->SetAsString(u"a");
  t.Post();
  t.Next();
  t.Edit();
  t.FieldByName(u"NAME")->SetAsString(u"b");
  t.Post();
  t.RevertRecord();
  EXPECT_EQ(t.FieldByName(u"NAME")->AsString(), u"two");
  // The edit of the first record, one to a, is still pending.
  EXPECT_EQ(t.ChangeCount(), 1);
}

}  // namespace

TEST(Editing, RecordsRemovedInAnyOrderLeaveTheOthersAndTheirBookmarks) {
  auto ds = makeNumbered(6);
  auto idOf = [&] { return ds->FieldByName(u"ID")->AsInteger(); };
  ds->SetRecNo(4);
  const db::TBookmark four = ds->GetBookmark();
  ds->SetRecNo(6);
  const db::TBookmark six = ds->GetBookmark();
  // The first, a middle and the last record go; the others stay where their
  // bookmarks say.
  ds->First();
  ds->Delete();
  // With record 1 gone the rows are 2, 3, 4, 5 and 6, so position 2 holds ID 3. Positions shift
  // with each deletion, whereas a bookmark stays with its record.
  ds->SetRecNo(2);  // record 3
  ds->Delete();
  ds->Last();
  ds->Delete();
  EXPECT_EQ(ds->RecordCount(), 3);
  // The bookmark of a deleted record becomes invalid, so one that has been kept should be tested
  // with BookmarkValid before it is used.
  EXPECT_FALSE(ds->BookmarkValid(six));
  ASSERT_TRUE(ds->BookmarkValid(four));
  ds->GotoBookmark(four);
  EXPECT_EQ(idOf(), 4);
  // New records come after the holes; emptied, the dataset starts afresh.
  ds->AppendRecord({Variant(7), Variant(u"seven"), Variant(1.0), Variant::FromDateTime(45007.0)});
  std::vector<int> ids;
  for (ds->First(); !ds->Eof(); ds->Next()) ids.push_back(idOf());
  EXPECT_EQ(ids, (std::vector<int>{2, 4, 5, 7}));
  while (!ds->IsEmpty()) ds->Delete();
  // Emptying the dataset invalidates the old bookmark, and the record appended next must not make
  // it point to something else.
  EXPECT_FALSE(ds->BookmarkValid(four));
  ds->AppendRecord({Variant(8), Variant(u"eight"), Variant(1.0), Variant::FromDateTime(45008.0)});
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(idOf(), 8);
  // A bookmark taken after the fresh start must lead back to the new record, which shows that
  // positions and bookmarks agree again.
  ds->GotoBookmark(ds->GetBookmark());
  EXPECT_EQ(idOf(), 8);
}
