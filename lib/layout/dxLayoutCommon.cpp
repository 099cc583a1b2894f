#include "lib/layout/dxLayoutCommon.h"

#include <cstdint>
#include <map>

#include "platform/gdi/objects.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"

namespace layout {

IdxLayoutDesignTimeHelper* dxLayoutDesignTimeHelper = nullptr;

namespace {

// Where the last numbered search of a base name stopped, valid while the
// owner's name stamp is the one seen then (stamps are unique to an owner,
// so a match also says it is the same owner). Bases are kept as written: a
// base in other letters only starts its own search, which is still right.
struct LayoutCommonNameHint {
  std::uint64_t generation = 0;
  int next = 1;
};
struct LayoutCommonNameHints {
  std::map<String, LayoutCommonNameHint> byBase;
  // The base of the last call: a layout names many items of one kind in a row.
  const String* lastBase = nullptr;
  LayoutCommonNameHint* lastHint = nullptr;
};
LayoutCommonNameHints& layoutCommonNameHints() {
  static LayoutCommonNameHints hints;
  return hints;
}
LayoutCommonNameHint& layoutCommonNameHint(const String& ABaseName) {
  LayoutCommonNameHints& hints = layoutCommonNameHints();
  if (hints.lastBase && *hints.lastBase == ABaseName) return *hints.lastHint;
  auto it = hints.byBase.try_emplace(ABaseName).first;
  hints.lastBase = &it->first;
  hints.lastHint = &it->second;
  return it->second;
}

}  // namespace

ui::TColor GetHotTrackColor() { return static_cast<ui::TColor>(gdi::GetSysColor(gdi::COLOR_HOTLIGHT)); }

void SetComponentName(rtl::TComponent* AComponent, const String& ABaseName) {
  rtl::TComponent* owner = AComponent->Owner();
  if (!owner) {
    AComponent->SetName(ABaseName);
    return;
  }
  LayoutCommonNameHint& hint = layoutCommonNameHint(ABaseName);
  const bool hadName = !AComponent->Name().empty();
  const bool resumed = hint.generation == owner->NameGeneration();
  int number = resumed ? hint.next : 1;
  String candidate = ABaseName + rtl::IntToStr(number);
  bool named = false;
  // Resumed, the number is free unless a name was given by other hands
  // since: the owner's own check in SetName answers that without a second
  // look-up here.
  if (resumed && !hadName) {
    try {
      AComponent->SetName(candidate);
      named = true;
    } catch (const rtl::EComponentError&) {
      if (AComponent->Name() == candidate) named = true;
    }
    if (!named) candidate = ABaseName + rtl::IntToStr(++number);
  }
  if (!named) {
    while (owner->FindComponent(candidate)) candidate = ABaseName + rtl::IntToStr(++number);
    AComponent->SetName(candidate);
  }
  // A component without a name takes one and frees none; one that had a
  // name may have freed a lower number, so the next search starts over.
  hint.generation = hadName ? 0 : owner->NameGeneration();
  hint.next = number + 1;
}

void dxLayoutCommonUnitStart() {}

void dxLayoutCommonUnitStop() {
  dxLayoutDesignTimeHelper = nullptr;
  LayoutCommonNameHints& hints = layoutCommonNameHints();
  hints.byBase.clear();
  hints.lastBase = nullptr;
  hints.lastHint = nullptr;
}

}  // namespace layout
