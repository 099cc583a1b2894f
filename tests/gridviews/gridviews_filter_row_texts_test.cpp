// The filter row shows a condition's value with the text the column's
// filter value list gives it (what the filter popup offers), and falls back
// to the column's editor for values the list does not hold.
#include "lib/data/cxDataFilter.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridFilterRow;

TEST_F(GridViewsTest, FilterRowTextsComeFromTheColumnsFilterValueList) {
  TcxGridColumn* status = addColumn("status");
  fill({{"P"}, {"I"}, {"P"}});
  // The column shows codes as names.
  status->SetOnGetDataText(grid::TcxCustomGridTableItem::TGetDataTextEvent::fromClosure(
      this, [&](grid::TcxCustomGridTableItem*, int ARecordIndex, String& AText) {
        const String code = rtl::VarToStr(view->DataController()->GetValue(ARecordIndex, 0));
        AText = code == u"P" ? String(u"Pendente") : code == u"I" ? String(u"Integrado") : code;
      }));
  // And the list offers one value under a text of its own.
  status->OnGetFilterValues = grid::TcxCustomGridTableItem::TGetFilterValuesEvent::fromClosure(
      this, [](grid::TcxCustomGridTableItem*, data::TcxDataFilterValueList* AList) {
        const int index = AList->FindItemByValue(rtl::Variant(u"I"));
        if (index < 0) return;
        AList->Delete(index);
        AList->Add(data::TcxFilterValueItemKind::fviValue, rtl::Variant(u"I"), u"Integrado (ERP)");
      });
  view->FilterRow()->SetVisible(true);
  TcxGridFilterRow* row = view->ViewData()->FilterRow();
  ASSERT_NE(row, nullptr);
  struct Case {
    const char* value;
    const char16_t* shown;
  };
  const Case cases[] = {
      {"P", u"Pendente"},
      {"I", u"Integrado (ERP)"},
      {"X", u"X"},          // not among the values: the editor's text
      {"P%", u"P%"},        // a pattern is no value either
  };
  for (const Case& c : cases) {
    row->SetValue(status->Index(), rtl::Variant(rtl::S(c.value)));
    data::TcxFilterCriteriaItem* condition = status->DataBinding()->FilterCriteriaItem();
    ASSERT_NE(condition, nullptr) << c.value;
    EXPECT_EQ(condition->DisplayValue(), String(c.shown)) << c.value;
    EXPECT_EQ(row->GetDisplayText(status->Index()), String(c.shown)) << c.value;
    EXPECT_EQ(rtl::VarToStr(row->GetValue(status->Index())), rtl::S(c.value)) << c.value;
  }
  status->SetOnGetDataText({});
  status->OnGetFilterValues = {};
}

}  // namespace
}  // namespace gridviews_test
