#pragma once
// What every part of the grid shares: the cell states and the text margin of
// cells, the grid's screen cursors, and the registry of view classes that
// the view choosers read.
#include "lib/core/cxClasses.h"
#include "lib/lookandfeel/cxLookAndFeelPainters.h"
#include "platform/ui/controls.h"

namespace grid {

using rtl::String;

// Runs ABody, then AFinally however ABody ended. AFinally may raise (it often
// closes an update bracket that runs changes): after a normal end its error
// propagates; while ABody's error is on its way, ABody's wins.
template <class Body, class Finally>
void TryFinally(Body&& ABody, Finally&& AFinally) {
  try {
    ABody();
  } catch (...) {
    try {
      AFinally();
    } catch (...) {
    }
    throw;
  }
  AFinally();
}

// The mouse state of a grid cell.
enum class TcxGridCellState { gcsNone, gcsSelected, gcsPressed };

// Pixels of margin on each side of a cell text.
constexpr int cxGridCellTextOffset = 2;
// Adds the margin of both sides to a text width or height.
void GetCellTextAreaSize(int& ASize);
lookandfeel::TcxButtonState GridCellStateToButtonState(TcxGridCellState AState);

// The grid's cursors. Six share the control layer's screen cursors once the
// unit has started; before that they hold the grid's own numbers.
extern ui::TCursor crcxGridHorzSize;
extern ui::TCursor crcxGridVertSize;
extern ui::TCursor crcxGridRemove;
extern ui::TCursor crcxGridNoDrop;
extern ui::TCursor crcxGridDrag;
extern ui::TCursor crcxGridMultiDrag;
extern ui::TCursor crcxGridSelectRow;

// The registry of view classes: descriptions that begin with "DB" come after
// all others, each kind in case-insensitive order.
class TcxGridRegisteredViews : public core::TcxRegisteredClasses {
  RTL_CLASS(TcxGridRegisteredViews, core::TcxRegisteredClasses)

 public:
  TcxGridRegisteredViews();

 protected:
  int CompareItems(int Index1, int Index2) override;
};

// Null outside the grid units' start and stop.
TcxGridRegisteredViews* cxGridRegisteredViews();

// The common unit's start (cursors, the view registry) and stop.
void cxGridCommonUnitStart();
void cxGridCommonUnitStop();

}  // namespace grid
