/*
 * Declares the drop-down editors in layers: properties hold the settings, view data and view info
 * lay out and paint, and an editor drives one popup window. Settings changed through the
 * properties' setters call Changed(), and the editor takes part through virtual hooks for
 * creating, sizing, showing and closing the popup. The popup window keeps its own copy of the look
 * settings and reports back to the editor it belongs to. The combo box fills the popup with a list
 * built from its lookup data; the popup edit lends it an application control and keeps a record of
 * where that control came from. Typed accessors cast down without a check, so a class that
 * replaces its properties, lookup data or view info type has to keep the matching factory methods
 * in step.
 */
#pragma once
// The drop-down editors: the popup window an editor opens under (or beside)
// itself, with its frame, shadow, close button and size grip; the masked
// editor that owns such a popup, decides when it opens and closes and takes
// the chosen value on close-up; the combo box, whose popup is a list of its
// lookup items; and the popup edit, whose popup shows a control of the
// application's.
#include <memory>

#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/lookandfeel/cxCustomPopupWindow.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/owned.h"

namespace lookandfeel {
// Forward declared because the popup window holds only a pointer to it; code that creates or
// destroys the frame needs the full definition.
class TcxSizeFrame;
}

namespace editors {

// The popup window and the editor refer to one another, so the editor's name has to be known
// before the window class is declared.
class TcxCustomDropDownEdit;
class TcxCustomDropDownEditProperties;
class TcxCustomEditPopupWindow;

// Private messages of the drop-down editor.
constexpr win::UINT DXM_POPUPCONTROLKEY = 0x8096;
// Both messages lie in the WM_APP range (0x8000 to 0xBFFF), which Windows leaves to applications,
// so they cannot collide with system messages. The two values must stay distinct, since a window
// procedure tells messages apart by number alone.
constexpr win::UINT DXM_DROPDOWNBYPASTE = 0x8097;

// The shadow of a popup: this many pixels right and below its frame.
inline constexpr int cxEditPopupShadowWidth = 3;

// ---- the popup window ---------------------------------------------------------------------------

class TcxCustomEditPopupWindowViewInfo;
// (view info, canvas, out border width, out handled, in/out rectangle)
using TcxEditPopupWindowCustomDrawBorderEvent =
    rtl::Method<void(TcxCustomEditPopupWindowViewInfo* Sender, core::TcxCanvas* ACanvas, int& ABorderWidth,
                     bool& AHandled, TRect& ARect)>;

// The rectangles of an editor popup's frame, and its painting: border,
// client edge, shadow and the system panel with close button and grip.
class TcxCustomEditPopupWindowViewInfo : public lookandfeel::TcxContainerViewInfo {
 public:
  TcxCustomEditPopupWindowViewInfo() : lookandfeel::TcxContainerViewInfo(nullptr) {}

  // R comes by value, so painting may shrink it step by step, edge after edge, without disturbing
  // the caller's rectangle.
  void DrawBorder(core::TcxCanvas* ACanvas, TRect R) override;
  // Borders, client edges, shadow and system panel: what lies between the
  // window's bounds and its client rectangle.
  virtual TRect GetBorderExtent();
  // Not virtual itself, but it calls the virtual GetBorderExtent, so a descendant that widens the
  // border changes both answers together and the client area cannot drift away from the painted
  // frame.
  TRect GetClientExtent() { return GetBorderExtent(); }
  virtual int GetSysPanelHeight();

  // R and ABorderWidth are references, in line with the in/out parameters of OnCustomDrawBorder: a
  // handler that draws its own border can hand back another width and the rectangle left inside
  // it.
  bool DrawCustomBorder(core::TcxCanvas* ACanvas, TRect& R, int& ABorderWidth);
  TRect GetBorders();
  int GetBorderWidth();
  TRect GetClientEdges();
  // The rectangle holds four side widths, not a position: nothing on the left and top,
  // cxEditPopupShadowWidth on the right and bottom. A frame of 200 by 100 with these offsets added
  // takes 203 by 103.
  static TRect GetShadowOffsets() { return TRect{0, 0, cxEditPopupShadowWidth, cxEditPopupShadowWidth}; }
  int GetSysPanelDefaultHeight();
  TRect GetSysPanelBorders();
  // Goes by the style flag alone. SysPanelHeight and SysPanelBounds are results of a layout and
  // may still be zero when this already says true.
  bool HasSysPanel() const { return SysPanelStyle; }

  // The popup's own border style (the container's BorderStyle above is unused here).
  TcxEditPopupBorderStyle BorderStyle = TcxEditPopupBorderStyle::epbsDefault;
  bool ClientEdge = false;
  // Kept here and nowhere else: the window's SetMinSysPanelHeight writes straight into this field,
  // while settings such as the border style also have a field in the window.
  int MinSysPanelHeight = 0;
  bool ShowCloseButton = false;
  // Starts as an empty rectangle, which contains no point, so a hit test made before the first
  // layout cannot land on the button. The same goes for the grip rectangles below.
  TRect CloseButtonRect{};
  lookandfeel::TcxButtonState CloseButtonState = lookandfeel::TcxButtonState::cxbsNormal;
  bool Sizeable = false;
  // The corner depends on where the popup was placed: one opened upwards has its free corners at
  // the top. This is the one copy of the value; the window's SizeGripCorner accessors read and
  // write it here.
  lookandfeel::TdxCorner SizeGripCorner = lookandfeel::TdxCorner::coBottomRight;
  TRect SizeGripRect{};
  TRect SizeGripSizingRect{};
  int SysPanelHeight = 0;
  TRect SysPanelBounds{};
  bool SysPanelStyle = false;
  TcxEditPopupWindowCustomDrawBorderEvent OnCustomDrawBorder;

 protected:
  // Not part of the public interface: painting is reached through the base class's paint path,
  // with the rectangles above already calculated.
  void InternalPaint(core::TcxCanvas* ACanvas) override;
};

// The top-level window a drop-down editor opens; made once per editor and
// reused. It sizes and places itself against the editor, may be resized by
// its grip or borders (through a size frame), and tells the editor the
// close-up reasons of its close button and modal result.
class TcxCustomEditPopupWindow : public lookandfeel::TcxCustomPopupWindow {
  RTL_CLASS(TcxCustomEditPopupWindow, lookandfeel::TcxCustomPopupWindow)
  friend class TcxCustomDropDownEdit;

 public:
  // AOwnerControl is the control the popup is opened for. GetEdit hands it out as a drop-down
  // editor, so the window is meant to be created for such an editor.
  explicit TcxCustomEditPopupWindow(ui::TWinControl* AOwnerControl);
  ~TcxCustomEditPopupWindow() override;

  // AFocusedControl is the control meant to have the focus with the popup. The using line after
  // this keeps the base class's other Popup overloads visible; without it this override would hide
  // them.
  void Popup(ui::TWinControl* AFocusedControl) override;
  using lookandfeel::TcxCustomPopupWindow::Popup;
  // Takes the size as an argument, so the size has to be known first: whether the popup fits below
  // the editor or must go elsewhere depends on its height.
  core::TPoint CalculatePosition(const core::TSize& ASize) override;
  core::TSize CalculateSize() override;
  virtual void CalculateViewInfo();
  // The lower limit for the window size. It is virtual so that a descendant with other content can
  // raise it.
  virtual core::TSize GetMinSize();

  // The room the popup's client area may have on the screen beside its editor.
  core::TSize GetMaxVisualAreaSize();
  void RefreshPopupWindow();
  // New bounds (screen) chosen by the user.
  void ResizePopupWindow(const TRect& ANewBounds);
  // The locks are counted, so nested sections work: after two locks and one unlock the count is 1
  // and CheckSizeLocked() still says true. Pair each lock with one unlock.
  void LockCheckSize() { ++FLockCheckSizeCount; }
  void UnLockCheckSize() {
    // A surplus unlock is ignored at zero. Were the count to go to -1, the next lock would only
    // bring it back to 0 and have no effect.
    if (FLockCheckSizeCount > 0) --FLockCheckSizeCount;
  }
  bool CheckSizeLocked() const { return FLockCheckSizeCount > 0; }
  TcxCustomDropDownEdit* GetEdit() const;
  // The cast is unchecked and relies on GetViewInfoClass. An override of that method has to yield
  // a class derived from TcxCustomEditPopupWindowViewInfo, otherwise the accesses through this
  // pointer are undefined.
  TcxCustomEditPopupWindowViewInfo* GetViewInfo() { return static_cast<TcxCustomEditPopupWindowViewInfo*>(ViewInfo()); }
  // The shadow region after a size change: the shadow never covers the editor.
  void UpdateShadowRegion();
  // The hit-test code of a client point: -1 nothing, 0 close button, 1 and 2
  // diagonal corners, 3 an edge sized vertically, 4 one sized horizontally.
  int GetHitTest(const TPoint& P);
  // True for the length of a drag on the grip or a border, going by the capture flag and not by
  // whether a size frame exists.
  bool IsSizing() const { return FSizingCapture; }
  // The control the next show focuses (the show message's target).
  ui::TWinControl* FocusedControl() const { return FFocusedControl; }
  void SetFocusedControl(ui::TWinControl* Value) { FFocusedControl = Value; }

  bool PopupAutoSize() const { return FPopupAutoSize; }
  // Stores the value and does nothing else; a window already on the screen keeps its size until
  // the size is calculated again. The minimum and popup size setters below work the same way.
  void SetPopupAutoSize(bool Value) { FPopupAutoSize = Value; }
  TcxEditPopupBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxEditPopupBorderStyle Value);
  bool ClientEdge() const { return FClientEdge; }
  void SetClientEdge(bool Value);
  bool CloseButton() const { return FCloseButton; }
  void SetCloseButton(bool Value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value) { FMinHeight = Value; }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) { FMinWidth = Value; }
  bool NativeStyle() const { return FNativeStyle; }
  void SetNativeStyle(bool Value);
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value) { FPopupHeight = Value; }
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value) { FPopupWidth = Value; }
  bool Shadow() const { return FShadow; }
  void SetShadow(bool Value);
  // Has no setter, because the field behind it is a constant false.
  bool ShowContentWhileResize() const { return FShowContentWhileResize; }
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool Value);
  bool SysPanelStyle() const { return FSysPanelStyle; }
  void SetSysPanelStyle(bool Value);
  void SetMinSysPanelHeight(int Value) { GetViewInfo()->MinSysPanelHeight = Value; }
  // May be null, since the frame pointer starts out empty. The window keeps ownership, so a caller
  // must not delete the result.
  lookandfeel::TcxSizeFrame* SizeFrame() const { return FSizeFrame.get(); }
  // A left press on the drop-down button (or anywhere, for an editor that
  // opens on a click) that closed the popup is not the editor's.
  bool NeedIgnoreMouseMessageAfterCloseUp(win::HWND AWnd, win::UINT AMsg, ui::TShiftState AShift,
                                          const core::TPoint& APos) override;

 protected:
  // Overridden to bring in the editor's side; the editor's properties have a matching question in
  // PopupWindowAcceptsAnySize.
  bool AcceptsAnySize() override;
  void DoClosing() override;
  void ModalCloseUp() override;
  void PopupWindowStyleChanged(rtl::TObject* Sender) override;
  // Decides the type of the object behind ViewInfo(), and with it whether the cast in GetViewInfo
  // holds. TcxPopupEditPopupWindow overrides it to get its own frame painting.
  lookandfeel::TcxPopupWindowViewInfoClass GetViewInfoClass() override;
  virtual void DoPopupControlKey(rtl::Char AKey);
  void DrawFrame() override;
  void AdjustClientRect(TRect& Rect) override;
  bool DoMouseWheel(ui::TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  virtual void MouseLeave();
  void Resize() override;
  // The sizes are references, so an override can correct a proposed size, for instance to a
  // minimum or to whole rows, as well as refuse it through the result.
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void WndProc(ui::TMessage& Message) override;

  // The grip corner of the last placement.
  lookandfeel::TdxCorner SizeGripCorner() { return GetViewInfo()->SizeGripCorner; }
  void SetSizeGripCorner(lookandfeel::TdxCorner Value) { GetViewInfo()->SizeGripCorner = Value; }
  // The owner rectangle from the editor's current place.
  void RefreshOwnerBounds();

 private:
  // Together with DoResize and EndResize this makes up one drag: start, any number of moves, one
  // end. AHitTest is a code from GetHitTest and tells which sides follow the pointer; P is the
  // point the movement is measured from.
  void StartResize(const TPoint& P, int AHitTest);
  void DoResize(const TPoint& P);
  // AApply separates a finished drag, whose bounds are to be taken, from an abandoned one. Both
  // have to end the capture state, or IsSizing() would go on saying true.
  void EndResize(bool AApply);
  void DrawSizeFrame(const TRect& R);
  void SetCloseButtonState(lookandfeel::TcxButtonState AState);
  void UpdateSysPanelState(const TPoint& P, ui::TShiftState Shift);
  // The look settings exist twice, as fields of this window and as fields of the view info that
  // paints them; this carries the former over to the latter.
  void ApplyStyleToViewInfo();

  // The window starts with false while TcxCustomDropDownEditProperties starts with true. The two
  // defaults are independent, so the editor's setting counts for the window only once it has been
  // handed over.
  bool FPopupAutoSize = false;
  TcxEditPopupBorderStyle FBorderStyle = TcxEditPopupBorderStyle::epbsDefault;
  bool FClientEdge = false;
  bool FCloseButton = false;
  int FMinHeight = 0;
  int FMinWidth = 0;
  bool FNativeStyle = false;
  int FPopupHeight = 0;
  int FPopupWidth = 0;
  bool FShadow = false;
  // Live resizing is not offered: the popup resizes through its size frame.
  const bool FShowContentWhileResize = false;
  bool FSizeable = false;
  // Owned through the smart pointer. Its class is incomplete in this header, which is why the
  // window's destructor is only declared here and defined where the full class is known.
  rtl::OwnedPtr<lookandfeel::TcxSizeFrame> FSizeFrame;
  bool FSysPanelStyle = false;
  // FCapturePoint, FSizingCapture, FSizingHitTest and FSizeFrameBounds describe one drag and
  // belong together; they mean something only while FSizingCapture is true.
  TPoint FCapturePoint{};
  bool FSizingCapture = false;
  // Uses the codes of GetHitTest, where -1 stands for nothing hit. Zero would not do as the idle
  // value, because 0 is the close button.
  int FSizingHitTest = -1;
  int FLockCheckSizeCount = 0;
  TRect FSizeFrameBounds{};
  // A plain pointer to a control that belongs to someone else; the window does not own it.
  ui::TWinControl* FFocusedControl = nullptr;
};
using TcxCustomEditPopupWindowClass = TcxCustomEditPopupWindow* (*)(ui::TWinControl* AOwnerControl);
// Stands in for a class reference: cxCreatePopupWindow<TcxComboBoxPopupWindow>, for example, has
// exactly the signature of TcxCustomEditPopupWindowClass, so its address can be returned from
// GetPopupWindowClass. T must derive from TcxCustomEditPopupWindow and be constructible from the
// owner control.
template <class T>
TcxCustomEditPopupWindow* cxCreatePopupWindow(ui::TWinControl* AOwnerControl) {
  // Goes through rtl::Create instead of plain new, as the other factory methods of the editors do,
  // and hands the new window to the caller as a base pointer.
  return rtl::Create<T>(AOwnerControl);
}

// ---- the drop-down editor -------------------------------------------------------------------------

using TcxEditCloseQueryEvent = rtl::Method<void(rtl::TObject* Sender, bool& CanClose)>;

// The settings shared by editors with a popup. Boolean and alignment setters go through setField,
// so an unchanged value causes no notification; the virtual questions (click opens, popup takes
// the focus, popup class) are what descendants answer differently.
class TcxCustomDropDownEditProperties : public TcxCustomMaskEditProperties {
  RTL_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)

 public:
  using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
  // Exactly one button, the drop-down arrow.
  void AfterConstruction() override;

  // Index 0 fits the single button that AfterConstruction sets up. A descendant that puts other
  // visible buttons before the arrow has to override this, or the wrong button opens the popup.
  virtual int DropDownButtonVisibleIndex() { return 0; }
  // False here, so a click into the text just places the caret. The combo box says true for a
  // fixed list, where there is no text to edit.
  virtual bool DropDownOnClick() { return false; }
  virtual bool GetAlwaysPostEditValue() { return false; }
  // Returns a function that makes the window, not a window: the editor calls it when it needs its
  // popup, passing itself as the owner control.
  virtual TcxCustomEditPopupWindowClass GetPopupWindowClass();
  virtual bool PopupWindowAcceptsAnySize() { return true; }
  // False suits a list that is steered from the editor's keyboard. The popup edit says true, since
  // the control it shows needs the focus for itself.
  virtual bool PopupWindowCapturesFocus() { return false; }
  TcxCustomEditClass GetContainerClass() override;
  TcxEditSupportedOperations GetSupportedOperations() override;
  bool IsLookupDataVisual() override { return true; }

  ui::TBitmap* ButtonGlyph();
  void SetButtonGlyph(ui::TBitmap* Value);
  // Asked when the properties are written out, so that an editor without a glyph does not store an
  // empty bitmap.
  bool IsButtonGlyphStored() const;
  int GlyphButtonIndex() const { return FGlyphButtonIndex; }
  void SetGlyphButtonIndex(int Value);
  bool ImmediateDropDownWhenActivated() const { return FImmediateDropDownWhenActivated; }
  void SetImmediateDropDownWhenActivated(bool Value) { setField(FImmediateDropDownWhenActivated, Value); }
  bool ImmediateDropDownWhenKeyPressed() const { return FImmediateDropDownWhenKeyPressed; }
  void SetImmediateDropDownWhenKeyPressed(bool Value) { setField(FImmediateDropDownWhenKeyPressed, Value); }
  bool KeepArrowButtonPressedWhenDroppedDown() const { return FKeepArrowButtonPressedWhenDroppedDown; }
  void SetKeepArrowButtonPressedWhenDroppedDown(bool Value) { setField(FKeepArrowButtonPressedWhenDroppedDown, Value); }
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { setField(FPopupAutoSize, Value); }
  bool PopupClientEdge() const { return FPopupClientEdge; }
  void SetPopupClientEdge(bool Value) { setField(FPopupClientEdge, Value); }
  lookandfeel::TcxPopupDirection PopupDirection() const { return FPopupDirection; }
  void SetPopupDirection(lookandfeel::TcxPopupDirection Value) { setField(FPopupDirection, Value); }
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value);
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value);
  lookandfeel::TcxPopupAlignHorz PopupHorzAlignment() const { return FPopupHorzAlignment; }
  void SetPopupHorzAlignment(lookandfeel::TcxPopupAlignHorz Value) { setField(FPopupHorzAlignment, Value); }
  // The same setting as PopupHorzAlignment, seen as a TAlignment: the class has no second field
  // for it, so the two properties cannot disagree.
  TAlignment PopupAlignment() const;
  void SetPopupAlignment(TAlignment Value);
  int PopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(int Value);
  int PopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(int Value);
  bool PopupSizeable() const { return FPopupSizeable; }
  void SetPopupSizeable(bool Value) { setField(FPopupSizeable, Value); }
  bool PopupSysPanelStyle() const { return FPopupSysPanelStyle; }
  void SetPopupSysPanelStyle(bool Value) { setField(FPopupSysPanelStyle, Value); }
  lookandfeel::TcxPopupAlignVert PopupVertAlignment() const { return FPopupVertAlignment; }
  void SetPopupVertAlignment(lookandfeel::TcxPopupAlignVert Value) { setField(FPopupVertAlignment, Value); }
  bool PostPopupValueOnTab() const { return FPostPopupValueOnTab; }
  void SetPostPopupValueOnTab(bool Value) { setField(FPostPopupValueOnTab, Value); }

  // The handlers are public fields, so assigning one does not pass through setField and does not
  // call Changed().
  TcxEditCloseQueryEvent OnCloseQuery;
  rtl::TNotifyEvent OnCloseUp;
  rtl::TNotifyEvent OnFinalizePopup;
  rtl::TNotifyEvent OnInitPopup;
  rtl::TNotifyEvent OnPopup;

 protected:
  void DoAssign(TcxCustomEditProperties* AProperties) override;
  void DoChanged() override;
  // Makes an object of this very class. A descendant that left this out would be duplicated as its
  // base class and lose its own settings, which is why the properties classes below override it
  // again. The result is a raw pointer whose ownership passes on with it.
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomDropDownEditProperties(AOwner);
  }
  // The view data must be of a type that fits the properties, because the view data's typed
  // Properties() casts back to them unchecked.
  TcxCustomEditViewData* NewViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) override;
  // The glyph button follows its glyph: bkGlyph with one, bkDown without.
  void CheckGlyphButtonKind();

 private:
  // The field is assigned before Changed() runs, so listeners already read the new value. Calling
  // SetPopupSizeable(true) twice on fresh properties notifies once: the second call finds true
  // equal to true and returns.
  template <class T>
  void setField(T& AField, T AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }

  int FGlyphButtonIndex = 0;
  bool FImmediateDropDownWhenActivated = false;
  // The one of the two immediate drop-down settings that is on by default: typing opens the popup,
  // mere activation does not.
  bool FImmediateDropDownWhenKeyPressed = true;
  bool FKeepArrowButtonPressedWhenDroppedDown = false;
  bool FPopupAutoSize = true;
  bool FPopupClientEdge = false;
  lookandfeel::TcxPopupDirection FPopupDirection = lookandfeel::TcxPopupDirection::pdVertical;
  int FPopupHeight = 0;
  int FPopupWidth = 0;
  lookandfeel::TcxPopupAlignHorz FPopupHorzAlignment = lookandfeel::TcxPopupAlignHorz::pahLeft;
  int FPopupMinHeight = 0;
  int FPopupMinWidth = 0;
  bool FPopupSizeable = false;
  bool FPopupSysPanelStyle = false;
  lookandfeel::TcxPopupAlignVert FPopupVertAlignment = lookandfeel::TcxPopupAlignVert::pavBottom;
  bool FPostPopupValueOnTab = false;
};

// The drop-down settings every published drop-down editor stores: the glyph
// of the glyph button (only when it has one) and the popup's events.
template <class P>
void cxPublishDropDownEditEntries(rtl::PropTable<P>& p) {
  // P must derive from TcxCustomDropDownEditProperties. The helper is a template so that the
  // member pointers belong to the table's own class, while the list of entries is written once.
  p.Object("ButtonGlyph", &P::ButtonGlyph, &P::SetButtonGlyph).Stored(&P::IsButtonGlyphStored);
  // The same field pointer is given twice, once for reading and once for writing, as an event has
  // no separate getter and setter.
  p.Event("OnCloseQuery", &P::OnCloseQuery, &P::OnCloseQuery);
  p.Event("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
  p.Event("OnFinalizePopup", &P::OnFinalizePopup, &P::OnFinalizePopup);
  p.Event("OnInitPopup", &P::OnInitPopup, &P::OnInitPopup);
  p.Event("OnPopup", &P::OnPopup, &P::OnPopup);
}

// The layout of a drop-down editor: the arrow drawn pressed while open.
class TcxCustomDropDownEditViewData : public TcxCustomTextEditViewData {
  RTL_CLASS(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)

 public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, lookandfeel::TcxMouseButton AButton,
                 ui::TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  // Overridden because the arrow button behaves differently from a plain button while the popup is
  // open; the flags at the end of this class carry that state.
  bool CanPressButton(TcxCustomEditViewInfo* AViewInfo, int AButtonVisibleIndex) override;
  bool IsButtonPressed(TcxCustomEditViewInfo* AViewInfo, int AButtonVisibleIndex) override;
  int GetEditNativeState(TcxCustomEditViewInfo* AViewInfo) override;
  // Hides the base method with a typed one. The qualified call is needed, as an unqualified
  // Properties() would call itself without end.
  TcxCustomDropDownEditProperties* Properties() const {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEditViewData::Properties());
  }

  // These flags are plain copies of the editor's state, so that a layout can be calculated without
  // reaching back to an editor. InitializeViewData is where the editor gets to fill them; for a
  // cell drawn without an editor they stay false.
  bool HasPopupWindow = false;
  bool IsHotAndPopup = false;
  bool KeepArrowButtonPressedWhenDroppedDown = false;
};

// What an in-place host keeps for a drop-down editor between activations.
class TcxCustomDropDownEditData : public TcxCustomEditData {
  RTL_CLASS(TcxCustomDropDownEditData, TcxCustomEditData)

 public:
  explicit TcxCustomDropDownEditData(TcxCustomEdit* AEdit);
  // Tells whether the size below means anything: Width and Height start at 0, and without this
  // flag that could be taken for a real size. The editor carries a flag of the same name while it
  // is active.
  bool PopupSizeChanged = false;
  int Width = 0;
  int Height = 0;
};

// The look of the controls inside an editor's popup: kind, native style and
// skin follow the editor.
class TcxEditPopupControlLookAndFeel : public lookandfeel::TcxLookAndFeel {
  RTL_CLASS(TcxEditPopupControlLookAndFeel, lookandfeel::TcxLookAndFeel)

 public:
  explicit TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit);
  // Tells the listeners which values differ from the stored ones.
  void EditStyleChanged();
  TcxCustomDropDownEdit* Edit() const { return FEdit; }

 protected:
  // These three overrides replace stored values by answers taken from the editor. As nothing is
  // assigned when the editor's style changes, EditStyleChanged has to be called to make listeners
  // notice.
  lookandfeel::TcxLookAndFeelKind InternalGetKind() override;
  bool InternalGetNativeStyle() override;
  lookandfeel::TdxSkinName InternalGetSkinName() override;

 private:
  // A back pointer without ownership. The editor owns this object through
  // FPopupControlsLookAndFeel, so the object must not outlive the editor.
  TcxCustomDropDownEdit* FEdit;
};

// A masked editor with a popup. DropDown and CloseUp are the two entry points; around them lie
// virtual hooks to set up the window, place its children and follow its close query, closing,
// closed and showed notifications. The base class itself never opens, because CanDropDown says
// false until a descendant allows it.
class TcxCustomDropDownEdit : public TcxCustomMaskEdit {
  RTL_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
  friend class TcxCustomEditPopupWindow;
  // The look-and-feel object needs access to the editor's protected style information to answer
  // for kind, native style and skin.
  friend class TcxEditPopupControlLookAndFeel;

 public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  ~TcxCustomDropDownEdit() override;
  // Runs before the destructors, while virtual calls still reach the most derived class. Inside
  // ~TcxCustomDropDownEdit the hooks of a combo box or popup edit would no longer be called.
  void BeforeDestruction() override;

  // The properties in force, which may come from a repository item, as opposed to the editor's own
  // ones returned by Properties(). Behaviour should be decided by these. The cast holds as long as
  // CreateProperties and GetPropertiesClass name a class derived from
  // TcxCustomDropDownEditProperties.
  TcxCustomDropDownEditProperties* ActiveProperties() {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomDropDownEditProperties* Properties() const {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::Properties());
  }
  // Null while no window has been created. A non-null result does not mean that the popup is open;
  // ask DroppedDown() for that.
  TcxCustomEditPopupWindow* PopupWindow() const { return FPopupWindow; }
  TcxEditPopupControlLookAndFeel* PopupControlsLookAndFeel() const { return FPopupControlsLookAndFeel.get(); }
  TcxEditCloseUpReason CloseUpReason() const { return FCloseUpReason; }
  bool IsHotAndPopup() const { return FIsHotAndPopup; }
  bool PopupSizeChanged() const { return FPopupSizeChanged; }
  void SetPopupSizeChanged(bool Value) { FPopupSizeChanged = Value; }

  bool DroppedDown();
  void SetDroppedDown(bool Value);
  virtual ui::TWinControl* GetVisualControlsParent();
  // Overridden by the combo box and by the popup edit, the latter allowing it as soon as it has a
  // control to show.
  virtual bool CanDropDown() { return false; }
  // The reason decides what becomes of the value chosen in the popup, so callers must pass the one
  // that fits, not merely hide the window.
  virtual void CloseUp(TcxEditCloseUpReason AReason);
  virtual void DropDown();
  // A size of 0 by 0 expresses no preference of the content; the combo box answers with its list's
  // size, the popup edit with its control's.
  virtual TSize GetPopupWindowClientPreferredSize() { return TSize{0, 0}; }
  virtual void PositionPopupWindowChilds(const TRect& AClientRect);
  virtual void StorePopupSize();
  virtual bool CanHide() { return true; }
  // The editor's rectangle the popup is placed against (owner parent coordinates).
  TRect GetPopupWindowOwnerControlBounds();

  // Answers whether the popup is open, despite the name: a closed window object that is kept for
  // the next opening does not count.
  bool HasPopupWindow() override { return DroppedDown(); }
  bool IsEditorKey(rtl::Word Key, ui::TShiftState Shift) override;
  // AEditData is a reference to a pointer, so the editor can put a new data object into the host's
  // variable on the first activation and find it there again on the next one.
  void Activate(TcxCustomEditData*& AEditData, bool ANeedSetFocus = true) override;
  void ActivateByKey(rtl::Char AKey, TcxCustomEditData*& AEditData) override;
  void ActivateByMouse(ui::TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) override;
  bool Deactivate() override;
  void PasteFromClipboard() override;
  void PropertiesChanged(TcxCustomEditProperties* AProperties) override;

 protected:
  // This and GetPropertiesClass below must name the same class, and descendants override them as a
  // pair. If they differed, the typed Properties() accessors would cast to a class the object does
  // not have.
  TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TcxCustomDropDownEditProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomDropDownEditProperties::classInfo(); }
  // Names the data class an in-place host keeps, so that the popup size can be carried from one
  // activation to the next.
  TcxCustomEditDataClass GetEditDataClass() override;
  void Initialize() override;
  void InitializeViewData(TcxCustomEditViewData* AViewData) override;

  // Paired with DestroyPopupWindow. FPopupWindow is a plain pointer, so nothing releases the
  // window unless the editor does.
  virtual void CreatePopupWindow();
  virtual void DestroyPopupWindow();
  virtual void DoCloseUp();
  virtual void DoFinalizePopup();
  virtual void DoInitPopup();
  virtual void DoPopup();
  // Empty here; a descendant may react to a click without having to call the base.
  virtual void EditButtonClick() {}
  virtual int GetPopupHeight();
  virtual ui::TWinControl* GetPopupFocusedControl();
  virtual int GetPopupWidth();
  virtual void InitializeLookupData();
  virtual void InitializePopupWindow();
  virtual void PopupControlsLookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                               lookandfeel::TcxLookAndFeelValues AChangedValues) {}
  virtual void SetupPopupWindow();

  // CanClose is a reference: setting it to false keeps the popup open. The properties'
  // OnCloseQuery has the same parameters.
  virtual void PopupWindowCloseQuery(rtl::TObject* Sender, bool& CanClose);
  virtual void PopupWindowClosed(rtl::TObject* Sender);
  virtual void PopupWindowClosing(rtl::TObject* Sender) {}
  virtual void PopupWindowShowing(rtl::TObject* Sender) {}
  virtual void PopupWindowShowed(rtl::TObject* Sender);

  bool GetScrollLookupDataList(TcxEditScrollCause AScrollCause) override;
  void DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void DoEditKeyPress(rtl::Char& Key) override;
  void DoEditProcessTab(ui::TShiftState Shift) override;
  void DoButtonDown(int AButtonVisibleIndex) override;
  bool SendActivationKey(rtl::Char AKey) override;
  // While a popup is open the Tab key may have work to do in the editor, so the answer can differ
  // from that of a plain text editor; see PostPopupValueOnTab.
  bool TabsNeeded() override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  bool InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const TPoint& MousePos) override;
  // Also while the popup is open.
  bool IsContainerFocused() override;
  void DoRefreshContainer(const TPoint& P, ui::TMouseButton AButton, ui::TShiftState AShift,
                          bool AIsMouseEvent) override;
  void ContainerStyleChanged(rtl::TObject* Sender) override;
  void DoExit() override;
  void DoFocusChanged() override;
  // A value refused while the focus has gone elsewhere with the list open
  // closes the list first, so that the focus comes back with the value.
  void HandleValidationError(const String& AErrorText, TcxEditValidationOptions AValidationOptions,
                             bool ACanAbortExecution) override;
  void DestroyWnd() override;
  void WndProc(ui::TMessage& Message) override;
  void CMHintShow(ui::TMessage& Message) override;

  // The lookup data of the active properties when they use one.
  IcxTextEditLookupData* UsedLookupData();
  // The null test has to come first, as the window may not exist yet. A window that exists but is
  // hidden counts as closed.
  bool IsPopupOpen() { return FPopupWindow && FPopupWindow->IsVisible(); }
  // A separate question from IsPopupOpen, which sees just visible windows: a popup that has been
  // asked for but not shown yet would be missed there.
  bool IsShowPopupQueued();
  // Open while the pointer is over the editor.
  void UpdateHotAndPopup();

  // crUnknown until a close-up supplies a reason, so code reading CloseUpReason() can tell that
  // none has been given.
  TcxEditCloseUpReason FCloseUpReason = TcxEditCloseUpReason::crUnknown;
  bool FIsActivatingByMouse = false;
  bool FIsHotAndPopup = false;
  rtl::OwnedPtr<TcxEditPopupControlLookAndFeel> FPopupControlsLookAndFeel;
  bool FPopupInitialized = false;
  bool FPopupMouseMoveLocked = false;
  bool FPopupSizeChanged = false;
  // Must be null when there is no window: IsPopupOpen calls through any non-null pointer, so a
  // pointer left behind after the window's destruction would be used.
  TcxCustomEditPopupWindow* FPopupWindow = nullptr;  // owned

 private:
  // Differs from the virtual method just in its first letter. It has the signature of a
  // look-and-feel listener and passes the call on, so the subscription stays the same while
  // descendants override the virtual one.
  void popupControlsLookAndFeelChanged(lookandfeel::TcxLookAndFeel* Sender,
                                       lookandfeel::TcxLookAndFeelValues AChangedValues) {
    PopupControlsLookAndFeelChanged(Sender, AChangedValues);
  }
  void dropDownByPaste();
  bool FCloseUpInProgress = false;
  bool FOpenedByActivation = false;
};


// ---- the combo box --------------------------------------------------------------------------------

enum class TcxEditDropDownListStyle { lsEditFixedList, lsEditList, lsFixedList };
// The value names as run-time type information, for code that handles the style by name instead of
// by number.
const rtl::EnumInfo& cxEditDropDownListStyleNames();

// Needed ahead of its definition because the drawing and measuring events take a combo box as
// their first argument.
class TcxCustomComboBox;
// (control or none for a window-less cell, canvas, item index, rectangle, state)
using TcxEditDrawItemEvent = rtl::Method<void(TcxCustomComboBox* AControl, core::TcxCanvas* ACanvas, int AIndex,
                                              const TRect& ARect, ui::TOwnerDrawState AState)>;
// (control, item index, canvas, in/out height)
using TcxEditMeasureItemEvent =
    rtl::Method<void(TcxCustomComboBox* AControl, int AIndex, core::TcxCanvas* ACanvas, int& AHeight)>;

// The combo box's settings. The list is the lookup item list inherited from the text editor, and
// the DropDown... properties are other names for inherited popup settings; only list style, row
// count, item height and the revertable flag are stored here.
class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties {
  RTL_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)

 public:
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;

  // The list's page equals its visible rows: with DropDownRows set to 8, a page is 8 rows.
  int GetDropDownPageRowCount() override { return FDropDownRows; }
  TcxEditEditingStyle GetEditingStyle() override;
  // With lsFixedList a click anywhere in the editor opens the list; with the two other styles this
  // says false.
  bool DropDownOnClick() override { return FDropDownListStyle == TcxEditDropDownListStyle::lsFixedList; }
  // Makes the editor keep lookup data, on which the popup list depends: the items, the list
  // control and the current index are reached through it.
  bool UseLookupData() override { return true; }
  TcxCustomEditClass GetContainerClass() override;
  TcxCustomEditPopupWindowClass GetPopupWindowClass() override;
  TcxCustomEditViewInfo* CreateViewInfo() override;

  TcxEditDropDownListStyle DropDownListStyle() const { return FDropDownListStyle; }
  void SetDropDownListStyle(TcxEditDropDownListStyle Value);
  int DropDownRows() const { return FDropDownRows; }
  // Only positive counts are taken.
  void SetDropDownRows(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  bool Revertable() const { return FRevertable; }
  void SetRevertable(bool Value);
  // An alias with no storage of its own: it reads the same field as PopupAutoSize, and its setter
  // notifies through the inherited one. The size and width aliases below do the same.
  bool DropDownAutoWidth() const { return PopupAutoSize(); }
  void SetDropDownAutoWidth(bool Value) { SetPopupAutoSize(Value); }
  bool DropDownSizeable() const { return PopupSizeable(); }
  void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
  int DropDownWidth() const { return PopupWidth(); }
  void SetDropDownWidth(int Value) { SetPopupWidth(Value); }
  // Hands out the live list, not a copy, so adding a string to the result changes the properties
  // themselves.
  rtl::TStringList* Items() const { return LookupItems(); }
  void SetItems(rtl::TStrings* Value) { SetLookupItems(Value); }
  bool Sorted() const { return LookupItemsSorted(); }
  void SetSorted(bool Value) { SetLookupItemsSorted(Value); }

  TcxEditDrawItemEvent OnDrawItem;
  TcxEditMeasureItemEvent OnMeasureItem;

 protected:
  void DoAssign(TcxCustomEditProperties* AProperties) override;
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomComboBoxProperties(AOwner);
  }
  TcxCustomEditViewData* NewViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  // A new combo box takes free text and offers the list as a help, as lsEditList is the default.
  TcxEditDropDownListStyle FDropDownListStyle = TcxEditDropDownListStyle::lsEditList;
  int FDropDownRows = cxEditDefaultDropDownPageRowCount;
  int FItemHeight = 0;
  bool FRevertable = false;
};

// The concrete class that publishes its settings. It adds no state, so properties of this type and
// of the base behave alike.
class TcxComboBoxProperties : public TcxCustomComboBoxProperties {
  RTL_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)

 public:
  using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;
  static void Published(rtl::PropTable<TcxComboBoxProperties>& p);
  // Gives the items a getter and a setter of the same type. Items() returns a TStringList while
  // SetItems takes the more general TStrings, which do not match as a pair for a published object
  // property.
  rtl::TStringList* ItemsValue() const { return Items(); }
  void SetItemsValue(rtl::TStringList* Value) { SetItems(Value); }

 protected:
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override { return new TcxComboBoxProperties(AOwner); }
};

// The combo box's text: the item drawn by the application in a fixed list.
class TcxCustomComboBoxViewInfo : public TcxCustomTextEditViewInfo {
 public:
  using TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  // The item drawn in the edit area; -1: none.
  int ItemIndex = -1;
};

// Adds the item to the calculated layout, so that an application can draw it in the edit area. It
// needs a view info of the combo box's own type, which the properties' CreateViewInfo supplies.
class TcxCustomComboBoxViewData : public TcxCustomDropDownEditViewData {
  RTL_CLASS(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)

 public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  // The view info arrives as the base type but has to be a TcxCustomComboBoxViewInfo for ItemIndex
  // to be stored in it.
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, lookandfeel::TcxMouseButton AButton,
                 ui::TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) override;
  bool IsComboBoxStyle() override { return true; }
  TcxCustomComboBoxProperties* Properties() const {
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomEditViewData::Properties());
  }
};

// The combo box's popup: sized by its list's rows, or as the user left it.
class TcxComboBoxPopupWindow : public TcxCustomEditPopupWindow {
  RTL_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)

 public:
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
  // Overridden because rows decide the height here, while a size the user dragged has to survive
  // the next opening.
  core::TSize CalculateSize() override;
};

// The owner-drawn list of a combo box's items, rows of variable height.
class TcxCustomComboBoxListBox : public TcxCustomEditListBox {
  RTL_CLASS(TcxCustomComboBoxListBox, TcxCustomEditListBox)

 public:
  explicit TcxCustomComboBoxListBox(rtl::TComponent* AOwner);
  String GetItem(int AIndex) override;
  // Takes a number of rows, not pixels. As rows may differ in height, the result cannot be taken
  // as the count times one row height in general.
  int GetHeight(int ARowCount) override;
  // The default of -1 asks without naming an item, for the usual height of a row; a real index
  // allows for an item that was measured separately.
  int GetItemHeight(int AIndex = -1) override;
  // The widest item's text, measured with one device context once for
  // the items and font it was measured with (ListChanged forgets it).
  int GetMaxItemWidth();
  // Clears just the flag; the old width, count and font stay in place but no longer count.
  void InvalidateItemsWidth() { FItemsWidthValid = false; }
  TcxCustomComboBox* Combo();

 protected:
  // A Windows list box fixes its owner-draw style at creation, so rows of variable height have to
  // be asked for here and cannot be switched on later.
  void CreateParams(ui::TCreateParams& Params) override;
  bool DoDrawItem(int AIndex, const TRect& ARect, ui::TOwnerDrawState AState) override;
  // Moving the pointer over the list selects rows, which must not happen when the list scrolled
  // under a resting pointer; hence the editor's PopupMouseMoveLocked flag.
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  // A row chosen other than by the pointer locks the next move over the list.
  void WndProc(ui::TMessage& message) override;

 private:
  // The key of the cached width consists of this flag, the item count and the font. If one of 12
  // items is replaced by a longer one, count and font still match, so the flag alone can show that
  // the width is out of date.
  bool FItemsWidthValid = false;
  int FItemsWidth = 0;
  // A real count is 0 or more, so -1 matches no list, not even an empty one, before the first
  // measurement.
  int FItemsWidthCount = -1;
  String FItemsWidthFont;
};

// The list the combo box puts in its popup; it extends the base list's measuring and reacts to its
// own resizing and to the release of the mouse button.
class TcxComboBoxListBox : public TcxCustomComboBoxListBox {
  RTL_CLASS(TcxComboBoxListBox, TcxCustomComboBoxListBox)

 public:
  using TcxCustomComboBoxListBox::TcxCustomComboBoxListBox;
  int GetItemHeight(int AIndex = -1) override;
  // Item heights of a variable-height list are kept by the list box window, so a new window needs
  // them measured afresh.
  void RecreateWindow() override;

 protected:
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void Resize() override;
};

// The combo box's items as a list in its popup: the list's preferred size
// within a maximum, and heights snapped to whole rows.
class TcxComboBoxLookupData : public TcxCustomTextEditLookupData {
  RTL_CLASS(TcxComboBoxLookupData, TcxCustomTextEditLookupData)

 public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TcxCustomEditListBoxClass GetListBoxClass() override;
  // NewSize is in/out: the wanted size goes in and the size snapped to rows comes back. With rows
  // of 16 pixels, for example, a height of 100 holds 6 whole rows, which is 96. The maxima default
  // to 0.
  bool CanResizeVisualArea(TSize& NewSize, int AMaxHeight = 0, int AMaxWidth = 0) override;
  TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth = 0) override;
  void Initialize(ui::TWinControl* AVisualControlsParent) override;
  void ListChanged() override;
  // The cast relies on GetListBoxClass naming a class derived from TcxCustomComboBoxListBox.
  TcxCustomComboBoxListBox* ComboList() const { return static_cast<TcxCustomComboBoxListBox*>(List()); }
};

// Ties the parts together: its lookup data supplies the list, the popup takes its size from that
// list, and the drawing and measuring events are passed on through this class to the application's
// handlers.
class TcxCustomComboBox : public TcxCustomDropDownEdit {
  RTL_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)

 public:
  using TcxCustomDropDownEdit::TcxCustomDropDownEdit;
  TcxCustomComboBoxProperties* ActiveProperties() {
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomComboBoxProperties* Properties() const {
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::Properties());
  }
  // Valid because CreateLookupData makes the matching class. A descendant that overrides it has to
  // stay with a class derived from TcxComboBoxLookupData.
  TcxComboBoxLookupData* GetLookupData() const { return static_cast<TcxComboBoxLookupData*>(LookupData()); }

  bool CanDropDown() override;
  TSize GetPopupWindowClientPreferredSize() override;
  // Depends on the list style: a fixed list takes no free text. TcxComboBox also bases its
  // spelling support on this.
  bool IsTextInputMode() override;
  void ChangeHandler(rtl::TObject* Sender) override;
  void Activate(TcxCustomEditData*& AEditData, bool ANeedSetFocus = true) override;
  // The stored popup height goes (the next opening measures the rows).
  void ResetPopupHeight();
  bool PopupMouseMoveLocked() const { return FPopupMouseMoveLocked; }
  // Public because the list box sets and clears it from outside; the flag lives in the editor so
  // that editor and list share the same state.
  void SetPopupMouseMoveLocked(bool Value) { FPopupMouseMoveLocked = Value; }
  // To be asked before the drawing path is chosen, so that the default drawing is kept when no
  // handler is assigned.
  bool IsOnDrawItemEventAssigned();
  bool IsOnMeasureItemEventAssigned();
  void DoOnDrawItem(core::TcxCanvas* ACanvas, int AIndex, const TRect& ARect, ui::TOwnerDrawState AState);
  void DoOnMeasureItem(int AIndex, core::TcxCanvas* ACanvas, int& AHeight);

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxCustomComboBoxProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomComboBoxProperties::classInfo(); }
  // Returns a unique_ptr, so the caller becomes the owner; the static type is the base class,
  // which is why GetLookupData has to cast.
  std::unique_ptr<TcxCustomTextEditLookupData> CreateLookupData() override;
  void Initialize() override;
  void InitializePopupWindow() override;
  void SetupPopupWindow() override;
  void PopupWindowShowed(rtl::TObject* Sender) override;
  void DblClick() override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  // The condition is kept apart from SynchronizeItemIndex, so a descendant can forbid or allow the
  // update without rewriting how it is done.
  virtual bool CanSynchronizeLookupData();
  virtual void SynchronizeItemIndex();
};

class TcxComboBox : public TcxCustomComboBox {
  RTL_CLASS(TcxComboBox, TcxCustomComboBox)

 public:
  using TcxCustomComboBox::TcxCustomComboBox;
  TcxComboBoxProperties* Properties() const {
    return static_cast<TcxComboBoxProperties*>(TcxCustomEdit::Properties());
  }
  TcxComboBoxProperties* ActiveProperties() {
    return static_cast<TcxComboBoxProperties*>(TcxCustomEdit::ActiveProperties());
  }
  // Narrows the parameter type: handing over properties of another editor kind fails at compile
  // time, whereas the base method would accept them.
  void SetProperties(TcxComboBoxProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  // Text that cannot be typed, as in a fixed list, is not offered for spell checking.
  bool SupportsSpelling() override { return IsTextInputMode(); }
  static void Published(rtl::PropTable<TcxComboBox>& p);

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxComboBoxProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxComboBoxProperties::classInfo(); }
};

// A repository's shared combo box settings.
class TcxEditRepositoryComboBoxItem : public TcxEditRepositoryItem {
  // Lets several editors use one set of properties. The typed Properties() depends on
  // CreateEditProperties making a TcxComboBoxProperties, so the two must be changed together.
  RTL_CLASS(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryComboBoxItem>& p) {
    p.Object("Properties", &TcxEditRepositoryComboBoxItem::Properties, &TcxEditRepositoryComboBoxItem::SetProperties);
  }
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxComboBoxProperties* Properties() const {
    return static_cast<TcxComboBoxProperties*>(TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxComboBoxProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxComboBoxProperties>(this); }
};


// ---- the popup edit -------------------------------------------------------------------------------

class TcxCustomPopupEditProperties : public TcxCustomDropDownEditProperties {
  // Settings of an editor whose popup content comes from outside. It switches off the visual
  // lookup list and lets the popup take the focus, both because the shown control handles input
  // itself.
  RTL_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)

 public:
  explicit TcxCustomPopupEditProperties(rtl::TPersistent* AOwner);
  ~TcxCustomPopupEditProperties() override;

  TcxCustomEditClass GetContainerClass() override;
  TcxCustomEditPopupWindowClass GetPopupWindowClass() override;
  bool IsLookupDataVisual() override { return false; }
  bool PopupWindowCapturesFocus() override { return true; }

  // The control shown in the popup; not owned, cleared when it is freed.
  ui::TControl* PopupControl() const { return FPopupControl; }
  // The control belongs to the application and may be freed at a time of its choosing, so the
  // properties have to ask for a free notification when it is set. Once the pointer is null again,
  // CanDropDown() says false and the editor does not open.
  void SetPopupControl(ui::TControl* Value);

 protected:
  void DoAssign(TcxCustomEditProperties* AProperties) override;
  void FreeNotification(rtl::TComponent* AComponent) override;
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomPopupEditProperties(AOwner);
  }

 private:
  ui::TControl* FPopupControl = nullptr;
};

class TcxPopupEditProperties : public TcxCustomPopupEditProperties {
  RTL_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)

 public:
  explicit TcxPopupEditProperties(rtl::TPersistent* AOwner);
  static void Published(rtl::PropTable<TcxPopupEditProperties>& p);

 protected:
  TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override { return new TcxPopupEditProperties(AOwner); }
};

// The popup edit's frame: always drawn as with a client edge.
class TcxPopupEditPopupWindowViewInfo : public TcxCustomEditPopupWindowViewInfo {
 public:
  void DrawBorder(core::TcxCanvas* ACanvas, TRect R) override;
};

// The using declaration in the public section makes InternalEnableWindow callable from outside the
// window's class hierarchy.
class TcxPopupEditPopupWindow : public TcxCustomEditPopupWindow {
  RTL_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)

 public:
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
  using TcxCustomEditPopupWindow::InternalEnableWindow;

 protected:
  // Has to yield TcxPopupEditPopupWindowViewInfo or a descendant for the changed border to appear;
  // any such class also satisfies the cast in GetViewInfo.
  lookandfeel::TcxPopupWindowViewInfoClass GetViewInfoClass() override;
};

// Where the popup control was before the popup took it.
struct TcxPrevPopupControlData {
  // The defaults describe a hidden, parentless control. They are placeholders until a save, not a
  // state to restore.
  ui::TAlign Align = ui::alNone;
  TRect Bounds{};
  ui::TWinControl* Parent = nullptr;
  bool Visible = false;
  ui::TFormBorderStyle BorderStyle = ui::bsNone;  // a form's only
  ui::TWinControl* ActiveControl = nullptr;
};

// Borrows the application's control for as long as the popup is open: SavePopupControlData records
// its place and look, and RestorePopupControlData gives them back. The two have to alternate,
// since a second save in between would record the popup as the control's original parent.
class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
  RTL_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)

 public:
  using TcxCustomDropDownEdit::TcxCustomDropDownEdit;
  ~TcxCustomPopupEdit() override;
  // The borrowed control must be back with its former parent before the popup window goes, because
  // a parent window frees the controls it contains.
  void BeforeDestruction() override;
  TcxCustomPopupEditProperties* ActiveProperties() {
    return static_cast<TcxCustomPopupEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomPopupEditProperties* Properties() const {
    return static_cast<TcxCustomPopupEditProperties*>(TcxCustomEdit::Properties());
  }
  // Looks at the active properties, so a control supplied by a repository item counts as well.
  bool CanDropDown() override { return ActiveProperties()->PopupControl() != nullptr; }
  TSize GetPopupWindowClientPreferredSize() override;
  void PositionPopupWindowChilds(const TRect& AClientRect) override;
  // Closes the popup with that reason (replacing an earlier one).
  virtual void HidePopup(rtl::TObject* Sender, TcxEditCloseUpReason AReason);
  // Refers to the editor's own record, so the contents change with the next save; copy them if
  // they are needed longer.
  const TcxPrevPopupControlData& PrevPopupControlData() const { return FPrevPopupControlData; }

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxCustomPopupEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxCustomPopupEditProperties::classInfo(); }
  void DoInitPopup() override;
  // The focus goes to the application's control, in line with PopupWindowCapturesFocus() being
  // true for this editor.
  ui::TWinControl* GetPopupFocusedControl() override;
  void SetupPopupWindow() override;
  void PopupWindowClosing(rtl::TObject* Sender) override;
  void PopupWindowClosed(rtl::TObject* Sender) override;
  virtual void RestorePopupControlData();
  virtual void SavePopupControlData();

 private:
  TcxPrevPopupControlData FPrevPopupControlData;
  // Tells whether the record holds a real state. A null Parent cannot serve for that, as a control
  // may have had no parent before the popup took it.
  bool FPopupControlSaved = false;
};

class TcxPopupEdit : public TcxCustomPopupEdit {
  RTL_CLASS(TcxPopupEdit, TcxCustomPopupEdit)

 public:
  using TcxCustomPopupEdit::TcxCustomPopupEdit;
  TcxPopupEditProperties* Properties() const {
    return static_cast<TcxPopupEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxPopupEditProperties* ActiveProperties() {
    return static_cast<TcxPopupEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void SetProperties(TcxPopupEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  bool SupportsSpelling() override { return IsTextInputMode(); }
  static void Published(rtl::PropTable<TcxPopupEdit>& p);

 protected:
  TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxPopupEditProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxPopupEditProperties::classInfo(); }
};

// A repository's shared popup edit settings.
class TcxEditRepositoryPopupItem : public TcxEditRepositoryItem {
  // Shares popup edit settings between editors; as with the combo box item, CreateEditProperties
  // and the cast in Properties() have to name the same class.
  RTL_CLASS(TcxEditRepositoryPopupItem, TcxEditRepositoryItem)

 public:
  static void Published(rtl::PropTable<TcxEditRepositoryPopupItem>& p) {
    p.Object("Properties", &TcxEditRepositoryPopupItem::Properties, &TcxEditRepositoryPopupItem::SetProperties);
  }
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxPopupEditProperties* Properties() const {
    return static_cast<TcxPopupEditProperties*>(TcxEditRepositoryItem::Properties());
  }
  void SetProperties(TcxPopupEditProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TcxPopupEditProperties>(this); }
};

// The filter row's editors of the drop-down kinds.
class TcxFilterDropDownEditHelper : public TcxFilterMaskEditHelper {
  RTL_CLASS(TcxFilterDropDownEditHelper, TcxFilterMaskEditHelper)

 public:
  // Static, so it is not overridden but hidden by the Instance of a descendant; call it on the
  // class whose helper is wanted. The result points to const, and the helpers declare no data of
  // their own here.
  static const TcxFilterDropDownEditHelper* Instance();
  bool EditPropertiesHasButtons() const override { return true; }
};

// A combo box of the filter row: no glyph, 8 rows, free text, no drop-down
// on typing, left-aligned, not revertable.
class TcxFilterComboBoxHelper : public TcxFilterDropDownEditHelper {
  RTL_CLASS(TcxFilterComboBoxHelper, TcxFilterDropDownEditHelper)

 public:
  static const TcxFilterComboBoxHelper* Instance();
  // Names the editor class for the filter row; the properties passed to InitializeProperties have
  // to fit that editor.
  TcxCustomEditClass GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
};

// Called by the program as a pair with cxDropDownEditUnitStop. Explicit calls let the order among
// units be chosen, which C++ does not define for static objects in different source files.
void cxDropDownEditUnitStart();
void cxDropDownEditUnitStop();

}  // namespace editors
