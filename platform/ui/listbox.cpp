// The class library's list box: a thin layer over the native list box; the
// window keeps the items, so every read asks it.
#include "platform/ui/listbox.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/edge.h"
#include "platform/gdi/text.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/win/listbox.h"
#include "platform/win/message_loop.h"

namespace ui {

using namespace win;

// ---- items --------------------------------------------------------------------------------
int TListBoxStrings::Add(const String& s) {
  // In a sorted list the new item lands where the order puts it, so the index to measure and
  // return comes from the reply, not from the count. Negative replies cover both a general error
  // and lack of space.
  const LRESULT r = listBox_->send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  if (r < 0) throw rtl::EOutOfResources(u"Failed to add a list box item");
  listBox_->measure(int(r));
  return int(r);
}

void TListBoxStrings::Clear() { listBox_->send(LB_RESETCONTENT, 0, 0); }

void TListBoxStrings::Delete(int index) {
  if (index < 0 || index >= GetCount()) throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  listBox_->send(LB_DELETESTRING, WPARAM(index), 0);
}

// An index equal to the count is allowed and appends. LB_INSERTSTRING puts the text exactly at the
// index, even in a list created with LBS_SORT.
void TListBoxStrings::Insert(int index, const String& s) {
  if (index < 0 || index > GetCount()) throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  const LRESULT r = listBox_->send(LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(s.c_str()));
  if (r < 0) throw rtl::EOutOfResources(u"Failed to insert a list box item");
  listBox_->measure(int(r));
}

int TListBoxStrings::IndexOf(rtl::StringView s) const {
  const String key(s);
  // Starting at -1 searches the whole list. The match covers the full text but ignores case, and a
  // miss comes back as LB_ERR, which is -1.
  const LRESULT r = listBox_->send(LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(key.c_str()));
  return int(r);
}

String TListBoxStrings::Get(int index) const {
  // A virtual list stores no text in the window, so the string comes from the owner's data event.
  if (listBox_->IsVirtual()) return listBox_->ItemText(index);
  const LRESULT len = listBox_->send(LB_GETTEXTLEN, WPARAM(index), 0);
  if (len < 0) throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  // LB_GETTEXT also writes a terminating zero, which the length leaves out: for "abc" the reply is
  // 3, the buffer holds 4 and the string is cut back to 3.
  String text(size_t(len) + 1, u'\0');
  listBox_->send(LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(len));
  return text;
}

int TListBoxStrings::GetCount() const { return int(listBox_->send(LB_GETCOUNT, 0, 0)); }

rtl::TObject* TListBoxStrings::GetObject(int index) const {
  if (listBox_->IsVirtual()) return listBox_->DoGetDataObject(index);
  const LRESULT r = listBox_->send(LB_GETITEMDATA, WPARAM(index), 0);
  // LB_ERR is -1, which an item may also legitimately hold as its data, so the error is raised
  // only if the index is really out of range.
  if (r == LB_ERR && (index < 0 || index >= GetCount()))
    throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  return reinterpret_cast<rtl::TObject*>(r);
}

void TListBoxStrings::PutObject(int index, rtl::TObject* object) {
  if (listBox_->send(LB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(object)) == LB_ERR)
    throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
}

void TListBoxStrings::SetUpdateState(bool updating) {
  // The flag is inverted: starting an update turns redrawing off, ending it turns redrawing on
  // again.
  listBox_->send(WM_SETREDRAW, updating ? 0 : 1, 0);
}

// ---- the list box --------------------------------------------------------------------------
TCustomListBox::TCustomListBox(rtl::TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TListBoxStrings>(this)),
      canvas_(std::make_unique<TControlCanvas>()) {
  canvas_->SetControl(this);
  // Clicks come from the window's selection notifications, not from the
  // mouse messages; the window captures the mouse itself.
  SetControlStyle({csSetCaption, csDoubleClicks, csOpaque});
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);  // clWindow is the default colour too: say so
}

TCustomListBox::~TCustomListBox() = default;

// Creates the window on demand, so even a plain read such as Count() or TopIndex() can bring it
// into being. Code that must not do this tests HandleAllocated() first, as ScrollWidth and
// ItemIndex do.
LRESULT TCustomListBox::send(UINT msg, WPARAM wParam, LPARAM lParam) {
  HandleNeeded();
  return SendMessageW(Handle(), msg, wParam, lParam);
}

// Translates the properties into window styles. Most of these are read by the native list box only
// at creation, which is why their setters recreate the window.
void TCustomListBox::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.Style |= WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  // A virtual list has no strings to compare, so sorting is left out for it.
  if (sorted_ && !IsVirtual()) p.Style |= LBS_SORT;
  // extendedSelect_ counts only together with multiSelect_; alone it adds no style.
  if (multiSelect_) p.Style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (columns_ > 0) p.Style |= LBS_MULTICOLUMN;
  if (tabWidth_ > 0) p.Style |= LBS_USETABSTOPS;
  switch (style_) {
    case TListBoxStyle::lbStandard: break;
    // Without LBS_HASSTRINGS an owner-drawn list box keeps just the item data, and the texts could
    // not be read back.
    case TListBoxStyle::lbOwnerDrawFixed: p.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS; break;
    case TListBoxStyle::lbOwnerDrawVariable: p.Style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS; break;
    case TListBoxStyle::lbVirtual:
    // LBS_NODATA requires the fixed owner-draw style and rules out LBS_HASSTRINGS: the window
    // knows only a count, and the texts are asked for while drawing.
    case TListBoxStyle::lbVirtualOwnerDraw: p.Style |= LBS_OWNERDRAWFIXED | LBS_NODATA; break;
  }
  p.WindowClassStyle = CS_DBLCLKS;
}

// Brings a new window to the state held in the fields. The class must be registered before the
// base creates the window, and the items must be back before the selection is set, since an index
// into an empty list would be refused.
void TCustomListBox::CreateWnd() {
  EnsureListBoxClass();
  TWinControl::CreateWnd();
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  // A standard list takes its height from the font and a variable one is measured item by item;
  // the remaining styles share one height, set through index 0.
  if (style_ != TListBoxStyle::lbStandard && style_ != TListBoxStyle::lbOwnerDrawVariable)
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(itemHeight_, 0));
  // A recreated window (a style change) gets the items of the old one back.
  if (!IsVirtual()) {
    for (const SavedItem& it : saved_) {
      // With sorting on, the item may not land at the end, so its data is attached at the index
      // returned.
      const LRESULT i = SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it.text.c_str()));
      if (i >= 0) SendMessageW(Handle(), LB_SETITEMDATA, WPARAM(i), it.data);
    }
    // Measured only after the last item is in, because sorted insertion can still shift the
    // indexes passed to the measure event.
    if (style_ == TListBoxStyle::lbOwnerDrawVariable)
      for (int i = 0; i < int(saved_.size()); ++i) measure(i);
  }
  saved_.clear();
  // A single tab stop value makes the list box repeat it at equal distances across the line.
  if (tabWidth_ > 0) SendMessageW(Handle(), LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabWidth_));
  if (scrollWidth_ > 0) SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, WPARAM(scrollWidth_), 0);
  applyColumnWidth();
  if (itemIndexWanted_ >= 0) SetItemIndex(itemIndexWanted_);
}

// Copies texts, item data and, for single selection, the current index out of the window while it
// still exists; CreateWnd puts them back. A virtual list has only its data events, so no items are
// saved.
void TCustomListBox::DestroyWnd() {
  saved_.clear();
  if (!IsVirtual()) {
    const int count = int(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      saved_.push_back({items_->Strings(i), SendMessageW(Handle(), LB_GETITEMDATA, WPARAM(i), 0)});
  }
  if (!multiSelect_) itemIndexWanted_ = int(SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
  TWinControl::DestroyWnd();
}

void TCustomListBox::DefaultHandler(void* message) {
  auto& m = *static_cast<TMessage*>(message);
  // Our window's own messages go to the native list box rather than to the
  // plain default procedure.
  if (HandleAllocated() && !(m.Msg >= CM_BASE && m.Msg < CN_BASE + 0x400) && m.Msg != WM_SETTEXT) {
    m.Result = ListBoxWndProc(Handle(), m.Msg, m.WParam, m.LParam);
    return;
  }
  TWinControl::DefaultHandler(message);
}

void TCustomListBox::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE:
      // The base class handles the new size first; the column width is then worked out from the
      // resulting client area.
      TWinControl::WndProc(m);
      applyColumnWidth();
      return;
    case CN_COMMAND: CNCommand(m); return;
    case CN_DRAWITEM: CNDrawItem(m); return;
    case WM_MOUSEWHEEL:
      // A wheel no class-library handler took scrolls the list.
      m.Result = Perform(CM_MOUSEWHEEL, m.WParam, m.LParam);
      // Zero means that no handler took the wheel, so the native list box gets the original
      // message.
      if (m.Result == 0) DefaultHandler(&m);
      return;
    default: TWinControl::WndProc(m);
  }
}

void TCustomListBox::PaintWindow(win::HDC dc) {
  // The DC travels in wParam, so the native code paints into the caller's DC instead of starting a
  // paint of its own.
  if (HandleAllocated()) ListBoxWndProc(Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

// These notifications arrive because CreateParams sets LBS_NOTIFY. Windows sends LBN_SELCHANGE for
// user actions but not for LB_SETCURSEL, so SetItemIndex does not lead to Click.
void TCustomListBox::CNCommand(TMessage& m) {
  switch (HIWORD(m.WParam)) {
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
    default: break;
  }
}

void TCustomListBox::CNDrawItem(TMessage& m) {
  const auto& di = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
  TOwnerDrawState state;
  if (di.itemState & ODS_SELECTED) state += TOwnerDrawStateItem::odSelected;
  if (di.itemState & ODS_FOCUS) state += TOwnerDrawStateItem::odFocused;
  if (di.itemState & ODS_DISABLED) state += TOwnerDrawStateItem::odDisabled;
  // The canvas borrows the message's DC for this one item. Font and brush are assigned afresh each
  // time, so highlight colours from the previous item do not carry over.
  canvas_->SetHandle(di.hDC);
  canvas_->Font()->Assign(Font());
  canvas_->Brush()->Assign(Brush());
  // An empty list that has the focus sends item -1; there is no item to draw then, only background
  // to fill.
  if (int(di.itemID) >= 0) {
    if (state.contains(TOwnerDrawStateItem::odSelected)) {
      canvas_->Brush()->SetColor(clHighlight);
      canvas_->Font()->SetColor(clHighlightText);
    }
    DrawItem(int(di.itemID), di.rcItem, state);
    // Drawn after the item, since the item's own background fill would otherwise cover it.
    if (state.contains(TOwnerDrawStateItem::odFocused)) gdi::DrawFocusRect(di.hDC, &di.rcItem);
  } else {
    canvas_->FillRect(di.rcItem);
  }
  // The DC belongs to the sender of the message, so the canvas must not hold on to it.
  canvas_->SetHandle(nullptr);
  m.Result = 1;
}

// A handler replaces the default drawing entirely, background included, but finds the canvas
// colours already chosen by CNDrawItem.
void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (onDrawItem_) {
    onDrawItem_(this, index, rect, state);
    return;
  }
  canvas_->FillRect(rect);
  if (index < Count()) canvas_->TextOut(rect.left + 2, rect.top, ItemText(index));
}

String TCustomListBox::ItemText(int index) {
  if (!IsVirtual()) return items_->Strings(index);
  String data;
  if (onData_) onData_(this, index, data);
  return data;
}

rtl::TObject* TCustomListBox::DoGetDataObject(int index) {
  rtl::TObject* object = nullptr;
  if (onDataObject_) onDataObject_(this, index, object);
  return object;
}

void TCustomListBox::MeasureItem(int index, int& height) {
  if (onMeasureItem_) onMeasureItem_(this, index, height);
}

// Asks for one item's height, offering itemHeight_ as the default, and does nothing unless the
// style is variable. The native limit is 255, so an answer of 300 is stored as 255; zero or less
// leaves the height as it was.
void TCustomListBox::measure(int index) {
  if (style_ != TListBoxStyle::lbOwnerDrawVariable || index < 0) return;
  int height = itemHeight_;
  MeasureItem(index, height);
  if (height > 0) send(LB_SETITEMHEIGHT, WPARAM(index), MAKELPARAM(std::min(height, 255), 0));
}

void TCustomListBox::applyColumnWidth() {
  // Integer division shares out the client width: 100 pixels in 3 columns give 33 each. The floor
  // of 1 covers a window narrower than its column count.
  if (columns_ > 0 && HandleAllocated())
    SendMessageW(Handle(), LB_SETCOLUMNWIDTH, WPARAM(std::max(1, int(ClientRect().right) / columns_)), 0);
}

void TCustomListBox::SetColumns(int value) {
  value = std::max(0, value);
  if (columns_ == value) return;
  // Only crossing zero changes LBS_MULTICOLUMN: going from 0 to 3 recreates the window, going from
  // 3 to 2 just sets a new width.
  const bool restyle = (columns_ == 0) != (value == 0);
  columns_ = value;
  if (restyle)
    RecreateWnd();
  else
    applyColumnWidth();
}

void TCustomListBox::SetTabWidth(int value) {
  value = std::max(0, value);
  if (tabWidth_ == value) return;
  tabWidth_ = value;
  RecreateWnd();
}

int TCustomListBox::ScrollWidth() {
  return HandleAllocated() ? int(send(LB_GETHORIZONTALEXTENT, 0, 0)) : scrollWidth_;
}

void TCustomListBox::SetScrollWidth(int value) {
  // Kept in the field as well, so that CreateWnd can apply it to a later window.
  scrollWidth_ = std::max(0, value);
  if (HandleAllocated()) send(LB_SETHORIZONTALEXTENT, WPARAM(scrollWidth_), 0);
}

int TCustomListBox::DoFindData(const String& text) {
  if (onDataFind_) return onDataFind_(this, text);
  return -1;
}

int TCustomListBox::ItemIndex() {
  if (!HandleAllocated()) return itemIndexWanted_;
  // With multiple selection this is the item holding the caret, which need not be selected.
  return int(send(multiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(int value) {
  // With neither a window nor a parent to create one in, the index waits for CreateWnd. Once there
  // is a parent, send() creates the window and the index is applied at once.
  if (!HandleAllocated() && !Parent()) {
    itemIndexWanted_ = value;
    return;
  }
  if (multiSelect_) {
    send(LB_SETCARETINDEX, WPARAM(value), 0);
  } else {
    send(LB_SETCURSEL, WPARAM(value), 0);
  }
  itemIndexWanted_ = -1;
}

int TCustomListBox::TopIndex() { return int(send(LB_GETTOPINDEX, 0, 0)); }
void TCustomListBox::SetTopIndex(int value) { send(LB_SETTOPINDEX, WPARAM(value), 0); }
int TCustomListBox::Count() { return int(send(LB_GETCOUNT, 0, 0)); }

void TCustomListBox::SetCount(int value) {
  // LB_SETCOUNT works only on a window created with LBS_NODATA.
  if (!IsVirtual()) throw rtl::EInvalidOperation(u"Setting the count needs a virtual list box style");
  send(LB_SETCOUNT, WPARAM(value), 0);
}

int TCustomListBox::ItemHeight() {
  // The standard style never receives itemHeight_, so the real, font-based height is asked from
  // the window.
  if (HandleAllocated() && style_ == TListBoxStyle::lbStandard) return int(send(LB_GETITEMHEIGHT, 0, 0));
  return itemHeight_;
}

void TCustomListBox::SetItemHeight(int value) {
  if (value <= 0 || value == itemHeight_) return;
  itemHeight_ = value;
  if (HandleAllocated() && style_ != TListBoxStyle::lbStandard) send(LB_SETITEMHEIGHT, 0, MAKELPARAM(value, 0));
}

bool TCustomListBox::Selected(int index) {
  const LRESULT r = send(LB_GETSEL, WPARAM(index), 0);
  // LB_GETSEL replies with a positive number for selected and 0 for not selected; only LB_ERR
  // means a bad index.
  if (r == LB_ERR) throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  return r != 0;
}

void TCustomListBox::SetSelected(int index, bool value) {
  if (multiSelect_) {
    if (send(LB_SETSEL, value ? 1 : 0, LPARAM(index)) == LB_ERR)
      throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
  } else if (value) {
    SetItemIndex(index);
  } else if (ItemIndex() == index) {
    SetItemIndex(-1);
  }
}

int TCustomListBox::SelCount() {
  // LB_GETSELCOUNT fails on a single-selection list, so the answer is derived from the current
  // index.
  if (!multiSelect_) return ItemIndex() >= 0 ? 1 : 0;
  return int(send(LB_GETSELCOUNT, 0, 0));
}

void TCustomListBox::ClearSelection() {
  // An item index of -1 addresses all items at once; SelectAll uses the same form.
  if (multiSelect_) send(LB_SETSEL, 0, -1);
  else SetItemIndex(-1);
}

void TCustomListBox::SelectAll() {
  if (multiSelect_) send(LB_SETSEL, 1, -1);
}

// Gives the item under a point. If there is none, the result is -1 when an existing item is asked
// for, otherwise the count, which serves as the position for appending.
int TCustomListBox::ItemAtPos(TPoint pos, bool existing) {
  const int count = Count();
  if (count == 0) return existing ? -1 : 0;
  const LRESULT r = send(LB_ITEMFROMPOINT, 0, MAKELPARAM(pos.x, pos.y));
  const int index = LOWORD(DWORD_PTR(r));
  TRect rc = ItemRect(index);
  // LB_ITEMFROMPOINT names the nearest item even for a point in the blank area below the last one,
  // so the item's rectangle is checked too. A nonzero high word means the point is outside the
  // client area.
  if (pos.y >= rc.top && pos.y < rc.bottom && !HIWORD(DWORD_PTR(r))) return index;
  return existing ? -1 : count;
}

TRect TCustomListBox::ItemRect(int index) {
  TRect rc{};
  send(LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rc));
  return rc;
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  if (style_ == value) return;
  style_ = value;
  RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool value) {
  if (multiSelect_ == value) return;
  multiSelect_ = value;
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool value) {
  if (extendedSelect_ == value) return;
  extendedSelect_ = value;
  RecreateWnd();
}

void TCustomListBox::SetSorted(bool value) {
  if (sorted_ == value) return;
  sorted_ = value;
  RecreateWnd();
}

}  // namespace ui
