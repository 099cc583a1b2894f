// Device-context state: objects, saved states, clipping, attributes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/gdi/canvas.h"

using namespace gdi;
using gdi_test::Canvas;

// Exercises the handle table and the state a device context carries: which objects exist, which
// are selected, what is saved and restored, and what the clip lets through. Many tests ask the
// same question again after a change, such as deleting a handle, narrowing a clip or swapping a
// bitmap, so that an answer remembered from before would be caught. Pixels on a small canvas or a
// surface of the test's own confirm what the return values claim. Settings shared beyond one DC,
// such as system colours and screen resolution, are put back at the end of the test that changes
// them.
TEST(Objects, HandleKindsAndGetObject) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp;
  EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);

  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(9, 9, 9));
  LOGBRUSH lb;
  EXPECT_EQ(GetObjectW(hatch, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_CROSS));

  HBITMAP mono = CreateBitmap(10, 3, 1, 1, nullptr);
  BITMAP bm;
  EXPECT_EQ(GetObjectW(mono, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Ten one-bit pixels need two bytes, which already meets the 16-bit row padding.
  EXPECT_EQ(bm.bmWidthBytes, 2) << "rows are padded to 16 bits";

  LOGFONTW lf;
  lf.lfHeight = -11;
  lf.lfWeight = FW_BOLD;
  lf.lfFaceName[0] = u'T';
  HFONT font = CreateFontIndirectW(&lf);
  LOGFONTW back;
  EXPECT_EQ(GetObjectW(font, sizeof back, &back), 92);
  EXPECT_EQ(back.lfHeight, -11);
  EXPECT_EQ(back.lfFaceName[0], u'T');
  // A null buffer asks for the size that would be needed.
  EXPECT_EQ(GetObjectW(font, 0, nullptr), 92);

  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  // Regions have no description to fetch this way, so the call returns 0 although the handle is
  // valid.
  EXPECT_EQ(GetObjectW(rgn, sizeof bm, &bm), 0);
  for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(hatch), HGDIOBJ(mono), HGDIOBJ(font), HGDIOBJ(rgn)}) {
    EXPECT_TRUE(DeleteObject(o));
    EXPECT_FALSE(DeleteObject(o)) << "a handle dies once";
  }
}

TEST(Objects, StockObjectsSurviveDeleteObject) {
  const int before = GdiObjectCount();
  for (int i : {WHITE_BRUSH, BLACK_PEN, NULL_BRUSH, SYSTEM_FONT, DC_BRUSH}) {
    HGDIOBJ o = GetStockObject(i);
    ASSERT_NE(o, nullptr) << i;
    // Deleting a stock object reports success but releases nothing: the same handle comes back,
    // its type is still known and the object count does not move.
    EXPECT_TRUE(DeleteObject(o));
    EXPECT_EQ(GetStockObject(i), o);
    EXPECT_NE(GetObjectType(o), 0u);
  }
  HBRUSH sys = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_TRUE(DeleteObject(sys));
  EXPECT_EQ(GetObjectType(sys), OBJ_BRUSH);
  // Index 9 belongs to no stock object and gives null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GdiObjectCount(), before);
}

// Thousands of objects made and deleted out of order (the table grows and
// closes the gaps deletions leave): each live handle still finds its own
// object, each deleted one fails, and the count comes back.
TEST(Objects, ManyHandlesMadeAndDeletedOutOfOrderEachFindTheirObject) {
  const int before = GdiObjectCount();
  std::vector<HBRUSH> brushes;
  std::vector<COLORREF> colours;
  for (int i = 0; i < 6000; ++i) {
    // The loop index is spread over red and green, so all 6000 colours differ and a handle that
    // reached the wrong brush would show it.
    const COLORREF c = RGB(i & 0xFF, (i >> 8) & 0xFF, 7);
    brushes.push_back(CreateSolidBrush(c));
    colours.push_back(c);
    ASSERT_NE(brushes.back(), nullptr);
  }
  EXPECT_EQ(GdiObjectCount(), before + 6000);
  // Every third, then every fifth of the rest, then more made among them.
  std::vector<bool> gone(brushes.size());
  for (std::size_t i = 0; i < brushes.size(); i += 3) {
    EXPECT_TRUE(DeleteObject(brushes[i]));
    gone[i] = true;
  }
  // Steps through every fifth index and skips those already gone. Of the 1200 indexes visited, 400
  // are multiples of three, so 800 more brushes go and 3200 of the 6000 stay.
  for (std::size_t i = 1; i < brushes.size(); i += 5)
    if (!gone[i]) {
      EXPECT_TRUE(DeleteObject(brushes[i]));
      gone[i] = true;
    }
  // Made after the deletions, so freed places in the table are available. The old handles must
  // still fail below, so a new brush may not answer to a deleted handle's value.
  for (int i = 0; i < 500; ++i) {
    brushes.push_back(CreateSolidBrush(RGB(1, 2, i & 0xFF)));
    colours.push_back(RGB(1, 2, i & 0xFF));
    gone.push_back(false);
  }
  int live = 0;
  for (std::size_t i = 0; i < brushes.size(); ++i) {
    LOGBRUSH lb{};
    if (gone[i]) {
      // Both reading and deleting must fail for a handle that is gone; neither may reach an object
      // made later.
      EXPECT_EQ(GetObjectW(brushes[i], sizeof lb, &lb), 0) << i;
      EXPECT_FALSE(DeleteObject(brushes[i])) << i;
      continue;
    }
    ++live;
    ASSERT_EQ(GetObjectW(brushes[i], sizeof lb, &lb), int(sizeof lb)) << i;
    EXPECT_EQ(lb.lbColor, colours[i]) << i;
  }
  // 3200 survivors and 500 new brushes make 3700 live ones.
  EXPECT_EQ(GdiObjectCount(), before + live);
  for (std::size_t i = 0; i < brushes.size(); ++i) {
    if (!gone[i]) {
      EXPECT_TRUE(DeleteObject(brushes[i]));
    }
  }
  EXPECT_EQ(GdiObjectCount(), before);
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
}

// Drawing goes round many brushes, more than a thread keeps at hand, each
// filling its own pixel; one deleted midway fails while the others go on,
// and a handle of another kind, or one never made, names nothing.
TEST(Objects, BrushesUsedInTurnEachFillTheirOwnColour) {
  Canvas canvas(24, 1);
  std::vector<HBRUSH> brushes;
  for (int i = 0; i < 24; ++i) brushes.push_back(CreateSolidBrush(RGB(10 * i, 255 - 10 * i, i)));
  for (int round = 0; round < 3; ++round) {
    // By the third round brush 5 has been used twice, so a fill that still trusted an earlier
    // lookup would go on painting.
    if (round == 2) EXPECT_TRUE(DeleteObject(brushes[5]));
    // Clearing to white lets the pixel of the failed fill be told from one painted in an earlier
    // round.
    canvas.Clear(RGB(255, 255, 255));
    for (int i = 0; i < 24; ++i) {
      // The right and bottom edges are exclusive, so this is the single pixel i.
      RECT px{i, 0, i + 1, 1};
      EXPECT_EQ(FillRect(canvas.dc(), &px, brushes[std::size_t(i)]), round < 2 || i != 5) << round << " " << i;
    }
    for (int i = 0; i < 24; ++i)
      EXPECT_EQ(GetPixel(canvas.dc(), i, 0), round == 2 && i == 5 ? RGB(255, 255, 255) : RGB(10 * i, 255 - 10 * i, i))
          << round << " " << i;
  }
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  RECT all{0, 0, 24, 1};
  ASSERT_EQ(GetObjectType(pen), OBJ_PEN);
  // A handle is checked for its kind as well as for being alive: the pen is valid, yet the fill
  // refuses it.
  EXPECT_FALSE(FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(pen))) << "a pen is no brush";
  EXPECT_EQ(CombineRgn(rgn, rgn, reinterpret_cast<HRGN>(brushes[0]), RGN_OR), ERROR) << "a brush is no region";
  EXPECT_EQ(SelectClipRgn(canvas.dc(), reinterpret_cast<HRGN>(pen)), ERROR);
  // Handles are tagged with their kind in the low bits; this tag is none.
  const auto never = reinterpret_cast<HGDIOBJ>(reinterpret_cast<std::uintptr_t>(pen) | 0xF);
  EXPECT_EQ(GetObjectType(never), 0u);
  EXPECT_FALSE(DeleteObject(never));
  for (std::size_t i = 0; i < brushes.size(); ++i)
    if (i != 5) EXPECT_TRUE(DeleteObject(brushes[i]));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(rgn));
}

TEST(Objects, SystemColoursCanChangeAndBrushesFollow) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  // An index beyond the known system colours gives 0.
  EXPECT_EQ(GetSysColor(99), 0u);
  const int idx[] = {COLOR_BTNFACE};
  const COLORREF col[] = {RGB(1, 2, 3)};
  ASSERT_TRUE(SetSysColors(1, idx, col));
  Canvas c(2, 2);
  RECT rc{0, 0, 2, 2};
  // The brush is fetched after the change and must paint the new colour.
  FillRect(c.dc(), &rc, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(c.Color(0, 0), RGB(1, 2, 3));
  // The system colours are not tied to one DC; left changed, they would reach other tests that
  // read them.
  ResetSysColors();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
}

TEST(DC, SelectObjectReturnsThePreviousObject) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  HPEN pen = CreatePen(PS_SOLID, 2, 0);
  // The result is the object that was selected, which a caller needs in order to put it back
  // later.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), HGDIOBJ(pen));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), HGDIOBJ(pen));
  HBITMAP first = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
  BITMAP bm;
  GetObjectW(first, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1) << "a new memory DC holds a 1x1 monochrome bitmap";
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // The depth a memory DC reports is that of the bitmap it holds, so a new one answers 1.
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  // Null names no object, so nothing is selected and null comes back.
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  DeleteObject(pen);
  DeleteDC(dc);
  EXPECT_FALSE(DeleteDC(dc));
}

// Selecting what a DC already holds answers that object again; once its
// handle is deleted the handle no longer selects, though the DC keeps
// drawing with the object until it is replaced.
TEST(DC, ReselectingAHeldObjectAnswersItUntilItsHandleIsDeleted) {
  // Makers are functions rather than handles so that each case creates its object inside its own
  // scope and deletes it there.
  struct Case {
    const char* name;
    HGDIOBJ (*make)();
    UINT type;
  };
  const Case cases[] = {
      {"pen", [] { return HGDIOBJ(CreatePen(PS_SOLID, 1, RGB(255, 0, 0))); }, OBJ_PEN},
      {"brush", [] { return HGDIOBJ(CreateSolidBrush(RGB(0, 0, 255))); }, OBJ_BRUSH},
      {"font", [] {
         LOGFONTW lf{};
         lf.lfHeight = -12;
         const char16_t face[] = u"Tahoma";
         // The end of the array lies past the terminator, so the face name is copied with its
         // closing zero.
         std::copy(std::begin(face), std::end(face), lf.lfFaceName);
         return HGDIOBJ(CreateFontIndirectW(&lf));
       }, OBJ_FONT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(8, 8);
    HGDIOBJ obj = c.make();
    const HGDIOBJ stock = SelectObject(canvas.dc(), obj);
    ASSERT_NE(stock, nullptr);
    // The object is both the previous and the new selection, so its own handle is the right
    // answer.
    EXPECT_EQ(SelectObject(canvas.dc(), obj), obj);
    EXPECT_EQ(SelectObject(canvas.dc(), obj), obj);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), c.type), obj);
    EXPECT_TRUE(DeleteObject(obj));
    // The DC still holds the object, but a selection goes by handle, and this handle is no longer
    // valid.
    EXPECT_EQ(SelectObject(canvas.dc(), obj), nullptr) << "a deleted handle selects nothing";
    EXPECT_EQ(GetCurrentObject(canvas.dc(), c.type), obj) << "the DC keeps what it holds";
    // The return value is the old handle although it has been deleted, as that is what the DC was
    // holding.
    EXPECT_EQ(SelectObject(canvas.dc(), stock), obj);
    // After the replacement neither the handle table nor the DC offers a way back to the object.
    EXPECT_EQ(SelectObject(canvas.dc(), obj), nullptr);
  }
  // The pen deleted while held still draws.
  Canvas canvas(8, 8);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const HGDIOBJ old = SelectObject(canvas.dc(), red);
  DeleteObject(red);
  EXPECT_EQ(SelectObject(canvas.dc(), red), nullptr);
  MoveToEx(canvas.dc(), 0, 2, nullptr);
  LineTo(canvas.dc(), 8, 2);
  // Drawing uses the pen held by the DC, so the red line appears although its handle is gone.
  EXPECT_EQ(GetPixel(canvas.dc(), 3, 2), RGB(255, 0, 0));
  SelectObject(canvas.dc(), old);
  // A fill names its brush by handle: the held brush fills until its handle
  // is deleted, then the fill fails and paints nothing.
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const HGDIOBJ oldBrush = SelectObject(canvas.dc(), blue);
  RECT top{0, 0, 8, 1}, bottom{0, 7, 8, 8};
  EXPECT_TRUE(FillRect(canvas.dc(), &top, blue));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), RGB(0, 0, 255));
  DeleteObject(blue);
  // Unlike the line above, a fill looks its brush up by handle, so being held by the DC does not
  // help. The rectangle is a fresh one, so white pixels prove that nothing was painted.
  EXPECT_FALSE(FillRect(canvas.dc(), &bottom, blue));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 7), RGB(255, 255, 255));
  SelectObject(canvas.dc(), oldBrush);
  // So does one not selected, filled with twice before its handle goes.
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT left{0, 1, 1, 7}, right{7, 1, 8, 7};
  EXPECT_TRUE(FillRect(canvas.dc(), &left, green));
  // The repeat gives a lookup that remembers handles the chance to answer from memory, which the
  // deletion below must end.
  EXPECT_TRUE(FillRect(canvas.dc(), &left, green));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 3), RGB(0, 255, 0));
  DeleteObject(green);
  EXPECT_FALSE(FillRect(canvas.dc(), &right, green));
  EXPECT_EQ(GetPixel(canvas.dc(), 7, 3), RGB(255, 255, 255));
}

TEST(DC, BitmapLivesInOneDCAndIsNotDeletedWhileSelected) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ oldA = SelectObject(a, bmp);
  ASSERT_NE(oldA, nullptr);
  // A bitmap can be selected into one DC at a time; the second selection fails and leaves the
  // bitmap with the first.
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  // Deletion is refused while a DC holds the bitmap, unlike the pens, brushes and fonts above,
  // whose handles can go at any time.
  EXPECT_FALSE(DeleteObject(bmp));
  SelectObject(a, oldA);
  EXPECT_NE(SelectObject(b, bmp), nullptr);
  DeleteDC(b);  // frees the bitmap again
  EXPECT_TRUE(DeleteObject(bmp));
  DeleteDC(a);
}

TEST(DC, CompatibleBitmapFollowsTheSelectedBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The new DC still holds its one-bit default bitmap, so a compatible bitmap is monochrome until
  // a colour one is selected.
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP bm;
  GetObjectW(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP colour = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  HBITMAP c2 = CreateCompatibleBitmap(dc, 8, 8);
  GetObjectW(c2, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // A zero width or height makes no new bitmap: both calls return one and the same handle, so
  // there is nothing here to delete.
  EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 5), CreateCompatibleBitmap(dc, 5, 0)) << "the stock bitmap";
  // The colour bitmap must leave the DC before the loop can delete it.
  SelectObject(dc, old);
  for (HBITMAP b : {mono, colour, c2}) DeleteObject(b);
  DeleteDC(dc);
}

TEST(DC, SaveAndRestoreIncludingRelativeLevels) {
  Canvas c(10, 10);
  HDC dc = c.dc();
  SetTextColor(dc, RGB(1, 1, 1));
  // SaveDC returns the depth of the stack after the save, and an absolute restore takes that
  // number.
  EXPECT_EQ(SaveDC(dc), 1);
  SetTextColor(dc, RGB(2, 2, 2));
  SetWindowOrgEx(dc, 5, 5, nullptr);
  IntersectClipRect(dc, 0, 0, 3, 3);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(3, 3, 3));
  EXPECT_EQ(SaveDC(dc), 3);
  // A negative level counts back from the top: -1 undoes the latest save and removes it. The first
  // call returns to the state at save 3, the second to that at save 2.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(3, 3, 3));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(2, 2, 2));
  POINT org;
  GetWindowOrgEx(dc, &org);
  // The window origin was set between saves 1 and 2, so it must come back together with the second
  // colour.
  EXPECT_EQ(org, (POINT{5, 5}));
  EXPECT_FALSE(RestoreDC(dc, 2)) << "level 2 is gone";
  // A positive number names a level directly; restoring level 1 empties the stack, which is why
  // the next relative restore fails.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
  // GetClipRgn fills a region that must already exist, so an empty one is made to receive the
  // result.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, rgn), 0) << "the clip region was restored to none";
  EXPECT_FALSE(RestoreDC(dc, -1));
  DeleteObject(rgn);
}

TEST(DC, ClipModes) {
  // The flags tell whether a point in the first region alone, the second alone or both stays
  // visible. RGN_DIFF keeps the first region less the overlap, while RGN_COPY drops the first
  // region altogether.
  struct Case {
    int mode;
    bool inA, inB, inBoth;
  } cases[] = {
      {RGN_AND, false, false, true}, {RGN_OR, true, true, true},   {RGN_XOR, true, true, false},
      {RGN_DIFF, true, false, false}, {RGN_COPY, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    Canvas c(20, 20);
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15);
    SelectClipRgn(c.dc(), a);
    EXPECT_NE(ExtSelectClipRgn(c.dc(), b, k.mode), ERROR);
    // With squares [0,10) and [5,15), the point 2,2 lies in the first alone, 12,12 in the second
    // alone and 7,7 in both.
    EXPECT_EQ(PtVisible(c.dc(), 2, 2), k.inA);
    EXPECT_EQ(PtVisible(c.dc(), 12, 12), k.inB);
    EXPECT_EQ(PtVisible(c.dc(), 7, 7), k.inBoth);
    DeleteObject(a);
    DeleteObject(b);
  }
}

TEST(DC, ClipRegionIsCopiedAndStaysInDeviceCoordinates) {
  Canvas c(20, 20);
  HRGN r = CreateRectRgn(2, 2, 6, 6);
  EXPECT_EQ(SelectClipRgn(c.dc(), r), SIMPLEREGION);
  OffsetRgn(r, 10, 10);  // the DC keeps its own copy
  // The origin shifts logical coordinates by 3 but leaves the clip where it is on the device.
  SetViewportOrgEx(c.dc(), 3, 0, nullptr);
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.dc(), got), 1);
  RECT box;
  GetRgnBox(got, &box);
  EXPECT_EQ(box, (RECT{2, 2, 6, 6}));
  GetClipBox(c.dc(), &box);
  // GetClipBox answers in logical units, so device columns 2..6 become -1..3, while GetClipRgn
  // above gave device units.
  EXPECT_EQ(box, (RECT{-1, 2, 3, 6}));
  // Logical columns -1..0 are device columns 2..3, the left edge of the clip; what remains is
  // still a single rectangle.
  EXPECT_EQ(ExcludeClipRect(c.dc(), -1, 2, 0, 6), SIMPLEREGION);
  // A null region is accepted for a plain copy, where it removes the clip, but there is nothing to
  // intersect with.
  EXPECT_EQ(ExtSelectClipRgn(c.dc(), nullptr, RGN_AND), ERROR);
  EXPECT_EQ(SelectClipRgn(c.dc(), nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(c.dc(), got), 0);
  GetClipBox(c.dc(), &box);
  // Without a clip the box is the whole 20x20 surface, moved by the origin to start at -3.
  EXPECT_EQ(box, (RECT{-3, 0, 17, 20}));
  RECT off{100, 100, 120, 120};
  EXPECT_FALSE(RectVisible(c.dc(), &off));
  DeleteObject(r);
  DeleteObject(got);
}

TEST(DC, AttributesAndCaps) {
  Canvas c(30, 20);
  HDC dc = c.dc();
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // A mode outside the known values returns 0 and is not taken for a previous mode; SetROP2
  // behaves alike.
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(SetROP2(dc, 0), 0);
  EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  POINT old;
  // The old origin comes back through the last argument, not as the return value.
  SetBrushOrgEx(dc, 3, 4, &old);
  EXPECT_EQ(old, (POINT{0, 0}));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  // The resolution a memory DC reports is the size of its bitmap, here the 30x20 canvas.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 30);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 20);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  // Changes the resolution for the screen as a whole, and a DC that exists already reports the new
  // value at once.
  SetScreenLogPixels(144);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
  EXPECT_EQ(GetScreenLogPixels(), 144);
  SetScreenLogPixels(0);
  EXPECT_EQ(GetScreenLogPixels(), 96) << "no resolution is the default one";
  // Leaves the default in place for the tests that follow.
  SetScreenLogPixels(96);
  EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
}

TEST(DC, SurfaceDCDrawsOnForeignMemoryWithOriginAndVisibleRegion) {
  gdi::ImageBGRA window(20, 10, 0x00FFFFFF);
  HRGN visible = CreateRectRgn(0, 0, 5, 5);
  // The visible region is measured from the origin: its 5x5 square covers window columns 10..14
  // and rows 2..6.
  HDC dc = CreateSurfaceDC(window.view(), POINT{10, 2}, visible);
  RECT all{0, 0, 100, 100};
  // The fill reaches far past the region, so the pixels just outside test the clipping.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(window.at(10, 2), 0u);
  EXPECT_EQ(window.at(14, 6), 0u);
  EXPECT_EQ(window.at(15, 6), 0x00FFFFFFu);
  EXPECT_EQ(window.at(9, 2), 0x00FFFFFFu);
  // A DC over a window's surface reports itself as an ordinary DC, not a memory one.
  EXPECT_EQ(GetDCObjectType(dc), OBJ_DC);
  RECT box;
  GetClipBox(dc, &box);
  // The visible region bounds the clip box even though no clip was selected.
  EXPECT_EQ(box, (RECT{0, 0, 5, 5}));
  DeleteDC(dc);
  DeleteObject(visible);
}

TEST(Objects, StockBrushesAreNotTakenForSystemColourIndexes) {
  // FillRect reads the values 1..31 as "system colour index + 1"; no real
  // handle may fall in that range, or a stock brush paints a system colour.
  const struct {
    int stock;
    COLORREF color;
  } cases[] = {{WHITE_BRUSH, RGB(255, 255, 255)}, {LTGRAY_BRUSH, RGB(192, 192, 192)},
               {GRAY_BRUSH, RGB(128, 128, 128)},  {DKGRAY_BRUSH, RGB(64, 64, 64)},
               {BLACK_BRUSH, RGB(0, 0, 0)}};
  for (const auto& c : cases) {
    Canvas canvas(4, 4, RGB(1, 2, 3));
    const RECT r{0, 0, 4, 4};
    // Were a stock handle as small as 31, this would paint a system colour instead of the brush's
    // own.
    FillRect(canvas.dc(), &r, HBRUSH(GetStockObject(c.stock)));
    EXPECT_EQ(canvas.Color(2, 2), c.color) << c.stock;
  }
  Canvas canvas(4, 4, RGB(1, 2, 3));
  const RECT r{0, 0, 4, 4};
  // The index form itself: a small number cast to a brush handle, one above the colour's index so
  // that index 0 differs from null.
  FillRect(canvas.dc(), &r, HBRUSH(std::uintptr_t(COLOR_BTNFACE + 1)));
  EXPECT_EQ(canvas.Color(2, 2), GetSysColor(COLOR_BTNFACE));
}

namespace {

// A window's visible region: its client with a hole per child, as a
// parent with many hosted controls has.
HRGN visibleWithHoles(int width, int height) {
  HRGN visible = CreateRectRgn(0, 0, width, height);
  // Holes of 4x3 pixels repeat every 7 columns and 5 rows, odd rows shifted by one. A 40x24 area
  // gets rows at y = 1, 6, 11, 16 and 21 with 6, 5, 6, 5 and 6 holes, 28 in all, so the region
  // breaks into many rectangles.
  for (int y = 1; y + 3 <= height; y += 5)
    for (int x = 1 + (y / 5) % 2; x + 4 <= width; x += 7) {
      HRGN hole = CreateRectRgn(x, y, x + 4, y + 3);
      CombineRgn(visible, visible, hole, RGN_DIFF);
      DeleteObject(hole);
    }
  return visible;
}

}  // namespace

TEST(DC, ClipPutBackPaintsAsTheSameClipMadeAnew) {
  // Each step changes the clip (or puts an earlier one back); a fill of the
  // whole surface must then paint exactly the visible region within the
  // clip the step leaves, which a model of region operations keeps.
  constexpr int W = 40, H = 24;
  const POINT origin{3, 2};
  // With the origin at 3,2, the extra size leaves a margin of three columns and two rows on all
  // sides, where painting outside the region would show.
  gdi::ImageBGRA window(W + 6, H + 4, 0x00FFFFFF);
  HRGN visible = visibleWithHoles(W, H);
  HDC dc = CreateSurfaceDC(window.view(), origin, visible);
  HRGN model = nullptr;  // none: no clip region
  // Keeps a copy, so the caller may go on using or delete its region. The old model is deleted
  // first, so the argument must not be the model itself.
  auto setModel = [&](HRGN AFrom) {
    if (model) DeleteObject(model);
    model = nullptr;
    if (!AFrom) return;
    model = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(model, AFrom, nullptr, RGN_COPY);
  };
  auto combineModel = [&](const RECT& r, int mode) {  // RGN_AND or RGN_DIFF
    // No clip means everything is visible, so the first operation starts from a rectangle larger
    // than the surface.
    if (!model) model = CreateRectRgn(-100, -100, 200, 200);
    HRGN rect = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(model, model, rect, mode);
    DeleteObject(rect);
  };
  std::uint32_t paint = 0x000000;
  auto check = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    // Each check paints in a colour not used before, so a pixel left over from an earlier step
    // cannot pass for one painted now.
    paint += 0x010203;
    HBRUSH brush = CreateSolidBrush(RGB(paint >> 16, (paint >> 8) & 0xFF, paint & 0xFF));
    RECT all{-10, -10, 100, 100};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    int wrong = 0;
    for (int y = 0; y < H + 4; ++y)
      for (int x = 0; x < W + 6; ++x) {
        const int dx = x - origin.x, dy = y - origin.y;
        // A pixel should be painted when it lies in the client area, outside the holes and within
        // the model's clip, all measured from the origin.
        const bool shown = dx >= 0 && dy >= 0 && dx < W && dy < H && PtInRegion(visible, dx, dy) &&
                           (!model || PtInRegion(model, dx, dy));
        const bool painted = (window.at(x, y) & 0x00FFFFFF) == paint;
        // Reports the first three wrong pixels in detail; the total is checked after the loop.
        if (shown != painted && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " shown " << shown;
      }
    EXPECT_EQ(wrong, 0);
  };
  check("no clip");
  IntersectClipRect(dc, 2, 1, 30, 20);
  combineModel(RECT{2, 1, 30, 20}, RGN_AND);
  check("intersected");
  // Holds the clip outside the DC as well, so that it can be put back by a restore, by selecting
  // the region and by building it again from its rectangle.
  HRGN before = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc, before), 1);
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, 5, 5, 12, 9);
  combineModel(RECT{5, 5, 12, 9}, RGN_DIFF);
  check("a rectangle left out");
  RestoreDC(dc, saved);
  // The restore must bring back the clip as it was at the save, which is the region copied just
  // before it.
  setModel(before);
  check("the saved state restored");
  ExcludeClipRect(dc, 0, 0, 40, 3);
  combineModel(RECT{0, 0, 40, 3}, RGN_DIFF);
  check("the top left out");
  SelectClipRgn(dc, before);
  setModel(before);
  check("the clip selected back");
  ExcludeClipRect(dc, 20, 0, 40, 24);
  combineModel(RECT{20, 0, 40, 24}, RGN_DIFF);
  check("the right left out");
  SelectClipRgn(dc, nullptr);
  // A null model stands for the removed clip, so the whole visible region must be painted again.
  setModel(nullptr);
  check("no clip again");
  IntersectClipRect(dc, 2, 1, 30, 20);
  // The same rectangle as in the first intersection, so the earlier copy describes the result and
  // no new model is needed.
  setModel(before);
  check("the same clip made anew");
  // Reaches past the previous clip on the right, to 33 against 30, so narrowing that clip would
  // not be enough.
  HRGN other = CreateRectRgn(8, 4, 33, 18);
  SelectClipRgn(dc, other);
  setModel(other);
  check("another clip");
  RestoreDC(dc, saved);  // nothing saved any more: fails, the clip stays
  check("a failed restore");
  DeleteObject(other);
  DeleteObject(before);
  setModel(nullptr);
  // The DC goes before the visible region it was made with.
  DeleteDC(dc);
  DeleteObject(visible);
}

TEST(DC, ClipOfAReselectedBitmapFollowsItsSize) {
  // The same clip (none) over bitmaps of two sizes: each fill covers the
  // bitmap selected then, whichever was filled before.
  Canvas c(10, 6, RGB(255, 255, 255));
  HBITMAP big = CreateBitmap(16, 12, 1, 32, nullptr);
  RECT all{0, 0, 100, 100};
  // Fills the 10x6 bitmap first, so an extent remembered from it would be too small for the 16x12
  // one selected next.
  FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ small = SelectObject(c.dc(), big);
  FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  gdi::Surface s = gdi::GetBitmapSurface(big);
  // The far corner and a point beyond column 9 are both outside the small bitmap, so black there
  // proves that the new size is used.
  EXPECT_EQ(s.at(15, 11) & 0x00FFFFFF, 0u);
  EXPECT_EQ(s.at(12, 3) & 0x00FFFFFF, 0u);
  SelectObject(c.dc(), small);
  // Set while the small bitmap is selected; the clip belongs to the DC and stays when the bitmap
  // changes.
  IntersectClipRect(c.dc(), 0, 0, 4, 4);
  SelectObject(c.dc(), big);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(c.dc(), &all, white);
  // The clip ends before column 4: 3,3 turns white, while 4,3 keeps the black of the earlier fill.
  EXPECT_EQ(s.at(3, 3) & 0x00FFFFFF, 0x00FFFFFFu);
  EXPECT_EQ(s.at(4, 3) & 0x00FFFFFF, 0u);
  SelectObject(c.dc(), small);
  // Removed while the small bitmap is selected, so the full extent has to be taken again from the
  // large one after the switch.
  SelectClipRgn(c.dc(), nullptr);
  SelectObject(c.dc(), big);
  FillRect(c.dc(), &all, white);
  EXPECT_EQ(s.at(15, 11) & 0x00FFFFFF, 0x00FFFFFFu);
  // Frees the large bitmap for deletion and gives the canvas its own bitmap back before its
  // destructor runs.
  SelectObject(c.dc(), small);
  DeleteObject(white);
  DeleteObject(big);
}

// After a rectangle found wholly visible, RectVisible still answers each
// later rectangle from the clip itself: one outside every part of the clip,
// in a gap between parts or beside the first, is not visible.
TEST(DC, RectVisibleAfterAWhollyVisibleRectangleAnswersFromTheClip) {
  struct Case {
    const char* name;
    std::vector<RECT> clip;  // the clip's parts
    RECT first;              // wholly inside one part
    RECT probe;
    bool visible;
    // The default is an empty rectangle, which the loop takes as no hole.
    RECT hole{};  // taken out of the parts
  };
  // The probes aim at places where a shortcut would go wrong: the gap between two parts, the
  // inside of a hole, and for the diagonal parts a corner that their common bounds 0..30 contain
  // but neither part does.
  const Case cases[] = {
      {"one part, inside it", {{0, 0, 30, 10}}, {2, 2, 6, 8}, {20, 1, 29, 9}, true},
      {"one part, beside it", {{0, 0, 30, 10}}, {2, 2, 6, 8}, {31, 1, 35, 9}, false},
      {"two parts side by side, in the gap", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {2, 2, 6, 8}, {12, 2, 18, 8}, false},
      {"two parts side by side, in the other", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {2, 2, 6, 8}, {22, 2, 28, 8}, true},
      {"two parts one above the other, between", {{0, 0, 30, 10}, {0, 20, 30, 30}}, {2, 2, 6, 8}, {2, 12, 6, 18},
       false},
      {"a part with a hole, in the hole", {{0, 0, 30, 30}}, {1, 1, 4, 4}, {12, 12, 18, 18}, false, {10, 10, 20, 20}},
      {"a part with a hole, under it", {{0, 0, 30, 30}}, {1, 1, 4, 4}, {12, 22, 18, 28}, true, {10, 10, 20, 20}},
      {"diagonal parts, their bounds' corner", {{0, 0, 10, 10}, {20, 20, 30, 30}}, {2, 2, 8, 8}, {22, 2, 28, 8},
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(40, 40);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // Joins the parts one by one into a region that starts empty; the hole is cut afterwards, or a
    // later part could fill it again.
    for (const RECT& part : k.clip) {
      HRGN r = CreateRectRgn(part.left, part.top, part.right, part.bottom);
      CombineRgn(clip, clip, r, RGN_OR);
      DeleteObject(r);
    }
    if (k.hole.right > k.hole.left) {
      HRGN hole = CreateRectRgn(k.hole.left, k.hole.top, k.hole.right, k.hole.bottom);
      CombineRgn(clip, clip, hole, RGN_DIFF);
      DeleteObject(hole);
    }
    SelectClipRgn(c.dc(), clip);
    // The DC works from its own copy, so the region can be deleted before the questions are asked.
    DeleteObject(clip);
    // Must come before the probe: a wholly visible answer is what RectVisible may remember, and a
    // failure here would make the case meaningless.
    ASSERT_TRUE(RectVisible(c.dc(), &k.first));
    EXPECT_EQ(RectVisible(c.dc(), &k.probe) != FALSE, k.visible);
    // Asked twice: the second answer comes from what the first remembered.
    EXPECT_EQ(RectVisible(c.dc(), &k.probe) != FALSE, k.visible);
  }
}

// What was found wholly visible belongs to the clip it was found in: a clip
// narrowed meanwhile answers from itself, and the clip put back answers as
// before the narrowing.
TEST(DC, RectVisibleUnderAClipNarrowedAndPutBack) {
  Canvas c(40, 40);
  // The outer clip spans columns 0..30, so beside lies within it and outside does not.
  IntersectClipRect(c.dc(), 0, 0, 30, 10);
  const RECT cell{2, 2, 8, 8}, beside{20, 2, 28, 8}, outside{31, 2, 35, 8};
  ASSERT_TRUE(RectVisible(c.dc(), &cell));
  struct Step {
    const char* name;
    std::function<void(HDC)> change;
    RECT probe;
    bool visible;
  };
  // The steps share one DC and depend on their order: a step with an empty change asks about the
  // clip the previous one left, and each narrowing saves a state that the following restore pops.
  // Narrowed to columns 0..5, the clip shows nothing of beside (20..28); narrowed by the region to
  // 10..30, it shows nothing of cell (2..8).
  const Step steps[] = {
      {"narrowed to the cell's left", [](HDC dc) { SaveDC(dc); IntersectClipRect(dc, 0, 0, 5, 10); }, beside, false},
      {"the same, inside it", [](HDC) {}, RECT{1, 1, 4, 4}, true},
      {"put back", [](HDC dc) { RestoreDC(dc, -1); }, beside, true},
      {"put back, outside", [](HDC) {}, outside, false},
      {"narrowed again by a region", [](HDC dc) {
         SaveDC(dc);
         HRGN r = CreateRectRgn(10, 0, 30, 10);
         ExtSelectClipRgn(dc, r, RGN_AND);
         DeleteObject(r);
       }, cell, false},
      {"put back again", [](HDC dc) { RestoreDC(dc, -1); }, cell, true},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(k.name);
    k.change(c.dc());
    EXPECT_EQ(RectVisible(c.dc(), &k.probe) != FALSE, k.visible);
  }
}

// A rectangle once found wholly visible answers the rectangles inside it at
// once: every later change of the clip, the state or the surface must still
// be seen by the next question.
TEST(DC, RectVisibleSeesEveryClipChangeAfterAWhollyVisibleRectangle) {
  // At 8x8 the bitmap ends before the probe at 12..14, so selecting it is enough to hide the probe
  // without touching the clip.
  const HBITMAP small = CreateBitmap(8, 8, 1, 32, nullptr);
  struct Case {
    const char* name;
    std::function<void(HDC)> change;
    RECT probe;  // inside the rectangle first found visible
    bool visible;
  };
  // Most probes lie at 12..14, inside the remembered 10..20. The moved clip lands on columns
  // 30..70 and misses them. In the last case logical 2..4 plus the origin of 10 is device 12..14,
  // so the answer must be worked out in device units.
  const Case cases[] = {
      {"nothing changed", [](HDC) {}, {12, 12, 14, 14}, true},
      {"excluded", [](HDC dc) { ExcludeClipRect(dc, 11, 11, 15, 15); }, {12, 12, 14, 14}, false},
      {"excluded beside it", [](HDC dc) { ExcludeClipRect(dc, 0, 0, 9, 9); }, {12, 12, 14, 14}, true},
      {"intersected elsewhere", [](HDC dc) { IntersectClipRect(dc, 0, 0, 5, 5); }, {12, 12, 14, 14}, false},
      {"region selected",
       [](HDC dc) {
         HRGN r = CreateRectRgn(0, 0, 4, 4);
         SelectClipRgn(dc, r);
         DeleteObject(r);
       },
       {12, 12, 14, 14}, false},
      {"region combined",
       [](HDC dc) {
         HRGN r = CreateRectRgn(10, 10, 16, 16);
         ExtSelectClipRgn(dc, r, RGN_DIFF);
         DeleteObject(r);
       },
       {12, 12, 14, 14}, false},
      {"clip moved",
       [](HDC dc) {
         IntersectClipRect(dc, 0, 0, 40, 40);
         OffsetClipRgn(dc, 30, 0);
       },
       {12, 12, 14, 14}, false},
      {"clipped state restored", [](HDC dc) { RestoreDC(dc, -1); }, {12, 12, 14, 14}, false},
      {"smaller bitmap selected", [&](HDC dc) { SelectObject(dc, small); }, {12, 12, 14, 14}, false},
      {"origin moved, the clip stays", [](HDC dc) { SetViewportOrgEx(dc, 10, 10, nullptr); }, {2, 2, 4, 4},
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Canvas c(40, 40);
    // Remembered because one case selects another bitmap; the canvas needs its own back at the
    // end.
    const HGDIOBJ own = GetCurrentObject(c.dc(), OBJ_BITMAP);
    // This small clip goes into the saved state, so that the case which restores it has something
    // narrower to return to.
    IntersectClipRect(c.dc(), 0, 0, 5, 5);
    SaveDC(c.dc());
    SelectClipRgn(c.dc(), nullptr);  // the whole surface; the saved state keeps the small clip
    const RECT whole{10, 10, 20, 20};
    // Plants the remembered rectangle that the change below has to invalidate or leave standing.
    ASSERT_TRUE(RectVisible(c.dc(), &whole));
    k.change(c.dc());
    EXPECT_EQ(RectVisible(c.dc(), &k.probe) != FALSE, k.visible);
    // Puts the canvas's bitmap back and releases the small one, which must be out of any DC before
    // it is deleted after the loop.
    SelectObject(c.dc(), own);
  }
  DeleteObject(small);
}
