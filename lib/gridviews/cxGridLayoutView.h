#pragma once
// The layout view: every record shown as a card laid out by one template, a
// layout container whose items show the view's items. Cards carry a caption
// ("3 of 20" by default) and are arranged by the card view base.
#include <cstdint>
#include <memory>
#include <vector>

#include "lib/gridviews/cxGridCustomLayoutView.h"
#include "lib/gridviews/cxGridViewLayoutContainer.h"
#include "platform/rtl/owned.h"

namespace gridviews {

class TcxGridLayoutView;
class TcxGridLayoutViewItem;
class TcxGridLayoutViewCarouselMode;
class TcxGridLayoutContainerCloneViewInfo;
class TcxGridLayoutViewStyles;
class TcxGridLayoutViewStylesAdapter;
class TcxGridLayoutLookAndFeel;
class TcxGridLayoutViewItemFilterButtonOwner;
class TcxGridLayoutViewCardPictures;
class TcxGridLayoutCustomizationFormHelper;
class TcxGridViewLayoutCustomizationForm;
class TcxGridLayoutViewCustomizationForm;
}  // namespace gridviews
namespace rtl {
class TMemoryStream;
}  // namespace rtl
namespace gridviews {

enum class TcxGridLayoutViewViewMode {
  lvvmSingleRecord, lvvmSingleRow, lvvmMultiRow, lvvmSingleColumn, lvvmMultiColumn, lvvmCarousel
};
enum class TcxGridLayoutViewSingleRecordStretch { srsNone, srsHorizontal, srsVertical, srsClient };
enum class TcxGridLayoutViewRecordExpandButtonAlignment { rebaLeft, rebaRight };

// The caption bar of each card; its text comes from DisplayMask.
class TcxGridLayoutViewRecordCaption : public grid::TcxCustomGridOptions {
  RTL_CLASS(TcxGridLayoutViewRecordCaption, grid::TcxCustomGridOptions)

 public:
  explicit TcxGridLayoutViewRecordCaption(grid::TcxCustomGridView* AGridView);
  void Assign(rtl::TPersistent* Source) override;
  const String& DisplayMask() const { return FDisplayMask; }
  void SetDisplayMask(const String& AValue);
  bool IsDisplayMaskStored() const;
  TcxGridLayoutViewRecordExpandButtonAlignment ExpandButtonAlignment() const { return FExpandButtonAlignment; }
  void SetExpandButtonAlignment(TcxGridLayoutViewRecordExpandButtonAlignment AValue);
  int Height() const { return FHeight; }
  void SetHeight(int AValue);
  ui::TAlignment TextAlignmentHorz() const { return FTextAlignmentHorz; }
  void SetTextAlignmentHorz(ui::TAlignment AValue);
  core::TcxAlignmentVert TextAlignmentVert() const { return FTextAlignmentVert; }
  void SetTextAlignmentVert(core::TcxAlignmentVert AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  // The record's number (from 1) and the row count, each only when the mask
  // names it; no record gives an empty text.
  String GetFormattedText(grid::TcxCustomGridRecord* ARecord);

 private:
  void BuildFormatString();
  String FDisplayMask;
  String FFormatString;
  bool FIsNeedRecordIndex = false;
  bool FIsNeedRecordCount = false;
  TcxGridLayoutViewRecordExpandButtonAlignment FExpandButtonAlignment =
      TcxGridLayoutViewRecordExpandButtonAlignment::rebaRight;
  int FHeight = 0;
  ui::TAlignment FTextAlignmentHorz = ui::TAlignment::taLeftJustify;
  core::TcxAlignmentVert FTextAlignmentVert = core::TcxAlignmentVert::vaCenter;
  bool FVisible = true;
};

class TcxGridLayoutViewOptionsView : public TcxGridCustomLayoutViewOptionsView {
  RTL_CLASS(TcxGridLayoutViewOptionsView, TcxGridCustomLayoutViewOptionsView)

 public:
  explicit TcxGridLayoutViewOptionsView(grid::TcxCustomGridView* AGridView);
  ~TcxGridLayoutViewOptionsView() override;
  void Assign(rtl::TPersistent* Source) override;
  bool CenterRecords() const { return FCenterRecords; }
  void SetCenterRecords(bool AValue);
  int MaxColumnCount() const { return FMaxColumnCount; }
  void SetMaxColumnCount(int AValue);
  int MaxRowCount() const { return FMaxRowCount; }
  void SetMaxRowCount(int AValue);
  int MinValueWidth() const { return FMinValueWidth; }
  void SetMinValueWidth(int AValue);
  int RecordBorderWidth() const { return FRecordBorderWidth; }
  void SetRecordBorderWidth(int AValue);
  TcxGridLayoutViewRecordCaption* RecordCaption() const { return FRecordCaption.get(); }
  void SetRecordCaption(TcxGridLayoutViewRecordCaption* AValue) { FRecordCaption->Assign(AValue); }
  int RecordIndent() const { return Indent(); }
  void SetRecordIndent(int AValue) { SetIndent(AValue); }
  bool ShowOnlyEntireRecords() const { return FShowOnlyEntireRecords; }
  void SetShowOnlyEntireRecords(bool AValue);
  TcxGridLayoutViewSingleRecordStretch SingleRecordStretch() const { return FSingleRecordStretch; }
  void SetSingleRecordStretch(TcxGridLayoutViewSingleRecordStretch AValue);
  TcxGridLayoutViewViewMode ViewMode() const { return FViewMode; }
  void SetViewMode(TcxGridLayoutViewViewMode AValue);
  bool NeedStretchRecordHeight() const;
  bool NeedStretchRecordWidth() const;
  // The carousel's settings (cxGridLayoutViewCarouselMode.h).
  TcxGridLayoutViewCarouselMode* CarouselMode() const { return FCarouselMode.get(); }

 private:
  rtl::OwnedPtr<TcxGridLayoutViewCarouselMode> FCarouselMode;
  bool FCenterRecords = true;
  int FMaxColumnCount = 0;
  int FMaxRowCount = 0;
  int FMinValueWidth = 80;
  int FRecordBorderWidth = 0;
  rtl::OwnedPtr<TcxGridLayoutViewRecordCaption> FRecordCaption;
  bool FShowOnlyEntireRecords = true;
  TcxGridLayoutViewSingleRecordStretch FSingleRecordStretch = TcxGridLayoutViewSingleRecordStretch::srsNone;
  TcxGridLayoutViewViewMode FViewMode = TcxGridLayoutViewViewMode::lvvmSingleRecord;
};

class TcxGridLayoutViewOptionsCustomize : public TcxGridCustomLayoutViewOptionsCustomize {
  RTL_CLASS(TcxGridLayoutViewOptionsCustomize, TcxGridCustomLayoutViewOptionsCustomize)

 public:
  using TcxGridCustomLayoutViewOptionsCustomize::TcxGridCustomLayoutViewOptionsCustomize;
  bool RecordExpanding() const { return Expandable(); }
  void SetRecordExpanding(bool AValue) { SetExpandable(AValue); }
};

// ---- behaviour ----
class TcxGridLayoutViewOptionsBehavior : public grid::TcxCustomGridTableOptionsBehavior {
  RTL_CLASS(TcxGridLayoutViewOptionsBehavior, grid::TcxCustomGridTableOptionsBehavior)

 public:
  using grid::TcxCustomGridTableOptionsBehavior::TcxCustomGridTableOptionsBehavior;
  void Assign(rtl::TPersistent* Source) override;
  // A double click on a card's caption folds or unfolds it.
  bool ExpandRecordOnDblClick() const { return FExpandRecordOnDblClick; }
  void SetExpandRecordOnDblClick(bool AValue);
  bool ItemHotTrack() const { return FItemHotTrack; }
  void SetItemHotTrack(bool AValue);

 private:
  bool FExpandRecordOnDblClick = true;
  bool FItemHotTrack = true;
};

// ---- the template ------------------------------------------------------------------------------------
// A layout item bound to one of the view's items; its caption shows the
// view's caption separator.
class TcxGridBaseLayoutItem : public TcxGridCustomLayoutItem {
  RTL_CLASS(TcxGridBaseLayoutItem, TcxGridCustomLayoutItem)

 public:
  using TcxGridCustomLayoutItem::TcxGridCustomLayoutItem;
  // The place of a designed item of a pattern view cannot be deleted on its
  // own: refused before anything of it is torn down.
  void BeforeDestruction() override;
  String CaptionToDisplayCaption(const String& AText) override;
  String DisplayCaptionToCaption(const String& AText) override;

 private:
  TcxGridLayoutViewItem* LayoutViewItem() const;
};

class TcxGridLayoutItem : public TcxGridBaseLayoutItem {
  RTL_CLASS(TcxGridLayoutItem, TcxGridBaseLayoutItem)

 public:
  using TcxGridBaseLayoutItem::TcxGridBaseLayoutItem;
  // The view's item it shows forgets it.
  ~TcxGridLayoutItem() override;
  layout::TdxCustomLayoutItemViewInfo* NewViewInfo(layout::TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                   layout::TdxLayoutGroupViewInfo* AParentViewInfo) override;
};

// A value is as wide as the view's MinValueWidth and one line of the view's font high.
class TcxGridLayoutViewItemEditViewInfo : public TcxGridCustomLayoutItemEditViewInfo {
  RTL_CLASS(TcxGridLayoutViewItemEditViewInfo, TcxGridCustomLayoutItemEditViewInfo)

 public:
  using TcxGridCustomLayoutItemEditViewInfo::TcxGridCustomLayoutItemEditViewInfo;
  int GetDefaultValueHeight() const override;
  int GetMinValueWidth() const override;
};

class TcxGridLayoutViewItemViewInfo : public TcxGridCustomLayoutItemViewInfo {
  RTL_CLASS(TcxGridLayoutViewItemViewInfo, TcxGridCustomLayoutItemViewInfo)

 public:
  using TcxGridCustomLayoutItemViewInfo::TcxGridCustomLayoutItemViewInfo;

 protected:
  std::unique_ptr<layout::TdxLayoutControlItemControlViewInfo> CreateControlViewInfo() override {
    return std::make_unique<TcxGridLayoutViewItemEditViewInfo>(this);
  }
  // A card's captions keep their whole text clear of the value (cxGridLayoutViewCards.cpp).
  std::unique_ptr<layout::TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
};

class TcxGridLayoutContainer : public TcxGridCustomLayoutContainer {
  RTL_CLASS(TcxGridLayoutContainer, TcxGridCustomLayoutContainer)

 public:
  explicit TcxGridLayoutContainer(TcxGridLayoutView* AGridView);
  ~TcxGridLayoutContainer() override;
  TcxGridLayoutView* LayoutView() const;
  ui::TFont* GetDefaultFont() override;
  layout::TdxCustomLayoutItemClass GetDefaultItemClass() const override { return TcxGridLayoutItem::classInfo(); }
  TRect GetClientBounds() const override;
  TRect GetClientRect() const override;
  bool NeedStretchRecordHeight() const override;
  bool NeedStretchRecordWidth() const override;
  // The template's laid-out size; laid out on first need.
  ui::TSize TemplateSize();
  // Where the template's root was laid out.
  TRect TemplateBounds() { TemplateSize(); return FTemplateBounds; }
  void TemplateChanged() { FTemplateCalculated = false; }
  // While the template is laid out for the cards, its own change notices are not news.
  bool IsCalculatingTemplate() const { return FCalculatingTemplate; }
  // How often the template was laid out.
  int TemplateCalculationCount() const { return FTemplateCalculationCount; }
  // A stored child of a class that is no layout item is skipped, not raised
  // half-way through a restore.
  TObject* CreateChild(const String& AObjectName, const String& AClassName) override;
  // Binds the restored layout items to the view's items by their stored
  // names; one naming no item, or an item already bound, goes after the walk.
  void AfterRestoring() override;
  // Listed by a restore that reached the stored template: only then is the
  // template restored, so a store without one leaves it as it is.
  void GetChildren(rtl::TStringList* AChildren) override;
  using TcxGridCustomLayoutContainer::GetChildren;

 private:
  bool FTemplateCalculated = false;
  bool FCalculatingTemplate = false;
  ui::TSize FTemplateSize{};
  TRect FTemplateBounds{};
  int FTemplateCalculationCount = 0;
};

// ---- items -------------------------------------------------------------------------------------------
class TcxGridLayoutViewItem : public grid::TcxCustomGridTableItem {
  RTL_CLASS(TcxGridLayoutViewItem, grid::TcxCustomGridTableItem)

 public:
  explicit TcxGridLayoutViewItem(rtl::TComponent* AOwner) : grid::TcxCustomGridTableItem(AOwner) {}
  ~TcxGridLayoutViewItem() override;
  TcxGridLayoutView* LayoutView() const;
  TcxGridLayoutItem* LayoutItem() const { return FLayoutItem; }
  // The old layout item goes; the new one learns its grid item.
  void SetLayoutItem(TcxGridLayoutItem* AValue);
  // The caption followed by the view's caption separator, when it has one.
  String CaptionToDisplayCaption(const String& AText);
  String DisplayCaptionToCaption(const String& AText);
  bool CanAutoHeight() { return false; }
  // Only where the focused card shows a cell of the item: an editor with no
  // place would take the keys unseen.
  bool CanEdit() override;
  void VisibleChanged() override;
  // Stored layouts add the caption.
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;
  // Binds a restored layout item, leaving the one it replaces to the caller.
  TcxGridLayoutItem* ExchangeLayoutItem(TcxGridLayoutItem* AValue);
  // Told by the layout item as it goes.
  void LayoutItemDestroyed() { FLayoutItem = nullptr; }

 private:
  TcxGridLayoutItem* FLayoutItem = nullptr;
};

// ---- cards -------------------------------------------------------------------------------------------
// A card folds to its caption bar only when it has one.
class TcxGridLayoutViewRecord : public TcxGridCustomLayoutRecord {
  RTL_CLASS(TcxGridLayoutViewRecord, TcxGridCustomLayoutRecord)

 public:
  using TcxGridCustomLayoutRecord::TcxGridCustomLayoutRecord;
  ~TcxGridLayoutViewRecord() override;
  bool GetExpandable() override;

  // ---- the card's own layout state (expanded groups and the like), kept
  // as the template's clone data; empty while the card is as the template.
  rtl::TMemoryStream* CloneDataStream();
  bool HasCloneData() const;
  bool HasOwnState() const override { return TcxGridCustomLayoutRecord::HasOwnState() || HasCloneData(); }
  void ExchangeState(TcxGridCustomLayoutViewViewData::TRecordState& AState) override;

 private:
  rtl::OwnedPtr<rtl::TMemoryStream> FCloneDataStream;
};

class TcxGridLayoutViewViewData : public TcxGridCustomLayoutViewViewData {
  RTL_CLASS(TcxGridLayoutViewViewData, TcxGridCustomLayoutViewViewData)

 public:
  using TcxGridCustomLayoutViewViewData::TcxGridCustomLayoutViewViewData;

 protected:
  grid::TcxGridRecordClass GetRecordClass(const data::TcxRowInfo& ARecordInfo) override;
};

// What a card shows of one item: its caption and its record's value, where drawn.
struct TcxGridLayoutViewCardText {
  TcxGridLayoutViewItem* Item = nullptr;
  String Caption;
  TRect CaptionBounds{};
  String Value;
  TRect ValueBounds{};
};

class TcxGridLayoutViewRecordViewInfo;

// An item's value in a card as a grid cell: the place the in-place editor
// takes (the card draws the value itself). None while the card's values take
// no editor.
class TcxGridLayoutViewDataCellViewInfo : public grid::TcxGridTableDataCellViewInfo {
  RTL_CLASS(TcxGridLayoutViewDataCellViewInfo, grid::TcxGridTableDataCellViewInfo)

 public:
  TcxGridLayoutViewDataCellViewInfo(TcxGridLayoutViewRecordViewInfo* ACard, grid::TcxCustomGridTableItem* AItem);
  TcxGridLayoutViewRecordViewInfo* Card() const { return FCard; }
  TRect GetEditViewDataBounds() override;

 private:
  TcxGridLayoutViewRecordViewInfo* FCard;
};

class TcxGridLayoutViewRecordViewInfo : public TcxGridCustomLayoutRecordViewInfo {
  RTL_CLASS(TcxGridLayoutViewRecordViewInfo, TcxGridCustomLayoutRecordViewInfo)

 public:
  using TcxGridCustomLayoutRecordViewInfo::TcxGridCustomLayoutRecordViewInfo;
  TcxGridLayoutView* GridLayoutView() const;
  TRect CaptionBounds();
  String CaptionText();
  grid::TcxGridCellPainterClass GetPainterClass() override;
  // The expand button sits on the caption bar, at the side the caption options name.
  TRect GetExpandButtonAreaBounds() override { return ExpandButtonBounds(); }

  // ---- the card's layout (cxGridLayoutViewCards.cpp) ----
  ~TcxGridLayoutViewRecordViewInfo() override;
  // The template laid out for this card: copied from the template while the
  // card's clone data are the template's, else calculated from its own.
  TcxGridLayoutContainerCloneViewInfo* LayoutViewInfo();
  void CalculateLayout();
  bool IsDefaultCloneData();
  bool LayoutCalculated() const { return FLayoutCalculated; }
  void ResetCalculated() { FLayoutCalculated = false; }
  void ResetCloneData();
  // Before the template goes.
  void DestroyLayout();
  // The room under the caption bar where the template shows.
  TRect GetLayoutAreaBounds();
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  grid::TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  bool Click(grid::TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift) override;
  // Group frames, then each item's caption and its record's value.
  // AChrome: the groups, item captions and filter buttons; ATexts: the values.
  void DrawLayout(core::TcxCanvas* ACanvas, bool AChrome = true, bool ATexts = true);
  // The card lays the template out as the template is, no state of its own.
  bool HoldsDefaultState() const { return FLayoutCalculated && FHoldsDefaultState; }
  // The captions and values the card draws, in the view's item order.
  std::vector<TcxGridLayoutViewCardText> CardTexts();
  // The filter button beside an item's caption: shown on the focused card
  // for items that can be filtered, and for the item whose filter is open.
  TRect FilterButtonBounds(TcxGridLayoutViewItem* AItem);
  // ---- the card's look and highlight (cxGridLayoutViewCards.cpp) ----
  // What the card's groups are drawn with: a look-and-feel of its own while
  // the styles answer per record, else the view's.
  TcxGridLayoutLookAndFeel* CardLayoutLookAndFeel() const;
  // Normal; hot when selected in a focused grid; disabled when selected without focus.
  lookandfeel::TcxButtonState RecordState();

  // ---- in-place editing (cxGridLayoutViewEditing.cpp) ----
  // The item's value as a cell while the card shows it (not in a folded group
  // or card) and its values take the editor.
  grid::TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(grid::TcxCustomGridTableItem* AItem) override;
  // Where the card shows the item's value, empty when it shows none.
  TRect ValueBoundsOf(grid::TcxCustomGridTableItem* AItem);
  // Whether the card's values take the editor.
  virtual bool CanEditValues() { return true; }
  // Whether a press on an item's value opens its editor, as a table's cell does.
  virtual bool EditsOnPress() { return true; }
  // Whether the card is drawn from the view's kept card pictures; a card
  // painted into a picture its owner keeps itself paints all it shows.
  virtual bool DrawsFromKeptPictures() { return true; }
  // The item goes: its cell goes first.
  void DropCellOf(grid::TcxCustomGridTableItem* AItem);
  // Handed to the next layout: its cells and its laid-out template go as
  // they go with a card that goes, and it is laid out as a card just made.
  void MoveToRecords(grid::TcxCustomGridRecordsViewInfo* ARecordsViewInfo) override;
  void KeepThroughRelayout() override;

 protected:
  void CalculateExpandButtonBounds(TRect& ABounds) override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  virtual TcxGridLayoutViewDataCellViewInfo* CreateDataCell(grid::TcxCustomGridTableItem* AItem);
  // After the press focused the record and the item: the editor opens on the value pressed.
  static void ShowEditOnPress(TcxGridLayoutView* AView, grid::TcxCustomGridTableItem* AItem, int ARecordIndex,
                              bool AWasFocused, ui::TShiftState AShift, const TPoint& APos);

 private:
  std::vector<rtl::OwnedPtr<TcxGridLayoutViewDataCellViewInfo>> FCells;
  // The laid-out template goes back to the view's store, as a card that goes gives it.
  void GiveBackLayout();
  void SaveCloneData();
  void CalculateLayoutViewInfo();
  void CloneDataChangedHandler(TObject* Sender);
  rtl::OwnedPtr<TcxGridLayoutContainerCloneViewInfo> FLayoutViewInfo;
  rtl::OwnedPtr<TcxGridLayoutLookAndFeel> FLayoutLookAndFeel;
  bool FLayoutCalculated = false;
  // The mouse reached the card's layout: its tree may hold hot or pressed states.
  bool FLayoutTouched = false;
  bool FHoldsDefaultState = false;
  bool FCloneDataChangedByMouse = false;
};

class TcxGridLayoutViewRecordsViewInfo : public TcxGridCustomLayoutRecordsViewInfo {
  RTL_CLASS(TcxGridLayoutViewRecordsViewInfo, TcxGridCustomLayoutRecordsViewInfo)

 public:
  using TcxGridCustomLayoutRecordsViewInfo::TcxGridCustomLayoutRecordsViewInfo;
  // View modes: spare room is shared out only while laying out downwards.
  bool CanCenterRecords();

 protected:
  TcxGridCustomLayoutRecordsViewInfoBasedCalculatorClass GetCalculatorClass() override;
  grid::TcxGridRecordViewInfoClass GetItemViewInfoClass() override;
};

// The layout view's window: a change of its size also reaches the template
// laid out for the cards. The view paints all of its area itself (cards,
// separators, then the background around them), so erasing leaves that
// area alone whenever the view's painting follows.
class TcxGridLayoutViewSite : public grid::TcxGridSite {
  RTL_CLASS(TcxGridLayoutViewSite, grid::TcxGridSite)

 public:
  using grid::TcxGridSite::TcxGridSite;

 protected:
  void UpdateSize() override;
  void EraseBackground(core::TcxCanvas* ACanvas, const TRect& ARect) override;
  using grid::TcxGridSite::EraseBackground;
};

class TcxGridLayoutViewViewInfo : public TcxGridCustomLayoutViewViewInfo {
  RTL_CLASS(TcxGridLayoutViewViewInfo, TcxGridCustomLayoutViewViewInfo)

 public:
  using TcxGridCustomLayoutViewViewInfo::TcxGridCustomLayoutViewViewInfo;
  // View modes: true while the view's height is being found.
  bool IsHeightCalculating() const { return FIsHeightCalculating; }
  int CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible) override;
  // In the carousel the ring's first record.
  int GetFirstRecordIndex() override;

 protected:
  grid::TcxGridRecordsViewInfoClass GetRecordsViewInfoClass() override;
  TcxGridCustomLayoutViewSeparatorsViewInfo* CreateSeparatorsViewInfo() override;
  grid::TcxGridSiteClass GetSiteClass() override;
  // In the carousel the front card at rest, else nothing.
  TRect GetScrollableAreaBoundsForEdit() override;
  // The ring's cards are laid out again where the same records stay on it.
  bool KeepsCardsThroughLayout() override;
  void Calculate() override;

 private:
  bool FIsHeightCalculating = false;
  // The view data's records generation the cards were last made at.
  int FLaidOutRecordsGeneration = -1;
};

// ---- view modes: helpers and controller (cxGridLayoutViewModes.cpp) ----
// The mode's data scroll bar moves the records; the arrows move between them.
class TcxGridLayoutViewControllerHelper : public TcxGridCustomLayoutViewControllerHelper {
  RTL_CLASS(TcxGridLayoutViewControllerHelper, TcxGridCustomLayoutViewControllerHelper)

 public:
  using TcxGridCustomLayoutViewControllerHelper::TcxGridCustomLayoutViewControllerHelper;
  TcxGridLayoutView* GridLayoutView() const;
  bool IsDataScrollBar(core::TScrollBarKind AKind) override { return AKind == core::TScrollBarKind::sbHorizontal; }
  bool GetIsRecordsScrollHorizontal() override { return IsDataScrollBar(core::TScrollBarKind::sbHorizontal); }
  lookandfeel::TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override;
  // Records per step: the mode's, 0 without a visible band.
  int GetScrollDelta() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
};

class TcxGridLayoutViewController : public TcxGridCustomLayoutViewController {
  RTL_CLASS(TcxGridLayoutViewController, TcxGridCustomLayoutViewController)

  struct MaxTopRecordIndex {
    bool Valid = false;
    int Value = 0;
    int RecordCount = 0;
    TRect Bounds{};
    std::int64_t Epoch = -1;
    std::vector<std::uint8_t> LastPageStates;
  };
  MaxTopRecordIndex FMaxTopRecordIndex;
  // The expanded flags and clone data of the records from AFirst on.
  std::vector<std::uint8_t> RecordStatesFrom(int AFirst);

 public:
  using TcxGridCustomLayoutViewController::TcxGridCustomLayoutViewController;
  TcxGridLayoutView* GridLayoutView() const;
  bool IsDataFullyVisible(bool AIsCallFromMaster = false) override;
  int FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool AFollowVisualOrder,
                   bool& ACycleChanged) override;
  bool FocusNextItemVertically(bool AGoForward, bool AGoOnCycle) override;
  // The focused card's items in tab order (the template's without a focused card).
  void PopulateTabOrderList(std::vector<grid::TcxCustomGridTableItem*>& AList);
  // The visible index of the item after (or before) the one of visible index
  // AItemVisibleIndex in tab order, -1 when there is none.
  int GetNextIndex(int AItemVisibleIndex, bool AGoForward, bool& ACycleChanged, bool AGoOnCycle);
  // A focused item that can no longer be focused hands the focus on.
  void CheckFocusItem(grid::TcxCustomGridTableItem* AItem);
  // The item under the mouse in a card is the view's hot item (cxGridLayoutViewCards.cpp).
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  // The last top record that still fills the view, laid out from the last
  // record once and kept while the view, its size, the record count and the
  // states of the records on that last page stay as they were.
  int GetMaxTopRecordIndexValue() override;
  // The editor's value is the record's before the cards scroll (cxGridLayoutViewEditing.cpp).
  void BeforeScrolling() override;

  // ---- the layout editor (cxGridLayoutViewCustomizationForm.cpp) ----
  ~TcxGridLayoutViewController() override;
  int GetCustomizationFormDefaultWidth() override { return 800; }
  int GetCustomizationFormDefaultHeight() override { return 600; }
  TRect GetCustomizationFormBounds() override;
  void CheckCustomizationFormBounds(TRect& R) override;
  // Shows the layout editor modally while customization is on.
  TcxGridLayoutCustomizationFormHelper* CustomizationFormHelper();
  // The layout editor while it is open.
  TcxGridLayoutViewCustomizationForm* LayoutCustomizationForm() const;

 protected:
  TcxGridCustomLayoutViewControllerHelperClass GetHelperClass() override;
  void CustomizationChanged() override;

 private:
  TcxGridViewLayoutCustomizationForm* CreateLayoutCustomizationForm();
  // Owned; made on first need.
  TcxGridLayoutCustomizationFormHelper* FCustomizationFormHelper = nullptr;
};
// ---- end of view modes ----

// ---- the view ----------------------------------------------------------------------------------------
class TcxGridLayoutView : public TcxGridCustomLayoutView {
  RTL_CLASS(TcxGridLayoutView, TcxGridCustomLayoutView)

 public:
  explicit TcxGridLayoutView(rtl::TComponent* AOwner);
  ~TcxGridLayoutView() override;
  TcxGridLayoutContainer* Container() const { return FContainer; }
  TcxGridLayoutViewOptionsView* OptionsView() const {
    return static_cast<TcxGridLayoutViewOptionsView*>(TcxGridCustomLayoutView::OptionsView());
  }
  TcxGridLayoutViewOptionsCustomize* OptionsCustomize() const {
    return static_cast<TcxGridLayoutViewOptionsCustomize*>(TcxGridCustomLayoutView::OptionsCustomize());
  }
  TcxGridLayoutViewOptionsBehavior* OptionsBehavior() const {
    return static_cast<TcxGridLayoutViewOptionsBehavior*>(TcxGridCustomLayoutView::OptionsBehavior());
  }
  TcxGridLayoutViewItem* CreateItem() { return static_cast<TcxGridLayoutViewItem*>(grid::CreateViewItem(this)); }
  TcxGridLayoutViewItem* LayoutItems(int AIndex) const { return static_cast<TcxGridLayoutViewItem*>(Items(AIndex)); }
  // The caption bar's height: 0 when hidden, else the option's or the font's.
  int GetRecordCaptionHeight();
  ui::TFont* GetDefaultFont();
  // Stored layouts hold the template as the child "Layout".
  void GetChildren(rtl::TStringList* AChildren) override;
  void DeleteChild(const String& AObjectName, TObject* AObject) override;
  using TcxGridCustomLayoutView::GetChildren;

  // ---- cards' layouts (cxGridLayoutViewCards.cpp) ----
  // The template laid out for a card holding no state of its own, and its clone data.
  TcxGridLayoutContainerCloneViewInfo* DefaultLayoutViewInfo();
  rtl::TMemoryStream* DefaultCloneData();
  // Copies the template's calculated layout into a card's, calculating it once when needed.
  void AssignDefaultBounds(TcxGridLayoutContainerCloneViewInfo* AViewInfo);
  // The template's calculation a card's layout copies now (calculating it when needed).
  std::int64_t DefaultBoundsEpoch();
  // The template changed: its clone data are taken anew and every card's own state goes.
  void RecalculateCloneData();
  bool IsDefaultViewInfoCalculated() const { return FIsDefaultViewInfoCalculated; }
  void SetIsDefaultViewInfoCalculated(bool AValue);
  // The site's size changed: a template stretched to the card is laid out anew.
  void UpdateSizeDefaultViewInfo();
  // How often the template was calculated for cards (benches and tests).
  int DefaultLayoutCalculationCount() const { return FDefaultLayoutCalculationCount; }
  // Before the template goes, the layouts laid out from it go.
  void DestroyCardLayouts();

  // ---- styles and the template's look (cxGridLayoutViewStyles.cpp) ----
  TcxGridLayoutViewStyles* Styles() const;
  TcxGridLayoutViewStylesAdapter* StylesAdapter() const { return FStylesAdapter.get(); }
  TcxGridLayoutLookAndFeel* LayoutLookAndFeel() const { return FLayoutLookAndFeel.get(); }
  // A look-and-feel following the view's, with the item and group looks of the styles.
  std::unique_ptr<TcxGridLayoutLookAndFeel> CreateLayoutLookAndFeel();
  // Item caption colour and font, group caption colour, font and colour of
  // a record (none: the view's own) into a layout look-and-feel.
  void UpdateContainerStyles(grid::TcxCustomGridRecord* ARecord, TcxGridLayoutLookAndFeel* ALookAndFeel);
  bool DrawRecordBorderSelected(grid::TcxCustomGridRecord* ARecord);
  // Opens the view's filter popup for an item from a card's filter button.
  TcxGridLayoutViewItemFilterButtonOwner* FilterButtonOwner();
  // The template's look follows the look-and-feel of the grid the view joins.
  void SetControl(rtl::TComponent* Value) override;
  // The template's items are named after the view: a renamed view renames them.
  void SetName(const String& AValue) override;

  // ---- item highlight (cxGridLayoutViewCards.cpp) ----
  // Styles answered per record (events or a helper): each card then has a look-and-feel of its own.
  bool HasRecordStyles() const;
  // The item under the mouse and its record; the cards showing the old and new one repaint.
  void SetHotItem(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem);
  bool IsHotItem(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem) const;
  int HotRecordIndex() const { return FHotRecordIndex; }
  // The focused item of the focused record, drawn selected.
  bool IsItemCellSelected(grid::TcxCustomGridRecord* ARecord, grid::TcxCustomGridTableItem* AItem);
  void InvalidateCardOf(int ARecordIndex);
  // An item going: no card keeps a cell of it (cxGridLayoutViewEditing.cpp).
  void DropItemCells(grid::TcxCustomGridTableItem* AItem);

  // ---- kept card pictures (cxGridLayoutViewCards.cpp) ----
  // Each shown card painted once into a picture and drawn from it until
  // what it shows changes; only the cards on view are kept.
  TcxGridLayoutViewCardPictures* CardPictures();
  // Any change of the view makes the kept pictures old.
  int CardPictureGeneration() const { return FCardPictureGeneration; }
  void CardPicturesChanged() { ++FCardPictureGeneration; }
  // ---- cards' layouts kept for reuse (cxGridLayoutViewCards.cpp) ----
  // A card made anew takes a layout whose tree is made for the template as
  // it is, instead of making one; a card that goes gives back its layout
  // while it holds the template's own state.
  std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> TakeCardLayout();
  void GiveBackCardLayout(std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> ALayout);
  int TemplateGeneration() const { return FTemplateGeneration; }
  // Layouts calculated from a state of a card's own (a group folded) are
  // kept too, and taken by a card holding the same state while neither the
  // template nor anything else of the view changed since.
  std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> TakeStateCardLayout(const void* AData, size_t ASize);
  void GiveBackStateCardLayout(std::unique_ptr<TcxGridLayoutContainerCloneViewInfo> ALayout);
  // What a layout calculated from a card's own state stays valid for.
  std::int64_t CardLayoutEpoch() const {
    return (static_cast<std::int64_t>(FTemplateGeneration) << 32) ^ static_cast<std::uint32_t>(FCardPictureGeneration);
  }
  int StateCardLayoutCount() const { return static_cast<int>(FStateCardLayouts.size()); }

  // ---- assigning and the layout editor (cxGridLayoutViewCustomizationForm.cpp) ----
  // Takes an edited copy's template back.
  void AssignLayout(grid::TcxCustomGridView* ALayoutView) override;
  // The template copied from another container, each layout item bound to
  // this view's item of the same id, and the items shown as placed.
  void CopyLayoutStructure(layout::TdxLayoutContainer* AContainer);
  bool IsCopyingLayout() const { return FCopyingLayout > 0; }
  bool HasLayoutCustomizationForm() override { return true; }
  bool ShowGridViewEditor() override;
  String GetLayoutCustomizationFormButtonCaption();

 protected:
  void BeforeRestoring() override;
  void AfterRestoring() override;
  bool HandleSetStoredPropertyValueError(core::TcxStorage* AStorage, const String& AName,
                                         const rtl::Variant& AValue) override;
  void AddItem(grid::TcxCustomGridTableItem* AItem) override;
  // A filter popup open for the item closes and no card keeps a cell of it,
  // before the item leaves the view (its destructor no longer finds the view).
  void RemoveItem(grid::TcxCustomGridTableItem* AItem) override;
  grid::TcxGridControllerClass GetControllerClass() override;
  grid::TcxGridViewInfoClass GetViewInfoClass() override;
  grid::TcxGridViewDataClass GetViewDataClass() override;
  grid::TcxGridTableItemClass GetItemClass() override;
  grid::TcxGridOptionsViewClass GetOptionsViewClass() override;
  grid::TcxGridOptionsBehaviorClass GetOptionsBehaviorClass() override;
  grid::TcxGridViewStylesClass GetStylesClass() override;
  void LookAndFeelChanged() override;
  void DoStylesChanged() override;
  grid::TcxGridOptionsFactory<grid::TcxCustomGridTableOptionsCustomize> GetOptionsCustomizeClass() override;
  // View modes: by pixels only where the mode allows it.
  bool IsRecordPixelScrolling() override;
  // The carousel turns to a new top record.
  void DoTopRecordIndexChanged() override;
  // The carousel draws its ring.
  grid::TcxGridPainterClass GetPainterClass() override;
  // Kept card pictures are made anew after any change.
  void DoChanged(grid::TcxGridViewChangeKind AChangeKind) override;
  // ---- assigning ----
  void DoAssign(grid::TcxCustomGridView* ASource) override;

 private:
  void LayoutChangedHandler(TObject* Sender);
  // A component of the view, freed first by the view.
  TcxGridLayoutContainer* FContainer = nullptr;
  // ---- styles and the template's look ----
  rtl::OwnedPtr<TcxGridLayoutViewStylesAdapter> FStylesAdapter;
  rtl::OwnedPtr<TcxGridLayoutLookAndFeel> FLayoutLookAndFeel;
  rtl::OwnedPtr<TcxGridLayoutViewItemFilterButtonOwner> FFilterButtonOwner;
  // ---- cards' layouts ----
  rtl::OwnedPtr<TcxGridLayoutContainerCloneViewInfo> FDefaultLayoutViewInfo;
  rtl::OwnedPtr<rtl::TMemoryStream> FDefaultCloneData;
  bool FIsDefaultViewInfoCalculated = false;
  int FDefaultLayoutCalculationCount = 0;
  // ---- item highlight: the item is only compared, never used ----
  int FHotRecordIndex = -1;
  const void* FHotItem = nullptr;
  // ---- kept card pictures ----
  rtl::OwnedPtr<TcxGridLayoutViewCardPictures> FCardPictures;
  int FCardPictureGeneration = 0;
  // ---- cards' layouts kept for reuse ----
  std::vector<std::unique_ptr<TcxGridLayoutContainerCloneViewInfo>> FSpareCardLayouts;
  std::vector<std::unique_ptr<TcxGridLayoutContainerCloneViewInfo>> FStateCardLayouts;
  int FTemplateGeneration = 0;
  // ---- assigning ----
  int FCopyingLayout = 0;
};

void cxGridLayoutViewUnitStart();
void cxGridLayoutViewUnitStop();

}  // namespace gridviews
