#pragma once
// The layout model: items and their option objects, groups, and the
// container that owns the item lists, names new items and turns changes into
// one recalculation. The view infos that measure and place the items, the
// painters, the hosted controls, storing, undo, focus and the customize form
// come with their own modules; this one holds only the seams they fill.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/cxStorage.h"
#include "lib/layout/dxLayoutCommon.h"
#include "lib/layout/dxLayoutLookAndFeels.h"
#include "lib/layout/forward.h"
#include "platform/rtl/set.h"
#include "platform/ui/controls.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace ui {
class TBitmap;
class TCustomImageList;
class TChangeLink;
class TWinControl;
struct THintInfo;
}  // namespace ui
namespace rtl {
class TStream;
class TCustomIniFile;
}
namespace core {
class TdxSmartImage;
class TcxFreeNotificator;
class TcxCanvas;
class TcxAlphaBitmap;
}  // namespace core

namespace layout {

using rtl::TComponent;
using rtl::TPersistent;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

// ---- kinds -------------------------------------------------------------------------

enum class TdxLayoutAlignHorz : std::uint8_t { ahLeft, ahCenter, ahRight, ahClient, ahParentManaged };
using enum TdxLayoutAlignHorz;
enum class TdxLayoutAlignVert : std::uint8_t { avTop, avCenter, avBottom, avClient, avParentManaged };
using enum TdxLayoutAlignVert;
// Both axes as one value, horizontal in the low byte.
using TdxLayoutAlign = std::uint16_t;
enum class TdxLayoutAutoAlign { aaHorizontal, aaVertical };
using enum TdxLayoutAutoAlign;
using TdxLayoutAutoAligns = rtl::Set<TdxLayoutAutoAlign, 2>;

enum class TdxLayoutDirection { ldHorizontal, ldVertical, ldTabbed };
using enum TdxLayoutDirection;
// What a drop does (where it lands: TdxLayoutDropAreaPart in forward.h).
enum class TdxLayoutActionType { atNone, atInsert, atCreateGroup, atContentInsert };
using enum TdxLayoutActionType;
class TdxCustomLayoutHitTest;

// The picture of a drag the drop areas answer from; points in container
// client coordinates unless named screen.
struct TdxLayoutDragDropInfo {
  TdxCustomLayoutItem* SourceItem = nullptr;
  TPoint DragScreenPoint{};
  TdxLayoutContainer* HitContainer = nullptr;
  TdxCustomLayoutHitTest* HitTest = nullptr;
  TdxCustomLayoutItem* HitItem = nullptr;
  TdxLayoutContainer* DestinationContainer = nullptr;
  TdxCustomLayoutGroup* DestinationGroup = nullptr;
  TdxCustomLayoutItem* DestinationItem = nullptr;
  TPoint DropClientPoint{};
  TdxLayoutDropAreaPart DropAreaPart = apNone;
  int DropPartSize = 2;
  std::uint16_t ExpectedAlign = 0;  // a TdxLayoutAlign
  TSize SourceItemSize{};
};
enum class TdxLayoutItemChangeType { ictHard, ictMedium, ictLight, ictComplex };
using enum TdxLayoutItemChangeType;
enum class TdxLayoutItemControlAreaAlignment { catDefault, catNone, catAuto, catOwn };
using enum TdxLayoutItemControlAreaAlignment;
enum class TdxLayoutGroupWrappingState { wsNone, wsSqueezed, wsPopulated };
using enum TdxLayoutGroupWrappingState;

enum class TdxCaptionLayout { clLeft, clTop, clRight, clBottom };
using enum TdxCaptionLayout;
enum class TdxAlignmentVert { tavTop, tavCenter, tavBottom };
using enum TdxAlignmentVert;
enum class TdxLayoutItemCaptionVisibleElement { cveImage, cveText };
using enum TdxLayoutItemCaptionVisibleElement;
using TdxLayoutItemCaptionVisibleElements = rtl::Set<TdxLayoutItemCaptionVisibleElement, 2>;
enum class TdxLayoutSizeOptionsValue { sovSizableHorz, sovSizableVert };
using enum TdxLayoutSizeOptionsValue;
using TdxLayoutSizeOptionsValues = rtl::Set<TdxLayoutSizeOptionsValue, 2>;

enum class TdxLayoutContainerAssignLayoutMode { almNone, almToParent, almFromParent };
using enum TdxLayoutContainerAssignLayoutMode;
enum class TdxLayoutDragDropMode { ddmDefault, ddmMultiChoice };
using enum TdxLayoutDragDropMode;
enum class TdxLayoutAvailableItemsViewKind { aivkList, aivkTree };
using enum TdxLayoutAvailableItemsViewKind;
enum class TdxLayoutCustomizeFormMenuItem {
  cfmiAlignHorz, cfmiAlignVert, cfmiDirection, cfmiCaptionLayout, cfmiCaptionAlignHorz, cfmiCaptionAlignVert,
  cfmiCaption, cfmiBorder, cfmiExpandButton, cfmiGrouping
};
using enum TdxLayoutCustomizeFormMenuItem;
using TdxLayoutCustomizeFormMenuItems = rtl::Set<TdxLayoutCustomizeFormMenuItem, 10>;
enum class TdxLayoutCustomizeFormUpdateType {
  cfutCaption, cfutAvailableItems, cfutVisibleItems, cfutSelection, cfutView, cfutDragAndDropState
};
using enum TdxLayoutCustomizeFormUpdateType;
using TdxLayoutCustomizeFormUpdateTypes = rtl::Set<TdxLayoutCustomizeFormUpdateType, 6>;

using TdxLayoutItemEvent = rtl::Method<void(TObject* Sender, TdxCustomLayoutItem* AItem)>;
using TdxLayoutGroupCollapsingEvent = rtl::Method<void(TObject* Sender, bool& AllowCollapse)>;
using TdxLayoutGroupTabChangingEvent = rtl::Method<void(TObject* Sender, int ANewTabIndex, bool& Allow)>;

// ---- shared routines ----------------------------------------------------------------

constexpr TdxLayoutAlign dxLayoutAlign(TdxLayoutAlignHorz AHorz, TdxLayoutAlignVert AVert) {
  return static_cast<TdxLayoutAlign>(static_cast<unsigned>(AHorz) | (static_cast<unsigned>(AVert) << 8));
}
constexpr TdxLayoutAlignHorz dxLayoutAlignHorz(TdxLayoutAlign AAlign) {
  return static_cast<TdxLayoutAlignHorz>(AAlign & 0xFF);
}
constexpr TdxLayoutAlignVert dxLayoutAlignVert(TdxLayoutAlign AAlign) {
  return static_cast<TdxLayoutAlignVert>(AAlign >> 8);
}
constexpr bool dxLayoutIsSameAlign(TdxLayoutAlign A, TdxLayoutAlign B) { return A == B; }

TRect dxGetSelectionMarker(const TPoint& APoint, int ASize);
// Top-left, top-middle, top-right, right-middle, bottom-right, bottom-middle,
// bottom-left, left-middle.
std::vector<TRect> dxGetSelectionMarkers(const TRect& ARect, int ASize);
bool dxIsValueInDiapasone(int AValue, int AMin, int AMax, bool AIncludeBounds = true);
// Draws the item's caption image into ARect (nothing without one): greyed
// when the item is disabled, unless the image comes from the container's
// disabled list, which already looks so; turned by ARotation.
void dxDrawItemGlyph(core::TcxCanvas* ACanvas, TdxCustomLayoutItem* AItem, const TRect& ARect, int ARotation = 0);
TRect dxLayoutGetCenterAreaBounds(const TRect& ARect, int ADivider);

// ---- view infos: the element base, the item base and the container's --------------
// What measures and places items lives in dxLayoutViewInfo.h; the model
// only needs these bases (bounds, validity, recalculating an item within
// bounds, one calculation of the whole layout).

enum class TdxLayoutElementViewInfoState { levsHot, levsPressed };
using enum TdxLayoutElementViewInfoState;
using TdxLayoutElementViewInfoStates = rtl::Set<TdxLayoutElementViewInfoState, 2>;

class TdxLayoutGroupViewInfo;
class TdxCustomLayoutItemPainter;
class TdxCustomLayoutItemElementViewInfo;
class TdxCustomLayoutItemCaptionViewInfo;
class TdxCustomLayoutItemViewInfoCloneData;

// The number of the measuring pass running (0: none): answers that cannot
// change within one calculation are kept for the rest of it.
unsigned dxLayoutMeasuringPass();

// While its children are drawn, a group found showing: a child of it shows
// when its item does and the group draws it, which asking up through all
// the parents would find again for every child. Scopes nest. A group also
// found valid (AValid) answers for its children's validity the same way:
// a child is valid when it stands for a child of the group's item.
class TdxLayoutShownGroupScope {
 public:
  explicit TdxLayoutShownGroupScope(const TdxLayoutGroupViewInfo* AGroup, bool AValid = false);
  ~TdxLayoutShownGroupScope();
  TdxLayoutShownGroupScope(const TdxLayoutShownGroupScope&) = delete;
  TdxLayoutShownGroupScope& operator=(const TdxLayoutShownGroupScope&) = delete;

 private:
  const TdxLayoutGroupViewInfo* FPrevious;
  const TdxLayoutGroupViewInfo* FPreviousValid;
};

// Saturating sums: sizes from code or a store may be near the 32-bit limits.
int dxLayoutAdd(int A, int B);
int dxLayoutAdd(int A, int B, int C);

class TdxCustomLayoutElementViewInfo : public rtl::TObject {
  RTL_CLASS(TdxCustomLayoutElementViewInfo, rtl::TObject)

 public:
  virtual TdxCustomLayoutLookAndFeel* GetLayoutLookAndFeel() const = 0;
  virtual TRect CalculatePadding() { return TRect{}; }
  virtual bool GetEnabled() const { return false; }
  virtual bool GetIsCustomization() const { return false; }
  virtual bool CanFocusOnClick(int, int) { return true; }
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void MouseDown(int X, int Y);
  virtual void MouseMove(int, int) {}
  virtual void MouseUp(int X, int Y);
  virtual void KeyDown(rtl::Word&, ui::TShiftState) {}
  virtual bool CanAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) const;
  virtual void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource);
  virtual void DoSetOffset(const TPoint& AOffset);
  virtual void StateChanged() {}
  virtual bool IsHotTrackable() const { return false; }
  virtual void Calculate(const TRect& R);

  void AssignBounds(const TdxCustomLayoutElementViewInfo* ASource);
  void SetOffset(const TPoint& AOffset);
  // Forgets what the last calculation measured and placed.
  void ForgetCalculation() {
    FBounds = FOriginalBounds = TRect{};
    FIsPaddingCalculated = false;
  }
  TRect GetPadding();
  void SetState(TdxLayoutElementViewInfoStates AState);
  TdxLayoutElementViewInfoStates State() const { return FState; }
  TRect OriginalBounds() const { return FOriginalBounds; }
  TPoint Offset() const { return FOffset; }
  TRect BoundsRect() const { return FBounds; }

 protected:
  TPoint FOffset{};
  TRect FBounds{};
  TRect FOriginalBounds{};
  TRect FPadding{};
  bool FIsPaddingCalculated = false;
  TdxLayoutElementViewInfoStates FState;
};

// An item's view info: measures the item (usual, minimum, maximum), takes a
// rectangle from its parent, places its elements (caption first) and
// answers visibility and mouse questions. Made through
// dxLayoutCreateItemViewInfo, which creates the elements once the object
// is whole.
class TdxLayoutItemControlViewInfo;

class TdxCustomLayoutItemViewInfo : public TdxCustomLayoutElementViewInfo {
  RTL_CLASS(TdxCustomLayoutItemViewInfo, TdxCustomLayoutElementViewInfo)

 public:
  // A view info outside any container view info (tests, drag images).
  explicit TdxCustomLayoutItemViewInfo(TdxCustomLayoutItem* AItem);
  TdxCustomLayoutItemViewInfo(TdxLayoutContainerViewInfo* AContainerViewInfo, TdxCustomLayoutItem* AItem,
                              TdxLayoutGroupViewInfo* AParentViewInfo);
  ~TdxCustomLayoutItemViewInfo() override;

  TdxCustomLayoutItem* Item() const { return FItem; }
  // The item this view info was made for, also while a hard change has let it go.
  TdxCustomLayoutItem* BoundItem() const { return FBoundItem; }
  TdxLayoutContainerViewInfo* ContainerViewInfo() const { return FContainerViewInfo; }
  TdxLayoutGroupViewInfo* ParentViewInfo() const { return FParentViewInfo; }
  TdxCustomLayoutItemCaptionViewInfo* CaptionViewInfo() const { return FCaptionViewInfo; }
  TdxCustomLayoutItemViewInfoCloneData* CloneData() const { return FCloneData; }
  // This view info as a group's, or null: what a cast would answer, asked of
  // every child in the passes of each calculation.
  virtual TdxLayoutGroupViewInfo* AsGroupViewInfo() { return nullptr; }
  virtual bool IsValid() const;
  virtual TRect Bounds() const { return FBounds; }
  virtual TRect PreviousBounds() const { return FPreviousBounds; }
  virtual bool ActuallyVisible() const { return GetActuallyVisible(); }
  virtual TdxLayoutItemControlAreaAlignment GetItemControlAreaAlignment() const { return catDefault; }
  // The control areas under this view info, for placing their controls:
  // windowed controls in the second list, the others in the first.
  virtual void PopulateControlViewInfoList(std::vector<TdxLayoutItemControlViewInfo*>&,
                                           std::vector<TdxLayoutItemControlViewInfo*>&) {}
  virtual ui::TCursor GetCursor(int X, int Y);
  virtual void ItemChanged(TdxLayoutItemChangeType AType);
  void Calculate(const TRect& R) override;

  // Called once by the factory, after construction.
  void CreateViewInfos();
  // Whether this view info can stand for AItem in the next calculation of
  // its tree: made for that item, by the factory's own rules (not by the
  // item), in the look-and-feel the item has now.
  virtual bool CanRenew(TdxCustomLayoutItem* AItem) const;
  // Ready for the next calculation as if made anew: the item taken back
  // after a hard change, constraint offsets, paddings and sizes forgotten.
  // A group renews its children and makes view infos only for new ones.
  virtual void Renew();
  virtual bool AutoAlignControls() { return false; }
  virtual void PopulateAutoAlignControlList(std::vector<TdxCustomLayoutItemViewInfo*>&) {}
  virtual void Reset();
  virtual bool GetActuallyVisible() const;
  virtual bool HasCaption() const;
  virtual bool HasBorder() const { return false; }
  virtual bool IsExpanded() const;
  virtual TdxCustomLayoutItem* GetItemWithMouse(const TPoint& P);
  // The triangle of the bounds nearest to P, corrected by the drag and the parent group.
  virtual TdxLayoutDropAreaPart GetDropAreaPart(const TPoint& P);
  virtual void CalculateInternalTabOrders(int&) {}
  virtual void CalculateTabOrders(int&) {}
  virtual int GetMaxTabOrder() const { return FTabOrder; }
  virtual int GetCloneDataSize() const;
  virtual void LoadCloneData(rtl::TStream* AStream);
  virtual void SaveCloneData(rtl::TStream* AStream);
  virtual TdxCustomLayoutItemViewInfo* FindItemViewInfo(TdxCustomLayoutItem* AItem);
  virtual bool IsTransparent() const { return false; }
  // Whether the item paints its own background: the root unless
  // transparent, any other item when its look-and-feel is not its parent's.
  virtual bool CanDrawBackground() const;
  virtual ui::TColor GetBackgroundColor() const { return GetColor(); }
  TRect GetBackgroundBounds() const { return IsDragImagePainting() ? GetSelectionBorderRect() : FBounds; }
  // Visible; or, while a drag image is painted, dragged itself or with an
  // ancestor whose image shows it.
  bool GetCanPaint() const;
  virtual ui::TColor GetColor() const;
  virtual bool IsDefaultColor() const;

  TdxCustomLayoutLookAndFeel* GetLayoutLookAndFeel() const override;
  // The item's options in this view info's look-and-feel, which a container
  // view info may give each of its copies of the layout.
  TdxCustomLayoutLookAndFeelOptions* GetItemOptions() const;
  bool GetEnabled() const override;
  bool GetIsCustomization() const override;
  void MouseLeave() override;
  void MouseDown(int X, int Y) override;
  void MouseMove(int X, int Y) override;
  void MouseUp(int X, int Y) override;
  void DoSetOffset(const TPoint& AOffset) override;
  void DoAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) override;
  bool CanAssignBounds(const TdxCustomLayoutElementViewInfo* ASource) const override;

  TdxLayoutAlign GetAlign() const;
  TdxLayoutAlignHorz GetAlignHorz() const;
  TdxLayoutAlignVert GetAlignVert() const;
  int CalculateWidth();
  int CalculateHeight();
  int CalculateMinWidth();
  int CalculateMinHeight();
  int GetMinWidth();
  int GetMinHeight();
  int GetUsualWidth() { return CalculateWidth(); }
  int GetUsualHeight() { return CalculateHeight(); }
  int GetMaxWidth() const;
  int GetMaxHeight() const;
  int GetOffset(TdxLayoutSide ASide) const;
  void SetOffset(TdxLayoutSide ASide, int AValue) { FOffsets[static_cast<int>(ASide)] = AValue; }
  void ResetOffset(TdxLayoutSide ASide) { FOffsets[static_cast<int>(ASide)] = 0; }
  using TdxCustomLayoutElementViewInfo::SetOffset;
  int GetOffsetsWidth() const;
  int GetOffsetsHeight() const;
  TdxCustomLayoutItemElementViewInfo* GetElement(int AIndex) const;
  int GetElementCount() const { return static_cast<int>(FElements.size()); }
  TdxCustomLayoutItemElementViewInfo* ElementWithMouse() const { return FElementWithMouse; }
  void ForgetElement(TdxCustomLayoutItemElementViewInfo* AElement);
  bool IsClone() const;
  bool IsDragImagePainting() const;
  bool IsParentExpanded() const;
  bool IsParentLocked() const;
  TRect GetSelectionBorderRect() const;
  TRect GetSelectionArea() const;
  // The item alone into a bitmap (drag images, floating items): placed at
  // the bitmap's corner from its selection border (framed) or its bounds,
  // then its specific part; with AExtractLayer the background colour
  // becomes transparent. Defined with the painters.
  void PaintContent(core::TcxAlphaBitmap* ABitmap, bool ASelectionOffset, bool AExtractLayer);
  // Selectable markers (empty where fixed) and the fixed ones.
  void GetSelectionMarkers(std::vector<TRect>& ASelectable, std::vector<TRect>& AFixed) const;
  static int GetMarkerIndex(const std::vector<TRect>& AMarkers, const TPoint& P);
  void SetHasMouse(bool AValue);
  TRect GetInplaceRenameBounds() const;
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int AValue) { FTabOrder = AValue; }

  // ---- dragging and customization clicks (the item's answers)
  bool IsAvailable() const;
  bool IsDragged() const;
  bool IsGrabbed() const;
  bool GetSelected() const;
  // Selects the item (a right click on a selected item keeps the
  // selection); a left double click then starts renaming its caption.
  virtual void CustomizationMouseDown(ui::TMouseButton AButton, ui::TShiftState AShift, int X, int Y);
  virtual bool CanInplaceRename() const;
  void InplaceRename();
  // A painter of its own (owned by the caller); none takes the kind's.
  virtual TdxCustomLayoutItemPainter* NewPainter() { return nullptr; }

  // ---- the selection drawn over the layout while customizing
  // (dxLayoutSelection.cpp): the selected item's fill, markers and frame;
  // the hatch of a locked group; true when something selected was painted
  virtual void PaintSelection(core::TcxCanvas* ACanvas);
  virtual void PaintLockedState(core::TcxCanvas* ACanvas);
  virtual bool PaintSelectionLayer(core::TcxCanvas* ACanvas);

  // ---- hit tests (dxLayoutHitTests.cpp)
  virtual TdxCustomLayoutHitTest* GetHitTest(const TPoint& P);
  virtual const rtl::ClassInfo& GetHitTestClass() const;
  // The bounds, or the selection area while an item is being dragged.
  virtual TRect GetHitTestBounds() const;

 protected:
  virtual void DoCreateViewInfos();
  virtual std::unique_ptr<TdxCustomLayoutItemCaptionViewInfo> CreateCaptionViewInfo();
  virtual int InternalCalculateWidth();
  virtual int InternalCalculateHeight();
  virtual int DoCalculateWidth(bool AMin);
  virtual int DoCalculateHeight(bool AMin);
  virtual int CalculateOffset(TdxLayoutSide ASide) const;
  virtual int GetSelectionBoundsOffset() const;
  virtual void DoInplaceRename();
  void AddElement(std::unique_ptr<TdxCustomLayoutItemElementViewInfo> AElement);
  void RemoveElement(TdxCustomLayoutItemElementViewInfo* AElement);
  int InternalCalculateSize(bool AHorz);
  bool IsMinMaxSizeCalculated() const;

  TRect FPreviousBounds{};
  int FTabOrder = -1;

 private:
  friend class TdxLayoutContainerViewInfo;
  friend class TdxLayoutAlignmentConstraint;
  friend std::unique_ptr<TdxCustomLayoutItemViewInfo> dxLayoutCreateItemViewInfo(TdxLayoutContainerViewInfo*,
                                                                                 TdxCustomLayoutItem*,
                                                                                 TdxLayoutGroupViewInfo*);
  void itemFreed(rtl::TComponent* Sender);

  // What the factory made this view info for (see CanRenew).
  TdxCustomLayoutLookAndFeel* FMadeForLookAndFeel = nullptr;
  bool FMadeByItem = false;
  int FOffsets[4] = {0, 0, 0, 0};
  TdxCustomLayoutItemCaptionViewInfo* FCaptionViewInfo = nullptr;
  TdxCustomLayoutItemViewInfoCloneData* FCloneData = nullptr;
  TdxLayoutContainerViewInfo* FContainerViewInfo = nullptr;
  TdxLayoutGroupViewInfo* FParentViewInfo = nullptr;
  std::vector<std::unique_ptr<TdxCustomLayoutItemElementViewInfo>> FElements;
  TdxCustomLayoutItemElementViewInfo* FElementWithMouse = nullptr;
  TdxCustomLayoutItem* FItem;
  // The item whose view info pointer names this object (kept after a hard
  // change clears FItem, so that the pointer is taken back on destruction).
  TdxCustomLayoutItem* FBoundItem;
  rtl::OwnedPtr<core::TcxFreeNotificator> FNotifyComponent;
  // Size caches with a computed flag each, so a genuine 0 is kept.
  int FWidth = 0, FHeight = 0, FMinWidth = 0, FMinHeight = 0;
  bool FWidthCalculated = false, FHeightCalculated = false, FMinWidthCalculated = false,
       FMinHeightCalculated = false;
};

// Makes the view info of AItem's kind, with its elements.
std::unique_ptr<TdxCustomLayoutItemViewInfo> dxLayoutCreateItemViewInfo(TdxLayoutContainerViewInfo* AContainerViewInfo,
                                                                        TdxCustomLayoutItem* AItem,
                                                                        TdxLayoutGroupViewInfo* AParentViewInfo);

// The per-record state a clone keeps of an item (groups: expanded flag and
// active tab), saved to and loaded from a stream.
class TdxCustomLayoutItemViewInfoCloneData : public rtl::TObject {
  RTL_CLASS(TdxCustomLayoutItemViewInfoCloneData, rtl::TObject)

 public:
  TdxCustomLayoutItemViewInfoCloneData(TdxLayoutContainerViewInfo* AOwner, TdxCustomLayoutItem* AItem);
  ~TdxCustomLayoutItemViewInfoCloneData() override;
  TdxCustomLayoutItem* Item() const { return FItem; }
  virtual int GetSize() const { return 0; }
  virtual void Assign(TdxCustomLayoutItemViewInfoCloneData*) {}
  virtual void Calculate() {}
  virtual void Load(rtl::TStream*) {}
  virtual void Save(rtl::TStream*) {}
  void Changed();

 private:
  void itemFreed(rtl::TComponent* Sender);
  TdxLayoutContainerViewInfo* FOwner;
  TdxCustomLayoutItem* FItem;
  rtl::OwnedPtr<core::TcxFreeNotificator> FNotifyComponent;
};

class TdxLayoutGroupViewInfoCloneData : public TdxCustomLayoutItemViewInfoCloneData {
  RTL_CLASS(TdxLayoutGroupViewInfoCloneData, TdxCustomLayoutItemViewInfoCloneData)

 public:
  using TdxCustomLayoutItemViewInfoCloneData::TdxCustomLayoutItemViewInfoCloneData;
  int GetSize() const override { return 5; }
  void Assign(TdxCustomLayoutItemViewInfoCloneData* ASource) override;
  void Calculate() override;
  void Load(rtl::TStream* AStream) override;
  void Save(rtl::TStream* AStream) override;
  bool IsExpanded() const { return FIsExpanded; }
  void SetIsExpanded(bool AValue);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AValue);

 private:
  bool FIsExpanded = true;
  int FItemIndex = 0;
};

// The layout of a whole container: the root's view info and through it the
// tree, the content bounds, the calculation passes, the item under the
// mouse and, for clones, the per-record clone data.
class TdxLayoutContainerViewInfo : public rtl::TObject {
  RTL_CLASS(TdxLayoutContainerViewInfo, rtl::TObject)

 public:
  explicit TdxLayoutContainerViewInfo(TdxLayoutContainer* AContainer);
  ~TdxLayoutContainerViewInfo() override;
  TdxLayoutContainer* Container() const { return FContainer; }
  bool IsValid() const { return FIsValid; }
  void SetIsValid(bool AValue) { FIsValid = AValue; }

  virtual void CreateViewInfos();
  virtual void DestroyViewInfos();
  virtual TdxCustomLayoutLookAndFeel* GetLayoutLookAndFeel() const;
  virtual TdxCustomLayoutLookAndFeel* GetItemLayoutLookAndFeel(const TdxCustomLayoutItemViewInfo* AViewInfo) const;
  virtual void PrepareData();
  // Whether a calculation keeps the view infos of the items it laid out
  // before (and makes only those of new items) rather than making the whole
  // tree anew. A clone's tree is tied to its records and is made anew.
  virtual bool KeepsItemViewInfos() const { return !IsClone(); }
  // Lines up the items of every alignment constraint (dxLayoutUndo.cpp).
  virtual bool AlignItemsByConstraint();
  // One constraint: all its items, then one fewer, until they line up.
  void AlignConstraint(TdxLayoutAlignmentConstraint* AConstraint);
  virtual bool AutoAlignControls();
  virtual void CalculateItemsViewInfo();
  virtual void DoCalculateInternalTabOrders();
  virtual void DoCalculateTabOrders();
  virtual bool IsDragImagePainting() const { return FIsDragImagePainting; }
  virtual bool IsClone() const { return false; }
  virtual void LoadCloneData(rtl::TStream* AStream);
  virtual void SaveCloneData(rtl::TStream* AStream);
  virtual void Calculate(bool ARecreateViewData);
  virtual void CalculateTabOrders();
  virtual TdxCustomLayoutItemViewInfo* GetItemViewInfo(TdxCustomLayoutItem* AItem);
  virtual bool CanFocusOnClick(int X, int Y);
  virtual void MouseDown(int X, int Y);
  virtual void MouseLeave();
  virtual void MouseMove(int X, int Y);
  virtual void MouseUp(int X, int Y);
  virtual void ResetItemUnderMouse(TdxCustomLayoutItem* AItem);
  // The hint of the item's element under (X, Y) (dxLayoutControlHints.cpp).
  bool ShowHint(ui::THintInfo& AInfo, int X, int Y);
  // The root's answer inside its bounds, else the client area; none when
  // the container allows no hit test at P.
  TdxCustomLayoutHitTest* GetHitTest(const TPoint& P);
  // The customization selection layer: a child window of the items' parent
  // while customizing, hidden otherwise (dxLayoutSelectionLayer.cpp).
  virtual void BuildSelectionLayer();
  virtual void InvalidateSelectionLayer(const TRect& R);
  TdxSelectionLayer* SelectionLayer() const { return FSelectionLayer; }
  // Moves the calculated layout by a scroll of its window, without measuring again.
  void ScrollBy(int ADeltaX, int ADeltaY);

  TdxLayoutGroupViewInfo* ItemsViewInfo() const { return FItemsViewInfo.get(); }
  bool FindItemViewInfo(TdxCustomLayoutItem* AItem, TdxCustomLayoutItemViewInfo*& AViewInfo);
  TdxCustomLayoutItem* GetItemWithMouse(const TPoint& P);
  void AssignItemWithMouse(int X, int Y);
  TdxCustomLayoutItem* ItemWithMouse() const { return FItemWithMouse; }
  void SetItemWithMouse(TdxCustomLayoutItem* AItem);
  TRect GetContentBounds();
  int GetContentWidth() {
    const TRect r = GetContentBounds();
    return r.right - r.left;
  }
  int GetContentHeight() {
    const TRect r = GetContentBounds();
    return r.bottom - r.top;
  }
  void ResetContentBounds();
  TPoint Offset() const { return FOffset; }
  void SetOffset(const TPoint& P);
  void AssignBounds(TdxLayoutContainerViewInfo* ASource);
  TdxCustomLayoutItemViewInfoCloneData* GetCloneData(TdxCustomLayoutItemViewInfo* AViewInfo);
  bool FindCloneData(TdxCustomLayoutItem* AItem, TdxCustomLayoutItemViewInfoCloneData*& ACloneData);
  int CloneDataCount() const { return static_cast<int>(FItemCloneDataList.size()); }
  int GetCloneDataSize() const;
  void StartDragImagePainting() { FIsDragImagePainting = true; }
  void FinishDragImagePainting() { FIsDragImagePainting = false; }
  bool HasBackground() const;
  TPoint GetScrollOffset() const;
  TRect GetClientBounds() const;
  void RecreateViewInfos();
  void DoCalculate();
  void SetOnCloneDataChanged(const rtl::TNotifyEvent& AValue) { FOnCloneDataChanged = AValue; }

 private:
  friend class TdxCustomLayoutItemViewInfoCloneData;
  friend class TdxCustomLayoutItemViewInfo;
  void cloneDataChanged();
  void removeCloneData(TdxCustomLayoutItemViewInfoCloneData* AData, TdxCustomLayoutItem* AItem);
  void DestroySelectionLayer();

  TdxLayoutContainer* FContainer;
  TRect FContentBounds{};
  bool FIsDragImagePainting = false;
  std::vector<std::unique_ptr<TdxCustomLayoutItemViewInfoCloneData>> FItemCloneDataList;
  rtl::OwnedPtr<TdxLayoutGroupViewInfo> FItemsViewInfo;
  TdxCustomLayoutItem* FItemWithMouse = nullptr;
  TPoint FOffset{};
  rtl::TNotifyEvent FOnCloneDataChanged;
  bool FIsValid = false;
  TdxSelectionLayer* FSelectionLayer = nullptr;  // owned
};

// ---- option objects ------------------------------------------------------------------

class TdxCustomLayoutItemOptions : public TPersistent {
  RTL_CLASS(TdxCustomLayoutItemOptions, TPersistent)

 public:
  explicit TdxCustomLayoutItemOptions(TdxCustomLayoutItem* AItem) : FItem(AItem) {}
  TdxCustomLayoutItem* Item() const { return FItem; }
  TPersistent* GetOwner() const override;
  virtual void Changed();

 protected:
  void BeginUpdate();
  // Closes the bracket without a report, then reports once.
  void EndUpdate();
  bool GetIsRestoring() const;

 private:
  TdxCustomLayoutItem* FItem;
};

class TdxCustomLayoutItemImageOptions : public TdxCustomLayoutItemOptions {
  RTL_CLASS(TdxCustomLayoutItemImageOptions, TdxCustomLayoutItemOptions)

 public:
  explicit TdxCustomLayoutItemImageOptions(TdxCustomLayoutItem* AItem);
  ~TdxCustomLayoutItemImageOptions() override;
  void Assign(TPersistent* ASource) override;

  // Made on first use.
  ui::TBitmap* Glyph();
  void SetGlyph(ui::TBitmap* AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);

  bool GetCurrentImage(ui::TBitmap*& AGlyph, ui::TCustomImageList*& AImages, int& AImageIndex);
  TSize GetImageSize();
  bool IsImageAssigned();
  ui::TCustomImageList* GetImageList(bool AEnabled);
  bool IsGlyphAssigned() const;

 private:
  void GlyphChanged(TObject* Sender);

  rtl::OwnedPtr<ui::TBitmap> FGlyph;
  int FImageIndex = -1;
};

class TdxCustomLayoutItemCaptionOptions : public TdxCustomLayoutItemOptions {
  RTL_CLASS(TdxCustomLayoutItemCaptionOptions, TdxCustomLayoutItemOptions)

 public:
  explicit TdxCustomLayoutItemCaptionOptions(TdxCustomLayoutItem* AItem);
  ~TdxCustomLayoutItemCaptionOptions() override;
  void Assign(TPersistent* ASource) override;

  ui::TAlignment AlignHorz() const { return FAlignHorz; }
  void SetAlignHorz(ui::TAlignment AValue);
  TdxAlignmentVert AlignVert() const { return FAlignVert; }
  void SetAlignVert(TdxAlignmentVert AValue);
  // Made on first use; until then the caption has no image.
  TdxCustomLayoutItemImageOptions* ImageOptions() const;
  void SetImageOptions(TdxCustomLayoutItemImageOptions* AValue) { ImageOptions()->Assign(AValue); }
  ui::TBitmap* Glyph() { return ImageOptions()->Glyph(); }
  bool IsGlyphStored() const { return FImageOptions && FImageOptions->IsGlyphAssigned(); }
  void SetGlyph(ui::TBitmap* AValue) { ImageOptions()->SetGlyph(AValue); }
  int ImageIndex() const { return FImageOptions ? FImageOptions->ImageIndex() : -1; }
  void SetImageIndex(int AValue);
  // Whether the image options give an image, without making them.
  bool IsImageAssigned() const { return FImageOptions && FImageOptions->IsImageAssigned(); }
  TdxCaptionLayout Layout() const { return FLayout; }
  void SetLayout(TdxCaptionLayout AValue);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool AValue);
  String Text() const { return GetText(); }
  void SetTextValue(const String& AValue) { SetText(AValue); }
  TdxLayoutItemCaptionVisibleElements VisibleElements() const { return FVisibleElements; }
  void SetVisibleElements(TdxLayoutItemCaptionVisibleElements AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);

  virtual bool IsTextStored() const { return !FText.empty(); }
  virtual String GetText() const { return FText; }
  virtual void SetText(const String& AValue);
  // Whether GetText is not empty, without copying it: a kind that answers
  // GetText otherwise answers this the same way.
  virtual bool HasText() const { return !FText.empty(); }

 protected:
  // Set by constructors of the kinds, before anyone listens.
  ui::TAlignment FAlignHorz = ui::TAlignment::taLeftJustify;
  TdxAlignmentVert FAlignVert = tavTop;
  TdxCaptionLayout FLayout = clLeft;
  bool FVisible = true;

 private:
  bool FShowAccelChar = true;
  // Most captions have no image: the options wait for their first use.
  mutable rtl::OwnedPtr<TdxCustomLayoutItemImageOptions> FImageOptions;
  String FText;
  TdxLayoutItemCaptionVisibleElements FVisibleElements{cveImage, cveText};
};

class TdxLayoutNonLabeledItemCaptionOptions : public TdxCustomLayoutItemCaptionOptions {
  RTL_CLASS(TdxLayoutNonLabeledItemCaptionOptions, TdxCustomLayoutItemCaptionOptions)

 public:
  using TdxCustomLayoutItemCaptionOptions::TdxCustomLayoutItemCaptionOptions;
  static void Published(rtl::PropTable<TdxLayoutNonLabeledItemCaptionOptions>& p);
};

class TdxCustomLayoutItemStorableCaptionOptions : public TdxCustomLayoutItemCaptionOptions {
  RTL_CLASS(TdxCustomLayoutItemStorableCaptionOptions, TdxCustomLayoutItemCaptionOptions)

 public:
  using TdxCustomLayoutItemCaptionOptions::TdxCustomLayoutItemCaptionOptions;
};

class TdxLayoutLabeledItemCustomCaptionOptions : public TdxCustomLayoutItemStorableCaptionOptions {
  RTL_CLASS(TdxLayoutLabeledItemCustomCaptionOptions, TdxCustomLayoutItemStorableCaptionOptions)

 public:
  explicit TdxLayoutLabeledItemCustomCaptionOptions(TdxCustomLayoutItem* AItem);
  void Assign(TPersistent* ASource) override;

  ui::TCursor Cursor() const { return FCursor; }
  void SetCursor(ui::TCursor AValue);
  int Width() const { return FWidth; }
  void SetWidth(int AValue);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);

 private:
  ui::TCursor FCursor = 0;
  bool FWordWrap = false;
  int FWidth = 0;
};

class TdxLayoutLabeledItemCaptionOptions : public TdxLayoutLabeledItemCustomCaptionOptions {
  RTL_CLASS(TdxLayoutLabeledItemCaptionOptions, TdxLayoutLabeledItemCustomCaptionOptions)

 public:
  using TdxLayoutLabeledItemCustomCaptionOptions::TdxLayoutLabeledItemCustomCaptionOptions;
  static void Published(rtl::PropTable<TdxLayoutLabeledItemCaptionOptions>& p);
};

class TdxLayoutItemCaptionOptions : public TdxLayoutLabeledItemCaptionOptions {
  RTL_CLASS(TdxLayoutItemCaptionOptions, TdxLayoutLabeledItemCaptionOptions)

 public:
  using TdxLayoutLabeledItemCaptionOptions::TdxLayoutLabeledItemCaptionOptions;
  static void Published(rtl::PropTable<TdxLayoutItemCaptionOptions>& p);
};

class TdxLayoutSeparatorItemCaptionOptions : public TdxLayoutLabeledItemCustomCaptionOptions {
  RTL_CLASS(TdxLayoutSeparatorItemCaptionOptions, TdxLayoutLabeledItemCustomCaptionOptions)

 public:
  explicit TdxLayoutSeparatorItemCaptionOptions(TdxCustomLayoutItem* AItem);
  static void Published(rtl::PropTable<TdxLayoutSeparatorItemCaptionOptions>& p);
};

class TdxLayoutGroupCaptionOptions : public TdxCustomLayoutItemStorableCaptionOptions {
  RTL_CLASS(TdxLayoutGroupCaptionOptions, TdxCustomLayoutItemStorableCaptionOptions)

 public:
  explicit TdxLayoutGroupCaptionOptions(TdxCustomLayoutItem* AItem);
  static void Published(rtl::PropTable<TdxLayoutGroupCaptionOptions>& p);
};

class TdxLayoutSizeOptions : public TdxCustomLayoutItemOptions {
  RTL_CLASS(TdxLayoutSizeOptions, TdxCustomLayoutItemOptions)

 public:
  using TdxCustomLayoutItemOptions::TdxCustomLayoutItemOptions;
  static void Published(rtl::PropTable<TdxLayoutSizeOptions>& p);
  bool IsSizableHorzStored() const { return FAssignedValues.contains(sovSizableHorz); }
  bool IsSizableVertStored() const { return FAssignedValues.contains(sovSizableVert); }
  void Assign(TPersistent* ASource) override;
  // A complex change of the item.
  void Changed() override;

  TdxLayoutSizeOptionsValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TdxLayoutSizeOptionsValues AValue);
  bool SizableHorz() const;
  void SetSizableHorz(bool AValue);
  bool SizableVert() const;
  void SetSizableVert(bool AValue);
  int Height() const { return FHeight; }
  void SetHeight(int AValue);
  int Width() const { return FWidth; }
  void SetWidth(int AValue);
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int AValue);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int AValue);

 private:
  TdxLayoutSizeOptionsValues FAssignedValues;
  bool FSizableHorz = false;
  bool FSizableVert = false;
  int FHeight = 0;
  int FWidth = 0;
  int FMaxHeight = 0;
  int FMaxWidth = 0;
};

// Space left around the item inside its parent. Indexes: 1 Bottom, 2 Left,
// 3 Right, 4 Top.
class TdxLayoutOffsets : public TdxCustomLayoutItemOptions {
  RTL_CLASS(TdxLayoutOffsets, TdxCustomLayoutItemOptions)

 public:
  using TdxCustomLayoutItemOptions::TdxCustomLayoutItemOptions;
  static void Published(rtl::PropTable<TdxLayoutOffsets>& p);
  void Assign(TPersistent* ASource) override;

  int Bottom() const { return GetValue(1); }
  void SetBottom(int AValue) { SetValue(1, AValue); }
  int Left() const { return GetValue(2); }
  void SetLeft(int AValue) { SetValue(2, AValue); }
  int Right() const { return GetValue(3); }
  void SetRight(int AValue) { SetValue(3, AValue); }
  int Top() const { return GetValue(4); }
  void SetTop(int AValue) { SetValue(4, AValue); }

  virtual int GetValue(int AIndex) const;
  virtual void SetValue(int AIndex, int AValue);

 protected:
  int FValues[4] = {0, 0, 0, 0};
};

// Space inside the item around its content; a side not assigned follows
// the padding of the item's look-and-feel options.
class TdxLayoutPadding : public TdxLayoutOffsets {
  RTL_CLASS(TdxLayoutPadding, TdxLayoutOffsets)

 public:
  using TdxLayoutOffsets::TdxLayoutOffsets;
  // A side is written only while assigned.
  static void Published(rtl::PropTable<TdxLayoutPadding>& p);
  bool isBottomStored() const { return FAssignedValues.contains(lpavBottom); }
  bool isLeftStored() const { return FAssignedValues.contains(lpavLeft); }
  bool isRightStored() const { return FAssignedValues.contains(lpavRight); }
  bool isTopStored() const { return FAssignedValues.contains(lpavTop); }
  void Assign(TPersistent* ASource) override;

  TdxLayoutPaddingAssignedValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TdxLayoutPaddingAssignedValues AValue);
  int GetValue(int AIndex) const override;
  void SetValue(int AIndex, int AValue) override;
  // Left, top, right, bottom.
  TRect GetValues() const;

 private:
  TdxLayoutPaddingAssignedValues FAssignedValues;
};

// ---- items ---------------------------------------------------------------------------

class TdxCustomLayoutItem : public core::TcxCustomComponent,
                            public IdxLayoutLookAndFeelUser,
                            public core::IcxStoredObject {
  RTL_CLASS(TdxCustomLayoutItem, core::TcxCustomComponent)

 public:
  explicit TdxCustomLayoutItem(TComponent* AOwner);
  ~TdxCustomLayoutItem() override;
  // Makes the option objects from the class operations.
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void Assign(TPersistent* ASource) override;

  // ---- form streams: the parent component is the parent group, else the
  // container's items parent component; a group, or a host of a container,
  // given as parent places the item.
  static void Published(rtl::PropTable<TdxCustomLayoutItem>& p);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* AValue) override;
  bool IsAlignHorzStored() const;
  bool IsAlignVertStored() const;
  bool IsEnabledStored() const { return !FEnabled; }

  // ---- place in the tree
  TdxLayoutContainer* Container() const { return FContainer; }
  void SetContainer(TdxLayoutContainer* AValue);
  TdxLayoutContainer* GetRealContainer() const;
  TdxCustomLayoutGroup* Parent() const { return FParent; }
  void SetParent(TdxCustomLayoutGroup* AValue);
  int Index() const;
  void SetIndex(int AValue);
  int VisibleIndex() const;
  void SetVisibleIndex(int AValue);
  virtual bool CanMoveTo(TdxCustomLayoutItem* AParent);
  bool Move(TdxCustomLayoutGroup* AParent, int AIndex, bool APack = false);
  bool MoveTo(TdxCustomLayoutGroup* AParent, int AVisibleIndex, bool APack = false);
  bool InternalMove(TdxCustomLayoutGroup* AParent, int AIndex, bool AKeepAlign, bool APack);
  TdxLayoutAutoCreatedGroup* PutIntoHiddenGroup(TdxLayoutDirection ADirection);
  bool IsAvailable() const;
  bool IsChildItem(TdxCustomLayoutItem* AItem) const;
  bool IsRoot() const { return GetIsRoot(); }
  void Pack();

  // ---- alignment
  TdxLayoutAlignHorz AlignHorz() const { return FAlignHorz; }
  void SetAlignHorz(TdxLayoutAlignHorz AValue);
  TdxLayoutAlignVert AlignVert() const { return FAlignVert; }
  void SetAlignVert(TdxLayoutAlignVert AValue);
  TdxLayoutAlign GetAlign() const { return dxLayoutAlign(FAlignHorz, FAlignVert); }
  void SetAlign(TdxLayoutAlign AValue);
  TdxLayoutAlign GetRealAlign() const { return dxLayoutAlign(GetRealAlignHorz(), GetRealAlignVert()); }
  void SetRealAlign(TdxLayoutAlign AValue);
  TdxLayoutAutoAligns AutoAligns() const;
  void SetAutoAligns(TdxLayoutAutoAligns AValue);
  virtual TdxLayoutAlignHorz GetParentManagedAlignHorz() const;
  virtual TdxLayoutAlignVert GetParentManagedAlignVert() const;
  virtual TdxLayoutAlignHorz GetRealAlignHorz() const;
  virtual TdxLayoutAlignVert GetRealAlignVert() const;

  // ---- state and appearance
  bool Enabled() const;
  void SetEnabled(bool AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  virtual bool GetVisible() const;
  bool ActuallyVisible() const;
  String Caption() const;
  void SetCaption(const String& AValue);
  bool ShowCaption() const { return GetShowCaption(); }
  void SetShowCaption(bool AValue);
  virtual bool HasCaption() const;
  bool IsTextVisible() const;
  bool IsImageVisible() const;
  virtual String GetInplaceRenameCaption() const { return Caption(); }
  virtual void SetInplaceRenameCaption(const String& AText);
  TdxCustomLayoutLookAndFeel* LayoutLookAndFeel() const { return FLayoutLookAndFeel; }
  void SetLayoutLookAndFeel(TdxCustomLayoutLookAndFeel* AValue);
  virtual TdxCustomLayoutLookAndFeel* GetLayoutLookAndFeel() const;
  // The look-and-feel's item or group options.
  virtual TdxCustomLayoutLookAndFeelOptions* GetOptions() const = 0;
  // The offsets, padding and size options are made together when first
  // asked for; until then the item answers their defaults.
  TdxLayoutOffsets* Offsets() const { return &optionBlock().offsets; }
  void SetOffsets(TdxLayoutOffsets* AValue) { Offsets()->Assign(AValue); }
  TdxLayoutPadding* Padding() const { return &optionBlock().padding; }
  void SetPadding(TdxLayoutPadding* AValue) { Padding()->Assign(AValue); }
  TdxCustomLayoutItemCaptionOptions* CaptionOptions() const { return FCaptionOptions.get(); }
  void SetCaptionOptions(TdxCustomLayoutItemCaptionOptions* AValue) { FCaptionOptions->Assign(AValue); }
  TdxLayoutSizeOptions* SizeOptions() const { return &optionBlock().sizeOptions; }
  void SetSizeOptions(TdxLayoutSizeOptions* AValue) { SizeOptions()->Assign(AValue); }
  int Width() const { return FOptionBlock ? FOptionBlock->sizeOptions.Width() : 0; }
  void SetWidth(int AValue);
  int Height() const { return FOptionBlock ? FOptionBlock->sizeOptions.Height() : 0; }
  void SetHeight(int AValue);
  virtual ui::TCursor GetCursor(int X, int Y);

  // ---- customization
  bool AllowRemove() const { return FAllowRemove; }
  void SetAllowRemove(bool AValue) { FAllowRemove = AValue; }
  bool AllowQuickCustomize() const { return FAllowQuickCustomize; }
  void SetAllowQuickCustomize(bool AValue) { FAllowQuickCustomize = AValue; }
  bool AllowFloating() const { return FAllowFloating; }
  void SetAllowFloating(bool AValue) { FAllowFloating = AValue; }
  bool Customization() const { return FCustomization; }
  void SetCustomization(bool AValue);
  bool IsUserDefined() const { return FIsUserDefined; }
  virtual bool CanDelete();
  virtual bool CanRemove() { return FAllowRemove; }
  virtual bool CanDragAndDrop();
  virtual bool CanResizeHorz();
  virtual bool CanResizeVert();
  virtual bool CanQuickCustomized() const;
  virtual bool CanQuickDragAndDrop();
  virtual bool IsLocked() const;
  bool IsParentLocked() const;
  virtual bool IsVisibleForCustomization() const;
  bool IsDesigning() const;
  bool IsLoading() const;
  bool IsDestroying() const { return FIsDestroying; }
  // The container's selection and the layout's drag of an item.
  bool IsSelected() const;
  void SelectComponent(ui::TShiftState AShift = {});
  bool IsGrabbed() const;
  bool IsDragged() const;

  // ---- change requests
  void BeginUpdate();
  void CancelUpdate();
  void EndUpdate(bool APack = true);
  void Changed(TdxLayoutItemChangeType AChangeType = ictHard);
  void ParentChanged(TdxLayoutItemChangeType AChangeType);
  // The caption's text changed: shown in place when it measures as the text
  // the layout stands on (no tab of the parent moves either), else a hard
  // change (dxLayoutViewInfo_items.cpp).
  void CaptionTextChanged();
  void Init();

  // ---- position stability (walks the rows before the item and up the
  // tree: kept for the rest of a measuring pass)
  bool IsHorzPositionStable() const;
  bool IsHorzLocalPositionStable() const;
  bool IsVertPositionStable() const;
  bool IsVertLocalPositionStable() const;

  // ---- the view info seam
  TdxCustomLayoutItemViewInfo* ViewInfo() const { return FViewInfo; }
  void SetViewInfo(TdxCustomLayoutItemViewInfo* AValue) { FViewInfo = AValue; }
  bool HasValidViewInfo() const { return FViewInfo && FViewInfo->IsValid(); }

  // ---- storing and restoring (dxLayoutStorage.cpp)
  String GetObjectName() override { return GetStoredObjectName(); }
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;
  virtual String GetStoredObjectName() const { return Name(); }
  virtual void GetStoredProperties(rtl::TStrings* AProperties);
  virtual void GetStoredPropertyValue(const String& AName, rtl::Variant& AValue);
  // A value outside its kind's range raises: the storage engine skips it.
  virtual void SetStoredPropertyValue(const String& AName, const rtl::Variant& AValue);
  virtual void BeforeRestoring();
  virtual void AfterRestoring() {}
  virtual void ApplyLoadedPosition();
  void SetLoadedInfo(const String& AParentName, int AIndex);
  const String& LoadedParentName() const;
  // The old INI layout: one section per item.
  virtual void LoadFromIni(rtl::TCustomIniFile* AIniFile, const String& ASection, int AVersion);
  virtual void SaveToIni(rtl::TCustomIniFile* AIniFile, const String& ASection);
  void SetIsUserDefined(bool AValue) { FIsUserDefined = AValue; }
  // The constraint lining up one of this item's edges with other items'
  // (dxLayoutUndo.cpp).
  TdxLayoutAlignmentConstraint* AlignmentConstraint() const {
    return FExtras ? FExtras->alignmentConstraint : nullptr;
  }
  void SetAlignmentConstraint(TdxLayoutAlignmentConstraint* AValue);
  bool Superfluous() const { return FSuperfluous; }
  void SetSuperfluous(bool AValue) { FSuperfluous = AValue; }

  // ---- focus, tab order and keys (dxLayoutFocus.cpp)
  virtual bool CanFocus() const { return false; }
  bool IsFocused() const;
  // A group that can take the focus takes it; otherwise its visible
  // children are tried in order.
  virtual bool FocusFirst(bool ACheckTabStop);
  // Only an actually visible item adds its windows.
  void GetTabOrderList(std::vector<ui::TWinControl*>& AList);
  virtual void DoGetTabOrderList(std::vector<ui::TWinControl*>&) {}
  virtual bool ProcessDialogChar(rtl::Word AKey);
  virtual bool ProcessDialogKey(rtl::Word, ui::TShiftState, TdxCustomLayoutItem*) { return false; }
  virtual bool DoProcessAccel();
  virtual bool CanProcessAccel() const { return false; }
  virtual bool ProcessAccel() { return false; }
  // The focused element's keys go to its view info (a tab header turns pages).
  virtual void KeyDown(rtl::Word& AKey, ui::TShiftState AShift);
  // The window an item hosts (control items), found from the focused window.
  virtual ui::TWinControl* GetFocusWindow() const { return nullptr; }

  // ---- copying and the pattern
  TdxCustomLayoutItem* PatternItem() const { return FExtras ? FExtras->patternItem : nullptr; }
  void SetPatternItem(TdxCustomLayoutItem* AValue);
  int LoadedIndex() const { return FLoaded ? FLoaded->index : -2; }
  void SetLoadedIndex(int AValue);

  // ---- class-level answers and hooks
  virtual bool CanAcceptItem(TdxCustomLayoutItem*) { return false; }
  virtual bool CanFloat() { return false; }
  virtual bool CanBeAlone() const { return true; }
  virtual bool HasControl() const { return false; }
  virtual bool IsGroup() const { return false; }
  virtual bool IsExpanded() const { return true; }
  virtual bool IsFloatingRoot() const { return false; }
  virtual bool IsAutoCreatedForWrap() const { return false; }
  virtual bool IsWordWrapAllowed() const { return false; }
  virtual bool IsWrapItemsAllowed() const { return false; }
  virtual bool GetIsRoot() const { return false; }
  virtual bool GetShowCaption() const;
  virtual String GetBaseName() const;
  virtual int GetItemClassKind() const { return -1; }
  virtual void DoPack(bool) {}
  virtual void CheckAutoSize() {}
  virtual void CheckIndex() {}
  virtual void BeforeCalculateViewInfo() {}
  virtual void AfterCalculateViewInfo() {}
  virtual void ApplyCalculatedChanges() {}
  virtual void SetInitialSettings() {}
  virtual void LayoutLookAndFeelChanged() {}
  // Superfluous, or absent from the store and free to go.
  virtual bool NeedDeleteAfterLoading() const;
  virtual bool CanInit() const;
  virtual void DoInit() { SetInitialSettings(); }
  // The suffix of the class's default names ("" for a class without one).
  virtual String GetNameSuffix() const { return String(); }
  // A kind of its own may make its view info (owned by the caller); none
  // takes the view info of the item's kind.
  virtual TdxCustomLayoutItemViewInfo* NewViewInfo(TdxLayoutContainerViewInfo*, TdxLayoutGroupViewInfo*) {
    return nullptr;
  }

  // IdxLayoutLookAndFeelUser
  void BeginLayoutLookAndFeelUserDestroying() override;
  void EndLayoutLookAndFeelUserDestroying() override;
  void LayoutLookAndFeelUserChanged() override;
  void LayoutLookAndFeelUserDestroyed() override;

  const rtl::TNotifyEvent& OnCaptionClick() const { return FExtras ? FExtras->onCaptionClick : noEvent(); }
  void SetOnCaptionClick(const rtl::TNotifyEvent& AValue);
  virtual void DoCaptionClick();

  // ---- floating (groups: floating gives them a home button)
  bool IsFloat() const { return FIsFloat; }
  TdxLayoutCustomFloatForm* FloatForm() const { return FExtras ? FExtras->floatForm : nullptr; }
  TPoint FloatPos() const { return FExtras ? FExtras->floatPos : TPoint{}; }
  void SetFloatPos(const TPoint& AValue);
  TdxCustomLayoutGroup* TakeoffParent() const { return FExtras ? FExtras->takeoffParent : nullptr; }
  int TakeoffIndex() const { return FExtras ? FExtras->takeoffIndex : -1; }
  // Where the item returns to; the parent is followed until it is freed.
  void SetTakeoff(TdxCustomLayoutGroup* AParent, int AIndex);
  // Kept by drag-and-drop while the item is dragged without a parent.
  void SetParentBeforeDrag(TdxCustomLayoutGroup* AParent, int AIndex);
  bool LockEvents() const { return FLockEvents; }
  void SetLockEvents(bool AValue) { FLockEvents = AValue; }
  void MakeFloat(const TPoint& APos, bool AActivate);
  void StopFloat();
  void LandingFloat();
  void MoveFloat(const TPoint& APos);
  void ShowFloat(bool AActivate);
  void HideFloat();
  const rtl::TNotifyEvent& OnStartFloat() const { return FExtras ? FExtras->onStartFloat : noEvent(); }
  const rtl::TNotifyEvent& OnEndFloat() const { return FExtras ? FExtras->onEndFloat : noEvent(); }
  void SetOnStartFloat(const rtl::TNotifyEvent& AValue);
  void SetOnEndFloat(const rtl::TNotifyEvent& AValue);

 protected:
  void Loaded() override;
  // The form stream's extra "Index" (dxLayoutStreamExtras.cpp).
  void DefineProperties(rtl::TFiler* Filer) override;
  virtual std::unique_ptr<TdxCustomLayoutItemCaptionOptions> CreateCaptionOptions();
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual void DoChanged(TdxLayoutItemChangeType AChangeType);
  virtual void AlignChanged();
  virtual void ContainerChanged();
  virtual void CustomizationChanged() {}
  virtual void EnabledChanged();
  void DoItemChanged();

  // Loaded or restored state a store reader fills.
  bool FSuperfluous = false;

 private:
  friend class TdxCustomLayoutGroup;
  friend class TdxLayoutContainer;
  void setParentField(TdxCustomLayoutGroup* AValue) {
    FParent = AValue;
    dxLayoutItemTiesChanged();
  }
  TdxCustomLayoutLookAndFeel* findLayoutLookAndFeel() const;
  bool showCaptionTextInPlace();

  // The offsets, padding and size options, made together on first use: an
  // item is made often and most keep these at their defaults.
  struct OptionBlock {
    explicit OptionBlock(TdxCustomLayoutItem* AItem) : sizeOptions(AItem), offsets(AItem), padding(AItem) {}
    TdxLayoutSizeOptions sizeOptions;
    TdxLayoutOffsets offsets;
    TdxLayoutPadding padding;
  };
  // The place a store reader or form stream loaded, kept until it is
  // applied; made on the first value other than the defaults.
  struct LoadedState {
    String parentName;
    String takeoffParentName;
    int index = -2;
    int takeoffIndex = -1;
    bool isFloat = false;
  };
  // What few items hold: floating, the drag's way back, the alignment
  // constraint, the pattern and the events. Made on the first value other
  // than the defaults.
  struct Extras {
    TdxCustomLayoutItem* patternItem = nullptr;
    TdxLayoutAlignmentConstraint* alignmentConstraint = nullptr;
    TdxLayoutCustomFloatForm* floatForm = nullptr;  // owned
    TPoint floatPos{};
    TdxCustomLayoutGroup* takeoffParent = nullptr;
    int takeoffIndex = -1;
    int indexBeforeDrag = -1;
    TdxCustomLayoutGroup* parentBeforeDrag = nullptr;
    rtl::OwnedPtr<core::TcxFreeNotificator> takeoffNotificator;
    rtl::TNotifyEvent onCaptionClick;
    rtl::TNotifyEvent onStartFloat;
    rtl::TNotifyEvent onEndFloat;
  };
  OptionBlock& optionBlock() const { return FOptionBlock ? *FOptionBlock : makeOptionBlock(); }
  OptionBlock& makeOptionBlock() const;
  LoadedState& loaded();
  Extras& extras();
  static const rtl::TNotifyEvent& noEvent();
  void takeoffFreed(rtl::TComponent* Sender);

  // The flags first, together, then the links: the object stays within
  // four cache lines of the component's own.
  TdxLayoutAlignHorz FAlignHorz = ahParentManaged;
  TdxLayoutAlignVert FAlignVert = avParentManaged;
  bool FAllowRemove = true;
  bool FAllowQuickCustomize = false;
  bool FAllowFloating = false;
  bool FInternalCanQuickCustomized = false;
  bool FCustomization = false;
  bool FEnabled = true;
  bool FIsDestroying = false;
  bool FIsUserDefined = true;
  // The look-and-feel GetLayoutLookAndFeel found, and the ties stamp then.
  mutable TdxCustomLayoutLookAndFeel* FFoundLookAndFeel = nullptr;
  mutable unsigned FFoundLookAndFeelStamp = 0;
  // Whether IsAvailable found the item out of the tree, and the stamp then.
  mutable bool FFoundAvailable = false;
  mutable unsigned FFoundAvailableStamp = 0;
  // The position stabilities found in a measuring pass (the pass, the ties
  // stamp then; -1: not found yet).
  mutable unsigned FStablePass = 0;
  mutable unsigned FStableTies = 0;
  mutable signed char FHorzStable = -1;
  mutable signed char FVertStable = -1;
  signed char* stableMemo(signed char& AValue) const;
  bool FVisible = true;
  // Joined some container's managed list once (only such an item may be in
  // one already).
  bool FEverManaged = false;
  bool FIsFloat = false;
  bool FFloatMoving = false;
  bool FLockEvents = false;
  TdxLayoutContainer* FContainer = nullptr;
  TdxCustomLayoutGroup* FParent = nullptr;
  TdxCustomLayoutLookAndFeel* FLayoutLookAndFeel = nullptr;
  rtl::OwnedPtr<TdxCustomLayoutItemCaptionOptions> FCaptionOptions;
  mutable rtl::OwnedPtr<OptionBlock> FOptionBlock;
  TdxCustomLayoutItemViewInfo* FViewInfo = nullptr;
  TdxLayoutContainer* FDestroyingContainer = nullptr;
  TdxLayoutContainer* FManagedBy = nullptr;
  rtl::OwnedPtr<LoadedState> FLoaded;
  rtl::OwnedPtr<Extras> FExtras;
};

using TdxCustomLayoutItemClass = rtl::ClassRef<TdxCustomLayoutItem>;

class TdxLayoutBasicItem : public TdxCustomLayoutItem {
  RTL_CLASS(TdxLayoutBasicItem, TdxCustomLayoutItem)

 public:
  using TdxCustomLayoutItem::TdxCustomLayoutItem;
  static void Published(rtl::PropTable<TdxLayoutBasicItem>& p);
  TdxCustomLayoutLookAndFeelOptions* GetOptions() const override;
};

class TdxLayoutNonLabeledItem : public TdxLayoutBasicItem {
  RTL_CLASS(TdxLayoutNonLabeledItem, TdxLayoutBasicItem)

 public:
  using TdxLayoutBasicItem::TdxLayoutBasicItem;
  static void Published(rtl::PropTable<TdxLayoutNonLabeledItem>& p);

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionOptions> CreateCaptionOptions() override;
};

class TdxLayoutEmptySpaceItem : public TdxLayoutNonLabeledItem {
  RTL_CLASS(TdxLayoutEmptySpaceItem, TdxLayoutNonLabeledItem)

 public:
  using TdxLayoutNonLabeledItem::TdxLayoutNonLabeledItem;
  bool CanBeAlone() const override { return false; }
  int GetItemClassKind() const override { return 2; }
  String GetNameSuffix() const override { return u"SpaceItem"; }
};

class TdxLayoutDirectionalItem : public TdxLayoutNonLabeledItem {
  RTL_CLASS(TdxLayoutDirectionalItem, TdxLayoutNonLabeledItem)

 public:
  using TdxLayoutNonLabeledItem::TdxLayoutNonLabeledItem;
  bool CanBeAlone() const override { return false; }
  virtual bool IsVertical() const;

 protected:
  void CreateOptions() override;
};

class TdxLayoutSplitterItem : public TdxLayoutDirectionalItem {
  RTL_CLASS(TdxLayoutSplitterItem, TdxLayoutDirectionalItem)

 public:
  using TdxLayoutDirectionalItem::TdxLayoutDirectionalItem;
  bool CanQuickDragAndDrop() override { return false; }
  int GetItemClassKind() const override { return 4; }
  String GetNameSuffix() const override { return u"SplitterItem"; }
};

class TdxCustomLayoutLabeledItem : public TdxLayoutBasicItem {
  RTL_CLASS(TdxCustomLayoutLabeledItem, TdxLayoutBasicItem)

 public:
  using TdxLayoutBasicItem::TdxLayoutBasicItem;
  static void Published(rtl::PropTable<TdxCustomLayoutLabeledItem>& p);
  TdxLayoutAlignVert GetParentManagedAlignVert() const override { return avTop; }
  TdxLayoutLabeledItemCustomCaptionOptions* LabeledCaptionOptions() const {
    return static_cast<TdxLayoutLabeledItemCustomCaptionOptions*>(CaptionOptions());
  }
  bool IsWordWrapAllowed() const override;

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionOptions> CreateCaptionOptions() override;
};

class TdxLayoutLabeledItem : public TdxCustomLayoutLabeledItem {
  RTL_CLASS(TdxLayoutLabeledItem, TdxCustomLayoutLabeledItem)

 public:
  using TdxCustomLayoutLabeledItem::TdxCustomLayoutLabeledItem;
  static void Published(rtl::PropTable<TdxLayoutLabeledItem>& p);
  int GetItemClassKind() const override { return 5; }
  String GetNameSuffix() const override { return u"LabeledItem"; }

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionOptions> CreateCaptionOptions() override;
};

class TdxLayoutSeparatorItem : public TdxCustomLayoutLabeledItem {
  RTL_CLASS(TdxLayoutSeparatorItem, TdxCustomLayoutLabeledItem)

 public:
  using TdxCustomLayoutLabeledItem::TdxCustomLayoutLabeledItem;
  static void Published(rtl::PropTable<TdxLayoutSeparatorItem>& p);
  TdxLayoutAlignVert GetParentManagedAlignVert() const override;
  int GetItemClassKind() const override { return 3; }
  String GetNameSuffix() const override { return u"SeparatorItem"; }
  // Before a calculation: vertical without a parent or in a horizontal
  // group, horizontal in a vertical or tabbed one.
  bool IsVertical() const;
  // The calculated answer, kept by the separator's view info when it has one.
  void SetCalculatedIsVertical(int AValue) { FCalculatedIsVertical = AValue; }

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionOptions> CreateCaptionOptions() override;

 private:
  int FCalculatedIsVertical = -1;
};

class TdxLayoutImageItem : public TdxCustomLayoutLabeledItem {
  RTL_CLASS(TdxLayoutImageItem, TdxCustomLayoutLabeledItem)

 public:
  explicit TdxLayoutImageItem(TComponent* AOwner);
  ~TdxLayoutImageItem() override;
  static void Published(rtl::PropTable<TdxLayoutImageItem>& p);
  bool IsImageStored() const;
  void Assign(TPersistent* ASource) override;
  int GetItemClassKind() const override { return 6; }
  String GetNameSuffix() const override { return u"ImageItem"; }

  // Made on first use; a change of it is a complex change of the item.
  core::TdxSmartImage* Image();
  void SetImage(core::TdxSmartImage* AValue);

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionOptions> CreateCaptionOptions() override;

 private:
  void ImageChanged(TObject* Sender);
  rtl::OwnedPtr<core::TdxSmartImage> FImage;
};

// ---- groups --------------------------------------------------------------------------

// What a group's direction means for its children.
class TdxLayoutGroupHelper {
 public:
  virtual ~TdxLayoutGroupHelper() = default;
  virtual TdxLayoutAlignHorz GetChildItemsAlignHorz() const { return ahClient; }
  virtual TdxLayoutAlignVert GetChildItemsAlignVert() const { return avClient; }
  virtual TdxLayoutDirection GetOrthogonalDirection() const { return ldVertical; }
  // The name of the view info's direction-specific class.
  virtual const char16_t* GetSpecificClassName() const { return u"TdxLayoutGroupViewInfoSpecific"; }
};
class TdxLayoutHorizontalGroupHelper : public TdxLayoutGroupHelper {
 public:
  TdxLayoutAlignHorz GetChildItemsAlignHorz() const override { return ahLeft; }
  TdxLayoutAlignVert GetChildItemsAlignVert() const override { return avClient; }
  TdxLayoutDirection GetOrthogonalDirection() const override { return ldVertical; }
  const char16_t* GetSpecificClassName() const override { return u"TdxLayoutGroupViewInfoHorizontalSpecific"; }
};
class TdxLayoutVerticalGroupHelper : public TdxLayoutGroupHelper {
 public:
  TdxLayoutAlignHorz GetChildItemsAlignHorz() const override { return ahClient; }
  TdxLayoutAlignVert GetChildItemsAlignVert() const override { return avTop; }
  TdxLayoutDirection GetOrthogonalDirection() const override { return ldHorizontal; }
  const char16_t* GetSpecificClassName() const override { return u"TdxLayoutGroupViewInfoVerticalSpecific"; }
};
class TdxLayoutTabbedGroupHelper : public TdxLayoutHorizontalGroupHelper {
 public:
  TdxLayoutAlignHorz GetChildItemsAlignHorz() const override { return ahClient; }
  TdxLayoutAlignVert GetChildItemsAlignVert() const override { return avClient; }
  TdxLayoutDirection GetOrthogonalDirection() const override { return ldTabbed; }
  const char16_t* GetSpecificClassName() const override { return u"TdxLayoutGroupViewInfoTabbedSpecific"; }
};
// The helper without a parent, and the helper of a direction (EdxException
// "TdxCustomLayoutGroup.GetHelperClass fails" for a value outside the three).
const TdxLayoutGroupHelper& dxLayoutBaseGroupHelper();
const TdxLayoutGroupHelper& dxLayoutGroupHelper(TdxLayoutDirection ADirection);

class TdxCustomLayoutGroup : public TdxCustomLayoutItem {
  RTL_CLASS(TdxCustomLayoutGroup, TdxCustomLayoutItem)

 public:
  explicit TdxCustomLayoutGroup(TComponent* AOwner);
  ~TdxCustomLayoutGroup() override;
  void BeforeDestruction() override;
  // Given a host of a container, the group becomes that container's root.
  void SetParentComponent(TComponent* AValue) override;
  bool IsItemIndexStored() const { return VisibleCount() > 0 && FItemIndex != 0; }
  void Assign(TPersistent* ASource) override;

  // ---- children
  int Count() const { return FItems->Count(); }
  TdxCustomLayoutItem* Items(int AIndex) const;
  int VisibleCount() const { return static_cast<int>(FVisibleItems.size()); }
  TdxCustomLayoutItem* VisibleItems(int AIndex) const;
  int IndexOf(TdxCustomLayoutItem* AItem) const;
  int VisibleIndexOf(TdxCustomLayoutItem* AItem) const;
  int GetItemIndex(int AVisibleIndex) const;
  void AddItem(TdxCustomLayoutItem* AItem);
  void ExtractItem(TdxCustomLayoutItem* AItem);
  void ChangeItemIndex(TdxCustomLayoutItem* AItem, int ANewIndex);
  void ChangeItemVisibleIndex(TdxCustomLayoutItem* AItem, int AVisibleIndex);
  void MoveChildrenToParent(bool AKeepAlign);
  TdxLayoutAutoCreatedGroup* PutChildrenIntoHiddenGroup();
  void BuildVisibleItemsList();

  // ---- state
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool AValue);
  bool Hidden() const { return FHidden; }
  void SetHidden(bool AValue);
  bool ShowBorder() const { return FShowBorder && !FHidden; }
  void SetShowBorder(bool AValue);
  bool Locked() const { return FLocked; }
  void SetLocked(bool AValue);
  TdxLayoutDirection LayoutDirection() const { return FLayoutDirection; }
  void SetLayoutDirection(TdxLayoutDirection AValue);
  TdxLayoutItemControlAreaAlignment ItemControlAreaAlignment() const { return FItemControlAreaAlignment; }
  void SetItemControlAreaAlignment(TdxLayoutItemControlAreaAlignment AValue);
  bool UseIndent() const { return FUseIndent; }
  void SetUseIndent(bool AValue);
  bool AllowWrapItems() const { return FAllowWrapItems; }
  void SetAllowWrapItems(bool AValue);
  bool LayoutLookAndFeelException() const { return FLayoutLookAndFeelException; }
  void SetLayoutLookAndFeelException(bool AValue);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AValue);
  TdxLayoutTabbedOptions* TabbedOptions() const { return FTabbedOptions.get(); }
  // The tab settings' owner: a tab-control host that forwards to the tab
  // strip now laid out for this group (none while the group has no tabs).
  TdxLayoutTabControlHost* TabControlHost() const { return FTabControlHost.get(); }
  void SetTabbedOptions(TdxLayoutTabbedOptions* AValue);
  // The caption's buttons; made on first use.
  TdxLayoutGroupButtonOptions* ButtonOptions() const;
  void SetButtonOptions(TdxLayoutGroupButtonOptions* AValue);
  bool AutoCreated() const { return FAutoCreated; }
  TdxLayoutGroupWrappingState WrappingState() const { return FWrappingState; }
  const TdxLayoutGroupHelper& GetHelper() const;
  TdxCustomLayoutLookAndFeel* GetChildLayoutLookAndFeel() const;
  TSize GetMaxChildImageSize() const;
  void LockTabbedChanges() { ++FLockTabbedChangesCount; }
  void UnlockTabbedChanges() { --FLockTabbedChangesCount; }
  bool IsTabbedChangesLocked() const { return FLockTabbedChangesCount > 0; }
  bool IsWidthLimited() const;

  // ---- packing
  bool IsSuperfluous(bool ACheckAlign, bool ACheckTakeoff) const;

  // ---- overrides of the item
  bool CanAcceptItem(TdxCustomLayoutItem* AItem) override;
  bool CanMoveTo(TdxCustomLayoutItem* AParent) override;
  bool CanDelete() override;
  bool CanRemove() override;
  bool IsGroup() const override { return true; }
  bool IsExpanded() const override { return FExpanded; }
  bool IsLocked() const override;
  bool IsFloatingRoot() const override;
  bool IsAutoCreatedForWrap() const override { return FAutoCreatedForWrap; }
  bool IsWordWrapAllowed() const override;
  bool GetIsRoot() const override;
  bool GetShowCaption() const override;
  bool GetVisible() const override;
  TdxLayoutAlignHorz GetRealAlignHorz() const override;
  TdxLayoutAlignVert GetRealAlignVert() const override;
  TdxCustomLayoutLookAndFeelOptions* GetOptions() const override;
  String GetNameSuffix() const override { return u"Group"; }
  void DoPack(bool APack) override;
  void CheckIndex() override;
  void BeforeCalculateViewInfo() override;
  void AfterCalculateViewInfo() override;
  void ApplyCalculatedChanges() override;
  void LayoutLookAndFeelChanged() override;
  virtual bool AllowShowChild(TdxCustomLayoutItem* AItem) const;
  // Focus (dxLayoutFocus.cpp).
  bool CanFocus() const override;
  bool FocusFirst(bool ACheckTabStop) override;
  void DoGetTabOrderList(std::vector<ui::TWinControl*>& AList) override;
  bool ProcessDialogChar(rtl::Word AKey) override;
  bool ProcessDialogKey(rtl::Word AKey, ui::TShiftState AShift, TdxCustomLayoutItem* AFocusedItem) override;
  bool DoProcessAccel() override;
  // Wrapping the children into rows that fit the width (dxLayoutWrapping.cpp).
  bool CanWrapItems() const;
  bool IsWrapItemsAllowed() const override;
  // Storing: the group keys follow the item keys (dxLayoutStorage.cpp).
  void GetStoredProperties(rtl::TStrings* AProperties) override;
  void GetStoredPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetStoredPropertyValue(const String& AName, const rtl::Variant& AValue) override;
  void LoadFromIni(rtl::TCustomIniFile* AIniFile, const String& ASection, int AVersion) override;
  void SaveToIni(rtl::TCustomIniFile* AIniFile, const String& ASection) override;
  bool NeedDeleteAfterLoading() const override;

  // ---- events
  void SetOnCollapsing(const TdxLayoutGroupCollapsingEvent& AValue) { FOnCollapsing = AValue; }
  void SetOnExpanding(const TdxLayoutGroupCollapsingEvent& AValue) { FOnExpanding = AValue; }
  void SetOnCollapsed(const rtl::TNotifyEvent& AValue) { FOnCollapsed = AValue; }
  void SetOnExpanded(const rtl::TNotifyEvent& AValue) { FOnExpanded = AValue; }
  void SetOnTabChanged(const rtl::TNotifyEvent& AValue) { FOnTabChanged = AValue; }
  void SetOnTabChanging(const TdxLayoutGroupTabChangingEvent& AValue) { FOnTabChanging = AValue; }
  virtual bool DoCollapsing();
  virtual bool DoExpanding();
  virtual void DoCollapsed();
  virtual void DoExpanded();
  virtual bool DoTabChanging(int ANewIndex);
  virtual void DoTabChanged();

 protected:
  std::unique_ptr<TdxCustomLayoutItemCaptionOptions> CreateCaptionOptions() override;
  void CreateOptions() override;
  void DestroyOptions() override;
  void ContainerChanged() override;
  // The children are all in: the item index read is checked against them.
  void Loaded() override;
  // The form stream's extras "Special", "AutoCreated", "AutoCreatedForWrap".
  void DefineProperties(rtl::TFiler* Filer) override;
  // After a form stream: the children in the places their "Index" gave.
  void SortLoadedChildren();
  void setAutoCreated(bool AValue) { FAutoCreated = AValue; }
  void setHiddenField(bool AValue) { FHidden = AValue; }

 private:
  friend class TdxLayoutTabbedOptions;
  friend class TdxLayoutContainer;
  friend class TdxLayoutGroup;  // its published table reads the own fields
  bool isChildAlignSuperfluous(TdxCustomLayoutItem* AChild) const;
  bool isAlignPushedInside() const;
  void tabbedPropertiesChanged(TdxLayoutItemChangeType AType);
  void tabClosed(int ATabIndex);
  void tabClicked(int AVisibleIndex);

  bool FExpanded = true;
  bool FHidden = false;
  bool FAllowWrapItems = false;
  bool FAutoCreated = false;
  bool FAutoCreatedForWrap = false;
  rtl::OwnedPtr<core::TcxComponentList> FItems;  // owns the children
  int FItemIndex = -2;
  std::vector<TdxCustomLayoutItem*> FVisibleItems;
  TdxLayoutDirection FLayoutDirection = ldVertical;
  TdxLayoutItemControlAreaAlignment FItemControlAreaAlignment = catDefault;
  bool FLocked = false;
  bool FLayoutLookAndFeelException = false;
  bool FShowBorder = true;
  int FLockTabbedChangesCount = 0;
  rtl::OwnedPtr<TdxLayoutTabControlHost> FTabControlHost;  // outlives the tab settings
  rtl::OwnedPtr<TdxLayoutTabbedOptions> FTabbedOptions;
  mutable rtl::OwnedPtr<TdxLayoutGroupButtonOptions> FButtonOptions;
  bool FUseIndent = true;
  TdxLayoutGroupWrappingState FWrappingState = wsNone;
  bool FTearingDown = false;
  TdxLayoutGroupCollapsingEvent FOnCollapsing;
  TdxLayoutGroupCollapsingEvent FOnExpanding;
  rtl::TNotifyEvent FOnCollapsed;
  rtl::TNotifyEvent FOnExpanded;
  rtl::TNotifyEvent FOnTabChanged;
  TdxLayoutGroupTabChangingEvent FOnTabChanging;
};

class TdxLayoutGroup : public TdxCustomLayoutGroup {
  RTL_CLASS(TdxLayoutGroup, TdxCustomLayoutGroup)

 public:
  using TdxCustomLayoutGroup::TdxCustomLayoutGroup;
  static void Published(rtl::PropTable<TdxLayoutGroup>& p);
  int GetItemClassKind() const override { return 1; }
  bool CanFloat() override;
};

class TdxLayoutAutoCreatedGroup : public TdxCustomLayoutGroup {
  RTL_CLASS(TdxLayoutAutoCreatedGroup, TdxCustomLayoutGroup)

 public:
  explicit TdxLayoutAutoCreatedGroup(TComponent* AOwner);
  static void Published(rtl::PropTable<TdxLayoutAutoCreatedGroup>& p);
  void AfterConstruction() override;
  int GetItemClassKind() const override { return 7; }
  // Stored only when it differs from the default caption.
  bool IsCaptionStored() const;
};

// ---- the container ----------------------------------------------------------------------

// The selection service a container forwards its selection to (the run-time
// selection, or a design environment's).
class IdxLayoutDesignerHelper {
 public:
  virtual bool IsComponentSelected(TComponent* AComponent) = 0;
  // With Ctrl a selected component leaves the selection; without Shift or
  // Ctrl the selection is cleared first.
  virtual void SelectComponent(TComponent* AComponent, ui::TShiftState AShift) = 0;
  virtual void ClearSelection() = 0;

 protected:
  ~IdxLayoutDesignerHelper() = default;
};

class TdxLayoutImageOptions : public TPersistent {
  RTL_CLASS(TdxLayoutImageOptions, TPersistent)

 public:
  explicit TdxLayoutImageOptions(TdxLayoutContainer* AContainer);
  ~TdxLayoutImageOptions() override;
  void Assign(TPersistent* ASource) override;
  TPersistent* GetOwner() const override;

  static void Published(rtl::PropTable<TdxLayoutImageOptions>& p);
  TdxLayoutContainer* Container() const { return FContainer; }
  ui::TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(ui::TCustomImageList* AValue);
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* AValue);

 private:
  void ImageListChange(TObject* Sender);
  void FreeNotification(TComponent* AComponent);

  TdxLayoutContainer* FContainer;
  ui::TCustomImageList* FDisabledImages = nullptr;
  ui::TCustomImageList* FImages = nullptr;
  rtl::OwnedPtr<ui::TChangeLink> FDisabledImagesChangeLink;
  rtl::OwnedPtr<ui::TChangeLink> FImagesChangeLink;
  core::TcxFreeNotificator* FFreeNotificator = nullptr;  // owned
};

class TdxLayoutContainer : public core::TcxCustomComponent,
                           public IdxLayoutLookAndFeelUser,
                           public core::IcxStoredObject,
                           public core::IcxStoredParent,
                           public core::IcxStoredChildrenReader {
  RTL_CLASS(TdxLayoutContainer, core::TcxCustomComponent)
  friend class TdxCustomLayoutGroup;  // a streamed group takes the root's place
  friend class TdxCustomLayoutItem;   // its changes while no calculation runs

 public:
  explicit TdxLayoutContainer(TComponent* AOwner);
  ~TdxLayoutContainer() override;
  void BeforeDestruction() override;
  // Makes the lists and the root; the container is usable after it.
  void Initialize();

  // ---- lists
  int AbsoluteItemCount() const { return FAbsoluteItems ? FAbsoluteItems->Count() : 0; }
  TdxCustomLayoutItem* AbsoluteItems(int AIndex) const;
  int AvailableItemCount() const { return FAvailableItems ? FAvailableItems->Count() : 0; }
  TdxCustomLayoutItem* AvailableItems(int AIndex) const;
  int ManagedItemCount() const;
  TdxCustomLayoutItem* ManagedItems(int AIndex) const;
  int FloatContainerCount() const { return FFloatContainers ? FFloatContainers->Count() : 0; }
  TdxLayoutContainer* FloatContainers(int AIndex) const;
  int GarbageCount() const { return FGarbageCollector ? FGarbageCollector->Count() : 0; }
  bool IsInGarbage(TdxCustomLayoutGroup* AGroup) const;
  TdxLayoutGroup* Root() const { return FRoot; }
  bool IsRoot(TdxCustomLayoutItem* AItem) const { return AItem && AItem == FRoot; }

  // ---- items
  TdxCustomLayoutItem* CreateItem(TdxCustomLayoutItemClass AClass = nullptr, TdxCustomLayoutGroup* AParent = nullptr);
  TdxCustomLayoutGroup* CreateGroup(TdxCustomLayoutItemClass AClass = nullptr, TdxCustomLayoutGroup* AParent = nullptr);
  virtual TdxCustomLayoutItem* CloneItem(TdxCustomLayoutItem* ASource, TdxCustomLayoutGroup* AParent = nullptr);
  virtual void InsertItem(TdxCustomLayoutItem* AItem);
  virtual void RemoveItem(TdxCustomLayoutItem* AItem);
  void AddAvailableItem(TdxCustomLayoutItem* AItem);
  void ExtractAvailableItem(TdxCustomLayoutItem* AItem);
  void AddAbsoluteItem(TdxCustomLayoutItem* AItem);
  void ExtractAbsoluteItem(TdxCustomLayoutItem* AItem);
  // Case-insensitive; the root first, then the managed items.
  TdxCustomLayoutItem* FindItem(const String& AName) const;
  void Clear();
  void DisposeGroup(TdxCustomLayoutGroup* AGroup);
  void TryDestroySuperfluousGroup(TdxCustomLayoutGroup* AGroup);
  TdxLayoutAutoCreatedGroup* GetAutoCreatedGroup();
  void DeleteSuperfluousItems();
  virtual void CheckItemNames(const String& AOldName, const String& ANewName);
  virtual bool CanSetItemName(TdxCustomLayoutItem* AItem) const;
  virtual void SetDefaultItemName(TdxCustomLayoutItem* AItem);
  void CheckIndexes();

  // ---- class factories
  virtual TdxCustomLayoutItemClass GetDefaultGroupClass() const;
  // The item that hosts a control (TdxLayoutItem).
  virtual TdxCustomLayoutItemClass GetDefaultItemClass() const;
  virtual TdxCustomLayoutItemClass GetDefaultRootGroupClass() const { return GetDefaultGroupClass(); }
  virtual std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo();
  void CreateHandlers();
  void DestroyHandlers();
  TdxLayoutContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }

  // ---- updates
  void BeginUpdate();
  void CancelUpdate();
  void EndUpdate(bool APack = true);
  bool IsUpdateLocked() const;
  virtual void LayoutChanged(bool APack = true);
  // A whole calculation after AItem alone changed: besides laying out, it
  // gathers where the window shows something else than before (ChangedAreas).
  void ItemLayoutChanged(TdxCustomLayoutItem* AItem);
  // While the calculation's change is told (OnChanged): the places to paint
  // again when only one item's change was calculated and the picture
  // elsewhere stays as it is; nullptr when the whole window is to be painted.
  const std::vector<TRect>* ChangedAreas() const { return FHasChangedAreas ? &FChangedAreas : nullptr; }
  virtual bool IsContainerReady() const;
  virtual bool CanUpdate() const { return true; }
  void BeginPlaceControls() { ++FPlaceControlsLockCount; }
  // Also drops a placement asked for meanwhile.
  void CancelPlaceControls() {
    if (--FPlaceControlsLockCount == 0) FIsPlaceControlsNeeded = false;
  }
  void EndPlaceControls();
  bool IsPlaceControlsLocked() const { return FPlaceControlsLockCount > 0; }
  // While the bracket is open only remembers the request; otherwise the
  // painter moves the controls of AViewInfo, or of the root's view info.
  virtual void PlaceControls(TdxCustomLayoutItemViewInfo* AViewInfo);
  // True while the layout itself moves controls, so that their window hooks
  // do not take the move for one by the user or by code.
  void BeginPlacingControls() { FIsPlacingControls = true; }
  void EndPlacingControls() { FIsPlacingControls = false; }
  bool IsPlacingControls() const { return FIsPlacingControls; }
  void BeginProcessControls();
  void EndProcessControls();
  bool IsProcessingControls() const { return FProcessControlsCount > 0; }
  // A hosted control moves into (and at design time out of) the items parent.
  virtual void PrepareControl(TdxLayoutItem* AItem, ui::TControl* AControl);
  virtual void UnprepareControl(ui::TControl* AControl);
  virtual bool IsFocusControlOnItemCaptionClick() const { return true; }
  // Scrolls a rectangle of the layout into view (a window that scrolls).
  virtual void MakeVisible(const TRect&, bool) {}
  // Made on first use.
  TdxLayoutContainerPainter* Painter();
  virtual std::unique_ptr<TdxLayoutContainerPainter> CreatePainter();
  bool IsPlaceControlsNeeded() const { return FIsPlaceControlsNeeded; }
  void SetCalculationDireNeeded(bool AValue) { FCalculationDireNeeded = AValue; }
  // One calculation of the whole layout (packing first when asked).
  virtual void DoCalculateRoot(bool APack);

  // ---- look-and-feel
  TdxCustomLayoutLookAndFeel* LayoutLookAndFeel() const { return FLayoutLookAndFeel; }
  void SetLayoutLookAndFeel(TdxCustomLayoutLookAndFeel* AValue);
  TdxCustomLayoutLookAndFeel* GetLayoutLookAndFeel() const;
  virtual ui::TFont* GetDefaultFont() = 0;
  virtual ui::TFont* GetBoldFont() { return GetDefaultFont(); }
  // Drops both fonts from the text-metrics cache. The fonts are the
  // descendant's, so it calls this before it frees them.
  virtual void UnregisterFonts();
  void BeginLayoutLookAndFeelUserDestroying() override { BeginUpdate(); }
  void EndLayoutLookAndFeelUserDestroying() override { EndUpdate(true); }
  void LayoutLookAndFeelUserChanged() override;
  void LayoutLookAndFeelUserDestroyed() override { SetLayoutLookAndFeel(nullptr); }

  // ---- images
  TdxLayoutImageOptions* ImageOptions() const { return FImageOptions.get(); }
  virtual ui::TCustomImageList* GetImages() const;
  ui::TCustomImageList* GetDisabledImages() const;

  // ---- customization
  bool Customization() const;
  void SetCustomization(bool AValue);
  bool QuickCustomization() const { return FQuickCustomization; }
  void SetQuickCustomization(bool AValue);
  bool IsCustomization() const;
  bool IsQuickCustomization() const;
  bool IsStandardCustomization() const;

  // ---- selection, forwarded to the real container's helper (none: nothing
  // is selected); the helper is not owned
  IdxLayoutDesignerHelper* SelectionHelper() const { return FSelectionHelper; }
  void SetSelectionHelper(IdxLayoutDesignerHelper* AValue) { FSelectionHelper = AValue; }
  bool IsComponentSelected(TComponent* AComponent) const;
  void SelectComponent(TComponent* AComponent, ui::TShiftState AShift = {});
  void ClearSelection();

  // ---- in-place caption editing: the item whose caption is being renamed
  virtual void BeginRename(TdxCustomLayoutItem* AItem, const TRect& ABounds, ui::TFont* AFont);
  virtual void EndRename(const String& AText);
  virtual void CancelRename();
  TdxCustomLayoutItem* RenamingItem() const { return FRenamingItem; }
  TRect RenameBounds() const { return FRenameBounds; }
  bool HighlightRoot() const { return FHighlightRoot; }
  void SetHighlightRoot(bool AValue);
  bool ShowDesignSelectors() const { return FShowDesignSelectors; }
  void SetShowDesignSelectors(bool AValue);
  bool CustomizeFormTabbedView() const { return FCustomizeFormTabbedView; }
  void SetCustomizeFormTabbedView(bool AValue);
  TdxLayoutAvailableItemsViewKind CustomizeAvailableItemsViewKind() const { return FCustomizeAvailableItemsViewKind; }
  void SetCustomizeAvailableItemsViewKind(TdxLayoutAvailableItemsViewKind AValue);
  TdxLayoutCustomizeFormMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TdxLayoutCustomizeFormMenuItems AValue) { FMenuItems = AValue; }
  virtual TdxLayoutCustomizeFormMenuItems DoGetCustomizationMenuItems() const;
  TdxLayoutDragDropMode DragDropMode() const;
  void SetDragDropMode(TdxLayoutDragDropMode AValue) { FDragDropMode = AValue; }
  bool ShowQuickCustomizationToolbar() const { return FShowQuickCustomizationToolbar; }
  void SetShowQuickCustomizationToolbar(bool AValue) { FShowQuickCustomizationToolbar = AValue; }
  bool AllowGroupWrapItems() const { return FAllowGroupWrapItems; }
  void SetAllowGroupWrapItems(bool AValue) { FAllowGroupWrapItems = AValue; }
  bool AllowOptimizeWrappedItems() const { return FAllowOptimizeWrappedItems; }
  void SetAllowOptimizeWrappedItems(bool AValue) { FAllowOptimizeWrappedItems = AValue; }
  void CustomizeFormUpdate(TdxLayoutCustomizeFormUpdateTypes ATypes);
  void CustomizeFormUpdateList(TdxCustomLayoutItem* AItem);
  TdxLayoutCustomizeFormUpdateTypes PendingCustomizeFormUpdates() const { return FCustomizeFormUpdateTypes; }
  virtual void CustomizeFormPostUpdate(TdxLayoutCustomizeFormUpdateTypes) {}
  void UpdateItemsCustomization();
  virtual void CalculateCustomizeFormBounds(const TRect& AFormBounds, TRect& ABounds);
  TRect CustomizeFormBounds() const { return FCustomizeFormBounds; }
  void SetCustomizeFormBounds(const TRect& AValue) { FCustomizeFormBounds = AValue; }
  // The customize form comes with its own module: these make and drop none
  // here, and a descendant that has one answers it.
  virtual TdxLayoutControlCustomCustomizeForm* GetCustomizeForm() const { return nullptr; }
  virtual void CreateCustomizeForm() {}
  virtual void DestroyCustomizeForm() {}
  virtual void ShowCustomizeForm() {}
  virtual void CustomizationChanged() {}

  // ---- floating containers
  // The float window of an item, the preparing of it and the group of the
  // window's own container that receives the item; none here.
  virtual bool IsFloatingSupported() const { return false; }
  // Whether a caption text that moves nothing may be shown by repainting it
  // alone, without a calculation or the change report (OnChanged).
  virtual bool CanShowCaptionTextInPlace() const { return false; }
  virtual bool AllowFloatingGroups() const { return false; }
  virtual TdxLayoutCustomFloatForm* CreateFloatForm() { return nullptr; }
  virtual void InitializeFloatForm(TdxCustomLayoutItem*) {}
  virtual TdxCustomLayoutGroup* GetFloatDock(TdxCustomLayoutItem*) { return nullptr; }
  void AddFloatContainer(TdxLayoutContainer* AContainer);
  void RemoveFloatContainer(TdxLayoutContainer* AContainer);
  TdxLayoutContainer* MasterContainer() const { return FMasterContainer; }
  void SetMasterContainer(TdxLayoutContainer* AValue);
  TdxLayoutContainer* GetRealContainer() const { return FMasterContainer ? FMasterContainer : const_cast<TdxLayoutContainer*>(this); }

  // ---- restoring state and structure copy
  bool IsRestoring() const { return FIsRestoring; }
  void SetIsRestoring(bool AValue);
  virtual void BeforeRestoring();
  virtual void AfterRestoring();

  // ---- storing and restoring (dxLayoutStorage.cpp)
  void StoreToIniFile(const String& AFileName, bool AReCreate = true, const String& ASaveName = String());
  void StoreToRegistry(const String& AKeyName, bool AReCreate = true, const String& ASaveName = String());
  void StoreToStream(rtl::TStream* AStream, const String& ASaveName = String());
  void StoreTo(const String& AStorageName, rtl::TStream* AStream, const String& ASaveName, bool AReCreate,
               core::TcxCustomWriterClass AWriterClass);
  // All or nothing: a store the reader cannot parse, or one naming a class
  // that is no layout item, raises before the layout is touched.
  void RestoreFromIniFile(const String& AFileName, const String& ARestoreName = String());
  void RestoreFromRegistry(const String& AKeyName, const String& ARestoreName = String());
  void RestoreFromStream(rtl::TStream* AStream, const String& ARestoreName = String(),
                         bool ADeleteUnloadedItems = true);
  virtual void RestoreFrom(const String& AStorageName, rtl::TStream* AStream, core::TcxCustomReaderClass AReaderClass,
                           const String& ARestoreName);
  // The old INI layout; false when the file holds none.
  virtual bool LoadPreviousVersions(rtl::TCustomIniFile* AIniFile);
  // The root, then every absolute item (alignment constraints follow them
  // once they exist).
  void StoreChildren(const rtl::Method<void(TComponent*)>& AProc);
  int StoredVersion() const { return FStoredVersion; }
  const String& StoringName() const { return FStoringName; }
  // Stored values the storage engine skipped as unusable in the last restore.
  int SkippedStoredValueCount() const { return FSkippedStoredValueCount; }
  virtual void GetItemStoredCustomProperties(TdxCustomLayoutItem*, rtl::TStrings*) {}
  virtual void GetItemStoredCustomPropertyValue(TdxCustomLayoutItem*, const String&, rtl::Variant&) {}
  virtual void SetItemStoredCustomPropertyValue(TdxCustomLayoutItem*, const String&, const rtl::Variant&) {}
  // ---- focus and keys (dxLayoutFocus.cpp)
  TdxLayoutContainerFocusController* FocusController();
  void SetFocus(bool ABackward = false);
  void KillFocus();
  int GetMaxTabOrder() const;
  TdxCustomLayoutItem* FindFocusedItem();
  void GetTabOrderList(std::vector<ui::TWinControl*>& AList);
  bool ProcessDialogChar(rtl::Word AKey);
  bool ProcessDialogKey(rtl::Word AKey, ui::TShiftState AShift);
  void KeyDown(rtl::Word& AKey, ui::TShiftState AShift);
  bool IsChildKey(rtl::Word AKey, ui::TShiftState AShift) const;
  virtual bool IsAutoControlTabOrders() const { return true; }
  // Whether keys may act on the layout now (a window says no during its
  // drags and while its context menu shows).
  virtual bool CanProcessKeyboard() const { return false; }
  // ---- hints (dxLayoutControlHints.cpp)
  bool ShowHint(ui::THintInfo& AInfo, int X, int Y);
  String GetStatusHint(const TPoint& P, const String& ADefault);

  // ---- automatic wrapping (dxLayoutWrapping.cpp)
  // Every wrapping group back to one column of its items, and then, once
  // that is measured, into rows that fit.
  void SqueezeWrappingGroups();
  void PopulateWrappingGroups();
  // Rows of AGroup's children no wider than AWidth; how much narrower the
  // group became.
  int SimpleWrap(TdxCustomLayoutGroup* AGroup, int AMaxColumnCount, int AWidth);
  TdxLayoutAutoCreatedGroup* AddWrapLevel(TdxCustomLayoutGroup* AParent, bool AVertical);

  // ---- undo and alignment constraints (dxLayoutUndo.cpp)
  TdxUndoRedoManager* UndoRedoManager();
  // Stores the layout for undo unless loading, destroying or update-locked;
  // true when it stored.
  bool SaveToUndo();
  // Takes back the snapshot of the last SaveToUndo, and only that one.
  void CancelLastUndo();
  int AlignmentConstraintCount() const { return static_cast<int>(FAlignmentConstraints.size()); }
  TdxLayoutAlignmentConstraint* AlignmentConstraints(int AIndex) const {
    return FAlignmentConstraints[static_cast<std::size_t>(AIndex)];
  }
  virtual TdxLayoutAlignmentConstraint* CreateAlignmentConstraint();
  void AddAlignmentConstraint(TdxLayoutAlignmentConstraint* AConstraint);
  void ExtractAlignmentConstraint(TdxLayoutAlignmentConstraint* AConstraint);
  // IcxStoredObject, IcxStoredParent
  String GetObjectName() override;
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;
  TObject* CreateChild(const String& AObjectName, const String& AClassName) override;
  void DeleteChild(const String&, TObject*) override {}
  void GetChildren(rtl::TStringList* AChildren) override;
  using core::TcxCustomComponent::GetChildren;
  // IcxStoredChildrenReader: a layout restored inside another object's store
  // (a grid view's template) learns there which of the user's groups stay.
  void StoredChildrenRead(const rtl::TStrings& ANames, const rtl::TStrings& AClassNames) override;
  TdxLayoutContainerAssignLayoutMode AssignLayoutMode() const { return FAssignLayoutMode; }
  TdxLayoutContainer* Pattern() const { return FPattern; }
  void CopyStructure(TdxLayoutContainer* AContainer);
  virtual void AssignStructureFromPattern();
  virtual void AssignStructureToPattern(TdxLayoutContainer* APattern);

  // ---- what a descendant supplies
  virtual TComponent* GetItemsOwner() const { return nullptr; }
  virtual ui::TWinControl* GetItemsParent() const { return nullptr; }
  virtual TComponent* GetItemsParentComponent() const { return nullptr; }
  virtual TRect GetClientBounds() const { return TRect{}; }
  virtual TRect GetClientRect() const { return TRect{}; }
  virtual TPoint GetScrollOffset() const { return TPoint{}; }
  virtual bool IsShowLockedGroupChildren() const { return true; }
  virtual bool IsSizableHorz() const { return true; }
  virtual bool IsSizableVert() const { return true; }
  virtual bool AllowWrapItems() const { return false; }
  virtual void Modified() {}
  virtual void SizeAdjustment() {}
  virtual void PostLayoutChanged() {}
  virtual void PostPlaceControls() {}
  virtual void PostBuildSelectionLayer() {}
  virtual void InvalidateRect(const TRect& R, bool AEraseBackground);
  void InvalidateWithChildren();
  void Update();
  TPoint ClientToScreen(const TPoint& P) const;
  TPoint ScreenToClient(const TPoint& P) const;
  void BuildSelectionLayer();
  // That part of the selection layer painted again (dxLayoutControl.cpp).
  void InvalidateSelectionLayer(const TRect& R);

  // ---- hit tests (dxLayoutHitTests.cpp); P in the items parent's client
  // coordinates, the mouse position without one
  TdxCustomLayoutHitTest* GetHitTest(const TPoint& P);
  TdxCustomLayoutHitTest* GetHitTest();
  virtual bool CanGetHitTest(const TPoint& P) const;

  // ---- events
  void SetOnChanged(const rtl::TNotifyEvent& AValue) { FOnChanged = AValue; }
  void SetOnItemChanged(const TdxLayoutItemEvent& AValue);
  void DoItemChanged(TdxCustomLayoutItem* AItem);

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, rtl::TOperation AOperation) override;
  virtual void DoInitialize();
  virtual void CreateRootGroup();
  void SetRootGroup(TdxLayoutGroup* AGroup);
  virtual void DoChanged();
  // Tells the customize form the collected kinds; the form's module
  // dispatches them in their order.
  virtual void DoCustomizeFormUpdate(TdxLayoutCustomizeFormUpdateTypes) {}
  void DestroyItems();

 private:
  void AvailableItemsChanged(TObject* Sender, TComponent* AComponent, core::TcxComponentCollectionNotification AAction);
  void AbsoluteItemsChanged(TObject* Sender, TComponent* AComponent, core::TcxComponentCollectionNotification AAction);
  void FloatContainersChanged(TObject* Sender, TComponent* AComponent, core::TcxComponentCollectionNotification AAction);
  void forEachCalculatedItem(void (TdxCustomLayoutItem::*AHook)());
  String rootBaseName() const;

  rtl::OwnedPtr<TdxLayoutImageOptions> FImageOptions;
  TdxLayoutDragDropMode FDragDropMode = ddmDefault;
  TdxCustomLayoutLookAndFeel* FLayoutLookAndFeel = nullptr;
  TdxCustomLayoutLookAndFeel* FRegisteredLookAndFeel = nullptr;
  TdxLayoutCustomizeFormMenuItems FMenuItems;
  rtl::OwnedPtr<TdxLayoutContainerViewInfo> FViewInfo;
  int FPlaceControlsLockCount = 0;
  bool FIsPlaceControlsNeeded = false;
  bool FIsPlacingControls = false;
  int FProcessControlsCount = 0;
  rtl::OwnedPtr<TdxLayoutContainerPainter> FPainter;
  int FUpdateLockCount = 0;
  TdxLayoutContainerAssignLayoutMode FAssignLayoutMode = almNone;
  TdxLayoutContainer* FPattern = nullptr;
  rtl::OwnedPtr<core::TcxComponentList> FAbsoluteItems;
  rtl::OwnedPtr<core::TcxComponentList> FAvailableItems;
  rtl::OwnedPtr<core::TcxComponentList> FFloatContainers;
  rtl::OwnedPtr<core::TcxComponentList> FManagedItems;
  TdxLayoutGroup* FRoot = nullptr;
  rtl::OwnedPtr<core::TcxComponentList> FGarbageCollector;
  bool FIsRestoring = false;
  bool FCustomization = false;
  TdxLayoutAvailableItemsViewKind FCustomizeAvailableItemsViewKind = aivkList;
  TRect FCustomizeFormBounds{};
  bool FCustomizeFormTabbedView = false;
  TdxLayoutCustomizeFormUpdateTypes FCustomizeFormUpdateTypes;
  bool FQuickCustomization = false;
  bool FAllowGroupWrapItems = false;
  bool FAllowOptimizeWrappedItems = true;
  bool FHighlightRoot = false;
  bool FShowDesignSelectors = false;
  bool FShowQuickCustomizationToolbar = true;
  TdxLayoutContainer* FMasterContainer = nullptr;
  IdxLayoutDesignerHelper* FSelectionHelper = nullptr;
  TdxCustomLayoutItem* FRenamingItem = nullptr;
  TRect FRenameBounds{};
  rtl::TNotifyEvent FOnChanged;
  TdxLayoutItemEvent FOnItemChanged;
  TdxCustomLayoutItem* FChangingItem = nullptr;
  // An item changed while the layout could not be calculated: what it shows
  // is known to no calculation, and the next one paints the whole window.
  bool FChangedUncalculated = false;
  std::vector<TRect> FChangedAreas;
  bool FHasChangedAreas = false;
  bool FCalculationDireNeeded = false;
  bool FInitialized = false;
  // Storing and restoring.
  String FStoringName;
  int FStoredVersion = 0;
  bool FDeleteUnloadedItems = true;
  int FSkippedStoredValueCount = 0;
  // The children of the store being read, by folded name, with their class
  // names, while a restore is about to begin: the user's groups it names
  // keep their objects.
  std::unordered_map<String, String> FRestoreStoredClasses;
  bool FRestoreStoredClassesKnown = false;
  // Undo and constraints.
  rtl::OwnedPtr<TdxUndoRedoManager> FUndoRedoManager;
  std::uint64_t FUndoToken = 0;
  std::vector<TdxLayoutAlignmentConstraint*> FAlignmentConstraints;
  rtl::OwnedPtr<TdxLayoutContainerFocusController> FFocusController;
  void destroyAlignmentConstraints();
};

// Offered by a component that hosts a layout (the layout control): items
// and groups streamed with it as their parent component join its container.
class IdxLayoutContainerOwner {
 public:
  virtual TdxLayoutContainer* GetContainer() = 0;

 protected:
  ~IdxLayoutContainerOwner() = default;
};

// The item classes stored layouts recreate by name.
void dxLayoutContainerUnitStart();
void dxLayoutContainerUnitStop();

}  // namespace layout
