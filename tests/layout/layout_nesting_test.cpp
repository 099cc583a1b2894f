// Layouts nested deep, as a generated form may make them: every item is
// placed and shown as before in trees with collapsed, hidden and tabbed
// groups at various depths (the places and states of a set of such trees
// are kept in golden/nested_trees.txt); the questions a layout asks of its
// groups grow with the number of groups, not with its square; and a tree
// thousands of groups deep lays out, paints and takes the mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/format.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/headless.h"
#include "platform/win/input.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/golden.h"

namespace layout_test {
namespace {

// A group that counts how often anyone asks whether it is expanded.
class NestCountingGroup : public TdxLayoutGroup {
  RTL_CLASS(NestCountingGroup, TdxLayoutGroup)

 public:
  using TdxLayoutGroup::TdxLayoutGroup;
  static inline long asked = 0;
  bool IsExpanded() const override {
    ++asked;
    return TdxLayoutGroup::IsExpanded();
  }
};

std::string nestU8(const String& S) { return rtl::StringToUtf8(S); }

class LayoutNestingTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    form->SetBounds(0, 0, 900, 700);
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetParent(form.get());
    control->SetBounds(10, 10, 820, 620);
    control->Font()->SetName(u"Tahoma");
    control->Font()->SetHeight(-11);
    win::headless::ProcessMessages();
  }
  void TearDown() override {
    if (control) control->SetCustomization(false);
    LayoutTest::TearDown();
  }

  // A chain of ACount groups of AClass, each holding a label and the next
  // group; the groups from the innermost out.
  std::vector<TdxCustomLayoutGroup*> chain(int ACount, TdxCustomLayoutItemClass AClass = nullptr) {
    TdxLayoutContainer* c = control->Container();
    std::vector<TdxCustomLayoutGroup*> groups;
    c->BeginUpdate();
    TdxCustomLayoutGroup* parent = control->Items();
    for (int i = 0; i < ACount; ++i) {
      parent = c->CreateGroup(AClass, parent);
      parent->SetCaption(u"G" + rtl::IntToStr(i));
      c->CreateItem(TdxLayoutLabeledItem::classInfo(), parent)->SetCaption(u"L" + rtl::IntToStr(i));
      groups.insert(groups.begin(), parent);
    }
    c->EndUpdate();
    return groups;
  }
  void layOutAndPaint() {
    control->Container()->LayoutChanged(false);
    control->Repaint();
    win::headless::ProcessMessages();
  }

  TdxLayoutControl* control = nullptr;
};

// ---- the same places and states as before -------------------------------------------------------

// A tree 24 groups deep: each group holds a label, every third one an edit
// too, and the next group; every fifth group is a row, groups 4, 11 and 18
// are tabbed (a label's tab, then the rest of the chain's).
struct NestedForm {
  std::vector<TdxLayoutGroup*> groups;
  std::vector<TdxCustomLayoutItem*> labels;
  std::vector<ui::TEdit*> edits;
};

NestedForm makeNestedForm(TdxLayoutControl* AControl, ui::TForm* AForm) {
  NestedForm f;
  TdxLayoutContainer* c = AControl->Container();
  c->BeginUpdate();
  TdxCustomLayoutGroup* parent = AControl->Items();
  for (int i = 0; i < 24; ++i) {
    auto* group = static_cast<TdxLayoutGroup*>(c->CreateGroup(nullptr, parent));
    group->SetCaption(u"Grupo " + rtl::IntToStr(i));
    group->ButtonOptions()->SetShowExpandButton(true);
    if (i % 5 == 3) group->SetLayoutDirection(ldHorizontal);
    if (i % 7 == 4) group->SetLayoutDirection(ldTabbed);
    TdxCustomLayoutItem* label = c->CreateItem(TdxLayoutLabeledItem::classInfo(), group);
    label->SetCaption(u"Rotulo " + rtl::IntToStr(i));
    f.labels.push_back(label);
    if (i % 3 == 0) {
      auto* edit = rtl::Create<ui::TEdit>(AForm);
      auto* item = static_cast<TdxLayoutItem*>(c->CreateItem(TdxLayoutItem::classInfo(), group));
      item->SetCaption(u"Campo " + rtl::IntToStr(i));
      item->SetControl(edit);
      edit->SetText(u"Valor " + rtl::IntToStr(i));
      f.edits.push_back(edit);
    }
    f.groups.push_back(group);
    parent = group;
  }
  c->EndUpdate();
  return f;
}

// Every item's caption, whether it shows and where; every edit's state.
std::string describeNestedForm(TdxLayoutControl* AControl, const NestedForm& AForm) {
  std::ostringstream out;
  TdxLayoutContainer* c = AControl->Container();
  out << "client " << AControl->Width() << "x" << AControl->Height() << "\n";
  for (int i = 0; i < c->AbsoluteItemCount(); ++i) {
    TdxCustomLayoutItem* item = c->AbsoluteItems(i);
    out << nestU8(item->Caption()) << ": ";
    if (!item->HasValidViewInfo()) {
      out << "no view info\n";
      continue;
    }
    const TRect b = item->ViewInfo()->Bounds();
    out << (item->ActuallyVisible() ? "shown" : "hidden") << " " << b.left << "," << b.top << "," << b.right << ","
        << b.bottom << "\n";
  }
  for (ui::TEdit* edit : AForm.edits) {
    const TRect b = edit->BoundsRect();
    out << nestU8(edit->Text()) << ": " << (edit->Visible() ? "visible" : "put away") << " " << b.left << ","
        << b.top << "," << b.right << "," << b.bottom << " tab " << edit->TabOrder() << "\n";
  }
  return out.str();
}

// The places and states of items in a deep tree while a person collapses
// groups at several depths, hides items, turns tabs, lets the window size
// itself to its content and customizes, against those the layout gave
// before it answered whether an item shows without asking each parent again.
TEST_F(LayoutNestingTest, DeepTreesPlaceAndShowEveryItemAsBefore) {
  const NestedForm f = makeNestedForm(control, form.get());
  struct State {
    const char* name;
    std::function<void()> apply;
  };
  const State states[] = {
      {"as made", [] {}},
      {"group 2 collapsed", [&] { f.groups[2]->SetExpanded(false); }},
      {"group 2 expanded, 9 and 20 collapsed",
       [&] {
         f.groups[2]->SetExpanded(true);
         f.groups[9]->SetExpanded(false);
         f.groups[20]->SetExpanded(false);
       }},
      {"group 9 expanded, labels 6 and 15 hidden",
       [&] {
         f.groups[9]->SetExpanded(true);
         f.labels[6]->SetVisible(false);
         f.labels[15]->SetVisible(false);
       }},
      {"group 13 hidden", [&] { f.groups[13]->SetVisible(false); }},
      {"group 13 shown, tabs of 4 and 18 turned",
       [&] {
         f.groups[13]->SetVisible(true);
         f.groups[4]->SetItemIndex(1);
         f.groups[18]->SetItemIndex(1);
       }},
      {"tab of 11 turned", [&] { f.groups[11]->SetItemIndex(1); }},
      {"tab of 4 turned back", [&] { f.groups[4]->SetItemIndex(0); }},
      {"auto size",
       [&] {
         f.groups[4]->SetItemIndex(1);
         control->Items()->SetAlignHorz(ahLeft);
         control->Items()->SetAlignVert(avTop);
         control->SetAutoSize(true);
       }},
      {"customizing", [&] { control->SetCustomization(true); }},
      {"customizing, group 16 collapsed", [&] { f.groups[16]->SetExpanded(false); }},
  };
  std::string actual;
  for (const State& state : states) {
    state.apply();
    win::headless::ProcessMessages();
    control->Repaint();
    win::headless::ProcessMessages();
    actual += std::string("== ") + state.name + "\n" + describeNestedForm(control, f);
  }
  control->SetCustomization(false);
  const std::string path = testing_support::GoldenFolder("layout") + "/nested_trees.txt";
  std::ifstream in(path, std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (!in || (update && std::string(update) == "1")) {
    std::ofstream(path + ".actual", std::ios::binary) << actual;
    FAIL() << "no reference or UPDATE_GOLDEN=1: wrote " << path << ".actual";
  }
  // Line by line, so that a difference names its state and item.
  std::istringstream a(actual), e(expected.str());
  std::string lineA, lineE, state;
  int line = 0;
  while (true) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA)), moreE = static_cast<bool>(std::getline(e, lineE));
    if (!moreA && !moreE) break;
    ++line;
    if (moreE && lineE.rfind("== ", 0) == 0) state = lineE;
    ASSERT_EQ(moreA ? lineA : "<end>", moreE ? lineE : "<end>") << state << " (line " << line << ")";
  }
}

// ---- the questions grow with the depth ------------------------------------------------------------

// Laying out and painting a chain twice as deep asks its groups about twice
// as often whether they are expanded (each item asking all its parents
// again made it eight times as often).
TEST_F(LayoutNestingTest, QuestionsToTheGroupsGrowWithTheDepthNotFaster) {
  long asked[2] = {};
  const int depths[2] = {150, 300};
  for (int k = 0; k < 2; ++k) {
    control->Container()->BeginUpdate();
    while (control->Items()->Count() > 0) delete control->Items()->Items(0);
    control->Container()->EndUpdate();
    const std::vector<TdxCustomLayoutGroup*> groups = chain(depths[k], NestCountingGroup::classInfo());
    win::headless::ProcessMessages();
    // The innermost label is placed and shown.
    TdxCustomLayoutItem* inner = groups.front()->Items(0);
    ASSERT_TRUE(inner->ActuallyVisible()) << depths[k];
    NestCountingGroup::asked = 0;
    layOutAndPaint();
    asked[k] = NestCountingGroup::asked;
    EXPECT_GT(asked[k], depths[k]) << "every group is asked";
  }
  EXPECT_LE(asked[1], asked[0] * 5 / 2) << asked[0] << " then " << asked[1];
}

// ---- thousands deep ----------------------------------------------------------------------------

// A tree 2,500 groups deep lays out, paints and answers the mouse over its
// outer group (each mouse move asked every item up through all its parents).
TEST_F(LayoutNestingTest, ThousandsOfGroupsDeepLayOutPaintAndTakeTheMouse) {
  const std::vector<TdxCustomLayoutGroup*> groups = chain(2500);
  win::headless::ProcessMessages();
  layOutAndPaint();
  TdxCustomLayoutGroup* outer = groups.back();
  ASSERT_TRUE(outer->ActuallyVisible());
  TdxCustomLayoutItem* inner = groups.front()->Items(0);
  ASSERT_TRUE(inner->HasValidViewInfo());
  EXPECT_TRUE(inner->ActuallyVisible());
  const TRect b = outer->ViewInfo()->Bounds();
  const TPoint at = control->ClientToScreen(TPoint{b.left + 3, b.top + 3});
  win::headless::MouseMove(at.x, at.y);
  win::headless::Click(at.x, at.y);
  win::headless::ProcessMessages();
  EXPECT_EQ(control->Container()->ViewInfo()->GetItemWithMouse(TPoint{b.left + 3, b.top + 3}), outer);
}

}  // namespace
}  // namespace layout_test
