#pragma once
// The texts of the tab and page controls and their group in the
// resource-strings repository, so that a translation can replace them.
#include "lib/core/dxCore.h"

namespace lists {

using core::TcxResourceString;
using core::TcxResourceStringID;

inline constexpr TcxResourceString scxPCVisibleTabListEmpty{u"There are no visible tabs"};
inline constexpr TcxResourceString scxPCAllowRotateError{u"%s style does not support rotation of tabs"};
inline constexpr TcxResourceString scxPCDefaultHintCloseButton{u"Close active tab"};
inline constexpr TcxResourceString scxPCDefaultHintGoDialogButton{u"Open go dialog"};
inline constexpr TcxResourceString scxPCDefaultHintTopLeftButton{u"Previous tab"};
inline constexpr TcxResourceString scxPCDefaultHintBottomRightButton{u"Next tab"};
inline constexpr TcxResourceString scxPCDefaultHintTabCloseButton{u"Close tab"};
inline constexpr TcxResourceString scxPCDefaultHintNewButton{u"New tab"};
inline constexpr TcxResourceString scxPCImageListIndexError{u"Index (%d) must be between 0 and %d"};
inline constexpr TcxResourceString scxPCNoBaseImages{u"BaseImages is not assigned"};
inline constexpr TcxResourceString scxPCNoRegisteredStyles{u"There are no styles registered"};
inline constexpr TcxResourceString scxPCPageIndexError{
    u"%d is an invalid PageIndex value.  PageIndex must be between 0 and %d"};
inline constexpr TcxResourceString scxPCPainterClassError{u"PCPainterClass is nil"};
inline constexpr TcxResourceString scxPCStandardStyleError{u"%s is an unsupported standard style"};
inline constexpr TcxResourceString scxPCStyleNameError{u"%s is an unregistered style name"};
inline constexpr TcxResourceString scxPCTabCountEqualsZero{u"Tabs.Count = 0"};
inline constexpr TcxResourceString scxPCTabIndexError{u"Tab's index (%d) out of bounds"};
inline constexpr TcxResourceString scxPCTabVisibleIndexOutsOfBounds{
    u"TabVisibleIndex (%d) must be between 0 and %d"};

// One text of the group: its name, its string-table id and its entry.
struct TcxPCResourceStringInfo {
  const char* Name;
  int ID;
  TcxResourceStringID ResString;
};
// The 18 texts in id order (64704-64711, then 64726-64735; the ids between
// belong to other controls).
const TcxPCResourceStringInfo* cxPCResourceStrings(int& ACount);

// The group's name in the repository.
inline constexpr char16_t kPageControlProductName[] = u"Page Control";

void AddcxPCResourceStringNames(core::TdxProductResourceStrings* AProduct);

// Start and stop of the texts; the group is registered by the first start
// and dropped by the last stop.
void cxPCConstsInitialization();
void cxPCConstsFinalization();

}  // namespace lists
