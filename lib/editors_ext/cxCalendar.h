/*
 * Builds a month calendar as a tree of view-info elements hanging off one control.
 * TcxCustomCalendar holds the shared state (first shown date, selected date, time, limits) and
 * owns a matching controller, painter and root view info, which are rebuilt as a set. Input runs
 * from the control to the controller, which uses the hit test to find the element concerned and
 * keeps track of the hot and pressed ones. Layout needs the sizes of the children before the
 * bounds of the parents can be shared out, and painting then walks the same tree. Parents own
 * their child elements, while the visible lists, the hit test and the controller merely borrow
 * them, so such pointers must not outlive a rebuild of the view.
 */
#pragma once
// The month calendar: a control holding the dates and the dispatching, and
// two interchangeable views (classic grid, modern drill-down with animated
// page and level changes), each a triple of view info, controller and
// painter; plus the month list that the classic month title opens.
#include <array>
#include <memory>
#include <vector>

#include "lib/core/cxCalendarTables.h"
#include "lib/core/cxClasses.h"
#include "lib/core/cxDateUtils.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors_ext/cxTimeEdit.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/dxAnimation.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/treeview.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

using core::TDay;
using lookandfeel::TcxCalendarElementState;
using lookandfeel::TcxCalendarElementStates;
using rtl::String;
using rtl::TDateTime;
using ui::TColor;
using ui::TRect;

enum class TcxCalendarKind { ckDate, ckDateTime };
// cavDefault is a request, not a view of its own: the calendar keeps what was asked for in FView
// and what is really in use in FRealView. Code that depends on the look has to test RealView(),
// because View() may still say cavDefault.
enum class TcxCalendarView { cavDefault, cavClassic, cavModern, cavTouchUI };
// The order matters: a value is used as an index into the button array of
// TcxCalendarButtonsViewInfo, so btnClear is slot 0 and btnCancel slot 4. A new value also needs
// the bound 5 raised in TDateButtons and in that array.
enum class TDateButton { btnClear, btnNow, btnToday, btnOk, btnCancel };
using TDateButtons = rtl::Set<TDateButton, 5>;
// Says how far a step goes and which way, independent of the picture on the arrow.
// CalculateNextDate and DoStep take it, so a step can be asked for without any arrow element.
enum class TcxCalendarArrow {
  caPrevMonth, caNextMonth, caPrevYear, caNextYear, caPrevDecade, caNextDecade, caPrevCentury, caNextCentury
};
// Ordered from the finest level to the coarsest. The month level shows days, the year level
// months, the decade level years and the century level decades, so a table's cells are one unit
// finer than the level's name.
enum class TcxCalendarModernDateViewStyle { cvdsMonth, cvdsYear, cvdsDecade, cvdsCentury };
enum class TcxDirection { dirLeft, dirRight, dirUp, dirDown };

// When true the default view is the classic one.
extern bool cxCalendarUseClassicViewAsDefault;

// Marks a cell that has no date. It is an ordinary number to the compiler, so arithmetic on it
// gives another number that no longer compares equal: test for it before adding days or months.
inline constexpr TDateTime cxCalendarInvalidDate = -699999.0;
inline constexpr int cxCalendarArrowRepeatInterval = 200;
inline constexpr int cxCalendarAnimationLength = 255;
// Month list scroll intervals for a pointer 0, 1, 2, 3+ item heights away.
inline constexpr int cxMonthListScrollTimes[4] = {500, 250, 100, 50};

// The date with one element replaced through the locale calendar, the day
// clamped to the resulting month.
TDateTime dxChangeDay(int ADay, TDateTime ADate);
// The clamp matters when the target month is shorter: 31 January changed to month 2 gives 28
// February, or 29 February in a leap year. Changing back to month 1 then gives the 28th or 29th,
// not the 31st, so repeated changes can lose the original day.
TDateTime dxChangeMonth(int AMonth, TDateTime ADate);
// The clamp is needed here for leap days: 29 February 2024 changed to 2023 becomes 28 February
// 2023.
TDateTime dxChangeYear(int AYear, TDateTime ADate);
// Year := AStartYear + (year mod 10): keeps the year's place in its decade.
TDateTime dxChangeDecade(int AStartYear, TDateTime ADate);
ui::TCustomDrawState CalendarElementStateToCustomDrawState(TcxCalendarElementStates AStates);
bool VarIsNullDate(const rtl::Variant& V);
TColor GetDateNavigatorContentColor(lookandfeel::TcxCustomLookAndFeelPainter* APainter, TColor AColor);
// The screen canvas the calendar measures its texts on, with AFont selected.
core::TcxCanvas* cxCalendarMeasureCanvas(ui::TFont* AFont);
// Frees the measuring canvas when the program stops.
void cxCalendarUnitStop();

class TcxCustomCalendar;
class TdxDateTimeWheelPicker;
class TcxCalendarController;
class TcxCalendarPainter;
class TcxCalendarViewInfo;
class TcxCalendarHitTest;

using TcxCalendarGetDayOfWeekStateEvent = rtl::Method<void(rtl::TObject* Sender, TDay ADayOfWeek,
                                                           ui::TCustomDrawState AState, ui::TFont* AFont,
                                                           TColor& ABackgroundColor)>;
using TcxCalendarGetDayStateEvent = rtl::Method<void(rtl::TObject* Sender, TDateTime ADate,
                                                     ui::TCustomDrawState AState, ui::TFont* AFont,
                                                     TColor& ABackgroundColor)>;

// ---- elements -------------------------------------------------------------------------------
class TcxCalendarElementViewInfo;

// Fades an element between its normal and hot pictures as the pointer comes
// and goes.
class TcxCalendarElementFadingHelper : public lookandfeel::TdxFadingObjectHelper {
  RTL_CLASS(TcxCalendarElementFadingHelper, lookandfeel::TdxFadingObjectHelper)

 public:
  explicit TcxCalendarElementFadingHelper(TcxCalendarElementViewInfo* AOwner) : FOwner(AOwner) {}
  // The owner decides.
  bool CanFade() override;
  // A new frame: the owner is repainted.
  void DrawFadeImage() override;
  // The owner painted twice at its bounds' size, normal (fade-out picture)
  // and hot (fade-in picture), on the calendar's background; its state is
  // put back afterwards.
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override;
  TcxCalendarElementViewInfo* Owner() const { return FOwner; }
  // True while the pictures are painted: the owner then paints itself, not
  // a fade frame.
  bool Rendering() const { return FRendering; }

 private:
  // Borrowed back pointer. The element owns this helper through FFadingHelper, so the owner is
  // there for as long as the helper is.
  TcxCalendarElementViewInfo* FOwner;
  // Keeps the painting from going round in circles: the pictures are made by painting the owner,
  // and an owner that drew a fade frame at that moment would be asking for the very pictures being
  // made.
  bool FRendering = false;
};

// Base of everything the calendar lays out, hits and paints. Most members are hooks with a
// harmless default, so a derived element overrides just the ones it needs: by default it has no
// children, no size, no forbidden states, no reaction to keys or mouse buttons, and does not fade.
class TcxCalendarElementViewInfo {
 public:
  explicit TcxCalendarElementViewInfo(TcxCustomCalendar* ACalendar);
  virtual ~TcxCalendarElementViewInfo();

  // Containers override this to register their children with Add. Owning a child is not enough:
  // one that is left out here is absent from the visible list, which is how a part is switched off
  // without destroying it.
  virtual void AddVisibleElements() {}
  virtual void CalculateBounds();
  // A container's size depends on its children, so theirs have to be known before its own
  // DoCalculateSize can combine them.
  virtual void CalculateChildSizes();
  virtual void CalculateSize();
  // Has to come before the list is filled again. Add appends without looking for duplicates, so a
  // second filling would leave a child in the list twice.
  virtual void ClearVisibleElements();
  virtual void Click();
  virtual void DblClick() {}
  virtual ui::TSize DoCalculateSize() { return {0, 0}; }
  // States the element must not take on. The classic day cell narrows this through an override,
  // and the modern day cell goes back to the empty set.
  virtual TcxCalendarElementStates GetForbiddenStates() { return {}; }
  virtual bool GetHitTest(TcxCalendarHitTest* AHitTest);
  // 0 is none of the cchtXxx bits, which begin at 1, so an element that keeps this default is not
  // reported by any of the HitAtXxx questions.
  virtual int GetHitTestIndex() { return 0; }
  virtual void Initialize();
  virtual void InitializeVisibleElements();
  virtual void Invalidate();
  virtual void KeyDown(rtl::Word AKey, ui::TShiftState AShift) {}
  virtual void MouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) {}
  virtual void MouseMove(ui::TShiftState AShift, int X, int Y) {}
  virtual void MouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) {}
  // Draws nothing of its own, just the children. An override that paints a background has to call
  // PaintChildren itself after it, or the children do not appear.
  virtual void Paint(core::TcxCanvas* ACanvas) { PaintChildren(ACanvas); }
  virtual void PaintChildren(core::TcxCanvas* ACanvas);
  virtual bool PtInElement(const ui::TPoint& P);
  virtual void SetHitTest(TcxCalendarHitTest* AHitTest);
  virtual void TranslationChanged();
  // Whether the element fades between its normal and hot looks: none does
  // unless it says so.
  virtual bool CanFade() { return false; }
  // The part of the element that fades, drawn as it stands.
  virtual void DrawFadeImage(core::TcxCanvas* ACanvas) {}
  // The fader's current frame when one is running, else DrawFadeImage.
  virtual void DrawFadePart(core::TcxCanvas* ACanvas);
  // Normal to hot fades in, hot to normal fades out, any other change stops
  // fading.
  virtual void UpdateFader(TcxCalendarElementState ANewState);

  // Stores a borrowed pointer. The caller keeps ownership and must keep the element alive for as
  // long as it is in the list.
  void Add(TcxCalendarElementViewInfo* AElement) { FVisibleElements.push_back(AElement); }
  void SetState(TcxCalendarElementState AState);
  TcxCalendarElementState State() const { return FState; }
  const TRect& Bounds() const { return FBounds; }
  // Only stores the rectangle. Children and text rectangles derived from it stay as they were
  // until CalculateBounds runs, and nothing is repainted.
  void SetBounds(const TRect& R) { FBounds = R; }
  const ui::TSize& Size() const { return FSize; }
  int VisibleElementCount() const { return static_cast<int>(FVisibleElements.size()); }
  TcxCalendarElementViewInfo* VisibleElement(int I) const { return FVisibleElements[I]; }
  TcxCustomCalendar* Calendar() const { return FCalendar; }
  TcxCalendarPainter* Painter() const;
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  TcxCalendarViewInfo* ViewInfo() const;
  ui::TFont* Font() const;
  TcxCalendarElementFadingHelper* FadingHelper() const { return FFadingHelper.get(); }
  rtl::TNotifyEvent OnClick;

 protected:
  // The helper paints its owner in two different states and restores the old one, which takes
  // access to the protected fields.
  friend class TcxCalendarElementFadingHelper;
  TRect FBounds{};
  // Not owned. The element belongs to the view-info tree that this calendar holds, so the calendar
  // outlives it.
  TcxCustomCalendar* FCalendar;
  ui::TSize FSize{};
  TcxCalendarElementState FState = TcxCalendarElementState::cesNormal;
  // Not owned: the elements belong to the OwnedPtr, unique_ptr or array members of the derived
  // containers, and clearing this list destroys none of them.
  std::vector<TcxCalendarElementViewInfo*> FVisibleElements;
  rtl::OwnedPtr<TcxCalendarElementFadingHelper> FFadingHelper;
};

// Hit-test bits.
enum : int {
  // These are bit positions, not masks, because GetBitState and SetBitState take a position. A hit
  // on a table cell (5) over the background (7) sets 2^5 + 2^7 = 160 in the flags, so combining
  // the constants with a bitwise OR would give a wrong bit.
  cchtMonthDateHeader = 1, cchtYearDateHeader = 2, cchtDateHeaderText = 3, cchtDateHeaderArrow = 4,
  cchtDateTableCell = 5, cchtHeader = 6, cchtBackground = 7
};

// Holds the answer for one point until the next Calculate, so the questions below refer to the
// last calculated point and not to where the pointer is now. Several bits can be set at once,
// since a cell, its table and the background lie over each other.
class TcxCalendarHitTest {
 public:
  explicit TcxCalendarHitTest(TcxCalendarController* AController) : FController(AController) {}
  void Calculate(const ui::TPoint& P);
  // Shifts the wanted bit down to position 0 and masks it. With flags of 160, ABit 5 gives 160 >>
  // 5 = 5, whose lowest bit is 1, so true; ABit 6 gives 2, whose lowest bit is 0, so false. ABit
  // must stay within 0 to 63.
  bool GetBitState(int ABit) const { return (FFlags >> ABit) & 1; }
  void SetBitState(int ABit, bool AValue);
  void SetHitObject(TcxCalendarElementViewInfo* AObject) { FHitObject = AObject; }
  TcxCalendarElementViewInfo* HitObject() const { return FHitObject; }
  const ui::TPoint& HitPoint() const { return FHitPoint; }
  bool HitAtMonthDateHeader() const { return GetBitState(cchtMonthDateHeader); }
  bool HitAtYearDateHeader() const { return GetBitState(cchtYearDateHeader); }
  bool HitAtDateHeaderArrow() const { return GetBitState(cchtDateHeaderArrow); }
  bool HitAtDateTableCell() const { return GetBitState(cchtDateTableCell); }
  bool HitAtHeader() const { return GetBitState(cchtHeader); }
  bool HitAtBackground() const { return GetBitState(cchtBackground); }

 private:
  TcxCalendarController* FController;
  // Borrowed from the view-info tree and null until a hit is recorded. It goes stale when the view
  // is rebuilt, so read it right after Calculate.
  TcxCalendarElementViewInfo* FHitObject = nullptr;
  rtl::Int64 FFlags = 0;
  ui::TPoint FHitPoint{};
};

// Keeps the drawn direction apart from the step it makes. The direction is fixed at construction,
// while SetAction can change the step, so one pair of arrows can turn pages of different length.
class TcxCalendarArrowViewInfo : public TcxCalendarElementViewInfo {
 public:
  TcxCalendarArrowViewInfo(TcxCustomCalendar* ACalendar, lookandfeel::TcxArrowDirection ADirection,
                           TcxCalendarArrow AAction)
      : TcxCalendarElementViewInfo(ACalendar), FDirection(ADirection), FAction(AAction) {}
  ui::TSize DoCalculateSize() override;
  int GetHitTestIndex() override { return cchtDateHeaderArrow; }
  void Paint(core::TcxCanvas* ACanvas) override;
  lookandfeel::TcxArrowDirection Direction() const { return FDirection; }
  TcxCalendarArrow Action() const { return FAction; }
  void SetAction(TcxCalendarArrow AAction) { FAction = AAction; }
  // The header whose colours and transparency the arrow takes.
  bool Transparent = false;

 private:
  lookandfeel::TcxArrowDirection FDirection;
  TcxCalendarArrow FAction;
};

// A header's title. GetText is left to the derived cells, which makes the text a question asked
// when needed and not a stored value, so it follows the dates without being refreshed.
class TcxCalendarDateHeaderCellViewInfo : public TcxCalendarElementViewInfo {
 public:
  using TcxCalendarElementViewInfo::TcxCalendarElementViewInfo;
  ui::TSize DoCalculateSize() override;
  void CalculateBounds() override;
  int GetHitTestIndex() override { return cchtDateHeaderText; }
  void Paint(core::TcxCanvas* ACanvas) override;
  virtual String GetText() = 0;
  virtual bool IsEnabled() { return true; }
  TcxCalendarElementStates GetDrawStates();
  // Follows from the cell's bounds, so it is valid only after CalculateBounds has run for the
  // current layout.
  const TRect& TextRect() const { return FTextRect; }
  String Text() { return GetText(); }

 protected:
  TRect FTextRect{};
};

// Reacts to the button going down, which is what the classic title needs for its month list. The
// modern title derives from this class for the text and cancels MouseDown.
class TcxCalendarMonthDateHeaderCellViewInfo : public TcxCalendarDateHeaderCellViewInfo {
 public:
  using TcxCalendarDateHeaderCellViewInfo::TcxCalendarDateHeaderCellViewInfo;
  String GetText() override;
  void MouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) override;
};

class TcxCalendarYearDateHeaderCellViewInfo : public TcxCalendarDateHeaderCellViewInfo {
 public:
  using TcxCalendarDateHeaderCellViewInfo::TcxCalendarDateHeaderCellViewInfo;
  String GetText() override;
};

// A header: left arrow, text cell, right arrow.
class TcxCalendarDateHeaderViewInfo : public TcxCalendarElementViewInfo {
 public:
  // AIsYear is settled here for good, as there is no setter. It also decides the hit bit: a year
  // header reports position 2 and a month header position 1.
  TcxCalendarDateHeaderViewInfo(TcxCustomCalendar* ACalendar, bool AIsYear);
  void AddVisibleElements() override;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override;
  int GetHitTestIndex() override { return FIsYear ? cchtYearDateHeader : cchtMonthDateHeader; }
  TcxCalendarArrowViewInfo* LeftArrow() const { return FLeftArrow.get(); }
  TcxCalendarArrowViewInfo* RightArrow() const { return FRightArrow.get(); }
  TcxCalendarDateHeaderCellViewInfo* TextCell() const { return FTextCell.get(); }
  bool IsYear() const { return FIsYear; }

 protected:
  rtl::OwnedPtr<TcxCalendarArrowViewInfo> FLeftArrow, FRightArrow;
  // Held through the abstract base, since the concrete cell differs between a month and a year
  // header.
  rtl::OwnedPtr<TcxCalendarDateHeaderCellViewInfo> FTextCell;
  bool FIsYear;
};
using TcxCalendarMonthDateHeaderViewInfo = TcxCalendarDateHeaderViewInfo;
using TcxCalendarYearDateHeaderViewInfo = TcxCalendarDateHeaderViewInfo;

// The classic title row has a month header and a year header side by side as two separate
// elements, each with its own arrows. The modern row has a single header in their place.
class TcxCalendarClassicDateHeadersViewInfo : public TcxCalendarElementViewInfo {
 public:
  explicit TcxCalendarClassicDateHeadersViewInfo(TcxCustomCalendar* ACalendar);
  void AddVisibleElements() override;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override;
  void Paint(core::TcxCanvas* ACanvas) override;
  TcxCalendarDateHeaderViewInfo* MonthHeader() const { return FMonthHeader.get(); }
  TcxCalendarDateHeaderViewInfo* YearHeader() const { return FYearHeader.get(); }

 protected:
  rtl::OwnedPtr<TcxCalendarDateHeaderViewInfo> FMonthHeader, FYearHeader;
};

class TcxCalendarDateTableViewInfo;

// A cell of any date table.
class TcxCalendarDateCellViewInfo : public TcxCalendarElementViewInfo {
 public:
  // ATable is borrowed: the table owns its cells in FDateCells and therefore outlives them.
  TcxCalendarDateCellViewInfo(TcxCustomCalendar* ACalendar, TcxCalendarDateTableViewInfo* ATable, int AIndex,
                              int AColumn, int ARow)
      : TcxCalendarElementViewInfo(ACalendar), FTable(ATable), FIndex(AIndex), FColumn(AColumn), FRow(ARow) {}
  virtual void CalculateTextRect();
  // A cell type that does not calculate a date keeps the invalid marker.
  virtual TDateTime DoCalculateValue() { return cxCalendarInvalidDate; }
  // Hook for the drawing events of the application. It does nothing here; the day cell overrides
  // it, while the large modern cells leave it empty.
  virtual void DoCustomDraw(core::TcxCanvas* ACanvas) {}
  virtual TcxCalendarElementStates GetDrawStates();
  virtual ui::TSize GetMinSize() = 0;
  virtual String GetText() = 0;
  virtual bool IsEnabled() = 0;
  virtual bool IsSelected() = 0;
  // Hands the value on unchecked, even the invalid marker, so a caller has to make sure first that
  // the cell stands for a date that may be chosen.
  virtual void Select() { SelectDate(FValue); }

  // Deliberately replaces the inherited layout: a cell has no children to place. The table has to
  // set the cell's own bounds first, because the text rectangle is derived from them.
  void CalculateBounds() override { CalculateTextRect(); }
  int GetHitTestIndex() override { return cchtDateTableCell; }
  void Initialize() override;
  ui::TSize DoCalculateSize() override { return GetMinSize(); }
  void MouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) override;
  void MouseMove(ui::TShiftState AShift, int X, int Y) override;
  void Paint(core::TcxCanvas* ACanvas) override;
  // Date cells fade when the calendar's elements do; a selected one stops.
  bool CanFade() override;
  void DrawFadeImage(core::TcxCanvas* ACanvas) override;
  void UpdateFader(TcxCalendarElementState ANewState) override;
  TColor BrushColor();
  TDateTime Value() const { return FValue; }
  const TRect& TextRect() const { return FTextRect; }
  ui::TAlignment HorzAlignment() const { return FHorzAlignment; }
  int Column() const { return FColumn; }
  int Row() const { return FRow; }
  String Text() { return GetText(); }

 protected:
  void SelectDate(TDateTime ADate);
  TcxCalendarDateTableViewInfo* FTable;
  int FIndex, FColumn, FRow;
  ui::TAlignment FHorzAlignment = ui::taCenter;
  TRect FTextRect{};
  // Starts as the invalid marker, so a cell that has not been initialised yet cannot be mistaken
  // for one showing a real day.
  TDateTime FValue = cxCalendarInvalidDate;
};

// One day of a month table. It adds what the base cell lacks: drawing by the application,
// forbidden states, and reactions to the button going up and to a double click.
class TcxCalendarDayCellViewInfo : public TcxCalendarDateCellViewInfo {
 public:
  using TcxCalendarDateCellViewInfo::TcxCalendarDateCellViewInfo;
  void CalculateTextRect() override;
  TDateTime DoCalculateValue() override;
  void DoCustomDraw(core::TcxCanvas* ACanvas) override;
  TcxCalendarElementStates GetForbiddenStates() override;
  ui::TSize GetMinSize() override;
  String GetText() override;
  bool IsEnabled() override;
  bool IsSelected() override;
  void Initialize() override;
  void MouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) override;
  void DblClick() override;
};

// Base of the grids. Navigation is expressed as questions about dates: given D, which date lies
// one step, row or page away. A derived table answers in its own unit, days in the month table and
// months, years or decades in the large ones, so callers need not know which table is showing.
class TcxCalendarDateTableViewInfo : public TcxCalendarElementViewInfo {
 public:
  explicit TcxCalendarDateTableViewInfo(TcxCustomCalendar* ACalendar) : TcxCalendarElementViewInfo(ACalendar) {}
  virtual TcxCalendarDateCellViewInfo* CreateDateCell(int AIndex, int AColumn, int ARow) = 0;
  virtual bool IsDateEnabled(TDateTime ADate) = 0;
  virtual ui::TSize GetMinSize() = 0;
  // x is the number of columns and y the number of rows. Six rows of seven are needed because a
  // 31-day month may begin on the last day of a week: 6 leading cells plus 31 days is 37, more
  // than the 35 cells of five rows.
  virtual ui::TPoint GetTableSize() { return {7, 6}; }
  // NullDate stands for no answer. The month table and the large modern table each override all
  // ten of these functions, so a new kind of table has to do the same to be usable from the
  // keyboard.
  virtual TDateTime GetDateInNextRow(TDateTime D) { return core::NullDate; }
  virtual TDateTime GetDateInPreviousRow(TDateTime D) { return core::NullDate; }
  virtual TDateTime GetFirstDate(TDateTime D) { return core::NullDate; }
  virtual TDateTime GetFirstDateInRow(TDateTime D) { return core::NullDate; }
  virtual TDateTime GetLastDate(TDateTime D) { return core::NullDate; }
  virtual TDateTime GetLastDateInRow(TDateTime D) { return core::NullDate; }
  virtual TDateTime GetNextDate(TDateTime D) { return core::NullDate; }
  virtual TDateTime GetNextPageDate(TDateTime D) { return core::NullDate; }
  virtual TDateTime GetPreviousDate(TDateTime D) { return core::NullDate; }
  virtual TDateTime GetPreviousPageDate(TDateTime D) { return core::NullDate; }
  TcxCalendarDateCellViewInfo* GetSelectedCell();

  void AddVisibleElements() override;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override { return GetMinSize(); }
  void KeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  int CellCount() const { return static_cast<int>(FDateCells.size()); }
  TcxCalendarDateCellViewInfo* Cell(int I) const { return FDateCells[I].get(); }
  const ui::TSize& CellSize() const { return FCellSize; }

 protected:
  // Depends on the virtual CreateDateCell and GetTableSize, so it must not run while a base
  // constructor is active: the derived versions are not reachable then.
  // TcxCalendarModernMonthTableViewInfo inherits its constructor, so cells made in the month
  // table's constructor would be classic ones.
  void CreateCells();
  // Where the first cell starts. The plain table begins at its own top left corner; the month
  // table overrides this because week numbers and day names take room beside and above its cells.
  virtual ui::TPoint CellOrigin() { return ui::TPoint{(FBounds).left, (FBounds).top}; }
  // The owner of the cells. The inherited visible list has borrowed pointers into it, so it has to
  // be cleared before cells are replaced here.
  std::vector<std::unique_ptr<TcxCalendarDateCellViewInfo>> FDateCells;
  // One size shared by the whole grid, so columns and rows line up whatever the single texts need.
  ui::TSize FCellSize{};
};

// The grid of days, with the names of the weekdays above and, if wanted, the week numbers beside
// it. The three Draw hooks are separate so that a derived table can restyle one part; the modern
// table replaces the delimiters and the day names and keeps the week numbers.
class TcxCalendarMonthTableViewInfo : public TcxCalendarDateTableViewInfo {
 public:
  explicit TcxCalendarMonthTableViewInfo(TcxCustomCalendar* ACalendar);
  TcxCalendarDateCellViewInfo* CreateDateCell(int AIndex, int AColumn, int ARow) override;
  bool IsDateEnabled(TDateTime ADate) override;
  ui::TSize GetMinSize() override;
  // A TDateTime counts days, with the time of day as its fraction, so adding 7 lands on the same
  // weekday and keeps the time. Month and year ends need no special care, and no limit is checked
  // here.
  TDateTime GetDateInNextRow(TDateTime D) override { return D + 7; }
  TDateTime GetDateInPreviousRow(TDateTime D) override { return D - 7; }
  TDateTime GetFirstDate(TDateTime D) override;
  TDateTime GetFirstDateInRow(TDateTime D) override;
  TDateTime GetLastDate(TDateTime D) override;
  TDateTime GetLastDateInRow(TDateTime D) override;
  // Plain day arithmetic, like the row steps. It may leave the shown month, so whoever uses the
  // result has to bring the new date into view.
  TDateTime GetNextDate(TDateTime D) override { return D + 1; }
  TDateTime GetNextPageDate(TDateTime D) override;
  TDateTime GetPreviousDate(TDateTime D) override { return D - 1; }
  TDateTime GetPreviousPageDate(TDateTime D) override;
  void InitializeVisibleElements() override;
  void Paint(core::TcxCanvas* ACanvas) override;
  virtual void DrawDelimeters(core::TcxCanvas* ACanvas);
  virtual void DrawWeekDays(core::TcxCanvas* ACanvas);
  virtual void DrawWeekNumbers(core::TcxCanvas* ACanvas);
  virtual String GetDayOfWeekName(TDay ADay);
  int WeekNumberRegionWidth();
  int WeekNumberWidth() const { return FWeekNumberWidth; }
  int DaysOfWeekHeight() const { return FDaysOfWeekHeight; }
  // The week number shown in row ARow, 0 when its first cell is no valid date.
  int WeekNumber(int ARow);

 protected:
  ui::TPoint CellOrigin() override;
  // Both measures are 0 until the sizes have been calculated, which would put the first cell on
  // top of the day names.
  int FWeekNumberWidth = 0;
  int FDaysOfWeekHeight = 0;
};

// Combines a title row with a table. The headers are kept as a plain element because the classic
// and modern rows are unrelated classes, while the month table has its real type since both views
// need one.
class TcxCalendarDateViewInfo : public TcxCalendarElementViewInfo {
 public:
  explicit TcxCalendarDateViewInfo(TcxCustomCalendar* ACalendar);
  virtual void CalculateHeadersBounds();
  virtual void CalculateTableBounds();
  virtual TRect GetTableOffsets();
  virtual void SynchronizeFirstDate();
  // Empty because the base view has nothing that follows the selected date by itself. The modern
  // view overrides it.
  virtual void SynchronizeSelectDate() {}
  // AAnimated is a request passed down from the calendar; the modern view overrides this together
  // with ChangeSelectDate to be able to show the transition.
  virtual void ChangeFirstDate(bool AAnimated, TDateTime ADate);
  virtual void ChangeSelectDate(bool ARepositionVisibleDates, bool AAnimated, TDateTime ADate);
  // The table that is on screen. Here it can only be the month table, but the modern view returns
  // the table of its current level, so navigation code should ask for this and not for
  // MonthTable().
  virtual TcxCalendarDateTableViewInfo* CurrentTable() { return FMonthTableViewInfo.get(); }
  virtual void Reset() {}

  void AddVisibleElements() override;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override;
  void Initialize() override;
  void KeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  TcxCalendarElementViewInfo* Headers() const { return FHeadersViewInfo.get(); }
  TcxCalendarMonthTableViewInfo* MonthTable() const { return FMonthTableViewInfo.get(); }

 protected:
  rtl::OwnedPtr<TcxCalendarElementViewInfo> FHeadersViewInfo;
  rtl::OwnedPtr<TcxCalendarMonthTableViewInfo> FMonthTableViewInfo;
  int FSideWidth = 0;
};

// Wraps a real button control in an element so that it takes part in the layout. The control
// paints itself and receives its own input, so the element's job is placing, captioning, showing
// and hiding it.
class TcxCalendarButtonViewInfo : public TcxCalendarElementViewInfo {
 public:
  TcxCalendarButtonViewInfo(TcxCustomCalendar* ACalendar, TDateButton AKind);
  ~TcxCalendarButtonViewInfo() override;
  ui::TSize DoCalculateSize() override;
  void Initialize() override;
  void CalculateBounds() override;
  // The caption comes from a translatable text and is held by the control, so it has to be
  // assigned again when the language changes; the width needed may change with it.
  void TranslationChanged() override;
  // Needed because leaving the element out of the visible list does not affect the control, which
  // would stay on screen.
  void Hide();
  editors::TcxButton* Button() const { return FButton; }
  TDateButton Kind() const { return FKind; }
  String Caption() const;

 private:
  TDateButton FKind;
  editors::TcxButton* FButton;
};

class TcxCalendarButtonsViewInfo : public TcxCalendarElementViewInfo {
 public:
  explicit TcxCalendarButtonsViewInfo(TcxCustomCalendar* ACalendar);
  void AddVisibleElements() override;
  void ClearVisibleElements() override;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override;
  void Initialize() override;
  void Paint(core::TcxCanvas* ACanvas) override;
  // Indexes by the enum's numeric value, so btnOk (3) reads slot 3. The owner keeps the button
  // element; use the pointer without deleting it.
  TcxCalendarButtonViewInfo* Button(TDateButton AKind) const { return FButtons[static_cast<int>(AKind)].get(); }
  int MaxButtonWidth() const { return FMaxButtonWidth; }
  virtual bool IsModern() { return false; }

 protected:
  // Has one slot for each TDateButton value, whether or not that button is shown; visibility is a
  // matter of the visible list and not of this array.
  std::array<std::unique_ptr<TcxCalendarButtonViewInfo>, 5> FButtons;
  int FMaxButtonWidth = 0;
};

class TcxCalendarModernButtonsViewInfo : public TcxCalendarButtonsViewInfo {
 public:
  using TcxCalendarButtonsViewInfo::TcxCalendarButtonsViewInfo;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override;
  void Initialize() override;
  // Goes straight to the children and skips the inherited Paint, so the modern row has no
  // background of its own.
  void Paint(core::TcxCanvas* ACanvas) override { PaintChildren(ACanvas); }
  bool IsModern() override { return true; }
};

// The caption of a date-and-time calendar, or the modern today header.
class TcxCalendarHeaderViewInfo : public TcxCalendarElementViewInfo {
 public:
  using TcxCalendarElementViewInfo::TcxCalendarElementViewInfo;
  ui::TSize DoCalculateSize() override;
  void CalculateBounds() override;
  int GetHitTestIndex() override { return cchtHeader; }
  void Paint(core::TcxCanvas* ACanvas) override;
  // Prepared here for the derived header. This class inherits CanFade() returning false, so fading
  // comes into play once TcxCalendarModernHeaderViewInfo overrides that.
  void DrawFadeImage(core::TcxCanvas* ACanvas) override;
  virtual String GetText();
  const TRect& TextRect() const { return FTextRect; }

 protected:
  TRect FTextRect{};
};

// Reuses the text rectangle and the hit bit of the plain header, but can be clicked and can fade.
class TcxCalendarModernHeaderViewInfo : public TcxCalendarHeaderViewInfo {
 public:
  using TcxCalendarHeaderViewInfo::TcxCalendarHeaderViewInfo;
  String GetText() override;
  void CalculateBounds() override;
  void Click() override;
  bool CanFade() override;
};

// ---- the time part (date-and-time kind) ----------------------------------------------------
class TcxClock;

// An analogue clock: a window of its own over the calendar, shown while the
// element is visible.
class TcxCalendarClockViewInfo : public TcxCalendarElementViewInfo {
 public:
  explicit TcxCalendarClockViewInfo(TcxCustomCalendar* ACalendar);
  ~TcxCalendarClockViewInfo() override;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override { return FClockSize; }
  // The clock is a window and not a drawing, so it has to be shown and hidden explicitly along
  // with the element.
  void SetShowing(bool AValue);
  // Only stores the size; it counts the next time the sizes are calculated. The classic clock has
  // no size of its own and stays 0 by 0 until the time part has set one.
  void SetClockSize(const ui::TSize& AValue) { FClockSize = AValue; }
  TcxClock* Clock() const { return FClock; }

 protected:
  TcxClock* FClock;
  ui::TSize FClockSize{};
};

// The modern clock takes the painter's size.
class TcxCalendarModernClockViewInfo : public TcxCalendarClockViewInfo {
 public:
  explicit TcxCalendarModernClockViewInfo(TcxCustomCalendar* ACalendar);
  // Replaces the inherited answer, so a size given through SetClockSize has no influence on the
  // layout of the modern clock.
  ui::TSize DoCalculateSize() override;
};

// The time editor, first in the tab order; its changes reach the root's
// TimeChanged while it shows.
class TcxCalendarTimeEditViewInfo : public TcxCalendarElementViewInfo {
 public:
  explicit TcxCalendarTimeEditViewInfo(TcxCustomCalendar* ACalendar);
  ~TcxCalendarTimeEditViewInfo() override;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override;
  // The editor is a control with its own window state, so hiding the element has to reach it
  // explicitly.
  void SetShowing(bool AValue);
  TcxTimeEdit* TimeEdit() const { return FTimeEdit; }

 private:
  TcxTimeEdit* FTimeEdit;
};

// Clock above the time editor (classic); the modern layout puts the editor
// in the band of the button row.
class TcxCalendarTimeViewInfo : public TcxCalendarElementViewInfo {
 public:
  explicit TcxCalendarTimeViewInfo(TcxCustomCalendar* ACalendar);
  ~TcxCalendarTimeViewInfo() override;
  // Makes the clock (a constructor cannot call the factory).
  void CreateElements();
  void AddVisibleElements() override;
  void CalculateBounds() override;
  void CalculateChildSizes() override;
  ui::TSize DoCalculateSize() override;
  virtual void DoCalculateBounds();
  // Shows or hides the clock's and the editor's windows.
  void SetShowing(bool AValue);
  // The height is given from outside and only stored here, so it has to be set before the sizes
  // and bounds that rely on it are calculated. It starts at 0.
  void SetHeight(int AValue) { FHeight = AValue; }
  int Height() const { return FHeight; }
  TcxCalendarClockViewInfo* ClockInfo() const { return FClockInfo.get(); }
  TcxCalendarTimeEditViewInfo* TimeEditInfo() const { return FTimeEditInfo.get(); }

 protected:
  virtual TcxCalendarClockViewInfo* CreateClockInfo();
  // The classic margin: half the band left around the buttons.
  int Margin();
  rtl::OwnedPtr<TcxCalendarClockViewInfo> FClockInfo;
  int FHeight = 0;
  rtl::OwnedPtr<TcxCalendarTimeEditViewInfo> FTimeEditInfo;
};

class TcxCalendarModernTimeViewInfo : public TcxCalendarTimeViewInfo {
 public:
  using TcxCalendarTimeViewInfo::TcxCalendarTimeViewInfo;
  void CalculateChildSizes() override;
  ui::TSize DoCalculateSize() override;
  void DoCalculateBounds() override;

 protected:
  // The only thing needed to get the modern clock: CreateElements runs after construction and so
  // reaches this override.
  TcxCalendarClockViewInfo* CreateClockInfo() override;
};

// ---- the root -------------------------------------------------------------------------------
class TcxCalendarViewInfo : public TcxCalendarElementViewInfo {
 public:
  // Leaves the children null. Until CreateElements has run, the accessors below return null and a
  // call such as Reset has nothing to work on.
  explicit TcxCalendarViewInfo(TcxCustomCalendar* ACalendar) : TcxCalendarElementViewInfo(ACalendar) {}
  // Makes the children (a constructor cannot call the factories).
  void CreateElements();

  virtual TRect CalculateButtonsAreaBounds();
  // The factories hand over a new object, which the root then owns. A derived view changes its
  // parts by overriding them and leaves the rest of the set-up alone.
  virtual TcxCalendarButtonsViewInfo* CreateButtonsViewInfo();
  virtual TcxCalendarHeaderViewInfo* CreateHeaderViewInfo();
  virtual TcxCalendarDateViewInfo* CreateDateViewInfo();
  // None here: the classic and modern views make theirs.
  virtual TcxCalendarTimeViewInfo* CreateTimeViewInfo() { return nullptr; }
  // Decides whether letting go of the mouse over a date may close a popup calendar. The touch view
  // refuses, since there a value is confirmed with a button.
  virtual bool AllowHidePopupOnMouseUp();
  virtual void DoCalculateBounds();
  virtual void DrawBackround(core::TcxCanvas* ACanvas);
  virtual ui::TSize GetArrowSize();
  // One column width. It depends on FColWidth, so it is 0 until the column width has been
  // calculated.
  virtual int GetButtonSpace() { return FColWidth; }
  virtual TRect GetDateInfoOffsets() { return {0, 0, 0, 0}; }
  virtual String GetMonthDateHeaderText();
  virtual bool IsButtonsTabStop();
  virtual bool IsButtonVisible(TDateButton AButton);
  virtual bool IsDateHeaderTransparent();
  virtual bool IsHeaderVisible();
  virtual bool IsYearDateHeaderVisible();
  // Relies on the date view existing, so it must not be called before CreateElements. It brings a
  // drilled-down modern view back to the month level.
  virtual void Reset() { FDateViewInfo->Reset(); }
  // Whether the elements inside fade: only with a skin painter.
  bool CanFade() override;
  // The calendar as a whole never fades.
  void UpdateFader(TcxCalendarElementState ANewState) override {}
  virtual bool HasBackground();
  // Entry point for a change of the shown page. The touch view overrides it with an empty body, as
  // wheels have no page to turn.
  virtual void SetFirstDate(bool AAnimated, TDateTime ADate);
  virtual void SetSelectDate(bool ARepositionVisibleDates, bool AAnimated, TDateTime ADate);
  bool HasTimePart();
  bool AnyButtonVisible();
  int HeaderBorder();
  // The time editor's change: the clock and the calendar's Time follow, the
  // caption is repainted; the owner hears of it only with the date.
  void TimeChanged(rtl::TObject* Sender);

  void AddVisibleElements() override;
  void CalculateBounds() override;
  void CalculateChildSizes() override;
  ui::TSize DoCalculateSize() override;
  int GetHitTestIndex() override { return cchtBackground; }
  void Initialize() override;
  void Paint(core::TcxCanvas* ACanvas) override;

  TcxCalendarButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo.get(); }
  // May be null: the base factory makes none, and the touch view inherits that factory. Check it
  // before use, even for a date-and-time calendar.
  TcxCalendarTimeViewInfo* TimeViewInfo() const { return FTimeViewInfo.get(); }
  TcxCalendarHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo.get(); }
  TcxCalendarDateViewInfo* DateViewInfo() const { return FDateViewInfo.get(); }
  int ColWidth() const { return FColWidth; }
  int RowHeight() const { return FRowHeight; }
  int ButtonsHeight() const { return FButtonsHeight; }
  int ButtonsOffset() const { return FButtonsOffset; }
  int ButtonsRegionHeight() const { return FButtonsRegionHeight; }
  int HeaderHeight() const { return FHeaderHeight; }
  int SpaceWidth() const { return FSpaceWidth; }

 protected:
  rtl::OwnedPtr<TcxCalendarButtonsViewInfo> FButtonsViewInfo;
  rtl::OwnedPtr<TcxCalendarHeaderViewInfo> FHeaderViewInfo;
  rtl::OwnedPtr<TcxCalendarDateViewInfo> FDateViewInfo;
  rtl::OwnedPtr<TcxCalendarTimeViewInfo> FTimeViewInfo;
  // Measures shared by the parts, which read them through the accessors above. They are 0 until
  // the root has calculated them, so the root has to do that before a child is asked for its size.
  int FColWidth = 0, FRowHeight = 0, FButtonsHeight = 0, FButtonsOffset = 0, FButtonsRegionHeight = 0,
      FHeaderHeight = 0, FSpaceWidth = 0;
};

class TcxMonthListBox;

// The classic root. On top of the common parts it has the month list, a popup window that exists
// beside the element tree and is not one of the visible elements.
class TcxCalendarClassicViewInfo : public TcxCalendarViewInfo {
 public:
  explicit TcxCalendarClassicViewInfo(TcxCustomCalendar* ACalendar);
  ~TcxCalendarClassicViewInfo() override;
  TRect GetMonthListBoxOwnerBounds();
  TcxCalendarTimeViewInfo* CreateTimeViewInfo() override { return new TcxCalendarTimeViewInfo(FCalendar); }
  void Initialize() override;
  TcxMonthListBox* MonthListBox() const { return FMonthListBox; }

 private:
  TcxMonthListBox* FMonthListBox;
};

// ---- modern view ----------------------------------------------------------------------------
class TcxCalendarModernDateViewInfo;

class TcxCalendarModernDayCellViewInfo : public TcxCalendarDayCellViewInfo {
 public:
  using TcxCalendarDayCellViewInfo::TcxCalendarDayCellViewInfo;
  void CalculateTextRect() override;
  // Lifts the restrictions of the classic day cell, so a modern one can also take on the states
  // that are closed to the classic one.
  TcxCalendarElementStates GetForbiddenStates() override { return {}; }
  ui::TSize GetMinSize() override;
  void Initialize() override;
};

// Differs from the classic month table in its cells and in two drawing steps. Dates, navigation
// and week numbers are inherited.
class TcxCalendarModernMonthTableViewInfo : public TcxCalendarMonthTableViewInfo {
 public:
  using TcxCalendarMonthTableViewInfo::TcxCalendarMonthTableViewInfo;
  TcxCalendarDateCellViewInfo* CreateDateCell(int AIndex, int AColumn, int ARow) override;
  void DrawDelimeters(core::TcxCanvas* ACanvas) override;
  void DrawWeekDays(core::TcxCanvas* ACanvas) override;
};

// A month, year or decade cell of the modern view's large tables.
class TcxCalendarModernLargeCellViewInfo : public TcxCalendarDateCellViewInfo {
 public:
  using TcxCalendarDateCellViewInfo::TcxCalendarDateCellViewInfo;
  void CalculateTextRect() override;
  TDateTime DoCalculateValue() override;
  ui::TSize GetMinSize() override;
  String GetText() override;
  bool IsEnabled() override;
  bool IsSelected() override;
  void Initialize() override;
  void MouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) override;
  // The only way to tell month, year and decade cells apart. The three names below are aliases of
  // this one class, so neither overloads nor casts can distinguish them.
  TcxCalendarModernDateViewStyle Level() const;
};
using TcxCalendarModernMonthCellViewInfo = TcxCalendarModernLargeCellViewInfo;
using TcxCalendarModernYearCellViewInfo = TcxCalendarModernLargeCellViewInfo;
using TcxCalendarModernDecadeCellViewInfo = TcxCalendarModernLargeCellViewInfo;

// One class for the three levels above the month. The level chosen at construction decides the
// unit of the steps and the meaning of the cells; the table aliases below name the same type.
class TcxCalendarModernLargeCellTableViewInfo : public TcxCalendarDateTableViewInfo {
 public:
  TcxCalendarModernLargeCellTableViewInfo(TcxCustomCalendar* ACalendar, TcxCalendarModernDateViewStyle ALevel,
                                          TcxCalendarModernDateViewInfo* ADateView);
  TcxCalendarDateCellViewInfo* CreateDateCell(int AIndex, int AColumn, int ARow) override;
  bool IsDateEnabled(TDateTime ADate) override;
  ui::TSize GetMinSize() override;
  // Twelve cells in three rows of four. The months of a year fill them exactly, while the ten
  // years of a decade or the ten decades of a century leave two cells over.
  ui::TPoint GetTableSize() override { return {4, 3}; }
  // The 4 is the number of columns and has to follow GetTableSize. One row down is four months at
  // the year level, four years at the decade level and four decades, so 40 years, at the century
  // level.
  TDateTime GetDateInNextRow(TDateTime D) override { return Shift(D, 4); }
  TDateTime GetDateInPreviousRow(TDateTime D) override { return Shift(D, -4); }
  TDateTime GetFirstDate(TDateTime D) override;
  TDateTime GetFirstDateInRow(TDateTime D) override;
  TDateTime GetLastDate(TDateTime D) override;
  TDateTime GetLastDateInRow(TDateTime D) override;
  TDateTime GetNextDate(TDateTime D) override { return Shift(D, 1); }
  TDateTime GetNextPageDate(TDateTime D) override;
  TDateTime GetPreviousDate(TDateTime D) override { return Shift(D, -1); }
  TDateTime GetPreviousPageDate(TDateTime D) override;
  void CalculateChildSizes() override;
  ui::TSize DoCalculateSize() override;
  TcxCalendarModernDateViewStyle Level() const { return FLevel; }
  ui::TSize MinCellSize();
  int StartYear();  // S of the level

 private:
  // D moved by ACount units of the level (months, years, decades).
  TDateTime Shift(TDateTime D, int ACount);
  // Set once in the constructor. The date view changes level by switching to another table, not by
  // altering this field.
  TcxCalendarModernDateViewStyle FLevel;
  // Borrowed: the date view owns this table and so outlives it.
  TcxCalendarModernDateViewInfo* FDateView;
};
using TcxCalendarModernYearTableViewInfo = TcxCalendarModernLargeCellTableViewInfo;
using TcxCalendarModernDecadeTableViewInfo = TcxCalendarModernLargeCellTableViewInfo;
using TcxCalendarModernCenturyTableViewInfo = TcxCalendarModernLargeCellTableViewInfo;

class TcxCalendarModernDateHeaderCellViewInfo : public TcxCalendarMonthDateHeaderCellViewInfo {
 public:
  using TcxCalendarMonthDateHeaderCellViewInfo::TcxCalendarMonthDateHeaderCellViewInfo;
  bool IsEnabled() override;
  // Cancels the inherited reaction to the button going down, which belongs to the classic title.
  // The modern title acts on a complete click, so pressing and then leaving it has no effect
  // through this method.
  void MouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) override {}
  void Click() override;
  void Paint(core::TcxCanvas* ACanvas) override;
  bool CanFade() override;
  void DrawFadeImage(core::TcxCanvas* ACanvas) override;
};

// Has a single header, whose title and arrows serve whichever level is showing. There is no
// separate year header to lay out.
class TcxCalendarModernDateHeadersViewInfo : public TcxCalendarElementViewInfo {
 public:
  explicit TcxCalendarModernDateHeadersViewInfo(TcxCustomCalendar* ACalendar);
  void AddVisibleElements() override;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override;
  void Initialize() override;
  TcxCalendarDateHeaderViewInfo* MonthHeader() const { return FMonthHeader.get(); }

 private:
  rtl::OwnedPtr<TcxCalendarDateHeaderViewInfo> FMonthHeader;
};

// One picture of an animation: alpha, scale and offset moving linearly
// from a start to an end state over the steps.
struct TcxCalendarAnimatedImageState {
  // The defaults describe an untouched picture: fully opaque, original size, not shifted. A start
  // or end state therefore needs to name just what differs.
  rtl::Byte Alpha = 255;
  float ScaleX = 1, ScaleY = 1;
  float OffsetX = 0, OffsetY = 0;
};

// Works in three steps that depend on each other: Initialize turns the two states into a change
// per step, Calculate applies a position to them, and Draw uses the result. With alpha going from
// 255 to 0 over 255 steps the change is -1, so position 100 gives an alpha of 155.
class TcxCalendarAnimatedImageInfo {
 public:
  TcxCalendarAnimatedImageInfo(ui::TBitmap* AImage, const TRect& ADest, const TRect& ASource, const TRect& AClip,
                               const TcxCalendarAnimatedImageState& AStart, const TcxCalendarAnimatedImageState& AEnd);
  void Initialize(int AStepCount);
  void Calculate(int APosition);
  void Draw(ui::TBitmap* ATarget, const ui::TPoint& AOrigin);
  const TRect& CurrentDestBounds() const { return FCurrentDestBounds; }
  int CurrentAlphaValue() const { return FCurrentAlphaValue; }

 private:
  // The bitmap has to stay alive and unchanged until the animation is over, as it is read again
  // for each frame.
  ui::TBitmap* FImage;  // owned by the date view
  TcxCalendarAnimatedImageState FStartState, FEndState;
  TRect FDestBounds, FSourceBounds, FClipRect, FCurrentDestBounds{};
  int FCurrentAlphaValue = 255;
  // Change per step, derived in Initialize. They start at 0, which means no movement, so a picture
  // that was not initialised does not animate.
  float FScaleKoefX = 0, FScaleKoefY = 0, FOffsetKoefX = 0, FOffsetKoefY = 0, FAlphaKoef = 0;
};

class TcxCalendarModernDateViewAnimationController {
 public:
  explicit TcxCalendarModernDateViewAnimationController(TcxCalendarModernDateViewInfo* ADateView)
      : FDateViewInfo(ADateView) {}
  ~TcxCalendarModernDateViewAnimationController();
  // Takes over the picture info. The pictures belong to one run, so those of an earlier run have
  // to be cleared before new ones are added.
  void Add(std::unique_ptr<TcxCalendarAnimatedImageInfo> AInfo) { FImageInfos.push_back(std::move(AInfo)); }
  // Destroys the infos, which invalidates pointers obtained from Image().
  void Clear() { FImageInfos.clear(); }
  void Start();
  void Draw(core::TcxCanvas* ACanvas);
  bool IsActive() const { return FIsActive; }
  int ImageCount() const { return static_cast<int>(FImageInfos.size()); }
  TcxCalendarAnimatedImageInfo* Image(int I) const { return FImageInfos[I].get(); }
  // Called with each position (tests watch the frames).
  rtl::Method<void(int APosition)> OnFrame;

 private:
  // Position and finished flag come by reference, so the handler can influence the running
  // transition as well as follow it.
  void DoOnAnimation(lookandfeel::TdxAnimationTransition* Sender, int& APosition, bool& AFinished);
  lookandfeel::TdxAnimationTransition* FAnimation = nullptr;
  TcxCalendarModernDateViewInfo* FDateViewInfo;
  std::vector<std::unique_ptr<TcxCalendarAnimatedImageInfo>> FImageInfos;
  bool FIsActive = false;
};

// Adds the drill-down levels and the transitions to the date view. The first date, the selected
// date and the level can each change with or without animation, and the result has to be the same:
// the pictures only bridge the time until the new state is painted directly.
class TcxCalendarModernDateViewInfo : public TcxCalendarDateViewInfo {
 public:
  explicit TcxCalendarModernDateViewInfo(TcxCustomCalendar* ACalendar);
  ~TcxCalendarModernDateViewInfo() override;
  void AddVisibleElements() override;
  void CalculateChildSizes() override;
  void CalculateTableBounds() override;
  // Leaves a gap of 7 above the table and none at the other sides.
  TRect GetTableOffsets() override { return {0, 7, 0, 0}; }
  void SynchronizeSelectDate() override;
  void ChangeFirstDate(bool AAnimated, TDateTime ADate) override;
  void ChangeSelectDate(bool ARepositionVisibleDates, bool AAnimated, TDateTime ADate) override;
  TcxCalendarDateTableViewInfo* CurrentTable() override;
  // Sets the level directly, without animation, recalculation or repainting. Whoever calls it has
  // to lay the calendar out again afterwards.
  void Reset() override { FViewStyle = TcxCalendarModernDateViewStyle::cvdsMonth; }
  ui::TSize DoCalculateSize() override;
  void KeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  void Paint(core::TcxCanvas* ACanvas) override;

  void SetViewStyle(TcxCalendarModernDateViewStyle V);
  void ChangeViewStyle(TcxCalendarModernDateViewStyle V, bool AAnimated);
  void NextViewStyle();
  void PreviousViewStyle();
  TcxCalendarModernDateViewStyle ViewStyle() const { return FViewStyle; }
  TcxCalendarDateTableViewInfo* Table(TcxCalendarModernDateViewStyle V);
  TcxCalendarModernDateViewAnimationController* AnimationController() const { return FAnimationController.get(); }
  const ui::TSize& MaxTableSize() const { return FMaxTableSize; }
  const TRect& TableAreaBounds() const { return FTableAreaBounds; }
  // The headers element in its real type, sparing callers the cast from the plain element the base
  // class stores.
  TcxCalendarModernDateHeadersViewInfo* ModernHeaders() const;

 private:
  void InternalSetViewStyle(TcxCalendarModernDateViewStyle V);
  void Recalculate();
  ui::TBitmap* RecreateImage();
  void RunDateAnimation();
  void RunLevelAnimation();
  void AddHeaderImages();
  TRect ToView(const TRect& R) const;
  rtl::OwnedPtr<TcxCalendarModernDateViewAnimationController> FAnimationController;
  // The old and the new look as bitmaps. The animated picture infos merely point at them, so
  // neither may be replaced while an animation still uses it.
  rtl::OwnedPtr<ui::TBitmap> FStartImage, FEndImage;
  TRect FPrevSelectCellBounds{}, FNexSelectCellBounds{};
  TcxDirection FDirection = TcxDirection::dirLeft;
  ui::TSize FMaxTableSize{};
  TRect FTableAreaBounds{};
  // Three tables for four levels: the month level uses the inherited FMonthTableViewInfo. A level
  // therefore cannot be used as an index here without taking the month into account.
  std::array<std::unique_ptr<TcxCalendarModernLargeCellTableViewInfo>, 3> FLargeTables;
  TcxCalendarModernDateViewStyle FViewStyle = TcxCalendarModernDateViewStyle::cvdsMonth;
};

// Swaps in the modern parts through the factories and changes the layout around them. The title
// row has no year header and takes no background of its own.
class TcxCalendarModernViewInfo : public TcxCalendarViewInfo {
 public:
  using TcxCalendarViewInfo::TcxCalendarViewInfo;
  TcxCalendarButtonsViewInfo* CreateButtonsViewInfo() override;
  TcxCalendarHeaderViewInfo* CreateHeaderViewInfo() override;
  TcxCalendarDateViewInfo* CreateDateViewInfo() override;
  TcxCalendarTimeViewInfo* CreateTimeViewInfo() override { return new TcxCalendarModernTimeViewInfo(FCalendar); }
  bool AllowHidePopupOnMouseUp() override;
  int GetDateTimeInfoOffset();
  void DoCalculateBounds() override;
  ui::TSize DoCalculateSize() override;
  ui::TSize GetArrowSize() override;
  TRect GetDateInfoOffsets() override;
  int GetHeaderOffset();
  String GetMonthDateHeaderText() override;
  bool IsHeaderVisible() override;
  bool IsYearDateHeaderVisible() override { return false; }
  bool IsDateHeaderTransparent() override { return true; }
  void Paint(core::TcxCanvas* ACanvas) override;
  // Relies on CreateDateViewInfo having made a modern date view. A descendant that overrides that
  // factory has to return a class derived from TcxCalendarModernDateViewInfo.
  TcxCalendarModernDateViewInfo* ModernDateView() const;
};

// ---- touch view -----------------------------------------------------------------------------
// The modern row aligned to the right, with OK and Cancel a group of their
// own one gap away from the others.
class TcxCalendarTouchUIButtonsViewInfo : public TcxCalendarModernButtonsViewInfo {
 public:
  using TcxCalendarModernButtonsViewInfo::TcxCalendarModernButtonsViewInfo;
  void CalculateBounds() override;
  ui::TSize DoCalculateSize() override;
};

// The whole calendar as a date-time wheel picker (a window of its own)
// over the button row. Turning the wheels only stores the date and time;
// OK reports them.
class TcxCalendarTouchUIViewInfo : public TcxCalendarViewInfo {
 public:
  explicit TcxCalendarTouchUIViewInfo(TcxCustomCalendar* ACalendar);
  ~TcxCalendarTouchUIViewInfo() override;

  TcxCalendarButtonsViewInfo* CreateButtonsViewInfo() override;
  // Turning a wheel ends with the mouse being released, and that must not close the popup.
  bool AllowHidePopupOnMouseUp() override { return false; }
  void DoCalculateBounds() override;
  ui::TSize DoCalculateSize() override;
  bool IsButtonsTabStop() override { return true; }
  bool IsButtonVisible(TDateButton AButton) override;
  bool IsHeaderVisible() override { return false; }
  // Ignored on purpose: the wheels show one value and no page, so there is no first date to
  // display.
  void SetFirstDate(bool, TDateTime) override {}
  void SetSelectDate(bool ARepositionVisibleDates, bool AAnimated, TDateTime ADate) override;
  void AddVisibleElements() override;
  void InitializeVisibleElements() override;
  void Paint(core::TcxCanvas* ACanvas) override;

  // The value the picker shows: the selected date, with the time for a
  // date-and-time calendar.
  TDateTime GetDateTime();
  void DatePickerValueChanged(rtl::TObject* Sender);
  TdxDateTimeWheelPicker* DateTimeWheelPicker() const { return FDateTimeWheelPicker; }

 private:
  // A control and not an element, so it does not take part in the visible list and has to be
  // placed and repainted on its own.
  TdxDateTimeWheelPicker* FDateTimeWheelPicker;
};

// ---- painters -------------------------------------------------------------------------------
class TcxCalendarPainter {
 public:
  // A painter keeps nothing but the borrowed calendar; what to draw comes in with the element
  // passed to each method. It can thus be replaced together with the view without carrying
  // anything over.
  explicit TcxCalendarPainter(TcxCustomCalendar* ACalendar) : FCalendar(ACalendar) {}
  virtual ~TcxCalendarPainter() = default;
  virtual void DrawArrow(core::TcxCanvas* ACanvas, TcxCalendarArrowViewInfo* AArrow);
  virtual void DrawButtonsBackground(core::TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawDateCellText(core::TcxCanvas* ACanvas, TcxCalendarDateCellViewInfo* ACell);
  virtual void DrawDateCellBackground(core::TcxCanvas* ACanvas, TcxCalendarDateCellViewInfo* ACell);
  virtual void DrawDateCellSelection(core::TcxCanvas* ACanvas, TcxCalendarDateCellViewInfo* ACell);
  virtual void DrawDateHeaderCell(core::TcxCanvas* ACanvas, TcxCalendarDateHeaderCellViewInfo* ACell);
  // Empty in the base painter, as is DrawHeaderText. The modern painter fills both in, which lets
  // text be drawn separately from the cell or header around it.
  virtual void DrawDateHeaderCellText(core::TcxCanvas* ACanvas, TcxCalendarDateHeaderCellViewInfo* ACell) {}
  virtual void DrawHeader(core::TcxCanvas* ACanvas, TcxCalendarHeaderViewInfo* AHeader);
  virtual void DrawHeaderText(core::TcxCanvas* ACanvas, TcxCalendarHeaderViewInfo* AHeader) {}
  virtual TColor GetCellTextColor(TcxCalendarElementStates AStates);

 protected:
  lookandfeel::TcxCustomLookAndFeelPainter* LFPainter() const;
  TcxCustomCalendar* FCalendar;
};

class TcxCalendarModernPainter : public TcxCalendarPainter {
 public:
  using TcxCalendarPainter::TcxCalendarPainter;
  void DrawArrow(core::TcxCanvas* ACanvas, TcxCalendarArrowViewInfo* AArrow) override;
  // Draws nothing, so the calendar's background shows through behind a modern cell.
  void DrawDateCellBackground(core::TcxCanvas* ACanvas, TcxCalendarDateCellViewInfo* ACell) override {}
  void DrawDateCellSelection(core::TcxCanvas* ACanvas, TcxCalendarDateCellViewInfo* ACell) override;
  void DrawDateHeaderCell(core::TcxCanvas* ACanvas, TcxCalendarDateHeaderCellViewInfo* ACell) override;
  void DrawDateHeaderCellText(core::TcxCanvas* ACanvas, TcxCalendarDateHeaderCellViewInfo* ACell) override;
  void DrawHeader(core::TcxCanvas* ACanvas, TcxCalendarHeaderViewInfo* AHeader) override;
  void DrawHeaderText(core::TcxCanvas* ACanvas, TcxCalendarHeaderViewInfo* AHeader) override;
  TColor GetCellTextColor(TcxCalendarElementStates AStates) override;
};

// ---- controllers ----------------------------------------------------------------------------
class TcxCalendarController {
 public:
  explicit TcxCalendarController(TcxCustomCalendar* ACalendar);
  virtual ~TcxCalendarController();
  // The public methods are fixed and pass straight on to the virtual DoXxx ones. Derived
  // controllers override the DoXxx methods, while the calendar calls these.
  bool CanFocus() { return DoCanFocus(); }
  void DblClick() { DoDblClick(); }
  // The key arrives by value, although the control receives it by reference, so a controller
  // cannot mark it as used by changing it.
  void KeyDown(rtl::Word AKey, ui::TShiftState AShift) { DoKeyDown(AKey, AShift); }
  void MouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) {
    DoMouseDown(AButton, AShift, X, Y);
  }
  void MouseLeave() { DoMouseLeave(); }
  void MouseMove(ui::TShiftState AShift, int X, int Y) { DoMouseMove(AShift, X, Y); }
  void MouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y) { DoMouseUp(AButton, AShift, X, Y); }
  bool MouseWheel(ui::TShiftState AShift, int AWheelDelta, const ui::TPoint& AMousePos) {
    return DoMouseWheel(AShift, AWheelDelta, AMousePos);
  }

  // A virtual factory. When it is called from this class's constructor, an override in a derived
  // controller is not reached.
  virtual TcxCalendarHitTest* CreateHitTestController() { return new TcxCalendarHitTest(this); }
  virtual bool DoCanFocus() { return true; }
  virtual void DoDblClick();
  virtual void DoKeyDown(rtl::Word AKey, ui::TShiftState AShift);
  virtual void DoMouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y);
  virtual void DoMouseLeave();
  virtual void DoMouseMove(ui::TShiftState AShift, int X, int Y);
  virtual void DoMouseUp(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y);
  virtual bool DoMouseWheel(ui::TShiftState AShift, int AWheelDelta, const ui::TPoint& AMousePos);
  virtual bool IsMouseWheelHandleNeeded(ui::TShiftState AShift, int AWheelDelta, const ui::TPoint& AMousePos) {
    return true;
  }
  virtual void HidePopup(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason);

  // Use this and SetPressedElement instead of assigning the fields, so that the element losing the
  // role and the one gaining it can both be updated. Null means no element.
  void SetHotElement(TcxCalendarElementViewInfo* E);
  void SetPressedElement(TcxCalendarElementViewInfo* E);
  void StartArrowTimer();
  TcxCalendarHitTest* HitTest() const { return FHitTest.get(); }
  TcxCalendarElementViewInfo* HotElement() const { return FHotElement; }
  TcxCalendarElementViewInfo* PressedElement() const { return FPressedElement; }
  core::TcxTimer* Timer() const { return FTimer.get(); }
  TcxCustomCalendar* Calendar() const { return FCalendar; }

 protected:
  void DoScrollArrow(rtl::TObject* Sender);
  rtl::OwnedPtr<TcxCalendarHitTest> FHitTest;
  // Borrowed from the view-info tree, like FPressedElement. Both have to be reset before the
  // elements are destroyed, or the next mouse message would touch a freed object.
  TcxCalendarElementViewInfo* FHotElement = nullptr;
  TcxCustomCalendar* FCalendar;
  TcxCalendarElementViewInfo* FPressedElement = nullptr;
  // The deleter is a function pointer, so this member cannot be default-constructed: the
  // constructor has to supply the deleter even when there is no timer yet. An empty pointer means
  // nothing is being repeated.
  std::unique_ptr<core::TcxTimer, void (*)(core::TcxTimer*)> FTimer;
};

// Has to take the open month list into account, which is why keys, the wheel and closing the popup
// are treated differently from the base controller.
class TcxCalendarClassicController : public TcxCalendarController {
 public:
  using TcxCalendarController::TcxCalendarController;
  void DoKeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  bool IsMouseWheelHandleNeeded(ui::TShiftState AShift, int AWheelDelta, const ui::TPoint& AMousePos) override;
  void HidePopup(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason) override;
};

class TcxCalendarModernController : public TcxCalendarController {
 public:
  using TcxCalendarController::TcxCalendarController;
  void DoKeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  bool DoMouseWheel(ui::TShiftState AShift, int AWheelDelta, const ui::TPoint& AMousePos) override;
};

// The touch view's picker takes its own input: the calendar takes no focus,
// no wheel and only Escape.
class TcxCalendarTouchUIController : public TcxCalendarController {
 public:
  using TcxCalendarController::TcxCalendarController;
  // Refusing the focus leaves it to the picker; otherwise the calendar would take the keys meant
  // for the wheels.
  bool DoCanFocus() override { return false; }
  void DoKeyDown(rtl::Word AKey, ui::TShiftState AShift) override;
  bool DoMouseWheel(ui::TShiftState, int, const ui::TPoint&) override { return false; }
};

// ---- month list -----------------------------------------------------------------------------
class TcxMonthListBox : public lookandfeel::TcxCustomPopupWindow {
  RTL_CLASS(TcxMonthListBox, lookandfeel::TcxCustomPopupWindow)

 public:
  explicit TcxMonthListBox(TcxCustomCalendar* ACalendar);
  ~TcxMonthListBox() override;
  void Popup(ui::TWinControl* AFocusedControl) override;
  void CloseUp() override;
  // Fills the list for the calendar's shown month; false when fewer than
  // two months can be listed (the list does not open then).
  bool PrepareItems();
  core::TcxCustomCalendarTable* CalendarTable() const;
  bool ShowYears() const { return FShowYears; }
  void SetShowYears(bool AValue) { FShowYears = AValue; }
  // Distance in months from the shown month to the first item; the following items are one month
  // later each. With a value of -3, item 0 is three months back and item 3 is the shown month
  // itself.
  int TopMonthDelta() const { return FTopMonthDelta; }
  int ItemCount() const { return FItemCount; }
  int ItemHeight() const { return FItemHeight; }
  // -1 while no item is marked, so check it before passing it to ItemDate or ItemText.
  int ItemIndex() const { return FItemIndex; }
  // The first day of the month of item AIndex.
  TDateTime ItemDate(int AIndex) const;
  String ItemText(int AIndex) const;
  core::TcxTimer* ScrollTimer() const { return FTimer.get(); }
  void DoTimer(rtl::TObject* Sender);
  // Pointer handling in client coordinates (the window's handlers call these).
  void TrackPoint(int X, int Y);
  void Release();

 protected:
  void DrawFrame() override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

 private:
  TDateTime MonthDate(int ADelta) const;
  // Keeps the list inside what the calendar can display. It is asked with a distance in months, so
  // it can be tested for a row before scrolling there.
  bool CanShowMonth(int ADelta) const;
  void SetItemIndex(int AValue);
  TcxCustomCalendar* FCalendar;
  // The shown month, split into its parts, taken as the base for the month distances. It is a
  // copy, so the items do not shift while the list is open.
  core::TcxDateTime FCurrentDate{};
  int FTopMonthDelta = 0;
  int FItemHeight = 0;
  int FItemIndex = -1;
  int FItemCount = 0;
  int FSign = 0;
  bool FShowYears = true;
  // As with the controller's timer, the function-pointer deleter has to be given in the
  // constructor. The timer scrolls the list while the pointer is held outside it, so it must be
  // gone before the list box is.
  std::unique_ptr<core::TcxTimer, void (*)(core::TcxTimer*)> FTimer;
};

// ---- the control ----------------------------------------------------------------------------
class TcxCustomCalendar : public lookandfeel::TcxControl {
  RTL_CLASS(TcxCustomCalendar, lookandfeel::TcxControl)

 public:
  explicit TcxCustomCalendar(rtl::TComponent* AOwner);
  ~TcxCustomCalendar() override;

  // False for a calendar placed on a form. A calendar used as the drop-down of an editor overrides
  // it.
  virtual bool IsPopup() { return false; }
  virtual void Calculate();
  // This factory and the two after it have to agree on the view: a modern view info, for example,
  // expects modern parts around it. A descendant that overrides one should check that the other
  // two still match.
  virtual TcxCalendarController* CreateController();
  virtual TcxCalendarPainter* CreatePainter();
  virtual TcxCalendarViewInfo* CreateViewInfo();
  // Half the font size in whole numbers, so the gap grows with the font: a size of 11 gives 5.
  virtual int GetButtonsRegionOffset() { return GetFontSize() / 2; }
  virtual TDateTime GetLastDate();
  virtual ui::TPoint GetMonthCalendarOffset();
  virtual TDateTime GetRealFirstDate();
  virtual TDateTime GetRealLastDate();
  virtual TcxCalendarView GetRealView();
  virtual ui::TSize GetSize();
  virtual void HidePopup(rtl::TObject* Sender, editors::TcxEditCloseUpReason AReason);
  virtual void SetFirstDate(TDateTime ADate);
  virtual void SetSelectDate(TDateTime ADate);

  // Calls nest by counting, so two BeginUpdate calls need two EndUpdate calls. A missing EndUpdate
  // leaves the calendar locked, which makes it worth pairing them so that an exception cannot skip
  // the second.
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  using lookandfeel::TcxControl::Changed;
  // The using-declaration above is needed because declaring Changed here would otherwise hide the
  // overloads of the base class.
  void Changed();
  void CheckChanges();
  bool IsLocked();
  bool CanAnimate();
  void Hide(editors::TcxEditCloseUpReason AReason) { HidePopup(this, AReason); }
  void DoDateTimeChanged();
  // Works out the target date without storing anything, so a step can be judged before it is
  // taken; DoStep is the one that carries it out.
  TDateTime CalculateNextDate(TcxCalendarArrow AArrow, TDateTime ADate);
  void DoStep(TcxCalendarArrow AArrow);
  TDateTime GetDateFromCell(int ACol, int ARow);
  bool IsDateInRange(TDateTime ADate);
  bool IsMonthInRange(TDateTime ADate);
  bool IsYearInRange(TDateTime ADate);
  bool IsShowOnlyValidDates();
  bool CanShowDate(TDateTime ADate);
  bool CanShowMonth(TDateTime ADate);
  bool CanShowYear(TDateTime ADate);
  void ButtonClick(rtl::TObject* Sender);
  // Stores the field and nothing else: no range check, no layout, no repaint, no event. It is
  // meant for code that takes care of these itself; others should call SetFirstDate.
  void InternalSetFirstDate(TDateTime ADate) { FFirstDate = ADate; }
  // The raw assignment, with the same restrictions as InternalSetFirstDate. The overload below
  // takes a flag first and is the one that can also bring the date into view.
  void InternalSetSelectDate(TDateTime ADate) { FSelectDate = ADate; }
  void InternalSetSelectDate(bool ARepositionVisibleDates, TDateTime ADate);
  // Stores the time without telling the time editor or the clock, which keeps a change coming from
  // the editor from being sent back to it. SetTime is the way in for other code.
  void InternalSetTime(TDateTime ATime) { FTime = ATime; }
  core::TcxCustomCalendarTable* GetCalendarTable() { return core::cxGetLocalCalendar(); }
  int GetFontSize();
  TColor BackgroundColor();
  TColor HeaderColor();
  TColor DateHeaderFrameColor();
  TColor DateTimeHeaderFrameColor();
  TRect GetHeaderOffset();
  void CorrectHeaderTextRect(TRect& R);
  TColor ContainerBorderColor();
  lookandfeel::TcxLookAndFeelStyle LookAndFeelStyle();

  bool Animation() const { return FAnimation; }
  // Just stores the flag; it is read when the next change is about to be animated and does not
  // touch an animation that is already running.
  void SetAnimation(bool V) { FAnimation = V; }
  bool ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool V);
  TDateButtons CalendarButtons() const { return FCalendarButtons; }
  void SetCalendarButtons(TDateButtons V);
  bool Flat() const { return FFlat; }
  void SetFlat(bool V);
  TcxCalendarKind Kind() const { return FKind; }
  void SetKind(TcxCalendarKind V);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime V);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime V);
  bool ShowOnlyValidDates() const { return FShowOnlyValidDates; }
  // Stores the flag without recalculating or repainting, unlike a setter that goes through the
  // calendar's change handling. A visible calendar shows the effect at its next layout or paint.
  void SetShowOnlyValidDates(bool V) { FShowOnlyValidDates = V; }
  bool ShowToday() const { return FShowToday; }
  void SetShowToday(bool V);
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime V);
  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat V);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool V);
  TcxCalendarView View() const { return FView; }
  void SetView(TcxCalendarView V);
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool V);
  bool YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool V) { FYearsInMonthList = V; }
  TDateTime FirstDate() const { return FFirstDate; }
  TDateTime SelectDate() const { return FSelectDate; }
  TcxCalendarView RealView() const { return FRealView; }
  bool IsViewInfoDirty() const { return FIsViewInfoDirty; }
  bool IsSizeCalculated() const { return FIsSizeCalculated; }
  // This pointer, like the painter and the view info, changes when the view is rebuilt. Fetch it
  // when it is needed and do not keep it across a change of view or look.
  TcxCalendarController* Controller() const { return FController.get(); }
  TcxCalendarPainter* CalendarPainter() const { return FPainter.get(); }
  TcxCalendarViewInfo* ViewInfo() const { return FViewInfo.get(); }
  // Counts rebuilds of the view triple (tests check a view switch).
  int ViewRecreateCount() const { return FViewRecreateCount; }

  rtl::TNotifyEvent OnDateTimeChanged;
  TcxCalendarGetDayOfWeekStateEvent OnGetDayOfWeekState;
  TcxCalendarGetDayStateEvent OnGetDayState;

 protected:
  // The size follows from the contents, so a requested width and height can be corrected here
  // through the references.
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void Paint() override;
  bool InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const ui::TPoint& MousePos) override;
  // Painting goes to a bitmap first, which keeps the many small elements and the animation frames
  // from flickering.
  bool IsDoubleBufferedNeeded() override { return true; }
  void InitControl() override;
  bool HasBackground() override;
  bool IsMouseWheelHandleNeeded(ui::TShiftState Shift, int WheelDelta, const ui::TPoint& MousePos) override;
  void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender, lookandfeel::TcxLookAndFeelValues AChangedValues) override;
  bool NeedsScrollBars() override { return false; }
  void FontChanged() override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseLeave(ui::TControl* AControl) override;
  void DblClick() override;
  // Key is a reference that the control could clear, but the controller receives a copy of its
  // value.
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;

 private:
  // Compares the view that should be in use with FRealView. A look-and-feel change can alter the
  // answer as well as SetView, since cavDefault is not tied to one view.
  void CheckRealView();
  void RecreateView();
  void DestroyView();

  // Members are destroyed in reverse order, so unless they were released before, the view info
  // goes first, then the painter, and the controller last. Elements being destroyed can then still
  // reach both through the calendar; reordering these fields would change that.
  rtl::OwnedPtr<TcxCalendarController> FController;
  // Starts true because nothing has been laid out yet. Bounds read while it is true may belong to
  // an earlier state.
  bool FIsViewInfoDirty = true;
  bool FIsSizeCalculated = false;
  // Depth of nested BeginUpdate calls; changes are held back while it is above 0.
  int FLockCount = 0;
  rtl::OwnedPtr<TcxCalendarPainter> FPainter;
  // The view really in use, never cavDefault by its initial value, whereas FView starts as
  // cavDefault. The two are compared to find out whether a rebuild is needed.
  TcxCalendarView FRealView = TcxCalendarView::cavModern;
  rtl::OwnedPtr<TcxCalendarViewInfo> FViewInfo;
  int FViewRecreateCount = 0;

  bool FAnimation = true;
  bool FArrowsForYear = true;
  TDateButtons FCalendarButtons;
  bool FFlat = true;
  TcxCalendarKind FKind = TcxCalendarKind::ckDate;
  TDateTime FMaxDate = 0, FMinDate = 0;
  bool FShowOnlyValidDates = false;
  bool FShowToday = false;
  // Kept apart from the selected date, so choosing another day does not lose the time; a
  // date-and-time value has to be put together from both.
  TDateTime FTime = 0;
  TcxTimeEditTimeFormat FTimeFormat = TcxTimeEditTimeFormat::tfHourMinSec;
  bool FUse24HourFormat = false;
  TcxCalendarView FView = TcxCalendarView::cavDefault;
  bool FWeekNumbers = false;
  bool FYearsInMonthList = true;
  // Decides which page is shown and is independent of FSelectDate: paging moves this date while
  // the selection stays, so the selected day need not be on screen.
  TDateTime FFirstDate = 0;
  TDateTime FSelectDate = 0;
};

// Adds no behaviour. It gives the control a class of its own that can be created by name, and
// leaves TcxCustomCalendar as the base for descendants such as a popup calendar.
class TcxCalendar : public TcxCustomCalendar {
  RTL_CLASS(TcxCalendar, TcxCustomCalendar)

 public:
  using TcxCustomCalendar::TcxCustomCalendar;
};

}  // namespace editors_ext
