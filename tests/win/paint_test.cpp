// The paint cycle: update regions, the order of the paint messages, child
// and sibling clipping, DCs, printing and scrolling.
#include "platform/gdi/gdi.h"
#include "tests/support/golden.h"
#include "tests/win/recorder.h"

namespace wintest {
namespace {

using Lines = std::vector<std::string>;

class PaintCycle : public WinTest {
 protected:
  // Paints "cross" windows with a black cross over their whole client area.
  void PaintCrosses() {
    rec.handler = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
      if (msg != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT c;
      GetClientRect(hwnd, &c);
      gdi::HGDIOBJ old = gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
      gdi::MoveToEx(dc, 0, 0, nullptr);
      gdi::LineTo(dc, c.right, c.bottom);
      gdi::MoveToEx(dc, c.right - 1, 0, nullptr);
      gdi::LineTo(dc, -1, c.bottom);
      gdi::SelectObject(dc, old);
      paints.push_back(rec.NameOf(hwnd) + (ps.fErase ? "+erase" : ""));
      EndPaint(hwnd, &ps);
      *r = 0;
      return true;
    };
  }
  std::vector<std::string> paints;
};

TEST_F(PaintCycle, EraseThenPaintWhenTheQueueIsEmpty) {
  HWND top = Top("top", 0, 0, 200, 100);
  headless::ProcessMessages();
  rec.Clear();
  PostMessageW(top, WM_USER, 0, 0);
  InvalidateRect(top, nullptr, TRUE);
  headless::ProcessMessages();
  // The posted message comes before the paint, however late it was posted.
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_USER", "top:WM_PAINT", "top:WM_ERASEBKGND"}));
  rec.Clear();
  InvalidateRect(top, nullptr, FALSE);
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines(), (Lines{"top:WM_PAINT"}));
  rec.Clear();
  RECT r{0, 0, 10, 10};
  InvalidateRect(top, &r, TRUE);
  ValidateRect(top, nullptr);
  headless::ProcessMessages();
  EXPECT_TRUE(rec.Lines().empty());
}

TEST_F(PaintCycle, UpdateRegionsAccumulateAndBeginPaintTakesThem) {
  HWND top = Top("top", 0, 0, 200, 100);
  headless::ProcessMessages();
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 15};
  InvalidateRect(top, &a, FALSE);
  InvalidateRect(top, &b, TRUE);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(top, &u, FALSE));
  EXPECT_EQ(u, (RECT{10, 5, 60, 20}));
  HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(top, rgn, FALSE), gdi::COMPLEXREGION);
  EXPECT_TRUE(gdi::PtInRegion(rgn, 15, 15));
  EXPECT_FALSE(gdi::PtInRegion(rgn, 30, 15));
  gdi::DeleteObject(rgn);
  rec.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EXPECT_EQ(ps.rcPaint, (RECT{10, 5, 60, 20}));
    EXPECT_FALSE(ps.fErase);  // the class brush erased it
    RECT inside{0, 0, 0, 0};
    EXPECT_FALSE(GetUpdateRect(hwnd, &inside, FALSE));  // taken by BeginPaint
    EndPaint(hwnd, &ps);
    *r = 0;
    return true;
  };
  rec.Clear();
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines({WM_PAINT}), (Lines{"top:WM_PAINT"}));
}

TEST_F(PaintCycle, FEraseIsSetWhenNobodyErased) {
  HWND top = Top("top", 0, 0, 200, 100);
  headless::ProcessMessages();
  PaintCrosses();
  rec.handler = [inner = rec.handler](HWND h, UINT msg, WPARAM w, LPARAM l, LRESULT* r) {
    if (msg == WM_ERASEBKGND) {
      *r = 0;  // did not erase
      return true;
    }
    return inner(h, msg, w, l, r);
  };
  InvalidateRect(top, nullptr, TRUE);
  headless::ProcessMessages();
  EXPECT_EQ(paints, (std::vector<std::string>{"top+erase"}));
}

TEST_F(PaintCycle, UpdateWindowAndRedrawWindowPaintAtOnce) {
  HWND top = Top("top", 0, 0, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND kid = Child("kid", top, 10, 10, 50, 50);
  headless::ProcessMessages();
  struct Case {
    const char* what;
    std::function<void()> act;
    Lines expected;
  };
  const Case cases[] = {
      {"UpdateWindow paints the window only",
       [&] {
         InvalidateRect(top, nullptr, TRUE);
         InvalidateRect(kid, nullptr, TRUE);
         UpdateWindow(top);
       },
       {"top:WM_PAINT", "top:WM_ERASEBKGND"}},
      {"RDW_UPDATENOW with RDW_ALLCHILDREN paints parent then child",
       [&] { RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW); },
       {"top:WM_PAINT", "top:WM_ERASEBKGND", "kid:WM_PAINT", "kid:WM_ERASEBKGND"}},
      {"WS_CLIPCHILDREN keeps the children out unless asked",
       [&] { RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); },
       {"top:WM_PAINT"}},
      {"RDW_ERASENOW erases without painting",
       [&] { RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_NOCHILDREN); },
       {"top:WM_ERASEBKGND"}},
      {"RDW_FRAME repaints the frame",
       [&] { RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN); },
       {"top:WM_PAINT", "top:WM_NCPAINT"}},
      {"RDW_INTERNALPAINT asks for a paint without an update region",
       [&] { RedrawWindow(top, nullptr, nullptr, RDW_INTERNALPAINT | RDW_NOCHILDREN | RDW_UPDATENOW); },
       {"top:WM_PAINT"}},
  };
  for (const Case& c : cases) {
    headless::ProcessMessages();
    rec.Clear();
    c.act();
    EXPECT_EQ(rec.Lines({WM_PAINT, WM_ERASEBKGND, WM_NCPAINT}), c.expected) << c.what << " (at once)";
    headless::ProcessMessages();
  }
}

TEST_F(PaintCycle, ChildAndSiblingClipping) {
  // The parent draws a cross over everything (its children excluded by
  // WS_CLIPCHILDREN); "under" lies partly below "over" and clips to it
  // (WS_CLIPSIBLINGS); "loose" has no WS_CLIPSIBLINGS and draws over "over2".
  gdi::HBRUSH red = gdi::CreateSolidBrush(gdi::RGB(255, 0, 0));
  gdi::HBRUSH blue = gdi::CreateSolidBrush(gdi::RGB(0, 0, 255));
  RegisterRecordingClass(u"Red", 0, red);
  RegisterRecordingClass(u"Blue", 0, blue);
  PaintCrosses();
  rec.recording = false;
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 160, 120, nullptr,
                             nullptr, nullptr, nullptr);
  HWND under = CreateWindowExW(0, u"Red", u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 60, 50, top,
                               nullptr, nullptr, nullptr);
  HWND over = CreateWindowExW(0, u"Blue", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 40, 30, 50, 40, top, nullptr,
                              nullptr, nullptr);
  HWND loose = CreateWindowExW(0, u"Red", u"", WS_CHILD | WS_VISIBLE, 100, 10, 40, 40, top, nullptr, nullptr,
                               nullptr);
  HWND over2 = CreateWindowExW(0, u"Blue", u"", WS_CHILD | WS_VISIBLE, 120, 30, 30, 40, top, nullptr, nullptr,
                               nullptr);
  // "loose" goes to the top of the z-order but paints last (see below).
  rec.Name(top, "top");
  rec.Name(under, "under");
  rec.Name(over, "over");
  rec.Name(loose, "loose");
  rec.Name(over2, "over2");
  rec.recording = true;
  ShowWindow(top, SW_SHOW);
  headless::ProcessMessages();
  // Parents first; children from the top of the z-order down.
  EXPECT_EQ(paints, (std::vector<std::string>{"top", "over2", "loose", "over", "under"}));
  EXPECT_GOLDEN(headless::Screenshot(top), "win", "child_clipping");
  gdi::DeleteObject(red);
  gdi::DeleteObject(blue);
}

TEST_F(PaintCycle, MovingAChildRepaintsWhatItUncovered) {
  gdi::HBRUSH blue = gdi::CreateSolidBrush(gdi::RGB(0, 0, 255));
  RegisterRecordingClass(u"Blue", 0, blue);
  rec.recording = false;
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
  HWND kid = CreateWindowExW(0, u"Blue", u"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, top, nullptr, nullptr, nullptr);
  headless::ProcessMessages();
  gdi::ImageBGRA before = headless::Screenshot(top);
  EXPECT_EQ(before.at(5, 5) & 0xFFFFFF, 0x0000FFu);
  MoveWindow(kid, 50, 50, 20, 20, TRUE);
  gdi::ImageBGRA after = headless::Screenshot(top);
  EXPECT_EQ(after.at(5, 5) & 0xFFFFFF, 0xFFFFFFu);   // the parent's white again
  EXPECT_EQ(after.at(55, 55) & 0xFFFFFF, 0x0000FFu);  // the child at its new place
  gdi::DeleteObject(blue);
}

// A child placed anew leaves its parent (and the siblings it lay over) to
// repaint only what it uncovered, and is painted whole itself; one placed
// where it was, as it was, leaves nothing to repaint. Step by step, the
// picture stays that of a whole fresh paint.
TEST_F(PaintCycle, PlacingAChildRepaintsWhatChangedAndNothingElse) {
  gdi::HBRUSH blue = gdi::CreateSolidBrush(gdi::RGB(0, 0, 255));
  gdi::HBRUSH red = gdi::CreateSolidBrush(gdi::RGB(255, 0, 0));
  RegisterRecordingClass(u"Blue", 0, blue);
  RegisterRecordingClass(u"Red", 0, red);
  PaintCrosses();
  rec.recording = false;
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
  // A sibling the moved window partly covers at first.
  HWND under = CreateWindowExW(0, u"Red", u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 60, 60, 60, 60, top, nullptr,
                               nullptr, nullptr);
  HWND kid = CreateWindowExW(0, u"Blue", u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 20, 20, 80, 60, top, nullptr,
                             nullptr, nullptr);
  SetWindowPos(kid, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  headless::ProcessMessages();
  struct Case {
    const char* what;
    RECT to;
  };
  const Case cases[] = {
      {"narrower", {20, 20, 70, 80}},         {"wider again", {20, 20, 100, 80}},
      {"smaller both ways", {20, 20, 60, 50}}, {"moved right and down", {40, 30, 80, 60}},
      {"moved off its place", {130, 90, 190, 140}}, {"left as it is", {130, 90, 190, 140}},
      {"back over the sibling", {10, 10, 90, 90}},
  };
  auto region = [](HWND w) {
    HRGN r = gdi::CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(w, r, FALSE);
    return r;
  };
  // The same area (two empty regions are the same however they were made).
  auto sameArea = [](HRGN a, HRGN b) {
    HRGN x = gdi::CreateRectRgn(0, 0, 0, 0);
    gdi::CombineRgn(x, a, b, gdi::RGN_XOR);
    RECT box{};
    const bool same = gdi::GetRgnBox(x, &box) == gdi::NULLREGION;
    gdi::DeleteObject(x);
    return same;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RECT from{};
    GetWindowRect(kid, &from);
    const bool same = from == c.to;
    SetWindowPos(kid, nullptr, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The parent: its old rectangle less its new one.
    HRGN expected = gdi::CreateRectRgnIndirect(&from);
    HRGN now = gdi::CreateRectRgnIndirect(&c.to);
    gdi::CombineRgn(expected, expected, now, gdi::RGN_DIFF);
    HRGN got = region(top);
    EXPECT_TRUE(sameArea(got, expected));
    // The sibling: its part of that.
    RECT underRect{};
    GetWindowRect(under, &underRect);
    HRGN underPart = gdi::CreateRectRgnIndirect(&underRect);
    gdi::CombineRgn(underPart, underPart, expected, gdi::RGN_AND);
    gdi::OffsetRgn(underPart, -underRect.left, -underRect.top);
    HRGN underGot = region(under);
    EXPECT_TRUE(sameArea(underGot, underPart));
    // The window itself: whole, or nothing when it stayed.
    RECT u{};
    EXPECT_EQ(GetUpdateRect(kid, &u, FALSE) != FALSE, !same);
    if (!same) EXPECT_EQ(u, (RECT{0, 0, c.to.right - c.to.left, c.to.bottom - c.to.top}));
    for (HRGN r : {expected, now, got, underPart, underGot}) gdi::DeleteObject(r);
    headless::ProcessMessages();
    const gdi::ImageBGRA stepped = headless::Screenshot(top);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(stepped.pixels, headless::Screenshot(top).pixels);
  }
  gdi::DeleteObject(blue);
  gdi::DeleteObject(red);
}

// Brought to the top, a child that was below a sibling is painted whole; one
// already on top is left as it is.
TEST_F(PaintCycle, RaisingAChildRepaintsItOnlyWhenItsPlaceChanges) {
  rec.recording = false;
  HWND top = Top("top", 0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND first = Child("first", top, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND second = Child("second", top, 30, 30, 50, 50, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  headless::ProcessMessages();
  const HWND front = GetWindow(top, GW_CHILD);
  const HWND back = front == first ? second : first;
  RECT u{};
  BringWindowToTop(front);
  EXPECT_FALSE(GetUpdateRect(front, &u, FALSE));
  EXPECT_FALSE(GetUpdateRect(top, &u, FALSE));
  BringWindowToTop(back);
  EXPECT_EQ(GetWindow(top, GW_CHILD), back);
  ASSERT_TRUE(GetUpdateRect(back, &u, FALSE));
  EXPECT_EQ(u, (RECT{0, 0, 50, 50}));
  headless::ProcessMessages();
  const gdi::ImageBGRA stepped = headless::Screenshot(top);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(stepped.pixels, headless::Screenshot(top).pixels);
}

// A deferred batch moves and tells every window as SetWindowPos one by one
// does, and leaves the parents and the windows the same areas to repaint:
// what a moved window uncovers, also in a sibling it lay over.
TEST_F(PaintCycle, ADeferredBatchLeavesWhatMovingOneByOneLeaves) {
  rec.recording = false;
  struct Side {
    HWND top, under;
    std::vector<HWND> kids;
  };
  auto make = [&](const std::string& name) {
    Side s;
    s.top = Top(name, 0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
    // A sibling that two of the moved windows partly cover.
    s.under = Child(name + ".under", s.top, 0, 0, 120, 30);
    for (int i = 0; i < 6; ++i)
      s.kids.push_back(Child(name + "." + std::to_string(i), s.top, 10 + i * 40, 10, 30, 20));
    return s;
  };
  Side one = make("one"), batch = make("batch");
  headless::ProcessMessages();
  // Moved right and down, resized, one left in place, one moved onto where another was.
  const std::vector<RECT> to{{15, 40, 45, 60}, {50, 10, 90, 30}, {90, 10, 120, 30},
                             {130, 50, 170, 80}, {170, 10, 200, 30}, {250, 100, 290, 130}};
  rec.Clear();
  rec.recording = true;
  for (size_t i = 0; i < to.size(); ++i)
    SetWindowPos(one.kids[i], nullptr, to[i].left, to[i].top, to[i].right - to[i].left, to[i].bottom - to[i].top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  const Lines oneLines = rec.Lines({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
  rec.Clear();
  HDWP h = BeginDeferWindowPos(int(to.size()));
  for (size_t i = 0; i < to.size(); ++i)
    h = DeferWindowPos(h, batch.kids[i], nullptr, to[i].left, to[i].top, to[i].right - to[i].left,
                       to[i].bottom - to[i].top, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(h);
  EXPECT_TRUE(EndDeferWindowPos(h));
  Lines batchLines = rec.Lines({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
  for (std::string& line : batchLines) line.replace(0, 5, "one");
  EXPECT_EQ(batchLines, oneLines);
  auto sameUpdate = [](HWND a, HWND b, const char* what) {
    HRGN ra = gdi::CreateRectRgn(0, 0, 0, 0), rb = gdi::CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(a, ra, FALSE);
    GetUpdateRgn(b, rb, FALSE);
    EXPECT_TRUE(gdi::EqualRgn(ra, rb)) << what;
    gdi::DeleteObject(ra);
    gdi::DeleteObject(rb);
  };
  sameUpdate(one.top, batch.top, "parent");
  sameUpdate(one.under, batch.under, "sibling under the moved windows");
  for (size_t i = 0; i < to.size(); ++i) {
    RECT r{};
    GetWindowRect(batch.kids[i], &r);
    EXPECT_EQ(r, to[i]) << i;
    sameUpdate(one.kids[i], batch.kids[i], "moved window");
  }
  // The parent repaints where the first window was and not where nothing moved.
  RECT u{};
  ASSERT_TRUE(GetUpdateRect(batch.top, &u, FALSE));
  HRGN left = gdi::CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(batch.top, left, FALSE);
  EXPECT_TRUE(gdi::PtInRegion(left, 12, 12));
  EXPECT_FALSE(gdi::PtInRegion(left, 5, 150));
  gdi::DeleteObject(left);
  headless::ProcessMessages();
  EXPECT_EQ(headless::Screenshot(one.top).pixels, headless::Screenshot(batch.top).pixels);
}

// A window freed while an earlier one of the batch is told of its move is
// passed over; what the others uncovered is still repainted.
TEST_F(PaintCycle, ADeferredBatchPassesOverAWindowFreedOnTheWay) {
  rec.recording = false;
  HWND top = Top("top", 0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  HWND first = Child("first", top, 0, 0, 20, 20);
  HWND second = Child("second", top, 30, 0, 20, 20);
  headless::ProcessMessages();
  rec.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (hwnd == first && msg == WM_WINDOWPOSCHANGED && IsWindow(second)) DestroyWindow(second);
    return false;
  };
  HDWP h = BeginDeferWindowPos(2);
  h = DeferWindowPos(h, first, nullptr, 100, 50, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
  h = DeferWindowPos(h, second, nullptr, 150, 50, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(EndDeferWindowPos(h));
  rec.handler = nullptr;
  EXPECT_FALSE(IsWindow(second));
  RECT r{};
  GetWindowRect(first, &r);
  EXPECT_EQ(r, (RECT{100, 50, 120, 70}));
  HRGN left = gdi::CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(top, left, FALSE);
  EXPECT_TRUE(gdi::PtInRegion(left, 5, 5));    // where the first was
  EXPECT_TRUE(gdi::PtInRegion(left, 35, 5));   // where the freed one was
  gdi::DeleteObject(left);
}

TEST_F(PaintCycle, DCsAreClippedToTheVisiblePart) {
  rec.recording = false;
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr,
                             nullptr, nullptr, nullptr);
  HWND kid = CreateWindowExW(0, u"Rec", u"", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, nullptr, nullptr, nullptr);
  headless::ProcessMessages();
  HDC dc = GetDC(top);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), top);
  EXPECT_FALSE(gdi::PtVisible(dc, 15, 15));  // the child's area
  EXPECT_TRUE(gdi::PtVisible(dc, 5, 5));
  RECT all{0, 0, 100, 100};
  gdi::FillRect(dc, &all, gdi::GetSysColorBrush(gdi::COLOR_BTNTEXT));
  ReleaseDC(top, dc);
  gdi::ImageBGRA shot = headless::Screenshot(top);
  EXPECT_EQ(shot.at(5, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.at(15, 15) & 0xFFFFFF, 0xFFFFFFu);
  // DCX_CLIPCHILDREN is the caller's choice with GetDCEx.
  dc = GetDCEx(top, nullptr, 0);
  EXPECT_TRUE(gdi::PtVisible(dc, 15, 15));
  ReleaseDC(top, dc);
  // A window DC starts at the window's corner and a client DC at the client's.
  HDC wdc = GetWindowDC(kid);
  POINT org;
  gdi::GetDCOrgEx(wdc, &org);
  EXPECT_EQ(org, (POINT{10, 10}));
  ReleaseDC(kid, wdc);
  // The headless display was shown what changed.
  EXPECT_GT(headless::PresentStatsFor(top).calls, 0);
}

TEST_F(PaintCycle, PrintDrawsTheWindowAndItsChildrenIntoAnyDC) {
  gdi::HBRUSH blue = gdi::CreateSolidBrush(gdi::RGB(0, 0, 255));
  RegisterRecordingClass(u"Blue", 0, blue);
  rec.recording = false;
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_BORDER, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
  HWND kid = CreateWindowExW(0, u"Blue", u"", WS_CHILD | WS_VISIBLE, 10, 10, 10, 10, top, nullptr, nullptr, nullptr);
  rec.Name(top, "top");
  rec.Name(kid, "kid");
  rec.recording = true;
  gdi::ImageBGRA img(40, 40, 0);
  HDC dc = gdi::CreateSurfaceDC(img.view());
  // Hidden windows print too, unless PRF_CHECKVISIBLE.
  SendMessageW(top, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CHECKVISIBLE | PRF_CLIENT | PRF_ERASEBKGND);
  EXPECT_TRUE(rec.Lines({WM_PRINTCLIENT, WM_ERASEBKGND}).empty());
  PrintWindow(top, dc, 0);
  gdi::DeleteDC(dc);
  EXPECT_EQ(rec.Lines({WM_PRINT, WM_ERASEBKGND, WM_PRINTCLIENT}),
            (Lines{"top:WM_PRINT", "top:WM_PRINT", "top:WM_ERASEBKGND", "top:WM_PRINTCLIENT", "kid:WM_PRINT",
                   "kid:WM_ERASEBKGND", "kid:WM_PRINTCLIENT"}));
  EXPECT_EQ(img.at(0, 0) & 0xFFFFFF, 0u);             // the border
  EXPECT_EQ(img.at(5, 5) & 0xFFFFFF, 0xFFFFFFu);      // the window's background
  EXPECT_EQ(img.at(11 + 1, 11 + 1) & 0xFFFFFF, 0x0000FFu);  // the child, offset by the border
  gdi::DeleteObject(blue);
}

TEST_F(PaintCycle, ScrollWindowExMovesPixelsAndInvalidatesWhatIsNew) {
  rec.recording = false;
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
  headless::ProcessMessages();
  HDC dc = GetDC(top);
  RECT mark{0, 0, 10, 10};
  gdi::FillRect(dc, &mark, gdi::GetSysColorBrush(gdi::COLOR_BTNTEXT));
  ReleaseDC(top, dc);
  RECT upd{};
  HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
  const int kind = ScrollWindowEx(top, 5, 20, nullptr, nullptr, rgn, &upd, SW_INVALIDATE);
  EXPECT_EQ(kind, gdi::COMPLEXREGION);
  EXPECT_EQ(upd, (RECT{0, 0, 50, 50}));
  EXPECT_TRUE(gdi::PtInRegion(rgn, 2, 2));     // uncovered at the top
  EXPECT_TRUE(gdi::PtInRegion(rgn, 2, 30));    // uncovered at the left
  EXPECT_FALSE(gdi::PtInRegion(rgn, 10, 30));  // moved in from elsewhere
  gdi::DeleteObject(rgn);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(top, &pending, FALSE));
  rec.handler = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_PAINT) return false;
    ValidateRect(hwnd, nullptr);  // leave the pixels as they are
    *r = 0;
    return true;
  };
  gdi::ImageBGRA shot = headless::Screenshot(top);
  EXPECT_EQ(shot.at(7, 22) & 0xFFFFFF, 0u);  // the mark, moved by (5, 20)
  EXPECT_EQ(shot.at(14, 29) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.at(16, 31) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PaintCycle, ScrollWindowExMovesTheChildsOwnPixelsWhereverTheChildLies) {
  rec.recording = false;
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr, nullptr,
                             nullptr);
  HWND kid = CreateWindowExW(0, u"Rec", u"", WS_CHILD | WS_VISIBLE, 7, 5, 40, 40, top, nullptr, nullptr, nullptr);
  headless::ProcessMessages();
  HDC dc = GetDC(kid);
  RECT mark{0, 20, 10, 30};
  gdi::FillRect(dc, &mark, gdi::GetSysColorBrush(gdi::COLOR_BTNTEXT));
  ReleaseDC(kid, dc);
  rec.handler = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_PAINT) return false;
    ValidateRect(hwnd, nullptr);  // leave the pixels as they are
    *r = 0;
    return true;
  };
  ScrollWindowEx(kid, 0, -10, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  gdi::ImageBGRA shot = headless::Screenshot(kid);
  // The mark moved up by 10 in the child: rows 10..19, columns 0..9.
  EXPECT_EQ(shot.at(0, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.at(9, 19) & 0xFFFFFF, 0u);
  EXPECT_EQ(shot.at(10, 19) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shot.at(0, 9) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shot.at(0, 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PaintCycle, WindowRegionsShapeTheWindow) {
  rec.recording = false;
  HWND top = CreateWindowExW(0, u"Rec", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr,
                             nullptr);
  HRGN round = gdi::CreateEllipticRgn(0, 0, 40, 40);
  EXPECT_EQ(SetWindowRgn(top, round, TRUE), 1);
  HRGN copy = gdi::CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(top, copy), gdi::ERROR);
  EXPECT_FALSE(gdi::PtInRegion(copy, 1, 1));
  gdi::DeleteObject(copy);
  // Outside the shape the window is not there for the mouse either.
  EXPECT_EQ(WindowFromPoint(POINT{1, 1}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), top);
  gdi::ImageBGRA screen = headless::Screenshot(nullptr);
  const COLORREF desk = gdi::GetSysColor(gdi::COLOR_BACKGROUND);
  EXPECT_EQ(screen.at(1, 1) & 0xFFFFFF,
            (std::uint32_t(gdi::GetRValue(desk)) << 16) | (gdi::GetGValue(desk) << 8) | gdi::GetBValue(desk));
  EXPECT_EQ(screen.at(20, 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PaintCycle, SystemColourChangesReachTheWindowsAndRepaint) {
  HWND top = Top("top", 0, 0, 100, 100);
  headless::ProcessMessages();
  rec.Clear();
  const int index = gdi::COLOR_WINDOW;
  const COLORREF grey = gdi::RGB(200, 200, 200);
  SetSysColors(1, &index, &grey);
  headless::ProcessMessages();
  EXPECT_EQ(rec.Lines({WM_SYSCOLORCHANGE, WM_PAINT}), (Lines{"top:WM_SYSCOLORCHANGE", "top:WM_PAINT"}));
  gdi::ImageBGRA shot = headless::Screenshot(top);
  RECT c;
  GetClientRect(top, &c);
  POINT p{c.right / 2, c.bottom / 2};
  ClientToScreen(top, &p);
  EXPECT_EQ(shot.at(p.x, p.y) & 0xFFFFFF, 0xC8C8C8u);
  gdi::ResetSysColors();
}

}  // namespace
}  // namespace wintest
