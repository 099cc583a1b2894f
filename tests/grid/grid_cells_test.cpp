// Shared hit tests, cell view infos (geometry, text placement, mouse state,
// hints) and the view-info cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/core/cxCanvasText.h"
#include "platform/rtl/ustring.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using grid::TcxCustomGridHitTest;
using grid::TcxGridCellState;

// A cell of a view with a text, an alignment and optional borders.
class TextCell : public grid::TcxCustomGridViewCellViewInfo {
 public:
  using grid::TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo;
  rtl::String text = u"Diesel S10";
  ui::TAlignment horz = ui::TAlignment::taLeftJustify;
  core::TcxAlignmentVert vert = core::vaTop;
  bool multiLine = false;
  bool hotTrack = true;
  bool check = false;
  core::TcxBorders borders;
  int clicks = 0;
  ui::TFont font;

  bool CanShowHint() override { return true; }
  bool GetHotTrack() override { return hotTrack; }
  bool GetIsCheck() override { return check; }

 protected:
  rtl::String GetText() override { return text; }
  ui::TAlignment GetAlignmentHorz() override { return horz; }
  core::TcxAlignmentVert GetAlignmentVert() override { return vert; }
  bool GetMultiLine() override { return multiLine; }
  core::TcxBorders GetBorders() override { return borders; }
  int GetBorderWidth(core::TcxBorder) override { return 1; }
  void GetViewParams(core::TcxViewParams& AParams) override { AParams.Font = &font; }
  const rtl::ClassInfo* GetHitTestClass() override { return &grid::TcxGridNavigatorHitTest::classInfo(); }
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return grid::GridHitTests()->GetInstance<grid::TcxGridNavigatorHitTest>();
  }
  void Click() override { ++clicks; }
};

class Cells : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid();
    view = AddTopView(g, 2);
    Process();
  }
  std::unique_ptr<TextCell> makeCell() { return std::make_unique<TextCell>(view->ViewInfo()); }
  grid::TcxGrid* g = nullptr;
  TestGridView* view = nullptr;
};

TEST_F(Cells, TwoInstanceCallsGiveOneObjectWithTheSecondPoint) {
  auto* first = TcxCustomGridHitTest::Instance<grid::TcxGridViewNoneHitTest>(ui::TPoint{1, 2});
  const int cached = grid::GridHitTests()->Count();
  auto* second = TcxCustomGridHitTest::Instance<grid::TcxGridViewNoneHitTest>(ui::TPoint{30, 40});
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->Pos, (ui::TPoint{30, 40}));
  EXPECT_EQ(grid::GridHitTests()->Count(), cached);  // nothing made for the query
  struct Code {
    TcxCustomGridHitTest* hitTest;
    int code;
  };
  for (const Code c : {Code{TcxCustomGridHitTest::Instance<grid::TcxGridNoneHitTest>({}), grid::htNone},
                       Code{TcxCustomGridHitTest::Instance<grid::TcxGridViewNoneHitTest>({}), grid::htNone},
                       Code{TcxCustomGridHitTest::Instance<grid::TcxGridNavigatorHitTest>({}), 1},
                       Code{TcxCustomGridHitTest::Instance<grid::TcxGridCustomizationFormHitTest>({}), 2},
                       Code{TcxCustomGridHitTest::Instance<grid::TcxGridDesignSelectorHitTest>({}), 3}})
    EXPECT_EQ(c.hitTest->HitTestCode(), c.code) << rtl::StringToUtf8(c.hitTest->ClassName());
  EXPECT_EQ(TcxCustomGridHitTest::Instance<grid::TcxGridDesignSelectorHitTest>({})->Cursor(),
            lookandfeel::crcxSystemHand);
  // A point of the grid inside the view's site hits the view, on nothing.
  TcxCustomGridHitTest* h = g->ViewInfo()->GetHitTest(20, 20);
  ASSERT_EQ(h->ClassType(), &grid::TcxGridViewNoneHitTest::classInfo());
  EXPECT_EQ(static_cast<grid::TcxGridViewNoneHitTest*>(h)->GridView, view);
}

TEST_F(Cells, LinkingAHitTestToASecondCellUnlinksTheFirst) {
  auto a = makeCell(), b = makeCell();
  a->Calculate(0, 0, 50, 20);
  b->Calculate(50, 0, 50, 20);
  TcxCustomGridHitTest* h = a->GetHitTest(ui::TPoint{5, 5});
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->ViewInfo(), a.get());
  EXPECT_EQ(a->LinkedHitTest(), h);
  EXPECT_EQ(b->GetHitTest(ui::TPoint{60, 5}), h);  // the same shared object
  EXPECT_EQ(h->ViewInfo(), b.get());
  EXPECT_EQ(a->LinkedHitTest(), nullptr);
  EXPECT_EQ(b->GetHitTest(ui::TPoint{5, 5}), nullptr);  // not its point
  b.reset();  // a cell that goes leaves no hit test pointing at it
  EXPECT_EQ(h->ViewInfo(), nullptr);
}

struct GeometryCase {
  const char* name;
  ui::TAlignment horz;
  core::TcxAlignmentVert vert;
  rtl::String text;
  bool multiLine;
  // What the text bounds must satisfy against the text area.
  enum { LeftEdge, RightEdge, Centred, WholeArea, LeftOfArea } expect;
};

TEST_F(Cells, TextBoundsFollowTheAlignment) {
  const GeometryCase cases[] = {
      {"left", ui::TAlignment::taLeftJustify, core::vaTop, u"ab", false, GeometryCase::LeftEdge},
      {"right", ui::TAlignment::taRightJustify, core::vaBottom, u"ab", false, GeometryCase::RightEdge},
      {"centre", ui::TAlignment::taCenter, core::vaCenter, u"ab", false, GeometryCase::Centred},
      {"right, wider than the area", ui::TAlignment::taRightJustify, core::vaTop,
       u"Gasolina aditivada premium", false, GeometryCase::LeftOfArea},
      {"several lines, wider than the area", ui::TAlignment::taCenter, core::vaCenter,
       u"Gasolina aditivada premium", true, GeometryCase::WholeArea},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = makeCell();
    cell->horz = c.horz;
    cell->vert = c.vert;
    cell->text = c.text;
    cell->multiLine = c.multiLine;
    cell->borders = {core::bLeft, core::bBottom};
    cell->Calculate(10, 10, 60, 40);
    const ui::TRect area = cell->GetTextAreaBounds();
    // Borders of 1 on the left and bottom, then the 2-pixel text margin.
    EXPECT_EQ(area, (ui::TRect{13, 12, 68, 47}));
    const ui::TRect text = cell->TextBounds();
    const int width = cell->TextWidth();
    EXPECT_GT(width, 0);
    switch (c.expect) {
      case GeometryCase::LeftEdge:
        EXPECT_EQ(text.left, area.left);
        EXPECT_EQ(text.right, area.left + width);
        EXPECT_EQ(text.top, area.top);
        break;
      case GeometryCase::RightEdge:
        EXPECT_EQ(text.right, area.right);
        EXPECT_EQ(text.left, area.right - width);
        EXPECT_EQ(text.bottom, area.bottom);
        break;
      case GeometryCase::Centred:
        EXPECT_EQ(text.left, (area.left + area.right - width) / 2);
        EXPECT_EQ(text.right - text.left, width);
        EXPECT_NEAR((text.top + text.bottom) / 2, (area.top + area.bottom) / 2, 1);
        break;
      case GeometryCase::LeftOfArea: EXPECT_LT(text.left, area.left); break;
      case GeometryCase::WholeArea: EXPECT_EQ(text, area); break;
    }
    const int flags = cell->GetTextAttributes(true);
    EXPECT_EQ((flags & core::cxWordBreak) != 0, c.multiLine);
    EXPECT_EQ((flags & core::cxSingleLine) != 0, !c.multiLine);
  }
  // A cell of negative width is made 0 wide.
  auto cell = makeCell();
  cell->Calculate(ui::TRect{20, 0, 10, 10});
  EXPECT_EQ(cell->Bounds, (ui::TRect{20, 0, 20, 10}));
  EXPECT_EQ(cell->GetCellHeight(13), 17);
  // One line: the font's height and the margins.
  const int fontHeight = view->ViewInfo()->GetFontHeight(&cell->font);
  EXPECT_GT(fontHeight, 5);
  EXPECT_EQ(cell->GetTextCellHeight(view->ViewInfo()), fontHeight + 4);
}

// A font's height is measured again whenever its description differs from
// the ones measured (the same font object resized too), and the font is
// selected into the site's canvas whether measured or not.
TEST_F(Cells, AFontHeightFollowsTheFontsDescription) {
  grid::TcxCustomGridViewInfo* info = view->ViewInfo();
  ui::TFont font;
  font.SetSize(9);
  const int small = info->GetFontHeight(&font);
  font.SetSize(18);
  const int large = info->GetFontHeight(&font);
  EXPECT_GT(large, small);
  font.SetStyle({ui::fsBold});
  EXPECT_GE(info->GetFontHeight(&font), large);
  font.SetStyle({});
  ui::TFont same;
  same.Assign(&font);
  EXPECT_EQ(info->GetFontHeight(&same), large);
  font.SetSize(9);
  EXPECT_EQ(info->GetFontHeight(&font), small);
  EXPECT_EQ(info->GetCanvas()->TextHeight(u"Qq"), small);
  EXPECT_EQ(info->GetFontHeight(&same), large);
  EXPECT_EQ(info->GetCanvas()->TextHeight(u"Qq"), large);
}

TEST_F(Cells, AHintIsOfferedAtOnePixelOverflowAndNotAtAnExactFit) {
  auto cell = makeCell();
  cell->text = u"Etanol hidratado";
  cell->Calculate(0, 0, 200, 20);
  const int width = cell->TextWidth();
  struct Case {
    int areaWidth;
    bool hint;
  };
  for (const Case c : {Case{width, false}, Case{width - 1, true}, Case{width + 10, false}}) {
    // The text area is the bounds less 2 pixels on each side.
    cell->Calculate(0, 0, c.areaWidth + 4, 20);
    rtl::String hintText;
    bool multi = true;
    ui::TRect rect{};
    EXPECT_EQ(cell->NeedShowHint(ui::TPoint{5, 5}, hintText, multi, rect), c.hint) << c.areaWidth;
    if (c.hint) {
      EXPECT_EQ(hintText, cell->text);
      EXPECT_FALSE(multi);
      EXPECT_EQ(rect, cell->GetTextAreaBounds());
    }
  }
  // Outside its hint bounds, or pressed, a cell offers none.
  cell->Calculate(0, 0, width - 1 + 4, 20);
  rtl::String t;
  bool m = false;
  ui::TRect r{};
  EXPECT_FALSE(cell->NeedShowHint(ui::TPoint{500, 5}, t, m, r));
  cell->SetState(TcxGridCellState::gcsPressed);
  EXPECT_FALSE(cell->NeedShowHint(ui::TPoint{5, 5}, t, m, r));
}

TEST_F(Cells, TheMouseMovesACellThroughItsStates) {
  auto cell = makeCell();
  cell->Calculate(0, 0, 80, 20);
  TcxCustomGridHitTest* over = cell->GetHitTest(ui::TPoint{5, 5});
  ASSERT_NE(over, nullptr);
  auto* elsewhere = TcxCustomGridHitTest::Instance<grid::TcxGridViewNoneHitTest>(ui::TPoint{200, 5});
  const auto left = ui::TMouseButton::mbLeft;
  EXPECT_TRUE(cell->MouseMove(over, {}));
  EXPECT_EQ(cell->State(), TcxGridCellState::gcsSelected);
  EXPECT_TRUE(cell->MouseDown(over, left, {}));
  EXPECT_EQ(cell->State(), TcxGridCellState::gcsPressed);
  EXPECT_TRUE(cell->MouseUp(over, left, {}));
  EXPECT_EQ(cell->clicks, 1);
  EXPECT_EQ(cell->State(), TcxGridCellState::gcsNone);
  // Pressed, then the mouse leaves without capture: back to none, no click.
  cell->MouseDown(over, left, {});
  cell->MouseLeave();
  EXPECT_EQ(cell->State(), TcxGridCellState::gcsNone);
  EXPECT_FALSE(cell->MouseUp(elsewhere, left, {}));
  EXPECT_EQ(cell->clicks, 1);
  // A check cell toggles on each press; a release changes nothing.
  auto check = makeCell();
  check->check = true;
  check->Calculate(0, 0, 80, 20);
  TcxCustomGridHitTest* h = check->GetHitTest(ui::TPoint{5, 5});
  check->MouseMove(h, {});
  check->MouseDown(h, left, {});
  EXPECT_EQ(check->State(), TcxGridCellState::gcsPressed);
  EXPECT_FALSE(check->MouseUp(h, left, {}));
  EXPECT_EQ(check->State(), TcxGridCellState::gcsPressed);
  check->MouseDown(h, left, {});
  EXPECT_EQ(check->State(), TcxGridCellState::gcsSelected);
  // Right presses and cells that do not hot-track are not taken.
  EXPECT_FALSE(cell->MouseDown(over = cell->GetHitTest(ui::TPoint{5, 5}), ui::TMouseButton::mbRight, {}));
  cell->hotTrack = false;
  EXPECT_FALSE(cell->MouseMove(over, {}));
}

TEST_F(Cells, ClearingTheCacheVisitsOnlyTheMadeEntries) {
  grid::TcxCustomGridViewInfoCache* cache = view->ViewInfoCache();
  ASSERT_NE(cache, nullptr);
  cache->SetCount(1000000);
  EXPECT_EQ(cache->MadeCount(), 0);
  auto* a = static_cast<TestCacheItem*>(cache->Items(5));
  auto* b = static_cast<TestCacheItem*>(cache->Items(999999));
  EXPECT_EQ(cache->Items(5), a);
  EXPECT_EQ(cache->MadeCount(), 2);
  EXPECT_EQ(cache->FindItem(6), nullptr);
  cache->UnassignValues(true);
  EXPECT_EQ(a->cleared, 1);
  EXPECT_EQ(b->cleared, 1);
  EXPECT_EQ(cache->MadeCount(), 2);  // clearing made nothing new
  // Setting the count, even to the same value, frees every entry.
  cache->SetCount(1000000);
  EXPECT_EQ(cache->MadeCount(), 0);
  EXPECT_EQ(cache->FindItem(5), nullptr);
  EXPECT_NE(cache->Items(5), nullptr);
}

TEST_F(Cells, ClearingADetailsCacheAlsoClearsItsMasterRowUnlessKept) {
  grid::TcxGridLevel* detailLevel = view->Level()->Add();
  auto* pattern = g->CreateView<TestGridView>();
  pattern->Data()->addItem();
  detailLevel->SetGridView(pattern);
  view->Data()->ChangeDetailExpanding(1, true);
  auto* clone = static_cast<TestGridView*>(view->Data()->GetDetailDataController(1, 0)->Owner());
  view->ViewInfoCache()->SetCount(2);
  clone->ViewInfoCache()->SetCount(3);
  auto* masterRow = static_cast<TestCacheItem*>(view->ViewInfoCache()->Items(1));
  clone->ViewInfoCache()->UnassignValues(true);
  EXPECT_EQ(masterRow->cleared, 0);
  clone->ViewInfoCache()->UnassignValues(false);
  EXPECT_EQ(masterRow->cleared, 1);
  EXPECT_EQ(view->ViewInfoCache()->FindItem(0), nullptr);  // only the row that holds the detail
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// A cell painted on bitmaps: its own canvas may be chosen, and the user's
// drawing may take the whole cell or its background.
class PaintCell : public TextCell {
 public:
  using TextCell::TextCell;
  enum class Custom { none, cell, background };
  Custom custom = Custom::none;
  bool designSelected = false;
  core::TcxCanvas* ownCanvas = nullptr;
  ui::TColor color = ui::TColor(0xE0E0E0);
  ui::TColor borderColor = ui::TColor(0x0000C0);
  static constexpr ui::TColor kUser = ui::TColor(0x00C000);

  core::TcxCanvas* GetCanvas() override { return ownCanvas ? ownCanvas : TextCell::GetCanvas(); }
  bool GetIsDesignSelected() override { return designSelected; }
  ui::TColor GetBorderColor(core::TcxBorder) override { return borderColor; }

 protected:
  void GetViewParams(core::TcxViewParams& AParams) override {
    TextCell::GetViewParams(AParams);
    AParams.Color = color;
    AParams.TextColor = ui::clBlack;
  }
  bool HasCustomDraw() override { return custom == Custom::cell; }
  bool HasCustomDrawBackground() override { return custom == Custom::background; }
  // The user's drawing fills the whole cell and changes the look it was given.
  bool CustomDraw(core::TcxCanvas* ACanvas) override { return userDraws(ACanvas); }
  bool CustomDrawBackground(core::TcxCanvas* ACanvas) override { return userDraws(ACanvas); }

 private:
  bool userDraws(core::TcxCanvas* ACanvas) {
    ACanvas->FillRect(Bounds, kUser);
    Params.Color = ui::clYellow;
    Params.TextColor = ui::clYellow;
    return true;
  }
};

class CellPainting : public Cells {
 protected:
  static constexpr ui::TColor kPaper = ui::TColor(0xFF00FF);
  void SetUp() override {
    Cells::SetUp();
    bitmap = std::make_unique<core::TcxBitmap32>(100, 40);
    bitmap->cxCanvas()->FillRect(ui::TRect{0, 0, 100, 40}, kPaper);
    cell = std::make_unique<PaintCell>(view->ViewInfo());
    cell->borders = {core::bLeft, core::bTop, core::bRight, core::bBottom};
    cell->ownCanvas = bitmap->cxCanvas();
    cell->Calculate(ui::TRect{10, 5, 90, 35});
  }
  // A cell belongs to its view's layout: it goes before the grid does.
  void TearDown() override {
    cell.reset();
    Cells::TearDown();
  }
  ui::TColor at(int x, int y) { return bitmap->Canvas()->Pixels(x, y); }
  // Whether any pixel of the cell's text line differs from ABackground.
  bool textDrawn(ui::TColor ABackground) {
    for (int y = 8; y < 24; ++y)
      for (int x = 13; x < 80; ++x)
        if (at(x, y) != ABackground) return true;
    return false;
  }
  std::unique_ptr<core::TcxBitmap32> bitmap;
  std::unique_ptr<PaintCell> cell;
};

// Background, text, then the borders in the cell's own colour, even when
// the user's drawing took the cell and changed its look; the look is the
// cell's again afterwards.
TEST_F(CellPainting, ACellPaintsItsContentAndThenItsBordersInItsOwnLook) {
  struct Case {
    const char* name;
    PaintCell::Custom custom;
    const char* text;
    ui::TColor inside;  // a pixel below the text line
    bool text_drawn;
  };
  const Case cases[] = {
      {"plain", PaintCell::Custom::none, "Diesel S10", ui::TColor(0xE0E0E0), true},
      {"user draws the cell", PaintCell::Custom::cell, "Diesel S10", PaintCell::kUser, false},
      {"user draws the background", PaintCell::Custom::background, "Diesel S10", PaintCell::kUser, true},
      {"no text", PaintCell::Custom::none, "", ui::TColor(0xE0E0E0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bitmap->cxCanvas()->FillRect(ui::TRect{0, 0, 100, 40}, kPaper);
    cell->custom = c.custom;
    cell->text = rtl::Utf8ToString(c.text);
    cell->CalculateParamsNeeded();
    cell->Calculate(ui::TRect{10, 5, 90, 35});
    cell->Paint();
    EXPECT_EQ(at(50, 30), c.inside);
    EXPECT_EQ(textDrawn(c.inside), c.text_drawn);
    for (const ui::TPoint p : {ui::TPoint{10, 20}, ui::TPoint{50, 5}, ui::TPoint{89, 20}, ui::TPoint{50, 34}})
      EXPECT_EQ(at(p.x, p.y), ui::TColor(0x0000C0)) << p.x << "," << p.y;
    EXPECT_EQ(at(9, 20), kPaper);
    EXPECT_EQ(cell->Params.Color, ui::TColor(0xE0E0E0));
    EXPECT_EQ(cell->Params.TextColor, ui::clBlack);
  }
}

// A cell that keeps room on its left for a label it measures on its canvas
// in the label's font, as the filter bar measures its buttons: asking for
// its text area changes the canvas font.
class LabelledCell : public PaintCell {
 public:
  using PaintCell::PaintCell;
  ui::TFont labelFont;
  ui::TRect GetTextAreaBounds() override {
    core::TcxCanvas* canvas = GetCanvas();
    canvas->SetFont(&labelFont);
    ui::TRect r = PaintCell::GetTextAreaBounds();
    r.left += canvas->TextWidth(u"Placa:") + 2;
    return r;
  }
};

// A cell whose text area is measured on the canvas still draws its text in
// its own font and colour, not in what the measuring left on the canvas.
TEST_F(CellPainting, ATextAreaMeasuredOnTheCanvasLeavesTheTextItsColour) {
  LabelledCell labelled(view->ViewInfo());
  labelled.ownCanvas = bitmap->cxCanvas();
  labelled.labelFont.SetColor(ui::clRed);
  labelled.labelFont.SetStyle({ui::fsBold});
  labelled.text = u"QWE4R56";
  labelled.Calculate(ui::TRect{10, 5, 90, 35});
  labelled.Paint();
  // Black text on grey ground: no pixel of the text line leans to red.
  int inked = 0, reddish = 0;
  for (int y = 6; y < 34; ++y)
    for (int x = 11; x < 89; ++x) {
      const ui::TColor c = at(x, y);
      if (c == ui::TColor(0xE0E0E0)) continue;
      ++inked;
      const int red = c & 0xFF, green = (c >> 8) & 0xFF;
      reddish += red > green + 60;
    }
  EXPECT_GT(inked, 20);
  EXPECT_EQ(reddish, 0);
}

// A cell outside the clip, an invisible one and one not calculated paint
// nothing; the design selection goes only on the cell's own canvas.
TEST_F(CellPainting, OnlyAVisibleCalculatedCellInTheClipIsPaintedAndItsSelectionOnlyOnItsOwnCanvas) {
  core::TcxCanvas* canvas = bitmap->cxCanvas();
  canvas->SaveClipRegion();
  canvas->IntersectClipRect(ui::TRect{0, 0, 8, 40});
  cell->Paint();
  canvas->RestoreClipRegion();
  EXPECT_EQ(at(50, 30), kPaper);
  EXPECT_TRUE(canvas->RectVisible(ui::TRect{40, 10, 60, 30}));  // the clip is as it was
  cell->SetVisible(false);
  cell->Paint();
  EXPECT_EQ(at(50, 30), kPaper);
  cell->SetVisible(true);
  PaintCell fresh(view->ViewInfo());
  fresh.ownCanvas = canvas;
  fresh.Paint();
  EXPECT_EQ(at(50, 30), kPaper);

  cell->designSelected = true;
  core::TcxBitmap32 foreign(100, 40);
  foreign.cxCanvas()->FillRect(ui::TRect{0, 0, 100, 40}, kPaper);
  cell->Paint(foreign.cxCanvas());
  EXPECT_EQ(foreign.Canvas()->Pixels(50, 30), ui::TColor(0xE0E0E0));
  // No selection frame on a foreign canvas (a drag image, say).
  EXPECT_EQ(foreign.Canvas()->Pixels(50, 6), ui::TColor(0xE0E0E0));
  EXPECT_EQ(foreign.Canvas()->Pixels(51, 6), ui::TColor(0xE0E0E0));
  cell->Paint();
  // The dotted selection frame runs one pixel inside the cell, two pixels wide.
  EXPECT_TRUE(at(50, 6) != ui::TColor(0xE0E0E0) || at(51, 6) != ui::TColor(0xE0E0E0));
  EXPECT_TRUE(at(50, 7) != ui::TColor(0xE0E0E0) || at(51, 7) != ui::TColor(0xE0E0E0));
  EXPECT_EQ(at(50, 30), ui::TColor(0xE0E0E0));
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

class RestingPointerCell : public TextCell {
 public:
  using TextCell::TextCell;
  bool emulate = true;

 protected:
  bool EmulateMouseMoveAfterCalculate() override { return emulate; }
};

// A cell that asks for it is hot as soon as it is laid out under a resting
// pointer; without asking, away from the pointer or without hot tracking it
// stays as it was.
TEST_F(Cells, ACellLaidOutUnderARestingPointerIsHotAtOnceWhenItAsks) {
  const ui::TPoint screen = view->Site()->ClientToScreen(ui::TPoint{30, 12});
  win::headless::MouseMove(screen.x, screen.y);
  Process();
  view->ViewInfo()->UpdateMousePos();
  ASSERT_EQ(view->ViewInfo()->MousePos(), (ui::TPoint{30, 12}));
  struct Case {
    const char* name;
    bool emulate;
    bool hotTrack;
    ui::TRect bounds;
    TcxGridCellState state;
  };
  const Case cases[] = {
      {"asks, under the pointer", true, true, {10, 5, 90, 25}, TcxGridCellState::gcsSelected},
      {"does not ask", false, true, {10, 5, 90, 25}, TcxGridCellState::gcsNone},
      {"away from the pointer", true, true, {10, 40, 90, 60}, TcxGridCellState::gcsNone},
      {"no hot tracking", true, false, {10, 5, 90, 25}, TcxGridCellState::gcsNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestingPointerCell cell(view->ViewInfo());
    cell.emulate = c.emulate;
    cell.hotTrack = c.hotTrack;
    cell.Calculate(c.bounds);
    EXPECT_EQ(cell.State(), c.state);
  }
  // Recalculating takes the pointer's position afresh.
  RestingPointerCell cell(view->ViewInfo());
  cell.Calculate(ui::TRect{10, 40, 90, 60});
  EXPECT_EQ(cell.State(), TcxGridCellState::gcsNone);
  const ui::TPoint moved = view->Site()->ClientToScreen(ui::TPoint{50, 50});
  win::headless::MouseMove(moved.x, moved.y);
  Process();
  cell.Recalculate();
  EXPECT_EQ(view->ViewInfo()->MousePos(), (ui::TPoint{50, 50}));
  EXPECT_EQ(cell.State(), TcxGridCellState::gcsSelected);
}

}  // namespace
}  // namespace grid_test
