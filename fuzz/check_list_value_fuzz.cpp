// Edit values from untrusted bytes set on a check list box. The first byte
// chooses the format, the second the number of items (0-100); then values
// follow, each a kind byte: a text (a length byte and UTF-8), a 64-bit
// integer, Null or Unassigned. Setting a value never crashes; one that does
// not decode unchecks every item; the states of one that does, encoded and
// set again, stay the same. The integer format refuses more than 64 items
// and keeps the format it had.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/core/dxCore.h"
#include "lib/lists/cxCheckListBox.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/win/headless.h"
#include "fuzz/plain_schedule.h"

namespace {

using lists::TcxCheckListBox;
using lookandfeel::TcxCheckBoxState;
using F = lists::TcxCheckStatesValueFormat;

void require(bool AHolds) {
  if (!AHolds) std::abort();
}

struct CheckListFuzzHost {
  ui::TForm* form = nullptr;
  TcxCheckListBox* list = nullptr;
};

CheckListFuzzHost& host() {
  static CheckListFuzzHost result = [] {
    static win::headless::HeadlessScope screen;
    static rtl::TestClockScope clock(1707912000000);
    lookandfeel::cxLookAndFeelPaintersUnitStart();
    lookandfeel::cxLookAndFeelsUnitStart();
    core::dxCoreInitialization();
    ui::Application->Initialize();
    CheckListFuzzHost h;
    h.form = rtl::Create<ui::TForm>(nullptr);
    h.form->SetBounds(0, 0, 300, 300);
    h.list = rtl::Create<TcxCheckListBox>(h.form);
    h.list->SetParent(h.form);
    h.list->SetBounds(5, 5, 200, 200);
    h.form->Show();
    return h;
  }();
  return result;
}

// The custom format: one digit per item, written and read by the events.
void checkListFuzzToValue(rtl::TObject*, const lists::TcxCheckStates& AStates, rtl::Variant& AValue) {
  rtl::String text;
  for (TcxCheckBoxState state : AStates) text += char16_t(u'0' + int(state));
  AValue = rtl::Variant(text);
}

void checkListFuzzToStates(rtl::TObject*, const rtl::Variant& AValue, lists::TcxCheckStates& AStates) {
  if (!rtl::VarIsStr(AValue)) return;
  const rtl::String text = rtl::VarToStr(AValue);
  for (std::size_t i = 0; i < text.size() && i < AStates.size(); ++i)
    if (text[i] >= u'0' && text[i] <= u'2') AStates[i] = TcxCheckBoxState(text[i] - u'0');
}

}  // namespace

FUZZ_PREFER_PLAIN_SCHEDULE_LEAKS_AT_EXIT

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  TcxCheckListBox* list = host().list;
  const auto format = F(data[0] % 5);
  const int count = data[1] % 101;

  // A fresh list in a format that takes any count, then the format asked for.
  list->SetOnCheckStatesToEditValue({});
  list->SetOnEditValueToCheckStates({});
  list->SetEditValueFormat(F::cvfStatesString);
  list->Clear();
  list->SetEditValue(rtl::Variant());
  list->Items()->BeginUpdate();
  for (int i = 0; i < count; ++i)
    list->Items()->Add()->SetText(u"c" + rtl::IntToStr(i) + (i % 3 == 0 ? u":;," : u""));
  list->Items()->EndUpdate();
  require(list->Count() == count);
  if (format == F::cvfCustom) {
    list->SetOnCheckStatesToEditValue(lists::TcxCheckStatesToEditValueEvent::fromFunction(&checkListFuzzToValue));
    list->SetOnEditValueToCheckStates(lists::TcxEditValueToCheckStatesEvent::fromFunction(&checkListFuzzToStates));
  }
  try {
    list->SetEditValueFormat(format);
    require(!(format == F::cvfInteger && count > 64));
  } catch (const core::EdxException&) {
    require(format == F::cvfInteger && count > 64);
    require(list->EditValueFormat() == F::cvfStatesString);
  }
  const F actual = list->EditValueFormat();

  std::size_t pos = 2;
  while (pos < size) {
    const std::uint8_t kind = data[pos++] % 4;
    rtl::Variant value;
    if (kind == 0) {
      const std::size_t length = pos < size ? data[pos++] : 0;
      const std::size_t take = std::min(length, size - pos);
      value = rtl::Variant(rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + pos), take)));
      pos += take;
    } else if (kind == 1) {
      rtl::Int64 n = 0;
      for (int i = 0; i < 8 && pos < size; ++i) n = (n << 8) | data[pos++];
      value = rtl::Variant(static_cast<long long>(n));
    } else if (kind == 2) {
      value = rtl::Null();
    }
    list->SetEditValue(value);
    const lists::TcxCheckStates states = list->GetCheckStates();
    require(int(states.size()) == count);
    if (actual != F::cvfCustom) {
      lists::TcxCheckStates decoded;
      if (!editors_ext::CalculateCheckStates(value, list->Items(), actual, decoded)) {
        for (TcxCheckBoxState state : states) require(state == TcxCheckBoxState::cbsUnchecked);
        continue;
      }
      require(decoded == states);
    }
    // Encoded and set again: the same states.
    rtl::Variant again;
    if (actual == F::cvfCustom)
      checkListFuzzToValue(nullptr, states, again);
    else
      again = editors_ext::CalculateCheckStatesValue(states, list->Items(), actual);
    list->SetEditValue(again);
    require(list->GetCheckStates() == states);
  }
  return 0;
}
