/*
 * Holds the text of an editor to an input mask. The properties keep the mask and its kind, which
 * picks a mode class; the mode object does the formatting, the validation and the caret work.
 * While a mask is in force the editor passes keys, clicks, pastes and display values to its mode,
 * and the mode writes back through SetEditText and SetSelection under a flag that stops SelChange
 * from answering. PropertiesChanged keeps the editor's mode in step with the properties. To format
 * values without an editor, the properties hold a cached mode of their own, dropped at each
 * change.
 */
#include "lib/editors/cxMaskEdit.h"

#include <algorithm>
#include <typeinfo>

#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "platform/rtl/classes.h"
#include "platform/win/clipboard.h"
#include "platform/win/message_loop.h"

namespace editors {

using rtl::ScopeExit;

namespace {

// Tab to carriage return (9 to 13), the space and the no-break space. EmptyMask treats a mask made
// up of these alone as no mask.
bool maskEditIsSpace(Char c) { return c == u' ' || (c >= 9 && c <= 13) || c == 0xA0; }

// The two regular expression kinds form the other family, so SetMaskKind keeps the pattern when it
// switches between them.
bool maskEditIsStandardFamily(TcxEditMaskKind AKind) { return AKind == TcxEditMaskKind::emkStandard; }

}  // namespace

const rtl::EnumInfo& cxMaskEditKindNames() {
  static const rtl::EnumInfo info{u"TcxEditMaskKind", {u"emkStandard", u"emkRegExpr", u"emkRegExprEx"}};
  return info;
}

// ---- the base mode ----------------------------------------------------------------------------

TcxMaskEditCustomMode::TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : FEdit(AEdit), FProperties(AProperties) {}

// Modes are made through this function and not by calling New directly, because the class recorded
// here is what DoPrepareDisplayValue compares to tell whether its cached mode still fits.
std::unique_ptr<TcxMaskEditCustomMode> cxCreateMaskEditMode(TcxMaskEditModeClass AClass, TcxCustomMaskEdit* AEdit,
                                                            TcxCustomMaskEditProperties* AProperties) {
  std::unique_ptr<TcxMaskEditCustomMode> mode = AClass(AEdit, AProperties);
  mode->FModeClass = AClass;
  return mode;
}

// A mode belongs to an editor or to properties alone. With an editor the active properties are
// asked for on each call, so a switch to other settings is followed at once.
TcxCustomMaskEditProperties* TcxMaskEditCustomMode::GetProperties() {
  return FEdit ? FEdit->ActiveProperties() : FProperties;
}

// Also false while the editor's property changes are locked, so it is a narrower test than FEdit
// being set.
bool TcxMaskEditCustomMode::HasEdit() { return FEdit && !FEdit->PropertiesChangeLocked(); }

void TcxMaskEditCustomMode::BeepOnError() {
  if (TcxCustomMaskEditProperties* properties = GetProperties())
    if (properties->BeepOnError()) win::MessageBeep(0);
}

bool TcxMaskEditCustomMode::EditReady() {
  return HasEdit() && FEdit->InnerEdit() && FEdit->InnerEdit()->HandleAllocated();
}

String TcxMaskEditCustomMode::Text() { return FEdit ? FEdit->InnerText() : String(); }
int TcxMaskEditCustomMode::SelStart() { return FEdit ? FEdit->SelStart() : 0; }
int TcxMaskEditCustomMode::SelLength() { return FEdit ? FEdit->SelLength() : 0; }

// The flag keeps SelChange from calling LMouseDown for a selection the mode makes itself. The
// earlier value is restored, not false, so that a call nested in another flagged one does not end
// the outer one's cover.
void TcxMaskEditCustomMode::SetSelection(int AStart, int ALength) {
  if (!FEdit) return;
  const bool internal = FEdit->FInternalTextSelection;
  FEdit->FInternalTextSelection = true;
  ScopeExit restore([&] { FEdit->FInternalTextSelection = internal; });
  FEdit->SetSelection(AStart, ALength);
}

void TcxMaskEditCustomMode::SetEditText(const String& AText) {
  if (!FEdit) return;
  if (IcxInnerTextEdit* inner = FEdit->InnerTextEdit()) {
    const bool internal = FEdit->FInternalTextSelection;
    // Writing the text can move the caret, so the same flag is raised as in SetSelection.
    FEdit->FInternalTextSelection = true;
    ScopeExit restore([&] { FEdit->FInternalTextSelection = internal; });
    inner->SetEditValue(Variant(AText));
  }
}

// Joins UTF-16 halves into one character. U+1F600 arrives as D83D and then DE00: the first call
// holds D83D and returns false, the second returns true with both units. False means that there is
// nothing to insert yet.
bool TcxMaskEditCustomMode::TakeTypedChar(Char AChar, String& ACharacter) {
  const Char high = FPendingHigh;
  // The held half is read before it is dropped. A high half followed by an ordinary character is
  // thus lost, and the ordinary character is taken alone.
  DropHeldHalf();
  if (AChar >= 0xD800 && AChar <= 0xDBFF) {
    FPendingHigh = AChar;
    return false;
  }
  if (AChar >= 0xDC00 && AChar <= 0xDFFF) {
    // A low half with no high half before it is no character, so it is refused with a beep.
    if (high == 0) {
      BeepOnError();
      return false;
    }
    ACharacter = {high, AChar};
    return true;
  }
  ACharacter = String(1, AChar);
  return true;
}

void TcxMaskEditCustomMode::SynchronizeEditValue() {
  if (!HasEdit()) return;
  Variant display;
  // After the user has edited, the text on screen is the newest state and is reformatted.
  // Otherwise the display is built anew from the edit value, so that an untouched value does not
  // pass through its earlier formatting.
  if (FEdit->ModifiedAfterEnter()) {
    display = Variant(GetFormattedText(Text(), true));
  } else {
    GetProperties()->PrepareDisplayValue(FEdit->GetEditValue(), display, FEdit->InternalFocused());
  }
  FEdit->SetInternalDisplayValue(display);
}

// ---- standard mode ----------------------------------------------------------------------------

// The mode works in the mask's positions, one per character; the editor's
// caret and selection count UTF-16 units, so that a character outside the
// basic plane is one position and the caret never stops inside it.

std::unique_ptr<TcxMaskEditCustomMode> TcxMaskEditStandardMode::New(TcxCustomMaskEdit* AEdit,
                                                                    TcxCustomMaskEditProperties* AProperties) {
  return std::make_unique<TcxMaskEditStandardMode>(AEdit, AProperties);
}

// Positions outside the mask count as no literal, so the loops that skip literals stop at the
// mask's ends.
bool TcxMaskEditStandardMode::IsLiteralPos(int APos) const {
  return APos >= 0 && APos < FMask.Count() && dynamic_cast<TcxStandardMaskLiteralItem*>(FMask.Items(APos));
}

int TcxMaskEditStandardMode::CaretPos() { return cxMaskPosOfIndex(Text(), SelStart()); }

int TcxMaskEditStandardMode::SelPosLength() {
  // The length is the difference of two positions, not the unit count: a selected character
  // outside the basic plane counts 1, though it spans two units. If the end is unit 1 of a leading
  // pair, both positions are 0, the pair's start lies before the end, and 1 is added.
  const String text = Text();
  const int start = SelStart();
  const int startPos = cxMaskPosOfIndex(text, start);
  // An end inside a pair takes the whole pair.
  const int end = start + SelLength();
  const int endPos = cxMaskPosOfIndex(text, end);
  return endPos - startPos + (cxMaskIndexOfPos(text, endPos) < end ? 1 : 0);
}

void TcxMaskEditStandardMode::SelectPos(int APos, int ALength) {
  const String text = Text();
  // Both ends are converted on their own, because a number of positions is no number of units: one
  // position that holds a pair selects two units.
  const int start = cxMaskIndexOfPos(text, APos);
  SetSelection(start, cxMaskIndexOfPos(text, APos + ALength) - start);
}

void TcxMaskEditStandardMode::Compile(const String& AMask) {
  FEditMask = AMask;
  if (!AMask.empty()) FMask.Compile(AMask);
  else FMask.Clear();
  // Without a usable editor the mask's empty text cannot be shown now. The flag leaves that to
  // UpdateEditValue, which PropertiesChanged calls.
  FNeedUpdateEditValue = !HasEdit();
}

void TcxMaskEditStandardMode::UpdateEditValue() {
  if (!FNeedUpdateEditValue || !FEdit) return;
  // Cleared before the write, so that a call coming back through the editor does not write a
  // second time. Without an editor the line above leaves the request pending.
  FNeedUpdateEditValue = false;
  FEdit->SetInternalDisplayValue(Variant(FMask.EmptyString()));
}

String TcxMaskEditStandardMode::GetFormattedText(const String& AText, bool AMatchForBlanksAndLiterals) {
  // Format works in place, so it gets a copy.
  String text = AText;
  FMask.Format(text, true, AMatchForBlanksAndLiterals);
  return text;
}

String TcxMaskEditStandardMode::GetUpdatedText(const String& AText, bool AMatchForBlanksAndLiterals) {
  String text = AText;
  // Two passes: Format fits the text to the mask, then Format2 turns that into the text used for
  // the value and for an unfocused display. With an empty mask the text comes back unchanged.
  if (FMask.Count() > 0) {
    FMask.Format(text, FCharCase == TEditCharCase::ecNormal, AMatchForBlanksAndLiterals);
    FMask.Format2(text);
  }
  return text;
}

bool TcxMaskEditStandardMode::IsFullValidText(const String& AText) {
  // The check takes a text it may alter, so it gets a copy, and the comparison with the empty
  // string below still sees the text as given. With IgnoreMaskBlank an unfilled mask passes as
  // valid.
  String text = AText;
  if (FMask.IsFullValid(text)) return true;
  TcxCustomMaskEditProperties* properties = GetProperties();
  return properties && properties->IgnoreMaskBlank() && AText == FMask.FullEmptyString();
}

// This mode shows its caret as a selection of one character, the one the next key overwrites. At
// or past the end there is no such character, and a bare caret is set after the last one.
void TcxMaskEditStandardMode::SelectOneAt(int APos) {
  const int length = int(cxMaskChars(Text()).size());
  if (APos < length)
    SelectPos(APos, 1);
  else
    SelectPos(length, 0);
}

void TcxMaskEditStandardMode::LMouseDown() {
  // Turns a bare caret into the one-character selection. An existing selection is left alone,
  // which also makes repeated calls harmless, and a caret at the end of the text stays bare.
  if (!EditReady() || FMask.Count() == 0 || SelLength() != 0) return;
  const String text = Text();
  const int caret = cxMaskPosOfIndex(text, SelStart());
  if (caret < int(cxMaskChars(text).size())) SelectPos(caret, 1);
}

// The text is ignored because this mode keeps no copy and reads it from the editor. What remains
// is to drop a held half character and restore the one-character selection.
void TcxMaskEditStandardMode::SetText(const String&) {
  DropHeldHalf();
  LMouseDown();
}

void TcxMaskEditStandardMode::SynchronizeEditValue() {
  TcxMaskEditCustomMode::SynchronizeEditValue();
  LMouseDown();
}

bool TcxMaskEditStandardMode::IsCursorBegin() {
  // The first position to fill in. For a mask that starts with one literal it is 1, so a caret at
  // 0 or 1 with at most one character selected is at the beginning; a longer selection counts when
  // it starts exactly at 1.
  int first = 0;
  while (first < FMask.Count() && IsLiteralPos(first)) ++first;
  const int start = CaretPos();
  return (start <= first && SelPosLength() < 2) || start == first;
}

bool TcxMaskEditStandardMode::IsCursorEnd() { return SelStart() == int(Text().size()); }

// The Press methods return true to let the base and the native edit handle the key, false when the
// mode has done the work. Shift+Home is left to the native edit, which extends the selection.
bool TcxMaskEditStandardMode::PressHome() {
  if (FEdit->FShiftOn) return true;
  SetSelection(0, 0);
  // From position 0 PressRight skips the leading literals, so Home lands on the first position to
  // fill in.
  if (IsLiteralPos(0))
    PressRight();
  else
    SelectOneAt(0);
  return false;
}

bool TcxMaskEditStandardMode::PressEnd() {
  if (FEdit->FShiftOn) return true;
  SetSelection(int(Text().size()), 0);
  return false;
}

bool TcxMaskEditStandardMode::PressLeft() {
  const int start = CaretPos();
  const int length = SelPosLength();
  if (FEdit->FShiftOn) {
    // The one selected character is the mode's caret, not a user's selection. It is collapsed to
    // its right end, and two Shift+Left keys go to the native edit: from position 3 the caret goes
    // to 4, then the selection grows back over 3 and 2.
    if (length == 1) {
      SelectPos(start + 1, 0);
      FEdit->SendMyKeyDown(win::VK_LEFT, {ui::ssShift});
      FEdit->SendMyKeyDown(win::VK_LEFT, {ui::ssShift});
      return false;
    }
    return true;
  }
  // A longer selection collapses to its first character that is no literal, or to its last
  // character if the ones before it are all literals.
  if (length >= 2) {
    int pos = start;
    while (pos < start + length - 1 && IsLiteralPos(pos)) ++pos;
    SelectOneAt(pos);
    return false;
  }
  // Walks back over literals. In a mask of two digits, a slash and two digits, the caret goes from
  // 3 past the slash at 2 to 1. With nothing to fill in further left it stays where it was.
  int pos = start - 1;
  while (pos >= 0 && IsLiteralPos(pos)) --pos;
  if (pos >= 0)
    SelectOneAt(pos);
  else
    SelectOneAt(start);
  return false;
}

bool TcxMaskEditStandardMode::PressRight() {
  const int start = CaretPos();
  const int length = SelPosLength();
  const int textLength = int(cxMaskChars(Text()).size());
  if (FEdit->FShiftOn) {
    // When the active end is at the start of the one-character selection, the selection is
    // collapsed there first, so that the native Shift+Right extends from that point.
    if (length == 1 && SelStart() == FEdit->CursorPos()) SelectPos(start, 0);
    return true;
  }
  // The mirror of PressLeft: the selection collapses to its last character that is no literal.
  if (length >= 2) {
    int pos = start + length - 1;
    while (pos > start && IsLiteralPos(pos)) --pos;
    SelectOneAt(pos);
    return false;
  }
  // Skips literals to the right, so in the two digits, slash, two digits mask the caret goes from
  // 1 to 3. From the end, start + 1 exceeds the length, which is why the result is capped below.
  int pos = start + 1;
  while (pos < textLength && IsLiteralPos(pos)) ++pos;
  SelectOneAt(std::min(pos, textLength));
  return false;
}

TcxMaskChars TcxMaskEditStandardMode::Blanked(const TcxMaskChars& AText, int AStart, int ALength) {
  TcxMaskChars text = AText;
  // A bare caret counts as one position, and the range is cut to the text. With an underscore as
  // the blank, "12/34" from 1 for 3 becomes "1_/_4": the slash stays and nothing shifts.
  const int end = std::min<int>(AStart + std::max(ALength, 1), int(text.size()));
  for (int i = std::max(AStart, 0); i < end; ++i) {
    // A position without a blank (a time's AM/PM) keeps its character: a NUL
    // written there would end the editor's text.
    const char32_t blank = IsLiteralPos(i) ? char32_t(0) : GetBlank(i);
    if (blank != 0) text[size_t(i)] = blank;
  }
  return text;
}

bool TcxMaskEditStandardMode::PressSymbol(Char& AChar) {
  String typed;
  // The first half of a pair stops here and waits for the second one; PressChar gets whole
  // characters.
  if (!TakeTypedChar(AChar, typed)) return false;
  return PressChar(cxMaskChars(typed)[0]);
}

// Returns false on every path, since the mode writes the character itself and the native edit must
// not insert it too.
bool TcxMaskEditStandardMode::PressChar(char32_t AChar) {
  const TcxMaskChars text = cxMaskChars(Text());
  const int pos = CaretPos();
  if (text.empty() || pos >= int(text.size()) || pos >= FMask.Count()) return false;
  const int length = SelPosLength();
  if (IsLiteralPos(pos)) {
    // A longer selection is blanked while its extent is still known, for PressRight would collapse
    // it. It is then cut to one character, so that PressRight steps past the literal.
    if (length > 1) {
      SetEditText(cxMaskString(Blanked(text, pos, length)));
      SelectOneAt(pos);
    }
    PressRight();
    // The character is tried again at the next position: 3 typed on the slash of "12/__" lands at
    // position 3. Retrying just when the caret has moved is what ends the recursion.
    if (CaretPos() != pos) return PressChar(AChar);
    return false;
  }
  // A copy, because Check may replace the character with the form to be stored. A character that
  // became NUL is refused.
  char32_t c = AChar;
  bool valid = FMask.Items(pos)->Check(c) && c != 0;
  if (valid) {
    // A descendant judges one UTF-16 unit; a character outside the basic
    // plane is shown to it as the replacement character, which it may refuse.
    Char unit = c > 0xFFFF ? Char(0xFFFD) : Char(c);
    valid = FEdit->IsCharValidForPos(unit, pos) && unit != 0;
    if (valid && c <= 0xFFFF) c = unit;
  }
  if (!valid) {
    BeepOnError();
    return false;
  }
  // Typing over a longer selection blanks all of it first and then fills its first position.
  TcxMaskChars newText = length > 1 ? Blanked(text, pos, length) : text;
  newText[size_t(pos)] = c;
  SetEditText(cxMaskString(newText));
  // Writing the text may have moved the caret. It is put back as one character at pos, so that
  // PressRight advances from there and does not collapse a selection.
  SelectOneAt(pos);
  PressRight();
  return false;
}

bool TcxMaskEditStandardMode::PressDelete() {
  const TcxMaskChars text = cxMaskChars(Text());
  const int pos = CaretPos();
  if (pos >= int(text.size())) return false;
  // The lock spans the change of text and the reselection after it.
  TcxChangeEventsLock unlock(FEdit);
  // Deleting blanks positions and pulls nothing to the left: with an underscore as the blank,
  // "12/34" deleted at 0 becomes "_2/34". The caret stays at pos.
  SetEditText(cxMaskString(Blanked(text, pos, SelPosLength())));
  SelectOneAt(pos);
  return false;
}

bool TcxMaskEditStandardMode::PressBackSpace() {
  DropHeldHalf();
  // With at most one character selected the caret steps back first, and the character it lands on
  // is blanked. A longer selection is blanked where it stands.
  if (SelPosLength() < 2) {
    const int before = CaretPos();
    PressLeft();
    // At the first fill position there is nothing before the caret to blank.
    if (CaretPos() == before && before == 0) return false;
  }
  return PressDelete();
}

bool TcxMaskEditStandardMode::ProcessSelText(const String& AText, String& AResultText, int& ANewCursorPos) {
  if (AText.empty()) return false;
  TcxMaskChars text = cxMaskChars(Text());
  const TcxMaskChars given = cxMaskChars(AText);
  const int start = CaretPos();
  int pos = start;
  int passed = 0;
  // Bounded by both the mask and the text, since the loop indexes both.
  const int count = std::min<int>(FMask.Count(), int(text.size()));
  for (char32_t c : given) {
    // Literals that the given text leaves out are passed over and counted. "1234" into "__/__"
    // passes the slash and gives "12/34"; given as "12/34" its own slash matches the literal and
    // nothing is passed.
    while (pos < count && IsLiteralPos(pos) &&
           static_cast<TcxStandardMaskLiteralItem*>(FMask.Items(pos))->Literal() != c) {
      ++pos;
      ++passed;
    }
    // What does not fit the mask is dropped.
    if (pos >= count) break;
    text[size_t(pos)] = c;
    ++pos;
  }
  AResultText = cxMaskString(text);
  // The caret goes behind what was written: 0 + 4 + 1 = 5 for "1234" with one literal passed, 0 +
  // 5 + 0 for "12/34". The cap serves a text longer than the room left. The editor wants UTF-16
  // units, hence the conversion.
  const int newPos = std::min<int>(start + int(given.size()) + passed, int(text.size()));
  ANewCursorPos = cxMaskIndexOfPos(AResultText, newPos);
  return true;
}

void TcxMaskEditStandardMode::PrePasteFromClipboard() {
  DropHeldHalf();
  // Selects as many positions as the new text has characters, so that it overwrites them.
  // SetSelText sets that length just before.
  SelectPos(CaretPos(), FClipboardTextLength);
}

void TcxMaskEditStandardMode::AfterPasteFromClipboard() {
  if (IsLiteralPos(CaretPos())) PressRight();
}

// ---- properties ----------------------------------------------------------------------------------

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(rtl::TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

bool TcxCustomMaskEditProperties::EmptyMask(const String& AMask) {
  // An empty string also counts as an empty mask.
  return std::all_of(AMask.begin(), AMask.end(), maskEditIsSpace);
}

String TcxCustomMaskEditProperties::GetEditMask() {
  // A blank picture mask gives way to the provider's default. The regular expression kinds keep
  // theirs, because a space is a valid pattern.
  if (FMaskKind == TcxEditMaskKind::emkStandard && EmptyMask(FEditMask)) {
    IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
    return provider ? provider->DefaultEditMask() : String();
  }
  return FEditMask;
}

// Whether GetEditMask gives a mask, asked for every cell a grid shows: the
// same answer without copying the mask.
bool TcxCustomMaskEditProperties::IsMasked() {
  // Has to make the same test as GetEditMask; changing one means changing the other.
  if (FMaskKind == TcxEditMaskKind::emkStandard && EmptyMask(FEditMask)) {
    IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
    return provider && !provider->DefaultEditMask().empty();
  }
  return !FEditMask.empty();
}

void TcxCustomMaskEditProperties::SetEditMask(const String& AValue) {
  // A NUL can be neither shown by the edit nor typed: a mask never holds one.
  String Value = AValue;
  Value.erase(std::remove(Value.begin(), Value.end(), Char(0)), Value.end());
  // The comparison is with the mask in force, which may be the provider's default. An equal mask
  // is stored without a notification, as nothing changes for the editors.
  if (Value == GetEditMask()) {
    FEditMask = Value;
    return;
  }
  // A pattern that does not compile raises here and leaves the mask as it was.
  std::unique_ptr<TcxMaskEditCustomMode> mode = cxCreateMaskEditMode(GetModeClass(FMaskKind), nullptr, this);
  // Compiled in a throwaway mode without an editor, so no editor's text is touched by the trial.
  mode->Compile(Value);
  FEditMask = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value) {
  if (FMaskKind == Value) return;
  // A picture mask is no regular expression, nor the other way round. Only
  // a kind changed alone drops the mask: a copy brings kind and mask together.
  if (maskEditIsStandardFamily(FMaskKind) != maskEditIsStandardFamily(Value)) FEditMask.clear();
  FMaskKind = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value) {
  if (FAlwaysShowBlanksAndLiterals == Value) return;
  FAlwaysShowBlanksAndLiterals = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // A cased editor compares without case whatever it is asked.
  const bool insensitive = CharCase() != TEditCharCase::ecNormal ? true : Value;
  if (FCaseInsensitive == insensitive) return;
  FCaseInsensitive = insensitive;
  Changed();
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  // Set before the base call, so that whoever is told of the new case finds both settings in
  // agreement. Going back to normal case leaves the flag as it is.
  if (Value != TEditCharCase::ecNormal) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

// The result is a factory function, which also serves as the identity of the mode class. Kinds
// other than the two regular expression ones get the standard mode.
TcxMaskEditModeClass TcxCustomMaskEditProperties::GetModeClass(TcxEditMaskKind AMaskKind) {
  switch (AMaskKind) {
    case TcxEditMaskKind::emkRegExpr: return &TcxMaskEditRegExprMode::New;
    case TcxEditMaskKind::emkRegExprEx: return &TcxMaskEditRegExprExMode::New;
    default: return &TcxMaskEditStandardMode::New;
  }
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateMode() {
  const String mask = GetEditMask();
  // Null stands for no mask or one that does not compile. Callers then format as the plain text
  // settings do, or skip the mask check.
  if (mask.empty()) return nullptr;
  std::unique_ptr<TcxMaskEditCustomMode> mode = cxCreateMaskEditMode(GetModeClass(FMaskKind), nullptr, this);
  try {
    mode->Compile(mask);
  } catch (const EcxMaskEditError&) {
    // A stored pattern that no longer compiles formats nothing.
    return nullptr;
  }
  if (auto* regExpr = dynamic_cast<TcxMaskEditRegExprMode*>(mode.get())) regExpr->SetCaseInsensitive(FCaseInsensitive);
  return mode;
}

TcxEditSupportedOperations TcxCustomMaskEditProperties::GetSupportedOperations() {
  TcxEditSupportedOperations result = TcxCustomTextEditProperties::GetSupportedOperations();
  if (!GetEditMask().empty()) result -= TcxEditSupportedOperation::esoEditingAutoHeight;
  return result;
}

bool TcxCustomMaskEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  // A masked value is accepted here, because the mask is checked against the display text in
  // ValidateDisplayValue.
  return IsMasked() || TcxCustomTextEditProperties::IsEditValueValid(AEditValue, AEditFocused);
}

TcxEditDisplayFormatOptions TcxCustomMaskEditProperties::GetDisplayFormatOptions() {
  if (IsMasked()) return {};
  return {TcxEditDisplayFormatOption::dfoSupports};
}

void TcxCustomMaskEditProperties::MaxLengthChanged() {
  // The mask sets the length, so a maximum length is put back to 0. SetMaxLength can lead back
  // into this method, and the flag sends that inner call on to the base.
  if (IsMasked() && !FMaxLengthSetting && MaxLength() != 0) {
    FMaxLengthSetting = true;
    ScopeExit done([&] { FMaxLengthSetting = false; });
    // Declared after the flag's guard and so destroyed before it: a notification raised when the
    // update ends still finds the flag set.
    rtl::UpdateScope end(*this);
    SetMaxLength(0);
    return;
  }
  TcxCustomTextEditProperties::MaxLengthChanged();
}

void TcxCustomMaskEditProperties::DoAssign(TcxCustomEditProperties* AProperties) {
  TcxCustomTextEditProperties::DoAssign(AProperties);
  if (auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties)) {
    // The fields are written directly, because SetMaskKind could clear the mask. GetEditMask is
    // copied, so a default from the source's provider becomes an explicit mask here.
    FMaskKind = source->FMaskKind;
    FEditMask = source->GetEditMask();
    FCaseInsensitive = source->FCaseInsensitive;
    FIgnoreMaskBlank = source->FIgnoreMaskBlank;
    FAlwaysShowBlanksAndLiterals = source->FAlwaysShowBlanksAndLiterals;
  }
}

void TcxCustomMaskEditProperties::DoChanged() {
  // Dropped before the base passes the change on, so that a display value asked for in response is
  // formatted by a new mode.
  FTempMode.reset();
  TcxCustomTextEditProperties::DoChanged();
}

void TcxCustomMaskEditProperties::DoPrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                        bool AEditFocused) {
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // A display format from the provider wins over the mask while the editor is not focused. In the
  // focused editor the mask still applies.
  if (!IsMasked() || (!AEditFocused && provider && provider->IsDisplayFormatDefined(true))) {
    TcxCustomTextEditProperties::DoPrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
    return;
  }
  const String mask = GetEditMask();
  // The mode is kept between calls, as compiling the mask for each value would be costly. A new
  // kind or mask replaces it, including a provider's default that changed without a notification.
  if (!FTempMode || FTempMode->ModeClass() != GetModeClass(FMaskKind) || FTempMode->EditMask() != mask)
    FTempMode = CreateMode();
  if (!FTempMode) {
    TcxCustomTextEditProperties::DoPrepareDisplayValue(AEditValue, ADisplayValue, AEditFocused);
    return;
  }
  const rtl::TFormatSettings* data = DataFormatSettings();
  const String value = data ? rtl::VarToStr(AEditValue, *data) : rtl::VarToStr(AEditValue);
  // A focused editor, the regular expression kinds and AlwaysShowBlanksAndLiterals get the full
  // formatted text. In the remaining case, an unfocused picture mask, GetUpdatedText adds its
  // second pass.
  if (AEditFocused || FMaskKind != TcxEditMaskKind::emkStandard)
    ADisplayValue = Variant(FTempMode->GetFormattedText(value, false));
  else if (FAlwaysShowBlanksAndLiterals)
    ADisplayValue = Variant(FTempMode->GetFormattedText(value, false));
  else
    ADisplayValue = Variant(FTempMode->GetUpdatedText(value, false));
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       IcxEditValidationClient* AEdit) {
  if (IsMasked() && !AError) {
    TcxMaskEditCustomMode* mode = nullptr;
    std::unique_ptr<TcxMaskEditCustomMode> own;
    if (auto* edit = dynamic_cast<TcxCustomMaskEdit*>(AEdit)) mode = edit->Mode();
    // The editor's own mode is reused while it holds the current mask. Otherwise a temporary one
    // is made, and own keeps it alive until the method ends.
    if (!mode || mode->EditMask() != GetEditMask()) {
      own = CreateMode();
      mode = own.get();
    }
    if (mode && !mode->IsFullValidText(rtl::VarToStr(ADisplayValue))) {
      AError = true;
      AErrorText = core::cxGetResourceString(&scxMaskEditInvalidEditValue);
    }
  }
  // The base runs in either case and receives the error found so far.
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// Unmasked, the mask settings show a text as the plain text settings do.
bool TcxMaskEditProperties::ShowsTextAsIs() {
  // The exact type is tested, because a descendant may show its text differently and must not take
  // this shortcut.
  return typeid(*this) == typeid(TcxMaskEditProperties) && CharCase() == TEditCharCase::ecNormal &&
         EchoMode() == TcxEditEchoMode::eemNormal && !IsMasked();
}

void TcxMaskEditProperties::Published(rtl::PropTable<TcxMaskEditProperties>& p) {
  using P = TcxMaskEditProperties;
  cxPublishTextEditProperties(p, true);
  p.Bool("AlwaysShowBlanksAndLiterals", &P::AlwaysShowBlanksAndLiterals, &P::SetAlwaysShowBlanksAndLiterals)
      .Default(false);
  p.Bool("CaseInsensitive", &P::CaseInsensitive, &P::SetCaseInsensitive).Default(true);
  p.Bool("IgnoreMaskBlank", &P::IgnoreMaskBlank, &P::SetIgnoreMaskBlank).Default(false);
  // The kind is read before the mask it compiles.
  p.Enum("MaskKind", &P::MaskKind, &P::SetMaskKind, cxMaskEditKindNames()).Default(TcxEditMaskKind::emkStandard);
  p.Str("EditMask", &P::EditMaskValue, &P::SetEditMask);
}

// ---- the control ---------------------------------------------------------------------------------

TcxCustomMaskEdit::~TcxCustomMaskEdit() = default;

String TcxCustomMaskEdit::InnerText() { return rtl::VarToStr(GetDisplayValue()); }

void TcxCustomMaskEdit::Initialize() {
  TcxCustomTextEdit::Initialize();
  // PropertiesChanged needs a mode to compare with and does nothing of its own without one, so a
  // standard mode is made before it is called.
  FMode = cxCreateMaskEditMode(ActiveProperties()->GetModeClass(TcxEditMaskKind::emkStandard), this, nullptr);
  FShiftOn = false;
  // The first change of the settings gives the mode its kind and mask.
  PropertiesChanged(ActiveProperties());
  // Set here as well, since PropertiesChanged refreshes it just when the kind or the mask differs
  // from the mode's.
  ActiveProperties()->FEmptyString = InternalGetEmptyString();
}

String TcxCustomMaskEdit::InternalGetEmptyString() { return FMode ? FMode->GetEmptyString() : String(); }

bool TcxCustomMaskEdit::IsTextInputMode() {
  return ActiveProperties()->GetEditMask().empty() && TcxCustomTextEdit::IsTextInputMode();
}

// Sends a key to the native edit alone: while FMyMessage is set, KeyDown, KeyPress and KeyUp
// return at once, so the key does not come back to the mode. The old value is restored to allow
// nested calls.
void TcxCustomMaskEdit::SendMyKeyDown(rtl::Word Key, ui::TShiftState Shift) {
  ui::TWinControl* inner = InnerEdit();
  if (!inner || !inner->HandleAllocated()) return;
  const bool old = FMyMessage;
  FMyMessage = true;
  ScopeExit restore([&] { FMyMessage = old; });
  SendKeyDown(inner, Key, Shift);
}

void TcxCustomMaskEdit::SendMyKeyPress(Char Key) {
  ui::TWinControl* inner = InnerEdit();
  if (!inner || !inner->HandleAllocated()) return;
  const bool old = FMyMessage;
  FMyMessage = true;
  ScopeExit restore([&] { FMyMessage = old; });
  SendKeyPress(inner, Key);
}

void TcxCustomMaskEdit::KeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (FMyMessage) return;
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMaskEdit::KeyPress(rtl::Char& Key) {
  if (FMyMessage) return;
  TcxCustomTextEdit::KeyPress(Key);
}

void TcxCustomMaskEdit::KeyUp(rtl::Word& Key, ui::TShiftState Shift) {
  if (FMyMessage) return;
  TcxCustomTextEdit::KeyUp(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyDown(rtl::Word& Key, ui::TShiftState Shift) {
  if (!IsMaskedNow() || !FMode || IsSpecialKey(Key, Shift)) {
    TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
    return;
  }
  // A refused key is still reported as an after-key event and then cleared, so the native edit
  // does not act on it.
  if (!ValidateKeyDown(Key, Shift)) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if (Key == win::VK_TAB) {
    TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
    return;
  }
  // Kept in a field because the mode's Press methods read it to tell moving the caret from
  // extending a selection.
  FShiftOn = Shift.contains(ui::ssShift);
  // While goOn is true the key goes on to the base at the end. False means that it has been dealt
  // with, and Key is cleared.
  bool goOn = true;
  const bool ctrl = Shift.contains(ui::ssCtrl);
  switch (Key) {
    case win::VK_UP:
    case win::VK_DOWN:
      // Without a popup window these keys have nothing to move within the single line, so they are
      // reported and swallowed. With one they go on to the base.
      if (!HasPopupWindow()) {
        DoAfterKeyDown(Key, Shift);
        goOn = false;
      }
      break;
    case win::VK_LEFT:
      if (ctrl) {
        // Ctrl+Left acts as Home: the native edit gets a plain Home key, then the mode sets its
        // own selection. The key is swallowed whatever PressHome returns.
        SendMyKeyDown(win::VK_HOME, Shift - ui::ssCtrl);
        goOn = FMode->PressHome();
        goOn = false;
      } else {
        // Read before the press, which may move the caret. The after-key event is raised when the
        // caret was already at the beginning, not when this press brought it there.
        const bool atBegin = FMode->IsCursorBegin();
        goOn = FMode->PressLeft();
        if (!goOn && atBegin && SelLength() <= 1 && !FShiftOn) DoAfterKeyDown(Key, Shift);
      }
      break;
    case win::VK_RIGHT:
      if (ctrl) {
        SendMyKeyDown(win::VK_END, Shift - ui::ssCtrl);
        FMode->PressEnd();
        goOn = false;
      } else {
        // As for the left key, the state before the press counts.
        const bool atEnd = FMode->IsCursorEnd();
        goOn = FMode->PressRight();
        if (!goOn && atEnd && !FShiftOn) DoAfterKeyDown(Key, Shift);
      }
      break;
    case win::VK_INSERT:
      // Shift+Insert pastes, through the mask.
      if (FShiftOn && !ctrl) {
        PasteFromClipboard();
        goOn = false;
      }
      break;
    case win::VK_DELETE:
      if (FShiftOn && SelLength() > 0) {
        CutToClipboard();
        goOn = false;
        break;
      }
      // Leave to edit is asked for while nothing has been modified yet; once there is a change,
      // DoEditing is not called again.
      if (!DataBinding()->GetModified() && !DoEditing()) {
        goOn = false;
        break;
      }
      // Shift+Delete without a selection deletes backwards. With a selection it was handled above
      // as a cut.
      goOn = FShiftOn && SelLength() == 0 ? FMode->PressBackSpace() : FMode->PressDelete();
      break;
    case win::VK_HOME: goOn = FMode->PressHome(); break;
    case win::VK_END: goOn = FMode->PressEnd(); break;
    default: break;
  }
  if (!goOn) {
    Key = 0;
    return;
  }
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyPress(rtl::Char& Key) {
  if (!IsMaskedNow() || !FMode) {
    TcxCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  // Tab (9) and Escape (27) act on key down and type nothing, so they are dropped together with
  // the characters the editor refuses.
  if (Key == u'\t' || Key == 27 || !ValidateKeyPress(Key)) {
    Key = 0;
    return;
  }
  // The native edit would paste and cut past the mask: both go through it.
  if (Key == 22 || Key == 24) {
    if (Key == 22)
      PasteFromClipboard();
    else
      CutToClipboard();
    Key = 0;
    return;
  }
  // Ctrl+Z is the box's undo; no other control key types a character, as
  // in the box without a mask.
  if (Key == u'\r' || Key == 1 || Key == 3 || Key == 26) {
    TcxCustomTextEdit::DoEditKeyPress(Key);
    return;
  }
  // Backspace (8) is the one control character that the mode handles itself.
  if (Key < 0x20 && Key != 8) {
    Key = 0;
    return;
  }
  if (!DataBinding()->GetModified() && !DoEditing()) {
    Key = 0;
    return;
  }
  // When the mode returns false it has already written the change, and clearing Key stops the
  // native edit from inserting the character again.
  const bool goOn = Key == 8 ? FMode->PressBackSpace() : FMode->PressSymbol(Key);
  if (!goOn) {
    Key = 0;
    return;
  }
  TcxCustomTextEdit::DoEditKeyPress(Key);
}

void TcxCustomMaskEdit::MouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) {
  // The base places the caret first; LMouseDown then turns it into a one-character selection where
  // the mode works that way.
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  if (Button == ui::mbLeft && FMode && IsMaskedNow()) FMode->LMouseDown();
}

void TcxCustomMaskEdit::MouseMove(ui::TShiftState Shift, int X, int Y) {
  TcxCustomTextEdit::MouseMove(Shift, X, Y);
  if (Shift.contains(ui::ssLeft) && FMode && IsMaskedNow()) {
    const bool old = FShiftOn;
    // A drag extends a selection as Shift does, so the mode sees FShiftOn as true for this call.
    FShiftOn = true;
    ScopeExit restore([&] { FShiftOn = old; });
    FMode->LMouseDown();
  }
}

void TcxCustomMaskEdit::DblClick() {
  TcxCustomTextEdit::DblClick();
  if (FMode && IsMaskedNow()) {
    FMode->GotoEnd();
    FMode->LMouseDown();
  }
}

void TcxCustomMaskEdit::DoEnter() {
  TcxCustomTextEdit::DoEnter();
  if (FMode && IsMaskedNow() && ActiveProperties()->AutoSelect()) FMode->GotoEnd();
}

void TcxCustomMaskEdit::SelChange(rtl::TObject* Sender) {
  TcxCustomTextEdit::SelChange(Sender);
  // Selections made by the mode or by keys the editor sent itself are not answered; otherwise the
  // mode would reselect in the middle of its own work.
  if (!FInternalTextSelection && FMode && IsMaskedNow() && !FMyMessage) FMode->LMouseDown();
}

bool TcxCustomMaskEdit::CanChangeSelText(const String& AValue, String& ANewText, int& ANewSelStart) {
  if (IsMaskedNow() && FMode && FMode->ProcessSelText(AValue, ANewText, ANewSelStart)) {
    // Only a change made by the user needs leave to edit; one made by the program passes.
    if (IsUserAction() && !DoEditing()) return false;
    return true;
  }
  // Tells a mode that refuses the text from one that leaves the decision to the base.
  if (IsMaskedNow() && FMode && FMode->SelTextRefused()) return false;
  return TcxCustomTextEdit::CanChangeSelText(AValue, ANewText, ANewSelStart);
}

void TcxCustomMaskEdit::SetSelText(const String& Value) {
  if (!IsMaskedNow() || !FMode) {
    TcxCustomTextEdit::SetSelText(Value);
    return;
  }
  // The order matters: the length, counted in characters and not in units, is read by
  // PrePasteFromClipboard to select what will be overwritten. After the change the caret is moved
  // off a literal.
  FMode->SetClipboardTextLength(int(cxMaskChars(Value).size()));
  FMode->PrePasteFromClipboard();
  TcxCustomTextEdit::SetSelText(Value);
  FMode->AfterPasteFromClipboard();
}

void TcxCustomMaskEdit::PasteFromClipboard() {
  if (!IsMaskedNow() || !FMode) {
    TcxCustomTextEdit::PasteFromClipboard();
    return;
  }
  if (!win::IsClipboardFormatAvailable(win::CF_UNICODETEXT)) return;
  String text;
  if (win::OpenClipboard(nullptr)) {
    ScopeExit close([] { win::CloseClipboard(); });
    if (win::HANDLE h = win::GetClipboardData(win::CF_UNICODETEXT)) {
      auto mem = static_cast<win::HGLOBAL>(h);
      // The block can be larger than the text in it, so its size is an upper bound and the first
      // NUL ends the text.
      const size_t units = win::GlobalSize(mem) / sizeof(char16_t);
      if (auto* p = static_cast<const char16_t*>(win::GlobalLock(mem))) {
        size_t n = 0;
        while (n < units && p[n] != 0) ++n;  // the block's size bounds the text
        text.assign(p, n);
        // The clipboard keeps ownership of the block: it is copied and unlocked, never freed here.
        win::GlobalUnlock(mem);
      }
    }
  }
  // One line, as the box pastes without a mask.
  const size_t lineEnd = text.find_first_of(u"\r\n");
  if (lineEnd != String::npos) text.resize(lineEnd);
  SetSelText(text);
}

void TcxCustomMaskEdit::CutToClipboard() {
  if (!IsMaskedNow() || !FMode) {
    TcxCustomTextEdit::CutToClipboard();
    return;
  }
  if (SelLength() == 0) return;
  if (Focused() && !(DataBinding()->GetModified() || DoEditing())) return;
  // The copy has to come first, as the deletion blanks the selection. A mode that returns true has
  // not deleted anything itself, and the native edit does it on a Backspace.
  CopyToClipboard();
  if (FMode->PressDelete()) SendMyKeyPress(8);
}

void TcxCustomMaskEdit::LockInnerEditRepainting() {
  // Stops the native edit from painting until UnlockInnerEditRepainting is called; the two calls
  // must be paired.
  if (HasInnerEdit() && InnerEdit()->HandleAllocated())
    win::SendMessageW(InnerEdit()->Handle(), win::WM_SETREDRAW, 0, 0);
}

void TcxCustomMaskEdit::UnlockInnerEditRepainting() {
  if (!HasInnerEdit() || !InnerEdit()->HandleAllocated()) return;
  win::SendMessageW(InnerEdit()->Handle(), win::WM_SETREDRAW, 1, 0);
  // Turning redrawing on again does not paint what changed in the meantime, so the whole edit is
  // invalidated.
  InnerEdit()->Invalidate();
}

void TcxCustomMaskEdit::ChangeHandler(rtl::TObject* Sender) {
  // Updated before the base passes the change on, because InternalGetText returns FText and a
  // change handler would otherwise read the old text.
  if (IsMaskedNow() && FMode) FText = FMode->GetUpdatedText(InnerText(), true);
  TcxCustomTextEdit::ChangeHandler(Sender);
}

void TcxCustomMaskEdit::InternalSetDisplayValue(const Variant& Value) {
  // While loading, the value goes in without the mask; Loaded formats it afterwards.
  if (!IsMaskedNow() || !FMode || IsLoading()) {
    TcxCustomTextEdit::InternalSetDisplayValue(Value);
    return;
  }
  const String text = rtl::VarToStr(Value);
  TcxCustomMaskEditProperties* properties = ActiveProperties();
  String shown;
  // The same choice as in DoPrepareDisplayValue: the full formatted text for the focused editor,
  // the regular expression kinds and the always-show setting, else the updated text.
  if (InternalFocused() || properties->MaskKind() != TcxEditMaskKind::emkStandard || properties->AlwaysShowBlanksAndLiterals())
    shown = FMode->GetFormattedText(text, true);
  else
    shown = FMode->GetUpdatedText(text, true);
  TcxCustomTextEdit::InternalSetDisplayValue(Variant(shown));
  if (CanSynchronizeModeText()) FMode->SetText(InnerText());
}

void TcxCustomMaskEdit::SynchronizeDisplayValue() {
  TcxCustomTextEdit::SynchronizeDisplayValue();
  if (IsMaskedNow() && FMode) FMode->SetText(InnerText());
}

void TcxCustomMaskEdit::UndoPerformed() {
  TcxCustomTextEdit::UndoPerformed();
  // Undo changes the text without the mode taking part, so the mode is given the result.
  if (IsMaskedNow() && FMode) FMode->SetText(InnerText());
}

bool TcxCustomMaskEdit::InternalSetText(const String& Value) {
  if (!IsMaskedNow() || !FMode || IsLoading()) return TcxCustomTextEdit::InternalSetText(Value);
  // Two steps: the text is first put into the editor, then FText is set as the edit value, so that
  // the value is the masked text and not the raw one.
  SetInternalEditValue(Variant(Value));
  SetEditValue(Variant(FText));
  return true;
}

String TcxCustomMaskEdit::InternalGetText() {
  if (!IsMaskedNow() || !FMode) return TcxCustomTextEdit::InternalGetText();
  return FText;
}

void TcxCustomMaskEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) {
  if (!IsMaskedNow() || !FMode) {
    TcxCustomTextEdit::PrepareEditValue(ADisplayValue, AEditValue, AEditFocused);
    return;
  }
  TcxCustomMaskEditProperties* properties = ActiveProperties();
  const bool standard = properties->MaskKind() == TcxEditMaskKind::emkStandard;
  auto* standardMode = dynamic_cast<TcxMaskEditStandardMode*>(FMode.get());
  // The mode makes the value from the display text while focused and for the regular expression
  // kinds. It also does so when the display always shows literals that the mask does not save,
  // since they would otherwise end up in the value.
  if (AEditFocused || !standard ||
      (standardMode && !standardMode->Mask()->SaveLiteralCharacters() && properties->AlwaysShowBlanksAndLiterals()))
    AEditValue = Variant(FMode->GetUpdatedText(rtl::VarToStr(ADisplayValue), true));
  else
    TcxCustomTextEdit::PrepareEditValue(ADisplayValue, AEditValue, AEditFocused);
}

void TcxCustomMaskEdit::UpdateTextFormatting() {
  Variant display;
  // Starts from the edit value and not from the text shown, so formatting again does not build on
  // an earlier result.
  PrepareDisplayValue(GetEditValue(), display, InternalFocused());
  InternalSetDisplayValue(display);
}

void TcxCustomMaskEdit::Loaded() {
  TcxCustomTextEdit::Loaded();
  // The formatting is a result of loading and no edit by the user, so it runs under the change
  // events lock.
  TcxChangeEventsLock unlock(this);
  if (IsMaskedNow()) UpdateTextFormatting();
}

void TcxCustomMaskEdit::PropertiesChanged(TcxCustomEditProperties* AProperties) {
  TcxCustomMaskEditProperties* properties = ActiveProperties();
  // Before Initialize has made a mode, or while changes are locked, there is nothing to bring into
  // step.
  if (!FMode || PropertiesChangeLocked()) {
    TcxCustomTextEdit::PropertiesChanged(AProperties);
    return;
  }
  bool anything = false;
  {
    properties->LockUpdate(true);
    ScopeExit unlock([&] { properties->LockUpdate(false); });
    String mask = properties->GetEditMask();
    // All three comparisons are made before the mode is replaced or compiled; afterwards it would
    // already match the properties.
    const bool maskChanged = FMode->EditMask() != mask;
    const bool kindChanged = FMode->GetMaskKind() != properties->MaskKind();
    const bool caseChanged = properties->CharCase() != FMode->CharCase();
    if (kindChanged) {
      // Another kind needs another mode class. The new mode has to be compiled before the value is
      // formatted through it.
      FMode = cxCreateMaskEditMode(properties->GetModeClass(properties->MaskKind()), this, nullptr);
      FMode->Compile(mask);
      if (!mask.empty()) FMode->SynchronizeEditValue();
      anything = true;
    }
    // With the same kind the mode object is kept and just compiled anew.
    if (maskChanged && !kindChanged) {
      properties->AssignedValues()->SetMaxLength(false);
      FMode->Compile(mask);
      if (!mask.empty())
        FMode->SynchronizeEditValue();
      else if (SelLength() == 1 && InnerEdit() && InnerEdit()->HandleAllocated())
        SetSelLength(0);
      anything = true;
    }
    if (kindChanged || maskChanged) properties->FEmptyString = InternalGetEmptyString();
    if (caseChanged) {
      if (!mask.empty()) FMode->SynchronizeEditValue();
      FMode->SetCharCase(properties->CharCase());
      anything = true;
    }
    if (FMode->EchoMode() != properties->EchoMode()) FMode->SetEchoMode(properties->EchoMode());
    // Carries out what Compile may have left pending. A Null value is left alone unless changes
    // are locked, so that it is not replaced by the mask's empty text.
    if ((!rtl::VarIsNull(GetEditValue()) || properties->ChangedLocked()) && !mask.empty()) FMode->UpdateEditValue();
  }
  if (auto* regExpr = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get()))
    regExpr->SetCaseInsensitive(properties->CaseInsensitive());
  TcxCustomTextEdit::PropertiesChanged(AProperties);
  // Computed after the base has run, since that may still change the inner text; InternalGetText
  // returns this field.
  if (anything && IsMaskedNow()) FText = FMode->GetUpdatedText(InnerText(), true);
}

void TcxMaskEdit::Published(rtl::PropTable<TcxMaskEdit>& p) {
  using E = TcxMaskEdit;
  p.Object("Properties", &E::Properties, &E::SetProperties);
  p.Str("Text", &E::Text, &E::SetText);
}

// ---- the unit -----------------------------------------------------------------------------------

TcxCustomEditClass TcxCustomMaskEditProperties::GetContainerClass() { return cxEditClassOf<TcxMaskEdit>(); }

void cxMaskEditUnitStart() {
  GetRegisteredEditProperties()->Register(&TcxMaskEditProperties::classInfo(),
                                          core::cxGetResourceString(&scxSEditRepositoryMaskItem));
  // Registered under the custom class, as is the filter helper below, while the settings list uses
  // the final class. cxMaskEditUnitStop must name the same classes.
  RegisterEditContainerClass(&TcxCustomMaskEditProperties::classInfo(), cxEditClassOf<TcxMaskEdit>());
  rtl::RegisterClasses({&TcxEditRepositoryMaskItem::classInfo(), &TcxMaskEdit::classInfo(),
                        &TcxMaskEditProperties::classInfo()});
  FilterEditsController()->Register(&TcxCustomMaskEditProperties::classInfo(), TcxFilterMaskEditHelper::Instance());
}

void cxMaskEditUnitStop() {
  // Undone in the reverse order: filter helper, container class, settings.
  FilterEditsController()->Unregister(&TcxCustomMaskEditProperties::classInfo(), TcxFilterMaskEditHelper::Instance());
  UnregisterEditContainerClass(&TcxCustomMaskEditProperties::classInfo());
  GetRegisteredEditProperties()->Unregister(&TcxMaskEditProperties::classInfo());
}

}  // namespace editors
