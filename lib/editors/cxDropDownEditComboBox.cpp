// The combo box: list styles, its popup list of the lookup items (preferred
// size, rows snapped on resizing), double-click cycling, owner drawing, and
// the filter row's settings.
#include <algorithm>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "platform/gdi/text.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/variant.h"
#include "platform/win/listbox.h"
#include "platform/win/win.h"

namespace editors {

using rtl::ScopeExit;

namespace {
// The table is a function-local static, so it is built on the first call and later calls get the
// same object by reference. Nothing here depends on the order in which static objects of different
// units are constructed.
const rtl::EnumInfo& comboBoxAlignmentNames() {
  static const rtl::EnumInfo info{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  return info;
}
}  // namespace

const rtl::EnumInfo& cxEditDropDownListStyleNames() {
  static const rtl::EnumInfo info{u"TcxEditDropDownListStyle", {u"lsEditFixedList", u"lsEditList", u"lsFixedList"}};
  return info;
}

// ---- properties -----------------------------------------------------------------------------------

TcxEditEditingStyle TcxCustomComboBoxProperties::GetEditingStyle() {
  // The two restricted styles have editing styles of their own. The default branch covers
  // lsEditList and would also take in a style added to the enumeration later, giving it free
  // editing until it gets a case here.
  switch (FDropDownListStyle) {
    case TcxEditDropDownListStyle::lsEditFixedList: return TcxEditEditingStyle::esEditList;
    case TcxEditDropDownListStyle::lsFixedList: return TcxEditEditingStyle::esFixedList;
    default: return TcxEditEditingStyle::esEdit;
  }
}

TcxCustomEditClass TcxCustomComboBoxProperties::GetContainerClass() { return cxEditClassOf<TcxComboBox>(); }

// Hands back a function pointer, not a window: the popup is built when the receiver calls it.
// CalculateSize of TcxComboBoxPopupWindow below supplies the size of the window this makes.
TcxCustomEditPopupWindowClass TcxCustomComboBoxProperties::GetPopupWindowClass() {
  return &cxCreatePopupWindow<TcxComboBoxPopupWindow>;
}

TcxCustomEditViewInfo* TcxCustomComboBoxProperties::CreateViewInfo() { return new TcxCustomComboBoxViewInfo(nullptr); }

TcxCustomEditViewData* TcxCustomComboBoxProperties::NewViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) {
  return new TcxCustomComboBoxViewData(this, AStyle, AIsInplace);
}

// The setters of this group share one pattern: an equal value returns early, so Changed() runs on
// a real change and assigning the same value twice costs no second notification.
void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle Value) {
  if (Value == FDropDownListStyle) return;
  FDropDownListStyle = Value;
  Changed();
}

void TcxCustomComboBoxProperties::SetDropDownRows(int Value) {
  // Zero and negative counts are ignored, not clamped: after SetDropDownRows(8), a call with 0
  // leaves 8 in place and raises no Changed().
  if (Value <= 0 || Value == FDropDownRows) return;
  FDropDownRows = Value;
  Changed();
}

void TcxCustomComboBoxProperties::SetItemHeight(int Value) {
  if (Value == FItemHeight) return;
  FItemHeight = Value;
  Changed();
}

void TcxCustomComboBoxProperties::SetRevertable(bool Value) {
  if (Value == FRevertable) return;
  FRevertable = Value;
  Changed();
}

// The base class copies its part from whatever properties it is given. The combo box fields follow
// if the source is a combo box too, so assigning from another kind of editor keeps the list style,
// rows, item height and handlers held here. The fields are written directly, past the setters, so
// no Changed() is raised by this method for each of them. A new field of this class has to be
// added here or it is lost on assignment.
void TcxCustomComboBoxProperties::DoAssign(TcxCustomEditProperties* AProperties) {
  TcxCustomDropDownEditProperties::DoAssign(AProperties);
  auto* source = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  if (!source) return;
  FDropDownListStyle = source->FDropDownListStyle;
  FDropDownRows = source->FDropDownRows;
  FItemHeight = source->FItemHeight;
  FRevertable = source->FRevertable;
  OnDrawItem = source->OnDrawItem;
  OnMeasureItem = source->OnMeasureItem;
}

void TcxComboBoxProperties::Published(rtl::PropTable<TcxComboBoxProperties>& p) {
  using P = TcxComboBoxProperties;
  // The entries shared with other editors come from these two helpers; the ones below are those
  // the combo box spells out itself, each with its getter, setter and declared default.
  cxPublishTextEditProperties(p, true, false);
  cxPublishDropDownEditEntries(p);
  p.Bool("DropDownAutoWidth", &P::DropDownAutoWidth, &P::SetDropDownAutoWidth).Default(true);
  p.Enum("DropDownListStyle", &P::DropDownListStyle, &P::SetDropDownListStyle, cxEditDropDownListStyleNames())
      .Default(TcxEditDropDownListStyle::lsEditList);
  p.Int("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).Default(cxEditDefaultDropDownPageRowCount);
  p.Bool("DropDownSizeable", &P::DropDownSizeable, &P::SetDropDownSizeable).Default(false);
  p.Int("DropDownWidth", &P::DropDownWidth, &P::SetDropDownWidth).Default(0);
  p.Bool("ImmediateDropDownWhenActivated", &P::ImmediateDropDownWhenActivated, &P::SetImmediateDropDownWhenActivated)
      .Default(false);
  p.Bool("ImmediateDropDownWhenKeyPressed", &P::ImmediateDropDownWhenKeyPressed,
         &P::SetImmediateDropDownWhenKeyPressed)
      .Default(true);
  p.Int("GlyphButtonIndex", &P::GlyphButtonIndex, &P::SetGlyphButtonIndex).Default(0);
  p.Int("ItemHeight", &P::ItemHeight, &P::SetItemHeight).Default(0);
  p.Bool("KeepArrowButtonPressedWhenDroppedDown", &P::KeepArrowButtonPressedWhenDroppedDown,
         &P::SetKeepArrowButtonPressedWhenDroppedDown)
      .Default(false);
  p.Enum("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment, comboBoxAlignmentNames())
      .Default(TAlignment::taLeftJustify);
  p.Object("Items", &P::ItemsValue, &P::SetItemsValue);
  p.Bool("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
  p.Bool("Revertable", &P::Revertable, &P::SetRevertable).Default(false);
  p.Bool("Sorted", &P::Sorted, &P::SetSorted).Default(false);
}

// ---- view data ------------------------------------------------------------------------------------

void TcxCustomComboBoxViewData::EditValueToDrawValue(const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::EditValueToDrawValue(AEditValue, AViewInfo);
  // The cast is unchecked: the view info has to be one made by CreateViewInfo of the combo box
  // properties, or a descendant of it. Calculate relies on the same pairing.
  auto* vi = static_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  // A window-less cell finds its item by the value's text; an array has none.
  if (!Edit())
    vi->ItemIndex = rtl::VarIsArray(AEditValue) ? -1 : Properties()->Items()->IndexOf(rtl::VarToStr(AEditValue));
}

// Settles whether the edit area is painted by the application's handler. That takes the
// lsFixedList style, an assigned handler and a current item; in other cases the view info leaves
// here with IsOwnerDrawing false and no custom handler. For a cell without a window the item index
// is the one EditValueToDrawValue stored, so that method has to run before this one for the index
// to match the value.
void TcxCustomComboBoxViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                          TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  vi->ComboBoxStyle = true;
  auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit());
  TcxCustomComboBoxProperties* properties = Properties();
  const bool drawnByHandler = combo ? combo->IsOnDrawItemEventAssigned() : static_cast<bool>(properties->OnDrawItem);
  // Both are cleared before the early returns because a view info can be calculated again: without
  // this, a handler from an earlier pass would stay in place after the style or the event had
  // changed.
  vi->IsOwnerDrawing = false;
  vi->CustomDrawHandler = nullptr;
  if (properties->DropDownListStyle() != TcxEditDropDownListStyle::lsFixedList || !drawnByHandler) return;
  // A live control knows its item, so its index replaces the one in the view info. With no control
  // the index found from the value's text stands, and -1 there means the ordinary drawing is kept.
  if (combo) vi->ItemIndex = combo->ItemIndex();
  vi->IsOwnerDrawing = vi->ItemIndex != -1;
  if (!vi->IsOwnerDrawing) return;
  ui::TOwnerDrawState state{ui::TOwnerDrawStateItem::odComboBoxEdit};
  if (Focused) {
    state.Include(ui::TOwnerDrawStateItem::odSelected);
    state.Include(ui::TOwnerDrawStateItem::odFocused);
  }
  const int index = vi->ItemIndex;
  // The index and state are copied as they are now, while the selection bar and colours are read
  // through vi when the drawing happens. The captured pointers are raw, so the handler may be
  // called only while the view info, the control and the properties still exist. Colours are set
  // before the application's handler runs, so it starts from the right brush and font.
  vi->CustomDrawHandler = [vi, combo, properties, index, state](core::TcxCanvas* ACanvas, const TRect& R) {
    const bool selected = vi->DrawSelectionBar;
    ACanvas->SetBrushColor(selected ? ui::clHighlight : vi->BackgroundColor());
    ACanvas->Font()->SetColor(selected ? ui::clHighlightText : vi->TextColor);
    if (combo)
      combo->DoOnDrawItem(ACanvas, index, R, state);
    else if (properties->OnDrawItem)
      properties->OnDrawItem(nullptr, ACanvas, index, R, state);
  };
}

// ---- the popup ------------------------------------------------------------------------------------

core::TSize TcxComboBoxPopupWindow::CalculateSize() {
  // The grip corner and the owner's bounds are refreshed first, since the width below is taken
  // from OwnerBounds() and the preferred size asks for the same bounds again.
  SetSizeGripCorner(lookandfeel::TdxCorner::coBottomRight);
  RefreshOwnerBounds();
  auto* combo = dynamic_cast<TcxCustomComboBox*>(GetEdit());
  if (!combo) return TcxCustomEditPopupWindow::CalculateSize();
  TcxCustomComboBoxProperties* properties = combo->ActiveProperties();
  // The extent is used as four margins around the client area, not as a rectangle: left plus right
  // is added to the width and top plus bottom to the height.
  const TRect extent = GetViewInfo()->GetClientExtent();
  const core::TSize preferred = combo->GetPopupWindowClientPreferredSize();
  const bool sizeable = properties->PopupSizeable();
  const bool userResized = sizeable && combo->PopupSizeChanged();
  const bool autoWidth = properties->DropDownAutoWidth();
  const int ownerWidth = OwnerBounds().right - OwnerBounds().left;
  int width = ownerWidth;
  // A width the user dragged wins over automatic width; a stored width counts without automatic
  // width if it is above zero. Otherwise automatic width takes the wider of list and editor. With
  // margins of 1 on each side, a preferred width of 117 and an editor 150 wide, the result is
  // max(119, 150) = 150; a preferred width of 200 gives 202. With neither, the editor's width
  // stays.
  if (userResized || (!autoWidth && PopupWidth() > 0))
    width = PopupWidth();
  else if (autoWidth)
    width = std::max(extent.left + extent.right + preferred.cx, ownerWidth);
  int height = extent.top + extent.bottom + preferred.cy;
  if (userResized || ((sizeable || !PopupAutoSize()) && PopupHeight() > 0)) height = PopupHeight();
  // The lower limits from the properties hold for sizeable popups alone. The window's own minimum
  // is applied last, in both directions, so it overrides every choice made above.
  if (sizeable) {
    width = std::max(width, properties->PopupMinWidth());
    height = std::max(height, properties->PopupMinHeight());
  }
  const core::TSize minSize = GetMinSize();
  return core::TSize{std::max(width, minSize.cx), std::max(height, minSize.cy)};
}

// ---- the list -------------------------------------------------------------------------------------

TcxCustomComboBoxListBox::TcxCustomComboBoxListBox(rtl::TComponent* AOwner) : TcxCustomEditListBox(AOwner) {
  SetStyle(ui::TListBoxStyle::lbOwnerDrawVariable);
}

TcxCustomComboBox* TcxCustomComboBoxListBox::Combo() { return dynamic_cast<TcxCustomComboBox*>(GetEdit()); }

void TcxCustomComboBoxListBox::CreateParams(ui::TCreateParams& Params) {
  TcxCustomEditListBox::CreateParams(Params);
  // A list drawn by the application's handler is redrawn whole on a width change.
  if (TcxCustomComboBox* combo = Combo(); combo && combo->IsOnDrawItemEventAssigned())
    Params.WindowClassStyle |= win::CS_HREDRAW;
}

String TcxCustomComboBoxListBox::GetItem(int AIndex) {
  TcxCustomComboBox* combo = Combo();
  if (!combo) return TcxCustomEditListBox::GetItem(AIndex);
  // The texts are read from the active properties on each request instead of being kept in the
  // list box. An index outside the items gives an empty string, so a request that arrives after
  // the items have shrunk does not read past the end.
  rtl::TStringList* items = combo->ActiveProperties()->Items();
  return AIndex >= 0 && AIndex < items->Count() ? items->Strings(AIndex) : String();
}

int TcxCustomComboBoxListBox::GetItemHeight(int AIndex) { return TcxCustomEditListBox::GetItemHeight(AIndex); }

// Adds up the rows one by one because their heights may differ. The caller must not ask for more
// rows than there are items; GetVisualAreaPreferredSize cuts the count first.
int TcxCustomComboBoxListBox::GetHeight(int ARowCount) {
  int result = 0;
  for (int i = 0; i < ARowCount; ++i) result += GetItemHeight(i);
  return result;
}

// Lists up to this long have every item measured for their width.
constexpr int kComboListMeasuredItems = 20000;

// Returns the width in pixels of the widest item text, or 0 without a combo box. The result is
// kept together with the item count and a key made of the font's name, height and style, so
// reopening an unchanged list measures nothing. The key does not see a text replaced by another at
// the same count; that case depends on InvalidateItemsWidth, called from ListChanged.
int TcxCustomComboBoxListBox::GetMaxItemWidth() {
  TcxCustomComboBox* combo = Combo();
  if (!combo) return 0;
  rtl::TStringList* items = combo->ActiveProperties()->Items();
  const String font = Font()->Name() + u"/" + rtl::IntToStr(Font()->Height()) + u"/" +
                      rtl::IntToStr(int(Font()->Style().Bits()));
  if (FItemsWidthValid && FItemsWidthCount == items->Count() && FItemsWidthFont == font) return FItemsWidth;
  core::TcxScreenCanvas canvas;
  canvas.SetFont(Font());
  const gdi::HDC dc = canvas.Handle();
  // The old font goes back into the device context on every way out of the function. The guard is
  // declared after the canvas and so is destroyed first, while the context still exists.
  const gdi::HGDIOBJ old = gdi::SelectObject(dc, canvas.Font()->Handle());
  ScopeExit restore([&] { gdi::SelectObject(dc, old); });
  int result = 0;
  const int count = items->Count();
  const auto measure = [&](int AIndex) {
    const String& text = items->Strings(AIndex);
    gdi::SIZE size{};
    gdi::GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    result = std::max<int>(result, size.cx);
  };
  if (count <= kComboListMeasuredItems) {
    for (int i = 0; i < count; ++i) measure(i);
  } else {
    // Too many to measure each when the list opens: the widest is taken
    // among the longest texts (by characters; of equal ones the earlier).
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[size_t(i)] = i;
    const auto longer = [items](int A, int B) {
      const size_t a = items->Strings(A).size(), b = items->Strings(B).size();
      return a != b ? a > b : A < B;
    };
    // nth_element puts the 20000 longest texts in front without sorting them, which is enough as
    // only the maximum is wanted. It is cheaper than a full sort. The branch has count above
    // 20000, so the middle iterator lies inside the vector. The width is an estimate here: a
    // shorter text of wide letters outside that group is not measured.
    std::nth_element(order.begin(), order.begin() + kComboListMeasuredItems, order.end(), longer);
    for (int i = 0; i < kComboListMeasuredItems; ++i) measure(order[size_t(i)]);
  }
  FItemsWidthValid = true;
  FItemsWidth = result;
  FItemsWidthCount = count;
  FItemsWidthFont = font;
  return result;
}

// The result tells the caller whether the row was drawn. False comes back before anything is
// painted, so ordinary drawing can go on; with a handler the background is filled first, and the
// handler paints over a clean row.
bool TcxCustomComboBoxListBox::DoDrawItem(int AIndex, const TRect& ARect, ui::TOwnerDrawState AState) {
  TcxCustomComboBox* combo = Combo();
  if (!combo || !combo->IsOnDrawItemEventAssigned()) return false;
  Canvas()->FillRect(ARect);
  combo->DoOnDrawItem(cxCanvas(), AIndex, ARect, AState);
  return true;
}

void TcxCustomComboBoxListBox::MouseMove(ui::TShiftState Shift, int X, int Y) {
  // The first move after the popup opened under the pointer, or after a row
  // was chosen by the keys or the text, selects nothing.
  TcxCustomComboBox* combo = Combo();
  // The flag is raised in PopupWindowShowed and in WndProc and is used up here by one move: that
  // move is swallowed, the next one reaches the base class.
  if (combo && combo->PopupMouseMoveLocked()) {
    combo->SetPopupMouseMoveLocked(false);
    return;
  }
  TcxCustomEditListBox::MouseMove(Shift, X, Y);
  // The row this move hot-tracked is under the pointer already.
  if (combo) combo->SetPopupMouseMoveLocked(false);
}

void TcxCustomComboBoxListBox::WndProc(ui::TMessage& message) {
  // The new row may have scrolled under a still pointer: the move that
  // follows must not take the row now under it instead.
  if (message.Msg == win::LB_SETCURSEL || message.Msg == win::LB_SETCARETINDEX)
    if (TcxCustomComboBox* combo = Combo()) combo->SetPopupMouseMoveLocked(true);
  // The flag is set before the message is passed on, so it already holds if the selection change
  // scrolls the list and causes a mouse move.
  TcxCustomEditListBox::WndProc(message);
}

// The height is settled in three steps: a positive ItemHeight from the properties, else the
// inherited height, and then the measuring handler, which receives that value and may change it.
// With ItemHeight 20 and a handler that doubles the height, the row is 40. A negative index stands
// for no particular item and is kept from the handler.
int TcxComboBoxListBox::GetItemHeight(int AIndex) {
  TcxCustomComboBox* combo = Combo();
  const int fixed = combo ? combo->ActiveProperties()->ItemHeight() : 0;
  int height = fixed > 0 ? fixed : TcxCustomComboBoxListBox::GetItemHeight(AIndex);
  if (combo && AIndex >= 0 && combo->IsOnMeasureItemEventAssigned()) combo->DoOnMeasureItem(AIndex, cxCanvas(), height);
  return height;
}

void TcxComboBoxListBox::RecreateWindow() {
  TcxCustomComboBox* combo = Combo();
  const bool variable = combo && combo->IsOnMeasureItemEventAssigned();
  // Rows of varying height are used just when a measuring handler is assigned. The style, the
  // common height and the list's own measure event are set together here, so a handler assigned or
  // removed later takes effect when this runs again.
  SetStyle(variable ? ui::TListBoxStyle::lbOwnerDrawVariable : ui::TListBoxStyle::lbOwnerDrawFixed);
  ui::TCustomListBox::SetItemHeight(GetItemHeight());
  if (variable)
    SetOnMeasureItem(ui::TMeasureItemEvent::fromClosure(this, [this](ui::TWinControl*, int AIndex, int& AHeight) {
      AHeight = GetItemHeight(AIndex);
    }));
  else
    SetOnMeasureItem({});
}

// Turns a left-button release over a row into a choice. A release below the last row or outside
// the list gives -1 and leaves the popup open.
void TcxComboBoxListBox::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  TcxCustomComboBoxListBox::MouseUp(Button, Shift, X, Y);
  if (Button != ui::mbLeft) return;
  const int index = ItemAtPos(TPoint{X, Y}, true);
  if (index == -1) return;
  // The list gives up the mouse before closing, so the capture does not stay with a window about
  // to be hidden. The index is set before CloseUp because crEnter accepts the current row, and
  // CloseUp comes last as nothing here needs the list after it.
  if (HandleAllocated() && win::GetCapture() == Handle()) win::ReleaseCapture();
  SetItemIndex(index);
  if (TcxCustomComboBox* combo = Combo()) combo->CloseUp(TcxEditCloseUpReason::crEnter);
}

void TcxComboBoxListBox::Resize() {
  TcxCustomComboBoxListBox::Resize();
  // The corner between two shown bars is the list's own, outside its client area.
  if (TcxCustomComboBox* combo = Combo(); combo && combo->DroppedDown() && HandleAllocated())
    win::RedrawWindow(Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
}

// ---- lookup data ----------------------------------------------------------------------------------

TcxCustomEditListBoxClass TcxComboBoxLookupData::GetListBoxClass() {
  return [](rtl::TComponent* AOwner) -> TcxCustomEditListBox* { return rtl::Create<TcxComboBoxListBox>(AOwner); };
}

void TcxComboBoxLookupData::Initialize(ui::TWinControl* AVisualControlsParent) {
  TcxCustomTextEditLookupData::Initialize(AVisualControlsParent);
  auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(Edit());
  // Done after the base class has set up the lookup data, when the list can exist. The list then
  // follows the editor's look for popup controls instead of a look of its own.
  if (List() && edit && edit->PopupControlsLookAndFeel())
    List()->LookAndFeel()->SetMasterLookAndFeel(edit->PopupControlsLookAndFeel());
}

void TcxComboBoxLookupData::ListChanged() {
  TcxCustomTextEditLookupData::ListChanged();
  // Replacing one text by a longer one leaves the item count and the font as they were, so the
  // kept width would still seem valid. Dropping it here makes the next GetMaxItemWidth measure
  // again.
  if (TcxCustomComboBoxListBox* list = ComboList()) list->InvalidateItemsWidth();
}

// Gives the size at which the list shows its rows without cutting them: the row count is the
// smaller of the page size and the number of items, so an empty list has height 0. The limits
// narrow nothing here; they decide which scroll bars need room, and a limit of 0 or less counts as
// no limit.
TSize TcxComboBoxLookupData::GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) {
  TcxCustomComboBoxListBox* list = ComboList();
  if (!list) return TSize{0, 0};
  const int count = GetItemCount();
  const int rows = std::min(ActiveProperties()->GetDropDownPageRowCount(), count);
  TSize result{list->GetMaxItemWidth() + 4, list->GetHeight(rows)};
  // The scroll width is the text width without any bar, so it is set before the bars are added.
  // CanResizeVisualArea later reads it to tell whether a horizontal bar is needed.
  list->SetScrollWidth(result.cx);
  // The vertical bar comes first because its width can force the horizontal one. Take 20 items, 8
  // rows, a widest text of 96 and bars of 17: the width is 100, then 117, and a limit of 110 now
  // adds 17 to the height, though 100 alone would have fitted.
  if (count > rows || (AMaxHeight > 0 && result.cy > AMaxHeight)) result.cx += win::GetSystemMetrics(win::SM_CXVSCROLL);
  if (AWidth > 0 && result.cx > AWidth) result.cy += win::GetSystemMetrics(win::SM_CYHSCROLL);
  return result;
}

// Snaps a requested size to whole rows and writes it back into NewSize. Row heights are added
// until the request or the maximum is passed. With five rows of 16 and no horizontal bar,
// enlarging a list from 48 to 70 passes at 80, drops that row and gives 64; shrinking it from 80
// to 50 passes at 64 and keeps it. A request taller than all rows ends at their total.
bool TcxComboBoxLookupData::CanResizeVisualArea(TSize& NewSize, int AMaxHeight, int AMaxWidth) {
  TcxCustomComboBoxListBox* list = ComboList();
  if (!list) return true;
  if (AMaxHeight <= 0) AMaxHeight = 32000;
  if (AMaxWidth <= 0) AMaxWidth = 32000;
  // An unchanged size is accepted as it is, without snapping.
  if (NewSize.cx == list->Width() && NewSize.cy == list->Height()) return true;
  const int count = GetItemCount();
  const int vScroll = win::GetSystemMetrics(win::SM_CXVSCROLL);
  const int hScroll = win::GetSystemMetrics(win::SM_CYHSCROLL);
  const int scrollWidth = list->ScrollWidth();
  const bool enlarging = NewSize.cy >= list->Height();
  const auto needsHorzBar = [&](bool ARowsRemain) {
    // Rows left out mean a vertical bar, which takes its width from the text area. That is why the
    // test is repeated with true after a row is dropped: the horizontal bar may be needed then
    // although it was not with all rows in view.
    const int width = NewSize.cx - (ARowsRemain ? vScroll : 0);
    return width < scrollWidth || NewSize.cx > AMaxWidth;
  };
  int rowsHeight = 0;
  int candidate = 0;
  bool rowsRemain = count > 0;
  bool horzBar = false;
  for (int i = 0; i < count; ++i) {
    const int rowHeight = list->GetItemHeight(i);
    rowsHeight += rowHeight;
    rowsRemain = i + 1 < count;
    horzBar = needsHorzBar(rowsRemain);
    candidate = rowsHeight + (horzBar ? hScroll : 0);
    if (candidate == NewSize.cy && candidate <= AMaxHeight) break;
    if (NewSize.cy > candidate && candidate <= AMaxHeight) continue;
    // Past the request or the maximum: an enlarged list (or one past the
    // maximum) drops the row again, a shrunk one keeps it.
    if (candidate > AMaxHeight || enlarging) {
      rowsHeight -= rowHeight;
      rowsRemain = true;
      horzBar = needsHorzBar(true);
      candidate = rowsHeight + (horzBar ? hScroll : 0);
    }
    break;
  }
  NewSize.cy = candidate;
  const int minWidth = (rowsRemain ? vScroll : 0) + (horzBar ? vScroll : 0);
  NewSize.cx = std::max(NewSize.cx, minWidth);
  return true;
}

// ---- the control ----------------------------------------------------------------------------------

std::unique_ptr<TcxCustomTextEditLookupData> TcxCustomComboBox::CreateLookupData() {
  return std::make_unique<TcxComboBoxLookupData>(this);
}

void TcxCustomComboBox::Initialize() {
  TcxCustomDropDownEdit::Initialize();
  // The release of a press on the editor is no click of the combo box.
  SetControlStyle(ControlStyle() - ui::TControlStyleItem::csClickEvents);
}

// An empty list refuses to open. An editor without lookup data is not held back by this test.
bool TcxCustomComboBox::CanDropDown() {
  TcxComboBoxLookupData* lookup = GetLookupData();
  return !(lookup && lookup->IsEmpty());
}

// Free typing belongs to lsEditList alone; the two fixed styles answer false whatever the base
// class would say.
bool TcxCustomComboBox::IsTextInputMode() {
  return ActiveProperties()->DropDownListStyle() == TcxEditDropDownListStyle::lsEditList &&
         TcxCustomDropDownEdit::IsTextInputMode();
}

TSize TcxCustomComboBox::GetPopupWindowClientPreferredSize() {
  TcxComboBoxLookupData* lookup = GetLookupData();
  if (!lookup || !PopupWindow()) return TSize{0, 0};
  TcxCustomComboBoxProperties* properties = ActiveProperties();
  const core::TSize maxArea = PopupWindow()->GetMaxVisualAreaSize();
  int widthLimit = maxArea.cx;
  // A popup that is neither sizeable nor automatic in width has a fixed width: DropDownWidth, or
  // the editor's width if that is below 1. The margins come off, as the list has just the inside,
  // and the result is capped by the window's largest area. With an editor of 150 and margins of 1
  // the limit is 148, and a wider list gets room for a horizontal bar.
  if (!properties->PopupSizeable() && !properties->DropDownAutoWidth()) {
    const TRect owner = PopupWindow()->OwnerBounds();
    const int dropDownWidth = properties->DropDownWidth() < 1 ? owner.right - owner.left : properties->DropDownWidth();
    const TRect extent = PopupWindow()->GetViewInfo()->GetClientExtent();
    widthLimit = std::min(dropDownWidth - extent.left - extent.right, maxArea.cx);
  }
  return lookup->GetVisualAreaPreferredSize(maxArea.cy, widthLimit);
}

void TcxCustomComboBox::InitializePopupWindow() {
  TcxCustomDropDownEdit::InitializePopupWindow();
  PopupWindow()->SetSysPanelStyle(ActiveProperties()->PopupSizeable());
}

void TcxCustomComboBox::SetupPopupWindow() {
  TcxCustomDropDownEdit::SetupPopupWindow();
  // The list window can outlive one opening, so its rows are repainted for each one and do not
  // show what was drawn before.
  if (TcxComboBoxLookupData* lookup = GetLookupData(); lookup && lookup->List()) lookup->List()->Invalidate();
}

void TcxCustomComboBox::PopupWindowShowed(rtl::TObject* Sender) {
  TcxCustomDropDownEdit::PopupWindowShowed(Sender);
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  TcxComboBoxLookupData* lookup = GetLookupData();
  // The flag is assigned either way, so a lock left by a selection made while the popup was being
  // prepared is lifted if the pointer is not over the list.
  FPopupMouseMoveLocked = lookup && lookup->IsMouseOverList(TPoint{cursor.x, cursor.y});
}

void TcxCustomComboBox::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
  TcxComboBoxLookupData* lookup = GetLookupData();
  // The capture test limits this to a drag with the button held since a press on the editor; a
  // plain move over the editor ends here.
  if (!DroppedDown() || !lookup || !lookup->List() || !HandleAllocated() || win::GetCapture() != Handle()) return;
  // A drag that started on the editor selects in the list it moves over.
  const TPoint screen = ClientToScreen(TPoint{X, Y});
  if (!lookup->IsMouseOverList(screen)) return;
  // The capture must be released before the list gets its button-down message, since the list has
  // to take the mouse itself to follow the rest of the drag.
  win::ReleaseCapture();
  TcxCustomEditListBox* list = lookup->List();
  const TPoint p = list->ScreenToClient(screen);
  // The list is told of a press in its own client coordinates, y in the high word and x in the low
  // one: the point (5, 20) becomes 0x00140005. Going through 16 bits keeps a negative x from
  // spilling into the half that holds y.
  win::SendMessageW(list->Handle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON,
                    win::LPARAM((std::uint32_t(std::uint16_t(p.y)) << 16) | std::uint16_t(p.x)));
}

void TcxCustomComboBox::Activate(TcxCustomEditData*& AEditData, bool ANeedSetFocus) {
  TcxCustomDropDownEdit::Activate(AEditData, ANeedSetFocus);
  if (IsInplace()) SynchronizeItemIndex();
}

// Looks the text up without asking CanSynchronizeLookupData, as a cell's editor has to find its
// item on activation even when ChangeHandler would leave the list alone.
void TcxCustomComboBox::SynchronizeItemIndex() {
  if (TcxComboBoxLookupData* lookup = GetLookupData()) lookup->TextChanged();
}

// An editor in a cell with a sizeable popup keeps the height in its own edit data, so clearing it
// there leaves other cells sharing the properties untouched. In the other cases the height in the
// active properties is cleared.
void TcxCustomComboBox::ResetPopupHeight() {
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  if (IsInplace() && ActiveProperties()->PopupSizeable() && data)
    data->Height = 0;
  else
    ActiveProperties()->SetPopupHeight(0);
}

// Decides whether a text change moves the list's current item. A lock or edit mode forbids it; an
// open popup or a fixed style then allows it outright. A closed lsEditList needs the focus and a
// text that differs from the current item's, case aside: with "Apple" current, typing "APPLE"
// looks nothing up, while "App" does.
bool TcxCustomComboBox::CanSynchronizeLookupData() {
  TcxComboBoxLookupData* lookup = GetLookupData();
  if (!lookup || lookup->TextChangedLocked() || EditModeSetting()) return false;
  if (DroppedDown()) return true;
  TcxCustomComboBoxProperties* properties = ActiveProperties();
  if (!properties->CanIncrementalSearch() && IsShowPopupQueued()) return true;
  if (properties->DropDownListStyle() != TcxEditDropDownListStyle::lsEditList) return true;
  // An item's unchanged text is not looked up again.
  return Focused() &&
         rtl::AnsiUpperCase(Text()) != rtl::AnsiUpperCase(lookup->GetDisplayText(lookup->GetCurrentKey()));
}

void TcxCustomComboBox::ChangeHandler(rtl::TObject* Sender) {
  TcxComboBoxLookupData* lookup = GetLookupData();
  // The key is taken before anything changes, so the end of the method can tell whether the text
  // led to another item.
  const Variant prevKey = lookup ? lookup->GetCurrentKey() : Variant();
  // The change, heard as the lock ends, may free this editor.
  ui::TControlWatch watch(this);
  {
    TcxChangeEventsLock unlockEvents(this);
    // Clicks raised while the text and the item are being matched are held back. The guards end in
    // reverse order, so clicks are unlocked before the change events are let out.
    LockClick(true);
    ScopeExit unlockClick([&] { LockClick(false); });
    {
      // The combo box decides itself whether the list follows the text.
      rtl::ScopedValue<bool> lockLookup(FLookupDataTextChangedLocked, true);
      TcxCustomDropDownEdit::ChangeHandler(Sender);
    }
    // Stands after the inner block on purpose: the lookup lock has been restored by then, and the
    // list follows the text once, after the base class has finished.
    if (lookup && CanSynchronizeLookupData()) lookup->TextChanged();
  }
  // From here on neither this object nor lookup may be touched if a change handler has destroyed
  // the editor.
  if (!watch.Alive()) return;
  if (lookup && !rtl::VarSameValue(prevKey, lookup->GetCurrentKey()) && ActiveProperties()->IncrementalSearch())
    Click();
}

// A double click on a closed, Revertable combo box moves to the next item. With ImmediatePost the
// new value is posted at once, but only if the key really changed, posting is allowed and
// validation passes; a list where the key stays the same posts nothing.
void TcxCustomComboBox::DblClick() {
  TcxCustomDropDownEdit::DblClick();
  TcxComboBoxLookupData* lookup = GetLookupData();
  if (DroppedDown() || !ActiveProperties()->Revertable() || !lookup) return;
  TcxChangeEventsLock unlockEvents(this);
  rtl::ScopedValue<bool> scrolling(FLookupItemsScrolling, true);
  const Variant prevKey = lookup->GetCurrentKey();
  lookup->Go(TcxEditLookupDataGoDirection::egdNext, true);
  if (!rtl::VarSameValue(prevKey, lookup->GetCurrentKey()) && CanPostEditValue() && ActiveProperties()->ImmediatePost())
    if (InternalValidateEdit(false)) InternalPostEditValue();
}

bool TcxCustomComboBox::IsOnDrawItemEventAssigned() {
  // A handler can sit in the control's own properties or, with a repository item, in the active
  // ones. DoOnDrawItem uses the same two conditions, so the two methods must be changed together.
  return static_cast<bool>(Properties()->OnDrawItem) || (RepositoryItem() && ActiveProperties()->OnDrawItem);
}

bool TcxCustomComboBox::IsOnMeasureItemEventAssigned() {
  return static_cast<bool>(Properties()->OnMeasureItem) || (RepositoryItem() && ActiveProperties()->OnMeasureItem);
}

void TcxCustomComboBox::DoOnDrawItem(core::TcxCanvas* ACanvas, int AIndex, const TRect& ARect,
                                     ui::TOwnerDrawState AState) {
  // Both handlers run if both are assigned, the control's own first, so the repository item's
  // drawing lies on top.
  if (Properties()->OnDrawItem) Properties()->OnDrawItem(this, ACanvas, AIndex, ARect, AState);
  if (RepositoryItem() && ActiveProperties()->OnDrawItem) ActiveProperties()->OnDrawItem(this, ACanvas, AIndex, ARect, AState);
}

void TcxCustomComboBox::DoOnMeasureItem(int AIndex, core::TcxCanvas* ACanvas, int& AHeight) {
  // Both handlers work on the same AHeight: the second one sees what the first has set and has the
  // last word.
  if (Properties()->OnMeasureItem) Properties()->OnMeasureItem(this, AIndex, ACanvas, AHeight);
  if (RepositoryItem() && ActiveProperties()->OnMeasureItem)
    ActiveProperties()->OnMeasureItem(this, AIndex, ACanvas, AHeight);
}

void TcxComboBox::Published(rtl::PropTable<TcxComboBox>& p) {
  using E = TcxComboBox;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Str("Text", &E::Text, &E::SetText);
}

// ---- the filter row's combo box -------------------------------------------------------------------

const TcxFilterDropDownEditHelper* TcxFilterDropDownEditHelper::Instance() {
  static const TcxFilterDropDownEditHelper instance;
  return &instance;
}

const TcxFilterComboBoxHelper* TcxFilterComboBoxHelper::Instance() {
  static const TcxFilterComboBoxHelper instance;
  return &instance;
}

TcxCustomEditClass TcxFilterComboBoxHelper::GetFilterEditClass() const { return cxEditClassOf<TcxComboBox>(); }

void TcxFilterComboBoxHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  // The inherited setup runs first, so the settings below are the ones that remain. They give the
  // filter row a plain editable list of 8 rows, without a button glyph, that does not open on a
  // key press or cycle on a double click.
  TcxFilterMaskEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  // Other kinds of properties keep just the inherited setup.
  if (!properties) return;
  properties->SetButtonGlyph(nullptr);
  properties->SetDropDownRows(8);
  properties->SetDropDownListStyle(TcxEditDropDownListStyle::lsEditList);
  properties->SetImmediateDropDownWhenKeyPressed(false);
  properties->SetPopupHorzAlignment(lookandfeel::TcxPopupAlignHorz::pahLeft);
  properties->SetRevertable(false);
}

// ---- the unit -------------------------------------------------------------------------------------

void cxDropDownEditUnitStart() {
  GetRegisteredEditProperties()->Register(&TcxComboBoxProperties::classInfo(),
                                          core::cxGetResourceString(&scxSEditRepositoryComboBoxItem));
  RegisterEditContainerClass(&TcxCustomComboBoxProperties::classInfo(), cxEditClassOf<TcxComboBox>());
  FilterEditsController()->Register(&TcxCustomDropDownEditProperties::classInfo(),
                                    TcxFilterDropDownEditHelper::Instance());
  FilterEditsController()->Register(&TcxComboBoxProperties::classInfo(), TcxFilterComboBoxHelper::Instance());
  GetRegisteredEditProperties()->Register(&TcxPopupEditProperties::classInfo(),
                                          core::cxGetResourceString(&scxSEditRepositoryPopupItem));
  RegisterEditContainerClass(&TcxCustomPopupEditProperties::classInfo(), cxEditClassOf<TcxPopupEdit>());
  rtl::RegisterClasses({&TcxEditRepositoryComboBoxItem::classInfo(), &TcxComboBox::classInfo(),
                        &TcxComboBoxProperties::classInfo(), &TcxEditRepositoryPopupItem::classInfo(),
                        &TcxPopupEdit::classInfo(), &TcxPopupEditProperties::classInfo()});
}

// The filter helpers leave first, in the reverse of the order they were registered. The containers
// are removed by properties class alone, which is the key they were registered under.
void cxDropDownEditUnitStop() {
  FilterEditsController()->Unregister(&TcxComboBoxProperties::classInfo(), TcxFilterComboBoxHelper::Instance());
  FilterEditsController()->Unregister(&TcxCustomDropDownEditProperties::classInfo(),
                                      TcxFilterDropDownEditHelper::Instance());
  UnregisterEditContainerClass(&TcxCustomPopupEditProperties::classInfo());
  GetRegisteredEditProperties()->Unregister(&TcxPopupEditProperties::classInfo());
  UnregisterEditContainerClass(&TcxCustomComboBoxProperties::classInfo());
  GetRegisteredEditProperties()->Unregister(&TcxComboBoxProperties::classInfo());
}

}  // namespace editors
