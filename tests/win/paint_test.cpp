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

// Siblings that overlap, each of its own colour with a cross over it, one
// with children of its own, a frame on two of them: every change of place,
// size, order or visibility leaves the picture a whole fresh paint of the
// same windows gives. A child lowered below a sibling gives the part of the
// sibling now on top back to it; a pure change of order leaves the parent
// nothing to repaint.
TEST_F(PaintCycle, EveryChangeOfPlaceOrderAndSizeLeavesTheFreshPicture) {
  const struct {
    const char16_t* name;
    gdi::COLORREF colour;
  } classes[] = {{u"Red", gdi::RGB(255, 0, 0)},
                 {u"Blue", gdi::RGB(0, 0, 255)},
                 {u"Green", gdi::RGB(0, 160, 0)},
                 {u"Yellow", gdi::RGB(255, 255, 0)},
                 {u"Grey", gdi::RGB(128, 128, 128)}};
  std::vector<gdi::HBRUSH> brushes;
  for (const auto& c : classes) {
    brushes.push_back(gdi::CreateSolidBrush(c.colour));
    RegisterRecordingClass(c.name, 0, brushes.back());
  }
  PaintCrosses();
  rec.recording = false;
  auto make = [&](const char16_t* cls, const std::string& name, HWND parent, RECT r, DWORD style) {
    HWND h = CreateWindowExW(0, cls, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                             nullptr, nullptr, nullptr);
    rec.Name(h, name);
    return h;
  };
  constexpr DWORD kid = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  HWND top = make(u"Rec", "top", nullptr, {0, 0, 220, 160}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND a = make(u"Red", "a", top, {20, 20, 100, 80}, kid | WS_BORDER);
  HWND b = make(u"Blue", "b", top, {60, 40, 160, 110}, kid | WS_CLIPCHILDREN);
  HWND c = make(u"Green", "c", top, {120, 10, 200, 70}, kid | WS_BORDER);
  // Two children of b that overlap each other, one reaching out of b.
  HWND inner1 = make(u"Yellow", "inner1", b, {5, 5, 55, 45}, kid);
  HWND inner2 = make(u"Grey", "inner2", b, {30, 25, 120, 60}, kid);
  // From the top: a, b, c.
  for (HWND h : {c, b, a}) SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(inner1, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  headless::ProcessMessages();
  constexpr UINT order = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  auto place = [](HWND h, HWND after, RECT r, UINT flags) {
    SetWindowPos(h, after, r.left, r.top, r.right - r.left, r.bottom - r.top, flags | SWP_NOACTIVATE);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    bool orderOnly;  // the parent has nothing to repaint
  };
  const Step steps[] = {
      {"a lowered to the bottom", [&] { SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, order); }, true},
      {"a raised to the top", [&] { BringWindowToTop(a); }, true},
      {"a lowered after b", [&] { SetWindowPos(a, b, 0, 0, 0, 0, order); }, true},
      {"the other brought to the top", [&] { BringWindowToTop(c); }, true},
      {"b lowered below a sibling it did not overlap", [&] { SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, order); },
       true},
      {"a moved over c", [&] { place(a, nullptr, {100, 30, 180, 90}, SWP_NOZORDER); }, false},
      {"a moved back and lowered", [&] { place(a, HWND_BOTTOM, {30, 30, 110, 90}, 0); }, false},
      {"c shrunk", [&] { place(c, nullptr, {120, 10, 150, 40}, SWP_NOZORDER); }, false},
      {"c grown over b and lowered after it", [&] { place(c, b, {90, 20, 210, 130}, 0); }, false},
      {"b grown", [&] { place(b, nullptr, {40, 30, 180, 130}, SWP_NOZORDER); }, false},
      {"the child inside b lowered", [&] { SetWindowPos(inner1, HWND_BOTTOM, 0, 0, 0, 0, order); }, true},
      {"the other child inside b raised", [&] { BringWindowToTop(inner1); }, true},
      {"the child reaching out of b moved and lowered", [&] { place(inner2, HWND_BOTTOM, {40, 35, 130, 75}, 0); },
       false},
      {"b hidden", [&] { ShowWindow(b, SW_HIDE); }, false},
      {"a lowered while b is hidden", [&] { SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, order); }, true},
      {"b shown", [&] { ShowWindow(b, SW_SHOWNA); }, false},
      {"b lowered below everything", [&] { SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, order); }, true},
      {"b raised again by a lowered neighbour", [&] { SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, order); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    if (s.orderOnly) {
      RECT u{};
      EXPECT_FALSE(GetUpdateRect(top, &u, FALSE));
    }
    headless::ProcessMessages();
    const gdi::ImageBGRA stepped = headless::Screenshot(top);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(stepped.pixels, headless::Screenshot(top).pixels);
  }
  for (gdi::HBRUSH br : brushes) gdi::DeleteObject(br);
}

// A lowered child gives back to the sibling now over it just the part where
// they overlap, frame included; it does not repaint a sibling it leaves
// under it or one it does not touch.
TEST_F(PaintCycle, LoweringAChildRepaintsTheOverlapInTheSiblingNowOnTop) {
  rec.recording = false;
  HWND top = Top("top", 0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND far = Child("far", top, 150, 0, 40, 40, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND under = Child("under", top, 30, 30, 60, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER);
  HWND moved = Child("moved", top, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND below = Child("below", top, 0, 0, 30, 30, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  constexpr UINT order = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, order);
  SetWindowPos(moved, HWND_TOP, 0, 0, 0, 0, order);
  headless::ProcessMessages();
  // From the top: moved, under, far, below.
  SetWindowPos(moved, far, 0, 0, 0, 0, order);
  EXPECT_EQ(GetWindow(top, GW_CHILD), under);
  RECT u{};
  ASSERT_TRUE(GetUpdateRect(under, &u, FALSE));
  // The overlap is 30..60 in the parent: 0..29 of the client inside the border.
  EXPECT_EQ(u, (RECT{0, 0, 29, 29}));
  HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(under, rgn, FALSE), gdi::SIMPLEREGION);
  gdi::DeleteObject(rgn);
  EXPECT_FALSE(GetUpdateRect(far, &u, FALSE));
  EXPECT_FALSE(GetUpdateRect(below, &u, FALSE));
  EXPECT_FALSE(GetUpdateRect(top, &u, FALSE));
  // The frame of "under" lay under the lowered window too.
  rec.Clear();
  rec.recording = true;
  headless::ProcessMessages();
  const Lines painted = rec.Lines({WM_PAINT, WM_NCPAINT});
  EXPECT_NE(std::find(painted.begin(), painted.end(), "under:WM_NCPAINT"), painted.end());
  EXPECT_NE(std::find(painted.begin(), painted.end(), "under:WM_PAINT"), painted.end());
  EXPECT_EQ(std::find(painted.begin(), painted.end(), "far:WM_PAINT"), painted.end());
}

// An update region made before the client shrank is cut to the new client:
// GetUpdateRect and the next paint stay inside it, and validating the whole
// client leaves nothing to paint.
TEST_F(PaintCycle, AnUpdateRegionIsCutToAClientThatShrank) {
  rec.recording = false;
  HWND top = Top("top", 0, 0, 300, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  headless::ProcessMessages();
  struct Case {
    const char* what;
    DWORD style;
    std::function<void(HWND)> shrink;
  };
  constexpr UINT still = SWP_NOZORDER | SWP_NOACTIVATE;
  const Case cases[] = {
      {"narrower and lower", WS_CHILD | WS_VISIBLE,
       [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 60, 40, SWP_NOMOVE | still); }},
      {"smaller without a redraw", WS_CHILD | WS_VISIBLE,
       [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 60, 40, SWP_NOMOVE | still | SWP_NOREDRAW); }},
      {"moved and made smaller", WS_CHILD | WS_VISIBLE, [](HWND h) { MoveWindow(h, 100, 90, 60, 40, TRUE); }},
      {"hidden, then made smaller", WS_CHILD | WS_VISIBLE,
       [](HWND h) {
         ShowWindow(h, SW_HIDE);
         SetWindowPos(h, nullptr, 0, 0, 60, 40, SWP_NOMOVE | still);
       }},
      {"a frame taken from the same size", WS_CHILD | WS_VISIBLE,
       [](HWND h) {
         SetWindowLongPtrW(h, GWL_STYLE, GetWindowLongPtrW(h, GWL_STYLE) | WS_BORDER | WS_VSCROLL);
         SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | still | SWP_FRAMECHANGED);
       }},
      {"with a border, smaller", WS_CHILD | WS_VISIBLE | WS_BORDER,
       [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 60, 40, SWP_NOMOVE | still); }},
  };
  // Each case ends with a paint, or with the whole client validated.
  for (const Case& c : cases)
    for (const bool validate : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (validate ? ", validated" : ", painted"));
      HWND kid = Child("kid", top, 10, 10, 120, 100, c.style);
      headless::ProcessMessages();
      // Pending at the far corner and at the origin.
      const RECT far{90, 70, 110, 90}, near{0, 0, 10, 10};
      InvalidateRect(kid, &far, TRUE);
      InvalidateRect(kid, &near, TRUE);
      c.shrink(kid);
      RECT client{};
      GetClientRect(kid, &client);
      RECT u{};
      if (GetUpdateRect(kid, &u, FALSE)) {
        RECT inside{};
        gdi::IntersectRect(&inside, &u, &client);
        EXPECT_EQ(u, inside);
      }
      HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
      GetUpdateRgn(kid, rgn, FALSE);
      HRGN in = gdi::CreateRectRgnIndirect(&client);
      gdi::CombineRgn(rgn, rgn, in, gdi::RGN_DIFF);
      RECT out{};
      EXPECT_EQ(gdi::GetRgnBox(rgn, &out), gdi::NULLREGION);
      gdi::DeleteObject(rgn);
      gdi::DeleteObject(in);
      if (validate) {
        ValidateRect(kid, nullptr);
        EXPECT_FALSE(GetUpdateRect(kid, &u, FALSE));
      }
      // Shown again (if hidden), it paints inside its client only.
      ShowWindow(kid, SW_SHOWNA);
      std::vector<RECT> painted;
      rec.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
        if (msg != WM_PAINT || hwnd != kid) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT box{};
        gdi::GetClipBox(dc, &box);
        painted.push_back(ps.rcPaint);
        painted.push_back(box);
        EndPaint(hwnd, &ps);
        *r = 0;
        return true;
      };
      headless::ProcessMessages();
      rec.handler = nullptr;
      for (const RECT& p : painted) {
        RECT inside{};
        gdi::IntersectRect(&inside, &p, &client);
        EXPECT_EQ(p, inside);
      }
      EXPECT_FALSE(GetUpdateRect(kid, &u, FALSE));
      DestroyWindow(kid);
      headless::ProcessMessages();
    }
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
