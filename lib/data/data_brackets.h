#pragma once
// Scope guards for the controller's brackets: the closing call runs however
// the scope is left. A close that raises after a clean scope propagates; one
// that raises while an exception is already unwinding is dropped, so the
// first failure is the one the caller sees.
#include "platform/rtl/scoped.h"

namespace data {

template <class T, void (T::*Begin)(), void (T::*End)()>
class BracketScope {
 public:
  explicit BracketScope(T& target) : close_(((target.*Begin)(), Close{&target})) {}

 private:
  struct Close {
    T* target;
    void operator()() const { (target->*End)(); }
  };
  rtl::ScopeClose<Close> close_;
};

}  // namespace data
