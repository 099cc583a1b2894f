// The shipped tab styles: their registration, their measures and the
// navigator buttons region, and drawing checked by pixel probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/core/cxGraphicsBitmaps.h"
#include "platform/ui/forms.h"
#include "tests/lists/painter_fixture.h"

namespace lists::testing {
namespace {

using NB = TcxPCNavigatorButton;
using BS = TcxPCNavigatorButtonState;

TEST_F(PainterTest, TabsAndFlatRegisterAtTheirPlacesAndFollowTheLookAndFeel) {
  TcxPCPaintersFactory* factory = PaintersFactory();
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->GetPainterClassCount(), 9);
  EXPECT_EQ(factory->InternalGetPainterClass(0), TcxPCTabsPainter::Class());
  EXPECT_EQ(factory->InternalGetPainterClass(5), TcxPCFlatPainter::Class());
  EXPECT_EQ(factory->GetPainterClass(1)->GetStyleName(), std::u16string(u"Tabs"));
  EXPECT_EQ(factory->GetPainterClass(7)->GetStyleName(), std::u16string(u"Flat"));
  EXPECT_TRUE(TcxPCFlatPainter::Class()->InheritsFrom(TcxPCTabsPainter::Class()));
  EXPECT_FALSE(TcxPCTabsPainter::Class()->IsTabPressable);
  EXPECT_TRUE(TcxPCTabsPainter::Class()->IsMainTabBoundWithClient);

  struct Case {
    lookandfeel::TcxLookAndFeelKind kind;
    bool native;
    int style;  // what style 0 resolves to
  } const cases[] = {
      {lookandfeel::TcxLookAndFeelKind::lfStandard, false, 1},
      {lookandfeel::TcxLookAndFeelKind::lfFlat, false, 7},
  };
  for (const Case& c : cases) {
    TcxCustomTabControl* control = MakeTabs(0, 10, 10, 200, 100, 2);
    control->LookAndFeel()->SetKind(c.kind);
    control->LookAndFeel()->SetNativeStyle(c.native);
    Process();
    EXPECT_EQ(control->Painter()->PainterClass()->GetStyleID(), c.style) << static_cast<int>(c.kind);
  }
}

TEST_F(PainterTest, NativeStyleKeepsTheTabsClassAndFlatNeverPaintsNatively) {
  TcxCustomTabControl* tabs = MakeTabs(1, 10, 10, 200, 100, 2, true);
  TcxCustomTabControl* flat = MakeTabs(7, 10, 120, 200, 100, 2, true);
  EXPECT_TRUE(tabs->Painter()->IsNativePainting());
  EXPECT_FALSE(flat->Painter()->IsNativePainting());
  const TRect nativeBorders = tabs->Painter()->GetBorderWidths();
  EXPECT_EQ(nativeBorders, tabs->Painter()->GetNativeContentOffset());
  // Off at run time: the same class, now 3D with its 2-pixel frame.
  TcxPCCustomPainter* before = tabs->Painter();
  tabs->LookAndFeel()->SetNativeStyle(false);
  Process();
  EXPECT_EQ(tabs->Painter()->PainterClass(), TcxPCTabsPainter::Class());
  EXPECT_FALSE(tabs->Painter()->IsNativePainting());
  EXPECT_EQ(tabs->Painter()->GetBorderWidths(), (TRect{2, 2, 2, 2}));
  (void)before;
  // Themes switched off take the 3D path with native style on.
  tabs->LookAndFeel()->SetNativeStyle(true);
  theme::SetThemesEnabled(false);
  Process();
  EXPECT_FALSE(tabs->Painter()->IsNativePainting());
}

// Tab widths: a defined width stands; others come from the content but
// never fall below 42, which does not scale.
TEST_F(PainterTest, TabWidthsComeFromContentWithAnUnscaledMinimum) {
  struct Case {
    int style, dpi;
  } const cases[] = {{1, 96}, {1, 144}, {7, 96}, {7, 144}};
  for (const Case& c : cases) {
    gdi::SetScreenLogPixels(c.dpi);
    TcxCustomTabControl* control = MakeTabs(c.style, 10, 10, 500, 100, 0);
    control->Tabs()->Add(u"A");
    control->Tabs()->Add(u"A much longer caption");
    Process();
    auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
    TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
    EXPECT_EQ(viewInfo->TabViewInfo(0)->NormalWidth(), 42) << c.style << "@" << c.dpi;
    TcxCanvas* canvas = viewInfo->GetCanvas();
    viewInfo->PrepareTabCanvasFont(viewInfo->TabViewInfo(1), canvas);
    const int text = canvas->TextWidth(u"A much longer caption");
    EXPECT_EQ(viewInfo->TabViewInfo(1)->NormalWidth(), core::cxGetValueCurrentDPI(12) + text)
        << c.style << "@" << c.dpi;
    EXPECT_EQ(painter->GetMinTabNormalWidth(0), 42);
    control->Properties()->SetTabWidth(30);
    Process();
    EXPECT_EQ(viewInfo->TabViewInfo(0)->NormalWidth(), 30);
    EXPECT_EQ(viewInfo->TabViewInfo(1)->NormalWidth(), 30);
    gdi::SetScreenLogPixels(96);
  }
}

// Widths and heights are kept per caption and font between layouts: each
// change that alters what a tab shows must show in the next layout, never
// a width measured before it.
struct PainterTestBoldSecond {
  void DrawTabEx(TObject*, TcxTab* ATab, ui::TFont* AFont) {
    if (ATab && ATab->GetIndex() == 1) AFont->SetStyle(AFont->Style() + ui::TFontStyle::fsBold);
  }
};

TEST_F(PainterTest, KeptCaptionWidthsFollowCaptionAndFontChanges) {
  TcxCustomTabControl* control = MakeTabs(1, 10, 10, 600, 100, 0);
  control->Tabs()->Add(u"First caption here");
  control->Tabs()->Add(u"Second caption here");
  Process();
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  PainterTestBoldSecond bold;
  // What a fresh measurement gives for each tab in the font it is drawn in.
  auto expectMeasured = [&](const char* step) {
    TcxCanvas* canvas = viewInfo->GetCanvas();
    for (int i = 0; i < 2; ++i) {
      TcxTabViewInfo* tab = viewInfo->TabViewInfo(i);
      viewInfo->PrepareTabCanvasFont(tab, canvas);
      const int text = canvas->TextWidth(tab->GetCaption());
      EXPECT_EQ(tab->NormalWidth(), std::max(42, core::cxGetValueCurrentDPI(12) + text)) << step << " tab " << i;
      EXPECT_EQ(core::cxRectWidth(tab->TextRect()), canvas->TextWidth(core::RemoveAccelChars(tab->GetCaption(), false)))
          << step << " tab " << i;
    }
    viewInfo->PrepareTabCanvasFont(viewInfo->TabViewInfo(0), canvas);
    EXPECT_EQ(control->Painter()->GetMaxTabCaptionHeight(), canvas->TextHeight(u"Zg")) << step;
  };
  expectMeasured("start");
  const int before = viewInfo->TabViewInfo(0)->NormalWidth();
  struct Step {
    const char* name;
    std::function<void()> change;
  } const steps[] = {
      {"caption", [&] { control->Tabs()->Tabs(0)->SetCaption(u"A far longer first caption than before"); }},
      {"accelerator", [&] { control->Tabs()->Tabs(1)->SetCaption(u"&Mixed &&caption"); }},
      {"font size", [&] { control->Font()->SetSize(14); }},
      {"font style", [&] { control->Font()->SetStyle({ui::TFontStyle::fsItalic}); }},
      {"font name", [&] { control->Font()->SetName(u"Times New Roman"); }},
      {"per-tab font",
       [&] {
         control->OnDrawTabEx = TcxDrawTabExEvent::bind<&PainterTestBoldSecond::DrawTabEx>(&bold);
         control->Properties()->Changed();
       }},
  };
  for (const Step& step : steps) {
    step.change();
    Process();
    expectMeasured(step.name);
  }
  EXPECT_NE(viewInfo->TabViewInfo(0)->NormalWidth(), before);
  // The bold second tab is wider than the same caption in the plain font.
  TcxCanvas* canvas = viewInfo->GetCanvas();
  canvas->SetFont(control->Font());
  EXPECT_GT(viewInfo->TabViewInfo(1)->NormalWidth(),
            core::cxGetValueCurrentDPI(12) + canvas->TextWidth(u"&Mixed &&caption"));
  control->OnDrawTabEx = {};
}

TEST_F(PainterTest, TabHeightTakesTheLargestRuleAndTheSettings) {
  TcxCustomTabControl* control = MakeTabs(1, 10, 10, 300, 100, 2);
  auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
  const int caption = painter->GetMaxTabCaptionHeight();
  const int expected = std::max(caption + 8 - 3, 18);
  EXPECT_EQ(painter->CalculateTabNormalHeight(), expected);
  control->Properties()->SetTabHeight(40);
  EXPECT_EQ(painter->CalculateTabNormalHeight(), 40);
}

TEST_F(PainterTest, ButtonsRegionTakesTheNavigatorsEndOrNothing) {
  // Every tab fits: no buttons, the row spans the control less 2 at each end.
  TcxCustomTabControl* control = MakeTabs(1, 10, 10, 400, 100, 2);
  auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  EXPECT_EQ(viewInfo->NavigatorButtonInfoCount(), 0);
  EXPECT_EQ(painter->CalculateButtonsRegionWidth(), 0);
  EXPECT_EQ(viewInfo->TabsPosition().NormalRowWidth, 400 - 4);
  EXPECT_EQ(viewInfo->TabsPosition().ExtendedTabsRect, (TRect{0, 0, 400, 100}));

  // Too many tabs: arrows at the right end, laid out one after another.
  for (int i = 0; i < 10; ++i) control->Tabs()->Add(u"More");
  Process();
  ASSERT_EQ(viewInfo->NavigatorButtonInfoCount(), 2);
  EXPECT_EQ(painter->CalculateButtonsRegionWidth(), 40);
  EXPECT_EQ(painter->ButtonsRect(), (TRect{360, 0, 400, 20}));
  EXPECT_EQ(viewInfo->NavigatorButtonInfos(0)->Bounds(), (TRect{360, 0, 380, 20}));
  EXPECT_EQ(viewInfo->NavigatorButtonInfos(1)->Bounds(), (TRect{380, 0, 400, 20}));
  EXPECT_EQ(viewInfo->TabsPosition().ExtendedTabsRect.right, 360);
  EXPECT_EQ(viewInfo->TabsPosition().NormalRowWidth, 360 - 4);

  // On the left with the navigator at the bottom: arrows point up and down,
  // the go-dialog button is 13 wide.
  control->Properties()->SetTabPosition(TcxTabPosition::tpLeft);
  control->Properties()->SetNavigatorPosition(TcxPCNavigatorPosition::npLeftBottom);
  TcxPCOptions options = control->Properties()->Options();
  options += TcxPCOption::pcoGoDialog;
  control->Properties()->SetOptions(options);
  Process();
  EXPECT_EQ(painter->GetButtonArrow(NB::nbTopLeft), TcxPCArrow::aTop);
  EXPECT_EQ(painter->GetButtonArrow(NB::nbBottomRight), TcxPCArrow::aBottom);
  EXPECT_EQ(painter->DoGetButtonWidth(NB::nbGoDialog), 13);
  EXPECT_EQ(painter->ButtonsRect().bottom, 100);
  EXPECT_EQ(painter->ButtonsRect().left, 0);
  // The go dialog opens below the button, aligned to its left edge.
  const TRect go = viewInfo->GetNavigatorButtonInfoByType(NB::nbGoDialog)->GetAbsoluteBounds();
  EXPECT_EQ(painter->GetGoDialogPosition(TSize{50, 30}), (TPoint{go.left, go.top - 30}));
}

TEST_F(PainterTest, NavigatorButtonsDrawPressedSunkenAndDisabledEmbossed) {
  core::TcxBitmap32 bitmap(60, 20, true);
  TcxCustomTabControl* control = MakeTabs(1, 10, 10, 400, 100, 2);
  auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
  TcxCanvas* canvas = bitmap.cxCanvas();
  painter->PaintButton(canvas, TRect{0, 0, 20, 20}, BS::nbsNormal, NB::nbBottomRight);
  painter->PaintButton(canvas, TRect{20, 0, 40, 20}, BS::nbsPressed, NB::nbBottomRight);
  painter->PaintButton(canvas, TRect{40, 0, 60, 20}, BS::nbsDisabled, NB::nbBottomRight);
  auto px = [&](int x, int y) { return gdi::GetPixel(canvas->Handle(), x, y); };
  // Raised outer edge light at the top-left, sunken shadow.
  EXPECT_EQ(px(0, 0), Sys(ui::cl3DLight));
  EXPECT_EQ(px(20, 0), Sys(ui::clBtnShadow));
  // The right arrow's corner is (8, 5); pressed moves it by one.
  EXPECT_EQ(px(8, 5), Sys(ui::clBtnText));
  EXPECT_EQ(px(20 + 9, 6), Sys(ui::clBtnText));
  EXPECT_NE(px(20 + 8, 5), Sys(ui::clBtnText));
  // Disabled: the shadow colour at the corner, the face colour one further.
  EXPECT_EQ(px(40 + 8, 5), Sys(ui::clBtnShadow));
  EXPECT_EQ(px(40 + 9, 14), Sys(ui::clBtnHighlight));
}

// Empty and negative rectangles draw nothing, and a tab whose image index
// its list does not hold paints without one.
TEST_F(PainterTest, DegenerateRectanglesAndMissingImagesDrawNothing) {
  core::TcxBitmap32 bitmap(30, 30, true);
  bitmap.cxCanvas()->FillRect(TRect{0, 0, 30, 30}, ui::clWindow);
  for (int style : {1, 7}) {
    TcxCustomTabControl* control = MakeTabs(style, 10, 10, 300, 100, 2);
    auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
    painter->PaintButton(bitmap.cxCanvas(), TRect{20, 20, 10, 10}, BS::nbsNormal, NB::nbClose);
    painter->PaintButton(bitmap.cxCanvas(), TRect{5, 5, 5, 25}, BS::nbsPressed, NB::nbGoDialog);
    painter->PaintFrameBorder(bitmap.cxCanvas(), TRect{25, 25, 2, 2});
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(gdi::GetPixel(bitmap.cxCanvas()->Handle(), x, y), Sys(ui::clWindow)) << x << "," << y;
  }
  // A strip too small for its tabs, so that their rectangles turn over.
  ui::TCustomImageList images(16, 16);
  ui::TBitmap picture;
  picture.SetSize(16, 16);
  images.Add(&picture, nullptr);
  for (int style : {1, 7}) {
    TcxCustomTabControl* tiny = MakeTabs(style, 320, 10, 6, 5, 3);
    tiny->Properties()->SetImages(&images);
    tiny->Tabs()->Tabs(0)->SetImageIndex(7);
    tiny->Tabs()->Tabs(1)->SetImageIndex(0);
    tiny->Invalidate();
    EXPECT_NO_THROW(Process());
    TcxCustomTabControl* small = MakeTabs(style, 330, 10, 120, 60, 2);
    small->Properties()->SetImages(&images);
    small->Tabs()->Tabs(0)->SetImageIndex(7);
    small->Invalidate();
    EXPECT_NO_THROW(Process());
    small->Properties()->SetImages(nullptr);
    tiny->Properties()->SetImages(nullptr);
  }
}

// The main tab joins the page: the frame's top line is broken under it,
// with the highlight kept at the leading edge of the control.
TEST_F(PainterTest, MainTabJoinsThePageAndCornersShowTheControl) {
  TcxCustomTabControl* control = MakeTabs(1, 10, 10, 300, 100, 3);
  control->SetColor(ui::clWindow);
  control->Properties()->SetTabIndex(0);
  Process();
  TcxTabViewInfo* main = control->ViewInfo()->TabViewInfo(0);
  const TRect full = main->FullRect();
  EXPECT_EQ(full.left, 0);
  EXPECT_EQ(Pixel(control, 0, full.bottom), Sys(ui::clBtnHighlight));
  EXPECT_EQ(Pixel(control, 1, full.bottom), Sys(ui::cl3DLight));
  EXPECT_EQ(Pixel(control, 10, full.bottom), Sys(ui::clBtnFace));
  // Outer corners of an inactive tab show the control's colour.
  const TRect other = control->ViewInfo()->TabViewInfo(2)->FullRect();
  EXPECT_EQ(Pixel(control, other.left, other.top), Sys(ui::clWindow));
  EXPECT_EQ(Pixel(control, other.right - 1, other.top), Sys(ui::clWindow));
  EXPECT_EQ(Pixel(control, other.left + 2, other.top), Sys(ui::clBtnHighlight));

  // Flat: the contrast line inside the highlight is the body made lighter.
  TcxCustomTabControl* flat = MakeTabs(7, 10, 120, 300, 100, 3);
  flat->Properties()->SetTabIndex(0);
  Process();
  const TRect tab = flat->ViewInfo()->TabViewInfo(1)->FullRect();
  const gdi::COLORREF contrast = Pixel(flat, tab.left + 3, tab.top + 1);
  EXPECT_NE(contrast, Sys(ui::clBtnFace));
  EXPECT_GT(gdi::GetRValue(contrast) + gdi::GetGValue(contrast) + gdi::GetBValue(contrast),
            gdi::GetRValue(Sys(ui::clBtnFace)) + gdi::GetGValue(Sys(ui::clBtnFace)) + gdi::GetBValue(Sys(ui::clBtnFace)));
}

// Tabs reuse one scratch bitmap: its size is that of the largest tab.
TEST_F(PainterTest, TabsShareOneScratchBitmap) {
  TcxCustomTabControl* control = MakeTabs(1, 10, 10, 400, 100, 0);
  control->Tabs()->Add(u"A");
  control->Tabs()->Add(u"A wider caption than the rest");
  control->Properties()->SetTabIndex(1);
  control->Invalidate();
  Process();
  auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
  TRect largest{};
  for (int i = 0; i < control->ViewInfo()->TabsViewInfoCount(); ++i) {
    TRect r = control->ViewInfo()->TabViewInfo(i)->FullRect();
    largest.right = std::max(largest.right, core::cxRectWidth(r));
    largest.bottom = std::max(largest.bottom, core::cxRectHeight(r) + 1);
  }
  EXPECT_EQ(painter->TabBitmap()->Width(), largest.right);
  EXPECT_EQ(painter->TabBitmap()->Height(), largest.bottom);
  EXPECT_EQ(painter->TabBitmap()->PixelFormat(), ui::pf32bit);
}

// A caption of 20,000 characters makes a tab far longer than the control,
// across the strip or along its side: only what shows goes through the
// scratch bitmap, so every position paints, without an error, within the
// control's size.
TEST_F(PainterTest, AVeryLongCaptionPaintsOnlyWhatShows) {
  std::vector<std::string> errors;
  const ui::TExceptionEvent previous = ui::Application->OnException();
  ui::Application->SetOnException(ui::TExceptionEvent::fromClosure(
      &errors, [&errors](rtl::TObject*, rtl::Exception* e) { errors.push_back(rtl::StringToUtf8(e->Message())); }));
  TcxCustomTabControl* control = MakeTabs(1, 10, 10, 300, 200, 0);
  control->Tabs()->Add(u"A");
  control->Tabs()->Add(rtl::String(20000, u'W'));
  control->Properties()->SetTabIndex(1);
  auto* painter = static_cast<TcxPCStandardPainter*>(control->Painter());
  for (TcxTabPosition position : {TcxTabPosition::tpTop, TcxTabPosition::tpLeft, TcxTabPosition::tpBottom,
                                  TcxTabPosition::tpRight}) {
    control->Properties()->SetTabPosition(position);
    control->Invalidate();
    Process();
    EXPECT_EQ(errors, std::vector<std::string>{}) << static_cast<int>(position);
    EXPECT_LE(painter->TabBitmap()->Width(), control->Width()) << static_cast<int>(position);
    EXPECT_LE(painter->TabBitmap()->Height(), control->Height()) << static_cast<int>(position);
    // The long tab's visible part is drawn: a line across it, near the
    // control's far end, meets the tab's edges.
    const TRect tab = control->ViewInfo()->TabViewInfo(1)->FullRect();
    const bool across = position == TcxTabPosition::tpTop || position == TcxTabPosition::tpBottom;
    const int along = (across ? std::min(tab.right, control->Width()) : std::min(tab.bottom, control->Height())) - 20;
    int edges = 0;
    for (int i = across ? tab.top : tab.left; i < (across ? tab.bottom : tab.right); ++i)
      if ((across ? Pixel(control, along, i) : Pixel(control, i, along)) != Sys(ui::clBtnFace)) ++edges;
    EXPECT_GT(edges, 0) << static_cast<int>(position);
  }
  // A drag's picture shows the whole tab: the bitmap takes that tab's size
  // rather than joining its length to the side tabs' height.
  control->Properties()->SetTabPosition(TcxTabPosition::tpTop);
  control->Properties()->SetAllowTabDragDrop(true);
  Process();
  const TRect tab = control->ViewInfo()->TabViewInfo(1)->FullRect();
  MouseDown(control, 80, (tab.top + tab.bottom) / 2);
  MouseMove(control, 60, (tab.top + tab.bottom) / 2);
  MouseMove(control, 40, (tab.top + tab.bottom) / 2);
  EXPECT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsInProcess);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_LE(painter->TabBitmap()->Height(), core::cxRectHeight(tab) + 1);
  MouseUp(control, 40, (tab.top + tab.bottom) / 2);
  ui::Application->SetOnException(previous);
}

}  // namespace
}  // namespace lists::testing
