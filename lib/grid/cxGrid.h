#pragma once
// The grid control: its root level, the views it holds, the active level and
// the focused view, the batches of changes it runs, its locked-state
// picture, and the small handlers of its own (controller, painter, view info
// with the top details site).
#include <memory>
#include <vector>

#include "lib/data/cxNavigator.h"
#include "lib/grid/cxGridCustomView.h"
#include "lib/grid/cxGridDetailsSite.h"
#include "lib/grid/cxGridLevel.h"
#include "lib/grid/forward.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/ui/image_list.h"
#include "platform/rtl/owned.h"

namespace grid {

// A grid sends this to itself when it gains the focus; a hosting layout item
// treats it like a focus message.
constexpr win::UINT CM_GRIDFOCUSED = 0x8067;

enum class TcxGridNotificationKind {
  gnkFocusedViewChanged, gnkFocusedRecordChanged, gnkRecordCountChanged, gnkContextMenu, gnkCustomization,
  gnkKeyDown
};
using TcxGridNotificationKinds = rtl::Set<TcxGridNotificationKind, 6>;

// What a key-down notification carries: listeners that take the key set the
// message's result.
class TcxGridKeyDownMessage : public TObject {
  RTL_CLASS(TcxGridKeyDownMessage, TObject)

 public:
  explicit TcxGridKeyDownMessage(ui::TMessage& AMessage) : Message(AMessage) {}
  ui::TMessage& Message;
};

// What a context-menu notification carries: whether the menu was asked for
// from the keyboard.
class TcxGridContextMenuRequest : public TObject {
  RTL_CLASS(TcxGridContextMenuRequest, TObject)

 public:
  explicit TcxGridContextMenuRequest(bool AFromKeyboard) : FromKeyboard(AFromKeyboard) {}
  bool FromKeyboard;
};

// Offers a context-menu request of AControl (a grid or one of its sites) to
// the grid's listeners when the control has no popup menu of its own;
// answers whether one took it.
bool cxGridOfferContextMenu(TcxCustomGrid* AGrid, TcxControl* AControl, const ui::TMessage& AMessage);

// A receiver of the grid's notifications.
class TcxCustomGridNotification {
 public:
  virtual ~TcxCustomGridNotification() = default;
  virtual TcxGridNotificationKinds NotificationKinds() = 0;
  virtual void Notify(TcxGridNotificationKind AKind, TObject* AData, bool& AHandled) = 0;
};

class TcxCustomGridHandler : public TObject {
  RTL_CLASS(TcxCustomGridHandler, TObject)

 public:
  explicit TcxCustomGridHandler(TcxCustomGrid* AControl) : FControl(AControl) {}
  TcxCustomGrid* Control() const { return FControl; }
  TcxCustomGridView* ActiveGridView() const;
  TcxCustomGridController* ActiveController() const;
  TcxGridViewInfo* ViewInfo() const;

 private:
  TcxCustomGrid* FControl;
};

class TcxCustomGridDragOpenInfo;

class TcxGridController : public TcxCustomGridHandler {
  RTL_CLASS(TcxGridController, TcxCustomGridHandler)

 public:
  using TcxCustomGridHandler::TcxCustomGridHandler;
  ~TcxGridController() override;

  // ---- drag opening: something dragged from outside rests over a level tab
  // Takes AInfo; an equal pending one keeps its wait running.
  void StartDragOpen(TcxCustomGridDragOpenInfo* AInfo);
  void StopDragOpen();
  virtual TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* AHitTest);
  bool IsDragOpenHitTest(TcxCustomGridHitTest* AHitTest, TcxCustomGridDragOpenInfo*& AInfo);
  virtual void DragOver(TObject* ASource, int X, int Y, ui::TDragState AState, bool& AAccept);
  virtual void EndDrag(TObject* ATarget, int X, int Y) { StopDragOpen(); }
  TcxCustomGridDragOpenInfo* DragOpenInfo() const { return FDragOpenInfo.get(); }
  core::TcxTimer* DragOpenTimer() const { return FDragOpenTimer.get(); }

  // Made on first request, and only while the grid is being designed.
  TcxCustomGridDesignController* DesignController();
  using TcxGridControlDesignControllerClass = TcxCustomGridDesignController* (*)(TcxCustomGrid*);
  virtual TcxGridControlDesignControllerClass GetDesignControllerClass();

  virtual void DoCancelMode();
  virtual void FocusChanged();
  virtual ui::TCursor GetCursor(int X, int Y) { return ui::crDefault; }
  virtual void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
  virtual void MouseMove(ui::TShiftState Shift, int X, int Y);
  virtual void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);

 private:
  void DragOpenTimerHandler(TObject* Sender);

  rtl::OwnedPtr<TcxCustomGridDesignController> FDesignController;
  rtl::OwnedPtr<TcxCustomGridDragOpenInfo> FDragOpenInfo;
  // One timer, switched off and on; its interval is read again after a stop.
  rtl::OwnedPtr<core::TcxTimer> FDragOpenTimer;
  bool FDragOpenIntervalNeeded = true;
};

class TcxGridPainter : public TcxCustomGridHandler {
  RTL_CLASS(TcxGridPainter, TcxCustomGridHandler)

 public:
  using TcxCustomGridHandler::TcxCustomGridHandler;
  core::TcxCanvas* Canvas() const;
  virtual void DrawDetailsSite();
  virtual void Invalidate(bool AInvalidateDetails);
  virtual void Invalidate(const TRect& R);
  virtual void Paint();
  // A layout of the whole grid repaints what it changed: the grid notes
  // what it shows before the layout, and after it invalidates its own
  // window only when the top details site changed, and of each site only
  // what the view says changed (all of a site its view cannot tell of).
  void NoteLayout();
  void InvalidateLayout();

 private:
  // The top details site as it stood: its bounds, frame, colours, strip
  // and the active view's window.
  struct DetailsSiteNote {
    TRect bounds{};
    TRect clientBounds{};
    int frameWidth = 0;
    TColor frameColor = 0;
    TColor bkColor = 0;
    bool tabs = false;
    TcxCustomGridView* activeView = nullptr;
    TRect activeSiteBounds{};
    friend bool operator==(const DetailsSiteNote&, const DetailsSiteNote&) = default;
  };
  DetailsSiteNote detailsSiteNow();
  DetailsSiteNote notedDetailsSite_{};
  bool detailsSiteNoted_ = false;
  // The sites whose views noted their layout; compared by address only.
  std::vector<TcxGridSite*> notedSites_;
};

// The details site at the top of the grid: it always fills the grid and
// shows the active level's view.
class TcxGridTopDetailsSiteViewInfo : public TcxCustomGridDetailsSiteViewInfo {
  RTL_CLASS(TcxGridTopDetailsSiteViewInfo, TcxCustomGridDetailsSiteViewInfo)

 public:
  TcxGridTopDetailsSiteViewInfo(TcxGridViewInfo* AGridViewInfo, TcxGridLevel* ALevel);
  int CalculateHeight() override { return GetMaxHeight(); }
  int CalculateWidth() override { return GetMaxWidth(); }
  bool SupportsTabAccelerators() override { return true; }
  void VisibilityChanged(bool AVisible) override;
  core::TcxCanvas* GetCanvas() override;
  TcxControl* GetContainer() override;
  TcxCustomGridDesignController* GetDesignController() override;
  int GetMasterRecord() override { return -1; }
  int GetMaxHeight() override;
  int GetMaxWidth() override;
  TcxCustomGridView* GetActiveGridView() override;
  TcxGridLevel* GetActiveLevel() override;
  void ChangeActiveTab(TcxGridLevel* ALevel, bool AFocusView) override;
  bool DetailHasData(TcxGridLevel* ALevel) override;

 private:
  TcxGridViewInfo* FGridViewInfo;
};

class TcxGridViewInfo : public TcxCustomGridHandler {
  RTL_CLASS(TcxGridViewInfo, TcxCustomGridHandler)

 public:
  explicit TcxGridViewInfo(TcxCustomGrid* AControl);
  ~TcxGridViewInfo() override;
  TcxGridTopDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSiteViewInfo.get(); }
  TRect Bounds() const;
  TRect ClientBounds() const { return Bounds(); }
  bool IsCalculating() const { return FIsCalculating; }
  void MainCalculate();
  virtual TcxCustomGridHitTest* GetHitTest(int X, int Y);

 protected:
  virtual void CreateViewInfos();
  virtual void DestroyViewInfos();
  virtual void Calculate();

 private:
  rtl::OwnedPtr<TcxGridTopDetailsSiteViewInfo> FDetailsSiteViewInfo;
  bool FIsCalculating = false;
};

class TcxGridLockedStateImageOptions : public lookandfeel::TcxLockedStateImageOptions {
  RTL_CLASS(TcxGridLockedStateImageOptions, lookandfeel::TcxLockedStateImageOptions)

 public:
  explicit TcxGridLockedStateImageOptions(TcxCustomGrid* AGrid);
  bool IsTextStored() const override;

 protected:
  ui::TFont* GetFont() override;

 private:
  TcxCustomGrid* FGrid;
};

class TcxGridLockedStatePaintHelper : public lookandfeel::TcxLockedStatePaintHelper {
  RTL_CLASS(TcxGridLockedStatePaintHelper, lookandfeel::TcxLockedStatePaintHelper)

 public:
  explicit TcxGridLockedStatePaintHelper(TcxCustomGrid* AGrid);

 protected:
  bool CanCreateLockedImage() override;
  bool DoPrepareImage() override;
  lookandfeel::TcxLockedStateImageOptions* GetOptions() override;
  TcxControl* GetControl() override;

 private:
  TcxCustomGrid* FGrid;
};

using TcxGridFocusedViewChangedEvent =
    rtl::Method<void(TcxCustomGrid* Sender, TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView)>;
using TcxGridLayoutChangedEvent = rtl::Method<void(TcxCustomGrid* Sender, TcxCustomGridView* AGridView)>;
using TcxGridActiveTabChangedEvent = rtl::Method<void(TcxCustomGrid* Sender, TcxGridLevel* ALevel)>;
// A detail tab of one master record changed: AData is that record's index.
using TcxGridActiveTabChangedExEvent =
    rtl::Method<void(TcxCustomGrid* Sender, TcxGridLevel* ALevel, int AData, bool& AHandled)>;
using TcxGridPrepareLockedStateImageEvent =
    rtl::Method<void(TcxCustomGrid* Sender, core::TcxBitmap32* AImage, bool& ADone)>;

class TcxCustomGrid : public TcxControl,
                      public lookandfeel::IcxChildComponentHost,
                      public lookandfeel::IcxLockedStatePaint,
                      public lookandfeel::IcxLockedStateFontChanged,
                      public data::IcxNavigator,
                      public data::IcxNavigatorRecordPosition {
  RTL_CLASS(TcxCustomGrid, TcxControl)

 public:
  explicit TcxCustomGrid(rtl::TComponent* AOwner);
  ~TcxCustomGrid() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // ---- levels and views
  TcxGridLevel* Levels() const { return FLevels; }
  TcxGridLevel* ActiveLevel() const { return FActiveLevel; }
  void SetActiveLevel(TcxGridLevel* ALevel);
  TcxCustomGridView* ActiveView() const;
  TcxCustomGridView* FocusedView() const { return FFocusedView; }
  void SetFocusedView(TcxCustomGridView* AView);
  int ViewCount() const { return static_cast<int>(FViews.size()); }
  TcxCustomGridView* Views(int AIndex) const { return FViews.at(static_cast<size_t>(AIndex)); }
  void AddView(TcxCustomGridView* AView);
  void RemoveView(TcxCustomGridView* AView);
  void AddChildComponent(lookandfeel::TcxControlChildComponent* AComponent) override;
  void RemoveChildComponent(lookandfeel::TcxControlChildComponent* AComponent) override;
  // A view of AViewClass owned by the grid's owner, attached to the grid.
  TcxCustomGridView* CreateView(rtl::ClassRef<TcxCustomGridView> AViewClass);
  template <class T>
  T* CreateView() {
    return static_cast<T*>(CreateView(rtl::ClassRef<TcxCustomGridView>::of<T>()));
  }
  void CheckFocusedView();
  void UpdateFocusing(bool AFocused);
  void RemoveFocus(bool AGoForward);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool AValue);
  bool IsDestroyingGrid() const { return IsDestroying() || InDestructor() || FDestroying; }

  // ---- changes
  void BeginUpdate(lookandfeel::TcxLockedStateImageShowingMode AMode =
                       lookandfeel::TcxLockedStateImageShowingMode::lsimNever);
  void EndUpdate();
  void CancelUpdate();
  using TcxControl::Changed;
  void Changed(std::unique_ptr<TcxCustomGridChange> AChange);
  void DestroyViewChanges(TcxCustomGridView* AView);
  bool UpdateLocked() const { return FUpdateLockCount > 0; }
  bool IsUpdating() const { return FProcessingDepth > 0; }
  int PendingChangeCount() const { return static_cast<int>(FChanges.size()); }
  virtual void LayoutChanged();
  virtual void SizeChanged();
  virtual bool UpdateOnRootViewDataChange();
  virtual void RootViewDataChanged();
  using TcxControl::Invalidate;
  void Invalidate(bool AHardUpdate);
  void DoLayoutChanged(TcxCustomGridView* AGridView);

  // ---- handlers
  TcxGridController* Controller() const { return FController.get(); }
  TcxGridPainter* Painter() const { return FPainter.get(); }
  TcxGridViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxGridLockedStateImageOptions* LockedStateImageOptions() const { return FLockedStateImageOptions.get(); }
  TcxGridLockedStatePaintHelper* LockedStatePaintHelper() const { return FLockedStatePaintHelper.get(); }

  // ---- settings and events
  bool DragOpening() const { return FDragOpening; }
  void SetDragOpening(bool AValue) { FDragOpening = AValue; }
  int DragOpeningWaitTime() const { return FDragOpeningWaitTime; }
  void SetDragOpeningWaitTime(int AValue) { FDragOpeningWaitTime = AValue < 0 ? 0 : AValue; }
  TcxGridLevelOptions* RootLevelOptions() const;
  // The images of the level tabs; a change of the list lays the grid out again.
  ui::TCustomImageList* Images() const { return FImages; }
  void SetImages(ui::TCustomImageList* AValue);
  TcxGridLevelTabs* LevelTabs() const { return FLevelTabs.get(); }
  void SetLevelTabs(TcxGridLevelTabs* AValue) { FLevelTabs->Assign(AValue); }
  void SetOnFocusedViewChanged(const TcxGridFocusedViewChangedEvent& A) { FOnFocusedViewChanged = A; }
  void SetOnLayoutChanged(const TcxGridLayoutChangedEvent& A) { FOnLayoutChanged = A; }
  void SetOnActiveTabChanged(const TcxGridActiveTabChangedEvent& A) { FOnActiveTabChanged = A; }
  void SetOnActiveTabChangedEx(const TcxGridActiveTabChangedExEvent& A) { FOnActiveTabChangedEx = A; }
  // A master row's active detail changed: the Ex handler first, then, unless
  // it handled it, the plain active-tab event.
  virtual void DoActiveTabChangedEx(TcxGridLevel* ALevel, int AData);
  void SetOnPrepareLockedStateImage(const TcxGridPrepareLockedStateImageEvent& A) { FOnPrepareLockedStateImage = A; }
  bool DoPrepareLockedStateImage(core::TcxBitmap32* AImage);

  // ---- notifications
  void AddNotification(TcxCustomGridNotification* AReceiver) { FNotifications.push_back(AReceiver); }
  void RemoveNotification(TcxCustomGridNotification* AReceiver);
  bool SendNotifications(TcxGridNotificationKind AKind, TObject* AData = nullptr);

  // Renames the views and levels named after the grid along with it.
  void SetName(const rtl::String& AName) override;
  // Streaming: the views the root owns, then its top levels.
  void GetChildren(rtl::TGetChildProc AProc, rtl::TComponent* ARoot) override;
  void SetChildOrder(rtl::TComponent* AChild, int AOrder) override;

  // A gesture over a site goes to the site; every window inside the grid is a target.
  core::IdxGestureClient* GetGestureClient(const TPoint& APoint) override;
  bool IsGestureTarget(win::HWND AWnd) override;

  // ---- the data navigator, answered by the focused view
  data::IcxNavigator* FocusedViewNavigator() const;
  bool IsActive() override;
  bool IsBof() override;
  bool IsEof() override;
  bool CanInsert() override;
  bool CanAppend() override;
  bool CanDelete() override;
  bool CanEdit() override;
  bool IsEditing() override;
  bool IsBookmarkAvailable() override;
  void ClearBookmark() override;
  void DoAction(int AButtonIndex) override;
  data::TcxNavigatorControlNotifier* GetNotifier() override { return FNavigatorNotifier.get(); }
  bool IsActionSupported(int AButtonIndex) override { return true; }
  int GetRecordIndex() override;
  int GetRecordCount() override;
  void RefreshNavigators() { FNavigatorNotifier->RefreshNavigatorButtons(); }

  // IcxLockedStatePaint, IcxLockedStateFontChanged
  core::TcxBitmap* GetImage() override { return FLockedStatePaintHelper->GetImage(); }
  ui::TWinControl* GetTopmostControl() override { return this; }
  bool PaintsLockedImage() override { return FLockedStatePaintHelper->PaintsImage(); }
  void FontChanged(ui::TFont* AFont) override { FLockedStateImageOptions->UpdateFont(AFont); }
  using TcxControl::FontChanged;

 protected:
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void DoActiveTabChanged(TcxGridLevel* ALevel);
  virtual void FocusedViewChanged(TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView);
  bool MayFocus() override { return false; }
  bool GetIsFocused() override;
  // Only on request: the grid's window paints into its top-level window's
  // surface, which reaches the screen once the queue is idle.
  bool IsDoubleBufferedNeeded() override;
  void DoPaint() override;
  void DoCancelMode() override;
  void FocusChanged() override;
  void Resize() override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void DragOver(rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) override;
  void DoEndDrag(rtl::TObject* Target, int X, int Y) override;
  ui::TCursor GetCurrentCursor(int X, int Y) override;
  void Loaded() override;
  void Dispatch(void* message) override;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;
  void LookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender, lookandfeel::TcxLookAndFeelValues AChangedValues) override;
  void TranslationChanged() override { SizeChanged(); }

 private:
  friend class TcxGridLevel;
  friend class TcxGridSite;
  void DoChange(std::unique_ptr<TcxCustomGridChange> AChange);
  void DoUpdate();
  TcxCustomGridView* GetAvailableView(TcxCustomGridView* AOldFocused);
  // The views' sites paint again what they could not paint while locked.
  void RepaintSkippedAreas();

  TcxGridLevel* FActiveLevel = nullptr;
  std::vector<std::unique_ptr<TcxCustomGridChange>> FChanges;
  rtl::OwnedPtr<TcxGridController> FController;
  rtl::OwnedPtr<data::TcxNavigatorControlNotifier> FNavigatorNotifier;
  bool FDragOpening = true;
  int FDragOpeningWaitTime = 800;
  ui::TCustomImageList* FImages = nullptr;
  rtl::OwnedPtr<ui::TChangeLink> FImagesChangeLink;
  rtl::OwnedPtr<TcxGridLevelTabs> FLevelTabs;
  TcxCustomGridView* FFocusedView = nullptr;
  bool FLastFocused = false;
  TcxGridLevel* FLevels = nullptr;  // owned (freed in the destructor)
  rtl::OwnedPtr<TcxGridLockedStateImageOptions> FLockedStateImageOptions;
  rtl::OwnedPtr<TcxGridLockedStatePaintHelper> FLockedStatePaintHelper;
  std::vector<TcxCustomGridNotification*> FNotifications;
  rtl::OwnedPtr<TcxGridPainter> FPainter;
  bool FTabStop = true;
  int FProcessingDepth = 0;
  int FUpdateLockCount = 0;
  rtl::OwnedPtr<TcxGridViewInfo> FViewInfo;
  std::vector<TcxCustomGridView*> FViews;
  bool FDestroying = false;
  TcxGridFocusedViewChangedEvent FOnFocusedViewChanged;
  TcxGridLayoutChangedEvent FOnLayoutChanged;
  TcxGridActiveTabChangedEvent FOnActiveTabChanged;
  TcxGridActiveTabChangedExEvent FOnActiveTabChangedEx;
  TcxGridPrepareLockedStateImageEvent FOnPrepareLockedStateImage;
};

// The published grid.
class TcxGrid : public TcxCustomGrid {
  RTL_CLASS(TcxGrid, TcxCustomGrid)

 public:
  using TcxCustomGrid::TcxCustomGrid;
};

class TcxGridRootLevel : public TcxGridLevel {
  RTL_CLASS(TcxGridRootLevel, TcxGridLevel)

 public:
  using TcxGridLevel::TcxGridLevel;

 protected:
  TcxGridLevelOptionsClass GetOptionsClass() override;
};

// Starts and stops the grid units in their order: the common unit (cursors,
// the view registry), the texts, the hit-test cache, the level's class
// registration and the filter dialogs' link to the list controls.
void cxGridUnitsStart();
void cxGridUnitsStop();

}  // namespace grid
