// Container styles, the style controller and the container control.
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxFontMatch.h"

#include <algorithm>

#include "lib/core/cxGeometry.h"
#include "lib/core/dxOffice11.h"
#include "lib/core/dxThemeManager.h"
#include "lib/core/dxUxTheme.h"
#include "lib/lookandfeel/cxLookAndFeelPainters_native.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "platform/theme/theme.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/win.h"

namespace lookandfeel {

using ContainerValue = TcxContainerStyleValue;
using TcxContainerStateItem::csActive;
using TcxContainerStateItem::csDisabled;
using TcxContainerStateItem::csHotTrack;
using TcxContainerStateItem::csNormal;

// The controller that styles link to when they are given none. It may be null. The controller's
// destructor clears it when it is the one that dies, so a style that looks for a default
// afterwards finds none instead of a dead object.
TcxStyleController* cxContainerDefaultStyleController = nullptr;
TcxStyleController* DefaultContainerStyleController() { return cxContainerDefaultStyleController; }

namespace {

// Indexed by the ordinal of the style value, so the order here has to follow the enumeration. The
// texts double as property names: GetStyleValue looks them up and IsValueStored passes them to
// IsPropertyPublished.
const char16_t* const containerStyleValueNames[cxContainerStyleValueCount] = {
    u"BorderColor", u"BorderStyle", u"Color",     u"Edges",     u"Font",
    u"HotTrack",    u"Shadow",      u"TextColor", u"TextStyle", u"TransparentBorder"};

// The values a container holds once and not per state. FindAssigning redirects them to the normal
// style and their setters forward there too. InternalGetNotPublishedExtendedStyleValues lists the
// same five; a value added to one list belongs in the other as well.
bool containerIsNormalOnlyValue(ContainerValue AValue) {
  return AValue == ContainerValue::csvEdges || AValue == ContainerValue::csvFont || AValue == ContainerValue::csvHotTrack || AValue == ContainerValue::csvShadow ||
         AValue == ContainerValue::csvTransparentBorder;
}

// The border style a state style shows for the normal style's border style.
TcxContainerBorderStyle containerStateBorderStyle(TcxContainerBorderStyle B, TcxContainerStateItem AState) {
  using B_ = TcxContainerBorderStyle;
  // Only the focused and hot states change the border. There it goes one step heavier: cbsSingle
  // becomes cbsThick and cbsFlat becomes cbs3D, while a disabled container keeps cbsSingle as
  // cbsSingle.
  if (AState == csNormal || AState == csDisabled) return B;
  switch (B) {
    case B_::cbsNone: return B_::cbsFlat;
    case B_::cbsSingle: return B_::cbsThick;
    case B_::cbsFlat: return B_::cbs3D;
    default: return B;
  }
}

TcxContainerBorderStyle containerBorderStyleOfKind(TcxLookAndFeelKind AKind) {
  switch (AKind) {
    case TcxLookAndFeelKind::lfFlat: return TcxContainerBorderStyle::cbsFlat;
    case TcxLookAndFeelKind::lfStandard: return TcxContainerBorderStyle::cbs3D;
    case TcxLookAndFeelKind::lfUltraFlat: return TcxContainerBorderStyle::cbsUltraFlat;
    case TcxLookAndFeelKind::lfOffice11: return TcxContainerBorderStyle::cbsOffice11;
  }
  // Reached only by a kind outside the four cases, for example one cast from an integer.
  return TcxContainerBorderStyle::cbs3D;
}

// Inverted rectangles count as empty too: {10, 0, 5, 5} has right below left and gives true.
// Callers rely on this after subtracting borders from a control smaller than its frame.
bool containerIsEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

}  // namespace

// ---- TcxContainerStyle ---------------------------------------------------------------------------

TcxContainerStyle::TcxContainerStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                     TcxContainerStyle* AParentStyle, TcxContainerStateItem AState)
    : core::TcxInterfacedPersistent(AOwner), FDirectAccessMode(ADirectAccessMode), FState(AState) {
  // Only a state style keeps the link to its parent style; a parent passed together with csNormal
  // is ignored.
  if (AState != csNormal) FParentStyle = AParentStyle;
  // In direct access mode the getters of these four values read StyleData, which the user of the
  // style fills in, so they count as assigned from the start.
  if (FDirectAccessMode) FAssignedValues = {ContainerValue::csvColor, ContainerValue::csvFont, ContainerValue::csvTextColor, ContainerValue::csvTextStyle};
  // Only a normal style outside direct access mode owns a font. StyleData.Font merely points at
  // it, and the state styles reach it through GetFont. The change handler is attached right away,
  // so later edits of the font made by a caller arrive in FontChanged.
  if (IsBaseStyle() && !FDirectAccessMode) {
    FOwnFont = std::make_unique<ui::TFont>();
    FOwnFont->SetOnChange(rtl::TNotifyEvent::bind<&TcxContainerStyle::FontChanged>(this));
    StyleData.Font = FOwnFont.get();
  }
  // A separate font for GetVisibleFont to write into. Putting the resolved colour and style into
  // the own font would fire FontChanged and mark the font as assigned.
  FVisibleFont = std::make_unique<ui::TFont>();
  if (IsBaseStyle()) {
    // The look-and-feel has to exist before the controller is set: SetStyleController ends in
    // AddListener, which calls SetMasterLookAndFeel on it. The own font has to exist by then for
    // the same reason, since the notification that follows runs UpdateFont.
    FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent::bind<&TcxContainerStyle::LookAndFeelChanged>(this));
    SetStyleController(GetDefaultStyleController());
  }
}

// The flag comes first so that Changed no longer calls the handler. The style leaves its
// controller while FLookAndFeel is still there, because RemoveListener detaches that look-and-feel
// from the controller's. After this the controller holds no pointer to the dying style.
TcxContainerStyle::~TcxContainerStyle() {
  FIsDestroying = true;
  if (IsBaseStyle() && FStyleController) FStyleController->RemoveListener(this);
  FLookAndFeel.reset();
  FVisibleFont.reset();
  FOwnFont.reset();
}

// Null when the owner is no container, as with the styles of a TcxStyleController. Callers have to
// allow for that.
TcxContainer* TcxContainerStyle::Container() const { return dynamic_cast<TcxContainer*>(Owner()); }

// Closes one level of a batch. Changes made inside only set FModified, and the outermost EndUpdate
// announces them together: a colour and a border colour set in one batch give one call of the
// handler. The test for a positive count keeps a surplus call from driving the counter below zero.
void TcxContainerStyle::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FModified) Changed();
}

// Announces a change, or notes it while a batch is open. FModified is cleared before the handler
// runs, so a change the handler itself makes counts as a new one. Styles in direct access mode and
// styles being destroyed stay silent.
void TcxContainerStyle::Changed() {
  FModified = true;
  if (FUpdateCount != 0) return;
  FModified = false;
  if (!FIsDestroying && !FDirectAccessMode && FOnChanged) FOnChanged(this);
}

void TcxContainerStyle::AddAssigned(ContainerValue AValue) { FAssignedValues += AValue; }

// Finds the style that supplies a value: this one, or the same state's style of the controller, or
// of that controller's controller, and so on. If StyleHot has no colour, nor has the controller's
// StyleHot, but the next controller's StyleHot has one, that last style is returned. The search
// does not fall back from hot to normal; the Default methods do that after a null result. Values
// held once per container start at the normal style, which also fixes the state to csNormal.
TcxContainerStyle* TcxContainerStyle::FindAssigning(ContainerValue AValue) {
  TcxContainerStyle* style = containerIsNormalOnlyValue(AValue) ? GetBaseStyle() : this;
  const TcxContainerStateItem state = style->FState;
  // A chain is cycle-free (links into a cycle are refused); the bound only
  // guards against a controller edited by hand into one.
  for (int depth = 0; style && depth < 64; ++depth) {
    if (style->FAssignedValues.contains(AValue)) return style;
    TcxStyleController* controller = style->GetBaseStyle()->FStyleController;
    // A controller that is going away ends the search as if nothing were assigned, because its
    // styles are about to be released.
    if (!controller || controller->IsDestruction()) return nullptr;
    style = controller->Styles()->Style(state);
  }
  // Reached when the depth bound is used up; the value then counts as unassigned.
  return nullptr;
}

// True also when a controller supplies the value. AssignedValues, in contrast, reports what this
// style itself was given, and streaming relies on that difference.
bool TcxContainerStyle::IsValueAssigned(ContainerValue AValue) {
  if (FDirectAccessMode) return true;
  return FindAssigning(AValue) != nullptr;
}

TcxContainerStyleValues TcxContainerStyle::AssignedValues() const {
  if (FDirectAccessMode) {
    // Direct access mode claims the full set, in agreement with IsValueAssigned, whatever
    // FAssignedValues holds.
    TcxContainerStyleValues all;
    for (int i = 0; i < cxContainerStyleValueCount; ++i) all += ContainerValue(i);
    return all;
  }
  return FAssignedValues;
}

// Changes the flags and leaves the value fields alone. Taking csvColor out and putting it back
// therefore brings the earlier FColor back. Taking csvFont out makes UpdateFont copy the inherited
// font into the own one again; with the flag still set UpdateFont returns at once.
void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  if (IsBaseStyle()) UpdateFont();
  Changed();
}

// ---- getters

TColor TcxContainerStyle::GetBorderColor() {
  if (FDirectAccessMode) return ui::clDefault;
  // The pattern of the getters below: read the raw field of the style that assigned the value, or
  // compute a default if none did. Reading the field and not the getter of the found style keeps
  // the container's parent colour and other overrides out of the result.
  TcxContainerStyle* s = FindAssigning(ContainerValue::csvBorderColor);
  return s ? s->FBorderColor : DefaultBorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::GetBorderStyle() {
  if (FDirectAccessMode)
    return FAssignedValues.contains(ContainerValue::csvBorderStyle) ? FBorderStyle : DefaultBorderStyle();
  TcxContainerStyle* s = FindAssigning(ContainerValue::csvBorderStyle);
  return s ? s->FBorderStyle : DefaultBorderStyle();
}

// Only a normal style inside a container can take the parent's colour, and only while the
// container has a parent. The second and third tests also protect GetColor, which dereferences
// both pointers after a true result.
bool TcxContainerStyle::IsParentColorUsed() {
  TcxContainer* container = Container();
  return IsBaseStyle() && container && container->ParentColor() && container->Parent();
}

// The colour to paint with. A parent colour in use beats an assigned one here, the reverse of
// GetStyleColor: with ParentColor on, a grey parent and red assigned, this returns grey and
// GetStyleColor returns red.
TColor TcxContainerStyle::GetColor() {
  if (FDirectAccessMode) return StyleData.Color;
  if (IsParentColorUsed()) return Container()->Parent()->Color();
  TcxContainerStyle* s = FindAssigning(ContainerValue::csvColor);
  return s ? s->FColor : DefaultColor();
}

TColor TcxContainerStyle::GetStyleColor() {
  if (FDirectAccessMode) return StyleData.Color;
  // An assigned colour wins, then the parent's, then the default. ContainerStyleChanged copies
  // this result into the control's Color. An in-place container skips the parent's colour and goes
  // on to the default.
  if (TcxContainerStyle* s = FindAssigning(ContainerValue::csvColor)) return s->FColor;
  if (IsParentColorUsed() && !Container()->IsInplace()) return Container()->Parent()->Color();
  return DefaultColor();
}

core::TcxBorders TcxContainerStyle::GetEdges() {
  if (FDirectAccessMode) return {};
  TcxContainerStyle* s = FindAssigning(ContainerValue::csvEdges);
  return s ? s->FEdges : GetBaseStyle()->DefaultEdges();
}

// State styles have no font of their own and hand out the normal style's. In direct access mode
// the pointer is whatever was put into StyleData and may be null, so callers test it.
ui::TFont* TcxContainerStyle::GetFont() {
  if (FDirectAccessMode) return StyleData.Font;
  return GetBaseStyle()->FOwnFont.get();
}

bool TcxContainerStyle::GetHotTrack() {
  if (FDirectAccessMode) return FAssignedValues.contains(ContainerValue::csvHotTrack) ? FHotTrack : DefaultHotTrack();
  TcxContainerStyle* s = FindAssigning(ContainerValue::csvHotTrack);
  return s ? s->FHotTrack : GetBaseStyle()->DefaultHotTrack();
}

bool TcxContainerStyle::GetShadow() {
  if (FDirectAccessMode) return false;
  TcxContainerStyle* s = FindAssigning(ContainerValue::csvShadow);
  return s ? s->FShadow : GetBaseStyle()->DefaultShadow();
}

TColor TcxContainerStyle::GetTextColor() {
  if (FDirectAccessMode) return StyleData.FontColor;
  TcxContainerStyle* s = FindAssigning(ContainerValue::csvTextColor);
  return s ? s->FTextColor : DefaultTextColor();
}

ui::TFontStyles TcxContainerStyle::GetTextStyle() {
  if (FDirectAccessMode) return StyleData.Font ? StyleData.Font->Style() : ui::TFontStyles{};
  TcxContainerStyle* s = FindAssigning(ContainerValue::csvTextStyle);
  return s ? s->FTextStyle : DefaultTextStyle();
}

bool TcxContainerStyle::GetTransparentBorder() {
  if (FDirectAccessMode) return true;
  TcxContainerStyle* s = FindAssigning(ContainerValue::csvTransparentBorder);
  return s ? s->FTransparentBorder : GetBaseStyle()->DefaultTransparentBorder();
}

// Combines the base font with this style's resolved colour and font style. Assign has to come
// first, since it copies the source's colour and style as well and would undo the two calls after
// it. The returned font belongs to the style and is overwritten by the next call, so it is to be
// copied and not kept.
ui::TFont* TcxContainerStyle::GetVisibleFont() {
  if (ui::TFont* font = GetFont()) FVisibleFont->Assign(font);
  FVisibleFont->SetColor(GetTextColor());
  FVisibleFont->SetStyle(GetTextStyle());
  return FVisibleFont.get();
}

// ---- defaults

TColor TcxContainerStyle::DefaultBorderColor() {
  // A disabled and a normal border have fixed system colours. The focused and hot styles follow
  // the normal style's resolved colour, so assigning BorderColor on Style alone recolours these
  // three states while disabled keeps clBtnShadow.
  switch (FState) {
    case csDisabled: return ui::clBtnShadow;
    case csNormal: return ui::clWindowFrame;
    default: return GetBaseStyle()->GetBorderColor();
  }
}

// A normal style derives its border from the look-and-feel kind. A state style derives it from the
// normal style's border, and with hot tracking off the heavier step is skipped: for a normal
// cbsSingle, the focused style gives cbsThick with hot tracking and cbsSingle without.
TcxContainerBorderStyle TcxContainerStyle::DefaultBorderStyle() {
  if (IsBaseStyle()) return containerBorderStyleOfKind(LookAndFeel()->Kind());
  TcxContainerStyle* base = GetBaseStyle();
  const TcxContainerStateItem state = (base->GetHotTrack() || FState == csDisabled) ? FState : csNormal;
  return containerStateBorderStyle(base->GetBorderStyle(), state);
}

TColor TcxContainerStyle::DefaultColor() {
  TcxContainer* container = GetBaseStyle()->Container();
  // A style without a container, such as a controller's, counts as one that uses the parent's
  // colour and so defaults to clBtnFace.
  const bool parentColor = !container || container->DefaultParentColor();
  if (IsBaseStyle()) return parentColor ? ui::clBtnFace : ui::clWindow;
  // Disabled turns to clBtnFace only where the container does not take its parent's colour by
  // default. Otherwise, and for the focused and hot states, the normal style's resolved colour is
  // used, which may be the parent's.
  if (FState == csDisabled && !parentColor) return ui::clBtnFace;
  return GetBaseStyle()->GetColor();
}

TColor TcxContainerStyle::DefaultTextColor() {
  switch (FState) {
    case csDisabled: return DefaultDisabledTextColor();
    // Without an assigned text colour the font's own colour shows, so editing Font.Color is enough
    // to recolour the text until TextColor is set.
    case csNormal: return GetFont() ? GetFont()->Color() : ui::clWindowText;
    default: return GetBaseStyle()->GetTextColor();
  }
}

ui::TFontStyles TcxContainerStyle::DefaultTextStyle() {
  if (IsBaseStyle()) return GetFont() ? GetFont()->Style() : ui::TFontStyles{};
  return GetBaseStyle()->GetTextStyle();
}

// ---- setters

void TcxContainerStyle::SetBorderColor(TColor Value) {
  // Being equal is not enough to return early: a field can hold the value by chance while the flag
  // is missing. The first call then still marks the value as assigned and announces it; a second
  // call with the same value does nothing. The other setters follow the same rule.
  if (FAssignedValues.contains(ContainerValue::csvBorderColor) && FBorderColor == Value) return;
  FBorderColor = Value;
  AddAssigned(ContainerValue::csvBorderColor);
  Changed();
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  if (FAssignedValues.contains(ContainerValue::csvBorderStyle) && FBorderStyle == Value) return;
  FBorderStyle = Value;
  AddAssigned(ContainerValue::csvBorderStyle);
  Changed();
}

void TcxContainerStyle::SetColor(TColor Value) {
  if (FAssignedValues.contains(ContainerValue::csvColor) && FColor == Value) return;
  FColor = Value;
  // GetColor reads StyleData in direct access mode, so the value has to be stored there as well as
  // in the field.
  if (FDirectAccessMode) StyleData.Color = Value;
  AddAssigned(ContainerValue::csvColor);
  Changed();
}

void TcxContainerStyle::SetEdges(core::TcxBorders Value) {
  // A state style passes the value on to the normal style, so setting Edges on StyleHot changes
  // the edges in all states. The other values held once per container are forwarded in the same
  // way.
  if (!IsBaseStyle()) return GetBaseStyle()->SetEdges(Value);
  if (FAssignedValues.contains(ContainerValue::csvEdges) && FEdges == Value) return;
  FEdges = Value;
  AddAssigned(ContainerValue::csvEdges);
  Changed();
}

void TcxContainerStyle::SetFont(ui::TFont* Value) {
  if (!IsBaseStyle()) return GetBaseStyle()->SetFont(Value);
  if (FDirectAccessMode) {
    // Direct access mode borrows the font: the pointer is stored, not the contents. The caller
    // keeps ownership and has to keep the font alive as long as the style may read it.
    StyleData.Font = Value;
    AddAssigned(ContainerValue::csvFont);
    Changed();
    return;
  }
  FOwnFont->Assign(Value);  // FontChanged marks it assigned
  // The same font as it had is no change of the font, but the style now
  // has one of its own.
  if (!FAssignedValues.contains(ContainerValue::csvFont)) {
    AddAssigned(ContainerValue::csvFont);
    Changed();
  }
}

void TcxContainerStyle::SetHotTrack(bool Value) {
  if (!IsBaseStyle()) return GetBaseStyle()->SetHotTrack(Value);
  if (FAssignedValues.contains(ContainerValue::csvHotTrack) && FHotTrack == Value) return;
  FHotTrack = Value;
  AddAssigned(ContainerValue::csvHotTrack);
  Changed();
}

void TcxContainerStyle::SetShadow(bool Value) {
  if (!IsBaseStyle()) return GetBaseStyle()->SetShadow(Value);
  if (FAssignedValues.contains(ContainerValue::csvShadow) && FShadow == Value) return;
  FShadow = Value;
  AddAssigned(ContainerValue::csvShadow);
  Changed();
}

void TcxContainerStyle::SetTextColor(TColor Value) {
  // Compares through the getter because the current value lives in StyleData in direct access mode
  // and in FTextColor otherwise. With the flag set, the search stops at this style, so the
  // comparison is with its own value.
  if (FAssignedValues.contains(ContainerValue::csvTextColor) && GetTextColor() == Value) return;
  FTextColor = Value;
  if (FDirectAccessMode) StyleData.FontColor = Value;
  AddAssigned(ContainerValue::csvTextColor);
  Changed();
}

void TcxContainerStyle::SetTextStyle(ui::TFontStyles Value) {
  if (FAssignedValues.contains(ContainerValue::csvTextStyle) && GetTextStyle() == Value) return;
  FTextStyle = Value;
  AddAssigned(ContainerValue::csvTextStyle);
  Changed();
}

void TcxContainerStyle::SetTransparentBorder(bool Value) {
  if (!IsBaseStyle()) return GetBaseStyle()->SetTransparentBorder(Value);
  if (FAssignedValues.contains(ContainerValue::csvTransparentBorder) && FTransparentBorder == Value) return;
  FTransparentBorder = Value;
  AddAssigned(ContainerValue::csvTransparentBorder);
  Changed();
}

void TcxContainerStyle::FontChanged(rtl::TObject*) {
  // A held lock means the font is being overwritten with an inherited or copied one, which must
  // not look like a choice made for this style. The change is announced in both cases, since the
  // visible font differs either way.
  if (FFontAssignedValueLockCount == 0) AddAssigned(ContainerValue::csvFont);
  Changed();
}

// Refreshes the own font from the nearest controller that assigned one. The own font is a copy, so
// it does not follow the controller by itself; ControllerChangedNotification and SetAssignedValues
// call this. A style that assigned its own font is left alone.
void TcxContainerStyle::UpdateFont() {
  if (FDirectAccessMode || !IsBaseStyle() || FAssignedValues.contains(ContainerValue::csvFont)) return;
  ++FFontAssignedValueLockCount;
  // Releases the lock on each way out, an exception from Assign included. A lock left behind would
  // keep later font edits from being marked as assigned.
  rtl::ScopeExit unlock([&] { --FFontAssignedValueLockCount; });
  TcxContainerStyle* source = FindAssigning(ContainerValue::csvFont);
  if (source && source != this) {
    FOwnFont->Assign(source->GetFont());
  } else {
    TcxContainer* container = Container();
    // No controller supplies a font. A container that uses its parent's font gets it through the
    // control's FontChanged, so its font is left as it is; otherwise the font goes back to a fresh
    // TFont's settings.
    if (!container || !container->ParentFont()) {
      ui::TFont defaults;
      FOwnFont->Assign(&defaults);
    }
  }
}

// ---- the rest of the interface

void TcxContainerStyle::RestoreDefaults() {
  // The batch gathers the many changes below into one announcement, made when the scope exit calls
  // EndUpdate.
  BeginUpdate();
  {
    rtl::ScopeExit done([&] { EndUpdate(); });
    FAssignedValues = {};
    if (IsBaseStyle()) {
      LookAndFeel()->Reset();
      if (TcxContainer* container = Container()) {
        container->SetParentColor(false);
        container->SetParentFont(true);
      } else if (!FDirectAccessMode) {
        ui::TFont defaults;
        // The lock lets the default font in without FontChanged setting csvFont again, which was
        // cleared just above.
        ++FFontAssignedValueLockCount;
        FOwnFont->Assign(&defaults);
        --FFontAssignedValueLockCount;
      }
      TcxContainer* container = Container();
      TcxStyleController* active = ActiveStyleController();
      // The parent colour returns only if the container wants it by default and no controller
      // supplies a colour that it would cover.
      if (container && container->DefaultParentColor() &&
          !(active && active->Style()->IsValueAssigned(ContainerValue::csvColor)))
        container->SetParentColor(true);
    }
    // Marks the batch as modified even if the steps above raised no change themselves, so clearing
    // the flags alone is announced too.
    Changed();
  }
}

// Copies the raw fields, assigned or not, and then the flags that say which of them count. A
// source of another class is left to the base class. The whole copy is one batch and gives one
// announcement.
void TcxContainerStyle::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxContainerStyle*>(Source);
  if (!source) return core::TcxInterfacedPersistent::Assign(Source);
  rtl::UpdateScope done(*this);
  if (IsBaseStyle()) {
    // StyleController returns null for the default controller, and SetStyleController turns null
    // into the default, so a source on the default controller leaves this style on it as well.
    SetStyleController(source->StyleController());
    if (source->IsBaseStyle()) LookAndFeel()->Assign(source->LookAndFeel());
  }
  FBorderColor = source->FBorderColor;
  FBorderStyle = source->FBorderStyle;
  FEdges = source->FEdges;
  FHotTrack = source->FHotTrack;
  FShadow = source->FShadow;
  FTransparentBorder = source->FTransparentBorder;
  FColor = source->FColor;
  if (FDirectAccessMode) {
    // The font pointer is shared with the source here and not copied, so the source's font has to
    // outlive its use by this style.
    StyleData.Font = source->GetFont();
    StyleData.FontColor = source->GetTextColor();
  } else {
    if (IsBaseStyle() && source->GetFont()) {
      // The lock keeps the copied font from being marked as assigned. Whether it counts as
      // assigned is decided by the source's flags, copied at the end. From a source in direct
      // access mode the text colour is taken from StyleData, because there it is held apart from
      // the font.
      ++FFontAssignedValueLockCount;
      FOwnFont->Assign(source->GetFont());
      if (source->FDirectAccessMode) FOwnFont->SetColor(source->StyleData.FontColor);
      --FFontAssignedValueLockCount;
    }
    FTextColor = source->GetTextColor();
    FTextStyle = source->GetTextStyle();
  }
  FAssignedValues = source->FAssignedValues;
  Changed();
}

// Returns false for an ordinal outside the table and leaves AName untouched; the cast to int is
// what makes the range test possible.
bool TcxContainerStyle::GetStyleValueName(ContainerValue AValue, String& AName) {
  const int i = int(AValue);
  if (i < 0 || i >= cxContainerStyleValueCount) return false;
  AName = containerStyleValueNames[i];
  return true;
}

// Finds a value by name without regard to case. On failure AValue keeps what it held, so it may be
// read only after a true result.
bool TcxContainerStyle::GetStyleValue(const String& AName, ContainerValue& AValue) {
  for (int i = 0; i < GetStyleValueCount(); ++i) {
    String name;
    if (GetStyleValueName(ContainerValue(i), name) && rtl::SameText(name, AName)) {
      AValue = ContainerValue(i);
      return true;
    }
  }
  return false;
}

TcxContainerStyleValues TcxContainerStyle::InternalGetNotPublishedExtendedStyleValues() {
  return {ContainerValue::csvEdges, ContainerValue::csvFont, ContainerValue::csvHotTrack, ContainerValue::csvShadow, ContainerValue::csvTransparentBorder};
}

// Decides what a state style offers for editing and storing. LookAndFeel and StyleController are
// tested by name because they are no style values, yet exist on the normal style alone. A name
// that is neither counts as published.
bool TcxContainerStyle::IsExtendedStylePropertyPublished(const String& AName) {
  if (rtl::SameText(AName, u"LookAndFeel") || rtl::SameText(AName, u"StyleController")) return false;
  ContainerValue value;
  if (!GetStyleValue(AName, value)) return true;
  return !InternalGetNotPublishedExtendedStyleValues().contains(value);
}

// ---- streaming

namespace {

// Stored forms hold these texts, so their order has to follow the enumeration's ordinals, here and
// in the two tables below. The function-local static is built on first use, which makes it
// independent of the order in which other units initialise their globals.
const rtl::EnumInfo& containerBorderStyleNames() {
  static const rtl::EnumInfo info{u"TcxContainerBorderStyle",
                                  {u"cbsNone", u"cbsSingle", u"cbsThick", u"cbsFlat", u"cbs3D", u"cbsUltraFlat",
                                   u"cbsOffice11"}};
  return info;
}

const rtl::EnumInfo& containerEdgeNames() {
  static const rtl::EnumInfo info{u"TcxBorder", {u"bLeft", u"bTop", u"bRight", u"bBottom"}};
  return info;
}

const rtl::EnumInfo& containerFontStyleNames() {
  static const rtl::EnumInfo info{u"TFontStyle", {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"}};
  return info;
}

// Forms name the controller class when they are read back.
[[maybe_unused]] const bool kContainerStyleControllerRegistered = [] {
  rtl::RegisterClass(TcxStyleController::classInfo());
  return true;
}();

}  // namespace

bool TcxContainerStyle::IsPropertyPublished(const String& AName) const {
  // A container decides for its own styles and is told whether the asking one is a state style.
  // Without a container the normal style publishes everything and the state styles follow the
  // extended rule. The const_cast is there because that query is not declared const; it changes
  // nothing.
  if (TcxContainer* container = Container()) return container->IsStylePropertyPublished(AName, !IsBaseStyle());
  // A controller's state styles hold the same values as a container's: the
  // normal-only ones live on the normal style and are stored there.
  return IsBaseStyle() || const_cast<TcxContainerStyle*>(this)->IsExtendedStylePropertyPublished(AName);
}

// The value is a template argument so that each property gets a function of its own to pass to
// Stored, which takes no further argument. It tests this style's own flags, so a value inherited
// from a controller is not written into the form and keeps following the controller after loading.
template <TcxContainerStyleValue V>
bool TcxContainerStyle::IsValueStored() const {
  return !FDirectAccessMode && FAssignedValues.contains(V) && IsPropertyPublished(containerStyleValueNames[int(V)]);
}

bool TcxContainerStyle::IsLookAndFeelStored() const {
  // The test for a normal style comes first because state styles have no FLookAndFeel, and the
  // next operand dereferences it.
  return IsBaseStyle() && !FLookAndFeel->AssignedValues().empty() && IsPropertyPublished(u"LookAndFeel");
}

bool TcxContainerStyle::IsStyleControllerStored() const {
  // A link to the default controller is not written. A style loaded without a stored link is
  // attached to the default anyway, so storing it would only tie the form to that object.
  return IsBaseStyle() && FStyleController && FStyleController != DefaultContainerStyleController() &&
         IsPropertyPublished(u"StyleController");
}

void TcxContainerStyle::Published(rtl::PropTable<TcxContainerStyle>& p) {
  using S = TcxContainerStyle;
  using V = ContainerValue;
  // Most properties are read through the resolving getters, but each is written only when this
  // style assigned it, and then the getter returns the own value. The names have to match those in
  // containerStyleValueNames, which IsValueStored uses for the publishing test.
  p.Int("BorderColor", &S::GetBorderColor, &S::SetBorderColor).Stored(&S::IsValueStored<V::csvBorderColor>);
  p.Enum("BorderStyle", &S::GetBorderStyle, &S::SetBorderStyle, containerBorderStyleNames())
      .Stored(&S::IsValueStored<V::csvBorderStyle>);
  // The own value: the resolved colour of a container's normal style may be
  // its parent's.
  p.Int("Color", &S::FColor, &S::SetColor).Stored(&S::IsValueStored<V::csvColor>);
  p.SetOf("Edges", &S::GetEdges, &S::SetEdges, containerEdgeNames()).Stored(&S::IsValueStored<V::csvEdges>);
  p.Object("Font", &S::GetFont, &S::SetFont).Stored(&S::IsValueStored<V::csvFont>);
  p.Bool("HotTrack", &S::GetHotTrack, &S::SetHotTrack).Stored(&S::IsValueStored<V::csvHotTrack>);
  p.Object("LookAndFeel", &S::LookAndFeel, &S::SetLookAndFeel).Stored(&S::IsLookAndFeelStored);
  p.Bool("Shadow", &S::GetShadow, &S::SetShadow).Stored(&S::IsValueStored<V::csvShadow>);
  p.Object("StyleController", &S::StyleController, &S::SetStyleController).Stored(&S::IsStyleControllerStored);
  p.Int("TextColor", &S::GetTextColor, &S::SetTextColor).Stored(&S::IsValueStored<V::csvTextColor>);
  p.SetOf("TextStyle", &S::GetTextStyle, &S::SetTextStyle, containerFontStyleNames())
      .Stored(&S::IsValueStored<V::csvTextStyle>);
  p.Bool("TransparentBorder", &S::GetTransparentBorder, &S::SetTransparentBorder)
      .Stored(&S::IsValueStored<V::csvTransparentBorder>);
}

void TcxContainerStyle::DefineProperties(rtl::TFiler* Filer) {
  core::TcxInterfacedPersistent::DefineProperties(Filer);
  // Stores the fact that the font is assigned next to the font itself. A font that reads back with
  // no difference raises no change that would set the flag, so the reader sets it here. The entry
  // is written only for an assigned font and its value is then true.
  Filer->DefineProperty(
      u"IsFontAssigned",
      [this](rtl::TReader* reader) {
        if (reader->ReadBoolean()) SetAssignedValues(FAssignedValues + ContainerValue::csvFont);
      },
      [](rtl::TWriter* writer) { writer->WriteBoolean(true); }, IsValueStored<ContainerValue::csvFont>());
}

bool TcxContainerStyle::HasBorder() { return IsBaseStyle() ? true : GetBaseStyle()->HasBorder(); }

// State styles share the normal style's look-and-feel, so there is one per set of styles and a
// change through any of them affects them all.
TcxLookAndFeel* TcxContainerStyle::LookAndFeel() { return GetBaseStyle()->FLookAndFeel.get(); }
void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* Value) { LookAndFeel()->Assign(Value); }

TcxStyleController* TcxContainerStyle::ActiveStyleController() { return GetBaseStyle()->FStyleController; }

TcxStyleController* TcxContainerStyle::StyleController() {
  // Hides the default controller: a style attached to it reports null, as if no controller had
  // been chosen. Use ActiveStyleController for the controller really in effect.
  TcxStyleController* c = ActiveStyleController();
  return c == DefaultContainerStyleController() ? nullptr : c;
}

// Links the normal style to a controller. Null means the default controller, and a controller
// being destroyed means none. The default is put in before the destruction test, so it is checked
// as well. A call that is refused returns quietly and leaves the present link in place.
void TcxContainerStyle::SetStyleController(TcxStyleController* Value) {
  if (!IsBaseStyle()) return GetBaseStyle()->SetStyleController(Value);
  TcxStyleController* defaults = DefaultContainerStyleController();
  // The default controller's own styles stay unlinked, since falling back to the default would
  // link it to itself.
  if (defaults && Owner() == defaults) return;
  if (!Value) Value = defaults;
  if (Value && Value->IsDestruction()) Value = nullptr;
  // Refuse a controller whose chain leads back to this style.
  for (TcxStyleController* c = Value; c; c = c->Style()->FStyleController) {
    if (c->Style() == this) return;
    if (c->IsDestruction()) break;
  }
  if (Value == FStyleController) return;
  // The old link is undone before the new one is made, because each side sets the master
  // look-and-feel: RemoveListener clears it and AddListener sets it. In the other order the new
  // master would be lost. The notification then brings over the font and announces the change.
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = Value;
  if (FStyleController) FStyleController->AddListener(this);
  ControllerChangedNotification(FStyleController);
}

void TcxContainerStyle::ControllerChangedNotification(TcxStyleController*) {
  // Copying the controller's font changes the font too: one announcement.
  rtl::UpdateScope done(*this);
  UpdateFont();
  Changed();
}

void TcxContainerStyle::ControllerFreeNotification(TcxStyleController* AStyleController) {
  // Called by a dying controller. The link falls back to the default controller, or to none if
  // there is none or the default is the one dying.
  if (AStyleController && AStyleController == ActiveStyleController()) SetStyleController(nullptr);
}

// ---- TcxContainerStyles -------------------------------------------------------------------------

TcxContainerStyle* CreateContainerStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                        TcxContainerStyle* AParentStyle, TcxContainerStateItem AState) {
  // The address of this function also serves as the identity of the base style class:
  // AfterConstruction compares it with GetStyleClass to see whether the styles need rebuilding.
  // The caller owns the result.
  return new TcxContainerStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
}

TcxContainerStyles::TcxContainerStyles(rtl::TPersistent* AOwner, TcxContainerStyleClass AStyleClass) {
  // The normal style is made first because the other three receive it as their parent. The states'
  // ordinals are the array indexes, so csNormal has to stay 0.
  FStyles[0].reset(AStyleClass(AOwner, false, nullptr, csNormal));
  for (TcxContainerStateItem state : {csActive, csDisabled, csHotTrack})
    FStyles[int(state)].reset(AStyleClass(AOwner, false, FStyles[0].get(), state));
}

TcxContainerStyles::~TcxContainerStyles() {
  // Goes backwards so that the state styles die before the normal style, to which they hold a
  // plain pointer.
  for (int i = 3; i >= 0; --i) FStyles[i].reset();
}

void TcxContainerStyles::SetOnChanged(const TcxContainerStyleChangedEvent& AEvent) {
  for (auto& style : FStyles) style->SetOnChanged(AEvent);
}

// ---- TcxStyleController -------------------------------------------------------------------------

TcxStyleController::TcxStyleController(rtl::TComponent* AOwner)
    : TcxStyleController(AOwner, &CreateContainerStyle) {}

TcxStyleController::TcxStyleController(rtl::TComponent* AOwner, TcxContainerStyleClass AStyleClass)
    : core::TcxScalableComponent(AOwner) {
  // The handler is attached after the styles are built, so their construction is not reported to a
  // half-built controller. While being built, the normal style links to the default controller, so
  // controllers fall back on the default like any other style.
  FStyles = std::make_unique<TcxContainerStyles>(this, AStyleClass);
  FStyles->SetOnChanged(rtl::TNotifyEvent::bind<&TcxStyleController::StyleChanged>(this));
}

TcxStyleController::~TcxStyleController() {
  // Set first because other code asks for it while the listeners are being released: FindAssigning
  // stops at a dying controller, SetStyleController refuses one and Changed no longer notifies.
  FIsDestruction = true;
  // Cleared before the listeners are told. They look for the default controller next and would
  // otherwise find this one.
  if (cxContainerDefaultStyleController == this) cxContainerDefaultStyleController = nullptr;
  // Each listener reacts by unlinking, and RemoveListener erases it from FListeners during the
  // loop. Going from the end keeps the remaining indexes valid, and the second bounds test covers
  // a listener whose handler removes more than itself.
  for (size_t i = FListeners.size(); i-- > 0;) {
    if (i < FListeners.size()) FListeners[i]->ControllerFreeNotification(this);
  }
  FStyles.reset();
}

void TcxStyleController::Published(rtl::PropTable<TcxStyleController>& p) {
  using C = TcxStyleController;
  // Only a view of Style.StyleController, which stores the link.
  p.Object("FakeStyleController", &C::FakeStyleController, &C::SetFakeStyleController).Stored(false);
  p.Object("Style", &C::Style, &C::SetStyle);
  p.Object("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  p.Object("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  p.Object("StyleHot", &C::StyleHot, &C::SetStyleHot);
  p.Event("OnStyleChanged", &C::OnStyleChanged, &C::SetOnStyleChanged);
}

void TcxStyleController::Loaded() {
  core::TcxScalableComponent::Loaded();
  // Passes on once what was read from the form, after the properties are complete.
  Changed();
}

void TcxStyleController::Changed() {
  if (FOnStyleChanged) FOnStyleChanged(this);
  if (FIsDestruction) return;
  // Works on a copy because a notified style may unlink itself or free others, which alters
  // FListeners. The lookup before each call skips a style that has left the list in the meantime
  // and may no longer exist. A style added during the loop is not called here; SetStyleController
  // has already brought it up to date.
  const std::vector<TcxContainerStyle*> listeners = FListeners;
  for (TcxContainerStyle* style : listeners) {
    if (std::find(FListeners.begin(), FListeners.end(), style) != FListeners.end())
      style->ControllerChangedNotification(this);
  }
}

// A style is listed once, however often it is added. From here on its look-and-feel takes the
// controller's as its master, so settings it does not make itself come from there.
void TcxStyleController::AddListener(TcxContainerStyle* AStyle) {
  if (!AStyle || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
  FListeners.push_back(AStyle);
  AStyle->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
}

void TcxStyleController::RemoveListener(TcxContainerStyle* AStyle) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AStyle);
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  // Detaches the look-and-feel from the controller's, which may be destroyed before the style is.
  if (TcxLookAndFeel* lf = AStyle->LookAndFeel()) lf->SetMasterLookAndFeel(nullptr);
}

void TcxStyleController::ChangeScale(int M, int D) {
  for (TcxContainerStateItem state : {csNormal, csActive, csDisabled, csHotTrack}) {
    TcxContainerStyle* style = FStyles->Style(state);
    // Scales only fonts assigned here. An inherited font is scaled at the controller that owns it
    // and arrives as a copy, so scaling it here too would apply the factor twice. A height of -12
    // with M = 144 and D = 96 becomes -18. Setting the height fires FontChanged, which carries the
    // new font to the listeners.
    if (style->AssignedValues().contains(ContainerValue::csvFont) && style->GetFont())
      style->GetFont()->SetHeight(rtl::MulDiv(style->GetFont()->Height(), M, D));
  }
}

// ---- unit routines ------------------------------------------------------------------------------

TcxContainer* GetcxContainer(ui::TControl* AControl) {
  // Accepts the container itself or the control inside it, and returns null for anything else. A
  // null argument gives null as well, since dynamic_cast of a null pointer yields null.
  if (auto* container = dynamic_cast<TcxContainer*>(AControl)) return container;
  if (auto* inner = dynamic_cast<IcxContainerInnerControl*>(AControl)) return inner->GetControlContainer();
  return nullptr;
}

TRect GetControlRect(ui::TControl* AControl) { return TRect{0, 0, AControl->Width(), AControl->Height()}; }

// Moves in the sides that are not in AEdges. For {0, 0, 100, 20}, W = 2 and all edges but the left
// the result is {2, 0, 100, 20}. A negative W pushes those sides outwards instead, which
// DrawBorder uses. ExtendRectByBorders works on the other set: it moves the sides that are in
// AEdges, and outwards.
TRect InflateRectByBorders(const TRect& R, int W, core::TcxBorders AEdges) {
  TRect r = R;
  if (!AEdges.contains(core::bLeft)) r.left += W;
  if (!AEdges.contains(core::bTop)) r.top += W;
  if (!AEdges.contains(core::bRight)) r.right -= W;
  if (!AEdges.contains(core::bBottom)) r.bottom -= W;
  return r;
}

TRect ExtendRectByBorders(const TRect& R, int W, core::TcxBorders AEdges) {
  TRect r = R;
  if (AEdges.contains(core::bLeft)) r.left -= W;
  if (AEdges.contains(core::bTop)) r.top -= W;
  if (AEdges.contains(core::bRight)) r.right += W;
  if (AEdges.contains(core::bBottom)) r.bottom += W;
  return r;
}

// Fills R except for AInner, which must lie within R. An empty AInner means there is nothing to
// leave out, and R equal to AInner means there is nothing to fill.
void InternalFillRect(core::TcxCanvas* ACanvas, const TRect& R, const TRect& AInner, TColor AColor) {
  if (containerIsEmpty(R) || R == AInner) return;
  if (containerIsEmpty(AInner)) {
    ACanvas->FillRect(R, AColor);
    return;
  }
  // The side bands take the full height and the top and bottom bands fit between them, so no pixel
  // is filled twice. For {0, 0, 100, 20} around {2, 2, 98, 18} they are {0, 0, 2, 20}, {2, 0, 98,
  // 2}, {98, 0, 100, 20} and {2, 18, 98, 20}.
  ACanvas->FillRect(TRect{R.left, R.top, AInner.left, R.bottom}, AColor);
  ACanvas->FillRect(TRect{AInner.left, R.top, AInner.right, AInner.top}, AColor);
  ACanvas->FillRect(TRect{AInner.right, R.top, R.right, R.bottom}, AColor);
  ACanvas->FillRect(TRect{AInner.left, AInner.bottom, AInner.right, R.bottom}, AColor);
}

int GetContainerBorderWidth(TcxContainerBorderStyle ABorderStyle) {
  // Asks the standard painter, whatever look the container itself has. Without that painter the
  // width is 0.
  TcxCustomLookAndFeelPainter* painter = cxLookAndFeelPaintersManager()->GetPainter(TcxLookAndFeelStyle::lfsStandard);
  return painter ? painter->GetContainerBorderWidth(ABorderStyle) : 0;
}

int GetContainerBorderWidth(TcxLookAndFeelKind AKind) {
  return GetContainerBorderWidth(containerBorderStyleOfKind(AKind));
}

TColor GetContainerBorderColor(bool AIsHighlight, bool AIsOffice11Style) {
  if (!AIsHighlight) return ui::clBtnShadow;
  return AIsOffice11Style ? core::dxOffice11SelectedBorderColor : ui::clHighlight;
}

void DrawContainerShadow(core::TcxCanvas* ACanvas, const TRect& R) {
  const int w = cxContainerShadowWidth;
  // The two bands form an L shifted down and right by the shadow's width. The bottom band ends at
  // R.right and the right band reaches down to R.bottom + w, so the corner is painted once. Each
  // band is then taken out of the clip region, which keeps later painting on this canvas from
  // covering it.
  const TRect bottom{R.left + w, R.bottom, R.right, R.bottom + w};
  const TRect right{R.right, R.top + w, R.right + w, R.bottom + w};
  ACanvas->FillRect(bottom, cxContainerShadowColor);
  ACanvas->ExcludeClipRect(bottom);
  ACanvas->FillRect(right, cxContainerShadowColor);
  ACanvas->ExcludeClipRect(right);
}

// ---- TcxContainerViewInfo -----------------------------------------------------------------------

TcxContainerViewInfo* CreateContainerViewInfo(TcxContainer* AOwner) { return new TcxContainerViewInfo(AOwner); }

TcxContainerStyles* CreateContainerStyles(rtl::TPersistent* AOwner, TcxContainerStyleClass AStyleClass) {
  return new TcxContainerStyles(AOwner, AStyleClass);
}

void TcxContainerViewInfo::Assign(TcxContainerViewInfo* Source) {
  // Takes over the client rectangle alone, so a replaced view info still answers GetClientBounds
  // before the first refresh. The other rectangles are worked out by CalculateViewInfo.
  if (Source) ClientRect = Source->ClientRect;
}

// A new, empty region on each call. It is a GDI handle, so whoever receives it has to release it.
gdi::HRGN TcxContainerViewInfo::GetUpdateRegion() { return gdi::CreateRectRgn(0, 0, 0, 0); }

void TcxContainerViewInfo::UpdateStyle(TcxContainerStyle* AStyle) {
  Painter = AStyle->LookAndFeel()->Painter();
  UseSkins = AStyle->LookAndFeel()->SkinPainter() != nullptr;
}

void TcxContainerViewInfo::Offset(int DX, int DY) {
  // Before the first calculation the rectangles hold no position to move, and the refresh that
  // fills them starts from the control's size anyway.
  if (!FCalculated) return;
  auto move = [&](TRect& r) { r = TRect{r.left + DX, r.top + DY, r.right + DX, r.bottom + DY}; };
  move(BorderRect);
  move(Bounds);
  move(ClientRect);
}

void TcxContainerViewInfo::DrawBorder(core::TcxCanvas* ACanvas, TRect R) {
  if (Shadow) DrawContainerShadow(ACanvas, R);
  // The negative width moves the undrawn sides outwards by one border width, so the painter's
  // frame lies beyond the area on those sides. With a width of 2 and no left edge, R.left goes
  // from 0 to -2. The shadow is drawn before this because it belongs to the unmoved rectangle.
  R = InflateRectByBorders(R, -BorderWidth, Edges);
  if (Painter) Painter->DrawContainerBorder(ACanvas, R, GetContainerBorderStyle(), BorderWidth, BorderColor, Edges);
}

void TcxContainerViewInfo::DrawNativeBackground(core::TcxCanvas* ACanvas) {
  const bool withBorder = Owner->Style()->HasBorder() && BorderStyle != TcxContainerBorderStyle::cbsNone;
  core::HTHEME theme = withBorder ? core::OpenTheme(ThemedObjectType) : nullptr;
  // Without a border to show, or without an open theme, the whole area simply gets the background
  // colour.
  if (!theme) {
    ACanvas->FillRect(Bounds, FBackgroundColor);
    return;
  }
  // The theme tells how much of Bounds its frame leaves free. If the query fails, content equals
  // Bounds; InternalFillRect then draws nothing and the background fills everything.
  win::RECT content = Bounds;
  if (core::GetThemeBackgroundContentRect(theme, ACanvas->Handle(), NativePart, NativeState, Bounds, content) !=
      core::dxS_OK)
    content = Bounds;
  TColor frame = ui::clBtnShadow;
  cxGetThemeColor(ThemedObjectType, NativePart, NativeState, theme::TMT_BORDERCOLOR, frame);
  InternalFillRect(ACanvas, Bounds, content, frame);
  ACanvas->FillRect(content, FBackgroundColor);
}

void TcxContainerViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  if (NativeStyle) {
    DrawNativeBackground(ACanvas);
    return;
  }
  // The border sits just outside BorderRect on the drawn edges.
  TRect r = BorderRect;
  // BorderRect is the inside of the frame, so the outer rectangle is found by adding the border
  // back. {2, 2, 98, 18} with a width of 2 and all edges becomes {0, 0, 100, 20}; without the left
  // edge the left side goes to 0 and then back to 2.
  r.left -= BorderWidth;
  r.top -= BorderWidth;
  if (Edges.contains(core::bRight)) r.right += BorderWidth;
  if (Edges.contains(core::bBottom)) r.bottom += BorderWidth;
  // Undrawn left/top edges give their room back.
  if (!Edges.contains(core::bLeft)) r.left += BorderWidth;
  if (!Edges.contains(core::bTop)) r.top += BorderWidth;
  // DrawBorder paints the shadow too, so a container without a border gets neither here.
  if (BorderWidth > 0 && GetContainerBorderStyle() != TcxContainerBorderStyle::cbsNone) DrawBorder(ACanvas, r);
  ACanvas->FillRect(BorderRect, FBackgroundColor);
}

// ---- TcxContainer -------------------------------------------------------------------------------

TcxContainer::TcxContainer(rtl::TComponent* AOwner) : TcxControl(AOwner) {
  // Holds back ContainerStyleChanged, ColorChanged and refreshes while the parts are being put
  // together. AfterConstruction raises it again for its own work.
  FIsCreating = true;
  // The base classes first, so the styles and the view info exist while a
  // descendant's constructor runs; AfterConstruction swaps in its own.
  FStyles.reset(CreateContainerStyles(this, &CreateContainerStyle));
  FStyles->SetOnChanged(rtl::TNotifyEvent::bind<&TcxContainer::ContainerStyleChanged>(this));
  FActiveStyleData.State = {csNormal};
  FActiveStyleData.Style = Style();
  FViewInfo.reset(CreateContainerViewInfo(this));
  // The control's look-and-feel follows the normal style's, which in turn follows the
  // controller's, so a setting made on a controller reaches the control through two links. The
  // link has to be cut before the styles are destroyed.
  LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  SetControlStyle(ControlStyle() + ui::csCaptureMouse + ui::csSetCaption);
  SetTabStop(true);
  // These set the control's starting colour. FIsCreating makes ColorChanged return early, so
  // clWindow is not recorded as a colour the style was given.
  SetParentColor(false);
  SetColor(ui::clWindow);
  ClearSavedChildControlRegions();
  FIsCreating = false;
}

// Tells whether AOwn already looks as it would after ASource was assigned to it. Fonts of equal
// resolution are compared by height. Otherwise the height is computed from the point size: 9
// points at 144 pixels per inch give -MulDiv(9, 144, 72) = -18. The colour comes in separately, so
// it need not be the source's own.
bool cxFontMatchesAssigned(ui::TFont* AOwn, ui::TFont* ASource, ui::TColor AColor) {
  const int height = AOwn->PixelsPerInch() == ASource->PixelsPerInch()
                         ? ASource->Height()
                         : -rtl::MulDiv(ASource->Size(), AOwn->PixelsPerInch(), 72);
  return AOwn->Name() == ASource->Name() && AOwn->Height() == height && AOwn->Style() == ASource->Style() &&
         AOwn->Charset() == ASource->Charset() && AOwn->Pitch() == ASource->Pitch() &&
         AOwn->Orientation() == ASource->Orientation() && AOwn->Quality() == ASource->Quality() &&
         AOwn->Color() == AColor;
}

void TcxContainer::AfterConstruction() {
  FIsCreating = true;
  {
    rtl::ScopeExit created([&] { FIsCreating = false; });
    TcxControl::AfterConstruction();
    const TcxContainerStylesClass stylesClass = GetStylesClass();
    const TcxContainerStyleClass styleClass = GetStyleClass();
    // The constructor has already built styles of the base classes; they are rebuilt only if a
    // descendant names another class. Virtual calls reach the descendant here, which they could
    // not do from the base constructor.
    if (stylesClass != &CreateContainerStyles || styleClass != &CreateContainerStyle)
      RecreateStyles(stylesClass, styleClass);
    // The new object is made and filled before the old one is released, since Assign reads from
    // the old one.
    std::unique_ptr<TcxContainerViewInfo> viewInfo(CreateViewInfo());
    viewInfo->Assign(FViewInfo.get());
    FViewInfo = std::move(viewInfo);
    // A colour of the style's own, or a parent colour the container asks for.
    SetParentColor(DefaultParentColor() && !IsInplace() && !Style()->IsValueAssigned(ContainerValue::csvColor) &&
                   !(Style()->ActiveStyleController() &&
                     Style()->ActiveStyleController()->Style()->IsValueAssigned(ContainerValue::csvColor)));
    if (!ParentColor()) {
      // Keeps ColorChanged from writing the colour back into the style, which would turn a default
      // into an assigned value and store it in forms.
      FInternalSetting = true;
      rtl::ScopeExit done([&] { FInternalSetting = false; });
      SetColor(Style()->IsValueAssigned(ContainerValue::csvColor) ? Style()->GetStyleColor() : ui::clWindow);
    }
  }
  // Waits until FIsCreating is false again, because CanRefreshContainer refuses while it is set.
  if (HandleAllocated()) ShortRefreshContainer(false);
}

void TcxContainer::RecreateStyles(TcxContainerStylesClass AStylesClass, TcxContainerStyleClass AStyleClass) {
  // The new set is complete, values copied, before the old one goes, as Assign reads from the old
  // styles. No change handler is attached yet, so the copying is not reported.
  std::unique_ptr<TcxContainerStyles> styles(AStylesClass(this, AStyleClass));
  for (TcxContainerStateItem state : {csNormal, csActive, csDisabled, csHotTrack})
    styles->Style(state)->Assign(FStyles->Style(state));
  // Detaches the control from the old styles first: its look-and-feel would otherwise keep a
  // master that dies with them, and their teardown could still call the handler. Both links are
  // made again to the new set below.
  LookAndFeel()->SetMasterLookAndFeel(nullptr);
  FStyles->SetOnChanged(nullptr);
  FStyles = std::move(styles);
  FStyles->SetOnChanged(rtl::TNotifyEvent::bind<&TcxContainer::ContainerStyleChanged>(this));
  FActiveStyleData.State = FViewInfo->ContainerState;
  // The cached style belongs to the released set. With null here GetActiveStyle looks it up afresh
  // on its next call.
  FActiveStyleData.Style = nullptr;
  LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
}

TcxContainer::~TcxContainer() {
  // Stops refreshes and style handling during the teardown. Tracking ends next, because the
  // tracker knows this object as its caller, and the styles go last, after the control's
  // look-and-feel has let go of theirs.
  FIsDestroyingContainer = true;
  EndMouseTracking();
  if (FInnerControl) FInnerControl->RemoveFreeNotification(this);
  FViewInfo.reset();
  LookAndFeel()->SetMasterLookAndFeel(nullptr);
  FStyles->SetOnChanged(nullptr);
  FStyles.reset();
}

// Attaches the control the container frames, without taking ownership. Its OnEnter and OnExit
// events are taken over by the container and replace handlers set there before. Both are cleared
// again when the control is exchanged, and the refresh at the end places the new one and gives it
// its colour and font.
void TcxContainer::SetInnerControl(ui::TWinControl* Value) {
  if (FInnerControl == Value) return;
  if (FInnerControl) {
    FInnerControl->RemoveFreeNotification(this);
    FInnerControl->SetOnEnter(nullptr);
    FInnerControl->SetOnExit(nullptr);
  }
  FInnerControl = Value;
  if (FInnerControl) {
    // Asks to be told when the control is freed elsewhere; Notification then drops the pointer.
    FInnerControl->FreeNotification(this);
    // The state follows the inner control's focus.
    FInnerControl->SetOnEnter(rtl::TNotifyEvent::bind<&TcxContainer::InnerControlEnterExit>(this));
    FInnerControl->SetOnExit(rtl::TNotifyEvent::bind<&TcxContainer::InnerControlEnterExit>(this));
  }
  ShortRefreshContainer(false);
}

void TcxContainer::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  // Sets the field directly and not through SetInnerControl, which would still call methods on the
  // control that is being destroyed.
  if (Operation == rtl::TOperation::opRemove && AComponent == FInnerControl) FInnerControl = nullptr;
}

void TcxContainer::Published(rtl::PropTable<TcxContainer>& p) {
  using C = TcxContainer;
  p.Object("Style", &C::Style, &C::SetStyle);
  p.Object("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  p.Object("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  p.Object("StyleHot", &C::StyleHot, &C::SetStyleHot);
}

bool TcxContainer::IsStylePropertyPublished(const String& APropertyName, bool AIsStateStyle) {
  // Two filters apply: a state style first has to pass its own rule for state styles, then the
  // container's list of unpublished values is checked for both kinds of style. A name that is no
  // style value passes the second filter.
  if (AIsStateStyle && !Style()->IsExtendedStylePropertyPublished(APropertyName)) return false;
  ContainerValue value;
  if (Style()->GetStyleValue(APropertyName, value) && InternalGetNotPublishedStyleValues().contains(value))
    return false;
  return true;
}

bool TcxContainer::IsStyleAssigned(ContainerValue AValue) {
  // Counts a value chosen on the normal style or on the one in effect, controllers included. The
  // skin and theme colours give way when this is true.
  return Style()->IsValueAssigned(AValue) || ActiveStyle()->IsValueAssigned(AValue);
}

TcxContainerStyle* TcxContainer::GetActiveStyle() {
  if (FActiveStyleData.Style && FActiveStyleData.State == FViewInfo->ContainerState) return FActiveStyleData.Style;
  FActiveStyleData.State = FViewInfo->ContainerState;
  FActiveStyleData.Style = InternalGetActiveStyle();
  return FActiveStyleData.Style;
}

// The order sets the priority: disabled beats focused, and focused beats hot. A focused container
// under the mouse has both csActive and csHotTrack and shows StyleFocused. Hot counts only while
// the normal style has hot tracking on.
TcxContainerStyle* TcxContainer::InternalGetActiveStyle() {
  const TcxContainerState state = FViewInfo->ContainerState;
  if (state.contains(csDisabled)) return StyleDisabled();
  if (state.contains(csActive)) return StyleFocused();
  if (Style()->GetHotTrack() && state.contains(csHotTrack)) return StyleHot();
  return Style();
}

// The container counts as focused when either its own window or the inner control has the focus,
// since for the user the two are one editor. At design time it is never focused.
bool TcxContainer::Focused() {
  if (IsDesigning() || !HandleAllocated()) return false;
  if (IsContainerFocused()) return true;
  return FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused();
}

void TcxContainer::SetFocus() {
  if (IsDesigning() || Focused()) return;
  TcxControl::SetFocus();
  // The container takes the focus first and then hands it on. The test covers the case where the
  // WM_SETFOCUS handling in WndProc has already moved it to the inner control; then there is
  // nothing left to do.
  if (FInnerControl && IsContainerFocused() && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

bool TcxContainer::CanFocusOnClick() {
  // A press the inner control passes on must not pull the focus off it.
  if (FInnerControlMouseDown) return false;
  // With the focus already inside the editor, a click on the frame leaves it there.
  if (FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused()) return false;
  return TcxControl::CanFocusOnClick();
}

void TcxContainer::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  ui::TControlWatch watch(this);
  TcxControl::KeyDown(Key, Shift);
  // A handler that freed this container took the key.
  if (!watch.Alive()) {
    Key = 0;
    return;
  }
  // Only Tab and Shift+Tab are handled, and only if the container accepts them. Other keys stay
  // with what the inherited handler did.
  if (Key != win::VK_TAB || !Focused() || Shift.contains(ui::ssAlt) || Shift.contains(ui::ssCtrl) ||
      !CanContainerHandleTabs())
    return;
  // Cleared before the focus moves, so the key counts as used and is not acted on again by the
  // caller.
  Key = 0;
  if (ui::TCustomForm* form = ui::GetParentForm(this))
    form->SelectNext(form->ActiveControl() ? form->ActiveControl() : this, !Shift.contains(ui::ssShift), true);
  // Nothing else took the focus: it stays inside the editor, on its inner control.
  if (HandleAllocated() && win::GetFocus() == Handle() && FInnerControl && FInnerControl->CanFocus())
    FInnerControl->SetFocus();
}

void TcxContainer::GetTabOrderList(std::vector<ui::TWinControl*>& AList) {
  TcxControl::GetTabOrderList(AList);
  if (!FInnerControl) return;
  ui::TCustomForm* form = ui::GetParentForm(this);
  // Applies while the inner control is the form's active control. The form looks for the
  // neighbours of the active control, so the inner control has to stand where the container stands
  // in the order.
  if (!form || form->ActiveControl() != FInnerControl) return;
  const auto self = std::find(AList.begin(), AList.end(), static_cast<ui::TWinControl*>(this));
  const auto inner = std::find(AList.begin(), AList.end(), FInnerControl);
  if (self == AList.end() || inner == AList.end()) return;
  *self = FInnerControl;
  // The inner control has taken the container's place above, so its own entry goes. A list of A,
  // container, inner, B becomes A, inner, inner, B and then A, inner, B. The position was looked
  // up before the overwrite and therefore still points at the second entry.
  AList.erase(inner);
}

void TcxContainer::SetDragMode(ui::TDragMode Value) {
  TcxControl::SetDragMode(Value);
  // Presses on the text arrive at the inner control's window, so it needs the same drag setting as
  // its container.
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

void TcxContainer::SetDragKind(ui::TDragKind Value) {
  TcxControl::SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

void TcxContainerAccess::MouseDown(TcxContainer* C, ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // Marks the press as one passed on by the inner control. CanFocusOnClick reads the flag and
  // refuses, so the focus is not pulled from the inner control to the frame.
  C->FInnerControlMouseDown = true;
  rtl::ScopeExit done([C] { C->FInnerControlMouseDown = false; });
  C->MouseDown(Button, Shift, X, Y);
}

void TcxContainerAccess::BeginAutoDrag(TcxContainer* C, const TPoint& AScreenPoint) {
  if (!C->HandleAllocated()) return;
  // A drag starts only if the detection reports one; a plain click returns without dragging.
  if (cxDragDetect(C->Handle(), AScreenPoint) == TcxDragDetect::ddDrag) C->BeginDrag(true, -1);
}

TColor TcxContainer::GetSizeGripColor() {
  TcxCustomLookAndFeelPainter* painter = GetLookAndFeelPainter();
  return painter ? painter->DefaultSizeGripAreaColor() : ui::clBtnFace;
}

bool TcxContainer::MayFocus() { return !(FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused()); }

TcxCustomLookAndFeelPainter* TcxContainer::GetLookAndFeelPainter() { return Style()->LookAndFeel()->Painter(); }

bool TcxContainer::IsNativeStyle() {
  // Themed frames need the visual-styles engine; without an active theme the
  // painter path applies.
  return AreVisualStylesMustBeUsed(Style()->LookAndFeel()->NativeStyle(), GetBackgroundThemedObjectType());
}

int TcxContainer::GetBackgroundNativePart() {
  // The edit part of the current theme generation (with its own border states).
  return 3;
}

int TcxContainer::GetBackgroundNativeState() {
  // The order decides where several conditions hold: a read-only editor that has the focus gives 6
  // and not 5, and a disabled one gives 4 whatever else is true.
  const TcxContainerState state = FViewInfo->ContainerState;
  if (state.contains(csDisabled)) return 4;
  if (IsReadOnly()) return 6;
  if (state.contains(csActive)) return 5;
  if (state.contains(csHotTrack)) return 2;
  return 1;
}

TcxEditStateColorKind TcxContainer::GetEditStateColorKind() {
  if (!Enabled()) return TcxEditStateColorKind::esckDisabled;
  return Focused() ? TcxEditStateColorKind::esckNormal : TcxEditStateColorKind::esckInactive;
}

TcxContainerColorSettings TcxContainer::GetColorSettingsByPainter() {
  TcxContainerColorSettings settings;
  // The view info has no painter before its first calculation, so the look-and-feel is asked
  // directly. With neither, the settings are returned as they were created.
  TcxCustomLookAndFeelPainter* painter = FViewInfo->Painter ? FViewInfo->Painter : GetLookAndFeelPainter();
  if (!painter) return settings;
  const TcxEditStateColorKind kind = GetEditStateColorKind();
  settings.BackgroundColor = painter->DefaultEditorBackgroundColorEx(kind);
  settings.TextColor = painter->DefaultEditorTextColorEx(kind);
  return settings;
}

TColor TcxContainer::GetDefaultBackgroundColorByPainter() { return GetColorSettingsByPainter().BackgroundColor; }

TColor TcxContainer::GetDefaultTextColorByPainter() { return GetColorSettingsByPainter().TextColor; }

TColor TcxContainer::GetBorderColorByPainter(bool AIsHighlight) {
  TcxCustomLookAndFeelPainter* painter = FViewInfo->Painter ? FViewInfo->Painter : GetLookAndFeelPainter();
  return painter ? painter->GetContainerBorderColor(AIsHighlight) : GetContainerBorderColor(AIsHighlight, false);
}

ui::TFont* TcxContainer::GetVisibleFont() {
  ui::TFont* font = ActiveStyle()->GetVisibleFont();
  if (!FViewInfo->UseSkins || IsStyleAssigned(ContainerValue::csvTextColor)) return font;
  // A skin gives the text its own colour unless the style chose one.
  if (!FVisibleFont) FVisibleFont = std::make_unique<ui::TFont>();
  FVisibleFont->Assign(font);
  const TColor skinColor = GetDefaultTextColorByPainter();
  // clDefault and clNone mean that the skin names no text colour; the style's colour, copied just
  // above, then stays. The separate font keeps the skin's colour out of the style's own visible
  // font.
  if (skinColor != ui::clDefault && skinColor != ui::clNone) FVisibleFont->SetColor(skinColor);
  return FVisibleFont.get();
}

bool TcxContainer::HasShadow() { return ActiveStyle()->GetShadow() && !FViewInfo->NativeStyle; }

// Works out all that painting needs. The order matters because the getters called here read the
// view info themselves: painter and native flag come first, then the state, then the active style,
// and only after them the border, its extent and the colours.
void TcxContainer::CalculateViewInfo(const TPoint& P, bool AIsMouseEvent) {
  TcxContainerViewInfo* vi = FViewInfo.get();
  vi->SetCalculated();
  vi->NativeStyle = IsNativeStyle();
  vi->UpdateStyle(Style());
  TcxContainerState state;
  // Disabled and design time exclude the other states. Otherwise the container is active or
  // normal, and hot is added on top when a mouse event found the cursor inside the visible bounds.
  if (!Enabled()) {
    state = {csDisabled};
  } else if (IsDesigning()) {
    state = {csNormal};
  } else {
    state = Focused() ? TcxContainerState{csActive} : TcxContainerState{csNormal};
    if (AIsMouseEvent && core::cxRectPtIn(GetVisibleBounds(), P)) state += csHotTrack;
  }
  // Has to be stored before GetActiveStyle is called, which picks the style by the state held in
  // the view info.
  vi->ContainerState = state;
  TcxContainerStyle* active = GetActiveStyle();
  if (!active->GetHotTrack())
    vi->HotState = TcxContainerHotState::chsNoHotTrack;
  else if (state.contains(csActive) || state.contains(csHotTrack))
    vi->HotState = TcxContainerHotState::chsSelected;
  else
    vi->HotState = TcxContainerHotState::chsNormal;
  if (vi->NativeStyle) {
    vi->ThemedObjectType = GetBackgroundThemedObjectType();
    // A themed frame takes the border style from the normal style; the differences between states
    // come from NativeState, which the theme draws.
    vi->BorderStyle = Style()->GetBorderStyle();
    vi->NativePart = GetBackgroundNativePart();
    vi->NativeState = GetBackgroundNativeState();
  } else {
    vi->BorderStyle = active->GetBorderStyle();
    // These two are drawn as single lines. What sets them apart is the colour, and GetBorderColor
    // reads the style's own border for that, not this replaced value.
    if (vi->BorderStyle == TcxContainerBorderStyle::cbsUltraFlat ||
        vi->BorderStyle == TcxContainerBorderStyle::cbsOffice11)
      vi->BorderStyle = TcxContainerBorderStyle::cbsSingle;
  }
  vi->Bounds = TRect{0, 0, Width(), Height()};
  // The extent depends on NativeStyle and BorderStyle set above. A control of 100 by 20 with a
  // transparent border and no shadow has an extent of 2 on each side, so BorderRect becomes {2, 2,
  // 98, 18}, and the inner control is placed there.
  const TRect extent = GetBorderExtent();
  vi->BorderRect = TRect{extent.left, extent.top, Width() - extent.right, Height() - extent.bottom};
  vi->ClientRect = vi->BorderRect;
  vi->BorderWidth = vi->Painter ? vi->Painter->GetContainerBorderWidth(vi->BorderStyle)
                                : GetContainerBorderWidth(vi->BorderStyle);
  vi->Edges = active->GetEdges();
  vi->Shadow = HasShadow();
  vi->BorderColor = GetBorderColor();
  vi->SetBackgroundColor(GetBackgroundColor());
}

TRect TcxContainer::GetBorderExtent() {
  TRect r{};
  TcxContainerStyle* active = ActiveStyle();
  const bool native = FViewInfo->NativeStyle;
  // The first match decides: a transparent border reserves 2 on each side whether or not a line is
  // drawn, no border reserves nothing, a themed frame reserves 2, and a painted border reserves
  // its width on the drawn edges only.
  if (active->GetTransparentBorder()) {
    r = TRect{2, 2, 2, 2};
  } else if (!active->HasBorder() || (native && FViewInfo->BorderStyle == TcxContainerBorderStyle::cbsNone)) {
    r = TRect{};
  } else if (native) {
    r = TRect{2, 2, 2, 2};
  } else {
    TcxContainerBorderStyle style = active->GetBorderStyle();
    // The same replacement as in CalculateViewInfo. The two have to agree, or the room reserved
    // would differ from the line drawn.
    if (style == TcxContainerBorderStyle::cbsUltraFlat || style == TcxContainerBorderStyle::cbsOffice11)
      style = TcxContainerBorderStyle::cbsSingle;
    const int w = GetContainerBorderWidth(style);
    const core::TcxBorders edges = active->GetEdges();
    r = TRect{edges.contains(core::bLeft) ? w : 0, edges.contains(core::bTop) ? w : 0,
              edges.contains(core::bRight) ? w : 0, edges.contains(core::bBottom) ? w : 0};
  }
  // The shadow lies right and below, so only those two sides grow.
  if (HasShadow()) {
    r.right += cxContainerShadowWidth;
    r.bottom += cxContainerShadowWidth;
  }
  return r;
}

TColor TcxContainer::GetBorderColor() {
  const TcxContainerState state = FViewInfo->ContainerState;
  TcxContainerStyle* active = ActiveStyle();
  // The border lights up for the focus, for the mouse if hot tracking is on, and at design time
  // for an enabled control.
  const bool highlighted = state.contains(csActive) || (state.contains(csHotTrack) && active->GetHotTrack()) ||
                           (IsDesigning() && Enabled());
  if (FViewInfo->UseSkins && !IsStyleAssigned(ContainerValue::csvBorderColor))
    return GetBorderColorByPainter(highlighted);
  const TcxContainerBorderStyle style = active->GetBorderStyle();
  if (style != TcxContainerBorderStyle::cbsUltraFlat && style != TcxContainerBorderStyle::cbsOffice11)
    return active->GetBorderColor();
  // The ultra-flat and Office 11 borders take a system or Office colour chosen by the highlight,
  // so a BorderColor assigned to the style does not show with them.
  return GetContainerBorderColor(highlighted, style == TcxContainerBorderStyle::cbsOffice11);
}

TColor TcxContainer::GetBackgroundColor() {
  // A skin paints editors in its own colour unless one was chosen or the
  // parent's is used.
  if (FViewInfo->UseSkins && !IsStyleAssigned(ContainerValue::csvColor) && !ParentColor())
    return GetDefaultBackgroundColorByPainter();
  TColor color = ActiveStyle()->GetColor();
  // A disabled themed editor takes the theme's own disabled fill unless a colour was chosen.
  if (FViewInfo->NativeStyle && FViewInfo->ContainerState.contains(csDisabled) &&
      !IsStyleAssigned(ContainerValue::csvColor))
    cxGetThemeColor(FViewInfo->ThemedObjectType, FViewInfo->NativePart, FViewInfo->NativeState, theme::TMT_FILLCOLOR,
                    color);
  return color;
}

TRect TcxContainer::GetVisibleBounds() {
  TRect r{0, 0, Width(), Height()};
  if (HasShadow() && !IsInplace()) {
    r.right -= cxContainerShadowWidth;
    r.bottom -= cxContainerShadowWidth;
  }
  TcxContainerStyle* active = ActiveStyle();
  if (active->GetTransparentBorder()) {
    if (active->HasBorder() && !(FViewInfo->NativeStyle && FViewInfo->BorderStyle == TcxContainerBorderStyle::cbsNone)) {
      const int w = FViewInfo->BorderWidth;
      // The line sits at the inner side of the 2 pixels a transparent border reserves. With a
      // width of 1, w - 2 is -1, so {0, 0, 100, 20} shrinks to {1, 1, 99, 19}. An undrawn edge
      // then gives up its line as well: without the left one, left becomes 2.
      r = TRect{r.left - (w - 2), r.top - (w - 2), r.right + (w - 2), r.bottom + (w - 2)};
      r = InflateRectByBorders(r, w, FViewInfo->Edges);
    } else {
      r = TRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    }
  }
  // A control lower than its frame would give an inverted height: 3 pixels high without a border
  // gives top 2 and bottom 1, and bottom is raised to 2.
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

TRect TcxContainer::GetShadowBounds() {
  const TRect extent = GetBorderExtent();
  TRect r{extent.left, extent.top, Width() - extent.right, Height() - extent.bottom};
  // Goes from the inside of the frame out to the outer side of the border and then pulls the
  // undrawn edges back. The shadow's room stays outside, since the extent already includes it:
  // this is the rectangle that casts the shadow.
  r = TRect{r.left - FViewInfo->BorderWidth, r.top - FViewInfo->BorderWidth, r.right + FViewInfo->BorderWidth,
            r.bottom + FViewInfo->BorderWidth};
  return InflateRectByBorders(r, FViewInfo->BorderWidth, FViewInfo->Edges);
}

bool TcxContainer::CanHaveTransparentBorder() {
  return !(FViewInfo->NativeStyle && Style()->HasBorder()) && ActiveStyle()->GetTransparentBorder();
}

gdi::HRGN TcxContainer::CreateWindowRegion() {
  const bool nativeWithBorder = FViewInfo->NativeStyle && Style()->HasBorder();
  // The shadow bounds and their copy moved by the shadow's width: the two
  // corners outside both stay transparent.
  gdi::HRGN rgn = GetWindowShadowRegion(HandleAllocated() ? Handle() : nullptr, GetShadowBounds(),
                                        GetShadowBoundsExtent(), FViewInfo->Shadow, nativeWithBorder, TRect{});
  // Without a shadow a transparent border still needs a region, cut along the border line, so that
  // the strip outside it shows what lies behind. With neither, the region stays null and the
  // window keeps its full rectangle.
  if (!rgn && CanHaveTransparentBorder()) {
    const TRect b = GetShadowBounds();
    rgn = gdi::CreateRectRgn(b.left, b.top, b.right, b.bottom);
  }
  const TRect addon = GetWindowRegionAddon();
  if (rgn && !containerIsEmpty(addon)) {
    gdi::HRGN cut = gdi::CreateRectRgn(addon.left, addon.top, addon.right, addon.bottom);
    // CombineRgn copies into rgn, so the helper region can be deleted at once. The result belongs
    // to the caller.
    gdi::CombineRgn(rgn, rgn, cut, gdi::RGN_DIFF);
    gdi::DeleteObject(cut);
  }
  return rgn;
}

void TcxContainer::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  // The new region is handed over for good: SetRegionToWindow either gives it to the window or
  // deletes it.
  SetRegionToWindow(Handle(), CreateWindowRegion());
}

bool TcxContainer::CanRefreshContainer() {
  // A refresh needs a window and a container that is neither being built, loaded nor destroyed,
  // and none may be running already. Callers need not test this; RefreshContainer then just leaves
  // the view marked as out of date.
  return FRefreshLockCount == 0 && !FIsCreating && !FIsDestroyingContainer && !IsDestroying() && !InDestructor() &&
         !IsLoading() && HandleAllocated();
}

void TcxContainer::CheckIsViewInfoCalculated() {
  if (!FIsViewInfoCalculated) ShortRefreshContainer(false);
}

void TcxContainer::ShortRefreshContainer(bool AIsMouseEvent) {
  // A refresh that cannot run now only marks the view as out of date: no
  // need to look for the cursor first.
  if (!CanRefreshContainer()) {
    RefreshContainer(cxInvisiblePoint, ui::mbLeft, {}, AIsMouseEvent);
    return;
  }
  // The invisible point stands for a mouse that is elsewhere. The cursor counts only if the window
  // under it is this one or a child of it, so another window lying on top keeps the container from
  // turning hot.
  TPoint p = cxInvisiblePoint;
  if (HandleAllocated()) {
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    const win::HWND under = win::WindowFromPoint(cursor);
    if (under == Handle() || win::IsChild(Handle(), under)) p = ScreenToClient(TPoint{cursor.x, cursor.y});
  }
  RefreshContainer(p, ui::mbLeft, ui::KeyboardStateToShiftState(), AIsMouseEvent);
}

void TcxContainer::RefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                                    bool AIsMouseEvent) {
  // Raised on each call and cleared only by a refresh that really runs. A call arriving during a
  // refresh is stopped by the lock but leaves this set; the outer call then ends with
  // FIsViewInfoCalculated false, and the next DoPaint calculates again.
  FHasChanges = true;
  bool ran = false;
  if (CanRefreshContainer()) {
    ++FRefreshLockCount;
    rtl::ScopeExit unlock([&] { --FRefreshLockCount; });
    FHasChanges = false;
    DoRefreshContainer(P, AButton, AShift, AIsMouseEvent);
    ran = true;
  }
  // Input that arrives while the view changes under the mouse runs now, once.
  if (AIsMouseEvent && FProcessEventsLockCount == 0 && CanRefreshContainer()) {
    // A button clicked here may free this container.
    ui::TControlWatch watch(this);
    ++FProcessEventsLockCount;
    rtl::ScopeExit unlock([&] {
      // The counter belongs to the container, so it may be touched only if the container still
      // exists. The unlock runs after the early return below as well.
      if (watch.Alive()) --FProcessEventsLockCount;
    });
    DoProcessEventsOnViewInfoChanging();
    if (!watch.Alive()) return;
  }
  FIsViewInfoCalculated = ran && !FHasChanges;
}

void TcxContainer::DoRefreshContainer(const TPoint& P, ui::TMouseButton, ui::TShiftState AShift,
                                      bool AIsMouseEvent) {
  const bool pressed = AShift.contains(ui::ssLeft) || AShift.contains(ui::ssRight) || AShift.contains(ui::ssMiddle);
  // A pressed button switches hot tracking off for this calculation, so dragging across the
  // container does not light it up. Calls that do not come from the mouse never set the hot state.
  CalculateViewInfo(P, AIsMouseEvent && !pressed && Style()->GetHotTrack());
  // Each step uses the one before: the inner control takes its place from the calculated
  // rectangles, then its colour and font, and the window region comes from the new bounds.
  DoSetSize();
  AdjustInnerControl();
  UpdateWindowRegion();
  // With an inner control only the four bands of the frame are invalidated, since the inner window
  // paints its own area; repainting all of it on each refresh would flicker.
  if (HasInnerControl()) {
    const TRect& b = FViewInfo->Bounds;
    const TRect& in = FViewInfo->BorderRect;
    const TRect bands[] = {{b.left, b.top, in.left, b.bottom},
                           {in.left, b.top, in.right, in.top},
                           {in.right, b.top, b.right, b.bottom},
                           {in.left, in.bottom, in.right, b.bottom}};
    for (const TRect& band : bands)
      if (!containerIsEmpty(band)) InvalidateRect(band, false);
  } else {
    InvalidateRect(FViewInfo->Bounds, false);
  }
  // Tracking starts when the container turns hot, so that the mouse leaving it is noticed and the
  // hot state taken back in MouseTrackingCallerMouseLeave.
  if (FViewInfo->ContainerState.contains(csHotTrack))
    BeginMouseTracking(this, GetVisibleBounds(), static_cast<IcxMouseTrackingCaller*>(this));
}

void TcxContainer::DoSetSize() {
  if (!FInnerControl) return;
  const TRect& r = FViewInfo->ClientRect;
  // Sets the bounds only if they differ, because this runs on each refresh and a move sends size
  // messages to the inner control.
  if (FInnerControl->BoundsRect() != r) FInnerControl->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TcxContainer::AdjustInnerControl() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(FViewInfo->BackgroundColor());
  // Every refresh comes here: an equal font is not assigned again (that
  // fires a font change, and the inner control measures its text anew).
  ui::TFont* visible = GetVisibleFont();
  if (cxFontMatchesAssigned(FInnerControl->Font(), visible, visible->Color())) {
    // The font is left alone, yet the inner control still has to stop following its parent's font;
    // otherwise a later change there would replace this one.
    FInnerControl->SetParentFont(false);
    return;
  }
  FInnerControl->SetFont(visible);
}

void TcxContainer::EndMouseTracking() { lookandfeel::EndMouseTracking(static_cast<IcxMouseTrackingCaller*>(this)); }

void TcxContainer::MouseTrackingCallerMouseLeave() {
  // Tracking ends before the refresh. The refresh is not a mouse event, so it calculates without
  // the hot state and the normal look returns.
  EndMouseTracking();
  ShortRefreshContainer(false);
}

void TcxContainer::ContainerStyleChanged(rtl::TObject*) {
  // While loading, changes come in property by property; Loaded calls this once at the end to
  // apply them together.
  if (FIsCreating || IsLoading() || FIsDestroyingContainer) return;
  ShortRefreshContainer(false);
  // From here the style's colour and font are copied into the control. The flag tells ColorChanged
  // and FontChanged that the change comes from the style, so they do not write it back.
  FInternalSetting = true;
  rtl::ScopeExit done([&] { FInternalSetting = false; });
  if (!ParentColor() || Style()->IsValueAssigned(ContainerValue::csvColor)) SetColor(Style()->GetStyleColor());
  // An unassigned style font already follows the control's (FontChanged).
  if (Style()->IsValueAssigned(ContainerValue::csvFont)) {
    Font()->Assign(Style()->GetFont());
    SetParentFont(false);
  }
}

void TcxContainer::FontChanged() {
  TcxControl::FontChanged();
  if (FInternalSetting || FIsCreating || FIsDestroyingContainer || !FStyles) return;
  FInternalSetting = true;
  rtl::ScopeExit done([&] { FInternalSetting = false; });
  // The normal style takes the font; one it did not assign stays unassigned,
  // so a parent's font keeps flowing through.
  const bool wasAssigned = Style()->AssignedValues().contains(ContainerValue::csvFont);
  Style()->SetFont(Font());
  if (!wasAssigned) Style()->FAssignedValues -= ContainerValue::csvFont;
}

void TcxContainer::ParentColorChanged(ui::TMessage& Message) {
  // Taken before the message is handled, because the inherited handling may change the control's
  // colour and with it what the style reports.
  const bool wasAssigned = Style()->AssignedValues().contains(ContainerValue::csvColor);
  const TColor before = Style()->GetColor();
  {
    // The parent's colour is the control's, not a colour the style chose.
    FInternalSetting = true;
    rtl::ScopeExit done([&] { FInternalSetting = false; });
    TcxControl::WndProc(Message);
  }
  // A colour that came from the parent must not remain as a choice of the style, or it would be
  // stored and stop following the parent.
  if (!wasAssigned || ParentColor()) Style()->FAssignedValues -= ContainerValue::csvColor;
  // Refreshes only when the resolved colour really changed; many parents repeat the message
  // without a new colour.
  if (Style()->GetColor() != before) ContainerStyleChanged(Style());
}

void TcxContainer::ColorChanged() {
  TcxControl::ColorChanged();
  // A colour set on the control by a caller becomes the normal style's assigned colour. Changes
  // made by the container itself are left out through the flags.
  if (FInternalSetting || FIsCreating || !FStyles) return;
  FInternalSetting = true;
  rtl::ScopeExit done([&] { FInternalSetting = false; });
  Style()->SetColor(Color());
}

void TcxContainer::DoPaint() {
  if (ControlState().contains(ui::TControlStateItem::csPaintCopy)) SetVisibleBoundsClipRect();
  // A refresh that was held back, by a lock or while loading, is made up for here, so painting
  // does not use outdated rectangles.
  if (!FIsViewInfoCalculated) ShortRefreshContainer(false);
  FViewInfo->Paint(cxCanvas());
}

void TcxContainer::SetVisibleBoundsClipRect() {
  // A copy of the control (printed, or painted into a picture) shows only
  // what the window region would: the shadow's corners stay out.
  gdi::HRGN rgn = GetWindowShadowRegion(nullptr, GetShadowBounds(), GetShadowBoundsExtent(), FViewInfo->Shadow,
                                        FViewInfo->NativeStyle && Style()->HasBorder(), TRect{});
  if (!rgn) return;
  cxCanvas()->SetClipRegion(new core::TcxRegion(rgn), core::roIntersect);
}

TRect TcxContainer::GetClientBounds() { return FViewInfo->ClientRect; }

void TcxContainer::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // The pressed button in Shift takes the hot look away during the press; MouseUp refreshes again
  // with the state after the release.
  if (IsMouseTracking()) RefreshContainer(TPoint{X, Y}, Button, Shift, true);
}

void TcxContainer::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  RefreshContainer(TPoint{X, Y}, Button, Shift, true);
}

void TcxContainer::TranslationChanged() {
  TcxControl::TranslationChanged();
  ShortRefreshContainer(false);
}

void TcxContainer::MouseEnter(ui::TControl* AControl) {
  TcxControl::MouseEnter(AControl);
  ShortRefreshContainer(true);
}

void TcxContainer::MouseLeave(ui::TControl* AControl) {
  TcxControl::MouseLeave(AControl);
  ShortRefreshContainer(true);
}

void TcxContainer::FocusChanged() {
  TcxControl::FocusChanged();
  ShortRefreshContainer(false);
}

void TcxContainer::Resize() {
  TcxControl::Resize();
  ShortRefreshContainer(false);
}

void TcxContainer::CreateWnd() {
  TcxControl::CreateWnd();
  // An earlier refresh could not run without a window, so the view info is calculated now.
  ShortRefreshContainer(false);
}

void TcxContainer::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    // The two private messages let work be queued with PostMessage and done once the current
    // message has been dealt with.
    case DXM_CONTAINERSHORTREFRESH:
      ShortRefreshContainer(false);
      return;
    case DXM_UPDATESCROLLBARS:
      SetScrollBarsParameters();
      return;
    case win::WM_KILLFOCUS:
      if (!Visible()) return;
      break;
    case win::WM_NCCALCSIZE:
      // The frame is being laid out: the window keeps the size it has.
      if (FRefreshLockCount > 0) {
        Message.Result = 0;
        return;
      }
      break;
    // For WM_SETFOCUS, WParam names the window that loses the focus. If that is the inner control,
    // the focus is not sent back to it, or it could never leave. Otherwise the inner control gets
    // it as soon as the inherited handling is done.
    case win::WM_SETFOCUS:
      if (!Visible()) return;
      TcxControl::WndProc(Message);
      // The inner control takes the keyboard; the container only frames it.
      if (FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->CanFocus() &&
          reinterpret_cast<win::HWND>(Message.WParam) != FInnerControl->Handle())
        FInnerControl->SetFocus();
      return;
    case ui::CM_ENABLEDCHANGED:
      TcxControl::WndProc(Message);
      // Releases the focus first and refreshes after, so the new state is calculated with the
      // focus already gone.
      EnabledChanged();
      ShortRefreshContainer(false);
      return;
    case ui::CM_PARENTCOLORCHANGED:
      // ParentColorChanged passes the message to the inherited WndProc itself, so it is not passed
      // on again here.
      ParentColorChanged(Message);
      return;
    case ui::CM_SYSCOLORCHANGE:
    case ui::CM_CTL3DCHANGED:
      TcxControl::WndProc(Message);
      ShortRefreshContainer(false);
      return;
    case win::WM_WINDOWPOSCHANGED:
      TcxControl::WndProc(Message);
      ShortRefreshContainer(false);
      // Moved while focused: the keyboard goes back to the inner control.
      if (HandleAllocated() && win::GetFocus() == Handle()) SafeSelectionFocusInnerControl();
      return;
    case win::WM_CONTEXTMENU: {
      // No menu while locked, nor where the editor refuses one.
      const TPoint p{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
      if (FPopupMenuLockCount > 0 || ((p.x != -1 || p.y != -1) && !CanShowPopupMenu(ScreenToClient(p)))) {
        Message.Result = 1;
        return;
      }
      break;
    }
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
      // An editor in automatic drag mode is picked up wherever it is
      // pressed, its frame included, and on the second press of a double
      // click too; a release inside the drag square drags nothing.
      if (DragMode() == ui::dmAutomatic && !IsDesigning() && HandleAllocated()) {
        TcxContainerAccess::BeginAutoDrag(
            this, ClientToScreen(TPoint{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)}));
        return;
      }
      break;
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case win::WM_CHAR:
    case ui::CN_KEYDOWN:
    case ui::CN_KEYUP:
    case ui::CN_CHAR:
      // Keys that reach the container's own window are sent on to the inner control and its answer
      // is returned. Without an inner window they are handled as usual.
      if (FInnerControl && FInnerControl->HandleAllocated()) {
        Message.Result = win::SendMessageW(FInnerControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    default: break;
  }
  TcxControl::WndProc(Message);
}

void TcxContainer::UpdateScrollBarsParameters() {
  if (FIsDestroyingContainer || !HandleAllocated() || !FInnerControl) return;
  // Posted and not done at once, so the bars are measured after the inner control has finished the
  // change that moved its native ones.
  win::PostMessageW(Handle(), DXM_UPDATESCROLLBARS, 0, 0);
}

bool TcxContainer::IsAdjustingScrollBarPositionNeeded() {
  return NeedsInnerScrollBars() && !FIsDestroyingContainer && UsecxScrollBars() && FInnerControl &&
         FInnerControl->HandleAllocated();
}

bool TcxContainer::GetScrollBarInfo(TScrollBarKind AKind, win::SCROLLBARINFO& AInfo) {
  if (!FInnerControl || !FInnerControl->HandleAllocated()) return false;
  return cxGetScrollBarInfo(FInnerControl->Handle(),
                            AKind == TScrollBarKind::sbVertical ? win::OBJID_VSCROLL : win::OBJID_HSCROLL, AInfo);
}

TRect TcxContainer::GetScrollBarBounds(const TRect& AScrollBarRect) {
  // The rectangle arrives in screen coordinates. Only its corner is converted, and width and
  // height are added back. The part outside the container is cut off, and a bar wholly outside
  // gives an empty rectangle, which AdjustScrollBarPosition turns into a hidden bar.
  const TPoint topLeft = ScreenToClient(TPoint{AScrollBarRect.left, AScrollBarRect.top});
  TRect r{topLeft.x, topLeft.y, topLeft.x + (AScrollBarRect.right - AScrollBarRect.left),
          topLeft.y + (AScrollBarRect.bottom - AScrollBarRect.top)};
  if (!core::cxRectIntersect(r, r, TRect{0, 0, Width(), Height()})) r = TRect{};
  return r;
}

bool TcxContainer::GetScrollBarEnabled(TScrollBarKind, const win::SCROLLBARINFO& AInfo) {
  // The first entry of rgstate describes the bar as a whole; the others stand for its arrows, page
  // areas and thumb.
  return (AInfo.rgstate[0] & win::STATE_SYSTEM_UNAVAILABLE) == 0;
}

void TcxContainer::SetScrollBarVisible(TScrollBarKind AKind, bool AVisible) {
  if (IcxControlScrollBar* bar = GetScrollBar(AKind)) bar->SetVisible(AVisible);
}

win::HWND TcxContainer::GetScrollBarHandle(TScrollBarKind AKind) {
  IcxControlScrollBar* bar = GetScrollBar(AKind);
  ui::TWinControl* control = bar ? bar->GetControl() : nullptr;
  return control && control->HandleAllocated() ? control->Handle() : nullptr;
}

// Lays the container's scroll bar over the inner control's native one. A native bar that cannot be
// queried, is invisible or lies off screen hides its counterpart.
void TcxContainer::AdjustScrollBarPosition(TScrollBarKind AKind) {
  IcxControlScrollBar* bar = GetScrollBar(AKind);
  if (!bar) return;
  win::SCROLLBARINFO info;
  if (!GetScrollBarInfo(AKind, info) || (info.rgstate[0] & (win::STATE_SYSTEM_INVISIBLE | win::STATE_SYSTEM_OFFSCREEN))) {
    SetScrollBarVisible(AKind, false);
    return;
  }
  const TRect r = GetScrollBarBounds(TRect{info.rcScrollBar.left, info.rcScrollBar.top, info.rcScrollBar.right,
                                           info.rcScrollBar.bottom});
  bar->SetBoundsRect(r);
  bar->SetEnabled(GetScrollBarEnabled(AKind, info));
  SetScrollBarVisible(AKind, !containerIsEmpty(r));
  if (!bar->GetVisible()) return;
  // Over the native bar, drawn flat.
  if (ui::TWinControl* control = bar->GetControl()) {
    control->SetCtl3D(false);
    control->BringToFront();
  }
}

void TcxContainer::SetScrollBarsParameters() {
  if (!IsAdjustingScrollBarPositionNeeded()) return;
  FScrollBarsCalculating = true;
  rtl::ScopeExit done([&] { FScrollBarsCalculating = false; });
  // Both bars are placed before UpdateSizeGrip runs, because the grip's rectangle is put together
  // from the two.
  for (TScrollBarKind kind : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
    AdjustScrollBarPosition(kind);
    IcxControlScrollBar* bar = GetScrollBar(kind);
    if (!bar || !bar->GetVisible() || !UseInnerControlScrollBarParameters()) continue;
    win::SCROLLINFO si;
    si.fMask = win::SIF_ALL;
    if (!win::GetScrollInfo(FInnerControl->Handle(), kind == TScrollBarKind::sbVertical ? win::SB_VERT : win::SB_HORZ,
                            &si))
      continue;
    // The page is limited to the maximum: a text of 10 lines in a window for 25 passes a page of
    // 10.
    bar->SetScrollParams(si.nMin, si.nMax, si.nPos, std::min<int>(int(si.nPage), si.nMax), true);
  }
  UpdateSizeGrip();
}

void TcxContainer::UpdateSizeGrip() {
  TcxContainerSizeGripData grip;
  const TRect r = GetSizeGripRect(this);
  grip.Visible = !containerIsEmpty(r) && dynamic_cast<IcxContainerInnerControl*>(FInnerControl) != nullptr;
  if (grip.Visible) grip.Bounds = r;
  // A repaint is needed only if the grip has just appeared or has moved. repaint being true
  // implies that FInnerControl is not null, since Visible requires the cast to succeed; the next
  // test relies on it.
  const bool repaint = grip.Visible && (!FSizeGripData.Visible || grip.Bounds != FSizeGripData.Bounds);
  FSizeGripData = grip;
  if (!repaint || !FInnerControl->HandleAllocated()) return;
  // The grip lies in the inner control's frame: repaint that part of it.
  win::HWND h = FInnerControl->Handle();
  win::RECT window{}, client{0, 0, 0, 0};
  win::GetWindowRect(h, &window);
  win::POINT origin{0, 0};
  win::ClientToScreen(h, &origin);
  // The grip's rectangle counts from the window's corner, while RedrawWindow expects client
  // coordinates. The difference is the frame's thickness: with the window at 100 and its client
  // area at 102, dx is 2 and a left of 80 becomes 78.
  const int dx = origin.x - window.left, dy = origin.y - window.top;
  client = win::RECT{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
  win::RedrawWindow(h, &client, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
}

void TcxContainer::LockAlignControls(bool ALock) {
  // Counts nested locks and stays at 0 on a surplus unlock, so one unlock too many does not cancel
  // a later lock. The popup menu's lock works alike.
  FLockAlignControlsCount = std::max(0, FLockAlignControlsCount + (ALock ? 1 : -1));
}

void TcxContainer::LockPopupMenu(bool ALock) {
  FPopupMenuLockCount = std::max(0, FPopupMenuLockCount + (ALock ? 1 : -1));
}

// ---- hosting the inner control -----------------------------------------------------------------

void TcxContainer::ClearSavedChildControlRegions() { FInnerControlBounds = TcxContainerInnerControlBounds{}; }

TcxContainerInnerControlBounds TcxContainer::GetInnerControlBounds(const TRect& AInnerControlsRegion) {
  TcxContainerInnerControlBounds result;
  if (!FInnerControl) return result;
  const TRect bounds = FInnerControl->BoundsRect();
  TRect inside;
  if (!core::cxRectIntersect(inside, bounds, AInnerControlsRegion)) inside = TRect{};
  // IsEmpty here means that nothing has to be cut off, not that the rectangle is empty. An inner
  // control at {2, 2, 98, 40} in a region of {2, 2, 98, 18} gets {0, 0, 96, 16}, counted from its
  // own corner, with IsEmpty false.
  result.IsEmpty = inside == bounds;
  if (!result.IsEmpty)
    result.Rect = TRect{inside.left - bounds.left, inside.top - bounds.top, inside.right - bounds.left,
                        inside.bottom - bounds.top};
  return result;
}

void TcxContainer::AlignControls(ui::TControl* AControl, TRect& Rect) {
  TcxControl::AlignControls(AControl, Rect);
  if (!FInnerControl || IsContainerClass() || FLockAlignControlsCount > 0 || FIsCreating || !HandleAllocated() ||
      !FInnerControl->HandleAllocated())
    return;
  // The part of the inner control outside the frame's inside is cut off.
  const TcxContainerInnerControlBounds bounds = GetInnerControlBounds(FViewInfo->ClientRect);
  // Setting a window region repaints the window, so it is done only when the visible part differs
  // from the one set last.
  if (bounds == FInnerControlBounds) return;
  SetWindowRegion(FInnerControl, bounds);
  FInnerControlBounds = bounds;
}

void TcxContainer::AdjustClientRect(TRect& Rect) {
  // Until a calculation has been made the inherited rectangle is kept, as the view info has
  // nothing to offer yet.
  if (FViewInfo && FViewInfo->Calculated() && !IsDestroying() && !InDestructor() && !IsLoading())
    Rect = FViewInfo->ClientRect;
}

void TcxContainer::SafeSelectionFocusInnerControl() {
  // Goes through the form where there is one, so that its ActiveControl agrees with the real
  // focus.
  if (!FInnerControl || !FInnerControl->CanFocus()) return;
  if (ui::TCustomForm* form = ui::GetParentForm(this))
    form->SetActiveControl(FInnerControl);
  else
    FInnerControl->SetFocus();
}

bool TcxContainer::DoInnerControlDefaultHandler(ui::TMessage& Message) {
  return TcxControlDefaultHandlerHelper::Process(Message);
}

// Returns true if the request has been dealt with, which includes refusing it: a locked or
// unwanted menu is swallowed with a result of 1. False leaves the message to the inner control.
bool TcxContainer::InnerControlMenuHandler(ui::TMessage& Message) {
  if (Message.Msg != win::WM_CONTEXTMENU) return false;
  const TPoint p{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
  const bool keyboard = p.x == -1 && p.y == -1;
  if (FPopupMenuLockCount > 0 || (!keyboard && !CanShowPopupMenu(ScreenToClient(p)))) {
    Message.Result = 1;
    return true;
  }
  // Without a menu of the container's the inner control shows its own.
  if (!PopupMenu() && !dxSpellCheckerPopupHook()) return false;
  // Performed on the container, so its own handling of WM_CONTEXTMENU shows the menu, with the
  // container as the window asking for it.
  Message.Result = Perform(win::WM_CONTEXTMENU, HandleAllocated() ? win::WPARAM(Handle()) : 0, Message.LParam);
  return true;
}

bool TcxContainer::IsMouseTracking() { return lookandfeel::IsMouseTracking(static_cast<IcxMouseTrackingCaller*>(this)); }

bool TcxContainer::IsGestureTarget(win::HWND AWnd) {
  if (TcxControl::IsGestureTarget(AWnd)) return true;
  // The inner control's window counts as a gesture target of this container only where a
  // descendant's HandleInnerContolGestures allows it.
  return HandleInnerContolGestures() && FInnerControl && FInnerControl->HandleAllocated() &&
         AWnd == FInnerControl->Handle();
}

void TcxContainer::ChangeScale(int M, int D) {
  // MulDiv cannot divide by zero, so such a call changes nothing.
  if (D == 0) return;
  for (TcxContainerStateItem state : {csNormal, csActive, csDisabled, csHotTrack}) {
    TcxContainerStyle* style = FStyles->Style(state);
    // Only assigned fonts are scaled, by their point size: 8 points with 3 to 2 become 12. An
    // inherited font is left to the controller it comes from.
    if (style->AssignedValues().contains(ContainerValue::csvFont) && style->GetFont())
      style->GetFont()->SetSize(rtl::MulDiv(style->GetFont()->Size(), M, D));
  }
}

void TcxContainer::Invalidate() {
  TcxControl::Invalidate();
  // The inner control is a window of its own and is not covered by invalidating the container, so
  // the call is repeated for it. Update and CursorChanged do the same.
  if (FInnerControl) FInnerControl->Invalidate();
}

void TcxContainer::Update() {
  TcxControl::Update();
  if (FInnerControl) FInnerControl->Update();
}

void TcxContainer::CursorChanged() {
  TcxControl::CursorChanged();
  if (FInnerControl) FInnerControl->SetCursor(Cursor());
}

ui::TCursor TcxContainer::GetCurrentCursor(int X, int Y) {
  // The frame around the inner control is no part of the editor's text.
  if (FInnerControl && core::cxRectPtIn(TRect{0, 0, Width(), Height()}, TPoint{X, Y}) &&
      !core::cxRectPtIn(FViewInfo->ClientRect, TPoint{X, Y}))
    return ui::crArrow;
  return TcxControl::GetCurrentCursor(X, Y);
}

void TcxContainer::CreateParams(ui::TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // With these class styles Windows would invalidate the whole window on each change of size. The
  // refresh made by Resize invalidates the frame itself, so they are removed to avoid flicker.
  Params.WindowClassStyle &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TcxContainer::CreateWindowHandle(const ui::TCreateParams& Params) {
  if (Params.Caption.size() < size_t(cxContainerMaxCreateCaptionLength)) {
    TcxControl::CreateWindowHandle(Params);
    return;
  }
  // So long a caption goes in after the window exists.
  ui::TCreateParams params = Params;
  params.Caption.clear();
  TcxControl::CreateWindowHandle(params);
  // SendMessage returns after the text has been taken over, so the pointer into Params has to be
  // valid only for the length of the call.
  if (HandleAllocated())
    win::SendMessageW(Handle(), win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(Params.Caption.c_str()));
}

void TcxContainer::CreateHandle() {
  TcxControl::CreateHandle();
  // The inner window is created together with the container's, so the refresh that follows can
  // already place it and give it its region. A hidden inner control is left without a window for
  // now.
  if (FInnerControl && FInnerControl->Visible()) FInnerControl->HandleNeeded();
  ShortRefreshContainer(false);
}

void TcxContainer::DestroyWnd() {
  // What the inner control and the container still have queued runs first.
  win::MSG msg;
  for (ui::TWinControl* control : {FInnerControl, static_cast<ui::TWinControl*>(this)}) {
    if (!control || !control->HandleAllocated()) continue;
    // PM_REMOVE takes each message out of the queue, which is what lets the loop end. The window
    // still exists while its messages are dispatched, as the inherited DestroyWnd runs only
    // afterwards.
    while (win::PeekMessageW(&msg, control->Handle(), 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessageW(&msg);
    }
  }
  TcxControl::DestroyWnd();
}

void TcxContainer::Loaded() {
  TcxControl::Loaded();
  DoSetSize();
  // Style changes were ignored while loading, so the final style is applied to the control here.
  ContainerStyleChanged(Style());
}

void TcxContainer::EnabledChanged() {
  // A disabled window must not keep the focus, as it would swallow the keyboard. Through the form
  // the active control is cleared as well; without one the focus is dropped directly.
  if (!Enabled() && HandleAllocated() && Focused()) {
    if (ui::TCustomForm* form = ui::GetParentForm(this))
      form->SetActiveControl(nullptr);
    else
      win::SetFocus(nullptr);
  }
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TcxScrollBar*>(Controls(i))) bar->SetEnabled(Enabled());
}

// ---- unit routines -------------------------------------------------------------------------------

bool HasOpenedPopupWindow(ui::TControl* AControl) {
  TcxContainer* container = GetcxContainer(AControl);
  return container && container->HasPopupWindow();
}

// The same text, not texts the collation merely ranks alike: collation skips
// control characters, soft hyphens, zero-width spaces and byte-order marks,
// which would let a text that is no list item pass for one.
bool InternalCompareString(const String& S1, const String& S2, bool ACaseSensitive) {
  if (ACaseSensitive) return S1 == S2;
  return rtl::AnsiUpperCase(S1) == rtl::AnsiUpperCase(S2);
}

void InternalInvalidate(win::HWND AHandle, const TRect& R, const TRect& AInner, bool AEraseBackground) {
  // The counterpart of InternalFillRect for windows: marks R without AInner for repainting, in the
  // same four bands. Equal rectangles leave nothing to mark, and an empty AInner marks all of R.
  if (!AHandle || containerIsEmpty(R) || R == AInner) return;
  auto invalidate = [&](const TRect& band) {
    if (containerIsEmpty(band)) return;
    const win::RECT rc{band.left, band.top, band.right, band.bottom};
    win::InvalidateRect(AHandle, &rc, AEraseBackground ? win::TRUE : win::FALSE);
  };
  if (containerIsEmpty(AInner)) {
    invalidate(R);
    return;
  }
  invalidate(TRect{R.left, R.top, AInner.left, R.bottom});
  invalidate(TRect{AInner.left, R.top, AInner.right, AInner.top});
  invalidate(TRect{AInner.right, R.top, R.right, R.bottom});
  invalidate(TRect{AInner.left, AInner.bottom, AInner.right, R.bottom});
}

bool AreVisualStylesMustBeUsed(bool ANativeStyle, core::TdxThemedObjectType AThemedObjectType) {
  return ANativeStyle && core::AreVisualStylesAvailable(AThemedObjectType);
}

TcxMouseButton ButtonTocxButton(ui::TMouseButton AButton) {
  switch (AButton) {
    case ui::TMouseButton::mbLeft: return TcxMouseButton::cxmbLeft;
    case ui::TMouseButton::mbRight: return TcxMouseButton::cxmbRight;
    case ui::TMouseButton::mbMiddle: return TcxMouseButton::cxmbMiddle;
  }
  // Buttons outside the three cases map to cxmbNone.
  return TcxMouseButton::cxmbNone;
}

void SetWindowRegion(ui::TWinControl* AControl, const TcxContainerInnerControlBounds& ABounds) {
  if (!AControl || !AControl->HandleAllocated()) return;
  gdi::HRGN rgn = nullptr;
  if (!ABounds.IsEmpty) rgn = gdi::CreateRectRgn(ABounds.Rect.left, ABounds.Rect.top, ABounds.Rect.right, ABounds.Rect.bottom);
  // A null region removes any clipping, which is what IsEmpty asks for. The system owns the region
  // after the call, so it is not deleted here.
  win::SetWindowRgn(AControl->Handle(), rgn, win::TRUE);
}

bool IsWindowRegionChanged(win::HWND AHandle, gdi::HRGN ARegion) {
  // GetWindowRgn copies into an existing region, so one has to be created first. It returns 0 when
  // the window has none, which equals a null ARegion; two real regions are compared by shape.
  gdi::HRGN current = gdi::CreateRectRgn(0, 0, 0, 0);
  const bool hasCurrent = win::GetWindowRgn(AHandle, current) != 0;
  const bool same = ARegion ? hasCurrent && gdi::EqualRgn(ARegion, current) : !hasCurrent;
  gdi::DeleteObject(current);
  return !same;
}

// Takes ownership of ARegion. A window that accepts it owns it from then on; if the window already
// has the same shape, or there is no window, the region is deleted here. Skipping an equal one
// saves a repaint on each refresh.
void SetRegionToWindow(win::HWND AHandle, gdi::HRGN ARegion) {
  if (AHandle && IsWindowRegionChanged(AHandle, ARegion)) {
    win::SetWindowRgn(AHandle, ARegion, win::TRUE);
    return;
  }
  if (ARegion) gdi::DeleteObject(ARegion);
}

gdi::HRGN GetWindowShadowRegion(win::HWND, const TRect& AShadowBounds, const TRect& AShadowBoundsExtent,
                                bool AHasShadow, bool ANativeStyleWithBorder, const TRect& AExcludeRect) {
  // Null means that no shadow region is needed; the caller may then choose another region or leave
  // the window whole.
  if (!AHasShadow || ANativeStyleWithBorder) return nullptr;
  const TRect& b = AShadowBounds;
  gdi::HRGN rgn = gdi::CreateRectRgn(b.left, b.top, b.right, b.bottom);
  const int w = cxContainerShadowWidth;
  const TRect& e = AShadowBoundsExtent;
  // With zero extents and bounds of {0, 0, 10, 10} this is {w, w, 10 + w, 10 + w}, the same box
  // moved down and right. Positive extents draw the moved box in on their side, and if nothing
  // remains of it the shadow is left out.
  const TRect moved{b.left + w + e.left, b.top + w + e.top, b.right + w - e.right, b.bottom + w - e.bottom};
  if (!containerIsEmpty(moved)) {
    gdi::HRGN shadow = gdi::CreateRectRgn(moved.left, moved.top, moved.right, moved.bottom);
    gdi::CombineRgn(rgn, rgn, shadow, gdi::RGN_OR);
    gdi::DeleteObject(shadow);
  }
  if (!containerIsEmpty(AExcludeRect)) {
    gdi::HRGN cut = gdi::CreateRectRgn(AExcludeRect.left, AExcludeRect.top, AExcludeRect.right, AExcludeRect.bottom);
    gdi::CombineRgn(rgn, rgn, cut, gdi::RGN_DIFF);
    gdi::DeleteObject(cut);
  }
  return rgn;
}

void SetWindowShadowRegion(win::HWND AHandle, const TRect& AShadowBounds, const TRect& AShadowBoundsExtent,
                           bool AHasShadow, bool ANativeStyleWithBorder, const TRect& AExcludeRect) {
  SetRegionToWindow(AHandle, GetWindowShadowRegion(AHandle, AShadowBounds, AShadowBoundsExtent, AHasShadow,
                                                   ANativeStyleWithBorder, AExcludeRect));
}

namespace {

using ContainerGetScrollBarInfoProc = win::BOOL (*)(win::HWND, win::LONG, win::SCROLLBARINFO*);

// The native query, bound once at start-up; a system without it leaves the
// native bars alone.
ContainerGetScrollBarInfoProc containerFindGetScrollBarInfo() { return &win::GetScrollBarInfo; }

const ContainerGetScrollBarInfoProc containerGetScrollBarInfoProc = containerFindGetScrollBarInfo();

}  // namespace

bool cxGetScrollBarInfo(win::HWND AHandle, win::LONG AObject, win::SCROLLBARINFO& AInfo) {
  if (!containerGetScrollBarInfoProc) return false;
  // Windows checks the size field and fails the call if it is not set.
  AInfo.cbSize = sizeof(win::SCROLLBARINFO);
  return containerGetScrollBarInfoProc(AHandle, AObject, &AInfo) != 0;
}

bool UsecxScrollBars() { return containerGetScrollBarInfoProc != nullptr; }

TRect GetSizeGripRect(TcxContainer* AContainer) {
  if (!AContainer || !AContainer->InnerControl()) return TRect{};
  IcxControlScrollBar* h = AContainer->HScrollBar();
  IcxControlScrollBar* v = AContainer->VScrollBar();
  if (!h || !v || !h->GetVisible() || !v->GetVisible()) return TRect{};
  const TRect hr = h->GetBoundsRect(), vr = v->GetBoundsRect();
  // The grip is the corner between the bars: its left and right come from the vertical bar, its
  // top and bottom from the horizontal one. With the vertical bar at {80, 0, 96, 84}, the
  // horizontal at {0, 84, 80, 100} and the inner control at 2, 2, the result is {78, 82, 94, 98}.
  ui::TWinControl* inner = AContainer->InnerControl();
  // From the container's client coordinates to the inner window's own.
  return TRect{vr.left - inner->Left(), hr.top - inner->Top(), vr.right - inner->Left(), hr.bottom - inner->Top()};
}

void cxFillSizeGrip(TcxContainer* AContainer) {
  const TRect r = GetSizeGripRect(AContainer);
  if (containerIsEmpty(r) || !AContainer->InnerControl()->HandleAllocated()) return;
  win::HWND h = AContainer->InnerControl()->Handle();
  // The corner lies in the inner window's frame, which a client device context does not reach, so
  // the one for the whole window is used. It has to be released with the same window handle.
  win::HDC dc = win::GetWindowDC(h);
  if (!dc) return;
  const win::RECT rc{r.left, r.top, r.right, r.bottom};
  // The grip colour may be a system colour constant, which GDI does not understand, so it is
  // converted first. The brush is deleted right after its single use.
  gdi::HBRUSH brush = gdi::CreateSolidBrush(ui::ColorToRGB(AContainer->GetSizeGripColor()));
  gdi::FillRect(dc, &rc, brush);
  gdi::DeleteObject(brush);
  win::ReleaseDC(h, dc);
}

void cxContainerUnitStart() {
  rtl::GroupDescendentsWith(TcxStyleController::classInfo(), ui::TControl::classInfo());
}

}  // namespace lookandfeel
