#pragma once
// The data the row view is shown with in goldens, the X11 program and the
// bench: items of four kinds in turn (integer, real, text of 8 to 16
// letters, date), their values from a fixed rule of the row.
#include <string>

#include "lib/grid/cxGridCustomTableView.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace grid_test {

inline constexpr int kRowWorldWidth = 360;
inline constexpr int kRowWorldHeight = 200;

// The value of row ARow in an item of kind AKind (0 integer, 1 real, 2 text, 3 date).
inline rtl::Variant RowWorldValue(int ARow, int AKind) {
  switch (AKind % 4) {
    case 0:
      return rtl::Variant(ARow);
    case 1:
      return rtl::Variant((ARow % 100000) * 1.25 + 0.5);
    case 2: {
      const int length = 8 + ARow % 9;
      std::string text(static_cast<size_t>(length), 'a');
      static const char kConsonants[] = "bcdfglmnprstv";
      static const char kVowels[] = "aeiou";
      for (int k = 0; k < length; ++k)
        text[static_cast<size_t>(k)] = k % 2 == 0 ? kConsonants[(ARow * 7 + k * 3) % 13] : kVowels[(ARow * 3 + k) % 5];
      text[0] = static_cast<char>(text[0] - 'a' + 'A');
      return rtl::Variant(rtl::S(text));
    }
    default:
      return rtl::VarFromDateTime(rtl::EncodeDate(2020, 1, 1) + ARow % 3650);
  }
}

inline data::TcxValueTypeClass RowWorldValueType(int AKind) {
  switch (AKind % 4) {
    case 0: return data::TcxIntegerValueType::Instance();
    case 1: return data::TcxFloatValueType::Instance();
    case 2: return data::TcxStringValueType::Instance();
    default: return data::TcxDateTimeValueType::Instance();
  }
}

// AItems items AWidth pixels wide over ARecords records.
inline void FillRowWorld(grid::TcxCustomGridTableView* AView, int ARecords, int AItems, int AWidth) {
  for (int i = 0; i < AItems; ++i) {
    grid::TcxCustomGridTableItem* item = AView->CreateItem();
    item->DataBinding()->SetValueTypeClass(RowWorldValueType(i));
    item->SetWidth(AWidth);
  }
  auto* dc = static_cast<data::TcxDataController*>(AView->DataController());
  dc->BeginUpdate();
  dc->SetRecordCount(ARecords);
  for (int r = 0; r < ARecords; ++r)
    for (int i = 0; i < AItems; ++i) dc->SetValue(r, i, RowWorldValue(r, i));
  dc->EndUpdate();
}

}  // namespace grid_test
