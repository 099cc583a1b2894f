#pragma once
// A table view on a grid on a form of the headless screen, with the units
// the view needs started, and the data helpers the tests share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/data/cxDataFilter.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPainters.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/ui/colors.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"
#include "tests/support/golden.h"

namespace gridviews_test {

using gridviews::TcxGridColumn;
using gridviews::TcxGridTableView;
using rtl::String;
using Kinds = std::vector<grid::TcxGridViewChangeKind>;

// Logs the change kinds the view reports.
class LoggedTableView : public TcxGridTableView {
  RTL_CLASS(LoggedTableView, TcxGridTableView)

 public:
  using TcxGridTableView::TcxGridTableView;
  Kinds changeKinds;

 protected:
  void DoChanged(grid::TcxGridViewChangeKind AChangeKind) override {
    changeKinds.push_back(AChangeKind);
    TcxGridTableView::DoChanged(AChangeKind);
  }
};

// The headless screen, the test clock and the units a grid view stands on,
// the view's own unit last; stopped in reverse.
class GridViewUnitsScope {
 public:
  using UnitProc = void (*)();
  GridViewUnitsScope(UnitProc AViewStart, UnitProc AViewStop) : FViewStop(AViewStop) {
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    lookandfeel::cxRegisterControlCursors();
    lists::cxPCUnitStart();
    lists::cxPCPaintersUnitStart();
    grid::cxGridUnitsStart();
    AViewStart();
  }
  ~GridViewUnitsScope() {
    FViewStop();
    grid::cxGridUnitsStop();
    lists::cxPCPaintersUnitStop();
    lists::cxPCUnitStop();
    lookandfeel::cxLookAndFeelsUnitStop();
    lookandfeel::cxLookAndFeelPaintersUnitStop();
  }
  rtl::TestClockScope& Clock() { return FClock; }
  GridViewUnitsScope(const GridViewUnitsScope&) = delete;
  GridViewUnitsScope& operator=(const GridViewUnitsScope&) = delete;

 private:
  win::headless::HeadlessScope FScreen;
  rtl::TestClockScope FClock;
  UnitProc FViewStop;
};

class GridViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    units_ = std::make_unique<GridViewUnitsScope>(&gridviews::cxGridTableViewUnitStart,
                                                  &gridviews::cxGridTableViewUnitStop);
    ui::Application->Initialize();
    form_.reset(rtl::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, 640, 480);
    form_->Show();
    grid = createGrid(form_.get());
    grid->SetParent(form_.get());
    grid->SetBounds(0, 0, 400, 300);
    grid->HandleNeeded();
    view = createView(grid);
    level = grid->Levels()->Add();
    level->SetGridView(view);
    Process();
  }
  void TearDown() override {
    Process();
    form_.reset();
    beforeUnitsStop();
    units_.reset();
  }
  // Units a fixture started over the view's own stop here, once the form is gone.
  virtual void beforeUnitsStop() {}
  int Process() { return win::headless::ProcessMessages(); }
  // The grid the fixture stands on; a fixture may make one of its own class.
  virtual grid::TcxGrid* createGrid(ui::TForm* AForm) { return rtl::Create<grid::TcxGrid>(AForm); }
  // The table view the fixture shows; a fixture may make one of its own class.
  virtual LoggedTableView* createView(grid::TcxGrid* AGrid) { return AGrid->CreateView<LoggedTableView>(); }
  // Moves the test clock on and lets the timers that are due run.
  void Advance(int AMs) {
    units_->Clock().Advance(AMs);
    Process();
  }

  // The grid as the screen shows it, repainted first.
  gdi::ImageBGRA shot() {
    grid->InvalidateWithChildren();
    Process();
    return win::headless::Screenshot(grid->Handle());
  }
  // Pictures with text: room for the glyphs' anti-aliased edges.
  static testing_support::GoldenOptions textOptions(int AMaxDifferingPixels = 40) {
    testing_support::GoldenOptions o;
    o.channelTolerance = 48;
    o.maxDifferingPixels = AMaxDifferingPixels;
    return o;
  }
  // The view whose site sitePixel reads: the table view unless a fixture shows another.
  virtual grid::TcxCustomGridView* shownView() { return view; }
  // The site's pixel in its client coordinates, as 0xRRGGBB.
  std::uint32_t sitePixel(int X, int Y) {
    shownView()->Site()->Invalidate();
    Process();
    const gdi::ImageBGRA img = win::headless::Screenshot(shownView()->Site()->Handle());
    return img.at(X, Y) & 0xFFFFFF;
  }
  static std::uint32_t rgbOf(ui::TColor AColor) {
    const gdi::COLORREF c = ui::ColorToRGB(AColor);
    // COLORREF is 0x00BBGGRR; the picture's pixels 0xAARRGGBB.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }

  TcxGridColumn* addColumn(const char* AName) {
    TcxGridColumn* column = view->CreateColumn();
    column->SetName(rtl::S(AName));
    column->SetCaption(rtl::S(AName));
    column->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    return column;
  }
  // Rows of strings, one value per column.
  void fill(const std::vector<std::vector<const char*>>& ARows) {
    auto* dc = view->DataController();
    dc->SetRecordCount(static_cast<int>(ARows.size()));
    for (size_t r = 0; r < ARows.size(); ++r)
      for (size_t i = 0; i < ARows[r].size(); ++i)
        dc->SetValue(static_cast<int>(r), static_cast<int>(i), rtl::Variant(rtl::S(ARows[r][i])));
  }

  grid::TcxGrid* grid = nullptr;
  grid::TcxGridLevel* level = nullptr;
  LoggedTableView* view = nullptr;

 private:
  std::unique_ptr<GridViewUnitsScope> units_;
  std::unique_ptr<ui::TForm> form_;
};

// How many pixels two pictures of one size show in other colours; -1 when
// their sizes differ.
inline int differingPixels(const gdi::ImageBGRA& A, const gdi::ImageBGRA& B) {
  if (A.width != B.width || A.height != B.height) return -1;
  int count = 0;
  for (size_t i = 0; i < A.pixels.size(); ++i)
    if ((A.pixels[i] & 0xFFFFFF) != (B.pixels[i] & 0xFFFFFF)) ++count;
  return count;
}

// The records whose AItem value is below ABelow, as a view's filter
// criteria set by code.
inline void FilterBelow(grid::TcxCustomGridTableView* AView, grid::TcxCustomGridTableItem* AItem, int ABelow) {
  data::TcxDataFilterCriteria* filter = AView->DataController()->Filter();
  filter->BeginUpdate();
  filter->Root()->Clear();
  filter->AddItem(nullptr, AItem, data::TcxFilterOperatorKind::foLess, rtl::Variant(ABelow), rtl::IntToStr(ABelow));
  filter->SetActive(true);
  filter->EndUpdate();
}

// Something else drawn over the whole of AWindow's client area, in a colour
// no view paints: a repaint that leaves a part out shows it there.
inline constexpr gdi::COLORREF kPaintedOver = 0xFF00FF;
inline void PaintOver(win::HWND AWindow) {
  win::RECT client{};
  win::GetClientRect(AWindow, &client);
  gdi::HDC dc = win::GetDC(AWindow);
  const gdi::RECT all{0, 0, client.right, client.bottom};
  gdi::HBRUSH brush = gdi::CreateSolidBrush(kPaintedOver);
  gdi::FillRect(dc, &all, brush);
  gdi::DeleteObject(brush);
  win::ReleaseDC(AWindow, dc);
}

// What a person can tell of a view's two scroll bars, one line each: hidden,
// or enabled, range, page, position and place. A hidden bar keeps whatever it
// last had: only that it is hidden shows.
inline std::vector<std::string> scrollBarLines(grid::TcxGridSite* ASite) {
  std::vector<std::string> lines;
  for (lookandfeel::IcxControlScrollBar* bar : {ASite->HScrollBar(), ASite->VScrollBar()}) {
    if (!bar->GetVisible()) {
      lines.push_back("hidden");
      continue;
    }
    const ui::TRect r = bar->GetBoundsRect();
    lines.push_back(std::to_string(bar->GetEnabled()) + " " + std::to_string(bar->GetMin()) + ".." +
                    std::to_string(bar->GetMax()) + " page " + std::to_string(bar->GetPageSize()) + " at " +
                    std::to_string(bar->GetPosition()) + " in " + std::to_string(r.left) + "," +
                    std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
  }
  return lines;
}

}  // namespace gridviews_test
