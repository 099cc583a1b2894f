#pragma once
// Drawing routines the editors share (arrows, button borders, glyphs, the
// default button width, an editor's background and frame), the small
// routines of the editor unit, and the cache of solid brushes that fills
// editor backgrounds.
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxEdit.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_list.h"
#include "platform/rtl/owned.h"

namespace editors {

using lookandfeel::TcxArrowDirection;
using ui::TPoint;
using ui::TSize;

class TcxCustomEditViewInfo;
class TcxEditButtonViewInfo;
class TcxCustomEditViewData;

// ---- arrows, borders, glyphs ------------------------------------------------------------------
// One or two filled arrows centred in R, moved one pixel right and down
// with AOffsetContent.
// ASize is the arrow's depth: a down arrow is 2 x ASize - 1 wide and ASize
// high.
void DrawArrow(core::TcxCanvas* ACanvas, int ASize, const TRect& R, TcxArrowDirection ADirection,
               bool AIsDoubleArrow, bool AOffsetContent, TColor AColor);
// The arrow that fits a content of that size.
TSize GetArrowSize(const TSize& AContentSize, TcxArrowDirection ADirection);
// One-pixel lines on the asked sides; R shrinks by one on each.
void DrawButtonBorder(core::TcxCanvas* ACanvas, TRect& R, core::TcxBorders ABorders, TColor AColor);
// A glyph with its transparent colour, normal or disabled; through
// ABitmap when one is given (then drawn at X, Y).
void DrawGlyph(ui::TCanvas* ACanvas, int X, int Y, ui::TBitmap* AGlyph, bool AEnabled,
               TColor ABackgroundColor = ui::clNone, ui::TBitmap* ATempBitmap = nullptr);
void DrawGlyph(core::TcxCanvas* ACanvas, int X, int Y, ui::TBitmap* AGlyph, bool AEnabled,
               TColor ABackgroundColor = ui::clNone, ui::TBitmap* ATempBitmap = nullptr);
void DrawGlyph(core::TcxCanvas* ACanvas, ui::TCustomImageList* AImageList, int AImageIndex, const TRect& R,
               TColor ABackgroundColor, bool AEnabled, ui::TBitmap* ABackgroundBitmap = nullptr);
lookandfeel::TcxCustomLookAndFeelPainter* GetPainterClass(bool ANativeStyle, lookandfeel::TcxLookAndFeelKind AKind);
// A poly-line; with AOrthogonalDrawing each segment is filled as a
// one-pixel rectangle. The last point is always set.
void InternalPolyLine(core::TcxCanvas* ACanvas, const std::vector<TPoint>& APoints, TColor AColor,
                      bool AOrthogonalDrawing = false);
int CalculateEditDefaultButtonWidth(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AViewInfo);
void cxEditFillRect(core::TcxCanvas* ACanvas, const TRect& R, TColor AColor);
void cxEditFillRect(gdi::HDC ADC, const TRect& R, gdi::HBRUSH ABrush);
inline bool cxIsDigitChar(rtl::Char C) { return C >= u'0' && C <= u'9'; }
void ConvertFlag(unsigned AInFlags, unsigned& AOutFlags, unsigned AInFlag, unsigned AOutFlag);
unsigned cxTextOutFlagsToDrawTextFlags(unsigned AFlags);
unsigned DrawTextFlagsTocxTextOutFlags(unsigned AFlags);
// Fills AOuter except AInner; nothing when AOuter is empty or equals AInner.
void InternalFillRect(core::TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, gdi::HBRUSH ABrush);
void DrawCustomEditBackground(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool ACanDrawBackground);
int GetEditButtonsContentVerticalOffset(core::TcxCanvas* ACanvas, TcxEditButtonStyle AButtonsStyle,
                                        bool ANativeStyle);
int GetNativeInnerTextEditContentHeightCorrection(TcxCustomEditProperties* AProperties, bool AIsInplace);
TColor GetEditBorderHighlightColor(bool AIsOffice11Style);
TColor GetEditButtonHighlightColor(bool APressed, bool AIsOffice11Style);
bool IsShadowDrawingNeeded(TcxCustomEditViewData* AViewData);
// The look-and-feel kind of an editor's popup controls: an in-place
// editor's own; lfStandard without buttons; else by the first button's style.
lookandfeel::TcxLookAndFeelKind GetEditPopupWindowControlsLookAndFeelKind(bool AIsInplace,
                                                                          lookandfeel::TcxLookAndFeelKind AStyleKind,
                                                                          TcxCustomEditProperties* AProperties,
                                                                          TcxEditButtonStyle AFirstButtonStyle =
                                                                              TcxEditButtonStyle::btsDefault);

// ---- routines of the editor unit ------------------------------------------------------------
ui::TShiftState ButtonToShift(ui::TMouseButton AButton);
ui::TShiftState cxButtonToShift(lookandfeel::TcxMouseButton AButton);
void CheckSize(TSize& ASize, const TSize& AMinSize);
// A font's line height as core::cxTextHeight measures it, measured once per
// font description: every relayout of an editor asks for it several times,
// and each measuring took a screen context and the font's handle anew.
int cxEditFontLineHeight(ui::TFont* AFont);
bool InternalVarEqualsExact(const Variant& V1, const Variant& V2);
void DrawComplexFrameEx(core::TcxCanvas* ACanvas, TRect& R, TColor ALeftTopColor, TColor ARightBottomColor);
void FrameRectEx(core::TcxCanvas* ACanvas, TRect& R, TColor AColor);
bool EmulateStandardControlDrawing();
rtl::TComponent* GetOwnerComponent(rtl::TPersistent* APersistent);
bool IsSpaceChar(rtl::Char C);
void UniteRegions(gdi::HRGN ADestRegion, gdi::HRGN ASrcRegion);

// ---- solid brushes ----------------------------------------------------------------------------
// Brushes of the colours most used, sorted by colour; the rarest one makes
// room for a new colour. System colours come from a fixed set and are
// never cached.
class TcxSolidBrushCache : public rtl::TObject {
  RTL_CLASS(TcxSolidBrushCache, rtl::TObject)

 public:
  explicit TcxSolidBrushCache(int AMaxDepth = 128);
  ~TcxSolidBrushCache() override;
  gdi::HBRUSH GetBrush(TColor AColor);
  // Deletes every cached brush (the system colours changed).
  void Clear();
  int Depth() const { return static_cast<int>(FBrushColors.size()); }
  int MaxDepth() const { return FMaxDepth; }
  TColor Colors(int AIndex) const { return FBrushColors[AIndex]; }
  int Counts(int AIndex) const { return FCounts[AIndex]; }

 private:
  void SystemPaletteChanged() { Clear(); }

  std::vector<TColor> FBrushColors;
  std::vector<gdi::HBRUSH> FBrushes;
  std::vector<int> FCounts;
  int FMaxDepth;
  rtl::OwnedPtr<lookandfeel::TcxSystemPaletteChangedNotifier> FListener;
};

// A cached brush of the colour; the caller never deletes it.
gdi::HBRUSH GetSolidBrush(TColor AColor);
// The editors' cache (made at unit start).
TcxSolidBrushCache* cxEditBrushCache();

void cxEditUtilsUnitStart();
void cxEditUtilsUnitStop();

}  // namespace editors
