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

using K = TcxCalcButtonKind;

namespace {

constexpr const char16_t* kCalcCaptions[] = {
    u"Back", u"CE", u"C", u"MC", u"MR", u"MS", u"M+", u"0", u"1", u"2", u"3", u"4", u"5", u"6",
    u"7", u"8", u"9", u"+/-", u",", u"/", u"*", u"-", u"+", u"sqrt", u"%", u"1/x", u"=", u""};

int calcOrd(K AKind) { return static_cast<int>(AKind); }
K calcKind(int AOrd) { return static_cast<K>(AOrd); }
bool calcIsDigit(K AKind) { return calcOrd(AKind) >= calcOrd(K::cbNum0) && calcOrd(AKind) <= calcOrd(K::cbNum9); }
bool calcIsArithmetic(K AKind) { return AKind == K::cbDiv || AKind == K::cbMul || AKind == K::cbSub || AKind == K::cbAdd; }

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
  return AKind == K::cbEqual && HandleAllocated() && Focused();
}

void TcxCustomCalculator::SetAutoFontSize(bool AValue) {
  if (FAutoFontSize == AValue) return;
  FAutoFontSize = AValue;
  Resize();
}

void TcxCustomCalculator::SetFocusRectVisible(bool AValue) {
  if (FFocusRectVisible == AValue) return;
  FFocusRectVisible = AValue;
  if (HandleAllocated()) InvalidateRect(Button(K::cbEqual)->Bounds, false);
}

void TcxCustomCalculator::SetActiveButton(TcxCalcButtonKind AValue) {
  if (FActiveButton == AValue) return;
  const K old = FActiveButton;
  FActiveButton = AValue;
  Button(old)->CalculateState();
  Button(AValue)->CalculateState();
}

void TcxCustomCalculator::CreateLayout() {
  const int W = FCalcBtnWidth, H = FCalcBtnHeight, L = FCalcLargeBtnWidth, X = FCalcXOfs, Y = FCalcYOfs;
  auto rowTop = [&](int r) { return r * (Y + H) + Y; };
  auto rowBottom = [&](int r) { return (r + 1) * (Y + H); };
  const K memory[] = {K::cbMC, K::cbMR, K::cbMS, K::cbMP};
  for (int r = 1; r <= 4; ++r) Button(memory[r - 1])->Bounds = TRect{X, rowTop(r), X + W, rowBottom(r)};
  const int D = W + 2 * X + 4;
  const K pad[4][5] = {{K::cbNum7, K::cbNum8, K::cbNum9, K::cbDiv, K::cbSqrt},
                       {K::cbNum4, K::cbNum5, K::cbNum6, K::cbMul, K::cbPercent},
                       {K::cbNum1, K::cbNum2, K::cbNum3, K::cbSub, K::cbRev},
                       {K::cbNum0, K::cbSign, K::cbDecimal, K::cbAdd, K::cbEqual}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 0; c < 5; ++c)
      Button(pad[r - 1][c])->Bounds = TRect{c * (X + W) + X + D, rowTop(r), (c + 1) * (X + W) + D, rowBottom(r)};
  const int clearRight = 5 * (X + W) + D;
  Button(K::cbClear)->Bounds = TRect{clearRight - L, rowTop(0), clearRight, rowBottom(0)};
  const int cancelRight = clearRight - L - Y;
  Button(K::cbCancel)->Bounds = TRect{cancelRight - L, rowTop(0), cancelRight, rowBottom(0)};
  const int backRight = cancelRight - L - Y;
  Button(K::cbBack)->Bounds = TRect{backRight - L, rowTop(0), backRight, rowBottom(0)};
  Button(K::cbNone)->Bounds = TRect{};
  for (int i = 0; i < 27; ++i) {
    TcxCalcEditButtonViewInfo* b = FButtons[i].get();
    b->Caption = kCalcCaptions[i];
    b->SetDown(false);
    b->SetGrayed(false);
  }
  Button(K::cbDecimal)->Caption = String(1, core::dxFormatSettings()->DecimalSeparator);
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
  return K::cbNone;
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
  FOperator = K::cbEqual;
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
  FOperator = K::cbEqual;
  FStatus = TcxCalcState::csFirst;
  FMemory = 0;
}

void TcxCustomCalculator::UpdateMemoryButtons() {
  Button(K::cbMC)->SetGrayed(FMemory == 0);
  Button(K::cbMR)->SetGrayed(FMemory == 0);
}

void TcxCustomCalculator::InvalidateMemoryButtons() {
  if (!HandleAllocated()) return;
  InvalidateRect(Button(K::cbMC)->Bounds, false);
  InvalidateRect(Button(K::cbMR)->Bounds, false);
}

void TcxCustomCalculator::HidePopup(int AReason) {
  if (OnHidePopup) OnHidePopup(this, AReason);
}

// ---- the buttons -----------------------------------------------------------------------

void TcxCustomCalculator::ButtonClick(TcxCalcButtonKind ABtnKind) {
  if (OnButtonClick) OnButtonClick(this, ABtnKind);
  if (ABtnKind == K::cbNone) return;
  if (FStatus == TcxCalcState::csError && ABtnKind != K::cbCancel && ABtnKind != K::cbClear) {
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
  const String decimal(1, core::dxFormatSettings()->DecimalSeparator);
  switch (AKind) {
    case K::cbDecimal: {
      CheckFirst();
      const String text = GetEditorValue();
      if (text.find(decimal) == String::npos) DoSetEditorValue(text + decimal);
      break;
    }
    case K::cbNum0: case K::cbNum1: case K::cbNum2: case K::cbNum3: case K::cbNum4:
    case K::cbNum5: case K::cbNum6: case K::cbNum7: case K::cbNum8: case K::cbNum9: {
      CheckFirst();
      String text = GetEditorValue();
      if (text == u"0") text.clear();
      const auto minus = text.find(u'-');
      const size_t limit = static_cast<size_t>(std::max<int>(2, FPrecision)) + (minus == String::npos ? 0 : minus + 1);
      if (text.size() < limit)
        DoSetEditorValue(text + String(1, char16_t(u'0' + calcOrd(AKind) - calcOrd(K::cbNum0))));
      else {
        if (text.empty()) DoSetEditorValue(u"0");
        Beep();
      }
      break;
    }
    case K::cbBack: {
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
    case K::cbSign: {
      double value;
      if (display(value)) SetDisplay(-value);
      break;
    }
    case K::cbSqrt:
    case K::cbRev: {
      FStatus = calcIsArithmetic(FOperator) ? TcxCalcState::csValid : TcxCalcState::csFirst;
      double value;
      if (!display(value)) break;
      if (AKind == K::cbSqrt) {
        if (value < 0)
          Error();
        else
          SetDisplay(std::sqrt(value));
      } else {
        if (value == 0)
          Error();
        else
          SetDisplay(1 / value);
      }
      break;
    }
    case K::cbDiv: case K::cbMul: case K::cbSub: case K::cbAdd: case K::cbPercent: case K::cbEqual: {
      if (FStatus == TcxCalcState::csValid) {
        FStatus = TcxCalcState::csFirst;
        double r;
        if (!display(r)) {
          FOperator = AKind;
          FOperand = 0;
          break;
        }
        if (AKind == K::cbPercent) {
          if (FOperator == K::cbDiv || FOperator == K::cbMul)
            r = r / 100;
          else if (FOperator == K::cbSub || FOperator == K::cbAdd)
            r = FOperand * r / 100;
        }
        switch (FOperator) {
          case K::cbAdd: SetDisplay(FOperand + r); break;
          case K::cbSub: SetDisplay(FOperand - r); break;
          case K::cbMul: SetDisplay(FOperand * r); break;
          case K::cbDiv:
            if (r == 0)
              Error();
            else
              SetDisplay(FOperand / r);
            break;
          default: break;
        }
      }
      FOperator = AKind;
      double operand;
      FOperand = TryGetDisplay(operand) ? operand : 0;
      if (FStatus != TcxCalcState::csError && !std::isfinite(FOperand)) Error();
      if (AKind == K::cbPercent || AKind == K::cbEqual)
        if (OnResult) OnResult(this);
      break;
    }
    case K::cbCancel:
    case K::cbClear: Clear(); break;
    case K::cbMP:
    case K::cbMS:
    case K::cbMR:
    case K::cbMC: {
      if (AKind == K::cbMP || AKind == K::cbMS) {
        FStatus = TcxCalcState::csFirst;
        double value;
        if (display(value)) FMemory = AKind == K::cbMP ? FMemory + value : value;
      } else if (AKind == K::cbMR) {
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
    case K::cbNone: break;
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
    case 8: return K::cbBack;
    case u'%': return K::cbPercent;
    case u'*': return K::cbMul;
    case u'+': return K::cbAdd;
    case u',':
    case u'.': return K::cbDecimal;
    case u'-': return K::cbSub;
    case u'/': return K::cbDiv;
    case u'=': return K::cbEqual;
    case u'@': return K::cbSqrt;
    default:
      if (AChar >= u'0' && AChar <= u'9') return calcKind(calcOrd(K::cbNum0) + (AChar - u'0'));
      return K::cbNone;
  }
}

TcxCalcButtonKind TcxCustomCalculator::GetButtonKindKey(rtl::Word AKey, ui::TShiftState AShift) {
  const bool ctrl = AShift.contains(ui::ssCtrl);
  switch (AKey) {
    case win::VK_RETURN: return K::cbEqual;
    case win::VK_ESCAPE: return K::cbClear;
    case win::VK_DELETE: return K::cbCancel;
    case win::VK_F9: return K::cbSign;
    case u'C': return ctrl ? K::cbNone : K::cbClear;
    case u'R': return ctrl ? K::cbMR : K::cbRev;
    case u'L': return ctrl ? K::cbMC : K::cbNone;
    case u'M': return ctrl ? K::cbMS : K::cbNone;
    case u'P': return ctrl ? K::cbMP : K::cbNone;
    default: return K::cbNone;
  }
}

void TcxCustomCalculator::DoButtonDown(TcxCalcButtonKind AKind) {
  if (AKind == K::cbNone) return;
  Button(AKind)->SetDown(true);
  if (HandleAllocated()) Update();
  if (AKind != K::cbBack) ButtonClick(AKind);
}

void TcxCustomCalculator::DoButtonUp(TcxCalcButtonKind AKind) {
  if (AKind == K::cbNone) return;
  Button(AKind)->SetDown(false);
}

void TcxCustomCalculator::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyDown(Key, Shift);
  const K kind = GetButtonKindKey(Key, Shift);
  if (kind == K::cbNone || kind == FPressedButton) return;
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
  const K kind = GetButtonKindChar(Key);
  if (kind != K::cbNone && kind != FPressedButton) {
    DoButtonUp(FPressedButton);
    FPressedButton = kind;
    DoButtonDown(kind);
  }
  // Only a held backspace repeats: the other keys click once when pressed.
  if (FPressedButton == K::cbBack) ButtonClick(K::cbBack);
}

void TcxCustomCalculator::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyUp(Key, Shift);
  DoButtonUp(FPressedButton);
  FPressedButton = K::cbNone;
}

// ---- mouse -----------------------------------------------------------------------------

void TcxCustomCalculator::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  if (!IsDesigning() && !IsPopupControl() && (CanFocus() || ui::GetParentForm(this) == nullptr) && !Focused())
    SetFocus();
  lookandfeel::TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != ui::mbLeft) return;
  const K kind = GetButtonKindAt(X, Y);
  if (kind == K::cbNone || this->Button(kind)->Grayed()) return;
  SetMouseCapture(true);
  FTracking = true;
  FDownButton = kind;
  TrackButton(X, Y);
}

void TcxCustomCalculator::TrackButton(int X, int Y) {
  if (FDownButton == K::cbNone) return;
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
  const K down = FDownButton;
  const bool wasDown = down != K::cbNone && this->Button(down)->Down();
  StopTracking();
  FDownButton = K::cbNone;
  if (down != K::cbNone) this->Button(down)->SetDown(false);
  if (Button == ui::mbLeft && wasDown && core::cxRectPtIn(this->Button(down)->Bounds, X, Y)) ButtonClick(down);
  lookandfeel::TcxControl::MouseUp(Button, Shift, X, Y);
}

void TcxCustomCalculator::MouseLeave(ui::TControl* AControl) {
  lookandfeel::TcxControl::MouseLeave(AControl);
  SetActiveButton(K::cbNone);
}

void TcxCustomCalculator::FocusChanged() {
  lookandfeel::TcxControl::FocusChanged();
  Button(K::cbEqual)->CalculateState();
  if (HandleAllocated()) InvalidateRect(Button(K::cbEqual)->Bounds, false);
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
