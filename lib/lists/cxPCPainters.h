/*
 * Measures and draws a tab strip through one inheritance tree of painters, in which sizes,
 * offsets, colours and drawing steps are separate virtual calls. The standard painter holds the
 * shared answers and leaves PaintTabShape open; a style changes its look by overriding single
 * steps, which calls through a base pointer then reach. Measuring and drawing are answered by the
 * same object, so an override that changes a size has to agree with the one that paints it. The
 * state kept here is small: the buttons rectangle, two reusable bitmaps and the slanted family's
 * cut value. cxPCPaintersUnitStart registers the styles and prepares the OneNote colours, so it
 * has to run before they are used.
 */
#pragma once
// The tab painters that ship with the tab strip: the standard painter every
// style derives from (measuring from content, the navigator buttons region,
// the 3D page frame, tabs painted through one reused off-screen bitmap),
// the Tabs style (3D, or themed when the look-and-feel asks for native
// style) and the Flat style.
#include <memory>

#include <vector>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/dxOffice11.h"
#include "lib/lists/cxPC.h"
#include "platform/rtl/owned.h"

namespace lists {

// What a navigator button's glyph is drawn with.
struct TcxPCButtonContentParameters {
  // Both colours start as the button text colour and Enabled as true, so a default-built value
  // describes a normal, live glyph. An override of CalculateButtonContentParameters can therefore
  // change just the fields in which its style differs.
  ui::TColor BrushColor = ui::clBtnText;
  ui::TColor Color = ui::clBtnText;
  bool Enabled = true;
  bool LiteStyle = false;
};

// Abstract, because PaintTabShape has no body here: a derived style has to supply at least the
// tab's shape. The numbers given inline below (frame width, image gap, default width) are defaults
// that apply until a style overrides them.
class TcxPCStandardPainter : public TcxPCCustomPainter {
  // The second argument repeats the C++ base named in the class line, so the two must change
  // together when a class is moved in the tree.
  RTL_CLASS(TcxPCStandardPainter, TcxPCCustomPainter)

 public:
  explicit TcxPCStandardPainter(TcxCustomTabControlViewInfo* AViewInfo);
  ~TcxPCStandardPainter() override;
  // Each painter class declares its own static Class() and overrides PainterClass() to return it.
  // A new style that leaves out the override would report its parent's class info, and
  // GetStandardStyle() would then give the parent's style.
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  // Returns a reference to the member, not a copy, so a caller that holds on to it sees later
  // layout changes.
  const TRect& ButtonsRect() const { return FButtonsRect; }
  // Goes through the virtual PainterClass(), so it gives the style of the actual object even when
  // called from code in this base class.
  TTabStyle GetStandardStyle() const { return PainterClass()->StandardStyle; }
  // The scratch bitmap tabs are drawn into (kept between tabs and paints).
  core::TcxBitmap32* TabBitmap() const { return FTabBitmap.get(); }

  // ---- contract overrides
  int CalculateTabNormalWidth(TcxTabViewInfo* ATabViewInfo) override;
  int CalculateTabNormalHeight() override;
  // Adjusts AValue in place, so the width has to be computed before the call. The slanted family
  // overrides this with an empty body and so keeps its computed width as it is.
  void CorrectTabNormalWidth(int& AValue) override;
  void DoDrawTabButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState) override;
  void DoDrawTabCloseButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState) override;
  int DoGetButtonHeight() override;
  int DoGetButtonWidth(TcxPCNavigatorButton AButton) override;
  TSize DoGetCloseButtonSize() override;
  void DoPaintPageFrame(TcxCanvas* ACanvas) override;
  TRect GetDrawImageOffset(int ATabVisibleIndex) override;
  TcxPCWOffset GetDrawImageWithoutTextWOffset(int ATabVisibleIndex) override { return TcxPCWOffset{}; }
  TRect GetDrawTextHOffset(int ATabVisibleIndex) override;
  // Two pixels leave room for a light and a dark line in a 3D edge. Flat, ExtraFlat and Slanted
  // return 1, and GetMinFrameRectSize follows whichever value the object gives.
  int GetFrameWidth() override { return 2; }
  TPoint GetGoDialogPosition(const TSize& AGoDialogSize) override;
  // The gap in pixels between a tab's image and its text. The slanted family narrows it to 3; the
  // other painters here keep 6.
  int GetImageTextDistance(int ATabVisibleIndex) override { return 6; }
  int GetMinTabNormalWidth(int ATabVisibleIndex) override;
  TcxPCDistance GetMinTabSelectionDistance() override { return TcxPCDistance{4, 4}; }
  TcxPCWOffset GetTabContentWOffset(int ATabVisibleIndex) override;
  TcxPCDistance GetTabsNormalDistance() override;
  TcxPCTabsPosition GetTabsPosition() override;
  TcxPCWOffset GetTooNarrowTabContentWOffset(int ATabVisibleIndex) override;
  void InternalPaintDragImage(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  bool IsTabBorderThick(int ATabVisibleIndex) override;
  // ARect is const here but mutable in PaintButtonFrame, so an implementation that wants to shrink
  // the area step by step has to work on its own copy.
  void PaintButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState,
                   TcxPCNavigatorButton AButton) override;
  void PaintButtonsRegion(TcxCanvas* ACanvas) override;
  void PaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void PaintTabsRegion(TcxCanvas* ACanvas) override;
  void RepaintButtonsRegion() override;
  // AProperty says what changed, which lets an override choose how much to repaint. Tabs and
  // ExtraFlat replace this method, since both can draw outside a tab's own rectangle: the join
  // with the page in one, the row bands in the other.
  void RepaintTab(int ATabVisibleIndex, TcxPCTabPropertyChanged AProperty) override;
  TRect GetPageFrameRect() override;

  // ---- added, in slot order
  virtual void DrawButtonFrameAndBackround(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState);
  virtual int InternalCalculateTabNormalWidth(int ATabVisibleIndex);
  // Lets a style ask for centred glyphs without replacing GetButtonContentPosition; UltraFlat does
  // so, and Office11 inherits that answer.
  virtual bool NeedButtonContentPositionCentered();
  // Settles the glyph's look from the button and its state before drawing. DrawButtonContent takes
  // the result and no state, so a state that should show in the glyph has to be expressed in these
  // parameters.
  virtual TcxPCButtonContentParameters CalculateButtonContentParameters(TcxPCNavigatorButton AButton,
                                                                        TcxPCNavigatorButtonState AState);
  virtual void CalculateButtonsRect();
  virtual void CalculateButtonsRegion();
  virtual int CalculateButtonsRegionWidth();
  virtual void DoPaintButton(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton);
  // The default ignores the state and gives the plain button face. Styles whose buttons change
  // colour when hot or pressed override this method instead of the fill itself.
  virtual ui::TColor GetButtonColor(TcxPCNavigatorButtonState AState) { return ui::clBtnFace; }
  virtual ui::TColor GetButtonContentColor(TcxPCNavigatorButtonState AState);
  // Gives the point where the glyph starts, in the form DrawButtonContent takes as ACorner. Styles
  // that change the button size usually need a matching override here, or the glyph ends up off
  // centre.
  virtual TPoint GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                          TcxPCNavigatorButtonState AState);
  virtual int DoGetDefaultTabNormalHeight();
  virtual int GetDefaultTabNormalHeight();
  virtual int GetDefaultTabNormalHTextOffset();
  // A fixed width in pixels that does not depend on the font or the content.
  virtual int GetDefaultTabNormalWidth() { return 42; }
  virtual TRect GetDrawFrameRect();
  // Room for the frame on two opposite sides: a width of 2 gives 4, and the 1 of ExtraFlat or
  // Slanted gives 2. Because it calls the virtual GetFrameWidth, a style that changes the width
  // need not touch this method.
  virtual int GetMinFrameRectSize() { return 2 * GetFrameWidth(); }
  virtual int GetTabNormalContentOffset();
  virtual int GetTabNormalImageAreaWidth();
  virtual int GetTabNormalWidth(int ATabVisibleIndex);
  // Four zero offsets, so the tabs rectangle is not moved or shrunk; the slanted family returns
  // its own offsets instead.
  virtual TRect GetTabsRectOffset() { return TRect{}; }
  virtual int GetTabTextNormalWidth(int ATabVisibleIndex);
  virtual int InternalCalculateTabNormalHeight();
  virtual void InternalDrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex, const TRect& ARect);
  virtual void InternalPaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex);
  // Takes a const rectangle, so it fills exactly the area it is given. Where the frame is drawn
  // first, the fill covers that frame unless the rectangle was moved in between the two calls.
  virtual void PaintButtonBackground(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState);
  // ARect is passed by reference so that an override can move its sides in past the lines it
  // draws. Callers should go on with the changed rectangle, not with the one they started from.
  virtual void PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState);
  virtual void PaintHeaderButton(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton);
  virtual void PaintFrameBorder(TcxCanvas* ACanvas, const TRect& ARect);
  // The one step without a default in this class. TcxPCButtonedPainter does not implement it
  // either and so stays abstract, while its two children do.
  virtual void PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) = 0;

  // ---- services
  int GetButtonsWidth();
  int GetHeaderButtonHeightCorrection();
  TcxPCArrow GetButtonArrow(TcxPCNavigatorButton AButton);
  TPoint Get3DButtonContentPosition(TcxPCNavigatorButton AButton, TcxPCNavigatorButtonState AState);
  // Draws just the glyph: its colours and enabled look come from AParameters and its place from
  // ACorner. Both have to be worked out for the same button and state before the call, or the
  // glyph will not match the button under it.
  void DrawButtonContent(TcxCanvas* ACanvas, TcxPCNavigatorButton AButton,
                         const TcxPCButtonContentParameters& AParameters, const TPoint& ACorner);
  void InternalDrawEdge(TcxCanvas* ACanvas, const TRect& ARect, bool ASunken, bool AThin);
  // The image parity rule of rotated tabs.
  void CorrectTabHeightForImage(int& AHeight);
  // Tells whether the tabs run along a side with turned content. Measuring code has to ask this
  // before it treats a tab's width and height as those of its text.
  bool IsTabsRotated();

 protected:
  // Paints one tab into the scratch bitmap with the window origin at R's
  // corner, then copies it; `ADraw` paints in control coordinates.
  template <typename Draw>
  void PaintThroughBitmap(TcxCanvas* ACanvas, const TRect& R, Draw ADraw);

  // Starts as zeros, so ButtonsRect() gives an empty rectangle until a layout has stored one. It
  // is protected so that derived styles can reach it directly.
  TRect FButtonsRect{};

 private:
  // Owned by the painter and lent out by TabBitmap(), so callers must not delete it. One bitmap
  // serves tab after tab, which avoids creating one per tab but means its pixels last just until
  // the next tab is painted.
  rtl::OwnedPtr<core::TcxBitmap32> FTabBitmap;
};

// Adds a second drawing path to the standard painter: when IsNativePainting() answers true the
// system theme draws tabs and buttons, otherwise the 3D lines are drawn here. Sizes that depend on
// the theme have their own virtuals, such as GetNativeButtonHeight, so measuring and painting must
// take the same path.
class TcxPCTabsPainter : public TcxPCStandardPainter {
  RTL_CLASS(TcxPCTabsPainter, TcxPCStandardPainter)

 public:
  using TcxPCStandardPainter::TcxPCStandardPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  // ---- overrides
  TRect GetBorderWidths() override;
  int GetButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) override;
  int GetButtonsRegionHOffset() override;
  int GetButtonsRegionWOffset() override;
  TRect GetCloseButtonOffset(int ATabVisibleIndex) override;
  TRect GetDrawImageOffset(int ATabVisibleIndex) override;
  TcxPCWOffset GetDrawImageWithoutTextWOffset(int ATabVisibleIndex) override;
  TRect GetDrawTextHOffset(int ATabVisibleIndex) override;
  TRect GetHeaderButtonGlyphOffset() override;
  lookandfeel::TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;
  TRect GetPageClientRectOffset() override;
  TcxPCWOffset GetTabContentWOffset(int ATabVisibleIndex) override;
  TcxPCWOffset GetTooNarrowTabContentWOffset(int ATabVisibleIndex) override;
  ui::TColor GetTabBodyColor(int ATabVisibleIndex) override;
  core::TcxRegion* GetTabClipRgn(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  TRect GetTabCorrection(int ATabVisibleIndex) override;
  void GetTabNativePartAndState(int ATabVisibleIndex, int& PartId, int& StateId) override;
  // These are four offsets in left, top, right, bottom order, not a rectangle. The bottom is 0
  // while the other sides keep 2 pixels free.
  TRect GetTabsContainerOffsets() override { return TRect{2, 2, 2, 0}; }
  TcxPCTabsPosition GetTabsPosition() override;
  void DoPaintPageFrame(TcxCanvas* ACanvas) override;
  int DoGetButtonHeight() override;
  int DoGetButtonWidth(TcxPCNavigatorButton AButton) override;
  void DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void DrawNativeTabBackground(gdi::HDC DC, const TRect& ARect) override;
  void InternalGetPageFrameRectOffset(TRect& ARect) override;
  // PaintMainTabJoin draws in the pixel row just beyond the main tab, so invalidating the plain
  // tab rectangle alone would leave that row stale when the main tab changes.
  void InvalidateTabRect(int ATabVisibleIndex) override;
  // Chooses between themed and 3D drawing. The answer can differ between calls as the
  // look-and-feel changes, so it should be asked at the time of use and not stored.
  bool IsNativePainting() override;
  bool NeedShowFrame() override { return true; }
  // Makes no test of its own and ignores X and Y, so the caller must already know that the point
  // lies in the tab's rectangle. The slanted family replaces it with a real test, since its tabs
  // do not fill their rectangles.
  bool PtInTab(int ATabVisibleIndex, int X, int Y) override { return true; }
  bool UseLookAndFeelTabButton() override { return true; }
  void PaintButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState,
                   TcxPCNavigatorButton AButton) override;
  void PaintHeaderButton(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton) override;
  void PaintPageClientArea(TcxCanvas* ACanvas) override;
  void PaintTabsRegion(TcxCanvas* ACanvas) override;
  void RepaintTab(int ATabVisibleIndex, TcxPCTabPropertyChanged AProperty) override;
  TPoint GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                  TcxPCNavigatorButtonState AState) override;
  int GetMinFrameRectSize() override;
  int InternalCalculateTabNormalHeight() override;
  void InternalPaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) override;

  // ---- added, in slot order
  virtual int GetNativeButtonHeight();
  // Moves each side in by two pixels, so bounds of (0, 0, 60, 20) give (2, 2, 58, 18). Bounds
  // narrower or lower than 4 pixels would turn inside out, so they need a check before drawing.
  virtual TRect GetTabFocusRect(const TRect& ABounds) { return core::cxRectInflate(ABounds, -2, -2); }
  virtual void PaintNativeTabBackground(TcxCanvas* ACanvas, int ATabVisibleIndex, const TRect& ABounds);
  virtual void PrepareTabBackground(core::TcxBitmap32* ABitmap, int ATabVisibleIndex);
  virtual void PrepareTabBitmapBackground(core::TcxBitmap32* ABitmap, const TRect& ARect, int ATabVisibleIndex);
  virtual int GetNativeButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2);
  // Returns the two colours through its reference parameters; an override has to set both, as the
  // caller has no other result to go by.
  virtual void GetTabCornersColor(int ATabVisibleIndex, ui::TColor& AFirst, ui::TColor& ASecond);
  virtual void PaintTabCorners(TcxCanvas* ACanvas, int ATabVisibleIndex);
  virtual void PaintTabFrame(TcxCanvas* ACanvas, int ATabVisibleIndex);
  virtual void InternalPaintFrame(TcxCanvas* ACanvas);

  // ARect is taken by value, so the method can adjust its own copy without changing the caller's
  // button rectangle. AFillBackground lets a caller that has already painted the area behind the
  // button skip that fill.
  void PaintNativeButton(TcxCanvas* ACanvas, TRect ARect, TcxPCNavigatorButtonState AState,
                         TcxPCNavigatorButton AButton, bool AFillBackground);

 protected:
  // The join of the main tab with the page: the pixel row just beyond it.
  void PaintMainTabJoin(TcxCanvas* ACanvas, int ATabVisibleIndex, ui::TColor AFrameLineColor);

 private:
  // The themed item of a tab, kept between tabs like the tab bitmap.
  rtl::OwnedPtr<core::TcxBitmap32> FItemBitmap;
};

// Reuses the layout and the order of painting of the Tabs style but replaces the lines: frames one
// pixel wide, its own button frames and its own tab frame. Tab drawing comes from the base, so a
// change to TcxPCTabsPainter::InternalPaintTab also changes this style.
class TcxPCFlatPainter : public TcxPCTabsPainter {
  RTL_CLASS(TcxPCFlatPainter, TcxPCTabsPainter)

 public:
  using TcxPCTabsPainter::TcxPCTabsPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  // Shuts off the themed path inherited from the Tabs style. Without this line the flat style
  // would be drawn by the system theme whenever the base class found native style switched on.
  bool IsNativePainting() override { return false; }
  int GetFrameWidth() override { return 1; }
  lookandfeel::TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;
  int DoGetButtonHeight() override;
  int DoGetButtonWidth(TcxPCNavigatorButton AButton) override;
  TPoint GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                  TcxPCNavigatorButtonState AState) override;
  core::TcxRegion* GetTabClipRgn(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) override;
  void PaintFrameBorder(TcxCanvas* ACanvas, const TRect& ARect) override;
  void PaintTabFrame(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
};

// ---------------------------------------------------------------------------
// Button styles: tabs drawn as push buttons; several may be selected.
// ---------------------------------------------------------------------------

class TcxPCButtonedPainter : public TcxPCStandardPainter {
  RTL_CLASS(TcxPCButtonedPainter, TcxPCStandardPainter)

 public:
  using TcxPCStandardPainter::TcxPCStandardPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  // Overridden here for the family and again in TcxPCButtonsPainter, so a change at this level
  // does not reach the 3D buttons unless that override calls its base.
  bool IsTabBorderThick(int ATabVisibleIndex) override;
  TcxPCWOffset GetTabContentWOffset(int ATabVisibleIndex) override;
  TcxPCWOffset GetTooNarrowTabContentWOffset(int ATabVisibleIndex) override;
  TcxPCWOffset GetDrawImageWithoutTextWOffset(int ATabVisibleIndex) override;
  ui::TColor GetTabBodyColor(int ATabVisibleIndex) override;
  void InternalGetPageFrameRectOffset(TRect& ARect) override;
  TRect GetTabsContainerOffsets() override { return TRect{2, 2, 2, 0}; }
  int GetButtonsRegionHOffset() override;
  int GetButtonsRegionWOffset() override;
  TPoint GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                  TcxPCNavigatorButtonState AState) override;
  lookandfeel::TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;
  bool UseLookAndFeelTabButton() override { return true; }
  void DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) override;

  // Changes AOffset in place, so the caller has to fill it first. It is not virtual: the button
  // styles share a single correction, and a style that needs another must override the offset
  // methods instead.
  void CorrectContentWOffset(int ATabVisibleIndex, TcxPCWOffset& AOffset);
};

// Supplies what the buttoned base leaves open, the shape and the thick-border rule; layout,
// colours and navigator buttons are inherited.
class TcxPCButtonsPainter : public TcxPCButtonedPainter {
  RTL_CLASS(TcxPCButtonsPainter, TcxPCButtonedPainter)

 public:
  using TcxPCButtonedPainter::TcxPCButtonedPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  bool IsTabBorderThick(int ATabVisibleIndex) override;
  void PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
};

// Overrides PaintTab as well as the shape, since the separator lies in the gap after a tab and is
// not part of the button itself. GetSeparatorRect can be empty, so its result has to be checked
// before anything is drawn in it.
class TcxPCFlatButtonsPainter : public TcxPCButtonedPainter {
  RTL_CLASS(TcxPCFlatButtonsPainter, TcxPCButtonedPainter)

 public:
  using TcxPCButtonedPainter::TcxPCButtonedPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  void PaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  // The etched gap after a tab, or an empty rectangle when none is drawn.
  TRect GetSeparatorRect(int ATabVisibleIndex);
};

// ---------------------------------------------------------------------------
// ExtraFlat family: rows as light bands, flat cells, an underline strip.
// ---------------------------------------------------------------------------

// Draws one-pixel lines along the listed sides of R in order (left at
// R.Left, top at R.Top, right at R.Right - 1, bottom at R.Bottom - 1), moving
// each side in; with `AExclude` the covered band leaves the clip.
void DrawBorder(TcxCanvas* ACanvas, TRect& R, const std::vector<core::TcxBorder>& ABorders,
                const std::vector<ui::TColor>& AColors, bool AExclude);

// Builds the strip from full-width row bands, with delimiters between tabs and between rows and a
// frame around the main tab. The sizes of these parts are virtuals next to the ones that paint
// them, so a derived style can widen a delimiter and have the layout follow. The paint steps that
// take a TRect& can pass on what is left of the area.
class TcxPCExtraFlatPainter : public TcxPCStandardPainter {
  RTL_CLASS(TcxPCExtraFlatPainter, TcxPCStandardPainter)

 public:
  using TcxPCStandardPainter::TcxPCStandardPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  // ---- measuring
  int CalculateTabNormalWidth(TcxTabViewInfo* ATabViewInfo) override;
  int CalculateTabNormalHeight() override;
  int InternalCalculateTabNormalHeight() override;
  void CorrectTabNormalWidth(int& AValue) override;
  int GetMinTabNormalWidth(int ATabVisibleIndex) override;
  int GetFrameWidth() override { return 1; }
  int DoGetDefaultTabNormalHeight() override;
  int GetDefaultTabNormalHTextOffset() override { return 2; }
  // No padding is added around the content here, so a tab's width has to come from the text, the
  // image area and the minimum width.
  int GetTabNormalContentOffset() override { return 0; }
  int GetTabNormalImageAreaWidth() override;
  int GetTabTextNormalWidth(int ATabVisibleIndex) override;
  TcxPCWOffset GetTabContentWOffset(int ATabVisibleIndex) override;
  TcxPCWOffset GetTooNarrowTabContentWOffset(int ATabVisibleIndex) override;
  TRect GetDrawImageOffset(int ATabVisibleIndex) override;
  TRect GetDrawTextHOffset(int ATabVisibleIndex) override;
  TRect GetTabCorrection(int ATabVisibleIndex) override;
  TcxPCDistance GetTabsNormalDistance() override;
  TRect GetCloseButtonOffset(int ATabVisibleIndex) override;
  TRect GetPageClientRectOffset() override;
  void InternalGetPageFrameRectOffset(TRect& ARect) override;
  TcxPCTabsPosition GetTabsPosition() override;
  // Puts the page before the headers, so what the headers draw at the boundary, such as the
  // underline, ends on top.
  bool IsPaintHeadersAreaFirst() override { return false; }
  // Skips the test against the clip. The row bands run across the whole control, past the tabs, so
  // a clip that misses the tabs rectangle can still cover part of a band that needs painting.
  bool IsTabsRectVisible(TcxCanvas* ACanvas) override { return true; }
  bool IsTabBorderThick(int ATabVisibleIndex) override { return false; }

  // ---- navigator buttons
  int DoGetButtonHeight() override;
  int DoGetButtonWidth(TcxPCNavigatorButton AButton) override;
  int GetButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) override;
  int GetButtonsRegionHOffset() override { return 6; }
  int GetButtonsRegionWOffset() override;
  TcxPCButtonContentParameters CalculateButtonContentParameters(TcxPCNavigatorButton AButton,
                                                                TcxPCNavigatorButtonState AState) override;
  ui::TColor GetButtonColor(TcxPCNavigatorButtonState AState) override;
  ui::TColor GetButtonContentColor(TcxPCNavigatorButtonState AState) override;
  void PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) override;
  TPoint GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                  TcxPCNavigatorButtonState AState) override;

  // ---- colours and painting
  ui::TColor GetFreeSpaceColor() override { return ui::clBtnFace; }
  ui::TColor GetDefaultClientColor() override { return ui::clBtnFace; }
  ui::TColor GetTabBodyColor(int ATabVisibleIndex) override;
  void DoPaintPageFrame(TcxCanvas* ACanvas) override;
  void PaintPageClientArea(TcxCanvas* ACanvas) override;
  void PaintTabsRegion(TcxCanvas* ACanvas) override;
  void PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void RepaintTab(int ATabVisibleIndex, TcxPCTabPropertyChanged AProperty) override;

  // ---- added, in slot order
  virtual int GetTabsRowsDelimiterWidth() { return 3; }
  virtual TRect GetFocusRect(int ATabVisibleIndex);
  // Keeps the delimiter clear of both ends of the tab. With 2 at each end, a tab 20 pixels high
  // gets a delimiter 16 pixels long.
  virtual TcxPCDistance GetTabsDelimiterOffsets() { return TcxPCDistance{2, 2}; }
  virtual void DrawTabBackground(TcxCanvas* ACanvas, const TRect& ARect, int ATabVisibleIndex);
  // Works on the offsets in place, so that the strip taken by the underline is left out of the
  // area the caller is measuring.
  virtual void ExcludeUnderLine(TRect& AOffset);
  virtual ui::TColor GetMainTabRowUnderlineColor();
  virtual TRect GetMainTabRowUnderlineRect();
  // The background of a tab, or of its row with `AForRow`.
  virtual TRect GetTabBackgroundRect(int ATabVisibleIndex, bool AForRow = false);
  // The thickness of the line between tabs. It must fit in the gap that GetTabsDelimiterRect
  // returns, and that gap can be empty, in which case there is nothing to draw.
  virtual int GetTabsDelimiterWidth() { return 1; }
  virtual ui::TColor GetTabsRowColor();
  virtual bool NeedShowTabsRegionFrame() { return false; }
  virtual void PaintMainTabFrame(TcxCanvas* ACanvas, TRect& ARect);
  virtual void PaintTabsDelimiter(TcxCanvas* ACanvas, const TRect& ARect);
  virtual void PaintTabsRowsDelimiter(TcxCanvas* ACanvas, TRect& ARect, int ARow);

  // ---- services
  // The row of `ARow` across the whole control, on the tab side.
  TRect GetTabsRowRect(int ARow);
  bool IsMainTabRow(int ARow);
  // The gap after a tab where its delimiter goes, or empty.
  TRect GetTabsDelimiterRect(int ATabVisibleIndex);
  // The lines take two colours, one for the left and top and one for the right and bottom.
  // PaintMainTabFrame is the virtual that styles override to choose them, while this helper stays
  // common to the family.
  void InternalPaintMainTabFrame(TcxCanvas* ACanvas, TRect& ARect, ui::TColor ALeftTop, ui::TColor ARightBottom);
  // The three-sided frame, open towards the tabs.
  void InternalPaintFrame(TcxCanvas* ACanvas, ui::TColor ALeftTop, ui::TColor ARightBottom);
};

// Keeps the bands and the measuring of ExtraFlat and changes mainly the navigator buttons, the
// focus rectangle and the frame lines. Office11 builds on this class, so overrides added here
// reach it too unless it has its own.
class TcxPCUltraFlatPainter : public TcxPCExtraFlatPainter {
  RTL_CLASS(TcxPCUltraFlatPainter, TcxPCExtraFlatPainter)

 public:
  using TcxPCExtraFlatPainter::TcxPCExtraFlatPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  int DoGetButtonHeight() override;
  int DoGetButtonWidth(TcxPCNavigatorButton AButton) override;
  int GetButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) override;
  int GetButtonsRegionHOffset() override { return 3; }
  bool NeedButtonContentPositionCentered() override { return true; }
  TcxPCButtonContentParameters CalculateButtonContentParameters(TcxPCNavigatorButton AButton,
                                                                TcxPCNavigatorButtonState AState) override;
  ui::TColor GetButtonColor(TcxPCNavigatorButtonState AState) override;
  void PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) override;
  TRect GetFocusRect(int ATabVisibleIndex) override;
  void DoPaintPageFrame(TcxCanvas* ACanvas) override;
  void PaintMainTabFrame(TcxCanvas* ACanvas, TRect& ARect) override;
  void PaintTabsRowsDelimiter(TcxCanvas* ACanvas, TRect& ARect, int ARow) override;
};

// Replaces the flat fills of its parents with gradients where IsGradient() allows them; without
// gradients GetGradientColors gives one middle colour twice, so the same drawing code yields a
// plain fill. Background drawing therefore needs no second branch for the plain look.
class TcxPCOffice11Painter : public TcxPCUltraFlatPainter {
  RTL_CLASS(TcxPCOffice11Painter, TcxPCUltraFlatPainter)

 public:
  using TcxPCUltraFlatPainter::TcxPCUltraFlatPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  lookandfeel::TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;
  bool UseLookAndFeelTabButton() override { return true; }
  ui::TColor GetTabBodyColor(int ATabVisibleIndex) override;
  bool IsTabTransparent(int ATabVisibleIndex) override;
  ui::TColor GetDefaultClientColor() override;
  // The area without tabs takes the frame colour here, not the button face of the parent, so a
  // change to GetFrameColor also recolours that space.
  ui::TColor GetFreeSpaceColor() override { return GetFrameColor(); }
  void FillPageClientRect(TcxCanvas* ACanvas) override;
  // A gradient is spread over the whole client area, so a new size changes the colour of pixels
  // that were already drawn: halfway lies at 50 in a width of 100 but at 100 in a width of 200. A
  // plain fill keeps its old pixels and needs no full redraw.
  bool NeedRedrawOnResize() override { return IsGradientClientArea(); }
  TRect GetPageClientRectOffset() override;
  // Empty on purpose: the offsets stay as they came in, so no room is taken out for the underline
  // as the parent does.
  void ExcludeUnderLine(TRect& AOffset) override {}
  // Ties the frame around the tabs region to the page frame, so switching the frame off removes
  // both together.
  bool NeedShowTabsRegionFrame() override { return NeedShowFrame(); }
  int GetTabsDelimiterWidth() override { return 2; }
  TcxPCDistance GetTabsDelimiterOffsets() override;
  int GetTabsRowsDelimiterWidth() override { return 1; }
  ui::TColor GetButtonContentColor(TcxPCNavigatorButtonState AState) override;
  void PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) override;
  void PaintButtonBackground(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState) override;
  TRect GetFocusRect(int ATabVisibleIndex) override;
  ui::TColor GetMainTabRowUnderlineColor() override;
  TRect GetMainTabRowUnderlineRect() override;
  void DrawTabBackground(TcxCanvas* ACanvas, const TRect& ARect, int ATabVisibleIndex) override;
  void DrawTabContentBackground(TcxCanvas* ACanvas, const TRect& ABounds, ui::TColor ABackgroundColor,
                                int ATabVisibleIndex) override;
  void PaintTabsDelimiter(TcxCanvas* ACanvas, const TRect& ARect) override;
  void PaintTabsRowsDelimiter(TcxCanvas* ACanvas, TRect& ARect, int ARow) override;
  void PaintMainTabFrame(TcxCanvas* ACanvas, TRect& ARect) override;
  void DoPaintPageFrame(TcxCanvas* ACanvas) override;
  void PaintPageClientArea(TcxCanvas* ACanvas) override;

  ui::TColor GetFrameColor();
  bool IsGradient();
  bool IsGradientClientArea();
  // Bar colours for no tab or a tab other than the main one, selected colours
  // for the main tab; their middle twice without gradients.
  void GetGradientColors(int ATabVisibleIndex, ui::TColor& AColor1, ui::TColor& AColor2, bool AReverse = false);
  // R is taken by value, so it can be cut down for drawing while the caller's rectangle stays as
  // it was. AReverse has to match the value used for neighbouring parts, or the gradient breaks
  // where they meet.
  void DrawGradientBackground(TcxCanvas* ACanvas, TRect R, int ATabVisibleIndex, bool AHorizontal, bool AReverse);
  bool NeedShowMainTabOppositeRowLine();
};

// ---------------------------------------------------------------------------
// Slanted family: outlined tabs with slanted sides or cut corners.
// ---------------------------------------------------------------------------

enum class TLinePosition { lpL, lpLT, lpT, lpRT, lpR, lpRB, lpB, lpLB };

// Tabs here are outlines inside their rectangles, so clipping, hit testing, filling and framing
// have to follow the same shape; changing one of GetTabClipRgn, PtInTab or GetTabFramePolyline
// without the others makes paint and mouse disagree. The cut value sets how far the slant reaches
// and takes part in both widths and outlines.
class TcxPCSlantedPainter : public TcxPCStandardPainter {
  RTL_CLASS(TcxPCSlantedPainter, TcxPCStandardPainter)

 public:
  using TcxPCStandardPainter::TcxPCStandardPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  // Setup that depends on the style belongs here and not in a constructor: the constructors are
  // inherited, and a virtual call made during base construction would not reach the overrides of
  // OneNote.
  void Init() override;
  int GetFrameWidth() override { return 1; }
  int CalculateTabNormalWidth(TcxTabViewInfo* ATabViewInfo) override;
  void CorrectTabNormalWidth(int& AValue) override {}
  // The minimum equals the normal width, so a tab that is asked for its lower limit offers no room
  // to shrink.
  int GetMinTabNormalWidth(int ATabVisibleIndex) override { return GetTabNormalWidth(ATabVisibleIndex); }
  int GetTabNormalWidth(int ATabVisibleIndex) override;
  int GetTabNormalContentOffset() override;
  int GetTabNormalImageAreaWidth() override { return GetTabImageSize().cx; }
  int GetTabTextNormalWidth(int ATabVisibleIndex) override;
  // Contributes no fixed height, which leaves the result to the content measured in
  // InternalCalculateTabNormalHeight.
  int DoGetDefaultTabNormalHeight() override { return 0; }
  int InternalCalculateTabNormalHeight() override;
  int GetImageTextDistance(int ATabVisibleIndex) override { return 3; }
  bool IsTabBorderThick(int ATabVisibleIndex) override { return false; }
  bool AlwaysColoredTabs() override { return true; }
  TcxPCDistance GetTabsNormalDistance() override;
  TRect GetTabsRectOffset() override;
  TRect GetTabsContainerOffsets() override;
  TcxPCWOffset GetTabContentWOffset(int ATabVisibleIndex) override;
  TcxPCWOffset GetTooNarrowTabContentWOffset(int ATabVisibleIndex) override;
  TRect GetDrawImageOffset(int ATabVisibleIndex) override;
  TRect GetDrawTextHOffset(int ATabVisibleIndex) override;
  ui::TColor GetTabBodyColor(int ATabVisibleIndex) override;
  ui::TColor GetClientColor() override;
  int DoGetButtonHeight() override;
  int DoGetButtonWidth(TcxPCNavigatorButton AButton) override;
  TSize DoGetCloseButtonSize() override;
  int GetButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2) override;
  int GetButtonsRegionFromTabsOffset() override { return 1; }
  int GetButtonsRegionHOffset() override;
  int GetButtonsRegionWOffset() override;
  TcxPCButtonContentParameters CalculateButtonContentParameters(TcxPCNavigatorButton AButton,
                                                                TcxPCNavigatorButtonState AState) override;
  ui::TColor GetButtonColor(TcxPCNavigatorButtonState AState) override;
  ui::TColor GetButtonContentColor(TcxPCNavigatorButtonState AState) override;
  void PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState) override;
  TRect GetPageClientRectOffset() override;
  TRect GetFillClientRect() override;
  void DoPaintPageFrame(TcxCanvas* ACanvas) override;
  core::TcxRegion* GetTabClipRgn(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  bool PtInTab(int ATabVisibleIndex, int X, int Y) override;
  void PaintTabsRegion(TcxCanvas* ACanvas) override;
  void PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void DrawTabContentBackground(TcxCanvas* ACanvas, const TRect& ABounds, ui::TColor ABackgroundColor,
                                int ATabVisibleIndex) override;
  void DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void InvalidateTabRect(int ATabVisibleIndex) override;

  // ---- added, in slot order
  virtual bool IsCloseButtonOnSlantedSide(int ATabVisibleIndex);
  virtual bool CanLightMainTab() { return false; }
  virtual void DrawBackground(TcxCanvas* ACanvas, const TRect& R, int ATabVisibleIndex, bool AHorizontal,
                              bool AReverse);
  virtual void DrawTabUnderline(TcxCanvas* ACanvas, int ATabVisibleIndex);
  virtual void GetBackgroundGradientColors(int ATabVisibleIndex, ui::TColor& AColor1, ui::TColor& AColor2);
  virtual int GetGeometricalMinTabWidth();
  virtual ui::TColor GetFrameColor() { return ui::clBtnShadow; }
  virtual TcxTabSlantPositions GetSlantedSides();
  virtual TSize GetTabImageSize();
  virtual int GetVerticalTextIndent() { return 0; }
  // The virtual source of the cut size, which OneNote overrides; GetCutValue() reads the stored
  // FCutValue and does not call this method.
  virtual int InternalGetCutValue();
  virtual core::TcxRegion* InternalGetTabClipRegion(int ATabVisibleIndex, bool AInner);
  virtual void PaintTabFrame(TcxCanvas* ACanvas, int ATabVisibleIndex);
  virtual void PaintTabStateMark(TcxCanvas* ACanvas, int ATabVisibleIndex);

  // ---- services
  int GetCutValue() const { return FCutValue; }
  TcxTabSlants* Slants();
  // The outline in the top-tab frame of the tab's full rectangle.
  void GetTabFramePolyline(int ATabVisibleIndex, std::vector<TPoint>& APoints, std::vector<TLinePosition>& ALines);
  TRect GetTabUnderlineRect(int ATabVisibleIndex);
  TRect GetTabsLineRect(int ARow, bool AInnermost);

 protected:
  // Zero until it is set, and GetCutValue() hands it out unchecked. Measuring before then gives
  // widths that are too small: with a cut of 10 OneNote's geometrical minimum is 14, but with 0 it
  // is just 4.
  int FCutValue = 0;
};

// Keeps the slanted family's measuring and painting flow but fixes its own shape, colours and
// offsets. Its border colours come from the shared set behind OneNoteStyleColors(), so that set
// has to be prepared before a tab is painted.
class TcxPCOneNotePainter : public TcxPCSlantedPainter {
  RTL_CLASS(TcxPCOneNotePainter, TcxPCSlantedPainter)

 public:
  using TcxPCSlantedPainter::TcxPCSlantedPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  // Refuses rotated tabs, so the offsets below can be given for upright content alone.
  bool AllowRotate() override { return false; }
  TcxTabSlantPositions GetSlantedSides() override;
  bool CanLightMainTab() override { return true; }
  void PaintTabStateMark(TcxCanvas* ACanvas, int ATabVisibleIndex) override {}
  ui::TColor GetFrameColor() override;
  int InternalGetCutValue() override;
  // The cut plus 4 pixels, so some straight edge remains beside the slant: a cut of 12 gives 16.
  int GetGeometricalMinTabWidth() override { return GetCutValue() + 4; }
  TcxPCWOffset GetTabContentWOffset(int ATabVisibleIndex) override;
  TcxPCWOffset GetTooNarrowTabContentWOffset(int ATabVisibleIndex) override;
  TcxPCDistance GetTabsNormalDistance() override;
  TRect GetTabsRectOffset() override;
  TRect GetTabsContainerOffsets() override;
  int GetButtonsRegionHOffset() override;
  // Leaves 3 pixels above and 1 below the image. In a tab 24 pixels high that is 20 for the image,
  // while the text offset of 4 and 1 leaves 19 and starts one pixel lower.
  TRect GetDrawImageOffset(int ATabVisibleIndex) override { return TRect{0, 3, 0, 1}; }
  TRect GetDrawTextHOffset(int ATabVisibleIndex) override { return TRect{0, 4, 0, 1}; }
  bool IsCloseButtonOnSlantedSide(int ATabVisibleIndex) override;
  core::TcxRegion* InternalGetTabClipRegion(int ATabVisibleIndex, bool AInner) override;
  void PaintTabFrame(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void DrawTabUnderline(TcxCanvas* ACanvas, int ATabVisibleIndex) override;

  // The body colour of the visible tab at P (control coordinates), or the
  // control's colour where there is none.
  ui::TColor GetColorAt(const TPoint& P);
};

// The OneNote border colours of a colour scheme (`core::schUnknown` for the
// system-derived look).
struct TcxPCOneNoteColors {
  // No field has a default here, unlike in TcxPCButtonContentParameters, so code that builds a set
  // has to assign all four.
  ui::TColor MainTabBorderColor;
  ui::TColor TabBorderColor;
  ui::TColor TabHotBorderColor;
  ui::TColor TabInnerBorderColor2;
};
// Prepares the colour set the OneNote style paints with from the scheme
// given, or from the current one.
void PrepareOneNoteStyleColors();
// Takes the scheme from the caller, so a set can be prepared for a scheme other than the current
// one. It replaces the colours the style paints with; it does not return a separate set.
void PrepareOneNoteStyleColors(core::TOffice11Scheme AScheme);
// Returns a reference, so a caller that needs the same colours after a later prepare call should
// copy the struct.
const TcxPCOneNoteColors& OneNoteStyleColors();

// The painters unit's start and stop: prepares the OneNote colours, watches
// the system palette and registers the nine styles in their order; stop
// removes them in the same order.
void cxPCPaintersUnitStart();
// The counterpart of cxPCPaintersUnitStart, to be called after it; from then on the nine styles
// are no longer found among the registered painters.
void cxPCPaintersUnitStop();

}  // namespace lists
