#pragma once
// The selection of layout items while a layout is customized at run time:
// the helper the container forwards its selection to, with listeners told
// of every change.
#include <memory>
#include <vector>

#include "lib/layout/dxLayoutContainer.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxComponentList;
}

namespace layout {

enum class TdxSelectionAction { saAdded, saChanged, saExtracted };
using enum TdxSelectionAction;

// Told of a change of the selection, with the components now selected.
class IdxSelectionChanged {
 public:
  virtual void SelectionChanged(const std::vector<TComponent*>& ASelection, TdxSelectionAction AAction) = 0;

 protected:
  ~IdxSelectionChanged() = default;
};

// The frame of the rename editor and of drag images; the selection's fill.
constexpr ui::TColor dxLayoutSelectionBorderColor = 0xBD8753;
constexpr ui::TColor dxLayoutSelectionBackgroundColor = 0x582801;
constexpr int dxLayoutSelectionAlphaChannel = 80;
constexpr ui::TColor dxLayoutSelectionBorderMarkerBackgroundColor = 0xFFFFFF;

class TdxLayoutRunTimeSelectionHelper : public TPersistent, public IdxLayoutDesignerHelper {
  RTL_CLASS(TdxLayoutRunTimeSelectionHelper, TPersistent)

 public:
  explicit TdxLayoutRunTimeSelectionHelper(TdxLayoutContainer* AOwner);
  ~TdxLayoutRunTimeSelectionHelper() override;
  TPersistent* GetOwner() const override;

  void AddSelectionChangedListener(IdxSelectionChanged* AListener);
  void RemoveSelectionChangedListener(IdxSelectionChanged* AListener);
  bool IsActive() const { return true; }
  bool CanModify() const { return true; }
  bool CanProcessKeyboard() const { return false; }
  String UniqueName(const String&) const { return String(); }
  bool CanDeleteComponent(TComponent* AComponent) const;
  // Frees the selected items that may be deleted.
  void DeleteSelection();
  void GetSelection(std::vector<TComponent*>& AList) const;
  void SetSelection(const std::vector<TComponent*>& AList);
  int SelectionCount() const;

  // IdxLayoutDesignerHelper
  bool IsComponentSelected(TComponent* AComponent) override;
  void SelectComponent(TComponent* AComponent, ui::TShiftState AShift) override;
  void ClearSelection() override;

 protected:
  virtual void DoDeleteComponents(const std::vector<TComponent*>& AComponents);

 private:
  void SelectionListChangedHandler(TObject* Sender, TComponent* AComponent,
                                   core::TcxComponentCollectionNotification AAction);

  TdxLayoutContainer* FOwner;
  std::vector<IdxSelectionChanged*> FListeners;
  rtl::OwnedPtr<core::TcxComponentList> FSelectionList;
};

}  // namespace layout
