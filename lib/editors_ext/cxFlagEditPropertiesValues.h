#pragma once
// The assigned values of a text editor's properties with one flag more of
// their own (the calculator's precision, the spin editor's value type, the
// currency editor's decimal places): the flag is assigned from values of
// the same kind, restored to false, and a change of it notifies.
#include "lib/editors/cxTextEdit.h"

namespace editors_ext {

class TcxFlagEditPropertiesValues : public editors::TcxTextEditPropertiesValues {
  RTL_CLASS(TcxFlagEditPropertiesValues, editors::TcxTextEditPropertiesValues)

 public:
  using editors::TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  // The flag comes along only from values of this object's own class (or
  // one derived from it).
  void Assign(rtl::TPersistent* Source) override;
  void RestoreDefaults() override;

 protected:
  bool Flag() const { return FFlag; }
  void SetFlag(bool Value);

 private:
  bool FFlag = false;
};

}  // namespace editors_ext
