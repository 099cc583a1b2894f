#pragma once
// The check list box: captioned items with a three-state check and an
// optional image each, over one owner-drawn native list box. The states of
// all items are one value (EditValue) in one of five formats, so a set of
// choices fits one field; the value can be bound to data.
//
// The container stands on the edit container itself, not on TcxListBox: its
// items are a collection rather than strings, and the list box's own
// settings (the list style, item height, multiple selection) do not apply
// to it and must not be streamed with it.
#include <memory>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors_ext/cxCheckBox.h"
#include "lib/lookandfeel/cxInnerListBox.h"
#include "platform/ui/image_list.h"
#include "platform/ui/listbox.h"
#include "platform/rtl/owned.h"

namespace lists {

using editors_ext::TcxCheckStates;
using editors_ext::TcxCheckStatesValueFormat;
using lookandfeel::TcxCheckBoxState;

class TcxCustomCheckListBox;
class TcxCustomInnerCheckListBox;

enum class TcxCheckListBoxImageLayout { ilBeforeChecks, ilAfterChecks };

struct TcxCheckListBoxMetrics {
  int CheckFrameWidth = 1;
  int ContentOffset = 0;
  int ImageFrameWidth = 1;
  int TextAreaOffset = 1;
  int TextOffset = 2;
  int TextWidthCorrection = 3;
};

using TcxClickCheckEvent = rtl::Method<void(rtl::TObject* Sender, int AIndex, TcxCheckBoxState APrevState,
                                            TcxCheckBoxState ANewState)>;
using TcxCheckStatesToEditValueEvent =
    rtl::Method<void(rtl::TObject* Sender, const TcxCheckStates& ACheckStates, rtl::Variant& AEditValue)>;
using TcxEditValueToCheckStatesEvent =
    rtl::Method<void(rtl::TObject* Sender, const rtl::Variant& AEditValue, TcxCheckStates& ACheckStates)>;
using TcxCheckListBoxDrawItemEvent =
    rtl::Method<void(TcxCustomCheckListBox* AControl, core::TcxCanvas* ACanvas, int AIndex, const ui::TRect& ARect,
                     ui::TOwnerDrawState AState)>;

class TcxCheckListBoxItem : public editors_ext::TcxCaptionItem {
  RTL_CLASS(TcxCheckListBoxItem, editors_ext::TcxCaptionItem)

 public:
  explicit TcxCheckListBoxItem(rtl::TCollection* ACollection) : editors_ext::TcxCaptionItem(ACollection) {}
  void Assign(rtl::TPersistent* Source) override;
  static void Published(rtl::PropTable<TcxCheckListBoxItem>& p);

  const rtl::String& Text() const { return Caption(); }
  void SetText(const rtl::String& AValue) { SetCaption(AValue); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  rtl::TObject* ItemObject() const { return FItemObject; }
  void SetItemObject(rtl::TObject* AValue) { FItemObject = AValue; }
  TcxCheckBoxState State() const { return FState; }
  // In a list whose value is an integer, grayed is stored as unchecked.
  void SetState(TcxCheckBoxState AValue);
  bool Checked() const { return FState == TcxCheckBoxState::cbsChecked; }
  void SetChecked(bool AValue) { SetState(AValue ? TcxCheckBoxState::cbsChecked : TcxCheckBoxState::cbsUnchecked); }

 protected:
  rtl::String GetDisplayName() const override;

 private:
  TcxCustomInnerCheckListBox* CheckListBox() const;

  bool FEnabled = true;
  int FImageIndex = -1;
  rtl::TObject* FItemObject = nullptr;
  TcxCheckBoxState FState = TcxCheckBoxState::cbsUnchecked;
};

class TcxCheckListBoxItems : public editors_ext::TcxCaptionItems {
  RTL_CLASS(TcxCheckListBoxItems, editors_ext::TcxCaptionItems)

 public:
  explicit TcxCheckListBoxItems(TcxCustomInnerCheckListBox* AOwner);
  ~TcxCheckListBoxItems() override;

  TcxCustomInnerCheckListBox* CheckListBox() const { return FCheckListBox; }
  // The change is reported once the new item is whole.
  TcxCheckListBoxItem* Add();
  // While an Add outside an update reports its change: the new item, the
  // last one, every other item as it was before. Null otherwise.
  TcxCheckListBoxItem* AppendedItem() const { return FAppendedItem; }
  TcxCheckListBoxItem* Items(int AIndex) const {
    return static_cast<TcxCheckListBoxItem*>(rtl::TCollection::Items(AIndex));
  }
  rtl::TObject* Objects(int AIndex) const { return Items(AIndex)->ItemObject(); }
  // The first item whose text equals S ignoring case; -1 when none.
  int IndexOf(const rtl::String& S) const;
  int IndexOfObject(rtl::TObject* AObject) const;
  // While locked, state changes do not re-derive the value.
  void LockChanged(bool ALock, bool AInvokeChanged = true);
  bool IsChangedLocked() const { return FChangedLockCount > 0; }

 protected:
  void Notify(rtl::TCollectionItem* AItem, rtl::TCollectionNotification AAction) override;
  void Update(rtl::TCollectionItem* AItem) override;

 private:
  TcxCustomInnerCheckListBox* FCheckListBox;
  // An item added outside an update reports its change from inside its
  // base constructor, before it can be read.
  bool FItemUnfinished = false;
  TcxCheckListBoxItem* FAppendedItem = nullptr;
  int FChangedLockCount = 0;
};

// The native list inside a check list box: one string per item, the check
// hit tests, toggling and the hot and pressed checks.
class TcxCustomInnerCheckListBox : public lookandfeel::TcxCustomInnerListBox {
  RTL_CLASS(TcxCustomInnerCheckListBox, lookandfeel::TcxCustomInnerListBox)

 public:
  explicit TcxCustomInnerCheckListBox(rtl::TComponent* AOwner);
  ~TcxCustomInnerCheckListBox() override;

  TcxCustomCheckListBox* GetContainer() const;
  TcxCheckListBoxItems* CheckItems() const { return FCheckItems.get(); }
  const TcxCheckListBoxMetrics& Metrics() const { return FMetrics; }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool AValue) { FAllowGrayed = AValue; }
  bool AllowDblClickToggle() const { return FAllowDblClickToggle; }
  void SetAllowDblClickToggle(bool AValue) { FAllowDblClickToggle = AValue; }
  // Made on first use.
  ui::TBitmap* Glyph();
  void SetGlyph(ui::TBitmap* AValue);
  bool HasGlyph() const { return static_cast<bool>(FGlyph); }
  int GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(int AValue);
  int HotCheckIndex() const { return FHotCheckIndex; }
  int PressedCheckIndex() const { return FPressedCheckIndex; }
  const TcxClickCheckEvent& OnClickCheck() const { return FOnClickCheck; }
  void SetOnClickCheck(const TcxClickCheckEvent& AValue) { FOnClickCheck = AValue; }

  // ---- geometry, in the list's client coordinates
  virtual int GetCheckRegionWidth();
  virtual int GetStandardItemHeight();
  ui::TSize GetCheckSize();
  int GetCheckBorderOffset();
  ui::TSize GetCheckAreaSize();
  ui::TRect GetCheckArea(const ui::TRect& ARow);
  ui::TRect GetCheckRect(const ui::TRect& ARow);
  ui::TRect GetImageRect(const ui::TRect& ARow);
  // The existing row whose check area holds the point; -1 when none.
  int GetCheckAt(int X, int Y);
  bool HasImages();

  // The library scroll bars follow the list again.
  void UpdateScrollBars() { SetExternalScrollBarsParameters(); }
  void ToggleClickCheck(int AIndex);
  void AdjustItemHeight();
  virtual void FullRepaint();
  virtual void InvalidateItem(int AIndex);
  void InvalidateCheck(int AIndex);
  // The strings again from the items, keeping the top row and the selected item.
  void RebuildStrings();
  // One row for an item added after the rows as last built; false (nothing
  // done) when the rows are not those of the items before it.
  bool AppendRow(TcxCheckListBoxItem* AItem);

 protected:
  virtual void GetMetrics(TcxCheckListBoxMetrics& AMetrics);
  virtual void DoClickCheck(int AIndex, TcxCheckBoxState APrevState, TcxCheckBoxState ANewState);
  bool NeedDrawFocusRect() override { return false; }
  void Click() override;
  void DblClick() override;
  void KeyPress(rtl::Char& Key) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void WndProc(ui::TMessage& Message) override;
  void DrawItem(int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState) override;
  void CreateWnd() override;
  void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender, lookandfeel::TcxLookAndFeelValues AChangedValues) override;

 private:
  void SetHotCheckIndex(int AValue);
  void SetPressedCheckIndex(int AValue);
  void UpdateHotCheckFromCursor();
  int CapturedCheckIndex();
  bool ReadOnlyWithoutChecks();
  ui::TDragMode ContainerDragMode();

  bool FAllowGrayed = false;
  bool FAllowDblClickToggle = true;
  rtl::OwnedPtr<TcxCheckListBoxItems> FCheckItems;
  rtl::OwnedPtr<ui::TBitmap> FGlyph;
  int FGlyphCount = 6;
  int FHotCheckIndex = -1;
  int FPressedCheckIndex = -1;
  int FCapturedCheckIndex = -1;
  int FCapturedCheckItemID = -1;  // the pressed item, found again when the items change under the press
  std::vector<int> FRowItemIDs;  // the items of the rows as last built, in row order
  int FNewPressedCheckIndex = -1;
  bool FNewPressedCheckItemFullyVisible = false;
  TcxClickCheckEvent FOnClickCheck;
  TcxCheckListBoxMetrics FMetrics;
};
using TcxCustomInnerCheckListBoxClass = TcxCustomInnerCheckListBox* (*)(rtl::TComponent* AOwner);
using TcxCheckListBoxDataBindingClass = editors::TcxDataBinding* (*)(rtl::TComponent* AOwner,
                                                                      rtl::TComponent* ADataComponent);

class TcxCustomCheckListBox : public editors::TcxCustomEditContainer {
  RTL_CLASS(TcxCustomCheckListBox, editors::TcxCustomEditContainer)

 public:
  explicit TcxCustomCheckListBox(rtl::TComponent* AOwner);
  ~TcxCustomCheckListBox() override;
  void AfterConstruction() override;

  TcxCustomInnerCheckListBox* InnerCheckListBox() const { return FInnerCheckListBox; }
  editors::TcxDataBinding* DataBinding() const { return FDataBinding.get(); }

  // ---- settings
  bool AllowDblClickToggle() const { return FInnerCheckListBox->AllowDblClickToggle(); }
  void SetAllowDblClickToggle(bool AValue) { FInnerCheckListBox->SetAllowDblClickToggle(AValue); }
  bool AllowGrayed() const { return FInnerCheckListBox->AllowGrayed(); }
  void SetAllowGrayed(bool AValue) { FInnerCheckListBox->SetAllowGrayed(AValue); }
  bool AutoComplete() const { return FInnerCheckListBox->AutoComplete(); }
  void SetAutoComplete(bool AValue) { FInnerCheckListBox->SetAutoComplete(AValue); }
  int AutoCompleteDelay() const { return FInnerCheckListBox->AutoCompleteDelay(); }
  void SetAutoCompleteDelay(int AValue) { FInnerCheckListBox->SetAutoCompleteDelay(AValue); }
  int Columns() const { return FInnerCheckListBox->Columns(); }
  void SetColumns(int AValue) { FInnerCheckListBox->SetColumns(AValue); }
  const rtl::Variant& EditValue() const { return FEditValue; }
  TcxCheckStatesValueFormat EditValueFormat() const { return FEditValueFormat; }
  // Switching to the integer format with more than 64 items raises and
  // keeps the old format.
  void SetEditValueFormat(TcxCheckStatesValueFormat AValue);
  ui::TBitmap* Glyph() const { return FInnerCheckListBox->Glyph(); }
  void SetGlyph(ui::TBitmap* AValue);
  int GlyphCount() const { return FInnerCheckListBox->GlyphCount(); }
  void SetGlyphCount(int AValue);
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* AValue);
  TcxCheckListBoxImageLayout ImageLayout() const { return FImageLayout; }
  void SetImageLayout(TcxCheckListBoxImageLayout AValue);
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool AValue);
  TcxCheckListBoxItems* Items() const { return FInnerCheckListBox->CheckItems(); }
  void SetItems(TcxCheckListBoxItems* AValue);
  bool ReadOnly() const { return FDataBinding->ReadOnly(); }
  void SetReadOnly(bool AValue) { FDataBinding->SetReadOnly(AValue); }
  int ScrollWidth() const { return FInnerCheckListBox->ScrollWidth(); }
  void SetScrollWidth(int AValue) { FInnerCheckListBox->SetScrollWidth(AValue); }
  bool ShowChecks() const { return FShowChecks; }
  void SetShowChecks(bool AValue);
  // Set while loading, it is applied once loading ends.
  bool Sorted() const { return Items()->Sorted(); }
  void SetSorted(bool AValue);
  int TabWidth() const { return FInnerCheckListBox->TabWidth(); }
  void SetTabWidth(int AValue) { FInnerCheckListBox->SetTabWidth(AValue); }
  ui::TFont* VisibleFont() { return GetVisibleFont(); }
  bool NativeCheck() const { return FNativeCheck; }
  editors::TcxEditBorderStyle CheckBorderStyle() const { return FCheckBorderStyle; }

  // ---- events
  const TcxCheckStatesToEditValueEvent& OnCheckStatesToEditValue() const { return FOnCheckStatesToEditValue; }
  void SetOnCheckStatesToEditValue(const TcxCheckStatesToEditValueEvent& AValue) { FOnCheckStatesToEditValue = AValue; }
  const TcxEditValueToCheckStatesEvent& OnEditValueToCheckStates() const { return FOnEditValueToCheckStates; }
  void SetOnEditValueToCheckStates(const TcxEditValueToCheckStatesEvent& AValue) { FOnEditValueToCheckStates = AValue; }
  const rtl::TNotifyEvent& OnEditValueChanged() const { return FOnEditValueChanged; }
  void SetOnEditValueChanged(const rtl::TNotifyEvent& AValue) { FOnEditValueChanged = AValue; }
  const TcxClickCheckEvent& OnClickCheck() const { return FInnerCheckListBox->OnClickCheck(); }
  void SetOnClickCheck(const TcxClickCheckEvent& AValue) { FInnerCheckListBox->SetOnClickCheck(AValue); }
  const core::TcxOwnedInterfacedCollectionCompareEvent& OnCompare() const { return Items()->OnCompare(); }
  void SetOnCompare(const core::TcxOwnedInterfacedCollectionCompareEvent& AValue) { Items()->SetOnCompare(AValue); }
  const TcxCheckListBoxDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TcxCheckListBoxDrawItemEvent& AValue) { FOnDrawItem = AValue; }

  // ---- the list
  void Clear() { Items()->Clear(); }
  int Count() const { return Items()->Count(); }
  int ItemIndex() const { return FInnerCheckListBox->ItemIndex(); }
  void SetItemIndex(int AValue) { FInnerCheckListBox->SetItemIndex(AValue); }
  int TopIndex() const { return FInnerCheckListBox->TopIndex(); }
  void SetTopIndex(int AValue) { FInnerCheckListBox->SetTopIndex(AValue); }
  bool Selected(int AIndex) const { return FInnerCheckListBox->Selected(AIndex); }
  void SetSelected(int AIndex, bool AValue) { FInnerCheckListBox->SetSelected(AIndex, AValue); }
  // In the container's coordinates.
  int ItemAtPos(const ui::TPoint& APos, bool AExisting);
  ui::TRect ItemRect(int AIndex);

  int GetBestFitWidth();
  virtual int GetHeight(int ARowCount);
  virtual int GetItemWidth(int AIndex);
  int GetOptimalHeight(int AHeight);
  virtual bool IsValueValid(const rtl::Variant& AValue, bool AAllowEmpty);
  virtual void SetEditValue(const rtl::Variant& AValue);
  // The states of all items, in item order.
  TcxCheckStates GetCheckStates();

  // Draws one row: ARect is the text part, after the check region.
  void DrawItem(int AIndex, const ui::TRect& ARect, ui::TOwnerDrawState AState);
  // The check drawing follows the look-and-feel; the rows follow its size.
  void CalculateDrawCheckParams();
  bool IsReadOnly() override { return FDataBinding->IsControlReadOnly(); }
  bool IsInternalControl(ui::TControl* AControl) override;
  bool ExecuteAction(ui::TBasicAction* Action) override;
  bool UpdateAction(ui::TBasicAction* Action) override;

  // ---- between the parts
  void UpdateEditValue();
  void UpdateCheckStates();
  void ItemsChanged(rtl::TObject* Sender, rtl::TCollectionItem* AItem);
  bool IsIntegerFormat() const;

 protected:
  virtual TcxCheckListBoxDataBindingClass GetDataBindingClass() const;
  virtual void DoEditValueChanged();
  virtual TcxCustomInnerCheckListBoxClass GetInnerCheckListBoxClass() const;
  void DataChange() override;
  void UpdateData() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void DoExit() override;
  void FontChanged() override;
  void Loaded() override;
  void WndProc(ui::TMessage& Message) override;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void DoSetSize() override;

 private:
  void CheckEditValueFormat();
  // The value and the states kept in step after one item's change or an
  // item added at the end, where that cannot change the other items; false
  // when every item must be looked at.
  bool FollowItemChange(rtl::TCollectionItem* AItem, bool AAppended);
  bool IntegralHeightApplies();
  void ImageListChange(rtl::TObject* Sender);

  TcxCustomInnerCheckListBox* FInnerCheckListBox = nullptr;  // a child, freed with the children
  rtl::OwnedPtr<editors::TcxDataBinding> FDataBinding;
  rtl::Variant FEditValue;
  TcxCheckStatesValueFormat FEditValueFormat = TcxCheckStatesValueFormat::cvfInteger;
  bool FIsModified = false;
  editors::TcxEditBorderStyle FCheckBorderStyle = editors::TcxEditBorderStyle::ebs3D;
  bool FNativeCheck = false;
  ui::TCustomImageList* FImages = nullptr;
  rtl::OwnedPtr<ui::TChangeLink> FImagesChangeLink;
  TcxCheckListBoxImageLayout FImageLayout = TcxCheckListBoxImageLayout::ilBeforeChecks;
  bool FIntegralHeight = false;
  bool FIsExitProcessing = false;
  bool FLoadedSortedValue = false;
  bool FShowChecks = true;
  TcxCheckStatesToEditValueEvent FOnCheckStatesToEditValue;
  TcxEditValueToCheckStatesEvent FOnEditValueToCheckStates;
  rtl::TNotifyEvent FOnEditValueChanged;
  TcxCheckListBoxDrawItemEvent FOnDrawItem;
};

class TcxCheckListBox : public TcxCustomCheckListBox {
  RTL_CLASS(TcxCheckListBox, TcxCustomCheckListBox)

 public:
  using TcxCustomCheckListBox::TcxCustomCheckListBox;
  static void Published(rtl::PropTable<TcxCheckListBox>& p);
};

}  // namespace lists
