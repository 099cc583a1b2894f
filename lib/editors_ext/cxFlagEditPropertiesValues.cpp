/*
 * Extends the text editor's assigned values by one flag that is assigned, reset and reported along
 * with the inherited ones.
 */
#include "lib/editors_ext/cxFlagEditPropertiesValues.h"

#include "platform/rtl/scoped.h"

namespace editors_ext {

void TcxFlagEditPropertiesValues::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxFlagEditPropertiesValues*>(Source);
  if (source && source->InheritsFrom(ClassType())) {
    // Puts the inherited values and the flag into one update.
    rtl::UpdateScope done(*this);
    editors::TcxTextEditPropertiesValues::Assign(Source);
    SetFlag(source->FFlag);
    return;
  }
  editors::TcxTextEditPropertiesValues::Assign(Source);
}

void TcxFlagEditPropertiesValues::RestoreDefaults() {
  rtl::UpdateScope done(*this);
  editors::TcxTextEditPropertiesValues::RestoreDefaults();
  SetFlag(false);
}

void TcxFlagEditPropertiesValues::SetFlag(bool Value) {
  // An unchanged flag returns before Changed, so setting it again notifies nobody.
  if (FFlag == Value) return;
  FFlag = Value;
  Changed();
}

}  // namespace editors_ext
