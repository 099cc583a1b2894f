#pragma once
// The table view's rows: the view data that turns the data controller's row
// list into rows of the right kind, and the rows' behaviour per kind (keys,
// expansion, the filter row's conditions, the group row's caption).
#include <memory>

#include "lib/data/cxFilter.h"
#include "lib/gridviews/cxGridTableView.h"
#include "platform/rtl/owned.h"

namespace gridviews {

// Record kinds as the view data numbers them.
constexpr int rkNormal = 0;
constexpr int rkNewItem = 1;
constexpr int rkFiltering = 2;

class TcxCustomGridRow : public grid::TcxCustomGridRecord {
  RTL_CLASS(TcxCustomGridRow, grid::TcxCustomGridRecord)

 public:
  using grid::TcxCustomGridRecord::TcxCustomGridRecord;
  TcxGridTableView* GridView() const;
  TcxGridViewData* ViewData() const;
  // Left collapses, Right expands, the numeric pad's multiply expands with
  // every child and swallows the next character.
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  virtual int GetTopGroupIndex(int ALevel);
  virtual bool IsSpecial() { return false; }
  virtual bool ExpandOnDblClick() { return GetExpandable(); }
  virtual bool SupportsCellMultiSelect() { return false; }
  bool HasParentGroup();
  void SetExpanded(bool AValue) override;
  void Expand(bool ARecurse) override;
  void Collapse(bool ARecurse) override;
  virtual void ToggleExpanded() { SetExpanded(!GetExpanded()); }

 protected:
  virtual void DoExpand(bool ARecurse) {}
  virtual void DoCollapse(bool ARecurse) {}
};

class TcxGridDataRow : public TcxCustomGridRow {
  RTL_CLASS(TcxGridDataRow, TcxCustomGridRow)

 public:
  using TcxCustomGridRow::TcxCustomGridRow;
  bool GetExpandable() override;
  bool GetHasCells() override { return true; }
  bool SupportsCellMultiSelect() override { return true; }
  bool ExpandOnDblClick() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  virtual bool GetEditFormVisible();
  virtual void SetEditFormVisible(bool AValue);
  void ToggleEditFormVisibility() { SetEditFormVisible(!GetEditFormVisible()); }
  virtual ui::TRect GetInplaceEditFormClientBounds();
};

class TcxGridNewItemRow : public TcxGridDataRow {
  RTL_CLASS(TcxGridNewItemRow, TcxGridDataRow)

 public:
  using TcxGridDataRow::TcxGridDataRow;
  bool IsSpecial() override { return true; }
  bool SupportsCellMultiSelect() override { return false; }
  // The new-item row never shows the form.
  void SetEditFormVisible(bool AValue) override;
};

// Edits the data controller's filter, one condition per column: equality,
// or LIKE for a text with a wildcard.
class TcxGridFilterRow : public TcxGridNewItemRow {
  RTL_CLASS(TcxGridFilterRow, TcxGridNewItemRow)

 public:
  using TcxGridNewItemRow::TcxGridNewItemRow;
  ~TcxGridFilterRow() override;
  void RefreshRecordInfo() override;
  bool CanFocusCells() override { return true; }
  bool IsEmpty();
  bool Selected() const { return FSelected; }
  void SetSelected(bool AValue);
  // The column's condition when the row can show it, else none.
  data::TcxFilterCriteriaItem* GetFilterCriteriaItem(int AItemIndex);
  String GetDisplayText(int AIndex) override;
  rtl::Variant GetValue(int AIndex) override;
  void SetDisplayText(int AIndex, const String& AValue) override;
  // Null or empty removes the column's condition; anything else replaces it.
  void SetValue(int AIndex, const rtl::Variant& AValue) override;
  virtual data::TcxFilterOperatorKind GetFilterOperatorKind(const rtl::Variant& AValue, bool ACheckMask);
  virtual bool IsFilterOperatorSupported(data::TcxFilterOperatorKind AKind, const rtl::Variant& AValue);
  virtual String GetDisplayTextForValue(int AIndex, const rtl::Variant& AValue);
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;

 private:
  void WriteFilterValue(int AIndex, const rtl::Variant& AValue);
  bool FSelected = false;
};

class TcxGridMasterDataRow : public TcxGridDataRow {
  RTL_CLASS(TcxGridMasterDataRow, TcxGridDataRow)

 public:
  using TcxGridDataRow::TcxGridDataRow;
  bool GetExpanded() override;
  bool GetExpandable() override;
  bool ExpandOnDblClick() override;
  virtual bool GetHasChildren();
  // In grid mode, expanding a row that is not focused may move the dataset
  // onto its record: the focused record is then selected as well.
  void ToggleExpanded() override;

  // The detail shown first (the index of a child level, -1 for none). A
  // stored index that names an invisible level, or, with the level's
  // TabsForEmptyDetails off, a detail without data, is replaced on reading.
  int ActiveDetailIndex();
  // Stores a different index and tells the grid; an index that names no
  // child level is ignored.
  void SetActiveDetailIndex(int AValue);
  grid::TcxGridLevel* ActiveDetailLevel();
  // Only a child level of the view's level is taken.
  void SetActiveDetailLevel(grid::TcxGridLevel* AValue);
  grid::TcxCustomGridView* ActiveDetailGridView();
  // The detail views of the record's relations, made on first access.
  grid::TcxCustomGridView* DetailGridViews(int AIndex);
  int DetailGridViewCount();
  bool DetailGridViewExists(int AIndex);
  bool DetailGridViewHasData(int AIndex);
  // In an expanded row whose active detail is a record-based view: its
  // filter row, else its new-item row, else its first focusable record.
  grid::TcxCustomGridRecord* GetFirstFocusableChild() override;
  // Its last focusable record (with ARecursive, that record's own last
  // child when it has one), else its new-item row, else its filter row.
  grid::TcxCustomGridRecord* GetLastFocusableChild(bool ARecursive) override;

 protected:
  void DoExpand(bool ARecurse) override;
  void DoCollapse(bool ARecurse) override;

 private:
  grid::TcxCustomGridTableView* ActiveDetailTableView();
};

class TcxGridGroupRow : public TcxCustomGridRow {
  RTL_CLASS(TcxGridGroupRow, TcxCustomGridRow)

 public:
  using TcxCustomGridRow::TcxCustomGridRow;
  bool GetExpandable() override;
  bool GetExpanded() override { return RecordInfo.Expanded; }
  bool GetIsData() override { return false; }
  bool GetIsParent() override;
  int GetTopGroupIndex(int ALevel) override;
  TcxGridColumn* GroupedColumn();
  data::TcxDataGroupSummaryItems* GroupSummaryItems();
  bool GetGroupSummaryInfo(data::TcxDataGroupSummaryItems*& AItems, const data::TcxDataSummaryValues*& AValues);
  String GetDisplayText(int AIndex) override;
  rtl::Variant GetValue(int AIndex) override;
  void SetDisplayText(int AIndex, const String& AValue) override {}
  void SetValue(int AIndex, const rtl::Variant& AValue) override {}
  // "<column caption> : <value>".
  virtual String GetDisplayCaption();
  // The caption and, when there is one, " " and the group summary text.
  virtual String GetDisplayTextValue();
  // The group's value.
  rtl::Variant GroupValue();

 protected:
  void DoExpand(bool ARecurse) override;
  void DoCollapse(bool ARecurse) override;

 private:
  void ChangeExpanding(bool AExpand, bool ARecurse);
};

class TcxGridViewData : public grid::TcxCustomGridTableViewData {
  RTL_CLASS(TcxGridViewData, grid::TcxCustomGridTableViewData)

 public:
  explicit TcxGridViewData(grid::TcxCustomGridView* AGridView);
  ~TcxGridViewData() override;
  TcxGridTableView* GridView() const;
  int RowCount() const { return RecordCount(); }
  TcxCustomGridRow* Rows(int AIndex) { return static_cast<TcxCustomGridRow*>(GetRecordByIndex(AIndex)); }
  TcxGridNewItemRow* NewItemRow() const { return static_cast<TcxGridNewItemRow*>(NewItemRecord()); }
  TcxGridFilterRow* FilterRow() const { return FFilterRow.get(); }
  bool HasNewItemRecord() override;
  virtual bool HasFilterRow();
  // Makes or frees the filter row as the options say.
  void CheckFilterRow();
  int GetRecordKind(grid::TcxCustomGridRecord* ARecord) override;
  grid::TcxCustomGridRecord* GetRecordByKind(int AKind, int AIndex) override;
  virtual int GetTopGroupIndex(int ARowIndex, int ALevel);
  virtual TcxCustomGridRow* GetTopGroup(int ARowIndex, int ALevel);
  void Expand(bool ARecurse);
  void Collapse(bool ARecurse);
  // The first expanded master row on screen; without one the top row is
  // expanded (a group row with all its children, then the first master row
  // after it) and taken. None in a view without details.
  virtual TcxGridMasterDataRow* GetFirstVisibleExpandedMasterRow();
  // Shows ALevel's detail in the first visible expanded master row and
  // scrolls that row into view; answers the detail view when ALevel is the
  // row's active detail now.
  grid::TcxCustomGridView* MakeDetailVisible(grid::TcxGridLevel* ALevel) override;

 protected:
  grid::TcxGridRecordClass GetRecordClass(const data::TcxRowInfo& ARecordInfo) override;
  grid::TcxGridRecordClass GetNewItemRecordClass() override;
  virtual grid::TcxGridRecordClass GetDataRecordClass();
  virtual grid::TcxGridRecordClass GetGroupRecordClass();
  virtual grid::TcxGridRecordClass GetMasterRecordClass();
  virtual grid::TcxGridRecordClass GetFilterRowClass();

 private:
  rtl::OwnedPtr<TcxGridFilterRow> FFilterRow;
};

}  // namespace gridviews
