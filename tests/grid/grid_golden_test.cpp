// What a grid looks like: its top details site showing a stand-in view, a
// detail site with its frame inside a master view, the locked-state picture
// with its text, and the corner selector of a designed view.
#include <gtest/gtest.h>

#include <string>

#include "lib/core/cxCanvasText.h"
#include "lib/grid/cxGridStrs.h"
#include "tests/grid/support/grid_test_view.h"
#include "tests/support/golden.h"

namespace grid_test {
namespace {

// A details site drawn inside a master view's site, showing one detail clone.
class StandInDetailsSite : public grid::TcxCustomGridDetailsSiteViewInfo {
 public:
  // ADetail may be null, which stands for an empty site: GetActiveGridView then returns null.
  // GetMasterRecord and GetActiveLevel read through detail_, so they need a real detail. Neither
  // view is owned here, and both must outlive the site.
  StandInDetailsSite(grid::TcxGridLevel* ALevel, TestGridView* AMaster, TestGridView* ADetail)
      : grid::TcxCustomGridDetailsSiteViewInfo(ALevel), master_(AMaster), detail_(ADetail) {}
  core::TcxCanvas* GetCanvas() override { return master_->ViewInfo()->GetCanvas(); }
  lookandfeel::TcxControl* GetContainer() override { return master_->Site(); }
  grid::TcxCustomGridDesignController* GetDesignController() override { return nullptr; }
  int GetMasterRecord() override { return detail_->MasterRecordIndex(); }
  // The two limits act as the room the master offers. With them Calculate(20, 30) ends at 20 + 170
  // = 190 across and 30 + 90 = 120 down.
  int GetMaxHeight() override { return 90; }
  int GetMaxWidth() override { return 170; }
  TcxCustomGridView* GetActiveGridView() override { return detail_; }
  grid::TcxGridLevel* GetActiveLevel() override { return detail_->Level(); }
  void ChangeActiveTab(grid::TcxGridLevel*, bool) override {}
  bool DetailHasData(grid::TcxGridLevel*) override { return true; }

 private:
  TestGridView* master_;
  TestGridView* detail_;
};

// Fixture with a 220 by 140 grid that shows one coloured top view. SetUp ends by processing
// messages, so a test starts with the grid laid out and its sites in place.
class GridGolden : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, 220, 140);
    // The look is pinned here: with the native style off and a fixed kind, the pictures do not
    // follow the platform's theme and can be compared with stored ones.
    g->LookAndFeel()->SetNativeStyle(false);
    g->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    view = AddTopView(g, 3);
    view->caption = u"Stand-in view";
    // TColor keeps blue in the high byte and red in the low one, so 0xF0E0C0 is blue F0, green E0,
    // red C0.
    view->color = ui::TColor(0xF0E0C0);  // light blue
    Process();
  }
  // Invalidates the grid and its children and lets the paint messages run before reading the
  // pixels. Without the Process call the screenshot could still hold the previous state.
  gdi::ImageBGRA shot() {
    g->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(g->Handle());
  }
  // Glyph edges may differ slightly between runs of the font rasteriser, so pictures with text get
  // a tolerance per channel and a small budget of differing pixels. Raising either one also hides
  // real changes of the same size.
  testing_support::GoldenOptions textOptions() {
    testing_support::GoldenOptions o;
    o.channelTolerance = 48;
    o.maxDifferingPixels = 40;
    return o;
  }
  grid::TcxGrid* g = nullptr;
  TestGridView* view = nullptr;
};

// With a single top level the details site takes the whole client area, so both the site's bounds
// and the window of the view inside it must equal ClientBounds.
TEST_F(GridGolden, TopDetailsSiteWithAStandInView) {
  grid::TcxGridTopDetailsSiteViewInfo* site = g->ViewInfo()->DetailsSiteViewInfo();
  EXPECT_EQ(site->Bounds, g->ClientBounds());
  EXPECT_EQ(view->Site()->BoundsRect(), g->ClientBounds());
  EXPECT_GOLDEN(shot(), "grid", "top_details_site", textOptions());
}

TEST_F(GridGolden, DetailSiteWithItsFrame) {
  grid::TcxGridLevel* detailLevel = view->Level()->Add();
  detailLevel->Options()->SetDetailFrameWidth(2);
  detailLevel->Options()->SetDetailFrameColor(ui::TColor(0x2060C0));  // an orange-brown frame
  // The pattern is the view the level is designed with, not the one that gets shown. Expanding a
  // master record yields a separate clone, which is fetched further down as the owner of the
  // detail data controller.
  auto* pattern = g->CreateView<TestGridView>();
  pattern->Data()->addItem();
  pattern->caption = u"Detail";
  pattern->color = ui::TColor(0xD0FFD0);
  detailLevel->SetGridView(pattern);
  view->shownDetails = {0};
  // The record has to be expanded before its detail data controller is asked for, because the
  // clone is reached through that controller: record 0, level 0.
  view->Data()->ChangeDetailExpanding(0, true);
  auto* clone = static_cast<TestGridView*>(view->Data()->GetDetailDataController(0, 0)->Owner());
  StandInDetailsSite site(detailLevel, view, clone);
  EXPECT_EQ(site.GetFrameWidth(), 2);
  // Calculate also places the clone: its window becomes a child of the master's site and gets the
  // client bounds. Those are the bounds less the frame of 2 on each side, so 20, 30, 190, 120
  // becomes 22, 32, 188, 118.
  site.Calculate(20, 30);
  EXPECT_EQ(site.Bounds, (ui::TRect{20, 30, 190, 120}));
  EXPECT_EQ(site.ClientBounds(), (ui::TRect{22, 32, 188, 118}));
  EXPECT_EQ(clone->Site()->Parent(), view->Site());
  EXPECT_EQ(clone->Site()->BoundsRect(), site.ClientBounds());
  // The frame and background are painted by the master's painting.
  view->Site()->Invalidate();
  Process();
  // The order of painting matters. The master's pending paint is flushed first, then the frame is
  // drawn over it straight on the master's canvas, and the clone paints last inside the frame. The
  // shot helper is not used here since it would invalidate the master again after the frame was
  // drawn.
  site.Paint(view->ViewInfo()->GetCanvas());
  win::UpdateWindow(view->Site()->Handle());
  clone->Site()->InvalidateWithChildren();
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(g->Handle()), "grid", "detail_site_frame", textOptions());
  // An empty site is 100 high plus its frame, and as wide as it may be.
  StandInDetailsSite empty(detailLevel, view, nullptr);
  // The height wanted is 100 plus a frame of 2 above and 2 below, so 104. NormalHeight reports
  // that figure as it is, while CalculateHeight cuts it to the 90 of GetMaxHeight.
  EXPECT_EQ(empty.CalculateHeight(), 90);  // capped by the room it has
  EXPECT_EQ(empty.NormalHeight(), 104);
}

TEST_F(GridGolden, LockedStatePictureWithItsText) {
  grid::TcxGridLockedStateImageOptions* options = g->LockedStateImageOptions();
  EXPECT_EQ(options->Text(), u"Please wait...");
  EXPECT_FALSE(options->IsTextStored());
  options->SetShowText(true);
  options->SetEffect(lookandfeel::TcxLockedStateImageEffect::lsieLight);
  // Taken after the options are set and before the lock, this picture serves twice: the locked one
  // must differ from it, and the one after EndUpdate must match it exactly.
  const gdi::ImageBGRA before = shot();
  bool prepared = false;
  // The handler just observes. It notes that it was handed an image and leaves done false, so the
  // grid goes on to build its own picture with the text.
  g->SetOnPrepareLockedStateImage(grid::TcxGridPrepareLockedStateImageEvent::fromClosure(
      this, [&](grid::TcxCustomGrid*, core::TcxBitmap32* image, bool& done) {
        prepared = image != nullptr;
        done = false;
      }));
  // In immediate mode the picture is ready as soon as BeginUpdate returns, so the next line can
  // ask for it without processing messages. EndUpdate must later drop it again.
  g->BeginUpdate(lookandfeel::TcxLockedStateImageShowingMode::lsimImmediate);
  ASSERT_NE(g->LockedStatePaintHelper()->GetImage(), nullptr);
  EXPECT_TRUE(prepared);
  const gdi::ImageBGRA locked = shot();
  // The text box sits in the middle of the picture: there the picture is not
  // the view lightened, it holds the message.
  int darkPixelsInTheMiddle = 0;
  // For a picture of 220 by 140 this scans rows 64 to 75 and columns 60 to 159, a band across the
  // middle where the message is expected.
  for (int y = locked.height / 2 - 6; y < locked.height / 2 + 6; ++y)
    for (int x = 60; x < locked.width - 60; ++x) {
      const std::uint32_t p = locked.pixels[static_cast<size_t>(y * locked.width + x)];
      // A pixel counts as dark when all three colour channels are below 80; the top byte is
      // ignored. The view's fill has no channel under C0 (192), so the plain background cannot add
      // to the count.
      if ((p & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && ((p >> 16) & 0xFF) < 80) ++darkPixelsInTheMiddle;
    }
  EXPECT_GT(darkPixelsInTheMiddle, 20);  // the letters of "Please wait..."
  EXPECT_NE(locked.pixels, before.pixels);
  EXPECT_GOLDEN(locked, "grid", "locked_state", textOptions());
  g->EndUpdate();
  EXPECT_EQ(g->LockedStatePaintHelper()->GetImage(), nullptr);
  EXPECT_EQ(shot().pixels, before.pixels);
}

// A grid designed in a form, showing a view of the base painter.
class GoldenDesignedGrid : public grid::TcxGrid {
  RTL_CLASS(GoldenDesignedGrid, grid::TcxGrid)

 public:
  using grid::TcxGrid::TcxGrid;
  // Sets the designing flag directly on the component, which stands in for a form designer. Call
  // stopDesigning before the fixture tears the form down.
  void design() { IncludeState(rtl::TComponentStateItem::csDesigning); }
  void stopDesigning() { ExcludeState(rtl::TComponentStateItem::csDesigning); }
};

class GoldenPlainView : public TestGridView {
  RTL_CLASS(GoldenPlainView, TestGridView)

 public:
  using TestGridView::TestGridView;

 protected:
  // Swaps the test view's painter for the base one, so the picture shows what the base painter
  // draws by itself.
  grid::TcxGridPainterClass GetPainterClass() override { return &grid::MakeGridPainter<grid::TcxCustomGridPainter>; }
};

// Runs on the plain GridTest fixture and builds its own 60 by 40 grid, because the design flag
// needs the derived grid class.
TEST_F(GridTest, DesignedViewsCornerSelector) {
  auto* dg = rtl::Create<GoldenDesignedGrid>(form());
  dg->SetParent(form());
  dg->SetBounds(0, 0, 60, 40);
  auto* plain = dg->CreateView<GoldenPlainView>();
  plain->Data()->addItem();
  dg->Levels()->Add()->SetGridView(plain);
  dg->design();
  // The view infos were made before the grid entered the design state. They are recreated and
  // recalculated so that the parts depending on that state, such as the corner selector, exist
  // when painting starts.
  plain->ViewInfo()->RecreateViewInfos();
  plain->ViewInfo()->Recalculate();
  dg->InvalidateWithChildren();
  Process();
  EXPECT_GOLDEN(win::headless::Screenshot(dg->Handle()), "grid", "design_selector");
  dg->stopDesigning();
}

}  // namespace
}  // namespace grid_test

namespace grid_test {
namespace {

// A cell with its text, alignment, lines and look as asked; it may draw
// itself (a custom draw that takes the whole cell) in yellow.
class GoldenCell : public grid::TcxCustomGridViewCellViewInfo {
 public:
  using grid::TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo;
  rtl::String text;
  ui::TAlignment horz = ui::TAlignment::taLeftJustify;
  core::TcxAlignmentVert vert = core::vaCenter;
  bool multiLine = false;
  bool ellipsis = false;
  bool customDraw = false;
  core::TcxBorders borders;
  // Not owned. It must be set before Calculate, since text is measured with it, and must live as
  // long as the cell is measured or painted.
  ui::TFont* font = nullptr;

 protected:
  rtl::String GetText() override { return text; }
  ui::TAlignment GetAlignmentHorz() override { return horz; }
  core::TcxAlignmentVert GetAlignmentVert() override { return vert; }
  bool GetMultiLine() override { return multiLine; }
  bool GetShowEndEllipsis() override { return ellipsis; }
  core::TcxBorders GetBorders() override { return borders; }
  int GetBorderWidth(core::TcxBorder) override { return 1; }
  ui::TColor GetBorderColor(core::TcxBorder) override { return ui::TColor(0x808080); }
  void GetViewParams(core::TcxViewParams& AParams) override {
    AParams.Font = font;
    AParams.Color = ui::TColor(0xFFFFFF);
    AParams.TextColor = ui::TColor(0x000000);
  }
  bool HasCustomDraw() override { return customDraw; }
  bool CustomDraw(core::TcxCanvas* ACanvas) override {
    // The handler's own look: a yellow fill and red text.
    ACanvas->FillRect(Bounds, ui::TColor(0x00FFFF));
    ACanvas->Font()->SetColor(ui::TColor(0x0000FF));
    // A clear brush keeps the text from painting a background over the yellow fill. The solid
    // style is put back afterwards because the canvas is shared with the other cells.
    ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsClear);
    ACanvas->DrawText(u"custom", GetTextAreaBounds(), core::cxAlignLeft | core::cxAlignVCenter | core::cxSingleLine);
    ACanvas->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
    return true;
  }
};

TEST_F(GridGolden, CellsThroughTheirPainter) {
  const core::TcxBorders all{core::TcxBorder::bLeft, core::TcxBorder::bTop, core::TcxBorder::bRight,
                             core::TcxBorder::bBottom};
  ui::TFont font;
  font.SetName(u"DejaVu Sans");
  font.SetSize(9);
  struct CellCase {
    ui::TRect bounds;
    const char16_t* text;
    ui::TAlignment horz;
    core::TcxAlignmentVert vert;
    bool multiLine, ellipsis, custom;
  };
  // The cells tile the 240 by 120 bitmap in two columns of 120. The multi-line one is 48 high and
  // sits beside two rows of 24, which gives its text room to wrap.
  const CellCase cellCases[] = {
      {{0, 0, 120, 24}, u"Diesel S10", ui::TAlignment::taLeftJustify, core::vaCenter, false, false, false},
      {{120, 0, 240, 24}, u"Etanol", ui::TAlignment::taCenter, core::vaCenter, false, false, false},
      {{0, 24, 120, 48}, u"1.234,56", ui::TAlignment::taRightJustify, core::vaCenter, false, false, false},
      {{120, 24, 240, 72}, u"Gasolina comum aditivada premium", ui::TAlignment::taLeftJustify, core::vaTop, true,
       false, false},
      {{0, 48, 120, 72}, u"Oleo lubrificante sintetico", ui::TAlignment::taLeftJustify, core::vaCenter, false, true,
       false},
      {{0, 72, 120, 120}, u"Arla 32", ui::TAlignment::taRightJustify, core::vaBottom, false, false, false},
      {{120, 72, 240, 120}, u"never shown", ui::TAlignment::taLeftJustify, core::vaCenter, false, false, true},
  };
  core::TcxBitmap bitmap(240, 120);
  core::TcxCanvas* canvas = bitmap.cxCanvas();
  canvas->FillRect(ui::TRect{0, 0, 240, 120}, ui::TColor(0xF0F0F0));
  // The cells are kept after painting because the checks below ask them for their text attributes,
  // bounds and heights.
  std::vector<std::unique_ptr<GoldenCell>> cells;
  for (const CellCase& s : cellCases) {
    auto cell = std::make_unique<GoldenCell>(view->ViewInfo());
    cell->text = s.text;
    cell->horz = s.horz;
    cell->vert = s.vert;
    cell->multiLine = s.multiLine;
    cell->ellipsis = s.ellipsis;
    cell->customDraw = s.custom;
    cell->borders = all;
    cell->font = &font;
    // The fields have to be filled in before this call: Calculate lays the cell out from them, and
    // Paint then draws that layout.
    cell->Calculate(s.bounds);
    cell->Paint(canvas);
    cells.push_back(std::move(cell));
  }
  // Where the texts went.
  const int painting = 1;
  EXPECT_NE(cells[0]->GetTextAttributes(painting) & core::cxAlignLeft, 0);
  EXPECT_NE(cells[1]->GetTextAttributes(painting) & core::cxAlignHCenter, 0);
  EXPECT_NE(cells[2]->GetTextAttributes(painting) & core::cxAlignRight, 0);
  EXPECT_NE(cells[3]->GetTextAttributes(painting) & core::cxWordBreak, 0);
  EXPECT_NE(cells[4]->GetTextAttributes(painting) & core::cxShowEndEllipsis, 0);
  const ui::TRect right = cells[2]->TextBounds();
  EXPECT_EQ(right.right, cells[2]->GetTextAreaBounds().right);
  const ui::TRect centre = cells[1]->TextBounds();
  // The gaps left and right of the centred text may differ by one pixel when the spare width is
  // odd: a text 41 wide in 120 leaves 79, split into 39 and 40.
  EXPECT_LE(std::abs((centre.left - 120) - (240 - centre.right)), 1);
  EXPECT_GT(cells[3]->CalculateTextHeight(true), cells[0]->CalculateTextHeight(true));  // two lines at least
  // The custom draw took the cell; its borders are still the cell's grey.
  EXPECT_EQ(canvas->Canvas()->Pixels(180, 90), ui::TColor(0x00FFFF));
  EXPECT_EQ(canvas->Canvas()->Pixels(120, 90), ui::TColor(0x808080));
  EXPECT_GOLDEN(canvas->Handle(), gdi::RECT{0, 0, 240, 120}, "grid", "cells_through_their_painter", textOptions());
}

}  // namespace
}  // namespace grid_test
