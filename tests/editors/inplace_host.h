/*
 * Stands in for a grid so that in-place editing can be driven by keys, mouse and timer. The host
 * turns input into a focused cell and asks its controller to show an editor there; ShowEdit takes
 * one from the edit list, and a separate Activate call gives it the key, click or focus. On hiding
 * with accept, the value goes back through SetValue into the data controller. The host's
 * focusedCol and focusedRow say where an editor is placed, while the controller's own col and row
 * say which value is read and written. An edit therefore has to be hidden before the focus moves
 * on.
 */
#pragma once
// A grid-like host of the tests' own: 20 columns by 5 rows of cells painted
// window-less through view data and view info, over a data controller, and
// edited through its own editing controller (one editor per properties
// object, borrowed from the controller's edit list). The bench drives it too.
#include <memory>
#include <vector>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStorage.h"
#include "lib/editors/cxInplaceEdit.h"
#include "lib/lookandfeel/cxControls.h"
#include "tests/editors/tiny_edit.h"

namespace editorstest {

using ui::TPoint;
using ui::TRect;

// The full grid is 20 * 40 = 800 pixels wide and 5 * 20 = 100 high, so a narrower host shows just
// the first columns that fit whole.
inline constexpr int kHostColumns = 20;
inline constexpr int kHostRows = 5;
inline constexpr int kHostCellWidth = 40;
inline constexpr int kHostCellHeight = 20;

// String data for the grid. The components in items carry no values; they only give each column an
// object the data controller can know it by.
class TInplaceHostData : public data::TcxDataController {
 public:
  explicit TInplaceHostData(rtl::TComponent* AOwner) : data::TcxDataController(AOwner) {}
  // An index out of range throws from at() instead of reading past the vector.
  rtl::TObject* GetItem(int AIndex) const override { return items.at(static_cast<size_t>(AIndex)).get(); }
  void AddColumn() {
    // The component is stored before AddItem, so GetItem can already answer for the new index if
    // it is asked during the call.
    items.push_back(std::make_unique<rtl::TComponent>(nullptr));
    AddItem(items.back().get())->SetValueTypeClass(data::TcxStringValueType::Instance());
  }
  std::vector<std::unique_ptr<rtl::TComponent>> items;
};

class TInplaceHost;

// Ties the general editing controller to the host: where the focused cell is, which value belongs
// to it, and what happens when an editor shows or hides.
class TInplaceHostEditingController : public editors::TcxCustomEditingController {
 public:
  TInplaceHostEditingController(TInplaceHost* AHost);
  bool CanInitEditing() override { return true; }
  void ClearEditingItem() override { HideEdit(false); }
  void DoHideEdit(bool Accept) override;
  void DoUpdateEdit() override;
  bool GetCancelEditingOnExit() override { return cancelOnExit; }
  ui::TWinControl* GetEditParent() override;
  TRect GetFocusedCellBounds() override;
  // Both parts are needed: DoHideEdit clears the flag while the editor is still set, and an editor
  // is already set in ShowEdit before the flag is.
  bool GetIsEditing() override { return editing && Edit() != nullptr; }
  void StartEditingByTimer() override;
  void UpdateInplaceParamsPosition() override;
  data::TcxCustomDataController* GetDataController() override;
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
  void ShowEdit() override;
  void EditAfterKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift) override;
  void EditKeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift) override;

  bool editing = false;
  bool cancelOnExit = false;
  // The cell being edited, copied from the host's focus by UpdateInplaceParamsPosition; -1 until
  // the first copy. GetValue and SetValue use this pair, not the host's focus.
  int col = -1, row = -1;
  // Counts the values that got past the refusal check, so a refused value leaves it unchanged.
  int writes = 0;
  // A value the data refuses when written back.
  String refused;

 private:
  // Not owned. The host owns the controller and frees it first in its destructor, so this pointer
  // outlives its use.
  TInplaceHost* FHost;
};

class TInplaceHost : public lookandfeel::TcxControl {
  RTL_CLASS(TInplaceHost, lookandfeel::TcxControl)

 public:
  explicit TInplaceHost(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
    SetKeys({lookandfeel::TcxKey::kAll, lookandfeel::TcxKey::kArrows, lookandfeel::TcxKey::kChars});
    data.reset(new TInplaceHostData(nullptr));
    for (int c = 0; c < kHostColumns; ++c) data->AddColumn();
    data->SetRecordCount(kHostRows);
    for (int r = 0; r < kHostRows; ++r)
      for (int c = 0; c < kHostColumns; ++c) data->SetValue(r, c, Variant(String(u"v")));
    style.reset(static_cast<editors::TcxCustomEditStyle*>(
        editors::CreateEditStyle(nullptr, true, nullptr, lookandfeel::TcxContainerStateItem::csNormal)));
    style->SetColor(kCellColour);
    // Five properties objects serve twenty columns in turn: columns 0, 5, 10 and 15 share the
    // first one, and so share one editor.
    for (int k = 0; k < 5; ++k) properties.emplace_back(rtl::Create<TTinyEditProperties>(nullptr));
    for (int c = 0; c < kHostColumns; ++c) columns.push_back(properties[c % 5].get());
    controller = std::make_unique<TInplaceHostEditingController>(this);
    // One slot per cell, null until something is stored through EditDataOf. The host owns whatever
    // ends up there.
    editData.resize(kHostColumns * kHostRows, nullptr);
    SetTabStop(true);
  }
  ~TInplaceHost() override {
    // The controller and its editors go first, while the edit data, the properties and the data
    // controller still exist. Only then is the edit data deleted.
    controller.reset();
    for (auto* d : editData) delete d;
  }

  // The properties a column edits with: a repository item's when it has one.
  editors::TcxCustomEditProperties* ColumnProperties(int ACol) {
    // The items vector stays empty until SetColumnItem is first used, hence the size check before
    // the index.
    return items.size() > static_cast<size_t>(ACol) && items[ACol] ? items[ACol]->Properties() : columns[ACol];
  }
  // The item is not owned. Null gives the column its own properties back, and an item must be
  // taken off its columns before it is freed.
  void SetColumnItem(int ACol, editors::TcxEditRepositoryItem* AItem) {
    if (items.size() < static_cast<size_t>(kHostColumns)) items.resize(kHostColumns, nullptr);
    items[ACol] = AItem;
  }
  // With leftCol 3, column 5 and row 2 give 80, 40, 120, 60. A column left of leftCol, or one that
  // would be cut at the right edge, gets an empty rectangle, which callers treat as out of sight:
  // at a width of 620, column 14 ends at 600 and fits, column 15 would end at 640.
  TRect CellBounds(int ACol, int ARow) {
    const int x = (ACol - leftCol) * kHostCellWidth;
    const TRect r{x, ARow * kHostCellHeight, x + kHostCellWidth, (ARow + 1) * kHostCellHeight};
    if (ACol < leftCol || r.right > Width()) return TRect{};
    return r;
  }
  // Returns a reference, so an activation call can fill the slot itself. Cells are stored row by
  // row: column 2 of row 1 is slot 22.
  editors::TcxCustomEditData*& EditDataOf(int ACol, int ARow) { return editData[ARow * kHostColumns + ACol]; }
  void ShowEditByKey(rtl::Char AKey) {
    controller->ShowEdit();
    if (controller->GetIsEditing())
      controller->Edit()->ActivateByKey(AKey, EditDataOf(focusedCol, focusedRow));
  }
  // How many cells the last paint drew.
  int paintedCells = 0;
  static constexpr ui::TColor kCellColour = 0x00C0E0F0;

  std::unique_ptr<TInplaceHostData> data;
  std::unique_ptr<editors::TcxCustomEditStyle> style;
  std::vector<std::unique_ptr<TTinyEditProperties>> properties;
  std::vector<editors::TcxCustomEditProperties*> columns;
  std::vector<editors::TcxEditRepositoryItem*> items;
  std::unique_ptr<TInplaceHostEditingController> controller;
  std::vector<editors::TcxCustomEditData*> editData;
  int focusedCol = 0, focusedRow = 0, leftCol = 0;
  int doubleClicks = 0;

 protected:
  void Paint() override {
    // A pending editor update is handled before the cells are drawn.
    controller->CheckEditUpdatePost();
    paintedCells = 0;
    core::TcxCanvas* canvas = cxCanvas();
    for (int c = 0; c < kHostColumns; ++c)
      for (int r = 0; r < kHostRows; ++r) {
        const TRect bounds = CellBounds(c, r);
        if (gdi::IsRectEmpty(&bounds)) continue;
        // View data and view info are made for one cell and dropped after it, so painting creates
        // no control or window.
        std::unique_ptr<editors::TcxCustomEditViewData> viewData(
            ColumnProperties(c)->CreateViewData(style.get(), true));
        std::unique_ptr<editors::TcxCustomEditViewInfo> viewInfo(ColumnProperties(c)->CreateViewInfo());
        viewData->Calculate(canvas, bounds, TPoint{-1, -1}, lookandfeel::TcxMouseButton::cxmbNone, {},
                            viewInfo.get(), false);
        viewInfo->Paint(canvas);
        ++paintedCells;
      }
  }
  // Moves the focus while the host itself has the keyboard, stopping at the edges. Other keys go
  // to the base class unchanged; a handled key is set to 0.
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override {
    switch (Key) {
      case win::VK_LEFT: focusedCol = std::max(0, focusedCol - 1); break;
      case win::VK_RIGHT: focusedCol = std::min(kHostColumns - 1, focusedCol + 1); break;
      case win::VK_UP: focusedRow = std::max(0, focusedRow - 1); break;
      case win::VK_DOWN: focusedRow = std::min(kHostRows - 1, focusedRow + 1); break;
      default: lookandfeel::TcxControl::KeyDown(Key, Shift); return;
    }
    Key = 0;
  }
  void KeyPress(rtl::Char& Key) override {
    // Characters below 32 are control characters such as Enter or Escape and must not open an
    // editor.
    if (Key >= 32) {
      ShowEditByKey(Key);
      Key = 0;
    }
  }
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override {
    lookandfeel::TcxControl::MouseDown(Button, Shift, X, Y);
    // With leftCol 0, a click at 205, 25 is column 5 and row 1.
    const int col = X / kHostCellWidth + leftCol, row = Y / kHostCellHeight;
    if (col >= kHostColumns || row >= kHostRows) return;
    if (controller->EditShowingTimer()) {
      // A second click before the editor showed: a double click on the cell.
      controller->StopEditShowingTimer();
      ++doubleClicks;
      controller->ShowEdit();
      if (controller->GetIsEditing())
        controller->Edit()->ActivateByMouse(Shift, X, Y, EditDataOf(focusedCol, focusedRow));
      return;
    }
    // A click on the focused cell starts the wait for a possible double click. A click elsewhere
    // accepts the running edit while the focus still points at its cell, then moves the focus and
    // shows nothing.
    if (col == focusedCol && row == focusedRow) {
      controller->StartEditShowingTimer();
    } else {
      controller->HideEdit(true);
      focusedCol = col;
      focusedRow = row;
    }
  }
};

inline TInplaceHostEditingController::TInplaceHostEditingController(TInplaceHost* AHost)
    : editors::TcxCustomEditingController(AHost), FHost(AHost) {}

inline ui::TWinControl* TInplaceHostEditingController::GetEditParent() { return FHost; }

inline TRect TInplaceHostEditingController::GetFocusedCellBounds() {
  return FHost->CellBounds(FHost->focusedCol, FHost->focusedRow);
}

inline data::TcxCustomDataController* TInplaceHostEditingController::GetDataController() { return FHost->data.get(); }

inline void TInplaceHostEditingController::UpdateInplaceParamsPosition() {
  col = FHost->focusedCol;
  row = FHost->focusedRow;
}

inline Variant TInplaceHostEditingController::GetValue() { return FHost->data->GetValue(row, col); }

inline void TInplaceHostEditingController::SetValue(const Variant& AValue) {
  // Thrown before the count and before the data controller is touched, so a refusal leaves the
  // record as it was.
  if (!refused.empty() && rtl::VarToStr(AValue) == refused)
    throw editors::EcxEditValidationError(u"The data refuses " + refused);
  ++writes;
  data::TcxCustomDataController* dc = FHost->data.get();
  // Edit and SetEditValue take no record, so the row has to be the focused record first.
  dc->ChangeFocusedRecordIndex(row);
  dc->Edit();
  dc->SetEditValue(col, AValue, data::TcxDataEditValueSource::evsValue);
  dc->Post();
}

// Puts the editor over the cell without activating it; the caller does that next, by key, by mouse
// or plainly. Does nothing while an edit is running.
inline void TInplaceHostEditingController::ShowEdit() {
  if (GetIsEditing()) return;
  editors::TcxCustomEditProperties* properties = FHost->ColumnProperties(FHost->focusedCol);
  SetEdit(EditList()->GetEdit(properties));
  editors::TcxEditRepositoryItem* item =
      FHost->items.size() > static_cast<size_t>(FHost->focusedCol) ? FHost->items[FHost->focusedCol] : nullptr;
  // Set even when null, so an editor reused from a column with an item does not keep that item.
  Edit()->SetRepositoryItem(item);
  if (item) {
    // The editor's own copy of the item's settings must not fire the item's
    // handlers a second time.
    Edit()->Properties()->OnChange = {};
    Edit()->Properties()->OnEditValueChanged = {};
  }
  // Set before InitEdit, so GetIsEditing already answers true to whatever asks during it.
  editing = true;
  SetEditPreparing(true);
  InitEdit();
  SetEditPreparing(false);
}

inline void TInplaceHostEditingController::StartEditingByTimer() {
  ShowEdit();
  if (GetIsEditing()) Edit()->Activate(FHost->EditDataOf(FHost->focusedCol, FHost->focusedRow));
}

inline void TInplaceHostEditingController::DoUpdateEdit() {
  const TRect r = GetFocusedCellBounds();
  // For a cell out of sight the editor is not placed and stays where it was, though editing goes
  // on.
  if (gdi::IsRectEmpty(&r)) return;
  SetEditPlaceBounds(r);
  Edit()->SetBoundsRect(r);
}

inline void TInplaceHostEditingController::DoHideEdit(bool Accept) {
  // Read first, since deactivating may move the focus. The host takes the keyboard back only if
  // the editor had it, so leaving for another control is not undone.
  const bool hadFocus = Edit()->Focused();
  if (Accept) {
    Edit()->Deactivate();
    // If this throws, the flag below stays set and the edit goes on with its value.
    UpdateValue();
  }
  editing = false;
  if (hadFocus && FHost->CanFocus()) FHost->SetFocus();
}

inline void TInplaceHostEditingController::EditKeyDown(rtl::TObject*, rtl::Word& Key, ui::TShiftState) {
  if (Key == win::VK_ESCAPE) {
    HideEdit(false);
    Key = 0;
  } else if (Key == win::VK_RETURN) {
    HideEdit(true);
    Key = 0;
  }
}

inline void TInplaceHostEditingController::EditAfterKeyDown(rtl::TObject*, rtl::Word& Key, ui::TShiftState) {
  // Navigation keys the editor leaves move the focused cell; a letter key
  // that changed nothing in the editor is none of the host's.
  if (Key < win::VK_PRIOR || Key > win::VK_DOWN) return;
  HideEdit(true);
  switch (Key) {
    case win::VK_DOWN: FHost->focusedRow = std::min(kHostRows - 1, FHost->focusedRow + 1); break;
    case win::VK_UP: FHost->focusedRow = std::max(0, FHost->focusedRow - 1); break;
    case win::VK_RIGHT: FHost->focusedCol = std::min(kHostColumns - 1, FHost->focusedCol + 1); break;
    case win::VK_LEFT: FHost->focusedCol = std::max(0, FHost->focusedCol - 1); break;
    default: break;
  }
  Key = 0;
}

}  // namespace editorstest
