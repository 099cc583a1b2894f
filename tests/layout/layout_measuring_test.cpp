// Measuring on the shared screen canvas: what one measurer leaves there (its
// font, its context held past the screen it came from) never changes what the
// next one measures; a layout control keeps its captions' sizes and shows the
// new size when the caption's text, font, look-and-feel or scale change; a
// calculation levels captions across nested groups as when each levelling
// group calculated itself again. A caption's new text that measures as the
// old one is shown without a calculation, and captions are drawn at the
// extent their measuring found: after any change the window shows what a
// window made afresh in the same state shows.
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

// Within a measuring pass the cache gives its last answer again for the
// same font; a font changed in the pass still gets its own metrics, also
// one the cache does not listen to (found by the description of another).
TEST(LayoutMeasuring, MetricsAskedInOnePassFollowAFontChangedInIt) {
  win::headless::HeadlessScope screen;
  TdxLayoutTextMetrics cache, fresh;
  auto makeFont = [] {
    auto font = std::make_unique<ui::TFont>();
    font->SetName(u"Tahoma");
    font->SetHeight(-11);
    return font;
  };
  auto listened = makeFont();
  auto font = makeFont();  // the same description: answered from the first one's record
  TdxCustomLayoutItemCaptionViewInfo::MeasuringPass pass;
  const int small = cache.Get(listened.get()).tmHeight;
  EXPECT_EQ(cache.Get(font.get()).tmHeight, small);
  EXPECT_EQ(cache.RecordCount(), 1);
  const struct {
    const char* what;
    std::function<void(ui::TFont*)> change;
  } cases[] = {
      {"a larger height", [](ui::TFont* f) { f->SetHeight(-22); }},
      {"bold", [](ui::TFont* f) { f->SetStyle(ui::TFontStyles{ui::fsBold}); }},
      {"another face", [](ui::TFont* f) { f->SetName(u"Courier New"); }},
      {"back to the first", [](ui::TFont* f) {
         f->SetName(u"Tahoma");
         f->SetStyle(ui::TFontStyles{});
         f->SetHeight(-11);
       }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cache.Get(font.get()).tmHeight, cache.Get(font.get()).tmHeight) << c.what;
    c.change(font.get());
    const gdi::TEXTMETRICW asked = cache.Get(font.get());
    const gdi::TEXTMETRICW expected = fresh.Get(font.get());
    EXPECT_EQ(asked.tmHeight, expected.tmHeight) << c.what;
    EXPECT_EQ(asked.tmAveCharWidth, expected.tmAveCharWidth) << c.what;
    EXPECT_EQ(asked.tmWeight, expected.tmWeight) << c.what;
  }
  EXPECT_EQ(cache.Get(font.get()).tmHeight, small);
  for (TdxLayoutTextMetrics* c : {&cache, &fresh})
    for (ui::TFont* f : {listened.get(), font.get()}) c->Unregister(f);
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


// ---- captions shown in place -----------------------------------------------------------------

class MeasuringCountingViewInfo : public TdxLayoutContainerViewInfo {
 public:
  using TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  static inline int calculations = 0;
  void Calculate(bool ARecreate) override {
    ++calculations;
    TdxLayoutContainerViewInfo::Calculate(ARecreate);
  }
};

class MeasuringCountingContainer : public TdxLayoutControlContainer {
  RTL_CLASS(MeasuringCountingContainer, TdxLayoutControlContainer)

 public:
  using TdxLayoutControlContainer::TdxLayoutControlContainer;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<MeasuringCountingViewInfo>(this);
  }
};

class MeasuringCountingControl : public TdxLayoutControl {
  RTL_CLASS(MeasuringCountingControl, TdxLayoutControl)

 public:
  using TdxLayoutControl::TdxLayoutControl;

 protected:
  std::unique_ptr<TdxLayoutControlContainer> CreateContainer() override {
    return std::unique_ptr<TdxLayoutControlContainer>(rtl::Create<MeasuringCountingContainer>(nullptr));
  }
};

// A window of two groups: "Dados" with two captioned edits and a label, and
// a tabbed group of three captioned edits (its first page showing).
struct MeasuringWindow {
  explicit MeasuringWindow(int ALeft) {
    form.reset(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(ALeft, 0, 600, 400);
    control = rtl::Create<MeasuringCountingControl>(form.get());
    control->SetParent(form.get());
    control->SetBounds(5, 5, 440, 280);
    control->Font()->SetName(u"Tahoma");
    control->Font()->SetHeight(-11);
    form->Show();
    TdxLayoutContainer* container = control->Container();
    container->BeginUpdate();
    container->Root()->SetLayoutDirection(ldHorizontal);
    plain = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
    plain->SetCaption(u"Dados 1");
    tabbed = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
    tabbed->SetCaption(u"Abas");
    tabbed->SetLayoutDirection(ldTabbed);
    tabbed->SetAlignHorz(ahClient);
    const char16_t* captions[] = {u"Nome 1", u"Morada 1", u"Cliente 1", u"Cliente 2", u"Cliente 3"};
    for (int i = 0; i < 5; ++i) {
      auto* edit = rtl::Create<ui::TEdit>(form.get());
      edit->SetText(u"x");
      auto* item = static_cast<TdxLayoutItem*>(container->CreateItem(TdxLayoutItem::classInfo(), i < 2 ? plain : tabbed));
      item->SetCaption(captions[i]);
      item->SetControl(edit);
      items.push_back(item);
    }
    label = container->CreateItem(TdxLayoutLabeledItem::classInfo(), plain);
    label->SetCaption(u"Nota 1");
    items.push_back(label);
    container->EndUpdate();
    win::headless::ProcessMessages();
  }
  ~MeasuringWindow() {
    form.reset();
    win::headless::ProcessMessages();
  }
  gdi::ImageBGRA shot() {
    win::headless::ProcessMessages();
    return win::headless::Screenshot(control->Handle());
  }
  // Caption extents in the control's font: what decides whether a new text
  // moves anything.
  TSize extent(const String& AText) {
    core::TcxScreenCanvas* canvas = core::cxScreenCanvas();
    canvas->SetFont(control->Font());
    const TSize result = canvas->TextExtent(AText);
    canvas->Dormant();
    return result;
  }

  std::unique_ptr<ui::TForm> form;
  MeasuringCountingControl* control = nullptr;
  TdxLayoutGroup* plain = nullptr;
  TdxLayoutGroup* tabbed = nullptr;
  TdxCustomLayoutItem* label = nullptr;
  std::vector<TdxCustomLayoutItem*> items;  // the five edits' items, then the label
};

// How many pixels of the layout's own (outside the hosted edits, whose
// focus and selection are their own) two pictures of the same size differ in.
int measuringDifferingPixels(const gdi::ImageBGRA& A, const gdi::ImageBGRA& B, const MeasuringWindow& AWindow) {
  if (A.width != B.width || A.height != B.height) return -1;
  std::vector<TRect> edits;
  for (TdxCustomLayoutItem* item : AWindow.items)
    if (auto* edit = dynamic_cast<TdxLayoutItem*>(item); edit && edit->Control() && edit->Control()->Left() < 10000)
      edits.push_back(edit->Control()->BoundsRect());
  int result = 0;
  for (int y = 0; y < A.height; ++y)
    for (int x = 0; x < A.width; ++x) {
      bool hosted = false;
      for (const TRect& r : edits) hosted = hosted || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      result += !hosted && A.at(x, y) != B.at(x, y);
    }
  return result;
}

// A new text that measures as the old one (digits are equally wide) is
// shown without a calculation: on a plain item, on a label, on a group, on
// the tab of a page that does not show and on the tab of the page that does.
// A text of another width, or none, lays the window out once. Either way the
// window then shows what a window made afresh with the same captions shows.
TEST(LayoutMeasuringInPlace, ACaptionThatMovesNothingIsRepaintedAloneAndShowsAsAFreshWindow) {
  MeasuringWindow live(0);
  ASSERT_EQ(live.extent(u"Nome 1"), live.extent(u"Nome 7")) << "the font's digits are not equally wide";
  struct Change {
    const char* what;
    int item;  // into items; -1 the plain group, -2 the tabbed group
    const char16_t* text;
  };
  const Change changes[] = {
      {"plain item, same width", 0, u"Nome 7"},
      {"label, same width", 5, u"Nota 4"},
      {"plain group, same width", -1, u"Dados 2"},
      {"tab of a hidden page, same width", 3, u"Cliente 8"},
      {"tab of the page showing, same width", 2, u"Cliente 5"},
      {"plain item, longer", 1, u"Morada de entrega"},
      {"tab of a hidden page, longer", 4, u"Cliente especial 3"},
      {"tab of the page showing, shorter", 2, u"C"},
      {"tabbed group, longer", -2, u"Abas do cliente"},
      {"plain item, emptied", 0, u""},
      {"plain item, given text again", 0, u"Nome 2"},
  };
  std::vector<std::pair<int, String>> applied;
  auto itemOf = [](MeasuringWindow& W, int AIndex) -> TdxCustomLayoutItem* {
    return AIndex == -1 ? W.plain : AIndex == -2 ? static_cast<TdxCustomLayoutItem*>(W.tabbed)
                                                 : W.items[static_cast<size_t>(AIndex)];
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    TdxCustomLayoutItem* item = itemOf(live, change.item);
    const String was = item->Caption();
    const bool moves = String(change.text).empty() || was.empty() || live.extent(was) != live.extent(change.text);
    live.shot();
    const int before = MeasuringCountingViewInfo::calculations;
    item->SetCaption(change.text);
    const gdi::ImageBGRA shown = live.shot();
    EXPECT_EQ(MeasuringCountingViewInfo::calculations - before, moves ? 1 : 0);
    applied.emplace_back(change.item, change.text);
    MeasuringWindow fresh(640);
    for (const auto& [index, text] : applied) itemOf(fresh, index)->SetCaption(text);
    EXPECT_EQ(measuringDifferingPixels(shown, fresh.shot(), live), 0);
    for (size_t i = 0; i < live.items.size(); ++i)
      if (auto* edit = dynamic_cast<TdxLayoutItem*>(live.items[i]); edit && edit->Control())
        EXPECT_EQ(edit->Control()->BoundsRect(), static_cast<TdxLayoutItem*>(fresh.items[i])->Control()->BoundsRect())
            << "edit " << i;
  }
}

// What the window stands on when a caption is shown in place (the size the
// last calculation measured, the extent a caption is drawn at) never
// outlives a change: after the font, the look-and-feel, the scale, an item's
// visibility or its parent change, a caption of the same width set next
// shows as in a window made afresh in that state.
TEST(LayoutMeasuringInPlace, NothingKeptForCaptionsOutlivesAChangeOfTheLayout) {
  MeasuringWindow live(0);
  struct Change {
    const char* what;
    std::function<void(MeasuringWindow&)> apply;
  };
  // Each change, then a same-width caption, applied in turn; a fresh window takes all so far.
  const Change changes[] = {
      {"bold font", [](MeasuringWindow& W) { W.control->Font()->SetStyle(W.control->Font()->Style() + ui::fsBold); }},
      {"larger font", [](MeasuringWindow& W) { W.control->Font()->SetHeight(-15); }},
      {"look-and-feel with its own caption font",
       [](MeasuringWindow& W) {
         auto* own = rtl::Create<TdxLayoutStandardLookAndFeel>(W.form.get());
         own->ItemOptions()->CaptionOptions()->SetUseDefaultFont(false);
         own->ItemOptions()->CaptionOptions()->Font()->SetName(u"DejaVu Serif");
         own->ItemOptions()->CaptionOptions()->Font()->SetHeight(-14);
         W.control->SetLayoutLookAndFeel(own);
       }},
      {"scaled", [](MeasuringWindow& W) { W.control->ChangeScale(5, 4); }},
      {"item hidden", [](MeasuringWindow& W) { W.items[1]->SetVisible(false); }},
      {"item shown again", [](MeasuringWindow& W) { W.items[1]->SetVisible(true); }},
      {"item moved into the tabbed group", [](MeasuringWindow& W) { W.items[0]->SetParent(W.tabbed); }},
      {"label moved to the root", [](MeasuringWindow& W) { W.label->SetParent(W.control->Items()); }},
  };
  std::vector<const Change*> applied;
  int round = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ++round;
    auto captions = [round](MeasuringWindow& W) {
      W.items[0]->SetCaption(u"Nome " + rtl::IntToStr(round));
      W.items[3]->SetCaption(u"Cliente " + rtl::IntToStr(round));
      W.label->SetCaption(u"Nota " + rtl::IntToStr(round));
    };
    change.apply(live);
    live.shot();
    const int before = MeasuringCountingViewInfo::calculations;
    captions(live);
    const gdi::ImageBGRA shown = live.shot();
    EXPECT_EQ(MeasuringCountingViewInfo::calculations, before) << "digits of the same width moved something";
    applied.push_back(&change);
    MeasuringWindow fresh(640);
    for (const Change* c : applied) c->apply(fresh);
    captions(fresh);
    EXPECT_EQ(measuringDifferingPixels(shown, fresh.shot(), live), 0);
  }
}

// While the window's updates are locked a caption is not shown in place: the
// layout is calculated once at the end, and shows the last text.
TEST(LayoutMeasuringInPlace, ACaptionChangedInsideAnUpdateWaitsForTheOneCalculation) {
  MeasuringWindow live(0);
  live.shot();
  const int before = MeasuringCountingViewInfo::calculations;
  live.control->BeginUpdate();
  live.items[0]->SetCaption(u"Nome 5");
  live.items[3]->SetCaption(u"Cliente 9");
  live.control->EndUpdate();
  const gdi::ImageBGRA shown = live.shot();
  EXPECT_EQ(MeasuringCountingViewInfo::calculations - before, 1);
  MeasuringWindow fresh(640);
  fresh.items[0]->SetCaption(u"Nome 5");
  fresh.items[3]->SetCaption(u"Cliente 9");
  EXPECT_EQ(measuringDifferingPixels(shown, fresh.shot(), live), 0);
}

}  // namespace
}  // namespace layout_test
