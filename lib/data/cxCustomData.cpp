// The controller's structure, brackets and change notification, the
// notification objects (the record list is in cxDataControllerInfo.cpp).
#include "lib/data/cxCustomData.h"

#include <algorithm>
#include <utility>

#include "lib/core/cxFormats.h"
#include "lib/core/dxThreading.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataGroups.h"
#include "lib/data/cxDataStrs.h"
#include "lib/data/cxDataSummary.h"
#include "lib/data/cxCustomData_scopes.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

namespace data {

using rtl::String;
using rtl::Variant;


// --- summary formats -----------------------------------------------------------------------
String cxDataGetDataSummaryValueDefaultFormat(TcxSummaryValueType AValueType, TcxSummaryKind AKind,
                                              bool AIsFooter) {
  // skNone has no column in the table, so it must leave before AKind - skSum is used as an index.
  if (AKind == skNone) return String();
  // [value type][footer][kind - skSum]
  static const char16_t* const kFormats[3][2][5] = {
      {{u"SUM=0.00;SUM=-0.00", u"MIN=0.00;MIN=-0.00", u"MAX=0.00;MAX=-0.00", u"COUNT=0", u"AVG=0.00;AVG=-0.00"},
       {u"0.00;-0.00", u"MIN=0.00;MIN=-0.00", u"MAX=0.00;MAX=-0.00", u"0", u"AVG=0.00;AVG=-0.00"}},
      {{u"SUM=%s;SUM=%s", u"MIN=%s;MIN=%s", u"MAX=%s;MAX=%s", u"COUNT=0", u"AVG=%s;AVG=%s"},
       {u"%s;%s", u"MIN=%s;MIN=%s", u"MAX=%s;MAX=%s", u"0", u"AVG=%s;AVG=%s"}},
      {{u"SUM=", u"MIN=", u"MAX=", u"COUNT=0", u"AVG="}, {u"", u"MIN=", u"MAX=", u"0", u"AVG="}}};
  // The enum values serve directly as indexes, so the order of the value types and of the kinds
  // from skSum on must match the table.
  String format = kFormats[AValueType][AIsFooter ? 1 : 0][AKind - skSum];
  if (AValueType != svtCurrency) return format;
  const String& currency = core::cxFormatController()->CurrencyFormat();
  // The currency format holds the positive and the negative form around a semicolon. Without one,
  // substr(0, npos) takes the whole text and the negative part is empty.
  const size_t semicolon = currency.find(u';');
  const String parts[2] = {currency.substr(0, semicolon),
                           semicolon == String::npos ? String() : currency.substr(semicolon + 1)};
  String result;
  int part = 0;
  // With "$0.00;($0.00)", the format "SUM=%s;SUM=%s" becomes "SUM=$0.00;SUM=($0.00)". Inserted
  // text goes straight into the result and is not searched again, so a "%s" inside the currency
  // format stays as it is.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && part < 2) {
      result += parts[part++];
      ++i;
    } else {
      result += format[i];
    }
  }
  return result;
}

// --- notification objects ------------------------------------------------------------------
std::unique_ptr<TcxUpdateControlInfo> TcxUpdateControlInfo::NewOfSameClass() const {
  return std::make_unique<TcxUpdateControlInfo>();
}

// The virtual NewOfSameClass makes an object of the real class and the virtual AssignTo fills it.
// A descendant with fields must override both: if the new object is of the base class, the cast in
// AssignTo fails and the fields are silently lost.
std::unique_ptr<TcxUpdateControlInfo> TcxUpdateControlInfo::Clone() const {
  std::unique_ptr<TcxUpdateControlInfo> result = NewOfSameClass();
  AssignTo(result.get());
  return result;
}

// A destination of another class is left untouched, with no error; the other AssignTo methods here
// do the same.
void TcxFocusedRecordChangedInfo::AssignTo(TcxUpdateControlInfo* ADest) const {
  if (auto* dest = dynamic_cast<TcxFocusedRecordChangedInfo*>(ADest)) {
    dest->FFocusedRecordIndex = FFocusedRecordIndex;
    dest->FPrevFocusedRecordIndex = FPrevFocusedRecordIndex;
    dest->FFocusedRowIndex = FFocusedRowIndex;
    dest->FPrevFocusedRowIndex = FPrevFocusedRowIndex;
    dest->FNewItemRowFocusingChanged = FNewItemRowFocusingChanged;
  }
}

void TcxFocusedRowChangedInfo::AssignTo(TcxUpdateControlInfo* ADest) const {
  if (auto* dest = dynamic_cast<TcxFocusedRowChangedInfo*>(ADest)) {
    dest->FFocusedRowIndex = FFocusedRowIndex;
    dest->FPrevFocusedRowIndex = FPrevFocusedRowIndex;
  }
}

void TcxUpdateRecordInfo::AssignTo(TcxUpdateControlInfo* ADest) const {
  if (auto* dest = dynamic_cast<TcxUpdateRecordInfo*>(ADest)) dest->FRecordIndex = FRecordIndex;
}

void TcxDataChangedInfo::AssignTo(TcxUpdateControlInfo* ADest) const {
  if (auto* dest = dynamic_cast<TcxDataChangedInfo*>(ADest)) {
    dest->Kind = Kind;
    dest->ItemIndex = ItemIndex;
    dest->RecordIndex = RecordIndex;
  }
}

// -1 means no row, and a row given twice is listed once: (3, 3) gives {3}, (-1, 5) gives {5}, and
// (-1, -1) gives an empty list.
std::unique_ptr<TcxSelectionChangedInfo> TcxSelectionChangedInfo::CreateEx(int ARowIndex1, int ARowIndex2) {
  auto result = std::make_unique<TcxSelectionChangedInfo>();
  if (ARowIndex1 != -1) result->FRowIndexes.push_back(ARowIndex1);
  if (ARowIndex2 != -1 && ARowIndex2 != ARowIndex1) result->FRowIndexes.push_back(ARowIndex2);
  return result;
}

void TcxSelectionChangedInfo::AssignTo(TcxUpdateControlInfo* ADest) const {
  if (auto* dest = dynamic_cast<TcxSelectionChangedInfo*>(ADest)) dest->FRowIndexes = FRowIndexes;
}

// --- construction ------------------------------------------------------------------------------
TcxDataControllerParts TcxDataControllerParts::Default() {
  // The parts are recipes, not objects: each is called later with the controller that will own the
  // result.
  TcxDataControllerParts parts;
  parts.DataProvider = [](TcxCustomDataController* c) { return std::make_unique<TcxCustomDataProvider>(c); };
  parts.DataControllerInfo = [](TcxCustomDataController* c) {
    return std::make_unique<TcxCustomDataControllerInfo>(c);
  };
  parts.Groups = [](TcxCustomDataController* c) {
    // make_unique would give a pointer with the default deleter, so the groups and the summary,
    // which have their own, are made with new.
    return std::unique_ptr<TcxDataControllerGroups, TcxDataSummaryDeleter>(new TcxDataControllerGroups(c));
  };
  parts.FilterCriteria = [](TcxCustomDataController* c) { return std::make_unique<TcxDataFilterCriteria>(c); };
  parts.Search = [](TcxCustomDataController* c) { return std::make_unique<TcxDataControllerSearch>(c); };
  parts.Summary = [](TcxCustomDataController* c) {
    return std::unique_ptr<TcxDataSummary, TcxDataSummaryDeleter>(new TcxDataSummary(c));
  };
  parts.MultiThreadedOptions = [](TcxCustomDataController* c) {
    return std::make_unique<TcxDataControllerMultiThreadedOptions>(c);
  };
  return parts;
}

// A constructor cannot reach a descendant's overrides, so a descendant chooses its part classes
// through the factories in AParts. The storage and the fields exist before the provider, and the
// provider before the controller info, as each factory gets a controller that is only built so
// far.
TcxCustomDataController::TcxCustomDataController(TComponent* AOwner, const TcxDataControllerParts& AParts)
    : FOwner(AOwner), FParts(AParts) {
  // A descendant that replaces some parts keeps the base classes of the others.
  const TcxDataControllerParts defaults = TcxDataControllerParts::Default();
  if (!FParts.DataProvider) FParts.DataProvider = defaults.DataProvider;
  if (!FParts.DataControllerInfo) FParts.DataControllerInfo = defaults.DataControllerInfo;
  if (!FParts.Groups) FParts.Groups = defaults.Groups;
  if (!FParts.FilterCriteria) FParts.FilterCriteria = defaults.FilterCriteria;
  if (!FParts.Search) FParts.Search = defaults.Search;
  if (!FParts.Summary) FParts.Summary = defaults.Summary;
  if (!FParts.MultiThreadedOptions) FParts.MultiThreadedOptions = defaults.MultiThreadedOptions;
  FFocusedSelected = true;
  FOptions = cxDataControllerDefaultOptions;
  FDataStorage = std::make_unique<TcxDataStorage>();
  FFields = std::make_unique<TcxCustomDataFieldList>(this);
  // The groups, filters, search, summary and multithreading options join
  // here, in this order, as they are built.
  FProvider = FParts.DataProvider(this);
  FMultiThreadedOptions = FParts.MultiThreadedOptions(this);
  FDataControllerInfo = FParts.DataControllerInfo(this);
  // -1 stands for no record in these three, since 0 is a valid record index.
  FMasterRecordIndex = -1;
  FBookmarkRecordIndex = -1;
  FNearestRecordIndex = -1;
  resetDataChangeInfo();
  FNotifier = new TcxDataControllerNotifier(this);
  FDataStorage->OnClearInternalRecords =
      TNotifyEvent::bind<&TcxCustomDataController::DataStorageClearInternalRecords>(this);
  // Asks about record IDs, so it has to wait until the provider and the storage are there.
  UpdateUseRecordIDState();
  connectFilterSeams();
}

// FDestroying goes up first, so that the lock methods and DoDataChanged do nothing from here on.
// The controller info goes while the storage and the provider still exist. The listener links come
// after the parts: each holder is left with a link whose Ref is null and which it must free
// itself.
TcxCustomDataController::~TcxCustomDataController() {
  FDestroying = true;
  detachFromMasterRelation();
  FNotifier->Free();
  FNotifier = nullptr;
  FDataControllerInfo.reset();
  // Unhooked before the storage is cleared, so that clearing does not call back into a controller
  // being taken apart.
  FDataStorage->OnClearInternalRecords = nullptr;
  FDataStorage->Clear(false);
  FFields->Clear();
  FFields.reset();
  FDataStorage.reset();
  FProvider.reset();
  FDataChangedListeners.clear();
  // Last one first, so that a holder can tell the controller has gone.
  for (auto it = FListenerLinks.rbegin(); it != FListenerLinks.rend(); ++it) (*it)->Ref = nullptr;
  for (auto& link : FListenerLinks) link.release();  // the holders free their links
  FListenerLinks.clear();
  FMultiThreadedOptions.reset();
}

void TcxCustomDataController::BeforeDestruction() {
  // Set before the inherited call, so anything that call sets off already finds IsDestroying()
  // true.
  FDestroying = true;
  TPersistent::BeforeDestruction();
}

// Copies settings, filter, summary and events, but not records or fields. A source of another
// class is left to the inherited method.
void TcxCustomDataController::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDataController*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Refreshes the data if the options differ, which happens before the filter and the events are
  // taken over.
  SetOptions(source->Options());
  // The filter comes with its events; the owned parts are assigned into,
  // never replaced. Parts neither side has made yet are alike already.
  if (FFilter || source->FFilter) {
    Filter()->Assign(source->Filter());
    Filter()->AssignEvents(source->Filter());
  }
  FMultiThreadedOptions->Assign(source->FMultiThreadedOptions.get());
  if (FSummary || source->FSummary) Summary()->Assign(source->Summary());
  FOnAfterCancel = source->FOnAfterCancel;
  FOnAfterDelete = source->FOnAfterDelete;
  FOnAfterInsert = source->FOnAfterInsert;
  FOnAfterPost = source->FOnAfterPost;
  FOnBeforeCancel = source->FOnBeforeCancel;
  FOnBeforeDelete = source->FOnBeforeDelete;
  FOnBeforeInsert = source->FOnBeforeInsert;
  FOnBeforePost = source->FOnBeforePost;
  // This handler goes through its setter, unlike its neighbours, which are copied straight into
  // their fields.
  SetOnFilterRecord(source->FOnFilterRecord);
  FOnNewRecord = source->FOnNewRecord;
  FOnCompare = source->FOnCompare;
  FOnDataChanged = source->FOnDataChanged;
  FOnDetailCollapsing = source->FOnDetailCollapsing;
  FOnDetailCollapsed = source->FOnDetailCollapsed;
  FOnDetailExpanding = source->FOnDetailExpanding;
  FOnDetailExpanded = source->FOnDetailExpanded;
  FOnGroupingChanged = source->FOnGroupingChanged;
  FOnRecordChanged = source->FOnRecordChanged;
  FOnSortingChanged = source->FOnSortingChanged;
}

// --- multithreading switches ----------------------------------------------------------------------
bool dxDefaultMultiThreadedFiltering = true;
// A fallback for controllers whose own sorting option is left at its default. It is read at each
// question, so a change also reaches controllers that already exist.
bool dxDefaultMultiThreadedSorting = true;

void TcxDataControllerMultiThreadedOptions::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxDataControllerMultiThreadedOptions*>(ASource);
  if (source == nullptr) {
    TcxDataControllerPersistent::Assign(ASource);
    return;
  }
  FFiltering = source->FFiltering;
  FSorting = source->FSorting;
  FSummary = source->FSummary;
}

// The process must be able to use threads at all before the option, or the global default behind
// it, has a say.
bool TcxDataControllerMultiThreadedOptions::IsMultiThreadedFiltering() const {
  return core::dxCanUseMultiThreading() && core::dxDefaultBooleanToBoolean(FFiltering, dxDefaultMultiThreadedFiltering);
}

bool TcxDataControllerMultiThreadedOptions::IsMultiThreadedSorting() const {
  return core::dxCanUseMultiThreading() && core::dxDefaultBooleanToBoolean(FSorting, dxDefaultMultiThreadedSorting);
}

void TcxCustomDataController::SetMultiThreadedOptions(TcxDataControllerMultiThreadedOptions* AValue) {
  FMultiThreadedOptions->Assign(AValue);
}

// The options and the data source must both agree, as threads would read from the source; with no
// custom source only the options count.
bool TcxCustomDataController::IsMultiThreadedFiltering() {
  TcxCustomDataSource* source = GetCustomDataSource();
  return FMultiThreadedOptions->IsMultiThreadedFiltering() &&
         (source == nullptr || source->IsMultiThreadingSupported());
}

bool TcxCustomDataController::IsMultiThreadedSorting() {
  TcxCustomDataSource* source = GetCustomDataSource();
  return FMultiThreadedOptions->IsMultiThreadedSorting() && (source == nullptr || source->IsMultiThreadingSupported());
}

bool TcxCustomDataController::IsMultiThreadedSummary() {
  TcxCustomDataSource* source = GetCustomDataSource();
  return FMultiThreadedOptions->IsMultiThreadedSummary() && (source == nullptr || source->IsMultiThreadingSupported());
}

// Delivers what was held back during loading. DoDataChanged sets FDataChangedFlag again if the
// owner still has csLoading, so this must be called after that state has ended.
void TcxCustomDataController::Loaded() {
  if (FDataChangedFlag) DoDataChanged();
  if (FAfterSummaryFlag && FSummary) FSummary->DoAfterSummary();
  FAfterSummaryFlag = false;
}

// Always throws, so code after a call is not reached.
void TcxCustomDataController::InvalidOperation(rtl::StringView AMessage) {
  throw EcxInvalidDataControllerOperation(String(AMessage));
}

void TcxCustomDataController::SetOptions(TcxDataControllerOptions AValue) {
  // An equal value leaves early, which spares the refresh below.
  if (FOptions == AValue) return;
  FOptions = AValue;
  Refresh();
}

// The storage has dropped its internal records, so their indexes mean nothing now. With 0 here,
// GetNewItemRecordIndex makes a new record at the next request.
void TcxCustomDataController::DataStorageClearInternalRecords(TObject* Sender) {
  FProvider->ClearSavedRecordIndex();
  FNewItemRecordIndex = 0;
}

void TcxCustomDataController::UpdateUseRecordIDState() { FDataStorage->SetUseRecordID(IsRecordID()); }

// --- modes -------------------------------------------------------------------------------------
bool TcxCustomDataController::IsProviderMode() const { return FProvider->CustomDataSource() != nullptr; }
// Not simply the opposite of IsProviderMode: a provider that does not support custom sources and
// has none is in neither mode.
bool TcxCustomDataController::IsUnboundMode() const {
  return FProvider->IsCustomDataSourceSupported() && FProvider->CustomDataSource() == nullptr;
}
bool TcxCustomDataController::IsProviderDataSource() const { return IsProviderMode() || FStructureRecreated; }
bool TcxCustomDataController::IsDataBound() const { return IsProviderMode() || FProvider->IsDataSource(); }
bool TcxCustomDataController::IsGridMode() const { return FProvider->IsGridMode(); }
bool TcxCustomDataController::IsKeyNavigation() const {
  return IsProviderMode() && FProvider->IsRecordIdSupported();
}
bool TcxCustomDataController::IsLoading() const {
  return FOwner != nullptr && FOwner->ComponentState().contains(rtl::TComponentStateItem::csLoading);
}
// The owner is asked too, as it can be on its way out before the controller's own flag is set.
bool TcxCustomDataController::IsDestroying() const {
  return FDestroying ||
         (FOwner != nullptr && FOwner->ComponentState().contains(rtl::TComponentStateItem::csDestroying));
}
bool TcxCustomDataController::IsDataLoading() const { return FProvider->LockCount() != 0; }
bool TcxCustomDataController::IsImmediatePost() const {
  return GetImmediatePostSetting() || FProvider->IsUnboundColumnMode();
}
TcxCustomDataSource* TcxCustomDataController::GetCustomDataSource() const { return FProvider->CustomDataSource(); }

void TcxCustomDataController::SetCustomDataSource(TcxCustomDataSource* AValue) {
  // Setting the same source again does nothing, so it cannot serve to force a reload.
  if (AValue == GetCustomDataSource()) return;
  FProvider->SetCustomDataSource(AValue);
  CustomDataSourceChanged();
}

// --- brackets ----------------------------------------------------------------------------------
void TcxCustomDataController::BeginUpdate() { FDataControllerInfo->BeginUpdate(); }

// Brackets nest: with two open, the first end finds a lock count of 1 in CheckChanges and sends
// nothing, and the second sends all that was collected.
void TcxCustomDataController::EndUpdate() {
  FDataControllerInfo->EndUpdate();
  CheckChanges();
}

int TcxCustomDataController::GetLockCount() const { return FDataControllerInfo->LockCount(); }

// The outermost end turns any number of field changes into one structure change. The flag is
// cleared first, so that field changes made during LayoutChanged can set it again.
void TcxCustomDataController::EndUpdateFields() {
  if (--FLockUpdateFieldsCount == 0 && FUpdateFieldsFlag) {
    FUpdateFieldsFlag = false;
    LayoutChanged({lcStructure});
  }
}

void TcxCustomDataController::LockGridModeNotify() {
  ++FLockGridModeNotifyCount;
  FProvider->BeginLocate();
}

// Undoes LockGridModeNotify in reverse order, so the calls must come in pairs.
void TcxCustomDataController::UnlockGridModeNotify() {
  FProvider->EndLocate();
  --FLockGridModeNotifyCount;
}

void TcxCustomDataController::LockStateInfo(bool) {
  // The destructor frees the controller info while others may still hold a state lock, so neither
  // locking nor unlocking may touch it then.
  if (!IsDestroying()) FDataControllerInfo->LockStateInfo();
}

void TcxCustomDataController::UnlockStateInfo(bool) {
  if (!IsDestroying()) FDataControllerInfo->UnlockStateInfo();
}

// The bracket lasts until the return, so the changes the refresh makes reach the control together.
void TcxCustomDataController::Refresh() {
  ++FDataGeneration;
  UpdateScope update(*this);
  FDataControllerInfo->Refresh();
}

// --- change notification -------------------------------------------------------------------------
void TcxCustomDataController::Change(TcxDataControllerChanges AChanges) {
  ++FDataGeneration;
  FChanges += AChanges;
  CheckChanges();
}

void TcxCustomDataController::CheckChanges() {
  if (GetLockCount() != 0) return;
  // Called even when no change is waiting, so it runs at the end of every outermost bracket.
  Unlocked();
  if (FChanges.empty()) return;
  if (FStructureChanged) {
    // Cleared before the call, since LayoutChanged can lead back here. If that has already sent
    // everything, the Update() below finds an empty set and does nothing.
    FStructureChanged = false;
    LayoutChanged({lcStructure});
  }
  Update();
}

void TcxCustomDataController::Update() {
  if (FChanges.contains(dccSorting) && !FInOnSortingChanged && SortingReadsAgain()) {
    // The records read again in the new order go first, in a bracket: the
    // sort's own changes and those of the records read reach the control
    // as one change when it ends, not once before the read and once inside
    // it.
    FChanges -= dccSorting;
    BeginFullUpdate();
    // Its end reads the records again too: a read that fails there (the
    // database gone) reaches the caller rather than ending the process.
    rtl::ScopeClose end([this] { EndFullUpdate(); });
    // Other pending changes stay in FChanges and leave with the end of the bracket. With
    // dccSorting taken out above, that round does not enter this branch again.
    SortingChanged();
    return;
  }
  // The set is copied and emptied before anyone is told, so changes made by a handler wait for a
  // round of their own and are not wiped out.
  const TcxDataControllerChanges changes = FChanges;
  FChanges = {};
  // Only the widest of these three goes out: with dccData and dccLayout both set, the control gets
  // the data notification alone.
  if (changes.contains(dccData))
    DataNotification();
  else if (!(changes * TcxDataControllerChanges{dccLayout, dccDetail, dccSummary}).empty())
    LayoutNotification();
  else if (changes.contains(dccUpdateRecord))
    UpdateRecordNotification();
  if (changes.contains(dccFocus)) {
    // Read before FocusedNotification, which overwrites the previous focus with the current one.
    const int prevRecord = FDataControllerInfo->PrevFocusingInfo().RecordIndex;
    if (prevRecord != GetFocusedRecordIndex()) FocusedRecordMovedByRows(prevRecord);
    FocusedNotification();
  }
  if (changes.contains(dccSelection)) SelectionNotification();
  if (changes.contains(dccSearch)) NotifyControl(std::make_unique<TcxSearchChangedInfo>());
  if (changes.contains(dccBookmark)) NotifyControl(std::make_unique<TcxBookmarkChangedInfo>());
  if (changes.contains(dccGrouping)) GroupingChanged();
  if (changes.contains(dccSorting)) SortingChanged();
  if (changes.contains(dccGridMode)) DoGridModeChanged();
  if (changes.contains(dccFindFilter)) NotifyControl(std::make_unique<TcxFindFilterChangedInfo>());
  // A clone moved: the pattern (the view's detail level) refreshes its focus.
  if (changes.contains(dccSyncMasterPos) && GetDetailMode() == dcdmClone)
    if (TcxCustomDataController* pattern = GetPatternDataController()) pattern->UpdateFocused();
}

// The notification is freed on return, so a handler that wants to keep it must Clone() it. The
// flag gets its old value back even if the handler throws.
void TcxCustomDataController::NotifyControl(std::unique_ptr<TcxUpdateControlInfo> AInfo) {
  ++FDataGeneration;
  rtl::ScopedValue<bool> inNotify(FInNotifyControl, true);
  UpdateControl(AInfo.get());
}

void TcxCustomDataController::UpdateControl(TcxUpdateControlInfo* AInfo) {
  if (FOnUpdateControl) FOnUpdateControl(AInfo);
}

// -1 normally means no record; it counts as one only while the new item row is used for editing
// and IsNewItemRecord accepts it.
bool TcxCustomDataController::isNotedRecord(int ARecordIndex) const {
  return ARecordIndex != -1 || (FUseNewItemRowForEditing && IsNewItemRecord(ARecordIndex));
}

void TcxCustomDataController::DataNotification() {
  // Reset on the way out and not earlier, because DoDataChanged still reads the kind and the
  // indexes. It also happens when a handler throws.
  rtl::ScopeExit reset([this] { resetDataChangeInfo(); });
  TcxDataChangeInfo& info = FDataChangeInfo;
  // An incomplete description is widened step by step: a field change without an item becomes a
  // record change, and without a noted record that becomes dcTotal.
  if (info.Kind == dcField && info.ItemIndex == -1) info.Kind = dcRecord;
  if ((info.Kind == dcField || info.Kind == dcRecord) && !isNotedRecord(info.RecordIndex)) info.Kind = dcTotal;
  auto notification = std::make_unique<TcxDataChangedInfo>();
  notification->Kind = info.Kind;
  notification->ItemIndex = info.ItemIndex;
  notification->RecordIndex = info.RecordIndex;
  NotifyControl(std::move(notification));
  DoDataChanged();
}

void TcxCustomDataController::LayoutNotification() { NotifyControl(std::make_unique<TcxLayoutChangedInfo>()); }

void TcxCustomDataController::UpdateRecordNotification() {
  NotifyControl(std::make_unique<TcxUpdateRecordInfo>(GetFocusedRecordIndex()));
  // The record changed under the search: it starts again (not while the
  // search itself moves the focus: it is locked then).
  if (FSearch) FSearch->Cancel();
}

// Works on copies of both states and saves the current one before telling anybody. A handler that
// moves the focus again is then compared with the state just reported, not with the old one.
void TcxCustomDataController::FocusedNotification() {
  TcxCustomDataControllerInfo& info = *FDataControllerInfo;
  const TcxDataFocusingInfo prev = info.PrevFocusingInfo();
  const TcxDataFocusingInfo cur = info.FocusingInfo();
  const bool changedFlag = prev.Changed || cur.Changed;
  if (FSearch && prev.RecordIndex != cur.RecordIndex) FSearch->Cancel();
  info.SavePrevFocusingInfo();
  if (prev.RowIndex != cur.RowIndex)
    NotifyControl(std::make_unique<TcxFocusedRowChangedInfo>(prev.RowIndex, cur.RowIndex));
  // Skipped only when there was no record before, there is none now and neither state is flagged.
  // The same record in another row is therefore reported too.
  if (prev.RecordIndex >= 0 || cur.RecordIndex != -1 || changedFlag)
    NotifyControl(std::make_unique<TcxFocusedRecordChangedInfo>(prev.RecordIndex, cur.RecordIndex, prev.RowIndex,
                                                                cur.RowIndex, changedFlag));
}

// Names rows only when at most one was selected both before and after: row 2 followed by row 5
// gives {2, 5}. With several rows on either side the list is empty.
void TcxCustomDataController::SelectionNotification() {
  const int count = FDataControllerInfo->GetSelectedCount();
  FSelectionChangedInfo.SelectedCount = count;
  std::unique_ptr<TcxSelectionChangedInfo> notification;
  if (count <= 1) {
    FSelectionChangedInfo.RowIndex = count == 1 ? FDataControllerInfo->GetSelectedRowIndex(0) : -1;
    if (FPrevSelectionChangedInfo.SelectedCount <= 1)
      notification = TcxSelectionChangedInfo::CreateEx(
          FPrevSelectionChangedInfo.SelectedCount == 1 ? FPrevSelectionChangedInfo.RowIndex : -1,
          FSelectionChangedInfo.RowIndex);
  }
  if (!notification) notification = TcxSelectionChangedInfo::CreateEx(-1, -1);
  // Saved before the control is told, so a selection changed by its handler is measured against
  // this one.
  FPrevSelectionChangedInfo = FSelectionChangedInfo;
  NotifyControl(std::move(notification));
}

void TcxCustomDataController::BeforeGroupingNotification() {
  NotifyControl(std::make_unique<TcxGroupingChangingInfo>());
}

void TcxCustomDataController::SortingChanged() {
  if (FInOnSortingChanged || (FOwner && FOwner->ComponentState().contains(rtl::TComponentStateItem::csReading)))
    return;
  // A handler that sorts again does not come back in here, and Update() reads the same flag to
  // keep out of its re-reading branch.
  rtl::ScopedValue<bool> guard(FInOnSortingChanged, true);
  DoSortingChanged();
}

void TcxCustomDataController::GroupingChanged() {
  if (FOwner && FOwner->ComponentState().contains(rtl::TComponentStateItem::csReading)) return;
  DoGroupingChanged();
}

// Unlike a plain Change, this leaves a flag as well, which ForwardInfoChanges turns into
// dccSorting.
void TcxCustomDataController::SortingBySummaryChanged() {
  if (IsDestroying()) return;
  FSortingBySummaryChangedFlag = true;
  Change({dccSorting});
}

// AGridMode comes in as the mode so far and goes out as the mode after the provider has heard
// about the grouping.
void TcxCustomDataController::CheckMode(bool& AGridMode) {
  const bool wasGridMode = AGridMode;
  // Groups need every record: a dataset provider leaves its window while an
  // item is grouped.
  FProvider->SetLoadAllNeeded(GetGroupingItemCount() > 0);
  AGridMode = IsGridMode();
  if (AGridMode != wasGridMode) {
    RestructData();
    // Added straight to the set instead of through Change(), so nothing is sent from here; the
    // next check delivers it.
    FChanges += dccGridMode;
  }
}

// Concerns only a single selected row: its row number may have changed, and the next
// SelectionNotification would otherwise name the old one.
void TcxCustomDataController::CorrectPrevSelectionChangedInfo() {
  if (FPrevSelectionChangedInfo.SelectedCount != 1) return;
  FPrevSelectionChangedInfo.SelectedCount = GetSelectedCount();
  FPrevSelectionChangedInfo.RowIndex = FPrevSelectionChangedInfo.SelectedCount == 1 ? GetSelectedRowIndex(0) : -1;
}

// Translates what the controller info reports into what the control is told. One cause can give
// several changes: dcicFindFilter adds both dccData and dccFindFilter.
void TcxCustomDataController::ForwardInfoChanges(TcxDataControllerInfoChanges AInfoChanges) {
  TcxDataControllerChanges changes;
  if (AInfoChanges.contains(dcicSorting) || AInfoChanges.contains(dcicView)) changes += dccLayout;
  if (!(AInfoChanges * TcxDataControllerInfoChanges{dcicLoad, dcicGrouping, dcicExpanding, dcicFindFilter}).empty())
    changes += dccData;
  if (!(AInfoChanges * TcxDataControllerInfoChanges{dcicFocusedRow, dcicResetFocusedRow, dcicFocusedRecord}).empty())
    changes += dccFocus;
  if (AInfoChanges.contains(dcicSelection)) changes += dccSelection;
  if (AInfoChanges.contains(dcicFindFilter)) changes += dccFindFilter;
  if (AInfoChanges.contains(dcicSummary)) changes += dccSummary;
  if (FGroupingChangedFlag) changes += dccGrouping;
  if (FSortingChangedFlag || FSortingBySummaryChangedFlag) changes += dccSorting;
  // The flags are cleared before Change(), which may notify at once; flags set by a handler then
  // belong to the next round.
  FFilterChangedFlag = false;
  FGroupingChangedFlag = false;
  FSortingChangedFlag = false;
  FSortingBySummaryChangedFlag = false;
  Change(changes);
  FLoadedStorage = false;
}

// Merges each report with those not yet sent. A change of item 2 in record 7 followed by one of
// item 3 in the same record becomes a dcRecord change with item -1; a change in record 8 after
// that makes it dcTotal.
void TcxCustomDataController::DataChanged(TcxDataChange AKind, int AItemIndex, int ARecordIndex) {
  ++FDataGeneration;
  TcxDataChangeInfo& info = FDataChangeInfo;
  const bool structural = info.Kind == dcTotal || info.Kind == dcNew || info.Kind == dcDeleted;
  // Inside a bracket a reload already owed need not be asked for again: a
  // million values written in one bracket would otherwise each pay for it.
  // A source that says its records changed as a whole (rows added or taken
  // away) is read again each time: the records loaded before may be gone.
  const bool reloadOwed = FDataChangeInfoPending && info.Kind == dcTotal && GetLockCount() != 0 && AKind != dcTotal;
  if (isNotedRecord(info.RecordIndex) && ARecordIndex != info.RecordIndex) {
    info.Kind = dcTotal;
  } else if (FDataChangeInfoPending && structural && (AKind != info.Kind || ARecordIndex != info.RecordIndex)) {
    // Records came or went (or several changed) since the last notification:
    // the view must hear of all of them, so a later edit of one record must
    // not narrow the change to that record.
    info.Kind = dcTotal;
  } else if (AKind != dcField || info.ItemIndex == -1 || AItemIndex == info.ItemIndex) {
    info.Kind = AKind;
  } else {
    info.Kind = dcRecord;
    AItemIndex = -1;
  }
  FDataChangeInfoPending = true;
  info.ItemIndex = AItemIndex;
  info.RecordIndex = ARecordIndex;
  // A total change reads the storage again, now or when UnlockSourceReading is called. Anything
  // narrower keeps the loaded records and only refreshes the info built on them.
  if (info.Kind == dcTotal) {
    if (FSourceReadingLockCount > 0)
      FSourceReadingOwed = true;
    else if (!reloadOwed)
      UpdateStorage(false);
  } else {
    // After an insertion or a deletion the same index can stand for another record, so comparing
    // indexes alone would miss a change of focus.
    if (AKind == dcNew || AKind == dcDeleted) FDataControllerInfo->MarkFocusedRecordChanged();
    FDataControllerInfo->Refresh();
  }
  // A detail's records changed: the master's expand buttons may be stale.
  ResetMasterHasChildrenFlag();
}

// However many reads were put off, one is made at the last unlock. An unlock too many does not
// push the count below zero.
void TcxCustomDataController::UnlockSourceReading() {
  if (FSourceReadingLockCount > 0) --FSourceReadingLockCount;
  if (FSourceReadingLockCount > 0 || !FSourceReadingOwed) return;
  // Cleared before the read, so that a read put off while this one runs is not forgotten.
  FSourceReadingOwed = false;
  UpdateStorage(false);
}

void TcxCustomDataController::DoDataChanged() {
  // Leaves before the loading test, so with nobody listening no flag is kept for Loaded().
  if (IsDestroying() || !IsDataChangedListenersExist()) return;
  if (IsLoading()) {
    FDataChangedFlag = true;
    return;
  }
  FDataChangedFlag = false;
  NotifyDataChangedListeners();
}

void TcxCustomDataController::NotifyDataChangedListeners() {
  // A pattern fires none of its own events, but its registered listeners are still told below.
  if (!FIsPattern) {
    const TcxDataChangeInfo& info = FDataChangeInfo;
    if ((info.Kind == dcField || info.Kind == dcRecord) && isNotedRecord(info.RecordIndex) && FOnRecordChanged)
      FOnRecordChanged(this, info.RecordIndex, info.ItemIndex);
    fire(FOnDataChanged);
  }
  // While the provider locates a record in grid mode, the listeners are not told; the controller's
  // own events have already fired.
  if (IsGridMode() && FProvider->LocateCount() != 0) return;
  // A listener may remove itself while it is told.
  const std::vector<TNotifyEventItem> listeners = FDataChangedListeners;
  for (const TNotifyEventItem& item : listeners)
    if (item.Event) item.Event(this);
}

// --- listeners -----------------------------------------------------------------------------------
void TcxCustomDataController::AddDataChangedListener(TObject* AObject, TNotifyEvent AEvent) {
  // Duplicates are not filtered: a listener added twice is told twice.
  FDataChangedListeners.push_back(TNotifyEventItem{AObject, std::move(AEvent)});
}

// The object and the method must both match, and one entry goes per call, so a listener added
// twice must be removed twice. An unknown one is ignored.
void TcxCustomDataController::RemoveDataChangedListener(TObject* AObject, TNotifyEvent AEvent) {
  const auto it = std::find_if(FDataChangedListeners.begin(), FDataChangedListeners.end(),
                               [&](const TNotifyEventItem& item) {
                                 return item.Object == AObject && item.Event.code() == AEvent.code();
                               });
  if (it != FDataChangedListeners.end()) FDataChangedListeners.erase(it);
}

bool TcxCustomDataController::IsDataChangedListenersExist() const {
  return FOnDataChanged.assigned() || FOnRecordChanged.assigned() || !FDataChangedListeners.empty();
}

// The controller owns the link and the holder gets a bare pointer. Ref shows the holder whether
// the controller still exists, and the holder gives the link back through RemoveListenerLink.
TcxDataListenerLink* TcxCustomDataController::AddListenerLink() {
  FListenerLinks.push_back(std::make_unique<TcxDataListenerLink>());
  FListenerLinks.back()->Ref = this;
  return FListenerLinks.back().get();
}

// Frees the link whether or not its controller is alive, so the holder must drop its pointer
// afterwards. The controller comes from ALink->Ref, which is null once it has gone.
void TcxCustomDataController::RemoveListenerLink(TcxDataListenerLink* ALink) {
  if (ALink == nullptr) return;
  if (TcxCustomDataController* controller = ALink->Ref) {
    auto& links = controller->FListenerLinks;
    const auto it = std::find_if(links.begin(), links.end(), [ALink](const auto& l) { return l.get() == ALink; });
    if (it != links.end()) {
      links.erase(it);  // frees the link
      return;
    }
  }
  // The controller has gone and handed the link over to its holder.
  std::unique_ptr<TcxDataListenerLink> orphan(ALink);
}

// --- rows, focus and selection ---------------------------------------------------------------------
TcxRowInfo TcxCustomDataController::GetRowInfo(int ARowIndex) const { return FDataControllerInfo->GetRowInfo(ARowIndex); }

// ChangeFocusedRowIndex is in cxDataControllerFocus.cpp.

bool TcxCustomDataController::ChangeFocusedRecordIndex(int ARecordIndex) {
  // A record hidden in a collapsed group gets its group expanded.
  const int row = ARecordIndex >= 0 && ARecordIndex < GetRecordCount()
                      ? FDataControllerInfo->GetRowIndexByRecordIndex(ARecordIndex, true)
                      : FDataControllerInfo->GetRowIndexByRecordIndex(ARecordIndex);
  // A record without a row is refused, but -1 itself goes on as row -1, which asks for no focused
  // row.
  if (row == -1 && ARecordIndex != -1) return false;
  return ChangeFocusedRowIndex(row);
}

// Prefers the next row and takes the previous one at the end: of 5 rows, 2 gives 3 and 4 gives 3.
// A single row has no neighbour and gives -1.
int TcxCustomDataController::GetNearestRowIndex(int ARowIndex) const {
  const int rows = GetRowCount();
  if (ARowIndex < 0 || rows <= 1) return -1;
  return ARowIndex < rows - 1 ? ARowIndex + 1 : ARowIndex - 1;
}

void TcxCustomDataController::ClearSelection() { FDataControllerInfo->ClearSelection(); }

int TcxCustomDataController::GetNewItemRecordIndex() {
  // The record is made at the first request, and 0 means that there is none yet.
  if (FNewItemRecordIndex == 0) FNewItemRecordIndex = FDataStorage->AddInternalRecord();
  return FNewItemRecordIndex;
}

// The controller is active from the start; the call has to wait until the base constructor has
// built all the parts.
TcxDataController::TcxDataController(TComponent* AOwner) : TcxCustomDataController(AOwner) { ActiveChanged(true); }

TcxDataController::TcxDataController(TComponent* AOwner, const TcxDataControllerParts& AParts)
    : TcxCustomDataController(AOwner, AParts) {
  ActiveChanged(true);
}

// --- companions ---------------------------------------------------------------------------------
void TcxDataControllerNotifier::Notification(TComponent* AComponent, rtl::TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The notifier's own removal, which the controller's destructor causes, is not passed on.
  if (Operation == rtl::TOperation::opRemove && AComponent != this) FDataController->RemoveNotification(AComponent);
}

}  // namespace data
