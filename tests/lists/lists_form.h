#pragma once
// The form that the lists' X11 test shows, built the same way on the
// headless screen for its reference picture: a page control with three
// sheets, a list box and a check list box, on a borderless form.
#include "lib/lists/cxCheckListBox.h"
#include "lib/lists/cxListBox.h"
#include "lib/lists/cxPC.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"

namespace lists::testing {

struct ListsForm {
  TcxPageControl* pages = nullptr;
  TcxListBox* list = nullptr;
  TcxCheckListBox* checks = nullptr;
};

inline constexpr int kListsFormWidth = 560;
inline constexpr int kListsFormHeight = 200;

// Fills `AForm` (already borderless and placed); the Tabs style, 3D.
inline ListsForm BuildListsForm(ui::TForm* AForm) {
  ListsForm result;
  AForm->SetColor(ui::clBtnFace);
  auto* pages = rtl::Create<TcxPageControl>(AForm);
  pages->SetParent(AForm);
  pages->SetBounds(8, 8, 250, 180);
  pages->LookAndFeel()->SetNativeStyle(false);
  pages->Properties()->SetStyle(1);
  for (int i = 0; i < 3; ++i) {
    auto* page = rtl::Create<TcxTabSheet>(AForm);
    page->SetCaption(u"Page " + rtl::IntToStr(i));
    page->SetPageControl(pages);
  }
  pages->Pages(2)->SetColor(ui::clWindow);
  auto* list = rtl::Create<TcxListBox>(AForm);
  list->SetParent(AForm);
  list->SetBounds(268, 8, 140, 180);
  list->LookAndFeel()->SetNativeStyle(false);
  list->Style()->LookAndFeel()->SetNativeStyle(false);
  for (const char16_t* item : {u"Gasolina", u"Etanol", u"Diesel S10", u"Diesel S500", u"Arla 32", u"GNV"})
    list->Items()->Add(item);
  list->SetItemIndex(1);
  auto* checks = rtl::Create<TcxCheckListBox>(AForm);
  checks->SetParent(AForm);
  checks->SetBounds(416, 8, 136, 180);
  checks->LookAndFeel()->SetNativeStyle(false);
  checks->Style()->LookAndFeel()->SetNativeStyle(false);
  for (const char16_t* item : {u"Bomba 1", u"Bomba 2", u"Bomba 3", u"Tanque A", u"Tanque B"})
    checks->Items()->Add()->SetText(item);
  checks->Items()->Items(0)->SetChecked(true);
  checks->Items()->Items(4)->SetEnabled(false);
  result.pages = pages;
  result.list = list;
  result.checks = checks;
  return result;
}

// The centre of an item's check, in the check list box's client coordinates.
inline ui::TPoint ListsFormCheckCentre(const ListsForm& AForm, int AIndex) {
  TcxCustomInnerCheckListBox* inner = AForm.checks->InnerCheckListBox();
  const ui::TRect r = inner->GetCheckArea(inner->ItemRect(AIndex));
  return ui::TPoint{inner->Left() + (r.left + r.right) / 2, inner->Top() + (r.top + r.bottom) / 2};
}

// Where the tab of the page to click lies, in the page control's client coordinates.
inline ui::TPoint ListsFormTabCentre(const ListsForm& AForm, int APage) {
  const ui::TRect r = AForm.pages->ViewInfo()->TabViewInfo(APage)->VisibleRect();
  return ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace lists::testing
