// Metrics, parameters, monitors, the clipboard and the backend's choice.
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "tests/support/test_support.h"
#include "tests/win/recorder.h"

namespace wintest {
namespace {

// Checks the system-wide services against the headless screen: metrics, parameters, monitors,
// clipboard, choice of backend, screenshots and screen size. Most values are those of the 1280 x
// 1024 screen that WinTest sets up, and time comes from its test clock. One test replaces that
// screen with others, and the backend test stands outside the fixture, as it works on the
// environment instead.
class System : public WinTest {};

TEST_F(System, ClassicMetricsAt96Dpi) {
  struct Case {
    int index;
    int value;
  };
  // The full-screen width equals the screen's because the task bar takes height, not width.
  const Case cases[] = {{SM_CXSCREEN, 1280}, {SM_CYSCREEN, 1024}, {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17},
                        {SM_CXBORDER, 1},    {SM_CXEDGE, 2},      {SM_CYCAPTION, 19}, {SM_CXDOUBLECLK, 4},
                        {SM_CXDRAG, 4},      {SM_CXICON, 32},     {SM_CXCURSOR, 32},  {SM_CMONITORS, 1},
                        {SM_SWAPBUTTON, 0},  {SM_MOUSEWHEELPRESENT, 1}, {SM_CXFULLSCREEN, 1280}};
  // The index is printed on failure, since the loop has one expectation for all metrics.
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  // The frame we draw matches what AdjustWindowRectEx says.
  RECT r{0, 0, 100, 50};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  // The frame is 4 pixels on each side, and the top adds the 19-pixel caption: 4 + 19 = 23.
  EXPECT_EQ(r, (RECT{-4, -23, 104, 54}));
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                             nullptr, nullptr, nullptr);
  RECT c;
  GetClientRect(top, &c);
  // The round trip: a window of the adjusted size, 108 x 77, must have exactly the 100 x 50 client
  // area that was asked for.
  EXPECT_EQ(c, (RECT{0, 0, 100, 50}));
  r = RECT{0, 0, 10, 10};
  AdjustWindowRectEx(&r, WS_CHILD | WS_BORDER, FALSE, WS_EX_CLIENTEDGE);
  // One pixel of WS_BORDER and two of the client edge make 3 on each side.
  EXPECT_EQ(r, (RECT{-3, -3, 13, 13}));
}

TEST_F(System, ParametersMonitorsAndWorkArea) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // The task bar takes the lowest 40 of the 1024 rows.
  EXPECT_EQ(work, (RECT{0, 0, 1280, 984}));
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  NONCLIENTMETRICSW ncm;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0));
  EXPECT_EQ(std::u16string(ncm.lfMessageFont.lfFaceName), u"Tahoma");
  // A negative height counts the character without its internal leading; 8 points at 96 dpi are 8
  // * 96 / 72, rounded to 11 pixels.
  EXPECT_EQ(ncm.lfMessageFont.lfHeight, -11);
  EXPECT_EQ(ncm.iScrollWidth, 17);
  // Starts as the opposite of the expected answer, so a call that wrote nothing would be noticed.
  // The next query starts from the FALSE left here for the same reason.
  BOOL on = TRUE;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &on, 0));
  EXPECT_FALSE(on);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &on, 0));
  EXPECT_TRUE(on);
  // An action code that is not known must fail, not report success with `on` untouched.
  EXPECT_FALSE(SystemParametersInfoW(0x7777, 0, &on, 0));

  HMONITOR m = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(m, nullptr);
  // x = 5000 is off the 1280-pixel screen, so the flag decides: null, the nearest monitor, or the
  // primary one.
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONEAREST), m);
  RECT far{2000, 2000, 2100, 2100};
  EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTOPRIMARY), m);
  MONITORINFOEXW mi;
  ASSERT_TRUE(GetMonitorInfoW(m, &mi));
  EXPECT_EQ(mi.rcMonitor, (RECT{0, 0, 1280, 1024}));
  EXPECT_EQ(mi.rcWork, work);
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_EQ(std::u16string(mi.szDevice), u"\\\\.\\DISPLAY1");
  int count = 0;
  EnumDisplayMonitors(nullptr, nullptr,
                      [](HMONITOR, HDC, RECT*, LPARAM p) {
                        // The callback cannot capture, as it is passed as a plain function
                        // pointer, so the counter travels through the LPARAM. Returning TRUE
                        // continues the enumeration.
                        ++*reinterpret_cast<int*>(p);
                        return TRUE;
                      },
                      reinterpret_cast<LPARAM>(&count));
  EXPECT_EQ(count, 1);
  // Time is the one clock's.
  const DWORD t0 = GetTickCount();
  clock->Advance(1234);
  // The difference is unsigned, so it holds even if the tick count wraps in between.
  EXPECT_EQ(GetTickCount() - t0, 1234u);
}

TEST_F(System, DropShadowsFollowTheDisplayUntilSetAndRemoteSessionsCanBeSet) {
  BOOL on = FALSE;
  // The headless screen composes per-pixel alpha: shadows are on.
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &on, 0));
  EXPECT_TRUE(on);
  // For this setter the pointer argument is itself the value: null turns shadows off, and 1 below
  // turns them on. The getter writes through its pointer, which is why null is refused there.
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETDROPSHADOW, 0, nullptr, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &on, 0));
  EXPECT_FALSE(on);
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<LPVOID>(1), 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &on, 0));
  EXPECT_TRUE(on);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETDROPSHADOW, 0, nullptr, 0));
  EXPECT_EQ(GetSystemMetrics(SM_REMOTESESSION), 0);
  SetRemoteSession(true);
  EXPECT_EQ(GetSystemMetrics(SM_REMOTESESSION), 1);
  // Switched back, so that the session flag is left as it was found.
  SetRemoteSession(false);
  EXPECT_EQ(GetSystemMetrics(SM_REMOTESESSION), 0);
}

TEST_F(System, ClipboardTextBothWaysAndRegisteredFormats) {
  HWND top = Top("top", 0, 0, 100, 100);
  // Puts text with its terminator, hence size + 1 units of two bytes each. A movable block has to
  // be locked to get at its memory. Once SetClipboardData succeeds the clipboard owns the block,
  // so it is not freed here.
  auto putText = [](const std::u16string& s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (s.size() + 1) * 2);
    std::memcpy(GlobalLock(h), s.c_str(), (s.size() + 1) * 2);
    GlobalUnlock(h);
    return SetClipboardData(CF_UNICODETEXT, h);
  };
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, GlobalAlloc(0, 2)), nullptr);  // not open
  ASSERT_TRUE(OpenClipboard(top));
  EXPECT_FALSE(OpenClipboard(top));  // once at a time
  // Emptying makes the window that opened the clipboard its owner; the owner checked after closing
  // comes from this call.
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(putText(u"Ação €"), nullptr);
  const UINT rtf = RegisterClipboardFormatW(u"Rich Text Format");
  // Format names are compared without regard to case, so both spellings give one number.
  EXPECT_EQ(RegisterClipboardFormatW(u"rich text format"), rtf);
  // Exactly the five characters, without a terminator; the size read back later must be 5 as well.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 5);
  std::memcpy(GlobalLock(h), "{\\rtf", 5);
  GlobalUnlock(h);
  ASSERT_NE(SetClipboardData(rtf, h), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), top);

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // Nobody put CF_TEXT: it is offered because CF_UNICODETEXT is there and can be converted.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(rtf));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE ansi = GetClipboardData(CF_TEXT);
  ASSERT_NE(ansi, nullptr);
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(static_cast<HGLOBAL>(ansi)));
  // Code page 1252: ç = E7, ã = E3, € = 80.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes)), "A\xE7\xE3o \x80");
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(static_cast<HGLOBAL>(wide)))), u"Ação €");
  HANDLE r = GetClipboardData(rtf);
  EXPECT_EQ(GlobalSize(static_cast<HGLOBAL>(r)), 5u);
  std::vector<UINT> formats;
  // 0 asks for the first format, and a returned 0 ends the list. The clipboard must stay open
  // throughout.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  // The two formats put there, and CF_TEXT derived from the Unicode text.
  EXPECT_EQ(formats.size(), 3u);
  char16_t name[64];
  EXPECT_GT(GetClipboardFormatNameW(rtf, name, 64), 0);
  EXPECT_EQ(std::u16string(name), u"Rich Text Format");
  CloseClipboard();
  // Text put as CF_TEXT reads back as Unicode.
  OpenClipboard(nullptr);
  EmptyClipboard();
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 4);
  // Three characters and the terminator; E9 is é in code page 1252.
  std::memcpy(GlobalLock(a), "\xE9t\xE9", 4);
  SetClipboardData(CF_TEXT, a);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(
                GlobalLock(static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))))),
            u"été");
  CloseClipboard();
}

TEST(Backends, TheProgramPicksHeadlessWithoutADisplay) {
  const char* display = std::getenv("DISPLAY");
  // A copy, because changing the environment may invalidate the pointer getenv returned.
  // Afterwards `display` serves just to tell whether the variable was set at all, which an empty
  // string could not.
  const std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");
  EXPECT_EQ(CreateDefaultBackend()->Name(), "headless");
  ::setenv("DISPLAY", ":12345", 1);
  ::setenv("INTEGRADOR_BACKEND", "headless", 1);
  EXPECT_EQ(CreateDefaultBackend()->Name(), "headless");
  ::unsetenv("INTEGRADOR_BACKEND");
  // A display named that does not answer: the program goes on without
  // windows and says why, naming the display.
  ::setenv("DISPLAY", ":12345", 1);
  // Capturing starts right before the call, so that the comparison sees this attempt's message
  // alone.
  testing::internal::CaptureStderr();
  EXPECT_EQ(CreateDefaultBackend()->Name(), "headless");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot open display \":12345\": running without windows\n");
  if (display) {
    ::setenv("DISPLAY", saved.c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

TEST_F(System, ScreenshotsAreWrittenAsPng) {
  rec.recording = false;
  // A popup without a border is all client area, so its picture is 30 x 20 pixels of the class's
  // white background.
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE, 100, 100, 30, 20, nullptr, nullptr, nullptr,
                             nullptr);
  testing_support::TempDir dir;
  headless::SaveScreenshot(top, dir / "top.png");
  gdi::ImageBGRA back = gdi::ReadPngFile(dir / "top.png");
  EXPECT_EQ(back.width, 30);
  EXPECT_EQ(back.height, 20);
  EXPECT_EQ(back.at(3, 3), 0xFFFFFFFFu);
  gdi::ImageBGRA screen = headless::Screenshot();
  EXPECT_EQ(screen.width, 1280);
  // The window covers x 100..130 and y 100..120, so this point of the whole-screen picture lies
  // inside it.
  EXPECT_EQ(screen.at(105, 105), 0xFFFFFFFFu);
}

// A scope may give the screen another size: the metrics, the work area, the
// largest frame and the whole-screen picture follow it.
TEST_F(System, AScreenOfAnotherSizeHoldsAWindowOfItsSize) {
  rec.recording = false;
  struct Case {
    int screenWidth, screenHeight;
    // A frame may exceed the screen by 12 pixels each way: 1280 + 12 = 1292 and 1024 + 12 = 1036.
    // The two larger screens leave 1920 x 1080 as it is.
    int keptWidth, keptHeight;  // a 1920 x 1080 frame as the screen keeps it
  };
  for (const Case& c : {Case{1280, 1024, 1292, 1036}, Case{1920, 1080, 1920, 1080}, Case{2560, 1440, 1920, 1080}}) {
    SCOPED_TRACE(c.screenWidth);
    // The old scope must end before the new one begins; assigning alone would construct the second
    // while the first was still alive.
    screen.reset();
    screen = std::make_unique<headless::HeadlessScope>(c.screenWidth, c.screenHeight);
    // The class belongs to the scope, so it has to be registered again on each new screen.
    RegisterRecordingClass();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.screenWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.screenHeight);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work, (RECT{0, 0, c.screenWidth, c.screenHeight - headless::kTaskBarHeight}));
    HWND top = CreateWindowExW(0, u"Rec", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    // The window starts small and is enlarged here, so the limit is tested on resizing.
    SetWindowPos(top, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    GetWindowRect(top, &r);
    EXPECT_EQ(r.right - r.left, c.keptWidth);
    EXPECT_EQ(r.bottom - r.top, c.keptHeight);
    gdi::ImageBGRA shot = headless::Screenshot();
    EXPECT_EQ(shot.width, c.screenWidth);
    EXPECT_EQ(shot.height, c.screenHeight);
    DestroyWindow(top);
  }
  // Sizes without a usable area are refused; a height of 40 would be taken up entirely by the task
  // bar.
  for (auto [w, h] : {std::pair{0, 1080}, std::pair{1920, 0}, std::pair{-1, -1}, std::pair{1920, 40}})
    EXPECT_THROW(headless::CreateHeadlessBackend(w, h), std::invalid_argument) << w << " x " << h;
}

}  // namespace
}  // namespace wintest
