// The find panel's search text from arbitrary bytes (one character per
// byte): splitting ends, makes no empty condition, counts every condition
// under its operation, and the filter built from it evaluates.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataFilter.h"
#include "lib/data/cxDataStorage.h"
#include "tests/data/data_controller_support.h"
#include "fuzz/plain_schedule.h"

namespace {
// Recounts the conditions from the items themselves, so a counter that drifted from the list
// aborts the run.
void checkConditions(const data::TcxDataFindFilterCriteriaConditions& c) {
  using Op = data::TcxDataFindFilterCriteriaConditionOperation;
  // Indexed by the operation's enum value, so those values must stay within 0 to 2; another
  // operation needs a larger array and a place in the loop below.
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < c.Count(); ++i) {
    if (c.Items(i).FText.empty()) std::abort();
    ++counts[static_cast<int>(c.Items(i).FOperation)];
  }
  for (Op op : {Op::ffcoOr, Op::ffcoAnd, Op::ffcoNot})
    if (counts[static_cast<int>(op)] != c.Counter(op)) std::abort();
}
}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rtl::String text;
  // A byte widens to one UTF-16 unit: 0xE9 becomes U+00E9, and nothing above U+00FF, so no
  // surrogate, is reached.
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);
  data::TcxDataFindFilterCriteriaConditions conditions;
  conditions.Refresh(text, true);
  checkConditions(conditions);

  // Declared before the controller, so it is destroyed after it.
  rtl::TComponent owner(nullptr);
  data_test::TestController controller(&owner);
  controller.addItem(data::TcxStringValueType::Instance());
  const int r = controller.AppendRecord();
  controller.SetValue(r, 0, rtl::Variant(u"Joanne \"x\" 50% +a -b"));
  data::TcxDataFindFilterCriteria* find = controller.FindFilterCriteria();
  find->AddItem(0);
  // Both passes share one criteria object, so the second switches syntax with the first pass's
  // text still set.
  for (bool extended : {false, true}) {
    find->SetUseExtendedSyntax(extended);
    find->SetText(text);
    (void)find->FilterRecord(r);
    rtl::String found;
    (void)find->GetTextStartPosition(r, 0, found);
  }
  return 0;
}
