#include "lib/editors_ext/cxCalc.h"

#include <cmath>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxFormats.h"
#include "lib/core/cxGeometry.h"
#include "lib/core/dxCore.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxTextEdit.h"
#include "platform/rtl/format.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/ustring.h"
#include "platform/win/clipboard.h"
#include "platform/win/system.h"

namespace editors_ext {

using CK = TcxCalcButtonKind;

namespace {

constexpr const char16_t* kCalcCaptions[] = {
    u"Back", u"CE", u"C", u"MC", u"MR", u"MS", u"M+", u"0", u"1", u"2", u"3", u"4", u"5", u"6",
    u"7", u"8", u"9", u"+/-", u",", u"/", u"*", u"-", u"+", u"sqrt", u"%", u"1/x", u"=", u""};

int calcOrd(CK AKind) { return static_cast<int>(AKind); }
CK calcKind(int AOrd) { return static_cast<CK>(AOrd); }
bool calcIsArithmetic(CK AKind) { return AKind == CK::cbDiv || AKind == CK::cbMul || AKind == CK::cbSub || AKind == CK::cbAdd; }

void calcRemoveAll(String& AText, const String& APart) {
  if (APart.empty()) return;
  for (auto p = AText.find(APart); p != String::npos; p = AText.find(APart, p)) AText.erase(p, APart.size());
}

}  // namespace

String cxCalcButtonCaption(TcxCalcButtonKind AKind) { return kCalcCaptions[calcOrd(AKind)]; }

bool cxCalcTextToFloat(const String& AText, const rtl::TFormatSettings& AFormat, double& AValue) {
  String s = AText;
  calcRemoveAll(s, AFormat.CurrencyString);
  if (AFormat.ThousandSeparator != AFormat.DecimalSeparator) calcRemoveAll(s, String(1, AFormat.ThousandSeparator));
  s = rtl::Trim(s);
  double value = 0;
  // An infinite or undefined number is no number the pad can work with.
  if (s.empty() || !rtl::TryStrToFloat(s, value, AFormat) || !std::isfinite(value)) return false;
  AValue = value;
  return true;
}

// ---- button view info ------------------------------------------------------------------

void TcxCalcEditButtonViewInfo::SetDown(bool AValue) {
  if (FDown == AValue) return;
  FDown = AValue;
  CalculateState();
}

void TcxCalcEditButtonViewInfo::SetGrayed(bool AValue) {
  if (FGrayed == AValue) return;
  FGrayed = AValue;
  CalculateState();
}

void TcxCalcEditButtonViewInfo::CalculateState() {
  TcxButtonState state;
  if (FGrayed || !FOwner->Enabled())
    state = TcxButtonState::cxbsDisabled;
  else if (FDown)
    state = TcxButtonState::cxbsPressed;
  else if (Kind == FOwner->FActiveButton && Kind != FOwner->FDownButton)
    state = TcxButtonState::cxbsHot;
  else if (FOwner->IsDefaultButton(Kind))
    state = TcxButtonState::cxbsDefault;
  else
    state = TcxButtonState::cxbsNormal;
  if (state == FState) return;
  FState = state;
  if (FOwner->HandleAllocated()) FOwner->InvalidateRect(Bounds, false);
}

// ---- calculator ------------------------------------------------------------------------

TcxCustomCalculator::TcxCustomCalculator(rtl::TComponent* AOwner) : lookandfeel::TcxControl(AOwner) {
  for (int i = 0; i < 28; ++i) {
    FButtons[i] = std::make_unique<TcxCalcEditButtonViewInfo>(this);
    FButtons[i]->Kind = calcKind(i);
  }
  SetControlStyle({ui::csCaptureMouse, ui::csOpaque});
  SetColor(ui::clBtnFace);
  SetParentColor(false);
  SetTabStop(true);
  SetKeys({lookandfeel::TcxKey::kAll, lookandfeel::TcxKey::kArrows, lookandfeel::TcxKey::kChars,
           lookandfeel::TcxKey::kTab});
  SetBorderStyle(lookandfeel::TcxControlBorderStyle::cxcbsNone);
  FInLayout = true;
  SetBounds(Left(), Top(), FCalcWidth, FCalcHeight);
  FInLayout = false;
  CreateLayout();
}

TcxCustomCalculator::~TcxCustomCalculator() = default;

lookandfeel::TcxCustomLookAndFeelPainter* TcxCustomCalculator::GetPainter() {
  return lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsStandard);
}

bool TcxCustomCalculator::IsDefaultButton(TcxCalcButtonKind AKind) {
  return AKind == CK::cbEqual && HandleAllocated() && Focused();
}

void TcxCustomCalculator::SetAutoFontSize(bool AValue) {
  if (FAutoFontSize == AValue) return;
  FAutoFontSize = AValue;
  Resize();
}

void TcxCustomCalculator::SetFocusRectVisible(bool AValue) {
  if (FFocusRectVisible == AValue) return;
  FFocusRectVisible = AValue;
  if (HandleAllocated()) InvalidateRect(Button(CK::cbEqual)->Bounds, false);
}

void TcxCustomCalculator::SetActiveButton(TcxCalcButtonKind AValue) {
  if (FActiveButton == AValue) return;
  const CK old = FActiveButton;
  FActiveButton = AValue;
  Button(old)->CalculateState();
  Button(AValue)->CalculateState();
}

void TcxCustomCalculator::CreateLayout() {
  const int W = FCalcBtnWidth, H = FCalcBtnHeight, L = FCalcLargeBtnWidth, X = FCalcXOfs, Y = FCalcYOfs;
  auto rowTop = [&](int r) { return r * (Y + H) + Y; };
  auto rowBottom = [&](int r) { return (r + 1) * (Y + H); };
  const CK memory[] = {CK::cbMC, CK::cbMR, CK::cbMS, CK::cbMP};
  for (int r = 1; r <= 4; ++r) Button(memory[r - 1])->Bounds = TRect{X, rowTop(r), X + W, rowBottom(r)};
  const int D = W + 2 * X + 4;
  const CK pad[4][5] = {{CK::cbNum7, CK::cbNum8, CK::cbNum9, CK::cbDiv, CK::cbSqrt},
                       {CK::cbNum4, CK::cbNum5, CK::cbNum6, CK::cbMul, CK::cbPercent},
                       {CK::cbNum1, CK::cbNum2, CK::cbNum3, CK::cbSub, CK::cbRev},
                       {CK::cbNum0, CK::cbSign, CK::cbDecimal, CK::cbAdd, CK::cbEqual}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 0; c < 5; ++c)
      Button(pad[r - 1][c])->Bounds = TRect{c * (X + W) + X + D, rowTop(r), (c + 1) * (X + W) + D, rowBottom(r)};
  const int clearRight = 5 * (X + W) + D;
  Button(CK::cbClear)->Bounds = TRect{clearRight - L, rowTop(0), clearRight, rowBottom(0)};
  const int cancelRight = clearRight - L - Y;
  Button(CK::cbCancel)->Bounds = TRect{cancelRight - L, rowTop(0), cancelRight, rowBottom(0)};
  const int backRight = cancelRight - L - Y;
  Button(CK::cbBack)->Bounds = TRect{backRight - L, rowTop(0), backRight, rowBottom(0)};
  Button(CK::cbNone)->Bounds = TRect{};
  for (int i = 0; i < 27; ++i) {
    TcxCalcEditButtonViewInfo* b = FButtons[i].get();
    b->Caption = kCalcCaptions[i];
    b->SetDown(false);
    b->SetGrayed(false);
  }
  Button(CK::cbDecimal)->Caption = String(1, core::dxFormatSettings()->DecimalSeparator);
  ResetOperands();
  UpdateMemoryButtons();
}

void TcxCustomCalculator::CalcSize(int AWidth, int AHeight) {
  int h;
  if (FAutoFontSize) {
    const int target = std::min(AHeight, rtl::MulDiv(AWidth, 131, 198));
    auto distance = [&](int n) { return std::abs(5 * n + 6 * rtl::MulDiv(n, 3, 22) - target); };
    h = 22;
    while (distance(h + 1) < distance(h)) ++h;
  } else {
    h = 2 * cxCanvas()->FontHeight(Font());
  }
  h = std::max(h, 1);
  FCalcBtnHeight = h;
  FCalcBtnWidth = rtl::MulDiv(h, 28, 22);
  FCalcXOfs = FCalcYOfs = rtl::MulDiv(h, 3, 22);
  FCalcLargeBtnWidth = rtl::MulDiv(FCalcBtnWidth, 17, 10);
  FCalcFontSize = rtl::MulDiv(h, 8, 22);
  FCalcHeight = 5 * h + 6 * FCalcYOfs;
  FCalcWidth = 6 * FCalcBtnWidth + 8 * FCalcXOfs + 4;
  CreateLayout();
}

void TcxCustomCalculator::Resize() {
  lookandfeel::TcxControl::Resize();
  if (FInLayout) return;
  CalcSize(ClientWidth(), ClientHeight());
  FInLayout = true;
  SetClientWidth(FCalcWidth);
  SetClientHeight(FCalcHeight);
  FInLayout = false;
}

TcxCalcButtonKind TcxCustomCalculator::GetButtonKindAt(int X, int Y) const {
  for (int i = 0; i < 27; ++i)
    if (core::cxRectPtIn(FButtons[i]->Bounds, X, Y)) return calcKind(i);
  return CK::cbNone;
}

// ---- the display -----------------------------------------------------------------------

bool TcxCustomCalculator::TryGetDisplay(double& AValue) {
  if (FStatus == TcxCalcState::csError) {
    AValue = 0;
    return true;
  }
  String text = rtl::Trim(GetEditorValue());
  if (text.empty()) text = u"0";
  editors::RemoveThousandSeparator(text);
  double value = 0;
  if (!rtl::TryStrToFloat(text, value, *core::dxFormatSettings()) || !std::isfinite(value)) return false;
  AValue = value;
  return true;
}

double TcxCustomCalculator::GetDisplay() {
  double value = 0;
  if (!TryGetDisplay(value)) throw rtl::EConvertError(u"'" + GetEditorValue() + u"' is not a valid floating point value");
  return value;
}

void TcxCustomCalculator::SetDisplay(double AValue) {
  const String text = rtl::FloatToStrF(AValue, rtl::TFloatFormat::ffGeneral, std::max<int>(2, FPrecision), 0,
                                       *core::dxFormatSettings());
  if (text == GetEditorValue()) return;
  DoSetEditorValue(text);
  if (OnDisplayChange) OnDisplayChange(this);
}

void TcxCustomCalculator::CheckFirst() {
  if (FStatus != TcxCalcState::csFirst) return;
  FStatus = TcxCalcState::csValid;
  DoSetEditorValue(u"0");
}

void TcxCustomCalculator::Clear() {
  FStatus = TcxCalcState::csFirst;
  SetDisplay(0);
  FOperator = CK::cbEqual;
}

void TcxCustomCalculator::Beep() {
  if (FBeepOnError) win::MessageBeep(0);
}

void TcxCustomCalculator::Error() {
  FStatus = TcxCalcState::csError;
  DoSetEditorValue(core::cxGetResourceString(&editors::scxSCalcError));
  Beep();
}

void TcxCustomCalculator::ResetOperands() {
  FOperator = CK::cbEqual;
  FStatus = TcxCalcState::csFirst;
  FMemory = 0;
}

void TcxCustomCalculator::UpdateMemoryButtons() {
  Button(CK::cbMC)->SetGrayed(FMemory == 0);
  Button(CK::cbMR)->SetGrayed(FMemory == 0);
}

void TcxCustomCalculator::InvalidateMemoryButtons() {
  if (!HandleAllocated()) return;
  InvalidateRect(Button(CK::cbMC)->Bounds, false);
  InvalidateRect(Button(CK::cbMR)->Bounds, false);
}

void TcxCustomCalculator::HidePopup(int AReason) {
  if (OnHidePopup) OnHidePopup(this, AReason);
}

// ---- the buttons -----------------------------------------------------------------------

void TcxCustomCalculator::ButtonClick(TcxCalcButtonKind ABtnKind) {
  if (OnButtonClick) OnButtonClick(this, ABtnKind);
  if (ABtnKind == CK::cbNone) return;
  if (FStatus == TcxCalcState::csError && ABtnKind != CK::cbCancel && ABtnKind != CK::cbClear) {
    Error();
    return;
  }
  const String before = GetEditorValue();
  LockChanges(true, true);
  try {
    DoButtonClick(ABtnKind);
  } catch (...) {
    LockChanges(false, GetEditorValue() != before);
    throw;
  }
  LockChanges(false, GetEditorValue() != before);
}

void TcxCustomCalculator::DoButtonClick(TcxCalcButtonKind AKind) {
  // An editor text that is no number (a lone "-", "1e") cannot serve as an
  // operand: the pad shows its error instead of failing the user's key.
  auto display = [this](double& AValue) {
    if (TryGetDisplay(AValue)) return true;
    Error();
    return false;
  };
  // A result beyond the range of numbers is an error too, never "INF" in the editor.
  auto show = [this](double AValue) {
    if (std::isfinite(AValue))
      SetDisplay(AValue);
    else
      Error();
  };
  const String decimal(1, core::dxFormatSettings()->DecimalSeparator);
  switch (AKind) {
    case CK::cbDecimal: {
      CheckFirst();
      const String text = GetEditorValue();
      if (text.find(decimal) == String::npos) DoSetEditorValue(text + decimal);
      break;
    }
    case CK::cbNum0: case CK::cbNum1: case CK::cbNum2: case CK::cbNum3: case CK::cbNum4:
    case CK::cbNum5: case CK::cbNum6: case CK::cbNum7: case CK::cbNum8: case CK::cbNum9: {
      CheckFirst();
      String text = GetEditorValue();
      if (text == u"0") text.clear();
      const auto minus = text.find(u'-');
      const size_t limit = static_cast<size_t>(std::max<int>(2, FPrecision)) + (minus == String::npos ? 0 : minus + 1);
      if (text.size() < limit)
        DoSetEditorValue(text + String(1, char16_t(u'0' + calcOrd(AKind) - calcOrd(CK::cbNum0))));
      else {
        if (text.empty()) DoSetEditorValue(u"0");
        Beep();
      }
      break;
    }
    case CK::cbBack: {
      CheckFirst();
      String text = GetEditorValue();
      if (text.size() <= 1 || (text.size() == 2 && text[0] == u'-'))
        DoSetEditorValue(u"0");
      else {
        text.pop_back();
        DoSetEditorValue(text);
      }
      break;
    }
    case CK::cbSign: {
      double value;
      if (display(value)) show(-value);
      break;
    }
    case CK::cbSqrt:
    case CK::cbRev: {
      FStatus = calcIsArithmetic(FOperator) ? TcxCalcState::csValid : TcxCalcState::csFirst;
      double value;
      if (!display(value)) break;
      if (AKind == CK::cbSqrt) {
        if (value < 0)
          Error();
        else
          show(std::sqrt(value));
      } else {
        if (value == 0)
          Error();
        else
          show(1 / value);
      }
      break;
    }
    case CK::cbDiv: case CK::cbMul: case CK::cbSub: case CK::cbAdd: case CK::cbPercent: case CK::cbEqual: {
      if (FStatus == TcxCalcState::csValid) {
        FStatus = TcxCalcState::csFirst;
        double r;
        if (!display(r)) {
          FOperator = AKind;
          FOperand = 0;
          break;
        }
        if (AKind == CK::cbPercent) {
          if (FOperator == CK::cbDiv || FOperator == CK::cbMul)
            r = r / 100;
          else if (FOperator == CK::cbSub || FOperator == CK::cbAdd)
            r = FOperand * r / 100;
        }
        switch (FOperator) {
          case CK::cbAdd: show(FOperand + r); break;
          case CK::cbSub: show(FOperand - r); break;
          case CK::cbMul: show(FOperand * r); break;
          case CK::cbDiv:
            if (r == 0)
              Error();
            else
              show(FOperand / r);
            break;
          default: break;
        }
      }
      FOperator = AKind;
      double operand = 0;
      if (!TryGetDisplay(operand)) {
        operand = 0;
        Error();
      }
      FOperand = operand;
      if (AKind == CK::cbPercent || AKind == CK::cbEqual)
        if (OnResult) OnResult(this);
      break;
    }
    case CK::cbCancel:
    case CK::cbClear: Clear(); break;
    case CK::cbMP:
    case CK::cbMS:
    case CK::cbMR:
    case CK::cbMC: {
      if (AKind == CK::cbMP || AKind == CK::cbMS) {
        FStatus = TcxCalcState::csFirst;
        double value;
        if (display(value)) {
          const double memory = AKind == CK::cbMP ? FMemory + value : value;
          if (std::isfinite(memory))
            FMemory = memory;
          else
            Error();
        }
      } else if (AKind == CK::cbMR) {
        FStatus = TcxCalcState::csFirst;
        CheckFirst();
        SetDisplay(FMemory);
      } else {
        FMemory = 0;
      }
      UpdateMemoryButtons();
      InvalidateMemoryButtons();
      break;
    }
    case CK::cbNone: break;
  }
}

// ---- clipboard -------------------------------------------------------------------------

void TcxCustomCalculator::CopyToClipboard() {
  const String text = GetEditorValue();
  if (!win::OpenClipboard(HandleAllocated() ? Handle() : nullptr)) return;
  win::EmptyClipboard();
  win::HGLOBAL mem = win::GlobalAlloc(win::GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (auto* p = static_cast<char16_t*>(win::GlobalLock(mem))) {
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    win::GlobalUnlock(mem);
    win::SetClipboardData(win::CF_UNICODETEXT, mem);
  }
  win::CloseClipboard();
}

void TcxCustomCalculator::PasteFromClipboard() {
  if (!win::IsClipboardFormatAvailable(win::CF_UNICODETEXT)) return;
  if (!win::OpenClipboard(HandleAllocated() ? Handle() : nullptr)) return;
  String text;
  if (win::HANDLE h = win::GetClipboardData(win::CF_UNICODETEXT)) {
    auto mem = static_cast<win::HGLOBAL>(h);
    const size_t units = win::GlobalSize(mem) / sizeof(char16_t);
    if (auto* p = static_cast<const char16_t*>(win::GlobalLock(mem))) {
      size_t n = 0;
      while (n < units && p[n] != 0) ++n;
      text.assign(p, n);
      win::GlobalUnlock(mem);
    }
  }
  win::CloseClipboard();
  PasteText(text);
}

void TcxCustomCalculator::PasteText(const String& AText) {
  double value = 0;
  if (cxCalcTextToFloat(AText, *core::dxFormatSettings(), value)) {
    SetDisplay(value);
    FStatus = TcxCalcState::csValid;
  } else {
    SetDisplay(0);
  }
}

// ---- keyboard --------------------------------------------------------------------------

TcxCalcButtonKind TcxCustomCalculator::GetButtonKindChar(rtl::Char AChar) {
  switch (AChar) {
    case 8: return CK::cbBack;
    case u'%': return CK::cbPercent;
    case u'*': return CK::cbMul;
    case u'+': return CK::cbAdd;
    case u',':
    case u'.': return CK::cbDecimal;
    case u'-': return CK::cbSub;
    case u'/': return CK::cbDiv;
    case u'=': return CK::cbEqual;
    case u'@': return CK::cbSqrt;
    default:
      if (AChar >= u'0' && AChar <= u'9') return calcKind(calcOrd(CK::cbNum0) + (AChar - u'0'));
      return CK::cbNone;
  }
}

TcxCalcButtonKind TcxCustomCalculator::GetButtonKindKey(rtl::Word AKey, ui::TShiftState AShift) {
  const bool ctrl = AShift.contains(ui::ssCtrl);
  switch (AKey) {
    case win::VK_RETURN: return CK::cbEqual;
    case win::VK_ESCAPE: return CK::cbClear;
    case win::VK_DELETE: return CK::cbCancel;
    case win::VK_F9: return CK::cbSign;
    case u'C': return ctrl ? CK::cbNone : CK::cbClear;
    case u'R': return ctrl ? CK::cbMR : CK::cbRev;
    case u'L': return ctrl ? CK::cbMC : CK::cbNone;
    case u'M': return ctrl ? CK::cbMS : CK::cbNone;
    case u'P': return ctrl ? CK::cbMP : CK::cbNone;
    default: return CK::cbNone;
  }
}

void TcxCustomCalculator::DoButtonDown(TcxCalcButtonKind AKind) {
  if (AKind == CK::cbNone) return;
  Button(AKind)->SetDown(true);
  if (HandleAllocated()) Update();
  if (AKind != CK::cbBack) ButtonClick(AKind);
}

void TcxCustomCalculator::DoButtonUp(TcxCalcButtonKind AKind) {
  if (AKind == CK::cbNone) return;
  Button(AKind)->SetDown(false);
}

void TcxCustomCalculator::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyDown(Key, Shift);
  const CK kind = GetButtonKindKey(Key, Shift);
  if (kind == CK::cbNone || kind == FPressedButton) return;
  DoButtonUp(FPressedButton);
  FPressedButton = kind;
  DoButtonDown(kind);
}

void TcxCustomCalculator::KeyPress(rtl::Char& Key) {
  lookandfeel::TcxControl::KeyPress(Key);
  if (Key == 0x16) {
    PasteFromClipboard();
    return;
  }
  if (Key == 0x03) {
    CopyToClipboard();
    return;
  }
  const CK kind = GetButtonKindChar(Key);
  if (kind != CK::cbNone && kind != FPressedButton) {
    DoButtonUp(FPressedButton);
    FPressedButton = kind;
    DoButtonDown(kind);
  }
  // Only a held backspace repeats: the other keys click once when pressed.
  if (FPressedButton == CK::cbBack) ButtonClick(CK::cbBack);
}

void TcxCustomCalculator::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyUp(Key, Shift);
  DoButtonUp(FPressedButton);
  FPressedButton = CK::cbNone;
}

// ---- mouse -----------------------------------------------------------------------------

void TcxCustomCalculator::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  if (!IsDesigning() && !IsPopupControl() && (CanFocus() || ui::GetParentForm(this) == nullptr) && !Focused())
    SetFocus();
  lookandfeel::TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != ui::mbLeft) return;
  const CK kind = GetButtonKindAt(X, Y);
  if (kind == CK::cbNone || this->Button(kind)->Grayed()) return;
  SetMouseCapture(true);
  FTracking = true;
  FDownButton = kind;
  TrackButton(X, Y);
}

void TcxCustomCalculator::TrackButton(int X, int Y) {
  if (FDownButton == CK::cbNone) return;
  Button(FDownButton)->SetDown(core::cxRectPtIn(Button(FDownButton)->Bounds, X, Y));
}

void TcxCustomCalculator::MouseMove(ui::TShiftState Shift, int X, int Y) {
  lookandfeel::TcxControl::MouseMove(Shift, X, Y);
  if (FTracking) {
    TrackButton(X, Y);
    return;
  }
  if (GetPainter()->IsButtonHotTrack() && Enabled() &&
      DragAndDropState() == lookandfeel::TcxDragAndDropState::ddsNone)
    SetActiveButton(GetButtonKindAt(X, Y));
}

void TcxCustomCalculator::StopTracking() {
  if (!FTracking) return;
  FTracking = false;
  SetMouseCapture(false);
}

void TcxCustomCalculator::MouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  const CK down = FDownButton;
  const bool wasDown = down != CK::cbNone && this->Button(down)->Down();
  StopTracking();
  FDownButton = CK::cbNone;
  if (down != CK::cbNone) this->Button(down)->SetDown(false);
  if (Button == ui::mbLeft && wasDown && core::cxRectPtIn(this->Button(down)->Bounds, X, Y)) ButtonClick(down);
  lookandfeel::TcxControl::MouseUp(Button, Shift, X, Y);
}

void TcxCustomCalculator::MouseLeave(ui::TControl* AControl) {
  lookandfeel::TcxControl::MouseLeave(AControl);
  SetActiveButton(CK::cbNone);
}

void TcxCustomCalculator::FocusChanged() {
  lookandfeel::TcxControl::FocusChanged();
  Button(CK::cbEqual)->CalculateState();
  if (HandleAllocated()) InvalidateRect(Button(CK::cbEqual)->Bounds, false);
}

void TcxCustomCalculator::CMEnabledChanged(ui::TMessage& m) {
  lookandfeel::TcxControl::CMEnabledChanged(m);
  for (auto& b : FButtons) b->CalculateState();
}

// ---- painting --------------------------------------------------------------------------

void TcxCustomCalculator::Paint() {
  core::TcxCanvas* c = cxCanvas();
  DrawBackground(c);
  DrawButtons(c);
}

void TcxCustomCalculator::DrawBackground(core::TcxCanvas* ACanvas) {
  const TRect r = IsPopupControl() ? ClientRect() : Bounds();
  GetPainter()->DrawWindowContent(ACanvas, r);
  ACanvas->FillRect(r, Color());
}

void TcxCustomCalculator::DrawButtons(core::TcxCanvas* ACanvas) {
  ACanvas->Font()->Assign(Font());
  if (FAutoFontSize) {
    ACanvas->Font()->SetSize(FCalcFontSize);
    if (FCalcFontSize > 9) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + ui::fsBold);
  }
  for (int i = 0; i < 27; ++i) DrawButton(ACanvas, FButtons[i].get());
}

void TcxCustomCalculator::DrawButton(core::TcxCanvas* ACanvas, TcxCalcEditButtonViewInfo* AButton) {
  if (!ACanvas->RectVisible(AButton->Bounds)) return;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = GetPainter();
  const TcxButtonState state = AButton->State();
  painter->DrawButton(ACanvas, AButton->Bounds, u"", state);
  TRect text = AButton->Bounds;
  if (state == TcxButtonState::cxbsPressed) {
    const int shift = painter->ButtonTextShift();
    text = core::cxRectOffset(text, shift, shift);
  }
  ACanvas->Brush()->SetStyle(ui::bsClear);
  ACanvas->Font()->SetColor(painter->CalcEditButtonTextColor(AButton->Kind));
  ACanvas->DrawText(AButton->Caption, text, core::cxAlignHCenter | core::cxAlignVCenter | core::cxSingleLine,
                    state != TcxButtonState::cxbsDisabled);
  ACanvas->Brush()->SetStyle(ui::bsSolid);
  if (FFocusRectVisible && IsDefaultButton(AButton->Kind)) {
    const TRect focus = painter->ButtonFocusRect(ACanvas, AButton->Bounds);
    ACanvas->DrawFocusRect(focus);
  }
}

}  // namespace editors_ext
