// The layout control as a window on a headless form: hosting edits,
// scrolling by the wheel and by code, auto size by alignment, the private
// messages (merged customize-form updates, a whole rectangle in the
// invalidation), a control dropped onto the window, Tab through the
// layout's order, the first calculation after loading, and storing and
// loading in every format with the old stream header read safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutFocus.h"
#include "lib/layout/dxLayoutHitTests.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/streams.h"
#include "platform/win/headless.h"
#include "platform/win/message_loop.h"
#include "platform/win/paint.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/test_support.h"

namespace layout_test {
namespace {

using testing_support::TempDir;

// Drives a layout control on a headless form through messages, keys and mouse, then checks item
// bounds, focus, selection, stored layouts and pixels. LayoutControlTest makes the control with a
// fixed size and font, and later fixtures build on it for storing, selecting, renaming and taking
// pictures. Derived view info, container and control classes record calls on their way, so a test
// clears the record, acts, lets the message queue run and reads what arrived. Where a change works
// through posted messages, ProcessMessages has to come between the change and the check.
std::string controlU8(const String& S) { return rtl::StringToUtf8(S); }

// Records what reaches the container through the window's messages.
class ControlTestViewInfo : public TdxLayoutContainerViewInfo {
 public:
  using TdxLayoutContainerViewInfo::TdxLayoutContainerViewInfo;
  // One entry for each request, in order of arrival, so a test can check both how many came and
  // which coordinates they carried.
  std::vector<TRect> invalidated;
  int calculations = 0;
  // The rectangle is kept and the base class is not called, so a request ends in this list.
  void InvalidateSelectionLayer(const TRect& R) override { invalidated.push_back(R); }
  // Counts the call first and then runs the real calculation, so the layout comes out as usual and
  // a test can compare the count before and after a change.
  void Calculate(bool ARecreate) override {
    ++calculations;
    TdxLayoutContainerViewInfo::Calculate(ARecreate);
  }
};

// Stands in for the control's container: it supplies the recording view info, logs the APack of
// each LayoutChanged and catches the customize form updates. TestLayoutControl puts it in place
// through CreateContainer.
class ControlTestContainer : public TdxLayoutControlContainer {
  RTL_CLASS(ControlTestContainer, TdxLayoutControlContainer)

 public:
  using TdxLayoutControlContainer::TdxLayoutControlContainer;
  // One entry for each update delivered, not for each one posted, which is what lets a test see
  // that several posts were merged.
  std::vector<TdxLayoutCustomizeFormUpdateTypes> updates;
  // The arguments of LayoutChanged in call order; the last one tells how a load finished.
  std::vector<bool> packs;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<ControlTestViewInfo>(this);
  }
  // The cast is unchecked and rests on CreateViewInfo above, which makes no other kind. A change
  // of the type made there has to be matched here.
  ControlTestViewInfo* testViewInfo() const { return static_cast<ControlTestViewInfo*>(ViewInfo()); }
  void LayoutChanged(bool APack) override {
    packs.push_back(APack);
    TdxLayoutControlContainer::LayoutChanged(APack);
  }

 protected:
  // Takes the place of the base class's handling and does not call it, so the set of types goes no
  // further than this list.
  void DoCustomizeFormUpdate(TdxLayoutCustomizeFormUpdateTypes ATypes) override { updates.push_back(ATypes); }
};

// A layout control whose container is the recording one, with the protected Loaded opened to tests
// so that they can play the end of form loading by hand.
class TestLayoutControl : public TdxLayoutControl {
  RTL_CLASS(TestLayoutControl, TdxLayoutControl)

 public:
  using TdxLayoutControl::TdxLayoutControl;
  ControlTestContainer* testContainer() const { return static_cast<ControlTestContainer*>(Container()); }
  void loaded() { Loaded(); }

 protected:
  // The container is created with a null argument and handed out in a unique_ptr, so ownership
  // passes to the caller. testContainer above depends on the type made here, as its cast is
  // unchecked.
  std::unique_ptr<TdxLayoutControlContainer> CreateContainer() override {
    return std::unique_ptr<TdxLayoutControlContainer>(rtl::Create<ControlTestContainer>(nullptr));
  }
};

// Base of the fixtures below. It gives each test a temporary directory that also serves as the
// registry folder, and one control named Layout2; the old INI texts further down use that name for
// their sections.
class LayoutControlTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    // Set before the control exists, so that registry writes land in this test's own directory. A
    // test can then look into one directory to see whether either the INI file or the registry was
    // written.
    rtl::SetRegistryFolder(dir.path());
    control = makeControl(u"Layout2");
  }
  void TearDown() override {
    // The base tear-down runs while the registry folder is still set, so a control destroyed in it
    // that stores to the registry still writes into the temporary directory. Resetting the folder
    // first would send such a store elsewhere.
    LayoutTest::TearDown();
    rtl::SetRegistryFolder({});
  }
  // Each control gets the same place, size and font, which is what makes two of them comparable
  // pixel by pixel. They also cover each other on the form, so a test with a second control has to
  // hide or delete one of the two.
  TestLayoutControl* makeControl(const char16_t* AName) {
    auto* result = rtl::Create<TestLayoutControl>(form.get());
    result->SetName(AName);
    result->SetParent(form.get());
    result->SetBounds(20, 20, 300, 200);
    result->Font()->SetName(u"Tahoma");
    // A negative height asks for a character height of 11 pixels, without the font's internal
    // leading. Fixing both name and height keeps caption widths independent of the form's own
    // font.
    result->Font()->SetHeight(-11);
    win::headless::ProcessMessages();
    return result;
  }
  // An edit in an item of AGroup (the root when none) captioned ACaption.
  ui::TEdit* addEdit(TdxCustomLayoutControl* AControl, const String& ACaption,
                     TdxCustomLayoutGroup* AGroup = nullptr) {
    auto* edit = rtl::Create<ui::TEdit>(form.get());
    auto* item = static_cast<TdxLayoutItem*>(
        AControl->Container()->CreateItem(TdxLayoutItem::classInfo(), AGroup ? AGroup : AControl->Items()));
    item->SetCaption(ACaption);
    // Giving the edit to the item is what makes it a child of the layout control; no parent is set
    // by hand here.
    item->SetControl(edit);
    // The text repeats the caption, so a check or a picture can tell whether an edit stands beside
    // its own caption.
    edit->SetText(ACaption);
    return edit;
  }
  static TRect itemBounds(TdxCustomLayoutItem* AItem) { return AItem->ViewInfo()->Bounds(); }

  TempDir dir;
  TestLayoutControl* control = nullptr;
};

TEST_F(LayoutControlTest, HostsTheItemsControlsAsChildWindowsInLayoutOrder) {
  ui::TEdit* first = addEdit(control, u"Nome");
  ui::TEdit* second = addEdit(control, u"Morada");
  win::headless::ProcessMessages();
  EXPECT_EQ(first->Parent(), control);
  EXPECT_EQ(second->Parent(), control);
  EXPECT_TRUE(control->Container()->ViewInfo()->IsValid());
  // Adding 1 turns the strict comparison into "at or above": a first edit ending at 40 and a
  // second starting at 40 pass, since 40 is less than 41, while an overlap of one pixel fails.
  EXPECT_LT(first->Top() + first->Height(), second->Top() + 1);
  EXPECT_EQ(control->FindItem(second), control->Items()->Items(1));
  // The hit test at an edit's place names its item.
  TdxCustomLayoutHitTest* hit = control->GetHitTest(first->Left() + 2, first->Top() + 2);
  EXPECT_EQ(hit->HitTestCode(), 10);
  EXPECT_EQ(hit->Item(), control->FindItem(first));
  // Outside the client area nothing is hit.
  EXPECT_EQ(control->GetHitTest(-5, 10)->HitTestCode(), 0);
}

TEST_F(LayoutControlTest, ScrollsByTheWheelAndByCodeMovingTheLayoutAndItsControls) {
  std::vector<ui::TEdit*> edits;
  for (int i = 0; i < 30; ++i) edits.push_back(addEdit(control, u"Campo " + rtl::IntToStr(i)));
  win::headless::ProcessMessages();
  // The scrolling checks mean something only if the content is taller than the window, so the test
  // stops here if thirty edits should ever fit.
  ASSERT_GT(control->ContentSize().cy, control->ClientSize().cy);
  TdxCustomLayoutItem* item = control->FindItem(edits[10]);
  const TRect before = itemBounds(item);
  const int editTop = edits[10]->Top();

  control->SetTopPos(75);
  EXPECT_EQ(control->TopPos(), 75);
  // The item's bounds and the edit's window are moved separately, so both are checked. An item
  // that was at 300 has to be at 225, and its edit has to move up by the same 75.
  EXPECT_EQ(itemBounds(item).top, before.top - 75);
  EXPECT_EQ(edits[10]->Top(), editTop - 75);
  // A whole calculation afterwards places everything where the scroll put it.
  const TRect scrolled = itemBounds(item);
  control->LayoutChanged();
  EXPECT_EQ(itemBounds(item), scrolled);
  EXPECT_EQ(edits[10]->Top(), editTop - 75);

  // The wheel over the window scrolls further down; the end is the content's end.
  const TPoint screen = control->ClientToScreen(TPoint{150, 100});
  // -120 is one notch of the wheel towards the user. The point is the middle of the 300 by 200
  // control, so the wheel message finds this window.
  win::headless::Wheel(-120, screen.x, screen.y);
  win::headless::ProcessMessages();
  EXPECT_GT(control->TopPos(), 75);
  control->SetTopPos(1000000);
  // Too large a position is cut to the last one that still fills the window: content 900 high in a
  // client area 200 high would stop at 700.
  EXPECT_EQ(control->TopPos(), control->ContentSize().cy - control->ClientSize().cy);
  // What the screen shows is what the hit test says: the edit under a point is the item there.
  const TPoint at{edits[29]->Left() + 3, edits[29]->Top() + 3};
  EXPECT_EQ(control->GetHitTest(at)->Item(), control->FindItem(edits[29]));
}

TEST_F(LayoutControlTest, MakeItemVisibleOpensItsTabAndScrollsToIt) {
  auto* tabs = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  tabs->SetLayoutDirection(ldTabbed);
  std::vector<ui::TEdit*> edits;
  for (int page = 0; page < 2; ++page) {
    auto* group = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, tabs));
    group->SetCaption(page ? u"Fiscal" : u"Geral");
    // The captions run from 0 to 11 on the first page and from 100 to 111 on the second, so no two
    // edits share a text.
    for (int i = 0; i < 12; ++i) edits.push_back(addEdit(control, u"Campo " + rtl::IntToStr(page * 100 + i), group));
  }
  win::headless::ProcessMessages();
  TdxCustomLayoutItem* last = control->FindItem(edits.back());
  // The last edit lies on the second page while the first one shows. MakeItemVisible therefore has
  // two things to do: turn the tabs, and scroll within a page that is taller than the window.
  EXPECT_FALSE(last->ActuallyVisible());
  control->MakeItemVisible(last);
  win::headless::ProcessMessages();
  EXPECT_EQ(tabs->ItemIndex(), 1);
  ASSERT_TRUE(last->ActuallyVisible());
  const TRect r = itemBounds(last);
  const TRect client = control->ClientBounds();
  // Both edges are checked, because a scroll that stops too early leaves the bottom outside and
  // one that goes too far leaves the top outside.
  EXPECT_GE(r.top, client.top);
  EXPECT_LE(r.bottom, client.bottom);
}

// Alt and the marked letter of a page's caption turn the tabbed group to
// that page, as on a tab control of its own.
TEST_F(LayoutControlTest, AltAndAPagesMarkedLetterTurnsTheTabs) {
  auto* tabs = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  tabs->SetLayoutDirection(ldTabbed);
  std::vector<ui::TEdit*> edits;
  for (const char16_t* caption : {u"&Geral", u"&Fiscal", u"&Notas"}) {
    auto* page = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, tabs));
    page->SetCaption(caption);
    // caption + 1 steps over the ampersand, so "&Geral" gives its page an edit captioned "Geral
    // 1". That keeps the marked letter on the page's caption alone.
    edits.push_back(addEdit(control, rtl::String(caption + 1) + u" 1", page));
  }
  if (!form->Visible()) form->Show();
  form->SetActiveControl(edits[0]);
  win::headless::ProcessMessages();
  ASSERT_EQ(tabs->ItemIndex(), 0);
  const auto alt = [](char16_t AKey) {
    win::headless::KeyDown(win::VK_MENU);
    // The virtual key code of a letter is its capital's character code, so 'f' becomes 102 - 97 +
    // 65 = 70, which is 'F'. The typed text stays the small letter. Alt is held around the key
    // press and let go before the messages run.
    win::headless::PressKey(win::UINT(AKey - u'a' + 'A'), rtl::String(1, AKey));
    win::headless::KeyUp(win::VK_MENU);
    win::headless::ProcessMessages();
  };
  alt(u'f');
  EXPECT_EQ(tabs->ItemIndex(), 1);
  EXPECT_TRUE(control->FindItem(edits[1])->ActuallyVisible());
  EXPECT_FALSE(control->FindItem(edits[0])->ActuallyVisible());
  alt(u'n');
  EXPECT_EQ(tabs->ItemIndex(), 2);
  alt(u'g');
  EXPECT_EQ(tabs->ItemIndex(), 0);
  alt(u'x');
  EXPECT_EQ(tabs->ItemIndex(), 0) << "a letter no page marks turns nothing";
}

TEST_F(LayoutControlTest, AutoSizeFollowsTheContentOnTheSidesItsAlignmentLeaves) {
  addEdit(control, u"Nome");
  addEdit(control, u"Morada");
  // Aligned left and top, the root takes the size of its content, and this size is then used as
  // the fixed yardstick for all four alignments below.
  control->Items()->SetAlignHorz(ahLeft);
  control->Items()->SetAlignVert(avTop);
  win::headless::ProcessMessages();
  const TSize content = control->ContentSize();
  struct Case {
    ui::TAlign align;
    // Tells which sides auto size may change. A control aligned to the top gets its width from its
    // parent, so only its height can follow the content; with alClient neither side can.
    bool width, height;
  } cases[] = {
      {ui::TAlign::alNone, true, true},
      {ui::TAlign::alTop, false, true},
      {ui::TAlign::alLeft, true, false},
      {ui::TAlign::alClient, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.align));
    // Auto size and alignment are taken off before the bounds are set; either of them left from
    // the previous case would change the 333 by 222 that this case starts from.
    control->SetAutoSize(false);
    control->SetAlign(ui::TAlign::alNone);
    control->SetBounds(20, 20, 333, 222);
    control->SetAlign(c.align);
    const int width = control->Width(), height = control->Height();
    int newWidth = width, newHeight = height;
    // CanAutoSize proposes a size through its two reference arguments. The originals stay in width
    // and height for the comparisons, and the window is resized later, when auto size is switched
    // on.
    ASSERT_TRUE(control->CanAutoSize(newWidth, newHeight));
    // The proposed width may equal the old one in two cases: this alignment leaves the width to
    // the parent, or the content already fits the client area exactly. In any other case it has to
    // differ.
    EXPECT_EQ(newWidth == width, !c.width || content.cx == control->ClientSize().cx);
    // The window's width less its client width is its frame, which has to be added to the content.
    // Content of 150 in a window of 333 with a client width of 329 gives 150 + 333 - 329 = 154.
    if (c.width) { EXPECT_EQ(newWidth, content.cx + width - control->ClientSize().cx); }
    if (c.height) { EXPECT_EQ(newHeight, content.cy + height - control->ClientSize().cy); }
    if (!c.height) { EXPECT_EQ(newHeight, height); }
    control->SetAutoSize(true);
    win::headless::ProcessMessages();
    if (c.width) { EXPECT_EQ(control->ClientSize().cx, content.cx); }
    if (c.height) { EXPECT_EQ(control->ClientSize().cy, content.cy); }
  }
  control->SetAutoSize(false);
  control->SetAlign(ui::TAlign::alNone);
}

// Items sized near the 32-bit limits (by code or a stored layout) lay out,
// paint, customize and auto size with their sums saturated: the captions
// beyond them, the window's painting and its auto size never overflow.
TEST_F(LayoutControlTest, ItemsSizedNearTheLimitsPaintCustomizeAndAutoSize) {
  auto* row = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  row->SetLayoutDirection(ldHorizontal);
  ui::TEdit* first = addEdit(control, u"Nome", row);
  addEdit(control, u"Morada", row);
  addEdit(control, u"Placa");
  win::headless::ProcessMessages();
  // Taken before the sizes grow, so that the later check can show that the first item did not
  // slide away under its neighbours' huge widths.
  const int firstLeft = control->FindItem(first)->ViewInfo()->Bounds().left;
  for (int i = 0; i < row->Count(); ++i) {
    // Two neighbours of 2147483647 each would overflow an int when their widths are added, and so
    // would the row's height added to the item below it. Both sums have to stop at INT_MAX.
    row->Items(i)->SetWidth(INT_MAX);
    row->Items(i)->SetHeight(INT_MAX);
  }
  win::headless::ProcessMessages();
  EXPECT_EQ(control->ContentSize().cx, INT_MAX);
  EXPECT_EQ(control->ContentSize().cy, INT_MAX);
  EXPECT_TRUE(first->Showing());
  EXPECT_EQ(control->FindItem(first)->ViewInfo()->Bounds().left, firstLeft) << "the first item keeps its place";
  control->SetCustomization(true);
  win::headless::ProcessMessages();
  // Scrolling to the largest positions while customizing makes the place calculations work with
  // the huge sizes as well. Both positions go back to 0 before auto size is tried.
  control->SetTopPos(INT_MAX);
  control->SetLeftPos(INT_MAX);
  win::headless::ProcessMessages();
  control->SetCustomization(false);
  control->SetTopPos(0);
  control->SetLeftPos(0);
  // Starting from 0 shows that the result comes from the content and not from the values passed
  // in. The window's frame must not push INT_MAX over the limit.
  int width = 0, height = 0;
  ASSERT_TRUE(control->CanAutoSize(width, height));
  EXPECT_EQ(width, INT_MAX);
  EXPECT_EQ(height, INT_MAX);
  control->SetAutoSize(true);
  win::headless::ProcessMessages();
  // The real window only has to have grown past its 300 by 200. INT_MAX is asked of the
  // calculation above, not of the window.
  EXPECT_GT(control->Width(), 300);
  EXPECT_GT(control->Height(), 200);
  control->SetAutoSize(false);
}

TEST_F(LayoutControlTest, QueuedCustomizeFormUpdatesArriveAsOneUnion) {
  ControlTestContainer* container = control->testContainer();
  control->SetCustomization(true);
  win::headless::ProcessMessages();
  // Switching customizing on can bring updates of its own; the list is emptied so that only the
  // three posts below are counted.
  container->updates.clear();
  // cfutCaption is posted twice among the three posts. As the types form a set, the one update
  // that arrives holds three members and not four.
  container->CustomizeFormPostUpdate({cfutCaption});
  container->CustomizeFormPostUpdate({cfutSelection});
  container->CustomizeFormPostUpdate({cfutCaption, cfutView});
  win::headless::ProcessMessages();
  ASSERT_EQ(container->updates.size(), 1u);
  EXPECT_EQ(container->updates[0], (TdxLayoutCustomizeFormUpdateTypes{cfutCaption, cfutSelection, cfutView}));
  control->SetCustomization(false);
}

// Two rows of fixed boxes; the window's own constraint pass lines up the
// items it is given, gives up on one that its neighbour's move would push
// away, and agrees with what the calculation itself gives.
TEST_F(LayoutControlTest, TheWindowsAlignItemsLinesUpEachConstraintLikeTheCalculation) {
  TdxLayoutContainer* container = control->Container();
  // Border and indent are off, so what sets the boxes' places apart between the two rows is the
  // widths of the boxes before them.
  auto row = [&] {
    auto* g = static_cast<TdxLayoutGroup*>(container->CreateItem(TdxLayoutGroup::classInfo(), control->Items()));
    g->SetLayoutDirection(ldHorizontal);
    g->SetShowBorder(false);
    g->SetUseIndent(false);
    return g;
  };
  // Fixed width and height with left and top alignment, so a box is not stretched by its row, and
  // a change of its place can come from a constraint alone.
  auto box = [&](TdxCustomLayoutGroup* AParent, int AWidth, int AHeight = 20) {
    auto* item = static_cast<TdxLayoutEmptySpaceItem*>(container->CreateItem(TdxLayoutEmptySpaceItem::classInfo(), AParent));
    item->SizeOptions()->SetWidth(AWidth);
    item->SizeOptions()->SetHeight(AHeight);
    item->SetAlignHorz(ahLeft);
    item->SetAlignVert(avTop);
    return item;
  };
  auto* first = row();
  box(first, 10);
  auto* a = box(first, 50);
  auto* c = box(first, 50);
  auto* second = row();
  box(second, 40);
  auto* b = box(second, 50);
  // d and e share a row and a top edge but are 8 and 30 high, so their bottoms lie 22 pixels
  // apart. The bottom edge case has to close that gap.
  auto* d = box(second, 30, 8);
  auto* e = box(second, 30, 30);
  win::headless::ProcessMessages();
  auto bounds = [](TdxCustomLayoutItem* AItem) { return AItem->ViewInfo()->Bounds(); };
  // The boxes in front are 10 and 40 wide, so b starts 40 - 10 = 30 to the right of a. The offset
  // checked in the first case is this number.
  ASSERT_EQ(bounds(b).left - bounds(a).left, 30);
  ASSERT_TRUE(control->ViewInfo()->IsValid());
  EXPECT_FALSE(control->ViewInfo()->AlignItems()) << "no constraint: nothing to line up";

  struct Case {
    const char* what;
    TdxLayoutAlignmentConstraintKind kind;
    std::vector<TdxCustomLayoutItem*> items;
    std::function<void()> check;
  } cases[] = {
      {"left edges: a moves right to b", ackLeft, {a, b},
       [&] {
         // The item further left moves to the one further right: a gets an offset of 30 and b
         // stays where it was.
         EXPECT_EQ(bounds(a).left, bounds(b).left);
         EXPECT_EQ(a->ViewInfo()->GetOffset(sdLeft), 30);
       }},
      {"c would be pushed by a: a and b line up, c follows a", ackLeft, {a, b, c},
       [&] {
         // a and c stand in the same row, so moving a to the right pushes c along and their left
         // edges can never meet. The pass has to drop c, keep a and b aligned, and take back the
         // offset it had tried on c.
         EXPECT_EQ(bounds(a).left, bounds(b).left);
         EXPECT_EQ(bounds(c).left, bounds(a).right) << "c takes no offset of the try that failed";
         EXPECT_EQ(c->ViewInfo()->GetOffset(sdLeft), 0);
       }},
      {"bottom edges: the shorter box moves down", ackBottom, {d, e},
       [&] {
         // Only the place may change: the box is moved down by 22 and keeps its height of 8, where
         // stretching it would also have lined up the bottoms.
         EXPECT_EQ(bounds(d).bottom, bounds(e).bottom);
         EXPECT_EQ(bounds(d).bottom - bounds(d).top, 8);
       }},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case has a constraint of its own, freed at the end of the round, so the next case
    // starts from unaligned boxes.
    TdxLayoutAlignmentConstraint* constraint = container->CreateAlignmentConstraint();
    constraint->SetKind(k.kind);
    for (TdxCustomLayoutItem* item : k.items) constraint->AddItem(item);
    win::headless::ProcessMessages();
    // The ordinary calculation has already applied the constraint by now. Its bounds are kept as
    // the expected result for the window's own pass.
    std::vector<TRect> calculated;
    for (TdxCustomLayoutItem* item : k.items) calculated.push_back(bounds(item));
    // Undone by hand, then done again by the window's own pass.
    constraint->ResetOffsets();
    control->ViewInfo()->CalculateItemsViewInfo();
    // Checks the first item of the list, so a new case has to name first an item that its
    // constraint moves. Without this check the pass below could do nothing and still match.
    ASSERT_NE(bounds(k.items[0]), calculated[0]) << "the offsets were undone";
    EXPECT_TRUE(control->ViewInfo()->AlignItems());
    k.check();
    // Each item has to match, including c in the second case, which the constraint gave up on.
    for (std::size_t i = 0; i < k.items.size(); ++i) EXPECT_EQ(bounds(k.items[i]), calculated[i]) << i;
    constraint->Free();
    win::headless::ProcessMessages();
  }
}

TEST_F(LayoutControlTest, TheSelectionLayerInvalidationCarriesTheWholeRectangle) {
  addEdit(control, u"Nome");
  win::headless::ProcessMessages();
  ControlTestViewInfo* viewInfo = control->testContainer()->testViewInfo();
  // Adding the edit may have asked for invalidations already, and the test expects exactly one
  // entry afterwards.
  viewInfo->invalidated.clear();
  // None of these values fits in 16 bits. Packed into half of a message parameter, 65537 would
  // come back as 1 and -70000 as -4464, so the rectangle has to travel whole.
  const TRect far{-70000, 65537, 1 << 20, 2000000000};
  control->PostInvalidateSelectionLayer(far);
  win::headless::ProcessMessages();
  ASSERT_EQ(viewInfo->invalidated.size(), 1u);
  EXPECT_EQ(viewInfo->invalidated[0], far);
}

TEST_F(LayoutControlTest, AControlPutOnTheWindowGetsAnItemAtItsPoint) {
  ui::TEdit* top = addEdit(control, u"Nome");
  ui::TEdit* bottom = addEdit(control, u"Morada");
  win::headless::ProcessMessages();
  auto* dropped = rtl::Create<ui::TEdit>(form.get());
  // Its top-left corner lies in the upper half of the second edit's item.
  const TRect second = itemBounds(control->FindItem(bottom));
  dropped->SetBounds(second.left + 5, second.top + 1, 80, 21);
  // The parent comes after the bounds: joining the window is what gives the edit its item, and the
  // item's place is chosen from the corner the edit has at that moment. With the two lines swapped
  // the point would not be known yet.
  dropped->SetParent(control);
  win::headless::ProcessMessages();
  TdxLayoutItem* item = control->FindItem(dropped);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Parent(), control->Items());
  // The corner lies one pixel below the top of the second item, so the new item goes in front of
  // it: Nome keeps index 0, the dropped edit gets 1 and Morada moves on to 2.
  EXPECT_EQ(item->VisibleIndex(), 1);
  EXPECT_EQ(control->FindItem(top)->VisibleIndex(), 0);
  EXPECT_EQ(control->FindItem(bottom)->VisibleIndex(), 2);
  // Freed, the control takes its item with it.
  dropped->Free();
  EXPECT_EQ(control->Items()->Count(), 2);
}

// Code that takes a hosted control to another parent takes its item along:
// the item stayed, kept its room in the layout and went on placing, hiding
// and parking the control inside its new parent.
TEST_F(LayoutControlTest, AControlTakenToAnotherParentTakesItsItemAlong) {
  for (const bool customizing : {false, true}) {
    SCOPED_TRACE(customizing ? "customizing, its item selected" : "not customizing");
    while (control->Items()->Count() > 0) control->Items()->Items(0)->Free();
    addEdit(control, u"Nome");
    ui::TEdit* moved = addEdit(control, u"Morada");
    ui::TEdit* last = addEdit(control, u"Cidade");
    auto* other = rtl::Create<ui::TPanel>(form.get());
    other->SetParent(form.get());
    other->SetBounds(350, 20, 200, 100);
    control->SetCustomization(customizing);
    // The empty shift set makes this a plain selection of one item, so the selection holds the
    // very item that is about to go.
    if (customizing) control->SelectionHelper()->SelectComponent(control->FindItem(moved), {});
    win::headless::ProcessMessages();
    // The top of the middle edit. Once that edit has left, Cidade below it has to move up to
    // exactly this height.
    const int freedTop = moved->Top();

    moved->SetParent(other);
    // Set after the parent, so these are coordinates inside the panel. A width of 80 and a height
    // of 21 from the corner 5, 5 give the rectangle 5, 5, 85, 26 that is checked below.
    moved->SetBounds(5, 5, 80, 21);
    win::headless::ProcessMessages();
    EXPECT_EQ(control->FindItem(moved), nullptr);
    EXPECT_EQ(control->Items()->Count(), 2);
    EXPECT_EQ(last->Top(), freedTop) << "the next edit takes the room";
    control->SetCustomization(false);
    // A full calculation after customizing has ended gives the layout its chance to place the edit
    // again. If any item still held it, its bounds, parent or visibility would change here.
    control->Container()->LayoutChanged();
    win::headless::ProcessMessages();
    EXPECT_EQ(moved->Parent(), other);
    EXPECT_EQ(moved->BoundsRect(), (TRect{5, 5, 85, 26})) << "the layout no longer places it";
    EXPECT_TRUE(moved->Visible());
    other->Free();
  }
}

TEST_F(LayoutControlTest, TabAndShiftTabFollowTheLayoutNotTheCreationOrder) {
  auto* row = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  row->SetLayoutDirection(ldHorizontal);
  ui::TEdit* right = addEdit(control, u"Direita", row);
  ui::TEdit* left = addEdit(control, u"Esquerda", row);
  // The right edit was created first and the left one is moved in front of it, so creation order
  // and layout order differ. A Tab that followed creation would go from left to below.
  row->ChangeItemIndex(control->FindItem(left), 0);
  ui::TEdit* below = addEdit(control, u"Baixo");
  auto* after = rtl::Create<ui::TEdit>(form.get());
  after->SetParent(form.get());
  after->SetBounds(400, 20, 80, 21);
  win::headless::ProcessMessages();
  form->SetActiveControl(left);
  win::headless::ProcessMessages();
  // The list starts with the edit focused before any key, so four Tabs give five entries. The last
  // is left again: after the form's last edit the Tab wraps round to the layout's first.
  std::vector<ui::TWinControl*> seen{form->ActiveControl()};
  for (int i = 0; i < 4; ++i) {
    win::headless::PressKey(win::VK_TAB);
    win::headless::ProcessMessages();
    seen.push_back(form->ActiveControl());
  }
  const std::vector<ui::TWinControl*> forward{left, right, below, after, left};
  EXPECT_EQ(seen, forward);
  // Shift goes down before the Tab and up after it. From the layout's first edit the way back
  // leaves the layout and wraps to the form's last edit.
  win::headless::KeyDown(win::VK_SHIFT);
  win::headless::PressKey(win::VK_TAB);
  win::headless::KeyUp(win::VK_SHIFT);
  win::headless::ProcessMessages();
  EXPECT_EQ(form->ActiveControl(), after);
}

// Two tabbed groups between hosted edits: Tab and Shift+Tab stop on each
// tab header in layout order, Left and Right on a focused header turn its
// pages, and a Tab from the header goes into the page that shows.
TEST_F(LayoutControlTest, TabStopsOnTabHeadersBetweenTheControlsAndArrowsTurnThePages) {
  // Taller than the fixture's 200, because the checks below count an edit as showing only when it
  // lies wholly inside the client area, and both tabbed groups have to fit without scrolling.
  control->SetBounds(20, 20, 300, 330);
  auto* before = rtl::Create<ui::TEdit>(form.get());
  before->SetName(u"Antes");
  before->SetParent(form.get());
  before->SetBounds(400, 20, 80, 21);
  // The layout control was created in SetUp, before this edit. Tab order 0 puts the edit ahead of
  // it, so that the walk enters the layout from outside.
  before->SetTabOrder(0);
  ui::TEdit* a = addEdit(control, u"A");
  auto* tabs1 = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  tabs1->SetLayoutDirection(ldTabbed);
  ui::TEdit* b = addEdit(control, u"B", tabs1);
  ui::TEdit* c = addEdit(control, u"C", tabs1);
  ui::TEdit* d = addEdit(control, u"D");
  auto* tabs2 = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  tabs2->SetLayoutDirection(ldTabbed);
  ui::TEdit* e = addEdit(control, u"E", tabs2);
  addEdit(control, u"F", tabs2);
  auto* after = rtl::Create<ui::TEdit>(form.get());
  after->SetName(u"Depois");
  after->SetParent(form.get());
  after->SetBounds(400, 60, 80, 21);
  win::headless::ProcessMessages();
  const std::vector<std::pair<ui::TWinControl*, const char*>> names{
      {before, "Antes"}, {a, "A"}, {b, "B"}, {c, "C"}, {d, "D"}, {e, "E"}, {after, "Depois"}};
  // Where the focus is, as the person sees it: a control, or a tab header.
  auto focused = [&]() -> std::string {
    ui::TWinControl* active = form->ActiveControl();
    // While a header has the focus, the form's active control is the layout control itself, and
    // its focus controller tells which group it is. The texts "layout?" and "?" match no step, so
    // a focus in an unexpected place fails with a readable value.
    if (active == control) {
      TdxCustomLayoutItem* item = control->Container()->FocusController()->FocusedItem();
      if (item == tabs1 && tabs1->IsFocused()) return "tabs1";
      if (item == tabs2 && tabs2->IsFocused()) return "tabs2";
      return "layout?";
    }
    for (const auto& [window, name] : names)
      if (window == active && window->Focused()) return name;
    return "?";
  };
  // The edit of a page shows inside the window; the other page's does not.
  auto shows = [&](ui::TEdit* AEdit) {
    const TRect client = control->ClientRect();
    // Both the flag and the place are asked, so an edit counts as not showing whether it is hidden
    // or merely put outside the client area.
    return AEdit->Showing() && AEdit->Left() >= client.left && AEdit->Top() >= client.top &&
           AEdit->Left() + AEdit->Width() <= client.right && AEdit->Top() + AEdit->Height() <= client.bottom;
  };
  form->SetActiveControl(before);
  win::headless::ProcessMessages();
  struct Step {
    win::UINT key;
    bool shift;
    const char* focus;
    // The expected page is checked after each step, also after those that only move the focus, so
    // a Tab that turned the pages by accident is noticed.
    int page;  // of the first tabbed group
  };
  // The walk turns the first group to page 1 on its header, so the next Tab enters C and passes
  // over B. On the way back Shift+Tab enters C again, and after Left has turned to page 0 the Tab
  // enters B.
  const Step steps[] = {
      {win::VK_TAB, false, "A", 0},       {win::VK_TAB, false, "tabs1", 0},  {win::VK_RIGHT, false, "tabs1", 1},
      {win::VK_TAB, false, "C", 1},       {win::VK_TAB, false, "D", 1},      {win::VK_TAB, false, "tabs2", 1},
      {win::VK_TAB, false, "E", 1},       {win::VK_TAB, false, "Depois", 1}, {win::VK_TAB, true, "E", 1},
      {win::VK_TAB, true, "tabs2", 1},    {win::VK_TAB, true, "D", 1},       {win::VK_TAB, true, "C", 1},
      {win::VK_TAB, true, "tabs1", 1},    {win::VK_LEFT, false, "tabs1", 0}, {win::VK_TAB, false, "B", 0},
      {win::VK_TAB, true, "tabs1", 0},    {win::VK_TAB, true, "A", 0},       {win::VK_TAB, true, "Antes", 0},
  };
  int n = 0;
  for (const Step& step : steps) {
    if (step.shift) win::headless::KeyDown(win::VK_SHIFT);
    // Tab is sent together with its character, as a keyboard does. The check on the edits' texts
    // below could not catch a leaked Tab if the key came without one.
    win::headless::PressKey(step.key, step.key == win::VK_TAB ? u"\t" : u"");
    if (step.shift) win::headless::KeyUp(win::VK_SHIFT);
    win::headless::ProcessMessages();
    EXPECT_EQ(focused(), step.focus) << "step " << n;
    EXPECT_EQ(tabs1->ItemIndex(), step.page) << "step " << n;
    EXPECT_EQ(shows(b), step.page == 0) << "step " << n;
    EXPECT_EQ(shows(c), step.page == 1) << "step " << n;
    // The Tab never reaches an edit as a typed character.
    for (ui::TEdit* edit : {a, b, c, d, e}) EXPECT_EQ(rtl::Pos(u"\t", edit->Text()), 0) << "step " << n;
    ++n;
  }
}

// An edit that takes Tab itself, as a code editor does.
class ControlTestTabEdit : public ui::TEdit {
 public:
  using ui::TEdit::TEdit;

 protected:
  void WndProc(ui::TMessage& m) override {
    ui::TEdit::WndProc(m);
    // The base class handles the message first and sets the result; the flag is then added with an
    // or, which keeps the other codes that the edit reports. Adding it before the base call would
    // let that call overwrite it.
    if (m.Msg == win::WM_GETDLGCODE) m.Result |= ui::DLGC_WANTTAB;
  }
};

// A hosted control that wants Tab keeps it: the layout moves nothing.
TEST_F(LayoutControlTest, AHostedControlThatTakesTabKeepsIt) {
  auto* taker = rtl::Create<ControlTestTabEdit>(form.get());
  auto* item = static_cast<TdxLayoutItem*>(control->Container()->CreateItem(TdxLayoutItem::classInfo(), control->Items()));
  item->SetCaption(u"Codigo");
  item->SetControl(taker);
  // The tabbed group gives the layout a header after the edit, so there is a next stop that the
  // Tab would reach if the layout took the key.
  auto* tabs = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  tabs->SetLayoutDirection(ldTabbed);
  addEdit(control, u"B", tabs);
  win::headless::ProcessMessages();
  form->SetActiveControl(taker);
  win::headless::ProcessMessages();
  // The focus has to stay although the form's usual answer to a Tab is to move on. Both the form's
  // active control and the window's real focus are checked afterwards.
  win::headless::PressKey(win::VK_TAB, u"\t");
  win::headless::ProcessMessages();
  EXPECT_EQ(form->ActiveControl(), taker);
  EXPECT_TRUE(taker->Focused());
  EXPECT_EQ(control->Container()->FocusController()->GetCurrentTabOrder(), -1);
}

TEST_F(LayoutControlTest, ALoadedFormCalculatesOnlyAfterItsFirstSizing) {
  addEdit(control, u"Nome");
  win::headless::ProcessMessages();
  ControlTestViewInfo* viewInfo = control->testContainer()->testViewInfo();
  // Puts the control into the state after form loading, in which it waits for its first sizing
  // before it calculates.
  control->loaded();
  // Read after loaded(), so that a calculation made inside that call would not be counted against
  // the changes below.
  const int before = viewInfo->calculations;
  addEdit(control, u"Morada");
  control->Items()->SetCaption(u"Raiz");
  win::headless::ProcessMessages();
  EXPECT_EQ(viewInfo->calculations, before);
  EXPECT_TRUE(control->IsLayoutLoading());
  // The new size differs from the 300 by 200 of the fixture. This sizing ends the loading state,
  // and the changes held back until now are calculated.
  control->SetBounds(20, 20, 320, 210);
  win::headless::ProcessMessages();
  EXPECT_FALSE(control->IsLayoutLoading());
  EXPECT_GT(viewInfo->calculations, before);
  // The wait must not leave an update lock behind; with one left over, later changes would go on
  // being held back.
  EXPECT_FALSE(control->IsUpdateLocked());
}

// ---- storing and loading ------------------------------------------------------------------------

class LayoutControlStoreTest : public LayoutControlTest {
 protected:
  // Two edits and a group of the user; ACaption names the group.
  void build(TdxCustomLayoutControl* AControl, const String& ACaption) {
    addEdit(AControl, u"Nome");
    addEdit(AControl, u"Morada");
    auto* group = AControl->Container()->CreateGroup(nullptr, AControl->Items());
    // The name is the key that ties the store tests together: userCaption looks the group up by
    // it, and the old INI text below gives one of its items the same name.
    group->SetName(u"UserGroup");
    group->SetCaption(ACaption);
    win::headless::ProcessMessages();
  }
  static String userCaption(TdxCustomLayoutControl* AControl) {
    TdxCustomLayoutItem* item = AControl->Container()->FindItem(u"UserGroup");
    return item ? item->Caption() : String(u"<none>");
  }
  String iniName() const { return rtl::Utf8ToString((dir / "layout.ini").string()); }
  static constexpr const char16_t* kRegistryPath = u"Software\\Integrador\\Layout";
};

TEST_F(LayoutControlStoreTest, WithoutStoringOptionsOnlyTheInternalStreamIsWritten) {
  build(control, u"Grupo");
  // With neither the INI file nor the registry switched on, the layout goes into the control's own
  // stored stream. Since the registry folder is this same temporary directory, one look for
  // emptiness covers both other places.
  control->Store();
  EXPECT_GT(control->StoredStream()->Size(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(control->CanRestore());
  // The caption is changed after storing, so a Restore that did nothing would leave "Mudado" and
  // fail the check.
  control->Container()->FindItem(u"UserGroup")->SetCaption(u"Mudado");
  control->Restore();
  EXPECT_EQ(controlU8(userCaption(control)), "Grupo");
}

// A layout stored on closing into a file that cannot be written (its folder
// gone) ended the program when its form closed: the error left the window's
// destruction. The form now closes, with the other layouts' stores kept.
TEST_F(LayoutControlStoreTest, AStoreThatCannotBeWrittenOnClosingLetsTheFormClose) {
  // The folder "gone" is never created, so the file cannot be opened for writing. The last check
  // makes sure that the failed store did not create the folder either.
  const String gone = rtl::Utf8ToString((dir / "gone" / "layout.ini").string());
  build(control, u"Grupo");
  control->OptionsStoring()->SetIniFileName(gone);
  control->OptionsStoring()->SetStoreToIniFile(true);
  // A control with storing switched on stores when it is destroyed, so this call is where the
  // write fails. The error has to end inside the destruction.
  EXPECT_NO_THROW(control->Free());

  // Forms holding such a layout and a good one are closed by their users.
  for (const String& file : {gone, iniName()}) {
    ui::TForm* other = rtl::Create<ui::TForm>(nullptr);
    other->SetBounds(0, 0, 400, 300);
    // With caFree a close request destroys the form and with it the layout, which is the moment
    // the layout stores.
    other->SetOnClose(ui::TCloseEvent::fromClosure(
        other, [](rtl::TObject*, ui::TCloseAction& AAction) { AAction = ui::TCloseAction::caFree; }));
    auto* layout = rtl::Create<TdxLayoutControl>(other);
    layout->SetParent(other);
    build(layout, u"Grupo");
    layout->OptionsStoring()->SetIniFileName(file);
    layout->OptionsStoring()->SetStoreToIniFile(true);
    other->Show();
    win::headless::ProcessMessages();
    // Closing goes through the window's close request and then the message queue, not through a
    // direct Free, so the error would have to pass through message handling here.
    win::headless::CloseRequest(other->Handle());
    win::headless::ProcessMessages();
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "layout.ini")) << "the good layout is stored";
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

// A store made before an edit was added to the form does not name its item:
// restored, the item freed itself and left its edit standing over the
// layout. It now waits among the available items, its edit hidden with it.
TEST_F(LayoutControlStoreTest, AnEditsItemTheStoreDoesNotNameBecomesAvailable) {
  build(control, u"Grupo");
  rtl::TMemoryStream stream;
  // Saved before the third edit is added, so the stream knows Nome, Morada and the group but has
  // no entry for Cidade's item.
  control->SaveToStream(&stream);
  ui::TEdit* added = addEdit(control, u"Cidade");
  win::headless::ProcessMessages();
  ASSERT_TRUE(added->Visible());
  // Saving leaves the position at the end of the stream. Without this the load would start there
  // and find nothing to read.
  stream.SetPosition(0);
  control->LoadFromStream(&stream);
  win::headless::ProcessMessages();
  TdxLayoutItem* item = control->FindItem(added);
  ASSERT_NE(item, nullptr);
  // An item without a parent is out of the visible layout but not lost: it is listed among the
  // container's available items and still holds its edit.
  EXPECT_EQ(item->Parent(), nullptr);
  ASSERT_EQ(control->Container()->AvailableItemCount(), 1);
  EXPECT_EQ(control->Container()->AvailableItems(0), item);
  EXPECT_FALSE(added->Visible()) << "no edit over the layout";
}

TEST_F(LayoutControlStoreTest, WithBothOptionsItStoresToBothAndRestoresFromTheRegistry) {
  build(control, u"Antes");
  control->OptionsStoring()->SetIniFileName(iniName());
  control->OptionsStoring()->SetRegistryPath(kRegistryPath);
  control->OptionsStoring()->SetStoreToIniFile(true);
  control->OptionsStoring()->SetStoreToRegistry(true);
  // Both answers are false although the options are on, since nothing has been stored yet under
  // this file or path.
  EXPECT_FALSE(control->OptionsStoring()->CanRestoreFromIniFile());
  EXPECT_FALSE(control->OptionsStoring()->CanRestoreFromRegistry());
  control->Store();
  EXPECT_TRUE(std::filesystem::exists(dir / "layout.ini"));
  EXPECT_TRUE(control->OptionsStoring()->CanRestoreFromRegistry());
  // The INI file now holds another caption: the registry wins.
  control->Container()->FindItem(u"UserGroup")->SetCaption(u"Ini");
  // Three captions now stand against each other: "Antes" in the registry, "Ini" in the file and,
  // after the next line, "Agora" in the control. The result of Restore therefore names the source
  // it read.
  control->SaveToIniFile(iniName());
  control->Container()->FindItem(u"UserGroup")->SetCaption(u"Agora");
  control->Restore();
  EXPECT_EQ(controlU8(userCaption(control)), "Antes");
  // Destroyed at run time, it stores once more.
  control->Container()->FindItem(u"UserGroup")->SetCaption(u"Ultimo");
  // Both storing options are still on, so the destruction writes the caption just set over the
  // older "Antes".
  control->Free();
  // The new control has the same name, under which the layout was stored. Its group starts as
  // "Novo", so finding "Ultimo" afterwards can come from the load alone.
  control = makeControl(u"Layout2");
  build(control, u"Novo");
  control->LoadFromRegistry(kRegistryPath);
  EXPECT_EQ(controlU8(userCaption(control)), "Ultimo");
}

TEST_F(LayoutControlStoreTest, IniLoadsDoNotPackRegistryAndStreamLoadsDo) {
  build(control, u"Grupo");
  control->SaveToIniFile(iniName());
  control->SaveToRegistry(kRegistryPath);
  rtl::TMemoryStream stream;
  control->SaveToStream(&stream);
  struct Case {
    const char* what;
    std::function<void()> load;
    // The APack value expected in the last LayoutChanged call of the load.
    bool pack;
  } cases[] = {
      {"ini", [&] { control->LoadFromIniFile(iniName()); }, false},
      {"registry", [&] { control->LoadFromRegistry(kRegistryPath); }, true},
      {"stream",
       [&] {
         stream.SetPosition(0);
         control->LoadFromStream(&stream);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, so that the last entry belongs to the load under test and not to the
    // one before it.
    control->testContainer()->packs.clear();
    c.load();
    ASSERT_FALSE(control->testContainer()->packs.empty());
    // A load may call LayoutChanged several times; only the last call is held to the expected
    // value.
    EXPECT_EQ(control->testContainer()->packs.back(), c.pack);
    EXPECT_EQ(controlU8(userCaption(control)), "Grupo");
  }
}

// The old layout's INI text with or without the stream header that
// introduces it; a header is believed only where its length fits.
std::string oldIni(const std::string& ACaption) {
  // The sections carry the control's name, so this text fits a control called Layout2 and no
  // other. UserGroup is item 1 and names Layout2Group1, item 0, as its parent.
  return "[Layout2]\r\nVersion=2\r\nItemCount=2\r\n[Layout2\\Item0]\r\nName=Layout2Group1\r\nParentName=\r\n"
         "[Layout2\\Item1]\r\nName=UserGroup\r\nParentName=Layout2Group1\r\nIndex=0\r\nCaption=" +
         ACaption + "\r\nItemClassKind=1\r\n";
}

std::string withHeader(const std::string& AText, std::int32_t ALength) {
  // The header is 10 bytes: the length in bytes 0 to 3, the signature in bytes 4 to 7, and two
  // bytes that stay zero. The text follows from byte 10 on.
  std::string out(10, '\0');
  // The conversion keeps the bits, so a length of -1 is written as FF FF FF FF. That lets the
  // caller build a header whose length is negative when read back as a signed number.
  const std::uint32_t length = static_cast<std::uint32_t>(ALength), signature = dxLayoutSignature;
  std::memcpy(out.data(), &length, 4);
  std::memcpy(out.data() + 4, &signature, 4);
  return out + AText;
}

TEST_F(LayoutControlStoreTest, AStreamIsReadInItsFormatAndItsHeaderNeverTrustedBeyondItsBytes) {
  build(control, u"Grupo");
  const std::string text = oldIni("Velho");
  struct Case {
    const char* what;
    std::string bytes;
    std::string caption;
  } cases[] = {
      {"raw old INI", text, "Velho"},
      {"old INI under its header", withHeader(text, std::int32_t(text.size())), "Velho"},
      // A header whose length is negative or runs one past the end is no header.
      {"negative length", withHeader(text, -1), "<none>"},
      {"one past the end", withHeader(text, std::int32_t(text.size()) + 1), "<none>"},
      {"short stream", std::string("XDCL\x01", 5), "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Put back for each case, so that "Velho" from an earlier successful load cannot make a later
    // case pass.
    control->Container()->FindItem(u"UserGroup")->SetCaption(u"Grupo");
    rtl::TMemoryStream stream;
    stream.WriteBuffer(c.bytes.data(), rtl::Int64(c.bytes.size()));
    stream.SetPosition(0);
    // An unreadable stream may end in an exception or simply load nothing; the test accepts both.
    // What counts is the state afterwards: no update lock left behind and the layout unchanged.
    try {
      control->LoadFromStream(&stream);
    } catch (const rtl::Exception&) {
    }
    EXPECT_FALSE(control->IsUpdateLocked());
    if (c.caption == "<none>")
      EXPECT_EQ(controlU8(userCaption(control)), "Grupo");
    else
      EXPECT_EQ(controlU8(userCaption(control)), c.caption);
  }
}

TEST_F(LayoutControlStoreTest, ACurrentStoreWhoseCaptionLooksLikeAnOldLayoutIsReadAsCurrent) {
  // The caption contains a whole old layout with its own section heads and line breaks, naming the
  // same group. A reader that looked for such a section anywhere in the bytes would take it for
  // the layout and set the caption "Fake".
  build(control, u"x\r\n[Layout2]\r\nVersion=2\r\nItemCount=1\r\n[Layout2\\Item0]\r\nName=UserGroup\r\nCaption=Fake\r\n");
  // The expected text is read from the control and not repeated from the literal, so the test
  // compares the caption before saving with the one after loading.
  const String stored = userCaption(control);
  rtl::TMemoryStream stream;
  control->SaveToStream(&stream);
  control->Container()->FindItem(u"UserGroup")->SetCaption(u"Mudado");
  stream.SetPosition(0);
  control->LoadFromStream(&stream);
  EXPECT_EQ(userCaption(control), stored);
}

}  // namespace
}  // namespace layout_test

// ---- run-time selection ---------------------------------------------------------------------------

namespace layout_test {
namespace {

// Adds three captioned labels and switches customizing on, so that a click on a label selects it.
// The labels are kept in creation order for the tests to address by index.
class LayoutControlSelectionTest : public LayoutControlTest {
 protected:
  void SetUp() override {
    LayoutControlTest::SetUp();
    for (const char16_t* caption : {u"Um", u"Dois", u"Tres"}) {
      auto* item = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items());
      item->SetCaption(caption);
      labels.push_back(item);
    }
    win::headless::ProcessMessages();
    control->SetCustomization(true);
    win::headless::ProcessMessages();
  }
  void TearDown() override {
    // Customizing ends while the control still exists, before the base fixture takes the form
    // down.
    control->SetCustomization(false);
    LayoutControlTest::TearDown();
  }
  // A click in the middle of the item, as a person makes it, with modifier keys held.
  void click(TdxCustomLayoutItem* AItem, std::initializer_list<win::UINT> AKeys = {}) {
    // The bounds are read at the moment of the click and not kept from earlier, so the click still
    // hits its item after the layout has moved.
    const TRect r = itemBounds(AItem);
    const TPoint screen = control->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    // The keys go down before the click and up after it, and the messages run last, so the click
    // is seen with the modifiers held and none stays down for the next one.
    for (win::UINT key : AKeys) win::headless::KeyDown(key);
    win::headless::Click(screen.x, screen.y);
    for (win::UINT key : AKeys) win::headless::KeyUp(key);
    win::headless::ProcessMessages();
  }
  std::vector<TComponent*> selection() const {
    std::vector<TComponent*> result;
    control->SelectionHelper()->GetSelection(result);
    return result;
  }
  std::vector<TdxCustomLayoutItem*> labels;
};

TEST_F(LayoutControlSelectionTest, ShiftAddsCtrlTogglesAPlainClickSelectsOne) {
  click(labels[0]);
  EXPECT_EQ(selection(), (std::vector<TComponent*>{labels[0]}));
  EXPECT_TRUE(labels[0]->IsSelected());
  click(labels[2], {win::VK_SHIFT});
  // The comparison includes the order: the item clicked first stands first.
  EXPECT_EQ(selection(), (std::vector<TComponent*>{labels[0], labels[2]}));
  // Ctrl on an item already selected takes it out, so of the two items only the third label
  // remains.
  click(labels[0], {win::VK_CONTROL});
  EXPECT_EQ(selection(), (std::vector<TComponent*>{labels[2]}));
  click(labels[1]);
  EXPECT_EQ(selection(), (std::vector<TComponent*>{labels[1]}));
  // A selected item freed by code leaves the selection.
  labels[1]->Free();
  EXPECT_TRUE(selection().empty());
}

TEST_F(LayoutControlSelectionTest, DeleteSelectionFreesWhatMayGoAndKeepsTheRoot) {
  click(labels[0]);
  click(labels[2], {win::VK_SHIFT});
  // The root is added by code with ssShift, which keeps the two labels selected as well. That
  // makes three components, one of which must not be deleted.
  control->SelectionHelper()->SelectComponent(control->Items(), {ui::TShiftStateItem::ssShift});
  ASSERT_EQ(selection().size(), 3u);
  control->SelectionHelper()->DeleteSelection();
  win::headless::ProcessMessages();
  // Two of the three labels go and the middle one, which was not selected, stays. The selection
  // ends empty although the root in it was not freed.
  ASSERT_EQ(control->Items()->Count(), 1);
  EXPECT_EQ(control->Items()->Items(0), labels[1]);
  EXPECT_NE(control->Items(), nullptr);
  EXPECT_TRUE(selection().empty());
}

TEST_F(LayoutControlSelectionTest, AnItemFreedWhileDraggedLeavesTheDragHarmless) {
  const TRect r = itemBounds(labels[0]);
  const TPoint start = control->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  win::headless::MouseDown(win::MouseButton::Left, start.x, start.y);
  // The moves add up to 20 pixels across and 12 down, in small steps as a hand makes them. The
  // check that follows makes sure that this was enough to turn the press into a drag.
  for (int step = 1; step <= 4; ++step) win::headless::MouseMove(start.x + 5 * step, start.y + 3 * step);
  win::headless::ProcessMessages();
  ASSERT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsInProcess);
  // The dragged item disappears while the button is still down. The move and the release after it
  // reach a drag whose source is gone, and they have to end it without adding or removing an item.
  labels[0]->Free();
  win::headless::MouseMove(start.x + 40, start.y + 30);
  win::headless::MouseUp(win::MouseButton::Left, start.x + 40, start.y + 30);
  win::headless::ProcessMessages();
  EXPECT_EQ(control->DragAndDropState(), lookandfeel::TcxDragAndDropState::ddsNone);
  EXPECT_EQ(control->Items()->Count(), 2);
}

}  // namespace
}  // namespace layout_test

// ---- renaming a caption in place ----------------------------------------------------------------

namespace layout_test {
namespace {

// Adds 25 labels, more than the window can show, so that the rename editor can also be tested
// while the layout scrolls. Customizing is on, as F2 renames the selected item.
class LayoutControlRenameTest : public LayoutControlTest {
 protected:
  void SetUp() override {
    LayoutControlTest::SetUp();
    for (int i = 0; i < 25; ++i) {
      auto* item = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items());
      item->SetCaption(u"Campo " + rtl::IntToStr(i));
      labels.push_back(item);
    }
    win::headless::ProcessMessages();
    control->SetCustomization(true);
    win::headless::ProcessMessages();
  }
  void TearDown() override {
    control->SetCustomization(false);
    LayoutControlTest::TearDown();
  }
  // Selects the item by a click, then F2 on the layout.
  void startRename(TdxCustomLayoutItem* AItem) {
    const TRect r = itemBounds(AItem);
    const TPoint screen = control->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    win::headless::Click(screen.x, screen.y);
    win::headless::ProcessMessages();
    // The key press goes to the window with the focus, so the layout takes it before F2 is sent.
    control->SetFocus();
    win::headless::PressKey(win::VK_F2);
    win::headless::ProcessMessages();
  }
  ui::TEdit* editor() const { return reinterpret_cast<ui::TEdit*>(control->InplaceEdit()); }
  std::vector<TdxCustomLayoutItem*> labels;
};

TEST_F(LayoutControlRenameTest, TypedTextIsKeptByTabEnterAndFocusLossAndDroppedByEsc) {
  struct Case {
    const char* what;
    std::function<void()> finish;
    const char* caption;
  } cases[] = {
      {"Tab", [] { win::headless::PressKey(win::VK_TAB, u"\t"); }, "Novo"},
      {"Enter", [] { win::headless::PressKey(win::VK_RETURN, u"\r"); }, "Novo"},
      {"Esc", [] { win::headless::PressKey(win::VK_ESCAPE, u"\x1b"); }, "Campo 3"},
      {"focus elsewhere", [this] { control->SetFocus(); }, "Novo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The earlier cases leave "Novo" in the caption, so each case starts again from "Campo 3".
    // That is also the text which Esc has to bring back.
    labels[3]->SetCaption(u"Campo 3");
    startRename(labels[3]);
    ASSERT_TRUE(control->IsRenaming());
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->Visible());
    EXPECT_EQ(controlU8(editor()->Text()), "Campo 3");
    // The typed text replaces the old one: the kept caption is "Novo" and not "Campo 3Novo", so
    // the editor has to open with its whole text selected.
    win::headless::TypeText(u"Novo");
    win::headless::ProcessMessages();
    c.finish();
    win::headless::ProcessMessages();
    EXPECT_FALSE(control->IsRenaming());
    // After the rename the editor still exists and is only hidden, so its visibility can be asked
    // here.
    EXPECT_FALSE(editor()->Visible());
    EXPECT_EQ(controlU8(labels[3]->Caption()), c.caption);
  }
}

TEST_F(LayoutControlRenameTest, TheEditorFollowsAScrollAndSurvivesItsItem) {
  ASSERT_GT(control->ContentSize().cy, control->ClientSize().cy);
  startRename(labels[4]);
  ASSERT_TRUE(control->IsRenaming());
  const int top = editor()->Top();
  control->SetTopPos(30);
  // The editor has to move up by as much as the layout did. The comparison uses the position
  // actually reached, which stays right even if 30 should be cut to a smaller end position.
  EXPECT_EQ(editor()->Top(), top - control->TopPos());
  // The item goes while its caption is edited: the editor closes quietly.
  labels[4]->Free();
  // Enter would normally write the text into the item's caption, but that item is already gone.
  // The rename has to be over and the other 24 items untouched.
  win::headless::PressKey(win::VK_RETURN, u"\r");
  win::headless::ProcessMessages();
  EXPECT_FALSE(control->IsRenaming());
  EXPECT_EQ(control->Items()->Count(), 24);
  // The editor is no item of the layout.
  EXPECT_EQ(control->FindItem(editor()), nullptr);
}

}  // namespace
}  // namespace layout_test

// ---- what the window shows ----------------------------------------------------------------------

namespace layout_test {
namespace {

class LayoutControlPictureTest : public LayoutControlTest {
 protected:
  gdi::ImageBGRA shot() {
    win::headless::ProcessMessages();
    // The forced repaint draws the whole window, so a picture taken by shot() does not depend on
    // what had been invalidated. Tests of the invalidation itself take the screenshot directly
    // after a change.
    control->Repaint();
    win::headless::ProcessMessages();
    return win::headless::Screenshot(control->Handle());
  }

  // Gives the control each step in turn and, after each, compares it with a
  // control made at once and given the steps so far: the same places of the
  // edits (Form::edits) and the same pixels. ACheck adds checks of the
  // changed form after step k.
  template <class Form, class Fill, class Step, class Check>
  void expectStepsShowWhatOneMadeAtOnceShows(const char16_t* AName, Fill AFill, const std::vector<Step>& ASteps,
                                             Check ACheck) {
    // AFill builds the same content in whichever control it gets and returns its parts. The steps
    // address those parts through the Form, so the same step can run on the changed control and on
    // the fresh one.
    const Form f = AFill(control);
    shot();
    for (std::size_t k = 0; k < ASteps.size(); ++k) {
      ASteps[k](control, f);
      win::headless::ProcessMessages();
      // No Repaint comes before this picture, so it holds only what the step itself invalidated.
      // An area that was missed still shows its old pixels and makes the comparison below fail.
      const gdi::ImageBGRA changed = win::headless::Screenshot(control->Handle());
      // The step number is added to the name, so "Layout3" gives Layout30, Layout31 and so on.
      const String name = AName + rtl::IntToStr(static_cast<int>(k));
      TestLayoutControl* fresh = makeControl(name.c_str());
      const Form g = AFill(fresh);
      // The fresh control gets steps 0 to k without a paint in between; the changed control was
      // painted after each. What remains different is anything kept from an earlier paint.
      for (std::size_t j = 0; j <= k; ++j) ASteps[j](fresh, g);
      win::headless::ProcessMessages();
      // The reference is repainted whole, so its picture cannot carry a fault of the invalidation.
      fresh->Repaint();
      win::headless::ProcessMessages();
      const gdi::ImageBGRA made = win::headless::Screenshot(fresh->Handle());
      for (std::size_t e = 0; e < f.edits.size(); ++e)
        EXPECT_EQ(f.edits[e]->BoundsRect(), g.edits[e]->BoundsRect()) << "step " << k << ", edit " << e;
      ACheck(k, f);
      EXPECT_EQ(changed.width, made.width) << "step " << k;
      EXPECT_EQ(changed.height, made.height) << "step " << k;
      EXPECT_TRUE(changed.pixels == made.pixels) << "step " << k;
      // The fresh control covers the changed one. It has to go, and the uncovered area has to be
      // painted, before the next step is applied and its picture taken.
      delete fresh;
      win::headless::ProcessMessages();
    }
  }
};

TEST_F(LayoutControlPictureTest, TheWindowScrolledShowsTheItemsAtTheirNewPlaces) {
  std::vector<ui::TEdit*> edits;
  for (int i = 0; i < 12; ++i) edits.push_back(addEdit(control, u"Campo " + rtl::IntToStr(i)));
  win::headless::ProcessMessages();
  control->SetTopPos(60);
  win::headless::ProcessMessages();
  // The first edit whose top shows: its caption is its item's, at the same height.
  ui::TEdit* first = nullptr;
  for (ui::TEdit* edit : edits)
    if (edit->Top() >= 0) {
      first = edit;
      break;
    }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(controlU8(first->Text()), controlU8(control->FindItem(first)->Caption()));
  // With the layout scrolled by 60, the first two edits have their tops above the window, so the
  // third one, "Campo 2", is the first that shows from its top.
  EXPECT_EQ(controlU8(first->Text()), "Campo 2");
  EXPECT_EQ(control->GetHitTest(first->Left() + 2, first->Top() + 2)->Item(), control->FindItem(first));
  EXPECT_GOLDEN(shot(), "layout", "window_scrolled");
}

// The root fills its own background; the control's empty area shows
// around it, and nowhere else.
TEST_F(LayoutControlPictureTest, TheRootsColourShowsOverItsBoundsAndTheEmptyAreaAroundIt) {
  auto* cx = rtl::Create<TdxLayoutCxLookAndFeel>(form.get());
  cx->GroupOptions()->SetColor(ui::clYellow);
  control->SetLayoutLookAndFeel(cx);
  addEdit(control, u"Campo");
  control->Items()->SetAlignHorz(ahLeft);
  control->Items()->SetAlignVert(avTop);
  const gdi::ImageBGRA image = shot();
  const TRect root = control->Items()->ViewInfo()->GetBackgroundBounds();
  const TRect client = control->ClientRect();
  // The sample points outside the root lie up to 2 pixels past its edges, so the window needs a
  // margin of more than 4 pixels on the right and below.
  ASSERT_LT(root.right + 4, client.right);
  ASSERT_LT(root.bottom + 4, client.bottom);
  // The pixels lie row by row, so a point is found at y * width + x. The mask drops the top byte
  // and leaves the three colour bytes for the comparison.
  auto at = [&](int x, int y) { return image.pixels[std::size_t(y) * image.width + std::size_t(x)] & 0xFFFFFF; };
  const gdi::COLORREF face = ui::ColorToRGB(ui::clBtnFace);
  // A COLORREF has red in its lowest byte, while the picture has blue there, so red and blue
  // change places and green stays. A face colour of 0x112233 becomes 0x332211.
  const std::uint32_t emptyArea = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  const struct {
    const char* what;
    int x, y;
    std::uint32_t pixel;
  } points[] = {
      {"the root's corner", root.left + 1, root.top + 1, 0xFFFF00u},
      {"the root's far corner", root.right - 2, root.bottom - 2, 0xFFFF00u},
      {"right of the root", root.right + 2, root.top + 1, emptyArea},
      {"below the root", root.left + 1, root.bottom + 2, emptyArea},
      {"the client's far corner", client.right - 2, client.bottom - 2, emptyArea},
  };
  for (const auto& p : points) EXPECT_EQ(at(p.x, p.y), p.pixel) << p.what;
}

TEST_F(LayoutControlPictureTest, CustomizingShowsTheSelectedItemsMarkersAndTheLockedGroupHatched) {
  auto* label = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items());
  label->SetCaption(u"Selecionado");
  label->SizeOptions()->SetSizableHorz(true);
  label->SizeOptions()->SetSizableVert(true);
  label->SetAlignHorz(ahLeft);
  auto* locked = static_cast<TdxLayoutGroup*>(control->Container()->CreateGroup(nullptr, control->Items()));
  locked->SetCaption(u"Trancado");
  locked->SetLocked(true);
  addEdit(control, u"Dentro", locked);
  win::headless::ProcessMessages();
  control->SetCustomization(true);
  control->SelectionHelper()->SelectComponent(label, {});
  gdi::ImageBGRA image = shot();
  EXPECT_TRUE(label->IsSelected());
  // A marker of the selected item is where the sizing hit test finds it.
  std::vector<TRect> selectable, fixed;
  label->ViewInfo()->GetSelectionMarkers(selectable, fixed);
  // The marker looked at must exist, since the hit test and the pixel check below take their
  // points from its corner.
  ASSERT_NE(selectable[4], TRect{});
  // One pixel in from the marker's corner the hit test must answer with the marker and not with
  // the label beneath it.
  EXPECT_EQ(control->GetHitTest(selectable[4].left + 1, selectable[4].top + 1)->HitTestCode(), 70);
  // The marker is drawn in the selection colour (BGR in the picture).
  const std::uint32_t pixel =
      image.pixels[std::size_t(selectable[4].top + 2) * image.width + std::size_t(selectable[4].left + 2)];
  EXPECT_EQ(pixel & 0xFFFFFF, 0x5387BDu);
  EXPECT_GOLDEN(image, "layout", "window_customizing");
  control->SetCustomization(false);
}

TEST_F(LayoutControlPictureTest, TheRenameEditorLiesOverTheCaption) {
  auto* label = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items());
  label->SetCaption(u"Antigo nome");
  addEdit(control, u"Outro");
  win::headless::ProcessMessages();
  control->SetCustomization(true);
  control->SelectionHelper()->SelectComponent(label, {});
  control->SetFocus();
  win::headless::PressKey(win::VK_F2);
  win::headless::ProcessMessages();
  ASSERT_TRUE(control->IsRenaming());
  win::headless::TypeText(u"Novo nome");
  win::headless::ProcessMessages();
  auto* editor = reinterpret_cast<ui::TEdit*>(control->InplaceEdit());
  EXPECT_EQ(controlU8(editor->Text()), "Novo nome");
  // Typing changes the editor alone. The caption is still the old one while the picture is taken,
  // so the picture shows the editor lying over it.
  EXPECT_EQ(controlU8(label->Caption()), "Antigo nome");
  EXPECT_GOLDEN(shot(), "layout", "window_rename");
  // The rename is dropped before customizing is switched off, so the typed text never reaches the
  // label.
  win::headless::PressKey(win::VK_ESCAPE, u"\x1b");
  control->SetCustomization(false);
}

// What painting keeps between paints (each view info kind's painter class,
// each look-and-feel found through the parents, whether a caption and its
// image show) follows each change: the window changed step by step shows
// what a window made at once in the last state shows.
TEST_F(LayoutControlPictureTest, AWindowChangedStepByStepShowsWhatOneMadeAtOnceShows) {
  auto* web = rtl::Create<TdxLayoutWebLookAndFeel>(form.get());
  web->ItemOptions()->CaptionOptions()->SetUseDefaultFont(false);
  web->ItemOptions()->CaptionOptions()->Font()->SetName(u"Tahoma");
  // The web look gets a caption font of 14 pixels against the control's 11, so changing the look
  // also changes caption sizes and not just colours.
  web->ItemOptions()->CaptionOptions()->Font()->SetHeight(-14);
  auto* office = rtl::Create<TdxLayoutOfficeLookAndFeel>(form.get());
  struct Form {
    TdxLayoutGroup* first;
    TdxLayoutGroup* second;
    TdxCustomLayoutItem* label;
    TdxCustomLayoutItem* separator;
  };
  // Used for both controls, so that they start from the same content. The returned parts let each
  // step be repeated on the second control.
  auto fill = [&](TdxCustomLayoutControl* AControl) {
    TdxLayoutContainer* container = AControl->Container();
    Form f{};
    f.first = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, AControl->Items()));
    f.first->SetCaption(u"Primeiro");
    f.second = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, AControl->Items()));
    f.second->SetCaption(u"Segundo");
    f.label = container->CreateItem(TdxLayoutLabeledItem::classInfo(), f.first);
    f.label->SetCaption(u"Etiqueta");
    f.separator = container->CreateItem(TdxLayoutSeparatorItem::classInfo(), f.first);
    f.separator->SetCaption(u"Linha");
    addEdit(AControl, u"Campo", f.second);
    return f;
  };
  const Form f = fill(control);
  // A first paint fills what painting keeps between paints. Without it the first step would have
  // nothing outdated to get wrong.
  shot();
  // Each step painted before the next.
  const std::function<void(const Form&)> steps[] = {
      [&](const Form& F) { F.first->SetLayoutLookAndFeel(web); },
      [&](const Form& F) { F.second->SetLayoutLookAndFeel(office); },
      [&](const Form& F) { F.label->SetParent(F.second); },
      [&](const Form& F) { F.label->SetCaption(u"Outra etiqueta"); },
      [&](const Form& F) { F.separator->SetShowCaption(false); },
      [&](const Form& F) { F.second->SetLayoutLookAndFeelException(true); },
  };
  for (const auto& step : steps) {
    step(f);
    // Painting after each step makes the in-between state the one that is kept, so a value not
    // renewed by the next step shows up in the final picture.
    shot();
  }
  const gdi::ImageBGRA changed = shot();
  control->SetVisible(false);
  TestLayoutControl* fresh = makeControl(u"Layout3");
  const Form g = fill(fresh);
  // The fresh control takes all the steps before it is pictured, in the same order, because they
  // build on each other: the label, for one, is moved into the second group before its caption
  // changes.
  for (const auto& step : steps) step(g);
  win::headless::ProcessMessages();
  fresh->Repaint();
  win::headless::ProcessMessages();
  const gdi::ImageBGRA made = win::headless::Screenshot(fresh->Handle());
  // The sizes are asserted first, as comparing the pixels of pictures of different sizes would say
  // nothing useful.
  ASSERT_EQ(changed.width, made.width);
  ASSERT_EQ(changed.height, made.height);
  EXPECT_TRUE(changed.pixels == made.pixels);
}

// A caption made wider moves what stands beside it in its group, and
// nothing of the other column: only its group is to be painted again. A
// change of the whole (the font) paints the whole window.
TEST_F(LayoutControlPictureTest, OneItemsChangeInvalidatesOnlyThePlacesItsCalculationChanged) {
  control->SetBounds(20, 20, 560, 300);
  TdxLayoutContainer* container = control->Container();
  // The content is built inside one update, so the layout is not worked out again for each item
  // added. EndUpdate has to come before the first picture.
  container->BeginUpdate();
  control->Items()->SetLayoutDirection(ldHorizontal);
  auto* left = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, control->Items()));
  left->SetCaption(u"Esquerda");
  auto* right = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, control->Items()));
  right->SetCaption(u"Direita");
  addEdit(control, u"Nome", left);
  addEdit(control, u"Morada", left);
  ui::TEdit* phone = addEdit(control, u"Telefone", right);
  addEdit(control, u"Email", right);
  container->EndUpdate();
  shot();
  const TRect leftBounds = left->ViewInfo()->Bounds();
  const TRect rightBefore = right->ViewInfo()->Bounds();
  gdi::RECT pending{};
  // The region has to be empty before the change; anything left from building the form would be
  // counted as the caption's doing. The last argument, false, asks without erasing the background.
  ASSERT_FALSE(win::GetUpdateRect(control->Handle(), &pending, false)) << "nothing left to paint";
  // No messages are processed between this change and the question for the update region, because
  // a paint would empty the region before it could be read.
  control->FindItem(phone)->SetCaption(u"Telefone de casa");
  ASSERT_EQ(left->ViewInfo()->Bounds(), leftBounds) << "the left column stands";
  gdi::RECT update{};
  ASSERT_TRUE(win::GetUpdateRect(control->Handle(), &update, false));
  const TRect rightAfter = right->ViewInfo()->Bounds();
  // The area must cover the right column where it was and where it is now. With a left edge that
  // moved from 200 to 190, painting from 200 on would leave the strip between them stale.
  EXPECT_LE(update.left, std::min(rightBefore.left, rightAfter.left));
  EXPECT_GE(update.right, std::max(rightBefore.right, rightAfter.right));
  EXPECT_GE(update.left, leftBounds.right) << "the left column is not painted again";
  // Paints everything and so empties the update region, which lets the next question see the font
  // change alone.
  shot();
  control->Font()->SetHeight(-13);
  ASSERT_TRUE(win::GetUpdateRect(control->Handle(), &update, false));
  const TRect client = control->ClientRect();
  EXPECT_EQ((TRect{update.left, update.top, update.right, update.bottom}), client);
}

// One item's change paints the window again only where the picture
// changed: the window changed step by step, each step painted by what the
// change invalidated alone (never repainted whole), shows after each step
// what a window made at once in that state shows, its edits at the same
// places. The steps move what follows a caption of another width (in a
// bordered group, in a borderless one, on a tab page), change what does
// not show, and change the font after the captions' sizes were kept.
TEST_F(LayoutControlPictureTest, AWindowPaintedOnlyWhereEachChangeShowsWhatOneMadeAtOnceShows) {
  struct Form {
    TdxCustomLayoutItem *name, *hidden, *city, *secondTab, *label;
    TdxLayoutGroup *right, *tabs;
    std::vector<ui::TEdit*> edits;
  };
  auto fill = [&](TestLayoutControl* AControl) {
    // Wider than the fixture's 300, so that both columns have room. The fresh controls pass
    // through here as well and so get the same size.
    AControl->SetBounds(20, 20, 560, 300);
    TdxLayoutContainer* container = AControl->Container();
    Form f{};
    container->BeginUpdate();
    AControl->Items()->SetLayoutDirection(ldHorizontal);
    auto* left = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, AControl->Items()));
    left->SetCaption(u"Esquerda");
    f.right = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, AControl->Items()));
    f.right->SetCaption(u"Direita");
    auto edit = [&](const String& ACaption, TdxCustomLayoutGroup* AGroup) {
      // The edits are collected in creation order for both controls, since the comparison pairs
      // them by index.
      f.edits.push_back(addEdit(AControl, ACaption, AGroup));
      return AControl->FindItem(f.edits.back());
    };
    f.name = edit(u"Nome", left);
    edit(u"Morada", left);
    f.hidden = edit(u"Oculto", left);
    // Hidden from the start, so that a change of its caption can be tested while nothing of it
    // shows, and its appearance later has to use the new caption.
    f.hidden->SetVisible(false);
    auto* plain = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, left));
    plain->SetShowBorder(false);
    f.city = edit(u"Cidade", plain);
    edit(u"Pais", plain);
    f.label = container->CreateItem(TdxLayoutLabeledItem::classInfo(), left);
    f.label->SetCaption(u"Etiqueta");
    f.tabs = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, f.right));
    f.tabs->SetCaption(u"Abas");
    f.tabs->SetLayoutDirection(ldTabbed);
    edit(u"Primeira", f.tabs);
    f.secondTab = edit(u"Segunda", f.tabs);
    edit(u"Telefone", f.right);
    container->EndUpdate();
    return f;
  };
  // The steps run in sequence and each builds on the earlier ones: a caption changed under the old
  // font is followed by the font change and then by another caption, so a caption size kept from
  // before the font would show. The groups are collapsed from the inside out and then opened in
  // the same order.
  const std::vector<std::function<void(TestLayoutControl*, const Form&)>> steps = {
      [](TestLayoutControl*, const Form& F) { F.name->SetCaption(u"Nome completo do cliente"); },
      [](TestLayoutControl*, const Form& F) { F.name->SetCaption(u"Nome"); },
      [](TestLayoutControl*, const Form& F) { F.hidden->SetCaption(u"Oculto e mais largo que todos"); },
      [](TestLayoutControl*, const Form& F) { F.secondTab->SetCaption(u"Segunda aba, mais larga"); },
      [](TestLayoutControl* C, const Form&) { C->Font()->SetHeight(-14); },
      [](TestLayoutControl*, const Form& F) { F.name->SetCaption(u"Nome do cliente"); },
      [](TestLayoutControl*, const Form& F) { F.hidden->SetVisible(true); },
      [](TestLayoutControl*, const Form& F) { F.city->SetCaption(u"Cidade e codigo postal"); },
      [](TestLayoutControl*, const Form& F) { F.label->SetParent(F.right); },
      [](TestLayoutControl*, const Form& F) { F.tabs->SetItemIndex(1); },
      [](TestLayoutControl*, const Form& F) { F.secondTab->SetCaption(u"2"); },
      [](TestLayoutControl*, const Form& F) { F.hidden->SetVisible(false); },
      // What a shown group's children show as follows the group's state.
      [](TestLayoutControl*, const Form& F) { F.tabs->SetExpanded(false); },
      [](TestLayoutControl*, const Form& F) { F.right->SetExpanded(false); },
      [](TestLayoutControl*, const Form& F) { F.tabs->SetExpanded(true); },
      [](TestLayoutControl*, const Form& F) { F.right->SetExpanded(true); },
      [](TestLayoutControl*, const Form& F) { F.tabs->SetItemIndex(0); },
      [](TestLayoutControl*, const Form& F) { F.tabs->SetVisible(false); },
      [](TestLayoutControl*, const Form& F) { F.tabs->SetVisible(true); },
  };
  // The edits' places and the pixels are the whole test here, so the extra check does nothing.
  expectStepsShowWhatOneMadeAtOnceShows<Form>(u"Layout3", fill, steps, [](std::size_t, const Form&) {});
}

// While a shown group's children are drawn, whether each shows is answered
// from the group alone: the same answer as asking up through all parents,
// for children of collapsed, tabbed, hidden and nested groups.
TEST_F(LayoutControlPictureTest, AShownGroupsChildrenShowAsAskingUpThroughTheParentsFinds) {
  TdxLayoutContainer* container = control->Container();
  container->BeginUpdate();
  auto* outer = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, control->Items()));
  outer->SetCaption(u"Fora");
  auto* tabs = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, outer));
  tabs->SetLayoutDirection(ldTabbed);
  addEdit(control, u"Primeira", tabs);
  addEdit(control, u"Segunda", tabs);
  auto* inner = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, outer));
  inner->SetCaption(u"Dentro");
  addEdit(control, u"Nome", inner);
  ui::TEdit* hidden = addEdit(control, u"Oculto", inner);
  container->EndUpdate();
  shot();
  auto compare = [&](const char* AState) {
    int asked = 0;
    for (int i = 0; i < container->AbsoluteItemCount(); ++i) {
      TdxCustomLayoutItemViewInfo* child = container->AbsoluteItems(i)->ViewInfo();
      TdxLayoutGroupViewInfo* parent = child ? child->ParentViewInfo() : nullptr;
      // The short answer is valid only for children of a group that itself shows, so items without
      // a parent or under a hidden one are passed over.
      if (!parent || !parent->GetActuallyVisible()) continue;
      // Asked before the scope begins, so this answer comes from the walk through all the parents.
      // The scope below then changes how the same question is answered until the end of this
      // round.
      const bool walked = child->GetActuallyVisible();
      TdxLayoutShownGroupScope scope(parent);
      EXPECT_EQ(child->GetActuallyVisible(), walked) << AState << ": " << controlU8(container->AbsoluteItems(i)->Caption());
      ++asked;
    }
    // Guards against a comparison that passes because nearly all items were skipped. A collapsed
    // group still shows itself, so its children are asked as well and the count stays up.
    EXPECT_GE(asked, 6) << AState;
  };
  // The states add up: each changes the layout that the one before left, so by the last one the
  // second tab is set, an item is hidden, the tabs are collapsed and the inner group is open
  // again.
  const std::function<void()> states[] = {
      [] {},
      [&] { tabs->SetItemIndex(1); },
      [&] { control->FindItem(hidden)->SetVisible(false); },
      [&] { inner->SetExpanded(false); },
      [&] { tabs->SetExpanded(false); },
      [&] { inner->SetExpanded(true); },
  };
  // Matched to the states by index, so a state added above needs its name at the same position
  // here.
  const char* names[] = {"as made", "second tab", "an item hidden", "a group collapsed", "the tabs collapsed",
                         "the group expanded"};
  for (std::size_t k = 0; k < std::size(states); ++k) {
    states[k]();
    shot();
    compare(names[k]);
  }
}

// Levelled captions: when every caption of a levelled column already
// measures as the widest, the first calculation stands; when one is wider or
// narrower the column is levelled and calculated again. Changed step by
// step, the window shows after each step what a window made at once shows,
// its edits at the same places, and the edits of each column start at one
// left edge (on one top edge for captions above a row).
TEST_F(LayoutControlPictureTest, LevelledCaptionsChangedStepByStepShowWhatOneMadeAtOnceShows) {
  struct Form {
    TdxCustomLayoutItem *first, *second;
    std::vector<ui::TEdit*> column, row, edits;
  };
  auto fill = [&](TestLayoutControl* AControl) {
    AControl->SetBounds(20, 20, 560, 300);
    TdxLayoutContainer* container = AControl->Container();
    Form f{};
    container->BeginUpdate();
    AControl->Items()->SetLayoutDirection(ldHorizontal);
    auto* left = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, AControl->Items()));
    left->SetCaption(u"Coluna");
    auto* right = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, AControl->Items()));
    right->SetCaption(u"Linha");
    right->SetLayoutDirection(ldHorizontal);
    // Digits measure alike: these captions are as wide as each other.
    for (int i = 1; i <= 3; ++i) f.column.push_back(addEdit(AControl, u"Campo " + rtl::IntToStr(i), left));
    // These two captions stand above their edits in a horizontal group, so here the levelling
    // shows in the edits' tops and not in their left edges.
    for (int i = 4; i <= 5; ++i) {
      f.row.push_back(addEdit(AControl, u"Campo " + rtl::IntToStr(i), right));
      AControl->FindItem(f.row.back())->CaptionOptions()->SetLayout(clTop);
    }
    f.first = AControl->FindItem(f.column[0]);
    f.second = AControl->FindItem(f.column[1]);
    f.edits = f.column;
    // Column first and row second in both controls, as the shared comparison goes through this
    // list by index.
    f.edits.insert(f.edits.end(), f.row.begin(), f.row.end());
    container->EndUpdate();
    return f;
  };
  const std::vector<std::function<void(TestLayoutControl*, const Form&)>> steps = {
      [](TestLayoutControl*, const Form& F) { F.first->SetCaption(u"Campo 7"); },
      [](TestLayoutControl*, const Form& F) { F.first->SetCaption(u"Campo 7 mais largo"); },
      [](TestLayoutControl*, const Form& F) { F.second->SetCaption(u"Campo 8 ainda mais largo"); },
      [](TestLayoutControl*, const Form& F) { F.second->SetCaption(u"Campo 8"); },
      [](TestLayoutControl*, const Form& F) { F.first->SetCaption(u"Campo 9"); },
      [](TestLayoutControl*, const Form& F) { F.second->CaptionOptions()->SetLayout(clTop); },
      [](TestLayoutControl*, const Form& F) { F.second->CaptionOptions()->SetLayout(clLeft); },
  };
  expectStepsShowWhatOneMadeAtOnceShows<Form>(u"Layout4", fill, steps, [](std::size_t k, const Form& f) {
    // The second item leaves the column's levelling while its caption is above.
    for (ui::TEdit* edit : {f.column[0], f.column[2]})
      EXPECT_EQ(edit->Left(), f.column[0]->Left()) << "step " << k;
    // After the step that puts the second caption above its edit, that edit no longer has to share
    // the column's left edge. The last step puts the caption back to the left, and the check
    // applies again.
    if (f.second->CaptionOptions()->Layout() == clLeft) {
      EXPECT_EQ(f.column[1]->Left(), f.column[0]->Left()) << "step " << k;
    }
    EXPECT_EQ(f.row[1]->Top(), f.row[0]->Top()) << "step " << k;
  });
}

}  // namespace
}  // namespace layout_test

// ---- the reference picture of the X11 test ----------------------------------------------------------

#include "tests/layout/layout_x11_form.h"

namespace layout_test {
namespace {

using LayoutX11FormTest = LayoutTest;

// The same form on the headless screen: the first edit clicked, Tab pressed,
// the second tab clicked, the mouse left in the corner.
TEST_F(LayoutX11FormTest, TabThroughEditsAndATabClicked) {
  std::unique_ptr<ui::TForm> x11Form(rtl::Create<ui::TForm>(nullptr));
  // Without a border the window is all client area, so the picture has exactly the size that the
  // form constants give.
  x11Form->SetBorderStyle(ui::bsNone);
  x11Form->SetBounds(100, 100, layout_x11::kLayoutX11FormWidth, layout_x11::kLayoutX11FormHeight);
  layout_x11::LayoutX11Form f = layout_x11::BuildLayoutX11Form(x11Form.get());
  x11Form->Show();
  win::headless::ProcessMessages();
  // A point 5 pixels inside the edit, turned into screen coordinates because the mouse functions
  // work in those.
  const TPoint nome = f.edits[0]->ClientToScreen(TPoint{5, 5});
  win::headless::Click(nome.x, nome.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(x11Form->ActiveControl(), f.edits[0]);
  win::headless::PressKey(win::VK_TAB);
  win::headless::ProcessMessages();
  EXPECT_EQ(x11Form->ActiveControl(), f.edits[1]);
  const TPoint tab = f.control->ClientToScreen(layout_x11::LayoutX11TabCentre(f, 1));
  win::headless::Click(tab.x, tab.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(f.tabs->ItemIndex(), 1);
  // The visible flag alone is not enough: the limit on the left edge also rules out an edit that
  // was put far off to the right.
  EXPECT_TRUE(f.edits[3]->Visible() && f.edits[3]->Left() < 10000);
  EXPECT_EQ(controlU8(f.edits[3]->Text()), "Contribuinte");
  // The last pixel of a form of a given width lies at width - 1. The mouse is parked there before
  // each picture, so that no part under the pointer is drawn differently.
  const TPoint corner = x11Form->ClientToScreen(
      TPoint{layout_x11::kLayoutX11FormWidth - 1, layout_x11::kLayoutX11FormHeight - 1});
  win::headless::MouseMove(corner.x, corner.y);
  win::headless::ProcessMessages();
  EXPECT_GOLDEN(win::headless::Screenshot(x11Form->Handle()), "layout", "x11_form");
  // The second stage: customizing, "Nome" dragged below "Morada".
  f.control->SetCustomization(true);
  win::headless::ProcessMessages();
  const TPoint from = layout_x11::LayoutX11DragStart(f);
  win::headless::MouseMove(from.x, from.y);
  win::headless::MouseDown(win::MouseButton::Left, from.x, from.y);
  win::headless::ProcessMessages();
  // Three moves of 3 pixels each way bring the pointer 9 pixels from the press, so the drag is
  // under way before the jump to the drop point.
  for (int step = 1; step <= 3; ++step) {
    win::headless::MouseMove(from.x + 3 * step, from.y + 3 * step);
    win::headless::ProcessMessages();
  }
  // Asked while the drag is running and just before the move to it, so the point fits the layout
  // as it stands then.
  const TPoint to = layout_x11::LayoutX11DropPoint(f);
  win::headless::MouseMove(to.x, to.y);
  win::headless::ProcessMessages();
  win::headless::MouseUp(win::MouseButton::Left, to.x, to.y);
  win::headless::ProcessMessages();
  f.control->SetCustomization(false);
  win::headless::MouseMove(corner.x, corner.y);
  win::headless::ProcessMessages();
  // The two items have changed places in the root, and each edit still belongs to its own item, as
  // the lookup goes by the edit.
  EXPECT_EQ(f.control->Items()->Items(0), f.control->FindItem(f.edits[1]));
  EXPECT_EQ(f.control->Items()->Items(1), f.control->FindItem(f.edits[0]));
  EXPECT_GT(f.edits[0]->Top(), f.edits[1]->Top()) << "Nome shows below Morada";
  EXPECT_GOLDEN(win::headless::Screenshot(x11Form->Handle()), "layout", "x11_form_dragged");
  // The third stage: customizing, "Morada" selected by a click and its lower
  // edge pulled down by its marker; the items below move down as much.
  TdxCustomLayoutItem* sized = layout_x11::LayoutX11SizedItem(f);
  // The item has to allow vertical sizing first, as its bottom marker is to be pulled.
  sized->SizeOptions()->SetSizableVert(true);
  f.control->SetCustomization(true);
  win::headless::ProcessMessages();
  // These four figures are taken before the drag. Afterwards the item's top has to be the same,
  // while its height, its edit's height and the tops below have all grown by the one constant.
  const TRect before = sized->ViewInfo()->Bounds();
  const int nomeTop = f.edits[0]->Top();
  const int moradaHeight = f.edits[1]->Height();
  const int tabsTop = f.tabs->ViewInfo()->Bounds().top;
  const TPoint centre = layout_x11::LayoutX11SizedItemCentre(f);
  win::headless::Click(centre.x, centre.y);
  win::headless::ProcessMessages();
  ASSERT_TRUE(sized->IsSelected());
  const TPoint marker = layout_x11::LayoutX11BottomMarker(f);
  // A marker point of -1 stands for no usable marker; the drag would then start outside the item.
  ASSERT_NE(marker.x, -1) << "the bottom marker sizes";
  EXPECT_EQ(f.control->GetHitTest(f.control->ScreenToClient(marker))->HitTestCode(), 70);
  win::headless::MouseMove(marker.x, marker.y);
  win::headless::MouseDown(win::MouseButton::Left, marker.x, marker.y);
  win::headless::ProcessMessages();
  for (int step = 1; step <= 4; ++step) {
    // Multiplying before dividing loses nothing at the end: for a total of 30 the steps are 7, 15,
    // 22 and 30, while 30 / 4 * 4 would stop at 28.
    win::headless::MouseMove(marker.x, marker.y + layout_x11::kLayoutX11SizeBy * step / 4);
    win::headless::ProcessMessages();
  }
  win::headless::MouseUp(win::MouseButton::Left, marker.x, marker.y + layout_x11::kLayoutX11SizeBy);
  win::headless::ProcessMessages();
  f.control->SetCustomization(false);
  win::headless::MouseMove(corner.x, corner.y);
  win::headless::ProcessMessages();
  const TRect after = sized->ViewInfo()->Bounds();
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + layout_x11::kLayoutX11SizeBy);
  EXPECT_EQ(sized->Height(), before.bottom - before.top + layout_x11::kLayoutX11SizeBy) << "the size is kept";
  EXPECT_EQ(f.edits[0]->Top(), nomeTop + layout_x11::kLayoutX11SizeBy) << "Nome's edit moves down as much";
  EXPECT_EQ(f.tabs->ViewInfo()->Bounds().top, tabsTop + layout_x11::kLayoutX11SizeBy) << "and so do the tabs";
  EXPECT_GE(f.edits[1]->Top(), after.top);
  EXPECT_LE(f.edits[1]->Top() + f.edits[1]->Height(), after.bottom) << "Morada's edit stays in its item";
  EXPECT_EQ(f.edits[1]->Height(), moradaHeight + layout_x11::kLayoutX11SizeBy) << "and fills it as before";
  EXPECT_EQ(controlU8(f.edits[1]->Text()), "Morada");
  EXPECT_GOLDEN(win::headless::Screenshot(x11Form->Handle()), "layout", "x11_form_sized");
  // The form is destroyed inside the test and the messages it leaves are handled before the
  // fixture is taken down.
  x11Form.reset();
  win::headless::ProcessMessages();
}

}  // namespace
}  // namespace layout_test
