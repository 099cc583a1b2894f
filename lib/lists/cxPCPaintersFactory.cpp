/*
 * Keeps an ordered, process-wide list of painter class descriptors and finds the style that fits a
 * style id or a look-and-feel. The free RegisterPCPainterClass creates the registry on demand, and
 * the free UnregisterPCPainterClass destroys it once the list is empty, so a pointer from
 * PaintersFactory must not be kept across an unregistration. Registration order matters: id
 * lookups start at the oldest class, look-and-feel lookups at the newest. The list holds plain
 * pointers and does not own the descriptors.
 */
#include "lib/lists/cxPCPaintersFactory.h"

#include <algorithm>

#include "lib/core/dxCore.h"
#include "lib/lists/cxPCConsts.h"
#include "platform/ui/colors.h"

namespace lists {

namespace {
TcxPCPaintersFactory* gPaintersFactory = nullptr;
}  // namespace

bool TcxPCPainterClassInfo::InheritsFrom(const TcxPCPainterClassInfo* AClass) const {
  // Starts at this descriptor, so a class also inherits from itself; identity is the descriptor's
  // address, not its name.
  for (const TcxPCPainterClassInfo* c = this; c; c = c->Parent)
    if (c == AClass) return true;
  return false;
}

TcxPCPainterClass TcxPCPaintersFactory::GetPainterClass(int AStyleID) const {
  for (TcxPCPainterClass c : FPainterClassList)
    if (c->GetStyleID() == AStyleID) return c;
  return nullptr;
}

int TcxPCPaintersFactory::GetStyleID(lookandfeel::TcxLookAndFeel* ALookAndFeel) const {
  for (auto it = FPainterClassList.rbegin(); it != FPainterClassList.rend(); ++it)
    if ((*it)->GetHasLookAndFeel(ALookAndFeel)) return (*it)->GetStyleID();
  return -1;
}

int TcxPCPaintersFactory::GetDefaultStyleID(lookandfeel::TcxLookAndFeel* ALookAndFeel) const {
  if (FPainterClassList.empty())
    OutError(u"GetDefaultStyleID", core::cxGetResourceString(&scxPCNoRegisteredStyles));
  // The fallback when no class claims to be the default, as with a null look-and-feel: the class
  // registered first.
  int result = FPainterClassList.front()->GetStyleID();
  for (auto it = FPainterClassList.rbegin(); it != FPainterClassList.rend(); ++it)
    if ((*it)->GetIsDefault(ALookAndFeel)) return (*it)->GetStyleID();
  return result;
}

void TcxPCPaintersFactory::RegisterPCPainterClass(TcxPCPainterClass APainterClass) {
  if (!APainterClass) return;
  if (std::find(FPainterClassList.begin(), FPainterClassList.end(), APainterClass) == FPainterClassList.end())
    FPainterClassList.push_back(APainterClass);
}

void TcxPCPaintersFactory::UnregisterPCPainterClass(TcxPCPainterClass APainterClass) {
  FPainterClassList.erase(std::remove(FPainterClassList.begin(), FPainterClassList.end(), APainterClass),
                          FPainterClassList.end());
}

void TcxPCPaintersFactory::OutError(const rtl::String& AMethodName, const rtl::String& AText) {
  throw core::EdxException(u"TcxPCPaintersFactory." + AMethodName + u": " + AText);
}

void RegisterPCPainterClass(TcxPCPainterClass APainterClass) {
  if (!gPaintersFactory) gPaintersFactory = rtl::Create<TcxPCPaintersFactory>();
  gPaintersFactory->RegisterPCPainterClass(APainterClass);
}

void UnregisterPCPainterClass(TcxPCPainterClass APainterClass) {
  if (!gPaintersFactory) return;
  gPaintersFactory->UnregisterPCPainterClass(APainterClass);
  if (gPaintersFactory->GetPainterClassCount() == 0) cxPCPaintersFactoryFinalization();
}

TcxPCPaintersFactory* PaintersFactory() { return gPaintersFactory; }

void cxPCPaintersFactoryFinalization() {
  TcxPCPaintersFactory* factory = gPaintersFactory;
  // Cleared before Free, so that PaintersFactory already answers null while the object is being
  // destroyed.
  gPaintersFactory = nullptr;
  if (factory) factory->Free();
}

ui::TColor cxPCLightBrushColor() {
  static const ui::TColor color = [] {
    const gdi::COLORREF face = ui::ColorToRGB(ui::clBtnFace);
    // 240 + 20 = 260 is held at 255; without the clamp the ninth bit would spill into the
    // neighbouring channel when the three are joined.
    auto channel = [&](int shift) { return std::min(255, static_cast<int>((face >> shift) & 0xFF) + 20); };
    return ui::TColor(static_cast<std::uint32_t>(channel(0) | (channel(8) << 8) | (channel(16) << 16)));
  }();
  return color;
}

}  // namespace lists
