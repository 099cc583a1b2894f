// Grid mode over a dataset that sorts and filters where its records come
// from (a query) and over one that cannot (a memory table): what the
// controller hands the dataset, the marks it keeps, its row counts and the
// filter values it lists.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxDBData.h"
#include "platform/db/db.h"
#include "tests/data/db_controller_support.h"
#include "tests/support/test_support.h"

namespace {

using data::TcxFilterOperatorKind;
using rtl::String;
using rtl::Variant;

class DbSourceSorting : public testing::Test {
 protected:
  void SetUp() override {
    connection = data_test::openSqliteConnection(folder.path());
    connection->ExecSQL(u"create table itens (id integer primary key, nome varchar(20), qtd integer)");
    // Names and quantities in neither the ids' order nor each other's.
    const char* names[] = {"c", "a", nullptr, "b", "a", "d", "b", "c"};
    for (int i = 0; i < 8; ++i)
      connection->ExecSQL(u"insert into itens values (:id, :nome, :qtd)",
                          {Variant(i + 1), names[i] ? Variant(rtl::Utf8ToString(names[i])) : rtl::Null(),
                           Variant((i * 5) % 8)});
    query = data_test::openItensQuery(connection.get(), u"select * from itens order by id desc");
    source = std::make_unique<db::TDataSource>(nullptr);
    source->SetDataSet(query.get());
    dc = std::make_unique<data_test::CountingDBController>();
    id = dc->addItem(u"id");
    nome = dc->addItem(u"nome");
    qtd = dc->addItem(u"qtd");
    dc->DataModeController()->SetGridModeBufferCount(3);
    dc->DataModeController()->SetGridMode(true);
    dc->SetDataSource(source.get());
  }
  void TearDown() override {
    dc.reset();
    source.reset();
    query.reset();
    connection.reset();
  }
  // The query's ids in its order.
  std::string Ids() {
    std::string out;
    const db::TBookmark mark = query->GetBookmark();
    query->DisableControls();
    for (query->First(); !query->Eof(); query->Next())
      out += (out.empty() ? "" : ",") + std::to_string(query->FieldByName(u"id")->AsInteger());
    query->GotoBookmark(mark);
    query->EnableControls();
    return out;
  }
  int focusedId() { return dc->GetValue(dc->GetFocusedRecordIndex(), id).AsInteger(); }

  testing_support::TempDir folder;
  std::unique_ptr<dac::TConnection> connection;
  std::unique_ptr<dac::TQuery> query;
  std::unique_ptr<db::TDataSource> source;
  std::unique_ptr<data_test::CountingDBController> dc;
  int id = -1, nome = -1, qtd = -1;
};

TEST_F(DbSourceSorting, SortingReachesTheQueryAndTheTopRowIsFocused) {
  ASSERT_TRUE(dc->IsSourceSorting());
  dc->SetOptions(dc->Options() + data::dcoFocusTopRowAfterSorting);
  struct Step {
    const char* name;
    std::function<void()> change;
    const char* ids;
  };
  const Step steps[] = {
      // A blank name sorts first; equal ones keep the newest id first.
      {"name ascending", [&] { dc->ChangeSorting(nome, data::soAscending); }, "3,5,2,7,4,8,1,6"},
      {"then quantity descending", [&] { dc->ChangeSorting(qtd, data::soDescending); }, "3,2,5,4,7,8,1,6"},
      {"name descending", [&] { dc->ChangeSorting(nome, data::soDescending); }, "6,8,1,4,7,2,5,3"},
      {"cleared: the statement's order", [&] { dc->ClearSorting(false); }, "8,7,6,5,4,3,2,1"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    dc->ChangeFocusedRowIndex(2);
    s.change();
    EXPECT_EQ(Ids(), s.ids);
    EXPECT_EQ(focusedId(), std::stoi(s.ids));
    EXPECT_EQ(dc->GetRecordCount(), 3) << "the window stays a window";
    EXPECT_EQ(dc->GetDataRowCount(), 8);
    EXPECT_EQ(dc->GetFocusedDataRowIndex(), 0);
  }
}

// The control hears of a sort at the source once the records are read in
// the new order: what it is told then, it reads from the new rows, and the
// change of the data and of the focus each reach it once.
TEST_F(DbSourceSorting, TheControlHearsOfASortOnceTheRowsAreReadInTheNewOrder) {
  dc->SetOptions(dc->Options() + data::dcoFocusTopRowAfterSorting);
  std::vector<std::string> heard;
  dc->SetOnUpdateControl(data::TcxDataControllerUpdateControlEvent::fromClosure(
      &heard, [&](data::TcxUpdateControlInfo* AInfo) {
        const char* kind = dynamic_cast<data::TcxDataChangedInfo*>(AInfo)            ? "data"
                           : dynamic_cast<data::TcxFocusedRecordChangedInfo*>(AInfo) ? "focus"
                           : dynamic_cast<data::TcxLayoutChangedInfo*>(AInfo)        ? "layout"
                                                                                     : "other";
        // The top row the control would show at that moment.
        heard.push_back(std::string(kind) + "@" + std::to_string(dc->GetValue(0, id).AsInteger()));
      }));
  struct Step {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> heard;
  };
  const Step steps[] = {
      {"quantity ascending", [&] { dc->ChangeSorting(qtd, data::soAscending); }, {"data@1", "focus@1"}},
      {"quantity descending", [&] { dc->ChangeSorting(qtd, data::soDescending); }, {"data@4", "focus@4"}},
      {"cleared", [&] { dc->ClearSorting(false); }, {"data@8", "focus@8"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    heard.clear();
    s.change();
    EXPECT_EQ(heard, s.heard);
    EXPECT_EQ(focusedId(), std::stoi(s.heard.front().substr(5)));
  }
  dc->SetOnUpdateControl(nullptr);
}

TEST_F(DbSourceSorting, FiltersReachTheQueryAndTheValueListComesFromIt) {
  data::TcxDataFilterCriteria* filter = dc->Filter();
  filter->AddItem(nullptr, dc->GetItem(nome), TcxFilterOperatorKind::foEqual, Variant(String(u"B")), u"B");
  filter->SetOptions({data::TcxFilterCriteriaOption::fcoCaseInsensitive});
  filter->SetActive(true);
  EXPECT_EQ(Ids(), "7,4");
  EXPECT_EQ(dc->GetDataRowCount(), 2);
  // The list: every name of the query, the filter aside, and the blank.
  data::TcxDataFilterValueList list(filter);
  list.Load(nome);
  std::string values;
  bool blanks = false;
  for (int i = 0; i < list.Count(); ++i) {
    if (list.Items(i)->Kind() == data::TcxFilterValueItemKind::fviBlanks) blanks = true;
    if (list.Items(i)->Kind() == data::TcxFilterValueItemKind::fviValue) values += rtl::StringToUtf8(list.Items(i)->DisplayText());
  }
  EXPECT_EQ(values, "abcd");
  EXPECT_TRUE(blanks);
  // Bounded by the list's limit, which counts "(All)" and "(Custom...)":
  // the lowest values.
  filter->SetMaxValueListCount(5);
  list.Load(qtd);
  std::string bounded;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i)->Kind() == data::TcxFilterValueItemKind::fviValue)
      bounded += rtl::StringToUtf8(list.Items(i)->DisplayText());
  EXPECT_EQ(bounded, "012");
  filter->SetActive(false);
  EXPECT_EQ(Ids(), "8,7,6,5,4,3,2,1");
}

TEST(DbSourceSortingMemory, ADatasetThatCannotSortLeavesNoMark) {
  db::TCustomMemDataSet table(nullptr);
  table.FieldDefs()->Add(u"ID", db::ftInteger);
  table.CreateDataSet();
  for (int i = 1; i <= 5; ++i) table.AppendRecord({Variant(6 - i)});
  db::TDataSource source(nullptr);
  source.SetDataSet(&table);
  data_test::CountingDBController dc;
  const int idItem = dc.addItem(u"ID");
  dc.DataModeController()->SetGridMode(true);
  dc.SetDataSource(&source);
  ASSERT_TRUE(dc.IsGridMode());
  EXPECT_FALSE(dc.CanSortItems());
  dc.ChangeSorting(idItem, data::soAscending);
  EXPECT_EQ(dc.GetItemSortOrder(idItem), data::soNone);
  // Out of grid mode the controller sorts by itself.
  dc.DataModeController()->SetGridMode(false);
  dc.ChangeSorting(idItem, data::soAscending);
  EXPECT_EQ(dc.GetItemSortOrder(idItem), data::soAscending);
  EXPECT_EQ(dc.GetValue(dc.GetRowInfo(0).RecordIndex, idItem).AsInteger(), 1);
}

}  // namespace
