/*
 * Compiles a pattern text into a nondeterministic automaton and steps it one character at a time,
 * so that an edit can accept or refuse what is typed. Compile scans the text into lexems, parses
 * them into a tree of alternatives and items, and links the states the tree owns. The automaton
 * then moves between sets of states; each distinct set gets a number, and a history of those
 * numbers lets Prev step back. Errors are collected and raised together after the scan or after
 * the parse. The matching methods throw until a Compile has succeeded.
 */
#include "lib/editors/cxRegExpr.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxEditConsts.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"

namespace editors {

namespace {

// Serves both the blanks skipped between the parts of a pattern and the \s class. Character 0
// counts as a space, the vertical tab (11) does not.
bool regExprIsSpaceChar(Char c) { return c == 32 || c == 0 || c == 9 || c == 10 || c == 12 || c == 13; }

bool regExprIsDigit(Char c) { return c >= u'0' && c <= u'9'; }

int regExprHexValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

String regExprText(const core::TcxResourceString& AText) { return core::cxGetResourceString(&AText); }

String regExprText(const core::TcxResourceString& AText, StringView AArg) {
  return rtl::Format(core::cxGetResourceString(&AText), {AArg});
}

bool regExprSameUpperCase(Char a, Char b) {
  return rtl::AnsiUpperCase(StringView(&a, 1)) == rtl::AnsiUpperCase(StringView(&b, 1));
}

// The lexem code is tested as well as the character: a quoted or escaped '*' is scanned as a
// symbol with the same value, and must not be taken for the operator.
bool regExprIsSpecial(const TcxLexem& ALexem, Char c) {
  return ALexem.Code == TcxRegExprLexemCode::relcSpecial && !ALexem.Value.empty() && ALexem.Value[0] == c;
}

// The fixed character a state tests, if it tests exactly one.
bool regExprFixedSymbol(const TcxRegExprState* AState, Char& ASymbol) {
  // Block states and the automaton's start state, which has no test, end here with false, so a set
  // containing one of them is not seen as a forced character.
  auto* simple = dynamic_cast<const TcxRegExprSimpleState*>(AState);
  if (!simple || !simple->Value()) return false;
  TcxRegExprItem* test = simple->Value();
  if (auto* symbol = dynamic_cast<TcxRegExprSymbol*>(test)) {
    ASymbol = symbol->Value();
    return true;
  }
  if (dynamic_cast<TcxRegExprTimeSeparator*>(test)) {
    ASymbol = core::dxFormatSettings()->TimeSeparator;
    return true;
  }
  if (dynamic_cast<TcxRegExprDateSeparator*>(test)) {
    ASymbol = core::dxFormatSettings()->DateSeparator;
    return true;
  }
  return false;
}

}  // namespace

// --- character tests -------------------------------------------------------------------------

bool TcxRegExprSymbol::Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) {
  // An exact match leaves the character alone. Otherwise the two are compared in upper case, and
  // the typed character is rewritten as the pattern has it: 'B' typed against 'b' comes back as
  // 'b', but only when the caller allows the change.
  if (AToken == FValue) return true;
  if (!ACaseInsensitive || !regExprSameUpperCase(AToken, FValue)) return false;
  if (ACanChangeCase) AToken = FValue;
  return true;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprSymbol::Clone() const { return std::make_unique<TcxRegExprSymbol>(FValue); }

// The separator is read from the format settings at each test, not kept from compiling. That is
// why the automaton forgets its remembered steps when the settings' separators change.
bool TcxRegExprTimeSeparator::Check(Char& AToken, bool, bool) {
  return AToken == core::dxFormatSettings()->TimeSeparator;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprTimeSeparator::Clone() const {
  return std::make_unique<TcxRegExprTimeSeparator>();
}

bool TcxRegExprDateSeparator::Check(Char& AToken, bool, bool) {
  return AToken == core::dxFormatSettings()->DateSeparator;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprDateSeparator::Clone() const {
  return std::make_unique<TcxRegExprDateSeparator>();
}

// Both ends are included, and the character is compared as typed: the case-insensitive flag makes
// no difference to a range.
bool TcxRegExprSubrange::Check(Char& AToken, bool, bool) { return FStartValue <= AToken && AToken <= FFinishValue; }

std::unique_ptr<TcxRegExprItem> TcxRegExprSubrange::Clone() const {
  return std::make_unique<TcxRegExprSubrange>(FStartValue, FFinishValue);
}

bool TcxRegExprEnumeration::Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) {
  // An inverted class accepts what no member takes: no member may rewrite
  // the character then.
  return CheckMembers(AToken, ACaseInsensitive, ACanChangeCase && !FInverse) != FInverse;
}

void TcxRegExprUserEnumeration::Add(std::unique_ptr<TcxRegExprItem> AItem) {
  // Plain symbols go into a sorted list for binary search, everything else into FOthers. Both are
  // filled before AItem is moved away; FOthers holds bare pointers to tests that FItems owns,
  // which stay put when the owning pointer moves.
  if (auto* symbol = dynamic_cast<TcxRegExprSymbol*>(AItem.get()))
    FSymbols.insert(std::upper_bound(FSymbols.begin(), FSymbols.end(), symbol->Value()), symbol->Value());
  else
    FOthers.push_back(AItem.get());
  FItems.push_back(std::move(AItem));
}

// Exact matches are tried over all members before any case-insensitive one. So '[aA]' leaves a
// typed 'A' as it is, found by the binary search, while '[a]' takes 'A' only in the last loop and
// may rewrite it to 'a'.
bool TcxRegExprUserEnumeration::CheckMembers(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) {
  if (std::binary_search(FSymbols.begin(), FSymbols.end(), AToken)) return true;
  for (TcxRegExprItem* item : FOthers)
    if (item->Check(AToken, false, ACanChangeCase)) return true;
  if (ACaseInsensitive)
    for (auto& item : FItems)
      if (item->Check(AToken, true, ACanChangeCase)) return true;
  return false;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprUserEnumeration::Clone() const {
  auto result = std::make_unique<TcxRegExprUserEnumeration>(FInverse);
  for (const auto& item : FItems) result->Add(item->Clone());
  return result;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprDigit::Clone() const { return std::make_unique<TcxRegExprDigit>(FInverse); }

bool TcxRegExprIdLetter::CheckMembers(Char& AToken, bool, bool) {
  return (AToken >= u'a' && AToken <= u'z') || (AToken >= u'A' && AToken <= u'Z') || regExprIsDigit(AToken) ||
         AToken == u'_';
}

std::unique_ptr<TcxRegExprItem> TcxRegExprIdLetter::Clone() const {
  return std::make_unique<TcxRegExprIdLetter>(FInverse);
}

bool TcxRegExprSpace::CheckMembers(Char& AToken, bool, bool) { return regExprIsSpaceChar(AToken) && AToken != 11; }

std::unique_ptr<TcxRegExprItem> TcxRegExprSpace::Clone() const { return std::make_unique<TcxRegExprSpace>(FInverse); }

std::unique_ptr<TcxRegExprItem> TcxRegExprAll::Clone() const { return std::make_unique<TcxRegExprAll>(); }

// --- state sets ------------------------------------------------------------------------------

TcxRegExprStates::TcxRegExprStates(const TcxRegExprStates& AStates) { *this = AStates; }

TcxRegExprStates::TcxRegExprStates(TcxRegExprStates&& AStates) noexcept { *this = std::move(AStates); }

TcxRegExprStates::~TcxRegExprStates() = default;

TcxRegExprStates& TcxRegExprStates::operator=(const TcxRegExprStates& AStates) {
  if (this == &AStates) return *this;
  std::copy(std::begin(AStates.FInline), std::end(AStates.FInline), FInline);
  FHeap = AStates.FHeap;
  FCount = AStates.FCount;
  FIndex = AStates.FIndex ? std::make_unique<std::unordered_set<const TcxRegExprState*>>(*AStates.FIndex) : nullptr;
  return *this;
}

// The inline pointers are copied, the heap part and the index are taken over. The source is then
// emptied explicitly, so its count cannot go on describing members that have moved.
TcxRegExprStates& TcxRegExprStates::operator=(TcxRegExprStates&& AStates) noexcept {
  if (this == &AStates) return *this;
  std::copy(std::begin(AStates.FInline), std::end(AStates.FInline), FInline);
  FHeap = std::move(AStates.FHeap);
  FCount = AStates.FCount;
  FIndex = std::move(AStates.FIndex);
  AStates.FHeap.clear();
  AStates.FCount = 0;
  return *this;
}

void TcxRegExprStates::Clear() {
  FHeap.clear();
  FCount = 0;
  FIndex.reset();
}

// Adds a state unless it is already there, keeping the order of insertion, which later decides
// which test may change a character's case. The set only points to states; the parse tree and the
// automaton own them.
void TcxRegExprStates::Add(TcxRegExprState* AState) {
  if (Contains(AState)) return;
  if (FCount < InlineCount) {
    FInline[FCount++] = AState;
    return;
  }
  // The first member beyond the inline ones moves the whole set to the heap: the inline pointers
  // are copied there first, so FHeap then holds every member in order and not just the overflow.
  if (FCount == InlineCount) FHeap.assign(std::begin(FInline), std::end(FInline));
  FHeap.push_back(AState);
  ++FCount;
  // Once the set reaches IndexFrom members a hash index is built from FHeap, and from then on each
  // new member must enter it too, because Contains trusts the index alone when there is one.
  if (FIndex)
    FIndex->insert(AState);
  else if (FCount == IndexFrom)
    FIndex = std::make_unique<std::unordered_set<const TcxRegExprState*>>(FHeap.begin(), FHeap.end());
}

void TcxRegExprStates::Add(TcxRegExprStates&& AStates) {
  for (TcxRegExprState* state : AStates.Items()) Add(state);
  AStates.Clear();
}

bool TcxRegExprStates::Contains(const TcxRegExprState* AState) const {
  if (FIndex) return FIndex->count(AState) > 0;
  for (const TcxRegExprState* state : Items())
    if (state == AState) return true;
  return false;
}

bool TcxRegExprStates::IsFinal() const {
  for (const TcxRegExprState* state : Items())
    if (state->IsFinal()) return true;
  return false;
}

// True when the set is not empty and all its members test one and the same fixed character, which
// is then the only one that can come next. The members for 'a' and 'a' answer 'a'; those for 'a'
// and '.' answer false, since '.' is not a fixed character.
bool TcxRegExprStates::Equ(Char& ASymbol) const {
  if (FCount == 0) return false;
  Char first = 0;
  for (int i = 0; i < FCount; ++i) {
    Char c = 0;
    if (!regExprFixedSymbol(State(i), c)) return false;
    if (i == 0)
      first = c;
    else if (c != first)
      return false;
  }
  ASymbol = first;
  return true;
}

TcxRegExprStates TcxRegExprStates::Next(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) const {
  TcxRegExprStates result;
  TcxRegExprWalk walk;
  NextInto(AToken, ACaseInsensitive, ACanChangeCase, result, walk);
  return result;
}

namespace {

// Pending is a stack: a block state met here pushes its successors back onto it instead of
// recursing, so a long run of nested groups does not deepen the call stack.
void regExprDrainCheck(Char& AToken, bool ACanChangeCase, TcxRegExprStates& AResult, TcxRegExprWalk& AWalk) {
  while (!AWalk.Pending.empty()) {
    const auto [state, caseInsensitive] = AWalk.Pending.back();
    AWalk.Pending.pop_back();
    state->CheckInto(AToken, caseInsensitive, ACanChangeCase, AResult, AWalk);
  }
}

// Collects the states that can be reached without testing any character: simple states add
// themselves, block states only pass the walk on to their successors.
void regExprDrainSelf(TcxRegExprStates& AResult, TcxRegExprWalk& AWalk) {
  while (!AWalk.Pending.empty()) {
    TcxRegExprState* state = AWalk.Pending.back().first;
    AWalk.Pending.pop_back();
    state->GetSelfInto(AResult, AWalk);
  }
}

// Every successor of every member, in order, for one walk.
void regExprAskSuccessors(const TcxRegExprStates& AStates, bool ACaseInsensitive, TcxRegExprWalk& AWalk) {
  // Pushed last to first, as Ask does too, so that popping gives the original order. With members
  // x (successors a, b) and y (successor c), the stack receives c, b, a and hands out a, b, c.
  for (int i = AStates.Count(); i-- > 0;) AWalk.Ask(AStates.State(i)->States(), ACaseInsensitive);
}

}  // namespace

void TcxRegExprStates::NextInto(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase, TcxRegExprStates& AResult,
                                TcxRegExprWalk& AWalk) const {
  // The case-sensitive walk runs to its end before the case-insensitive one starts. With 'a|A' and
  // a typed 'A', the exact state is accepted first, so the inexact 'a' joins the set after it and
  // may no longer rewrite the character.
  regExprAskSuccessors(*this, false, AWalk);
  regExprDrainCheck(AToken, ACanChangeCase, AResult, AWalk);
  if (ACaseInsensitive) {
    // The second walk needs fresh visited marks: block states already passed in the first one
    // would otherwise be refused by Enter wherever the case flag repeats.
    AWalk.Clear();
    regExprAskSuccessors(*this, true, AWalk);
    regExprDrainCheck(AToken, ACanChangeCase, AResult, AWalk);
  }
}

void TcxRegExprStates::Swap(TcxRegExprStates& AStates) noexcept {
  std::swap(FInline, AStates.FInline);
  FHeap.swap(AStates.FHeap);
  std::swap(FCount, AStates.FCount);
  FIndex.swap(AStates.FIndex);
}

TcxRegExprStates TcxRegExprStates::GetAllNextStates() const {
  TcxRegExprStates result;
  TcxRegExprWalk walk;
  regExprAskSuccessors(*this, false, walk);
  regExprDrainSelf(result, walk);
  return result;
}

void TcxRegExprWalk::Ask(const TcxRegExprStates& AStates, bool ACaseInsensitive) {
  for (int i = AStates.Count(); i-- > 0;) Pending.emplace_back(AStates.State(i), ACaseInsensitive);
}

// False when the state was already passed in this walk with the same case flag. This ends the walk
// on the cycles that a repeated group makes from its finish state back to its start state. The two
// flags are tracked apart because a state may accept more when asked case-insensitively.
bool TcxRegExprWalk::Enter(TcxRegExprState* AState, bool ACaseInsensitive) {
  TcxRegExprStates& visited = Visited[ACaseInsensitive ? 1 : 0];
  if (visited.Contains(AState)) return false;
  visited.Add(AState);
  return true;
}

// --- states ----------------------------------------------------------------------------------

TcxRegExprStates TcxRegExprState::Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) {
  TcxRegExprStates result;
  TcxRegExprWalk walk;
  walk.Pending.emplace_back(this, ACaseInsensitive);
  regExprDrainCheck(AToken, ACanChangeCase, result, walk);
  return result;
}

TcxRegExprStates TcxRegExprState::GetSelf() {
  TcxRegExprStates result;
  TcxRegExprWalk walk;
  walk.Pending.emplace_back(this, false);
  regExprDrainSelf(result, walk);
  return result;
}

std::unique_ptr<TcxRegExprState> TcxRegExprSimpleState::Clone() const {
  return std::make_unique<TcxRegExprSimpleState>(FValue ? FValue->Clone() : nullptr);
}

void TcxRegExprSimpleState::CheckInto(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase,
                                      TcxRegExprStates& AResult, TcxRegExprWalk&) {
  // Only the first state accepted in a step may change the character's case: once AResult has a
  // member, the permission is withdrawn. Otherwise a later, inexact match could undo the form an
  // earlier one has settled on.
  if (FValue && FValue->Check(AToken, ACaseInsensitive, ACanChangeCase && AResult.Count() == 0)) AResult.Add(this);
}

// A simple state consumes a character, so the walk stops at it and does not go on to its
// successors.
void TcxRegExprSimpleState::GetSelfInto(TcxRegExprStates& AResult, TcxRegExprWalk&) { AResult.Add(this); }

std::unique_ptr<TcxRegExprState> TcxRegExprBlockState::Clone() const {
  return std::make_unique<TcxRegExprBlockState>();
}

void TcxRegExprBlockState::CheckInto(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase,
                                     TcxRegExprStates& AResult, TcxRegExprWalk& AWalk) {
  // Block states consume nothing and never enter a result; they hand the question on to their
  // successors. The case-sensitive ones are asked last because the stack returns them first.
  if (!AWalk.Enter(this, ACaseInsensitive)) return;
  // The successors case-sensitively first, then case-insensitively.
  if (ACaseInsensitive) AWalk.Ask(FStates, true);
  AWalk.Ask(FStates, false);
}

void TcxRegExprBlockState::GetSelfInto(TcxRegExprStates& AResult, TcxRegExprWalk& AWalk) {
  if (!AWalk.Enter(this, false)) return;
  AWalk.Ask(FStates, false);
}

// --- quantifiers -----------------------------------------------------------------------------

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprSimpleQuantifier::Clone() const {
  return std::make_unique<TcxRegExprSimpleQuantifier>();
}

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprQuestionQuantifier::Clone() const {
  return std::make_unique<TcxRegExprQuestionQuantifier>();
}

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprStarQuantifier::Clone() const {
  return std::make_unique<TcxRegExprStarQuantifier>();
}

std::unique_ptr<TcxRegExprQuantifier> TcxRegExprPlusQuantifier::Clone() const {
  return std::make_unique<TcxRegExprPlusQuantifier>();
}

// --- parse tree ------------------------------------------------------------------------------

TcxRegExprParserItem::TcxRegExprParserItem() : FQuantifier(std::make_unique<TcxRegExprSimpleQuantifier>()) {}

TcxRegExprParserItem::~TcxRegExprParserItem() = default;

// The simple quantifier stands for no quantifier at all; ApplyQuantifier uses this to tell whether
// an item can still take one directly.
bool TcxRegExprParserItem::NotQuantifier() const {
  return dynamic_cast<const TcxRegExprSimpleQuantifier*>(FQuantifier.get()) != nullptr;
}

void TcxRegExprParserItem::SetQuantifier(std::unique_ptr<TcxRegExprQuantifier> AQuantifier) {
  // A null quantifier is ignored. Together with the constructor's default this keeps FQuantifier
  // set, and Print, Clone and the tests on it use it without checking.
  if (AQuantifier) FQuantifier = std::move(AQuantifier);
}

TcxRegExprParserSimpleItem::TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> AValue)
    : FState(std::make_unique<TcxRegExprSimpleState>(std::move(AValue))) {}

// Cloning copies the test and the quantifier but none of the state's links. Copies therefore have
// to be made while parsing, before CreateLinks runs over the finished tree.
std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserSimpleItem::Clone() const {
  auto result = std::make_unique<TcxRegExprParserSimpleItem>(FState->Value() ? FState->Value()->Clone() : nullptr);
  result->SetQuantifier(FQuantifier->Clone());
  return result;
}

String TcxRegExprParserSimpleItem::Print() const { return u"item --> " + FQuantifier->Print() + u"\r\n"; }

void TcxRegExprParserSimpleItem::CreateLinks() {
  // A repeated single item needs no block states: its state becomes its own successor, so in 'a+'
  // the state for 'a' leads back to itself.
  if (CanRepeat()) FState->Link(FState.get());
}

TcxRegExprParserBlockItem::TcxRegExprParserBlockItem()
    : FAlts(std::make_unique<TcxRegExprParserAlts>()),
      FStartState(std::make_unique<TcxRegExprBlockState>()),
      FFinishState(std::make_unique<TcxRegExprBlockState>()) {}

TcxRegExprParserBlockItem::~TcxRegExprParserBlockItem() = default;

// An item can be missing when its quantifier allows it, but it can also match nothing from within:
// '(a?)' cannot be skipped as an item, yet it can be empty.
bool TcxRegExprParserBlockItem::CanEmpty() const { return CanMissing() || FAlts->CanEmpty(); }

std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserBlockItem::Clone() const {
  auto result = std::make_unique<TcxRegExprParserBlockItem>();
  result->FAlts = FAlts->Clone();
  result->SetQuantifier(FQuantifier->Clone());
  // The depth is copied, not worked out again, as the copied alternatives are as deep as the
  // originals. The start and finish states are new ones, made by the constructor.
  result->FDepth = FDepth;
  return result;
}

String TcxRegExprParserBlockItem::Print() const {
  return u"<Start_Block>\r\n" + FAlts->Print() + u"<Finish_Block> --> " + FQuantifier->Print() + u"\r\n";
}

void TcxRegExprParserBlockItem::SetFinal() {
  for (int i = 0; i < FAlts->Count(); ++i) FAlts->Items(i)->SetFinal();
}

// The group lies between two block states: entries run from the start state, exits to the finish
// state, and a repeating quantifier ties finish back to start. For '(a|b)+' that gives start to a,
// start to b, a and b to finish, and finish to start.
void TcxRegExprParserBlockItem::CreateLinks() {
  if (CanRepeat()) FFinishState->Link(FStartState.get());
  for (int i = 0; i < FAlts->Count(); ++i) FAlts->Items(i)->LinkEntriesFrom(FStartState.get());
  // An alternative whose items can all be missing gives the group a way through that consumes
  // nothing, as in '(a?)b', where b must be reachable without an a.
  if (FAlts->ThereIsEmptyAlt()) FStartState->Link(FFinishState.get());
  for (int i = 0; i < FAlts->Count(); ++i) {
    FAlts->Items(i)->CreateLinks();
    FAlts->Items(i)->LinkExitsTo(FFinishState.get());
  }
}

// The two are the group's own start and finish states. ReserveStates relies on this count before a
// group is copied.
std::int64_t TcxRegExprParserBlockItem::StateCount() const { return 2 + FAlts->StateCount(); }

std::int64_t TcxRegExprParserBlockItem::LinkCount() const {
  return (CanRepeat() ? 1 : 0) + (FAlts->ThereIsEmptyAlt() ? 1 : 0) + FAlts->LinkCount();
}

// Has to be called after the group's contents change, since the depth is stored. One more than the
// deepest item inside; limits on nesting are checked against it.
void TcxRegExprParserBlockItem::UpdateDepth() {
  int inner = 0;
  for (int i = 0; i < FAlts->Count(); ++i)
    for (int k = 0; k < FAlts->Items(i)->Count(); ++k) inner = std::max(inner, FAlts->Items(i)->Items(k)->Depth());
  FDepth = inner + 1;
}

// True for an alternative without items as well, which is the body that a '{0}' quantifier
// produces.
bool TcxRegExprParserAlt::CanEmpty() const {
  for (const auto& item : FItems)
    if (!item->CanEmpty()) return false;
  return true;
}

bool TcxRegExprParserAlt::CanMissing() const {
  for (const auto& item : FItems)
    if (!item->CanMissing()) return false;
  return true;
}

// The alternative must have an item already. The old one is returned rather than dropped, so the
// caller can put it inside the group that takes its place.
std::unique_ptr<TcxRegExprParserItem> TcxRegExprParserAlt::SetLastItem(std::unique_ptr<TcxRegExprParserItem> AItem) {
  std::unique_ptr<TcxRegExprParserItem> old = std::move(FItems.back());
  FItems.back() = std::move(AItem);
  return old;
}

std::unique_ptr<TcxRegExprParserAlt> TcxRegExprParserAlt::Clone() const {
  auto result = std::make_unique<TcxRegExprParserAlt>();
  for (const auto& item : FItems) result->Add(item->Clone());
  return result;
}

String TcxRegExprParserAlt::Print() const {
  String result = u"<Start_Alt>\r\n";
  for (const auto& item : FItems) result += item->Print();
  return result + u"<Finish_Alt>\r\n";
}

// Links each item to the next, and past it for as long as the items passed over can be missing. In
// 'ab?c' a is linked to b and, as b is optional, to c; b is linked to c. The links inside the
// items come after.
void TcxRegExprParserAlt::CreateLinks() {
  const size_t n = FItems.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      FItems[i]->Exit()->Link(FItems[j]->Entry());
      if (!FItems[j]->CanMissing()) break;
    }
  for (const auto& item : FItems) item->CreateLinks();
}

// Marks the last item final, and those before it while the items behind them can be missing. For
// 'ab?c?' that marks c, b and a, as the text may end after any of them.
void TcxRegExprParserAlt::SetFinal() {
  for (size_t i = FItems.size(); i-- > 0;) {
    FItems[i]->SetFinal();
    if (!FItems[i]->CanMissing()) break;
  }
}

void TcxRegExprParserAlt::LinkEntriesFrom(TcxRegExprState* AFrom) const {
  for (const auto& item : FItems) {
    AFrom->Link(item->Entry());
    if (!item->CanMissing()) break;
  }
}

void TcxRegExprParserAlt::LinkExitsTo(TcxRegExprState* ATo) const {
  for (size_t i = FItems.size(); i-- > 0;) {
    FItems[i]->Exit()->Link(ATo);
    if (!FItems[i]->CanMissing()) break;
  }
}

// Counts the links that CreateLinks, LinkEntriesFrom and LinkExitsTo would make, without making
// them. For 'ab?c' the loop adds 0 for c, 1 for b and 2 for a; one entry to a and one exit from c
// bring it to 5, besides the links the items count for themselves. The three must be kept in step
// with this count.
std::int64_t TcxRegExprParserAlt::LinkCount() const {
  std::int64_t result = 0;
  // Item i links to the items after it up to the first that cannot be
  // missing: counted from the back in one pass.
  std::int64_t reach = 0;  // links from an item placed before item i
  for (size_t i = FItems.size(); i-- > 0;) {
    result += reach;
    reach = FItems[i]->CanMissing() ? reach + 1 : 1;
    result += FItems[i]->LinkCount();
  }
  // Entries from the group's start and exits to its finish.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (++result, !FItems[i]->CanMissing()) break;
  for (size_t i = FItems.size(); i-- > 0;)
    if (++result, !FItems[i]->CanMissing()) break;
  return result;
}

std::int64_t TcxRegExprParserAlt::StateCount() const {
  std::int64_t result = 0;
  for (const auto& item : FItems) result += item->StateCount();
  return result;
}

TcxRegExprParserAlt* TcxRegExprParserAlts::AddAlt() {
  FItems.push_back(std::make_unique<TcxRegExprParserAlt>());
  return FItems.back().get();
}

bool TcxRegExprParserAlts::CanEmpty() const {
  for (const auto& alt : FItems)
    if (alt->CanEmpty()) return true;
  return false;
}

// Asks CanMissing and not CanEmpty: an item that is only empty from within, such as a group, has
// its own way through its block states, and needs no direct link around it.
bool TcxRegExprParserAlts::ThereIsEmptyAlt() const {
  for (const auto& alt : FItems)
    if (alt->CanMissing()) return true;
  return false;
}

std::unique_ptr<TcxRegExprParserAlts> TcxRegExprParserAlts::Clone() const {
  auto result = std::make_unique<TcxRegExprParserAlts>();
  for (const auto& alt : FItems) result->FItems.push_back(alt->Clone());
  return result;
}

String TcxRegExprParserAlts::Print() const {
  String result;
  for (const auto& alt : FItems) result += alt->Print();
  return result;
}

std::int64_t TcxRegExprParserAlts::LinkCount() const {
  std::int64_t result = 0;
  for (const auto& alt : FItems) result += alt->LinkCount();
  return result;
}

std::int64_t TcxRegExprParserAlts::StateCount() const {
  std::int64_t result = 0;
  for (const auto& alt : FItems) result += alt->StateCount();
  return result;
}

// --- the automaton ---------------------------------------------------------------------------

TcxRegExprAutomat::TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> AExpr, TcxRegExpr* AOwner)
    : FOwner(AOwner),
      FExpr(std::move(AExpr)),
      FStartState(std::make_unique<TcxRegExprSimpleState>()),
      FWalk(std::make_unique<TcxRegExprWalk>()) {
  // The start state gets the links to each alternative's possible first items here, after the tree
  // has linked itself. No state links back to it and it tests nothing, so no step can lead to it
  // again.
  for (int i = 0; i < FExpr->Count(); ++i) FExpr->Items(i)->LinkEntriesFrom(FStartState.get());
  if (FExpr->StartStateIsFinal()) FStartState->SetFinal();
  StartNumbering();
}

TcxRegExprAutomat::~TcxRegExprAutomat() = default;

// Drops the sets, their numbers and the history together, because the history holds indexes into
// FSets. The start set is numbered first and so is always number 0, which Reset relies on.
void TcxRegExprAutomat::StartNumbering() {
  FSets.clear();
  FSetNumbers.clear();
  FHistory.clear();
  TcxRegExprStates start;
  start.Add(FStartState.get());
  FCurrent = Number(start);
}

// Gives equal sets the same number, so that steps remembered for a set are used again whenever it
// recurs. A set not met before is stored at the index it is given.
int TcxRegExprAutomat::Number(const TcxRegExprStates& AStates) {
  // Keyed in member order: the order decides IsStart and which test may
  // change a character's case.
  const auto items = AStates.Items();
  auto [it, added] = FSetNumbers.emplace(std::vector<TcxRegExprState*>(items.begin(), items.end()),
                                         static_cast<int>(FSets.size()));
  if (added) FSets.push_back(NumberedSet{AStates, nullptr});
  return it->second;
}

// Only the remembered steps go; the sets keep their numbers, so the current position and the
// history stay valid.
void TcxRegExprAutomat::ForgetSteps() {
  for (NumberedSet& set : FSets) set.Steps.reset();
}

// A two-level table, made as it is needed: with a page size of 256, character 0x0416 would be
// entry 0x16 of page 4. The page size squared has to cover every Char value. New pages are filled
// with StepUnknown so that an unasked step is not mistaken for set 0.
int& TcxRegExprAutomat::RememberedStep(NumberedSet& ASet, Char AToken) {
  if (!ASet.Steps) ASet.Steps = std::make_unique<std::unique_ptr<int[]>[]>(StepPageSize);
  std::unique_ptr<int[]>& page = ASet.Steps[AToken / StepPageSize];
  if (!page) {
    page = std::make_unique<int[]>(StepPageSize);
    std::fill_n(page.get(), StepPageSize, StepUnknown);
  }
  return page[AToken % StepPageSize];
}

// FNextStates and FWalk are kept between calls to reuse their storage, so both must be cleared
// first: NextInto only adds to them. An empty result means that no state accepts the character.
int TcxRegExprAutomat::Step(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) {
  FNextStates.Clear();
  FWalk->Clear();
  FSets[FCurrent].States.NextInto(AToken, ACaseInsensitive, ACanChangeCase, FNextStates, *FWalk);
  return FNextStates.Count() == 0 ? StepRefused : Number(FNextStates);
}

bool TcxRegExprAutomat::Next(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) {
  int next;
  // A case-sensitive step never changes the character, and depends only on
  // the set, the character and the separators.
  if (!ACaseInsensitive) {
    const core::TdxFormatSettings* settings = core::dxFormatSettings();
    // Steps remembered under the old separators may now be wrong for '/' and ':', so all of them
    // are dropped before the table is read.
    if (settings->DateSeparator != FStepDateSeparator || settings->TimeSeparator != FStepTimeSeparator) {
      ForgetSteps();
      FStepDateSeparator = settings->DateSeparator;
      FStepTimeSeparator = settings->TimeSeparator;
    }
    // Step may add a set and so make FSets grow, but this reference points into a separately
    // allocated page and stays valid while the result is written through it. Refusals are
    // remembered as well.
    int& remembered = RememberedStep(FSets[FCurrent], AToken);
    if (remembered == StepUnknown) remembered = Step(AToken, false, ACanChangeCase);
    next = remembered;
  } else {
    // Not remembered: the step may rewrite the character, and a stored set number alone could not
    // repeat that.
    next = Step(AToken, ACaseInsensitive, ACanChangeCase);
  }
  // A refused character leaves the current set and the history untouched, so the caller can simply
  // offer another one.
  if (next == StepRefused) return false;
  FHistory.push_back(FCurrent);
  FCurrent = next;
  return true;
}

void TcxRegExprAutomat::Push(const TcxRegExprStates& AStates) {
  const int next = Number(AStates);
  FHistory.push_back(FCurrent);
  FCurrent = next;
}

bool TcxRegExprAutomat::Pop(TcxRegExprStates& AStates) {
  if (FHistory.empty()) return false;
  AStates = FSets[FHistory.back()].States;
  FHistory.pop_back();
  return true;
}

bool TcxRegExprAutomat::Prev() {
  if (FHistory.empty()) return false;
  FCurrent = FHistory.back();
  FHistory.pop_back();
  return true;
}

// The numbered sets outlive a reset, and their remembered steps with them, which makes the next
// text quicker. Past MaxKeptSets everything is numbered afresh to bound the memory; between resets
// the number of sets is not limited here.
void TcxRegExprAutomat::Reset() {
  if (FSets.size() > MaxKeptSets) {
    StartNumbering();
    return;
  }
  FHistory.clear();
  FCurrent = 0;
}

bool TcxRegExprAutomat::IsStart() const {
  const TcxRegExprStates& current = CurrentStates();
  return current.Count() > 0 && current.State(0) == FStartState.get();
}

// Appends the characters that the pattern leaves no choice about, telling the owner of each. With
// '\d\d:\d\d', once two digits are in, the only next test is ':', so it is added; the digit tests
// after it are not fixed characters and end the chain. It also stops at a final set, where the
// text may already be complete.
void TcxRegExprAutomat::Update() {
  // Every state leads on to a final one, so a forced chain ends; the bound
  // only guards against a cycle of forced characters.
  for (int steps = 0; steps <= cxRegExprMaxStateCount && !IsFinal(); ++steps) {
    TcxRegExprStates next = GetAllNextStates();
    Char symbol = 0;
    if (!next.Equ(symbol)) return;
    FOwner->SymbolUpdate(symbol);
    Push(next);
  }
}

// Takes back the characters that Update would have added, so that Prev can then remove the typed
// one before them. After '12:' in '\d\d:\d\d' the ':' goes, as the set before it forces it; the
// set for the second digit is not a fixed character, so the loop ends there. A character that
// followed a final set was typed by choice and is kept.
void TcxRegExprAutomat::ReUpdate() {
  Char symbol = 0;
  while (CurrentStates().Equ(symbol)) {
    // The history is looked at before anything is taken off it.
    if (FHistory.empty()) return;
    const TcxRegExprStates& previous = FSets[FHistory.back()].States;
    Char forced = 0;
    if (previous.IsFinal() || !previous.GetAllNextStates().Equ(forced)) return;
    FOwner->SymbolDelete();
    Prev();
  }
}

// --- errors ----------------------------------------------------------------------------------

String TcxRegExprError::GetFullMessage() const {
  if (FLine == 0) return FMessage;
  String result = regExprText(scxRegExprLine) + rtl::Format(u"%d", {static_cast<rtl::Int64>(FLine)});
  if (FChar > 0)
    result += u", " + regExprText(scxRegExprChar) + rtl::Format(u"%d", {static_cast<rtl::Int64>(FChar)});
  return result + u": " + FMessage;
}

namespace {

String regExprErrorsText(const TcxRegExprErrors* AErrors) {
  String result;
  // A null list gives an empty text; otherwise the messages are joined one to a line.
  for (int i = 0; AErrors && i < AErrors->Count(); ++i) {
    if (i > 0) result += u"\r\n";
    result += AErrors->Items(i).GetFullMessage();
  }
  return result;
}

}  // namespace

EcxRegExprError::EcxRegExprError(const TcxRegExprErrors* AErrors)
    : EcxEditError(regExprErrorsText(AErrors)), FErrors(AErrors) {}

// --- the expression: compiling -----------------------------------------------------------------

TcxRegExpr::TcxRegExpr() = default;

TcxRegExpr::~TcxRegExpr() = default;

void TcxRegExpr::Clear() {
  FStream.reset();
  FText.clear();
  FErrors.Clear();
  FLexems.Clear();
  FBlocks.clear();
  FAutomat.reset();
  FReplacedBlocks.clear();
  FIndex = 0;
  FLexemIndex = 0;
  FLine = 1;
  FChar = 0;
  FStateCount = 0;
  FTooComplex = false;
  FCompiled = false;
}

// Null until a Compile has succeeded, even though the stream itself is filled early in it.
rtl::TStringStream* TcxRegExpr::Stream() const { return FCompiled ? FStream.get() : nullptr; }

void TcxRegExpr::AddError(unsigned ALine, unsigned AChar, const String& AMessage) {
  FErrors.Add(TcxRegExprError(ALine, AChar, AMessage));
}

void TcxRegExpr::RaiseErrors() { throw EcxRegExprError(&FErrors); }

// A failed call leaves the expression uncompiled: a previous one is cleared before the new pattern
// is looked at, and FCompiled is set only after both the scan and the parse went without errors.
// Every failure found here ends in RaiseErrors with the reasons in FErrors.
void TcxRegExpr::Compile(rtl::TStream* AStream) {
  if (!FFirstExpr) Clear();
  FFirstExpr = false;
  if (!AStream) {
    AddError(0, 0, regExprText(scxRegExprNotAssignedSourceStream));
    RaiseErrors();
  }
  FStream = std::make_unique<rtl::TStringStream>(StringView(), rtl::TEncoding::UTF8());
  try {
    FStream->CopyFrom(*AStream, 0);
  } catch (const rtl::Exception&) {
    FStream.reset();
    AddError(0, 0, regExprText(scxRegExprNotAssignedSourceStream));
    RaiseErrors();
  }
  // The pattern is UTF-8 text: read it as characters, not bytes, so that a
  // non-ASCII literal can match what is typed.
  const auto& bytes = FStream->Bytes();
  FText = rtl::Utf8ToString(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(FStream->Size())));
  // A pattern made only of blanks counts as empty, since the scanner would skip them all and leave
  // the parser without a lexem.
  bool blank = true;
  for (Char c : FText) blank = blank && regExprIsSpaceChar(c);
  if (blank) {
    AddError(0, 0, regExprText(scxRegExprEmptySourceStream));
    RaiseErrors();
  }
  // The parser runs only on lexems scanned without errors. It depends on that: brackets, braces
  // and quotes are known to be closed by then.
  ScanExpr();
  if (FErrors.Count() > 0) RaiseErrors();
  ParseExpr();
  if (FErrors.Count() > 0) RaiseErrors();
  FCompiled = true;
  // The start of the text may already be forced: with updating on, a pattern such as 'abc' is
  // filled in entirely at this point.
  if (FUpdateOn) FAutomat->Update();
}

void TcxRegExpr::AddLexem(TcxRegExprLexemCode ACode, const String& AValue, unsigned ALine, unsigned AChar) {
  TcxLexem lexem;
  lexem.Char = AChar;
  lexem.Code = ACode;
  lexem.Line = ALine;
  lexem.Value = AValue;
  FLexems.Add(lexem);
}

// The caller must have checked AtEnd. A carriage return advances the line and a line feed restarts
// the column, so a CR LF pair does both; FChar is then the 1-based column of the character just
// taken.
Char TcxRegExpr::GetToken() {
  const Char c = FText[FIndex++];
  if (c == 10)
    FChar = 0;
  else
    ++FChar;
  if (c == 13) ++FLine;
  return c;
}

bool TcxRegExpr::SkipSpaces() {
  while (!AtEnd() && regExprIsSpaceChar(LookToken())) GetToken();
  return !AtEnd();
}

// Blanks between lexems carry no meaning and are skipped; a space that is to be matched has to be
// quoted. The line and column are noted right after the character is taken, before a helper reads
// further, so that errors point to where the lexem begins.
void TcxRegExpr::ScanExpr() {
  using enum TcxRegExprLexemCode;
  int depth = 0;
  while (SkipSpaces()) {
    const Char c = GetToken();
    const unsigned line = FLine, col = FChar;
    const String value(1, c);
    switch (c) {
      case u'\'':
        ScanQuoted();
        break;
      case u'(':
        ++depth;
        AddLexem(relcSpecial, value, line, col);
        break;
      case u')':
        --depth;
        AddLexem(relcSpecial, value, line, col);
        break;
      case u'*':
      case u'+':
      case u'?':
      case u'|':
        AddLexem(relcSpecial, value, line, col);
        break;
      case u'.':
        AddLexem(relcAll, value, line, col);
        break;
      case u'/':
        AddLexem(relcDateSeparator, value, line, col);
        break;
      case u':':
        AddLexem(relcTimeSeparator, value, line, col);
        break;
      case u'[':
        AddLexem(relcSpecial, value, line, col);
        ScanClass();
        break;
      case u'{':
        AddLexem(relcSpecial, value, line, col);
        ScanQuantifier();
        break;
      case u'\\':
        ScanEscape(line, col);
        break;
      default:
        AddLexem(relcSymbol, value, line, col);
        break;
    }
  }
  // Only the balance is checked here, so ')(' passes with depth 0; the parser refuses its ')' at
  // the top level.
  if (depth > 0) AddError(0, 0, regExprText(scxRegExprMissing, u")"));
  if (depth < 0) AddError(0, 0, regExprText(scxRegExprUnnecessary, u")"));
}

// Each character up to the closing quote becomes a symbol of its own, blanks included, as
// SkipSpaces is not used here. A doubled quote stands for one: after the opening quote, the text
// it''s' gives the symbols i, t, ' and s.
void TcxRegExpr::ScanQuoted() {
  for (;;) {
    if (AtEnd()) {
      AddError(FLine, FChar + 1, regExprText(scxRegExprMissing, u" ' "));
      return;
    }
    const Char c = GetToken();
    if (c == u'\'') {
      if (AtEnd() || LookToken() != u'\'') return;
      GetToken();
    }
    AddLexem(TcxRegExprLexemCode::relcSymbol, String(1, c), FLine, FChar);
  }
}

void TcxRegExpr::ScanEscape(unsigned ALine, unsigned AChar) {
  using enum TcxRegExprLexemCode;
  if (AtEnd()) return;
  const Char c = GetToken();
  auto add = [&](TcxRegExprLexemCode ACode, Char AValue) { AddLexem(ACode, String(1, AValue), ALine, AChar); };
  switch (c) {
    case u'd': add(relcDigit, c); return;
    case u'D': add(relcNotDigit, c); return;
    case u'w': add(relcId, c); return;
    case u'W': add(relcNotId, c); return;
    case u's': add(relcSpace, c); return;
    case u'S': add(relcNotSpace, c); return;
    case u't': add(relcSymbol, 9); return;
    case u'n': add(relcSymbol, 10); return;
    case u'r': add(relcSymbol, 13); return;
    case u'f': add(relcSymbol, 12); return;
    case u'a': add(relcSymbol, 7); return;
    case u'e': add(relcSymbol, 27); return;
    // The decimal separator is fixed as a plain symbol while compiling, unlike '/' and ':', which
    // are looked up at each test. A later change of this setting needs a new Compile.
    case u'p': add(relcSymbol, core::dxFormatSettings()->DecimalSeparator); return;
    case u'x': {
      // Takes exactly two hexadecimal digits: \x41 gives 4 * 16 + 1 = 65, the letter A. Each digit
      // is looked at before it is taken, so an error names the offending character, which is one
      // column after the current one.
      int code = 0;
      for (int k = 0; k < 2; ++k) {
        if (AtEnd()) {
          AddError(FLine, FChar + 1, regExprText(scxRegExprHexNumberExpected0));
          return;
        }
        const int digit = regExprHexValue(LookToken());
        if (digit < 0) {
          AddError(FLine, FChar + 1, regExprText(scxRegExprHexNumberExpected, String(1, LookToken())));
          return;
        }
        GetToken();
        code = code * 16 + digit;
      }
      add(relcSymbol, static_cast<Char>(code));
      return;
    }
    default:
      break;
  }
  if (c >= u'1' && c <= u'9')
    add(relcReference, c);
  else if (regExprIsSpaceChar(c))
    AddError(ALine, AChar, regExprText(scxRegExprIncorrectSpace));
  else
    add(relcSymbol, c);
}

// Inside a class only quotes, separators and escapes are special. Characters such as '(', '*' and
// '.' stand for themselves here, though they are operators outside.
void TcxRegExpr::ScanClassMember(Char ACh, unsigned ALine, unsigned AChar) {
  using enum TcxRegExprLexemCode;
  switch (ACh) {
    case u'\'':
      ScanQuoted();
      break;
    case u'/':
      AddLexem(relcDateSeparator, String(1, ACh), ALine, AChar);
      break;
    case u':':
      AddLexem(relcTimeSeparator, String(1, ACh), ALine, AChar);
      break;
    case u'\\':
      ScanEscape(ALine, AChar);
      break;
    default:
      AddLexem(relcSymbol, String(1, ACh), ALine, AChar);
      break;
  }
}

void TcxRegExpr::ScanClass() {
  using enum TcxRegExprLexemCode;
  auto missing = [this] { AddError(FLine, FChar + 1, regExprText(scxRegExprMissing, u"]")); };
  if (!SkipSpaces()) return missing();
  Char c = GetToken();
  // A '^' negates only as the first character; further on it goes through ScanClassMember and is
  // an ordinary symbol.
  if (c == u'^') {
    AddLexem(relcSpecial, String(1, c), FLine, FChar);
  } else if (c == u']') {
    AddLexem(relcSpecial, String(1, c), FLine, FChar);
    return;
  } else {
    ScanClassMember(c, FLine, FChar);
  }
  for (;;) {
    if (!SkipSpaces()) return missing();
    c = GetToken();
    const unsigned line = FLine, col = FChar;
    if (c == u']') {
      AddLexem(relcSpecial, String(1, c), line, col);
      return;
    }
    // A '-' directly before the closing bracket, blanks aside, is a literal, as in '[a-]';
    // elsewhere in this loop it is the range operator. A '-' right after '[' does not come here:
    // it was scanned as a member above, so '[-a]' takes it literally too.
    if (c == u'-') {
      size_t look = FIndex;
      while (look < FText.size() && regExprIsSpaceChar(FText[look])) ++look;
      const bool last = look < FText.size() && FText[look] == u']';
      AddLexem(last ? relcSymbol : relcSpecial, String(1, c), line, col);
      continue;
    }
    ScanClassMember(c, line, col);
  }
}

// Illegal characters are reported and passed over rather than ending the scan, so one run reports
// all of them. A run of digits becomes a single integer lexem, without checking its size;
// ParseQuantifier does that.
void TcxRegExpr::ScanQuantifier() {
  using enum TcxRegExprLexemCode;
  for (;;) {
    if (!SkipSpaces()) {
      AddError(FLine, FChar + 1, regExprText(scxRegExprMissing, u"}"));
      return;
    }
    const Char c = GetToken();
    const unsigned line = FLine, col = FChar;
    if (regExprIsDigit(c)) {
      String digits(1, c);
      while (!AtEnd() && regExprIsDigit(LookToken())) digits += GetToken();
      AddLexem(relcInteger, digits, line, col);
    } else if (c == u',') {
      AddLexem(relcSpecial, String(1, c), line, col);
    } else if (c == u'}') {
      AddLexem(relcSpecial, String(1, c), line, col);
      return;
    } else if (c == u'\'') {
      AddError(line, col, regExprText(scxRegExprIllegalSymbol, u" ' "));
    } else {
      AddError(line, col, regExprText(scxRegExprIllegalSymbol, String(1, c)));
    }
  }
}

// --- the expression: parsing -------------------------------------------------------------------

void TcxRegExpr::TooComplex(unsigned ALine, unsigned AChar) {
  if (FTooComplex) return;
  FTooComplex = true;
  AddError(ALine, AChar, regExprText(scxRegExprTooComplex));
}

// Counts states before they are made, so that an oversized repetition is refused before its copies
// take memory. States are not given back when an item is replaced: 'a{2}' counts 1 for the a, then
// 4 for the group, 5 in all for 4 states in use.
bool TcxRegExpr::ReserveStates(std::int64_t ACount, const TcxLexem& ALexem) {
  if (FTooComplex) return false;
  if (FStateCount + ACount > cxRegExprMaxStateCount) {
    TooComplex(ALexem.Line, ALexem.Char);
    return false;
  }
  FStateCount += ACount;
  return true;
}

bool TcxRegExpr::DepthAllowed(std::int64_t ADepth, const TcxLexem& ALexem) {
  if (FTooComplex) return false;
  if (ADepth > cxRegExprMaxDepth) {
    TooComplex(ALexem.Line, ALexem.Char);
    return false;
  }
  return true;
}

// Codes without a case of their own become a plain symbol of the lexem's first character. That
// includes a reference within a class, so '[\1]' matches the digit 1.
std::unique_ptr<TcxRegExprItem> TcxRegExpr::TestOf(const TcxLexem& ALexem) const {
  using enum TcxRegExprLexemCode;
  switch (ALexem.Code) {
    case relcAll: return std::make_unique<TcxRegExprAll>();
    case relcId: return std::make_unique<TcxRegExprIdLetter>(false);
    case relcNotId: return std::make_unique<TcxRegExprIdLetter>(true);
    case relcDigit: return std::make_unique<TcxRegExprDigit>(false);
    case relcNotDigit: return std::make_unique<TcxRegExprDigit>(true);
    case relcSpace: return std::make_unique<TcxRegExprSpace>(false);
    case relcNotSpace: return std::make_unique<TcxRegExprSpace>(true);
    case relcDateSeparator: return std::make_unique<TcxRegExprDateSeparator>();
    case relcTimeSeparator: return std::make_unique<TcxRegExprTimeSeparator>();
    default: return std::make_unique<TcxRegExprSymbol>(ALexem.Value.empty() ? Char(0) : ALexem.Value[0]);
  }
}

void TcxRegExpr::ParseExpr() {
  FBlocks.clear();
  auto alts = std::make_unique<TcxRegExprParserAlts>();
  while (ParseAlt(*alts->AddAlt(), true) == AltEnd::Bar) {
  }
  // The links are counted before any is made, because they can grow with the square of the items:
  // 'a?b?c?' has 3 links between items, 3 entries and 3 exits. The exits are counted for the top
  // level too, where there is no finish state, so the count errs on the high side.
  if (FErrors.Count() == 0 && alts->LinkCount() > cxRegExprMaxLinkCount) TooComplex(0, 0);
  if (FErrors.Count() > 0) return;
  // Linking comes only now, on a tree without errors and with all copies made, since copies do not
  // carry links. The automaton then takes over the tree with its states and adds the links from
  // the start state.
  for (int i = 0; i < alts->Count(); ++i) alts->Items(i)->CreateLinks();
  for (int i = 0; i < alts->Count(); ++i) alts->Items(i)->SetFinal();
  FAutomat = std::make_unique<TcxRegExprAutomat>(std::move(alts), this);
}

// Parses one alternative and tells what ended it: a bar, the closing bracket of the enclosing
// group, or the end of the lexems. Most errors are noted and parsing goes on, so several can be
// reported at once. References to lexems stay good throughout, as no lexem is added while parsing.
TcxRegExpr::AltEnd TcxRegExpr::ParseAlt(TcxRegExprParserAlt& AAlt, bool ATopLevel) {
  using enum TcxRegExprLexemCode;
  if (!HasLexem()) {
    AddError(0, 0, regExprText(scxRegExprCantCreateEmptyAlt));
    return AltEnd::End;
  }
  // An item passed over for an error still counts: the alternative is not empty.
  bool content = false;
  while (HasLexem()) {
    const TcxLexem& lexem = Lexem();
    ++FLexemIndex;
    switch (lexem.Code) {
      case relcSpecial:
        switch (lexem.Value[0]) {
          case u'|':
            if (AAlt.Count() == 0 && !content) AddError(lexem, regExprText(scxRegExprCantCreateEmptyAlt));
            return AltEnd::Bar;
          case u')':
            if (ATopLevel) {
              AddError(lexem, regExprText(scxRegExprIllegalSymbol, u")"));
              break;
            }
            if (AAlt.Count() == 0 && !content) AddError(lexem, regExprText(scxRegExprCantCreateEmptyBlock));
            return AltEnd::Paren;
          case u'(':
            content = true;
            ReserveStates(2, lexem);
            if (auto block = ParseBlock(lexem)) AAlt.Add(std::move(block));
            break;
          case u'[':
            content = true;
            if (auto item = ParseEnumeration()) {
              ReserveStates(1, lexem);
              AAlt.Add(std::move(item));
            }
            break;
          case u'*':
          case u'+':
          case u'?':
            ApplyQuantifier(AAlt, lexem);
            break;
          case u'{':
            ParseQuantifier(AAlt, lexem);
            break;
          case u'-':
          case u']':
          case u'}':
            AddError(lexem, regExprText(scxRegExprIllegalSymbol, lexem.Value));
            break;
          default:
            break;
        }
        break;
      case relcInteger:
        AddError(lexem, regExprText(scxRegExprIllegalIntegerValue));
        break;
      case relcReference: {
        content = true;
        // The scanner makes references from the digits 1 to 9 only, so the index below cannot be
        // negative. Groups are numbered by their opening brackets, and copies are not entered in
        // FBlocks: in '(a)\1(b)\2' the last reference means '(b)'.
        const int number = lexem.Value[0] - u'0';
        if (number > static_cast<int>(FBlocks.size())) {
          AddError(lexem, regExprText(scxRegExprTooBigReferenceNumber));
          break;
        }
        // The group's pattern is repeated, not the text it matched.
        const TcxRegExprParserBlockItem* block = FBlocks[number - 1];
        if (ReserveStates(block->StateCount(), lexem)) AAlt.Add(block->Clone());
        break;
      }
      default:
        ReserveStates(1, lexem);
        AAlt.Add(std::make_unique<TcxRegExprParserSimpleItem>(TestOf(lexem)));
        break;
    }
  }
  if (AAlt.Count() == 0 && FErrors.Count() == 0) AddError(0, 0, regExprText(scxRegExprCantCreateEmptyAlt));
  return AltEnd::End;
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExpr::ParseBlock(const TcxLexem& AOpening) {
  // Checked before going deeper because ParseAlt and ParseBlock call each other for every nested
  // group, and cloning and linking recurse over the tree as well; the limit keeps all of them
  // within the stack.
  if (!DepthAllowed(FNesting + 1, AOpening)) {
    // Too deep to parse: pass over the group.
    for (int level = 1; HasLexem() && level > 0; ++FLexemIndex) {
      if (regExprIsSpecial(Lexem(), u'(')) ++level;
      if (regExprIsSpecial(Lexem(), u')')) --level;
    }
    return nullptr;
  }
  auto block = std::make_unique<TcxRegExprParserBlockItem>();
  // Entered before the contents are parsed, so an outer group gets a lower number than those
  // inside it: in '((a)b)' group 1 is the whole and group 2 is '(a)'.
  FBlocks.push_back(block.get());
  ++FNesting;
  while (ParseAlt(*block->Alts().AddAlt(), false) == AltEnd::Bar) {
  }
  --FNesting;
  block->UpdateDepth();
  return block;
}

std::unique_ptr<TcxRegExprParserItem> TcxRegExpr::ParseEnumeration() {
  bool inverse = false;
  if (HasLexem() && regExprIsSpecial(Lexem(), u'^')) {
    inverse = true;
    ++FLexemIndex;
  }
  if (HasLexem() && regExprIsSpecial(Lexem(), u']')) {
    AddError(Lexem(), regExprText(scxRegExprCantCreateEmptyEnum));
    ++FLexemIndex;
    return nullptr;
  }
  auto enumeration = std::make_unique<TcxRegExprUserEnumeration>(inverse);
  // A member is held back until the next lexem shows whether it begins a range. For '[a-z5]' a
  // waits, the '-' turns it into the range a to z, then 5 waits and is added when the bracket
  // closes.
  const TcxLexem* pending = nullptr;  // a member that may still open a range
  auto flush = [&] {
    if (pending) enumeration->Add(TestOf(*pending));
    pending = nullptr;
  };
  while (HasLexem()) {
    const TcxLexem& lexem = Lexem();
    ++FLexemIndex;
    if (regExprIsSpecial(lexem, u']')) break;
    if (!regExprIsSpecial(lexem, u'-')) {
      flush();
      pending = &lexem;
      continue;
    }
    // A range needs a member before the '-' and one after it. In '[a-c-e]' the second '-' finds
    // nothing waiting, because c was used up by the first range, and is an error.
    if (!pending || !HasLexem() || regExprIsSpecial(Lexem(), u']')) {
      AddError(lexem, regExprText(scxRegExprIllegalSymbol, u"-"));
      continue;
    }
    const TcxLexem& right = Lexem();
    ++FLexemIndex;
    const Char start = pending->Value.empty() ? Char(0) : pending->Value[0];
    const Char finish = right.Value.empty() ? Char(0) : right.Value[0];
    pending = nullptr;
    // The ends must be in rising order of character codes; equal ends, as in '[a-a]', are refused
    // too.
    if (start < finish)
      enumeration->Add(std::make_unique<TcxRegExprSubrange>(start, finish));
    else
      AddError(lexem, regExprText(scxRegExprSubrangeOrder));
  }
  flush();
  return std::make_unique<TcxRegExprParserSimpleItem>(std::move(enumeration));
}

void TcxRegExpr::ApplyQuantifier(TcxRegExprParserAlt& AAlt, const TcxLexem& ALexem) {
  const Char c = ALexem.Value[0];
  if (AAlt.Count() == 0) {
    AddError(ALexem, regExprText(scxRegExprIllegalQuantifier, ALexem.Value));
    return;
  }
  TcxRegExprParserItem* last = AAlt.Items(AAlt.Count() - 1);
  // A repeated item must consume something each time round, so 'a**' and '(a?)+' are refused. A
  // '?' after such an item is accepted, as it adds no repetition.
  if (c != u'?' && last->CanEmpty()) {
    AddError(ALexem, regExprText(c == u'*' ? scxRegExprCantUseStarQuantifier : scxRegExprCantUsePlusQuantifier));
    return;
  }
  std::unique_ptr<TcxRegExprQuantifier> quantifier;
  if (c == u'?')
    quantifier = std::make_unique<TcxRegExprQuestionQuantifier>();
  else if (c == u'*')
    quantifier = std::make_unique<TcxRegExprStarQuantifier>();
  else
    quantifier = std::make_unique<TcxRegExprPlusQuantifier>();
  if (last->NotQuantifier()) {
    last->SetQuantifier(std::move(quantifier));
    return;
  }
  // A second quantifier applies to the quantified item as a whole: 'a+?' is '(a+)?'.
  if (!DepthAllowed(last->Depth() + 1, ALexem)) return;
  // The two states are the start and finish of the group wrapped around the item.
  ReserveStates(2, ALexem);
  auto group = std::make_unique<TcxRegExprParserBlockItem>();
  TcxRegExprParserBlockItem* groupItem = group.get();
  groupItem->SetQuantifier(std::move(quantifier));
  // The group takes the item's place first and then receives the item itself, not a copy. A
  // numbered group wrapped this way stays the same object, so its pointer in FBlocks still leads
  // to it.
  std::unique_ptr<TcxRegExprParserItem> old = AAlt.SetLastItem(std::move(group));
  groupItem->Alts().AddAlt()->Add(std::move(old));
  groupItem->UpdateDepth();
}

void TcxRegExpr::ParseQuantifier(TcxRegExprParserAlt& AAlt, const TcxLexem& AOpening) {
  using enum TcxRegExprLexemCode;
  // The lexems up to the closing brace: n, "n," or "n,m".
  std::vector<const TcxLexem*> parts;
  // All lexems up to the brace are consumed before anything is checked, so that after an error
  // ParseAlt goes on behind the quantifier.
  while (HasLexem()) {
    const TcxLexem& lexem = Lexem();
    ++FLexemIndex;
    if (regExprIsSpecial(lexem, u'}')) break;
    parts.push_back(&lexem);
  }
  if (AAlt.Count() == 0) {
    AddError(AOpening, regExprText(scxRegExprIncorrectParameterQuantifier));
    return;
  }
  auto number = [](const TcxLexem* ALexem, std::int64_t& AValue) {
    if (ALexem->Code != relcInteger) return false;
    AValue = 0;
    for (Char c : ALexem->Value) {
      AValue = AValue * 10 + (c - u'0');
      // Tested after each digit, so a number of any length is refused long before the 64-bit value
      // could overflow.
      if (AValue > INT32_MAX) return false;
    }
    return true;
  };
  // A max of -1 means no upper limit: it stays so for '{2,}', while '{2}' sets max to 2. '{,5}'
  // fails because the first part must be a number, and '{5,2}' because the limits are reversed.
  std::int64_t min = 0, max = -1;
  bool valid = !parts.empty() && number(parts[0], min);
  if (valid && parts.size() == 1)
    max = min;
  else if (valid && parts.size() == 2)
    valid = regExprIsSpecial(*parts[1], u',');
  else if (valid && parts.size() == 3)
    valid = regExprIsSpecial(*parts[1], u',') && number(parts[2], max) && max >= min;
  else
    valid = false;
  if (!valid) {
    AddError(AOpening, regExprText(scxRegExprIncorrectParameterQuantifier));
    return;
  }
  // An item that can be missing by its own quantifier is refused, so 'a?{2}' is an error. The test
  // is narrower than the one for '*' and '+': a group that is merely empty inside, '(a?){2}', is
  // accepted.
  if (AAlt.Items(AAlt.Count() - 1)->CanMissing()) {
    AddError(AOpening, regExprText(scxRegExprCantUseParameterQuantifier));
    return;
  }
  ExpandQuantifier(AAlt, min, max, AOpening);
}

// Replaces the last item by a group with the repetition written out. 'a{2}' becomes '(aa)',
// 'a{2,}' becomes '(aaa*)' and 'a{2,4}' becomes '(aa(aa?)?)'. An AMax below 0 means no upper
// limit.
void TcxRegExpr::ExpandQuantifier(TcxRegExprParserAlt& AAlt, std::int64_t AMin, std::int64_t AMax,
                                  const TcxLexem& AOpening) {
  TcxRegExprParserItem* item = AAlt.Items(AAlt.Count() - 1);
  const std::int64_t optional = AMax < 0 ? 0 : AMax - AMin;
  const std::int64_t copies = AMin + (AMax < 0 ? 1 : optional);
  const std::int64_t chainGroups = optional > 1 ? optional - 1 : 0;
  // Each further optional copy nests one level deeper, and the outer group always adds one. For
  // 'a{2,4}' optional is 2: one level for the inner group and one for the whole.
  if (!DepthAllowed(item->Depth() + std::max<std::int64_t>(optional, 1), AOpening)) return;
  // The room is reserved for all copies before the first is cloned. For 'a{2,4}' that is 4 copies
  // of one state, 2 for the group and 2 for the single inner group, 8 in all. The counts are
  // 64-bit, as the number of copies can come near INT32_MAX.
  if (!ReserveStates(item->StateCount() * copies + 2 + 2 * chainGroups, AOpening)) return;

  auto group = std::make_unique<TcxRegExprParserBlockItem>();
  TcxRegExprParserAlt* body = group->Alts().AddAlt();
  for (std::int64_t i = 0; i < AMin; ++i) body->Add(item->Clone());
  if (AMax < 0) {
    auto repeated = item->Clone();
    repeated->SetQuantifier(std::make_unique<TcxRegExprStarQuantifier>());
    body->Add(std::move(repeated));
  } else if (optional > 0) {
    // Each optional copy only after the previous one: (a(a(a)?)?)?.
    std::unique_ptr<TcxRegExprParserItem> chain = item->Clone();
    chain->SetQuantifier(std::make_unique<TcxRegExprQuestionQuantifier>());
    // Built from the innermost copy outwards: each turn wraps one more copy and the chain so far
    // into an optional group. Nesting keeps the links few, where a flat row of optional copies
    // would link each to all that follow.
    for (std::int64_t i = 1; i < optional; ++i) {
      auto link = std::make_unique<TcxRegExprParserBlockItem>();
      link->SetQuantifier(std::make_unique<TcxRegExprQuestionQuantifier>());
      TcxRegExprParserAlt* linkBody = link->Alts().AddAlt();
      linkBody->Add(item->Clone());
      linkBody->Add(std::move(chain));
      link->UpdateDepth();
      chain = std::move(link);
    }
    body->Add(std::move(chain));
  }
  // With a minimum of 0 the whole group may be skipped, so the items on either side are linked
  // past it. 'a{0}' gives an optional group with an empty body.
  if (AMin == 0) group->SetQuantifier(std::make_unique<TcxRegExprQuestionQuantifier>());
  group->UpdateDepth();
  std::unique_ptr<TcxRegExprParserItem> replaced = AAlt.SetLastItem(std::move(group));
  // A later back-reference to the replaced group repeats it as written.
  for (const TcxRegExprParserBlockItem* block : FBlocks)
    if (block == replaced.get()) {
      FReplacedBlocks.push_back(std::move(replaced));
      break;
    }
}

// --- the expression: matching ------------------------------------------------------------------

void TcxRegExpr::TestCompiledStatus() const {
  if (!FCompiled) throw EcxEditError(regExprText(scxRegExprNotCompiled));
}

// The character may come back with its case changed to the pattern's, so the caller should use
// AToken after the call. With updating on, characters forced by the accepted one are announced
// through OnSymbolUpdate before this returns.
bool TcxRegExpr::Next(Char& AToken) {
  TestCompiledStatus();
  const bool result = FAutomat->Next(AToken, FCaseInsensitive, true);
  if (result && FUpdateOn && !FAutomat->IsFinal()) FAutomat->Update();
  return result;
}

void TcxRegExpr::NextEx(StringView AText, String& AResult) {
  TestCompiledStatus();
  AResult.clear();
  for (const Char c : AText) {
    Char token = c;
    if (FAutomat->Next(token, FCaseInsensitive, true)) AResult += c;
  }
}

bool TcxRegExpr::Prev() {
  TestCompiledStatus();
  // Forced characters go first, each announced through OnSymbolDelete; the step below then takes
  // back the one before them. False means the automaton was at its beginning and nothing more
  // could be undone.
  if (FUpdateOn) FAutomat->ReUpdate();
  return FAutomat->Prev();
}

void TcxRegExpr::Reset() {
  TestCompiledStatus();
  FAutomat->Reset();
}

bool TcxRegExpr::IsFinal() const {
  TestCompiledStatus();
  return FAutomat->IsFinal();
}

bool TcxRegExpr::IsStart() const {
  TestCompiledStatus();
  return FAutomat->IsStart();
}

void TcxRegExpr::SetUpdateOn(bool AValue) {
  FUpdateOn = AValue;
  // Turning it on in the middle of a text adds the characters that are forced at the current
  // position at once, rather than waiting for the next one typed. Before compiling only the flag
  // is kept, and Compile acts on it.
  if (FUpdateOn && FCompiled) FAutomat->Update();
}

void TcxRegExpr::SymbolDelete() {
  if (OnSymbolDelete) OnSymbolDelete();
}

void TcxRegExpr::SymbolUpdate(Char ASymbol) {
  if (OnSymbolUpdate) OnSymbolUpdate(ASymbol);
}

}  // namespace editors
