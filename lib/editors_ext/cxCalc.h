#pragma once
// The pocket calculator: 27 buttons working on the text of an attached
// editor, operations applied at once, left to right.
#include <array>
#include <memory>

#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/rtl/formatsettings.h"

namespace editors_ext {

using lookandfeel::TcxButtonState;
using lookandfeel::TcxCalcButtonKind;
using rtl::String;
using ui::TRect;

enum class TcxCalcState { csFirst, csValid, csError };

class TcxCustomCalculator;

// One button of the pad.
class TcxCalcEditButtonViewInfo : public rtl::TObject {
  RTL_CLASS(TcxCalcEditButtonViewInfo, rtl::TObject)

 public:
  explicit TcxCalcEditButtonViewInfo(TcxCustomCalculator* AOwner) : FOwner(AOwner) {}
  TcxCalcButtonKind Kind = TcxCalcButtonKind::cbNone;
  String Caption;
  TRect Bounds;
  bool Down() const { return FDown; }
  void SetDown(bool AValue);
  bool Grayed() const { return FGrayed; }
  void SetGrayed(bool AValue);
  TcxButtonState State() const { return FState; }
  // Recomputes the state; a change repaints the button.
  void CalculateState();

 private:
  TcxCustomCalculator* FOwner;
  bool FDown = false;
  bool FGrayed = false;
  TcxButtonState FState = TcxButtonState::cxbsNormal;
};

using TcxButtonClickEvent = rtl::Method<void(rtl::TObject* Sender, TcxCalcButtonKind& AButton)>;
using TcxCalcHidePopupEvent = rtl::Method<void(rtl::TObject* Sender, int AReason)>;

// The caption of a kind ("," is replaced by the decimal separator when the
// layout is built).
String cxCalcButtonCaption(TcxCalcButtonKind AKind);
// A pasted text as a number: the currency string and thousand separators
// removed, blanks trimmed; false when the rest is no finite number.
bool cxCalcTextToFloat(const String& AText, const rtl::TFormatSettings& AFormat, double& AValue);

class TcxCustomCalculator : public lookandfeel::TcxControl {
  RTL_CLASS(TcxCustomCalculator, lookandfeel::TcxControl)

 public:
  explicit TcxCustomCalculator(rtl::TComponent* AOwner);
  ~TcxCustomCalculator() override;

  // The one entry of every button, from the mouse and the keyboard.
  void ButtonClick(TcxCalcButtonKind ABtnKind);
  // The editor text as a number (0 in the error state).
  double GetDisplay();
  void SetDisplay(double AValue);
  void CopyToClipboard();
  void PasteFromClipboard();
  // Pastes a text as the clipboard would hand it.
  void PasteText(const String& AText);

  TcxCalcState Status() const { return FStatus; }
  double Memory() const { return FMemory; }
  TcxCalcButtonKind Operator() const { return FOperator; }
  double Operand() const { return FOperand; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int AValue) { FPrecision = static_cast<unsigned char>(AValue); }
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool AValue) { FBeepOnError = AValue; }
  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool AValue);
  bool FocusRectVisible() const { return FFocusRectVisible; }
  void SetFocusRectVisible(bool AValue);
  TcxCalcButtonKind ActiveButton() const { return FActiveButton; }
  void SetActiveButton(TcxCalcButtonKind AValue);
  TcxCalcButtonKind DownButton() const { return FDownButton; }
  TcxCalcButtonKind PressedButton() const { return FPressedButton; }
  String EditorValue() { return GetEditorValue(); }
  void SetEditorValue(const String& AValue) { DoSetEditorValue(AValue); }
  TcxCalcEditButtonViewInfo* Button(TcxCalcButtonKind AKind) const { return FButtons[static_cast<int>(AKind)].get(); }
  int CalcWidth() const { return FCalcWidth; }
  int CalcHeight() const { return FCalcHeight; }
  int CalcFontSize() const { return FCalcFontSize; }
  // The button under a client point, cbNone outside them.
  TcxCalcButtonKind GetButtonKindAt(int X, int Y) const;
  // The default button: "=" while the calculator has the focus.
  bool IsDefaultButton(TcxCalcButtonKind AKind);

  rtl::TNotifyEvent OnDisplayChange;
  TcxButtonClickEvent OnButtonClick;
  rtl::TNotifyEvent OnResult;
  TcxCalcHidePopupEvent OnHidePopup;

  static TcxCalcButtonKind GetButtonKindChar(rtl::Char AChar);
  static TcxCalcButtonKind GetButtonKindKey(rtl::Word AKey, ui::TShiftState AShift);
  // Lays the buttons out for a client size and builds the pad again.
  void CalcSize(int AWidth, int AHeight);

 protected:
  virtual lookandfeel::TcxCustomLookAndFeelPainter* GetPainter();
  virtual void DrawBackground(core::TcxCanvas* ACanvas);
  virtual void DrawButton(core::TcxCanvas* ACanvas, TcxCalcEditButtonViewInfo* AButton);
  virtual void DrawButtons(core::TcxCanvas* ACanvas);
  virtual String GetEditorValue() { return {}; }
  virtual void DoSetEditorValue(const String& AValue) {}
  virtual void HidePopup(int AReason);
  virtual void LockChanges(bool ALock, bool AInvokeChanged) {}
  virtual bool IsPopupControl() { return false; }

  void Paint() override;
  void Resize() override;
  void KeyDown(rtl::Word& Key, ui::TShiftState Shift) override;
  void KeyPress(rtl::Char& Key) override;
  void KeyUp(rtl::Word& Key, ui::TShiftState Shift) override;
  void MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseMove(ui::TShiftState Shift, int X, int Y) override;
  void MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
  void MouseLeave(ui::TControl* AControl) override;
  void FocusChanged() override;
  void CMEnabledChanged(ui::TMessage& m) override;
  bool NeedsScrollBars() override { return false; }

  void CreateLayout();
  void DoButtonDown(TcxCalcButtonKind AKind);
  void DoButtonUp(TcxCalcButtonKind AKind);
  void UpdateMemoryButtons();
  void InvalidateMemoryButtons();
  void ResetOperands();
  void ResetPressedButton() { FPressedButton = TcxCalcButtonKind::cbNone; }

 private:
  friend class TcxCalcEditButtonViewInfo;
  void CheckFirst();
  void Clear();
  void Error();
  void Beep();
  void StopTracking();
  void TrackButton(int X, int Y);
  void DoButtonClick(TcxCalcButtonKind AKind);
  // The editor text as a number; false when it is none.
  bool TryGetDisplay(double& AValue);

  bool FAutoFontSize = true;
  bool FBeepOnError = true;
  bool FFocusRectVisible = true;
  int FCalcFontSize = 8;
  int FCalcBtnWidth = 28;
  int FCalcBtnHeight = 22;
  int FCalcLargeBtnWidth = 47;
  int FCalcXOfs = 3;
  int FCalcYOfs = 3;
  int FCalcWidth = 198;
  int FCalcHeight = 131;
  double FMemory = 0;
  TcxCalcButtonKind FOperator = TcxCalcButtonKind::cbEqual;
  double FOperand = 0;
  unsigned char FPrecision = 15;
  TcxCalcState FStatus = TcxCalcState::csFirst;
  TcxCalcButtonKind FActiveButton = TcxCalcButtonKind::cbNone;
  std::array<std::unique_ptr<TcxCalcEditButtonViewInfo>, 28> FButtons;
  TcxCalcButtonKind FDownButton = TcxCalcButtonKind::cbNone;
  TcxCalcButtonKind FPressedButton = TcxCalcButtonKind::cbNone;
  bool FTracking = false;
  bool FInLayout = false;
};

}  // namespace editors_ext
