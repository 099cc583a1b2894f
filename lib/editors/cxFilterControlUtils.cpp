/*
 * Connects editor settings with filter conditions. A registry leads from a properties class to a
 * helper; the helper makes an editor, copies the column's settings into it, then adapts them for
 * entering a condition. Helpers also decide which operators a value type offers and read the
 * entered value back. The free functions translate between the operators shown to the user and the
 * data library's kinds, where blanks are an equality test against Null, and they look up operator
 * texts and check entered values. Helpers are stateless shared instances, so the registry holds
 * plain pointers and owns none of them.
 */
#include "lib/editors/cxFilterControlUtils.h"

#include <memory>

#include "lib/data/cxDataStrs.h"
#include "lib/editors/cxInplaceEdit.h"
#include "lib/editors/cxMaskEdit.h"
#include "lib/editors/cxTextEdit.h"

namespace editors {

using FCO = TcxFilterControlOperator;
using data::TcxFilterOperatorKind;

namespace {

// Unregister frees this when the last pair goes, and a later FilterEditsController call makes a
// new, empty registry. A pointer kept across that point dangles.
std::unique_ptr<TcxFilterEditsController> gFilterEditsController;

// Both ends are included. It counts through the enumeration's integers, so the declared order of
// the operators decides what falls in the range.
TcxFilterControlOperators filterOperatorRange(FCO AFirst, FCO ALast) {
  TcxFilterControlOperators result;
  for (int i = int(AFirst); i <= int(ALast); ++i) result += FCO(i);
  return result;
}

}  // namespace

// ---- registry -----------------------------------------------------------------------------------

TcxFilterEditsController* FilterEditsController() {
  if (!gFilterEditsController) gFilterEditsController = std::make_unique<TcxFilterEditsController>();
  return gFilterEditsController.get();
}

// Two steps are stored: the base list pairs the properties class with the helper's class, and
// FHelpers maps that class to the instance. FindHelper walks them in the same order.
void TcxFilterEditsController::Register(rtl::TClass APropertiesClass, TcxCustomFilterEditHelperClass AHelper) {
  FHelpers[AHelper->ClassType()] = AHelper;
  core::TcxRegisteredClassList::Register(APropertiesClass, AHelper->ClassType());
}

// The FHelpers entry stays, because another properties class may be paired with the same helper
// class.
void TcxFilterEditsController::Unregister(rtl::TClass APropertiesClass, TcxCustomFilterEditHelperClass AHelper) {
  core::TcxRegisteredClassList::Unregister(APropertiesClass, AHelper->ClassType());
  // This must remain the last statement: the reset destroys the object the method runs on. The
  // comparison keeps a separately made registry from freeing the global one.
  if (Count() == 0 && gFilterEditsController.get() == this) gFilterEditsController.reset();  // frees this
}

// Gives null for a null class, for a class without a registered ancestor, and for a pair added
// through the inherited Register, which leaves no entry in FHelpers.
TcxCustomFilterEditHelperClass TcxFilterEditsController::FindHelper(rtl::TClass APropertiesClass) {
  if (!APropertiesClass) return nullptr;
  rtl::TClass helperClass = FindClass(APropertiesClass);
  if (!helperClass) return nullptr;
  auto it = FHelpers.find(helperClass);
  return it == FHelpers.end() ? nullptr : it->second;
}

// ---- the base helper ----------------------------------------------------------------------------

const TcxCustomFilterEditHelper* TcxCustomFilterEditHelper::Instance() {
  static const TcxCustomFilterEditHelper instance;
  return &instance;
}

// A helper without an editor class, like the base one, yields null, so callers must test the
// result. The list variant asks by class and does not tie the editor to AEditProperties; the list
// keeps counting it as free and may hand out the same editor again. In both cases the settings are
// copied into the editor, not shared with the column.
TcxCustomEdit* TcxCustomFilterEditHelper::GetFilterEdit(TcxCustomEditProperties* AEditProperties,
                                                        TcxInplaceEditList* AInplaceEditList) const {
  TcxCustomEditClass editClass = GetFilterEditClass();
  if (!editClass) return nullptr;
  TcxCustomEdit* edit = nullptr;
  if (AInplaceEditList) {
    // The list finds editors by the properties class their kind names.
    edit = AInplaceEditList->GetEdit(AEditProperties->ClassType());
  } else {
    edit = editClass.Create(nullptr, false);
  }
  InitializeEdit(edit, AEditProperties);
  return edit;
}

void TcxCustomFilterEditHelper::InitializeEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties) const {
  InitializeProperties(AEdit->ActiveProperties(), AEditProperties, EditPropertiesHasButtons());
}

void TcxCustomFilterEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                     TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  // The copy comes first because it would overwrite the adjustments below. The column may be
  // read-only, for instance, while its condition must still be editable.
  AProperties->Assign(AEditProperties);
  AProperties->Alignment()->SetHorz(TAlignment::taLeftJustify);
  AProperties->Alignment()->SetVert(TcxEditVertAlignment::taVCenter);
  AProperties->SetBeepOnError(false);
  if (!AHasButtons) AProperties->Buttons()->Clear();
  AProperties->SetReadOnly(false);
  AProperties->SetValidateOnEnter(true);
  // The base helper answers true, so the provider is dropped just for helpers that override the
  // question.
  if (!IsIDefaultValuesProviderNeeded(AEditProperties)) AProperties->SetIDefaultValuesProvider(nullptr);
  // Handlers written for the column's own editor must not run while a condition is being typed.
  ClearPropertiesEvents(AProperties);
}

void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* AProperties) const {
  if (!AProperties) return;
  AProperties->OnButtonClick = {};
  AProperties->OnChange = {};
  AProperties->OnEditValueChanged = {};
  AProperties->OnValidate = {};
}

// The value comes from the editor, but its text comes from the column's settings, so the condition
// reads as the column shows it. If they give no text, the plain value is used: 5 becomes "5".
void TcxCustomFilterEditHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                                               Variant& AValue, String& ADisplayText) const {
  AValue = AEdit->GetEditValue();
  ADisplayText = AEditProperties->GetDisplayText(AValue, false, true);
  if (ADisplayText.empty()) ADisplayText = rtl::VarToStr(AValue);
}

// Gives 8 operators, or 12 with the extended set. The like operators are left out; a caller adds
// them where the type allows.
TcxFilterControlOperators FilterComparisonOperators(bool AExtendedSet) {
  TcxFilterControlOperators result{FCO::fcoEqual,   FCO::fcoNotEqual,      FCO::fcoLess,   FCO::fcoLessEqual,
                                   FCO::fcoGreater, FCO::fcoGreaterEqual, FCO::fcoBlanks, FCO::fcoNonBlanks};
  if (AExtendedSet)
    result += TcxFilterControlOperators{FCO::fcoBetween, FCO::fcoNotBetween, FCO::fcoInList, FCO::fcoNotInList};
  return result;
}

TcxFilterControlOperators TcxCustomFilterEditHelper::GetSupportedFilterOperators(
    TcxCustomEditProperties*, data::TcxValueTypeClass AValueTypeClass, bool AExtendedSet) const {
  // By enumeration order this is fcoEqual (1) to fcoNonBlanks (10), or to fcoNotInList (14) when
  // extended. A non-string or missing type then loses the two like operators, leaving 8 or 12.
  TcxFilterControlOperators result =
      filterOperatorRange(FCO::fcoEqual, AExtendedSet ? FCO::fcoNotInList : FCO::fcoNonBlanks);
  if (!AValueTypeClass || !AValueTypeClass->IsString()) result -= TcxFilterControlOperators{FCO::fcoLike, FCO::fcoNotLike};
  return result;
}

bool TcxCustomFilterEditHelper::IsValueValid(data::TcxValueTypeClass AValueTypeClass, Variant& AValue) const {
  return AValueTypeClass->IsValueValid(AValue);
}

// ---- text and mask helpers --------------------------------------------------------------------

const TcxFilterTextEditHelper* TcxFilterTextEditHelper::Instance() {
  static const TcxFilterTextEditHelper instance;
  return &instance;
}

TcxCustomEditClass TcxFilterTextEditHelper::GetFilterEditClass() const { return cxEditClassOf<TcxTextEdit>(); }

void TcxFilterTextEditHelper::SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties*,
                                             const Variant& AValue) const {
  AEdit->SetEditValue(AValue);
}

const TcxFilterMaskEditHelper* TcxFilterMaskEditHelper::Instance() {
  static const TcxFilterMaskEditHelper instance;
  return &instance;
}

TcxCustomEditClass TcxFilterMaskEditHelper::GetFilterEditClass() const { return cxEditClassOf<TcxMaskEdit>(); }

TcxFilterControlOperators TcxFilterMaskEditHelper::GetSupportedFilterOperators(
    TcxCustomEditProperties* AProperties, data::TcxValueTypeClass AValueTypeClass, bool AExtendedSet) const {
  TcxFilterControlOperators result = FilterComparisonOperators(AExtendedSet);
  auto* properties = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  // Like needs a string type and no mask, since a pattern would rarely fit the mask. Settings that
  // are not mask settings count as having no mask; without a value type like is not offered.
  if ((!properties || properties->GetEditMask().empty()) && AValueTypeClass && AValueTypeClass->IsString())
    result += TcxFilterControlOperators{FCO::fcoLike, FCO::fcoNotLike};
  return result;
}

void TcxFilterMaskEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  // The inherited step copies the source settings, mask kind included, so the changes below have
  // to follow it.
  TcxFilterTextEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* properties = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  if (!properties) return;
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(AEditProperties);
  // A condition is entered with auto-completion.
  if (source && source->MaskKind() == TcxEditMaskKind::emkRegExpr)
    properties->SetMaskKind(TcxEditMaskKind::emkRegExprEx);
  // The mask read here is the one just copied from the column. Selecting the whole text on entry
  // is kept for editors without a mask.
  properties->SetAutoSelect(properties->GetEditMask().empty());
}

// ---- operators ----------------------------------------------------------------------------------

TcxFilterOperatorKind GetFilterOperatorKind(TcxFilterControlOperator AOperator) {
  // Blanks and non-blanks lose their identity here: they become equal and not equal, and the
  // caller has to supply Null as the value for GetFilterControlOperator to find them again.
  // fcoNone also gives foEqual, so it does not survive a round trip.
  switch (AOperator) {
    case FCO::fcoNone:
    case FCO::fcoBlanks: return TcxFilterOperatorKind::foEqual;
    case FCO::fcoNonBlanks: return TcxFilterOperatorKind::foNotEqual;
    case FCO::fcoEqual: return TcxFilterOperatorKind::foEqual;
    case FCO::fcoNotEqual: return TcxFilterOperatorKind::foNotEqual;
    case FCO::fcoLess: return TcxFilterOperatorKind::foLess;
    case FCO::fcoLessEqual: return TcxFilterOperatorKind::foLessEqual;
    case FCO::fcoGreater: return TcxFilterOperatorKind::foGreater;
    case FCO::fcoGreaterEqual: return TcxFilterOperatorKind::foGreaterEqual;
    case FCO::fcoLike: return TcxFilterOperatorKind::foLike;
    case FCO::fcoNotLike: return TcxFilterOperatorKind::foNotLike;
    // The remaining operators are shifted by their distance from fcoBetween: fcoNotInList is 14
    // and fcoBetween 11, so the result lies 3 places after foBetween. Inserting an operator in one
    // enumeration alone would break this.
    default: break;
  }
  // From fcoBetween on, both enumerations run in the same order.
  return TcxFilterOperatorKind(int(TcxFilterOperatorKind::foBetween) + int(AOperator) - int(FCO::fcoBetween));
}

// The inverse of GetFilterOperatorKind. AValueIsNull matters just for equality: foEqual with Null
// reads as fcoBlanks, with a value as fcoEqual.
TcxFilterControlOperator GetFilterControlOperator(TcxFilterOperatorKind AOperatorKind, bool AValueIsNull) {
  switch (AOperatorKind) {
    case TcxFilterOperatorKind::foEqual: return AValueIsNull ? FCO::fcoBlanks : FCO::fcoEqual;
    case TcxFilterOperatorKind::foNotEqual: return AValueIsNull ? FCO::fcoNonBlanks : FCO::fcoNotEqual;
    case TcxFilterOperatorKind::foLess: return FCO::fcoLess;
    case TcxFilterOperatorKind::foLessEqual: return FCO::fcoLessEqual;
    case TcxFilterOperatorKind::foGreater: return FCO::fcoGreater;
    case TcxFilterOperatorKind::foGreaterEqual: return FCO::fcoGreaterEqual;
    case TcxFilterOperatorKind::foLike: return FCO::fcoLike;
    case TcxFilterOperatorKind::foNotLike: return FCO::fcoNotLike;
    default: break;
  }
  const int offset = int(AOperatorKind) - int(TcxFilterOperatorKind::foBetween);
  // fcoInFuture is 36 and fcoBetween 11, so offsets 0 to 25 are accepted. Kinds outside that span
  // have no counterpart here and give fcoNone instead of an invalid enumeration value.
  if (offset < 0 || offset > int(FCO::fcoInFuture) - int(FCO::fcoBetween)) return FCO::fcoNone;
  return FCO(int(FCO::fcoBetween) + offset);
}

String GetFilterControlOperatorText(TcxFilterControlOperator AOperator) {
  // Indexed by the operator's number, with an empty slot for fcoNone. The assertion below catches
  // a missing or extra entry but not two swapped ones, so keep the order of the enumeration.
  static const core::TcxResourceString* const texts[] = {
      nullptr,
      &data::cxSFilterOperatorEqual,
      &data::cxSFilterOperatorNotEqual,
      &data::cxSFilterOperatorLess,
      &data::cxSFilterOperatorLessEqual,
      &data::cxSFilterOperatorGreater,
      &data::cxSFilterOperatorGreaterEqual,
      &data::cxSFilterOperatorLike,
      &data::cxSFilterOperatorNotLike,
      &data::cxSFilterOperatorIsNull,
      &data::cxSFilterOperatorIsNotNull,
      &data::cxSFilterOperatorBetween,
      &data::cxSFilterOperatorNotBetween,
      &data::cxSFilterOperatorInList,
      &data::cxSFilterOperatorNotInList,
      &data::cxSFilterOperatorYesterday,
      &data::cxSFilterOperatorToday,
      &data::cxSFilterOperatorTomorrow,
      &data::cxSFilterOperatorLast7Days,
      &data::cxSFilterOperatorLastWeek,
      &data::cxSFilterOperatorLast14Days,
      &data::cxSFilterOperatorLastTwoWeeks,
      &data::cxSFilterOperatorLast30Days,
      &data::cxSFilterOperatorLastMonth,
      &data::cxSFilterOperatorLastYear,
      &data::cxSFilterOperatorPast,
      &data::cxSFilterOperatorThisWeek,
      &data::cxSFilterOperatorThisMonth,
      &data::cxSFilterOperatorThisYear,
      &data::cxSFilterOperatorNext7Days,
      &data::cxSFilterOperatorNextWeek,
      &data::cxSFilterOperatorNext14Days,
      &data::cxSFilterOperatorNextTwoWeeks,
      &data::cxSFilterOperatorNext30Days,
      &data::cxSFilterOperatorNextMonth,
      &data::cxSFilterOperatorNextYear,
      &data::cxSFilterOperatorFuture,
  };
  static_assert(std::size(texts) == cxFilterControlOperatorCount);
  const int index = int(AOperator);
  // fcoNone and numbers outside the enumeration get an empty text.
  if (index <= 0 || index >= cxFilterControlOperatorCount) return {};
  return core::cxGetResourceString(texts[index]);
}

void FilterControlError(const String& AMessage) { throw EcxFilterControlError(AMessage); }

// Returns normally when the value is acceptable and raises EcxFilterControlError otherwise. AValue
// may be changed on the way, so callers should go on with the variable they passed in.
void FilterControlValidateValue(TcxCustomEdit*, Variant& AValue, TcxFilterControlOperator AOperator,
                                TcxCustomFilterEditHelperClass AFilterEditHelper,
                                data::TcxValueTypeClass AValueTypeClass) {
  if (!AValueTypeClass) return;
  // Clearing the text of a number condition thus means Null, which the next line accepts. For a
  // string type an empty text stays a value and is checked.
  if (rtl::VarIsStr(AValue) && rtl::VarToStr(AValue).empty() && !AValueTypeClass->IsString()) AValue = rtl::Null();
  // A like pattern need not be a valid value of the type, so it is not checked.
  if (rtl::VarIsNull(AValue) || AOperator == FCO::fcoLike || AOperator == FCO::fcoNotLike) return;
  bool valid = false;
  try {
    valid = AFilterEditHelper ? AFilterEditHelper->IsValueValid(AValueTypeClass, AValue)
                              : AValueTypeClass->IsValueValid(AValue);
  } catch (const rtl::Exception&) {
    // A check that raises means the same as one that answers false; the user sees one message for
    // both.
    valid = false;
  }
  // Raised outside the try block, because EcxFilterControlError is itself an rtl::Exception and
  // would be caught there.
  if (!valid) FilterControlError(core::cxGetResourceString(&cxSFilterControlInvalidValue));
}

}  // namespace editors
