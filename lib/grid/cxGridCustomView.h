#pragma once
// The abstract grid view and what it is made of: the deferred changes a view
// posts, the handlers it creates (controller, painter, view data, view info
// and its cache), the site window that shows it, the cell view infos its
// layout consists of, and the shared hit-test objects.
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/cxStorage.h"
#include "lib/data/cxCustomData.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/forward.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxHint.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/ui/image_list.h"
#include "platform/ui/stdctrls.h"
#include "platform/rtl/owned.h"

namespace grid {

using lookandfeel::TcxControl;
using rtl::TComponent;
using rtl::TObject;
using TPoint = ui::TPoint;
using TRect = ui::TRect;
using ui::TColor;
using core::TScrollBarKind;
using ui::TScrollCode;

// ---- hit tests ----------------------------------------------------------------------------
constexpr int htError = -1;
constexpr int htNone = 0;
constexpr int htNavigator = 1;
constexpr int htCustomizationForm = 2;
constexpr int htDesignSelector = 3;
constexpr int htTab = 50;
constexpr int htFilter = 101;
constexpr int htFilterActivateButton = 102;
constexpr int htFilterCloseButton = 103;
constexpr int htFilterDropDownButton = 104;
constexpr int htFilterCustomizeButton = 105;
constexpr int htRecord = 106;
constexpr int htCell = 107;
constexpr int htExpandButton = 108;
constexpr int htFindPanel = 109;
constexpr int htFindPanelCloseButton = 110;
constexpr int htFindPanelFindButton = 111;
constexpr int htFindPanelClearButton = 112;

// What lies under a point. One shared object per class, refilled by every
// query of that class: callers copy what they keep.
class TcxCustomGridHitTest : public TObject {
  RTL_CLASS(TcxCustomGridHitTest, TObject)

 public:
  ~TcxCustomGridHitTest() override;
  virtual void Assign(TcxCustomGridHitTest* ASource);
  virtual int GetHitTestCode() const { return htError; }
  virtual ui::TCursor Cursor() const { return ui::crDefault; }
  virtual lookandfeel::TcxDragAndDropObjectClass DragAndDropObjectClass() const { return nullptr; }
  int HitTestCode() const { return GetHitTestCode(); }
  // This hit test as one that names its view, or null when it names none.
  virtual class TcxCustomGridViewHitTest* AsViewHitTest() { return nullptr; }

  // The shared object of class T, its point set; every other field keeps
  // what the previous query left.
  template <class T>
  static T* Instance(const TPoint& APos);

  TcxCustomGridCellViewInfo* ViewInfo() const { return FViewInfo; }
  // Links both ways; the old cell, when still linked here, is unlinked.
  void SetViewInfo(TcxCustomGridCellViewInfo* AValue);
  bool IsClone() const { return FIsClone; }

  TPoint Pos{};

 private:
  bool FIsClone = false;
  TcxCustomGridCellViewInfo* FViewInfo = nullptr;
};

class TcxCustomGridViewHitTest : public TcxCustomGridHitTest {
  RTL_CLASS(TcxCustomGridViewHitTest, TcxCustomGridHitTest)

 public:
  void Assign(TcxCustomGridHitTest* ASource) override;
  TcxCustomGridViewHitTest* AsViewHitTest() override { return this; }
  TcxCustomGridView* GridView = nullptr;
};

class TcxGridNoneHitTest : public TcxCustomGridHitTest {
  RTL_CLASS(TcxGridNoneHitTest, TcxCustomGridHitTest)

 public:
  int GetHitTestCode() const override { return htNone; }
};

class TcxGridViewNoneHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridViewNoneHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htNone; }
};

class TcxGridNavigatorHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridNavigatorHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htNavigator; }
};

class TcxGridCustomizationFormHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridCustomizationFormHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htCustomizationForm; }
};

class TcxGridDesignSelectorHitTest : public TcxCustomGridViewHitTest {
  RTL_CLASS(TcxGridDesignSelectorHitTest, TcxCustomGridViewHitTest)

 public:
  int GetHitTestCode() const override { return htDesignSelector; }
  ui::TCursor Cursor() const override { return lookandfeel::crcxSystemHand; }
};

// The cache of shared hit tests, at most one object per exact class.
class TGridHitTests : public TObject {
  RTL_CLASS(TGridHitTests, TObject)

 public:
  TGridHitTests() { FItems.reserve(32); }
  template <class T>
  T* GetInstance() {
    if (auto* found = GetObjectByClass(T::classInfo())) return static_cast<T*>(found);
    FItems.push_back(std::make_unique<T>());
    return static_cast<T*>(FItems.back().get());
  }
  TcxCustomGridHitTest* GetObjectByClass(const rtl::ClassInfo& AClass) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxCustomGridHitTest* Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }

 private:
  std::vector<std::unique_ptr<TcxCustomGridHitTest>> FItems;
};

// Null outside the custom-view unit's start and stop.
TGridHitTests* GridHitTests();
void cxGridCustomViewUnitStart();
void cxGridCustomViewUnitStop();

template <class T>
T* TcxCustomGridHitTest::Instance(const TPoint& APos) {
  T* result = GridHitTests()->GetInstance<T>();
  result->Pos = APos;
  return result;
}

// ---- changes ------------------------------------------------------------------------------
// A recalculation or repaint, run at once or held while the grid is inside
// its update bracket.
class TcxCustomGridChange : public TObject {
  RTL_CLASS(TcxCustomGridChange, TObject)

 public:
  virtual bool CanExecuteWhenLocked() { return true; }
  virtual void Execute() = 0;
  // This change is covered by AChange.
  virtual bool IsCompatibleWith(TcxCustomGridChange* AChange) { return false; }
  virtual bool IsCumulative() { return true; }
  virtual bool IsEqual(TcxCustomGridChange* AChange) { return AChange->ClassType() == ClassType(); }
  virtual bool IsLockable() { return true; }
  // Whether the change repaints what it changes itself, without a layout of
  // the view (a repaint, a record's or the focus's change).
  virtual bool RepaintsItself() { return false; }
  // Whether the change moves only the focus or the selection: cells laid out
  // before it note the states their looks came from and are laid out anew
  // when those differ, so it leaves a layout of widths alone one of widths.
  virtual bool ChangesOnlyFocus() { return false; }

  TcxCustomGrid* Control = nullptr;
};

class TcxCustomGridViewChange : public TcxCustomGridChange {
  RTL_CLASS(TcxCustomGridViewChange, TcxCustomGridChange)

 public:
  explicit TcxCustomGridViewChange(TcxCustomGridView* AGridView) : GridView(AGridView) {}
  bool IsEqual(TcxCustomGridChange* AChange) override;
  // Nil: the whole grid.
  TcxCustomGridView* GridView;
};

class TcxGridLayoutChange : public TcxCustomGridViewChange {
  RTL_CLASS(TcxGridLayoutChange, TcxCustomGridViewChange)

 public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override;
  bool IsCompatibleWith(TcxCustomGridChange* AChange) override;
};

class TcxGridSizeChange : public TcxCustomGridViewChange {
  RTL_CLASS(TcxGridSizeChange, TcxCustomGridViewChange)

 public:
  TcxGridSizeChange(TcxCustomGridView* AGridView, bool AUpdateGridViewOnly = false, bool AKeepMaster = false)
      : TcxCustomGridViewChange(AGridView), FKeepMaster(AKeepMaster), FUpdateGridViewOnly(AUpdateGridViewOnly) {}
  void Execute() override;
  bool IsCompatibleWith(TcxCustomGridChange* AChange) override;
  bool IsEqual(TcxCustomGridChange* AChange) override;
  bool KeepMaster() const { return FKeepMaster; }
  bool UpdateGridViewOnly() const { return FUpdateGridViewOnly; }

 private:
  bool FKeepMaster;
  bool FUpdateGridViewOnly;
};

class TcxGridViewChange : public TcxCustomGridViewChange {
  RTL_CLASS(TcxGridViewChange, TcxCustomGridViewChange)

 public:
  bool RepaintsItself() override { return true; }
  explicit TcxGridViewChange(TcxCustomGridView* AGridView) : TcxCustomGridViewChange(AGridView) {}
  TcxGridViewChange(TcxCustomGridView* AGridView, const TRect& AUpdateBounds);
  // Keeps its own copy of the region.
  TcxGridViewChange(TcxCustomGridView* AGridView, core::TcxRegion* AUpdateRegion);
  ~TcxGridViewChange() override;
  void Execute() override;
  bool IsCompatibleWith(TcxCustomGridChange* AChange) override;
  bool IsEqual(TcxCustomGridChange* AChange) override;
  const TRect& UpdateBounds() const { return FUpdateBounds; }
  core::TcxRegion* UpdateRegion() const { return FUpdateRegion; }

 private:
  TRect FUpdateBounds{};
  core::TcxRegion* FUpdateRegion = nullptr;
};

class TcxGridControlFocusChange : public TcxCustomGridViewChange {
  RTL_CLASS(TcxGridControlFocusChange, TcxCustomGridViewChange)

 public:
  bool RepaintsItself() override { return true; }
  bool ChangesOnlyFocus() override { return true; }
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override;
};

// ---- handlers --------------------------------------------------------------------------------
class TcxGridViewHandler : public core::TcxInterfacedPersistent {
  RTL_CLASS(TcxGridViewHandler, core::TcxInterfacedPersistent)

 public:
  explicit TcxGridViewHandler(TcxCustomGridView* AGridView);
  TcxCustomGridView* GridView() const { return FGridView; }
  TcxCustomGrid* Control() const;
  TcxCustomGridController* Controller() const;
  data::TcxCustomDataController* DataController() const;
  TcxCustomGridPainter* Painter() const;
  TcxGridSite* Site() const;
  TcxCustomGridViewData* ViewData() const;
  TcxCustomGridViewInfo* ViewInfo() const;
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  void BeginUpdate(lookandfeel::TcxLockedStateImageShowingMode AMode =
                       lookandfeel::TcxLockedStateImageShowingMode::lsimNever);
  void EndUpdate();

 private:
  TcxCustomGridView* FGridView;
};

// Lets the grid or a view pick objects while its form is designed. This
// system has no design-time navigator, so the queries find nothing and the
// commands do nothing.
class TcxCustomGridDesignController : public TObject {
  RTL_CLASS(TcxCustomGridDesignController, TObject)

 public:
  virtual TcxCustomGrid* GetControl() = 0;
  virtual TObject* GetDesignObject(TObject* AObject) { return AObject; }
  bool CanAddComponent() { return false; }
  bool CanDeleteComponent(rtl::TComponent* AComponent) { return false; }
  void GetSelection(std::vector<TObject*>& AList) { AList.clear(); }
  bool IsObjectSelected(TObject* AObject) { return false; }
  void SelectObject(TObject* AObject, bool AClearSelection) {}
  void SelectObjects(std::vector<TObject*>& AList);
  void UnselectObject(TObject* AObject) {}
  void NotifyEditors() {}
};

class TcxGridDesignController : public TcxCustomGridDesignController {
  RTL_CLASS(TcxGridDesignController, TcxCustomGridDesignController)

 public:
  explicit TcxGridDesignController(TcxCustomGrid* AGrid) : FGrid(AGrid) {}
  TcxCustomGrid* GetControl() override { return FGrid; }

 private:
  TcxCustomGrid* FGrid;
};

class TcxGridViewDesignController : public TcxCustomGridDesignController {
  RTL_CLASS(TcxGridViewDesignController, TcxCustomGridDesignController)

 public:
  explicit TcxGridViewDesignController(TcxCustomGridController* AController) : FController(AController) {}
  TcxCustomGrid* GetControl() override;
  // A clone's object is picked through its pattern's.
  TObject* GetDesignObject(TObject* AObject) override;

 private:
  TcxCustomGridController* FController;
};
using TcxGridDesignControllerClass = TcxCustomGridDesignController* (*)(TcxCustomGridController*);

// Shows a view's cell hints over its site, with the view's timing.
class TcxGridHintHelper : public lookandfeel::TcxControlHintHelper {
  RTL_CLASS(TcxGridHintHelper, lookandfeel::TcxControlHintHelper)

 public:
  explicit TcxGridHintHelper(TcxCustomGridController* AController) : FController(AController) {}
  TcxCustomGridController* Controller() const { return FController; }
  ui::TControl* GetHintControl() override;

 protected:
  TcxControl* GetOwnerControl() override;
  int GetHintHidePause() override;
  ui::THintWindowClass GetHintWindowClass() override;
  bool IsSuppressHintOnMouseDown() override;

 private:
  TcxCustomGridController* FController;
};
using TcxGridHintHelperClass = TcxGridHintHelper* (*)(TcxCustomGridController*);
using TcxCustomGridCustomizationFormClass = TcxCustomGridCustomizationForm* (*)(TcxCustomGridController*);

// What a view's input reaches through its site: mouse events go to the
// cells under the mouse, hints go through the hint helper; navigation,
// selection and editing are the record-based view's.
class TcxCustomGridController : public TcxGridViewHandler {
  RTL_CLASS(TcxCustomGridController, TcxGridViewHandler)

 public:
  explicit TcxCustomGridController(TcxCustomGridView* AGridView);
  ~TcxCustomGridController() override;
  void AfterConstruction() override;

  virtual void DoKeyDown(rtl::Word& Key, ui::TShiftState Shift) { KeyDown(Key, Shift); }
  virtual void KeyDown(rtl::Word& Key, ui::TShiftState Shift) {}
  virtual void KeyPress(rtl::Char& Key) {}
  virtual void KeyUp(rtl::Word& Key, ui::TShiftState Shift) {}
  virtual bool WantSpecialKey(rtl::Word AKey) { return false; }
  virtual int GetDlgCode() { return 0; }
  virtual bool IMEStartComposition() { return false; }
  virtual bool IMEComposition(ui::TMessage& AMessage) { return false; }
  // A dialog character taken here is handled by no one else.
  virtual void WndProc(ui::TMessage& Message);
  virtual bool ProcessDialogChar(rtl::Word ACharCode);
  virtual bool ProcessDetailDialogChar(TcxCustomGridView* ADetail, rtl::Word ACharCode) { return false; }
  virtual void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
  virtual void MouseMove(ui::TShiftState Shift, int X, int Y);
  virtual void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
  virtual void MouseLeave();
  virtual ui::TCursor GetCursor(int X, int Y);
  virtual bool CanHandleHitTest(TcxCustomGridHitTest* AHitTest);
  virtual bool GetDesignHitTest(TcxCustomGridHitTest* AHitTest);
  // The mouse-capture cell when there is one, else the hit cell.
  TcxCustomGridCellViewInfo* GetActiveCellViewInfo(TcxCustomGridHitTest* AHitTest);
  TcxCustomGridCellViewInfo* MouseCaptureViewInfo() const;
  bool IsDblClick() const { return FIsDblClick; }
  virtual void DoEnter() {}
  virtual void DoExit() {}
  virtual void DoCancelMode();
  virtual bool MayFocus() { return true; }
  virtual bool HasFocusedControls() { return false; }
  virtual bool CanFocusOnClick(int X, int Y) { return true; }
  virtual void ControlFocusChanged();
  void DoControlFocusChanged();
  virtual void SetFocus(bool ANotifyMaster);
  virtual void DoSetFocus(bool ANotifyMaster);
  virtual void RemoveFocus();
  virtual void DetailFocused(TcxCustomGridView* ADetail) {}
  bool IsFocusing() const { return FIsFocusing; }
  virtual void GridViewChanged();
  virtual void VisibilityChanged(bool AVisible);
  // Works out the site's bars even inside an update bracket.
  virtual void UpdateScrollBars();
  void SetScrollBarInfo(TScrollBarKind AScrollBarKind, int AMin, int AMax, int AStep, int APage, int APos,
                        bool AAllowShow, bool AAllowHide);
  void DoCheckCoordinates();
  bool IsCheckingCoordinates() const { return FIsCheckingCoordinates; }
  virtual void CheckCoordinates() {}
  virtual void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos);
  bool IsScrolling() const { return FIsScrolling; }
  virtual void InitScrollBarsParameters() {}
  virtual bool IsDataFullyVisible(bool AIsCallFromMaster = false) { return true; }
  virtual bool IsPixelScrollBar(TScrollBarKind AKind) { return false; }
  virtual lookandfeel::TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() {
    return lookandfeel::TcxMouseWheelScrollingKind::mwskNone;
  }
  // Touch panning: the base lets the site pan both ways.
  virtual bool AllowPan(TScrollBarKind AScrollKind) { return true; }
  // A wheel turn over a part that scrolls itself (AMousePos in the site's
  // client coordinates); True when that part took it.
  virtual bool MouseWheelOverPart(ui::TShiftState AShift, int AWheelDelta, const TPoint& AMousePos) { return false; }
  virtual void BeginGestureScroll(const TPoint& APos) {}
  virtual void EndGestureScroll() {}
  virtual void ScrollContentByGesture(TScrollBarKind AScrollKind, int ADelta) {}
  // Around every paint of the view; a drag in progress hears of it.
  virtual void BeforePaint();
  virtual void AfterPaint();
  // Drag-and-drop: the platform's drag of the site and the library's own.
  virtual bool CanDrag(int X, int Y) { return true; }
  virtual void BeforeStartDrag() {}
  virtual void StartDrag(ui::TDragObject* ADragObject) {}
  virtual void DragOver(rtl::TObject* ASource, int X, int Y, ui::TDragState AState, bool& AAccept) {}
  virtual void DragDrop(rtl::TObject* ASource, int X, int Y) {}
  virtual void EndDrag(rtl::TObject* ATarget, int X, int Y) {}
  virtual void BeginDragAndDrop() {}
  virtual void DragAndDrop(const TPoint& P, bool& Accepted) {}
  virtual void EndDragAndDrop(bool Accepted) {}
  // The hit cell's drag object, when it names one, starting at P.
  virtual bool StartDragAndDrop(const TPoint& P);
  // The site's drag object while a drag runs (or is about to).
  lookandfeel::TcxDragAndDropObject* DragAndDropObject() const;
  virtual bool CanCancelDragStartOnCaptureObjectClear() { return true; }
  bool IsDragging() const;
  // The pictures dragged along with the pointer.
  virtual bool HasDragImages() { return false; }
  virtual ui::TSize GetDragImagesSize() { return ui::TSize{0, 0}; }
  virtual void DrawDragImage(core::TcxCanvas* ACanvas, const TRect& R) {}

  // Hints: the cells decide, the helper shows.
  void ShowHint(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText, bool AIsHintMultiLine,
                ui::TFont* AFont, TcxCustomGridCellViewInfo* AHintCellViewInfo);
  void CancelHint();
  TcxGridHintHelper* HintHelper() const { return FHintHelper.get(); }
  TcxCustomGridCellViewInfo* HintCellViewInfo() const;
  virtual ui::THintWindowClass GetHintWindowClass();
  bool IsSuppressHintOnMouseDown();

  // The customization form is wanted; refused for a clone or a view
  // without a window.
  bool Customization() const { return FCustomization; }
  void SetCustomization(bool AValue);
  void HideCustomizationForm() { SetCustomization(false); }
  virtual bool CanCustomize();
  virtual int GetCustomizationFormDefaultWidth() { return 180; }
  virtual int GetCustomizationFormDefaultHeight() { return 300; }
  // The bounds the form had, else the default size at the bottom-right of
  // the site's client area, in screen coordinates.
  virtual TRect GetCustomizationFormBounds();
  void SetCustomizationFormBounds(const TRect& AValue) { FCustomizationFormBounds = AValue; }
  virtual void CheckCustomizationFormBounds(TRect& R) {}
  // The open form, else none.
  TcxCustomGridCustomizationForm* CustomizationForm() const { return FCustomizationForm; }
  virtual TcxCustomGridCustomizationForm* CreateCustomizationForm();
  virtual void DoCreateCustomizationForm();
  virtual TcxCustomGridCustomizationFormClass GetCustomizationFormClass();
  // Called by the form while it is built: caption, bounds and font.
  virtual void InitializeCustomizationForm(TcxCustomGridCustomizationForm* AForm);
  // The open form lists the view's state again.
  void RefreshCustomizationForm();
  // The form is going (closed by the user, or freed later).
  void CustomizationFormDestroying(TcxCustomGridCustomizationForm* AForm);

  TcxCustomGridDesignController* DesignController();
  virtual TObject* GetPatternObject(TObject* AObject);

 protected:
  virtual TcxGridHintHelperClass GetHintHelperClass();
  virtual TcxGridDesignControllerClass GetDesignControllerClass();
  virtual void CustomizationChanged();
  virtual void BeforeScrolling();
  virtual void DoScroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {}
  virtual void AfterScrolling();

 private:
  rtl::OwnedPtr<TcxGridHintHelper> FHintHelper;
  rtl::OwnedPtr<TcxCustomGridDesignController> FDesignController;
  bool FCustomization = false;
  TRect FCustomizationFormBounds{};
  TcxCustomGridCustomizationForm* FCustomizationForm = nullptr;
  bool FIsCheckingCoordinates = false;
  bool FIsDblClick = false;
  bool FIsFocusing = false;
  bool FIsScrolling = false;
};

// Paints a view: its design selector, then its content (each part taking
// what it covered out of the background region), then the background left
// over, once, as one region.
class TcxCustomGridPainter : public TcxGridViewHandler {
  RTL_CLASS(TcxCustomGridPainter, TcxGridViewHandler)

 public:
  using TcxGridViewHandler::TcxGridViewHandler;
  ~TcxCustomGridPainter() override;
  // None: the view info's canvas (the site's) and the view's own view info.
  void Paint(core::TcxCanvas* ACanvas = nullptr, TcxCustomGridViewInfo* AViewInfo = nullptr);
  core::TcxCanvas* Canvas() const;
  TcxCustomGridViewInfo* PaintViewInfo() const;
  // Takes R out of the background still to fill.
  void ExcludeFromBackground(const TRect& R);
  // The dotted focus frame on a focused control; otherwise the frame's edges
  // inverted, unless AHideFocusRect.
  virtual void DrawFocusRect(const TRect& R, bool AHideFocusRect);
  void Invalidate();
  void Invalidate(const TRect& R);
  void Invalidate(core::TcxRegion* ARegion);

 protected:
  virtual void DrawBackground();
  virtual void PaintAfter();
  virtual void PaintBefore();
  virtual void PaintContent() {}
  core::TcxRegion* BackgroundRegion() {
    TakeOutPendingExclusion();
    return FBackgroundRegion.get();
  }

 private:
  void TakeOutPendingExclusion();

  core::TcxCanvas* FCanvas = nullptr;
  TcxCustomGridViewInfo* FViewInfo = nullptr;
  rtl::OwnedPtr<core::TcxRegion> FBackgroundRegion;
  // Rows painted one under another, each as wide as the last: taken out of
  // the background as one rectangle, not one region operation per row.
  TRect FPendingExclusion{};
  rtl::OwnedPtr<core::TcxRegion> FBeforePaintClipRegion;
};

class TcxCustomGridViewData : public TcxGridViewHandler {
  RTL_CLASS(TcxCustomGridViewData, TcxGridViewHandler)

 public:
  using TcxGridViewHandler::TcxGridViewHandler;
  virtual bool IsEmpty() { return true; }
  // Brings a detail view of ALevel on screen; answers that view, or none.
  virtual TcxCustomGridView* MakeDetailVisible(TcxGridLevel* ALevel) { return nullptr; }
  // The engine the grid's data controller orders groups by summaries with.
  virtual data::TcxSortingBySummaryEngineClass GetSortingBySummaryEngineClass();
};

// ---- groups ordered by their summaries ------------------------------------------------------------
// A group of the controller's flat group list as a node of a tree (the root
// has none), so that siblings can be sorted and written back per parent.
class TcxDataGroupNode {
 public:
  TcxDataGroupNode(TcxDataGroupNode* AParent, int ADataGroupIndex, int ASiblingIndex)
      : FParent(AParent), FDataGroupIndex(ADataGroupIndex), FSiblingIndex(ASiblingIndex) {}
  TcxDataGroupNode(const TcxDataGroupNode&) = delete;
  TcxDataGroupNode& operator=(const TcxDataGroupNode&) = delete;
  TcxDataGroupNode* AddChild(int ADataGroupIndex);
  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  TcxDataGroupNode* GetChild(int AIndex) const { return FChildren.at(static_cast<size_t>(AIndex)).get(); }
  TcxDataGroupNode* Parent() const { return FParent; }
  // The group's index in the flat list when the tree was built; -1 for the root.
  int DataGroupIndex() const { return FDataGroupIndex; }
  // The node's position among its parent's children when the tree was built.
  int SiblingIndex() const { return FSiblingIndex; }
  // Stable: equal nodes keep their order.
  void SortChildren(const std::function<int(const TcxDataGroupNode*, const TcxDataGroupNode*)>& ACompare);

 private:
  TcxDataGroupNode* FParent;
  int FDataGroupIndex;
  int FSiblingIndex;
  std::vector<std::unique_ptr<TcxDataGroupNode>> FChildren;
};

struct TcxSortingBySummaryInfo {
  int SummaryItemIndex = -1;  // -1: the level keeps its grouping order
  data::TdxSortOrder SortOrder = data::soAscending;
};

// Orders the groups of each level that names a sorted summary item by that
// item's values, within their parent; ties go by the grouping values.
class TcxGridSortingBySummaryEngine : public data::TcxSortingBySummaryEngine {
 public:
  explicit TcxGridSortingBySummaryEngine(data::TcxCustomDataControllerInfo* AInfo);
  ~TcxGridSortingBySummaryEngine() override;
  void Sort() override;
  int InfoCount() const { return static_cast<int>(FInfos.size()); }
  const TcxSortingBySummaryInfo& Infos(int ALevel) const { return FInfos.at(static_cast<size_t>(ALevel)); }

 protected:
  virtual int CompareGroupsBySummary(const TcxDataGroupNode* ANode1, const TcxDataGroupNode* ANode2);

 private:
  void BuildNodes(TcxDataGroupNode* ANode, int ALevel, int& ACursor);
  void SortNodes();
  void SortNodeRecursive(TcxDataGroupNode* ANode, int ALevel);
  void RebuildDataGroups(TcxDataGroupNode* ANode);
  int DeepestLevel() const;

  std::vector<TcxSortingBySummaryInfo> FInfos;
  rtl::OwnedPtr<TcxDataGroupNode> FRootNode;
};

// The handler factories a view kind chooses.
using TcxGridControllerClass = TcxCustomGridController* (*)(TcxCustomGridView*);
using TcxGridPainterClass = TcxCustomGridPainter* (*)(TcxCustomGridView*);
using TcxGridViewDataClass = TcxCustomGridViewData* (*)(TcxCustomGridView*);
using TcxGridViewInfoClass = TcxCustomGridViewInfo* (*)(TcxCustomGridView*);
using TcxGridViewInfoCacheClass = TcxCustomGridViewInfoCache* (*)(TcxCustomGridView*);
using TcxGridDataControllerClass = data::TcxCustomDataController* (*)(TcxCustomGridView*);
using TcxGridSiteClass = TcxGridSite* (*)(TcxCustomGridViewInfo*);

template <class T>
TcxCustomGridController* MakeGridController(TcxCustomGridView* AView) { return rtl::Create<T>(AView); }
template <class T>
TcxCustomGridPainter* MakeGridPainter(TcxCustomGridView* AView) { return rtl::Create<T>(AView); }
template <class T>
TcxCustomGridViewData* MakeGridViewData(TcxCustomGridView* AView) { return rtl::Create<T>(AView); }
template <class T>
TcxCustomGridViewInfo* MakeGridViewInfo(TcxCustomGridView* AView) { return rtl::Create<T>(AView); }
template <class T>
TcxCustomGridViewInfoCache* MakeGridViewInfoCache(TcxCustomGridView* AView) { return rtl::Create<T>(AView); }

// ---- option and style bases --------------------------------------------------------------------
enum class TcxGridViewChangeKind { vcProperty, vcLayout, vcSize };

// A group of a view's settings. Registered with its view while it lives, so
// the view passes component notifications on to it.
class TcxCustomGridOptions : public core::TcxInterfacedPersistent {
  RTL_CLASS(TcxCustomGridOptions, core::TcxInterfacedPersistent)

 public:
  explicit TcxCustomGridOptions(TcxCustomGridView* AGridView);
  ~TcxCustomGridOptions() override;
  // Other option objects are taken without complaint; each kind copies its
  // own fields first.
  void Assign(rtl::TPersistent* Source) override;
  TcxCustomGridView* GridView() const { return GetGridViewValue(); }
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  bool IsLoading() const;
  virtual void Changed(TcxGridViewChangeKind AChangeKind);
  // Hooks for option objects that store properties of their own.
  virtual void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) {}
  virtual bool GetStoredProperties(rtl::TStrings* AProperties) { return false; }
  virtual void GetStoredPropertyValue(const String& AName, rtl::Variant& AValue) {}
  virtual void SetStoredPropertyValue(const String& AName, const rtl::Variant& AValue) {}

 protected:
  virtual TcxCustomGridView* GetGridViewValue() const { return FGridView; }

 private:
  TcxCustomGridView* FGridView;
};

class TcxCustomGridOptionsData : public TcxCustomGridOptions {
  RTL_CLASS(TcxCustomGridOptionsData, TcxCustomGridOptions)

 public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
};

class TcxCustomGridOptionsSelection : public TcxCustomGridOptions {
  RTL_CLASS(TcxCustomGridOptionsSelection, TcxCustomGridOptions)

 public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
};

// When a view shows the grid's busy picture; view kinds add their moments.
class TcxCustomGridShowLockedStateImageOptions : public rtl::TPersistent {
  RTL_CLASS(TcxCustomGridShowLockedStateImageOptions, rtl::TPersistent)

 public:
  explicit TcxCustomGridShowLockedStateImageOptions(TcxCustomGridView* AGridView) : FGridView(AGridView) {}
  void Assign(rtl::TPersistent* Source) override;
  TcxCustomGridView* GridView() const { return FGridView; }

 private:
  TcxCustomGridView* FGridView;
};
using TcxGridShowLockedStateImageOptionsClass =
    TcxCustomGridShowLockedStateImageOptions* (*)(TcxCustomGridView*);

class TcxCustomGridOptionsBehavior : public TcxCustomGridOptions {
  RTL_CLASS(TcxCustomGridOptionsBehavior, TcxCustomGridOptions)

 public:
  explicit TcxCustomGridOptionsBehavior(TcxCustomGridView* AGridView);
  ~TcxCustomGridOptionsBehavior() override;
  void AfterConstruction() override;
  void Assign(rtl::TPersistent* Source) override;
  // How long a cell hint stays, in milliseconds.
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int AValue);
  // A clone reads its pattern's value.
  bool PostponedSynchronization() const;
  void SetPostponedSynchronization(bool AValue);
  bool ShowHourglassCursor() const { return FShowHourglassCursor; }
  void SetShowHourglassCursor(bool AValue);
  bool SuppressHintOnMouseDown() const { return FSuppressHintOnMouseDown; }
  void SetSuppressHintOnMouseDown(bool AValue);
  TcxCustomGridShowLockedStateImageOptions* ShowLockedStateImageOptions() const {
    return FShowLockedStateImageOptions.get();
  }

 protected:
  virtual TcxGridShowLockedStateImageOptionsClass GetShowLockedStateImageOptionsClass();

 private:
  int FHintHidePause = 0;
  bool FPostponedSynchronization = true;
  bool FShowHourglassCursor = true;
  bool FSuppressHintOnMouseDown = true;
  rtl::OwnedPtr<TcxCustomGridShowLockedStateImageOptions> FShowLockedStateImageOptions;
};

// The view's scroll bars live on its site.
class TcxCustomGridOptionsView : public TcxCustomGridOptions {
  RTL_CLASS(TcxCustomGridOptionsView, TcxCustomGridOptions)

 public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(rtl::TPersistent* Source) override;
  lookandfeel::TScrollStyle ScrollBars() const;
  void SetScrollBars(lookandfeel::TScrollStyle AValue);
};

// Pictures of the view's parts by part number (0: the view's background),
// made on first use; an empty one falls back to its part's style.
class TcxCustomGridBackgroundBitmaps : public TcxCustomGridOptions {
  RTL_CLASS(TcxCustomGridBackgroundBitmaps, TcxCustomGridOptions)

 public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  ~TcxCustomGridBackgroundBitmaps() override;
  void Assign(rtl::TPersistent* Source) override;
  ui::TBitmap* GetValue(int Index);
  void SetValue(int Index, ui::TBitmap* ABitmap);
  // Entries made so far (read ones and the empty ones before them).
  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsCreated(int Index) const;
  virtual int GetBitmapStyleIndex(int Index) { return Index == 0 ? 0 : -1; }
  virtual ui::TBitmap* GetDefaultBitmap(int Index);
  virtual ui::TBitmap* GetBitmap(int Index);

 private:
  void BitmapChanged(TObject* Sender);
  std::vector<std::unique_ptr<ui::TBitmap>> FItems;
};

class TcxCustomGridStyles : public lookandfeel::TcxStyles {
  RTL_CLASS(TcxCustomGridStyles, lookandfeel::TcxStyles)

 public:
  explicit TcxCustomGridStyles(rtl::TPersistent* AOwner) : lookandfeel::TcxStyles(AOwner) {}
  virtual TcxCustomGridView* GetGridView() const = 0;
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  using lookandfeel::TcxStyles::Changed;
  void Changed(int Index) override;
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
};

class TcxCustomGridViewStyles : public TcxCustomGridStyles {
  RTL_CLASS(TcxCustomGridViewStyles, TcxCustomGridStyles)

 public:
  static constexpr int vsBackground = 0;
  using TcxCustomGridStyles::TcxCustomGridStyles;
  TcxCustomGridView* GetGridView() const override;
  void Assign(rtl::TPersistent* Source) override;
  void GetDefaultViewParams(int Index, void* AData, core::TcxViewParams& AParams) override;
  lookandfeel::TcxStyle* Background() const { return GetStyle(vsBackground); }
  void SetBackground(lookandfeel::TcxStyle* AValue) { SetStyle(vsBackground, AValue); }

 private:
  // The owner last found to be a view, and that view: asked for every cell's
  // parameters.
  mutable rtl::TPersistent* FViewOwner = nullptr;
  mutable TcxCustomGridView* FView = nullptr;
};

// A view's pending notifications: at most one of each class, the newest,
// at the end.
class TcxGridViewNotificationList {
 public:
  void Add(std::unique_ptr<TObject> ANotification);
  int Count() const { return static_cast<int>(FItems.size()); }
  TObject* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  std::unique_ptr<TObject> TakeFirst();
  void Clear() { FItems.clear(); }
  bool Empty() const { return FItems.empty(); }

 private:
  std::vector<std::unique_ptr<TObject>> FItems;
};

template <class T>
using TcxGridOptionsFactory = T* (*)(TcxCustomGridView*);
template <class T, class B>
B* MakeGridOptions(TcxCustomGridView* AView) { return rtl::Create<T>(AView); }
using TcxGridOptionsBehaviorClass = TcxGridOptionsFactory<TcxCustomGridOptionsBehavior>;
using TcxGridOptionsDataClass = TcxGridOptionsFactory<TcxCustomGridOptionsData>;
using TcxGridOptionsSelectionClass = TcxGridOptionsFactory<TcxCustomGridOptionsSelection>;
using TcxGridOptionsViewClass = TcxGridOptionsFactory<TcxCustomGridOptionsView>;
using TcxGridBackgroundBitmapsClass = TcxGridOptionsFactory<TcxCustomGridBackgroundBitmaps>;
using TcxGridViewStylesClass = TcxCustomGridViewStyles* (*)(TcxCustomGridView*);

enum class TcxGridStorageOption { gsoUseFilter, gsoUseSummary };
using TcxGridStorageOptions = rtl::Set<TcxGridStorageOption, 2>;

// What the layout editor of a view asks of it: whether the layout may
// change, a copy prepared before it is edited, and the edited copy taken
// back.
class IcxGridViewLayoutEditorSupport {
 public:
  virtual ~IcxGridViewLayoutEditorSupport() = default;
  virtual void AssignLayout(TcxCustomGridView* ALayoutView) = 0;
  virtual void BeforeEditLayout(TcxCustomGridView* ALayoutView) = 0;
  virtual bool IsLayoutChangeable() = 0;
  virtual void DoAssignLayout(TcxCustomGridView* ALayoutView) = 0;
};

// ---- the view -------------------------------------------------------------------------------
class TcxCustomGridView : public lookandfeel::TcxControlChildComponent,
                          public core::IcxStoredObject,
                          public core::IcxStoredParent,
                          public IcxGridViewLayoutEditorSupport {
  RTL_CLASS(TcxCustomGridView, lookandfeel::TcxControlChildComponent)

 public:
  explicit TcxCustomGridView(TComponent* AOwner);
  ~TcxCustomGridView() override;
  // Makes the options and the handlers (they need the whole object).
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // A view of this view's class for the grid AControl: transient (never
  // streamed) and not in the grid's view list.
  virtual TcxCustomGridView* CreateCloned(TcxCustomGrid* AControl);

  // ---- handlers
  TcxCustomGridController* Controller() const { return FController.get(); }
  data::TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxCustomGridPainter* Painter() const { return FPainter.get(); }
  TcxCustomGridViewData* ViewData() const { return FViewData.get(); }
  TcxCustomGridViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxCustomGridViewInfoCache* ViewInfoCache() const { return FViewInfoCache.get(); }
  TcxCustomGridOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior.get(); }
  TcxCustomGridOptionsData* OptionsData() const { return FOptionsData.get(); }
  TcxCustomGridOptionsSelection* OptionsSelection() const { return FOptionsSelection.get(); }
  TcxCustomGridOptionsView* OptionsView() const { return FOptionsView.get(); }
  TcxCustomGridBackgroundBitmaps* BackgroundBitmaps() const { return FBackgroundBitmaps.get(); }
  TcxCustomGridViewStyles* Styles() const { return FStyles.get(); }
  // Option objects register here for component notifications.
  void AddOptions(TcxCustomGridOptions* AOptions);
  void RemoveOptions(TcxCustomGridOptions* AOptions);
  // Told by the styles object.
  void StylesChanged();
  TcxGridSite* Site() const;

  // ---- linking
  TcxCustomGrid* Control() const;
  void SetControl(TComponent* Value) override;
  TcxGridLevel* Level() const { return FLevel; }
  virtual void SetLevel(TcxGridLevel* ALevel);
  TcxCustomGrid* StorageControl() const { return FStorageControl; }
  void SetName(const String& AValue) override;
  bool IsTransient() const { return FTransient; }
  // Shows the error box and aborts silently when the view cannot take the role.
  void ValidateMasterDetailRelationship(bool AIsMaster);

  // ---- state
  bool Focused() const;
  void SetFocused(bool AValue);
  bool IsPattern() const;
  bool IsDetail() const;
  bool IsMaster() const;
  TcxCustomGridView* MasterGridView() const;
  int MasterGridRecordIndex() const;
  int MasterRecordIndex() const;
  TcxCustomGridView* PatternGridView() { return FPatternGridView ? FPatternGridView : this; }
  int CloneCount() const { return static_cast<int>(FClones.size()); }
  TcxCustomGridView* Clones(int AIndex) const { return FClones.at(static_cast<size_t>(AIndex)); }
  bool IsUpdateLocked() const { return FLockCount > 0; }
  bool IsRestoring() const { return FIsRestoring; }
  bool IsSynchronizing() const { return FIsSynchronizing; }
  bool IsAssigningPattern() const { return FAssigningPattern; }
  lookandfeel::TcxLookAndFeel* LookAndFeel() const;
  lookandfeel::TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  // The view's own images, else its grid's; a change of its own list lays it out again.
  ui::TCustomImageList* Images() const;
  void SetImages(ui::TCustomImageList* AValue);
  bool Visible() { return GetVisible(); }
  bool Changeable() { return GetChangeable(); }
  bool IsControlFocused();
  // A pass of layout or painting asks IsControlFocused for every cell;
  // nothing in it moves the focus, so the answer is taken once per pass.
  class ControlFocusPass {
   public:
    explicit ControlFocusPass(TcxCustomGridView* AView) : view_(AView) {
      if (view_->controlFocusPasses_ == 0) view_->controlFocusKept_ = view_->IsControlFocused();
      ++view_->controlFocusPasses_;
    }
    ~ControlFocusPass() { --view_->controlFocusPasses_; }
    ControlFocusPass(const ControlFocusPass&) = delete;
    ControlFocusPass& operator=(const ControlFocusPass&) = delete;

   private:
    TcxCustomGridView* view_;
  };
  bool IsControlLocked() { return GetIsControlLocked(); }
  bool HasAsMaster(TcxCustomGridView* AView) const;
  bool HasAsClone(TcxCustomGridView* AView) const;
  bool GetSynchronization() const;
  void SetSynchronization(bool AValue);

  // ---- changes
  // Takes the change; answers whether it was accepted.
  virtual bool Changed(std::unique_ptr<TcxCustomGridChange> AChange);
  bool LayoutChanged(bool AGridViewOnly = true);
  bool SizeChanged(bool AUpdateGridViewOnly = false, bool AKeepMaster = false);
  // While only the settings of another view are copied.
  bool IsAssigningSettings() const { return FAssigningSettings; }
  bool ViewChanged();
  bool ViewChanged(const TRect& R);
  bool ViewChanged(core::TcxRegion* ARegion);
  void BoundsChanged(bool AUpdateGridViewOnly = false, bool AKeepMaster = false);
  void Changed(TcxGridViewChangeKind AChangeKind);
  void Invalidate(bool AHardUpdate = false);
  // Changes that only set the widths of items, made between BeginWidthChange
  // and EndWidthChange (TcxGridWidthChangeScope): a layout that follows only
  // such changes lets the rows keep the cells of their records as they were
  // laid out and move them. Any other change, a notification of the data or
  // a layout asked for directly, lays every cell out anew.
  void BeginWidthChange() { ++FWidthChangeDepth; }
  void EndWidthChange() { --FWidthChangeDepth; }
  // Whether only widths changed since the last layout; the answer starts the
  // account of the next one.
  bool TakeOnlyWidthsChanged();
  // The answer TakeOnlyWidthsChanged would give now, the account left as it is.
  bool OnlyWidthsChangePending() const { return FWidthChangePending && !FContentChangePending; }
  // Whether the layout that took that answer was asked for by changes of
  // widths alone: every other change since the one before repainted what it
  // changed itself, so the picture changed only where the widths did.
  bool LaidOutForWidthsAlone() const { return FLaidOutForWidthsAlone; }
  // The answer LaidOutForWidthsAlone will give after the next layout, asked before it.
  bool WidthsAloneLayoutPending() const { return FWidthChangePending && !FOtherLayoutPending; }
  // Whether nothing but widths changed since the layout before the last one:
  // no focus, selection, repaint or record change came in between, so a cell
  // whose column kept its place and width shows what it showed.
  bool LaidOutForWidthsOnly() const { return FLaidOutForWidthsOnly; }
  // Something other than a width changed: the next layout is a whole one.
  void NoteContentChange() {
    FOtherChangePending = true;
    FContentChangePending = true;
  }
  // The data controller's notifications (a sort, a filter, other records):
  // the layouts they ask for change the rows and what tells of the data, not
  // the view's own settings.
  void BeginDataNotification() { ++FDataNotificationDepth; }
  void EndDataNotification() { --FDataNotificationDepth; }
  // Whether the layout that took TakeOnlyWidthsChanged's answer was asked
  // for by the data controller's notifications alone.
  bool LaidOutForDataAlone() const { return FLaidOutForDataAlone; }
  // The answer LaidOutForDataAlone will give after the next layout, asked before it.
  bool DataAloneLayoutPending() const {
    return FOtherLayoutPending && !FLayoutBeyondDataPending && !FWidthChangePending;
  }

  // ---- update bracket
  void BeginUpdate(lookandfeel::TcxLockedStateImageShowingMode AMode =
                       lookandfeel::TcxLockedStateImageShowingMode::lsimNever);
  void EndUpdate();
  void CancelUpdate();
  // Queued while the view is update-locked, played when it unlocks.
  void AddNotification(std::unique_ptr<TObject> AObject);
  int NotificationCount() const { return FNotifications.Count(); }
  TObject* GetNotification(int Index) const { return FNotifications.GetItem(Index); }
  void NotifyControllerAboutChange();
  // The open customization form lists the view's state again.
  void RefreshCustomizationForm();

  // ---- clones
  void AddClone(TcxCustomGridView* AClone);
  void RemoveClone(TcxCustomGridView* AClone);
  void AssignPattern(TcxCustomGridView* AView);
  void Assign(rtl::TPersistent* ASource) override;
  void Synchronize(bool ACheckUpdateLock);
  void Synchronize(TcxCustomGridView* AView);
  void CheckSynchronizationAssignNeeded();
  bool SynchronizationAssignNeeded() const { return FSynchronizationAssignNeeded; }

  // ---- what the site holds for the view: its drag mode, popup menu and events
  ui::TDragMode DragMode() const;
  void SetDragMode(ui::TDragMode AValue);
  rtl::TComponent* PopupMenu() const;
  void SetPopupMenu(rtl::TComponent* AValue);
  rtl::TNotifyEvent OnDblClick() const;
  void SetOnDblClick(const rtl::TNotifyEvent& AValue);
  ui::TDragDropEvent OnDragDrop() const;
  void SetOnDragDrop(const ui::TDragDropEvent& AValue);
  ui::TDragOverEvent OnDragOver() const;
  void SetOnDragOver(const ui::TDragOverEvent& AValue);
  ui::TEndDragEvent OnEndDrag() const;
  void SetOnEndDrag(const ui::TEndDragEvent& AValue);
  ui::TKeyEvent OnKeyDown() const;
  void SetOnKeyDown(const ui::TKeyEvent& AValue);
  ui::TKeyPressEvent OnKeyPress() const;
  void SetOnKeyPress(const ui::TKeyPressEvent& AValue);
  ui::TKeyEvent OnKeyUp() const;
  void SetOnKeyUp(const ui::TKeyEvent& AValue);
  ui::TMouseEvent OnMouseDown() const;
  void SetOnMouseDown(const ui::TMouseEvent& AValue);
  rtl::TNotifyEvent OnMouseEnter() const;
  void SetOnMouseEnter(const rtl::TNotifyEvent& AValue);
  rtl::TNotifyEvent OnMouseLeave() const;
  void SetOnMouseLeave(const rtl::TNotifyEvent& AValue);
  ui::TMouseMoveEvent OnMouseMove() const;
  void SetOnMouseMove(const ui::TMouseMoveEvent& AValue);
  ui::TMouseEvent OnMouseUp() const;
  void SetOnMouseUp(const ui::TMouseEvent& AValue);
  ui::TMouseWheelEvent OnMouseWheel() const;
  void SetOnMouseWheel(const ui::TMouseWheelEvent& AValue);
  ui::TMouseWheelUpDownEvent OnMouseWheelDown() const;
  void SetOnMouseWheelDown(const ui::TMouseWheelUpDownEvent& AValue);
  ui::TMouseWheelUpDownEvent OnMouseWheelUp() const;
  void SetOnMouseWheelUp(const ui::TMouseWheelUpDownEvent& AValue);
  ui::TStartDragEvent OnStartDrag() const;
  void SetOnStartDrag(const ui::TStartDragEvent& AValue);

  // ---- hit test
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  TcxCustomGridHitTest* GetHitTest(int X, int Y) { return GetHitTest(TPoint{X, Y}); }

  // ---- the data controller reports here
  virtual void UpdateControl(data::TcxUpdateControlInfo* AInfo);
  // Whether the data controller tells only of a move of the focus: that
  // changes no cell's content (cells note the focus their looks came from).
  static bool TellsOfFocusAlone(data::TcxUpdateControlInfo* AInfo);

  // ---- storing (IcxStoredObject, IcxStoredParent)
  String GetObjectName() override;
  bool GetProperties(rtl::TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, rtl::Variant& AValue) override;
  void SetPropertyValue(const String& AName, const rtl::Variant& AValue) override;
  TObject* CreateChild(const String& AObjectName, const String& AClassName) override;
  void DeleteChild(const String& AObjectName, TObject* AObject) override;
  using lookandfeel::TcxControlChildComponent::GetChildren;
  void GetChildren(rtl::TStringList* AChildren) override {}
  // Restores the view from a storage (an INI file, the registry or AStorageStream).
  void RestoreFrom(const String& AStorageName, rtl::TStream* AStorageStream, core::TcxStorageType AStorageType,
                   bool AChildrenCreating, bool AChildrenDeleting, TcxGridStorageOptions AOptions,
                   const String& ARestoreViewName, const String& AOwnerName);
  // Stores the view into a storage, with the given options and view name.
  void StoreTo(const String& AStorageName, rtl::TStream* AStorageStream, core::TcxStorageType AStorageType,
               TcxGridStorageOptions AOptions, const String& ASaveViewName, const String& AOwnerName);
  TcxGridStorageOptions StorageOptions() const { return FStorageOptions; }
  int StoredVersion() const { return FStoredVersion; }
  const String& StoringName() const { return FStoringName; }
  void SetStoringName(const String& AValue) { FStoringName = AValue; }
  bool IsStoringNameMode() const { return !FStoringName.empty(); }
  using TStoredPropertiesEvent = rtl::Method<void(TObject* Sender, rtl::TStrings* AProperties)>;
  using TStoredPropertyValueEvent = rtl::Method<void(TObject* Sender, const String& AName, rtl::Variant& AValue)>;
  using TSetStoredPropertyValueEvent =
      rtl::Method<void(TObject* Sender, const String& AName, const rtl::Variant& AValue)>;
  using TInitStoredObjectEvent = rtl::Method<void(TObject* Sender, TObject* AObject)>;
  void SetOnGetStoredProperties(const TStoredPropertiesEvent& A) { FOnGetStoredProperties = A; }
  void SetOnGetStoredPropertyValue(const TStoredPropertyValueEvent& A) { FOnGetStoredPropertyValue = A; }
  void SetOnSetStoredPropertyValue(const TSetStoredPropertyValueEvent& A) { FOnSetStoredPropertyValue = A; }
  void SetOnInitStoredObject(const TInitStoredObjectEvent& A) { FOnInitStoredObject = A; }
  // Fired when the customization form opens or closes.
  const rtl::TNotifyEvent& OnCustomization() const { return FOnCustomization; }
  void SetOnCustomization(const rtl::TNotifyEvent& A) { FOnCustomization = A; }
  virtual void DoCustomization();

  // ---- the layout editor
  void AssignLayout(TcxCustomGridView*) override {}
  void BeforeEditLayout(TcxCustomGridView*) override {}
  bool IsLayoutChangeable() override { return true; }
  // AssignLayout inside the view's update bracket.
  void DoAssignLayout(TcxCustomGridView* ALayoutView) override;
  virtual bool HasLayoutCustomizationForm() { return false; }
  virtual bool ShowGridViewEditor() { return false; }
  // Opens the controller's customization.
  virtual void RunLayoutCustomizationForm();

  // ---- what the grid, levels and sites call
  virtual bool CanBeUsedAsDetail() { return true; }
  virtual bool CanBeUsedAsMaster() { return true; }
  virtual bool CanFocus();
  virtual bool CanGetHitTest();
  virtual bool CanTabStop();
  virtual void Deactivate() {}
  virtual void DestroyingSiteHandle() {}
  virtual void DetailDataChanged(TcxCustomGridView* ADetail) {}
  virtual void DetailVisibleChanged(TcxGridLevel* ADetailLevel, int APrevVisibleDetailCount,
                                    int AVisibleDetailCount) {}
  virtual void FocusChanged(bool AFocused);
  virtual bool GetChangeable();
  virtual bool GetCustomVisible(bool ALevelVisible);
  virtual bool GetIsControlFocused();
  virtual bool GetIsControlLocked();
  virtual bool GetResizeOnBoundsChange() { return false; }
  virtual bool GetVisible();
  virtual bool IsDetailVisible(TcxCustomGridView* AGridView) { return false; }
  virtual bool IsRecordPixelScrolling() { return false; }
  virtual void LookAndFeelChanged();
  virtual void SetTabStop(bool AValue);
  virtual lookandfeel::TScrollStyle GetSystemSizeScrollBars() { return lookandfeel::TScrollStyle::ssBoth; }
  virtual void ScrollContentByGesture(TScrollBarKind AScrollKind, int ADelta) {}
  virtual void RestoreDefaults() {}
  bool IsDestroyingView() const { return GetIsDestroying(); }
  // The grid it is stored with is its parent.
  bool HasParent() const override { return FStorageControl != nullptr; }
  rtl::TComponent* GetParentComponent() const override;
  void Loaded() override;
  // Only while the view's options ask for it.
  void ShowHourglassCursor();
  void HideHourglassCursor();

 protected:
  bool GetIsDestroying() const override;
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void InitDataController();
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual void BeforeAssign(TcxCustomGridView* ASource);
  virtual void DoAssign(TcxCustomGridView* ASource);
  virtual void AfterAssign(TcxCustomGridView* ASource);
  virtual void DoChanged(TcxGridViewChangeKind AChangeKind);
  virtual void DoStylesChanged() {}
  virtual TcxGridBackgroundBitmapsClass GetBackgroundBitmapsClass();
  virtual TcxGridOptionsBehaviorClass GetOptionsBehaviorClass();
  virtual TcxGridOptionsDataClass GetOptionsDataClass();
  virtual TcxGridOptionsSelectionClass GetOptionsSelectionClass();
  virtual TcxGridOptionsViewClass GetOptionsViewClass();
  virtual TcxGridViewStylesClass GetStylesClass();
  virtual void DoUnlockNotification(TObject* AObject) {}
  virtual void BeforeRestoring() {}
  virtual void AfterRestoring() { RestoringComplete(); }
  virtual void RestoringComplete() {}
  virtual bool HandleSetStoredPropertyValueError(core::TcxStorage* AStorage, const String& AName,
                                                 const rtl::Variant& AValue) {
    return false;
  }
  virtual void Init() {}
  virtual void LoadingComplete() { SizeChanged(false, false); }
  virtual void UpdateUnlocked();
  virtual TObject* CreateStoredObject(const String& AObjectName, const String& AClassName) { return nullptr; }
  virtual void InitChildComponent(TObject* AObject, const String& AName);
  virtual TcxGridControllerClass GetControllerClass() = 0;
  virtual TcxGridDataControllerClass GetDataControllerClass() = 0;
  virtual TcxGridPainterClass GetPainterClass() = 0;
  virtual TcxGridViewDataClass GetViewDataClass() = 0;
  virtual TcxGridViewInfoCacheClass GetViewInfoCacheClass() { return nullptr; }
  virtual TcxGridViewInfoClass GetViewInfoClass() = 0;

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

 private:
  int controlFocusPasses_ = 0;
  bool controlFocusKept_ = false;
  friend class TcxGridLevel;
  // Keeps the level link with a free notification, so that a level that goes first leaves none.
  void SetLevelLink(TcxGridLevel* ALevel);
  void UnlockNotifications();
  void ClearNotifications() { FNotifications.Clear(); }

  bool FAssigningPattern = false;
  bool FAssigningSettings = false;
  ui::TCustomImageList* FImages = nullptr;
  rtl::OwnedPtr<ui::TChangeLink> FImageChangeLink;
  std::vector<TcxCustomGridView*> FClones;
  bool FIsChangeNotificationForControllerNeeded = false;
  bool FIsRestoring = false;
  bool FIsSynchronizing = false;
  TcxGridLevel* FLevel = nullptr;
  TcxGridViewNotificationList FNotifications;
  bool FNotificationsAlive = false;
  std::vector<TcxCustomGridOptions*> FOptionsList;
  rtl::OwnedPtr<TcxCustomGridBackgroundBitmaps> FBackgroundBitmaps;
  rtl::OwnedPtr<TcxCustomGridOptionsBehavior> FOptionsBehavior;
  rtl::OwnedPtr<TcxCustomGridOptionsData> FOptionsData;
  rtl::OwnedPtr<TcxCustomGridOptionsSelection> FOptionsSelection;
  rtl::OwnedPtr<TcxCustomGridOptionsView> FOptionsView;
  rtl::OwnedPtr<TcxCustomGridViewStyles> FStyles;
  TcxCustomGridView* FPatternGridView = nullptr;
  TcxCustomGrid* FStorageControl = nullptr;
  TcxGridStorageOptions FStorageOptions;
  int FStoredVersion = 0;
  String FStoringName;
  bool FSynchronization = true;
  bool FSynchronizationAssignNeeded = false;
  bool FSynchronizationNeeded = false;
  bool FTransient = false;
  bool FInDestructor = false;
  int FLockCount = 0;
  int FWidthChangeDepth = 0;
  bool FWidthChangePending = false;
  bool FContentChangePending = false;
  // A layout asked for by a change other than of widths.
  bool FOtherLayoutPending = false;
  bool FLaidOutForWidthsAlone = false;
  // A change other than of widths, also one that repainted itself.
  bool FOtherChangePending = false;
  bool FLaidOutForWidthsOnly = false;
  int FDataNotificationDepth = 0;
  // A layout asked for other than by the data controller's notifications.
  bool FLayoutBeyondDataPending = false;
  bool FLaidOutForDataAlone = false;
  rtl::OwnedPtr<TcxCustomGridViewData> FViewData;
  rtl::OwnedPtr<TcxCustomGridViewInfo> FViewInfo;
  rtl::OwnedPtr<TcxCustomGridViewInfoCache> FViewInfoCache;
  rtl::OwnedPtr<TcxCustomGridController> FController;
  rtl::OwnedPtr<data::TcxCustomDataController> FDataController;
  rtl::OwnedPtr<TcxCustomGridPainter> FPainter;
  TStoredPropertiesEvent FOnGetStoredProperties;
  TStoredPropertyValueEvent FOnGetStoredPropertyValue;
  TSetStoredPropertyValueEvent FOnSetStoredPropertyValue;
  TInitStoredObjectEvent FOnInitStoredObject;
  rtl::TNotifyEvent FOnCustomization;
};

// ---- the site window ----------------------------------------------------------------------
class TcxGridSite : public TcxControl, public lookandfeel::IcxLockedStatePaint {
  RTL_CLASS(TcxGridSite, TcxControl)

 public:
  // A drag of this site started in another window (the customization
  // form's list): the site takes the mouse and runs it from here.
  void BeginDragAndDropFromOutside();
  using TcxControl::FinishDragAndDrop;
  // The site shows its part of the grid's locked-state picture.
  core::TcxBitmap* GetImage() override;
  ui::TWinControl* GetTopmostControl() override;
  bool PaintsLockedImage() override;
  explicit TcxGridSite(TcxCustomGridViewInfo* AViewInfo);
  ~TcxGridSite() override;

  TcxCustomGridViewInfo* ViewInfo() const { return FViewInfo; }
  TcxCustomGridView* GridView() const;
  TcxCustomGrid* Grid() const;
  bool GetLocked() const;
  // Parks the window at Left 30000, keeping its size.
  void HideWindow();
  void MoveWindow(const TRect& R);
  bool IsParked() const { return Left() == 30000; }
  void CheckClipping();
  bool IsWindowRegionAssigned() const { return FIsWindowRegionAssigned; }
  // No window stands on the site but its own scroll bars and size grip
  // (no editor, detail site or panel edit).
  bool HoldsOnlyScrollBars();
  bool BoundsChangedPending() const { return FBoundsChangedTimer != nullptr; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(ui::TWinControl* AValue) override;
  void SetFocus() override;
  // Designed with its grid (or, without one, with its view).
  bool IsDesigning() const override;
  // Gestures are the grid's: the site is no gesture target of its own.
  bool IsGestureTarget(win::HWND AWnd) override { return false; }
  bool AllowPan(TScrollBarKind AScrollKind) override;
  void BeginGestureScroll(const TPoint& APos) override;
  void EndGestureScroll() override;
  // APoint in the grid's client coordinates.
  bool IsPanArea(const TPoint& APoint) override;
  void InitTabStop();
  // Takes the sites off AParent before it frees its child controls.
  static void DetachSites(ui::TWinControl* AParent);
  bool IgnoreUpdateLock() const { return FIgnoreUpdateLock; }
  void SetIgnoreUpdateLock(bool AValue) { FIgnoreUpdateLock = AValue; }
  // A paint asked for while the site could not paint (the grid locked, the
  // view being laid out) leaves only the ground where the window takes its
  // area as painted: the area is kept and invalidated again once the site
  // can paint, whatever the layout at the lock's end repaints of its own.
  void RepaintSkippedArea() {
    if (skippedPaint_) InvalidateSkippedArea();
  }
  // The window's pixels moved by DX, DY inside AArea: a kept area moves
  // with them, as the window's own pending update does.
  void SkippedAreaScrolled(int DX, int DY, const TRect& AArea) {
    if (skippedPaint_) MoveSkippedArea(DX, DY, AArea);
  }
  // A content scroll by gesture went past its end by the deltas.
  void GestureOverpan(TScrollBarKind AScrollKind, int ADeltaX, int ADeltaY) {
    CheckOverpan(AScrollKind, 0, 0, 0, ADeltaX, ADeltaY);
  }

 protected:
  void WndProc(ui::TMessage& Message) override;
  void Dispatch(void* message) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void BeforeMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseLeave(ui::TControl* AControl) override;
  ui::TCursor GetCurrentCursor(int X, int Y) override;
  bool InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) override;
  void DoEnter() override;
  void DoExit() override;
  void DoCancelMode() override;
  bool MayFocus() override;
  bool GetIsFocused() override;
  bool CanFocusOnClick(int X, int Y) override;
  bool FocusWhenChildIsClicked(ui::TControl* AChild) override;
  void FocusChanged() override;
  bool CanDrag(int X, int Y) override;
  void DoStartDrag(std::unique_ptr<ui::TDragObject>& DragObject) override;
  void DragOver(rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) override;
  void DragDrop(rtl::TObject* Source, int X, int Y) override;
  void DoEndDrag(rtl::TObject* Target, int X, int Y) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  bool StartDragAndDrop(const TPoint& P) override;
  bool AllowAutoDragAndDropAtDesignTime(int X, int Y, ui::TShiftState Shift) override { return false; }
  bool CanCancelDragStartOnCaptureObjectClear() override;
  bool HasDragImages() override;
  ui::TSize GetDragImagesSize() override;
  void DrawDragImage(core::TcxCanvas* ACanvas, const TRect& R) override;
  // Moved since the last press: no drag starts.
  bool WasMovedOnMouseDown() const { return Left() != FLeftOnMouseDown || Top() != FTopOnMouseDown; }
  TRect GetClientBounds() override;
  TRect GetHScrollBarBounds() override;
  bool IsDoubleBufferedNeeded() override;
  // Not while the view is being laid out or hidden, nor while the grid is
  // locked unless the update asked to go through the lock.
  bool CanUpdateScrollBars() override;
  lookandfeel::TScrollStyle GetSystemSizeScrollBars() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  bool CanProcessScrollEvents(ui::TMessage& Message) override;
  bool IsPixelScrollBar(TScrollBarKind AKind) override;
  lookandfeel::TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override;
  bool CanScrollContentByGestureWithoutScrollBars() override;
  bool CheckOverpan(TScrollBarKind AScrollKind, int ANewDataPos, int AMinDataPos, int AMaxDataPos, int ADeltaX,
                    int ADeltaY) override;
  bool IsGestureHelperMessage(ui::TMessage& Message) override { return false; }
  bool IsGestureScrolling() override;
  bool IsScrollBarBasedGestureScroll(TScrollBarKind AScrollKind) override;
  void ScrollContentByGesture(TScrollBarKind AScrollKind, int ADelta) override;
  void DoPaint() override;
  // A new client size, from the window or from a scroll bar that came or
  // went, lays the view out again before the bars are updated.
  void BoundsChanged() override;
  bool UpdateMousePositionIfControlMoved() override { return false; }
  void DestroyWindowHandle() override;
  // Each size change of the window; a view's own site may take it further.
  virtual void UpdateSize();

 private:
  void PostBoundsChanged();
  void CancelPostBoundsChanged();
  void BoundsChangedTimerHandler(TObject* Sender);
  void SetRegion(const TRect& R);
  void ResetRegion();
  void NoteSkippedArea();
  void InvalidateSkippedArea();
  void MoveSkippedArea(int DX, int DY, const TRect& AArea);

  TcxCustomGridViewInfo* FViewInfo;
  std::unique_ptr<core::TcxRegion> skippedPaint_;
  rtl::OwnedPtr<core::TcxTimer> FBoundsChangedTimer;
  bool FIgnoreUpdateLock = false;
  bool FIsWindowRegionAssigned = false;
  int FLeftOnMouseDown = 0, FTopOnMouseDown = 0;
  int FLastClientWidth = 0, FLastClientHeight = 0;
};

// ---- view info and its cache ---------------------------------------------------------------
class TcxCustomGridViewInfo : public TcxGridViewHandler {
  RTL_CLASS(TcxCustomGridViewInfo, TcxGridViewHandler)

 public:
  explicit TcxCustomGridViewInfo(TcxCustomGridView* AGridView);
  ~TcxCustomGridViewInfo() override;
  void AfterConstruction() override;

  TcxGridSite* GetSite() const { return FSite.get(); }
  TcxGridDesignSelectorViewInfo* DesignSelectorViewInfo() const { return FDesignSelectorViewInfo.get(); }
  // Drops assigned client bounds and makes the owned cells again.
  void RecreateViewInfos();
  TRect Bounds{};
  bool Calculated() const { return !(Bounds.right <= Bounds.left || Bounds.bottom <= Bounds.top); }
  bool IsCalculating() const { return FIsCalculating; }
  bool VisibilityChanging() const { return FVisibilityChanging; }
  void MainCalculate(const TRect& ABounds);
  void Recalculate();
  int GetWidth(const TPoint& AMaxSize);
  int GetHeight(const TPoint& AMaxSize, bool& AFullyVisible);
  TRect ClientBounds();
  void SetClientBounds(const TRect& AValue);
  virtual TRect GetContentBounds() { return ClientBounds(); }
  virtual void AdjustClientBounds(TRect& R);
  virtual void GetHScrollBarBounds(TRect& R);
  core::TcxCanvas* GetCanvas() const;
  // The text height of AFont on the site's canvas, AFont selected into it.
  // Measured once per font description and device context until the view
  // infos are made anew: the headers, bands and rows of a layout ask for
  // the same few fonts again and again.
  int GetFontHeight(ui::TFont* AFont);
  virtual TColor GetBackgroundColor();
  // The part of the bounds the view paints over whole and opaque on every
  // paint, which the site need not fill first; empty when not sure.
  virtual TRect GetOpaqueBounds() { return TRect{}; }
  // The view's background picture, when it has one.
  virtual ui::TBitmap* GetBackgroundBitmap();
  void DoVisibilityChanged(bool AVisible);
  virtual bool GetAllowBoundsChangedNotification() { return !FIsCalculating && !FVisibilityChanging; }
  bool IsInternalUse();
  void SetIsInternalUse(bool AValue) { FIsInternalUse = AValue; }
  virtual bool GetVisible();
  virtual bool SiteCanBeClipped();
  virtual bool CanHideSite();
  virtual bool IsDoubleBufferedNeeded() { return false; }
  virtual void ControlFocusChanged() {}
  void UpdateMousePos();
  const TPoint& MousePos() const { return FMousePos; }
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  TcxCustomGridHitTest* GetHitTest(int X, int Y) { return GetHitTest(TPoint{X, Y}); }
  virtual void InitHitTest(TcxCustomGridHitTest* AHitTest);
  ui::TWinControl* GetSiteParent();
  bool AllowHideSite() const { return FAllowHideSite; }
  void SetAllowHideSite(bool AValue) { FAllowHideSite = AValue; }
  // A layout of the whole grid repaints only what it changed of a view it
  // leaves in place: the view notes what it shows before the layout and
  // invalidates what changed after it. False: the view cannot tell, and the
  // caller repaints its whole site with the windows on it.
  virtual void NoteLayout();
  virtual bool InvalidateLayoutChanges();

 protected:
  // Whether the noted layout left the site in place with the same client
  // area (its scroll bars shown as they were) and nothing but its scroll
  // bars on it; the note is used up.
  bool TakeLayoutKeptSite();
  virtual void CreateViewInfos();
  virtual void DestroyViewInfos();
  virtual TcxGridSiteClass GetSiteClass();
  virtual int GetBottomNonClientHeight();
  virtual int GetRightNonClientWidth();
  virtual void AfterCalculating();
  virtual void BeforeCalculating() { UpdateMousePos(); }
  // Places the design selector, when there is one.
  virtual void Calculate();
  virtual TRect CalculateClientBounds() { return Bounds; }
  virtual TPoint GetDesignSelectorPos() { return TPoint{Bounds.left, Bounds.top}; }
  virtual int CalculateHeight(const TPoint& AMaxSize, bool& AFullyVisible);
  virtual int CalculateWidth(const TPoint& AMaxSize);
  virtual bool CanCheckCoordinates();
  virtual TcxCustomGridHitTest* DoGetHitTest(const TPoint& P);
  virtual void VisibilityChanged(bool AVisible);

 private:
  rtl::OwnedPtr<TcxGridSite> FSite;
  rtl::OwnedPtr<TcxGridDesignSelectorViewInfo> FDesignSelectorViewInfo;
  TRect FClientBounds{};
  bool FClientBoundsAssigned = false;
  bool FAllowCheckCoordinates = true;
  bool FAllowHideSite = true;
  bool FIsCalculating = false;
  bool FSizeCalculating = false;
  bool FVisibilityChanging = false;
  bool FIsInternalUse = false;
  TPoint FMousePos{};
  bool FLayoutNoted = false;
  TRect FNotedSiteBounds{};
  TRect FNotedClientBounds{};
  struct MeasuredFont {
    gdi::HDC DC;
    gdi::LOGFONTW Font;
    int Height;
  };
  std::vector<MeasuredFont> FFontHeights;
};

class TcxCustomGridViewInfoCacheItem : public TObject {
  RTL_CLASS(TcxCustomGridViewInfoCacheItem, TObject)

 public:
  TcxCustomGridViewInfoCacheItem(TcxCustomGridViewInfoCache* AOwner, int AIndex) : FIndex(AIndex), FOwner(AOwner) {}
  virtual void UnassignValues(bool AKeepMaster) {}
  int Index() const { return FIndex; }
  TcxCustomGridViewInfoCache* Owner() const { return FOwner; }

 protected:
  // A value was assigned: a cache that lists its assigned items lists this one.
  void ValuesAssigned();

 private:
  friend class TcxCustomGridViewInfoCache;
  int FIndex;
  TcxCustomGridViewInfoCache* FOwner;
  bool FListedAssigned = false;
};

// One slot per record, items made on first use. The made ones are listed
// beside the slots, so that clearing visits only them however many records
// the view has.
class TcxCustomGridViewInfoCache : public TcxGridViewHandler {
  RTL_CLASS(TcxCustomGridViewInfoCache, TcxGridViewHandler)

 public:
  using TcxGridViewHandler::TcxGridViewHandler;
  ~TcxCustomGridViewInfoCache() override;
  int Count() const { return static_cast<int>(FItems.size()); }
  void SetCount(int AValue);
  TcxCustomGridViewInfoCacheItem* Items(int AIndex);
  // The item when it was made; none is made.
  TcxCustomGridViewInfoCacheItem* FindItem(int AIndex) const;
  int MadeCount() const { return static_cast<int>(FMadeItems.size()); }
  // The items holding a value assigned since the values were last
  // unassigned, in a cache that lists them (0 in one that does not).
  int AssignedCount() const { return static_cast<int>(FAssignedItems.size()); }
  virtual void UnassignValues(bool AKeepMaster);

 protected:
  virtual TcxCustomGridViewInfoCacheItem* CreateItem(int AIndex) = 0;
  // Whether every value its items hold is assigned through ValuesAssigned:
  // unassigning then visits only the items listed since the last time, not
  // every item made (a view scrolled far has made one for each record seen).
  virtual bool ListsAssignedItems() const { return false; }

 private:
  friend class TcxCustomGridViewInfoCacheItem;
  void FreeItems();
  std::vector<TcxCustomGridViewInfoCacheItem*> FItems;  // owned through FMadeItems
  std::vector<std::unique_ptr<TcxCustomGridViewInfoCacheItem>> FMadeItems;
  std::vector<TcxCustomGridViewInfoCacheItem*> FAssignedItems;
  bool FUnassigningValues = false;
};

// ---- cell view infos -----------------------------------------------------------------------
using core::TcxAlignmentVert;
using core::TcxBorder;
using core::TcxBorders;
using TcxAlignmentHorz = ui::TAlignment;

// Each cell names the painter made for it per paint. A painter is built in
// place, in room the painting cell keeps on its stack: painting a screen of
// cells allocates nothing for them.
inline constexpr size_t cxGridCellPainterMaxSize = 8 * sizeof(void*);
struct TcxGridCellPainterStorage {
  alignas(std::max_align_t) unsigned char Bytes[cxGridCellPainterMaxSize];
};
using TcxGridCellPainterClass = TcxCustomGridCellPainter* (*)(TcxGridCellPainterStorage&, core::TcxCanvas*,
                                                              TcxCustomGridCellViewInfo*);
template <class T>
TcxCustomGridCellPainter* MakeGridCellPainter(TcxGridCellPainterStorage& AStorage, core::TcxCanvas* ACanvas,
                                              TcxCustomGridCellViewInfo* AViewInfo) {
  static_assert(sizeof(T) <= sizeof(AStorage.Bytes), "a cell painter holds references only");
  static_assert(alignof(T) <= alignof(TcxGridCellPainterStorage));
  return ::new (static_cast<void*>(AStorage.Bytes)) T(ACanvas, AViewInfo);
}

class TcxCustomGridCellViewInfo : public TObject, public lookandfeel::IcxMouseTrackingCaller2 {
  RTL_CLASS(TcxCustomGridCellViewInfo, TObject)

 public:
  TcxCustomGridCellViewInfo() = default;
  ~TcxCustomGridCellViewInfo() override;

  // What a layout that keeps the cell reads of it (its place, borders and
  // states) lies together at its start; what it shows comes after.
  TRect Bounds{};

 private:
  TcxBorders FBorders;
  TcxGridCellState FState = TcxGridCellState::gcsNone;
  bool FVisible = true;
  bool FCalculated = false;
  bool FParamsCalculated = false;
  bool FCalculatingParams = false;
  bool FIsDestroying = false;

 public:
  bool MultiLine = false;
  bool MultiLinePainting = false;

 private:
  TcxCustomGridHitTest* FLinkedHitTest = nullptr;

 public:
  // The look and the text, read by a layout that keeps the cell's look,
  // follow on one cache line; the geometry a full layout alone works out
  // comes after them.
  core::TcxViewParams Params{};

 private:
  String FText;

 public:

  // ---- geometry
  TRect ClientBounds();
  TRect ContentBounds();
  int ContentWidth() { const TRect r = ContentBounds(); return r.right - r.left; }
  int ContentHeight() { const TRect r = ContentBounds(); return r.bottom - r.top; }
  int GetBorderSize(TcxBorder ASide) { return FBorders.contains(ASide) ? GetBorderWidth(ASide) : 0; }
  virtual TRect GetBorderBounds(TcxBorder ASide);
  virtual TRect GetTextAreaBounds();
  TRect GetBounds();
  virtual bool HasPoint(const TPoint& P);
  virtual bool HasHitTestPoint(const TPoint& P) { return HasPoint(P); }
  virtual int GetBestFitWidth();
  virtual void Offset(int DX, int DY);
  void DoOffset(int DX, int DY);
  virtual int GetWidth() { return Bounds.right - Bounds.left; }
  virtual int GetHeight() { return Bounds.bottom - Bounds.top; }
  virtual void SetWidth(int W) { Bounds.right = Bounds.left + W; }
  virtual void SetHeight(int H) { Bounds.bottom = Bounds.top + H; }
  virtual int GetCellHeight(int ATextHeight) { return ATextHeight + 2 * cxGridCellTextOffset; }
  // The height for the cell's text: measured for a cell of several lines,
  // else the font's height on the view's canvas.
  int GetTextCellHeight(TcxCustomGridViewInfo* AGridViewInfo);

  // ---- text
  const String& Text() const { return FText; }
  TcxAlignmentHorz AlignmentHorz() const { return FAlignmentHorz; }
  TcxAlignmentVert AlignmentVert() const { return FAlignmentVert; }
  TcxBorders Borders() const { return FBorders; }
  virtual int GetTextAttributes(bool AForPainting);
  int CalculateTextWidth(int AAngle = 0);
  int TextWidth() { return CalculateTextWidth(0); }
  int TextWidthWithOffset() { return TextWidth() + 2 * cxGridCellTextOffset; }
  int CalculateTextHeight(bool AForPainting, int AAngle = 0);
  int TextHeight() { return CalculateTextHeight(false); }
  int TextHeightWithOffset() { return TextHeight() + 2 * cxGridCellTextOffset; }
  TRect GetTextBounds(bool AHorizontal, bool AVertical);
  TRect TextBounds() { return GetTextBounds(true, true); }

  // ---- params and calculation
  void CalculateParams();
  void CalculateParamsNeeded() { FParamsCalculated = false; }
  bool Calculated() const { return FCalculated; }
  virtual void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1);
  void Calculate(const TRect& ABounds);
  virtual void BeforeRecalculation();
  void Recalculate();
  void Update();
  void Invalidate();

  // ---- state and mouse
  TcxGridCellState State() const { return FState; }
  void SetState(TcxGridCellState AValue);
  virtual TcxGridCellState GetActualState() { return FState; }
  virtual lookandfeel::TcxButtonState GetButtonState() { return GridCellStateToButtonState(GetActualState()); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }
  virtual bool GetHotTrack() { return GetIsCheck(); }
  virtual bool GetIsCheck() { return false; }
  virtual bool MouseDown(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift);
  virtual bool MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift);
  virtual bool MouseUp(TcxCustomGridHitTest* AHitTest, ui::TMouseButton AButton, ui::TShiftState AShift);
  void MouseLeave() override;
  bool PtInCaller(const TPoint& APoint) override { return HasPoint(APoint); }
  virtual void DoCancelMode() { SetState(TcxGridCellState::gcsNone); }
  bool GetMouseCapture();
  void SetMouseCapture(bool AValue);
  virtual bool HasMouse(TcxCustomGridHitTest* AHitTest);

  // ---- hit test
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  TcxCustomGridHitTest* LinkedHitTest() const { return FLinkedHitTest; }
  void SetLinkedHitTest(TcxCustomGridHitTest* AHitTest);

  virtual TcxControl* GetControl() { return nullptr; }
  virtual core::TcxCanvas* GetCanvas() = 0;

  // ---- painting
  // Paints the cell through a painter of its class on ACanvas (none: its own).
  void Paint(core::TcxCanvas* ACanvas = nullptr);
  virtual TcxGridCellPainterClass GetPainterClass();
  virtual bool GetIsVisibleForPainting() { return FVisible; }
  virtual TRect GetAreaBoundsForPainting() { return Bounds; }
  virtual String GetTextForPainting() { return FText; }
  virtual bool GetTransparent() { return GetBackgroundBitmap() != nullptr; }
  virtual ui::TBitmap* GetBackgroundBitmap() { return Params.Bitmap; }
  virtual bool HasBackground() { return true; }
  virtual TColor GetBorderColor(TcxBorder ASide) { return ui::clDefault; }
  virtual core::TcxRotationAngle GetDrawTextRotationAngle() { return core::ra0; }
  virtual bool GetIsDesignSelected() { return false; }
  virtual TRect GetDesignSelectionBounds() {
    return TRect{Bounds.left + 1, Bounds.top + 1, Bounds.right - 1, Bounds.bottom - 1};
  }
  virtual int GetDesignSelectionWidth() { return 2; }
  // The user's drawing: whether it drew the whole cell, or its background.
  bool DoCustomDraw(core::TcxCanvas* ACanvas);
  bool DoCustomDrawBackground(core::TcxCanvas* ACanvas);
  // Whether a handler may draw the cell or its background (and change its look).
  bool MayBeCustomDrawn() { return HasCustomDraw() || HasCustomDrawBackground(); }
  // Around the user's drawing, which may change the look.
  virtual void SaveParams();
  virtual void RestoreParams();

 protected:
  // Drops what others hold of the cell (object links, the hit test, mouse
  // tracking and capture): as it goes, or as it is kept to show another record.
  void ReleaseOutsideReferences();
  // Back to the state of a cell never laid out (no bounds, params, text or
  // hot state), for a cell kept to show another record.
  void ForgetLayout();
  // For a cell that keeps its params and text through a layout: out of the
  // layout until it is placed again.
  void SetCalculated(bool AValue) { FCalculated = AValue; }
  virtual bool HasCustomDraw() { return false; }
  virtual bool HasCustomDrawBackground() { return false; }
  virtual bool CustomDraw(core::TcxCanvas* ACanvas) { return false; }
  virtual bool CustomDrawBackground(core::TcxCanvas* ACanvas) { return false; }
  virtual void BeforeCustomDraw(core::TcxCanvas* ACanvas) { ACanvas->SetParams(Params); }
  virtual void AfterCustomDraw(core::TcxCanvas* ACanvas);
  virtual void AfterCalculateBounds();
  virtual TRect CalculateClientBounds();
  virtual TRect CalculateContentBounds() { return ClientBounds(); }
  virtual int CalculateHeight() { return Bounds.bottom - Bounds.top; }
  virtual int CalculateWidth() { return Bounds.right - Bounds.left; }
  virtual bool CaptureMouseOnPress() { return false; }
  virtual void Click() {}
  virtual void DoCalculateParams();
  virtual void DoInvalidate();
  virtual TcxAlignmentHorz GetAlignmentHorz() { return ui::TAlignment::taLeftJustify; }
  virtual TcxAlignmentVert GetAlignmentVert() { return TcxAlignmentVert::vaTop; }
  virtual TRect GetAreaBounds() { return TRect{}; }
  virtual TRect GetRealBounds() { return Bounds; }
  virtual TcxBorders GetBorders() { return {}; }
  virtual int GetBorderWidth(TcxBorder ASide) { return 0; }
  virtual bool GetMultiLine() { return false; }
  virtual bool GetMultiLinePainting() { return MultiLine; }
  virtual bool GetShowEndEllipsis() { return false; }
  virtual String GetText() { return String(); }
  virtual void GetViewParams(core::TcxViewParams& AParams) {}
  virtual bool GetVisibleForHitTest() { return FVisible; }
  virtual const rtl::ClassInfo* GetHitTestClass() { return nullptr; }
  // The shared instance of the cell's hit-test class.
  virtual TcxCustomGridHitTest* GetHitTestInstance() { return nullptr; }
  virtual void InitHitTest(TcxCustomGridHitTest* AHitTest);
  virtual bool InvalidateOnStateChange() { return true; }
  virtual void StateChanged(TcxGridCellState APrevState);
  virtual void BeforeStateChange() {}
  // For cells whose text is known only after their calculation.
  void SetText(const String& AValue) { FText = AValue; }

 private:
  TRect FClientBounds{};
  TRect FContentBounds{};
  TcxAlignmentHorz FAlignmentHorz = ui::TAlignment::taLeftJustify;
  TcxAlignmentVert FAlignmentVert = TcxAlignmentVert::vaTop;
  // Made by the first SaveParams: only cells the user's drawing reaches keep
  // their params over it.
  rtl::OwnedPtr<core::TcxViewParams> FSavedParams;
};

// A cell of a view's layout; adds hints.
class TcxCustomGridViewCellViewInfo : public TcxCustomGridCellViewInfo, public lookandfeel::IcxHintableObject {
  RTL_CLASS(TcxCustomGridViewCellViewInfo, TcxCustomGridCellViewInfo)

 public:
  explicit TcxCustomGridViewCellViewInfo(TcxCustomGridViewInfo* AGridViewInfo) : FGridViewInfo(AGridViewInfo) {}
  // The hint it shows goes with it.
  ~TcxCustomGridViewCellViewInfo() override;
  // Hot tracking, then the hint the mouse asks for (or none).
  bool MouseMove(TcxCustomGridHitTest* AHitTest, ui::TShiftState AShift) override;
  void CheckHint(TcxCustomGridHitTest* AHitTest);
  bool IsHintAtMousePos() override { return false; }
  bool UseHintHidePause() override { return true; }
  TcxCustomGridViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TcxCustomGridView* GridView() const { return FGridViewInfo->GridView(); }
  core::TcxCanvas* GetCanvas() override { return FGridViewInfo->GetCanvas(); }
  TcxControl* GetControl() override;
  bool HasMouse(TcxCustomGridHitTest* AHitTest) override;
  // Takes the pointer's position afresh, so the new layout is hot-tracked
  // against where the pointer is now.
  void BeforeRecalculation() override;
  // Whether a hint is due for the mouse at AMousePos, with its text, text
  // rectangle and line mode.
  virtual bool NeedShowHint(const TPoint& AMousePos, String& AHintText, bool& AIsHintMultiLine,
                            TRect& ATextRect);
  virtual bool CanShowHint() { return false; }
  virtual String GetHintText() { return Text(); }
  virtual bool IsHintForText() { return true; }
  virtual bool IsHintMultiLine() { return MultiLinePainting; }
  virtual TRect GetHintTextRect(const TPoint&) { return GetTextAreaBounds(); }
  virtual TRect GetAreaBoundsForHint() { return GetAreaBounds(); }
  virtual TRect GetCellBoundsForHint() { return GetTextAreaBounds(); }
  TRect GetBoundsForHint();
  bool HasHintPoint(const TPoint& P) override;

 protected:
  // Closes the hint the cell shows, if any.
  void CancelOwnHint() { CancelOwnHint(FGridViewInfo); }
  // The same, asked of AGridViewInfo, the view info the cell belongs to,
  // that the caller holds (the cell's own field is then not read).
  void CancelOwnHint(TcxCustomGridViewInfo* AGridViewInfo);
  // A hot-tracking cell made under a resting pointer becomes hot at once
  // when this answers true.
  void AfterCalculateBounds() override;
  virtual bool EmulateMouseMoveAfterCalculate() { return false; }
  void DoInvalidate() override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;

 private:
  TcxCustomGridViewInfo* FGridViewInfo;
};

// The design-time corner of a view: a right triangle at its top-left, which
// selects the view in the designer. It exists only while the view is designed.
class TcxGridDesignSelectorViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_CLASS(TcxGridDesignSelectorViewInfo, TcxCustomGridViewCellViewInfo)

 public:
  explicit TcxGridDesignSelectorViewInfo(TcxCustomGridViewInfo* AGridViewInfo);
  ~TcxGridDesignSelectorViewInfo() override;
  void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  bool HasPoint(const TPoint& P) override;
  bool GetHotTrack() override { return true; }
  core::TcxRegion* Region() const { return FRegion.get(); }
  TcxGridCellPainterClass GetPainterClass() override;

 protected:
  int CalculateWidth() override { return 20; }
  int CalculateHeight() override { return 20; }
  void GetViewParams(core::TcxViewParams& AParams) override;
  const rtl::ClassInfo* GetHitTestClass() override { return &TcxGridDesignSelectorHitTest::classInfo(); }
  TcxCustomGridHitTest* GetHitTestInstance() override {
    return GridHitTests()->GetInstance<TcxGridDesignSelectorHitTest>();
  }

 private:
  rtl::OwnedPtr<core::TcxRegion> FRegion;
};

// Paints one cell for one paint: content (unless the user's drawing takes
// the cell), then the borders in the cell's own look, then the design
// selection on the cell's own canvas only.
class TcxCustomGridCellPainter : public TObject {
  RTL_CLASS(TcxCustomGridCellPainter, TObject)

 public:
  TcxCustomGridCellPainter(core::TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
      : FCanvas(ACanvas), FViewInfo(AViewInfo) {}
  core::TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridCellViewInfo* ViewInfo() const { return FViewInfo; }
  void MainPaint();
  // Fills R on ACanvas with the cell's background picture, when it has one.
  virtual bool DrawBackgroundHandler(core::TcxCanvas* ACanvas, const TRect& R);
  void DrawDesignSelection(core::TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo);

 protected:
  virtual void AfterPaint();
  virtual void BeforePaint() {}
  virtual bool CanDrawDesignSelection() { return true; }
  virtual void DoExcludeFromClipRect();
  virtual void DrawBackground();
  virtual void DrawBackground(const TRect& R);
  virtual void DrawBorder(TcxBorder ASide);
  virtual void DrawBorders();
  virtual void DrawContent();
  virtual void DrawText();
  virtual bool ExcludeFromClipRect() { return false; }
  virtual bool NeedsPainting();
  virtual void Paint();
  virtual void PrepareCanvasForDrawText() {}
  virtual void UnprepareCanvasForDrawText() {}
  void DoDrawDesignSelection();
  // Design selections go on the cell's own canvas, never on a foreign one
  // such as a drag image.
  bool IsMainCanvasInUse() { return FCanvas == FViewInfo->GetCanvas(); }

 private:
  core::TcxCanvas* FCanvas;
  TcxCustomGridCellViewInfo* FViewInfo;
};

// The selector's triangle in its colours with a small sign inside.
class TcxGridDesignSelectorPainter : public TcxCustomGridCellPainter {
  RTL_CLASS(TcxGridDesignSelectorPainter, TcxCustomGridCellPainter)

 public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

 protected:
  TcxGridDesignSelectorViewInfo* SelectorViewInfo() const {
    return static_cast<TcxGridDesignSelectorViewInfo*>(ViewInfo());
  }
  void DoExcludeFromClipRect() override;
  virtual void DrawSign(TColor AColor);
  bool ExcludeFromClipRect() override { return true; }
  void Paint() override;
};

}  // namespace grid
