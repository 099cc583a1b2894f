#pragma once
// The editors' own failure: raised for misuse of an editor or of one of its
// engines (a mask expression that is not compiled, an unacceptable
// repository item).
#include "platform/rtl/except.h"

namespace editors {

class EcxEditError : public rtl::Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EcxEditError"; }
};

}  // namespace editors
