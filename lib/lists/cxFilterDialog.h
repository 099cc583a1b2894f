#pragma once
// The custom filter dialog: one item filtered by one condition or by an
// AND/OR pair, each an operator and a value typed into the item's own
// editor; and the question whether a filter fits that form at all.
#include "lib/data/cxFilter.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "platform/ui/forms.h"

namespace editors {
class TcxComboBox;
class TcxButton;
}  // namespace editors
namespace editors_ext {
class TcxLabel;
class TcxRadioButton;
}  // namespace editors_ext
namespace lookandfeel {
class TcxLookAndFeel;
}  // namespace lookandfeel

namespace lists {

using rtl::String;
using rtl::Variant;

// The criteria operators the dialog shows back: equal to not like.
bool IsFilterDialogSupportedKind(data::TcxFilterOperatorKind AKind);
// The criteria operator a dialog operator stores (blanks: equal or not
// equal, with a null value).
data::TcxFilterOperatorKind FilterDialogOperatorKind(editors::TcxFilterControlOperator AOperator);

class TcxFilterDialog : public ui::TForm {
  RTL_CLASS(TcxFilterDialog, ui::TForm)

 public:
  explicit TcxFilterDialog(rtl::TComponent* AOwner);

  // The construction with arguments; the form itself is made by its class
  // reference, then this runs (so that a replacement class's overrides
  // take part).
  virtual void Construct(data::TcxFilterCriteria* ACriteria, rtl::TObject* AItemLink,
                         editors::TcxCustomEditProperties* AEditProperties, const String& ACriteriaItemCaption,
                         data::TcxValueTypeClass AValueTypeClass, lookandfeel::TcxLookAndFeel* ALookAndFeel,
                         ui::TFont* AFont);
  virtual void ApplyChanges();

  // The operator an operator box shows; fcoNone for no selection or the
  // second box's empty entry.
  editors::TcxFilterControlOperator GetOperator(editors::TcxComboBox* ACombo);
  editors::TcxCustomEdit* Edit1() const { return FEdit1; }
  editors::TcxCustomEdit* Edit2() const { return FEdit2; }
  editors::TcxCustomFilterEditHelperClass FilterEditHelper() const { return FFilterEditHelper; }
  // What OK read from the editors.
  const Variant& Value1() const { return FValue1; }
  const Variant& Value2() const { return FValue2; }
  const String& DisplayValue1() const { return FDisplayValue1; }
  const String& DisplayValue2() const { return FDisplayValue2; }

  editors_ext::TcxLabel* lblTitle = nullptr;
  editors_ext::TcxLabel* lblColumnCaption = nullptr;
  editors::TcxComboBox* cbOperator1 = nullptr;
  editors_ext::TcxLabel* lblEdit1PlaceHolder = nullptr;
  editors_ext::TcxRadioButton* rbAnd = nullptr;
  editors_ext::TcxRadioButton* rbOr = nullptr;
  editors::TcxComboBox* cbOperator2 = nullptr;
  editors_ext::TcxLabel* lblEdit2PlaceHolder = nullptr;
  editors_ext::TcxLabel* lblSingle = nullptr;
  editors_ext::TcxLabel* lblSeries = nullptr;
  editors::TcxButton* btnOK = nullptr;
  editors::TcxButton* btnCancel = nullptr;

 protected:
  virtual editors::TcxComboBox* GetOperatorComboBox(editors::TcxCustomEdit* AEdit);
  virtual void GetSupportedOperators(editors::TcxFilterControlOperators& AOperators);
  virtual void InitControls(const String& AItemCaption);
  virtual void InitControlValues();
  virtual void InitLookAndFeel(lookandfeel::TcxLookAndFeel* ALookAndFeel);

  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
  void cbOperator1Click(rtl::TObject* Sender);
  void cbOperator2PropertiesChange(rtl::TObject* Sender);

 private:
  void AddFilterItem(data::TcxFilterCriteriaItemList* AParent, editors::TcxComboBox* AComboBox, Variant AValue,
                     String ADisplayValue);
  void SelectOperator(editors::TcxComboBox* ACombo, editors::TcxFilterControlOperator AOperator);
  void LoadCondition(data::TcxFilterCriteriaItem* AItem, editors::TcxComboBox* ACombo, editors::TcxCustomEdit* AEdit);
  void AdjustEditValidChars(editors::TcxCustomEdit* AEdit);
  void AdjustHints();
  void ReadValue(editors::TcxCustomEdit* AEdit, Variant& AValue, String& ADisplayValue);

  data::TcxFilterCriteria* FCriteria = nullptr;
  rtl::TObject* FItemLink = nullptr;
  editors::TcxCustomEditProperties* FEditProperties = nullptr;
  data::TcxValueTypeClass FValueTypeClass = nullptr;
  editors::TcxCustomFilterEditHelperClass FFilterEditHelper = nullptr;
  editors::TcxCustomEdit* FEdit1 = nullptr;
  editors::TcxCustomEdit* FEdit2 = nullptr;
  Variant FValue1, FValue2;
  String FDisplayValue1, FDisplayValue2;
};
using TcxFilterDialogClass = rtl::ClassRef<TcxFilterDialog>;

// The class ShowFilterDialog makes (TcxFilterDialog unless replaced).
extern TcxFilterDialogClass cxFilterDialogClass;

// True when the user pressed OK and the criteria now hold the new
// conditions; false at once, showing nothing, when no filter editor helper
// is registered for the properties' class.
bool ShowFilterDialog(data::TcxFilterCriteria* ACriteria, rtl::TObject* AItemLink,
                      editors::TcxCustomEditProperties* AEditProperties, const String& ACriteriaItemCaption,
                      data::TcxValueTypeClass AValueTypeClass, lookandfeel::TcxLookAndFeel* ALookAndFeel = nullptr,
                      ui::TFont* AFont = nullptr);

// True when the criteria cannot be shown by the custom dialog: the root is
// not joined by AND, or some item has more than one condition or one AND/OR
// pair at the root, or a list is nested or mixes items.
bool IsFilterControlDialogNeeded(data::TcxFilterCriteria* ACriteria);

}  // namespace lists
