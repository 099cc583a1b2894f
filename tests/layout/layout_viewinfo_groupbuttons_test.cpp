// Group captions and caption buttons in the border band on each side, the
// expand button clicked through the layout's mouse handling, and groups
// floated into a window of their own and landed again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutFloat.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// Checks a group's caption, its caption buttons and its floating against a real layout tree on a
// headless form, by reading state and rectangles rather than pictures. The geometry tests build
// captioned groups under a root, set options, recalculate with LayoutChanged(false) and then read
// bounds from the view infos. Floating runs through two container overrides: one builds a window
// with a nested layout whose master is the first layout, the other names that nested layout's root
// as the place where a floated group docks. The last test needs no layout, only the monitor data
// of the headless screen.
class BandContainer;

// The float window of a test layout: a headless form with a layout of its
// own whose master is the layout the group came from.
class TestFloatForm : public TdxLayoutCustomFloatForm {
  RTL_CLASS(TestFloatForm, TdxLayoutCustomFloatForm)

 public:
  using TdxLayoutCustomFloatForm::TdxLayoutCustomFloatForm;
  ui::TPanel* panel = nullptr;
  // Stays null until CreateFloatForm has set up the nested layout, which is why GetFloatDock tests
  // it as well as the form.
  TdxLayoutContainer* layout = nullptr;
};

class BandContainer : public TestLayoutContainer {
  RTL_CLASS(BandContainer, TestLayoutContainer)

 public:
  using TestLayoutContainer::TestLayoutContainer;
  // Windows in the order they were made, never removed from the list, so its size tells whether a
  // second float built a new window or took the old one.
  std::vector<TestFloatForm*> floatForms;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  // A fixed area keeps the geometry independent of the size of the panel that hosts the items.
  TRect GetClientBounds() const override { return TRect{0, 0, 400, 300}; }
  bool IsFloatingSupported() const override { return true; }
  TdxLayoutCustomFloatForm* CreateFloatForm() override;
  // AItem must not be null. The unchecked cast holds because CreateFloatForm makes only
  // TestFloatForm windows; an item without a window, or one whose layout is not set yet, has no
  // dock and gives null.
  TdxCustomLayoutGroup* GetFloatDock(TdxCustomLayoutItem* AItem) override {
    auto* form = static_cast<TestFloatForm*>(AItem->FloatForm());
    return form && form->layout ? form->layout->Root() : nullptr;
  }
};

// The nested layout is a BandContainer too, so it has the same fixed client area and float
// support. It needs its parent panel before Initialize, as in SetUp, and is linked to this
// container as its master before the form is handed out.
TdxLayoutCustomFloatForm* BandContainer::CreateFloatForm() {
  auto* form = rtl::Create<TestFloatForm>(nullptr);
  form->SetBounds(0, 0, 200, 120);
  form->panel = rtl::Create<ui::TPanel>(form);
  form->panel->SetParent(form);
  form->panel->SetAlign(ui::TAlign::alClient);
  auto* layout = rtl::Create<BandContainer>(form);
  layout->itemsParent = form->panel;
  layout->Initialize();
  layout->SetMasterContainer(this);
  form->layout = layout;
  floatForms.push_back(form);
  return form;
}

class LayoutGroupButtonsTest : public LayoutTest {
 protected:
  // The base SetUp comes first because it supplies the form and panel used here. The root is
  // aligned to the client area in both directions, so it fills the 400 by 300 bounds.
  void SetUp() override {
    LayoutTest::SetUp();
    bc = rtl::Create<BandContainer>(form.get());
    bc->itemsParent = panel;
    bc->Initialize();
    bc->Root()->SetAlignHorz(ahClient);
    bc->Root()->SetAlignVert(avClient);
  }
  // The container goes before the base fixture tears down the form and panel it was built on.
  void TearDown() override {
    bc->Free();
    LayoutTest::TearDown();
  }
  // Appends a group to the root. The labelled child gives it content, so that there is an items
  // area to compare with and some height to lose on collapsing.
  TdxLayoutGroup* captioned(const String& ACaption) {
    auto* g = static_cast<TdxLayoutGroup*>(bc->CreateGroup(nullptr, bc->Root()));
    g->SetCaption(ACaption);
    auto* child = static_cast<TdxLayoutLabeledItem*>(bc->CreateItem(TdxLayoutLabeledItem::classInfo(), g));
    child->SetCaption(u"Conteúdo do grupo");
    return g;
  }
  // Asks the item anew on each call, so bounds read after a click come from the view info the
  // group has at that moment. AItem must be a group, as the cast is unchecked.
  TdxLayoutGroupViewInfo* gvi(TdxCustomLayoutItem* AItem) { return static_cast<TdxLayoutGroupViewInfo*>(AItem->ViewInfo()); }

  BandContainer* bc = nullptr;
};

// Shared edges count as inside.
bool inside(const TRect& AInner, const TRect& AOuter) {
  return AInner.left >= AOuter.left && AInner.top >= AOuter.top && AInner.right <= AOuter.right &&
         AInner.bottom <= AOuter.bottom;
}
// The comparisons are strict, so rectangles that only touch do not overlap: with one ending at x =
// 16 and the next starting there, 16 < 16 is false.
bool overlap(const TRect& A, const TRect& B) {
  return std::max(A.left, B.left) < std::min(A.right, B.right) && std::max(A.top, B.top) < std::min(A.bottom, B.bottom);
}

TEST_F(LayoutGroupButtonsTest, ButtonsTakeTheDefaultSizeAndTheExpandButtonComesFirst) {
  TdxLayoutGroup* g = captioned(u"Pedido");
  g->SetName(u"GroupPedido");
  TdxLayoutGroupButtonOptions* options = g->ButtonOptions();
  TdxLayoutGroupButton* user = options->Buttons()->Add();
  user->SetHint(u"Imprimir");
  options->SetShowExpandButton(true);
  ASSERT_TRUE(options->IsAnyButtonVisible());
  ASSERT_EQ(options->VisibleButtonCount(), 2);
  // The user button was added first, yet the expand button takes visible position 0 and pushes it
  // to 1.
  EXPECT_EQ(options->GetVisibleButton(0), options->ExpandButton());
  EXPECT_EQ(options->GetVisibleButton(1), user);
  EXPECT_EQ(user->GetWidth(), 16);
  EXPECT_EQ(user->GetHeight(), 16);
  user->SetWidth(24);
  EXPECT_EQ(user->GetWidth(), 24);
  // The 0 is the position in Buttons(), which does not count the expand button; among the visible
  // buttons the same button is number 1.
  EXPECT_EQ(user->GetNamePath(), u"GroupPedido.Button[0]");
  EXPECT_EQ(options->ExpandButton()->GetHint(), u"Click to collapse");
  g->SetExpanded(false);
  EXPECT_EQ(options->ExpandButton()->GetHint(), u"Click to expand");
  // One switch hides both buttons, although each is still set to show.
  options->SetVisible(false);
  EXPECT_FALSE(options->IsAnyButtonVisible());
}

TEST_F(LayoutGroupButtonsTest, CaptionsAndButtonsStayInTheirBandOnEachSideWithoutOverlapping) {
  struct Case {
    TdxCaptionLayout layout;
    TdxLayoutGroupButtonsAlignment alignment;
    TcxRotationAngle rotation;
  };
  // The expected rotation depends on the side alone: none at the top and bottom, plus 90 on the
  // left and minus 90 on the right, whatever the button alignment.
  const std::vector<Case> cases = {
      {clTop, gbaRight, ra0},         {clTop, gbaLeft, ra0},         {clBottom, gbaRight, ra0},
      {clLeft, gbaLeft, raPlus90},    {clLeft, gbaRight, raPlus90},  {clRight, gbaRight, raMinus90},
      {clRight, gbaLeft, raMinus90},
  };
  // One group serves all cases, so every pass after the first also checks the change from the side
  // before it.
  TdxLayoutGroup* g = captioned(u"Dados de entrega");
  g->ButtonOptions()->SetShowExpandButton(true);
  g->ButtonOptions()->Buttons()->Add();
  for (const Case& c : cases) {
    // The trace number holds the side in the tens and the alignment in the units.
    SCOPED_TRACE(static_cast<int>(c.layout) * 10 + static_cast<int>(c.alignment));
    g->CaptionOptions()->SetLayout(c.layout);
    g->ButtonOptions()->SetAlignment(c.alignment);
    // The option changes must be laid out before the rectangles are read, or they would be those
    // of the previous case.
    bc->LayoutChanged(false);
    TdxLayoutGroupViewInfo* v = gvi(g);
    ASSERT_TRUE(v->HasCaption());
    ASSERT_TRUE(v->HasButtons());
    const TRect caption = v->CaptionAreaBounds();
    const TRect buttons = v->ButtonsAreaBounds();
    const TRect group = v->Bounds();
    EXPECT_TRUE(inside(buttons, group));
    EXPECT_FALSE(overlap(caption, buttons));
    EXPECT_EQ(v->CaptionViewInfo()->GetRotationAngle(), c.rotation);
    auto* bv = v->ButtonsViewInfo();
    ASSERT_EQ(bv->GetButtonViewInfoCount(), 2);
    for (int i = 0; i < bv->GetButtonViewInfoCount(); ++i) EXPECT_TRUE(inside(bv->GetButtonViewInfos(i)->BoundsRect(), buttons));
    const bool vertical = c.layout == clLeft || c.layout == clRight;
    const TRect first = bv->GetButtonViewInfos(0)->BoundsRect();
    // The width stays 16 on the vertical sides too, where the caption is turned.
    EXPECT_EQ(first.right - first.left, 16);
    if (vertical) {
      // Buttons stack down on the right side and up on the left; left
      // alignment puts them at the bottom end of a left caption.
      const bool atBottom = (c.layout == clLeft) == (c.alignment == gbaLeft);
      // Left caption with left alignment gives true == true, so the buttons are below the caption;
      // right caption with right alignment gives false == false, also below. The two mixed pairs
      // give false, and the buttons must not start below the caption's top.
      EXPECT_EQ(atBottom, buttons.top > caption.top);
      EXPECT_LT(caption.right - caption.left, caption.bottom - caption.top) << "a turned caption is taller than wide";
    } else {
      EXPECT_EQ(c.alignment == gbaRight, buttons.left > caption.left);
      // A top band starts above the items area, while a bottom band must not.
      EXPECT_EQ(c.layout == clTop, buttons.top < v->ItemsAreaBounds().top);
    }
  }
}

TEST_F(LayoutGroupButtonsTest, TheButtonViewInfosAreKeptWhileTheVisibleButtonsStayTheSame) {
  TdxLayoutGroup* g = captioned(u"Pedido");
  g->ButtonOptions()->SetShowExpandButton(true);
  bc->LayoutChanged(false);
  TdxLayoutGroupViewInfo* v = gvi(g);
  TdxLayoutGroupButtonViewInfo* expand = v->ButtonsViewInfo()->GetButtonViewInfos(0);
  // Calculating again with the same bounds must reuse the object, not build an equal one, so the
  // pointers are compared. Mouse handling relies on this: the pressed state is kept in the
  // button's view info between mouse events.
  v->Calculate(v->Bounds());
  ASSERT_EQ(v->ButtonsViewInfo()->GetButtonViewInfoCount(), 1);
  EXPECT_EQ(v->ButtonsViewInfo()->GetButtonViewInfos(0), expand);
}

TEST_F(LayoutGroupButtonsTest, ClickingTheExpandButtonCollapsesTheGroupAndChangesItsHint) {
  TdxLayoutGroup* g = captioned(u"Pedido");
  g->ButtonOptions()->SetShowExpandButton(true);
  bc->LayoutChanged(false);
  const int expandedHeight = gvi(g)->Bounds().bottom - gvi(g)->Bounds().top;
  TdxLayoutGroupButtonViewInfo* button = gvi(g)->ButtonsViewInfo()->GetButtonViewInfos(0);
  EXPECT_EQ(button->GetHintText(), u"Click to collapse");
  const TRect r = button->BoundsRect();
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  TdxLayoutContainerViewInfo* layout = bc->ViewInfo();
  // The move comes first so that the button is the one under the mouse before the press, as with a
  // real pointer.
  layout->MouseMove(x, y);
  EXPECT_EQ(gvi(g)->ButtonsViewInfo()->ButtonWithMouse(), button);
  layout->MouseDown(x, y);
  EXPECT_TRUE(button->State().contains(levsPressed));
  layout->MouseUp(x, y);
  EXPECT_FALSE(g->Expanded());
  // The view infos are fetched again here, since the collapse has changed the layout since the
  // button pointer was taken.
  EXPECT_LT(gvi(g)->Bounds().bottom - gvi(g)->Bounds().top, expandedHeight);
  EXPECT_EQ(gvi(g)->ButtonsViewInfo()->GetButtonViewInfos(0)->GetHintText(), u"Click to expand");
}

TEST_F(LayoutGroupButtonsTest, AGroupFloatsIntoItsOwnWindowAndLandsAtItsOldIndex) {
  TdxLayoutGroup* first = captioned(u"Primeiro");
  TdxLayoutGroup* g = captioned(u"Flutuante");
  TdxLayoutGroup* last = captioned(u"Último");
  g->SetAllowFloating(true);
  ASSERT_TRUE(g->CanFloat());
  int started = 0, ended = 0;
  g->SetOnStartFloat(rtl::TNotifyEvent::fromClosure(&started, [&](rtl::TObject*) { ++started; }));
  g->SetOnEndFloat(rtl::TNotifyEvent::fromClosure(&ended, [&](rtl::TObject*) { ++ended; }));

  // The point becomes the window's left and top, 300 and 200, as checked below.
  g->MakeFloat(TPoint{300, 200}, false);
  ASSERT_TRUE(g->IsFloat());
  ASSERT_EQ(bc->floatForms.size(), 1u);
  TestFloatForm* window = bc->floatForms[0];
  EXPECT_EQ(g->Container(), window->layout);
  EXPECT_EQ(g->Parent(), window->layout->Root());
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(window->Shown());
  EXPECT_EQ(window->Left(), 300);
  EXPECT_EQ(window->Top(), 200);
  EXPECT_EQ(bc->FloatContainerCount(), 1);
  EXPECT_EQ(started, 1);
  // The group has left the old root altogether, with no placeholder among its children.
  EXPECT_EQ(bc->Root()->Count(), 2);
  ASSERT_NE(g->ButtonOptions()->HomeButton(), nullptr);
  EXPECT_EQ(g->ButtonOptions()->HomeButton()->GetHint(), u"Stop Float");
  // The group now belongs to the window's layout, so that one is recalculated, not bc.
  window->layout->LayoutChanged(false);
  EXPECT_TRUE(g->ButtonOptions()->HomeButton()->Enabled());

  // The home button puts it back at its old place.
  g->ButtonOptions()->HomeButton()->DoClick();
  EXPECT_FALSE(g->IsFloat());
  EXPECT_EQ(g->Container(), bc);
  EXPECT_EQ(g->Parent(), bc->Root());
  // With the group away, the last one had moved up to index 1. Landing puts the group between its
  // old neighbours again and pushes the last one back to 2.
  EXPECT_EQ(g->Index(), 1);
  EXPECT_EQ(bc->Root()->Items(0), first);
  EXPECT_EQ(bc->Root()->Items(2), last);
  EXPECT_EQ(g->ButtonOptions()->HomeButton(), nullptr);
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(ended, 1);

  // Floating again uses the same window.
  g->MakeFloat(TPoint{10, 10}, false);
  // The count stays at 1 because landing hid the window without destroying it.
  EXPECT_EQ(bc->floatForms.size(), 1u);
  EXPECT_TRUE(window->Visible());
  // Unlike the home button, this ends the float without choosing a parent; the group returns to
  // its first container but not to its tree.
  g->StopFloat();
  EXPECT_EQ(g->Parent(), nullptr) << "stopped without landing: available";
  EXPECT_EQ(g->Container(), bc);
}

TEST_F(LayoutGroupButtonsTest, HiddenAndLockedGroupsCannotFloatAndALostTakeoffParentDisablesTheHomeButton) {
  TdxLayoutGroup* outer = captioned(u"Externo");
  auto* inner = static_cast<TdxLayoutGroup*>(bc->CreateGroup(nullptr, outer));
  inner->SetAllowFloating(true);
  bc->CreateItem(TdxLayoutLabeledItem::classInfo(), inner)->SetCaption(u"Dentro");
  EXPECT_TRUE(inner->CanFloat());
  inner->SetHidden(true);
  EXPECT_FALSE(inner->CanFloat()) << "hidden";
  // Each obstacle is removed before the next is set, so every refusal has a single cause.
  inner->SetHidden(false);
  outer->SetLocked(true);
  bc->SetCustomization(true);
  EXPECT_FALSE(inner->CanFloat()) << "inside a locked group while customizing";
  bc->SetCustomization(false);
  outer->SetLocked(false);
  EXPECT_FALSE(bc->Root()->CanFloat()) << "the root";

  inner->MakeFloat(TPoint{50, 50}, false);
  ASSERT_TRUE(inner->IsFloat());
  EXPECT_EQ(inner->TakeoffParent(), outer);
  // The floated group now lives in the window's layout, so it survives the death of its old
  // parent. The remembered parent must become null then, or landing would follow a dangling
  // pointer.
  outer->Free();
  EXPECT_EQ(inner->TakeoffParent(), nullptr);
  ASSERT_NE(inner->ButtonOptions()->HomeButton(), nullptr);
  EXPECT_FALSE(inner->ButtonOptions()->HomeButton()->Enabled());
  inner->LandingFloat();
  EXPECT_TRUE(inner->IsFloat()) << "nowhere to land";
}

// A record's layout of the same groups.
class ButtonsCloneViewInfo : public TdxLayoutContainerViewInfo {
 public:
  using TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  // Marks this as a second layout over shared items, whose groups keep their expanded state in
  // clone data instead of in the item.
  bool IsClone() const override { return true; }
};

TEST_F(LayoutGroupButtonsTest, TheExpandButtonOfARecordsLayoutChangesOnlyThatRecord) {
  TdxLayoutGroup* g = captioned(u"Pedido");
  g->ButtonOptions()->SetShowExpandButton(true);
  bc->LayoutChanged(false);
  // Lives on the stack beside the container's own view info and is gone before TearDown frees the
  // container it refers to.
  ButtonsCloneViewInfo record(bc);
  record.Calculate(true);
  auto* v = static_cast<TdxLayoutGroupViewInfo*>(record.GetItemViewInfo(g));
  ASSERT_NE(v, nullptr);
  auto* data = dynamic_cast<TdxLayoutGroupViewInfoCloneData*>(v->CloneData());
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->IsExpanded());
  // The click goes straight to the group's view info, as the container's mouse handling works on
  // its own layout and not on this record.
  v->DoButtonClick(v->ButtonsViewInfo()->GetButtonViewInfos(0));
  EXPECT_FALSE(data->IsExpanded()) << "the record's state";
  EXPECT_TRUE(g->Expanded()) << "the template group stays expanded";
}

TEST(LayoutFloatBounds, AWindowOffEveryMonitorIsMovedOntoTheNearestAndAPartlyVisibleOneStays) {
  win::headless::HeadlessScope screen;
  win::MONITORINFO info;
  // A one pixel probe at the origin with the nearest-monitor flag finds a monitor whatever the
  // screen size; the expected rectangles are then built from its work area.
  const win::RECT probe{0, 0, 1, 1};
  ASSERT_TRUE(win::GetMonitorInfoW(win::MonitorFromRect(&probe, win::MONITOR_DEFAULTTONEAREST), &info));
  const win::RECT w = info.rcWork;
  struct Case {
    const char* what;
    TRect bounds;
    TRect expected;
  };
  // A window with 50 of its 200 pixels still on screen stays put. One wholly to the right gets
  // left = w.right - 200 and keeps top 20, which already fits; one off both ways is moved on both
  // axes.
  const std::vector<Case> cases = {
      {"inside", TRect{10, 10, 210, 110}, TRect{10, 10, 210, 110}},
      {"partly off the right edge", TRect{w.right - 50, 10, w.right + 150, 110}, TRect{w.right - 50, 10, w.right + 150, 110}},
      {"far right", TRect{w.right + 500, 20, w.right + 700, 120}, TRect{w.right - 200, 20, w.right, 120}},
      {"far above and left", TRect{-5000, -3000, -4800, -2900}, TRect{w.left, w.top, w.left + 200, w.top + 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRect r = dxLayoutFloatBoundsOnScreen(c.bounds);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right - r.left, c.bounds.right - c.bounds.left) << "size kept";
    EXPECT_EQ(r.bottom - r.top, c.bounds.bottom - c.bounds.top);
  }
}

}  // namespace
}  // namespace layout_test
