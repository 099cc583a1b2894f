// Strip states under the mouse: hit-test codes, hot tracking, header button
// states, the keyboard focus search, tab images and the control shell.
#include "lib/core/dxCore.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/filer.h"
#include "tests/lists/tab_fixture.h"

namespace lists::testing {
namespace {

using NB = TcxPCNavigatorButton;
using BS = TcxPCNavigatorButtonState;

// Four tabs of 100 need 400 pixels in a strip 300 wide, so the scroll arrows appear at its right
// end. Each mouse move refreshes the controller's hit test, and the test then reads which code
// bits are set.
TEST_F(TabControlTest, HitTestCodesUnderTheMouse) {
  TcxCustomTabControl* control = MakeControl(300, 100, {100, 100, 100, 100});
  control->Properties()->SetCloseButtonMode(TcxPCButtonMode::cbmEveryTab);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  TcxCustomTabControlHitTest* hitTest = control->Controller()->HitTest();
  TcxTabViewInfo* tab1 = viewInfo->TabViewInfo(1);
  ASSERT_EQ(tab1->ButtonInfos()->Count(), 1);
  // These bounds are in the control's coordinates, so their middle can be handed straight to
  // MouseMove. An empty rectangle would aim the pointer at a meaningless spot, hence the
  // assertion.
  const TRect close = tab1->ButtonInfos()->Items(0)->GetAbsoluteBounds();
  ASSERT_FALSE(core::cxRectIsEmpty(close));
  struct Case {
    TPoint point;
    std::vector<int> codes;
  };
  // Codes add up instead of excluding each other: over a close button both the tab and its button
  // are reported. The point at x 110 lies in the second tab, which runs from 100 to 200.
  const Case cases[] = {
      {TPoint{110, 5}, {pchtTab}},
      {TPoint{(close.left + close.right) / 2, (close.top + close.bottom) / 2}, {pchtTab, pchtTabCloseButton}},
      {TPoint{300 - 8, 8}, {pchtNavigatorButton}},  // the forward arrow at the end
      {TPoint{150, 60}, {}},                        // the page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.x);
    MouseMove(control, c.point.x, c.point.y);
    std::vector<int> codes;
    // Collects the set bits in ascending order, so the expected lists must be written in ascending
    // order too.
    for (int code = 1; code <= 5; ++code)
      if (hitTest->GetBitState(code)) codes.push_back(code);
    EXPECT_EQ(codes, c.codes);
  }
  // The last row left the pointer on the page, so it goes back to the close button. HitObject then
  // names the innermost item, the button, while HitTab still names the tab that carries it.
  MouseMove(control, (close.left + close.right) / 2, (close.top + close.bottom) / 2);
  EXPECT_EQ(hitTest->HitTab(), tab1);
  EXPECT_EQ(hitTest->HitObject(), tab1->ButtonInfos()->Items(0));
  EXPECT_TRUE(hitTest->HitAtTabButton());
  EXPECT_FALSE(hitTest->HitAtHeaderButton());
}

// Walks the pointer along one strip and checks the hot tab, the hot arrow and the buttons that
// depend on them. The steps build on each other: each check assumes the pointer position and
// settings left by the one before.
TEST_F(TabControlTest, HotTrackingFollowsTheMouse) {
  TcxCustomTabControl* control = MakeControl(300, 100, {100, 100, 100, 100});
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  // Without hot tracking tabs stay cold, but the scroll arrows light up.
  MouseMove(control, 150, 5);
  EXPECT_EQ(viewInfo->HotTrackTabVisibleIndex(), -1);
  MouseMove(control, 300 - 8, 8);
  TcxPCNavigatorButtonViewInfo* forward = viewInfo->GetNavigatorButtonInfoByType(NB::nbBottomRight);
  EXPECT_EQ(viewInfo->HotTrackNavigatorButton(), forward);
  EXPECT_EQ(forward->GetState(), BS::nbsHotTrack);
  // A disabled arrow never does.
  MouseMove(control, 300 - 24, 8);
  // The strip stands at its first tab, so the back arrow at x 276 has nowhere to scroll and is
  // disabled. Leaving the forward arrow for it must also return the forward arrow to its normal
  // state.
  EXPECT_EQ(viewInfo->HotTrackNavigatorButton(), nullptr);
  EXPECT_EQ(forward->GetState(), BS::nbsNormal);
  control->Properties()->SetHotTrack(true);
  MouseMove(control, 150, 5);
  EXPECT_EQ(viewInfo->HotTrackTabVisibleIndex(), 1);
  EXPECT_TRUE(viewInfo->TabViewInfo(1)->IsHotTrack());
  // The pointer goes from hot tab 1 onto the disabled tab 2. The hot index must drop to -1 here;
  // keeping 1 would leave a tab lit that the mouse has left.
  control->Tabs()->Tabs(2)->SetEnabled(false);
  MouseMove(control, 250, 5);
  EXPECT_EQ(viewInfo->HotTrackTabVisibleIndex(), -1);  // disabled: not hot
  MouseMove(control, 50, 5);
  EXPECT_EQ(viewInfo->HotTrackTabVisibleIndex(), 0);
  // Buttons shown on hot tabs come and go with the hot state.
  control->Properties()->SetCloseButtonMode(TcxPCButtonMode::cbmActiveAndHoverTabs);
  // This mode gives a button to the active tab and to the hot one. Tab 0 has to be the active one
  // for the first count below to test that rule.
  ASSERT_EQ(control->TabIndex(), 0);
  MouseMove(control, 150, 5);
  EXPECT_EQ(viewInfo->TabViewInfo(0)->ButtonInfos()->Count(), 1);  // active
  EXPECT_EQ(viewInfo->TabViewInfo(1)->ButtonInfos()->Count(), 1);  // hot
  MouseMove(control, 250, 5);
  // At x 250 the pointer is over the disabled tab 2, so no tab is hot. Tab 1 is neither active nor
  // hot any more and loses its button object, so a pointer to that button must not be kept across
  // mouse moves.
  EXPECT_EQ(viewInfo->TabViewInfo(1)->ButtonInfos()->Count(), 0);
  EXPECT_TRUE(viewInfo->TabViewInfo(1)->IsCompactMode());
}

// Presses and releases at the same point, as a real click does. With the fixture's painter x 150
// falls in tab 1 and x 250 in tab 2.
TEST_F(TabControlTest, ClickingATabActivatesIt) {
  TcxCustomTabControl* control = MakeControl(400, 100, {100, 100, 100});
  std::vector<int> clicks;
  control->Properties()->OnTabClick = TcxPCTabClickEvent::fromClosure(&clicks, [&](TObject*, int AIndex, ui::TShiftState) {
    clicks.push_back(AIndex);
  });
  MouseDown(control, 150, 5);
  MouseUp(control, 150, 5);
  EXPECT_EQ(control->TabIndex(), 1);
  // One press and release give one OnTabClick, carrying the index of the tab under the mouse.
  EXPECT_EQ(clicks, (std::vector<int>{1}));
  control->Tabs()->Tabs(2)->SetEnabled(false);
  MouseDown(control, 250, 5);
  MouseUp(control, 250, 5);
  // A click on a disabled tab leaves the active tab as it was.
  EXPECT_EQ(control->TabIndex(), 1);
}

// Asks for the next tab from a start index in a direction of 1 or -1. The third argument lets the
// search wrap: from the last tab, 3, it goes on to 0 with it and gives -1 without it.
TEST_F(TabControlTest, FocusSearchEndsWhenNoTabCanTakeTheFocus) {
  TcxCustomTabControl* control = MakeControl(500, 100, {100, 100, 100, 100});
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  EXPECT_EQ(viewInfo->GetNextFocusedTabVisibleIndex(3, 1, true, true), 0);
  EXPECT_EQ(viewInfo->GetNextFocusedTabVisibleIndex(3, 1, false, true), -1);
  // Starting at -1, before the row, a step of 1 lands on the first tab.
  EXPECT_EQ(viewInfo->GetNextFocusedTabVisibleIndex(-1, 1, true, true), 0);
  for (int i = 0; i < 4; ++i) control->Tabs()->Tabs(i)->SetEnabled(false);
  // From outside the row (as Ctrl+Tab starts without an active tab) with
  // nothing focusable: the search ends.
  EXPECT_EQ(viewInfo->GetNextFocusedTabVisibleIndex(-1, 1, true, true), -1);
  // The same from past the right end, walking left. A start of 4 or -1 is never met again while
  // wrapping over 0 to 3, so coming back to the start cannot be what stops the search.
  EXPECT_EQ(viewInfo->GetNextFocusedTabVisibleIndex(4, -1, true, true), -1);
  control->Properties()->SetAllowDisabledTabAccess(true);
  // With access to disabled tabs allowed they count as candidates again, and the search from 1
  // takes the direct neighbour, 2.
  EXPECT_EQ(viewInfo->GetNextFocusedTabVisibleIndex(1, 1, true, true), 2);
  EXPECT_TRUE(viewInfo->IsTabAccessible(2));
  // Ctrl+Tab with every tab disabled and no active tab returns, and leaves
  // the key to others: there is no tab to go to.
  control->Properties()->SetAllowDisabledTabAccess(false);
  control->SetTabIndex(-1);
  rtl::Word key = win::VK_TAB;
  // A false result means the key was not used. The index must still be -1 afterwards, since a
  // failed search gives no tab to activate.
  EXPECT_FALSE(control->Controller()->KeyDown(key, ui::TShiftState{ui::ssCtrl}));
  EXPECT_EQ(control->TabIndex(), -1);
}

TEST_F(TabControlTest, TabWithOnlyHotImagesPaintsWithoutAnImage) {
  ui::TCustomImageList hot(16, 16);
  ui::TBitmap picture;
  picture.SetSize(16, 16);
  hot.Add(&picture, nullptr);
  TcxCustomTabControl* control = MakeControl(400, 100, {100, 100});
  control->Properties()->SetHotTrack(true);
  // The base list stays unassigned, so the image size and the valid index range have to come from
  // the hot list alone.
  control->Properties()->SetHotImages(&hot);
  TcxPCImageList* images = control->Properties()->TabImages();
  EXPECT_EQ(images->GetBaseImageSize(), (TSize{16, 16}));
  EXPECT_EQ(control->Tabs()->Tabs(0)->GetImageIndex(), 0);  // valid in the hot list
  // The second argument asks for the hot picture. Index 0 is in range both times, but the normal
  // picture needs the base list, so it cannot be drawn.
  EXPECT_FALSE(images->CanDraw(0, false));
  EXPECT_TRUE(images->CanDraw(0, true));
  // Painting a tab that is not hot must not fail for want of a base list.
  control->Invalidate();
  EXPECT_NO_THROW(control->Update());
  // Goes through the painter with a tab that is not hot. The painter has to find out first whether
  // the image can be drawn, because Draw itself throws in this state.
  EXPECT_NO_THROW(control->Painter()->DrawTabImage(control->cxCanvas(), TRect{0, 0, 16, 16}, 0, true, ui::clBtnFace, 0));
  // Direct callers still get the error.
  try {
    // The last argument is false, so Draw wants the base list and throws. FAIL returns from the
    // test instead of throwing, so the catch below cannot swallow it.
    images->Draw(control->cxCanvas(), 0, 0, 0, ui::clNone, false, true, false);
    FAIL() << "no error";
  } catch (const core::EdxException& e) {
    EXPECT_EQ(e.Message(), u"TcxPCImageList.Draw: BaseImages is not assigned");
  }
  try {
    // Now the hot list is used, which exists, so the index check is reached. The list holds one
    // picture, which makes 0 the lowest and the highest index allowed.
    images->Draw(control->cxCanvas(), 0, 0, 3, ui::clNone, false, true, true);
    FAIL() << "no error";
  } catch (const core::EdxException& e) {
    EXPECT_EQ(e.Message(), u"TcxPCImageList.Draw: Index (3) must be between 0 and 0");
  }
  // A list that goes away is dropped and the strip relayouts.
  control->Properties()->SetHotImages(nullptr);
  EXPECT_FALSE(images->IsImagesAssigned());
  // With no list left, index 0 is no longer valid and the tab reports -1, although its own
  // ImageIndex was not changed.
  EXPECT_EQ(control->Tabs()->Tabs(0)->GetImageIndex(), -1);
}

TEST_F(TabControlTest, ImageListChangesAndFreeing) {
  TcxCustomTabControl* control = MakeControl(400, 100, {100});
  TcxPCImageList* images = control->Properties()->TabImages();
  int changes = 0;
  images->SetOnChange(rtl::TNotifyEvent::fromClosure(&changes, [&](TObject*) { ++changes; }));
  // Created without an owner, because the test frees the list itself further down.
  auto* list = rtl::Create<ui::TCustomImageList>(nullptr);
  list->SetSize(16, 24);
  images->SetBaseImages(list);
  EXPECT_EQ(changes, 1);
  // Assigning the list that is already there is not a change, so the count stays at 1.
  images->SetBaseImages(list);
  EXPECT_EQ(changes, 1);
  // Turning by 90 degrees swaps the sides, 16 by 24 becoming 24 by 16. The final count of 2 covers
  // the assignment and the freeing, so the rotation raises no change.
  images->SetImageRotationAngle(TcxRotationAngle::raPlus90);
  EXPECT_EQ(images->GetRotatedImageSize(), (TSize{24, 16}));
  // Freeing the list must clear the pointer held by images and report a change; otherwise the next
  // paint would use a dead list.
  list->Free();
  EXPECT_EQ(images->BaseImages(), nullptr);
  EXPECT_EQ(changes, 2);
}

// Shows the streaming hooks of the control.
class StreamedTabControl : public TcxCustomTabControl {
 public:
  using TcxCustomTabControl::TcxCustomTabControl;
  using TcxCustomTabControl::AdjustClientRect;
  using TcxCustomTabControl::DefineProperties;
};

// Records what a control defines; with a reader, feeds it the values.
class ClientRectFiler : public rtl::TFiler {
 public:
  // Without a reader the filer just records. The reader is borrowed, so it must outlive the
  // filer's use.
  explicit ClientRectFiler(rtl::TReader* AReader = nullptr) : rtl::TFiler(nullptr), FReader(AReader) {}
  void DefineProperty(const String& name, const rtl::TReaderProc& read, const rtl::TWriterProc&,
                      bool hasData) override {
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // the prefix. Other properties of the control are passed over.
    if (name.rfind(u"ClientRect", 0) != 0) return;
    names.emplace_back(name, hasData);
    // Takes one value per property whatever hasData says, so the stream must hold the values in
    // the order in which the control defines them.
    if (FReader) read(FReader);
  }
  void DefineBinaryProperty(const String&, const rtl::TStreamProc&, const rtl::TStreamProc&, bool) override {}
  std::vector<std::pair<String, bool>> names;

 private:
  rtl::TReader* FReader;
};

TEST_F(TabControlTest, ControlDefaultsAndPainterErrors) {
  auto* control = rtl::Create<TcxCustomTabControl>(form());
  EXPECT_EQ(control->Width(), 289);
  EXPECT_EQ(control->Height(), 193);
  EXPECT_TRUE(control->Focusable());
  EXPECT_TRUE(control->TabStop());
  EXPECT_NE(control->Painter(), nullptr);
  // A registry whose only class cannot make a painter.
  UnregisterPCPainterClass(FixedSizePainter::Class());
  // This class registers but offers no way to create a painter, so RecreatePainter finds no usable
  // class and throws.
  RegisterPCPainterClass(TcxPCCustomPainter::Class());
  try {
    control->RecreatePainter();
    FAIL() << "no error";
  } catch (const core::EdxException& e) {
    EXPECT_EQ(e.Message(), u"TcxCustomTabControl.GetPainterInstance: PCPainterClass is nil");
  }
  // The painter registry is shared beyond this control, so the fixture's class has to be put back
  // before the painter is created again and other tests run.
  UnregisterPCPainterClass(TcxPCCustomPainter::Class());
  RegisterPCPainterClass(FixedSizePainter::Class());
  control->RecreatePainter();
  EXPECT_NE(control->Painter(), nullptr);
  control->Free();
}

TEST_F(TabControlTest, StreamsItsClientRectangle) {
  fixedSizes().widths = {100};
  auto* control = Place<StreamedTabControl>(0, 0, 300, 200);
  control->Tabs()->Add(u"A");
  // The row of tabs takes the top 20 pixels, which leaves 20 to 200 for the page.
  EXPECT_EQ(control->GetPageClientRect(), (TRect{0, 20, 300, 200}));
  // Without an ancestor: Top and Right always, Left and Bottom when not 0.
  ClientRectFiler filer;
  control->DefineProperties(&filer);
  // The page starts at x 0, so Left is defined but marked as having no data. The comparison fixes
  // the order as well: Left, Top, Right, Bottom.
  const std::vector<std::pair<String, bool>> expected = {
      {u"ClientRectLeft", false}, {u"ClientRectTop", true}, {u"ClientRectRight", true}, {u"ClientRectBottom", true}};
  EXPECT_EQ(filer.names, expected);
  // Against an ancestor with the same rectangle nothing is stored.
  auto* ancestor = Place<StreamedTabControl>(0, 0, 300, 200);
  ancestor->Tabs()->Add(u"A");
  ClientRectFiler withAncestor;
  // The ancestor has the same size and the same single tab, hence the same page rectangle, so all
  // differences are gone, even for Top and Right.
  withAncestor.SetAncestor(ancestor);
  control->DefineProperties(&withAncestor);
  for (auto& n : withAncestor.names) EXPECT_FALSE(n.second) << rtl::StringToUtf8(n.first);
}

TEST_F(TabControlTest, LoadedClientRectangleStandsInForThePainterWhileLoading) {
  rtl::BeginLoading(form());
  auto* control = rtl::Create<StreamedTabControl>(form());
  control->SetParent(form());
  control->SetBounds(0, 0, 300, 200);
  TRect r{};
  // While loading, the rectangle passed in is overwritten: an empty one comes back as the
  // control's full 300 by 200.
  control->AdjustClientRect(r);
  EXPECT_EQ(r, (TRect{0, 0, 300, 200}));  // nothing loaded yet
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    // Written as Left, Top, Right, Bottom, the order in which DefineProperties will ask for them.
    for (int v : {4, 30, 290, 190}) writer.WriteInteger(v);
  }
  // Writing left the position at the end, so the stream has to be rewound before it is read.
  stream.SetPosition(0);
  {
    rtl::TReader reader(&stream);
    ClientRectFiler feeder(&reader);
    control->DefineProperties(&feeder);
  }
  control->AdjustClientRect(r);
  EXPECT_EQ(r, (TRect{4, 30, 290, 190}));
  // Scaling consumes the loaded values and scales the control.
  control->ChangeScale(2, 1);
  // A scale of 2 to 1 doubles 300 by 200 to 600 by 400. The rectangle read next is the full bounds
  // again and not a doubled 4, 30, 290, 190, which shows that the loaded values are gone.
  EXPECT_EQ(control->BoundsRect(), (TRect{0, 0, 600, 400}));
  control->AdjustClientRect(r);
  EXPECT_EQ(r, (TRect{0, 0, 600, 400}));
  rtl::EndLoading();
  control->AdjustClientRect(r);
  // After loading, the rectangle comes from the layout, so it agrees with GetPageClientRect.
  EXPECT_EQ(r, control->GetPageClientRect());
}

}  // namespace
}  // namespace lists::testing

namespace lists::testing {
namespace {

// Where the image's top-left block lands when drawn at the rotation.
struct RotatedDraw {
  int width = 0, height = 0;  // extent of what was drawn
  TPoint red{-1, -1};         // the red block's corner nearest the origin, relative to the drawing
};

// Draws image 0 at (10, 10) on a white square and finds the result by scanning the pixels. The
// rotation stays set on the images afterwards, so the order of calls matters to later checks.
RotatedDraw drawRotated(TcxPCImageList* AImages, TcxRotationAngle AAngle) {
  AImages->SetImageRotationAngle(AAngle);
  core::TcxBitmap32 target(100, 100);
  target.cxCanvas()->FillRect(TRect{0, 0, 100, 100}, ui::clWhite);
  AImages->Draw(target.cxCanvas(), 10, 10, 0, ui::clNone, false, true, false);
  RotatedDraw result;
  // Rows are the outer loop, so the first red pixel met is the topmost and, within its row, the
  // leftmost: the corner wanted.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const ui::TColor c = target.Canvas()->Pixels(x, y);
      if (c == ui::clWhite) continue;
      // The offset of 10 is taken off and 1 added to turn a last position into a length: a last
      // pixel at x 25 gives 25 - 10 + 1 = 16.
      result.width = std::max(result.width, x - 10 + 1);
      result.height = std::max(result.height, y - 10 + 1);
      if (c == ui::clRed && result.red.x < 0) result.red = TPoint{x - 10, y - 10};
    }
  return result;
}

TEST_F(TabControlTest, TabImagesTurnWithVerticalText) {
  auto* list = rtl::Create<ui::TCustomImageList>(form());
  list->SetSize(16, 24);
  ui::TBitmap picture;
  picture.SetPixelFormat(ui::pf24bit);
  picture.SetSize(16, 24);
  picture.Canvas()->Brush()->SetColor(ui::clBlue);
  picture.Canvas()->FillRect(TRect{0, 0, 16, 24});
  picture.Canvas()->Brush()->SetColor(ui::clRed);
  // A red block of 4 by 4 marks the top-left corner, so a turn to the left can be told from a turn
  // to the right, which both give 24 by 16.
  picture.Canvas()->FillRect(TRect{0, 0, 4, 4});
  list->Add(&picture, nullptr);
  TcxCustomTabControl* control = MakeControl(300, 200, {100});
  control->SetImages(list);
  TcxPCImageList* images = control->Properties()->TabImages();
  struct Case {
    TcxRotationAngle angle;
    int width, height;
    TPoint red;
  };
  // The red corner follows from the block's side of 4. Turned upwards the picture is 16 high, so
  // the block starts at 16 - 4 = 12 down; turned downwards it is 24 wide, so the block starts at
  // 24 - 4 = 20 across.
  const Case cases[] = {
      {TcxRotationAngle::ra0, 16, 24, TPoint{0, 0}},
      {TcxRotationAngle::raPlus90, 24, 16, TPoint{0, 12}},   // reads upwards: top-left goes bottom-left
      {TcxRotationAngle::raMinus90, 24, 16, TPoint{20, 0}},  // reads downwards: top-left goes top-right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.angle));
    const RotatedDraw drawn = drawRotated(images, c.angle);
    EXPECT_EQ(drawn.width, c.width);
    EXPECT_EQ(drawn.height, c.height);
    EXPECT_EQ(drawn.red, c.red);
  }
  // Tabs on the left turn their images with the text after each layout.
  control->SetTabPosition(TcxTabPosition::tpLeft);
  // The loop above left raMinus90 behind, so raPlus90 here can come only from the new layout.
  EXPECT_EQ(images->ImageRotationAngle(), TcxRotationAngle::raPlus90);
  EXPECT_EQ(images->GetRotatedImageSize(), (TSize{24, 16}));
}

}  // namespace
}  // namespace lists::testing

namespace lists::testing {
namespace {

TEST_F(TabControlTest, UnfocusableControlSwitchesTabsWithoutTakingTheFocus) {
  TcxCustomTabControl* other = MakeControl(300, 100, {100});
  TcxCustomTabControl* control = MakeControl(300, 100, {100, 100});
  // Moves the second strip below the first, which is 100 high, so the click further down cannot
  // land on the wrong one.
  control->SetTop(150);
  control->SetFocusable(false);
  other->SetFocus();
  Process();
  ASSERT_TRUE(other->Focused());
  MouseDown(control, 150, 5);
  MouseUp(control, 150, 5);
  EXPECT_EQ(control->TabIndex(), 1);
  EXPECT_FALSE(control->Focused());
  // Walks the tab order forward from the other strip. The strip that cannot take the focus is
  // passed over here, and reached by the same call once it is focusable again.
  form()->SelectNext(other, true, true);
  EXPECT_FALSE(control->Focused());
  control->SetFocusable(true);
  form()->SelectNext(other, true, true);
  EXPECT_TRUE(control->Focused());
}

}  // namespace
}  // namespace lists::testing

namespace lists::testing {
namespace {

// Writes a strip with changed settings to a stream and reads it into a new one. The values chosen
// differ from the defaults, so a setting lost on the way would show.
TEST_F(TabControlTest, SettingsComeBackThroughTheComponentStream) {
  auto* source = Place<StreamedTabControl>(0, 0, 300, 200);
  TcxCustomTabControlProperties* p = source->Properties();
  p->SetTabPosition(TcxTabPosition::tpLeft);
  p->SetMultiLine(true);
  p->SetOptions(p->Options() + TcxPCOption::pcoCloseButton - TcxPCOption::pcoGradient);
  p->SetTabCaptionAlignment(ui::TAlignment::taLeftJustify);
  p->SetActivateFocusedTab(false);
  p->TabSlants()->SetKind(TcxTabSlantKind::skCutCorner);
  p->CustomButtons()->SetMode(TcxPCButtonMode::cbmEveryTab);
  TcxPCButton* button = p->CustomButtons()->Buttons()->Add();
  button->SetHint(u"Pin");
  button->SetPosition(TcxPCButtonPosition::pcbpTabsAndHeader);
  source->SetFocusable(false);
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(&stream);
    writer.WriteRootComponent(source);
  }
  // The size is given because the stream is binary and may hold zero bytes, at which a plain C
  // string would end.
  const std::string bytes(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
  // Settings shown on the control are written once, by the settings.
  EXPECT_EQ(bytes.find(std::string(1, char(11)) + "TabPosition"), std::string::npos);
  EXPECT_NE(bytes.find("Properties.TabPosition"), std::string::npos);
  EXPECT_EQ(bytes.find("Properties.HideTabs"), std::string::npos);  // at its default
  stream.SetPosition(0);
  auto* copy = Place<StreamedTabControl>(0, 0, 300, 200);
  {
    rtl::TReader reader(&stream);
    reader.ReadRootComponent(copy);
  }
  TcxCustomTabControlProperties* q = copy->Properties();
  EXPECT_EQ(q->TabPosition(), TcxTabPosition::tpLeft);
  EXPECT_TRUE(q->MultiLine());
  EXPECT_EQ(q->Options(), p->Options());
  EXPECT_EQ(q->TabCaptionAlignment(), ui::TAlignment::taLeftJustify);
  EXPECT_FALSE(q->ActivateFocusedTab());
  EXPECT_EQ(q->TabSlants()->Kind(), TcxTabSlantKind::skCutCorner);
  EXPECT_EQ(q->CustomButtons()->Mode(), TcxPCButtonMode::cbmEveryTab);
  // Must hold before the next lines read item 0, so it stops the test instead of going on.
  ASSERT_EQ(q->CustomButtons()->Buttons()->Count(), 1);
  EXPECT_EQ(q->CustomButtons()->Buttons()->Items(0)->Hint(), u"Pin");
  EXPECT_EQ(q->CustomButtons()->Buttons()->Items(0)->Position(), TcxPCButtonPosition::pcbpTabsAndHeader);
  EXPECT_FALSE(copy->Focusable());
}

}  // namespace
}  // namespace lists::testing

namespace lists::testing {
namespace {

// The fixed-size painter with pressable, multi-selecting tabs.
class PressablePainter : public FixedSizePainter {
 public:
  using FixedSizePainter::FixedSizePainter;
  // Copies the parent's class record and changes what differs. The record is a function static, so
  // it is built once and keeps one address, by which classes are compared and registered.
  static const TcxPCPainterClassInfo* Class() {
    static const TcxPCPainterClassInfo info = [] {
      TcxPCPainterClassInfo i = *FixedSizePainter::Class();
      i.Parent = FixedSizePainter::Class();
      i.StyleID = 2;
      i.IsMainTabBoundWithClient = false;
      i.IsMultiSelectionAccepted = true;
      i.IsTabPressable = true;
      // Without its own Create the copied one would go on making the parent painter for style 2.
      i.Create = [](TcxCustomTabControlViewInfo* AViewInfo) -> TcxPCCustomPainter* {
        return new PressablePainter(AViewInfo);
      };
      return i;
    }();
    return &info;
  }
  TcxPCPainterClass PainterClass() const override { return Class(); }
};

TEST_F(TabControlTest, PressableTabsSelectOnReleaseAndCanBeSelectedTogether) {
  // Has to come before SetStyle(2), since a style without a registered class falls back to 0.
  RegisterPCPainterClass(PressablePainter::Class());
  TcxCustomTabControl* control = MakeControl(400, 100, {100, 100, 100});
  control->SetStyle(2);
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  ASSERT_EQ(control->Painter()->PainterClass(), PressablePainter::Class());
  // With a pressable painter the button going down just marks the tab as pressed; the index moves
  // from 0 to 1 on release, when the mark is cleared.
  MouseDown(control, 150, 5);
  EXPECT_EQ(viewInfo->PressedTabVisibleIndex(), 1);
  EXPECT_EQ(control->TabIndex(), 0);
  MouseUp(control, 150, 5);
  EXPECT_EQ(viewInfo->PressedTabVisibleIndex(), -1);
  EXPECT_EQ(control->TabIndex(), 1);
  // Without the multi-select flag a second tab cannot be selected...
  control->Tabs()->Tabs(2)->SetSelected(true);
  EXPECT_FALSE(control->Tabs()->Tabs(2)->Selected());
  // Tab 1 is the active tab, so selecting it adds no second selection and is allowed.
  control->Tabs()->Tabs(1)->SetSelected(true);
  EXPECT_TRUE(control->Tabs()->Tabs(1)->Selected());
  // ...with it, Ctrl toggles tabs and the active tab gives up the index.
  control->Properties()->SetMultiSelect(true);
  // The argument stands for Ctrl being held. Tab 2 joins the selection, and the same call on the
  // active tab 1 then toggles it off, which leaves no active tab: -1.
  viewInfo->TabViewInfo(2)->Select(true);
  EXPECT_TRUE(control->Tabs()->Tabs(2)->Selected());
  viewInfo->TabViewInfo(1)->Select(true);
  EXPECT_EQ(control->TabIndex(), -1);
  // The control leaves style 2 before its class is unregistered, so its painter does not belong to
  // a class that the registry has dropped.
  control->SetStyle(1);
  UnregisterPCPainterClass(PressablePainter::Class());
}

TEST_F(TabControlTest, OwnerDrawnTabsSkipThePainter) {
  TcxCustomTabControl* control = MakeControl(400, 100, {100, 100});
  std::vector<String> drawn;
  control->OnDrawTab = TcxDrawTabEvent::fromClosure(&drawn, [&](TObject*, TcxTab* ATab, bool& ADefaultDraw) {
    drawn.push_back(ATab->Caption());
    // Default drawing is refused for T1 alone. DoCustomDraw gives the opposite of this flag: false
    // for T0, which the painter still draws, and true for T1.
    ADefaultDraw = ATab->Caption() != u"T1";
  });
  EXPECT_FALSE(control->Painter()->DoCustomDraw(1));  // OwnerDraw off
  control->SetOwnerDraw(true);
  EXPECT_FALSE(control->Painter()->DoCustomDraw(0));
  EXPECT_TRUE(control->Painter()->DoCustomDraw(1));
  // Two names and not three: the first call, made while OwnerDraw was off, never reached the
  // handler.
  EXPECT_EQ(drawn, (std::vector<String>{u"T0", u"T1"}));
  control->OnDrawTab = nullptr;  // the list goes with the test
}

}  // namespace
}  // namespace lists::testing
