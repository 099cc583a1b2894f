#pragma once
// A layout view on the test grid: the layout control's units and the view's
// started before it and stopped after, text-edit items, and its cards.

#include "lib/gridviews/cxGridLayoutView.h"
#include "lib/layout/dxLayoutUnits.h"
#include "tests/gridviews/gridviews_fixture.h"

namespace gridviews_test {

class LayoutViewFixture : public GridViewsTest {
 protected:
  void SetUp() override {
    GridViewsTest::SetUp();
    for (const core::TdxLibraryUnit& unit : layout::dxLayoutLibraryUnits()) unit.Start();
    gridviews::cxGridLayoutViewUnitStart();
    cards = grid->CreateView<gridviews::TcxGridLayoutView>();
  }
  void beforeUnitsStop() override {
    gridviews::cxGridLayoutViewUnitStop();
    const core::TdxLibraryUnitList units = layout::dxLayoutLibraryUnits();
    for (auto it = units.rbegin(); it != units.rend(); ++it) it->Stop();
  }
  grid::TcxCustomGridView* shownView() override { return cards; }
  // An item showing its values in a text editor.
  gridviews::TcxGridLayoutViewItem* addItem(const char* ACaption) {
    gridviews::TcxGridLayoutViewItem* item = cards->CreateItem();
    item->SetCaption(rtl::S(ACaption));
    item->SetPropertiesClass([](rtl::TPersistent* AOwner) -> editors::TcxCustomEditProperties* {
      return rtl::Create<editors::TcxTextEditProperties>(AOwner);
    });
    return item;
  }
  gridviews::TcxGridCustomLayoutRecordsViewInfo* records() { return cards->LayoutViewInfo()->LayoutRecordsViewInfo(); }
  gridviews::TcxGridLayoutViewRecordViewInfo* card(int AIndex) {
    return static_cast<gridviews::TcxGridLayoutViewRecordViewInfo*>(records()->LayoutItems(AIndex));
  }

  gridviews::TcxGridLayoutView* cards = nullptr;
};

}  // namespace gridviews_test
