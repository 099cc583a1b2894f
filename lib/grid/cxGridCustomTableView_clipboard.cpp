// The record-based view's copy of rows to the clipboard as plain text.
#include <vector>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridCustomTableView.h"
#include "platform/ui/clipbrd.h"
#include "platform/win/constants.h"

namespace grid {

namespace {

// A NUL would end the text for every reader of the clipboard and lose the
// rows after it, so it goes over as a space. TAB, CR and LF inside a field
// stay: readers take the text as plain tab-separated lines.
void appendClipboardField(String& AText, const String& AField) {
  const size_t start = AText.size();
  AText += AField;
  for (size_t i = start; i < AText.size(); ++i)
    if (AText[i] == u'\0') AText[i] = u' ';
}

}  // namespace

void TcxCustomGridTableView::GetItemsListForClipboard(std::vector<TcxCustomGridTableItem*>& AItems,
                                                      bool /*ACopyAll*/) {
  AItems.reserve(AItems.size() + static_cast<size_t>(VisibleItemCount()));
  for (int i = 0; i < VisibleItemCount(); ++i) AItems.push_back(VisibleItems(i));
}

String TcxCustomGridTableView::GetClipboardText(bool ACopyAll) {
  std::vector<TcxCustomGridTableItem*> items;
  GetItemsListForClipboard(items, ACopyAll);
  String text;
  if (OptionsBehavior()->CopyCaptionsToClipboard()) {
    for (TcxCustomGridTableItem* item : items) {
      appendClipboardField(text, item->AlternateCaption());
      text += u'\t';
    }
    if (!items.empty()) text.pop_back();
    text += u"\r\n";
  }
  data::TcxCustomDataController* dc = DataController();
  std::vector<int> itemIndexes;
  itemIndexes.reserve(items.size());
  for (TcxCustomGridTableItem* item : items) itemIndexes.push_back(item->Index());
  auto copyRows = [&] {
    const int groupingLevels = dc->GetGroupingItemCount();
    dc->ForEachRow(!ACopyAll, [&](int /*ARowIndex*/, const data::TcxRowInfo& ARowInfo) {
      for (int itemIndex : itemIndexes) {
        appendClipboardField(text, dc->GetRowDisplayText(ARowInfo, itemIndex));
        text += u'\t';
        // A group row shows one text, that of the item grouped at its level.
        if (ARowInfo.Level < groupingLevels) break;
      }
      if (!itemIndexes.empty()) text.pop_back();
      text += u"\r\n";
    });
    // Walking a grid-mode data set moved its window of records.
    if (dc->IsGridMode()) Controller()->MakeFocusedRecordVisible();
  };
  if (TcxCustomGrid* grid = Control()) {
    grid->BeginUpdate();
    TryFinally(copyRows, [grid] { grid->EndUpdate(); });
  } else {
    copyRows();
  }
  if (text.size() > 1 && text[text.size() - 2] == u'\r' && text.back() == u'\n') text.resize(text.size() - 2);
  return text;
}

void TcxCustomGridTableView::CopyToClipboard(bool ACopyAll) {
  const String text = GetClipboardText(ACopyAll);
  ui::Clipboard()->SetAsText(text);
}

bool TcxCustomGridTableController::CanCopyToClipboard() {
  return GridView()->OptionsBehavior()->CopyRecordsToClipboard() && !IsEditing();
}

}  // namespace grid
