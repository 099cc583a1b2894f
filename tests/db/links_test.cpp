// Data sources and links: notifications, DisableControls, the record window
// each link sees, field links and master/detail.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/db/db_test_util.h"

using namespace dbtest;

namespace {

// Checks what a dataset tells the links attached through a data source, and what those links can
// read back. Most tests follow one pattern: connect, clear the recorded log, act on the dataset,
// then compare the log with the exact order of events. This fixture holds such a chain of numbered
// dataset, source and visual link. The link gets its visual flag and buffer count before it joins
// the source, and the members are destroyed in reverse order, so the link goes before the source
// and the source before the dataset.
struct Linked {
  std::unique_ptr<db::TCustomMemDataSet> ds;
  db::TDataSource source{nullptr};
  RecordingLink link;
  explicit Linked(int count, int bufferCount = 1) : ds(makeNumbered(count)) {
    source.SetDataSet(ds.get());
    link.SetVisualControl(true);
    link.SetBufferCount(bufferCount);
    link.SetDataSource(&source);
    // Drops whatever connecting has logged, so that a test sees only the events of its own steps.
    link.clear();
  }
};

TEST(Links, ActiveAndEditingFollowTheDataset) {
  Linked l(3);
  l.ds->Close();
  EXPECT_FALSE(l.link.Active());
  l.ds->Open();  // a memory table opens empty again
  EXPECT_TRUE(l.link.Active());
  l.ds->AppendRecord({Variant(1)});
  l.link.clear();
  l.ds->Edit();
  EXPECT_TRUE(l.link.Editing());
  l.ds->Cancel();
  // The first two entries come from Edit and the last three from Cancel, which has the links
  // checked before the state goes back to browse.
  EXPECT_EQ(l.link.log, (std::vector<std::string>{"editing 1", "record", "check browse", "editing 0",
                                                  "changed"}));
  // The dataset is still open here; a disabled source alone makes its links inactive.
  l.source.SetEnabled(false);
  EXPECT_FALSE(l.link.Active());
}

// A field assignment is told at once and names its field. Post sends "update data" before anything
// else, while the dataset is still in edit state, so that a link can still write a text it holds
// into the field.
TEST(Links, FieldChangesArriveAsRecordChangedAndPostAsksForData) {
  Linked l(2);
  l.ds->Edit();
  l.link.clear();
  l.ds->FieldByName(u"NAME")->SetAsString(u"x");
  l.ds->Post();
  EXPECT_EQ(l.link.log, (std::vector<std::string>{"record NAME", "update data", "check browse",
                                                  "editing 0", "changed"}));
}

// DisableControls calls nest, so the first EnableControls only lowers the count and the visual
// link still hears nothing. The second one sends a single "changed" in place of five moves, an
// edit and a post. The link that is not visual is not held back and counts all five scrolls as
// they happen.
TEST(Links, DisableControlsDefersOneChangeToTheOutermostEnable) {
  Linked l(10);
  RecordingLink background;  // not visual: keeps hearing
  background.SetDataSource(&l.source);
  background.clear();
  l.ds->DisableControls();
  l.ds->DisableControls();
  EXPECT_TRUE(l.ds->ControlsDisabled());
  for (int i = 0; i < 5; ++i) l.ds->Next();
  l.ds->Edit();
  l.ds->FieldByName(u"ID")->SetAsInteger(60);
  l.ds->Post();
  l.ds->EnableControls();
  EXPECT_TRUE(l.link.log.empty());
  l.ds->EnableControls();
  EXPECT_FALSE(l.ds->ControlsDisabled());
  EXPECT_EQ(l.link.log, (std::vector<std::string>{"changed"}));
  EXPECT_EQ(background.scrolls, 5);
}

// A deferred layout change outranks the deferred move: the link gets "layout" alone, with no
// "changed" beside it. With controls enabled, moving a field to another index is told at once; ID
// goes from the first to the last of the four fields.
TEST(Links, LayoutChangeWhileDisabledComesBackAsLayoutChanged) {
  Linked l(3);
  l.ds->DisableControls();
  l.ds->FieldByName(u"NAME")->SetVisible(false);
  l.ds->Next();
  l.ds->EnableControls();
  EXPECT_EQ(l.link.log, (std::vector<std::string>{"layout"}));
  l.link.clear();
  l.ds->FieldByName(u"ID")->SetIndex(3);
  EXPECT_EQ(l.link.log, (std::vector<std::string>{"layout"}));
  EXPECT_EQ(l.ds->Fields()->Fields(3)->FieldName(), u"ID");
}

// A setting that changes a field's texts, set to another value on an open
// dataset, arrives as a data change: links that keep the texts read them
// again. Set to the value it has, or on a closed dataset, it tells nothing.
TEST(Links, ASettingThatChangesAFieldsTextsArrivesAsADataChange) {
  // One handler value serves both calls that set it, so the second call is seen to set the value
  // the field already has.
  const auto hashed = db::TFieldGetTextEvent::fromFunction([](db::TField*, String& text, bool) { text = u"#"; });
  struct Setting {
    const char* what;
    const char16_t* field;
    std::function<void(db::TField*, bool)> set;  // one value or another
  };
  // The casts are unchecked, so each row must name a field whose type in the FieldDefs below gives
  // that class. The value for true must also differ from what a new field starts with, or the
  // first call would tell nothing.
  const Setting settings[] = {
      {"a whole number's display format", u"ID",
       [](db::TField* f, bool b) { static_cast<db::TNumericField*>(f)->SetDisplayFormat(b ? u"000" : u"0"); }},
      {"a whole number's edit format", u"ID",
       [](db::TField* f, bool b) { static_cast<db::TNumericField*>(f)->SetEditFormat(b ? u"000" : u""); }},
      {"a fraction shown as money", u"AMOUNT",
       [](db::TField* f, bool b) { static_cast<db::TFloatField*>(f)->SetCurrency(b); }},
      {"a fraction's precision", u"AMOUNT",
       [](db::TField* f, bool b) { static_cast<db::TFloatField*>(f)->SetPrecision(b ? 4 : 7); }},
      {"a fixed point shown as money", u"PRICE",
       [](db::TField* f, bool b) { static_cast<db::TBCDField*>(f)->SetCurrency(b); }},
      {"a decimal shown as money", u"RATE",
       [](db::TField* f, bool b) { static_cast<db::TFMTBCDField*>(f)->SetCurrency(b); }},
      {"the texts of true and false", u"PAID",
       [](db::TField* f, bool b) { static_cast<db::TBooleanField*>(f)->SetDisplayValues(b ? u"yes;no" : u""); }},
      {"a date's display format", u"WHEN",
       [](db::TField* f, bool b) { static_cast<db::TDateTimeField*>(f)->SetDisplayFormat(b ? u"yyyy" : u""); }},
      {"an edit mask", u"NAME", [](db::TField* f, bool b) { f->SetEditMask(b ? u">aaaa;0;_" : u""); }},
      {"a handler that makes the text", u"NAME",
       [&hashed](db::TField* f, bool b) { f->SetOnGetText(b ? hashed : db::TFieldGetTextEvent()); }},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.what);
    // Each setting gets a new dataset, so a setting made by an earlier row cannot hide or add a
    // change.
    auto ds = std::make_unique<db::TCustomMemDataSet>(nullptr);
    ds->FieldDefs()->Add(u"ID", db::ftInteger);
    ds->FieldDefs()->Add(u"NAME", db::ftString, 30);
    ds->FieldDefs()->Add(u"AMOUNT", db::ftFloat);
    ds->FieldDefs()->Add(u"PRICE", db::ftBCD);
    ds->FieldDefs()->Add(u"RATE", db::ftFMTBcd);
    ds->FieldDefs()->Add(u"PAID", db::ftBoolean);
    ds->FieldDefs()->Add(u"WHEN", db::ftDateTime);
    ds->CreateDataSet();
    db::TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    RecordingLink link;
    link.SetDataSource(&source);
    link.clear();
    db::TField* field = ds->FieldByName(s.field);
    s.set(field, true);
    // The change is told although the table holds no records; being open is enough.
    EXPECT_EQ(link.log, (std::vector<std::string>{"changed"}));
    s.set(field, true);
    // The count runs on through the three calls: 1 after the first, still 1 after the repeat, 2
    // after the value is set back.
    EXPECT_EQ(link.changes, 1) << "set to the value it has";
    s.set(field, false);
    EXPECT_EQ(link.changes, 2) << "set back";
    ds->Close();
    link.clear();
    s.set(field, true);
    EXPECT_TRUE(link.log.empty()) << "on a closed dataset";
  }
}

// The data change a field's text setting sends names the field, so that a
// link can tell it from a change of the data (a grid keeps a record being
// edited while it spells the field's texts again); the data changes of the
// records themselves name none. A data source's handler hears no field.
TEST(Links, ATextSettingsDataChangeNamesItsField) {
  struct Heard {
    db::TDataEvent event;
    db::NativeInt info;
  };
  // Keeps the raw info of each data change, which is either a field's address or 0, and passes
  // every event on so that the link goes on working as usual.
  class EventLink : public db::TDataLink {
   public:
    std::vector<Heard> heard;

   protected:
    void DataEvent(db::TDataEvent event, db::NativeInt info) override {
      if (event == db::deDataSetChange) heard.push_back({event, info});
      db::TDataLink::DataEvent(event, info);
    }
  };
  Linked l(3);
  EventLink link;
  link.SetVisualControl(true);
  link.SetDataSource(&l.source);
  int handled = 0;
  db::TField* handlerField = nullptr;
  l.source.SetOnDataChange(db::TDataChangeEvent::fromClosure(&handled, [&](rtl::TObject*, db::TField* f) {
    ++handled;
    handlerField = f;
  }));
  db::TField* field = l.ds->Fields()->Fields(0);
  // Editing starts before the logs are cleared, so that what follows shows only the mask's effect
  // on a record being edited.
  l.ds->Edit();
  link.heard.clear();
  l.link.clear();
  handled = 0;
  field->SetEditMask(u"000;0;_");
  ASSERT_EQ(link.heard.size(), 1u);
  // The field travels as its address cast to an integer.
  EXPECT_EQ(link.heard[0].info, reinterpret_cast<db::NativeInt>(field));
  EXPECT_EQ(l.link.changes, 1) << "a plain link hears a data change";
  // The count proves that the handler ran; handlerField starts as nullptr, so the next check alone
  // would also pass if it never did.
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(handlerField, nullptr);
  // The new mask has not ended the edit, so Cancel still has an edit to end and sends the second
  // change, the one without a field.
  EXPECT_EQ(l.ds->State(), db::dsEdit);
  l.ds->Cancel();
  ASSERT_EQ(link.heard.size(), 2u);
  EXPECT_EQ(link.heard[1].info, 0) << "the records' own change";
}

// The close is told in two parts. The visual link hears at once that the state changed while
// disabled, but its own Active() stays true until EnableControls delivers "active 0"; code that
// runs between the two cannot rely on Active() to know whether the dataset is open.
TEST(Links, ClosingWhileDisabledSendsDisabledStateChangeThenStateAtEnable) {
  Linked l(3);
  l.ds->DisableControls();
  l.ds->Close();
  EXPECT_EQ(l.link.log, (std::vector<std::string>{"disabled state 0"}));
  EXPECT_TRUE(l.link.Active());  // told at the end
  l.ds->EnableControls();
  EXPECT_EQ(l.link.log, (std::vector<std::string>{"disabled state 0", "active 0"}));
}

TEST(Links, WindowOfFiveOverTwentyRecords) {
  Linked l(20, 5);
  EXPECT_EQ(l.ds->BufferCount(), 5);
  EXPECT_EQ(l.link.RecordCount(), 5);
  EXPECT_EQ(l.link.ActiveRecord(), 0);
  // The window moves only as far as it must to keep the current record in it, and the distance is
  // that shift. From record 1 with window 1..5, moves of 1 and 3 reach record 5 in the last row
  // with no shift; one more reaches 6 and the window becomes 2..6, distance 1. Later, 17 from
  // record 1 reaches 18 with window 14..18, distance 13, and 50 stops at 20 with window 16..20,
  // distance 2.
  struct Step {
    int move;
    int activeRecord;
    int distance;  // -99: no scroll event
  } steps[] = {{1, 1, 0}, {3, 4, 0}, {1, 4, 1}, {2, 4, 2}, {-4, 0, 0}, {-1, 0, -1},
               {-10, 0, -2}, {-1, 0, -99}, {17, 4, 13}, {50, 4, 2}};
  for (const Step& s : steps) {
    l.link.clear();
    l.ds->MoveBy(s.move);
    EXPECT_EQ(l.link.ActiveRecord(), s.activeRecord) << "move " << s.move;
    // Moving back from the first record goes nowhere, so it must send no scroll at all, not one
    // with distance 0.
    if (s.distance == -99) {
      EXPECT_TRUE(l.link.distances.empty());
    } else {
      ASSERT_EQ(l.link.distances.size(), 1u) << "move " << s.move;
      EXPECT_EQ(l.link.distances[0], s.distance) << "move " << s.move;
    }
    EXPECT_EQ(l.link.RecordCount(), 5);
  }
  EXPECT_EQ(l.ds->RecNo(), 20);
}

TEST(Links, SetActiveRecordReadsTheWindowWithoutEvents) {
  Linked l(20, 5);
  l.ds->MoveBy(7);  // window 3..7 (0-based), active 4
  l.link.clear();
  std::vector<int> ids;
  // SetActiveRecord makes the dataset's fields read another row of the window without moving the
  // cursor, so the row must be put back afterwards; otherwise the fields would go on showing the
  // last row read.
  int saved = l.link.ActiveRecord();
  for (int i = 0; i < l.link.RecordCount(); ++i) {
    l.link.SetActiveRecord(i);
    ids.push_back(l.ds->FieldByName(u"ID")->AsInteger());
  }
  l.link.SetActiveRecord(saved);
  EXPECT_EQ(ids, (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(l.ds->RecNo(), 8);
  EXPECT_TRUE(l.link.log.empty());
}

// Last puts record 20 in the bottom row of a full window 16..20. A bookmark outside the window is
// shown in the middle: record 11 lands in row 2, so the window is 9..13. First puts record 1 in
// the top row.
TEST(Links, LastFillsTheWindowAndGotoBookmarkCentres) {
  Linked l(20, 5);
  l.ds->SetRecNo(11);
  db::TBookmark eleven = l.ds->GetBookmark();
  l.ds->Last();
  EXPECT_EQ(l.link.ActiveRecord(), 4);
  EXPECT_EQ(l.link.RecordCount(), 5);
  l.ds->GotoBookmark(eleven);
  EXPECT_EQ(l.link.ActiveRecord(), 2);
  l.ds->First();
  EXPECT_EQ(l.link.ActiveRecord(), 0);
}

// With fewer records than buffers, the link counts only the rows in use. An appended record takes
// a row before it is posted, the fourth, with index 3, and Cancel gives that row up again.
TEST(Links, WindowShrinksWithTheRecordsAndGrowsForInsert) {
  Linked l(3, 5);
  EXPECT_EQ(l.link.RecordCount(), 3);
  l.ds->Append();
  EXPECT_EQ(l.link.RecordCount(), 4);
  EXPECT_EQ(l.link.ActiveRecord(), 3);
  l.ds->Cancel();
  EXPECT_EQ(l.link.RecordCount(), 3);
}

// The dataset keeps enough buffers for its most demanding link, 8 out of 3 and 8, and falls back
// to 3 when that link leaves.
TEST(Links, BufferCountIsTheLargestLinks) {
  Linked l(20, 3);
  RecordingLink big;
  big.SetBufferCount(8);
  big.SetDataSource(&l.source);
  EXPECT_EQ(l.ds->BufferCount(), 8);
  big.SetDataSource(nullptr);
  EXPECT_EQ(l.ds->BufferCount(), 3);
}

TEST(Links, SourceEventsAndDatasetGoingAway) {
  auto ds = makeNumbered(2);
  db::TDataSource source(nullptr);
  int dataChanges = 0, stateChanges = 0;
  source.SetOnDataChange(db::TDataChangeEvent::fromClosure(&dataChanges, [&](rtl::TObject*, db::TField*) { ++dataChanges; }));
  source.SetOnStateChange(rtl::TNotifyEvent::fromClosure(&stateChanges, [&](rtl::TObject*) { ++stateChanges; }));
  source.SetDataSet(ds.get());
  EXPECT_EQ(source.State(), db::dsBrowse);
  ds->Next();
  ds->Edit();
  EXPECT_EQ(source.State(), db::dsEdit);
  ds->Cancel();
  EXPECT_EQ(dataChanges, 3);  // scroll, record change on edit, change after cancel
  // The state changes are one when the open dataset is attached, one for Edit and one for Cancel;
  // Next changes no state.
  EXPECT_EQ(stateChanges, 3);
  RecordingLink link;
  link.SetDataSource(&source);
  // A dataset that is destroyed takes itself out of the source, so neither the source nor its
  // links keep a pointer to it.
  ds.reset();
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
}

TEST(Links, FieldDataLinkFollowsItsField) {
  auto ds = makeNumbered(3);
  db::TDataSource source(nullptr);
  source.SetDataSet(ds.get());
  db::TFieldDataLink link;
  std::vector<std::string> log;
  link.SetOnDataChange(rtl::TNotifyEvent::fromClosure(&log, [&](rtl::TObject*) {
    log.push_back("data " + rtl::StringToUtf8(link.Field() ? link.Field()->AsString() : String()));
  }));
  link.SetOnEditingChange(rtl::TNotifyEvent::fromClosure(&log, [&](rtl::TObject*) {
    log.push_back(std::string("editing ") + (link.Editing() ? "1" : "0"));
  }));
  // The handler runs inside Post and writes the waiting text into the field; that assignment adds
  // no "data" entry of its own to the log.
  link.SetOnUpdateData(rtl::TNotifyEvent::fromClosure(&log, [&](rtl::TObject*) {
    log.push_back("update");
    link.Field()->SetAsString(u"typed");
  }));
  // The name is given before there is a dataset to look it up in; the field is found when the
  // source arrives, whatever the case of the name.
  link.SetFieldName(u"name");
  link.SetDataSource(&source);
  EXPECT_EQ(link.Field(), ds->FieldByName(u"NAME"));
  ds->Next();
  ds->FieldByName(u"AMOUNT");  // other fields do not concern it
  EXPECT_TRUE(link.Edit());
  // Tells the link that its control holds a changed text, which Post then asks for through
  // OnUpdateData.
  link.Modified();
  ds->Post();
  EXPECT_EQ(ds->FieldByName(u"NAME")->AsString(), u"typed");
  // Connecting gives "data name1" and Next gives "data name2". Edit gives the next two entries and
  // Post the last three, with "update" first so that the typed text is in the record before it is
  // stored.
  EXPECT_EQ(log, (std::vector<std::string>{"data name1", "data name2", "editing 1", "data name2", "update",
                                           "editing 0", "data typed"}));
  // A read-only field refuses editing through the link: Edit answers false instead of throwing.
  ds->FieldByName(u"NAME")->SetReadOnly(true);
  EXPECT_FALSE(link.CanModify());
  EXPECT_FALSE(link.Edit());
}

TEST(Links, MasterDetailShowsTheMastersChildrenAndFollowsItsScroll) {
  auto master = makeNumbered(3);
  db::TDataSource masterSource(nullptr);
  masterSource.SetDataSet(master.get());
  db::TCustomMemDataSet detail(nullptr);
  detail.FieldDefs()->Add(u"PARENT", db::ftInteger);
  detail.FieldDefs()->Add(u"LINE", db::ftInteger);
  detail.CreateDataSet();
  // Master 1 has three lines, masters 2 and 3 one each, stored out of order, so the counts 3, 1
  // and 1 below can only come from matching keys.
  int lines[][2] = {{1, 1}, {2, 1}, {1, 2}, {3, 1}, {1, 3}};
  for (auto& ln : lines) detail.AppendRecord({Variant(ln[0]), Variant(ln[1])});
  // The detail's index fields pair up with the master fields by position, here PARENT with ID.
  detail.SetIndexFieldNames(u"PARENT");
  detail.SetMasterFields(u"ID");
  detail.SetMasterSource(&masterSource);
  EXPECT_EQ(detail.RecordCount(), 3);
  master->Next();
  EXPECT_EQ(detail.RecordCount(), 1);
  EXPECT_EQ(detail.FieldByName(u"LINE")->AsInteger(), 1);
  // A new detail record takes the master's key.
  detail.Append();
  EXPECT_EQ(detail.FieldByName(u"PARENT")->AsInteger(), 2);
  detail.FieldByName(u"LINE")->SetAsInteger(2);
  detail.Post();
  EXPECT_EQ(detail.RecordCount(), 2);
  master->Last();
  EXPECT_EQ(detail.RecordCount(), 1);
  // Controls disabled on the master do not stop the detail.
  master->DisableControls();
  master->First();
  EXPECT_EQ(detail.RecordCount(), 3);
  master->EnableControls();
  master->Close();
  // A closed master leaves the detail open but without records to show.
  EXPECT_EQ(detail.RecordCount(), 0);
  // The detail already takes its master from this source, so making it the source's dataset would
  // have it follow itself.
  EXPECT_THROW(masterSource.SetDataSet(&detail), db::EDatabaseError);  // would be circular
}

}  // namespace
