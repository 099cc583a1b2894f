#pragma once
// The form that the tree's X11 test shows, built the same way on the
// headless screen for its reference picture: a tree view on a borderless
// form, and the steps both take (expand by a click and a key, rename with F2,
// scroll with the wheel).
#include "lib/lists/cxTreeView.h"
#include "platform/rtl/format.h"
#include "platform/ui/forms.h"

namespace lists::testing {

inline constexpr int kTreeFormWidth = 260;
inline constexpr int kTreeFormHeight = 180;

// Fills `AForm` (already borderless and placed).
inline TcxTreeView* BuildTreeForm(ui::TForm* AForm) {
  AForm->SetColor(ui::clBtnFace);
  auto* tree = rtl::Create<TcxTreeView>(AForm);
  tree->SetParent(AForm);
  tree->SetBounds(8, 8, 200, 160);
  tree->Style()->LookAndFeel()->SetNativeStyle(false);
  tree->SetHideSelection(false);
  ui::TTreeNodes* items = tree->Items();
  items->BeginUpdate();
  ui::TTreeNode* tanks = items->Add(nullptr, u"Tanks");
  for (int i = 0; i < 5; ++i) items->AddChild(tanks, u"Tank " + rtl::IntToStr(i + 1));
  ui::TTreeNode* pumps = items->Add(nullptr, u"Pumps");
  for (int i = 0; i < 3; ++i) items->AddChild(pumps, u"Pump " + rtl::IntToStr(i + 1));
  items->Add(nullptr, u"Nozzles");
  items->Add(nullptr, u"Suppliers");
  items->EndUpdate();
  return tree;
}

// The centre of a node's expand button, or of its label, in the tree
// container's client coordinates.
inline ui::TPoint TreeFormButtonCentre(TcxTreeView* ATree, ui::TTreeNode* ANode) {
  TcxCustomInnerTreeView* inner = ATree->GetInnerTreeView();
  const ui::TRect row = ANode->DisplayRect(false);
  return ui::TPoint{inner->Left() + (ANode->Level() + 1) * ATree->Indent() - ATree->Indent() / 2,
                    inner->Top() + (row.top + row.bottom) / 2};
}
inline ui::TPoint TreeFormLabelCentre(TcxTreeView* ATree, ui::TTreeNode* ANode) {
  TcxCustomInnerTreeView* inner = ATree->GetInnerTreeView();
  const ui::TRect label = ANode->DisplayRect(true);
  return ui::TPoint{inner->Left() + (label.left + label.right) / 2, inner->Top() + (label.top + label.bottom) / 2};
}

}  // namespace lists::testing
