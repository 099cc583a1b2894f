/*
 * Keeps the filter builder's texts and menu image indexes and puts the texts into the
 * resource-strings repository. Operator wordings reach callers through two cached arrays, which
 * stay empty until cxFilterControlRefillTexts copies the current translations in, so a refill has
 * to precede reading them. The image lookups use constant tables and need no preparation.
 * Initialization and finalization are counted together: the first start registers the group, and
 * the last stop unregisters it and empties the cached texts.
 */
#include "lib/lists/cxFilterControlStrs.h"

#include <array>
#include <iterator>

#include "platform/rtl/ustring.h"

namespace lists {

using editors::TcxFilterControlOperator;

namespace {

// Pairs the repository key with the address of its entry. Registration walks the table front to
// back, so the order here is the order in the group.
const TcxFilterControlResourceStringInfo kFilterControlTexts[] = {
    {"cxSFilterBoolOperatorAnd", &cxSFilterBoolOperatorAnd},
    {"cxSFilterBoolOperatorOr", &cxSFilterBoolOperatorOr},
    {"cxSFilterBoolOperatorNotAnd", &cxSFilterBoolOperatorNotAnd},
    {"cxSFilterBoolOperatorNotOr", &cxSFilterBoolOperatorNotOr},
    {"cxSFilterRootButtonCaption", &cxSFilterRootButtonCaption},
    {"cxSFilterAddCondition", &cxSFilterAddCondition},
    {"cxSFilterAddGroup", &cxSFilterAddGroup},
    {"cxSFilterRemoveRow", &cxSFilterRemoveRow},
    {"cxSFilterClearAll", &cxSFilterClearAll},
    {"cxSFilterFooterAddCondition", &cxSFilterFooterAddCondition},
    {"cxSFilterGroupCaption", &cxSFilterGroupCaption},
    {"cxSFilterRootGroupCaption", &cxSFilterRootGroupCaption},
    {"cxSFilterControlNullString", &cxSFilterControlNullString},
    {"cxSFilterErrorBuilding", &cxSFilterErrorBuilding},
    {"cxSFilterDialogCaption", &cxSFilterDialogCaption},
    {"cxSFilterDialogInvalidValue", &cxSFilterDialogInvalidValue},
    {"cxSFilterDialogUse", &cxSFilterDialogUse},
    {"cxSFilterDialogSingleCharacter", &cxSFilterDialogSingleCharacter},
    {"cxSFilterDialogCharactersSeries", &cxSFilterDialogCharactersSeries},
    {"cxSFilterDialogOperationAnd", &cxSFilterDialogOperationAnd},
    {"cxSFilterDialogOperationOr", &cxSFilterDialogOperationOr},
    {"cxSFilterDialogRows", &cxSFilterDialogRows},
    {"cxSFilterControlDialogCaption", &cxSFilterControlDialogCaption},
    {"cxSFilterControlDialogNewFile", &cxSFilterControlDialogNewFile},
    {"cxSFilterControlDialogOpenDialogCaption", &cxSFilterControlDialogOpenDialogCaption},
    {"cxSFilterControlDialogSaveDialogCaption", &cxSFilterControlDialogSaveDialogCaption},
    {"cxSFilterControlDialogActionSaveCaption", &cxSFilterControlDialogActionSaveCaption},
    {"cxSFilterControlDialogActionSaveHint", &cxSFilterControlDialogActionSaveHint},
    {"cxSFilterControlDialogActionOpenCaption", &cxSFilterControlDialogActionOpenCaption},
    {"cxSFilterControlDialogActionOpenHint", &cxSFilterControlDialogActionOpenHint},
    {"cxSFilterControlDialogActionApplyCaption", &cxSFilterControlDialogActionApplyCaption},
    {"cxSFilterControlDialogActionOkCaption", &cxSFilterControlDialogActionOkCaption},
    {"cxSFilterControlDialogActionCancelCaption", &cxSFilterControlDialogActionCancelCaption},
    {"cxSFilterControlDialogFileExt", &cxSFilterControlDialogFileExt},
    {"cxSFilterControlDialogFileFilter", &cxSFilterControlDialogFileFilter},
};

// Indexed by the numeric value of the boolean operator, so the order must stay that of the
// enumeration. Value 2, for example, picks the NOT AND text.
const core::TcxResourceString* const kBoolOperatorTexts[] = {&cxSFilterBoolOperatorAnd, &cxSFilterBoolOperatorOr,
                                                             &cxSFilterBoolOperatorNotAnd,
                                                             &cxSFilterBoolOperatorNotOr};

// By builder operator, in enumeration order.
constexpr int kOperatorImages[editors::cxFilterControlOperatorCount] = {
    -1, 18, 17, 21, 22, 19, 20, 24, 26, 15, 14, 13, 16, 9, 10,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// Uses the same index as kBoolOperatorTexts: value 2 gives image 5.
constexpr int kBoolOperatorImages[4] = {4, 8, 5, 7};

// The getters return references into these arrays, so a text obtained earlier changes with the
// next refill and is emptied by the last stop. Copy it if it must outlive either.
std::array<String, editors::cxFilterControlOperatorCount> gConditionText;
std::array<String, 4> gBoolOperatorText;
// Starts not yet matched by a stop.
int gFilterStrsStarts = 0;

}  // namespace

// ACount is output only. The returned table is static, so the caller must not free it.
const TcxFilterControlResourceStringInfo* cxFilterControlResourceStrings(int& ACount) {
  ACount = static_cast<int>(std::size(kFilterControlTexts));
  return kFilterControlTexts;
}

// Serves as the callback given to the repository; the same function address is passed again to
// unregister.
void AddcxFilterControlResourceStringNames(core::TdxProductResourceStrings* AProduct) {
  for (const TcxFilterControlResourceStringInfo& info : kFilterControlTexts)
    AProduct->Add(rtl::S(info.Name), info.ResString);
}

// Looks the text up in the resources on each call, so it works before any refill, unlike
// cxBoolOperatorText, which reads the cached copy.
String cxStrFromBoolOperator(data::TcxFilterBoolOperatorKind AOperator) {
  const int i = static_cast<int>(AOperator);
  if (i < 0 || i >= 4) return String();
  return core::cxGetResourceString(kBoolOperatorTexts[i]);
}

// An operator outside the range yields one shared static empty string, which keeps the returned
// reference valid.
const String& cxConditionText(TcxFilterControlOperator AOperator) {
  static const String empty;
  const int i = static_cast<int>(AOperator);
  return i >= 0 && i < editors::cxFilterControlOperatorCount ? gConditionText[static_cast<size_t>(i)] : empty;
}

const String& cxBoolOperatorText(data::TcxFilterBoolOperatorKind AOperator) {
  static const String empty;
  const int i = static_cast<int>(AOperator);
  return i >= 0 && i < 4 ? gBoolOperatorText[static_cast<size_t>(i)] : empty;
}

// Overwrites both caches in full, so running it again after a language change leaves no old
// wording behind.
void cxFilterControlRefillTexts() {
  for (int i = 0; i < editors::cxFilterControlOperatorCount; ++i)
    gConditionText[static_cast<size_t>(i)] =
        editors::GetFilterControlOperatorText(static_cast<TcxFilterControlOperator>(i));
  for (int i = 0; i < 4; ++i)
    gBoolOperatorText[static_cast<size_t>(i)] = cxStrFromBoolOperator(static_cast<data::TcxFilterBoolOperatorKind>(i));
}

int cxFilterBoolOperatorImageIndex(data::TcxFilterBoolOperatorKind AOperator) {
  const int i = static_cast<int>(AOperator);
  return i >= 0 && i < 4 ? kBoolOperatorImages[i] : -1;
}

// Operator 1 gives image 18; operators from 15 on have -1, the same answer as a value outside the
// table.
int cxFilterOperatorImageIndex(TcxFilterControlOperator AOperator) {
  const int i = static_cast<int>(AOperator);
  return i >= 0 && i < editors::cxFilterControlOperatorCount ? kOperatorImages[i] : -1;
}

// The counter is tested before it is raised: of two starts, the first registers and the second
// just counts.
void cxFilterControlStrsInitialization() {
  if (gFilterStrsStarts++ == 0)
    core::dxResourceStringsRepository()->RegisterProduct(kFilterControlProductName,
                                                         &AddcxFilterControlResourceStringNames);
}

// A stop without a start changes nothing, as the count is checked before it is lowered. After two
// starts, the second stop does the work.
void cxFilterControlStrsFinalization() {
  if (gFilterStrsStarts > 0 && --gFilterStrsStarts == 0) {
    core::dxResourceStringsRepository()->UnRegisterProduct(kFilterControlProductName,
                                                           &AddcxFilterControlResourceStringNames);
    for (String& s : gConditionText) s.clear();
    for (String& s : gBoolOperatorText) s.clear();
  }
}

}  // namespace lists
