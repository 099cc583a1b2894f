// The base control on a headless screen with the test clock: the order of
// the paint cycle's messages, erasing, focus and capture through injected
// clicks, the wheel accumulator, dialog codes, mouse tracking, the modal
// drag detection, the hourglass counter, the locked-state image and a
// handler that destroys its control.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "lib/core/cxGraphicsBitmaps.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/except.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lookandfeel {
namespace {

using testing::ControlTest;

// A control that notes what reaches it.
class ProbeControl : public TcxControl {
 public:
  explicit ProbeControl(rtl::TComponent* owner) : TcxControl(owner) {}

  std::vector<std::string> paints;  // "paint", "paint(dc)", "erase", "erase(memory)"
  std::vector<std::string> scrolls;
  std::vector<ui::TPoint> afterDowns;
  TcxMouseWheelScrollingKind wheelKind = TcxMouseWheelScrollingKind::mwskVertical;
  TColor fill = ui::clRed;
  bool verticalBar = false;
  int leftDowns = 0;

  void Scroll(TScrollBarKind kind, TScrollCode code, int& pos) override {
    static const char* names[] = {"LineUp", "LineDown", "PageUp", "PageDown", "Position",
                                  "Track",  "Top",      "Bottom", "EndScroll"};
    scrolls.push_back(std::string(kind == TScrollBarKind::sbVertical ? "V" : "H") + names[int(code)]);
  }
  void Dispatch(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg == win::WM_PAINT) paints.push_back(m.WParam ? "paint(dc)" : "paint");
    if (m.Msg == win::WM_ERASEBKGND) paints.push_back(cxIsDrawToMemory(m) ? "erase(memory)" : "erase");
    TcxControl::Dispatch(message);
  }
  using TcxControl::DoMouseWheel;

 protected:
  TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override { return wheelKind; }
  void InitScrollBarsParameters() override {
    SetScrollBarInfo(TScrollBarKind::sbVertical, 0, verticalBar ? 999 : 0, 1, 10, 0, true, true);
    SetScrollBarInfo(TScrollBarKind::sbHorizontal, 0, 0, 1, 10, 0, true, true);
  }
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override {
    if (button == ui::mbLeft) ++leftDowns;
    TcxControl::MouseDown(button, shift, x, y);
  }
  void DoPaint() override {
    TcxControl::DoPaint();
    cxCanvas()->FillRect(ClientBounds(), fill);
  }
  void AfterMouseDown(ui::TMouseButton button, int x, int y) override {
    afterDowns.push_back(ui::TPoint{x, y});
    TcxControl::AfterMouseDown(button, x, y);
  }
};

class BaseControlTest : public ControlTest {
 protected:
  ProbeControl* MakeProbe(int left = 20, int top = 20, int width = 200, int height = 100) {
    return Place<ProbeControl>(left, top, width, height);
  }
  // 0xAARRGGBB of a screenshot pixel, without the alpha.
  static unsigned Pixel(const gdi::ImageBGRA& image, int x, int y) {
    return image.pixels[size_t(y) * image.width + x] & 0xFFFFFFu;
  }
};

// ---- paint cycle -----------------------------------------------------------------------------

TEST_F(BaseControlTest, DoubleBufferedPaintErasesAndPaintsIntoMemoryOnly) {
  ProbeControl* c = MakeProbe();
  c->paints.clear();
  c->Invalidate();
  Process();
  // The window's own erase (if any) draws nothing; the real erase and paint
  // go to the memory context, each with the context in the message.
  std::vector<std::string> buffered;
  for (const std::string& p : c->paints)
    if (p != "erase") buffered.push_back(p);
  EXPECT_EQ(buffered, (std::vector<std::string>{"paint", "erase(memory)", "paint(dc)"}));
  const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  EXPECT_EQ(Pixel(shot, 20 + 100, 20 + 50), 0xFF0000u);
}

// Paints another control from inside its own paint.
class NestingProbe : public ProbeControl {
 public:
  explicit NestingProbe(rtl::TComponent* owner) : ProbeControl(owner) {}
  ProbeControl* inner = nullptr;

 protected:
  void DoPaint() override {
    ProbeControl::DoPaint();
    if (!inner) return;
    inner->Invalidate();
    win::UpdateWindow(inner->Handle());
  }
};

// The back buffer outlives a paint: controls of other sizes painting in
// turn, a repaint of a part of a control and a paint inside a paint each
// put their own pixels on the screen and nothing the buffer held before.
TEST_F(BaseControlTest, BufferedPaintsShowOnlyTheirOwnPixels) {
  ProbeControl* big = MakeProbe(20, 20, 200, 100);
  ProbeControl* small = MakeProbe(240, 20, 50, 40);
  small->fill = ui::clLime;
  small->Invalidate();
  Process();
  struct Spot {
    int x, y;
    unsigned rgb;
  };
  auto check = [&](std::initializer_list<Spot> spots) {
    const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
    for (const Spot& s : spots) EXPECT_EQ(Pixel(shot, s.x, s.y), s.rgb) << "at " << s.x << "," << s.y;
  };
  check({{21, 21, 0xFF0000u}, {218, 118, 0xFF0000u}, {241, 21, 0x00FF00u}, {288, 58, 0x00FF00u}});

  big->fill = ui::clBlue;
  TRect part{0, 0, 50, 50};
  win::InvalidateRect(big->Handle(), &part, false);
  Process();
  check({{21, 21, 0x0000FFu}, {69, 69, 0x0000FFu}, {71, 71, 0xFF0000u}, {218, 118, 0xFF0000u},
         {241, 21, 0x00FF00u}});

  NestingProbe* outer = Place<NestingProbe>(20, 130, 260, 60);
  Process();
  outer->inner = small;
  outer->fill = ui::clFuchsia;
  small->fill = ui::clYellow;
  outer->Invalidate();
  Process();
  check({{21, 131, 0xFF00FFu}, {278, 188, 0xFF00FFu}, {241, 21, 0xFFFF00u}, {288, 58, 0xFFFF00u},
         {218, 118, 0xFF0000u}});
}

// A control that notes, while it paints into its buffer, whether a given
// rectangle of its client can take pixels.
class ClipProbe : public ProbeControl {
 public:
  explicit ClipProbe(rtl::TComponent* owner) : ProbeControl(owner) {}
  TRect watched{};
  std::vector<bool> watchedVisible;

 protected:
  void DoPaint() override {
    ProbeControl::DoPaint();
    watchedVisible.push_back(gdi::RectVisible(cxCanvas()->Handle(), &watched) != 0);
  }
};

// A control that clips its children paints around them only: its buffer
// takes no pixels under a visible child, the screen shows the parent's new
// pixels in the repainted part around the child, the child's own pixels
// over it and the old ones outside the part. A hidden child is painted
// over like any other part.
TEST_F(BaseControlTest, BufferedPaintLeavesOutWhatChildrenCover) {
  ClipProbe* parent = Place<ClipProbe>(20, 20, 200, 100);
  auto* child = rtl::Create<ProbeControl>(form());
  child->SetParent(parent);
  child->SetBounds(40, 30, 60, 40);
  child->fill = ui::clLime;
  child->HandleNeeded();
  Process();
  ASSERT_NE(win::GetWindowLongW(parent->Handle(), win::GWL_STYLE) & win::WS_CLIPCHILDREN, 0);
  struct Case {
    const char* name;
    bool childVisible;
    TRect part;  // repainted, in the parent's client
    TColor fill;
  };
  const Case cases[] = {
      {"whole client", true, TRect{0, 0, 200, 100}, ui::clBlue},
      // The buffer's origin is the part's corner, not the client's.
      {"part off the corner", true, TRect{30, 25, 150, 90}, ui::clYellow},
      {"child hidden", false, TRect{30, 25, 150, 90}, ui::clFuchsia},
  };
  unsigned outside = 0xFF0000u;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    child->SetVisible(c.childVisible);
    Process();
    parent->fill = c.fill;
    parent->watched = TRect{45, 35, 95, 65};  // inside the child
    parent->watchedVisible.clear();
    win::InvalidateRect(parent->Handle(), &c.part, false);
    Process();
    ASSERT_FALSE(parent->watchedVisible.empty());
    EXPECT_EQ(parent->watchedVisible.back(), !c.childVisible);
    const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
    const unsigned fill = ui::ColorToRGB(c.fill);
    const unsigned rgb = ((fill & 0xFFu) << 16) | (fill & 0xFF00u) | ((fill >> 16) & 0xFFu);
    // Around the child, inside the part.
    EXPECT_EQ(Pixel(shot, 20 + 31, 20 + 26), rgb);
    EXPECT_EQ(Pixel(shot, 20 + 120, 20 + 80), rgb);
    EXPECT_EQ(Pixel(shot, 20 + 38, 20 + 50), rgb);
    // Over the child.
    EXPECT_EQ(Pixel(shot, 20 + 70, 20 + 50), c.childVisible ? 0x00FF00u : rgb);
    // Outside the part: what the first case left.
    if (c.part.left > 0) { EXPECT_EQ(Pixel(shot, 20 + 10, 20 + 10), outside); }
    if (c.part.left == 0) outside = rgb;
  }
  // A child shaped to its left half: the parent shows in the right half.
  child->SetVisible(true);
  win::SetWindowRgn(child->Handle(), gdi::CreateRectRgn(0, 0, 30, 40), win::TRUE);
  Process();
  parent->fill = ui::clBlue;
  parent->watchedVisible.clear();
  parent->Invalidate();
  Process();
  ASSERT_FALSE(parent->watchedVisible.empty());
  EXPECT_TRUE(parent->watchedVisible.back());
  const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  EXPECT_EQ(Pixel(shot, 20 + 50, 20 + 50), 0x00FF00u);
  EXPECT_EQ(Pixel(shot, 20 + 85, 20 + 50), 0x0000FFu);
}

TEST_F(BaseControlTest, PaintMessageWithADeviceContextTakesTheStandardPath) {
  ProbeControl* c = MakeProbe();
  core::TcxBitmap bitmap(200, 100, ui::pf32bit);
  c->paints.clear();
  c->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(bitmap.Canvas()->Handle()), 0);
  EXPECT_EQ(c->paints, (std::vector<std::string>{"paint(dc)"}));
}

// A control with a frame of its own around the client: the frame is painted
// through PaintNonClientArea, and a print of the whole window takes it too.
class FramedProbe : public ProbeControl {
 public:
  explicit FramedProbe(rtl::TComponent* owner) : ProbeControl(owner) {}
  void Dispatch(void* message) override {
    ProbeControl::Dispatch(message);
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg == win::WM_NCCALCSIZE && m.LParam) {
      auto* r = reinterpret_cast<win::RECT*>(m.LParam);
      r->left += 4; r->top += 4; r->right -= 4; r->bottom -= 4;
    }
  }

 protected:
  bool HasNonClientArea() override { return true; }
  TRect GetClientOffsets() override { return TRect{4, 4, 4, 4}; }
  void PaintNonClientArea(core::TcxCanvas* canvas) override {
    canvas->FillRect(TRect{0, 0, Width(), Height()}, ui::clLime);
  }
};

TEST_F(BaseControlTest, OwnFrameIsPaintedAroundTheClientAndPrinted) {
  FramedProbe* c = Place<FramedProbe>(20, 20, 100, 60);
  c->fill = ui::clBlue;
  win::RedrawWindow(c->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
  Process();
  EXPECT_EQ(c->ClientWidth(), 92);
  const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
  EXPECT_EQ(Pixel(shot, 20 + 1, 20 + 1), 0x00FF00u);      // frame
  EXPECT_EQ(Pixel(shot, 20 + 98, 20 + 58), 0x00FF00u);
  EXPECT_EQ(Pixel(shot, 20 + 50, 20 + 30), 0x0000FFu);    // client
  core::TcxBitmap printed(100, 60, ui::pf32bit);
  c->Perform(win::WM_PRINT, reinterpret_cast<win::WPARAM>(printed.Canvas()->Handle()), win::PRF_NONCLIENT);
  EXPECT_EQ(printed.Canvas()->Pixels(1, 1), ui::clLime);
}

struct EraseCase {
  const char* name;
  bool memoryMark;   // WParam equals LParam
  int result;
  bool filled;
};
const EraseCase kErases[] = {
    {"SystemEraseOfOpaqueBufferedControlDrawsNothing", false, 0, false},
    {"EraseIntoTheMemoryContextFillsWithTheBrush", true, 1, true},
};

class EraseTest : public BaseControlTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseTest, AnswersAndDraws) {
  const EraseCase& e = GetParam();
  ProbeControl* c = MakeProbe();
  c->SetColor(ui::clBlue);
  core::TcxBitmap bitmap(200, 100, ui::pf32bit);
  bitmap.Canvas()->Brush()->SetColor(ui::clWhite);
  bitmap.Canvas()->FillRect(TRect{0, 0, 200, 100});
  const auto dc = reinterpret_cast<win::WPARAM>(bitmap.Canvas()->Handle());
  const win::LRESULT result = c->Perform(win::WM_ERASEBKGND, dc, e.memoryMark ? win::LPARAM(dc) : 0);
  EXPECT_EQ(result, e.result);
  EXPECT_EQ(bitmap.Canvas()->Pixels(10, 10) == ui::clBlue, e.filled);
}

INSTANTIATE_TEST_SUITE_P(Cases, EraseTest, ::testing::ValuesIn(kErases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseControlTest, BorderSizeIsZeroWithoutABorderWhateverThePainter) {
  ProbeControl* c = MakeProbe();
  EXPECT_EQ(c->BorderSize(), 0);
  c->SetBorderStyle(TcxControlBorderStyle::cxcbsDefault);
  EXPECT_EQ(c->BorderSize(), c->LookAndFeelPainter()->BorderSize());
}

// ---- mouse, focus and capture ---------------------------------------------------------------------

TEST_F(BaseControlTest, ClickFocusesAndHoldsTheButtonUntilRelease) {
  ProbeControl* c = MakeProbe();
  MouseDown(c, 50, 40);
  EXPECT_TRUE(c->Focused());
  EXPECT_TRUE(c->MouseButtonPressed());
  EXPECT_EQ(c->MouseDownPos().x, 50);
  EXPECT_EQ(c->ActivateType(), TcxControlActivateType::atOther);
  ASSERT_EQ(c->afterDowns.size(), 1u);
  EXPECT_EQ(c->afterDowns[0].x, 50);
  MouseUp(c, 50, 40);
  EXPECT_FALSE(c->MouseButtonPressed());
}

// A control whose after-processing of a message raises (the focus entry,
// the after-mouse-down step).
class RaisingAfterControl : public TcxControl {
 public:
  explicit RaisingAfterControl(rtl::TComponent* owner) : TcxControl(owner) {}
  bool raiseOnFocus = false;
  bool raiseAfterDown = false;
  int focusEntries = 0;

 protected:
  void FocusEnter() override {
    ++focusEntries;
    if (raiseOnFocus) throw rtl::Exception(u"focus refused");
  }
  void AfterMouseDown(ui::TMouseButton button, int x, int y) override {
    TcxControl::AfterMouseDown(button, x, y);
    if (raiseAfterDown) throw rtl::Exception(u"after down refused");
  }
};

// An exception from the after-processing of a message reaches the
// application's exception handler as any other does: the process goes on.
TEST_F(BaseControlTest, AnErrorAfterAMessageReachesTheApplicationsHandler) {
  struct ErrorLog {
    void Add(rtl::TObject*, rtl::Exception* e) { messages.push_back(rtl::StringToUtf8(e->Message())); }
    std::vector<std::string> messages;
  } errors;
  ui::Application->SetOnException(ui::TExceptionEvent::bind<&ErrorLog::Add>(&errors));
  rtl::ScopeExit restore([] { ui::Application->SetOnException(nullptr); });
  auto* c = Place<RaisingAfterControl>(20, 20, 200, 100);
  c->raiseOnFocus = true;
  MouseDown(c, 50, 40);
  MouseUp(c, 50, 40);
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(c->focusEntries, 1);
  ASSERT_FALSE(errors.messages.empty());
  EXPECT_EQ(errors.messages.front(), "focus refused");
  errors.messages.clear();
  c->raiseAfterDown = true;
  MouseDown(c, 60, 40);
  MouseUp(c, 60, 40);
  EXPECT_EQ(errors.messages, std::vector<std::string>{"after down refused"});
  EXPECT_FALSE(c->MouseButtonPressed()) << "the control still takes the release";
}

TEST_F(BaseControlTest, CancelModeEndsThePressAndTheCaptureObject) {
  ProbeControl* c = MakeProbe();
  struct CaptureObject : rtl::TObject, IcxMouseCaptureObject {
    int cancels = 0;
    void DoCancelMode() override { ++cancels; }
  } first, second;
  MouseDown(c, 50, 40);
  c->SetMouseCaptureObject(&first);
  EXPECT_EQ(win::GetCapture(), c->Handle());
  c->SetMouseCaptureObject(&second);
  EXPECT_EQ(first.cancels, 1);
  c->Perform(win::WM_CANCELMODE, 0, 0);
  EXPECT_EQ(second.cancels, 1);
  EXPECT_EQ(c->MouseCaptureObject(), nullptr);
  EXPECT_FALSE(c->MouseButtonPressed());
  EXPECT_EQ(win::GetCapture(), nullptr);
}

// A control wider than 16-bit coordinates reads the click from the cursor.
TEST_F(BaseControlTest, ClickBeyond32768PixelsKeepsItsTrueCoordinate) {
  ProbeControl* c = MakeProbe(-39400, 0, 50000, 100);
  MouseDown(c, 40000, 30);
  ASSERT_EQ(c->afterDowns.size(), 1u);
  EXPECT_EQ(c->afterDowns[0].x, 40000);
  MouseUp(c, 40000, 30);
}

// A mouse-down handler that frees its control (as closing a form does)
// leaves nothing that touches the freed control afterwards.
class SelfDestroyingHandler : public BaseControlTest {
 public:
  void OnMouseDown(rtl::TObject* sender, ui::TMouseButton, ui::TShiftState, int, int) {
    static_cast<rtl::TObject*>(sender)->Free();
    freed = true;
  }
  bool freed = false;
};

TEST_F(SelfDestroyingHandler, MouseDownThatFreesTheControlIsSurvived) {
  ProbeControl* c = MakeProbe();
  c->SetOnMouseDown(ui::TMouseEvent::bind<&SelfDestroyingHandler::OnMouseDown>(this));
  const win::POINT p = ScreenPoint(c, 50, 40);
  MouseDown(c, 50, 40);
  EXPECT_TRUE(freed);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(form()->ControlCount(), 0);
}

// A middle click released without moving keeps autoscrolling on; the next
// click ends it and never reaches the control.
TEST_F(BaseControlTest, MiddleClickAutoscrollEndsAtTheNextClickWhichItSwallows) {
  ProbeControl* c = MakeProbe();
  c->verticalBar = true;
  c->UpdateScrollBars();
  ASSERT_TRUE(c->VScrollBarVisible());
  const win::POINT p = ScreenPoint(c, 50, 40);
  win::headless::MouseMove(p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Middle, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Middle, p.x, p.y);
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  EXPECT_EQ(c->leftDowns, 0);
  EXPECT_FALSE(c->IsScrollingContent());
  EXPECT_EQ(win::GetCapture(), nullptr);
  EXPECT_TRUE(c->scrolls.empty());
}

class EnterLeaveCounter {
 public:
  void OnEnter(rtl::TObject*) { lines.push_back("enter"); }
  void OnLeave(rtl::TObject*) { lines.push_back("leave"); }
  std::vector<std::string> lines;
};

TEST_F(BaseControlTest, MouseEnterAndLeaveAlternateStrictlyAndIgnoreChildren) {
  ProbeControl* c = MakeProbe();
  EnterLeaveCounter counter;
  c->SetOnMouseEnter(rtl::TNotifyEvent::bind<&EnterLeaveCounter::OnEnter>(&counter));
  c->SetOnMouseLeave(rtl::TNotifyEvent::bind<&EnterLeaveCounter::OnLeave>(&counter));
  auto child = reinterpret_cast<win::LPARAM>(form());
  c->Perform(ui::CM_MOUSELEAVE, 0, 0);      // no enter yet: nothing
  c->Perform(ui::CM_MOUSEENTER, 0, 0);
  c->Perform(ui::CM_MOUSEENTER, 0, 0);      // a second enter: nothing
  c->Perform(ui::CM_MOUSELEAVE, 0, child);  // another control's: ignored
  c->Perform(ui::CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(counter.lines, (std::vector<std::string>{"enter", "leave"}));
}

// ---- wheel and keys ------------------------------------------------------------------------------

struct WheelCase {
  const char* name;
  std::vector<int> deltas;
  int lines;
  TcxMouseWheelScrollingKind kind;
  std::vector<std::string> scrolls;
};

const WheelCase kWheels[] = {
    {"TwoHalfNotchesMakeOneStep", {60, 60}, 1, TcxMouseWheelScrollingKind::mwskVertical, {"VLineUp"}},
    {"SignChangeRestartsTheSum", {60, -60, -60}, 1, TcxMouseWheelScrollingKind::mwskVertical, {"VLineDown"}},
    {"BigDeltaCountsAsOneNotch", {240}, 1, TcxMouseWheelScrollingKind::mwskVertical, {"VLineUp"}},
    {"ThreeLinesPerNotch", {-120}, 3, TcxMouseWheelScrollingKind::mwskVertical,
     {"VLineDown", "VLineDown", "VLineDown"}},
    {"HorizontalKindScrollsLeft", {120}, 1, TcxMouseWheelScrollingKind::mwskHorizontal, {"HLineUp"}},
    {"PagePerNotchIsVerticalEvenForHorizontalKind", {120}, -1, TcxMouseWheelScrollingKind::mwskHorizontal,
     {"VPageUp"}},
    {"NoScrollingKindLeavesTheWheel", {120, 120}, 1, TcxMouseWheelScrollingKind::mwskNone, {}},
};

class WheelTest : public BaseControlTest, public ::testing::WithParamInterface<WheelCase> {
 protected:
  void TearDown() override {
    ui::Mouse()->SetWheelScrollLines(3);
    BaseControlTest::TearDown();
  }
};

TEST_P(WheelTest, AccumulatesNotchesIntoSteps) {
  const WheelCase& w = GetParam();
  ProbeControl* c = MakeProbe();
  c->wheelKind = w.kind;
  ui::Mouse()->SetWheelScrollLines(w.lines);
  for (int delta : w.deltas)
    c->Perform(ui::CM_MOUSEWHEEL, win::WPARAM(win::MAKELONG(0, win::WORD(short(delta)))), 0);
  EXPECT_EQ(c->scrolls, w.scrolls);
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelTest, ::testing::ValuesIn(kWheels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseControlTest, DialogCodeSumsTheKeysAndDropsTabWhileCtrlIsDown) {
  ProbeControl* c = MakeProbe();
  c->SetKeys(TcxKeys{TcxKey::kArrows, TcxKey::kTab});
  EXPECT_EQ(c->Perform(win::WM_GETDLGCODE, 0, 0), 3);
  win::headless::KeyDown(win::VK_CONTROL);
  Process();
  EXPECT_EQ(c->Perform(win::WM_GETDLGCODE, 0, 0), 1);
  win::headless::KeyUp(win::VK_CONTROL);
  Process();
}

// A popup menu of the library's kind that answers one short-cut key.
class FakeMenu : public rtl::TComponent, public IcxPopupMenu {
 public:
  explicit FakeMenu(rtl::TComponent* owner) : rtl::TComponent(owner) {}
  bool IsShortCutKey(ui::TMessage& message) override { return message.WParam == 'K'; }
  void Popup(int, int) override { ++popups; }
  int popups = 0;
};

TEST_F(BaseControlTest, PopupMenuIsKeptOnlyWhenItIsOneAndForgottenWhenFreed) {
  ProbeControl* c = MakeProbe();
  testing::Owned<rtl::TComponent> notAMenu(rtl::Create<rtl::TComponent>(nullptr));
  c->SetPopupMenu(notAMenu.get());
  EXPECT_EQ(c->PopupMenu(), nullptr);
  auto* menu = rtl::Create<FakeMenu>(nullptr);
  c->SetPopupMenu(menu);
  EXPECT_EQ(c->PopupMenu(), menu);
  menu->Free();
  EXPECT_EQ(c->PopupMenu(), nullptr);
}

TEST_F(BaseControlTest, ShortCutOfAnOuterControlsMenuIsTakenInAnInnerControl) {
  ProbeControl* outer = MakeProbe(10, 10, 300, 200);
  auto* middle = rtl::Create<ui::TCustomControl>(form());
  middle->SetParent(outer);
  auto* inner = rtl::Create<ProbeControl>(form());
  inner->SetParent(middle);
  testing::Owned<FakeMenu> menu(rtl::Create<FakeMenu>(nullptr));
  outer->SetPopupMenu(menu.get());
  EXPECT_EQ(inner->Perform(ui::CN_KEYDOWN, 'K', 0), 1);
  EXPECT_EQ(inner->Perform(ui::CN_KEYDOWN, 'J', 0), 0);
  outer->SetPopupMenu(nullptr);
}

// ---- unit routines -------------------------------------------------------------------------------

struct TrackedCaller : IcxMouseTrackingCaller {
  int leaves = 0;
  void MouseLeave() override { ++leaves; }
};

TEST_F(BaseControlTest, MouseTrackingReportsTheLeaveOnceOnTheNextPoll) {
  ProbeControl* c = MakeProbe();
  TrackedCaller caller;
  MouseMove(c, 10, 10);
  BeginMouseTracking(c, TRect{0, 0, 50, 50}, &caller);
  BeginMouseTracking(c, TRect{0, 0, 50, 50}, &caller);  // one timer per caller
  EXPECT_EQ(MouseTrackingCount(), 1);
  Advance(30);
  EXPECT_EQ(caller.leaves, 0);
  MouseMove(c, 120, 10);  // still on the control, off the tracked rectangle
  Advance(9);
  EXPECT_EQ(caller.leaves, 0);
  Advance(1);
  EXPECT_EQ(caller.leaves, 1);
  EXPECT_FALSE(IsMouseTracking(&caller));
  Advance(50);
  EXPECT_EQ(caller.leaves, 1);
}

// A control whose leave ends the tracking itself: the poll that sent the
// leave must not touch its timer, which went with it.
TEST_F(BaseControlTest, MouseTrackingEndedByTheControlsOwnLeaveStopsThere) {
  ProbeControl* c = MakeProbe();
  TrackedCaller caller;
  int controlLeaves = 0;
  c->SetOnMouseLeave(rtl::TNotifyEvent::fromClosure(this, [&](rtl::TObject*) {
    ++controlLeaves;
    EndMouseTracking(&caller);
  }));
  MouseMove(c, 10, 10);
  BeginMouseTracking(c, TRect{0, 0, 50, 50}, &caller);
  MouseMove(c, 500, 500);  // off the control
  Advance(10);
  EXPECT_EQ(controlLeaves, 1);
  EXPECT_FALSE(IsMouseTracking(&caller));
  EXPECT_EQ(MouseTrackingCount(), 0);
  EXPECT_EQ(caller.leaves, 0);  // the control ended it: no second report
  c->SetOnMouseLeave({});
}

struct DragDetectCase {
  const char* name;
  int dx, dy;         // pointer move from the start point (0, 0: none)
  bool releaseFirst;  // a button up before the move
  bool escape;
  TcxDragDetect expected;
};
const DragDetectCase kDragDetects[] = {
    {"MoveInsideTheZoneThenReleaseIsNoDrag", 3, 3, true, false, TcxDragDetect::ddNone},
    {"LeavingTheEightPixelSquareIsADrag", 4, 0, false, false, TcxDragDetect::ddDrag},
    {"EscapeCancels", 0, 0, false, true, TcxDragDetect::ddCancel},
};

class DragDetectTest : public BaseControlTest, public ::testing::WithParamInterface<DragDetectCase> {};

TEST_P(DragDetectTest, EndsAsThePointerAndKeysSay) {
  const DragDetectCase& d = GetParam();
  ProbeControl* c = MakeProbe();
  const win::POINT start = ScreenPoint(c, 50, 50);
  win::headless::MouseMove(start.x, start.y);
  Process();
  if (d.escape) win::headless::KeyDown(win::VK_ESCAPE);
  if (d.releaseFirst) {
    if (d.dx || d.dy) win::headless::MouseMove(start.x + d.dx, start.y + d.dy);
    win::headless::MouseUp(win::MouseButton::Left, start.x + d.dx, start.y + d.dy);
  } else if (d.dx || d.dy) {
    win::headless::MouseMove(start.x + d.dx, start.y + d.dy);
  }
  EXPECT_EQ(cxDragDetect(c->Handle(), ui::TPoint{start.x, start.y}), d.expected);
  EXPECT_EQ(win::GetCapture(), nullptr);
  if (d.escape) win::headless::KeyUp(win::VK_ESCAPE);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragDetectTest, ::testing::ValuesIn(kDragDetects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseControlTest, LayeredAttributesMakeAndUnmakeALayeredWindow) {
  auto layered = [this] {
    return (win::GetWindowLongPtrW(form()->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0;
  };
  cxSetLayeredWindowAttributes(form()->Handle(), 255);  // not layered: nothing changes
  EXPECT_FALSE(layered());
  cxSetLayeredWindowAttributes(form()->Handle(), 128);
  EXPECT_TRUE(layered());
  cxSetLayeredWindowAttributes(form()->Handle(), 255);
  EXPECT_FALSE(layered());
}

TEST_F(BaseControlTest, HandleCanBeAllocatedThroughAParentFormWithoutAWindowYet) {
  testing::Owned<ui::TForm> other(rtl::Create<ui::TForm>(nullptr));
  auto* panel = rtl::Create<ui::TCustomControl>(other.get());
  EXPECT_FALSE(CanAllocateHandle(panel));  // no parent at all
  panel->SetParent(other.get());
  EXPECT_FALSE(other->HandleAllocated());
  EXPECT_TRUE(CanAllocateHandle(panel));
  EXPECT_FALSE(CanAllocateHandle(nullptr));
}

TEST(ControlRoutines, AutoscrollSpeedGrowsWithDistanceUpToTwelve) {
  EXPECT_EQ(cxAutoScrollSpeed(65, 32), 10);
  EXPECT_EQ(cxAutoScrollSpeed(70, 32), 11);
  EXPECT_EQ(cxAutoScrollSpeed(71, 32), 12);
  EXPECT_EQ(cxAutoScrollSpeed(500, 32), 12);
}

TEST_F(BaseControlTest, HourglassNestsAndRestoresTheCursorBeforeTheFirstShow) {
  ui::Screen->SetCursor(ui::crCross);
  ShowHourglassCursor();
  ShowHourglassCursor();
  HideHourglassCursor();
  EXPECT_EQ(ui::Screen->Cursor(), ui::crHourGlass);
  HideHourglassCursor();
  EXPECT_EQ(ui::Screen->Cursor(), ui::crCross);
  HideHourglassCursor();  // unbalanced: nothing
  EXPECT_EQ(ui::Screen->Cursor(), ui::crCross);
  ui::Screen->SetCursor(ui::crDefault);
}

TEST_F(BaseControlTest, ControlCursorsAreRegisteredInTheScreen) {
  MakeProbe();
  ASSERT_EQ(ControlCursorTable().size(), 26u);
  for (const ControlCursor& c : ControlCursorTable()) {
    EXPECT_NE(c.id, 2118);
    EXPECT_NE(ui::Screen->Cursors(c.id), ui::Screen->Cursors(ui::crDefault)) << c.resource;
  }
}

// ---- locked-state image ---------------------------------------------------------------------------

class LockedOptions : public TcxLockedStateImageOptions {
 public:
  LockedOptions(rtl::TComponent* owner, ui::TFont* followed) : TcxLockedStateImageOptions(owner), followed_(followed) {}

 protected:
  ui::TFont* GetFont() override { return followed_; }

 private:
  ui::TFont* followed_;
};

class LockedHelper : public TcxLockedStatePaintHelper {
 public:
  LockedHelper(TcxControl* control, TcxLockedStateImageOptions* options)
      : TcxLockedStatePaintHelper(control), control_(control), options_(options) {}

 protected:
  TcxLockedStateImageOptions* GetOptions() override { return options_; }
  TcxControl* GetControl() override { return control_; }

 private:
  TcxControl* control_;
  TcxLockedStateImageOptions* options_;
};

TEST_F(BaseControlTest, NestedLockedPaintCapturesOnceAndReleasesAtTheOutermostEnd) {
  ProbeControl* c = MakeProbe();
  testing::Owned<LockedOptions> options(rtl::Create<LockedOptions>(c, c->Font()));
  LockedHelper helper(c, options.get());
  helper.BeginLockedPaint(TcxLockedStateImageShowingMode::lsimPending);
  helper.BeginLockedPaint(TcxLockedStateImageShowingMode::lsimPending);
  helper.EndLockedPaint();
  core::TcxBitmap* image = helper.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 200);
  EXPECT_EQ(image->Canvas()->Pixels(100, 50), ui::clRed);  // the captured content
  helper.EndLockedPaint();
  EXPECT_EQ(helper.GetImage(), nullptr);
}

TEST_F(BaseControlTest, DarkEffectDimsTheCapturedPicture) {
  ProbeControl* c = MakeProbe();
  c->fill = ui::clWhite;
  c->Invalidate();
  Process();
  testing::Owned<LockedOptions> options(rtl::Create<LockedOptions>(c, c->Font()));
  options->SetEffect(TcxLockedStateImageEffect::lsieDark);
  LockedHelper helper(c, options.get());
  helper.BeginLockedPaint(TcxLockedStateImageShowingMode::lsimPending);
  core::TcxBitmap* image = helper.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->Canvas()->Pixels(5, 5), ui::clWhite);
  helper.EndLockedPaint();
}

// The locked picture is what the control shows once its pending paints are
// done: a change not painted yet and a child control are in it, also when
// the window shows nothing (its form hidden) and the picture is painted.
TEST_F(BaseControlTest, LockedPictureHoldsPendingChangesAndChildren) {
  ProbeControl* c = MakeProbe();
  ProbeControl* child = rtl::Create<ProbeControl>(form());
  child->SetParent(c);
  child->SetBounds(10, 10, 30, 20);
  child->fill = ui::clBlue;
  Process();
  testing::Owned<LockedOptions> options(rtl::Create<LockedOptions>(c, c->Font()));
  LockedHelper helper(c, options.get());
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "form hidden");
    if (!shown) form()->Hide();
    c->fill = shown ? ui::clLime : ui::clYellow;
    c->Invalidate();  // not painted yet
    helper.BeginLockedPaint(TcxLockedStateImageShowingMode::lsimPending);
    core::TcxBitmap* image = helper.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Canvas()->Pixels(100, 50), c->fill);
    EXPECT_EQ(image->Canvas()->Pixels(15, 15), ui::clBlue);
    helper.EndLockedPaint();
  }
}

// A control that shows its locked picture while its helper holds one.
class LockedProbe : public ProbeControl, public IcxLockedStatePaint {
 public:
  using ProbeControl::ProbeControl;
  core::TcxBitmap* GetImage() override { return helper ? helper->GetImage() : nullptr; }
  ui::TWinControl* GetTopmostControl() override { return this; }
  TcxLockedStatePaintHelper* helper = nullptr;
};

// The picture is what the window showed when the lock began; it is copied
// only once something paints during the lock, so a lock during which nothing
// paints costs no copy and no repaint at its end.
TEST_F(BaseControlTest, LockedPictureIsTakenWhenSomethingPaintsDuringTheLock) {
  auto* c = Place<LockedProbe>(20, 20, 200, 100);
  testing::Owned<LockedOptions> options(rtl::Create<LockedOptions>(c, c->Font()));
  LockedHelper helper(c, options.get());
  c->helper = &helper;
  Process();
  // Nothing paints: no picture, nothing painted again.
  c->paints.clear();
  helper.BeginLockedPaint(TcxLockedStateImageShowingMode::lsimPending);
  EXPECT_FALSE(helper.IsActive());
  helper.EndLockedPaint();
  Process();
  EXPECT_TRUE(c->paints.empty());
  // A change painted during the lock: the window keeps showing the red the
  // lock began with, and the change once the lock ends.
  helper.BeginLockedPaint(TcxLockedStateImageShowingMode::lsimPending);
  c->fill = ui::clLime;
  c->Invalidate();
  Process();
  EXPECT_TRUE(helper.IsActive());
  EXPECT_EQ(Pixel(win::headless::Screenshot(form()->Handle()), 120, 70), 0xFF0000u);
  helper.EndLockedPaint();
  Process();
  EXPECT_EQ(Pixel(win::headless::Screenshot(form()->Handle()), 120, 70), 0x00FF00u);
  c->helper = nullptr;
}

// Moved before anything painted, the window no longer shows the picture
// where it was: the control paints it instead of the pixels now there.
TEST_F(BaseControlTest, LockedPictureOfAMovedWindowIsPainted) {
  auto* c = Place<LockedProbe>(20, 20, 200, 100);
  testing::Owned<LockedOptions> options(rtl::Create<LockedOptions>(c, c->Font()));
  LockedHelper helper(c, options.get());
  Process();
  helper.BeginLockedPaint(TcxLockedStateImageShowingMode::lsimPending);
  c->SetBounds(80, 20, 200, 100);
  core::TcxBitmap* image = helper.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Canvas()->Pixels(190, 50), ui::clRed);  // not the form beside the old place
  helper.EndLockedPaint();
}

TEST_F(BaseControlTest, LockedOptionsFontFollowsTheControlUntilAssigned) {
  ProbeControl* c = MakeProbe();
  testing::Owned<LockedOptions> options(rtl::Create<LockedOptions>(c, c->Font()));
  EXPECT_TRUE(options->AssignedValues().empty());
  EXPECT_FALSE(options->IsTextStored());
  ui::TFont other;
  other.SetSize(20);
  options->SetFont(&other);
  EXPECT_TRUE(options->AssignedValues().contains(TcxLockedStateImageAssignedValue::lsiavFont));
  options->SetAssignedValues({});
  EXPECT_EQ(options->Font()->Size(), c->Font()->Size());
  EXPECT_TRUE(options->AssignedValues().empty());
  options->SetText(u"Busy");
  EXPECT_TRUE(options->IsTextStored());
}

}  // namespace
}  // namespace lookandfeel
