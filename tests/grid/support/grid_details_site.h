#pragma once
// A details site standing in for a master row's: it shows the tabs of its
// level's children beside no view, keeps its own active level, and can be
// told to refuse a change of it. It paints on the grid.
#include <string>

#include "lib/grid/cxGrid.h"
#include "lib/grid/cxGridDetailsSite.h"

namespace grid_test {

class TabsDetailsSite : public grid::TcxCustomGridDetailsSiteViewInfo {
 public:
  TabsDetailsSite(grid::TcxCustomGrid* AGrid, grid::TcxGridLevel* ALevel)
      : grid::TcxCustomGridDetailsSiteViewInfo(ALevel), grid(AGrid) {}
  core::TcxCanvas* GetCanvas() override { return grid->Painter()->Canvas(); }
  lookandfeel::TcxControl* GetContainer() override { return grid; }
  grid::TcxCustomGridDesignController* GetDesignController() override { return nullptr; }
  int GetMasterRecord() override { return 0; }
  int GetMaxHeight() override { return 150; }
  int GetMaxWidth() override { return 300; }
  int GetMinWidth() override { return 0; }
  grid::TcxCustomGridView* GetActiveGridView() override { return nullptr; }
  grid::TcxGridLevel* GetActiveLevel() override { return activeLevel; }
  bool SupportsTabAccelerators() override { return true; }
  void ChangeActiveTab(grid::TcxGridLevel* ALevel, bool) override {
    log += "change " + rtl::StringToUtf8(ALevel ? ALevel->Caption() : rtl::String()) + ";";
    if (!refuse) activeLevel = ALevel;
  }
  bool DetailHasData(grid::TcxGridLevel*) override { return true; }

  grid::TcxCustomGrid* grid;
  grid::TcxGridLevel* activeLevel = nullptr;
  bool refuse = false;
  std::string log;
};

}  // namespace grid_test
