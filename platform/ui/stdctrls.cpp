/*
 * Panels, labels, buttons, check boxes and radio buttons paint themselves on their canvas, while
 * edits and memos hand messages and painting to a native edit procedure. Setters store a field
 * first and then repaint, resize, restyle or recreate the window; CreateParams and CreateWnd
 * replay the fields when a window is made. Mouse, Space, mnemonics and dialog keys take different
 * ways in, but end in a control's Click or Toggle. A memo's line list holds no text: it splits the
 * memo's content on demand and writes back a whole new text.
 */
#include "platform/ui/stdctrls.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/ui/actions.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/win/win.h"

namespace ui {

using namespace win;

namespace {

// While a form is loading its properties, setters must not report clicks or resize labels; the
// callers ask here first.
bool stdCtrlIsLoading(const rtl::TComponent* c) {
  return c->ComponentState().contains(rtl::TComponentStateItem::csLoading);
}

gdi::UINT alignmentFlags(TAlignment a) {
  switch (a) {
    case taRightJustify: return gdi::DT_RIGHT;
    case taCenter: return gdi::DT_CENTER;
    default: return gdi::DT_LEFT;
  }
}

// Leaves the brush solid in the given colour, where drawText leaves it clear, so neither may count
// on the brush it finds.
void fillRect(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

// Text through DrawTextW with the canvas's font, on no background.
void drawText(TCanvas* canvas, const String& text, TRect& rect, gdi::UINT flags) {
  canvas->Brush()->SetStyle(TBrushStyle::bsClear);
  HDC dc = canvas->Handle();
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::DrawTextW(dc, text.c_str(), int(text.size()), &rect, flags);
}

}  // namespace

// Each pass draws a ring one pixel thick and shrinks rect by one on every side, so the caller gets
// the interior back: {0, 0, 10, 10} with width 2 returns as {2, 2, 8, 8}. The top and left edges
// stop one pixel short, which leaves the top right and bottom left corners to bottomColor. A width
// of 0 draws nothing.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  for (int i = 0; i < width; ++i) {
    fillRect(canvas, TRect{rect.left, rect.top, rect.right - 1, rect.top + 1}, topColor);
    fillRect(canvas, TRect{rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topColor);
    fillRect(canvas, TRect{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomColor);
    fillRect(canvas, TRect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomColor);
    rect.left += 1;
    rect.top += 1;
    rect.right -= 1;
    rect.bottom -= 1;
  }
}

// ============================================================================= TCustomPanel

TCustomPanel::TCustomPanel(rtl::TComponent* owner) : TCustomControl(owner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                   csDoubleClicks, csReplicatable, csParentBackground});
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

// Bevels and border decide the inset that AdjustClientRect applies, so the aligned children have
// to be laid out again as well as the panel repainted.
void TCustomPanel::changed() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}
void TCustomPanel::SetBevelInner(TBevelCut value) {
  bevelInner_ = value;
  changed();
}
void TCustomPanel::SetBevelOuter(TBevelCut value) {
  bevelOuter_ = value;
  changed();
}
void TCustomPanel::SetBevelWidth(int value) {
  // At least 1: a bevel is taken away by setting its cut to bvNone, not by a width of zero.
  bevelWidth_ = std::max(1, value);
  changed();
}
void TCustomPanel::SetBorderWidth(int value) {
  borderWidth_ = std::max(0, value);
  changed();
}

// Must take off as much as Paint draws around the inside. With a border of 2, a raised outer bevel
// of width 1 and no inner one, children start 3 pixels in.
void TCustomPanel::AdjustClientRect(TRect& rect) {
  int inset = borderWidth_;
  if (bevelOuter_ != bvNone) inset += bevelWidth_;
  if (bevelInner_ != bvNone) inset += bevelWidth_;
  rect.left += inset;
  rect.top += inset;
  rect.right -= inset;
  rect.bottom -= inset;
}

void TCustomPanel::Dispatch(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  TCustomControl::Dispatch(message);
  // The repaint is asked for after the base class has handled the change of text.
  if (m.Msg == CM_TEXTCHANGED) Invalidate();
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // Works on r by reference: each Frame3D leaves r at the interior, so the calls below nest outer
  // bevel, border and inner bevel. A raised cut has the light on top, and a cut that is neither
  // bvRaised nor bvNone swaps the two colours.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    const bool raised = cut == bvRaised;
    Frame3D(c, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight,
            bevelWidth_);
  };
  bevel(bevelOuter_);
  // The border is a ring in the panel's own colour, which shows as a gap between the two bevels.
  Frame3D(c, r, Color(), Color(), borderWidth_);
  bevel(bevelInner_);
  fillRect(c, r, Color());
  c->Font()->Assign(Font());
  drawText(c, Caption(), r,
           gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_EXPANDTABS | alignmentFlags(alignment_));
}

// ============================================================================= TCustomLabel

TCustomLabel::TCustomLabel(rtl::TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() + csOpaque + csReplicatable);
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout value) {
  layout_ = value;
  Invalidate();
}
// Turning it off leaves the label at the size it has, since AdjustBounds then returns at once.
void TCustomLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustBounds();
}
void TCustomLabel::SetTransparent(bool value) {
  transparent_ = value;
  TControlStyle s = ControlStyle();
  // An opaque control promises to fill its whole area. A transparent label does not, so the style
  // has to follow the flag for what lies behind it to be painted.
  SetControlStyle(value ? s - csOpaque : s + csOpaque);
  Invalidate();
}
void TCustomLabel::SetWordWrap(bool value) {
  wordWrap_ = value;
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool value) {
  showAccelChar_ = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
  // The label points at a control it does not own. It asks to be told when that control is freed
  // and withdraws the request from the one it leaves; Notification then clears the pointer.
  if (focusControl_ == value) return;
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = value;
  if (value) value->FreeNotification(this);
}

void TCustomLabel::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == rtl::TOperation::opRemove && component == focusControl_) focusControl_ = nullptr;
}

// Shared by painting and measuring, so that AdjustBounds sizes the label for the text exactly as
// Paint lays it out.
gdi::UINT TCustomLabel::drawFlags() const {
  gdi::UINT f = gdi::DT_EXPANDTABS | alignmentFlags(alignment_);
  f |= wordWrap_ ? gdi::DT_WORDBREAK : gdi::DT_SINGLELINE;
  // DrawTextW centres vertically or aligns to the bottom for single lines, so layout_ has no
  // effect on wrapped text.
  if (!wordWrap_) {
    if (layout_ == TTextLayout::tlCenter) f |= gdi::DT_VCENTER;
    if (layout_ == TTextLayout::tlBottom) f |= gdi::DT_BOTTOM;
  }
  if (!showAccelChar_) f |= gdi::DT_NOPREFIX;
  return f;
}

// Measures on a memory device context, so the label needs no window or parent. It does nothing
// while loading; Loaded calls it again once caption, font and alignment are all in place.
void TCustomLabel::AdjustBounds() {
  if (!autoSize_ || stdCtrlIsLoading(this)) return;
  HDC dc = gdi::CreateCompatibleDC(nullptr);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, Font()->Handle());
  String text = Caption();
  // An empty caption is measured as a space, which keeps the label one line high instead of
  // letting it collapse.
  if (text.empty()) text = u" ";
  // Wrapped text keeps the current width as its limit and grows in height. Unwrapped text starts
  // from zero, as DT_CALCRECT widens the rectangle to fit a single line.
  TRect r{0, 0, wordWrap_ ? Width() : 0, 0};
  gdi::DrawTextW(dc, text.c_str(), int(text.size()), &r, drawFlags() | gdi::DT_CALCRECT);
  // The old font goes back before the context is deleted, so the label's font is no longer
  // selected in it.
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  // With Left 10, Width 65 and text 45 wide, a label aligned right moves to 30 and keeps its right
  // edge at 75; a centred one moves to 20.
  int left = Left();
  const int w = r.right - r.left;
  // A label aligned right grows to the left, a centred one both ways.
  if (alignment_ == taRightJustify) left += Width() - w;
  if (alignment_ == taCenter) left += (Width() - w) / 2;
  SetBounds(left, Top(), w, r.bottom - r.top);
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::Dispatch(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  // A label's mnemonic is meant for the control it names, so focus goes to focusControl_. Result 1
  // reports the character as taken; otherwise it stays unset and the search can go on.
  if (m.Msg == CM_DIALOGCHAR) {
    if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(rtl::Word(m.WParam), Caption()) &&
        focusControl_->CanFocus()) {
      focusControl_->SetFocus();
      m.Result = 1;
    }
    return;
  }
  TGraphicControl::Dispatch(message);
  // After the base class has handled the change, so that the new caption or font is the one
  // measured.
  if (m.Msg == CM_TEXTCHANGED || m.Msg == CM_FONTCHANGED) {
    AdjustBounds();
    Invalidate();
  }
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!transparent_) fillRect(c, r, Color());
  c->Font()->Assign(Font());
  // Set on the canvas's copy of the font, after Assign, so the label's own font keeps its colour.
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  drawText(c, Caption(), r, drawFlags());
}

// ================================================================================= TButton

TCustomButton::TCustomButton(rtl::TComponent* owner) : TCustomControl(owner) {
  // No csClickEvents: the click comes from the button's own press tracking.
  SetControlStyle({csSetCaption, csDoubleClicks, csCaptureMouse});
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetColor(clBtnFace);
}

// default_ is the property, active_ says whether this button answers Enter now. While a button has
// the form's focus the focused one is active, so the change waits for the next CM_FOCUSCHANGED.
void TCustomButton::SetDefault(bool value) {
  default_ = value;
  if (TCustomForm* form = GetParentForm(this); !form || !dynamic_cast<TCustomButton*>(form->ActiveControl())) {
    active_ = value;
    SetButtonStyle(active_);
  }
  Invalidate();
}

void TCustomButton::SetStyle(TButtonStyle value) {
  if (style_ == value) return;
  style_ = value;
  // The kind of button is part of the window style built in CreateParams, so an existing window is
  // made anew. Without one, the field is enough.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomButton::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

// An owner-drawn window is left alone, since BM_SETSTYLE would overwrite the type bits that mark
// it as owner-drawn.
void TCustomButton::SetButtonStyle(bool isDefault) {
  // The window's kind carries the default frame, as the system button's does.
  if (HandleAllocated() && !IsOwnerDrawn()) Perform(BM_SETSTYLE, windowKind(isDefault), 1);
  Invalidate();
}

// Each kind has a plain and a default form. Styles without a kind of their own count as push
// buttons.
win::WPARAM TCustomButton::windowKind(bool isDefault) const {
  switch (style_) {
    case TButtonStyle::bsCommandLink: return isDefault ? BS_DEFCOMMANDLINK : BS_COMMANDLINK;
    case TButtonStyle::bsSplitButton: return isDefault ? BS_DEFSPLITBUTTON : BS_SPLITBUTTON;
    default: return isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  }
}

// Once a window exists its style bits decide, so a BM_SETSTYLE sent from elsewhere changes the
// frame as well. Before that, active_ stands in.
bool TCustomButton::ShowsDefaultFrame() {
  if (!HandleAllocated()) return active_;
  const DWORD kind = DWORD(GetWindowLongW(Handle(), GWL_STYLE)) & BS_TYPEMASK;
  return kind == BS_DEFPUSHBUTTON || kind == BS_DEFSPLITBUTTON || kind == BS_DEFCOMMANDLINK;
}

void TCustomButton::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= DWORD(windowKind(default_));
  if (wordWrap_) params.Style |= BS_MULTILINE;
}

bool TCustomButton::IsOwnerDrawn() {
  return HandleAllocated() && (DWORD(GetWindowLongW(Handle(), GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
}

std::unique_ptr<TControlActionLink> TCustomButton::CreateActionLink() {
  return std::make_unique<TButtonActionLink>(this);
}

void TCustomButton::ActionChange(rtl::TObject* sender, bool checkDefaults) {
  TCustomControl::ActionChange(sender, checkDefaults);
  // With checkDefaults set, a button that is already checked keeps its own state; otherwise the
  // action's state is taken over.
  if (auto* action = dynamic_cast<TCustomAction*>(sender); action && (!checkDefaults || !GetChecked()))
    SetChecked(action->Checked());
}

void TCustomButton::Click() {
  // The form gets its result before the base Click runs, so code run by the click can still
  // replace it.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TCustomControl::Click();
}

// Repaints on a real change alone, so moving the mouse about inside a held button does not redraw
// it.
void TCustomButton::setPressed(bool value) {
  if (pressed_ == value) return;
  pressed_ = value;
  Invalidate();
}

// Keeps the press in tracking_ (the mouse went down here) and pressed_ (the button looks down
// now). Apart from BM_SETSTYLE, and a click that frees the button, messages go on to the base
// class after this part.
void TCustomButton::WndProc(TMessage& m) {
  // The system button's own part, before the control sees the message.
  switch (m.Msg) {
    case BM_SETSTYLE:
      if (HandleAllocated()) {
        const DWORD style = DWORD(GetWindowLongW(Handle(), GWL_STYLE));
        // Replaces the type bits and keeps the rest, so BS_MULTILINE and the window's general
        // styles survive. A nonzero LParam asks for a repaint.
        SetWindowLongW(Handle(), GWL_STYLE, LONG((style & ~BS_TYPEMASK) | (DWORD(m.WParam) & BS_TYPEMASK)));
        if (m.LParam) Invalidate();
      }
      m.Result = 0;
      return;
    // The second press of a fast pair arrives as a double click and has to count as a press, or
    // quick clicking would lose every other click.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (Enabled()) {
        if (CanFocus() && !Focused()) SetFocus();
        tracking_ = true;
        setPressed(true);
      }
      break;
    case WM_MOUSEMOVE:
      if (tracking_) {
        const TRect r = ClientRect();
        const int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
        // Dragging off the button lifts it and dragging back presses it again. The right and
        // bottom edges are outside: a button 75 wide takes x from 0 to 74.
        setPressed(x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      }
      break;
    case WM_LBUTTONUP:
      if (tracking_) {
        // Read before setPressed(false) clears it: a release outside the button finds it false and
        // makes no click. tracking_ is cleared before the capture is let go, so the
        // WM_CAPTURECHANGED that follows has nothing to cancel.
        const bool click = pressed_;
        tracking_ = false;
        setPressed(false);
        // The system button lets go of the mouse before it notifies: a click
        // whose handler fails leaves no capture behind to take the clicks
        // made elsewhere afterwards.
        if (MouseCapture()) SetMouseCapture(false);
        // The system button notifies before the control hears the release;
        // the click may free this button.
        if (click && HandleAllocated()) {
          // The watch tells whether the button outlived its own click. If it did not, no member
          // may be touched and the base class must not see the message.
          TControlWatch watch(this);
          Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(Handle()));
          if (!watch.Alive()) return;
        }
      }
      break;
    case WM_CAPTURECHANGED:
      // Another window taking the mouse cancels the press without a click. Capture that comes to
      // this button itself is no reason to cancel.
      if (tracking_ && HWND(m.LParam) != (HandleAllocated() ? Handle() : nullptr)) {
        tracking_ = false;
        setPressed(false);
      }
      break;
    case WM_KILLFOCUS:
      // Losing focus drops a mouse press and a held Space alike, so the release that comes later
      // does not click.
      tracking_ = spaceDown_ = false;
      setPressed(false);
      break;
    default: break;
  }
  TCustomControl::WndProc(m);
}

void TCustomButton::Dispatch(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  switch (m.Msg) {
    case WM_GETDLGCODE:
      // Tells the dialog code whether the button is the default one at this moment, not whether
      // its Default property is set.
      m.Result = DLGC_BUTTON | (active_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return;
    case CN_COMMAND:
      // The mouse and the Space key both arrive here through Perform, as if a native button had
      // notified.
      if (HIWORD(m.WParam) == BN_CLICKED) Click();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(rtl::Word(m.WParam), Caption()) && CanFocus()) {
        Click();
        m.Result = 1;
      }
      return;
    case CM_DIALOGKEY:
      // Enter belongs to the active button and Escape to the cancel button. With a modifier held,
      // or when the button cannot take focus, the key goes on to the base class.
      if (((m.WParam == VK_RETURN && active_) || (m.WParam == VK_ESCAPE && cancel_)) &&
          KeyDataToShiftState(m.LParam).empty() && CanFocus()) {
        Click();
        m.Result = 1;
        return;
      }
      TCustomControl::Dispatch(message);
      return;
    case CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
      const bool was = active_;
      // Focus on another button takes the default role away from this one. Focus on anything else,
      // or on nothing, gives it back to the button whose default_ is set. The frame is changed
      // only when the role really moved.
      active_ = dynamic_cast<TCustomButton*>(focused) ? focused == this : default_;
      if (was != active_) SetButtonStyle(active_);
      TCustomControl::Dispatch(message);
      return;
    }
    case CM_ENTER:
    case CM_EXIT:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(message);
      Invalidate();
      return;
    default: TCustomControl::Dispatch(message);
  }
}

void TCustomButton::KeyDown(rtl::Word& key, TShiftState shift) {
  // Space shows the button pressed; the click itself waits for KeyUp.
  if (key == VK_SPACE && shift.empty()) {
    spaceDown_ = true;
    setPressed(true);
  }
  TCustomControl::KeyDown(key, shift);
}

void TCustomButton::KeyUp(rtl::Word& key, TShiftState shift) {
  TCustomControl::KeyUp(key, shift);
  // spaceDown_ makes sure that Space went down on this button and focus stayed: a key pressed
  // elsewhere and released here does nothing.
  if (key == VK_SPACE && spaceDown_) {
    spaceDown_ = false;
    setPressed(false);
    // Comes last, with the state already reset, because the click may free the button.
    if (HandleAllocated()) Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(Handle()));
  }
}

void TCustomButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // An owner-drawn button paints nothing itself: it describes its state in a DRAWITEMSTRUCT, sends
  // that as CN_DRAWITEM and stops.
  if (IsOwnerDrawn()) {
    win::DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.itemAction = win::ODA_DRAWENTIRE;
    if (pressed_) item.itemState |= win::ODS_SELECTED;
    if (Focused()) item.itemState |= win::ODS_FOCUS;
    if (active_) item.itemState |= ODS_DEFAULT;
    if (!Enabled()) item.itemState |= win::ODS_DISABLED;
    item.hwndItem = Handle();
    item.hDC = c->Handle();
    item.rcItem = r;
    Perform(CN_DRAWITEM, 0, LPARAM(&item));
    return;
  }
  if (ShowsDefaultFrame()) {
    // The default button: one black line around.
    Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
  }
  // Pressed, the button has one flat ring instead of two shaded ones, so the face left in r is a
  // pixel larger on each side.
  if (pressed_) {
    Frame3D(c, r, clBtnShadow, clBtnShadow, 1);
  } else {
    Frame3D(c, r, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(c, r, cl3DLight, clBtnShadow, 1);
  }
  fillRect(c, r, Color());
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  // A copy, so that a pressed button's text moves one pixel right and down while the focus
  // rectangle below stays measured from the face.
  TRect text = r;
  if (pressed_) {
    text.left += 1;
    text.top += 1;
    text.right += 1;
    text.bottom += 1;
  }
  drawText(c, Caption(), text,
           wordWrap_ ? gdi::DT_WORDBREAK | gdi::DT_CENTER | gdi::DT_VCENTER
                     : gdi::DT_SINGLELINE | gdi::DT_CENTER | gdi::DT_VCENTER);
  if (Focused()) {
    TRect f{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    gdi::DrawFocusRect(c->Handle(), &f);
  }
}

// ====================================================================== TButtonActionLink

bool TButtonActionLink::IsCheckedLinked() {
  // Linked while button and action agree. A button whose state was changed on its own stops
  // following its action until the two match again.
  auto* action = customAction();
  return TControlActionLink::IsCheckedLinked() && action && button()->GetChecked() == action->Checked();
}

void TButtonActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) button()->SetChecked(value);
}

// ================================================================================ TCheckBox

TCheckBox::TCheckBox(rtl::TComponent* owner) : TCustomControl(owner) {
  SetControlStyle({csSetCaption, csDoubleClicks, csClickEvents, csCaptureMouse});
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

// Reports a change of state as a click, whether code or the user made it, except while loading or
// while clicking_ is set. It calls TControl::Click directly, because this class's own Click would
// toggle the state again.
void TCheckBox::SetState(TCheckBoxState value) {
  if (state_ == value) return;
  state_ = value;
  Invalidate();
  if (!clicking_ && !stdCtrlIsLoading(this)) TControl::Click();
}

void TCheckBox::Toggle() {
  // The cycle is unchecked, checked, grayed, unchecked. The grayed step is left out unless
  // allowGrayed_ is set, but a box already grayed still leads on to unchecked.
  switch (state_) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(allowGrayed_ ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TCheckBox::Click() {
  // The mouse's click: change the state, which tells OnClick once.
  Toggle();
}

void TCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCheckBox::KeyUp(rtl::Word& key, TShiftState shift) {
  // The key is passed by reference and the base class runs first, so a handler that changes it
  // keeps the box from toggling.
  TCustomControl::KeyUp(key, shift);
  if (key == VK_SPACE) Toggle();
}

void TCheckBox::Dispatch(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  if (m.Msg == WM_GETDLGCODE) {
    m.Result = DLGC_BUTTON;
    return;
  }
  if (m.Msg == CM_DIALOGCHAR) {
    // Its mnemonic focuses the box and toggles it, as a click would.
    if (IsAccel(rtl::Word(m.WParam), Caption()) && CanFocus()) {
      SetFocus();
      // Taking focus can fail or be undone by code that runs on the way, so the box toggles only
      // if it really has focus. The mnemonic counts as taken either way.
      if (Focused()) Toggle();
      m.Result = 1;
    }
    return;
  }
  TCustomControl::Dispatch(message);
  if (m.Msg == CM_ENTER || m.Msg == CM_EXIT || m.Msg == CM_TEXTCHANGED) Invalidate();
}

void TCheckBox::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  fillRect(c, client, Color());
  const int size = 13;
  // Centred vertically: in a box 17 high the 13-pixel square starts at 2.
  const int top = (client.bottom - size) / 2;
  TRect box{0, top, size, top + size};
  // The two frames shrink box from 13 to 9 pixels, and the fill and the mark below are placed in
  // that interior.
  Frame3D(c, box, clBtnShadow, clBtnHighlight, 1);
  Frame3D(c, box, cl3DDkShadow, cl3DLight, 1);
  fillRect(c, box, state_ == cbGrayed || !Enabled() ? clBtnFace : clWindow);
  if (state_ != cbUnchecked) {
    // A check mark of three-pixel-high strokes.
    const TColor mark = state_ == cbGrayed || !Enabled() ? clGrayText : clWindowText;
    // Seven columns, each one pixel wide, have their tops at y0 + 1, 2, 3, 4, 3, 2, 1: the stroke
    // runs down for four columns and up again for three.
    const int x0 = box.left + 1, y0 = box.top + 3;
    for (int i = 0; i < 7; ++i) {
      const int y = i < 3 ? y0 + i + 1 : y0 + 5 - i + 2;
      fillRect(c, TRect{x0 + i, y, x0 + i + 1, y + 3}, mark);
    }
  }
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  TRect text{size + 4, 0, client.right, client.bottom};
  drawText(c, Caption(), text, gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_LEFT);
  if (Focused()) {
    // The focus frame hugs the caption and is cut at the control's right edge when the text is
    // longer than that.
    TRect f{text.left - 1, 1, std::min<int>(client.right, text.left + c->TextWidth(Caption()) + 1),
            client.bottom - 1};
    gdi::DrawFocusRect(c->Handle(), &f);
  }
}

// ============================================================================== TRadioButton

TRadioButton::TRadioButton(rtl::TComponent* owner) : TCustomControl(owner) {
  SetControlStyle({csSetCaption, csDoubleClicks, csClickEvents, csCaptureMouse});
  SetBounds(0, 0, 113, 17);
}

// checked_ changes before the siblings are told, and a sibling switched off returns before it
// would turn others off, so the calls do not circle. The click is reported last, when the group is
// consistent.
void TRadioButton::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  // The tab stop follows the mark, so Tab visits a group once, at its checked button.
  SetTabStop(value);
  Invalidate();
  if (!value) return;
  TurnSiblingsOff();
  if (!ClicksDisabled() && !clicking_ && !stdCtrlIsLoading(this)) TControl::Click();
}

// A group is the radio buttons directly inside one parent. To keep two groups apart, give them
// different parents.
void TRadioButton::TurnSiblingsOff() {
  TWinControl* parent = Parent();
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
      sibling->SetChecked(false);
}

void TRadioButton::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TRadioButton::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  Invalidate();
}

void TRadioButton::SetOwnerDraw(bool value) {
  if (ownerDraw_ == value) return;
  ownerDraw_ = value;
  Invalidate();
}

// A button that is already on stays on but still reports the click. One that is off reports
// through SetChecked, and calling the base here as well would report twice.
void TRadioButton::Click() {
  // The user's click checks the button, which tells OnClick once.
  if (checked_) {
    TControl::Click();
    return;
  }
  SetChecked(true);
}

void TRadioButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
}

void TRadioButton::KeyUp(rtl::Word& key, TShiftState shift) {
  TCustomControl::KeyUp(key, shift);
  // Calls Click rather than SetChecked, so Space on a checked button reports a click just as the
  // mouse does.
  if (key == VK_SPACE) Click();
}

void TRadioButton::Dispatch(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  switch (m.Msg) {
    case BM_GETCHECK: m.Result = checked_ ? BST_CHECKED : BST_UNCHECKED; return;
    case BM_SETCHECK:
      // The mark alone: no siblings, no click.
      if (checked_ != (m.WParam == BST_CHECKED)) {
        checked_ = m.WParam == BST_CHECKED;
        Invalidate();
      }
      m.Result = 0;
      return;
    case WM_GETDLGCODE: m.Result = DLGC_BUTTON | DLGC_RADIOBUTTON; return;
    case CM_DIALOGCHAR:
      if (IsAccel(rtl::Word(m.WParam), Caption()) && CanFocus()) {
        SetFocus();
        // As in the check box, the mnemonic acts only once focus has really arrived.
        if (Focused()) Click();
        m.Result = 1;
      }
      return;
    default: break;
  }
  TCustomControl::Dispatch(message);
  if (m.Msg == CM_ENTER || m.Msg == CM_EXIT || m.Msg == CM_TEXTCHANGED || m.Msg == CM_ENABLEDCHANGED) Invalidate();
}

void TRadioButton::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  // The owner draws everything here. ODS_SELECTED stands for the checked state, where an
  // owner-drawn TCustomButton uses it for being pressed.
  if (ownerDraw_) {
    win::DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.itemAction = win::ODA_DRAWENTIRE;
    dis.itemState = (checked_ ? win::ODS_SELECTED : 0) | (Focused() ? win::ODS_FOCUS : 0) |
                    (Enabled() ? 0 : win::ODS_DISABLED);
    dis.hwndItem = Handle();
    dis.hDC = c->Handle();
    dis.rcItem = client;
    Perform(CN_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&dis));
    return;
  }
  fillRect(c, client, Color());
  const int size = 12;
  const int top = (client.bottom - size) / 2;
  // taRightJustify puts the text to the right of the circle, so the circle is on the left.
  // Otherwise it sits at the right edge: at x 101 in a button 113 wide.
  const bool left = alignment_ == TAlignment::taRightJustify;
  const int x = left ? 0 : client.right - size;
  gdi::HDC dc = c->Handle();
  // A circle: the window colour inside a shadow ring, a dot when checked.
  gdi::HBRUSH face = gdi::CreateSolidBrush(ColorToRGB(Enabled() ? clWindow : clBtnFace));
  gdi::HPEN ring = gdi::CreatePen(gdi::PS_SOLID, 1, ColorToRGB(clBtnShadow));
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, face), oldPen = gdi::SelectObject(dc, ring);
  gdi::Ellipse(dc, x, top, x + size, top + size);
  // The old brush and pen go back before the new ones are deleted, because GDI objects must not be
  // deleted while selected.
  gdi::SelectObject(dc, oldBrush);
  gdi::SelectObject(dc, oldPen);
  gdi::DeleteObject(face);
  gdi::DeleteObject(ring);
  // The dot's bounds run from x + 3 to x + 10, 7 pixels inside the 12 of the ring. The null pen
  // keeps an outline from being drawn around it.
  if (checked_) {
    gdi::HBRUSH dot = gdi::CreateSolidBrush(ColorToRGB(Enabled() ? clWindowText : clGrayText));
    gdi::HPEN none = gdi::CreatePen(gdi::PS_NULL, 0, 0);
    oldBrush = gdi::SelectObject(dc, dot);
    oldPen = gdi::SelectObject(dc, none);
    gdi::Ellipse(dc, x + 3, top + 3, x + size - 2, top + size - 2);
    gdi::SelectObject(dc, oldBrush);
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(dot);
    gdi::DeleteObject(none);
  }
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  // The 12-pixel circle and a gap of 4 are taken from the side the circle is on.
  TRect text = left ? TRect{size + 4, 0, client.right, client.bottom} : TRect{0, 0, client.right - size - 4, client.bottom};
  drawText(c, Caption(), text,
           wordWrap_ ? gdi::DT_WORDBREAK | gdi::DT_VCENTER | gdi::DT_LEFT
                     : gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_LEFT);
  if (Focused()) {
    TRect f{text.left - 1, 1, std::min<int>(text.right, text.left + c->TextWidth(Caption()) + 1), client.bottom - 1};
    gdi::DrawFocusRect(c->Handle(), &f);
  }
}

// ============================================================================== TCustomEdit

namespace {

// Text measured with a font, on a DC of its own (no window needed).
class Measure {
 public:
  // Holds the font selected for as long as the object lives. The destructor puts the previous one
  // back before it deletes the context, so a Measure belongs in a narrow scope.
  explicit Measure(TFont* font) {
    dc_ = gdi::CreateCompatibleDC(nullptr);
    old_ = gdi::SelectObject(dc_, font->Handle());
  }
  ~Measure() {
    gdi::SelectObject(dc_, old_);
    gdi::DeleteDC(dc_);
  }
  int Height() const {
    gdi::TEXTMETRICW tm;
    gdi::GetTextMetricsW(dc_, &tm);
    return tm.tmHeight;
  }

 private:
  HDC dc_;
  gdi::HGDIOBJ old_;
};

// The edit's text sits this far from its sides.
constexpr int kEditMargin = 2;

}  // namespace

TCustomEdit::TCustomEdit(rtl::TComponent* owner) : TWinControl(owner) {
  // The native edit captures the mouse and keeps the caret itself.
  SetControlStyle({csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight});
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);  // clWindow is also the default: say so
  SetCursor(crIBeam);
}

// For requests that need a real window: creates one when there is a parent to hold it, and answers
// 0 when there is none. Simple queries such as SelStart test for the handle themselves and do not
// cause a window to be made.
LRESULT TCustomEdit::send(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!HandleAllocated()) {
    if (!Parent() && !ParentWindow()) return 0;
    HandleNeeded();
  }
  return SendMessageW(Handle(), msg, wParam, lParam);
}

// Turns the stored fields into window styles, so values set before the window existed take effect
// here. hideSelection_ is reversed: the style is set when the selection should stay visible.
void TCustomEdit::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  if (borderStyle_ == TBorderStyle::bsSingle) p.ExStyle |= WS_EX_CLIENTEDGE;
  p.Style |= ES_AUTOHSCROLL;
  switch (alignment_) {
    case taRightJustify: p.Style |= ES_RIGHT; break;
    case taCenter: p.Style |= ES_CENTER; break;
    default: break;
  }
  if (charCase_ == ecUpperCase) p.Style |= ES_UPPERCASE;
  if (charCase_ == ecLowerCase) p.Style |= ES_LOWERCASE;
  if (passwordChar_) p.Style |= ES_PASSWORD;
  if (readOnly_) p.Style |= ES_READONLY;
  if (!hideSelection_) p.Style |= ES_NOHIDESEL;
}

// The window class has to exist before the base class creates the window. The new window then
// starts with its own defaults, and the fields that are messages rather than styles are sent to
// it. A limit of 0 is not sent, which leaves the native default.
void TCustomEdit::CreateWnd() {
  EnsureEditClass();
  TWinControl::CreateWnd();
  const HWND h = Handle();
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  ApplyMargins();
  if (maxLength_) SendMessageW(h, EM_LIMITTEXT, WPARAM(maxLength_), 0);
  if (passwordChar_) SendMessageW(h, EM_SETPASSWORDCHAR, WPARAM(passwordChar_), 0);
  if (!textHint_.empty()) SendMessageW(h, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(textHint_.c_str()));
  SendMessageW(h, EM_SETMODIFY, modified_, 0);
}

void TCustomEdit::ApplyMargins() {
  SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(kEditMargin, kEditMargin));
}

void TCustomEdit::DestroyWnd() {
  // Read while the window still exists. CreateWnd sends it back, so the modified flag survives a
  // RecreateWnd.
  modified_ = SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0;
  TWinControl::DestroyWnd();
}

// Messages from CM_BASE up to CN_BASE + 0x3FF are the class library's own and mean nothing to the
// native edit, so they go to the base class.
void TCustomEdit::DefaultHandler(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  // The window's own messages go to the native edit rather than to the
  // plain default procedure.
  if (HandleAllocated() && !(m.Msg >= CM_BASE && m.Msg < CN_BASE + 0x400)) {
    m.Result = EditWndProc(Handle(), m.Msg, m.WParam, m.LParam);
    return;
  }
  TWinControl::DefaultHandler(message);
}

void TCustomEdit::PaintWindow(HDC dc) {
  // Calls the edit procedure directly with the given context in WParam, so the paint does not pass
  // through the control's message handlers a second time.
  if (HandleAllocated()) EditWndProc(Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

// Clears mask and then sets bits, so alternatives such as right and centre cannot both remain.
// Callers store their field first: without a window this does nothing, and CreateParams picks the
// field up later.
void TCustomEdit::setStyleBits(DWORD mask, DWORD bits) {
  if (!HandleAllocated()) return;
  // The native edit reads its style as it works and paints.
  const DWORD style = DWORD(GetWindowLongPtrW(Handle(), GWL_STYLE));
  SetWindowLongPtrW(Handle(), GWL_STYLE, LONG_PTR((style & ~mask) | bits));
  SendMessageW(Handle(), WM_SIZE, 0, 0);  // rows and scrolling anew
  Invalidate();
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  if (charCase_ == value) return;
  charCase_ = value;
  setStyleBits(ES_UPPERCASE | ES_LOWERCASE,
               value == ecUpperCase ? ES_UPPERCASE : value == ecLowerCase ? ES_LOWERCASE : 0);
  // The style governs what is typed from now on; text already there is converted here. Going back
  // to ecNormal leaves it as it is, since the original case is not kept.
  if (value == ecNormal) return;
  const String text = GetText();
  const String converted = value == ecUpperCase ? rtl::AnsiUpperCase(text) : rtl::AnsiLowerCase(text);
  if (converted != text) replaceContent(converted);
}

void TCustomEdit::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  setStyleBits(ES_RIGHT | ES_CENTER, value == taRightJustify ? ES_RIGHT : value == taCenter ? ES_CENTER : 0);
}

void TCustomEdit::SetHideSelection(bool value) {
  if (hideSelection_ == value) return;
  hideSelection_ = value;
  setStyleBits(ES_NOHIDESEL, value ? 0 : ES_NOHIDESEL);
}

void TCustomEdit::SetPasswordChar(rtl::Char value) {
  if (passwordChar_ == value) return;
  passwordChar_ = value;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETPASSWORDCHAR, WPARAM(value), 0);
}

void TCustomEdit::SetMaxLength(int value) {
  // Negative values count as 0.
  maxLength_ = value < 0 ? 0 : value;
  if (HandleAllocated()) SendMessageW(Handle(), EM_LIMITTEXT, WPARAM(maxLength_), 0);
}

void TCustomEdit::SetReadOnly(bool value) {
  readOnly_ = value;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, value, 0);
}

bool TCustomEdit::Modified() {
  // The window holds the true flag while it exists, because typing changes it there. modified_
  // bridges the time without a window.
  return HandleAllocated() ? SendMessageW(Handle(), EM_GETMODIFY, 0, 0) != 0 : modified_;
}

void TCustomEdit::SetModified(bool value) {
  modified_ = value;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETMODIFY, value, 0);
}

void TCustomEdit::SetTextHint(const String& value) {
  textHint_ = value;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(textHint_.c_str()));
}

int TCustomEdit::SelStart() {
  if (!HandleAllocated()) return 0;
  DWORD s = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), 0);
  return int(s);
}

int TCustomEdit::SelLength() {
  if (!HandleAllocated()) return 0;
  DWORD s = 0, e = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  return int(e - s);
}

int TCustomEdit::CaretIndex() { return HandleAllocated() ? int(SendMessageW(Handle(), EM_GETCARETINDEX, 0, 0)) : 0; }

void TCustomEdit::SetSelStart(int value) {
  // Start and end are the same, so setting the start also drops any selection and leaves just the
  // caret.
  value = std::max(0, value);
  send(EM_SETSEL, WPARAM(value), LPARAM(value));
}

void TCustomEdit::SetSelLength(int value) {
  // A negative length puts the end before the start: start 5 with -2 sends 5 and 3. The end is
  // held at 0 or above, so it cannot turn into the -1 that stands for the end of the text.
  const int start = SelStart();
  send(EM_SETSEL, WPARAM(start), LPARAM(std::max(0, start + value)));
}

String TCustomEdit::SelText() {
  const String text = GetText();
  // substr throws when the start lies beyond the text, so the start is held to its length; a
  // length that reaches too far is cut by substr itself.
  const int start = std::min(SelStart(), int(text.size()));
  return text.substr(size_t(start), size_t(SelLength()));
}

void TCustomEdit::SetSelText(const String& value) {
  // TRUE lets the user undo the replacement.
  send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
}

void TCustomEdit::SelectAll() { send(EM_SETSEL, 0, -1); }
void TCustomEdit::ClearSelection() { send(WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { send(WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { send(WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { send(WM_PASTE, 0, 0); }
bool TCustomEdit::CanUndo() { return HandleAllocated() && SendMessageW(Handle(), EM_CANUNDO, 0, 0) != 0; }
void TCustomEdit::Undo() { send(WM_UNDO, 0, 0); }
void TCustomEdit::ClearUndo() { send(EM_EMPTYUNDOBUFFER, 0, 0); }

// Replaces the text without the user losing place: caret, selection and modified flag are read
// first and put back afterwards. The memo's line operations and the change of case both go through
// it.
void TCustomEdit::replaceContent(const String& text) {
  if (!HandleAllocated()) {
    SetText(text);
    return;
  }
  const HWND h = Handle();
  DWORD s = 0, e = 0;
  SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  const int caret = int(SendMessageW(h, EM_GETCARETINDEX, 0, 0));
  // EM_GETSEL gives the ends in order and does not say which one the caret is on. With a selection
  // of 3 to 8 and the caret at 3, the anchor is 8; sending 8 and 3 restores the direction too.
  const int anchor = caret == int(s) ? int(e) : int(s);
  const bool modified = SendMessageW(h, EM_GETMODIFY, 0, 0) != 0;
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // Setting the text resets the flag, so it is written back after WM_SETTEXT.
  SendMessageW(h, EM_SETMODIFY, modified, 0);
  if (caret != 0 || anchor != 0) {
    const int n = int(text.size());
    // Both ends are held to the new length: a caret at 40 goes to 25 if the text is now 25 long.
    SendMessageW(h, EM_SETSEL, WPARAM(std::min(anchor, n)), LPARAM(std::min(caret, n)));
  }
}

void TCustomEdit::Change() {
  if (onChange_) onChange_(this);
}

void TCustomEdit::DoEnter() {
  // GetKeyState is negative while the button is down. Focus that comes from a mouse click leaves
  // the selection to that click; focus by keyboard or code selects all.
  if (autoSelect_ && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::DoExit() {
  Invalidate();
  TWinControl::DoExit();
}

void TCustomEdit::Dispatch(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  switch (m.Msg) {
    case CN_COMMAND:
      // Other notifications are swallowed here and do not reach the base class.
      if (HIWORD(m.WParam) == EN_CHANGE) Change();
      return;
    case CN_CTLCOLOREDIT:
      if (!Enabled()) {
        // A disabled edit greys out as a button face.
        const HDC dc = reinterpret_cast<HDC>(m.WParam);
        gdi::SetTextColor(dc, ColorToRGB(clGrayText));
        gdi::SetBkColor(dc, ColorToRGB(clBtnFace));
        // The text is drawn on the background colour and the rest is filled with the returned
        // brush, so both have to be the same button face.
        m.Result = reinterpret_cast<LRESULT>(gdi::GetSysColorBrush(gdi::COLOR_BTNFACE));
        return;
      }
      break;
    case CM_FONTCHANGED:
      TWinControl::Dispatch(message);
      if (HandleAllocated()) {
        // A new font is followed by the margins again, in the same order as in CreateWnd.
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
        ApplyMargins();
      }
      return;
    case EM_LIMITTEXT:
      // A limit sent as a message rather than through SetMaxLength is recorded too, so a recreated
      // window keeps it. The cap makes it fit an int. The message then goes on to the native edit,
      // as do the read-only and password messages below.
      maxLength_ = int(std::min<WPARAM>(m.WParam, 0x7FFFFFFE));
      break;
    case EM_SETREADONLY: readOnly_ = m.WParam != 0; break;
    case CM_RECREATEWND: {
      // Styles that hold from creation: a new window, the focus kept.
      const bool focused = Focused();
      RecreateWnd();
      if (focused && HandleAllocated()) win::SetFocus(Handle());
      return;
    }
    case EM_SETPASSWORDCHAR: passwordChar_ = rtl::Char(m.WParam); break;
    default: break;
  }
  TWinControl::Dispatch(message);
}

}  // namespace ui

// ============================================================================== TCustomMemo

namespace ui {

namespace {

// Splits at CR LF, LF or CR; a trailing break ends the last line (the rows
// then show one more, empty, line).
template <class F>
void forEachLine(const String& text, F&& f) {
  // Passes start and end offsets, the break left out: "a\r\nb" gives (0, 1) and (3, 4), and
  // "a\r\n" gives (0, 1) and (3, 3). The last call stands outside the loop, so f runs at least
  // once, with (0, 0) for an empty text.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    f(int(start), int(i));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  f(int(start), int(text.size()));
}

// Puts breaks between lines and none after the last; callers that want a closing break add it
// themselves.
String joinLines(const std::vector<String>& lines) {
  String out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += u"\r\n";
    out += lines[i];
  }
  return out;
}

// Counts as a string list does: an empty text has no lines, where forEachLine reports one, and
// "a\r\n" has one. A text that is a single break has one empty line.
std::vector<String> splitLines(const String& text) {
  std::vector<String> out;
  if (text.empty()) return out;
  forEachLine(text, [&](int s, int e) { out.push_back(text.substr(size_t(s), size_t(e - s))); });
  // Count as the lines of a list: a break at the end closes the last line.
  if (out.size() > 1 && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace

// ---- lines

String TMemoStrings::Get(int index) const {
  // The content is fetched and split for each call, so a loop over all lines splits the whole text
  // once per line. For long texts, take the content once instead.
  const auto lines = splitLines(memo_->content());
  if (index < 0 || index >= int(lines.size()))
    Error(u"List index out of bounds (%d)", index);
  return lines[size_t(index)];
}

int TMemoStrings::GetCount() const { return int(splitLines(memo_->content()).size()); }

void TMemoStrings::Put(int index, const String& s) {
  auto lines = splitLines(memo_->content());
  if (index < 0 || index >= int(lines.size()))
    Error(u"List index out of bounds (%d)", index);
  lines[size_t(index)] = s;
  const String text = memo_->content();
  // Splitting loses a closing break, so it is noted and added again. Joining also turns lone CR or
  // LF breaks elsewhere in the text into CR LF.
  const bool trailing = !text.empty() && (text.back() == u'\n' || text.back() == u'\r');
  memo_->replaceContent(joinLines(lines) + (trailing ? u"\r\n" : u""));
}

void TMemoStrings::Insert(int index, const String& s) {
  const String text = memo_->content();
  const auto lines = splitLines(text);
  // An index equal to the count is allowed and means append.
  if (index < 0 || index > int(lines.size()))
    Error(u"List index out of bounds (%d)", index);
  if (index == int(lines.size())) {
    // Appending: every added line ends with its break, as in a log.
    String next = text;
    if (!next.empty() && next.back() != u'\n' && next.back() != u'\r') next += u"\r\n";
    memo_->replaceContent(next + s + u"\r\n");
    return;
  }
  // Finds the offset where the line begins and splices the new line in there, so breaks elsewhere
  // in the text keep the form they had.
  int pos = 0, line = 0;
  forEachLine(text, [&](int start, int) {
    if (line++ == index) pos = start;
  });
  memo_->replaceContent(text.substr(0, size_t(pos)) + s + u"\r\n" + text.substr(size_t(pos)));
}

void TMemoStrings::Delete(int index) {
  const String text = memo_->content();
  const auto lines = splitLines(text);
  if (index < 0 || index >= int(lines.size()))
    Error(u"List index out of bounds (%d)", index);
  int from = 0, to = 0, line = 0;
  forEachLine(text, [&](int start, int end) {
    if (line == index) from = start;
    if (line == index + 1) to = start;
    ++line;
  });
  // The last line is cut to the end of the text, including a closing break. The break before it
  // stays, so the line above remains closed.
  if (index == int(lines.size()) - 1) to = int(text.size());
  memo_->replaceContent(text.substr(0, size_t(from)) + text.substr(size_t(to)));
}

void TMemoStrings::Clear() { memo_->replaceContent(String()); }

void TMemoStrings::SetTextStr(rtl::StringView text) {
  // Splitting and joining gives uniform breaks with one at the end: "a\nb" becomes "a\r\nb\r\n".
  // An empty text stays empty.
  const auto lines = splitLines(String(text));
  memo_->replaceContent(lines.empty() ? String() : joinLines(lines) + u"\r\n");
}

void TMemoStrings::SetUpdateState(bool updating) {
  // Changes are not held back during an update; its end just asks for one more repaint.
  if (!updating) memo_->Invalidate();
}

// ---- memo

TCustomMemo::TCustomMemo(rtl::TComponent* owner) : TCustomEdit(owner) {
  lines_ = std::make_unique<TMemoStrings>(this);
  // The edit constructor has already set up a single-line control. The memo lifts the fixed
  // height, keeps the position and takes a larger size, and entering it does not select the whole
  // text.
  SetControlStyle(ControlStyle() - csFixedHeight);
  SetBounds(Left(), Top(), 185, 89);
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& p) {
  TCustomEdit::CreateParams(p);
  // Runs after the edit's part, which has set ES_AUTOHSCROLL, so that the wrapping rule below can
  // take it away again.
  p.Style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  // Wrapped rows never scroll sideways.
  if (wordWrap_) p.Style &= ~ES_AUTOHSCROLL;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) p.Style |= WS_VSCROLL;
  if (scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == ssBoth) p.Style |= WS_HSCROLL;
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
  if (scrollBars_ == value) return;
  scrollBars_ = value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  // Wrapping is the absence of sideways scrolling, so one style bit switches it. setStyleBits
  // makes the native edit lay out its rows anew, and the window is kept.
  setStyleBits(ES_AUTOHSCROLL, value ? 0 : ES_AUTOHSCROLL);
}

int TCustomMemo::TopRow() { return int(send(EM_GETFIRSTVISIBLELINE, 0, 0)); }

// Counts rows as shown, so a wrapped line counts more than once. Without a window or parent send
// answers 0, which becomes 1 here.
int TCustomMemo::RowCount() { return std::max(1, int(send(EM_GETLINECOUNT, 0, 0))); }

int TCustomMemo::VisibleRowCount() {
  Measure m(Font());
  // Counts whole rows: 85 pixels with rows of 16 give 5. The inner max avoids a division by zero,
  // the outer one reports at least one row in a very low memo.
  return std::max(1, ClientHeight() / std::max(1, m.Height()));
}

// Counts lines by their breaks, not by wrapped rows. In "ab\r\ncd" a caret at 5 lies in the line
// from 4 to 6 and gives x 1, y 1.
TPoint TCustomMemo::CaretPos() {
  const String text = content();
  const int caret = std::min(CaretIndex(), int(text.size()));
  TPoint p{0, 0};
  int line = 0;
  forEachLine(text, [&](int start, int end) {
    if (caret >= start && caret <= end) p = TPoint{caret - start, line};
    ++line;
  });
  return p;
}

void TCustomMemo::SetCaretPos(TPoint value) {
  const String text = content();
  std::vector<std::pair<int, int>> lines;
  forEachLine(text, [&](int start, int end) { lines.emplace_back(start, end); });
  // A y outside the text goes to the nearest line, and x is held to that line's length.
  // forEachLine yields at least one line, so the upper bound is 0 or more even for an empty memo.
  const auto& l = lines[size_t(std::clamp(int(value.y), 0, int(lines.size()) - 1))];
  const int i = l.first + std::clamp(int(value.x), 0, l.second - l.first);
  send(EM_SETSEL, WPARAM(i), LPARAM(i));
}

void TCustomMemo::ScrollToEnd() {
  const int n = int(content().size());
  // Works by moving the caret behind the last character, which also drops a selection.
  send(EM_SETSEL, WPARAM(n), LPARAM(n));
}

void TCustomMemo::Dispatch(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  switch (m.Msg) {
    case CM_WANTSPECIALKEY:
      // Enter breaks the line instead of pressing the default button.
      if (m.WParam == VK_RETURN) {
        m.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE:
      // Escape still reaches the form's cancel button, Tab the next control.
      TCustomEdit::Dispatch(message);
      // The native edit's answer is kept apart from this one bit.
      m.Result &= ~LRESULT(DLGC_WANTALLKEYS);
      return;
    default: break;
  }
  TCustomEdit::Dispatch(message);
}

bool TCustomMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  // The memo keeps the wheel, even part of a notch: its parent never scrolls
  // under it.
  TCustomEdit::DoMouseWheel(shift, wheelDelta, mousePos);
  return true;
}

// OnMouseWheelDown/Up first; unanswered, the memo scrolls three rows a notch.
bool TCustomMemo::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (!TCustomEdit::DoMouseWheelDown(shift, mousePos)) send(EM_LINESCROLL, 0, 3);
  return true;
}

bool TCustomMemo::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  // A negative count scrolls up. As for the way down, the answer is true whoever handled it, so
  // the wheel counts as used.
  if (!TCustomEdit::DoMouseWheelUp(shift, mousePos)) send(EM_LINESCROLL, 0, -3);
  return true;
}


// ---- published properties read by name

namespace {
const rtl::EnumInfo& stdCtrlBorderStyleNames() {
  static const rtl::EnumInfo info{u"TBorderStyle", {u"bsNone", u"bsSingle"}};
  return info;
}
// Works for any class with these four members, so that the controls below publish colour under the
// same names.
template <class T>
void stdCtrlPublishColor(rtl::PropTable<T>& p) {
  p.Int("Color", &T::Color, &T::SetColor);
  p.Bool("ParentColor", &T::ParentColor, &T::SetParentColor);
}
}  // namespace

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  if (borderStyle_ == value) return;
  borderStyle_ = value;
  // The border is an extended style set in CreateParams, so an existing window has to be made anew
  // to show it.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::Published(rtl::PropTable<TCustomEdit>& p) {
  p.Enum("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle, stdCtrlBorderStyleNames())
      .Default(static_cast<int>(TBorderStyle::bsSingle));
  stdCtrlPublishColor(p);
}

void TCustomPanel::Published(rtl::PropTable<TCustomPanel>& p) {
  p.Str("Caption", &TCustomPanel::Caption, &TCustomPanel::SetCaption);
  stdCtrlPublishColor(p);
}

void TLabel::Published(rtl::PropTable<TLabel>& p) {
  p.Str("Caption", &TLabel::Caption, &TLabel::SetCaption);
  stdCtrlPublishColor(p);
}

void TCustomButton::Published(rtl::PropTable<TCustomButton>& p) {
  p.Str("Caption", &TCustomButton::Caption, &TCustomButton::SetCaption);
}

void TCheckBox::Published(rtl::PropTable<TCheckBox>& p) {
  p.Str("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
  stdCtrlPublishColor(p);
}

}  // namespace ui
