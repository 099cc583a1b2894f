// A query that reads its rows a page at a time, on each engine: what it shows
// is the whole result, however far it has read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/db.h"
#include "tests/dac/driver_fixture.h"

namespace {

using rtl::String;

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
  EXPECT_EQ(q->RowsRead(), kPagedRows);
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

TEST_P(QueryPagesTest, SourceOrderAndFilterReadTheirRowsPageByPage) {
  auto q = Paged();
  q->Open();
  q->SetSourceOrder({{u"grupo", true}});
  EXPECT_EQ(q->RowsRead(), kPage);
  // Group 9 first, ties in the statement's own order.
  EXPECT_EQ(q->FieldByName(u"id")->AsInteger(), 9);
  EXPECT_EQ(q->RecordCount(), kPagedRows);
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
  EXPECT_EQ(q->RowsRead(), kPagedRows);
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

INSTANTIATE_FOR_DRIVERS(QueryPagesTest);

}  // namespace
