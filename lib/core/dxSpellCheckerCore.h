#pragma once
// The process-wide holder of the spell checker. No spell checker exists in
// this program, so every interface stays empty and editors that test for one
// do no spelling work (tests install one of their own).
#include <vector>

#include "platform/rtl/object.h"
#include "platform/ui/controls.h"

namespace core {

// The hooks an editor calls while it is edited: entering (with the control
// that holds the text), leaving or going away, and its keys.
class IdxSpellChecker {
 public:
  virtual void CheckStart(ui::TWinControl* AControl) = 0;
  virtual void CheckFinish() = 0;
  virtual void KeyDown(rtl::Word& AKey, ui::TShiftState AShift) = 0;
  virtual void KeyPress(rtl::Char& AKey) = 0;
  virtual void KeyUp(rtl::Word& AKey, ui::TShiftState AShift) = 0;

 protected:
  ~IdxSpellChecker() = default;
};
class IdxSpellChecker2 {
 protected:
  ~IdxSpellChecker2() = default;
};
class IdxSpellChecker3 {
 protected:
  ~IdxSpellChecker3() = default;
};

class TdxSpellCheckerInstance {
 public:
  static IdxSpellChecker* ISpellChecker() { return FISpellChecker; }
  static IdxSpellChecker2* ISpellChecker2() { return FISpellChecker2; }
  static IdxSpellChecker3* ISpellChecker3() { return FISpellChecker3; }
  // Installs a spell checker (null removes it); the change event follows.
  // The program installs none.
  static void SetSpellChecker(IdxSpellChecker* AValue);

  // The change event, told whenever the installed spell checker changes.
  // A handler equal to one present (same code and object) is not added again.
  static void AddSpellCheckerChangedHandler(const rtl::TNotifyEvent& handler);
  static void RemoveSpellCheckerChangedHandler(const rtl::TNotifyEvent& handler);
  static int SpellCheckerChangedHandlerCount() { return static_cast<int>(FSpellCheckerChanged.size()); }
  // Calls the handlers present when the call starts, in the order added; one
  // removed before its turn is not called.
  static void SpellCheckerChanged();

  // Releases the interfaces and the change event (the unit's stop).
  static void Release();

 private:
  static inline IdxSpellChecker* FISpellChecker = nullptr;
  static inline IdxSpellChecker2* FISpellChecker2 = nullptr;
  static inline IdxSpellChecker3* FISpellChecker3 = nullptr;
  static inline std::vector<rtl::TNotifyEvent> FSpellCheckerChanged;
};

void dxSpellCheckerCoreFinalization();

}  // namespace core
