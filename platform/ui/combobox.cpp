/*
 * A combo box put together from a painted frame and button, a child EDIT for the text and a popup
 * LISTBOX made at the first drop. Both windows are subclassed: their procedures find the control
 * through GWLP_USERDATA and pass keys and focus losses to editKey and SetDroppedDown. What the
 * user does is reported by CN_COMMAND messages the control sends to itself, which Dispatch turns
 * into the event methods. Text runs both ways between control and edit, with settingText_ stopping
 * the echo. The windows hold a plain pointer to the control, so they must be released or destroyed
 * before it goes.
 */
#include "platform/ui/combobox.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/rtl/scoped.h"
#include "platform/win/edit.h"
#include "platform/win/listbox.h"
#include "platform/win/win.h"

namespace ui {

using namespace win;

namespace {
constexpr int kComboFrame = 2;  // the sunken edge around edit and button
constexpr int kComboListId = 1000;

// Serves the list as well as the edit, since both keep their control in the same slot.
TCustomCombo* comboOfEdit(HWND window) {
  return reinterpret_cast<TCustomCombo*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
}  // namespace

TCustomCombo::TCustomCombo(rtl::TComponent* owner)
    : TCustomControl(owner), items_(std::make_unique<rtl::TStringList>()) {
  SetControlStyle({csCaptureMouse, csDoubleClicks, csSetCaption});
  SetBounds(0, 0, 145, 23);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
  items_->SetOnChange(TNotifyEvent::bind<&TCustomCombo::itemsChanged>(this));
}

TCustomCombo::~TCustomCombo() {
  // Unhooked first, so that the list of items cannot call back into a control that is being
  // destroyed.
  items_->SetOnChange({});
  releaseEdit();
  if (list_) {
    DestroyWindow(list_);
    list_ = nullptr;
  }
}

void TCustomCombo::itemsChanged(rtl::TObject*) {
  // The selection is kept by position, not by text: it is dropped only when the list has become
  // too short for it, as with index 4 and four items left.
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  if (droppedDown_) fillList();
}

// Sends no CBN_SELCHANGE; editKey and pick send it themselves when the choice was the user's. A
// value out of range counts as -1, which clears the text if an item was selected.
void TCustomCombo::SetItemIndex(int value) {
  if (value < -1 || value >= items_->Count()) value = -1;
  if (itemIndex_ == value) return;
  itemIndex_ = value;
  SetText(value >= 0 ? items_->Strings(value) : String());
  if (droppedDown_ && list_) SendMessageW(list_, LB_SETCURSEL, WPARAM(value), 0);
}

String TCustomCombo::EditText() { return Text(); }

// With a client area of 145 by 23 and a scroll bar width of 17, the button runs from 126 to 143
// across and from 2 to 21 down. The maximum keeps it inside the left edge of a very narrow
// control.
TRect TCustomCombo::ButtonRect() {
  const TRect c = ClientRect();
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  return TRect{std::max(c.left + kComboFrame, c.right - kComboFrame - w), c.top + kComboFrame, c.right - kComboFrame,
               c.bottom - kComboFrame};
}

void TCustomCombo::placeEdit() {
  if (!edit_) return;
  const TRect c = ClientRect();
  const TRect b = ButtonRect();
  // In the same 145 by 23 area the edit starts at 3 and is 123 wide, ending at 126 where the
  // button begins. Sizes stop at 0 when the control is too small.
  MoveWindow(edit_, c.left + kComboFrame + 1, c.top + kComboFrame, std::max(0, b.left - c.left - kComboFrame - 1),
             std::max(0, c.bottom - c.top - 2 * kComboFrame), TRUE);
}

void TCustomCombo::CreateWnd() {
  EnsureEditClass();
  EnsureListBoxClass();
  TCustomControl::CreateWnd();
  edit_ = CreateWindowExW(0, u"EDIT", Text().c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, Handle(),
                          nullptr, nullptr, nullptr);
  if (!edit_) return;
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  // The pointer goes in before the procedure is replaced, because editProc finds the control
  // through it. The old procedure is kept for forwarding messages and for handing back in
  // releaseEdit.
  SetWindowLongPtrW(edit_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  editDefProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomCombo::editProc)));
  placeEdit();
}

// The edit child goes with the combo box's window: it gets its own window
// procedure back first, so its last messages (which free its state) reach
// it whenever the window goes.
void TCustomCombo::releaseEdit() {
  // The edit may already have gone with its parent window, so the handle is tested before use.
  if (edit_ && editDefProc_ && IsWindow(edit_)) {
    SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editDefProc_));
    SetWindowLongPtrW(edit_, GWLP_USERDATA, 0);
  }
  edit_ = nullptr;
  editDefProc_ = nullptr;
}

void TCustomCombo::DestroyWnd() {
  // Closed while the window still exists, so that CBN_CLOSEUP can go out.
  SetDroppedDown(false);
  if (list_) {
    DestroyWindow(list_);
    list_ = nullptr;
    // Cleared only after DestroyWindow, because the list's last messages still come through
    // listProc and need it to reach their own procedure.
    listDefProc_ = nullptr;
  }
  releaseEdit();
  TCustomControl::DestroyWnd();
}

void TCustomCombo::Resize() {
  TCustomControl::Resize();
  placeEdit();
}

void TCustomCombo::DoEnter() {
  TCustomControl::DoEnter();
  if (edit_) win::SetFocus(edit_);
}

LRESULT TCustomCombo::editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TCustomCombo* self = comboOfEdit(hwnd);
  if (!self || !self->editDefProc_) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // A key that editKey uses up never reaches the edit, so Up and Down change the item instead of
  // moving the caret.
  if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) &&
      self->editKey(wParam, msg == WM_SYSKEYDOWN || (GetKeyState(VK_MENU) < 0)))
    return 0;
  // The focus going to the open list (a click on it) keeps it open.
  if (msg == WM_KILLFOCUS && self->droppedDown_ && reinterpret_cast<HWND>(wParam) != self->list_)
    self->SetDroppedDown(false);
  return CallWindowProcW(self->editDefProc_, hwnd, msg, wParam, lParam);
}

LRESULT TCustomCombo::listProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TCustomCombo* self = comboOfEdit(hwnd);
  if (!self || !self->listDefProc_) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (self->editKey(wParam, msg == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0)) return 0;
      break;
    case WM_LBUTTONUP: {
      // The item under the release is picked (the press selected it).
      const LRESULT r = CallWindowProcW(self->listDefProc_, hwnd, msg, wParam, lParam);
      // Asked after the list's own procedure has run, when the selection is settled. A list that
      // closed meanwhile picks nothing.
      if (self->droppedDown_) self->pick(int(SendMessageW(hwnd, LB_GETCURSEL, 0, 0)));
      return r;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = CallWindowProcW(self->listDefProc_, hwnd, msg, wParam, lParam);
      // The counterpart of the rule in editProc: focus passing between list and edit leaves the
      // list open, and focus going elsewhere closes it.
      if (self->droppedDown_ && reinterpret_cast<HWND>(wParam) != self->edit_) self->SetDroppedDown(false);
      return r;
    }
    default: break;
  }
  return CallWindowProcW(self->listDefProc_, hwnd, msg, wParam, lParam);
}

// Handles the keys of both windows and answers true when the key is used up. Alt with an arrow
// must be tested before the plain arrows, or it would move the item instead of toggling the list.
// Escape and Enter are taken only while the list is open.
bool TCustomCombo::editKey(WPARAM key, bool alt) {
  if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
    SetDroppedDown(!droppedDown_);
    return true;
  }
  if (key == VK_ESCAPE && droppedDown_) {
    SetDroppedDown(false);
    return true;
  }
  if (key == VK_RETURN && droppedDown_) {
    const int cur = list_ ? int(SendMessageW(list_, LB_GETCURSEL, 0, 0)) : -1;
    pick(cur);
    return true;
  }
  if (key == VK_DOWN || key == VK_UP) {
    const int count = items_->Count();
    // Without items the upper bound of the clamps below would be -1, under the lower one, which
    // std::clamp does not allow.
    if (count == 0) return true;
    int next = key == VK_DOWN ? itemIndex_ + 1 : itemIndex_ - 1;
    // From no selection (-1) Down gives 0, and Up gives -2, which also becomes 0. At either end
    // the index stays as it is, and no event is sent.
    next = std::clamp(next, 0, count - 1);
    if (droppedDown_ && list_) {
      // In the open list the arrows move the highlight only.
      int cur = int(SendMessageW(list_, LB_GETCURSEL, 0, 0));
      cur = std::clamp(key == VK_DOWN ? cur + 1 : cur - 1, 0, count - 1);
      SendMessageW(list_, LB_SETCURSEL, WPARAM(cur), 0);
      return true;
    }
    if (next != itemIndex_) {
      SetItemIndex(next);
      Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(Handle()));
    }
    return true;
  }
  return false;
}

void TCustomCombo::fillList() {
  if (!list_) return;
  // Redrawing is off while the rows are replaced, so the popup does not repaint for each one.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < items_->Count(); ++i) {
    const String s = items_->Strings(i);
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  // An index of -1 removes the highlight.
  SendMessageW(list_, LB_SETCURSEL, WPARAM(itemIndex_), 0);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
}

void TCustomCombo::SetDroppedDown(bool value) {
  if (droppedDown_ == value) return;
  if (value) {
    if (!HandleAllocated()) {
      // Without a parent there is nothing to create the window in, so the request is dropped.
      if (!Parent() && !ParentWindow()) return;
      HandleNeeded();
    }
    // The notification comes first, as the native combo box sends it; a
    // handler that frees or hides the combo box ends the opening.
    Perform(CN_COMMAND, MAKEWPARAM(0, CBN_DROPDOWN), LPARAM(Handle()));
    if (!HandleAllocated() || !Showing()) return;
    // Made once and kept, since closing only hides it.
    if (!list_) {
      list_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"LISTBOX", u"",
                              WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS, 0, 0, 0, 0, Handle(),
                              reinterpret_cast<HMENU>(kComboListId), nullptr, nullptr);
      if (!list_) return;
      SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
      SetWindowLongPtrW(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      listDefProc_ = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TCustomCombo::listProc)));
    }
    // Refilled at every opening, because itemsChanged leaves a closed list alone.
    fillList();
    const int itemHeight = std::max(1, int(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0)));
    // An empty list still shows one row. With 20 items, a limit of 8 and rows 15 high, the popup
    // is 8 * 15 + 2 = 122 high.
    const int rows = std::clamp(items_->Count(), 1, dropDownCount_);
    // The control's lower left corner, turned into screen coordinates because the list is a popup
    // and not a child.
    POINT at{0, Height()};
    win::ClientToScreen(Handle(), &at);
    droppedDown_ = true;
    SetWindowPos(list_, HWND_TOPMOST, at.x, at.y, Width(), rows * itemHeight + 2, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate();
    return;
  }
  // The flag falls before the window is hidden: if hiding takes the focus from the list, its
  // WM_KILLFOCUS finds the list closed already and does not close it twice.
  droppedDown_ = false;
  if (list_) ShowWindow(list_, SW_HIDE);
  Invalidate();
  if (HandleAllocated()) Perform(CN_COMMAND, MAKEWPARAM(0, CBN_CLOSEUP), LPARAM(Handle()));
}

void TCustomCombo::pick(int index) {
  // The focus goes back to the edit before the list is hidden, so the keys do not stay with an
  // invisible window.
  if (edit_ && list_ && GetFocus() == list_) win::SetFocus(edit_);
  SetDroppedDown(false);
  if (index < 0 || index >= items_->Count()) return;
  // Compared before SetItemIndex overwrites the old index. Picking the current item again closes
  // the list without CBN_SELCHANGE.
  const bool changed = index != itemIndex_;
  SetItemIndex(index);
  if (changed && HandleAllocated()) Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), LPARAM(Handle()));
}

void TCustomCombo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !Enabled()) return;
  // Focus in the edit counts as the control's own, so a click on the button does not take it away.
  if (CanFocus() && !Focused() && !(edit_ && GetFocus() == edit_)) SetFocus();
  const TRect b = ButtonRect();
  if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) SetDroppedDown(!droppedDown_);
}

void TCustomCombo::DropDown() {
  if (onDropDown_) onDropDown_(this);
}
void TCustomCombo::CloseUp() {
  if (onCloseUp_) onCloseUp_(this);
}
// Choosing an item fires OnSelect and then OnChange, while typing fires OnChange alone.
void TCustomCombo::Select() {
  if (onSelect_) onSelect_(this);
  Change();
}
void TCustomCombo::Change() {
  if (onChange_) onChange_(this);
}

void TCustomCombo::WndProc(TMessage& m) {
  if (m.Msg == WM_SETFOCUS && edit_) {
    // The text takes the keys: the focus given to the combo box goes on to it.
    TCustomControl::WndProc(m);
    // Tested again because the base handling may have moved the focus or removed the edit.
    if (edit_ && GetFocus() == Handle()) win::SetFocus(edit_);
    return;
  }
  if (m.Msg == WM_COMMAND && edit_ && reinterpret_cast<HWND>(m.LParam) == edit_) {
    // settingText_ marks changes the control makes itself. Without it, SetText would write to the
    // edit through CM_TEXTCHANGED, and the edit would answer with another EN_CHANGE.
    if (HIWORD(m.WParam) == EN_CHANGE && !settingText_) {
      // Typed text: the control's text follows the edit, the item goes.
      const int len = GetWindowTextLengthW(edit_);
      String s(size_t(std::max(0, len)), u'\0');
      // The count includes the closing zero, which lands on the string's own terminator.
      if (len > 0) GetWindowTextW(edit_, s.data(), len + 1);
      {
        settingText_ = true;
        rtl::ScopeExit done([&] { settingText_ = false; });
        SetText(s);
      }
      // Typed text that matches an item selects it; otherwise the index becomes -1.
      itemIndex_ = items_->IndexOf(s);
      Perform(CN_COMMAND, MAKEWPARAM(0, CBN_EDITCHANGE), LPARAM(Handle()));
    }
    m.Result = 0;
    return;
  }
  TCustomControl::WndProc(m);
}

void TCustomCombo::Dispatch(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  switch (m.Msg) {
    case CN_COMMAND:
      switch (HIWORD(m.WParam)) {
        case CBN_DROPDOWN: {
          droppingDown_ = true;
          rtl::ScopeExit done([&] { droppingDown_ = false; });
          DropDown();
          return;
        }
        case CBN_CLOSEUP: CloseUp(); return;
        case CBN_SELCHANGE: Select(); return;
        case CBN_EDITCHANGE: Change(); return;
        default: break;
      }
      break;
    case CB_SHOWDROPDOWN:
      SetDroppedDown(m.WParam != 0);
      m.Result = 1;
      return;
    case CB_GETDROPPEDSTATE: m.Result = droppedDown_; return;
    case CM_TEXTCHANGED:
      // When the change came from typing, the edit already has the text, and writing it again
      // would move the caret.
      if (edit_ && !settingText_) {
        settingText_ = true;
        rtl::ScopeExit done([&] { settingText_ = false; });
        SetWindowTextW(edit_, Text().c_str());
      }
      break;
    case CM_FONTCHANGED:
      if (edit_) SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
      if (list_) SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
      break;
    case CM_ENABLEDCHANGED:
      if (edit_) EnableWindow(edit_, Enabled());
      if (!Enabled()) SetDroppedDown(false);
      break;
    case CM_VISIBLECHANGED:
      if (!Visible()) SetDroppedDown(false);
      break;
    default: break;
  }
  TCustomControl::Dispatch(message);
}

void TCustomCombo::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // BF_ADJUST shrinks `r` to the inside of the edge, so the fill below does not paint over it.
  gdi::DrawEdge(c->Handle(), &r, gdi::EDGE_SUNKEN, gdi::BF_RECT | gdi::BF_ADJUST);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  TRect b = ButtonRect();
  // Drawn after the fill, which covers the button's area too.
  gdi::DrawFrameControl(c->Handle(), &b, gdi::DFC_SCROLL,
                        gdi::DFCS_SCROLLCOMBOBOX | (droppedDown_ ? gdi::DFCS_PUSHED : 0) |
                            (Enabled() ? 0 : gdi::DFCS_INACTIVE));
}

void TCustomCombo::Published(rtl::PropTable<TCustomCombo>& p) {
  p.Int("Color", &TCustomCombo::Color, &TCustomCombo::SetColor);
  p.Bool("ParentColor", &TCustomCombo::ParentColor, &TCustomCombo::SetParentColor);
}

}  // namespace ui
