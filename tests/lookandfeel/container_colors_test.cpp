// The container's colours under a skin (the skin painter's background, text
// and border colours per editor state, unless the style assigns its own),
// the container's unit routines (string comparison, band invalidation,
// shadow regions, theme use, buttons), the platform queries that answer
// false on this system, and the base control's pieces the container leans
// on: its component state seen through an interface, the focus a click on
// a child scroll bar gives, and a scroll bar's context-menu event.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/core/dxThemeManager.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxLookAndFeelPainters_classic.h"
#include "lib/lookandfeel/cxScrollBar.h"
#include "platform/gdi/region.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/paint.h"
#include "tests/lookandfeel/control_fixture.h"
#include "tests/lookandfeel/open_themes.h"

namespace lookandfeel {
namespace {

using testing::ControlTest;
using Kind = TcxEditStateColorKind;

// A skin whose editor colours tell the state apart.
class ColorsSkinPainter : public TcxUltraFlatLookAndFeelPainter {
 public:
  // This name is the key PlaceSkinned() passes to SetSkinName(), so the two strings have to stay
  // equal for the painter to be picked.
  String LookAndFeelName() override { return u"ColorsSkin"; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return TcxLookAndFeelStyle::lfsSkin; }
  // Each state gets a colour of its own, so a wrong state kind fails the colour comparison too.
  // The default branch covers the kinds the tests do not expect with a fourth colour that appears
  // in none of the test rows.
  TColor DefaultEditorBackgroundColorEx(TcxEditStateColorKind AKind) override {
    switch (AKind) {
      case Kind::esckNormal: return ui::TColor(0x00E0FFE0);
      case Kind::esckInactive: return ui::TColor(0x00FFE0E0);
      case Kind::esckDisabled: return ui::TColor(0x00C0C0C0);
      default: return ui::TColor(0x00E0E0FF);
    }
  }
  // Only the disabled kind differs. The normal and inactive kinds share 0x00400000, so the text
  // colour alone cannot tell those two apart, while the background colours do.
  TColor DefaultEditorTextColorEx(TcxEditStateColorKind AKind) override {
    return AKind == Kind::esckDisabled ? ui::TColor(0x00606060) : ui::TColor(0x00400000);
  }
  // The highlighted border is the one expected for the focused row. The unfocused and disabled
  // rows expect the plain one.
  TColor GetContainerBorderColor(bool AIsHighlightBorder) override {
    return AIsHighlightBorder ? ui::TColor(0x000000C0) : ui::TColor(0x00008000);
  }
};

// A real edit that also answers the container's inner-control interface. The container is found
// through Parent(), so GetControlContainer() gives null until SetParent() has put the edit into a
// TcxContainer.
class InnerEditBox : public ui::TEdit, public IcxContainerInnerControl {
 public:
  explicit InnerEditBox(rtl::TComponent* AOwner) : ui::TEdit(AOwner) {}
  ui::TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override { return dynamic_cast<TcxContainer*>(Parent()); }
};

class ContainerColors : public ControlTest {
 protected:
  // Builds the skinned container at (10, 10), 120 x 30, with its inner edit, plus a second edit to
  // take the focus away. The painter is registered before its name is given to the style, and
  // ownership of it passes to the manager as a unique_ptr. The fields edit and other are valid
  // only after this call.
  TcxContainer* PlaceSkinned() {
    cxLookAndFeelPaintersManager()->Register(std::make_unique<ColorsSkinPainter>());
    auto* c = Place<TcxContainer>(10, 10, 120, 30);
    c->Style()->LookAndFeel()->SetNativeStyle(false);
    c->Style()->LookAndFeel()->SetSkinName(u"ColorsSkin");
    // With no transparent border and a single line, the border colour lies on the container's
    // outermost pixels. That is why the tests can read it at x = 10, the container's own left
    // edge.
    c->Style()->SetTransparentBorder(false);
    c->Style()->SetBorderStyle(TcxContainerBorderStyle::cbsSingle);
    edit = rtl::Create<InnerEditBox>(c);
    edit->SetParent(c);
    c->SetInnerControl(edit);
    other = Place<ui::TEdit>(10, 100, 80, 20);
    Process();
    return c;
  }
  // Reads one pixel of the form's screenshot as a COLORREF. The screenshot value holds red in bits
  // 16 to 23 and blue in the low byte, while a COLORREF holds red in the low byte, so the channels
  // are taken apart and rebuilt: 0x00FF8000 becomes RGB(255, 128, 0), which is 0x000080FF.
  gdi::COLORREF ScreenPixel(int x, int y) {
    const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
    // Rows are stored one after another, so the index is y * width + x. The cast makes the
    // multiplication run in size_t instead of int.
    const std::uint32_t v = shot.pixels[size_t(y) * shot.width + x];
    return gdi::RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  InnerEditBox* edit = nullptr;
  ui::TEdit* other = nullptr;
};

// Puts one container through three states and compares the state kind, the view info, the inner
// edit's own properties and the pixels on screen. Checking all four layers shows where a colour
// gets lost on its way from the painter to the window.
TEST_F(ContainerColors, ASkinColoursTheEditorByItsState) {
  TcxContainer* c = PlaceSkinned();
  ASSERT_TRUE(c->ViewInfo()->UseSkins);
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing. They get the
    // container and the other edit as arguments.
    void (*enter)(TcxContainer*, ui::TEdit*);
    Kind kind;
    TColor background, text, border;
  };
  const Case cases[] = {
      {"not focused", [](TcxContainer*, ui::TEdit* o) { o->SetFocus(); }, Kind::esckInactive, ui::TColor(0x00FFE0E0),
       ui::TColor(0x00400000), ui::TColor(0x00008000)},
      {"focused", [](TcxContainer* c, ui::TEdit*) { c->SetFocus(); }, Kind::esckNormal, ui::TColor(0x00E0FFE0),
       ui::TColor(0x00400000), ui::TColor(0x000000C0)},
      {"disabled", [](TcxContainer* c, ui::TEdit*) { c->SetEnabled(false); }, Kind::esckDisabled,
       ui::TColor(0x00C0C0C0), ui::TColor(0x00606060), ui::TColor(0x00008000)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.enter(c, other);
    // Parks the mouse well outside the container, which ends at (130, 40), so that a hot state
    // cannot change the border colour. What remains is the effect of focus and enabling.
    MouseMove(form(), 400, 400);
    Process();
    EXPECT_EQ(c->GetEditStateColorKind(), k.kind);
    EXPECT_EQ(c->ViewInfo()->BackgroundColor(), k.background);
    EXPECT_EQ(c->ViewInfo()->BorderColor, k.border);
    EXPECT_EQ(edit->Color(), k.background);
    EXPECT_EQ(edit->Font()->Color(), k.text);
    // On screen: the border, and the empty edit inside it in the background colour.
    EXPECT_EQ(ScreenPixel(10, 10 + 15), ui::ColorToRGB(k.border));
    // The point (70, 25) is the middle of the 120 x 30 container, so it falls inside the edit. The
    // edit has no text there that could cover the background.
    EXPECT_EQ(ScreenPixel(10 + 60, 10 + 15), ui::ColorToRGB(k.background));
    // Undoes the disabled row, so each pass starts from an enabled container; a disabled window
    // cannot take the focus.
    c->SetEnabled(true);
  }
}

TEST_F(ContainerColors, AssignedColoursWinOverTheSkin) {
  TcxContainer* c = PlaceSkinned();
  // Moves the focus off the container first, which makes the expected state kind at the end of the
  // test esckInactive.
  other->SetFocus();
  c->Style()->SetColor(ui::clYellow);
  c->Style()->SetBorderColor(ui::clRed);
  c->Style()->SetTextColor(ui::clNavy);
  Process();
  EXPECT_EQ(c->ViewInfo()->BackgroundColor(), ui::clYellow);
  EXPECT_EQ(c->ViewInfo()->BorderColor, ui::clRed);
  EXPECT_EQ(edit->Font()->Color(), ui::clNavy);
  EXPECT_EQ(ScreenPixel(10, 25), ui::ColorToRGB(ui::clRed));
  // Without the skin the style's colours are the same, the state kinds too.
  c->Style()->LookAndFeel()->SetSkinName(u"");
  // The skin change has to be worked off before UseSkins and the colours are read from the view
  // info again.
  Process();
  EXPECT_FALSE(c->ViewInfo()->UseSkins);
  EXPECT_EQ(c->ViewInfo()->BackgroundColor(), ui::clYellow);
  EXPECT_EQ(c->GetEditStateColorKind(), Kind::esckInactive);
}

// ---- unit routines ------------------------------------------------------------------------------

TEST(ContainerRoutines, StringsCompareWholeWithOrWithoutCase) {
  struct Case {
    const char16_t *a, *b;
    bool caseSensitive, same;
  };
  // The rows pair an exact match with a match that ignores case. Accented letters fold ("ção"
  // equals "ÇÃO"), and "ß" equals "SS" although the two texts differ in length. A soft hyphen, a
  // zero-width space, a byte order mark or a control character still makes the texts differ.
  const Case cases[] = {
      {u"Ação", u"Ação", true, true},   {u"Ação", u"AÇÃO", true, false}, {u"Ação", u"AÇÃO", false, true},
      {u"straße", u"STRASSE", false, true}, {u"abc", u"abd", false, false}, {u"", u"", true, true},
      {u"a", u"", false, false},
      // Characters the collation skips still make another text.
      {u"App\u00ADle", u"Apple", false, false}, {u"Ap\u200Bple", u"Apple", true, false},
      {u"\uFEFFApple", u"APPLE", false, false}, {u"Apple\u0001", u"Apple", true, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(InternalCompareString(k.a, k.b, k.caseSensitive), k.same)
        << rtl::StringToUtf8(k.a) << " / " << rtl::StringToUtf8(k.b) << " " << k.caseSensitive;
}

TEST(ContainerRoutines, ButtonsMapToTheLibrarysOwn) {
  EXPECT_EQ(ButtonTocxButton(ui::mbLeft), TcxMouseButton::cxmbLeft);
  EXPECT_EQ(ButtonTocxButton(ui::mbRight), TcxMouseButton::cxmbRight);
  EXPECT_EQ(ButtonTocxButton(ui::mbMiddle), TcxMouseButton::cxmbMiddle);
}

TEST(ContainerRoutines, TheShadowRegionKeepsTheCornersOutside) {
  // A probe point with the answer PtInRegion must give for it.
  struct Point {
    int x, y;
    bool inside;
  };
  struct Case {
    const char* what;
    // The second flag stands for a native style that draws a border. With it no region is made
    // even though a shadow is asked for.
    bool shadow, nativeWithBorder;
    TRect extent, exclude;
    std::vector<Point> points;  // empty: no region
  };
  const TRect bounds{0, 0, 97, 27};
  // With bounds of 97 x 27 the shadow reaches three pixels further, so (99, 29) is the last point
  // inside. The top-right corner (99, 1) and the bottom-left corner (1, 29) stay out. An extent of
  // 2 on the right and bottom pulls the edge from 100 x 30 back to 98 x 28, so (97, 27) is in and
  // (98, 28) is out. The cut rectangle is a hole in the region.
  const Case cases[] = {
      {"no shadow", false, false, {}, {}, {}},
      {"native frame", true, true, {}, {}, {}},
      {"plain", true, false, {}, {}, {{0, 0, true}, {99, 29, true}, {99, 1, false}, {1, 29, false}, {98, 3, true}}},
      {"pulled in", true, false, {0, 0, 2, 2}, {}, {{97, 27, true}, {98, 28, false}, {99, 29, false}}},
      {"with a cut", true, false, {}, {10, 10, 20, 20}, {{15, 15, false}, {5, 5, true}, {25, 15, true}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gdi::HRGN rgn = GetWindowShadowRegion(nullptr, bounds, k.extent, k.shadow, k.nativeWithBorder, k.exclude);
    // An empty point list means a null region is expected, and then the loop below has nothing to
    // probe.
    EXPECT_EQ(rgn == nullptr, k.points.empty());
    for (const Point& p : k.points) EXPECT_EQ(gdi::PtInRegion(rgn, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
    // The region belongs to the caller, so it is deleted here when there is one.
    if (rgn) gdi::DeleteObject(rgn);
  }
}

TEST_F(ContainerColors, VisualStylesAreUsedOnlyWhenAskedForAndAvailable) {
  // Opens themes for the length of this test. The first argument alone then decides between the
  // true and the false answer.
  testing::OpenThemesScope themes;
  EXPECT_TRUE(AreVisualStylesMustBeUsed(true, core::TdxThemedObjectType::totEdit));
  EXPECT_FALSE(AreVisualStylesMustBeUsed(false, core::TdxThemedObjectType::totEdit));
  // The platform's own styling of standard controls and painting on glass
  // do not exist here, themes or not.
  auto* edit = Place<ui::TEdit>(10, 10, 80, 20);
  EXPECT_FALSE(cxIsVCLThemesEnabled());
  EXPECT_FALSE(dxIsPaintOnGlass(edit));
}

// InternalInvalidate() should mark the part of r that lies outside inner. The test reads the
// window's update region back and probes it point by point.
TEST_F(ContainerColors, BandsAroundTheInnerRectangleAreInvalidated) {
  auto* target = Place<ui::TCustomControl>(10, 10, 100, 60);
  struct Point {
    int x, y;
    bool invalid;
  };
  struct Case {
    const char* what;
    TRect r, inner;
    std::vector<Point> points;
  };
  // For the frame row, (5, 30), (50, 5), (95, 30) and (50, 55) lie in the four bands. The point
  // (10, 10) is the first pixel of the inner rectangle and stays valid, as left and top edges
  // count as inside. An empty inner rectangle leaves the whole of r invalid, while an inner one
  // equal to r leaves nothing.
  const Case cases[] = {
      {"frame bands", {0, 0, 100, 60}, {10, 10, 90, 50},
       {{5, 30, true}, {50, 5, true}, {95, 30, true}, {50, 55, true}, {50, 30, false}, {10, 10, false}}},
      {"no inner rectangle", {0, 0, 100, 60}, {}, {{50, 30, true}, {0, 0, true}}},
      {"inner equals the whole", {0, 0, 100, 60}, {0, 0, 100, 60}, {{50, 30, false}, {0, 0, false}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Without this, the update region of the previous row would still be pending and would mix
    // with the new one.
    Process();  // nothing left to paint
    InternalInvalidate(target->Handle(), k.r, k.inner);
    // GetUpdateRgn() fills an existing region instead of creating one, so an empty region is made
    // first and deleted after the probes.
    gdi::HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
    win::GetUpdateRgn(target->Handle(), rgn, win::FALSE);
    for (const Point& p : k.points) EXPECT_EQ(gdi::PtInRegion(rgn, p.x, p.y) != 0, p.invalid) << p.x << "," << p.y;
    gdi::DeleteObject(rgn);
  }
}

// ---- the base control's pieces --------------------------------------------------------------------

class StateControl : public TcxControl {
 public:
  using TcxControl::TcxControl;
  using TcxControl::ExcludeState;
  using TcxControl::IncludeState;
  using TcxControl::SetDesigning;
};

TEST_F(ContainerColors, TheComponentStateIsSeenThroughItsInterface) {
  auto* c = Place<StateControl>(10, 10, 50, 50);
  // The queries go through the interface pointer, which is how code that does not know the
  // control's class would ask them.
  IcxControlComponentState* state = c;
  EXPECT_FALSE(state->IsDesigning());
  EXPECT_FALSE(state->IsLoading());
  EXPECT_FALSE(state->IsDestroying());
  // Each state is switched on, checked and switched off again before the next, so no answer can
  // come from a state left over.
  c->SetDesigning(true, false);
  EXPECT_TRUE(state->IsDesigning());
  c->SetDesigning(false, false);
  c->IncludeState(rtl::TComponentStateItem::csLoading);
  EXPECT_TRUE(state->IsLoading());
  c->ExcludeState(rtl::TComponentStateItem::csLoading);
  c->IncludeState(rtl::TComponentStateItem::csDestroying);
  EXPECT_TRUE(state->IsDestroying());
  // The control still lives after this test body, so the flag is taken off before its real
  // destruction.
  c->ExcludeState(rtl::TComponentStateItem::csDestroying);
}

// A control with both library scroll bars (windowed) over a large range.
class BarsControl : public TcxControl {
 public:
  explicit BarsControl(rtl::TComponent* AOwner) : TcxControl(AOwner) {}

 protected:
  // The vertical bar gets the range 0 to 500 and a page of 50, so there is something to scroll.
  // The horizontal one has an empty range. The click test looks at the vertical bar alone.
  void InitScrollBarsParameters() override {
    SetScrollBarInfo(TScrollBarKind::sbVertical, 0, 500, 1, 50, 0, true, true);
    SetScrollBarInfo(TScrollBarKind::sbHorizontal, 0, 0, 1, 10, 0, true, true);
  }
};

class BarsContainer : public TcxContainer {
 public:
  explicit BarsContainer(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}

 protected:
  bool NeedsInnerScrollBars() override { return true; }
};

// Each row builds a control with a vertical bar, clicks on the bar and looks at who has the focus.
// The container row has focusOnClick set and still expects no focus on itself, which separates the
// container's behaviour from the flag.
TEST_F(ContainerColors, AClickOnAChildScrollBarFocusesOnlyAControlThatWantsIt) {
  struct Case {
    const char* what;
    bool container, focusOnClick;
    bool focused;
  };
  const Case cases[] = {{"a control", false, true, true},
                        {"a control that is not focused by clicks", false, false, false},
                        {"a container", true, true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* other = Place<ui::TEdit>(300, 10, 80, 20);
    // The focus starts elsewhere, so finding it on the control afterwards can only be the work of
    // the click.
    other->SetFocus();
    TcxControl* control = nullptr;
    IcxControlScrollBar* bar = nullptr;
    if (k.container) {
      auto* c = Place<BarsContainer>(10, 10, 150, 100);
      auto* inner = rtl::Create<ui::TCustomControl>(c);
      inner->SetParent(c);
      c->SetInnerControl(inner);
      win::SCROLLINFO si;
      // The mask names range and page, so the position is not part of this call. A range of 0 to
      // 300 with a page of 20 leaves plenty to scroll, which makes the bar visible.
      si.fMask = win::SIF_RANGE | win::SIF_PAGE;
      si.nMin = 0;
      si.nMax = 300;
      si.nPage = 20;
      win::SetScrollInfo(inner->Handle(), win::SB_VERT, &si, win::TRUE);
      // The container reads the native scroll data of the inner window here, so SetScrollInfo()
      // has to come first.
      c->UpdateScrollBarsParameters();
      control = c;
    } else {
      auto* b = Place<BarsControl>(10, 10, 150, 100);
      b->UpdateScrollBars();
      control = b;
    }
    control->SetFocusOnClick(k.focusOnClick);
    Process();
    bar = control->VScrollBar();
    ASSERT_TRUE(bar && bar->GetVisible() && bar->GetControl());
    const TRect r = bar->GetBoundsRect();
    // The bounds are in the control's coordinates, so the mouse messages can be aimed at the
    // control with them. The point lies five pixels in from the bar's lower-left corner.
    MouseDown(control, r.left + 5, r.bottom - 5);
    MouseUp(control, r.left + 5, r.bottom - 5);
    EXPECT_EQ(win::GetFocus() == control->Handle(), k.focused);
    // Both controls go before the next row, which places its own at the same spots.
    control->Free();
    other->Free();
    Process();
  }
}

// Records the context-menu requests a scroll bar reports.
struct ColorsPopupLog {
  std::vector<TPoint> points;
  // The answer Event() writes into Handled. The test flips it between the two requests to follow
  // both paths.
  bool handle = true;
  void Event(rtl::TObject*, TPoint MousePos, bool& Handled) {
    points.push_back(MousePos);
    Handled = handle;
  }
};

class ColorsRecordingMenu : public rtl::TComponent, public IcxPopupMenu {
 public:
  explicit ColorsRecordingMenu(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}
  bool IsShortCutKey(ui::TMessage&) override { return false; }
  // Counting the calls is enough, since the test asks only whether the parent's menu was reached.
  void Popup(int, int) override { ++shown; }
  int shown = 0;
};

// Sends two requests to the same bar. The first is answered by the event handler and must stop
// there; the second is declined and must travel on to the parent's menu.
TEST_F(ContainerColors, AScrollBarReportsContextMenuRequests) {
  auto* parent = Place<TcxControl>(10, 10, 200, 100);
  auto* menu = rtl::Create<ColorsRecordingMenu>(parent);
  parent->SetPopupMenu(menu);
  auto* bar = rtl::Create<TcxScrollBar>(parent);
  bar->SetParent(parent);
  bar->SetBounds(10, 20, 120, 17);
  ColorsPopupLog log;
  bar->SetOnContextPopup(TContextPopupEvent::bind<&ColorsPopupLog::Event>(&log));
  Process();
  // WM_CONTEXTMENU carries screen coordinates, so the bar's point (30, 5) is converted for
  // sending. The handler must get (30, 5) back, in the bar's own coordinates.
  const win::POINT p = ScreenPoint(bar, 30, 5);
  // Handled: it goes no further.
  win::LRESULT result =
      win::SendMessageW(bar->Handle(), win::WM_CONTEXTMENU, win::WPARAM(bar->Handle()), win::MAKELPARAM(p.x, p.y));
  EXPECT_EQ(result, 1);
  ASSERT_EQ(log.points.size(), 1u);
  EXPECT_EQ(log.points[0], (TPoint{30, 5}));
  EXPECT_EQ(menu->shown, 0);
  // From the keyboard the position stays (-1, -1); unhandled, the parent shows its menu.
  log.handle = false;
  win::SendMessageW(bar->Handle(), win::WM_CONTEXTMENU, win::WPARAM(bar->Handle()), win::MAKELPARAM(-1, -1));
  ASSERT_EQ(log.points.size(), 2u);
  EXPECT_EQ(log.points[1], (TPoint{-1, -1}));
  // The count goes from 0 to 1, so only the declined request reached the parent.
  EXPECT_EQ(menu->shown, 1);
}

}  // namespace
}  // namespace lookandfeel
