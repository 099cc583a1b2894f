#pragma once
// The filter builder's texts and their group in the resource-strings
// repository, the operator and boolean-operator texts the builders cache,
// and the indexes of the menus' images in the builder's image strip.
#include "lib/core/dxCore.h"
#include "lib/data/cxFilter.h"
#include "lib/editors/cxFilterControlUtils.h"

namespace lists {

using core::TcxResourceString;
using rtl::String;

inline constexpr TcxResourceString cxSFilterBoolOperatorAnd{u"AND"};
inline constexpr TcxResourceString cxSFilterBoolOperatorOr{u"OR"};
inline constexpr TcxResourceString cxSFilterBoolOperatorNotAnd{u"NOT AND"};
inline constexpr TcxResourceString cxSFilterBoolOperatorNotOr{u"NOT OR"};
inline constexpr TcxResourceString cxSFilterRootButtonCaption{u"Filter"};
inline constexpr TcxResourceString cxSFilterAddCondition{u"Add &Condition"};
inline constexpr TcxResourceString cxSFilterAddGroup{u"Add &Group"};
inline constexpr TcxResourceString cxSFilterRemoveRow{u"&Remove Row"};
inline constexpr TcxResourceString cxSFilterClearAll{u"Clear &All"};
inline constexpr TcxResourceString cxSFilterFooterAddCondition{u"press the button to add a new condition"};
inline constexpr TcxResourceString cxSFilterGroupCaption{u"applies to the following conditions"};
inline constexpr TcxResourceString cxSFilterRootGroupCaption{u"<root>"};
inline constexpr TcxResourceString cxSFilterControlNullString{u"<empty>"};
inline constexpr TcxResourceString cxSFilterErrorBuilding{u"Can't build filter from source"};
inline constexpr TcxResourceString cxSFilterDialogCaption{u"Custom Filter"};
inline constexpr TcxResourceString cxSFilterDialogInvalidValue{u"Invalid value"};
inline constexpr TcxResourceString cxSFilterDialogUse{u"Use"};
inline constexpr TcxResourceString cxSFilterDialogSingleCharacter{u"to represent any single character"};
inline constexpr TcxResourceString cxSFilterDialogCharactersSeries{u"to represent any series of characters"};
inline constexpr TcxResourceString cxSFilterDialogOperationAnd{u"AND"};
inline constexpr TcxResourceString cxSFilterDialogOperationOr{u"OR"};
inline constexpr TcxResourceString cxSFilterDialogRows{u"Show rows where:"};
inline constexpr TcxResourceString cxSFilterControlDialogCaption{u"Filter builder"};
inline constexpr TcxResourceString cxSFilterControlDialogNewFile{u"untitled.flt"};
inline constexpr TcxResourceString cxSFilterControlDialogOpenDialogCaption{u"Open an existing filter"};
inline constexpr TcxResourceString cxSFilterControlDialogSaveDialogCaption{u"Save the active filter to file"};
inline constexpr TcxResourceString cxSFilterControlDialogActionSaveCaption{u"&Save As..."};
inline constexpr TcxResourceString cxSFilterControlDialogActionSaveHint{
    u"Save As|Saves the active filter with a new name"};
inline constexpr TcxResourceString cxSFilterControlDialogActionOpenCaption{u"&Open..."};
inline constexpr TcxResourceString cxSFilterControlDialogActionOpenHint{u"Open|Opens an existing filter"};
inline constexpr TcxResourceString cxSFilterControlDialogActionApplyCaption{u"&Apply"};
inline constexpr TcxResourceString cxSFilterControlDialogActionOkCaption{u"OK"};
inline constexpr TcxResourceString cxSFilterControlDialogActionCancelCaption{u"Cancel"};
inline constexpr TcxResourceString cxSFilterControlDialogFileExt{u"flt"};
inline constexpr TcxResourceString cxSFilterControlDialogFileFilter{u"Filters (*.flt)|*.flt"};

// The group's name in the repository.
inline constexpr char16_t kFilterControlProductName[] = u"Filter Control";
// The texts in registration order (name, entry).
struct TcxFilterControlResourceStringInfo {
  const char* Name;
  core::TcxResourceStringID ResString;
};
const TcxFilterControlResourceStringInfo* cxFilterControlResourceStrings(int& ACount);
void AddcxFilterControlResourceStringNames(core::TdxProductResourceStrings* AProduct);

// The localised text of a boolean operator; empty for any other value.
String cxStrFromBoolOperator(data::TcxFilterBoolOperatorKind AOperator);

// The texts every builder's Localize refills: by builder operator (37) and
// by boolean operator (4). Empty outside the unit's start and stop.
const String& cxConditionText(editors::TcxFilterControlOperator AOperator);
const String& cxBoolOperatorText(data::TcxFilterBoolOperatorKind AOperator);
void cxFilterControlRefillTexts();

// Indexes in the builder's image strip (21 x 16, 29 images); -1: none.
inline constexpr int cxFilterImageAddCondition = 28;
inline constexpr int cxFilterImageAddGroup = 27;
inline constexpr int cxFilterImageRemoveRow = 6;
inline constexpr int cxFilterImageClearAll = 17;
inline constexpr int cxFilterImageCount = 29;
inline constexpr int cxFilterImageWidth = 21;
inline constexpr int cxFilterImageHeight = 16;
int cxFilterBoolOperatorImageIndex(data::TcxFilterBoolOperatorKind AOperator);
int cxFilterOperatorImageIndex(editors::TcxFilterControlOperator AOperator);

// Start and stop of the texts: the group is registered by the first start
// and dropped by the last stop; the cached texts are emptied at the stop.
void cxFilterControlStrsInitialization();
void cxFilterControlStrsFinalization();

}  // namespace lists
