// The tree view in a container, and the routines that find and select nodes
// by their data.
#include "lib/lists/cxTreeView.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/scoped.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/scrollinfo.h"
#include "platform/win/window.h"

namespace lists {

namespace {

constexpr rtl::Char kTreeViewTab = 9;
constexpr rtl::Char kTreeViewEnter = 13;
constexpr win::LRESULT kTreeViewDlgcWantTab = 0x0002;
constexpr win::LRESULT kTreeViewDlgcWantChars = 0x0080;
constexpr win::UINT kTreeViewSettingsChange = 0xB025;
// Nodes are fetched further ahead than their items because asking for ItemId reads the node
// itself, which should have arrived by then.
constexpr size_t kTreeViewPrefetchNodes = 16;
constexpr size_t kTreeViewPrefetchItems = 8;

// The data a selection asks for: an open-addressed table of pointers, at
// most half full, so that a look-up is a probe or two in one array (null is
// the empty slot and never wanted).
class TreeViewDataSet {
 public:
  // The capacity is a power of two of at least twice count, so that mask_ can wrap the probe. For
  // count 10 it grows from 16 to 32, giving 5 bits, a mask of 31 and a shift of 59. The guaranteed
  // empty slots are also what ends the probe loops, so no more than count distinct values may be
  // inserted.
  explicit TreeViewDataSet(size_t count) {
    size_t capacity = 16;
    int bits = 4;
    while (capacity < count * 2) {
      capacity <<= 1;
      ++bits;
    }
    slots_.assign(capacity, nullptr);
    mask_ = capacity - 1;
    shift_ = 64 - bits;
  }
  // Probes forward from the value's home slot, wrapping at the end. A duplicate returns before
  // size_ is raised, so Size counts distinct values other than null.
  void Insert(void* value) {
    if (!value) return;
    for (size_t i = slot(value);; i = (i + 1) & mask_) {
      if (slots_[i] == value) return;
      if (!slots_[i]) {
        slots_[i] = value;
        ++size_;
        return;
      }
    }
  }
  // An empty slot proves absence, because values are not removed from the table and a probe chain
  // therefore has no gaps.
  bool Contains(void* value) const {
    if (!value) return false;
    for (size_t i = slot(value);; i = (i + 1) & mask_) {
      if (slots_[i] == value) return true;
      if (!slots_[i]) return false;
    }
  }
  size_t Size() const { return size_; }

 private:
  // Aligned pointers differ little in their lowest bits, so the product's top bits are used
  // instead. Shifting by 64 less the bit count leaves a number from 0 to capacity - 1.
  size_t slot(void* value) const {
    return size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(value)) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::vector<void*> slots_;
  size_t mask_ = 0;
  int shift_ = 0;
  size_t size_ = 0;
};

// These two functions serve as class references: a container method returns the address of one,
// and the caller runs it with the owner to get a new view.
TcxBaseInnerTreeView* createCustomInnerTreeView(rtl::TComponent* AOwner) {
  return rtl::Create<TcxCustomInnerTreeView>(AOwner);
}

TcxBaseInnerTreeView* createBaseInnerTreeView(rtl::TComponent* AOwner) {
  return rtl::Create<TcxBaseInnerTreeView>(AOwner);
}

}  // namespace

// ===========================================================================
// Inner tree views
// ===========================================================================

TcxBaseInnerTreeView::TcxBaseInnerTreeView(rtl::TComponent* AOwner)
    : ui::TTreeView(AOwner), FCanvas(std::make_unique<core::TcxCanvas>(Canvas())) {}

TcxBaseInnerTreeView::~TcxBaseInnerTreeView() = default;

lookandfeel::TcxContainer* TcxBaseInnerTreeView::GetControlContainer() { return FContainer; }

TcxCustomInnerTreeView::TcxCustomInnerTreeView(rtl::TComponent* AOwner)
    : TcxBaseInnerTreeView(AOwner), FLookAndFeel(std::make_unique<lookandfeel::TcxLookAndFeel>(this)) {
  SetParentFont(true);
  SetControlStyle(ControlStyle() + ui::csDoubleClicks);
  // The look can change before there is a window, when there is nothing to repaint.
  FLookAndFeel->SetOnChanged(lookandfeel::TcxLookAndFeelChangedEvent::fromClosure(
      this, [this](lookandfeel::TcxLookAndFeel*, lookandfeel::TcxLookAndFeelValues) {
        if (HandleAllocated()) Invalidate();
      }));
}

TcxCustomInnerTreeView::~TcxCustomInnerTreeView() = default;

// The value is kept as well as sent, so that CreateWnd can apply it to a window that is created
// later or created anew. A value of -1 means no height was chosen, and CreateWnd then leaves the
// control's own height alone.
void TcxCustomInnerTreeView::SetItemHeight(int AValue) {
  FItemHeight = AValue;
  if (HandleAllocated()) Perform(win::TVM_SETITEMHEIGHT, win::WPARAM(AValue), 0);
}

void TcxCustomInnerTreeView::CreateWnd() {
  TcxBaseInnerTreeView::CreateWnd();
  // Set before the window existed: applied now.
  if (FItemHeight != -1) Perform(win::TVM_SETITEMHEIGHT, win::WPARAM(FItemHeight), 0);
  updateScrollBars();
}

// The container answers for both, so the inner view does not take the focus when its container may
// not have it.
bool TcxCustomInnerTreeView::CanFocus() {
  return FContainer ? FContainer->CanFocus() : TcxBaseInnerTreeView::CanFocus();
}

// Shifts a point from the inner view's coordinates to the container's: with the inner view at (2,
// 2), the point (10, 5) becomes (12, 7).
TPoint TcxCustomInnerTreeView::toContainer(int X, int Y) { return TPoint{X + Left(), Y + Top()}; }

// Called after anything that may change the scroll range or position. During destruction the
// container may be going away as well, so it is left alone.
void TcxCustomInnerTreeView::updateScrollBars() {
  if (FContainer && !ComponentState().contains(rtl::TComponentStateItem::csDestroying)) FContainer->UpdateScrollBars();
}

// The container sees the key first and can consume it by setting Key to 0, in which case the tree
// does not act on it. The mouse methods below work the other way round: the tree acts first and
// the container is told afterwards.
void TcxCustomInnerTreeView::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (FContainer) lookandfeel::TcxContainerAccess::KeyDown(FContainer, Key, Shift);
  if (Key != 0) TcxBaseInnerTreeView::KeyDown(Key, Shift);
}

// Tab is dropped before anyone sees it. Enter reaches the container but is then dropped, so the
// tree does not handle it. Other characters pass to the tree unless the container has set them to
// 0.
void TcxCustomInnerTreeView::KeyPress(rtl::Char& Key) {
  if (Key == kTreeViewTab) Key = 0;
  if (FContainer && Key != 0) lookandfeel::TcxContainerAccess::KeyPress(FContainer, Key);
  if (Key == kTreeViewEnter) Key = 0;
  if (Key != 0) TcxBaseInnerTreeView::KeyPress(Key);
}

// The release of Tab is swallowed for both, in line with KeyPress; KeyDown still passes its press
// on to the container.
void TcxCustomInnerTreeView::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  if (Key == win::VK_TAB) Key = 0;
  if (FContainer && Key != 0) lookandfeel::TcxContainerAccess::KeyUp(FContainer, Key, Shift);
  if (Key != 0) TcxBaseInnerTreeView::KeyUp(Key, Shift);
}

void TcxCustomInnerTreeView::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxBaseInnerTreeView::MouseDown(Button, Shift, X, Y);
  if (FContainer) {
    const TPoint p = toContainer(X, Y);
    lookandfeel::TcxContainerAccess::MouseDown(FContainer, Button, Shift, p.x, p.y);
  }
}

void TcxCustomInnerTreeView::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxBaseInnerTreeView::MouseMove(Shift, X, Y);
  if (FContainer) {
    const TPoint p = toContainer(X, Y);
    lookandfeel::TcxContainerAccess::MouseMove(FContainer, Shift, p.x, p.y);
  }
}

void TcxCustomInnerTreeView::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxBaseInnerTreeView::MouseUp(Button, Shift, X, Y);
  if (FContainer) {
    const TPoint p = toContainer(X, Y);
    lookandfeel::TcxContainerAccess::MouseUp(FContainer, Button, Shift, p.x, p.y);
  }
}

void TcxCustomInnerTreeView::Click() {
  TcxBaseInnerTreeView::Click();
  if (FContainer) lookandfeel::TcxContainerAccess::Click(FContainer);
}

void TcxCustomInnerTreeView::DblClick() {
  TcxBaseInnerTreeView::DblClick();
  if (FContainer) lookandfeel::TcxContainerAccess::DblClick(FContainer);
}

// The container gets the first chance, and a true result means the wheel is used up and the tree
// does not scroll as well.
bool TcxCustomInnerTreeView::DoMouseWheel(ui::TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (FContainer && lookandfeel::TcxContainerAccess::MouseWheel(FContainer, Shift, WheelDelta, MousePos)) return true;
  return TcxBaseInnerTreeView::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// Here the container replaces the tree instead of sharing the event: it alone decides on Accept,
// and DragDrop follows the same rule, so whoever accepted a drag also receives the drop.
void TcxCustomInnerTreeView::DragOver(rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) {
  if (FContainer)
    lookandfeel::TcxContainerAccess::DragOver(FContainer, Source, X + Left(), Y + Top(), State, Accept);
  else
    TcxBaseInnerTreeView::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerTreeView::DragDrop(rtl::TObject* Source, int X, int Y) {
  if (FContainer)
    lookandfeel::TcxContainerAccess::DragDrop(FContainer, Source, X + Left(), Y + Top());
  else
    TcxBaseInnerTreeView::DragDrop(Source, X, Y);
}

void TcxCustomInnerTreeView::Change(ui::TTreeNode* Node) {
  TcxBaseInnerTreeView::Change(Node);
  updateScrollBars();
}

// The bars are refreshed after the base call, because only then does the tree have its new extent.
// Change and Collapse keep the same order.
void TcxCustomInnerTreeView::Expand(ui::TTreeNode* Node) {
  TcxBaseInnerTreeView::Expand(Node);
  updateScrollBars();
}

void TcxCustomInnerTreeView::Collapse(ui::TTreeNode* Node) {
  TcxBaseInnerTreeView::Collapse(Node);
  updateScrollBars();
}

// The container may handle a message in full, and then the tree's default processing does not take
// place.
void TcxCustomInnerTreeView::DefaultHandler(void* Message) {
  auto& m = *static_cast<ui::TMessage*>(Message);
  if (FContainer && FContainer->InnerControlDefaultHandler(m)) return;
  TcxBaseInnerTreeView::DefaultHandler(Message);
}

// Lists the messages after which the scroll range or position can differ. WM_SETREDRAW counts only
// when it turns drawing back on. WndProc asks after the base class has processed the message, so
// the bars are read in their new state.
bool TcxCustomInnerTreeView::updatesScrollBarsAfter(win::UINT AMsg, win::WPARAM AWParam) {
  switch (AMsg) {
    case win::WM_SETREDRAW: return AWParam != 0;
    case win::WM_WINDOWPOSCHANGED:
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
    case win::WM_MOUSEWHEEL:
    case win::TVM_EXPAND:
    case win::TVM_SELECTITEM:
    case win::TVM_ENSUREVISIBLE:
    case win::TVM_INSERTITEMW:
    case kTreeViewSettingsChange: return true;
    default: return false;
  }
}

// The container's two hooks come first and can end processing. After that a case either calls the
// base class itself and returns, when it has work to do afterwards or wants to withhold the
// message, or breaks to the common ending, which calls the base class and refreshes the bars if
// the message requires it. A new case must take one of these routes so that the base class does
// not run twice.
void TcxCustomInnerTreeView::WndProc(ui::TMessage& m) {
  if (FContainer) {
    if (m.Msg == win::WM_CONTEXTMENU && FContainer->InnerControlMenuHandler(m)) return;
    if (FContainer->DoInnerTreeViewWndProcHandler(m)) return;
  }
  switch (m.Msg) {
    case win::WM_GETDLGCODE:
      if (FContainer) {
        // The base class fills in Result first, and the extra flags are then added to it. A
        // negative key state means Ctrl is down, so Tab is claimed for the control while Ctrl+Tab
        // is left to the usual dialog navigation.
        TcxBaseInnerTreeView::WndProc(m);
        m.Result |= kTreeViewDlgcWantChars;
        if (win::GetKeyState(win::VK_CONTROL) >= 0) m.Result |= kTreeViewDlgcWantTab;
        return;
      }
      break;
    case win::TVM_HITTEST:
      // A disabled tree has nothing under any point.
      if (!IsWindowEnabled(Handle()) || (FContainer && !FContainer->Enabled())) {
        m.Result = 0;
        return;
      }
      break;
    // The flag is updated before the base class runs, so when drawing comes back on it is already
    // down by the time the bars are refreshed at the end of this method. A window begins with
    // drawing on, which is why WM_DESTROY clears the flag: a lock left on the old window must not
    // carry over to the next one.
    case win::WM_SETREDRAW: FIsRedrawLocked = m.WParam == 0; break;
    case win::WM_DESTROY: FIsRedrawLocked = false; break;
    case ui::CM_MOUSELEAVE:
      TcxBaseInnerTreeView::WndProc(m);
      if (FContainer) FContainer->ShortRefreshContainer(true);
      return;
    case win::WM_KILLFOCUS:
    case win::WM_SETFOCUS: {
      TcxBaseInnerTreeView::WndProc(m);
      // For WM_SETFOCUS, WParam names the window that lost the focus. If that is the container,
      // the focus has only moved within the pair and is not reported as a change. Losing the focus
      // is reported whichever window receives it.
      const bool fromContainer = m.Msg == win::WM_SETFOCUS && FContainer && FContainer->HandleAllocated() &&
                                 reinterpret_cast<win::HWND>(m.WParam) == FContainer->Handle();
      if (FContainer && !fromContainer && !FContainer->IsDestroying() &&
          !ComponentState().contains(rtl::TComponentStateItem::csDestroying))
        lookandfeel::TcxContainerAccess::FocusChanged(FContainer);
      return;
    }
    case ui::CN_NOTIFY: {
      auto* hdr = reinterpret_cast<win::NMHDR*>(m.LParam);
      if (hdr->code == win::TVN_BEGINDRAGW && FContainer) {
        // The container is what is dragged, once the pointer moves on.
        if (FContainer->DragMode() == ui::dmAutomatic) FContainer->BeginDrag(false);
        // The notification ends here, so the tree does not start a drag of its own, even if the
        // container's drag mode is not automatic.
        m.Result = 0;
        return;
      }
      TcxBaseInnerTreeView::WndProc(m);
      // Nodes can be expanded from inside the control, without a TVM_EXPAND message passing
      // through here, so this notification needs its own refresh.
      if (hdr->code == win::TVN_ITEMEXPANDEDW) updateScrollBars();
      return;
    }
    case win::WM_NCPAINT: {
      TcxBaseInnerTreeView::WndProc(m);
      // The size grip is painted over what the base class has just drawn, so the order matters. It
      // needs the window DC because the grip lies outside the client area.
      if (FContainer && FContainer->SizeGripData().Visible && HandleAllocated()) {
        if (win::HDC dc = win::GetWindowDC(Handle())) {
          win::RECT window{}, client{};
          win::GetWindowRect(Handle(), &window);
          win::POINT origin{0, 0};
          win::ClientToScreen(Handle(), &origin);
          const TRect grip = FContainer->SizeGripData().Bounds;
          // Converts the grip from container coordinates to those of the window DC: taking off
          // Left and Top makes it relative to the inner view, and the distance from window corner
          // to client corner adds the border. With a border of 2 and Left at 1, dx is 1, so a grip
          // starting at 80 is filled from 81.
          const int dx = origin.x - window.left - Left(), dy = origin.y - window.top - Top();
          client = win::RECT{grip.left + dx, grip.top + dy, grip.right + dx, grip.bottom + dy};
          gdi::HBRUSH brush = gdi::CreateSolidBrush(ui::ColorToRGB(FContainer->GetSizeGripColor()));
          gdi::FillRect(dc, &client, brush);
          gdi::DeleteObject(brush);
          win::ReleaseDC(Handle(), dc);
        }
      }
      return;
    }
    default: break;
  }
  TcxBaseInnerTreeView::WndProc(m);
  if (updatesScrollBarsAfter(m.Msg, m.WParam)) updateScrollBars();
}

// ===========================================================================
// The container
// ===========================================================================

TcxTreeViewContainer::TcxTreeViewContainer(rtl::TComponent* AOwner) : editors::TcxCustomEditContainer(AOwner) {}

TcxTreeViewContainer::~TcxTreeViewContainer() = default;

// The order is fixed: the inner view has to exist before it can be given its parent and container,
// and only the finished view is announced as the inner control.
void TcxTreeViewContainer::AfterConstruction() {
  editors::TcxCustomEditContainer::AfterConstruction();
  InternalInitTreeView();
  InitializeInternalTreeView();
  SetInnerControl(FInnerTreeView);
}

TcxInnerTreeViewClass TcxTreeViewContainer::GetInnerTreeViewClass() { return &createBaseInnerTreeView; }

// The container passes itself as owner, so the inner view is freed along with it.
void TcxTreeViewContainer::InternalInitTreeView() { FInnerTreeView = GetInnerTreeViewClass()(this); }

void TcxTreeViewContainer::InitializeInternalTreeView() {
  FInnerTreeView->SetParent(this);
  FInnerTreeView->SetContainer(this);
  // Asks for word of the inner view's end, which Notification uses to clear the pointer.
  FInnerTreeView->FreeNotification(this);
}

// With no handler assigned the answer is false, and the message takes its normal course through
// the inner view.
bool TcxTreeViewContainer::DoInnerTreeViewWndProcHandler(ui::TMessage& Message) {
  return FOnInnerTreeViewWndProc && FOnInnerTreeViewWndProc(Message);
}

void TcxTreeViewContainer::SetReadOnly(bool AValue) {
  if (FInnerTreeView->ReadOnly() == AValue) return;
  FInnerTreeView->SetReadOnly(AValue);
  DataSetChange();
}

void TcxTreeViewContainer::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  editors::TcxCustomEditContainer::Notification(AComponent, Operation);
  // The inner view can be freed before the container is. The null tests in FontChanged, WriteState
  // and Scroll depend on the pointer being cleared here.
  if (Operation == rtl::TOperation::opRemove && AComponent == FInnerTreeView) FInnerTreeView = nullptr;
}

// The inner view is repainted and the bars set anew only if its window exists; CreateWnd sets the
// bars for a container whose window comes later.
void TcxTreeViewContainer::FontChanged() {
  editors::TcxCustomEditContainer::FontChanged();
  if (ComponentState().contains(rtl::TComponentStateItem::csDestroying)) return;
  ShortRefreshContainer(false);
  if (FInnerTreeView && FInnerTreeView->HandleAllocated()) {
    FInnerTreeView->Invalidate();
    SetScrollBarsParameters();
  }
}

// Size changes are ignored while the component is loading.
void TcxTreeViewContainer::DoSetSize() {
  if (ComponentState().contains(rtl::TComponentStateItem::csLoading)) return;
  editors::TcxCustomEditContainer::DoSetSize();
}

void TcxTreeViewContainer::WriteState(rtl::TWriter* Writer) {
  if (FInnerTreeView) FInnerTreeView->HandleNeeded();
  editors::TcxCustomEditContainer::WriteState(Writer);
}

void TcxTreeViewContainer::CreateWnd() {
  editors::TcxCustomEditContainer::CreateWnd();
  SetScrollBarsParameters();
}

// Passes a movement of the container's bar on to the tree. AScrollPos works both ways: it brings
// the wanted position in and takes back the one the tree actually reached, which can differ when
// the tree limits the movement.
void TcxTreeViewContainer::Scroll(lookandfeel::TScrollBarKind AScrollBarKind, lookandfeel::TScrollCode AScrollCode,
                                  int& AScrollPos) {
  if (!Enabled() || !FInnerTreeView || !FInnerTreeView->HandleAllocated()) return;
  const bool vertical = AScrollBarKind == lookandfeel::TScrollBarKind::sbVertical;
  const int bar = vertical ? win::SB_VERT : win::SB_HORZ;
  const win::HWND h = FInnerTreeView->Handle();
  if (vertical && (AScrollCode == ui::TScrollCode::scTrack || AScrollCode == ui::TScrollCode::scPosition)) {
    // The full position first: the message carries 16 bits only.
    win::SCROLLINFO si;
    // Only the position is set, without redrawing the bar. A position of 70000 would arrive in the
    // message as 4464, since the mask keeps just the low 16 bits, so the bar itself has to hold
    // the full number before the message is sent.
    si.fMask = win::SIF_POS;
    si.nPos = AScrollPos;
    win::SetScrollInfo(h, bar, &si, 0);
  }
  // Without a bar handle: the class library would hand a message naming a
  // bar control back to that bar.
  FInnerTreeView->Perform(vertical ? win::WM_VSCROLL : win::WM_HSCROLL,
                          win::MAKEWPARAM(int(AScrollCode), AScrollPos & 0xFFFF), 0);
  // Read after the message has been handled, so the container's bar follows the tree and not the
  // request.
  AScrollPos = win::GetScrollPos(h, bar);
  SetScrollBarsParameters();
}

// ===========================================================================
// The tree view
// ===========================================================================

TcxCustomTreeView::TcxCustomTreeView(rtl::TComponent* AOwner) : TcxTreeViewContainer(AOwner) {}

// The base call has to come first because it creates the inner view used below. The inner view
// then fills the container and takes its look from the container's style. The default size is set
// here while the position is kept.
void TcxCustomTreeView::AfterConstruction() {
  TcxTreeViewContainer::AfterConstruction();
  TcxCustomInnerTreeView* inner = GetInnerTreeView();
  inner->SetAlign(ui::TAlign::alClient);
  inner->SetParentShowHint(false);
  inner->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  SetBounds(Left(), Top(), 120, 100);
}

TcxInnerTreeViewClass TcxCustomTreeView::GetTreeViewClass() { return &createCustomInnerTreeView; }

void TcxCustomTreeView::SetScrollBarsParameters() {
  // While redraw is off the bars wait for it to come back.
  if (FInnerTreeView && GetInnerTreeView()->IsRedrawLocked()) return;
  TcxTreeViewContainer::SetScrollBarsParameters();
}

void TcxCustomTreeView::SetItemHeight(int AValue) { GetInnerTreeView()->SetItemHeight(AValue); }

void TcxCustomTreeView::SetReadOnly(bool AValue) { TcxTreeViewContainer::SetReadOnly(AValue); }

// The reverse of the inner view's toContainer: with the inner view at (2, 2), the container point
// (12, 7) is looked up at (10, 5). GetNodeAt converts in the same way.
ui::THitTests TcxCustomTreeView::GetHitTestInfoAt(int X, int Y) {
  TcxCustomInnerTreeView* inner = GetInnerTreeView();
  return inner->GetHitTestInfoAt(X - inner->Left(), Y - inner->Top());
}

ui::TTreeNode* TcxCustomTreeView::GetNodeAt(int X, int Y) {
  TcxCustomInnerTreeView* inner = GetInnerTreeView();
  return inner->GetNodeAt(X - inner->Left(), Y - inner->Top());
}

// ===========================================================================
// Routines
// ===========================================================================

bool cxTreeViewFindNodeByData(ui::TCustomTreeView* ATreeView, void* AData, ui::TTreeNode*& ANode) {
  // Only the collection's list of data is read, so the nodes themselves are not visited. If
  // several nodes carry the same data the first in order wins, and a null AData finds the first
  // node without data. ANode is set in both outcomes, to null if nothing matches.
  for (const ui::TTreeNodes::TNodeData& entry : ATreeView->Items()->DataOrder())
    if (entry.data == AData) {
      ANode = entry.node;
      return true;
    }
  ANode = nullptr;
  return false;
}

bool cxTreeViewFindNodeByData(TcxCustomTreeView* ATreeView, void* AData, ui::TTreeNode*& ANode) {
  return cxTreeViewFindNodeByData(ATreeView->GetInnerTreeView(), AData, ANode);
}

ui::TTreeNode* cxTreeViewGetHitNode(ui::TCustomTreeView* ATreeView, const TPoint& P) {
  // Being on a node's row is not enough: the point has to be on the item itself, otherwise the
  // result is null.
  if (!ATreeView->GetHitTestInfoAt(P.x, P.y).contains(ui::THitTest::htOnItem)) return nullptr;
  return ATreeView->GetNodeAt(P.x, P.y);
}

ui::TTreeNode* cxTreeViewGetHitNode(TcxCustomTreeView* ATreeView, const TPoint& P) {
  // In this overload P is relative to the parent of the container, whereas the one above takes P
  // relative to the tree itself. With the container at (10, 20) and the inner view at (2, 2), P
  // (50, 60) becomes (40, 40) here, and the container's own methods then take it to (38, 38).
  const int x = P.x - ATreeView->Left(), y = P.y - ATreeView->Top();
  if (!ATreeView->GetHitTestInfoAt(x, y).contains(ui::THitTest::htOnItem)) return nullptr;
  return ATreeView->GetNodeAt(x, y);
}

void cxTreeViewGetSelection(ui::TCustomTreeView* ATreeView, rtl::TList* AList) {
  // Entries are appended to what AList already holds, and a selected node without data adds a
  // null. AList must not be null, unlike in cxTreeViewSetSelection.
  for (int i = 0; i < ATreeView->SelectionCount(); ++i) AList->Add(ATreeView->Selections(i)->Data());
}

void cxTreeViewGetSelection(TcxCustomTreeView* ATreeView, rtl::TList* AList) {
  cxTreeViewGetSelection(ATreeView->GetInnerTreeView(), AList);
}

void cxTreeViewSetSelection(ui::TCustomTreeView* ATreeView, rtl::TList* AList) {
  // A null list and an empty one mean the same: nothing is to stay selected. A list holding
  // nothing but nulls goes the long way round instead, matches no node and so deselects those that
  // were selected.
  if (!AList || AList->Count() == 0) {
    ATreeView->ClearSelection();
    ATreeView->SetSelected(nullptr);
    return;
  }
  // A hash set of the wanted data, asked once per node.
  TreeViewDataSet wanted(size_t(AList->Count()));
  for (int i = 0; i < AList->Count(); ++i) wanted.Insert(AList->Get(i));
  ui::TTreeNodes* items = ATreeView->Items();
  items->BeginUpdate();
  // Closes the update on each way out, including an exception, once the caret has been placed.
  rtl::ScopeExit done([items] { items->EndUpdate(); });
  auto isWanted = [&wanted](void* data) { return wanted.Contains(data); };
  // The nodes to touch, in depth-first order: the matches and the selected
  // nodes that do not match. The pass reads the collection's list of data,
  // not the nodes themselves.
  std::unordered_set<ui::TTreeNode*> selected;
  // The selection is copied before anything is changed, because the steps below alter the very
  // list that Selections reads from.
  for (int i = 0; i < ATreeView->SelectionCount(); ++i) selected.insert(ATreeView->Selections(i));
  std::vector<std::pair<ui::TTreeNode*, bool>> touched;  // with whether it matches
  touched.reserve(wanted.Size() + selected.size());
  int matches = 0;
  // Decides everything before touching a node. For nodes with data A, B, C, D, a wanted list of A
  // and C, and B and C selected, touched becomes A true, B false, C true, and matches is 2. D is
  // neither wanted nor selected and costs one look-up in each set. Nodes sharing the same data all
  // match.
  for (const ui::TTreeNodes::TNodeData& entry : items->DataOrder()) {
    if (isWanted(entry.data)) {
      touched.emplace_back(entry.node, true);
      ++matches;
    } else if (!selected.empty() && selected.count(entry.node) > 0) {
      touched.emplace_back(entry.node, false);
    }
  }
  // Each match joins the selection as with Ctrl held and is focused; the
  // caret ends on the last one, as a run of Ctrl clicks leaves it.
  ui::TTreeNode* last = nullptr;
  for (size_t i = 0; i < touched.size(); ++i) {
    // Nodes and their window items lie far apart in a large tree: asked
    // for a few steps ahead.
    if (i + kTreeViewPrefetchNodes < touched.size()) __builtin_prefetch(touched[i + kTreeViewPrefetchNodes].first);
    if (i + kTreeViewPrefetchItems < touched.size())
      __builtin_prefetch(touched[i + kTreeViewPrefetchItems].first->ItemId());
    auto [node, select] = touched[i];
    if (select) {
      last = node;
      // A node that is already selected is left as it is. Without multiple selection nothing is
      // selected in this loop; the last match is selected once after it.
      if (ATreeView->MultiSelect() && !node->Selected()) ATreeView->Subselect(node);
    } else if (node->Selected()) {
      ATreeView->Deselect(node);
    }
    // Written only where it differs. Afterwards all matches are focused, so a FocusedCount equal
    // to matches proves that no other node still carries the mark, and the second pass over the
    // nodes can be skipped.
    if (node->Focused() != select) node->SetFocused(select);
  }
  // Focused marks left on nodes that match nothing: a pass over the nodes.
  if (ATreeView->FocusedCount() != matches)
    for (const ui::TTreeNodes::TNodeData& entry : items->DataOrder())
      if (entry.node->Focused() && !isWanted(entry.data)) entry.node->SetFocused(false);
  // A tree with single selection can keep just one match, and the last in depth-first order wins.
  // With multiple selection the matches are selected already and only the caret has to move.
  if (last && !ATreeView->MultiSelect())
    ATreeView->Select(last);
  else if (last)
    ATreeView->MakeCaret(last);
  // If nothing ended up selected, the current node is cleared too, which leaves the tree as an
  // empty list would.
  if (ATreeView->SelectionCount() == 0) ATreeView->SetSelected(nullptr);
}

void cxTreeViewSetSelection(TcxCustomTreeView* ATreeView, rtl::TList* AList) {
  cxTreeViewSetSelection(ATreeView->GetInnerTreeView(), AList);
}

}  // namespace lists
