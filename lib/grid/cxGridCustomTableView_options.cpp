// The record-based view's option objects, date-time handling and styles.
#include <algorithm>

#include "lib/core/cxFormats.h"
#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"

namespace grid {

using Kind = TcxGridViewChangeKind;

// A setter that stores a changed value and reports the given change kind.
#define CX_TABLE_SETTER(Class, Type, Name, ChangeKind)   \
  void Class::Set##Name(Type AValue) {                   \
    if (F##Name == AValue) return;                       \
    F##Name = AValue;                                    \
    Changed(ChangeKind);                                 \
  }
// The same for counts, which never go below 0.
#define CX_TABLE_COUNT_SETTER(Class, Name, ChangeKind)   \
  void Class::Set##Name(int AValue) {                    \
    AValue = std::max(AValue, 0);                        \
    if (F##Name == AValue) return;                       \
    F##Name = AValue;                                    \
    Changed(ChangeKind);                                 \
  }

// ---- behaviour ----------------------------------------------------------------------------------------------

void TcxCustomGridTableShowLockedStateImageOptions::Assign(rtl::TPersistent* Source) {
  // Both a null source and one of another class fail this cast. The four fields are then left as
  // they are, and the source still goes on to the base class below.
  if (auto* s = dynamic_cast<TcxCustomGridTableShowLockedStateImageOptions*>(Source)) {
    BestFit = s->BestFit;
    Filtering = s->Filtering;
    Grouping = s->Grouping;
    Sorting = s->Sorting;
  }
  TcxCustomGridShowLockedStateImageOptions::Assign(Source);
}

// The class value is a function that builds the options object for the view it is given. It
// captures nothing, so it holds no reference to this object and stays usable after it.
TcxGridShowLockedStateImageOptionsClass TcxCustomGridTableOptionsBehavior::GetShowLockedStateImageOptionsClass() {
  return [](TcxCustomGridView* AView) -> TcxCustomGridShowLockedStateImageOptions* {
    return rtl::Create<TcxCustomGridTableShowLockedStateImageOptions>(AView);
  };
}

using TB = TcxCustomGridTableOptionsBehavior;
// RecordScrollMode is the one option of this group that reports a layout change; the rest report a
// plain property change. A new option has to pick its kind by what it affects, because the setter
// tells the view nothing more. BestFitMaxRecordCount goes through the count setter, so -5 is
// stored as 0.
CX_TABLE_SETTER(TB, bool, AlwaysShowEditor, Kind::vcProperty)
CX_TABLE_COUNT_SETTER(TB, BestFitMaxRecordCount, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, CellHints, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, CopyCaptionsToClipboard, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, CopyRecordsToClipboard, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, DragDropText, Kind::vcProperty)
CX_TABLE_SETTER(TB, TcxGridDragFocusing, DragFocusing, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, DragHighlighting, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, DragOpening, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, DragScrolling, Kind::vcProperty)
CX_TABLE_SETTER(TB, TcxInplaceEditAutoHeight, EditAutoHeight, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, FocusCellOnCycle, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, FocusFirstCellOnNewRecord, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, GoToNextCellOnEnter, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, ImmediateEditor, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, IncSearch, Kind::vcProperty)
CX_TABLE_SETTER(TB, TcxCustomGridTableItem*, IncSearchItem, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, NavigatorHints, Kind::vcProperty)
CX_TABLE_SETTER(TB, bool, PullFocusing, Kind::vcProperty)
CX_TABLE_SETTER(TB, TcxRecordScrollMode, RecordScrollMode, Kind::vcLayout)
CX_TABLE_SETTER(TB, bool, RepaintVisibleRecordsOnScroll, Kind::vcProperty)

void TB::SetFocusCellOnTab(bool AValue) {
  // The equality test also keeps the site's key set from being rewritten when nothing changed.
  if (FFocusCellOnTab == AValue) return;
  // The flag is stored before the site is looked at, so a view that has no site still keeps the
  // value and still reports the change.
  FFocusCellOnTab = AValue;
  // The site handles Tab itself while cells take the focus on Tab.
  if (TcxGridSite* site = GridView()->Site()) {
    // The site's set is read, altered by the one key and written back as a whole. Building a new
    // set instead would drop the other keys the site already handles.
    lookandfeel::TcxKeys keys = site->Keys();
    if (AValue)
      keys += lookandfeel::TcxKey::kTab;
    else
      keys -= lookandfeel::TcxKey::kTab;
    site->SetKeys(keys);
  }
  Changed(Kind::vcProperty);
}

// Copying runs through the setters rather than the fields, so each option that differs reports its
// own change and the Tab option also updates the site's keys. Options that are already equal
// return early and report nothing.
void TB::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TB*>(Source)) {
    SetAlwaysShowEditor(s->AlwaysShowEditor());
    SetBestFitMaxRecordCount(s->BestFitMaxRecordCount());
    SetCellHints(s->CellHints());
    SetCopyCaptionsToClipboard(s->CopyCaptionsToClipboard());
    SetCopyRecordsToClipboard(s->CopyRecordsToClipboard());
    SetDragDropText(s->DragDropText());
    SetDragFocusing(s->DragFocusing());
    SetDragHighlighting(s->DragHighlighting());
    SetDragOpening(s->DragOpening());
    SetDragScrolling(s->DragScrolling());
    SetEditAutoHeight(s->EditAutoHeight());
    SetFocusCellOnCycle(s->FocusCellOnCycle());
    SetFocusCellOnTab(s->FocusCellOnTab());
    SetFocusFirstCellOnNewRecord(s->FocusFirstCellOnNewRecord());
    SetGoToNextCellOnEnter(s->GoToNextCellOnEnter());
    SetImmediateEditor(s->ImmediateEditor());
    SetIncSearch(s->IncSearch());
    // An item of the other view means nothing here; the same ID does.
    auto* view = static_cast<TcxCustomGridTableView*>(GridView());
    // A null item in the source clears the search item here. Otherwise the lookup uses the ID: if
    // the source searches in its item with ID 7, this view gets its own item with ID 7, or
    // whatever the lookup returns when it has none.
    SetIncSearchItem(s->IncSearchItem() ? view->FindItemByID(s->IncSearchItem()->ID()) : nullptr);
    SetNavigatorHints(s->NavigatorHints());
    SetPullFocusing(s->PullFocusing());
    SetRecordScrollMode(s->RecordScrollMode());
    SetRepaintVisibleRecordsOnScroll(s->RepaintVisibleRecordsOnScroll());
  }
  // The base class gets the source even if the cast failed, so options shared by other kinds of
  // view can still be copied from it.
  TcxCustomGridOptionsBehavior::Assign(Source);
}

// ---- customize -----------------------------------------------------------------------------------------------

using TC = TcxCustomGridTableOptionsCustomize;
// Filtering and quick customization report a size change, the other options of this group a
// property change. The drop-down count is limited to 0 or more before it is compared, so setting
// -1 on a stored 0 is no change.
CX_TABLE_SETTER(TC, bool, ItemFiltering, Kind::vcSize)
CX_TABLE_SETTER(TC, bool, ItemGrouping, Kind::vcProperty)
CX_TABLE_SETTER(TC, bool, ItemHiding, Kind::vcProperty)
CX_TABLE_SETTER(TC, bool, ItemMoving, Kind::vcProperty)
CX_TABLE_SETTER(TC, bool, ItemSorting, Kind::vcProperty)
CX_TABLE_SETTER(TC, bool, ItemsQuickCustomization, Kind::vcSize)
CX_TABLE_COUNT_SETTER(TC, ItemsQuickCustomizationMaxDropDownCount, Kind::vcProperty)
CX_TABLE_SETTER(TC, TcxGridQuickCustomizationReordering, ItemsQuickCustomizationReordering, Kind::vcProperty)

bool TC::SupportsItemsQuickCustomizationReordering() const {
  // Designing allows reordering whatever the options say. Otherwise an explicit qcrEnabled wins
  // even with ItemMoving off, while qcrDefault follows ItemMoving: default with moving off gives
  // false, default with moving on gives true. A value that is neither of the two gives false.
  return (GridView()->Site() && GridView()->Site()->IsDesigning()) ||
         FItemsQuickCustomizationReordering == TcxGridQuickCustomizationReordering::qcrEnabled ||
         (FItemsQuickCustomizationReordering == TcxGridQuickCustomizationReordering::qcrDefault && FItemMoving);
}

// Each value passes through its setter, so a source with several differences causes several change
// reports, one for each option that differs.
void TC::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TC*>(Source)) {
    SetItemFiltering(s->ItemFiltering());
    SetItemGrouping(s->ItemGrouping());
    SetItemHiding(s->ItemHiding());
    SetItemMoving(s->ItemMoving());
    SetItemSorting(s->ItemSorting());
    SetItemsQuickCustomization(s->ItemsQuickCustomization());
    SetItemsQuickCustomizationMaxDropDownCount(s->ItemsQuickCustomizationMaxDropDownCount());
    SetItemsQuickCustomizationReordering(s->ItemsQuickCustomizationReordering());
  }
  TcxCustomGridOptions::Assign(Source);
}

// ---- data --------------------------------------------------------------------------------------------------------

using TD = TcxCustomGridTableOptionsData;
// Editing alone reports a layout change in this group; the others report a property change.
CX_TABLE_SETTER(TD, bool, Appending, Kind::vcProperty)
CX_TABLE_SETTER(TD, bool, CancelOnExit, Kind::vcProperty)
CX_TABLE_SETTER(TD, bool, DeletingConfirmation, Kind::vcProperty)
CX_TABLE_SETTER(TD, bool, Deleting, Kind::vcProperty)
CX_TABLE_SETTER(TD, bool, Editing, Kind::vcLayout)
CX_TABLE_SETTER(TD, bool, Inserting, Kind::vcProperty)

void TD::Assign(rtl::TPersistent* Source) {
  // As with the other option groups, a source of a foreign class skips this block but still
  // reaches the base class.
  if (auto* s = dynamic_cast<TD*>(Source)) {
    SetAppending(s->Appending());
    SetCancelOnExit(s->CancelOnExit());
    SetDeleting(s->Deleting());
    SetDeletingConfirmation(s->DeletingConfirmation());
    SetEditing(s->Editing());
    SetInserting(s->Inserting());
  }
  TcxCustomGridOptionsData::Assign(Source);
}

// ---- selection ----------------------------------------------------------------------------------------------

using TS = TcxCustomGridTableOptionsSelection;
// The two Hide options report a layout change, since they decide what is drawn.
// UnselectFocusedRecordOnExit reports a property change only.
CX_TABLE_SETTER(TS, bool, HideFocusRectOnExit, Kind::vcLayout)
CX_TABLE_SETTER(TS, bool, HideSelection, Kind::vcLayout)
CX_TABLE_SETTER(TS, bool, UnselectFocusedRecordOnExit, Kind::vcProperty)

void TS::SetCellSelect(bool AValue) {
  if (FCellSelect == AValue) return;
  // The new value is in place before the controller is called, so code reached through the focus
  // change already sees it.
  FCellSelect = AValue;
  auto* view = static_cast<TcxCustomGridTableView*>(GridView());
  // Without a controller there is no focused item to move, and only the flag and the change report
  // remain. With one, turning the option on looks for an item to focus from index -1, the place
  // before item 0; turning it off leaves no item focused.
  if (TcxCustomGridTableController* controller = view->Controller()) {
    if (AValue)
      controller->FocusNextItem(-1, true);
    else
      controller->SetFocusedItem(nullptr);
  }
  Changed(Kind::vcProperty);
}

void TS::SetInvertSelect(bool AValue) {
  if (FInvertSelect == AValue) return;
  // Unlike SetCellSelect this leaves the focus alone. It changes only how the selection looks,
  // hence the layout change.
  FInvertSelect = AValue;
  Changed(Kind::vcLayout);
}

// The setting has no field in this class: the data controller holds it, and a view without one
// reads as false. Code that changes it directly on the data controller is therefore seen here at
// once.
bool TS::MultiSelect() const {
  auto* dc = GridView()->DataController();
  return dc && dc->MultiSelect();
}

void TS::SetMultiSelect(bool AValue) {
  auto* dc = GridView()->DataController();
  // With no data controller there is nowhere to keep the value, so the call ends without storing
  // or reporting anything.
  if (!dc || dc->MultiSelect() == AValue) return;
  dc->SetMultiSelect(AValue);
  Changed(Kind::vcProperty);
}

void TS::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TS*>(Source)) {
    SetCellSelect(s->CellSelect());
    SetHideFocusRectOnExit(s->HideFocusRectOnExit());
    SetHideSelection(s->HideSelection());
    SetInvertSelect(s->InvertSelect());
    // This reads the source view's data controller and writes to this view's. A source that has
    // none reads as false and so turns multiple selection off here.
    SetMultiSelect(s->MultiSelect());
    SetUnselectFocusedRecordOnExit(s->UnselectFocusedRecordOnExit());
  }
  TcxCustomGridOptionsSelection::Assign(Source);
}

// ---- view ------------------------------------------------------------------------------------------------------------

using TV = TcxCustomGridTableOptionsView;
// Options that alter the room a cell, caption or button needs report a size change; those that
// alter only how text or focus is drawn report a layout change. The editor's border colour is a
// plain property change. Negative line counts and navigator offsets are stored as 0.
CX_TABLE_SETTER(TV, bool, CellAutoHeight, Kind::vcSize)
CX_TABLE_SETTER(TV, bool, CellEndEllipsis, Kind::vcLayout)
CX_TABLE_COUNT_SETTER(TV, CellTextMaxLineCount, Kind::vcSize)
CX_TABLE_SETTER(TV, TColor, EditAutoHeightBorderColor, Kind::vcProperty)
CX_TABLE_SETTER(TV, bool, FocusRect, Kind::vcLayout)
CX_TABLE_SETTER(TV, bool, ItemCaptionAutoHeight, Kind::vcSize)
CX_TABLE_SETTER(TV, bool, ItemCaptionEndEllipsis, Kind::vcLayout)
CX_TABLE_SETTER(TV, TcxGridItemFilterButtonShowMode, ItemFilterButtonShowMode, Kind::vcSize)
CX_TABLE_COUNT_SETTER(TV, NavigatorOffset, Kind::vcSize)
CX_TABLE_SETTER(TV, TcxGridShowEditButtons, ShowEditButtons, Kind::vcSize)
CX_TABLE_SETTER(TV, TcxGridShowItemFilterButtons, ShowItemFilterButtons, Kind::vcSize)

String TV::NoDataToDisplayInfoText() const {
  // The flag decides, not the text being empty, because an empty text may have been set on
  // purpose. The resource string is looked up at each call instead of being kept.
  return FIsNoDataToDisplayInfoTextAssigned ? FNoDataToDisplayInfoText
                                            : core::cxGetResourceString(&scxGridNoDataInfoText);
}

void TV::SetNoDataToDisplayInfoText(const String& AValue) {
  // The built-in text is never stored, so a translation shows through; an
  // empty text is a text of its own: the view shows nothing.
  const bool assigned = AValue != String(scxGridNoDataInfoText.Text);
  // Two cases end with an empty stored text: the built-in text gives assigned false, and an empty
  // text gives assigned true. Only the flag tells them apart afterwards.
  const String stored = assigned ? AValue : String();
  // Both fields have to be compared. Going from the built-in text to an empty one leaves the
  // stored text empty on both sides and changes the flag alone, so a test of the text only would
  // miss it.
  if (FIsNoDataToDisplayInfoTextAssigned == assigned && FNoDataToDisplayInfoText == stored) return;
  FIsNoDataToDisplayInfoTextAssigned = assigned;
  FNoDataToDisplayInfoText = stored;
  Changed(Kind::vcLayout);
}

// The colour is asked from the current painter at each call, so a changed look and feel takes
// effect without anything to reset here.
TColor TV::GetGridLineColor() const { return LookAndFeelPainter()->DefaultGridLineColor(); }

void TV::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TV*>(Source)) {
    SetCellAutoHeight(s->CellAutoHeight());
    SetCellEndEllipsis(s->CellEndEllipsis());
    SetCellTextMaxLineCount(s->CellTextMaxLineCount());
    SetEditAutoHeightBorderColor(s->EditAutoHeightBorderColor());
    SetFocusRect(s->FocusRect());
    SetItemCaptionAutoHeight(s->ItemCaptionAutoHeight());
    SetItemCaptionEndEllipsis(s->ItemCaptionEndEllipsis());
    SetItemFilterButtonShowMode(s->ItemFilterButtonShowMode());
    SetNavigatorOffset(s->NavigatorOffset());
    // The text and its flag are copied as a pair, past the setter. The source's getter would
    // return the translated text for an unassigned one, and the setter, which compares with the
    // built-in text, would then take a translation for a text of the user's.
    FNoDataToDisplayInfoText = s->FNoDataToDisplayInfoText;
    FIsNoDataToDisplayInfoTextAssigned = s->FIsNoDataToDisplayInfoTextAssigned;
    SetShowEditButtons(s->ShowEditButtons());
    SetShowItemFilterButtons(s->ShowItemFilterButtons());
  }
  TcxCustomGridOptionsView::Assign(Source);
}

// ---- background bitmaps -------------------------------------------------------------------------------------

void TcxCustomGridTableBackgroundBitmaps::Assign(rtl::TPersistent* Source) {
  // The two bitmaps added by this class are copied here, and the remaining ones are left to the
  // base class.
  if (auto* s = dynamic_cast<TcxCustomGridTableBackgroundBitmaps*>(Source)) {
    SetValue(bbContent, s->GetValue(bbContent));
    SetValue(bbFilterBox, s->GetValue(bbFilterBox));
  }
  TcxCustomGridBackgroundBitmaps::Assign(Source);
}

// Links a bitmap's index to the style that belongs to it. A new bitmap of this class needs a case
// here, or its index goes to the base class, which knows only its own.
int TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  switch (Index) {
    case bbContent: return TcxCustomGridTableViewStyles::vsContent;
    case bbFilterBox: return TcxCustomGridTableViewStyles::vsFilterBox;
    default: return TcxCustomGridBackgroundBitmaps::GetBitmapStyleIndex(Index);
  }
}

// ---- date-time handling -----------------------------------------------------------------------------------

using TH = TcxCustomGridTableDateTimeHandling;
// The formats and the two format switches report a size change, as they alter the text that cells
// show. Filters reports a property change only.
CX_TABLE_SETTER(TH, String, DateFormat, Kind::vcSize)
CX_TABLE_SETTER(TH, TcxGridDateTimeFilters, Filters, Kind::vcProperty)
CX_TABLE_SETTER(TH, String, HourFormat, Kind::vcSize)
CX_TABLE_SETTER(TH, String, MonthFormat, Kind::vcSize)
CX_TABLE_SETTER(TH, bool, UseLongDateFormat, Kind::vcSize)
CX_TABLE_SETTER(TH, bool, UseShortTimeFormat, Kind::vcSize)
CX_TABLE_SETTER(TH, String, YearFormat, Kind::vcSize)

void TH::SetGrouping(TcxGridDateTimeGrouping AValue) {
  // The default is turned into its real value before the comparison. Setting dtgDefault while
  // dtgByDateAndTime is stored is therefore no change, and dtgDefault is not stored through this
  // setter.
  if (AValue == TcxGridDateTimeGrouping::dtgDefault) AValue = TcxGridDateTimeGrouping::dtgByDateAndTime;
  if (FGrouping == AValue) return;
  FGrouping = AValue;
  GroupingChanged();
}

// Tells the view's items that their date grouping has to be worked out anew. With no items there
// is nobody to tell, so the view gets a plain property change instead.
void TH::GroupingChanged() {
  auto* view = static_cast<TcxCustomGridTableView*>(GridView());
  if (view->ItemCount() == 0) {
    Changed(Kind::vcProperty);
    return;
  }
  // The update lock joins the reports of the items into one. TryFinally releases it even if an
  // item throws; a lock left behind would keep the view from updating.
  view->BeginUpdate();
  TryFinally(
      [view] {
        // The count is read again on every pass, so the loop stays within range if an item's
        // reaction alters the number of items.
        for (int i = 0; i < view->ItemCount(); ++i) view->Items(i)->DateTimeGroupingChanged();
      },
      [view] { view->EndUpdate(); });
}

void TH::SetIgnoreTimeForFiltering(bool AValue) {
  if (FIgnoreTimeForFiltering == AValue) return;
  FIgnoreTimeForFiltering = AValue;
  // The option changes which records match a filter, so the data is refreshed instead of a change
  // being reported to the view. Without a data controller the flag is stored and nothing else
  // happens.
  if (data::TcxCustomDataController* dc = GridView()->DataController()) dc->Refresh();
}

// A format of its own comes first, then the system's long date format if that is switched on. With
// FDateFormat "dd.MM" the switch has no effect; with neither the result is empty, and the caller
// has to handle that.
String TH::GetDateFormat() const {
  if (!FDateFormat.empty()) return FDateFormat;
  return FUseLongDateFormat ? core::dxFormatSettings()->LongDateFormat : String();
}

String TH::GetHourFormat() const {
  // The same order as for dates: the stored format, the system's short time format if wanted, or
  // an empty result.
  if (!FHourFormat.empty()) return FHourFormat;
  return FUseShortTimeFormat ? core::dxFormatSettings()->ShortTimeFormat : String();
}

// Month and year have no switch: an empty format falls back to a resource string, so a translation
// may bring its own order of month and year.
String TH::GetMonthFormat() const {
  return FMonthFormat.empty() ? core::cxGetResourceString(&scxGridMonthFormat) : FMonthFormat;
}

String TH::GetYearFormat() const {
  return FYearFormat.empty() ? core::cxGetResourceString(&scxGridYearFormat) : FYearFormat;
}

// The base class is assigned first here. SetGrouping may regroup each item and
// SetIgnoreTimeForFiltering may refresh the data, so assigning a differing source can cost far
// more than copying fields.
void TH::Assign(rtl::TPersistent* Source) {
  TcxCustomGridOptions::Assign(Source);
  if (auto* s = dynamic_cast<TH*>(Source)) {
    SetDateFormat(s->DateFormat());
    SetFilters(s->Filters());
    SetGrouping(s->Grouping());
    SetHourFormat(s->HourFormat());
    SetIgnoreTimeForFiltering(s->IgnoreTimeForFiltering());
    SetMonthFormat(s->MonthFormat());
    SetUseLongDateFormat(s->UseLongDateFormat());
    SetUseShortTimeFormat(s->UseShortTimeFormat());
    SetYearFormat(s->YearFormat());
  }
}

#undef CX_TABLE_SETTER
#undef CX_TABLE_COUNT_SETTER

// ---- view styles -------------------------------------------------------------------------------------------------

TcxCustomGridTableView* TcxCustomGridTableViewStyles::TableView() const {
  // An unchecked cast: these styles have to belong to a record-based view.
  return static_cast<TcxCustomGridTableView*>(GetGridView());
}

// Supplies the look of a style index for which no style decides. The base class fills the
// parameters first and the switch then replaces colours, so the font stays as the base left it
// unless a case sets it. AData must be null or point to a TcxGridCellPos; a record passed directly
// would be misread.
void TcxCustomGridTableViewStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  TcxCustomGridViewStyles::GetDefaultViewParams(Index, AData, AParams);
  lookandfeel::TcxCustomLookAndFeelPainter* p = LookAndFeelPainter();
  auto* cell = static_cast<TcxGridCellPos*>(AData);
  switch (Index) {
    case vsContent:
      // With a record the call repeats once with the even or odd index: record 4 takes the even
      // colours, record 7 the odd ones. Those cases do not call back, so it goes no deeper.
      // Without a record the neutral content colours are used.
      if (cell && cell->GridRecord) {
        // Records alternate their default colours by their index.
        GetDefaultViewParams(cell->GridRecord->Index() % 2 == 0 ? vsContentEven : vsContentOdd, AData, AParams);
      } else {
        AParams.Color = p->DefaultContentColor();
        AParams.TextColor = p->DefaultContentTextColor();
      }
      break;
    case vsContentEven:
      AParams.Color = p->DefaultContentEvenColor();
      AParams.TextColor = p->DefaultContentTextColor();
      break;
    case vsContentOdd:
      AParams.Color = p->DefaultContentOddColor();
      AParams.TextColor = p->DefaultContentTextColor();
      break;
    case vsFilterBox:
      AParams.Color = p->DefaultFilterBoxColor();
      AParams.TextColor = p->DefaultFilterBoxTextColor();
      break;
    case vsInactive:
    case vsSelection:
      // The cell's content look is fetched first for its font, then both colours are replaced, so
      // a selected cell keeps the font of its content. This does not loop, because content
      // parameters do not ask for the selection's.
      if (cell) GetCellContentParams(cell->GridRecord, cell->Item, AParams);
      AParams.Color = Index == vsInactive ? p->DefaultInactiveColor() : p->DefaultSelectionColor();
      AParams.TextColor = Index == vsInactive ? p->DefaultInactiveTextColor() : p->DefaultSelectionTextColor();
      break;
    case vsIncSearch:
    case vsSearchResultHighlight:
      // clDefault marks these two as having no colour of their own.
      AParams.Color = ui::clDefault;
      AParams.TextColor = ui::clDefault;
      break;
    case vsNavigator:
      AParams.Color = p->DefaultGridDetailsSiteColor();
      AParams.TextColor = p->DefaultHeaderTextColor();
      break;
    case vsNavigatorInfoPanel:
      AParams.Color = p->DefaultContentColor();
      AParams.TextColor = p->DefaultContentTextColor();
      break;
    case vsFindPanel:
      AParams.Color = p->DefaultFilterBoxColor();
      AParams.TextColor = p->DefaultContentTextColor();
      break;
    // Other indexes keep what the base class filled in.
    default: break;
  }
}

void TcxCustomGridTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                    core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* eventStyle = nullptr;
  // The handler is asked only when there is a record, and it may leave the style null. Its answer
  // is handed on to GetViewParams in either branch below.
  if (ARecord && FOnGetContentStyle) FOnGetContentStyle(TableView(), ARecord, AItem, eventStyle);
  // A local that is passed by address as AData; it is valid only during the calls below and must
  // not be kept.
  TcxGridCellPos pos{ARecord, AItem};
  if (ARecord) {
    const int parity = ARecord->Index() % 2 == 0 ? vsContentEven : vsContentOdd;
    // An even or odd style that has been set goes before the general content style. For record 3
    // with only vsContent set, the odd test fails and vsContent is used; with no style at all,
    // vsContent still ends in alternating colours through the defaults.
    if (GetStyle(parity)) {
      GetViewParams(parity, &pos, AParams, eventStyle);
      return;
    }
  }
  GetViewParams(vsContent, &pos, AParams, eventStyle);
}

void TcxCustomGridTableViewStyles::GetDataCellContentParams(TcxCustomGridRecord* ARecord,
                                                            TcxCustomGridTableItem* AItem,
                                                            core::TcxViewParams& AParams) {
  // A cell with an item asks the item's styles first, and these return to the view's record
  // content when the item has none. Without an item the record's content is used at once.
  if (!AItem)
    GetRecordContentParams(ARecord, AItem, AParams);
  else
    AItem->Styles()->GetContentParams(ARecord, AParams);
}

void TcxCustomGridTableViewStyles::GetCellContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                        core::TcxViewParams& AParams) {
  GetDataCellContentParams(ARecord, AItem, AParams);
}

void TcxCustomGridTableViewStyles::GetSelectionParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                      core::TcxViewParams& AParams) {
  TcxGridCellPos pos{ARecord, AItem};
  const bool active = TableView()->DrawRecordActive(ARecord);
  // A null record passes null data, so the defaults skip the cell's content look. The index
  // depends on whether the view draws the record as active.
  GetViewParams(active ? vsSelection : vsInactive, ARecord ? &pos : nullptr, AParams);
  // The content look fetched for the selection may bring a background bitmap with it, and that
  // would cover the selection colour.
  AParams.Bitmap = nullptr;
}

void TcxCustomGridTableViewStyles::GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                     core::TcxViewParams& AParams, bool AIgnoreSelection) {
  // Selection is tested first because it replaces the content's colours. With AIgnoreSelection set
  // the view is not asked at all.
  if (!AIgnoreSelection && TableView()->DrawDataCellSelected(ARecord, AItem))
    GetSelectionParams(ARecord, AItem, AParams);
  else
    GetDataCellContentParams(ARecord, AItem, AParams);
}

void TcxCustomGridTableViewStyles::GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                     core::TcxViewParams& AParams, bool AIgnoreSelection,
                                                     TcxGridDataCellParamsCache* ACache) {
  // A style event may answer differently for every record: asked each time.
  if (!ACache || !ARecord || !AItem || FOnGetContentStyle || AItem->Styles()->OnGetContentStyle()) {
    GetDataCellParams(ARecord, AItem, AParams, AIgnoreSelection);
    return;
  }
  TcxCustomGridTableView* view = TableView();
  using Look = TcxGridDataCellParamsCache::Look;
  Look look = Look::lkContent;
  if (!AIgnoreSelection && view->DrawDataCellSelected(ARecord, AItem))
    look = view->DrawRecordActive(ARecord) ? Look::lkSelectedActive : Look::lkSelectedInactive;
  // The key holds the item, its index, the record's parity and the look. Without events these
  // settle the result: records 2 and 8 of one item share an entry while record 3 needs another. If
  // the parameters ever come to depend on more of the record, the key has to grow with them.
  const bool even = ARecord->Index() % 2 == 0;
  const int index = AItem->Index();
  if (const core::TcxViewParams* kept = ACache->Find(AItem, index, even, look)) {
    AParams = *kept;
    return;
  }
  if (look == Look::lkContent)
    GetDataCellContentParams(ARecord, AItem, AParams);
  else
    GetSelectionParams(ARecord, AItem, AParams);
  // Nothing here removes entries. Whoever passes the cache decides how long they live, and must
  // not keep them beyond a change of styles.
  ACache->Add(AItem, index, even, look, AParams);
}

void TcxCustomGridTableViewStyles::SetOnGetContentStyle(const TcxGridGetCellStyleEvent& AValue) {
  if (FOnGetContentStyle == AValue) return;
  FOnGetContentStyle = AValue;
  // The styles may exist without a view; the handler is then stored and nobody is told.
  if (TcxCustomGridView* view = GetGridView()) view->Changed(Kind::vcProperty);
}

void TcxCustomGridTableViewStyles::Assign(rtl::TPersistent* Source) {
  TcxCustomGridViewStyles::Assign(Source);
  if (auto* s = dynamic_cast<TcxCustomGridTableViewStyles*>(Source)) {
    // The loop covers the whole range from vsContent to vsLast, so a style index added inside it
    // is copied without a change here. One added after vsLast would be missed.
    for (int i = vsContent; i <= vsLast; ++i) SetStyle(i, s->GetStyle(i));
    SetOnGetContentStyle(s->OnGetContentStyle());
  }
}

// ---- item styles -----------------------------------------------------------------------------------------------------

TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles(TcxCustomGridTableItem* AItem)
    : TcxCustomGridStyles(AItem), FItem(AItem) {}

// The view is found through the item each time, so it follows the item and is null when the item
// has none.
TcxCustomGridView* TcxCustomGridTableItemStyles::GetGridView() const { return FItem->GridView(); }

void TcxCustomGridTableItemStyles::Changed(int Index) {
  lookandfeel::TcxStyles::Changed(Index);
  // A style can bring another font, which changes the room the text needs, so the item reports a
  // size change.
  FItem->Changed(TcxGridTableItemChange::ticSize);
}

void TcxCustomGridTableItemStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  // AData is the record itself here, not a cell position as in the view's styles. The item is
  // added in the call, and the view's styles build the position from both. An item outside a view
  // falls through to the base class.
  if (Index == isContent && FItem->GridView()) {
    // Without a style of its own the item looks like its record's content.
    FItem->GridView()->Styles()->GetRecordContentParams(static_cast<TcxCustomGridRecord*>(AData), FItem, AParams);
    return;
  }
  TcxCustomGridStyles::GetDefaultViewParams(Index, AData, AParams);
}

void TcxCustomGridTableItemStyles::GetContentParams(TcxCustomGridRecord* ARecord, core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* eventStyle = nullptr;
  if (ARecord && FOnGetContentStyle) FOnGetContentStyle(FItem->GridView(), ARecord, FItem, eventStyle);
  // The record goes along as AData because GetDefaultViewParams above casts it back to a record.
  GetViewParams(isContent, ARecord, AParams, eventStyle);
}

void TcxCustomGridTableItemStyles::SetOnGetContentStyle(const TcxGridGetCellStyleEvent& AValue) {
  if (FOnGetContentStyle == AValue) return;
  FOnGetContentStyle = AValue;
  // A new handler reports a property change, whereas a new style reports a size change through
  // Changed.
  FItem->Changed(TcxGridTableItemChange::ticProperty);
}

// The content style is copied by reference to the source's style through its setter, and the
// handler follows; the base class has taken its share before.
void TcxCustomGridTableItemStyles::Assign(rtl::TPersistent* Source) {
  TcxCustomGridStyles::Assign(Source);
  if (auto* s = dynamic_cast<TcxCustomGridTableItemStyles*>(Source)) {
    SetContent(s->Content());
    SetOnGetContentStyle(s->OnGetContentStyle());
  }
}

}  // namespace grid
