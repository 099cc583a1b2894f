// The multi-line editor that grows with its text: which edits get it, how
// it grows over the rows below as the typed text wraps onto more lines,
// where the view stops it, and that Enter still posts the whole text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxMemo.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "platform/win/constants.h"
#include "tests/grid/support/grid_row_view.h"
#include "tests/grid/support/grid_row_world.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/support/golden.h"

namespace grid_test {
namespace {

using grid::TcxInplaceEditAutoHeight;

class MemoRowController : public RowController {
 public:
  using RowController::RowController;
  bool CanUseAutoHeightEditing() override { return true; }
};

// The editor reaches down as far as its text needs, within the view.
class MemoRowTableViewInfo : public RowTableViewInfo {
 public:
  using RowTableViewInfo::RowTableViewInfo;
  ui::TRect GetMultilineEditorBounds(const ui::TRect& ACellEditBounds, int ACalculatedHeight,
                                     TcxInplaceEditAutoHeight) override {
    ui::TRect r = ACellEditBounds;
    r.bottom = std::min(r.top + ACalculatedHeight, ClientBounds().bottom);
    return r;
  }
};

class MemoRowView : public RowView {
  RTL_CLASS(MemoRowView, RowView)

 public:
  using RowView::RowView;

 protected:
  grid::TcxGridControllerClass GetControllerClass() override { return &grid::MakeGridController<MemoRowController>; }
  grid::TcxGridViewInfoClass GetViewInfoClass() override { return &grid::MakeGridViewInfo<MemoRowTableViewInfo>; }
};

constexpr char16_t kLongText[] = u"Fuel oil for the north depot, tank two";

class MultiLineEdit : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, kRowWorldWidth, kRowWorldHeight);
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    view = g->CreateView<MemoRowView>();
    g->Levels()->Add()->SetGridView(view);
    FillRowWorld(view, 1000, 4, 80);
    // The text item edits with a text editor of its own, which can grow.
    view->Items(2)->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    view->OptionsBehavior()->SetEditAutoHeight(TcxInplaceEditAutoHeight::eahEditor);
    g->SetFocus();
    Process();
  }
  grid::TcxGridEditingController* editing() { return view->Controller()->EditingController(); }
  RowRecordViewInfo* row(int AIndex) { return static_cast<RowRecordViewInfo*>(view->Info()->Rows()->Items(AIndex)); }
  ui::TRect cellBounds(int ARow, int AItem) { return row(ARow)->cells[static_cast<size_t>(AItem)]->Bounds; }
  // Types into the text cell of a row, which opens its editor.
  void typeInto(int ARow, const char16_t* AText) {
    view->Controller()->FocusRecord(ARow, true);
    view->Controller()->SetFocusedItemIndex(2);
    Process();
    win::headless::TypeText(AText);
    Process();
  }
  gdi::ImageBGRA shot() {
    g->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(g->Handle());
  }
  grid::TcxGrid* g = nullptr;
  MemoRowView* view = nullptr;
};

// Only an edit the view, the item and the editor all allow gets the memo.
TEST_F(MultiLineEdit, TheMemoStandsInOnlyWhereEverythingAllowsIt) {
  struct Case {
    const char* name;
    TcxInplaceEditAutoHeight viewMode;
    grid::TcxItemInplaceEditAutoHeight itemMode;
    int item;
    bool memo;
  };
  const Case cases[] = {
      {"grows over the cells", TcxInplaceEditAutoHeight::eahEditor, grid::TcxItemInplaceEditAutoHeight::ieahDefault, 2,
       true},
      {"view without auto height", TcxInplaceEditAutoHeight::eahNone, grid::TcxItemInplaceEditAutoHeight::ieahDefault,
       2, false},
      {"item refuses", TcxInplaceEditAutoHeight::eahEditor, grid::TcxItemInplaceEditAutoHeight::ieahNone, 2, false},
      // Rows grow only with cell auto height, which this view has not.
      {"row mode without cell auto height", TcxInplaceEditAutoHeight::eahRow,
       grid::TcxItemInplaceEditAutoHeight::ieahDefault, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->OptionsBehavior()->SetEditAutoHeight(c.viewMode);
    view->Items(c.item)->Options()->SetEditAutoHeight(c.itemMode);
    view->Controller()->FocusRecord(1, true);
    view->Controller()->SetFocusedItemIndex(c.item);
    Process();
    win::headless::TypeText(u"Gas");
    Process();
    ASSERT_TRUE(view->Controller()->IsEditing());
    EXPECT_EQ(editing()->IsEditAutoHeight(), c.memo);
    EXPECT_EQ(editing()->Edit() == editing()->MultiLineEdit(), c.memo);
    auto* text = dynamic_cast<editors::TcxCustomTextEdit*>(editing()->Edit());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), u"Gas");
    editing()->HideEdit(false);
    Process();
    view->Items(c.item)->Options()->SetEditAutoHeight(grid::TcxItemInplaceEditAutoHeight::ieahDefault);
  }
}

TEST_F(MultiLineEdit, GrowsOverTheRowsBelowAsTheTextWrapsAndEnterPostsIt) {
  const ui::TRect cell = cellBounds(3, 2);
  const int rowHeight = cell.bottom - cell.top;
  typeInto(3, u"Fuel");
  editors_ext::TcxAutoHeightInplaceEdit* memo = editing()->MultiLineEdit();
  ASSERT_NE(memo, nullptr);
  ASSERT_EQ(editing()->Edit(), memo);
  // One line: the editor covers its cell and the cell's border, one
  // pixel larger than a plain editor on every side, no lower than the row.
  const ui::TRect oneLine = memo->BoundsRect();
  EXPECT_EQ(oneLine.left, cell.left);
  EXPECT_EQ(oneLine.top, cell.top);
  EXPECT_EQ(oneLine.right, cell.right - 1);
  EXPECT_EQ(editing()->MultiLineEditMinHeight(), row(3)->GetHeight());
  EXPECT_EQ(oneLine.bottom - oneLine.top, std::max(memo->CalculatedHeight(), rowHeight));
  EXPECT_LT(oneLine.bottom - oneLine.top, 2 * rowHeight);
  // The memo took the item's settings, then those it needs to grow.
  EXPECT_FALSE(memo->Properties()->WantReturns());
  EXPECT_TRUE(memo->Properties()->WordWrap());
  EXPECT_EQ(memo->Properties()->ScrollBars(), ui::TScrollStyle::ssNone);
  EXPECT_EQ(memo->BorderColor(), view->OptionsView()->GetGridLineColor());

  win::headless::TypeText(std::u16string(kLongText).substr(4));
  Process();
  EXPECT_EQ(memo->Text(), kLongText);
  const ui::TRect grown = memo->BoundsRect();
  // Same column and top, taller by whole text lines: over the next rows.
  EXPECT_EQ(grown.left, oneLine.left);
  EXPECT_EQ(grown.right, oneLine.right);
  EXPECT_EQ(grown.top, oneLine.top);
  EXPECT_GE(grown.bottom - grown.top, 2 * rowHeight);
  EXPECT_EQ(grown.bottom - grown.top, memo->CalculatedHeight());
  EXPECT_GT(grown.bottom, cellBounds(4, 2).top);
  // The cells under it keep their stored texts.
  EXPECT_EQ(row(4)->cells[2]->Text(), view->GridData()->GetDisplayText(4, 2));

  win::headless::PressKey(win::VK_RETURN);
  Process();
  EXPECT_FALSE(view->Controller()->IsEditing());
  EXPECT_EQ(view->GridData()->GetDisplayText(3, 2), kLongText);
  EXPECT_EQ(row(3)->cells[2]->Text(), kLongText);
}

// Near the bottom the view stops the editor at its own edge.
TEST_F(MultiLineEdit, StopsAtTheBottomOfTheView) {
  const int last = view->Info()->Rows()->Count() - 2;
  typeInto(last, kLongText);
  editors_ext::TcxAutoHeightInplaceEdit* memo = editing()->MultiLineEdit();
  ASSERT_EQ(editing()->Edit(), memo);
  EXPECT_EQ(memo->Text(), kLongText);
  EXPECT_GT(memo->CalculatedHeight(), memo->Height());
  EXPECT_EQ(memo->BoundsRect().bottom, view->Info()->ClientBounds().bottom);
}

// A recalculation places the editor over its cell again; the typed text
// keeps its height, and an editor nobody typed into goes back to its cell.
TEST_F(MultiLineEdit, KeepsItsGrownHeightThroughARecalculation) {
  typeInto(3, kLongText);
  editors_ext::TcxAutoHeightInplaceEdit* memo = editing()->MultiLineEdit();
  ASSERT_EQ(editing()->Edit(), memo);
  const ui::TRect grown = memo->BoundsRect();
  ASSERT_GT(grown.bottom - grown.top, cellBounds(3, 2).bottom - cellBounds(3, 2).top);
  view->SizeChanged();
  Process();
  ASSERT_TRUE(view->Controller()->IsEditing());
  EXPECT_EQ(memo->BoundsRect(), grown);
  EXPECT_EQ(memo->Text(), kLongText);
  // With AlwaysShowEditor the memo still closes on a record change.
  view->OptionsBehavior()->SetAlwaysShowEditor(true);
  EXPECT_TRUE(editing()->GetHideEditOnFocusedRecordChange());
}

TEST_F(MultiLineEdit, GoldenGrownOverItsRow) {
  typeInto(3, kLongText);
  editors_ext::TcxAutoHeightInplaceEdit* memo = editing()->MultiLineEdit();
  ASSERT_EQ(editing()->Edit(), memo);
  EXPECT_EQ(memo->Text(), kLongText);
  EXPECT_GT(memo->BoundsRect().bottom, cellBounds(4, 2).bottom);
  for (int i = 0; i < view->Info()->Rows()->Count(); ++i) {
    const int index = row(i)->GridRecord()->Index();
    for (size_t c = 0; c < row(i)->cells.size(); ++c)
      EXPECT_EQ(row(i)->cells[c]->Text(), view->GridData()->GetDisplayText(index, static_cast<int>(c)));
  }
  testing_support::GoldenOptions o;
  o.channelTolerance = 48;
  o.maxDifferingPixels = 60;
  EXPECT_GOLDEN(shot(), "grid", "editing_multiline_grown", o);
}

}  // namespace
}  // namespace grid_test
