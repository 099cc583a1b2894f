// The string list box and its inner native list box.
#include "lib/lists/cxListBox.h"

#include <algorithm>

#include "lib/lookandfeel/cxControlsSystem.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/input.h"
#include "platform/win/message_loop.h"
#include "platform/win/system.h"

namespace lists {

namespace {

// This function and the next are the defaults behind GetInnerListBoxClass and GetDataBindingClass;
// a descendant that returns another function changes the class AfterConstruction makes.
TcxInnerListBox* createInnerListBox(rtl::TComponent* AOwner) { return rtl::Create<TcxInnerListBox>(AOwner); }

editors::TcxDataBinding* createListBoxDataBinding(rtl::TComponent* AOwner, rtl::TComponent* ADataComponent) {
  // The caller takes ownership: AfterConstruction puts the object into FDataBinding and the
  // destructor releases it there.
  return new editors::TcxDataBinding(AOwner, ADataComponent);
}

// Both ends belong to the range that TcxListBox::WndProc passes on to the inner window.
constexpr win::UINT kListBoxFirstMessage = 0x0180;
constexpr win::UINT kListBoxLastMessage = 0x01B3;
constexpr win::WORD kListBoxSelectionChanged = 1;

}  // namespace

// ===========================================================================
// TcxInnerListBox
// ===========================================================================

TcxInnerListBox::TcxInnerListBox(rtl::TComponent* AOwner) : lookandfeel::TcxCustomInnerListBox(AOwner) {}

// Gives null when there is no container or it is of another class; the callers then keep to the
// inherited behaviour.
TcxListBox* TcxInnerListBox::GetContainer() const { return dynamic_cast<TcxListBox*>(Container()); }

bool TcxInnerListBox::CanFocus() {
  TcxListBox* container = GetContainer();
  return container ? container->CanFocus() : lookandfeel::TcxCustomInnerListBox::CanFocus();
}

bool TcxInnerListBox::ExecuteAction(ui::TBasicAction* Action) {
  // The list's own handling comes first, and only an action it declines goes on to the data
  // binding.
  if (lookandfeel::TcxCustomInnerListBox::ExecuteAction(Action)) return true;
  TcxListBox* container = GetContainer();
  return container && container->DataBinding()->ExecuteAction(Action);
}

bool TcxInnerListBox::UpdateAction(ui::TBasicAction* Action) {
  // Same order as in ExecuteAction, so the party that answers for an action's state is the one
  // that would run it.
  if (lookandfeel::TcxCustomInnerListBox::UpdateAction(Action)) return true;
  TcxListBox* container = GetContainer();
  return container && container->DataBinding()->UpdateAction(Action);
}

void TcxInnerListBox::Click() {
  TcxListBox* container = GetContainer();
  // When the binding refuses edit mode the click goes no further and the inherited handling does
  // not run.
  if (!container || container->DataBinding()->SetEditMode()) lookandfeel::TcxCustomInnerListBox::Click();
}

void TcxInnerListBox::WndProc(ui::TMessage& Message) {
  TcxListBox* container = GetContainer();
  // Caught before the base class because the native list box selects a row while handling this
  // message. SetEditMode is tested last, since it may start an edit and must be called for left
  // presses only.
  if (Message.Msg == win::WM_LBUTTONDOWN && container && !container->DataBinding()->SetEditMode()) {
    // Read only: the press focuses the list and tells the mouse, the selection stays.
    if (CanFocus()) SetFocus();
    // Built by hand from the key flags, as the inherited handler that would do so is skipped. A
    // press with Ctrl held gives ssCtrl and ssLeft.
    ui::TShiftState shift;
    if (Message.WParam & win::MK_SHIFT) shift += ui::ssShift;
    if (Message.WParam & win::MK_CONTROL) shift += ui::ssCtrl;
    if (Message.WParam & win::MK_LBUTTON) shift += ui::ssLeft;
    MouseDown(ui::TMouseButton::mbLeft, shift, win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam));
    Message.Result = 0;
    return;
  }
  lookandfeel::TcxCustomInnerListBox::WndProc(Message);
}

void TcxInnerListBox::DrawItem(int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState) {
  TcxListBox* container = GetContainer();
  // True means the container's OnDrawItem has painted the row; otherwise the inherited drawing
  // does it.
  if (container && container->DrawItem(cxCanvas(), AIndex, ARect, AState)) return;
  lookandfeel::TcxCustomInnerListBox::DrawItem(AIndex, ARect, AState);
}

void TcxInnerListBox::CreateWindowHandle(const ui::TCreateParams& Params) {
  lookandfeel::TcxCustomInnerListBox::CreateWindowHandle(Params);
  // Follows the inherited call so that the window exists, and runs again for each window made
  // later, such as after FontChanged.
  SetExternalScrollBarsParameters();
}

// ===========================================================================
// TcxListBox
// ===========================================================================

TcxListBox::TcxListBox(rtl::TComponent* AOwner) : editors::TcxCustomEditContainer(AOwner) {}

void TcxListBox::AfterConstruction() {
  editors::TcxCustomEditContainer::AfterConstruction();
  // The two class functions are virtual and are therefore called here, since a call from the
  // constructor would not reach a descendant's override. Until this method has run, both members
  // are null.
  FDataBinding.reset(GetDataBindingClass()(this, this));
  FDataBinding->OnDataChange = rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { DataChange(); });
  FDataBinding->OnDataSetChange = rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { DataSetChange(); });
  FDataBinding->OnUpdateData = rtl::TNotifyEvent::fromClosure(this, [this](rtl::TObject*) { UpdateData(); });
  FInnerListBox = GetInnerListBoxClass()(this);
  FInnerListBox->SetAlign(ui::TAlign::alNone);
  FInnerListBox->SetParent(this);
  FInnerListBox->SetContainer(this);
  // Asks for the opRemove call in which Notification clears the pointer, should the inner list box
  // be destroyed first.
  FInnerListBox->FreeNotification(this);
  SetInnerControl(FInnerListBox);
  FInnerListBox->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  // Sizing comes last so that DoSetSize already finds the inner list box.
  SetBounds(Left(), Top(), 121, 97);
}

// The inner list box, a child, goes with the container's children.
TcxListBox::~TcxListBox() { FDataBinding.reset(); }

void TcxListBox::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  editors::TcxCustomEditContainer::Notification(AComponent, Operation);
  if (Operation == rtl::TOperation::opRemove && AComponent == FInnerListBox) FInnerListBox = nullptr;
}

TcxDataBindingClass TcxListBox::GetDataBindingClass() const { return &createListBoxDataBinding; }
TcxInnerListBoxClass TcxListBox::GetInnerListBoxClass() const { return &createInnerListBox; }

void TcxListBox::SetItems(rtl::TStrings* AValue) {
  FInnerListBox->Items()->Assign(AValue);
  // The old index means nothing in the new list, so the stored value is looked up again, or the
  // selection is cleared when no data source is live.
  DataChange();
}

void TcxListBox::SetColumns(int AValue) {
  FInnerListBox->SetColumns(AValue);
  FInnerListBox->UpdateScrollBars();
}

void TcxListBox::SetIntegralHeight(bool AValue) {
  if (FIntegralHeight == AValue) return;
  FIntegralHeight = AValue;
  // Offers the unchanged size to the resizing path once more, where CanResize can trim the height
  // to whole rows.
  SetBounds(Left(), Top(), Width(), Height());
}

void TcxListBox::SetOnMeasureItem(const TcxListBoxMeasureItemEvent& AValue) {
  FOnMeasureItem = AValue;
  // The inner event is set only while a handler exists, because GetItemHeight takes its presence
  // as the sign that rows are measured one by one.
  if (AValue)
    FInnerListBox->SetOnMeasureItem(ui::TMeasureItemEvent::fromClosure(
        this, [this](ui::TWinControl* AControl, int AIndex, int& Height) { DoMeasureItem(AControl, AIndex, Height); }));
  else
    FInnerListBox->SetOnMeasureItem(ui::TMeasureItemEvent{});
}

void TcxListBox::DoMeasureItem(ui::TWinControl*, int AIndex, int& Height) {
  // The handler receives this list box as sender, not the inner control that raised the event.
  if (FOnMeasureItem) FOnMeasureItem(this, AIndex, Height);
}

int TcxListBox::ItemAtPos(const ui::TPoint& APos, bool AExisting) {
  // Callers use this control's coordinates. With the inner list box at (2, 2), the point (10, 20)
  // is looked up as (8, 18); ItemRect shifts the other way.
  return FInnerListBox->ItemAtPos(ui::TPoint{APos.x - FInnerListBox->Left(), APos.y - FInnerListBox->Top()}, AExisting);
}

ui::TRect TcxListBox::ItemRect(int AIndex) {
  return core::cxRectOffset(FInnerListBox->ItemRect(AIndex), FInnerListBox->Left(), FInnerListBox->Top());
}

bool TcxListBox::DrawItem(core::TcxCanvas* ACanvas, int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState) {
  if (!FOnDrawItem) return false;
  FOnDrawItem(this, ACanvas, AIndex, ARect, AState);
  return true;
}

bool TcxListBox::IsInternalControl(ui::TControl* AControl) {
  // Without an inner list box, as during construction, every control asked about counts as
  // internal.
  if (!FInnerListBox) return true;
  if (AControl == FInnerListBox->HScrollBar() || AControl == FInnerListBox->VScrollBar()) return true;
  return editors::TcxCustomEditContainer::IsInternalControl(AControl);
}

// ---- data

void TcxListBox::DataChange() {
  // The binding's events are linked before the inner list box is made, so a call can arrive while
  // it is still null.
  if (!FInnerListBox || !FDataBinding) return;
  if (FDataBinding->IsDataSourceLive()) {
    const rtl::Variant value = FDataBinding->GetStoredValue(data::evsText, Focused());
    // IndexOf gives -1 for a text that is not listed, which clears the selection. With the items A
    // and B, a stored B selects index 1 and a stored C selects nothing.
    FInnerListBox->SetItemIndex(Items()->IndexOf(rtl::VarToStr(value)));
  } else {
    FInnerListBox->SetItemIndex(-1);
  }
}

void TcxListBox::UpdateData() {
  const int index = ItemIndex();
  // The row's text is stored, not its index, so rearranging the items does not change its meaning.
  // No selection stores an empty string.
  FDataBinding->SetStoredValue(data::evsText, rtl::Variant(index >= 0 ? Items()->Strings(index) : rtl::String()));
}

// ---- keys and exit

void TcxListBox::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  // The base class sees the key first. If it clears the key to 0, the range test below fails and
  // no edit is started.
  editors::TcxCustomEditContainer::KeyDown(Key, Shift);
  // Page up, page down, end, home and the arrows move the selection.
  if (Key >= 33 && Key <= 40 && !FDataBinding->SetEditMode()) Key = 0;
}

void TcxListBox::KeyPress(rtl::Char& Key) {
  editors::TcxCustomEditContainer::KeyPress(Key);
  // Printable characters can move the selection by type-ahead, so they need edit mode as well.
  if (Key >= 32 && !FDataBinding->SetEditMode()) Key = 0;
  // Escape lies below 32, so the line above leaves it alone and it resets the binding even when
  // editing is refused.
  if (Key == 27) FDataBinding->Reset();
}

void TcxListBox::DoExit() {
  // Storing the value may move the focus and lead back here; the flag stops that second pass.
  if (IsDestroying() || FIsExitProcessing) return;
  FIsExitProcessing = true;
  try {
    FDataBinding->UpdateDataSource();
  } catch (...) {
    // The flag is cleared before the focus returns, so the next exit tries to store again. The
    // inherited exit is not reached after a failure.
    FIsExitProcessing = false;
    SetFocus();
    throw;
  }
  FIsExitProcessing = false;
  editors::TcxCustomEditContainer::DoExit();
}

void TcxListBox::FontChanged() {
  editors::TcxCustomEditContainer::FontChanged();
  SetBounds(Left(), Top(), Width(), Height());
  // New item heights need a new window.
  if (FInnerListBox && FInnerListBox->HandleAllocated()) FInnerListBox->RecreateWnd();
}

void TcxListBox::WndProc(ui::TMessage& Message) {
  // Code that knows only the outer window can send it list box messages and gets the inner
  // window's result back. The base class does not see them.
  if (Message.Msg >= kListBoxFirstMessage && Message.Msg <= kListBoxLastMessage && FInnerListBox) {
    Message.Result = win::SendMessageW(FInnerListBox->Handle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  editors::TcxCustomEditContainer::WndProc(Message);
  // The inner list box notifies its parent window, which is this control. A new selection can
  // scroll the rows, so the scroll bars are brought in line.
  if (Message.Msg == win::WM_COMMAND && win::HIWORD(static_cast<win::DWORD>(Message.WParam)) == kListBoxSelectionChanged &&
      FInnerListBox)
    FInnerListBox->UpdateScrollBars();
}

// ---- whole rows

bool TcxListBox::IntegralHeightApplies() {
  const ui::TAlign align = Align();
  // With these alignments the parent dictates the height, and rounding it would work against the
  // layout. Top and bottom alignment leave the height free. While loading, sizes are taken as they
  // come.
  return FIntegralHeight && !IsLoading() && align != ui::TAlign::alLeft && align != ui::TAlign::alRight &&
         align != ui::TAlign::alClient;
}

bool TcxListBox::CanResize(int& NewWidth, int& NewHeight) {
  const bool result = editors::TcxCustomEditContainer::CanResize(NewWidth, NewHeight);
  if (result && FInnerListBox && IntegralHeightApplies()) NewHeight = GetOptimalHeight(NewHeight);
  return result;
}

void TcxListBox::DoSetSize() {
  if (IsLoading() || !FInnerListBox) return;
  const ui::TRect before = FInnerListBox->BoundsRect();
  if (IntegralHeightApplies()) {
    const int height = GetOptimalHeight(Height());
    // SetHeight may lead back into this method; the comparison ends that once the height is right.
    if (height != Height()) SetHeight(height);
  }
  editors::TcxCustomEditContainer::DoSetSize();
  if (FInnerListBox->BoundsRect() != before && FInnerListBox->HandleAllocated())
    if (lookandfeel::TdxMessagesController* messages = lookandfeel::dxMessagesController())
      messages->KillMessages(FInnerListBox->Handle(), win::WM_MOUSEMOVE, win::WM_MOUSEMOVE, true);
}

int TcxListBox::GetItemHeight(int AIndex) {
  int height;
  switch (ListStyle()) {
    case ui::TListBoxStyle::lbStandard:
    case ui::TListBoxStyle::lbVirtual: {
      core::TcxScreenCanvas canvas;
      canvas.Font()->Assign(Font());
      // The sample has a capital and a letter with a descender, so it spans the full height of a
      // text row.
      height = canvas.TextHeight(u"Zg");
      break;
    }
    case ui::TListBoxStyle::lbOwnerDrawVariable:
      height = FInnerListBox->ItemHeight();
      // The plain height goes in as the starting value and the handler may change it.
      // ListBoxOptimalHeight also asks about rows past the last item; those keep the plain height
      // and the handler is not called for them.
      if (AIndex < Count() && FInnerListBox->OnMeasureItem()) FInnerListBox->OnMeasureItem()(FInnerListBox, AIndex, height);
      break;
    default: height = FInnerListBox->ItemHeight(); break;
  }
  // A row of no height would never fill the height asked for.
  return std::max(1, height);
}

// Adds whole rows to the borders until the wanted height is met or passed, and in the latter case
// steps back one row. With borders of 2 and 2, rows of 16 and a wanted height of 60, the totals
// are 20, 36, 52 and 68, so 52 is returned. Rows beyond ACount count too, so AItemHeight must
// accept any index from 0 up.
int ListBoxOptimalHeight(const ui::TRect& ABorder, int AClientWidth, int ACount, int AScrollWidth,
                         const std::function<int(int)>& AItemHeight, int AHeight) {
  const int verticalBar = win::GetSystemMetrics(win::SM_CXVSCROLL);
  const int horizontalBar = win::GetSystemMetrics(win::SM_CYHSCROLL);
  int scrollWidth = AScrollWidth;
  // The allowance is added only to a width that has been set; 0 stays 0.
  if (scrollWidth > 0) scrollWidth += 4;
  const int width = AClientWidth - ABorder.left - ABorder.right;
  int height = ABorder.top + ABorder.bottom;
  for (int i = 0;; ++i) {
    // A row of no height would never fill the height asked for.
    const int itemHeight = std::max(1, AItemHeight(i));
    height += itemHeight;
    int result = height;
    // While items remain below row i, a vertical bar narrows the rows and may itself bring in the
    // horizontal one. With a width of 100, a vertical bar of 17 and a scroll width of 90, 90 > 83
    // adds the horizontal bar; once the last item shows, 90 > 100 fails and it is left out.
    if (scrollWidth > width - (ACount > i + 1 ? verticalBar : 0)) result += horizontalBar;
    if (result == AHeight) return result;
    if (result > AHeight) {
      // One row is the least returned, even when it is taller than the height asked for.
      if (i == 0) return result;
      height -= itemHeight;
      result = height;
      // After the step back i rows remain, not i + 1, so the vertical bar is tested anew: the row
      // just dropped may be the one that makes it necessary.
      if (scrollWidth > width - (i < ACount ? verticalBar : 0)) result += horizontalBar;
      return result;
    }
  }
}

int TcxListBox::GetOptimalHeight(int AHeight) {
  return ListBoxOptimalHeight(GetBorderExtent(), Width(), Count(), ScrollWidth(),
                              [this](int AIndex) { return GetItemHeight(AIndex); }, AHeight);
}

}  // namespace lists

namespace lists {

namespace {
const rtl::EnumInfo& listBoxStyleNames() {
  // The position of a name is its ordinal, so the order must follow TListBoxStyle; the default of
  // 0 given for ListStyle is lbStandard.
  static const rtl::EnumInfo info{u"TListBoxStyle", {u"lbStandard", u"lbOwnerDrawFixed", u"lbOwnerDrawVariable",
                                                     u"lbVirtual", u"lbVirtualOwnerDraw"}};
  return info;
}
}  // namespace

void TcxListBox::Published(rtl::PropTable<TcxListBox>& p) {
  using C = TcxListBox;
  p.Bool("AutoComplete", &C::AutoComplete, &C::SetAutoComplete).Default(true);
  p.Int("AutoCompleteDelay", &C::AutoCompleteDelay, &C::SetAutoCompleteDelay).Default(500);
  p.Int("Columns", &C::Columns, &C::SetColumns).Default(0);
  p.Bool("ExtendedSelect", &C::ExtendedSelect, &C::SetExtendedSelect).Default(true);
  p.Bool("IntegralHeight", &C::IntegralHeight, &C::SetIntegralHeight).Default(false);
  p.Int("ItemHeight", &C::ItemHeight, &C::SetItemHeight);
  p.Object("Items", &C::Items, &C::SetItems);
  p.Enum("ListStyle", &C::ListStyle, &C::SetListStyle, listBoxStyleNames()).Default(0);
  p.Bool("MultiSelect", &C::MultiSelect, &C::SetMultiSelect).Default(false);
  p.Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
  p.Int("ScrollWidth", &C::ScrollWidth, &C::SetScrollWidth).Default(0);
  p.Bool("Sorted", &C::Sorted, &C::SetSorted).Default(false);
  p.Int("TabWidth", &C::TabWidth, &C::SetTabWidth).Default(0);
}

}  // namespace lists
