// Best fit of an item with an editor: each record of the range is measured
// by the editor's view data as its cell draws it (the value, or the display
// text when the editor shows texts), without making a record unless a
// handler needs one; the editor's constant part (buttons, margins) and its
// minimum content width are added once.
#include <algorithm>
#include <memory>

#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridCustomTableView.h"

namespace grid {

int TcxCustomGridTableItem::CalculateEditorBestFitWidth(core::TcxCanvas* ACanvas,
                                                        editors::TcxCustomEditProperties* AProperties, int AFirst,
                                                        int ALast) {
  data::TcxCustomDataController* dc = DataController();
  const bool byValue = AProperties->GetEditValueSource(false) == data::TcxDataEditValueSource::evsValue;
  const bool needsRecord = static_cast<bool>(FOnGetDisplayText) || static_cast<bool>(FOnGetProperties) ||
                           static_cast<bool>(FOnValidateDrawValue);
  const int groupingCount = dc->GetGroupingItemCount();
  editors::TcxCustomEditStyle* style = GetCellStyle();
  int widest = 0;
  ui::TSize constant{}, minContent{};
  {
    std::unique_ptr<editors::TcxCustomEditViewData> data(AProperties->CreateViewData(style, true));
    core::TcxViewParams params;
    FStyles->GetContentParams(nullptr, params);
    InitStyle(style, params);
    editors::TcxEditSizeProperties size;
    editors::TcxEditValidateInfo validation;
    data->InplaceEditParams.Position = {this, -1};
    for (int row = AFirst; row <= ALast; ++row) {
      const data::TcxRowInfo info = dc->GetRowInfo(row);
      // Group rows show no cell of the item.
      if (info.Level < groupingCount) continue;
      rtl::Variant value;
      editors::TcxCustomEditViewData* measuring = data.get();
      std::unique_ptr<editors::TcxCustomEditViewData> own;
      TcxCustomGridRecord* record = nullptr;
      if (needsRecord) {
        record = FGridView->ViewData()->GetRecord(row);
        editors::TcxCustomEditProperties* properties = GetProperties(record);
        if (properties && properties != AProperties) {
          own.reset(properties->CreateViewData(style, true));
          measuring = own.get();
        }
        const bool textShown =
            !properties ||
            properties->GetEditValueSource(false) != data::TcxDataEditValueSource::evsValue ||
            static_cast<bool>(FOnGetDisplayText);
        if (textShown) {
          String text = properties ? properties->GetDisplayText(dc->GetRowValue(info, FIndex), true)
                                   : dc->GetRowDisplayText(info, FIndex);
          DoGetDisplayText(record, text);
          value = rtl::Variant(text);
        } else {
          value = dc->GetRowValue(info, FIndex);
        }
      } else {
        value = byValue ? dc->GetRowValue(info, FIndex) : rtl::Variant(dc->GetRowDisplayText(info, FIndex));
      }
      measuring->InplaceEditParams.Position.RecordIndex = info.RecordIndex;
      // A value the handler marks as an error is drawn with the error icon.
      validation.Reset();
      if (record) DoValidateDrawValue(record, value, &validation);
      widest = std::max(widest, measuring->GetEditContentSize(ACanvas, value, size, &validation).cx);
    }
    data->InplaceEditParams.Position.RecordIndex = -1;
    constant = data->GetEditConstantPartSize(ACanvas, size, minContent);
  }
  const int width = std::max(widest, static_cast<int>(minContent.cx)) + constant.cx;
  return width == 0 ? 0 : width + 2;
}

}  // namespace grid
