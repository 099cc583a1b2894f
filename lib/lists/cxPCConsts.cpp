/*
 * Holds the page-control texts in one table, read directly through cxPCResourceStrings or passed
 * on by AddcxPCResourceStringNames. Initialization hands the latter to the repository as a
 * callback and finalization withdraws it, with a shared counter balancing repeated starts and
 * stops.
 */
#include "lib/lists/cxPCConsts.h"

#include <iterator>

#include "platform/rtl/ustring.h"

namespace lists {

namespace {

// Rows hold the addresses of inline constants, which are the same in every source file.
const TcxPCResourceStringInfo kPCConstsTexts[] = {
    {"scxPCVisibleTabListEmpty", 64704, &scxPCVisibleTabListEmpty},
    {"scxPCAllowRotateError", 64705, &scxPCAllowRotateError},
    {"scxPCDefaultHintCloseButton", 64706, &scxPCDefaultHintCloseButton},
    {"scxPCDefaultHintGoDialogButton", 64707, &scxPCDefaultHintGoDialogButton},
    {"scxPCDefaultHintTopLeftButton", 64708, &scxPCDefaultHintTopLeftButton},
    {"scxPCDefaultHintBottomRightButton", 64709, &scxPCDefaultHintBottomRightButton},
    {"scxPCDefaultHintTabCloseButton", 64710, &scxPCDefaultHintTabCloseButton},
    {"scxPCDefaultHintNewButton", 64711, &scxPCDefaultHintNewButton},
    {"scxPCImageListIndexError", 64726, &scxPCImageListIndexError},
    {"scxPCNoBaseImages", 64727, &scxPCNoBaseImages},
    {"scxPCNoRegisteredStyles", 64728, &scxPCNoRegisteredStyles},
    {"scxPCPageIndexError", 64729, &scxPCPageIndexError},
    {"scxPCPainterClassError", 64730, &scxPCPainterClassError},
    {"scxPCStandardStyleError", 64731, &scxPCStandardStyleError},
    {"scxPCStyleNameError", 64732, &scxPCStyleNameError},
    {"scxPCTabCountEqualsZero", 64733, &scxPCTabCountEqualsZero},
    {"scxPCTabIndexError", 64734, &scxPCTabIndexError},
    {"scxPCTabVisibleIndexOutsOfBounds", 64735, &scxPCTabVisibleIndexOutsOfBounds},
};

int gPCConstsStarts = 0;

}  // namespace

// The rows have static storage, so the caller must not free them.
const TcxPCResourceStringInfo* cxPCResourceStrings(int& ACount) {
  ACount = static_cast<int>(std::size(kPCConstsTexts));
  return kPCConstsTexts;
}

// Passes on name and entry only; the numeric ID stays in the table.
void AddcxPCResourceStringNames(core::TdxProductResourceStrings* AProduct) {
  for (const TcxPCResourceStringInfo& info : kPCConstsTexts) AProduct->Add(rtl::S(info.Name), info.ResString);
}

void cxPCConstsInitialization() {
  if (gPCConstsStarts++ == 0)
    core::dxResourceStringsRepository()->RegisterProduct(kPageControlProductName, &AddcxPCResourceStringNames);
}

void cxPCConstsFinalization() {
  // The first test makes a surplus stop harmless: the count stays at 0, so the next start still
  // registers. After two starts, one stop leaves 1 and keeps the group; the second drops it.
  if (gPCConstsStarts > 0 && --gPCConstsStarts == 0)
    core::dxResourceStringsRepository()->UnRegisterProduct(kPageControlProductName, &AddcxPCResourceStringNames);
}

}  // namespace lists
