/*
 * Feeds the tab control from one program-wide table of sizes, so that tests can state exact pixel
 * results. MakeControl writes the tab widths into the table, the layout asks the painter for them,
 * and static helpers read positions, rows and widths back as plain lists. SetUp resets the table,
 * so sizes set by one test do not reach the next. A test that wants other sizes must set them
 * before the layout that should use them.
 */
#pragma once
// What the tab strip tests share: a painter of fixed sizes (tabs 20 high,
// widths from a table, header buttons 16 x 16 at the end of the strip) and a
// tab control on a headless form with that painter registered.
#include <gtest/gtest.h>

#include <vector>

#include "lib/lists/cxPC.h"
#include "lib/lists/cxPCPaintersFactory.h"
#include "platform/rtl/format.h"
#include "platform/ui/colors.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lists::testing {

// Fixed sizes, set by each test.
struct FixedSizes {
  std::vector<int> widths;  // by visible index; 100 past the end
  int tabHeight = 20;
  int buttonSize = 16;
  int minTabWidth = 10;
  // Value-initialised, so tabs touch unless a test sets a gap: with widths 10 and 100 the second
  // tab starts at 10.
  TcxPCDistance distance{};
};
// An inline function shares its local static between all the test files that include it. It is
// returned by reference so that tests can overwrite it.
inline FixedSizes& fixedSizes() {
  static FixedSizes sizes;
  return sizes;
}

class FixedSizePainter : public TcxPCCustomPainter {
 public:
  using TcxPCCustomPainter::TcxPCCustomPainter;
  // The record is built once, on the first call, and later calls return the same address, so
  // registration, unregistration and PainterClass all refer to one object.
  static const TcxPCPainterClassInfo* Class() {
    static const TcxPCPainterClassInfo info = [] {
      TcxPCPainterClassInfo i;
      i.Parent = TcxPCCustomPainter::Class();
      i.ClassName = "FixedSizePainter";
      i.StyleID = 1;
      i.StyleName = u"Fixed";
      i.Create = [](TcxCustomTabControlViewInfo* AViewInfo) -> TcxPCCustomPainter* {
        return new FixedSizePainter(AViewInfo);
      };
      return i;
    }();
    return &info;
  }
  TcxPCPainterClass PainterClass() const override { return Class(); }

  // A width set on the tab itself wins over the table. The table goes by visible index, so hiding
  // a tab shifts the ones after it: with {60, 70, 80}, hiding tab 1 gives tab 2 the 70.
  int CalculateTabNormalWidth(TcxTabViewInfo* ATab) override {
    if (ATab->GetDefinedWidth() > 0) return ATab->GetDefinedWidth();
    const int i = ATab->GetVisibleIndex();
    const auto& widths = fixedSizes().widths;
    return i < static_cast<int>(widths.size()) ? widths[i] : 100;
  }
  int CalculateTabNormalHeight() override { return fixedSizes().tabHeight; }
  int DoGetButtonHeight() override { return fixedSizes().buttonSize; }
  int DoGetButtonWidth(TcxPCNavigatorButton) override { return fixedSizes().buttonSize; }
  TcxPCDistance GetTabsNormalDistance() override { return fixedSizes().distance; }
  int GetMinTabNormalWidth(int) override { return fixedSizes().minTabWidth; }
  TcxPCDistance GetMinTabSelectionDistance() override { return TcxPCDistance{}; }
  TRect GetDrawImageOffset(int) override { return TRect{0, 2, 0, 2}; }
  TcxPCWOffset GetDrawImageWithoutTextWOffset(int) override { return TcxPCWOffset{2, 2}; }
  TRect GetDrawTextHOffset(int) override { return TRect{0, 2, 0, 2}; }
  TcxPCWOffset GetTabContentWOffset(int) override { return TcxPCWOffset{4, 4}; }
  // Replaces the margins of 4 when the caption does not fit: a tab 60 wide at 0 then has its
  // content from 2 to 58 instead of 4 to 56.
  TcxPCWOffset GetTooNarrowTabContentWOffset(int) override { return TcxPCWOffset{2, 2}; }
  int GetImageTextDistance(int) override { return 3; }
  TPoint GetGoDialogPosition(const TSize&) override { return TPoint{0, 0}; }
  ui::TColor GetTabBodyColor(int) override { return ui::clBtnFace; }
  bool IsTabBorderThick(int) override { return false; }

  // The strip is the whole control; the header buttons take the end of it.
  TcxPCTabsPosition GetTabsPosition() override {
    // Besides returning the rectangles, this places the header buttons, which have no bounds from
    // anywhere else in the painter. With a strip 200 wide and two buttons of 16, they land at 168
    // to 184 and 184 to 200, and the row keeps 168.
    TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
    const TRect bounds = viewInfo->GetControlBounds();
    const bool horizontal = viewInfo->GetTabPosition() == TcxTabPosition::tpTop ||
                            viewInfo->GetTabPosition() == TcxTabPosition::tpBottom;
    int buttons = 0;
    for (int i = 0; i < viewInfo->NavigatorButtonInfoCount(); ++i)
      buttons += viewInfo->NavigatorButtonInfos(i)->GetWidth();
    // In list order from where the row ends.
    int at = (horizontal ? bounds.right : bounds.bottom) - buttons;
    for (int i = 0; i < viewInfo->NavigatorButtonInfoCount(); ++i) {
      TcxPCCustomHeaderButtonViewInfo* button = viewInfo->NavigatorButtonInfos(i);
      const int w = button->GetWidth();
      const int h = viewInfo->HeaderButtonHeight();
      // At the side the row runs down, so a button's width is laid along y and its height across
      // x.
      button->SetBounds(horizontal ? TRect{at, 0, at + w, h} : TRect{0, at, h, at + w});
      at += w;
    }
    TcxPCTabsPosition result;
    result.ExtendedTabsRect = bounds;
    result.NormalTabsRect = bounds;
    result.NormalRowWidth = (horizontal ? bounds.right : bounds.bottom) - buttons;
    if (horizontal)
      result.NormalTabsRect.right -= buttons;
    else
      result.NormalTabsRect.bottom -= buttons;
    return result;
  }

  void DoDrawTabButton(TcxCanvas* ACanvas, const TRect& R, TcxPCNavigatorButtonState) override {
    ACanvas->FillRect(R, ui::clBtnShadow);
  }
  void DoDrawTabCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxPCNavigatorButtonState) override {
    ACanvas->FillRect(R, ui::clBtnShadow);
  }
  void InternalPaintDragImage(TcxCanvas* ACanvas, int ATab) override { PaintTab(ACanvas, ATab); }
  void PaintButton(TcxCanvas* ACanvas, const TRect& R, TcxPCNavigatorButtonState, TcxPCNavigatorButton) override {
    ACanvas->FillRect(R, ui::clBtnShadow);
  }
  void PaintButtonsRegion(TcxCanvas* ACanvas) override {
    TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
    for (int i = 0; i < viewInfo->NavigatorButtonInfoCount(); ++i) {
      TcxPCCustomHeaderButtonViewInfo* button = viewInfo->NavigatorButtonInfos(i);
      // PaintButton ignores the kind, so one fixed value serves for every button. The glyph has to
      // follow, as the fill would cover it.
      PaintButton(ACanvas, button->GetAbsoluteBounds(), button->GetState(), TcxPCNavigatorButton::nbGoDialog);
      DrawHeaderButtonGlyph(ACanvas, button);
    }
  }
  void PaintTabsRegion(TcxCanvas* ACanvas) override {
    TcxCustomTabControlViewInfo* viewInfo = ViewInfo();
    int first, last;
    viewInfo->InitializeVisibleTabRange(first, last);
    for (int i = first; i <= last; ++i) PaintTab(ACanvas, i);
  }
  void PaintTab(TcxCanvas* ACanvas, int ATab) override {
    // True means the tab has been drawn already, and the fill below would wipe that out.
    if (DoCustomDraw(ATab)) return;
    ACanvas->FillRect(GetTabViewInfo(ATab)->VisibleRect(), ui::clWindow);
    DrawTabImageAndText(ACanvas, ATab);
  }
};

// A tab control on the headless form, drawn by the fixed-size painter.
class TabControlTest : public lookandfeel::testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    fixedSizes() = FixedSizes{};
    cxPCUnitStart();
    RegisterPCPainterClass(FixedSizePainter::Class());
  }
  void TearDown() override {
    // The base goes first, while the painter class is still registered and the unit still running;
    // the rest undoes SetUp in reverse order.
    ControlTest::TearDown();
    UnregisterPCPainterClass(FixedSizePainter::Class());
    cxPCUnitStop();
  }

  // A control of `width` x `height` with `widths.size()` tabs of those widths.
  TcxCustomTabControl* MakeControl(int width, int height, const std::vector<int>& widths) {
    // Filled before the control exists, so that its first layout already sees these widths. A
    // second control made in the same test replaces the widths of the first one too.
    fixedSizes().widths = widths;
    auto* control = Place<TcxCustomTabControl>(0, 0, width, height);
    control->Properties()->BeginUpdate();
    for (size_t i = 0; i < widths.size(); ++i) control->Tabs()->Add(u"T" + rtl::IntToStr(static_cast<int>(i)));
    control->Properties()->EndUpdate();
    return control;
  }

  // Where each tab starts along its row: x at the top or bottom, y at the sides. A new-tab button
  // shown as a tab has an entry too, so the list can be longer than Tabs().
  static std::vector<int> Along(TcxCustomTabControl* AControl) {
    std::vector<int> result;
    TcxCustomTabControlViewInfo* viewInfo = AControl->ViewInfo();
    const bool horizontal = viewInfo->GetTabPosition() == TcxTabPosition::tpTop ||
                            viewInfo->GetTabPosition() == TcxTabPosition::tpBottom;
    for (int i = 0; i < viewInfo->TabsViewInfoCount(); ++i) {
      const TPoint p = viewInfo->TabViewInfo(i)->NormalPosition();
      result.push_back(horizontal ? p.x : p.y);
    }
    return result;
  }
  static std::vector<int> Rows(TcxCustomTabControl* AControl) {
    std::vector<int> result;
    TcxCustomTabControlViewInfo* viewInfo = AControl->ViewInfo();
    for (int i = 0; i < viewInfo->TabsViewInfoCount(); ++i) result.push_back(viewInfo->TabViewInfo(i)->Row());
    return result;
  }
  static std::vector<int> Widths(TcxCustomTabControl* AControl) {
    std::vector<int> result;
    TcxCustomTabControlViewInfo* viewInfo = AControl->ViewInfo();
    for (int i = 0; i < viewInfo->TabsViewInfoCount(); ++i) result.push_back(viewInfo->TabViewInfo(i)->NormalWidth());
    return result;
  }
};

}  // namespace lists::testing
