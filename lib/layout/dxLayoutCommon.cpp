#include "lib/layout/dxLayoutCommon.h"

#include <cstdint>
#include <map>

#include "platform/gdi/objects.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"

namespace layout {

IdxLayoutDesignTimeHelper* dxLayoutDesignTimeHelper = nullptr;

namespace {

// Where the last numbered search of a base name stopped, valid while the
// owner's name stamp is the one seen then (stamps are unique to an owner,
// so a match also says it is the same owner).
struct LayoutCommonNameHint {
  std::uint64_t generation = 0;
  int next = 1;
};
std::map<String, LayoutCommonNameHint>& layoutCommonNameHints() {
  static std::map<String, LayoutCommonNameHint> hints;
  return hints;
}

}  // namespace

ui::TColor GetHotTrackColor() { return static_cast<ui::TColor>(gdi::GetSysColor(gdi::COLOR_HOTLIGHT)); }

void SetComponentName(rtl::TComponent* AComponent, const String& ABaseName) {
  rtl::TComponent* owner = AComponent->Owner();
  if (!owner) {
    AComponent->SetName(ABaseName);
    return;
  }
  LayoutCommonNameHint& hint = layoutCommonNameHints()[rtl::UpperCase(ABaseName)];
  int number = hint.generation == owner->NameGeneration() ? hint.next : 1;
  String candidate = ABaseName + rtl::IntToStr(number);
  while (owner->FindComponent(candidate)) candidate = ABaseName + rtl::IntToStr(++number);
  const bool hadName = !AComponent->Name().empty();
  AComponent->SetName(candidate);
  // A component without a name takes one and frees none; one that had a
  // name may have freed a lower number, so the next search starts over.
  hint.generation = hadName ? 0 : owner->NameGeneration();
  hint.next = number + 1;
}

void dxLayoutCommonUnitStart() {}

void dxLayoutCommonUnitStop() {
  dxLayoutDesignTimeHelper = nullptr;
  layoutCommonNameHints().clear();
}

}  // namespace layout
