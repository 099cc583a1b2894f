#pragma once
// The view infos that measure and place layout items: the item elements
// (caption), groups with their direction helpers, and the item kinds. The
// item base and the container's view info are in dxLayoutContainer.h.
#include <memory>
#include <vector>

#include "lib/layout/dxLayoutContainer.h"
#include "platform/rtl/owned.h"

namespace core {
class TcxCanvas;
}

namespace layout {

// Where a span of ASize starts when centred in [ALow, AHigh): halfway,
// toward minus infinity, so that a centred part keeps its place in the
// layout wherever the layout lies (a truncated half moves it a pixel once
// its coordinates are negative). Saturates as dxLayoutAdd does.
int dxLayoutCentre(int ALow, int AHigh, int ASize);

enum class TcxRotationAngle { ra0, raPlus90, raMinus90, ra180 };
using enum TcxRotationAngle;

// A part of an item: the caption, a control's area.
class TdxCustomLayoutItemElementViewInfo : public TdxCustomLayoutElementViewInfo {
  RTL_CLASS(TdxCustomLayoutItemElementViewInfo, TdxCustomLayoutElementViewInfo)

 public:
  explicit TdxCustomLayoutItemElementViewInfo(TdxCustomLayoutItemViewInfo* AItemViewInfo);
  ~TdxCustomLayoutItemElementViewInfo() override;

  virtual ui::TCursor GetCursor(int, int) { return ui::crDefault; }
  virtual bool GetVisible() const { return false; }
  virtual int CalculateMinHeight() { return 0; }
  virtual int CalculateMinWidth() { return 0; }
  virtual int CalculateHeight() { return 0; }
  virtual int CalculateWidth() { return 0; }

  TdxCustomLayoutLookAndFeel* GetLayoutLookAndFeel() const override;
  bool GetEnabled() const override;
  bool GetIsCustomization() const override;

  TdxCustomLayoutItemViewInfo* ItemViewInfo() const { return FItemViewInfo; }
  TdxCustomLayoutItem* GetItem() const;
  int GetHeight();
  int GetWidth();
  void SetHeight(int AValue) { FHeight = AValue; }
  void SetWidth(int AValue) { FWidth = AValue; }
  // The size a calculation of the item took: the one set, else the measured
  // one (the element's bounds are empty while its item's size is taken).
  int GetSizingHeight() { return FHeight ? FHeight : CalculateHeight(); }
  int GetSizingWidth() { return FWidth ? FWidth : CalculateWidth(); }
  void Reset() { FBounds = TRect{}; }
  // For the next calculation of its renewed item view info.
  void Renew() {
    ForgetCalculation();
    FHeight = FWidth = 0;
  }
  bool WantsMouse(int X, int Y) const;

 private:
  TdxCustomLayoutItemViewInfo* FItemViewInfo;
  int FHeight = 0;
  int FWidth = 0;
};


// Whether the canvas's font already draws as AFont would once assigned: the
// same description, resolution and colour over a handle made from that
// description. Assigning it then would change nothing but make the device
// context select the font again, as captions drawn in turn would each time.
bool dxLayoutCanvasHasFont(core::TcxCanvas* ACanvas, ui::TFont* AFont);

class TdxCustomLayoutItemCaptionViewInfo : public TdxCustomLayoutItemElementViewInfo {
  RTL_CLASS(TdxCustomLayoutItemCaptionViewInfo, TdxCustomLayoutItemElementViewInfo)

 public:
  using TdxCustomLayoutItemElementViewInfo::TdxCustomLayoutItemElementViewInfo;

  virtual int CalculateTextFlags();
  virtual void PrepareCanvas(core::TcxCanvas* ACanvas);
  virtual TSize GetContentOffsetSize();
  virtual void CalculateImageTextAreaBounds();
  virtual ui::TFont* GetFont() const;
  virtual String GetText() const;
  virtual int GetTextAreaWidth();
  virtual void GetTextSize(core::TcxCanvas* ACanvas, const String& AText, TSize& ASize);
  virtual String GetVisibleText() const;
  virtual ui::TAlignment GetAlignHorz() const;
  virtual TdxAlignmentVert GetAlignVert() const;
  virtual TdxLayoutLookAndFeelCaptionOptions* GetOptions() const;
  virtual TcxRotationAngle GetRotationAngle() const { return ra0; }
  virtual int GetSpaceBetweenImageText();
  virtual TRect GetContentOffsets() { return GetPadding(); }
  virtual bool IsFixedWidth() const { return false; }
  virtual bool IsMultiLine() const { return false; }
  // The look-and-feel's caption colour; clDefault leaves the canvas's.
  virtual ui::TColor GetTextColor() const;

  bool GetVisible() const override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  void Calculate(const TRect& R) override;
  void DoSetOffset(const TPoint& AOffset) override;
  void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) override;

  bool IsHotTrackable() const override;
  void MouseLeave() override;
  void MouseMove(int X, int Y) override;
  void MouseUp(int X, int Y) override;
  ui::TCursor GetCursor(int X, int Y) override;
  virtual bool IsPointInHotTrackBounds(const TPoint& P);
  virtual bool CanDoCaptionClick(int X, int Y);
  virtual bool IsTextUnderlined() const;
  bool HotTracked() const { return FHotTracked; }

  // Measured in the caption's font, +1 each way; (0, 0) without visible text.
  TSize GetTextSize();
  // The extent AText drawn with AFlags has in the caption's font, when it
  // is the one level line GetTextSize measured (no line break, no word
  // break, no prefix character shown).
  bool GetOneLineTextExtent(const String& AText, int AFlags, TSize& AExtent);
  // The size the layout stands on: the last one GetTextSize answered (none
  // before it was asked).
  bool LastTextSize(TSize& ASize) const {
    ASize = FLastTextSize;
    return FLastTextSizeSet;
  }
  // A calculation is one measuring pass: while it runs, no caption's text,
  // font or hot state changes, so a one-line caption is measured (or found
  // measured) once in it and not checked again. Passes nest.
  class MeasuringPass {
   public:
    MeasuringPass();
    ~MeasuringPass();
    MeasuringPass(const MeasuringPass&) = delete;
    MeasuringPass& operator=(const MeasuringPass&) = delete;
    // The number of the pass running (0: none); each pass has its own.
    static unsigned Current();
  };
  TSize GetImageSize() const;
  ui::TAlignment GetRealAlignHorz() const;
  TdxAlignmentVert GetRealAlignVert() const;
  TRect TextAreaBounds() const { return FTextAreaBounds; }
  TRect ImageAreaBounds() const { return FImageAreaBounds; }
  void AdjustTextAreaBounds(TRect& R) const;

 protected:
  bool isTextVisible() const;
  bool isImageVisible() const;
  TSize measureTextSize(const String& AText);
  void setHotTracked(bool AValue) { FHotTracked = AValue; }
  bool FHotTracked = false;
  TRect FTextAreaBounds{};
  TRect FImageAreaBounds{};

 private:
  // The last single-line measurement, kept while its text and font stay the
  // same: a calculation asks for the size many times.
  struct TextSizeMemo {
    String text;
    gdi::LOGFONTW font;
    TSize size{};
    bool valid = false;
    // The measuring pass it was taken in, 0 outside one.
    unsigned pass = 0;
  };
  TextSizeMemo FTextSizeMemo;
  // Whether the caption shows, and whether its image does, as found in the
  // measuring pass (0: none yet) with the item ties stamp then: a pass asks
  // for them again for every size and bound it takes.
  mutable unsigned FShowsPass = 0;
  mutable unsigned FShowsTies = 0;
  mutable bool FShowsVisible = false;
  mutable bool FShowsImage = false;
  bool showsKnown() const;
  void takeShows() const;
  // AVisibleText: GetVisibleText's answer when the caller has it already.
  TSize takeTextSize(const String* AVisibleText = nullptr);
  TSize FLastTextSize{};
  bool FLastTextSizeSet = false;
};

// A group's caption in its border band: one line, turned on the left
// (reading upwards) and right (downwards) sides.
class TdxLayoutGroupCaptionViewInfo : public TdxCustomLayoutItemCaptionViewInfo {
  RTL_CLASS(TdxLayoutGroupCaptionViewInfo, TdxCustomLayoutItemCaptionViewInfo)

 public:
  using TdxCustomLayoutItemCaptionViewInfo::TdxCustomLayoutItemCaptionViewInfo;
  int CalculateTextFlags() override;
  TdxLayoutGroupViewInfo* GetGroupViewInfo() const;
  TdxLayoutSide GetCaptionSide() const;
  bool IsVerticalCaption() const;
  // The text height and width of "Qq" + 1, across and along the band.
  int GetAvailableHorzTextHeight();
  int GetAvailableHorzTextWidth();
  int GetAvailableTextHeight();
  int GetAvailableTextWidth();
  // The band keeps a text line's thickness when the caption is hidden.
  int GetAvailableHeight();
  int GetAvailableWidth();

  TcxRotationAngle GetRotationAngle() const override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  int CalculateMinWidth() override { return CalculateWidth(); }
  int CalculateMinHeight() override { return CalculateHeight(); }
  TSize GetContentOffsetSize() override;
  void CalculateImageTextAreaBounds() override;
};

class TdxLayoutGroupButtonsViewInfo;
class TdxLayoutGroupButtonViewInfo;

// ---- groups ----------------------------------------------------------------------------

// Lays a group's children out along its direction: the horizontal helper in
// screen coordinates, the vertical one on swapped coordinates.
class TdxLayoutGroupViewInfoSpecific {
 public:
  struct TItemInfo {
    TdxCustomLayoutItemViewInfo* ViewInfo = nullptr;
    int AlignHorz = 0;  // ordinal: start, centre, end, client
    int UsualWidth = 0;
    int VisibleWidth = 0;
    int MinWidth = 0;
    int MaxWidth = 0;
    int UsualHeight = 0;
    int AlignVert = 0;
    TRect Bounds{};
    bool Calculated = false;
  };

  explicit TdxLayoutGroupViewInfoSpecific(TdxLayoutGroupViewInfo* AGroupViewInfo) : FGroupViewInfo(AGroupViewInfo) {}
  virtual ~TdxLayoutGroupViewInfoSpecific() = default;

  virtual TRect ConvertCoords(const TRect& R) const { return R; }
  // Focus and keys of the direction (a tabbed group's tab header takes the
  // focus and switches tabs); a plain direction takes none.
  virtual bool CanFocus() const { return false; }
  // A group that can take the focus numbers itself first (dxLayoutFocus.cpp).
  virtual void CalculateInternalTabOrders(int& AOrder);
  virtual bool ProcessDialogChar(rtl::Word) { return false; }
  virtual bool ProcessDialogKey(rtl::Word, ui::TShiftState, TdxCustomLayoutItem*) { return false; }
  virtual bool KeyDown(rtl::Word&, ui::TShiftState) { return false; }
  virtual int GetItemAlignHorz(TdxCustomLayoutItemViewInfo* AViewInfo) const = 0;
  virtual int GetItemAlignVert(TdxCustomLayoutItemViewInfo* AViewInfo) const = 0;
  virtual int GetItemUsualWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const = 0;
  virtual int GetItemUsualHeight(TdxCustomLayoutItemViewInfo* AViewInfo) const = 0;
  virtual int GetItemMinWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const = 0;
  virtual int GetItemMinHeight(TdxCustomLayoutItemViewInfo* AViewInfo) const = 0;
  virtual int GetItemMaxWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const = 0;
  virtual int GetItemMaxHeight(TdxCustomLayoutItemViewInfo* AViewInfo) const = 0;
  virtual bool IsViewInfoFixedWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const;
  virtual int GetItemsAreaOffset(TdxLayoutSide) const { return 0; }
  virtual int GetItemsAreaWidth(bool AMin) const { return GetCustomWidth(AMin); }
  virtual int GetItemsAreaHeight(bool AMin) const { return GetCustomHeight(AMin); }
  virtual bool AllowDrawChild(TdxCustomLayoutItemViewInfo*) const { return true; }
  virtual bool AllowChildHasBorder() const { return true; }
  virtual TdxLayoutItemControlAreaAlignment GetDefaultItemControlAreaAlignment() const;

  virtual void CalculateItemsAreaBounds(TRect& R);
  // Ready for the next calculation of its renewed group.
  virtual void Renew() {}
  void Calculate(const TRect& R) { CalculateItemsBounds(R); }
  int GetCustomWidth(bool AMin) const;
  int GetCustomHeight(bool AMin) const;
  TPoint Offset() const { return FOffset; }
  virtual void SetOffset(const TPoint& P) { FOffset = P; }
  // A clone's specific takes the template's placement.
  virtual void AssignBounds(const TdxLayoutGroupViewInfoSpecific* ASource) { FOffset = ASource->FOffset; }
  const std::vector<TItemInfo>& ItemInfos() const { return FItemInfos; }

  // ---- drop areas (dxLayoutDropAreas.cpp); main is along the direction, cross across it
  virtual bool IsHorizontalDirection() const { return true; }
  virtual void CorrectDropAreaPart(const TPoint&, TdxLayoutDropAreaPart&) {}
  virtual TRect CutItemRect(TdxCustomLayoutItemViewInfo* AItem, const TRect& R) const;
  virtual TdxLayoutActionType GetDropActionType(TdxLayoutDropAreaPart APart) const;
  virtual TdxLayoutDropAreaPart GetDropAreaPart(const TPoint& P) const;
  virtual TRect GetDropExpectedBounds(const TdxLayoutDragDropInfo& AInfo) const;
  virtual TdxLayoutAlign GetDropExpectedAlign(const TdxLayoutDragDropInfo& AInfo) const;
  virtual TRect GetDropRectOutsideItem(const TdxLayoutDragDropInfo& AInfo) const;
  virtual TRect GetBetweenItemsDropArea(const TPoint& P) const;
  virtual TRect GetLastChildDropArea() const;
  TdxCustomLayoutItemViewInfo* GetDropExactItem(const TPoint& P) const;
  TdxCustomLayoutItemViewInfo* GetDropNearestItem(const TPoint& P) const;
  TdxCustomLayoutItemViewInfo* GetDropExactItemInRow(const TPoint& P) const;
  TdxLayoutAlign GetDropAlignOutsideArea(const TdxLayoutDragDropInfo& AInfo, TdxLayoutAlign AAlign, const TRect& R) const;
  TdxLayoutAlign GetDropAlignOutsideItem(const TdxLayoutDragDropInfo& AInfo) const;
  TdxLayoutAlign GetDropAlignInsideArea(const TdxLayoutDragDropInfo& AInfo, TdxLayoutAlign AAlign, const TRect& R) const;
  TRect GetDropRectInsideRect(const TRect& R, const TdxLayoutDragDropInfo& AInfo) const;
  TPoint GetDropNearestPoint(const TPoint& P) const;
  TRect GetNewLayoutDropArea(TdxCustomLayoutItemViewInfo* AItem) const;
  TRect GetNewLayoutExtendedDropArea(TdxCustomLayoutItemViewInfo* AItem) const;
  TRect GetItemEnlargedBounds(TdxCustomLayoutItemViewInfo* AItem) const;
  TRect GetItemExtendedBounds(TdxCustomLayoutItemViewInfo* AItem) const;
  bool IsMainAxisPart(TdxLayoutDropAreaPart APart) const;
  bool IsCrossAxisPart(TdxLayoutDropAreaPart APart) const;

 protected:
  int GetItemOffset() const;
  void CalculateItemsBounds(const TRect& A);
  virtual void CalculateItemsHorizontalBounds(const TRect& A);
  void CalculateItemsVerticalBounds(const TRect& A);

  TdxLayoutGroupViewInfo* FGroupViewInfo;
  TPoint FOffset{};
  std::vector<TItemInfo> FItemInfos;
};

class TdxLayoutGroupViewInfoHorizontalSpecific : public TdxLayoutGroupViewInfoSpecific {
 public:
  using TdxLayoutGroupViewInfoSpecific::TdxLayoutGroupViewInfoSpecific;
  int GetItemAlignHorz(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemAlignVert(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemUsualWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemUsualHeight(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemMinWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemMinHeight(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemMaxWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemMaxHeight(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
};

class TdxLayoutGroupViewInfoVerticalSpecific : public TdxLayoutGroupViewInfoSpecific {
 public:
  using TdxLayoutGroupViewInfoSpecific::TdxLayoutGroupViewInfoSpecific;
  TRect ConvertCoords(const TRect& R) const override { return TRect{R.top, R.left, R.bottom, R.right}; }
  int GetItemAlignHorz(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemAlignVert(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemUsualWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemUsualHeight(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemMinWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemMinHeight(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemMaxWidth(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemMaxHeight(TdxCustomLayoutItemViewInfo* AViewInfo) const override;
  int GetItemsAreaWidth(bool AMin) const override { return GetCustomHeight(AMin); }
  int GetItemsAreaHeight(bool AMin) const override { return GetCustomWidth(AMin); }
  bool IsHorizontalDirection() const override { return false; }
};

class TdxLayoutGroupViewInfo : public TdxCustomLayoutItemViewInfo {
  RTL_CLASS(TdxLayoutGroupViewInfo, TdxCustomLayoutItemViewInfo)

 public:
  TdxLayoutGroupViewInfo(TdxLayoutContainerViewInfo* AContainerViewInfo, TdxCustomLayoutItem* AItem,
                         TdxLayoutGroupViewInfo* AParentViewInfo);
  ~TdxLayoutGroupViewInfo() override;

  TdxCustomLayoutGroup* Group() const;
  TdxLayoutGroupViewInfo* AsGroupViewInfo() final { return this; }
  int GetItemViewInfoCount() const { return static_cast<int>(FItemViewInfos.size()); }
  TdxCustomLayoutItemViewInfo* GetItemViewInfo(int AIndex) const;
  TdxLayoutGroupViewInfoSpecific* Specific() const { return FSpecific.get(); }
  // 0 the gap between children, 1 and 2 the items area's horizontal and vertical inset; -1 otherwise.
  int GetOffset(int AKind);
  using TdxCustomLayoutItemViewInfo::GetOffset;
  virtual int GetBorderWidth(TdxLayoutSide ASide) const;
  TRect GetBorderBounds(TdxLayoutSide ASide) const;
  TRect GetClientAreaBounds(const TRect& R) const;
  TRect GetItemAreaBounds(const TRect& R) const;
  int GetWidth(int AContentWidth);
  int GetHeight(int AContentHeight);
  virtual int GetMinVisibleWidth() const;
  virtual int GetMinVisibleHeight() const;
  bool AllowCollapsedWidth() const;
  bool AllowCollapsedHeight() const;
  bool AllowDrawChild(TdxCustomLayoutItemViewInfo* AChild) const;
  bool IsChildActuallyVisible(TdxCustomLayoutItemViewInfo* AChild) const;
  bool UseItemsAreaOffsets() const;
  bool UseItemOffset() const;
  int GetItemIndex() const;
  TdxLayoutDirection GetLayoutDirection() const;
  TdxLayoutItemControlAreaAlignment GetRealItemControlAreaAlignment() const;
  TdxLayoutItemControlAreaAlignment takeRealItemControlAreaAlignment() const;
  int GetLevelingItemCaptionWidth(TdxCustomLayoutItemViewInfo* AItem, int AWidth) const;
  TdxLayoutSide GetCaptionSide() const;
  TRect CaptionAreaBounds() const { return FCaptionAreaBounds; }
  TRect ClientAreaBounds() const { return FClientAreaBounds; }
  TRect ItemsAreaBounds() const { return FItemsAreaBounds; }

  // ---- caption and buttons in the border band
  TdxLayoutGroupButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo; }
  TRect ButtonsAreaBounds() const { return FButtonsAreaBounds; }
  bool HasButtons() const;
  bool IsVerticalCaption() const { return GetCaptionSide() == sdLeft || GetCaptionSide() == sdRight; }
  int GetSpaceBetweenButtons() const;
  virtual int GetButtonsViewInfoOffset() const { return GetCaptionViewInfoOffset(); }
  virtual int GetButtonsViewInfoSpace() const { return 2; }
  virtual int GetCaptionViewInfoOffset() const { return GetBorderWidth(sdLeft); }
  virtual void CalculateCaptionViewInfoBounds();
  virtual void CalculateButtonsViewInfoBounds();
  // Caption band, buttons band, then the rules that keep them apart.
  void CalculateViewInfoBounds();
  // The tab strip's elements, owned here with the other elements.
  void AddTabbedElement(std::unique_ptr<TdxCustomLayoutItemElementViewInfo> AElement) { AddElement(std::move(AElement)); }
  // The expand button of a record's layout toggles only that record's state.
  virtual void DoButtonClick(TdxLayoutGroupButtonViewInfo* AButtonViewInfo);

  bool HasBorder() const override;
  bool HasCaption() const override;
  bool IsExpanded() const override;
  bool IsTransparent() const override;
  ui::TColor GetColor() const override;
  bool IsDefaultColor() const override;
  TdxLayoutItemControlAreaAlignment GetItemControlAreaAlignment() const override {
    return GetRealItemControlAreaAlignment();
  }
  bool AutoAlignControls() override;
  // The levelling of AutoAlignControls over the whole subtree without the
  // groups calculating themselves again: for a caller that calculates the
  // whole tree anew when this answers true. A group's levelling reads only
  // items outside its levelling descendants, so the result is the same.
  // True only when a caption was given a size other than the one the
  // calculation took: otherwise calculating again gives the same layout.
  bool LevelControlAreas();
  void PopulateAutoAlignControlList(std::vector<TdxCustomLayoutItemViewInfo*>& AList) override;
  void Reset() override;
  bool CanRenew(TdxCustomLayoutItem* AItem) const override;
  void Renew() override;
  // Drops onto the group (dxLayoutDropAreas.cpp); answers of the direction's specific.
  TdxLayoutDropAreaPart GetDropAreaPart(const TPoint& P) override;
  TdxCustomLayoutItem* GetDestinationItem(const TdxLayoutDragDropInfo& AInfo) const;
  TdxLayoutActionType GetDropActionType(TdxLayoutDropAreaPart APart) const;
  // Throws "GetDropExpectedBounds fails" for a side part whose item is the destination group itself.
  TRect GetDropExpectedBounds(const TdxLayoutDragDropInfo& AInfo) const;
  TdxLayoutAlign GetDropExpectedAlign(const TdxLayoutDragDropInfo& AInfo) const;
  void CorrectDropAreaPart(const TPoint& P, TdxLayoutDropAreaPart& APart) const;
  TdxCustomLayoutItem* GetItemWithMouse(const TPoint& P) override;
  // The children first, in their order, then the group itself.
  TdxCustomLayoutHitTest* GetHitTest(const TPoint& P) override;
  // The group's own, then each child's over it.
  bool PaintSelectionLayer(core::TcxCanvas* ACanvas) override;
  const rtl::ClassInfo& GetHitTestClass() const override;
  void CalculateInternalTabOrders(int& AOrder) override;
  void CalculateTabOrders(int& AOrder) override;
  void KeyDown(rtl::Word& AKey, ui::TShiftState AShift) override;
  void PopulateControlViewInfoList(std::vector<TdxLayoutItemControlViewInfo*>& AGraphic,
                                   std::vector<TdxLayoutItemControlViewInfo*>& AWindowed) override;
  int GetMaxTabOrder() const override;
  int GetCloneDataSize() const override;
  void LoadCloneData(rtl::TStream* AStream) override;
  void SaveCloneData(rtl::TStream* AStream) override;
  TdxCustomLayoutItemViewInfo* FindItemViewInfo(TdxCustomLayoutItem* AItem) override;
  void ItemChanged(TdxLayoutItemChangeType AType) override;
  TRect CalculatePadding() override;
  void Calculate(const TRect& R) override;
  void DoSetOffset(const TPoint& AOffset) override;
  void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) override;

 protected:
  // A kind's band rules move the caption and the buttons after the common ones.
  void SetCaptionAreaBounds(const TRect& R) { FCaptionAreaBounds = R; }
  void SetButtonsAreaBounds(const TRect& R) { FButtonsAreaBounds = R; }
  void DoCreateViewInfos() override;
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
  int InternalCalculateWidth() override;
  int InternalCalculateHeight() override;
  int DoCalculateWidth(bool AMin) override;
  int DoCalculateHeight(bool AMin) override;

 private:
  void calculateOffsets();
  // Whether a caption's size changed.
  bool alignControls(std::vector<TdxCustomLayoutItemViewInfo*>& AList);
  bool levelOwnControlAreas();

  bool FOffsetsCalculated = false;
  TdxLayoutDirection FMadeForDirection = ldVertical;
  int FItemOffset = 0;
  int FItemsAreaOffsetHorz = 0;
  int FItemsAreaOffsetVert = 0;
  std::vector<std::unique_ptr<TdxCustomLayoutItemViewInfo>> FItemViewInfos;
  rtl::OwnedPtr<TdxLayoutGroupViewInfoSpecific> FSpecific;
  TRect FCaptionAreaBounds{};
  TRect FButtonsAreaBounds{};
  TRect FClientAreaBounds{};
  TRect FItemsAreaBounds{};
  TdxLayoutGroupButtonsViewInfo* FButtonsViewInfo = nullptr;  // in the element list
  // GetRealItemControlAreaAlignment's answer for one measuring pass and tree.
  mutable unsigned FRealAlignmentPass = 0;
  mutable unsigned FRealAlignmentTies = 0;
  mutable TdxLayoutItemControlAreaAlignment FRealAlignment{};
};

// ---- item kinds ------------------------------------------------------------------------

class TdxLayoutBasicItemViewInfo : public TdxCustomLayoutItemViewInfo {
  RTL_CLASS(TdxLayoutBasicItemViewInfo, TdxCustomLayoutItemViewInfo)

 public:
  using TdxCustomLayoutItemViewInfo::TdxCustomLayoutItemViewInfo;
  ui::TColor GetColor() const override;
  bool IsDefaultColor() const override;
  bool IsTransparent() const override { return true; }
};

class TdxLayoutEmptySpaceItemViewInfo : public TdxLayoutBasicItemViewInfo {
  RTL_CLASS(TdxLayoutEmptySpaceItemViewInfo, TdxLayoutBasicItemViewInfo)

 public:
  using TdxLayoutBasicItemViewInfo::TdxLayoutBasicItemViewInfo;
  void Calculate(const TRect& R) override;

 protected:
  // Dragged, it measures as its caption's text.
  int DoCalculateWidth(bool AMin) override;
  int DoCalculateHeight(bool AMin) override;

 private:
  int draggedCaptionSize(bool AHorz);
};

class TdxLayoutDirectionalItemViewInfo : public TdxLayoutBasicItemViewInfo {
  RTL_CLASS(TdxLayoutDirectionalItemViewInfo, TdxLayoutBasicItemViewInfo)

 public:
  using TdxLayoutBasicItemViewInfo::TdxLayoutBasicItemViewInfo;
  virtual int GetItemMinHeight() const { return 0; }
  virtual int GetItemMinWidth() const { return 0; }
  bool IsVertical() const;
  void Calculate(const TRect& R) override;

 protected:
  // Dragged, it measures as its caption's text.
  int DoCalculateWidth(bool AMin) override;
  int DoCalculateHeight(bool AMin) override;

 private:
  int draggedCaptionSize(bool AHorz);
};

class TdxLayoutSplitterItemViewInfo : public TdxLayoutDirectionalItemViewInfo {
  RTL_CLASS(TdxLayoutSplitterItemViewInfo, TdxLayoutDirectionalItemViewInfo)

 public:
  using TdxLayoutDirectionalItemViewInfo::TdxLayoutDirectionalItemViewInfo;
  int GetItemMinHeight() const override;
  int GetItemMinWidth() const override;
  TRect GetHitTestBounds() const override;
  bool IsHotTrackable() const override { return true; }
};

class TdxLayoutLabeledItemViewInfo : public TdxLayoutBasicItemViewInfo {
  RTL_CLASS(TdxLayoutLabeledItemViewInfo, TdxLayoutBasicItemViewInfo)

 public:
  using TdxLayoutBasicItemViewInfo::TdxLayoutBasicItemViewInfo;
  virtual void CalculateViewInfoBounds();
  virtual void CalculateInternalViewInfos();
  virtual int GetAvailableTextAreaWidth();
  virtual TRect GetContentBounds();
  virtual int GetContentHeight(bool AMin);
  virtual int GetContentWidth(bool AMin);
  virtual int GetElementOffsetHorz() const;
  virtual int GetElementOffsetVert() const;
  TRect CalculatePadding() override;
  void Calculate(const TRect& R) override;
  void DoSetOffset(const TPoint& AOffset) override;
  void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) override;
  void InitViewInfoBounds(TdxCustomLayoutItemElementViewInfo* AElement, TRect& AArea, bool& AVisible, TSize& ASize);
  TRect CaptionAreaBounds() const { return FCaptionAreaBounds; }

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
  int DoCalculateWidth(bool AMin) override;
  int DoCalculateHeight(bool AMin) override;
  TRect FCaptionAreaBounds{};
};

class TdxLayoutLabeledItemCaptionViewInfo : public TdxCustomLayoutItemCaptionViewInfo {
  RTL_CLASS(TdxLayoutLabeledItemCaptionViewInfo, TdxCustomLayoutItemCaptionViewInfo)

 public:
  using TdxCustomLayoutItemCaptionViewInfo::TdxCustomLayoutItemCaptionViewInfo;
  ui::TCursor GetCursor(int X, int Y) override;
  int CalculateMinWidth() override;
  int GetTextAreaWidth() override;
  void GetTextSize(core::TcxCanvas* ACanvas, const String& AText, TSize& ASize) override;
  using TdxCustomLayoutItemCaptionViewInfo::GetTextSize;
  int GetSpaceBetweenImageText() override;
  bool IsFixedWidth() const override;
  bool IsMultiLine() const override;

 private:
  // The item's caption options as a labeled item's (none when they are
  // not), found once for the options object they are: the calculation asks
  // for them many times per item.
  TdxLayoutLabeledItemCustomCaptionOptions* labeledOptions() const;
  mutable const void* FLabeledOptionsOf = nullptr;
  mutable TdxLayoutLabeledItemCustomCaptionOptions* FLabeledOptions = nullptr;
};

class TdxLayoutSeparatorItemViewInfo : public TdxLayoutLabeledItemViewInfo {
  RTL_CLASS(TdxLayoutSeparatorItemViewInfo, TdxLayoutLabeledItemViewInfo)

 public:
  using TdxLayoutLabeledItemViewInfo::TdxLayoutLabeledItemViewInfo;
  virtual int GetSeparatorMinHeight() const;
  virtual int GetSeparatorMinWidth() const;
  virtual bool IsVertical() const;
  void CalculateViewInfoBounds() override;
  void DoSetOffset(const TPoint& AOffset) override;
  void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) override;
  TRect SeparatorBounds() const { return FSeparatorBounds; }

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo() override;
  int DoCalculateWidth(bool AMin) override;
  int DoCalculateHeight(bool AMin) override;

 private:
  TRect FSeparatorBounds{};
};

class TdxLayoutSeparatorItemCaptionViewInfo : public TdxLayoutLabeledItemCaptionViewInfo {
  RTL_CLASS(TdxLayoutSeparatorItemCaptionViewInfo, TdxLayoutLabeledItemCaptionViewInfo)

 public:
  using TdxLayoutLabeledItemCaptionViewInfo::TdxLayoutLabeledItemCaptionViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TcxRotationAngle GetRotationAngle() const override;
  void CalculateImageTextAreaBounds() override;
};

class TdxLayoutImageItemViewInfo : public TdxLayoutLabeledItemViewInfo {
  RTL_CLASS(TdxLayoutImageItemViewInfo, TdxLayoutLabeledItemViewInfo)

 public:
  using TdxLayoutLabeledItemViewInfo::TdxLayoutLabeledItemViewInfo;
  void CalculateViewInfoBounds() override;
  int GetContentWidth(bool AMin) override;
  int GetContentHeight(bool AMin) override;
  int GetAvailableTextAreaWidth() override;
  void DoSetOffset(const TPoint& AOffset) override;
  void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) override;
  TRect ImageAreaBounds() const { return FImageAreaBounds; }

 private:
  bool hasImage() const;
  TSize imageSize() const;
  TRect FImageAreaBounds{};
};

}  // namespace layout
