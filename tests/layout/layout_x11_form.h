#pragma once
// The form the layout's X11 test shows, built the same way on the headless
// screen for its reference picture: a layout control with two edits and a
// tabbed group of two pages, an edit on each, on a borderless form.
#include <vector>

#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutTabbed.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace layout_x11 {

using namespace layout;

struct LayoutX11Form {
  TdxLayoutControl* control = nullptr;
  std::vector<ui::TEdit*> edits;  // Nome, Morada, then one per page
  TdxLayoutGroup* tabs = nullptr;
};

inline constexpr int kLayoutX11FormWidth = 360;
inline constexpr int kLayoutX11FormHeight = 220;

inline LayoutX11Form BuildLayoutX11Form(ui::TForm* AForm) {
  LayoutX11Form result;
  AForm->SetColor(ui::clBtnFace);
  result.control = rtl::Create<TdxLayoutControl>(AForm);
  result.control->SetName(u"Layout1");
  result.control->SetParent(AForm);
  result.control->SetBounds(0, 0, kLayoutX11FormWidth, kLayoutX11FormHeight);
  result.control->Font()->SetName(u"Tahoma");
  result.control->Font()->SetHeight(-11);
  TdxLayoutContainer* container = result.control->Container();
  container->BeginUpdate();
  auto addEdit = [&](const char16_t* ACaption, TdxCustomLayoutGroup* AGroup) {
    auto* edit = rtl::Create<ui::TEdit>(AForm);
    edit->SetText(ACaption);
    auto* item = static_cast<TdxLayoutItem*>(container->CreateItem(TdxLayoutItem::classInfo(), AGroup));
    item->SetCaption(ACaption);
    item->SetControl(edit);
    result.edits.push_back(edit);
  };
  addEdit(u"Nome", container->Root());
  addEdit(u"Morada", container->Root());
  result.tabs = static_cast<TdxLayoutGroup*>(container->CreateGroup(nullptr, container->Root()));
  result.tabs->SetLayoutDirection(ldTabbed);
  for (const char16_t* page : {u"Geral", u"Fiscal"}) {
    auto* group = container->CreateGroup(nullptr, result.tabs);
    group->SetCaption(page);
    addEdit(page == std::u16string_view(u"Geral") ? u"Telefone" : u"Contribuinte", group);
  }
  container->EndUpdate();
  return result;
}

// The centre of a tab, in the layout control's client coordinates.
inline ui::TPoint LayoutX11TabCentre(const LayoutX11Form& AForm, int AVisibleIndex) {
  auto* viewInfo = static_cast<TdxLayoutGroupViewInfo*>(AForm.tabs->ViewInfo());
  auto* specific = dynamic_cast<TdxLayoutGroupViewInfoTabbedSpecific*>(viewInfo->Specific());
  const ui::TRect r = specific->TabViewInfo()->TabViewInfo(AVisibleIndex)->VisibleRect();
  const ui::TRect b = specific->TabControlBounds();
  return ui::TPoint{b.left + (r.left + r.right) / 2, b.top + (r.top + r.bottom) / 2};
}

// The drag of the second stage, in screen points: it starts in the middle
// of the first item ("Nome") and, once the layout has closed the gap the
// carried item left, ends just above the lower edge of the second
// ("Morada"), where a drop puts it after that item.
inline ui::TPoint LayoutX11DragStart(const LayoutX11Form& AForm) {
  const ui::TRect a = AForm.control->FindItem(AForm.edits[0])->ViewInfo()->Bounds();
  return AForm.control->ClientToScreen(ui::TPoint{(a.left + a.right) / 2, (a.top + a.bottom) / 2});
}

inline ui::TPoint LayoutX11DropPoint(const LayoutX11Form& AForm) {
  const ui::TRect b = AForm.control->FindItem(AForm.edits[1])->ViewInfo()->Bounds();
  return AForm.control->ClientToScreen(ui::TPoint{(b.left + b.right) / 2, b.bottom - 2});
}

// The sizing of the third stage: the lower edge of the first item (after
// the second stage, "Morada") pulled down by kLayoutX11SizeBy pixels by its
// bottom marker, shown while the item is selected in customization.
inline constexpr int kLayoutX11SizeBy = 16;

inline TdxCustomLayoutItem* LayoutX11SizedItem(const LayoutX11Form& AForm) {
  return AForm.control->FindItem(AForm.edits[1]);
}

// The tabbed group as it is now: an undo restores the layout and makes its
// unnamed groups anew, so the one made with the form may be gone.
inline TdxCustomLayoutGroup* LayoutX11Tabs(const LayoutX11Form& AForm) {
  return AForm.control->FindItem(AForm.edits[3])->Parent()->Parent();
}

inline ui::TPoint LayoutX11SizedItemCentre(const LayoutX11Form& AForm) {
  const ui::TRect r = LayoutX11SizedItem(AForm)->ViewInfo()->Bounds();
  return AForm.control->ClientToScreen(ui::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The centre of the selected item's bottom marker, in screen points; (-1, -1)
// when the marker does not size.
inline ui::TPoint LayoutX11BottomMarker(const LayoutX11Form& AForm) {
  std::vector<ui::TRect> markers, fixed;
  LayoutX11SizedItem(AForm)->ViewInfo()->GetSelectionMarkers(markers, fixed);
  const ui::TRect m = markers.size() > 5 ? markers[5] : ui::TRect{};
  if (m.right <= m.left) return ui::TPoint{-1, -1};
  return AForm.control->ClientToScreen(ui::TPoint{(m.left + m.right) / 2, (m.top + m.bottom) / 2});
}

}  // namespace layout_x11
