// The regular-expression modes of the masked editor. The expression has
// consumed the head (the text left of the caret); every key keeps that true
// and keeps the tail (the text right of the caret) a valid continuation.
#include <algorithm>

#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxMaskEdit.h"
#include "platform/rtl/classes.h"

namespace editors {

using rtl::ScopeExit;

namespace {

void maskRegExprCompile(TcxRegExpr& AExpr, const String& AMask) {
  const std::string utf8 = rtl::StringToUtf8(AMask);
  rtl::TBytesStream stream(rtl::TBytes(utf8.begin(), utf8.end()));
  try {
    AExpr.Compile(&stream);
  } catch (const EcxRegExprError& e) {
    String message = core::cxGetResourceString(&scxMaskEditRegExprError);
    for (int i = 0; e.Errors() && i < e.Errors()->Count(); ++i)
      message += u"\r\n" + e.Errors()->Items(i).GetFullMessage();
    throw EcxMaskEditError(message);
  }
}

// The single character the expression must take next, when there is one
// and the entry cannot end here.
bool maskRegExprForced(TcxRegExpr& AExpr, Char& AChar) {
  TcxRegExprAutomat* automat = AExpr.Automat();
  return automat && !automat->IsFinal() && automat->GetAllNextStates().Equ(AChar);
}

bool maskRegExprIsHigh(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool maskRegExprIsLow(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The units of the character at AText[i]: a surrogate pair is two. The
// expression takes a character's units one by one; the caret, a deletion
// and the text kept never part them.
int maskRegExprCharAt(StringView AText, size_t i) {
  return i + 1 < AText.size() && maskRegExprIsHigh(AText[i]) && maskRegExprIsLow(AText[i + 1]) ? 2 : 1;
}

// The units of the last character of AText.
int maskRegExprCharBefore(StringView AText) {
  const size_t n = AText.size();
  return n >= 2 && maskRegExprIsHigh(AText[n - 2]) && maskRegExprIsLow(AText[n - 1]) ? 2 : 1;
}

// The characters of AText; the editor's Backspace and Delete take one each.
int maskRegExprCharCount(StringView AText) {
  int count = 0;
  for (size_t i = 0; i < AText.size(); i += size_t(maskRegExprCharAt(AText, i))) ++count;
  return count;
}

// Feeds the units of one character; the expression takes all of them (case
// changes written back) or, stepped back, none. A NUL is never taken: the
// editor's text would end at it, and everything after it be lost.
bool maskRegExprFeed(TcxRegExpr& AExpr, String& AChar) {
  int fed = 0;
  for (Char& token : AChar) {
    if (token == 0 || !AExpr.Next(token)) {
      for (int i = 0; i < fed; ++i) AExpr.Prev();
      return false;
    }
    ++fed;
  }
  return true;
}

}  // namespace

// ---- plain mode ---------------------------------------------------------------------------------

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AEdit, AProperties) {
  if (TcxCustomMaskEditProperties* properties = GetProperties())
    FRegExpr.SetCaseInsensitive(properties->CaseInsensitive());
}

std::unique_ptr<TcxMaskEditCustomMode> TcxMaskEditRegExprMode::New(TcxCustomMaskEdit* AEdit,
                                                                   TcxCustomMaskEditProperties* AProperties) {
  return std::make_unique<TcxMaskEditRegExprMode>(AEdit, AProperties);
}

void TcxMaskEditRegExprMode::Compile(const String& AMask) {
  FEditMask = AMask;
  FCheckExpr.reset();
  if (TcxCustomMaskEditProperties::EmptyMask(AMask)) {
    FRegExpr.Clear();
    return;
  }
  maskRegExprCompile(FRegExpr, AMask);
  FMouseAction = true;
}

bool TcxMaskEditRegExprMode::CompileRegExpr(TcxRegExpr* ARegExpr) {
  if (!FRegExpr.IsCompiled()) return false;
  maskRegExprCompile(*ARegExpr, FEditMask);
  return true;
}

void TcxMaskEditRegExprMode::Reset(const String& AText) {
  FHead.clear();
  FTail = AText;
  if (IsCompiled()) FRegExpr.Reset();
}

void TcxMaskEditRegExprMode::PrevCount(int ACount) {
  for (int i = 0; i < ACount; ++i) FRegExpr.Prev();
}

bool TcxMaskEditRegExprMode::NextTail() {
  int accepted = 0;
  for (Char c : FTail) {
    Char token = c;
    if (!FRegExpr.Next(token)) {
      PrevCount(accepted);
      return false;
    }
    ++accepted;
  }
  PrevCount(accepted);
  return true;
}

void TcxMaskEditRegExprMode::ClearTail() {
  // The tail is always the end of the text.
  const String text = Text();
  const size_t cut = std::min(FTail.size(), text.size());
  SetEditText(text.substr(0, text.size() - cut));
  SetSelection(int(text.size() - cut), 0);
  FTail.clear();
}

bool TcxMaskEditRegExprMode::NeedReset() {
  if (FMouseAction) return true;
  if (!FEdit) return false;
  return FHead.size() + FTail.size() != Text().size() || FHead + FTail != Text() || int(FHead.size()) != FEdit->CursorPos();
}

void TcxMaskEditRegExprMode::CursorCorrection() {
  if (!IsCompiled() || !NeedReset()) return;
  FMouseAction = false;
  Reset(Text());
  const int caret = std::min<int>(FEdit ? FEdit->CursorPos() : 0, int(FTail.size()));
  for (int i = 0; i < caret; ++i) {
    Char c = FTail[0];
    FHead += c;
    FTail.erase(0, 1);
    FRegExpr.Next(c);
  }
}

void TcxMaskEditRegExprMode::DeleteSelection() {
  FSelect.clear();
  const int length = SelLength();
  if (length == 0) return;
  const int start = SelStart();
  if (start == int(FHead.size())) {
    FSelect = FTail.substr(0, size_t(length));
    FTail.erase(0, size_t(length));
    FBeginCursor = true;
  } else if (start + length == int(FHead.size())) {
    FSelect = FHead.substr(FHead.size() - size_t(length));
    FHead.erase(FHead.size() - size_t(length));
    PrevCount(length);
    FBeginCursor = false;
  }
}

void TcxMaskEditRegExprMode::RestoreSelection() {
  if (FSelect.empty()) return;
  if (FBeginCursor) {
    FTail = FSelect + FTail;
  } else {
    for (Char c : FSelect) {
      Char token = c;
      FRegExpr.Next(token);
    }
    FHead += FSelect;
  }
  FSelect.clear();
}

String TcxMaskEditRegExprMode::GetFormattedText(const String& AText, bool) {
  if (!IsCompiled()) return {};
  FMouseAction = true;
  FRegExpr.Reset();
  String result;
  for (size_t i = 0; i < AText.size();) {
    const int units = maskRegExprCharAt(AText, i);
    String one = AText.substr(i, size_t(units));
    if (maskRegExprFeed(FRegExpr, one)) result += one;
    i += size_t(units);
  }
  return result;
}

TcxRegExpr* TcxMaskEditRegExprMode::CheckExpr() {
  if (!FCheckExpr) {
    auto expr = std::make_unique<TcxRegExpr>();
    if (!CompileRegExpr(expr.get())) return nullptr;
    FCheckExpr = std::move(expr);
  }
  FCheckExpr->SetCaseInsensitive(FRegExpr.CaseInsensitive());
  return FCheckExpr.get();
}

bool TcxMaskEditRegExprMode::IsFullValidText(const String& AText) {
  if (AText.empty()) return true;
  TcxRegExpr* expr = CheckExpr();
  if (!expr) return true;
  expr->Reset();
  for (Char c : AText) {
    Char token = c;
    if (!expr->Next(token)) return false;
  }
  TcxCustomMaskEditProperties* properties = GetProperties();
  return (properties && properties->IgnoreMaskBlank()) || expr->IsFinal();
}

void TcxMaskEditRegExprMode::SetText(const String& AText) {
  Reset(AText);
  FClipboardTextLength = 0;
  // The caret is placed after the text is; the next key lines the head up.
  FMouseAction = true;
}

void TcxMaskEditRegExprMode::SynchronizeEditValue() {
  TcxMaskEditCustomMode::SynchronizeEditValue();
  if (!FEdit) return;
  SetSelection(int(Text().size()), 0);
  Reset(Text());
  FMouseAction = true;
}

void TcxMaskEditRegExprMode::GotoEnd() {
  if (!IsCompiled()) return;
  CursorCorrection();
  for (Char c : FTail) {
    Char token = c;
    FRegExpr.Next(token);
  }
  FHead += FTail;
  FTail.clear();
}

bool TcxMaskEditRegExprMode::PressEnd() {
  GotoEnd();
  return true;
}

bool TcxMaskEditRegExprMode::PressHome() {
  if (!IsCompiled()) return true;
  CursorCorrection();
  if (!FHead.empty()) {
    FTail = FHead + FTail;
    FHead.clear();
    FRegExpr.Reset();
  }
  return true;
}

bool TcxMaskEditRegExprMode::PressLeft() {
  if (!IsCompiled()) return true;
  CursorCorrection();
  if (FHead.empty()) return true;
  const int start = SelStart();
  const int length = SelLength();
  const int caret = FEdit->CursorPos();
  if (FEdit->FShiftOn || length == 0) {
    const size_t units = size_t(maskRegExprCharBefore(FHead));
    PrevCount(int(units));
    FTail.insert(0, FHead, FHead.size() - units, units);
    FHead.erase(FHead.size() - units);
  } else if (start + length == caret) {
    for (int i = 0; i < length && !FHead.empty(); ++i) {
      FRegExpr.Prev();
      FTail.insert(FTail.begin(), FHead.back());
      FHead.pop_back();
    }
  }
  return true;
}

bool TcxMaskEditRegExprMode::PressRight() {
  if (!IsCompiled()) return true;
  CursorCorrection();
  if (FTail.empty()) return true;
  const int start = SelStart();
  const int length = SelLength();
  const int caret = FEdit->CursorPos();
  // One step is one character.
  const int steps = (FEdit->FShiftOn || length == 0) ? maskRegExprCharAt(FTail, 0) : (start == caret ? length : 0);
  for (int i = 0; i < steps && !FTail.empty(); ++i) {
    Char c = FTail[0];
    FRegExpr.Next(c);
    FHead += FTail[0];
    FTail.erase(0, 1);
  }
  return true;
}

bool TcxMaskEditRegExprMode::PressSymbol(Char& AChar) {
  if (!IsCompiled()) return true;
  String typed;
  if (!TakeTypedChar(AChar, typed)) return false;
  CursorCorrection();
  DeleteSelection();
  ScopeExit clear([&] { FSelect.clear(); });
  if (!maskRegExprFeed(FRegExpr, typed)) {
    RestoreSelection();
    BeepOnError();
    return false;
  }
  AChar = typed.back();
  FHead += typed;
  // The editor types the key itself; the first half of a pair goes first.
  auto sendFirstHalf = [&] {
    if (typed.size() > 1) FEdit->SendMyKeyPress(typed[0]);
  };
  if (NextTail()) {
    sendFirstHalf();
    return true;
  }
  if (!FSelect.empty()) {
    // The editor replaces the selection by the key first; then the tail
    // that can no longer follow goes.
    FEdit->SendMyKeyDown(win::VK_DELETE);
    for (Char unit : typed) FEdit->SendMyKeyPress(unit);
    ClearTail();
    return false;
  }
  ClearTail();
  sendFirstHalf();
  return true;
}

bool TcxMaskEditRegExprMode::PressBackSpace() {
  if (!IsCompiled()) return true;
  CursorCorrection();
  ScopeExit clear([&] { FSelect.clear(); });
  if (SelLength() > 0) {
    DeleteSelection();
    if (NextTail()) return true;
    FEdit->SendMyKeyPress(8);
    ClearTail();
    return false;
  }
  if (FHead.empty()) return false;
  const int units = maskRegExprCharBefore(FHead);
  PrevCount(units);
  FHead.erase(FHead.size() - size_t(units));
  if (!NextTail()) {
    ClearTail();
    // The native Backspace removes the character left of the caret.
    SetSelection(int(FHead.size()) + units, 0);
  }
  return true;
}

bool TcxMaskEditRegExprMode::PressDelete() {
  if (!IsCompiled()) return true;
  CursorCorrection();
  ScopeExit clear([&] { FSelect.clear(); });
  if (SelLength() > 0) {
    DeleteSelection();
    if (NextTail()) return true;
    FEdit->SendMyKeyDown(win::VK_DELETE);
    ClearTail();
    return false;
  }
  if (FTail.empty()) return true;
  FTail.erase(0, size_t(maskRegExprCharAt(FTail, 0)));
  if (!NextTail()) {
    // Everything after the deleted character goes with it.
    const String text = Text();
    SetEditText(FHead);
    SetSelection(int(FHead.size()), 0);
    FTail.clear();
    return false;
  }
  return true;
}

bool TcxMaskEditRegExprMode::ProcessSelText(const String& AText, String& AResultText, int& ANewCursorPos) {
  FSelTextRefused = false;
  if (!IsCompiled() || !FEdit) return false;
  // Pasted text goes through the expression as typing does: where the mode
  // types forced characters, a character that does not fit is tried again
  // after them. One that still does not fit refuses the whole paste.
  const bool forced = FeedsForcedCharacters();
  // One character at a time: forced characters go before a pair, never
  // between its halves.
  auto feed = [&](const String& c, String& out) {
    for (int guard = 0; guard <= cxRegExprMaxStateCount; ++guard) {
      String token = c;
      if (maskRegExprFeed(FRegExpr, token)) {
        out += token;
        return true;
      }
      Char next = 0;
      if (!forced || !maskRegExprForced(FRegExpr, next) || !FRegExpr.Next(next)) return false;
      out += next;
    }
    return false;
  };
  const String text = Text();
  const int start = std::min<int>(SelStart(), int(text.size()));
  const int end = std::min<int>(start + SelLength(), int(text.size()));
  FRegExpr.Reset();
  String head;
  for (size_t i = 0; i < size_t(start); i += size_t(maskRegExprCharAt(text, i))) {
    String token = text.substr(i, size_t(maskRegExprCharAt(text, i)));
    if (maskRegExprFeed(FRegExpr, token)) head += token;
  }
  for (size_t i = 0; i < AText.size(); i += size_t(maskRegExprCharAt(AText, i))) {
    if (!feed(AText.substr(i, size_t(maskRegExprCharAt(AText, i))), head)) {
      // The text stays as it was; the next key lines the automaton up.
      FMouseAction = true;
      FSelTextRefused = true;
      BeepOnError();
      return false;
    }
  }
  // The text after the paste stays as far as it can still follow, by whole
  // characters.
  String tail;
  for (size_t i = size_t(end); i < text.size(); i += size_t(maskRegExprCharAt(text, i)))
    if (!feed(text.substr(i, size_t(maskRegExprCharAt(text, i))), tail)) break;
  if (forced) {
    Char next = 0;
    for (int guard = 0; guard < cxRegExprMaxStateCount && maskRegExprForced(FRegExpr, next); ++guard) {
      if (!FRegExpr.Next(next)) break;
      tail += next;
    }
  }
  AResultText = head + tail;
  ANewCursorPos = int(head.size());
  FMouseAction = true;
  return true;
}

// ---- mode with auto-completion -----------------------------------------------------------------

TcxMaskEditRegExprExMode::TcxMaskEditRegExprExMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditRegExprMode(AEdit, AProperties) {}

std::unique_ptr<TcxMaskEditCustomMode> TcxMaskEditRegExprExMode::New(TcxCustomMaskEdit* AEdit,
                                                                     TcxCustomMaskEditProperties* AProperties) {
  return std::make_unique<TcxMaskEditRegExprExMode>(AEdit, AProperties);
}

String TcxMaskEditRegExprExMode::AutoComplete() {
  String result;
  Char c = 0;
  while (result.size() < size_t(cxRegExprMaxStateCount) && maskRegExprForced(FRegExpr, c)) {
    Char token = c;
    if (!FRegExpr.Next(token)) break;
    result += token;
  }
  return result;
}

void TcxMaskEditRegExprExMode::Compile(const String& AMask) {
  Clear();
  TcxMaskEditRegExprMode::Compile(AMask);
  FPrefix.clear();
  if (IsCompiled()) {
    FRegExpr.Reset();
    FPrefix = AutoComplete();
    FUpdate = FPrefix;
    FRegExpr.Reset();
  }
  FNeedUpdateEditValue = !HasEdit();
}

void TcxMaskEditRegExprExMode::UpdateEditValue() {
  if (!FNeedUpdateEditValue || !FEdit) return;
  FNeedUpdateEditValue = false;
  FEdit->SetInternalDisplayValue(Variant(FPrefix));
}

String TcxMaskEditRegExprExMode::GetEmptyString() { return FPrefix; }


String TcxMaskEditRegExprExMode::GetFormattedText(const String& AText, bool AMatch) {
  if (!IsCompiled()) return {};
  const String plain = TcxMaskEditRegExprMode::GetFormattedText(AText, AMatch);
  Clear();
  FUpdate = AutoComplete();
  return plain + FUpdate;
}

bool TcxMaskEditRegExprExMode::IsFullValidText(const String& AText) {
  if (!FPrefix.empty() && AText == FPrefix) return true;
  return TcxMaskEditRegExprMode::IsFullValidText(AText);
}

void TcxMaskEditRegExprExMode::SetText(const String& AText) {
  TcxMaskEditRegExprMode::SetText(AText);
  Clear();
}

void TcxMaskEditRegExprExMode::CursorCorrection() {
  if (!IsCompiled() || !NeedReset()) return;
  TcxMaskEditRegExprMode::CursorCorrection();
  if (SelLength() > 0) return ExtendSelectionToUnits();
  if (FHead.empty()) return;
  // The caret never stands before a forced character: it goes with the
  // character before it.
  bool moved = false;
  Char c = 0;
  while (!FTail.empty() && maskRegExprForced(FRegExpr, c) && FTail[0] == c) {
    FRegExpr.Next(c);
    FHead += FTail[0];
    FTail.erase(0, 1);
    moved = true;
  }
  if (moved) SetSelection(int(FHead.size()), 0);
}

void TcxMaskEditRegExprExMode::ExtendSelectionToUnits() {
  const String text = Text();
  const int start = SelStart();
  const int end = start + SelLength();
  if (int(FHead.size()) > end || end > int(text.size())) return;
  // The expression is fed to the selection's end and past the forced
  // characters after it; a head at the selection's start takes it back.
  int fed = 0;
  bool reached = true;
  for (int i = int(FHead.size()); i < end; ++i) {
    Char c = text[size_t(i)];
    if (!FRegExpr.Next(c)) {
      reached = false;
      break;
    }
    ++fed;
  }
  int extended = end;
  Char forced = 0;
  while (reached && extended < int(text.size()) && maskRegExprForced(FRegExpr, forced) &&
         text[size_t(extended)] == forced) {
    Char token = forced;
    if (!FRegExpr.Next(token)) break;
    ++fed;
    ++extended;
  }
  if (int(FHead.size()) == end && extended != end) {
    // The head stood at the selection's end: it stays there.
    const size_t taken = size_t(extended - end);
    FHead += FTail.substr(0, taken);
    FTail.erase(0, taken);
  } else {
    for (int i = 0; i < fed; ++i) FRegExpr.Prev();
  }
  if (extended != end) SetSelection(start, extended - start);
}

void TcxMaskEditRegExprExMode::DeleteSelection() { TcxMaskEditRegExprMode::DeleteSelection(); }

void TcxMaskEditRegExprExMode::RestoreSelection() { TcxMaskEditRegExprMode::RestoreSelection(); }

bool TcxMaskEditRegExprExMode::MoveSelectionPastPrefix() {
  const int start = SelStart();
  const int length = SelLength();
  if (start != 0 || length == 0 || FPrefix.empty() || Text().substr(0, FPrefix.size()) != FPrefix) return true;
  const int prefix = int(FPrefix.size());
  if (start + length <= prefix) {
    SetSelection(prefix, 0);
    FMouseAction = true;
    return false;
  }
  SetSelection(prefix, start + length - prefix);
  FMouseAction = true;
  return true;
}

int TcxMaskEditRegExprExMode::UnitBack() {
  // The last typed character and the forced ones after it.
  int count = 0;
  while (!FHead.empty()) {
    const int units = maskRegExprCharBefore(FHead);
    const Char first = FHead[FHead.size() - size_t(units)];
    PrevCount(units);
    FHead.erase(FHead.size() - size_t(units));
    count += units;
    Char c = 0;
    if (!(maskRegExprForced(FRegExpr, c) && c == first)) break;
  }
  return count;
}

void TcxMaskEditRegExprExMode::Refeed(const String& AText) {
  for (Char c : AText) {
    Char token = c;
    FRegExpr.Next(token);
    FHead += c;
  }
}

void TcxMaskEditRegExprExMode::UpdateTail() {
  int accepted = 0;
  for (Char c : FTail) {
    Char token = c;
    if (!FRegExpr.Next(token)) break;
    ++accepted;
  }
  const String forced = AutoComplete();
  PrevCount(accepted + int(forced.size()));
  if (forced.empty()) return;
  const int caret = int(FHead.size());
  SetEditText(Text() + forced);
  SetSelection(caret, 0);
  FTail += forced;
}

void TcxMaskEditRegExprExMode::CheckTail() {
  if (NextTail())
    UpdateTail();
  else
    ClearTail();
}

bool TcxMaskEditRegExprExMode::PressSymbol(Char& AChar) {
  if (!IsCompiled()) return true;
  String token;
  if (!TakeTypedChar(AChar, token)) return false;
  if (!MoveSelectionPastPrefix()) FMouseAction = true;
  CursorCorrection();
  Clear();
  ScopeExit clear([&] { FSelect.clear(); });
  const bool hadSelection = SelLength() > 0;
  DeleteSelection();
  // Forced characters already in the text are stepped over.
  String skipped;
  Char c = 0;
  if (!hadSelection)
    while (!FTail.empty() && maskRegExprForced(FRegExpr, c) && FTail[0] == c) {
      FRegExpr.Next(c);
      skipped += FTail[0];
      FTail.erase(0, 1);
    }
  const String before = AutoComplete();
  if (!maskRegExprFeed(FRegExpr, token)) {
    PrevCount(int(before.size()) + int(skipped.size()));
    FTail = skipped + FTail;
    RestoreSelection();
    BeepOnError();
    return false;
  }
  FUpdate = AutoComplete();
  FHead += skipped;
  if (!skipped.empty()) SetSelection(int(FHead.size()), 0);
  const String typed = before + token + FUpdate;
  FHead += typed;
  // Written in place of the selection rather than sent as key presses: a
  // forced character may be one the native edit takes as a command (Ctrl+A).
  const String text = Text();
  const int start = std::min<int>(SelStart(), int(text.size()));
  const int end = std::min<int>(start + SelLength(), int(text.size()));
  SetEditText(text.substr(0, size_t(start)) + typed + text.substr(size_t(end)));
  SetSelection(start + int(typed.size()), 0);
  CheckTail();
  return false;
}

bool TcxMaskEditRegExprExMode::PressBackSpace() {
  if (!IsCompiled()) return true;
  if (!MoveSelectionPastPrefix() && SelLength() == 0) {
    BeepOnError();
    return false;
  }
  CursorCorrection();
  Clear();
  ScopeExit clear([&] { FSelect.clear(); });
  if (SelLength() > 0) {
    DeleteSelection();
    FEdit->SendMyKeyPress(8);
    CheckTail();
    return false;
  }
  if (FHead.empty()) return false;
  const String head = FHead;
  const int count = UnitBack();
  Char c = 0;
  if (FHead.empty() && !FPrefix.empty() && head.size() <= FPrefix.size()) {
    // Only the forced prefix is left of the caret: it stays.
    Refeed(head);
    BeepOnError();
    return false;
  }
  (void)c;
  FDeleteNumber = count - 1;
  const int keys = maskRegExprCharCount(StringView(head).substr(FHead.size()));
  for (int i = 0; i < keys; ++i) FEdit->SendMyKeyPress(8);
  CheckTail();
  return false;
}

bool TcxMaskEditRegExprExMode::PressDelete() {
  if (!IsCompiled()) return true;
  if (!MoveSelectionPastPrefix() && SelLength() == 0) {
    BeepOnError();
    return false;
  }
  CursorCorrection();
  Clear();
  ScopeExit clear([&] { FSelect.clear(); });
  if (SelLength() > 0) {
    DeleteSelection();
    FEdit->SendMyKeyDown(win::VK_DELETE);
    CheckTail();
    return false;
  }
  if (FTail.empty()) return false;
  Char c = 0;
  if (FHead.empty() && maskRegExprForced(FRegExpr, c) && FTail[0] == c) {
    // The forced prefix at the start cannot be deleted.
    BeepOnError();
    return false;
  }
  int count = maskRegExprCharAt(FTail, 0);
  String token = FTail.substr(0, size_t(count));
  if (maskRegExprFeed(FRegExpr, token)) {
    int fed = count;
    while (size_t(count) < FTail.size() && maskRegExprForced(FRegExpr, c) && FTail[size_t(count)] == c) {
      FRegExpr.Next(c);
      ++count;
      ++fed;
    }
    PrevCount(fed);
  }
  const int keys = maskRegExprCharCount(StringView(FTail).substr(0, size_t(count)));
  for (int i = 0; i < keys; ++i) FEdit->SendMyKeyDown(win::VK_DELETE);
  FTail.erase(0, size_t(count));
  CheckTail();
  return false;
}

bool TcxMaskEditRegExprExMode::PressLeft() {
  if (!IsCompiled()) return true;
  CursorCorrection();
  Clear();
  if (FEdit->FShiftOn || SelLength() > 0) {
    FMouseAction = true;
    return true;
  }
  if (FHead.empty()) return true;
  const String head = FHead;
  const int count = UnitBack();
  if (FHead.empty() && !FPrefix.empty() && head.size() <= FPrefix.size()) {
    // The caret stays after the forced prefix.
    Refeed(head);
    return false;
  }
  FDeleteNumber = count - 1;
  FTail = head.substr(FHead.size()) + FTail;
  SetSelection(int(FHead.size()), 0);
  return false;
}

bool TcxMaskEditRegExprExMode::PressRight() {
  if (!IsCompiled()) return true;
  CursorCorrection();
  Clear();
  if (FEdit->FShiftOn || SelLength() > 0) {
    FMouseAction = true;
    return true;
  }
  if (FTail.empty()) return true;
  int count = maskRegExprCharAt(FTail, 0);
  String token = FTail.substr(0, size_t(count));
  maskRegExprFeed(FRegExpr, token);
  Char c = 0;
  while (size_t(count) < FTail.size() && maskRegExprForced(FRegExpr, c) && FTail[size_t(count)] == c) {
    FRegExpr.Next(c);
    ++count;
  }
  FHead += FTail.substr(0, size_t(count));
  FTail.erase(0, size_t(count));
  SetSelection(int(FHead.size()), 0);
  return false;
}

bool TcxMaskEditRegExprExMode::PressHome() {
  Clear();
  return TcxMaskEditRegExprMode::PressHome();
}

bool TcxMaskEditRegExprExMode::PressEnd() { return TcxMaskEditRegExprMode::PressEnd(); }

void TcxMaskEditRegExprExMode::GotoEnd() { TcxMaskEditRegExprMode::GotoEnd(); }

}  // namespace editors
