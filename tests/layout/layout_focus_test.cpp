// Focus and tab order in a layout on a form of the headless screen: the
// layout's tab-order list (far-end items last, the platform's order when the
// layout does not order controls), Tab and Shift+Tab into, inside and out of
// the layout window with two focusable headers, and an accelerator that
// opens a collapsed group.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutFocus.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/ui/stdctrls.h"
#include "platform/win/input.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// The window a layout control would be: its tab-order list is the layout's.
class LayoutWindow : public ui::TPanel {
 public:
  using ui::TPanel::TPanel;
  // Null until the end of SetUp, because the window is made before the container. Until then the
  // window adds nothing to the list.
  TdxLayoutContainer* container = nullptr;
  void GetTabOrderList(std::vector<ui::TWinControl*>& AList) override {
    // The list may already end with this window. It is taken off so that the layout alone decides
    // where the window stands and how often. With two focusable headers it is listed twice, once
    // in front of each header's edit.
    if (!AList.empty() && AList.back() == this) AList.pop_back();
    if (container) container->GetTabOrderList(AList);
  }
};

// An item hosting an edit, as a control item does.
class EditItem : public TdxLayoutLabeledItem {
  // Gives the class the classInfo() that editItem() passes to CreateItem. FocusContainer has no
  // need of it, since it is created directly.
  RTL_CLASS(EditItem, TdxLayoutLabeledItem)

 public:
  using TdxLayoutLabeledItem::TdxLayoutLabeledItem;
  // A plain pointer that may be null. The edit is a child of the layout window, not of this item,
  // and the item never frees it.
  ui::TEdit* edit = nullptr;
  // An edit that is missing or cannot take the focus is left out, so the list holds only controls
  // that Tab could stop on.
  void DoGetTabOrderList(std::vector<ui::TWinControl*>& AList) override {
    if (edit && edit->CanFocus()) AList.push_back(edit);
  }
  // Guards ProcessAccel, which uses the edit without a null check. A caller must get true here
  // before calling it.
  bool CanProcessAccel() const override { return edit && edit->CanFocus(); }
  bool ProcessAccel() override {
    edit->SetFocus();
    return true;
  }
  // Ties the window focus back to the item: while the edit has the focus, FindFocusedItem is
  // expected to answer this item.
  ui::TWinControl* GetFocusWindow() const override { return edit; }
};

// A group whose header takes the focus, as a tabbed group's does.
class HeaderGroup : public TdxLayoutGroup {
  RTL_CLASS(HeaderGroup, TdxLayoutGroup)

 public:
  using TdxLayoutGroup::TdxLayoutGroup;
  // A disabled or invisible group gives up its place as a focusable element. With both headers
  // focusable the elements are numbered 0 and 1, which is why GetMaxTabOrder is 1 in the tab
  // tests.
  bool CanFocus() const override { return Enabled() && ActuallyVisible(); }
};

class FocusContainer : public TestLayoutContainer {
 public:
  using TestLayoutContainer::TestLayoutContainer;
  // True lets the layout order the controls by their place, false leaves them in the platform's
  // tab order. A test may switch it at run time, as the container reads it on each call.
  bool autoTabOrders = true;
  std::unique_ptr<TdxLayoutContainerViewInfo> CreateViewInfo() override {
    return std::make_unique<TdxLayoutContainerViewInfo>(this);
  }
  // A fixed area of the same size as the window made in SetUp, so the layout does not depend on
  // the window's real client rectangle.
  TRect GetClientBounds() const override { return TRect{0, 0, 300, 300}; }
  bool IsAutoControlTabOrders() const override { return autoTabOrders; }
};

class LayoutFocusTest : public LayoutTest {
 protected:
  // The order of creation matters: Before, Window and After are put on the form one after the
  // other, and the tab tests expect the form to list them so. The container gets its parent window
  // before Initialize, and the window gets its container last.
  void SetUp() override {
    LayoutTest::SetUp();
    before = makeEdit(form.get(), u"Before");
    window = rtl::Create<LayoutWindow>(form.get());
    window->SetName(u"Window");
    window->SetParent(form.get());
    window->SetBounds(10, 40, 300, 300);
    // Focusable headers have no window of their own. The layout window stands in for them in the
    // form's order, so it has to be a tab stop.
    window->SetTabStop(true);
    after = makeEdit(form.get(), u"After");
    fc = rtl::Create<FocusContainer>(form.get());
    fc->itemsParent = window;
    fc->Initialize();
    window->container = fc;
  }
  // The name is what tabOrder() and focused() report, so it must be unique within a test. The
  // edits may share one rectangle, because the position comes from the item and not from the
  // control.
  ui::TEdit* makeEdit(ui::TWinControl* AParent, const char16_t* AName) {
    auto* edit = rtl::Create<ui::TEdit>(form.get());
    edit->SetName(AName);
    edit->SetParent(AParent);
    edit->SetBounds(0, 0, 80, 20);
    return edit;
  }
  // Makes an item and its edit as a pair: "A" gives the edit "A" and the item "AItem", the name to
  // pass to FindItem. The edit goes straight under the layout window whatever group AParent is, so
  // the platform's tab order follows the order of these calls and knows nothing of the groups.
  EditItem* editItem(TdxCustomLayoutGroup* AParent, const char16_t* AName) {
    auto* item = static_cast<EditItem*>(fc->CreateItem(EditItem::classInfo(), AParent));
    item->SetName(String(AName) + u"Item");
    item->edit = makeEdit(window, AName);
    return item;
  }
  // Asks the container directly, without the window's override, and turns the controls into names
  // so that a failed comparison can be read.
  std::vector<std::string> tabOrder() {
    std::vector<ui::TWinControl*> list;
    fc->GetTabOrderList(list);
    std::vector<std::string> result;
    for (ui::TWinControl* control : list) result.push_back(rtl::StringToUtf8(control->Name()));
    return result;
  }
  // Goes from the focused window handle back to its control. A focused header reads as "Window",
  // so a test must also look at the current tab order to tell which header it is. The result is
  // empty when no control of the library has the focus.
  std::string focused() {
    ui::TWinControl* control = ui::TWinControl::FindControl(win::GetFocus());
    return control ? rtl::StringToUtf8(control->Name()) : "";
  }

  ui::TEdit* before = nullptr;
  ui::TEdit* after = nullptr;
  LayoutWindow* window = nullptr;
  FocusContainer* fc = nullptr;
};

TEST_F(LayoutFocusTest, ItemsAtTheFarEndComeLastAndThePlatformOrderRulesWhenTheLayoutDoesNotOrder) {
  editItem(fc->Root(), u"A");
  auto* row = static_cast<TdxCustomLayoutGroup*>(fc->CreateItem(TdxLayoutGroup::classInfo(), fc->Root()));
  row->SetLayoutDirection(ldHorizontal);
  // B is made before C but sits at the right end of the row, so C comes first within the row.
  editItem(row, u"B")->SetAlignHorz(ahRight);
  editItem(row, u"C");
  // The same rule in the vertical root: D is at the bottom, so E, made after it, is listed before
  // it. Together this gives A, then C and B of the row, then E and D.
  editItem(fc->Root(), u"D")->SetAlignVert(avBottom);
  EditItem* e = editItem(fc->Root(), u"E");
  fc->LayoutChanged();
  EXPECT_EQ(tabOrder(), std::vector<std::string>({"A", "C", "B", "E", "D"}));

  e->SetVisible(false);
  fc->LayoutChanged();
  EXPECT_EQ(tabOrder(), std::vector<std::string>({"A", "C", "B", "D"})) << "a hidden item adds nothing";

  // The platform's order: the edits were made A to E, so they stand so.
  fc->autoTabOrders = false;
  e->SetVisible(true);
  fc->LayoutChanged();
  EXPECT_EQ(tabOrder(), std::vector<std::string>({"A", "B", "C", "D", "E"}));
  // A goes from place 0 to place 4, the last of the five, and the others move up by one. No
  // LayoutChanged follows, so the list has to be read from the controls at each call.
  static_cast<EditItem*>(fc->FindItem(u"AItem"))->edit->SetTabOrder(4);
  EXPECT_EQ(tabOrder(), std::vector<std::string>({"B", "C", "D", "E", "A"}));

  fc->SetCustomization(true);
  EXPECT_TRUE(tabOrder().empty()) << "nothing while customizing";
}

// Two focusable headers with an edit under each:
// form order Before, Window (header 0), A, Window (header 1), B, After.
class LayoutTabTest : public LayoutFocusTest {
 protected:
  // Each header gets one edit, so the elements and the controls alternate. The focus starts on
  // Before, outside the layout.
  void SetUp() override {
    LayoutFocusTest::SetUp();
    first = static_cast<HeaderGroup*>(fc->CreateItem(HeaderGroup::classInfo(), fc->Root()));
    a = editItem(first, u"A");
    second = static_cast<HeaderGroup*>(fc->CreateItem(HeaderGroup::classInfo(), fc->Root()));
    b = editItem(second, u"B");
    fc->LayoutChanged();
    form->SetActiveControl(before);
  }
  // The number of the focused header, 0 or 1 here, or -1 when no header is current, as when an
  // edit has the focus.
  int current() { return fc->FocusController()->GetCurrentTabOrder(); }

  HeaderGroup* first = nullptr;
  HeaderGroup* second = nullptr;
  EditItem* a = nullptr;
  EditItem* b = nullptr;
};

TEST_F(LayoutTabTest, TabbingIntoTheLayoutFocusesTheFirstOrLastElementAndBetweenControlsTheNextHeader) {
  ASSERT_EQ(fc->GetMaxTabOrder(), 1);
  std::vector<ui::TWinControl*> list;
  form->GetTabOrderList(list);
  std::vector<std::string> names;
  for (ui::TWinControl* control : list) names.push_back(rtl::StringToUtf8(control->Name()));
  ASSERT_EQ(names, std::vector<std::string>({"Layout1", "Before", "Window", "A", "Window", "B", "After"}));

  // A tabOrder of -1 marks the case where the layout must decline the step and leave it to the
  // form.
  struct Case {
    ui::TWinControl* from;
    bool forward;
    int tabOrder;
  };
  const Case cases[] = {
      {before, true, 0},   // Tab from the control before the layout
      {a->edit, true, 1},  // Tab from the last control before the second header
      {b->edit, false, 1},
      // Shift+Tab from the one after it: B comes first, the form moves there.
      {after, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::StringToUtf8(c.from->Name()) + (c.forward ? " tab" : " shift+tab"));
    // Drops the element chosen by the case before, so each case starts with none current. The
    // starting control is passed to SelectNext and need not have the focus itself.
    fc->KillFocus();
    if (c.tabOrder == -1) {
      EXPECT_FALSE(fc->FocusController()->SelectNext(c.from, c.forward));
      EXPECT_EQ(current(), -1);
      // The form's own search must land on B, since going back from After meets B before the
      // second header. The last two arguments ask for tab stops only and do not limit the search
      // to direct children.
      EXPECT_EQ(form->FindNextControl(c.from, c.forward, true, false), b->edit);
      continue;
    }
    EXPECT_TRUE(fc->FocusController()->SelectNext(c.from, c.forward));
    EXPECT_EQ(current(), c.tabOrder);
    EXPECT_EQ(focused(), "Window");
    EXPECT_EQ(fc->FindFocusedItem(), c.tabOrder == 0 ? static_cast<TdxCustomLayoutItem*>(first) : second);
    EXPECT_TRUE((c.tabOrder == 0 ? first : second)->IsFocused());
  }
}

TEST_F(LayoutTabTest, TabFromAnElementGoesToTheNextFocusableEntryAndWrapsThroughTheElements) {
  // A focusedName of "Window" means that a header was reached, and tabOrder then says which. For
  // an ordinary control tabOrder is -1, as the layout has no current element any more.
  struct Case {
    const char* what;
    int from;
    bool forward;
    std::vector<ui::TWinControl*> disabled;
    const char* focusedName;
    int tabOrder;
  };
  const Case cases[] = {
      {"the edit under the first header", 0, true, {}, "A", -1},
      {"the edit under the second header", 1, true, {}, "B", -1},
      {"past the layout", 1, true, {b->edit}, "After", -1},
      {"to the next header when the edit between cannot take the focus", 0, true, {a->edit}, "Window", 1},
      {"around the end of the form to the first header", 1, true, {b->edit, after, before}, "Window", 0},
      {"back before the layout", 0, false, {}, "Before", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Disabled controls are passed over. With B, After and Before disabled, a step forward from
    // header 1 runs off the end of the form's list and comes round to header 0.
    for (ui::TWinControl* control : c.disabled) control->SetEnabled(false);
    window->SetFocus();
    // Set after the focus, so that the case starts from its own header whatever element focusing
    // the window has chosen.
    fc->FocusController()->SetCurrentTabOrder(c.from);
    EXPECT_TRUE(fc->FocusController()->SelectNext(window, c.forward));
    EXPECT_EQ(focused(), c.focusedName);
    EXPECT_EQ(current(), c.tabOrder);
    // Restores the shared controls, as the next case expects all but its own to be enabled.
    for (ui::TWinControl* control : c.disabled) control->SetEnabled(true);
  }
  // Nothing to step back to from no element.
  fc->KillFocus();
  EXPECT_FALSE(fc->FocusController()->SelectNext(window, false));
}

TEST_F(LayoutTabTest, AFreedFocusedItemIsForgottenAndIsChildKeyTakesTabWithoutCtrl) {
  fc->FocusController()->SetItemFocus(second);
  ASSERT_EQ(fc->FocusController()->FocusedItem(), second);
  // The controller holds a pointer to this group and must drop it while the group is being freed.
  // From here on the test does not use second again.
  second->Free();
  EXPECT_EQ(fc->FocusController()->FocusedItem(), nullptr);
  EXPECT_EQ(current(), -1);
  // Key 9 is Tab and key 13 is Enter. Tab belongs to the layout only without Ctrl, and Enter not
  // at all.
  EXPECT_TRUE(fc->IsChildKey(9, {}));
  EXPECT_FALSE(fc->IsChildKey(9, {ui::TShiftStateItem::ssCtrl}));
  EXPECT_FALSE(fc->IsChildKey(13, {}));
}

TEST_F(LayoutFocusTest, AGroupsAcceleratorOpensItAndFocusesItsFirstControl) {
  auto* group = static_cast<TdxCustomLayoutGroup*>(fc->CreateItem(TdxLayoutGroup::classInfo(), fc->Root()));
  group->SetCaption(u"&Details");
  EditItem* item = editItem(group, u"Name");
  // No ampersand, so the item offers no accelerator of its own and the focus can only reach it
  // through the group's.
  item->SetCaption(u"Name");
  editItem(fc->Root(), u"Other")->SetCaption(u"&Other");
  group->SetExpanded(false);
  fc->LayoutChanged();
  form->SetActiveControl(before);
  // A character that no caption marks must be reported as not handled and must leave the group
  // collapsed.
  EXPECT_FALSE(fc->ProcessDialogChar(u'x'));
  EXPECT_FALSE(group->Expanded());
  // The lower-case letter matches the D of "&Details". The group has to open before the focus
  // moves, because the edit of a collapsed group cannot take it.
  EXPECT_TRUE(fc->ProcessDialogChar(u'd'));
  EXPECT_TRUE(group->Expanded());
  EXPECT_EQ(focused(), "Name");
  EXPECT_EQ(fc->FindFocusedItem(), item);
  EXPECT_TRUE(fc->ProcessDialogChar(u'o'));
  EXPECT_EQ(focused(), "Other");
  // The caption keeps its ampersand, but with the accelerator switched off the same letter that
  // worked above is refused.
  group->CaptionOptions()->SetShowAccelChar(false);
  group->SetExpanded(false);
  EXPECT_FALSE(fc->ProcessDialogChar(u'd')) << "no accelerators where the caption shows none";
  EXPECT_FALSE(group->Expanded());
}

// Repeats the checks with the library's own TdxLayoutItem and SetControl in place of EditItem, so
// its own listing and focusing of the control are what is tested.
TEST_F(LayoutFocusTest, ControlItemsListTheirControlsAndAnAcceleratorInsideACollapsedGroupFocusesIt) {
  auto* group = static_cast<TdxCustomLayoutGroup*>(fc->CreateItem(TdxLayoutGroup::classInfo(), fc->Root()));
  group->SetCaption(u"&Address");
  auto* street = static_cast<TdxLayoutItem*>(fc->CreateItem(TdxLayoutItem::classInfo(), group));
  street->SetControl(makeEdit(window, u"Street"));
  auto* city = static_cast<TdxLayoutItem*>(fc->CreateItem(TdxLayoutItem::classInfo(), fc->Root()));
  city->SetCaption(u"&City");
  city->SetControl(makeEdit(window, u"City"));
  fc->LayoutChanged();
  EXPECT_EQ(tabOrder(), std::vector<std::string>({"Street", "City"}));

  group->SetExpanded(false);
  fc->LayoutChanged();
  form->SetActiveControl(before);
  EXPECT_TRUE(fc->ProcessDialogChar(u'a'));
  EXPECT_TRUE(group->Expanded());
  EXPECT_EQ(focused(), "Street");
  EXPECT_EQ(fc->FindFocusedItem(), street);
  EXPECT_TRUE(fc->ProcessDialogChar(u'c'));
  EXPECT_EQ(focused(), "City");
  EXPECT_EQ(fc->FindFocusedItem(), city);

  // The item's own accelerator inside the collapsed group.
  street->SetCaption(u"&Street");
  // Collapsed again, so that the letter s has to find an item that is not shown and open the group
  // around it before focusing its edit.
  group->SetExpanded(false);
  fc->LayoutChanged();
  EXPECT_TRUE(fc->ProcessDialogChar(u's'));
  EXPECT_TRUE(group->Expanded());
  EXPECT_EQ(focused(), "Street");
}

}  // namespace
}  // namespace layout_test
