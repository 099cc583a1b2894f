// The base painter: identity, details, the lazily loaded images and the
// default colours. The element families' bodies live beside this file.
#include "lib/lookandfeel/cxLookAndFeelPainters.h"

#include <algorithm>

#include "lib/core/cxLibraryStrs.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxOffice11.h"
#include "lib/core/dxSkinsCore.h"
#include "lib/core/dxSmartImage.h"
#include "platform/gdi/types.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/ustring.h"

namespace lookandfeel {

using namespace ui;
using core::TdxSkinDetails;
using core::TdxSkinIconSize;
using core::TdxSmartImage;

namespace {
// The lookup and the load in LoadPNGResource share this resource type, so both address the same
// resource.
constexpr char16_t kPNG[] = u"PNG";

// Each component is cut to a byte first, so a value outside 0 to 255 wraps instead of spilling
// into its neighbour: 256 becomes 0. Being constexpr, it costs nothing at run time for literal
// arguments.
constexpr TColor RGBColor(int r, int g, int b) {
  return TColor(gdi::RGB(gdi::BYTE(r), gdi::BYTE(g), gdi::BYTE(b)));
}

// Loads the PNG resource AName into AImage when the program has it; false
// when it has not, so the caller decides what an absent picture means.
bool LoadPNGResource(TdxSmartImage* AImage, const String& AName) {
  // The existence test comes first so that the load is reached only for a resource that was found.
  // On false AImage has not been touched.
  if (rtl::FindResource(rtl::StringView(kPNG), rtl::StringView(AName)) == nullptr) return false;
  AImage->LoadFromResource(AName, kPNG);
  return true;
}
}  // namespace

// Off until something sets it. It is read on each call of dxAdjustToTouchableSize, so sizes worked
// out before a change keep their old values until they are calculated again.
bool cxIsTouchModeEnabled = false;

// Only ever enlarges, and only in touch mode. The minimum is scaled to the current DPI before the
// comparison: if it came to 30, a size of 20 would become 30 and 40 would stay. Zero and negative
// sizes are left alone, so an element without extent does not suddenly gain one.
void dxAdjustToTouchableSize(int& ASize) {
  if (cxIsTouchModeEnabled && ASize > 0) ASize = std::max(ASize, core::cxGetValueCurrentDPI(cxTouchElementMinSize));
}
// The two sides are adjusted independently, so the proportions can change, and a side of 0 stays 0
// even when the other one grows.
void dxAdjustToTouchableSize(TSize& ASize) {
  dxAdjustToTouchableSize(ASize.cx);
  dxAdjustToTouchableSize(ASize.cy);
}
// Compares against the same scaled minimum as dxAdjustToTouchableSize but does not look at
// cxIsTouchModeEnabled, so the answer is the same in either mode.
bool dxElementSizeFitsForTouch(int ASize) { return ASize >= core::cxGetValueCurrentDPI(cxTouchElementMinSize); }

TcxCustomLookAndFeelPainter::TcxCustomLookAndFeelPainter() = default;
// Destroying the owned images and the cached details needs their complete types, which this file
// includes.
TcxCustomLookAndFeelPainter::~TcxCustomLookAndFeelPainter() = default;

// --- images -------------------------------------------------------------------------------------
TdxSmartImage* TcxCustomLookAndFeelPainter::LoadedImage(rtl::OwnedPtr<TdxSmartImage>& AImage,
                                                        const char16_t* AName) {
  // AImage is the caller's own cache field, passed by reference so that it can be filled on the
  // first request. The field is set even when the resource is missing, so the resource search is
  // not repeated and callers get an image object rather than null.
  if (!AImage) {
    AImage.reset(rtl::Create<TdxSmartImage>());
    // A missing resource leaves the image empty; whatever draws it then draws nothing.
    LoadPNGResource(AImage.get(), AName);
  }
  // The field keeps ownership; callers borrow the pointer and must not delete it.
  return AImage.get();
}

// Each of these getters pairs one cache field with one resource name. The pairs must stay
// distinct: with a shared field, whichever picture was requested first would be returned for both
// names.
TdxSmartImage* TcxCustomLookAndFeelPainter::GetBackButton() { return LoadedImage(FBackButton, u"CX_BACKBUTTON"); }
TdxSmartImage* TcxCustomLookAndFeelPainter::GetFixedGroupIndicator() {
  return LoadedImage(FFixedGroupIndicator, u"CX_FIXEDGROUPINDICATOR");
}
TdxSmartImage* TcxCustomLookAndFeelPainter::GetClockFace() { return LoadedImage(FClockFace, u"CX_CLOCKFACE"); }
TdxSmartImage* TcxCustomLookAndFeelPainter::GetClockGlass() { return LoadedImage(FClockGlass, u"CX_CLOCKGLASS"); }
TdxSmartImage* TcxCustomLookAndFeelPainter::GetMapPushpin() { return LoadedImage(FMapPushpin, u"DX_MAPPUSHPIN"); }
TdxSmartImage* TcxCustomLookAndFeelPainter::GetNavigationBarCustomizationButton() {
  return LoadedImage(FNavigationBarCustomizationButton, u"DX_NAVIGATIONBARCUSTOMIZATIONBUTTON");
}
TdxSmartImage* TcxCustomLookAndFeelPainter::GetRatingControlIndicator() {
  return LoadedImage(FRatingControlIndicator, u"CX_RATINGCONTROLINDICATOR");
}

// --- identity and details -----------------------------------------------------------------------
std::unique_ptr<TdxSkinDetails> TcxCustomLookAndFeelPainter::CreateLookAndFeelPainterDetails() {
  // Held by a smart pointer from the start, so the object is freed if a later step throws.
  std::unique_ptr<TdxSkinDetails> details(rtl::Create<TdxSkinDetails>());
  details->SetName(LookAndFeelName());
  details->SetDisplayName(LookAndFeelName());
  details->SetGroupName(core::cxGetResourceString(&core::scxBuiltInLookAndFeelStyles));
  // The name is upper-cased and the icon size appended below: a painter named "Flat" would look
  // for CX_LOOKANDFEELSTYLEICON_FLAT16 and CX_LOOKANDFEELSTYLEICON_FLAT48.
  const String prefix = u"CX_LOOKANDFEELSTYLEICON_" + rtl::UpperCase(LookAndFeelName());
  // Ties each icon slot to the suffix of its resource name; a further size needs an entry here as
  // well as a matching resource.
  const struct {
    TdxSkinIconSize size;
    const char16_t* suffix;
  } icons[] = {{TdxSkinIconSize::sis16, u"16"}, {TdxSkinIconSize::sis48, u"48"}};
  // The sizes are handled separately: one missing resource resets only its own icon, and the other
  // size is still tried.
  for (const auto& icon : icons)
    if (!LoadPNGResource(details->GetIcon(icon.size), prefix + icon.suffix)) details->ResetIcon(icon.size);
  return details;
}

TdxSkinDetails* TcxCustomLookAndFeelPainter::GetLookAndFeelPainterDetails() {
  // Built on the first request and kept, so a name or icon that changes afterwards does not show
  // up in the details. The painter owns the object and hands out a borrowed pointer.
  if (!FLookAndFeelPainterDetailsCache) FLookAndFeelPainterDetailsCache = CreateLookAndFeelPainterDetails();
  return FLookAndFeelPainterDetailsCache.get();
}

// Supplies the highlighted case of DefaultDateNavigatorHeaderTextColor; the choice depends on the
// Windows version.
TColor TcxCustomLookAndFeelPainter::DefaultDateNavigatorHeaderHighlightTextColor() {
  return core::IsWinVistaOrLater ? clHotLight : clHighlightText;
}

// --- identity -----------------------------------------------------------------------------------
bool TcxCustomLookAndFeelPainter::GetPainterData(void*& AData) {
  // The out parameter is cleared even though the answer is false, so a caller that ignores the
  // result reads null and not a stale pointer.
  AData = nullptr;
  return false;
}

bool TcxCustomLookAndFeelPainter::GetPainterDetails(TdxSkinDetails*& ADetails) {
  // May create the details, including loading the icons, when this is the first request for them.
  ADetails = GetLookAndFeelPainterDetails();
  return ADetails != nullptr;
}

bool TcxCustomLookAndFeelPainter::IsInternalPainter() { return false; }
String TcxCustomLookAndFeelPainter::LookAndFeelName() { return String(); }
TcxLookAndFeelStyle TcxCustomLookAndFeelPainter::LookAndFeelStyle() { return TcxLookAndFeelStyle::lfsStandard; }
bool TcxCustomLookAndFeelPainter::NeedRedrawOnResize() { return false; }

// --- default colours ----------------------------------------------------------------------------
using P = TcxCustomLookAndFeelPainter;
TColor P::DefaultContentColor() { return clWindow; }
// Even and odd rows both ask DefaultContentColor, so they look alike unless one of these methods
// is given a different answer.
TColor P::DefaultContentEvenColor() { return DefaultContentColor(); }
TColor P::DefaultContentOddColor() { return DefaultContentColor(); }
TColor P::DefaultContentTextColor() { return clWindowText; }
TColor P::DefaultControlColor() { return clBtnFace; }
TColor P::DefaultControlTextColor() { return clBtnText; }
// The negated flag is the index into the map: disabled reads entry 0 and enabled reads entry 1, so
// the order of the map's first two entries matters here and in DefaultEditorTextColor.
TColor P::DefaultEditorBackgroundColor(bool AIsDisabled) {
  return DefaultEditorBackgroundColorEx(cxEditStateColorKindMap[!AIsDisabled]);
}
// clDefault stands for "no colour of its own"; DefaultDateNavigatorContentColor tests for it and
// substitutes another colour.
TColor P::DefaultEditorBackgroundColorEx(TcxEditStateColorKind) { return clDefault; }
TColor P::DefaultEditorTextColor(bool AIsDisabled) {
  return DefaultEditorTextColorEx(cxEditStateColorKindMap[!AIsDisabled]);
}
TColor P::DefaultEditorTextColorEx(TcxEditStateColorKind) { return clDefault; }
TColor P::DefaultFilterBoxColor() { return clBtnShadow; }
TColor P::DefaultFilterBoxTextColor() { return clBtnHighlight; }
TColor P::DefaultFixedSeparatorColor() { return clBtnText; }
TColor P::DefaultFooterColor() { return clBtnFace; }
TColor P::DefaultFooterTextColor() { return clBtnText; }
TColor P::DefaultGridDetailsSiteColor() { return clBtnFace; }
TColor P::DefaultGridLineColor() { return clBtnShadow; }
TColor P::DefaultGroupByBoxColor() { return clBtnShadow; }
TColor P::DefaultGroupByBoxTextColor() { return clBtnFace; }
TColor P::DefaultGroupColor() { return clBtnFace; }
TColor P::DefaultGroupTextColor() { return clBtnText; }
TColor P::DefaultHeaderBackgroundColor() { return clBtnShadow; }
TColor P::DefaultHeaderBackgroundTextColor() { return clBtnFace; }
TColor P::DefaultHeaderColor() { return clBtnFace; }
TColor P::DefaultHeaderTextColor() { return clBtnText; }
TColor P::DefaultHyperlinkTextColor() { return clBlue; }
TColor P::DefaultInactiveColor() { return clBtnFace; }
TColor P::DefaultInactiveTextColor() { return clBtnText; }
TColor P::DefaultPreviewTextColor() { return clBlue; }
// Record separators and the tree list lines below take the grid line colour, so changing
// DefaultGridLineColor changes them too.
TColor P::DefaultRecordSeparatorColor() { return DefaultGridLineColor(); }
TColor P::DefaultSizeGripAreaColor() { return clBtnFace; }
TColor P::DefaultTreeListGridLineColor() { return DefaultGridLineColor(); }
TColor P::DefaultTreeListTreeLineColor() { return DefaultGridLineColor(); }
// Follows the vertical grid's own line colour, which is black here, and not DefaultGridLineColor.
TColor P::DefaultVGridBandLineColor() { return DefaultVGridLineColor(); }
TColor P::DefaultVGridCategoryColor() { return DefaultHeaderColor(); }
TColor P::DefaultVGridCategoryTextColor() { return clDefault; }
TColor P::DefaultVGridHeaderColor() { return DefaultHeaderColor(); }
TColor P::DefaultVGridHeaderTextColor() { return DefaultHeaderTextColor(); }
TColor P::DefaultVGridLineColor() { return clBlack; }
// Prefers the background of an enabled editor and falls back to the content colour when that is
// clDefault. With the defaults in this file the editor lookup gives clDefault, so the result is
// DefaultContentColor, that is clWindow.
TColor P::DefaultDateNavigatorContentColor() {
  const TColor color = DefaultEditorBackgroundColor(false);
  return color == clDefault ? DefaultContentColor() : color;
}
TColor P::DefaultDateNavigatorHeaderColor() { return clBtnFace; }
TColor P::DefaultDateNavigatorHeaderTextColor(bool AIsHighlight) {
  return AIsHighlight ? DefaultDateNavigatorHeaderHighlightTextColor() : DefaultHeaderTextColor();
}
TColor P::DefaultDateNavigatorHolydayTextColor() { return clRed; }
TColor P::DefaultDateNavigatorInactiveTextColor() { return clGrayText; }
TColor P::DefaultDateNavigatorSelectionColor() { return clHighlight; }
TColor P::DefaultDateNavigatorSelectionTextColor() { return clHighlightText; }
TColor P::DefaultDateNavigatorSeparator1Color() { return clBtnShadow; }
TColor P::DefaultDateNavigatorSeparator2Color() { return clWindow; }
TColor P::DefaultDateNavigatorTextColor() { return clWindowText; }
TColor P::DefaultDateNavigatorTodayFrameColor() { return clMaroon; }
// A selected today gets clDefault, leaving the text colour to the caller; otherwise it is navy.
TColor P::DefaultDateNavigatorTodayTextColor(bool ASelected) { return ASelected ? clDefault : clNavy; }
TColor P::DefaultSchedulerBackgroundColor() { return clWindow; }
// A fixed RGB value, which unlike the system colours around it does not follow the user's colour
// scheme.
TColor P::DefaultSchedulerBorderColor() { return RGBColor(161, 157, 157); }
// The argument is ignored: every value gives clDefault.
TColor P::DefaultSchedulerContentColor(int) { return clDefault; }
TColor P::DefaultSchedulerControlColor() { return clBtnFace; }
// All-day events are a fixed white, while other events follow the system window colour; the two
// differ only when the scheme's window colour is not white.
TColor P::DefaultSchedulerEventColor(bool AIsAllDayEvent) { return AIsAllDayEvent ? clWhite : clWindow; }
TColor P::DefaultSchedulerNavigatorColor() { return clBtnFace; }
TColor P::DefaultSchedulerTextColor() { return clWindowText; }
TColor P::DefaultSchedulerTimeRulerColor() { return DefaultHeaderColor(); }
TColor P::DefaultSchedulerTimeRulerTextColor() { return DefaultHeaderTextColor(); }
TColor P::DefaultSchedulerViewContentColor() { return RGBColor(255, 255, 213); }
TColor P::DefaultSchedulerViewSelectedTextColor() { return DefaultSelectionTextColor(); }
TColor P::DefaultSchedulerViewTextColor() { return clWindowText; }
TColor P::DefaultSchedulerYearViewUnusedContentColor(bool) { return clDefault; }
TColor P::DefaultSelectionColor() { return clHighlight; }
TColor P::DefaultSelectionTextColor() { return clHighlightText; }
TColor P::DefaultSeparatorColor() { return clBtnFace; }
TColor P::DefaultTabColor() { return clBtnFace; }
TColor P::DefaultTabTextColor() { return clBtnText; }
TColor P::DefaultTabsBackgroundColor() { return clWindow; }
TColor P::DefaultRootTabsBackgroundColor() { return clBtnFace; }
// The major scale uses fixed white and black as a pair, whereas the minor scale below follows the
// system button colours.
TColor P::DefaultTimeGridMajorScaleColor() { return clWhite; }
TColor P::DefaultTimeGridMajorScaleTextColor() { return clBlack; }
TColor P::DefaultTimeGridMinorScaleColor() { return clBtnFace; }
TColor P::DefaultTimeGridMinorScaleTextColor() { return clBtnText; }
TColor P::DefaultTimeGridSelectionBarColor() { return clWhite; }
TColor P::DefaultChartDiagramValueBorderColor() { return clBlack; }
TColor P::DefaultChartDiagramValueCaptionTextColor() { return clBlack; }
TColor P::DefaultChartHistogramAxisColor() { return clBlack; }
TColor P::DefaultChartHistogramGridLineColor() { return RGBColor(207, 207, 207); }
TColor P::DefaultChartHistogramPlotColor() { return clWhite; }
TColor P::DefaultChartPieDiagramSeriesSiteBorderColor() { return clBtnShadow; }
TColor P::DefaultChartPieDiagramSeriesSiteCaptionColor() { return RGBColor(166, 202, 240); }
TColor P::DefaultChartPieDiagramSeriesSiteCaptionTextColor() { return clNavy; }
TColor P::DefaultChartToolBoxDataLevelInfoBorderColor() { return clBtnShadow; }
TColor P::DefaultChartToolBoxItemSeparatorColor() { return clBtnShadow; }
// The object is ignored and only the state counts, so captions take the same text colour as the
// content in every state.
TColor P::DefaultLayoutViewCaptionTextColor(rtl::TObject*, TcxButtonState AState) {
  return DefaultLayoutViewContentTextColor(AState);
}
TColor P::DefaultLayoutViewContentColor() { return DefaultContentColor(); }
TColor P::DefaultLayoutViewContentTextColor(TcxButtonState AState) {
  // Pressed items use the selection text colour. Every state other than pressed and disabled falls
  // to the default branch and is drawn as ordinary content text.
  switch (AState) {
    case TcxButtonState::cxbsPressed: return DefaultSelectionTextColor();
    case TcxButtonState::cxbsDisabled: return clInactiveCaptionText;
    default: return DefaultContentTextColor();
  }
}
// Must be used with the same ASelected as DefaultGridOptionsTreeViewCategoryTextColor: the
// highlight background goes with the highlight text, and mixing the two cases could make the text
// hard to read.
TColor P::DefaultGridOptionsTreeViewCategoryColor(bool ASelected) { return ASelected ? clHighlight : clBtnShadow; }
TColor P::DefaultGridOptionsTreeViewCategoryTextColor(bool ASelected) {
  return ASelected ? clHighlightText : clBtnText;
}

}  // namespace lookandfeel
