// Laying an editor out window-less: states, border and button extents,
// button places and states, colours, and measuring.
#include <algorithm>
#include <memory>

#include "lib/core/dxThemeManager.h"
#include "lib/core/dxUxTheme.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPainters_native.h"
#include "platform/theme/theme.h"
#include "platform/win/constants.h"
#include "platform/win/system.h"

namespace editors {
namespace {

using lookandfeel::TcxLookAndFeelKind;

// Indexed by the integer value of TcxEditBorderStyle, so the entries must keep that enumeration's
// order and count. GetButtonsStyle looks it up with the style's raw border, before
// CorrectBorderStyle folds two of the values into ebsSingle, which is why those two need entries
// of their own.
constexpr TcxEditButtonStyle kViewDataButtonStyleByBorder[] = {
    TcxEditButtonStyle::btsSimple, TcxEditButtonStyle::btsHotFlat,   TcxEditButtonStyle::bts3D,
    TcxEditButtonStyle::btsFlat,   TcxEditButtonStyle::bts3D,        TcxEditButtonStyle::btsUltraFlat,
    TcxEditButtonStyle::btsOffice11};
// Indexed by TcxLookAndFeelKind. GetButtonsStyle falls back to it for an in-place editor, and for
// a standalone one that has neither a border nor hot tracking.
constexpr TcxEditButtonStyle kViewDataButtonStyleByKind[] = {TcxEditButtonStyle::btsFlat, TcxEditButtonStyle::bts3D,
                                                             TcxEditButtonStyle::btsUltraFlat,
                                                             TcxEditButtonStyle::btsOffice11};
// Indexed by the view info's EditBorderStyle. Calculate uses it for a standalone editor that has a
// border or shows no buttons.
constexpr TcxEditPopupBorderStyle kViewDataPopupByBorder[] = {
    TcxEditPopupBorderStyle::epbsFlat,   TcxEditPopupBorderStyle::epbsSingle, TcxEditPopupBorderStyle::epbsSingle,
    TcxEditPopupBorderStyle::epbsFlat,   TcxEditPopupBorderStyle::epbsSingle, TcxEditPopupBorderStyle::epbsSingle,
    TcxEditPopupBorderStyle::epbsSingle};
// Indexed by TcxLookAndFeelKind. An in-place editor looks up its own kind; a borderless standalone
// editor with buttons looks up the kind that GetEditPopupWindowControlsLookAndFeelKind returns.
constexpr TcxEditPopupBorderStyle kViewDataPopupByKind[] = {
    TcxEditPopupBorderStyle::epbsFlat, TcxEditPopupBorderStyle::epbsFrame3D, TcxEditPopupBorderStyle::epbsSingle,
    TcxEditPopupBorderStyle::epbsSingle};
// The theme states of a button, by TcxEditButtonState.
constexpr int kViewDataButtonNativeState[] = {4, 1, 3, 2};
// The measuring pass lays an editor out in this square.
constexpr int kViewDataMeasureExtent = 32000;

// Left and top belong to the rectangle, right and bottom do not. Two buttons that share an edge,
// 66..83 and 83..100, therefore cannot both claim the point x = 83.
bool viewDataPointIn(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// An inverted rectangle counts as empty as well as one of zero width or height, so extents larger
// than the bounds need no test of their own.
bool viewDataIsEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// The margins a theme part keeps around its content, found by asking for the content of a 100 x
// 100 probe. A content of 2, 2, 98, 97 gives margins 2, 2, 2, 3. Without a theme, or when the
// query fails, the margins are all zero.
TRect viewDataThemeMargins(core::TdxThemedObjectType AType, int APart, int AState) {
  core::HTHEME theme = core::OpenTheme(AType);
  if (!theme) return TRect{};
  const win::RECT probe{0, 0, 100, 100};
  win::RECT content = probe;
  if (core::GetThemeBackgroundContentRect(theme, nullptr, APart, AState, probe, content) != core::dxS_OK)
    return TRect{};
  return TRect{content.left, content.top, 100 - content.right, 100 - content.bottom};
}

}  // namespace

// Both pointers are dereferenced by InitCacheData, so neither may be null. A virtual call made in
// a constructor stops at this class, so AfterConstruction fills the cached values a second time
// once the whole object exists.
TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle,
                                             bool AIsInplace)
    : FIsInplace(AIsInplace), FProperties(AProperties), FStyle(AStyle) {
  Initialize();
  SelBackgroundColor = ui::clDefault;
  SelTextColor = ui::clDefault;
  InitCacheData();
}

void TcxCustomEditViewData::AfterConstruction() {
  rtl::TPersistent::AfterConstruction();
  InitCacheData();
}

// Sets the state that does not depend on the properties or the style. ContentOffset stays zero
// until a host sets it; for an in-place editor it later stands in for both the border extent and
// the buttons' extent.
void TcxCustomEditViewData::Initialize() {
  ContentOffset = TRect{};
  Enabled = true;
}

// Copies what layout needs from the properties and the style. The copies do not follow later
// changes: after a button is shown or hidden, ButtonVisibleCount is stale until this runs again,
// and the button array is sized from it.
void TcxCustomEditViewData::InitCacheData() {
  ButtonVisibleCount = FProperties->Buttons()->VisibleCount();
  IsValueSource = FProperties->GetEditValueSource(false) != data::TcxDataEditValueSource::evsText;
  TcxEditAlignment* alignment = FProperties->Alignment();
  HorzAlignment = alignment->Horz();
  VertAlignment = alignment->Vert();
  NativeStyle = IsNativeStyle(FStyle->LookAndFeel());
  // Has to follow the assignment of NativeStyle, which decides whether the content height gets the
  // native correction.
  InitEditContentParams();
}

void TcxCustomEditViewData::InitEditContentParams() {
  EditContentParams.Offsets = GetEditContentDefaultOffsets();
  // Chosen so that the side offsets and the correction add up to 3 whatever the offsets are. With
  // 1 left and 1 right the correction is 1, and GetEditContentSizeCorrection returns 1 + 1 + 1 =
  // 3.
  EditContentParams.SizeCorrection.cx = 3 - EditContentParams.Offsets.left - EditContentParams.Offsets.right;
  EditContentParams.SizeCorrection.cy =
      NativeStyle ? GetNativeInnerTextEditContentHeightCorrection(FProperties, FIsInplace) : 0;
  EditContentParams.ExternalBorderBounds = TRect{};
  EditContentParams.Options = {TcxEditContentOption::ecoOffsetButtonContent};
}

// The larger bottom offset makes a standalone editor's content two pixels taller than a cell's: 1
// + 3 = 4 against 1 + 1 = 2, before the native correction.
TRect TcxCustomEditViewData::GetEditContentDefaultOffsets() {
  return FIsInplace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3};
}

// What is added around the bare text: the offsets of both sides plus the correction. The
// correction may be negative, as it is horizontally when the side offsets exceed 3.
TSize TcxCustomEditViewData::GetEditContentSizeCorrection() {
  const TRect& o = EditContentParams.Offsets;
  return TSize{o.left + o.right + EditContentParams.SizeCorrection.cx,
               o.top + o.bottom + EditContentParams.SizeCorrection.cy};
}

bool TcxCustomEditViewData::IsNativeStyle(lookandfeel::TcxLookAndFeel* ALookAndFeel) {
  return lookandfeel::AreVisualStylesMustBeUsed(ALookAndFeel->NativeStyle(), core::TdxThemedObjectType::totEdit);
}

// Both styles are laid out as a single line. What sets them apart survives in the colour, because
// GetBorderColor reads the style's uncorrected border.
TcxEditBorderStyle TcxCustomEditViewData::CorrectBorderStyle(TcxEditBorderStyle ABorderStyle) {
  if (ABorderStyle == TcxEditBorderStyle::ebsUltraFlat || ABorderStyle == TcxEditBorderStyle::ebsOffice11)
    return TcxEditBorderStyle::ebsSingle;
  return ABorderStyle;
}

// The border used for layout. An in-place editor has none whatever its style says; its margins
// come from ContentOffset instead.
TcxEditBorderStyle TcxCustomEditViewData::GetBorderStyle() {
  if (FIsInplace) return TcxEditBorderStyle::ebsNone;
  return CorrectBorderStyle(FStyle->BorderStyle());
}

bool TcxCustomEditViewData::HasShadow() { return FStyle->GetShadow() && !NativeStyle; }

// A side missing from the style's edges gets no width, so the content moves out to the bounds
// there. A width of 2 without the top edge gives 2, 0, 2, 2.
TRect TcxCustomEditViewData::GetBorderExtentByEdges(int ABorderWidth) {
  const core::TcxBorders edges = FStyle->GetEdges();
  return TRect{edges.contains(core::bLeft) ? ABorderWidth : 0, edges.contains(core::bTop) ? ABorderWidth : 0,
               edges.contains(core::bRight) ? ABorderWidth : 0, edges.contains(core::bBottom) ? ABorderWidth : 0};
}

// The extent when a skin draws the border. A transparent border reserves the thick width even if
// the border style is none, but a style without HasBorder gives zero in both cases. The painter
// may be null here, which also gives zero.
TRect TcxCustomEditViewData::GetBorderExtentByPainter() {
  lookandfeel::TcxCustomLookAndFeelPainter* painter = FStyle->LookAndFeel()->SkinPainter();
  const bool transparentBorder = FStyle->GetTransparentBorder();
  if (!FStyle->HasBorder() || (GetBorderStyle() == TcxEditBorderStyle::ebsNone && !transparentBorder) || !painter)
    return TRect{};
  const int width = painter->GetContainerBorderWidth(transparentBorder
                                                         ? lookandfeel::TcxContainerBorderStyle::cbsThick
                                                         : lookandfeel::TcxContainerBorderStyle(int(GetBorderStyle())));
  return GetBorderExtentByEdges(width);
}

// The space between the editor's bounds and its inside. The first matching case wins, so the order
// matters: in-place, skin, transparent border, no border, native, and last the width of the border
// style by edges.
TRect TcxCustomEditViewData::GetBorderExtent() {
  if (FIsInplace) return ContentOffset;
  TRect result;
  if (FStyle->LookAndFeel()->SkinPainter()) {
    result = GetBorderExtentByPainter();
  } else if (FStyle->GetTransparentBorder()) {
    // Tested ahead of the borderless cases, so a transparent border keeps its two pixels even
    // where the style shows no border.
    result = TRect{2, 2, 2, 2};
  } else if (!FStyle->HasBorder() || (NativeStyle && FStyle->BaseStyle()->BorderStyle() == TcxEditBorderStyle::ebsNone) ||
             FProperties->Transparent()) {
    result = TRect{};
  } else if (NativeStyle) {
    result = TRect{2, 2, 2, 2};
  } else {
    result = GetBorderExtentByEdges(
        lookandfeel::GetContainerBorderWidth(lookandfeel::TcxContainerBorderStyle(int(GetBorderStyle()))));
  }
  // Added after the cases above, so the shadow takes room on the right and bottom even where the
  // border itself has no width. In-place editors have returned by now.
  if (HasShadow()) {
    result.right += lookandfeel::cxContainerShadowWidth;
    result.bottom += lookandfeel::cxContainerShadowWidth;
  }
  return result;
}

// The margins the buttons are placed within. They differ from GetBorderExtent in native style:
// there a standalone editor with a border takes them from the theme instead of the fixed two
// pixels.
TRect TcxCustomEditViewData::GetButtonsExtent() {
  if (FIsInplace) return ContentOffset;
  if (!NativeStyle) return GetBorderExtent();
  if (FStyle->BaseStyle()->BorderStyle() == TcxEditBorderStyle::ebsNone) {
    if (!FStyle->GetTransparentBorder()) return TRect{};
    return TRect{2, 2, 2, 2};
  }
  return viewDataThemeMargins(core::TdxThemedObjectType::totEdit, 1, 1);
}

// Everything around the text area: border, scroll bars and buttons. It reads the buttons' Bounds,
// so a result that accounts for them needs CalculateButtonsViewInfo to have run first.
TRect TcxCustomEditViewData::GetClientExtent(core::TcxCanvas*, TcxCustomEditViewInfo* AViewInfo) {
  TRect result = GetBorderExtent();
  if (FProperties->ButtonsViewStyle() != TcxEditButtonsViewStyle::bvsNormal && AViewInfo->ButtonCount() > 0) {
    const TRect buttons = GetButtonsExtent();
    result.left = buttons.left;
    result.right = buttons.right;
  }
  result.bottom += HScrollBarHeight;
  result.right += VScrollBarWidth;
  const TRect& editor = AViewInfo->FEditorBounds;
  // The larger value is taken, not the sum, because a button's inner edge is measured from the
  // editor's edge and so already contains the border. With an editor 0..100, a border of 2 and a
  // right button at 81..98, the right extent is max(2, 100 - 81) = 19.
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = AViewInfo->Buttons(i);
    if (b->Data.LeftAlignment)
      result.left = std::max(result.left, b->Bounds.right - editor.left);
    else
      result.right = std::max(result.right, editor.right - b->Bounds.left);
  }
  return result;
}

// Reads the ContainerState member, which Calculate must refresh beforehand. A hovered editor
// counts as active if its style hot-tracks, and at design time an enabled editor gets the active
// colour in the two styles handled here. Other styles use the style's own border colour.
TColor TcxCustomEditViewData::GetBorderColor() {
  const bool active = ContainerState.contains(TcxContainerStateItem::csActive) ||
                      (ContainerState.contains(TcxContainerStateItem::csHotTrack) && FStyle->GetHotTrack());
  const TcxEditBorderStyle borderStyle = FStyle->BorderStyle();
  if (borderStyle == TcxEditBorderStyle::ebsUltraFlat || borderStyle == TcxEditBorderStyle::ebsOffice11)
    return lookandfeel::GetContainerBorderColor(active || (IsDesigning && Enabled),
                                               borderStyle == TcxEditBorderStyle::ebsOffice11);
  return FStyle->GetBorderColor();
}

// Disabled outranks designing, and designing outranks focus and hover. The hot state is added to
// the active or normal one rather than replacing it, so a focused editor under the mouse carries
// both.
TcxContainerState TcxCustomEditViewData::GetContainerState(const TRect& ABounds, const TPoint& P,
                                                           lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                                           bool AIsMouseEvent) {
  if (!Enabled) return {TcxContainerStateItem::csDisabled};
  if (IsDesigning) return {TcxContainerStateItem::csNormal};
  TcxContainerState result{InternalFocused() ? TcxContainerStateItem::csActive : TcxContainerStateItem::csNormal};
  const TRect visible{ABounds.left + ContentOffset.left, ABounds.top + ContentOffset.top,
                      ABounds.right - ContentOffset.right, ABounds.bottom - ContentOffset.bottom};
  // Dragging across an editor with a mouse button held down must not light it up as hovered.
  const bool noButtonDown = !AShift.contains(ui::ssLeft) && !AShift.contains(ui::ssRight) &&
                            !AShift.contains(ui::ssMiddle);
  if (viewDataPointIn(visible, P) && noButtonDown) result += TcxContainerStateItem::csHotTrack;
  return result;
}

// The first match wins, so the order ranks the states: disabled, hovered, focused, read-only,
// normal. A focused read-only editor gives 5, and the same editor under the mouse gives 2.
int TcxCustomEditViewData::GetEditNativeState(TcxCustomEditViewInfo* AViewInfo) {
  if (!NativeStyle) return 0;
  if (!Enabled) return 4;
  if (ContainerState.contains(TcxContainerStateItem::csHotTrack)) return 2;
  if (ContainerState.contains(TcxContainerStateItem::csActive)) return 5;
  if (FProperties->ReadOnly()) return 6;
  return 1;
}

void TcxCustomEditViewData::GetColorSettings(TcxCustomEditViewInfo* AViewInfo, TColor& ABackgroundColor,
                                             TColor& ATextColor) {
  ABackgroundColor = ui::clDefault;
  ATextColor = ui::clDefault;
  if (ATextColor == ui::clDefault) ATextColor = FStyle->GetTextColor();
  if (ABackgroundColor == ui::clDefault) {
    // A disabled native editor takes its fill from the theme unless a colour was assigned to the
    // style explicitly. The variable starts as the style's colour, so that is the result if the
    // theme call leaves it untouched.
    if (NativeStyle && !Enabled && !FStyle->IsValueAssigned(lookandfeel::TcxContainerStyleValue::csvColor)) {
      TColor fill = FStyle->GetColor();
      lookandfeel::cxGetThemeColor(core::TdxThemedObjectType::totEdit, 3, 4, theme::TMT_FILLCOLOR, fill);
      ABackgroundColor = fill;
    } else {
      ABackgroundColor = FStyle->GetColor();
    }
  }
}

// An explicit button style wins, then the border, then the look-and-feel kind. A standalone editor
// with no border still goes through the border table when it hot-tracks; without hot tracking it
// is treated like an in-place one.
TcxEditButtonStyle TcxCustomEditViewData::GetButtonsStyle() {
  const TcxEditButtonStyle own = FStyle->ButtonStyle();
  if (own != TcxEditButtonStyle::btsDefault) return own;
  const TcxEditBorderStyle border = FStyle->BorderStyle();
  if (!FIsInplace && (border != TcxEditBorderStyle::ebsNone || FStyle->GetHotTrack()))
    return kViewDataButtonStyleByBorder[int(border)];
  return kViewDataButtonStyleByKind[int(FStyle->LookAndFeel()->Kind())];
}

// The properties' own icon comes first, then the shared one, then a width of zero. Three pixels of
// gap are added in each case, so a 16 pixel icon takes 19.
int TcxCustomEditViewData::GetErrorIconWidth() {
  core::TdxSmartImage* icon = FProperties->ErrorIcon();
  int width = icon && !icon->Empty() ? icon->Width() : (cxEditErrorIcon() ? cxEditErrorIcon()->Width() : 0);
  return width + 3;
}

// The error test stands first because ErrorData is dereferenced further on; the short circuit
// keeps it untouched while there is no error.
bool TcxCustomEditViewData::NeedShowErrorIcon(TcxCustomEditViewInfo* AViewInfo) {
  return AViewInfo->HasError() &&
         FProperties->ValidationOptions().contains(TcxEditValidationOption::evoShowErrorIcon) &&
         !AViewInfo->ErrorData()->ErrorIcon()->Empty();
}

// Asks the handler, and gives zero when none is set or the handler leaves the width alone.
// InitializeButtonInfo calls this for a button without a positive width of its own.
int TcxCustomEditViewData::DoGetDefaultButtonWidth(int AIndex) {
  int width = 0;
  if (OnGetDefaultButtonWidth) OnGetDefaultButtonWidth(this, AIndex, width);
  return width;
}

// The handler runs last and receives the finished text by reference, so whatever it leaves there
// is the text shown.
String TcxCustomEditViewData::EditValueToDisplayText(const Variant& AEditValue) {
  String text = InternalEditValueToDisplayText(AEditValue);
  if (OnGetDisplayText) OnGetDisplayText(this, text);
  return text;
}

// ---- Calculate -----------------------------------------------------------------------------------

void TcxCustomEditViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                      lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                      TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The keyboard modifiers and the touch and pen marks are dropped so that the button tests
  // further down compare mouse buttons alone. Otherwise holding Ctrl could keep a click from
  // counting as left only.
  AShift -= ui::ssShift;
  AShift -= ui::ssAlt;
  AShift -= ui::ssCtrl;
  AShift -= ui::ssTouch;
  AShift -= ui::ssPen;
  // Only a standalone editor drawn in the plain style lays itself out again
  // when its border grew thinner; a cell's editor is laid out once.
  const bool mayRepeat = !FIsInplace && !NativeStyle;
  // Read from the view info before the loop overwrites it: this is the border of the previous
  // calculation, against which the new width is compared.
  const int previousBorderWidth =
      mayRepeat
          ? lookandfeel::GetContainerBorderWidth(lookandfeel::TcxContainerBorderStyle(int(AViewInfo->EditBorderStyle)))
          : 0;
  // The limit of two passes ends the loop even when the border remains thinner than before.
  for (int pass = 0; pass < 2; ++pass) {
    AViewInfo->ContainerState = GetContainerState(ABounds, P, AButton, AShift, AIsMouseEvent);
    // Kept in the member because InitializeButtonInfo needs it later, to decide whether buttons
    // with ebtInactive are transparent.
    Selected = AViewInfo->ContainerState.contains(TcxContainerStateItem::csActive) ||
               AViewInfo->ContainerState.contains(TcxContainerStateItem::csHotTrack);
    AViewInfo->HotState = TcxContainerHotState::chsNoHotTrack;
    if (!IsDesigning && !FIsInplace && FStyle->GetHotTrack())
      AViewInfo->HotState = Selected ? TcxContainerHotState::chsSelected : TcxContainerHotState::chsNormal;
    // A standalone native editor keeps the base style's border as it is; the others get the
    // corrected one, which is none for a cell.
    AViewInfo->EditBorderStyle = FIsInplace || !NativeStyle ? GetBorderStyle() : FStyle->BaseStyle()->BorderStyle();
    if (!mayRepeat) break;
    const int width =
        lookandfeel::GetContainerBorderWidth(lookandfeel::TcxContainerBorderStyle(int(AViewInfo->EditBorderStyle)));
    if (width >= previousBorderWidth) break;
  }
  AViewInfo->BorderStyle = lookandfeel::TcxContainerBorderStyle(int(AViewInfo->EditBorderStyle));
  // Must be copied before CalculateViewInfo, since the native state and the border colour are
  // worked out from this member and not from the view info.
  ContainerState = AViewInfo->ContainerState;
  AViewInfo->EditProperties = FProperties;
  // In a cell, any button view style but the normal one stretches the buttons over the free width.
  // The measuring pass, recognised by its right edge of 32000, is left out: stretching there would
  // make the buttons fill the whole measuring square and spoil the measured size.
  if (FIsInplace)
    ButtonsOnlyStyle = FProperties->ButtonsViewStyle() != TcxEditButtonsViewStyle::bvsNormal &&
                       ABounds.right != kViewDataMeasureExtent;
  else
    ButtonsOnlyStyle = FProperties->ButtonsViewStyle() == TcxEditButtonsViewStyle::bvsButtonsOnly;
  AViewInfo->UpdateStyle(FStyle);
  AViewInfo->Bounds = ABounds;
  AViewInfo->Enabled = Enabled;
  AViewInfo->Focused = InternalFocused();
  AViewInfo->HasBackground = false;
  AViewInfo->HasInnerEdit = false;
  AViewInfo->IsDBEditPaintCopyDrawing = false;
  AViewInfo->IsContainerInnerControl = false;
  AViewInfo->IsDesigning = IsDesigning;
  AViewInfo->IsInplace = FIsInplace;
  AViewInfo->IsSelected = IsSelected;
  AViewInfo->PaintOptions = CalculatePaintOptions();
  AViewInfo->Edges = FStyle->GetEdges();
  AViewInfo->ContentOptions = EditContentParams.Options;
  FValidationErrorIconAlignment = FProperties->ValidationErrorIconAlignment();
  AViewInfo->FNeedShowErrorIcon = NeedShowErrorIcon(AViewInfo);
  AViewInfo->Font = FStyle->DirectAccessMode() ? FStyle->GetFont() : FStyle->GetVisibleFont();
  AViewInfo->Shadow = !FIsInplace && HasShadow();
  AViewInfo->WindowHandle = WindowHandle;
  // The order is fixed. This call sets FEditorBounds and the background colour, the button pass
  // places its buttons in those bounds and copies that colour, and the client extent is then taken
  // from the placed buttons.
  CalculateViewInfo(AViewInfo, AIsMouseEvent);
  CalculateButtonsViewInfo(ACanvas, AViewInfo->FEditorBounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  const TRect extent = GetClientExtent(ACanvas, AViewInfo);
  const TRect& editor = AViewInfo->FEditorBounds;
  AViewInfo->ClientRect =
      TRect{editor.left + extent.left, editor.top + extent.top, editor.right - extent.right, editor.bottom - extent.bottom};
  AViewInfo->InnerEditRect = AViewInfo->ClientRect;
  AViewInfo->PopupBorderStyle = FStyle->PopupBorderStyle();
  // The default is resolved when there is an editor control; without one the view info keeps
  // epbsDefault.
  if (AViewInfo->PopupBorderStyle == TcxEditPopupBorderStyle::epbsDefault && FEdit) {
    if (FIsInplace)
      AViewInfo->PopupBorderStyle = kViewDataPopupByKind[int(FStyle->LookAndFeel()->Kind())];
    else if (AViewInfo->EditBorderStyle != TcxEditBorderStyle::ebsNone || ButtonVisibleCount == 0)
      AViewInfo->PopupBorderStyle = kViewDataPopupByBorder[int(AViewInfo->EditBorderStyle)];
    else
      AViewInfo->PopupBorderStyle = kViewDataPopupByKind[int(GetEditPopupWindowControlsLookAndFeelKind(
          FIsInplace, FStyle->LookAndFeel()->Kind(), FProperties))];
  }
  // Comes last because the fading helpers are to see the button states this calculation arrived
  // at.
  CheckStartButtonsFading(AViewInfo);
}

void TcxCustomEditViewData::CheckStartButtonsFading(TcxCustomEditViewInfo* AViewInfo) {
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i)
    if (TcxEditButtonFadingHelper* helper = AViewInfo->Buttons(i)->FadingHelper.get()) helper->UpdateState();
}

void TcxCustomEditViewData::CalculateViewInfo(TcxCustomEditViewInfo* AViewInfo, bool) {
  AViewInfo->SetCalculated();
  AViewInfo->NativeStyle = NativeStyle;
  AViewInfo->NativeState = GetEditNativeState(AViewInfo);
  AViewInfo->NativePart = NativeStyle ? 3 : 0;
  // Without an editor control the host says whether the cell is transparent.
  AViewInfo->FEditorBounds = AViewInfo->Bounds;
  // The icon's strip is cut off the editor's bounds before border and buttons are placed, so both
  // move inwards. With bounds 0..100 and a 16 pixel icon on the right, the icon gets 81..100 and
  // the editor 0..81.
  if (AViewInfo->FNeedShowErrorIcon) {
    const int iconWidth = AViewInfo->ErrorData()->ErrorIcon()->Width() + 3;
    TRect& error = AViewInfo->FErrorBounds;
    error = AViewInfo->FEditorBounds;
    // Without an editor control a left icon starts one pixel in: 1..20 for a 16 pixel icon, the
    // editor then starting at 20. A right icon is unaffected, as its left edge is computed afresh
    // below.
    if (!AViewInfo->Edit()) ++error.left;
    if (FValidationErrorIconAlignment == TLeftRight::taLeftJustify) {
      error.right = error.left + iconWidth;
      AViewInfo->FEditorBounds.left = error.right;
    } else {
      error.left = error.right - iconWidth;
      AViewInfo->FEditorBounds.right = error.left;
    }
  } else {
    // The view info is reused between calculations, so the strip of an earlier error has to be
    // cleared.
    AViewInfo->FErrorBounds = TRect{};
  }
  AViewInfo->BorderExtent = GetBorderExtent();
  const TRect& e = AViewInfo->FEditorBounds;
  const TRect& b = AViewInfo->BorderExtent;
  // The area inside the border, counted from the bounds that remain beside the error icon and not
  // from Bounds.
  AViewInfo->BorderRect = TRect{e.left + b.left, e.top + b.top, e.right - b.right, e.bottom - b.bottom};
  AViewInfo->ShadowRect = AViewInfo->BorderRect;
  AViewInfo->HasContentOffsets = ContentOffset.left != 0 || ContentOffset.top != 0 || ContentOffset.right != 0 ||
                                 ContentOffset.bottom != 0;
  AViewInfo->BorderWidth =
      lookandfeel::GetContainerBorderWidth(lookandfeel::TcxContainerBorderStyle(int(AViewInfo->EditBorderStyle)));
  // An in-place editor has no border of its own, so the view info's colour is left as it was.
  if (!FIsInplace) AViewInfo->BorderColor = GetBorderColor();
  TColor background, text;
  GetColorSettings(AViewInfo, background, text);
  AViewInfo->SetBackgroundColor(background);
  AViewInfo->TextColor = text;
}

// ---- buttons -----------------------------------------------------------------------------------

void TcxCustomEditViewData::CalculateButtonsViewInfo(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                     lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                                     TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  const bool active = AViewInfo->ContainerState.contains(TcxContainerStateItem::csActive);
  const bool hot = AViewInfo->ContainerState.contains(TcxContainerStateItem::csHotTrack);
  // Minus one means no button on that side. CalculateButtonBounds fills these in as it places
  // buttons, and the marking step below skips those still negative.
  FLeftSideLeftmostButtonIndex = FLeftSideRightmostButtonIndex = -1;
  FRightSideLeftmostButtonIndex = FRightSideRightmostButtonIndex = -1;
  // Most cells show no buttons: the style's transparency is not asked then.
  const TcxEditButtonTransparency transparency =
      ButtonVisibleCount == 0 ? TcxEditButtonTransparency::ebtNone : FStyle->ButtonTransparency();
  // Hiding works by giving the view info no buttons at all, so they take no room either.
  // ebtHideInactive shows them in the active state alone; ebtHideUnselected also shows them under
  // the mouse.
  if (ButtonVisibleCount == 0 || (!active && transparency == TcxEditButtonTransparency::ebtHideInactive) ||
      (!active && !hot && transparency == TcxEditButtonTransparency::ebtHideUnselected)) {
    AViewInfo->SetButtonCount(0);
    AViewInfo->PressedButton = AViewInfo->SelectedButton = -1;
    return;
  }
  AViewInfo->SetButtonCount(ButtonVisibleCount);
  AViewInfo->IsButtonReallyPressed = false;
  // Has to be read before the reset that follows. Outside mouse events it is -1, and a held button
  // then stays pressed through its own earlier state instead.
  const int prevPressed = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  AViewInfo->PressedButton = -1;
  AViewInfo->SelectedButton = -1;
  TRect rect = ABounds;
  bool comboBoxStyle = false;
  // True when the single visible button is a drop-down one. The loop is needed because hidden
  // buttons may stand before it in the collection.
  if (ButtonVisibleCount == 1)
    for (int i = 0; i < FProperties->Buttons()->Count(); ++i)
      if (FProperties->Buttons()->Items(i)->Visible())
        comboBoxStyle = FProperties->Buttons()->Items(i)->Kind() == TcxEditButtonKind::bkDown;
  // The drop-down button of a native standalone combo box spans the full editor bounds, over the
  // border. Other buttons stay inside the margins.
  if (!(NativeStyle && !FIsInplace && comboBoxStyle)) {
    const TRect extent = GetButtonsExtent();
    rect = TRect{ABounds.left + extent.left, ABounds.top + extent.top, ABounds.right - extent.right,
                 ABounds.bottom - extent.bottom};
  }
  const int freeBefore = std::max(0, rect.right - rect.left);
  // The rectangle is passed by reference and comes back as the gap left between the left and the
  // right buttons. That gap is what CheckButtonsOnly shares out.
  DoCalculateButtonViewInfos(ACanvas, AViewInfo, rect);
  // Must precede the state loop, because the hit test there uses the final VisibleBounds.
  if (ButtonsOnlyStyle) CheckButtonsOnly(AViewInfo, freeBefore, std::max(0, rect.right - rect.left));
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = AViewInfo->Buttons(i);
    // The button's old state is still in Data.State during this call and tells whether it was
    // pressed before, so the new state may be stored only afterwards.
    TcxEditButtonState state = CalculateButtonState(AViewInfo, i, P, AButton, AShift, AIsMouseEvent, prevPressed);
    // The handler may replace the state. The native information is derived after it, so the theme
    // state agrees with what the handler chose.
    if (AViewInfo->OnGetButtonState()) AViewInfo->OnGetButtonState()(b, state);
    b->Data.State = state;
    CalculateButtonNativeInfo(b);
  }
  auto mark = [&](int AIndex, bool ALeft) {
    if (AIndex < 0) return;
    if (ALeft)
      AViewInfo->Buttons(AIndex)->Data.Leftmost = true;
    else
      AViewInfo->Buttons(AIndex)->Data.Rightmost = true;
  };
  // The outermost button of each side gets its outer mark without further conditions.
  mark(FLeftSideLeftmostButtonIndex, true);
  mark(FRightSideRightmostButtonIndex, false);
  const bool bothSides = FLeftSideLeftmostButtonIndex >= 0 && FRightSideRightmostButtonIndex >= 0;
  // When buttons alone fill the editor from both sides, stretching makes the two groups meet in
  // the middle. The inner marks are then left out, so the groups do not count as ending there.
  if (!(ButtonsOnlyStyle && bothSides)) {
    mark(FLeftSideRightmostButtonIndex, false);
    mark(FRightSideLeftmostButtonIndex, true);
  }
  // Done after placing, stretching and the native parts, all of which need the real alignment.
  // GetClientExtent then counts each button from the right: in an editor 0..100 with margins of 2
  // and the first button at 2, the right extent is 98 and no text area remains.
  if (ButtonsOnlyStyle)
    for (int i = 0; i < AViewInfo->ButtonCount(); ++i) AViewInfo->Buttons(i)->Data.LeftAlignment = false;
}

// Works out one button's state and records it in SelectedButton or PressedButton. Disabled comes
// first, even for a button that the data holds pressed; a button pressed by data ignores both the
// mouse position and design mode.
TcxEditButtonState TcxCustomEditViewData::CalculateButtonState(TcxCustomEditViewInfo* AViewInfo, int AIndex,
                                                               const TPoint& P, lookandfeel::TcxMouseButton AButton,
                                                               ui::TShiftState AShift, bool AIsMouseEvent,
                                                               int APrevPressed) {
  TcxEditButtonViewInfo* b = AViewInfo->Buttons(AIndex);
  TcxCustomEditButton* button = FProperties->Buttons()->Items(b->ButtonIndex);
  if (!Enabled || !button->Enabled()) return TcxEditButtonState::ebsDisabled;
  const bool pressedByData = IsButtonPressed(AViewInfo, AIndex);
  if (!pressedByData && (IsDesigning || !viewDataPointIn(b->VisibleBounds, P))) return TcxEditButtonState::ebsNormal;
  const bool leftEvent = AIsMouseEvent && AButton == lookandfeel::TcxMouseButton::cxmbLeft;
  const bool leftOnly = core::cxShiftStateLeftOnly(AShift, true);
  const bool wasPressed = b->Data.State == TcxEditButtonState::ebsPressed;
  // Set before CanPressButton is asked, so a left click on a button that refuses to be pressed
  // still counts here, though the state returned below may be normal.
  if (pressedByData || (leftEvent && leftOnly) || (leftOnly && wasPressed)) AViewInfo->IsButtonReallyPressed = true;
  // With no mouse button down, a button under the pointer is selected, unless the data presses it.
  if (core::cxShiftStateMoveOnly(AShift) && !pressedByData) {
    AViewInfo->SelectedButton = AIndex;
    return TcxEditButtonState::ebsSelected;
  }
  // A press begins with a left mouse event that CanPressButton accepts. During later moves no new
  // press arrives, so APrevPressed or the button's own earlier state keeps it down while the left
  // button is held.
  if (pressedByData || (leftOnly && ((leftEvent && CanPressButton(AViewInfo, AIndex)) || APrevPressed == AIndex)) ||
      (wasPressed && AShift.contains(ui::ssLeft))) {
    AViewInfo->PressedButton = AIndex;
    return TcxEditButtonState::ebsPressed;
  }
  return TcxEditButtonState::ebsNormal;
}

// Runs from the last button to the first, because each one takes the outer end of what is left.
// Right-aligned A and B, 17 wide in 0..100, give B 83..100 and then A 66..83, in reading order. On
// the left side the last button likewise ends up outermost.
void TcxCustomEditViewData::DoCalculateButtonViewInfos(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                       TRect& AButtonsRect) {
  TcxCustomEditButtons* buttons = FProperties->Buttons();
  int visibleIndex = ButtonVisibleCount - 1;
  AViewInfo->HasTextButtons = false;
  for (int i = buttons->Count() - 1; i >= 0 && visibleIndex >= 0; --i) {
    TcxCustomEditButton* button = buttons->Items(i);
    if (!button->Visible()) continue;
    // The canvas font is set up once per pass, at the first text button met, so editors without
    // captions skip that cost.
    if (button->Kind() == TcxEditButtonKind::bkText && !AViewInfo->HasTextButtons) {
      AViewInfo->HasTextButtons = true;
      if (AViewInfo->Font) ACanvas->SetFont(AViewInfo->Font);
      AViewInfo->PrepareCanvasFont(ACanvas);
    }
    TcxEditButtonViewInfo* b = AViewInfo->Buttons(visibleIndex);
    // Ties the view info's compact index to the position in the collection, which includes hidden
    // buttons. With the first of three hidden, visible index 0 belongs to item 1.
    b->ButtonIndex = i;
    b->ButtonVisibleIndex = visibleIndex;
    b->Data.Style = GetButtonsStyle();
    CalculateButtonViewInfo(ACanvas, AViewInfo, visibleIndex, AButtonsRect);
    --visibleIndex;
  }
}

// Initialization must come first: the bounds depend on the alignment it stores, and the width
// calculation is handed the filled view info.
void TcxCustomEditViewData::CalculateButtonViewInfo(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                    int AButtonVisibleIndex, TRect& AButtonsRect) {
  TcxEditButtonViewInfo* b = AViewInfo->Buttons(AButtonVisibleIndex);
  InitializeButtonInfo(FProperties->Buttons()->Items(b->ButtonIndex), b);
  CalculateButtonBounds(ACanvas, AViewInfo, AButtonVisibleIndex, AButtonsRect);
}

// Refreshes the button's data from its properties. Data.State is deliberately not reset, as
// CalculateButtonState still needs the value of the previous calculation.
void TcxCustomEditViewData::InitializeButtonInfo(TcxCustomEditButton* AButton, TcxEditButtonViewInfo* AButtonViewInfo) {
  TcxEditButtonViewInfoData& d = AButtonViewInfo->Data;
  d.ComboBoxStyle = ButtonVisibleCount == 1 && AButton->Kind() == TcxEditButtonKind::bkDown;
  d.UseSkins = AButtonViewInfo->EditViewInfo->UseSkins;
  d.Kind = AButton->Kind();
  if (d.Kind == TcxEditButtonKind::bkText) {
    d.Caption = AButton->Caption();
    d.TextColor = AButton->TextColor();
    d.VisibleCaption = AButton->VisibleCaption();
  } else {
    // This slot may have held a text button in an earlier layout, so its captions are cleared.
    d.Caption.clear();
    d.VisibleCaption.clear();
    d.TextColor = AButton->TextColor();
  }
  d.ContentAlignment = AButton->ContentAlignment();
  d.Default = AButton->Default();
  AButtonViewInfo->Images = FProperties->Images();
  AButtonViewInfo->ImageIndex = AButton->ImageIndex();
  AButtonViewInfo->Glyph = AButton->HasGlyph() ? AButton->Glyph() : nullptr;
  AButtonViewInfo->HasBackground = AButtonViewInfo->EditViewInfo->HasBackground;
  d.Gradient = FStyle->GradientButtons();
  d.Hint = AButton->Hint();
  // The action link is handed the hint already stored, so the assignment above has to come first.
  if (AButton->ActionLink()) AButton->ActionLink()->PrepareHint(d.Hint);
  d.ActionLink = AButton->ActionLink();
  d.IsInplace = FIsInplace;
  d.LeftAlignment = IsButtonLeftAligned(AButton);
  // Marks of the last layout are dropped; CalculateButtonsViewInfo sets them again once the
  // outermost buttons are known.
  d.Leftmost = false;
  d.Rightmost = false;
  d.NativeStyle = NativeStyle;
  AButtonViewInfo->Stretchable = AButton->Stretchable();
  // A positive width of the button wins over the handler. The handler is given the button's own
  // index in the collection, not its visible index.
  AButtonViewInfo->Width = AButton->Width() > 0 ? AButton->Width() : DoGetDefaultButtonWidth(AButton->Index());
  const TcxEditButtonTransparency transparency = FStyle->ButtonTransparency();
  // Relies on Selected, which Calculate sets from the container state before any button is laid
  // out.
  d.Transparent = transparency == TcxEditButtonTransparency::ebtAlways ||
                  (transparency == TcxEditButtonTransparency::ebtInactive && !Selected);
  d.BackgroundColor = AButtonViewInfo->EditViewInfo->BackgroundColor();
}

void TcxCustomEditViewData::CalculateButtonBounds(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                  int AButtonVisibleIndex, TRect& AButtonsRect) {
  TcxEditButtonViewInfo* b = AViewInfo->Buttons(AButtonVisibleIndex);
  // With no room left the button gets empty rectangles and is not entered as an edge button, so it
  // cannot be hit and cannot take a mark.
  if (viewDataIsEmpty(AButtonsRect)) {
    b->Bounds = b->VisibleBounds = TRect{};
    return;
  }
  const int width = CalculateEditDefaultButtonWidth(ACanvas, b);
  // Bounds keeps the full width while VisibleBounds is cut to the room left. A right button of 17
  // in a remaining 0..10 gets Bounds -7..10 and VisibleBounds 0..10, and the next button finds the
  // rectangle empty.
  const int visibleWidth = std::min(width, AButtonsRect.right - AButtonsRect.left);
  if (b->Data.LeftAlignment) {
    b->Bounds = TRect{AButtonsRect.left, AButtonsRect.top, AButtonsRect.left + width, AButtonsRect.bottom};
    b->VisibleBounds = TRect{AButtonsRect.left, AButtonsRect.top, AButtonsRect.left + visibleWidth, AButtonsRect.bottom};
    AButtonsRect.left += visibleWidth;
    // The first button placed on a side is the outermost, so it is recorded once; the inner index
    // is overwritten by each later one. The right side works as a mirror image.
    if (FLeftSideLeftmostButtonIndex < 0) FLeftSideLeftmostButtonIndex = AButtonVisibleIndex;
    FLeftSideRightmostButtonIndex = AButtonVisibleIndex;
  } else {
    b->Bounds = TRect{AButtonsRect.right - width, AButtonsRect.top, AButtonsRect.right, AButtonsRect.bottom};
    b->VisibleBounds =
        TRect{AButtonsRect.right - visibleWidth, AButtonsRect.top, AButtonsRect.right, AButtonsRect.bottom};
    AButtonsRect.right -= visibleWidth;
    if (FRightSideRightmostButtonIndex < 0) FRightSideRightmostButtonIndex = AButtonVisibleIndex;
    FRightSideLeftmostButtonIndex = AButtonVisibleIndex;
  }
}

// Shares the free gap among the served buttons in proportion to their widths, moving the
// neighbours along. Nothing happens without a gap or without buttons.
void TcxCustomEditViewData::CheckButtonsOnly(TcxCustomEditViewInfo* AViewInfo, int, int AButtonsWidth) {
  const int freeWidth = AButtonsWidth;
  if (freeWidth <= 0 || AViewInfo->ButtonCount() == 0) return;
  std::vector<int> served;
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i)
    if (AViewInfo->Buttons(i)->Stretchable && !IgnoreButtonWhileStretching(i)) served.push_back(i);
  // When no button may stretch, all of them do, so that the gap is still filled.
  if (served.empty())
    for (int i = 0; i < AViewInfo->ButtonCount(); ++i) served.push_back(i);
  int sum = 0;
  for (int i : served) sum += AViewInfo->Buttons(i)->Bounds.right - AViewInfo->Buttons(i)->Bounds.left;
  int rest = freeWidth;
  // Counts down so that the first served button comes last and takes the remainder. The test
  // decrements an unsigned index and therefore stops properly at zero.
  for (size_t k = served.size(); k-- > 0;) {
    TcxEditButtonViewInfo* b = AViewInfo->Buttons(served[k]);
    const int width = b->Bounds.right - b->Bounds.left;
    // Integer division rounds down, and the last share makes up for it. Three buttons of 17 and a
    // gap of 50 give 17 * 50 / 51 = 16, again 16, and then the remaining 18.
    const int add = k == 0 ? rest : (sum == 0 ? 0 : width * freeWidth / sum);
    rest -= add;
    if (add == 0) continue;
    if (b->Data.LeftAlignment) {
      // Buttons further in are shifted before this one is widened, since the comparison needs its
      // old right edge. Adding 10 to a button at 0..17 moves its neighbour from 17..34 to 27..44,
      // then widens it to 0..27.
      for (int j = 0; j < AViewInfo->ButtonCount(); ++j) {
        TcxEditButtonViewInfo* o = AViewInfo->Buttons(j);
        if (o != b && o->Data.LeftAlignment && o->Bounds.left >= b->Bounds.right) {
          o->Bounds.left += add, o->Bounds.right += add;
          o->VisibleBounds.left += add, o->VisibleBounds.right += add;
        }
      }
      b->Bounds.right += add;
      b->VisibleBounds.right += add;
    } else {
      // The mirror image: right-aligned buttons grow to the left. Adding 10 to 83..100 moves the
      // neighbour from 66..83 to 56..73 and leaves 73..100.
      for (int j = 0; j < AViewInfo->ButtonCount(); ++j) {
        TcxEditButtonViewInfo* o = AViewInfo->Buttons(j);
        if (o != b && !o->Data.LeftAlignment && o->Bounds.right <= b->Bounds.left) {
          o->Bounds.left -= add, o->Bounds.right -= add;
          o->VisibleBounds.left -= add, o->VisibleBounds.right -= add;
        }
      }
      b->Bounds.left -= add;
      b->VisibleBounds.left -= add;
    }
  }
}

// Turns the final button state into theme numbers, so it has to run after the state is settled.
// Without native style both numbers are zero, and partial transparency depends on skins alone.
void TcxCustomEditViewData::CalculateButtonNativeInfo(TcxEditButtonViewInfo* AButtonViewInfo) {
  TcxEditButtonViewInfoData& d = AButtonViewInfo->Data;
  if (!d.NativeStyle) {
    d.NativePart = 0;
    d.NativeState = 0;
    d.BackgroundPartiallyTransparent = d.UseSkins;
    return;
  }
  const core::TdxThemedObjectType type =
      d.ComboBoxStyle ? core::TdxThemedObjectType::totComboBox : core::TdxThemedObjectType::totButton;
  core::HTHEME theme = core::OpenTheme(type);
  // The standalone combo box part depends on the side and is set even when no theme opens. For
  // other buttons, part 0 records that there is no theme to draw with.
  if (d.ComboBoxStyle && !FIsInplace)
    d.NativePart = d.LeftAlignment ? 7 : 6;
  else
    d.NativePart = theme ? 1 : 0;
  d.NativeState = kViewDataButtonNativeState[int(d.State)];
  // The theme is asked last, and only with an open theme and a part, so a missing theme handle
  // does not reach the query.
  d.BackgroundPartiallyTransparent =
      d.UseSkins || (d.NativePart != 0 && theme && core::IsThemeBackgroundPartiallyTransparent(theme, d.NativePart, d.NativeState));
}

// ---- sizes ----------------------------------------------------------------------------------------

TSize TcxCustomEditViewData::GetEditSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                         TcxEditSizeProperties AEditSizeProperties, TcxCustomEditViewInfo* AViewInfo) {
  return InternalGetEditSize(ACanvas, AEditValue, AEditSizeProperties, AViewInfo, false);
}

// Differs from GetEditSize in one point: the content is measured by GetEditingContentSize if the
// properties support esoEditingAutoHeight.
TSize TcxCustomEditViewData::GetEditingSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                            TcxEditSizeProperties AEditSizeProperties,
                                            TcxCustomEditViewInfo* AViewInfo) {
  return InternalGetEditSize(ACanvas, AEditValue, AEditSizeProperties, AViewInfo, true);
}

// The size is a constant part, borders and buttons, plus the content. A negative Width or Height
// means not given and passes through unchanged. With a width of 100 and a constant part of 24, the
// content is measured for 76.
TSize TcxCustomEditViewData::InternalGetEditSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                                 TcxEditSizeProperties AEditSizeProperties,
                                                 TcxCustomEditViewInfo* AViewInfo, bool AEditing) {
  TSize minContent{0, 0};
  const TSize constant = GetEditConstantPartSize(ACanvas, AEditSizeProperties, minContent, AViewInfo);
  if (AEditSizeProperties.Width >= 0) AEditSizeProperties.Width = std::max(0, AEditSizeProperties.Width - constant.cx);
  if (AEditSizeProperties.Height >= 0)
    AEditSizeProperties.Height = std::max(0, AEditSizeProperties.Height - constant.cy);
  TSize content = AEditing && FProperties->GetSupportedOperations().contains(
                                  TcxEditSupportedOperation::esoEditingAutoHeight)
                      ? GetEditingContentSize(ACanvas, AEditValue, AEditSizeProperties)
                      : GetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  // The minimum must be applied before the constant part is added, because
  // InternalGetEditConstantPartSize has already subtracted that part from it.
  CheckSize(content, minContent);
  TSize result{constant.cx + content.cx, constant.cy + content.cy};
  if (FEdit) CheckSizeConstraints(result, Constraints);
  return result;
}

// A limit of zero or less is no limit. The maximum is applied before the minimum, so the minimum
// wins if they conflict: a height of 25 with a maximum of 20 and a minimum of 30 becomes 30.
void TcxCustomEditViewData::CheckSizeConstraints(TSize& AEditSize, const TcxEditSizeConstraints& AConstraints) {
  if (AConstraints.MaxHeight > 0 && AEditSize.cy > AConstraints.MaxHeight) AEditSize.cy = AConstraints.MaxHeight;
  if (AConstraints.MinHeight > 0 && AEditSize.cy < AConstraints.MinHeight) AEditSize.cy = AConstraints.MinHeight;
  if (AConstraints.MaxWidth > 0 && AEditSize.cx > AConstraints.MaxWidth) AEditSize.cx = AConstraints.MaxWidth;
  if (AConstraints.MinWidth > 0 && AEditSize.cx < AConstraints.MinWidth) AEditSize.cx = AConstraints.MinWidth;
}

// Without a view info, a temporary one is laid out in the measuring square with the mouse outside,
// and freed on return. That Calculate also overwrites this object's ContainerState, Selected and
// ButtonsOnlyStyle, so a caller must not count on their earlier values.
TSize TcxCustomEditViewData::GetEditConstantPartSize(core::TcxCanvas* ACanvas,
                                                     const TcxEditSizeProperties& AEditSizeProperties,
                                                     TSize& AMinContentSize, TcxCustomEditViewInfo* AViewInfo) {
  std::unique_ptr<TcxCustomEditViewInfo> own;
  if (!AViewInfo) {
    own.reset(FProperties->CreateViewInfo());
    Calculate(ACanvas, TRect{0, 0, kViewDataMeasureExtent, kViewDataMeasureExtent}, lookandfeel::cxInvisiblePoint,
              lookandfeel::TcxMouseButton::cxmbNone, {}, own.get(), false);
    AViewInfo = own.get();
  }
  return InternalGetEditConstantPartSize(ACanvas, FIsInplace, AEditSizeProperties, AMinContentSize, AViewInfo);
}

TSize TcxCustomEditViewData::InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                                             const TcxEditSizeProperties&, TSize& AMinContentSize,
                                                             TcxCustomEditViewInfo* AViewInfo) {
  TSize result;
  // Buttons that fill the editor leave no client area to subtract, so the extents are added up
  // instead. Otherwise the difference is used: Bounds of 100 x 25 around a client area of 79 x 21
  // give 21 x 4. Starting from Bounds, it includes an error icon's strip.
  if (viewDataIsEmpty(AViewInfo->Bounds) || viewDataIsEmpty(AViewInfo->ClientRect)) {
    const TRect e = GetClientExtent(ACanvas, AViewInfo);
    result = TSize{e.left + e.right, e.top + e.bottom};
  } else {
    result = TSize{(AViewInfo->Bounds.right - AViewInfo->Bounds.left) - (AViewInfo->ClientRect.right - AViewInfo->ClientRect.left),
                   (AViewInfo->Bounds.bottom - AViewInfo->Bounds.top) - (AViewInfo->ClientRect.bottom - AViewInfo->ClientRect.top)};
  }
  int tallest = 0;
  bool fontPrepared = false;
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = AViewInfo->Buttons(i);
    int h = 0;
    if (b->Data.Kind == TcxEditButtonKind::bkGlyph) {
      // A non-empty glyph takes precedence over the image list, so an image's height counts when
      // there is no glyph to draw.
      if (b->Glyph && !b->Glyph->Empty())
        h = b->Glyph->Height();
      else if (core::IsImageAssigned(b->Images, b->ImageIndex))
        h = b->Images->Height();
    } else if (AIsInplace && b->Data.Kind == TcxEditButtonKind::bkText && !b->Data.VisibleCaption.empty()) {
      if (!fontPrepared) {
        if (AViewInfo->Font) ACanvas->SetFont(AViewInfo->Font);
        AViewInfo->PrepareCanvasFont(ACanvas);
        fontPrepared = true;
      }
      h = ACanvas->TextHeight(b->Data.VisibleCaption);
    }
    tallest = std::max(tallest, h);
  }
  AMinContentSize = TSize{0, 0};
  // The tallest button content is turned into a minimum for the text content. A glyph of 16 with
  // margins 2 and 2 and an offset of 2 needs 22; with a constant height of 4 the content must be
  // at least 18. With a skin painter the margins are not added.
  if (tallest > 0) {
    const TRect buttons = GetButtonsExtent();
    if (!FStyle->LookAndFeel()->SkinPainter()) tallest += buttons.top + buttons.bottom;
    tallest += GetEditButtonsContentVerticalOffset(ACanvas, GetButtonsStyle(), NativeStyle);
    AMinContentSize.cy = std::max(0, tallest - result.cy);
  }
  return result;
}

// The size of the content without borders and buttons. Outside the normal buttons view the width
// is zero, as the buttons supply it, and the height is one text line plus the corrections. The
// sample text has a capital and a descender so that it covers a full line.
TSize TcxCustomEditViewData::GetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                                const TcxEditSizeProperties& AEditSizeProperties,
                                                TcxEditValidateInfo* AErrorData) {
  TSize result;
  if (FProperties->ButtonsViewStyle() != TcxEditButtonsViewStyle::bvsNormal) {
    ACanvas->SetFont(FStyle->GetVisibleFont());
    result = TSize{0, GetEditContentSizeCorrection().cy + ACanvas->TextHeight(u"Wg")};
  } else {
    result = InternalGetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  }
  // The icon's room is added before the touch adjustment, which therefore works on the complete
  // content size.
  if (AErrorData && AErrorData->IsError()) result.cx += GetErrorIconWidth();
  if (SupportsTouchMode) lookandfeel::dxAdjustToTouchableSize(result);
  return result;
}

}  // namespace editors
