#pragma once
// What the X11 check programs share: a second connection to the display that
// injects input through XTest and reads the screen back, the window system's
// loop run until a condition holds, and checks printed one a line and
// counted. Xlib stays out of this header: its macros (None, Bool, Status...)
// clash with the window system's names; windows, key symbols and key codes
// pass as the integers Xlib uses for them.
#include <functional>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/win/types.h"

struct _XDisplay;

namespace testsupport {

class X11Session {
 public:
  // Opens the display of $DISPLAY; Display() is null when there is none.
  X11Session();
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  _XDisplay* Display() const { return display_; }
  // The display is there and answers to XTest.
  bool HasXTest() const;

  // Prints "ok: ..." or "FAILED: ..."; a failure counts.
  void Check(bool AOk, const std::string& AWhat);
  int Failures() const { return failures_; }

  // Runs the window system's loop until ADone holds or AMilliseconds pass;
  // answers ADone() at the end.
  static bool LoopUntil(const std::function<bool()>& ADone, int AMilliseconds = 3000);
  // A bounded loop that lets paints and injected input settle.
  static void Settle(int AMilliseconds) { LoopUntil([] { return false; }, AMilliseconds); }

  // The pointer to a screen point.
  void MoveTo(int X, int Y);
  // A press and release of AButton (1 left, 4 wheel up, 5 wheel down) where
  // the pointer is.
  void Button(int AButton);
  // AButton pressed (ADown) or released, the pointer staying.
  void ButtonState(int AButton, bool ADown);
  // The pointer to a screen point and a left click there.
  void Click(int X, int Y);
  // Presses and releases the key of an X key symbol, with the key of
  // AModifier (a key symbol, 0 for none) held around it.
  void Key(unsigned long AKeySym, unsigned long AModifier = 0);
  void KeyByCode(unsigned AKeyCode);
  // A key code with no symbols, made to give AKeySym (a dead key, say), the
  // display synced; 0 when the keyboard has none free. Given back by
  // ReleaseSpareKey.
  unsigned SpareKey(unsigned long AKeySym);
  void ReleaseSpareKey(unsigned AKeyCode);
  // The key of AKeySym pressed (ADown) or released.
  void KeyState(unsigned long AKeySym, bool ADown);
  // The input focus to a top-level window, the display synced.
  void Focus(unsigned long AWindow);

  // A rectangle of the screen as it is now.
  gdi::ImageBGRA Grab(const win::RECT& AScreen);
  // A top-level window by its title (with no window manager they are the
  // root's children); 0 when there is none.
  unsigned long FindTopLevel(const std::string& ATitle);
  bool Viewable(unsigned long AWindow);

  // Saves AScreen as AShot and checks it has the size of the headless
  // picture AGolden and no pixel farther from it than 8 in a channel.
  void CheckIsHeadlessPicture(const gdi::ImageBGRA& AScreen, const std::string& AGolden, const std::string& AShot);

 private:
  _XDisplay* display_ = nullptr;
  int failures_ = 0;
};

// Pixels farther apart than ATolerance in some colour channel; -1 when the
// sizes differ.
long DifferingPixels(const gdi::ImageBGRA& A, const gdi::ImageBGRA& B, int ATolerance);

}  // namespace testsupport
