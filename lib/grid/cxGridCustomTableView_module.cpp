// The record-based view module's routines: naming new items, the tests of
// focus movement, the filter as a stream, and the registration of the item
// data binding for component streams.
#include "lib/data/cxFilter.h"
#include "lib/grid/cxGridCustomTableView.h"

namespace grid {

String GetViewItemName(TcxCustomGridTableView* AView) {
  // The class name is the item class's; one item is made to read it.
  TcxCustomGridTableItem* item = TcxCustomGridTableViewAccess::GetItemClass(AView)(nullptr);
  String name = item->ClassName();
  item->Free();
  for (size_t i = name.size(); i-- > 0;)
    if (name[i] >= u'A' && name[i] <= u'Z') return name.substr(i);
  return name;
}

TcxCustomGridTableItem* CreateViewItem(TcxCustomGridTableView* AView) {
  TcxCustomGridTableItem* item = AView->CreateItem();
  item->SetName(core::CreateUniqueName(AView->Owner(), AView, item, String(), GetViewItemName(AView), 1));
  return item;
}

bool cxCustomGridTableControllerCanFocusItem(TcxCustomGridTableView* AOwner, int AItemIndex,
                                             TcxCustomGridRecord* AData) {
  return AOwner->VisibleItems(AItemIndex)->CanFocus(AData);
}

bool cxCustomGridTableControllerCanFocusRecord(TcxCustomGridTableView* AView, int AIndex) {
  return AView->ViewData()->GetRecord(AIndex)->CanFocus();
}

TcxCustomGridTableItem* cxCustomGridTableViewGetItem(TcxCustomGridTableView* AView, int AIndex) {
  return AView->Items(AIndex);
}

std::unique_ptr<rtl::TMemoryStream> GetFilterStream(data::TcxFilterCriteria* AFilter) {
  auto stream = std::make_unique<rtl::TMemoryStream>();
  AFilter->WriteData(stream.get());
  return stream;
}

}  // namespace grid
