// GDI objects shared between threads: handles deleted on one thread while
// another selects and fills with them, and the handle table growing
// meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

namespace {

using namespace gdi;
using gdi_test::Canvas;

// A handle deleted on one thread while another keeps selecting it into its
// own DC and filling with it: the other sees it either good or gone, never
// a freed object, and once the deletion is seen it stays gone.
TEST(ObjectThreads, HandleDeletedWhileAnotherThreadReselectsAndFillsWithIt) {
  for (int round = 0; round < 20; ++round) {
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
    std::atomic<bool> started{false}, deleted{false};
    std::thread user([&] {
      Canvas canvas(4, 4);
      const HGDIOBJ stock = SelectObject(canvas.dc(), brush);
      started = true;
      RECT r{0, 0, 4, 4};
      for (int i = 0; i < 2000; ++i) {
        const bool seenDeleted = deleted.load();
        const HGDIOBJ selected = SelectObject(canvas.dc(), brush);
        const int filled = FillRect(canvas.dc(), &r, brush);
        if (seenDeleted) {
          EXPECT_EQ(selected, nullptr);
          EXPECT_FALSE(filled);
        }
      }
      SelectObject(canvas.dc(), stock);
    });
    while (!started) std::this_thread::yield();
    EXPECT_TRUE(DeleteObject(brush));
    deleted = true;
    user.join();
  }
}

// One thread draws with its own font, pen and brush (selected again and
// again, as text output does) while another makes and deletes thousands of
// objects, so that the table grows under the first one's look-ups.
TEST(ObjectThreads, DrawingGoesOnWhileAnotherThreadGrowsTheTable) {
  std::atomic<bool> stop{false};
  std::thread maker([&] {
    std::vector<HGDIOBJ> made;
    for (int i = 0; i < 6000; ++i) made.push_back(CreateSolidBrush(RGB(i & 0xFF, 0, 0)));
    for (HGDIOBJ h : made) DeleteObject(h);
    stop = true;
  });
  Canvas canvas(16, 16);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const HGDIOBJ oldBrush = SelectObject(canvas.dc(), blue);
  const HGDIOBJ oldPen = SelectObject(canvas.dc(), red);
  RECT r{0, 0, 16, 8};
  int rounds = 0;
  while (!stop || rounds < 100) {
    EXPECT_EQ(SelectObject(canvas.dc(), blue), HGDIOBJ(blue));
    EXPECT_EQ(SelectObject(canvas.dc(), red), HGDIOBJ(red));
    EXPECT_TRUE(FillRect(canvas.dc(), &r, blue));
    MoveToEx(canvas.dc(), 0, 12, nullptr);
    LineTo(canvas.dc(), 16, 12);
    ++rounds;
  }
  maker.join();
  EXPECT_EQ(GetPixel(canvas.dc(), 3, 3), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 3, 12), RGB(255, 0, 0));
  SelectObject(canvas.dc(), oldBrush);
  SelectObject(canvas.dc(), oldPen);
  DeleteObject(blue);
  DeleteObject(red);
}

// A handle this thread has just used, deleted on another thread: the next
// call here finds it gone at once, whatever kind of object it names.
TEST(ObjectThreads, AHandleUsedHereAndDeletedElsewhereFailsHereAtOnce) {
  struct Case {
    const char* name;
    HGDIOBJ (*make)();
    DWORD type;
  };
  const Case cases[] = {
      {"pen", [] { return HGDIOBJ(CreatePen(PS_SOLID, 1, RGB(1, 2, 3))); }, OBJ_PEN},
      {"brush", [] { return HGDIOBJ(CreateSolidBrush(RGB(4, 5, 6))); }, OBJ_BRUSH},
      {"font", [] {
         LOGFONTW lf{};
         lf.lfHeight = -12;
         return HGDIOBJ(CreateFontIndirectW(&lf));
       }, OBJ_FONT},
      {"bitmap", [] { return HGDIOBJ(CreateBitmap(3, 3, 1, 32, nullptr)); }, OBJ_BITMAP},
      {"region", [] { return HGDIOBJ(CreateRectRgn(0, 0, 2, 2)); }, OBJ_REGION},
  };
  Canvas canvas(4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = GdiObjectCount();
    HGDIOBJ obj = c.make();
    // Asked for again and again, as drawing calls do.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(GetObjectType(obj), c.type);
    std::thread([obj] { EXPECT_TRUE(DeleteObject(obj)); }).join();
    EXPECT_EQ(GetObjectType(obj), 0u);
    EXPECT_EQ(GetObjectW(obj, 0, nullptr), 0);
    EXPECT_EQ(SelectObject(canvas.dc(), obj), nullptr);
    EXPECT_FALSE(DeleteObject(obj)) << "a handle dies once";
    EXPECT_EQ(GdiObjectCount(), before);
  }
  RECT r{0, 0, 4, 4};
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  ASSERT_TRUE(FillRect(canvas.dc(), &r, brush));
  std::thread([brush] { EXPECT_TRUE(DeleteObject(brush)); }).join();
  canvas.Clear(RGB(255, 255, 255));
  EXPECT_FALSE(FillRect(canvas.dc(), &r, brush));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(255, 255, 255));
}

// Fills made while a thread ends, from another per-thread object's
// destructor (as a control destroyed at exit paints once more), after the
// layer's own per-thread state is gone: they fill, the brush stays whole and
// deleting it afterwards frees it once.
struct FillsWhenTheThreadEnds {
  HBRUSH brush = nullptr;
  std::atomic<int>* filled = nullptr;
  ~FillsWhenTheThreadEnds() {
    if (!brush) return;
    Canvas canvas(4, 4);
    RECT r{0, 0, 4, 4};
    for (int i = 0; i < 3; ++i)
      if (FillRect(canvas.dc(), &r, brush) && GetPixel(canvas.dc(), 1, 1) == RGB(0, 0, 200)) ++*filled;
  }
};

TEST(ObjectThreads, FillsMadeWhileTheThreadEndsUseTheBrushSafely) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  HBRUSH other = CreateSolidBrush(RGB(200, 0, 0));
  std::atomic<int> filled{0};
  std::thread t([&] {
    // Made before the first fill, so it is destroyed after what the fills
    // keep per thread.
    thread_local FillsWhenTheThreadEnds atEnd;
    atEnd.brush = brush;
    atEnd.filled = &filled;
    Canvas canvas(4, 4);
    RECT r{0, 0, 4, 4};
    EXPECT_TRUE(FillRect(canvas.dc(), &r, brush));
    EXPECT_TRUE(FillRect(canvas.dc(), &r, other));
  });
  t.join();
  EXPECT_EQ(filled.load(), 3);
  Canvas canvas(4, 4);
  RECT r{0, 0, 4, 4};
  EXPECT_TRUE(FillRect(canvas.dc(), &r, brush));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(0, 0, 200));
  EXPECT_TRUE(FillRect(canvas.dc(), &r, other));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(200, 0, 0));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(other));
}

}  // namespace
