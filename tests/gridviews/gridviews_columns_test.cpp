// Columns and the table's styles: the summary facade over the data
// controller, sizing capabilities, best fit with grid lines, the edit mode,
// and the style requests with their events and the sorted group summary.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/data/cxDataSummary.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/bitmap.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using namespace gridviews;

// Sets up a small table of two columns and three records, then changes one option, style or
// summary at a time and reads back what the view computed. Column a stands first and b last, which
// the grid line and edge checks rely on. The texts in the first record and the repeated Status
// value are used as expected results, so a change to the rows reaches into several tests. Changes
// the view signals are read from its changeKinds log, which a test clears just before the step it
// watches.
class TableColumns : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    a = addColumn("Status");
    b = addColumn("Qtd");
    // Two equal Status values and one different give two groups once column a is grouped, so the
    // style tests have a group row 0 and a row 1 to move the focus to.
    fill({{"Pendente", "1"}, {"Pendente", "2"}, {"Integrado", "3"}});
  }
  TcxGridColumn* a = nullptr;
  TcxGridColumn* b = nullptr;
};

TEST_F(TableColumns, SummaryReadsAndWritesTheDataControllersSummary) {
  data::TcxDataSummary* summary = view->DataController()->Summary();
  TcxGridColumnSummary* s = b->Summary();
  // The column's summary keeps nothing apart from the data controller: the footer kind lands in
  // the footer items, while the group footer and group kinds both land in the default group items.
  s->SetFooterKind(data::skSum);
  s->SetFooterFormat(u"Total: 0");
  s->SetGroupFooterKind(data::skMax);
  s->SetGroupKind(data::skCount);
  s->SetSortByGroupSummary(true);
  struct Case {
    const char* name;
    data::TcxDataSummaryItems* items;
    data::TcxSummaryPosition position;
    data::TcxSummaryKind kind;
  };
  // The last two cases search the same list and differ by position alone: for column b, spFooter
  // must find skMax and spGroup must find skCount.
  const Case cases[] = {
      {"footer", summary->FooterSummaryItems(), data::spFooter, data::skSum},
      {"group footer", summary->DefaultGroupSummaryItems(), data::spFooter, data::skMax},
      {"group", summary->DefaultGroupSummaryItems(), data::spGroup, data::skCount},
  };
  for (const Case& c : cases) {
    data::TcxDataSummaryItem* item = c.items->GetDataItem(b->Index(), c.position);
    // Asserted, not expected, because the item is dereferenced on the next lines.
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->Kind(), c.kind) << c.name;
    EXPECT_EQ(item->ItemLink(), b) << c.name;
  }
  EXPECT_EQ(summary->FooterSummaryItems()->GetDataItem(b->Index(), data::spFooter)->Format(), u"Total: 0");
  EXPECT_TRUE(s->SortByGroupSummary());
  // The two sort flags are separate: switching on sorting by the group summary leaves the one for
  // the group footer off.
  EXPECT_FALSE(s->SortByGroupFooterSummary());
  EXPECT_EQ(s->FooterKind(), data::skSum);
  // Another column's summary copies all five.
  a->Summary()->Assign(s);
  EXPECT_EQ(a->Summary()->FooterKind(), data::skSum);
  EXPECT_EQ(a->Summary()->FooterFormat(), u"Total: 0");
  EXPECT_EQ(a->Summary()->GroupFooterKind(), data::skMax);
  EXPECT_EQ(a->Summary()->GroupKind(), data::skCount);
  EXPECT_TRUE(a->Summary()->SortByGroupSummary());
  // Back to none: the footer item goes.
  s->SetFooterKind(data::skNone);
  // Both the kind and the format are put back before the lookup, which then has to find no item
  // for b in the footer.
  s->SetFooterFormat(u"");
  EXPECT_EQ(summary->FooterSummaryItems()->GetDataItem(b->Index(), data::spFooter), nullptr);
}

TEST_F(TableColumns, SizingCapabilitiesAndBestFitGridLines) {
  EXPECT_TRUE(a->CanHorzSize());
  // Sizing needs the view's option and the column's own option together. Each is switched off
  // alone and put back before the other's turn, so a failure points to one of them.
  view->OptionsCustomize()->SetColumnHorzSizing(false);
  EXPECT_FALSE(a->CanHorzSize());
  view->OptionsCustomize()->SetColumnHorzSizing(true);
  a->Options()->SetHorzSizing(false);
  // A column whose own sizing option is off also counts as having a fixed width, which the view's
  // option was not asked to show.
  EXPECT_TRUE(a->HasFixedWidth());
  EXPECT_FALSE(a->CanHorzSize());
  a->Options()->SetHorzSizing(true);

  struct Case {
    TcxGridLines lines;
    int extraLeft;   // first column
    int extraRight;  // last column
  };
  // The extra pixels depend on the lines and on the column's place. With glVertical both columns
  // grow by 1; with glHorizontal the first stays as it was and the last still grows by 1.
  const Case cases[] = {{TcxGridLines::glNone, 0, 0},
                        {TcxGridLines::glBoth, 1, 1},
                        {TcxGridLines::glVertical, 1, 1},
                        {TcxGridLines::glHorizontal, 0, 1}};
  // The cells alone: a header caption would be wider.
  view->OptionsView()->SetHeader(false);
  // The widths without lines are the base for the loop, so the expected values are differences and
  // hold for whatever font the texts are measured in.
  view->OptionsView()->SetGridLines(TcxGridLines::glNone);
  const int plainA = a->CalculateBestFitWidth();
  const int plainB = b->CalculateBestFitWidth();
  for (const Case& c : cases) {
    view->OptionsView()->SetGridLines(c.lines);
    EXPECT_EQ(a->CalculateBestFitWidth(), plainA + c.extraLeft) << static_cast<int>(c.lines);
    EXPECT_EQ(b->CalculateBestFitWidth(), plainB + c.extraRight) << static_cast<int>(c.lines);
  }
  EXPECT_TRUE(a->GetIsLeft());
  EXPECT_FALSE(a->GetIsRight());
  EXPECT_TRUE(b->GetIsMostRight());
  b->ForceWidth(123);
  EXPECT_EQ(b->Width(), 123);
}

// The double click action has to survive a move between the two edit form modes and fall back to
// dcaSwitchExpandedState when the view leaves them for emInplace.
TEST_F(TableColumns, LeavingTheEditFormModesResetsTheDoubleClickAction) {
  view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplaceEditForm);
  EXPECT_TRUE(view->OptionsBehavior()->IsInplaceEditFormMode());
  EXPECT_TRUE(view->IsInplaceEditFormMode());
  view->EditForm()->SetMasterRowDblClickAction(TcxGridMasterRowDblClickAction::dcaShowEditForm);
  view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplaceEditFormHideCurrentRow);
  EXPECT_EQ(view->EditForm()->MasterRowDblClickAction(), TcxGridMasterRowDblClickAction::dcaShowEditForm);
  EXPECT_TRUE(view->OptionsBehavior()->NeedHideCurrentRow());
  // Any edit in progress is cancelled by a mode change; the record edited
  // in the form asks first, and No drops the change.
  view->Controller()->SetFocusedRecordIndex(0);
  // The edit is started and given its value through the data controller, with no editor open, so
  // an unsaved change is pending when the mode switches.
  view->DataController()->Edit();
  view->DataController()->SetEditValue(a->Index(), rtl::Variant(u"Alterado"), data::TcxDataEditValueSource::evsValue);
  // The answer is queued ahead of SetEditMode because the question is asked inside that call.
  win::headless::QueueMessageBoxAnswer(ui::mrNo);
  view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplace);
  EXPECT_FALSE(view->DataController()->IsEditing());
  // The old text in record 0 proves that the pending value was dropped, not just that editing
  // ended.
  EXPECT_EQ(rtl::VarToStr(view->DataController()->GetValue(0, a->Index())), u"Pendente");
  EXPECT_EQ(view->EditForm()->MasterRowDblClickAction(), TcxGridMasterRowDblClickAction::dcaSwitchExpandedState);
  // In an edit-form mode a data row offers its form; in place it does not.
  view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplaceEditForm);
  EXPECT_TRUE(view->CanShowInplaceEditForm());
  EXPECT_TRUE(view->ViewData()->Rows(0)->GetExpandable());
  view->OptionsBehavior()->SetEditMode(TcxGridEditMode::emInplace);
  EXPECT_FALSE(view->ViewData()->Rows(0)->GetExpandable());
}

TEST_F(TableColumns, FixedGroupsNeedGroupingOutsideGridMode) {
  view->OptionsBehavior()->SetFixedGroups(true);
  EXPECT_FALSE(view->IsFixedGroupsMode());
  // The option alone does nothing while no column is grouped; this grouping is what turns the mode
  // on.
  a->SetGroupIndex(0);
  EXPECT_TRUE(view->IsFixedGroupsMode());
  view->OptionsBehavior()->SetFixedGroups(false);
  EXPECT_FALSE(view->IsFixedGroupsMode());
  // A master view with groups cannot scroll sideways by moving its layout.
  EXPECT_TRUE(view->CanOffsetHorz());
  // A child level makes this a master view. Column a is still grouped from above, so both
  // conditions now hold, while the check before showed that groups alone do not stop the
  // scrolling.
  level->Add();
  EXPECT_FALSE(view->CanOffsetHorz());
  EXPECT_TRUE(view->GetResizeOnBoundsChange());
}

TEST_F(TableColumns, BestFitByTheUserTellsTheViewsListeners) {
  std::vector<TcxGridColumn*> sized;
  view->SetOnColumnSizeChanged(TcxGridColumnEvent::fromClosure(
      this, [&](TcxGridTableView*, TcxGridColumn* AColumn) { sized.push_back(AColumn); }));
  // A null column means all of them, and the last argument says whether the user asked for the
  // fit. With false the widths are fitted silently; with true each column is reported once, in
  // column order.
  view->ApplyBestFit(nullptr, false, false);
  EXPECT_TRUE(sized.empty());
  view->ApplyBestFit(nullptr, false, true);
  EXPECT_EQ(sized, (std::vector<TcxGridColumn*>{a, b}));
  sized.clear();
  b->ApplyBestFit(false, true);
  EXPECT_EQ(sized, (std::vector<TcxGridColumn*>{b}));
  // The best fit gives way to the column's minimum: a best fit of 15 with a minimum of 20 would
  // end as 20.
  EXPECT_EQ(b->Width(), std::max(b->GetBestFitWidth(), b->MinWidth()));
}

TEST_F(TableColumns, AHeaderGlyphChangeLaysTheViewOut) {
  ui::TBitmap glyph;
  glyph.SetSize(8, 8);
  // Cleared so that the log holds what the glyph alone causes. The check looks at the last entry,
  // so other kinds may come before the layout.
  view->changeKinds.clear();
  a->SetHeaderGlyph(&glyph);
  ASSERT_FALSE(view->changeKinds.empty());
  EXPECT_EQ(view->changeKinds.back(), grid::TcxGridViewChangeKind::vcLayout);
  EXPECT_TRUE(a->HasGlyph());
  EXPECT_FALSE(b->HasGlyph());
  view->changeKinds.clear();
  // The column was never given an image index, so setting -1 must signal no change of any kind.
  a->SetHeaderImageIndex(-1);
  EXPECT_TRUE(view->changeKinds.empty());
}

TEST_F(TableColumns, SummaryItemsStoreTheirColumnByName) {
  // The cast relies on the view's data controller making its summary items as
  // TcxGridTableSummaryItem, which adds the column property, the text and the flag used below.
  auto* item = static_cast<TcxGridTableSummaryItem*>(
      view->DataController()->Summary()->FooterSummaryItems()->Add(b, data::spFooter, data::skSum));
  rtl::TStringList names;
  // The result is false although a name was added, so a caller cannot take it as a sign that the
  // list stayed empty.
  EXPECT_FALSE(item->GetProperties(&names));
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(names[0], u"Column");
  EXPECT_EQ(item->GetObjectName(), u"");
  rtl::Variant value;
  item->GetPropertyValue(u"Column", value);
  EXPECT_EQ(rtl::VarToStr(value), u"Qtd");
  // The name is looked up among the view's columns, which moves the item's link from b to a.
  item->SetPropertyValue(u"Column", rtl::Variant(u"Status"));
  EXPECT_EQ(item->Column(), a);
  // A name no column has leaves none.
  item->SetPropertyValue(u"Column", rtl::Variant(u"Nada"));
  EXPECT_EQ(item->Column(), nullptr);
  item->GetPropertyValue(u"Column", value);
  EXPECT_EQ(rtl::VarToStr(value), u"");
  // The text and the flag signal a repaint and travel with Assign.
  view->changeKinds.clear();
  // The same text is set twice and only one vcProperty may follow: an unchanged text signals
  // nothing.
  item->SetDisplayText(u"Soma");
  item->SetDisplayText(u"Soma");
  EXPECT_EQ(view->changeKinds, (Kinds{grid::TcxGridViewChangeKind::vcProperty}));
  item->SetVisibleForCustomization(false);
  // The copy starts in the same list with no column, kind or text given, so what it shows
  // afterwards came through Assign.
  auto* copy = static_cast<TcxGridTableSummaryItem*>(view->DataController()->Summary()->FooterSummaryItems()->Add());
  copy->Assign(item);
  EXPECT_EQ(copy->GetDisplayText(), u"Soma");
  EXPECT_FALSE(copy->VisibleForCustomization());
}

// The same columns and rows as the base fixture, under a suite name of their own.
class TableStyles : public TableColumns {};

// Each layer is added on top of the ones before and the header is asked for again: painter
// colours, then the view's red, the event's blue and the column's green.
TEST_F(TableStyles, RequestsTakeEventsThenStylesThenThePaintersColours) {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = view->LookAndFeelPainter();
  core::TcxViewParams params;
  view->Styles()->GetHeaderParams(a, params);
  EXPECT_EQ(params.Color, painter->DefaultHeaderColor());
  EXPECT_EQ(params.TextColor, painter->DefaultHeaderTextColor());
  view->Styles()->GetFooterParams(nullptr, a, -1, nullptr, params);
  EXPECT_EQ(params.Color, painter->DefaultFooterColor());
  view->Styles()->GetViewParams(TcxGridTableViewStyles::vsFilterRowInfoText, nullptr, params);
  EXPECT_EQ(params.TextColor, ui::clGrayText);

  rtl::TComponent owner(nullptr);
  auto* red = rtl::Create<lookandfeel::TcxStyle>(&owner);
  red->SetColor(ui::clRed);
  auto* blue = rtl::Create<lookandfeel::TcxStyle>(&owner);
  blue->SetColor(ui::clBlue);
  auto* green = rtl::Create<lookandfeel::TcxStyle>(&owner);
  green->SetColor(ui::clGreen);
  // The view's style, then its event over it, then the column's over both.
  view->Styles()->SetHeader(red);
  a->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, ui::clRed);
  // The handler receives the style by reference and may leave it alone. It replaces the style for
  // a only, so b keeps the view's red.
  view->Styles()->SetOnGetHeaderStyle(TcxGridGetHeaderStyleEvent::fromClosure(
      this, [&](TcxGridTableView*, TcxGridColumn* AColumn, lookandfeel::TcxStyle*& AStyle) {
        if (AColumn == a) AStyle = blue;
      }));
  a->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, ui::clBlue);
  b->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, ui::clRed);
  // For column a red, blue and green are now all in place, and the column's own green has the last
  // word.
  a->Styles()->SetHeader(green);
  a->Styles()->GetHeaderParams(params);
  EXPECT_EQ(params.Color, ui::clGreen);
  // Copying styles carries the table's indexes and events.
  auto* other = grid->CreateView<LoggedTableView>();
  other->Styles()->Assign(view->Styles());
  EXPECT_EQ(other->Styles()->Header(), red);
  EXPECT_TRUE(static_cast<bool>(other->Styles()->OnGetHeaderStyle()));
  other->Styles()->SetHeader(nullptr);
  // The handler reads this test's locals: it goes with them, before the
  // views lay out again on their way out.
  view->Styles()->SetOnGetHeaderStyle({});
  other->Styles()->SetOnGetHeaderStyle({});
}

TEST_F(TableStyles, TheSortedGroupSummaryTakesItsStyleWithoutRecursing) {
  a->SetGroupIndex(0);
  data::TcxDataSummaryItem* count =
      view->DataController()->Summary()->DefaultGroupSummaryItems()->Add(b, data::spGroup, data::skCount);
  auto* row = dynamic_cast<TcxGridGroupRow*>(view->ViewData()->Rows(0));
  ASSERT_NE(row, nullptr);
  core::TcxViewParams plain;
  // The look is taken before the item is sorted, as the reference for the sorted request that
  // follows.
  view->Styles()->GetGroupSummaryCellContentParams(row, count, plain);
  count->SetSorted(true);
  // The row has to report this item as its sorted one; otherwise the next request would take the
  // plain path and the comparison would prove nothing.
  ASSERT_EQ(row->GroupSummaryItems()->SortedSummaryItem(), count);
  // Without a style of its own the sorted one looks like the plain one.
  core::TcxViewParams sorted;
  view->Styles()->GetGroupSummaryCellContentParams(row, count, sorted);
  EXPECT_EQ(sorted.Color, plain.Color);
  EXPECT_EQ(sorted.TextColor, plain.TextColor);
  rtl::TComponent owner(nullptr);
  auto* style = rtl::Create<lookandfeel::TcxStyle>(&owner);
  style->SetColor(ui::clYellow);
  view->Styles()->SetGroupSortedSummary(style);
  view->Styles()->GetGroupSummaryCellContentParams(row, count, sorted);
  EXPECT_EQ(sorted.Color, ui::clYellow);
  // The style belongs to the local owner, so the view lets go of it before the owner goes out of
  // scope.
  view->Styles()->SetGroupSortedSummary(nullptr);
}

TEST_F(TableStyles, ASelectedGroupSummaryKeepsItsSummarysLookUnderTheSelectionColours) {
  a->SetGroupIndex(0);
  data::TcxDataSummaryItem* count =
      view->DataController()->Summary()->DefaultGroupSummaryItems()->Add(b, data::spGroup, data::skCount);
  rtl::TComponent owner(nullptr);
  auto* large = rtl::Create<lookandfeel::TcxStyle>(&owner);
  large->Font()->SetSize(19);
  // Limits the style to its font. It then brings no colour of its own, and the size 19 marks where
  // the style was applied.
  large->SetAssignedValues({lookandfeel::svFont});
  b->Styles()->SetGroupSummary(large);
  grid->SetFocus();
  view->Controller()->SetFocusedRecordIndex(0);
  Process();
  auto* row = dynamic_cast<TcxGridGroupRow*>(view->ViewData()->Rows(0));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(view->DrawDataCellSelected(row, nullptr)) << "the focused group row is drawn selected";
  core::TcxViewParams selection;
  // The selection's own look for this row, against which the colours of both requests are
  // compared.
  view->Styles()->GetSelectionParams(row, nullptr, selection);
  // Each summary: its own font, the selection's colours; no summary, the row's summaries' look.
  core::TcxViewParams linked, unlinked;
  view->Styles()->GetGroupSummaryCellParams(row, count, linked);
  view->Styles()->GetGroupSummaryCellParams(row, nullptr, unlinked);
  ASSERT_NE(linked.Font, nullptr);
  EXPECT_EQ(linked.Font->Size(), 19) << "the column's group summary font under the selection";
  EXPECT_EQ(linked.Color, selection.Color);
  EXPECT_EQ(linked.TextColor, selection.TextColor);
  EXPECT_EQ(linked.Bitmap, nullptr);
  ASSERT_NE(unlinked.Font, nullptr);
  // Without a summary item there is no link to column b, so its large font must not appear.
  EXPECT_NE(unlinked.Font->Size(), 19);
  EXPECT_EQ(unlinked.Color, selection.Color);
  // Unselected, the summary's content look as before.
  view->Controller()->SetFocusedRecordIndex(1);
  Process();
  core::TcxViewParams content;
  view->Styles()->GetGroupSummaryCellParams(row, count, content);
  EXPECT_EQ(content.Font->Size(), 19);
  // The same request as before with the focus moved away: the font stays and the selection's
  // colour goes.
  EXPECT_NE(content.Color, selection.Color);
  // Released before the local owner takes the style with it.
  b->Styles()->SetGroupSummary(nullptr);
}

}  // namespace
}  // namespace gridviews_test
