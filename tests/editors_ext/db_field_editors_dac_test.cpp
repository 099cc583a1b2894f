// The default editors of the integrator's grid fields as the database
// drivers make them: texts and numbers edit with the mask item, dates and
// time stamps with the date item, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxDBEdit.h"
#include "lib/editors_ext/cxDBEditRepository.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/win/headless.h"
#include "tests/dac/driver_fixture.h"
#include "tests/editors_ext/ext_units.h"

// Outside editors_ext::testing, whose name would hide GoogleTest's.
namespace editors_ext_dac {
namespace {

using editors_ext::TcxEditDBRegisteredRepositoryItems;
using editors_ext::GetDefaultEditDBRepositoryItems;
using editors_ext::testing::StartValueEditorUnits;
using editors_ext::testing::StopValueEditorUnits;

class GridFieldEditors : public dac_test::DriverTest {
 protected:
  void SetUp() override {
    dac_test::DriverTest::SetUp();
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    StartValueEditorUnits();
  }
  void TearDown() override {
    StopValueEditorUnits();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
  }
  // The grid's kinds of column, one row.
  std::unique_ptr<dac::TQuery> OpenGridQuery() {
    dac::TConnection& conn = Connect();
    CreateTable(conn, u"grid_field_editors",
                u"nome VARCHAR(40), valor NUMERIC(15,2), quantidade INTEGER, emissao TIMESTAMP, dia DATE");
    conn.ExecSQL(u"INSERT INTO grid_field_editors VALUES ('Posto', 12.5, 3, '2026-03-18 14:25:30', '2026-03-18')");
    auto q = Query(conn, u"SELECT nome, valor, quantidade, emissao, dia FROM grid_field_editors");
    q->Open();
    return q;
  }
  win::headless::HeadlessScope screen_;
};

TEST_P(GridFieldEditors, TextsAndNumbersGetTheMaskItemDatesTheDateItem) {
  if (IsSkipped()) return;
  std::unique_ptr<dac::TQuery> q = OpenGridQuery();
  TcxEditDBRegisteredRepositoryItems* registry = GetDefaultEditDBRepositoryItems();
  const struct {
    const char16_t* field;
    const char16_t* item;
  } cases[] = {
      {u"nome", u"TcxEditRepositoryMaskItem"},       {u"valor", u"TcxEditRepositoryMaskItem"},
      {u"quantidade", u"TcxEditRepositoryMaskItem"}, {u"emissao", u"TcxEditRepositoryDateItem"},
      {u"dia", u"TcxEditRepositoryDateItem"},
  };
  for (const auto& c : cases) {
    db::TField* field = q->FieldByName(c.field);
    editors::TcxEditRepositoryItem* item = registry->GetItemByField(field);
    ASSERT_NE(item, nullptr) << rtl::StringToUtf8(c.field);
    EXPECT_EQ(item->ClassName(), c.item)
        << rtl::StringToUtf8(c.field) << " " << rtl::StringToUtf8(db::FieldTypeName(field->DataType()));
  }
}

TEST_P(GridFieldEditors, ANumberColumnShownAsMoneyGetsTheCurrencyItem) {
  if (IsSkipped()) return;
  std::unique_ptr<dac::TQuery> q = OpenGridQuery();
  db::TField* valor = q->FieldByName(u"valor");
  ASSERT_NE(rtl::GetPropInfo(valor, u"Currency"), nullptr) << rtl::StringToUtf8(valor->ClassName());
  rtl::SetOrdProp(valor, u"Currency", 1);
  EXPECT_EQ(GetDefaultEditDBRepositoryItems()->GetItemByField(valor)->ClassName(), u"TcxEditRepositoryCurrencyItem");
  // An integer column has no such flag: never money.
  EXPECT_EQ(rtl::GetPropInfo(q->FieldByName(u"quantidade"), u"Currency"), nullptr);
}

// Text columns declared without a length take a text of any length: their
// editors set no maximum, and twenty thousand characters go through the
// dataset into the table and back whole. A declared length is the editors'
// maximum.
TEST_P(GridFieldEditors, TextColumnsWithoutALengthHoldTextsOfAnyLength) {
  if (IsSkipped()) return;
  dac::TConnection& conn = Connect();
  CreateTable(conn, u"text_lengths", u"id INTEGER PRIMARY KEY, nota TEXT, obs VARCHAR, nome VARCHAR(10)");
  conn.ExecSQL(u"INSERT INTO text_lengths VALUES (1, 'a', 'b', 'c')");
  auto q = Query(conn, u"SELECT id, nota, obs, nome FROM text_lengths");
  q->SetUpdateTableName(u"text_lengths");
  q->SetKeyFields(u"id");
  q->Open();
  db::TDataSource source(nullptr);
  source.SetDataSet(q.get());
  editors_ext::TcxCustomDBEditDefaultValuesProvider provider;
  provider.SetDataSource(&source);
  rtl::String text;
  for (int i = 0; text.size() < 20'000; ++i) text += u"Código " + rtl::IntToStr(i) + u"; ";
  const struct {
    const char16_t* field;
    int maxLength;
  } cases[] = {{u"nota", 0}, {u"obs", 0}, {u"nome", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.field));
    provider.SetField(q->FieldByName(c.field));
    EXPECT_EQ(provider.DefaultMaxLength(), c.maxLength);
    if (c.maxLength > 0) continue;
    q->Edit();
    q->FieldByName(c.field)->SetAsString(text);
    q->Post();
    q->Close();
    q->Open();
    EXPECT_EQ(q->FieldByName(c.field)->AsString().size(), text.size());
    EXPECT_TRUE(q->FieldByName(c.field)->AsString() == text);
  }
}

INSTANTIATE_FOR_DRIVERS(GridFieldEditors);

}  // namespace
}  // namespace editors_ext_dac
