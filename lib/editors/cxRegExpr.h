#pragma once
// The regular-expression engine of input masks. A pattern is compiled once
// into a non-deterministic automaton that the masked editor then drives one
// typed character at a time: each key is accepted or refused on the spot,
// fixed characters can be completed automatically (update mode) and a
// complete entry is recognised. It compares characters; there are no
// anchors, captures or search.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditError.h"
#include "platform/rtl/types.h"
#include "platform/rtl/owned.h"

namespace rtl {
class TStream;
class TStringStream;
}  // namespace rtl

namespace editors {

using rtl::Char;
using rtl::String;
using rtl::StringView;

// Cloning for counted quantifiers and back-references is bounded by this
// many automaton states; a pattern that would pass it does not compile.
inline constexpr int cxRegExprMaxStateCount = 100000;
// Groups nest at most this deep (parentheses, stacked quantifiers and the
// optional chain of a counted range), so that the tree's recursive walks
// stay within the stack; and the automaton has at most this many links.
inline constexpr int cxRegExprMaxDepth = 1000;
inline constexpr std::int64_t cxRegExprMaxLinkCount = 2000000;

// --- lexems ----------------------------------------------------------------------------------

enum class TcxRegExprLexemCode : std::uint8_t {
  relcSymbol,
  relcSpecial,
  relcInteger,
  relcAll,
  relcId,
  relcNotId,
  relcDigit,
  relcNotDigit,
  relcSpace,
  relcNotSpace,
  relcReference,
  relcDateSeparator,
  relcTimeSeparator
};

struct TcxLexem {
  unsigned Char = 0;  // column
  TcxRegExprLexemCode Code = TcxRegExprLexemCode::relcSymbol;
  unsigned Line = 0;
  String Value;
};

class TcxLexems {
 public:
  void Add(const TcxLexem& ALexem) { FItems.push_back(ALexem); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxLexem& Items(int AIndex) const { return FItems[AIndex]; }

 private:
  std::vector<TcxLexem> FItems;
};

// --- character tests -------------------------------------------------------------------------

class TcxRegExprItem {
 public:
  virtual ~TcxRegExprItem() = default;
  virtual bool Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) = 0;
  virtual std::unique_ptr<TcxRegExprItem> Clone() const = 0;
};

class TcxRegExprSymbol : public TcxRegExprItem {
 public:
  explicit TcxRegExprSymbol(Char AValue) : FValue(AValue) {}
  bool Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
  Char Value() const { return FValue; }

 private:
  Char FValue;
};

// The separators are read when the test runs, so a change of the regional
// settings applies to a compiled pattern.
class TcxRegExprTimeSeparator : public TcxRegExprItem {
 public:
  bool Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

class TcxRegExprDateSeparator : public TcxRegExprItem {
 public:
  bool Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

// Compares codes only, never case-insensitively.
class TcxRegExprSubrange : public TcxRegExprItem {
 public:
  TcxRegExprSubrange(Char AStartValue, Char AFinishValue) : FStartValue(AStartValue), FFinishValue(AFinishValue) {}
  bool Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) override;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

 private:
  Char FStartValue;
  Char FFinishValue;
};

class TcxRegExprEnumeration : public TcxRegExprItem {
 public:
  explicit TcxRegExprEnumeration(bool AInverse) : FInverse(AInverse) {}
  bool Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) override;
  bool Inverse() const { return FInverse; }

 protected:
  virtual bool CheckMembers(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) = 0;
  bool FInverse;
};

class TcxRegExprUserEnumeration : public TcxRegExprEnumeration {
 public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  void Add(std::unique_ptr<TcxRegExprItem> AItem);
  int Count() const { return static_cast<int>(FItems.size()); }
  std::unique_ptr<TcxRegExprItem> Clone() const override;

 protected:
  bool CheckMembers(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) override;

 private:
  std::vector<std::unique_ptr<TcxRegExprItem>> FItems;
  // The case-sensitive test needs no order (no member changes the character
  // then): the symbols are looked up sorted, the other members asked after.
  std::vector<Char> FSymbols;
  std::vector<TcxRegExprItem*> FOthers;
};

class TcxRegExprDigit : public TcxRegExprEnumeration {
 public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

 protected:
  bool CheckMembers(Char& AToken, bool, bool) override { return AToken >= u'0' && AToken <= u'9'; }
};

class TcxRegExprIdLetter : public TcxRegExprEnumeration {
 public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

 protected:
  bool CheckMembers(Char& AToken, bool, bool) override;
};

class TcxRegExprSpace : public TcxRegExprEnumeration {
 public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  std::unique_ptr<TcxRegExprItem> Clone() const override;

 protected:
  bool CheckMembers(Char& AToken, bool, bool) override;
};

class TcxRegExprAll : public TcxRegExprItem {
 public:
  bool Check(Char&, bool, bool) override { return true; }
  std::unique_ptr<TcxRegExprItem> Clone() const override;
};

// --- automaton states ------------------------------------------------------------------------

class TcxRegExprState;
struct TcxRegExprWalk;

// A set of states kept in insertion order without duplicates; it never owns
// the states. Most sets hold a state or two: those live inside the object,
// so a matching step allocates nothing.
class TcxRegExprStates {
 public:
  TcxRegExprStates() = default;
  TcxRegExprStates(const TcxRegExprStates& AStates);
  TcxRegExprStates(TcxRegExprStates&& AStates) noexcept;
  TcxRegExprStates& operator=(const TcxRegExprStates& AStates);
  TcxRegExprStates& operator=(TcxRegExprStates&& AStates) noexcept;
  ~TcxRegExprStates();

  void Add(TcxRegExprState* AState);
  void Add(TcxRegExprStates&& AStates);
  bool Contains(const TcxRegExprState* AState) const;
  int Count() const { return FCount; }
  TcxRegExprState* State(int AIndex) const { return Data()[AIndex]; }
  void Clear();
  bool IsFinal() const;
  // True when every state tests one and the same fixed character (a symbol
  // or a separator); ASymbol receives it.
  bool Equ(Char& ASymbol) const;
  // The states reached by AToken: case-sensitive tests first, then, when
  // ACaseInsensitive, case-insensitive ones; only the first test that
  // accepts may change AToken's case.
  TcxRegExprStates Next(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase) const;
  // The same step into a set the caller keeps, walking with its own record
  // of visited pass-through states.
  void NextInto(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase, TcxRegExprStates& AResult,
                TcxRegExprWalk& AWalk) const;
  void Swap(TcxRegExprStates& AStates) noexcept;
  // The simple states that can take the next character.
  TcxRegExprStates GetAllNextStates() const;

  std::span<TcxRegExprState* const> Items() const { return {Data(), static_cast<size_t>(FCount)}; }

 private:
  static constexpr int InlineCount = 4;
  // Large sets (a long chain of groups that can be empty) also keep a hash
  // of their members, so that merging stays linear.
  static constexpr int IndexFrom = 16;
  TcxRegExprState* const* Data() const { return FCount <= InlineCount ? FInline : FHeap.data(); }

  TcxRegExprState* FInline[InlineCount] = {};
  std::vector<TcxRegExprState*> FHeap;  // all members once there are more than InlineCount
  int FCount = 0;
  rtl::OwnedPtr<std::unordered_set<const TcxRegExprState*>> FIndex;
};

// The walk through pass-through states remembers the block states it has
// entered, so a cycle of them (left by '(a?){2,}') ends; the states still to
// be asked wait on a stack, not in nested calls, as a long run of groups
// that can be empty is walked in one step.
struct TcxRegExprWalk {
  TcxRegExprStates Visited[2];  // by the case-insensitive flag
  std::vector<std::pair<TcxRegExprState*, bool>> Pending;  // asked from the back
  bool Enter(TcxRegExprState* AState, bool ACaseInsensitive);
  // Queues the states to be asked in their order, before those queued earlier.
  void Ask(const TcxRegExprStates& AStates, bool ACaseInsensitive);
  void Clear() {
    Visited[0].Clear();
    Visited[1].Clear();
    Pending.clear();
  }
};

class TcxRegExprState {
 public:
  virtual ~TcxRegExprState() = default;
  // The states that take AToken when this state is the one reached next.
  TcxRegExprStates Check(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase);
  virtual std::unique_ptr<TcxRegExprState> Clone() const = 0;
  TcxRegExprStates GetSelf();

  void Link(TcxRegExprState* ATarget) { FStates.Add(ATarget); }
  const TcxRegExprStates& States() const { return FStates; }
  virtual bool IsFinal() const { return false; }
  virtual bool IsBlock() const { return false; }

  // One step of the walks behind Check and GetSelf: a simple state answers
  // itself, a block state queues its successors on AWalk. ACanChangeCase
  // is honoured only while AResult is empty.
  virtual void CheckInto(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase, TcxRegExprStates& AResult,
                         TcxRegExprWalk& AWalk) = 0;
  virtual void GetSelfInto(TcxRegExprStates& AResult, TcxRegExprWalk& AWalk) = 0;

 protected:
  TcxRegExprStates FStates;
};

class TcxRegExprSimpleState : public TcxRegExprState {
 public:
  explicit TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> AValue = nullptr) : FValue(std::move(AValue)) {}
  std::unique_ptr<TcxRegExprState> Clone() const override;
  void CheckInto(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase, TcxRegExprStates& AResult,
                 TcxRegExprWalk& AWalk) override;
  void GetSelfInto(TcxRegExprStates& AResult, TcxRegExprWalk& AWalk) override;
  bool IsFinal() const override { return FIsFinal; }
  void SetFinal() { FIsFinal = true; }
  // The test; none for the automaton's start state.
  TcxRegExprItem* Value() const { return FValue.get(); }

 private:
  rtl::OwnedPtr<TcxRegExprItem> FValue;
  bool FIsFinal = false;
};

// The entry or exit of a group: no test of its own.
class TcxRegExprBlockState : public TcxRegExprState {
 public:
  std::unique_ptr<TcxRegExprState> Clone() const override;
  void CheckInto(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase, TcxRegExprStates& AResult,
                 TcxRegExprWalk& AWalk) override;
  void GetSelfInto(TcxRegExprStates& AResult, TcxRegExprWalk& AWalk) override;
  bool IsBlock() const override { return true; }
};

// --- quantifiers -----------------------------------------------------------------------------

class TcxRegExprQuantifier {
 public:
  virtual ~TcxRegExprQuantifier() = default;
  virtual bool CanMissing() const = 0;
  virtual bool CanRepeat() const = 0;
  virtual std::unique_ptr<TcxRegExprQuantifier> Clone() const = 0;
  virtual String Print() const = 0;
};

class TcxRegExprSimpleQuantifier : public TcxRegExprQuantifier {
 public:
  bool CanMissing() const override { return false; }
  bool CanRepeat() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  String Print() const override { return String(); }
};

class TcxRegExprQuestionQuantifier : public TcxRegExprQuantifier {
 public:
  bool CanMissing() const override { return true; }
  bool CanRepeat() const override { return false; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  String Print() const override { return u"?"; }
};

class TcxRegExprStarQuantifier : public TcxRegExprQuantifier {
 public:
  bool CanMissing() const override { return true; }
  bool CanRepeat() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  String Print() const override { return u"*"; }
};

class TcxRegExprPlusQuantifier : public TcxRegExprQuantifier {
 public:
  bool CanMissing() const override { return false; }
  bool CanRepeat() const override { return true; }
  std::unique_ptr<TcxRegExprQuantifier> Clone() const override;
  String Print() const override { return u"+"; }
};

// --- parse tree ------------------------------------------------------------------------------

class TcxRegExprParserAlt;
class TcxRegExprParserAlts;

class TcxRegExprParserItem {
 public:
  TcxRegExprParserItem();
  virtual ~TcxRegExprParserItem();
  virtual bool CanEmpty() const { return CanMissing(); }
  virtual std::unique_ptr<TcxRegExprParserItem> Clone() const = 0;
  virtual String Print() const = 0;
  virtual void SetFinal() = 0;

  bool CanMissing() const { return FQuantifier->CanMissing(); }
  bool CanRepeat() const { return FQuantifier->CanRepeat(); }
  bool NotQuantifier() const;
  // A null quantifier changes nothing.
  void SetQuantifier(std::unique_ptr<TcxRegExprQuantifier> AQuantifier);
  const TcxRegExprQuantifier* Quantifier() const { return FQuantifier.get(); }
  // How deep groups nest in the item: 1 for a simple item.
  int Depth() const { return FDepth; }
  void SetDepth(int AValue) { FDepth = AValue; }

  // The automaton's shape: where the item is entered and left, its own
  // links (repetition, inner alternatives) and how many states it owns.
  virtual TcxRegExprState* Entry() const = 0;
  virtual TcxRegExprState* Exit() const = 0;
  virtual void CreateLinks() = 0;
  virtual std::int64_t StateCount() const = 0;
  // The links CreateLinks will make, inner ones included.
  virtual std::int64_t LinkCount() const = 0;

 protected:
  rtl::OwnedPtr<TcxRegExprQuantifier> FQuantifier;
  int FDepth = 1;
};

class TcxRegExprParserSimpleItem : public TcxRegExprParserItem {
 public:
  explicit TcxRegExprParserSimpleItem(std::unique_ptr<TcxRegExprItem> AValue);
  std::unique_ptr<TcxRegExprParserItem> Clone() const override;
  String Print() const override;
  void SetFinal() override { FState->SetFinal(); }
  TcxRegExprState* Entry() const override { return FState.get(); }
  TcxRegExprState* Exit() const override { return FState.get(); }
  void CreateLinks() override;
  std::int64_t StateCount() const override { return 1; }
  std::int64_t LinkCount() const override { return CanRepeat() ? 1 : 0; }
  TcxRegExprSimpleState* State() const { return FState.get(); }

 private:
  rtl::OwnedPtr<TcxRegExprSimpleState> FState;
};

class TcxRegExprParserBlockItem : public TcxRegExprParserItem {
 public:
  TcxRegExprParserBlockItem();
  ~TcxRegExprParserBlockItem() override;
  bool CanEmpty() const override;
  std::unique_ptr<TcxRegExprParserItem> Clone() const override;
  String Print() const override;
  void SetFinal() override;
  TcxRegExprState* Entry() const override { return FStartState.get(); }
  TcxRegExprState* Exit() const override { return FFinishState.get(); }
  void CreateLinks() override;
  std::int64_t StateCount() const override;
  std::int64_t LinkCount() const override;
  // Depth from the items now in the alternatives.
  void UpdateDepth();
  TcxRegExprParserAlts& Alts() const { return *FAlts; }

 private:
  rtl::OwnedPtr<TcxRegExprParserAlts> FAlts;
  rtl::OwnedPtr<TcxRegExprBlockState> FStartState;
  rtl::OwnedPtr<TcxRegExprBlockState> FFinishState;
};

class TcxRegExprParserAlt {
 public:
  bool CanEmpty() const;
  // True for an empty sequence too.
  bool CanMissing() const;
  void Add(std::unique_ptr<TcxRegExprParserItem> AItem) { FItems.push_back(std::move(AItem)); }
  // Puts AItem in place of the last item and answers the one it replaced.
  std::unique_ptr<TcxRegExprParserItem> SetLastItem(std::unique_ptr<TcxRegExprParserItem> AItem);
  std::unique_ptr<TcxRegExprParserAlt> Clone() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxRegExprParserItem* Items(int AIndex) const { return FItems[AIndex].get(); }
  String Print() const;
  void CreateLinks();
  void SetFinal();
  // The items that can take the first character, and those that can take
  // the last one.
  void LinkEntriesFrom(TcxRegExprState* AFrom) const;
  void LinkExitsTo(TcxRegExprState* ATo) const;
  std::int64_t StateCount() const;
  // Rule-1 links between the items, those inside them, and the links of
  // the group around: entries from its start and exits to its finish.
  std::int64_t LinkCount() const;

 private:
  std::vector<std::unique_ptr<TcxRegExprParserItem>> FItems;
};

class TcxRegExprParserAlts {
 public:
  TcxRegExprParserAlt* AddAlt();
  TcxRegExprParserAlt* LastAlt() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  bool CanEmpty() const;
  bool StartStateIsFinal() const { return ThereIsEmptyAlt(); }
  bool ThereIsEmptyAlt() const;
  std::unique_ptr<TcxRegExprParserAlts> Clone() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxRegExprParserAlt* Items(int AIndex) const { return FItems[AIndex].get(); }
  String Print() const;
  std::int64_t StateCount() const;
  std::int64_t LinkCount() const;

 private:
  std::vector<std::unique_ptr<TcxRegExprParserAlt>> FItems;
};

// --- the automaton ---------------------------------------------------------------------------

class TcxRegExpr;

// Every state set the automaton reaches is kept once and numbered; the
// current set and the history are numbers. A case-sensitive step from a set
// on a character is remembered, so typing along a path taken before is a
// table look-up; case-insensitive steps are always walked.
class TcxRegExprAutomat {
 public:
  TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> AExpr, TcxRegExpr* AOwner);
  ~TcxRegExprAutomat();

  bool Next(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase);
  bool Prev();
  void Reset();
  bool IsFinal() const { return CurrentStates().IsFinal(); }
  bool IsStart() const;
  TcxRegExprStates GetAllNextStates() const { return CurrentStates().GetAllNextStates(); }
  // Completes forced characters forward, reporting each to the owner.
  void Update();
  // Takes back the forced characters before a step back.
  void ReUpdate();
  // Makes AStates current, the current set going on the history.
  void Push(const TcxRegExprStates& AStates);
  // Takes the last set off the history; false when the history is empty.
  bool Pop(TcxRegExprStates& AStates);

  const TcxRegExprStates& CurrentStates() const { return FSets[FCurrent].States; }
  int HistoryCount() const { return static_cast<int>(FHistory.size()); }
  TcxRegExprSimpleState* StartState() const { return FStartState.get(); }
  const TcxRegExprParserAlts& Expr() const { return *FExpr; }

 private:
  static constexpr int StepPageSize = 256;  // characters per page of remembered steps
  static constexpr int StepUnknown = -2;
  static constexpr int StepRefused = -1;
  // Past this many sets, Reset starts the numbering afresh.
  static constexpr size_t MaxKeptSets = 1024;

  struct NumberedSet {
    TcxRegExprStates States;
    // By the character's high byte, then its low byte: the next set, or
    // StepRefused / StepUnknown; pages are made when first needed.
    std::unique_ptr<std::unique_ptr<int[]>[]> Steps;
  };
  int& RememberedStep(NumberedSet& ASet, Char AToken);

  int Number(const TcxRegExprStates& AStates);
  int Step(Char& AToken, bool ACaseInsensitive, bool ACanChangeCase);
  void ForgetSteps();
  void StartNumbering();

  TcxRegExpr* FOwner;
  rtl::OwnedPtr<TcxRegExprParserAlts> FExpr;
  rtl::OwnedPtr<TcxRegExprSimpleState> FStartState;
  std::deque<NumberedSet> FSets;
  std::map<std::vector<TcxRegExprState*>, int> FSetNumbers;
  int FCurrent = 0;
  std::vector<int> FHistory;  // one set per accepted character
  // The separators the remembered steps were taken with.
  Char FStepDateSeparator = 0;
  Char FStepTimeSeparator = 0;
  // Reused by every walked step.
  TcxRegExprStates FNextStates;
  rtl::OwnedPtr<TcxRegExprWalk> FWalk;
};

// --- errors ----------------------------------------------------------------------------------

class TcxRegExprError {
 public:
  TcxRegExprError(unsigned ALine, unsigned AChar, String AMessage)
      : FLine(ALine), FChar(AChar), FMessage(std::move(AMessage)) {}
  // "Line1, Char4: message"; the bare message when there is no line.
  String GetFullMessage() const;
  unsigned Line() const { return FLine; }
  unsigned Char() const { return FChar; }
  const String& Message() const { return FMessage; }

 private:
  unsigned FLine;
  unsigned FChar;
  String FMessage;
};

class TcxRegExprErrors {
 public:
  void Add(TcxRegExprError AError) { FItems.push_back(std::move(AError)); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxRegExprError& Items(int AIndex) const { return FItems[AIndex]; }

 private:
  std::vector<TcxRegExprError> FItems;
};

// Raised by Compile; refers to the expression's own error list, which lives
// as long as the expression and until its next Compile or Clear.
class EcxRegExprError : public EcxEditError {
 public:
  explicit EcxRegExprError(const TcxRegExprErrors* AErrors);
  const char* ClassName() const override { return "EcxRegExprError"; }
  const TcxRegExprErrors* Errors() const { return FErrors; }

 private:
  const TcxRegExprErrors* FErrors;
};

// --- the expression --------------------------------------------------------------------------

using TcxSymbolDeleteEvent = std::function<void()>;
using TcxSymbolUpdateEvent = std::function<void(Char)>;

class TcxRegExpr {
 public:
  TcxRegExpr();
  ~TcxRegExpr();
  TcxRegExpr(const TcxRegExpr&) = delete;
  TcxRegExpr& operator=(const TcxRegExpr&) = delete;

  // Reads the pattern as UTF-8 text from the stream's start; raises
  // EcxRegExprError with every error found.
  void Compile(rtl::TStream* AStream);
  bool IsCompiled() const { return FCompiled; }
  void Clear();
  // The pattern while compiled, else none.
  rtl::TStringStream* Stream() const;

  bool Next(Char& AToken);
  void NextEx(StringView AText, String& AResult);
  bool Prev();
  void Reset();
  bool IsFinal() const;
  bool IsStart() const;

  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool AValue) { FCaseInsensitive = AValue; }
  bool UpdateOn() const { return FUpdateOn; }
  void SetUpdateOn(bool AValue);

  void SymbolDelete();
  void SymbolUpdate(Char ASymbol);
  TcxSymbolDeleteEvent OnSymbolDelete;
  TcxSymbolUpdateEvent OnSymbolUpdate;

  const TcxRegExprErrors& Errors() const { return FErrors; }
  const TcxLexems& Lexems() const { return FLexems; }
  // The compiled automaton; none before a successful Compile.
  TcxRegExprAutomat* Automat() const { return FCompiled ? FAutomat.get() : nullptr; }

 private:
  enum class AltEnd { Bar, Paren, End };

  void TestCompiledStatus() const;
  [[noreturn]] void RaiseErrors();
  void AddError(unsigned ALine, unsigned AChar, const String& AMessage);
  void AddError(const TcxLexem& ALexem, const String& AMessage) { AddError(ALexem.Line, ALexem.Char, AMessage); }
  void AddLexem(TcxRegExprLexemCode ACode, const String& AValue, unsigned ALine, unsigned AChar);

  // scanner
  bool AtEnd() const { return FIndex >= FText.size(); }
  Char GetToken();
  Char LookToken() const { return FText[FIndex]; }
  bool SkipSpaces();
  void ScanExpr();
  void ScanQuoted();
  void ScanEscape(unsigned ALine, unsigned AChar);
  void ScanClass();
  void ScanClassMember(Char ACh, unsigned ALine, unsigned AChar);
  void ScanQuantifier();

  // parser
  bool HasLexem() const { return FLexemIndex < FLexems.Count(); }
  const TcxLexem& Lexem() const { return FLexems.Items(FLexemIndex); }
  void ParseExpr();
  AltEnd ParseAlt(TcxRegExprParserAlt& AAlt, bool ATopLevel);
  std::unique_ptr<TcxRegExprParserItem> ParseBlock(const TcxLexem& AOpening);
  std::unique_ptr<TcxRegExprParserItem> ParseEnumeration();
  void ApplyQuantifier(TcxRegExprParserAlt& AAlt, const TcxLexem& ALexem);
  void ParseQuantifier(TcxRegExprParserAlt& AAlt, const TcxLexem& AOpening);
  void ExpandQuantifier(TcxRegExprParserAlt& AAlt, std::int64_t AMin, std::int64_t AMax, const TcxLexem& AOpening);
  bool ReserveStates(std::int64_t ACount, const TcxLexem& ALexem);
  bool DepthAllowed(std::int64_t ADepth, const TcxLexem& ALexem);
  void TooComplex(unsigned ALine, unsigned AChar);
  std::unique_ptr<TcxRegExprItem> TestOf(const TcxLexem& ALexem) const;

  rtl::OwnedPtr<rtl::TStringStream> FStream;
  String FText;
  TcxRegExprErrors FErrors;
  TcxLexems FLexems;
  std::vector<TcxRegExprParserBlockItem*> FBlocks;
  // Groups a counted quantifier replaced, kept as written for back-references.
  std::vector<std::unique_ptr<TcxRegExprParserItem>> FReplacedBlocks;
  rtl::OwnedPtr<TcxRegExprAutomat> FAutomat;
  size_t FIndex = 0;
  int FLexemIndex = 0;
  unsigned FLine = 1;
  unsigned FChar = 0;
  std::int64_t FStateCount = 0;
  int FNesting = 0;  // groups open while parsing
  bool FTooComplex = false;
  bool FFirstExpr = true;
  bool FCompiled = false;
  bool FUpdateOn = false;
  bool FCaseInsensitive = false;
};

}  // namespace editors
