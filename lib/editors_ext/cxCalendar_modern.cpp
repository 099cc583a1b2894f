// The calendar's modern view: four drill-down levels, the today header and
// the 255-step page and level animations.
#include <algorithm>
#include <cmath>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxDateTexts.h"
#include "lib/core/cxGraphics.h"
#include "lib/editors_ext/cxCalendar.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/win/constants.h"

namespace editors_ext {

namespace {

using Level = TcxCalendarModernDateViewStyle;
using CES = TcxCalendarElementState;

core::TcxCanvas* ModernMeasureCanvas(ui::TFont* AFont) { return cxCalendarMeasureCanvas(AFont); }

TDateTime ModernToday() { return rtl::Date(); }

int ModernYearOf(TDateTime D) { return core::cxGetLocalCalendar()->FromDateTime(D).Year; }
int ModernMonthOf(TDateTime D) { return core::cxGetLocalCalendar()->FromDateTime(D).Month; }

TRect ModernRect(int L, int T, int W, int H) { return TRect{L, T, L + W, T + H}; }

ui::TPoint ModernCenter(const TRect& R) { return {(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

}  // namespace

// ---- modern day cells and month table ----------------------------------------------------------
ui::TSize TcxCalendarModernDayCellViewInfo::GetMinSize() {
  ui::TSize s = ModernMeasureCanvas(Font())->TextExtent(u"Wed");
  s.cx += 4;
  s.cy += 2;
  lookandfeel::dxAdjustToTouchableSize(s);
  return s;
}
void TcxCalendarModernDayCellViewInfo::Initialize() {
  TcxCalendarDayCellViewInfo::Initialize();
  FHorzAlignment = ui::taCenter;
}
// Uses the width of two digits for every day, so one-digit and two-digit numbers are centred in
// the same box.
void TcxCalendarModernDayCellViewInfo::CalculateTextRect() {
  const ui::TSize s = ModernMeasureCanvas(Font())->TextExtent(u"00");
  FTextRect.left = FBounds.left + (core::cxRectWidth(FBounds) - s.cx) / 2;
  FTextRect.top = FBounds.top + (core::cxRectHeight(FBounds) - s.cy) / 2;
  FTextRect.right = FTextRect.left + s.cx;
  FTextRect.bottom = FTextRect.top + s.cy;
}

TcxCalendarDateCellViewInfo* TcxCalendarModernMonthTableViewInfo::CreateDateCell(int AIndex, int AColumn, int ARow) {
  return new TcxCalendarModernDayCellViewInfo(FCalendar, this, AIndex, AColumn, ARow);
}
// Draws thin grey lines (245 in each colour channel) under the day captions and, if week numbers
// are on, beside them. The vertical line starts at the first date cell, so it does not cut through
// the captions.
void TcxCalendarModernMonthTableViewInfo::DrawDelimeters(core::TcxCanvas* ACanvas) {
  const TColor c = ui::TColor(245 | (245 << 8) | (245 << 16));
  // Matches the caption height used in DrawWeekDays, FDaysOfWeekHeight - 2; the line lies directly
  // below the captions.
  const int y = FBounds.top + FDaysOfWeekHeight - 2;
  ACanvas->FillRect(TRect{FBounds.left, y, FBounds.right, y + 1}, c);
  if (FCalendar->WeekNumbers()) {
    const int x = FBounds.left + FWeekNumberWidth + 3;
    const int top = FDateCells.empty() ? FBounds.top : FDateCells[0]->Bounds().top;
    ACanvas->FillRect(TRect{x, top, x + 1, FBounds.bottom}, c);
  }
}
void TcxCalendarModernMonthTableViewInfo::DrawWeekDays(core::TcxCanvas* ACanvas) {
  const TDay start = core::dxGetStartOfWeek();
  // Takes the left edge from the first date cell, which keeps the captions over their columns when
  // week numbers push the grid to the right.
  const int left = FDateCells.empty() ? FBounds.left : FDateCells[0]->Bounds().left;
  ACanvas->SaveState();
  for (int i = 0; i < 7; ++i) {
    const TDay day = core::dxGetDayOfWeek(start, i);
    // The handler may alter the canvas font, so each day starts from the table's font and one
    // day's change does not leak into the next.
    ACanvas->Font()->Assign(Font());
    TColor bg = FCalendar->BackgroundColor();
    if (FCalendar->OnGetDayOfWeekState)
      FCalendar->OnGetDayOfWeekState(FCalendar, day, ui::TCustomDrawState{ui::TCustomDrawStateItem::cdsDefault},
                                     ACanvas->Font(), bg);
    ACanvas->Font()->SetColor(LookAndFeelPainter()->DefaultDateNavigatorTextColor());
    ACanvas->Brush()->SetStyle(ui::bsClear);
    const TRect r = ModernRect(left + i * FCellSize.cx, FBounds.top, FCellSize.cx, FDaysOfWeekHeight - 2);
    ACanvas->DrawText(rtl::FormatSettings().ShortDayNames[static_cast<int>(day)], r,
                      core::cxAlignHCenter | core::cxAlignVCenter | core::cxSingleLine);
  }
  ACanvas->RestoreState();
}

// ---- large cells -----------------------------------------------------------------------------
TcxCalendarModernDateViewStyle TcxCalendarModernLargeCellViewInfo::Level() const {
  return static_cast<TcxCalendarModernLargeCellTableViewInfo*>(FTable)->Level();
}
// Derives the cell's date from the selected date, or from today if nothing is selected, by
// replacing the unit the level shows. A year the calendar table does not know yields
// cxCalendarInvalidDate, which IsSelected tests for.
TDateTime TcxCalendarModernLargeCellViewInfo::DoCalculateValue() {
  TDateTime base = FCalendar->SelectDate();
  if (base == core::NullDate) base = ModernToday();
  core::TcxCustomCalendarTable* t = FCalendar->GetCalendarTable();
  const int S = static_cast<TcxCalendarModernLargeCellTableViewInfo*>(FTable)->StartYear();
  switch (Level()) {
    // Index 0 is January and index 11 is December.
    case Level::cvdsYear: return dxChangeMonth(FIndex + 1, base);
    case Level::cvdsDecade: {
      // The first cell is the year before the decade: for a start of 2020, index 0 is 2019, 1 to
      // 10 are 2020 to 2029, and 11 is 2030.
      const int y = S - 1 + FIndex;
      return t->IsValidYear(y) ? dxChangeYear(y, base) : cxCalendarInvalidDate;
    }
    default: {
      // Same layout in steps of ten: for a start of 2000, index 0 is 1990, 1 is 2000, 10 is 2090
      // and 11 is 2100.
      const int y = S - 10 + 10 * FIndex;
      return t->IsValidYear(y) ? dxChangeDecade(y, base) : cxCalendarInvalidDate;
    }
  }
}
ui::TSize TcxCalendarModernLargeCellViewInfo::GetMinSize() {
  core::TcxCanvas* c = ModernMeasureCanvas(Font());
  ui::TSize s;
  switch (Level()) {
    case Level::cvdsYear: s = c->TextExtent(u"Feb"); break;
    case Level::cvdsDecade: s = c->TextExtent(u"9999"); break;
    default:
      s = c->TextExtent(u"9999-");
      // Room for the two lines that GetText produces at this level.
      s.cy *= 2;
  }
  s.cx += 8;
  s.cy += 8;
  lookandfeel::dxAdjustToTouchableSize(s);
  return s;
}
String TcxCalendarModernLargeCellViewInfo::GetText() {
  core::TcxCustomCalendarTable* t = FCalendar->GetCalendarTable();
  switch (Level()) {
    // The clamp keeps the array index within 0 to 11.
    case Level::cvdsYear: return rtl::FormatSettings().ShortMonthNames[std::clamp(ModernMonthOf(FValue), 1, 12) - 1];
    case Level::cvdsDecade: return core::cxGetLocalYear(FValue, t);
    default: {
      const TDateTime last = t->IsValidYear(ModernYearOf(FValue) + 9) ? dxChangeYear(ModernYearOf(FValue) / 10 * 10 + 9, FValue)
                                                                      : FValue;
      const TDateTime first = dxChangeYear(ModernYearOf(FValue) / 10 * 10, FValue);
      // A value in 2024 reads "2020-" above "2029". CalculateTextRect splits at this CR LF pair,
      // so the separator must stay the same in both places.
      return core::cxGetLocalYear(first, t) + u"-\r\n" + core::cxGetLocalYear(last, t);
    }
  }
}
// On the decade and century levels, cells 0 and 11 belong to the neighbouring pages, so they are
// not enabled. The twelve months of the year level are.
bool TcxCalendarModernLargeCellViewInfo::IsEnabled() {
  return Level() == Level::cvdsYear || (FIndex >= 1 && FIndex <= 10);
}
// Falls back to today just as DoCalculateValue does, so a cell is marked even without a selection.
// The year level compares months alone, because its cells are derived from one base date and share
// its year.
bool TcxCalendarModernLargeCellViewInfo::IsSelected() {
  TDateTime s = FCalendar->SelectDate();
  if (s == core::NullDate) s = ModernToday();
  if (FValue == cxCalendarInvalidDate) return false;
  switch (Level()) {
    case Level::cvdsYear: return ModernMonthOf(FValue) == ModernMonthOf(s);
    case Level::cvdsDecade: return ModernYearOf(FValue) == ModernYearOf(s);
    default: return ModernYearOf(FValue) / 10 == ModernYearOf(s) / 10;
  }
}
void TcxCalendarModernLargeCellViewInfo::Initialize() {
  TcxCalendarDateCellViewInfo::Initialize();
  FHorzAlignment = ui::taCenter;
}
void TcxCalendarModernLargeCellViewInfo::CalculateTextRect() {
  // A decade cell has two lines: "first-" and the last year.
  core::TcxCanvas* c = ModernMeasureCanvas(Font());
  const String text = GetText();
  const size_t br = text.find(u'\r');
  const bool twoLines = br != String::npos;
  // The + 2 skips the CR and LF; the wider of the two lines sets the width of the box.
  const int w = twoLines ? std::max(c->TextWidth(text.substr(0, br)), c->TextWidth(text.substr(br + 2)))
                         : c->TextWidth(text);
  const int h = c->TextHeight(u"0") * (twoLines ? 2 : 1);
  FTextRect.left = FBounds.left + (core::cxRectWidth(FBounds) - w) / 2;
  FTextRect.top = FBounds.top + (core::cxRectHeight(FBounds) - h) / 2;
  FTextRect.right = FTextRect.left + w;
  FTextRect.bottom = FTextRect.top + h;
}
// Releasing the button on a cell drills down one level: century to decade, decade to year, year to
// the month table.
void TcxCalendarModernLargeCellViewInfo::MouseUp(ui::TMouseButton, ui::TShiftState, int, int) {
  static_cast<TcxCalendarModernViewInfo*>(ViewInfo())->ModernDateView()->PreviousViewStyle();
}

TcxCalendarModernLargeCellTableViewInfo::TcxCalendarModernLargeCellTableViewInfo(
    TcxCustomCalendar* ACalendar, TcxCalendarModernDateViewStyle ALevel, TcxCalendarModernDateViewInfo* ADateView)
    : TcxCalendarDateTableViewInfo(ACalendar), FLevel(ALevel), FDateView(ADateView) {
  // Called here and not left to the base constructor, from which a virtual call would not reach
  // this class's CreateDateCell.
  CreateCells();
}
TcxCalendarDateCellViewInfo* TcxCalendarModernLargeCellTableViewInfo::CreateDateCell(int AIndex, int AColumn,
                                                                                    int ARow) {
  return new TcxCalendarModernLargeCellViewInfo(FCalendar, this, AIndex, AColumn, ARow);
}
// First year of the page that holds the selection: 2024 gives 2020 on the decade level and 2000 on
// the century level. The cells count from this value.
int TcxCalendarModernLargeCellTableViewInfo::StartYear() {
  TDateTime s = FCalendar->SelectDate();
  if (s == core::NullDate) s = ModernToday();
  const int y = ModernYearOf(s);
  return FLevel == Level::cvdsCentury ? y / 100 * 100 : y / 10 * 10;
}
// True when the date is on the same page as FirstDate. The date view uses the answer to choose
// between a plain update and a page slide: on the decade level 2029 and 2020 share a page, 2030
// does not.
bool TcxCalendarModernLargeCellTableViewInfo::IsDateEnabled(TDateTime ADate) {
  const int y = ModernYearOf(ADate), f = ModernYearOf(FCalendar->FirstDate());
  switch (FLevel) {
    case Level::cvdsYear: return y == f;
    case Level::cvdsDecade: return y / 10 == f / 10;
    default: return y / 100 == f / 100;
  }
}
// Moves by ACount cells, where a cell is a month, a year or ten years depending on the level.
TDateTime TcxCalendarModernLargeCellTableViewInfo::Shift(TDateTime D, int ACount) {
  core::TcxCustomCalendarTable* t = FCalendar->GetCalendarTable();
  const core::TcxDateTime d = t->FromDateTime(D);
  switch (FLevel) {
    case Level::cvdsYear: return t->AddMonths(d, ACount);
    case Level::cvdsDecade: return t->AddYears(d, ACount);
    default: return t->AddYears(d, 10 * ACount);
  }
}
// A page is 12 months or 10 cells of the other levels, so a century page moves 10 * 10 = 100
// years. The two edge cells that repeat neighbouring pages are not counted.
TDateTime TcxCalendarModernLargeCellTableViewInfo::GetNextPageDate(TDateTime D) {
  return Shift(D, FLevel == Level::cvdsYear ? 12 : 10);
}
TDateTime TcxCalendarModernLargeCellTableViewInfo::GetPreviousPageDate(TDateTime D) {
  return Shift(D, FLevel == Level::cvdsYear ? -12 : -10);
}
TDateTime TcxCalendarModernLargeCellTableViewInfo::GetFirstDate(TDateTime D) {
  const int y = ModernYearOf(D);
  switch (FLevel) {
    case Level::cvdsYear: return dxChangeMonth(1, D);
    case Level::cvdsDecade: return dxChangeYear(y / 10 * 10, D);
    // Keeps the last digit of the year, so moving among decades does not lose it: 2024 becomes
    // 2004 here and 2094 in GetLastDate.
    default: return dxChangeYear(y / 100 * 100 + y % 10, D);
  }
}
TDateTime TcxCalendarModernLargeCellTableViewInfo::GetLastDate(TDateTime D) {
  const int y = ModernYearOf(D);
  switch (FLevel) {
    case Level::cvdsYear: return dxChangeMonth(12, D);
    case Level::cvdsDecade: return dxChangeYear(y / 10 * 10 + 9, D);
    default: return dxChangeYear(y / 100 * 100 + 90 + y % 10, D);
  }
}
// Finds the first cell of the row holding D in a grid four cells wide. The decade and century
// levels add 1 to the position because their cell 0 belongs to the previous page.
TDateTime TcxCalendarModernLargeCellTableViewInfo::GetFirstDateInRow(TDateTime D) {
  const int y = ModernYearOf(D);
  switch (FLevel) {
    // July: (7 - 1) / 4 * 4 + 1 = 5, so its row starts with May.
    case Level::cvdsYear: return dxChangeMonth((ModernMonthOf(D) - 1) / 4 * 4 + 1, D);
    // 2024 sits at index 5; 5 / 4 * 4 = 4, and 2020 + 4 - 1 = 2023 opens the row.
    case Level::cvdsDecade: return dxChangeYear(y / 10 * 10 + (y % 10 + 1) / 4 * 4 - 1, D);
    // 2057 lies in decade 5, index 6, so in the second row: 2000 - 10 + 1 * 40 + 7 = 2037, a year
    // of the cell that starts at 2030.
    default: return dxChangeYear(y / 100 * 100 - 10 + ((y / 10 % 10 + 1) / 4) * 40 + y % 10, D);
  }
}
TDateTime TcxCalendarModernLargeCellTableViewInfo::GetLastDateInRow(TDateTime D) {
  return Shift(GetFirstDateInRow(D), 3);
}
// Measures cell 0 for the whole table, so the cells must exist; the constructor makes them.
ui::TSize TcxCalendarModernLargeCellTableViewInfo::MinCellSize() { return FDateCells[0]->GetMinSize(); }
ui::TSize TcxCalendarModernLargeCellTableViewInfo::GetMinSize() {
  const ui::TSize c = MinCellSize();
  return {4 * c.cx, 3 * c.cy};
}
// Spreads the space left by the largest level over 4 columns and 3 rows. MaxTableSize must be up
// to date, which the date view ensures by measuring the tables before its children are sized.
void TcxCalendarModernLargeCellTableViewInfo::CalculateChildSizes() {
  const ui::TSize min = MinCellSize();
  const ui::TSize tmin = GetMinSize();
  const ui::TSize max = FDateView->MaxTableSize();
  FCellSize = min;
  if (tmin.cx < max.cx) FCellSize.cx += (max.cx - tmin.cx) / 4;
  if (tmin.cy < max.cy) FCellSize.cy += (max.cy - tmin.cy) / 3;
  // Cells never get taller than wide. A 40 by 30 minimum in a 200 by 180 area grows to 50 by 60
  // and is then cut to 50 by 50.
  FCellSize.cy = std::min(FCellSize.cy, FCellSize.cx);
  TcxCalendarDateTableViewInfo::CalculateChildSizes();
}
ui::TSize TcxCalendarModernLargeCellTableViewInfo::DoCalculateSize() { return {4 * FCellSize.cx, 3 * FCellSize.cy}; }

// ---- modern headers --------------------------------------------------------------------------
bool TcxCalendarModernDateHeaderCellViewInfo::IsEnabled() {
  return static_cast<TcxCalendarModernViewInfo*>(ViewInfo())->ModernDateView()->ViewStyle() != Level::cvdsCentury;
}
// A click on the caption goes one level up, the reverse of releasing the mouse on a large cell.
void TcxCalendarModernDateHeaderCellViewInfo::Click() {
  TcxCalendarMonthDateHeaderCellViewInfo::Click();
  if (IsEnabled()) static_cast<TcxCalendarModernViewInfo*>(ViewInfo())->ModernDateView()->NextViewStyle();
}
// Draws the fading background first and the text over it; DrawFadeImage supplies just the
// background.
void TcxCalendarModernDateHeaderCellViewInfo::Paint(core::TcxCanvas* ACanvas) {
  DrawFadePart(ACanvas);
  Painter()->DrawDateHeaderCellText(ACanvas, this);
}
bool TcxCalendarModernDateHeaderCellViewInfo::CanFade() { return ViewInfo()->CanFade(); }
void TcxCalendarModernDateHeaderCellViewInfo::DrawFadeImage(core::TcxCanvas* ACanvas) {
  Painter()->DrawDateHeaderCell(ACanvas, this);
}

namespace {
// Month header whose text cell is swapped for the modern one, so that a click on the caption
// changes the level. The base constructor runs first, and the cell stored here replaces what it
// left in FTextCell.
class TcxCalendarModernMonthDateHeaderViewInfo : public TcxCalendarDateHeaderViewInfo {
 public:
  explicit TcxCalendarModernMonthDateHeaderViewInfo(TcxCustomCalendar* ACalendar)
      : TcxCalendarDateHeaderViewInfo(ACalendar, false) {
    FTextCell = std::make_unique<TcxCalendarModernDateHeaderCellViewInfo>(ACalendar);
  }
};
}  // namespace

TcxCalendarModernDateHeadersViewInfo::TcxCalendarModernDateHeadersViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarElementViewInfo(ACalendar),
      FMonthHeader(std::make_unique<TcxCalendarModernMonthDateHeaderViewInfo>(ACalendar)) {}
void TcxCalendarModernDateHeadersViewInfo::AddVisibleElements() { Add(FMonthHeader.get()); }
void TcxCalendarModernDateHeadersViewInfo::Initialize() {
  // The arrows step by the unit of the level.
  static constexpr TcxCalendarArrow kPrev[4] = {TcxCalendarArrow::caPrevMonth, TcxCalendarArrow::caPrevYear,
                                                TcxCalendarArrow::caPrevDecade, TcxCalendarArrow::caPrevCentury};
  // Serves as an index into kPrev, so the order of the level enumeration and of that table must
  // agree.
  const int level = static_cast<int>(static_cast<TcxCalendarModernViewInfo*>(ViewInfo())->ModernDateView()->ViewStyle());
  FMonthHeader->LeftArrow()->SetAction(kPrev[level]);
  // Relies on each caNext value directly following its caPrev value in TcxCalendarArrow.
  FMonthHeader->RightArrow()->SetAction(static_cast<TcxCalendarArrow>(static_cast<int>(kPrev[level]) + 1));
  TcxCalendarElementViewInfo::Initialize();
}
// Width 0 is enough, because the date view takes just the height from here and derives its width
// from the tables.
ui::TSize TcxCalendarModernDateHeadersViewInfo::DoCalculateSize() { return {0, ViewInfo()->HeaderHeight()}; }
void TcxCalendarModernDateHeadersViewInfo::CalculateBounds() {
  const TRect o = FCalendar->GetHeaderOffset();
  FMonthHeader->SetBounds(TRect{FBounds.left + o.left, FBounds.top, FBounds.right - o.right, FBounds.bottom});
  TcxCalendarElementViewInfo::CalculateBounds();
}

// ---- animation -------------------------------------------------------------------------------
TcxCalendarAnimatedImageInfo::TcxCalendarAnimatedImageInfo(ui::TBitmap* AImage, const TRect& ADest,
                                                           const TRect& ASource, const TRect& AClip,
                                                           const TcxCalendarAnimatedImageState& AStart,
                                                           const TcxCalendarAnimatedImageState& AEnd)
    : FImage(AImage), FStartState(AStart), FEndState(AEnd), FDestBounds(ADest), FSourceBounds(ASource),
      FClipRect(AClip) {}

// Splits the way from start to end state into equal steps: alpha from 0 to 255 in 255 steps rises
// by 1 per step. A count below 1 is raised to 1 to avoid dividing by zero. Calculate(0) leaves a
// valid state for a paint that comes before the first frame.
void TcxCalendarAnimatedImageInfo::Initialize(int AStepCount) {
  const float n = static_cast<float>(std::max(1, AStepCount));
  FScaleKoefX = (FEndState.ScaleX - FStartState.ScaleX) / n;
  FScaleKoefY = (FEndState.ScaleY - FStartState.ScaleY) / n;
  FOffsetKoefX = (FEndState.OffsetX - FStartState.OffsetX) / n;
  FOffsetKoefY = (FEndState.OffsetY - FStartState.OffsetY) / n;
  FAlphaKoef = (static_cast<float>(FEndState.Alpha) - static_cast<float>(FStartState.Alpha)) / n;
  Calculate(0);
}

// Derives rectangle and opacity for one step from the start state, not from the previous step, so
// rounding errors do not add up and skipped steps do no harm.
void TcxCalendarAnimatedImageInfo::Calculate(int APosition) {
  const float sx = FStartState.ScaleX + APosition * FScaleKoefX;
  const float sy = FStartState.ScaleY + APosition * FScaleKoefY;
  const int w = static_cast<int>(std::lround(core::cxRectWidth(FDestBounds) * sx));
  const int h = static_cast<int>(std::lround(core::cxRectHeight(FDestBounds) * sy));
  const int ox = static_cast<int>(std::lround(FStartState.OffsetX + APosition * FOffsetKoefX));
  const int oy = static_cast<int>(std::lround(FStartState.OffsetY + APosition * FOffsetKoefY));
  const TRect moved{FDestBounds.left + ox, FDestBounds.top + oy, FDestBounds.right + ox, FDestBounds.bottom + oy};
  // Scaling is about the centre of the moved rectangle. A 100-pixel width at 0 with offset 20 and
  // scale 0.5 moves to 20..120 and then shrinks to 45..95.
  FCurrentDestBounds.left = moved.left + (core::cxRectWidth(moved) - w) / 2;
  FCurrentDestBounds.top = moved.top + (core::cxRectHeight(moved) - h) / 2;
  FCurrentDestBounds.right = FCurrentDestBounds.left + w;
  FCurrentDestBounds.bottom = FCurrentDestBounds.top + h;
  FCurrentAlphaValue =
      std::clamp(static_cast<int>(std::lround(FStartState.Alpha + APosition * FAlphaKoef)), 0, 255);
}

void TcxCalendarAnimatedImageInfo::Draw(ui::TBitmap* ATarget, const ui::TPoint& AOrigin) {
  // Nearest-neighbour scaling and straight alpha over the target's pixels,
  // within the clip rectangle; coordinates of the target start at AOrigin.
  if (FCurrentAlphaValue == 0 || core::cxRectWidth(FCurrentDestBounds) <= 0 || core::cxRectHeight(FCurrentDestBounds) <= 0) return;
  // The loop covers the overlap of picture, clip rectangle and target, so no write falls outside
  // the target bitmap.
  const int x0 = std::max({FCurrentDestBounds.left, FClipRect.left, AOrigin.x});
  const int x1 = std::min({FCurrentDestBounds.right, FClipRect.right, AOrigin.x + ATarget->Width()});
  const int y0 = std::max({FCurrentDestBounds.top, FClipRect.top, AOrigin.y});
  const int y1 = std::min({FCurrentDestBounds.bottom, FClipRect.bottom, AOrigin.y + ATarget->Height()});
  const int a = FCurrentAlphaValue;
  for (int y = y0; y < y1; ++y) {
    // Maps a target row back to a source row: at half size, with 50 rows showing 100, row 7 reads
    // row 14. The divisor is positive because empty rectangles returned above.
    const int sy = FSourceBounds.top + (y - FCurrentDestBounds.top) * core::cxRectHeight(FSourceBounds) / core::cxRectHeight(FCurrentDestBounds);
    if (sy < 0 || sy >= FImage->Height()) continue;
    auto* src = static_cast<rtl::Byte*>(FImage->ScanLine(sy));
    auto* dst = static_cast<rtl::Byte*>(ATarget->ScanLine(y - AOrigin.y));
    for (int x = x0; x < x1; ++x) {
      const int sx = FSourceBounds.left + (x - FCurrentDestBounds.left) * core::cxRectWidth(FSourceBounds) / core::cxRectWidth(FCurrentDestBounds);
      if (sx < 0 || sx >= FImage->Width()) continue;
      // Four bytes per pixel: both bitmaps must be pf32bit, as RecreateImage and the controller's
      // Draw make them.
      rtl::Byte* d = dst + 4 * (x - AOrigin.x);
      const rtl::Byte* s = src + 4 * sx;
      // Blends three channels in integers, with 127 added for rounding. For alpha 128, source 200
      // and target 100 it is (25600 + 12700 + 127) / 255 = 150.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<rtl::Byte>((s[k] * a + d[k] * (255 - a) + 127) / 255);
      d[3] = 255;
    }
  }
}

TcxCalendarModernDateViewAnimationController::~TcxCalendarModernDateViewAnimationController() {
  if (FAnimation) FAnimation->Free();
}

// Runs the collected pictures through one animation and returns when it is over. The pictures must
// have been added before, since their step sizes are computed here.
void TcxCalendarModernDateViewAnimationController::Start() {
  if (FAnimation) {
    FAnimation->Free();
    FAnimation = nullptr;
  }
  FAnimation = new lookandfeel::TdxAnimationTransition(cxCalendarAnimationLength, lookandfeel::ateLinear,
                                                       cxCalendarAnimationLength, lookandfeel::atmIn);
  // The controller frees the transition itself, in the next Start or in the destructor; freeing on
  // termination would release it twice.
  FAnimation->SetFreeOnTerminate(false);
  FAnimation->OnAnimate =
      lookandfeel::TdxAnimationEvent::bind<&TcxCalendarModernDateViewAnimationController::DoOnAnimation>(this);
  for (auto& i : FImageInfos) i->Initialize(cxCalendarAnimationLength);
  // Active just while ImmediateAnimation runs; in that time the date view's Paint shows frames
  // instead of its children.
  FIsActive = true;
  try {
    FAnimation->ImmediateAnimation();
  } catch (...) {
    // Without this reset an exception would leave the view painting the last frame instead of its
    // live elements.
    FIsActive = false;
    FDateViewInfo->Invalidate();
    throw;
  }
  FIsActive = false;
  FDateViewInfo->Invalidate();
}

// Handles one step: recalculates the pictures, marks the view for repainting and forces the paint.
void TcxCalendarModernDateViewAnimationController::DoOnAnimation(lookandfeel::TdxAnimationTransition*,
                                                                 int& APosition, bool&) {
  for (auto& i : FImageInfos) i->Calculate(APosition);
  if (OnFrame) OnFrame(APosition);
  FDateViewInfo->Invalidate();
  TcxCustomCalendar* c = FDateViewInfo->Calendar();
  // Update paints now; the frames follow one another inside ImmediateAnimation, and a merely
  // invalidated area might not be painted between them.
  if (c->HandleAllocated()) c->Update();
}

// Composes the frame in an off-screen bitmap and copies it in one go, so partial drawings are not
// seen. Pictures are drawn in the order they were added, later ones on top.
void TcxCalendarModernDateViewAnimationController::Draw(core::TcxCanvas* ACanvas) {
  const TRect b = FDateViewInfo->Bounds();
  if (core::cxRectWidth(b) <= 0 || core::cxRectHeight(b) <= 0) return;
  ui::TBitmap frame;
  frame.SetPixelFormat(ui::pf32bit);
  frame.SetSize(core::cxRectWidth(b), core::cxRectHeight(b));
  core::TcxCanvas fc(frame.Canvas());
  fc.FillRect(TRect{0, 0, core::cxRectWidth(b), core::cxRectHeight(b)}, FDateViewInfo->Calendar()->BackgroundColor());
  // The origin shifts calendar coordinates to the frame, whose pixel (0, 0) is the view's top left
  // corner.
  for (auto& i : FImageInfos) i->Draw(&frame, ui::TPoint{b.left, b.top});
  ACanvas->Draw(b.left, b.top, &frame);
}

// ---- modern date view ------------------------------------------------------------------------
TcxCalendarModernDateViewInfo::TcxCalendarModernDateViewInfo(TcxCustomCalendar* ACalendar)
    : TcxCalendarDateViewInfo(ACalendar),
      FAnimationController(std::make_unique<TcxCalendarModernDateViewAnimationController>(this)) {
  FHeadersViewInfo = std::make_unique<TcxCalendarModernDateHeadersViewInfo>(ACalendar);
  FMonthTableViewInfo = std::make_unique<TcxCalendarModernMonthTableViewInfo>(ACalendar);
  // The tables for year, decade and century take the enumeration values 1 to 3; Table subtracts 1
  // to find them again.
  for (int i = 0; i < 3; ++i)
    FLargeTables[i] = std::make_unique<TcxCalendarModernLargeCellTableViewInfo>(ACalendar, static_cast<Level>(i + 1), this);
}
TcxCalendarModernDateViewInfo::~TcxCalendarModernDateViewInfo() = default;

TcxCalendarModernDateHeadersViewInfo* TcxCalendarModernDateViewInfo::ModernHeaders() const {
  return static_cast<TcxCalendarModernDateHeadersViewInfo*>(FHeadersViewInfo.get());
}
TcxCalendarDateTableViewInfo* TcxCalendarModernDateViewInfo::Table(Level V) {
  if (V == Level::cvdsMonth) return FMonthTableViewInfo.get();
  return FLargeTables[static_cast<int>(V) - 1].get();
}
TcxCalendarDateTableViewInfo* TcxCalendarModernDateViewInfo::CurrentTable() { return Table(FViewStyle); }
// Headers and the current level's table are the visible children. The other tables stay alive and
// are still measured, but are not painted from here.
void TcxCalendarModernDateViewInfo::AddVisibleElements() {
  Add(FHeadersViewInfo.get());
  Add(CurrentTable());
}
// Takes the largest width and height over the four levels, so the calendar keeps its size when the
// level changes. This must precede the base call, in which the large tables read the maximum to
// size their cells.
void TcxCalendarModernDateViewInfo::CalculateChildSizes() {
  FMaxTableSize = {0, 0};
  for (Level v : {Level::cvdsMonth, Level::cvdsYear, Level::cvdsDecade, Level::cvdsCentury}) {
    const ui::TSize s = Table(v)->GetMinSize();
    FMaxTableSize.cx = std::max(FMaxTableSize.cx, s.cx);
    FMaxTableSize.cy = std::max(FMaxTableSize.cy, s.cy);
  }
  TcxCalendarDateViewInfo::CalculateChildSizes();
}
ui::TSize TcxCalendarModernDateViewInfo::DoCalculateSize() {
  const TRect o = GetTableOffsets();
  return {o.left + o.right + FMaxTableSize.cx, o.top + o.bottom + FHeadersViewInfo->Size().cy + FMaxTableSize.cy};
}
void TcxCalendarModernDateViewInfo::CalculateTableBounds() {
  const TRect o = GetTableOffsets();
  FTableAreaBounds = TRect{FBounds.left + o.left, FHeadersViewInfo->Bounds().bottom + o.top, FBounds.right, FBounds.bottom};
  const ui::TSize s = CurrentTable()->Size();
  // Centres a table smaller than the area: 180 pixels in 200 leave 10 on either side.
  CurrentTable()->SetBounds(ModernRect(FTableAreaBounds.left + (core::cxRectWidth(FTableAreaBounds) - s.cx) / 2,
                                       FTableAreaBounds.top + (core::cxRectHeight(FTableAreaBounds) - s.cy) / 2, s.cx, s.cy));
}
// Ctrl+Up goes to the coarser level; Ctrl+Down, Enter and Space go to the finer one. On the month
// table the latter do nothing, because ChangeViewStyle rejects a value below zero. The remaining
// keys move within the current table.
void TcxCalendarModernDateViewInfo::KeyDown(rtl::Word AKey, ui::TShiftState AShift) {
  const bool ctrl = AShift == ui::TShiftState{ui::ssCtrl};
  if (AKey == win::VK_UP && ctrl) NextViewStyle();
  else if ((AKey == win::VK_DOWN && ctrl) || AKey == win::VK_RETURN || AKey == win::VK_SPACE) PreviousViewStyle();
  else CurrentTable()->KeyDown(AKey, AShift);
}
// Carries the day and time of the selection into the month of FirstDate, so FirstDate must be set
// beforehand. With 15 May 8:00 selected and 1 July as first date, the selection becomes 15 July
// 8:00. An empty selection stays empty.
void TcxCalendarModernDateViewInfo::SynchronizeSelectDate() {
  const TDateTime s = FCalendar->SelectDate();
  if (s == core::NullDate) return;
  core::TcxCustomCalendarTable* t = FCalendar->GetCalendarTable();
  const core::TcxDateTime sd = t->FromDateTime(s);
  TDateTime d = dxChangeDay(sd.Day, FCalendar->FirstDate());
  // The time is subtracted for dates below zero, where the fraction counts away from zero.
  d = core::dxDateOf(d) + (d < 0 ? -1 : 1) * core::dxTimeOf(s);
  FCalendar->InternalSetSelectDate(d);
}
// Lays the calendar out at once unless it is locked. The animated paths depend on that: CanAnimate
// excludes a locked calendar, so the picture taken afterwards shows the new layout.
void TcxCalendarModernDateViewInfo::Recalculate() { FCalendar->Changed(); }

// Converts calendar coordinates into those of the pictures from RecreateImage, which start at the
// view's corner.
TRect TcxCalendarModernDateViewInfo::ToView(const TRect& R) const {
  return TRect{R.left - FBounds.left, R.top - FBounds.top, R.right - FBounds.left, R.bottom - FBounds.top};
}

// Paints the whole calendar off-screen and cuts out this view, so the picture includes the
// background drawn by the root. The caller owns the returned bitmap. Sizes are raised to at least
// 1 so that an empty view still gives a bitmap.
ui::TBitmap* TcxCalendarModernDateViewInfo::RecreateImage() {
  const TRect root = ViewInfo()->Bounds();
  auto* image = new ui::TBitmap();
  image->SetPixelFormat(ui::pf32bit);
  image->SetSize(std::max(1, core::cxRectWidth(FBounds)), std::max(1, core::cxRectHeight(FBounds)));
  ui::TBitmap whole;
  whole.SetPixelFormat(ui::pf32bit);
  whole.SetSize(std::max(1, core::cxRectWidth(root)), std::max(1, core::cxRectHeight(root)));
  {
    core::TcxCanvas c(whole.Canvas());
    ViewInfo()->Paint(&c);
  }
  core::TcxCanvas ic(image->Canvas());
  // The negative offset does the cropping: with the view at left 10, column 10 of the whole
  // picture lands in column 0.
  ic.Draw(-FBounds.left, -FBounds.top, &whole);
  return image;
}

// Cross-fades the caption: the old text goes to alpha 0 while the new one comes from it. Both
// images must already be captured; the picture infos merely point to them, and this view keeps
// them alive.
void TcxCalendarModernDateViewInfo::AddHeaderImages() {
  const TRect cell = ModernHeaders()->MonthHeader()->TextCell()->Bounds();
  TcxCalendarAnimatedImageState show, hide;
  hide.Alpha = 0;
  FAnimationController->Add(std::make_unique<TcxCalendarAnimatedImageInfo>(FStartImage.get(), cell, ToView(cell), cell,
                                                                           show, hide));
  FAnimationController->Add(std::make_unique<TcxCalendarAnimatedImageInfo>(FEndImage.get(), cell, ToView(cell), cell,
                                                                           hide, show));
}

// Slides the old page out and the new one in by one table width. For a width of 200 and dirLeft,
// halfway through the old page is at -100 and the new one at +100, so they stay edge to edge. The
// area also serves as clip rectangle, which keeps both out of the margins.
void TcxCalendarModernDateViewInfo::RunDateAnimation() {
  FAnimationController->Clear();
  AddHeaderImages();
  const TRect a = FTableAreaBounds;
  const float w = static_cast<float>(core::cxRectWidth(a));
  const bool left = FDirection == TcxDirection::dirLeft;
  TcxCalendarAnimatedImageState oldStart, oldEnd, newStart, newEnd;
  oldEnd.OffsetX = left ? -w : w;
  newStart.OffsetX = left ? w : -w;
  FAnimationController->Add(
      std::make_unique<TcxCalendarAnimatedImageInfo>(FStartImage.get(), a, ToView(a), a, oldStart, oldEnd));
  FAnimationController->Add(
      std::make_unique<TcxCalendarAnimatedImageInfo>(FEndImage.get(), a, ToView(a), a, newStart, newEnd));
  FAnimationController->Start();
}

// Zooms between levels. Going down, the selected cell of the old table grows to fill the area
// while the new table grows out of that cell; going up, the old table shrinks into the selected
// cell of the new one. Opacity crosses over at the same time.
void TcxCalendarModernDateViewInfo::RunLevelAnimation() {
  FAnimationController->Clear();
  AddHeaderImages();
  const TRect a = FTableAreaBounds;
  const float aw = static_cast<float>(std::max(1, core::cxRectWidth(a))), ah = static_cast<float>(std::max(1, core::cxRectHeight(a)));
  const ui::TPoint ac = ModernCenter(a);
  TcxCalendarAnimatedImageState oldStart, oldEnd, newStart, newEnd;
  oldEnd.Alpha = 0;
  newStart.Alpha = 0;
  if (FDirection == TcxDirection::dirDown) {
    const TRect c = FPrevSelectCellBounds;
    const float cw = static_cast<float>(std::max(1, core::cxRectWidth(c))), ch = static_cast<float>(std::max(1, core::cxRectHeight(c)));
    const ui::TPoint cc = ModernCenter(c);
    // The factor that makes the cell as wide as the area: 200 / 50 = 4.
    oldEnd.ScaleX = aw / cw;
    oldEnd.ScaleY = ah / ch;
    // Scaling about the area's centre pushes the cell away from it, and this offset brings it
    // back. With centres 100 and 25 and scale 4, the cell lands at 100 + 4 * (25 - 100) = -200,
    // and 75 * 4 = 300 returns it to 100.
    oldEnd.OffsetX = (ac.x - cc.x) * oldEnd.ScaleX;
    oldEnd.OffsetY = (ac.y - cc.y) * oldEnd.ScaleY;
    newStart.ScaleX = cw / aw;
    newStart.ScaleY = ch / ah;
    // Not multiplied by the scale, since the small picture's centre merely has to lie on the
    // cell's centre.
    newStart.OffsetX = static_cast<float>(cc.x - ac.x);
    newStart.OffsetY = static_cast<float>(cc.y - ac.y);
  } else {
    const TRect c = FNexSelectCellBounds;
    const float cw = static_cast<float>(std::max(1, core::cxRectWidth(c))), ch = static_cast<float>(std::max(1, core::cxRectHeight(c)));
    const ui::TPoint cc = ModernCenter(c);
    oldEnd.ScaleX = cw / aw;
    oldEnd.ScaleY = ch / ah;
    oldEnd.OffsetX = static_cast<float>(cc.x - ac.x);
    oldEnd.OffsetY = static_cast<float>(cc.y - ac.y);
    newStart.ScaleX = aw / cw;
    newStart.ScaleY = ah / ch;
    newStart.OffsetX = (ac.x - cc.x) * newStart.ScaleX;
    newStart.OffsetY = (ac.y - cc.y) * newStart.ScaleY;
  }
  FAnimationController->Add(
      std::make_unique<TcxCalendarAnimatedImageInfo>(FStartImage.get(), a, ToView(a), a, oldStart, oldEnd));
  FAnimationController->Add(
      std::make_unique<TcxCalendarAnimatedImageInfo>(FEndImage.get(), a, ToView(a), a, newStart, newEnd));
  FAnimationController->Start();
}

// Shows another period. If the date is on the current page, or animation is off, the view is just
// updated; otherwise pictures from before and after the change are slid past each other.
void TcxCalendarModernDateViewInfo::ChangeFirstDate(bool AAnimated, TDateTime ADate) {
  if (!AAnimated || CurrentTable()->IsDateEnabled(ADate)) {
    FCalendar->InternalSetFirstDate(ADate);
    SynchronizeSelectDate();
    Recalculate();
  } else {
    // Compared before the first date is overwritten. A later date moves the pages to the left.
    FDirection = ADate >= FCalendar->FirstDate() ? TcxDirection::dirLeft : TcxDirection::dirRight;
    // Has to be taken before the date changes, just as the end picture has to wait for
    // Recalculate.
    FStartImage.reset(RecreateImage());
    FCalendar->InternalSetFirstDate(ADate);
    SynchronizeSelectDate();
    Recalculate();
    FEndImage.reset(RecreateImage());
    RunDateAnimation();
  }
  Invalidate();
}

// Counterpart of ChangeFirstDate, with the selection leading and the first date following it.
// Without both repositioning and animation the base class does the work.
void TcxCalendarModernDateViewInfo::ChangeSelectDate(bool ARepositionVisibleDates, bool AAnimated, TDateTime ADate) {
  if (!(ARepositionVisibleDates && AAnimated)) {
    TcxCalendarDateViewInfo::ChangeSelectDate(ARepositionVisibleDates, AAnimated, ADate);
    return;
  }
  if (CurrentTable()->IsDateEnabled(ADate)) {
    FCalendar->InternalSetSelectDate(ADate);
    SynchronizeFirstDate();
    Recalculate();
  } else {
    const TDateTime s = FCalendar->SelectDate();
    // An empty selection has no earlier or later, so it is treated as moving forward.
    FDirection = (s == core::NullDate || ADate >= s) ? TcxDirection::dirLeft : TcxDirection::dirRight;
    FStartImage.reset(RecreateImage());
    FCalendar->InternalSetSelectDate(ADate);
    SynchronizeFirstDate();
    Recalculate();
    FEndImage.reset(RecreateImage());
    RunDateAnimation();
  }
  Invalidate();
}

void TcxCalendarModernDateViewInfo::SetViewStyle(Level V) { ChangeViewStyle(V, FCalendar->CanAnimate()); }
// May form a value past the last level; ChangeViewStyle ignores it, as it does a value below zero
// from PreviousViewStyle.
void TcxCalendarModernDateViewInfo::NextViewStyle() {
  SetViewStyle(static_cast<Level>(static_cast<int>(FViewStyle) + 1));
}
void TcxCalendarModernDateViewInfo::PreviousViewStyle() {
  SetViewStyle(static_cast<Level>(static_cast<int>(FViewStyle) - 1));
}
// Single entry for level changes. The pictures are taken around InternalSetViewStyle, which also
// notes the direction and the two cell rectangles that RunLevelAnimation zooms between.
void TcxCalendarModernDateViewInfo::ChangeViewStyle(Level V, bool AAnimated) {
  const int v = static_cast<int>(V);
  if (V == FViewStyle || v < 0 || v > static_cast<int>(Level::cvdsCentury)) return;
  if (AAnimated) {
    FStartImage.reset(RecreateImage());
    InternalSetViewStyle(V);
    FEndImage.reset(RecreateImage());
    RunLevelAnimation();
  } else {
    InternalSetViewStyle(V);
  }
  Invalidate();
}
// Switches the level and records what the zoom needs. Direction and old cell have to be read
// before FViewStyle changes, because CurrentTable depends on it.
void TcxCalendarModernDateViewInfo::InternalSetViewStyle(Level V) {
  FDirection = V > FViewStyle ? TcxDirection::dirUp : TcxDirection::dirDown;
  TcxCalendarDateCellViewInfo* old = CurrentTable()->GetSelectedCell();
  // Without a selected cell the whole area stands in, which makes the scale 1 and leaves a plain
  // cross-fade.
  FPrevSelectCellBounds = old ? old->Bounds() : FTableAreaBounds;
  FViewStyle = V;
  SynchronizeFirstDate();
  Recalculate();
  // Looked up after Recalculate, when the new table has its final bounds.
  TcxCalendarDateCellViewInfo* cell = CurrentTable()->GetSelectedCell();
  FNexSelectCellBounds = cell ? cell->Bounds() : FTableAreaBounds;
}

// Paints the children normally, or the current frame while an animation is active.
void TcxCalendarModernDateViewInfo::Paint(core::TcxCanvas* ACanvas) {
  if (!FAnimationController->IsActive()) {
    PaintChildren(ACanvas);
    return;
  }
  FAnimationController->Draw(ACanvas);
  // The headers stay live around the animated pictures.
  ACanvas->SaveState();
  ACanvas->ExcludeClipRect(FTableAreaBounds);
  ACanvas->ExcludeClipRect(ModernHeaders()->MonthHeader()->TextCell()->Bounds());
  FHeadersViewInfo->Paint(ACanvas);
  ACanvas->RestoreState();
  // Applied after RestoreState so that it outlasts this method and protects the finished frame
  // from painting that follows; the root's Paint undoes it with its own RestoreState.
  ACanvas->ExcludeClipRect(FBounds);
}

// ---- modern root -----------------------------------------------------------------------------
TcxCalendarButtonsViewInfo* TcxCalendarModernViewInfo::CreateButtonsViewInfo() {
  return new TcxCalendarModernButtonsViewInfo(FCalendar);
}
TcxCalendarHeaderViewInfo* TcxCalendarModernViewInfo::CreateHeaderViewInfo() {
  return new TcxCalendarModernHeaderViewInfo(FCalendar);
}
TcxCalendarDateViewInfo* TcxCalendarModernViewInfo::CreateDateViewInfo() {
  return new TcxCalendarModernDateViewInfo(FCalendar);
}
TcxCalendarModernDateViewInfo* TcxCalendarModernViewInfo::ModernDateView() const {
  return static_cast<TcxCalendarModernDateViewInfo*>(FDateViewInfo.get());
}
// A release closes the popup just on the month table, where it picks a day. On the coarser levels
// it drills down, so the popup has to stay open.
bool TcxCalendarModernViewInfo::AllowHidePopupOnMouseUp() {
  return FCalendar->Kind() == TcxCalendarKind::ckDate && ModernDateView()->ViewStyle() == Level::cvdsMonth;
}
bool TcxCalendarModernViewInfo::IsHeaderVisible() { return FCalendar->ShowToday(); }
ui::TSize TcxCalendarModernViewInfo::GetArrowSize() {
  const int s = FHeaderHeight - HeaderBorder() - 1;
  return {s, s};
}
// Margins in proportion to the font: at size 8 the top is 8 and the other sides are 3, or 14 when
// a time part is shown.
TRect TcxCalendarModernViewInfo::GetDateInfoOffsets() {
  const int fs = FCalendar->GetFontSize();
  const int b = HasTimePart() ? rtl::MulDiv(fs, 7, 4) : rtl::MulDiv(fs, 3, 8);
  return {b, fs, b, b};
}
int TcxCalendarModernViewInfo::GetHeaderOffset() { return FCalendar->GetFontSize(); }
// Caption for the current level. For 2024 the decade level reads 2020-2029 and the century level
// 2000-2099. The month level follows FirstDate, the visible month, while the others follow the
// selection and use FirstDate if there is none.
String TcxCalendarModernViewInfo::GetMonthDateHeaderText() {
  core::TcxCustomCalendarTable* t = FCalendar->GetCalendarTable();
  TDateTime s = FCalendar->SelectDate();
  if (s == core::NullDate) s = FCalendar->FirstDate();
  const int y = ModernYearOf(s);
  switch (ModernDateView()->ViewStyle()) {
    case Level::cvdsMonth: return core::cxGetLocalMonthYear(FCalendar->FirstDate(), t);
    case Level::cvdsYear: return core::cxGetLocalYear(s, t);
    case Level::cvdsDecade: {
      const int S = y / 10 * 10;
      return rtl::IntToStr(S) + u"-" + rtl::IntToStr(S + 9);
    }
    default: {
      const int S = y / 100 * 100;
      return rtl::IntToStr(S) + u"-" + rtl::IntToStr(S + 99);
    }
  }
}
int TcxCalendarModernViewInfo::GetDateTimeInfoOffset() { return rtl::MulDiv(FCalendar->GetFontSize(), 7, 4); }
// Adds up the parts. At font size 8, a 200 by 180 date view without buttons, time or header needs
// 3 + 200 + 3 = 206 by 8 + 180 + 3 = 191.
ui::TSize TcxCalendarModernViewInfo::DoCalculateSize() {
  const bool timePart = FTimeViewInfo && HasTimePart();
  if (timePart) FTimeViewInfo->CalculateSize();
  const TRect o = GetDateInfoOffsets();
  const ui::TSize dv = FDateViewInfo->Size();
  const bool buttons = AnyButtonVisible();
  // The button row takes the place of the bottom margin instead of adding to it.
  int h = o.top + dv.cy + (buttons ? FButtonsViewInfo->Size().cy : o.bottom);
  // The time part stands beside the date view, so the taller one counts; the header above both is
  // added afterwards.
  if (timePart) h = std::max(h, o.top + FTimeViewInfo->Size().cy);
  if (IsHeaderVisible()) h += GetHeaderOffset() + FHeaderHeight;
  int w = std::max(dv.cx, buttons ? FButtonsViewInfo->Size().cx : 0) + o.left + o.right;
  if (timePart) w += GetDateTimeInfoOffset() + FTimeViewInfo->Size().cx;
  FSpaceWidth = 0;
  return {w, h};
}
// Places the parts from top to bottom, with the date view hanging from the header's lower edge.
void TcxCalendarModernViewInfo::DoCalculateBounds() {
  const TRect o = GetDateInfoOffsets();
  TRect header{};
  if (IsHeaderVisible())
    header = TRect{FBounds.left, FBounds.top + GetHeaderOffset(), FBounds.right,
                   FBounds.top + GetHeaderOffset() + FHeaderHeight};
  else
    header = TRect{FBounds.left, FBounds.top, FBounds.right, FBounds.top};
  FHeaderViewInfo->SetBounds(header);
  const ui::TSize dv = FDateViewInfo->Size();
  const bool buttons = AnyButtonVisible();
  const int bw = buttons ? FButtonsViewInfo->Size().cx : 0;
  // Centres the date view over a wider button row: 240 against 200 moves it 20 pixels to the
  // right.
  const int x = FBounds.left + o.left + (bw > dv.cx ? (bw - dv.cx) / 2 : 0);
  const TRect dr = ModernRect(x, header.bottom + o.top, dv.cx, dv.cy);
  FDateViewInfo->SetBounds(dr);
  if (buttons) {
    // Buttons are aligned to the bottom edge. A row narrower than the date view is stretched to
    // the view's width, a wider one keeps its own.
    const int top = FBounds.bottom - FButtonsRegionHeight;
    if (bw < dv.cx) FButtonsViewInfo->SetBounds(TRect{dr.left, top, dr.right, FBounds.bottom});
    else FButtonsViewInfo->SetBounds(TRect{FBounds.left + o.left, top, FBounds.left + o.left + bw, FBounds.bottom});
  } else {
    FButtonsViewInfo->SetBounds(TRect{});
  }
  if (FTimeViewInfo && HasTimePart()) {
    const int right = FBounds.right - o.right;
    // Anchored to the right margin and level with the top of the date view.
    FTimeViewInfo->SetBounds(TRect{right - FTimeViewInfo->Size().cx, dr.top, right, FBounds.bottom});
  }
}
void TcxCalendarModernViewInfo::Paint(core::TcxCanvas* ACanvas) {
  // The saved state also bounds the clip exclusions made while painting the children, such as the
  // one the date view leaves behind.
  ACanvas->SaveState();
  DrawBackround(ACanvas);
  PaintChildren(ACanvas);
  ACanvas->RestoreState();
}

}  // namespace editors_ext
