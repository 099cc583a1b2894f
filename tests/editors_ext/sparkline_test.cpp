// The sparkline editor: its edit value as records, the ranges and steps,
// the special point colours, values that are no finite number, a value
// that is no stream, bars, the control, and a picture of each series type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxGraphicsColors.h"
#include "lib/editors_ext/dxSparkline.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/theme/theme.h"
#include "tests/editors/editors_fixture.h"
#include "tests/lookandfeel/control_fixture.h"
#include "platform/win/clipboard.h"
#include "tests/support/golden.h"

namespace editors_ext::testing {
namespace {

using editorstest::EditorsTest;
using editorstest::Paper;

// A properties object with one string category column and some float
// series, and a window-less view over it.
class SparklineCell {
 public:
  // Gives every series the same type. Font, size and background are fixed and the border is off,
  // so text and geometry don't depend on the defaults and the client area differs from the bounds
  // by the padding alone.
  explicit SparklineCell(int ASeries = 1, TdxSparklineSeriesType AType = TdxSparklineSeriesType::stLine) {
    for (int i = 0; i < ASeries; ++i) properties_->Series()->Add()->SetSeriesType(AType);
    style_.GetFont()->SetName(u"DejaVu Sans");
    style_.GetFont()->SetSize(8);
    style_.SetColor(ui::clWindow);
    style_.SetBorderStyle(editors::TcxEditBorderStyle::ebsNone);
  }
  TdxSparklineProperties* Props() { return properties_.get(); }
  TdxSparklineViewInfo* View() { return &viewInfo_; }

  // The edit value of records: per record a category and one value per series.
  Variant Value(const std::vector<Variant>& ACategories, const std::vector<std::vector<Variant>>& ASeriesValues) {
    // Uses the cell's own data controller as a scratch table: fill it, stream it out, empty it
    // again. Each inner vector of ASeriesValues needs at least as many entries as ACategories, and
    // there may be no more of them than series in the properties, as neither is checked.
    TdxSparklineDataController* dc = properties_->DataController();
    // Clears the records first, since AppendRecord would otherwise add to those already there.
    dc->SetRecordCount(0);
    for (size_t r = 0; r < ACategories.size(); ++r) {
      const int record = dc->AppendRecord();
      dc->SetValue(record, properties_->Categories()->DataBinding()->DataIndex(), ACategories[r]);
      for (size_t s = 0; s < ASeriesValues.size(); ++s)
        dc->SetValue(record, properties_->Series()->Items(int(s))->DataBinding()->DataIndex(), ASeriesValues[s][r]);
    }
    rtl::TMemoryStream stream;
    dc->SaveToStream(&stream);
    // The bytes are copied with an explicit length because the stream is binary and may hold zero
    // bytes, at which a plain C string would end.
    std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    // Emptied only after saving. A test that later finds records in the controller therefore knows
    // they came from the edit value and not from this method.
    dc->SetRecordCount(0);
    return Variant::FromAnsiString(bytes);
  }
  // Shorthand for a single series: {3, 1, 4} becomes the records (c0, 3), (c1, 1), (c2, 4).
  Variant Values(const std::vector<double>& AValues) {
    std::vector<Variant> categories, values;
    for (size_t i = 0; i < AValues.size(); ++i) {
      categories.push_back(Variant(rtl::String(u"c") + rtl::IntToStr(int(i))));
      values.push_back(Variant(AValues[i]));
    }
    return Value(categories, {values});
  }
  // Loads the value into viewInfo_ first and then lays it out in R. The view data lives only for
  // this call, while the result stays in viewInfo_ for the tests to read. The mouse point is the
  // invisible one, so no part counts as being under the mouse.
  void Calculate(core::TcxCanvas* ACanvas, const Variant& AValue, const ui::TRect& R) {
    std::unique_ptr<editors::TcxCustomEditViewData> data(properties_->CreateViewData(&style_, true));
    data->EditValueToDrawValue(AValue, &viewInfo_);
    data->Calculate(ACanvas, R, lookandfeel::cxInvisiblePoint, lookandfeel::TcxMouseButton::cxmbNone, {}, &viewInfo_,
                    false);
  }
  void Paint(core::TcxCanvas* ACanvas, const Variant& AValue, const ui::TRect& R) {
    Calculate(ACanvas, AValue, R);
    viewInfo_.Paint(ACanvas);
  }

 private:
  // Declared first and so destroyed last: viewInfo_ and style_ go while the properties they were
  // used with still exist.
  std::unique_ptr<TdxSparklineProperties> properties_{rtl::Create<TdxSparklineProperties>(nullptr)};
  editors::TcxEditStyle style_{nullptr, false};
  TdxSparklineViewInfo viewInfo_;
};

class SparklineTest : public EditorsTest {
 protected:
  Paper paper_{240, 120};
};

// Each case is one series laid out in 200 by 40 pixels. The category range runs over record
// indexes: five values give 0 to 4 with step 1. A single value has no width, so its range becomes
// -1 to 1 with step 2. Equal values have no height and are widened by 1 each way, 7 to 6..8. With
// nothing finite the value range is -1 to 1.
TEST_F(SparklineTest, RangesAndSteps) {
  struct Case {
    const char* name;
    std::vector<double> values;
    TdxSparklineMinMaxRangeType type;
    TdxChartRange value;
    float categoryMin, categoryMax, categoryStep;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"3 1 4 1 5", {3, 1, 4, 1, 5}, TdxSparklineMinMaxRangeType::mmrtAuto, {1, 5}, 0, 4, 1},
      {"all 7 widen", {7, 7, 7}, TdxSparklineMinMaxRangeType::mmrtAuto, {6, 8}, 0, 2, 1},
      {"zero based", {5, 9, 7}, TdxSparklineMinMaxRangeType::mmrtZeroBasedAuto, {0, 9}, 0, 2, 1},
      {"single category", {4}, TdxSparklineMinMaxRangeType::mmrtAuto, {3, 5}, -1, 1, 2},
      // Values that are no finite number stay out of the range: 1e300 is
      // infinite in single precision.
      {"not finite", {2, nan, 8, inf, -inf, 1e300, 4}, TdxSparklineMinMaxRangeType::mmrtAuto, {2, 8}, 0, 6, 1},
      {"only undefined", {nan, nan}, TdxSparklineMinMaxRangeType::mmrtAuto, {-1, 1}, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh cell per case, so no range type or loaded record carries over.
    SparklineCell cell;
    cell.Props()->Series()->SetMinMaxRangeType(c.type);
    cell.Calculate(paper_.c(), cell.Values(c.values), ui::TRect{0, 0, 200, 40});
    const TdxSparklineViewInfo* v = cell.View();
    // Exact comparison is fine here, because the expected bounds are small whole numbers that
    // single precision holds exactly.
    EXPECT_EQ(v->DataRange.Value, c.value);
    EXPECT_EQ(v->DataRange.Min, c.categoryMin);
    EXPECT_EQ(v->DataRange.Max, c.categoryMax);
    EXPECT_EQ(v->Step.Category, c.categoryStep);
  }
  // A custom range is taken as it is; setting a bound makes it custom.
  SparklineCell cell;
  // Only the upper bound is set. The lower one stays 0, so the range is 0 to 20 although the
  // values 3 and 4 would fit a much narrower one, and the value step of 10 halves it.
  cell.Props()->Series()->SetMaxValue(20);
  EXPECT_EQ(cell.Props()->Series()->MinMaxRangeType(), TdxSparklineMinMaxRangeType::mmrtCustom);
  cell.Calculate(paper_.c(), cell.Values({3, 4}), ui::TRect{0, 0, 200, 40});
  EXPECT_EQ(cell.View()->DataRange.Value, (TdxChartRange{0, 20}));
  EXPECT_EQ(cell.View()->Step.Value, 10);
}

TEST_F(SparklineTest, SpecialPointColours) {
  SparklineCell cell(1, TdxSparklineSeriesType::stPoint);
  TdxSparklineSeries* s = cell.Props()->Series()->Items(0);
  // The minimum 1 occurs at indexes 1 and 3, and both points take the colour, not just the first.
  s->SetMinPointColor(ui::clRed);
  cell.Calculate(paper_.c(), cell.Values({3, 1, 4, 1, 5}), ui::TRect{0, 0, 200, 40});
  auto& colours = cell.View()->SeriesViewInfos[0]->PointColors;
  // A point series with default markers draws only the special points.
  EXPECT_EQ(colours, (std::vector<TColor>{ui::clNone, ui::clRed, ui::clNone, ui::clRed, ui::clNone}));
  // In the next values, 1 3 5 1 2, index 0 is both start and minimum, 2 is the maximum, 3 a
  // minimum only and 4 the end. That makes index 0 the one that shows which colour has priority.
  s->SetStartPointColor(ui::clGreen);
  s->SetEndPointColor(ui::clDefault);
  s->SetMaxPointColor(ui::clBlue);
  cell.Calculate(paper_.c(), cell.Values({1, 3, 5, 1, 2}), ui::TRect{0, 0, 200, 40});
  // Fetched anew after the second Calculate instead of reusing the earlier reference, so the test
  // doesn't rely on the view infos surviving a recalculation.
  auto& c2 = cell.View()->SeriesViewInfos[0]->PointColors;
  EXPECT_EQ(c2[0], ui::clGreen);  // the start colour wins over the minimum
  EXPECT_EQ(c2[2], ui::clBlue);
  EXPECT_EQ(c2[3], ui::clRed);
  // A default special colour is the series colour tinted.
  EXPECT_EQ(c2[4], core::dxGetColorTint(dxSparklineDefaultSeriesColor(0), 50));
  // An index far beyond the series used here still yields a definite colour.
  EXPECT_EQ(dxSparklineDefaultSeriesColor(25), TColor(0xB4835C));
}

TEST_F(SparklineTest, PointsOnTheCanvas) {
  // Equal values lie at mid-height of the chart.
  SparklineCell cell;
  // The numbers below follow from this: bounds from 10 to 210, padding of 2 to a client area from
  // 12 to 208, and half a marker more to a chart that starts at 14.
  const ui::TRect R{10, 10, 210, 50};
  cell.Calculate(paper_.c(), cell.Values({7, 7, 7}), R);
  // A line series view is also a point series view, which is where the point arrays are read from.
  auto* line = dynamic_cast<TdxSparklinePointSeriesViewInfo*>(cell.View()->SeriesViewInfos[0].get());
  ASSERT_NE(line, nullptr);
  const ui::TRect chart = line->ChartRect;
  EXPECT_EQ(chart.left, cell.View()->ClientRect.left + 2);  // the marker's half
  ASSERT_EQ(line->PointArray.size(), 3u);
  // The equal values widen the range to 6..8, which puts 7 exactly halfway between top and bottom.
  EXPECT_FLOAT_EQ(line->PointArray[0].Y, (chart.top + chart.bottom) / 2.0f);
  // The first and last categories lie on the chart's edges, with no half-step margin as bars would
  // need.
  EXPECT_FLOAT_EQ(line->PointArray[0].X, static_cast<float>(chart.left));
  EXPECT_FLOAT_EQ(line->PointArray[2].X, static_cast<float>(chart.right));
  // The padding of 2 pixels on each side lies between the bounds and the client area.
  EXPECT_EQ(cell.View()->ClientRect, (ui::TRect{12, 12, 208, 48}));

  // A value that is no finite number is left out of the points and the line.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  cell.Calculate(paper_.c(), cell.Values({1, nan, 3, 1e300}), R);
  line = dynamic_cast<TdxSparklinePointSeriesViewInfo*>(cell.View()->SeriesViewInfos[0].get());
  // One flag per value, so an index still names the same record after a gap. 1e300 is finite as a
  // double but overflows single precision, hence the last false.
  EXPECT_EQ(line->PointValid, (std::vector<bool>{true, false, true, false}));
  for (size_t i = 0; i < line->PointArray.size(); ++i)
    if (line->PointValid[i]) {
      // Coordinates are checked only where the flag is set; those of a skipped value carry no
      // promise.
      EXPECT_TRUE(std::isfinite(line->PointArray[i].X) && std::isfinite(line->PointArray[i].Y));
    }
  cell.View()->Paint(paper_.c());  // draws without undefined pixels
  EXPECT_FALSE(paper_.Ink(R) == ui::TRect{});
}

TEST_F(SparklineTest, BarsAndAreas) {
  SparklineCell cell(2, TdxSparklineSeriesType::stBar);
  // 104 by 44 less the padding of 2 on each side leaves a client area of 100 by 40, the 100 in the
  // bar width formula.
  const ui::TRect R{0, 0, 104, 44};
  cell.Calculate(paper_.c(), cell.Value({Variant(u"a"), Variant(u"b"), Variant(u"c")},
                                       {{Variant(2.0), Variant(-1.0), Variant(3.0)},
                                        {Variant(1.0), Variant(1.0), Variant(1.0)}}),
                 R);
  TdxSparklineViewInfo* v = cell.View();
  // k = 2 intervals, 2 bar series: round(2 * 100 / (2 + 2*2*3)) = 14.
  EXPECT_EQ(v->BarWidth, 14);
  auto* first = dynamic_cast<TdxSparklineBarSeriesViewInfo*>(v->SeriesViewInfos[0].get());
  auto* second = dynamic_cast<TdxSparklineBarSeriesViewInfo*>(v->SeriesViewInfos[1].get());
  ASSERT_TRUE(first && second);
  // The range crosses 0: the bars stand on the 0 line, the negative one hangs from it.
  const ui::TRect& up = first->BarRectArray[0];
  const ui::TRect& down = first->BarRectArray[1];
  // Both rectangles meet at the 0 line: the bar for 2 ends there and the bar for -1 begins there.
  EXPECT_EQ(up.bottom, down.top);
  EXPECT_GT(down.bottom, down.top);
  EXPECT_EQ(up.right - up.left, 14);
  EXPECT_EQ(second->BarRectArray[0].left, up.right);  // the second series beside the first

  SparklineCell area(1, TdxSparklineSeriesType::stArea);
  area.Calculate(paper_.c(), area.Values({1, 2, 3}), R);
  auto* a = dynamic_cast<TdxSparklineAreaSeriesViewInfo*>(area.View()->SeriesViewInfos[0].get());
  ASSERT_NE(a, nullptr);
  // Three values plus two corners that close the shape down to the base line.
  ASSERT_EQ(a->PolygonPoints.size(), 5u);
  EXPECT_FLOAT_EQ(a->PolygonPoints[0].Y, a->PolygonPoints[4].Y);  // closed along the lowest value
}

// Covers text, an empty variant, Null, a number and a string of 15 characters that breaks off
// right after its name. Each must end in the no-data display without an exception.
TEST_F(SparklineTest, AValueThatIsNoStreamShowsNoData) {
  for (const Variant& value : {Variant::FromAnsiString("not a stream"), Variant(), rtl::Null(), Variant(42),
                               Variant::FromAnsiString(std::string("DataController1", 15))}) {
    SparklineCell cell;
    // A new paper per value, so that the ink measured below comes from this value's painting only.
    Paper paper(200, 40);
    EXPECT_NO_THROW(cell.Paint(paper.c(), value, ui::TRect{0, 0, 200, 40}));
    EXPECT_FALSE(cell.View()->HasSeriesData());
    // A load that fails halfway must leave no partial records behind.
    EXPECT_EQ(cell.Props()->DataController()->GetRecordCount(), 0);
    // "<No data>" in the middle.
    const ui::TRect ink = paper.DarkBox(ui::TRect{0, 0, 200, 40});
    EXPECT_GT(ink.right - ink.left, 30);
    // The middle of the ink may be at most 2 pixels from 100, the middle of the 200 pixel cell.
    EXPECT_LT(std::abs((ink.left + ink.right) / 2 - 100), 3);
  }
}

TEST_F(SparklineTest, BindingsFollowTheirItems) {
  SparklineCell cell(2);
  TdxSparklineProperties* p = cell.Props();
  // One binding for the categories and one for each of the two series. The categories take data
  // index 0, the series 1 and 2 in their order.
  EXPECT_EQ(p->DataBindings().size(), 3u);
  EXPECT_EQ(p->Categories()->DataBinding()->DataIndex(), 0);
  EXPECT_EQ(p->Series()->Items(1)->DataBinding()->DataIndex(), 2);
  EXPECT_EQ(p->Series()->Items(0)->DataBinding()->ValueType(), data::TcxFloatValueType::Instance()->Caption());
  // Float is the default value type of a series, so it needs no storing; an explicit type does.
  EXPECT_FALSE(p->Series()->Items(0)->DataBinding()->IsValueTypeStored());
  // The type set on the binding must reach the controller's item at the same data index, which is
  // 1 for the first series.
  p->Series()->Items(0)->DataBinding()->SetValueType(data::TcxIntegerValueType::Instance()->Caption());
  EXPECT_EQ(p->DataController()->GetItemValueTypeClass(1), data::TcxIntegerValueType::Instance());
  EXPECT_TRUE(p->Series()->Items(0)->DataBinding()->IsValueTypeStored());
  // Deleting a series removes its binding too, and the one behind it moves from data index 2 to 1.
  // A data index kept across such a change would point to the wrong column.
  p->Series()->Delete(0);
  EXPECT_EQ(p->DataBindings().size(), 2u);
  EXPECT_EQ(p->Series()->Items(0)->DataBinding()->DataIndex(), 1);
  // A copy brings the series and their settings.
  std::unique_ptr<TdxSparklineProperties> copy(rtl::Create<TdxSparklineProperties>(nullptr));
  p->Series()->Items(0)->SetLineWidth(3);
  p->SetAntialiasing(false);
  copy->Assign(p);
  ASSERT_EQ(copy->Series()->Count(), 1);
  EXPECT_EQ(copy->Series()->Items(0)->LineWidth(), 3);
  EXPECT_FALSE(copy->Antialiasing());
  EXPECT_EQ(copy->DataBindings().size(), 2u);
}

TEST_F(SparklineTest, EachSeriesType) {
  // Painted without themes so the picture is the same everywhere. The checks below are EXPECTs, so
  // the last line still switches themes back on when the picture differs.
  theme::SetThemesEnabled(false);
  // Two columns of 130 with margins of 6 make 278 pixels in width. Three rows start 50 apart at 6,
  // 56 and 106, each 44 high.
  Paper page(2 * 130 + 18, 3 * 50 + 12);
  page.c()->FillRect(ui::TRect{0, 0, page.Width(), page.Height()}, ui::TColor(0x00F0F0F0));
  // -2 is both the minimum and the only negative value, and 6 is the maximum, so all three special
  // colours set below have a candidate.
  const std::vector<double> values = {3, 1, 4, 1, 5, -2, 6, 2};
  const TdxSparklineSeriesType types[] = {TdxSparklineSeriesType::stLine, TdxSparklineSeriesType::stPoint,
                                          TdxSparklineSeriesType::stArea, TdxSparklineSeriesType::stBar};
  for (int i = 0; i < 4; ++i) {
    SparklineCell cell(1, types[i]);
    TdxSparklineSeries* s = cell.Props()->Series()->Items(0);
    s->SetMinPointColor(ui::clRed);
    s->SetMaxPointColor(ui::clGreen);
    s->SetNegativePointColor(ui::clFuchsia);
    // With default markers a point series would show just its special points, so a marker colour
    // is set to bring in the others.
    if (types[i] == TdxSparklineSeriesType::stPoint) s->SetMarkerColor(ui::clDefault);
    // Fills the grid row by row: i = 3 lands at x = 142, y = 56.
    const int x = 6 + (i % 2) * 136, y = 6 + (i / 2) * 50;
    cell.Paint(page.c(), cell.Values(values), ui::TRect{x, y, x + 130, y + 44});
  }
  // Two series over each other, and no data.
  SparklineCell two(2, TdxSparklineSeriesType::stLine);
  two.Props()->Series()->Items(1)->SetSeriesType(TdxSparklineSeriesType::stArea);
  two.Paint(page.c(),
            two.Value({Variant(u"a"), Variant(u"b"), Variant(u"c"), Variant(u"d")},
                      {{Variant(1.0), Variant(4.0), Variant(2.0), Variant(5.0)},
                       {Variant(2.0), Variant(1.0), Variant(3.0), Variant(2.0)}}),
            ui::TRect{6, 106, 136, 150});
  SparklineCell none;
  none.Paint(page.c(), Variant::FromAnsiString("bad"), ui::TRect{142, 106, 272, 150});
  testing_support::GoldenOptions options;
  options.channelTolerance = 8;
  options.maxDifferingPixels = 40;
  EXPECT_GOLDEN(page.Bitmap()->ToImage(), "editors_ext", "sparklines", options);
  theme::SetThemesEnabled(true);
}

class SparklineControlTest : public lookandfeel::testing::ControlTest {
 protected:
  // The units start after the base fixture, the sparkline's last because it builds on the editors'
  // units. TearDown stops them in exactly the reverse order.
  void SetUp() override {
    ControlTest::SetUp();
    editors::cxEditConstsUnitStart();
    editors::cxEditUtilsUnitStart();
    editors::cxEditUnitStart();
    dxSparklineUnitStart();
  }
  void TearDown() override {
    // Pending messages are handled while the units still run, and the base fixture is taken down
    // before the first unit stops.
    Process();
    ControlTest::TearDown();
    dxSparklineUnitStop();
    editors::cxEditUnitStop();
    editors::cxEditUtilsUnitStop();
    editors::cxEditConstsUnitStop();
  }
};

TEST_F(SparklineControlTest, TheControlDrawsItsValueAndCopiesAPicture) {
  EXPECT_EQ(editors::GetEditContainerClass(&TdxSparklineProperties::classInfo()).Info, &TdxSparklineEdit::classInfo());
  TdxSparklineEdit* edit = Place<TdxSparklineEdit>(10, 10, 121, 42);
  EXPECT_FALSE(edit->CanFocus());  // focusable only in a grid cell
  // The edit needs one series to match the value streamed below, which comes from a cell with one
  // category column and one series.
  edit->Properties()->Series()->Add();
  SparklineCell values;
  edit->SetEditValue(values.Values({1, 5, 2, 8}));
  // Lets the control paint before the screenshot is taken.
  Process();
  EXPECT_TRUE(edit->ViewInfo()->HasSeriesData());
  gdi::ImageBGRA shot = win::headless::Screenshot(edit->Handle());
  int coloured = 0;  // the first default colour, 0x0204FF as 0x00BBGGRR: orange-red
  // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, the reverse of a
  // TColor. The limits are loose so that edge pixels blended with the background count as well.
  for (std::uint32_t px : shot.pixels)
    if (((px >> 16) & 0xFF) > 200 && ((px >> 8) & 0xFF) < 120 && (px & 0xFF) < 60) ++coloured;
  EXPECT_GT(coloured, 20);

  edit->CopyToClipboard();
  ASSERT_TRUE(win::OpenClipboard(nullptr));
  // The bitmap handle belongs to the clipboard, so it is only looked at and not released.
  EXPECT_NE(win::GetClipboardData(win::CF_BITMAP), nullptr);
  win::CloseClipboard();

  // Set after a good value, to show that a bad one also drops the series data loaded before.
  edit->SetEditValue(Variant::FromAnsiString("garbage"));
  Process();
  EXPECT_FALSE(edit->ViewInfo()->HasSeriesData());
}

}  // namespace
}  // namespace editors_ext::testing
