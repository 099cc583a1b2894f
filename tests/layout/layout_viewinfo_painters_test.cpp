// The layout painters on a headless form: a panel that paints its layout
// (captions, control borders, separator, splitter) under real hosted edits,
// nothing drawn outside the clip, and the canvas left as it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/core/cxGraphicsBitmaps.h"
#include "platform/gdi/surface.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutPainters.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"

namespace layout_test {
namespace {

// The window that hosts a layout paints it under its controls.
class LayoutPanel : public ui::TPanel {
  RTL_CLASS(LayoutPanel, ui::TPanel)

 public:
  using ui::TPanel::TPanel;
  // Not owned. The fixture sets it once the container is ready and clears it before freeing the
  // container, so a late repaint cannot reach a dead layout.
  TdxLayoutContainer* layout = nullptr;

 protected:
  // The background is filled first because the layout draws over it. The hosted edits are windows
  // of their own and paint themselves on top.
  void Paint() override {
    core::TcxCanvas canvas(Canvas());
    canvas.FillRect(ClientRect(), ui::clBtnFace);
    dxLayoutPaintContainer(layout, &canvas);
  }
};

// Its area follows the panel, so layout coordinates are also pixel positions in a screenshot of
// that panel.
class PaintedContainer : public TestLayoutContainer {
  RTL_CLASS(PaintedContainer, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TdxLayoutItem::classInfo(); }
  // Empty until a parent panel is set.
  TRect GetClientBounds() const override { return itemsParent ? itemsParent->ClientRect() : TRect{}; }
  TRect GetClientRect() const override { return GetClientBounds(); }
  // The given rectangle is ignored and the whole panel is repainted, which is enough for pictures
  // taken after the messages have run.
  void InvalidateRect(const TRect& R, bool) override {
    if (itemsParent) itemsParent->Invalidate();
  }
};

class LayoutPaintersTest : public LayoutTest {
 protected:
  // The parent panel and font are set before Initialize, and the panel learns of the container
  // last, so it cannot paint a half-built layout.
  void SetUp() override {
    LayoutTest::SetUp();
    host = rtl::Create<LayoutPanel>(form.get());
    host->SetName(u"Host");
    host->SetParent(form.get());
    host->SetBevelOuter(ui::bvNone);
    // The tests that paint into bitmaps use the same 320 by 150, so the layout fits them without
    // any offset.
    host->SetBounds(0, 0, 320, 150);
    font.SetName(u"Tahoma");
    // A negative height asks for the character height in pixels, without the internal leading.
    font.SetHeight(-11);
    painted = rtl::Create<PaintedContainer>(form.get());
    painted->itemsParent = host;
    painted->font.Assign(&font);
    painted->Initialize();
    painted->Root()->SetAlignHorz(ahClient);
    painted->Root()->SetAlignVert(avClient);
    host->layout = painted;
  }
  void TearDown() override {
    // Cut before the container is freed, since the panel lives on until the base TearDown and may
    // still be asked to paint.
    host->layout = nullptr;
    painted->Free();
    LayoutTest::TearDown();
  }
  // Without a parent the item goes into the root. T's own class info picks the class that is
  // created, which makes the cast valid.
  template <class T>
  T* make(TdxCustomLayoutGroup* AParent = nullptr) {
    return static_cast<T*>(painted->CreateItem(T::classInfo(), AParent ? AParent : painted->Root()));
  }
  // The edit starts on the form with bounds that only serve until the layout places it. The item
  // is added to the root; a test that wants it elsewhere moves it afterwards.
  TdxLayoutItem* editItem(const String& ACaption, const String& AText) {
    auto* e = rtl::Create<ui::TEdit>(form.get());
    e->SetParent(form.get());
    e->SetBounds(0, 0, 100, 21);
    e->SetText(AText);
    auto* it = make<TdxLayoutItem>();
    it->SetCaption(ACaption);
    it->SetControl(e);
    return it;
  }

  ui::TFont font;
  LayoutPanel* host = nullptr;
  PaintedContainer* painted = nullptr;
};

// Pixels darker than a channel sum (text below 200, grey lines below 450)
// inside a rectangle of a screenshot.
int darkPixels(const gdi::ImageBGRA& AImage, const TRect& R, int ABelow = 200) {
  int count = 0;
  // The rectangle is clipped to the image, so one that sticks out reads no pixel beyond it, and an
  // empty or wholly outside one counts 0.
  for (int y = std::max(0, int(R.top)); y < std::min(int(R.bottom), AImage.height); ++y)
    for (int x = std::max(0, int(R.left)); x < std::min(int(R.right), AImage.width); ++x) {
      // Blue is in the lowest byte, then green and red; the alpha byte on top is ignored.
      const std::uint32_t p = AImage.pixels[std::size_t(y) * AImage.width + x];
      const int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
      // A mid grey of 128 in each channel sums to 384: it counts below a limit of 450 but not
      // below 200, which is how the callers tell lines from text.
      if (r + g + b < ABelow) ++count;
    }
  return count;
}

TEST_F(LayoutPaintersTest, AFormShowsCaptionsBesideWorkingEditsWithASeparatorAndASplitter) {
  TdxLayoutItem* name = editItem(u"Nome", u"Posto Central");
  TdxLayoutItem* city = editItem(u"Cidade", u"Curitiba");
  auto* separator = make<TdxLayoutSeparatorItem>();
  separator->SetCaption(u"Entrega");
  separator->CaptionOptions()->SetVisible(true);
  auto* row = static_cast<TdxLayoutGroup*>(painted->CreateGroup(nullptr, painted->Root()));
  row->SetLayoutDirection(ldHorizontal);
  row->SetShowBorder(false);
  // Made in the root and then moved into the row. The splitter is made after this move and before
  // that of the right item, so it stands between the two.
  TdxLayoutItem* left = editItem(u"UF", u"PR");
  left->SetParent(row);
  make<TdxLayoutSplitterItem>(row);
  TdxLayoutItem* right = editItem(u"CEP", u"80000-000");
  right->SetParent(row);
  form->SetBounds(0, 0, 340, 190);
  // Pending layout and paint work runs here; a screenshot taken earlier could show the form half
  // done.
  win::headless::ProcessMessages();

  const gdi::ImageBGRA shot = win::headless::Screenshot(host->Handle());
  EXPECT_GOLDEN(shot, "layout", "paint_controls");
  // What the picture shows is true of the layout: each caption drawn in its
  // own rectangle left of its edit, the separator caption cut out of the line.
  for (TdxLayoutItem* it : {name, city, left, right}) {
    const TRect caption = it->ViewInfo()->CaptionViewInfo()->BoundsRect();
    EXPECT_GT(darkPixels(shot, caption), 10) << rtl::StringToUtf8(it->Caption());
    // Both values are measured from the panel's left edge, so they can be compared directly.
    EXPECT_LT(caption.right, it->Control()->Left());
    EXPECT_TRUE(it->Control()->Visible());
  }
  // The captions differ in length, so equal edit positions show that the caption column is as wide
  // as its widest entry needs.
  EXPECT_EQ(name->Control()->Left(), city->Control()->Left()) << "levelled captions";
  auto* sepInfo = static_cast<TdxLayoutSeparatorItemViewInfo*>(separator->ViewInfo());
  const TRect sepCaption = sepInfo->CaptionViewInfo()->BoundsRect();
  EXPECT_GT(darkPixels(shot, sepCaption), 10);
  const TRect line = sepInfo->SeparatorBounds();
  // Starts 3 pixels after the caption to stay clear of its last letter, and uses the limit of 450
  // because the line is lighter than text.
  EXPECT_GT(darkPixels(shot, TRect{sepCaption.right + 3, line.top, line.right, line.bottom}, 450), 10) << "the line";
  // Equal counts mean that no pixel here has a sum from 200 to 449, the range in which a grey line
  // would show.
  EXPECT_EQ(darkPixels(shot, TRect{sepCaption.left, line.top, sepCaption.right, line.bottom}, 450) ,
            darkPixels(shot, TRect{sepCaption.left, line.top, sepCaption.right, line.bottom}, 200))
      << "no line under the caption, only its text";

  // The edits work: a click and typing change the value a person sees.
  auto* edit = static_cast<ui::TEdit*>(city->Control());
  // A point just inside the edit's corner is enough to give it the focus.
  const TPoint p = edit->ClientToScreen(TPoint{4, 4});
  win::headless::Click(p.x, p.y);
  // The click leaves the caret wherever it fell, so End moves it behind the last letter and the
  // typed text is appended.
  win::headless::PressKey(win::VK_END);
  win::headless::TypeText(u" - PR");
  win::headless::ProcessMessages();
  EXPECT_EQ(edit->Text(), u"Curitiba - PR");
}

TEST_F(LayoutPaintersTest, NothingIsDrawnOutsideTheClipAndTheCanvasComesBackAsItWas) {
  editItem(u"Nome", u"x");
  // Painting uses the calculated bounds, so the layout has to be brought up to date first.
  painted->LayoutChanged(false);
  core::TcxBitmap32 bitmap(320, 150, false);
  core::TcxCanvas* canvas = bitmap.cxCanvas();
  // On white, any dark pixel counted later must come from the painter.
  canvas->FillRect(TRect{0, 0, 320, 150}, ui::clWhite);
  const TPoint origin = canvas->WindowOrg();
  canvas->SaveClipRegion();
  // The clip leaves only a 20 by 10 corner at the bottom right, far from the single item at the
  // top. The count over the whole bitmap must therefore be 0.
  canvas->IntersectClipRect(TRect{300, 140, 320, 150});
  dxLayoutPaintContainer(painted, canvas);
  canvas->RestoreClipRegion();
  EXPECT_EQ(canvas->WindowOrg(), origin);
  EXPECT_EQ(darkPixels(gdi::CaptureDC(canvas->Handle(), TRect{0, 0, 320, 150}), TRect{0, 0, 320, 150}), 0) << "all outside the clip";

  // The same call without the clip has to leave marks; otherwise the check above would also pass
  // for a painter that draws nothing.
  dxLayoutPaintContainer(painted, canvas);
  EXPECT_GT(darkPixels(gdi::CaptureDC(canvas->Handle(), TRect{0, 0, 320, 150}), TRect{0, 0, 320, 150}), 10);
}

TEST_F(LayoutPaintersTest, GroupCaptionsOnFourSidesWithTheirButtonsBesideThem) {
  // Side by side, the four groups fit into the panel's 320 by 150.
  painted->Root()->SetLayoutDirection(ldHorizontal);
  struct Side {
    const char16_t* caption;
    TdxCaptionLayout layout;
  };
  const Side sides[] = {{u"Topo", clTop}, {u"Esquerda", clLeft}, {u"Direita", clRight}, {u"Base", clBottom}};
  std::vector<TdxLayoutGroup*> groups;
  for (const Side& side : sides) {
    auto* g = static_cast<TdxLayoutGroup*>(painted->CreateGroup(nullptr, painted->Root()));
    g->SetCaption(side.caption);
    g->CaptionOptions()->SetLayout(side.layout);
    g->ButtonOptions()->SetShowExpandButton(true);
    g->ButtonOptions()->Buttons()->Add();
    auto* inside = make<TdxLayoutLabeledItem>(g);
    // Wide enough content: the band does not widen a group by itself.
    inside->SetCaption(side.layout == clTop || side.layout == clBottom ? u"Conteúdo" : u"x");
    groups.push_back(g);
  }
  win::headless::ProcessMessages();
  const gdi::ImageBGRA shot = win::headless::Screenshot(host->Handle());
  EXPECT_GOLDEN(shot, "layout", "paint_group_captions");
  for (TdxLayoutGroup* g : groups) {
    auto* v = static_cast<TdxLayoutGroupViewInfo*>(g->ViewInfo());
    SCOPED_TRACE(rtl::StringToUtf8(g->Caption()));
    EXPECT_GT(darkPixels(shot, v->CaptionViewInfo()->BoundsRect()), 10) << "the caption text";
    // The higher limit of 600 also takes in button edges that are much lighter than text.
    EXPECT_GT(darkPixels(shot, v->ButtonsAreaBounds(), 600), 10) << "the buttons";
  }
}

// Captions drawn one after another keep the text state the one before left
// (font, colour, clear brush) where nothing between them reads it: the
// pixels are those of each item painted alone, which saves and restores
// around its own caption, and the canvas's font and brush come back. Items
// that draw a background of their own, disabled captions, other caption
// fonts and colours, each control border style and patterned brushes.
TEST_F(LayoutPaintersTest, CaptionsSharingOneTextStatePaintAsEachItemPaintedAlone) {
  // Used by the whole container and changed for each case, while the other look belongs to a
  // single item and stays as it is.
  auto* look = rtl::Create<TdxLayoutStandardLookAndFeel>(form.get());
  painted->SetLayoutLookAndFeel(look);
  auto* own = rtl::Create<TdxLayoutOfficeLookAndFeel>(form.get());
  // A caption colour that differs from the neighbours' makes a text state carried over from or
  // into this item visible.
  own->ItemOptions()->CaptionOptions()->SetTextColor(ui::clBlue);
  make<TdxLayoutLabeledItem>()->SetCaption(u"Posto");
  editItem(u"Nome", u"Auto Posto Ipiranga");
  // The odd items stand between ordinary ones, so the shared state is interrupted and must be set
  // up again several times in one pass.
  auto* off = make<TdxLayoutLabeledItem>();
  off->SetCaption(u"Bloqueado");
  off->SetEnabled(false);
  TdxLayoutItem* owned = editItem(u"Bomba", u"3");
  owned->SetLayoutLookAndFeel(own);
  make<TdxLayoutLabeledItem>()->SetCaption(u"Tanque");
  editItem(u"Litros", u"1.250");
  TdxLayoutItem* offEdit = editItem(u"Frentista", u"Rui");
  offEdit->SetEnabled(false);

  // Each case sets all four options anew, so nothing depends on the case before it.
  const struct {
    const char* name;
    ui::TColor textColor;
    bool otherFont;
    TdxLayoutBorderStyle border;
    ui::TBrushStyle brush;
  } cases[] = {
      {"plain", ui::clDefault, false, lbsStandard, ui::bsSolid},
      {"caption colour and font of their own", ui::clRed, true, lbsStandard, ui::bsSolid},
      {"single border", ui::clMaroon, false, lbsSingle, ui::bsSolid},
      {"flat border", ui::clDefault, true, lbsFlat, ui::bsClear},
      {"no border", ui::clGreen, false, lbsNone, ui::bsSolid},
      {"patterned brush", ui::clRed, false, lbsSingle, ui::bsDiagCross},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    look->ItemOptions()->CaptionOptions()->SetTextColor(c.textColor);
    // Switching back to the default font also puts the Courier font of an earlier case out of use,
    // although its settings remain.
    look->ItemOptions()->CaptionOptions()->SetUseDefaultFont(!c.otherFont);
    if (c.otherFont) {
      look->ItemOptions()->CaptionOptions()->Font()->SetName(u"Courier New");
      look->ItemOptions()->CaptionOptions()->Font()->SetHeight(-13);
      look->ItemOptions()->CaptionOptions()->Font()->SetStyle({ui::fsBold});
    }
    look->ItemOptions()->SetControlBorderStyle(c.border);
    painted->LayoutChanged(false);
    // Taken after the recalculation, so that both ways of painting work from the same bounds.
    TdxLayoutGroupViewInfo* root = painted->ViewInfo()->ItemsViewInfo();
    ASSERT_NE(root, nullptr);

    core::TcxBitmap32 together(320, 150, false), alone(320, 150, false);
    // Both bitmaps start with the same unusual font and brush. A painter that relies on what it
    // finds would show these colours, and one that fails to restore them is caught at the end of
    // the pass.
    for (core::TcxBitmap32* b : {&together, &alone}) {
      core::TcxCanvas* canvas = b->cxCanvas();
      canvas->FillRect(TRect{0, 0, 320, 150}, ui::clWhite);
      canvas->Brush()->SetColor(ui::clYellow);
      canvas->Brush()->SetStyle(c.brush);
      canvas->Font()->Assign(&font);
      canvas->Font()->SetColor(ui::clPurple);
    }
    dxLayoutPaintContainer(painted, together.cxCanvas());
    // The same items, each painted by a painter of its own outside any group.
    core::TcxCanvas* canvas = alone.cxCanvas();
    // Does by hand what painting the container does around its items: save the state, fill the
    // root's background, paint each child that may be shown and restore.
    canvas->SaveState();
    if (root->CanDrawBackground()) canvas->FillRect(root->GetBackgroundBounds(), root->GetBackgroundColor());
    int shown = 0;
    for (int i = 0; i < root->GetItemViewInfoCount(); ++i) {
      TdxCustomLayoutItemViewInfo* child = root->GetItemViewInfo(i);
      // Without this filter, items that the group itself leaves out would be drawn here and make
      // the pictures differ.
      if (!child->GetCanPaint() || !root->AllowDrawChild(child)) continue;
      dxLayoutCreateItemPainter(child)->Paint(canvas);
      ++shown;
    }
    canvas->RestoreState();
    // The four edits and three labels made above; a smaller number would mean that the comparison
    // covers less than intended.
    ASSERT_EQ(shown, 7);
    const gdi::ImageBGRA a = gdi::CaptureDC(together.cxCanvas()->Handle(), TRect{0, 0, 320, 150});
    const gdi::ImageBGRA b = gdi::CaptureDC(alone.cxCanvas()->Handle(), TRect{0, 0, 320, 150});
    int wrong = 0;
    // The alpha byte is masked out, so only visible colour counts. Both captures have the same
    // size, so one index serves both.
    for (std::size_t i = 0; i < a.pixels.size(); ++i) wrong += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    // Two blank pictures would also be equal, so this makes sure that something was drawn.
    EXPECT_GT(darkPixels(a, TRect{0, 0, 320, 150}), 100) << "the captions and borders show";
    for (core::TcxBitmap32* bitmap : {&together, &alone}) {
      ui::TCanvas* after = bitmap->cxCanvas()->Canvas();
      EXPECT_EQ(after->Font()->Color(), ui::clPurple) << "the font comes back";
      EXPECT_EQ(after->Font()->Name(), font.Name());
      EXPECT_EQ(after->Brush()->Style(), c.brush) << "the brush comes back";
    }
  }
}

// A frame drawn around its caption and buttons takes the rectangle less the
// holes in pieces: each point of the rest in exactly one piece, none of a
// hole or outside, whatever the holes cross, miss or cover.
TEST(LayoutRectPieces, EachPointOfTheRectangleLessTheHolesIsInExactlyOnePiece) {
  // 50 by 30, or 1500 points. The first hole overlaps it from x 18 to 40 and y 20 to 27, which
  // takes away 22 * 7 = 154 and leaves 1346 for the pieces.
  const TRect frame{10, 20, 60, 50};
  const struct {
    const char* name;
    std::vector<TRect> holes;
  } cases[] = {
      {"caption across the top side", {TRect{18, 14, 40, 27}}},
      {"caption and buttons on the top side", {TRect{18, 14, 40, 27}, TRect{44, 16, 58, 25}}},
      {"caption across the left side", {TRect{4, 26, 16, 44}}},
      {"caption over a corner", {TRect{0, 0, 20, 30}}},
      {"holes that overlap", {TRect{15, 15, 35, 30}, TRect{30, 18, 45, 28}}},
      {"hole inside", {TRect{20, 30, 30, 40}}},
      {"hole outside", {TRect{70, 0, 90, 10}}},
      {"hole covering all", {TRect{0, 0, 100, 100}}},
      {"empty hole", {TRect{30, 30, 30, 40}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TRect> pieces = dxLayoutRectPieces(frame, c.holes.data(), int(c.holes.size()));
    int wrong = 0;
    // The grid holds the whole frame with room on all sides, so a piece that reaches beyond the
    // frame is found within it.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        // Right and bottom edges are excluded, so neighbouring pieces that share an edge do not
        // both claim its points. An empty hole contains no point and takes nothing away.
        auto in = [&](const TRect& R) { return x >= R.left && x < R.right && y >= R.top && y < R.bottom; };
        bool shown = in(frame);
        for (const TRect& h : c.holes) shown = shown && !in(h);
        int covered = 0;
        for (const TRect& p : pieces) covered += in(p);
        // Counting the pieces, not just asking whether there is one, catches overlaps: a point
        // covered twice gives 2 against an expected 1, a gap gives 0.
        wrong += covered != (shown ? 1 : 0);
      }
    EXPECT_EQ(wrong, 0);
    // An empty piece covers no point, so the count above would never notice it.
    for (const TRect& p : pieces) EXPECT_TRUE(p.left < p.right && p.top < p.bottom) << "no empty piece";
  }
  // With a count of 0 the hole pointer may be null.
  EXPECT_TRUE(dxLayoutRectPieces(TRect{5, 5, 5, 9}, nullptr, 0).empty()) << "an empty rectangle has no pieces";
}

// A frame painter that fails half way.
class FailingGroupPainter : public TdxLayoutGroupPainter {
  RTL_CLASS(FailingGroupPainter, TdxLayoutGroupPainter)

 public:
  using TdxLayoutGroupPainter::TdxLayoutGroupPainter;

 protected:
  // Moves the origin before throwing, so the canvas is left changed at the moment of failure and
  // only the caller's cleanup can put it back.
  void DoDrawBorders(core::TcxCanvas* ACanvas) override {
    ACanvas->SetWindowOrg(TPoint{7, 7});
    throw rtl::Exception(u"frame failed");
  }
};

TEST_F(LayoutPaintersTest, AFailingPainterLeavesTheCanvasClipAsItWas) {
  auto* g = static_cast<TdxLayoutGroup*>(painted->CreateGroup(nullptr, painted->Root()));
  g->SetCaption(u"Pedido");
  make<TdxLayoutLabeledItem>(g)->SetCaption(u"Conteúdo");
  painted->LayoutChanged(false);
  auto* v = static_cast<TdxLayoutGroupViewInfo*>(g->ViewInfo());
  ASSERT_TRUE(v->HasCaption());
  core::TcxBitmap32 bitmap(320, 150, false);
  core::TcxCanvas* canvas = bitmap.cxCanvas();
  const TRect caption = v->CaptionViewInfo()->BoundsRect();
  // Confirms that the caption starts out visible; without this the same check after the failure
  // would prove little.
  ASSERT_TRUE(canvas->RectVisible(caption));
  FailingGroupPainter painter(v);
  // The exception must still reach the caller, so the cleanup may not swallow it.
  EXPECT_THROW(painter.Paint(canvas), rtl::Exception);
  EXPECT_TRUE(canvas->RectVisible(caption)) << "the caption cut out of the clip is given back";
  EXPECT_EQ(canvas->WindowOrg(), (TPoint{0, 0})) << "the state saved around the frame is restored";
}

// An item alone in a bitmap, as drag images and floating items take it.
TEST_F(LayoutPaintersTest, AnItemPaintsItselfAloneIntoABitmapAtItsCorner) {
  painted->SetLayoutLookAndFeel(rtl::Create<TdxLayoutOfficeLookAndFeel>(form.get()));
  // Pushes the group down from the layout's corner. With the group at the origin, a painter that
  // forgets to move its drawing would go unnoticed.
  make<TdxLayoutLabeledItem>()->SetCaption(u"Acima");
  auto* g = static_cast<TdxLayoutGroup*>(painted->CreateGroup(nullptr, painted->Root()));
  g->SetCaption(u"Tanque");
  auto* label = make<TdxLayoutLabeledItem>(g);
  label->SetCaption(u"Diesel S10");
  painted->LayoutChanged(false);
  TdxCustomLayoutItemViewInfo* v = g->ViewInfo();
  const TRect b = v->Bounds();
  ASSERT_GT(b.top, 10) << "the group is not at the layout's corner";
  // Turns layout coordinates into bitmap coordinates: the origin's left and top become 0, 0 and
  // the size is unchanged.
  auto shift = [](const TRect& R, const TRect& AOrigin) {
    return TRect{R.left - AOrigin.left, R.top - AOrigin.top, R.right - AOrigin.left, R.bottom - AOrigin.top};
  };
  const int w = b.right - b.left, h = b.bottom - b.top;
  struct Case {
    bool selectionOffset;
    bool extractLayer;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << c.selectionOffset << c.extractLayer);
    // With the selection offset the bitmap takes the size of the selection border, and everything
    // in it is measured from that border's corner instead of the item's.
    const TRect origin = c.selectionOffset ? v->GetSelectionBorderRect() : b;
    const int bw = origin.right - origin.left, bh = origin.bottom - origin.top;
    core::TcxAlphaBitmap bitmap(bw, bh);
    bitmap.cxCanvas()->FillRect(TRect{0, 0, bw, bh}, v->GetBackgroundColor());
    v->PaintContent(&bitmap, c.selectionOffset, c.extractLayer);
    // The drawing is moved to the corner for the painting only; the bitmap's own origin must be
    // back at zero afterwards, also because the capture below reads from there.
    EXPECT_EQ(bitmap.cxCanvas()->WindowOrg(), (TPoint{0, 0}));
    const gdi::ImageBGRA image = gdi::CaptureDC(bitmap.cxCanvas()->Handle(), TRect{0, 0, bw, bh});
    // The captions where the layout shows them, moved to the bitmap's corner.
    const TRect groupCaption = shift(v->CaptionViewInfo()->TextAreaBounds(), origin);
    const TRect labelCaption = shift(label->ViewInfo()->CaptionViewInfo()->TextAreaBounds(), origin);
    EXPECT_GT(darkPixels(image, groupCaption), 10);
    EXPECT_GT(darkPixels(image, labelCaption), 10);
    // The label above the group belongs to the layout but not to this item, so none of its text
    // may appear.
    EXPECT_EQ(darkPixels(image, TRect{0, 0, bw, groupCaption.top}), 0) << "nothing of the item above";
    if (c.selectionOffset) {
      // Reads the first column at half height, which lies on the left side of the frame, clear of
      // its corners.
      EXPECT_EQ(image.pixels[std::size_t(bh / 2) * image.width] & 0xFFFFFF, 0x5387BDu) << "the drag image's frame";
    }
    if (c.extractLayer) {
      // A point near the bottom right corner, away from the texts. Without the selection offset
      // the bitmap is exactly w by h, so the index stays inside it.
      EXPECT_EQ(image.pixels[std::size_t(h - 2) * image.width + w - 2] >> 24, 0u) << "background transparent";
      int opaqueText = 0;
      // The background has become transparent, so the label's letters must have kept full alpha,
      // or they would vanish with it. The loops do not clip, as the caption lies within the
      // bitmap.
      for (int y = labelCaption.top; y < labelCaption.bottom; ++y)
        for (int x = labelCaption.left; x < labelCaption.right; ++x)
          if ((image.pixels[std::size_t(y) * image.width + x] >> 24) == 255) ++opaqueText;
      EXPECT_GT(opaqueText, 10);
    }
  }
}

}  // namespace
}  // namespace layout_test
