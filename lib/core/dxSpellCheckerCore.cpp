/*
 * Keeps one list of change handlers for the whole process beside the installed checker.
 * SetSpellChecker stores the new pointer before SpellCheckerChanged walks the list, so a handler
 * that asks for the checker already gets the new one.
 */
#include "lib/core/dxSpellCheckerCore.h"

#include <algorithm>

namespace core {

void TdxSpellCheckerInstance::AddSpellCheckerChangedHandler(const rtl::TNotifyEvent& handler) {
  // An empty handler is refused, so the walk in SpellCheckerChanged has none to call.
  if (!handler) return;
  if (std::find(FSpellCheckerChanged.begin(), FSpellCheckerChanged.end(), handler) != FSpellCheckerChanged.end())
    return;
  FSpellCheckerChanged.push_back(handler);
}

void TdxSpellCheckerInstance::RemoveSpellCheckerChangedHandler(const rtl::TNotifyEvent& handler) {
  auto it = std::find(FSpellCheckerChanged.begin(), FSpellCheckerChanged.end(), handler);
  if (it != FSpellCheckerChanged.end()) FSpellCheckerChanged.erase(it);
}

void TdxSpellCheckerInstance::SpellCheckerChanged() {
  // A handler may add or remove handlers: the call walks a copy and skips
  // those gone by their turn.
  const std::vector<rtl::TNotifyEvent> handlers = FSpellCheckerChanged;
  for (const rtl::TNotifyEvent& handler : handlers) {
    if (std::find(FSpellCheckerChanged.begin(), FSpellCheckerChanged.end(), handler) == FSpellCheckerChanged.end())
      continue;
    handler(nullptr);
  }
}

void TdxSpellCheckerInstance::SetSpellChecker(IdxSpellChecker* AValue) {
  // Setting the pointer already held tells nobody.
  if (FISpellChecker == AValue) return;
  FISpellChecker = AValue;
  SpellCheckerChanged();
}

void TdxSpellCheckerInstance::Release() {
  // The handlers go first and the pointers are nulled directly, so no change event is sent.
  FSpellCheckerChanged.clear();
  FSpellCheckerChanged.shrink_to_fit();
  FISpellChecker = nullptr;
  FISpellChecker2 = nullptr;
  FISpellChecker3 = nullptr;
}

void dxSpellCheckerCoreFinalization() { TdxSpellCheckerInstance::Release(); }

}  // namespace core
