#pragma once
// A list drawn wholly by the library: rows of caption, image and separator
// laid out, painted through the look-and-feel painter, scrolled by the
// library's own scroll bar, with a hot row and a typed-prefix search. The
// inner list of a drop-down turns it into a menu-like list; the drop-down is
// the popup window that hosts one and closes after a pick or on Escape.
#include <algorithm>
#include <memory>
#include <vector>

#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "lib/lookandfeel/cxHint.h"
#include "platform/ui/image_list.h"
#include "platform/rtl/owned.h"

namespace lists {

using ui::TPoint;
using ui::TRect;
using ui::TSize;
using lookandfeel::TcxButtonState;
using rtl::String;

class TdxCustomListBox;
class TdxCustomListBoxItems;

class TdxCustomListBoxItem : public rtl::TObject {
  RTL_CLASS(TdxCustomListBoxItem, rtl::TObject)

 public:
  explicit TdxCustomListBoxItem(TdxCustomListBoxItems* AOwner) : FOwner(AOwner) {}
  void Assign(const TdxCustomListBoxItem* ASource);

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& AValue);
  void* Data() const { return FData; }
  void SetData(void* AValue) { FData = AValue; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  bool HasSeparator() const { return FHasSeparator; }
  void SetHasSeparator(bool AValue);
  // The position in the owner (kept by the owner, so asking costs nothing
  // however long the list); -1 without one.
  int Index() const { return FOwner ? FIndex : -1; }
  TdxCustomListBoxItems* Owner() const { return FOwner; }

 private:
  friend class TdxCustomListBoxItems;
  void Changed();
  String FCaption;
  void* FData = nullptr;
  int FImageIndex = -1;
  bool FHasSeparator = false;
  int FIndex = -1;
  TdxCustomListBoxItems* FOwner;
};

// The rows of a list box (owned). Every change runs the list box's layout.
class TdxCustomListBoxItems : public rtl::TObject {
  RTL_CLASS(TdxCustomListBoxItems, rtl::TObject)

 public:
  explicit TdxCustomListBoxItems(TdxCustomListBox* AListBox) : FListBox(AListBox) {}
  ~TdxCustomListBoxItems() override;

  TdxCustomListBoxItem* Add(const String& ACaption, int AImageIndex = -1, void* AData = nullptr,
                            bool AHasSeparator = false);
  TdxCustomListBoxItem* Insert(int AIndex, const String& ACaption, int AImageIndex = -1, void* AData = nullptr,
                               bool AHasSeparator = false);
  // Marks the last row; none for an empty list.
  TdxCustomListBoxItem* AddSeparator();
  void Delete(int AIndex);
  void Clear();
  // Ordinal, case-sensitive: the first index whose caption is not less.
  int FindInSortedList(const String& ACaption) const;
  int IndexOfCaption(const String& ACaption, bool ACaseSensitive = false) const;
  int IndexOf(const TdxCustomListBoxItem* AItem) const;
  bool IsValidIndex(int AIndex) const { return AIndex >= 0 && AIndex < Count(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TdxCustomListBoxItem* Items(int AIndex) const { return FItems[static_cast<size_t>(AIndex)].get(); }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool AValue) { FSorted = AValue; }

  void BeginUpdate() { ++FLockCount; }
  // Always reports a change, even when still locked by an outer bracket.
  void EndUpdate();
  int LockCount() const { return FLockCount; }
  void Changed();

 private:
  // Numbers the rows from AFrom on after an insertion or a deletion.
  void Renumber(int AFrom);
  TdxCustomListBox* FListBox;
  std::vector<std::unique_ptr<TdxCustomListBoxItem>> FItems;
  int FLockCount = 0;
  bool FSorted = false;
};

class TdxCustomListBox;

// Shows the caption of a row that does not fit over the row.
class TdxCustomListBoxHintHelper : public lookandfeel::TcxControlHintHelper {
  RTL_CLASS(TdxCustomListBoxHintHelper, lookandfeel::TcxControlHintHelper)

 public:
  explicit TdxCustomListBoxHintHelper(TdxCustomListBox* AListBox) : FListBox(AListBox) {}
  bool PtInCaller(const TPoint& P) override;

 protected:
  lookandfeel::TcxControl* GetOwnerControl() override;

 private:
  TdxCustomListBox* FListBox;
};

class TdxCustomListBox : public lookandfeel::TcxControl, public lookandfeel::IcxMouseTrackingCaller2 {
  RTL_CLASS(TdxCustomListBox, lookandfeel::TcxControl)

 public:
  explicit TdxCustomListBox(rtl::TComponent* AOwner);
  ~TdxCustomListBox() override;
  void AfterConstruction() override;

  TdxCustomListBoxItems* Items() const { return FItems.get(); }
  int Count() const { return FItems ? FItems->Count() : 0; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndexValue(int AValue) { SetItemIndex(AValue); }
  // Read clamped to 0..Count - 1.
  int TopIndex() const;
  void SetTopIndex(int AValue);
  int HotIndex() const { return FHotIndex; }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int AValue);
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* AValue);
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool AValue) { FIncrementalSearch = AValue; }
  bool LoopedNavigation() const { return FLoopedNavigation; }
  void SetLoopedNavigation(bool AValue) { FLoopedNavigation = AValue; }
  const String& SearchText() const { return FSearchText; }

  void BeginUpdate();
  void EndUpdate();
  void LayoutChanged();
  void MakeVisible(int AIndex);
  TRect ItemRect(int AIndex);
  void InvalidateItem(int AIndex);
  int PageSize();
  int MaxTopIndex();
  // The first row not wholly visible (never beyond Count).
  int GetBottomIndex();
  // The row height of an existing row (with its separator), else ItemHeight.
  int GetItemsHeight(int AIndex);
  bool ItemHasSeparator(int AIndex) { return GetHasSeparator(AIndex); }
  TRect ImagesAreaRect();
  int ImagesAreaSize();
  TRect ItemTextRect(int AIndex);
  TRect ItemImageRect(int AIndex);

  virtual void CalculateContentSize(int ARowCount, TSize& ASize);
  virtual int CalculateItemHeight();
  virtual int ItemAtPos(const TPoint& P, bool AExistingOnly = true);
  virtual bool CanShowHint(int AIndex);
  virtual void ClearIncrementalSearch();
  virtual bool DoIncrementalSearch(rtl::Char AKey);
  bool CanStartIncSearch(rtl::Char AKey);
  virtual bool ProcessKeyPress(rtl::Char AKey);
  virtual bool ProcessNavigationKey(rtl::Word& AKey, ui::TShiftState AShift);

  // IcxMouseTrackingCaller2
  void MouseLeave() override;
  bool PtInCaller(const TPoint& P) override;

  void Scroll(lookandfeel::TScrollBarKind AScrollBarKind, lookandfeel::TScrollCode AScrollCode,
              int& AScrollPos) override;

 protected:
  virtual void AdjustItemFont(ui::TFont* AFont, TdxCustomListBoxItem* AItem, TcxButtonState AState) {}
  virtual void CheckFocusedItemIndex();
  virtual void CheckTopItemIndex();
  virtual void DoLayoutChanged();
  virtual bool GetHasSeparator(int AIndex);
  virtual bool IsIncSearchChar(rtl::Char AKey) { return AKey > 31; }
  virtual bool IsStartIncSearchChar(rtl::Char AKey) { return AKey > 32; }
  virtual int MeasureItemHeight(TdxCustomListBoxItem* AItem);
  virtual void SetItemIndex(int AValue);
  virtual TRect GetImageOffsets() { return TRect{2, 2, 2, 2}; }
  virtual TSize GetImageSize();
  virtual void GetItemPartsRects(TdxCustomListBoxItem* AItem, const TRect& R, TRect& AItemRect,
                                 TRect& ASeparatorRect);
  virtual TcxButtonState GetItemState(int AIndex);
  virtual TRect GetItemsAreaRect() { return ClientBounds(); }
  virtual ui::TColor GetTextColor(TcxButtonState AState);
  virtual int GetTextFlags();
  virtual TRect GetTextOffsets() { return TRect{2, 2, 2, 2}; }
  virtual int GetListBorderSize() { return BorderSize(); }
  virtual void DrawBackground(core::TcxCanvas* ACanvas);
  virtual void DrawItem(core::TcxCanvas* ACanvas, const TRect& R, TdxCustomListBoxItem* AItem, TcxButtonState AState);
  virtual void DrawItemBackground(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  virtual void DrawItemImage(core::TcxCanvas* ACanvas, const TRect& R, TdxCustomListBoxItem* AItem,
                             TcxButtonState AState);
  virtual void DrawItemText(core::TcxCanvas* ACanvas, const TRect& R, TdxCustomListBoxItem* AItem,
                            TcxButtonState AState);
  virtual void DrawItemSeparator(core::TcxCanvas* ACanvas, const TRect& R);
  virtual void UpdateHotState();

  int GetValidIndex(int AIndex);
  bool FocusNextItemWithText(const String& AText);
  void UpdateHintState();
  void SetHotIndex(int AValue);
  TdxCustomListBoxHintHelper* HintHelper() const { return FHintHelper.get(); }
  void InternalSetItemHeight(int AValue) { FItemHeight = std::max(0, AValue); }
  // Replaces the typed text and restarts its one-second window.
  void SetSearchText(const String& AText);

  void Paint() override;
  bool HasBackground() override { return false; }
  void EraseBackground(gdi::HDC DC) override {}
  void InitScrollBarsParameters() override;
  TRect GetVScrollBarBounds() override;
  void Resize() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseEnter(ui::TControl* AControl) override;
  void MouseLeave(ui::TControl* AControl) override;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  void FocusChanged() override;

 private:
  void ImagesChanged(rtl::TObject* Sender);
  bool IsLocked() const { return !FItems || FItems->LockCount() > 0; }

  rtl::OwnedPtr<TdxCustomListBoxItems> FItems;
  int FItemIndex = 0;
  int FTopIndex = 0;
  int FHotIndex = 0;
  int FItemHeight = 16;
  ui::TCustomImageList* FImages = nullptr;
  rtl::OwnedPtr<ui::TChangeLink> FChangeLink;
  bool FIncrementalSearch = true;
  bool FLoopedNavigation = false;
  String FSearchText;
  rtl::Cardinal FStartIncrementalSearch = 0;
  rtl::OwnedPtr<TdxCustomListBoxHintHelper> FHintHelper;
  // The bold text height of the rows, measured once per font.
  String FTextHeightFont;
  int FTextHeight = 0;
};

class TdxCustomDropDownInnerListBox;
using TdxListBoxSelectItemEvent =
    rtl::Method<void(rtl::TObject* Sender, TdxCustomListBoxItem* AItem, bool ASelectedViaKeyboard)>;
using TdxListBoxCloseUpEvent = rtl::Method<void(rtl::TObject* Sender, bool AClosedViaKeyboard)>;

// A list that behaves as a menu: the selection follows the mouse, Enter or
// a button release picks the row, and one default row is drawn bold.
class TdxCustomDropDownInnerListBox : public TdxCustomListBox {
  RTL_CLASS(TdxCustomDropDownInnerListBox, TdxCustomListBox)

 public:
  explicit TdxCustomDropDownInnerListBox(rtl::TComponent* AOwner);
  int DefaultItemIndex() const { return FDefaultItemIndex; }
  void SetDefaultItemIndex(int AValue);
  const TdxListBoxSelectItemEvent& OnSelectItem() const { return FOnSelectItem; }
  void SetOnSelectItem(const TdxListBoxSelectItemEvent& AValue) { FOnSelectItem = AValue; }
  virtual void DoSelectItem(bool ASelectedViaKeyboard);
  bool ProcessNavigationKey(rtl::Word& AKey, ui::TShiftState AShift) override;
  int GetListBorderSize() override;

 protected:
  void DoLayoutChanged() override;
  void AdjustItemFont(ui::TFont* AFont, TdxCustomListBoxItem* AItem, TcxButtonState AState) override;
  TRect GetImageOffsets() override;
  TRect GetTextOffsets() override;
  TSize GetImageSize() override;
  int MeasureItemHeight(TdxCustomListBoxItem* AItem) override;
  void DrawBackground(core::TcxCanvas* ACanvas) override;
  void DrawItemBackground(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) override;
  ui::TColor GetTextColor(TcxButtonState AState) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseLeave(ui::TControl* AControl) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

 private:
  int FDefaultItemIndex = -1;
  TPoint FPrevMousePos{-1, -1};
  TdxListBoxSelectItemEvent FOnSelectItem;
};

// The popup that hosts an inner list, sized to its content.
class TdxCustomDropDownListBox : public lookandfeel::TcxCustomPopupWindow {
  RTL_CLASS(TdxCustomDropDownListBox, lookandfeel::TcxCustomPopupWindow)

 public:
  explicit TdxCustomDropDownListBox(ui::TWinControl* AOwnerControl);
  ~TdxCustomDropDownListBox() override;
  void AfterConstruction() override;

  TdxCustomDropDownInnerListBox* InnerListBox() const { return FInnerListBox; }
  TdxCustomListBoxItems* Items() const { return FInnerListBox->Items(); }
  int Count() const { return FInnerListBox->Count(); }
  int ItemIndex() const { return FInnerListBox->ItemIndex(); }
  void SetItemIndex(int AValue) { FInnerListBox->SetItemIndexValue(AValue); }
  ui::TCustomImageList* Images() const { return FInnerListBox->Images(); }
  void SetImages(ui::TCustomImageList* AValue) { FInnerListBox->SetImages(AValue); }
  int DisplayRowsCount() const { return FDisplayRowsCount; }
  void SetDisplayRowsCount(int AValue) { FDisplayRowsCount = AValue; }
  // In unscaled pixels; 0: no limit.
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int AValue) { FMaxWidth = AValue; }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int AValue) { FMinWidth = AValue; }
  void BeginUpdate() { FInnerListBox->BeginUpdate(); }
  void EndUpdate() { FInnerListBox->EndUpdate(); }

  void Popup() override;
  void PopupForBounds(const TRect& ABounds, rtl::Char AKey);
  virtual void CloseUp(bool AClosedViaKeyboard);
  void CloseUp() override { CloseUp(false); }
  core::TSize CalculateSize() override;
  core::TPoint CalculatePosition(const core::TSize& ASize) override;

  const TdxListBoxSelectItemEvent& OnSelectItem() const { return FOnSelectItem; }
  void SetOnSelectItem(const TdxListBoxSelectItemEvent& AValue) { FOnSelectItem = AValue; }
  const TdxListBoxCloseUpEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TdxListBoxCloseUpEvent& AValue) { FOnCloseUp = AValue; }

 protected:
  virtual TdxCustomDropDownInnerListBox* CreateInnerListBox();
  virtual void DoCloseUp(bool AClosedViaKeyboard);
  virtual void DoSelectItem(TdxCustomListBoxItem* AItem, bool ASelectedViaKeyboard);
  virtual void InitInnerListBox();
  void InitPopup() override;
  void KeyDown(rtl::Word& key, ui::TShiftState shift) override;
  void VisibleChanged() override;

 private:
  void ItemSelected(rtl::TObject* Sender, TdxCustomListBoxItem* AItem, bool ASelectedViaKeyboard);

  TdxCustomDropDownInnerListBox* FInnerListBox = nullptr;  // owned as a child component
  int FDisplayRowsCount = 8;
  int FMaxWidth = 0;
  int FMinWidth = 0;
  bool FClosedViaKeyboard = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  TdxListBoxSelectItemEvent FOnSelectItem;
  TdxListBoxCloseUpEvent FOnCloseUp;
};

// Whether AText starts with APrefixUpper (already upper-cased), ignoring
// case; without copying AText.
bool dxTextStartsWithUpper(const String& AText, const String& APrefixUpper);

// Registers the list box class for reading forms.
void dxCustomListBoxUnitStart();
void dxCustomListBoxUnitStop();

}  // namespace lists
