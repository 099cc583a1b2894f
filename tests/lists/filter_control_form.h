#pragma once
// The filter builder on a form, as the control tests, the goldens and the
// X11 test build it: a fake link of five items and a builder filling a
// borderless form.
#include "lib/data/cxVariants.h"
#include "platform/ui/forms.h"
#include "tests/lists/filter_fixture.h"

namespace lists::testing {

inline constexpr int kFilterFormWidth = 480;
inline constexpr int kFilterFormHeight = 220;

// The builder on AForm (already borderless and placed), linked to ALink.
inline TcxFilterControl* BuildFilterForm(ui::TForm* AForm, FakeFilterLink* ALink) {
  auto* builder = rtl::Create<TcxFilterControl>(AForm);
  builder->SetParent(AForm);
  builder->SetBounds(0, 0, kFilterFormWidth, kFilterFormHeight);
  builder->LookAndFeel()->SetNativeStyle(false);
  builder->HandleNeeded();
  builder->SetLinkComponent(ALink);
  return builder;
}

// Quantidade between 3 and 5, and a group (OR) of Produto like "Gas%" and
// Bomba in (1, 4, 7) with Data being today in a nested group (NOT AND).
inline void FillSampleFilter(FakeFilterLink* ALink) {
  using FOK = data::TcxFilterOperatorKind;
  data::TcxFilterCriteria* c = ALink->GetCriteria();
  c->Clear();
  c->AddItem(nullptr, ALink->LinkOf(1), FOK::foBetween, data::VarBetweenArrayCreate(rtl::Variant(3), rtl::Variant(5)),
             u"3;5");
  data::TcxFilterCriteriaItemList* group = c->Root()->AddItemList(data::TcxFilterBoolOperatorKind::fboOr);
  c->AddItem(group, ALink->LinkOf(0), FOK::foLike, rtl::Variant(rtl::String(u"Gas%")), u"Gas%");
  rtl::Variant list = data::VarListArrayCreate(rtl::Variant(1));
  data::VarListArrayAddValue(list, rtl::Variant(4));
  data::VarListArrayAddValue(list, rtl::Variant(7));
  data::TcxFilterCriteriaItemList* inner = group->AddItemList(data::TcxFilterBoolOperatorKind::fboNotAnd);
  c->AddItem(inner, ALink->LinkOf(4), FOK::foInList, list, u"1;4;7");
  c->AddItem(inner, ALink->LinkOf(2), FOK::foToday, rtl::Null(), u"");
}

// The centre of a rectangle, in the builder's client coordinates.
inline ui::TPoint FilterPartCentre(const ui::TRect& R) { return ui::TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

}  // namespace lists::testing

namespace lists::testing {

// What the X11 test does and the headless reference repeats: Insert adds a
// condition; its item becomes Quantidade and its operator "between" through
// the menus; both values are typed into their editors; Insert adds another.
inline constexpr char16_t kFilterX11Item[] = u"q";
inline constexpr char16_t kFilterX11Operator[] = u"bet";
inline constexpr char16_t kFilterX11Low[] = u"3";
inline constexpr char16_t kFilterX11High[] = u"5";

}  // namespace lists::testing
