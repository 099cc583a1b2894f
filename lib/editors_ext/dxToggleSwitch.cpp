// The toggle switch: state indicator, properties, view data, view info,
// thumb fading, the control with its drag and slide, and the kind's
// registration.
#include "lib/editors_ext/dxToggleSwitch.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxClasses.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/dxSmartImage.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditRepositoryItems.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/win/win.h"

namespace editors_ext {

using lookandfeel::TcxButtonState;
using IndicatorKind = TdxToggleSwitchStateIndicatorKind;
using IndicatorPosition = TdxToggleSwitchStateIndicatorPosition;

namespace {

// Rounds halves to the even neighbour, as the layout's sizes are rounded.
int roundEven(double AValue) { return static_cast<int>(std::nearbyint(AValue)); }

// The right edge is exclusive: left 4 and right 10 give 6. Reversed edges give a negative width,
// which callers must expect.
int rectWidth(const TRect& R) { return R.right - R.left; }
int rectHeight(const TRect& R) { return R.bottom - R.top; }

// Looked up on every call and not cached, so the stored tests below compare with the text the
// resources hold at that moment.
String defaultOffText() { return core::cxGetResourceString(&editors::sdxDefaultToggleSwitchOffText); }
String defaultOnText() { return core::cxGetResourceString(&editors::sdxDefaultToggleSwitchOnText); }

// A missing or empty glyph counts as 0 by 0. The later steps read a zero width as no indicator, so
// they need no separate test for null.
TSize glyphSize(core::TdxSmartGlyph* AGlyph) {
  if (!AGlyph || AGlyph->Empty()) return TSize{0, 0};
  return TSize{AGlyph->Width(), AGlyph->Height()};
}

// Moves every edge outwards by D, so width and height each grow by twice that: with D = 1 a 10 by
// 6 rectangle becomes 12 by 8.
TRect inflated(const TRect& R, int D) { return TRect{R.left - D, R.top - D, R.right + D, R.bottom + D}; }

// The indicators' content sizes for the texts in both fonts or the glyphs.
void measureIndicators(core::TcxCanvas* ACanvas, IndicatorKind AKind, const String& AOffText, const String& AOnText,
                       core::TdxSmartGlyph* AOffGlyph, core::TdxSmartGlyph* AOnGlyph, ui::TFont* AActiveFont,
                       ui::TFont* ANormalFont, TSize& AOffSize, TSize& AOnSize) {
  // Both sizes are cleared first, so a kind without content, or a text kind without a canvas, ends
  // with zero widths and shows no indicator.
  AOffSize = AOnSize = TSize{0, 0};
  switch (AKind) {
    case IndicatorKind::sikText: {
      if (!ACanvas) return;
      int height = 0;
      // The text of the current side is drawn in the active font and the other in the normal one,
      // and a toggle swaps them. Taking the larger width of both fonts keeps the layout from
      // jumping at that moment. A null font is skipped and the canvas keeps the font it has.
      for (ui::TFont* font : {AActiveFont, ANormalFont}) {
        if (font) ACanvas->SetFont(font);
        AOffSize.cx = std::max(AOffSize.cx, ACanvas->TextWidth(AOffText));
        AOnSize.cx = std::max(AOnSize.cx, ACanvas->TextWidth(AOnText));
        // The height comes from a fixed sample with a capital and a descender, so both texts get
        // the same height whatever letters they contain. An empty text still has width 0 and so is
        // not shown.
        height = std::max(height, ACanvas->TextHeight(u"Wg"));
      }
      AOffSize.cy = AOnSize.cy = height;
      break;
    }
    // Glyphs keep their own sizes, so unlike texts the two sides may differ in height.
    case IndicatorKind::sikGlyph:
      AOffSize = glyphSize(AOffGlyph);
      AOnSize = glyphSize(AOnGlyph);
      break;
    default:
      break;
  }
}

}  // namespace

// ---- state indicator --------------------------------------------------------------------

TdxToggleSwitchStateIndicator::TdxToggleSwitchStateIndicator()
    : FOffText(defaultOffText()),
      FOnText(defaultOnText()),
      FOffGlyph(std::make_unique<core::TdxSmartGlyph>()),
      FOnGlyph(std::make_unique<core::TdxSmartGlyph>()) {
  // Listens to the glyph itself, so a picture edited in place, without passing through the setter,
  // is noticed too.
  FOffGlyph->SetOnChange(rtl::TNotifyEvent::bind<&TdxToggleSwitchStateIndicator::glyphChanged>(this));
  FOnGlyph->SetOnChange(rtl::TNotifyEvent::bind<&TdxToggleSwitchStateIndicator::glyphChanged>(this));
}

TdxToggleSwitchStateIndicator::~TdxToggleSwitchStateIndicator() = default;

void TdxToggleSwitchStateIndicator::changed() {
  // Without a listener a change is simply kept. In normal use the properties object has hooked
  // itself in and turns this into a change of its own.
  if (OnChange) OnChange(this);
}

void TdxToggleSwitchStateIndicator::Assign(rtl::TPersistent* Source) {
  // A null source or one of another type fails the cast and is left to the base class.
  auto* source = dynamic_cast<TdxToggleSwitchStateIndicator*>(Source);
  if (!source) {
    rtl::TPersistent::Assign(Source);
    return;
  }
  // Goes through the setters, so every real difference is reported on its own. The two glyph
  // setters report in any case, so even a copy between equal indicators causes change reports.
  SetOffGlyph(source->OffGlyph());
  SetOnGlyph(source->OnGlyph());
  SetOffText(source->OffText());
  SetOnText(source->OnText());
  SetPosition(source->Position());
  SetKind(source->Kind());
}

void TdxToggleSwitchStateIndicator::SetKind(IndicatorKind Value) {
  // An equal value returns early, so setting a property to what it already holds does not start a
  // new layout. The other plain setters below follow the same rule.
  if (FKind == Value) return;
  FKind = Value;
  changed();
}

void TdxToggleSwitchStateIndicator::SetPosition(IndicatorPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  changed();
}

void TdxToggleSwitchStateIndicator::SetOffText(const String& Value) {
  if (FOffText == Value) return;
  FOffText = Value;
  changed();
}

void TdxToggleSwitchStateIndicator::SetOnText(const String& Value) {
  if (FOnText == Value) return;
  FOnText = Value;
  changed();
}

// A glyph setter always reports a change (the picture may differ though the
// object is the same).
void TdxToggleSwitchStateIndicator::SetOffGlyph(core::TdxSmartGlyph* Value) {
  // The picture is taken over into the indicator's own glyph object and the pointer passed in is
  // not kept, so the caller goes on owning it. Null empties the glyph but leaves the object in
  // place.
  if (Value)
    FOffGlyph->Assign(Value);
  else
    FOffGlyph->Clear();
  changed();
}

void TdxToggleSwitchStateIndicator::SetOnGlyph(core::TdxSmartGlyph* Value) {
  if (Value)
    FOnGlyph->Assign(Value);
  else
    FOnGlyph->Clear();
  changed();
}

// A text equal to the default is not saved. After loading, it therefore follows the resource text
// in use then, while a changed text stays as it was entered.
bool TdxToggleSwitchStateIndicator::IsOffTextStored() const { return FOffText != defaultOffText(); }
bool TdxToggleSwitchStateIndicator::IsOnTextStored() const { return FOnText != defaultOnText(); }

void TdxToggleSwitchStateIndicator::Published(rtl::PropTable<TdxToggleSwitchStateIndicator>& p) {
  using P = TdxToggleSwitchStateIndicator;
  // The names stand in the order of the enum's values, which ties a name to its number; a new
  // value must be added at the same place in both.
  static const rtl::EnumInfo kinds{u"TdxToggleSwitchStateIndicatorKind", {u"sikNone", u"sikText", u"sikGlyph"}};
  static const rtl::EnumInfo positions{u"TdxToggleSwitchStateIndicatorPosition", {u"sipOutside", u"sipInside"}};
  // A value equal to the default is left out of the stream, so the default given here must be the
  // one a new object starts with.
  p.Enum("Kind", &P::Kind, &P::SetKind, kinds).Default(int(IndicatorKind::sikNone));
  p.Str("OffText", &P::OffText, &P::SetOffText).Stored(&P::IsOffTextStored);
  p.Str("OnText", &P::OnText, &P::SetOnText).Stored(&P::IsOnTextStored);
  p.Object("OffGlyph", &P::OffGlyph, &P::SetOffGlyph);
  p.Object("OnGlyph", &P::OnGlyph, &P::SetOnGlyph);
  p.Enum("Position", &P::Position, &P::SetPosition, positions).Default(int(IndicatorPosition::sipOutside));
}

// ---- properties ---------------------------------------------------------------------------

TdxCustomToggleSwitchProperties::TdxCustomToggleSwitchProperties(rtl::TPersistent* AOwner)
    : TcxCustomCheckBoxProperties(AOwner), FStateText(std::make_unique<TdxToggleSwitchStateIndicator>()) {
  // The indicator is owned by this object and dies with it, so the bound pointer cannot outlive
  // its target.
  FStateText->OnChange = rtl::TNotifyEvent::bind<&TdxCustomToggleSwitchProperties::stateIndicatorChanged>(this);
}

TdxCustomToggleSwitchProperties::~TdxCustomToggleSwitchProperties() = default;

void TdxCustomToggleSwitchProperties::SetSmoothToggle(bool Value) {
  if (FSmoothToggle == Value) return;
  FSmoothToggle = Value;
  Changed();
}

void TdxCustomToggleSwitchProperties::SetStateIndicator(TdxToggleSwitchStateIndicator* Value) {
  // Copies into the indicator already owned, which keeps its change hook. Replacing the object
  // would lose the hook and leave view code with an old pointer.
  FStateText->Assign(Value);
  Changed();
}

void TdxCustomToggleSwitchProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  // Properties of another kind skip this block and still reach the base class, which copies what
  // the two have in common.
  if (auto* source = dynamic_cast<TdxCustomToggleSwitchProperties*>(AProperties)) {
    SetSmoothToggle(source->SmoothToggle());
    SetStateIndicator(source->StateIndicator());
  }
  TcxCustomCheckBoxProperties::DoAssign(AProperties);
}

// Has to name the same class that the unit's start function registers as the container for these
// properties.
editors::TcxCustomEditClass TdxCustomToggleSwitchProperties::GetContainerClass() {
  return editors::cxEditClassOf<TdxToggleSwitch>();
}

editors::TcxCustomEditViewInfo* TdxCustomToggleSwitchProperties::CreateViewInfo() {
  // Created without an edit; the constructor takes a null control here, so its code may not count
  // on having one.
  return new TdxCustomToggleSwitchViewInfo(nullptr);
}

editors::TcxCustomEditViewData* TdxCustomToggleSwitchProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                             bool AIsInplace) {
  return new TdxCustomToggleSwitchViewData(this, AStyle, AIsInplace);
}

void TdxToggleSwitchProperties::Published(rtl::PropTable<TdxToggleSwitchProperties>& p) {
  using P = TdxToggleSwitchProperties;
  static const rtl::EnumInfo alignments{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  // The caption alignment starts at the right, and only another choice is written to the stream.
  p.Enum("Alignment", &P::Alignment, &P::SetAlignment, alignments).Default(int(TAlignment::taRightJustify));
  p.Object("AssignedValues", &P::AssignedValues, &P::SetAssignedValues);
  p.Int("ClearKey", &P::ClearKey, &P::SetClearKey).Default(0);
  // The three display texts and the three values further down are saved by their own tests instead
  // of a fixed default.
  p.Str("DisplayChecked", &P::DisplayChecked, &P::SetDisplayChecked).Stored(&P::IsDisplayCheckedStored);
  p.Str("DisplayUnchecked", &P::DisplayUnchecked, &P::SetDisplayUnchecked).Stored(&P::IsDisplayUncheckedStored);
  p.Str("DisplayGrayed", &P::DisplayGrayed, &P::SetDisplayGrayed).Stored(&P::IsDisplayGrayedStored);
  p.Bool("FullFocusRect", &P::FullFocusRect, &P::SetFullFocusRect).Default(false);
  p.Bool("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
  p.Bool("MultiLine", &P::MultiLine, &P::SetMultiLine).Default(false);
  p.Bool("ReadOnly", &P::ReadOnly, &P::SetReadOnly).Stored(&P::IsReadOnlyStored);
  p.Bool("ShowEndEllipsis", &P::ShowEndEllipsis, &P::SetShowEndEllipsis).Default(false);
  p.Object("StateIndicator", &P::StateIndicator, &P::SetStateIndicator);
  p.Bool("UseAlignmentWhenInplace", &P::UseAlignmentWhenInplace, &P::SetUseAlignmentWhenInplace).Default(false);
  p.Enum("ValidationErrorIconAlignment", &P::ValidationErrorIconAlignment, &P::SetValidationErrorIconAlignment,
         editors::cxTextEditLeftRightNames())
      .Default(int(editors::TLeftRight::taLeftJustify));
  p.SetOf("ValidationOptions", &P::ValidationOptions, &P::SetValidationOptions,
          editors::cxTextEditValidationOptionNames())
      .Default(editors::TcxEditValidationOptions{editors::TcxEditValidationOption::evoRaiseException});
  p.Var("ValueChecked", &P::ValueChecked, &P::SetValueChecked).Stored(&P::IsValueCheckedStored);
  p.Var("ValueGrayed", &P::ValueGrayed, &P::SetValueGrayed).Stored(&P::IsValueGrayedStored);
  p.Var("ValueUnchecked", &P::ValueUnchecked, &P::SetValueUnchecked).Stored(&P::IsValueUncheckedStored);
  p.Event("OnChange", &P::OnChange, &P::OnChange);
  p.Event("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
  p.Event("OnValidate", &P::OnValidate, &P::OnValidate);
}

// ---- thumb fading -----------------------------------------------------------------------------

TdxToggleSwitchThumbFadingHelper::TdxToggleSwitchThumbFadingHelper(TdxCustomToggleSwitchViewInfo* AViewInfo)
    : TcxCheckBoxFadingHelper(AViewInfo), FViewInfo(AViewInfo) {}

// Draws nothing itself: it marks the thumb's area as dirty, and the paint that follows fetches the
// current frame in InternalPaint.
void TdxToggleSwitchThumbFadingHelper::DrawFadeImage() {
  // Without a window there is nothing to invalidate, and a null handle would make Windows
  // invalidate all windows instead of one.
  if (!FViewInfo->WindowHandle) return;
  const TRect& r = FViewInfo->ThumbBounds;
  const win::RECT rect{r.left, r.top, r.right, r.bottom};
  // The last argument keeps the background from being erased first, which would make the thumb
  // flicker at each step of the fade.
  win::InvalidateRect(FViewInfo->WindowHandle, &rect, false);
}

// Renders the thumb twice, in its normal and its hot look, into two bitmaps of the thumb's size.
// They are made with new and handed out through the references, so the caller takes them over.
void TdxToggleSwitchThumbFadingHelper::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  const TRect r = FViewInfo->ThumbBounds;
  auto render = [&](TcxButtonState AState) {
    auto* bitmap = new ui::TBitmap();
    // 32 bits per pixel leave room for an alpha channel beside the colour.
    bitmap->SetPixelFormat(ui::pf32bit);
    bitmap->SetSize(rectWidth(r), rectHeight(r));
    core::TcxCanvas canvas(bitmap->Canvas());
    // The bitmap has its own origin, so the thumb is drawn at 0, 0 and not at its place in the
    // control.
    FViewInfo->DrawThumb(&canvas, TRect{0, 0, rectWidth(r), rectHeight(r)}, AState);
    return bitmap;
  };
  AFadeOutImage = render(TcxButtonState::cxbsNormal);
  AFadeInImage = render(TcxButtonState::cxbsHot);
}

// ---- view info ----------------------------------------------------------------------------

TdxCustomToggleSwitchViewInfo::TdxCustomToggleSwitchViewInfo(editors::TcxCustomEdit* AEdit)
    : TcxCustomCheckBoxViewInfo(AEdit),
      ActiveStateTextFont(std::make_unique<ui::TFont>()),
      NormalStateTextFont(std::make_unique<ui::TFont>()) {}

TdxCustomToggleSwitchViewInfo::~TdxCustomToggleSwitchViewInfo() = default;

void TdxCustomToggleSwitchViewInfo::Assign(lookandfeel::TcxContainerViewInfo* Source) {
  // The base part is copied for any source; the fields below only when the source is a toggle
  // switch too.
  TcxCustomCheckBoxViewInfo::Assign(Source);
  auto* source = dynamic_cast<TdxCustomToggleSwitchViewInfo*>(Source);
  if (!source) return;
  ThumbBounds = source->ThumbBounds;
  ThumbPressed = source->ThumbPressed;
  // Copies the raw offset, not the limited one that GetThumbDelta returns, so a drag that has run
  // past the end continues unchanged.
  FThumbDelta = source->FThumbDelta;
  ToggleSwitchBounds = source->ToggleSwitchBounds;
  // Each view info owns its two fonts, so their contents are copied. The glyph pointers below are
  // shared instead, and the glyphs still belong to the state indicator.
  ActiveStateTextFont->Assign(source->ActiveStateTextFont.get());
  NormalStateTextFont->Assign(source->NormalStateTextFont.get());
  OffGlyph = source->OffGlyph;
  OffText = source->OffText;
  OffIndicatorRect = source->OffIndicatorRect;
  OnGlyph = source->OnGlyph;
  OnText = source->OnText;
  OnIndicatorRect = source->OnIndicatorRect;
  StateIndicatorPosition = source->StateIndicatorPosition;
  StateIndicatorKind = source->StateIndicatorKind;
  OffIndicatorSize = source->OffIndicatorSize;
  OnIndicatorSize = source->OnIndicatorSize;
  OffIndicatorRectSize = source->OffIndicatorRectSize;
  OnIndicatorRectSize = source->OnIndicatorRectSize;
}

void TdxCustomToggleSwitchViewInfo::Offset(int DX, int DY) {
  TcxCustomCheckBoxViewInfo::Offset(DX, DY);
  // An empty rectangle means that the part is not shown, so it is left as it is; the others move
  // along with the control.
  for (TRect* r : {&ThumbBounds, &ToggleSwitchBounds, &OffIndicatorRect, &OnIndicatorRect})
    if (!core::cxRectIsEmpty(*r)) *r = TRect{r->left + DX, r->top + DY, r->right + DX, r->bottom + DY};
}

int TdxCustomToggleSwitchViewInfo::GetThumbMaxDelta() const {
  // The distance the thumb can travel: a track 80 wide with a thumb 40 wide gives 40. It is
  // negative when the thumb is wider than the track.
  return rectWidth(ToggleSwitchBounds) - rectWidth(ThumbBounds);
}

int TdxCustomToggleSwitchViewInfo::GetThumbDelta() const {
  // The field may lie outside the travel, since a drag adds mouse movement without a limit;
  // readers get 0 up to the travel. With a travel of 30, a stored 42 reads as 30 and -5 as 0. The
  // inner max is needed because std::clamp requires its upper bound not to be below the lower one.
  return std::clamp(FThumbDelta, 0, std::max(GetThumbMaxDelta(), 0));
}

TcxButtonState TdxCustomToggleSwitchViewInfo::GetThumbState() const {
  // The thumb has no state of its own; it follows the check box state, and any state not named
  // here is drawn as normal.
  switch (CheckBoxState) {
    case TcxEditCheckState::ecsHot:
      return TcxButtonState::cxbsHot;
    case TcxEditCheckState::ecsPressed:
      return TcxButtonState::cxbsPressed;
    case TcxEditCheckState::ecsDisabled:
      return TcxButtonState::cxbsDisabled;
    default:
      return TcxButtonState::cxbsNormal;
  }
}

bool TdxCustomToggleSwitchViewInfo::NeedShowOffIndicator() const {
  // Inside the track the off indicator lies at the right end, just where the thumb rests when
  // checked, so it is left out then. As soon as the thumb is displaced it uncovers that place and
  // the indicator is drawn. Outside indicators are always wanted.
  return !(GetThumbDelta() == 0 && State == TcxCheckBoxState::cbsChecked &&
           StateIndicatorPosition == IndicatorPosition::sipInside);
}

bool TdxCustomToggleSwitchViewInfo::NeedShowOnIndicator() const {
  // The mirror case: the on indicator lies at the left end of the track and is covered by the
  // thumb resting in the unchecked state.
  return !(GetThumbDelta() == 0 && State == TcxCheckBoxState::cbsUnchecked &&
           StateIndicatorPosition == IndicatorPosition::sipInside);
}

void TdxCustomToggleSwitchViewInfo::DrawThumb(core::TcxCanvas* ACanvas, const TRect& ABounds, TcxButtonState AState) {
  // Shared by normal painting and by the fading images, so a fade begins and ends with exactly the
  // thumb that is drawn otherwise.
  if (Painter) Painter->DrawToggleSwitchThumb(ACanvas, ABounds, AState);
}

void TdxCustomToggleSwitchViewInfo::DrawStateText(core::TcxCanvas* ACanvas) {
  if (!Painter) return;
  // In the grayed state both flags are false, so both texts are drawn in the normal font.
  const bool checked = State == TcxCheckBoxState::cbsChecked;
  const bool unchecked = State == TcxCheckBoxState::cbsUnchecked;
  // Two separate reasons can hide the text: it has no room, which leaves the rectangle empty, or
  // the thumb covers it.
  if (!core::cxRectIsEmpty(OffIndicatorRect) && NeedShowOffIndicator())
    Painter->DrawToggleSwitchStateIndicator(ACanvas, OffIndicatorRect, OffText,
                                            unchecked ? ActiveStateTextFont.get() : NormalStateTextFont.get());
  if (!core::cxRectIsEmpty(OnIndicatorRect) && NeedShowOnIndicator())
    Painter->DrawToggleSwitchStateIndicator(ACanvas, OnIndicatorRect, OnText,
                                            checked ? ActiveStateTextFont.get() : NormalStateTextFont.get());
}

void TdxCustomToggleSwitchViewInfo::DrawStateGlyph(core::TcxCanvas* ACanvas) {
  auto draw = [&](core::TdxSmartGlyph* AGlyph, const TRect& R) {
    if (!AGlyph || AGlyph->Empty() || core::cxRectIsEmpty(R)) return;
    const int w = AGlyph->Width(), h = AGlyph->Height();
    // Centres the glyph at its own size. When it is larger than its rectangle the offset is
    // negative, and the clip trims both sides alike: 16 in a width of 10 starts 3 to the left.
    const int left = R.left + (rectWidth(R) - w) / 2, top = R.top + (rectHeight(R) - h) / 2;
    // The state is saved around the clip; without the restore, everything painted later would stay
    // confined to this rectangle.
    ACanvas->SaveState();
    ACanvas->IntersectClipRect(R);
    AGlyph->StretchDraw(ACanvas->Handle(), TRect{left, top, left + w, top + h}, 255);
    ACanvas->RestoreState();
  };
  if (NeedShowOffIndicator()) draw(OffGlyph, OffIndicatorRect);
  if (NeedShowOnIndicator()) draw(OnGlyph, OnIndicatorRect);
}

void TdxCustomToggleSwitchViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  // The order of painting matters: background, caption, track, indicators, then the thumb, so that
  // a sliding thumb passes over an indicator inside the track.
  DrawEditBackground(ACanvas, Bounds, TRect{}, false);
  DrawCustomEditValidationMark(ACanvas);
  // A centred switch has no caption beside it, so its text is not drawn even when it is set.
  if (Alignment != TAlignment::taCenter && !Text.empty()) {
    ACanvas->SetFont(Font);
    ACanvas->Font()->SetColor(TextColor);
    // A clear brush lets the background show between the letters; the solid style is put back
    // after the text for the drawing that follows.
    ACanvas->Brush()->SetStyle(ui::bsClear);
    // The text gets its disabled look only if none of these holds, so an explicitly assigned text
    // colour is kept on a disabled control.
    const bool enabled = IsContainerInnerControl || Enabled || IsTextColorAssigned || NativeStyle;
    ACanvas->DrawText(Text, TextRect, int(DrawTextFlags), enabled);
    ACanvas->Brush()->SetStyle(ui::bsSolid);
  }
  if (Painter) Painter->DrawToggleSwitch(ACanvas, ToggleSwitchBounds, GetThumbState(), ThumbBounds);
  if (StateIndicatorKind == IndicatorKind::sikText)
    DrawStateText(ACanvas);
  else if (StateIndicatorKind == IndicatorKind::sikGlyph)
    DrawStateGlyph(ACanvas);
  // A running fade draws its frame instead of the thumb.
  if (!FadingHelper() || !FadingHelper()->DrawImage(ACanvas->Handle(), ThumbBounds))
    DrawThumb(ACanvas, ThumbBounds, GetThumbState());
  // CalculateFocusRect leaves this empty whenever no focus frame is wanted, so no further test of
  // the focus is needed.
  if (!core::cxRectIsEmpty(FocusRect)) ACanvas->DrawFocusRect(FocusRect);
}

// ---- view data ----------------------------------------------------------------------------

void TdxCustomToggleSwitchViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                                              lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                              editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // An unchecked cast, which relies on the view info coming from CreateViewInfo of the toggle
  // switch properties.
  auto* vi = static_cast<TdxCustomToggleSwitchViewInfo*>(AViewInfo);
  // The check box's layout calls back into the track, thumb and text
  // rectangles below.
  FCanvas = ACanvas;
  TcxCustomCheckBoxViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // These three steps need the finished caption and track rectangles and the indicator sizes, so
  // they must follow the base layout.
  CalculateFocusRect(vi);
  CalculateOffIndicatorRect(vi);
  CalculateOnIndicatorRect(vi);
  // The canvas is known only during this call. Clearing it keeps a later call from measuring with
  // a canvas that may be gone; the helpers test it for null.
  FCanvas = nullptr;
  // Measuring may have selected other fonts, so the edit's own font is selected again for the
  // caller.
  if (vi->Font) ACanvas->SetFont(vi->Font);
}

TSize TdxCustomToggleSwitchViewData::CalculateToggleSwitchSize(TdxCustomToggleSwitchViewInfo* AViewInfo) {
  // A standalone switch has a fixed size, whatever the control's bounds are; only a switch in a
  // cell adapts.
  if (!IsInplace()) return TSize{dxToggleSwitchDefaultWidth, dxToggleSwitchDefaultHeight};
  const int w = std::min(rectWidth(AViewInfo->ClientRect), dxToggleSwitchDefaultWidth);
  const int h = std::min(rectHeight(AViewInfo->ClientRect), dxToggleSwitchDefaultHeight);
  // The smaller of the two ratios serves both sides, so the track keeps its proportions. A cell
  // with the full default width but half the default height gives 0.5, and width and height are
  // both halved. The limits above keep the scale at 1 or below.
  const float scale = std::min(float(h) / float(dxToggleSwitchDefaultHeight), float(w) / float(dxToggleSwitchDefaultWidth));
  return TSize{roundEven(float(dxToggleSwitchDefaultWidth) * scale),
               roundEven(float(dxToggleSwitchDefaultHeight) * scale)};
}

void TdxCustomToggleSwitchViewData::CalculateStateTextFont(TdxCustomToggleSwitchViewInfo* AViewInfo) {
  // Without a font the two copies keep what they held before.
  if (!AViewInfo->Font) return;
  // Both states get equal copies of the edit's font here. The rest of the layout still treats them
  // as different, so a derived class may make one bold, for example, without other changes.
  AViewInfo->ActiveStateTextFont->Assign(AViewInfo->Font);
  AViewInfo->NormalStateTextFont->Assign(AViewInfo->Font);
}

void TdxCustomToggleSwitchViewData::CalculateStateIndicatorSizes(TdxCustomToggleSwitchViewInfo* AViewInfo) {
  measureIndicators(FCanvas, AViewInfo->StateIndicatorKind, AViewInfo->OffText, AViewInfo->OnText,
                    AViewInfo->OffGlyph, AViewInfo->OnGlyph, AViewInfo->ActiveStateTextFont.get(),
                    AViewInfo->NormalStateTextFont.get(), AViewInfo->OffIndicatorSize, AViewInfo->OnIndicatorSize);
  // Measuring leaves one of the state fonts selected, so the edit's font is put back before the
  // check box layout measures the caption.
  if (FCanvas && AViewInfo->Font) FCanvas->SetFont(AViewInfo->Font);
}

int TdxCustomToggleSwitchViewData::GetStateIndicatorGap(TdxCustomToggleSwitchViewInfo* AViewInfo) {
  // Outside, an indicator keeps the same distance as a caption does; inside the narrow track a
  // fixed offset is used.
  return AViewInfo->StateIndicatorPosition == IndicatorPosition::sipOutside
             ? GetTextGap()
             : dxDefaultToggleSwitchInsideStateIndicatorOffset;
}

void TdxCustomToggleSwitchViewData::CalculateStateIndicatorRectSizes(TdxCustomToggleSwitchViewInfo* AViewInfo) {
  const TSize off = AViewInfo->OffIndicatorSize, on = AViewInfo->OnIndicatorSize;
  AViewInfo->OffIndicatorRectSize = AViewInfo->OnIndicatorRectSize = TSize{0, 0};
  // With no width on either side there is nothing to place, and the total of 0 must not reach the
  // divisions below.
  if (off.cx == 0 && on.cx == 0) return;
  const int gap = GetStateIndicatorGap(AViewInfo);
  const int trackWidth = AViewInfo->CheckBoxSize.cx;
  const int textGap = Enabled && !AViewInfo->Text.empty() ? GetTextGap() : 0;
  const double total = double(off.cx) + double(on.cx);
  double factor;
  int heightLimit;
  // Outside, both indicators share what the client area leaves beside the track and the gaps, and
  // shrink by the same factor. With client 200, track 50, no caption, gap 5, off 60 and on 100,
  // 140 remain for 160, so the factor is 0.875 and the widths become 52 and 87.
  if (AViewInfo->StateIndicatorPosition == IndicatorPosition::sipOutside) {
    int available = rectWidth(AViewInfo->ClientRect) - trackWidth - textGap;
    // A gap is reserved only for an indicator that exists, so a single one gets more room.
    if (off.cx > 0) available -= gap;
    if (on.cx > 0) available -= gap;
    // The cap at 1 keeps indicators from growing beyond their measured size. In a very narrow
    // control the factor can be negative; the resulting width is not positive and counts as no
    // indicator.
    factor = std::min(available / total, 1.0);
    heightLimit = rectHeight(AViewInfo->ClientRect);
  } else {
    // Inside, three gaps are set aside: one at each end of the track and one between the two
    // indicators.
    factor = std::min((trackWidth - 3 * gap) / total, 1.0);
    heightLimit = AViewInfo->CheckBoxSize.cy;
  }
  // Rounding down keeps the two widths together within the room; rounding to nearest could exceed
  // it by a pixel. The height is cut without scaling.
  AViewInfo->OffIndicatorRectSize = TSize{int(std::trunc(off.cx * factor)), std::min(off.cy, heightLimit)};
  AViewInfo->OnIndicatorRectSize = TSize{int(std::trunc(on.cx * factor)), std::min(on.cy, heightLimit)};
}

void TdxCustomToggleSwitchViewData::CalculateCheckBoxRect(TcxCustomCheckBoxViewInfo* AViewInfo) {
  // Runs in the middle of the check box layout. Each step feeds the next: texts and glyphs, then
  // the track size, fonts, measured sizes and sizes that fit, and only then the position.
  auto* vi = static_cast<TdxCustomToggleSwitchViewInfo*>(AViewInfo);
  TdxToggleSwitchStateIndicator* indicator = Properties()->StateIndicator();
  // Taken from the properties at each layout, so a changed text, glyph or kind shows up with the
  // next one.
  vi->OffText = indicator->OffText();
  vi->OnText = indicator->OnText();
  vi->OffGlyph = indicator->OffGlyph();
  vi->OnGlyph = indicator->OnGlyph();
  vi->StateIndicatorPosition = indicator->Position();
  vi->StateIndicatorKind = indicator->Kind();
  // Set before the inherited method is called, so that it places the track as it would place its
  // own box, and before the indicator sizes, which depend on the track's width.
  vi->CheckBoxSize = CalculateToggleSwitchSize(vi);
  CalculateStateTextFont(vi);
  CalculateStateIndicatorSizes(vi);
  CalculateStateIndicatorRectSizes(vi);

  TcxCustomCheckBoxViewData::CalculateCheckBoxRect(vi);
  TRect r = vi->CheckBoxRect;
  // Standalone, the track gets its full width from its left edge, whatever width the inherited
  // rectangle has.
  if (!IsInplace()) r.right = r.left + vi->CheckBoxSize.cx;
  if (vi->StateIndicatorPosition == IndicatorPosition::sipOutside) {
    const int gap = GetStateIndicatorGap(vi);
    // Moves the track to make room for the indicator on its outer side. Left justified, an off
    // indicator of 30 with a gap of 5 pushes it 35 to the right; right justified, the on indicator
    // pushes it left. A centred track stays where it is.
    int shift = 0;
    if (vi->Alignment == TAlignment::taLeftJustify && vi->OffIndicatorRectSize.cx >= 1)
      shift = vi->OffIndicatorRectSize.cx + gap;
    else if (vi->Alignment == TAlignment::taRightJustify && vi->OnIndicatorRectSize.cx >= 1)
      shift = -(vi->OnIndicatorRectSize.cx + gap);
    r = TRect{r.left + shift, r.top, r.right + shift, r.bottom};
  }
  vi->CheckBoxRect = r;
  // The thumb is placed within this rectangle, so the track must have its final position before
  // the next call.
  vi->ToggleSwitchBounds = r;
  CalculateThumbBounds(vi);
}

void TdxCustomToggleSwitchViewData::CalculateTextRect(TcxCustomCheckBoxViewInfo* AViewInfo) {
  auto* vi = static_cast<TdxCustomToggleSwitchViewInfo*>(AViewInfo);
  TcxCustomCheckBoxViewData::CalculateTextRect(vi);
  // Indicators inside the track take nothing from the caption, and an empty caption has nothing to
  // give.
  if (core::cxRectIsEmpty(vi->TextRect) || vi->StateIndicatorPosition != IndicatorPosition::sipOutside) return;
  // Only an indicator that is there takes room from the caption (as it
  // moves the track); without one the caption keeps the width it measured.
  const int gap = GetStateIndicatorGap(vi);
  // The caption lies beyond the inner indicator, which is on for a track at the left and off for
  // one at the right. An on width of 25 with a gap of 5 moves the caption's left edge by 30.
  if (vi->Alignment == TAlignment::taLeftJustify && vi->OnIndicatorRectSize.cx >= 1)
    vi->TextRect.left += vi->OnIndicatorRectSize.cx + gap;
  else if (vi->Alignment == TAlignment::taRightJustify && vi->OffIndicatorRectSize.cx >= 1)
    vi->TextRect.right -= vi->OffIndicatorRectSize.cx + gap;
}

void TdxCustomToggleSwitchViewData::CalculateThumbBounds(TdxCustomToggleSwitchViewInfo* AViewInfo) {
  const TRect& track = AViewInfo->ToggleSwitchBounds;
  const int percent = AViewInfo->Painter ? AViewInfo->Painter->GetToggleSwitchThumbPercentsWidth() : 50;
  // Halves go to the even neighbour: at 50 percent a track of 75 gives 37.5 and a thumb of 38, and
  // a track of 77 gives 38.5 and again 38.
  const int width = roundEven(double(percent) * rectWidth(track) / 100.0);
  TRect r{track.left + (rectWidth(track) - width) / 2, track.top, 0, track.bottom};
  // The offset is read clamped by the new track and thumb widths.
  AViewInfo->ThumbBounds = TRect{track.left, track.top, track.left + width, track.bottom};
  // Reads the limit from the provisional bounds set just above; with the thumb width of an earlier
  // layout the limit would be wrong after a resize.
  const int delta = AViewInfo->GetThumbDelta();
  // The offset counts from the resting side towards the other one. With a track from 0 to 80 and a
  // thumb of 40, an offset of 10 puts the left edge at 10 when unchecked and at 30 when checked.
  switch (AViewInfo->State) {
    case TcxCheckBoxState::cbsUnchecked:
      r.left = track.left + delta;
      break;
    case TcxCheckBoxState::cbsChecked:
      r.left = track.right - width - delta;
      break;
    default:
      // The grayed state has no side to count from, so the thumb stands in the middle and the
      // offset is ignored.
      r.left = track.left + (rectWidth(track) - width) / 2;
      break;
  }
  r.right = r.left + width;
  AViewInfo->ThumbBounds = r;
}

TcxEditCheckState TdxCustomToggleSwitchViewData::CalculateCheckBoxState(TcxCustomCheckBoxViewInfo* AViewInfo,
                                                                        const ui::TPoint& P,
                                                                        lookandfeel::TcxMouseButton AButton,
                                                                        ui::TShiftState AShift) {
  auto* vi = static_cast<TdxCustomToggleSwitchViewInfo*>(AViewInfo);
  // While the thumb is held the switch stays pressed even with the mouse outside it. This lasts
  // until MouseUp clears the flag, and CalculateViewInfo then sees the change from pressed to not
  // pressed.
  if (Enabled && vi->ThumbPressed) return TcxEditCheckState::ecsPressed;
  return TcxCustomCheckBoxViewData::CalculateCheckBoxState(AViewInfo, P, AButton, AShift);
}

void TdxCustomToggleSwitchViewData::CalculateFocusRect(TdxCustomToggleSwitchViewInfo* AViewInfo) {
  AViewInfo->FocusRect = TRect{};
  // The focus frame goes round the caption only, so without a visible caption, or in a cell, there
  // is none.
  if (!Focused || IsInplace() || AViewInfo->Alignment == TAlignment::taCenter || AViewInfo->Text.empty()) return;
  TRect r = AViewInfo->TextRect;
  if (!Properties()->FullFocusRect() && AViewInfo->Font && FCanvas) {
    FCanvas->SetFont(AViewInfo->Font);
    // The measuring starts from the caption's own width, so a wrapped text is measured in the
    // lines it is drawn in.
    TRect measured{0, 0, rectWidth(r), rectHeight(r)};
    FCanvas->TextExtent(AViewInfo->Text, measured, GetCaptionDrawFlags(false));
    // Centres the frame on the caption's height: a text 13 high in a rectangle 21 high starts 4
    // below the top.
    const int top = r.top + (rectHeight(r) - rectHeight(measured)) / 2;
    r = TRect{r.left, top, r.left + rectWidth(measured), top + rectHeight(measured)};
  }
  r = inflated(r, 1);
  // One more pixel below the text; the limit that follows takes it away again when the frame
  // already fills the caption's height.
  ++r.bottom;
  TRect limit = inflated(AViewInfo->TextRect, 1);
  // Keeps the frame off the border at the right, where a long caption could otherwise push it over
  // the edge.
  limit.right = std::min<int>(limit.right, AViewInfo->BorderRect.right - 1);
  r = TRect{std::max(r.left, limit.left), std::max(r.top, limit.top), std::min(r.right, limit.right),
            std::min(r.bottom, limit.bottom)};
  // An intersection can come out reversed, and such a result is turned into the plain empty
  // rectangle that painting tests for.
  AViewInfo->FocusRect = core::cxRectIsEmpty(r) ? TRect{} : r;
}

void TdxCustomToggleSwitchViewData::CalculateOffIndicatorRect(TdxCustomToggleSwitchViewInfo* AViewInfo) {
  AViewInfo->OffIndicatorRect = TRect{};
  // The rectangle was cleared above, so returning here means nothing is drawn for this side.
  if (AViewInfo->StateIndicatorKind == IndicatorKind::sikNone) return;
  const TSize size = AViewInfo->OffIndicatorRectSize;
  const TRect& track = AViewInfo->ToggleSwitchBounds;
  const int gap = GetStateIndicatorGap(AViewInfo);
  TRect r;
  if (AViewInfo->StateIndicatorPosition == IndicatorPosition::sipOutside) {
    const TRect& client = AViewInfo->ClientRect;
    r.top = client.top + (rectHeight(client) - size.cy) / 2;
    // Outside, the off indicator ends one gap before the track and grows to the left, into the
    // room that CalculateCheckBoxRect made by moving a left-justified track.
    r.right = track.left - gap;
  } else {
    r.top = track.top + (rectHeight(track) - size.cy) / 2;
    // Inside, it sits at the right end, which is free while the thumb rests at the left. With the
    // track ending at 80, a gap of 4 and a width of 20 it spans 56 to 76.
    r.right = track.right - gap;
  }
  r.bottom = r.top + size.cy;
  r.left = r.right - size.cx;
  // A width of 0 or less means no indicator, and the position worked out for it is dropped.
  AViewInfo->OffIndicatorRect = size.cx <= 0 ? TRect{} : r;
}

void TdxCustomToggleSwitchViewData::CalculateOnIndicatorRect(TdxCustomToggleSwitchViewInfo* AViewInfo) {
  AViewInfo->OnIndicatorRect = TRect{};
  if (AViewInfo->StateIndicatorKind == IndicatorKind::sikNone) return;
  const TSize size = AViewInfo->OnIndicatorRectSize;
  const TRect& track = AViewInfo->ToggleSwitchBounds;
  const int gap = GetStateIndicatorGap(AViewInfo);
  TRect r;
  if (AViewInfo->StateIndicatorPosition == IndicatorPosition::sipOutside) {
    const TRect& client = AViewInfo->ClientRect;
    r.top = client.top + (rectHeight(client) - size.cy) / 2;
    // Outside, the on indicator starts one gap after the track, opposite the off one.
    r.left = track.right + gap;
  } else {
    r.top = track.top + (rectHeight(track) - size.cy) / 2;
    // Inside, it takes the left end, which the thumb leaves free in the checked state.
    r.left = track.left + gap;
  }
  r.bottom = r.top + size.cy;
  r.right = r.left + size.cx;
  AViewInfo->OnIndicatorRect = size.cx <= 0 ? TRect{} : r;
}

TSize TdxCustomToggleSwitchViewData::InternalGetEditConstantPartSize(
    core::TcxCanvas* ACanvas, bool AIsInplace, const editors::TcxEditSizeProperties& AEditSizeProperties,
    TSize& AMinContentSize, editors::TcxCustomEditViewInfo* AViewInfo) {
  // Calls the general edit class and passes over the check box level, because the track's size is
  // added here in place of a box.
  TSize result = editors::TcxCustomEditViewData::InternalGetEditConstantPartSize(
      ACanvas, AIsInplace, AEditSizeProperties, AMinContentSize, AViewInfo);
  // The view info may be null or of another kind; the default track size is then used.
  auto* vi = dynamic_cast<TdxCustomToggleSwitchViewInfo*>(AViewInfo);
  TSize track{dxToggleSwitchDefaultWidth, AIsInplace ? dxToggleSwitchInplaceHeight : dxToggleSwitchDefaultHeight};
  if (!AIsInplace && vi && vi->CheckBoxSize.cx > 0) track = vi->CheckBoxSize;
  int width = track.cx + 2 * GetContentOffset();
  int height = track.cy;
  TdxToggleSwitchStateIndicator* indicator = Properties()->StateIndicator();
  // Indicators inside the track lie within its size and add nothing.
  if (indicator->Position() == IndicatorPosition::sipOutside && indicator->Kind() != IndicatorKind::sikNone) {
    ui::TFont* font = Style()->GetVisibleFont();
    TSize off, on;
    // Measures with the style's font for both states, since the state fonts of a view info may not
    // be set yet. The sizes are the natural ones, with no shrinking, as the result says how much
    // room is wanted.
    measureIndicators(ACanvas, indicator->Kind(), indicator->OffText(), indicator->OnText(), indicator->OffGlyph(),
                      indicator->OnGlyph(), font, font, off, on);
    if (ACanvas && font) ACanvas->SetFont(font);
    const int gap = GetTextGap();
    // Each side that exists costs its width and one gap: 30 and 25 with a gap of 5 add 65.
    if (off.cx > 0) width += off.cx + gap;
    if (on.cx > 0) width += on.cx + gap;
    height = std::max({height, off.cy, on.cy});
  }
  // The width is added because the parts stand side by side. The height only raises a minimum,
  // because they share one line with the caption.
  result.cx += width;
  AMinContentSize.cy = std::max<int>(AMinContentSize.cy, height);
  return result;
}

// ---- control ------------------------------------------------------------------------------

TdxCustomToggleSwitch::TdxCustomToggleSwitch(rtl::TComponent* AOwner, bool AIsInplace)
    : TcxCustomCheckBox(AOwner, AIsInplace) {}

// The timer's handler is bound to this object, so the timer has to go before the object does.
TdxCustomToggleSwitch::~TdxCustomToggleSwitch() { stopAnimation(); }

void TdxCustomToggleSwitch::Initialize() {
  TcxCustomCheckBox::Initialize();
  // Set after the base has initialised itself, so that these sizes are the ones that remain.
  SetWidth(161);
  SetHeight(21);
}

// Only the timer goes. The thumb keeps its current offset, so a press during a slide catches it
// where it is.
void TdxCustomToggleSwitch::stopAnimation() { FTimer.reset(); }

void TdxCustomToggleSwitch::startAnimation() {
  // In a cell, or with nothing left to slide, the thumb goes straight to rest without a timer.
  if (IsInplace() || ViewInfo()->StoredThumbDelta() == 0) {
    ViewInfo()->SetThumbDelta(0);
    return;
  }
  // A timer that still exists is reused, so two slides cannot run side by side on the same offset.
  if (!FTimer) {
    FTimer = std::make_unique<core::TcxTimer>(nullptr);
    FTimer->SetInterval(10);
    FTimer->SetOnTimer(rtl::TNotifyEvent::bind<&TdxCustomToggleSwitch::animationTimerHandler>(this));
  }
  FTimer->SetEnabled(true);
}

void TdxCustomToggleSwitch::animationTimerHandler(rtl::TObject*) {
  TdxCustomToggleSwitchViewInfo* vi = ViewInfo();
  const int step = vi->GetThumbStepAnimation();
  // Ends the slide when less than one step is left, and also for a step of 0 or less, which would
  // not bring the thumb to rest. With step 5, an offset of 12 goes to 7, then 2, then 0.
  if (vi->StoredThumbDelta() < step || step <= 0) {
    vi->SetThumbDelta(0);
    // Freed from its own handler: the timer is not touched after this.
    FTimer.reset();
  } else {
    // Subtracts from the limited offset. With a travel of 30, a stored 42 continues from 30, so
    // the slide moves visibly from its first tick.
    vi->SetThumbDelta(vi->GetThumbDelta() - step);
  }
  // The layout must be worked out again before repainting, because the thumb's rectangle follows
  // from the offset only there.
  ShortRefreshContainer(false);
  Invalidate();
}

void TdxCustomToggleSwitch::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // Any left press stops a running slide, also one beside the thumb; the release starts it again
  // for the remaining distance.
  if (Button == ui::mbLeft) stopAnimation();
  TdxCustomToggleSwitchViewInfo* vi = ViewInfo();
  if (!IsInplace() && Button == ui::mbLeft && Focused() && !RealReadOnly() &&
      core::cxRectPtIn(vi->ThumbBounds, ui::TPoint{X, Y})) {
    // Set before the inherited handler, so that a layout made during it already reports the
    // pressed state.
    vi->ThumbPressed = true;
    FPrevMousePos = X;
  }
  TcxCustomCheckBox::MouseDown(Button, Shift, X, Y);
  // A press that took the focus only now still catches the thumb.
  if (!IsInplace() && Button == ui::mbLeft && !vi->ThumbPressed && Focused() && !RealReadOnly() &&
      core::cxRectPtIn(vi->ThumbBounds, ui::TPoint{X, Y})) {
    vi->ThumbPressed = true;
    FPrevMousePos = X;
    ShortRefreshContainer(true);
  }
}

void TdxCustomToggleSwitch::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TdxCustomToggleSwitchViewInfo* vi = ViewInfo();
  // Only horizontal movement counts, and without smooth toggling the press is handled as on a
  // plain check box.
  if (!IsInplace() && ActiveProperties()->SmoothToggle() && vi->ThumbPressed && X != FPrevMousePos) {
    // Toward the other side always counts up.
    const int moved = State() == TcxCheckBoxState::cbsUnchecked ? X - FPrevMousePos : FPrevMousePos - X;
    // Adds to the stored offset without limiting it. A mouse that has gone 12 past the end must
    // come back 12 before the thumb moves again, which keeps the two together.
    vi->SetThumbDelta(vi->StoredThumbDelta() + moved);
    // Each move is measured from the one before, so the sum of the steps equals the whole distance
    // dragged.
    FPrevMousePos = X;
    // From now on the release is judged by the thumb's position and no longer by whether the mouse
    // is over the control.
    FThumbDragged = true;
    TcxCustomCheckBox::MouseMove(Shift, X, Y);
    ShortRefreshContainer(true);
    Invalidate();
    return;
  }
  TcxCustomCheckBox::MouseMove(Shift, X, Y);
}

void TdxCustomToggleSwitch::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // Cleared before the inherited handler, because the layout made there must see the thumb as
  // released to notice the end of the press.
  ViewInfo()->ThumbPressed = false;
  // Tells CalculateViewInfo that the coming layout belongs to a release of the left button. That
  // method takes the flag back when it uses it, so one release is judged only once.
  FReleasing = Button == ui::mbLeft;
  TcxCustomCheckBox::MouseUp(Button, Shift, X, Y);
  // A release the container did not lay out for (no mouse tracking).
  if (FReleasing) ShortRefreshContainer(true);
  // Cleared in any case, since the layout may have returned before it used the flag.
  FReleasing = false;
}

void TdxCustomToggleSwitch::CalculateViewInfo(const ui::TPoint& P, bool AIsMouseEvent) {
  // The check box's own release rule is replaced by the one below.
  editors::TcxCustomEdit::CalculateViewInfo(P, AIsMouseEvent);
  TdxCustomToggleSwitchViewInfo* vi = ViewInfo();
  // Only the change from pressed to not pressed is of interest; all other layouts end here.
  if (vi->CheckBoxLastState != TcxEditCheckState::ecsPressed || vi->CheckBoxState == TcxEditCheckState::ecsPressed)
    return;
  const bool released = FReleasing;
  FReleasing = false;
  // Standalone, the control must have the focus, and a read-only value is not toggled.
  if (!(IsInplace() || Focused()) || RealReadOnly() || IsCheckPressed()) return;
  // Without a slide the plain rule holds: a release over the control toggles. The key's release is
  // excluded, as the key handlers toggle for it.
  if (IsInplace() || !ActiveProperties()->SmoothToggle()) {
    if (vi->CheckBoxState == TcxEditCheckState::ecsHot && !IsKeyReleasing()) FToggleOnRelease = true;
    return;
  }
  // Only a mouse release decides: a press carried off the control, or the
  // space key's release (toggled by the key handlers), does not.
  if (!released) return;
  // Three cases: a null value toggles on any release, a drag toggles when the thumb has passed the
  // middle, and a click when the mouse is still over the control. With a travel of 25 the middle
  // of 12.5 is rounded to 12, so 13 toggles and 12 does not.
  bool toggle;
  if (rtl::VarIsNull(GetEditValue()))
    toggle = true;
  else if (FThumbDragged)
    toggle = vi->GetThumbDelta() > roundEven(vi->GetThumbMaxDelta() / 2.0);
  else
    toggle = vi->CheckBoxState == TcxEditCheckState::ecsHot;
  // The thumb stays where the mouse left it and now counts from the other
  // side.
  if (toggle && FThumbDragged) vi->SetThumbDelta(vi->GetThumbMaxDelta() - vi->GetThumbDelta());
  // Cleared only after its last use in the line above, which turns the offset round: with a travel
  // of 40, a thumb dragged 30 is 10 away from its new side after the toggle.
  FThumbDragged = false;
  // Only noted here, because this runs in the middle of a layout; DoRefreshContainer carries it
  // out once the layout is finished.
  FToggleOnRelease = toggle;
  // Set also when the release does not toggle, so that a thumb dragged too short a way slides
  // back.
  FAnimateOnRelease = true;
}

void TdxCustomToggleSwitch::DoRefreshContainer(const ui::TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                                               bool AIsMouseEvent) {
  // The inherited call makes the layout in which CalculateViewInfo sets the two flags, so they are
  // tested only afterwards.
  TcxCustomCheckBox::DoRefreshContainer(P, AButton, AShift, AIsMouseEvent);
  if (FToggleOnRelease) {
    // Cleared before Toggle, which can cause another refresh and come back here; the flag would
    // otherwise toggle a second time.
    FToggleOnRelease = false;
    Toggle();
  }
  // Comes after the toggle, because the offset has already been turned round and is right only
  // together with the new state.
  if (FAnimateOnRelease) {
    FAnimateOnRelease = false;
    startAnimation();
    // Lays the thumb out again, as startAnimation may have set its offset to 0.
    ShortRefreshContainer(false);
    Invalidate();
  }
}

// ---- the unit ----------------------------------------------------------------------------

void dxToggleSwitchUnitStart() {
  // Makes the classes known by name, which loading a saved form needs in order to create them.
  rtl::RegisterClasses({&TcxEditRepositoryToggleSwitchItem::classInfo(), &TdxToggleSwitchProperties::classInfo(),
                        &TdxToggleSwitch::classInfo(), &TdxToggleSwitchStateIndicator::classInfo()});
  // Adds the kind to the list of edit properties under a caption from the resources.
  editors::GetRegisteredEditProperties()->Register(
      &TdxToggleSwitchProperties::classInfo(),
      core::cxGetResourceString(&editors::scxSEditRepositoryToggleSwitchItem));
  // Links the properties class to its control, the same pair that GetContainerClass reports.
  editors::RegisterEditContainerClass(&TdxToggleSwitchProperties::classInfo(),
                                      editors::cxEditClassOf<TdxToggleSwitch>());
  // Filtering uses the check box helper unchanged, since a switch holds the same kinds of value as
  // a check box.
  editors::FilterEditsController()->Register(&TdxToggleSwitchProperties::classInfo(),
                                             TcxFilterCheckBoxHelper::Instance());
}

void dxToggleSwitchUnitStop() {
  // Withdraws the registrations in the reverse order of the start. The helper must be the same
  // instance that was registered.
  editors::FilterEditsController()->Unregister(&TdxToggleSwitchProperties::classInfo(),
                                               TcxFilterCheckBoxHelper::Instance());
  editors::UnregisterEditContainerClass(&TdxToggleSwitchProperties::classInfo());
  editors::GetRegisteredEditProperties()->Unregister(&TdxToggleSwitchProperties::classInfo());
}

}  // namespace editors_ext
