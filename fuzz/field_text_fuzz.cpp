// Text typed or pasted into data-aware fields: a memory dataset with a field
// of each kind a form binds to, made once; every input edits its one
// record and cancels. The first byte picks the field; the rest is the text
// (UTF-8).
// Promises checked: a text is taken or refused with the library's error;
// the text a field then shows is taken back and shows the same, except that
// a date and time within a second after midnight shows "00:00:00" and,
// taken back, is midnight itself, which the "c" format shows without its
// time; that text is then taken back and shows the same; no other exception
// escapes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace {

struct FieldTextFuzzKind {
  const char16_t* name;
  db::TFieldType type;
  int size;
};

const FieldTextFuzzKind kFieldTextFuzzKinds[] = {
    {u"S", db::ftString, 8},     {u"W", db::ftWideString, 8}, {u"SI", db::ftSmallint, 0}, {u"I", db::ftInteger, 0},
    {u"L", db::ftLargeint, 0},   {u"WD", db::ftWord, 0},       {u"BY", db::ftByte, 0},     {u"SH", db::ftShortint, 0},
    {u"LW", db::ftLongWord, 0},  {u"F", db::ftFloat, 0},       {u"C", db::ftCurrency, 0},  {u"BCD", db::ftBCD, 2},
    {u"FMT", db::ftFMTBcd, 4},   {u"BO", db::ftBoolean, 0},    {u"D", db::ftDate, 0},      {u"T", db::ftTime, 0},
    {u"DT", db::ftDateTime, 0},  {u"TS", db::ftTimeStamp, 0},  {u"M", db::ftMemo, 0},      {u"G", db::ftGuid, 38},
    {u"SG", db::ftSingle, 0},    {u"EX", db::ftExtended, 0},   {u"FC", db::ftFixedChar, 4}, {u"WM", db::ftWideMemo, 0},
};

db::TCustomMemDataSet* fieldTextFuzzDataSet() {
  static db::TCustomMemDataSet* ds = [] {
    auto* d = new db::TCustomMemDataSet(nullptr);
    for (const FieldTextFuzzKind& k : kFieldTextFuzzKinds) d->FieldDefs()->Add(k.name, k.type, k.size);
    d->CreateDataSet();
    d->Append();
    d->Post();
    return d;
  }();
  return ds;
}

void fieldTextFuzzRequire(bool AHolds) {
  if (!AHolds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fieldTextFuzzDataSet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  db::TCustomMemDataSet* ds = fieldTextFuzzDataSet();
  db::TField* field = ds->Fields()->Fields(data[0] % std::size(kFieldTextFuzzKinds));
  const rtl::String text = rtl::Utf8ToString(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  ds->Edit();
  try {
    try {
      field->SetAsString(text);
    } catch (const rtl::Exception&) {
      // Refused: not a value of this kind, or out of its range.
      ds->Cancel();
      return 0;
    }
    const rtl::String shown = field->AsString();
    field->SetAsString(shown);
    const rtl::String again = field->AsString();
    if (again != shown) {
      // Only the midnight case may differ: the same date, its zero time left out.
      const auto* dateTime = dynamic_cast<const db::TDateTimeField*>(field);
      fieldTextFuzzRequire(dateTime != nullptr &&
                           shown.size() > again.size() && shown.compare(0, again.size(), again) == 0 &&
                           shown[again.size()] == u' ' && field->AsDateTime() == std::trunc(field->AsDateTime()));
      field->SetAsString(again);
      fieldTextFuzzRequire(field->AsString() == again);
    }
  } catch (const rtl::Exception&) {
    std::abort();  // the field's own text refused
  }
  ds->Cancel();
  return 0;
}
