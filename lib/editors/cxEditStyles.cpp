// Edit styles: the six editor values with their resolution (own value, the
// controller's same-state style, the default) and the style controller.
#include <memory>

#include "lib/editors/cxEdit.h"
#include "platform/rtl/cached_cast.h"
#include "platform/rtl/scoped.h"

namespace editors {
namespace {

// Indexed by a style value's number minus cxContainerStyleValueCount, so the order must follow the
// numbering of the editor values, which come right after the container's.
const char16_t* const editStyleValueNames[] = {u"ButtonStyle",     u"ButtonTransparency", u"PopupBorderStyle",
                                               u"GradientButtons", u"Gradient",           u"GradientDirection"};

// Owns the default controller. Other code gets plain pointers to it, which are valid until
// cxEditStylesUnitStop.
std::unique_ptr<TcxEditStyleController>& editDefaultStyleController() {
  static std::unique_ptr<TcxEditStyleController> controller;
  return controller;
}

// The names are given without numbers, so position alone ties a name to its enumerator. The same
// holds for the four tables below.
const rtl::EnumInfo& editStyleBorderStyleNames() {
  static const rtl::EnumInfo info{u"TcxEditBorderStyle",
                                  {u"ebsNone", u"ebsSingle", u"ebsThick", u"ebsFlat", u"ebs3D", u"ebsUltraFlat",
                                   u"ebsOffice11"}};
  return info;
}

const rtl::EnumInfo& editStyleButtonStyleNames() {
  static const rtl::EnumInfo info{u"TcxEditButtonStyle",
                                  {u"btsDefault", u"bts3D", u"btsFlat", u"btsSimple", u"btsHotFlat", u"btsUltraFlat",
                                   u"btsOffice11"}};
  return info;
}

const rtl::EnumInfo& editStyleTransparencyNames() {
  static const rtl::EnumInfo info{u"TcxEditButtonTransparency",
                                  {u"ebtNone", u"ebtInactive", u"ebtAlways", u"ebtHideInactive", u"ebtHideUnselected"}};
  return info;
}

const rtl::EnumInfo& editStyleDirectionNames() {
  static const rtl::EnumInfo info{u"TcxEditGradientDirection",
                                  {u"dirNone", u"dirLeft", u"dirRight", u"dirUp", u"dirDown"}};
  return info;
}

const rtl::EnumInfo& editStylePopupBorderNames() {
  static const rtl::EnumInfo info{u"TcxEditPopupBorderStyle",
                                  {u"epbsDefault", u"epbsSingle", u"epbsFrame3D", u"epbsFlat"}};
  return info;
}

// Forms name the controller class when they are read back.
[[maybe_unused]] const bool kEditStyleControllerRegistered = [] {
  // Runs during static initialization, so the class is registered before any form can be read by
  // main-line code.
  rtl::RegisterClass(TcxEditStyleController::classInfo());
  return true;
}();

}  // namespace

// Made and freed by the editor unit's start and stop.
void cxEditStylesUnitStart() {
  auto& controller = editDefaultStyleController();
  // A repeated start keeps the existing controller, since other code may already hold pointers to
  // it.
  if (controller) return;
  controller = std::make_unique<TcxEditStyleController>(nullptr);
  // Publishes the controller to the container layer without handing over ownership.
  lookandfeel::cxContainerDefaultStyleController = controller.get();
}

void cxEditStylesUnitStop() {
  auto& controller = editDefaultStyleController();
  // The published pointer is cleared before the controller is freed, and just when it still points
  // to this controller, so a replacement set elsewhere survives.
  if (lookandfeel::cxContainerDefaultStyleController == controller.get())
    lookandfeel::cxContainerDefaultStyleController = nullptr;
  controller.reset();
}

// Null before the unit starts and after it stops.
TcxEditStyleController* DefaultEditStyleController() { return editDefaultStyleController().get(); }

// The factory that the controller's constructor passes to its base, so that the controller's
// styles are edit styles; FindEditAssigning depends on that when it casts them. The result is a
// new object that the caller must take over.
lookandfeel::TcxContainerStyle* CreateEditStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                                lookandfeel::TcxContainerStyle* AParentStyle,
                                                TcxContainerStateItem AState) {
  return new TcxEditStyle(AOwner, ADirectAccessMode, AParentStyle, AState);
}

TcxEditStyleController::TcxEditStyleController(rtl::TComponent* AOwner)
    : lookandfeel::TcxStyleController(AOwner, &CreateEditStyle) {}

// ---- TcxCustomEditStyle ----------------------------------------------------------------------

TcxCustomEditStyle::TcxCustomEditStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                       lookandfeel::TcxContainerStyle* AParentStyle, TcxContainerStateItem AState)
    : lookandfeel::TcxContainerStyle(AOwner, ADirectAccessMode, AParentStyle, AState) {}

// Finds the style that supplies a value: this one if it has its own, else the same-state style of
// its active controller, then of that style's controller, and so on. The state is taken once from
// the starting style, so a hot style consults hot styles along the whole chain. Null means that
// nobody assigned the value and the caller must use the default.
TcxCustomEditStyle* TcxCustomEditStyle::FindEditAssigning(int AValue) {
  TcxCustomEditStyle* style = this;
  const TcxContainerStateItem state = State();
  // A controller chain is cycle-free; the bound guards a hand-made loop.
  for (int depth = 0; style && depth < 64; ++depth) {
    if (style->HasOwnValue(AValue)) return style;
    lookandfeel::TcxStyleController* controller = style->ActiveStyleController();
    // A controller being destroyed is not asked for styles, and the value falls back to the
    // default.
    if (!controller || controller->IsDestruction()) return nullptr;
    auto* next = rtl::CachedCast<TcxCustomEditStyle>(controller->Styles()->Style(state));
    // A style that is its own controller's style would lead back to itself, so the search stops
    // here.
    if (next == style) return nullptr;
    style = next;
  }
  return nullptr;
}

// Generates a reader for one value. Direct access looks at this style alone; otherwise the
// controllers are searched too, and the field is read from whichever style was found. When neither
// has the value, the matching Default method decides.
#define EDIT_STYLE_READ(Name, Type, Field, Index)                          \
  Type TcxCustomEditStyle::Name() {                                        \
    if (DirectAccessMode()) return HasOwnValue(Index) ? Field : Default##Name(); \
    if (TcxCustomEditStyle* s = FindEditAssigning(Index)) return s->Field; \
    return Default##Name();                                                \
  }
EDIT_STYLE_READ(ButtonStyle, TcxEditButtonStyle, FButtonStyle, svButtonStyle)
EDIT_STYLE_READ(ButtonTransparency, TcxEditButtonTransparency, FButtonTransparency, svButtonTransparency)
EDIT_STYLE_READ(Gradient, bool, FGradient, svGradient)
EDIT_STYLE_READ(GradientButtons, bool, FGradientButtons, svGradientButtons)
EDIT_STYLE_READ(GradientDirection, TcxEditGradientDirection, FGradientDirection, svGradientDirection)
EDIT_STYLE_READ(PopupBorderStyle, TcxEditPopupBorderStyle, FPopupBorderStyle, svPopupBorderStyle)
#undef EDIT_STYLE_READ

TcxEditButtonStyle TcxCustomEditStyle::DefaultButtonStyle() {
  // A style for another state asks the base style through its full reader, so the base's own value
  // and controllers come before the constant. For example, a hot style with nothing assigned shows
  // btsFlat if the base style was given btsFlat. The base style ends the chain with a fixed value.
  // The other defaults work the same way.
  return IsBaseStyle() ? TcxEditButtonStyle::btsDefault : BaseStyle()->ButtonStyle();
}
TcxEditButtonTransparency TcxCustomEditStyle::DefaultButtonTransparency() {
  return IsBaseStyle() ? TcxEditButtonTransparency::ebtNone : BaseStyle()->ButtonTransparency();
}
bool TcxCustomEditStyle::DefaultGradient() { return IsBaseStyle() ? false : BaseStyle()->Gradient(); }
bool TcxCustomEditStyle::DefaultGradientButtons() { return IsBaseStyle() ? false : BaseStyle()->GradientButtons(); }
TcxEditGradientDirection TcxCustomEditStyle::DefaultGradientDirection() {
  return IsBaseStyle() ? TcxEditGradientDirection::dirDown : BaseStyle()->GradientDirection();
}
TcxEditPopupBorderStyle TcxCustomEditStyle::DefaultPopupBorderStyle() {
  return IsBaseStyle() ? TcxEditPopupBorderStyle::epbsDefault : BaseStyle()->PopupBorderStyle();
}

// Only the button style belongs to a state; the other values are the normal
// style's, whichever style they are written to.
void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle Value) {
  // Comparing the field alone would not do: writing the value that the field already holds must
  // still mark it as own, or a controller could go on overriding it.
  if (HasOwnValue(svButtonStyle) && FButtonStyle == Value) return;
  FButtonStyle = Value;
  // The mark is set before Changed because the reader ignores FButtonStyle until the value counts
  // as own.
  SetOwnValue(svButtonStyle);
  Changed();
}

// Generates a setter that forwards to the base style and does its work there. As with the button
// style, the early exit needs both the own mark and an equal value, so an explicit write of the
// default still takes hold.
#define EDIT_STYLE_WRITE(Name, Type, Field, Index)              \
  void TcxCustomEditStyle::Set##Name(Type Value) {             \
    if (!IsBaseStyle()) return BaseStyle()->Set##Name(Value);  \
    if (HasOwnValue(Index) && Field == Value) return;          \
    Field = Value;                                             \
    SetOwnValue(Index);                                        \
    Changed();                                                 \
  }
EDIT_STYLE_WRITE(ButtonTransparency, TcxEditButtonTransparency, FButtonTransparency, svButtonTransparency)
EDIT_STYLE_WRITE(Gradient, bool, FGradient, svGradient)
EDIT_STYLE_WRITE(GradientButtons, bool, FGradientButtons, svGradientButtons)
EDIT_STYLE_WRITE(GradientDirection, TcxEditGradientDirection, FGradientDirection, svGradientDirection)
EDIT_STYLE_WRITE(PopupBorderStyle, TcxEditPopupBorderStyle, FPopupBorderStyle, svPopupBorderStyle)
#undef EDIT_STYLE_WRITE

bool TcxCustomEditStyle::PopupCloseButton() { return IsBaseStyle() ? FPopupCloseButton : BaseStyle()->FPopupCloseButton; }

void TcxCustomEditStyle::SetPopupCloseButton(bool Value) {
  // This flag has no own-value mark, so controllers play no part in it: it lives in the base
  // style, and a plain comparison is enough to detect a change.
  if (!IsBaseStyle()) return BaseStyle()->SetPopupCloseButton(Value);
  if (FPopupCloseButton == Value) return;
  FPopupCloseButton = Value;
  Changed();
}

void TcxCustomEditStyle::Init(const core::TcxViewParams& AParams) {
  // The scope spans the three setters so that they form one update.
  rtl::UpdateScope done(*this);
  SetColor(AParams.Color);
  SetFont(AParams.Font);
  SetTextColor(AParams.TextColor);
}

void TcxCustomEditStyle::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditStyle*>(Source);
  // A source that is not an edit style has none of the fields below, so the inherited Assign
  // handles it alone.
  if (!source) return lookandfeel::TcxContainerStyle::Assign(Source);
  BeginUpdate();
  // Runs on every way out, including an exception, so BeginUpdate stays paired. Changed comes
  // before EndUpdate and so falls inside the update.
  rtl::ScopeExit done([&] {
    Changed();
    EndUpdate();
  });
  // The fields are copied directly and not through the setters, which would send most values to
  // the base style and mark each one as own. Together with the copied mask below, a value
  // unassigned in the source stays unassigned here.
  FButtonStyle = source->FButtonStyle;
  FButtonTransparency = source->FButtonTransparency;
  FGradient = source->FGradient;
  FGradientButtons = source->FGradientButtons;
  FGradientDirection = source->FGradientDirection;
  FPopupBorderStyle = source->FPopupBorderStyle;
  FPopupCloseButton = source->FPopupCloseButton;
  FEditAssignedValues = source->FEditAssignedValues;
  lookandfeel::TcxContainerStyle::Assign(Source);
}

void TcxCustomEditStyle::Published(rtl::PropTable<TcxCustomEditStyle>& p) {
  using S = TcxCustomEditStyle;
  // The readers return resolved values, possibly a controller's or a default. The Stored
  // conditions keep those out of the form, so that they are not fixed as the style's own when it
  // is read back.
  p.Enum("BorderStyle", &S::BorderStyle, &S::SetBorderStyle, editStyleBorderStyleNames()).Stored(&S::IsBorderStyleStored);
  p.Enum("ButtonStyle", &S::ButtonStyle, &S::SetButtonStyle, editStyleButtonStyleNames())
      .Stored(&S::IsButtonStyleStored);
  p.Enum("ButtonTransparency", &S::ButtonTransparency, &S::SetButtonTransparency, editStyleTransparencyNames())
      .Stored(&S::IsButtonTransparencyStored);
  p.Bool("Gradient", &S::Gradient, &S::SetGradient).Stored(&S::IsGradientStored);
  p.Enum("GradientDirection", &S::GradientDirection, &S::SetGradientDirection, editStyleDirectionNames())
      .Stored(&S::IsGradientDirectionStored);
  p.Enum("PopupBorderStyle", &S::PopupBorderStyle, &S::SetPopupBorderStyle, editStylePopupBorderNames())
      .Stored(&S::IsPopupBorderStyleStored);
}

bool TcxCustomEditStyle::IsEditValuePublished(int AValue) const {
  // Some values are hidden on styles other than the base one; the mask has one bit for each value
  // number. A style without a container, such as one belonging to a controller, has nobody further
  // to ask and publishes the value.
  if (!IsBaseStyle() && ((cxEditStyleNotPublishedExtendedValues >> AValue) & 1u)) return false;
  if (lookandfeel::TcxContainer* container = Container())
    return container->IsStylePropertyPublished(editStyleValueNames[AValue - lookandfeel::cxContainerStyleValueCount],
                                                false);
  return true;
}

bool TcxCustomEditStyle::IsEditValueStored(int AValue) const {
  return !DirectAccessMode() && HasOwnValue(AValue) && IsEditValuePublished(AValue);
}

bool TcxCustomEditStyle::IsBorderStyleStored() const {
  // The border style is one of the container's values, so its assignment is looked up in
  // AssignedValues and not among the editor's own marks.
  if (DirectAccessMode() || !AssignedValues().contains(lookandfeel::TcxContainerStyleValue::csvBorderStyle))
    return false;
  if (lookandfeel::TcxContainer* container = Container())
    return container->IsStylePropertyPublished(u"BorderStyle", !IsBaseStyle());
  return true;
}

bool TcxCustomEditStyle::IsValueAssigned(lookandfeel::TcxContainerStyleValue AValue) {
  const int i = int(AValue);
  // Numbers below cxContainerStyleValueCount belong to the container style, those from there up to
  // cxEditStyleValueCount to this class, and anything higher counts as unassigned.
  if (i < lookandfeel::cxContainerStyleValueCount) return lookandfeel::TcxContainerStyle::IsValueAssigned(AValue);
  if (i >= cxEditStyleValueCount) return false;
  if (DirectAccessMode()) return HasOwnValue(i);
  // A value assigned by a controller for the same state counts too; a default taken from the base
  // style does not.
  return FindEditAssigning(i) != nullptr;
}

bool TcxCustomEditStyle::GetStyleValueName(lookandfeel::TcxContainerStyleValue AValue, String& AName) {
  if (lookandfeel::TcxContainerStyle::GetStyleValueName(AValue, AName)) return true;
  const int i = int(AValue);
  if (i < lookandfeel::cxContainerStyleValueCount || i >= cxEditStyleValueCount) return false;
  AName = editStyleValueNames[i - lookandfeel::cxContainerStyleValueCount];
  return true;
}

void TcxCustomEditStyle::RemoveEditAssignedValues(unsigned AValues) {
  if ((FEditAssignedValues & AValues) == 0) return;
  // The fields keep their old contents, which the readers ignore once the mark is gone. With marks
  // 6 and AValues 2, 4 remains.
  FEditAssignedValues &= ~AValues;
  Changed();
}

void TcxCustomEditStyle::RestoreDefaults() {
  rtl::UpdateScope done(*this);
  FEditAssignedValues = 0;
  lookandfeel::TcxContainerStyle::RestoreDefaults();
  // Clearing the marks directly notifies nobody, so the change is reported explicitly.
  Changed();
}

lookandfeel::TcxStyleController* TcxCustomEditStyle::GetDefaultStyleController() {
  // A direct-access style stands alone and gets no controller.
  if (DirectAccessMode()) return nullptr;
  // In-place editors have no default controller.
  auto* container = dynamic_cast<lookandfeel::TcxContainer*>(Owner());
  if (container && container->IsInplace()) return nullptr;
  return DefaultEditStyleController();
}

lookandfeel::TcxContainerStyleValues TcxCustomEditStyle::InternalGetNotPublishedExtendedStyleValues() {
  lookandfeel::TcxContainerStyleValues result;
  // Translates the container's share of the mask into a set. The editor's own bits are tested in
  // IsEditValuePublished.
  for (int i = 0; i < lookandfeel::cxContainerStyleValueCount; ++i)
    if ((cxEditStyleNotPublishedExtendedValues >> i) & 1u) result += lookandfeel::TcxContainerStyleValue(i);
  return result;
}

}  // namespace editors
