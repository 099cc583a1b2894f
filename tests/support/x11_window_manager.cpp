/*
 * Acts as the window manager on a connection of its own: the constructor claims the root's
 * redirected requests, and a thread passes each event to handle, which answers it, keeps WM_STATE
 * and records what was asked. Checks read the record and the state from other threads, so one
 * mutex guards the record, the iconify bookkeeping and the connection. The lower-case helpers
 * expect that mutex to be held already; locking it again inside them would deadlock.
 */
#include "tests/support/x11_window_manager.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>

namespace testsupport {

X11WindowManager::X11WindowManager() : d_(XOpenDisplay(nullptr)) {
  if (!d_) return;
  root_ = DefaultRootWindow(d_);
  wmState_ = XInternAtom(d_, "WM_STATE", False);
  changeState_ = XInternAtom(d_, "WM_CHANGE_STATE", False);
  XSelectInput(d_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(d_, False);
  XWindowAttributes a{};
  // The server grants SubstructureRedirect on a window to one client at a time, so the mask is
  // read back and the thread starts only if this client holds it.
  running_ = XGetWindowAttributes(d_, root_, &a) && (a.your_event_mask & SubstructureRedirectMask);
  if (running_) thread_ = std::thread([this] { run(); });
}

X11WindowManager::~X11WindowManager() {
  stop_ = true;
  // The thread uses the connection, so it must be finished before the display is touched and
  // closed below.
  if (thread_.joinable()) thread_.join();
  if (!d_) return;
  XSelectInput(d_, root_, NoEventMask);
  XSync(d_, False);
  XCloseDisplay(d_);
}

int X11WindowManager::Count(Seen AWhat, unsigned long AWindow) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(std::count(seen_.begin(), seen_.end(), std::make_pair(AWhat, AWindow)));
}

long X11WindowManager::State(unsigned long AWindow) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state(AWindow);
}

void X11WindowManager::IgnoreIconify(int ACount) {
  std::lock_guard<std::mutex> lock(mutex_);
  ignoreIconify_ = ACount;
}

void X11WindowManager::run() {
  while (!stop_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (XPending(d_)) {
        XEvent ev;
        XNextEvent(d_, &ev);
        handle(&ev);
      }
    }
    pollfd fd{ConnectionNumber(d_), POLLIN, 0};
    // Waits with the mutex free, so that checks can get in. The 5 ms limit bounds how long a stop
    // goes unnoticed, and also picks up events that a State() call has already read from the
    // socket into Xlib's queue, where poll cannot see them.
    poll(&fd, 1, 5);
  }
}

// Called with the mutex held.
void X11WindowManager::record(Seen AWhat, unsigned long AWindow) { seen_.emplace_back(AWhat, AWindow); }

long X11WindowManager::state(unsigned long AWindow) const {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Stays the answer when the property is missing or is not of the expected type and format.
  long value = WithdrawnState;
  if (XGetWindowProperty(d_, AWindow, wmState_, 0, 2, False, wmState_, &type, &format, &count, &after, &data) ==
          Success &&
      type == wmState_ && format == 32 && count >= 1)
    value = reinterpret_cast<const long*>(data)[0];
  if (data) XFree(data);
  return value;
}

void X11WindowManager::setState(unsigned long AWindow, long AValue) {
  // Xlib takes format 32 data as an array of long, even where long has 64 bits.
  const long words[2] = {AValue, 0};
  XChangeProperty(d_, AWindow, wmState_, wmState_, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(words),
                  2);
}

void X11WindowManager::handle(void* AEvent) {
  XEvent& ev = *static_cast<XEvent*>(AEvent);
  switch (ev.type) {
    case MapRequest: {
      const Window w = ev.xmaprequest.window;
      record(Seen::MapAsked, w);
      bool iconic = false;
      // The initial state hint counts only for a withdrawn window; an iconic one asking to be
      // mapped becomes normal.
      if (state(w) == WithdrawnState) {
        if (XWMHints* hints = XGetWMHints(d_, w)) {
          iconic = (hints->flags & StateHint) && hints->initial_state == IconicState;
          XFree(hints);
        }
      }
      setState(w, iconic ? IconicState : NormalState);
      if (!iconic) XMapWindow(d_, w);
      break;
    }
    case ConfigureRequest: {
      const XConfigureRequestEvent& c = ev.xconfigurerequest;
      XWindowChanges changes{c.x, c.y, c.width, c.height, c.border_width, c.above, c.detail};
      XConfigureWindow(d_, c.window, unsigned(c.value_mask), &changes);
      break;
    }
    case ClientMessage:
      if (Atom(ev.xclient.message_type) == changeState_ && ev.xclient.data.l[0] == IconicState) {
        const Window w = ev.xclient.window;
        record(Seen::ChangeState, w);
        // The request is recorded before this point, so Count includes the ignored ones.
        if (ignoreIconify_ > 0) {
          --ignoreIconify_;
          break;
        }
        if (state(w) == NormalState) {
          setState(w, IconicState);
          // Noted before the unmap, so that the UnmapNotify it causes is known as this manager's
          // own and not taken for a withdrawal.
          unmapping_.insert(w);
          XUnmapWindow(d_, w);
        }
      }
      break;
    case UnmapNotify: {
      const Window w = ev.xunmap.window;
      // A synthetic event (send_event) is a client's withdrawal even while an own unmap is
      // awaited. The erase uses the mark up, so a later unmap of the same window counts as a
      // withdrawal.
      if (!ev.xunmap.send_event && unmapping_.erase(w)) break;  // its own iconify
      record(Seen::Withdraw, w);
      setState(w, WithdrawnState);
      break;
    }
    default:
      break;
  }
  XFlush(d_);
}

}  // namespace testsupport
