// A query ordered and filtered at its source: its statement runs again
// inside an ordering and filtering statement, on each engine.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/dbtypes.h"
#include "platform/rtl/formatsettings.h"
#include "tests/dac/driver_fixture.h"

namespace {

using rtl::String;
using rtl::Variant;

class QuerySourceTest : public dac_test::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (IsSkipped()) return;
    conn_ = &Connect();
    CreateTable(*conn_, u"src_rows",
                u"id integer primary key, placa varchar(40), km integer, \"ano req\" integer, dia timestamp");
    // Neither plate, KM nor day follows the id's order.
    const char* rows[] = {
        "1, 'ABC-2', 300, 2020, '2026-06-20 10:00:00'",   "2, 'abc-1', 100, 2021, '2026-06-18 08:00:00'",
        "3, NULL, 200, 2020, '2026-06-22 00:00:00'",      "4, 'O''Brien', 300, NULL, '2026-06-19 12:30:00'",
        "5, '50% off', 50, 2022, NULL",                   "6, 'C:\\dir_x', 250, 2021, '2026-06-21 09:00:00'",
        "7, 'AÇÃO', 100, 2020, '2026-06-17 07:00:00'",   "8, 'ação', 400, 2023, '2026-06-16 06:00:00'",
        "9, 'ABC-2', 100, 2021, '2026-06-15 05:00:00'",
    };
    for (const char* r : rows) conn_->ExecSQL(u"insert into src_rows values (" + rtl::Utf8ToString(r) + u")");
    q_ = Query(*conn_, u"select * from src_rows where id >= :min order by 1 desc");
    q_->ParamByName(u"min")->SetAsInteger(1);
    q_->Open();
  }

  // The ids of the rows, in the query's order.
  std::string Ids() {
    std::string out;
    q_->First();
    while (!q_->Eof()) {
      if (!out.empty()) out += ",";
      out += std::to_string(q_->FieldByName(u"id")->AsInteger());
      q_->Next();
    }
    q_->First();
    return out;
  }

  dac::TConnection* conn_ = nullptr;
  std::unique_ptr<dac::TQuery> q_;
};

TEST_P(QuerySourceTest, OrdersByTheFieldsThenByTheStatementsOwnOrder) {
  ASSERT_TRUE(q_->CanSourceOrder());
  EXPECT_EQ(Ids(), "9,8,7,6,5,4,3,2,1");
  struct Case {
    const char* name;
    std::vector<db::TDataSet::TSourceOrderField> order;
    const char* ids;
  };
  const Case cases[] = {
      // Ties (100, 300) keep the statement's descending ids.
      {"KM ascending", {{u"km", false}}, "5,9,7,2,3,6,4,1,8"},
      {"KM descending", {{u"KM", true}}, "8,4,1,6,3,9,7,2,5"},
      // A NULL sorts below every value; code unit order for the texts.
      {"plate ascending", {{u"placa", false}}, "3,5,9,1,7,6,4,2,8"},
      {"plate descending", {{u"placa", true}}, "8,2,4,6,7,9,1,5,3"},
      {"a name that needs quotes, then the day", {{u"ano req", false}, {u"dia", true}}, "4,3,1,7,6,2,9,5,8"},
      {"the statement's own order again", {}, "9,8,7,6,5,4,3,2,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    q_->Next();
    q_->SetSourceOrder(c.order);
    EXPECT_EQ(q_->RecNo(), 1) << "reads again from the first row";
    EXPECT_EQ(Ids(), c.ids);
    EXPECT_EQ(q_->RecordCount(), 9);
  }
}

TEST_P(QuerySourceTest, FiltersWithEveryValueBoundAndNeverInTheText) {
  const db::TFilterOptions ci = {db::foNoPartialCompare, db::foCaseInsensitive};
  const db::TFilterOptions cs = {db::foNoPartialCompare};
  struct Case {
    const char* name;
    const char16_t* filter;
    db::TFilterOptions options;
    const char* ids;
    const char16_t* secret;  // a value that must not appear in the statement
  };
  const Case cases[] = {
      {"a plate, ignoring case", u"placa = 'abc-2'", ci, "9,1", u"abc-2"},
      {"a plate, minding case", u"placa = 'abc-1'", cs, "2", u"abc-1"},
      {"blanks", u"placa IS NULL", ci, "3", nullptr},
      {"non-blanks", u"NOT (placa IS NULL)", ci, "9,8,7,6,5,4,2,1", nullptr},
      {"a quote typed", u"placa LIKE '%''%'", ci, "4", u"'%"},
      {"a percent sign as itself", u"placa LIKE '%\\%%' ESCAPE '\\'", ci, "5", nullptr},
      {"a backslash and an underscore as themselves", u"placa LIKE 'c:\\\\dir\\_%' ESCAPE '\\'", ci, "6", nullptr},
      {"non-ASCII, ignoring case", u"placa = 'ação'", ci, "8,7", u"ação"},
      {"non-ASCII, minding case", u"placa LIKE 'A%'", cs, "9,7,1", nullptr},
      {"an injection attempt stays a value", u"placa = 'x'' OR ''1''=''1'", ci, "", u"OR"},
      {"numbers and NULL as the criteria write them", u"(km IS NULL) OR (km < 200)", ci, "9,7,5,2", nullptr},
      {"between days and a list", u"(dia >= '2026-06-18') AND (dia <= '2026-06-20 10:00:00') AND NOT (km IN (1, 2))",
       ci, "4,2,1", nullptr},
      {"nothing", u"", ci, "9,8,7,6,5,4,3,2,1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    q_->SetSourceFilter(c.filter, c.options);
    EXPECT_EQ(Ids(), c.ids);
    std::vector<dac::BindValue> binds;
    const String sql = q_->SourceSQL(&binds);
    if (c.secret) {
      EXPECT_EQ(sql.find(c.secret), String::npos) << rtl::StringToUtf8(sql);
    }
    EXPECT_EQ(sql.find(u"'x'"), String::npos);
  }
}

TEST_P(QuerySourceTest, OrderAndFilterStayThroughCloseAndOpenAndAFailureKeepsThem) {
  q_->SetSourceOrder({{u"km", false}});
  q_->SetSourceFilter(u"km >= 200", {db::foNoPartialCompare});
  EXPECT_EQ(Ids(), "3,6,4,1,8");
  q_->Close();
  q_->ParamByName(u"min")->SetAsInteger(4);
  q_->Open();
  EXPECT_EQ(Ids(), "6,4,8");
  // An unknown field and a text the filter language refuses leave both.
  EXPECT_THROW(q_->SetSourceOrder({{u"nope", false}}), db::EDatabaseError);
  EXPECT_THROW(q_->SetSourceFilter(u"km >= '", {}), db::EDatabaseError);
  EXPECT_THROW(q_->SetSourceFilter(u"nope = 1", {}), db::EDatabaseError);
  EXPECT_EQ(Ids(), "6,4,8");
  q_->SetSourceFilter(u"", {});
  q_->SetSourceOrder({});
  EXPECT_EQ(Ids(), "9,8,7,6,5,4");
}

// A filter refused, by the filter language or by the statement, leaves the
// one before it for every read that follows: another order, its count, an
// open again.
TEST_P(QuerySourceTest, ARefusedFilterLeavesTheOneBeforeForTheReadsAfterIt) {
  q_->SetSourceFilter(u"km >= 200", {db::foNoPartialCompare});
  EXPECT_EQ(Ids(), "8,6,4,3,1");
  struct Case {
    const char* name;
    const char16_t* filter;
  };
  const Case refused[] = {
      {"a text the filter language refuses", u"km >= '"},
      {"a field the statement has not", u"nope = 1"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(q_->SetSourceFilter(c.filter, {}), db::EDatabaseError);
    EXPECT_EQ(q_->SourceFilter(), u"km >= 200");
    q_->SetSourceOrder({{u"km", false}});
    EXPECT_EQ(Ids(), "3,6,4,1,8");
    EXPECT_EQ(q_->RecordCount(), 5);
    q_->SetSourceOrder({});
    q_->Close();
    q_->Open();
    EXPECT_EQ(Ids(), "8,6,4,3,1");
  }
}

// An order or filter set again, back and forth as a person clicks, reads
// the rows its statement, values, fields and settings give now: what the
// query ran before is no answer once one of them changed.
TEST_P(QuerySourceTest, AnOrderOrFilterSetAgainReadsWhatHoldsNow) {
  const db::TFilterOptions options = {db::foNoPartialCompare};
  const std::vector<db::TDataSet::TSourceOrderField> byKm = {{u"km", false}};
  // A day typed as the person's settings spell it: 6 July in Brazil, 7 June
  // in the United States.
  const String typedDay = u"dia >= '06/07/2026'";
  struct Step {
    const char* name;
    std::function<void(dac::TQuery&)> change;
    const char* ids;
  };
  const Step steps[] = {
      {"a filter", [&](dac::TQuery& q) { q.SetSourceFilter(u"km >= 200", options); }, "8,6,4,3,1"},
      {"another", [&](dac::TQuery& q) { q.SetSourceFilter(u"km < 200", options); }, "9,7,5,2"},
      {"the first again", [&](dac::TQuery& q) { q.SetSourceFilter(u"km >= 200", options); }, "8,6,4,3,1"},
      {"ordered, then as before", [&](dac::TQuery& q) { q.SetSourceOrder(byKm); }, "3,6,4,1,8"},
      {"unordered", [&](dac::TQuery& q) { q.SetSourceOrder({}); }, "8,6,4,3,1"},
      {"ordered again", [&](dac::TQuery& q) { q.SetSourceOrder(byKm); }, "3,6,4,1,8"},
      {"the statement's value changed in place",
       [&](dac::TQuery& q) {
         q.ParamByName(u"min")->SetAsInteger(4);
         q.SetSourceOrder(byKm);
       },
       "6,4,8"},
      {"a day read by Brazilian settings",
       [&](dac::TQuery& q) {
         q.SetSourceOrder({});
         q.ParamByName(u"min")->SetAsInteger(1);
         q.SetFormatSettings(rtl::TFormatSettings::Create(rtl::LOCALE_PT_BR));
         q.SetSourceFilter(typedDay, options);
       },
       ""},
      {"the same text read by American settings",
       [&](dac::TQuery& q) {
         q.SetFormatSettings(rtl::TFormatSettings::Create(rtl::LOCALE_EN_US));
         q.SetSourceFilter(typedDay, options);
       },
       "9,8,7,6,4,3,2,1"},
      {"another statement with the filter kept",
       [&](dac::TQuery& q) {
         q.SQL().SetText(u"select id, km from src_rows where id <= :max order by id");
         q.ParamByName(u"max")->SetAsInteger(5);
         q.SetSourceFilter(u"km >= 200", options);
         q.Open();
       },
       "1,3,4"},
      {"its columns in another order, ordered",
       [&](dac::TQuery& q) {
         q.SQL().SetText(u"select km, id from src_rows where id <= :max order by id");
         q.ParamByName(u"max")->SetAsInteger(5);
         q.SetSourceOrder({{u"km", true}});
         q.Open();
       },
       "1,4,3"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(*q_);
    EXPECT_EQ(Ids(), step.ids);
    // The count reads the same rows.
    EXPECT_EQ(q_->RecordCount(),
              step.ids[0] == 0 ? 0 : static_cast<int>(std::count(step.ids, step.ids + std::strlen(step.ids), ',')) + 1);
  }
}

// A filter kept while the statement opens again reads by the fields it opens
// with: a column of moments become one of days compares the day alone from
// the open on, not from the next change of order or filter.
TEST_P(QuerySourceTest, AFilterKeptThroughAnOpenReadsByTheFieldsItOpensWith) {
  const db::TFilterOptions options = {db::foNoPartialCompare};
  q_->SetSourceFilter(u"dia >= '2026-06-19 13:00:00'", options);
  EXPECT_EQ(Ids(), "6,3,1");
  q_->Close();
  CreateTable(*conn_, u"src_rows", u"id integer primary key, placa varchar(40), km integer, dia date");
  conn_->ExecSQL(u"insert into src_rows values (1, 'ABC-2', 300, '2026-06-20'), (3, NULL, 200, '2026-06-22'), "
                 u"(4, 'O''Brien', 300, '2026-06-19'), (6, 'C:\\dir_x', 250, '2026-06-21'), "
                 u"(8, 'ação', 400, '2026-06-16')");
  q_->Open();
  EXPECT_EQ(q_->FieldByName(u"dia")->DataType(), db::ftDate);
  EXPECT_EQ(Ids(), "6,4,3,1");
  EXPECT_EQ(q_->RecordCount(), 4);
  // Opened again with the same fields, it reads the same rows.
  q_->Close();
  q_->Open();
  EXPECT_EQ(Ids(), "6,4,3,1");
}

TEST_P(QuerySourceTest, AStatementOrderedByAnExpressionCannotBeOrderedAgain) {
  auto q = Query(*conn_, u"select id, placa from src_rows order by upper(placa), id");
  q->Open();
  EXPECT_FALSE(q->CanSourceOrder());
  EXPECT_THROW(q->SetSourceOrder({{u"id", false}}), db::EDatabaseError);
  auto named = Query(*conn_, u"select s.id, s.km from src_rows s order by s.km desc nulls last, \"id\"");
  named->Open();
  EXPECT_TRUE(named->CanSourceOrder());
  auto unordered = Query(*conn_, u"select id from src_rows -- order by nothing\n");
  unordered->Open();
  EXPECT_TRUE(unordered->CanSourceOrder());
  unordered->SetSourceOrder({{u"id", true}});
  EXPECT_EQ(unordered->Fields()->Fields(0)->AsInteger(), 9);
}

TEST_P(QuerySourceTest, DistinctValuesAreSortedBoundedAndNameTheBlank) {
  q_->SetSourceFilter(u"km = 100", {});  // not applied to the list
  std::vector<Variant> values;
  ASSERT_TRUE(q_->SourceDistinctValues(u"PLACA", 0, values));
  std::string listed;
  for (const Variant& v : values) listed += (rtl::VarIsNull(v) ? std::string("null") : rtl::StringToUtf8(rtl::VarToStr(v))) + "|";
  EXPECT_EQ(listed, "null|50% off|ABC-2|AÇÃO|C:\\dir_x|O'Brien|abc-1|ação|");
  ASSERT_TRUE(q_->SourceDistinctValues(u"km", 3, values));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[2].AsInteger(), 200);
  EXPECT_FALSE(q_->SourceDistinctValues(u"nope", 0, values));
}

INSTANTIATE_FOR_DRIVERS(QuerySourceTest);

}  // namespace
