// A query that reads its rows a page at a time, on each engine: what it shows
// is the whole result, however far it has read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scoped.h"
#include "tests/dac/driver_fixture.h"
#include "tests/support/sqlite_statement_log.h"

namespace {

using rtl::String;
using rtl::Variant;

constexpr int kPagedRows = 2500;
constexpr int kPage = 100;

class QueryPagesTest : public dac_test::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (IsSkipped()) return;
    conn_ = &Connect();
    CreateTable(*conn_, u"paged", u"id integer primary key, nome varchar(20), grupo integer");
    // Group 0 every tenth row: a filter that keeps a tenth of them.
    conn_->ExecSQL(u"insert into paged (id, nome, grupo) with recursive n(i) as "
                   u"(select 1 union all select i + 1 from n where i < " +
                   rtl::IntToStr(kPagedRows) + u") select i, 'row ' || i, i % 10 from n");
  }

  std::unique_ptr<dac::TQuery> Paged(const String& sql = u"select * from paged order by id") {
    auto q = Query(*conn_, sql);
    q->SetFetchOnDemand(true);
    q->SetRowsetSize(kPage);
    return q;
  }

  // A paged query, open, under a control that shows twelve of its rows.
  struct Shown {
    std::unique_ptr<dac::TQuery> q;
    db::TDataSource source{nullptr};
    db::TDataLink link;
    ~Shown() { link.SetDataSource(nullptr); }
  };
  std::unique_ptr<Shown> OpenShown() {
    auto result = std::make_unique<Shown>();
    result->q = Paged();
    result->source.SetDataSet(result->q.get());
    result->link.SetDataSource(&result->source);
    result->link.SetBufferCount(12);
    result->q->Open();
    return result;
  }

  // Every id from the current record to the end, read by Next.
  static std::vector<int> IdsToEnd(dac::TQuery& q) {
    std::vector<int> ids;
    for (; !q.Eof(); q.Next()) ids.push_back(q.FieldByName(u"id")->AsInteger());
    return ids;
  }

  static std::vector<int> Range(int first, int last, int step = 1) {
    std::vector<int> out;
    for (int i = first; step > 0 ? i <= last : i >= last; i += step) out.push_back(i);
    return out;
  }

  dac::TConnection* conn_ = nullptr;
};

TEST_P(QueryPagesTest, OpensOnOnePageCountsTheWholeResultAndReadsOnAsItMoves) {
  auto q = Paged();
  q->Open();
  EXPECT_EQ(q->RowsRead(), kPage);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 1);
  EXPECT_FALSE(q->IsEmpty());
  // The count comes from the source, not from the rows read.
  EXPECT_EQ(q->RecordCount(), kPagedRows);
  EXPECT_EQ(q->RowsRead(), kPage);
  // A move past the page reads whole pages up to it.
  EXPECT_EQ(q->MoveBy(150), 150);
  EXPECT_EQ(q->RecNo(), 151);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 151);
  EXPECT_EQ(q->RowsRead(), 2 * kPage);
  q->SetRecNo(1234);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 1234);
  EXPECT_EQ(q->RecordCount(), kPagedRows);
  q->Last();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->RecNo(), kPagedRows);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), kPagedRows);
  // The rows up to 1300 and the last page only.
  EXPECT_EQ(q->RowsRead(), 1300 + kPage);
  EXPECT_EQ(q->RecordCount(), kPagedRows);
  // Every row once, in the statement's order.
  q->First();
  EXPECT_EQ(IdsToEnd(*q), Range(1, kPagedRows));
}

TEST_P(QueryPagesTest, WalksEveryRowOnceByNextAndGivesTheSameFieldsAsAWholeRead) {
  auto paged = Paged(u"select id, nome, grupo, id * 2 as dobro from paged order by id desc");
  paged->Open();
  auto whole = Query(*conn_, u"select id, nome, grupo, id * 2 as dobro from paged order by id desc");
  whole->Open();
  ASSERT_EQ(paged->FieldCount(), whole->FieldCount());
  for (int i = 0; i < whole->FieldCount(); ++i)
    EXPECT_EQ(paged->Fields()->Fields(i)->DataType(), whole->Fields()->Fields(i)->DataType()) << i;
  int rows = 0;
  for (; !whole->Eof(); whole->Next(), paged->Next(), ++rows) {
    ASSERT_FALSE(paged->Eof()) << rows;
    ASSERT_EQ(paged->FieldByName(u"nome")->AsString(), whole->FieldByName(u"nome")->AsString());
    ASSERT_EQ(paged->FieldByName(u"dobro")->AsInteger(), whole->FieldByName(u"dobro")->AsInteger());
  }
  EXPECT_EQ(rows, kPagedRows);
  EXPECT_TRUE(paged->Eof());
}

TEST_P(QueryPagesTest, SmallAndEmptyResultsEndOnTheirFirstPage) {
  struct Case {
    const char16_t* sql;
    int rows;
  };
  const Case cases[] = {
      {u"select * from paged where id > 100000", 0},
      {u"select * from paged where id <= 7 order by id", 7},
      {u"select * from paged where id <= 100 order by id", kPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.sql));
    auto q = Paged(c.sql);
    q->Open();
    EXPECT_EQ(q->IsEmpty(), c.rows == 0);
    EXPECT_EQ(q->Eof(), c.rows == 0);
    EXPECT_EQ(q->RecordCount(), c.rows);
    EXPECT_EQ(IdsToEnd(*q), Range(1, c.rows));
  }
}

// A new order or selection reads again what the linked controls show and
// the row after it (is there more?), then pages as the cursor moves on.
TEST_P(QueryPagesTest, SourceOrderAndFilterReadTheirRowsPageByPage) {
  auto linked = OpenShown();
  auto& q = linked->q;
  EXPECT_EQ(q->RowsRead(), kPage);  // an open reads its first page
  q->SetSourceOrder({{u"grupo", true}});
  EXPECT_EQ(q->RowsRead(), 13);
  // Group 9 first, ties in the statement's own order.
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 9);
  EXPECT_EQ(q->RecordCount(), kPagedRows);
  EXPECT_EQ(linked->link.RecordCount(), 12);
  // Past the rows read: a page more.
  q->MoveBy(13);
  EXPECT_EQ(q->RowsRead(), 13 + kPage);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 139);
  q->Last();
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), kPagedRows);  // group 0's last
  q->SetSourceFilter(u"grupo = 0", {});
  EXPECT_EQ(q->RecordCount(), kPagedRows / 10);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 10);
  EXPECT_EQ(IdsToEnd(*q), Range(10, kPagedRows, 10));
  q->SetSourceFilter(u"", {});
  q->SetSourceOrder({});
  EXPECT_EQ(q->RecordCount(), kPagedRows);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 1);
  // A selection that the linked window holds whole is read to its end.
  q->SetSourceFilter(u"id <= 12", {});
  EXPECT_EQ(q->RowsRead(), 12);
  EXPECT_EQ(q->RecordCount(), 12);
  EXPECT_EQ(IdsToEnd(*q), Range(1, 12));
}

// A new order or selection reads its first rows into the storage of the
// records the last one let go of: texts long and short, ASCII or not, blank
// or NULL, numbers and days come out as a query reading them whole gets
// them, however the values of the rows before were laid out.
TEST_P(QueryPagesTest, RowsReadAgainHoldWhatAWholeReadHolds) {
  CreateTable(*conn_, u"mixed", u"id integer primary key, texto varchar(200), n integer, dia timestamp");
  for (int i = 1; i <= 60; ++i) {
    const String id = rtl::IntToStr(i);
    const String texts[] = {u"NULL", u"''", u"'ab'", u"'Pendente de integração com a transportadora, lote " + id + u"'",
                            u"'ç" + id + u"'"};
    const String n = i % 3 == 0 ? u"NULL" : rtl::IntToStr(i * 37 % 11);
    const String dia = i % 4 == 0 ? u"NULL" : u"'2026-06-" + rtl::IntToStr(10 + i % 20) + u" 0" + rtl::IntToStr(i % 10) + u":15:00'";
    conn_->ExecSQL(u"insert into mixed values (" + id + u", " + texts[i % 5] + u", " + n + u", " + dia + u")");
  }
  const String sql = u"select * from mixed order by id";
  auto paged = Paged(sql);
  db::TDataSource source(nullptr);
  db::TDataLink link;
  source.SetDataSet(paged.get());
  link.SetDataSource(&source);
  link.SetBufferCount(12);
  paged->Open();
  auto whole = Query(*conn_, sql);
  whole->Open();
  using Change = std::function<void(dac::TQuery&)>;
  struct Case {
    const char* name;
    Change change;
  };
  const Case cases[] = {
      {"by the text", [](dac::TQuery& q) { q.SetSourceOrder({{u"texto", false}}); }},
      {"by the text, descending", [](dac::TQuery& q) { q.SetSourceOrder({{u"texto", true}}); }},
      {"by the number", [](dac::TQuery& q) { q.SetSourceOrder({{u"n", false}}); }},
      {"by the day, descending", [](dac::TQuery& q) { q.SetSourceOrder({{u"dia", true}}); }},
      {"one number", [](dac::TQuery& q) { q.SetSourceFilter(u"n = 3", {}); }},
      {"blank texts", [](dac::TQuery& q) { q.SetSourceFilter(u"texto IS NULL", {}); }},
      {"every row again", [](dac::TQuery& q) { q.SetSourceFilter(u"", {}); }},
      {"the statement's own order", [](dac::TQuery& q) { q.SetSourceOrder({}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*paged);
    c.change(*whole);
    EXPECT_EQ(paged->RowsRead(), std::min(13, whole->RecordCount()));
    ASSERT_EQ(paged->RecordCount(), whole->RecordCount());
    paged->First();
    whole->First();
    for (int row = 1; !whole->Eof(); ++row, whole->Next(), paged->Next()) {
      ASSERT_FALSE(paged->Eof()) << row;
      for (int f = 0; f < whole->FieldCount(); ++f) {
        const Variant expected = whole->Fields()->Fields(f)->Value();
        const Variant got = paged->Fields()->Fields(f)->Value();
        EXPECT_EQ(rtl::VarType(got), rtl::VarType(expected)) << "row " << row << ", field " << f;
        EXPECT_TRUE(got == expected) << "row " << row << ", field " << f << ": "
                                     << rtl::StringToUtf8(rtl::VarToStr(got)) << " where a whole read has "
                                     << rtl::StringToUtf8(rtl::VarToStr(expected));
      }
    }
    EXPECT_TRUE(paged->Eof());
  }
  link.SetDataSource(nullptr);
}

// An order or selection the query refuses keeps the rows read and the place
// in them, and reads on past them in the order they were read in, every row
// once, as a query that never met the refusal does.
TEST_P(QueryPagesTest, ARefusedOrderOrSelectionReadsOnFromTheRowsItKept) {
  using Change = std::function<void(dac::TQuery&)>;
  struct Case {
    const char* name;
    Change before;  // what the rows were read with
    Change refused;
  };
  const Change none = [](dac::TQuery&) {};
  const Change byGroup = [](dac::TQuery& q) { q.SetSourceOrder({{u"grupo", true}}); };
  const Change oddGroups = [](dac::TQuery& q) { q.SetSourceFilter(u"grupo in (1, 3, 5, 7, 9)", {}); };
  const Change orderByUnknown = [](dac::TQuery& q) { q.SetSourceOrder({{u"nope", false}}); };
  const Change selectByUnknown = [](dac::TQuery& q) { q.SetSourceFilter(u"nope = 1", {}); };
  const Case cases[] = {
      {"in the statement's order, an unknown field to order by", none, orderByUnknown},
      {"in the statement's order, an unknown field to select by", none, selectByUnknown},
      {"ordered, an unknown field to order by", byGroup, orderByUnknown},
      {"selected, an unknown field to select by", oddGroups, selectByUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows as a query that meets no refusal reads them.
    auto plain = OpenShown();
    c.before(*plain->q);
    std::vector<int> all;
    for (plain->q->First(); !plain->q->Eof(); plain->q->Next()) all.push_back(plain->q->FieldByName(u"id")->AsInteger());
    ASSERT_GT(all.size(), static_cast<std::size_t>(kPage));

    auto linked = OpenShown();
    dac::TQuery& q = *linked->q;
    c.before(q);
    q.MoveBy(5);
    const dac::Int64 read = q.RowsRead();
    ASSERT_LT(read, static_cast<dac::Int64>(all.size()));  // rows are left to read
    EXPECT_THROW(c.refused(q), db::EDatabaseError);
    EXPECT_EQ(q.RowsRead(), read);
    EXPECT_EQ(q.RecNo(), 6);
    EXPECT_EQ(IdsToEnd(q), std::vector<int>(all.begin() + 5, all.end()));
    EXPECT_EQ(q.RecordCount(), static_cast<int>(all.size()));
  }
}

// An order or selection read again, its statement and count run before: the
// rows and the count are those of the database now, whatever was written,
// deleted or changed since they last ran.
TEST_P(QueryPagesTest, AnOrderOrSelectionReadAgainSeesWhatWasWrittenSince) {
  auto linked = OpenShown();
  auto& q = linked->q;
  // Each order and selection twice, the way a person toggles a header.
  for (int round = 0; round < 2; ++round) {
    q->SetSourceOrder({{u"grupo", true}});
    q->SetSourceOrder({});
    q->SetSourceFilter(u"grupo = 9", {});
    q->SetSourceFilter(u"", {});
  }
  conn_->ExecSQL(u"delete from paged where id = 9");
  conn_->ExecSQL(u"update paged set nome = 'changed' where id = 19");
  conn_->ExecSQL(u"insert into paged (id, nome, grupo) values (3000, 'new', 9), (3001, 'new', 9)");
  q->SetSourceOrder({{u"grupo", true}});
  EXPECT_EQ(q->RecordCount(), kPagedRows + 1);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 19);
  EXPECT_EQ(q->FieldByName(u"nome")->AsString(), u"changed");
  q->SetSourceOrder({});
  q->SetSourceFilter(u"grupo = 9", {});
  EXPECT_EQ(q->RecordCount(), kPagedRows / 10 + 1);
  std::vector<int> nines = Range(19, kPagedRows, 10);
  nines.push_back(3000);
  nines.push_back(3001);
  EXPECT_EQ(IdsToEnd(*q), nines);
  // Written again between two reads of the same selection.
  conn_->ExecSQL(u"delete from paged where grupo = 9 and id > 2000");
  q->SetSourceFilter(u"", {});
  q->SetSourceFilter(u"grupo = 9", {});
  EXPECT_EQ(q->RecordCount(), 199);
  EXPECT_EQ(IdsToEnd(*q), Range(19, 1999, 10));
}

// Refresh shows the rows as the database holds them now, whatever another
// connection deleted, changed or added, read a page at a time or whole: the
// records still there keep their bookmarks (known by KeyFields, the table's
// key the engine tells of, or else by all their values), the current one
// stays current, and one gone gives its place to the row now there.
TEST_P(QueryPagesTest, RefreshShowsWhatAnotherConnectionWroteAndKeepsTheRecordsStillThere) {
  struct Case {
    const char* name;
    bool paged;
    const char16_t* keyFields;
    bool changedKept;  // the changed row is still the same record
  };
  const Case cases[] = {
      {"paged, by KeyFields", true, u"id", true},
      {"paged, by the table's key", true, u"", true},
      {"whole, by KeyFields", false, u"id", true},
      {"whole, by every value", false, u"", false},
  };
  dac::TConnection& other = Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateTable(*conn_, u"refreshed", u"id integer primary key, nome varchar(20)");
    conn_->ExecSQL(u"insert into refreshed (id, nome) with recursive n(i) as "
                   u"(select 1 union all select i + 1 from n where i < 300) select i, 'row ' || i from n");
    auto q = Query(*conn_, u"select * from refreshed order by id");
    q->SetFetchOnDemand(c.paged);
    q->SetRowsetSize(kPage);
    q->SetKeyFields(c.keyFields);
    db::TDataSource source(nullptr);
    db::TDataLink link;
    source.SetDataSet(q.get());
    link.SetDataSource(&source);
    link.SetBufferCount(12);
    rtl::ScopeExit unlink([&link] { link.SetDataSource(nullptr); });
    q->Open();
    auto bookmarkOf = [&q](int id) {
      EXPECT_TRUE(q->Locate(u"id", id, {}));
      return q->GetBookmark();
    };
    const db::TBookmark gone = bookmarkOf(3), kept = bookmarkOf(5), changed = bookmarkOf(20);
    // Past the first page when read a page at a time.
    ASSERT_TRUE(q->Locate(u"id", 150, {}));

    other.ExecSQL(u"delete from refreshed where id in (3, 10)");
    other.ExecSQL(u"update refreshed set nome = 'changed' where id = 20");
    other.ExecSQL(u"insert into refreshed (id, nome) values (0, 'new')");
    q->Refresh();
    EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 150);
    EXPECT_EQ(q->RecNo(), 149);
    EXPECT_EQ(q->RecordCount(), 299);
    EXPECT_FALSE(q->BookmarkValid(gone));
    ASSERT_TRUE(q->BookmarkValid(kept));
    q->GotoBookmark(kept);
    EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 5);
    ASSERT_EQ(q->BookmarkValid(changed), c.changedKept);
    if (c.changedKept) {
      q->GotoBookmark(changed);
      EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 20);
    }
    ASSERT_TRUE(q->Locate(u"id", 20, {}));
    EXPECT_EQ(q->FieldByName(u"nome")->AsString(), u"changed");
    q->First();
    std::vector<int> ids = Range(0, 300);
    std::erase(ids, 3);
    std::erase(ids, 10);
    EXPECT_EQ(IdsToEnd(*q), ids);

    // The current record gone: the row now in its place is current.
    ASSERT_TRUE(q->Locate(u"id", 150, {}));
    other.ExecSQL(u"delete from refreshed where id = 150");
    q->Refresh();
    EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 151);
    EXPECT_EQ(q->RecordCount(), 298);
    EXPECT_FALSE(q->Locate(u"id", 150, {}));

    // More rows added before it than a page holds: it is still current.
    ASSERT_TRUE(q->Locate(u"id", 151, {}));
    other.ExecSQL(u"insert into refreshed (id, nome) with recursive n(i) as "
                  u"(select 1 union all select i + 1 from n where i < 250) select -i, 'before' from n");
    q->Refresh();
    EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 151);
    EXPECT_EQ(q->RecNo(), 250 + 149);
    EXPECT_TRUE(q->BookmarkValid(kept));
    EXPECT_EQ(q->RecordCount(), 548);
  }

  // After a jump to the end the rows between were never read: the current
  // record keeps its place by its number, the last one still.
  auto q = Paged();
  q->Open();
  q->Last();
  other.ExecSQL(u"delete from paged where id = 1");
  q->Refresh();
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), kPagedRows);
  EXPECT_EQ(q->RecNo(), kPagedRows - 1);
  q->First();
  EXPECT_EQ(IdsToEnd(*q), Range(2, kPagedRows));
}

// The count at the source counts what the statement returns: an order that
// chooses rows (LIMIT, OFFSET) stays in it, any other order may go.
TEST_P(QueryPagesTest, CountsWhatTheStatementReturnsWhateverItsOrder) {
  struct Case {
    const char16_t* sql;
    int rows;
    int last;  // the last row's id
  };
  const Case cases[] = {
      {u"select * from paged order by grupo desc, id", kPagedRows, 2500},
      {u"select * from paged order by id limit 250", 250, 250},
      {u"select * from paged order by id desc limit 250 offset 2300", 200, 1},
      {u"select * from (select * from paged order by id desc limit 300) t order by grupo, id", 300, 2499},
      {u"select * from paged where nome <> 'order by' order by id;", kPagedRows, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.sql));
    auto q = Paged(c.sql);
    q->Open();
    EXPECT_EQ(q->RecordCount(), c.rows);
    EXPECT_EQ(q->RowsRead(), kPage);
    q->Last();
    EXPECT_EQ(q->RecNo(), c.rows);
    EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), c.last);
    // Read again in another order and selection, still counted whole.
    q->SetSourceFilter(u"grupo <> 0", {});
    q->SetSourceOrder({{u"nome", false}});
    EXPECT_EQ(q->RecordCount(), c.rows - c.rows / 10);
  }
}

// A read again in another order, or in a selection it had before, counts
// the same rows as long as nothing that chooses them changed. Whatever did
// shows in the next count: a write by any connection, the connection opened
// again, other parameter values, another text, the session a function reads.
TEST_P(QueryPagesTest, ACountReadAgainSeesWhateverChangedItsRows) {
  dac::TConnection& other = Connect();
  struct Case {
    const char* name;
    const char16_t* sql;
    std::function<void(dac::TQuery&)> change;
    int before, after;
    bool sqliteOnly;
  };
  const Case cases[] = {
      {"another connection writes", u"select * from paged where grupo = 9 and id > :min order by id",
       [&](dac::TQuery&) {
         other.ExecSQL(u"insert into paged (id, nome, grupo) values (5001, 'x', 9), (5002, 'x', 9)");
       },
       250, 252, false},
      {"its own connection writes", u"select * from paged where grupo = 9 and id > :min order by id",
       [&](dac::TQuery&) { conn_->ExecSQL(u"delete from paged where id in (5001, 5002, 19)"); }, 252, 249, false},
      {"the connection opened again after a write",
       u"select * from paged where grupo = 9 and id > :min order by id",
       [&](dac::TQuery&) {
         conn_->Close();
         other.ExecSQL(u"delete from paged where id = 29");
         conn_->Open();
       },
       249, 248, false},
      {"other parameter values", u"select * from paged where id > :min order by id",
       [](dac::TQuery& q) { q.ParamByName(u"min")->SetAsInteger(1000); }, 2498, 1500, false},
      {"another text", u"select * from paged where id > :min order by id",
       [](dac::TQuery& q) {
         q.SQL().SetText(u"select * from paged where id > :min and grupo <> 0 order by id");
         q.Open();
       },
       2498, 2248, false},
      // The reader's session is the connection's as each read begins.
      {"the session a function reads", u"select * from paged where grupo < cast(vorna_empresa() as integer) and id > :min order by id",
       [&](dac::TQuery&) { conn_->ExecSQL(u"select vorna_set_empresa(2)"); }, 1250, 500, true},
  };
  for (const Case& c : cases) {
    if (c.sqliteOnly && pg()) continue;
    SCOPED_TRACE(c.name);
    if (c.sqliteOnly) conn_->ExecSQL(u"select vorna_set_empresa(5)");
    auto q = Paged(c.sql);
    q->ParamByName(u"min")->SetAsInteger(0);
    q->Open();
    // Each order twice, the way a person toggles a header: every reader
    // the connection keeps has counted the rows once.
    for (int round = 0; round < 2; ++round) {
      q->SetSourceOrder({{u"nome", true}});
      EXPECT_EQ(q->RecordCount(), c.before);
      q->SetSourceOrder({});
      EXPECT_EQ(q->RecordCount(), c.before);
    }
    c.change(*q);
    for (int round = 0; round < 2; ++round) {
      q->SetSourceOrder({{u"nome", true}});
      EXPECT_EQ(q->RecordCount(), c.after);
      q->SetSourceOrder({});
      EXPECT_EQ(q->RecordCount(), c.after);
      q->SetSourceFilter(u"grupo <> 1", {});
      q->SetSourceFilter(u"", {});
      EXPECT_EQ(q->RecordCount(), c.after);
    }
  }
}

// A count that follows the clock through values the statement's text does
// not show (a stored 'now', one handed as a parameter) is made again each
// time, however unchanged the files it reads.
TEST_P(QueryPagesTest, ACountFollowingTheClockThroughItsValuesIsMadeAgain) {
  CreateTable(*conn_, u"marca", u"quando varchar(20)");
  conn_->ExecSQL(u"insert into marca (quando) values ('now')");
  // Rows whose id, in milliseconds, has passed since :inicio.
  const String since = pg() ? u"(extract(epoch from cast(%s as timestamp)) - :inicio) * 1000 >= p.id"
                            : u"(%s - :inicio) * 86400000 >= p.id";
  struct Case {
    const char* name;
    const char16_t* value;  // what hands 'now' to the date function
    bool parameter;         // :agora holds it
    // The embedded engine's day number of it (%s: the value); the case
    // runs on that engine alone when given.
    const char16_t* sqliteDay = nullptr;
  };
  const Case cases[] = {
      {"a column of a joined table", u"m.quando", false},
      {"a column read by a subquery", u"(select quando from marca)", false},
      {"a parameter", u"cast(:agora as varchar(20))", true},
      // The engine tells how many arguments a date function takes only as
      // "any number": the column after the fixed format counts too.
      {"a column after a fixed argument", u"m.quando", false, u"strftime('%J', %s)"},
  };
  for (const Case& c : cases) {
    if (c.sqliteDay && pg()) continue;
    SCOPED_TRACE(c.name);
    const String value = pg() ? String(c.value)
                              : rtl::StringReplace(c.sqliteDay ? c.sqliteDay : u"julianday(%s)", u"%s", c.value, {});
    auto q = Paged(u"select p.* from paged p, marca m where " + rtl::StringReplace(since, u"%s", value, {}) +
                   u" order by p.id");
    // Now, as the engine counts time.
    const double start = q->Connection()
                             ->Execute(pg() ? u"select cast(extract(epoch from localtimestamp) as float8)"
                                            : u"select julianday('now')",
                                       {})
                             .Rows.at(0).at(0).AsDouble();
    // Three hundred milliseconds back: more rows than a page have passed.
    q->ParamByName(u"inicio")->SetAsFloat(start - (pg() ? 0.3 : 0.3 / 86400));
    if (c.parameter) q->ParamByName(u"agora")->SetAsString(u"now");
    q->Open();
    // Each order twice, the way a person toggles a header: every reader the
    // connection keeps has counted the rows once.
    int before = 0;
    for (int round = 0; round < 2; ++round) {
      q->SetSourceOrder({{u"nome", true}});
      q->RecordCount();
      q->SetSourceOrder({});
      before = q->RecordCount();
    }
    ASSERT_GT(before, kPage);
    ASSERT_LT(before, kPagedRows - 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // The same selection in the other order: the count is made again.
    q->SetSourceOrder({{u"nome", true}});
    EXPECT_GE(q->RecordCount(), before + 50);
    q->Close();
  }
}

// Other statements run on the connection between two pages: they see the
// database as it is now, writes succeed, and the pages go on where they were.
TEST_P(QueryPagesTest, OtherStatementsOnTheConnectionRunBetweenPages) {
  CreateTable(*conn_, u"outra", u"id integer primary key, valor integer");
  auto q = Paged();
  q->Open();
  q->MoveBy(kPage - 1);

  // Another connection writes; this one reads it at once.
  dac::TConnection& other = Connect();
  other.ExecSQL(u"insert into outra values (1, 10)");
  auto read = Query(*conn_, u"select valor from outra where id = 1");
  read->Open();
  ASSERT_FALSE(read->IsEmpty());
  EXPECT_EQ(read->FieldByName(u"valor")->AsInteger(), 10);
  // This connection writes too, in and out of a transaction.
  EXPECT_EQ(conn_->ExecSQL(u"update outra set valor = 11 where id = 1"), 1);
  conn_->StartTransaction();
  conn_->ExecSQL(u"insert into outra values (2, 20)");
  conn_->Commit();

  std::vector<int> ids = {q->FieldByName(u"id")->AsInteger()};
  q->Next();
  std::vector<int> rest = IdsToEnd(*q);
  ids.insert(ids.end(), rest.begin(), rest.end());
  EXPECT_EQ(ids, Range(kPage, kPagedRows));
  EXPECT_EQ(q->RecordCount(), kPagedRows);
}

TEST_P(QueryPagesTest, SearchesReadOnUntilTheyFindTheRow) {
  auto q = Paged();
  q->Open();
  EXPECT_TRUE(q->Locate(u"nome", rtl::Variant(String(u"row 777")), {}));
  EXPECT_EQ(q->RecNo(), 777);
  EXPECT_LT(q->RowsRead(), kPagedRows);
  EXPECT_EQ(q->Lookup(u"id", rtl::Variant(2001), u"nome").AsString(), u"row 2001");
  EXPECT_FALSE(q->Locate(u"nome", rtl::Variant(String(u"no such row")), {}));
  EXPECT_EQ(q->RowsRead(), kPagedRows);
  EXPECT_EQ(q->RecNo(), 777);  // a failed search leaves the cursor
}

TEST_P(QueryPagesTest, AFilterInMemoryCountsOnlyTheRowsItKeeps) {
  auto q = Paged();
  q->Open();
  q->SetFilter(u"grupo = 3");
  q->SetFiltered(true);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 3);
  EXPECT_EQ(q->RecordCount(), kPagedRows / 10);
  EXPECT_EQ(IdsToEnd(*q), Range(3, kPagedRows, 10));
}

TEST_P(QueryPagesTest, EditsAndAppendsKeepEveryRowRead) {
  auto q = Paged();
  q->SetUpdateTableName(u"paged");
  q->SetKeyFields(u"id");
  q->Open();
  q->MoveBy(49);
  q->Edit();
  q->FieldByName(u"nome")->SetAsString(u"editado");
  q->Post();
  EXPECT_EQ(q->RecordCount(), kPagedRows);
  // An appended row comes after every row of the source.
  q->Append();
  q->FieldByName(u"id")->SetAsInteger(kPagedRows + 1);
  q->FieldByName(u"nome")->SetAsString(u"novo");
  q->Post();
  // The append reads none of the rows it goes past.
  EXPECT_EQ(q->RowsRead(), kPage);
  EXPECT_EQ(q->RecNo(), kPagedRows + 1);
  EXPECT_EQ(q->RecordCount(), kPagedRows + 1);
  q->First();
  EXPECT_EQ(IdsToEnd(*q), Range(1, kPagedRows + 1));
  q->SetRecNo(50);
  EXPECT_EQ(q->FieldByName(u"nome")->AsString(), u"editado");
  // Deleting read rows before the rest is read loses none of the rest.
  auto d = Paged();
  d->SetUpdateTableName(u"paged");
  d->SetKeyFields(u"id");
  d->Open();
  d->Delete();
  EXPECT_EQ(d->RecordCount(), kPagedRows);  // one deleted, one appended above
  EXPECT_EQ(d->FieldByName(u"id")->AsInteger(), 2);
  EXPECT_EQ(IdsToEnd(*d), Range(2, kPagedRows + 1));
}

TEST_P(QueryPagesTest, ReadsOnAfterItsConnectionWasClosedAndOpenedAgain) {
  auto q = Paged();
  q->Open();
  q->MoveBy(kPage - 1);
  conn_->Close();
  conn_->Open();
  q->Next();
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), kPage + 1);
  EXPECT_EQ(q->RecordCount(), kPagedRows);
  q->Last();
  EXPECT_EQ(q->RecNo(), kPagedRows);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), kPagedRows);
}

// Rows before its place changed by another connection while its own was
// closed: it reads on from the row it stood on, by Next or from the last
// page back.
TEST_P(QueryPagesTest, ReadsOnFromItsRowAfterItsConnectionWasOpenedAgainWhateverChangedBeforeIt) {
  for (const bool lastFirst : {false, true}) {
    SCOPED_TRACE(lastFirst ? "last page first" : "by Next");
    CreateTable(*conn_, u"lido", u"id integer primary key, nome varchar(20)");
    conn_->ExecSQL(u"insert into lido (id, nome) select id, nome from paged");
    auto q = Paged(u"select * from lido order by id");
    q->Open();
    q->MoveBy(kPage - 1);
    conn_->Close();
    Connect().ExecSQL(u"delete from lido where id <= 10");
    conn_->Open();
    if (lastFirst) {
      q->Last();
      EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), kPagedRows);
      EXPECT_EQ(q->RecNo(), kPagedRows);
      q->SetRecNo(kPage);
    }
    EXPECT_EQ(IdsToEnd(*q), Range(kPage, kPagedRows));
    EXPECT_EQ(q->RecordCount(), kPagedRows);
  }
}

// Ordered by a time stored in one of the spellings the engines read (a 'T'
// between date and time, milliseconds written out), a query that read its
// first and last pages finds the rows between after far more rows than it
// looks through came before them: it counts the rows up to the last it read
// in order, and reads on from that row whichever spelling the rows have.
TEST_P(QueryPagesTest, ReadsOnFromItsRowOrderedByATimeInAnySpelling) {
  struct Case {
    const char* name;
    char separator;
    const char* fraction;
  };
  const Case cases[] = {
      {"plain", ' ', ""},
      {"milliseconds", ' ', ".000"},
      {"T", 'T', ""},
      {"T and milliseconds", 'T', ".000"},
  };
  constexpr int kRows = 300;
  // A time of the day `seconds` after 07:00, in the case's spelling.
  auto spelt = [](const Case& c, int seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "'2026-03-02%c%02d:%02d:%02d%s'", c.separator, 7 + seconds / 3600,
                  seconds / 60 % 60, seconds % 60, c.fraction);
    return std::string(text);
  };
  for (int run = 0; run < 2 * static_cast<int>(std::size(cases)); ++run) {
    const Case& c = cases[run % std::size(cases)];
    const bool gone = run >= static_cast<int>(std::size(cases));
    SCOPED_TRACE(std::string(c.name) + (gone ? ", the rows read last gone" : ""));
    CreateTable(*conn_, u"spelt", u"id integer primary key, tm timestamp");
    std::string rows;
    for (int id = 1; id <= kRows; ++id)
      rows += (rows.empty() ? "(" : ", (") + std::to_string(id) + ", " + spelt(c, 3600 + id) + ")";
    conn_->ExecSQL(rtl::Utf8ToString("insert into spelt (id, tm) values " + rows));
    // Ties on the time: the id sets them apart.
    conn_->ExecSQL(rtl::Utf8ToString("update spelt set tm = " + spelt(c, 3600 + kPage) + " where id = " +
                                     std::to_string(kPage - 1)));
    auto q = Paged(u"select * from spelt order by tm, id");
    q->Open();
    // The last page read, the rows between left unread.
    q->Last();
    ASSERT_EQ(q->FieldByName(u"id")->AsInteger(), kRows);
    // Far more rows than it looks through near its place, all before it.
    std::string before;
    for (int id = 1001; id <= 1700; ++id)
      before += (before.empty() ? "(" : ", (") + std::to_string(id) + ", " + spelt(c, id - 1000) + ")";
    dac::TConnection& other = Connect();
    other.ExecSQL(rtl::Utf8ToString("insert into spelt (id, tm) values " + before));
    // Gone as well, the rows it read last in order leave their time to
    // be spelt as the other rows of their day are.
    if (gone)
      other.ExecSQL(u"delete from spelt where id > " + rtl::IntToStr(kPage - 4) + u" and id <= " +
                    rtl::IntToStr(kPage));
    q->SetRecNo(kPage);
    EXPECT_EQ(IdsToEnd(*q), Range(kPage, kRows));
    q->Close();
  }
}

TEST_P(QueryPagesTest, AQueryThatOutlivesItsConnectionKeepsTheRowsRead) {
  auto q = Paged();
  {
    dac::TConnection own(nullptr);
    dac_test::Configure(own, driver(), dir_.path());
    own.Open();
    q->SetConnection(&own);
    q->Open();
  }
  EXPECT_EQ(q->RecordCount(), kPage);
  q->Last();
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), kPage);
}

// Last and far jumps read the pages they land on, not the rows between:
// record numbers stay true, and the rows between come in order as the cursor
// walks back up to them or on down from the top.
TEST_P(QueryPagesTest, LastReadsOnlyTheLastPageAndTheRowsBetweenWhenReached) {
  conn_->ExecSQL(u"insert into paged (id, nome, grupo) with recursive n(i) as "
                 u"(select 2501 union all select i + 1 from n where i < 40000) "
                 u"select i, 'row ' || i, i % 10 from n");
  constexpr int kRows = 40000;
  auto q = Paged(u"select id, nome from paged order by id desc");
  q->Open();
  q->Last();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->RecNo(), kRows);
  EXPECT_EQ(q->RecordCount(), kRows);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 1);
  EXPECT_EQ(q->RowsRead(), 2 * kPage);
  // Up by Prior: every row once, in order, a page read at a time.
  std::vector<int> up;
  for (int i = 0; i < 3 * kPage; ++i, q->Prior()) {
    ASSERT_EQ(q->RecNo(), kRows - i);
    up.push_back(q->FieldByName(u"id")->AsInteger());
  }
  EXPECT_EQ(up, Range(1, 3 * kPage));
  EXPECT_EQ(q->RowsRead(), 4 * kPage);
  // A jump into the middle, then on down across the page it lands on.
  q->SetRecNo(20000);
  EXPECT_EQ(q->RecNo(), 20000);
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), kRows - 19999);
  std::vector<int> down;
  for (int i = 0; i < 2 * kPage + 5; ++i, q->Next()) down.push_back(q->FieldByName(u"id")->AsInteger());
  EXPECT_EQ(down, Range(kRows - 19999, kRows - 19999 - 2 * kPage - 4, -1));
  EXPECT_LT(q->RowsRead(), 8 * kPage);
  // Searches and a whole walk read what is left and agree with the source.
  EXPECT_TRUE(q->Locate(u"id", rtl::Variant(12345), {}));
  EXPECT_EQ(q->RecNo(), kRows - 12345 + 1);
  q->First();
  EXPECT_EQ(IdsToEnd(*q), Range(kRows, 1, -1));
  EXPECT_EQ(q->RowsRead(), kRows);
  EXPECT_EQ(q->RecordCount(), kRows);
}

// The end reached first, then edits and a filter work on the rows as read.
TEST_P(QueryPagesTest, RowsNotYetReadAreReadBeforeTheyAreEditedFilteredOrOrdered) {
  auto q = Paged();
  q->SetUpdateTableName(u"paged");
  q->SetKeyFields(u"id");
  q->Open();
  q->Last();
  q->SetRecNo(1500);
  q->Edit();
  q->FieldByName(u"nome")->SetAsString(u"meio");
  q->Post();
  auto check = Query(*conn_, u"select nome from paged where id = 1500");
  check->Open();
  EXPECT_EQ(check->FieldByName(u"nome")->AsString(), u"meio");
  q->SetIndexFieldNames(u"nome");  // an order in memory reads every row
  q->First();
  EXPECT_EQ(q->FieldByName(u"nome")->AsString(), u"meio");
  q->SetIndexFieldNames(u"");
  q->SetFilter(u"grupo = 5");
  q->SetFiltered(true);
  EXPECT_EQ(q->RecordCount(), kPagedRows / 10);
  q->First();
  EXPECT_EQ(IdsToEnd(*q), Range(5, kPagedRows, 10));
}

// A transaction rolled back, with the query opened inside it or reading
// inside it, leaves the query reading on: every row once.
TEST_P(QueryPagesTest, ReadsOnAfterARollback) {
  struct Case {
    const char* name;
    bool openInside;
    bool failInside;  // a refused statement aborts the transaction first
  };
  const Case cases[] = {
      {"opened inside", true, false},
      {"read inside", false, false},
      {"read inside, then a refused statement", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = Paged();
    if (!c.openInside) q->Open();
    conn_->StartTransaction();
    if (c.openInside) q->Open();
    conn_->ExecSQL(u"update paged set nome = 'dentro' where id = 2000");
    EXPECT_EQ(q->MoveBy(150), 150);
    if (c.failInside) {
      EXPECT_THROW(conn_->ExecSQL(u"insert into paged (id) values (1)"), db::EDatabaseError);
    }
    conn_->Rollback();
    std::vector<int> ids = {q->FieldByName(u"id")->AsInteger()};
    q->Next();
    std::vector<int> rest = IdsToEnd(*q);
    ids.insert(ids.end(), rest.begin(), rest.end());
    EXPECT_EQ(ids, Range(151, kPagedRows));
    EXPECT_EQ(q->RecordCount(), kPagedRows);
    q->Last();
    EXPECT_EQ(q->RecNo(), kPagedRows);
    q->Close();
  }
}

// A query opened inside a transaction that rolls back reads on from the row
// it stood on, though the rows before it changed meanwhile: written in the
// transaction and rolled back, or written by another connection.
TEST_P(QueryPagesTest, ReadsOnFromItsRowAfterARollbackWhateverChangedBeforeIt) {
  struct Case {
    const char* name;
    bool insideWrites;  // the rolled-back transaction deletes the rows
    int first;          // the row it stands on after the first page
  };
  const Case cases[] = {
      {"rows deleted in the rolled-back transaction", true, kPage + 10},
      // The embedded engine's transaction holds the write lock from its start.
      {"rows deleted by another connection", false, kPage},
  };
  for (const Case& c : cases) {
    if (!c.insideWrites && !pg()) continue;
    SCOPED_TRACE(c.name);
    conn_->StartTransaction();
    if (c.insideWrites) conn_->ExecSQL(u"delete from paged where id <= 10");
    auto q = Paged();
    q->Open();
    q->MoveBy(kPage - 1);
    EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), c.first);
    if (!c.insideWrites) Connect().ExecSQL(u"delete from paged where id <= 10");
    conn_->Rollback();
    // The last page first, then the rows between as they are reached.
    q->Last();
    EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), kPagedRows);
    EXPECT_EQ(q->RecNo(), q->RecordCount());
    q->SetRecNo(kPage);
    const std::vector<int> ids = IdsToEnd(*q);
    EXPECT_EQ(ids, Range(c.first, kPagedRows));
    EXPECT_EQ(q->RecordCount(), kPage - 1 + static_cast<int>(ids.size()));
    q->Close();
    if (!c.insideWrites) {
      conn_->ExecSQL(u"insert into paged (id, nome, grupo) with recursive n(i) as "
                     u"(select 1 union all select i + 1 from n where i < 10) select i, 'row ' || i, i % 10 from n");
    }
  }
}

// The embedded engine's log shrinks while a paged query stays open, and the
// query reads on from the row it stood on, whatever was written meanwhile.
TEST_P(QueryPagesTest, AnOpenQueryLetsTheLogShrinkAndReadsOnWithoutLosingARow) {
  // The log is the embedded engine's; the server keeps none a reader holds
  // (and a skipped test would mark the server's whole entry skipped).
  if (driver() != dac::DriverKind::SQLite) return;
  auto q = Paged();
  q->Open();
  q->MoveBy(kPage - 1);  // the first page read, the cursor open after it
  dac::TConnection& other = Connect();
  // Rows before the position go and come: a reading that counted rows
  // would skip or repeat some.
  other.ExecSQL(u"delete from paged where id <= 10");
  other.ExecSQL(u"insert into paged (id, nome, grupo) values (0, 'row 0', 0)");
  CreateTable(*conn_, u"volume", u"id integer primary key, texto varchar(200)");
  conn_->ExecSQL(u"insert into volume with recursive n(i) as (select 1 union all select i + 1 "
                 u"from n where i < 20000) select i, printf('%0200d', i) from n");
  auto checkpoint = Query(*conn_, u"pragma wal_checkpoint(truncate)");
  checkpoint->Open();
  EXPECT_EQ(checkpoint->Fields()->Fields(0)->AsInteger(), 0) << "the checkpoint was blocked";
  EXPECT_EQ(checkpoint->Fields()->Fields(1)->AsInteger(), 0) << "the log was not emptied";
  std::vector<int> ids = {q->FieldByName(u"id")->AsInteger()};
  q->Next();
  std::vector<int> rest = IdsToEnd(*q);
  ids.insert(ids.end(), rest.begin(), rest.end());
  EXPECT_EQ(ids, Range(kPage, kPagedRows));
}

// Counted after it let go of its snapshot, a sorted query does not run its
// statement again for the count while nothing it reads changed: it runs
// again when it reads on (its rows show the clock of that run). After a
// write it counts the rows as they are, and reads on from its row.
TEST_P(QueryPagesTest, ACountAfterItLetGoOfItsSnapshotLeavesItsStatementLetGo) {
  if (driver() != dac::DriverKind::SQLite) return;  // the program's clock is read by the embedded engine
  rtl::TestClockScope clock(1751034309000);
  dac::TConnection& other = Connect();
  struct Case {
    const char* name;
    const char16_t* write;  // by another connection before the count
    bool runsForCount;      // the statement runs again for the count
  };
  // Rows put before the records read are not among them: the count stays.
  const Case cases[] = {
      {"nothing written", nullptr, false},
      {"rows put before its row", u"insert into paged (id, nome, grupo) values (5001, 'x', 1), (5002, 'y', 2)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = Paged(u"select id, nome, vorna_sysdate() as agora from paged order by id");
    q->Open();
    q->SetSourceOrder({{u"id", true}});
    q->MoveBy(kPage - 1);  // the first page read, the cursor open after it
    const int at = q->FieldByName(u"id")->AsInteger();
    conn_->ExecSQL(u"select 1");  // it lets go of its snapshot
    if (c.write) other.ExecSQL(c.write);
    clock.Advance(60000);
    const rtl::TDateTime counted = rtl::Now();
    EXPECT_EQ(q->RecordCount(), kPagedRows);
    clock.Advance(60000);
    const rtl::TDateTime readOn = rtl::Now();
    // The first row not read yet.
    q->SetRecNo(static_cast<int>(q->RowsRead()) + 1);
    EXPECT_DOUBLE_EQ(q->FieldByName(u"agora")->AsDateTime(), c.runsForCount ? counted : readOn);
    q->SetRecNo(kPage);
    EXPECT_EQ(IdsToEnd(*q), Range(at, 1, -1)) << "read on from its row";
    q->Close();
    other.ExecSQL(u"delete from paged where id > 5000");
  }
}

using test_support::StatementLog;

// Counted by each reader the connection keeps, an order read again and let
// go of its snapshot (the connection ran something else) answers the count
// it kept while nothing it reads changed since its run, without counting the
// rows again; a write since then, by any connection, is counted (the rows
// written sort after those it read).
TEST_P(QueryPagesTest, ACountLetGoOfItsSnapshotAnswersTheCountKeptForItsRows) {
  if (driver() != dac::DriverKind::SQLite) return;  // the server keeps no count
  StatementLog log;
  dac::TConnection& other = Connect();
  struct Case {
    const char* name;
    std::function<void()> write;  // after the snapshot was let go
    int rows;
    int counts;  // count statements run for it
  };
  const Case cases[] = {
      {"nothing written", [] {}, kPagedRows, 0},
      {"another connection wrote",
       [&] { other.ExecSQL(u"insert into paged (id, nome, grupo) values (5001, 'x', 1)"); }, kPagedRows + 1, 1},
      {"its own connection wrote", [&] { conn_->ExecSQL(u"delete from paged where id > 5000"); }, kPagedRows, 1},
  };
  auto q = Paged();
  q->Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each order twice: every reader the connection keeps counted them.
    for (int round = 0; round < 2; ++round) {
      q->SetSourceOrder({{u"nome", false}});
      q->RecordCount();
      q->SetSourceOrder({{u"id", true}});
      q->RecordCount();
    }
    q->SetSourceOrder({{u"nome", false}});
    log.Take("");
    conn_->ExecSQL(u"select 1");  // it lets go of its snapshot
    c.write();
    EXPECT_EQ(q->RecordCount(), c.rows);
    EXPECT_EQ(log.Take("select count(*) from (select * from paged"), c.counts);
    // Read on from where it stood, in its order.
    q->SetRecNo(kPagedRows / 2);
    EXPECT_EQ(q->RecordCount(), c.rows);
  }
}

// A paged query let go of its snapshot while the connection ran something
// else; another connection meanwhile moved rows before its position in the
// file the query reads, whichever of the attached files that is. It reads on
// from the row it stood on, neither skipping nor repeating a row.
TEST_P(QueryPagesTest, ReadsOnFromItsRowWhicheverFileAnotherConnectionWrote) {
  // Attached files are the embedded engine's.
  if (driver() != dac::DriverKind::SQLite) return;
  struct Case {
    const char* name;
    const char16_t* schema;
    bool byOther;  // written by another connection, else by the query's own
    std::vector<const char16_t*> writes;
    const char16_t* between;  // run on the query's connection after the writes
    std::vector<int> ids;     // from the row it stood on to the end
  };
  const std::vector<const char16_t*> insertDelete = {u"delete from %s.lido where id <= 10",
                                                     u"insert into %s.lido (id, nome) values (0, 'row 0')"};
  // Rows before the position move after it; as many after it go.
  const std::vector<const char16_t*> moveOn = {u"update %s.lido set id = id + 5000 where id <= 9",
                                               u"delete from %s.lido where id > 2491 and id < 5000"};
  std::vector<int> movedOn = Range(kPage, 2491);
  for (int id : Range(5001, 5009)) movedOn.push_back(id);
  const Case cases[] = {
      {"main file, insert and delete", u"main", true, insertDelete, u"select 1", Range(kPage, kPagedRows)},
      {"attached file, insert and delete", u"vorna_mat", true, insertDelete, u"select 1",
       Range(kPage, kPagedRows)},
      {"attached file, update", u"vorna_fro", true, moveOn, u"select 1", movedOn},
      {"main file, update", u"main", true, moveOn, u"select 1", movedOn},
      // Only its own connection sees a temporary table: read whole at open.
      {"temporary table", u"temp", false, insertDelete, u"select 1", Range(kPage, kPagedRows)},
      // The query reads the file as it was attached when it opened.
      {"attached file detached from the connection", u"vorna_fis", true, insertDelete,
       u"detach database vorna_fis", Range(kPage, kPagedRows)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String schema = c.schema;
    CreateTable(*conn_, schema + u".lido", u"id integer primary key, nome varchar(20)");
    conn_->ExecSQL(u"insert into " + schema + u".lido (id, nome) with recursive n(i) as (select 1 union all "
                   u"select i + 1 from n where i < " + rtl::IntToStr(kPagedRows) + u") select i, 'row ' || i from n");
    auto q = Paged(u"select * from " + schema + u".lido order by id");
    q->Open();
    q->MoveBy(kPage - 1);
    dac::TConnection& writer = c.byOther ? Connect() : *conn_;
    for (const char16_t* sql : c.writes) {
      String text = sql;
      writer.ExecSQL(rtl::StringReplace(text, u"%s", schema, {rtl::TReplaceFlag::rfReplaceAll}));
    }
    conn_->ExecSQL(c.between);
    EXPECT_EQ(q->RecordCount(), kPagedRows);
    EXPECT_EQ(IdsToEnd(*q), c.ids);
    q->Close();
  }
}

// Another connection writes rows before a paged query's place, and the row
// it stood on itself, at one moment, however the query then comes to read
// on: after letting go of its snapshot, after its connection was closed and
// opened again, after a rollback, or from the last page back (down from the
// row it stood on, or up from the last page). It reads on from the row it
// stood on, neither skipping nor repeating a row.
TEST_P(QueryPagesTest, ReadsOnFromItsRowWhateverChangedBeforeAndAtIt) {
  enum class Way { LetGo, Reopened, RolledBack, LastFirst, UpFromLast };
  struct Change {
    const char* name;
    std::vector<const char16_t*> writes;
  };
  const Change changes[] = {
      {"rows before it deleted", {u"delete from lido where id <= 10"}},
      {"rows put before it", {u"insert into lido (id, nome) select id - 10, 'novo' from lido where id <= 10"}},
      {"rows before it and the last row read deleted",
       {u"delete from lido where id <= 10", u"delete from lido where id = %last"}},
      {"rows before it deleted and the last row read changed",
       {u"delete from lido where id <= 10", u"update lido set nome = 'mudou' where id = %last"}},
      {"rows put before it and the last row read changed",
       {u"insert into lido (id, nome) select id - 10, 'novo' from lido where id <= 10",
        u"update lido set nome = 'mudou' where id = %last"}},
      {"rows before it and the last three rows read deleted",
       {u"delete from lido where id <= 10", u"delete from lido where id > %last - 3 and id <= %last"}},
  };
  struct Case {
    const char* name;
    Way way;
  };
  const Case ways[] = {
      {"snapshot let go", Way::LetGo},
      {"connection opened again", Way::Reopened},
      {"rolled back", Way::RolledBack},
      {"last page first", Way::LastFirst},
      {"up from the last page", Way::UpFromLast},
  };
  for (const Case& w : ways) {
    // The embedded engine's transaction keeps other writers out.
    if (w.way == Way::RolledBack && !pg()) continue;
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.name);
      CreateTable(*conn_, u"lido", u"id integer primary key, nome varchar(20)");
      conn_->ExecSQL(u"insert into lido (id, nome) select id, nome from paged");
      if (w.way == Way::RolledBack) conn_->StartTransaction();
      auto q = Paged(u"select * from lido order by id");
      q->Open();
      q->MoveBy(kPage - 1);
      ASSERT_EQ(q->FieldByName(u"id")->AsInteger(), kPage);
      // The rows read in order end with this one (ids count the rows).
      const String lastRead = rtl::IntToStr(q->RowsRead());
      ASSERT_LT(q->RowsRead(), kPagedRows - kPage);
      if (w.way == Way::LastFirst || w.way == Way::UpFromLast) {
        // The last page read: the source's cursor went on to its end.
        q->Last();
        ASSERT_EQ(q->FieldByName(u"id")->AsInteger(), kPagedRows);
      }
      if (w.way == Way::Reopened) conn_->Close();
      dac::TConnection& other = Connect();
      for (const char16_t* sql : c.writes)
        other.ExecSQL(rtl::StringReplace(sql, u"%last", lastRead, {rtl::TReplaceFlag::rfReplaceAll}));
      other.Close();
      if (w.way == Way::Reopened) conn_->Open();
      if (w.way == Way::RolledBack) conn_->Rollback();
      if (w.way == Way::LetGo) conn_->ExecSQL(u"select 1");
      if (w.way == Way::UpFromLast) {
        // Two pages up from the last row, across the pages above it.
        std::vector<int> up;
        for (int i = 0; i < 3 * kPage; ++i, q->Prior()) up.push_back(q->FieldByName(u"id")->AsInteger());
        EXPECT_EQ(up, Range(kPagedRows, kPagedRows - 3 * kPage + 1, -1));
      }
      q->SetRecNo(kPage);
      EXPECT_EQ(IdsToEnd(*q), Range(kPage, kPagedRows));
      q->Close();
    }
  }
}

// How a paged query comes to read on after another connection wrote rows
// near its place.
enum class Way { LetGo, Reopened, RolledBack, LastFirst, UpFromLast };
struct WayCase {
  const char* name;
  Way way;
};
constexpr WayCase kWays[] = {
    {"snapshot let go", Way::LetGo},
    {"connection opened again", Way::Reopened},
    {"rolled back", Way::RolledBack},
    {"last page first", Way::LastFirst},
    {"up from the last page", Way::UpFromLast},
};

// What another connection does to the rows around a paged query's place.
struct PlaceChange {
  const char* name;
  std::vector<const char16_t*> setup;   // before the query opens
  // "%last": the number of rows read in order; "%at": the id of the record
  // the query stands on, the last of them.
  std::vector<const char16_t*> writes;
};

class QueryPlaceTest : public QueryPagesTest {
 protected:
  // Opens `sql` on a fresh table lido (id, nome, grupo: the paged rows),
  // stands on record `at`, lets `c` happen and comes back `way`; answers
  // `column` of every record from `at` to the end.
  std::vector<String> ReadOnAfter(Way way, const PlaceChange& c, const String& sql, int at,
                                  const String& column) {
    CreateTable(*conn_, u"lido", u"id integer primary key, nome varchar(20), grupo integer");
    conn_->ExecSQL(u"insert into lido (id, nome, grupo) select id, nome, grupo from paged");
    for (const char16_t* s : c.setup) conn_->ExecSQL(s);
    if (way == Way::RolledBack) conn_->StartTransaction();
    auto q = Paged(sql);
    q->Open();
    q->MoveBy(at - 1);
    const String lastRead = rtl::IntToStr(q->RowsRead());
    db::TField* id = q->FindField(u"id");
    const String atId = id ? id->AsString() : String();
    if (way == Way::LastFirst || way == Way::UpFromLast) {
      // The last page read: the source's cursor went on to its end.
      q->Last();
      EXPECT_FALSE(q->Fields()->Fields(0)->AsString().empty());
    }
    if (way == Way::Reopened) conn_->Close();
    dac::TConnection& other = Connect();
    for (const char16_t* s : c.writes)
      other.ExecSQL(rtl::StringReplace(rtl::StringReplace(s, u"%last", lastRead, {rtl::TReplaceFlag::rfReplaceAll}),
                                       u"%at", atId, {rtl::TReplaceFlag::rfReplaceAll}));
    other.Close();
    if (way == Way::Reopened) conn_->Open();
    if (way == Way::RolledBack) conn_->Rollback();
    if (way == Way::LetGo) conn_->ExecSQL(u"select 1");
    if (way == Way::UpFromLast)
      for (int i = 0; i < 3 * kPage; ++i) q->Prior();
    q->SetRecNo(at);
    std::vector<String> values;
    for (; !q->Eof(); q->Next()) values.push_back(q->FieldByName(column)->AsString());
    return values;
  }

  // Runs every change of `changes` every way this engine has; the records
  // from `at` on must show `expected`.
  void ExpectEveryWay(const std::vector<PlaceChange>& changes, const String& sql, int at, const String& column,
                      const std::vector<String>& expected) {
    for (const WayCase& w : kWays) {
      // The embedded engine's transaction keeps other writers out.
      if (w.way == Way::RolledBack && !pg()) continue;
      for (const PlaceChange& c : changes) {
        SCOPED_TRACE(std::string(w.name) + ", " + c.name);
        EXPECT_EQ(ReadOnAfter(w.way, c, sql, at, column), expected);
      }
    }
  }

  static std::vector<String> Texts(const std::vector<int>& ids) {
    std::vector<String> out;
    for (int id : ids) out.push_back(rtl::IntToStr(id));
    return out;
  }
};

// The last rows read deleted while the rows after them keep most of their
// values (a run of rows alike but for their key): the rows after them are
// not taken for them changed in place.
TEST_P(QueryPlaceTest, RowsAfterDeletedRowsThatLookAlikeAreNotTakenForThem) {
  const std::vector<PlaceChange> changes = {
      {"the last row read deleted",
       {u"update lido set nome = 'igual', grupo = 0 where id between 90 and 400"},
       {u"delete from lido where id = %last"}},
      {"the last two rows read deleted",
       {u"update lido set nome = 'igual', grupo = 0 where id between 90 and 400"},
       {u"delete from lido where id > %last - 2 and id <= %last"}},
      {"rows before it and the last row read deleted",
       {u"update lido set nome = 'igual', grupo = 0 where id between 90 and 400"},
       {u"delete from lido where id <= 10", u"delete from lido where id = %last"}},
  };
  ExpectEveryWay(changes, u"select * from lido order by id", kPage, u"id", Texts(Range(kPage, kPagedRows)));
}

// Rows alike in every value they show stand around the place: the run of
// them it read is found where it was, not at the first row of the run.
TEST_P(QueryPlaceTest, RowsAlikeAroundItsPlaceAreNotReadTwice) {
  const std::vector<PlaceChange> changes = {
      {"rows after the place written",
       {u"update lido set nome = 'igual' where id between 40 and 400"},
       {u"delete from lido where id > 2400"}},
      {"rows far after the place written",
       {u"update lido set nome = 'igual' where id between 40 and 400"},
       {u"update lido set nome = 'longe' where id = 2000"}},
  };
  // The changes differ after row 1900 only: compared up to it.
  std::vector<String> expected;
  for (int id = kPage; id < 1900; ++id) expected.push_back(id <= 400 ? String(u"igual") : u"row " + rtl::IntToStr(id));
  for (const WayCase& w : kWays) {
    if (w.way == Way::RolledBack && !pg()) continue;
    for (const PlaceChange& c : changes) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.name);
      std::vector<String> names = ReadOnAfter(w.way, c, u"select nome from lido order by id", kPage, u"nome");
      ASSERT_GE(names.size(), expected.size());
      names.resize(expected.size());
      EXPECT_EQ(names, expected);
    }
  }
}

// Rows alike in every value it shows run on before and after its place, and
// rows are put before them: it reads on from the row it stood on in that
// run, told by how many rows alike came before it, not from the one at its
// old position.
TEST_P(QueryPlaceTest, RowsAlikeBeforeItsPlaceCountWhereItStoodAmongThem) {
  const std::vector<PlaceChange> changes = {
      {"20 rows put before it",
       {u"update lido set nome = 'igual', grupo = 0 where id between 40 and 400"},
       {u"insert into lido (id, nome, grupo) select id - 20, 'novo', 1 from lido where id <= 20"}},
      {"20 rows taken from before it",
       {u"update lido set nome = 'igual', grupo = 0 where id between 40 and 400"},
       {u"delete from lido where id <= 20"}},
  };
  // From the record it stood on: the rest of the run, then the other rows.
  std::vector<String> expected;
  for (int id = kPage; id <= kPagedRows; ++id)
    expected.push_back(id <= 400 ? String(u"igual") : u"row " + rtl::IntToStr(id));
  ExpectEveryWay(changes, u"select nome, grupo from lido order by id", kPage, u"nome", expected);
}

// Rows written far before and far after its place: each run of unread rows
// finds its own place, whatever the rows read first found.
TEST_P(QueryPlaceTest, UnreadRowsFarApartEachFindTheirOwnPlace) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> writes;
  };
  const Case cases[] = {
      {"rows deleted before it and in the middle",
       {u"delete from lido where id <= 10", u"delete from lido where id between 1500 and 1519"}},
      {"rows put before it, rows deleted in the middle",
       {u"insert into lido (id, nome, grupo) select id - 10, 'novo', 0 from lido where id <= 10",
        u"delete from lido where id between 1500 and 1519"}},
  };
  for (const WayCase& w : kWays) {
    if (w.way == Way::LastFirst || w.way == Way::UpFromLast) continue;  // each case reads the last page first
    if (w.way == Way::RolledBack && !pg()) continue;
    for (const Case& c : cases) {
      for (const bool farFirst : {false, true}) {
        SCOPED_TRACE(std::string(w.name) + ", " + c.name + (farFirst ? ", far rows first" : ", near rows first"));
        CreateTable(*conn_, u"lido", u"id integer primary key, nome varchar(20), grupo integer");
        conn_->ExecSQL(u"insert into lido (id, nome, grupo) select id, nome, grupo from paged");
        if (w.way == Way::RolledBack) conn_->StartTransaction();
        auto q = Paged(u"select * from lido order by id");
        q->Open();
        q->MoveBy(kPage - 1);
        q->Last();
        ASSERT_EQ(q->FieldByName(u"id")->AsInteger(), kPagedRows);
        if (w.way == Way::Reopened) conn_->Close();
        dac::TConnection& other = Connect();
        for (const char16_t* s : c.writes) other.ExecSQL(s);
        other.Close();
        if (w.way == Way::Reopened) conn_->Open();
        if (w.way == Way::RolledBack) conn_->Rollback();
        if (w.way == Way::LetGo) conn_->ExecSQL(u"select 1");
        auto near = [&] {
          // Unread rows a little after the rows read in order.
          q->SetRecNo(3 * kPage);
          std::vector<int> ids;
          for (int i = 0; i < 20; ++i, q->Next()) ids.push_back(q->FieldByName(u"id")->AsInteger());
          EXPECT_EQ(ids, Range(3 * kPage, 3 * kPage + 19));
        };
        auto far = [&] {
          q->SetRecNo(2350);
          EXPECT_EQ(IdsToEnd(*q), Range(2350, kPagedRows));
        };
        if (farFirst) {
          far();
          near();
        } else {
          near();
          far();
        }
        q->Close();
      }
    }
  }
}

// More rows than a page or two put before or taken from before its place.
TEST_P(QueryPlaceTest, ManyRowsWrittenBeforeItsPlaceMoveItAsFarAsTheyGo) {
  const std::vector<PlaceChange> changes = {
      {"600 rows put before it",
       {},
       {u"insert into lido (id, nome, grupo) select id - 600, 'novo', 0 from lido where id <= 600"}},
      {"600 rows taken from before it", {}, {u"delete from lido where id <= 600"}},
      {"900 rows put before it and the last row read changed",
       {},
       {u"insert into lido (id, nome, grupo) select id - 900, 'novo', 0 from lido where id <= 900",
        u"update lido set nome = 'mudou' where id = %last"}},
      // The last rows read gone as well: nothing of them is left to find,
      // their place is where the order puts them.
      {"600 rows put before it and the last five rows read deleted",
       {},
       {u"insert into lido (id, nome, grupo) select id - 600, 'novo', 0 from lido where id <= 600",
        u"delete from lido where id > %last - 5 and id <= %last"}},
      {"600 rows taken from before it and the last five rows read deleted",
       {},
       {u"delete from lido where id <= 600", u"delete from lido where id > %last - 5 and id <= %last"}},
  };
  ExpectEveryWay(changes, u"select * from lido order by id", 1000, u"id", Texts(Range(1000, kPagedRows)));
  // In another order, the key breaking its ties, behind a selection.
  const std::vector<PlaceChange> grouped = {
      {"600 rows put before it and the last five rows read deleted",
       {},
       {u"insert into lido (id, nome, grupo) select id - 600, 'novo', 0 from lido where id <= 600",
        u"delete from lido where grupo = 3 and id <= %at + 40"}},
      {"rows taken from before it and the last five rows read deleted",
       {},
       {u"delete from lido where id <= 1200 and grupo < 3", u"delete from lido where grupo = 3 and id <= %at + 40"}},
  };
  std::vector<int> byGroup;
  for (int g = 0; g < 10; ++g)
    for (int id = kPagedRows; id >= 1; --id)
      if (id % 10 == g) byGroup.push_back(id);
  // The record read 1000th in that order, and those after it.
  const std::vector<int> after(byGroup.begin() + 999, byGroup.end());
  ExpectEveryWay(grouped, u"select * from lido where grupo >= 0 order by grupo, id desc", 1000, u"id",
                 Texts(after));
}

// Rows ordered by a time stored to the millisecond, ten rows to each time
// (whole seconds among them): the rows up to its place are counted at the
// source by their stored times, each tie broken by the key.
TEST_P(QueryPlaceTest, RowsTiedOnAStoredMillisecondKeepTheirPlace) {
  const char16_t* stamp =
      pg() ? u"update lido set quando = cast('2024-01-01 10:00:00' as timestamp) + ((id - 1) / 10) * interval '250 "
             u"milliseconds'"
           : u"update lido set quando = strftime('%Y-%m-%d %H:%M:%f', '2024-01-01 10:00:00', '+' || (((id - 1) / 10) * "
             u"0.25) || ' seconds')";
  const char16_t* column = u"alter table lido add column quando timestamp";
  const std::vector<PlaceChange> changes = {
      {"600 rows put before it and the last five rows read deleted",
       {column, stamp},
       {u"insert into lido (id, nome, grupo, quando) select id - 600, 'novo', 0, quando from lido where id <= 600",
        u"delete from lido where id > %last - 5 and id <= %last"}},
      {"600 rows taken from before it and the last five rows read deleted",
       {column, stamp},
       {u"delete from lido where id <= 600", u"delete from lido where id > %last - 5 and id <= %last"}},
  };
  ExpectEveryWay(changes, u"select * from lido order by quando, id", 1000, u"id", Texts(Range(1000, kPagedRows)));
}

// Another connection wrote rows before its place, then its own connection
// opened a transaction and wrote more there: the rows it reads inside the
// transaction are found by the rows read, not counted.
TEST_P(QueryPlaceTest, ReadsOnInsideItsConnectionsTransactionFromItsRow) {
  struct Case {
    const char* name;
    bool lastFirst;
    const char16_t* committed;  // by another connection, before the transaction
    const char16_t* inside;     // by its own connection, inside it
  };
  const Case cases[] = {
      {"rows deleted, by Next", false, u"delete from lido where id <= 10", u"delete from lido where id between 11 and 20"},
      {"rows deleted, last page first", true, u"delete from lido where id <= 10",
       u"delete from lido where id between 11 and 20"},
      {"rows put before it, last page first", true,
       u"insert into lido (id, nome, grupo) select id - 10, 'novo', 0 from lido where id <= 10",
       u"insert into lido (id, nome, grupo) select id - 20, 'novo', 0 from lido where id <= 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateTable(*conn_, u"lido", u"id integer primary key, nome varchar(20), grupo integer");
    conn_->ExecSQL(u"insert into lido (id, nome, grupo) select id, nome, grupo from paged");
    auto q = Paged(u"select * from lido order by id");
    q->Open();
    q->MoveBy(kPage - 1);
    if (c.lastFirst) {
      q->Last();
      ASSERT_EQ(q->FieldByName(u"id")->AsInteger(), kPagedRows);
    }
    Connect().ExecSQL(c.committed);
    conn_->StartTransaction();
    conn_->ExecSQL(c.inside);
    q->SetRecNo(kPage);
    EXPECT_EQ(IdsToEnd(*q), Range(kPage, kPagedRows));
    conn_->Rollback();
    q->Close();
  }
}

// A paged query opened inside its connection's transaction reads its rows a
// page at a time as one opened outside it does, and reads on after its
// connection writes before, at and after its place just as that one would.
// Inside a transaction it reads on its connection's own handle, set aside
// whenever another statement runs there: it looks for its place among its
// rows again only when something that may change them ran (a write, one
// taken back, the session changed), and reads on from its row either way.
TEST_P(QueryPlaceTest, InsideATransactionItLooksForItsPlaceOnlyAfterAChange) {
  if (driver() != dac::DriverKind::SQLite) return;  // the server holds its own cursor
  struct Case {
    const char* name;
    std::vector<const char16_t*> between;  // by its own connection, after the first page
    bool looks;
  };
  const Case cases[] = {
      {"reads", {u"select count(*) from lido", u"with t(n) as (select 1) select n from t"}, false},
      {"a write", {u"update lido set nome = nome where id = 1"}, true},
      {"a write taken back",
       {u"savepoint antes", u"delete from lido where id <= 10", u"rollback to antes", u"release antes"}, true},
      {"the session changed", {u"select vorna_set_empresa(3)"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateTable(*conn_, u"lido", u"id integer primary key, nome varchar(20), grupo integer");
    conn_->ExecSQL(u"insert into lido (id, nome, grupo) select id, nome, grupo from paged");
    conn_->StartTransaction();
    auto q = Paged(u"select * from lido order by id");
    q->Open();
    q->MoveBy(kPage - 1);
    const int read = static_cast<int>(q->RowsRead());
    for (const char16_t* sql : c.between) conn_->ExecSQL(sql);
    q->SetRecNo(read + 1);  // the next page read
    EXPECT_EQ(q->CursorChanges() > 0, c.looks);
    q->SetRecNo(kPage);
    EXPECT_EQ(IdsToEnd(*q), Range(kPage, kPagedRows));
    q->Close();
    conn_->Rollback();
  }
}

TEST_P(QueryPlaceTest, OpenedInsideATransactionItReadsOnAsOutsideOne) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> writes;  // by its own connection, after the first page
  };
  const Case cases[] = {
      {"nothing written", {}},
      {"rows after its place changed, put and deleted",
       {u"update lido set nome = 'mudou' where id between 2000 and 2010", u"delete from lido where id = 1500",
        u"insert into lido (id, nome, grupo) values (3000, 'novo', 0)"}},
      {"rows before its place deleted and the last rows read deleted",
       {u"delete from lido where id <= 10", u"delete from lido where id > 95 and id <= 100"}},
  };
  for (const Case& c : cases) {
    std::vector<String> read[2];
    for (const bool inside : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inside ? ", inside a transaction" : ", outside one"));
      CreateTable(*conn_, u"lido", u"id integer primary key, nome varchar(20), grupo integer");
      conn_->ExecSQL(u"insert into lido (id, nome, grupo) select id, nome, grupo from paged");
      if (inside) conn_->StartTransaction();
      auto q = Paged(u"select * from lido order by id");
      q->Open();
      q->MoveBy(kPage - 1);
      EXPECT_LT(q->RowsRead(), 2 * kPage + 1);
      for (const char16_t* sql : c.writes) conn_->ExecSQL(sql);
      for (; !q->Eof(); q->Next()) read[inside].push_back(q->FieldByName(u"id")->AsString() + u" " +
                                                          q->FieldByName(u"nome")->AsString());
      q->Close();
      if (inside) conn_->Rollback();
    }
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read[1], read[0]);
  }
}

// A cursor names the columns that tell its rows apart only when they hold
// the whole primary key of the one table its columns come from: a key taken
// wrongly would make rows alike in it stand for each other.
TEST_P(QueryPlaceTest, ACursorKnowsItsRowsKeyOnlyWhereTheyHaveOne) {
  CreateTable(*conn_, u"lido", u"id integer primary key, nome varchar(20), grupo integer");
  conn_->ExecSQL(u"insert into lido (id, nome, grupo) select id, nome, grupo from paged where id <= 10");
  CreateTable(*conn_, u"par", u"a integer, b integer, nome varchar(20), primary key (a, b)");
  conn_->ExecSQL(u"insert into par (a, b, nome) select grupo, id, nome from paged where id <= 10");
  CreateTable(*conn_, u"solto", u"id integer, nome varchar(20)");
  struct Case {
    const char* sql;
    std::vector<std::size_t> key;
  };
  const Case cases[] = {
      {"select * from lido order by id", {0}},
      {"select nome, id from lido order by nome", {1}},
      {"select * from (select id, nome from lido) x order by nome", {0}},
      {"select nome, grupo from lido order by id", {}},
      {"select id + 0 as n, nome from lido", {}},
      {"select l.id, p.nome from lido l join paged p on p.id = l.id", {}},
      {"select b, nome, a from par order by a, b", {0, 2}},
      {"select a, nome from par order by a", {}},
      {"select id, nome from solto", {}},
      {"select count(*) from lido", {}},
      // Every column from one table, its key among them, but a join that
      // gives a row of it more than once: no key.
      {"select l.id, l.nome from lido l join paged p on p.grupo = l.grupo", {}},
      {"select a.id, a.nome from lido a, lido b where b.id <= 2", {}},
      {"select l.id, l.nome from lido l, (select 1 as n union all select 2) x", {}},
      {"select l.id, l.nome from lido l join (select grupo from paged) p on p.grupo = l.grupo order by l.id", {}},
      {"select id, nome from lido union all select id, nome from lido", {}},
      // The key of the one table read, in order or not.
      {"select * from (select * from lido order by id) src order by 2", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::unique_ptr<dac::DriverCursor> cursor = conn_->OpenCursor(c.sql, {});
    EXPECT_EQ(cursor->KeyColumns(), c.key);
    // Asked again after a page was read: the same.
    std::vector<std::vector<rtl::Variant>> rows;
    conn_->Fetch(*cursor, 3, rows);
    EXPECT_EQ(cursor->KeyColumns(), c.key);
  }
}

INSTANTIATE_FOR_DRIVERS(QueryPlaceTest);

// A paged query reads the files attached to its connection as they are when
// it opens: one the program attached is read page by page like the
// database's own, and a name attached again to another file reads that file.
TEST_P(QueryPagesTest, ReadsTheFilesAttachedToItsConnectionWhenItOpens) {
  if (driver() != dac::DriverKind::SQLite) return;
  auto fill = [](dac::TConnection& conn, const String& table, const String& label) {
    conn.ExecSQL(u"drop table if exists " + table);
    conn.ExecSQL(u"create table " + table + u" (id integer primary key, nome varchar(20))");
    conn.ExecSQL(u"insert into " + table + u" (id, nome) with recursive n(i) as (select 1 union all select i + 1 "
                 u"from n where i < " + rtl::IntToStr(kPagedRows) + u") select i, '" + label + u" ' || i from n");
  };
  auto attach = [this](dac::TConnection& conn, const char* file, const String& schema) {
    const std::string path = (dir_.path() / file).string();
    conn.ExecSQL(u"attach database " + rtl::QuotedStr(rtl::Utf8ToString(path)) + u" as " + schema);
  };

  // A name attached again to another file: the reader kept from a query
  // read before does not answer for it.
  fill(*conn_, u"vorna_fis.lido", u"fis");
  auto before = Paged(u"select * from vorna_fis.lido order by id");
  before->Open();
  EXPECT_EQ(before->FieldByName(u"nome")->AsString(), u"fis 1");
  before->Close();
  conn_->ExecSQL(u"detach database vorna_fis");
  attach(*conn_, "outro.db", u"vorna_fis");
  fill(*conn_, u"vorna_fis.lido", u"outro");
  auto after = Paged(u"select * from vorna_fis.lido order by id");
  after->Open();
  EXPECT_EQ(after->FieldByName(u"nome")->AsString(), u"outro 1");

  // Files the program attached, written by another connection that attached
  // them too while the query stood on its first page; one in WAL mode as the
  // database's own files are, one with a rollback journal (which a paged
  // read must not lock against that writer).
  for (const bool wal : {true, false}) {
    SCOPED_TRACE(wal ? "WAL" : "rollback journal");
    const char* file = wal ? "extra.db" : "diario.db";
    const String schema = wal ? u"extra" : u"diario";
    attach(*conn_, file, schema);
    if (wal) conn_->ExecSQL(u"pragma extra.journal_mode=wal");
    fill(*conn_, schema + u".lido", schema);
    auto q = Paged(u"select * from " + schema + u".lido order by id");
    q->Open();
    q->MoveBy(kPage - 1);
    dac::TConnection& other = Connect();
    attach(other, file, schema);
    other.ExecSQL(u"delete from " + schema + u".lido where id <= 10");
    conn_->ExecSQL(u"select 1");
    EXPECT_EQ(q->RecordCount(), kPagedRows);
    EXPECT_EQ(IdsToEnd(*q), Range(kPage, kPagedRows));
  }
}

INSTANTIATE_FOR_DRIVERS(QueryPagesTest);

}  // namespace
