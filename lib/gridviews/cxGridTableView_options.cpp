// The table view's settings: options, special rows, preview, edit form
// settings, background bitmaps, navigator, styles and summary items.
#include <algorithm>

#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/grid/cxGridStrs.h"
#include "lib/gridviews/cxGridRows.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/gridviews/cxGridTableViewInfo.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/colors.h"
#include "platform/ui/forms.h"
#include "platform/rtl/cached_cast.h"

namespace gridviews {

using Kind = grid::TcxGridViewChangeKind;

// Defines a setter for the field F plus the name. Setting the value already held does nothing, so
// the view is notified just for real changes. The last argument is the kind of change reported to
// the view. Use it for settings that need no range check and no other side effect.
#define CX_GRIDVIEWS_SETTER(Class, Type, Name, ChangeKind) \
  void Class::Set##Name(Type AValue) {                     \
    if (F##Name == AValue) return;                         \
    F##Name = AValue;                                      \
    Changed(ChangeKind);                                   \
  }

namespace {
// Shared by the option classes below to reach their table view. The result can be null, for
// options that have no table view, and the callers handle that case themselves.
TcxGridTableView* optionsTableView(grid::TcxCustomGridView* AView) { return rtl::CachedCast<TcxGridTableView>(AView); }
}  // namespace

// ---- edit form settings -----------------------------------------------------------------------------------

TcxGridTableView* TcxGridEditFormOptions::TableView() const { return optionsTableView(GridView()); }

// The settings of this class are kept in the view's edit form, not here. Without a view or a form
// the getters fall back to fixed values and the setters do nothing.
TcxGridTableViewInplaceEditForm* TcxGridEditFormOptions::Form() const {
  TcxGridTableView* view = TableView();
  return view ? view->InplaceEditForm() : nullptr;
}

// Before the view made its form the settings read as the form's defaults.
int TcxGridEditFormOptions::DefaultColumnCount() const { return Form() ? Form()->DefaultColumnCount() : 2; }
// Without a form this reads as false.
bool TcxGridEditFormOptions::ItemHotTrack() const { return Form() && Form()->ItemHotTrack(); }
TcxGridMasterRowDblClickAction TcxGridEditFormOptions::MasterRowDblClickAction() const {
  return Form() ? Form()->MasterRowDblClickAction() : TcxGridMasterRowDblClickAction::dcaSwitchExpandedState;
}
TcxGridInplaceEditFormStretch TcxGridEditFormOptions::DefaultStretch() const {
  return Form() ? Form()->DefaultStretch() : TcxGridInplaceEditFormStretch::fsNone;
}
// Without a form this reads as true, hence the negated test, the other way round from
// ItemHotTrack.
bool TcxGridEditFormOptions::UseDefaultLayout() const { return !Form() || Form()->UseDefaultLayout(); }

void TcxGridEditFormOptions::SetDefaultColumnCount(int AValue) {
  TcxGridTableViewInplaceEditForm* form = Form();
  // The value is raised to at least 1 before it is compared, so setting 0 on a form that already
  // has one column counts as no change.
  AValue = std::max(AValue, 1);
  if (!form || form->DefaultColumnCount() == AValue) return;
  // An open form has to close before its column count changes. If it refuses, the setting keeps
  // its old value and the caller is not told.
  if (form->Visible() && !form->Close(true)) return;
  form->SetDefaultColumnCountValue(AValue);
  form->Changed(false);
}

// Unlike the column count and the stretch, this is applied to an open form without closing it.
void TcxGridEditFormOptions::SetItemHotTrack(bool AValue) {
  TcxGridTableViewInplaceEditForm* form = Form();
  if (!form || form->ItemHotTrack() == AValue) return;
  form->SetItemHotTrackValue(AValue);
  form->Changed(false);
}

void TcxGridEditFormOptions::SetMasterRowDblClickAction(TcxGridMasterRowDblClickAction AValue) {
  TcxGridTableViewInplaceEditForm* form = Form();
  if (!form || form->MasterRowDblClickAction() == AValue) return;
  form->SetMasterRowDblClickActionValue(AValue);
  form->Changed(false);
}

void TcxGridEditFormOptions::SetDefaultStretch(TcxGridInplaceEditFormStretch AValue) {
  TcxGridTableViewInplaceEditForm* form = Form();
  if (!form || form->DefaultStretch() == AValue) return;
  // As with the column count, a form that refuses to close blocks the change.
  if (form->Visible() && !form->Close(true)) return;
  form->SetDefaultStretchValue(AValue);
  form->Changed(false);
}

// Switching back to the default layout at design time asks the user first, and any answer but yes
// leaves the setting alone. The question is skipped while the view loads and while Assign copies
// settings, so neither is interrupted by a dialog. Turning the default layout off does not ask.
void TcxGridEditFormOptions::SetUseDefaultLayout(bool AValue) {
  TcxGridTableViewInplaceEditForm* form = Form();
  if (!form || form->UseDefaultLayout() == AValue) return;
  // The form was reached through this view, so the view cannot be null once the form is known to
  // exist.
  TcxGridTableView* view = TableView();
  if (AValue && view->ComponentState().contains(rtl::TComponentStateItem::csDesigning) && !view->IsLoading() && !FAssigning &&
      ui::MessageDlg(core::cxGetResourceString(&scxGridInplaceEditFormRevertLayoutQuery), ui::TMsgDlgType::mtWarning,
                     ui::mbYesNo) != ui::mrYes)
    return;
  form->SetUseDefaultLayoutValue(AValue);
  form->Changed(false);
}

// Copies through the setters, so their rules hold here too: without a form in the target nothing
// is taken over, and an open form that refuses to close keeps its column count and stretch.
void TcxGridEditFormOptions::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridEditFormOptions*>(Source)) {
    // ItemHotTrack stays the target's own.
    FAssigning = true;
    // FAssigning keeps SetUseDefaultLayout from asking the user. It has to be lowered on the
    // failure path as well, or later changes at design time would go through without the question;
    // the exception is then passed on.
    try {
      SetDefaultColumnCount(s->DefaultColumnCount());
      SetMasterRowDblClickAction(s->MasterRowDblClickAction());
      SetDefaultStretch(s->DefaultStretch());
      SetUseDefaultLayout(s->UseDefaultLayout());
    } catch (...) {
      FAssigning = false;
      throw;
    }
    FAssigning = false;
  }
  grid::TcxCustomGridOptions::Assign(Source);
}

// ---- behaviour --------------------------------------------------------------------------------------------

TcxGridTableView* TcxGridTableOptionsBehavior::TableView() const { return optionsTableView(GridView()); }

// Of these four settings, FixedGroups is the one reported as a size change.
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsBehavior, bool, ColumnHeaderHints, Kind::vcProperty)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsBehavior, bool, CopyPreviewToClipboard, Kind::vcProperty)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsBehavior, bool, ExpandMasterRowOnDblClick, Kind::vcProperty)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsBehavior, bool, FixedGroups, Kind::vcSize)

void TcxGridTableOptionsBehavior::SetEditMode(TcxGridEditMode AValue) {
  if (FEditMode == AValue) return;
  TcxGridTableView* view = TableView();
  TcxGridTableViewInplaceEditForm* form = view ? view->InplaceEditForm() : nullptr;
  // A form still open under the old mode must close first. If it refuses, the mode stays as it was
  // and nothing else happens.
  if (form && form->Visible() && !form->Close(true)) return;
  FEditMode = AValue;
  // In a mode without the in-place form, the double click action returns to switching the expanded
  // state, which is also what the settings read as when there is no form.
  if (view && !IsInplaceEditFormMode())
    view->EditForm()->SetMasterRowDblClickAction(TcxGridMasterRowDblClickAction::dcaSwitchExpandedState);
  // A view that is being destroyed, or is missing, gets the stored value and nothing more.
  if (view && !view->IsDestroying()) {
    data::TcxCustomDataController* dc = view->DataController();
    // An edit in progress is cancelled, not posted, before the size change is reported, so it does
    // not carry on under the new mode.
    if (dc->IsEditing()) dc->Cancel();
    Changed(Kind::vcSize);
  }
}

grid::TcxGridShowLockedStateImageOptionsClass TcxGridTableOptionsBehavior::GetShowLockedStateImageOptionsClass() {
  return [](grid::TcxCustomGridView* AView) -> grid::TcxCustomGridShowLockedStateImageOptions* {
    return rtl::Create<TcxGridTableShowLockedStateImageOptions>(AView);
  };
}

// The copy goes through the setters, so each real difference is reported. Taking over the edit
// mode can also close an open form and cancel an edit, and a form that refuses to close keeps the
// old mode. The base options follow last.
void TcxGridTableOptionsBehavior::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridTableOptionsBehavior*>(Source)) {
    SetColumnHeaderHints(s->ColumnHeaderHints());
    SetCopyPreviewToClipboard(s->CopyPreviewToClipboard());
    SetEditMode(s->EditMode());
    SetExpandMasterRowOnDblClick(s->ExpandMasterRowOnDblClick());
    SetFixedGroups(s->FixedGroups());
  }
  grid::TcxCustomGridTableOptionsBehavior::Assign(Source);
}

// ---- customize -------------------------------------------------------------------------------------------

TcxGridTableView* TcxGridTableOptionsCustomize::TableView() const { return optionsTableView(GridView()); }

CX_GRIDVIEWS_SETTER(TcxGridTableOptionsCustomize, bool, ColumnHidingOnGrouping, Kind::vcProperty)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsCustomize, bool, ColumnHorzSizing, Kind::vcLayout)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsCustomize, bool, DataRowSizing, Kind::vcProperty)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsCustomize, bool, GroupRowSizing, Kind::vcProperty)

void TcxGridTableOptionsCustomize::SetGroupBySorting(bool AValue) {
  if (FGroupBySorting == AValue) return;
  TcxGridTableView* view = TableView();
  // Without a view there is no grouping to undo, so the value is just stored.
  if (!view) {
    FGroupBySorting = AValue;
    return;
  }
  // The outer update lock joins the ungrouping, the cleared sorting and the notification into one
  // update. TryFinally releases the lock even when one of those steps throws.
  view->BeginUpdate();
  grid::TryFinally(
      [&] {
        // The new value is stored before any column is ungrouped, so code reached by the
        // ungrouping already sees the new mode.
        FGroupBySorting = AValue;
        // Ungrouped columns come back as their options say.
        view->BeginGroupingUpdate();
        // The grouping lock is nested inside the update lock and is released first, before the
        // sorting is cleared.
        grid::TryFinally(
            [&] {
              // Works from the last grouped column to the first until none is left. Each pass has
              // to lower the count or the loop would not end, and the fallback in its body is
              // there for that.
              while (view->GroupedColumnCount() > 0) {
                TcxGridColumn* column = view->GroupedColumns(view->GroupedColumnCount() - 1);
                // GroupBy can decline. The group index is then set directly, so that the column
                // still leaves the grouping.
                if (!column->GroupBy(-1)) column->SetGroupIndex(-1);
              }
            },
            [&] { view->EndGroupingUpdate(); });
        // Runs once the grouping is gone, in both directions of the switch, so the new mode starts
        // with neither grouping nor the former sort order.
        view->DataController()->ClearSorting(false);
        Changed(Kind::vcProperty);
      },
      [&] { view->EndUpdate(); });
}

void TcxGridTableOptionsCustomize::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridTableOptionsCustomize*>(Source)) {
    SetColumnHidingOnGrouping(s->ColumnHidingOnGrouping());
    SetColumnHorzSizing(s->ColumnHorzSizing());
    SetDataRowSizing(s->DataRowSizing());
    SetGroupBySorting(s->GroupBySorting());
    SetGroupRowSizing(s->GroupRowSizing());
  }
  grid::TcxCustomGridTableOptionsCustomize::Assign(Source);
}

// ---- selection ---------------------------------------------------------------------------------------------

void TcxGridTableOptionsSelection::SetCellMultiSelect(bool AValue) {
  if (FCellMultiSelect == AValue) return;
  FCellMultiSelect = AValue;
  // Turning the option on sets the three related options at once, even while loading. Turning it
  // off while loading leaves them alone, so the values that come with the loaded settings are
  // kept.
  if (AValue || !IsLoading()) {
    // Set with the binding off, so that the three follow.
    const bool binding = FCellMultiSelect;
    // The base setters are called by their qualified names, which bypasses the vetoes in the
    // setters below. Turning the option on gives CellSelect true, InvertSelect false and
    // MultiSelect true. Turning it off gives CellSelect true, InvertSelect true and MultiSelect
    // false.
    FCellMultiSelect = false;
    grid::TcxCustomGridTableOptionsSelection::SetCellSelect(true);
    grid::TcxCustomGridTableOptionsSelection::SetInvertSelect(!AValue);
    grid::TcxCustomGridTableOptionsSelection::SetMultiSelect(AValue);
    // Puts the real value back once the three options are set.
    FCellMultiSelect = binding;
  }
  Changed(Kind::vcProperty);
}

// While the binding holds, cells must stay selectable, so a request to turn this off is dropped
// without an error. Turning it on passes through.
void TcxGridTableOptionsSelection::SetCellSelect(bool AValue) {
  if (Binding() && !AValue) return;
  grid::TcxCustomGridTableOptionsSelection::SetCellSelect(AValue);
}

// The veto is reversed here: the binding needs InvertSelect off, so the request to turn it on is
// the one dropped.
void TcxGridTableOptionsSelection::SetInvertSelect(bool AValue) {
  if (Binding() && AValue) return;
  grid::TcxCustomGridTableOptionsSelection::SetInvertSelect(AValue);
}

// Cell multiselect needs MultiSelect, so it cannot be turned off while the binding holds.
void TcxGridTableOptionsSelection::SetMultiSelect(bool AValue) {
  if (Binding() && !AValue) return;
  grid::TcxCustomGridTableOptionsSelection::SetMultiSelect(AValue);
}

// The cell multiselect setting goes first, because its setter overwrites the three related
// options. Copied after the base, it would undo what the base had just taken over.
void TcxGridTableOptionsSelection::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridTableOptionsSelection*>(Source)) SetCellMultiSelect(s->CellMultiSelect());
  grid::TcxCustomGridTableOptionsSelection::Assign(Source);
}

// ---- view ----------------------------------------------------------------------------------------------------

TcxGridTableView* TcxGridTableOptionsView::TableView() const { return optionsTableView(GridView()); }

// The settings in this group are all reported as size changes.
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, bool, ColumnAutoWidth, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, bool, Footer, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, bool, FooterAutoHeight, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, bool, FooterMultiSummaries, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, TcxGridLines, GridLines, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, bool, GroupByBox, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, TcxGridGroupByHeaderLayout, GroupByHeaderLayout, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, bool, GroupFooterMultiSummaries, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, TcxGridGroupFootersMode, GroupFooters, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, TcxGridGroupRowStyle, GroupRowStyle, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, bool, Header, Kind::vcSize)
CX_GRIDVIEWS_SETTER(TcxGridTableOptionsView, bool, Indicator, Kind::vcSize)

bool TcxGridTableOptionsView::ExpandButtonsForEmptyDetails() const {
  // The stored flag is the upper limit: when it is off the answer is false. When it is on, the
  // level can still veto through its own option for empty details. A view without a level has no
  // such veto.
  if (!FExpandButtonsForEmptyDetails) return false;
  grid::TcxCustomGridView* view = GridView();
  grid::TcxGridLevel* level = view ? view->Level() : nullptr;
  return !level || level->Options()->TabsForEmptyDetails();
}

// Compares and stores the raw flag, not the getter's answer, so a value hidden by the level's
// option is kept and counts again when that option changes.
void TcxGridTableOptionsView::SetExpandButtonsForEmptyDetails(bool AValue) {
  if (FExpandButtonsForEmptyDetails == AValue) return;
  FExpandButtonsForEmptyDetails = AValue;
  Changed(Kind::vcLayout);
}

// The default colour is resolved at each read and not stored, so the grid lines follow a change of
// the look and feel.
TColor TcxGridTableOptionsView::GridLineColor() const {
  return FGridLineColor == ui::clDefault ? LookAndFeelPainter()->DefaultGridLineColor() : FGridLineColor;
}

void TcxGridTableOptionsView::SetGridLineColor(TColor AValue) {
  if (FGridLineColor == AValue) return;
  FGridLineColor = AValue;
  Changed(Kind::vcLayout);
}

// Resolved on reading like the grid line colour, from the look and feel's record separator colour.
TColor TcxGridTableOptionsView::RowSeparatorColor() const {
  return FRowSeparatorColor == ui::clDefault ? LookAndFeelPainter()->DefaultRecordSeparatorColor()
                                             : FRowSeparatorColor;
}

void TcxGridTableOptionsView::SetRowSeparatorColor(TColor AValue) {
  if (FRowSeparatorColor == AValue) return;
  FRowSeparatorColor = AValue;
  Changed(Kind::vcLayout);
}

// The tallest visible column sets the height, each measured with its own content font. Columns
// needing 17 and 21 give 21, and a horizontal grid line adds one more for 22. Without a view or
// its view info there is nothing to measure with, and the result is 0.
int TcxGridTableOptionsView::DefaultDataRowHeight() const {
  TcxGridTableView* view = TableView();
  if (!view || !view->ViewInfo()) return 0;
  core::TcxCanvas* canvas = view->ViewInfo()->GetCanvas();
  int height = 0;
  if (view->VisibleColumnCount() > 0) {
    for (int i = 0; i < view->VisibleColumnCount(); ++i) {
      TcxGridColumn* column = view->VisibleColumns(i);
      core::TcxViewParams params;
      column->Styles()->GetContentParams(nullptr, params);
      height = std::max(height, column->CalculateDefaultCellHeight(canvas, params.Font));
    }
  } else {
    // With no visible column the view's content font stands in, with 4 added. A font height of 13
    // gives 17, or 18 with a horizontal grid line.
    core::TcxViewParams params;
    view->Styles()->GetViewParams(grid::TcxCustomGridTableViewStyles::vsContent, nullptr, params);
    height = view->ViewInfo()->GetFontHeight(params.Font) + 4;
  }
  if (FGridLines == TcxGridLines::glBoth || FGridLines == TcxGridLines::glHorizontal) ++height;
  return height;
}

int TcxGridTableOptionsView::DefaultGroupRowHeight() const {
  TcxGridTableView* view = TableView();
  if (!view || !view->ViewInfo()) return 0;
  core::TcxViewParams params;
  view->Styles()->GetGroupParams(nullptr, 0, params);
  // The row has to hold both the text and the expand button, so the taller one counts. A font
  // height of 13 with a button of 9 gives 13 plus 4, which is 17.
  int height = std::max(view->ViewInfo()->GetFontHeight(params.Font), LookAndFeelPainter()->ExpandButtonSize()) + 4;
  if (FGroupRowStyle == TcxGridGroupRowStyle::grsOffice11) {
    // The Office 11 style doubles the height and adds nothing for a grid line: 17 becomes 34,
    // where the other style gives 18 with horizontal lines.
    height *= 2;
  } else if (FGridLines == TcxGridLines::glBoth || FGridLines == TcxGridLines::glHorizontal) {
    ++height;
  }
  return height;
}

// Brings a requested row height into range. Negative values become 0, and 0 stays 0. A positive
// value below the default is raised to it: with a default of 18, a request for 10 gives 18 and one
// for 30 stays 30. The result does not exceed cxGridMaxSize.
int TcxGridTableOptionsView::CheckRowHeight(int AValue, int ADefault) const {
  grid::TcxCustomGridView* view = GridView();
  // While a pattern view is being copied, just the outer limits apply. The copied height is taken
  // as it is, so 10 stays 10 even where this view's own default would be 18.
  if (view && view->IsAssigningPattern()) return std::clamp(AValue, 0, cxGridMaxSize);
  if (AValue < 0) return 0;
  if (AValue > 0 && AValue < ADefault) return std::min(ADefault, cxGridMaxSize);
  return std::min(AValue, cxGridMaxSize);
}

void TcxGridTableOptionsView::SetDataRowHeight(int AValue) {
  // The default is measured for positive values alone, since the check does not need it for 0 or
  // less. The comparison comes after the correction: when 10 was raised to 18, asking for 10 again
  // finds 18 stored and reports nothing.
  AValue = CheckRowHeight(AValue, AValue > 0 ? DefaultDataRowHeight() : 0);
  if (FDataRowHeight == AValue) return;
  FDataRowHeight = AValue;
  Changed(Kind::vcSize);
}

// Follows the same steps as the data row height, but checks against the group row default, which
// depends on the group row style.
void TcxGridTableOptionsView::SetGroupRowHeight(int AValue) {
  AValue = CheckRowHeight(AValue, AValue > 0 ? DefaultGroupRowHeight() : 0);
  if (FGroupRowHeight == AValue) return;
  FGroupRowHeight = AValue;
  Changed(Kind::vcSize);
}

TcxGridGroupSummaryLayout TcxGridTableOptionsView::GroupSummaryLayout() const { return FGroupSummaryLayout; }

void TcxGridTableOptionsView::SetGroupSummaryLayout(TcxGridGroupSummaryLayout AValue) {
  if (FGroupSummaryLayout == AValue) return;
  FGroupSummaryLayout = AValue;
  Changed(Kind::vcSize);
}

namespace {
// Whether the view's layout can show several summaries in one footer cell
// (a banded view of several band rows cannot).
bool optionsMultipleFooterSummariesSupported(TcxGridTableView* AView) {
  // A missing view, a missing view info or one of another class counts as supporting several
  // summaries, so just a table view info can say no.
  auto* info = AView ? dynamic_cast<TcxGridTableViewInfo*>(AView->ViewInfo()) : nullptr;
  return !info || info->SupportsMultipleFooterSummaries();
}
}  // namespace

// Combines the user's choice with what the layout can do. The stored option is left alone, so it
// takes effect again once the layout allows it.
bool TcxGridTableOptionsView::CanShowFooterMultiSummaries() const {
  return FFooterMultiSummaries && optionsMultipleFooterSummariesSupported(TableView());
}

bool TcxGridTableOptionsView::CanShowGroupFooterMultiSummaries() const {
  return FGroupFooterMultiSummaries && optionsMultipleFooterSummariesSupported(TableView());
}

// The value is kept in the base class as the item caption's auto height, so both names share one
// setting.
void TcxGridTableOptionsView::SetHeaderAutoHeight(bool AValue) {
  if (ItemCaptionAutoHeight() == AValue) return;
  SetItemCaptionAutoHeight(AValue);
  Changed(Kind::vcLayout);
}

void TcxGridTableOptionsView::SetHeaderHeight(int AValue) {
  // The limits are applied before the comparison, so setting -5 on a height of 0 changes nothing
  // and reports nothing. The indicator and separator widths below work the same way.
  AValue = std::clamp(AValue, 0, cxGridMaxSize);
  if (FHeaderHeight == AValue) return;
  FHeaderHeight = AValue;
  Changed(Kind::vcSize);
}

// The width is stored unscaled; the indicator's CalculateWidth brings it to the current DPI.
void TcxGridTableOptionsView::SetIndicatorWidth(int AValue) {
  AValue = std::clamp(AValue, 0, cxGridMaxSize);
  if (FIndicatorWidth == AValue) return;
  FIndicatorWidth = AValue;
  Changed(Kind::vcSize);
}

void TcxGridTableOptionsView::SetRowSeparatorWidth(int AValue) {
  AValue = std::clamp(AValue, 0, cxGridMaxSize);
  if (FRowSeparatorWidth == AValue) return;
  FRowSeparatorWidth = AValue;
  Changed(Kind::vcSize);
}

// Reads the source's fields, not its getters. A default colour is therefore copied as the default
// and goes on following the target's look and feel, and the empty details flag is copied without
// the source level's veto. The setters still apply the target's limits.
void TcxGridTableOptionsView::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridTableOptionsView*>(Source)) {
    SetColumnAutoWidth(s->FColumnAutoWidth);
    SetDataRowHeight(s->FDataRowHeight);
    SetExpandButtonsForEmptyDetails(s->FExpandButtonsForEmptyDetails);
    SetFooter(s->FFooter);
    SetFooterAutoHeight(s->FFooterAutoHeight);
    SetFooterMultiSummaries(s->FFooterMultiSummaries);
    SetGridLineColor(s->FGridLineColor);
    SetGridLines(s->FGridLines);
    SetGroupByBox(s->FGroupByBox);
    SetGroupByHeaderLayout(s->FGroupByHeaderLayout);
    SetGroupFooterMultiSummaries(s->FGroupFooterMultiSummaries);
    SetGroupFooters(s->FGroupFooters);
    SetGroupRowHeight(s->FGroupRowHeight);
    SetGroupRowStyle(s->FGroupRowStyle);
    SetGroupSummaryLayout(s->FGroupSummaryLayout);
    SetHeader(s->FHeader);
    SetHeaderHeight(s->FHeaderHeight);
    SetIndicator(s->FIndicator);
    SetIndicatorWidth(s->FIndicatorWidth);
    SetRowSeparatorColor(s->FRowSeparatorColor);
    SetRowSeparatorWidth(s->FRowSeparatorWidth);
  }
  grid::TcxCustomGridTableOptionsView::Assign(Source);
}

// Accepts four new item row settings under names of this class and passes them to the view's new
// item row options. The null writer and the false flag mean that they are read when present but
// not written. Without a view there is no row to receive them, so the names are not registered.
void TcxGridTableOptionsView::DefineProperties(rtl::TFiler* Filer) {
  grid::TcxCustomGridTableOptionsView::DefineProperties(Filer);
  TcxGridTableView* view = TableView();
  if (!view) return;
  TcxGridNewItemRowOptions* row = view->NewItemRow();
  Filer->DefineProperty(
      u"NewItemRow", [row](rtl::TReader* Reader) { row->SetVisible(Reader->ReadBoolean()); }, nullptr, false);
  Filer->DefineProperty(
      u"NewItemRowInfoText", [row](rtl::TReader* Reader) { row->SetInfoText(Reader->ReadString()); }, nullptr,
      false);
  Filer->DefineProperty(
      u"NewItemRowSeparatorColor",
      [row](rtl::TReader* Reader) {
        // The colour may be stored as a number or as a name, and the type of the next value tells
        // which. It is looked at without being consumed, so either read below still gets the whole
        // value.
        if (Reader->NextValue() != rtl::TValueType::vaIdent) {
          row->SetSeparatorColor(Reader->ReadInteger());
          return;
        }
        const String name = Reader->ReadIdent();
        TColor color = ui::clDefault;
        // An unknown colour name stops the reading with an error instead of quietly turning into
        // the default colour.
        if (!ui::IdentToColor(name, color)) throw rtl::EReadError(u"Invalid colour name \"" + name + u"\"");
        row->SetSeparatorColor(color);
      },
      nullptr, false);
  Filer->DefineProperty(
      u"NewItemRowSeparatorWidth", [row](rtl::TReader* Reader) { row->SetSeparatorWidth(Reader->ReadInteger()); },
      nullptr, false);
}

// ---- filtering -------------------------------------------------------------------------------------------

void TcxGridTableFiltering::DefineProperties(rtl::TFiler* Filer) {
  // Two names that speak of columns are read into the base class's item popup settings. As above,
  // they are read but not written.
  grid::TcxCustomGridTableFiltering::DefineProperties(Filer);
  Filer->DefineProperty(
      u"ColumnPopupDropDownWidth",
      [this](rtl::TReader* Reader) { SetItemPopupDropDownWidth(Reader->ReadInteger()); }, nullptr, false);
  Filer->DefineProperty(
      u"ColumnPopupMaxDropDownItemCount",
      [this](rtl::TReader* Reader) { SetItemPopupMaxDropDownItemCount(Reader->ReadInteger()); }, nullptr, false);
}

// ---- background bitmaps ----------------------------------------------------------------------

int TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  // Links each background bitmap to the style that goes with the same part of the view. Indexes
  // this class does not know are passed to the base; a new bitmap kind needs a case here to get
  // its own style.
  switch (Index) {
    case bbFooter: return TcxGridTableViewStyles::vsFooter;
    case bbHeader: return TcxGridTableViewStyles::vsHeader;
    case bbGroup: return TcxGridTableViewStyles::vsGroup;
    case bbGroupByBox: return TcxGridTableViewStyles::vsGroupByBox;
    case bbIndicator: return TcxGridTableViewStyles::vsIndicator;
    case bbPreview: return TcxGridTableViewStyles::vsPreview;
    default: return grid::TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(Index);
  }
}

// ---- special rows ----------------------------------------------------------------------------------------------

TcxGridTableView* TcxGridSpecialRowOptions::TableView() const { return optionsTableView(GridView()); }

// Compares with the text currently in effect. The flag tells a text of the user's own from the
// default one: setting the default text over a custom one clears it again.
void TcxGridSpecialRowOptions::SetInfoText(const String& AValue) {
  if (InfoText() == AValue) return;
  FInfoText = AValue;
  FIsInfoTextAssigned = AValue != DefaultInfoText();
  Changed(Kind::vcLayout);
}

// The default separator colour is taken from the look and feel's header colour at each read, so it
// is not frozen into the field.
TColor TcxGridSpecialRowOptions::SeparatorColor() const {
  return FSeparatorColor == ui::clDefault ? LookAndFeelPainter()->DefaultHeaderColor() : FSeparatorColor;
}

void TcxGridSpecialRowOptions::SetSeparatorColor(TColor AValue) {
  if (FSeparatorColor == AValue) return;
  FSeparatorColor = AValue;
  Changed(Kind::vcLayout);
}

void TcxGridSpecialRowOptions::SetSeparatorWidth(int AValue) {
  // The lower limit is the constant for the narrowest separator and not 0, unlike the widths in
  // the view options.
  AValue = std::clamp(AValue, cxGridCustomRowSeparatorMinWidth, cxGridMaxSize);
  if (FSeparatorWidth == AValue) return;
  FSeparatorWidth = AValue;
  Changed(Kind::vcSize);
}

// The field changes first because the VisibleChanged overrides act on the new state. Reporting the
// change to the view is also left to them, so a new override has to call Changed itself.
void TcxGridSpecialRowOptions::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  VisibleChanged();
}

// Takes the text in effect from the source and lets SetInfoText decide whether it counts as custom
// for the target. Visible comes last, so a row that appears already has its text and separator.
void TcxGridSpecialRowOptions::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridSpecialRowOptions*>(Source)) {
    SetInfoText(s->InfoText());
    SetSeparatorColor(s->FSeparatorColor);
    SetSeparatorWidth(s->FSeparatorWidth);
    SetVisible(s->FVisible);
  }
  grid::TcxCustomGridOptions::Assign(Source);
}

String TcxGridNewItemRowOptions::DefaultInfoText() const { return core::cxGetResourceString(&grid::scxGridNewItemRowInfoText); }

// Without a view or its view data nothing is done and no change is reported. Otherwise the new
// item record is brought in line first, then the data controller learns whether to edit through
// that row, and the size change is reported last, when both agree.
void TcxGridNewItemRowOptions::VisibleChanged() {
  TcxGridTableView* view = TableView();
  if (!view || !view->ViewData()) return;
  view->ViewData()->CheckNewItemRecord();
  view->DataController()->SetUseNewItemRowForEditing(Visible());
  Changed(Kind::vcSize);
}

String TcxGridFilterRowOptions::DefaultInfoText() const { return core::cxGetResourceString(&grid::scxGridFilterRowInfoText); }

// Unlike the new item row, the change is reported even when there is no view data yet; just the
// check of the filter row itself is skipped.
void TcxGridFilterRowOptions::VisibleChanged() {
  TcxGridTableView* view = TableView();
  if (view && view->ViewData()) view->ViewData()->CheckFilterRow();
  Changed(Kind::vcSize);
}

CX_GRIDVIEWS_SETTER(TcxGridFilterRowOptions, TcxGridFilterRowApplyChangesMode, ApplyChanges, Kind::vcProperty)
CX_GRIDVIEWS_SETTER(TcxGridFilterRowOptions, int, ApplyInputDelay, Kind::vcProperty)

void TcxGridFilterRowOptions::Assign(rtl::TPersistent* Source) {
  // The shared settings are copied first, so the row's visibility is already settled when the two
  // filter settings follow.
  TcxGridSpecialRowOptions::Assign(Source);
  if (auto* s = dynamic_cast<TcxGridFilterRowOptions*>(Source)) {
    SetApplyChanges(s->FApplyChanges);
    SetApplyInputDelay(s->FApplyInputDelay);
  }
}

// ---- preview ----------------------------------------------------------------------------------------------------

TcxGridTableView* TcxGridPreview::TableView() const { return optionsTableView(GridView()); }

// A hidden preview takes no room, so changing its settings is reported as a mere property change;
// a visible one calls for a new size.
void TcxGridPreview::PreviewChanged() { Changed(FVisible ? Kind::vcSize : Kind::vcProperty); }

void TcxGridPreview::SetAutoHeight(bool AValue) {
  if (FAutoHeight == AValue) return;
  FAutoHeight = AValue;
  PreviewChanged();
}

void TcxGridPreview::SetLeftIndent(int AValue) {
  AValue = std::clamp(AValue, 0, cxGridMaxSize);
  if (FLeftIndent == AValue) return;
  FLeftIndent = AValue;
  PreviewChanged();
}

void TcxGridPreview::SetMaxLineCount(int AValue) {
  // A count of 0 is allowed and means that no fixed height follows from it, as GetFixedHeight
  // shows.
  AValue = std::clamp(AValue, 0, cxGridMaxLineCount);
  if (FMaxLineCount == AValue) return;
  FMaxLineCount = AValue;
  PreviewChanged();
}

void TcxGridPreview::SetPlace(TcxGridPreviewPlace AValue) {
  if (FPlace == AValue) return;
  FPlace = AValue;
  PreviewChanged();
}

void TcxGridPreview::SetRightIndent(int AValue) {
  AValue = std::clamp(AValue, 0, cxGridMaxSize);
  if (FRightIndent == AValue) return;
  FRightIndent = AValue;
  PreviewChanged();
}

// Reports a size change in both directions. PreviewChanged would not do here: on hiding, FVisible
// is already false and it would report a property change.
void TcxGridPreview::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed(Kind::vcSize);
}

void TcxGridPreview::SetColumn(TcxGridColumn* AValue) {
  TcxGridTableView* view = TableView();
  // A column of another view is treated as null, so it clears the preview column instead of being
  // ignored.
  if (AValue && AValue->GridView() != view) AValue = nullptr;
  if (FColumn == AValue) return;
  TcxGridColumn* previous = FColumn;
  // Brings a column up to date after it gains or loses the preview role, since that role can
  // decide whether it is shown as an ordinary column. The lambda uses the view, so it must not run
  // before the null check below.
  auto visibilityChanged = [&](TcxGridColumn* AColumn) {
    AColumn->CheckUsingInFindFiltering();
    view->ItemVisibilityChanged(AColumn, AColumn->GetActuallyVisible());
    view->RefreshVisibleItemsList();
  };
  if (!view) {
    FColumn = AValue;
    return;
  }
  // The lock joins the updates of both columns and the size change into one, and TryFinally
  // releases it if one of them throws.
  view->BeginUpdate();
  grid::TryFinally(
      [&] {
        // The field is set before either column is refreshed, so both work out their visibility
        // from the new assignment: the previous column as an ordinary one, the new one as the
        // preview.
        FColumn = AValue;
        if (previous) visibilityChanged(previous);
        if (FColumn) visibilityChanged(FColumn);
        Changed(Kind::vcSize);
      },
      [&] { view->EndUpdate(); });
}

// Clears the pointer directly. Going through SetColumn would refresh the previous column, which is
// the one being removed, and would report a size change.
void TcxGridPreview::ColumnRemoved(TcxGridColumn* AColumn) {
  if (FColumn == AColumn) FColumn = nullptr;
}

// Returns 0 when the height cannot be fixed in advance: the preview is inactive, sizes itself, has
// no line count, or there is no view info to measure with. Otherwise a font height of 13 and 3
// lines give 39 plus 4, which is 43.
int TcxGridPreview::GetFixedHeight() {
  if (!Active() || FAutoHeight || FMaxLineCount <= 0) return 0;
  TcxGridTableView* view = TableView();
  if (!view || !view->ViewInfo()) return 0;
  core::TcxViewParams params;
  view->Styles()->GetPreviewParams(nullptr, FColumn, params);
  // Text lines inside the cell's text margins (2 at each side).
  return view->ViewInfo()->GetFontHeight(params.Font) * FMaxLineCount + 4;
}

void TcxGridPreview::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxGridPreview*>(Source)) {
    SetAutoHeight(s->FAutoHeight);
    TcxGridTableView* view = TableView();
    // The source's column belongs to the source's view, so its counterpart here is looked up by
    // ID. If there is none, the preview column is cleared. While a pattern is being assigned, the
    // target's column is left as it is.
    if (view && !view->IsAssigningPattern() && s->FColumn) {
      SetColumn(dynamic_cast<TcxGridColumn*>(view->FindItemByID(s->FColumn->ID())));
    } else if (view && !view->IsAssigningPattern()) {
      SetColumn(nullptr);
    }
    SetLeftIndent(s->FLeftIndent);
    SetMaxLineCount(s->FMaxLineCount);
    SetPlace(s->FPlace);
    SetRightIndent(s->FRightIndent);
    // Visible comes after the other settings, so a preview that is turned on here starts out with
    // its final column, indents and line count.
    SetVisible(s->FVisible);
  }
  grid::TcxCustomGridOptions::Assign(Source);
}

// ---- styles ---------------------------------------------------------------------------------------------------

TcxGridTableView* TcxGridTableViewStyles::GridView() const { return optionsTableView(GetGridView()); }

// The common body of the event setters below. The new handler is stored even when the styles have
// no view; with a view the change is reported, since a different handler can give different
// styles.
template <class E>
void TcxGridTableViewStyles::SetEvent(E& AField, const E& AValue) {
  if (AField == AValue) return;
  AField = AValue;
  if (grid::TcxCustomGridView* view = GetGridView()) view->Changed(Kind::vcProperty);
}

void TcxGridTableViewStyles::SetOnGetFooterStyle(const TcxGridGetCellStyleEvent& A) { SetEvent(FOnGetFooterStyle, A); }
void TcxGridTableViewStyles::SetOnGetFooterStyleEx(const TcxGridGetFooterStyleExEvent& A) {
  SetEvent(FOnGetFooterStyleEx, A);
}
void TcxGridTableViewStyles::SetOnGetFooterSummaryStyle(const TcxGridGetFooterSummaryStyleEvent& A) {
  SetEvent(FOnGetFooterSummaryStyle, A);
}
void TcxGridTableViewStyles::SetOnGetGroupStyle(const TcxGridGetGroupStyleEvent& A) { SetEvent(FOnGetGroupStyle, A); }
void TcxGridTableViewStyles::SetOnGetGroupSummaryStyle(const TcxGridGetGroupSummaryStyleEvent& A) {
  SetEvent(FOnGetGroupSummaryStyle, A);
}
void TcxGridTableViewStyles::SetOnGetHeaderStyle(const TcxGridGetHeaderStyleEvent& A) {
  SetEvent(FOnGetHeaderStyle, A);
}
void TcxGridTableViewStyles::SetOnGetInplaceEditFormGroupStyle(const TcxGridGetCellStyleEvent& A) {
  SetEvent(FOnGetInplaceEditFormGroupStyle, A);
}
void TcxGridTableViewStyles::SetOnGetInplaceEditFormItemStyle(const TcxGridGetCellStyleEvent& A) {
  SetEvent(FOnGetInplaceEditFormItemStyle, A);
}
void TcxGridTableViewStyles::SetOnGetPreviewStyle(const TcxGridGetCellStyleEvent& A) {
  SetEvent(FOnGetPreviewStyle, A);
}

// Starts from the base class's defaults and adjusts them for the styles of the table view. The
// type behind AData depends on the index: most cases read a cell position, the sorted footer
// summary a TcxGridRowFooterCellPos and the sorted group summary a TcxGridGroupSummaryInfo. The
// casts are unchecked, so callers must pass the matching structure or null.
void TcxGridTableViewStyles::GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) {
  grid::TcxCustomGridTableViewStyles::GetDefaultViewParams(Index, AData, AParams);
  lookandfeel::TcxCustomLookAndFeelPainter* p = LookAndFeelPainter();
  TcxGridTableView* view = GridView();
  const bool formVisible = view && view->InplaceEditForm() && view->InplaceEditForm()->Visible();
  // Made before the index is known, so this pointer may be used just in the cases that really
  // receive a cell position.
  auto* cell = static_cast<grid::TcxGridCellPos*>(AData);
  switch (Index) {
    case vsFilterRowInfoText:
    case vsNewItemRowInfoText:
      // The hint text takes font and background from the row's ordinary content; the line after it
      // turns the text grey.
      if (view && cell) view->Styles()->GetTableContentParams(cell->GridRecord, cell->Item, AParams);
      AParams.TextColor = ui::clGrayText;
      break;
    case vsFooter:
      AParams.Color = p->DefaultFooterColor();
      AParams.TextColor = p->DefaultFooterTextColor();
      break;
    case vsGroup:
      // The row's content supplies the font first. The colours that follow then replace its
      // background and text colour in either group row style.
      if (view && cell && cell->GridRecord) view->Styles()->GetContentParams(cell->GridRecord, nullptr, AParams);
      if (view && view->OptionsView()->GroupRowStyle() == TcxGridGroupRowStyle::grsOffice11) {
        AParams.Color = p->GridGroupRowStyleOffice11ContentColor(cell && cell->GridRecord);
        AParams.TextColor = p->GridGroupRowStyleOffice11TextColor();
      } else {
        AParams.Color = p->DefaultGroupColor();
        AParams.TextColor = p->DefaultGroupTextColor();
      }
      break;
    case vsGroupByBox:
      AParams.Color = p->DefaultGroupByBoxColor();
      AParams.TextColor = p->DefaultGroupByBoxTextColor();
      break;
    case vsGroupFooterSortedSummary:
      // Asks the column for its ordinary footer style. Without a column the view's footer style is
      // used, with a group level of -1.
      if (auto* pos = static_cast<TcxGridRowFooterCellPos*>(AData); pos && pos->Column)
        pos->Column->Styles()->GetFooterParams(pos->Row, pos->FooterGroupLevel, pos->SummaryItem, AParams);
      else if (view)
        view->Styles()->GetFooterParams(nullptr, nullptr, -1, nullptr, AParams);
      break;
    case vsGroupSortedSummary:
      // Goes back to GetGroupSummaryCellContentParams, the method that asked for this style. Its
      // flag makes this second call take the ordinary path.
      if (auto* info = static_cast<TcxGridGroupSummaryInfo*>(AData); info && view)
        view->Styles()->GetGroupSummaryCellContentParams(info->Row, info->SummaryItem, AParams);
      break;
    case vsGroupSummary:
      if (view && cell && cell->GridRecord) view->Styles()->GetContentParams(cell->GridRecord, nullptr, AParams);
      break;
    case vsHeader:
    // The indicator shares the header's colours, so the row cells match the header band by
    // default.
    case vsIndicator:
      AParams.Color = p->DefaultHeaderColor();
      AParams.TextColor = p->DefaultHeaderTextColor();
      break;
    case vsPreview:
      // The preview starts from the content style of the column it shows, and just its text colour
      // is replaced.
      if (view && view->Preview()->Column())
        view->Preview()->Column()->Styles()->GetContentParams(cell ? cell->GridRecord : nullptr, AParams);
      AParams.TextColor = p->DefaultPreviewTextColor();
      break;
    case vsInplaceEditFormGroup:
      AParams.Color = ui::clDefault;
      AParams.TextColor = ui::clDefault;
      break;
    case vsInplaceEditFormItem:
    case vsInplaceEditFormItemHotTrack:
      AParams.TextColor = p->DefaultContentTextColor();
      break;
    case vsInactive:
    case vsSelection:
      // Applies while GetGroupSummaryCellParams asks for the look of a selected summary, and then
      // just for that summary's row when no item is given. Other selected cells keep the selection
      // style as it is.
      if (FSelectedGroupSummary && cell && cell->GridRecord == FSelectedGroupSummary->Row && !cell->Item) {
        // The summary's font and look under the selection's colours.
        const ui::TColor color = AParams.Color, textColor = AParams.TextColor;
        const TcxGridGroupSummaryInfo* info = FSelectedGroupSummary;
        // Taken away during the nested call, so that a request for the selection style made from
        // there does not enter this branch again. It is put back even when the call throws.
        FSelectedGroupSummary = nullptr;
        grid::TryFinally([&] { GetGroupSummaryCellContentParams(info->Row, info->SummaryItem, AParams); },
                         [&] { FSelectedGroupSummary = info; });
        AParams.Color = color;
        AParams.TextColor = textColor;
      }
      // With the edit form open, the text takes the ordinary content colour instead of the
      // selection's.
      if (formVisible) AParams.TextColor = p->DefaultContentTextColor();
      break;
    default:
      break;
  }
}

// The handlers run from the general to the specific and share one style variable, so a later
// handler sees the earlier choice and can replace it. The summary handler is skipped when there is
// no summary item. Whatever style remains is laid over the footer defaults.
void TcxGridTableViewStyles::GetFooterParams(TcxCustomGridRow* ARow, TcxGridColumn* AColumn, int AFooterGroupLevel,
                                             data::TcxDataSummaryItem* ASummaryItem, core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  TcxGridTableView* view = GridView();
  if (FOnGetFooterStyle) FOnGetFooterStyle(view, ARow, AColumn, style);
  if (FOnGetFooterStyleEx) FOnGetFooterStyleEx(view, ARow, AColumn, AFooterGroupLevel, style);
  if (ASummaryItem && FOnGetFooterSummaryStyle)
    FOnGetFooterSummaryStyle(view, ARow, AColumn, AFooterGroupLevel, ASummaryItem, style);
  GetViewParams(vsFooter, nullptr, AParams, style);
}

void TcxGridTableViewStyles::GetFooterCellParams(TcxCustomGridRow* ARow, TcxGridColumn* AColumn,
                                                 int AFooterGroupLevel, data::TcxDataSummaryItem* ASummaryItem,
                                                 core::TcxViewParams& AParams) {
  // A group level of -1 marks the view's own footer, so the sorted summary style is limited to
  // group footers. Other cells go to the column's styles, or to the view's when there is no
  // column.
  if (AFooterGroupLevel != -1 && ASummaryItem && ASummaryItem->Sorted()) {
    // The position lives on the stack and is passed by address, so it is valid for the length of
    // this call and must not be kept.
    TcxGridRowFooterCellPos pos{ARow, AColumn, AFooterGroupLevel, ASummaryItem};
    GetViewParams(vsGroupFooterSortedSummary, &pos, AParams);
  } else if (AColumn) {
    AColumn->Styles()->GetFooterParams(ARow, AFooterGroupLevel, ASummaryItem, AParams);
  } else {
    GetFooterParams(ARow, AColumn, AFooterGroupLevel, ASummaryItem, AParams);
  }
}

void TcxGridTableViewStyles::GetGroupParams(grid::TcxCustomGridRecord* ARecord, int ALevel,
                                            core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  // A record reports its own level, and ALevel counts just when there is none.
  // DefaultGroupRowHeight uses that to measure a group row at level 0 without having one.
  if (FOnGetGroupStyle) FOnGetGroupStyle(GridView(), ARecord, ARecord ? ARecord->Level() : ALevel, style);
  grid::TcxGridCellPos pos{ARecord, nullptr};
  GetViewParams(vsGroup, &pos, AParams, style);
}

void TcxGridTableViewStyles::GetGroupSummaryParams(TcxGridGroupRow* ARow, data::TcxDataSummaryItem* ASummaryItem,
                                                   core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  // The handler is called just for a real row. The column is null when there is no summary item or
  // when it is not linked to a grid column.
  if (ARow && FOnGetGroupSummaryStyle) {
    TcxGridColumn* column = ASummaryItem ? dynamic_cast<TcxGridColumn*>(ASummaryItem->ItemLink()) : nullptr;
    FOnGetGroupSummaryStyle(GridView(), ARow, column, ASummaryItem, style);
  }
  grid::TcxGridCellPos pos{ARow, nullptr};
  GetViewParams(vsGroupSummary, &pos, AParams, style);
}

void TcxGridTableViewStyles::GetGroupSummaryCellContentParams(TcxGridGroupRow* ARow,
                                                              data::TcxDataSummaryItem* ASummaryItem,
                                                              core::TcxViewParams& AParams) {
  data::TcxDataGroupSummaryItems* items = ARow ? ARow->GroupSummaryItems() : nullptr;
  // The summary that the groups are sorted by gets its own style. The default of that style comes
  // back to this method, and the flag then sends it down the ordinary path; without the flag the
  // two would call each other without end.
  if (ASummaryItem && items && items->SortedSummaryItem() == ASummaryItem && !FProcessingGroupSortedSummary) {
    FProcessingGroupSortedSummary = true;
    // The flag is lowered even when the lookup throws; left raised, it would switch the sorted
    // style off for later summaries.
    grid::TryFinally(
        [&] {
          TcxGridGroupSummaryInfo info{ARow, ASummaryItem};
          GetViewParams(vsGroupSortedSummary, &info, AParams);
        },
        [&] { FProcessingGroupSortedSummary = false; });
    return;
  }
  TcxGridColumn* column = ASummaryItem ? dynamic_cast<TcxGridColumn*>(ASummaryItem->ItemLink()) : nullptr;
  // A column's own styles come before the view's when the summary is linked to one.
  if (column)
    column->Styles()->GetGroupSummaryParams(ARow, ASummaryItem, AParams);
  else
    GetGroupSummaryParams(ARow, ASummaryItem, AParams);
}

// An unselected summary uses its content style directly. For a selected one the method leaves a
// note of the summary in FSelectedGroupSummary and asks for the selection style, whose default
// then adds the summary's font under the selection's colours.
void TcxGridTableViewStyles::GetGroupSummaryCellParams(TcxGridGroupRow* ARow, data::TcxDataSummaryItem* ASummaryItem,
                                                       core::TcxViewParams& AParams) {
  TcxGridTableView* view = GridView();
  if (!view || !view->DrawDataCellSelected(ARow, nullptr)) {
    GetGroupSummaryCellContentParams(ARow, ASummaryItem, AParams);
    return;
  }
  const TcxGridGroupSummaryInfo info{ARow, ASummaryItem};
  // The note points to a local variable, so it must be withdrawn before returning, even on an
  // exception. Restoring the previous value instead of null lets calls nest.
  const TcxGridGroupSummaryInfo* previous = FSelectedGroupSummary;
  FSelectedGroupSummary = &info;
  grid::TryFinally([&] { GetSelectionParams(ARow, nullptr, AParams); },
                   [&] { FSelectedGroupSummary = previous; });
}

void TcxGridTableViewStyles::GetHeaderParams(TcxGridColumn* AColumn, core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  // The handler can receive a null column: the indicator's header cell asks for its style that
  // way.
  if (FOnGetHeaderStyle) FOnGetHeaderStyle(GridView(), AColumn, style);
  GetViewParams(vsHeader, nullptr, AParams, style);
}

void TcxGridTableViewStyles::GetPreviewParams(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem,
                                              core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (FOnGetPreviewStyle) FOnGetPreviewStyle(GridView(), ARecord, AItem, style);
  grid::TcxGridCellPos pos{ARecord, AItem};
  GetViewParams(vsPreview, &pos, AParams, style);
}

void TcxGridTableViewStyles::GetTableContentParams(grid::TcxCustomGridRecord* ARecord,
                                                   grid::TcxCustomGridTableItem* AItem, core::TcxViewParams& AParams) {
  TcxGridTableView* view = GridView();
  // The preview column is tested before the group row, so it keeps the preview style in any kind
  // of record. The -1 passed as level for a group row has no effect, since the record reports its
  // own.
  if (view && AItem && AItem == view->Preview()->Column()) {
    GetPreviewParams(ARecord, AItem, AParams);
  } else if (dynamic_cast<TcxGridGroupRow*>(ARecord)) {
    GetGroupParams(ARecord, -1, AParams);
  } else {
    GetContentParams(ARecord, AItem, AParams);
  }
}

void TcxGridTableViewStyles::GetInplaceEditFormGroupParams(grid::TcxCustomGridRecord* ARecord,
                                                           grid::TcxCustomGridTableItem* AItem,
                                                           core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  // The handler is asked just when there is a record; without one the defaults stand.
  if (ARecord && FOnGetInplaceEditFormGroupStyle) FOnGetInplaceEditFormGroupStyle(GridView(), ARecord, AItem, style);
  grid::TcxGridCellPos pos{ARecord, AItem};
  GetViewParams(vsInplaceEditFormGroup, &pos, AParams, style);
}

void TcxGridTableViewStyles::GetInplaceEditFormItemParams(grid::TcxCustomGridRecord* ARecord,
                                                          grid::TcxCustomGridTableItem* AItem,
                                                          core::TcxViewParams& AParams) {
  lookandfeel::TcxStyle* style = nullptr;
  if (ARecord && FOnGetInplaceEditFormItemStyle) FOnGetInplaceEditFormItemStyle(GridView(), ARecord, AItem, style);
  TcxGridTableView* view = GridView();
  if (view && view->EditForm()->ItemHotTrack() && ARecord && view->DrawRecordFocused(ARecord) && AItem &&
      AItem->Focused())
    GetSelectionParams(ARecord, AItem, AParams);
  grid::TcxGridCellPos pos{ARecord, AItem};
  GetViewParams(vsInplaceEditFormItem, &pos, AParams, style);
}

// No handler is asked here: the hot track style comes from the view's styles and the default text
// colour alone.
void TcxGridTableViewStyles::GetInplaceEditFormItemHottrackParams(grid::TcxCustomGridRecord* ARecord,
                                                                  grid::TcxCustomGridTableItem* AItem,
                                                                  core::TcxViewParams& AParams) {
  grid::TcxGridCellPos pos{ARecord, AItem};
  GetViewParams(vsInplaceEditFormItemHotTrack, &pos, AParams);
}

void TcxGridTableViewStyles::Assign(rtl::TPersistent* Source) {
  grid::TcxCustomGridTableViewStyles::Assign(Source);
  if (auto* s = dynamic_cast<TcxGridTableViewStyles*>(Source)) {
    // Copies the styles by index, so a new style has to lie between these two constants to be
    // included. The handlers are copied one by one below, and a new event needs its own line
    // there.
    for (int i = vsFilterRowInfoText; i <= vsTableLast; ++i) SetStyle(i, s->GetStyle(i));
    SetOnGetFooterStyle(s->FOnGetFooterStyle);
    SetOnGetFooterStyleEx(s->FOnGetFooterStyleEx);
    SetOnGetFooterSummaryStyle(s->FOnGetFooterSummaryStyle);
    SetOnGetGroupStyle(s->FOnGetGroupStyle);
    SetOnGetGroupSummaryStyle(s->FOnGetGroupSummaryStyle);
    SetOnGetHeaderStyle(s->FOnGetHeaderStyle);
    SetOnGetInplaceEditFormGroupStyle(s->FOnGetInplaceEditFormGroupStyle);
    SetOnGetInplaceEditFormItemStyle(s->FOnGetInplaceEditFormItemStyle);
    SetOnGetPreviewStyle(s->FOnGetPreviewStyle);
  }
}

// ---- summary items ----------------------------------------------------------------------------------------------

namespace {
// Finds the view behind a data controller in two checked steps. A controller that is not part of a
// grid, or a grid view of another kind, gives null.
TcxGridTableView* summaryGridView(data::TcxCustomDataController* AController) {
  auto* grid = dynamic_cast<grid::IcxCustomGridDataController*>(AController);
  return grid ? dynamic_cast<TcxGridTableView*>(grid->GetGridView()) : nullptr;
}

// A column is stored by its object name, and no column as an empty string. summaryFindColumn is
// the way back.
void summaryColumnValue(TcxGridColumn* AColumn, rtl::Variant& AValue) {
  AValue = rtl::Variant(AColumn ? AColumn->GetObjectName() : String());
}

// Gives null when there is no view, when no item has the name, or when the item is not a grid
// column.
TcxGridColumn* summaryFindColumn(TcxGridTableView* AView, const rtl::Variant& AValue) {
  if (!AView) return nullptr;
  return dynamic_cast<TcxGridColumn*>(AView->FindItemByObjectName(rtl::VarToStr(AValue)));
}
}  // namespace

TcxGridTableView* TcxGridTableSummaryItem::GridView() const { return summaryGridView(GetDataController()); }

TcxGridColumn* TcxGridTableSummaryItem::Column() const { return dynamic_cast<TcxGridColumn*>(ItemLink()); }

// The text is stored even when the item has no view; the view, if there is one, is told just when
// the text really changes.
void TcxGridTableSummaryItem::SetDisplayText(const String& AValue) {
  if (FDisplayText == AValue) return;
  FDisplayText = AValue;
  if (TcxGridTableView* view = GridView()) view->Changed(Kind::vcProperty);
}

void TcxGridTableSummaryItem::SetVisibleForCustomization(bool AValue) {
  if (FVisibleForCustomization == AValue) return;
  FVisibleForCustomization = AValue;
  if (TcxGridTableView* view = GridView()) view->Changed(Kind::vcProperty);
}

void TcxGridTableSummaryItem::Assign(rtl::TPersistent* ASource) {
  // The base part is copied first; the two settings of this class follow through their setters, so
  // the view hears of each real change.
  data::TcxDataSummaryItem::Assign(ASource);
  if (auto* s = dynamic_cast<TcxGridTableSummaryItem*>(ASource)) {
    SetDisplayText(s->FDisplayText);
    SetVisibleForCustomization(s->FVisibleForCustomization);
  }
}

bool TcxGridTableSummaryItem::GetProperties(rtl::TStrings* AProperties) {
  // The name must match the one tested in GetPropertyValue and SetPropertyValue, or the property
  // would be listed but neither read nor restored.
  AProperties->Add(u"Column");
  return false;
}

void TcxGridTableSummaryItem::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  // An unknown name leaves AValue as the caller passed it.
  if (AName == u"Column") summaryColumnValue(Column(), AValue);
}

void TcxGridTableSummaryItem::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  // The link is restored by name, so the column must already be in the view. If it cannot be
  // found, the link is set to null, which replaces any earlier link.
  if (AName == u"Column") SetItemLink(summaryFindColumn(GridView(), AValue));
}

TcxGridTableView* TcxGridTableSummaryGroupItemLink::GridView() const { return summaryGridView(GetDataController()); }

TcxGridColumn* TcxGridTableSummaryGroupItemLink::Column() const { return dynamic_cast<TcxGridColumn*>(ItemLink()); }

bool TcxGridTableSummaryGroupItemLink::GetProperties(rtl::TStrings* AProperties) {
  // Uses the same name and helpers as the summary item, so both store their column in the same
  // form.
  AProperties->Add(u"Column");
  return true;
}

void TcxGridTableSummaryGroupItemLink::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (AName == u"Column") summaryColumnValue(Column(), AValue);
}

void TcxGridTableSummaryGroupItemLink::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  // As with the summary item, a name without a matching column clears the link, and other property
  // names are ignored.
  if (AName == u"Column") SetItemLink(summaryFindColumn(GridView(), AValue));
}

}  // namespace gridviews
