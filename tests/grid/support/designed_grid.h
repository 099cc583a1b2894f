#pragma once
// A grid whose design state a test can force.
#include "lib/grid/cxGrid.h"
#include "platform/rtl/classes.h"

namespace testing_support {

class DesignedGrid : public grid::TcxGrid {
  RTL_CLASS(DesignedGrid, grid::TcxGrid)

 public:
  using grid::TcxGrid::TcxGrid;
  void setDesigning(bool AOn) {
    if (AOn) IncludeState(rtl::TComponentStateItem::csDesigning);
    else ExcludeState(rtl::TComponentStateItem::csDesigning);
  }
};

}  // namespace testing_support
