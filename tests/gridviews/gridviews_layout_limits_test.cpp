// Sizes from code or a stored layout stay within the layout's ceilings, so
// no sum of them overflows; and a stored layout that cannot be read to its
// end changes nothing of the view.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/core/cxStorage.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/rtl/streams.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {
namespace {

using gridviews::TcxGridBand;
using gridviews::TcxGridBandedColumn;
using gridviews::TcxGridBandedTableView;

// Returns the layout as raw bytes. The string is built from pointer and size, so zero bytes inside
// the stream do not end it early. The cut test uses such strings twice: as the text to cut and as
// a picture of the view's state to compare against.
std::string layoutLimitsStore(grid::TcxCustomGridView* AView) {
  rtl::TMemoryStream stream;
  AView->StoreTo(u"", &stream, core::TcxStorageType::stStream, {}, AView->Name(), u"");
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// Feeds the bytes back through a stream of their own. An exception from RestoreFrom is not caught
// here, so callers can tell a refused layout from an accepted one.
void layoutLimitsRestore(grid::TcxCustomGridView* AView, const std::string& ABytes) {
  rtl::TBytesStream in(rtl::TBytes(ABytes.begin(), ABytes.end()));
  AView->RestoreFrom(u"", &in, core::TcxStorageType::stStream, false, false, {}, AView->Name(), u"");
}

class LayoutLimits : public GridViewsTest {
 protected:
  // The base fixture comes first, so the grid is there before the banded unit starts. TearDown
  // keeps the unit started until the base fixture has finished.
  void SetUp() override {
    GridViewsTest::SetUp();
    gridviews::cxGridBandedTableViewUnitStart();
  }
  void TearDown() override {
    GridViewsTest::TearDown();
    gridviews::cxGridBandedTableViewUnitStop();
  }
};

TEST_F(LayoutLimits, HugeSizesAreClampedAndTheLayoutStaysInRange) {
  auto* banded = grid->CreateView<TcxGridBandedTableView>();
  banded->SetName(u"Banded");
  level->SetGridView(banded);
  TcxGridBand* band = banded->Bands()->Add();
  TcxGridBand* child = banded->Bands()->Add();
  // Nesting one band in the other puts two band rows above the columns, so the clamped band
  // heights are added up as well.
  child->Position()->SetBandIndex(band->Index());
  std::vector<TcxGridBandedColumn*> columns;
  for (int i = 0; i < 3; ++i) {
    TcxGridBandedColumn* column = banded->CreateColumn();
    column->SetName(rtl::S("c" + std::to_string(i)));
    column->Position()->SetBandIndex(child->Index());
    // The three columns sit on rows 0, 1 and 2 of the same band. Their line counts therefore add
    // up in the header height, which is the kind of sum that would overflow with INT_MAX in it.
    column->Position()->SetRowIndex(i);
    columns.push_back(column);
  }
  banded->DataController()->SetRecordCount(3);
  // From code.
  for (TcxGridBandedColumn* column : columns) {
    column->SetMinWidth(INT_MAX);
    column->SetWidth(INT_MAX);
    column->Position()->SetLineCount(INT_MAX);
  }
  band->SetWidth(INT_MAX);
  child->SetWidth(INT_MAX);
  banded->OptionsView()->SetBandHeaderLineCount(INT_MAX);
  banded->OptionsView()->SetBandHeaderHeight(INT_MAX);
  banded->OptionsView()->SetDataRowHeight(INT_MAX);
  banded->OptionsView()->SetGroupRowHeight(INT_MAX);
  banded->OptionsView()->SetHeaderHeight(INT_MAX);
  banded->OptionsView()->SetIndicatorWidth(INT_MAX);
  banded->OptionsView()->SetRowSeparatorWidth(INT_MAX);
  banded->Preview()->SetMaxLineCount(INT_MAX);
  // The largest int is accepted without an error and the stored value becomes the ceiling: 32000
  // for sizes, cxGridMaxLineCount for line counts.
  EXPECT_EQ(columns[0]->Width(), 32000);
  EXPECT_EQ(columns[0]->MinWidth(), 32000);
  EXPECT_EQ(columns[0]->Position()->LineCount(), gridviews::cxGridMaxLineCount);
  EXPECT_EQ(band->Width(), 32000);
  EXPECT_EQ(banded->OptionsView()->BandHeaderLineCount(), gridviews::cxGridMaxLineCount);
  EXPECT_EQ(banded->OptionsView()->DataRowHeight(), 32000);
  EXPECT_EQ(banded->OptionsView()->IndicatorWidth(), 32000);
  Process();
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(banded->ViewInfo());
  info->Recalculate();
  EXPECT_GT(info->DataWidth(), 0);
  // A loose bound of 128000. An overflowed sum would fall below zero and miss the check above, or
  // land far beyond this one.
  EXPECT_LE(info->DataWidth(), 4 * 32000);
  EXPECT_GT(info->HeaderViewInfo()->Height(), 0);
  EXPECT_LE(info->HeaderViewInfo()->Height(), 32000 * gridviews::cxGridMaxLineCount);
  // A right edge that wrapped around would lie left of its left edge and give a negative width.
  for (int i = 0; i < info->HeaderViewInfo()->Count(); ++i) EXPECT_GE(info->HeaderViewInfo()->Items(i)->Bounds.right -
                                                                          info->HeaderViewInfo()->Items(i)->Bounds.left, 0);

  // From a stored layout: the widths written as INT_MAX are read back clamped.
  TcxGridTableView* table = view;
  TcxGridColumn* a = addColumn("a");
  a->SetWidth(120);
  table->SetName(u"Table");
  // The process id in the name keeps test processes that run at the same time from writing to one
  // file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("gridviews_layout_limits_" + std::to_string(getpid()) + ".ini")).string();
  table->StoreTo(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, {}, u"Table", u"");
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t at = text.find("Width=120");
  // Guards the edit below: if the stored text did not hold the width in this form, replace would
  // be given npos.
  ASSERT_NE(at, std::string::npos) << text;
  // The 9 is the length of "Width=120". The new number is the largest 32-bit int, so it can still
  // be read as a number and meets the clamp.
  text.replace(at, 9, "Width=2147483647");
  {
    // The stream lives in its own block, so it is flushed and closed before RestoreFrom opens the
    // file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // 80 is neither the stored 120 nor the ceiling, so a final width of 32000 can come only from the
  // restore.
  a->SetWidth(80);
  table->RestoreFrom(rtl::S(path), nullptr, core::TcxStorageType::stIniFile, false, false, {}, u"Table", u"");
  std::remove(path.c_str());
  EXPECT_EQ(a->Width(), 32000);
}

// A stored layout cut anywhere fails whole: the view keeps what it had,
// its widths, hidden columns and filter.
TEST_F(LayoutLimits, ALayoutCutShortChangesNothing) {
  view->SetName(u"Table");
  TcxGridColumn* a = addColumn("a");
  TcxGridColumn* b = addColumn("b");
  TcxGridColumn* c = addColumn("c");
  fill({{"1", "x", "p"}, {"2", "y", "q"}, {"3", "x", "r"}});
  a->SetWidth(150);
  c->SetVisible(false);
  b->SetSortOrder(data::soDescending);
  const std::string stored = layoutLimitsStore(view);
  // Another state, then a cut copy of the first.
  a->SetWidth(70);
  c->SetVisible(true);
  b->SetSortOrder(data::soNone);
  // Column b holds x, y, x, so the filter leaves two of the three rows. That count later shows
  // whether the filter outlived a failed restore.
  b->DataBinding()->AddToFilter(nullptr, data::TcxFilterOperatorKind::foEqual, rtl::Variant(u"x"));
  view->DataController()->Filter()->SetActive(true);
  Process();
  const std::string before = layoutLimitsStore(view);
  ASSERT_EQ(view->DataController()->GetRowCount(), 2);
  int failed = 0;
  // The cuts run from one missing byte down to a mere 20 bytes, so reading breaks off both near
  // the end and near the start.
  for (size_t cut : {stored.size() - 1, stored.size() * 3 / 4, stored.size() / 2, size_t{20}}) {
    SCOPED_TRACE("cut to " + std::to_string(cut) + " of " + std::to_string(stored.size()));
    try {
      layoutLimitsRestore(view, stored.substr(0, cut));
    } catch (const rtl::Exception&) {
      ++failed;
    }
    // Comparing the stored bytes covers whatever StoreTo writes. The checks after it name the
    // parts that matter most when one fails.
    EXPECT_EQ(layoutLimitsStore(view), before);
    EXPECT_EQ(a->Width(), 70);
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(view->DataController()->GetRowCount(), 2);
    // The restoring state has to be left on the exception path too.
    EXPECT_FALSE(view->IsRestoring());
  }
  EXPECT_EQ(failed, 4) << "a cut layout is reported";
  // The whole layout still restores.
  layoutLimitsRestore(view, stored);
  // The uncut bytes succeed on the same view, so the four failures came from the cuts and left the
  // view able to restore.
  EXPECT_EQ(a->Width(), 150);
  EXPECT_FALSE(c->Visible());
  EXPECT_EQ(b->SortOrder(), data::soDescending);
}

}  // namespace
}  // namespace gridviews_test
