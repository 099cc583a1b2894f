// The binary form of filter criteria from arbitrary bytes: reading either
// fails with the read error and leaves the criteria's previous tree, or
// gives a tree that writes and reads back to the same bytes, whose BETWEEN
// and IN conditions hold the arrays they compare with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lib/data/cxFilter.h"
#include "lib/data/cxVariants.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "tests/data/filter_test_criteria.h"

namespace {
using namespace filter_test;

std::string written(TcxFilterCriteria& c) {
  rtl::TMemoryStream s;
  c.WriteData(&s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

void checkArrays(TcxFilterCriteriaItemList* AList) {
  using K = TcxFilterOperatorKind;
  for (int i = 0; i < AList->Count(); ++i) {
    TcxCustomFilterCriteriaItem* item = AList->Items(i);
    if (item->GetIsItemList()) {
      checkArrays(static_cast<TcxFilterCriteriaItemList*>(item));
      continue;
    }
    auto* condition = static_cast<TcxFilterCriteriaItem*>(item);
    const K kind = condition->OperatorKind();
    const bool between = kind == K::foBetween || kind == K::foNotBetween;
    const bool inList = kind == K::foInList || kind == K::foNotInList;
    if (!between && !inList) continue;
    if (!rtl::VarIsArray(condition->Value())) std::abort();
    const Variant& v = condition->Value();
    if (between && rtl::VarArrayHighBound(v, 1) - rtl::VarArrayLowBound(v, 1) < 1) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Column a(1, u"A"), b(2, u"B"), nameless(3, u"");
  TestCriteria criteria(cxDataFilterVersion);
  criteria.columns = {&a, &b, &nameless};
  criteria.AddItem(nullptr, &a, TcxFilterOperatorKind::foBetween, VarBetweenArrayCreate(1, 5), u"1;5");
  const std::string before = written(criteria);
  rtl::TMemoryStream in;
  in.Write(data, static_cast<rtl::Int64>(size));
  in.SetPosition(0);
  try {
    criteria.ReadData(&in);
  } catch (const rtl::EReadError&) {
    if (written(criteria) != before) std::abort();
    return 0;
  }
  checkArrays(criteria.Root());
  rtl::TMemoryStream once, twice;
  criteria.WriteData(&once);
  TestCriteria copy(cxDataFilterVersion);
  copy.columns = criteria.columns;
  once.SetPosition(0);
  copy.ReadData(&once);
  copy.WriteData(&twice);
  if (!TcxFilterCriteria::StreamsEqual(&once, &twice)) std::abort();
  return 0;
}
