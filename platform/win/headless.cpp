// The headless backend: a virtual screen, input injection, screenshots,
// an in-memory clipboard and scripted message boxes.
#include "platform/win/headless.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <stdexcept>

#include "platform/gdi/objects.h"
#include "platform/gdi/png.h"
#include "platform/gdi/region.h"
#include "platform/rtl/mainloop.h"
#include "platform/rtl/ustring.h"
#include "platform/win/impl/state.h"

namespace win::headless {

using impl::State;
using impl::Window;

namespace {

// Backs the window system with a screen that exists only in memory, so that a program can be
// driven and inspected without a display. The backend class records what it is told about each
// native window and answers queries from those records, while the injection functions build native
// events and hand them to the window system's own queue. ProcessMessages then dispatches the
// resulting messages. Screenshot composes its picture from the windows' surfaces, not from the
// backend's records. Message boxes take their answers from a script shared by the whole process,
// which HeadlessScope empties at both ends of its life. Injection, message processing, screenshots
// and HeadlessScope's construction must happen on the main thread.
struct NativeRec {
  NativeWindowParams params;
  // A private copy of the region, owned by this record and deleted on replacement, on window
  // destruction or with the backend; null means no shape was set.
  HRGN shape = nullptr;
  // Kept as a record of the call only; composeOver reads the alpha of the Window object instead.
  BYTE alpha = 255;
  NativeTransparency transparency;
  PresentStats stats;
  NativeCursor cursor;
};

// One prepared reply. With an empty closeWhen the box handles the pending messages once and
// answers; otherwise it keeps running messages until closeWhen returns true.
struct ScriptedBox {
  int answer = 0;
  std::function<bool()> closeWhen;
};

// The two queues run in opposite directions: tests fill answers and boxes consume them from the
// front, while boxes fill shown and TakeShownMessageBoxes empties it.
struct Scripts {
  std::deque<ScriptedBox> answers;
  std::deque<ShownMessageBox> shown;
};
// The object is allocated on first use and never deleted, so it stays usable while other static
// objects are being destroyed at exit.
Scripts& scripts() {
  static Scripts* s = new Scripts;
  return *s;
}

}  // namespace

// Setters look the window up through rec and ignore a handle that has no record, so a late call
// for a destroyed window does nothing.
class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(int AWidth, int AHeight) : width_(AWidth), height_(AHeight) {}
  ~HeadlessBackend() override {
    for (auto& [h, rec] : windows_) {
      if (rec.shape) gdi::DeleteObject(rec.shape);
    }
  }
  std::string Name() const override { return "headless"; }
  // The headless screen composes every layered window with its alpha.
  bool ShowsPerPixelAlpha() override { return true; }
  void Start(NativeEventSink* sink) override { sink_ = sink; }
  void Stop() override { sink_ = nullptr; }

  // An existing record for the same handle keeps its shape, alpha and statistics; only the
  // parameters are replaced.
  void CreateNativeWindow(const NativeWindowParams& params) override { windows_[params.hwnd].params = params; }
  void DestroyNativeWindow(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    // The region goes before the record is erased, because the record holds the only handle to
    // that copy.
    if (it->second.shape) gdi::DeleteObject(it->second.shape);
    windows_.erase(it);
    if (grab_ == hwnd) grab_ = nullptr;
  }
  void SetNativeTitle(HWND hwnd, const rtl::String& title) override {
    if (auto* r = rec(hwnd)) r->params.title = title;
  }
  void SetNativeRect(HWND hwnd, const RECT& rect) override {
    if (auto* r = rec(hwnd)) r->params.rect = rect;
  }
  // The last flag has no effect here; only visibility is recorded.
  void ShowNativeWindow(HWND hwnd, bool visible, bool) override {
    if (auto* r = rec(hwnd)) r->params.visible = visible;
  }
  // The headless screen has no task bar of icons: a minimised window is off it.
  void MinimizeNativeWindow(HWND hwnd) override { ShowNativeWindow(hwnd, false, false); }
  void SetNativeTopmost(HWND hwnd, bool topmost) override {
    if (auto* r = rec(hwnd)) r->params.topmost = topmost;
  }
  void SetNativeOwner(HWND hwnd, HWND owner) override {
    if (auto* r = rec(hwnd)) r->params.owner = owner;
  }
  void RaiseNativeWindow(HWND, bool) override {}
  void SetNativeShape(HWND hwnd, HRGN region) override {
    auto* r = rec(hwnd);
    if (!r) return;
    // The old copy is deleted first, so a null region simply leaves the window without a shape.
    if (r->shape) gdi::DeleteObject(r->shape);
    r->shape = nullptr;
    if (region) {
      // CombineRgn needs an existing destination region, so an empty one is created and then
      // overwritten by RGN_COPY. The caller keeps ownership of the region it passed in.
      r->shape = gdi::CreateRectRgn(0, 0, 0, 0);
      gdi::CombineRgn(r->shape, region, nullptr, gdi::RGN_COPY);
    }
  }
  void SetNativeSizeLimits(HWND hwnd, SIZE minTrack, SIZE maxTrack) override {
    if (auto* r = rec(hwnd)) {
      r->params.minTrack = minTrack;
      r->params.maxTrack = maxTrack;
    }
  }
  void SetNativeOpacity(HWND hwnd, BYTE alpha) override {
    if (auto* r = rec(hwnd)) r->alpha = alpha;
  }
  void SetNativeTransparency(HWND hwnd, const NativeTransparency& t) override {
    if (auto* r = rec(hwnd)) r->transparency = t;
  }
  // The pixels are not copied, since Screenshot reads the surfaces directly. Only the number of
  // calls and the last dirty rectangle are kept, for PresentStatsFor.
  void Present(HWND hwnd, const gdi::Surface&, const RECT& dirty) override {
    if (auto* r = rec(hwnd)) {
      r->stats.calls++;
      r->stats.lastDirty = dirty;
    }
  }
  void SetNativeCursor(HWND hwnd, const NativeCursor& cursor) override {
    if (auto* r = rec(hwnd)) {
      r->cursor = cursor;
      // Clearing the image in the stored copy keeps the record from referring to it after the call
      // returns.
      r->cursor.image = nullptr;
    }
  }
  void WarpPointer(POINT) override {}
  bool GrabPointer(HWND hwnd) override {
    grab_ = hwnd;
    return true;
  }
  void UngrabPointer() override { grab_ = nullptr; }
  void Beep() override { ++beeps_; }
  int beeps() const { return beeps_; }
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void setTaskBarOnTop(bool onTop) { taskBarOnTop_ = onTop; }
  std::vector<MonitorDesc> Monitors() override {
    MonitorDesc d;
    d.monitor = RECT{0, 0, width_, height_};
    // The work area is the monitor less the strip of the task bar. With a bar of 40 on a screen
    // 600 high, it would span 0 to 560, or 40 to 600 with the bar on top.
    d.work = taskBarOnTop_ ? RECT{0, kTaskBarHeight, width_, height_} : RECT{0, 0, width_, height_ - kTaskBarHeight};
    d.primary = true;
    d.name = u"\\\\.\\DISPLAY1";
    return {d};
  }
  // The new list replaces the whole clipboard, including formats that the new items do not
  // mention.
  void SetClipboard(const std::vector<ClipboardItem>& items) override { clipboard_ = items; }
  std::vector<ClipboardFormatId> ClipboardFormats() override {
    std::vector<ClipboardFormatId> list;
    for (auto& i : clipboard_) list.push_back(i.format);
    return list;
  }
  // A null data pointer makes this a pure test for the format. When the format is absent, the
  // caller's buffer is left untouched.
  bool GetClipboard(const ClipboardFormatId& format, std::vector<std::uint8_t>* data) override {
    for (auto& i : clipboard_) {
      if (i.format == format) {
        if (data) *data = i.data;
        return true;
      }
    }
    return false;
  }

  // Returns null for an unknown handle. The pointer stays valid while other windows come and go,
  // because std::map does not move its elements, but not after this window is destroyed.
  NativeRec* rec(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
  }

 private:
  NativeEventSink* sink_ = nullptr;
  std::map<HWND, NativeRec> windows_;
  std::vector<ClipboardItem> clipboard_;
  HWND grab_ = nullptr;
  int beeps_ = 0;
  bool taskBarOnTop_ = false;
  int width_;
  int height_;
};

std::unique_ptr<Backend> CreateHeadlessBackend(int AWidth, int AHeight) {
  // Requiring more height than the task bar takes keeps the work area that Monitors reports from
  // being empty or negative.
  if (AWidth <= 0 || AHeight <= kTaskBarHeight)
    throw std::invalid_argument("a headless screen needs a positive width and room above its task bar");
  return std::make_unique<HeadlessBackend>(AWidth, AHeight);
}

// ---- injection ------------------------------------------------------------------------
namespace {

// The common path of all injected input. Both checks run before the event is queued, so a call
// from the wrong thread or without a backend does not leave a stray event behind.
void push(NativeEvent e) {
  impl::requireMainThread("headless input");
  impl::backend();  // a backend must be there to route to
  impl::pushNative(e);
}

NativeEvent pointer(NativeEventType type, int x, int y) {
  NativeEvent e;
  e.type = type;
  e.screen = POINT{x, y};
  return e;
}

constexpr UINT VK_PACKET = 0xE7;

// Letters and digits are looked up by their upper-case character codes, which are also their
// virtual key codes. A key that is not in the table yields 0. The table is built once, on the
// first call.
UINT scanFor(UINT vk) {
  // Set-1 scan codes of the common keys (enough for lParam bits in tests).
  static const std::map<UINT, UINT> table = {
      {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06},
      {'6', 0x07}, {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C},
      {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11}, {'E', 0x12},
      {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16}, {'I', 0x17}, {'O', 0x18}, {'P', 0x19},
      {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {VK_LCONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F},
      {'D', 0x20}, {'F', 0x21}, {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26},
      {VK_SHIFT, 0x2A}, {VK_LSHIFT, 0x2A}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F},
      {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {VK_RSHIFT, 0x36}, {VK_MENU, 0x38}, {VK_LMENU, 0x38},
      {VK_SPACE, 0x39}, {VK_F1, 0x3B}, {VK_F2, 0x3C}, {VK_F3, 0x3D}, {VK_F4, 0x3E}, {VK_F5, 0x3F},
      {VK_F6, 0x40}, {VK_F7, 0x41}, {VK_F8, 0x42}, {VK_F9, 0x43}, {VK_F10, 0x44}, {VK_HOME, 0x47},
      {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_END, 0x4F},
      {VK_DOWN, 0x50}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}};
  auto it = table.find(vk);
  return it == table.end() ? 0 : it->second;
}

// The navigation keys share their scan codes with the numeric keypad, so the extended flag is what
// tells them apart: 0x4B with the flag is the left arrow, without it keypad 4.
bool extendedKey(UINT vk) {
  switch (vk) {
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_RIGHT:
    case VK_UP: case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_RCONTROL: case VK_RMENU:
    case VK_DIVIDE:
      return true;
    default:
      return false;
  }
}

}  // namespace

void MouseMove(int x, int y) { push(pointer(NativeEventType::MouseMove, x, y)); }

void MouseDown(MouseButton button, int x, int y) {
  NativeEvent e = pointer(NativeEventType::MouseDown, x, y);
  e.button = button;
  push(e);
}

void MouseUp(MouseButton button, int x, int y) {
  NativeEvent e = pointer(NativeEventType::MouseUp, x, y);
  e.button = button;
  push(e);
}

// The move comes first so that the pointer is already at the spot when the button goes down, as
// with a real mouse.
void Click(int x, int y, MouseButton button) {
  MouseMove(x, y);
  MouseDown(button, x, y);
  MouseUp(button, x, y);
}

void Wheel(int delta, int x, int y, bool horizontal) {
  NativeEvent e = pointer(NativeEventType::MouseWheel, x, y);
  e.wheelDelta = delta;
  e.horizontal = horizontal;
  push(e);
}

// Given text is taken as it is; empty text is worked out from the key and the current modifiers.
// VK_PACKET is exempt because it stands for a character that has no key on the layout.
void KeyDown(UINT vk, const rtl::String& text, bool repeat) {
  NativeEvent e;
  e.type = NativeEventType::KeyDown;
  e.vk = vk;
  e.scanCode = scanFor(vk);
  e.extended = extendedKey(vk);
  e.repeat = repeat;
  e.text = text;
  if (e.text.empty() && vk != VK_PACKET) {
    // The text the US layout types with the modifiers down now.
    State& st = impl::state();
    WCHAR buf[2];
    const int n = ToUnicode(vk, e.scanCode, st.asyncKeyState, buf, 2, 0);
    // ToUnicode answers 0 for a key without a character and a negative number for a dead key; in
    // both cases the text stays empty.
    if (n > 0) e.text.assign(buf, buf + n);
  }
  push(e);
}

// A null pointer becomes an empty string, which asks for the layout's text just as leaving it out
// would.
void KeyDown(UINT vk, const char16_t* text) { KeyDown(vk, text ? rtl::String(text) : rtl::String(), false); }

// The accent is passed in by the caller and marked with deadKey, so the layout is not consulted
// here.
void DeadKeyDown(UINT vk, const rtl::String& accent) {
  NativeEvent e;
  e.type = NativeEventType::KeyDown;
  e.vk = vk;
  e.scanCode = scanFor(vk);
  e.text = accent;
  e.deadKey = true;
  push(e);
}

void KeyUp(UINT vk) {
  NativeEvent e;
  e.type = NativeEventType::KeyUp;
  e.vk = vk;
  e.scanCode = scanFor(vk);
  e.extended = extendedKey(vk);
  push(e);
}

void PressKey(UINT vk, const rtl::String& text) {
  KeyDown(vk, text, false);
  KeyUp(vk);
}

// Each character becomes a key press and release of its own, with Shift wrapped around it where
// the layout needs it. The character is passed along as text, so the typed result does not depend
// on a second layout lookup.
void TypeText(const rtl::String& text) {
  for (char16_t c : text) {
    const SHORT scan = VkKeyScanW(c);
    // VkKeyScanW answers -1 when no key types the character; it then travels as a VK_PACKET press
    // that carries the character itself.
    if (scan == -1) {
      KeyDown(VK_PACKET, rtl::String(1, c), false);
      KeyUp(VK_PACKET);
      continue;
    }
    // The low byte is the key and bit 0x100 means Shift: 'A' gives 0x141, so key 0x41 with Shift,
    // while 'a' gives 0x41 without it.
    const UINT vk = UINT(scan & 0xFF);
    const bool shift = (scan & 0x100) != 0;
    const bool shiftDown = (impl::state().asyncKeyState[VK_SHIFT] & 0x80) != 0;
    // Shift is pressed only if it is not down already, and released below under the same
    // condition, so a Shift that the caller holds stays held.
    if (shift && !shiftDown) KeyDown(VK_SHIFT, rtl::String(), false);
    KeyDown(vk, rtl::String(1, c), false);
    KeyUp(vk);
    if (shift && !shiftDown) KeyUp(VK_SHIFT);
  }
}

namespace {
// An event of the display about one window and nothing else.
void pushWindowEvent(NativeEventType AType, HWND hwnd) {
  NativeEvent e;
  e.type = AType;
  e.window = hwnd;
  push(e);
}
}  // namespace

void FocusIn(HWND hwnd) { pushWindowEvent(NativeEventType::FocusIn, hwnd); }

void FocusOut(HWND hwnd) { pushWindowEvent(NativeEventType::FocusOut, hwnd); }

void CloseRequest(HWND hwnd) { pushWindowEvent(NativeEventType::Close, hwnd); }

void DisplayMinimize(HWND hwnd) { pushWindowEvent(NativeEventType::Minimized, hwnd); }

void DisplayRestore(HWND hwnd) { pushWindowEvent(NativeEventType::Restored, hwnd); }

// Affects the work area that Monitors answers from now on; no event is pushed here. With a backend
// of another kind the call changes nothing.
void SetTaskBarOnTop(bool onTop) {
  impl::backend();
  if (auto* b = dynamic_cast<HeadlessBackend*>(CurrentBackend())) b->setTaskBarOnTop(onTop);
}

// Runs until the queue is empty and returns the number of messages dispatched, not counting
// WM_QUIT.
int ProcessMessages() {
  impl::requireMainThread("ProcessMessages");
  int count = 0;
  MSG msg;
  // Bounded: a window that never validates its update region would repaint forever.
  for (int i = 0; i < 100000; ++i) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    if (msg.message == WM_QUIT) {
      // Left for the loop that owns it.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    ++count;
  }
  // Windows painted by the loop are shown before returning, so present statistics are up to date
  // for the caller.
  impl::presentDirty();
  return count;
}

// ---- pictures ------------------------------------------------------------------------------
namespace {

// Sends WM_PAINT straight to each window that needs it instead of pumping the queue, so waiting
// input and posted messages stay where they are. The bound stops a window that never validates its
// update region.
void paintPending() {
  for (int i = 0; i < 10000; ++i) {
    Window* w = impl::findWindowToPaint();
    if (!w) break;
    MSG m{w->handle, WM_PAINT, 0, 0, impl::nowMs(), impl::state().cursorPos};
    DispatchMessageW(&m);
  }
}

// COLORREF keeps red in its lowest byte, while a surface pixel keeps blue there, so the channels
// swap places: 0x00332211 becomes 0xFF112233.
std::uint32_t pixelOf(COLORREF c) {
  return 0xFF000000u | (std::uint32_t(gdi::GetRValue(c)) << 16) | (std::uint32_t(gdi::GetGValue(c)) << 8) |
         std::uint32_t(gdi::GetBValue(c));
}

// A top-level window's pixel over what lies beneath it (opaque), as the
// display composes layered windows: the colour key shows the background,
// per-pixel alpha is premultiplied, the constant alpha fades it all.
bool translucent(const Window* t) { return t->alpha != 255 || t->transparency != NativeTransparency{}; }

std::uint32_t composeOver(const Window* t, std::uint32_t src, std::uint32_t below) {
  if (!translucent(t)) return src | 0xFF000000u;
  // The key is compared without the alpha byte and before any fading, since the constant alpha
  // would change the colours and the match would fail.
  if (t->transparency.colorKey && (src & 0xFFFFFFu) == (pixelOf(t->transparency.key) & 0xFFFFFFu)) {
    return below;
  }
  // Without per-pixel alpha the surface's alpha byte carries no meaning, so the pixel counts as
  // opaque until the constant alpha is applied.
  if (!t->transparency.perPixelAlpha) src |= 0xFF000000u;
  const std::uint32_t ca = t->alpha;
  std::uint32_t s[4], d[4];
  for (int i = 0; i < 4; ++i) {
    s[i] = (src >> (8 * i)) & 0xFF;
    d[i] = (below >> (8 * i)) & 0xFF;
    // Scaling all four channels, alpha included, keeps the pixel premultiplied, which the sum
    // below relies on. Adding 127 before dividing by 255 rounds to the nearest value.
    if (ca != 255) s[i] = (s[i] * ca + 127) / 255;
  }
  const std::uint32_t sa = s[3];
  std::uint32_t out = 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    // Source plus what shows through from below. With constant alpha 128, a channel of 200 over
    // 100 becomes 100 after scaling, the source alpha 128, and the background adds 50, giving 150.
    // The cap at 255 stops a channel from spilling into its neighbour when the source is not
    // properly premultiplied.
    const std::uint32_t v = std::min<std::uint32_t>(255, s[i] + (d[i] * (255 - sa) + 127) / 255);
    out |= v << (8 * i);
  }
  return out;
}

}  // namespace

// With a handle, the picture is that window's rectangle cut from its top-level window's surface;
// with null, it is the whole screen. Pending paints are finished first so that the picture shows
// the current state. An unknown handle gives an empty image.
gdi::ImageBGRA Screenshot(HWND hwnd) {
  impl::requireMainThread("Screenshot");
  paintPending();
  impl::presentDirty();
  State& st = impl::state();
  if (hwnd) {
    Window* w = impl::find(hwnd);
    if (!w) return {};
    Window* top = impl::topLevelOf(w);
    // Child windows have their pixels in the top-level window's surface, so that surface must
    // exist before it is read below.
    impl::ensureSurface(top);
    const RECT r = impl::windowRectInTop(w);
    gdi::ImageBGRA out(std::max(0, w->width()), std::max(0, w->height()), 0);
    // A layered window is seen over the desktop colour.
    const std::uint32_t desktop = pixelOf(gdi::GetSysColor(gdi::COLOR_BACKGROUND));
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        const int sx = r.left + x, sy = r.top + y;
        // Parts of the window that lie outside the top-level surface keep the initial value 0,
        // which is fully transparent.
        if (sx >= 0 && sy >= 0 && sx < top->surface->width && sy < top->surface->height) {
          out.at(x, y) = composeOver(top, top->surface->at(sx, sy), desktop);
        }
      }
    }
    return out;
  }
  auto* backend = dynamic_cast<HeadlessBackend*>(CurrentBackend());
  // With a backend of another kind the default screen size is used.
  const int screenWidth = backend ? backend->screenWidth() : kScreenWidth;
  const int screenHeight = backend ? backend->screenHeight() : kScreenHeight;
  gdi::ImageBGRA screen(screenWidth, screenHeight, pixelOf(gdi::GetSysColor(gdi::COLOR_BACKGROUND)));
  // The list is walked backwards so that windows at its front are drawn last and cover the others;
  // composeOver also needs what lies beneath to be in place already.
  for (auto it = st.topLevels.rbegin(); it != st.topLevels.rend(); ++it) {
    Window* t = *it;
    if (!t->hasNative || !(t->style & WS_VISIBLE) || t->minimized || !t->surface) continue;
    for (int y = 0; y < t->surface->height; ++y) {
      const int sy = t->rect.top + y;
      if (sy < 0 || sy >= screenHeight) continue;
      for (int x = 0; x < t->surface->width; ++x) {
        const int sx = t->rect.left + x;
        if (sx < 0 || sx >= screenWidth) continue;
        // The region is in the window's own coordinates, so it is tested with x and y, not with
        // the screen position. Pixels outside it leave what is beneath visible.
        if (t->windowRgn && !gdi::PtInRegion(t->windowRgn, x, y)) continue;
        screen.at(sx, sy) = composeOver(t, t->surface->at(x, y), screen.at(sx, sy));
      }
    }
  }
  return screen;
}

void SaveScreenshot(HWND hwnd, const std::filesystem::path& pngFile) {
  gdi::WritePngFile(Screenshot(hwnd), pngFile, gdi::PngWriteOptions{false});
}

// Returns a copy, so later presents do not change it. An unknown window or a backend of another
// kind gives empty statistics.
PresentStats PresentStatsFor(HWND hwnd) {
  auto* b = dynamic_cast<HeadlessBackend*>(CurrentBackend());
  if (!b) return {};
  auto* r = b->rec(hwnd);
  return r ? r->stats : PresentStats{};
}

NativeSizeLimits NativeSizeLimitsFor(HWND hwnd) {
  auto* b = dynamic_cast<HeadlessBackend*>(CurrentBackend());
  auto* r = b ? b->rec(hwnd) : nullptr;
  return r ? NativeSizeLimits{r->params.minTrack, r->params.maxTrack} : NativeSizeLimits{};
}

int BeepCount() {
  auto* b = dynamic_cast<HeadlessBackend*>(CurrentBackend());
  return b ? b->beeps() : 0;
}

// ---- message boxes ----------------------------------------------------------------------------
void QueueMessageBoxAnswer(int answer, std::function<bool()> closeWhen) {
  scripts().answers.push_back(ScriptedBox{answer, std::move(closeWhen)});
}

// Swapping hands over the list and leaves an empty one, so each box is reported only once.
std::deque<ShownMessageBox> TakeShownMessageBoxes() {
  std::deque<ShownMessageBox> out;
  out.swap(scripts().shown);
  return out;
}

// ---- scope ----------------------------------------------------------------------------------
HeadlessScope::HeadlessScope() : HeadlessScope(kScreenWidth, kScreenHeight) {}

HeadlessScope::HeadlessScope(int AScreenWidth, int AScreenHeight) {
  impl::requireMainThread("HeadlessScope");
  // The backend is built before anything is reset, so a bad screen size throws while the previous
  // state is still intact.
  std::unique_ptr<Backend> backend = CreateHeadlessBackend(AScreenWidth, AScreenHeight);
  // The old state is torn down before the new backend is installed, so windows of an earlier scope
  // do not reach it.
  impl::resetAll();
  SetBackend(std::move(backend));
  scripts() = Scripts{};
}

HeadlessScope::~HeadlessScope() {
  try {
    impl::resetAll();
  } catch (...) {
    // A destructor never throws; what is left is dropped with the backend.
  }
  scripts() = Scripts{};
}

}  // namespace win::headless

namespace win::impl {

// Answers a box from the script if one is queued, otherwise with the default for its type, and
// records it either way. The owner is disabled meanwhile, as with a real modal box.
int defaultMessageBox(HWND owner, const rtl::String& text, const rtl::String& caption, UINT type) {
  using namespace win::headless;
  Scripts& sc = scripts();
  ShownMessageBox shown{owner, caption, text, type, 0};
  // The owner (its top-level window) takes no input while the box is up.
  Window* ownerTop = nullptr;
  if (Window* o = find(owner)) ownerTop = topLevelOf(o);
  // Only an owner that was enabled is disabled, so one that the program had disabled itself is not
  // enabled by mistake afterwards.
  const bool disabled = ownerTop && !(ownerTop->style & WS_DISABLED);
  // The handle is kept because messages handled during the box may destroy the owner and leave the
  // pointer dangling; the handle is looked up again before the owner is enabled.
  const HWND ownerHandle = ownerTop ? ownerTop->handle : nullptr;
  if (disabled) EnableWindow(ownerHandle, FALSE);
  int answer;
  if (!sc.answers.empty()) {
    ScriptedBox box = std::move(sc.answers.front());
    // The entry is removed before any message runs, so a box opened by one of those messages takes
    // the next answer, not this one.
    sc.answers.pop_front();
    answer = box.answer;
    MSG msg;
    if (!box.closeWhen) {
      headless::ProcessMessages();
    } else {
      // The box's modal loop; a real-time bound keeps a wrong script from hanging.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      // The condition is tested before each message, so the box closes as soon as it holds and
      // leaves later messages in the queue.
      while (!box.closeWhen()) {
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          if (msg.message == WM_QUIT) {
            // The quit message has been removed from the queue, so it is posted again with its
            // exit code for the outer loop. The box still returns its scripted answer.
            PostQuitMessage(int(msg.wParam));
            break;
          }
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
          continue;
        }
        if (std::chrono::steady_clock::now() > limit) {
          std::cerr << "message box \"" << rtl::StringToUtf8(caption)
                    << "\": the scripted close condition never came; answering" << std::endl;
          break;
        }
        // Reached only when the queue was empty, so the loop rests between tests of the condition
        // instead of spinning.
        rtl::WaitForMainThreadWork(50);
      }
    }
  } else {
    answer = DefaultMessageBoxAnswer(type);
    // The text goes to the error stream so that an unexpected box leaves a trace in the output.
    std::cerr << rtl::StringToUtf8(caption) << ": " << rtl::StringToUtf8(text) << std::endl;
  }
  if (disabled && find(ownerHandle)) EnableWindow(ownerHandle, TRUE);
  shown.answer = answer;
  // Recorded only once the box is closed, so a box opened during this one appears before it in the
  // list.
  sc.shown.push_back(shown);
  return answer;
}

}  // namespace win::impl
