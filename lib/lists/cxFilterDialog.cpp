/*
 * Edits the conditions a filter holds for one item and decides whether a whole filter can be shown
 * that way. ShowFilterDialog creates the form through the replaceable class reference, and
 * Construct then stores the arguments, builds the editors and loads the current conditions. While
 * the form is open the criteria are only read. On OK, FormCloseQuery copies both editors into the
 * value fields, and after the modal loop ApplyChanges rebuilds the item's conditions from those
 * fields and the operator boxes. That order matters, because ApplyChanges never looks at the
 * editors itself.
 */
#include "lib/lists/cxFilterDialog.h"

#include <cstdint>
#include <unordered_set>

#include "lib/core/dxCore.h"
#include "lib/data/cxDataStrs.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/editors_ext/cxLabel.h"
#include "lib/editors_ext/cxRadioButton.h"
#include "lib/lists/cxFilterControlStrs.h"
#include "lib/lookandfeel/cxControls.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "platform/rtl/variant.h"

namespace lists {

using data::TcxFilterBoolOperatorKind;
using data::TcxFilterOperatorKind;
using editors::TcxComboBox;
using editors::TcxCustomEdit;
using FCO = editors::TcxFilterControlOperator;

TcxFilterDialogClass cxFilterDialogClass = TcxFilterDialogClass::of<TcxFilterDialog>();

namespace {

constexpr int kCustomClientWidth = 414;
constexpr int kCustomClientHeight = 206;
// Written as left, top, left + width, top + height: both editors are 193 by 21 and start at x 208,
// level with their operator boxes at y 46 and 96. The placeholder labels share these rectangles.
const ui::TRect kEdit1Bounds{208, 46, 208 + 193, 46 + 21};
const ui::TRect kEdit2Bounds{208, 96, 208 + 193, 96 + 21};

// A combo box entry carries its operator as its object.
rtl::TObject* OperatorObject(FCO AOperator) {
  // The added 1 keeps the operator with ordinal 0 from becoming a null pointer, which marks the
  // empty entry of the second box. Ordinal 3 is stored as 4 and read back as 3. The result is a
  // number in pointer form and must not be dereferenced.
  return reinterpret_cast<rtl::TObject*>(static_cast<std::intptr_t>(AOperator) + 1);
}
FCO ObjectOperator(rtl::TObject* AObject) {
  const std::intptr_t value = reinterpret_cast<std::intptr_t>(AObject) - 1;
  // A null object arrives here as -1 and reads as fcoNone; the upper bound keeps the cast within
  // the known operators.
  if (value < 0 || value >= editors::cxFilterControlOperatorCount) return FCO::fcoNone;
  return static_cast<FCO>(value);
}

editors_ext::TcxLabel* MakeLabel(TcxFilterDialog* AForm, int ALeft, int ATop) {
  auto* label = rtl::Create<editors_ext::TcxLabel>(AForm);
  label->SetParent(AForm);
  label->SetLeft(ALeft);
  label->SetTop(ATop);
  // Auto size is the starting state; the constructor switches it off for the labels that need a
  // fixed rectangle.
  label->SetEditAutoSize(true);
  label->SetTransparent(true);
  return label;
}

TcxComboBox* MakeOperatorBox(TcxFilterDialog* AForm, int ATop, int ATabOrder) {
  auto* combo = rtl::Create<TcxComboBox>(AForm);
  combo->SetParent(AForm);
  combo->SetBounds(8, ATop, 193, 21);
  // With a fixed list the user can only pick an entry, so the item index alone identifies the
  // operator.
  combo->Properties()->SetDropDownListStyle(editors::TcxEditDropDownListStyle::lsFixedList);
  combo->SetTabOrder(ATabOrder);
  return combo;
}

editors::TcxButton* MakeCustomDialogButton(TcxFilterDialog* AForm, int ALeft, ui::TModalResult AResult) {
  auto* button = rtl::Create<editors::TcxButton>(AForm);
  button->SetParent(AForm);
  button->SetBounds(ALeft, 176, 75, 23);
  // The modal result makes a click close the form with this code, which FormCloseQuery and
  // ShowFilterDialog compare with mrOk.
  button->SetModalResult(AResult);
  return button;
}

// The simple shapes of a root entry (see IsFilterControlDialogNeeded).
bool IsSimpleCondition(data::TcxFilterCriteriaItem* AItem, std::unordered_set<rtl::TObject*>& ASeen) {
  if (!IsFilterDialogSupportedKind(AItem->OperatorKind())) return false;
  // The insert reports false for a link already present, so a second root entry for the same item
  // is not simple.
  return ASeen.insert(AItem->ItemLink()).second;
}

// Accepts the shape ApplyChanges writes for a pair: two plain conditions on the same item, joined
// by AND or OR in a list of their own.
bool IsSimpleList(data::TcxFilterCriteriaItemList* AList, std::unordered_set<rtl::TObject*>& ASeen) {
  if (AList->Count() != 2) return false;
  const TcxFilterBoolOperatorKind kind = AList->BoolOperatorKind();
  if (kind != TcxFilterBoolOperatorKind::fboAnd && kind != TcxFilterBoolOperatorKind::fboOr) return false;
  // The casts below are valid only once both entries are known not to be lists.
  if (AList->Items(0)->GetIsItemList() || AList->Items(1)->GetIsItemList()) return false;
  auto* first = static_cast<data::TcxFilterCriteriaItem*>(AList->Items(0));
  auto* second = static_cast<data::TcxFilterCriteriaItem*>(AList->Items(1));
  if (!IsFilterDialogSupportedKind(first->OperatorKind()) || !IsFilterDialogSupportedKind(second->OperatorKind()))
    return false;
  if (first->ItemLink() != second->ItemLink()) return false;
  // The pair records its link once, so it passes by itself but clashes with any other root entry
  // for the same item.
  return ASeen.insert(first->ItemLink()).second;
}

}  // namespace

bool IsFilterDialogSupportedKind(TcxFilterOperatorKind AKind) {
  // The range test relies on the declaration order of the enum: a kind placed between foEqual and
  // foNotLike counts as supported.
  return int(AKind) >= int(TcxFilterOperatorKind::foEqual) && int(AKind) <= int(TcxFilterOperatorKind::foNotLike);
}

TcxFilterOperatorKind FilterDialogOperatorKind(FCO AOperator) {
  switch (AOperator) {
    case FCO::fcoNotEqual: return TcxFilterOperatorKind::foNotEqual;
    case FCO::fcoLess: return TcxFilterOperatorKind::foLess;
    case FCO::fcoLessEqual: return TcxFilterOperatorKind::foLessEqual;
    case FCO::fcoGreater: return TcxFilterOperatorKind::foGreater;
    case FCO::fcoGreaterEqual: return TcxFilterOperatorKind::foGreaterEqual;
    case FCO::fcoLike: return TcxFilterOperatorKind::foLike;
    case FCO::fcoNotLike: return TcxFilterOperatorKind::foNotLike;
    // Stored like a plain inequality; the null value that sets it apart is supplied by
    // AddFilterItem.
    case FCO::fcoNonBlanks: return TcxFilterOperatorKind::foNotEqual;
    // Takes fcoEqual and fcoBlanks, and also any operator without a case above, so a new operator
    // needs its own case unless equality is what it stores.
    default: return TcxFilterOperatorKind::foEqual;
  }
}

bool IsFilterControlDialogNeeded(data::TcxFilterCriteria* ACriteria) {
  data::TcxFilterCriteriaItemList* root = ACriteria->Root();
  // ApplyChanges sets the root to AND, which would change the meaning of a root joined in another
  // way.
  if (root->BoolOperatorKind() != TcxFilterBoolOperatorKind::fboAnd) return true;
  // Shared by all root entries, so an item may occur in one of them only. A > 1 beside B = 2 fits
  // the dialog, while A > 1 beside A < 9 directly under the root does not, because the second
  // insert of A fails.
  std::unordered_set<rtl::TObject*> seen;
  for (int i = 0; i < root->Count(); ++i) {
    data::TcxCustomFilterCriteriaItem* entry = root->Items(i);
    const bool simple = entry->GetIsItemList()
                            ? IsSimpleList(static_cast<data::TcxFilterCriteriaItemList*>(entry), seen)
                            : IsSimpleCondition(static_cast<data::TcxFilterCriteriaItem*>(entry), seen);
    if (!simple) return true;
  }
  return false;
}

// ---- TcxFilterDialog ------------------------------------------------------------------------------

TcxFilterDialog::TcxFilterDialog(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  // Only geometry, default states and event links are set up here. Captions, operator lists and
  // editors depend on the criteria and the edit properties, so they wait for Construct.
  SetBorderStyle(ui::bsDialog);
  SetBorderIcons({ui::biSystemMenu});
  SetPosition(ui::poScreenCenter);
  SetClientWidth(kCustomClientWidth);
  SetClientHeight(kCustomClientHeight);

  lblTitle = MakeLabel(this, 8, 8);
  lblColumnCaption = MakeLabel(this, 8, 26);
  lblColumnCaption->SetEditAutoSize(false);
  lblColumnCaption->SetBounds(8, 26, 397, 18);
  lblColumnCaption->Properties()->LineOptions()->SetVisible(true);
  cbOperator1 = MakeOperatorBox(this, 46, 0);
  lblEdit1PlaceHolder = MakeLabel(this, kEdit1Bounds.left, kEdit1Bounds.top);
  lblEdit1PlaceHolder->SetEditAutoSize(false);
  lblEdit1PlaceHolder->SetBoundsRect(kEdit1Bounds);
  lblEdit1PlaceHolder->SetVisible(false);
  rbAnd = rtl::Create<editors_ext::TcxRadioButton>(this);
  rbAnd->SetParent(this);
  rbAnd->SetBounds(56, 74, 60, 17);
  // The starting choice for a new pair; InitControlValues replaces it when the filter already
  // holds one.
  rbAnd->SetChecked(true);
  rbOr = rtl::Create<editors_ext::TcxRadioButton>(this);
  rbOr->SetParent(this);
  rbOr->SetBounds(120, 74, 65, 17);
  cbOperator2 = MakeOperatorBox(this, 96, 3);
  lblEdit2PlaceHolder = MakeLabel(this, kEdit2Bounds.left, kEdit2Bounds.top);
  lblEdit2PlaceHolder->SetEditAutoSize(false);
  lblEdit2PlaceHolder->SetBoundsRect(kEdit2Bounds);
  lblEdit2PlaceHolder->SetVisible(false);
  lblSingle = MakeLabel(this, 8, 134);
  lblSeries = MakeLabel(this, 8, 153);
  btnOK = MakeCustomDialogButton(this, 248, ui::mrOk);
  btnOK->SetDefault(true);
  btnCancel = MakeCustomDialogButton(this, 330, ui::mrCancel);
  btnCancel->SetCancel(true);
  SetActiveControl(cbOperator1);

  SetOnCloseQuery(ui::TCloseQueryEvent::bind<&TcxFilterDialog::FormCloseQuery>(this));
  // The first box reacts to clicks only, so code that changes its selection has to call the adjust
  // methods afterwards, as InitControlValues does.
  cbOperator1->SetOnClick(rtl::TNotifyEvent::bind<&TcxFilterDialog::cbOperator1Click>(this));
  // A pick from the list clicks; a change made by code only changes.
  cbOperator2->Properties()->OnChange =
      rtl::TNotifyEvent::bind<&TcxFilterDialog::cbOperator2PropertiesChange>(this);
  // A pick may reach the handler through both events. Repeating it changes nothing, since it works
  // only from the current selection.
  cbOperator2->SetOnClick(rtl::TNotifyEvent::bind<&TcxFilterDialog::cbOperator2PropertiesChange>(this));
}

void TcxFilterDialog::Construct(data::TcxFilterCriteria* ACriteria, rtl::TObject* AItemLink,
                                editors::TcxCustomEditProperties* AEditProperties,
                                const String& ACriteriaItemCaption, data::TcxValueTypeClass AValueTypeClass,
                                lookandfeel::TcxLookAndFeel* ALookAndFeel, ui::TFont* AFont) {
  // The order of steps matters: InitControls reads the criteria and the helper, the look and feel
  // needs the editors that InitControls makes, and the values need both the filled operator lists
  // and the editors. Call Construct once per form, as InitControls creates editors each time it
  // runs.
  FCriteria = ACriteria;
  FItemLink = AItemLink;
  FEditProperties = AEditProperties;
  FValueTypeClass = AValueTypeClass;
  // Null properties give a null helper; the operator set is then empty and no editors are made.
  FFilterEditHelper = AEditProperties ? editors::FilterEditsController()->FindHelper(AEditProperties->ClassType())
                                      : nullptr;
  SetCaption(core::cxGetResourceString(&cxSFilterDialogCaption));
  InitControls(ACriteriaItemCaption);
  if (ALookAndFeel) InitLookAndFeel(ALookAndFeel);
  if (AFont) lookandfeel::DialogApplyFont(this, AFont);
  InitControlValues();
}

TcxComboBox* TcxFilterDialog::GetOperatorComboBox(TcxCustomEdit* AEdit) {
  return AEdit == FEdit1 ? cbOperator1 : cbOperator2;
}

void TcxFilterDialog::GetSupportedOperators(editors::TcxFilterControlOperators& AOperators) {
  // InitControls and InitControlValues both ask here, so the default operator is chosen from the
  // same set that filled the lists.
  AOperators = FFilterEditHelper ? FFilterEditHelper->GetSupportedFilterOperators(FEditProperties, FValueTypeClass)
                                 : editors::TcxFilterControlOperators{};
  // Criteria without LIKE support lose both pattern operators, whatever the helper offers.
  if (!FCriteria->SupportedLike()) AOperators -= editors::TcxFilterControlOperators{FCO::fcoLike, FCO::fcoNotLike};
}

void TcxFilterDialog::InitControls(const String& AItemCaption) {
  lblTitle->SetCaption(core::cxGetResourceString(&cxSFilterDialogRows));
  lblColumnCaption->SetCaption(AItemCaption + u" ");
  rbAnd->SetCaption(core::cxGetResourceString(&cxSFilterDialogOperationAnd));
  rbOr->SetCaption(core::cxGetResourceString(&cxSFilterDialogOperationOr));
  btnOK->SetCaption(core::cxGetResourceString(&cxSFilterControlDialogActionOkCaption));
  btnCancel->SetCaption(core::cxGetResourceString(&cxSFilterControlDialogActionCancelCaption));
  const String use = core::cxGetResourceString(&cxSFilterDialogUse);
  // String(1, c) makes a one-character text, so the hints name the wildcards these criteria really
  // use.
  lblSingle->SetCaption(use + u" " + String(1, FCriteria->UnderscoreWildcard()) + u" " +
                        core::cxGetResourceString(&cxSFilterDialogSingleCharacter));
  lblSeries->SetCaption(use + u" " + String(1, FCriteria->PercentWildcard()) + u" " +
                        core::cxGetResourceString(&cxSFilterDialogCharactersSeries));

  editors::TcxFilterControlOperators operators;
  GetSupportedOperators(operators);
  rtl::TStringList* items1 = cbOperator1->Properties()->Items();
  rtl::TStringList* items2 = cbOperator2->Properties()->Items();
  items1->Clear();
  items2->Clear();
  // The null object reads as fcoNone, so choosing this entry means there is no second condition.
  // It also shifts the second list by one: the operator at index 2 of the first box stands at
  // index 3 here.
  items2->AddObject(String(), nullptr);
  for (int i = 0; i < editors::cxFilterControlOperatorCount; ++i) {
    const FCO op = static_cast<FCO>(i);
    if (!operators.contains(op)) continue;
    items1->AddObject(editors::GetFilterControlOperatorText(op), OperatorObject(op));
    items2->AddObject(editors::GetFilterControlOperatorText(op), OperatorObject(op));
  }
  cbOperator1->Properties()->SetDropDownRows(std::max(1, items1->Count()));
  cbOperator2->Properties()->SetDropDownRows(std::max(1, items2->Count()));

  // Both editor pointers stay null in this case, and the methods that use them test for that.
  if (!FFilterEditHelper) return;
  FEdit1 = FFilterEditHelper->GetFilterEdit(FEditProperties);
  FEdit2 = FFilterEditHelper->GetFilterEdit(FEditProperties);
  for (TcxCustomEdit* edit : {FEdit1, FEdit2}) {
    if (!edit) continue;
    // Makes the form the owner, so the editor is freed together with it.
    InsertComponent(edit);
    edit->SetParent(this);
    edit->SetBoundsRect(edit == FEdit1 ? kEdit1Bounds : kEdit2Bounds);
  }
  if (FEdit1) FEdit1->SetTabOrder(1);
  rbAnd->SetTabOrder(FEdit1 ? 2 : 1);
  // Read from the box instead of using a fixed number, since placing the first editor can have
  // moved the box along from 3.
  if (FEdit2) FEdit2->SetTabOrder(cbOperator2->TabOrder() + 1);
}

void TcxFilterDialog::InitLookAndFeel(lookandfeel::TcxLookAndFeel* ALookAndFeel) {
  // The boxes always exist by now; the editors are null when the helper supplied none.
  for (TcxCustomEdit* edit : {static_cast<TcxCustomEdit*>(cbOperator1), static_cast<TcxCustomEdit*>(cbOperator2),
                              FEdit1, FEdit2})
    if (edit) edit->Style()->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  rbAnd->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  rbOr->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  btnOK->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  btnCancel->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
}

void TcxFilterDialog::SelectOperator(TcxComboBox* ACombo, FCO AOperator) {
  // Searches by attached operator, because an operator's index differs between the two boxes and
  // with the supported set. If the operator is not listed the earlier selection stays, which is
  // the default in the first box and the empty entry in the second.
  rtl::TStringList* items = ACombo->Properties()->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Objects(i) && ObjectOperator(items->Objects(i)) == AOperator) {
      ACombo->SetItemIndex(i);
      return;
    }
}

void TcxFilterDialog::LoadCondition(data::TcxFilterCriteriaItem* AItem, TcxComboBox* ACombo, TcxCustomEdit* AEdit) {
  // The null test goes along because a blank test is stored as equal or not equal, and only the
  // null value tells it from a comparison.
  SelectOperator(ACombo, editors::GetFilterControlOperator(AItem->OperatorKind(), rtl::VarIsNull(AItem->Value())));
  if (AEdit && FFilterEditHelper) FFilterEditHelper->SetFilterValue(AEdit, FEditProperties, AItem->Value());
}

void TcxFilterDialog::InitControlValues() {
  editors::TcxFilterControlOperators operators;
  GetSupportedOperators(operators);
  // Defaults come first and a stored condition overwrites them below. Strings start with LIKE
  // where it is offered, otherwise equality is preferred, then whatever operator is listed first.
  if (operators.contains(FCO::fcoLike) && FValueTypeClass && FValueTypeClass->IsString())
    SelectOperator(cbOperator1, FCO::fcoLike);
  else if (operators.contains(FCO::fcoEqual))
    SelectOperator(cbOperator1, FCO::fcoEqual);
  else if (cbOperator1->Properties()->Items()->Count() > 0)
    cbOperator1->SetItemIndex(0);
  cbOperator2->SetItemIndex(0);

  if (data::TcxFilterCriteriaItem* item = FCriteria->FindItemByItemLink(FItemLink)) {
    LoadCondition(item, cbOperator1, FEdit1);
    data::TcxFilterCriteriaItemList* list = item->Parent();
    // A condition directly under the root stands alone. Inside a list of two or more, the list's
    // operator sets the radio buttons and its second entry fills the second row.
    if (list && list != FCriteria->Root() && list->Count() > 1) {
      const bool isAnd = list->BoolOperatorKind() == TcxFilterBoolOperatorKind::fboAnd;
      rbAnd->SetChecked(isAnd);
      rbOr->SetChecked(!isAnd);
      data::TcxCustomFilterCriteriaItem* second = list->Items(1);
      if (!second->GetIsItemList())
        LoadCondition(static_cast<data::TcxFilterCriteriaItem*>(second), cbOperator2, FEdit2);
    }
  }
  // These read the operator boxes, so they must follow the loading of both rows.
  AdjustEditValidChars(FEdit1);
  AdjustEditValidChars(FEdit2);
  AdjustHints();
}

FCO TcxFilterDialog::GetOperator(TcxComboBox* ACombo) {
  const int index = ACombo->ItemIndex();
  if (index < 0 || index >= ACombo->Properties()->Items()->Count()) return FCO::fcoNone;
  return ObjectOperator(ACombo->Properties()->Items()->Objects(index));
}

void TcxFilterDialog::AdjustEditValidChars(TcxCustomEdit* AEdit) {
  // A null editor, or one that is not a text editor, gives null here and has no character set to
  // adjust.
  auto* text = dynamic_cast<editors::TcxCustomTextEdit*>(AEdit);
  if (!text) return;
  const FCO op = GetOperator(GetOperatorComboBox(AEdit));
  editors::TcxCustomTextEditProperties* properties = text->ActiveProperties();
  editors::TcxTextEditChars chars = properties->ValidChars();
  const bool like = op == FCO::fcoLike || op == FCO::fcoNotLike;
  // Wildcards can be typed only under a pattern operator. With % and _ as wildcards, fcoEqual
  // removes both characters from the set and fcoLike puts them back. A wildcard whose code lies
  // beyond the set is skipped.
  for (char16_t wildcard : {FCriteria->PercentWildcard(), FCriteria->UnderscoreWildcard()})
    if (wildcard < chars.size()) chars.set(wildcard, like);
  properties->SetValidChars(chars);
}

void TcxFilterDialog::AdjustHints() {
  auto isLike = [this](TcxComboBox* ACombo) {
    const FCO op = GetOperator(ACombo);
    return op == FCO::fcoLike || op == FCO::fcoNotLike;
  };
  lblSingle->SetVisible(isLike(cbOperator1) || isLike(cbOperator2));
  lblSeries->SetVisible(lblSingle->Visible());
}

void TcxFilterDialog::cbOperator1Click(rtl::TObject*) {
  AdjustEditValidChars(FEdit1);
  AdjustHints();
}

void TcxFilterDialog::cbOperator2PropertiesChange(rtl::TObject*) {
  AdjustEditValidChars(FEdit2);
  AdjustHints();
}

void TcxFilterDialog::ReadValue(TcxCustomEdit* AEdit, Variant& AValue, String& ADisplayValue) {
  // Cleared first, so that a row without an editor, selection or helper hands null and empty text
  // to the validation instead of values left from an earlier attempt to close.
  AValue = rtl::Null();
  ADisplayValue.clear();
  TcxComboBox* combo = GetOperatorComboBox(AEdit);
  const FCO op = GetOperator(combo);
  if (AEdit && combo->ItemIndex() >= 0 && FFilterEditHelper)
    FFilterEditHelper->GetFilterValue(AEdit, FEditProperties, AValue, ADisplayValue);
  editors::FilterControlValidateValue(AEdit, AValue, op, FFilterEditHelper, FValueTypeClass);
}

void TcxFilterDialog::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  if (ModalResult() != ui::mrOk) return;
  // Enter can trigger the default button while an editor keeps the focus. Moving the focus makes
  // that editor run its exit processing before its value is read.
  if (btnOK->CanFocus()) btnOK->SetFocus();
  ReadValue(FEdit1, FValue1, FDisplayValue1);
  ReadValue(FEdit2, FValue2, FDisplayValue2);
  CanClose = true;
}

// The value and its text are copies, so the blank cases can replace them without changing what
// Value1 or DisplayValue1 report.
void TcxFilterDialog::AddFilterItem(data::TcxFilterCriteriaItemList* AParent, TcxComboBox* AComboBox, Variant AValue,
                                    String ADisplayValue) {
  FCO op = GetOperator(AComboBox);
  if (op == FCO::fcoNone) return;
  // Whatever was typed is dropped for a blank test. With fcoNonBlanks and "abc" in the editor, the
  // criteria receive foNotEqual, a null value and the blank caption.
  if (op == FCO::fcoBlanks || op == FCO::fcoNonBlanks) {
    op = op == FCO::fcoBlanks ? FCO::fcoEqual : FCO::fcoNotEqual;
    AValue = rtl::Null();
    ADisplayValue = core::cxGetResourceString(&data::cxSFilterBlankCaption);
  }
  // Affects the text only: an empty string keeps its value and is merely shown with the blank
  // caption.
  if (rtl::VarIsNull(AValue) || (rtl::VarIsStr(AValue) && rtl::VarToStr(AValue).empty()))
    ADisplayValue = core::cxGetResourceString(&data::cxSFilterBlankCaption);
  FCriteria->AddItem(AParent, FItemLink, FilterDialogOperatorKind(op), AValue, ADisplayValue);
}

void TcxFilterDialog::ApplyChanges() {
  FCriteria->BeginUpdate();
  try {
    FCriteria->Root()->SetBoolOperatorKind(TcxFilterBoolOperatorKind::fboAnd);
    // The old conditions go first, so the new ones replace them instead of being joined to them by
    // AND.
    FCriteria->RemoveItemByItemLink(FItemLink);
    // A pair gets a list of its own, which keeps its OR apart from the AND of the root, as in (A <
    // 1 or A > 9) and B = 2.
    if (GetOperator(cbOperator2) != FCO::fcoNone) {
      data::TcxFilterCriteriaItemList* list = FCriteria->Root()->AddItemList(
          rbOr->Checked() ? TcxFilterBoolOperatorKind::fboOr : TcxFilterBoolOperatorKind::fboAnd);
      AddFilterItem(list, cbOperator1, FValue1, FDisplayValue1);
      AddFilterItem(list, cbOperator2, FValue2, FDisplayValue2);
    } else {
      AddFilterItem(nullptr, cbOperator1, FValue1, FDisplayValue1);
    }
  } catch (...) {
    // Each BeginUpdate needs its EndUpdate, so the lock is released here before the exception
    // travels on.
    FCriteria->EndUpdate();
    throw;
  }
  FCriteria->EndUpdate();
}

bool ShowFilterDialog(data::TcxFilterCriteria* ACriteria, rtl::TObject* AItemLink,
                      editors::TcxCustomEditProperties* AEditProperties, const String& ACriteriaItemCaption,
                      data::TcxValueTypeClass AValueTypeClass, lookandfeel::TcxLookAndFeel* ALookAndFeel,
                      ui::TFont* AFont) {
  if (!AEditProperties || !editors::FilterEditsController()->FindHelper(AEditProperties->ClassType())) return false;
  ui::OwnedObject<TcxFilterDialog> dialog(cxFilterDialogClass.Create(ui::Application));
  // Kept out of the constructor because a virtual call made there would not reach the overrides of
  // a replacement class.
  dialog->Construct(ACriteria, AItemLink, AEditProperties, ACriteriaItemCaption, AValueTypeClass, ALookAndFeel, AFont);
  const bool result = dialog->ShowModal() == ui::mrOk;
  if (result) dialog->ApplyChanges();
  return result;
}

}  // namespace lists
