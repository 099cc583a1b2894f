// The regular-expression mask engine: typing the inputs of typical masks one
// Next per character with the history kept, against a floor of a DFA built
// before timing by subset construction over the same compiled automaton (one
// table step and one push per character); for the long inputs also typing
// into a fresh expression, whose steps are all walked ("cold");
// std::regex_match of the same final texts (up to 1,000 characters);
// compiling 1,000 masks against constructing std::regex of them. Typing
// into an extended-mode masked editor on the headless screen: a key (and
// the Backspace that takes it back) at the end of a 1,000-character entry
// against the same at 20 characters, and both against the unmasked editor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "lib/core/cxFormats.h"
#include "lib/core/cxClasses.h"
#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxRegExpr.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/ui/forms.h"
#include "platform/win/message_loop.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/win/headless.h"

namespace {

using editors::TcxRegExpr;
using editors::TcxRegExprState;
using editors::TcxRegExprStates;
using rtl::String;

constexpr size_t kLongInput = 10000;
constexpr size_t kStdRegexInput = 1000;

struct MaskCase {
  std::string name;
  String mask;            // ours
  std::wstring stdRegex;  // the same language for std::wregex
  String input;           // up to kLongInput characters
  String shortInput;      // up to kStdRegexInput characters
};

String repeatTo(const std::vector<String>& AWords, size_t ALength) {
  String result;
  for (size_t i = 0; result.size() + AWords[i % AWords.size()].size() <= ALength; ++i)
    result += AWords[i % AWords.size()];
  return result;
}

std::wstring wide(const String& s) { return std::wstring(s.begin(), s.end()); }

String emailOf(size_t ALength) {
  const size_t part = (ALength - 5) / 2;
  return String(part, u'a') + u"@" + String(ALength - 5 - part, u'b') + u".org";
}

std::vector<MaskCase> makeCases() {
  std::vector<MaskCase> cases;
  cases.push_back({"date", u"\\d\\d/\\d\\d/\\d\\d\\d\\d", L"\\d\\d/\\d\\d/\\d\\d\\d\\d", u"12/05/2024", u"12/05/2024"});
  cases.push_back({"time", u"\\d\\d:\\d\\d(:\\d\\d)?", L"\\d\\d:\\d\\d(:\\d\\d)?", u"12:34:56", u"12:34:56"});
  cases.push_back({"phone", u"'('\\d\\d') '\\d{4,5}'-'\\d{4}", L"\\(\\d\\d\\) \\d{4,5}-\\d{4}", u"(11) 91234-5678",
                   u"(11) 91234-5678"});
  cases.push_back({"email", u"\\w+@\\w+\\.\\w+", L"\\w+@\\w+\\.\\w+", emailOf(kLongInput), emailOf(kStdRegexInput)});
  cases.push_back({"ip", u"(\\d{1,3}\\.){3}\\d{1,3}", L"(\\d{1,3}\\.){3}\\d{1,3}", u"192.168.100.200",
                   u"192.168.100.200"});
  {
    // 200 members, listed one by one.
    String members;
    std::vector<String> letters;
    for (int i = 0; i < 200; ++i) {
      members += static_cast<char16_t>(0x100 + i);
      letters.push_back(String(1, static_cast<char16_t>(0x100 + (i * 37) % 200)));
    }
    cases.push_back({"class200", u"[" + members + u"]+", wide(u"[" + members + u"]+"), repeatTo(letters, kLongInput),
                     repeatTo(letters, kStdRegexInput)});
  }
  {
    std::vector<String> words;
    String alternatives;
    for (int i = 0; i < 50; ++i) {
      String word{static_cast<char16_t>(u'a' + i % 26), static_cast<char16_t>(u'a' + (i * 7 + i / 26) % 26),
                  static_cast<char16_t>(u'A' + (i * 11) % 26)};
      words.push_back(word);
      alternatives += (i ? u"|" : u"") + word;
    }
    cases.push_back({"alt50", u"(" + alternatives + u")+", wide(u"(" + alternatives + u")+"),
                     repeatTo(words, kLongInput), repeatTo(words, kStdRegexInput)});
  }
  return cases;
}

void prepareSettings() {
  static win::headless::HeadlessScope screen;
  core::dxFormatSettings()->DateSeparator = u'/';
  core::dxFormatSettings()->TimeSeparator = u':';
}

const std::vector<MaskCase>& cases() {
  static const std::vector<MaskCase> all = [] {
    prepareSettings();
    return makeCases();
  }();
  return all;
}

void compileMask(TcxRegExpr& AExpr, const String& AMask) {
  const std::string utf8 = rtl::StringToUtf8(AMask);
  rtl::TBytesStream stream(rtl::TBytes(utf8.begin(), utf8.end()));
  AExpr.Compile(&stream);
}

// The floor: every state set the input can reach, numbered, with a table of
// steps over the input's characters.
struct Dfa {
  std::vector<int> table;  // state * alphabet + symbol -> state, -1 refused
  std::map<char16_t, int> symbols;
  std::vector<int> input;  // the input as symbol numbers
  int start = 0;

  Dfa(TcxRegExpr& AExpr, const String& AInput) {
    for (char16_t c : AInput) symbols.emplace(c, static_cast<int>(symbols.size()));
    const int alphabet = static_cast<int>(symbols.size());
    std::map<std::vector<TcxRegExprState*>, int> numbers;
    std::vector<TcxRegExprStates> sets;
    auto number = [&](const TcxRegExprStates& ASet) {
      std::vector<TcxRegExprState*> key(ASet.Items().begin(), ASet.Items().end());
      std::sort(key.begin(), key.end());
      auto [it, added] = numbers.emplace(key, static_cast<int>(sets.size()));
      if (added) sets.push_back(ASet);
      return it->second;
    };
    AExpr.Reset();
    start = number(AExpr.Automat()->CurrentStates());
    for (size_t s = 0; s < sets.size(); ++s) {
      table.resize((s + 1) * alphabet, -1);
      for (const auto& [c, k] : symbols) {
        char16_t token = c;
        TcxRegExprStates next = TcxRegExprStates(sets[s]).Next(token, false, false);
        table[s * alphabet + k] = next.Count() ? number(next) : -1;
      }
    }
    for (char16_t c : AInput) input.push_back(symbols[c]);
  }
};

void BM_Match(benchmark::State& state, const MaskCase* ACase, bool AShort) {
  TcxRegExpr expr;
  compileMask(expr, ACase->mask);
  const String& text = AShort ? ACase->shortInput : ACase->input;
  for (auto _ : state) {
    expr.Reset();
    for (char16_t c : text) {
      char16_t token = c;
      if (!expr.Next(token)) state.SkipWithError("refused");
    }
    if (!expr.IsFinal()) state.SkipWithError("not complete");
  }
  state.SetItemsProcessed(state.iterations() * text.size());
}

// The same typing on a freshly compiled expression: every step is walked,
// since the expression starts with no remembered steps.
void BM_MatchCold(benchmark::State& state, const MaskCase* ACase) {
  const String& text = ACase->input;
  for (auto _ : state) {
    state.PauseTiming();
    auto expr = std::make_unique<TcxRegExpr>();
    compileMask(*expr, ACase->mask);
    state.ResumeTiming();
    for (char16_t c : text) {
      char16_t token = c;
      if (!expr->Next(token)) state.SkipWithError("refused");
    }
    if (!expr->IsFinal()) state.SkipWithError("not complete");
    state.PauseTiming();
    expr.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * text.size());
}

void BM_Dfa(benchmark::State& state, const MaskCase* ACase) {
  TcxRegExpr expr;
  compileMask(expr, ACase->mask);
  const Dfa dfa(expr, ACase->input);
  const int alphabet = static_cast<int>(dfa.symbols.size());
  std::vector<int> history;
  history.reserve(16);
  for (auto _ : state) {
    history.clear();
    int current = dfa.start;
    for (int symbol : dfa.input) {
      const int next = dfa.table[current * alphabet + symbol];
      if (next < 0) state.SkipWithError("refused");
      history.push_back(current);
      current = next;
    }
    benchmark::DoNotOptimize(current);
    benchmark::DoNotOptimize(history.data());
  }
  state.SetItemsProcessed(state.iterations() * dfa.input.size());
}

void BM_StdRegex(benchmark::State& state, const MaskCase* ACase) {
  const std::wregex regex(ACase->stdRegex);
  const std::wstring text = wide(ACase->shortInput);
  for (auto _ : state)
    if (!std::regex_match(text, regex)) state.SkipWithError("no match");
  state.SetItemsProcessed(state.iterations() * text.size());
}

constexpr int kMasksCompiled = 1000;

void BM_CompileMasks(benchmark::State& state) {
  const auto& all = cases();
  for (auto _ : state)
    for (int i = 0; i < kMasksCompiled; ++i) {
      TcxRegExpr expr;
      compileMask(expr, all[i % all.size()].mask);
      benchmark::DoNotOptimize(expr.IsCompiled());
    }
}

void BM_ConstructStdRegex(benchmark::State& state) {
  const auto& all = cases();
  for (auto _ : state)
    for (int i = 0; i < kMasksCompiled; ++i) {
      std::wregex regex(all[i % all.size()].stdRegex);
      benchmark::DoNotOptimize(regex.mark_count());
    }
}

// One masked editor on a form of the headless screen, its entry ALength
// characters long and the caret at its end.
void BM_MaskEditTyping(benchmark::State& state, int ALength, bool AMasked) {
  win::headless::HeadlessScope screen;
  core::cxClassesUnitStart();
  lookandfeel::cxControlsSystemUnitStart();
  lookandfeel::cxLookAndFeelPaintersUnitStart();
  lookandfeel::cxLookAndFeelsUnitStart();
  editors::cxEditConstsUnitStart();
  editors::cxEditUtilsUnitStart();
  editors::cxEditUnitStart();
  {
    std::unique_ptr<ui::TForm> form(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 400, 100);
    form->Show();
    auto* edit = rtl::Create<editors::TcxMaskEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 300, 21);
    if (AMasked) {
      edit->ActiveProperties()->SetMaskKind(editors::TcxEditMaskKind::emkRegExprEx);
      edit->ActiveProperties()->SetEditMask(u"[a-z]+(-\\d+)?");
    }
    edit->SetText(String(size_t(ALength), u'a'));
    edit->SetFocus();
    win::headless::ProcessMessages();
    win::HWND inner = edit->InnerEdit()->Handle();
    win::SendMessageW(inner, win::WM_KEYDOWN, win::VK_END, 0);
    for (auto _ : state) {
      win::SendMessageW(inner, win::WM_CHAR, u'b', 0);
      win::SendMessageW(inner, win::WM_CHAR, 8, 0);
    }
    if (rtl::VarToStr(edit->GetDisplayValue()).size() != size_t(ALength)) state.SkipWithError("the entry changed");
    state.SetItemsProcessed(state.iterations() * 2);
  }
  editors::cxEditUnitStop();
  editors::cxEditUtilsUnitStop();
  editors::cxEditConstsUnitStop();
  lookandfeel::cxLookAndFeelsUnitStop();
  lookandfeel::cxLookAndFeelPaintersUnitStop();
  lookandfeel::cxControlsSystemUnitStop();
  core::cxClassesUnitStop();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::RatioPair> pairs;
  benchmark::RegisterBenchmark("mask_edit_key_at/20", BM_MaskEditTyping, 20, true);
  benchmark::RegisterBenchmark("mask_edit_key_at/1000", BM_MaskEditTyping, 1000, true);
  benchmark::RegisterBenchmark("plain_edit_key_at/20", BM_MaskEditTyping, 20, false);
  benchmark::RegisterBenchmark("plain_edit_key_at/1000", BM_MaskEditTyping, 1000, false);
  // Target: a key at 1,000 characters costs at most 3x one at 20 (>= 0.333).
  pairs.push_back({"x_typing 1000 vs 20", "mask_edit_key_at/20", "mask_edit_key_at/1000"});
  // The text editor's own keys at the same lengths, and the mask's share of
  // a key at 1,000 characters (the unmasked editor as the floor).
  pairs.push_back({"x_typing unmasked 1000 vs 20", "plain_edit_key_at/20", "plain_edit_key_at/1000"});
  pairs.push_back({"x_mask share at 1000", "plain_edit_key_at/1000", "mask_edit_key_at/1000"});
  for (const MaskCase& c : cases()) {
    benchmark::RegisterBenchmark(("dfa/" + c.name).c_str(), BM_Dfa, &c);
    benchmark::RegisterBenchmark(("match/" + c.name).c_str(), BM_Match, &c, false);
    benchmark::RegisterBenchmark(("std_regex/" + c.name).c_str(), BM_StdRegex, &c);
    pairs.push_back({"x_bare " + c.name, "dfa/" + c.name, "match/" + c.name});
    if (c.shortInput != c.input) {
      benchmark::RegisterBenchmark(("match_cold/" + c.name).c_str(), BM_MatchCold, &c);
      pairs.push_back({"x_bare cold " + c.name, "dfa/" + c.name, "match_cold/" + c.name});
      benchmark::RegisterBenchmark(("match_1k/" + c.name).c_str(), BM_Match, &c, true);
      pairs.push_back({"x_std_regex " + c.name, "std_regex/" + c.name, "match_1k/" + c.name});
    } else {
      pairs.push_back({"x_std_regex " + c.name, "std_regex/" + c.name, "match/" + c.name});
    }
  }
  benchmark::RegisterBenchmark("compile_1000_masks", BM_CompileMasks)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("std_regex_1000_masks", BM_ConstructStdRegex)->Unit(benchmark::kMillisecond);
  pairs.push_back({"x_std_regex compile", "std_regex_1000_masks", "compile_1000_masks"});
  return bench::RunWithRatios(argc, argv, pairs);
}
