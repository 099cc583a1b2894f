#pragma once
// The tab painters that ship with the tab strip: the standard painter every
// style derives from (measuring from content, the navigator buttons region,
// the 3D page frame, tabs painted through one reused off-screen bitmap),
// the Tabs style (3D, or themed when the look-and-feel asks for native
// style) and the Flat style.
#include <memory>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/lists/cxPC.h"

namespace lists {

// What a navigator button's glyph is drawn with.
struct TcxPCButtonContentParameters {
  ui::TColor BrushColor = ui::clBtnText;
  ui::TColor Color = ui::clBtnText;
  bool Enabled = true;
  bool LiteStyle = false;
};

class TcxPCStandardPainter : public TcxPCCustomPainter {
  RTL_CLASS(TcxPCStandardPainter, TcxPCCustomPainter)

 public:
  explicit TcxPCStandardPainter(TcxCustomTabControlViewInfo* AViewInfo);
  ~TcxPCStandardPainter() override;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

  const TRect& ButtonsRect() const { return FButtonsRect; }
  TTabStyle GetStandardStyle() const { return PainterClass()->StandardStyle; }
  // The scratch bitmap tabs are drawn into (kept between tabs and paints).
  core::TcxBitmap32* TabBitmap() const { return FTabBitmap.get(); }

  // ---- contract overrides
  int CalculateTabNormalWidth(TcxTabViewInfo* ATabViewInfo) override;
  int CalculateTabNormalHeight() override;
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
  int GetFrameWidth() override { return 2; }
  TPoint GetGoDialogPosition(const TSize& AGoDialogSize) override;
  int GetImageTextDistance(int ATabVisibleIndex) override { return 6; }
  int GetMinTabNormalWidth(int ATabVisibleIndex) override;
  TcxPCDistance GetMinTabSelectionDistance() override { return TcxPCDistance{4, 4}; }
  TcxPCWOffset GetTabContentWOffset(int ATabVisibleIndex) override;
  TcxPCDistance GetTabsNormalDistance() override;
  TcxPCTabsPosition GetTabsPosition() override;
  TcxPCWOffset GetTooNarrowTabContentWOffset(int ATabVisibleIndex) override;
  void InternalPaintDragImage(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  bool IsTabBorderThick(int ATabVisibleIndex) override;
  void PaintButton(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState,
                   TcxPCNavigatorButton AButton) override;
  void PaintButtonsRegion(TcxCanvas* ACanvas) override;
  void PaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void PaintTabsRegion(TcxCanvas* ACanvas) override;
  void RepaintButtonsRegion() override;
  void RepaintTab(int ATabVisibleIndex, TcxPCTabPropertyChanged AProperty) override;
  TRect GetPageFrameRect() override;

  // ---- added, in slot order
  virtual void DrawButtonFrameAndBackround(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState);
  virtual int InternalCalculateTabNormalWidth(int ATabVisibleIndex);
  virtual bool NeedButtonContentPositionCentered();
  virtual TcxPCButtonContentParameters CalculateButtonContentParameters(TcxPCNavigatorButton AButton,
                                                                        TcxPCNavigatorButtonState AState);
  virtual void CalculateButtonsRect();
  virtual void CalculateButtonsRegion();
  virtual int CalculateButtonsRegionWidth();
  virtual void DoPaintButton(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton);
  virtual ui::TColor GetButtonColor(TcxPCNavigatorButtonState AState) { return ui::clBtnFace; }
  virtual ui::TColor GetButtonContentColor(TcxPCNavigatorButtonState AState);
  virtual TPoint GetButtonContentPosition(const TRect& ARect, TcxPCNavigatorButton AButton,
                                          TcxPCNavigatorButtonState AState);
  virtual int DoGetDefaultTabNormalHeight();
  virtual int GetDefaultTabNormalHeight();
  virtual int GetDefaultTabNormalHTextOffset();
  virtual int GetDefaultTabNormalWidth() { return 42; }
  virtual TRect GetDrawFrameRect();
  virtual int GetMinFrameRectSize() { return 2 * GetFrameWidth(); }
  virtual int GetTabNormalContentOffset();
  virtual int GetTabNormalImageAreaWidth();
  virtual int GetTabNormalWidth(int ATabVisibleIndex);
  virtual TRect GetTabsRectOffset() { return TRect{}; }
  virtual int GetTabTextNormalWidth(int ATabVisibleIndex);
  virtual int InternalCalculateTabNormalHeight();
  virtual void InternalDrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex, const TRect& ARect);
  virtual void InternalPaintTab(TcxCanvas* ACanvas, int ATabVisibleIndex);
  virtual void PaintButtonBackground(TcxCanvas* ACanvas, const TRect& ARect, TcxPCNavigatorButtonState AState);
  virtual void PaintButtonFrame(TcxCanvas* ACanvas, TRect& ARect, TcxPCNavigatorButtonState AState);
  virtual void PaintHeaderButton(TcxCanvas* ACanvas, TcxPCCustomHeaderButtonViewInfo* AButton);
  virtual void PaintFrameBorder(TcxCanvas* ACanvas, const TRect& ARect);
  virtual void PaintTabShape(TcxCanvas* ACanvas, int ATabVisibleIndex) = 0;

  // ---- services
  int GetButtonsWidth();
  int GetHeaderButtonHeightCorrection();
  TcxPCArrow GetButtonArrow(TcxPCNavigatorButton AButton);
  TPoint Get3DButtonContentPosition(TcxPCNavigatorButton AButton, TcxPCNavigatorButtonState AState);
  void DrawButtonContent(TcxCanvas* ACanvas, TcxPCNavigatorButton AButton,
                         const TcxPCButtonContentParameters& AParameters, const TPoint& ACorner);
  void InternalDrawEdge(TcxCanvas* ACanvas, const TRect& ARect, bool ASunken, bool AThin);
  // The image parity rule of rotated tabs.
  void CorrectTabHeightForImage(int& AHeight);
  bool IsTabsRotated();

 protected:
  // Paints one tab into the scratch bitmap with the window origin at R's
  // corner, then copies it; `ADraw` paints in control coordinates.
  template <typename Draw>
  void PaintThroughBitmap(TcxCanvas* ACanvas, const TRect& R, Draw ADraw);

  TRect FButtonsRect{};

 private:
  std::unique_ptr<core::TcxBitmap32> FTabBitmap;
};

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
  TRect GetTabsContainerOffsets() override { return TRect{2, 2, 2, 0}; }
  TcxPCTabsPosition GetTabsPosition() override;
  void DoPaintPageFrame(TcxCanvas* ACanvas) override;
  int DoGetButtonHeight() override;
  int DoGetButtonWidth(TcxPCNavigatorButton AButton) override;
  void DrawFocusRect(TcxCanvas* ACanvas, int ATabVisibleIndex) override;
  void DrawNativeTabBackground(gdi::HDC DC, const TRect& ARect) override;
  void InternalGetPageFrameRectOffset(TRect& ARect) override;
  void InvalidateTabRect(int ATabVisibleIndex) override;
  bool IsNativePainting() override;
  bool NeedShowFrame() override { return true; }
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
  virtual TRect GetTabFocusRect(const TRect& ABounds) { return core::cxRectInflate(ABounds, -2, -2); }
  virtual void PaintNativeTabBackground(TcxCanvas* ACanvas, int ATabVisibleIndex, const TRect& ABounds);
  virtual void PrepareTabBackground(core::TcxBitmap32* ABitmap, int ATabVisibleIndex);
  virtual void PrepareTabBitmapBackground(core::TcxBitmap32* ABitmap, const TRect& ARect, int ATabVisibleIndex);
  virtual int GetNativeButtonsDistance(TcxPCNavigatorButton AButton1, TcxPCNavigatorButton AButton2);
  virtual void GetTabCornersColor(int ATabVisibleIndex, ui::TColor& AFirst, ui::TColor& ASecond);
  virtual void PaintTabCorners(TcxCanvas* ACanvas, int ATabVisibleIndex);
  virtual void PaintTabFrame(TcxCanvas* ACanvas, int ATabVisibleIndex);
  virtual void InternalPaintFrame(TcxCanvas* ACanvas);

  void PaintNativeButton(TcxCanvas* ACanvas, TRect ARect, TcxPCNavigatorButtonState AState,
                         TcxPCNavigatorButton AButton, bool AFillBackground);

 protected:
  // The join of the main tab with the page: the pixel row just beyond it.
  void PaintMainTabJoin(TcxCanvas* ACanvas, int ATabVisibleIndex, ui::TColor AFrameLineColor);

 private:
  // The themed item of a tab, kept between tabs like the tab bitmap.
  std::unique_ptr<core::TcxBitmap32> FItemBitmap;
};

class TcxPCFlatPainter : public TcxPCTabsPainter {
  RTL_CLASS(TcxPCFlatPainter, TcxPCTabsPainter)

 public:
  using TcxPCTabsPainter::TcxPCTabsPainter;
  static const TcxPCPainterClassInfo* Class();
  TcxPCPainterClass PainterClass() const override { return Class(); }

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

// The painters unit's start and stop: registers the Tabs and Flat styles at
// their places in the registration order, and removes them again.
void cxPCPaintersUnitStart();
void cxPCPaintersUnitStop();

}  // namespace lists
