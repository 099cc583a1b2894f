// Regular-expression masks into the expression engine, then a typing session.
// The first byte sets case-insensitive matching and update mode; the rest is
// UTF-8: the pattern up to the first NUL, then the keys. A key U+0001 steps
// back, U+0002 starts over, U+0003 switches update mode; any other character
// is typed. A pattern compiles or fails with its errors and their positions;
// the history always counts the characters accepted or completed and not
// taken back; a step back undoes a step; without update mode the accepted
// text, typed again, is accepted whole and ends in the same state.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "lib/core/cxFormats.h"
#include "lib/editors/cxRegExpr.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"

namespace {

using editors::EcxRegExprError;
using editors::TcxRegExpr;
using rtl::String;

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

std::vector<editors::TcxRegExprState*> statesOf(const editors::TcxRegExprAutomat* AAutomat) {
  const auto items = AAutomat->CurrentStates().Items();
  return {items.begin(), items.end()};
}

// Keys beyond this are not typed: one step may walk every state.
constexpr size_t kRegExprFuzzKeys = 100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::headless::HeadlessScope screen;
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  const std::uint8_t* rest = data + 1;
  const std::size_t restSize = size - 1;
  const std::uint8_t* nul = std::find(rest, rest + restSize, std::uint8_t{0});
  const std::string_view pattern(reinterpret_cast<const char*>(rest), nul - rest);
  const String keys = nul == rest + restSize
                          ? String()
                          : rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(nul + 1),
                                                               rest + restSize - nul - 1));
  const String patternText = rtl::Utf8ToString(pattern);

  TcxRegExpr expr;
  expr.SetCaseInsensitive(flags & 1);
  int completed = 0;
  expr.OnSymbolUpdate = [&](char16_t) { ++completed; };
  expr.OnSymbolDelete = [&] { --completed; };
  expr.SetUpdateOn(flags & 2);
  rtl::TBytesStream stream(rtl::TBytes(pattern.begin(), pattern.end()));
  try {
    expr.Compile(&stream);
  } catch (const EcxRegExprError& e) {
    require(!expr.IsCompiled());
    require(e.Errors() == &expr.Errors() && e.Errors()->Count() > 0);
    const unsigned lines = static_cast<unsigned>(std::count(patternText.begin(), patternText.end(), u'\r')) + 1;
    for (int i = 0; i < e.Errors()->Count(); ++i) {
      require(e.Errors()->Items(i).Line() <= lines);
      require(e.Errors()->Items(i).Char() <= patternText.size() + 1);
      require(!e.Errors()->Items(i).GetFullMessage().empty());
    }
    return 0;
  }
  require(expr.IsCompiled());
  editors::TcxRegExprAutomat* automat = expr.Automat();

  int accepted = 0;    // typed and accepted, not taken back
  String typed;        // the same characters while update mode stayed off
  bool plain = !expr.UpdateOn();
  for (size_t k = 0; k < std::min(keys.size(), kRegExprFuzzKeys); ++k) {
    const char16_t key = keys[k];
    if (key == 1) {
      if (expr.Prev()) {
        --accepted;
        if (!typed.empty()) typed.pop_back();
      }
    } else if (key == 2) {
      expr.Reset();
      require(expr.IsStart() && automat->HistoryCount() == 0);
      accepted = completed = 0;
      typed.clear();
      plain = !expr.UpdateOn();
    } else if (key == 3) {
      expr.SetUpdateOn(!expr.UpdateOn());
      plain = false;
    } else {
      const std::vector<editors::TcxRegExprState*> before = statesOf(automat);
      const int historyBefore = automat->HistoryCount();
      char16_t c = key;
      if (expr.Next(c)) {
        ++accepted;
        typed += key;
        if (!expr.UpdateOn()) {
          // A step back undoes the step exactly.
          const std::vector<editors::TcxRegExprState*> after = statesOf(automat);
          require(expr.Prev() && statesOf(automat) == before);
          char16_t again = key;
          require(expr.Next(again) && again == c && statesOf(automat) == after);
        }
      } else {
        require(statesOf(automat) == before && automat->HistoryCount() == historyBefore);
      }
    }
    require(automat->HistoryCount() == accepted + completed);
  }
  if (plain) {
    const bool final = expr.IsFinal();
    const std::vector<editors::TcxRegExprState*> end = statesOf(automat);
    expr.Reset();
    String result;
    expr.NextEx(typed, result);
    require(result == typed);
    require(automat->HistoryCount() == static_cast<int>(typed.size()));
    require(expr.IsFinal() == final && statesOf(automat) == end);
  }
  return 0;
}
