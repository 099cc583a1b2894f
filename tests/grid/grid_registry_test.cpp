// The grid-wide registries: view classes in their order, the grid's texts
// by name, the cursors, and the two cell routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/grid/cxGridStrs.h"
#include "tests/grid/support/grid_test_view.h"

namespace grid_test {
namespace {

// Stand-ins for the view kinds that register themselves later.
#define GRID_REGISTRY_VIEW(Name)                                      \
  class Name : public TestGridView {                                  \
    RTL_CLASS(Name, TestGridView)                                     \
   public:                                                            \
    explicit Name(rtl::TComponent* AOwner) : TestGridView(AOwner) {} \
  };
// Each line makes a class of its own with its own class info. The registry takes class infos, so
// six real classes are needed even though they behave alike.
GRID_REGISTRY_VIEW(RegistryLayoutView)
GRID_REGISTRY_VIEW(RegistryTableView)
GRID_REGISTRY_VIEW(RegistryBandedView)
GRID_REGISTRY_VIEW(RegistryDBTableView)
GRID_REGISTRY_VIEW(RegistryDBBandedView)
GRID_REGISTRY_VIEW(RegistryDbLowerView)
#undef GRID_REGISTRY_VIEW

std::vector<std::string> registeredDescriptions() {
  // Reads the descriptions in the registry's own order and does not sort them, because the order
  // is what the test checks.
  std::vector<std::string> out;
  grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews();
  for (int i = 0; i < views->Count(); ++i) out.push_back(rtl::StringToUtf8(views->Descriptions(i)));
  return out;
}

TEST_F(GridTest, ViewClassesAreListedWithTheDataSetKindsLast) {
  grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews();
  ASSERT_NE(views, nullptr);
  // The classes go in out of order, so the order that comes out is the registry's own work.
  views->Register(&RegistryLayoutView::classInfo(), u"Layout");
  views->Register(&RegistryTableView::classInfo(), u"Table");
  views->Register(&RegistryBandedView::classInfo(), u"Banded Table");
  views->Register(&RegistryDBTableView::classInfo(), u"DB Table");
  views->Register(&RegistryDBBandedView::classInfo(), u"DB Banded Table");
  views->Register(&RegistryTableView::classInfo(), u"Table");  // twice: one entry
  // Two groups, each in alphabetical order: first the plain kinds, then those whose description
  // starts with "DB". That is why "DB Banded Table" comes after "Table".
  EXPECT_EQ(registeredDescriptions(),
            (std::vector<std::string>{"Banded Table", "Layout", "Table", "DB Banded Table", "DB Table"}));
  // "db" in lower case is no data-set kind and sorts among the others.
  views->Register(&RegistryDbLowerView::classInfo(), u"dbase");
  // Letter case does not count in the sorting: by character code the small d would come after
  // "Table", but "dbase" stands between "Banded Table" and "Layout". Only the test for the "DB"
  // group looks at the case.
  EXPECT_EQ(registeredDescriptions(),
            (std::vector<std::string>{"Banded Table", "dbase", "Layout", "Table", "DB Banded Table", "DB Table"}));
  views->Unregister(&RegistryDbLowerView::classInfo());
  // Seven calls to Register, less the repeated "Table" and the class just taken out, leave 5.
  EXPECT_EQ(views->Count(), 5);
  EXPECT_EQ(&rtl::FindClass(u"RegistryDBTableView"), &RegistryDBTableView::classInfo());
}

TEST_F(GridTest, EveryGridTextResolvesByName) {
  core::TdxResourceStringsRepository* repository = core::dxResourceStringsRepository();
  const int index = repository->GetProductIndexByName(grid::cxGridProductName);
  // A negative index means that no product of that name is registered, and Products could not be
  // asked for it.
  ASSERT_GE(index, 0);
  core::TdxProductResourceStrings* product = repository->Products(index);
  // The number of texts is compared with a constant, so a text added or dropped on one side only
  // shows up here.
  EXPECT_EQ(product->ResStringsCount(), grid::cxGridResourceStringCount);
  for (int i = 0; i < product->ResStringsCount(); ++i) {
    const rtl::String text = core::cxGetResourceString(product->ResStrings(i));
    EXPECT_FALSE(text.empty()) << rtl::StringToUtf8(product->Names(i));
  }
  struct Case {
    const char* name;
    const char* text;
  };
  for (const Case c : {Case{"scxGridLockedStateImageText", "Please wait..."},
                       Case{"scxGridNoDataInfoText", "<No data to display>"},
                       Case{"scxGridGroupByBoxCaption", "Drag a column header here to group by that column"},
                       Case{"scxGridChartValueHintFormat", "%s for %s is %s"},
                       Case{"scxGridLayoutViewCustomizeFormApply", "Apply"}}) {
    // The lookup by name gives null for an unknown name, so the test stops there before the id is
    // used.
    core::TcxResourceStringID id = product->FindResString(rtl::S(c.name));
    ASSERT_NE(id, nullptr) << c.name;
    EXPECT_EQ(core::cxGetResourceString(id), rtl::S(c.text)) << c.name;
  }
}

TEST_F(GridTest, CursorsShareTheControlLayersAndTheRowCursorLoads) {
  // The numbers are written out, so a renumbering is noticed. The first six run from 2108 to 2113;
  // the row cursor stands apart at 4007.
  EXPECT_EQ(grid::crcxGridRemove, 2108);
  EXPECT_EQ(grid::crcxGridVertSize, 2109);
  EXPECT_EQ(grid::crcxGridHorzSize, 2110);
  EXPECT_EQ(grid::crcxGridMultiDrag, 2111);
  EXPECT_EQ(grid::crcxGridNoDrop, 2112);
  EXPECT_EQ(grid::crcxGridDrag, 2113);
  EXPECT_EQ(grid::crcxGridSelectRow, 4007);
  ui::TScreen* screen = ui::ScreenInstance();
  EXPECT_NE(screen->Cursors(grid::crcxGridSelectRow), nullptr);
  // A cursor being there is not enough, since it could be the ordinary arrow: the row cursor must
  // differ from the default one.
  EXPECT_NE(screen->Cursors(grid::crcxGridSelectRow), screen->Cursors(ui::crDefault));
}

TEST(GridCommon, CellRoutines) {
  int size = 10;
  // The size is passed by reference and grows in place by 4.
  grid::GetCellTextAreaSize(size);
  EXPECT_EQ(size, 14);
  using lookandfeel::TcxButtonState;
  EXPECT_EQ(grid::GridCellStateToButtonState(grid::TcxGridCellState::gcsNone), TcxButtonState::cxbsNormal);
  EXPECT_EQ(grid::GridCellStateToButtonState(grid::TcxGridCellState::gcsSelected), TcxButtonState::cxbsHot);
  EXPECT_EQ(grid::GridCellStateToButtonState(grid::TcxGridCellState::gcsPressed), TcxButtonState::cxbsPressed);
}

}  // namespace
}  // namespace grid_test
