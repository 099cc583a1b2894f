#pragma once
// The table view's in-place edit form: the record it edits, when it opens
// and closes, how closing posts or cancels the record, and its Update and
// Cancel actions.
#include <memory>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/grid/forward.h"
#include "lib/gridviews/forward.h"
#include "lib/layout/forward.h"
#include "platform/rtl/object.h"
#include "platform/rtl/owned.h"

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

class TcxGridInplaceEditFormContainer;
class TcxGridInplaceEditFormController;
class TcxGridInplaceEditFormLayoutLookAndFeel;
class TcxGridTableViewInplaceEditFormContainer;
class TcxGridInplaceEditFormAreaViewInfo;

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
  // The layout of the fields (owned), made when first needed: none until then.
  TcxGridInplaceEditFormContainer* Container() const { return FContainer; }
  TcxGridInplaceEditFormContainer* NeedContainer();
  // The view was renamed: the layout's items named after it follow.
  void CheckContainerName(const rtl::String& AOldName, const rtl::String& ANewName);
  TcxGridInplaceEditFormLayoutLookAndFeel* LayoutLookAndFeel() const { return FLayoutLookAndFeel.get(); }
  // The least height of the layout's root.
  int MinHeight();
  // A kept layout gets items for columns that have none.
  void Init();
  // Takes the edited layout: the default one is no longer used.
  void CopyCustomizationSetting(layout::TdxLayoutContainer* AContainer);
  // The layout editor: the controller it runs through (made when first
  // asked), and showing it modally when the form allows it.
  TcxGridInplaceEditFormController* Controller();
  void ShowCustomizationForm();
  // The editor's default layout, made while the form is closed and dropped
  // again when the editor is cancelled.
  void CreateDefaultLayoutForEditor() { CreateDefaultLayout(); }
  void DestroyDefaultLayoutOfEditor() { DestroyDefaultLayout(); }

  virtual void AdjustEditingItemOnVisibilityChange();
  // The container's restore runs from the moment the store reaches it to
  // the view's end of restoring.
  virtual void AfterRestoring();
  virtual void BeforeRestoring() { FRestoring = true; }
  // The kept layout (not the default one) is the stored child "Layout"; a
  // restore always offers it, so a store that holds one is read.
  void StoreChildren(rtl::TStringList* AChildren);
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
  virtual void CreateDefaultLayout();
  virtual void DestroyDefaultLayout();
  // The descendant's container class; it is initialised, given the layout
  // look-and-feel and its changes are reported as the form's.
  virtual TcxGridInplaceEditFormContainer* NewContainer() = 0;
  void ContainerChanged(rtl::TObject* Sender);

 private:
  grid::TcxCustomGridTableView* FGridView;
  TcxGridInplaceEditFormContainer* FContainer = nullptr;
  rtl::OwnedPtr<TcxGridInplaceEditFormLayoutLookAndFeel> FLayoutLookAndFeel;
  int FEditingRecordIndex = cxGridEditFormNoRecordIndex;
  int FDefaultColumnCount = 2;
  TcxGridMasterRowDblClickAction FMasterRowDblClickAction = TcxGridMasterRowDblClickAction::dcaSwitchExpandedState;
  TcxGridInplaceEditFormStretch FDefaultStretch = TcxGridInplaceEditFormStretch::fsNone;
  bool FItemHotTrack = false;
  bool FUseDefaultLayout = true;
  bool FDefaultLayoutCreated = false;
  bool FRestoring = false;
  rtl::OwnedPtr<TcxGridInplaceEditFormController> FController;
};

// The table view's form.
class TcxGridTableViewInplaceEditForm : public TcxGridInplaceEditForm {
  RTL_CLASS(TcxGridTableViewInplaceEditForm, TcxGridInplaceEditForm)

 public:
  explicit TcxGridTableViewInplaceEditForm(TcxGridTableView* AGridView);
  TcxGridTableView* TableView() const;
  TcxGridTableViewInplaceEditFormContainer* TableContainer() const;

 protected:
  TcxGridInplaceEditFormContainer* NewContainer() override;

 public:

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

  // A column joined or left the view, or shows or hides for the form: its
  // field follows at once. A default layout is made anew as the form would
  // open now; a kept one drops the item of a column the form no longer
  // shows and gives a column it shows again an available item.
  void CheckColumnAccessibility(TcxGridColumn* AColumn, bool ALeaving);
  // A column about to leave the view gives up its item first: no layout
  // pass of the removal may meet a field of a column the view no longer has.
  void ColumnLeaving(TcxGridColumn* AColumn);

  // The areas that show the form now: the view's and those a measuring
  // pass makes and drops. The layout is laid out for one at a time; when
  // the area holding it goes, the one made before it takes it back.
  void AreaCreated(TcxGridInplaceEditFormAreaViewInfo* AArea);
  // The area to lay the layout out for next (none when no area is left).
  TcxGridInplaceEditFormAreaViewInfo* AreaDestroyed(TcxGridInplaceEditFormAreaViewInfo* AArea);

 private:
  std::vector<TcxGridInplaceEditFormAreaViewInfo*> FAreas;
};

}  // namespace gridviews
