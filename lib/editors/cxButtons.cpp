// The push button control: state, input, speed-button groups, menus, the
// action link and the owner-drawn paint.
#include "lib/editors/cxButtons.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/editors/cxCustomEdit.h"
#include "platform/rtl/mathutil.h"
#include "platform/ui/actions.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/win.h"

namespace editors {
namespace {

using ButtonsIS = TcxButtonInternalState;
using ButtonsKind = TcxButtonKind;

// Half-open test: the left and top edges are inside, the right and bottom edges are not. With left
// 0 and right 75, x = 74 is inside and x = 75 is outside. The empty rectangle that
// GetMenuButtonBounds gives for a standard button therefore contains no point.
bool buttonsInside(const TRect& r, const TPoint& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Builds the shift state for a press that WndProc handles itself. Shift, Ctrl and the mouse
// buttons come from the message's key flags. Alt has no such flag, so it is read from GetKeyState,
// where a negative result means the key is down.
ui::TShiftState buttonsKeysToShiftState(win::WPARAM AKeys) {
  ui::TShiftState shift;
  if (AKeys & win::MK_SHIFT) shift += ui::ssShift;
  if (AKeys & win::MK_CONTROL) shift += ui::ssCtrl;
  if (AKeys & win::MK_LBUTTON) shift += ui::ssLeft;
  if (AKeys & win::MK_RBUTTON) shift += ui::ssRight;
  if (AKeys & win::MK_MBUTTON) shift += ui::ssMiddle;
  if (win::GetKeyState(win::VK_MENU) < 0) shift += ui::ssAlt;
  return shift;
}

// The texts are matched to the enumeration by position, so a new kind needs its name at the same
// place in this list.
const rtl::EnumInfo& buttonsKindNames() {
  static const rtl::EnumInfo info{
      u"TcxButtonKind",
      {u"cxbkStandard", u"cxbkDropDown", u"cxbkDropDownButton", u"cxbkCommandLink", u"cxbkOfficeDropDown"}};
  return info;
}

const rtl::EnumInfo& buttonsPaintStyleNames() {
  static const rtl::EnumInfo info{u"TcxButtonPaintStyle", {u"bpsDefault", u"bpsCaption", u"bpsGlyph"}};
  return info;
}

const rtl::EnumInfo& buttonsPopupAlignmentNames() {
  static const rtl::EnumInfo info{u"TPopupAlignment", {u"paLeft", u"paRight", u"paCenter"}};
  return info;
}

// The window style values a system button of that kind adds, by Default.
constexpr win::DWORD buttonsCommandLinkStyles[2] = {win::BS_COMMANDLINK, win::BS_DEFCOMMANDLINK};
// Index 0 is the plain style and index 1 the default button's, which is how CreateParams picks
// from both arrays.
constexpr win::DWORD buttonsSplitButtonStyles[2] = {win::BS_SPLITBUTTON, win::BS_DEFSPLITBUTTON};

}  // namespace

// ---- TcxSpeedButtonOptions ---------------------------------------------------------------------

void TcxSpeedButtonOptions::Published(rtl::PropTable<TcxSpeedButtonOptions>& p) {
  using B = TcxSpeedButtonOptions;
  p.Int("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Stored(&B::IsGroupIndexStored).Default(0);
  p.Bool("CanBeFocused", &B::CanBeFocused, &B::SetCanBeFocused).Default(1);
  p.Bool("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).Default(0);
  p.Bool("Down", &B::Down, &B::SetDown).Stored(&B::IsDownStored).Default(0);
  p.Bool("Flat", &B::Flat, &B::SetFlat).Default(0);
  p.Bool("Transparent", &B::Transparent, &B::SetTransparent).Default(0);
}

void TcxSpeedButtonOptions::Assign(rtl::TPersistent* ASource) {
  auto* source = dynamic_cast<TcxSpeedButtonOptions*>(ASource);
  if (!source) return TcxButtonCustomPersistent::Assign(ASource);
  // The group settings go before Down because SetDown depends on them: with the group index still
  // 0, InternalSetDown would turn a request for true into false on a button without an action.
  SetGroupIndex(source->GroupIndex());
  SetAllowAllUp(source->AllowAllUp());
  SetCanBeFocused(source->CanBeFocused());
  SetDown(source->Down());
  SetFlat(source->Flat());
  SetTransparent(source->Transparent());
}

bool TcxSpeedButtonOptions::Down() const { return FButton && FButton->GetDown(); }

// The options count as active for a grouped button or one that gives up the focus. On an ungrouped
// button that can be focused, SetFlat and SetTransparent store the value but skip the repaint.
// False also covers a null FButton.
bool TcxSpeedButtonOptions::GetActive() const { return FButton && (FGroupIndex != 0 || !FCanBeFocused); }

// While the action link supplies the group index it is left out of the stored properties, as it
// comes back from the action. IsDownStored follows the same rule for the checked state. FButton
// must be set for both.
bool TcxSpeedButtonOptions::IsGroupIndexStored() const {
  ui::TControlActionLink* link = FButton->ActionLink();
  return !(link && link->IsGroupIndexLinked());
}

bool TcxSpeedButtonOptions::IsDownStored() const {
  ui::TControlActionLink* link = FButton->ActionLink();
  return !(link && link->IsCheckedLinked());
}

// The value is shared by the group: UpdateGroup broadcasts the change and the other members copy
// it in UpdateGroupValues, so the last member changed decides for all of them.
void TcxSpeedButtonOptions::SetAllowAllUp(bool AValue) {
  FAllowAllUp = AValue;
  UpdateGroup();
}

void TcxSpeedButtonOptions::SetCanBeFocused(bool AValue) {
  FCanBeFocused = AValue;
  UpdateGroup();
  // Repaints without asking GetActive, unlike SetFlat: turning the focus back on for an ungrouped
  // button makes GetActive false at the very moment the look may have to change.
  FButton->Invalidate();
}

void TcxSpeedButtonOptions::SetFlat(bool AValue) {
  FFlat = AValue;
  UpdateGroup();
  if (GetActive()) FButton->Invalidate();
}

void TcxSpeedButtonOptions::SetTransparent(bool AValue) {
  FTransparent = AValue;
  UpdateGroup();
  if (GetActive()) FButton->Invalidate();
}

// Zero means ungrouped, and an ungrouped button cannot stay down, so leaving the group releases
// it. With an action attached that SetDown does nothing, and the action's checked state stays in
// charge.
void TcxSpeedButtonOptions::SetGroupIndex(int AValue) {
  FGroupIndex = AValue;
  if (AValue != 0)
    UpdateGroup();
  else
    SetDown(false);
}

// A button with an action ignores this setter. Its Down state then changes through
// InternalSetDown, which the action link and ActionChange call directly.
void TcxSpeedButtonOptions::SetDown(bool AValue) {
  if (!FButton->Action()) InternalSetDown(AValue);
}

// Tells whether Down may change to AValue; false also when nothing would change. Take a pressed
// button in group 1 with AllowAllUp off: a click on it asks for false and is refused, so the group
// keeps one button down. When a neighbour is pressed instead, UpdateGroupValues asks under the
// update lock, FLockCount is not 0 and the release goes through. An action, or speed button mode
// at design time, lifts the refusal as well.
bool TcxSpeedButtonOptions::canSetDown(bool AValue) const {
  if (Down() == AValue) return false;
  // The last pressed button of a group stays down.
  if (Down() && !FAllowAllUp && FGroupIndex != 0 && FLockCount == 0)
    return FButton->Action() || (FButton->IsDesigning() && FButton->GetSpeedButtonMode());
  return true;
}

void TcxSpeedButtonOptions::InternalSetDown(bool AValue) {
  // An ungrouped button cannot stay down.
  if (FGroupIndex == 0 && !FButton->Action()) AValue = false;
  if (!canSetDown(AValue)) return;
  if (AValue) {
    // The state is set before the broadcast because the other members read ASender->Down() to
    // decide whether they must come up. A release asks nothing of them and is not broadcast.
    FButton->SetInternalState(FButton->InternalState() + ButtonsIS::bisDown);
    UpdateGroup();
  } else {
    FButton->SetInternalState(FButton->InternalState() - ButtonsIS::bisDown);
  }
  FButton->Invalidate();
}

// Sends the parent's children the group index in WParam and this button in LParam, which
// CMButtonPressed unpacks. Nothing is sent while the options are locked, for an ungrouped button
// or without a parent. GetActive also tests FButton for null, so it has to stand before the use of
// FButton->Parent().
void TcxSpeedButtonOptions::UpdateGroup() {
  if (FLockCount != 0 || !GetActive() || FGroupIndex == 0 || !FButton->Parent()) return;
  ui::TMessage m{ui::CM_BUTTONPRESSED, win::WPARAM(FGroupIndex), win::LPARAM(FButton)};
  FButton->Parent()->Broadcast(m);
}

// Copies a neighbour's shared settings, then comes up if both buttons are down. The lock is needed
// around the setters: without it they would broadcast in turn, the neighbours would answer with
// broadcasts of their own, and the calls would go round in circles.
void TcxSpeedButtonOptions::UpdateGroupValues(TcxSpeedButtonOptions* ASender) {
  BeginUpdate();
  SetCanBeFocused(ASender->CanBeFocused());
  SetAllowAllUp(ASender->AllowAllUp());
  SetFlat(ASender->Flat());
  SetTransparent(ASender->Transparent());
  ui::TBasicAction* action = FButton->Action();
  // With A down in a group and B pressed, A gets B as the sender, finds both down and releases
  // itself. Two buttons that share one action are left alone, since they show the same checked
  // state.
  if (ASender->Down() && Down() && !(action && action == ASender->Button()->Action())) {
    SetDown(false);
    // SetDown has no effect on a button with an action, so there the release goes through the
    // action's Checked.
    if (auto* custom = dynamic_cast<ui::TCustomAction*>(action)) custom->SetChecked(false);
  }
  CancelUpdate();
}

// ---- TcxButtonActionLink -----------------------------------------------------------------------

TcxCustomButton* TcxButtonActionLink::button() const { return static_cast<TcxCustomButton*>(control_); }

// Takes the images away from the glyph when the link goes, since UpdateImageInfo may have given it
// the list of the action. The glyph is touched only if the button is not being destroyed and still
// has one.
TcxButtonActionLink::~TcxButtonActionLink() {
  TcxCustomButton* b = button();
  if (b && !b->ComponentState().contains(rtl::TComponentStateItem::csDestroying) && b->GlyphObject()) {
    b->GlyphObject()->SetImages(nullptr);
    b->GlyphObject()->SetImageIndex(-1);
  }
}

// The link holds only as long as the button's index equals the action's. A button given index 3
// against the action's 5 is no longer linked, and SetImageIndex then leaves its image alone.
bool TcxButtonActionLink::IsImageIndexLinked() {
  ui::TCustomAction* action = customAction();
  return ui::TButtonActionLink::IsImageIndexLinked() && action &&
         button()->OptionsImage()->ImageIndex() == action->ImageIndex();
}

void TcxButtonActionLink::SetChecked(bool AValue) {
  ui::TButtonActionLink::SetChecked(AValue);
  // Goes to InternalSetDown because SetDown ignores calls on a button that has an action.
  if (IsCheckedLinked()) button()->SpeedButtonOptions()->InternalSetDown(AValue);
}

void TcxButtonActionLink::SetGroupIndex(int AValue) {
  ui::TButtonActionLink::SetGroupIndex(AValue);
  if (IsGroupIndexLinked()) button()->SpeedButtonOptions()->SetGroupIndex(AValue);
}

void TcxButtonActionLink::SetImageIndex(int AValue) {
  ui::TButtonActionLink::SetImageIndex(AValue);
  if (IsImageIndexLinked()) button()->OptionsImage()->SetImageIndex(AValue);
}

// ---- TcxCustomButton ---------------------------------------------------------------------------

TcxCustomButton::TcxCustomButton(rtl::TComponent* AOwner) : ui::TCustomButton(AOwner) {
  FViewInfo = CreateViewInfo();
  FGlyph = CreateGlyph();
  FGlyph->SetOnChange(rtl::TNotifyEvent::bind<&TcxCustomButton::GlyphChanged>(this));
  FColors = std::make_unique<TcxButtonColors>(this);
  // The control canvas is bound to the button and wrapped by FCanvas. Draw lends it a device
  // context for the length of one paint.
  FControlCanvas = std::make_unique<ui::TControlCanvas>();
  FControlCanvas->SetControl(this);
  FCanvas = std::make_unique<core::TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<lookandfeel::TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(lookandfeel::TcxLookAndFeelChangedEvent::bind<&TcxCustomButton::LookAndFeelChanged>(this));
  FSpeedButtonOptions = std::make_unique<TcxSpeedButtonOptions>(this);
  FOptionsImage = CreateOptionsImage();
  SetDoubleBuffered(true);
  // csOpaque fits the painting: DrawItem covers the whole client area with a finished bitmap, and
  // Dispatch answers WM_ERASEBKGND without erasing, which avoids flicker.
  SetControlStyle(ControlStyle() + ui::csOpaque + ui::TControlStyleItem::csReflector +
                  ui::TControlStyleItem::csOverrideStylePaint);
}

TcxCustomButton::~TcxCustomButton() {
  // CheckFading and MouseEnter have handed this button to the fader and the mouse tracker by
  // pointer, so both must let go before anything is torn down.
  if (lookandfeel::TdxFader* fader = lookandfeel::dxFader()) fader->Remove(this, true);
  lookandfeel::EndMouseTracking(this);
  // The link clears the glyph's image list while the glyph is there.
  SetAction(nullptr);
  // The explicit resets fix the order: FCanvas has to go before the FControlCanvas it wraps, and
  // the parts that may still look at the glyph or view info go before those two.
  FOptionsImage.reset();
  FSpeedButtonOptions.reset();
  FLookAndFeel.reset();
  FColors.reset();
  FCanvas.reset();
  FControlCanvas.reset();
  FGlyph.reset();
  FViewInfo.reset();
}

void TcxCustomButton::Published(rtl::PropTable<TcxCustomButton>& p) {
  using B = TcxCustomButton;
  p.Enum("Kind", &B::Kind, &B::SetKind, buttonsKindNames()).Default(int(ButtonsKind::cxbkStandard));
  p.Enum("PaintStyle", &B::PaintStyle, &B::SetPaintStyle, buttonsPaintStyleNames())
      .Default(int(TcxButtonPaintStyle::bpsDefault));
  p.Object("Colors", &B::Colors, &B::SetColors).Stored(&B::IsColorsStored);
  p.Object("OptionsImage", &B::OptionsImage, &B::SetOptionsImage);
  p.Object("SpeedButtonOptions", &B::SpeedButtonOptions, &B::SetSpeedButtonOptions);
  p.Str("Description", &B::Description, &B::SetDescription);
  p.Object("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu);
  p.Object("PopupMenu", &B::PopupMenu, &B::SetPopupMenu);
  p.Enum("PopupAlignment", &B::PopupAlignment, &B::SetPopupAlignment, buttonsPopupAlignmentNames())
      .Default(int(ui::paLeft));
  p.Object("LookAndFeel", &B::LookAndFeel, &B::SetLookAndFeel);
  p.Bool("UseSystemPaint", &B::UseSystemPaint, &B::SetUseSystemPaint).Default(0);
}

std::unique_ptr<TcxButtonImageOptions> TcxCustomButton::CreateOptionsImage() {
  return std::make_unique<TcxButtonImageOptions>(this);
}

std::unique_ptr<TcxButtonViewInfo> TcxCustomButton::CreateViewInfo() {
  return std::make_unique<TcxButtonViewInfo>(this);
}

std::unique_ptr<TcxButtonGlyph> TcxCustomButton::CreateGlyph() { return std::make_unique<TcxButtonGlyph>(this); }

std::unique_ptr<ui::TControlActionLink> TcxCustomButton::CreateActionLink() {
  return std::make_unique<TcxButtonActionLink>(this);
}

// -- queries

lookandfeel::TcxCustomLookAndFeelPainter* TcxCustomButton::GetPainter() const {
  return GetButtonPainter(FLookAndFeel.get());
}

bool TcxCustomButton::IsDesigning() const { return ComponentState().contains(rtl::TComponentStateItem::csDesigning); }

// A command link has no speed button behaviour. GetCanBeFocused and GetGroupIndex then answer true
// and 0, whatever the options hold.
bool TcxCustomButton::GetAllowSpeedButtonOptions() const { return FKind != ButtonsKind::cxbkCommandLink; }

bool TcxCustomButton::GetCanBeFocused() const {
  return !GetAllowSpeedButtonOptions() || FSpeedButtonOptions->CanBeFocused();
}

int TcxCustomButton::GetGroupIndex() const {
  return GetAllowSpeedButtonOptions() ? FSpeedButtonOptions->GroupIndex() : 0;
}

// Speed mode covers two cases that toggle Down at different places. A button with group index 2
// that can be focused toggles in Click; one that cannot be focused toggles in MouseUp.
bool TcxCustomButton::GetSpeedButtonMode() const { return !GetCanBeFocused() || GetGroupIndex() != 0; }

// A button painted here asks the painter, while a command link needs only to be enabled.
// GetButtonState tests this along with bisHot, so the flag can be set on a button that does not
// look hot.
bool TcxCustomButton::CanHotTrack() {
  return (!StandardButton() && GetPainter()->IsButtonHotTrack()) ||
         (FKind == ButtonsKind::cxbkCommandLink && Enabled());
}

bool TcxCustomButton::CanFocus() { return ui::TCustomButton::CanFocus() && (GetCanBeFocused() || IsDesigning()); }

// The first match wins, so disabled hides pressed and pressed hides hot. FIsPaintPressed and
// FIsPaintDefault date from the last DrawItem, so between paints the answer combines what was last
// drawn with the current hot flag.
TcxButtonState TcxCustomButton::GetButtonState() {
  if (!Enabled()) return TcxButtonState::cxbsDisabled;
  if (FIsPaintPressed) return TcxButtonState::cxbsPressed;
  if (FInternalState.contains(ButtonsIS::bisHot) && CanHotTrack()) return TcxButtonState::cxbsHot;
  if (FIsPaintDefault) return TcxButtonState::cxbsDefault;
  return TcxButtonState::cxbsNormal;
}

// The part that opens the menu: nothing on a standard button, a strip at the right of
// cxbkDropDownButton, the whole client area otherwise. With a client width of 100 and a painter
// size of 15 the strip runs from 85 up to, but not including, 100. A command link also gets the
// whole area here, so CheckPressedState rules it out by kind.
TRect TcxCustomButton::GetMenuButtonBounds() {
  const TRect client = ClientRect();
  switch (FKind) {
    case ButtonsKind::cxbkStandard:
      return TRect{};
    case ButtonsKind::cxbkDropDownButton: {
      TRect r = client;
      r.left = r.right - FViewInfo->Painter()->GetDropDownButtonSize();
      return r;
    }
    default:
      return client;
  }
}

// The old look must be read before the flags change, as GetButtonState depends on them. Setting
// bisHot can change the look and start a fade; a flag such as bisAccelExecute leaves the look
// equal, and the button is just repainted.
void TcxCustomButton::SetInternalState(TcxButtonInternalStates AValue) {
  if (FInternalState == AValue) return;
  const TcxButtonState old = GetButtonState();
  FInternalState = AValue;
  CheckFading(old, GetButtonState());
  Invalidate();
}

// -- setters

void TcxCustomButton::SetKind(TcxButtonKind AValue) {
  if (FKind == AValue) return;
  FKind = AValue;
  // Among the kinds only the command link has a platform style of its own. Going from cxbkStandard
  // to cxbkDropDown keeps bsPushButton, so the window is remade below; going to or from a command
  // link changes the style.
  const TButtonStyle style = AValue == ButtonsKind::cxbkCommandLink ? bsCommandLink : bsPushButton;
  // A new platform style makes the window anew by itself.
  if (Style() != style)
    SetStyle(style);
  else if (HandleAllocated())
    RecreateWnd();
  Invalidate();
}

void TcxCustomButton::SetPaintStyle(TcxButtonPaintStyle AValue) {
  if (FPaintStyle == AValue) return;
  FPaintStyle = AValue;
  Invalidate();
}

void TcxCustomButton::SetDescription(const String& AValue) {
  if (FDescription == AValue) return;
  FDescription = AValue;
  Invalidate();
}

void TcxCustomButton::SetUseSystemPaint(bool AValue) {
  if (FUseSystemPaint == AValue) return;
  FUseSystemPaint = AValue;
  Invalidate();
}

void TcxCustomButton::SetShowFocusRect(bool AValue) {
  if (FShowFocusRect == AValue) return;
  FShowFocusRect = AValue;
  Invalidate();
}

// Runs after the field has its new value, so the old component is unregistered only if neither
// menu property still holds it. If both hold one menu and DropDownMenu is set to null, FPopupMenu
// still matches, the registration stays, and Notification can clear that pointer when the menu is
// freed.
void TcxCustomButton::changeFreeNotification(rtl::TComponent* AOld, rtl::TComponent* ANew) {
  if (AOld && AOld != FDropDownMenu && AOld != FPopupMenu) AOld->RemoveFreeNotification(this);
  if (ANew) ANew->FreeNotification(this);
}

void TcxCustomButton::SetDropDownMenu(rtl::TComponent* AValue) {
  // A component that IsPopupMenu rejects is stored as null, so the later code that shows the menu
  // has no kinds to tell apart.
  if (!lookandfeel::IsPopupMenu(AValue)) AValue = nullptr;
  if (FDropDownMenu == AValue) return;
  rtl::TComponent* old = FDropDownMenu;
  FDropDownMenu = AValue;
  changeFreeNotification(old, AValue);
}

void TcxCustomButton::SetPopupMenu(rtl::TComponent* AValue) {
  if (!lookandfeel::IsPopupMenu(AValue)) AValue = nullptr;
  if (FPopupMenu == AValue) return;
  rtl::TComponent* old = FPopupMenu;
  FPopupMenu = AValue;
  changeFreeNotification(old, AValue);
}

void TcxCustomButton::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  ui::TCustomButton::Notification(AComponent, Operation);
  if (Operation != rtl::TOperation::opRemove) return;
  // Either of these may be null while the destructor is taking the button apart. The menu pointers
  // below must be cleared, or they would point to a freed component.
  if (FOptionsImage) FOptionsImage->FreeNotification(AComponent);
  if (FGlyph) FGlyph->FreeNotification(AComponent);
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxCustomButton::GlyphChanged(rtl::TObject*) { Invalidate(); }

void TcxCustomButton::LookAndFeelChanged(lookandfeel::TcxLookAndFeel*, lookandfeel::TcxLookAndFeelValues) {
  // CreateParams chooses owner drawing through StandardButton(), and that choice takes effect with
  // a new window. Without system paint a repaint is enough.
  if (FUseSystemPaint && HandleAllocated())
    RecreateWnd();
  else
    Invalidate();
}

// -- fading

void TcxCustomButton::CheckFading(TcxButtonState AOld, TcxButtonState ANew) {
  if (AOld == ANew) return;
  lookandfeel::TdxFader* fader = lookandfeel::dxFader();
  if (!fader) return;
  const auto resting = [](TcxButtonState s) {
    return s == TcxButtonState::cxbsDefault || s == TcxButtonState::cxbsNormal;
  };
  // Resting to hot fades in and hot to resting fades out. Any other change, such as hot to pressed
  // or to disabled, drops a running fade so that the new look shows at once.
  if (resting(AOld) && ANew == TcxButtonState::cxbsHot)
    fader->FadeIn(this);
  else if (AOld == TcxButtonState::cxbsHot && resting(ANew))
    fader->FadeOut(this);
  else
    fader->Remove(this, false);
}

// Besides a native or skin painter and hot tracking, this needs a button without OnCustomDraw:
// GetFadingImages draws with the view info, so its pictures would lack what a handler paints.
bool TcxCustomButton::CanFade() {
  const lookandfeel::TcxLookAndFeelStyle style = FViewInfo->Painter()->GetLookAndFeelStyle();
  return (style == lookandfeel::TcxLookAndFeelStyle::lfsNative || style == lookandfeel::TcxLookAndFeelStyle::lfsSkin) &&
         !(FKind == ButtonsKind::cxbkCommandLink && !core::IsWinVistaOrLater) && CanHotTrack() && !OnCustomDraw;
}

// Draws the background twice for the fader, resting and hot, by lending the view info another
// state and putting the old one back at the end. The bounds are those of the last Calculate. The
// bitmaps are made with new and pass to the caller.
void TcxCustomButton::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  const TRect bounds = FViewInfo->FBounds;
  const TcxButtonState saved = FViewInfo->FState;
  const auto picture = [&](TcxButtonState AState) {
    auto* bitmap = new core::TcxBitmap32(bounds, true);
    // Shifts the origin so that the top left of the bounds lands on the bitmap's first pixel: with
    // left 10, a point at x = 10 is drawn in column 0.
    bitmap->cxCanvas()->SetWindowOrg(TPoint{bounds.left, bounds.top});
    FViewInfo->FState = AState;
    FViewInfo->DrawBackground(bitmap->cxCanvas());
    bitmap->cxCanvas()->SetWindowOrg(TPoint{0, 0});
    return bitmap;
  };
  AFadeOutImage =
      picture(GetCanBeFocused() && FIsDefaultStyle ? TcxButtonState::cxbsDefault : TcxButtonState::cxbsNormal);
  AFadeInImage = picture(TcxButtonState::cxbsHot);
  FViewInfo->FState = saved;
}

// -- window and painting

void TcxCustomButton::CreateParams(ui::TCreateParams& Params) {
  ui::TCustomButton::CreateParams(Params);
  // Windows knows the command link and split button styles from Vista on.
  if (core::IsWinVistaOrLater) {
    if (Style() == bsCommandLink)
      Params.Style ^= buttonsCommandLinkStyles[Default() ? 1 : 0];
    else if (Style() == bsSplitButton)
      Params.Style ^= buttonsSplitButtonStyles[Default() ? 1 : 0];
  }
  // With this style Windows sends WM_DRAWITEM to the parent, and the button gets it back as
  // CN_DRAWITEM, which Dispatch passes to DrawItem.
  if (!StandardButton()) Params.Style |= win::BS_OWNERDRAW;
}

void TcxCustomButton::CreateHandle() {
  ui::TCustomButton::CreateHandle();
  FGlyph->CreateButtonGlyph(Enabled() ? TcxButtonState::cxbsNormal : TcxButtonState::cxbsDisabled);
}

void TcxCustomButton::DestroyWindowHandle() {
  // Performed at once, as a posted message would be lost with the window. Otherwise bisMenuVisible
  // would stay set and DoDropDownMenu would refuse to open the menu in the next window.
  if (FInternalState.contains(ButtonsIS::bisMenuVisible)) Perform(DXM_CLOSEUPPOPUPMENU, 0, 0);
  ui::TCustomButton::DestroyWindowHandle();
}

// An owner-drawn button keeps its default look in FIsDefaultStyle, which DrawItem and
// GetFadingImages read, and leaves the window's own style alone.
void TcxCustomButton::SetButtonStyle(bool ADefault) {
  if (StandardButton()) return ui::TCustomButton::SetButtonStyle(ADefault);
  if (ADefault == FIsDefaultStyle) return;
  FIsDefaultStyle = ADefault;
  Invalidate();
}

void TcxCustomButton::DrawItem(const win::DRAWITEMSTRUCT& AItem) {
  // Taken before the two paint flags change, because GetButtonState reads them; the comparison
  // further down then sees a real change of look.
  const TcxButtonState old = GetButtonState();
  // The button looks pressed if the system has it selected, if its whole-button menu is open, if
  // it is Down, or if it is pressed under the pointer. The last case serves buttons whose press
  // WndProc keeps from the system. On cxbkDropDownButton a press on the arrow also selects the
  // button, but bisMenuButtonPressed keeps the main part up.
  FIsPaintPressed =
      ((AItem.itemState & win::ODS_SELECTED) && !FInternalState.contains(ButtonsIS::bisMenuButtonPressed)) ||
      (FInternalState.contains(ButtonsIS::bisMenuVisible) &&
       (FKind == ButtonsKind::cxbkDropDown || FKind == ButtonsKind::cxbkOfficeDropDown)) ||
      GetDown() || (FInternalState.contains(ButtonsIS::bisHot) && FInternalState.contains(ButtonsIS::bisPressed));
  // Focus, a Default button at design time or the default style gives the default look, but not to
  // a button that cannot be focused.
  FIsPaintDefault =
      ((AItem.itemState & win::ODS_FOCUS) || (Default() && IsDesigning()) || FIsDefaultStyle) && GetCanBeFocused();
  CheckFading(old, GetButtonState());
  const TRect client = ClientRect();
  FViewInfo->Calculate(client);
  // Nothing is composed on glass here: always through a scratch bitmap.
  core::TcxBitmap bitmap(client.right - client.left, client.bottom - client.top, ui::pf32bit);
  // The raw handle is in use for the whole of Draw, so the lock is held until it returns.
  bitmap.Canvas()->Lock();
  Draw(bitmap.Canvas()->Handle());
  bitmap.Canvas()->Unlock();
  core::cxBitBlt(AItem.hDC, bitmap.Canvas()->Handle(), client, TPoint{0, 0}, gdi::SRCCOPY);
}

void TcxCustomButton::Draw(gdi::HDC ADC) {
  FCanvas->Canvas()->Lock();
  // The context belongs to the caller and is taken back below, so the canvas does not keep a
  // handle that may be gone later. A handler that leaves handled false gets the normal drawing on
  // top of its own.
  FControlCanvas->SetHandle(ADC);
  bool handled = false;
  if (OnCustomDraw) OnCustomDraw(this, FCanvas.get(), FViewInfo.get(), handled);
  if (!handled) FViewInfo->Draw(FCanvas.get());
  FControlCanvas->SetHandle(nullptr);
  FCanvas->Canvas()->Unlock();
}

void TcxCustomButton::DoGetDrawParams(TcxButtonState AState, TColor& AColor, ui::TFont* AFont) {
  if (OnGetDrawParams) OnGetDrawParams(this, AState, AColor, AFont);
}

// Three widths of the letter R serve as side margins, and the height is 14/8 of the text height: a
// text 16 high gives 16 * 14 / 8 = 28. An empty caption is measured as one space.
TSize TcxCustomButton::GetOptimalSize() {
  String caption = core::RemoveAccelChars(Caption());
  if (caption.empty()) caption = u" ";
  const int width = core::cxTextWidth(Font(), caption) + 3 * core::cxTextWidth(Font(), u"R");
  return TSize{width, rtl::MulDiv(core::cxTextHeight(Font()), 14, 8)};
}

// -- messages

void TcxCustomButton::WndProc(ui::TMessage& Message) {
  // A button that cannot be focused never lets the system button see the
  // press, so that it never takes the focus.
  if (GetSpeedButtonMode() && !IsDesigning() && !GetCanBeFocused()) {
    // Only the press and the double click are diverted. The release still takes the inherited way
    // to MouseUp, which makes the click for such a button.
    if (Message.Msg == win::WM_LBUTTONDOWN) {
      MouseDown(ui::mbLeft, buttonsKeysToShiftState(Message.WParam), win::GET_X_LPARAM(Message.LParam),
                win::GET_Y_LPARAM(Message.LParam));
      return;
    }
    if (Message.Msg == win::WM_LBUTTONDBLCLK) {
      DblClick();
      return;
    }
  }
  ui::TCustomButton::WndProc(Message);
}

void TcxCustomButton::DefaultHandler(void* Message) {
  if (!lookandfeel::TcxControlDefaultHandlerHelper::Process(*static_cast<ui::TMessage*>(Message)))
    ui::TCustomButton::DefaultHandler(Message);
}

// A case that returns keeps the message from the inherited Dispatch, and one that breaks lets it
// go on. The handlers that call the inherited Dispatch themselves must therefore return here, or
// it would run twice.
void TcxCustomButton::Dispatch(void* message) {
  auto& m = *static_cast<ui::TMessage*>(message);
  switch (m.Msg) {
    case ui::CN_DRAWITEM:
      // A button being destroyed is not painted, as the view info and canvas may already be gone.
      if (!ComponentState().contains(rtl::TComponentStateItem::csDestroying))
        DrawItem(*reinterpret_cast<const win::DRAWITEMSTRUCT*>(m.LParam));
      return;
    case ui::CN_MEASUREITEM: {
      auto* item = reinterpret_cast<win::MEASUREITEMSTRUCT*>(m.LParam);
      item->itemWidth = win::UINT(Width());
      item->itemHeight = win::UINT(Height());
      return;
    }
    case ui::CN_COMMAND:
      // A press that began on the menu part is no click.
      if (win::HIWORD(m.WParam) == win::BN_CLICKED && FKind == ButtonsKind::cxbkDropDownButton &&
          FInternalState.contains(ButtonsIS::bisMenuButtonPressed) && !FInternalState.contains(ButtonsIS::bisPressed))
        return;
      break;
    case ui::CN_KEYDOWN:
    case ui::CN_SYSKEYDOWN:
      // Lets a shortcut of the popup menu work from the button; Result 1 marks the key as used.
      if (lookandfeel::IsPopupMenuShortCut(FPopupMenu, m)) {
        m.Result = 1;
        return;
      }
      break;
    case ui::CN_CTLCOLORBTN:
      return;
    case ui::CM_DIALOGCHAR:
      if (ui::IsAccel(rtl::Word(m.WParam), Caption()) && CanFocus()) {
        // An accelerator clicks without toggling Down.
        ui::TControlWatch watch(this);
        SetInternalState(FInternalState + ButtonsIS::bisAccelExecute);
        Click();
        // Click may run a handler that frees the button, so the flag is taken back only while the
        // watch still finds it alive.
        if (watch.Alive()) SetInternalState(FInternalState - ButtonsIS::bisAccelExecute);
        m.Result = 1;
        return;
      }
      break;
    case ui::CM_BUTTONPRESSED:
      CMButtonPressed(m);
      return;
    case DXM_DROPDOWNPOPUPMENU:
      CMDropDownPopupMenu();
      return;
    case DXM_CLOSEUPPOPUPMENU:
      CMCloseUpPopupMenu();
      return;
    case win::BCM_SETNOTE:
      Invalidate();
      return;
    case win::WM_CAPTURECHANGED:
      WMCaptureChanged(m);
      return;
    case win::WM_CONTEXTMENU:
      WMContextMenu(m);
      return;
    case win::WM_ERASEBKGND:
      m.Result = 1;
      return;
    case win::WM_LBUTTONDBLCLK:
      // A second click on the button is a plain press. The system button
      // has already pressed (and focused) for it: only the control's own
      // handling hears it again, so that the focus moves once per press.
      m.Msg = win::WM_LBUTTONDOWN;
      ui::TCustomButton::Dispatch(message);
      // The record belongs to the caller, so the original code is put back once the inherited
      // handling is done.
      m.Msg = win::WM_LBUTTONDBLCLK;
      return;
    case win::WM_WINDOWPOSCHANGED:
      ui::TCustomButton::Dispatch(message);
      // A transparent button shows what lies behind it, so a move changes its picture even when
      // its size stays the same.
      if (FSpeedButtonOptions->Transparent() && !GetCanBeFocused() && HandleAllocated() &&
          !ComponentState().contains(rtl::TComponentStateItem::csDestroying))
        Invalidate();
      return;
    default:
      break;
  }
  ui::TCustomButton::Dispatch(message);
}

// Receives the broadcast of UpdateGroup. The sender is a child of the same parent and hears its
// own message, so it has to skip itself; buttons of another group or outside speed mode skip it
// too.
void TcxCustomButton::CMButtonPressed(ui::TMessage& m) {
  if (!GetSpeedButtonMode() || GetGroupIndex() == 0 || int(m.WParam) != GetGroupIndex()) return;
  auto* sender = dynamic_cast<TcxCustomButton*>(reinterpret_cast<rtl::TObject*>(m.LParam));
  if (!sender || sender == this) return;
  FSpeedButtonOptions->UpdateGroupValues(sender->SpeedButtonOptions());
  Invalidate();
}

void TcxCustomButton::CMEnabledChanged(ui::TMessage& m) {
  ui::TCustomButton::CMEnabledChanged(m);
  // The hot flag is dropped here so that the button does not still look hot when it is enabled
  // again after the pointer has gone.
  if (!Enabled()) SetInternalState(FInternalState - ButtonsIS::bisHot);
  Invalidate();
}

void TcxCustomButton::CMFontChanged(ui::TMessage& m) {
  ui::TCustomButton::CMFontChanged(m);
  Invalidate();
}

void TcxCustomButton::CMTextChanged(ui::TMessage& m) {
  ui::TCustomButton::CMTextChanged(m);
  Invalidate();
}

void TcxCustomButton::CMMouseEnter(ui::TMessage& m) {
  ui::TCustomButton::CMMouseEnter(m);
  if (!IsDesigning()) MouseEnter();
}

void TcxCustomButton::CMMouseLeave(ui::TMessage& m) {
  ui::TCustomButton::CMMouseLeave(m);
  if (!IsDesigning()) MouseLeave();
}

void TcxCustomButton::WMCaptureChanged(ui::TMessage& m) {
  ui::TCustomButton::Dispatch(&m);
  if (IsDesigning()) return;
  win::POINT p{};
  win::GetCursorPos(&p);
  // The flags stay if the pointer is still over this window, so a release there can count as a
  // click. Elsewhere the press is over, and keeping bisPressed would leave it hanging.
  if (!HandleAllocated() || win::WindowFromPoint(p) != Handle())
    SetInternalState(FInternalState - ButtonsIS::bisHot - ButtonsIS::bisPressed - ButtonsIS::bisMenuButtonPressed);
}

void TcxCustomButton::WMContextMenu(ui::TMessage& m) {
  if (m.Result != 0) return;
  if (!IsDesigning()) {
    TPoint p{win::GET_X_LPARAM(m.LParam), win::GET_Y_LPARAM(m.LParam)};
    // The pair -1, -1 marks a menu asked for by keyboard and is no position, so it is passed on
    // unconverted. DoContextPopup turns it into the client corner 0, 0.
    if (p.x != -1 || p.y != -1) p = ScreenToClient(p);
    bool handled = false;
    DoContextPopup(p, handled);
    m.Result = handled ? 1 : 0;
    if (handled) return;
  }
  ui::TCustomButton::Dispatch(&m);
}

void TcxCustomButton::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  // The event comes before the button's own menu and can replace it by setting Handled. If neither
  // takes the request, Handled stays false and WMContextMenu passes the message on.
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
  if (Handled) return;
  TPoint p = MousePos.x == -1 && MousePos.y == -1 ? TPoint{0, 0} : MousePos;
  p = ClientToScreen(p);
  Handled = DoShowPopupMenu(FPopupMenu, p.x, p.y);
}

bool TcxCustomButton::DoShowPopupMenu(rtl::TComponent* AMenu, int X, int Y) {
  return AMenu && lookandfeel::ShowPopupMenu(this, AMenu, X, Y);
}

// -- mouse and keys

void TcxCustomButton::MouseEnter() {
  // Runs again for moves inside the button, as MouseMove calls it too. SetInternalState returns at
  // once if the button is already hot, so the repeats cause no repaint.
  lookandfeel::BeginMouseTracking(this, TRect{0, 0, Width(), Height()}, this);
  SetInternalState(FInternalState + ButtonsIS::bisHot);
}

void TcxCustomButton::MouseLeave() {
  lookandfeel::EndMouseTracking(this);
  SetInternalState(FInternalState - ButtonsIS::bisHot);
}

// Records where the press began, which MouseUp, Click and the CN_COMMAND filter read later. On a
// cxbkDropDownButton 100 wide with a strip of 15, a press at x = 90 is on the menu part and one at
// x = 40 on the main part. On cxbkDropDown the whole button is the menu part.
void TcxCustomButton::CheckPressedState(const TPoint& P) {
  if (FKind == ButtonsKind::cxbkStandard || FKind == ButtonsKind::cxbkCommandLink ||
      !buttonsInside(GetMenuButtonBounds(), P))
    SetInternalState(FInternalState + ButtonsIS::bisPressed);
  else
    SetInternalState(FInternalState + ButtonsIS::bisMenuButtonPressed);
}

void TcxCustomButton::CheckShowMenu(const TPoint& P) {
  if (buttonsInside(GetMenuButtonBounds(), P) && !FInternalState.contains(ButtonsIS::bisMenuVisible) &&
      !FIsDropDownMenuClosing)
    DoDropDownMenu();
}

void TcxCustomButton::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // The system button captures the mouse for a press it sees. A button that cannot be focused
  // bypasses it, so it captures here to get the release even outside its bounds.
  if (!GetCanBeFocused() && HandleAllocated()) win::SetCapture(Handle());
  ui::TCustomButton::MouseDown(Button, Shift, X, Y);
  if (Button == ui::mbLeft) {
    CheckPressedState(TPoint{X, Y});
    // This kind opens its menu on the press. cxbkDropDown and cxbkOfficeDropDown wait for Click,
    // after the release.
    if (FKind == ButtonsKind::cxbkDropDownButton) CheckShowMenu(TPoint{X, Y});
  }
  Invalidate();
}

void TcxCustomButton::MouseMove(ui::TShiftState Shift, int X, int Y) {
  ui::TCustomButton::MouseMove(Shift, X, Y);
  // Under capture, moves outside the button arrive as well, so the bounds are tested here.
  // Dragging out clears bisHot, and a release there makes no click in MouseUp.
  if (buttonsInside(ClientRect(), TPoint{X, Y}))
    MouseEnter();
  else if (FInternalState.contains(ButtonsIS::bisHot))
    MouseLeave();
}

void TcxCustomButton::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // A button that cannot be focused clicks here, released over itself.
  const bool click = !GetCanBeFocused() && Button == ui::mbLeft && FInternalState.contains(ButtonsIS::bisHot) &&
                     (FInternalState.contains(ButtonsIS::bisPressed) ||
                      (FInternalState.contains(ButtonsIS::bisMenuButtonPressed) &&
                       (FKind == ButtonsKind::cxbkDropDown || FKind == ButtonsKind::cxbkOfficeDropDown)));
  // Click leaves this toggle out for buttons that cannot be focused, so Down changes once per
  // click. It comes before the inherited MouseUp and Click, so that handlers run there see the new
  // value.
  if (click && GetSpeedButtonMode() && !Action()) FSpeedButtonOptions->SetDown(!GetDown());
  ui::TCustomButton::MouseUp(Button, Shift, X, Y);
  // The value of click was worked out above because the flags it depends on are dropped here. They
  // go before the capture is released, which sends WM_CAPTURECHANGED back to this button.
  SetInternalState(FInternalState - ButtonsIS::bisPressed - ButtonsIS::bisMenuButtonPressed);
  if (!GetCanBeFocused() && HandleAllocated() && win::GetCapture() == Handle()) win::ReleaseCapture();
  if (click) {
    // The click may free this button.
    ui::TControlWatch watch(this);
    Click();
    if (!watch.Alive()) return;
  }
  Invalidate();
  // The release ends the click that closed the menu, so the next press may open it again.
  if (!FInternalState.contains(ButtonsIS::bisMenuVisible)) FIsDropDownMenuClosing = false;
}

// Treats the second press of a double click as a press of its own, so that the release after it
// clicks again. The inherited double click runs just for grouped buttons.
void TcxCustomButton::DblClick() {
  if (!GetCanBeFocused() && HandleAllocated()) win::SetCapture(Handle());
  if (GetGroupIndex() != 0) ui::TCustomButton::DblClick();
  // No coordinates are passed in, so the press position comes from the cursor, turned into client
  // coordinates for the menu part test.
  win::POINT p{};
  win::GetCursorPos(&p);
  CheckPressedState(ScreenToClient(TPoint{p.x, p.y}));
  Invalidate();
}

void TcxCustomButton::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (FKind == ButtonsKind::cxbkDropDownButton && (Key == win::VK_UP || Key == win::VK_DOWN) &&
      (Shift.contains(ui::ssAlt) || Shift.contains(ui::ssShift))) {
    if (!FInternalState.contains(ButtonsIS::bisMenuVisible)) DoDropDownMenu();
    // Zero marks the key as used, also when the menu is already open and nothing was done.
    Key = 0;
    return;
  }
  ui::TCustomButton::KeyDown(Key, Shift);
}

void TcxCustomButton::Click() {
  // True for a press on the main part and for a click with no press at all, such as one from the
  // keyboard or from code. A click that has just bisMenuButtonPressed set gives false and does not
  // toggle Down.
  const bool fromMainPart =
      FInternalState.contains(ButtonsIS::bisPressed) ||
      !(FInternalState.contains(ButtonsIS::bisPressed) || FInternalState.contains(ButtonsIS::bisMenuButtonPressed));
  // Toggles grouped buttons that can be focused; the others have done so in MouseUp. With an
  // action, Down follows the action's checked state instead, and an accelerator does not toggle.
  if (GetSpeedButtonMode() && !Action() && GetCanBeFocused() && fromMainPart &&
      !FInternalState.contains(ButtonsIS::bisAccelExecute))
    FSpeedButtonOptions->SetDown(!GetDown());
  // On these kinds the whole button stands for its menu, so a click opens the menu and the
  // inherited Click does not run.
  if (FKind == ButtonsKind::cxbkDropDown || FKind == ButtonsKind::cxbkOfficeDropDown)
    DoDropDownMenu();
  else
    ui::TCustomButton::Click();
}

// -- menus

void TcxCustomButton::DoDropDownMenu() {
  // The menu opens after the current input message is done.
  if (!FInternalState.contains(ButtonsIS::bisMenuVisible) && !FIsDropDownMenuClosing && HandleAllocated())
    win::PostMessageW(Handle(), DXM_DROPDOWNPOPUPMENU, 0, 0);
}

bool TcxCustomButton::DoOnDropDownMenuPopup(ui::TPopupMenu*& AMenu) {
  bool handled = false;
  if (OnDropDownMenuPopup) OnDropDownMenuPopup(this, AMenu, handled);
  return handled;
}

bool TcxCustomButton::DoOnDropDownMenuPopupEx(rtl::TComponent*& AMenu) {
  bool handled = false;
  if (OnDropDownMenuPopupEx) OnDropDownMenuPopupEx(this, AMenu, handled);
  return handled;
}

bool TcxCustomButton::DoDropDownMenuPopup(rtl::TComponent*& AMenu) {
  bool handled = DoOnDropDownMenuPopupEx(AMenu);
  // The second event is typed for ui::TPopupMenu, so a menu of another class is not offered to it.
  // This test is what makes the static_cast below valid; null passes too, so that a handler can
  // supply a menu.
  if (!handled && (!AMenu || dynamic_cast<ui::TPopupMenu*>(AMenu))) {
    auto* menu = static_cast<ui::TPopupMenu*>(AMenu);
    handled = DoOnDropDownMenuPopup(menu);
    AMenu = menu;
  }
  return handled;
}

void TcxCustomButton::CMDropDownPopupMenu() {
  if (FKind == ButtonsKind::cxbkStandard) return;
  // A copy, so that a handler can put in another menu for this one time without changing the
  // DropDownMenu property. A handled request, or no menu in the end, stops here before a flag is
  // set.
  rtl::TComponent* menu = FDropDownMenu;
  if (DoDropDownMenuPopup(menu) || !menu) return;
  SetInternalState(FInternalState + ButtonsIS::bisMenuVisible - ButtonsIS::bisMenuButtonPressed);
  FIsDropDownMenuClosing = false;
  // Draws at once, because the open look has to be on screen before the menu's loop starts.
  Repaint();
  const TRect client = ClientRect();
  const TPoint topLeft = ClientToScreen(TPoint{client.left, client.top});
  const TPoint bottomRight = ClientToScreen(TPoint{client.right, client.bottom});
  // The menu's loop takes the pointer: a press in progress ends here, as it
  // does when a system menu takes the capture.
  if (HandleAllocated() && win::GetCapture() == Handle()) win::ReleaseCapture();
  lookandfeel::ShowPopupMenu(this, menu, TRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, FPopupAlignment);
  // Windows delivers posted messages ahead of mouse input, so CMCloseUpPopupMenu runs before the
  // click that closed the menu and can still find it in the queue. The window may have gone while
  // the menu was open, hence the test.
  if (HandleAllocated()) win::PostMessageW(Handle(), DXM_CLOSEUPPOPUPMENU, 0, 0);
}

void TcxCustomButton::CMCloseUpPopupMenu() {
  // A click on the menu part that closed the menu must not open it again.
  bool closing = FInternalState.contains(ButtonsIS::bisMenuButtonPressed);
  if (!closing && HandleAllocated()) {
    // Looks at the waiting presses without removing them. If one lies on the menu part, it later
    // arrives as usual, and CheckShowMenu and DoDropDownMenu leave the menu shut because
    // FIsDropDownMenuClosing is set. MouseUp lifts the block.
    for (win::UINT msg : {win::WM_LBUTTONDOWN, win::WM_LBUTTONDBLCLK}) {
      win::MSG pending{};
      if (win::PeekMessageW(&pending, Handle(), msg, msg, win::PM_NOREMOVE) &&
          buttonsInside(GetMenuButtonBounds(),
                        TPoint{win::GET_X_LPARAM(pending.lParam), win::GET_Y_LPARAM(pending.lParam)})) {
        closing = true;
        break;
      }
    }
  }
  FIsDropDownMenuClosing = closing;
  SetInternalState(FInternalState - ButtonsIS::bisMenuVisible);
}

// -- action

void TcxCustomButton::ActionChange(rtl::TObject* Sender, bool CheckDefaults) {
  ui::TCustomButton::ActionChange(Sender, CheckDefaults);
  // When CheckDefaults is set, the action's values are taken over only while the button has no
  // image index, that is, while it is -1.
  if (!CheckDefaults || FOptionsImage->ImageIndex() == -1) {
    if (auto* action = dynamic_cast<ui::TCustomAction*>(Sender)) {
      FOptionsImage->SetImageIndex(action->ImageIndex());
      FSpeedButtonOptions->SetGroupIndex(action->GroupIndex());
      FSpeedButtonOptions->InternalSetDown(action->Checked());
    }
  }
  UpdateImageInfo();
}

bool TcxCustomButton::UpdateAction(ui::TBasicAction* Action) {
  const bool result = ui::TCustomButton::UpdateAction(Action);
  UpdateImageInfo();
  return result;
}

void TcxCustomButton::UpdateImageInfo() {
  if (!FGlyph || !FOptionsImage) return;
  ui::TCustomImageList* images = FOptionsImage->Images();
  // The button's own image list wins, and the action list's images serve if there is none. The
  // index comes from OptionsImage in both cases, so the two have to fit together. Without any list
  // the glyph gets null.
  if (!images) {
    auto* action = dynamic_cast<ui::TCustomAction*>(Action());
    if (action && action->ActionList()) images = action->ActionList()->Images();
  }
  FGlyph->SetImages(images);
  FGlyph->SetImageIndex(FOptionsImage->ImageIndex());
}

}  // namespace editors
