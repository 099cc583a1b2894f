// Measuring on the shared screen canvas: what one measurer leaves there (its
// font, its context held past the screen it came from) never changes what the
// next one measures; a layout control keeps its captions' sizes and shows the
// new size when the caption's text, font, look-and-feel or scale change; a
// calculation levels captions across nested groups as when each levelling
// group calculated itself again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include <memory>
#include <optional>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphics.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/format.h"
#include "platform/ui/graphics.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// A cell's height is measured by setting a font on the screen canvas and
// keeping its context; the next screen (a test's, a form's) comes after.
TEST(LayoutMeasuring, AContextLeftHeldMeasuresTheSameOnTheNextScreen) {
  ui::TFont font, other;
  font.SetName(u"Tahoma");
  font.SetHeight(-16);
  other.SetName(u"DejaVu Serif");
  other.SetHeight(-30);
  std::optional<win::headless::HeadlessScope> screen(std::in_place);
  gdi::TEXTMETRICW before{};
  ASSERT_TRUE(core::cxGetTextMetrics(&font, before));
  ASSERT_GT(before.tmHeight, 0);
  core::TcxScreenCanvas* canvas = core::cxScreenCanvas();
  canvas->SetFont(&font);
  const TSize extent = canvas->TextExtent(u"Produto");
  canvas->SetFont(&other);
  EXPECT_GT(canvas->TextHeight(u"Qq"), extent.cy);
  screen.reset();
  screen.emplace();
  gdi::TEXTMETRICW after{};
  ASSERT_TRUE(core::cxGetTextMetrics(&font, after)) << "the held context died with its screen";
  EXPECT_EQ(after.tmHeight, before.tmHeight);
  EXPECT_EQ(after.tmAveCharWidth, before.tmAveCharWidth);
  canvas->SetFont(&font);
  EXPECT_EQ(canvas->TextExtent(u"Produto"), extent);
  // The layout's offsets in dialog units stand on the same metrics.
  TdxLayoutTextMetrics cache;
  EXPECT_EQ(cache.Get(&font).tmAveCharWidth, before.tmAveCharWidth);
  EXPECT_EQ(cache.Get(&font).tmHeight, before.tmHeight);
  canvas->Dormant();
}

// A control's own font handler lays it out, asking the metrics of the new
// font before the cache hears of the change: the font keeps one record, so
// the cache lets go of it wholly when the font goes.
TEST(LayoutMeasuring, AFontAskedForDuringItsOwnChangeKeepsOneRecord) {
  win::headless::HeadlessScope screen;
  TdxLayoutTextMetrics cache;
  auto font = std::make_unique<ui::TFont>();
  font->SetName(u"Tahoma");
  font->SetHeight(-11);
  const int small = cache.Get(font.get()).tmHeight;
  int asked = 0;
  int token;
  font->SetOnChange(rtl::TNotifyEvent::fromClosure(&token, [&](rtl::TObject*) { asked = cache.Get(font.get()).tmHeight; }));
  font->SetHeight(-22);
  EXPECT_GT(asked, small);
  EXPECT_EQ(cache.Get(font.get()).tmHeight, asked);
  EXPECT_EQ(cache.RecordCount(), 1);
  cache.Unregister(font.get());
  EXPECT_EQ(cache.RecordCount(), 0);
  font.reset();  // nothing in the cache reads it any more
}

class LayoutMeasuringControl : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetParent(form.get());
    control->SetBounds(10, 10, 400, 300);
    control->Font()->SetName(u"Tahoma");
    control->Font()->SetHeight(-11);
    for (const char16_t* caption : {u"Nome", u"Morada"}) {
      auto* edit = rtl::Create<ui::TEdit>(form.get());
      auto* item = static_cast<TdxLayoutItem*>(control->Container()->CreateItem(TdxLayoutItem::classInfo(), control->Items()));
      item->SetCaption(caption);
      item->SetControl(edit);
      items.push_back(item);
      edits.push_back(edit);
    }
    win::headless::ProcessMessages();
  }
  TdxCustomLayoutItemCaptionViewInfo* caption(int AIndex) {
    return static_cast<TdxLayoutItemViewInfo*>(items[static_cast<size_t>(AIndex)]->ViewInfo())->CaptionViewInfo();
  }
  // The caption's text measured afresh in its font, as the layout pads it.
  TSize measured(int AIndex) {
    TdxCustomLayoutItemCaptionViewInfo* c = caption(AIndex);
    core::TcxScreenCanvas* canvas = core::cxScreenCanvas();
    c->PrepareCanvas(canvas);
    const TSize extent = canvas->TextExtent(c->GetVisibleText());
    canvas->Dormant();
    return TSize{extent.cx + 1, extent.cy + 1};
  }
  void relayout() {
    control->Container()->LayoutChanged(false);
    win::headless::ProcessMessages();
  }

  TdxLayoutControl* control = nullptr;
  std::vector<TdxLayoutItem*> items;
  std::vector<ui::TEdit*> edits;
};

// Each change shows at once: the caption answers the size of its text in its
// font now, and the edit beside it moves by as much as the caption grew.
TEST_F(LayoutMeasuringControl, KeptCaptionSizesFollowTextFontLookAndFeelAndScale) {
  ASSERT_EQ(caption(0)->GetTextSize(), measured(0));
  auto* look = rtl::Create<TdxLayoutStandardLookAndFeel>(form.get());
  look->ItemOptions()->CaptionOptions()->SetUseDefaultFont(false);
  look->ItemOptions()->CaptionOptions()->Font()->SetName(u"DejaVu Serif");
  look->ItemOptions()->CaptionOptions()->Font()->SetHeight(-19);
  ui::TFont stray;
  stray.SetName(u"DejaVu Sans");
  stray.SetHeight(-40);
  struct Change {
    const char* what;
    std::function<void()> apply;
    int width;  // the caption's width grows (1), shrinks (-1) or stays (0)
  };
  const Change changes[] = {
      {"longer text", [&] { items[0]->SetCaption(u"Nome completo"); }, 1},
      {"bold font", [&] { control->Font()->SetStyle(control->Font()->Style() + ui::fsBold); }, 1},
      {"look-and-feel with its own caption font", [&] { control->SetLayoutLookAndFeel(look); }, 1},
      {"its font made smaller", [&] { look->ItemOptions()->CaptionOptions()->Font()->SetHeight(-9); }, -1},
      {"back to the control's font", [&] { control->SetLayoutLookAndFeel(nullptr); }, 1},
      {"scaled twice", [&] { control->ChangeScale(2, 1); }, 1},
      // Another measurer leaves its font and context on the shared canvas:
      // kept and fresh measurements alike stay those of the caption's font.
      {"stray font left on the canvas",
       [&] {
         core::cxScreenCanvas()->SetFont(&stray);
         core::cxScreenCanvas()->TextHeight(u"Qq");
       },
       0},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const TSize was = caption(0)->GetTextSize();
    const int editLeft = edits[0]->Left();
    change.apply();
    relayout();
    const TSize now = caption(0)->GetTextSize();
    EXPECT_EQ(now, measured(0));
    EXPECT_EQ(caption(1)->GetTextSize(), measured(1));
    if (change.width > 0) {
      EXPECT_GT(now.cx, was.cx);
      EXPECT_GT(edits[0]->Left(), editLeft) << "the edit makes room for the longer caption";
    } else if (change.width < 0) {
      EXPECT_LT(now.cx, was.cx);
      EXPECT_LT(edits[0]->Left(), editLeft);
    } else {
      EXPECT_EQ(now, was);
      EXPECT_EQ(edits[0]->Left(), editLeft);
    }
  }
  core::cxScreenCanvas()->Dormant();
}

// Between calculations nothing is taken on trust: a caption changed while
// the layout is locked (no calculation yet) answers its new size at once,
// also right after a calculation measured it, and a pass that ends inside
// another leaves the outer one nothing stale.
TEST_F(LayoutMeasuringControl, ACaptionChangedWithoutACalculationAnswersItsNewSize) {
  ASSERT_EQ(caption(0)->GetTextSize(), measured(0));
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"longer text", [&] { items[0]->SetCaption(u"Nome e apelido do cliente"); }},
      {"bold font", [&] { control->Font()->SetStyle(control->Font()->Style() + ui::fsBold); }},
      {"larger font", [&] { control->Font()->SetHeight(-20); }},
      {"text hidden", [&] { items[0]->CaptionOptions()->SetVisibleElements({cveImage}); }},
      {"text shown again", [&] { items[0]->CaptionOptions()->SetVisibleElements({cveText}); }},
      {"shorter text", [&] { items[0]->SetCaption(u"N"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const TSize was = caption(0)->GetTextSize();
    control->BeginUpdate();
    change.apply();
    const TSize now = caption(0)->GetTextSize();
    if (items[0]->IsTextVisible())
      EXPECT_EQ(now, measured(0));
    else
      EXPECT_EQ(now, TSize{});
    EXPECT_NE(now, was);
    control->EndUpdate();
    win::headless::ProcessMessages();
    EXPECT_EQ(caption(0)->GetTextSize(), now) << "the calculation measures the same";
  }
  {
    TdxCustomLayoutItemCaptionViewInfo::MeasuringPass outer;
    const TSize inOuter = caption(1)->GetTextSize();
    { TdxCustomLayoutItemCaptionViewInfo::MeasuringPass inner; }
    items[1]->SetCaption(u"Morada completa de entrega");
    EXPECT_NE(caption(1)->GetTextSize(), inOuter) << "a size of before the inner pass served after it";
  }
  control->BeginUpdate();
  items[1]->SetCaption(u"M");
  EXPECT_EQ(caption(1)->GetTextSize(), measured(1));
  control->EndUpdate();
  core::cxScreenCanvas()->Dormant();
}

// Columns of groups whose captions level at different depths (the root
// across the first column's groups, the second column across its own, each
// group of the third on its own, a tabbed group that levels nothing): one calculation places every item, caption and control where the
// levelling groups calculating themselves again, one after another, put
// them.
TEST_F(LayoutMeasuringControl, LevellingNestedGroupsPlacesEveryItemAsGroupByGroup) {
  TdxLayoutContainer* container = control->Container();
  control->SetBounds(0, 0, 900, 500);
  container->BeginUpdate();
  container->Root()->SetLayoutDirection(ldHorizontal);
  const char16_t* texts[] = {u"N", u"Morada", u"Codigo postal", u"Pais de residencia fiscal", u"Tel"};
  int n = 0;
  TdxLayoutGroup* first = nullptr;
  for (int c = 0; c < 3; ++c) {
    auto* column = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
    column->SetAlignHorz(ahClient);
    // The second column levels its own items; the third has its groups level theirs.
    if (c == 1) column->SetItemControlAreaAlignment(catOwn);
    for (int g = 0; g < 3; ++g) {
      auto* group = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, column));
      group->SetCaption(u"Grupo " + rtl::IntToStr(c * 3 + g));
      if (!first) first = group;
      if (c == 2) group->SetItemControlAreaAlignment(catOwn);
      if (c == 1 && g == 1) group->SetLayoutDirection(ldTabbed);
      if (c == 2 && g == 2) group->SetLayoutDirection(ldHorizontal);
      for (int k = 0; k < 3; ++k, ++n) {
        auto* item = static_cast<TdxLayoutItem*>(container->CreateItem(TdxLayoutItem::classInfo(), group));
        item->SetCaption(texts[n % 5]);
        if (n % 4 == 1) item->CaptionOptions()->SetLayout(clTop);
        auto* edit = rtl::Create<ui::TEdit>(form.get());
        item->SetControl(edit);
      }
    }
  }
  container->EndUpdate();
  win::headless::ProcessMessages();
  // Bounds of every item, its caption and its control area.
  auto snapshot = [&] {
    std::vector<TRect> result;
    for (int i = 0; i < container->AbsoluteItemCount(); ++i) {
      TdxCustomLayoutItemViewInfo* v = container->AbsoluteItems(i)->ViewInfo();
      if (!v) continue;
      result.push_back(v->Bounds());
      if (v->CaptionViewInfo()) result.push_back(v->CaptionViewInfo()->BoundsRect());
      if (auto* item = dynamic_cast<TdxLayoutItemViewInfo*>(v); item && item->ControlViewInfo())
        result.push_back(item->ControlViewInfo()->BoundsRect());
    }
    return result;
  };
  const std::vector<TRect> calculated = snapshot();
  ASSERT_GT(calculated.size(), 60u);
  // The same view infos made anew, then levelled group by group, each
  // levelling group calculating itself, then the whole tree once more.
  TdxLayoutContainerViewInfo* viewInfo = container->ViewInfo();
  viewInfo->PrepareData();
  viewInfo->CalculateItemsViewInfo();
  ASSERT_TRUE(viewInfo->ItemsViewInfo()->AutoAlignControls());
  viewInfo->CalculateItemsViewInfo();
  const std::vector<TRect> reference = snapshot();
  ASSERT_EQ(reference.size(), calculated.size());
  for (size_t i = 0; i < reference.size(); ++i) EXPECT_EQ(calculated[i], reference[i]) << "rectangle " << i;
  // The levelling shows: two left captions of one group end together.
  EXPECT_EQ(first->Items(0)->ViewInfo()->CaptionViewInfo()->BoundsRect().right,
            first->Items(2)->ViewInfo()->CaptionViewInfo()->BoundsRect().right);
  EXPECT_NE(first->Items(0)->ViewInfo()->CaptionViewInfo()->GetTextSize().cx,
            first->Items(2)->ViewInfo()->CaptionViewInfo()->GetTextSize().cx);
}

}  // namespace
}  // namespace layout_test
