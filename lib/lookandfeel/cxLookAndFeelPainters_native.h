/*
 * Declares a painter that a control uses in two stages: the size, offset, border and colour
 * methods supply what layout needs, then the matching Draw methods receive the resulting
 * rectangles with a state. Apart from one DrawContent overload, DrawBreadcrumbEditNodePart and
 * DrawThemedTab, its methods override inherited ones, so callers can work through a base pointer
 * and need no knowledge of themes. Measuring and drawing of one element belong together: both have
 * to choose the themed or the fallback look alike, or the drawn part will not fit the space laid
 * out for it. The state mapping and the colour lookup are free functions, usable without a
 * painter. The class declares two bitmap fields of its own; what else a drawing needs comes in
 * with each call.
 */
#pragma once
// The Native painter: every element is a part of the visual-styles engine
// (a theme class, part and state) drawn and measured through the core's
// theme binding. Where a theme class is not available (themes switched
// off, or a class the engine does not know) each operation draws as the
// Standard painter does, or as the base painter where Standard keeps the
// base look, so a control never shows a blank element.
#include <memory>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxThemeManager.h"
#include "lib/lookandfeel/cxLookAndFeelPainters_classic.h"
#include "platform/rtl/owned.h"

namespace lookandfeel {

// The engine's push-button state of a button state: default 5, normal 1,
// hot 2, pressed 3, disabled 4. Other painters and controls use it too.
int BtnStateToXPBtnState(TcxButtonState AState);

// The theme colour of a part, state and property of the theme of AType.
// False without that theme or when the engine has no such colour; AColor
// is then left as it was.
bool cxGetThemeColor(core::TdxThemedObjectType AType, int APart, int AState, int APropId, TColor& AColor);

// Deriving from the Standard painter gives each override an inherited version of the same method
// to fall back on. A new override needs both paths, since availability is a matter of each theme
// class: one operation may be themed while the next one falls back.
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
  // The two names have to agree with the class and its direct base in the line above, so a change
  // of parent is made in both places.
  RTL_CLASS(TcxWinXPLookAndFeelPainter, TcxStandardLookAndFeelPainter)

 public:
  TcxWinXPLookAndFeelPainter();
  ~TcxWinXPLookAndFeelPainter() override;

  // The overloads of the parent stay visible beside the ones overridden here.
  using TcxCustomLookAndFeelPainter::DrawArrow;
  using TcxCustomLookAndFeelPainter::DrawCheck;
  using TcxCustomLookAndFeelPainter::DrawContent;

  // AArrowRect comes in beside R, so the caller settles where the arrow goes within the button.
  void DrawSchedulerNavigationButtonContent(core::TcxCanvas* ACanvas, const TRect& R, const TRect& AArrowRect,
                                            bool AIsNextButton, TcxButtonState AState) override;
  String LookAndFeelName() override;
  TcxLookAndFeelStyle LookAndFeelStyle() override;
  bool NeedRedrawOnResize() override;
  // The colour methods return a plain value and cannot report failure, while cxGetThemeColor can
  // fail and then leaves its output argument alone. A theme lookup made for one of them therefore
  // needs a fallback colour at hand.
  TColor DefaultSchedulerBorderColor() override;
  TColor DefaultSchedulerViewContentColor() override;
  // The owner is typed as a plain TObject, so anything more specific about it has to be
  // established by a run-time type check first.
  TColor DefaultLayoutViewCaptionTextColor(rtl::TObject* ACaptionOwner, TcxButtonState AState) override;
  TColor DefaultLayoutViewContentTextColor(TcxButtonState AState) override;
  // C++ takes the default of ADrawBorder from the static type of the pointer, not from the object.
  // It must equal the base declaration's default, or the same short call would draw differently
  // through a base pointer. This holds for the other overrides with defaults too.
  void DrawArrow(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxArrowDirection AArrowDirection,
                 bool ADrawBorder = true) override;
  void DrawArrowBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  // Layout reserves this width for what DrawBorder paints, so the two change together. With a size
  // of 2 and a painted frame of 3 pixels, the third pixel would run over the content.
  int BorderSize() override;
  int SeparatorSize() override;
  void DrawBorder(core::TcxCanvas* ACanvas, const TRect& R) override;
  // SeparatorSize takes no direction, so one thickness has to serve both the vertical and the
  // horizontal separators drawn here.
  void DoDrawSeparator(core::TcxCanvas* ACanvas, const TRect& R, bool AIsVertical) override;
  // A call without an argument measures a normal button. Pass the state that DrawButton will
  // receive when the layout has to match the drawn border.
  int ButtonBorderSize(TcxButtonState AState = TcxButtonState::cxbsNormal) override;
  TColor ButtonColor(TcxButtonState AState) override;
  TRect ButtonFocusRect(core::TcxCanvas* ACanvas, const TRect& R) override;
  TColor ButtonSymbolColor(TcxButtonState AState, TColor ADefaultColor = ui::clDefault) override;
  int ButtonTextOffset() override;
  int ButtonTextShift() override;
  // clDefault for AColor or ATextColor means that the caller names no colour; it is a marker to be
  // resolved, not a colour to paint with.
  void DrawButton(core::TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                  bool ADrawBorder = true, TColor AColor = ui::clDefault, TColor ATextColor = ui::clDefault,
                  bool AWordWrap = false, bool AIsToolButton = false,
                  TcxButtonPart APart = TcxButtonPart::cxbpButton) override;
  bool IsButtonHotTrack() override;
  // The hit test has to follow what DrawGroupExpandButton paints for the same R. If the drawn
  // button moves or changes shape, this must change with it, or clicks will miss the visible
  // button.
  bool IsPointOverGroupExpandButton(const TRect& R, const ui::TPoint& P) override;
  // One number stands for both directions, so layout treats the button as a square.
  int ExpandButtonSize() override;
  int GroupExpandButtonSize() override;
  int SmallExpandButtonSize() override;
  void DrawExpandButton(core::TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) override;
  // Answers a question about painting order and draws nothing. Where the button and its
  // surroundings overlap, whichever is painted second stays visible.
  bool DrawExpandButtonFirst() override;
  void DrawGroupExpandButton(core::TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TcxButtonState AState) override;
  void DrawSmallExpandButton(core::TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor ABorderColor,
                             TColor AColor = ui::clDefault) override;
  TColor DefaultCommandLinkTextColor(TcxButtonState AState, TColor ADefaultColor) override;
  void DrawCommandLinkBackground(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                 TColor AColor = ui::clDefault) override;
  // Just a position is passed, so the extent has to come from GetCommandLinkGlyphSize. A 20 by 20
  // glyph at (10, 8) reaches to (30, 28), and layout must keep that area free.
  void DrawCommandLinkGlyph(core::TcxCanvas* ACanvas, const ui::TPoint& AGlyphPos, TcxButtonState AState) override;
  TSize GetCommandLinkGlyphSize() override;
  // The rectangle holds four distances, one for each side, not a place on the canvas. Margins of 5
  // on every side turn bounds of (0, 0, 100, 40) into a content area of (5, 5, 95, 35).
  TRect GetCommandLinkMargins() override;
  // The header covers ABounds while its text belongs in ATextAreaBounds. No argument mentions a
  // sorting mark, so a caller that also uses DrawSortingMark has to take the room for it off the
  // text area beforehand.
  void DrawHeader(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                  TcxNeighbors ANeighbors, core::TcxBorders ABorders, TcxButtonState AState,
                  ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                  bool AShowEndEllipsis, const String& AText, ui::TFont* AFont, TColor ATextColor, TColor ABkColor,
                  TcxDrawBackgroundEvent AOnDrawBackground = nullptr, bool AIsLast = false,
                  bool AIsGroup = false) override;
  void DrawHeaderPressed(core::TcxCanvas* ACanvas, const TRect& R) override;
  void DrawHeaderControlSection(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                TcxNeighbors ANeighbors, core::TcxBorders ABorders, TcxButtonState AState,
                                ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                bool AShowEndEllipsis, const String& AText, ui::TFont* AFont, TColor ATextColor,
                                TColor ABkColor) override;
  void DrawSortingMark(core::TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) override;
  void DrawSummarySortingMark(core::TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) override;
  int HeaderBorderSize() override;
  int HeaderControlSectionBorderSize(TcxButtonState AState) override;
  // Use the state that DrawHeaderControlSection will get, because the border size it has to allow
  // for is asked for by state as well.
  TRect HeaderControlSectionContentBounds(const TRect& ABounds, TcxButtonState AState) override;
  bool IsHeaderHotTrack() override;
  // The size does not depend on the sort direction, so a header keeps its layout when the order is
  // reversed.
  TSize SortingMarkSize() override;
  void DrawFilterRowSeparator(core::TcxCanvas* ACanvas, const TRect& R, TColor ABackgroundColor) override;
  void LayoutViewDrawItem(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                          core::TcxBorders ABorders) override;
  void LayoutViewDrawRecordCaption(core::TcxCanvas* ACanvas, const TRect& R, const TRect& ATextRect,
                                   TcxGroupBoxCaptionPosition APosition, TcxButtonState AState) override;
  int FooterBorderSize() override;
  int FooterCellBorderSize() override;
  int FooterCellOffset() override;
  bool FooterDrawCellsFirst() override;
  void DrawFooterCell(core::TcxCanvas* ACanvas, const TRect& ABounds, ui::TAlignment AAlignmentHorz,
                      core::TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, ui::TFont* AFont,
                      TColor ATextColor, TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground = nullptr) override;
  void DrawFooterBorder(core::TcxCanvas* ACanvas, const TRect& R) override;
  void DrawFilterCloseButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  // Whether the filter is active is independent of the mouse state: a hot button can belong to an
  // active or an inactive filter, so both arguments count in choosing the look.
  void DrawFilterDropDownButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                bool AIsFilterActive) override;
  TSize FilterActivateButtonSize() override;
  TSize FilterCloseButtonSize() override;
  void DrawFindPanelBorder(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders) override;
  // R is a non-const reference and can come back changed. A caller that still needs the original
  // bounds passes a copy.
  void DrawEditPopupWindowBorder(core::TcxCanvas* ACanvas, TRect& R, TcxEditPopupBorderStyle ABorderStyle,
                                 bool AClientEdge) override;
  // The frame and the client edge are measured apart and add up when both are drawn. With 2 for
  // the border and 1 for the edge, a popup 100 pixels wide keeps 100 - 2 * (2 + 1) = 94 inside.
  int GetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle AStyle) override;
  int GetEditPopupWindowClientEdgeWidth(TcxEditPopupBorderStyle AStyle) override;
  TColor GetHintBorderColor() override;
  void DrawHintBackground(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor = ui::clDefault) override;
  TColor ScreenTipGetDescriptionTextColor() override;
  TColor ScreenTipGetTitleTextColor() override;
  // AShowPrefix concerns ampersands in the caption: by the platform's convention, "&File" with
  // prefixes shown appears as File with the F underlined, and otherwise the ampersand is ordinary
  // text.
  void DrawTab(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders, const String& AText,
               TcxButtonState AState, bool AVertical, ui::TFont* AFont, TColor ATextColor, TColor ABkColor,
               bool AShowPrefix = false) override;
  // ABorder is the single side to draw and ABorders the set of sides the tab has, so a tab with
  // several borders takes one call for each.
  void DrawTabBorder(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorder ABorder, core::TcxBorders ABorders,
                     bool AVertical) override;
  void DrawTabsRoot(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders, bool AVertical) override;
  bool IsDrawTabImplemented() override;
  bool IsTabHotTrack() override;
  int TabBorderSize() override;
  void DrawIndicatorItem(core::TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind, TColor AColor,
                         TcxDrawBackgroundEvent AOnDrawBackground = nullptr) override;
  // A lower limit for the thumb's length. With 10 of 1000 rows visible on a 100 pixel track,
  // proportion alone gives 100 * 10 / 1000 = 1 pixel, too little to grab with the mouse.
  int ScrollBarMinimalThumbSize(bool AVertical) override;
  // The direction flag has the opposite sense to the one in ScrollBarMinimalThumbSize: for the
  // same horizontal bar, pass true here and false there.
  void DrawScrollBarPart(core::TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarPart APart,
                         TcxButtonState AState) override;
  void DrawScrollBarSplitter(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  TSize SizeGripSize() override;
  void DoDrawSizeGrip(core::TcxCanvas* ACanvas, const TRect& R) override;
  TSize DoGetSmallCloseButtonSize() override;
  void DrawSmallButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  // AArrows is a set, so one call serves headers with no arrow, one arrow or several.
  void DrawMonthHeader(core::TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxNeighbors ANeighbors,
                       const core::TcxViewParams& AViewParams, TcxArrowDirections AArrows, int ASideWidth,
                       TcxDrawBackgroundEvent AOnDrawBackground = nullptr) override;
  void DrawSchedulerEventProgress(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& AProgress,
                                  const core::TcxViewParams& AViewParams, bool ATransparent) override;
  TRect SchedulerEventProgressOffsets() override;
  void DrawSchedulerNavigatorButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void DrawSchedulerSplitterBorder(core::TcxCanvas* ACanvas, const TRect& R, const core::TcxViewParams& AViewParams,
                                   bool AIsHorizontal) override;
  TSize ClockSize() override;
  // TDateTime counts days, with the time of day as the fraction: 0.75 is 0.75 * 24 = 18 hours,
  // which a twelve-hour dial shows as six o'clock.
  void DrawClock(core::TcxCanvas* ACanvas, const TRect& R, rtl::TDateTime ADateTime, TColor ABackgroundColor) override;
  TSize GetZoomInButtonSize() override;
  TSize GetZoomOutButtonSize() override;
  void DrawZoomInButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  void DrawZoomOutButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  TSize GetBackButtonSize() override;
  void DrawBackButton(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  // R is again a non-const reference, unlike the bounds of DrawMonthHeader. It needs a named
  // rectangle, not a temporary, and its value after the call may differ from the one passed in.
  void DrawDateNavigatorDateHeader(core::TcxCanvas* ACanvas, TRect& R) override;
  TSize NavigatorButtonMinSize() override;
  // A displacement, not a position: an offset of (1, 1) moves a glyph from (4, 4) to (5, 5) while
  // the button is down, and (0, 0) leaves it still.
  ui::TPoint NavigatorButtonPressedGlyphOffset() override;
  void DrawGroupBoxFrame(core::TcxCanvas* ACanvas, const TRect& R, TcxGroupBoxCaptionPosition ACaptionPosition,
                         core::TcxBorders ABorders = core::cxBordersAll) override;
  TColor GroupBoxTextColor(bool AEnabled, TcxGroupBoxCaptionPosition ACaptionPosition) override;
  int CheckBorderSize() override;
  TSize CheckButtonSize() override;
  // The engine numbers check box states in groups of four, unchecked from 1, checked from 5 and
  // mixed from 9, so checked and hot is 4 + 2 = 6. Both state arguments are needed for that
  // number. The result of BtnStateToXPBtnState does not serve unchanged: its 5 for a default
  // button means checked and normal here.
  void DrawCheck(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxCheckBoxState ACheckState,
                 TColor AColor) override;
  void DrawCheckBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  TColor ToggleSwitchToggleColor(bool AChecked) override;
  void DrawToggleSwitchState(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked) override;
  void DrawToggleSwitchThumb(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  // X and Y give just a position; the extent comes from RadioButtonSize. To centre a button 13
  // pixels high in a row of 30, the caller adds (30 - 13) / 2 = 8 to the top of the row.
  void DrawRadioButton(core::TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState, bool AChecked,
                       bool AFocused, TColor ABrushColor, bool AIsDesigning = false) override;
  TSize RadioButtonSize() override;
  void DrawSpreadSheetHeader(core::TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                             TcxNeighbors ANeighbors, core::TcxBorders ABorders, TcxButtonState AState,
                             ui::TAlignment AAlignmentHorz, core::TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                             bool AShowEndEllipsis, const String& AText, ui::TFont* AFont, TColor ATextColor,
                             TColor ABkColor, TcxDrawBackgroundEvent AOnDrawBackground = nullptr,
                             bool AIsLast = false, bool AIsGroup = false) override;
  void DrawPanelBackground(core::TcxCanvas* ACanvas, ui::TWinControl* AControl, const TRect& ABounds,
                           TColor AColorFrom = ui::clDefault, TColor AColorTo = ui::clDefault) override;
  // Adjusts R in place, so it is called before DrawTrackBarThumb, and the adjusted rectangle is
  // also the one to use for hit testing.
  void CorrectThumbRect(core::TcxCanvas* ACanvas, TRect& R, bool AHorizontal, TcxTrackBarTicksAlign ATicks) override;
  void DrawTrackBarTrack(core::TcxCanvas* ACanvas, const TRect& R, const TRect& ASelection, bool AShowSelection,
                         bool AEnabled, bool AHorizontal, TColor ATrackColor) override;
  // R is in canvas coordinates, while TrackBarThumbSize counts along the track first. A thumb of
  // 11 along and 21 across needs an R 11 wide and 21 high on a horizontal track, but 21 wide and
  // 11 high on a vertical one.
  void DrawTrackBarThumb(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AHorizontal,
                         TcxTrackBarTicksAlign ATicks, TColor AThumbColor) override;
  // The theme's thumb (along the track, then across it) and track thickness.
  TSize TrackBarThumbSize(bool AHorizontal) override;
  int TrackBarTrackSize() override;
  void DrawSplitter(core::TcxCanvas* ACanvas, const TRect& R, bool AHighlighted, bool AClicked,
                    bool AHorizontal) override;
  TColor BreadcrumbEditBackgroundColor(TdxBreadcrumbEditState AState) override;
  TRect BreadcrumbEditBordersSize() override;
  // The flags do not exclude each other: a lone button is both first and last, and its offsets
  // have to suit both ends.
  TRect BreadcrumbEditButtonContentOffsets(bool AIsFirst, bool AIsLast) override;
  bool BreadcrumbEditIsFadingSupports() override;
  TSize BreadcrumbEditProgressChunkOverlaySize() override;
  TRect BreadcrumbEditProgressChunkPadding() override;
  // Two state types are in use: TdxBreadcrumbEditState for the edit as a whole, as here, and
  // TdxBreadcrumbEditButtonState for a single button or node. BtnStateToXPBtnState accepts
  // neither, so each needs its own mapping to engine states.
  void DrawBreadcrumbEditBorders(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders,
                                 TdxBreadcrumbEditState AState) override;
  void DrawBreadcrumbEditButtonAreaSeparator(core::TcxCanvas* ACanvas, const TRect& R,
                                             TdxBreadcrumbEditState AState) override;
  void DrawBreadcrumbEditButton(core::TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState,
                                bool AIsFirst, bool AIsLast) override;
  void DrawBreadcrumbEditDropDownButton(core::TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState,
                                        bool AIsInEditor) override;
  void DrawBreadcrumbEditNode(core::TcxCanvas* ACanvas, const TRect& R, TdxBreadcrumbEditButtonState AState,
                              bool AHasDelimiter) override;
  void DrawBreadcrumbEditNodeDelimiter(core::TcxCanvas* ACanvas, const TRect& R,
                                       TdxBreadcrumbEditButtonState AState) override;
  void DrawBreadcrumbEditNodeDelimiterGlyph(core::TcxCanvas* ACanvas, const TRect& R,
                                            TdxBreadcrumbEditButtonState AState) override;
  void DrawBreadcrumbEditNodeMoreButtonGlyph(core::TcxCanvas* ACanvas, const TRect& R,
                                             TdxBreadcrumbEditButtonState AState) override;
  void DrawBreadcrumbEditProgressChunk(core::TcxCanvas* ACanvas, const TRect& R) override;
  // Belongs on top of DrawBreadcrumbEditProgressChunk and so is painted after it; in the reverse
  // order the chunk would cover it.
  void DrawBreadcrumbEditProgressChunkOverlay(core::TcxCanvas* ACanvas, const TRect& R) override;
  // Comes first when a list is painted: the gutter, the selection and the separators lie within
  // the same area and would be lost under a background drawn later.
  void DrawDropDownListBoxBackground(core::TcxCanvas* ACanvas, const TRect& R, bool AHasBorders) override;
  void DrawDropDownListBoxGutterBackground(core::TcxCanvas* ACanvas, const TRect& R) override;
  void DrawDropDownListBoxSelection(core::TcxCanvas* ACanvas, const TRect& R, const TRect& AGutterRect) override;
  void DrawDropDownListBoxSeparator(core::TcxCanvas* ACanvas, const TRect& R, const TRect& AGutterRect) override;
  // The text has to stay readable on what DrawDropDownListBoxSelection paints, so a change to the
  // selected look calls for a check of this colour too.
  TColor DropDownListBoxItemTextColor(bool ASelected) override;
  int DropDownListBoxSeparatorSize() override;
  int AlertWindowCornerRadius() override;
  // A selection painted first lies under the item's contents; painted last, it covers them. The
  // answer must therefore suit how opaque DrawGalleryItemSelection is.
  bool DrawGalleryItemSelectionFirst() override;
  void DrawGalleryItemSelection(core::TcxCanvas* ACanvas, const TRect& R,
                                const TdxGalleryItemViewState& AViewState) override;
  TSize GetBevelMinimalShapeSize(TdxBevelShape AShape) override;
  void DrawBevelFrame(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2,
                      bool ABoxStyle) override;
  void DrawBevelLine(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2,
                     bool AIsVertical) override;
  // AStates is a set, so several states can hold for one cell at once. Where a single look has to
  // be chosen, the order of the tests decides which state wins.
  void DrawModernCalendarDateCellSelection(core::TcxCanvas* ACanvas, const TRect& R,
                                           TcxCalendarElementStates AStates) override;
  TColor GetModernCalendarHeaderTextColor() override;
  void DrawWheelPickerItemBackground(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  // Painted after DrawWheelPickerItemBackground with the same R and state, since a background
  // filling R would otherwise wipe out the border.
  void DrawWheelPickerItemBorder(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;

  // New operations.
  // A breadcrumb node's button face: nothing in the normal and disabled
  // states; otherwise a push button clipped to R whose sides named in
  // ABorders reach one pixel past R's content offsets.
  virtual void DrawBreadcrumbEditNodePart(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders,
                                          TdxBreadcrumbEditButtonState AState);
  // Text as the theme draws it for a part and state: nothing for an empty text.
  virtual void DrawContent(core::TcxCanvas* ACanvas, core::HTHEME ATheme, int APartId, int AStateId,
                           const TRect& ABounds, const TRect& ATextAreaBounds, ui::TAlignment AAlignmentHorz,
                           core::TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                           bool AShowPrefix, const String& AText, ui::TFont* AFont, TColor ATextColor,
                           TColor ABkColor);

 protected:
  // A tab of the Tab theme in ATabState; vertical tabs are drawn rotated.
  void DrawThemedTab(core::TcxCanvas* ACanvas, const TRect& R, core::TcxBorders ABorders, const String& AText,
                     core::HTHEME ATheme, int ATabState, bool AVertical, ui::TFont* AFont, TColor ATextColor,
                     TColor ABkColor, bool AShowPrefix);

 private:
  // Holding the glyphs as fields lets one bitmap serve repeated painting of the zoom buttons. The
  // painter owns them, so no pointer to either may be kept beyond the painter's lifetime.
  rtl::OwnedPtr<core::TcxBitmap32> FZoomInButtonGlyph;
  rtl::OwnedPtr<core::TcxBitmap32> FZoomOutButtonGlyph;
};

}  // namespace lookandfeel
