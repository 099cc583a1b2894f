// The data cells' events: clicks and double clicks, the user's drawing of
// the cells (the item's handler first, then the view's), their heights and
// their hints. A setter that stores a different handler reports the change.
#include "lib/grid/cxGridCustomTableView.h"

#include "lib/grid/cxGridCustomTableViewInfo.h"

namespace grid {

// ---- the item ------------------------------------------------------------------------------------

void TcxCustomGridTableItem::SetOnCustomDrawCell(const TCustomDrawCellEvent& AValue) {
  // Assigning an equal handler ends here, so it raises no change. Otherwise the field is stored
  // before Changed runs, so code reacting to the report already sees the new handler.
  if (FOnCustomDrawCell == AValue) return;
  FOnCustomDrawCell = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
}

void TcxCustomGridTableItem::SetOnGetCellHint(const TGetCellHintEvent& AValue) {
  if (FOnGetCellHint == AValue) return;
  FOnGetCellHint = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
}

// The result is whatever the handler leaves in done. It starts as false, so a missing handler, or
// one that ignores the flag, counts as not drawn and the cell goes on to the view's handler. The
// handler receives the view as its first argument, not the item.
bool TcxCustomGridTableItem::DoCustomDrawCell(core::TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo) {
  bool done = false;
  if (FOnCustomDrawCell) FOnCustomDrawCell(FGridView, ACanvas, AViewInfo, done);
  return done;
}

// The text, the multi-line flag and the rectangle are passed by reference, so a handler edits the
// caller's own variables. Without a handler they keep the values the caller gave them.
void TcxCustomGridTableItem::DoGetCellHint(TcxCustomGridRecord* ARecord, TcxGridTableDataCellViewInfo* ACellViewInfo,
                                           const ui::TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine,
                                           ui::TRect& AHintTextRect) {
  if (FOnGetCellHint)
    FOnGetCellHint(this, ARecord, ACellViewInfo, AMousePos, AHintText, AIsHintMultiLine, AHintTextRect);
}

void TcxCustomGridTableItem::SetOnValidateDrawValue(const TValidateDrawValueEvent& AValue) {
  if (FOnValidateDrawValue == AValue) return;
  FOnValidateDrawValue = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
}

void TcxCustomGridTableItem::DoValidateDrawValue(TcxCustomGridRecord* ARecord, const rtl::Variant& AValue,
                                                 editors::TcxEditValidateInfo* AData) {
  if (FOnValidateDrawValue) FOnValidateDrawValue(this, ARecord, AValue, AData);
}

void TcxCustomGridTableItem::SetOnGetPropertiesForEdit(const TGetPropertiesEvent& AValue) {
  if (FOnGetPropertiesForEdit == AValue) return;
  FOnGetPropertiesForEdit = AValue;
  Changed(TcxGridTableItemChange::ticProperty);
}

// AProperties is a reference to the caller's pointer, so a handler can swap in other properties
// for the edit. Only the pointer changes here; nothing is copied or freed.
void TcxCustomGridTableItem::DoGetPropertiesForEdit(TcxCustomGridRecord* ARecord,
                                                    editors::TcxCustomEditProperties*& AProperties) {
  if (FOnGetPropertiesForEdit) FOnGetPropertiesForEdit(this, ARecord, AProperties);
}

// ---- the view ------------------------------------------------------------------------------------

void TcxCustomGridTableView::SetOnCellClick(const TCellClickEvent& AValue) {
  // The view's setters follow the same pattern as the item's, but report through the view's own
  // Changed with vcProperty.
  if (FOnCellClick == AValue) return;
  FOnCellClick = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridTableView::SetOnCellDblClick(const TCellClickEvent& AValue) {
  if (FOnCellDblClick == AValue) return;
  FOnCellDblClick = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridTableView::SetOnCustomDrawCell(const TCustomDrawCellEvent& AValue) {
  if (FOnCustomDrawCell == AValue) return;
  FOnCustomDrawCell = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridTableView::SetOnGetCellHeight(const TGetCellHeightEvent& AValue) {
  if (FOnGetCellHeight == AValue) return;
  FOnGetCellHeight = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

void TcxCustomGridTableView::SetOnCustomDrawPartBackground(const TCustomDrawPartBackgroundEvent& AValue) {
  if (FOnCustomDrawPartBackground == AValue) return;
  FOnCustomDrawPartBackground = AValue;
  Changed(TcxGridViewChangeKind::vcProperty);
}

bool TcxCustomGridTableView::DoCustomDrawPartBackground(core::TcxCanvas* ACanvas,
                                                        TcxCustomGridCellViewInfo* AViewInfo) {
  bool done = false;
  if (FOnCustomDrawPartBackground) FOnCustomDrawPartBackground(this, ACanvas, AViewInfo, done);
  return done;
}

// Returns true only when a handler is set and leaves handled true; with no handler the click
// counts as unhandled.
bool TcxCustomGridTableView::DoCellClick(TcxGridTableDataCellViewInfo* ACellViewInfo, ui::TMouseButton AButton,
                                         ui::TShiftState AShift) {
  bool handled = false;
  if (FOnCellClick) FOnCellClick(this, ACellViewInfo, AButton, AShift, handled);
  return handled;
}

bool TcxCustomGridTableView::DoCellDblClick(TcxGridTableDataCellViewInfo* ACellViewInfo, ui::TMouseButton AButton,
                                            ui::TShiftState AShift) {
  bool handled = false;
  if (FOnCellDblClick) FOnCellDblClick(this, ACellViewInfo, AButton, AShift, handled);
  return handled;
}

bool TcxCustomGridTableView::DoCustomDrawCell(core::TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo) {
  bool done = false;
  if (FOnCustomDrawCell) FOnCustomDrawCell(this, ACanvas, AViewInfo, done);
  return done;
}

// AHeight works in both directions: the handler sees the height the caller passed in and may
// overwrite it. Without a handler that height stands.
void TcxCustomGridTableView::DoGetCellHeight(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                             TcxGridTableDataCellViewInfo* ACellViewInfo, int& AHeight) {
  if (FOnGetCellHeight) FOnGetCellHeight(this, ARecord, AItem, ACellViewInfo, AHeight);
}

// ---- the parts ---------------------------------------------------------------------------------------

bool TcxCustomGridPartViewInfo::HasCustomDrawBackground() {
  // The cast gives null when the part's view is not a table view, and the answer is then false
  // instead of a call through a null pointer.
  auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView());
  return view && view->HasCustomDrawPartBackground();
}

bool TcxCustomGridPartViewInfo::CustomDrawBackground(core::TcxCanvas* ACanvas) {
  auto* view = dynamic_cast<TcxCustomGridTableView*>(GridView());
  return view && view->DoCustomDrawPartBackground(ACanvas, this);
}

// ---- the data cell -------------------------------------------------------------------------------

bool TcxGridTableDataCellViewInfo::CanShowCustomHint() { return FItem->HasCellHintHandler(); }

bool TcxGridTableDataCellViewInfo::HasCustomDraw() { return HasCustomDrawIn(TableView()->HasCustomDrawCell()); }

bool TcxGridTableDataCellViewInfo::CustomDraw(core::TcxCanvas* ACanvas) {
  // The inherited drawing goes first, and a true result there skips both handlers.
  if (TcxGridTableCellViewInfo::CustomDraw(ACanvas)) return true;
  // The view's handler runs only when the item's did not draw the cell.
  if (FItem->DoCustomDrawCell(ACanvas, this)) return true;
  return TableView()->DoCustomDrawCell(ACanvas, this);
}

// Loads the editor's colours and font into the canvas, so a handler starts from the look the cell
// would have had. AfterCustomDraw carries the canvas settings back the other way.
void TcxGridTableDataCellViewInfo::BeforeCustomDraw(core::TcxCanvas* ACanvas) {
  TcxGridTableCellViewInfo::BeforeCustomDraw(ACanvas);
  ACanvas->Brush()->SetColor(EditViewInfo()->BackgroundColor());
  if (dynamic_cast<editors::TcxCustomTextEditViewInfo*>(EditViewInfo())) {
    // An editor without a font of its own leaves the canvas font as the inherited call set it;
    // only the colour below is then applied.
    if (EditViewInfo()->Font) ACanvas->Font()->Assign(EditViewInfo()->Font);
    // Set after Assign so that the editor's text colour wins over any colour the assigned font
    // brings.
    ACanvas->Font()->SetColor(EditViewInfo()->TextColor);
  }
}

void TcxGridTableDataCellViewInfo::AfterCustomDraw(core::TcxCanvas* ACanvas) {
  TcxGridTableCellViewInfo::AfterCustomDraw(ACanvas);
  // This is how a handler can restyle a cell without drawing it. For example, with a white editor,
  // a handler that sets the brush to yellow and leaves done false makes the editor's background
  // yellow, until RestoreParams puts back the white that SaveParams recorded.
  EditViewInfo()->SetBackgroundColor(ACanvas->Brush()->Color());
  if (dynamic_cast<editors::TcxCustomTextEditViewInfo*>(EditViewInfo())) {
    // The editor's font belongs to its style: the cell draws with a copy.
    rtl::OwnedPtr<ui::TFont>& font = SavedEditLook().CustomDrawFont;
    // Created at the first custom draw and reused by later ones.
    if (!font) font = std::make_unique<ui::TFont>();
    font->Assign(ACanvas->Font());
    // The editor gets a raw pointer to a font that the saved look owns, so that record must
    // outlive the editor's use of it.
    EditViewInfo()->Font = font.get();
    EditViewInfo()->TextColor = ACanvas->Font()->Color();
  }
}

TcxGridTableDataCellViewInfo::TcxSavedEditLook& TcxGridTableDataCellViewInfo::SavedEditLook() {
  // Created on first use, by SaveParams or AfterCustomDraw, so a cell that needs neither carries
  // no record.
  if (!FSavedEditLook) FSavedEditLook = std::make_unique<TcxSavedEditLook>();
  return *FSavedEditLook;
}

// Must run before AfterCustomDraw changes the editor, or the changed look would be recorded as the
// one to restore.
void TcxGridTableDataCellViewInfo::SaveParams() {
  TcxGridTableCellViewInfo::SaveParams();
  TcxSavedEditLook& saved = SavedEditLook();
  saved.BackgroundColor = EditViewInfo()->BackgroundColor();
  saved.TextColor = EditViewInfo()->TextColor;
  // Keeping the pointer alone is enough, because AfterCustomDraw writes into its separate
  // CustomDrawFont and leaves the font pointed to here unaltered.
  saved.Font = EditViewInfo()->Font;
}

void TcxGridTableDataCellViewInfo::RestoreParams() {
  TcxGridTableCellViewInfo::RestoreParams();
  // Never saved: the look a cell has before any.
  const TcxSavedEditLook none;
  // Both choices are existing objects, so the reference binds without a copy. The record is not
  // cleared afterwards, and a second restore gives the same values.
  const TcxSavedEditLook& saved = FSavedEditLook ? *FSavedEditLook : none;
  EditViewInfo()->SetBackgroundColor(saved.BackgroundColor);
  EditViewInfo()->TextColor = saved.TextColor;
  // Detaches the editor from CustomDrawFont, which stays allocated for the next draw.
  EditViewInfo()->Font = saved.Font;
}

}  // namespace grid
