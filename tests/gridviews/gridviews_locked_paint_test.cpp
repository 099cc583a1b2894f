// A grid locked by BeginUpdate cannot paint: a paint its window asks for
// then (a forced update of a controller, a window over it gone while the
// messages run) leaves only the ground where the window takes the area as
// painted. Once the lock ends, the window must show what a paint of the
// whole grid shows, not white rows or a lost indicator mark.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/gridviews/cxGridTableView_controller.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "platform/gdi/png.h"
#include "platform/ui/stdctrls.h"
#include "tests/gridviews/gridviews_fixture.h"
#include "tests/support/test_support.h"

namespace gridviews_test {
namespace {

constexpr int kLockedRows = 80;
constexpr int kLockedLeftPos = 70;

class LockedPaint : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfUltraFlat);
    view->OptionsView()->SetIndicator(true);
    view->OptionsView()->SetGroupByBox(false);
    static const char* const captions[] = {"Station", "Fuel", "Litres", "Driver", "Truck", "Note"};
    for (const char* caption : captions) {
      TcxGridColumn* column = view->CreateColumn();
      column->SetCaption(rtl::S(caption));
      column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
        return rtl::Create<editors::TcxTextEditProperties>(AOwner);
      });
      column->SetWidth(100);
      columns.push_back(column);
    }
    static const char* const fuels[] = {"Diesel", "Petrol", "Ethanol"};
    data::TcxCustomDataController* dc = view->DataController();
    dc->BeginUpdate();
    dc->SetRecordCount(kLockedRows);
    for (int r = 0; r < kLockedRows; ++r) {
      dc->SetValue(r, 0, rtl::Variant(rtl::S("Station " + std::to_string(r % 7))));
      dc->SetValue(r, 1, rtl::Variant(rtl::S(fuels[r % 3])));
      dc->SetValue(r, 2, rtl::Variant(rtl::S(std::to_string(100 + (r * 37) % 500))));
      dc->SetValue(r, 3, rtl::Variant(rtl::S("Driver " + std::to_string(r % 11))));
      dc->SetValue(r, 4, rtl::Variant(rtl::S("Truck " + std::to_string(r % 5))));
      dc->SetValue(r, 5, rtl::Variant(rtl::S("Note " + std::to_string(r))));
    }
    dc->EndUpdate();
    Process();
  }
  gridviews::TcxGridTableController* controller() {
    return static_cast<gridviews::TcxGridTableController*>(view->Controller());
  }
  // The rows a page shows whole.
  int pageRows() { return view->ViewInfo() ? controller()->GetPageRecordCount() : 0; }
  void key(rtl::Word AKey, ui::TShiftState AShift = {}) { controller()->DoKeyDown(AKey, AShift); }
  // What the grid shows after its own repaints: a part it did not repaint
  // shows what was left there.
  gdi::ImageBGRA shown() {
    Process();
    win::UpdateWindow(grid->Handle());
    return win::headless::Screenshot(grid->Handle());
  }
  // The same grid painted whole.
  gdi::ImageBGRA repainted() {
    grid->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(grid->Handle());
  }
  void expectSamePicture(const gdi::ImageBGRA& AShown, const gdi::ImageBGRA& ARepainted, const std::string& AName) {
    const int differing = differingPixels(AShown, ARepainted);
    EXPECT_EQ(differing, 0);
    if (differing == 0) return;
    const std::string stem = testing_support::FailureOutputFolder() + "locked-paint-" + AName;
    gdi::WritePngFile(AShown, stem + "-shown.png");
    gdi::WritePngFile(ARepainted, stem + "-repainted.png");
    ADD_FAILURE() << "pictures in " << stem << "-shown.png and -repainted.png";
  }

  std::vector<TcxGridColumn*> columns;
};

// Each case runs inside BeginUpdate/EndUpdate on a grid scrolled sideways,
// after the first column, cut by the scroll, is focused and scrolled into
// view; a controller path then forces the site to paint while it cannot.
TEST_F(LockedPaint, APaintForcedInsideALockIsMadeWhenTheLockEnds) {
  struct Case {
    const char* name;
    bool multiSelect;
    std::function<void()> before;  // outside the lock
    std::function<void()> inLock;
  };
  auto focusShownRow = [this](int AOffset) {
    return [this, AOffset] {
      controller()->SetFocusedRecordIndex(controller()->TopRecordIndex() + AOffset);
      controller()->SetFocusedItem(columns[2]);
    };
  };
  auto lastShownRow = [this] {
    controller()->SetFocusedRecordIndex(controller()->TopRecordIndex() + pageRows() - 1);
    controller()->SetFocusedItem(columns[2]);
  };
  const std::function<void()> none = [] {};
  const Case cases[] = {
      {"the focus moved down by key past the last shown row", false, lastShownRow, [&] { key(win::VK_DOWN); }},
      {"the focus moved up by key past the top row", false,
       [&] {
         controller()->SetTopRecordIndex(10);
         focusShownRow(0)();
       },
       [&] { key(win::VK_UP); }},
      {"the focus moved a page down by key", false, focusShownRow(2), [&] { key(win::VK_NEXT); }},
      {"the focus moved a page down by code", false, focusShownRow(2), [&] { controller()->FocusNextPage(false); }},
      {"the focus moved a page up by code", false,
       [&] {
         controller()->SetTopRecordIndex(30);
         focusShownRow(3)();
       },
       [&] { controller()->FocusPrevPage(false); }},
      {"rows selected by Shift+Down past the last shown row", true, lastShownRow,
       [&] { key(win::VK_DOWN, ui::TShiftState{ui::ssShift}); }},
      {"the last column focused by code and scrolled into view", false, focusShownRow(3),
       [&] { controller()->SetFocusedItem(columns.back()); }},
      {"a group expanded, then the focus moved down by key", false,
       [&] {
         columns[1]->SetGroupIndex(0);
         view->DataController()->FullCollapse();
         controller()->SetFocusedRecordIndex(1);
         controller()->SetFocusedItem(columns[2]);
       },
       [&] {
         view->ViewData()->Rows(1)->Expand(false);
         key(win::VK_DOWN);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->OptionsSelection()->SetMultiSelect(c.multiSelect);
    controller()->SetTopRecordIndex(0);
    c.before();
    controller()->SetLeftPos(kLockedLeftPos);
    Process();
    ASSERT_EQ(controller()->LeftPos(), kLockedLeftPos) << "scrolled sideways";
    grid->BeginUpdate();
    // The first column, cut by the scroll, focused: it is scrolled into view
    // and the strip that comes in waits to be painted.
    controller()->SetFocusedItem(columns.front());
    c.inLock();
    grid->EndUpdate();
    const gdi::ImageBGRA kept = shown();
    expectSamePicture(kept, repainted(), c.name);
    // Back to the start for the next case.
    view->DataController()->ClearSelection();
    for (TcxGridColumn* column : columns) column->SetGroupIndex(-1);
    Process();
  }
}

// Rows selected by dragging the pointer below them: the timer that moves
// the focus on runs while a lock held across the messages keeps the grid
// from painting, and forces the paint it cannot make.
TEST_F(LockedPaint, APullSelectionMovedOnByItsTimerInsideALockIsPaintedWhenTheLockEnds) {
  view->OptionsSelection()->SetMultiSelect(true);
  view->OptionsBehavior()->SetPullFocusing(true);
  controller()->SetFocusedRecordIndex(2);
  controller()->SetFocusedItem(columns[2]);
  controller()->SetLeftPos(kLockedLeftPos);
  Process();
  auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(view->ViewInfo());
  const ui::TRect row = info->RecordsViewInfo()->Items(2)->Bounds;
  const ui::TRect content = info->RecordsViewInfo()->ContentBounds();
  const ui::TPoint press = view->Site()->ClientToScreen(ui::TPoint{150, (row.top + row.bottom) / 2});
  const ui::TPoint below = view->Site()->ClientToScreen(ui::TPoint{150, content.bottom + 4});
  win::headless::MouseMove(press.x, press.y);
  win::headless::MouseDown(win::MouseButton::Left, press.x, press.y);
  Process();
  win::headless::MouseMove(below.x, below.y);
  Process();
  ASSERT_TRUE(controller()->IsPullFocusing());
  grid->BeginUpdate();
  // The first column, cut by the scroll, focused: the strip that comes in
  // waits to be painted when the timer forces its paint.
  controller()->SetFocusedItem(columns.front());
  Advance(200);
  grid->EndUpdate();
  EXPECT_GT(controller()->FocusedRecordIndex(), 2) << "the timer moved the focus down";
  win::headless::MouseUp(win::MouseButton::Left, below.x, below.y);
  Process();
  const gdi::ImageBGRA kept = shown();
  expectSamePicture(kept, repainted(), "pull-selection");
}

// A panel over the grid goes while the grid is locked and the messages run:
// the area it uncovered is asked of the site then, and shown once the lock
// ends, also when the lock's own changes scroll the rows under it.
TEST_F(LockedPaint, AnAreaUncoveredWhileLockedIsPaintedWhenTheLockEnds) {
  struct Case {
    const char* name;
    std::function<void()> inLock;  // after the panel went
  };
  const Case cases[] = {
      {"nothing else changed", [] {}},
      {"the rows scrolled by one", [&] { controller()->SetTopRecordIndex(controller()->TopRecordIndex() + 1); }},
      {"the grid scrolled sideways", [&] { controller()->SetLeftPos(kLockedLeftPos + 40); }},
      {"a row focused further down", [&] { controller()->SetFocusedRecordIndex(controller()->TopRecordIndex() + 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller()->SetTopRecordIndex(3);
    controller()->SetFocusedRecordIndex(4);
    controller()->SetLeftPos(kLockedLeftPos);
    std::unique_ptr<ui::TPanel> panel(rtl::Create<ui::TPanel>(nullptr));
    panel->SetParent(grid->Parent());
    panel->SetBounds(60, 80, 180, 120);
    panel->BringToFront();
    Process();
    grid->BeginUpdate();
    panel->Hide();
    Process();
    c.inLock();
    Process();
    grid->EndUpdate();
    const gdi::ImageBGRA kept = shown();
    expectSamePicture(kept, repainted(), std::string("uncovered-") + c.name);
    panel.reset();
    Process();
  }
}

}  // namespace
}  // namespace gridviews_test
