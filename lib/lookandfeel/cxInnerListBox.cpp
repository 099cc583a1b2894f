// The inner list box of list-based editors.
#include "lib/lookandfeel/cxInnerListBox.h"

#include <algorithm>
#include <utility>

#include "lib/lookandfeel/cxContainer.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/win/input.h"
#include "platform/win/listbox.h"
#include "platform/win/message_loop.h"
#include "platform/win/paint.h"
#include "platform/win/scrollinfo.h"
#include "platform/win/window.h"

namespace lookandfeel {

namespace {

constexpr rtl::Char kInnerListBoxBackspace = 8;
constexpr rtl::Char kInnerListBoxTab = 9;
constexpr rtl::Char kInnerListBoxEnter = 13;
constexpr rtl::Char kInnerListBoxEscape = 27;
// These two are the dialog-code answers for arrow keys and characters, which WndProc combines when
// the window is asked which keys it wants: 0x0081 normally, 0x0080 while Ctrl is held.
constexpr win::LRESULT kInnerListBoxDlgcWantArrows = 0x0001;
constexpr win::LRESULT kInnerListBoxDlgcWantChars = 0x0080;

// A character above U+FFFF arrives as two UTF-16 units, a high one and then a low one: U+1F600 is
// D83D followed by DE00. DoAutoComplete uses both tests to keep such a pair together.
bool innerListBoxIsHighSurrogate(rtl::Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool innerListBoxIsLowSurrogate(rtl::Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length test comes first, so a text shorter than the prefix fails without a comparison. The
// comparison ignores case: "ABC" starts with "ab". An empty prefix matches every text.
bool innerListBoxStartsWith(const String& AText, const String& APrefix) {
  return AText.size() >= APrefix.size() &&
         rtl::AnsiSameText(rtl::StringView(AText).substr(0, APrefix.size()), APrefix);
}

// The bar has no owner, so whoever calls this must free it; the list box does so in its
// destructor. It starts hidden, and setBarParameters decides later whether it shows. Its look
// follows AMaster.
TcxScrollBar* innerListBoxCreateScrollBar(core::TScrollBarKind AKind, TcxLookAndFeel* AMaster) {
  TcxScrollBar* bar = rtl::Create<TcxScrollBar>(nullptr);
  bar->SetKind(AKind);
  bar->SetSmallChange(1);
  bar->SetVisible(false);
  bar->LookAndFeel()->SetMasterLookAndFeel(AMaster);
  return bar;
}

}  // namespace

TcxCustomInnerListBox::TcxCustomInnerListBox(rtl::TComponent* AOwner)
    : ui::TCustomListBox(AOwner),
      FcxCanvas(std::make_unique<core::TcxCanvas>(Canvas())),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  // The bars take this look and feel as their master, so a change here reaches them too; the
  // handler only has to repaint the list itself.
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent::fromClosure(
      this, [this](TcxLookAndFeel* Sender, TcxLookAndFeelValues AValues) { LookAndFeelChanged(Sender, AValues); }));
  FHScrollBar = innerListBoxCreateScrollBar(core::TScrollBarKind::sbHorizontal, FLookAndFeel.get());
  FHScrollBar->SetOnScroll(ui::TScrollEvent::fromClosure(
      this, [this](rtl::TObject* s, ui::TScrollCode c, int& p) { hScrollHandler(s, c, p); }));
  FVScrollBar = innerListBoxCreateScrollBar(core::TScrollBarKind::sbVertical, FLookAndFeel.get());
  FVScrollBar->SetOnScroll(ui::TScrollEvent::fromClosure(
      this, [this](rtl::TObject* s, ui::TScrollCode c, int& p) { vScrollHandler(s, c, p); }));
  // The bars may be moved onto the list's parent, which can then free them before the list goes.
  // This request makes such a removal reach Notification, which clears the pointer.
  FHScrollBar->FreeNotification(this);
  FVScrollBar->FreeNotification(this);
  SetParentFont(true);
  SetParentColor(false);
  SetControlStyle(ControlStyle() + ui::csDoubleClicks - ui::csOpaque);
}

TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  // The bars call back into this list box: they go with it even when they
  // were moved onto its parent (unless the parent freed them first, which
  // the free notification told us).
  if (TcxScrollBar* bar = std::exchange(FHScrollBar, nullptr)) bar->Free();
  // The field is emptied before Free, so the removal notice raised by the free finds null in it,
  // and so does code that tests for a bar during the teardown.
  if (TcxScrollBar* bar = std::exchange(FVScrollBar, nullptr)) bar->Free();
}

// Drops the pointer to a bar that is being freed elsewhere. Later calls test both pointers before
// use, and the destructor then has nothing left to free for that bar.
void TcxCustomInnerListBox::Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {
  ui::TCustomListBox::Notification(AComponent, AOperation);
  if (AOperation != rtl::TOperation::opRemove) return;
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

// An extra call leaves the count at zero instead of making it negative. Unlocking does not refresh
// the bars: a change made under the lock shows at the next SetExternalScrollBarsParameters call.
void TcxCustomInnerListBox::UnlockScrollBars() {
  if (FScrollBarsLockCount > 0) --FScrollBarsLockCount;
}

// The separate scroll bars are used only inside a container; without one
// SetExternalScrollBarsParameters returns early and the bars stay hidden.
bool TcxCustomInnerListBox::UsecxScrollBars() { return FContainer != nullptr; }

// Returns the index of the first match from the top, or -1. A virtual list holds no strings to
// walk through, so the search is handed to DoFindData.
int TcxCustomInnerListBox::FindAutoCompleteString(const String& AText) {
  if (IsVirtual()) return DoFindData(AText);
  const int count = Count();
  for (int i = 0; i < count; ++i)
    if (innerListBoxStartsWith(Items()->Strings(i), AText)) return i;
  return -1;
}

// Collects typed characters in a filter and selects the first item that starts with it. AKey is
// set to 0 once the key is used up, so that the caller does not let the list act on it again. When
// nothing matches, the selection stays and the character remains in the filter, so longer input
// goes on failing until Backspace or a pause.
void TcxCustomInnerListBox::DoAutoComplete(rtl::Char& AKey) {
  if (!AutoComplete() || AKey == 0) return;
  const std::int64_t now = rtl::CurrentClock().MonotonicMs();
  // The pause is measured from the previous key, not from the start of the word. With a delay of
  // 500 ms and a key at 1000, a key at 1499 extends the filter and one at 1500 starts a new one.
  if (now - FPrevKeyPressTime >= AutoCompleteDelay()) FAutoCompleteFilter.clear();
  FPrevKeyPressTime = now;
  if (AKey == kInnerListBoxBackspace) {
    // A character beyond the basic plane goes whole.
    if (FAutoCompleteFilter.size() >= 2 && innerListBoxIsLowSurrogate(FAutoCompleteFilter.back()) &&
        innerListBoxIsHighSurrogate(FAutoCompleteFilter[FAutoCompleteFilter.size() - 2]))
      FAutoCompleteFilter.pop_back();
    // Removes the last unit, or the high half left by the step above: "a" plus a pair has size 3
    // and ends with size 1. On an empty filter Backspace does nothing here and falls through to
    // choosing the first item.
    if (!FAutoCompleteFilter.empty()) FAutoCompleteFilter.pop_back();
  } else {
    FAutoCompleteFilter.push_back(AKey);
    // The first half of such a character waits for its second half: alone
    // it would find any item starting with a character of the same block.
    if (innerListBoxIsHighSurrogate(AKey)) {
      AKey = 0;
      return;
    }
  }
  if (FAutoCompleteFilter.empty()) {
    SetItemIndex(0);
    Click();
  } else {
    const int index = FindAutoCompleteString(FAutoCompleteFilter);
    if (index >= 0) {
      // In a multi-select list the item index only moves the focus, so the old selection is
      // cleared and the found item selected explicitly.
      if (MultiSelect()) {
        ClearSelection();
        SetSelected(index, true);
      }
      // Click follows because setting the index in code does not by itself report a choice; Click
      // updates the vertical bar and tells the container.
      SetItemIndex(index);
      Click();
    }
  }
  if (AKey != kInnerListBoxBackspace && AKey != kInnerListBoxEnter && AKey != kInnerListBoxEscape) AKey = 0;
}

void TcxCustomInnerListBox::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (HandleAllocated()) Invalidate();
}

// Goes through screen coordinates, so it holds wherever the list lies inside the container.
// Callers must have checked that FContainer is set.
TPoint TcxCustomInnerListBox::toContainer(int x, int y) {
  return FContainer->ScreenToClient(ClientToScreen(TPoint{x, y}));
}

void TcxCustomInnerListBox::Click() {
  ui::TCustomListBox::Click();
  // Choosing an item can scroll the list without any message from the bar, so the bar is moved to
  // the current top item here.
  if (FVScrollBar && FVScrollBar->Visible()) FVScrollBar->SetPosition(TopIndex());
  if (FContainer) TcxContainerAccess::Click(FContainer);
}

void TcxCustomInnerListBox::DblClick() {
  ui::TCustomListBox::DblClick();
  if (FContainer) TcxContainerAccess::DblClick(FContainer);
}

// The container sees the key first and can consume it by setting it to 0; the list then never
// handles it.
void TcxCustomInnerListBox::KeyDown(rtl::Word& key, ui::TShiftState shift) {
  if (FContainer) TcxContainerAccess::KeyDown(FContainer, key, shift);
  if (key != 0) ui::TCustomListBox::KeyDown(key, shift);
}

// The order matters: Tab is dropped before anybody sees it, the container gets Enter before it is
// cleared for the list, and auto-completion runs last, on a key that neither the container nor the
// base has consumed.
void TcxCustomInnerListBox::KeyPress(rtl::Char& key) {
  // Tab and Enter belong to the container and the form, never to the list.
  if (key == kInnerListBoxTab) key = 0;
  if (FContainer && key != 0) TcxContainerAccess::KeyPress(FContainer, key);
  if (key == kInnerListBoxEnter) key = 0;
  ui::TCustomListBox::KeyPress(key);
  if (key != 0) DoAutoComplete(key);
}

void TcxCustomInnerListBox::KeyUp(rtl::Word& key, ui::TShiftState shift) {
  if (key == win::VK_TAB) key = 0;
  if (FContainer && key != 0) TcxContainerAccess::KeyUp(FContainer, key, shift);
  if (key != 0) ui::TCustomListBox::KeyUp(key, shift);
}

// The container hears of the press first, in its own coordinates, while the list handles it in the
// original ones. MouseMove and MouseUp follow the same pattern.
void TcxCustomInnerListBox::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  if (FContainer) {
    const TPoint p = toContainer(x, y);
    TcxContainerAccess::MouseDown(FContainer, button, shift, p.x, p.y);
  }
  ui::TCustomListBox::MouseDown(button, shift, x, y);
}

void TcxCustomInnerListBox::MouseMove(ui::TShiftState shift, int x, int y) {
  if (FContainer) {
    const TPoint p = toContainer(x, y);
    TcxContainerAccess::MouseMove(FContainer, shift, p.x, p.y);
  }
  ui::TCustomListBox::MouseMove(shift, x, y);
}

void TcxCustomInnerListBox::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  if (FContainer) {
    const TPoint p = toContainer(x, y);
    TcxContainerAccess::MouseUp(FContainer, button, shift, p.x, p.y);
  }
  ui::TCustomListBox::MouseUp(button, shift, x, y);
}

// If the container reports the wheel as handled, the list does not scroll.
bool TcxCustomInnerListBox::DoMouseWheel(ui::TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (FContainer && TcxContainerAccess::MouseWheel(FContainer, shift, wheelDelta, mousePos)) return true;
  return ui::TCustomListBox::DoMouseWheel(shift, wheelDelta, mousePos);
}

void TcxCustomInnerListBox::DragOver(rtl::TObject* source, int x, int y, ui::TDragState state, bool& accept) {
  ui::TCustomListBox::DragOver(source, x, y, state, accept);
  // Here the point is shifted by the list's position in its parent: x 5 in a list at Left 2
  // becomes 7. The container is called after the base, so its value of accept is the final one.
  if (FContainer) TcxContainerAccess::DragOver(FContainer, source, x + Left(), y + Top(), state, accept);
}

void TcxCustomInnerListBox::DragDrop(rtl::TObject* source, int x, int y) {
  ui::TCustomListBox::DragDrop(source, x, y);
  if (FContainer) TcxContainerAccess::DragDrop(FContainer, source, x + Left(), y + Top());
}

// The corner where the two bars meet, or an empty rectangle unless both show. For a list at (10,
// 20), a vertical bar from x 93 to 110 and a horizontal one from y 83 to 100 give (83, 63, 100,
// 80).
TRect TcxCustomInnerListBox::SizeGripRect() {
  if (!FContainer || !FHScrollBar || !FVScrollBar || !FHScrollBar->Visible() || !FVScrollBar->Visible()) return TRect{};
  // The bars lie on the parent: its client coordinates, shifted to this window's.
  const TRect v = FVScrollBar->BoundsRect(), h = FHScrollBar->BoundsRect();
  return TRect{v.left - Left(), h.top - Top(), v.right - Left(), h.bottom - Top()};
}

// Expects a device context of the whole window, since the rectangle counts from the window's
// corner and not the client area's. A non-empty rectangle also proves that FContainer is set,
// which the colour below relies on.
void TcxCustomInnerListBox::fillSizeGrip(win::HDC dc) {
  const TRect r = SizeGripRect();
  if (!dc || r.right <= r.left || r.bottom <= r.top) return;
  const win::RECT rc{r.left, r.top, r.right, r.bottom};
  gdi::HBRUSH brush = gdi::CreateSolidBrush(ui::ColorToRGB(FContainer->GetSizeGripColor()));
  gdi::FillRect(dc, &rc, brush);
  gdi::DeleteObject(brush);
}

// Handles a left press when the list drags automatically. WndProc calls it only with a container
// and outside design mode. The drag is started on the container, and the automatic mode returns on
// every way out.
void TcxCustomInnerListBox::leftButtonDownWithDrag(ui::TMessage& m) {
  // The list box must not start a drag of its own: the editor is what is dragged.
  SetDragMode(ui::dmManual);
  rtl::ScopeExit restore([this] { SetDragMode(ui::dmAutomatic); });
  const TPoint at{win::GET_X_LPARAM(m.LParam), win::GET_Y_LPARAM(m.LParam)};
  const TPoint screenAt = ClientToScreen(at);
  // Taken before the base handles the press: afterwards the item under the pointer would normally
  // be selected anyway, and a press on an existing selection could not be told from a new choice.
  // It is negative below the last item.
  const int item = ItemAtPos(at, true);
  const ui::TShiftState shift = ui::KeyboardStateToShiftState();
  const bool extending = shift.contains(ui::ssShift) || shift.contains(ui::ssCtrl);
  if (MultiSelect() && item >= 0 && Selected(item) && !shift.contains(ui::ssShift)) {
    // A press on the selection drags it as it is: the click must not
    // collapse it to one item first.
    TcxContainerAccess::BeginAutoDrag(FContainer, screenAt);
    return;
  }
  ui::TCustomListBox::WndProc(m);
  // In a multi-select list a press with Shift or Ctrl that gets this far changes the selection and
  // starts no drag.
  if (!(MultiSelect() && extending) && FContainer) TcxContainerAccess::BeginAutoDrag(FContainer, screenAt);
}

// Names the messages after which the range, the position or the place of the bars may differ.
// WM_SETREDRAW counts only when it turns drawing on again, which catches up on the changes made
// while it was off.
bool TcxCustomInnerListBox::updatesScrollBarsAfter(win::UINT AMsg, win::WPARAM AWParam) const {
  switch (AMsg) {
    case win::WM_SETREDRAW: return AWParam != 0;
    case win::WM_WINDOWPOSCHANGED:
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
    case win::LB_ADDSTRING:
    case win::LB_INSERTSTRING:
    case win::LB_DELETESTRING:
    case win::LB_RESETCONTENT:
    case win::LB_SETCURSEL:
    case win::LB_SETHORIZONTALEXTENT:
    case win::LB_SETTOPINDEX:
    case win::LB_SETCARETINDEX:
    case win::WM_MOUSEWHEEL:
    case ui::CM_SHOWINGCHANGED: return true;
    default: return false;
  }
}

// Cases that return have done all their work, including any base call. Those that break go on to
// the base handler below and, for the messages in updatesScrollBarsAfter, to a refresh of the
// bars.
void TcxCustomInnerListBox::WndProc(ui::TMessage& m) {
  switch (m.Msg) {
    case win::WM_GETDLGCODE:
      m.Result = kInnerListBoxDlgcWantChars | (win::GetKeyState(win::VK_CONTROL) < 0 ? 0 : kInnerListBoxDlgcWantArrows);
      return;
    // Recorded before the base runs, so a refresh during a locked batch is skipped, and the
    // refresh after the unlocking message already finds the lock gone.
    case win::WM_SETREDRAW: FIsRedrawLocked = m.WParam == 0; break;
    // The redraw lock belongs to the window handle. A handle created later starts with drawing on,
    // so a leftover flag would keep the bars from updating.
    case win::WM_DESTROY: FIsRedrawLocked = false; break;
    case ui::CN_DRAWITEM: CNDrawItemMessage(m); return;
    case ui::CM_MOUSELEAVE:
      ui::TCustomListBox::WndProc(m);
      if (FContainer) FContainer->ShortRefreshContainer(true);
      return;
    case win::WM_LBUTTONDOWN:
      if (FContainer && DragMode() == ui::dmAutomatic && !ComponentState().contains(rtl::TComponentStateItem::csDesigning)) {
        leftButtonDownWithDrag(m);
        return;
      }
      break;
    // The base paints the frame first, then the corner is filled over it. The corner lies outside
    // the client area, so a window context is needed, and it must be released again.
    case win::WM_NCPAINT: {
      ui::TCustomListBox::WndProc(m);
      if (win::HDC dc = win::GetWindowDC(Handle())) {
        fillSizeGrip(dc);
        win::ReleaseDC(Handle(), dc);
      }
      return;
    }
    case win::WM_PRINT:
      ui::TCustomListBox::WndProc(m);
      // The corner belongs to the non-client area, so it is drawn only if the caller asked for
      // that part.
      if (m.LParam & win::PRF_NONCLIENT) fillSizeGrip(reinterpret_cast<win::HDC>(m.WParam));
      return;
    case win::WM_WINDOWPOSCHANGED: {
      ui::TCustomListBox::WndProc(m);
      SetExternalScrollBarsParameters();
      // The grip moved with the window: repaint the frame under it.
      const TRect r = SizeGripRect();
      if (r.right > r.left && HandleAllocated())
        win::RedrawWindow(Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
      return;
    }
    case win::WM_KILLFOCUS:
    case win::WM_SETFOCUS: {
      ui::TCustomListBox::WndProc(m);
      // Focus moving between the container and its list is no change of the editor's focus.
      const bool fromContainer = m.Msg == win::WM_SETFOCUS && FContainer && FContainer->HandleAllocated() &&
                                 reinterpret_cast<win::HWND>(m.WParam) == FContainer->Handle();
      if (FContainer && !fromContainer) TcxContainerAccess::FocusChanged(FContainer);
      return;
    }
    default: break;
  }
  // An item picked by this message may free the list with the editor it drops down from.
  ui::TControlWatch watch(this);
  ui::TCustomListBox::WndProc(m);
  // Alive must be tested first: if the list is gone, even reading its members would touch freed
  // memory.
  if (watch.Alive() && updatesScrollBarsAfter(m.Msg, m.WParam)) SetExternalScrollBarsParameters();
}

// Turns the owner-draw message into a DrawItem call on the list's canvas. Font and brush are set
// afresh for each item, so colours left by one item do not carry over to the next.
void TcxCustomInnerListBox::CNDrawItemMessage(ui::TMessage& m) {
  const auto& di = *reinterpret_cast<const win::DRAWITEMSTRUCT*>(m.LParam);
  ui::TOwnerDrawState state;
  if (di.itemState & win::ODS_SELECTED) state += ui::TOwnerDrawStateItem::odSelected;
  if (di.itemState & win::ODS_FOCUS) state += ui::TOwnerDrawStateItem::odFocused;
  if (di.itemState & win::ODS_DISABLED) state += ui::TOwnerDrawStateItem::odDisabled;
  Canvas()->SetHandle(di.hDC);
  // The context belongs to the sender of the message and is valid only during it, so the canvas
  // lets go of it even if DrawItem throws.
  rtl::ScopeExit release([this] { Canvas()->SetHandle(nullptr); });
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->Assign(Brush());
  if (state.contains(ui::TOwnerDrawStateItem::odSelected)) {
    Canvas()->Brush()->SetColor(ui::clHighlight);
    Canvas()->Font()->SetColor(ui::clHighlightText);
  }
  // The system sends item -1 for an empty list that has the focus. There is nothing to draw then,
  // so only the background is filled.
  if (int(di.itemID) < 0) {
    Canvas()->FillRect(di.rcItem);
  } else {
    DrawItem(int(di.itemID), di.rcItem, state);
    if (state.contains(ui::TOwnerDrawStateItem::odFocused) && NeedDrawFocusRect()) {
      // The focus rectangle inverts with the text colour on the brush colour.
      FPrevBrushColor = Canvas()->Brush()->Color();
      FPrevFontColor = Canvas()->Font()->Color();
      Canvas()->DrawFocusRect(di.rcItem);
      Canvas()->Brush()->SetColor(FPrevBrushColor);
      Canvas()->Font()->SetColor(FPrevFontColor);
    }
  }
  m.Result = 1;
}

// Copies the state of the window's own scroll bars to the two separate ones. It does nothing while
// the list is being destroyed, updates are locked or drawing is off, or before there is a handle
// to read from and a parent to place the bars on.
void TcxCustomInnerListBox::SetExternalScrollBarsParameters() {
  if (!FHScrollBar || !FVScrollBar || ComponentState().contains(rtl::TComponentStateItem::csDestroying) || FScrollBarsLockCount > 0 ||
      FIsRedrawLocked || !UsecxScrollBars() || !HandleAllocated() || !Parent())
    return;
  FScrollBarsCalculating = true;
  rtl::ScopeExit done([this] { FScrollBarsCalculating = false; });
  setBarParameters(FHScrollBar, win::OBJID_HSCROLL, win::SB_HORZ);
  setBarParameters(FVScrollBar, win::OBJID_VSCROLL, win::SB_VERT);
}

// Places, enables and fills one bar from its native counterpart. The bar is hidden when the native
// one cannot be read, is invisible or off screen, or does not fit.
void TcxCustomInnerListBox::setBarParameters(TcxScrollBar* ABar, long AObjectId, int ABarKind) {
  win::SCROLLBARINFO info;
  const bool known = win::GetScrollBarInfo(Handle(), win::LONG(AObjectId), &info) != 0;
  bool visible = false;
  // Element 0 of the state array describes the bar as a whole; the later ones describe its arrows
  // and page areas.
  if (known && !(info.rgstate[0] & (win::STATE_SYSTEM_INVISIBLE | win::STATE_SYSTEM_OFFSCREEN))) {
    ABar->SetEnabled(!(info.rgstate[0] & win::STATE_SYSTEM_UNAVAILABLE) && Parent()->Enabled());
    win::POINT tl{info.rcScrollBar.left, info.rcScrollBar.top};
    win::POINT br{info.rcScrollBar.right, info.rcScrollBar.bottom};
    // The native rectangle is in screen coordinates, while the bar is a child of the parent and
    // needs the parent's.
    win::ScreenToClient(Parent()->Handle(), &tl);
    win::ScreenToClient(Parent()->Handle(), &br);
    const int w = br.x - tl.x, h = br.y - tl.y;
    // A corner left of or above the parent's client area, or a bar larger than the list, means a
    // position that cannot be used, for instance while the list is partly moved out of view.
    visible = tl.x >= 0 && tl.y >= 0 && w <= Width() && h <= Height();
    if (visible) {
      // Changing the parent can send messages that lead back to SetExternalScrollBarsParameters;
      // the lock makes such a call return at once.
      LockScrollBars();
      ABar->SetParent(Parent());
      UnlockScrollBars();
      ABar->SetCtl3DValue(false);
      ABar->SetBounds(tl.x, tl.y, w, h);
      ABar->BringToFront();
    } else {
      ABar->SetBounds(0, 0, 0, 0);
    }
  }
  ABar->SetVisible(visible);
  if (!visible) return;
  win::SCROLLINFO si;
  si.fMask = win::SIF_ALL;
  win::GetScrollInfo(Handle(), ABarKind, &si);
  // Keeps the page within the range: nPage 12 with nMax 9 gives 9, while nPage 4 stays 4.
  const int page = std::min<int>(int(si.nPage), si.nMax);
  ABar->SetScrollParams(si.nMin, si.nMax, si.nPos, page, true);
  ABar->SetSmallChange(1);
}

// Passes the action on to the window as a native scroll message, which relies on the scroll codes
// having the same numbers as the system's. The position is then read back, so the bar shows where
// the list really stopped.
void TcxCustomInnerListBox::hScrollHandler(rtl::TObject*, ui::TScrollCode AScrollCode, int& AScrollPos) {
  Perform(win::WM_HSCROLL, win::MAKEWPARAM(int(AScrollCode), AScrollPos), 0);
  AScrollPos = win::GetScrollPos(Handle(), win::SB_HORZ);
}

// Works in items: the position is the index of the top one. Single steps and thumb moves set that
// index directly, and the remaining codes, such as paging, go to the window as messages.
void TcxCustomInnerListBox::vScrollHandler(rtl::TObject*, ui::TScrollCode AScrollCode, int& AScrollPos) {
  switch (AScrollCode) {
    case ui::TScrollCode::scLineUp: SetTopIndex(std::max(0, TopIndex() - 1)); break;
    case ui::TScrollCode::scLineDown: SetTopIndex(TopIndex() + 1); break;
    case ui::TScrollCode::scPosition:
    // A scroll message carries the position in 16 bits, so item 70000 would arrive as 4464.
    // Setting the top index keeps the full number.
    case ui::TScrollCode::scTrack: SetTopIndex(AScrollPos); break;
    default: Perform(win::WM_VSCROLL, win::MAKEWPARAM(int(AScrollCode), AScrollPos), 0); break;
  }
  // The list may stop short of the requested item, for example at its end, so the bar receives the
  // position actually reached.
  AScrollPos = win::GetScrollPos(Handle(), win::SB_VERT);
}

}  // namespace lookandfeel
