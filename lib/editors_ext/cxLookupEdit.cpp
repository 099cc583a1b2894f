/*
 * Runs an edit box whose value is looked up in a drop-down grid. The properties object reaches the
 * grid and its data controller, the lookup data object searches, moves and filters that grid while
 * holding the current key, and the editor turns typed text into an edit value. Typing goes through
 * Locate, keyboard movement through Go, and a click through SelectItem; each sets the current key
 * and then the grid's selection. Opening and closing are a strict pair: DropDown takes locks and
 * hooks grid events that CloseUp releases. Changes are held back while the object itself moves the
 * grid, so its own moves are not taken for outside ones.
 */
#include "lib/editors_ext/cxLookupEdit.h"

#include <algorithm>

#include "lib/data/cxVariants.h"
#include "lib/editors/cxEditUtils.h"
#include "platform/rtl/scoped.h"
#include "platform/win/win.h"

namespace editors_ext {

using editors::TcxEditDropDownListStyle;
using editors::TcxEditLookupDataGoDirection;

namespace {
// The locale's upper case of both sides: the comparison every lookup text
// search uses.
bool sameTextIgnoringCase(const String& A, const String& B) { return rtl::AnsiUpperCase(A) == rtl::AnsiUpperCase(B); }
}  // namespace

// Compares keys that may be null, single values or arrays of values. Null equals only null, and an
// array never equals a single value.
bool cxLookupKeysEqual(const Variant& A, const Variant& B) {
  try {
    if (rtl::VarIsNull(A) || rtl::VarIsNull(B)) return rtl::VarIsNull(A) && rtl::VarIsNull(B);
    if (rtl::VarIsArray(A) || rtl::VarIsArray(B)) {
      if (!rtl::VarIsArray(A) || !rtl::VarIsArray(B)) return false;
      const int high = rtl::VarArrayHighBound(A, 1);
      // Both bounds must agree before elements are compared, so [1, 2] and [1, 2, 3] differ
      // without reading past either end. Elements are compared recursively, which lets them be
      // null or arrays themselves.
      if (high != rtl::VarArrayHighBound(B, 1) || rtl::VarArrayLowBound(A, 1) != rtl::VarArrayLowBound(B, 1))
        return false;
      for (int i = rtl::VarArrayLowBound(A, 1); i <= high; ++i)
        if (!cxLookupKeysEqual(rtl::VarArrayGet(A, i), rtl::VarArrayGet(B, i))) return false;
      return true;
    }
    // Values that cannot be compared raise an exception here, and the handler below turns that
    // into "not equal", so callers need no handling of their own.
    return data::VarEqualsExact(A, B);
  } catch (const rtl::Exception&) {
    return false;
  }
}

// ---- properties --------------------------------------------------------------------------

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(rtl::TPersistent* AOwner)
    : editors::TcxCustomComboBoxProperties(AOwner) {
  SetDropDownListStyle(TcxEditDropDownListStyle::lsEditFixedList);
  SetPopupAutoSize(false);
  SetPopupSizeable(false);
  SetPopupHeight(0);
  SetPopupWidth(0);
}

editors::TcxCustomEditClass TcxCustomLookupEditProperties::GetContainerClass() {
  return editors::cxEditClassOf<TcxCustomLookupEdit>();
}

void TcxCustomLookupEditProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomComboBoxProperties::DoAssign(AProperties);
  if (auto* source = dynamic_cast<TcxCustomLookupEditProperties*>(AProperties)) {
    // Copied straight into the field without a change notice, unlike the setter. A source that is
    // some other kind of combo box properties leaves the flag as it was.
    FIncrementalFiltering = source->FIncrementalFiltering;
  }
}

void TcxCustomLookupEditProperties::SetIncrementalFiltering(bool Value) {
  if (Value == FIncrementalFiltering) return;
  FIncrementalFiltering = Value;
  Changed();
}

void TcxCustomLookupEditProperties::InitializeDataController() {
  // The listener is registered under this object, so DeinitializeDataController must run while the
  // same controller is still the current one; otherwise the old controller keeps a callback to
  // this object.
  if (data::TcxCustomDataController* controller = GetLookupGridDataController())
    controller->AddDataChangedListener(this,
                                       rtl::TNotifyEvent::bind<&TcxCustomLookupEditProperties::GridDataChanged>(this));
}

void TcxCustomLookupEditProperties::DeinitializeDataController() {
  if (data::TcxCustomDataController* controller = GetLookupGridDataController())
    controller->RemoveDataChangedListener(
        this, rtl::TNotifyEvent::bind<&TcxCustomLookupEditProperties::GridDataChanged>(this));
}

// Returns a record index, or -1 when there is no controller or the column index is out of range. A
// GetListIndex result of -1 may therefore be passed in directly.
int TcxCustomLookupEditProperties::FindByText(int AItemIndex, const String& AText, bool APartialCompare) {
  data::TcxCustomDataController* controller = GetLookupGridDataController();
  if (!controller || AItemIndex < 0 || AItemIndex >= controller->GetItemCount()) return -1;
  return controller->FindRecordIndexByText(0, AItemIndex, AText, APartialCompare, false, true);
}

int TcxCustomLookupEditProperties::GetListIndex() {
  const int index = GetDisplayColumnIndex();
  const int count = GetLookupGridColumnCount();
  // Falls back to the last column when the display index is too high: index 4 with 3 columns gives
  // 2. With no columns the result is -1, which callers take to mean that nothing can be searched.
  return index < count ? index : count - 1;
}

void TcxCustomLookupEditProperties::GridDataChanged(rtl::TObject*) {
  // The flag stops a change from re-entering while Changed is running, and SyncSelected also reads
  // it to leave the grid alone during that time.
  if (FInGridDataChanged || FLockCount != 0) return;
  // A change from outside while the list is open (its dataset closed, say)
  // is heard when the list closes: the editor's text may no longer be in it.
  if (IsDataChangedPostponed()) {
    FDataChangedPostponed = true;
    return;
  }
  FInGridDataChanged = true;
  // Clears the flag on every way out, including an exception from Changed; if it stayed set, later
  // grid changes would be ignored.
  rtl::ScopeExit done([&] { FInGridDataChanged = false; });
  Changed();
}

void TcxCustomLookupEditProperties::FlushPostponedDataChanged() {
  // Does nothing until every lock is gone, so it can be called after any release. The pending mark
  // survives an early return and is picked up by a later call.
  if (!FDataChangedPostponed || FLockCount != 0 || IsDataChangedPostponed()) return;
  // Cleared before the notice goes out, so a change postponed during that notice is recorded
  // afresh rather than wiped.
  FDataChangedPostponed = false;
  GridDataChanged(nullptr);
}

bool TcxCustomLookupEditProperties::IsDataChangedPostponed() {
  data::TcxCustomDataController* controller = GetLookupGridDataController();
  return controller && controller->DataChangedNotifyLocked();
}

// Each call needs a matching UnlockDataChanged on the same controller. The lock is held from
// DropDown to CloseUp and also around the moves in Go.
void TcxCustomLookupEditProperties::LockDataChanged() {
  if (data::TcxCustomDataController* controller = GetLookupGridDataController()) controller->LockDataChangedNotify();
}

void TcxCustomLookupEditProperties::UnlockDataChanged() {
  if (data::TcxCustomDataController* controller = GetLookupGridDataController())
    controller->UnlockDataChangedNotify();
}

void TcxCustomLookupEditProperties::SetDisplayColumnIndex(int Value) {
  // Clamped to the existing columns: with 3 columns, 7 becomes 2 and -1 becomes 0. With no columns
  // the index is 0, and GetListIndex is what reports that none exists.
  Value = std::max(0, std::min(Value, GetLookupGridColumnCount() - 1));
  if (Value == FDisplayColumnIndex) return;
  FDisplayColumnIndex = Value;
  Changed();
}

// Applies the same clamp to the stored index after the column count may have fallen, and reports a
// change only if the index really moved.
void TcxCustomLookupEditProperties::CheckDisplayColumnIndex() {
  const int value = std::max(0, std::min(FDisplayColumnIndex, GetLookupGridColumnCount() - 1));
  if (value == FDisplayColumnIndex) return;
  FDisplayColumnIndex = value;
  Changed();
}

void TcxCustomLookupEditProperties::UnlinkLookupGridControlParent() {
  // Detaches the grid from the popup that hosted it, since Initialize hands it a new parent for
  // the next one.
  if (TcxCustomLookupGrid* grid = GetLookupGridControl()) grid->SetParent(nullptr);
}

data::TcxDataEditValueSource TcxCustomLookupEditProperties::GetEditValueSource(bool) {
  // In pick mode the text is itself the value; otherwise the value is a key and the text is found
  // from it.
  return IsPickMode() ? data::evsText : data::evsValue;
}

editors::TcxEditSupportedOperations TcxCustomLookupEditProperties::GetSupportedOperations() {
  editors::TcxEditSupportedOperations result = editors::TcxCustomComboBoxProperties::GetSupportedOperations();
  // Sorting by display text is offered only when value and text can differ.
  if (GetEditValueSource(false) != data::evsText)
    result.Include(editors::TcxEditSupportedOperation::esoSortingByDisplayText);
  return result;
}

bool TcxCustomLookupEditProperties::IsPopupKey(rtl::Word Key, ui::TShiftState Shift) {
  switch (Key) {
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_UP:
    // Alt with an arrow or page key is not a list movement here.
    case win::VK_DOWN: return !Shift.contains(ui::ssAlt);
    case win::VK_HOME:
    // Without Ctrl, Home and End are not claimed, which leaves them to the text.
    case win::VK_END: return Shift.contains(ui::ssCtrl);
    default: return false;
  }
}

void TcxCustomLookupEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                        bool AEditFocused) {
  // The key is translated through the lookup list only when it has to be: pick mode already holds
  // text, and a lookup field shows its own value until the editor has focus.
  if (IsPickMode() || (IsLookupField() && !AEditFocused)) {
    editors::TcxCustomComboBoxProperties::PrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
    return;
  }
  ADisplayValue = Variant(GetDisplayLookupText(AEditValue));
}

bool TcxCustomLookupEditProperties::FindLookupText(const String& AText) {
  // Only a whole match counts here, in contrast to the partial search that Locate uses while the
  // user types.
  return FindByText(GetListIndex(), AText, false) != -1;
}

// ---- lookup data -------------------------------------------------------------------------

TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData(editors::TcxCustomEdit* AOwner)
    : editors::TcxComboBoxLookupData(AOwner) {}

TcxCustomLookupEdit* TcxCustomLookupEditLookupData::GetEdit() const {
  return static_cast<TcxCustomLookupEdit*>(Edit());
}

TcxCustomLookupEditProperties* TcxCustomLookupEditLookupData::GetProperties() {
  // Asked for afresh on each call, because the editor's active properties can be replaced during
  // its life.
  return static_cast<TcxCustomLookupEditProperties*>(Edit()->ActiveProperties());
}

data::TcxCustomDataController* TcxCustomLookupEditLookupData::GetDataController() {
  return GetProperties()->GetLookupGridDataController();
}

int TcxCustomLookupEditLookupData::GetListIndex() { return GetProperties()->GetListIndex(); }

int TcxCustomLookupEditLookupData::GetFocusedRecordIndex() {
  data::TcxCustomDataController* controller = GetDataController();
  return controller ? controller->GetFocusedRecordIndex() : -1;
}

void TcxCustomLookupEditLookupData::DisableChanging() { GetProperties()->DisableChanging(); }

void TcxCustomLookupEditLookupData::EnableChanging() { GetProperties()->EnableChanging(); }

bool TcxCustomLookupEditLookupData::CanResizeVisualArea(TSize& NewSize, int AMaxHeight, int) {
  // The limit is applied before the height is fitted to the grid, so the fitting starts from a
  // height that is already allowed.
  if (AMaxHeight > 0 && NewSize.cy > AMaxHeight) NewSize.cy = AMaxHeight;
  TcxCustomLookupEditProperties* properties = GetProperties();
  if (properties->GetLookupGridCanResize()) NewSize.cy = properties->GetLookupGridNearestPopupHeight(NewSize.cy);
  return true;
}

void TcxCustomLookupEditLookupData::Deinitialize() { GetProperties()->UnlinkLookupGridControlParent(); }

void TcxCustomLookupEditLookupData::Initialize(ui::TWinControl* AVisualControlsParent) {
  if (TcxCustomLookupGrid* grid = GetProperties()->GetLookupGridControl()) {
    // The parent is set before the grid is made visible, so it appears inside the popup.
    grid->SetParent(AVisualControlsParent);
    grid->SetVisible(true);
  }
}

void TcxCustomLookupEditLookupData::DropDown() {
  TcxCustomLookupEditProperties* properties = GetProperties();
  DisableChanging();
  rtl::ScopeExit unlock([&] { EnableChanging(); });
  // Taken before the grid is initialized, so data changes caused while the list is set up or open
  // are postponed. CloseUp releases it.
  properties->LockDataChanged();
  properties->LookupGridInitialize();
  // Bound to this object, so CloseUp must unhook them before the grid serves another editor.
  properties->LookupGridInitEvents(
      rtl::TNotifyEvent::bind<&TcxCustomLookupEditLookupData::GridClick>(this),
      rtl::TNotifyEvent::bind<&TcxCustomLookupEditLookupData::GridFocusedRowChanged>(this),
      TcxLookupGridCloseUpEvent::bind<&TcxCustomLookupEditLookupData::GridCloseUp>(this));
  auto* edit = GetEdit();
  properties->LookupGridInitLookAndFeel(edit->PopupControlsLookAndFeel(), edit->ListBackgroundColor(), edit->ListFont());
  properties->LookupGridLockMouseMove();
  // Set before the two synchronizing calls: SyncSelected applies the incremental filter only while
  // the list counts as visible.
  FVisible = true;
  SyncGrid();
  SyncSelected();
}

void TcxCustomLookupEditLookupData::CloseUp() {
  TcxCustomLookupEditProperties* properties = GetProperties();
  {
    // The inner block releases the change lock before the postponed change is flushed below, so
    // handlers run when the closing is complete.
    DisableChanging();
    rtl::ScopeExit unlock([&] { EnableChanging(); });
    // Done while the grid is still set up, so the next opening starts from the full list.
    ResetIncrementalFilter();
    // The remembered completion belongs to this opening; left in place, it could be mistaken for
    // the source of a later text.
    FLocatedTyped.clear();
    FLocatedWhole.clear();
    FVisible = false;
    properties->LookupGridInitEvents({}, {}, {});
    properties->LookupGridUnlockMouseMove();
    properties->LookupGridDeinitialize();
    properties->UnlockDataChanged();
  }
  // Delivers a dataset change that arrived while the list was open. It must follow
  // UnlockDataChanged, since the flush returns early while the notice is locked.
  properties->FlushPostponedDataChanged();
}

void TcxCustomLookupEditLookupData::DroppedDown(const String& AFindStr) { GetProperties()->LookupGridDroppedDown(AFindStr); }

bool TcxCustomLookupEditLookupData::Find(const String& AText) { return GetProperties()->FindLookupText(AText); }

ui::TWinControl* TcxCustomLookupEditLookupData::GetActiveControl() {
  return GetProperties()->GetLookupGridActiveControl();
}

String TcxCustomLookupEditLookupData::GetDisplayText(const Variant& AKey) {
  return GetProperties()->GetDisplayLookupText(AKey);
}

int TcxCustomLookupEditLookupData::GetSelectedItem() {
  data::TcxCustomDataController* controller = GetDataController();
  return controller ? controller->GetFocusedRecordIndex() : -1;
}

void TcxCustomLookupEditLookupData::SetSelectedItem(int Value) {
  if (data::TcxCustomDataController* controller = GetDataController()) controller->ChangeFocusedRecordIndex(Value);
}

TSize TcxCustomLookupEditLookupData::GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) {
  TcxCustomLookupEditProperties* properties = GetProperties();
  data::TcxCustomDataController* controller = GetDataController();
  // One row is kept even for an empty list. With 3 rows in the list and 8 allowed the height is
  // for 3; with 50 rows it is for 8.
  const int rows = controller ? std::max(1, std::min(controller->GetRowCount(), properties->DropDownRows())) : 1;
  TSize result{properties->GetLookupGridVisualAreaPreferredWidth(), properties->GetLookupGridPopupHeight(rows)};
  if (AWidth > 0) result.cx = std::max(result.cx, AWidth);
  // A height over the limit is replaced by one the grid finds nearest to it, rather than being cut
  // at an arbitrary pixel.
  if (AMaxHeight > 0 && result.cy > AMaxHeight) result.cy = properties->GetLookupGridNearestPopupHeight(AMaxHeight);
  return result;
}

bool TcxCustomLookupEditLookupData::IsEmpty() {
  data::TcxCustomDataController* controller = GetDataController();
  // A list without a usable column counts as empty even when it has records, because none of them
  // could be shown or searched.
  return !(GetListIndex() != -1 && controller && controller->GetRecordCount() > 0);
}

bool TcxCustomLookupEditLookupData::IsMouseOverList(const TPoint& P) {
  return GetProperties()->IsLookupGridMouseOverList(P);
}

void TcxCustomLookupEditLookupData::PositionVisualArea(const TRect& AClientRect) {
  if (TcxCustomLookupGrid* grid = GetProperties()->GetLookupGridControl()) grid->SetBoundsRect(AClientRect);
}

// Narrows the list to the typed text and returns the matching record, or -1. The caller must have
// checked that a controller exists.
int TcxCustomLookupEditLookupData::setGridFilter(int AItemIndex, const String& AText) {
  data::TcxCustomDataController* controller = GetDataController();
  int result = -1;
  if (!AText.empty()) {
    // Read before the new filter replaces it, so a refused character can be undone. With "ab" in
    // force and "abx" matching nothing, the filter goes back to "ab", yet -1 is still returned.
    const String previous = controller->GetIncrementalFilterText();
    result = controller->SetIncrementalFilter(AItemIndex, AText);
    if (result == -1 &&
        GetProperties()->DropDownListStyle() != TcxEditDropDownListStyle::lsEditList) {
      // A fixed list refuses the character and keeps showing what matched before.
      if (previous.empty())
        controller->ResetIncrementalFilter();
      else
        controller->SetIncrementalFilter(AItemIndex, previous);
    }
  } else {
    // An empty text removes the filter first, so the search that follows runs over the whole list.
    controller->ResetIncrementalFilter();
    result = GetProperties()->FindByText(AItemIndex, AText, true);
  }
  // The filter may have changed the row count, so an open popup is fitted again on success and
  // failure alike.
  UpdateDropDownCount();
  return result;
}

// Finds the first record for a partly typed text and splits its display text in two. For "Ber" and
// a record "Berlin", AText stays "Ber" and ATail becomes "lin", which the editor can show as
// completion.
bool TcxCustomLookupEditLookupData::Locate(String& AText, String& ATail, bool) {
  DisableChanging();
  rtl::ScopeExit unlock([&] { EnableChanging(); });
  const int listIndex = GetListIndex();
  data::TcxCustomDataController* controller = GetDataController();
  if (listIndex == -1 || !controller) return false;
  TcxCustomLookupEditProperties* properties = GetProperties();
  // The filter is used only with the list open; with it closed the same text is searched for
  // without hiding any rows.
  const int record = FVisible && properties->GetIncrementalFiltering() ? setGridFilter(listIndex, AText)
                                                                        : properties->FindByText(listIndex, AText, true);
  if (record == -1) {
    // With no match there is no completion, so the typed and whole texts are the same.
    FLocatedTyped = AText;
    FLocatedWhole = AText;
    DoSetKeySelection(false);
    return false;
  }
  // Focus moves before the key is set, so anyone hearing the key change finds the grid on the same
  // record.
  controller->ChangeFocusedRecordIndex(record);
  DoSetCurrentKey(record);
  const String text = controller->GetDisplayText(record, listIndex);
  // Keeps both substrings in range if the display text is shorter than what was typed.
  const size_t typed = std::min(AText.size(), text.size());
  ATail = text.substr(typed);
  // Taken from the record rather than the typing, so the letter case shown is that of the list.
  AText = text.substr(0, typed);
  // Kept for SyncSelected, which sees only the completed text and needs to know how much of it was
  // typed.
  FLocatedTyped = AText;
  FLocatedWhole = text;
  DoSetKeySelection(true);
  return true;
}

// Accepts only a whole match and, when there is none, leaves the focused record and the current
// key untouched.
bool TcxCustomLookupEditLookupData::LocateText(const String& AText) {
  data::TcxCustomDataController* controller = GetDataController();
  const int listIndex = GetListIndex();
  if (!controller || listIndex == -1) return false;
  const int record = GetProperties()->FindByText(listIndex, AText, false);
  if (record == -1) return false;
  controller->ChangeFocusedRecordIndex(record);
  DoSetCurrentKey(record);
  return true;
}

void TcxCustomLookupEditLookupData::ResetIncrementalFilter() {
  if (data::TcxCustomDataController* controller = GetDataController()) controller->ResetIncrementalFilter();
}

void TcxCustomLookupEditLookupData::Go(TcxEditLookupDataGoDirection ADirection, bool ACircular) {
  data::TcxCustomDataController* controller = GetDataController();
  if (!controller || controller->GetRowCount() == 0) return;
  TcxCustomLookupEditProperties* properties = GetProperties();
  DisableChanging();
  rtl::ScopeExit unlock([&] { EnableChanging(); });
  // Keyboard movement works on the full list, so the filter goes before any row position is read.
  ResetIncrementalFilter();
  UpdateDropDownCount();
  // Keeps the moves below from being reported as outside data changes; the inner block ends this
  // lock before the key and item are announced.
  properties->LockDataChanged();
  {
    rtl::ScopeExit unlockData([&] { properties->UnlockDataChanged(); });
    const int rows = std::max(1, properties->DropDownRows());
    switch (ADirection) {
      case TcxEditLookupDataGoDirection::egdBegin: controller->GotoFirst(); break;
      case TcxEditLookupDataGoDirection::egdEnd: controller->GotoLast(); break;
      case TcxEditLookupDataGoDirection::egdNext:
      case TcxEditLookupDataGoDirection::egdPageDown:
        // Starts from the record of the current key, as the grid's focus may have wandered from
        // it.
        SyncGrid();
        // Wrapping applies only when already on the last row. With no focused row the first one is
        // taken, and otherwise the step is one row, or a page of DropDownRows: 8 rows move the
        // focus by 8.
        if (ACircular && controller->IsEOF())
          controller->GotoFirst();
        else if (controller->GetFocusedRowIndex() == -1)
          controller->GotoFirst();
        else
          controller->MoveBy(ADirection == TcxEditLookupDataGoDirection::egdNext ? 1 : rows);
        break;
      case TcxEditLookupDataGoDirection::egdPrev:
      case TcxEditLookupDataGoDirection::egdPageUp:
        SyncGrid();
        // The mirror of the forward case, except that with no focused row it still goes to the
        // first one.
        if (ACircular && controller->IsBOF())
          controller->GotoLast();
        else if (controller->GetFocusedRowIndex() == -1)
          controller->GotoFirst();
        else
          controller->MoveBy(ADirection == TcxEditLookupDataGoDirection::egdPrev ? -1 : -rows);
        break;
    }
  }
  const int record = controller->GetFocusedRecordIndex();
  // The key is brought up to date before DoSelectItem, so the selection handler reads the new one.
  DoSetCurrentKey(record);
  if (record != -1) DoSetKeySelection(true);
  DoSelectItem();
}

void TcxCustomLookupEditLookupData::SetCurrentKey(const Variant& AKey) {
  // Equal keys stop here, so setting the same value again does not pull the grid's focus back.
  if (cxLookupKeysEqual(AKey, FCurrentKey)) return;
  // Set without raising the key-changed event, since this key comes from the editor;
  // DoSetCurrentKey serves keys that come from the list.
  FCurrentKey = AKey;
  SyncGrid();
}

void TcxCustomLookupEditLookupData::DoSetCurrentKey(int ARecordIndex) {
  // In this class the key is the record index itself; a negative index, meaning no record, becomes
  // the properties' null key.
  const Variant key = ARecordIndex < 0 ? GetProperties()->GetNullKey() : Variant(ARecordIndex);
  FCurrentKey = key;
  DoCurrentKeyChanged();
}

void TcxCustomLookupEditLookupData::DoCurrentKeyChanged() {
  if (rtl::TNotifyEvent event = GetOnCurrentKeyChanged()) event(this);
}

void TcxCustomLookupEditLookupData::DoSyncGrid() {
  data::TcxCustomDataController* controller = GetDataController();
  if (!controller) return;
  // A null key is not numeric and leaves the focus where it is. An index outside the present
  // record count, perhaps from a longer list, is ignored as well.
  if (rtl::VarIsNumeric(FCurrentKey)) {
    const int record = FCurrentKey.AsInteger();
    if (record >= 0 && record < controller->GetRecordCount()) controller->ChangeFocusedRecordIndex(record);
  }
}

void TcxCustomLookupEditLookupData::SyncGrid() {
  DoSyncGrid();
  GetProperties()->LookupGridMakeFocusedRowVisible();
}

bool TcxCustomLookupEditLookupData::IsKeySelected() {
  data::TcxCustomDataController* controller = GetDataController();
  // True only for a single selected row that is also the focused one, so a focused but unselected
  // row does not count as a choice.
  return controller && controller->GetSelectedCount() == 1 &&
         controller->GetSelectedRowIndex(0) == controller->GetFocusedRowIndex();
}

void TcxCustomLookupEditLookupData::DoSetKeySelection(bool AKeySelected) {
  if (data::TcxCustomDataController* controller = GetDataController()) controller->SyncSelected(AKeySelected);
}

void TcxCustomLookupEditLookupData::PropertiesChanged() {
  if (FVisible) SyncGrid();
}

void TcxCustomLookupEditLookupData::SelectItem() {
  // Without a selected row a click changes nothing, and neither the key nor the text is touched.
  if (!IsKeySelected()) return;
  DoSetCurrentKey(GetFocusedRecordIndex());
  DoSelectItem();
}

void TcxCustomLookupEditLookupData::GridClick(rtl::TObject*) {
  // The picked row is heard as changed once it is whole, as when the list
  // closes; its handlers may free the editor, and this with it.
  editors::TcxChangeEventsLock unlockEvents(GetEdit());
  SelectItem();
}

void TcxCustomLookupEditLookupData::GridCloseUp(rtl::TObject*, bool AAccept) {
  // Accepting is passed on as Enter and refusing as a cancel, so the editor closes the same way as
  // from the keyboard.
  GetEdit()->CloseUp(AAccept ? editors::TcxEditCloseUpReason::crEnter : editors::TcxEditCloseUpReason::crCancel);
}

// Brings the grid into line with the editor's text: filter first, then focus and current key, then
// selection.
void TcxCustomLookupEditLookupData::SyncSelected() {
  TcxCustomLookupEditProperties* properties = GetProperties();
  data::TcxCustomDataController* controller = GetDataController();
  const int listIndex = GetListIndex();
  if (properties->InGridDataChanged() || !controller || listIndex == -1) return;
  const String text = GetEdit()->Text();
  // A completed text must not narrow the list by letters nobody typed. If "Ber" was completed to
  // "Berlin", the filter stays "Ber"; once the text differs from "Berlin", the text itself is the
  // filter.
  const String filterText = text == FLocatedWhole ? FLocatedTyped : text;
  if (FVisible && properties->GetIncrementalFiltering() && controller->ChangeIncrementalFilterText(filterText))
    UpdateDropDownCount();
  bool selected = false;
  const int focused = controller->GetFocusedRecordIndex();
  // The focused record is tried first, so when two records show the same text the one already
  // chosen is kept instead of jumping to the first.
  if (focused != -1 && sameTextIgnoringCase(controller->GetDisplayText(focused, listIndex), text)) {
    selected = true;
  } else {
    // A whole match elsewhere takes over focus and key. Without one both stay as they are, and
    // only the selection is removed.
    const int record = properties->FindByText(listIndex, text, false);
    if (record != -1) {
      controller->ChangeFocusedRecordIndex(record);
      DoSetCurrentKey(record);
      selected = true;
    }
  }
  DoSetKeySelection(selected);
}

void TcxCustomLookupEditLookupData::TextChanged() {
  // Text set while changes are locked came from the lookup itself, for instance through Locate,
  // and needs no second synchronization.
  if (TextChangedLocked()) return;
  DisableChanging();
  rtl::ScopeExit unlock([&] { EnableChanging(); });
  SyncSelected();
}

void TcxCustomLookupEditLookupData::UpdateDropDownCount() {
  TcxCustomLookupEdit* edit = GetEdit();
  data::TcxCustomDataController* controller = GetDataController();
  // Only a popup already on screen can be resized; during DropDown its height comes from
  // GetVisualAreaPreferredSize instead.
  if (!FVisible || !controller || !edit->PopupWindow() || !edit->PopupWindow()->IsVisible()) return;
  TcxCustomLookupEditProperties* properties = GetProperties();
  const int rows = std::max(1, std::min(controller->GetRowCount(), properties->DropDownRows()));
  const int height = properties->GetLookupGridPopupHeight(rows);
  TcxCustomLookupGrid* grid = properties->GetLookupGridControl();
  // Equal heights end it here, which avoids laying the popup out again on each keystroke.
  if (!grid || grid->ClientHeight() == height) return;
  // A height the user has dragged is kept; otherwise it is cleared so that the popup is measured
  // anew.
  if (!edit->PopupSizeChanged()) edit->ResetPopupHeight();
  edit->SetupPopupWindowAgain();
}

// ---- the editor --------------------------------------------------------------------------

std::unique_ptr<editors::TcxCustomTextEditLookupData> TcxCustomLookupEdit::CreateLookupData() {
  return std::make_unique<TcxCustomLookupEditLookupData>(this);
}

void TcxCustomLookupEdit::Initialize() {
  editors::TcxCustomComboBox::Initialize();
  SetWidth(145);
}

// Turns the shown text into a value: in pick mode the text itself, otherwise the key of the
// matching record, or the null key when no record has exactly that text.
void TcxCustomLookupEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomLookupEditProperties* properties = ActiveProperties();
  if (properties->IsPickMode()) {
    AEditValue = ADisplayValue;
    return;
  }
  TcxCustomLookupEditLookupData* lookup = ILookupDataObject();
  const String text = rtl::VarToStr(ADisplayValue);
  const String current = lookup->GetDisplayText(lookup->GetCurrentKey());
  // An editor that forces upper or lower case shows a text that differs from the list's in case
  // alone, so case is ignored then; with normal case the texts must be identical.
  const bool same = properties->CharCase() == ui::ecNormal ? current == text : sameTextIgnoringCase(current, text);
  // A key whose record is gone (the list closed, say) shows no text: an
  // empty text is no sign of it and is searched for like any other.
  if (same && !rtl::VarIsNull(lookup->GetCurrentKey()) && !current.empty()) {
    // Keeping the current key matters when several records share a text: a search would return the
    // first of them, not the one picked.
    AEditValue = lookup->GetCurrentKey();
    return;
  }
  // LocateText changes the current key; the flag keeps SynchronizeDisplayValue from overwriting it
  // with the old edit value meanwhile.
  rtl::ScopedValue<bool> changing(FLookupDataChanging, true);
  if (lookup->LocateText(text))
    AEditValue = lookup->GetCurrentKey();
  else
    AEditValue = properties->GetNullKey();
}

Variant TcxCustomLookupEdit::InternalGetEditingValue() {
  Variant value;
  // Derived from the text on every call, and for a text not yet looked up this may move the grid's
  // focus and current key.
  PrepareEditValue(Variant(Text()), value, true);
  return value;
}

void TcxCustomLookupEdit::DropDown() {
  // The key must be in place before the base class opens the list, as the opening focuses the
  // record of that key.
  if (TcxCustomLookupEditLookupData* lookup = ILookupDataObject()) lookup->SetCurrentKey(GetEditValue());
  editors::TcxCustomComboBox::DropDown();
}

void TcxCustomLookupEdit::SynchronizeDisplayValue() {
  // Skipped while the lookup itself is the source of the change, because the edit value is then
  // still the previous one.
  if (!FLookupDataChanging)
    if (TcxCustomLookupEditLookupData* lookup = ILookupDataObject()) lookup->SetCurrentKey(GetEditValue());
  editors::TcxCustomComboBox::SynchronizeDisplayValue();
}

void TcxCustomLookupEdit::HandleSelectItem(rtl::TObject* Sender) {
  // Restored when the base handler returns or throws, so a picked row's key holds until the new
  // edit value has been taken over.
  rtl::ScopedValue<bool> changing(FLookupDataChanging, true);
  editors::TcxCustomComboBox::HandleSelectItem(Sender);
}

}  // namespace editors_ext
