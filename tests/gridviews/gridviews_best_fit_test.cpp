// Best fit of columns with editors: each value is measured as the editor
// draws it, so a button column is wider than a text column with the same
// texts by its button, a check box column fits its box whatever the texts
// say, and a display-text handler's text is what counts.
#include <vector>

#include "lib/editors/cxButtonEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

class EditorBestFit : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    view->OptionsView()->SetGridLines(gridviews::TcxGridLines::glNone);
    text = addColumn("text");
    button = addColumn("button");
    button->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxButtonEditProperties>(AOwner);
    });
    check = addColumn("check");
    check->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors_ext::TcxCheckBoxProperties>(AOwner);
    });
    Process();
  }
  void rows(const char* AWide) {
    fill({{"Diesel", "Diesel", "1"}, {AWide, AWide, "0"}, {"Etanol", "Etanol", "1"}});
  }
  TcxGridColumn* text = nullptr;
  TcxGridColumn* button = nullptr;
  TcxGridColumn* check = nullptr;
};

TEST_F(EditorBestFit, TheEditorsConstantPartAndContentDecide) {
  rows("Gasolina comum aditivada");
  const int textWidth = text->CalculateBestFitWidth();
  const int buttonWidth = button->CalculateBestFitWidth();
  core::TcxCanvas* canvas = view->ViewInfo()->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_GT(textWidth, canvas->TextWidth(u"Gasolina comum aditivada"));
  // The same texts: the difference is the button.
  EXPECT_GE(buttonWidth - textWidth, 10);
  rows("Gasolina");
  EXPECT_EQ(button->CalculateBestFitWidth() - text->CalculateBestFitWidth(), buttonWidth - textWidth)
      << "the button's part does not depend on the texts";
  EXPECT_LT(text->CalculateBestFitWidth(), textWidth);
  // A check box fits its box, whatever its values read as text.
  const int checkWidth = check->CalculateBestFitWidth();
  EXPECT_GT(checkWidth, 10);
  EXPECT_LT(checkWidth, 40);
  rows("Gasolina comum aditivada");
  EXPECT_EQ(check->CalculateBestFitWidth(), checkWidth);
}

TEST_F(EditorBestFit, ADisplayTextHandlerIsMeasured) {
  rows("Gasolina");
  const int plain = text->CalculateBestFitWidth();
  text->SetOnGetDisplayText(grid::TcxCustomGridTableItem::TGetDisplayTextEvent::fromClosure(
      this, [](grid::TcxCustomGridTableItem*, grid::TcxCustomGridRecord* ARecord, String& AText) {
        if (ARecord && ARecord->Index() == 2) AText = u"Etanol hidratado de posto";
      }));
  core::TcxCanvas* canvas = view->ViewInfo()->GetCanvas();
  const int longer = text->CalculateBestFitWidth();
  EXPECT_EQ(longer - plain,
            canvas->TextWidth(u"Etanol hidratado de posto") - canvas->TextWidth(u"Gasolina"));
  text->SetOnGetDisplayText({});
  EXPECT_EQ(text->CalculateBestFitWidth(), plain);
  // Empty texts: the text editor's margins remain.
  fill({{"", "", ""}});
  EXPECT_GT(text->CalculateBestFitWidth(), 0);
  EXPECT_LT(text->CalculateBestFitWidth(), plain);
}

// A value the item's handler marks as an error: the cell's editor carries
// the error, and best fit leaves room for its icon.
TEST_F(EditorBestFit, AValueMarkedAsAnErrorIsDrawnAndMeasuredWithItsIcon) {
  rows("Gasolina");
  const int plain = text->CalculateBestFitWidth();
  std::vector<int> asked;
  text->SetOnValidateDrawValue(grid::TcxCustomGridTableItem::TValidateDrawValueEvent::fromClosure(
      this, [&](grid::TcxCustomGridTableItem*, grid::TcxCustomGridRecord* ARecord, const rtl::Variant& AValue,
                editors::TcxEditValidateInfo* AData) {
        asked.push_back(ARecord->Index());
        if (rtl::VarToStr(AValue) == u"Gasolina") AData->SetErrorType(editors::TcxEditErrorType::eetError);
      }));
  const int marked = text->CalculateBestFitWidth();
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  EXPECT_GT(marked, plain) << "room for the error icon";
  // The cells on screen carry the error of their own value only.
  Process();
  view->TableViewInfo()->Recalculate();
  auto* rowsInfo = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo())->RecordsViewInfo();
  auto* second = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rowsInfo->Items(1));
  auto* first = dynamic_cast<gridviews::TcxGridDataRowViewInfo*>(rowsInfo->Items(0));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, nullptr);
  grid::TcxGridTableDataCellViewInfo* marking = second->GetCellViewInfoByItem(text);
  grid::TcxGridTableDataCellViewInfo* clean = first->GetCellViewInfoByItem(text);
  ASSERT_NE(marking, nullptr);
  ASSERT_NE(clean, nullptr);
  EXPECT_TRUE(marking->EditViewInfo()->ErrorData()->IsError());
  EXPECT_FALSE(clean->EditViewInfo()->ErrorData()->IsError());
  text->SetOnValidateDrawValue({});
  EXPECT_EQ(text->CalculateBestFitWidth(), plain);
}

// Best fit takes the header, the footer and the group footers into account:
// a long caption over short values is not cut, nor a long summary text.
class PartsBestFit : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    station = addColumn("station");
    quantity = addColumn("quantity");
    quantity->SetCaption(u"Quantidade abastecida em litros");
    fill({{"Norte", "1"}, {"Norte", "22"}, {"Sul", "3"}});
    Process();
  }
  int textWidth(const String& AText) {
    core::TcxCanvas* canvas = view->ViewInfo()->GetCanvas();
    return canvas ? canvas->TextWidth(AText) : 0;
  }
  int fitted() {
    quantity->SetWidth(20);
    Process();
    view->ApplyBestFit(quantity);
    Process();
    return quantity->Width();
  }
  TcxGridColumn* station = nullptr;
  TcxGridColumn* quantity = nullptr;
};

TEST_F(PartsBestFit, TheHeaderFooterAndGroupFootersCount) {
  const int caption = textWidth(u"Quantidade abastecida em litros");
  ASSERT_GT(caption, 100);
  const int valuesOnly = quantity->CalculateBestFitWidth();
  ASSERT_GT(caption, 0);

  // The header shows the caption.
  EXPECT_GE(fitted(), caption + 4);
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  info->Recalculate();
  gridviews::TcxGridColumnHeaderViewInfo* header = info->HeaderViewInfo()->Items(quantity->VisibleIndex());
  EXPECT_GE(header->GetTextAreaBounds().right - header->GetTextAreaBounds().left, caption) << "the caption is not cut";

  // No header: the values alone.
  view->OptionsView()->SetHeader(false);
  EXPECT_LT(fitted(), caption);

  // The footer's summary text.
  view->OptionsView()->SetFooter(true);
  quantity->Summary()->SetFooterKind(data::skSum);
  quantity->Summary()->SetFooterFormat(u"Total abastecido no periodo 0");
  const int footerText = textWidth(u"Total abastecido no periodo 26");
  EXPECT_GE(fitted(), footerText + 4);
  view->OptionsView()->SetFooter(false);
  EXPECT_LT(fitted(), footerText);

  // The group footers' summary text.
  station->GroupBy(0);
  view->DataController()->FullExpand();
  view->OptionsView()->SetGroupFooters(gridviews::TcxGridGroupFootersMode::gfAlwaysVisible);
  quantity->Summary()->SetGroupFooterKind(data::skSum);
  quantity->Summary()->SetGroupFooterFormat(u"Subtotal abastecido no posto 0");
  const int groupFooterText = textWidth(u"Subtotal abastecido no posto 23");
  EXPECT_GE(fitted(), groupFooterText + 4);
  view->OptionsView()->SetGroupFooters(gridviews::TcxGridGroupFootersMode::gfInvisible);
  EXPECT_LE(fitted(), std::max(valuesOnly, quantity->MinWidth()) + 1);
}

}  // namespace
}  // namespace gridviews_test
