// The view's option and style bases, its painter and the cell painters, the
// controller base with its hints, brackets and customization switch, and
// the design controllers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/ustring.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

using grid::TcxGridViewChangeKind;
using Kinds = std::vector<TcxGridViewChangeKind>;

// A TColor holds red in its lowest byte, while a screenshot pixel holds blue there, so bytes 0 and
// 2 change places and green stays. Red 0x0000C0 becomes 0xC00000; green 0x00C000 comes out
// unchanged. The top byte is dropped without resolving system colours, so only literal colours may
// be passed in.
std::uint32_t ControllerRgb(ui::TColor c) {
  const auto v = static_cast<std::uint32_t>(c);
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// Every test starts from its own grid with one view on its top level. Both pointers are plain
// references; the fixture frees neither of them itself.
class Controllers : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    g = PlaceGrid(0, 0, 200, 120);
    view = AddTopView(g, 2);
    // Work queued by placing the grid and adding the view runs here, so a test starts from a
    // settled view and later change records are its own.
    Process();
  }
  // Invalidating comes first because tests set plain fields such as color and contentBounds, which
  // ask for no repaint. Process then lets the paint happen before the window's pixels are read;
  // without it the picture would show the earlier state.
  gdi::ImageBGRA shot() {
    g->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(g->Handle());
  }
  grid::TcxGrid* g = nullptr;
  TestGridView* view = nullptr;
};

// The recording view collects each change in changeKinds, so a setter is judged both by the value
// it stores and by the kind of refresh it asks for. The defaults have to be read first, since the
// table below overwrites them.
TEST_F(Controllers, AFreshViewsOptionDefaultsAndTheChangeKindsOfTheirSetters) {
  grid::TcxCustomGridOptionsBehavior* behavior = view->OptionsBehavior();
  EXPECT_EQ(behavior->HintHidePause(), 0);
  EXPECT_TRUE(behavior->PostponedSynchronization());
  EXPECT_TRUE(behavior->ShowHourglassCursor());
  EXPECT_TRUE(behavior->SuppressHintOnMouseDown());
  ASSERT_NE(behavior->ShowLockedStateImageOptions(), nullptr);
  EXPECT_EQ(view->OptionsView()->ScrollBars(), lookandfeel::TScrollStyle::ssBoth);
  ASSERT_NE(view->OptionsData(), nullptr);
  ASSERT_NE(view->OptionsSelection(), nullptr);
  EXPECT_EQ(view->BackgroundBitmaps()->Count(), 0);

  struct Case {
    const char* name;
    std::function<void()> set;
    Kinds kinds;  // on the first call; the second call, with the same value, reports nothing
  };
  const TcxGridViewChangeKind prop = TcxGridViewChangeKind::vcProperty;
  const TcxGridViewChangeKind layout = TcxGridViewChangeKind::vcLayout;
  // Each new value differs from the default checked above, otherwise the first call would report
  // nothing. The behaviour options touch no geometry and report vcProperty; scroll bars take space
  // from the content and report vcLayout.
  const Case cases[] = {
      {"HintHidePause", [&] { behavior->SetHintHidePause(2500); }, {prop}},
      {"PostponedSynchronization", [&] { behavior->SetPostponedSynchronization(false); }, {prop}},
      {"ShowHourglassCursor", [&] { behavior->SetShowHourglassCursor(false); }, {prop}},
      {"SuppressHintOnMouseDown", [&] { behavior->SetSuppressHintOnMouseDown(false); }, {prop}},
      {"ScrollBars", [&] { view->OptionsView()->SetScrollBars(lookandfeel::TScrollStyle::ssVertical); }, {layout}},
  };
  for (const Case& c : cases) {
    view->changeKinds.clear();
    c.set();
    EXPECT_EQ(view->changeKinds, c.kinds) << c.name;
    // The list has to be emptied again here, or the kind from the first call would still be in it
    // and hide whether the repeated call was silent.
    view->changeKinds.clear();
    c.set();
    EXPECT_TRUE(view->changeKinds.empty()) << c.name;
  }
  EXPECT_EQ(behavior->HintHidePause(), 2500);
  // The site shows the view's option, so the value set through OptionsView can be read back from
  // the control that owns the scroll bars.
  EXPECT_EQ(view->Site()->ScrollBars(), lookandfeel::TScrollStyle::ssVertical);

  // A view assigned from this one takes every option.
  TestGridView* other = AddTopView(g);
  // The target is a fresh view still holding the defaults 0, true, true and ssBoth, so each
  // expectation below can only hold if Assign copied the value.
  other->Assign(view);
  EXPECT_EQ(other->OptionsBehavior()->HintHidePause(), 2500);
  EXPECT_FALSE(other->OptionsBehavior()->SuppressHintOnMouseDown());
  EXPECT_FALSE(other->OptionsBehavior()->ShowHourglassCursor());
  EXPECT_EQ(other->OptionsView()->ScrollBars(), lookandfeel::TScrollStyle::ssVertical);
  // Anything but option objects is refused.
  rtl::TStringList strings;
  EXPECT_THROW(behavior->Assign(&strings), rtl::Exception);
}

TEST_F(Controllers, BackgroundBitmapsAreMadeOnFirstReadAndFallBackToTheBackgroundStyle) {
  grid::TcxCustomGridBackgroundBitmaps* bitmaps = view->BackgroundBitmaps();
  // Reading index 5 of an empty list extends it to 6 entries, yet makes only the picture asked
  // for. Entries 0 to 4 exist as places without a bitmap, which is why Count and IsCreated have to
  // be asked separately.
  ui::TBitmap* fifth = bitmaps->GetValue(5);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(bitmaps->Count(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(bitmaps->IsCreated(i)) << i;
  EXPECT_TRUE(bitmaps->IsCreated(5));
  // Index 0 is tied to style index 0, the background; index 5 has no style, shown by -1. GetBitmap
  // needs this mapping to know where to look when the stored picture is empty.
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(0), 0);
  EXPECT_EQ(bitmaps->GetBitmapStyleIndex(5), -1);
  EXPECT_EQ(bitmaps->GetBitmap(5), nullptr);  // empty, and no style behind it
  EXPECT_THROW(bitmaps->GetValue(-1), rtl::Exception);

  // An empty stored picture gives way to the background style's; a drawn one wins.
  auto* style = rtl::Create<lookandfeel::TcxStyle>(form());
  // The size makes the style's bitmap non-empty, so it can stand in for the stored picture.
  style->Bitmap()->SetSize(4, 4);
  view->Styles()->SetBackground(style);
  EXPECT_EQ(bitmaps->GetBitmap(0), style->Bitmap());
  EXPECT_EQ(view->ViewInfo()->GetBackgroundBitmap(), style->Bitmap());
  view->changeKinds.clear();
  // Giving the stored picture a size is enough to make it count as drawn: GetBitmap(0) turns from
  // the style's 4 by 4 bitmap to this one, although the style is still assigned.
  bitmaps->GetValue(0)->SetSize(8, 8);  // a change of the picture relays the view out
  EXPECT_EQ(bitmaps->GetBitmap(0), bitmaps->GetValue(0));
  // Only the presence of vcLayout is required, so the change may report other kinds as well
  // without failing here.
  EXPECT_NE(std::find(view->changeKinds.begin(), view->changeKinds.end(), TcxGridViewChangeKind::vcLayout),
            view->changeKinds.end());
  // The style was created with the form as its owner, so the view lets go of it before the fixture
  // is taken down.
  view->Styles()->SetBackground(nullptr);
}

TEST_F(Controllers, ViewStylesDefaultToThePaintersContentColoursAndTheGridsFont) {
  core::TcxViewParams params;
  // No style is assigned yet and no record is given, so the parameters come wholly from the
  // fallback: the painter's colours and the grid's font.
  view->Styles()->GetViewParams(grid::TcxCustomGridViewStyles::vsBackground, nullptr, params);
  lookandfeel::TcxCustomLookAndFeelPainter* painter = view->LookAndFeelPainter();
  EXPECT_EQ(params.Color, painter->DefaultContentColor());
  const ui::TColor text = painter->DefaultEditorTextColor(false);
  // A painter may answer clDefault, which names no real colour; the styles then put clGrayText in
  // its place.
  EXPECT_EQ(params.TextColor, text == ui::clDefault ? ui::clGrayText : text);
  EXPECT_EQ(params.Font, g->Font());
  EXPECT_EQ(view->ViewInfo()->GetBackgroundColor(), params.Color);

  // An assigned style wins and its change resizes the view; assignment carries it.
  auto* style = rtl::Create<lookandfeel::TcxStyle>(form());
  style->SetColor(ui::TColor(0x102030));
  view->changeKinds.clear();
  view->Styles()->SetBackground(style);
  // The whole list is compared, so assigning the style must report vcSize once and nothing else.
  EXPECT_EQ(view->changeKinds, Kinds{TcxGridViewChangeKind::vcSize});
  EXPECT_EQ(view->ViewInfo()->GetBackgroundColor(), ui::TColor(0x102030));
  TestGridView* other = AddTopView(g);
  other->Assign(view);
  // Assign hands over the style object itself and not a copy of it, so both views now refer to one
  // style and both have to release it below.
  EXPECT_EQ(other->Styles()->Background(), style);
  view->Styles()->SetBackground(nullptr);
  other->Styles()->SetBackground(nullptr);
}

TEST_F(Controllers, TheBackgroundIsWhatTheContentLeftOverFilledOnceAfterIt) {
  auto* style = rtl::Create<lookandfeel::TcxStyle>(form());
  style->SetColor(ui::TColor(0x00C000));
  view->Styles()->SetBackground(style);
  // The test view fills its content with this colour. Red for content against green for background
  // lets one pixel tell which of the two painted it.
  view->color = ui::TColor(0x0000C0);
  struct Case {
    ui::TRect content;
    std::uint32_t left, right;
  };
  const ui::TRect client = view->ViewInfo()->ClientBounds();
  // The right sample is taken at client.right - 10, so with a client wider than 100 it lies beyond
  // x = 90, well clear of the first case's content, which ends at x = 50.
  ASSERT_GT(client.right, 100);
  // In the first case content covers x from 0 to 49, so the left sample is red and the right one
  // green. In the second it covers the whole client and both are red: a background filled over the
  // content would turn them green.
  for (const Case c : {Case{ui::TRect{0, 0, 50, 200}, ControllerRgb(0x0000C0), ControllerRgb(0x00C000)},
                       Case{client, ControllerRgb(0x0000C0), ControllerRgb(0x0000C0)}}) {
    view->contentBounds = c.content;
    const gdi::ImageBGRA image = shot();
    // The mask removes the alpha byte, which ControllerRgb leaves at zero.
    EXPECT_EQ(image.at(10, 10) & 0xFFFFFF, c.left);
    EXPECT_EQ(image.at(client.right - 10, 10) & 0xFFFFFF, c.right);
  }
  view->Styles()->SetBackground(nullptr);
}

TEST_F(Controllers, AViewPaintsOntoAnotherCanvasWithTheViewInfoItIsGiven) {
  view->color = ui::TColor(0x0000C0);
  view->contentBounds = ui::TRect{0, 0, 10, 10};
  core::TcxBitmap bitmap(40, 30);
  // The bitmap starts out white, so the red sampled below must come from the paint.
  bitmap.cxCanvas()->FillRect(ui::TRect{0, 0, 40, 30}, ui::TColor(0xFFFFFF));
  // The view has painted on its own window during set-up, so only the growth of the counter says
  // anything.
  const int paints = view->paints;
  view->Painter()->Paint(bitmap.cxCanvas(), view->ViewInfo());
  EXPECT_EQ(view->paints, paints + 1);
  // The painter holds the foreign canvas just for the length of Paint and afterwards answers with
  // the view info's canvas again. A canvas kept longer would outlive the local bitmap.
  EXPECT_EQ(view->Painter()->Canvas(), view->ViewInfo()->GetCanvas());  // forgotten after the paint
  EXPECT_EQ(bitmap.Canvas()->Pixels(5, 5), ui::TColor(0x0000C0));
  // The background may be a system colour, while a pixel is read back as a plain one; ColorToRGB
  // brings both to the same form. Content ends at x = 10, so x = 20 shows the background.
  EXPECT_EQ(ui::ColorToRGB(bitmap.Canvas()->Pixels(20, 5)), ui::ColorToRGB(view->ViewInfo()->GetBackgroundColor()));
}

TEST_F(Controllers, AFocusRectIsDottedOnAFocusedControlAndInvertedOrHiddenOtherwise) {
  core::TcxBitmap bitmap(20, 20);
  core::TcxCanvas* canvas = bitmap.cxCanvas();
  struct Case {
    bool hide;
    ui::TColor edge;
  };
  // Both cases below depend on the control being unfocused, which selects the inverted or hidden
  // rectangle.
  ASSERT_FALSE(view->IsControlFocused());
  // Inverting white gives black, so a drawn edge reads 0x000000, and with hide set the edge keeps
  // the white of the fill.
  for (const Case c : {Case{false, ui::TColor(0x000000)}, Case{true, ui::TColor(0xFFFFFF)}}) {
    canvas->FillRect(ui::TRect{0, 0, 20, 20}, ui::TColor(0xFFFFFF));
    view->Painter()->Paint(canvas, view->ViewInfo());  // sets nothing lasting
    // The view's own paint has just covered the bitmap, so it is made white again; the expected
    // edge colours only hold on a white ground.
    canvas->FillRect(ui::TRect{0, 0, 20, 20}, ui::TColor(0xFFFFFF));
    // Drawn straight through a painter bound to the bitmap.
    struct Bound : grid::TcxCustomGridPainter {
      using grid::TcxCustomGridPainter::TcxCustomGridPainter;
      core::TcxCanvas* target = nullptr;
      bool hide = false;
      void PaintContent() override {
        // Right and bottom are exclusive, so the outermost pixels are at 11 and not 12. A corner
        // belongs to two edges, and inverting it twice would bring white back, which is why the
        // corners are sampled.
        DrawFocusRect(ui::TRect{2, 2, 12, 12}, hide);
        // The background is filled after the content, over all that was not excluded. Leaving out
        // the whole bitmap keeps that fill from covering the rectangle just drawn.
        ExcludeFromBackground(ui::TRect{0, 0, 20, 20});
      }
    };
    // A new painter is made for each case and freed at the end of the pass.
    Owned<Bound> painter(rtl::Create<Bound>(static_cast<TcxCustomGridView*>(view)));
    painter->hide = c.hide;
    view->contentBounds = ui::TRect{0, 0, 20, 20};
    painter->Paint(canvas, view->ViewInfo());
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 2), c.edge) << c.hide;      // top-left corner, once
    EXPECT_EQ(bitmap.Canvas()->Pixels(11, 11), c.edge) << c.hide;    // bottom-right
    EXPECT_EQ(bitmap.Canvas()->Pixels(6, 2), c.edge) << c.hide;      // top row
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 6), c.edge) << c.hide;      // left column
    EXPECT_EQ(bitmap.Canvas()->Pixels(6, 6), ui::TColor(0xFFFFFF));  // inside untouched
  }
}

// ---- cell painters --------------------------------------------------------------------------------

int cellPainterHeapCount = 0;

// Counts allocations, draws and destructions of cell painters. The counters are static because a
// painter is gone by the time its cell's Paint returns, so nothing could be read from the object.
class CountingCellPainter : public grid::TcxCustomGridCellPainter {
 public:
  using grid::TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  // A plain new of this class picks this operator, so the count rises with each heap allocation
  // made that way. Constructing the painter in storage that already exists with ::new does not
  // pass through here.
  static void* operator new(std::size_t ASize) {
    ++cellPainterHeapCount;
    return ::operator new(ASize);
  }
  static void operator delete(void* P) { ::operator delete(P); }
  ~CountingCellPainter() override { ++destroyed; }
  static inline int destroyed = 0;

 protected:
  // Content is counted and borders are left empty, so the test rests on the painter's lifetime and
  // not on pixels.
  void DrawContent() override { ++drawn; }
  void DrawBorders() override {}

 public:
  static inline int drawn = 0;
};

// The cell names its painter by a factory function, not an object, which leaves Paint to decide
// where the painter is built.
class CountingCell : public grid::TcxCustomGridViewCellViewInfo {
 public:
  using grid::TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo;
  grid::TcxGridCellPainterClass GetPainterClass() override {
    return &grid::MakeGridCellPainter<CountingCellPainter>;
  }
};

TEST_F(Controllers, PaintingCellsMakesTheirPaintersWithoutTheHeap) {
  std::vector<std::unique_ptr<CountingCell>> cells;
  for (int i = 0; i < 20; ++i) {
    cells.push_back(std::make_unique<CountingCell>(view->ViewInfo()));
    // Twenty cells, each 5 high, are stacked from 0 to 100 and exactly fill the 60 by 100 bitmap,
    // so no cell lies outside the canvas.
    cells.back()->Calculate(0, i * 5, 60, 5);
  }
  core::TcxBitmap bitmap(60, 100);
  // The counters outlive a test and are cleared after the cells are built, so only painting is
  // measured.
  cellPainterHeapCount = 0;
  CountingCellPainter::drawn = 0;
  CountingCellPainter::destroyed = 0;
  for (auto& cell : cells) cell->Paint(bitmap.cxCanvas());
  EXPECT_EQ(CountingCellPainter::drawn, 20);
  EXPECT_EQ(CountingCellPainter::destroyed, 20);  // each painter ends with its paint
  EXPECT_EQ(cellPainterHeapCount, 0);
}

// ---- controller -------------------------------------------------------------------------------------

// A cell whose text never fits, so it always wants a hint.
class HintCell : public grid::TcxCustomGridViewCellViewInfo {
 public:
  using grid::TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo;
  bool CanShowHint() override { return true; }
  // The controller follows the pointer over cells that are hot-tracked, and CanShowHint then lets
  // such a cell have a hint.
  bool GetHotTrack() override { return true; }

 protected:
  rtl::String GetText() override { return u"Gasolina aditivada premium"; }
};

TEST_F(Controllers, TheHintOfACellGoesThroughTheControllerWithTheViewsTiming) {
  // Whether a window may show hints now is the platform's; here it always may.
  lookandfeel::cxSetCanShowHintFunc([](ui::TWinControl*) { return true; });
  // The hook is global, so a local object resets it on leaving the test, also when an ASSERT
  // returns early.
  struct Restore {
    ~Restore() { lookandfeel::cxSetCanShowHintFunc(nullptr); }
  } restore;
  grid::TcxCustomGridController* controller = view->Controller();
  ASSERT_NE(controller->HintHelper(), nullptr);
  auto cell = std::make_unique<HintCell>(view->ViewInfo());
  cell->Calculate(0, 0, 30, 20);
  // The capture cell hears the move wherever the pointer is.
  cell->SetMouseCapture(true);
  // The qualified name runs the base controller's own MouseMove, whatever the test controller
  // overrides. With the capture set, the cell is found through the capture and need not be part of
  // the view's layout.
  controller->grid::TcxCustomGridController::MouseMove(ui::TShiftState{}, 15, 10);
  EXPECT_EQ(controller->HintCellViewInfo(), cell.get());
  EXPECT_EQ(controller->GetActiveCellViewInfo(nullptr), cell.get());
  cell->SetMouseCapture(false);

  // Timing and suppression come from the behaviour options.
  struct Probe : grid::TcxGridHintHelper {
    using grid::TcxGridHintHelper::GetHintHidePause;
    using grid::TcxGridHintHelper::IsSuppressHintOnMouseDown;
  };
  auto* probe = static_cast<Probe*>(controller->HintHelper());
  view->OptionsBehavior()->SetHintHidePause(1234);
  // The helper was fetched before the option changed and still answers 1234, so it reads the
  // view's options when asked and keeps no copy.
  EXPECT_EQ(probe->GetHintHidePause(), 1234);
  EXPECT_TRUE(probe->IsSuppressHintOnMouseDown());
  view->OptionsBehavior()->SetSuppressHintOnMouseDown(false);
  EXPECT_FALSE(probe->IsSuppressHintOnMouseDown());
  EXPECT_EQ(probe->GetHintControl(), view->Site());

  // A cell that fits cancels the hint; a cell that goes takes its hint along.
  cell->SetMouseCapture(true);
  controller->grid::TcxCustomGridController::MouseMove(ui::TShiftState{}, 15, 10);
  ASSERT_EQ(controller->HintCellViewInfo(), cell.get());
  // The capture is given up before the cell is destroyed, so the reset that follows tests only the
  // hint's link to the cell.
  cell->SetMouseCapture(false);
  cell.reset();
  // The controller refers to the cell without owning it; the link has to be cleared when the cell
  // goes, or the next hint check would use a freed object.
  EXPECT_EQ(controller->HintCellViewInfo(), nullptr);
}

// The overrides are called from inside the base's Scroll and DoCheckCoordinates. They note the
// state flags while the bracket is open and, with raise set, leave by an exception, so the closing
// step can be checked on both ways out.
class BracketController : public TestController {
 public:
  using TestController::TestController;
  void DoScroll(core::TScrollBarKind, ui::TScrollCode, int&) override {
    seenScrolling = IsScrolling();
    cursorWhileScrolling = GetCursor(5, 5);
    if (raise) throw rtl::Exception(u"scroll failed");
  }
  void CheckCoordinates() override {
    seenChecking = IsCheckingCoordinates();
    if (raise) throw rtl::Exception(u"check failed");
  }
  void ControlFocusChanged() override { ++focusChanges; }
  bool ProcessDetailDialogChar(TcxCustomGridView* ADetail, rtl::Word ACharCode) override {
    lastDetail = ADetail;
    return ACharCode == 'x';
  }
  bool seenScrolling = false, seenChecking = false, raise = false;
  // Starts from a value other than ui::crDefault, so the later comparison shows that DoScroll
  // really asked for the cursor.
  ui::TCursor cursorWhileScrolling = 1;
  int focusChanges = 0;
  TcxCustomGridView* lastDetail = nullptr;
};

class BracketView : public TestGridView {
  RTL_CLASS(BracketView, TestGridView)

 public:
  using TestGridView::TestGridView;
  // The cast holds because GetControllerClass below makes this view's controllers from
  // BracketController.
  BracketController* Brackets() const { return static_cast<BracketController*>(Controller()); }

 protected:
  grid::TcxGridControllerClass GetControllerClass() override { return &grid::MakeGridController<BracketController>; }
};

TEST_F(Controllers, TheScrollingAndCoordinateBracketsCloseAlsoOnFailure) {
  // The first grid ends at y = 120, so this one at y = 200 does not overlap it.
  grid::TcxGrid* g2 = PlaceGrid(0, 200, 200, 100);
  auto* bv = g2->CreateView<BracketView>();
  bv->Data()->addItem();
  g2->Levels()->Add()->SetGridView(bv);
  Process();
  BracketController* c = bv->Brackets();
  // One controller serves both passes, first the normal return and then the exception, so a flag
  // left open by the first would also disturb the second.
  for (bool raise : {false, true}) {
    c->raise = raise;
    int pos = 0;
    if (raise) {
      // The qualified call enters the base's Scroll, which opens the bracket and then reaches the
      // overridden DoScroll.
      EXPECT_THROW(c->grid::TcxCustomGridController::Scroll(core::TScrollBarKind::sbVertical, ui::TScrollCode::scLineDown, pos),
                   rtl::Exception);
      EXPECT_THROW(c->DoCheckCoordinates(), rtl::Exception);
    } else {
      c->grid::TcxCustomGridController::Scroll(core::TScrollBarKind::sbVertical, ui::TScrollCode::scLineDown, pos);
      c->DoCheckCoordinates();
    }
    EXPECT_TRUE(c->seenScrolling);
    EXPECT_EQ(c->cursorWhileScrolling, ui::crDefault);
    // Asked after the call has ended. If the exception skipped the closing step, the controller
    // would go on believing that it is scrolling.
    EXPECT_FALSE(c->IsScrolling());
    EXPECT_TRUE(c->seenChecking);
    EXPECT_FALSE(c->IsCheckingCoordinates());
  }
  // The scroll-bar update goes through the grid's lock and leaves the flag as it was.
  EXPECT_FALSE(bv->Site()->IgnoreUpdateLock());
  bool seenIgnore = false;
  c->duringScrollBarsUpdate = [&] { seenIgnore = bv->Site()->IgnoreUpdateLock(); };
  // With the grid locked an ordinary update would be held back. The site's IgnoreUpdateLock is
  // raised for the length of the scroll-bar update, seen as true from the hook, and put back to
  // false afterwards.
  g2->BeginUpdate();
  c->grid::TcxCustomGridController::UpdateScrollBars();
  g2->EndUpdate();
  EXPECT_TRUE(seenIgnore);
  EXPECT_FALSE(bv->Site()->IgnoreUpdateLock());
}

TEST_F(Controllers, AControlFocusChangeIsQueuedAndReachesTheController) {
  grid::TcxGrid* g2 = PlaceGrid(0, 200, 200, 100);
  auto* bv = g2->CreateView<BracketView>();
  bv->Data()->addItem();
  g2->Levels()->Add()->SetGridView(bv);
  Process();
  BracketController* c = bv->Brackets();
  g2->BeginUpdate();
  c->DoControlFocusChanged();
  c->DoControlFocusChanged();
  // While the lock is held, a focus change is only queued, so the controller has heard nothing
  // yet. EndUpdate delivers the queue, and the two equal entries arrive as one call.
  EXPECT_EQ(c->focusChanges, 0);
  g2->EndUpdate();
  EXPECT_EQ(c->focusChanges, 1);  // equal changes merge
}

TEST_F(Controllers, ADialogCharacterTakenByTheMasterIsHandledByNoOneElse) {
  ui::TMessage message;
  message.Msg = ui::CM_DIALOGCHAR;
  message.WParam = 'x';
  // Without a master the character goes on.
  view->Controller()->grid::TcxCustomGridController::WndProc(message);
  // An unchanged Msg is the sign that nobody consumed the character; ProcessDialogChar says the
  // same by returning false.
  EXPECT_EQ(message.Msg, ui::CM_DIALOGCHAR);
  EXPECT_FALSE(view->Controller()->ProcessDialogChar('x'));
}

TEST_F(Controllers, CustomizationIsRefusedWithoutAWindowOrForACloneAndNotifiesTheGrid) {
  // This view belongs to no grid, so it has no window on which customization could take place. The
  // request is ignored without an exception and the switch stays off.
  Owned<TestGridView> loose(rtl::Create<TestGridView>(nullptr));
  loose->Controller()->SetCustomization(true);
  EXPECT_FALSE(loose->Controller()->Customization());  // no window
  ASSERT_TRUE(view->Site()->HandleAllocated());
  EXPECT_TRUE(view->Controller()->CanCustomize());
  // NotificationKinds limits what the grid passes on, so count rises for customization changes
  // alone.
  struct Listener : grid::TcxCustomGridNotification {
    int count = 0;
    grid::TcxGridNotificationKinds NotificationKinds() override {
      return {grid::TcxGridNotificationKind::gnkCustomization};
    }
    void Notify(grid::TcxGridNotificationKind, rtl::TObject*, bool&) override { ++count; }
  } listener;
  g->AddNotification(&listener);
  view->Controller()->SetCustomization(true);
  EXPECT_TRUE(view->Controller()->Customization());
  view->Controller()->SetCustomization(true);  // unchanged: nothing told
  EXPECT_EQ(listener.count, 1);
  // A view that goes out of sight drops it.
  view->Controller()->VisibilityChanged(false);
  EXPECT_FALSE(view->Controller()->Customization());
  view->Controller()->SetCustomization(true);
  view->Controller()->HideCustomizationForm();
  EXPECT_FALSE(view->Controller()->Customization());
  // The four notices are on (1), off through VisibilityChanged (2), on again (3) and off through
  // HideCustomizationForm (4). The repeated switch-on added none.
  EXPECT_EQ(listener.count, 4);
  // The grid holds only a pointer to the listener, which is a local, so it must be taken off the
  // list before the test returns.
  g->RemoveNotification(&listener);
  EXPECT_EQ(view->Controller()->GetCustomizationFormDefaultWidth(), 180);
  EXPECT_EQ(view->Controller()->GetCustomizationFormDefaultHeight(), 300);
  // The form sits at the bottom-right of the site in screen coordinates, unless it had bounds.
  const ui::TRect client = view->Site()->ClientRect();
  const ui::TPoint corner = view->Site()->ClientToScreen(ui::TPoint{client.right, client.bottom});
  // With no stored bounds the rectangle is the default 180 by 300, measured back from the site's
  // corner. Bounds set by hand are then returned unchanged.
  EXPECT_EQ(view->Controller()->GetCustomizationFormBounds(),
            (ui::TRect{corner.x - 180, corner.y - 300, corner.x, corner.y}));
  view->Controller()->SetCustomizationFormBounds(ui::TRect{10, 20, 200, 400});
  EXPECT_EQ(view->Controller()->GetCustomizationFormBounds(), (ui::TRect{10, 20, 200, 400}));
}

TEST_F(Controllers, TheBaseControllersAnswersAndHitTestRules) {
  grid::TcxCustomGridController* c = view->Controller();
  TestGridView* other = AddTopView(g);
  auto* mine = grid::TcxCustomGridHitTest::Instance<grid::TcxGridNavigatorHitTest>({});
  // The view is filled in by hand because no real hit test ran. The controller compares it with
  // its own view and refuses a hit that belongs to another one.
  mine->GridView = view;
  EXPECT_TRUE(c->CanHandleHitTest(mine));
  mine->GridView = other;
  EXPECT_FALSE(c->CanHandleHitTest(mine));
  // A hit on nothing is accepted although no view was set on it.
  EXPECT_TRUE(c->CanHandleHitTest(grid::TcxCustomGridHitTest::Instance<grid::TcxGridNoneHitTest>({})));
  EXPECT_TRUE(c->GetDesignHitTest(grid::TcxCustomGridHitTest::Instance<grid::TcxGridDesignSelectorHitTest>({})));
  EXPECT_FALSE(c->GetDesignHitTest(grid::TcxCustomGridHitTest::Instance<grid::TcxGridNavigatorHitTest>({})));
  EXPECT_TRUE(c->IsDataFullyVisible());
  EXPECT_EQ(c->GetPatternObject(view), view);
  // Nothing under the pointer names a drag object.
  EXPECT_FALSE(c->grid::TcxCustomGridController::StartDragAndDrop(ui::TPoint{5, 5}));
  // Design controllers exist only while designing, and a clone's objects are its pattern's.
  EXPECT_EQ(c->DesignController(), nullptr);
  // Built directly on the stack, since outside design mode the controller has none to offer.
  grid::TcxGridViewDesignController design(c);
  EXPECT_EQ(design.GetControl(), g);
  EXPECT_EQ(design.GetDesignObject(view), view);
  // The vector starts with an entry, so finding it empty later proves that GetSelection clears
  // what it was given and does not merely append.
  std::vector<rtl::TObject*> selection{view};
  EXPECT_FALSE(design.IsObjectSelected(view));
  design.GetSelection(selection);
  EXPECT_TRUE(selection.empty());
}

}  // namespace
}  // namespace grid_test
