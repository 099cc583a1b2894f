// The go dialog: which tabs it lists and in what order, the marks of the
// active one, the adapter class the registry names, a chosen entry
// activating its tab, and the menu shown from the go-dialog button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/lists/cxPCGoDialog.h"
#include "platform/ui/menus.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "tests/lists/tab_fixture.h"

namespace lists::testing {

// An adapter class of another menu system (here the standard one renamed).
class OtherPopupMenuAdapter : public TdxStandardBuiltInPopupMenuAdapter {
  RTL_CLASS(OtherPopupMenuAdapter, TdxStandardBuiltInPopupMenuAdapter)

 public:
  using TdxStandardBuiltInPopupMenuAdapter::TdxStandardBuiltInPopupMenuAdapter;
};

namespace {

TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

class GoDialogTest : public TabControlTest {
 protected:
  TcxCustomTabControl* Make(const std::vector<rtl::String>& captions) {
    TcxCustomTabControl* control = MakeControl(400, 60, std::vector<int>(captions.size(), 60));
    control->Properties()->BeginUpdate();
    for (size_t i = 0; i < captions.size(); ++i) control->Tabs()->Tabs(int(i))->SetCaption(captions[i]);
    control->Properties()->EndUpdate();
    Process();
    return control;
  }
  static TcxPCGoDialog* Dialog(TcxCustomTabControl* AControl) {
    if (!AControl->Controller()->GoDialog()) {
      // Shown once with the menu closed at once (Escape waiting).
      win::headless::PressKey(win::VK_ESCAPE);
      AControl->Controller()->ShowGoDialog();
    }
    return static_cast<TcxPCGoDialog*>(AControl->Controller()->GoDialog());
  }
  // "caption tag [check] [default]" for each entry.
  static std::vector<std::string> Entries(TcxPCGoDialog* ADialog) {
    ADialog->CreateItems();
    std::vector<std::string> result;
    TdxCustomBuiltInPopupMenuAdapter* adapter = ADialog->Adapter();
    for (int i = 0; i < adapter->GetCount(); ++i) {
      auto* item = static_cast<ui::TMenuItem*>(adapter->GetItem(i));
      std::string s = rtl::StringToUtf8(item->Caption()) + " " + std::to_string(item->Tag());
      if (item->Checked()) s += " check";
      if (item->Default()) s += " default";
      result.push_back(s);
    }
    return result;
  }
};

TEST_F(GoDialogTest, ListsEnabledVisibleTabsNeverTheNewTabButtonAndMarksTheActiveOne) {
  TcxCustomTabControl* control = Make({u"Diesel", u"Gasolina", u"Etanol", u"GNV", u"Arla"});
  TcxCustomTabControlProperties* p = control->Properties();
  p->SetNewButtonMode(TcxPCNewButtonMode::nbmTab);
  p->SetAllowDisabledTabAccess(true);
  control->Tabs()->Tabs(1)->SetEnabled(false);
  control->Tabs()->Tabs(3)->SetVisible(false);
  p->SetTabIndex(2);
  Process();
  TcxPCGoDialog* dialog = Dialog(control);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(control->Controller()->IsGoDialogShowing());
  // Tags are visible indexes: the hidden tab has none.
  EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"Diesel 0", "Etanol 2 check default", "Arla 3"}));
  // Rebuilt from scratch each time.
  p->SetTabIndex(0);
  Process();
  EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"Diesel 0 check default", "Etanol 2", "Arla 3"}));
}

TEST_F(GoDialogTest, SortingIgnoresAcceleratorMarksWhichTheEntriesKeep) {
  TcxCustomTabControl* control = Make({u"&Zeta", u"alfa", u"B&eta", u"Gama"});
  TcxPCGoDialog* dialog = Dialog(control);
  EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"&Zeta 0 check default", "alfa 1", "B&eta 2", "Gama 3"}));
  control->Properties()->SetOptions(control->Properties()->Options() + TcxPCOption::pcoSort);
  EXPECT_EQ(Entries(dialog), (std::vector<std::string>{"alfa 1", "B&eta 2", "Gama 3", "&Zeta 0 check default"}));
}

TEST_F(GoDialogTest, AChosenEntryActivatesItsTab) {
  TcxCustomTabControl* control = Make({u"A", u"B", u"C"});
  TcxPCGoDialog* dialog = Dialog(control);
  dialog->CreateItems();
  static_cast<ui::TMenuItem*>(dialog->Adapter()->GetItem(2))->Click();
  Process();
  EXPECT_EQ(control->Properties()->TabIndex(), 2);
  EXPECT_FALSE(control->Controller()->IsGoDialogShowing());
}

// Tabs changed by code while the menu is open: the entry a person picks
// activates the tab it names wherever that tab is now, and nothing once that
// tab has gone or been hidden.
TEST_F(GoDialogTest, TabsChangedWhileTheMenuIsOpenActivateOnlyTheChosenTab) {
  struct Case {
    const char* name;
    void (*change)(TcxCustomTabControl* AControl);
    const char* active;  // the caption of the active tab afterwards
  } const cases[] = {
      {"tab inserted before", [](TcxCustomTabControl* c) { c->Tabs()->Insert(0, u"N"); }, "C"},
      {"tab before removed", [](TcxCustomTabControl* c) { c->Tabs()->Delete(1); }, "C"},
      {"chosen tab removed", [](TcxCustomTabControl* c) { c->Tabs()->Delete(2); }, "A"},
      {"chosen tab hidden", [](TcxCustomTabControl* c) { c->Tabs()->Tabs(2)->SetVisible(false); }, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcxCustomTabControl* control = Make({u"A", u"B", u"C", u"D"});
    TcxPCGoDialog* dialog = Dialog(control);
    auto* menu = dynamic_cast<ui::TPopupMenu*>(dialog->Adapter()->GetPopupMenu());
    ASSERT_NE(menu, nullptr);
    menu->SetOnPopup(rtl::TNotifyEvent::fromClosure(menu, [&](rtl::TObject*) { c.change(control); }));
    // The third entry, C, as the menu listed it when it opened.
    for (int i = 0; i < 3; ++i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
    control->Controller()->ShowGoDialog();
    Process();
    EXPECT_FALSE(control->Controller()->IsGoDialogShowing());
    const int active = control->Properties()->TabIndex();
    ASSERT_GE(active, 0);
    EXPECT_EQ(rtl::StringToUtf8(control->Tabs()->Tabs(active)->Caption()), c.active);
    control->Free();
  }
}

// The press that closes the open menu reaches the strip: on a tab it
// activates that tab; on the go-dialog button it only closes the menu (the
// menu does not open again).
TEST_F(GoDialogTest, AClickWhileTheMenuIsOpenReachesTheStripButNeverReopensIt) {
  TcxCustomTabControl* control = Make({u"A", u"B", u"C", u"D"});
  TcxCustomTabControlProperties* p = control->Properties();
  p->SetOptions(p->Options() + TcxPCOption::pcoGoDialog + TcxPCOption::pcoAlwaysShowGoDialogButton);
  Process();
  TcxPCGoDialog* dialog = Dialog(control);
  auto* menu = dynamic_cast<ui::TPopupMenu*>(dialog->Adapter()->GetPopupMenu());
  ASSERT_NE(menu, nullptr);
  int popups = 0;
  menu->SetOnPopup(rtl::TNotifyEvent::fromClosure(menu, [&](rtl::TObject*) {
    // A second opening would wait for input: Escape ends it.
    if (++popups > 1) win::headless::PressKey(win::VK_ESCAPE);
  }));
  TcxPCNavigatorButtonViewInfo* button =
      control->ViewInfo()->GetNavigatorButtonInfoByType(TcxPCNavigatorButton::nbGoDialog);
  ASSERT_NE(button, nullptr);
  struct Case {
    const char* name;
    TPoint at;  // client point pressed while the menu is open
    int tabIndex;
  } const cases[] = {
      {"tab 3", Centre(control->ViewInfo()->TabViewInfo(3)->FullRect()), 3},
      {"go button", Centre(button->GetAbsoluteBounds()), 3},
      {"tab 1", Centre(control->ViewInfo()->TabViewInfo(1)->FullRect()), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popups = 0;
    const TPoint screen = control->ClientToScreen(c.at);
    win::headless::Click(screen.x, screen.y);
    control->Controller()->ShowGoDialog();
    Process();
    EXPECT_EQ(popups, 1);
    EXPECT_FALSE(control->Controller()->IsGoDialogShowing());
    EXPECT_EQ(p->TabIndex(), c.tabIndex);
  }
}

TEST_F(GoDialogTest, TheLastRegisteredAdapterClassIsUsedByTheNextDialog) {
  const auto other = TdxBuiltInPopupMenuAdapterClass::of<OtherPopupMenuAdapter>();
  const auto standard = TdxBuiltInPopupMenuAdapterClass::of<TdxStandardBuiltInPopupMenuAdapter>();
  EXPECT_EQ(TdxBuiltInPopupMenuAdapterManager::GetActualAdapterClass(), standard);
  TcxCustomTabControl* first = Make({u"A", u"B"});
  TdxBuiltInPopupMenuAdapterManager::Register(other);
  EXPECT_EQ(TdxBuiltInPopupMenuAdapterManager::GetActualAdapterClass(), other);
  TcxCustomTabControl* second = Make({u"A", u"B"});
  EXPECT_EQ(Dialog(second)->Adapter()->ClassType(), other.get());
  TdxBuiltInPopupMenuAdapterManager::Unregister(other);
  EXPECT_EQ(Dialog(first)->Adapter()->ClassType(), standard.get());
  EXPECT_EQ(TdxBuiltInPopupMenuAdapterManager::GetActualAdapterClass(), standard);
}

TEST_F(GoDialogTest, TheStandardAdapterAddsAPendingSeparatorBeforeTheNextItemOnly) {
  lookandfeel::testing::Owned<TdxStandardBuiltInPopupMenuAdapter> adapter(
      rtl::Create<TdxStandardBuiltInPopupMenuAdapter>(nullptr));
  adapter->Add(u"Um", {}, 1);
  adapter->AddSeparator();
  adapter->AddSeparator();
  rtl::TComponent* sub = adapter->AddSubMenu(u"Dois", {}, 2, 5, false);
  adapter->AddSeparator();
  adapter->Add(u"Dois.um", {}, 3, -1, true, 0, sub);
  adapter->AddSeparator();
  std::vector<std::string> top;
  for (int i = 0; i < adapter->GetCount(); ++i) {
    auto* item = static_cast<ui::TMenuItem*>(adapter->GetItem(i));
    top.push_back(rtl::StringToUtf8(item->Caption()) + "/" + std::to_string(item->Count()) + "/" +
                  (item->Enabled() ? "on" : "off") + "/" + std::to_string(item->ImageIndex()));
  }
  EXPECT_EQ(top, (std::vector<std::string>{"Um/0/on/-1", "-/0/on/-1", "Dois/2/off/5"}));
  auto* subItem = static_cast<ui::TMenuItem*>(sub);
  EXPECT_EQ(subItem->Items(0)->Caption(), u"-");
  EXPECT_EQ(subItem->Items(1)->Tag(), 3);
  adapter->Clear();
  EXPECT_EQ(adapter->GetCount(), 0);
}

}  // namespace
}  // namespace lists::testing
