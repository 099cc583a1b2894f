#pragma once
// The process-wide registry of tab painter classes: a style id, or a
// look-and-feel, names the class a tab strip draws with.
#include <vector>

#include "lib/lists/forward.h"
#include "platform/rtl/object.h"
#include "platform/ui/graphics.h"

namespace lookandfeel {
class TcxLookAndFeel;
}

namespace lists {

// The tab style a painter imitates.
enum class TTabStyle { tsTabs, tsButtons, tsFlatButtons };

// A painter class: its class-level answers, asked without an instance, and
// the way to make one. Each painter class keeps one static descriptor; a
// descendant names its parent and copies what it does not change.
struct TcxPCPainterClassInfo {
  const TcxPCPainterClassInfo* Parent = nullptr;
  const char* ClassName = "";
  TTabStyle StandardStyle = TTabStyle::tsTabs;
  int StyleID = -1;
  const char16_t* StyleName = u"";
  // Null: false.
  bool (*HasLookAndFeel)(lookandfeel::TcxLookAndFeel* ALookAndFeel) = nullptr;
  bool (*IsDefault)(lookandfeel::TcxLookAndFeel* ALookAndFeel) = nullptr;
  bool IsMainTabBoundWithClient = true;
  bool IsMultiSelectionAccepted = false;
  bool IsStandardStyle = false;
  bool IsTabPressable = false;
  // Null for an abstract class.
  TcxPCCustomPainter* (*Create)(TcxCustomTabControlViewInfo* AViewInfo) = nullptr;

  // The nine class-level questions.
  TTabStyle GetStandardStyle() const { return StandardStyle; }
  int GetStyleID() const { return StyleID; }
  const char16_t* GetStyleName() const { return StyleName; }
  bool GetHasLookAndFeel(lookandfeel::TcxLookAndFeel* ALookAndFeel) const {
    return HasLookAndFeel && ALookAndFeel && HasLookAndFeel(ALookAndFeel);
  }
  bool GetIsDefault(lookandfeel::TcxLookAndFeel* ALookAndFeel) const {
    return IsDefault && ALookAndFeel && IsDefault(ALookAndFeel);
  }
  bool InheritsFrom(const TcxPCPainterClassInfo* AClass) const;
};
using TcxPCPainterClass = const TcxPCPainterClassInfo*;

class TcxPCPaintersFactory : public rtl::TObject {
  RTL_CLASS(TcxPCPaintersFactory, rtl::TObject)

 public:
  TcxPCPainterClass GetPainterClass(int AStyleID) const;
  int GetStyleID(lookandfeel::TcxLookAndFeel* ALookAndFeel) const;
  // Raises EdxException without registered classes.
  int GetDefaultStyleID(lookandfeel::TcxLookAndFeel* ALookAndFeel) const;
  int GetPainterClassCount() const { return static_cast<int>(FPainterClassList.size()); }
  TcxPCPainterClass InternalGetPainterClass(int AIndex) const { return FPainterClassList.at(AIndex); }
  void RegisterPCPainterClass(TcxPCPainterClass APainterClass);
  void UnregisterPCPainterClass(TcxPCPainterClass APainterClass);
  [[noreturn]] static void OutError(const rtl::String& AMethodName, const rtl::String& AText);

 private:
  std::vector<TcxPCPainterClass> FPainterClassList;
};

void RegisterPCPainterClass(TcxPCPainterClass APainterClass);
// Frees the registry with its last class.
void UnregisterPCPainterClass(TcxPCPainterClass APainterClass);
// Null until the first registration.
TcxPCPaintersFactory* PaintersFactory();
// Frees the registry if it still exists (the unit's stop).
void cxPCPaintersFactoryFinalization();

// The system button face with 20 added to each channel (clamped), computed
// on first use and kept.
ui::TColor cxPCLightBrushColor();

}  // namespace lists
