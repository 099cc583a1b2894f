// What the container does for the editors built on it: a descendant's own
// style, view-info and colour choices taken at construction, the inner
// control cut to the frame's inside by a window region, the size grip
// between the library scroll bars, the context menu (locked, refused, or
// asked for by the inner control), the inner control's default handling,
// the popup-window query, the copy paint clipped to the window's shape and
// the events processed once while the view changes under the mouse.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/lookandfeel/cxContainer.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/rtl/scoped.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/scrollinfo.h"
#include "tests/lookandfeel/control_fixture.h"

namespace lookandfeel {
namespace {

using testing::ControlTest;

// ---- a descendant's classes --------------------------------------------------------------------

class HostingStyle : public TcxContainerStyle {
 public:
  using TcxContainerStyle::TcxContainerStyle;
};

// The container's style class is a factory function, so a descendant swaps its style type by
// returning the address of a function like this one. The caller takes over the new object.
TcxContainerStyle* CreateHostingStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParent,
                                      TcxContainerStateItem AState) {
  return new HostingStyle(AOwner, ADirectAccessMode, AParent, AState);
}

class HostingViewInfo : public TcxContainerViewInfo {
 public:
  using TcxContainerViewInfo::TcxContainerViewInfo;
};

// The same pattern for the view info: a function that creates the descendant's type for the given
// container.
TcxContainerViewInfo* CreateHostingViewInfo(TcxContainer* AOwner) { return new HostingViewInfo(AOwner); }

// An editor with its own style and view-info classes that takes its
// parent's colour; its constructor already sets a style value.
class HostingEditor : public TcxContainer {
 public:
  // While the TcxContainer constructor runs, C++ does not dispatch to the overrides below, since
  // the object is not yet a HostingEditor. The shadow set here is the value the test looks for
  // again once the descendant's style classes are in place.
  explicit HostingEditor(rtl::TComponent* AOwner) : TcxContainer(AOwner) { Style()->SetShadow(true); }
  // Makes the control start with its parent's colour, which the test checks without ever calling
  // SetParentColor().
  bool DefaultParentColor() override { return true; }

 protected:
  TcxContainerStyleClass GetStyleClass() override { return &CreateHostingStyle; }
  TcxContainerViewInfoClass GetViewInfoClass() override { return &CreateHostingViewInfo; }
};

class ContainerHosting : public ControlTest {};

// Checks that the four state styles and the view info have the descendant's types, then that
// values, the look-and-feel link and the change notifications still work with those new objects.
TEST_F(ContainerHosting, ADescendantsClassesAndColourChoiceAreTakenAtConstruction) {
  auto* editor = Place<HostingEditor>(10, 10, 100, 30);
  for (TcxContainerStyle* style : {editor->Style(), editor->StyleFocused(), editor->StyleDisabled(), editor->StyleHot()})
    EXPECT_NE(dynamic_cast<HostingStyle*>(style), nullptr);
  EXPECT_NE(dynamic_cast<HostingViewInfo*>(editor->ViewInfo()), nullptr);
  // Nothing to repaint beyond the frame.
  gdi::HRGN update = editor->ViewInfo()->GetUpdateRegion();
  // The region must exist and be empty, which is not the same as null. The caller owns it and
  // deletes it below.
  ASSERT_NE(update, nullptr);
  win::RECT box{1, 1, 1, 1};
  EXPECT_EQ(gdi::GetRgnBox(update, &box), gdi::NULLREGION);
  gdi::DeleteObject(update);
  // What the constructor set survives the change of class.
  EXPECT_TRUE(editor->Style()->GetShadow());
  EXPECT_TRUE(editor->ViewInfo()->Shadow);
  // The parent's colour on the control.
  EXPECT_TRUE(editor->ParentColor());
  EXPECT_EQ(editor->Color(), form()->Color());
  // The look-and-feel still follows the new normal style.
  editor->Style()->LookAndFeel()->SetKind(TcxLookAndFeelKind::lfFlat);
  // The kind was set on the style and is read from the container, so this shows that the link
  // between the two is alive.
  EXPECT_EQ(editor->LookAndFeel()->Kind(), TcxLookAndFeelKind::lfFlat);
  // A style change reaches the container through the new styles.
  editor->Style()->SetShadow(false);
  // The view info is refreshed by the time this returns; the shadow is read from there and not
  // from the style.
  Process();
  EXPECT_FALSE(editor->ViewInfo()->Shadow);
}

// ---- the inner control's window region -------------------------------------------------------------

// Places the inner control where the test says instead of on the client rectangle.
class PlacingContainer : public TcxContainer {
 public:
  explicit PlacingContainer(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}
  // The rectangle DoSetSize() applies, in the container's client coordinates. The test changes it
  // and then calls ShortRefreshContainer() to make it take effect.
  TRect innerBounds{};
  // The answer IsContainerClass() gives. It is switched on at the end of the region test to turn
  // the cutting off.
  bool containerClass = false;
  using TcxContainer::ClearSavedChildControlRegions;
  bool IsContainerClass() override { return containerClass; }

 protected:
  // Replaces the base sizing, which would keep the inner control on the client rectangle and leave
  // nothing to cut. The null check covers sizing before an inner control is set, and the
  // comparison avoids moving a control that is already in place.
  void DoSetSize() override {
    if (InnerControl() && innerBounds != InnerControl()->BoundsRect())
      InnerControl()->SetBounds(innerBounds.left, innerBounds.top, innerBounds.right - innerBounds.left,
                                innerBounds.bottom - innerBounds.top);
  }
};

// A bare window that answers the container's inner-control interface and finds its container
// through Parent(), so the cast gives null for any other parent.
class InnerPanel : public ui::TCustomControl, public IcxContainerInnerControl {
 public:
  explicit InnerPanel(rtl::TComponent* AOwner) : ui::TCustomControl(AOwner) {}
  ui::TWinControl* GetControl() override { return this; }
  TcxContainer* GetControlContainer() override { return dynamic_cast<TcxContainer*>(Parent()); }
};

// The inner window's region as a rectangle, or nothing when it has none.
std::optional<TRect> WindowRegionBox(win::HWND h) {
  // GetWindowRgn() copies into a region that already exists, so an empty one is made for it.
  gdi::HRGN rgn = gdi::CreateRectRgn(0, 0, 0, 0);
  // Frees the copy on both ways out, with or without a region on the window.
  rtl::ScopeExit free([&] { gdi::DeleteObject(rgn); });
  // A result of 0 means the window has no region, which is reported as nullopt. An empty box would
  // be a different answer: a region that shows no pixel.
  if (win::GetWindowRgn(h, rgn) == 0) return std::nullopt;
  win::RECT box{};
  gdi::GetRgnBox(rgn, &box);
  return TRect{box.left, box.top, box.right, box.bottom};
}

// Moves the inner control around inside one container and reads the window region after each step.
// The steps build on each other: the region left by one part is the starting point of the next.
TEST_F(ContainerHosting, TheInnerControlIsCutToTheClientRectangle) {
  auto* c = Place<PlacingContainer>(10, 10, 120, 40);
  c->Style()->LookAndFeel()->SetNativeStyle(false);
  auto* inner = rtl::Create<InnerPanel>(c);
  inner->SetParent(c);
  c->SetInnerControl(inner);
  // The window has to exist before it can carry a region.
  inner->HandleNeeded();
  Process();
  // The transparent border leaves (2, 2, 118, 38) to the inner control.
  ASSERT_EQ(c->ViewInfo()->ClientRect, (TRect{2, 2, 118, 38}));
  struct Case {
    const char* what;
    TRect bounds;
    std::optional<TRect> region;  // in the inner control's coordinates
  };
  // The region is the overlap of the bounds and the client rectangle, moved to the inner control's
  // origin. For bounds {-5, -5, 50, 20} the overlap is {2, 2, 50, 20}; taking away the origin (-5,
  // -5) gives {7, 7, 55, 25}. A control wholly inside needs no cut, so its window must have no
  // region.
  const Case cases[] = {
      {"taller than the inside", {2, 2, 118, 60}, TRect{0, 0, 116, 36}},
      {"wider and shifted", {0, 4, 130, 20}, TRect{2, 0, 118, 16}},
      {"wholly inside", {4, 4, 100, 30}, std::nullopt},
      {"over the top-left frame", {-5, -5, 50, 20}, TRect{7, 7, 55, 25}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c->innerBounds = k.bounds;
    // The refresh runs DoSetSize(), which moves the control to the bounds just given.
    c->ShortRefreshContainer(false);
    Process();
    // If the move itself failed, the region checks below would mean nothing, so the test stops
    // here.
    ASSERT_EQ(inner->BoundsRect(), k.bounds);
    // The container's own record is marked empty exactly when the window is expected to have no
    // region.
    EXPECT_EQ(c->InnerControlBounds().IsEmpty, !k.region.has_value());
    EXPECT_EQ(WindowRegionBox(inner->Handle()), k.region);
  }
  // The saved region is given again only once forgotten.
  c->innerBounds = TRect{2, 2, 118, 60};
  c->ShortRefreshContainer(false);
  Process();
  // Takes the region off the window without the container knowing. Realign() then finds its saved
  // region unchanged and sets nothing, so the window stays uncut until
  // ClearSavedChildControlRegions() drops the record.
  win::SetWindowRgn(inner->Handle(), nullptr, win::TRUE);
  c->Realign();
  EXPECT_EQ(WindowRegionBox(inner->Handle()), std::nullopt);
  c->ClearSavedChildControlRegions();
  c->Realign();
  EXPECT_EQ(WindowRegionBox(inner->Handle()), (TRect{0, 0, 116, 36}));
  // While the alignment is locked the region is left alone.
  c->LockAlignControls(true);
  // These bounds lie wholly inside, so without the lock the refresh would remove the region. It
  // must still be {0, 0, 116, 36} afterwards, and it goes only with the Realign() that follows the
  // unlock.
  c->innerBounds = TRect{4, 4, 100, 30};
  c->ShortRefreshContainer(false);
  Process();
  EXPECT_EQ(WindowRegionBox(inner->Handle()), (TRect{0, 0, 116, 36}));
  c->LockAlignControls(false);
  c->Realign();
  EXPECT_EQ(WindowRegionBox(inner->Handle()), std::nullopt);
  // A container of several controls (a group box, say) cuts none of them.
  c->containerClass = true;
  // The same bounds that gave {0, 0, 116, 36} earlier must now give no region, so the difference
  // comes from IsContainerClass() alone.
  c->innerBounds = TRect{2, 2, 118, 60};
  c->ShortRefreshContainer(false);
  Process();
  EXPECT_EQ(WindowRegionBox(inner->Handle()), std::nullopt);
}

// ---- the size grip ---------------------------------------------------------------------------------

class GripEditor : public TcxContainer {
 public:
  explicit GripEditor(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}
  // Fuchsia is RGB(255, 0, 255), the value the pixel checks search for. A grip filled with another
  // colour, or not filled, cannot pass for it.
  TColor GetSizeGripColor() override { return ui::clFuchsia; }
  // Decides whether the bars take range, page and position from the inner window. One test
  // switches it off before the first parameter update.
  bool useParameters = true;

 protected:
  bool NeedsInnerScrollBars() override { return true; }
  bool UseInnerControlScrollBarParameters() override { return useParameters; }
};

// An inner window that fills the grip after painting its frame, as the
// editors' inner controls do.
class GripInner : public InnerPanel {
 public:
  using InnerPanel::InnerPanel;

 protected:
  // The base handling comes first because it paints the frame. Filling the grip earlier would let
  // that painting cover it. With no container as parent there is nothing to fill.
  void WndProc(ui::TMessage& m) override {
    InnerPanel::WndProc(m);
    if (m.Msg == win::WM_NCPAINT)
      if (auto* c = GetControlContainer()) cxFillSizeGrip(c);
  }
};

// A plain inner window: no IcxContainerInnerControl, so no grip of the container's.
class PlainInner : public ui::TCustomControl {
 public:
  using ui::TCustomControl::TCustomControl;
};

class ContainerSizeGrip : public ControlTest {
 protected:
  // The inner class is a template parameter so that the same set-up can run with and without the
  // inner-control interface. SetRange() works on the window handle, so the handle is made first,
  // and the bars are updated after the native ranges are in place.
  template <class Inner>
  GripEditor* PlaceEditor(bool horizontal, bool vertical) {
    auto* c = Place<GripEditor>(20, 20, 150, 100);
    c->Style()->LookAndFeel()->SetNativeStyle(false);
    inner = rtl::Create<Inner>(c);
    inner->SetParent(c);
    c->SetInnerControl(inner);
    inner->HandleNeeded();
    Process();
    // A range of 0 to 10 fits into the page of 40 set by SetRange(), so that bar has nothing to
    // scroll and stays hidden. A range of 0 to 300 does not fit and shows the bar.
    SetRange(win::SB_HORZ, horizontal ? 300 : 10);
    SetRange(win::SB_VERT, vertical ? 300 : 10);
    c->UpdateScrollBarsParameters();
    Process();
    return c;
  }
  void SetRange(int bar, int max) {
    win::SCROLLINFO si;
    si.fMask = win::SIF_RANGE | win::SIF_PAGE | win::SIF_POS;
    si.nMin = 0;
    si.nMax = max;
    si.nPage = 40;
    // The long range gets a position other than zero, so the test can see that the position was
    // copied too. The short range has no room for one.
    si.nPos = max > 100 ? 25 : 0;
    win::SetScrollInfo(inner->Handle(), bar, &si, win::TRUE);
  }
  // Takes a fresh screenshot for each pixel and turns its red-high layout into a COLORREF, which
  // keeps red in the low byte.
  gdi::COLORREF ScreenPixel(int x, int y) {
    const gdi::ImageBGRA shot = win::headless::Screenshot(form()->Handle());
    const std::uint32_t v = shot.pixels[size_t(y) * shot.width + x];
    return gdi::RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  ui::TWinControl* inner = nullptr;
};

// Derives the expected corner from the two bars, compares it with the computed and the stored
// grip, and then looks at the screen. A second round after resizing shows that neither the stored
// bounds nor the painting sticks to the old place.
TEST_F(ContainerSizeGrip, BothBarsShowTheGripInTheInnerWindowsFrame) {
  GripEditor* c = PlaceEditor<GripInner>(true, true);
  IcxControlScrollBar* h = c->HScrollBar();
  IcxControlScrollBar* v = c->VScrollBar();
  ASSERT_TRUE(h && v && h->GetVisible() && v->GetVisible());
  const TRect hr = h->GetBoundsRect(), vr = v->GetBoundsRect();
  // The corner square, in the inner window's coordinates (the inner control sits at (2, 2)).
  const TRect grip{vr.left - 2, hr.top - 2, vr.right - 2, hr.bottom - 2};
  EXPECT_EQ(GetSizeGripRect(c), grip);
  // The editor is 150 x 100 with a border of 2 on each side, so the inner window is 146 x 96 and
  // the grip ends in its bottom-right corner.
  EXPECT_EQ(grip, (TRect{146 - win::kScrollBarSize, 96 - win::kScrollBarSize, 146, 96}));
  EXPECT_TRUE(c->SizeGripData().Visible);
  EXPECT_EQ(c->SizeGripData().Bounds, grip);
  // On screen the grip has the grip colour (the inner window starts at (22, 22)).
  for (int d : {0, 7, win::kScrollBarSize - 1})
    EXPECT_EQ(ScreenPixel(22 + grip.left + d, 22 + grip.top + d), gdi::RGB(255, 0, 255)) << d;
  // The library bars took the native range, page and position.
  EXPECT_EQ(v->GetMax(), 300);
  // The values 40 and 25 come from SetRange(), so a match shows they travelled from the native
  // window to the library bar.
  EXPECT_EQ(v->GetPageSize(), 40);
  EXPECT_EQ(v->GetPosition(), 25);
  // Growing the editor moves the grip, which is painted again at its new place.
  c->SetBounds(20, 20, 170, 120);
  c->UpdateScrollBarsParameters();
  Process();
  const TRect moved = c->SizeGripData().Bounds;
  // The new size 170 x 120 less the border on both sides gives 166 x 116 for the far corner.
  EXPECT_EQ(moved, (TRect{166 - win::kScrollBarSize, 116 - win::kScrollBarSize, 166, 116}));
  EXPECT_EQ(ScreenPixel(22 + moved.left + 7, 22 + moved.top + 7), gdi::RGB(255, 0, 255));
}

// Separates the two things the grip depends on. The rectangle follows from the bars alone, so the
// plain inner window still has one. The stored grip data becomes visible only if the inner control
// also has the container's interface.
TEST_F(ContainerSizeGrip, NoGripWithoutBothBarsOrWithoutAnInnerControlInterface) {
  struct Case {
    const char* what;
    bool horizontal, vertical, plain;
    bool rect;  // GetSizeGripRect is not empty
  };
  const Case cases[] = {
      {"only the vertical bar", false, true, false, false},
      {"only the horizontal bar", true, false, false, false},
      {"no bar", false, false, false, false},
      {"both bars, plain inner window", true, true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GripEditor* c = k.plain ? PlaceEditor<PlainInner>(k.horizontal, k.vertical)
                            : PlaceEditor<GripInner>(k.horizontal, k.vertical);
    // Only the width is tested: an empty rectangle has right equal to left.
    EXPECT_EQ(GetSizeGripRect(c).right > GetSizeGripRect(c).left, k.rect);
    EXPECT_FALSE(c->SizeGripData().Visible);
    c->Free();
    Process();
  }
}

// The place of the bar still comes from the inner window, so the bar is visible, but its maximum
// and position must not be the 300 and 25 set natively.
TEST_F(ContainerSizeGrip, WithoutTheInnerParametersTheBarsOnlyFollowThePlace) {
  auto* c = Place<GripEditor>(20, 20, 150, 100);
  // Set before the first UpdateScrollBarsParameters(), as values copied once would spoil the
  // check.
  c->useParameters = false;
  c->Style()->LookAndFeel()->SetNativeStyle(false);
  inner = rtl::Create<GripInner>(c);
  inner->SetParent(c);
  c->SetInnerControl(inner);
  inner->HandleNeeded();
  SetRange(win::SB_VERT, 300);
  c->UpdateScrollBarsParameters();
  Process();
  IcxControlScrollBar* v = c->VScrollBar();
  ASSERT_TRUE(v && v->GetVisible());
  EXPECT_NE(v->GetMax(), 300);
  EXPECT_NE(v->GetPosition(), 25);
}

// Compares the library's query with the direct system call on the same window. The record goes in
// with a wrong size and must come back with the right one.
TEST_F(ContainerSizeGrip, TheNativeQuerySetsTheRecordSize) {
  auto* host = Place<PlainInner>(10, 10, 100, 100);
  win::SCROLLINFO si;
  si.fMask = win::SIF_RANGE | win::SIF_PAGE;
  si.nMin = 0;
  si.nMax = 200;
  si.nPage = 20;
  win::SetScrollInfo(host->Handle(), win::SB_VERT, &si, win::TRUE);
  EXPECT_TRUE(UsecxScrollBars());
  win::SCROLLBARINFO info;
  // GetScrollBarInfo() refuses a record whose cbSize is not the size of SCROLLBARINFO, so the call
  // below can succeed only if the wrapper fills the field in itself.
  info.cbSize = 3;  // whatever the caller left there
  ASSERT_TRUE(cxGetScrollBarInfo(host->Handle(), win::OBJID_VSCROLL, info));
  EXPECT_EQ(info.cbSize, 60u);
  win::SCROLLBARINFO direct;
  ASSERT_TRUE(win::GetScrollBarInfo(host->Handle(), win::OBJID_VSCROLL, &direct));
  EXPECT_EQ((TRect{info.rcScrollBar.left, info.rcScrollBar.top, info.rcScrollBar.right, info.rcScrollBar.bottom}),
            (TRect{direct.rcScrollBar.left, direct.rcScrollBar.top, direct.rcScrollBar.right, direct.rcScrollBar.bottom}));
}

// ---- the context menu --------------------------------------------------------------------------------

// A popup menu that only records where it was asked to pop up.
class RecordingMenu : public rtl::TComponent, public IcxPopupMenu {
 public:
  explicit RecordingMenu(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}
  bool IsShortCutKey(ui::TMessage&) override { return false; }
  // Stores the point exactly as it was given. The keyboard row compares it with a screen position.
  void Popup(int X, int Y) override { shown.push_back(TPoint{X, Y}); }
  std::vector<TPoint> shown;
};

// Refuses a menu over its left 20 pixels.
class MenuEditor : public TcxContainer {
 public:
  explicit MenuEditor(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}
  std::vector<TPoint> asked;

 protected:
  // Every question is recorded before it is answered, so the tests can also see that a question
  // was never put, as for a request from the keyboard.
  bool CanShowPopupMenu(const TPoint& P) override {
    asked.push_back(P);
    return P.x >= 20;
  }
};

// Hands its context-menu requests and unhandled messages to the container first.
class MenuInner : public InnerPanel {
 public:
  using InnerPanel::InnerPanel;
  // Counts the requests the container left to the inner control, which stands in for a menu of the
  // control's own.
  int ownMenus = 0;

  // Unhandled messages are offered to the container first. A true answer ends the matter, and only
  // otherwise does the normal default handling run.
  void DefaultHandler(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (auto* c = GetControlContainer(); c && c->InnerControlDefaultHandler(m)) return;
    InnerPanel::DefaultHandler(message);
  }

 protected:
  // A true answer from the container covers both a menu that was shown and one that was refused or
  // locked, so ownMenus does not move in those cases. The result 1 marks the message as handled.
  void WndProc(ui::TMessage& m) override {
    if (m.Msg == win::WM_CONTEXTMENU) {
      if (auto* c = GetControlContainer(); c && c->InnerControlMenuHandler(m)) return;
      ++ownMenus;
      m.Result = 1;
      return;
    }
    InnerPanel::WndProc(m);
  }
};

class ContainerMenu : public ControlTest {
 protected:
  // The menu is given to the editor and not to the inner control, so a request on the inner
  // control has to reach the editor to show it.
  void SetUp() override {
    ControlTest::SetUp();
    editor = Place<MenuEditor>(10, 10, 120, 40);
    inner = rtl::Create<MenuInner>(editor);
    inner->SetParent(editor);
    editor->SetInnerControl(inner);
    inner->HandleNeeded();
    menu = rtl::Create<RecordingMenu>(editor);
    editor->SetPopupMenu(menu);
    Process();
  }
  // The point (x, y) is in the editor's client coordinates whichever window is the target, and is
  // sent as screen coordinates. The pair (-1, -1) goes out unchanged, since that is how Windows
  // marks a request from the keyboard.
  win::LRESULT AskMenu(ui::TWinControl* target, int x, int y) {
    win::LPARAM at = win::MAKELPARAM(-1, -1);
    if (x != -1 || y != -1) {
      const win::POINT p = ScreenPoint(editor, x, y);
      at = win::MAKELPARAM(p.x, p.y);
    }
    return win::SendMessageW(target->Handle(), win::WM_CONTEXTMENU, win::WPARAM(target->Handle()), at);
  }
  MenuEditor* editor = nullptr;
  MenuInner* inner = nullptr;
  RecordingMenu* menu = nullptr;
};

// Runs through the combinations of target, point and lock count. In each row the request must end
// as handled, whether or not a menu appeared, so that neither the inner control nor a parent shows
// another one.
TEST_F(ContainerMenu, TheMenuShowsUnlessLockedOrRefusedAtThePoint) {
  struct Case {
    const char* what;
    bool throughInner;
    int x, y;
    int locks;
    bool shown;
  };
  const Case cases[] = {
      {"at an accepted point", false, 50, 20, 0, true},
      {"at a refused point", false, 5, 20, 0, false},
      {"from the keyboard, never asked", false, -1, -1, 0, true},
      {"locked", false, 50, 20, 1, false},
      {"locked twice, unlocked once", false, 50, 20, 2, false},
      {"inner control, accepted point", true, 50, 20, 0, true},
      {"inner control, refused point", true, 10, 20, 0, false},
      {"inner control, locked", true, 50, 20, 1, false},
      {"inner control, keyboard", true, -1, -1, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    menu->shown.clear();
    editor->asked.clear();
    for (int i = 0; i < k.locks; ++i) editor->LockPopupMenu(true);
    // For two locks one is taken back, leaving a count of 1, and the menu must stay locked. A
    // plain flag instead of a counter would fail this row.
    if (k.locks > 1) editor->LockPopupMenu(false);
    const win::LRESULT result = AskMenu(k.throughInner ? static_cast<ui::TWinControl*>(inner) : editor, k.x, k.y);
    EXPECT_EQ(menu->shown.size(), k.shown ? 1u : 0u);
    // Handled either way: the request goes no further than the editor.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(inner->ownMenus, 0);
    // A keyboard request has no point to refuse, so CanShowPopupMenu() is not asked and the menu
    // opens at the editor's client origin.
    if (k.x == -1 && k.locks == 0) {
      EXPECT_TRUE(editor->asked.empty());
      ASSERT_FALSE(menu->shown.empty());
      EXPECT_EQ(menu->shown[0], editor->ClientToScreen(TPoint{0, 0}));
    }
    if (k.x != -1 && k.locks == 0) {
      // Asked in the editor's client coordinates.
      ASSERT_FALSE(editor->asked.empty());
      // The question must arrive as the same (x, y) the row started from, also when the message
      // was sent to the inner window, whose own origin is different.
      EXPECT_EQ(editor->asked.back(), (TPoint{k.x, k.y}));
    }
    while (editor->IsPopupMenuLocked()) editor->LockPopupMenu(false);
  }
  // Unlocking below zero keeps the counter at zero: one lock locks again.
  editor->LockPopupMenu(false);
  // The extra unlock above happened at zero. Had it taken the counter to -1, this lock would bring
  // it back to 0 and the menu would read as unlocked.
  editor->LockPopupMenu(true);
  EXPECT_TRUE(editor->IsPopupMenuLocked());
  editor->LockPopupMenu(false);
  EXPECT_FALSE(editor->IsPopupMenuLocked());
}

// With no menu to show, the container hands an accepted request back and the inner control counts
// it. At x = 5 the refusal still counts as handled, so the count stays at 1.
TEST_F(ContainerMenu, WithoutAMenuOfTheEditorsTheInnerControlShowsItsOwn) {
  editor->SetPopupMenu(nullptr);
  AskMenu(inner, 50, 20);
  EXPECT_EQ(inner->ownMenus, 1);
  // A refused point still shows nothing.
  AskMenu(inner, 5, 20);
  EXPECT_EQ(inner->ownMenus, 1);
}

// Swallows 'Q' before the application's window sees it.
class KeyEditor : public MenuEditor {
 public:
  using MenuEditor::MenuEditor;
  std::vector<win::WPARAM> seen;

 protected:
  // Notes each key press, then claims 'Q' by returning true, which keeps it from the base handling
  // that passes keys on to the application. Everything else goes to the base.
  bool DoInnerControlDefaultHandler(ui::TMessage& Message) override {
    if (Message.Msg == win::WM_KEYDOWN) seen.push_back(Message.WParam);
    if (Message.Msg == win::WM_KEYDOWN && Message.WParam == 'Q') return true;
    return MenuEditor::DoInnerControlDefaultHandler(Message);
  }
};

struct HostingAppWindowSpy {
  std::vector<win::WPARAM> keys;
  // Takes the forwarded key presses and ends them by returning true. Other messages return false
  // and continue on their normal way.
  bool Hook(ui::TMessage& m) {
    if (m.Msg != CM_APPDEFAULTKEYDOWN) return false;
    keys.push_back(m.WParam);
    m.Result = 1;
    return true;
  }
};

// Follows a key from the inner window's default handler through the container to the application's
// main window, where the spy sits. With the base handling both keys arrive; with KeyEditor both
// are seen by the editor but only 'K' gets through.
TEST_F(ContainerHosting, TheInnerControlsUnhandledKeysGoThroughTheContainer) {
  HostingAppWindowSpy spy;
  using Hook = ui::TApplication::TWindowHook;
  ui::Application->HookMainWindow(Hook::bind<&HostingAppWindowSpy::Hook>(&spy));
  // The hook points at a local object, so it must be gone before the spy is, even when an
  // assertion leaves the test early.
  rtl::ScopeExit unhook([&] { ui::Application->UnhookMainWindow(Hook::bind<&HostingAppWindowSpy::Hook>(&spy)); });
  for (bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "the editor's own handling" : "the base handling");
    spy.keys.clear();
    TcxContainer* c = custom ? static_cast<TcxContainer*>(Place<KeyEditor>(10, 10, 100, 30))
                             : static_cast<TcxContainer*>(Place<MenuEditor>(10, 10, 100, 30));
    auto* inner = rtl::Create<MenuInner>(c);
    inner->SetParent(c);
    c->SetInnerControl(inner);
    inner->HandleNeeded();
    // Sent straight to the inner window, so the focus plays no part.
    for (win::WPARAM key : {win::WPARAM('K'), win::WPARAM('Q')}) win::SendMessageW(inner->Handle(), win::WM_KEYDOWN, key, 0);
    if (custom) {
      EXPECT_EQ(static_cast<KeyEditor*>(c)->seen, (std::vector<win::WPARAM>{'K', 'Q'}));
      EXPECT_EQ(spy.keys, std::vector<win::WPARAM>{'K'});
    } else {
      EXPECT_EQ(spy.keys, (std::vector<win::WPARAM>{'K', 'Q'}));
    }
    c->Free();
    Process();
  }
}

// ---- popup windows ----------------------------------------------------------------------------------

class PopupEditor : public TcxContainer {
 public:
  explicit PopupEditor(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}
  bool open = false;
  // The answer comes from a flag, so the query can be tested without opening a real window.
  bool HasPopupWindow() override { return open; }
};

// Asks about each control with the flag off and then on. The controls unrelated to the popup
// editor must answer false both times, and a null control is a valid question that gives false.
TEST_F(ContainerHosting, AnOpenPopupIsFoundFromTheEditorOrItsInnerControl) {
  auto* editor = Place<PopupEditor>(10, 10, 100, 30);
  auto* inner = rtl::Create<InnerPanel>(editor);
  inner->SetParent(editor);
  editor->SetInnerControl(inner);
  auto* plain = Place<PlainInner>(10, 60, 50, 20);
  auto* plainEditor = Place<TcxContainer>(10, 90, 50, 20);
  struct Case {
    const char* what;
    ui::TControl* control;
    bool closed, opened;
  };
  const Case cases[] = {{"the editor", editor, false, true},
                        {"its inner control", inner, false, true},
                        {"a plain control", plain, false, false},
                        {"an editor without popups", plainEditor, false, false},
                        {"nothing", nullptr, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    editor->open = false;
    EXPECT_EQ(HasOpenedPopupWindow(k.control), k.closed);
    editor->open = true;
    EXPECT_EQ(HasOpenedPopupWindow(k.control), k.opened);
  }
  EXPECT_FALSE(plainEditor->HasPopupWindow());
}

// ---- events while the view changes ---------------------------------------------------------------

// Counts the runs, and starts a nested mouse refresh from inside one.
class EventsEditor : public TcxContainer {
 public:
  explicit EventsEditor(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}
  int runs = 0;

 protected:
  // Asks for another mouse refresh while the first is still at work. If the container did not hold
  // back nested runs, this would call itself again and again; with the guard the counter rises by
  // one.
  void DoProcessEventsOnViewInfoChanging() override {
    ++runs;
    ShortRefreshContainer(true);
  }
};

TEST_F(ContainerHosting, EventsRunOnceWhileAMouseRefreshChangesTheView) {
  auto* editor = Place<EventsEditor>(10, 10, 100, 30);
  // Placing the editor may already have run events, so the count starts again here.
  editor->runs = 0;
  editor->ShortRefreshContainer(false);
  // A refresh that is not caused by the mouse processes no events.
  EXPECT_EQ(editor->runs, 0);
  editor->ShortRefreshContainer(true);
  EXPECT_EQ(editor->runs, 1);  // the nested refresh ran no second time
  MouseMove(editor, 20, 10);
  // At least one more run is required. The exact number is left open, as one mouse move may cause
  // more than one refresh.
  EXPECT_GE(editor->runs, 2);
  const int before = editor->runs;
  // A refresh that cannot run (no window) processes nothing either.
  auto* loose = rtl::Create<EventsEditor>(form());
  loose->ShortRefreshContainer(true);
  EXPECT_EQ(loose->runs, 0);
  loose->Free();
  EXPECT_EQ(editor->runs, before);
}

// ---- the copy paint ----------------------------------------------------------------------------------

// Paints its whole bounds first, as an editor filling its background does.
class FillingViewInfo : public TcxContainerViewInfo {
 public:
  using TcxContainerViewInfo::TcxContainerViewInfo;

 protected:
  // Fills the full rectangle, corners included, before the normal painting. Any corner left alone
  // in the result is therefore the work of clipping.
  void InternalPaint(core::TcxCanvas* ACanvas) override {
    ACanvas->FillRect(Bounds, ui::clRed);
    TcxContainerViewInfo::InternalPaint(ACanvas);
  }
};

class FillingEditor : public TcxContainer {
 public:
  explicit FillingEditor(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}

 protected:
  // A lambda without captures converts to the function pointer type, so no separate factory
  // function is needed.
  TcxContainerViewInfoClass GetViewInfoClass() override {
    return [](TcxContainer* AOwner) -> TcxContainerViewInfo* { return new FillingViewInfo(AOwner); };
  }
};

// Paints the editor into a bitmap filled with green and then looks for green that survived. With a
// shadow on, the top-right and bottom-left corners are outside the window's shape and must keep
// the marker.
TEST_F(ContainerHosting, ACopyPaintLeavesTheCornersOutsideTheShadow) {
  auto* editor = Place<FillingEditor>(10, 10, 100, 30);
  editor->Style()->LookAndFeel()->SetNativeStyle(false);
  editor->Style()->SetTransparentBorder(false);
  editor->Style()->SetBorderStyle(TcxContainerBorderStyle::cbsSingle);
  editor->Style()->SetShadow(true);
  Process();
  gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
  // The bitmap has the editor's own size, 100 x 30, so bitmap and editor coordinates are the same.
  gdi::HBITMAP bmp = gdi::CreateBitmap(100, 30, 1, 32, nullptr);
  gdi::HGDIOBJ old = gdi::SelectObject(mem, bmp);
  const win::RECT all{0, 0, 100, 30};
  gdi::HBRUSH marker = gdi::CreateSolidBrush(gdi::RGB(0, 255, 0));
  gdi::FillRect(mem, &all, marker);
  gdi::DeleteObject(marker);
  editor->PaintTo(mem, 0, 0);
  struct Point {
    int x, y;
    bool painted;
  };
  // Outside the shadow region: the top-right and bottom-left corners.
  const Point points[] = {{99, 1, false}, {98, 2, false}, {1, 29, false}, {2, 28, false},
                          {50, 15, true}, {0, 0, true},   {99, 29, true}, {50, 28, true}};
  // A point counts as painted when it is no longer pure green, whatever colour it has now.
  for (const Point& p : points)
    EXPECT_EQ(gdi::GetPixel(mem, p.x, p.y) != gdi::RGB(0, 255, 0), p.painted) << p.x << "," << p.y;
  // A bitmap cannot be deleted while it is selected into a device context, so the old one is put
  // back first.
  gdi::SelectObject(mem, old);
  gdi::DeleteObject(bmp);
  gdi::DeleteDC(mem);
}

}  // namespace
}  // namespace lookandfeel

namespace lookandfeel {
namespace {

// ---- the one-line overrides ------------------------------------------------------------------------

class ProbeEditor : public TcxContainer {
 public:
  explicit ProbeEditor(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}
  using TcxContainer::GetCurrentCursor;

 protected:
  // Lets the editor have library scroll bars, which the test on disabling needs.
  bool NeedsInnerScrollBars() override { return true; }
};

class ContainerOverrides : public ControlTest {
 protected:
  // The inner control fills the editor up to its 2-pixel border, from (2, 2) to (148, 98). The
  // tests below pick their frame and inside points by these numbers.
  void SetUp() override {
    ControlTest::SetUp();
    editor = Place<ProbeEditor>(10, 10, 150, 100);
    editor->Style()->LookAndFeel()->SetNativeStyle(false);
    inner = rtl::Create<InnerPanel>(editor);
    inner->SetParent(editor);
    editor->SetInnerControl(inner);
    inner->HandleNeeded();
    Process();
  }
  ProbeEditor* editor = nullptr;
  InnerPanel* inner = nullptr;
};

// Points on the frame must give the arrow although the editor's cursor is the I-beam, and points
// over the inner control must give the editor's cursor.
TEST_F(ContainerOverrides, TheFrameShowsTheArrowAndTheCursorReachesTheInnerControl) {
  editor->SetCursor(ui::crIBeam);
  EXPECT_EQ(inner->Cursor(), ui::crIBeam);
  struct Case {
    int x, y;
    ui::TCursor cursor;
  };
  // The point (148, 98) is the first one past the inner control at the bottom right, since right
  // and bottom edges do not belong to a rectangle. It checks the limit to the pixel.
  const Case cases[] = {{1, 50, ui::crArrow}, {75, 1, ui::crArrow}, {148, 98, ui::crArrow}, {75, 50, ui::crIBeam}};
  for (const Case& k : cases) EXPECT_EQ(editor->GetCurrentCursor(k.x, k.y), k.cursor) << k.x << "," << k.y;
  // Without an inner control the frame is the editor's own.
  editor->SetInnerControl(nullptr);
  EXPECT_EQ(editor->GetCurrentCursor(1, 50), ui::crIBeam);
}

TEST_F(ContainerOverrides, InvalidatingTheEditorInvalidatesTheInnerControl) {
  Process();
  win::RECT r{};
  // Nothing may be waiting to be painted beforehand, or the check after Invalidate() would prove
  // nothing.
  ASSERT_FALSE(win::GetUpdateRect(inner->Handle(), &r, win::FALSE));
  editor->Invalidate();
  EXPECT_TRUE(win::GetUpdateRect(inner->Handle(), &r, win::FALSE));
  editor->Update();
  // Updating the editor must paint the inner control at once too, with no message loop in between.
  EXPECT_FALSE(win::GetUpdateRect(inner->Handle(), &r, win::FALSE));
}

// A vertical range on the inner window brings up a library bar, which then has to follow the
// editor's enabled state in both directions.
TEST_F(ContainerOverrides, DisablingDropsTheFocusAndDisablesTheLibraryBars) {
  win::SCROLLINFO si;
  si.fMask = win::SIF_RANGE | win::SIF_PAGE;
  si.nMin = 0;
  si.nMax = 300;
  si.nPage = 20;
  win::SetScrollInfo(inner->Handle(), win::SB_VERT, &si, win::TRUE);
  editor->UpdateScrollBarsParameters();
  Process();
  IcxControlScrollBar* bar = editor->VScrollBar();
  ASSERT_TRUE(bar && bar->GetVisible() && bar->GetControl());
  EXPECT_EQ(editor->GetScrollBarHandle(TScrollBarKind::sbVertical), bar->GetControl()->Handle());
  // The focus is set and confirmed first, so that its absence after disabling is a real change.
  editor->SetFocus();
  ASSERT_TRUE(editor->Focused());
  editor->SetEnabled(false);
  Process();
  EXPECT_FALSE(editor->Focused());
  EXPECT_FALSE(bar->GetControl()->Enabled());
  editor->SetEnabled(true);
  EXPECT_TRUE(bar->GetControl()->Enabled());
}

// The same scale of 3 to 2 is applied before and after a font is assigned. Unassigned, the size
// stays; assigned, 12 * 3 / 2 gives 18. The divisor 0 must leave the size alone instead of being
// divided by.
TEST_F(ContainerOverrides, ScalingScalesOnlyAnAssignedFont) {
  const int unassigned = editor->Style()->GetFont()->Size();
  editor->ChangeScale(3, 2);
  EXPECT_EQ(editor->Style()->GetFont()->Size(), unassigned);
  ui::TFont font;
  font.SetSize(12);
  editor->Style()->SetFont(&font);
  ASSERT_TRUE(editor->Style()->IsValueAssigned(TcxContainerStyleValue::csvFont));
  editor->ChangeScale(3, 2);
  EXPECT_EQ(editor->Style()->GetFont()->Size(), 18);
  editor->ChangeScale(1, 0);  // no scale at all
  EXPECT_EQ(editor->Style()->GetFont()->Size(), 18);
}

// Colour and font come from the form and must reach the view info and the inner control, while the
// style's list of assigned values stays without them. The second half then changes the font from
// three sides: the form, the editor and the style.
TEST_F(ContainerOverrides, TheParentsColourAndFontFlowThroughWithoutBecomingTheStyles) {
  editor->SetParentColor(true);
  editor->SetParentFont(true);
  Process();
  form()->SetColor(ui::clTeal);
  form()->Font()->SetSize(15);
  Process();
  EXPECT_TRUE(editor->ParentColor());
  EXPECT_TRUE(editor->ParentFont());
  EXPECT_EQ(editor->Color(), ui::clTeal);
  EXPECT_FALSE(editor->Style()->AssignedValues().contains(TcxContainerStyleValue::csvColor));
  EXPECT_FALSE(editor->Style()->AssignedValues().contains(TcxContainerStyleValue::csvFont));
  EXPECT_EQ(editor->ViewInfo()->BackgroundColor(), ui::clTeal);
  EXPECT_EQ(inner->Color(), ui::clTeal);
  EXPECT_EQ(editor->Style()->GetFont()->Size(), 15);
  EXPECT_EQ(inner->Font()->Size(), 15);
  // The editor's own font goes to the style unassigned; an assigned style font
  // becomes the control's and ends the parent's.
  form()->Font()->SetSize(9);
  // The editor's own font must win over the form's size 9 and reach the inner control as 11, still
  // without being marked as assigned in the style.
  editor->Font()->SetSize(11);
  Process();
  EXPECT_EQ(inner->Font()->Size(), 11);
  EXPECT_FALSE(editor->Style()->AssignedValues().contains(TcxContainerStyleValue::csvFont));
  // Going back to the parent's font picks up the 9 set on the form meanwhile.
  editor->SetParentFont(true);
  Process();
  EXPECT_EQ(inner->Font()->Size(), 9);
  // Changing the style's font object in place is enough to mark the font as assigned. It then
  // replaces the control's font and switches ParentFont off.
  editor->Style()->GetFont()->SetSize(13);
  Process();
  EXPECT_TRUE(editor->Style()->AssignedValues().contains(TcxContainerStyleValue::csvFont));
  EXPECT_EQ(editor->Font()->Size(), 13);
  EXPECT_FALSE(editor->ParentFont());
  EXPECT_EQ(inner->Font()->Size(), 13);
}

// Follows the hot state through move, press and release at one point on the frame.
TEST_F(ContainerOverrides, APressOnAHotEditorDropsTheHotStateUntilTheRelease) {
  using St = TcxContainerStateItem;
  MouseMove(editor, 1, 50);  // the frame beside the inner control
  ASSERT_TRUE(editor->ViewInfo()->ContainerState.contains(St::csHotTrack));
  win::headless::MouseDown(win::MouseButton::Left, ScreenPoint(editor, 1, 50).x, ScreenPoint(editor, 1, 50).y);
  // Needed because press and release are given as raw mouse input at a screen position, not sent
  // to a window directly.
  Process();
  EXPECT_FALSE(editor->ViewInfo()->ContainerState.contains(St::csHotTrack));
  // Released where it was pressed, with no move: hot again.
  win::headless::MouseUp(win::MouseButton::Left, ScreenPoint(editor, 1, 50).x, ScreenPoint(editor, 1, 50).y);
  Process();
  EXPECT_TRUE(editor->ViewInfo()->ContainerState.contains(St::csHotTrack));
  EXPECT_EQ(editor->ViewInfo()->HotState, TcxContainerHotState::chsSelected);
}

// Records the key notifications it gets.
class KeyInner : public InnerPanel {
 public:
  using InnerPanel::InnerPanel;
  std::vector<win::UINT> got;

 protected:
  // Records the messages before passing them on, so whatever the base class does with a key cannot
  // hide it.
  void WndProc(ui::TMessage& m) override {
    if (m.Msg == ui::CN_KEYDOWN || m.Msg == ui::CN_KEYUP || m.Msg == ui::CN_CHAR || m.Msg == win::WM_KEYDOWN)
      got.push_back(m.Msg);
    InnerPanel::WndProc(m);
  }
};

// The messages are sent to the editor and must turn up in the inner control, each once and in the
// order sent.
TEST_F(ContainerOverrides, KeyMessagesAndTheirNotificationsGoToTheInnerControl) {
  auto* keys = rtl::Create<KeyInner>(editor);
  keys->SetParent(editor);
  // Takes the place of the panel made in SetUp() as the editor's inner control.
  editor->SetInnerControl(keys);
  keys->HandleNeeded();
  for (win::UINT msg : {win::WM_KEYDOWN, ui::CN_KEYDOWN, ui::CN_KEYUP, ui::CN_CHAR})
    win::SendMessageW(editor->Handle(), msg, 'A', 0);
  EXPECT_EQ(keys->got, (std::vector<win::UINT>{win::WM_KEYDOWN, ui::CN_KEYDOWN, ui::CN_KEYUP, ui::CN_CHAR}));
}

// Counts a private message, and takes gestures on its inner control's window when asked.
class PendingEditor : public TcxContainer {
 public:
  explicit PendingEditor(rtl::TComponent* AOwner) : TcxContainer(AOwner) {}
  // Numbers from WM_APP upwards are free for an application's own messages, so this does not clash
  // with a system message.
  static constexpr win::UINT kPing = win::WM_APP + 7;
  int pings = 0;
  bool innerGestures = false;

 protected:
  void WndProc(ui::TMessage& m) override {
    if (m.Msg == kPing) ++pings;
    TcxContainer::WndProc(m);
  }
  // Decides whether the inner control's window counts as a gesture target. It is off until the
  // test asks for it.
  bool HandleInnerContolGestures() override { return innerGestures; }
};

// Both messages are posted and not yet delivered when the handle is destroyed. Windows drops what
// is still queued for a destroyed window, so a count of 2 means they were worked off before that.
TEST_F(ContainerOverrides, PendingMessagesRunBeforeTheWindowGoes) {
  auto* pending = Place<PendingEditor>(200, 10, 100, 30);
  win::PostMessageW(pending->Handle(), PendingEditor::kPing, 0, 0);
  win::PostMessageW(pending->Handle(), PendingEditor::kPing, 0, 0);
  pending->DestroyHandle();
  EXPECT_EQ(pending->pings, 2);
}

// The editor's own window is a target whatever the flag says, the inner window only with the flag
// on, and a foreign window such as the form stays refused even then.
TEST_F(ContainerOverrides, GesturesOnTheInnerWindowOnlyWhenTheEditorTakesThem) {
  auto* pending = Place<PendingEditor>(200, 10, 100, 30);
  auto* panel = rtl::Create<InnerPanel>(pending);
  panel->SetParent(pending);
  pending->SetInnerControl(panel);
  panel->HandleNeeded();
  EXPECT_TRUE(pending->IsGestureTarget(pending->Handle()));
  EXPECT_FALSE(pending->IsGestureTarget(panel->Handle()));
  pending->innerGestures = true;
  EXPECT_TRUE(pending->IsGestureTarget(panel->Handle()));
  EXPECT_FALSE(pending->IsGestureTarget(form()->Handle()));
}

}  // namespace
}  // namespace lookandfeel
