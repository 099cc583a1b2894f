/*
 * Runs a radio button that the platform treats as owner drawn: window messages come in through
 * Dispatch, which turns them into painting, menu handling or a new visual state. Mouse and enabled
 * changes go through UpdateState to SetState, which may start a fade between two glyph pictures
 * and invalidates the glyph. The next draw message then paints background, glyph and caption in
 * that order, with the rectangles worked out afresh from size, alignment and look. Checking goes
 * through SetChecked, which also tells the window, and the window message in turn repaints the
 * glyph. The virtual style and transparency tests are asked at each step, so a derived button can
 * change the painting by overriding them.
 */
#include "lib/editors_ext/cxRadioButton.h"

#include <algorithm>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/cxPaintTo.h"
#include "lib/core/dxThemeManager.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/gdi/text.h"
#include "platform/theme/theme.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "platform/win/listbox.h"
#include "platform/win/paint.h"
#include "platform/win/input.h"

namespace editors_ext {

using lookandfeel::TcxButtonState;

namespace {

bool rbDesigning(const rtl::TComponent* c) {
  return c->ComponentState().contains(rtl::TComponentStateItem::csDesigning);
}
// Reading counts as loading, so DoEnter raises no click while a form is being read.
bool rbLoading(const rtl::TComponent* c) {
  return c->ComponentState().contains(rtl::TComponentStateItem::csLoading) ||
         c->ComponentState().contains(rtl::TComponentStateItem::csReading);
}

TcxButtonState rbButtonState(TcxRadioButtonState AState) {
  switch (AState) {
    case TcxRadioButtonState::rbsDisabled: return TcxButtonState::cxbsDisabled;
    case TcxRadioButtonState::rbsHot: return TcxButtonState::cxbsHot;
    case TcxRadioButtonState::rbsPressed: return TcxButtonState::cxbsPressed;
    default: return TcxButtonState::cxbsNormal;
  }
}

}  // namespace

// The handle is tested first, because a fade shows itself by invalidating the window. Looks that
// are neither native nor skinned switch their glyph at once.
bool TcxRadioButtonFadingHelper::CanFade() {
  return FButton->HandleAllocated() && (FButton->IsNativeStyle() || FButton->LookAndFeel()->SkinPainter());
}

void TcxRadioButtonFadingHelper::DrawFadeImage() { FButton->InvalidateGlyph(); }

void TcxRadioButtonFadingHelper::GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) {
  // Both pictures are new bitmaps that the button keeps no pointer to, so they belong to whoever
  // asked for them. They show the checked and focused state of this moment.
  AFadeOutImage = FButton->GetGlyphImage(TcxButtonState::cxbsNormal);
  AFadeInImage = FButton->GetGlyphImage(TcxButtonState::cxbsHot);
}

TcxRadioButton::TcxRadioButton(rtl::TComponent* AOwner) : ui::TRadioButton(AOwner) {
  FFadingHelper = std::make_unique<TcxRadioButtonFadingHelper>(this);
  SetControlStyle(ControlStyle() + ui::csDoubleClicks);
  FLookAndFeel = std::make_unique<lookandfeel::TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(lookandfeel::TcxLookAndFeelChangedEvent::bind<&TcxRadioButton::LookAndFeelChanged>(this));
  // Owner drawing makes the platform send the draw and measure messages that Dispatch answers;
  // without it Draw would not be reached.
  SetOwnerDraw(true);
}

TcxRadioButton::~TcxRadioButton() {
  // The fade is stopped and the change event cut while the button is still whole. The two helpers
  // are destroyed after this body, and a late call from them would reach a button that is partly
  // gone.
  if (FFadingHelper) FFadingHelper->StopFading();
  if (FLookAndFeel) FLookAndFeel->SetOnChanged(nullptr);
}

// The size comes from the glyph rectangle but the drawing starts at 0, 0, since the bitmap holds
// the glyph alone. It is filled with the button's colour first, because the painter may leave the
// corners around the circle untouched. The caller owns the result.
ui::TBitmap* TcxRadioButton::GetGlyphImage(TcxButtonState AState) {
  const TRect glyph = GetGlyphRect();
  auto* bitmap = new ui::TBitmap();
  bitmap->SetPixelFormat(ui::pf32bit);
  bitmap->SetSize(glyph.right - glyph.left, glyph.bottom - glyph.top);
  core::TcxCanvas canvas(bitmap->Canvas());
  canvas.FillRect(TRect{0, 0, bitmap->Width(), bitmap->Height()}, Color());
  Painter()->DrawRadioButton(&canvas, 0, 0, AState, Checked(), Focused(), Color(), rbDesigning(this));
  return bitmap;
}

void TcxRadioButton::InvalidateGlyph() {
  if (!HandleAllocated()) return;
  TRect r = GetGlyphRect();
  // One pixel is added on each side, so a glyph at 1, 3, 14, 16 invalidates 0, 2, 15, 17. The last
  // argument asks for no erasing, as Draw lays its own background.
  r = TRect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  win::InvalidateRect(Handle(), &r, false);
}

void TcxRadioButton::LookAndFeelChanged(lookandfeel::TcxLookAndFeel*, lookandfeel::TcxLookAndFeelValues) {
  Invalidate();
}

void TcxRadioButton::SetPopupMenu(rtl::TComponent* AValue) {
  // A component of another kind is ignored and the present menu stays; null passes and clears it.
  if (AValue && !dynamic_cast<ui::TPopupMenu*>(AValue)) return;
  if (FPopupMenu == AValue) return;
  // The button asks to be told when the menu is freed, so that Notification can clear the pointer.
  // The old menu is released from this before the pointer changes, or it would go on notifying a
  // button that no longer uses it.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = AValue;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TcxRadioButton::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  ui::TRadioButton::Notification(AComponent, Operation);
  // Without this the next context request would use a freed menu.
  if (Operation == rtl::TOperation::opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

bool TcxRadioButton::DoShowPopupMenu(rtl::TComponent* AMenu, int X, int Y) {
  return lookandfeel::ShowPopupMenu(this, AMenu, X, Y);
}

bool TcxRadioButton::showContextMenu(ui::TMessage& Message) {
  if (!FPopupMenu) return false;
  const ui::TPoint screen{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
  // Windows sends -1, -1 as the position when the request comes from the keyboard. Such a request
  // skips the hit test, and the menu opens at the top left corner of the client area.
  const bool keyboard = screen.x == -1 && screen.y == -1;
  if (!keyboard && !core::cxRectPtIn(ClientRect(), ScreenToClient(screen))) return false;
  const ui::TPoint p = keyboard ? ClientToScreen(ui::TPoint{0, 0}) : screen;
  return DoShowPopupMenu(FPopupMenu, p.x, p.y);
}

void TcxRadioButton::SetShowEndEllipsis(bool AValue) {
  if (FShowEndEllipsis == AValue) return;
  FShowEndEllipsis = AValue;
  Invalidate();
}

void TcxRadioButton::SetTransparent(bool AValue) {
  if (FTransparent == AValue) return;
  FTransparent = AValue;
  Invalidate();
}

void TcxRadioButton::SetParentBackground(bool AValue) {
  if (FParentBackground == AValue) return;
  FParentBackground = AValue;
  Invalidate();
}

// A button in the designer reports no focus, so no focus rectangle is painted there.
bool TcxRadioButton::Focused() const { return !rbDesigning(this) && ui::TRadioButton::Focused(); }

bool TcxRadioButton::IsNativeStyle() {
  return FLookAndFeel->NativeStyle() && core::AreVisualStylesAvailable(core::TdxThemedObjectType::totButton);
}

// The themed parent background is used just for a native button that stands alone and is not
// transparent. A transparent one goes through IsTransparent instead, so the two cases exclude each
// other.
bool TcxRadioButton::IsNativeBackground() {
  return IsNativeStyle() && FParentBackground && !IsInplace() && !FTransparent;
}

bool TcxRadioButton::IsTransparent() { return FTransparent && !IsInplace(); }

bool TcxRadioButton::IsTransparentBackground() { return IsNativeBackground() || IsTransparent(); }

bool TcxRadioButton::NeedDoubleBuffered() {
  return FLookAndFeel->SkinPainter() != nullptr || (FFadingHelper && FFadingHelper->Active());
}

// ---- checking --------------------------------------------------------------------------

void TcxRadioButton::TurnSiblingsOff() {
  ui::TWinControl* parent = Parent();
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    // A plain platform radio button has no group index to compare, so it is turned off whatever
    // index this button has. Other kinds of control are passed over.
    auto* sibling = dynamic_cast<ui::TRadioButton*>(parent->Controls(i));
    if (!sibling || sibling == this) continue;
    // Radio buttons of this library share a group only with an equal index.
    if (auto* own = dynamic_cast<TcxRadioButton*>(sibling); own && own->GroupIndex() != FGroupIndex) continue;
    sibling->SetChecked(false);
    // The linked action is unchecked too, or it would still say checked while its button is off.
    if (auto* action = dynamic_cast<ui::TCustomAction*>(sibling->Action()); action && action->AutoCheck())
      action->SetChecked(false);
  }
}

void TcxRadioButton::ActionChange(rtl::TObject* Sender, bool CheckDefaults) {
  ui::TRadioButton::ActionChange(Sender, CheckDefaults);
  if (auto* action = dynamic_cast<ui::TCustomAction*>(Sender))
    if (CheckDefaults || FGroupIndex == 0) FGroupIndex = action->GroupIndex();
}

void TcxRadioButton::SetChecked(bool AValue) {
  // This test also ends the circle if the window message sent below leads back here with the same
  // value.
  if (Checked() == AValue) return;
  ui::TRadioButton::SetChecked(AValue);
  if (HandleAllocated()) Perform(ui::BM_SETCHECK, AValue ? ui::BST_CHECKED : ui::BST_UNCHECKED, 0);
}

void TcxRadioButton::DoEnter() {
  if (Checked()) return;
  // Clicks are disabled while the check changes and one is raised by hand afterwards. Entering an
  // unchecked button thus gives a single click, and none while the form is loading.
  DisableClicks();
  SetChecked(true);
  EnableClicks();
  if (!rbLoading(this)) Click();
}

// ---- state -----------------------------------------------------------------------------

void TcxRadioButton::SetState(TcxRadioButtonState AValue) {
  if (FState == AValue) return;
  // The old state is kept because the fade needs both ends of the change, while the new one must
  // be in place before anything repaints.
  const TcxRadioButtonState old = FState;
  FState = AValue;
  // Normal to hot fades in, hot to normal fades out, any other change ends a fade.
  if (FFadingHelper->CanFade())
    FFadingHelper->CheckStartFading(rbButtonState(old), rbButtonState(AValue));
  InvalidateGlyph();
}

// While the mouse is captured the button is pressed inside its bounds and hot outside them.
// Without capture it is hot just when the pointer is inside and no mouse button is held, so
// dragging across it from elsewhere does not light it. Right and bottom edges are outside: with a
// width of 100, X = 99 is in and X = 100 is out.
void TcxRadioButton::UpdateState(ui::TShiftState AShift, int X, int Y) {
  const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  TcxRadioButtonState state = TcxRadioButtonState::rbsNormal;
  if (!Enabled())
    state = TcxRadioButtonState::rbsDisabled;
  else if (!rbDesigning(this) && MouseCapture())
    state = inside ? TcxRadioButtonState::rbsPressed : TcxRadioButtonState::rbsHot;
  else if (inside && !AShift.contains(ui::ssLeft) && !AShift.contains(ui::ssRight) && !AShift.contains(ui::ssMiddle))
    state = TcxRadioButtonState::rbsHot;
  SetState(state);
}

void TcxRadioButton::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  ui::TRadioButton::MouseDown(Button, Shift, X, Y);
  UpdateState(Shift, X, Y);
}

void TcxRadioButton::MouseMove(ui::TShiftState Shift, int X, int Y) {
  ui::TRadioButton::MouseMove(Shift, X, Y);
  UpdateState(Shift, X, Y);
}

void TcxRadioButton::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  ui::TRadioButton::MouseUp(Button, Shift, X, Y);
  // The left button is taken out of the shift state because it has just been released; otherwise
  // the pointer resting inside would not make the button hot.
  UpdateState(Shift - ui::ssLeft, X, Y);
}

// Messages pass in two rounds. Those in the first switch replace the platform's handling or wrap
// it; the second switch runs after the platform's handling, so that it reads values such as
// Enabled once they have changed.
void TcxRadioButton::Dispatch(void* Message) {
  auto& m = *static_cast<ui::TMessage*>(Message);
  switch (m.Msg) {
    case ui::CN_DRAWITEM: {
      auto* dis = reinterpret_cast<win::DRAWITEMSTRUCT*>(m.LParam);
      core::TcxCanvas canvas(Canvas());
      // Canvas() is wrapped afresh for each draw message. A pure focus change leaves out the
      // background steps.
      Draw(&canvas, dis && dis->itemAction == win::ODA_FOCUS);
      m.Result = 1;
      return;
    }
    case ui::CN_MEASUREITEM: {
      if (auto* mis = reinterpret_cast<win::MEASUREITEMSTRUCT*>(m.LParam)) {
        mis->itemWidth = static_cast<win::UINT>(Width());
        mis->itemHeight = static_cast<win::UINT>(Height());
      }
      m.Result = 1;
      return;
    }
    // Erasing is answered but not done, since Draw paints the whole background and an erase before
    // it would flicker.
    case win::WM_ERASEBKGND: m.Result = 1; return;
    case win::WM_CONTEXTMENU:
      if (showContextMenu(m)) {
        m.Result = 1;
        return;
      }
      break;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
    case ui::CN_KEYDOWN:
    case ui::CN_SYSKEYDOWN:
      // The menu's shortcuts come before the button's own keys.
      if (!rbDesigning(this) && FPopupMenu && lookandfeel::IsPopupMenuShortCut(FPopupMenu, m)) {
        m.Result = 1;
        return;
      }
      break;
    case ui::BM_SETCHECK:
      // The platform stores the new check state first, so the repaint asked for below shows it.
      ui::TRadioButton::Dispatch(Message);
      if (HandleAllocated()) {
        const TRect r = GetGlyphRect();
        win::InvalidateRect(Handle(), &r, false);
      }
      return;
    default: break;
  }
  ui::TRadioButton::Dispatch(Message);
  switch (m.Msg) {
    case ui::CM_ENTER: DoEnter(); break;
    case ui::CM_MOUSEENTER: {
      // The position is asked from the system, as the enter message is not read for one.
      win::POINT p{};
      win::GetCursorPos(&p);
      const ui::TPoint client = ScreenToClient(ui::TPoint{p.x, p.y});
      UpdateState(ui::KeyboardStateToShiftState(), client.x, client.y);
      break;
    }
    // The point -1, -1 lies outside every button, so the result is disabled, normal, or hot while
    // the mouse is still captured.
    case ui::CM_MOUSELEAVE: UpdateState({}, -1, -1); break;
    case ui::CM_ENABLEDCHANGED: UpdateState({}, -1, -1); break;
    default: break;
  }
}

// ---- geometry --------------------------------------------------------------------------

TRect TcxRadioButton::GetGlyphRect() {
  // The alignment names the side of the text. With taLeftJustify the glyph stands at the right
  // edge: width 100 and glyph 13 give left 87. Otherwise it stands at 0, or at 1 for a button that
  // is neither native nor in place. A height of 20 puts the 13 pixel glyph at top 3.
  const ui::TSize size = Painter()->RadioButtonSize();
  const int top = (Height() - size.cy) / 2;
  int left;
  if (Alignment() == ui::TAlignment::taLeftJustify)
    left = Width() - size.cx;
  else
    left = IsNativeStyle() || IsInplace() ? 0 : 1;
  return TRect{left, top, left + size.cx, top + size.cy};
}

void TcxRadioButton::CorrectTextRect(TRect& R, bool ANativeStyle) {
  int l, t, r, b;
  if (IsInplace()) {
    if (ANativeStyle) {
      l = 3; t = 0; r = 0; b = 0;
    } else {
      l = 5; t = 0; r = 1; b = 0;
    }
  } else {
    const bool leftText = Alignment() == ui::TAlignment::taLeftJustify;
    static constexpr int kOffsets[2][2][2][4] = {
        // not native: no wrap {left-justified, right-justified}, wrap {...}
        {{{2, -1, 1, 0}, {5, -1, 0, 0}}, {{2, -1, 6, 0}, {5, -1, 2, 0}}},
        // native
        {{{0, -1, 1, 0}, {3, -1, 0, 0}}, {{0, -1, 3, 0}, {3, -1, 0, 0}}}};
    // The table is indexed by native style, word wrap and text side, and holds left, top, right
    // and bottom. Right and bottom are subtracted, so positive values shrink the rectangle. Not
    // native, unwrapped and right-justified takes 5, -1, 0, 0: the rectangle 14, 0, 100, 20
    // becomes 19, -1, 100, 20.
    const int* o = kOffsets[ANativeStyle][WordWrap()][leftText ? 0 : 1];
    l = o[0]; t = o[1]; r = o[2]; b = o[3];
  }
  R = TRect{R.left + l, R.top + t, R.right - r, R.bottom - b};
}

TRect TcxRadioButton::GetTextRect() {
  // The caption gets all the width the glyph leaves on its side, over the full height.
  const TRect glyph = GetGlyphRect();
  TRect r = Alignment() == ui::TAlignment::taLeftJustify ? TRect{0, 0, glyph.left, Height()}
                                                         : TRect{glyph.right, 0, Width(), Height()};
  if (!UseUncorrectedTextRect()) CorrectTextRect(r, IsNativeStyle());
  return r;
}

// ---- painting --------------------------------------------------------------------------

void TcxRadioButton::PrepareBackground(core::TcxCanvas* ACanvas) {
  const TRect r{0, 0, Width(), Height()};
  // The parent's picture is laid down here for both transparent cases; an opaque button gets
  // nothing and is filled by DrawBackground instead.
  if (IsTransparent())
    core::cxDrawTransparentControlBackground(this, ACanvas, r);
  else if (IsNativeBackground() && Parent())
    core::cxDrawTransparentControlBackground(this, ACanvas, r);
}

void TcxRadioButton::DrawBackground(core::TcxCanvas* ACanvas) {
  // Filling a transparent button would cover the parent's picture just drawn.
  if (!IsTransparentBackground()) ACanvas->FillRect(TRect{0, 0, Width(), Height()}, Color());
}

void TcxRadioButton::DrawRadioButton(core::TcxCanvas* ACanvas, bool) {
  const TRect glyph = GetGlyphRect();
  // A running fade paints its own mixed picture, and when it succeeds the painter is not asked. If
  // it cannot draw, the normal glyph is painted below.
  if (FFadingHelper->Active() && FFadingHelper->DrawImage(ACanvas->Handle(), glyph)) return;
  // The brush tells the painter what lies under the glyph: clNone for a skin, clDefault for a
  // transparent button, otherwise the button's colour.
  TColor brush = Color();
  if (FLookAndFeel->SkinPainter())
    brush = ui::clNone;
  else if (IsTransparentBackground())
    brush = ui::clDefault;
  Painter()->DrawRadioButton(ACanvas, glyph.left, glyph.top, rbButtonState(FState), Checked(), Focused(), brush,
                             rbDesigning(this));
}

void TcxRadioButton::GetCaptionFontAndColor(ui::TFont*& AFont, TColor& AColor) {
  AFont = Font();
  AColor = ui::clDefault;
  // clWindowText is taken as no colour chosen, and the painter is asked. If it has none either, or
  // the font has another colour, the font's colour is used, with clBtnShadow for a disabled
  // button.
  if (Font()->Color() == ui::clWindowText) AColor = Painter()->DefaultEditorTextColor(!Enabled());
  if (AColor == ui::clDefault) AColor = Enabled() ? Font()->Color() : ui::clBtnShadow;
}

// A painter without a disabled text colour of its own leaves the graying to the canvas.
bool TcxRadioButton::DrawsDisabledCaptionGrayed() { return Painter()->DefaultEditorTextColor(true) == ui::clDefault; }

void TcxRadioButton::DrawCaption(core::TcxCanvas* ACanvas, bool ANativeStyle) {
  ui::TFont* font = nullptr;
  TColor color = ui::clDefault;
  GetCaptionFontAndColor(font, color);
  ACanvas->Font()->Assign(font);
  ACanvas->Font()->SetColor(color);
  ACanvas->Brush()->SetStyle(ui::bsClear);
  const TRect text = GetTextRect();
  int flags = core::cxShowPrefix | core::cxAlignVCenter | core::cxAlignLeft;
  // Word wrap wins over the end ellipsis, which needs a single line.
  if (WordWrap())
    flags |= core::cxWordBreak | core::cxDontClip;
  else if (FShowEndEllipsis)
    flags |= core::cxShowEndEllipsis | core::cxSingleLine;
  else
    flags |= core::cxSingleLine;
  const bool grayed = !Enabled() && DrawsDisabledCaptionGrayed() && !ANativeStyle;
  ACanvas->DrawText(Caption(), text, flags, !grayed);
  ACanvas->Brush()->SetStyle(ui::bsSolid);
  if (Focused() && !Caption().empty()) {
    TRect extent = text;
    // With DT_CALCRECT nothing is drawn; the call shrinks or grows the rectangle to the size of
    // the text. It must break lines as the drawing above did.
    gdi::DrawTextW(ACanvas->Handle(), Caption().c_str(), static_cast<int>(Caption().size()), &extent,
                   gdi::DT_CALCRECT | (WordWrap() ? gdi::DT_WORDBREAK : gdi::DT_SINGLELINE));
    const int h = extent.bottom - extent.top;
    // The measured height is centred in the text rectangle. For a text from -1 to 20 and a height
    // of 13, top is -1 + 4 = 3 and bottom 16, and the focus rectangle runs from 2 to 18. The
    // limits below keep it inside the button.
    extent.top = text.top + (text.bottom - text.top - h) / 2;
    extent.bottom = extent.top + h;
    TRect focus{extent.left - 1, extent.top - 1, extent.right + 1, extent.bottom + 2};
    focus.left = std::max<int>(focus.left, 0);
    focus.top = std::max<int>(focus.top, 0);
    focus.right = std::min<int>(focus.right, Width());
    focus.bottom = std::min<int>(focus.bottom, Height());
    // With the glyph on the right, the focus rectangle must end before it.
    if (Alignment() == ui::TAlignment::taLeftJustify) focus.right = std::min<int>(focus.right, GetGlyphRect().left);
    ACanvas->Font()->SetColor(ui::clBtnText);
    ACanvas->DrawFocusRect(focus);
  }
}

// The order matters: the background covers the whole button, so glyph and caption come after it.
// The look is asked once, so that both get the same answer.
void TcxRadioButton::Draw(core::TcxCanvas* ACanvas, bool AFocusOnly) {
  const bool native = IsNativeStyle();
  if (!AFocusOnly) {
    PrepareBackground(ACanvas);
    DrawBackground(ACanvas);
  }
  DrawRadioButton(ACanvas, native);
  DrawCaption(ACanvas, native);
}

}  // namespace editors_ext
