#pragma once
// The table view's in-place edit form: the record it edits, when it opens
// and closes, how closing posts or cancels the record, and its Update and
// Cancel actions.
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/grid/forward.h"
#include "lib/gridviews/forward.h"
#include "platform/rtl/object.h"

namespace grid {
class TcxCustomGridTableView;
class TcxCustomGridRecord;
}  // namespace grid

namespace gridviews {

// The edit form's record index when it edits none.
constexpr int cxGridEditFormNoRecordIndex = static_cast<int>(0x80000001u);

// Asked before a customized layout of the form goes back to the default one.
inline constexpr core::TcxResourceString scxGridInplaceEditFormRevertLayoutQuery{
    u"This operation will revert the Edit Form layout settings to the default settings. Do you wish to continue?"};

enum class TcxGridMasterRowDblClickAction { dcaSwitchExpandedState, dcaShowEditForm };
enum class TcxGridInplaceEditFormStretch { fsNone, fsHorizontal, fsVertical, fsClient };

// The form of a record view. Closed, or open on one record.
class TcxGridInplaceEditForm : public rtl::TObject {
  RTL_CLASS(TcxGridInplaceEditForm, rtl::TObject)

 public:
  explicit TcxGridInplaceEditForm(grid::TcxCustomGridTableView* AGridView);
  ~TcxGridInplaceEditForm() override;

  grid::TcxCustomGridTableView* GridView() const { return FGridView; }
  bool Visible() { return GetVisible(); }
  int EditingRecordIndex() const { return FEditingRecordIndex; }
  // Opens the form on a record, or closes it with the no-record index.
  void SetEditingRecordIndex(int AValue);

  int DefaultColumnCount() const { return FDefaultColumnCount; }
  void SetDefaultColumnCountValue(int AValue) { FDefaultColumnCount = AValue; }
  TcxGridMasterRowDblClickAction MasterRowDblClickAction() const { return FMasterRowDblClickAction; }
  void SetMasterRowDblClickActionValue(TcxGridMasterRowDblClickAction AValue) { FMasterRowDblClickAction = AValue; }
  TcxGridInplaceEditFormStretch DefaultStretch() const { return FDefaultStretch; }
  void SetDefaultStretchValue(TcxGridInplaceEditFormStretch AValue) { FDefaultStretch = AValue; }
  bool ItemHotTrack() const { return FItemHotTrack; }
  void SetItemHotTrackValue(bool AValue) { FItemHotTrack = AValue; }
  bool UseDefaultLayout() const { return FUseDefaultLayout; }
  // Turning it on drops the customized layout (and makes the default one
  // while the form shows); off keeps the layout there is.
  void SetUseDefaultLayoutValue(bool AValue);
  // Whether the default layout has been made for the open form.
  bool IsDefaultLayoutCreated() const { return FDefaultLayoutCreated; }

  virtual void AdjustEditingItemOnVisibilityChange();
  virtual void AfterRestoring() { FRestoring = false; }
  virtual void BeforeRestoring() { FRestoring = true; }
  bool IsRestoring() const { return FRestoring; }
  virtual bool CanCreateLayoutItem();
  virtual bool CanShowCustomizationForm() { return true; }
  virtual void Changed(bool AForced) = 0;
  virtual bool IsAssigningOptions() = 0;
  virtual bool GetVisible();
  virtual bool IsInplaceEditFormMode() = 0;
  virtual void ValidateFocusedItem();
  virtual bool CloseOnRecordInserting();
  // Closes before the focused record changes; ARecord is replaced by the
  // record that has its index after the close (the close may rebuild them).
  virtual bool CloseOnFocusedRecordChanging(grid::TcxCustomGridRecord*& ARecord);
  virtual void ResetEditingRecordIndex();

  // True when the form is closed afterwards. A modified record asks first;
  // Cancel with AAbortOnCancel ends the caller's operation by the silent abort.
  bool Close(bool AAbortOnCancel);
  // "Your data is modified...": the mrYes/mrNo/mrCancel answer.
  int CloseQuery(bool AAbortOnCancel);
  virtual bool IsUpdateButtonEnabled();
  virtual bool IsUpdateButtonVisible();
  // The Update and Cancel buttons' actions.
  void UpdateExecute();
  void CancelExecute();

 protected:
  virtual void CreateDefaultLayout() { FDefaultLayoutCreated = true; }
  virtual void DestroyDefaultLayout() { FDefaultLayoutCreated = false; }

 private:
  grid::TcxCustomGridTableView* FGridView;
  int FEditingRecordIndex = cxGridEditFormNoRecordIndex;
  int FDefaultColumnCount = 2;
  TcxGridMasterRowDblClickAction FMasterRowDblClickAction = TcxGridMasterRowDblClickAction::dcaSwitchExpandedState;
  TcxGridInplaceEditFormStretch FDefaultStretch = TcxGridInplaceEditFormStretch::fsNone;
  bool FItemHotTrack = false;
  bool FUseDefaultLayout = true;
  bool FDefaultLayoutCreated = false;
  bool FRestoring = false;
};

// The table view's form.
class TcxGridTableViewInplaceEditForm : public TcxGridInplaceEditForm {
  RTL_CLASS(TcxGridTableViewInplaceEditForm, TcxGridInplaceEditForm)

 public:
  explicit TcxGridTableViewInplaceEditForm(TcxGridTableView* AGridView);
  TcxGridTableView* TableView() const;

  bool CanShowCustomizationForm() override;
  void Changed(bool AForced) override;
  bool IsAssigningOptions() override;
  bool GetVisible() override;
  bool IsInplaceEditFormMode() override;
  void ResetEditingRecordIndex() override;
  void ValidateFocusedItem() override;

  // The columns in the order the focus walks them through the form.
  void PopulateTabOrderList(std::vector<TcxGridColumn*>& AList);
  // Repaints the Update button of the row the form is open on.
  void InvalidateUpdateButton();
  // After the form's area scrolled: the editor follows or hides.
  void ValidateEditVisibility();
};

}  // namespace gridviews
