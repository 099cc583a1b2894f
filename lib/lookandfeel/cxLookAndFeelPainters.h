/*
 * Defines how the library's controls are measured and drawn. A control first asks its painter for
 * sizes, offsets and colours, lays itself out with them, and then hands rectangles and states back
 * to the drawing methods. Nearly every request is a virtual call, so a style changes one answer by
 * overriding one method and inherits the rest. States travel as enumerations, gathered into sets
 * where several can hold at once. The painter adds little state of its own: seven lazily loaded
 * images and one details object. Centring and touch enlargement are free routines, and the touch
 * flag is global to the library.
 */
#pragma once
// The painter interface: the drawing strategy shared by every control of the
// library. One instance of each painter class lives in the painter registry;
// controls reach it through their look-and-feel and never own it. The base
// class answers every operation (none is abstract); the built-in painters
// override what their style changes.
//
// Also here: the painter module's enumerations and constants, the centring
// routine every painter uses, and the default-colour table.
#include <memory>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/core/dxAlphaColors.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/object.h"
#include "platform/rtl/set.h"
#include "platform/ui/colors.h"
#include "platform/ui/graphics.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace core {
// Forward declarations are enough because this header names both classes through pointers and
// smart pointers only. Code that uses a member of one, or that lets the unique_ptr from
// CreateLookAndFeelPainterDetails delete its object, needs the full class definition.
class TdxSkinDetails;
class TdxSmartImage;
}  // namespace core
namespace ui {
class TCustomImageList;
}  // namespace ui

namespace lookandfeel {

using String = rtl::String;
using ui::TColor;
using ui::TRect;
using ui::TSize;

// --- enumerations (first member has the ordinal 0) ------------------------------------------
enum class TcxButtonState { cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled };
// The set type that follows carries the member count, 6, as its second argument. A style added
// here needs that number raised with it; the same holds for the neighbour, arrow, calendar and map
// sets further down.
enum class TcxLookAndFeelStyle { lfsFlat, lfsStandard, lfsUltraFlat, lfsNative, lfsOffice11, lfsSkin };
using TcxLookAndFeelStyles = rtl::Set<TcxLookAndFeelStyle, 6>;
// The order is left, top, right, bottom, like the fields of a rectangle, whereas TcxArrowDirection
// runs up, down, left, right. Ordinals therefore cannot be carried from one to the other: 0 is the
// left neighbour here but the upward arrow there.
enum class TcxNeighbor { nLeft, nTop, nRight, nBottom };
using TcxNeighbors = rtl::Set<TcxNeighbor, 4>;
// Ordinal 0 means no part, so a value that was zero-initialised points at nothing on the bar.
enum class TcxScrollBarPart { sbpNone, sbpLineUp, sbpLineDown, sbpThumbnail, sbpPageUp, sbpPageDown };
// Up, down, left, right is also the order of the four spin buttons in TcxEditBtnKind and of the
// first four caption positions in TcxGroupBoxCaptionPosition. Reordering one of the three breaks
// that match.
enum class TcxArrowDirection { adUp, adDown, adLeft, adRight };
using TcxArrowDirections = rtl::Set<TcxArrowDirection, 4>;
// The first two ordinals agree with a bool, false for unchecked and true for checked; the grayed
// state is 2 and has no bool counterpart, which is why the check drawing methods come in a bool
// form and a state form.
enum class TcxCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
// The ordinals lie one below those of TcxButtonState, which starts with a default state: ecsNormal
// is 0 and cxbsNormal is 1, ecsDisabled is 3 and cxbsDisabled is 4. Convert by name or by adding
// one, not by a plain cast.
enum class TcxEditCheckState { ecsNormal, ecsHot, ecsPressed, ecsDisabled };
// Tells DrawButton whether it paints a whole button or one half of a split button. The width of
// the right half comes from GetDropDownButtonRightPartSize.
enum class TcxButtonPart { cxbpButton, cxbpDropDownLeftPart, cxbpDropDownRightPart };
// The spin kinds occupy ordinals 4 to 7 in the order of TcxArrowDirection, so the direction is the
// ordinal less 4: cxbkSpinLeftBtn is 6, which gives 2, adLeft.
enum class TcxEditBtnKind {
  cxbkCloseBtn, cxbkComboBtn, cxbkEditorBtn, cxbkEllipsisBtn, cxbkSpinUpBtn, cxbkSpinDownBtn, cxbkSpinLeftBtn,
  cxbkSpinRightBtn
};
// The cxbp prefix is shared with TcxButtonPart. Both being scoped enumerations, the names do not
// clash, but each has to be written with its type.
enum class TcxEditBtnPosition { cxbpLeft, cxbpRight };
// Normal is 0 and disabled is 1, the reverse of what an enabled flag would give if cast directly.
// cxEditStateColorKindMap exists to do that step: index 0, not enabled, yields esckDisabled, and
// index 1 yields esckNormal.
enum class TcxEditStateColorKind { esckNormal, esckDisabled, esckInactive, esckReadOnly };
// The ordinals do not follow TcxLookAndFeelStyle: the Office 11 border is 6 while the Office 11
// style is 4. The cbs prefix also appears in TcxCheckBoxState, where it belongs to unrelated
// values.
enum class TcxContainerBorderStyle { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11 };
enum class TcxEditPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
// The popup windows of the control layer use this same type.
enum class TcxPopupBorderStyle { pbsNone, pbsUltraFlat, pbsFlat, pbs3D };
enum class TcxIndicatorKind { ikNone, ikArrow, ikEdit, ikInsert, ikMultiDot, ikMultiArrow, ikFilter };
// The first four values name the side the caption sits on; cxgpCenter is the fifth and names no
// side, so a switch over the sides has to decide what it does with it.
enum class TcxGroupBoxCaptionPosition { cxgpTop, cxgpBottom, cxgpLeft, cxgpRight, cxgpCenter };
enum class TcxTrackBarTicksAlign { tbtaUp, tbtaDown, tbtaBoth };
// Besides the usual normal, hot and pressed there is a state for a tag whose parent is hot while
// the tag itself is not named as hot. A mapping from TcxButtonState cannot produce it.
enum class TcxFilterSmartTagState { fstsNormal, fstsHot, fstsPressed, fstsParentHot };
// Used as a set because one day cell can be, for instance, selected, focused and marked together.
// The arrow of the modern calendar takes a single value instead.
enum class TcxCalendarElementState { cesNormal, cesHot, cesPressed, cesSelected, cesFocused, cesMarked, cesDisabled };
using TcxCalendarElementStates = rtl::Set<TcxCalendarElementState, 7>;
// The digits are contiguous, cbNum0 being 7 and cbNum9 being 16, so digit d has the ordinal 7 + d:
// digit 5 is 12. A kind inserted before or among them shifts that base. cbNone stands last with
// ordinal 27, so a zero-initialised value is cbBack and not the absence of a button.
enum class TcxCalcButtonKind {
  cbBack, cbCancel, cbClear, cbMC, cbMR, cbMS, cbMP, cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6,
  cbNum7, cbNum8, cbNum9, cbSign, cbDecimal, cbDiv, cbMul, cbSub, cbAdd, cbSqrt, cbPercent, cbRev, cbEqual, cbNone
};
// Selects the margins returned by LayoutViewGetPadding and LayoutViewGetSpacing. Groups and root
// groups each appear twice, with and without borders, so the margins can differ between the two.
enum class TcxLayoutElement {
  leGroup, leGroupWithoutBorders, leTabbedGroup, leRootGroup, leRootGroupWithoutBorders, leItem
};
// Box and frame are both closed shapes; DrawBevelFrame tells them apart by its ABoxStyle flag. The
// remaining shapes after dxbsNone are single lines, which are horizontal for top, bottom and
// centred-horizontal and vertical for the others.
enum class TdxBevelShape {
  dxbsNone, dxbsBox, dxbsFrame, dxbsLineTop, dxbsLineBottom, dxbsLineLeft, dxbsLineRight, dxbsLineCenteredHorz,
  dxbsLineCenteredVert
};
enum class TdxBevelStyle { dxbsLowered, dxbsRaised };
// State of the whole edit, used for its borders and background. The buttons inside it have their
// own enumeration with a pressed state added before the disabled one, so disabled is 3 here and 4
// there, and the two cannot be cast into each other.
enum class TdxBreadcrumbEditState { dxbcsNormal, dxbcsFocused, dxbcsHot, dxbcsDisabled };
enum class TdxBreadcrumbEditButtonState { dxbcbsNormal, dxbcbsFocused, dxbcbsHot, dxbcbsPressed, dxbcbsDisabled };
// The hover value comes after unchecked and checked, so a bool cast reaches the first two only.
enum class TdxRatingControlIndicatorState { rcisUnchecked, rcisChecked, rcisHover };
// The first four ordinals, normal 0 to selected 3, are the same numbers that the navigation-bar
// methods take as a plain int; disabled, 4, has no meaning there.
enum class TdxMapControlElementState { mcesNormal, mcesHot, mcesPressed, mcesSelected, mcesDisabled };
using TdxMapControlElementStates = rtl::Set<TdxMapControlElementState, 5>;
// awbkCustom is the one kind whose glyph size is not the painter's to decide:
// AlertWindowButtonGlyphSize hands back the size the caller supplied.
enum class TdxAlertWindowButtonKind { awbkClose, awbkPin, awbkDropdown, awbkPrevious, awbkNext, awbkCustom };
// The corner of a window that a size grip serves.
enum class TdxCorner { coTopLeft, coTopRight, coBottomLeft, coBottomRight };

// The view state of one gallery item.
struct TdxGalleryItemViewState {
  // Starts false like the other flags, so a state built without values describes a disabled item.
  // Code that fills the structure for an ordinary item has to set this one explicitly.
  bool Enabled = false;
  bool Checked = false;
  // The flags are independent, and several can be set at once, for example Checked with Hover.
  // Whoever draws the item has to settle which of them prevails, since the structure states no
  // order.
  bool Hover = false;
  bool Pressed = false;
  bool Focused = false;
};

// --- module constants --------------------------------------------------------------------------
// Indexed by whether the editor is enabled.
inline constexpr TcxEditStateColorKind cxEditStateColorKindMap[2] = {TcxEditStateColorKind::esckDisabled,
                                                                     TcxEditStateColorKind::esckNormal};
inline constexpr int FilterDropDownButtonWidth = 15;
inline constexpr int SortingMarkAreaWidth = 16;
// Four pixels wider than the ordinary sorting mark area, yet still below the touch minimum of 27.
// At 96 DPI in touch mode dxAdjustToTouchableSize would turn this 20 into 27.
inline constexpr int SortingTouchableMarkAreaWidth = 20;
inline constexpr int FilterActiveButtonWidth = 13;
inline constexpr int FilterActiveButtonHeight = 13;
// Unlike the 13 by 13 button above it, this button is not square, so width and height must not be
// exchanged where it is laid out.
inline constexpr int FilterCloseButtonWidth = 16;
inline constexpr int FilterCloseButtonHeight = 14;
inline constexpr TColor ActiveFilterButtonArrowColor = ui::clBlue;

// --- centring ------------------------------------------------------------------------------------
// Where an extent of ASize starts when centred between ALow and AHigh. The
// half rounds toward minus infinity, so a centred element keeps its offset
// when the whole picture is shifted by any amount, negative included (a
// truncating division would move it by one pixel at the origin). Every
// painter centres through this routine.
constexpr int cxCentreStart(int ALow, int AHigh, int ASize) {
  // This is the doubled start, which keeps everything in whole numbers until the final halving.
  // The sum ALow + AHigh is formed in int, so both coordinates together have to stay within its
  // range.
  const int twice = ALow + AHigh - ASize;
  // Clearing the lowest bit first makes the division exact and moves an odd value down to the next
  // even one, also below zero. Centring 3 in 0 to 10 gives 7, then 6, then 3. Shifted by minus 10
  // the doubled start is -13, its low bit is 1, and -14 / 2 gives -7, which is again 3 - 10.
  // Dividing -13 directly would give -6 and move the element by one pixel.
  return (twice - (twice & 1)) / 2;
}
// A rectangle of AWidth x AHeight centred in R (sizes larger than R overhang
// on both sides).
constexpr TRect cxCentreRect(const TRect& R, int AWidth, int AHeight) {
  // An element too large for R also goes through this: 7 pixels in 0 to 4 gives -3, then -4, then
  // a start of -2, so it covers -2 to 5 and overhangs two pixels before and one after. The right
  // and bottom edges are computed from the start, never centred on their own, so the result has
  // exactly the requested size.
  const int left = cxCentreStart(R.left, R.right, AWidth);
  const int top = cxCentreStart(R.top, R.bottom, AHeight);
  return TRect{left, top, left + AWidth, top + AHeight};
}
// Size form of the routine above, for use with the painter's many methods that answer a TSize,
// such as a glyph centred in its button.
constexpr TRect cxCentreRect(const TRect& R, const TSize& ASize) { return cxCentreRect(R, ASize.cx, ASize.cy); }

// --- touch mode ----------------------------------------------------------------------------------
// Touch mode of the whole library (off at start); the look-and-feel module
// switches it. Touch-adjusted sizes go through the two routines below.
extern bool cxIsTouchModeEnabled;
// The smallest element a finger hits reliably: 27 pixels at 96 DPI, scaled.
inline constexpr int cxTouchElementMinSize = 27;
// In touch mode a positive size becomes at least the scaled touch minimum;
// zero, a negative size or touch mode off leave it as it is.
void dxAdjustToTouchableSize(int& ASize);
// The same rule for the width, then the height.
void dxAdjustToTouchableSize(TSize& ASize);
// Whether ASize reaches the scaled touch minimum, touch mode or not.
bool dxElementSizeFitsForTouch(int ASize);

// --- the painter -----------------------------------------------------------------------------
class TcxCustomLookAndFeelPainter;
// Paints the background of a header or footer cell; True when it did, so
// the painter leaves the background alone.
using TcxDrawBackgroundEvent = rtl::Method<bool(core::TcxCanvas* ACanvas, const TRect& ABounds)>;
// The class-of type the registry keeps: makes one painter of a class.
using TcxCustomLookAndFeelPainterClass = std::unique_ptr<TcxCustomLookAndFeelPainter> (*)();

// Methods that answer sizes and methods that draw are separate slots, so a descendant that changes
// a border's thickness or a glyph's size has to override both sides or the layout and the picture
// drift apart. Default arguments are taken from the static type of the pointer, not from the
// override, so an override should repeat the defaults written here. Some results feed others:
// CalculatePopupPanelClientRect produces the rectangles DrawPopupPanelBand needs, and
// CalculateSchedulerNavigationButtonRects those of DrawSchedulerNavigationButton.
class TcxCustomLookAndFeelPainter : public rtl::TPersistent {
  RTL_CLASS(TcxCustomLookAndFeelPainter, rtl::TPersistent)

 public:
  // Constructor and destructor are only declared here, so their bodies can sit where the image and
  // details classes, which this header merely forward declares, are fully known.
  TcxCustomLookAndFeelPainter();
  ~TcxCustomLookAndFeelPainter() override;

  // The seven images, each loaded from the program's PNG resources on first
  // use and kept for the painter's life; a missing resource leaves it empty.
  core::TdxSmartImage* GetBackButton();
  // None of the image getters is virtual, so a descendant cannot replace an image by overriding
  // its getter; it overrides the method that draws it. The pointers belong to the painter and must
  // not be deleted or kept beyond its life.
  core::TdxSmartImage* GetFixedGroupIndicator();
  core::TdxSmartImage* GetClockFace();
  core::TdxSmartImage* GetClockGlass();
  core::TdxSmartImage* GetMapPushpin();
  core::TdxSmartImage* GetNavigationBarCustomizationButton();
  core::TdxSmartImage* GetRatingControlIndicator();

  // Slot order below is the painter interface: every descendant keeps it.
  // --- identity and details
  virtual std::unique_ptr<core::TdxSkinDetails> CreateLookAndFeelPainterDetails();
  // Returns a plain pointer that the caller does not own, while CreateLookAndFeelPainterDetails
  // hands ownership over with its unique_ptr. A painter with other details overrides the creating
  // method; asking for it repeatedly would build a new object on each call.
  virtual core::TdxSkinDetails* GetLookAndFeelPainterDetails();
  // This slot has no parameter, yet DefaultDateNavigatorHeaderTextColor further down also covers
  // the highlighted case through its flag. A style that changes the highlight colour has to
  // consider both.
  virtual TColor DefaultDateNavigatorHeaderHighlightTextColor();
  // The group-by box, filter panel and find panel take the same four values after the canvas:
  // rectangle, transparency flag, colour and bitmap. They are interchangeable to the compiler, so
  // a call to the wrong one goes unnoticed.
  virtual void DrawBackground(core::TcxCanvas* ACanvas, const TRect& R, bool ATransparent, TColor ABackgroundColor,
                              ui::TBitmap* ABackgroundBitmap);
  virtual void DrawButtonArrow(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  // AState is an int rather than TcxButtonState, and a scoped enumeration does not convert by
  // itself, so callers cast. AOnDrawBackground is asked to paint ABounds first; when it answers
  // true the background is left as it painted it, and otherwise the painter fills it. AIsFooter
  // follows the event, so passing it means passing the event as well, nullptr if there is none.
  virtual void DrawContent(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, int AState,
                           ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                           bool AShowEndEllipsis, const String& AText, ui::TFont* AFont, TColor ATextColor,
                           TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground = nullptr,
                           bool AIsFooter = false);
  // Takes the same state and active flag as GetFilterSmartTagColor and DrawFilterSmartTag, so
  // colour, glyph and whole tag can be kept consistent by passing one pair of values through all
  // three.
  virtual void DrawFilterSmartTagGlyph(core::TcxCanvas* ACanvas, const TRect& R, TcxFilterSmartTagState AState,
                                       bool AIsFilterActive);
  // AArrowRect is the arrow rectangle worked out by CalculateSchedulerNavigationButtonRects. There
  // is no text here: the text has its own rectangle, which only DrawSchedulerNavigationButton
  // receives.
  virtual void DrawSchedulerNavigationButtonContent(core::TcxCanvas* ACanvas, const TRect& R,
                                                    const TRect& AArrowRect, bool AIsNextButton,
                                                    TcxButtonState AState);
  // --- footer cell bounds
  // R less the footer cell's border on each side.
  virtual TRect FooterCellContentBounds(const TRect& R);
  // The content less a 2-pixel text margin on each side.
  virtual TRect FooterCellTextAreaBounds(const TRect& R);
  // Colour of the tag for a state and for whether a filter is in force. It has to answer for
  // fstsParentHot too, which the ordinary button states do not include.
  virtual TColor GetFilterSmartTagColor(TcxFilterSmartTagState AState, bool AIsFilterActive);
  // R narrowed to a band of AWidth pixels through its centre.
  virtual TRect GetSeparatorBounds(const TRect& R, int AWidth, bool AIsVertical);
  // --- identity
  // A painter with private data (a skin) hands it out; the base has none.
  virtual bool GetPainterData(void*& AData);
  // Hands the details out through a reference parameter and reports success with its result, in
  // the same form as GetPainterData. The caller passes a pointer variable and should look at the
  // result before using it.
  virtual bool GetPainterDetails(core::TdxSkinDetails*& ADetails);
  virtual bool IsInternalPainter();
  virtual String LookAndFeelName();
  virtual TcxLookAndFeelStyle LookAndFeelStyle();
  virtual bool NeedRedrawOnResize();
  // --- default colours
  virtual TColor DefaultContentColor();
  // Even and odd rows have a slot each beside the plain content colour, so a style that wants
  // unstriped rows has to keep all three answers equal.
  virtual TColor DefaultContentEvenColor();
  virtual TColor DefaultContentOddColor();
  virtual TColor DefaultContentTextColor();
  virtual TColor DefaultControlColor();
  virtual TColor DefaultControlTextColor();
  // The flag means disabled, whereas cxEditStateColorKindMap is indexed by enabled, so the flag
  // has to be inverted on the way: AIsDisabled true gives index 0, which holds esckDisabled.
  // Passing the flag uninverted would swap the two colours.
  virtual TColor DefaultEditorBackgroundColor(bool AIsDisabled);
  // The kind form can tell inactive and read-only editors apart, which the bool form above cannot
  // express. A style that overrides one of the two should keep the normal and disabled answers of
  // both equal.
  virtual TColor DefaultEditorBackgroundColorEx(TcxEditStateColorKind AKind);
  virtual TColor DefaultEditorTextColor(bool AIsDisabled);
  virtual TColor DefaultEditorTextColorEx(TcxEditStateColorKind AKind);
  virtual TColor DefaultFilterBoxColor();
  virtual TColor DefaultFilterBoxTextColor();
  virtual TColor DefaultFixedSeparatorColor();
  virtual TColor DefaultFooterColor();
  virtual TColor DefaultFooterTextColor();
  virtual TColor DefaultGridDetailsSiteColor();
  virtual TColor DefaultGridLineColor();
  virtual TColor DefaultGroupByBoxColor();
  virtual TColor DefaultGroupByBoxTextColor();
  virtual TColor DefaultGroupColor();
  virtual TColor DefaultGroupTextColor();
  virtual TColor DefaultHeaderBackgroundColor();
  virtual TColor DefaultHeaderBackgroundTextColor();
  virtual TColor DefaultHeaderColor();
  virtual TColor DefaultHeaderTextColor();
  virtual TColor DefaultHyperlinkTextColor();
  virtual TColor DefaultInactiveColor();
  virtual TColor DefaultInactiveTextColor();
  virtual TColor DefaultPreviewTextColor();
  virtual TColor DefaultRecordSeparatorColor();
  virtual TColor DefaultSizeGripAreaColor();
  virtual TColor DefaultTreeListGridLineColor();
  virtual TColor DefaultTreeListTreeLineColor();
  virtual TColor DefaultVGridBandLineColor();
  virtual TColor DefaultVGridCategoryColor();
  virtual TColor DefaultVGridCategoryTextColor();
  virtual TColor DefaultVGridHeaderColor();
  virtual TColor DefaultVGridHeaderTextColor();
  virtual TColor DefaultVGridLineColor();
  virtual TColor DefaultDateNavigatorContentColor();
  virtual TColor DefaultDateNavigatorHeaderColor();
  // AIsHighlight chooses between the ordinary and the highlighted header text; the highlighted one
  // also has its own slot near the start of the class.
  virtual TColor DefaultDateNavigatorHeaderTextColor(bool AIsHighlight);
  virtual TColor DefaultDateNavigatorHolydayTextColor();
  virtual TColor DefaultDateNavigatorInactiveTextColor();
  virtual TColor DefaultDateNavigatorSelectionColor();
  virtual TColor DefaultDateNavigatorSelectionTextColor();
  virtual TColor DefaultDateNavigatorSeparator1Color();
  virtual TColor DefaultDateNavigatorSeparator2Color();
  virtual TColor DefaultDateNavigatorTextColor();
  virtual TColor DefaultDateNavigatorTodayFrameColor();
  virtual TColor DefaultDateNavigatorTodayTextColor(bool ASelected);
  virtual TColor DefaultSchedulerBackgroundColor();
  virtual TColor DefaultSchedulerBorderColor();
  // The colour may depend on the resource, so a caller that paints several resources has to ask
  // once for each index instead of reusing one answer.
  virtual TColor DefaultSchedulerContentColor(int AResourceIndex);
  virtual TColor DefaultSchedulerControlColor();
  virtual TColor DefaultSchedulerEventColor(bool AIsAllDayEvent);
  virtual TColor DefaultSchedulerNavigatorColor();
  virtual TColor DefaultSchedulerTextColor();
  virtual TColor DefaultSchedulerTimeRulerColor();
  virtual TColor DefaultSchedulerTimeRulerTextColor();
  virtual TColor DefaultSchedulerViewContentColor();
  virtual TColor DefaultSchedulerViewSelectedTextColor();
  virtual TColor DefaultSchedulerViewTextColor();
  virtual TColor DefaultSchedulerYearViewUnusedContentColor(bool AIsWorkTime);
  virtual TColor DefaultSelectionColor();
  virtual TColor DefaultSelectionTextColor();
  virtual TColor DefaultSeparatorColor();
  virtual TColor DefaultTabColor();
  virtual TColor DefaultTabTextColor();
  virtual TColor DefaultTabsBackgroundColor();
  virtual TColor DefaultRootTabsBackgroundColor();
  virtual TColor DefaultTimeGridMajorScaleColor();
  virtual TColor DefaultTimeGridMajorScaleTextColor();
  virtual TColor DefaultTimeGridMinorScaleColor();
  virtual TColor DefaultTimeGridMinorScaleTextColor();
  virtual TColor DefaultTimeGridSelectionBarColor();
  virtual TColor DefaultChartDiagramValueBorderColor();
  virtual TColor DefaultChartDiagramValueCaptionTextColor();
  virtual TColor DefaultChartHistogramAxisColor();
  virtual TColor DefaultChartHistogramGridLineColor();
  virtual TColor DefaultChartHistogramPlotColor();
  virtual TColor DefaultChartPieDiagramSeriesSiteBorderColor();
  virtual TColor DefaultChartPieDiagramSeriesSiteCaptionColor();
  virtual TColor DefaultChartPieDiagramSeriesSiteCaptionTextColor();
  virtual TColor DefaultChartToolBoxDataLevelInfoBorderColor();
  virtual TColor DefaultChartToolBoxItemSeparatorColor();
  // The first argument is the caption's owner (a layout-view record), unused by the base.
  virtual TColor DefaultLayoutViewCaptionTextColor(rtl::TObject* ACaptionOwner, TcxButtonState AState);
  // Caption and content text take a button state and so can change when a record is hot or
  // disabled, but this background takes none and is the same for every state.
  virtual TColor DefaultLayoutViewContentColor();
  virtual TColor DefaultLayoutViewContentTextColor(TcxButtonState AState);
  virtual TColor DefaultGridOptionsTreeViewCategoryColor(bool ASelected);
  virtual TColor DefaultGridOptionsTreeViewCategoryTextColor(bool ASelected);
  // --- arrows, borders, buttons, expand buttons and command links
  virtual void DrawArrow(core::TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection AArrowDirection, TColor AColor);
  // The third argument selects the overload: a state here, a direction in the one above.
  // Overriding just one of them in a descendant hides the other for calls made through the
  // descendant's type, unless it brings it back with a using declaration. ADrawBorder false leaves
  // the arrow without the frame that DrawArrowBorder is there for.
  virtual void DrawArrow(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                         TcxArrowDirection AArrowDirection, bool ADrawBorder = true);
  virtual void DrawArrowBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // Unlike DrawArrow this takes no direction, only a colour and a line width, which is one pixel
  // when the caller gives none.
  virtual void DrawCollapseArrow(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor, int ALineWidth = 1);
  // Needs the direction already worked out. For a scroll-bar part GetArrowDirection supplies it
  // from the bar's orientation and the part.
  virtual void DrawScrollBarArrow(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                  TcxArrowDirection AArrowDirection);
  virtual int BorderSize();
  // The thickness a caller can pass to GetSeparatorBounds to narrow a wide area down to the
  // separator itself.
  virtual int SeparatorSize();
  virtual void DrawBorder(core::TcxCanvas* ACanvas, const TRect& R);
  // Style and width are both passed in, so the two have to agree: GetContainerBorderWidth gives
  // the width belonging to a style. ABorders restricts the drawing to the listed sides, but AWidth
  // is one number for all of them.
  virtual void DrawContainerBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxContainerBorderStyle AStyle,
                                   int AWidth, TColor AColor, core::TcxBorders ABorders);
  // The overridable half of separator drawing. DrawSeparator has the same parameters but is not
  // virtual, so a descendant's own separator goes in here.
  virtual void DoDrawSeparator(core::TcxCanvas* ACanvas, const TRect& R, bool AIsVertical);
  // The border may differ from state to state, so a layout that must not jump when a button
  // becomes hot or pressed should be computed with one fixed state; the default is the normal one.
  virtual int ButtonBorderSize(TcxButtonState AState = TcxButtonState::cxbsNormal);
  virtual TColor ButtonColor(TcxButtonState AState);
  // The caller's colour goes in as ADefaultColor, so an override has something to return for the
  // states it does not treat specially. ButtonSymbolColor follows the same pattern, with clDefault
  // when the caller has no colour.
  virtual TColor ButtonDescriptionTextColor(TcxButtonState AState, TColor ADefaultColor);
  virtual TRect ButtonFocusRect(core::TcxCanvas* ACanvas, const TRect& R);
  virtual TColor ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor = ui::clDefault);
  virtual int ButtonTextOffset();
  virtual int ButtonTextShift();
  // Maps a state to a state, so the symbol on a button can be drawn as if in another state than
  // the button's face.
  virtual TcxButtonState ButtonSymbolState(TcxButtonState AState);
  // The optional arguments are positional, so reaching AIsToolButton means writing out border,
  // colour, text colour and word wrap first. Three of the options are bool, and exchanging two of
  // them still compiles. clDefault stands for a colour the caller does not set.
  virtual void DrawButton(core::TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                          bool ADrawBorder = true, TColor AColor = ui::clDefault, TColor ATextColor = ui::clDefault,
                          bool AWordWrap = false, bool AIsToolButton = false,
                          TcxButtonPart APart = TcxButtonPart::cxbpButton);
  virtual void DrawButtonBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual int GetDropDownButtonRightPartSize();
  virtual bool IsButtonHotTrack();
  // Hit testing belongs to the painter because it also draws the button: a style with a round or
  // smaller button can refuse points in the corners of R.
  virtual bool IsPointOverGroupExpandButton(const TRect& R, const ui::TPoint& P);
  virtual int ExpandButtonAreaSize();
  virtual int ExpandButtonSize();
  virtual int GroupExpandButtonSize();
  virtual int SmallExpandButtonSize();
  virtual void DrawExpandButton(core::TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
  // Extends the plain form by a state and a rotation, and takes no colour. A descendant that
  // changes the look of the button has both forms to care for.
  virtual void DrawExpandButtonEx(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AExpanded,
                                  core::TcxRotationAngle ARotationAngle);
  // Despite its name this draws nothing, having no canvas to draw on; it answers in which order
  // the caller should paint. The other methods ending in First are questions of the same sort, and
  // painting in the wrong order would let one element cover another.
  virtual bool DrawExpandButtonFirst();
  virtual void DrawGroupExpandButton(core::TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                     TcxButtonState AState);
  // The border colour is required and comes before the optional fill colour, so a call with a
  // single colour sets the border, not the fill.
  virtual void DrawSmallExpandButton(core::TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor ABorderColor,
                                     TColor AColor = ui::clDefault);
  virtual TColor DefaultCommandLinkTextColor(TcxButtonState AState, TColor ADefaultColor);
  virtual void DrawCommandLinkBackground(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                         TColor AColor = ui::clDefault);
  // Takes a position and no rectangle: the extent is whatever GetCommandLinkGlyphSize answers. A
  // descendant with another glyph has to override both, or the text beside it is laid out for the
  // wrong width.
  virtual void DrawCommandLinkGlyph(core::TcxCanvas* ACanvas, const ui::TPoint& AGlyphPos, TcxButtonState AState);
  virtual TSize GetCommandLinkGlyphSize();
  // Left, top, right and bottom margins around a command link's glyph and text.
  virtual TRect GetCommandLinkMargins();
  // --- headers, sorting marks and the grid's header-side colours
  virtual void DrawHeader(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                          TcxNeighbors ANeighbors, core::TcxBorders ABorders, TcxButtonState AState,
                          ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                          bool AShowEndEllipsis, const String& AText, ui::TFont* AFont, TColor ATextColor,
                          TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground = nullptr, bool AIsLast = false,
                          bool AIsGroup = false);
  // Same arguments as DrawHeader up to the background event, without the last and group flags.
  // Overrides that depend on those flags cannot learn them through this form.
  virtual void DrawHeaderEx(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                            TcxNeighbors ANeighbors, core::TcxBorders ABorders, TcxButtonState AState,
                            ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                            bool AShowEndEllipsis, const String& AText, ui::TFont* AFont, TColor ATextColor,
                            TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground = nullptr);
  virtual void DrawHeaderBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxNeighbors ANeighbors,
                                core::TcxBorders ABorders);
  virtual void DrawHeaderPressed(core::TcxCanvas* ACanvas, const TRect& R);
  // A section of a header control is split into border, content and text, each with its own slot,
  // so a style can replace one layer and keep the others. This entry has no background event, so
  // the background is the painter's in every case.
  virtual void DrawHeaderControlSection(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                        TcxNeighbors ANeighbors, core::TcxBorders ABorders, TcxButtonState AState,
                                        ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert,
                                        bool AMultiLine, bool AShowEndEllipsis, const String& AText,
                                        ui::TFont* AFont, TColor ATextColor, TColor ABkColor);
  virtual void DrawHeaderControlSectionBorder(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders,
                                              TcxButtonState AState);
  virtual void DrawHeaderControlSectionContent(core::TcxCanvas* ACanvas, const TRect& R, const TRect& ATextAreaBounds,
                                               TcxButtonState AState, ui::TAlignment AAlignmentHorz,
                                               core::TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                               bool AShowEndEllipsis, const String& AText, ui::TFont* AFont,
                                               TColor ATextColor, TColor ABkColor);
  // Receives the text area but neither the section's bounds nor a background colour, so it can put
  // text on top and nothing else; the background has to be there already.
  virtual void DrawHeaderControlSectionText(core::TcxCanvas* ACanvas, const TRect& ATextAreaBounds,
                                            TcxButtonState AState, ui::TAlignment AAlignmentHorz,
                                            core::TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                            bool AShowEndEllipsis, const String& AText, ui::TFont* AFont,
                                            TColor ATextColor);
  virtual void DrawHeaderSeparator(core::TcxCanvas* ACanvas, const TRect& R, int AIndentSize, TColor AColor,
                                   const core::TcxViewParams& AViewParams);
  // There are three kinds of mark: column sorting, sorting by summary and sorting by summary
  // value. Each has a matching size method below, and a changed mark needs its size changed with
  // it, because columns reserve room by that size.
  virtual void DrawSortingMark(core::TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting);
  virtual void DrawSummarySortingMark(core::TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting);
  virtual void DrawSummaryValueSortingMark(core::TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting);
  // Says which sides a header draws itself, given the neighbours it touches; a side it leaves out
  // is drawn by the neighbour. HeaderBounds makes up for those sides: with a border of 1 and the
  // left side left to a neighbour, 10, 0, 50, 20 becomes 9, 0, 50, 20, so the two headers share
  // one line instead of leaving a gap or doubling it.
  virtual core::TcxBorders HeaderBorders(TcxNeighbors ANeighbors);
  virtual int HeaderBorderSize();
  // ABounds grown by the border on each side drawn here but left to a neighbour by HeaderBorders.
  virtual TRect HeaderBounds(const TRect& ABounds, TcxNeighbors ANeighbors,
                             core::TcxBorders ABorders = core::cxBordersAll);
  // Works on the sides given in ABorders, so the same set has to be used for the content bounds
  // and for the drawing; a different set would put the text off by a border's width.
  virtual TRect HeaderContentBounds(const TRect& ABounds, core::TcxBorders ABorders);
  virtual bool HeaderDrawCellsFirst();
  virtual int HeaderHeight(int AFontHeight);
  // Depends on the state, like the text and content bounds that follow. A pressed section may thus
  // move its content, and callers should pass the state they are about to draw.
  virtual int HeaderControlSectionBorderSize(TcxButtonState AState);
  virtual TRect HeaderControlSectionTextAreaBounds(const TRect& ABounds, TcxButtonState AState);
  virtual TRect HeaderControlSectionContentBounds(const TRect& ABounds, TcxButtonState AState);
  // Needs the canvas because the width depends on how the text measures in AFont, whereas
  // HeaderHeight gets by with the font's height as a number.
  virtual int HeaderWidth(core::TcxCanvas* ACanvas, core::TcxBorders ABorders, const String& AText, ui::TFont* AFont);
  virtual bool IsHeaderHotTrack();
  // The area is the room set aside for the mark, SortingMarkSize the triangle itself, which
  // DrawSortingArrow centres inside the rectangle it is given. The area should not be smaller,
  // since a centred mark would then overhang.
  virtual TSize SortingMarkAreaSize();
  virtual TSize SortingMarkSize();
  virtual TSize SummarySortingMarkSize();
  virtual TSize SummaryValueSortingMarkSize();
  // Not virtual: the outline of a sorting triangle of SortingMarkSize centred
  // in R (apex up when ascending), for the painters' sorting marks; the
  // summary form adds one or two lines along R's top and a shorter triangle
  // of SummarySortingMarkSize below them.
  void DrawSortingArrow(core::TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting, TColor AColor1,
                        TColor AColor2);
  // The triangle here has the size from SummarySortingMarkSize, not SortingMarkSize, so a
  // descendant that alters one size affects one of these two outlines.
  void DrawSummarySortingArrow(core::TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting, TColor AColor1,
                               TColor AColor2);
  virtual void DrawFilterRowSeparator(core::TcxCanvas* ACanvas, const TRect& R, TColor ABackgroundColor);
  // Takes the arguments of DrawBackground in the same order, so a style that treats the box like
  // other backgrounds can pass them straight on.
  virtual void DrawGroupByBox(core::TcxCanvas* ACanvas, const TRect& R, bool ATransparent, TColor ABackgroundColor,
                              ui::TBitmap* ABackgroundBitmap);
  virtual int GridBordersOverlapSize();
  virtual TColor GridGroupRowStyleOffice11ContentColor(bool AHasData);
  virtual TColor GridGroupRowStyleOffice11SeparatorColor();
  virtual TColor GridGroupRowStyleOffice11TextColor();
  // Concerns the grid's header cells; HeaderDrawCellsFirst is a separate question with a separate
  // slot, and overriding one does not change the other.
  virtual bool GridDrawHeaderCellsFirst();
  virtual TColor PivotGridHeadersAreaColor();
  virtual TColor PivotGridHeadersAreaTextColor();
  // --- image zoom buttons
  virtual void DrawImageZoomInButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // The image zoom buttons and the zoom buttons further down are separate families with their own
  // sizes. A button drawn by this method has to be laid out with GetImageZoomOutButtonSize, not
  // GetZoomOutButtonSize.
  virtual void DrawImageZoomOutButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual TSize GetImageZoomInButtonSize();
  virtual TSize GetImageZoomOutButtonSize();
  // --- layout-view records
  virtual void LayoutViewDrawItem(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                  core::TcxBorders ABorders);
  virtual void LayoutViewDrawRecordCaption(core::TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                           TcxGroupBoxCaptionPosition APosition, TcxButtonState AState);
  virtual void LayoutViewDrawRecordBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                          core::TcxBorders ABorders);
  virtual void LayoutViewDrawRecordContent(core::TcxCanvas* ACanvas, const TRect& R,
                                           TcxGroupBoxCaptionPosition ACaptionPosition, TcxButtonState AState,
                                           core::TcxBorders ABorders);
  virtual void LayoutViewDrawRecordExpandButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                bool AExpanded);
  // Margins (left, top, right, bottom) around and between layout elements.
  virtual TRect LayoutViewGetPadding(TcxLayoutElement AElement);
  // The returned rectangle holds four widths, not coordinates. A result of 2, 2, 2, 2 means two
  // pixels on each side, although as a rectangle it would be empty, so its width, height or
  // emptiness must not be tested. Other offset and border-size methods that return TRect work the
  // same way.
  virtual TRect LayoutViewGetSpacing(TcxLayoutElement AElement);
  // How far a record caption reaches beyond its caption band.
  virtual int LayoutViewRecordCaptionTailSize(TcxGroupBoxCaptionPosition APosition);
  // --- chart tool box
  virtual int ChartToolBoxDataLevelInfoBorderSize();
  // --- footers, filter buttons, filter panel and find panel
  virtual core::TcxBorders FooterBorders();
  virtual int FooterBorderSize();
  // Width of a single cell's border, apart from FooterBorderSize for the footer as a whole. With a
  // cell border of 1, the cell 0, 0, 40, 16 has the content 1, 1, 39, 15, and the 2-pixel margin
  // then leaves 3, 3, 37, 13 for the text.
  virtual int FooterCellBorderSize();
  virtual int FooterCellOffset();
  virtual bool FooterDrawCellsFirst();
  virtual TColor FooterSeparatorColor();
  virtual int FooterSeparatorSize();
  virtual void DrawFooterCell(core::TcxCanvas* ACanvas, const TRect& ABounds, ui::TAlignment AAlignmentHorz,
                              core::TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText,
                              ui::TFont* AFont, TColor ATextColor, TColor ABkColor,
                              TcxDrawBackgroundEvent AOnDrawBackground = nullptr);
  // Its parameter list equals that of DrawFooterCell, so the compiler does not notice if one is
  // called for the other. The border has its own slot, DrawFooterCellBorder.
  virtual void DrawFooterCellContent(core::TcxCanvas* ACanvas, const TRect& ABounds, ui::TAlignment AAlignmentHorz,
                                     core::TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText,
                                     ui::TFont* AFont, TColor ATextColor, TColor ABkColor,
                                     TcxDrawBackgroundEvent AOnDrawBackground = nullptr);
  virtual void DrawFooterBorder(core::TcxCanvas* ACanvas, const TRect& R);
  // Adds the choice of sides to DrawFooterBorder. FooterBorders answers which sides a style gives
  // its footer.
  virtual void DrawFooterBorderEx(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders);
  virtual void DrawFooterCellBorder(core::TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawFooterContent(core::TcxCanvas* ACanvas, const TRect& R, const core::TcxViewParams& AViewParams);
  virtual void DrawFooterSeparator(core::TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawFilterActivateButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                        bool AChecked);
  virtual void DrawFilterCloseButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // Carries whether a filter is active in addition to the button state, so an active filter stays
  // visible while the button is hot or pressed. DrawFilterActivateButton has AChecked in the same
  // place with another meaning.
  virtual void DrawFilterDropDownButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                        bool AIsFilterActive);
  virtual void DrawFilterPanel(core::TcxCanvas* ACanvas, const TRect& R, bool ATransparent, TColor ABackgroundColor,
                               ui::TBitmap* ABackgroundBitmap);
  virtual void DrawFilterSmartTag(core::TcxCanvas* ACanvas, const TRect& R, TcxFilterSmartTagState AState,
                                  bool AIsFilterActive);
  virtual TSize FilterActivateButtonSize();
  virtual TSize FilterCloseButtonSize();
  virtual TSize FilterDropDownButtonSize();
  virtual TSize FilterSmartTagSize();
  virtual void DrawFindPanel(core::TcxCanvas* ACanvas, const TRect& R, bool ATransparent, TColor ABackgroundColor,
                             ui::TBitmap* ABackgroundBitmap);
  virtual void DrawFindPanelBorder(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders);
  // --- windows, popup borders, hints, screen tips and tabs
  virtual TColor GetWindowContentTextColor();
  virtual void DrawWindowContent(core::TcxCanvas* ACanvas, const TRect& R);
  // R comes back as the rectangle inside the border.
  virtual void DrawEditPopupWindowBorder(core::TcxCanvas* ACanvas, TRect& R, TcxEditPopupBorderStyle ABorderStyle,
                                         bool AClientEdge);
  // Border and client edge are measured by two methods, because DrawEditPopupWindowBorder draws
  // the client edge on request only. A caller that sizes the popup adds the second width just when
  // it passes AClientEdge as true. Since that method shrinks its rectangle in place, a caller that
  // still needs the outer one keeps a copy.
  virtual int GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle AStyle);
  virtual int GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle AStyle);
  virtual TcxPopupBorderStyle PopupBorderStyle();
  virtual TColor GetHintBorderColor();
  virtual void DrawHintBackground(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor = ui::clDefault);
  virtual TColor ScreenTipGetDescriptionTextColor();
  virtual TColor ScreenTipGetTitleTextColor();
  virtual int ScreenTipGetFooterLineSize();
  virtual void ScreenTipDrawBackground(core::TcxCanvas* ACanvas, const TRect& R);
  virtual void ScreenTipDrawFooterLine(core::TcxCanvas* ACanvas, const TRect& R);
  // AShowPrefix concerns an ampersand prefix in the caption and is off unless asked for. With
  // AVertical both the tab and its borders are to be read for tabs standing at the side.
  virtual void DrawTab(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders, const String& AText,
                       TcxButtonState AState, bool AVertical, ui::TFont* AFont, TColor ATextColor, TColor ABkColor,
                       bool AShowPrefix = false);
  // R is the one-pixel line of the side ABorder of a tab whose drawn sides are ABorders.
  virtual void DrawTabBorder(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorder ABorder,
                             core::TcxBorders ABorders, bool AVertical);
  virtual void DrawTabsRoot(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders, bool AVertical);
  virtual bool IsDrawTabImplemented();
  virtual bool IsTabHotTrack();
  virtual int TabBorderSize();
  // --- indicators
  virtual void DrawIndicatorCustomizationMark(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  virtual void DrawIndicatorImage(core::TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind);
  virtual void DrawIndicatorItem(core::TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor AColor,
                                 TcxDrawBackgroundEvent AOnDrawBackground = nullptr);
  // Identical in parameters and defaults to DrawIndicatorItem, so only the name distinguishes the
  // two calls, and a descendant has to check which of them its control uses.
  virtual void DrawIndicatorItemEx(core::TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor AColor,
                                   TcxDrawBackgroundEvent AOnDrawBackground = nullptr);
  virtual bool IndicatorDrawItemsFirst();
  // --- scroll bars, size grips, sliders and small buttons
  // AVertical: the thumb of a vertical bar.
  virtual int ScrollBarMinimalThumbSize(bool AVertical);
  // The flag here means horizontal, while ScrollBarMinimalThumbSize takes a flag that means
  // vertical, so the same variable must be inverted between the two. DrawScrollBarPart has its
  // flag before the rectangle instead of after it.
  virtual void DrawScrollBarBackground(core::TcxCanvas* ACanvas, const TRect& R, bool AHorizontal);
  virtual void DrawScrollBarPart(core::TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                                 TcxButtonState AState);
  virtual void DrawScrollBarSplitter(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // The system's vertical scroll-bar width by the horizontal scroll-bar height.
  virtual TSize SizeGripSize();
  // Draws the grip of the bottom-right corner.
  virtual void DoDrawSizeGrip(core::TcxCanvas* ACanvas, const TRect& R);
  // clNone as ABackgroundColor keeps what lies under R.
  virtual void DrawSizeGrip(core::TcxCanvas* ACanvas, const TRect& R, TColor ABackgroundColor = ui::clDefault,
                            TdxCorner ACorner = TdxCorner::coBottomRight);
  // May answer differently for each direction, for example with width and height exchanged, so a
  // pair of buttons is measured with two calls.
  virtual TSize SliderButtonSize(TcxArrowDirection ADirection);
  virtual void DrawSliderButton(core::TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection ADirection,
                                TcxButtonState AState);
  virtual TSize SmallCloseButtonSize();
  // A second virtual slot with the same result type as SmallCloseButtonSize. A descendant that
  // changes the size should make sure both answers still agree.
  virtual TSize DoGetSmallCloseButtonSize();
  virtual void DrawSmallButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void DrawSmallCloseButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // Not virtual: the arrow of a scroll-bar part.
  static TcxArrowDirection GetArrowDirection(bool AHorizontal, TcxScrollBarPart APart);
  // Not virtual: the resizable popup's band with its size grip and close button.
  int PopupPanelSize();
  // AClientRect shrinks by ABorders and gives up the band (APanelHeight high,
  // 0 for PopupPanelSize) at the side of the grip corner; the grip and close
  // button rectangles are empty when they are not shown.
  void CalculatePopupPanelClientRect(TRect& AClientRect, TRect& APanelRect, TRect& ASizeGripRect,
                                     TRect& ACloseButtonRect, TdxCorner ASizeGripCorner, bool ACloseButton,
                                     bool ASizeGrip, const TRect& ABorders, int APanelHeight = 0);
  // Paints the band (ABorders of it in ABorderColor) and leaves it excluded from the clip region.
  void DrawPopupPanelBand(core::TcxCanvas* ACanvas, const TRect& APanelRect, const TRect& ABorders,
                          TColor ABorderColor, bool ASizeGrip, bool ACloseButton, const TRect& ASizeGripRect,
                          const TRect& ACloseButtonRect, TcxButtonState ACloseButtonState,
                          TdxCorner ASizeGripCorner);
  // --- scheduler navigation, groups and borders
  // Lays out a scheduler navigation button: ABounds may shrink (collapsed) or
  // grow (a text taller than its room); the text and arrow rectangles follow.
  virtual void CalculateSchedulerNavigationButtonRects(bool AIsNextButton, bool ACollapsed,
                                                       const TSize& APrevButtonTextSize,
                                                       const TSize& ANextButtonTextSize, TRect& ABounds,
                                                       TRect& ATextRect, TRect& AArrowRect);
  // AArrows is a set, so a header can carry arrows at both ends or none. DrawMonthHeaderArrows
  // gives each arrow a square as high as the header: in a header 100 wide and 20 high the squares
  // are 0 to 20 and 80 to 100, which leaves 60 pixels between them for the text.
  virtual void DrawMonthHeader(core::TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                               TcxNeighbors ANeighbors, const core::TcxViewParams& AViewParams,
                               TcxArrowDirections AArrows, int ASideWidth,
                               TcxDrawBackgroundEvent AOnDrawBackground = nullptr);
  virtual void DrawSchedulerBorder(core::TcxCanvas* ACanvas, const TRect& R);
  // AProgress is the filled part's rectangle.
  virtual void DrawSchedulerEventProgress(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AProgress,
                                          const core::TcxViewParams& AViewParams, bool ATransparent);
  virtual void DrawSchedulerGroup(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  // The event has no default here, unlike in the other drawing methods that accept one, so a
  // caller without a handler writes nullptr itself.
  virtual void DrawSchedulerGroupSeparator(core::TcxCanvas* ACanvas, const TRect& R, TColor ABackgroundColor,
                                           TcxDrawBackgroundEvent AOnDrawBackground);
  virtual void DrawSchedulerMilestone(core::TcxCanvas* ACanvas, const TRect& R);
  // The rectangles have to come from CalculateSchedulerNavigationButtonRects, called first. As
  // that routine may shrink or grow the bounds, R must be the rectangle it left behind and not the
  // one the caller started with.
  virtual void DrawSchedulerNavigationButton(core::TcxCanvas* ACanvas, const TRect& R, bool AIsNextButton,
                                             TcxButtonState AState, const String& AText, const TRect& ATextRect,
                                             const TRect& AArrowRect);
  // The direction is not passed as such; it follows from whether this is the next or the previous
  // button.
  virtual void DrawSchedulerNavigationButtonArrow(core::TcxCanvas* ACanvas, const TRect& R, bool AIsNextButton,
                                                  TColor AColor);
  virtual void DrawSchedulerNavigatorButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void DrawSchedulerSplitterBorder(core::TcxCanvas* ACanvas, const TRect& R,
                                           const core::TcxViewParams& AViewParams, bool AIsHorizontal);
  // Left, top, right and bottom offsets of an event's progress bar.
  virtual TRect SchedulerEventProgressOffsets();
  // ADefaultColor is the colour the caller would use by itself, which lets a style change some
  // states and return the rest unaltered.
  virtual TColor SchedulerNavigationButtonTextColor(bool AIsNextButton, TcxButtonState AState,
                                                    TColor ADefaultColor);
  // ABorders holds the left, top, right and bottom border widths.
  virtual void SchedulerNavigationButtonSizes(bool AIsNextButton, TRect& ABorders, TSize& AArrowSize,
                                              bool& AHasTextArea);
  // Not part of the interface: the arrows of a month header, each in a square
  // as high as R at its end (ASideWidth is for descendants).
  void DrawMonthHeaderArrows(core::TcxCanvas* ACanvas, const TRect& R, TcxArrowDirections AArrows, int ASideWidth,
                             TColor AColor);
  // --- editor buttons and container borders
  virtual void DrawEditorButton(core::TcxCanvas* ACanvas, const TRect& R, TcxEditBtnKind AButtonKind,
                                TcxButtonState AState, TcxEditBtnPosition APosition = TcxEditBtnPosition::cxbpRight);
  // Same parameters as DrawEditorButton, but meant for the glyph alone, so a style can keep the
  // base glyph on its own button face. The spin kinds and the combo kind both arrive here as
  // values of AButtonKind.
  virtual void DrawEditorButtonGlyph(core::TcxCanvas* ACanvas, const TRect& R, TcxEditBtnKind AButtonKind,
                                     TcxButtonState AState,
                                     TcxEditBtnPosition APosition = TcxEditBtnPosition::cxbpRight);
  virtual int EditButtonTextOffset();
  virtual TSize EditButtonSize();
  virtual TColor EditButtonTextColor();
  virtual TColor GetContainerBorderColor(bool AIsHighlightBorder);
  // One width per style, to be passed on to DrawContainerBorder. The content of a container starts
  // this many pixels inside, so drawing with another width would overlap it or leave a gap.
  virtual int GetContainerBorderWidth(TcxContainerBorderStyle ABorderStyle);
  // --- clock
  virtual TSize ClockSize();
  virtual void DrawClock(core::TcxCanvas* ACanvas, const TRect& R, rtl::TDateTime ADateTime,
                         TColor ABackgroundColor);
  // --- zoom buttons
  virtual TSize GetZoomInButtonSize();
  virtual TSize GetZoomOutButtonSize();
  // Belongs with GetZoomInButtonSize. The similarly named image zoom method is a slot of its own
  // and is not reached from overrides of this one by name.
  virtual void DrawZoomInButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void DrawZoomOutButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // --- back button
  // One frame of the back-button strip, scaled.
  virtual TSize GetBackButtonSize();
  // The image is a strip with a frame for each state it supports, and GetBackButtonSize is the
  // size of one frame. A replacement strip with another number of frames would therefore change
  // the measured size too.
  virtual void DrawBackButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // --- date navigator
  virtual void DrawDateNavigatorCellSelection(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  // R shrinks to the area inside the header's edge.
  virtual void DrawDateNavigatorDateHeader(core::TcxCanvas* ACanvas, TRect& R);
  // Has no colour parameter, unlike DrawDateNavigatorCellSelection, so the frame's colour is the
  // painter's choice; DefaultDateNavigatorTodayFrameColor is the slot for it.
  virtual void DrawDateNavigatorTodayCellSelection(core::TcxCanvas* ACanvas, const TRect& R);
  // --- navigators, progress bars and group boxes
  virtual void DrawNavigatorBorder(core::TcxCanvas* ACanvas, const TRect& R, bool ASelected);
  virtual void DrawNavigatorButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                   TColor ABackgroundColor);
  // AEnabled and AUserGlyphs are neighbouring bools and easy to exchange. The second tells the
  // painter that the images come from the user and not from the library's own list.
  virtual void DrawNavigatorButtonGlyph(core::TcxCanvas* ACanvas, ui::TCustomImageList* AImageList, int AImageIndex,
                                        const TRect& AGlyphRect, bool AEnabled, bool AUserGlyphs);
  virtual bool NavigatorBorderOverlap();
  virtual int NavigatorBorderSize();
  // Left, top, right and bottom space between a navigator button's edge and its glyph.
  virtual TRect NavigatorButtonGlyphPadding();
  virtual TSize NavigatorButtonGlyphSize();
  // A lower limit for the button, separate from the glyph's size. Glyph size plus the padding on
  // both sides may exceed it: a 12-pixel glyph with 3 pixels left and right needs 18.
  virtual TSize NavigatorButtonMinSize();
  // A displacement and not a position: it is added to the glyph's place while the button is
  // pressed.
  virtual ui::TPoint NavigatorButtonPressedGlyphOffset();
  virtual TColor NavigatorButtonTextColor();
  virtual void DrawProgressBarBorder(core::TcxCanvas* ACanvas, const TRect& R, bool AVertical);
  virtual void DrawProgressBarChunk(core::TcxCanvas* ACanvas, const TRect& R, bool AVertical);
  // Bar and chunk rectangles are both needed because the text can lie across the end of the chunk.
  // With a bar from 0 to 100 filled to 40 and text from 30 to 70, the piece from 30 to 40 is on
  // the filled area and the rest is not, and ProgressBarTextColorEx can give each piece a colour
  // that stays readable.
  virtual void DrawProgressBarText(core::TcxCanvas* ACanvas, bool AVertical, bool ASolid, const String& AText,
                                   const TRect& ATextRect, const TRect& AProgressBarRect,
                                   const TRect& AProgressChunkRect, TColor ATextColor = ui::clDefault);
  // Four widths, one per side, chosen by orientation. The chunk has to stay inside them or it
  // would paint over the border.
  virtual TRect ProgressBarBorderSize(bool AVertical);
  virtual TColor ProgressBarTextColor();
  virtual TColor ProgressBarTextColorEx(bool AIsFilledArea);
  virtual void DrawGroupBoxBackground(core::TcxCanvas* ACanvas, const TRect& R, const TRect& ARect);
  virtual void DrawGroupBoxCaption(core::TcxCanvas* ACanvas, const TRect& R,
                                   TcxGroupBoxCaptionPosition ACaptionPosition, const TRect& ATextRect);
  virtual void DrawGroupBoxContent(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders);
  // The rotation defaults to none. The button face and the glyph have their own slots below, and
  // neither of those takes the angle, so a rotated glyph has to be handled here.
  virtual void DrawGroupBoxExpandButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                        bool AExpanded, core::TcxRotationAngle ARotationAngle = core::ra0);
  virtual void DrawGroupBoxButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void DrawGroupBoxExpandGlyph(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                       bool AExpanded);
  // ABorders defaults to all sides. The caption position matters even for the frame, since the
  // frame may have to leave room on the caption's side.
  virtual void DrawGroupBoxFrame(core::TcxCanvas* ACanvas, const TRect& R, TcxGroupBoxCaptionPosition ACaptionPosition,
                                 core::TcxBorders ABorders = core::cxBordersAll);
  // Widths for the four sides. ACaption false describes a group box without a caption, for which
  // the side named by ACaptionPosition needs no extra room.
  virtual TRect GroupBoxBorderSize(bool ACaption, TcxGroupBoxCaptionPosition ACaptionPosition);
  virtual int GroupBoxCaptionTailSize(TcxGroupBoxCaptionPosition ACaptionPosition);
  virtual TColor GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition);
  virtual bool IsGroupBoxCaptionTextDrawnOverBorder(TcxGroupBoxCaptionPosition ACaptionPosition);
  // Asked separately for the caption and for the content, since one may let the parent's
  // background show through while the other covers it. Where the answer is true the caller has to
  // paint what lies beneath first.
  virtual bool IsGroupBoxTransparent(bool AIsCaption, TcxGroupBoxCaptionPosition ACaptionPosition);
  // --- check boxes, toggle switches, radio buttons and label lines
  virtual TSize CheckButtonAreaSize();
  virtual int CheckBorderSize();
  // Takes the check state as well as the button state, so a grayed box can have another fill than
  // a checked one in the same button state.
  virtual TColor CheckButtonColor(TcxButtonState AState, TcxCheckBoxState ACheckState);
  virtual TSize CheckButtonSize();
  // A scoped TcxCheckBoxState does not convert to bool, so passing a state always reaches the
  // other overload and the grayed value is not lost. Overriding one form alone hides the other in
  // the descendant's scope.
  virtual void DrawCheck(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                         TColor AColor);
  // A clear brush leaves the box unfilled: only the mark is drawn.
  virtual void DrawCheck(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                         TcxCheckBoxState ACheckState, TColor AColor);
  virtual void DrawCheckBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void DrawCheckButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked);
  virtual void DrawCheckButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                               TcxCheckBoxState ACheckState);
  virtual TColor ToggleSwitchToggleColor(bool AChecked);
  // The track in the state the thumb's position shows; a thumb between the
  // ends splits it at the thumb's centre.
  virtual void DrawToggleSwitch(core::TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState,
                                const TRect& AThumbBounds);
  // Draws a track in a single state, so a thumb between the ends calls for two of them. For a
  // track from 0 to 60 and a thumb from 20 to 40 the centre is 30, and the halves are 0 to 30 and
  // 30 to 60.
  virtual void DrawToggleSwitchState(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                     bool AChecked);
  virtual void DrawToggleSwitchStateIndicator(core::TcxCanvas* ACanvas, const TRect& R, const String& AText,
                                              ui::TFont* AFont);
  virtual void DrawToggleSwitchThumb(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual int GetToggleSwitchThumbPercentsWidth();
  // Placed by its top-left corner; the extent comes from RadioButtonSize, so a descendant that
  // draws another size has to answer it there. The checked and focused flags are adjacent bools,
  // and AIsDesigning is off by default.
  virtual void DrawRadioButton(core::TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState, bool AChecked,
                               bool AFocused, TColor ABrushColor, bool AIsDesigning = false);
  virtual TColor RadioButtonBodyColor(TcxButtonState AState);
  virtual TSize RadioButtonSize();
  // AOuterColor is the left or top line, AInnerColor the right or bottom one;
  // clDefault gives the classic shadow and highlight.
  virtual void DrawLabelLine(core::TcxCanvas* ACanvas, const TRect& R, TColor AOuterColor, TColor AInnerColor,
                             bool AIsVertical);
  virtual int LabelLineHeight();
  // Shared pieces of these families that other units call directly (not part of the interface).
  // The three corners of an arrow in R; AArrowSize 0 derives the size from R.
  static void CalculateArrowPoints(TRect R, ui::TPoint (&P)[3], TcxArrowDirection AArrowDirection,
                                   bool AProportional, int AArrowSize);
  // AIsVertical describes the separator and not the area around it. For R of 0, 0, 20, 11 and a
  // width of 3, GetSeparatorBounds gives 8, 0, 11, 11 when vertical and 0, 4, 20, 7 when
  // horizontal, in both cases through the centring routine.
  void DrawSeparator(core::TcxCanvas* ACanvas, const TRect& R, bool AIsVertical);
  // The x of a close glyph.
  void DrawButtonCross(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor, TcxButtonState AState);
  // A plus sign, or a minus sign when expanded.
  void DrawExpandButtonCross(core::TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
  // Two chevrons one above the other, pointing up when expanded.
  void DrawExpandMark(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor, bool AExpanded);
  // --- gauge, map control, office navigation bar and spreadsheet
  virtual TColor GaugeControlBackgroundColor();
  virtual void DrawGaugeControlBackground(core::TcxCanvas* ACanvas, const TRect& R, bool ATransparent,
                                          TColor ABackgroundColor);
  // The map control's colours are alpha colours ($AARRGGBB) except the background.
  virtual TColor MapControlBackgroundColor();
  // The top byte is opacity: opaque red is 0xFFFF0000. An ordinary colour put in its place would
  // usually have 0 there and be read as fully transparent, so the two colour types must not be
  // mixed.
  virtual core::TdxAlphaColor MapControlPanelBackColor();
  virtual core::TdxAlphaColor MapControlPanelHotTrackedTextColor();
  virtual core::TdxAlphaColor MapControlPanelPressedTextColor();
  virtual core::TdxAlphaColor MapControlPanelTextColor();
  virtual TSize MapControlGetMapPushpinSize();
  // Given relative to the pushpin picture whose size the method above answers. A style with its
  // own picture has to adjust both, or the text misses the pin's head.
  virtual ui::TPoint MapControlGetMapPushpinTextOrigin();
  virtual TRect MapControlMapCustomElementSelectionOffset();
  virtual core::TdxAlphaColor MapControlMapCustomElementTextColor();
  virtual core::TdxAlphaColor MapControlMapCustomElementTextGlowColor();
  virtual core::TdxAlphaColor MapControlMapPushpinTextColor();
  virtual core::TdxAlphaColor MapControlMapPushpinTextGlowColor();
  virtual core::TdxAlphaColor MapControlSelectedRegionBackgroundColor();
  virtual core::TdxAlphaColor MapControlSelectedRegionBorderColor();
  // Shapes have three states, normal, highlighted and selected, and each has a fill, a border
  // colour and a border width of its own. A style that changes one state should look at all three
  // of its values.
  virtual core::TdxAlphaColor MapControlShapeColor();
  virtual core::TdxAlphaColor MapControlShapeBorderColor();
  virtual int MapControlShapeBorderWidth();
  virtual core::TdxAlphaColor MapControlShapeHighlightedColor();
  virtual core::TdxAlphaColor MapControlShapeBorderHighlightedColor();
  virtual int MapControlShapeBorderHighlightedWidth();
  virtual core::TdxAlphaColor MapControlShapeSelectedColor();
  virtual core::TdxAlphaColor MapControlShapeBorderSelectedColor();
  virtual int MapControlShapeBorderSelectedWidth();
  virtual void DrawMapCustomElementBackground(core::TcxCanvas* ACanvas, const TRect& R,
                                              TdxMapControlElementState AState);
  // Takes one state and not a set, so the caller decides which one wins when a pushpin is both hot
  // and selected.
  virtual void DrawMapPushpin(core::TcxCanvas* ACanvas, const TRect& R, TdxMapControlElementState AState);
  // Navigation-bar states: 0 normal, 1 hot, 2 pressed, 3 selected. AColor is
  // an alpha colour; core::dxacDefault draws the image in its own colours.
  virtual void OfficeNavigationBarDrawCustomizationButton(core::TcxCanvas* ACanvas, const TRect& R, int AState,
                                                          core::TdxAlphaColor AColor);
  virtual void OfficeNavigationBarDrawBackground(core::TcxCanvas* ACanvas, const TRect& R);
  // The states are the plain numbers 0 to 3, not ordinals of TcxButtonState, which starts with a
  // default state. A cast cxbsNormal would arrive as 1 and be drawn hot, and cxbsHot as 2 and be
  // drawn pressed.
  virtual void OfficeNavigationBarDrawImageSelection(core::TcxCanvas* ACanvas, const TRect& R, int AState);
  virtual void OfficeNavigationBarButtonItemDrawBackground(core::TcxCanvas* ACanvas, const TRect& R, int AState);
  virtual void OfficeNavigationBarItemDrawBackground(core::TcxCanvas* ACanvas, const TRect& R, int AState);
  virtual TRect OfficeNavigationBarContentOffsets();
  virtual TSize OfficeNavigationBarCustomizationButtonSize();
  virtual TRect OfficeNavigationBarButtonItemContentOffsets();
  virtual int OfficeNavigationBarButtonItemFontSize();
  virtual TColor OfficeNavigationBarButtonItemTextColor(int AState);
  virtual TRect OfficeNavigationBarItemContentOffsets();
  virtual int OfficeNavigationBarItemFontSize();
  virtual TColor OfficeNavigationBarItemTextColor(int AState);
  // Has no expanded flag because it is the button's face; the plus or minus sign comes from the
  // glyph method that follows, drawn on top of it.
  virtual void DrawSpreadSheetGroupExpandButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  // The expand (collapsed) or collapse (expanded) sign of the navigator's glyph list.
  virtual void DrawSpreadSheetGroupExpandButtonGlyph(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                     bool AExpanded, ui::TCustomImageList* ADefaultGlyphs);
  // Parameter list and defaults match DrawHeader one for one, so a style that wants equal headers
  // in both places can forward the call unchanged.
  virtual void DrawSpreadSheetHeader(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                     TcxNeighbors ANeighbors, core::TcxBorders ABorders, TcxButtonState AState,
                                     ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert,
                                     bool AMultiLine, bool AShowEndEllipsis, const String& AText, ui::TFont* AFont,
                                     TColor ATextColor, TColor ABkColor,
                                     TcxDrawBackgroundEvent AOnDrawBackground = nullptr, bool AIsLast = false,
                                     bool AIsGroup = false);
  virtual TColor SpreadSheetContentColor();
  virtual TColor SpreadSheetContentTextColor();
  virtual TColor SpreadSheetFrozenPaneSeparatorColor();
  virtual TRect SpreadSheetGroupExpandButtonContentOffsets();
  virtual TSize SpreadSheetGroupExpandButtonGlyphSize();
  virtual TColor SpreadSheetGroupExpandButtonTextColor(TcxButtonState AState);
  virtual TSize SpreadSheetGroupLevelMarkSize();
  virtual TColor SpreadSheetGroupLineColor();
  virtual TColor SpreadSheetSelectionColor();
  // --- panels, track bars and splitters
  // AControl is the panel (its parent's background shows through in some painters).
  virtual void DrawPanelBackground(core::TcxCanvas* ACanvas, ui::TWinControl* AControl, const TRect& ABounds,
                                   TColor AColorFrom = ui::clDefault, TColor AColorTo = ui::clDefault);
  // Background, borders, caption and content of a panel are separate slots. PanelBorderSize has to
  // match the borders drawn here, since the content is placed inside them.
  virtual void DrawPanelBorders(core::TcxCanvas* ACanvas, const TRect& ABorderRect);
  virtual void DrawPanelCaption(core::TcxCanvas* ACanvas, const TRect& R, TcxGroupBoxCaptionPosition ACaptionPosition);
  virtual void DrawPanelContent(core::TcxCanvas* ACanvas, const TRect& R, bool ADrawBorders);
  virtual TRect PanelBorderSize();
  virtual TColor PanelTextColor();
  // R grows by one pixel at the right and at the bottom in the base.
  virtual void CorrectThumbRect(core::TcxCanvas* ACanvas, TRect& R, bool AHorizontal, TcxTrackBarTicksAlign ATicks);
  // The selected range travels as a rectangle with its own flag, so AShowSelection and not the
  // rectangle decides whether a range is shown. Three bools follow one another and can be
  // exchanged without an error.
  virtual void DrawTrackBarTrack(core::TcxCanvas* ACanvas, const TRect& R, const TRect& ASelection,
                                 bool AShowSelection, bool AEnabled, bool AHorizontal, TColor ATrackColor);
  virtual void DrawTrackBarTrackBounds(core::TcxCanvas* ACanvas, const TRect& R);
  // R is normally passed through CorrectThumbRect first. In the base that turns 0, 0, 10, 20 into
  // 0, 0, 11, 21, in place, so it must be applied once to a fresh rectangle; repeating it on the
  // same variable adds a pixel every time.
  virtual void DrawTrackBarThumb(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AHorizontal,
                                 TcxTrackBarTicksAlign ATicks, TColor AThumbColor);
  // The edges of a pointed thumb: lit, shadowed and dark.
  virtual void DrawTrackBarThumbBorderUpDown(core::TcxCanvas* ACanvas, const std::vector<ui::TPoint>& ALightPolyLine,
                                             const std::vector<ui::TPoint>& AShadowPolyLine,
                                             const std::vector<ui::TPoint>& ADarkPolyLine);
  virtual void DrawTrackBarThumbBorderBoth(core::TcxCanvas* ACanvas, const TRect& R);
  // Width and height depend on the bar's orientation, so the answer for one direction cannot be
  // reused for the other.
  virtual TSize TrackBarThumbSize(bool AHorizontal);
  virtual TColor TrackBarTicksColor(bool AText);
  virtual int TrackBarTrackSize();
  virtual TColor GetSplitterInnerColor(bool AHighlighted);
  virtual TColor GetSplitterOuterColor(bool AHighlighted);
  virtual void DrawSplitter(core::TcxCanvas* ACanvas, const TRect& R, bool AHighlighted, bool AClicked,
                            bool AHorizontal);
  // Takes the same orientation flag as DrawSplitter, and both calls should receive the same value,
  // or the splitter is drawn for the wrong direction.
  virtual TSize GetSplitterSize(bool AHorizontal);
  // --- layout control, print preview, message box, breadcrumb edit, drop-down list box, alert window, gallery and bevel
  virtual TColor LayoutControlEmptyAreaColor();
  virtual void DrawLayoutControlBackground(core::TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawScrollBoxBackground(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor);
  // Left, top, right and bottom widths of a preview page's frame and shadow.
  virtual TRect PrintPreviewPageBordersWidth();
  virtual void DrawPrintPreviewBackground(core::TcxCanvas* ACanvas, const TRect& R);
  // Border and content rectangles differ by PrintPreviewPageBordersWidth. With widths of 1, 1, 5,
  // 5, the content 10, 10, 110, 160 has the border rectangle 9, 9, 115, 165. ADrawContent false is
  // for a caller that paints the page's inside itself.
  virtual void DrawPrintPreviewPageBackground(core::TcxCanvas* ACanvas, const TRect& ABorderRect,
                                              const TRect& AContentRect, bool ASelected, bool ADrawContent);
  virtual TColor CalcEditButtonTextColor(TcxCalcButtonKind AButtonKind);
  virtual TColor GetCustomizationFormListBackgroundColor();
  // Leaves the frame excluded from the canvas's clipping.
  virtual void DrawMessageBox(core::TcxCanvas* ACanvas, const TRect& R, const String& AMessage,
                              ui::TFont* AFont = nullptr, TColor AColor = ui::clNone);
  virtual TColor BreadcrumbEditBackgroundColor(TdxBreadcrumbEditState AState);
  virtual TRect BreadcrumbEditBordersSize();
  virtual int BreadcrumbEditButtonAreaSeparatorSize();
  // The first and last buttons can have other offsets than those between them. A single button is
  // both at once, so both flags have to be allowed to be true.
  virtual TRect BreadcrumbEditButtonContentOffsets(bool AIsFirst, bool AIsLast);
  virtual int BreadcrumbEditDropDownButtonOriginalWidth();
  virtual int BreadcrumbEditDropDownButtonWidth();
  virtual bool BreadcrumbEditIsFadingSupports();
  // Width that a node needs for its delimiter. It applies to nodes drawn with AHasDelimiter true,
  // and a layout that adds it to the others leaves an empty strip.
  virtual int BreadcrumbEditNodeDelimiterSize();
  virtual TColor BreadcrumbEditNodeTextColor(TdxBreadcrumbEditButtonState AState);
  virtual TRect BreadcrumbEditNodeTextOffsets();
  virtual TSize BreadcrumbEditProgressChunkOverlaySize();
  virtual TRect BreadcrumbEditProgressChunkPadding();
  virtual void DrawBreadcrumbEditBorders(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders,
                                         TdxBreadcrumbEditState AState);
  virtual void DrawBreadcrumbEditButtonAreaSeparator(core::TcxCanvas* ACanvas, const TRect& R,
                                                     TdxBreadcrumbEditState AState);
  virtual void DrawBreadcrumbEditButton(core::TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState,
                                        bool AIsFirst, bool AIsLast);
  virtual void DrawBreadcrumbEditDropDownButton(core::TcxCanvas* ACanvas, const TRect& R,
                                                TdxBreadcrumbEditButtonState AState, bool AIsInEditor);
  // Drawn apart from the button's face, so a style can change one without the other. AIsInEditor
  // has to be passed alike to both methods to keep them matching.
  virtual void DrawBreadcrumbEditDropDownButtonGlyph(core::TcxCanvas* ACanvas, const TRect& R,
                                                     TdxBreadcrumbEditButtonState AState, bool AIsInEditor);
  virtual void DrawBreadcrumbEditNode(core::TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState,
                                      bool AHasDelimiter);
  virtual void DrawBreadcrumbEditNodeDelimiter(core::TcxCanvas* ACanvas, const TRect& R,
                                               TdxBreadcrumbEditButtonState AState);
  virtual void DrawBreadcrumbEditNodeDelimiterGlyph(core::TcxCanvas* ACanvas, const TRect& R,
                                                    TdxBreadcrumbEditButtonState AState);
  virtual void DrawBreadcrumbEditNodeMoreButtonGlyph(core::TcxCanvas* ACanvas, const TRect& R,
                                                     TdxBreadcrumbEditButtonState AState);
  virtual void DrawBreadcrumbEditProgressChunk(core::TcxCanvas* ACanvas, const TRect& R);
  // A picture laid over the chunk after it has been drawn; its size comes from
  // BreadcrumbEditProgressChunkOverlaySize. Painted earlier, it would disappear under the chunk.
  virtual void DrawBreadcrumbEditProgressChunkOverlay(core::TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawDropDownListBoxBackground(core::TcxCanvas* ACanvas, const TRect& R, bool AHasBorders);
  virtual void DrawDropDownListBoxGutterBackground(core::TcxCanvas* ACanvas, const TRect& R);
  // The gutter is passed beside the row so that selection and separator can treat the strip at the
  // images differently from the text. It should be the same rectangle that
  // DrawDropDownListBoxGutterBackground painted.
  virtual void DrawDropDownListBoxSelection(core::TcxCanvas* ACanvas, const TRect& R, const TRect& AGutterRect);
  virtual void DrawDropDownListBoxSeparator(core::TcxCanvas* ACanvas, const TRect& R, const TRect& AGutterRect);
  virtual int DropDownListBoxBordersSize();
  virtual TRect DropDownListBoxItemImageOffsets();
  virtual TColor DropDownListBoxItemTextColor(bool ASelected);
  virtual TRect DropDownListBoxItemTextOffsets();
  virtual int DropDownListBoxSeparatorSize();
  virtual TRect AlertWindowButtonContentOffsets(TdxAlertWindowButtonKind AKind);
  // A custom button's glyph brings its own size: ACustomSize comes back unchanged.
  virtual TSize AlertWindowButtonGlyphSize(TdxAlertWindowButtonKind AKind, const TSize& ACustomSize = TSize{});
  virtual TRect AlertWindowContentOffsets();
  virtual int AlertWindowCornerRadius();
  virtual TColor AlertWindowNavigationPanelTextColor();
  virtual TColor AlertWindowTextColor();
  virtual void DrawAlertWindowBackground(core::TcxCanvas* ACanvas, const TRect& R);
  // ADown is separate from the state because a button such as the pin can stay down while it is
  // merely normal or hot.
  virtual void DrawAlertWindowButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                     TdxAlertWindowButtonKind AKind, bool ADown = false);
  virtual void DrawAlertWindowNavigationPanel(core::TcxCanvas* ACanvas, const TRect& R);
  virtual TRect GetGalleryGroupHeaderContentOffsets();
  virtual TColor GetGalleryGroupTextColor();
  virtual TColor GetGalleryItemCaptionTextColor();
  virtual TColor GetGalleryItemDescriptionTextColor();
  virtual TColor GetGalleryItemImageFrameColor();
  virtual void DrawGalleryBackground(core::TcxCanvas* ACanvas, const TRect& R);
  virtual void DrawGalleryGroupHeader(core::TcxCanvas* ACanvas, const TRect& R);
  virtual bool DrawGalleryItemSelectionFirst();
  // Whether this comes before or after the item's content is answered by
  // DrawGalleryItemSelectionFirst; ignoring the answer can hide the image under the selection.
  virtual void DrawGalleryItemSelection(core::TcxCanvas* ACanvas, const TRect& R,
                                        const TdxGalleryItemViewState& AViewState);
  virtual void DrawGalleryItemImageFrame(core::TcxCanvas* ACanvas, const TRect& R);
  virtual TColor GetColorGalleryGlyphFrameColor();
  virtual void DrawColorGalleryItemSelection(core::TcxCanvas* ACanvas, const TRect& R,
                                             const TdxGalleryItemViewState& AViewState);
  virtual TSize GetBevelMinimalShapeSize(TdxBevelShape AShape);
  // Returns both colours through its parameters and is not told the bevel style. DrawBevelFrame
  // and DrawBevelLine are not told either, so a lowered and a raised bevel can differ there only
  // by the colours passed and their order.
  virtual void GetBevelShapeColors(TColor& AColor1, TColor& AColor2);
  virtual void DrawBevelFrame(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2,
                              bool ABoxStyle);
  virtual void DrawBevelLine(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2,
                             bool AIsVertical);
  virtual void DrawBevelShape(core::TcxCanvas* ACanvas, const TRect& R, TdxBevelShape AShape, TdxBevelStyle AStyle);
  // The pin glyph of an alert window's pin button (not an interface slot).
  static void DrawPin(core::TcxCanvas* ACanvas, const TRect& R, bool APinned, TColor AColor);
  // --- calendars and modern clocks
  virtual void DrawCalendarDateCellSelection(core::TcxCanvas* ACanvas, const TRect& R,
                                             TcxCalendarElementStates AStates);
  // A single state, unlike the cells and headers of the calendar, which take sets; a caller
  // holding a set has to choose one value first.
  virtual void DrawModernCalendarArrow(core::TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection AArrowDirection,
                                       TcxCalendarElementState AState);
  // ABackgroundColor clNone keeps what the canvas shows under R.
  virtual void DrawModernCalendarClock(core::TcxCanvas* ACanvas, const TRect& R, rtl::TDateTime ADateTime,
                                       TColor ABackgroundColor);
  virtual void DrawModernCalendarDateCellSelection(core::TcxCanvas* ACanvas, const TRect& R,
                                                   TcxCalendarElementStates AStates);
  virtual void DrawModernCalendarDateHeaderSelection(core::TcxCanvas* ACanvas, const TRect& R,
                                                     TcxCalendarElementStates AStates);
  // Underlines the canvas font of a hot or pressed header; draws nothing.
  virtual void DrawModernCalendarHeaderSelection(core::TcxCanvas* ACanvas, const TRect& R,
                                                 TcxCalendarElementStates AStates);
  // Receives the whole set because several states can compete for one colour, for example a
  // disabled day that is also marked. An override has to test them in a fixed order so that the
  // text fits what the selection method drew.
  virtual TColor GetModernCalendarCellTextColor(TcxCalendarElementStates AStates);
  virtual TColor GetModernCalendarDateHeaderTextColor(TcxCalendarElementStates AStates);
  virtual TColor GetModernCalendarHeaderTextColor();
  virtual TRect GetModernCalendarHeaderTextOffsets();
  virtual TColor GetModernCalendarMarkedCellBorderColor();
  virtual TColor GetModernCalendarSelectedTextColor();
  // Only the hands, with a colour but no background, so a clock face has to be on the canvas
  // beforehand.
  virtual void DrawModernClockHands(core::TcxCanvas* ACanvas, const TRect& R, rtl::TDateTime ADateTime,
                                    TColor AColor);
  // --- rating control, fixed group indicator, wheel picker and rich edit
  // AGlyph nullptr or empty: the painter's own indicator image.
  virtual void DrawRatingControlIndicator(core::TcxCanvas* ACanvas, ui::TGraphic* AGlyph, const TRect& R,
                                          TdxRatingControlIndicatorState AState);
  virtual void DrawRatingControlIndicator(core::TcxCanvas* ACanvas, const TRect& R,
                                          TdxRatingControlIndicatorState AState);
  // Draws the piece of an indicator that lies in APartRect while R keeps the full place. For a
  // rating of 3.5 the fourth indicator at 0, 0, 20, 20 would be drawn unchecked and then checked
  // with the part 0, 0, 10, 20; passing the half as R instead would squeeze the picture.
  virtual void DrawRatingControlIndicatorPart(core::TcxCanvas* ACanvas, ui::TGraphic* AGlyph, const TRect& R,
                                              const TRect& APartRect, TdxRatingControlIndicatorState AState);
  virtual TSize GetRatingControlIndicatorSize();
  virtual void DrawFixedGroupIndicator(core::TcxCanvas* ACanvas, const TRect& R);
  virtual TSize GetFixedGroupIndicatorSize();
  virtual TColor GetWheelPickerFillItemColor(TcxButtonState AState);
  virtual TColor GetWheelPickerBorderItemColor(TcxButtonState AState);
  // The whole item; background and border have their own slots after it, with
  // GetWheelPickerFillItemColor and GetWheelPickerBorderItemColor as the colours for the same
  // state. Changing a colour needs no new drawing method.
  virtual void DrawWheelPickerItem(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void DrawWheelPickerItemBackground(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void DrawWheelPickerItemBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual TColor RichEditControlHeaderFooterLineColor();
  virtual TColor RichEditControlHeaderFooterMarkBackColor();
  virtual TColor RichEditControlHeaderFooterMarkTextColor();
  virtual TColor RichEditRulerControlColor();
  // The ruler has separate colours for the active and inactive stretches and for the control
  // behind them, so a style that darkens one should check that RichEditRulerTextColor still shows
  // on each.
  virtual TColor RichEditRulerActiveAreaColor();
  virtual TColor RichEditRulerDefaultTabColor();
  virtual TColor RichEditRulerInactiveAreaColor();
  virtual TColor RichEditRulerTabTypeToggleBorderColor();
  virtual TColor RichEditRulerTextColor();

 private:
  // Common body of the seven image getters. The field comes in by reference so that the first
  // request can fill it, and AName is the resource to load into it. Each getter has to pass its
  // own field, as a shared one would return whichever image was loaded first.
  core::TdxSmartImage* LoadedImage(rtl::OwnedPtr<core::TdxSmartImage>& AImage, const char16_t* AName);

  // Filled on demand, so these fields can be empty at any time before the first request; code
  // inside the class should go through the getters instead of reading them directly.
  rtl::OwnedPtr<core::TdxSmartImage> FBackButton;
  rtl::OwnedPtr<core::TdxSmartImage> FFixedGroupIndicator;
  rtl::OwnedPtr<core::TdxSmartImage> FClockFace;
  rtl::OwnedPtr<core::TdxSmartImage> FClockGlass;
  rtl::OwnedPtr<core::TdxSmartImage> FMapPushpin;
  rtl::OwnedPtr<core::TdxSmartImage> FNavigationBarCustomizationButton;
  rtl::OwnedPtr<core::TdxSmartImage> FRatingControlIndicator;
  // Owned by the painter like the images, so a details pointer obtained from it is good no longer
  // than the painter lives.
  rtl::OwnedPtr<core::TdxSkinDetails> FLookAndFeelPainterDetailsCache;
};

}  // namespace lookandfeel
