// Controls: layout by alignment and anchors, the CM_ notifications and CN_
// reflections in order, windows made on demand, focus and tab order, mouse
// routing to graphic controls, and painting.
#include <cstdio>
#include <deque>

#include "platform/gdi/gdi.h"
#include "tests/support/golden.h"
#include "tests/ui/ui_fixture.h"

using namespace ui;
using namespace uitest;
using Lines = std::vector<std::string>;

namespace {

// A graphic control that fills itself with its colour.
class TBlock : public TGraphicControl {
 public:
  explicit TBlock(rtl::TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 20, 10); }

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// A window control that takes the focus and paints a frame and its caption.
class TBox : public TCustomControl {
 public:
  explicit TBox(rtl::TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 60, 24);
  }
  std::u16string typed;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->Pen()->SetColor(clBlack);
    Canvas()->Rectangle(ClientRect());
    Canvas()->Font()->Assign(Font());
    Canvas()->TextOut(4, 4, Caption());
  }
  void KeyPress(rtl::Char& key) override {
    typed.push_back(key);
    TCustomControl::KeyPress(key);
  }
};

class Layout : public UiTest {};

struct LayoutCase {
  const char* name;
  TAlign align;
  TAnchors anchors;
  TRect start;     // left, top, width, height as SetBounds takes them
  TRect inParent;  // after insertion into a 200 x 100 parent
  TRect resized;   // after the parent grows to 300 x 150
};

TRect boundsOf(TControl* c) { return TRect{c->Left(), c->Top(), c->Width(), c->Height()}; }
std::string show(const TRect& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", int(r.left), int(r.top), int(r.right), int(r.bottom));
  return buf;
}

}  // namespace

TEST_F(Layout, AlignAndAnchorsFollowTheParentsClientArea) {
  const LayoutCase cases[] = {
      {"top", alTop, {}, {5, 5, 40, 20}, {0, 0, 200, 20}, {0, 0, 300, 20}},
      {"bottom", alBottom, {}, {5, 5, 40, 20}, {0, 80, 200, 20}, {0, 130, 300, 20}},
      {"left", alLeft, {}, {5, 5, 30, 20}, {0, 0, 30, 100}, {0, 0, 30, 150}},
      {"right", alRight, {}, {5, 5, 30, 20}, {170, 0, 30, 100}, {270, 0, 30, 150}},
      {"client", alClient, {}, {5, 5, 30, 20}, {0, 0, 200, 100}, {0, 0, 300, 150}},
      {"left-top", alNone, {akLeft, akTop}, {10, 10, 50, 20}, {10, 10, 50, 20}, {10, 10, 50, 20}},
      {"right-bottom", alNone, {akRight, akBottom}, {140, 70, 50, 20}, {140, 70, 50, 20},
       {240, 120, 50, 20}},
      // Neither top nor bottom: centred vertically.
      {"left-right", alNone, {akLeft, akRight}, {10, 10, 50, 20}, {10, 10, 50, 20},
       {10, 20, 150, 20}},
      {"all four", alNone, {akLeft, akTop, akRight, akBottom}, {10, 10, 50, 20}, {10, 10, 50, 20},
       {10, 10, 150, 70}},
      // Neither side: the centre keeps its proportion.
      {"centred", alNone, {}, {75, 40, 50, 20}, {75, 40, 50, 20}, {125, 65, 50, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = Make<TWinControl>(nullptr);
    parent->SetBounds(0, 0, 200, 100);
    TBlock* child = rtl::Create<TBlock>(nullptr);
    child->SetBounds(c.start.left, c.start.top, c.start.right, c.start.bottom);
    if (c.align != alNone)
      child->SetAlign(c.align);
    else
      child->SetAnchors(c.anchors);
    child->SetParent(parent.get());
    EXPECT_EQ(show(boundsOf(child)), show(c.inParent));
    parent->SetBounds(0, 0, 300, 150);
    EXPECT_EQ(show(boundsOf(child)), show(c.resized));
    // The parent frees the children it still has.
  }
}

TEST_F(Layout, AlignedControlsShareTheRestInOrderTopBottomLeftRightClient) {
  auto parent = Make<TWinControl>(nullptr);
  parent->SetBounds(0, 0, 200, 100);
  auto add = [&](TAlign a, int l, int t, int w, int h) {
    TBlock* b = rtl::Create<TBlock>(nullptr);
    b->SetBounds(l, t, w, h);
    b->SetAlign(a);
    b->SetParent(parent.get());
    return b;
  };
  parent->DisableAlign();
  TBlock* client = add(alClient, 0, 0, 10, 10);
  TBlock* top2 = add(alTop, 0, 50, 10, 20);  // lower: goes under top1
  TBlock* top1 = add(alTop, 0, 0, 10, 10);
  TBlock* bottom = add(alBottom, 0, 0, 10, 15);
  TBlock* left = add(alLeft, 0, 0, 40, 10);
  TBlock* right = add(alRight, 0, 0, 25, 10);
  parent->EnableAlign();
  EXPECT_EQ(show(boundsOf(top1)), show({0, 0, 200, 10}));
  EXPECT_EQ(show(boundsOf(top2)), show({0, 10, 200, 20}));
  EXPECT_EQ(show(boundsOf(bottom)), show({0, 85, 200, 15}));
  EXPECT_EQ(show(boundsOf(left)), show({0, 30, 40, 55}));
  EXPECT_EQ(show(boundsOf(right)), show({175, 30, 25, 55}));
  EXPECT_EQ(show(boundsOf(client)), show({40, 30, 135, 55}));
  // Hidden controls give their place back.
  top2->SetVisible(false);
  EXPECT_EQ(show(boundsOf(client)), show({40, 10, 135, 75}));
}

// Size constraints: every new size keeps to them (0 is no limit), in
// SetBounds, under alignment, and at once when they change.
TEST_F(Layout, SizeConstraintsHoldInSetBoundsAndAlignment) {
  struct Case {
    const char* name;
    int minW, minH, maxW, maxH;
    int w, h;          // asked
    int wantW, wantH;  // taken
  } const cases[] = {
      {"none", 0, 0, 0, 0, 500, 3, 500, 3},       {"min raises", 40, 30, 0, 0, 10, 5, 40, 30},
      {"max lowers", 0, 0, 60, 25, 500, 300, 60, 25}, {"inside", 10, 10, 100, 100, 50, 60, 50, 60},
      {"equal limits", 33, 44, 33, 44, 1, 1000, 33, 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto block = Make<TBlock>(nullptr);
    TSizeConstraints* k = block->Constraints();
    k->SetMinWidth(c.minW);
    k->SetMinHeight(c.minH);
    k->SetMaxWidth(c.maxW);
    k->SetMaxHeight(c.maxH);
    block->SetBounds(7, 8, c.w, c.h);
    EXPECT_EQ(show(boundsOf(block.get())), show({7, 8, c.wantW, c.wantH}));
  }
  // New limits apply to the size the control has; a maximum under the
  // minimum lowers the minimum, a minimum over the maximum raises it.
  auto block = Make<TBlock>(nullptr);
  block->SetBounds(0, 0, 100, 50);
  int changes = 0;
  struct Counter {
    int* n;
    void changed(rtl::TObject*) { ++*n; }
  } counter{&changes};
  block->Constraints()->OnChange = rtl::TNotifyEvent::bind<&Counter::changed>(&counter);
  block->Constraints()->SetMaxWidth(80);
  EXPECT_EQ(block->Width(), 80);
  block->Constraints()->SetMinHeight(70);
  EXPECT_EQ(block->Height(), 70);
  block->Constraints()->SetMaxHeight(60);
  EXPECT_EQ(block->Constraints()->MinHeight(), 60);
  EXPECT_EQ(block->Height(), 60);
  block->Constraints()->SetMinWidth(90);
  EXPECT_EQ(block->Constraints()->MaxWidth(), 90);
  EXPECT_EQ(block->Width(), 90);
  block->Constraints()->SetMinWidth(-5);
  EXPECT_EQ(block->Constraints()->MinWidth(), 0);
  block->Constraints()->SetMinWidth(0);
  EXPECT_EQ(changes, 5);
  // Assign copies all four and applies them.
  auto other = Make<TBlock>(nullptr);
  other->SetBounds(0, 0, 10, 10);
  other->SetConstraints(block->Constraints());
  EXPECT_EQ(show(boundsOf(other.get())), show({0, 0, 10, 60}));

  // Aligned controls: the parent's room, within the limits; a bottom or
  // right control keeps to its edge, and the next control gets the rest.
  auto parent = Make<TWinControl>(nullptr);
  parent->SetBounds(0, 0, 200, 100);
  parent->DisableAlign();
  auto add = [&](TAlign a, int w, int h) {
    TBlock* b = rtl::Create<TBlock>(nullptr);
    b->SetBounds(0, 0, w, h);
    b->SetAlign(a);
    b->SetParent(parent.get());
    return b;
  };
  TBlock* top = add(alTop, 10, 10);
  top->Constraints()->SetMaxWidth(120);
  TBlock* bottom = add(alBottom, 10, 10);
  bottom->Constraints()->SetMinHeight(30);
  TBlock* right = add(alRight, 50, 10);
  right->Constraints()->SetMaxHeight(40);
  right->Constraints()->SetMaxWidth(35);
  TBlock* client = add(alClient, 10, 10);
  client->Constraints()->SetMaxWidth(100);
  parent->EnableAlign();
  EXPECT_EQ(show(boundsOf(top)), show({0, 0, 120, 10}));
  EXPECT_EQ(show(boundsOf(bottom)), show({0, 70, 200, 30}));
  EXPECT_EQ(show(boundsOf(right)), show({165, 10, 35, 40}));
  EXPECT_EQ(show(boundsOf(client)), show({0, 10, 100, 60}));
  parent->SetBounds(0, 0, 300, 200);
  EXPECT_EQ(show(boundsOf(bottom)), show({0, 170, 300, 30}));
  EXPECT_EQ(show(boundsOf(right)), show({265, 10, 35, 40}));
  EXPECT_EQ(show(boundsOf(client)), show({0, 10, 100, 160}));
}

// ---- notifications ------------------------------------------------------------------

class Notifications : public UiTest {};

TEST_F(Notifications, FontAndColourFlowToChildrenThatFollowTheirParent) {
  auto parent = Make<TWinControl>(nullptr);
  TBlock* follows = rtl::Create<TBlock>(nullptr);
  TBlock* own = rtl::Create<TBlock>(nullptr);
  follows->SetParent(parent.get());
  own->SetParent(parent.get());
  own->SetColor(clRed);
  own->Font()->SetSize(14);
  EXPECT_FALSE(own->ParentColor());
  EXPECT_FALSE(own->ParentFont());

  MessageLog log;
  log.only = {CM_FONTCHANGED, CM_PARENTFONTCHANGED, CM_COLORCHANGED, CM_PARENTCOLORCHANGED};
  log.Watch(parent.get(), "parent");
  log.Watch(follows, "follows");
  log.Watch(own, "own");

  parent->Font()->SetSize(12);
  EXPECT_EQ(log.lines, (Lines{"parent:CM_FONTCHANGED", "follows:CM_PARENTFONTCHANGED",
                              "follows:CM_FONTCHANGED", "own:CM_PARENTFONTCHANGED"}));
  EXPECT_EQ(follows->Font()->Size(), 12);
  EXPECT_TRUE(follows->ParentFont());
  EXPECT_EQ(own->Font()->Size(), 14);

  log.lines.clear();
  parent->SetColor(clYellow);
  EXPECT_EQ(log.lines, (Lines{"parent:CM_COLORCHANGED", "follows:CM_PARENTCOLORCHANGED",
                              "follows:CM_COLORCHANGED", "own:CM_PARENTCOLORCHANGED"}));
  EXPECT_EQ(follows->Color(), clYellow);
  EXPECT_TRUE(follows->ParentColor());
  EXPECT_EQ(own->Color(), clRed);

  // Turning ParentColor back on takes the parent's colour at once.
  own->SetParentColor(true);
  EXPECT_EQ(own->Color(), clYellow);
}

TEST_F(Notifications, StateChangesEachSendTheirNotification) {
  auto parent = Make<TWinControl>(nullptr);
  TBlock* block = rtl::Create<TBlock>(nullptr);
  block->SetParent(parent.get());
  MessageLog log;
  log.only = {CM_ENABLEDCHANGED, CM_VISIBLECHANGED, CM_TEXTCHANGED, win::WM_SETTEXT,
              CM_SHOWHINTCHANGED, CM_PARENTSHOWHINTCHANGED};
  log.Watch(block, "block");
  block->SetEnabled(false);
  block->SetEnabled(false);  // no change, no message
  block->SetVisible(false);
  block->SetCaption(u"Nome");
  block->SetCaption(u"Nome");
  parent->SetShowHint(true);
  EXPECT_EQ(log.lines, (Lines{"block:CM_ENABLEDCHANGED", "block:CM_VISIBLECHANGED",
                              "block:WM_SETTEXT", "block:CM_TEXTCHANGED",
                              "block:CM_PARENTSHOWHINTCHANGED", "block:CM_SHOWHINTCHANGED"}));
  EXPECT_EQ(block->Caption(), u"Nome");
  EXPECT_TRUE(block->ShowHint());
  EXPECT_TRUE(block->ParentShowHint());
}

TEST_F(Notifications, ParentWindowReflectsCommandNotifyAndColourMessagesToTheChild) {
  auto form = Make<TForm>(nullptr);
  TBox* box = rtl::Create<TBox>(form.get());
  box->SetParent(form.get());
  box->SetColor(clAqua);
  box->Font()->SetColor(clNavy);
  MessageLog log;
  log.only = {CN_COMMAND, CN_NOTIFY, CN_CTLCOLOREDIT};
  log.Watch(box, "box");
  win::HWND parent = form->Handle();
  win::HWND child = box->Handle();

  win::SendMessageW(parent, win::WM_COMMAND, win::MAKEWPARAM(7, 0), reinterpret_cast<win::LPARAM>(child));
  NMHDR hdr{child, 7, 123};
  win::SendMessageW(parent, win::WM_NOTIFY, 7, reinterpret_cast<win::LPARAM>(&hdr));
  win::HDC dc = win::GetDC(child);
  const auto brush = win::SendMessageW(parent, win::WM_CTLCOLOREDIT, reinterpret_cast<win::WPARAM>(dc),
                                       reinterpret_cast<win::LPARAM>(child));
  EXPECT_EQ(gdi::GetTextColor(dc), ColorToRGB(clNavy));
  EXPECT_EQ(gdi::GetBkColor(dc), ColorToRGB(clAqua));
  win::ReleaseDC(child, dc);
  EXPECT_EQ(brush, reinterpret_cast<win::LRESULT>(box->Brush()->Handle()));
  EXPECT_EQ(log.lines, (Lines{"box:CN_COMMAND", "box:CN_NOTIFY", "box:CN_CTLCOLOREDIT"}));
  // A foreign window's messages are left to the default procedure.
  EXPECT_EQ(win::SendMessageW(parent, win::WM_COMMAND, 1, 0), 0);
}

// ---- windows on demand ---------------------------------------------------------------

class Handles : public UiTest {};

TEST_F(Handles, WindowsAreMadeWhenNeededAndTheObjectSeesTheFirstMessages) {
  auto form = Make<TForm>(nullptr);
  TBox* box = rtl::Create<TBox>(form.get());
  box->SetParent(form.get());
  box->SetCaption(u"Caixa");
  EXPECT_FALSE(form->HandleAllocated());
  EXPECT_FALSE(box->HandleAllocated());

  MessageLog log;
  log.only = {win::WM_NCCREATE, win::WM_NCCALCSIZE, win::WM_CREATE};
  log.Watch(box, "box");
  win::HWND h = box->Handle();  // the form's window comes first
  EXPECT_TRUE(form->HandleAllocated());
  EXPECT_EQ(win::GetParent(h), form->Handle());
  EXPECT_EQ(log.lines, (Lines{"box:WM_NCCREATE", "box:WM_NCCALCSIZE", "box:WM_CREATE"}));
  EXPECT_EQ(TWinControl::FindControl(h), box);
  EXPECT_FALSE(win::IsWindowVisible(h));  // not shown until the form is

  box->DestroyHandle();
  EXPECT_FALSE(box->HandleAllocated());
  EXPECT_FALSE(win::IsWindow(h));
  EXPECT_EQ(box->Caption(), u"Caixa");  // kept across the window's life
  form->Show();
  EXPECT_TRUE(box->HandleAllocated());
  EXPECT_TRUE(win::IsWindowVisible(box->Handle()));
  wchar_t dummy = 0;
  (void)dummy;
  char16_t text[16] = {};
  win::GetWindowTextW(box->Handle(), text, 16);
  EXPECT_EQ(std::u16string(text), u"Caixa");
}

TEST_F(Handles, AControlWithoutParentWindowCannotMakeOne) {
  auto box = Make<TBox>(nullptr);
  box->SetName(u"Orfao");
  try {
    box->Handle();
    FAIL() << "no error";
  } catch (const rtl::EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Control 'Orfao' has no parent window");
  }
}

// A box whose handler of one message raises an error while armed; a box
// given in `inner` has its window made while this one's is (at WM_CREATE).
class TFailingBox : public TBox {
 public:
  using TBox::TBox;
  win::UINT failAt = 0;
  TWinControl* inner = nullptr;

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == failAt) throw rtl::EConvertError(u"'" + Name() + u"' cannot take its size");
    if (m.Msg == win::WM_CREATE && inner) {
      inner->SetParent(this);
      inner->HandleNeeded();
    }
    TBox::WndProc(m);
  }
};

// A form whose handler of one message raises an error while armed.
class TFailingForm : public TForm {
 public:
  using TForm::TForm;
  win::UINT failAt = 0;

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == failAt) throw rtl::EConvertError(u"'" + Name() + u"' cannot take its size");
    TForm::WndProc(m);
  }
};

int CountWindows(win::HWND parent) {
  int n = 0;
  auto count = [](win::HWND, win::LPARAM p) -> win::BOOL {
    ++*reinterpret_cast<int*>(p);
    return win::TRUE;
  };
  if (parent)
    win::EnumChildWindows(parent, count, reinterpret_cast<win::LPARAM>(&n));
  else
    win::EnumWindows(count, reinterpret_cast<win::LPARAM>(&n));
  return n;
}

// An error raised by the handler of a window's WM_NCCREATE is the error its
// maker gets, as it was raised: no window is left of it and nothing is
// shown. One raised by a later message of the creation (before or after
// WM_CREATE) is shown as any handler's is, and the window is made all the
// same. Either way the control has a sound window once the cause is gone.
TEST_F(Handles, AnErrorRaisedWhileAWindowIsMadeReachesItsMakerOrIsShown) {
  struct Case {
    win::UINT failAt;
    bool topLevel;
  };
  const Case cases[] = {
      {win::WM_NCCREATE, false},      {win::WM_NCCALCSIZE, false}, {win::WM_CREATE, false},
      {win::WM_SIZE, false},          {win::WM_MOVE, false},       {win::WM_GETMINMAXINFO, true},
      {win::WM_NCCREATE, true},       {win::WM_CREATE, true},      {win::WM_SIZE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MessageName(c.failAt) + (c.topLevel ? " of a form" : " of a child"));
    const bool failsCreation = c.failAt == win::WM_NCCREATE;
    auto form = Make<TFailingForm>(nullptr);
    form->SetName(u"Janela");
    TFailingBox* box = rtl::Create<TFailingBox>(form.get());
    box->SetName(u"Caixa");
    box->SetParent(form.get());
    const int topWindows = CountWindows(nullptr);
    TWinControl* failing = c.topLevel ? static_cast<TWinControl*>(form.get()) : box;
    if (c.topLevel)
      form->failAt = c.failAt;
    else
      box->failAt = c.failAt;
    if (!c.topLevel) form->HandleNeeded();
    const String expected = u"'" + failing->Name() + u"' cannot take its size";
    try {
      box->HandleNeeded();
      EXPECT_FALSE(failsCreation) << "no error";
    } catch (const rtl::EConvertError& e) {
      EXPECT_TRUE(failsCreation) << "raised to the maker";
      EXPECT_EQ(e.Message(), expected);
    }
    const std::deque<win::headless::ShownMessageBox> shown = win::headless::TakeShownMessageBoxes();
    if (failsCreation) {
      EXPECT_FALSE(failing->HandleAllocated());
      EXPECT_FALSE(box->HandleAllocated());
      if (c.topLevel) {
        EXPECT_EQ(CountWindows(nullptr), topWindows);
      } else {
        EXPECT_EQ(CountWindows(form->Handle()), 0);
      }
      EXPECT_TRUE(shown.empty());
    } else {
      EXPECT_TRUE(failing->HandleAllocated());
      EXPECT_TRUE(box->HandleAllocated());
      EXPECT_FALSE(shown.empty());
    }

    form->failAt = box->failAt = 0;
    const win::HWND h = box->Handle();
    EXPECT_EQ(TWinControl::FindControl(h), box);
    EXPECT_EQ(TWinControl::FindControl(form->Handle()), form.get());
    EXPECT_EQ(CountWindows(form->Handle()), 1);
    box->SetBounds(5, 6, 70, 30);
    win::RECT r{};
    win::GetWindowRect(h, &r);
    win::MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<win::POINT*>(&r), 2);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 36);
  }
}

// A window that cannot be made while another is made (here at the other's
// WM_CREATE) raises its own error there: the other's handler lets it out,
// it is shown, and the other window is made without the inner one, which
// is made once the cause is gone. An error raised once a window is made is
// shown and not raised to the sender.
TEST_F(Handles, AnErrorOfAWindowMadeInsideAnotherIsShownAndTheOtherIsMade) {
  auto form = Make<TForm>(nullptr);
  TFailingBox* outer = rtl::Create<TFailingBox>(form.get());
  outer->SetName(u"Fora");
  outer->SetParent(form.get());
  TFailingBox* inner = rtl::Create<TFailingBox>(form.get());
  inner->SetName(u"Dentro");
  outer->inner = inner;
  inner->failAt = win::WM_NCCREATE;
  outer->HandleNeeded();
  EXPECT_TRUE(outer->HandleAllocated());
  EXPECT_FALSE(inner->HandleAllocated());
  EXPECT_EQ(CountWindows(form->Handle()), 1);
  EXPECT_EQ(win::headless::TakeShownMessageBoxes().size(), 1u);

  inner->failAt = 0;
  inner->HandleNeeded();
  EXPECT_TRUE(inner->HandleAllocated());
  EXPECT_EQ(win::GetParent(inner->Handle()), outer->Handle());
  EXPECT_EQ(CountWindows(form->Handle()), 2);

  // Made: the error of a later message is the application's to show.
  inner->failAt = win::WM_SIZE;
  inner->SetBounds(0, 0, 90, 40);
  EXPECT_TRUE(inner->HandleAllocated());
  EXPECT_EQ(win::headless::TakeShownMessageBoxes().size(), 1u);
}

TEST_F(Handles, FreeingAParentFreesItsChildrenAndTheirWindows) {
  auto form = Make<TForm>(nullptr);
  TWinControl* panel = rtl::Create<TWinControl>(nullptr);  // no owner: the parent frees it
  panel->SetParent(form.get());
  TBox* box = rtl::Create<TBox>(form.get());
  box->SetParent(panel);
  form->Show();
  win::HWND panelWnd = panel->Handle();
  win::HWND boxWnd = box->Handle();
  bool boxGone = false;
  struct Watcher : rtl::TComponent {
    bool* flag;
    Watcher(bool* f) : rtl::TComponent(nullptr), flag(f) {}
    void Notification(rtl::TComponent* c, rtl::TOperation op) override {
      rtl::TComponent::Notification(c, op);
      if (op == rtl::TOperation::opRemove) *flag = true;
    }
  };
  auto watcher = Owned<Watcher>(rtl::Create<Watcher>(&boxGone));
  box->FreeNotification(watcher.get());
  panel->Free();
  EXPECT_TRUE(boxGone);
  EXPECT_FALSE(win::IsWindow(panelWnd));
  EXPECT_FALSE(win::IsWindow(boxWnd));
  EXPECT_EQ(form->ControlCount(), 0);
  EXPECT_EQ(form->ComponentCount(), 0);
}

// A box that keeps its window while it has no parent.
class TKeptBox : public TBox {
 public:
  using TBox::TBox;

 protected:
  bool KeepsWindowOffParent() override { return true; }
};

TEST_F(Handles, AControlThatKeepsItsWindowParksItOffParentAndMovesItToTheNextOne) {
  auto form = Make<TForm>(nullptr);
  TWinControl* first = rtl::Create<TWinControl>(form.get());
  TWinControl* second = rtl::Create<TWinControl>(form.get());
  first->SetParent(form.get());
  second->SetParent(form.get());
  second->SetBounds(100, 0, 100, 50);
  TKeptBox* kept = rtl::Create<TKeptBox>(form.get());
  TBox* plain = rtl::Create<TBox>(form.get());
  kept->SetParent(first);
  plain->SetParent(first);
  form->SetActiveControl(kept);
  form->Show();
  Process();
  ASSERT_TRUE(kept->Focused());
  const win::HWND keptWnd = kept->Handle();
  const win::HWND plainWnd = plain->Handle();

  kept->SetParent(nullptr);
  plain->SetParent(nullptr);
  EXPECT_FALSE(plain->HandleAllocated()) << "a plain control's window goes with its parent";
  EXPECT_FALSE(win::IsWindow(plainWnd));
  ASSERT_TRUE(kept->HandleAllocated());
  EXPECT_EQ(kept->Handle(), keptWnd);
  EXPECT_FALSE(kept->Showing());
  EXPECT_FALSE(win::IsWindowVisible(keptWnd));
  EXPECT_NE(win::GetParent(keptWnd), first->Handle());
  EXPECT_NE(win::GetFocus(), keptWnd) << "a parked window has no focus";
  EXPECT_EQ(form->ActiveControl(), nullptr);

  kept->SetParent(second);
  EXPECT_EQ(kept->Handle(), keptWnd) << "the same window moves over";
  EXPECT_EQ(win::GetParent(keptWnd), second->Handle());
  EXPECT_TRUE(kept->Showing());
  EXPECT_TRUE(win::IsWindowVisible(keptWnd));
  kept->SetFocus();
  EXPECT_EQ(win::GetFocus(), keptWnd);

  // A parent without a window yet cannot take it: it is made again later.
  auto windowless = Make<TWinControl>(nullptr);
  kept->SetParent(windowless.get());
  EXPECT_FALSE(kept->HandleAllocated());
  EXPECT_FALSE(win::IsWindow(keptWnd));
  kept->SetParent(second);
  EXPECT_TRUE(kept->HandleAllocated());
  EXPECT_TRUE(kept->Showing());

  // Freed while parked, its window goes with it.
  const win::HWND again = kept->Handle();
  kept->SetParent(nullptr);
  ASSERT_TRUE(win::IsWindow(again));
  kept->Free();
  EXPECT_FALSE(win::IsWindow(again));
}

TEST_F(Notifications, MovingToAParentWithTheSameFontSendsNoFontChange) {
  auto same = Make<TWinControl>(nullptr);
  auto bigger = Make<TWinControl>(nullptr);
  bigger->Font()->SetSize(same->Font()->Size() + 4);
  TBlock* follows = rtl::Create<TBlock>(nullptr);
  MessageLog log;
  log.only = {CM_FONTCHANGED, CM_PARENTFONTCHANGED};
  log.Watch(follows, "follows");
  struct Move {
    TWinControl* to;
    Lines expected;
  };
  const Move moves[] = {
      {same.get(), Lines{"follows:CM_PARENTFONTCHANGED"}},
      {bigger.get(), Lines{"follows:CM_PARENTFONTCHANGED", "follows:CM_FONTCHANGED"}},
      {same.get(), Lines{"follows:CM_PARENTFONTCHANGED", "follows:CM_FONTCHANGED"}},
  };
  for (const Move& move : moves) {
    log.lines.clear();
    follows->SetParent(move.to);
    EXPECT_EQ(log.lines, move.expected);
    EXPECT_EQ(follows->Font()->Size(), move.to->Font()->Size());
    EXPECT_TRUE(follows->ParentFont());
  }
  follows->SetParent(nullptr);
  follows->Free();
}

// ---- focus and tab order ------------------------------------------------------------

class Focus : public UiTest {};

TEST_F(Focus, TabFollowsTabOrderSkipsWhatCannotFocusAndWraps) {
  auto form = Make<TForm>(nullptr);
  TBox* a = rtl::Create<TBox>(form.get());
  TBox* b = rtl::Create<TBox>(form.get());
  TBox* c = rtl::Create<TBox>(form.get());
  TBox* d = rtl::Create<TBox>(form.get());
  for (TBox* x : {a, b, c, d}) x->SetParent(form.get());
  b->SetTabOrder(0);  // b, a, c, d
  c->SetEnabled(false);
  d->SetTabStop(false);
  EXPECT_EQ(b->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  std::vector<TWinControl*> order;
  form->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{b, a, c, d}));

  form->Show();
  Process();
  EXPECT_EQ(form->ActiveControl(), b);
  EXPECT_TRUE(b->Focused());
  win::headless::PressKey(win::VK_TAB);
  Process();
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(form->ActiveControl(), a);
  win::headless::PressKey(win::VK_TAB);
  Process();
  EXPECT_TRUE(b->Focused()) << "c is disabled, d no tab stop";
  // The Tab itself typed nothing into either control.
  EXPECT_EQ(a->typed, u"");
  EXPECT_EQ(b->typed, u"");
  win::headless::TypeText(u"ok");
  Process();
  EXPECT_EQ(b->typed, u"ok");
}

// A container that takes the keys of its children it is told of.
class TKeyTakingBox : public TBox {
 public:
  using TBox::TBox;
  rtl::Word takes = 0;
  std::vector<std::pair<rtl::Word, TWinControl*>> told;

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == CM_CHILDKEY) {
      told.emplace_back(rtl::Word(m.WParam), reinterpret_cast<TWinControl*>(m.LParam));
      if (m.WParam == takes) {
        m.Result = 1;
        return;
      }
    }
    TBox::WndProc(m);
  }
};

// A key pressed in a control goes up to its parents before the form's
// dialog keys; a parent that takes it keeps Tab from moving the focus and
// from being typed, one that leaves it changes nothing.
TEST_F(Focus, ParentsSeeAChildsKeyFirstAndMayTakeIt) {
  auto form = Make<TForm>(nullptr);
  auto* outer = rtl::Create<TKeyTakingBox>(form.get());
  auto* inner = rtl::Create<TKeyTakingBox>(form.get());
  outer->SetParent(form.get());
  outer->SetBounds(0, 0, 200, 100);
  inner->SetParent(outer);
  inner->SetBounds(10, 10, 100, 50);
  TBox* child = rtl::Create<TBox>(form.get());
  child->SetParent(inner);
  TBox* next = rtl::Create<TBox>(form.get());
  next->SetParent(form.get());
  next->SetBounds(0, 120, 60, 24);
  form->Show();
  Process();
  child->SetFocus();
  Process();
  struct Case {
    rtl::Word innerTakes, outerTakes;
    bool moves;           // the focus goes on to the next control
    size_t outerTold;     // how many keys reached the outer box
  };
  const Case cases[] = {{0, 0, true, 1}, {win::VK_TAB, 0, false, 0}, {0, win::VK_TAB, false, 1}};
  for (const Case& c : cases) {
    inner->takes = c.innerTakes;
    outer->takes = c.outerTakes;
    inner->told.clear();
    outer->told.clear();
    child->SetFocus();
    Process();
    win::headless::PressKey(win::VK_TAB, u"\t");
    Process();
    EXPECT_EQ(next->Focused(), c.moves);
    EXPECT_EQ(child->Focused(), !c.moves);
    ASSERT_EQ(inner->told.size(), 1u);
    EXPECT_EQ(inner->told[0], (std::pair<rtl::Word, TWinControl*>{win::VK_TAB, child}));
    EXPECT_EQ(outer->told.size(), c.outerTold);
    EXPECT_EQ(child->typed, u"") << "the Tab is never typed";
  }
}

// SelectFirst focuses the first control inside a container that stops on
// Tab, or the first that can take the focus when none does.
TEST_F(Focus, SelectFirstTakesTheFirstTabStopInside) {
  auto form = Make<TForm>(nullptr);
  TBox* outside = rtl::Create<TBox>(form.get());
  TBox* page = rtl::Create<TBox>(form.get());
  outside->SetParent(form.get());
  page->SetParent(form.get());
  TBox* a = rtl::Create<TBox>(form.get());
  TBox* b = rtl::Create<TBox>(form.get());
  for (TBox* x : {a, b}) x->SetParent(page);
  b->SetTabOrder(0);  // b, a
  form->Show();
  Process();
  page->SelectFirst();
  Process();
  EXPECT_EQ(form->ActiveControl(), b);
  // Without tab stops the first focusable control is taken.
  a->SetTabStop(false);
  b->SetTabStop(false);
  outside->SetFocus();
  Process();
  page->SelectFirst();
  Process();
  EXPECT_EQ(form->ActiveControl(), b);
  // Nothing to take: the focus stays.
  b->SetEnabled(false);
  a->SetEnabled(false);
  outside->SetFocus();
  Process();
  page->SelectFirst();
  EXPECT_EQ(form->ActiveControl(), outside);
}

TEST_F(Focus, EnterAndExitGoUpFromTheOldControlAndDownToTheNewOne) {
  auto form = Make<TForm>(nullptr);
  TWinControl* left = rtl::Create<TWinControl>(form.get());
  TWinControl* right = rtl::Create<TWinControl>(form.get());
  left->SetParent(form.get());
  right->SetParent(form.get());
  TBox* inLeft = rtl::Create<TBox>(form.get());
  TBox* inRight = rtl::Create<TBox>(form.get());
  inLeft->SetParent(left);
  inRight->SetParent(right);
  form->SetActiveControl(inLeft);
  form->Show();
  Process();
  ASSERT_TRUE(inLeft->Focused());

  MessageLog log;
  log.only = {CM_ENTER, CM_EXIT};
  log.Watch(left, "left");
  log.Watch(right, "right");
  log.Watch(inLeft, "inLeft");
  log.Watch(inRight, "inRight");
  inRight->SetFocus();
  EXPECT_EQ(log.lines,
            (Lines{"inLeft:CM_EXIT", "left:CM_EXIT", "right:CM_ENTER", "inRight:CM_ENTER"}));
  EXPECT_TRUE(inRight->Focused());
  EXPECT_EQ(Screen->ActiveControl(), inRight);

  // Hiding the focused control's container gives the focus to the form.
  right->SetVisible(false);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_FALSE(inRight->CanFocus());
  EXPECT_THROW(form->SetActiveControl(inRight), rtl::EInvalidOperation);
}

TEST_F(Focus, KeyPreviewLetsTheFormSeeKeysFirst) {
  auto form = Make<TForm>(nullptr);
  TBox* box = rtl::Create<TBox>(form.get());
  box->SetParent(form.get());
  std::vector<std::string> seen;
  form->SetKeyPreview(true);
  form->SetOnKeyDown(TKeyEvent::fromClosure(&seen, [&](rtl::TObject*, rtl::Word& key, TShiftState) {
    seen.push_back("form " + std::to_string(key));
    if (key == 'X') key = 0;  // eaten
  }));
  box->SetOnKeyDown(TKeyEvent::fromClosure(&seen + 1, [&](rtl::TObject*, rtl::Word& key, TShiftState) {
    seen.push_back("box " + std::to_string(key));
  }));
  form->Show();
  Process();
  win::headless::PressKey('A');
  win::headless::PressKey('X');
  Process();
  EXPECT_EQ(seen, (std::vector<std::string>{"form 65", "box 65", "form 88"}));
}

// ---- mouse -------------------------------------------------------------------------

class Mouse : public UiTest {};

TEST_F(Mouse, GraphicControlsGetTheirMouseInTheirOwnCoordinates) {
  auto form = Make<TForm>(nullptr);
  TBlock* block = rtl::Create<TBlock>(form.get());
  block->SetParent(form.get());
  block->SetBounds(10, 10, 50, 20);
  std::vector<std::string> seen;
  block->SetOnMouseDown(TMouseEvent::fromClosure(&seen, [&](rtl::TObject*, TMouseButton, TShiftState s, int x, int y) {
    seen.push_back("down " + std::to_string(x) + "," + std::to_string(y) +
                   (s.contains(ssDouble) ? " double" : ""));
  }));
  block->SetOnMouseUp(TMouseEvent::fromClosure(&seen + 1, [&](rtl::TObject*, TMouseButton, TShiftState, int x, int y) {
    seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  }));
  block->SetOnClick(TNotifyEvent::fromClosure(&seen + 2, [&](rtl::TObject*) { seen.push_back("click"); }));
  block->SetOnDblClick(TNotifyEvent::fromClosure(&seen + 3, [&](rtl::TObject*) { seen.push_back("dblclick"); }));
  block->SetOnMouseEnter(TNotifyEvent::fromClosure(&seen + 4, [&](rtl::TObject*) { seen.push_back("enter"); }));
  block->SetOnMouseLeave(TNotifyEvent::fromClosure(&seen + 5, [&](rtl::TObject*) { seen.push_back("leave"); }));
  form->Show();
  Process();
  const TPoint origin = form->ClientOrigin();
  screen->Click(origin.x + 15, origin.y + 16);
  Process();
  screen->Click(origin.x + 15, origin.y + 16);
  Process();
  screen->MouseMove(origin.x + 100, origin.y + 100);
  Process();
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down 5,6", "click", "up 5,6", "dblclick",
                                            "down 5,6 double", "up 5,6", "leave"}));
  // A press that ends outside is no click.
  seen.clear();
  win::headless::MouseDown(win::MouseButton::Left, origin.x + 15, origin.y + 16);
  win::headless::MouseMove(origin.x + 120, origin.y + 90);
  win::headless::MouseUp(win::MouseButton::Left, origin.x + 120, origin.y + 90);
  Process();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "click"), 0);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "up 110,80"), seen.end()) << "the capture kept the mouse for the block";
  // The capture let go outside it, the block hears at once that the mouse left.
  EXPECT_EQ(seen.back(), "leave");
}

// Enter and leave follow the one control under the mouse, also across the
// window of a windowed child: its parent's window then hears WM_MOUSELEAVE
// (posted, so after the child's first move), which must not make the child
// that now has the mouse report a leave, nor enter again on its next move.
TEST_F(Mouse, EnterAndLeaveFollowTheMouseIntoAndOutOfAWindowedChild) {
  auto form = Make<TForm>(nullptr);
  form->SetBounds(0, 0, 320, 240);
  TBox* outer = rtl::Create<TBox>(form.get());
  outer->SetParent(form.get());
  outer->SetBounds(10, 10, 200, 120);
  TBox* inner = rtl::Create<TBox>(form.get());
  inner->SetParent(outer);
  inner->SetBounds(20, 20, 80, 40);
  TBlock* block = rtl::Create<TBlock>(form.get());
  block->SetParent(outer);
  block->SetBounds(120, 20, 40, 20);
  std::vector<std::string> seen;
  auto watch = [&seen](TControl* c, const std::string& name) {
    c->SetOnMouseEnter(TNotifyEvent::fromClosure(c, [&seen, name](rtl::TObject*) { seen.push_back(name + " enter"); }));
    c->SetOnMouseLeave(TNotifyEvent::fromClosure(reinterpret_cast<char*>(c) + 1,
                                                 [&seen, name](rtl::TObject*) { seen.push_back(name + " leave"); }));
  };
  watch(outer, "outer");
  watch(inner, "inner");
  watch(block, "block");
  form->Show();
  Process();
  const TPoint origin = form->ClientOrigin();
  struct Step {
    int x, y;  // form client coordinates
    Lines events;
  };
  const Step path[] = {
      {15, 15, {"outer enter"}},
      {40, 40, {"outer leave", "inner enter"}},   // onto the windowed child
      {50, 45, {}},                               // moving inside it: nothing
      {60, 50, {}},
      {15, 15, {"inner leave", "outer enter"}},  // back onto the parent
      {140, 35, {"outer leave", "block enter"}},  // onto a graphic child
      {40, 40, {"block leave", "inner enter"}},   // from the graphic child onto the windowed one
      {300, 200, {"inner leave"}},                // off both, onto the form
  };
  for (const Step& step : path) {
    SCOPED_TRACE(std::to_string(step.x) + "," + std::to_string(step.y));
    seen.clear();
    screen->MouseMove(origin.x + step.x, origin.y + step.y);
    Process();
    EXPECT_EQ(seen, step.events);
  }
}

// ---- painting -----------------------------------------------------------------------

class Painting : public UiTest {};

TEST_F(Painting, SmallFormMatchesItsReference) {
  auto form = Make<TForm>(nullptr);
  form->SetCaption(u"Cadastro");
  form->SetBounds(100, 100, 220, 140);
  TBox* box = rtl::Create<TBox>(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 10, 120, 24);
  box->SetCaption(u"Nome do cliente");
  box->SetColor(clWindow);
  TBlock* bar = rtl::Create<TBlock>(form.get());
  bar->SetParent(form.get());
  bar->SetAlign(alBottom);
  bar->SetHeight(12);
  bar->SetColor(clNavy);
  TBlock* mark = rtl::Create<TBlock>(form.get());
  mark->SetParent(form.get());
  mark->SetBounds(150, 10, 30, 30);
  mark->SetAnchors({akTop, akRight});
  mark->SetColor(clRed);
  form->Show();
  Process();
  testing_support::GoldenOptions fuzzy;
  fuzzy.channelTolerance = 48;
  fuzzy.maxDifferingPixels = 40;
  EXPECT_GOLDEN(screen->Screenshot(form->Handle()), "ui", "small_form", fuzzy);

  // PaintTo draws the same client area into any DC.
  const TRect client = form->ClientRect();
  gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
  gdi::HBITMAP bmp = gdi::CreateBitmap(client.right, client.bottom, 1, 32, nullptr);
  gdi::HGDIOBJ old = gdi::SelectObject(mem, bmp);
  form->PaintTo(mem, 0, 0);
  EXPECT_EQ(gdi::GetPixel(mem, mark->Left() + 5, mark->Top() + 5), ColorToRGB(clRed));
  EXPECT_EQ(gdi::GetPixel(mem, 5, client.bottom - 3), ColorToRGB(clNavy));
  EXPECT_EQ(gdi::GetPixel(mem, 5, 50), ColorToRGB(clBtnFace));
  EXPECT_EQ(gdi::GetPixel(mem, box->Left(), box->Top()), ColorToRGB(clBlack));
  gdi::SelectObject(mem, old);
  gdi::DeleteObject(bmp);
  gdi::DeleteDC(mem);
}

TEST_F(Painting, PrintedClientAreaShowsTheErasedBackgroundOnceUnderThePainting) {
  // A form's colour comes only from erasing, which a print of the client area
  // must do too; a print that erases by itself must not get a second erase.
  struct {
    const char* name;
    win::LPARAM flags;
  } cases[] = {{"Client", win::PRF_CLIENT},
               {"ClientErased", win::PRF_CLIENT | win::PRF_ERASEBKGND},
               {"ClientAndChildren", win::PRF_CLIENT | win::PRF_CHILDREN},
               {"Everything", win::PRF_CLIENT | win::PRF_NONCLIENT | win::PRF_ERASEBKGND | win::PRF_CHILDREN}};
  auto form = Make<TForm>(nullptr);
  form->SetBounds(100, 100, 200, 120);
  form->SetColor(TColor(gdi::RGB(30, 140, 70)));
  TBlock* mark = rtl::Create<TBlock>(form.get());
  mark->SetParent(form.get());
  mark->SetBounds(20, 20, 30, 30);
  mark->SetColor(clRed);
  form->Show();
  Process();
  MessageLog log;
  log.only = {win::WM_ERASEBKGND};
  log.Watch(form.get(), "form");
  win::RECT window{};
  win::GetWindowRect(form->Handle(), &window);
  const TRect client = form->ClientRect();
  const TPoint origin = form->ClientToScreen(TPoint{0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
    gdi::HBITMAP bmp = gdi::CreateBitmap(window.right - window.left, window.bottom - window.top, 1, 32, nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(mem, bmp);
    const gdi::RECT all{0, 0, window.right - window.left, window.bottom - window.top};
    gdi::HBRUSH black = gdi::CreateSolidBrush(gdi::RGB(0, 0, 0));
    gdi::FillRect(mem, &all, black);
    gdi::DeleteObject(black);
    win::SendMessageW(form->Handle(), win::WM_PRINT, reinterpret_cast<win::WPARAM>(mem), c.flags);
    // The print is laid out as the whole window, frame drawn or not.
    const TPoint at{origin.x - window.left, origin.y - window.top};
    EXPECT_EQ(gdi::GetPixel(mem, at.x + 5, at.y + 5), gdi::RGB(30, 140, 70));
    EXPECT_EQ(gdi::GetPixel(mem, at.x + client.right - 1, at.y + client.bottom - 1), gdi::RGB(30, 140, 70));
    EXPECT_EQ(gdi::GetPixel(mem, at.x + 35, at.y + 35), ColorToRGB(clRed));
    EXPECT_EQ(log.lines, Lines{"form:0x0014"});
    gdi::SelectObject(mem, old);
    gdi::DeleteObject(bmp);
    gdi::DeleteDC(mem);
  }
}

// ChangeScale: edges, own font heights and children scale by M / D.
TEST_F(Layout, ChangeScaleScalesEdgesFontsAndChildren) {
  auto parent = Make<TWinControl>(nullptr);
  parent->SetBounds(3, 5, 201, 101);
  parent->SetParentFont(false);
  parent->Font()->SetHeight(-11);
  TBlock* plain = rtl::Create<TBlock>(nullptr);
  plain->SetBounds(1, 1, 11, 7);
  plain->SetParent(parent.get());
  TBlock* ownFont = rtl::Create<TBlock>(nullptr);
  ownFont->SetBounds(20, 10, 30, 10);
  ownFont->SetParent(parent.get());
  ownFont->SetParentFont(false);
  ownFont->Font()->SetHeight(-13);
  parent->ChangeScale(3, 2);
  // Edges are scaled (halves away from zero), not sizes: 3..204 becomes 5..306.
  EXPECT_EQ(show(boundsOf(parent.get())), show(TRect{5, 8, 301, 151}));
  EXPECT_EQ(show(boundsOf(plain)), show(TRect{2, 2, 16, 10}));
  EXPECT_EQ(show(boundsOf(ownFont)), show(TRect{30, 15, 45, 15}));
  EXPECT_EQ(parent->Font()->Height(), -17);
  EXPECT_EQ(ownFont->Font()->Height(), -20);
  EXPECT_EQ(plain->Font()->Height(), parent->Font()->Height());  // follows its parent
  // M = D and D = 0 change nothing.
  parent->ChangeScale(2, 2);
  parent->ChangeScale(2, 0);
  EXPECT_EQ(show(boundsOf(parent.get())), show(TRect{5, 8, 301, 151}));
}

// ---- the resize query -----------------------------------------------------------------

namespace {

// A control whose CanResize logs each proposed size and accepts it, refuses it
// or answers a fixed correction.
enum class ResizeAnswer { Accept, Refuse, Correct };
template <class Base>
class TSizeAsker : public Base {
 public:
  explicit TSizeAsker(rtl::TComponent* owner) : Base(owner) {
    Base::SetBounds(10, 10, 50, 20);
    asked.clear();
  }
  ResizeAnswer answer = ResizeAnswer::Accept;
  int correctWidth = 0, correctHeight = 0;
  std::vector<std::string> asked;

 protected:
  bool CanResize(int& NewWidth, int& NewHeight) override {
    asked.push_back(std::to_string(NewWidth) + "x" + std::to_string(NewHeight));
    if (answer == ResizeAnswer::Refuse) return false;
    if (answer == ResizeAnswer::Correct) {
      NewWidth = correctWidth;
      NewHeight = correctHeight;
    }
    return Base::CanResize(NewWidth, NewHeight);
  }
};

struct ResizeQueryCase {
  const char* name;
  ResizeAnswer answer;
  TSize correction;
  TRect request;  // left, top, width, height as SetBounds takes them
  Lines asked;
  TRect result;
};

}  // namespace

// Both SetBounds paths (graphic and windowed) ask before a size change only,
// keep the size on a refusal (the move still happens), take a correction, and
// the size floor applies to the corrected size. Each control starts at
// (10,10,50,20).
TEST_F(Layout, SetBoundsAsksCanResizeBeforeTakingANewSize) {
  const ResizeQueryCase cases[] = {
      {"accepted", ResizeAnswer::Accept, {}, {10, 10, 70, 30}, {"70x30"}, {10, 10, 70, 30}},
      {"refused", ResizeAnswer::Refuse, {}, {10, 10, 70, 30}, {"70x30"}, {10, 10, 50, 20}},
      {"refused with a move", ResizeAnswer::Refuse, {}, {15, 25, 70, 30}, {"70x30"},
       {15, 25, 50, 20}},
      {"corrected", ResizeAnswer::Correct, {90, 40}, {10, 10, 70, 30}, {"70x30"}, {10, 10, 90, 40}},
      {"height only", ResizeAnswer::Correct, {50, 33}, {10, 10, 50, 21}, {"50x21"},
       {10, 10, 50, 33}},
      {"move only is not asked", ResizeAnswer::Refuse, {}, {30, 40, 50, 20}, {}, {30, 40, 50, 20}},
      {"nothing changes", ResizeAnswer::Refuse, {}, {10, 10, 50, 20}, {}, {10, 10, 50, 20}},
      {"negative correction is floored", ResizeAnswer::Correct, {-5, -1}, {10, 10, 70, 30},
       {"70x30"}, {10, 10, 0, 0}},
  };
  auto form = Make<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto check = [&](auto* control, const char* kind) {
      SCOPED_TRACE(kind);
      control->SetParent(form.get());
      control->answer = c.answer;
      control->correctWidth = c.correction.cx;
      control->correctHeight = c.correction.cy;
      control->SetBounds(c.request.left, c.request.top, c.request.right, c.request.bottom);
      EXPECT_EQ(control->asked, c.asked);
      EXPECT_EQ(show(boundsOf(control)), show(c.result));
    };
    check(rtl::Create<TSizeAsker<TBlock>>(form.get()), "graphic");
    auto* windowed = rtl::Create<TSizeAsker<TBox>>(form.get());
    check(windowed, "windowed");
    // The window takes the size the control ended with.
    win::RECT r{};
    win::GetWindowRect(windowed->Handle(), &r);
    EXPECT_EQ(r.right - r.left, c.result.right);
    EXPECT_EQ(r.bottom - r.top, c.result.bottom);
  }
}

// The size setters ask too; a setter that leaves the corrected size as it is,
// and the position setters, do not.
TEST_F(Layout, SizeSettersAskCanResizeAndMovesDoNot) {
  auto form = Make<TForm>(nullptr);
  auto* c = rtl::Create<TSizeAsker<TBox>>(form.get());
  c->SetParent(form.get());
  c->answer = ResizeAnswer::Correct;
  c->correctWidth = 64;
  c->correctHeight = 22;
  c->SetWidth(100);
  c->SetHeight(22);  // already 22 after the correction, width unchanged: no question
  c->SetLeft(3);
  c->SetTop(4);
  c->SetHeight(5);
  EXPECT_EQ(c->asked, (Lines{"100x20", "64x5"}));
  EXPECT_EQ(show(boundsOf(c)), show(TRect{3, 4, 64, 22}));
}

// A parent that tells its windowed children one after the other (shown,
// hidden, aligned, painted to a DC, broadcast to, its handles destroyed):
// a child's handler that frees a sibling not yet told, or takes it to a
// form of its own, leaves that sibling untold and every other child told as
// if nothing had happened.
TEST_F(Handles, ChildrenFreedOrTakenAwayWhileTheirParentTellsThem) {
  enum class Act { Free, TakeAway };
  struct Walk {
    const char* what;
    win::UINT message;  // what a child is told
    bool once;          // each child is told exactly once
    std::function<void(TForm*)> prepare, run;
  };
  auto none = [](TForm*) {};
  const Walk walks[] = {
      {"the parent shown", CM_SHOWINGCHANGED, true, none, [](TForm* f) { f->Show(); }},
      {"the parent hidden", CM_SHOWINGCHANGED, true, [](TForm* f) { f->Show(); }, [](TForm* f) { f->Hide(); }},
      {"the children aligned", win::WM_WINDOWPOSCHANGED, false, [](TForm* f) { f->Show(); },
       [](TForm* f) { f->SetWidth(f->Width() + 60); }},
      {"the parent painted to a DC", win::WM_PAINT, true, [](TForm* f) { f->Show(); },
       [](TForm* f) {
         TBitmap bitmap(f->Width(), f->Height());
         f->PaintTo(bitmap.Canvas(), 0, 0);
       }},
      {"a broadcast", CM_PARENTFONTCHANGED, true, none, [](TForm* f) { f->NotifyControls(CM_PARENTFONTCHANGED); }},
      {"the handles destroyed", win::WM_DESTROY, true, [](TForm* f) { f->Show(); },
       [](TForm* f) { f->DestroyHandle(); }},
  };
  for (const Walk& walk : walks) {
    for (const Act act : {Act::Free, Act::TakeAway}) {
      SCOPED_TRACE(std::string(walk.what) + (act == Act::Free ? ", a child freed" : ", a child taken away"));
      auto form = Make<TForm>(nullptr);
      auto elsewhere = Make<TForm>(nullptr);  // never shown
      std::vector<TWinControl*> kids;
      for (int i = 0; i < 3; ++i) {
        kids.push_back(rtl::Create<TWinControl>(nullptr));  // no owner: the parent frees it
        kids.back()->SetBounds(0, 30 * i, 50, 25);
        kids.back()->SetAlign(alTop);
        kids.back()->SetParent(form.get());
      }
      walk.prepare(form.get());
      Process();
      TWinControl* victim = nullptr;
      std::vector<TWinControl*> told;
      bool walking = false;
      int tokens[3];
      for (int i = 0; i < 3; ++i) {
        TWinControl* k = kids[size_t(i)];
        auto previous = k->WindowProc();
        k->SetWindowProc(TWndMethod::fromClosure(&tokens[i], [&, k, previous](TMessage& m) {
          if (walking && m.Msg == walk.message) {
            told.push_back(k);
            if (!victim) {
              for (TWinControl* other : kids)
                if (!victim && other != k && std::find(told.begin(), told.end(), other) == told.end()) victim = other;
              // What the act itself sends the victim is not the walk's.
              walking = false;
              if (act == Act::Free)
                victim->Free();
              else
                victim->SetParent(elsewhere.get());
              walking = true;
            }
          }
          previous(m);
        }));
      }
      walking = true;
      walk.run(form.get());
      walking = false;
      Process();
      ASSERT_NE(victim, nullptr);
      EXPECT_EQ(std::count(told.begin(), told.end(), victim), 0);
      for (TWinControl* k : kids) {
        if (k == victim) continue;
        if (walk.once) EXPECT_EQ(std::count(told.begin(), told.end(), k), 1) << "child " << (k - kids[0]);
        EXPECT_EQ(k->Showing(), form->Showing());
      }
      if (act == Act::TakeAway) {
        EXPECT_FALSE(victim->Showing());
        EXPECT_EQ(victim->Parent(), elsewhere.get());
      }
      // The children's procedures see this step's locals: they go first.
      form.reset();
      elsewhere.reset();
    }
  }
}

// A control made while its form loads hears of its font once when loading
// ends, also when it takes a font the same as the one it had: what it made
// of its font while loading is brought up to date then.
TEST_F(Handles, AControlLoadedWithItsParentsFontHearsOfItOnce) {
  struct TLoadingForm : TForm {
    std::shared_ptr<int> fontChanges = std::make_shared<int>(0);
    explicit TLoadingForm(rtl::TComponent* owner) : TForm(owner) {
      auto* child = rtl::Create<TWinControl>(this);
      child->SetParent(this);
      auto previous = child->WindowProc();
      child->SetWindowProc(TWndMethod::fromClosure(child, [count = fontChanges, previous](TMessage& m) {
        if (m.Msg == CM_FONTCHANGED) ++*count;
        previous(m);
      }));
    }
  };
  auto form = Make<TLoadingForm>(nullptr);
  EXPECT_EQ(*form->fontChanges, 1);
  // Afterwards the same font again is no change.
  form->Font()->SetSize(form->Font()->Size());
  EXPECT_EQ(*form->fontChanges, 1);
}
