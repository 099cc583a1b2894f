/*
 * Backs the grid's shared helpers and keeps process-wide state behind a counted start and stop:
 * the first start copies the control layer's cursors, registers the row-selection cursor and
 * creates the view registry, and the last stop frees the registry but leaves the cursor numbers as
 * they are.
 */
#include "lib/grid/cxGridCommon.h"

#include <memory>

#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"

namespace grid {

void GetCellTextAreaSize(int& ASize) { ASize += 2 * cxGridCellTextOffset; }

lookandfeel::TcxButtonState GridCellStateToButtonState(TcxGridCellState AState) {
  using lookandfeel::TcxButtonState;
  // Indexed by the cell state's ordinal, so the order must follow TcxGridCellState: gcsSelected
  // (1) gives cxbsHot.
  static constexpr TcxButtonState map[] = {TcxButtonState::cxbsNormal, TcxButtonState::cxbsHot,
                                           TcxButtonState::cxbsPressed};
  return map[static_cast<int>(AState)];
}

// The numbers before the unit starts.
ui::TCursor crcxGridHorzSize = 4001;
ui::TCursor crcxGridVertSize = 4002;
ui::TCursor crcxGridRemove = 4003;
ui::TCursor crcxGridNoDrop = 4004;
ui::TCursor crcxGridDrag = 4005;
ui::TCursor crcxGridMultiDrag = 4006;
ui::TCursor crcxGridSelectRow = 4007;

TcxGridRegisteredViews::TcxGridRegisteredViews() : core::TcxRegisteredClasses(true) { SetSorted(true); }

int TcxGridRegisteredViews::CompareItems(int Index1, int Index2) {
  const String d1 = Descriptions(Index1), d2 = Descriptions(Index2);
  auto isDataSetView = [](const String& d) { return d.size() >= 2 && d[0] == u'D' && d[1] == u'B'; };
  const bool db1 = isDataSetView(d1), db2 = isDataSetView(d2);
  // Exactly one of the two begins with "DB" here, so it sorts later: "DB Table" against "Table"
  // gives 1, the reverse -1. The prefix test is case-sensitive, unlike the text comparison below.
  if (db1 != db2) return db1 ? 1 : -1;
  return rtl::AnsiCompareText(d1, d2);
}

namespace {
std::unique_ptr<TcxGridRegisteredViews> gGridRegisteredViews;
int gGridCommonStarts = 0;
}  // namespace

TcxGridRegisteredViews* cxGridRegisteredViews() { return gGridRegisteredViews.get(); }

void cxGridCommonUnitStart() {
  if (gGridCommonStarts++ != 0) return;
  crcxGridRemove = lookandfeel::crcxRemove;
  crcxGridVertSize = lookandfeel::crcxVertSize;
  crcxGridHorzSize = lookandfeel::crcxHorzSize;
  crcxGridMultiDrag = lookandfeel::crcxMultiDrag;
  crcxGridNoDrop = lookandfeel::crcxNoDrop;
  crcxGridDrag = lookandfeel::crcxDrag;
  // Our own artwork; the tip of the arrow is the hot spot.
  ui::ScreenInstance()->RegisterCursor(crcxGridSelectRow, {"CX_GRIDSELECTROWCURSOR", {24, 15}, nullptr});
  gGridRegisteredViews = std::make_unique<TcxGridRegisteredViews>();
}

void cxGridCommonUnitStop() {
  // A stop without a start is ignored, so the count never goes negative.
  if (gGridCommonStarts == 0 || --gGridCommonStarts != 0) return;
  gGridRegisteredViews.reset();
}

}  // namespace grid
