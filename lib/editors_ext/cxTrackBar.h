#pragma once
// The track bar: an integer position between Min and Max shown as a thumb
// on a track, with ticks, tick numbers, a selected range and two change
// buttons; its settings, layout and painting (window-less too), the
// controller that turns mouse and keys into positions, and the control.
// A host with a track bar of its own drives the controller through
// IcxTrackBar.
#include <memory>
#include <vector>

#include "lib/core/cxClasses.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "lib/lookandfeel/cxHint.h"
#include "lib/lookandfeel/dxFading.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/format.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

using rtl::String;
using rtl::Variant;
using ui::TColor;
using ui::TPoint;
using ui::TRect;
using ui::TSize;

enum class TcxTrackBarOrientation { tboHorizontal, tboVertical };
enum class TcxTrackBarTextOrientation { tbtoHorizontal, tbtoVertical };
enum class TcxTrackBarThumbStep { cxtsNormal, cxtsJump };
enum class TcxTrackBarThumbType { cxttNone, cxttRegular, cxttCustom };
enum class TcxTrackBarTickMarks { cxtmBoth, cxtmTopLeft, cxtmBottomRight };
enum class TcxTrackBarTickType { tbttTicks, tbttNumbers, tbttValueNumber, tbttTicksAndNumbers };
enum class TcxTrackBarMouseState { tbmpInControl, tbmpUnderThumb, tbmpSliding };
using TcxTrackBarMouseStates = rtl::Set<TcxTrackBarMouseState, 3>;
enum class TcxTrackBarSlideState { tbksNormal, tbksIncludeSelection };
// Track bar state: normal 1, hot 2, pressed 3, disabled 5.
inline constexpr int cxTrackBarStateNormal = 1;
inline constexpr int cxTrackBarStateHot = 2;
inline constexpr int cxTrackBarStatePressed = 3;
inline constexpr int cxTrackBarStateDisabled = 5;
// Change button states: normal 1, hot 2, pressed 3, disabled 4.
inline constexpr int cxTrackBarButtonNormal = 1;
inline constexpr int cxTrackBarButtonHot = 2;
inline constexpr int cxTrackBarButtonPressed = 3;
inline constexpr int cxTrackBarButtonDisabled = 4;

class TcxCustomTrackBarProperties;
class TcxCustomTrackBarViewInfo;

using TcxGetTickLabelEvent = rtl::Method<void(rtl::TObject* Sender, int APosition, String& AText)>;
using TcxGetThumbRectEvent = rtl::Method<void(rtl::TObject* Sender, TRect& ARect)>;
using TcxDrawThumbEvent = rtl::Method<void(rtl::TObject* Sender, core::TcxCanvas* ACanvas, const TRect& ARect)>;
using TcxGetPositionHintEvent = rtl::Method<void(rtl::TObject* Sender, int APosition, String& AHintText,
                                                 bool& ACanShow, bool& AIsHintMultiLine)>;

// What the controller drives: the track bar control, or a host that shows
// a track bar of its own.
class IcxTrackBar {
 public:
  virtual TcxCustomTrackBarProperties* GetActiveProperties() = 0;
  virtual bool IsInplace() = 0;
  // Where the last press was, in client coordinates.
  virtual TPoint GetMouseDownPos() = 0;
  virtual int GetPosition() = 0;
  virtual TcxCustomTrackBarProperties* GetProperties() = 0;
  virtual TcxCustomTrackBarViewInfo* GetViewInfo() = 0;
  // A position the user chose.
  virtual void SetPosition(int Value) = 0;

 protected:
  ~IcxTrackBar() = default;
};

class TcxCustomTrackBarProperties : public editors::TcxCustomEditProperties {
  RTL_CLASS(TcxCustomTrackBarProperties, editors::TcxCustomEditProperties)

 public:
  explicit TcxCustomTrackBarProperties(rtl::TPersistent* AOwner);

  virtual int FixPosition(int APosition);
  // Min for an empty value and for one neither numeric nor text; else the
  // value as a 32-bit integer (text that does not convert raises).
  int EditValueToPosition(const Variant& AValue);
  // The same without raising: false for a value that does not convert.
  bool TryEditValueToPosition(const Variant& AValue, int& APosition);

  bool CanCompareEditValue() override { return true; }
  bool CanValidate() override { return true; }
  bool HasDisplayValue() override { return false; }
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false, bool AIsInplace = true) override;
  editors::TcxEditSupportedOperations GetSupportedOperations() override;
  String GetValidateErrorText(editors::TcxEditErrorKind AErrorKind) override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  // The zoom bar streams them too.
  static void Published(rtl::PropTable<TcxCustomTrackBarProperties>& p);

  // ---- values
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { setValue(FAutoSize, Value); }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { setValue(FBorderWidth, std::max(Value, 0)); }
  int Frequency() const { return FFrequency; }
  void SetFrequency(int Value) { setValue(FFrequency, std::max(Value, 0)); }
  int LineSize() const { return FLineSize; }
  void SetLineSize(int Value) { setValue(FLineSize, std::max(Value, 1)); }
  int Max() const { return FMax; }
  virtual void SetMax(int Value);
  int Min() const { return FMin; }
  virtual void SetMin(int Value);
  TcxTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxTrackBarOrientation Value) { setValue(FOrientation, Value); }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value) { setValue(FPageSize, std::max(Value, 1)); }
  bool ReverseDirection() const { return FReverseDirection; }
  void SetReverseDirection(bool Value) { setValue(FReverseDirection, Value); }
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value) { setValue(FSelectionColor, Value); }
  int SelectionEnd() const { return FSelectionEnd; }
  void SetSelectionEnd(int Value) { setValue(FSelectionEnd, Value); }
  int SelectionStart() const { return FSelectionStart; }
  void SetSelectionStart(int Value) { setValue(FSelectionStart, Value); }
  bool ShowChangeButtons() const { return FShowChangeButtons; }
  void SetShowChangeButtons(bool Value) { setValue(FShowChangeButtons, Value); }
  bool ShowPositionHint() const { return FShowPositionHint; }
  void SetShowPositionHint(bool Value) { setValue(FShowPositionHint, Value); }
  bool ShowTicks() const { return FShowTicks; }
  void SetShowTicks(bool Value) { setValue(FShowTicks, Value); }
  bool ShowTrack() const { return FShowTrack; }
  void SetShowTrack(bool Value) { setValue(FShowTrack, Value); }
  TcxTrackBarTextOrientation TextOrientation() const { return FTextOrientation; }
  void SetTextOrientation(TcxTrackBarTextOrientation Value) { setValue(FTextOrientation, Value); }
  TColor ThumbColor() const { return FThumbColor; }
  void SetThumbColor(TColor Value) { setValue(FThumbColor, Value); }
  int ThumbHeight() const { return FThumbHeight; }
  void SetThumbHeight(int Value) { setValue(FThumbHeight, Value); }
  TColor ThumbHighlightColor() const { return FThumbHighlightColor; }
  void SetThumbHighlightColor(TColor Value) { setValue(FThumbHighlightColor, Value); }
  TcxTrackBarThumbStep ThumbStep() const { return FThumbStep; }
  // Assigned without a change notice: it changes no picture.
  void SetThumbStep(TcxTrackBarThumbStep Value) { FThumbStep = Value; }
  TcxTrackBarThumbType ThumbType() const { return FThumbType; }
  void SetThumbType(TcxTrackBarThumbType Value) { setValue(FThumbType, Value); }
  int ThumbWidth() const { return FThumbWidth; }
  void SetThumbWidth(int Value) { setValue(FThumbWidth, Value); }
  TColor TickColor() const { return FTickColor; }
  void SetTickColor(TColor Value) { setValue(FTickColor, Value); }
  TcxTrackBarTickMarks TickMarks() const { return FTickMarks; }
  void SetTickMarks(TcxTrackBarTickMarks Value) { setValue(FTickMarks, Value); }
  int TickSize() const { return FTickSize; }
  void SetTickSize(int Value) { setValue(FTickSize, std::max(Value, 1)); }
  TcxTrackBarTickType TickType() const { return FTickType; }
  void SetTickType(TcxTrackBarTickType Value) { setValue(FTickType, Value); }
  TColor TrackColor() const { return FTrackColor; }
  void SetTrackColor(TColor Value) { setValue(FTrackColor, Value); }
  int TrackSize() const { return FTrackSize; }
  void SetTrackSize(int Value) { setValue(FTrackSize, Value); }

  TcxGetPositionHintEvent OnGetPositionHint;
  TcxGetTickLabelEvent OnGetTickLabel;
  TcxGetThumbRectEvent OnGetThumbRect;
  TcxDrawThumbEvent OnDrawThumb;

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxCustomTrackBarProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;
  template <class T>
  void setValue(T& AField, T AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  int FMax = 10;
  int FMin = 0;

 private:
  bool FAutoSize = true;
  int FBorderWidth = 0;
  int FFrequency = 1;
  int FLineSize = 1;
  TcxTrackBarOrientation FOrientation = TcxTrackBarOrientation::tboHorizontal;
  int FPageSize = 2;
  bool FReverseDirection = false;
  TColor FSelectionColor = ui::clHighlight;
  int FSelectionEnd = 0;
  int FSelectionStart = 0;
  bool FShowChangeButtons = false;
  bool FShowPositionHint = false;
  bool FShowTicks = true;
  bool FShowTrack = true;
  TcxTrackBarTextOrientation FTextOrientation = TcxTrackBarTextOrientation::tbtoHorizontal;
  TColor FThumbColor = ui::clBtnFace;
  int FThumbHeight = 12;
  TColor FThumbHighlightColor = TColor(0xC0C0C0);
  TcxTrackBarThumbStep FThumbStep = TcxTrackBarThumbStep::cxtsNormal;
  TcxTrackBarThumbType FThumbType = TcxTrackBarThumbType::cxttRegular;
  int FThumbWidth = 7;
  TColor FTickColor = ui::clWindowText;
  TcxTrackBarTickMarks FTickMarks = TcxTrackBarTickMarks::cxtmBottomRight;
  int FTickSize = 3;
  TcxTrackBarTickType FTickType = TcxTrackBarTickType::tbttTicks;
  TColor FTrackColor = ui::clWindow;
  int FTrackSize = 5;
};

class TcxTrackBarProperties : public TcxCustomTrackBarProperties {
  RTL_CLASS(TcxTrackBarProperties, TcxCustomTrackBarProperties)

 public:
  using TcxCustomTrackBarProperties::TcxCustomTrackBarProperties;

 protected:
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TcxTrackBarProperties(AOwner);
  }
};

// Its own default border style and hot tracking.
class TcxTrackBarStyle : public editors::TcxEditStyle {
  RTL_CLASS(TcxTrackBarStyle, editors::TcxEditStyle)

 public:
  using editors::TcxEditStyle::TcxEditStyle;
  lookandfeel::TcxContainerBorderStyle DefaultBorderStyle() override {
    return lookandfeel::TcxContainerBorderStyle::cbsNone;
  }
  bool DefaultHotTrack() override { return false; }
};

// A track bar of a horizontal frame: the layout is written for a
// horizontal bar, and a vertical one is the same layout transposed.
class TcxTrackBarViewInfoHelper {
 public:
  virtual ~TcxTrackBarViewInfoHelper() = default;
  // A rectangle between the real frame and the horizontal one (both ways).
  virtual TRect Transpose(const TRect& R) const = 0;
  // The coordinate along the track.
  virtual int Along(const TPoint& P) const = 0;
  virtual bool IsHorizontal() const = 0;
};
class TcxHorizontalTrackBarViewInfoHelper final : public TcxTrackBarViewInfoHelper {
 public:
  TRect Transpose(const TRect& R) const override { return R; }
  int Along(const TPoint& P) const override { return P.x; }
  bool IsHorizontal() const override { return true; }
};
class TcxVerticalTrackBarViewInfoHelper final : public TcxTrackBarViewInfoHelper {
 public:
  TRect Transpose(const TRect& R) const override { return TRect{R.top, R.left, R.bottom, R.right}; }
  int Along(const TPoint& P) const override { return P.y; }
  bool IsHorizontal() const override { return false; }
};

// A tick text and where it is drawn.
struct TcxTrackBarTickText {
  int Position = 0;
  String Text;
  TRect Bounds{};
};

// Fades a part of the bar (the thumb, a change button) between its normal
// and hot looks when its state changes (a themed or skinned control only).
class TcxCustomTrackBarFadingHelper : public lookandfeel::TdxFadingObjectHelper {
  RTL_CLASS(TcxCustomTrackBarFadingHelper, lookandfeel::TdxFadingObjectHelper)

 public:
  explicit TcxCustomTrackBarFadingHelper(TcxCustomTrackBarViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}
  bool CanFade() override;
  void DrawFadeImage() override;
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override;
  // The part's place in the control.
  virtual TRect GetBounds() = 0;
  // Draws the part as it looks in a state, in R.
  virtual void DrawPart(core::TcxCanvas* ACanvas, const TRect& R, lookandfeel::TcxButtonState AState) = 0;
  void StateChanged(lookandfeel::TcxButtonState APrevState, lookandfeel::TcxButtonState AState);

 protected:
  TcxCustomTrackBarViewInfo* FViewInfo;
};

class TcxTrackBarThumbFadingHelper : public TcxCustomTrackBarFadingHelper {
  RTL_CLASS(TcxTrackBarThumbFadingHelper, TcxCustomTrackBarFadingHelper)

 public:
  using TcxCustomTrackBarFadingHelper::TcxCustomTrackBarFadingHelper;
  TRect GetBounds() override;
  void DrawPart(core::TcxCanvas* ACanvas, const TRect& R, lookandfeel::TcxButtonState AState) override;
};

class TcxTrackBarCustomButtonFadingHelper : public TcxCustomTrackBarFadingHelper {
  RTL_CLASS(TcxTrackBarCustomButtonFadingHelper, TcxCustomTrackBarFadingHelper)

 public:
  using TcxCustomTrackBarFadingHelper::TcxCustomTrackBarFadingHelper;
  bool CanFade() override;

 protected:
  void DrawButton(core::TcxCanvas* ACanvas, const TRect& R, lookandfeel::TcxButtonState AState, bool AZoomOut);
};

class TcxTrackBarLeftButtonFadingHelper : public TcxTrackBarCustomButtonFadingHelper {
  RTL_CLASS(TcxTrackBarLeftButtonFadingHelper, TcxTrackBarCustomButtonFadingHelper)

 public:
  using TcxTrackBarCustomButtonFadingHelper::TcxTrackBarCustomButtonFadingHelper;
  TRect GetBounds() override;
  void DrawPart(core::TcxCanvas* ACanvas, const TRect& R, lookandfeel::TcxButtonState AState) override;
};

class TcxTrackBarRightButtonFadingHelper : public TcxTrackBarCustomButtonFadingHelper {
  RTL_CLASS(TcxTrackBarRightButtonFadingHelper, TcxTrackBarCustomButtonFadingHelper)

 public:
  using TcxTrackBarCustomButtonFadingHelper::TcxTrackBarCustomButtonFadingHelper;
  TRect GetBounds() override;
  void DrawPart(core::TcxCanvas* ACanvas, const TRect& R, lookandfeel::TcxButtonState AState) override;
};

class TcxCustomTrackBarViewInfo : public editors::TcxCustomEditViewInfo {
 public:
  using editors::TcxCustomEditViewInfo::TcxCustomEditViewInfo;
  ~TcxCustomTrackBarViewInfo() override;
  // Made for the view info of an editor control: the thumb's and the change
  // buttons' fading, told of every change of their states.
  void UpdateFading();
  TcxCustomTrackBarFadingHelper* ThumbFadingHelper() const { return FThumbFadingHelper.get(); }
  TcxCustomTrackBarFadingHelper* LeftButtonFadingHelper() const { return FLeftButtonFadingHelper.get(); }
  TcxCustomTrackBarFadingHelper* RightButtonFadingHelper() const { return FRightButtonFadingHelper.get(); }
  lookandfeel::TcxButtonState ThumbButtonState() const;
  void Assign(lookandfeel::TcxContainerViewInfo* Source) override;
  void Offset(int DX, int DY) override;

  // ---- positions and coordinates (the horizontal frame)
  virtual int GetOffset(int APosition);
  // Along the track, in the real frame.
  virtual int GetCoordinate(int APosition);
  virtual bool IsTickText(int APosition);
  virtual int GetCalculatedPosition(int APosition, bool AIncrease, bool ASnap, bool ALine);
  virtual int GetPositionAfterJump(const TPoint& P);
  // Where a press on the track outside the thumb leads.
  int GetNewPosition(const TPoint& P);
  int GetMouseDelta(const TPoint& P, const TPoint& AMouseDownPos);
  bool IsHorizontal() const { return Orientation == TcxTrackBarOrientation::tboHorizontal; }
  const TcxTrackBarViewInfoHelper& Helper() const;

  virtual void PopulateMajorTicks();
  virtual void PopulateMinorTicks();
  // Adds AFrom + AFrequency, AFrom + 2 * AFrequency, ... below ATo, the first
  // one always; at most kMaxMinorTicks of them.
  void AddMinorTicks(int AFrom, int ATo, int AFrequency);
  static constexpr long long kMaxMinorTicks = 65536;
  // The tick lines and texts as drawn (real frame), for the ticks' layout.
  std::vector<TRect> TickLines;
  std::vector<TcxTrackBarTickText> TickTexts;

  // ---- resolved layout (real frame)
  TRect LeftButtonRect{};
  TRect RealTrackBarRect{};
  TRect RightButtonRect{};
  TRect SelectionRect{};
  TRect ThumbRect{};
  TRect TrackBarRect{};
  TRect TrackRect{};
  TRect TrackZoneRect{};
  TRect FocusRect{};
  TRect VisibleThumbRect{};
  // ---- copied settings
  TcxCustomTrackBarProperties* TrackBarProperties = nullptr;
  int Min = 0;
  int Max = 10;
  int Frequency = 1;
  bool ReverseDirection = false;
  bool ShowChangeButtons = false;
  bool ShowSelection = false;
  TColor TickColor = ui::clWindowText;
  TcxTrackBarTickMarks TickMarks = TcxTrackBarTickMarks::cxtmBottomRight;
  TcxTrackBarTickType TickType = TcxTrackBarTickType::tbttTicks;
  int TickSize = 3;
  int TrackBarBorderWidth = 0;
  TcxTrackBarOrientation Orientation = TcxTrackBarOrientation::tboHorizontal;
  TcxTrackBarTextOrientation TextOrientation = TcxTrackBarTextOrientation::tbtoHorizontal;
  int ThumbWidth = 7;
  int ThumbHeight = 12;
  int TrackSize = 5;
  int SelectionStart = 0;
  int SelectionEnd = 0;
  // Along the track and across it.
  int ThumbSize = 0;
  int ThumbLargeSize = 0;
  // Usable pixels over the position span (which can pass the int range).
  int PixelsPerPositionStepNumerator = 1;
  long long PixelsPerPositionStepDenominator = 1;
  int Position = 0;
  TcxTrackBarMouseStates MouseStates;
  int LeftButtonState = cxTrackBarButtonNormal;
  int RightButtonState = cxTrackBarButtonNormal;
  int TrackBarState = cxTrackBarStateNormal;
  std::vector<int> MajorTicks;
  std::vector<int> MinorTicks;

 protected:
  friend class TcxCustomTrackBarViewData;
  void InternalPaint(core::TcxCanvas* ACanvas) override;
  virtual void PaintTrackBar(core::TcxCanvas* ACanvas);
  virtual void DrawTrack(core::TcxCanvas* ACanvas);
  virtual void DrawSelection(core::TcxCanvas* ACanvas);
  virtual void DrawTicks(core::TcxCanvas* ACanvas);
  virtual void DrawThumb(core::TcxCanvas* ACanvas);
  void DrawChangeButtons(core::TcxCanvas* ACanvas);
  // Lays the tick lines and texts out (the painting draws them).
  void CalculateTicks(core::TcxCanvas* ACanvas);
  void AddTickLine(int APosition, bool AMajor);
  void AddTickText(core::TcxCanvas* ACanvas, int APosition);
  lookandfeel::TcxTrackBarTicksAlign TicksAlign() const;
  void DrawThumbAt(core::TcxCanvas* ACanvas, const TRect& R, lookandfeel::TcxButtonState AState);
  friend class TcxTrackBarThumbFadingHelper;
  friend class TcxTrackBarCustomButtonFadingHelper;

 private:
  rtl::OwnedPtr<TcxCustomTrackBarFadingHelper> FThumbFadingHelper;
  rtl::OwnedPtr<TcxCustomTrackBarFadingHelper> FLeftButtonFadingHelper;
  rtl::OwnedPtr<TcxCustomTrackBarFadingHelper> FRightButtonFadingHelper;
  lookandfeel::TcxButtonState FThumbState = lookandfeel::TcxButtonState::cxbsNormal;
  int FLeftState = cxTrackBarButtonNormal;
  int FRightState = cxTrackBarButtonNormal;
};

class TcxCustomTrackBarViewData : public editors::TcxCustomEditViewData {
  RTL_CLASS(TcxCustomTrackBarViewData, editors::TcxCustomEditViewData)

 public:
  using editors::TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, lookandfeel::TcxMouseButton AButton,
                 ui::TShiftState AShift, editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  TcxCustomTrackBarProperties* Properties() const {
    return static_cast<TcxCustomTrackBarProperties*>(editors::TcxCustomEditViewData::Properties());
  }
  // Sliding and the mouse states come from the control when there is one.
  TcxTrackBarMouseStates MouseStates;
  int LeftButtonState = cxTrackBarButtonNormal;
  int RightButtonState = cxTrackBarButtonNormal;

 protected:
  virtual void CalculateCustomTrackBarRects(core::TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo);
  virtual int CalculateTickSize(core::TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo, bool ATopLeft,
                                const TRect& ATrackBarRect);
  virtual void CalculateTrackBarViewInfoProperties(TcxCustomTrackBarViewInfo* AViewInfo);
  virtual void CalculatePixelsPerPositionStep(TcxCustomTrackBarViewInfo* AViewInfo, const TRect& ATrack);
  virtual int CalculateTrackSize(TcxCustomTrackBarViewInfo* AViewInfo, int AZone);
  virtual void CalculateThumbSize(TcxCustomTrackBarViewInfo* AViewInfo, const TRect& AZone);

 private:
  int FPosition = 0;
};

// Mouse, keys, sliding, range selection and the change buttons' repeat.
class TcxTrackBarController : public rtl::TObject {
  RTL_CLASS(TcxTrackBarController, rtl::TObject)

 public:
  explicit TcxTrackBarController(IcxTrackBar* AOwner) : FOwner(AOwner) {}
  ~TcxTrackBarController() override;

  virtual int GetPositionAfterSliding(const TPoint& P);
  virtual void FocusChanged() { FTimer.reset(); }
  virtual void KeyDown(rtl::Word Key, ui::TShiftState Shift);
  virtual void KeyUp(rtl::Word Key, ui::TShiftState Shift);
  virtual void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, const TPoint& P);
  virtual void MouseEnter(ui::TShiftState Shift);
  virtual void MouseLeave();
  virtual void MouseMove(ui::TShiftState Shift, const TPoint& P);
  virtual void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, const TPoint& P);

  TcxTrackBarSlideState SlideState() const { return FSlideState; }
  bool IsRepeating() const { return FTimer != nullptr; }

 protected:
  IcxTrackBar* Owner() const { return FOwner; }
  TcxCustomTrackBarViewInfo* ViewInfo() const { return FOwner->GetViewInfo(); }
  TcxCustomTrackBarProperties* Properties() const { return FOwner->GetActiveProperties(); }
  int FStoredPosition = 0;

 private:
  void SetNewSelectionPosition(int APosition);
  void StepByButton();
  void TimerHandler(rtl::TObject* Sender);

  IcxTrackBar* FOwner;
  TcxTrackBarSlideState FSlideState = TcxTrackBarSlideState::tbksNormal;
  int FStartSelectionPosition = 0;
  bool FIsMouseDownOnLeftButton = false;
  bool FIsMouseDownOnRightButton = false;
  rtl::OwnedPtr<core::TcxTimer> FTimer;
};

class TcxCustomTrackBar;

// The position shown beside the thumb while it is hovered, dragged or
// stepped; it goes a second after the pointer leaves the thumb.
class TcxTrackBarPositionHintHelper : public lookandfeel::TcxControlHintHelper {
  RTL_CLASS(TcxTrackBarPositionHintHelper, lookandfeel::TcxControlHintHelper)

 public:
  explicit TcxTrackBarPositionHintHelper(TcxCustomTrackBar* AOwner);
  ~TcxTrackBarPositionHintHelper() override;
  void ProcessPositionHint();
  // Starts the one-second hiding timer.
  void HidePositionHint();
  void MouseLeave() override;
  void CorrectHintWindowRect(TRect& R) override;
  // Where the text goes, in the control's client coordinates.
  TRect GetPositionHintTextRect(const String& AText, bool AIsMultiLine);
  bool IsHidingScheduled() const;

 protected:
  lookandfeel::TcxControl* GetOwnerControl() override;
  bool CanShowHint() override { return true; }

 private:
  void HidingTimerHandler(rtl::TObject* Sender);
  TcxCustomTrackBar* FOwner;
  rtl::OwnedPtr<core::TcxTimer> FHidingTimer;
};

class TcxCustomTrackBar : public editors::TcxCustomEdit, public IcxTrackBar {
  RTL_CLASS(TcxCustomTrackBar, editors::TcxCustomEdit)

 public:
  explicit TcxCustomTrackBar(rtl::TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomTrackBar() override;
  void AfterConstruction() override;

  TcxCustomTrackBarProperties* ActiveProperties() {
    return static_cast<TcxCustomTrackBarProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TcxCustomTrackBarProperties* Properties() const {
    return static_cast<TcxCustomTrackBarProperties*>(editors::TcxCustomEdit::Properties());
  }
  TcxCustomTrackBarViewInfo* ViewInfo() const {
    return static_cast<TcxCustomTrackBarViewInfo*>(editors::TcxCustomEdit::ViewInfo());
  }
  TcxTrackBarController* Controller() const { return FController.get(); }
  TcxTrackBarPositionHintHelper* PositionHintHelper() const { return FPositionHintHelper.get(); }

  int Position();
  // The position set in code: clamped (unless loading) and stored as the
  // edit value when it differs.
  void SetPositionValue(int Value);
  // The position the user chose: edited, validated and posted at once.
  void SetPosition(int Value) override;
  Variant GetDisplayValue() override { return Variant(rtl::IntToStr(Position())); }
  void SetInternalDisplayValue(const Variant& Value) override { SetInternalEditValue(Value); }
  bool WantNavigationKeys() override { return true; }

  // ---- IcxTrackBar
  TcxCustomTrackBarProperties* GetActiveProperties() override { return ActiveProperties(); }
  bool IsInplace() override { return editors::TcxCustomEdit::IsInplace(); }
  TPoint GetMouseDownPos() override { return FMouseDownPos; }
  int GetPosition() override { return Position(); }
  TcxCustomTrackBarProperties* GetProperties() override { return Properties(); }
  TcxCustomTrackBarViewInfo* GetViewInfo() override { return ViewInfo(); }

 protected:
  virtual TcxTrackBarController* CreateController() { return new TcxTrackBarController(this); }
  void Initialize() override;
  editors::TcxCustomEditProperties* CreateProperties() override { return rtl::Create<TcxTrackBarProperties>(this); }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TcxTrackBarProperties::classInfo(); }
  lookandfeel::TcxContainerStyleClass GetStyleClass() override;
  void InternalSetDisplayValue(const Variant& Value) override;
  void SynchronizeDisplayValue() override { ShortRefreshContainer(false); }
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseEnter(ui::TControl* AControl) override;
  void MouseLeave(ui::TControl* AControl) override;
  void FocusChanged() override;
  // The arrows move the thumb rather than the focus.
  bool WantsKey(rtl::Word Key) override;

 private:
  // Refreshes when the mouse states or a change button's state changed.
  void refreshIfStatesChanged(const TcxTrackBarMouseStates& AStates, int ALeft, int ARight);

  rtl::OwnedPtr<TcxTrackBarController> FController;
  rtl::OwnedPtr<TcxTrackBarPositionHintHelper> FPositionHintHelper;
  TPoint FMouseDownPos{};
};

class TcxTrackBar : public TcxCustomTrackBar {
  RTL_CLASS(TcxTrackBar, TcxCustomTrackBar)

 public:
  using TcxCustomTrackBar::TcxCustomTrackBar;
  TcxTrackBarProperties* Properties() const {
    return static_cast<TcxTrackBarProperties*>(editors::TcxCustomEdit::Properties());
  }
};

class TcxEditRepositoryTrackBar : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryTrackBar, editors::TcxEditRepositoryItem)

 public:
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxTrackBarProperties* Properties() const {
    return static_cast<TcxTrackBarProperties*>(editors::TcxEditRepositoryItem::Properties());
  }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TcxTrackBarProperties>(this);
  }
};

// The unit's start registers the kind; its stop removes it.
// The filter row edits track bar values with a spin editor bounded by the
// bar's Min and Max, a page of the bar as its large step.
class TcxFilterTrackBarHelper : public TcxFilterSpinEditHelper {
  RTL_CLASS(TcxFilterTrackBarHelper, TcxFilterSpinEditHelper)

 public:
  static const TcxFilterTrackBarHelper* Instance();
  void InitializeProperties(editors::TcxCustomEditProperties* AProperties,
                            editors::TcxCustomEditProperties* AEditProperties, bool AHasButtons) const override;
};

void cxTrackBarUnitStart();
void cxTrackBarUnitStop();

}  // namespace editors_ext
