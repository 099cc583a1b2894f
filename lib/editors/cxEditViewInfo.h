#pragma once
// Window-less editors: the view info that describes and paints one editor
// (a control or a grid cell) with its buttons and error mark, and the view
// data that lays it out for a style and bounds and measures it.
#include <memory>
#include <vector>

#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/rtl/owned.h"

namespace editors {

using lookandfeel::TcxContainerState;
using lookandfeel::TcxContainerHotState;

enum class TcxEditPaintOption {
  epoAllowZeroHeight,
  epoAutoHeight,
  epoHasExternalBorder,
  epoShowEndEllipsis,
  epoShowFocusRectWhenInplace
};
using TcxEditPaintOptions = rtl::Set<TcxEditPaintOption, 5>;
enum class TcxEditContentOption { ecoShowFocusRectWhenInplace, ecoOffsetButtonContent };
using TcxEditContentOptions = rtl::Set<TcxEditContentOption, 2>;
struct TcxEditContentParams {
  TRect ExternalBorderBounds{};
  TRect Offsets{};
  TcxEditContentOptions Options;
  TSize SizeCorrection{};
};
// The item and record an in-place editor shows, in its host's terms (a
// grid: its item and the data controller's record index).
struct TcxInplaceEditPosition {
  rtl::TObject* Item = nullptr;
  int RecordIndex = -1;
  bool operator==(const TcxInplaceEditPosition&) const = default;
};
struct TcxInplaceEditParams {
  bool MultiRowParent = false;
  TcxInplaceEditPosition Position;
};
enum class TcxDrawBackgroundStyle { dbsCustom, dbsCustomEdit, dbsNone, dbsSimpleFill, dbsSimpleParent, dbsThemeParent };
enum class TcxEditBackgroundPaintingStyle { bpsSolid, bpsComboEdit, bpsComboListEdit };
enum class TcxEditViewInfoState { evsPaintButtons };
using TcxEditViewInfoStates = rtl::Set<TcxEditViewInfoState, 1>;

// The parts GetPart answers besides a button's visible index.
inline constexpr int ecpNone = -3;
inline constexpr int ecpErrorIcon = -2;
inline constexpr int ecpEdit = -1;

struct TcxEditButtonViewInfoData {
  ui::TBasicActionLink* ActionLink = nullptr;
  TColor BackgroundColor = ui::clDefault;
  String Caption;
  TAlignment ContentAlignment = TAlignment::taCenter;
  bool Default = false;
  bool Gradient = false;
  String Hint;
  bool IsInplace = false;
  TcxEditButtonKind Kind = TcxEditButtonKind::bkDown;
  bool LeftAlignment = false;
  bool Leftmost = false;
  bool NativeStyle = false;
  bool Rightmost = false;
  TcxEditButtonState State = TcxEditButtonState::ebsNormal;
  TcxEditButtonStyle Style = TcxEditButtonStyle::btsDefault;
  TColor TextColor = ui::clBtnText;
  bool Transparent = false;
  String VisibleCaption;
  bool BackgroundPartiallyTransparent = false;
  bool ComboBoxStyle = false;
  int NativePart = 0;
  int NativeState = 0;
  bool UseSkins = false;
};

class TcxEditButtonViewInfo;

// Fades a button between its normal and hot pictures when its state
// changes (themed or skinned editors with an editor control only).
class TcxEditButtonFadingHelper : public lookandfeel::TdxFadingObjectHelper {
  RTL_CLASS(TcxEditButtonFadingHelper, lookandfeel::TdxFadingObjectHelper)

 public:
  explicit TcxEditButtonFadingHelper(TcxEditButtonViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  bool CanFade() override;
  void DrawFadeImage() override { Invalidate(); }
  // The button's border and background in the normal state (fade-out
  // picture) and in the hot one (fade-in picture), each the size of the
  // button; the caller owns them.
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override;
  // After a calculation: a change to or from hot starts a fade.
  void UpdateState();
  // Repaints the button in its window (the view info's window handle).
  void Invalidate();

 private:
  TcxEditButtonViewInfo* FViewInfo;
  TcxEditButtonState FState = TcxEditButtonState::ebsNormal;
};

class TcxEditButtonViewInfo : public rtl::TPersistent {
  RTL_CLASS(TcxEditButtonViewInfo, rtl::TPersistent)

 public:
  explicit TcxEditButtonViewInfo(TcxCustomEditViewInfo* AEditViewInfo) : EditViewInfo(AEditViewInfo) {}
  void Assign(rtl::TPersistent* Source) override;
  // The changed part of the button against the previous one; the caller
  // frees it.
  virtual gdi::HRGN GetUpdateRegion(TcxEditButtonViewInfo* AViewInfo);
  virtual bool Repaint(ui::TWinControl* AControl, TcxEditButtonViewInfo* AViewInfo, const TPoint& AOffset);
  void Offset(int DX, int DY);
  virtual TcxEditButtonFadingHelper* CreateFadingHelper() { return new TcxEditButtonFadingHelper(this); }

  TRect Bounds{};
  int ButtonIndex = -1;
  int ButtonVisibleIndex = -1;
  TcxEditButtonViewInfoData Data;
  TcxCustomEditViewInfo* EditViewInfo;
  ui::TBitmap* Glyph = nullptr;
  bool HasBackground = false;
  int ImageIndex = -1;
  ui::TCustomImageList* Images = nullptr;
  bool Stretchable = true;
  TRect VisibleBounds{};
  int Width = 0;
  rtl::OwnedPtr<TcxEditButtonFadingHelper> FadingHelper;
};

using TcxEditDrawBackgroundEvent =
    rtl::Method<void(TcxCustomEditViewInfo* Sender, core::TcxCanvas* ACanvas, bool& AHandled)>;
using TcxEditDrawButtonEvent =
    rtl::Method<void(TcxEditButtonViewInfo* Sender, core::TcxCanvas* ACanvas, bool& AHandled)>;
using TcxEditDrawButtonBackgroundEvent = rtl::Method<void(TcxEditButtonViewInfo* Sender, core::TcxCanvas* ACanvas,
                                                          const TRect& R, bool& AHandled)>;
using TcxEditDrawButtonBorderEvent =
    rtl::Method<void(TcxEditButtonViewInfo* Sender, core::TcxCanvas* ACanvas, TcxEditButtonStyle AStyle,
                     TRect& ABackgroundRect, TRect& AContentRect, bool& AHandled)>;
using TcxEditGetButtonStateEvent =
    rtl::Method<void(TcxEditButtonViewInfo* Sender, TcxEditButtonState& AState)>;
// The colour of a button's content (ellipsis squares, arrow, caption),
// offered before it is drawn.
using TcxEditGetButtonContentColorEvent = rtl::Method<void(TcxEditButtonViewInfo* Sender, TColor& AColor)>;
// A fading picture of a button made by its owner: a new bitmap of the
// button's size in the button's current state, owned by the caller.
using TcxEditPrepareButtonFadingImageEvent =
    rtl::Method<void(TcxEditButtonViewInfo* Sender, ui::TBitmap*& ABitmap, bool& AHandled)>;
using TcxEditPaintEvent = rtl::Method<void(TcxCustomEditViewInfo* Sender, core::TcxCanvas* ACanvas)>;
using TcxEditCanStartButtonFadingEvent = rtl::Method<void(TcxCustomEditViewInfo* Sender, bool& AAllow)>;

class TcxCustomEditViewInfo : public lookandfeel::TcxContainerViewInfo {
 public:
  explicit TcxCustomEditViewInfo(TcxCustomEdit* AEdit = nullptr);
  ~TcxCustomEditViewInfo() override;

  void Assign(lookandfeel::TcxContainerViewInfo* Source) override;
  gdi::HRGN GetUpdateRegion() override;
  void Offset(int DX, int DY) override;
  void Paint(core::TcxCanvas* ACanvas) override;

  virtual TcxEditBackgroundPaintingStyle GetBackgroundPaintingStyle() { return TcxEditBackgroundPaintingStyle::bpsSolid; }
  virtual TcxEditButtonViewInfo* CreateButtonViewInfo() { return new TcxEditButtonViewInfo(this); }
  // A button's visible index, ecpErrorIcon, ecpEdit or ecpNone.
  virtual int GetPart(const TPoint& P);
  virtual TRect GetPartRect(int APart);
  virtual bool IsRepaintOnStateChangingNeeded() { return true; }
  virtual void StoreLastState();
  virtual bool IsBackgroundPartiallyTransparent();
  // The colour the editor's painting starts with by filling Bounds, when
  // that fill is all its background step draws (a plain in-place text
  // editor: no buttons, border, shadow or handler); clNone otherwise. A host
  // that paints many editors side by side may fill their grounds at once
  // and set BackgroundFilled for their next paint.
  virtual TColor PlainBackgroundColor() { return ui::clNone; }
  virtual bool IsHotTrack();
  virtual bool IsHotTrack(const TPoint& P);
  virtual void PrepareCanvasFont(core::TcxCanvas* ACanvas) {}
  // For a button or the error icon under P (window coordinates): the short
  // part of its hint and where the shared hint window would show it, below
  // the cursor. False when there is no text.
  virtual bool NeedShowHint(const TPoint& P, String& AText, bool& AIsMultiLine, TRect& ATextRect);
  // Themed, or skinned with a painter.
  virtual bool IsFadingAvailable() { return NativeStyle || (UseSkins && Painter); }
  // Invalidates in AControl what differs from the previous view info (all
  // of the bounds without one), less the inner edit.
  virtual void Repaint(ui::TWinControl* AControl, const TRect& AInnerEditRect,
                       TcxCustomEditViewInfo* ALastViewInfo = nullptr);

  void DrawButtons(core::TcxCanvas* ACanvas);
  void DrawCustomEdit(core::TcxCanvas* ACanvas, bool ACanDrawBackground, bool ADrawValidationMark);
  void DrawCustomEditValidationMark(core::TcxCanvas* ACanvas);
  void DrawEditBackground(core::TcxCanvas* ACanvas, const TRect& ARect, const TRect& AContentRect,
                          bool APreserveContent);
  bool DrawBackground(core::TcxCanvas* ACanvas);
  TcxDrawBackgroundStyle GetDrawBackgroundStyle();
  bool IsBackgroundTransparent();
  bool IsTransparent() const { return Transparent; }
  void SetButtonCount(int ACount);
  bool GetHasButtonsStateChanges() const {
    return PressedButton != LastPressedButton || SelectedButton != LastSelectedButton;
  }
  String GetHintText(int APart);
  // The error mark, made the first time a host or the editor asks for it:
  // most cells never carry one.
  TcxEditValidateInfo* ErrorData() const;
  bool HasError() const { return FErrorData && FErrorData->IsError(); }
  void ResetValidationInfo() {
    if (FErrorData) FErrorData->Reset();
  }
  TcxCustomEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomEdit* Value) { FEdit = Value; }
  const TRect& ErrorBounds() const { return FErrorBounds; }
  const TRect& EditorBounds() const { return FEditorBounds; }
  bool NeedShowErrorIcon() const { return FNeedShowErrorIcon; }
  int ButtonCount() const { return static_cast<int>(ButtonsInfo.size()); }
  TcxEditButtonViewInfo* Buttons(int I) const { return ButtonsInfo[I].get(); }
  bool IsCustomBackground() const { return FHandlers && FHandlers->OnDrawBackground; }
  bool IsCustomButton() const { return FHandlers && FHandlers->OnDrawButton; }
  bool IsCustomButtonBackground() const { return FHandlers && FHandlers->OnDrawButtonBackground; }
  bool IsCustomButtonBorder() const { return FHandlers && FHandlers->OnDrawButtonBorder; }
  bool IsCustomDrawButton() const { return IsCustomButton() || IsCustomButtonBackground() || IsCustomButtonBorder(); }
  // Whether OnDrawButton, asked with no canvas, draws this button itself.
  bool IsButtonCustomDrawn(TcxEditButtonViewInfo* AButton);

  // ---- handlers
  // The owner's handlers live in a part of their own, made when the first one
  // is set: a grid's cells never set any, and the hundreds of editors a frame
  // paints then keep nothing but the null part on their hot lines.
  const TcxEditPaintEvent& OnPaint() const { return handlers().OnPaint; }
  void SetOnPaint(const TcxEditPaintEvent& Value) { setHandler(&Handlers::OnPaint, Value); }
  const TcxEditDrawBackgroundEvent& OnDrawBackground() const { return handlers().OnDrawBackground; }
  void SetOnDrawBackground(const TcxEditDrawBackgroundEvent& Value) { setHandler(&Handlers::OnDrawBackground, Value); }
  const TcxEditDrawButtonEvent& OnDrawButton() const { return handlers().OnDrawButton; }
  void SetOnDrawButton(const TcxEditDrawButtonEvent& Value) { setHandler(&Handlers::OnDrawButton, Value); }
  const TcxEditDrawButtonBackgroundEvent& OnDrawButtonBackground() const { return handlers().OnDrawButtonBackground; }
  void SetOnDrawButtonBackground(const TcxEditDrawButtonBackgroundEvent& Value) {
    setHandler(&Handlers::OnDrawButtonBackground, Value);
  }
  const TcxEditDrawButtonBorderEvent& OnDrawButtonBorder() const { return handlers().OnDrawButtonBorder; }
  void SetOnDrawButtonBorder(const TcxEditDrawButtonBorderEvent& Value) {
    setHandler(&Handlers::OnDrawButtonBorder, Value);
  }
  const TcxEditGetButtonContentColorEvent& OnGetButtonContentColor() const {
    return handlers().OnGetButtonContentColor;
  }
  void SetOnGetButtonContentColor(const TcxEditGetButtonContentColorEvent& Value) {
    setHandler(&Handlers::OnGetButtonContentColor, Value);
  }
  const TcxEditGetButtonStateEvent& OnGetButtonState() const { return handlers().OnGetButtonState; }
  void SetOnGetButtonState(const TcxEditGetButtonStateEvent& Value) { setHandler(&Handlers::OnGetButtonState, Value); }
  const TcxEditPrepareButtonFadingImageEvent& OnPrepareButtonFadingImage() const {
    return handlers().OnPrepareButtonFadingImage;
  }
  void SetOnPrepareButtonFadingImage(const TcxEditPrepareButtonFadingImageEvent& Value) {
    setHandler(&Handlers::OnPrepareButtonFadingImage, Value);
  }
  const TcxEditCanStartButtonFadingEvent& OnCanStartButtonFading() const { return handlers().OnCanStartButtonFading; }
  void SetOnCanStartButtonFading(const TcxEditCanStartButtonFadingEvent& Value) {
    setHandler(&Handlers::OnCanStartButtonFading, Value);
  }

  // ---- filled by the view data
  // What buttons, hints and the layout alone read comes first; what the
  // paint of every editor and a grid's retaking of a cell read comes last
  // (see below), where a descendant's own such fields follow it.
  std::vector<std::unique_ptr<TcxEditButtonViewInfo>> ButtonsInfo;

 private:
  struct Handlers {
    TcxEditPaintEvent OnPaint;
    TcxEditDrawBackgroundEvent OnDrawBackground;
    TcxEditDrawButtonEvent OnDrawButton;
    TcxEditDrawButtonBackgroundEvent OnDrawButtonBackground;
    TcxEditDrawButtonBorderEvent OnDrawButtonBorder;
    TcxEditGetButtonContentColorEvent OnGetButtonContentColor;
    TcxEditGetButtonStateEvent OnGetButtonState;
    TcxEditPrepareButtonFadingImageEvent OnPrepareButtonFadingImage;
    TcxEditCanStartButtonFadingEvent OnCanStartButtonFading;
  };
  static const Handlers kNoHandlers;
  const Handlers& handlers() const { return FHandlers ? *FHandlers : kNoHandlers; }
  // Clearing a handler that was never set makes no part.
  template <class E>
  void setHandler(E Handlers::*AField, const E& Value) {
    if (!FHandlers) {
      if (!Value) return;
      FHandlers.reset(new Handlers);
    }
    (*FHandlers).*AField = Value;
  }

  TcxEditViewInfoStates FState;
  mutable rtl::OwnedPtr<TcxEditValidateInfo> FErrorData;
  rtl::OwnedPtr<Handlers> FHandlers;

 public:
  TRect BorderExtent{};
  TcxCustomEditProperties* EditProperties = nullptr;
  bool Enabled = true;
  bool HasBackground = false;
  bool HasContentOffsets = false;
  bool HasTextButtons = false;
  TRect InnerEditRect{};
  bool IsButtonReallyPressed = false;
  bool IsContainerInnerControl = false;
  bool IsDesigning = false;
  bool IsSelected = false;
  int LastPressedButton = -1;
  int LastSelectedButton = -1;
  int Left = 0;
  int Top = 0;
  TcxEditPaintOptions PaintOptions;
  TcxEditPopupBorderStyle PopupBorderStyle = TcxEditPopupBorderStyle::epbsDefault;
  int PressedButton = -1;
  int SelectedButton = -1;
  TRect ShadowRect{};
  win::HWND WindowHandle = nullptr;
  // Whether the content of a pressed button moves by a pixel (window-less
  // painting always moves it).
  TcxEditContentOptions ContentOptions{TcxEditContentOption::ecoOffsetButtonContent};

 protected:
  friend class TcxCustomEditViewData;
  friend class TcxEditButtonFadingHelper;
  lookandfeel::TcxContainerBorderStyle GetContainerBorderStyle() override {
    return lookandfeel::TcxContainerBorderStyle(int(EditBorderStyle));
  }
  void InternalPaint(core::TcxCanvas* ACanvas) override;

  virtual void DrawEditButton(core::TcxCanvas* ACanvas, int AButtonVisibleIndex);
  virtual void DrawButton(core::TcxCanvas* ACanvas, int AButtonVisibleIndex);
  // Gives the background colour, the pen (text) colour and the content
  // rectangle of the button.
  virtual void DrawButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& ABackgroundRect,
                                TRect& AContentRect, TColor& APenColor, TColor& ABrushColor);
  virtual void Draw3DButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                  TColor& APenColor, TColor& ABrushColor);
  virtual void DrawFlatButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                    TColor& APenColor, TColor& ABrushColor);
  virtual void DrawSimpleButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                      TColor& APenColor, TColor& ABrushColor);
  virtual void DrawHotFlatButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                       TColor& APenColor, TColor& ABrushColor);
  virtual void DrawUltraFlatButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, bool AIsOffice11,
                                         TRect& R, TRect& AContentRect, TColor& APenColor, TColor& ABrushColor);
  virtual void DrawNativeButtonBorder(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R,
                                      TRect& AContentRect);
  virtual void DrawButtonBackground(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, const TRect& R,
                                    TColor ABrushColor);
  virtual void DrawNativeButtonBackground(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, const TRect& R);
  virtual void DrawUsualButtonBackground(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, const TRect& R,
                                         TColor ABrushColor);
  virtual void DrawButtonContent(core::TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, const TRect& AContentRect,
                                 TColor APenColor, TColor ABrushColor, bool ANeedOffsetContent);

 public:
  virtual void DrawNativeStyleEditBackground(core::TcxCanvas* ACanvas, bool ADrawBackground, TColor ABackgroundColor);

 private:
  TcxCustomEdit* FEdit;
  TRect FErrorBounds{};
  TRect FEditorBounds{};
  bool FNeedShowErrorIcon = false;

 public:
  // What the paint of every editor reads, and all a grid reads of a cell's
  // editor as the cell takes another record keeping its look, starts a
  // cache line of its own at the end of the object: a text editor's text,
  // selection and rectangle follow at once (see TcxCustomTextEditViewInfo),
  // so that a grid's hundreds of editors a frame are touched on two lines
  // each, not on the five or six these fields spread over among the rest.
  alignas(64) bool IsInplace = false;
  bool Transparent = false;
  // Bounds already show PlainBackgroundColor(): the background step draws
  // nothing. Set by the host around one paint only.
  bool BackgroundFilled = false;
  bool Focused = false;
  bool HasInnerEdit = false;
  bool IsDBEditPaintCopyDrawing = false;
  TcxEditBorderStyle EditBorderStyle = TcxEditBorderStyle::ebsNone;
  TColor TextColor = ui::clDefault;
  ui::TFont* Font = nullptr;
};

// ---- view data ----------------------------------------------------------------------------
// An editor control's size limits; 0 is no limit.
struct TcxEditSizeConstraints {
  int MaxHeight = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MinWidth = 0;
};

using TcxEditGetDefaultButtonWidthEvent = rtl::Method<void(TcxCustomEditViewData* Sender, int AIndex, int& AWidth)>;
using TcxEditGetDisplayTextEvent = rtl::Method<void(TcxCustomEditViewData* Sender, String& AText)>;

class TcxCustomEditViewData : public rtl::TPersistent {
  RTL_CLASS(TcxCustomEditViewData, rtl::TPersistent)

 public:
  TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle, bool AIsInplace);
  // Reads the properties through the virtual answers of a descendant.
  void AfterConstruction() override;

  // Lays the editor out in ABounds for the mouse at P.
  virtual void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                         lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                         TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual void CalculateButtonsViewInfo(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                        lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                        TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual void EditValueToDrawValue(const Variant& AEditValue, TcxCustomEditViewInfo* AViewInfo) {}
  virtual TcxEditButtonStyle GetButtonsStyle();
  virtual TRect GetBorderExtent();
  virtual TRect GetBorderExtentByEdges(int ABorderWidth);
  virtual TRect GetBorderExtentByPainter();
  virtual TcxEditBorderStyle GetBorderStyle();
  virtual TRect GetButtonsExtent();
  virtual TRect GetClientExtent(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo);
  virtual TColor GetBorderColor();
  virtual TcxContainerState GetContainerState(const TRect& ABounds, const TPoint& P,
                                              lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                              bool AIsMouseEvent);
  virtual TRect GetEditContentDefaultOffsets();
  virtual int GetEditNativeState(TcxCustomEditViewInfo* AViewInfo);
  virtual TSize GetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const TcxEditSizeProperties& AEditSizeProperties,
                                   TcxEditValidateInfo* AErrorData = nullptr);
  virtual TSize GetEditingContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                      const TcxEditSizeProperties& AEditSizeProperties) {
    return GetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
  }
  virtual TSize GetEditContentSizeCorrection();
  virtual TSize GetEditConstantPartSize(core::TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                        TSize& AMinContentSize, TcxCustomEditViewInfo* AViewInfo = nullptr);
  virtual bool HasShadow();
  virtual bool IgnoreButtonWhileStretching(int AButtonVisibleIndex) { return false; }
  virtual bool IsButtonLeftAligned(TcxCustomEditButton* AButton) { return AButton->LeftAlignment(); }
  virtual bool IsNativeStyle(lookandfeel::TcxLookAndFeel* ALookAndFeel);
  virtual bool CanPressButton(TcxCustomEditViewInfo* AViewInfo, int AButtonVisibleIndex) { return true; }
  virtual bool IsButtonPressed(TcxCustomEditViewInfo* AViewInfo, int AButtonVisibleIndex) { return false; }

  TSize GetEditSize(core::TcxCanvas* ACanvas, const Variant& AEditValue, TcxEditSizeProperties AEditSizeProperties,
                    TcxCustomEditViewInfo* AViewInfo = nullptr);
  TSize GetEditingSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                       TcxEditSizeProperties AEditSizeProperties, TcxCustomEditViewInfo* AViewInfo = nullptr);
  String EditValueToDisplayText(const Variant& AEditValue);
  int GetErrorIconWidth();
  // Clamps by the limits (0 ignored): max height, min height, max width,
  // min width, in that order.
  static void CheckSizeConstraints(TSize& AEditSize, const TcxEditSizeConstraints& AConstraints);
  static TcxEditBorderStyle CorrectBorderStyle(TcxEditBorderStyle ABorderStyle);
  bool InternalFocused() const { return Focused; }
  bool NeedShowErrorIcon(TcxCustomEditViewInfo* AViewInfo);
  int DoGetDefaultButtonWidth(int AIndex);

  TcxCustomEditProperties* Properties() const { return FProperties; }
  TcxCustomEditStyle* Style() const { return FStyle; }
  void SetStyle(TcxCustomEditStyle* Value) { FStyle = Value; }
  bool IsInplace() const { return FIsInplace; }
  TcxCustomEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomEdit* Value) { FEdit = Value; }
  int LeftSideLeftmostButtonIndex() const { return FLeftSideLeftmostButtonIndex; }
  int LeftSideRightmostButtonIndex() const { return FLeftSideRightmostButtonIndex; }
  int RightSideLeftmostButtonIndex() const { return FRightSideLeftmostButtonIndex; }
  int RightSideRightmostButtonIndex() const { return FRightSideRightmostButtonIndex; }

  // ---- what the host sets before Calculate
  bool ButtonsOnlyStyle = false;
  int ButtonVisibleCount = 0;
  TcxContainerState ContainerState{TcxContainerStateItem::csNormal};
  TRect ContentOffset{};
  TcxEditContentParams EditContentParams;
  bool Enabled = true;
  TcxInplaceEditParams InplaceEditParams;
  bool Focused = false;
  TAlignment HorzAlignment = TAlignment::taLeftJustify;
  int HScrollBarHeight = 0;
  int VScrollBarWidth = 0;
  bool IsDesigning = false;
  bool IsSelected = false;
  bool IsValueSource = false;
  int MaxLineCount = 0;
  bool NativeStyle = false;
  TcxEditPaintOptions PaintOptions;
  bool PreviewMode = false;
  bool Selected = false;
  TColor SelBackgroundColor = ui::clDefault;
  TColor SelTextColor = ui::clDefault;
  bool SupportsTouchMode = false;
  TcxEditVertAlignment VertAlignment = TcxEditVertAlignment::taTopJustify;
  win::HWND WindowHandle = nullptr;
  // The editor control's limits, applied to its measured size.
  TcxEditSizeConstraints Constraints;

  TcxEditGetDefaultButtonWidthEvent OnGetDefaultButtonWidth;
  TcxEditGetDisplayTextEvent OnGetDisplayText;

 protected:
  virtual TcxEditPaintOptions CalculatePaintOptions() { return PaintOptions; }
  virtual void CalculateViewInfo(TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual void CalculateButtonNativeInfo(TcxEditButtonViewInfo* AButtonViewInfo);
  virtual void CalculateButtonBounds(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                     int AButtonVisibleIndex, TRect& AButtonsRect);
  virtual void CalculateButtonViewInfo(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                       int AButtonVisibleIndex, TRect& AButtonsRect);
  virtual void DoCalculateButtonViewInfos(core::TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                          TRect& AButtonsRect);
  virtual void CheckButtonsOnly(TcxCustomEditViewInfo* AViewInfo, int APrevButtonsWidth, int AButtonsWidth);
  virtual void CheckStartButtonsFading(TcxCustomEditViewInfo* AViewInfo);
  virtual void InitCacheData();
  virtual void InitEditContentParams();
  virtual void Initialize();
  virtual void InitializeButtonInfo(TcxCustomEditButton* AButton, TcxEditButtonViewInfo* AButtonViewInfo);
  virtual String InternalEditValueToDisplayText(const Variant& AEditValue) { return {}; }
  virtual TSize InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                                const TcxEditSizeProperties& AEditSizeProperties,
                                                TSize& AMinContentSize, TcxCustomEditViewInfo* AViewInfo);
  virtual TSize InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                           const TcxEditSizeProperties& AEditSizeProperties) {
    return TSize{0, 0};
  }
  void GetColorSettings(TcxCustomEditViewInfo* AViewInfo, TColor& ABackgroundColor, TColor& ATextColor);
  TSize InternalGetEditSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                            TcxEditSizeProperties AEditSizeProperties, TcxCustomEditViewInfo* AViewInfo,
                            bool AEditing);

 private:
  TcxEditButtonState CalculateButtonState(TcxCustomEditViewInfo* AViewInfo, int AIndex, const TPoint& P,
                                          lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                          bool AIsMouseEvent, int APrevPressedButton);

  bool FIsInplace;
  int FLeftSideLeftmostButtonIndex = -1;
  int FLeftSideRightmostButtonIndex = -1;
  int FRightSideLeftmostButtonIndex = -1;
  int FRightSideRightmostButtonIndex = -1;
  TLeftRight FValidationErrorIconAlignment = TLeftRight::taLeftJustify;
  TcxCustomEdit* FEdit = nullptr;
  TcxCustomEditProperties* FProperties;
  TcxCustomEditStyle* FStyle;
};

}  // namespace editors
