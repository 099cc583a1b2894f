#pragma once
// A window manager of the ICCCM's kind for the X11 check programs, played by
// another client on a thread of its own (the check displays have none): it
// redirects the root's map and configure requests, keeps WM_STATE, iconifies
// a window asked by WM_CHANGE_STATE (unmapping it), maps a window asking for
// it (a withdrawn one as its WM_HINTS' initial state says) and takes a window
// unmapped by its client as withdrawn. Like some window managers it can be
// told to leave iconify requests unanswered. Xlib stays out of this header, as in
// x11_session.h: windows pass as the integers Xlib uses for them.
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

struct _XDisplay;

namespace testsupport {

class X11WindowManager {
 public:
  enum class Seen { MapAsked, ChangeState, Withdraw };

  // Takes the part on $DISPLAY; Running() says whether it could.
  X11WindowManager();
  ~X11WindowManager();
  X11WindowManager(const X11WindowManager&) = delete;
  X11WindowManager& operator=(const X11WindowManager&) = delete;

  bool Running() const { return running_; }
  // How often it was asked AWhat for AWindow.
  int Count(Seen AWhat, unsigned long AWindow) const;
  // The window's WM_STATE (1 normal, 3 iconic) as the display has it now;
  // 0 (withdrawn) without one.
  long State(unsigned long AWindow) const;
  // The next ACount iconify requests (WM_CHANGE_STATE) are seen and left
  // unanswered: the window stays shown and no event tells the client so.
  void IgnoreIconify(int ACount);

 private:
  void run();
  void handle(void* AEvent);
  void record(Seen AWhat, unsigned long AWindow);
  long state(unsigned long AWindow) const;
  void setState(unsigned long AWindow, long AValue);

  _XDisplay* d_ = nullptr;
  unsigned long root_ = 0, wmState_ = 0, changeState_ = 0;
  bool running_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  int ignoreIconify_ = 0;
  std::set<unsigned long> unmapping_;  // its own iconifies, until their unmap comes
  mutable std::mutex mutex_;           // the record and the display, read by the checks
  std::vector<std::pair<Seen, unsigned long>> seen_;
};

}  // namespace testsupport
