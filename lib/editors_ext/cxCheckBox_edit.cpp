// The check box editor: properties, view data, view info, control, filter
// helper and the kind's registration.
#include <algorithm>

#include "lib/core/cxGeometry.h"

#include "lib/core/cxCanvasText.h"
#include "lib/core/dxCore.h"
#include "lib/data/cxVariants.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/scoped.h"
#include "platform/win/win.h"

namespace editors_ext {

// Turns an edit value into one of three check states, lays out and paints a mark with its caption,
// and writes a new value back when the user toggles. The properties hold the value and text of the
// three states; GetState maps a value to a state and PrepareEditValue maps a state back. The view
// data's Calculate fills the view info step by step, and InternalPaint draws from those fields. In
// the control, key, accelerator and mouse releases end in Toggle, which goes through
// InternalSetEditValue; a mouse release is recognised by comparing the mark's last and current
// mouse state. States set while loading are parked until Loaded.
void cxCheckBoxMaskFree();

using editors::TcxEditSupportedOperation;
using lookandfeel::TcxContainerHotState;

namespace {

// The grayed state has no default text and gives an empty string. The resource is looked up at
// each call, so an unassigned text follows the resource string in force at that moment.
String checkBoxDefaultDisplayText(TcxCheckBoxState AState) {
  switch (AState) {
    case TcxCheckBoxState::cbsChecked:
      return core::cxGetResourceString(&editors::cxSEditCheckBoxChecked);
    case TcxCheckBoxState::cbsUnchecked:
      return core::cxGetResourceString(&editors::cxSEditCheckBoxUnchecked);
    default:
      return {};
  }
}

// False for no bitmap, a zero or negative image count, or a bitmap that was created but holds no
// image. In these cases HasGlyph stays False and the mark is drawn without a strip.
bool checkBoxGlyphValid(ui::TBitmap* AGlyph, int ACount) { return AGlyph && ACount > 0 && !AGlyph->Empty(); }

// The mark's frame while the editor is selected.
TcxEditBorderStyle checkBoxBorderStyle(TcxContainerHotState AHotState, TcxEditBorderStyle AStyle) {
  // Selection is the one hot state that changes the frame: a mark without a frame gains a flat
  // one, a single frame becomes thick, a flat one becomes 3D. Other hot states keep the style's
  // own frame.
  if (AHotState != TcxContainerHotState::chsSelected) return AStyle;
  switch (AStyle) {
    case TcxEditBorderStyle::ebsNone:
      return TcxEditBorderStyle::ebsFlat;
    case TcxEditBorderStyle::ebsSingle:
    case TcxEditBorderStyle::ebsThick:
      return TcxEditBorderStyle::ebsThick;
    case TcxEditBorderStyle::ebsFlat:
    case TcxEditBorderStyle::ebs3D:
      return TcxEditBorderStyle::ebs3D;
    default:
      return AStyle;
  }
}

// Factory whose address GetStyleClass hands out as the control's style class; unlike the
// properties' CreateStyle it also passes on a parent style and a container state.
lookandfeel::TcxContainerStyle* CreateCheckBoxStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                                    lookandfeel::TcxContainerStyle* AParentStyle,
                                                    lookandfeel::TcxContainerStateItem AState) {
  return new TcxCheckBoxStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
}

// A negative D shrinks: {0,0,20,20} with -2 gives {2,2,18,18}. Nothing stops the edges from
// crossing, so {0,0,3,3} with -2 gives {2,2,1,1}, which callers have to treat as empty.
TRect checkBoxInflate(const TRect& R, int D) { return TRect{R.left - D, R.top - D, R.right + D, R.bottom + D}; }

}  // namespace

// ---- properties ---------------------------------------------------------------------------

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomEditProperties(AOwner) {
  // The loop index is cast to a state, and the arrays are indexed by int(state) elsewhere, so the
  // three states must keep the values 0 to 2.
  for (int i = 0; i < 3; ++i) FDisplayCheckState[i] = checkBoxDefaultDisplayText(TcxCheckBoxState(i));
}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() = default;

// Looks for the component that owns these properties, since the loading flag lives there. Without
// such a component the answer is False, and the value setters then apply their checks.
bool TcxCustomCheckBoxProperties::isLoading() const {
  rtl::TComponent* owner = editors::GetOwnerComponent(const_cast<TcxCustomCheckBoxProperties*>(this));
  return owner && owner->ComponentState().contains(rtl::TComponentStateItem::csLoading);
}

// The checked value is tested first, then the unchecked one; whatever matches neither is grayed,
// without a look at FValueGrayed. With the default values True is checked, False is unchecked, and
// Null or 5 is grayed.
void TcxCustomCheckBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  if (data::VarEqualsExact(AEditValue, FValueChecked))
    ADisplayValue = Variant(int(TcxCheckBoxState::cbsChecked));
  else if (data::VarEqualsExact(AEditValue, FValueUnchecked))
    ADisplayValue = Variant(int(TcxCheckBoxState::cbsUnchecked));
  else
    ADisplayValue = Variant(int(TcxCheckBoxState::cbsGrayed));
}

// Goes through the virtual PrepareDisplayValue, so a descendant that overrides the mapping there
// changes the state, the display text and the comparison together.
TcxCheckBoxState TcxCustomCheckBoxProperties::GetState(const Variant& AEditValue) {
  Variant display;
  PrepareDisplayValue(AEditValue, display, false);
  return TcxCheckBoxState(display.AsInteger());
}

// The single-value setters read True as "free to use". A value that a state already holds gives
// False too, so assigning the same value again ends without a change notice.
bool TcxCustomCheckBoxProperties::CheckValue(const Variant& AValue) {
  return !editors::InternalVarEqualsExact(AValue, FValueChecked) &&
         !editors::InternalVarEqualsExact(AValue, FValueGrayed) &&
         !editors::InternalVarEqualsExact(AValue, FValueUnchecked);
}

// Stricter than GetState: a value that matches none of the three is shown as grayed but is not
// valid. With the default values, Null passes this test and 5 does not.
bool TcxCustomCheckBoxProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  if (!editors::TcxCustomEditProperties::IsEditValueValid(AEditValue, AEditFocused)) return false;
  return data::VarEqualsExact(AEditValue, FValueChecked) || data::VarEqualsExact(AEditValue, FValueGrayed) ||
         data::VarEqualsExact(AEditValue, FValueUnchecked);
}

// Null is refused outside loading, as is a value already held by one of the three states. While
// loading both checks are skipped, because the values arrive one by one: a stream that swaps them
// brings checked = False while the unchecked value is still False.
void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  if (!isLoading() && (!CheckValue(Value) || rtl::VarIsNull(Value))) return;
  FValueChecked = Value;
  Changed();
}

// Follows the rules of SetValueChecked, including the free pass while loading.
void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  if (!isLoading() && (!CheckValue(Value) || rtl::VarIsNull(Value))) return;
  FValueUnchecked = Value;
  Changed();
}

// Null is allowed here, unlike for the other two states, provided that no state holds it yet.
void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  if (!isLoading() && !CheckValue(Value)) return;
  FValueGrayed = Value;
  Changed();
}

// Compares the new values with each other and not with the stored ones, so it can swap checked and
// unchecked in one step, e.g. (False, Null, True), which the single setters refuse. A set that
// fails the test is dropped silently and the three old values stay.
void TcxCustomCheckBoxProperties::SetStateValues(const Variant& AValueChecked, const Variant& AValueGrayed,
                                                 const Variant& AValueUnchecked) {
  if (editors::InternalVarEqualsExact(AValueChecked, AValueGrayed) ||
      editors::InternalVarEqualsExact(AValueChecked, AValueUnchecked) ||
      editors::InternalVarEqualsExact(AValueGrayed, AValueUnchecked) || rtl::VarIsNull(AValueChecked) ||
      rtl::VarIsNull(AValueUnchecked))
    return;
  FValueChecked = AValueChecked;
  FValueGrayed = AValueGrayed;
  FValueUnchecked = AValueUnchecked;
  Changed();
}

// Compared with the field's initial value, so the stream carries the value only when it differs
// from True.
bool TcxCustomCheckBoxProperties::IsValueCheckedStored() const {
  return !editors::InternalVarEqualsExact(FValueChecked, Variant(true));
}

bool TcxCustomCheckBoxProperties::IsValueUncheckedStored() const {
  return !editors::InternalVarEqualsExact(FValueUnchecked, Variant(false));
}

// An unassigned state takes the current resource string rather than the copy made in the
// constructor.
String TcxCustomCheckBoxProperties::GetDisplayCheckState(TcxCheckBoxState AState) const {
  return FIsDisplayCheckStateAssigned[int(AState)] ? FDisplayCheckState[int(AState)]
                                                    : checkBoxDefaultDisplayText(AState);
}

void TcxCustomCheckBoxProperties::SetDisplayCheckState(TcxCheckBoxState AState, const String& Value) {
  // Compares with the text in effect, so setting the default text on an unassigned state changes
  // nothing.
  if (GetDisplayCheckState(AState) == Value) return;
  FDisplayCheckState[int(AState)] = Value;
  // Going back to the default text clears the flag: the text is no longer streamed and follows the
  // resource string again.
  FIsDisplayCheckStateAssigned[int(AState)] = Value != checkBoxDefaultDisplayText(AState);
  Changed();
}

// The text depends on the state alone; both flags are ignored. A value that matches no state gets
// the grayed text.
String TcxCustomCheckBoxProperties::GetDisplayText(const Variant& AEditValue, bool, bool) {
  return GetDisplayCheckState(GetState(AEditValue));
}

// Different values of one state count as equal: with the default values, 5 and Null are both
// grayed.
bool TcxCustomCheckBoxProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  return GetState(AEditValue1) == GetState(AEditValue2);
}

// Adds to the base class's features, whereas GetSupportedOperations returns a complete set of its
// own without asking the base.
editors::TcxEditSpecialFeatures TcxCustomCheckBoxProperties::GetSpecialFeatures() {
  editors::TcxEditSpecialFeatures result = editors::TcxCustomEditProperties::GetSpecialFeatures();
  result += editors::TcxEditSpecialFeature::esfNoContentPart;
  result += editors::TcxEditSpecialFeature::esfClickable;
  return result;
}

editors::TcxEditSupportedOperations TcxCustomCheckBoxProperties::GetSupportedOperations() {
  return {TcxEditSupportedOperation::esoAlwaysHotTrack, TcxEditSupportedOperation::esoEditing,
          TcxEditSupportedOperation::esoFiltering,      TcxEditSupportedOperation::esoHotTrack,
          TcxEditSupportedOperation::esoShowingCaption, TcxEditSupportedOperation::esoSorting,
          TcxEditSupportedOperation::esoTransparency};
}

editors::TcxCustomEditClass TcxCustomCheckBoxProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxCheckBox>();
}

lookandfeel::TcxContainerStyle* TcxCustomCheckBoxProperties::CreateStyle(rtl::TPersistent* AOwner,
                                                                         bool ADirectAccessMode) {
  return new TcxCheckBoxStyle(AOwner, ADirectAccessMode);
}

editors::TcxCustomEditViewInfo* TcxCustomCheckBoxProperties::CreateViewInfo() {
  return new TcxCustomCheckBoxViewInfo(nullptr);
}

// The view data gets these properties as its owner; its Properties() casts back to this class
// without a check, so it must be made for check box properties.
editors::TcxCustomEditViewData* TcxCustomCheckBoxProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                         bool AIsInplace) {
  return new TcxCustomCheckBoxViewData(this, AStyle, AIsInplace);
}

// Creates an empty bitmap on first use and hooks its change event, so drawing into the bitmap in
// place also raises Changed. An empty bitmap does not count as a valid glyph. Code that just wants
// to look should use GlyphOrNull, which creates nothing.
ui::TBitmap* TcxCustomCheckBoxProperties::InternalGetGlyph() {
  if (!FGlyph) {
    FGlyph = std::make_unique<ui::TBitmap>();
    FGlyph->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomCheckBoxProperties::glyphChanged>(this));
  }
  return FGlyph.get();
}

// Copies the picture, so Value stays the caller's; a null Value frees the bitmap.
void TcxCustomCheckBoxProperties::SetGlyph(ui::TBitmap* Value) {
  if (!Value)
    FGlyph.reset();
  else
    InternalGetGlyph()->Assign(Value);
  // View infos hold the bare pointer from GlyphOrNull until they are calculated again, so users
  // must be told after the bitmap is freed or replaced.
  Changed();
}

void TcxCustomCheckBoxProperties::SetGlyphCount(int Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  // Without a bitmap the count has no visible effect, so no notice is needed.
  if (FGlyph) Changed();
}

// Like the setters below, returns early on an equal value, which spares the editors using these
// properties a new layout.
void TcxCustomCheckBoxProperties::SetFullFocusRect(bool Value) {
  if (FFullFocusRect == Value) return;
  FFullFocusRect = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetNullStyle(TcxCheckBoxNullValueShowingStyle Value) {
  if (FNullStyle == Value) return;
  FNullStyle = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetShowEndEllipsis(bool Value) {
  if (FShowEndEllipsis == Value) return;
  FShowEndEllipsis = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetUseAlignmentWhenInplace(bool Value) {
  if (FUseAlignmentWhenInplace == Value) return;
  FUseAlignmentWhenInplace = Value;
  Changed();
}

// Parks the caption here because properties have none of their own; the control picks it up
// through TakeCaption in PropertiesChanged.
void TcxCustomCheckBoxProperties::readCaption(rtl::TReader* Reader) {
  FCaption = Reader->ReadWideString();
  FIsCaptionAssigned = true;
}

void TcxCustomCheckBoxProperties::DefineProperties(rtl::TFiler* Filer) {
  editors::TcxCustomEditProperties::DefineProperties(Filer);
  // There is no writer and the has-data flag is False, so the caption is read from streams that
  // carry it and is not written back.
  Filer->DefineProperty(
      u"Caption", [this](rtl::TReader* AReader) { readCaption(AReader); }, nullptr, false);
}

// Properties of another kind copy just what the base class understands.
void TcxCustomCheckBoxProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  if (!source) return;
  // Written directly, without a change notice: the flag affects neither size nor drawing, it is
  // read when Toggle picks the next state.
  FAllowGrayed = source->FAllowGrayed;
  // The setter marks a text equal to the default as unassigned, so a copy of default texts keeps
  // following the resource strings.
  for (int i = 0; i < 3; ++i) SetDisplayCheckState(TcxCheckBoxState(i), source->GetDisplayCheckState(TcxCheckBoxState(i)));
  SetFullFocusRect(source->FullFocusRect());
  // GlyphOrNull keeps the copy from creating an empty bitmap in the source; a null result frees
  // this object's own bitmap.
  SetGlyph(source->GlyphOrNull());
  SetGlyphCount(source->GlyphCount());
  SetMultiLine(source->MultiLine());
  SetNullStyle(source->NullStyle());
  SetUseAlignmentWhenInplace(source->UseAlignmentWhenInplace());
  // The three values are set together. One by one, copying (False, Null, True) over the defaults
  // would fail at the first, since False is still the unchecked value here.
  SetStateValues(source->ValueChecked(), source->ValueGrayed(), source->ValueUnchecked());
  SetShowEndEllipsis(source->ShowEndEllipsis());
}

void TcxCheckBoxProperties::Published(rtl::PropTable<TcxCheckBoxProperties>& p) {
  using P = TcxCheckBoxProperties;
  // The names must stand in the order of the enumerators, because the default below is given as
  // the enumerator's number.
  static const rtl::EnumInfo nullStyles{
      u"TcxCheckBoxNullValueShowingStyle", {u"nssUnchecked", u"nssInactive", u"nssGrayedChecked"}};
  // A Default tells the stream when a value may be left out, so it has to agree with the field's
  // initial value, e.g. 6 for GlyphCount. Change one and the other must follow, or a value would
  // be lost between saving and loading.
  p.Bool("AllowGrayed", &P::AllowGrayed, &P::SetAllowGrayed).Default(false);
  p.Str("DisplayChecked", &P::DisplayChecked, &P::SetDisplayChecked).Stored(&P::IsDisplayCheckedStored);
  p.Str("DisplayUnchecked", &P::DisplayUnchecked, &P::SetDisplayUnchecked).Stored(&P::IsDisplayUncheckedStored);
  p.Str("DisplayGrayed", &P::DisplayGrayed, &P::SetDisplayGrayed).Stored(&P::IsDisplayGrayedStored);
  p.Bool("FullFocusRect", &P::FullFocusRect, &P::SetFullFocusRect).Default(false);
  p.Int("GlyphCount", &P::GlyphCount, &P::SetGlyphCount).Default(6);
  p.Bool("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
  p.Bool("MultiLine", &P::MultiLine, &P::SetMultiLine).Default(false);
  p.Enum("NullStyle", &P::NullStyle, &P::SetNullStyle, nullStyles)
      .Default(int(TcxCheckBoxNullValueShowingStyle::nssGrayedChecked));
  p.Bool("ShowEndEllipsis", &P::ShowEndEllipsis, &P::SetShowEndEllipsis).Default(false);
  p.Bool("UseAlignmentWhenInplace", &P::UseAlignmentWhenInplace, &P::SetUseAlignmentWhenInplace).Default(false);
  // Variants have no simple default, so Stored functions decide whether a state value is written.
  p.Var("ValueChecked", &P::ValueChecked, &P::SetValueChecked).Stored(&P::IsValueCheckedStored);
  p.Var("ValueGrayed", &P::ValueGrayed, &P::SetValueGrayed).Stored(&P::IsValueGrayedStored);
  p.Var("ValueUnchecked", &P::ValueUnchecked, &P::SetValueUnchecked).Stored(&P::IsValueUncheckedStored);
}

// ---- fading -------------------------------------------------------------------------------

bool TcxCheckBoxFadingHelper::CanFade() {
  // Needs an editor control behind the view info and a mark with an area; GetFadingImages sizes
  // its bitmaps by that area.
  return FViewInfo->IsFadingAvailable() && FViewInfo->Edit() && !core::cxRectIsEmpty(FViewInfo->CheckBoxRect);
}

// Paints nothing itself: it invalidates the mark's area, and the paint that follows lets
// InternalPaint draw the current fade frame. Without a window handle there is nothing to
// invalidate.
void TcxCheckBoxFadingHelper::DrawFadeImage() {
  if (!FViewInfo->WindowHandle) return;
  const TRect& r = FViewInfo->CheckBoxRect;
  const win::RECT rect{r.left, r.top, r.right, r.bottom};
  // The last argument leaves the background unerased, which avoids flicker between the frames of a
  // fade.
  win::InvalidateRect(FViewInfo->WindowHandle, &rect, false);
}

void TcxCheckBoxFadingHelper::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  const TRect r = FViewInfo->CheckBoxRect;
  // The pictures get a ground when the editor is not transparent and has both a background colour
  // and a painter. Otherwise the bitmaps stay unfilled behind the mark.
  const bool opaque = !FViewInfo->Transparent && FViewInfo->BackgroundColor() != ui::clNone && FViewInfo->Painter;
  auto render = [&](TcxEditCheckState AState) {
    auto* bitmap = new ui::TBitmap();
    bitmap->SetPixelFormat(ui::pf32bit);
    bitmap->SetSize(core::cxRectWidth(r), core::cxRectHeight(r));
    core::TcxCanvas canvas(bitmap->Canvas());
    if (opaque) canvas.FillRect(TRect{0, 0, core::cxRectWidth(r), core::cxRectHeight(r)}, FViewInfo->BackgroundColor());
    // The bitmap is just as large as the mark, so the mark is drawn at 0,0 and not at its place in
    // the editor.
    DrawEditCheck(&canvas, TRect{0, 0, core::cxRectWidth(r), core::cxRectHeight(r)}, AState, FViewInfo);
    // The bitmap is handed over as a bare pointer; the caller of GetFadingImages must free both.
    return bitmap;
  };
  AFadeOutImage = render(TcxEditCheckState::ecsNormal);
  AFadeInImage = render(TcxEditCheckState::ecsHot);
}

void TcxCheckBoxFadingHelper::CheckBoxStateChanged(TcxEditCheckState APrevState, TcxEditCheckState AState) {
  // Layout runs far more often than the mouse state changes; without this test each pass would ask
  // for a fade again.
  if (APrevState != AState) CheckStartFading(CheckStateToButtonState(APrevState), CheckStateToButtonState(AState));
}

// ---- view info ----------------------------------------------------------------------------

TcxCustomCheckBoxViewInfo::~TcxCustomCheckBoxViewInfo() {
  // The helper keeps a bare pointer to this view info, so a running fade has to stop before either
  // of them goes away.
  if (FFadingHelper) FFadingHelper->StopFading();
}

// Made on demand through the virtual CreateFadingHelper. Calculate asks for it just for an
// editor's own view info, so the view info of a plain cell does without one.
TcxCheckBoxFadingHelper* TcxCustomCheckBoxViewInfo::NeedFadingHelper() {
  if (!FFadingHelper) FFadingHelper.reset(CreateFadingHelper());
  return FFadingHelper.get();
}

// The fading helper is not copied, since it is bound to the view info that made it. CheckBoxGlyph
// is copied as a pointer: both view infos then refer to the bitmap owned by the properties.
void TcxCustomCheckBoxViewInfo::Assign(lookandfeel::TcxContainerViewInfo* Source) {
  editors::TcxCustomTextEditViewInfo::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Source)) {
    Alignment = source->Alignment;
    CheckBorderStyle = source->CheckBorderStyle;
    CheckBorderOffset = source->CheckBorderOffset;
    CheckBoxGlyph = source->CheckBoxGlyph;
    CheckBoxGlyphCount = source->CheckBoxGlyphCount;
    CheckBoxLastState = source->CheckBoxLastState;
    CheckBoxState = source->CheckBoxState;
    CheckBoxRect = source->CheckBoxRect;
    CheckBoxSize = source->CheckBoxSize;
    FocusRect = source->FocusRect;
    HasGlyph = source->HasGlyph;
    IsTextColorAssigned = source->IsTextColorAssigned;
    NullValueShowingStyle = source->NullValueShowingStyle;
    State = source->State;
  }
}

void TcxCustomCheckBoxViewInfo::Offset(int DX, int DY) {
  editors::TcxCustomTextEditViewInfo::Offset(DX, DY);
  CheckBoxRect = TRect{CheckBoxRect.left + DX, CheckBoxRect.top + DY, CheckBoxRect.right + DX,
                       CheckBoxRect.bottom + DY};
  // An empty focus rectangle means "draw none" and is left as it is.
  if (!core::cxRectIsEmpty(FocusRect))
    FocusRect = TRect{FocusRect.left + DX, FocusRect.top + DY, FocusRect.right + DX, FocusRect.bottom + DY};
}

// The caller owns the region returned. If the base gives none, the mark's region is returned
// alone.
gdi::HRGN TcxCustomCheckBoxViewInfo::GetUpdateRegion() {
  gdi::HRGN region = editors::TcxCustomTextEditViewInfo::GetUpdateRegion();
  gdi::HRGN mark = gdi::CreateRectRgn(CheckBoxRect.left, CheckBoxRect.top, CheckBoxRect.right, CheckBoxRect.bottom);
  if (region) {
    gdi::CombineRgn(region, region, mark, gdi::RGN_OR);
    // CombineRgn has copied the area by now, so the mark's region must be deleted here or its
    // handle would leak.
    gdi::DeleteObject(mark);
    return region;
  }
  return mark;
}

void TcxCustomCheckBoxViewInfo::Repaint(ui::TWinControl* AControl, const TRect& AInnerEditRect,
                                        editors::TcxCustomEditViewInfo* ALastViewInfo) {
  auto* last = dynamic_cast<TcxCustomCheckBoxViewInfo*>(ALastViewInfo);
  // The base class is not told about the mark, so a change of its check state or mouse state is
  // invalidated here. Without a previous view info of this class there is nothing to compare, and
  // the base decides alone.
  if (last && (last->CheckBoxState != CheckBoxState || last->State != State)) {
    const win::RECT r{CheckBoxRect.left, CheckBoxRect.top, CheckBoxRect.right, CheckBoxRect.bottom};
    win::InvalidateRect(AControl->Handle(), &r, false);
  }
  editors::TcxCustomTextEditViewInfo::Repaint(AControl, AInnerEditRect, ALastViewInfo);
}

void TcxCustomCheckBoxViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  // The mark's area is left to the mark unless it shows the background.
  const TRect inner = checkBoxInflate(CheckBoxRect, -CheckBorderOffset);
  const bool markTransparent = IsBackgroundTransparent() && (UseSkins || HasGlyph || NativeStyle);
  // The third argument is the area left out of the background. An empty rectangle makes the
  // background run behind the mark, which a skinned, glyph or themed mark on a transparent editor
  // needs where it does not cover its rectangle.
  DrawEditBackground(ACanvas, Bounds, markTransparent ? TRect{} : inner, false);
  DrawCustomEditValidationMark(ACanvas);
  // A running fade draws its frame instead of the mark.
  if (!FFadingHelper || !FFadingHelper->DrawImage(ACanvas->Handle(), CheckBoxRect))
    DrawEditCheck(ACanvas, CheckBoxRect, CheckBoxState, this);
  // A centred mark stands where the caption would go, so no caption is drawn with it.
  if (Alignment != TAlignment::taCenter && !Text.empty()) {
    ACanvas->SetFont(Font);
    ACanvas->Font()->SetColor(TextColor);
    // The clear brush keeps the text from painting a box over the background; it is set back to
    // solid afterwards for whatever is drawn next.
    ACanvas->Brush()->SetStyle(ui::bsClear);
    // True also for a disabled editor that has an assigned text colour, uses the native style or
    // sits inside a container, so its caption is drawn in TextColor without the disabled look.
    const bool enabled = IsContainerInnerControl || Enabled || IsTextColorAssigned || NativeStyle;
    ACanvas->DrawText(Text, TextRect, int(DrawTextFlags), enabled);
    ACanvas->Brush()->SetStyle(ui::bsSolid);
  }
  if (!core::cxRectIsEmpty(FocusRect)) ACanvas->DrawFocusRect(FocusRect);
}

// ---- view data ----------------------------------------------------------------------------

String TcxCustomCheckBoxViewData::captionText() {
  // Just an editor control that is not in a cell has a caption. Layout and size calculation both
  // ask here, so they agree on when there is none.
  if (!Edit() || IsInplace()) return {};
  return Edit()->Caption();
}

int TcxCustomCheckBoxViewData::GetCaptionDrawFlags(bool AForDrawing) {
  int flags = core::cxShowPrefix;
  // Reads HorzAlignment, which Calculate must have set by then. A right-justified editor still
  // gets left-aligned text: there the mark moves to the right and the caption stays left of it.
  flags |= HorzAlignment == TAlignment::taCenter ? core::cxAlignHCenter : core::cxAlignLeft;
  if (AForDrawing) flags |= core::cxAlignVCenter;
  // Wrapping wins over the end ellipsis: with both options set, the ellipsis is ignored.
  if (Properties()->MultiLine())
    flags |= core::cxWordBreak | core::cxDontClip;
  else if (Properties()->ShowEndEllipsis())
    flags |= core::cxShowEndEllipsis | core::cxSingleLine;
  else
    flags |= core::cxSingleLine;
  return flags;
}

void TcxCustomCheckBoxViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                                          lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                          editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base pass comes first because the steps below build on the client and border rectangles,
  // the hot state, the font and the painter flags of the view info.
  editors::TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  TcxCustomCheckBoxProperties* properties = Properties();
  if (vi->Font) ACanvas->SetFont(vi->Font);
  // 1. The caption.
  if (Edit()) vi->Text = captionText();
  // 2. A grid cell without a caption centres its mark.
  if (IsInplace() && !properties->IsEmbeddedEdit() && !properties->UseAlignmentWhenInplace() && vi->Text.empty())
    vi->Alignment = TAlignment::taCenter;
  else
    vi->Alignment = properties->Alignment();
  // Must precede step 7, where GetCaptionDrawFlags reads this field and not the view info's
  // alignment.
  HorzAlignment = vi->Alignment;
  // 3. The mark's frame.
  vi->CheckBorderStyle = checkBoxBorderStyle(vi->HotState, Style()->BorderStyle());
  // 4. Glyph, grayed look, frame offset, text colour.
  vi->CheckBoxGlyph = properties->GlyphOrNull();
  vi->CheckBoxGlyphCount = properties->GlyphCount();
  vi->HasGlyph = checkBoxGlyphValid(vi->CheckBoxGlyph, vi->CheckBoxGlyphCount);
  vi->NullValueShowingStyle = properties->NullStyle();
  // The painter counts only when skins are in use; passing null makes the frame offset and mark
  // size below come from the glyph, theme or classic rules.
  lookandfeel::TcxCustomLookAndFeelPainter* painter = vi->UseSkins ? vi->Painter : nullptr;
  vi->CheckBorderOffset = GetEditCheckBorderOffset(vi->CheckBorderStyle, vi->NativeStyle, vi->HasGlyph, painter);
  vi->IsTextColorAssigned = Style()->IsValueAssigned(lookandfeel::TcxContainerStyleValue::csvTextColor) ||
                            (vi->UseSkins && vi->Painter && vi->Painter->DefaultEditorTextColor(false) != ui::clDefault);
  // 5.-7. The mark and the text.
  vi->CheckBoxSize = GetEditCheckSize(ACanvas, vi->NativeStyle, vi->CheckBoxGlyph, vi->CheckBoxGlyphCount, painter);
  // The order matters: the mark's place needs its size, and the text takes what the mark leaves.
  CalculateCheckBoxRect(vi);
  CalculateTextRect(vi);
  vi->DrawTextFlags = unsigned(GetCaptionDrawFlags(true));
  // 8. The mouse state of the mark.
  vi->CheckBoxLastState = vi->CheckBoxState;
  // CalculateCheckBoxState reads CheckBoxLastState, so the old state is saved just before. The
  // control later compares the same pair to recognise a mouse release.
  vi->CheckBoxState = CalculateCheckBoxState(vi, P, AButton, AShift);
  // 9. The focus rectangle.
  calculateFocusRect(ACanvas, vi);
  // 10. A single frame in a cell lights up under the mouse.
  if (IsInplace() && vi->CheckBorderStyle == TcxEditBorderStyle::ebsSingle)
    vi->BorderColor = vi->CheckBoxState == TcxEditCheckState::ecsHot ||
                              (IsDesigning && vi->CheckBoxState != TcxEditCheckState::ecsDisabled)
                          ? ui::clHighlight
                          : ui::clBtnShadow;
  // 11. The mark of an editor control fades to its new mouse state.
  if (Edit() && Edit()->ViewInfo() == AViewInfo)
    vi->NeedFadingHelper()->CheckBoxStateChanged(vi->CheckBoxLastState, vi->CheckBoxState);
}

// The mark is cut down to the client area, centred in height and then placed by the alignment. For
// a 13 by 13 mark in a client area {0,0,100,21} outside a cell: top is (21-13)/2 = 4,
// left-justified gives {2,4,15,17}, and right-justified starts at 100-2-13 = 85.
void TcxCustomCheckBoxViewData::CalculateCheckBoxRect(TcxCustomCheckBoxViewInfo* AViewInfo) {
  const TRect& client = AViewInfo->ClientRect;
  const int w = std::min<int>(AViewInfo->CheckBoxSize.cx, core::cxRectWidth(client));
  const int h = std::min<int>(AViewInfo->CheckBoxSize.cy, core::cxRectHeight(client));
  TRect r;
  r.left = client.left + (core::cxRectWidth(client) - w) / 2;
  r.top = client.top + (core::cxRectHeight(client) - h) / 2;
  // A mark as wide as the client area keeps the centred place, because an offset would push it out
  // of the area.
  if (w < core::cxRectWidth(client)) {
    // An embedded editor in a cell puts its mark right at the edge; otherwise GetContentOffset
    // applies, by default 1 in a cell and 2 outside.
    const int offset = IsInplace() && Properties()->IsEmbeddedEdit() ? 0 : GetContentOffset();
    if (AViewInfo->Alignment == TAlignment::taLeftJustify)
      r.left = client.left + offset;
    else if (AViewInfo->Alignment == TAlignment::taRightJustify)
      r.left = client.right - offset - w;
  }
  r.right = r.left + w;
  r.bottom = r.top + h;
  AViewInfo->CheckBoxRect = r;
}

// Takes the client area less the content offset and cuts off the mark's side. With the mark at
// {2,4,15,17} in {0,0,100,21} the area shrinks to {2,2,98,19}, and the gap of 3 moves its left
// edge to 18.
void TcxCustomCheckBoxViewData::CalculateTextRect(TcxCustomCheckBoxViewInfo* AViewInfo) {
  const TRect& client = AViewInfo->ClientRect;
  const int offset = GetContentOffset();
  TRect r = checkBoxInflate(client, -offset);
  // The mark fills the whole width, so no room is left and the text rectangle is emptied.
  if (core::cxRectWidth(AViewInfo->CheckBoxRect) >= core::cxRectWidth(client)) {
    r = TRect{};
  } else if (AViewInfo->Alignment == TAlignment::taLeftJustify) {
    r.left = AViewInfo->CheckBoxRect.right + GetTextGap();
  } else if (AViewInfo->Alignment == TAlignment::taRightJustify) {
    r.right = AViewInfo->CheckBoxRect.left - GetTextGap();
  }
  // A disabled caption outside skins gets one pixel more at the right and bottom, e.g.
  // {18,2,98,19} becomes {18,2,99,20}. The test for empty keeps a rectangle without room from
  // growing into a visible one.
  if (!core::cxRectIsEmpty(r) && !Enabled && !AViewInfo->UseSkins) {
    ++r.right;
    ++r.bottom;
  }
  AViewInfo->TextRect = r;
}

// The tests run by rank: disabled beats the space key, the key beats the pointer, and the pointer
// is looked at last.
TcxEditCheckState TcxCustomCheckBoxViewData::CalculateCheckBoxState(TcxCustomCheckBoxViewInfo* AViewInfo,
                                                                    const ui::TPoint& P,
                                                                    lookandfeel::TcxMouseButton AButton,
                                                                    ui::TShiftState AShift) {
  if (!Enabled) return TcxEditCheckState::ecsDisabled;
  // A held space key shows the press wherever the pointer is. A cell drawn without an editor has
  // no control, and the cast then gives null.
  if (auto* box = dynamic_cast<TcxCustomCheckBox*>(Edit()); box && box->IsCheckPressed())
    return TcxEditCheckState::ecsPressed;
  // The test uses the whole editor and not just the mark, so pointing at the caption makes the
  // mark hot as well.
  if (IsDesigning || !core::cxRectPtIn(AViewInfo->BorderRect, P)) return TcxEditCheckState::ecsNormal;
  const bool anyButton =
      AShift.contains(ui::ssLeft) || AShift.contains(ui::ssRight) || AShift.contains(ui::ssMiddle);
  // Hot requires that no mouse button is down. The control relies on this: pressed followed by hot
  // is how it detects that the button was released inside.
  if (!anyButton) return TcxEditCheckState::ecsHot;
  // With the left button down, the mark is pressed if this is the left button's own event or if it
  // was pressed before. A button pressed elsewhere and dragged in leaves it normal.
  if (AShift.contains(ui::ssLeft) &&
      (AButton == lookandfeel::TcxMouseButton::cxmbLeft || AViewInfo->CheckBoxLastState == TcxEditCheckState::ecsPressed))
    return TcxEditCheckState::ecsPressed;
  return TcxEditCheckState::ecsNormal;
}

void TcxCustomCheckBoxViewData::calculateFocusRect(core::TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  AViewInfo->FocusRect = TRect{};
  const bool centred = AViewInfo->Alignment == TAlignment::taCenter;
  const bool embedded = Properties()->IsEmbeddedEdit();
  // Shown around the caption outside cells and in embedded editors unless the mark is centred, and
  // around a centred mark in a cell when the paint options ask for it. A cell that is neither
  // embedded nor centred gets none.
  const bool shown = Focused && (((!IsInplace() || embedded) && !centred) ||
                                 (IsInplace() && centred &&
                                  AViewInfo->PaintOptions.contains(editors::TcxEditPaintOption::epoShowFocusRectWhenInplace)));
  if (!shown) return;
  const TRect& client = AViewInfo->ClientRect;
  TRect r;
  if (centred) {
    r = checkBoxInflate(client, -1);
  } else if (!AViewInfo->Text.empty()) {
    r = AViewInfo->TextRect;
    if (!Properties()->FullFocusRect() && AViewInfo->Font) {
      ACanvas->SetFont(AViewInfo->Font);
      // Unless the full rectangle is wanted, it shrinks to the text. The text is measured without
      // vertical centring and centred by hand: with TextRect {18,2,98,19} and a text of 40 by 13,
      // top is 2+(17-13)/2 = 4, giving {18,4,58,17}. Grown by one, plus one more at the bottom,
      // that is {17,3,59,19}.
      TRect measured{0, 0, core::cxRectWidth(r), core::cxRectHeight(r)};
      ACanvas->TextExtent(AViewInfo->Text, measured, GetCaptionDrawFlags(false));
      const int top = r.top + (core::cxRectHeight(r) - core::cxRectHeight(measured)) / 2;
      r = TRect{r.left, top, r.left + core::cxRectWidth(measured), top + core::cxRectHeight(measured)};
    }
    r = checkBoxInflate(r, 1);
    ++r.bottom;
  } else {
    return;
  }
  TRect limit;
  if (centred) {
    limit = TRect{r.left, client.top, r.right, client.bottom};
  } else {
    // The limit is one pixel around the text area, less two pixels at top and bottom in a cell,
    // and stays inside the right border.
    limit = checkBoxInflate(AViewInfo->TextRect, 1);
    if (IsInplace()) {
      limit.top += 2;
      limit.bottom -= 2;
    }
    limit.right = std::min<int>(limit.right, AViewInfo->BorderRect.right - 1);
  }
  r = TRect{std::max(r.left, limit.left), std::max(r.top, limit.top), std::min(r.right, limit.right),
            std::min(r.bottom, limit.bottom)};
  // Cutting to the limit can make the edges cross; such a result is set to the zero rectangle,
  // which painting and Offset take as "none".
  AViewInfo->FocusRect = core::cxRectIsEmpty(r) ? TRect{} : r;
}

void TcxCustomCheckBoxViewData::EditValueToDrawValue(const Variant& AEditValue,
                                                     editors::TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  // A preview shows a checked mark whatever the value is.
  vi->State = PreviewMode ? TcxCheckBoxState::cbsChecked : Properties()->GetState(AEditValue);
  // A plain cell has no caption. Clearing the text also matters for the layout, since Calculate
  // centres the mark only when the text is empty.
  if (IsInplace() && !Properties()->IsEmbeddedEdit()) vi->Text.clear();
}

// The size depends on the caption and not on the edit value. Without a caption it is zero, and the
// height then rests on the minimum set in InternalGetEditConstantPartSize.
TSize TcxCustomCheckBoxViewData::InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant&,
                                                             const editors::TcxEditSizeProperties& AEditSizeProperties) {
  const String caption = captionText();
  if (caption.empty()) return TSize{0, 0};
  if (Style()->GetVisibleFont()) ACanvas->SetFont(Style()->GetVisibleFont());
  // A negative width means no limit, for which 0x7FFF stands in. Otherwise the gap is taken off
  // before measuring, at least one pixel is kept for wrapping, and the gap is added back below: a
  // width of 100 leaves 97 for the text.
  const int width = AEditSizeProperties.Width >= 0 ? std::max(AEditSizeProperties.Width - GetTextGap(), 1) : 0x7FFF;
  TRect r{0, 0, width, 0};
  ACanvas->TextExtent(caption, r, GetCaptionDrawFlags(false));
  // A text of 40 by 13 gives 43 by 17 with the default gap of 3 and content offset of 2.
  return TSize{core::cxRectWidth(r) + GetTextGap(), core::cxRectHeight(r) + 2 * GetContentOffset()};
}

TSize TcxCustomCheckBoxViewData::InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                                                  const editors::TcxEditSizeProperties& AEditSizeProperties,
                                                                  TSize& AMinContentSize,
                                                                  editors::TcxCustomEditViewInfo* AViewInfo) {
  TSize result = editors::TcxCustomEditViewData::InternalGetEditConstantPartSize(
      ACanvas, AIsInplace, AEditSizeProperties, AMinContentSize, AViewInfo);
  const TSize mark = GetEditCheckSize(ACanvas, NativeStyle, Properties()->GlyphOrNull(), Properties()->GlyphCount(), nullptr);
  // The mark counts as fixed width, so the caption's size comes on top of it. A 13 by 13 mark
  // outside a cell adds 13+2*2 = 17 to the width and asks for a height of at least 17.
  result.cx += mark.cx + 2 * GetContentOffset();
  AMinContentSize.cy = std::max<int>(AMinContentSize.cy, mark.cy + 2 * GetContentOffset());
  return result;
}

// ---- control ------------------------------------------------------------------------------

TcxCustomCheckBox::TcxCustomCheckBox(rtl::TComponent* AOwner, bool AIsInplace)
    : editors::TcxCustomEdit(AOwner, AIsInplace) {}

void TcxCustomCheckBox::Initialize() {
  editors::TcxCustomEdit::Initialize();
  // Without double clicks, the second of two quick clicks arrives as an ordinary press, so each of
  // the two can toggle the box.
  SetControlStyle(ControlStyle() - ui::csDoubleClicks + ui::csParentBackground);
  SetParentColor(true);
  SetWidth(121);
  SetHeight(21);
  // Stores the value directly, past InternalSetEditValue, so a new box starts unchecked without
  // click or change events.
  InternalStoreEditValue(ActiveProperties()->ValueUnchecked());
}

// The style class is a function pointer to the factory above, not a class reference.
lookandfeel::TcxContainerStyleClass TcxCustomCheckBox::GetStyleClass() { return &CreateCheckBoxStyle; }

TcxCheckBoxState TcxCustomCheckBox::State() {
  // While loading, the state values may not have been read yet, so a parked state is reported
  // instead of being worked out from the edit value.
  if (ComponentState().contains(rtl::TComponentStateItem::csLoading) && FIsLoadingStateAssigned) return FLoadingState;
  return ActiveProperties()->GetState(GetEditValue());
}

// While loading, the state is just parked, because the value that stands for it may still be on
// its way; Loaded applies it.
void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  if (ComponentState().contains(rtl::TComponentStateItem::csLoading)) {
    FLoadingState = Value;
    FIsLoadingStateAssigned = true;
    return;
  }
  // An equal state leaves the edit value untouched: with the default values, setting grayed on a
  // box that holds 5 keeps the 5 and does not write Null.
  if (Value == State()) return;
  Variant value;
  PrepareEditValue(Variant(int(Value)), value, false);
  SetInternalEditValue(value);
}

// The reverse of the properties' PrepareDisplayValue: takes a state as a number and gives its
// value. A number that is neither checked nor grayed gives the unchecked value.
void TcxCustomCheckBox::PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  switch (TcxCheckBoxState(ADisplayValue.AsInteger())) {
    case TcxCheckBoxState::cbsChecked:
      AEditValue = ActiveProperties()->ValueChecked();
      break;
    case TcxCheckBoxState::cbsGrayed:
      AEditValue = ActiveProperties()->ValueGrayed();
      break;
    default:
      AEditValue = ActiveProperties()->ValueUnchecked();
      break;
  }
}

// Unlike SetState, this does not compare with the current state first, so the state's own value is
// written even if the state stays the same.
void TcxCustomCheckBox::SetInternalDisplayValue(const Variant& Value) {
  Variant value;
  PrepareEditValue(Value, value, false);
  SetInternalEditValue(value);
}

// With AllowGrayed the cycle is checked, unchecked, grayed, checked; without it, checked and
// unchecked alternate. A grayed box goes to checked in both cases.
void TcxCustomCheckBox::Toggle() {
  LockChangeEvents(true);
  {
    const TcxCheckBoxState state = State();
    const bool grayed = ActiveProperties()->AllowGrayed();
    TcxCheckBoxState next = TcxCheckBoxState::cbsChecked;
    if (state == TcxCheckBoxState::cbsChecked)
      next = TcxCheckBoxState::cbsUnchecked;
    else if (state == TcxCheckBoxState::cbsUnchecked && grayed)
      next = TcxCheckBoxState::cbsGrayed;
    Variant value;
    PrepareEditValue(Variant(int(next)), value, false);
    // The old flag is kept and put back, so a toggle started inside another user action does not
    // end that action's mark.
    const bool userAction = IsUserAction();
    SetIsUserAction(true);
    try {
      InternalSetEditValue(value, true);
    } catch (...) {
      // Validation or an event handler may raise; the user action flag and the event lock must be
      // undone before the exception moves on, or the control would stay locked.
      SetIsUserAction(userAction);
      LockChangeEvents(false);
      throw;
    }
    SetIsUserAction(userAction);
  }
  LockChangeEvents(false);
  // Runs after the lock is released, so change events come before the post. Validation is reached
  // only when immediate posting is on and the value can be posted.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && InternalValidateEdit(false))
    InternalPostEditValue();
}

// Click and change events follow the state, not the value: going from 5 to Null under the default
// values stays grayed and raises neither. The state is read again after the base call, so it
// reflects the value actually held.
void TcxCustomCheckBox::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  const TcxCheckBoxState before = State();
  editors::TcxCustomEdit::InternalSetEditValue(Value, AValidateEditValue);
  const TcxCheckBoxState after = State();
  if (before != after) {
    // Updated before the events, so handlers find the new state in the view info and a
    // PropertiesChanged they cause sees no difference to report again.
    ViewInfo()->State = after;
    Click();
    DoChange();
  }
  ShortRefreshContainer(false);
}

void TcxCustomCheckBox::PropertiesChanged(editors::TcxCustomEditProperties* AProperties) {
  // Hands over a caption read by the properties. TakeCaption clears its flag before SetCaption
  // runs, so the caption is set once.
  if (auto* properties = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
      properties && properties->IsCaptionAssigned())
    SetCaption(properties->TakeCaption());
  // New state values can give the same edit value another state: with a value of True, changing
  // ValueChecked to "Y" turns the box grayed. The view info still holds the old state and serves
  // as the one to compare with.
  if (!PropertiesChangeLocked() && ViewInfo()) {
    const TcxCheckBoxState state = State();
    if (ViewInfo()->State != state) {
      ViewInfo()->State = state;
      Invalidate();
      if (!AreChangeEventsLocked()) {
        Click();
        DoChange();
      }
    }
  }
  editors::TcxCustomEdit::PropertiesChanged(AProperties);
}

void TcxCustomCheckBox::CalculateViewInfo(const ui::TPoint& P, bool AIsMouseEvent) {
  // The base call lays out the editor and so refreshes the last and current mouse state compared
  // below. Toggling is left to DoRefreshContainer, because Toggle itself asks for another layout.
  editors::TcxCustomEdit::CalculateViewInfo(P, AIsMouseEvent);
  TcxCustomCheckBoxViewInfo* vi = ViewInfo();
  // A release over the mark after a press on it.
  if (vi->CheckBoxLastState == TcxEditCheckState::ecsPressed && vi->CheckBoxState == TcxEditCheckState::ecsHot &&
      !FIsCheckPressed && !FKeyReleasing && (IsInplace() || Focused()))
    FToggleOnRelease = true;
}

void TcxCustomCheckBox::DoRefreshContainer(const ui::TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                                           bool AIsMouseEvent) {
  editors::TcxCustomEdit::DoRefreshContainer(P, AButton, AShift, AIsMouseEvent);
  if (FToggleOnRelease) {
    // Cleared before Toggle, which refreshes the container again and would otherwise toggle a
    // second time from within.
    FToggleOnRelease = false;
    Toggle();
  }
}

void TcxCustomCheckBox::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // The press starts once; repeats sent while the key is held find FIsCheckPressed set and go to
  // the base class. The toggle waits for KeyUp.
  if (Key == win::VK_SPACE && !FIsCheckPressed && ViewInfo()->CheckBoxState != TcxEditCheckState::ecsDisabled) {
    FIsCheckPressed = true;
    ShortRefreshContainer(false);
    Key = 0;
    return;
  }
  editors::TcxCustomEdit::KeyDown(Key, Shift);
}

void TcxCustomCheckBox::KeyPress(rtl::Char& Key) {
  if (Key == u' ') {
    // An editor activated in place by the space key toggles at once.
    if (IsInplace() && !FIsCheckPressed) Toggle();
    // The space is used up even when nothing toggles here: after a KeyDown seen by this control,
    // the toggle comes with KeyUp.
    Key = 0;
    return;
  }
  editors::TcxCustomEdit::KeyPress(Key);
}

void TcxCustomCheckBox::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  // Reacts just to a press that began in this control; a space key pressed elsewhere and released
  // here falls through to the base class.
  if (Key == win::VK_SPACE && FIsCheckPressed) {
    // Must be cleared before the refresh, or the mark would still be drawn pressed.
    FIsCheckPressed = false;
    {
      // With the pointer over the box this refresh goes from pressed to hot, just like a mouse
      // release. The flag keeps CalculateViewInfo from toggling too, which would undo the Toggle
      // below; the scope guard resets it even if the refresh raises.
      FKeyReleasing = true;
      rtl::ScopeExit released([this] { FKeyReleasing = false; });
      ShortRefreshContainer(false);
    }
    Toggle();
    Key = 0;
    return;
  }
  editors::TcxCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomCheckBox::DoExit() {
  // Losing the focus cancels a held space key, so its later release does not toggle.
  FIsCheckPressed = false;
  editors::TcxCustomEdit::DoExit();
}

void TcxCustomCheckBox::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  // The mark shows the press even when the pointer was not being tracked
  // (a press without a move before it).
  if (Button == ui::mbLeft && !IsMouseTracking()) ShortRefreshContainer(true);
}

void TcxCustomCheckBox::MouseMove(ui::TShiftState Shift, int X, int Y) {
  editors::TcxCustomEdit::MouseMove(Shift, X, Y);
  // While pressed the mark follows the pointer in and out of the control.
  if (Shift.contains(ui::ssLeft) && IsCaptureMouse()) ShortRefreshContainer(true);
}

void TcxCustomCheckBox::Loaded() {
  editors::TcxCustomEdit::Loaded();
  // Applying the loaded state is not a user's change: clicks are locked, and the second False at
  // the end drops the pending change event.
  LockChangeEvents(true);
  LockClick(true);
  // By now the state values are read, so the parked state can be turned into its value.
  if (FIsLoadingStateAssigned) {
    FIsLoadingStateAssigned = false;
    SetState(FLoadingState);
  } else {
    // Needed although the box starts unchecked: Initialize stored the default False, and if the
    // stream set ValueUnchecked to "N", False would read as grayed. This writes "N".
    SetState(TcxCheckBoxState::cbsUnchecked);
  }
  LockClick(false);
  LockChangeEvents(false, false);
}

// A centred mark shows no caption, so the width has nothing to follow and stays as set.
bool TcxCustomCheckBox::CanAutoWidth() { return ActiveProperties()->Alignment() != ui::TAlignment::taCenter; }

bool TcxCustomCheckBox::CanAutoHeight() {
  return ActiveProperties()->MultiLine() && ActiveProperties()->Alignment() != ui::TAlignment::taCenter;
}

void TcxCustomCheckBox::WndProc(ui::TMessage& Message) {
  // The toggle is the click; the platform must not add its own.
  if (Message.Msg == win::WM_LBUTTONUP) SetControlState(ControlState() - ui::TControlStateItem::csClicked);
  // The caption's accelerator moves the focus here first and toggles only if that worked, since
  // the control losing the focus may refuse. The key counts as handled in both cases.
  if (Message.Msg == ui::CM_DIALOGCHAR) {
    const String caption = Caption();
    if (ui::IsAccel(rtl::Word(Message.WParam), caption) && CanFocus()) {
      SetFocus();
      if (Focused()) Toggle();
      Message.Result = 1;
      return;
    }
  }
  editors::TcxCustomEdit::WndProc(Message);
  // Comes after the base call so that the new caption is in place when size and layout are worked
  // out from it.
  if (Message.Msg == ui::CM_TEXTCHANGED) {
    SetSize();
    ShortRefreshContainer(false);
  }
}

// ---- action link ----------------------------------------------------------------------------

TcxCheckBoxActionLink::TcxCheckBoxActionLink(TcxCustomCheckBox* AClient)
    : ui::TControlActionLink(AClient), FCheckBox(AClient) {}

// The link holds while box and action agree. Once the user toggles the box away from the action,
// or it is grayed, changes of the action's Checked no longer reach it.
bool TcxCheckBoxActionLink::IsCheckedLinked() {
  auto* action = dynamic_cast<ui::TCustomAction*>(Action());
  return ui::TControlActionLink::IsCheckedLinked() && action && FCheckBox->State() != TcxCheckBoxState::cbsGrayed &&
         FCheckBox->Checked() == action->Checked();
}

// The link is tested before the change. Both locks cover the assignment and are released in
// reverse order, with the pending change event dropped.
void TcxCheckBoxActionLink::SetChecked(bool Value) {
  if (!IsCheckedLinked()) return;
  FCheckBox->LockClick(true);
  FCheckBox->LockChangeEvents(true);
  FCheckBox->SetChecked(Value);
  FCheckBox->LockChangeEvents(false, false);
  FCheckBox->LockClick(false);
}

std::unique_ptr<ui::TControlActionLink> TcxCustomCheckBox::CreateActionLink() {
  return std::make_unique<TcxCheckBoxActionLink>(this);
}

void TcxCustomCheckBox::ActionChange(rtl::TObject* Sender, bool CheckDefaults) {
  editors::TcxCustomEdit::ActionChange(Sender, CheckDefaults);
  // When CheckDefaults is set, a box that is already checked keeps its state and is not
  // overwritten by the action.
  if (auto* action = dynamic_cast<ui::TCustomAction*>(Sender); action && (!CheckDefaults || !Checked()))
    SetChecked(action->Checked());
}

bool TcxCustomCheckBox::IsStateStored() {
  auto* action = dynamic_cast<ui::TCustomAction*>(Action());
  if (!action) return true;
  // The action can give just checked or unchecked, so a grayed box differs from it and is stored.
  return State() != (action->Checked() ? TcxCheckBoxState::cbsChecked : TcxCheckBoxState::cbsUnchecked);
}

// ---- filter helper ------------------------------------------------------------------------

std::vector<String> TcxFilterCheckBoxHelper::GetItems(TcxCustomCheckBoxProperties* AEditProperties) {
  // The order ties in with the item numbers of GetFilterValue and SetFilterValue: 0 is checked and
  // 1 is unchecked in all three places.
  return {AEditProperties->GetDisplayText(AEditProperties->ValueChecked()),
          AEditProperties->GetDisplayText(AEditProperties->ValueUnchecked())};
}

void TcxFilterCheckBoxHelper::GetFilterValue(TcxCustomCheckBoxProperties* AEditProperties, int AItemIndex,
                                             Variant& AValue, String& ADisplayText) {
  // An index other than 0 or 1 means no choice and gives Null with an empty text, without asking
  // the properties for a grayed text.
  if (AItemIndex == 0)
    AValue = AEditProperties->ValueChecked();
  else if (AItemIndex == 1)
    AValue = AEditProperties->ValueUnchecked();
  else {
    AValue = rtl::Null();
    ADisplayText.clear();
    return;
  }
  ADisplayText = AEditProperties->GetDisplayText(AValue);
}

// The reverse of GetFilterValue, by state rather than by value: whatever reads as grayed selects
// no item.
int TcxFilterCheckBoxHelper::SetFilterValue(TcxCustomCheckBoxProperties* AEditProperties, const Variant& AValue) {
  switch (AEditProperties->GetState(AValue)) {
    case TcxCheckBoxState::cbsChecked:
      return 0;
    case TcxCheckBoxState::cbsUnchecked:
      return 1;
    default:
      return -1;
  }
}

std::vector<TcxFilterCheckBoxOperator> TcxFilterCheckBoxHelper::GetSupportedFilterOperators() {
  return {TcxFilterCheckBoxOperator::fcoEqual, TcxFilterCheckBoxOperator::fcoNotEqual,
          TcxFilterCheckBoxOperator::fcoBlanks, TcxFilterCheckBoxOperator::fcoNonBlanks};
}

// ---- the unit ----------------------------------------------------------------------------

const TcxFilterCheckBoxHelper* TcxFilterCheckBoxHelper::Instance() {
  // Built on the first call and the same object afterwards, so the pointer given to Unregister is
  // the one that was registered.
  static const TcxFilterCheckBoxHelper instance;
  return &instance;
}

namespace {
// Set while the unit is started. The stop routine clears this pointer without freeing the item,
// which was created through the default repository.
editors::TcxEditRepositoryItem* gCheckBoxDefaultBooleanItem = nullptr;
}  // namespace

void cxCheckBoxUnitStart() {
  editors::GetRegisteredEditProperties()->Register(
      &TcxCheckBoxProperties::classInfo(), core::cxGetResourceString(&editors::scxSEditRepositoryCheckBoxItem));
  editors::RegisterEditContainerClass(&TcxCustomCheckBoxProperties::classInfo(), editors::cxEditClassOf<TcxCheckBox>());
  rtl::RegisterClass(TcxEditRepositoryCheckBoxItem::classInfo());
  // Registered for the custom base class of the properties, while the list of editors above names
  // the published class; the stop routine must use the same class for each.
  editors::FilterEditsController()->Register(&TcxCustomCheckBoxProperties::classInfo(),
                                             TcxFilterCheckBoxHelper::Instance());
  // Boolean data is edited with a check box unless told otherwise.
  gCheckBoxDefaultBooleanItem = editors::GetDefaultEditRepository()->CreateItem(
      &editors::cxCreateRepositoryItem<TcxEditRepositoryCheckBoxItem>);
  // The value type and the -1 together name this registration, so UnregisterItem has to repeat
  // both.
  editors::GetDefaultEditDataRepositoryItems()->RegisterItem(data::TcxBooleanValueType::Instance(), -1,
                                                             gCheckBoxDefaultBooleanItem);
}

// Withdraws the boolean default first, then the filter helper and the classes, and frees the
// mark's mask last, when the kind is no longer registered.
void cxCheckBoxUnitStop() {
  editors::GetDefaultEditDataRepositoryItems()->UnregisterItem(data::TcxBooleanValueType::Instance(), -1);
  gCheckBoxDefaultBooleanItem = nullptr;
  editors::FilterEditsController()->Unregister(&TcxCustomCheckBoxProperties::classInfo(),
                                               TcxFilterCheckBoxHelper::Instance());
  editors::UnregisterEditContainerClass(&TcxCustomCheckBoxProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TcxCheckBoxProperties::classInfo());
  cxCheckBoxMaskFree();
}

}  // namespace editors_ext
