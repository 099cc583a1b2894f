// The customize form's popup menus driven as a person would: a right click
// on a tree node or on an item of the layout window opens the menu, an
// entry is picked by the mouse or by the keys, and the layout shows the
// change; which entries the menu offers for what is selected; and the
// pictures of the nodes and actions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "lib/layout/dxLayoutActionMenu.h"
#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/layout/dxLayoutFloatForm.h"
#include "lib/layout/dxLayoutGroupButtons.h"
#include "lib/layout/dxLayoutSelection.h"
#include "lib/layout/dxLayoutUndo.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/actions.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "platform/win/headless.h"
#include "platform/win/message_loop.h"
#include "platform/win/win.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

std::string customizeMenusU8(const String& S) { return rtl::StringToUtf8(S); }

// What runs once the menu is up (from inside its loop, by a timer).
std::function<void()> gCustomizeMenusOnShow;

// The menus the callbacks wait for.
std::vector<ui::TPopupMenu*> gCustomizeMenusWatched;

void customizeMenusTimer(win::HWND, win::UINT, win::UINT_PTR AId, win::DWORD) {
  // Due before a menu came up: it waits on.
  bool open = gCustomizeMenusWatched.empty();
  for (ui::TPopupMenu* menu : gCustomizeMenusWatched) open = open || menu->WindowHandle();
  if (!open) return;
  win::KillTimer(nullptr, AId);
  std::function<void()> run = std::move(gCustomizeMenusOnShow);
  gCustomizeMenusOnShow = nullptr;
  if (run) run();
}

// A menu still up long after its picks failed is closed, so that a failing
// test fails instead of waiting for input that never comes.

void customizeMenusWatchdog(win::HWND, win::UINT, win::UINT_PTR AId, win::DWORD) {
  bool open = false;
  for (ui::TPopupMenu* menu : gCustomizeMenusWatched) open = open || menu->WindowHandle();
  if (!open) {
    win::KillTimer(nullptr, AId);
    return;
  }
  ADD_FAILURE() << "a menu stayed up";
  win::headless::PressKey(win::VK_ESCAPE);
}

void customizeMenusWhenShown(std::function<void()> ARun) {
  gCustomizeMenusOnShow = std::move(ARun);
  win::SetTimer(nullptr, 0, 5, &customizeMenusTimer);
  win::SetTimer(nullptr, 0, 1500, &customizeMenusWatchdog);
}

// The entry's centre in the open top-level window of AMenu.
TPoint customizeMenusEntryCentre(ui::TPopupMenu* AMenu, ui::TMenuItem* AEntry) {
  const TRect bounds = AMenu->LastBounds();
  int y = bounds.top + ui::kMenuFrame;
  for (int i = 0; i < AMenu->Items()->Count(); ++i) {
    ui::TMenuItem* item = AMenu->Items()->Items(i);
    if (!item->Visible()) continue;
    const int h = item->IsLine() ? ui::MenuLineHeight() : ui::MenuItemHeight();
    if (item == AEntry) return TPoint{bounds.left + 40, y + h / 2};
    y += h;
  }
  ADD_FAILURE() << "entry not shown: " << customizeMenusU8(AEntry->Caption());
  return TPoint{};
}

// Down presses that bring the keyboard selection to AEntry among its
// siblings (lines, hidden and disabled entries are passed over).
int customizeMenusDowns(ui::TMenuItem* AEntry) {
  ui::TMenuItem* parent = AEntry->Parent();
  int downs = 0;
  for (int i = 0; i < parent->Count(); ++i) {
    ui::TMenuItem* item = parent->Items(i);
    if (item->IsLine() || !item->Visible() || !item->Enabled()) continue;
    ++downs;
    if (item == AEntry) return downs;
  }
  ADD_FAILURE() << "entry cannot be reached: " << customizeMenusU8(AEntry->Caption());
  return 0;
}

ui::TMenuItem* customizeMenusByCaption(ui::TMenuItem* AParent, const char* ACaption) {
  for (int i = 0; i < AParent->Count(); ++i)
    if (customizeMenusU8(AParent->Items(i)->DisplayCaption()) == ACaption) return AParent->Items(i);
  return nullptr;
}

// A layout designed as in a form designer (the component's own switch).
struct CustomizeMenusDesigner : rtl::TComponent {
  static void Design(rtl::TComponent* AComponent) {
    void (rtl::TComponent::*setDesigning)(bool, bool) = &CustomizeMenusDesigner::SetDesigning;
    (AComponent->*setDesigning)(true, false);
  }
};

// The item captioned ACaption anywhere in the container (none when gone).
TdxCustomLayoutItem* customizeMenusFindItem(TdxLayoutContainer* AContainer, const char16_t* ACaption) {
  for (int i = 0; i < AContainer->AbsoluteItemCount(); ++i)
    if (AContainer->AbsoluteItems(i)->Caption() == ACaption) return AContainer->AbsoluteItems(i);
  return nullptr;
}

class LayoutCustomizeMenusTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetName(u"Layout4");
    control->SetParent(form.get());
    control->SetBounds(10, 10, 380, 300);
    c = control->Container();
    veiculo = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), control->Items()));
    veiculo->SetCaption(u"Veiculo");
    veiculo->SetLayoutDirection(ldHorizontal);
    marca = item(u"Marca", veiculo);
    placa = item(u"Placa", veiculo);
    item(u"Frota", veiculo);
    posto = item(u"Posto", control->Items());
    form->Show();
    win::headless::ProcessMessages();
    c->SetCustomization(true);
    win::headless::ProcessMessages();
    f = dynamic_cast<TdxLayoutControlCustomizeForm*>(c->GetCustomizeForm());
    ASSERT_NE(f, nullptr);
    // The form stands clear of the layout window.
    f->SetBounds(420, 20, 470, 520);
    win::headless::ProcessMessages();
    gCustomizeMenusWatched = {f->pmTreeViewActions(), f->pmAvailableItemsActions(), f->pmAlign(),
                              f->pmAddCustomItem()};
  }
  void TearDown() override {
    gCustomizeMenusOnShow = nullptr;
    gCustomizeMenusWatched.clear();
    LayoutTest::TearDown();
  }
  TdxLayoutItem* item(const String& ACaption, TdxCustomLayoutGroup* AParent) {
    auto* result = static_cast<TdxLayoutItem*>(c->CreateItem(TdxLayoutItem::classInfo(), AParent));
    result->SetCaption(ACaption);
    result->SetControl(rtl::Create<ui::TEdit>(form.get()));
    return result;
  }
  ui::TTreeNode* node(lists::TcxTreeView* ATree, const char* AText) {
    for (ui::TTreeNode* n = ATree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (customizeMenusU8(n->Text()) == AText) return n;
    return nullptr;
  }
  TPoint nodePoint(lists::TcxTreeView* ATree, const char* AText) {
    ui::TTreeNode* n = node(ATree, AText);
    EXPECT_NE(n, nullptr) << AText;
    if (!n) return {};
    const TRect r = n->DisplayRect(true);
    return ATree->InnerTreeView()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // A right click at P; AWhileShown runs once the menu is up.
  void rightClick(const TPoint& P, std::function<void()> AWhileShown) {
    customizeMenusWhenShown(std::move(AWhileShown));
    win::headless::Click(P.x, P.y, win::MouseButton::Right);
    win::headless::ProcessMessages();
  }
  void pickByMouse(ui::TPopupMenu* AMenu, const char16_t* AEntry) {
    ui::TMenuItem* entry = customizeMenusFind(AMenu, AEntry);
    ASSERT_NE(AMenu->WindowHandle(), nullptr) << "the menu is up";
    const TPoint p = customizeMenusEntryCentre(AMenu, entry);
    win::headless::Click(p.x, p.y);
  }
  static ui::TMenuItem* customizeMenusFind(ui::TPopupMenu* AMenu, const char16_t* AEntry) {
    for (int i = 0; i < AMenu->Items()->Count(); ++i) {
      ui::TMenuItem* item = AMenu->Items()->Items(i);
      if (item->Name() == AEntry || (dxLayoutMenuItemAction(item) && dxLayoutMenuItemAction(item)->Name() == AEntry)) return item;
    }
    return nullptr;
  }
  // Down to the sub-menu, Right into it, down to the entry, Return.
  void pickByKeys(const char16_t* ASubMenu, const char* AEntry) {
    ui::TMenuItem* sub = f->FindMenuItem(ASubMenu);
    ASSERT_NE(sub, nullptr);
    ui::TMenuItem* entry = customizeMenusByCaption(sub, AEntry);
    ASSERT_NE(entry, nullptr) << AEntry;
    for (int i = customizeMenusDowns(sub); i > 0; --i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RIGHT);
    // An opened sub-menu starts on its first entry.
    for (int i = customizeMenusDowns(entry) - 1; i > 0; --i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
  }
  std::vector<std::string> shownEntries(ui::TPopupMenu* AMenu) {
    std::vector<std::string> result;
    for (int i = 0; i < AMenu->Items()->Count(); ++i) {
      ui::TMenuItem* item = AMenu->Items()->Items(i);
      if (item->Visible() && !item->IsLine())
        result.push_back(customizeMenusU8(item->DisplayCaption()) + (item->Enabled() ? "" : " (off)") +
                         (item->Checked() ? " (on)" : ""));
    }
    return result;
  }
  std::vector<std::string> rootCaptions() {
    std::vector<std::string> result;
    for (int i = 0; i < c->Root()->Count(); ++i) result.push_back(customizeMenusU8(c->Root()->Items(i)->Caption()));
    return result;
  }

  TdxLayoutControl* control = nullptr;
  TdxLayoutContainer* c = nullptr;
  TdxLayoutGroup* veiculo = nullptr;
  TdxLayoutItem* marca = nullptr;
  TdxLayoutItem* placa = nullptr;
  TdxLayoutItem* posto = nullptr;
  TdxLayoutControlCustomizeForm* f = nullptr;
};

// Each top-level entry of the layout tree's menu, picked by the mouse on a
// node's menu, does what its action does, as one undo step.
struct CustomizeMenuMouseCase {
  const char* name;
  const char* node;
  const char16_t* entry;
  std::function<bool(TdxLayoutContainer*)> check;
};

class LayoutCustomizeMenusMouse : public LayoutCustomizeMenusTest,
                                  public ::testing::WithParamInterface<CustomizeMenuMouseCase> {};

TEST_P(LayoutCustomizeMenusMouse, TheEntryPickedChangesTheLayout) {
  const CustomizeMenuMouseCase& k = GetParam();
  // A label of the user's, which may be deleted at run time.
  c->CreateItem(TdxLayoutLabeledItem::classInfo(), c->Root())->SetCaption(u"Nota");
  win::headless::ProcessMessages();
  const size_t undoBefore = size_t(c->UndoRedoManager()->CanUndo());
  rightClick(nodePoint(f->tvVisibleItems(), k.node), [&] { pickByMouse(f->pmTreeViewActions(), k.entry); });
  win::headless::ProcessMessages();
  EXPECT_EQ(f->pmTreeViewActions()->WindowHandle(), nullptr) << "the menu closed";
  EXPECT_TRUE(k.check(c)) << k.name;
  EXPECT_TRUE(c->UndoRedoManager()->CanUndo() || undoBefore) << "the change is an undo step";
  c->UndoRedoManager()->Undo();
  win::headless::ProcessMessages();
  EXPECT_FALSE(k.check(c)) << "undone: " << k.name;
}


const CustomizeMenuMouseCase kCustomizeMenuMouseCases[] = {
    {"BorderOffOnAGroup", "Veiculo", u"Border",
     [](TdxLayoutContainer* T) {
       auto* g = dynamic_cast<TdxLayoutGroup*>(customizeMenusFindItem(T, u"Veiculo"));
       return g && !g->ShowBorder();
     }},
    {"DeleteTakesTheNodesItemAway", "Nota", u"acTreeViewItemsDelete",
     [](TdxLayoutContainer* T) { return customizeMenusFindItem(T, u"Nota") == nullptr; }},
    {"GroupPutsTheItemIntoANewVerticalGroup", "Placa", u"Group",
     [](TdxLayoutContainer* T) {
       TdxCustomLayoutItem* item = customizeMenusFindItem(T, u"Placa");
       return item && item->Parent() && item->Parent()->Caption() == u"New Group" &&
              item->Parent()->LayoutDirection() == ldVertical && item->Parent()->Parent() &&
              item->Parent()->Parent()->Caption() == u"Veiculo" && item->Parent()->Index() == 1;
     }},
    {"UngroupMovesTheChildrenToTheRoot", "Veiculo", u"Ungroup",
     [](TdxLayoutContainer* T) {
       TdxCustomLayoutItem* item = customizeMenusFindItem(T, u"Placa");
       return customizeMenusFindItem(T, u"Veiculo") == nullptr && item && item->Parent() && item->Parent()->IsRoot();
     }},
    {"CaptionHidesTheItemsCaption", "Placa", u"Caption",
     [](TdxLayoutContainer* T) {
       TdxCustomLayoutItem* item = customizeMenusFindItem(T, u"Placa");
       return item && !item->CaptionOptions()->Visible();
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCustomizeMenusMouse, ::testing::ValuesIn(kCustomizeMenuMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sub-menu's entry, reached by the keys, changes the item of the node the
// right click was on; the next menu shows that entry checked.
struct CustomizeMenuKeysCase {
  const char* name;
  const char* node;
  const char16_t* subMenu;
  const char* entry;
  std::function<bool(TdxLayoutContainer*)> check;
};

class LayoutCustomizeMenusKeys : public LayoutCustomizeMenusTest,
                                 public ::testing::WithParamInterface<CustomizeMenuKeysCase> {};

TEST_P(LayoutCustomizeMenusKeys, TheEntryReachedByKeysChangesTheItemAndShowsChecked) {
  const CustomizeMenuKeysCase& k = GetParam();
  ASSERT_FALSE(k.check(c));
  rightClick(nodePoint(f->tvVisibleItems(), k.node), [&] { pickByKeys(k.subMenu, k.entry); });
  win::headless::ProcessMessages();
  EXPECT_TRUE(k.check(c)) << k.name;
  bool checked = false;
  rightClick(nodePoint(f->tvVisibleItems(), k.node), [&] {
    checked = customizeMenusByCaption(f->FindMenuItem(k.subMenu), k.entry)->Checked();
    win::headless::PressKey(win::VK_ESCAPE);
  });
  EXPECT_TRUE(checked) << "the menu shows what the item has";
  EXPECT_EQ(f->pmTreeViewActions()->WindowHandle(), nullptr);
}

const CustomizeMenuKeysCase kCustomizeMenuKeysCases[] = {
    {"HorizontalAlignmentRight", "Placa", u"AlignHorz", "Right",
     [](TdxLayoutContainer* C) { return customizeMenusFindItem(C, u"Placa")->AlignHorz() == ahRight; }},
    {"VerticalAlignmentBottom", "Posto", u"AlignVert", "Bottom",
     [](TdxLayoutContainer* C) { return customizeMenusFindItem(C, u"Posto")->AlignVert() == avBottom; }},
    {"DirectionVertical", "Veiculo", u"Direction", "Vertical",
     [](TdxLayoutContainer* C) {
       return static_cast<TdxCustomLayoutGroup*>(customizeMenusFindItem(C, u"Veiculo"))->LayoutDirection() ==
              ldVertical;
     }},
    {"CaptionOnTop", "Placa", u"TextPosition", "Top",
     [](TdxLayoutContainer* C) { return customizeMenusFindItem(C, u"Placa")->CaptionOptions()->Layout() == clTop; }},
    {"CaptionRightJustified", "Marca", u"CaptionAlignHorz", "Right",
     [](TdxLayoutContainer* C) {
       return customizeMenusFindItem(C, u"Marca")->CaptionOptions()->AlignHorz() == ui::taRightJustify;
     }},
    {"CaptionAtTheTop", "Marca", u"CaptionAlignVert", "Top",
     [](TdxLayoutContainer* C) { return customizeMenusFindItem(C, u"Marca")->CaptionOptions()->AlignVert() == tavTop; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCustomizeMenusKeys, ::testing::ValuesIn(kCustomizeMenuKeysCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Which entries the layout tree's menu offers for the node under the click.
struct CustomizeMenuOfferCase {
  const char* name;
  const char* node;
  std::vector<const char16_t*> shown;
  std::vector<const char16_t*> hidden;
};

class LayoutCustomizeMenusOffer : public LayoutCustomizeMenusTest,
                                  public ::testing::WithParamInterface<CustomizeMenuOfferCase> {};

TEST_P(LayoutCustomizeMenusOffer, OffersWhatFitsTheSelection) {
  const CustomizeMenuOfferCase& k = GetParam();
  // A separator of its own, to be right-clicked.
  auto* line = c->CreateItem(TdxLayoutSeparatorItem::classInfo(), c->Root());
  line->SetCaption(u"Linha");
  win::headless::ProcessMessages();
  f->UpdateContent();
  std::vector<std::string> wrong;
  rightClick(nodePoint(f->tvVisibleItems(), k.node), [&] {
    for (const char16_t* name : k.shown)
      if (!f->FindMenuItem(name)->Visible()) wrong.push_back("hidden: " + customizeMenusU8(name));
    for (const char16_t* name : k.hidden)
      if (f->FindMenuItem(name)->Visible()) wrong.push_back("shown: " + customizeMenusU8(name));
    win::headless::PressKey(win::VK_ESCAPE);
  });
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

const CustomizeMenuOfferCase kCustomizeMenuOfferCases[] = {
    {"AGroup",
     "Veiculo",
     {u"Direction", u"Border", u"ExpandButton", u"TextPosition", u"Caption", u"Group", u"Ungroup", u"AlignHorz",
      u"TreeViewRename", u"TreeViewExpandAll"},
     {}},
    {"TheRootHasNoBorderCaptionOrGrouping",
     "Root",
     {u"Direction", u"AlignHorz", u"AlignVert"},
     {u"Border", u"ExpandButton", u"Caption", u"TextPosition", u"Group", u"Ungroup"}},
    {"AControlItem",
     "Placa",
     {u"Caption", u"TextPosition", u"CaptionAlignHorz", u"CaptionAlignVert", u"Group", u"AlignVert"},
     {u"Direction", u"Border", u"ExpandButton", u"Ungroup"}},
    {"ASeparatorHasNoCaptionEntries",
     "Linha",
     {u"AlignHorz", u"Group"},
     {u"Caption", u"TextPosition", u"CaptionAlignHorz", u"Direction", u"Border"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCustomizeMenusOffer, ::testing::ValuesIn(kCustomizeMenuOfferCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The layout window's own right click opens the same menu, without the
// tree's entries, acting on the item clicked.
TEST_F(LayoutCustomizeMenusTest, ARightClickOnTheLayoutOffersTheMenuForTheItemUnderIt) {
  const TPoint p = control->ClientToScreen(
      TPoint{(placa->ViewInfo()->Bounds().left + placa->ViewInfo()->Bounds().right) / 2,
             (placa->ViewInfo()->Bounds().top + placa->ViewInfo()->Bounds().bottom) / 2});
  bool treeEntries = true;
  rightClick(p, [&] {
    treeEntries = f->FindMenuItem(u"TreeViewRename")->Visible() || f->FindMenuItem(u"TreeViewExpandAll")->Visible();
    pickByKeys(u"AlignHorz", "Client");
  });
  win::headless::ProcessMessages();
  EXPECT_FALSE(treeEntries) << "asked from the layout window";
  EXPECT_EQ(placa->AlignHorz(), ahClient);
  EXPECT_EQ(marca->AlignHorz(), ahParentManaged) << "only the item under the click";
  ASSERT_NE(f->tvVisibleItems()->Selected(), nullptr);
  EXPECT_EQ(f->tvVisibleItems()->Selected()->Text(), u"Placa") << "the tree follows the layout's selection";
}

// A floating group's own window offers the layout's menu too while the
// layout is customized, acting on the item clicked there; picked by the
// keys and by the mouse. While the menu shows, no keys act on the layouts.
TEST_F(LayoutCustomizeMenusTest, ARightClickInAFloatingGroupsWindowOffersTheLayoutsMenu) {
  control->OptionsItem()->SetAllowFloatingGroups(true);
  veiculo->SetAllowFloating(true);
  veiculo->MakeFloat(TPoint{40, 560}, false);
  win::headless::ProcessMessages();
  auto* floatForm = dynamic_cast<TdxLayoutFloatForm*>(veiculo->FloatForm());
  ASSERT_NE(floatForm, nullptr);
  TdxLayoutControl* inner = floatForm->LayoutControl();
  ASSERT_TRUE(inner->Container()->IsStandardCustomization()) << "customized with the layout it came from";
  auto centreOf = [&](TdxCustomLayoutItem* AItem) {
    const TRect r = AItem->ViewInfo()->Bounds();
    return inner->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  EXPECT_TRUE(inner->Container()->CanProcessKeyboard());
  bool shown = false, innerKeys = true, outerKeys = true;
  rightClick(centreOf(placa), [&] {
    shown = f->pmTreeViewActions()->WindowHandle() != nullptr;
    innerKeys = inner->Container()->CanProcessKeyboard();
    outerKeys = c->CanProcessKeyboard();
    pickByKeys(u"AlignHorz", "Client");
  });
  win::headless::ProcessMessages();
  EXPECT_TRUE(shown) << "the customize form's menu, from the floating window";
  EXPECT_FALSE(innerKeys) << "the window showing the menu takes no keys";
  EXPECT_TRUE(outerKeys) << "the main window shows no menu";
  EXPECT_TRUE(inner->Container()->CanProcessKeyboard()) << "once it closed";
  EXPECT_EQ(placa->AlignHorz(), ahClient);
  EXPECT_EQ(marca->AlignHorz(), ahParentManaged) << "only the item under the click";
  rightClick(centreOf(marca), [&] { pickByMouse(f->pmTreeViewActions(), u"Caption"); });
  win::headless::ProcessMessages();
  EXPECT_FALSE(marca->CaptionOptions()->Visible()) << "the caption was switched off by the mouse";
  EXPECT_TRUE(placa->CaptionOptions()->Visible());
  EXPECT_TRUE(veiculo->IsFloat()) << "the group still floats";
}

// Customization ended by code while the menu shows (the customize form and
// its menus go): the menu closes, and keys meant for it pick nothing.
TEST_F(LayoutCustomizeMenusTest, CustomizationEndedWhileTheMenuShowsClosesIt) {
  const TRect r = placa->ViewInfo()->Bounds();
  const TPoint p = control->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  const std::vector<std::string> before = rootCaptions();
  bool shown = false;
  rightClick(p, [&] {
    shown = f->pmTreeViewActions()->WindowHandle() != nullptr;
    gCustomizeMenusWatched.clear();  // they go with the form
    c->SetCustomization(false);
    win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
  });
  win::headless::ProcessMessages();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(c->Customization());
  EXPECT_EQ(c->GetCustomizeForm(), nullptr);
  EXPECT_EQ(win::FindWindowW(u"uiPopupMenuWindow", nullptr), nullptr) << "no menu window stays";
  EXPECT_EQ(rootCaptions(), before);
  EXPECT_TRUE(placa->CaptionOptions()->Visible());
  EXPECT_EQ(placa->AlignHorz(), ahParentManaged);
}

// At run time nothing inside a locked group may change: its menu's
// changing entries are off, and a pick of one does nothing.
TEST_F(LayoutCustomizeMenusTest, InsideALockedGroupTheChangingEntriesAreOff) {
  veiculo->SetLocked(true);
  win::headless::ProcessMessages();
  bool alignOn = true, groupOn = true, deleteOn = true, undoShown = false;
  rightClick(nodePoint(f->tvVisibleItems(), "Placa"), [&] {
    alignOn = f->FindMenuItem(u"AlignHorz")->Enabled();
    groupOn = f->FindMenuItem(u"Group")->Enabled();
    deleteOn = f->FindAction(u"acTreeViewItemsDelete")->Enabled();
    undoShown = f->FindAction(u"acUndo")->Visible();
    // A click on a disabled entry keeps the menu up; Escape closes it.
    pickByMouse(f->pmTreeViewActions(), u"Caption");
    win::headless::PressKey(win::VK_ESCAPE);
  });
  win::headless::ProcessMessages();
  EXPECT_FALSE(alignOn);
  EXPECT_FALSE(groupOn);
  EXPECT_FALSE(deleteOn);
  EXPECT_TRUE(undoShown);
  EXPECT_TRUE(placa->CaptionOptions()->Visible()) << "a disabled entry changes nothing";
  EXPECT_TRUE(f->Visible()) << "the Escape closed only the menu";
}

// The available items' menu adds items; the new one is the selection.
TEST_F(LayoutCustomizeMenusTest, TheAvailableItemsMenuAddsALabelByMouseAndAGroupByKeys) {
  lists::TcxTreeView* tree = f->tvAvailableItems();
  const TPoint p = tree->ClientToScreen(TPoint{tree->Width() / 2, tree->Height() / 2});
  rightClick(p, [&] { pickByMouse(f->pmAvailableItemsActions(), u"acAddLabeledItem"); });
  ASSERT_EQ(c->AvailableItemCount(), 1);
  EXPECT_TRUE(dynamic_cast<TdxLayoutLabeledItem*>(c->AvailableItems(0)));
  EXPECT_EQ(c->AvailableItems(0)->Caption(), u"Label");
  rightClick(p, [&] {
    ui::TMenuItem* entry = customizeMenusFind(f->pmAvailableItemsActions(), u"acAddGroup");
    for (int i = customizeMenusDowns(entry); i > 0; --i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
  });
  ASSERT_EQ(c->AvailableItemCount(), 2);
  EXPECT_NE(customizeMenusFindItem(c, u"New Group"), nullptr);
  EXPECT_EQ(tree->Items()->Count(), 2);
  // Undo from the same menu takes the group back.
  rightClick(p, [&] { pickByMouse(f->pmAvailableItemsActions(), u"acUndo"); });
  EXPECT_EQ(c->AvailableItemCount(), 1);
  EXPECT_EQ(customizeMenusFindItem(c, u"New Group"), nullptr);
}

// The nodes' pictures tell the item's kind; a hidden group's is the greyed
// copy; the menus draw the actions' pictures.
TEST_F(LayoutCustomizeMenusTest, NodesShowTheirItemsPicturesAndHiddenGroupsTheGreyedOnes) {
  c->BeginUpdate();
  auto* image = c->CreateItem(TdxLayoutImageItem::classInfo(), c->Root());
  image->SetCaption(u"Foto");
  auto* space = c->CreateItem(TdxLayoutEmptySpaceItem::classInfo(), c->Root());
  space->SetCaption(u"Vazio");
  auto* label = c->CreateItem(TdxLayoutLabeledItem::classInfo(), c->Root());
  label->SetCaption(u"Nota");
  auto* tabs = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), c->Root()));
  tabs->SetCaption(u"Abas");
  tabs->SetLayoutDirection(ldTabbed);
  tabs->SetLocked(true);
  auto* hidden = static_cast<TdxLayoutGroup*>(c->CreateItem(TdxLayoutGroup::classInfo(), c->Root()));
  hidden->SetCaption(u"Oculto");
  hidden->SetLayoutDirection(ldVertical);
  hidden->SetHidden(true);
  // Two children, so that packing keeps the hidden group.
  item(u"Dentro", hidden);
  item(u"Fora", hidden);
  // Lines and splitters across the vertical root, and along the horizontal group.
  for (const auto& [cls, caption, parent] :
       {std::tuple{&TdxLayoutSeparatorItem::classInfo(), u"Linha", static_cast<TdxCustomLayoutGroup*>(c->Root())},
        std::tuple{&TdxLayoutSplitterItem::classInfo(), u"Divisa", static_cast<TdxCustomLayoutGroup*>(c->Root())},
        std::tuple{&TdxLayoutSeparatorItem::classInfo(), u"Linha V", static_cast<TdxCustomLayoutGroup*>(veiculo)},
        std::tuple{&TdxLayoutSplitterItem::classInfo(), u"Divisa V", static_cast<TdxCustomLayoutGroup*>(veiculo)}})
    c->CreateItem(*cls, parent)->SetCaption(caption);
  c->EndUpdate();
  win::headless::ProcessMessages();
  f->UpdateContent();
  const int grey = f->HiddenGroupImageOffset();
  EXPECT_EQ(grey, 20);
  EXPECT_EQ(f->ilItems()->Count(), 40);
  EXPECT_EQ(f->ilActions()->Count(), 28);
  const std::pair<const char*, int> expected[] = {{"Root", 8},  {"Veiculo", 7}, {"Placa", 0},  {"Foto", 13},
                                                  {"Vazio", 6}, {"Nota", 1},    {"Abas", 12}, {"Oculto", 8 + grey},
                                                  {"Linha", 2}, {"Divisa", 4},  {"Linha V", 3}, {"Divisa V", 5}};
  for (const auto& [text, index] : expected) {
    ui::TTreeNode* n = node(f->tvVisibleItems(), text);
    ASSERT_NE(n, nullptr) << text;
    EXPECT_EQ(n->ImageIndex(), index) << text;
    EXPECT_EQ(n->SelectedIndex(), index) << text;
  }
  // A direction picked in the menu changes the node's picture.
  rightClick(nodePoint(f->tvVisibleItems(), "Veiculo"), [&] { pickByKeys(u"Direction", "Tabbed"); });
  win::headless::ProcessMessages();
  EXPECT_EQ(node(f->tvVisibleItems(), "Veiculo")->ImageIndex(), 9);
  // The pictures are drawn: the greyed copy is grey where the picture is not.
  ui::TBitmap original, greyed;
  for (auto [bitmap, index] : {std::pair{&original, 7}, std::pair{&greyed, 7 + grey}}) {
    bitmap->SetSize(16, 16);
    bitmap->Canvas()->Brush()->SetColor(ui::clWhite);
    bitmap->Canvas()->FillRect(TRect{0, 0, 16, 16});
    f->ilItems()->Draw(bitmap->Canvas(), 0, 0, index);
  }
  int coloured = 0, greyPixels = 0, drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const ui::TColor a = original.Canvas()->Pixels(x, y), b = greyed.Canvas()->Pixels(x, y);
      if (a != ui::clWhite) ++drawn;
      if ((a & 0xFF) != ((a >> 16) & 0xFF)) ++coloured;
      if (b != ui::clWhite && (b & 0xFF) == ((b >> 8) & 0xFF) && (b & 0xFF) == ((b >> 16) & 0xFF)) ++greyPixels;
    }
  EXPECT_GT(drawn, 40);
  EXPECT_GT(coloured, 20);
  EXPECT_GT(greyPixels, 40);
  EXPECT_EQ(f->FindAction(u"acUndo")->ImageIndex(), 11);
  EXPECT_EQ(f->pmTreeViewActions()->Images(), f->ilActions());
}

// The auxiliary-item and align-by buttons drop their menus down under
// themselves, left edges in line; an entry picked by the mouse adds the
// item or aligns the layout tree's picks (align by is offered only while
// the layout is designed).
TEST_F(LayoutCustomizeMenusTest, TheDropDownButtonsOpenTheirMenusUnderThemselves) {
  struct Case {
    const char* name;
    bool designing;
    const char16_t* button;
    ui::TPopupMenu* (TdxLayoutControlCustomizeForm::*menu)() const;
    const char16_t* entry;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"AddsALabel", false, u"btnAddCustomItem", &TdxLayoutControlCustomizeForm::pmAddCustomItem,
       u"acAddLabeledItem",
       [this] {
         return c->AvailableItemCount() == 1 && dynamic_cast<TdxLayoutLabeledItem*>(c->AvailableItems(0)) &&
                node(f->tvAvailableItems(), "Label") != nullptr;
       }},
      {"AlignsTwoPicksByTheirLeftSides", true, u"btnAlignBy", &TdxLayoutControlCustomizeForm::pmAlign,
       u"acAlignLeftSide",
       [this] {
         if (c->AlignmentConstraintCount() != 1) return false;
         TdxLayoutAlignmentConstraint* constraint = c->AlignmentConstraints(0);
         return constraint->Kind() == ackLeft && constraint->Count() == 2 && marca->AlignmentConstraint() == constraint &&
                posto->AlignmentConstraint() == constraint;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.designing) {
      CustomizeMenusDesigner::Design(c);
      f->UpdateView();
      win::headless::ProcessMessages();
      // Two picks in the layout tree, the second with Ctrl.
      for (const char* text : {"Marca", "Posto"}) {
        const TPoint p = nodePoint(f->tvVisibleItems(), text);
        if (std::string(text) == "Posto") win::headless::KeyDown(win::VK_CONTROL);
        win::headless::Click(p.x, p.y);
        if (std::string(text) == "Posto") win::headless::KeyUp(win::VK_CONTROL);
        win::headless::ProcessMessages();
      }
    }
    auto* button = dynamic_cast<ui::TControl*>(f->FindComponent(k.button));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Visible());
    ASSERT_TRUE(button->Enabled());
    ui::TPopupMenu* menu = (f->*k.menu)();
    const TPoint under = button->ClientToScreen(TPoint{0, button->Height()});
    TRect shown{};
    customizeMenusWhenShown([&] {
      shown = menu->LastBounds();
      pickByMouse(menu, k.entry);
    });
    const TPoint p = button->ClientToScreen(TPoint{button->Width() / 2, button->Height() / 2});
    win::headless::Click(p.x, p.y);
    win::headless::ProcessMessages();
    win::headless::ProcessMessages();
    EXPECT_EQ(menu->WindowHandle(), nullptr) << "the menu closed";
    EXPECT_EQ((TPoint{shown.left, shown.top}), under) << "dropped down under the button";
    EXPECT_TRUE(k.done());
  }
}


// At run time the align-by button stays away, but the layout tree's menu
// offers align by: two picks put into one left-side constraint by keys.
TEST_F(LayoutCustomizeMenusTest, AlignByIsOfferedAtRunTimeByTheLayoutTreesMenu) {
  auto* button = dynamic_cast<ui::TControl*>(f->FindComponent(u"btnAlignBy"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->Visible());
  for (const char* text : {"Marca", "Posto"}) {
    const TPoint p = nodePoint(f->tvVisibleItems(), text);
    if (std::string(text) == "Posto") win::headless::KeyDown(win::VK_CONTROL);
    win::headless::Click(p.x, p.y);
    if (std::string(text) == "Posto") win::headless::KeyUp(win::VK_CONTROL);
    win::headless::ProcessMessages();
  }
  bool offered = false;
  rightClick(nodePoint(f->tvVisibleItems(), "Posto"), [&] {
    offered = f->FindMenuItem(u"AlignBy")->Visible() && f->FindMenuItem(u"AlignBy")->Enabled();
    pickByKeys(u"AlignBy", "Left Side");
  });
  win::headless::ProcessMessages();
  EXPECT_TRUE(offered);
  ASSERT_EQ(c->AlignmentConstraintCount(), 1);
  TdxLayoutAlignmentConstraint* constraint = c->AlignmentConstraints(0);
  EXPECT_EQ(constraint->Kind(), ackLeft);
  EXPECT_EQ(marca->AlignmentConstraint(), constraint);
  EXPECT_EQ(posto->AlignmentConstraint(), constraint);
}

}  // namespace
}  // namespace layout_test
