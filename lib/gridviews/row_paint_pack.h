#pragma once
// What the paint of a data row's cells reads of each cell, taken as the
// cells' layout ends. A laid-out cell and its editor's view info spread what
// their paint needs over a dozen cache lines, cold again by the time the
// rows paint; the rows' painter reads these few packed bytes instead, in
// column order, and turns to the cells only for those it leaves to their
// own painters. The pack holds while its row's cells look stamp does (see
// TcxCustomGridRecordViewInfo::CellsLookStamp): any change to a cell after
// the pack was taken sends the whole row back to reading its cells.
#include <cstdint>
#include <vector>

#include "lib/core/cxGraphics.h"
#include "lib/editors/cxPlainTextPaint.h"
#include "platform/ui/colors.h"
#include "platform/ui/graphics.h"

namespace editors {
class TcxCustomEditViewInfo;
}
namespace grid {
class TcxCustomGridTableItem;
}

namespace gridviews {

// Two cache lines a cell: the cell's, then its text's.
struct alignas(64) TcxGridPackedCell {
  enum : std::uint8_t {
    // Painted by its own painter: another kind of cell, merged, hot or
    // pressed, a background picture, or none at all.
    pcOwnPainter = 1,
    // Nothing to paint: not laid out or not visible.
    pcHidden = 2,
    // Plain text over one colour: the row fills the ground (Ground) and the
    // editor draws its text alone.
    pcPlainText = 4,
    // Of pcPlainText, the editor has a text to draw (no window of its own
    // shows it).
    pcDrawsText = 8,
    // The right border is one pixel wide, the editor's height or more, just
    // right of the editor: a neighbour's ground may run on over it.
    pcRightBorderJoins = 16,
    // The cell moved since its editor's view info was last placed: the
    // paint places it (through the cell) before the editor draws; a text
    // drawn from PlainText leaves it unplaced.
    pcPlaceEditor = 32,
    // Of pcDrawsText, the text is drawn from PlainText, not by the editor.
    pcPackedText = 64,
  };
  editors::TcxCustomEditViewInfo* Edit = nullptr;
  // Asked at paint whether it is being edited or drawn by its handler.
  grid::TcxCustomGridTableItem* Item = nullptr;
  ui::TRect Bounds{};
  ui::TRect EditBounds{};
  ui::TColor Ground = ui::clNone;
  // The cell's borders (core::TcxBorders' bits), each the grid line's
  // width inside Bounds.
  std::uint8_t Borders = 0;
  std::uint8_t Flags = pcOwnPainter;
  // The text of a pcPackedText cell (its characters fetched ahead of the
  // paint), laid out as it is first drawn.
  alignas(64) editors::TcxPlainTextPaint PlainText;
};

struct TcxGridRowPaintPack {
  // By visible column, as the row's cells.
  std::vector<TcxGridPackedCell> Cells;
  // The row's cells look stamp when the pack was taken.
  unsigned Stamp = 0;
  bool Taken = false;
};

}  // namespace gridviews
