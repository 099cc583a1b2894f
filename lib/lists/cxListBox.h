#pragma once
// The library's string list box: a container that draws border and state
// styles around one native list box, sizes itself to whole rows on request,
// and ties the selected string to a data binding.
#include <functional>
#include <memory>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEdit.h"
#include "lib/lookandfeel/cxInnerListBox.h"
#include "platform/ui/listbox.h"
#include "platform/rtl/owned.h"

namespace lists {

class TcxListBox;
class TcxInnerListBox;

// Whole rows for a list with ABorder around AClientWidth: the height nearest
// below AHeight holding whole rows of AItemHeight(i) (each at least 1), with
// the horizontal bar when AScrollWidth needs it; never less than one row.
int ListBoxOptimalHeight(const ui::TRect& ABorder, int AClientWidth, int ACount, int AScrollWidth,
                         const std::function<int(int)>& AItemHeight, int AHeight);

using TcxListBoxDrawItemEvent = rtl::Method<void(TcxListBox* AControl, core::TcxCanvas* ACanvas, int AIndex,
                                                 const ui::TRect& ARect, ui::TOwnerDrawState AState)>;
using TcxListBoxMeasureItemEvent = rtl::Method<void(TcxListBox* AControl, int AIndex, int& Height)>;

// The native list box inside a TcxListBox: clicks and the selection go
// through the container's data binding, drawing through the container.
class TcxInnerListBox : public lookandfeel::TcxCustomInnerListBox {
  RTL_CLASS(TcxInnerListBox, lookandfeel::TcxCustomInnerListBox)

 public:
  explicit TcxInnerListBox(rtl::TComponent* AOwner);
  TcxListBox* GetContainer() const;
  bool CanFocus() override;
  bool ExecuteAction(ui::TBasicAction* Action) override;
  bool UpdateAction(ui::TBasicAction* Action) override;
  // The library scroll bars follow the list again.
  void UpdateScrollBars() { SetExternalScrollBarsParameters(); }

 protected:
  void Click() override;
  void WndProc(ui::TMessage& Message) override;
  void DrawItem(int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState) override;
  void CreateWindowHandle(const ui::TCreateParams& Params) override;
};
using TcxInnerListBoxClass = TcxInnerListBox* (*)(rtl::TComponent* AOwner);
using TcxDataBindingClass = editors::TcxDataBinding* (*)(rtl::TComponent* AOwner, rtl::TComponent* ADataComponent);

class TcxListBox : public editors::TcxCustomEditContainer {
  RTL_CLASS(TcxListBox, editors::TcxCustomEditContainer)

 public:
  explicit TcxListBox(rtl::TComponent* AOwner);
  ~TcxListBox() override;
  void AfterConstruction() override;
  static void Published(rtl::PropTable<TcxListBox>& p);

  TcxInnerListBox* InnerListBox() const { return FInnerListBox; }
  editors::TcxDataBinding* DataBinding() const { return FDataBinding.get(); }

  // ---- the inner list box's settings, shown as the control's own
  bool AutoComplete() const { return FInnerListBox->AutoComplete(); }
  void SetAutoComplete(bool AValue) { FInnerListBox->SetAutoComplete(AValue); }
  int AutoCompleteDelay() const { return FInnerListBox->AutoCompleteDelay(); }
  void SetAutoCompleteDelay(int AValue) { FInnerListBox->SetAutoCompleteDelay(AValue); }
  int Columns() const { return FInnerListBox->Columns(); }
  void SetColumns(int AValue);
  bool ExtendedSelect() const { return FInnerListBox->ExtendedSelect(); }
  void SetExtendedSelect(bool AValue) { FInnerListBox->SetExtendedSelect(AValue); }
  int ItemHeight() const { return FInnerListBox->ItemHeight(); }
  void SetItemHeight(int AValue) { FInnerListBox->SetItemHeight(AValue); }
  rtl::TStrings* Items() const { return FInnerListBox->Items(); }
  void SetItems(rtl::TStrings* AValue);
  ui::TListBoxStyle ListStyle() const { return FInnerListBox->Style(); }
  void SetListStyle(ui::TListBoxStyle AValue) { FInnerListBox->SetStyle(AValue); }
  bool MultiSelect() const { return FInnerListBox->MultiSelect(); }
  void SetMultiSelect(bool AValue) { FInnerListBox->SetMultiSelect(AValue); }
  int ScrollWidth() const { return FInnerListBox->ScrollWidth(); }
  void SetScrollWidth(int AValue) { FInnerListBox->SetScrollWidth(AValue); }
  bool Sorted() const { return FInnerListBox->Sorted(); }
  void SetSorted(bool AValue) { FInnerListBox->SetSorted(AValue); }
  int TabWidth() const { return FInnerListBox->TabWidth(); }
  void SetTabWidth(int AValue) { FInnerListBox->SetTabWidth(AValue); }
  const ui::TLBGetDataEvent& OnData() const { return FInnerListBox->OnData(); }
  void SetOnData(const ui::TLBGetDataEvent& AValue) { FInnerListBox->SetOnData(AValue); }
  const ui::TLBFindDataEvent& OnDataFind() const { return FInnerListBox->OnDataFind(); }
  void SetOnDataFind(const ui::TLBFindDataEvent& AValue) { FInnerListBox->SetOnDataFind(AValue); }
  const ui::TLBGetDataObjectEvent& OnDataObject() const { return FInnerListBox->OnDataObject(); }
  void SetOnDataObject(const ui::TLBGetDataObjectEvent& AValue) { FInnerListBox->SetOnDataObject(AValue); }

  // ---- the control's own
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool AValue);
  bool ReadOnly() const { return FDataBinding->ReadOnly(); }
  void SetReadOnly(bool AValue) { FDataBinding->SetReadOnly(AValue); }
  const TcxListBoxDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TcxListBoxDrawItemEvent& AValue) { FOnDrawItem = AValue; }
  const TcxListBoxMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TcxListBoxMeasureItemEvent& AValue);

  // ---- the list
  void Clear() { FInnerListBox->Items()->Clear(); }
  int Count() const { return FInnerListBox->Count(); }
  int ItemIndex() const { return FInnerListBox->ItemIndex(); }
  void SetItemIndex(int AValue) { FInnerListBox->SetItemIndex(AValue); }
  int TopIndex() const { return FInnerListBox->TopIndex(); }
  void SetTopIndex(int AValue) { FInnerListBox->SetTopIndex(AValue); }
  // In the container's coordinates.
  int ItemAtPos(const ui::TPoint& APos, bool AExisting);
  ui::TRect ItemRect(int AIndex);

  // Draws an item through OnDrawItem; false when there is none.
  virtual bool DrawItem(core::TcxCanvas* ACanvas, int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState);
  // The height of whole rows nearest below AHeight (with the borders and
  // the bars they need), never less than one row.
  int GetOptimalHeight(int AHeight);
  bool IsReadOnly() override { return FDataBinding->IsControlReadOnly(); }
  bool IsInternalControl(ui::TControl* AControl) override;

 protected:
  virtual TcxDataBindingClass GetDataBindingClass() const;
  virtual TcxInnerListBoxClass GetInnerListBoxClass() const;
  void DataChange() override;
  void UpdateData() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void DoExit() override;
  void FontChanged() override;
  void WndProc(ui::TMessage& Message) override;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void DoSetSize() override;
  // The height of row AIndex as whole-row sizing counts it (at least 1).
  virtual int GetItemHeight(int AIndex);

 private:
  bool IntegralHeightApplies();
  void DoMeasureItem(ui::TWinControl* AControl, int AIndex, int& Height);

  TcxInnerListBox* FInnerListBox = nullptr;  // a child, freed first
  rtl::OwnedPtr<editors::TcxDataBinding> FDataBinding;
  bool FIntegralHeight = false;
  bool FIsExitProcessing = false;
  TcxListBoxDrawItemEvent FOnDrawItem;
  TcxListBoxMeasureItemEvent FOnMeasureItem;
};

}  // namespace lists
