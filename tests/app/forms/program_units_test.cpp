// The program's start of the component library: every unit's start once,
// in the libraries' fixed unit order, and every stop in reverse at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/forms/program.h"
#include "lib/core/cxClasses.h"
#include "lib/core/cxGraphics.h"
#include "lib/core/dxCore.h"
#include "lib/core/dxLibraryUnits.h"
#include "lib/core/dxSmartImage.h"
#include "lib/core/dxXMLDoc.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/grid/cxGridCommon.h"
#include "lib/gridviews/cxGridDBBandedTableView.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/win/headless.h"
#include "tests/support/library_units_env.h"

namespace {

// The fixed order: the core library's units, then the look-and-feel
// library's (the painter module before the look-and-feel module), then the
// data library's, then the editor library's, then the value editors' (whose
// list grows with each editor kind; its first is the texts unit), then the
// record grid's.
std::vector<std::string> ProgramUnitOrder() {
  std::vector<std::string> order = {
    // core
    "dxCore", "cxLibraryStrs", "dxCultureInfo", "dxXMLDoc", "dxSpellCheckerCore", "cxGeometry", "cxClasses",
    "dxThreading", "dxHooks", "cxFormats", "dxThemeManager", "cxGraphics", "dxGDIPlusAPI", "dxGDIPlusClasses",
    "dxSkinsCore",
    // look-and-feel
    "cxLookAndFeelPainters", "cxLookAndFeels", "cxControlsSystem", "cxContainer", "cxCustomPopupWindow", "cxStyles",
    "dxFading", "dxAnimation",
    // data
    "cxDataStrs", "cxFilterConsts", "cxDataStorage", "cxDBData", "cxDBDataDetail", "cxNavigator",
    // editors
    "cxEditConsts", "cxEditPaintUtils", "cxEdit", "cxTextEdit", "cxMaskEdit", "cxButtonEdit",
    "cxDropDownEdit", "cxMRUEdit", "cxEditRepositoryItems",
  };
  for (const core::TdxLibraryUnit& unit : editors_ext::cxEditorsExtLibraryUnits()) order.push_back(unit.Name);
  // The main window's record grid: the page control's units, the grid's,
  // then the views'.
  for (const char* name : {"cxPC", "cxPCPainters", "cxGrid", "cxGridDBBandedTableView"}) order.push_back(name);
  return order;
}

// Whether the grid knows the dataset-bound banded view by its description.
bool DBBandedViewRegistered() {
  grid::TcxGridRegisteredViews* views = grid::cxGridRegisteredViews();
  if (!views) return false;
  for (int i = 0; i < views->Count(); ++i)
    if (views->Descriptions(i) == u"DB Banded Table")
      return views->Items(i) == &gridviews::TcxGridDBBandedTableView::classInfo();
  return false;
}

TEST(ProgramUnits, StartOnceInTheFixedOrderBeforeTheWindowsAndStopInReverse) {
  win::headless::HeadlessScope screen;
  // The program's process has nothing of the library running before its start.
  testing_support::StopTestProgramUnits();
  ASSERT_EQ(core::dxStartedLibraryUnitCount(), 0);

  std::vector<std::string> starts, stops;
  core::dxSetLibraryUnitTrace([&](const char* name, bool start) { (start ? starts : stops).push_back(name); });
  integrador::StartProgramLibrary();
  integrador::StartProgramLibrary();  // a second start starts nothing
  const std::vector<std::string> kProgramUnitOrder = ProgramUnitOrder();
  EXPECT_EQ(starts, kProgramUnitOrder);
  EXPECT_EQ(starts.at(38), "cxExtEditConsts");
  EXPECT_TRUE(stops.empty());

  // What the starts made: the painters with the root that picked one, the
  // image formats, the component base, the core texts, the loader started.
  ASSERT_NE(lookandfeel::cxLookAndFeelPaintersManager(), nullptr);
  EXPECT_EQ(lookandfeel::cxLookAndFeelPaintersManager()->Count(), 5);
  ASSERT_NE(lookandfeel::RootLookAndFeel(), nullptr);
  EXPECT_NE(core::dxImageClipboardFormat(core::TdxImageDataFormat::dxImagePng), 0u);
  EXPECT_FALSE(core::cxClassesUnitIsFinalized());
  EXPECT_GE(core::dxResourceStringsRepository()->GetProductIndexByName(u"CoreLibrary"), 0);
  EXPECT_GE(core::dxResourceStringsRepository()->GetProductIndexByName(u"EditorsLibrary"), 0);
  EXPECT_GE(core::dxResourceStringsRepository()->GetProductIndexByName(u"ValueEditorsLibrary"), 0);
  EXPECT_EQ(lookandfeel::cxContainerDefaultStyleController, editors::DefaultEditStyleController());
  EXPECT_NE(editors::cxEditErrorIcon(), nullptr);
  EXPECT_TRUE(core::TdxUnitsLoader::IsInitialized());
  EXPECT_TRUE(DBBandedViewRegistered());
  core::dxXMLEntityText(u'&');  // the document tables in use

  integrador::StopProgramLibrary();
  integrador::StopProgramLibrary();  // a second stop stops nothing
  core::dxSetLibraryUnitTrace({});
  std::vector<std::string> reversed(kProgramUnitOrder.rbegin(), kProgramUnitOrder.rend());
  EXPECT_EQ(stops, reversed);
  EXPECT_EQ(starts.size(), kProgramUnitOrder.size());

  // Every stop undid its start.
  EXPECT_EQ(lookandfeel::cxLookAndFeelPaintersManager(), nullptr);
  EXPECT_EQ(lookandfeel::RootLookAndFeel(), nullptr);
  EXPECT_EQ(core::dxImageClipboardFormat(core::TdxImageDataFormat::dxImagePng), 0u);
  EXPECT_TRUE(core::cxClassesUnitIsFinalized());
  EXPECT_EQ(lookandfeel::cxContainerDefaultStyleController, nullptr);
  EXPECT_EQ(editors::DefaultEditStyleController(), nullptr);
  EXPECT_EQ(editors::cxEditErrorIcon(), nullptr);
  EXPECT_LT(core::dxResourceStringsRepository()->GetProductIndexByName(u"ValueEditorsLibrary"), 0);
  EXPECT_FALSE(core::dxXMLDocTablesAllocated());
  EXPECT_FALSE(core::TdxUnitsLoader::IsInitialized());
  EXPECT_FALSE(DBBandedViewRegistered());
  EXPECT_EQ(core::dxStartedLibraryUnitCount(), 0);

  testing_support::StartTestProgramUnits();
  // The windows of the later tests draw their editors on the screen canvas.
  core::cxGraphicsInitialization();
}

}  // namespace
