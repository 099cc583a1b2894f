// Input: native events to messages (routing by hit test, capture, double
// clicks, keys), keyboard state, focus and activation, caret, cursors.
#include "platform/win/input.h"

#include <algorithm>

#include "platform/gdi/draw.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/mainloop.h"
#include "platform/win/impl/state.h"

namespace win {
namespace impl {

namespace {

// The left and top edges are inside, the right and bottom ones outside: a rectangle from 0 to 10
// holds x = 9 but not x = 10. Two windows side by side thus never both claim a pixel, and an empty
// rectangle holds nothing.
bool rectContains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Whether the screen point lies on the window (its rectangle and shape).
bool onWindow(Window* w, POINT screen) {
  POINT o = windowOriginOnScreen(w);
  RECT r{o.x, o.y, o.x + w->width(), o.y + w->height()};
  if (!rectContains(r, screen)) return false;
  // The shape is tested relative to the window's own corner: for a window at (100, 50) the screen
  // point (110, 60) is looked up as (10, 10). A window without a region counts as its full
  // rectangle.
  if (w->windowRgn && !gdi::PtInRegion(w->windowRgn, screen.x - o.x, screen.y - o.y)) return false;
  return true;
}

// The deepest visible, enabled child under the point that does not answer
// HTTRANSPARENT, with its hit-test code; `sendHit` false skips WM_NCHITTEST.
Window* hitChild(Window* w, POINT screen, bool sendHit, LRESULT* hit) {
  // Children are in the client area.
  POINT co = clientOriginOnScreen(w);
  RECT cr{co.x, co.y, co.x + (w->client.right - w->client.left), co.y + (w->client.bottom - w->client.top)};
  if (rectContains(cr, screen)) {
    // A hit-test handler may destroy or move the windows not yet asked.
    for (const auto& c : keepAll(w->children)) {
      // The list is a snapshot, so these checks are made again for each child: a handler run for
      // an earlier sibling may have destroyed, hidden or reparented this one.
      if (c->dead || c->parent != w || !(c->style & WS_VISIBLE) || !onWindow(c.get(), screen)) continue;
      if (c->style & WS_DISABLED) continue;  // the parent gets what lands on a disabled child
      // Depth first: a child's whole subtree is asked before the next sibling, and the first
      // window that accepts wins, so the order of the list is the stacking order.
      Window* found = hitChild(c.get(), screen, sendHit, hit);
      if (found) return found;
    }
    // A child's handler may also have destroyed this window, which must then neither be asked nor
    // returned.
    if (w->dead) return nullptr;
  }
  LRESULT h = HTCLIENT;
  // The window is asked about itself after its children have all passed the point on, so a
  // parent's handler isn't consulted when a child takes it.
  if (sendHit) h = send(w, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (w->dead) return nullptr;
  // Null sends the caller's loop on to the next sibling underneath, and if none accepts, to the
  // parent itself.
  if (h == HTTRANSPARENT) return nullptr;
  *hit = h;
  return w;
}

// Finds the window for a screen point and its hit code. A valid `within` confines the search to
// that window's top-level one; without it the top-level list is walked from the front. On failure
// the result is null and the code HTNOWHERE.
Window* windowAt(POINT screen, bool sendHit, LRESULT* hit, HWND within = nullptr) {
  State& st = state();
  // The display may tell which of our windows got the event (other programs'
  // windows can lie between ours); otherwise our own z-order decides.
  if (Window* t = find(within)) {
    t = topLevelOf(t);
    if ((t->style & WS_VISIBLE) && !t->minimized && onWindow(t, screen)) {
      if (Window* w = hitChild(t, screen, sendHit, hit)) return w;
    }
    *hit = HTNOWHERE;
    // No fallback to the z-order here: another of our windows may cover the same point on paper,
    // but the event was not delivered to it.
    return nullptr;
  }
  for (const auto& t : keepAll(st.topLevels)) {
    // Checked for each entry as the loop reaches it, since hit-test handlers of earlier windows
    // may have closed, hidden or reparented later ones in the snapshot.
    if (!(t->style & WS_VISIBLE) || t->dead || t->isChild() || !t->hasNative || t->minimized) continue;
    if (!onWindow(t.get(), screen)) continue;
    Window* w = hitChild(t.get(), screen, sendHit, hit);
    if (w) return w;
  }
  *hit = HTNOWHERE;
  return nullptr;
}

// Built from the synchronous table, so the flags describe the buttons and keys as of the messages
// already taken, not of events still waiting in the queue.
WPARAM mouseKeyFlags() {
  State& st = state();
  WPARAM f = 0;
  if (st.keyState[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (st.keyState[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (st.keyState[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (st.keyState[VK_XBUTTON1] & 0x80) f |= MK_XBUTTON1;
  if (st.keyState[VK_XBUTTON2] & 0x80) f |= MK_XBUTTON2;
  if (st.keyState[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (st.keyState[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

UINT buttonVk(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    case MouseButton::Middle: return VK_MBUTTON;
    case MouseButton::X1: return VK_XBUTTON1;
    case MouseButton::X2: return VK_XBUTTON2;
  }
  return VK_LBUTTON;
}

// Client message for a button; the NC one is 0x0200 lower (0xA0 base).
UINT buttonMessage(MouseButton b, bool down, bool dbl) {
  switch (b) {
    case MouseButton::Left: return dbl ? WM_LBUTTONDBLCLK : (down ? WM_LBUTTONDOWN : WM_LBUTTONUP);
    case MouseButton::Right: return dbl ? WM_RBUTTONDBLCLK : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    case MouseButton::Middle: return dbl ? WM_MBUTTONDBLCLK : (down ? WM_MBUTTONDOWN : WM_MBUTTONUP);
    // Both X buttons share these messages; routeRawInput puts which one it was into the high word
    // of wParam.
    default: return dbl ? WM_XBUTTONDBLCLK : (down ? WM_XBUTTONDOWN : WM_XBUTTONUP);
  }
}

// Works because both message blocks run in the same order: WM_LBUTTONDOWN 0x0201 - 0x0200 + 0x00A0
// gives 0x00A1, WM_NCLBUTTONDOWN. routeRawInput does the reverse for WM_SETCURSOR.
UINT toNonClient(UINT m) { return m - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

// The asynchronous table changes as events arrive in pushNative, ahead of the messages made from
// them. It holds just the down bit, with no toggle. The signature matches setSyncKey so that
// setGenericKey can take either.
void setAsyncKey(UINT vk, bool down) {
  State& st = state();
  if (vk >= 256) return;
  st.asyncKeyState[vk] = down ? 0x80 : 0;
}

void setSyncKey(UINT vk, bool down) {
  State& st = state();
  if (vk >= 256) return;
  if (down) {
    // The test for the down bit keeps auto-repeat from flipping the toggle. From 0x00 a press
    // gives 0x81, repeats leave it, the release gives 0x01; the next press gives 0x80 and its
    // release 0x00.
    if (!(st.keyState[vk] & 0x80)) st.keyState[vk] ^= 0x01;  // toggles on each press
    st.keyState[vk] |= 0x80;
  } else {
    // Clears the down bit alone; the toggle bit must outlive the release, as Caps Lock is read
    // from it.
    st.keyState[vk] &= 0x7F;
  }
}

// Left/right keys also set their generic key.
void setGenericKey(UINT vk, bool down, void (*set)(UINT, bool)) {
  set(vk, down);
  State& st = state();
  // Picks the table that `set` writes. The specific key is stored before this, so the pairs below
  // already see its new state.
  const BYTE* table = set == &setSyncKey ? st.keyState : st.asyncKeyState;
  auto pair = [&](UINT l, UINT r, UINT g) {
    // The generic key is down while either side is: letting go of the left Shift with the right
    // one still held leaves VK_SHIFT down.
    if (vk == l || vk == r) set(g, (table[l] & 0x80) || (table[r] & 0x80));
  };
  pair(VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
  pair(VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
  pair(VK_LMENU, VK_RMENU, VK_MENU);
}

// Ends a leave request once the pointer is elsewhere. `over` and `hit` describe where the last
// mouse message went; null means over none of our windows.
void updateTracking(Window* over, LRESULT hit) {
  State& st = state();
  auto& tr = st.tracking;
  if (!tr.hwnd) return;
  const bool nonClient = (tr.flags & TME_NONCLIENT) != 0;
  // The handle must match exactly, so moving onto a child counts as leaving the parent. So does
  // crossing between client and non-client area: client tracking ends when the pointer reaches the
  // caption of the same window.
  const bool stillOver = over && over->handle == tr.hwnd && ((hit == HTCLIENT) != nonClient);
  if (!stillOver && (tr.flags & TME_LEAVE)) {
    HWND h = tr.hwnd;
    if (tr.hoverTimer) rtl::KillTimer(tr.hoverTimer);
    // The record is cleared before the message is posted, so each request yields one leave and the
    // window has to ask again. The handle was copied first because this wipes it.
    tr = State::Tracking{};
    PostMessageW(h, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
  }
}

// Starts the hover wait afresh for the tracked window, using the hover time stored in the tracking
// record. Without a hover request it just stops a running timer.
void armHover() {
  State& st = state();
  auto& tr = st.tracking;
  if (tr.hoverTimer) rtl::KillTimer(tr.hoverTimer);
  tr.hoverTimer = 0;
  if (!(tr.flags & TME_HOVER) || !tr.hwnd) return;
  tr.hoverStart = st.cursorPos;
  tr.hoverTimer = rtl::SetTimer(tr.hoverTime, [] {
    State& s = state();
    auto& t = s.tracking;
    // Killed on its first call, so one request gives at most one hover message.
    if (t.hoverTimer) rtl::KillTimer(t.hoverTimer);
    t.hoverTimer = 0;
    // The window may have been destroyed since the timer was set, so it is looked up again by
    // handle.
    Window* w = find(t.hwnd);
    if (!w || !(t.flags & TME_HOVER)) return;
    POINT p = s.cursorPos;
    const bool nonClient = (t.flags & TME_NONCLIENT) != 0;
    // Client hover messages carry client coordinates, non-client ones screen coordinates.
    if (!nonClient) ScreenToClient(w->handle, &p);
    t.flags &= ~TME_HOVER;
    PostMessageW(w->handle, nonClient ? WM_NCMOUSEHOVER : WM_MOUSEHOVER, 0, MAKELPARAM(p.x, p.y));
    // A leave request made together with the hover stays active; with nothing left to wait for,
    // the record is freed.
    if (!(t.flags & TME_LEAVE)) t = State::Tracking{};
  });
}

// WM_MOUSEACTIVATE and activation for a click on an inactive window.
// Returns false when the click is eaten.
bool clickActivate(Window* target, LRESULT hit, UINT msg) {
  State& st = state();
  Window* top = topLevelOf(target);
  // In these cases there is nothing to activate, so the click goes through without the target
  // being asked.
  if (!top || top->handle == st.active || (top->exStyle & WS_EX_NOACTIVATE) || !st.backend) return true;
  const LRESULT ma = send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                          MAKELPARAM(int(hit), int(msg)));
  if (target->dead || top->dead) return false;
  // An answer of 0 is taken as MA_ACTIVATE, so a handler that simply returns 0 still gets its
  // window activated.
  if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
    if (hasHooks(WH_CBT)) {
      CBTACTIVATESTRUCT cbt{TRUE, st.active};
      if (callHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(top->handle), reinterpret_cast<LPARAM>(&cbt))) {
        // The hook refused the activation, not the click: the press is still delivered to the
        // window, which stays inactive.
        return true;
      }
    }
    // activate() leaves out its own HCBT_ACTIVATE call for WA_CLICKACTIVE because the hook was
    // asked just above, with the mouse flag set.
    activate(top, WA_CLICKACTIVE, true);
  }
  // Only the two "and eat" answers swallow the press. MA_NOACTIVATE delivers it and leaves the
  // activation where it was.
  return !(ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT);
}

// Inverts the caret's pixels on the top-level surface. A second call at the same place restores
// them, so showing and hiding are the same operation and `drawn` must record which of the two came
// last.
void drawCaret(Window* owner) {
  CaretState& c = state().caret;
  Window* top = topLevelOf(owner);
  ensureSurface(top);
  HRGN vis = visibleRegion(owner, true, (owner->style & WS_CLIPCHILDREN) != 0,
                           (owner->style & WS_CLIPSIBLINGS) != 0);
  RECT cr = clientRectInTop(owner);
  // Moves the visible region from the top-level window's coordinates to the owner's client
  // coordinates, in which the caret's position is kept.
  gdi::OffsetRgn(vis, -cr.left, -cr.top);
  HDC dc = gdi::CreateSurfaceDC(top->surface->view(), POINT{cr.left, cr.top}, vis);
  gdi::DeleteObject(vis);
  // At least one pixel each way, so a caret of width 0 still shows.
  RECT r{c.pos.x, c.pos.y, c.pos.x + std::max(1, c.width), c.pos.y + std::max(1, c.height)};
  gdi::InvertRect(dc, &r);
  gdi::DeleteDC(dc);
  RECT onTop = r;
  // Back to the top-level window's coordinates for the dirty area: with the client area at (8,
  // 30), a caret at (5, 10) is marked at (13, 40).
  gdi::OffsetRect(&onTop, cr.left, cr.top);
  addDirty(top, onTop);
}

// Brings the caret to the wanted state. It is the one caller of drawCaret, which keeps `drawn` in
// step with the pixels.
void caretToggle(bool on) {
  CaretState& c = state().caret;
  if (on && c.paintDCs > 0) return;  // shown when the painting ends
  Window* owner = find(c.owner);
  // With no visible owner nothing is drawn; the flag is reset so that the next show starts from
  // "not drawn".
  if (!owner || !isVisible(owner)) {
    c.drawn = false;
    return;
  }
  // Inverting again for a state already reached would erase a caret meant to be shown.
  if (on == c.drawn) return;
  drawCaret(owner);
  c.drawn = on;
}

// Restarts the blink with a full interval, so a caret just shown or moved stays on for that long.
// A hidden or missing caret gets no timer.
void caretBlinkArm() {
  CaretState& c = state().caret;
  if (c.blinkTimer) rtl::KillTimer(c.blinkTimer);
  c.blinkTimer = 0;
  if (!c.owner || c.hideCount > 0) return;
  c.blinkTimer = rtl::SetTimer(GetCaretBlinkTime(), [] {
    CaretState& cs = state().caret;
    if (cs.hideCount > 0 || !cs.owner) return;
    // `blinkOn` notes the wanted phase even when caretToggle declines because painting is under
    // way; caretRestoreAfterPaint reads it to decide whether to show the caret then.
    cs.blinkOn = !cs.drawn;
    caretToggle(!cs.drawn);
  });
}

// Returns the id itself for a known system cursor. A string name or an unknown id gives 0, which
// LoadCursorW turns into a null handle.
UINT systemCursorId(LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return 0;
  const UINT id = UINT(reinterpret_cast<UINT_PTR>(name));
  switch (id) {
    case 32512: case 32513: case 32514: case 32515: case 32516: case 32642: case 32643:
    case 32644: case 32645: case 32646: case 32648: case 32649: case 32650: case 32651:
      return id;
    default:
      return 0;
  }
}

}  // namespace

void setCursorPos(POINT p) {
  State& st = state();
  st.cursorPos = p;
  st.cursorPlaced = true;
  // Both coordinates go into one atomic word, x high and y low, so another thread can't read the x
  // of one position with the y of another: (-1, 5) is stored as 0xFFFFFFFF00000005. The casts
  // through 32 bits keep a negative y from spilling into x.
  st.cursorPacked.store((std::uint64_t(std::uint32_t(p.x)) << 32) | std::uint32_t(p.y), std::memory_order_relaxed);
}

bool pointerRestsOn(Window* w) {
  State& st = state();
  // The window the last pointer message went to, as the hit tests chose it:
  // one the pointer passes through (a hint) is not rested on.
  if (!st.cursorPlaced || !onWindow(w, st.cursorPos)) return false;
  // Climbs from the window last pointed at through its parents, so a window also counts as rested
  // on when the pointer is over one of its descendants. The climb ends at the top-level window;
  // owners are not followed.
  for (Window* x = find(st.lastMouseWindow); x; x = x->isChild() ? x->parent : nullptr)
    if (x == w) return true;
  return false;
}

// Queues a move at the unchanged position, so that hit testing, cursor and tracking are worked out
// again for whatever now lies under the pointer.
void pointerUncovered() {
  State& st = state();
  // While a window holds the mouse, or a button is down, the pointer belongs to an action in
  // progress and no extra move is made. The asynchronous table also shows presses still waiting in
  // the queue.
  if (find(st.capture)) return;
  for (UINT vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2})
    if (st.asyncKeyState[vk] & 0x80) return;
  NativeEvent e;
  e.type = NativeEventType::MouseMove;
  e.screen = st.cursorPos;
  pushNative(e);
}

POINT cursorPosAnyThread() {
  const std::uint64_t v = state().cursorPacked.load(std::memory_order_relaxed);
  // The step through a signed 32-bit value restores negative coordinates, such as those of a
  // display left of the main one.
  return POINT{LONG(std::int32_t(std::uint32_t(v >> 32))), LONG(std::int32_t(std::uint32_t(v)))};
}

// Carries a key message over into the synchronous table, including the generic modifier keys.
// Other messages leave the table alone.
void applyKeyState(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      setGenericKey(UINT(msg.wParam), true, &setSyncKey);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      setGenericKey(UINT(msg.wParam), false, &setSyncKey);
      break;
    default:
      break;
  }
}

// Entry point for native events. Mouse and key events are queued raw and become messages in
// routeRawInput when they are taken, so the target is chosen from the windows and focus of that
// moment. The other events are acted on at once.
void pushNative(const NativeEvent& e) {
  State& st = state();
  NativeEvent ev = e;
  // A negative time means the event came without one.
  if (ev.timeMs < 0) ev.timeMs = rtl::CurrentClock().MonotonicMs();
  switch (ev.type) {
    case NativeEventType::MouseMove:
    case NativeEventType::MouseDown:
    case NativeEventType::MouseUp:
    case NativeEventType::MouseWheel: {
      // Position and asynchronous key state change on arrival, before the message is taken.
      setCursorPos(ev.screen);
      if (ev.type == NativeEventType::MouseDown) setAsyncKey(buttonVk(ev.button), true);
      if (ev.type == NativeEventType::MouseUp) setAsyncKey(buttonVk(ev.button), false);
      QueuedMessage q;
      q.raw = true;
      q.event = ev;
      std::lock_guard<std::mutex> lock(st.queueMutex);
      // Numbered under the queue lock, so serials rise in queue order.
      q.serial = st.nextInputSerial++;
      // Moves coalesce, as the platform keeps one pending move.
      if (ev.type == NativeEventType::MouseMove && !st.input.empty() &&
          st.input.back().event.type == NativeEventType::MouseMove) {
        // Only a move at the very end of the queue is replaced, and the merged one takes the newer
        // serial. Move, press, move stays three entries, so the press is still routed after the
        // move that led to it.
        st.input.back() = q;
      } else {
        st.input.push_back(q);
      }
      break;
    }
    case NativeEventType::MouseLeave:
      // The pointer left our windows, so a pending leave request is answered without waiting for
      // another mouse message.
      updateTracking(nullptr, HTNOWHERE);
      break;
    case NativeEventType::KeyDown:
    case NativeEventType::KeyUp: {
      setGenericKey(ev.vk, ev.type == NativeEventType::KeyDown, &setAsyncKey);
      QueuedMessage q;
      q.raw = true;
      q.event = ev;
      std::lock_guard<std::mutex> lock(st.queueMutex);
      q.serial = st.nextInputSerial++;
      st.input.push_back(q);
      break;
    }
    case NativeEventType::FocusIn: {
      Window* w = find(ev.window);
      if (w && (w->style & WS_DISABLED)) {
        // A window behind a modal one: its enabled popup takes the
        // activation; without one, the window the program waits on (the
        // first shown, enabled top-level one that takes the activation as
        // the next active window would: a modal loop disables the others).
        Window* popup = find(GetWindow(w->handle, GW_ENABLEDPOPUP));
        // Second choice when no enabled popup is found. If this too gives nothing, or just the
        // disabled window itself, the top-level list is searched.
        if (!popup) popup = find(GetLastActivePopup(w->handle));
        if (!popup || popup == w) {
          popup = nullptr;
          for (Window* t : st.topLevels)
            if (t != w && t->hasNative && !t->dead && !t->destroying && (t->style & WS_VISIBLE) &&
                !(t->style & WS_DISABLED) && !(t->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW))) {
              popup = t;
              break;
            }
        }
        // Nothing can take the activation, so the state stays as it was.
        if (!popup || (popup->style & WS_DISABLED)) break;
        // Minimised, it is off the display: it comes back (and takes the
        // activation) so that the user can answer it.
        if (popup->minimized) {
          ShowWindow(popup->handle, SW_RESTORE);
          break;
        }
        w = popup;
        if (st.backend && w->hasNative) st.backend->RaiseNativeWindow(w->handle, true);
      }
      // Activation is skipped when this window is already active in an active program, which
      // absorbs focus events that merely confirm our own activation. The second case handles the
      // program coming back to the window that was active before.
      if (w && !w->isChild() && st.active != w->handle) activate(w, WA_ACTIVE, true);
      else if (w && !st.appActive) activate(w, WA_ACTIVE, true);
      break;
    }
    case NativeEventType::FocusOut: {
      Window* w = find(ev.window);
      // A focus-out for a window that is no longer the active one is stale: the activation has
      // already moved within the program.
      if (w && st.active == w->handle) deactivateApp();
      break;
    }
    case NativeEventType::Expose: {
      Window* w = find(ev.window);
      if (w && w->surface && st.backend && w->hasNative) {
        RECT r = ev.rect;
        RECT b{0, 0, w->surface->width, w->surface->height};
        // The uncovered part is shown again from the kept surface, without asking the window to
        // paint. The area is clipped to the surface, and nothing is sent when they don't overlap.
        if (gdi::IntersectRect(&r, &r, &b)) st.backend->Present(w->handle, w->surface->view(), r);
      }
      break;
    }
    case NativeEventType::Configure: {
      Window* w = find(ev.window);
      if (!w || w->isChild()) break;
      const RECT& r = ev.rect;
      // A report of the rectangle we already have is often just the echo of our own move; stopping
      // here avoids needless size and move messages.
      if (r == w->rect) break;
      // The display moved it: tell the window without asking the display back.
      const bool hadNative = w->hasNative;
      w->hasNative = false;
      SetWindowPos(w->handle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Looked up anew because a handler run by SetWindowPos may have destroyed the window.
      if (Window* still = find(ev.window)) still->hasNative = hadNative;
      break;
    }
    case NativeEventType::Close: {
      Window* w = find(ev.window);
      // Posted as a system command, so the window handles it in its turn in the message loop, like
      // a click on its own close button.
      if (w) PostMessageW(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    }
    case NativeEventType::Minimized: {
      // The user minimised it through the display: it is minimised as by
      // its minimise button, handing the activation on.
      Window* w = find(ev.window);
      if (w && !w->isChild() && !w->minimized && (w->style & WS_VISIBLE)) ShowWindow(w->handle, SW_MINIMIZE);
      break;
    }
    case NativeEventType::Restored: {
      // Brought back through the display: restored the way it went (a
      // maximised one maximised again), taking the activation.
      Window* w = find(ev.window);
      if (w && !w->isChild() && w->minimized && (w->style & WS_VISIBLE)) ShowWindow(w->handle, SW_RESTORE);
      break;
    }
  }
}

// Turns one raw event into a message in `out`. False means the event yields none: no target, a
// disabled window, a hook or a handler took it. With `remove` false it is a peek, which leaves
// button state, click memory, activation and tracking unchanged, though hit-test handlers still
// run.
bool routeRawInput(QueuedMessage& q, MSG* out, bool remove, bool hooks) {
  State& st = state();
  const NativeEvent& e = q.event;
  // Cut to 32 bits, so message times wrap after about 49.7 days; the double-click test below uses
  // the full value.
  const DWORD time = DWORD(std::uint64_t(e.timeMs));
  if (e.type == NativeEventType::KeyDown || e.type == NativeEventType::KeyUp) {
    const bool down = e.type == NativeEventType::KeyDown;
    // The modifiers as of this key: the state the messages before it left.
    const bool isAlt = e.vk == VK_MENU || e.vk == VK_LMENU || e.vk == VK_RMENU;
    // When Alt itself goes down the table doesn't show it yet, so it is counted by hand.
    const bool alt = (st.keyState[VK_MENU] & 0x80) != 0 || (isAlt && down);
    const bool ctrl = (st.keyState[VK_CONTROL] & 0x80) != 0;
    Window* target = find(st.focus);
    // Alt+F gives a system key, Ctrl+Alt+Q a plain one, since that pair is used to type characters
    // on many layouts. F10 counts as a system key by itself.
    bool sys = (alt && !ctrl) || e.vk == VK_F10;
    // Releasing Alt after using it with another key is a plain key-up.
    if (isAlt && !down && st.altUsed) sys = false;
    if (!target) {
      target = find(st.active);
      sys = true;  // keys without a focus window go to the active window as system keys
    }
    if (!target) return false;
    UINT vk = e.vk;
    // The generic key is what the messages carry.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) vk = VK_SHIFT;
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) vk = VK_CONTROL;
    if (vk == VK_LMENU || vk == VK_RMENU) vk = VK_MENU;
    // Repeat count 1 in the low word, scan code in bits 16 to 23: scan code 0x1E starts as
    // 0x001E0001, and its release, with the two top bits set, becomes 0xC01E0001.
    LPARAM lp = 1 | (LPARAM(e.scanCode & 0xFF) << 16);
    if (e.extended) lp |= KF_EXTENDED_BIT;
    if (alt && !ctrl) lp |= KF_ALTDOWN_BIT;
    // Tells the program that the key was already down before this message, which is true of a
    // release and of auto-repeat.
    if (!down || e.repeat || (st.keyState[vk] & 0x80)) lp |= KF_REPEAT_BIT;
    if (!down) lp |= KF_UP_BIT;
    lp &= 0xFFFFFFFF;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    *out = MSG{target->handle, msg, vk, LPARAM(std::int32_t(std::uint32_t(lp))), time, st.cursorPos};
    if (hooks && hasHooks(WH_KEYBOARD)) {
      const LRESULT r = callHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, vk, out->lParam);
      if (r && remove) {
        // The hook swallowed the key, so no message will carry it on; the table is updated here or
        // the key would seem stuck. On a peek the hook's answer is ignored.
        applyKeyState(*out);
        return false;
      }
    }
    if (remove) {
      // Pressing Alt starts a new check and another key pressed with it marks it as used. Alt
      // alone therefore ends in WM_SYSKEYUP, while Alt, F, release ends in WM_KEYUP for the Alt
      // key.
      if (isAlt && down) st.altUsed = false;
      else if (!isAlt && down && alt) st.altUsed = true;
    }
    if (remove && down) {
      // MSG has no room for the typed text, so it is kept beside the message's lParam, key and
      // time.
      st.keyTexts.push_back(State::KeyText{out->lParam, vk, time, e.text, e.deadKey});
      // Bounds the list at 64 entries, dropping the oldest.
      if (st.keyTexts.size() > 64) st.keyTexts.pop_front();
    }
    return true;
  }

  // Mouse.
  const POINT pt = e.screen;
  LRESULT hit = HTCLIENT;
  Window* target = nullptr;
  // A capturing window gets the event wherever the pointer is, without WM_NCHITTEST, and `hit`
  // stays HTCLIENT.
  if (Window* cap = find(st.capture)) {
    target = cap;
  } else {
    target = windowAt(pt, true, &hit, e.window);
  }
  if (e.type == NativeEventType::MouseWheel) {
    // As Linux desktops do: the wheel scrolls the window under the pointer
    // (the capturing one while a window holds the mouse), whichever has the
    // keyboard; the focus window only when the pointer is over none of ours.
    if (!target) target = find(st.focus);
    if (!target) return false;
    // A window disabled behind a modal one gets no wheel, as no click.
    if (find(st.capture) != target && (topLevelOf(target)->style & WS_DISABLED)) return false;
    // The wheel message holds the key flags in the low word and the signed delta in the high one.
    // Its point stays in screen coordinates, unlike that of the client button and move messages
    // below.
    const WPARAM keys = mouseKeyFlags();
    *out = MSG{target->handle, e.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
               MAKEWPARAM(int(keys), e.wheelDelta), MAKELPARAM(pt.x, pt.y), time, pt};
    if (hooks && hasHooks(WH_MOUSE)) {
      MOUSEHOOKSTRUCTEX mh;
      mh.pt = pt;
      mh.hwnd = target->handle;
      mh.wHitTestCode = UINT(hit);
      mh.mouseData = DWORD(MAKELONG(0, WORD(e.wheelDelta)));
      if (callHooks(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, out->message, reinterpret_cast<LPARAM>(&mh)) && remove) {
        return false;
      }
    }
    return true;
  }
  if (!target) {
    // Over none of our windows, the tracked one is told that the pointer left.
    if (remove) updateTracking(nullptr, HTNOWHERE);
    return false;
  }
  // Asked again here, because a hit-test handler may have changed the capture since the target was
  // chosen.
  const bool captured = find(st.capture) == target;
  if (!captured && (topLevelOf(target)->style & WS_DISABLED)) {
    // A disabled window (behind a modal one) gets no input.
    if (remove && e.type == NativeEventType::MouseDown) MessageBeep(0);
    return false;
  }
  UINT msg = WM_MOUSEMOVE;
  bool dbl = false;
  if (e.type == NativeEventType::MouseDown || e.type == NativeEventType::MouseUp) {
    const bool down = e.type == NativeEventType::MouseDown;
    if (down && (target->cls->wc.style & CS_DBLCLKS) && !captured) {
      auto& lc = st.lastClick;
      // Half the metric to either side of the first press: with a metric of 4, a second press 2
      // pixels away still counts and one 3 pixels away doesn't. Window and button must also match,
      // and the time must be within the limit.
      const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      if (lc.hwnd == target->handle && lc.button == buttonVk(e.button) &&
          e.timeMs - lc.timeMs <= Int64(st.doubleClickTime) && std::abs(pt.x - lc.pt.x) <= cx &&
          std::abs(pt.y - lc.pt.y) <= cy) {
        dbl = true;
      }
    } else if (down && !captured) {
      auto& lc = st.lastClick;
      const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      if (lc.hwnd == target->handle && lc.button == buttonVk(e.button) &&
          e.timeMs - lc.timeMs <= Int64(st.doubleClickTime) && std::abs(pt.x - lc.pt.x) <= cx &&
          std::abs(pt.y - lc.pt.y) <= cy && hit != HTCLIENT) {
        dbl = true;  // non-client double clicks need no class style
      }
    }
    // A double click replaces the second press message; its release follows as an ordinary one.
    msg = buttonMessage(e.button, down, dbl);
  }
  const bool client = captured || hit == HTCLIENT;
  WPARAM wp;
  LPARAM lp;
  if (client) {
    POINT c = pt;
    ScreenToClient(target->handle, &c);
    // Button state as it will be once this message is handled.
    wp = mouseKeyFlags();
    // The table isn't updated until the message is really taken, so a pressed button is added here
    // and a released one removed. A left press with Shift held gives MK_LBUTTON | MK_SHIFT, a left
    // release with Shift just MK_SHIFT.
    if (e.type == NativeEventType::MouseDown) {
      const UINT vk = buttonVk(e.button);
      wp |= vk == VK_LBUTTON ? MK_LBUTTON : vk == VK_RBUTTON ? MK_RBUTTON : vk == VK_MBUTTON ? MK_MBUTTON : vk == VK_XBUTTON1 ? MK_XBUTTON1 : MK_XBUTTON2;
    } else if (e.type == NativeEventType::MouseUp) {
      const UINT vk = buttonVk(e.button);
      wp &= ~(vk == VK_LBUTTON ? MK_LBUTTON : vk == VK_RBUTTON ? MK_RBUTTON : vk == VK_MBUTTON ? MK_MBUTTON : vk == VK_XBUTTON1 ? MK_XBUTTON1 : MK_XBUTTON2);
    }
    if (e.button == MouseButton::X1 || e.button == MouseButton::X2) {
      // The message is the same for both X buttons, so the high word names the one meant. A plain
      // move keeps its flags untouched.
      if (msg != WM_MOUSEMOVE) wp = MAKEWPARAM(int(wp), e.button == MouseButton::X1 ? XBUTTON1 : XBUTTON2);
    }
    lp = MAKELPARAM(c.x, c.y);
  } else {
    // Non-client messages carry the hit code in place of the key flags, and screen coordinates.
    msg = toNonClient(msg);
    wp = WPARAM(hit);
    lp = MAKELPARAM(pt.x, pt.y);
  }
  *out = MSG{target->handle, msg, wp, lp, time, pt};
  if (!remove) return true;

  // Effects of taking the message: button state, cursor, activation, tracking.
  if (e.type == NativeEventType::MouseDown) {
    // From here on GetKeyState shows the button down. This comes before the hooks and handlers
    // below, so a press that one of them swallows still counts.
    setSyncKey(buttonVk(e.button), true);
    auto& lc = st.lastClick;
    if (dbl) {
      // Forgetting the click makes a third quick press a single one again: four quick presses give
      // single, double, single, double.
      lc = State::Click{};
    } else {
      lc.hwnd = target->handle;
      lc.button = buttonVk(e.button);
      lc.timeMs = e.timeMs;
      lc.pt = pt;
    }
  } else if (e.type == NativeEventType::MouseUp) {
    setSyncKey(buttonVk(e.button), false);
  }
  if (hasHooks(WH_MOUSE)) {
    MOUSEHOOKSTRUCTEX mh;
    mh.pt = pt;
    mh.hwnd = target->handle;
    mh.wHitTestCode = UINT(hit);
    // A nonzero answer drops the message before any cursor, activation or parent notification is
    // sent.
    if (callHooks(WH_MOUSE, HC_ACTION, out->message, reinterpret_cast<LPARAM>(&mh))) return false;
    if (target->dead) return false;
  }
  if (!captured) {
    // WM_SETCURSOR and WM_MOUSEACTIVATE take the client form of the message, so 0x00A1 is turned
    // back into 0x0201.
    const UINT mouseMsg = msg >= WM_MOUSEFIRST ? msg : msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    // Not sent while the mouse is captured: the capturing window keeps the cursor it chose.
    send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle), MAKELPARAM(int(hit), int(mouseMsg)));
    if (target->dead) return false;
    if (e.type == NativeEventType::MouseDown) {
      // Activation comes before the press is delivered, so the window handles its click while
      // already active. An eaten click ends here.
      if (!clickActivate(target, hit, mouseMsg)) return false;
      if (target->dead) return false;
    }
  }
  // Parents hear of button presses in their children.
  if (e.type == NativeEventType::MouseDown && client && !dbl && target->isChild()) {
    const UINT m = msg;
    // Climbs until a top-level window or one with WS_EX_NOPARENTNOTIFY. Each parent gets the point
    // in its own client coordinates, and the message number in the low word of wParam.
    for (Window* c = target; c && c->isChild() && !(c->exStyle & WS_EX_NOPARENTNOTIFY); c = c->parent) {
      Window* p = c->parent;
      POINT pp = pt;
      ScreenToClient(p->handle, &pp);
      WPARAM wp = MAKEWPARAM(int(m), 0);
      if (m == WM_XBUTTONDOWN) wp = MAKEWPARAM(int(m), e.button == MouseButton::X1 ? XBUTTON1 : XBUTTON2);
      send(p, WM_PARENTNOTIFY, wp, MAKELPARAM(pp.x, pp.y));
      if (target->dead) return false;
    }
  }
  // Done last, after the handlers above have run; with capture the pointer counts as being in the
  // client area wherever it is.
  updateTracking(target, client ? HTCLIENT : hit);
  st.lastMouseWindow = target->handle;
  st.lastHit = hit;
  return true;
}

// Makes `top`, or the top-level window above it, the active one. The old window is told first,
// then the program's windows if it was inactive, then the new one is raised and told. Each message
// may destroy windows, hence the checks after each step.
void activate(Window* top, WORD how, bool setFocus) {
  State& st = state();
  if (!top || top->dead) return;
  top = topLevelOf(top);
  Window* old = find(st.active);
  // Held so that both objects outlive the handlers below; `dead` then tells whether the window
  // itself is gone.
  auto holdNew = keep(top);
  auto holdOld = keep(old);
  // When the program was inactive the same window goes through the whole sequence again, so that
  // it repaints as active.
  if (old == top && st.appActive) return;
  // A click has already been put to the hook in clickActivate.
  if (hasHooks(WH_CBT) && how != WA_CLICKACTIVE) {
    CBTACTIVATESTRUCT cbt{FALSE, st.active};
    if (callHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(top->handle), reinterpret_cast<LPARAM>(&cbt))) return;
  }
  // Taken now, as the new window must be given the old handle even if the old one dies in its own
  // handlers.
  const HWND oldHandle = old ? old->handle : nullptr;
  if (old && old != top) {
    send(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(top->handle));
    if (!old->dead) send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->minimized ? 1 : 0),
                         reinterpret_cast<LPARAM>(top->handle));
  }
  if (top->dead || top->isChild()) return;
  st.active = top->handle;
  if (top->owner) top->owner->lastActivePopup = top->handle;
  if (!st.appActive) {
    // Set before the messages, so a handler that activates a window doesn't start a second round
    // of WM_ACTIVATEAPP. Switching between our own windows sends none.
    st.appActive = true;
    for (const auto& t : keepAll(st.topLevels)) {
      if (!t->dead && !t->isChild()) send(t.get(), WM_ACTIVATEAPP, TRUE, 0);
    }
    // A handler may have destroyed it or made it a child: nothing to raise,
    // and a child is not the active window.
    if (!top->dead && top->isChild() && st.active == top->handle) st.active = nullptr;
    if (top->dead || top->isChild()) return;
  }
  // Raise it among the top-level windows.
  if (st.topLevels.empty() || st.topLevels.front() != top) {
    auto& list = st.topLevels;
    // Taken out first so that the list never holds it twice.
    list.erase(std::remove(list.begin(), list.end(), top), list.end());
    auto pos = (top->exStyle & WS_EX_TOPMOST)
                   ? list.begin()
                   : std::find_if(list.begin(), list.end(), [](Window* o) { return !(o->exStyle & WS_EX_TOPMOST); });
    // A topmost window goes to the very front, another one just behind the topmost ones: with T
    // topmost, activating B turns T, A, B into T, B, A.
    list.insert(pos, top);
  }
  if (top->hasNative && st.backend) st.backend->RaiseNativeWindow(top->handle, true);
  send(top, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(oldHandle));
  if (top->dead) return;
  // Remembered to see whether the WM_ACTIVATE handler moves the focus itself; if it does, its
  // choice stands.
  const HWND focusBefore = st.focus;
  send(top, WM_ACTIVATE, MAKEWPARAM(how, top->minimized ? 1 : 0), reinterpret_cast<LPARAM>(oldHandle));
  if (top->dead) return;
  // The focus must not stay in a window that is no longer active.
  if (st.focus == focusBefore && st.focus) {
    Window* f = find(st.focus);
    if (f && topLevelOf(f) != top) {
      // SetFocus passes `setFocus` as false, since it stores the new focus itself as soon as this
      // returns.
      if (setFocus) SetFocus(top->handle);
    }
  }
}

// The program loses the activation altogether: the active window is told first, then each
// top-level window that the program is inactive, and the focus window last.
void deactivateApp() {
  State& st = state();
  Window* old = find(st.active);
  auto hold = keep(old);
  if (old) {
    send(old, WM_NCACTIVATE, FALSE, 0);
    if (!old->dead) send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  }
  st.active = nullptr;
  if (st.appActive) {
    st.appActive = false;
    for (const auto& t : keepAll(st.topLevels)) {
      if (!t->dead && !t->isChild()) send(t.get(), WM_ACTIVATEAPP, FALSE, 0);
    }
  }
  if (Window* f = find(st.focus)) {
    // Cleared before the message, so GetFocus in the handler no longer returns the window losing
    // the focus.
    st.focus = nullptr;
    send(f, WM_KILLFOCUS, 0, 0);
  }
  // Also drops a handle whose window no longer exists, or a focus set by the handler just run.
  st.focus = nullptr;
}

namespace {

// A window that can take the activation from another: shown, enabled and
// not on its way out.
bool canTakeActivation(const Window* t) {
  return !t->dead && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED);
}

}  // namespace

// Picks who follows a window that closes or hides: its owner if that can take it, otherwise the
// frontmost suitable window. Tool windows and those refusing activation are passed over in that
// search. With no candidate the whole program is deactivated.
void passActivationOn(Window* leaving) {
  Window* next = nullptr;
  if (leaving->owner && canTakeActivation(leaving->owner)) next = leaving->owner;
  if (!next) {
    for (Window* t : state().topLevels) {
      if (t != leaving && canTakeActivation(t) && t->hasNative &&
          !(t->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW))) {
        next = t;
        break;
      }
    }
  }
  if (next) {
    activate(next, WA_ACTIVE, true);
  } else {
    deactivateApp();
  }
}

// Drops what the input state still holds on a window going away, or on its descendants. It must
// run while the handles can still be found, because `inTree` climbs from each stored handle
// through its parents.
void onWindowGone(Window* w) {
  State& st = state();
  auto inTree = [&](HWND h) {
    for (Window* x = find(h); x; x = x->isChild() ? x->parent : nullptr) {
      if (x == w) return true;
    }
    return false;
  };
  if (st.capture && inTree(st.capture)) {
    HWND cap = st.capture;
    // Cleared before the message, so the handler finds no capture held.
    st.capture = nullptr;
    if (st.backend) st.backend->UngrabPointer();
    if (Window* c = find(cap)) send(c, WM_CAPTURECHANGED, 0, 0);
  }
  if (st.active && inTree(st.active) && !w->isChild()) {
    passActivationOn(w);  // the window is already hidden
  }
  // Comes after the activation was passed on, which may already have moved the focus to another
  // window; only a focus still inside the tree is dropped.
  if (st.focus && inTree(st.focus)) {
    HWND f = st.focus;
    st.focus = nullptr;
    if (Window* fw = find(f)) send(fw, WM_KILLFOCUS, 0, 0);
  }
  if (st.caret.owner && inTree(st.caret.owner)) DestroyCaret();
  if (st.tracking.hwnd && inTree(st.tracking.hwnd)) {
    if (st.tracking.hoverTimer) rtl::KillTimer(st.tracking.hoverTimer);
    st.tracking = State::Tracking{};
  }
  if (st.lastClick.hwnd && inTree(st.lastClick.hwnd)) st.lastClick = State::Click{};
  if (st.lastMouseWindow && inTree(st.lastMouseWindow)) st.lastMouseWindow = nullptr;
}

// Releases the mouse when the window holding it is `w` or lies inside it; any other capture stays.
void loseCaptureWith(Window* w) {
  for (Window* x = find(state().capture); x; x = x->isChild() ? x->parent : nullptr) {
    if (x == w) {
      ReleaseCapture();
      return;
    }
  }
}

void caretHideForPaint(Window* top) {
  CaretState& c = state().caret;
  Window* owner = find(c.owner);
  if (!owner || topLevelOf(owner) != top) return;
  // Counts nested paints, and the first one takes the caret off. Left in place, its inverted
  // pixels would be painted over and the next toggle would draw it where it should erase it.
  if (c.paintDCs++ == 0 && c.drawn) caretToggle(false);
}

void caretRestoreAfterPaint(Window* top) {
  CaretState& c = state().caret;
  Window* owner = find(c.owner);
  if (!owner || topLevelOf(owner) != top || c.paintDCs == 0) return;
  // Only the last of the nested paints brings the caret back, and not when it is hidden or in the
  // off phase of its blink.
  if (--c.paintDCs == 0 && c.hideCount == 0 && c.blinkOn && !c.drawn) caretToggle(true);
}

// Null for an unknown or null handle. The record stays owned by the table, so the pointer is good
// until DestroyIcon erases it.
CursorRec* findCursor(HCURSOR h) {
  State& st = state();
  auto it = st.cursors.find(reinterpret_cast<std::uintptr_t>(h));
  return it == st.cursors.end() ? nullptr : it->second.get();
}

void applyCursor(Window* top) {
  State& st = state();
  if (!top || !top->hasNative || !st.backend) return;
  NativeCursor nc;
  // No cursor at all is shown the same way as a negative show count.
  nc.hidden = st.cursorCount < 0 || !st.cursor;
  if (CursorRec* c = findCursor(st.cursor)) {
    nc.systemId = c->systemId;
    // A borrowed pointer to the record's image; null for a system cursor, which goes by its id.
    nc.image = c->image.get();
    nc.hotspot = c->hotspot;
  }
  st.backend->SetNativeCursor(top->handle, nc);
}

void resetCursors() {
  State& st = state();
  st.cursor = nullptr;
  st.cursorCount = 0;
}

}  // namespace impl

using namespace impl;

// ---- capture ---------------------------------------------------------------------------------
HWND SetCapture(HWND hwnd) {
  requireMainThread("SetCapture");
  State& st = state();
  Window* w = find(hwnd);
  // A null or stale handle changes nothing, so SetCapture(nullptr) does not release the mouse.
  if (!w) return nullptr;
  HWND old = st.capture;
  if (old == hwnd) return old;
  // Stored before the old window is told, so GetCapture in its handler already gives the new one.
  st.capture = hwnd;
  if (st.backend) st.backend->GrabPointer(topLevelOf(w)->handle);
  if (Window* o = find(old)) send(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  State& st = state();
  HWND old = st.capture;
  if (!old) return TRUE;
  // Cleared before the message for the same reason, and because pointerUncovered does nothing
  // while a window holds the mouse.
  st.capture = nullptr;
  if (st.backend) st.backend->UngrabPointer();
  if (Window* o = find(old)) send(o, WM_CAPTURECHANGED, 0, 0);
  // The window under the pointer hears of it, as after a move: a control
  // let go of over a part of it shows that part hot without waiting for the
  // pointer to move.
  if (st.cursorPlaced) pointerUncovered();
  return TRUE;
}

HWND GetCapture() { return state().capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme) return FALSE;
  State& st = state();
  auto& tr = st.tracking;
  if (tme->dwFlags & TME_QUERY) {
    tme->dwFlags = tr.flags;
    tme->hwndTrack = tr.hwnd;
    tme->dwHoverTime = tr.hoverTime;
    return TRUE;
  }
  if (tme->dwFlags & TME_CANCEL) {
    if (tr.hwnd == tme->hwndTrack) {
      // Takes away just the kinds named in the call: cancelling the hover leaves a leave request
      // in force. When neither is left the whole record goes.
      tr.flags &= ~(tme->dwFlags & (TME_HOVER | TME_LEAVE));
      if (!(tr.flags & (TME_HOVER | TME_LEAVE))) {
        if (tr.hoverTimer) rtl::KillTimer(tr.hoverTimer);
        tr = State::Tracking{};
      }
    }
    return TRUE;
  }
  Window* w = find(tme->hwndTrack);
  if (!w) return FALSE;
  // Not over the window any more: the leave comes at once.
  LRESULT hit = HTNOWHERE;
  // Decided by rectangles, regions and styles alone: with `sendHit` false no handler runs inside
  // this call.
  Window* over = windowAt(st.cursorPos, false, &hit);
  const bool nonClient = (tme->dwFlags & TME_NONCLIENT) != 0;
  if (over != w) {
    if (tme->dwFlags & TME_LEAVE) PostMessageW(w->handle, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  // There is one tracking record for the program, so a request for another window replaces the old
  // one without a leave message.
  if (tr.hwnd != w->handle) {
    if (tr.hoverTimer) rtl::KillTimer(tr.hoverTimer);
    tr = State::Tracking{};
  }
  tr.hwnd = w->handle;
  // Flags add up, so asking for the hover later keeps an earlier leave request.
  tr.flags |= tme->dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT);
  tr.hoverTime = (tme->dwHoverTime == HOVER_DEFAULT || tme->dwHoverTime == 0) ? 400 : tme->dwHoverTime;
  if (tme->dwFlags & TME_HOVER) armHover();
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  State& st = state();
  POINT p;
  // The display is asked first; when it can't tell, the position from the last event is returned.
  if (st.backend && st.backend->QueryPointer(&p)) setCursorPos(p);
  *pt = st.cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State& st = state();
  setCursorPos(POINT{x, y});
  backend().WarpPointer(st.cursorPos);
  return TRUE;
}

// Asks the windows with WM_NCHITTEST, so one answering HTTRANSPARENT is passed through.
// ChildWindowFromPointEx goes by geometry and styles instead.
HWND WindowFromPoint(POINT pt) {
  LRESULT hit;
  Window* w = windowAt(pt, true, &hit);
  return w ? w->handle : nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* p = find(parent);
  if (!p) return nullptr;
  // The point is in the parent's client coordinates, so its rectangle starts at (0, 0). Outside it
  // the answer is null; inside it with no matching child it is the parent itself. Grandchildren
  // are not searched.
  RECT cr = RECT{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!rectContains(cr, pt)) return nullptr;
  for (Window* c : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (rectContains(c->rect, pt)) {
      if (c->windowRgn && !gdi::PtInRegion(c->windowRgn, pt.x - c->rect.left, pt.y - c->rect.top)) continue;
      return c->handle;
    }
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

HWND RealChildWindowFromPoint(HWND parent, POINT pt) {
  return ChildWindowFromPointEx(parent, pt, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

UINT GetDoubleClickTime() { return state().doubleClickTime; }
BOOL SetDoubleClickTime(UINT ms) {
  // Zero restores the default of 500 ms.
  state().doubleClickTime = ms ? ms : 500;
  return TRUE;
}
BOOL SwapMouseButton(BOOL swap) {
  const BOOL old = state().swapButtons;
  state().swapButtons = swap != 0;
  return old;
}

BOOL DragDetect(HWND hwnd, POINT pt) {
  // Follows the mouse through the loop until it leaves the drag rectangle
  // (TRUE) or the button is released (FALSE).
  Window* w = find(hwnd);
  if (!w) return FALSE;
  POINT s = pt;
  // Compared in screen coordinates, as the message's own `pt` is, so the test holds even if the
  // window moves meanwhile.
  ClientToScreen(hwnd, &s);
  const int dx = GetSystemMetrics(SM_CXDRAG) / 2, dy = GetSystemMetrics(SM_CYDRAG) / 2;
  for (;;) {
    MSG m;
    if (!PeekMessageW(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      // The release may have been taken or swallowed elsewhere, so the loop also ends when the
      // button is simply no longer down.
      if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return FALSE;
      // Headless input is all queued already: nothing more will come.
      if (backend().Name() == "headless") return FALSE;
      // The wait has a limit, so the button is looked at again at least about ten times a second
      // even with no new work.
      rtl::WaitForMainThreadWork(100);
      continue;
    }
    if (m.message == WM_LBUTTONUP) return FALSE;
    // Strictly more than half the metric: with 4, a move of 2 pixels is no drag yet and one of 3
    // is.
    if (m.message == WM_MOUSEMOVE && (std::abs(m.pt.x - s.x) > dx || std::abs(m.pt.y - s.y) > dy)) return TRUE;
  }
}

// ---- keyboard ---------------------------------------------------------------------------------
SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  const BYTE b = state().keyState[vk];
  // The down bit moves to the sign bit: 0x81 becomes 0x8001, a negative SHORT, so callers can test
  // for below zero. The low bit is the toggle.
  return SHORT(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  // The state as of the latest event received, which can be ahead of GetKeyState while messages
  // wait.
  return (state().asyncKeyState[vk] & 0x80) ? SHORT(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* out) {
  if (!out) return FALSE;
  std::copy_n(state().keyState, 256, out);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* in) {
  if (!in) return FALSE;
  // Replaces the synchronous table alone; GetAsyncKeyState is not affected.
  std::copy_n(in, 256, state().keyState);
  return TRUE;
}

namespace {
// The US layout: characters of the keys, without and with Shift.
struct KeyChars {
  UINT vk;
  char16_t plain;
  char16_t shifted;
};
// The order matters to VkKeyScanW, which takes the first match: '*' is found as Shift+8 before the
// numeric keypad's key, and '.' at the main key before VK_DECIMAL. New keypad entries belong at
// the end.
constexpr KeyChars kUsKeys[] = {
    {'0', u'0', u')'}, {'1', u'1', u'!'}, {'2', u'2', u'@'}, {'3', u'3', u'#'}, {'4', u'4', u'$'},
    {'5', u'5', u'%'}, {'6', u'6', u'^'}, {'7', u'7', u'&'}, {'8', u'8', u'*'}, {'9', u'9', u'('},
    {VK_SPACE, u' ', u' '}, {VK_OEM_1, u';', u':'}, {VK_OEM_PLUS, u'=', u'+'}, {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'}, {VK_OEM_3, u'`', u'~'},
    {VK_OEM_4, u'[', u'{'}, {VK_OEM_5, u'\\', u'|'}, {VK_OEM_6, u']', u'}'}, {VK_OEM_7, u'\'', u'"'},
    {VK_RETURN, u'\r', u'\r'}, {VK_TAB, u'\t', u'\t'}, {VK_BACK, u'\b', u'\b'}, {VK_ESCAPE, 0x1B, 0x1B},
    {VK_MULTIPLY, u'*', u'*'}, {VK_ADD, u'+', u'+'}, {VK_SUBTRACT, u'-', u'-'}, {VK_DECIMAL, u'.', u'.'},
    {VK_DIVIDE, u'/', u'/'},
};
}  // namespace

// Writes one character, without a terminating zero, and returns 1; returns 0 for a key that types
// nothing. A null `keyState` counts as no modifier held.
int ToUnicode(UINT vk, UINT, const BYTE* keyState, LPWSTR buffer, int bufferSize, UINT) {
  if (!buffer || bufferSize <= 0) return 0;
  const bool shift = keyState && (keyState[VK_SHIFT] & 0x80);
  // Caps Lock is read from the toggle bit, not from whether the key is held.
  const bool caps = keyState && (keyState[VK_CAPITAL] & 0x01);
  const bool ctrl = keyState && (keyState[VK_CONTROL] & 0x80);
  const bool alt = keyState && (keyState[VK_MENU] & 0x80);
  char16_t c = 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl && !alt) {
      // Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C gives 3. With Alt held as well the letter is
      // typed normally.
      c = char16_t(vk - 'A' + 1);  // control characters
    } else {
      // Shift and Caps Lock cancel out: either one alone gives 'A', both together 'a', which is 32
      // higher.
      c = (shift != caps) ? char16_t(vk) : char16_t(vk + 32);
    }
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    c = char16_t(u'0' + (vk - VK_NUMPAD0));
  } else {
    for (const KeyChars& k : kUsKeys) {
      if (k.vk == vk) {
        c = shift ? k.shifted : k.plain;
        break;
      }
    }
    // With Ctrl alone the remaining keys type nothing, except Enter, Backspace and Escape: Ctrl+1
    // and Ctrl+Tab give no character.
    if (ctrl && !alt && c != u'\r' && c != u'\b' && c != 0x1B) c = 0;
  }
  if (!c) return 0;
  buffer[0] = c;
  return 1;
}

// The reverse of ToUnicode: the key in the low byte, 0x100 added when Shift is needed. 'a' gives
// 0x41, 'A' 0x141 and '!' 0x131; a character the table lacks gives -1.
SHORT VkKeyScanW(WCHAR ch) {
  if (ch >= u'a' && ch <= u'z') return SHORT(ch - 32);
  if (ch >= u'A' && ch <= u'Z') return SHORT(0x100 | ch);
  for (const KeyChars& k : kUsKeys) {
    if (k.plain == ch) return SHORT(k.vk);
    if (k.shifted == ch) return SHORT(0x100 | k.vk);
  }
  return -1;
}

UINT MapVirtualKeyW(UINT code, UINT mapType) {
  constexpr UINT MAPVK_VK_TO_CHAR = 2;
  if (mapType == MAPVK_VK_TO_CHAR) {
    WCHAR buf[2];
    BYTE none[256]{};
    // Looked up with no modifier held, then letters are raised to capitals, so the key of 'a' maps
    // to 'A'. A key without a character gives 0.
    return ToUnicode(code, 0, none, buf, 2, 0) == 1 ? UINT(buf[0] >= u'a' && buf[0] <= u'z' ? buf[0] - 32 : buf[0]) : 0;
  }
  return 0;
}

int GetKeyNameTextW(LONG, LPWSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}

HKL GetKeyboardLayout(DWORD) { return reinterpret_cast<HKL>(std::uintptr_t(0x04090409)); }

// ---- focus and activation ------------------------------------------------------------------
HWND SetFocus(HWND hwnd) {
  requireMainThread("SetFocus");
  State& st = state();
  const HWND old = st.focus;
  if (!hwnd) {
    if (Window* o = find(old)) {
      // The hook can refuse, and the focus then stays where it was.
      if (hasHooks(WH_CBT) && callHooks(WH_CBT, HCBT_SETFOCUS, 0, reinterpret_cast<LPARAM>(old))) return nullptr;
      st.focus = nullptr;
      send(o, WM_KILLFOCUS, 0, 0);
    }
    st.focus = nullptr;
    return old;
  }
  Window* w = find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (old == hwnd) return old;
  // A window in a disabled or hidden top-level cannot take the focus.
  for (Window* a = w; a; a = a->isChild() ? a->parent : nullptr) {
    // One disabled window anywhere from the target up to its top-level one is enough to refuse.
    if (a->style & WS_DISABLED) return nullptr;
  }
  if (hasHooks(WH_CBT) &&
      callHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old))) {
    return nullptr;
  }
  auto hold = keep(w);
  Window* top = topLevelOf(w);
  if (st.active != top->handle || !st.appActive) {
    // Activation first, so WM_ACTIVATE arrives before WM_SETFOCUS. Passing false keeps activate()
    // from setting the focus to the top-level window on the way.
    activate(top, WA_ACTIVE, false);
    if (w->dead) return old;
    if (st.focus == hwnd) return old;  // the activation set it already
  }
  // Read again rather than using `old`: the activation's handlers may have moved the focus, and
  // the window that has it now must get WM_KILLFOCUS.
  const HWND before = st.focus;
  st.focus = hwnd;
  if (Window* o = find(before)) {
    send(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (w->dead) return before;
    // The handler gave the focus to another window, which has had its own WM_SETFOCUS; sending one
    // here would leave two windows believing they have it.
    if (st.focus != hwnd) return before;  // moved on inside the handler
  }
  send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(before), 0);
  return before;
}

HWND GetFocus() { return state().focus; }

HWND SetActiveWindow(HWND hwnd) {
  requireMainThread("SetActiveWindow");
  State& st = state();
  const HWND old = st.active;
  Window* w = find(hwnd);
  if (!w) return nullptr;
  activate(topLevelOf(w), WA_ACTIVE, true);
  return old;
}

HWND GetActiveWindow() { return state().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  Window* w = find(hwnd);
  if (!w) return FALSE;
  activate(topLevelOf(w), WA_ACTIVE, true);
  return TRUE;
}

HWND GetForegroundWindow() {
  State& st = state();
  // While another program is active there is no foreground window of ours to report.
  return st.appActive ? st.active : nullptr;
}

// ---- caret -----------------------------------------------------------------------------------
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  requireMainThread("CreateCaret");
  Window* w = find(hwnd);
  if (!w) return FALSE;
  // There is one caret for the program; the old one must be erased before its position and size
  // are overwritten.
  DestroyCaret();
  CaretState& c = state().caret;
  c.owner = hwnd;
  c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  c.bitmap = bitmap;
  // A new caret starts hidden once, so nothing shows until the first ShowCaret brings the count to
  // 0.
  c.hideCount = 1;
  c.drawn = false;
  c.blinkOn = true;
  c.pos = POINT{};
  return TRUE;
}

BOOL DestroyCaret() {
  CaretState& c = state().caret;
  if (!c.owner) return FALSE;
  // Erased while position and size are still known; after the reset the inverted pixels could not
  // be undone.
  if (c.drawn) caretToggle(false);
  if (c.blinkTimer) rtl::KillTimer(c.blinkTimer);
  c = CaretState{};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  CaretState& c = state().caret;
  if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
  // Stops at 0, so extra calls don't build up credit against a later HideCaret.
  if (c.hideCount > 0) --c.hideCount;
  if (c.hideCount == 0) {
    c.blinkOn = true;
    caretToggle(true);
    caretBlinkArm();
  }
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  CaretState& c = state().caret;
  if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
  // Only the step from shown to hidden touches pixels and timer. The count nests: after two
  // HideCaret calls it takes two ShowCaret calls to bring the caret back.
  if (c.hideCount == 0) {
    caretToggle(false);
    if (c.blinkTimer) rtl::KillTimer(c.blinkTimer);
    c.blinkTimer = 0;
  }
  ++c.hideCount;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  CaretState& c = state().caret;
  if (!c.owner) return FALSE;
  const bool was = c.drawn;
  // A shown caret put where it is already: hiding and showing it again
  // would invert the same pixels twice. It still blinks from now on.
  Window* owner = was ? find(c.owner) : nullptr;
  if (owner && isVisible(owner) && c.paintDCs == 0 && c.pos.x == x && c.pos.y == y) {
    caretBlinkArm();
    return TRUE;
  }
  // Has to come before the new position is stored, because erasing means inverting the old place
  // once more.
  if (was) caretToggle(false);
  c.pos = POINT{x, y};
  if (was || c.hideCount == 0) {
    caretToggle(true);
    caretBlinkArm();  // a moved caret shows at once and blinks from there
  }
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  CaretState& c = state().caret;
  if (!pt) return FALSE;
  *pt = c.pos;
  // The position is written in either case; FALSE says there is no caret.
  return c.owner ? TRUE : FALSE;
}

namespace {
UINT caretBlinkMs = 530;
}

UINT GetCaretBlinkTime() { return caretBlinkMs; }
// Zero restores the default. A timer already running keeps its old interval until the caret is
// next shown or moved.
BOOL SetCaretBlinkTime(UINT ms) {
  caretBlinkMs = ms ? ms : 530;
  return TRUE;
}

// ---- cursors ---------------------------------------------------------------------------------
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance) return nullptr;  // no cursor resources of our own yet
  const UINT id = systemCursorId(name);
  if (!id) return nullptr;
  State& st = state();
  // System cursors are shared: one handle per id.
  const auto key = std::uintptr_t(0x10000 + id);
  // The key doubles as the handle: id 32512, 0x7F00, becomes 0x17F00. The accepted ids end below
  // 0x8000, so these keys stay under 0x18000, where those of LoadIconW begin.
  if (!st.cursors.count(key)) {
    auto rec = std::make_unique<CursorRec>();
    rec->systemId = id;
    rec->shared = true;
    st.cursors[key] = std::move(rec);
  }
  return reinterpret_cast<HCURSOR>(key);
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  State& st = state();
  const UINT id = UINT(reinterpret_cast<UINT_PTR>(name));
  const auto key = std::uintptr_t(0x18000 + (id & 0xFFF));
  if (!st.cursors.count(key)) {
    auto rec = std::make_unique<CursorRec>();
    rec->icon = true;
    // Shared records are left in place by DestroyIcon, so a handle given out twice stays good for
    // both users.
    rec->shared = true;
    rec->systemId = id;
    st.cursors[key] = std::move(rec);
  }
  return reinterpret_cast<HICON>(key);
}

HCURSOR SetCursor(HCURSOR cursor) {
  State& st = state();
  HCURSOR old = st.cursor;
  st.cursor = cursor;
  if (old != cursor) {
    Window* top = nullptr;
    if (Window* w = find(st.lastMouseWindow)) top = topLevelOf(w);
    // The capturing window comes second so that it overrides the one last pointed at: it is the
    // one that controls the cursor for now.
    if (Window* c = find(st.capture)) top = topLevelOf(c);
    applyCursor(top);
  }
  return old;
}

HCURSOR GetCursor() { return state().cursor; }

int ShowCursor(BOOL show) {
  State& st = state();
  // A counter, not a switch: from 0 one hide gives -1 and hides the cursor, and two hides need two
  // shows.
  st.cursorCount += show ? 1 : -1;
  if (Window* w = find(st.lastMouseWindow)) applyCursor(topLevelOf(w));
  return st.cursorCount;
}

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || (!info->hbmColor && !info->hbmMask)) return nullptr;
  State& st = state();
  auto rec = std::make_unique<CursorRec>();
  rec->icon = info->fIcon != 0;
  rec->hotspot = POINT{LONG(info->xHotspot), LONG(info->yHotspot)};
  if (info->hbmColor) {
    gdi::ImageBGRA color = gdi::CaptureBitmap(info->hbmColor);
    bool anyAlpha = false;
    for (auto p : color.pixels) {
      // Older colour bitmaps leave the top byte at 0 throughout, which would make the whole image
      // invisible. One pixel with alpha is enough to trust the alpha channel; otherwise the mask
      // decides.
      if (p >> 24) {
        anyAlpha = true;
        break;
      }
    }
    if (!anyAlpha) {
      gdi::ImageBGRA mask;
      if (info->hbmMask) mask = gdi::CaptureBitmap(info->hbmMask);
      for (int y = 0; y < color.height; ++y) {
        for (int x = 0; x < color.width; ++x) {
          // White in the mask means transparent. Pixels the mask doesn't cover, or all of them
          // when there is no mask, become opaque.
          const bool transparent = mask.width > x && mask.height > y && (mask.at(x, y) & 0xFFFFFF) != 0;
          color.at(x, y) = (color.at(x, y) & 0xFFFFFF) | (transparent ? 0 : 0xFF000000u);
        }
      }
    }
    rec->image = std::make_unique<gdi::ImageBGRA>(std::move(color));
  } else {
    // A monochrome cursor: the mask's upper half is AND, the lower XOR.
    gdi::ImageBGRA mask = gdi::CaptureBitmap(info->hbmMask);
    // A mask of 32 x 64 gives a 32 x 32 cursor.
    const int h = mask.height / 2;
    auto img = std::make_unique<gdi::ImageBGRA>(mask.width, h, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < mask.width; ++x) {
        const bool andBit = (mask.at(x, y) & 0xFFFFFF) != 0;
        const bool xorBit = (mask.at(x, y + h) & 0xFFFFFF) != 0;
        // AND 0 with XOR 0 is black, with XOR 1 white. AND 1 with XOR 0 leaves the pixel at 0,
        // fully transparent.
        if (!andBit) img->at(x, y) = xorBit ? 0xFFFFFFFFu : 0xFF000000u;
        else if (xorBit) img->at(x, y) = 0xFF000000u;  // inverted screen: black is the nearest we show
      }
    }
    rec->image = std::move(img);
  }
  const auto key = st.nextCursor;
  // The handle is just a number used as a key, not a pointer, and the counter only moves on, so a
  // destroyed handle isn't given out again.
  st.nextCursor += 4;
  st.cursors[key] = std::move(rec);
  return reinterpret_cast<HICON>(key);
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  CursorRec* c = findCursor(icon);
  if (!c || !info) return FALSE;
  *info = ICONINFO{};
  info->fIcon = c->icon ? TRUE : FALSE;
  info->xHotspot = DWORD(c->hotspot.x);
  info->yHotspot = DWORD(c->hotspot.y);
  if (c->image) {
    // Both bitmaps are newly made for this call and belong to the caller, who has to delete them.
    info->hbmColor = gdi::CreateBitmapFromImage(*c->image);
    gdi::ImageBGRA mask(c->image->width, c->image->height, 0);
    for (std::size_t i = 0; i < mask.pixels.size(); ++i) {
      // The reverse of the mask rule in CreateIconIndirect: fully transparent gives white, while
      // any alpha above 0 gives black.
      mask.pixels[i] = (c->image->pixels[i] >> 24) ? 0 : 0x00FFFFFF;
    }
    info->hbmMask = gdi::CreateBitmapFromImage(mask);
  } else {
    // System cursors are 32 x 32 arrows in the metrics' size.
    gdi::ImageBGRA img(GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR), 0);
    info->hbmColor = gdi::CreateBitmapFromImage(img);
    gdi::ImageBGRA mask(img.width, img.height, 0x00FFFFFF);
    info->hbmMask = gdi::CreateBitmapFromImage(mask);
    if (c->systemId == 32512) {
      info->xHotspot = 0;
      info->yHotspot = 0;
    } else {
      // The hotspot is put in the middle: (16, 16) for a 32 x 32 cursor.
      info->xHotspot = DWORD(img.width / 2);
      info->yHotspot = DWORD(img.height / 2);
    }
  }
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  State& st = state();
  auto it = st.cursors.find(reinterpret_cast<std::uintptr_t>(icon));
  if (it == st.cursors.end()) return FALSE;
  // Reports success without removing anything, since other holders may have the same handle.
  if (it->second->shared) return TRUE;
  // Cleared before the record goes, so the current cursor never names an erased entry.
  if (st.cursor == icon) st.cursor = nullptr;
  st.cursors.erase(it);
  return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

}  // namespace win
