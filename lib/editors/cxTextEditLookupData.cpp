// The lookup items behind a text editor: the current item, search by typed
// text and stepping through the items.
#include <algorithm>

#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/core/cxCanvasText.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/gdi/text.h"
#include "platform/win/listbox.h"
#include "platform/win/win.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace editors {

namespace {

// Whether the item starts with the text ignoring case (by upper-case
// forms); ASCII letters compare without building the forms.
bool lookupStartsWithText(const String& AItem, const String& AText) {
  // An item shorter than the text can't start with it, and this check keeps AItem[i] in range in
  // the loop below. An empty text passes and matches every item.
  if (AItem.size() < AText.size()) return false;
  for (size_t i = 0; i < AText.size(); ++i) {
    const rtl::Char a = AItem[i], b = AText[i];
    if (a == b) continue;
    if (a < 128 && b < 128) {
      // Only a to z are shifted, so 'b' (98) becomes 'B' (66) while digits and signs keep their
      // codes and must match exactly.
      const auto upper = [](rtl::Char c) { return c >= u'a' && c <= u'z' ? rtl::Char(c - 32) : c; };
      if (upper(a) != upper(b)) return false;
      continue;
    }
    // The first differing pair with a character beyond ASCII settles the answer: the whole prefix
    // is compared in upper case, so "éc" matches "Éclair".
    return rtl::AnsiUpperCase(AItem.substr(0, AText.size())) == rtl::AnsiUpperCase(AText);
  }
  return true;
}

}  // namespace

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TcxCustomEdit* AOwner)
    : core::TcxInterfacedPersistent(AOwner), FOwner(AOwner) {}

// Null when the owner's active properties are not text edit properties; the callers here test for
// it and fall back to a default.
TcxCustomTextEditProperties* TcxCustomTextEditLookupData::ActiveProperties() {
  return dynamic_cast<TcxCustomTextEditProperties*>(FOwner->ActiveProperties());
}

String TcxCustomTextEditLookupData::EditText() { return rtl::VarToStr(FOwner->GetDisplayValue()); }

String TcxCustomTextEditLookupData::GetItem(int AIndex) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  // The item a key named may be gone with the list it came from.
  if (!properties || AIndex < 0 || AIndex >= properties->LookupItems()->Count()) return String();
  return properties->LookupItems()->Strings(AIndex);
}

// Without properties the count is 0, so the range checks built on it reject every index from 0 up.
int TcxCustomTextEditLookupData::GetItemCount() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  return properties ? properties->LookupItems()->Count() : 0;
}

String TcxCustomTextEditLookupData::GetDisplayText(const Variant& AKey) {
  if (rtl::VarIsNull(AKey) || rtl::VarIsEmpty(AKey) || !rtl::VarIsNumeric(AKey)) return {};
  const double key = AKey.AsDouble();
  // The range is tested before the cast, since converting a double too large for an int is
  // undefined. With three items 2.0 names the last one, while 2.5 and 3 give an empty text.
  if (key < 0 || key >= GetItemCount() || key != static_cast<int>(key)) return {};
  return GetItem(static_cast<int>(key));
}

// Compares whole texts and returns the first hit, so of two equal items the lower index wins; -1
// means none.
int TcxCustomTextEditLookupData::IndexOf(const String& AText) {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i)
    if (lookandfeel::InternalCompareString(GetItem(i), AText, false)) return i;
  return -1;
}

// Searches from AStart to the end without wrapping round; a negative AStart counts as 0. For a
// full match the lengths must agree too, so "app" finds "APP" but not "Apple", which it finds only
// as a prefix.
int TcxCustomTextEditLookupData::FindItemByText(const String& AText, int AStart, bool AFindFullText) {
  const int count = GetItemCount();
  if (AText.empty() || AStart >= count) return -1;
  for (int i = std::max(AStart, 0); i < count; ++i) {
    const String item = GetItem(i);
    if ((!AFindFullText || item.size() == AText.size()) && lookupStartsWithText(item, AText)) return i;
  }
  return -1;
}

void TcxCustomTextEditLookupData::InternalSetItemIndex(int AIndex) {
  // An index out of range is ignored and leaves the highlight as it was; callers rely on this to
  // pass a value that changes nothing.
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  // -1 is let through even when already set, so that the list is scrolled back to the top again.
  if (AIndex == FItemIndex && AIndex != -1) return;
  if (FList && GetItemCount() > 0) {
    // -1: the list scrolls to the top and shows no selection.
    if (AIndex == -1) FList->ui::TCustomListBox::SetItemIndex(0);
    // The base class setter is called by name because the edit list box's own SetItemIndex also
    // fires OnSelectItem. Moving the highlight from here must not report a selection.
    FList->ui::TCustomListBox::SetItemIndex(AIndex);
  }
  FItemIndex = AIndex;
}

ui::TWinControl* TcxCustomTextEditLookupData::GetActiveControl() { return FList; }

int TcxCustomTextEditLookupData::GetSelectedItem() { return FList ? FList->ItemIndex() : -1; }

// Goes through the list's own setter, unlike InternalSetItemIndex, so the list notifies and
// HandleSelectItem copies the new index into FItemIndex.
void TcxCustomTextEditLookupData::SetSelectedItem(int Value) {
  if (FList) FList->SetItemIndex(Value);
}

// Takes over the list's highlight only. FCurrentKey, the chosen item, stays until SelectItem or
// another key change moves it.
void TcxCustomTextEditLookupData::HandleSelectItem(rtl::TObject*) {
  if (FList) FItemIndex = FList->ItemIndex();
}

void TcxCustomTextEditLookupData::Initialize(ui::TWinControl* AVisualControlsParent) {
  // The list is created once; later calls reuse it and apply colour, fonts, parent and rows
  // afresh.
  if (!FList) {
    if (TcxCustomEditListBoxClass listClass = GetListBoxClass()) FList = listClass(AVisualControlsParent);
  }
  if (FList) {
    FList->SetColor(FOwner->Color());
    FList->Font()->Assign(FOwner->Font());
    FList->Canvas()->Font()->Assign(FOwner->Font());
    FList->SetParent(AVisualControlsParent);
    FList->OnSelectItem = rtl::TNotifyEvent::bind<&TcxCustomTextEditLookupData::HandleSelectItem>(this);
    // The window takes its style before the rows: a change of style makes
    // the window anew, and every row with it.
    FList->RecreateWindow();
    // The rows must exist before the index is set, as the new window has nothing to highlight
    // until then.
    FList->SetItemCount(GetItemCount());
    if (FItemIndex != -1) FList->ui::TCustomListBox::SetItemIndex(FItemIndex);
  }
  TextChanged();
}

// Only the number of rows is brought into line. Rows that remain are not rewritten, but DrawItem
// asks GetItem for the text at each painting.
void TcxCustomTextEditLookupData::ListChanged() {
  if (!FList) return;
  rtl::UpdateScope done(*FList->Items());
  FList->SetItemCount(GetItemCount());
}

void TcxCustomTextEditLookupData::PositionVisualArea(const TRect& AClientRect) {
  if (!FList) return;
  FList->SetBoundsRect(AClientRect);
  if (FList->HandleAllocated()) {
    win::SendMessageW(FList->Handle(), win::LB_SETHORIZONTALEXTENT, 0, 0);
    win::SendMessageW(FList->Handle(), win::LB_SETHORIZONTALEXTENT,
                      win::WPARAM(win::SendMessageW(FList->Handle(), win::LB_GETHORIZONTALEXTENT, 0, 0)), 0);
  }
}

bool TcxCustomTextEditLookupData::IsMouseOverList(const TPoint& P) {
  // The point in the list's own client coordinates, against its client
  // rectangle: one coordinate space for both.
  if (!FList || !FList->HandleAllocated() || !FList->Visible()) return false;
  const TPoint p = FList->ScreenToClient(P);
  const TRect r = FList->ClientRect();
  // The right and bottom edges are outside: in a client area 100 wide, x runs from 0 to 99.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Sets the chosen item and the highlight together, without notifying. An index below -1 or past
// the end changes neither.
void TcxCustomTextEditLookupData::InternalSetCurrentKey(int AIndex) {
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  FCurrentKey = AIndex;
  InternalSetItemIndex(AIndex);
}

void TcxCustomTextEditLookupData::DoSelectItem() {
  if (FOnSelectItem) FOnSelectItem(this);
}

void TcxCustomTextEditLookupData::SetCurrentKey(const Variant& AKey) {
  const int oldKey = FCurrentKey;
  // A key that isn't numeric keeps -1 and clears the current item.
  int key = -1;
  if (rtl::VarIsNumeric(AKey)) {
    // With five items 3.0 gives 3, while 7 or 2.5 gives -2, which InternalSetCurrentKey refuses,
    // so the current item stays.
    const double value = AKey.AsDouble();
    // Keys are item indexes; anything else is no item.
    key = value >= -1 && value < GetItemCount() && value == static_cast<int>(value) ? static_cast<int>(value) : -2;
  }
  InternalSetCurrentKey(key);
  // A selection handler may change the edit's text and so lead back to TextChanged; the lock stops
  // that from searching again and moving the key just set. The scope guard releases it even if the
  // handler throws.
  FTextChangedLocked = true;
  rtl::ScopeExit unlock([&] { FTextChangedLocked = false; });
  if (FCurrentKey != oldKey)
    DoSelectItem();
  else if (FCurrentKey >= 0 && EditText() != GetItem(FCurrentKey))
    DoSelectItem();
}

void TcxCustomTextEditLookupData::SelectItem() {
  if (FItemIndex == -1) return;
  // The owner is asked for leave to edit only if the selection would change the key; a refusal
  // leaves key and text alone.
  if (FItemIndex != FCurrentKey && !FOwner->DoEditing()) return;
  const int oldKey = FCurrentKey;
  SetCurrentKey(Variant(FItemIndex));
  // Enter always reports a selection.
  if (FCurrentKey == oldKey) DoSelectItem();
}

void TcxCustomTextEditLookupData::CloseUp() {
  // On closing, a highlight that was moved but not chosen goes back to the current item.
  if (!FOwner->EditModeSetting()) InternalSetItemIndex(FCurrentKey);
}

// Decides what becomes of the current item when no item matches. The edit list style keeps it
// while text is being typed but drops it for an empty text or when synchronizing; the fixed list
// style drops it only when synchronizing; the other styles always drop it.
void TcxCustomTextEditLookupData::CorrectCurrentKey(const String& AText, bool ASynchronizeWithText) {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const TcxEditEditingStyle style = properties ? properties->GetEditingStyle() : TcxEditEditingStyle::esEdit;
  bool reset = true;
  if (style == TcxEditEditingStyle::esEditList)
    reset = ASynchronizeWithText || AText.empty();
  else if (style == TcxEditEditingStyle::esFixedList)
    reset = ASynchronizeWithText;
  if (reset) InternalSetCurrentKey(-1);
}

// Finds the item for the typed text, makes it current and returns the rest of its text in ATail.
// With "Apple" first in the list, "ap" gives the tail "ple". On failure the tail is empty and the
// key is left to CorrectCurrentKey.
bool TcxCustomTextEditLookupData::InternalLocate(String& AText, String& ATail, bool ANext, bool ASynchronizeWithText) {
  ATail.clear();
  if (GetItemCount() == 0) {
    CorrectCurrentKey(AText, ASynchronizeWithText);
    return false;
  }
  TcxCustomTextEditProperties* properties = ActiveProperties();
  // In this mode synchronizing needs an item equal to the whole text; a mere prefix is no match
  // and the key becomes -1.
  if (ASynchronizeWithText && properties && properties->MRUMode()) {
    const int index = IndexOf(AText);
    InternalSetCurrentKey(index);
    return index != -1;
  }
  // The search begins one past this value: at item 0 normally, or at 5 when the next match after
  // highlighted item 4 is wanted.
  const int start = ANext ? FItemIndex : -1;
  int index = -1;
  // The full match goes first, so that "App" finds the item "App" even if "Apple" stands before
  // it.
  if (NeedLocateItemWithFullString()) index = FindItemByText(AText, start + 1, true);
  if (index == -1) index = FindItemByText(AText, start + 1, false);
  if (index == -1) {
    CorrectCurrentKey(AText, ASynchronizeWithText);
    return false;
  }
  const String item = GetItem(index);
  const size_t length = std::min(AText.size(), item.size());
  // Outside the plain edit style the typed part takes the item's own letter case, so "ap" becomes
  // "Ap"; in the plain style it stays as typed.
  if (properties && properties->GetEditingStyle() != TcxEditEditingStyle::esEdit) AText = item.substr(0, length);
  ATail = item.substr(length);
  InternalSetCurrentKey(index);
  return true;
}

void TcxCustomTextEditLookupData::TextChanged() {
  if (FTextChangedLocked || FOwner->EditModeSetting()) return;
  const String text = EditText();
  // An item that already fits the text is kept. A new search would begin at the top and could jump
  // to an earlier item with the same text or prefix.
  if (FItemIndex != -1 && !text.empty() && lookandfeel::InternalCompareString(GetItem(FItemIndex), text, false))
    return;
  // The search works on a copy and the tail is dropped: only the current item follows the text
  // here, the text itself is not completed.
  String searched = text, tail;
  InternalLocate(searched, tail, false, true);
}

void TcxCustomTextEditLookupData::Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) {
  const int n = GetItemCount();
  if (n == 0) return;
  // Steps start from the highlight, or from the current item if nothing is highlighted; -1 remains
  // when there is neither.
  const int c = FItemIndex != -1 ? FItemIndex : FCurrentKey;
  TcxCustomTextEditProperties* properties = ActiveProperties();
  const int page = properties ? properties->GetDropDownPageRowCount() : cxEditDefaultDropDownPageRowCount;
  int index = c;
  switch (ADirection) {
    case TcxEditLookupDataGoDirection::egdBegin: index = 0; break;
    case TcxEditLookupDataGoDirection::egdEnd: index = n - 1; break;
    case TcxEditLookupDataGoDirection::egdNext:
      // From -1 this gives 0, so the first step down lands on the first item.
      index = c + 1;
      if (index >= n) index = ACircular ? 0 : c;
      break;
    case TcxEditLookupDataGoDirection::egdPrev:
      index = c - 1;
      // From item 0, or from no item, a circular step goes to the last item; otherwise the
      // position stays.
      if (index < 0) index = ACircular ? n - 1 : c;
      break;
    case TcxEditLookupDataGoDirection::egdPageUp:
      if (c == -1) {
        index = ACircular ? n - 1 : -1;
      } else {
        // A page step keeps one row in common: with a page of 8, item 10 goes to 3. Item 3 would
        // give -4 and stops at 0; only a circular step from item 0 itself wraps to the end.
        index = c - page + 1;
        if (index < 0) index = ACircular && c == 0 ? n - 1 : 0;
      }
      break;
    case TcxEditLookupDataGoDirection::egdPageDown:
      // A list shorter than a page ends at its last item.
      index = c == -1 ? std::min(page - 1, n - 1) : c + page - 1;
      // The end is reached before wrapping: with 9 items and a page of 8, item 2 goes to 8, and
      // only a further circular step from 8 goes to 0.
      if (c != -1 && index >= n) index = ACircular && c == n - 1 ? 0 : n - 1;
      break;
  }
  // Without a shown list (or with text following at once) the step selects
  // the item into the edit; else only the list's highlight moves.
  if (!FList || !FList->IsVisible() || (properties && properties->ImmediateUpdateText() && FOwner->DoEditing()))
    SetCurrentKey(Variant(index));
  else
    InternalSetItemIndex(index);
}

}  // namespace editors

namespace editors {

// ---- the edit list box -------------------------------------------------------------------------

TcxCustomEditListBox::TcxCustomEditListBox(rtl::TComponent* AOwner) : lookandfeel::TcxCustomInnerListBox(AOwner) {
  SetStyle(ui::TListBoxStyle::lbOwnerDrawFixed);
}

String TcxCustomEditListBox::GetItem(int AIndex) {
  // The list's own rows; descendants answer their items' texts.
  return AIndex >= 0 && AIndex < Items()->Count() ? Items()->Strings(AIndex) : String();
}

// The index is ignored, as all rows share one height: the font's text height, which the touch
// adjustment may change.
int TcxCustomEditListBox::GetItemHeight(int) {
  int height = core::cxTextHeight(Font());
  lookandfeel::dxAdjustToTouchableSize(height);
  return height;
}

int TcxCustomEditListBox::GetHeight(int ARowCount) { return ARowCount * GetItemHeight(); }

int TcxCustomEditListBox::GetItemWidth(int AIndex) { return core::cxTextWidth(Font(), GetItem(AIndex)); }

// Adds or deletes only the difference at the end, and a negative count empties the list.
void TcxCustomEditListBox::SetItemCount(int Value) {
  rtl::UpdateScope done(*Items());
  const int count = Items()->Count();
  if (Value > count) {
    for (int i = count; i < Value; ++i) Items()->Add(GetItem(i));
  } else {
    // Deletes from the last row down, so the indexes still to come stay valid: going from 5 rows
    // to 3 removes 4, then 3.
    for (int i = count - 1; i >= std::max(Value, 0); --i) Items()->Delete(i);
  }
  // Every row is as high as the list's font.
  if (ItemHeight() != GetItemHeight()) ui::TCustomListBox::SetItemHeight(GetItemHeight());
}

// Notifies even when the index is unchanged; use the base class setter to move the selection
// silently.
void TcxCustomEditListBox::SetItemIndex(int Value) {
  ui::TCustomListBox::SetItemIndex(Value);
  DoSelectItem();
}

// Asks the window itself, which counts as visible only if its parent windows are too; the handle
// is tested first.
bool TcxCustomEditListBox::IsVisible() { return HandleAllocated() && win::IsWindowVisible(Handle()); }

TcxCustomEdit* TcxCustomEditListBox::GetEdit() {
  // The popup window's owner control; a list alone answers its own owner.
  for (rtl::TComponent* c = Owner(); c; c = c->Owner())
    if (auto* edit = dynamic_cast<TcxCustomEdit*>(c)) return edit;
  for (ui::TWinControl* c = Parent(); c; c = c->Parent()) {
    if (auto* edit = dynamic_cast<TcxCustomEdit*>(c)) return edit;
    // A popup ends the search: its owner control is the answer, or null if that control is not an
    // edit.
    if (auto* popup = dynamic_cast<lookandfeel::IdxPopupControl*>(c))
      return dynamic_cast<TcxCustomEdit*>(popup->GetOwnerControl());
  }
  return nullptr;
}

void TcxCustomEditListBox::DoSelectItem() {
  // The scroll bars are brought up to date before the handler runs, as the handler may act on the
  // list.
  SetExternalScrollBarsParameters();
  core::dxCallNotify(OnSelectItem, this);
}

void TcxCustomEditListBox::Click() {
  lookandfeel::TcxCustomInnerListBox::Click();
  DoSelectItem();
}

bool TcxCustomEditListBox::NeedDrawFocusRect() {
  TcxCustomEdit* edit = GetEdit();
  auto* properties = edit ? dynamic_cast<TcxCustomTextEditProperties*>(edit->ActiveProperties()) : nullptr;
  if (!properties) return false;
  const TcxEditEditingStyle style = properties->GetEditingStyle();
  return style == TcxEditEditingStyle::esFixedList || style == TcxEditEditingStyle::esNoEdit;
}

void TcxCustomEditListBox::DrawItem(int index, const TRect& rect, ui::TOwnerDrawState state) {
  if (DoDrawItem(index, rect, state)) return;
  // The background is filled before the index is tested, so a rectangle with no row behind it is
  // still painted.
  Canvas()->FillRect(rect);
  if (index < 0 || index >= Items()->Count()) return;
  TRect r = rect;
  r.left += 2;
  const String text = GetItem(index);
  // Without DT_NOPREFIX an ampersand in an item would be taken as an underline mark and not drawn.
  const gdi::UINT flags = gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX;
  // The clear brush lets the text go over the filled row without a background of its own; it is
  // set back to solid for later fills.
  Canvas()->Brush()->SetStyle(ui::TBrushStyle::bsClear);
  gdi::DrawTextW(Canvas()->Handle(), text.c_str(), int(text.size()), &r, flags);
  Canvas()->Brush()->SetStyle(ui::TBrushStyle::bsSolid);
}

void TcxCustomEditListBox::MouseMove(ui::TShiftState shift, int x, int y) {
  lookandfeel::TcxCustomInnerListBox::MouseMove(shift, x, y);
  const TPoint p{x, y};
  // Windows can send a mouse move though the pointer stood still, for instance when a window
  // appears under it. Comparing positions keeps such a message from taking the highlight away from
  // a row chosen by keyboard.
  if (!MouseCapture() && FHotTrack && (p.x != FPrevMousePos.x || p.y != FPrevMousePos.y)) {
    const int index = ItemAtPos(p, false);
    // Staying within the selected row does not notify again; moving to another goes through
    // SetItemIndex, so the lookup data follows.
    if (index != -1 && index != ItemIndex()) SetItemIndex(index);
  }
  FPrevMousePos = p;
}

bool TcxCustomEditListBox::DoMouseWheel(ui::TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (lookandfeel::TcxCustomInnerListBox::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (!HandleAllocated()) return false;
  // Three lines are used if the system setting can't be read.
  win::UINT lines = 3;
  win::SystemParametersInfoW(win::SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const win::WPARAM code = wheelDelta > 0 ? win::SB_LINEUP : win::SB_LINEDOWN;
  // The cap matters when the system is set to scroll by page, which it reports as the largest
  // UINT; the loop then sends 100 line steps. Only the sign of the wheel delta counts, not its
  // size.
  for (win::UINT i = 0; i < std::min<win::UINT>(lines, 100); ++i) win::SendMessageW(Handle(), win::WM_VSCROLL, code, 0);
  return true;
}

void TcxCustomEditListBox::WndProc(ui::TMessage& message) {
  switch (message.Msg) {
    // Forgets the last position, so that a pointer coming back at the very same point counts as
    // moved.
    case ui::CM_MOUSELEAVE: FPrevMousePos = TPoint{-1, -1}; break;
    case ui::CM_SHOWINGCHANGED:
      lookandfeel::TcxCustomInnerListBox::WndProc(message);
      // Shown, the list draws its selection as focused without taking the focus.
      if (Showing() && HandleAllocated()) win::ListBoxWndProc(Handle(), win::WM_SETFOCUS, 0, 0);
      // The base class has already had this message above; falling through would hand it over
      // twice.
      return;
    default: break;
  }
  lookandfeel::TcxCustomInnerListBox::WndProc(message);
}

}  // namespace editors
