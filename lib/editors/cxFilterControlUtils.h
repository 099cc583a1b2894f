#pragma once
// The bridge between editor kinds and the filter builders: which helper
// makes and prepares the value editor of a condition for a kind, the
// operators it offers, their texts, and the check of an entered value.
// Every editor unit registers its helper when it starts.
#include <map>

#include "lib/core/cxClasses.h"
#include "lib/data/cxDataStorage.h"
#include "lib/data/cxFilter.h"
#include "lib/editors/cxCustomEdit.h"

namespace editors {

class TcxInplaceEditList;

enum class TcxFilterControlOperator {
  fcoNone, fcoEqual, fcoNotEqual, fcoLess, fcoLessEqual, fcoGreater, fcoGreaterEqual, fcoLike, fcoNotLike,
  fcoBlanks, fcoNonBlanks, fcoBetween, fcoNotBetween, fcoInList, fcoNotInList, fcoYesterday, fcoToday,
  fcoTomorrow, fcoLast7Days, fcoLastWeek, fcoLast14Days, fcoLastTwoWeeks, fcoLast30Days, fcoLastMonth,
  fcoLastYear, fcoInPast, fcoThisWeek, fcoThisMonth, fcoThisYear, fcoNext7Days, fcoNextWeek, fcoNext14Days,
  fcoNextTwoWeeks, fcoNext30Days, fcoNextMonth, fcoNextYear, fcoInFuture
};
inline constexpr int cxFilterControlOperatorCount = 37;
using TcxFilterControlOperators = rtl::Set<TcxFilterControlOperator, cxFilterControlOperatorCount>;

inline constexpr core::TcxResourceString cxSFilterControlInvalidValue{u"Invalid value"};

class EcxFilterControlError : public rtl::Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EcxFilterControlError"; }
};

// The helpers have class operations only: each class has one shared
// instance, and a helper "class" is that instance.
class TcxCustomFilterEditHelper : public rtl::TObject {
  RTL_CLASS(TcxCustomFilterEditHelper, rtl::TObject)

 public:
  static const TcxCustomFilterEditHelper* Instance();

  virtual void ClearPropertiesEvents(TcxCustomEditProperties* AProperties) const;
  virtual void InitializeEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties) const;
  virtual bool IsIDefaultValuesProviderNeeded(TcxCustomEditProperties* AEditProperties) const { return true; }
  virtual bool EditPropertiesHasButtons() const { return false; }
  // The editor class a filter value is edited with (none here).
  virtual TcxCustomEditClass GetFilterEditClass() const { return {}; }
  virtual void GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties, Variant& AValue,
                              String& ADisplayText) const;
  virtual TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                                data::TcxValueTypeClass AValueTypeClass,
                                                                bool AExtendedSet = false) const;
  virtual void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                    bool AHasButtons) const;
  virtual bool IsValueValid(data::TcxValueTypeClass AValueTypeClass, Variant& AValue) const;
  virtual void SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                              const Variant& AValue) const {}
  virtual bool UseDisplayValue() const { return false; }
  // With an in-place list: the list's editor of the class; else a new
  // editor without owner, which the caller owns.
  TcxCustomEdit* GetFilterEdit(TcxCustomEditProperties* AEditProperties,
                               TcxInplaceEditList* AInplaceEditList = nullptr) const;
};
using TcxCustomFilterEditHelperClass = const TcxCustomFilterEditHelper*;

// The text editor's helper: the value is the editor's edit value.
class TcxFilterTextEditHelper : public TcxCustomFilterEditHelper {
  RTL_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)

 public:
  static const TcxFilterTextEditHelper* Instance();
  TcxCustomEditClass GetFilterEditClass() const override;
  void SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                      const Variant& AValue) const override;
};

// The masked editor's helper: a masked column offers no like operators and
// a plain expression completes while a condition is entered.
class TcxFilterMaskEditHelper : public TcxFilterTextEditHelper {
  RTL_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)

 public:
  static const TcxFilterMaskEditHelper* Instance();
  TcxCustomEditClass GetFilterEditClass() const override;
  TcxFilterControlOperators GetSupportedFilterOperators(TcxCustomEditProperties* AProperties,
                                                        data::TcxValueTypeClass AValueTypeClass,
                                                        bool AExtendedSet = false) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                            bool AHasButtons) const override;
};

// Properties class -> helper, found through the nearest registered
// ancestor.
class TcxFilterEditsController : public core::TcxRegisteredClassList {
  RTL_CLASS(TcxFilterEditsController, core::TcxRegisteredClassList)

 public:
  using core::TcxRegisteredClassList::Register;
  void Register(rtl::TClass APropertiesClass, TcxCustomFilterEditHelperClass AHelper);
  // Frees the global registry when its last pair goes.
  using core::TcxRegisteredClassList::Unregister;
  void Unregister(rtl::TClass APropertiesClass, TcxCustomFilterEditHelperClass AHelper);
  TcxCustomFilterEditHelperClass FindHelper(rtl::TClass APropertiesClass);

 private:
  std::map<rtl::TClass, TcxCustomFilterEditHelperClass> FHelpers;
};

// The global registry, made on first use.
TcxFilterEditsController* FilterEditsController();

data::TcxFilterOperatorKind GetFilterOperatorKind(TcxFilterControlOperator AOperator);
TcxFilterControlOperator GetFilterControlOperator(data::TcxFilterOperatorKind AOperatorKind, bool AValueIsNull);
String GetFilterControlOperatorText(TcxFilterControlOperator AOperator);
// What any ordered value offers: equality and order, blanks; with the
// extended set also ranges and lists.
TcxFilterControlOperators FilterComparisonOperators(bool AExtendedSet);
[[noreturn]] void FilterControlError(const String& AMessage);
// Only with a value type: an empty text of a non-string type becomes Null;
// other values but like ones must pass the helper's check.
void FilterControlValidateValue(TcxCustomEdit* AEdit, Variant& AValue, TcxFilterControlOperator AOperator,
                                TcxCustomFilterEditHelperClass AFilterEditHelper,
                                data::TcxValueTypeClass AValueTypeClass);

}  // namespace editors
