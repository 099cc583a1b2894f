#pragma once
// The wheel picker: side-by-side wheels of items turned by dragging,
// touch panning, the mouse wheel, a click or the keyboard; every turn
// slides into place over 150 ms. The items in the central row form the value.
#include <memory>
#include <vector>

#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditViewInfo.h"
#include "lib/lookandfeel/cxDragImages.h"
#include "lib/lookandfeel/dxAnimation.h"
#include "lib/lookandfeel/dxFading.h"
#include "platform/ui/bitmap.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

using lookandfeel::TcxButtonState;
using rtl::String;
using rtl::Variant;
using ui::TColor;
using ui::TRect;

inline constexpr int dxWheelPickerItemContentMargin = 2;
inline constexpr int dxWheelPickerAnimationTime = 150;
inline constexpr int dxWheelPickerAnimationStepCount = 10;
inline constexpr int dxWheelPickerWheelIndent = 1;

// One item index per wheel.
using TdxWheelPickerItemIndexes = std::vector<int>;

// AIndex + ADelta: clamped to [AMin, AMax], or wrapped into it when cyclic.
int dxIncIndex(int AIndex, int ADelta, int AMin, bool ACyclic, int AMax);
editors::TcxEditButtonState ButtonStateToEditBtnState(TcxButtonState AState);

class TdxCustomWheelPickerViewInfo;
class TdxCustomWheelPickerWheelViewInfo;

class TdxCustomWheelPickerProperties : public editors::TcxCustomEditProperties {
  RTL_CLASS(TdxCustomWheelPickerProperties, editors::TcxCustomEditProperties)

 public:
  using editors::TcxCustomEditProperties::TcxCustomEditProperties;
  bool Cyclic() const { return FCyclic; }
  void SetCyclic(bool AValue);
  int LineCount() const { return FLineCount; }
  // Negative counts are stored as 0 (automatic).
  void SetLineCount(int AValue);

  bool CanCompareEditValue() override { return true; }
  bool HasDisplayValue() override { return false; }
  bool IsResetEditClass() override { return true; }
  editors::TcxEditSpecialFeatures GetSpecialFeatures() override;
  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  // The edit value the wheels' positions stand for.
  virtual Variant GetEditValueFromViewInfo(TdxCustomWheelPickerViewInfo* AViewInfo);

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TdxCustomWheelPickerProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  bool FCyclic = false;
  int FLineCount = 0;
};

// One visible item of a wheel.
class TdxCustomWheelPickerItemViewInfo {
 public:
  explicit TdxCustomWheelPickerItemViewInfo(TdxCustomWheelPickerWheelViewInfo* AWheel) : FWheelViewInfo(AWheel) {}
  virtual ~TdxCustomWheelPickerItemViewInfo() = default;
  virtual void Calculate(const TRect& ABounds);
  virtual void Paint(core::TcxCanvas* ACanvas);
  // In the central row, with the wheel neither dragged nor turning.
  bool IsItemSelected();
  TcxButtonState GetState();

  TdxCustomWheelPickerWheelViewInfo* Wheel() const { return FWheelViewInfo; }
  // The item's own picture, the size of its bounds (made by the first paint).
  ui::TBitmap* Bitmap() const { return FBitmap.get(); }
  int Index = 0;
  TRect Bounds{};
  TRect ContentRect{};

 protected:
  virtual void DrawContent(core::TcxCanvas* ACanvas) {}
  TdxCustomWheelPickerWheelViewInfo* FWheelViewInfo;

 private:
  // The item is composed off-screen over what lies under it, then copied
  // out: its content never reaches past its bounds.
  rtl::OwnedPtr<ui::TBitmap> FBitmap;
};

// The 150 ms slide of a wheel into place.
class TdxCustomWheelPickerWheelViewInfoAnimationHelper {
 public:
  explicit TdxCustomWheelPickerWheelViewInfoAnimationHelper(TdxCustomWheelPickerWheelViewInfo* AWheel)
      : FWheelViewInfo(AWheel) {}
  ~TdxCustomWheelPickerWheelViewInfoAnimationHelper();
  void StartAnimation(int AOffset);
  void StopAnimation();
  bool IsAnimating() const { return FAnimation != nullptr; }
  int Offset() const { return FAnimationOffset; }
  int Step() const { return FAnimationStep; }
  // Steps taken since the last start (tests count them).
  int StepCount() const { return FStepCount; }

 private:
  void Animate(lookandfeel::TdxAnimationTransition* Sender, int& APosition, bool& AFinished);
  void Terminated(rtl::TObject* Sender);
  TdxCustomWheelPickerWheelViewInfo* FWheelViewInfo;
  lookandfeel::TdxAnimationTransition* FAnimation = nullptr;
  int FAnimationOffset = 0;
  int FAnimationStep = 0;
  int FStepCount = 0;
};

// Fades a wheel between its normal and its active (hot) background when it
// takes or loses a role (selected, pressed, dragged); native or skinned looks.
class TdxWheelPickerWheelFadingHelper : public lookandfeel::TdxFadingObjectHelper {
  RTL_CLASS(TdxWheelPickerWheelFadingHelper, lookandfeel::TdxFadingObjectHelper)

 public:
  explicit TdxWheelPickerWheelFadingHelper(TdxCustomWheelPickerWheelViewInfo* AWheel) : FWheel(AWheel) {}
  bool CanFade() override;
  void DrawFadeImage() override;
  void GetFadingImages(ui::TBitmap*& AFadeOutImage, ui::TBitmap*& AFadeInImage) override;

 private:
  TdxCustomWheelPickerWheelViewInfo* FWheel;
};

class TdxCustomWheelPickerWheelViewInfo {
 public:
  explicit TdxCustomWheelPickerWheelViewInfo(TdxCustomWheelPickerViewInfo* AOwner);
  virtual ~TdxCustomWheelPickerWheelViewInfo();

  virtual void Calculate();
  virtual void CalculateItems();
  virtual TRect GetCentralRowRect();
  virtual int GetAnimationOffset() { return -FAnimationHelper->Offset(); }
  virtual void KeyDown(rtl::Word AKey, ui::TShiftState AShift);
  virtual void MouseWheel(int ADelta);
  virtual void RefreshItems();
  virtual void StartAnimation(int AOffset) { FAnimationHelper->StartAnimation(AOffset); }
  virtual void StopAnimation() { FAnimationHelper->StopAnimation(); }
  // A role taken fades the wheel in, a role lost fades it out.
  virtual void ChangeSelectedState(bool AActive);
  TdxWheelPickerWheelFadingHelper* FadingHelper() const { return FFadingHelper.get(); }
  // The wheel's item backgrounds in one state (the fading pictures).
  ui::TBitmap* GetBackgroundImage(TcxButtonState AState);
  bool IsDragged();
  bool IsSelected();
  bool IsPressed();
  bool IsActive();
  bool IsAnimating() const { return FAnimationHelper->IsAnimating(); }
  TdxCustomWheelPickerWheelViewInfoAnimationHelper* AnimationHelper() const { return FAnimationHelper.get(); }
  // Moves by ADelta items (with the wheel's wrapping) and slides into place.
  void ChangeItemIndex(int ADelta);
  // Turns the dragged wheel by a distance.
  void Moving(int ADelta);
  // Settles on the nearest row (halves to the even one).
  void EndMoving();
  // The item shown at a point, or null.
  TdxCustomWheelPickerItemViewInfo* GetItemAt(const ui::TPoint& P);
  virtual void DrawItemBackground(core::TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState);
  void Paint(core::TcxCanvas* ACanvas);

  TdxCustomWheelPickerViewInfo* Owner() const { return FOwner; }
  std::vector<std::unique_ptr<TdxCustomWheelPickerItemViewInfo>> Items;
  TRect Bounds{};
  int ItemIndex = 0;
  int WheelItemCount = 0;
  bool Cyclic = false;
  bool Enabled = true;
  int MovingOffset = 0;
  TRect CentralRowRect{};
  TRect ItemBoundsRect{};

 protected:
  virtual TdxCustomWheelPickerItemViewInfo* CreateItem() { return new TdxCustomWheelPickerItemViewInfo(this); }
  virtual void InitializeItem(TdxCustomWheelPickerItemViewInfo* AItem, int AIndex) { AItem->Index = AIndex; }
  void AddItem(int AIndex, const TRect& ABounds);
  TdxCustomWheelPickerViewInfo* FOwner;
  rtl::OwnedPtr<TdxCustomWheelPickerWheelViewInfoAnimationHelper> FAnimationHelper;
  rtl::OwnedPtr<TdxWheelPickerWheelFadingHelper> FFadingHelper;
};

class TdxCustomWheelPickerViewInfo : public editors::TcxCustomEditViewInfo {
 public:
  TdxCustomWheelPickerViewInfo() = default;
  ~TdxCustomWheelPickerViewInfo() override;

  virtual TdxCustomWheelPickerWheelViewInfo* CreateWheel() { return new TdxCustomWheelPickerWheelViewInfo(this); }
  virtual void SelectNextWheel(int ADirection);
  virtual void FocusChanged(bool AFocused);
  virtual void KeyDown(rtl::Word AKey, ui::TShiftState AShift);
  virtual void MouseWheel(int ADelta, const ui::TPoint& P);
  // A click on an item (released on the one pressed).
  virtual void MouseClick(const ui::TPoint& P);
  virtual Variant GetInternalValue();
  virtual void SetInternalValue(const Variant& AValue);
  // Puts the wheels on the value.
  virtual void SynchronizeWheelIndexes() {}
  virtual void SetPressedElements(const ui::TPoint& P);
  TdxCustomWheelPickerWheelViewInfo* GetWheelAt(const ui::TPoint& P);
  int WheelIndex(TdxCustomWheelPickerWheelViewInfo* AWheel) const;

  TdxCustomWheelPickerWheelViewInfo* SelectedWheel() const { return FSelectedWheel; }
  void SetSelectedWheel(TdxCustomWheelPickerWheelViewInfo* AValue);
  TdxCustomWheelPickerWheelViewInfo* PressedWheel() const { return FPressedWheel; }
  void SetPressedWheel(TdxCustomWheelPickerWheelViewInfo* AValue);
  TdxCustomWheelPickerWheelViewInfo* DraggedWheel() const { return FDraggedWheel; }
  void SetDraggedWheel(TdxCustomWheelPickerWheelViewInfo* AValue);
  int WheelCount() const { return static_cast<int>(Wheels.size()); }
  TdxCustomWheelPickerWheelViewInfo* Wheel(int AIndex) const { return Wheels.at(static_cast<size_t>(AIndex)).get(); }
  // Redraws a wheel (on the control, when there is one).
  void InvalidateWheel(TdxCustomWheelPickerWheelViewInfo* AWheel);

  std::vector<std::unique_ptr<TdxCustomWheelPickerWheelViewInfo>> Wheels;
  int RowHeight = 0;
  TdxCustomWheelPickerItemViewInfo* PressedItem = nullptr;
  bool IsNullEditValue = false;
  bool IsDirty = true;
  // The edit value the wheels show.
  Variant EditValue = rtl::Null();
  TRect CalculatedBounds{};
  bool ControlFocused = false;
  TdxCustomWheelPickerProperties* WheelProperties = nullptr;
  editors::TcxEditDrawButtonBackgroundEvent OnDrawButtonBackground;
  editors::TcxEditDrawButtonBorderEvent OnDrawButtonBorder;

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;
  void ChangeRole(TdxCustomWheelPickerWheelViewInfo* AWheel, bool AHadRole);
  bool data_VarSame(const Variant& AValue);

 private:
  TdxCustomWheelPickerWheelViewInfo* FSelectedWheel = nullptr;
  TdxCustomWheelPickerWheelViewInfo* FPressedWheel = nullptr;
  TdxCustomWheelPickerWheelViewInfo* FDraggedWheel = nullptr;
};

class TdxCustomWheelPickerViewData : public editors::TcxCustomEditViewData {
  RTL_CLASS(TdxCustomWheelPickerViewData, editors::TcxCustomEditViewData)

 public:
  using editors::TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const ui::TPoint& P,
                 lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                 editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  TdxCustomWheelPickerProperties* Properties() const {
    return static_cast<TdxCustomWheelPickerProperties*>(editors::TcxCustomEditViewData::Properties());
  }

  virtual void CalculateTextSize(core::TcxCanvas* ACanvas, TdxCustomWheelPickerViewInfo* AViewInfo) {}
  virtual int CalculateRowHeight(TdxCustomWheelPickerViewInfo* AViewInfo);
  virtual void CalculateWheels(TdxCustomWheelPickerViewInfo* AViewInfo);
  virtual int GetOptimalRowHeight() { return 20; }
  virtual int GetOptimalWidth() { return 0; }
  virtual int GetWheelCount() { return 0; }
  virtual int GetWheelWidth(int AIndex) { return 0; }
  int GetWheelsHeight(TdxCustomWheelPickerViewInfo* AViewInfo);
  virtual int GetWheelIndent() { return dxWheelPickerWheelIndent; }
  virtual void InitializeWheel(TdxCustomWheelPickerWheelViewInfo* AWheel, int AIndex) {}
  virtual bool IsWheelAutoSize(int AIndex) { return false; }

 protected:
  ui::TSize InternalGetEditConstantPartSize(core::TcxCanvas* ACanvas, bool AIsInplace,
                                            const editors::TcxEditSizeProperties& AEditSizeProperties,
                                            ui::TSize& AMinContentSize,
                                            editors::TcxCustomEditViewInfo* AViewInfo) override;
};

class TdxCustomWheelPicker;

// The drag of a wheel by the mouse, run by the control framework: a press
// on a wheel begins it once the pointer leaves the pressed area (at once
// when the wheel is still sliding), each move turns the wheel by the
// vertical distance, and the end (a release, a lost capture, a key) settles
// it. The cursor stays the platform's default.
class TdxWheelPickerDragAndDropObject : public lookandfeel::TcxDragAndDropObject {
  RTL_CLASS(TdxWheelPickerDragAndDropObject, lookandfeel::TcxDragAndDropObject)

 public:
  explicit TdxWheelPickerDragAndDropObject(lookandfeel::TcxControl* AControl);

 protected:
  ui::TCursor GetDragAndDropCursor(bool) override { return ui::crDefault; }
  bool GetImmediateStart() override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const core::TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

 private:
  TdxCustomWheelPicker* picker() const;
};

class TdxCustomWheelPicker : public editors::TcxCustomEdit {
  friend class TdxWheelPickerDragAndDropObject;

  RTL_CLASS(TdxCustomWheelPicker, editors::TcxCustomEdit)

 public:
  using editors::TcxCustomEdit::TcxCustomEdit;
  TdxCustomWheelPickerProperties* ActiveProperties() {
    return static_cast<TdxCustomWheelPickerProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TdxCustomWheelPickerViewInfo* ViewInfo() {
    return static_cast<TdxCustomWheelPickerViewInfo*>(editors::TcxCustomEdit::ViewInfo());
  }
  bool WantNavigationKeys() override { return true; }
  // With AutoWidth the width follows the wheels' optimal width.
  bool CanAutoWidth() override { return true; }
  void Dispatch(void* Message) override;
  bool IsDragging() const { return FDragging; }

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TdxCustomWheelPickerProperties>(this);
  }
  const rtl::ClassInfo* GetPropertiesClass() override { return &TdxCustomWheelPickerProperties::classInfo(); }
  void Initialize() override;
  void InitializeViewData(editors::TcxCustomEditViewData* AViewData) override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void PropertiesChanged(editors::TcxCustomEditProperties* AProperties) override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  bool InternalMouseWheel(ui::TShiftState Shift, int WheelDelta, const ui::TPoint& MousePos) override;
  bool IsMouseWheelHandleNeeded(ui::TShiftState Shift, int WheelDelta, const ui::TPoint& MousePos) override {
    return !editors::TcxCustomEdit::IsMouseWheelHandleNeeded(Shift, WheelDelta, MousePos);
  }
  void FocusChanged() override;
  bool AllowGesture(int AGestureId) override;
  bool AllowPan(core::TScrollBarKind AScrollKind) override;
  void BeginGestureScroll(const ui::TPoint& APos) override;
  void GestureScroll(int ADeltaX, int ADeltaY) override;
  void EndGestureScroll() override;
  bool NeedPanningFeedback(core::TScrollBarKind) override { return false; }
  // A press on a wheel may begin its drag.
  bool StartDragAndDrop(const ui::TPoint& P) override;
  lookandfeel::TcxDragAndDropObjectClass GetDragAndDropObjectClass() override;
  // Takes the wheels' value over as the edit value.
  void InternalSetSelectedValue(const Variant& AValue);
  void TakeValueOver();
  void BeginDragging(int Y);
  // Turns the dragged wheel to the pointer's row Y.
  void DragTo(int Y);
  void EndDragging();

 private:
  int FDraggingPosY = 0;
  bool FDragging = false;
};

}  // namespace editors_ext
