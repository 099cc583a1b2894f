#pragma once
// Container styles (the appearance of every editor: one style per state,
// each value assigned or taken from a shared style controller, else a
// default) and the container control that hosts an inner window inside a
// border drawn from those styles.
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/core/dxCoreClasses.h"
#include "lib/core/dxThemeManager.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/set.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/win/scrollinfo.h"
#include "platform/rtl/owned.h"

namespace lookandfeel {

using ui::TColor;

// ---- container styles ----------------------------------------------------------------------------
enum class TcxContainerStyleValue {
  csvBorderColor,
  csvBorderStyle,
  csvColor,
  csvEdges,
  csvFont,
  csvHotTrack,
  csvShadow,
  csvTextColor,
  csvTextStyle,
  csvTransparentBorder
};
inline constexpr int cxContainerStyleValueCount = 10;
using TcxContainerStyleValues = rtl::Set<TcxContainerStyleValue, cxContainerStyleValueCount>;

enum class TcxContainerStateItem { csNormal, csActive, csDisabled, csHotTrack };
using TcxContainerState = rtl::Set<TcxContainerStateItem, 4>;
enum class TcxContainerHotState { chsNoHotTrack, chsNormal, chsSelected };

// A style in direct access mode reads these instead of its own values.
struct TcxContainerStyleData {
  TColor Color = ui::clDefault;
  ui::TFont* Font = nullptr;
  TColor FontColor = ui::clDefault;
};

class TcxContainer;
class TcxContainerStyle;
class TcxStyleController;
class TcxContainerStyles;
using TcxContainerStyleChangedEvent = rtl::TNotifyEvent;

// The controller every normal style links to when it has no other. Nothing
// in this library sets it; an editor library may put its own there (and
// must clear it before freeing it).
extern TcxStyleController* cxContainerDefaultStyleController;
TcxStyleController* DefaultContainerStyleController();

class TcxContainerStyle : public core::TcxInterfacedPersistent {
  RTL_CLASS(TcxContainerStyle, core::TcxInterfacedPersistent)
  // The container keeps a value it synchronises from the control unassigned.
  friend class TcxContainer;

 public:
  TcxContainerStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle = nullptr,
                    TcxContainerStateItem AState = TcxContainerStateItem::csNormal);
  ~TcxContainerStyle() override;
  void Assign(rtl::TPersistent* Source) override;

  // A form stores what the style assigns itself, nothing it resolves from a
  // controller or a default; a state style stores only what its owner
  // publishes for that state.
  static void Published(rtl::PropTable<TcxContainerStyle>& p);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool IsBaseStyle() const { return FParentStyle == nullptr; }
  TcxContainerStyle* GetBaseStyle() { return IsBaseStyle() ? this : FParentStyle; }
  TcxContainerStyle* ParentStyle() const { return FParentStyle; }
  TcxContainerStateItem State() const { return FState; }
  bool DirectAccessMode() const { return FDirectAccessMode; }
  bool IsDestroying() const { return FIsDestroying; }
  // The container owning the style, if its owner is one.
  TcxContainer* Container() const;

  // ---- values (resolved: own, then the controller chain, then the default)
  TColor GetBorderColor();
  void SetBorderColor(TColor Value);
  TcxContainerBorderStyle GetBorderStyle();
  void SetBorderStyle(TcxContainerBorderStyle Value);
  virtual TColor GetColor();
  void SetColor(TColor Value);
  core::TcxBorders GetEdges();
  void SetEdges(core::TcxBorders Value);
  ui::TFont* GetFont();
  void SetFont(ui::TFont* Value);
  bool GetHotTrack();
  void SetHotTrack(bool Value);
  bool GetShadow();
  void SetShadow(bool Value);
  virtual TColor GetTextColor();
  void SetTextColor(TColor Value);
  virtual ui::TFontStyles GetTextStyle();
  void SetTextStyle(ui::TFontStyles Value);
  bool GetTransparentBorder();
  void SetTransparentBorder(bool Value);
  // The colour with the controller chain before the parent colour.
  virtual TColor GetStyleColor();
  // A copy of the font with the text colour and text style.
  ui::TFont* GetVisibleFont();

  TcxContainerStyleValues AssignedValues() const;
  // The border style the style has when none is assigned anywhere.
  TcxContainerBorderStyle GetDefaultBorderStyle() { return DefaultBorderStyle(); }
  void SetAssignedValues(TcxContainerStyleValues Value);
  virtual bool IsValueAssigned(TcxContainerStyleValue AValue);
  virtual void RestoreDefaults();
  bool GetStyleValue(const String& AName, TcxContainerStyleValue& AValue);
  virtual int GetStyleValueCount() { return cxContainerStyleValueCount; }
  virtual bool GetStyleValueName(TcxContainerStyleValue AValue, String& AName);
  bool IsExtendedStylePropertyPublished(const String& AName);
  virtual bool HasBorder();

  TcxLookAndFeel* LookAndFeel();
  void SetLookAndFeel(TcxLookAndFeel* Value);
  // Empty when linked to the default controller.
  TcxStyleController* StyleController();
  void SetStyleController(TcxStyleController* Value);
  // The linked controller, the default one included.
  TcxStyleController* ActiveStyleController();

  const TcxContainerStyleChangedEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const TcxContainerStyleChangedEvent& AValue) { FOnChanged = AValue; }

  virtual void ControllerChangedNotification(TcxStyleController* AStyleController);
  virtual void ControllerFreeNotification(TcxStyleController* AStyleController);

  TcxContainerStyleData StyleData;

 protected:
  virtual void Changed();
  virtual TColor DefaultBorderColor();
  virtual TcxContainerBorderStyle DefaultBorderStyle();
  virtual TColor DefaultColor();
  virtual TColor DefaultDisabledTextColor() { return ui::clBtnShadow; }
  virtual core::TcxBorders DefaultEdges() { return core::cxBordersAll; }
  virtual bool DefaultHotTrack() { return true; }
  virtual bool DefaultShadow() { return false; }
  virtual TColor DefaultTextColor();
  virtual ui::TFontStyles DefaultTextStyle();
  virtual bool DefaultTransparentBorder() { return true; }
  virtual void FontChanged(rtl::TObject* Sender);
  virtual TcxStyleController* GetDefaultStyleController() { return DefaultContainerStyleController(); }
  virtual TcxContainerStyleValues InternalGetNotPublishedExtendedStyleValues();
  void UpdateFont();
  // "IsFontAssigned": a font left at the defaults writes no value of its
  // own, so the stream says separately that the style assigns it.
  void DefineProperties(rtl::TFiler* Filer) override;

 private:
  // Whether the owner publishes the property for this style's state.
  bool IsPropertyPublished(const String& AName) const;
  // Stored predicates of the published values.
  template <TcxContainerStyleValue V>
  bool IsValueStored() const;
  bool IsLookAndFeelStored() const;
  bool IsStyleControllerStored() const;
  // The style on the controller chain that assigns AValue (this style
  // first), or null.
  TcxContainerStyle* FindAssigning(TcxContainerStyleValue AValue);
  bool IsParentColorUsed();
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) { Changed(); }
  void AddAssigned(TcxContainerStyleValue AValue);

  TColor FBorderColor = ui::clDefault;
  TcxContainerBorderStyle FBorderStyle = TcxContainerBorderStyle::cbsNone;
  core::TcxBorders FEdges = core::cxBordersAll;
  bool FHotTrack = true;
  bool FShadow = false;
  bool FTransparentBorder = true;
  bool FDirectAccessMode;
  int FFontAssignedValueLockCount = 0;
  bool FIsDestroying = false;
  rtl::OwnedPtr<TcxLookAndFeel> FLookAndFeel;
  bool FModified = false;
  TcxContainerStyle* FParentStyle = nullptr;
  TcxContainerStateItem FState;
  ui::TFontStyles FTextStyle;
  TColor FTextColor = ui::clDefault;
  TColor FColor = ui::clDefault;
  int FUpdateCount = 0;
  rtl::OwnedPtr<ui::TFont> FOwnFont;
  rtl::OwnedPtr<ui::TFont> FVisibleFont;
  TcxContainerStyleChangedEvent FOnChanged;
  TcxContainerStyleValues FAssignedValues;
  TcxStyleController* FStyleController = nullptr;
};

// The class of a container style: makes one for an owner, a parent style
// (none for the normal one) and a state.
using TcxContainerStyleClass = TcxContainerStyle* (*)(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                                      TcxContainerStyle* AParentStyle, TcxContainerStateItem AState);
TcxContainerStyle* CreateContainerStyle(rtl::TPersistent* AOwner, bool ADirectAccessMode,
                                        TcxContainerStyle* AParentStyle, TcxContainerStateItem AState);

// The normal, focused, disabled and hot styles of one owner.
class TcxContainerStyles {
 public:
  explicit TcxContainerStyles(rtl::TPersistent* AOwner, TcxContainerStyleClass AStyleClass = &CreateContainerStyle);
  ~TcxContainerStyles();
  TcxContainerStyles(const TcxContainerStyles&) = delete;
  TcxContainerStyles& operator=(const TcxContainerStyles&) = delete;

  TcxContainerStyle* Style(TcxContainerStateItem AState) const { return FStyles[int(AState)].get(); }
  void SetStyle(TcxContainerStateItem AState, TcxContainerStyle* AValue) { Style(AState)->Assign(AValue); }
  TcxContainerStyle* StyleNormal() const { return Style(TcxContainerStateItem::csNormal); }
  TcxContainerStyle* StyleFocused() const { return Style(TcxContainerStateItem::csActive); }
  TcxContainerStyle* StyleDisabled() const { return Style(TcxContainerStateItem::csDisabled); }
  TcxContainerStyle* StyleHot() const { return Style(TcxContainerStateItem::csHotTrack); }
  void SetOnChanged(const TcxContainerStyleChangedEvent& AEvent);

 private:
  rtl::OwnedPtr<TcxContainerStyle> FStyles[4];
};

// Owns four styles and lends their values to every container style linked
// to it.
class TcxStyleController : public core::TcxScalableComponent {
  RTL_CLASS(TcxStyleController, core::TcxScalableComponent)

 public:
  explicit TcxStyleController(rtl::TComponent* AOwner);
  ~TcxStyleController() override;

  TcxContainerStyles* Styles() const { return FStyles.get(); }
  TcxContainerStyle* Style() const { return FStyles->StyleNormal(); }
  TcxContainerStyle* StyleDisabled() const { return FStyles->StyleDisabled(); }
  TcxContainerStyle* StyleFocused() const { return FStyles->StyleFocused(); }
  TcxContainerStyle* StyleHot() const { return FStyles->StyleHot(); }
  // Setting a style copies the given one into it.
  void SetStyle(TcxContainerStyle* AValue) { Style()->Assign(AValue); }
  void SetStyleDisabled(TcxContainerStyle* AValue) { StyleDisabled()->Assign(AValue); }
  void SetStyleFocused(TcxContainerStyle* AValue) { StyleFocused()->Assign(AValue); }
  void SetStyleHot(TcxContainerStyle* AValue) { StyleHot()->Assign(AValue); }
  static void Published(rtl::PropTable<TcxStyleController>& p);
  // The normal style's own controller; setting it does nothing.
  TcxStyleController* FakeStyleController() { return Style()->StyleController(); }
  void SetFakeStyleController(TcxStyleController*) {}
  bool IsDestruction() const { return FIsDestruction; }
  const std::vector<TcxContainerStyle*>& Listeners() const { return FListeners; }

  const rtl::TNotifyEvent& OnStyleChanged() const { return FOnStyleChanged; }
  void SetOnStyleChanged(const rtl::TNotifyEvent& AValue) { FOnStyleChanged = AValue; }

  virtual void AddListener(TcxContainerStyle* AStyle);
  virtual void RemoveListener(TcxContainerStyle* AStyle);
  // Scales the fonts the styles assign (a form scaled by M / D).
  void ChangeScale(int M, int D) override;

 protected:
  // A descendant's controller holds styles of its own class.
  TcxStyleController(rtl::TComponent* AOwner, TcxContainerStyleClass AStyleClass);
  void Loaded() override;
  void Changed();

 private:
  void StyleChanged(rtl::TObject*) { Changed(); }

  bool FIsDestruction = false;
  std::vector<TcxContainerStyle*> FListeners;
  rtl::TNotifyEvent FOnStyleChanged;
  rtl::OwnedPtr<TcxContainerStyles> FStyles;
};

// ---- the container control --------------------------------------------------------------------
inline constexpr int cxContainerShadowWidth = 3;
inline constexpr TColor cxContainerShadowColor = ui::clBtnShadow;
// The point a refresh uses when the pointer is not over the container.
inline constexpr TPoint cxInvisiblePoint{-10000, -10000};
// Posted to itself: a short refresh, and the scroll bars' update.
inline constexpr win::UINT DXM_CONTAINERSHORTREFRESH = 0x807F;
inline constexpr win::UINT DXM_UPDATESCROLLBARS = 0x8080;
// Captures of this length or more are set after the window exists.
inline constexpr int cxContainerMaxCreateCaptionLength = 65536;

// The window region last given to the inner control: none (IsEmpty) while
// it lies wholly inside the container's client rectangle.
struct TcxContainerInnerControlBounds {
  bool IsEmpty = true;
  TRect Rect{};
  bool operator==(const TcxContainerInnerControlBounds& B) const {
    return IsEmpty == B.IsEmpty && (IsEmpty || Rect == B.Rect);
  }
};

// The size grip (the square between the two library scroll bars) last shown.
struct TcxContainerSizeGripData {
  TRect Bounds{};
  bool Visible = false;
};

class TcxContainerViewInfo {
 public:
  explicit TcxContainerViewInfo(TcxContainer* AOwner) : Owner(AOwner) {}
  virtual ~TcxContainerViewInfo() = default;

  // Copies the client rectangle of another container's view info.
  virtual void Assign(TcxContainerViewInfo* Source);
  // The part to repaint beyond the frame: none here; the caller frees it.
  virtual gdi::HRGN GetUpdateRegion();
  virtual void Paint(core::TcxCanvas* ACanvas) { InternalPaint(ACanvas); }
  virtual void UpdateStyle(TcxContainerStyle* AStyle);
  virtual void Offset(int DX, int DY);
  TColor BackgroundColor() const { return FBackgroundColor; }
  virtual void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }
  bool Calculated() const { return FCalculated; }
  void SetCalculated() { FCalculated = true; }

  TColor BorderColor = ui::clDefault;
  TRect BorderRect{};
  TcxContainerBorderStyle BorderStyle = TcxContainerBorderStyle::cbsNone;
  int BorderWidth = 0;
  TRect Bounds{};
  TRect ClientRect{};
  TcxContainerState ContainerState{TcxContainerStateItem::csNormal};
  core::TcxBorders Edges = core::cxBordersAll;
  TcxContainerHotState HotState = TcxContainerHotState::chsNormal;
  int NativePart = 0;
  int NativeState = 0;
  bool NativeStyle = false;
  // The theme class the native frame and background come from.
  core::TdxThemedObjectType ThemedObjectType = core::TdxThemedObjectType::totEdit;
  TcxContainer* Owner;
  TcxCustomLookAndFeelPainter* Painter = nullptr;
  bool Shadow = false;
  bool UseSkins = false;

 protected:
  virtual void DrawBorder(core::TcxCanvas* ACanvas, TRect R);
  // The style the painter draws the frame with.
  virtual TcxContainerBorderStyle GetContainerBorderStyle() { return BorderStyle; }
  virtual void InternalPaint(core::TcxCanvas* ACanvas);
  // The theme's frame around its content rectangle, the background inside.
  virtual void DrawNativeBackground(core::TcxCanvas* ACanvas);

 private:
  TColor FBackgroundColor = ui::clWindow;
  bool FCalculated = false;
};
using TcxContainerViewInfoClass = TcxContainerViewInfo* (*)(TcxContainer* AOwner);
TcxContainerViewInfo* CreateContainerViewInfo(TcxContainer* AOwner);
using TcxContainerStylesClass = TcxContainerStyles* (*)(rtl::TPersistent* AOwner, TcxContainerStyleClass AStyleClass);
TcxContainerStyles* CreateContainerStyles(rtl::TPersistent* AOwner, TcxContainerStyleClass AStyleClass);

class TcxContainer;
// What an inner control offers its container.
class IcxContainerInnerControl {
 public:
  virtual ui::TWinControl* GetControl() = 0;
  virtual TcxContainer* GetControlContainer() = 0;

 protected:
  ~IcxContainerInnerControl() = default;
};

// A mouse button of the library's own events.
enum class TcxMouseButton { cxmbNone, cxmbLeft, cxmbRight, cxmbMiddle };

// The background and text colours a painter gives an editor in one state.
struct TcxContainerColorSettings {
  TColor BackgroundColor = ui::clDefault;
  TColor TextColor = ui::clDefault;
};

class TcxContainer : public TcxControl, public IcxMouseTrackingCaller {
  RTL_CLASS(TcxContainer, TcxControl)
  friend class TcxContainerAccess;

 public:
  explicit TcxContainer(rtl::TComponent* AOwner);
  ~TcxContainer() override;
  // Builds the styles and the view info of a descendant's classes, now that
  // its virtual answers are known.
  void AfterConstruction() override;

  // ---- styles
  TcxContainerStyle* Style() const { return FStyles->StyleNormal(); }
  TcxContainerStyle* StyleDisabled() const { return FStyles->StyleDisabled(); }
  TcxContainerStyle* StyleFocused() const { return FStyles->StyleFocused(); }
  TcxContainerStyle* StyleHot() const { return FStyles->StyleHot(); }
  // Setting a style copies the given one into it.
  void SetStyle(TcxContainerStyle* AValue) { Style()->Assign(AValue); }
  void SetStyleDisabled(TcxContainerStyle* AValue) { StyleDisabled()->Assign(AValue); }
  void SetStyleFocused(TcxContainerStyle* AValue) { StyleFocused()->Assign(AValue); }
  void SetStyleHot(TcxContainerStyle* AValue) { StyleHot()->Assign(AValue); }
  static void Published(rtl::PropTable<TcxContainer>& p);
  TcxContainerStyle* ActiveStyle() { return GetActiveStyle(); }
  bool IsStylePropertyPublished(const String& APropertyName, bool AIsStateStyle);
  bool IsStyleAssigned(TcxContainerStyleValue AValue);

  // ---- the inner control
  ui::TWinControl* InnerControl() const { return FInnerControl; }
  void SetInnerControl(ui::TWinControl* Value);
  bool HasInnerControl() const { return FInnerControl != nullptr; }
  bool HasInnerControlHandle() const { return FInnerControl && FInnerControl->HandleAllocated(); }
  ui::TWinControl* GetActiveControl() { return FInnerControl ? FInnerControl : this; }
  // The window region last given to the inner control.
  const TcxContainerInnerControlBounds& InnerControlBounds() const { return FInnerControlBounds; }
  // The inner control's default handler asks this first; True: handled, the
  // inner control does nothing more with the message.
  bool InnerControlDefaultHandler(ui::TMessage& Message) { return DoInnerControlDefaultHandler(Message); }
  // The inner control hands its context-menu request (WM_CONTEXTMENU) here
  // first; True: the container dealt with it (shown its menu, or refused one).
  virtual bool InnerControlMenuHandler(ui::TMessage& Message);

  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool IsViewInfoCalculated() const { return FIsViewInfoCalculated; }
  void CheckIsViewInfoCalculated();
  // True when the container or its inner control has the focus.
  bool Focused();
  void SetFocus() override;

  void ShortRefreshContainer(bool AIsMouseEvent);
  void RefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift, bool AIsMouseEvent);
  // Posts the scroll bars' update to itself (done once the queue runs).
  void UpdateScrollBarsParameters();
  void LockAlignControls(bool ALock);
  void LockPopupMenu(bool ALock);
  bool IsPopupMenuLocked() const { return FPopupMenuLockCount > 0; }
  // The size grip last shown between the library scroll bars.
  const TcxContainerSizeGripData& SizeGripData() const { return FSizeGripData; }
  // The window of the library scroll bar of that kind, if it has one.
  win::HWND GetScrollBarHandle(TScrollBarKind AKind);

  // IcxMouseTrackingCaller: the pointer left the hot container.
  void MouseLeave() override { MouseTrackingCallerMouseLeave(); }
  using TcxControl::MouseLeave;

  void Invalidate() override;
  void Update() override;

  // The virtual operations descendants tune (public for the tests and the
  // editors built on top).
  virtual TcxContainerStyle* GetActiveStyle();
  virtual bool DefaultParentColor() { return false; }
  virtual bool IsInplace() { return false; }
  virtual bool IsReadOnly() { return false; }
  virtual bool IsContainerClass() { return false; }
  virtual TRect GetBorderExtent();
  virtual TRect GetVisibleBounds();
  virtual bool HasShadow();
  // True while a popup window of the editor (a drop-down, say) is open.
  virtual bool HasPopupWindow() { return false; }
  // Normal when enabled and focused, inactive when enabled and not, disabled otherwise.
  virtual TcxEditStateColorKind GetEditStateColorKind();
  // The colour the inner control fills the size grip (the square between its
  // two scroll bars) with: the scroll bars' painter's.
  virtual TColor GetSizeGripColor();
  virtual core::TdxThemedObjectType GetBackgroundThemedObjectType() { return core::TdxThemedObjectType::totEdit; }
  // False for a container whose Tab must reach its inner control.
  virtual bool CanContainerHandleTabs() { return true; }
  // Where the inner control is the form's active control it stands in the
  // container's place, so Shift+Tab from it leaves the container instead of
  // landing on the frame around it.
  void GetTabOrderList(std::vector<ui::TWinControl*>& AList) override;
  // The drag mode is the inner control's too: a press on it starts the drag.
  void SetDragMode(ui::TDragMode Value) override;
  // So is the drag kind.
  void SetDragKind(ui::TDragKind Value) override;
  // True while the inner control is handing a mouse press on to the container.
  bool InnerControlMouseDown() const { return FInnerControlMouseDown; }
  // What a bound data set reports: its data changed; a short refresh follows
  // a data set change.
  virtual void DataChange() {}
  virtual void DataSetChange() { ShortRefreshContainer(false); }
  virtual void UpdateData() {}
  bool IsGestureTarget(win::HWND AWnd) override;
  // Scales the fonts the styles assign (a form scaled by M / D).
  void ChangeScale(int M, int D) override;

 protected:
  virtual void MouseTrackingCallerMouseLeave();
  // Whether the library bars take the native bars' range, page and position
  // (else only their place and state).
  virtual bool UseInnerControlScrollBarParameters() { return true; }
  virtual void AdjustInnerControl();
  // Places, enables and shows the library bar of that kind over the inner
  // control's native one.
  virtual void AdjustScrollBarPosition(TScrollBarKind AKind);
  virtual void CalculateViewInfo(const TPoint& P, bool AIsMouseEvent);
  virtual bool CanHaveTransparentBorder();
  virtual bool CanRefreshContainer();
  // Whether a context menu may show at P (client coordinates) of a mouse request.
  virtual bool CanShowPopupMenu(const TPoint& P) { return true; }
  virtual void ContainerStyleChanged(rtl::TObject* Sender);
  virtual gdi::HRGN CreateWindowRegion();
  // The inner control's default handling of a message, first: a key-down
  // nobody handled goes to the application's window.
  virtual bool DoInnerControlDefaultHandler(ui::TMessage& Message);
  // Lets pending input run while a mouse event changes the view info (not nested).
  virtual void DoProcessEventsOnViewInfoChanging() {}
  virtual void DoRefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                                  bool AIsMouseEvent);
  virtual void EndMouseTracking();
  virtual TColor GetBackgroundColor();
  virtual TColor GetBorderColor();
  // The painter's colours for the current state (with skins).
  virtual TColor GetBorderColorByPainter(bool AIsHighlight);
  virtual TcxContainerColorSettings GetColorSettingsByPainter();
  virtual TColor GetDefaultBackgroundColorByPainter();
  virtual TColor GetDefaultTextColorByPainter();
  // The part of the inner control lying inside AInnerControlsRegion, in the
  // inner control's coordinates; IsEmpty when it lies wholly inside.
  virtual TcxContainerInnerControlBounds GetInnerControlBounds(const TRect& AInnerControlsRegion);
  virtual TRect GetShadowBounds();
  // How far the shadow's copy is pulled in from each side.
  virtual TRect GetShadowBoundsExtent() { return TRect{}; }
  virtual TcxContainerStyleClass GetStyleClass() { return &CreateContainerStyle; }
  virtual TcxContainerStylesClass GetStylesClass() { return &CreateContainerStyles; }
  virtual TcxContainerViewInfoClass GetViewInfoClass() { return &CreateContainerViewInfo; }
  // A rectangle cut out of the window region.
  virtual TRect GetWindowRegionAddon() { return TRect{}; }
  virtual TcxContainerStyle* InternalGetActiveStyle();
  virtual TcxContainerStyleValues InternalGetNotPublishedStyleValues() { return {}; }
  // The active style's font, in the skin's text colour unless the style has one.
  virtual ui::TFont* GetVisibleFont();
  virtual bool HandleInnerContolGestures() { return false; }
  // Whether the library bars should follow the native ones now.
  virtual bool IsAdjustingScrollBarPositionNeeded();
  virtual bool IsContainerFocused() { return TcxControl::Focused(); }
  virtual bool IsMouseTracking();
  virtual bool IsNativeStyle();
  virtual void DoSetSize();
  // In a copy paint, clips the canvas to the visible bounds.
  virtual void SetVisibleBoundsClipRect();
  virtual void UpdateWindowRegion();
  virtual int GetBackgroundNativePart();
  virtual int GetBackgroundNativeState();
  // A native bar's rectangle (screen) in client coordinates; empty outside the control.
  virtual TRect GetScrollBarBounds(const TRect& AScrollBarRect);
  virtual bool GetScrollBarEnabled(TScrollBarKind AKind, const win::SCROLLBARINFO& AInfo);
  // The inner control's native bar of that kind; False when it has none.
  virtual bool GetScrollBarInfo(TScrollBarKind AKind, win::SCROLLBARINFO& AInfo);
  // Focuses the inner control through its form.
  virtual void SafeSelectionFocusInnerControl();
  virtual void SetScrollBarVisible(TScrollBarKind AKind, bool AVisible);
  // Forgets the window region last given to the inner control, so the next
  // alignment gives it again.
  virtual void ClearSavedChildControlRegions();
  virtual bool NeedsInnerScrollBars() { return false; }
  virtual void SetScrollBarsParameters();
  virtual TcxContainerViewInfo* CreateViewInfo() { return GetViewInfoClass()(this); }

  // Overrides of the base control.
  void DoPaint() override;
  void WndProc(ui::TMessage& Message) override;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  void MouseEnter(ui::TControl* AControl) override;
  void MouseLeave(ui::TControl* AControl) override;
  // A press while hot and every release refresh with the button.
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void TranslationChanged() override;
  void FocusChanged() override;
  void ColorChanged() override;
  void FontChanged() override;
  void CursorChanged() override;
  void Resize() override;
  void CreateWnd() override;
  void CreateHandle() override;
  void CreateParams(ui::TCreateParams& Params) override;
  void CreateWindowHandle(const ui::TCreateParams& Params) override;
  void DestroyWnd() override;
  void Loaded() override;
  void AlignControls(ui::TControl* AControl, TRect& Rect) override;
  void AdjustClientRect(TRect& Rect) override;
  TRect GetClientBounds() override;
  bool NeedsScrollBars() override { return NeedsInnerScrollBars(); }
  bool MayFocus() override;
  bool CanFocusOnClick() override;
  // A press on a child (its scroll bar) leaves the focus where it is.
  bool FocusWhenChildIsClicked(ui::TControl* AChild) override { return false; }
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  ui::TCursor GetCurrentCursor(int X, int Y) override;
  TcxCustomLookAndFeelPainter* GetLookAndFeelPainter() override;

 private:
  void InnerControlEnterExit(rtl::TObject*) { ShortRefreshContainer(false); }
  void UpdateSizeGrip();
  void EnabledChanged();
  void ParentColorChanged(ui::TMessage& Message);
  // Builds the styles through a class, the old ones' values kept.
  void RecreateStyles(TcxContainerStylesClass AStylesClass, TcxContainerStyleClass AStyleClass);

  struct {
    TcxContainerState State{TcxContainerStateItem::csNormal};
    TcxContainerStyle* Style = nullptr;
  } FActiveStyleData;
  bool FHasChanges = false;
  ui::TWinControl* FInnerControl = nullptr;
  TcxContainerInnerControlBounds FInnerControlBounds;
  bool FInnerControlMouseDown = false;
  bool FIsViewInfoCalculated = false;
  int FLockAlignControlsCount = 0;
  int FPopupMenuLockCount = 0;
  int FProcessEventsLockCount = 0;
  int FRefreshLockCount = 0;
  bool FScrollBarsCalculating = false;
  TcxContainerSizeGripData FSizeGripData;
  bool FInternalSetting = false;
  bool FIsCreating = true;
  bool FIsDestroyingContainer = false;
  rtl::OwnedPtr<TcxContainerStyles> FStyles;
  rtl::OwnedPtr<TcxContainerViewInfo> FViewInfo;
  rtl::OwnedPtr<ui::TFont> FVisibleFont;
};

// An inner control hands its input to its container through these before
// handling it itself, so an editor sees every key and click first.
class TcxContainerAccess {
 public:
  static void Click(TcxContainer* C) { C->Click(); }
  static void DblClick(TcxContainer* C) { C->DblClick(); }
  static void KeyDown(TcxContainer* C, rtl::Word& Key, ui::TShiftState Shift) { C->KeyDown(Key, Shift); }
  static void KeyPress(TcxContainer* C, rtl::Char& Key) { C->KeyPress(Key); }
  static void KeyUp(TcxContainer* C, rtl::Word& Key, ui::TShiftState Shift) { C->KeyUp(Key, Shift); }
  // X, Y in the container's client coordinates.
  static void MouseDown(TcxContainer* C, ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
  static void MouseMove(TcxContainer* C, ui::TShiftState Shift, int X, int Y) { C->MouseMove(Shift, X, Y); }
  static void MouseUp(TcxContainer* C, ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
    C->MouseUp(Button, Shift, X, Y);
  }
  static bool MouseWheel(TcxContainer* C, ui::TShiftState Shift, int WheelDelta, TPoint MousePos) {
    return C->DoMouseWheel(Shift, WheelDelta, MousePos);
  }
  static void DragOver(TcxContainer* C, rtl::TObject* Source, int X, int Y, ui::TDragState State, bool& Accept) {
    C->DragOver(Source, X, Y, State, Accept);
  }
  static void DragDrop(TcxContainer* C, rtl::TObject* Source, int X, int Y) { C->DragDrop(Source, X, Y); }
  // Drags the container once the pointer, pressed at AScreenPoint, leaves the
  // drag detection square; a release before that drags nothing.
  static void BeginAutoDrag(TcxContainer* C, const TPoint& AScreenPoint);
  static void FocusChanged(TcxContainer* C) { C->FocusChanged(); }
};

// ---- unit routines -----------------------------------------------------------------------------
// The control when it is a container, else the container of an inner control.
TcxContainer* GetcxContainer(ui::TControl* AControl);
// Whether the control's container (the control itself or the owner of an
// inner control) has a popup window open.
bool HasOpenedPopupWindow(ui::TControl* AControl);
TRect GetControlRect(ui::TControl* AControl);
// True when the texts are the same in the user's locale, with or without
// regard to case.
bool InternalCompareString(const String& S1, const String& S2, bool ACaseSensitive);
// Each side whose edge is not drawn moves inwards by W.
TRect InflateRectByBorders(const TRect& R, int W, core::TcxBorders AEdges);
// Each side whose edge is drawn moves outwards by W.
TRect ExtendRectByBorders(const TRect& R, int W, core::TcxBorders AEdges);
// Fills R except AInner, as four bands; all of R when AInner is empty.
void InternalFillRect(core::TcxCanvas* ACanvas, const TRect& R, const TRect& AInner, TColor AColor);
// Invalidates the same bands of a window (all of R when AInner is empty).
void InternalInvalidate(win::HWND AHandle, const TRect& R, const TRect& AInner, bool AEraseBackground = false);
int GetContainerBorderWidth(TcxContainerBorderStyle ABorderStyle);
int GetContainerBorderWidth(TcxLookAndFeelKind AKind);
TColor GetContainerBorderColor(bool AIsHighlight, bool AIsOffice11Style);
// The native style is asked for and a theme of that class opens.
bool AreVisualStylesMustBeUsed(bool ANativeStyle, core::TdxThemedObjectType AThemedObjectType);
TcxMouseButton ButtonTocxButton(ui::TMouseButton AButton);
void DrawContainerShadow(core::TcxCanvas* ACanvas, const TRect& R);

// ---- window regions
// The rectangle as the window region of the control; none when IsEmpty.
void SetWindowRegion(ui::TWinControl* AControl, const TcxContainerInnerControlBounds& ABounds);
// Whether ARegion (none: no region) differs from the window's region now.
bool IsWindowRegionChanged(win::HWND AHandle, gdi::HRGN ARegion);
// Gives the window ARegion only when it differs from its own; otherwise frees it.
void SetRegionToWindow(win::HWND AHandle, gdi::HRGN ARegion);
// The shadow region of a window: the shadow bounds and their copy moved by
// the shadow's width and pulled in by AShadowBoundsExtent, less
// AExcludeRect; none without a shadow or with a native frame.
gdi::HRGN GetWindowShadowRegion(win::HWND AHandle, const TRect& AShadowBounds, const TRect& AShadowBoundsExtent,
                                bool AHasShadow, bool ANativeStyleWithBorder, const TRect& AExcludeRect);
void SetWindowShadowRegion(win::HWND AHandle, const TRect& AShadowBounds, const TRect& AShadowBoundsExtent,
                           bool AHasShadow, bool ANativeStyleWithBorder, const TRect& AExcludeRect);

// ---- scroll bars
// The native scroll-bar information of a window (the record's size is set).
bool cxGetScrollBarInfo(win::HWND AHandle, win::LONG AObject, win::SCROLLBARINFO& AInfo);
// Whether the native scroll-bar information could be had, so the library
// bars can stand in for the native ones.
bool UsecxScrollBars();
// The square between the container's two visible library scroll bars, in
// the inner control's window coordinates; empty unless both show.
TRect GetSizeGripRect(TcxContainer* AContainer);
// Fills that square in the inner control's window with the scroll bars'
// size-grip colour.
void cxFillSizeGrip(TcxContainer* AContainer);

// The unit's start: style controllers are read with the controls of a form.
void cxContainerUnitStart();

}  // namespace lookandfeel
