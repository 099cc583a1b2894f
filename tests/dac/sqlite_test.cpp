// The embedded engine's own behaviour: the folder of files, the schema made
// on first connect, and the functions it registers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "platform/db/db.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "tests/dac/driver_fixture.h"

namespace {

using rtl::String;

std::string sqliteUtf8(const String& s) { return rtl::StringToUtf8(s); }

class SQLiteEngine : public testing::Test {
 protected:
  std::unique_ptr<dac::TConnection> Connect(bool demo = false, const std::filesystem::path* folder = nullptr) {
    auto conn = std::make_unique<dac::TConnection>(nullptr);
    dac_test::Configure(*conn, dac::DriverKind::SQLite, folder ? *folder : dir_.path());
    if (demo) conn->Params().Add(u"Demo=1");
    conn->Open();
    return conn;
  }
  static rtl::Variant Value(dac::TConnection& conn, const String& sql) {
    dac::TQuery q(nullptr);
    q.SetConnection(&conn);
    q.SQL().SetText(sql);
    q.Open();
    return q.Fields()->Fields(0)->Value();
  }
  testing_support::TempDir dir_;
};

TEST_F(SQLiteEngine, FirstConnectCreatesTheFilesWithSchemaAndSeedOnce) {
  {
    auto conn = Connect();
    EXPECT_EQ(VarToStr(Value(*conn, u"select nome from vorna_mat.integracao_api")), u"Quelora");
    EXPECT_EQ(Value(*conn, u"select versao from esquema").AsInteger(), 1);
  }
  for (const char* file : {"erp.db", "vorna_mat.db", "vorna_fis.db", "vorna_fro.db"})
    EXPECT_TRUE(std::filesystem::exists(dir_ / file)) << file;
  auto again = Connect();
  EXPECT_EQ(Value(*again, u"select count(*) from vorna_mat.integracao_api").AsInteger(), 1);
  EXPECT_EQ(Value(*again, u"select count(*) from esquema").AsInteger(), 1);
  for (const char16_t* schema : {u"main", u"vorna_mat", u"vorna_fis", u"vorna_fro"})
    EXPECT_EQ(VarToStr(Value(*again, u"PRAGMA " + String(schema) + u".journal_mode")), u"wal");
  EXPECT_EQ(Value(*again, u"PRAGMA foreign_keys").AsInteger(), 1);
}

TEST_F(SQLiteEngine, DemoDataComesOnlyWithANewDatabase) {
  testing_support::TempDir plain;
  std::filesystem::path plainPath = plain.path();
  Connect(false, &plainPath);
  auto noDemo = Connect(true, &plainPath);
  EXPECT_EQ(Value(*noDemo, u"select count(*) from vorna_fis.bem").AsInteger(), 0);
  auto demo = Connect(true);
  EXPECT_GT(Value(*demo, u"select count(*) from vorna_fis.bem").AsInteger(), 0);
}

TEST_F(SQLiteEngine, ToDateIsStrict) {
  auto conn = Connect();
  const String fmt = u"'dd/mm/yyyy hh24:mi:ss'";
  // ISO text, which the query reads as a date-time.
  EXPECT_EQ(VarToStr(Value(*conn, u"select typeof(to_date('27/06/2025 14:05:09', " + fmt + u"))")),
            u"text");
  EXPECT_DOUBLE_EQ(Value(*conn, u"select to_date('27/06/2025 14:05:09', " + fmt + u")").AsDateTime(),
                   rtl::EncodeDateTime(2025, 6, 27, 14, 5, 9, 0));
  EXPECT_TRUE(rtl::VarIsNull(Value(*conn, u"select to_date(null, " + fmt + u")")));
  for (const char16_t* bad : {u"31/02/2025 10:00:00", u"1/6/2025 10:00:00", u"27/06/2025",
                              u"27/06/2025 14:05:09x", u"abc"}) {
    SCOPED_TRACE(sqliteUtf8(bad));
    EXPECT_THROW(Value(*conn, u"select to_date('" + String(bad) + u"', " + fmt + u")"),
                 db::EDatabaseError);
  }
}

TEST_F(SQLiteEngine, ServerClockReadsTheProgramClock) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "America/Sao_Paulo", 1);
  tzset();
  {
    rtl::TestClockScope clock(1751034309000);  // 2025-06-27 14:25:09 UTC
    auto conn = Connect();
    dac::TQuery q(nullptr);
    q.SetConnection(conn.get());
    q.SQL().SetText(u"select vorna_sysdate() as hora_atual");
    q.Open();
    EXPECT_EQ(q.FieldByName(u"hora_atual")->DataType(), db::ftDateTime);
    EXPECT_DOUBLE_EQ(q.FieldByName(u"hora_atual")->AsDateTime(),
                     rtl::EncodeDateTime(2025, 6, 27, 11, 25, 9, 0));
    clock.Advance(60000);
    EXPECT_DOUBLE_EQ(Value(*conn, u"select vorna_sysdate()").AsDateTime(),
                     rtl::EncodeDateTime(2025, 6, 27, 11, 26, 9, 0));
    // Milliseconds are kept and never rounded up into the next second.
    clock.Advance(999);
    EXPECT_NEAR(Value(*conn, u"select vorna_sysdate()").AsDateTime(),
                rtl::EncodeDateTime(2025, 6, 27, 11, 26, 9, 999), 0.4 / rtl::MSecsPerDay);
  }
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(SQLiteEngine, SessionFunctionsRecordTheSetUp) {
  auto conn = Connect();
  EXPECT_EQ(VarToStr(Value(*conn, u"select vorna_session_user()")), u"tester");
  conn->ExecSQL(u"select vorna_set_role('VORNA_USER')");
  conn->ExecSQL(u"select vorna_set_nls_parameters()");
  conn->ExecSQL(u"select vorna_set_empresa(:empresa)", {rtl::Variant(17.0)});
  EXPECT_EQ(VarToStr(Value(*conn, u"select vorna_empresa()")), u"17");
  conn->ExecSQL(u"select vorna_set_empresa(:empresa)", {rtl::Variant(String(u" 18 "))});
  EXPECT_EQ(VarToStr(Value(*conn, u"select vorna_empresa()")), u"18");
  try {
    conn->ExecSQL(u"select vorna_set_empresa(:empresa)", {rtl::Variant(String(u"ABC"))});
    ADD_FAILURE() << "ABC accepted";
  } catch (const db::EDatabaseError& e) {
    EXPECT_NE(sqliteUtf8(e.Message()).find("invalid input syntax for type numeric"), std::string::npos);
  }
  EXPECT_EQ(VarToStr(Value(*conn, u"select vorna_session_log()")),
            u"set_role(VORNA_USER)\nset_nls_parameters()\nset_empresa(17)\nset_empresa(18)");
  // The session belongs to the connection: a new one starts clean.
  auto other = Connect();
  EXPECT_TRUE(rtl::VarIsNull(Value(*other, u"select vorna_empresa()")));
}

TEST_F(SQLiteEngine, ExpressionColumnsTakeTheTypeOfTheirValues) {
  auto conn = Connect();
  dac::TQuery q(nullptr);
  q.SetConnection(conn.get());
  q.SQL().SetText(u"select 1 as i, 1.5 as f, 'x' as s, datetime('2025-01-02 03:04:05') as d, "
                  u"null as n");
  q.Open();
  EXPECT_EQ(q.FieldByName(u"i")->DataType(), db::ftLargeint);
  EXPECT_EQ(q.FieldByName(u"f")->DataType(), db::ftFloat);
  EXPECT_EQ(q.FieldByName(u"s")->DataType(), db::ftWideString);
  EXPECT_EQ(q.FieldByName(u"d")->DataType(), db::ftDateTime);
  EXPECT_TRUE(q.FieldByName(u"n")->IsNull());
}

// The upper function the filters call folds every row of one statement as
// the program folds texts: a short text after a long one keeps nothing of
// it, a text longer than a few kilobytes folds whole, letters beyond ASCII
// fold too, and NULL stays NULL.
TEST_F(SQLiteEngine, UpperFoldsEachRowWhateverRowCameBefore) {
  auto conn = Connect();
  const String longText = String(6000, u'b') + u"-x";
  struct Case {
    String text;
    String folded;
  };
  const Case cases[] = {
      {u"plc-1x", u"PLC-1X"},
      {longText, String(6000, u'B') + u"-X"},
      {u"ab", u"AB"},
      {String(3000, u'q'), String(3000, u'Q')},
      {u"z", u"Z"},
      {u"ação", u"AÇÃO"},
      {u"já", u"JÁ"},
      {u"", u""},
      {u"mIxEd 42", u"MIXED 42"},
  };
  conn->ExecSQL(u"create table upper_rows (n integer primary key, v text)");
  int n = 0;
  for (const Case& c : cases)
    conn->ExecSQL(u"insert into upper_rows values (:n, :v)", {rtl::Variant(++n), rtl::Variant(c.text)});
  conn->ExecSQL(u"insert into upper_rows values (:n, null)", {rtl::Variant(++n)});
  dac::TQuery q(nullptr);
  q.SetConnection(conn.get());
  q.SQL().SetText(u"select n, vorna_upper(v) as folded from upper_rows order by n");
  q.Open();
  for (const Case& c : cases) {
    ASSERT_FALSE(q.Eof());
    SCOPED_TRACE(rtl::StringToUtf8(c.text.substr(0, 12)));
    EXPECT_EQ(q.FieldByName(u"folded")->AsString(), c.folded);
    q.Next();
  }
  ASSERT_FALSE(q.Eof());
  EXPECT_TRUE(q.FieldByName(u"folded")->IsNull());
}

// Stored text comes back as stored whatever its characters: ASCII is
// widened as it is, anything else decoded, and bytes that are no UTF-8 read
// as the replacement character rather than as Latin-1 letters.
TEST_F(SQLiteEngine, TextColumnsReadBackAsStored) {
  auto conn = Connect();
  struct Case {
    const char16_t* sql;
    String expected;
  } cases[] = {
      {u"select '' as s", u""},
      {u"select 'QWE4R56' as s", u"QWE4R56"},
      {u"select 'S\u00e3o Paulo \u2013 a\u00e7\u00e3o' as s", u"S\u00e3o Paulo \u2013 a\u00e7\u00e3o"},
      {u"select 'placa \u00e9' as s", u"placa \u00e9"},
      {u"select '\u00c1gua' as s", u"\u00c1gua"},
      {u"select 'clave \U0001D11E' as s", u"clave \U0001D11E"},
      {u"select cast(x'41ff42' as text) as s", u"A\uFFFDB"},
      {u"select cast(x'4142c3' as text) as s", u"AB\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.sql));
    const rtl::Variant v = Value(*conn, c.sql);
    if (c.expected.empty()) {
      // Empty text reads as NULL, as the program's data layer makes it.
      EXPECT_TRUE(rtl::VarIsNull(v) || v.AsString().empty());
      continue;
    }
    EXPECT_EQ(v.AsString(), c.expected);
  }
}

// A REAL stored in a column read as a 64-bit integer (INTEGER, NUMERIC(p,0))
// becomes an integer when it is whole; beyond the 64-bit range (found by
// fuzzing: the cast was undefined) it is refused with an error that names
// the value and the column, as a malformed date is.
TEST_F(SQLiteEngine, RealsBeyondTheIntegerRangeInIntegerColumnsAreRefusedByName) {
  auto conn = Connect();
  conn->ExecSQL(u"create table n (k integer, a INTEGER, b NUMERIC(18,0))");
  conn->ExecSQL(u"insert into n values (1, 2.5, 4.0), (2, -9223372036854775808.0, 7)");
  {
    dac::TQuery q(nullptr);
    q.SetConnection(conn.get());
    q.SQL().SetText(u"select a, b from n order by k");
    q.Open();
    EXPECT_EQ(q.FieldByName(u"a")->DataType(), db::ftLargeint);
    EXPECT_EQ(q.FieldByName(u"b")->DataType(), db::ftLargeint);
    EXPECT_EQ(q.FieldByName(u"b")->AsLargeInt(), 4);
    q.Next();
    EXPECT_EQ(q.FieldByName(u"a")->AsLargeInt(), INT64_MIN) << "-2^63 is within the range";
  }
  struct Case {
    const char16_t* stored;
    const char* shown;
    const char16_t* column;
  } const cases[] = {{u"1e20", "'1e+20' in column a", u"a"},
                     {u"-1e20", "'-1e+20' in column b", u"b"},
                     {u"9223372036854775808.0", "in column a", u"a"},
                     {u"1e308 * 10", "in column b", u"b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(sqliteUtf8(c.stored));
    conn->ExecSQL(u"delete from n");
    conn->ExecSQL(String(u"insert into n (k, a, b) values (3, ") + c.stored + u", " + c.stored + u")");
    dac::TQuery q(nullptr);
    q.SetConnection(conn.get());
    q.SQL().SetText(String(u"select ") + c.column + u" from n");
    try {
      q.Open();
      ADD_FAILURE() << "read";
    } catch (const db::EDatabaseError& e) {
      EXPECT_NE(sqliteUtf8(e.Message()).find(c.shown), std::string::npos) << sqliteUtf8(e.Message());
      EXPECT_NE(sqliteUtf8(e.Message()).find("64-bit integer range"), std::string::npos) << sqliteUtf8(e.Message());
    }
  }
}

// A column keeps whatever kind of value each row stored in it: every value
// reads as its own row stored it, never as what the row or column read just
// before held, whether the rows come whole or a page at a time (one row a
// page: each row is also kept as the place to read on from).
TEST_F(SQLiteEngine, EachValueReadsAsItsRowStoredItWhateverWasReadBefore) {
  auto conn = Connect();
  conn->ExecSQL(u"create table kinds (k integer primary key, t text, b blob)");
  conn->ExecSQL(u"insert into kinds values (1, 'abc', x'00ff'), (2, 'longer text', 7), "
                u"(3, 'a' || char(0) || 'b', 2.5), (4, null, null), (5, 'x', x''), (6, 'y', -12)");
  struct Row {
    std::string text;  // "" with textNull
    bool textNull;
    std::string bytes;
    bool bytesNull;
  };
  const Row expected[] = {
      {"abc", false, std::string("\0\xff", 2), false},
      {"longer text", false, "7", false},
      {std::string("a\0b", 3), false, "2.5", false},
      {"", true, "", true},
      {"x", false, "", false},
      {"y", false, "-12", false},
  };
  struct Read {
    const char* name;
    bool paged;
    int page;
  } const reads[] = {{"whole", false, 0}, {"a row a page", true, 1}, {"in one page", true, 100}};
  for (const Read& read : reads) {
    SCOPED_TRACE(read.name);
    dac::TQuery q(nullptr);
    q.SetConnection(conn.get());
    q.SQL().SetText(u"select t, b from kinds order by k");
    if (read.paged) {
      q.SetFetchOnDemand(true);
      q.SetRowsetSize(read.page);
    }
    q.Open();
    for (const Row& row : expected) {
      SCOPED_TRACE(row.text);
      ASSERT_FALSE(q.Eof());
      db::TField* t = q.FieldByName(u"t");
      db::TField* b = q.FieldByName(u"b");
      EXPECT_EQ(t->IsNull(), row.textNull);
      if (!row.textNull) EXPECT_EQ(rtl::StringToUtf8(t->AsString()), row.text);
      if (row.bytesNull) EXPECT_TRUE(b->IsNull());
      else EXPECT_EQ(b->AsBytes(), row.bytes);
      q.Next();
    }
    EXPECT_TRUE(q.Eof());
  }
}

TEST_F(SQLiteEngine, MalformedStoredDateIsAnError) {
  auto conn = Connect();
  conn->ExecSQL(u"create table d (x TIMESTAMP)");
  conn->ExecSQL(u"insert into d values ('27/06/2025')");
  dac::TQuery q(nullptr);
  q.SetConnection(conn.get());
  q.SQL().SetText(u"select x from d");
  EXPECT_THROW(q.Open(), db::EDatabaseError);
}

}  // namespace
