// The assigned values of the calculator, spin and currency editors: each
// has one flag of its own, which comes along only from values of its own
// kind and goes back to false with the defaults.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "lib/editors_ext/cxCalcEdit.h"
#include "lib/editors_ext/cxCurrencyEdit.h"
#include "lib/editors_ext/cxSpinEdit.h"
#include "tests/editors_ext/ext_editors_fixture.h"

namespace editors_ext::testing {
namespace {

// One editor kind's properties, their assigned values and the flag.
struct FlagKind {
  const char* name;
  std::function<editors::TcxCustomEditProperties*()> make;
  std::function<editors::TcxCustomEditPropertiesValues*(editors::TcxCustomEditProperties*)> values;
  std::function<bool(editors::TcxCustomEditProperties*)> flag;
  std::function<void(editors::TcxCustomEditProperties*, bool)> setFlag;
};

std::vector<FlagKind> flagKinds() {
  return {
      {"calc", [] { return rtl::Create<TcxCalcEditProperties>(nullptr); },
       [](editors::TcxCustomEditProperties* p) { return static_cast<TcxCalcEditProperties*>(p)->AssignedValues(); },
       [](editors::TcxCustomEditProperties* p) {
         return static_cast<TcxCalcEditProperties*>(p)->AssignedValues()->Precision();
       },
       [](editors::TcxCustomEditProperties* p, bool v) {
         static_cast<TcxCalcEditProperties*>(p)->AssignedValues()->SetPrecision(v);
       }},
      {"spin", [] { return rtl::Create<TcxSpinEditProperties>(nullptr); },
       [](editors::TcxCustomEditProperties* p) { return static_cast<TcxSpinEditProperties*>(p)->AssignedValues(); },
       [](editors::TcxCustomEditProperties* p) {
         return static_cast<TcxSpinEditProperties*>(p)->AssignedValues()->ValueType();
       },
       [](editors::TcxCustomEditProperties* p, bool v) {
         static_cast<TcxSpinEditProperties*>(p)->AssignedValues()->SetValueType(v);
       }},
      {"currency", [] { return rtl::Create<TcxCurrencyEditProperties>(nullptr); },
       [](editors::TcxCustomEditProperties* p) {
         return static_cast<TcxCurrencyEditProperties*>(p)->AssignedValues();
       },
       [](editors::TcxCustomEditProperties* p) {
         return static_cast<TcxCurrencyEditProperties*>(p)->AssignedValues()->DecimalPlaces();
       },
       [](editors::TcxCustomEditProperties* p, bool v) {
         static_cast<TcxCurrencyEditProperties*>(p)->AssignedValues()->SetDecimalPlaces(v);
       }},
  };
}

TEST(FlagEditPropertiesValues, TheFlagComesOnlyFromValuesOfItsOwnKind) {
  const std::vector<FlagKind> kinds = flagKinds();
  for (const FlagKind& target : kinds)
    for (const FlagKind& source : kinds) {
      SCOPED_TRACE(std::string(source.name) + " into " + target.name);
      Owned<editors::TcxCustomEditProperties> to(target.make());
      Owned<editors::TcxCustomEditProperties> from(source.make());
      source.setFlag(from.get(), true);
      target.values(to.get())->Assign(source.values(from.get()));
      EXPECT_EQ(target.flag(to.get()), &target == &source);
      // A set flag is kept when values of another kind come in, and cleared
      // by values of its own kind that do not have it.
      source.setFlag(from.get(), false);
      target.setFlag(to.get(), true);
      target.values(to.get())->Assign(source.values(from.get()));
      EXPECT_EQ(target.flag(to.get()), &target != &source);
    }
}

TEST(FlagEditPropertiesValues, DefaultsClearTheFlag) {
  for (const FlagKind& kind : flagKinds()) {
    SCOPED_TRACE(kind.name);
    Owned<editors::TcxCustomEditProperties> p(kind.make());
    EXPECT_FALSE(kind.flag(p.get()));
    kind.setFlag(p.get(), true);
    EXPECT_TRUE(kind.flag(p.get()));
    kind.values(p.get())->RestoreDefaults();
    EXPECT_FALSE(kind.flag(p.get()));
  }
}

}  // namespace
}  // namespace editors_ext::testing
