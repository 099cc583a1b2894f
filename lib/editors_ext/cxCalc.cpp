/*
 * Runs a button calculator as a window control that keeps its number as text in an editor value.
 * Keyboard and mouse input are both mapped to a button kind and end in ButtonClick, which brackets
 * DoButtonClick with LockChanges so that one click counts as one change. The arithmetic is a small
 * state machine: FStatus tells whether a new operand has been entered, FOperator holds the pending
 * operation and FOperand its left side. Results return to the editor through SetDisplay, and
 * failures through Error, which blocks the other buttons until a clear. Resize derives the button
 * sizes through CalcSize, and CreateLayout places the buttons and resets the calculation.
 */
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

using CalcKind = TcxCalcButtonKind;

namespace {

// Indexed by the button kind's ordinal, so the order must follow the enumeration. The last, empty
// entry belongs to cbNone. The comma is a placeholder that CreateLayout replaces with the locale's
// decimal separator.
constexpr const char16_t* kCalcCaptions[] = {
    u"Back", u"CE", u"C", u"MC", u"MR", u"MS", u"M+", u"0", u"1", u"2", u"3", u"4", u"5", u"6",
    u"7", u"8", u"9", u"+/-", u",", u"/", u"*", u"-", u"+", u"sqrt", u"%", u"1/x", u"=", u""};

int calcOrd(CalcKind AKind) { return static_cast<int>(AKind); }
CalcKind calcKind(int AOrd) { return static_cast<CalcKind>(AOrd); }
bool calcIsArithmetic(CalcKind AKind) { return AKind == CalcKind::cbDiv || AKind == CalcKind::cbMul || AKind == CalcKind::cbSub || AKind == CalcKind::cbAdd; }

// The search resumes at the erased position, so adjacent occurrences go too. An empty part must
// return at once, because it would be found at the same position forever.
void calcRemoveAll(String& AText, const String& APart) {
  if (APart.empty()) return;
  for (auto p = AText.find(APart); p != String::npos; p = AText.find(APart, p)) AText.erase(p, APart.size());
}

}  // namespace

String cxCalcButtonCaption(TcxCalcButtonKind AKind) { return kCalcCaptions[calcOrd(AKind)]; }

// Strips the currency string and the thousand separators before parsing, and leaves AValue
// untouched on failure. With "$", "," and "." as the currency, thousand and decimal settings,
// "$1,234.50" is parsed as "1234.50".
bool cxCalcTextToFloat(const String& AText, const rtl::TFormatSettings& AFormat, double& AValue) {
  String s = AText;
  calcRemoveAll(s, AFormat.CurrencyString);
  // When both separators are the same character, removing it would also remove the decimal point
  // and turn 1.5 into 15.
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
  // The order of the tests is the priority: disabled beats pressed, pressed beats hot, and hot
  // beats default. A button that was pressed with the mouse and then left with the button held is
  // not shown hot. Only a real change of state repaints, so callers may recalculate freely.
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
  // cbNone gets a view info as well, because SetActiveButton recalculates the old and the new
  // button even when one of them is cbNone.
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
  // The flag makes Resize return before CalcSize, so setting the initial bounds neither measures a
  // font nor overwrites the default sizes.
  FInLayout = true;
  SetBounds(Left(), Top(), FCalcWidth, FCalcHeight);
  FInLayout = false;
  CreateLayout();
}

TcxCustomCalculator::~TcxCustomCalculator() = default;

lookandfeel::TcxCustomLookAndFeelPainter* TcxCustomCalculator::GetPainter() {
  return lookandfeel::cxLookAndFeelPaintersManager()->GetPainter(lookandfeel::TcxLookAndFeelStyle::lfsStandard);
}

// Only "=" can be the default button, and only while the calculator has the focus. DrawButton also
// uses this answer to decide on the focus rectangle.
bool TcxCustomCalculator::IsDefaultButton(TcxCalcButtonKind AKind) {
  return AKind == CalcKind::cbEqual && HandleAllocated() && Focused();
}

void TcxCustomCalculator::SetAutoFontSize(bool AValue) {
  if (FAutoFontSize == AValue) return;
  FAutoFontSize = AValue;
  // Without a window there is no font to measure; the window's first
  // resize lays the pad out.
  if (HandleAllocated()) Resize();
}

void TcxCustomCalculator::SetFocusRectVisible(bool AValue) {
  if (FFocusRectVisible == AValue) return;
  FFocusRectVisible = AValue;
  if (HandleAllocated()) InvalidateRect(Button(CalcKind::cbEqual)->Bounds, false);
}

void TcxCustomCalculator::SetActiveButton(TcxCalcButtonKind AValue) {
  if (FActiveButton == AValue) return;
  const CalcKind old = FActiveButton;
  // The field must change before the two recalculations, since CalculateState compares each
  // button's kind with it.
  FActiveButton = AValue;
  Button(old)->CalculateState();
  Button(AValue)->CalculateState();
}

// Places the buttons from the sizes in the fields: memory keys in a left column, a pad of four
// rows by five columns beside it, and the three wide keys in row 0. It also resets the pending
// operation and the memory, so each new layout starts a fresh calculation while the editor's text
// stays.
void TcxCustomCalculator::CreateLayout() {
  const int W = FCalcBtnWidth, H = FCalcBtnHeight, L = FCalcLargeBtnWidth, X = FCalcXOfs, Y = FCalcYOfs;
  // Each row is a gap followed by a button. With H = 22 and Y = 3, row 1 runs from 1 * 25 + 3 = 28
  // to 2 * 25 = 50, which is 22 high.
  auto rowTop = [&](int r) { return r * (Y + H) + Y; };
  auto rowBottom = [&](int r) { return (r + 1) * (Y + H); };
  const CalcKind memory[] = {CalcKind::cbMC, CalcKind::cbMR, CalcKind::cbMS, CalcKind::cbMP};
  for (int r = 1; r <= 4; ++r) Button(memory[r - 1])->Bounds = TRect{X, rowTop(r), X + W, rowBottom(r)};
  // Shifts the pad past the memory column with an extra gap of 4. With W = 28 and X = 3, D is 38,
  // so the memory keys span 3 to 31 and the first pad column starts at 41.
  const int D = W + 2 * X + 4;
  const CalcKind pad[4][5] = {{CalcKind::cbNum7, CalcKind::cbNum8, CalcKind::cbNum9, CalcKind::cbDiv, CalcKind::cbSqrt},
                       {CalcKind::cbNum4, CalcKind::cbNum5, CalcKind::cbNum6, CalcKind::cbMul, CalcKind::cbPercent},
                       {CalcKind::cbNum1, CalcKind::cbNum2, CalcKind::cbNum3, CalcKind::cbSub, CalcKind::cbRev},
                       {CalcKind::cbNum0, CalcKind::cbSign, CalcKind::cbDecimal, CalcKind::cbAdd, CalcKind::cbEqual}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 0; c < 5; ++c)
      Button(pad[r - 1][c])->Bounds = TRect{c * (X + W) + X + D, rowTop(r), (c + 1) * (X + W) + D, rowBottom(r)};
  // The wide keys are placed from the pad's right edge leftwards. With W = 28, X = Y = 3 and L =
  // 48 the edge is 5 * 31 + 38 = 193, so C spans 145 to 193, CE 94 to 142 and Back 43 to 91.
  const int clearRight = 5 * (X + W) + D;
  Button(CalcKind::cbClear)->Bounds = TRect{clearRight - L, rowTop(0), clearRight, rowBottom(0)};
  const int cancelRight = clearRight - L - Y;
  Button(CalcKind::cbCancel)->Bounds = TRect{cancelRight - L, rowTop(0), cancelRight, rowBottom(0)};
  const int backRight = cancelRight - L - Y;
  Button(CalcKind::cbBack)->Bounds = TRect{backRight - L, rowTop(0), backRight, rowBottom(0)};
  Button(CalcKind::cbNone)->Bounds = TRect{};
  for (int i = 0; i < 27; ++i) {
    TcxCalcEditButtonViewInfo* b = FButtons[i].get();
    b->Caption = kCalcCaptions[i];
    b->SetDown(false);
    b->SetGrayed(false);
  }
  // Must follow the loop, which has just written the table's comma into this caption.
  Button(CalcKind::cbDecimal)->Caption = String(1, core::dxFormatSettings()->DecimalSeparator);
  ResetOperands();
  // The loop has enabled all the buttons it visited, so MC and MR must be grayed again now that
  // the memory is zero.
  UpdateMemoryButtons();
}

// Derives all sizes from the button height h, using the proportions of a button 22 high: width 28,
// gap 3 and font size 8. The total width is six buttons, eight gaps and the extra 4 from
// CreateLayout, for example 6 * 28 + 8 * 3 + 4 = 196.
void TcxCustomCalculator::CalcSize(int AWidth, int AHeight) {
  int h;
  if (FAutoFontSize) {
    // The tighter of height and scaled width sets the target, and h grows from 22 while the total
    // height gets closer to it. For 198 x 131 the target is 131: h = 22 gives 128, h = 23 gives
    // 133 and h = 24 gives 138, so 23 is chosen. The search only goes up, so automatic sizing
    // never goes below 22.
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
  // The client area is then fitted to the computed pad size. Without the flag, each of the two
  // size changes could enter Resize again and start another layout.
  FInLayout = true;
  SetClientWidth(FCalcWidth);
  SetClientHeight(FCalcHeight);
  FInLayout = false;
}

TcxCalcButtonKind TcxCustomCalculator::GetButtonKindAt(int X, int Y) const {
  // The loop stops before cbNone, which has an empty rectangle. Gaps between buttons give cbNone,
  // while a grayed button is still reported, so callers must check for it.
  for (int i = 0; i < 27; ++i)
    if (core::cxRectPtIn(FButtons[i]->Bounds, X, Y)) return calcKind(i);
  return CalcKind::cbNone;
}

// ---- the display -----------------------------------------------------------------------

bool TcxCustomCalculator::TryGetDisplay(double& AValue) {
  // In the error state the editor holds a message instead of a number, so the display counts as 0.
  // An empty editor also reads as 0, and text that cannot be parsed gives false with AValue
  // unchanged.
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

// Formats with at least two significant digits and raises OnDisplayChange only when the text
// differs. Typed digits, Backspace and the error message are written with DoSetEditorValue
// directly and do not pass through here.
void TcxCustomCalculator::SetDisplay(double AValue) {
  const String text = rtl::FloatToStrF(AValue, rtl::TFloatFormat::ffGeneral, std::max<int>(2, FPrecision), 0,
                                       *core::dxFormatSettings());
  if (text == GetEditorValue()) return;
  DoSetEditorValue(text);
  if (OnDisplayChange) OnDisplayChange(this);
}

// Starts a new operand when the shown number is an old result: the text becomes "0", which the
// next digit replaces, and the state becomes csValid so that the next operator uses the operand.
void TcxCustomCalculator::CheckFirst() {
  if (FStatus != TcxCalcState::csFirst) return;
  FStatus = TcxCalcState::csValid;
  DoSetEditorValue(u"0");
}

void TcxCustomCalculator::Clear() {
  FStatus = TcxCalcState::csFirst;
  SetDisplay(0);
  // cbEqual as the pending operator means that there is nothing to apply. The memory survives a
  // clear, unlike in ResetOperands.
  FOperator = CalcKind::cbEqual;
}

void TcxCustomCalculator::Beep() {
  if (FBeepOnError) win::MessageBeep(0);
}

void TcxCustomCalculator::Error() {
  // This state makes ButtonClick answer keys other than C and CE with the same error again. A
  // successful paste also ends it, because PasteText sets csValid.
  FStatus = TcxCalcState::csError;
  DoSetEditorValue(core::cxGetResourceString(&editors::scxSCalcError));
  Beep();
}

void TcxCustomCalculator::ResetOperands() {
  FOperator = CalcKind::cbEqual;
  FStatus = TcxCalcState::csFirst;
  FMemory = 0;
}

void TcxCustomCalculator::UpdateMemoryButtons() {
  Button(CalcKind::cbMC)->SetGrayed(FMemory == 0);
  Button(CalcKind::cbMR)->SetGrayed(FMemory == 0);
}

void TcxCustomCalculator::InvalidateMemoryButtons() {
  if (!HandleAllocated()) return;
  InvalidateRect(Button(CalcKind::cbMC)->Bounds, false);
  InvalidateRect(Button(CalcKind::cbMR)->Bounds, false);
}

void TcxCustomCalculator::HidePopup(int AReason) {
  if (OnHidePopup) OnHidePopup(this, AReason);
}

// ---- the buttons -----------------------------------------------------------------------

void TcxCustomCalculator::ButtonClick(TcxCalcButtonKind ABtnKind) {
  // The event comes before the calculation, so a handler still sees the old editor text, and it is
  // raised even for a click that the error state then rejects.
  if (OnButtonClick) OnButtonClick(this, ABtnKind);
  if (ABtnKind == CalcKind::cbNone) return;
  if (FStatus == TcxCalcState::csError && ABtnKind != CalcKind::cbCancel && ABtnKind != CalcKind::cbClear) {
    Error();
    return;
  }
  // The text is compared before and after the click, so unlocking reports a change only if there
  // was one. Storing to memory, for example, normally leaves the text alone.
  const String before = GetEditorValue();
  LockChanges(true, true);
  try {
    DoButtonClick(ABtnKind);
  } catch (...) {
    // The lock must also be released when a step or an event handler throws, otherwise it would
    // stay held after the exception.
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
    case CalcKind::cbDecimal: {
      // After a result this gives "0" plus the separator rather than extending the old number. A
      // second separator in the same number is ignored.
      CheckFirst();
      const String text = GetEditorValue();
      if (text.find(decimal) == String::npos) DoSetEditorValue(text + decimal);
      break;
    }
    case CalcKind::cbNum0: case CalcKind::cbNum1: case CalcKind::cbNum2: case CalcKind::cbNum3: case CalcKind::cbNum4:
    case CalcKind::cbNum5: case CalcKind::cbNum6: case CalcKind::cbNum7: case CalcKind::cbNum8: case CalcKind::cbNum9: {
      CheckFirst();
      String text = GetEditorValue();
      if (text == u"0") text.clear();
      const auto minus = text.find(u'-');
      // The limit counts characters, including the decimal separator, and lets a sign come on top.
      // With FPrecision 13, "12" may grow to 13 characters and "-12" to 14.
      const size_t limit = static_cast<size_t>(std::max<int>(2, FPrecision)) + (minus == String::npos ? 0 : minus + 1);
      if (text.size() < limit)
        DoSetEditorValue(text + String(1, char16_t(u'0' + calcOrd(AKind) - calcOrd(CalcKind::cbNum0))));
      else {
        if (text.empty()) DoSetEditorValue(u"0");
        Beep();
      }
      break;
    }
    case CalcKind::cbBack: {
      CheckFirst();
      String text = GetEditorValue();
      // A single digit, with or without a minus, becomes "0", so that neither an empty text nor a
      // lone "-" is left. After a result CheckFirst has already set "0", so Backspace discards the
      // whole result.
      if (text.size() <= 1 || (text.size() == 2 && text[0] == u'-'))
        DoSetEditorValue(u"0");
      else {
        text.pop_back();
        DoSetEditorValue(text);
      }
      break;
    }
    case CalcKind::cbSign: {
      // FStatus is left as it is: a negated result is still a result, and the next digit starts a
      // new number.
      double value;
      if (display(value)) show(-value);
      break;
    }
    case CalcKind::cbSqrt:
    case CalcKind::cbRev: {
      // With an operation pending, the result counts as its entered right side: 9 + 16 sqrt =
      // shows 4 and then 13. Without one it is a finished result that the next digit replaces.
      // This is set before the calculation so that Error can still override it.
      FStatus = calcIsArithmetic(FOperator) ? TcxCalcState::csValid : TcxCalcState::csFirst;
      double value;
      if (!display(value)) break;
      if (AKind == CalcKind::cbSqrt) {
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
    case CalcKind::cbDiv: case CalcKind::cbMul: case CalcKind::cbSub: case CalcKind::cbAdd: case CalcKind::cbPercent: case CalcKind::cbEqual: {
      // The pending operation runs only if an operand was entered since the last operator.
      // Otherwise the new operator just replaces the old one: 5 + * 3 = gives 15.
      if (FStatus == TcxCalcState::csValid) {
        FStatus = TcxCalcState::csFirst;
        double r;
        if (!display(r)) {
          // Error has already been shown. Leaving here avoids a second error and keeps OnResult
          // from being raised for an unreadable operand.
          FOperator = AKind;
          FOperand = 0;
          break;
        }
        // For + and - the percentage is taken of the left side: 200 + 10 % makes r = 20 and shows
        // 220. For * and / it is a plain hundredth: 200 * 10 % makes r = 0.1 and shows 20.
        if (AKind == CalcKind::cbPercent) {
          if (FOperator == CalcKind::cbDiv || FOperator == CalcKind::cbMul)
            r = r / 100;
          else if (FOperator == CalcKind::cbSub || FOperator == CalcKind::cbAdd)
            r = FOperand * r / 100;
        }
        // Applies the operator pressed earlier, not the one being pressed now. After "=", "%" or a
        // clear nothing is pending, so the entered number stays as it is.
        switch (FOperator) {
          case CalcKind::cbAdd: show(FOperand + r); break;
          case CalcKind::cbSub: show(FOperand - r); break;
          case CalcKind::cbMul: show(FOperand * r); break;
          case CalcKind::cbDiv:
            if (r == 0)
              Error();
            else
              show(FOperand / r);
            break;
          default: break;
        }
      }
      FOperator = AKind;
      // The left side is read back from the display, so a chain continues with the digits shown.
      // With FPrecision 4, 1 / 3 = shows 0.3333 and * 3 = then gives 0.9999. After an error it is
      // 0.
      double operand = 0;
      if (!TryGetDisplay(operand)) {
        operand = 0;
        Error();
      }
      FOperand = operand;
      // OnResult is raised for "=" and "%" alone. That includes a division by zero, when the
      // editor holds the error message.
      if (AKind == CalcKind::cbPercent || AKind == CalcKind::cbEqual)
        if (OnResult) OnResult(this);
      break;
    }
    case CalcKind::cbCancel:
    case CalcKind::cbClear: Clear(); break;
    case CalcKind::cbMP:
    case CalcKind::cbMS:
    case CalcKind::cbMR:
    case CalcKind::cbMC: {
      if (AKind == CalcKind::cbMP || AKind == CalcKind::cbMS) {
        // The stored number counts as finished, so the next digit starts a new one. If the sum for
        // M+ overflows, the old memory is kept and the error is shown.
        FStatus = TcxCalcState::csFirst;
        double value;
        if (display(value)) {
          const double memory = AKind == CalcKind::cbMP ? FMemory + value : value;
          if (std::isfinite(memory))
            FMemory = memory;
          else
            Error();
        }
      } else if (AKind == CalcKind::cbMR) {
        FStatus = TcxCalcState::csFirst;
        // CheckFirst, run from csFirst, turns the state to csValid, so the recalled number counts
        // as an entered operand and 5 + MR = adds it. It must come before SetDisplay because it
        // writes "0".
        CheckFirst();
        SetDisplay(FMemory);
      } else {
        FMemory = 0;
      }
      UpdateMemoryButtons();
      InvalidateMemoryButtons();
      break;
    }
    case CalcKind::cbNone: break;
  }
}

// ---- clipboard -------------------------------------------------------------------------

void TcxCustomCalculator::CopyToClipboard() {
  const String text = GetEditorValue();
  if (!win::OpenClipboard(HandleAllocated() ? Handle() : nullptr)) return;
  win::EmptyClipboard();
  // The clipboard needs a movable block with a terminating zero, hence the extra character. Once
  // SetClipboardData succeeds the system owns the block, so it is not freed here.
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
  // The handle belongs to the clipboard: it is not freed here, and its text must be copied out
  // before CloseClipboard.
  if (win::HANDLE h = win::GetClipboardData(win::CF_UNICODETEXT)) {
    auto mem = static_cast<win::HGLOBAL>(h);
    const size_t units = win::GlobalSize(mem) / sizeof(char16_t);
    if (auto* p = static_cast<const char16_t*>(win::GlobalLock(mem))) {
      // The block's size bounds the search, so text without a terminating zero is not read past
      // its end.
      size_t n = 0;
      while (n < units && p[n] != 0) ++n;
      text.assign(p, n);
      win::GlobalUnlock(mem);
    }
  }
  // The clipboard is closed before the text is used, so event handlers raised by the paste do not
  // run while it is held open.
  win::CloseClipboard();
  PasteText(text);
}

void TcxCustomCalculator::PasteText(const String& AText) {
  double value = 0;
  if (cxCalcTextToFloat(AText, *core::dxFormatSettings(), value)) {
    SetDisplay(value);
    // Makes the pasted number an entered operand, so a following "=" applies the pending operation
    // to it. Text that is no number shows 0 instead.
    FStatus = TcxCalcState::csValid;
  } else {
    SetDisplay(0);
  }
}

// ---- keyboard --------------------------------------------------------------------------

TcxCalcButtonKind TcxCustomCalculator::GetButtonKindChar(rtl::Char AChar) {
  switch (AChar) {
    case 8: return CalcKind::cbBack;
    case u'%': return CalcKind::cbPercent;
    case u'*': return CalcKind::cbMul;
    case u'+': return CalcKind::cbAdd;
    // Both characters stand for the decimal key whatever the locale uses; DoButtonClick inserts
    // the locale's own separator.
    case u',':
    case u'.': return CalcKind::cbDecimal;
    case u'-': return CalcKind::cbSub;
    case u'/': return CalcKind::cbDiv;
    case u'=': return CalcKind::cbEqual;
    case u'@': return CalcKind::cbSqrt;
    default:
      if (AChar >= u'0' && AChar <= u'9') return calcKind(calcOrd(CalcKind::cbNum0) + (AChar - u'0'));
      return CalcKind::cbNone;
  }
}

TcxCalcButtonKind TcxCustomCalculator::GetButtonKindKey(rtl::Word AKey, ui::TShiftState AShift) {
  const bool ctrl = AShift.contains(ui::ssCtrl);
  switch (AKey) {
    case win::VK_RETURN: return CalcKind::cbEqual;
    case win::VK_ESCAPE: return CalcKind::cbClear;
    case win::VK_DELETE: return CalcKind::cbCancel;
    case win::VK_F9: return CalcKind::cbSign;
    // Ctrl+C must not clear, because it arrives in KeyPress as character 3 and copies.
    case u'C': return ctrl ? CalcKind::cbNone : CalcKind::cbClear;
    case u'R': return ctrl ? CalcKind::cbMR : CalcKind::cbRev;
    case u'L': return ctrl ? CalcKind::cbMC : CalcKind::cbNone;
    case u'M': return ctrl ? CalcKind::cbMS : CalcKind::cbNone;
    case u'P': return ctrl ? CalcKind::cbMP : CalcKind::cbNone;
    default: return CalcKind::cbNone;
  }
}

void TcxCustomCalculator::DoButtonDown(TcxCalcButtonKind AKind) {
  if (AKind == CalcKind::cbNone) return;
  Button(AKind)->SetDown(true);
  // Paints the pressed look before the click's work and event handlers run.
  if (HandleAllocated()) Update();
  // KeyPress clicks Backspace itself, for the first press as well as for repeats. Clicking it here
  // too would delete two characters on the first press.
  if (AKind != CalcKind::cbBack) ButtonClick(AKind);
}

void TcxCustomCalculator::DoButtonUp(TcxCalcButtonKind AKind) {
  if (AKind == CalcKind::cbNone) return;
  Button(AKind)->SetDown(false);
}

void TcxCustomCalculator::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyDown(Key, Shift);
  const CalcKind kind = GetButtonKindKey(Key, Shift);
  // A held key repeats with the kind already stored in FPressedButton, so it clicks once. Digits
  // and operators give cbNone here and are handled in KeyPress.
  if (kind == CalcKind::cbNone || kind == FPressedButton) return;
  DoButtonUp(FPressedButton);
  FPressedButton = kind;
  DoButtonDown(kind);
}

void TcxCustomCalculator::KeyPress(rtl::Char& Key) {
  lookandfeel::TcxControl::KeyPress(Key);
  // Character 0x16 is Ctrl+V and 0x03 is Ctrl+C.
  if (Key == 0x16) {
    PasteFromClipboard();
    return;
  }
  if (Key == 0x03) {
    CopyToClipboard();
    return;
  }
  const CalcKind kind = GetButtonKindChar(Key);
  if (kind != CalcKind::cbNone && kind != FPressedButton) {
    DoButtonUp(FPressedButton);
    FPressedButton = kind;
    // The key's click may free the editor this calculator drops down from,
    // and the calculator with it.
    ui::TControlWatch watch(this);
    DoButtonDown(kind);
    if (!watch.Alive()) return;
  }
  // Only a held backspace repeats: the other keys click once when pressed.
  if (FPressedButton == CalcKind::cbBack) ButtonClick(CalcKind::cbBack);
}

void TcxCustomCalculator::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  lookandfeel::TcxControl::KeyUp(Key, Shift);
  // Releasing any key lifts the pressed button, and resetting the field lets the same key click
  // again.
  DoButtonUp(FPressedButton);
  FPressedButton = CalcKind::cbNone;
}

// ---- mouse -----------------------------------------------------------------------------

void TcxCustomCalculator::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // A popup calculator does not take the focus when clicked.
  if (!IsDesigning() && !IsPopupControl() && (CanFocus() || ui::GetParentForm(this) == nullptr) && !Focused())
    SetFocus();
  lookandfeel::TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != ui::mbLeft) return;
  const CalcKind kind = GetButtonKindAt(X, Y);
  // The parameter Button hides the method of the same name, hence this-> here and in MouseUp.
  if (kind == CalcKind::cbNone || this->Button(kind)->Grayed()) return;
  // With the capture, moves and the release arrive even outside the control, so TrackButton can
  // raise the button when the pointer leaves it and press it again on return.
  SetMouseCapture(true);
  FTracking = true;
  FDownButton = kind;
  TrackButton(X, Y);
}

void TcxCustomCalculator::TrackButton(int X, int Y) {
  if (FDownButton == CalcKind::cbNone) return;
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
  // The pressed state is read before it is reset below. The click comes after the reset and only
  // if the button was still down and the release lies inside it, so dragging off a button cancels
  // the click.
  const CalcKind down = FDownButton;
  const bool wasDown = down != CalcKind::cbNone && this->Button(down)->Down();
  StopTracking();
  FDownButton = CalcKind::cbNone;
  if (down != CalcKind::cbNone) this->Button(down)->SetDown(false);
  if (Button == ui::mbLeft && wasDown && core::cxRectPtIn(this->Button(down)->Bounds, X, Y)) ButtonClick(down);
  lookandfeel::TcxControl::MouseUp(Button, Shift, X, Y);
}

void TcxCustomCalculator::MouseLeave(ui::TControl* AControl) {
  lookandfeel::TcxControl::MouseLeave(AControl);
  SetActiveButton(CalcKind::cbNone);
}

void TcxCustomCalculator::FocusChanged() {
  lookandfeel::TcxControl::FocusChanged();
  Button(CalcKind::cbEqual)->CalculateState();
  // The focus rectangle depends on the focus too, so "=" is repainted even if its state stays the
  // same, for example while it is hot.
  if (HandleAllocated()) InvalidateRect(Button(CalcKind::cbEqual)->Bounds, false);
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
    // Sizes from 10 up are bold. By the rounding in CalcSize that begins at a button height of 27,
    // where 27 * 8 / 22 = 9.8 rounds to 10; a height of 26 still gives 9.
    if (FCalcFontSize > 9) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + ui::fsBold);
  }
  for (int i = 0; i < 27; ++i) DrawButton(ACanvas, FButtons[i].get());
}

void TcxCustomCalculator::DrawButton(core::TcxCanvas* ACanvas, TcxCalcEditButtonViewInfo* AButton) {
  if (!ACanvas->RectVisible(AButton->Bounds)) return;
  lookandfeel::TcxCustomLookAndFeelPainter* painter = GetPainter();
  const TcxButtonState state = AButton->State();
  // The painter draws the button without text. The caption follows separately, so that it can take
  // the colour of its kind and move with a pressed button.
  painter->DrawButton(ACanvas, AButton->Bounds, u"", state);
  TRect text = AButton->Bounds;
  if (state == TcxButtonState::cxbsPressed) {
    const int shift = painter->ButtonTextShift();
    text = core::cxRectOffset(text, shift, shift);
  }
  // The clear brush keeps the text from painting a background over the button face. The solid
  // style is restored afterwards for the next drawing.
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
