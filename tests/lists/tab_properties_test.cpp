// The tab strip's settings: change kinds, the tab index, navigator buttons,
// hints and the tab list.
#include <functional>
#include <string>

#include "lib/lists/cxPCConsts.h"
#include "tests/lists/tab_fixture.h"

namespace lists::testing {
namespace {

using Kind = TcxCustomTabControlPropertiesChangedType;

// Settings without a host, recording the change kinds they report.
struct RecordedSettings {
  // The settings are created without an owner, so this struct owns them and its deleter frees them
  // when the struct goes out of scope.
  std::unique_ptr<TcxCustomTabControlProperties, lookandfeel::testing::FreeObject> properties{
      rtl::Create<TcxCustomTabControlProperties>(nullptr)};
  // Holds one entry for each OnChanged call, in the order the calls came, so repeated kinds stay
  // visible.
  std::vector<Kind> kinds;
  RecordedSettings() {
    // The closure keeps this pointer to push into kinds, so a RecordedSettings must stay where it
    // was constructed. Moving it would leave the handler writing into the old object.
    properties->OnChanged = TcxTabChangedEvent::fromClosure(this, [this](TObject*, Kind AKind) { kinds.push_back(AKind); });
  }
};

// Runs a table of setter calls and compares the whole list of reported kinds in order. An empty
// list therefore demands silence, and a kind reported twice fails where one is expected.
TEST_F(TabControlTest, SettersReportTheirChangeKind) {
  using P = TcxCustomTabControlProperties;
  using O = TcxPCOption;
  struct Case {
    const char* name;
    std::function<void(P*)> change;
    std::vector<Kind> kinds;
  };
  // Several rows depend on a default or on an earlier call in the same row. RaggedRight is silent
  // on a single-line strip; in the multi-line row the first pctHard comes from SetMultiLine, the
  // second from RaggedRight. RotatedTabsMaxWidth reports twice because -3 is stored as 0, which
  // differs from 50, while ImageBorder ignores a negative value. Switching ActivateFocusedTab off
  // is silent but switching it on is not. The update bracket folds two pctHard changes into one.
  const Case cases[] = {
      {"HideTabs", [](P* p) { p->SetHideTabs(true); }, {Kind::pctHard}},
      {"MultiLine", [](P* p) { p->SetMultiLine(true); }, {Kind::pctHard}},
      {"TabPosition", [](P* p) { p->SetTabPosition(TcxTabPosition::tpLeft); }, {Kind::pctHard}},
      {"TabPosition unchanged", [](P* p) { p->SetTabPosition(TcxTabPosition::tpTop); }, {}},
      {"TabWidth", [](P* p) { p->SetTabWidth(30); }, {Kind::pctHard}},
      {"CloseButtonMode", [](P* p) { p->SetCloseButtonMode(TcxPCButtonMode::cbmEveryTab); }, {Kind::pctHard}},
      {"ActivateFocusedTab off", [](P* p) { p->SetActivateFocusedTab(false); }, {}},
      {"ActivateFocusedTab back on", [](P* p) { p->SetActivateFocusedTab(false); p->SetActivateFocusedTab(true); },
       {Kind::pctHard}},
      {"RaggedRight single line", [](P* p) { p->SetRaggedRight(true); }, {}},
      {"RaggedRight multi-line", [](P* p) { p->SetMultiLine(true); p->SetRaggedRight(true); },
       {Kind::pctHard, Kind::pctHard}},
      {"RotatedTabsMaxWidth", [](P* p) { p->SetRotatedTabsMaxWidth(50); }, {Kind::pctMedium}},
      {"RotatedTabsMaxWidth negative", [](P* p) { p->SetRotatedTabsMaxWidth(50); p->SetRotatedTabsMaxWidth(-3); },
       {Kind::pctMedium, Kind::pctMedium}},
      {"OwnerDraw", [](P* p) { p->SetOwnerDraw(true); }, {Kind::pctLight}},
      {"ImageBorder negative", [](P* p) { p->SetImageBorder(-3); }, {}},
      {"ImageBorder", [](P* p) { p->SetImageBorder(2); }, {Kind::pctHard}},
      {"AllowTabDragDrop", [](P* p) { p->SetAllowTabDragDrop(true); }, {}},
      {"CloseTabWithMiddleClick", [](P* p) { p->SetCloseTabWithMiddleClick(true); }, {}},
      {"ShowTabHints", [](P* p) { p->SetShowTabHints(true); }, {}},
      {"ShowButtonHints", [](P* p) { p->SetShowButtonHints(true); }, {}},
      {"pcoUsePageColorForTab", [](P* p) { p->SetOptions(p->Options() + O::pcoUsePageColorForTab); }, {Kind::pctLight}},
      {"pcoCloseButton", [](P* p) { p->SetOptions(p->Options() + O::pcoCloseButton); }, {Kind::pctHard}},
      {"pcoGradient (both masks)", [](P* p) { p->SetOptions(p->Options() - O::pcoGradient); }, {Kind::pctHard}},
      {"pcoRedrawOnResize", [](P* p) { p->SetOptions(p->Options() - O::pcoRedrawOnResize); }, {}},
      {"pcoSort", [](P* p) { p->SetOptions(p->Options() + O::pcoSort); }, {}},
      {"slants", [](P* p) { p->TabSlants()->SetKind(TcxTabSlantKind::skCutCorner); }, {Kind::pctHard}},
      {"custom button mode", [](P* p) { p->CustomButtons()->SetMode(TcxPCButtonMode::cbmEveryTab); }, {Kind::pctHard}},
      {"custom button added", [](P* p) { p->CustomButtons()->Buttons()->Add(); }, {Kind::pctHard}},
      {"update bracket", [](P* p) { p->BeginUpdate(); p->SetHideTabs(true); p->SetTabWidth(5); p->EndUpdate(); },
       {Kind::pctHard}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New settings for each row start from the defaults, so a value left by an earlier row cannot
    // turn a change into a no-op.
    RecordedSettings settings;
    c.change(settings.properties.get());
    EXPECT_EQ(settings.kinds, c.kinds);
  }
  RecordedSettings settings;
  settings.properties->SetImageBorder(2);
  // Negative values are treated in two ways: the border refuses -3 and keeps 2, while the rotated
  // width takes -3 as 0.
  settings.properties->SetImageBorder(-3);
  EXPECT_EQ(settings.properties->ImageBorder(), 2);
  settings.properties->SetRotatedTabsMaxWidth(-3);
  EXPECT_EQ(settings.properties->RotatedTabsMaxWidth(), 0);
  // No option was touched on this object, so this pins the default set as a bit mask: 177 is 128 +
  // 32 + 16 + 1, four options on.
  EXPECT_EQ(settings.properties->Options().Bits(), 177u);
}

// Style 1 is kept, while 4 has no painter class registered here and falls back to 0. Both calls
// raise OnStyleChanged, so the owner gets its chance to build a new painter even after a fallback.
TEST_F(TabControlTest, StyleKeepsOnlyRegisteredIdsAndAlwaysRecreatesThePainter) {
  RecordedSettings settings;
  int styleChanges = 0;
  settings.properties->OnStyleChanged = rtl::TNotifyEvent::fromClosure(&styleChanges, [&](TObject*) { ++styleChanges; });
  settings.properties->SetStyle(1);
  EXPECT_EQ(settings.properties->Style(), 1);
  settings.properties->SetStyle(4);
  EXPECT_EQ(settings.properties->Style(), 0);
  EXPECT_EQ(styleChanges, 2);
}

TEST_F(TabControlTest, TabIndexFollowsItsSevenSteps) {
  TcxCustomTabControl* control = MakeControl(400, 200, {100, 100, 100});
  TcxCustomTabControlProperties* p = control->Properties();
  int changes = 0;
  control->OnChange = rtl::TNotifyEvent::fromClosure(&changes, [&](TObject*) { ++changes; });
  EXPECT_EQ(control->TabIndex(), 0);
  // Index 5 is past the last of three tabs, so the call leaves index 0 and, as the count of 1
  // below shows, raises no OnChange.
  p->SetTabIndex(5);
  EXPECT_EQ(control->TabIndex(), 0);
  p->SetTabIndex(2);
  EXPECT_EQ(control->TabIndex(), 2);
  EXPECT_EQ(control->ViewInfo()->MainTabVisibleIndex(), 2);
  EXPECT_EQ(changes, 1);
  // A refusing handler keeps the index and raises no change; a change asked
  // for from inside the handler is refused too.
  bool allow = false;
  // Starts at a value that is neither a tab nor the -1 of no active tab, so a handler that never
  // ran would fail the check.
  int nestedResult = -2;
  // The handler asks for another change while one is pending. The settings must turn that down
  // before raising OnChanging again, or the handler would call itself without end. The nested read
  // gives 2 because the index has not moved yet.
  control->OnChanging = TcxTabChangingEvent::fromClosure(&allow, [&](TObject*, bool& AAllow) {
    p->SetTabIndex(0);
    nestedResult = p->TabIndex();
    AAllow = allow;
  });
  p->SetTabIndex(1);
  EXPECT_EQ(control->TabIndex(), 2);
  EXPECT_EQ(nestedResult, 2);
  EXPECT_EQ(changes, 1);
  // Refused with the index past the end (a tab was removed): clamped.
  p->Tabs()->BeginUpdate();
  p->Tabs()->Delete(2);
  p->Tabs()->EndUpdate();
  // Two tabs are left while the index still says 2. The handler refuses the move to 0, yet 2
  // cannot stay, so the index becomes 1, the last tab. The final count of 2 changes shows that
  // this correction raises no OnChange.
  p->SetTabIndex(0);
  EXPECT_EQ(p->TabIndex(), 1);
  allow = true;
  // Unlike 5 above, -1 is a valid index: it clears the active tab and counts as a change.
  p->SetTabIndex(-1);
  EXPECT_EQ(control->TabIndex(), -1);
  EXPECT_EQ(control->ViewInfo()->MainTabVisibleIndex(), -1);
  EXPECT_EQ(changes, 2);
}

TEST_F(TabControlTest, LoadedControlShowsItsTabIndexWithoutChangeEvents) {
  int changes = 0, changings = 0;
  // Until EndLoading the control behaves as if its form were being read from a stream. The
  // handlers are set before the tabs are added, so an event raised at any later point would be
  // counted.
  rtl::BeginLoading(form());
  auto* control = rtl::Create<TcxCustomTabControl>(form());
  control->SetParent(form());
  control->OnChange = rtl::TNotifyEvent::fromClosure(&changes, [&](TObject*) { ++changes; });
  control->OnChanging = TcxTabChangingEvent::fromClosure(&changings, [&](TObject*, bool&) { ++changings; });
  control->Tabs()->Add(u"A");
  control->Tabs()->Add(u"B");
  control->Tabs()->Add(u"C");
  control->SetTabIndex(2);
  EXPECT_EQ(control->TabIndex(), 2);  // stored as it stands while loading
  EXPECT_EQ(control->ViewInfo()->TabsViewInfoCount(), 0);  // no layout yet
  rtl::EndLoading();
  EXPECT_EQ(control->TabIndex(), 2);
  EXPECT_EQ(control->ViewInfo()->TabsViewInfoCount(), 3);
  EXPECT_EQ(control->ViewInfo()->MainTabVisibleIndex(), 2);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(changings, 0);
}

TEST_F(TabControlTest, NavigatorButtonsFollowOptionsAndFit) {
  using O = TcxPCOption;
  using B = TcxPCNavigatorButton;
  struct Case {
    TcxPCOptions options;
    bool allFit;
    bool multiLine;
    TcxPCNavigatorButtons buttons;
  };
  // The defaults include pcoAlwaysShowGoDialogButton, which is why the third row takes it out:
  // without it the go button stays away while the tabs fit.
  const TcxPCOptions d = cxPCDefaultOptions;
  // Tabs that do not fit bring both arrows, next to the go button if that is on. pcoNoArrows takes
  // the arrows away and, with no go button asked for, leaves nothing. In the last row multi-line
  // mode gives an empty set although the close and go buttons are both on.
  const Case cases[] = {
      {d, true, false, {}},
      {d + O::pcoGoDialog, true, false, {B::nbGoDialog}},
      {d - O::pcoAlwaysShowGoDialogButton + O::pcoGoDialog, true, false, {}},
      {d + O::pcoGoDialog, false, false, {B::nbGoDialog, B::nbTopLeft, B::nbBottomRight}},
      {d + O::pcoNoArrows, false, false, {}},
      {d + O::pcoCloseButton, true, false, {B::nbClose}},
      {d + O::pcoCloseButton + O::pcoGoDialog, false, true, {}},
  };
  for (const Case& c : cases) {
    RecordedSettings settings;
    settings.properties->SetOptions(c.options);
    settings.properties->SetMultiLine(c.multiLine);
    EXPECT_EQ(settings.properties->GetNavigatorButtons(c.allFit), c.buttons) << c.options.Bits() << " " << c.allFit;
  }
}

TEST_F(TabControlTest, InsertedTabsTakeTheirIndexAsImageAndTheFirstBecomesActive) {
  RecordedSettings settings;
  int changes = 0;
  settings.properties->OnChange = rtl::TNotifyEvent::fromClosure(&changes, [&](TObject*) { ++changes; });
  TcxTabs* tabs = settings.properties->Tabs();
  tabs->Add(u"A");
  tabs->Add(u"B");
  // C takes image 1, its index at that moment. B moves to index 2 but keeps the image 1 it got
  // when added, so two tabs now share an image: inserting does not renumber the others.
  tabs->Insert(1, u"C");
  ASSERT_EQ(tabs->Count(), 3);
  EXPECT_EQ(tabs->Strings(1), u"C");
  EXPECT_EQ(tabs->Tabs(0)->ImageIndex(), 0);
  EXPECT_EQ(tabs->Tabs(1)->ImageIndex(), 1);
  EXPECT_EQ(tabs->Tabs(2)->ImageIndex(), 1);
  EXPECT_EQ(settings.properties->TabIndex(), 0);
  EXPECT_EQ(changes, 0);
  tabs->Tabs(0)->SetImageIndex(-7);
  EXPECT_EQ(tabs->Tabs(0)->ImageIndex(), -1);
  // The new-tab button exists even while its mode is nbmNone. It is not among the counted tabs and
  // answers -2, which keeps it apart from the -1 of no tab.
  EXPECT_EQ(tabs->NewButton()->GetIndex(), -2);
  EXPECT_EQ(settings.properties->NewButtonMode(), TcxPCNewButtonMode::nbmNone);
}

TEST_F(TabControlTest, TabChangesRelayoutOrRepaintOnlyThatTab) {
  TcxCustomTabControl* control = MakeControl(400, 200, {100, 100, 100});
  TcxCustomTabControlViewInfo* viewInfo = control->ViewInfo();
  // A hidden tab loses its layout object; the new-tab button comes last.
  control->Tabs()->Tabs(1)->SetVisible(false);
  EXPECT_EQ(viewInfo->TabsViewInfoCount(), 2);
  EXPECT_EQ(control->Tabs()->Tabs(2)->VisibleIndex(), 1);
  control->Properties()->SetNewButtonMode(TcxPCNewButtonMode::nbmTab);
  ASSERT_EQ(viewInfo->TabsViewInfoCount(), 3);
  EXPECT_TRUE(viewInfo->TabViewInfo(2)->IsNewButton());
  // The button sits at layout index 2, but the main tab may go no higher than 1, so the button
  // cannot become the active tab.
  EXPECT_EQ(viewInfo->TabsViewInfo()->GetMaxMainTabIndex(), 1);
  // A caption relayouts: the tab gets its new width.
  fixedSizes().widths = {100, 150};
  control->Tabs()->Tabs(2)->SetCaption(u"wider");
  EXPECT_EQ(viewInfo->TabViewInfo(1)->NormalWidth(), 150);
  // A colour does not.
  fixedSizes().widths = {1, 1};
  control->Tabs()->Tabs(2)->SetColor(ui::clRed);
  // The fixture's widths now say 1, so another layout pass would have shrunk the tab. Staying at
  // 150 proves that nothing was measured again.
  EXPECT_EQ(viewInfo->TabViewInfo(1)->NormalWidth(), 150);
  // Freeing a tab drops its layout object at once.
  control->Tabs()->Delete(0);
  // The two left are the last visible tab and the new-tab button; the hidden tab still has no
  // layout object.
  EXPECT_EQ(viewInfo->TabsViewInfoCount(), 2);
}

TEST_F(TabControlTest, TabHintsAndButtonHints) {
  TcxCustomTabControl* control = MakeControl(400, 200, {100, 100});
  TcxCustomTabControlProperties* p = control->Properties();
  TcxTab* tab = control->Tabs()->Tabs(0);
  EXPECT_EQ(p->GetTabHint(tab), u"");
  p->SetShowTabHints(true);
  EXPECT_EQ(p->GetTabHint(tab), u"");  // the caption fits
  EXPECT_EQ(p->GetTabHint(control->Tabs()->NewButton()), u"New tab");
  // A caption cut short is its own hint.
  control->Tabs()->Tabs(1)->SetCaption(u"A caption far longer than its tab");
  EXPECT_EQ(p->GetTabHint(control->Tabs()->Tabs(1)), u"A caption far longer than its tab");
  // The handler may show it anyway, or change it.
  control->OnGetTabHint = TcxGetTabHintEvent::fromClosure(this, [](TObject*, int ATab, String& AHint, bool& ACanShow) {
    if (ATab == 1) AHint = u"own";
    ACanShow = true;
  });
  // The handler leaves AHint alone for tab 0, so the caption must already be in it even when the
  // hint would not have been shown. Setting ACanShow is enough to bring it up.
  EXPECT_EQ(p->GetTabHint(tab), u"T0");
  EXPECT_EQ(p->GetTabHint(control->Tabs()->Tabs(1)), u"own");
  p->SetCloseButtonMode(TcxPCButtonMode::cbmEveryTab);
  p->SetShowButtonHints(true);
  TcxPCCustomTabButtonViewInfo* close = control->ViewInfo()->TabViewInfo(0)->ButtonInfos()->Items(0);
  EXPECT_EQ(close->GetHint(), u"Close tab");
}

TEST_F(TabControlTest, CloseTabKeepsTheActiveTab) {
  TcxCustomTabControl* control = MakeControl(400, 200, {100, 100, 100});
  control->SetTabIndex(2);
  std::vector<int> closed;
  control->Properties()->OnClose = TcxPCCloseEvent::fromClosure(&closed, [&](TObject*, int AIndex) {
    closed.push_back(AIndex);
  });
  // Removing tab 0 moves the active tab from place 2 to 1, and the index has to go down with it to
  // stay on T2. OnClose receives 0, the index the tab had when it was closed.
  control->Properties()->CloseTab(0);
  EXPECT_EQ(closed, (std::vector<int>{0}));
  EXPECT_EQ(control->Tabs()->Count(), 2);
  EXPECT_EQ(control->TabIndex(), 1);
  EXPECT_EQ(control->Tabs()->Tabs(1)->Caption(), u"T2");
  bool canClose = false;
  control->OnCanCloseEx = TcxPCCanCloseEventEx::fromClosure(&canClose, [&](TObject*, int, bool& ACanClose) {
    ACanClose = canClose;
  });
  // The handler answers false, so the active tab stays and the count remains 2.
  control->Properties()->CloseActiveTab();
  EXPECT_EQ(control->Tabs()->Count(), 2);
}

TEST(TabTexts, EighteenTextsWithTheirIds) {
  int count = 0;
  const TcxPCResourceStringInfo* texts = cxPCResourceStrings(count);
  ASSERT_EQ(count, 18);
  // These four ids and the strict order checked below fix every id: 64704 to 64711 has room for
  // exactly 8 texts and 64726 to 64735 for exactly 10, so neither run can have a gap.
  EXPECT_EQ(texts[0].ID, 64704);
  EXPECT_EQ(texts[7].ID, 64711);
  EXPECT_EQ(texts[8].ID, 64726);
  EXPECT_EQ(texts[17].ID, 64735);
  for (int i = 1; i < count; ++i) EXPECT_LT(texts[i - 1].ID, texts[i].ID);
  EXPECT_EQ(String(texts[10].ResString->Text), u"There are no styles registered");
  // Initialization adds the product with its texts to the shared repository and finalization takes
  // it out again, after which the lookup gives a negative index. FindResString is compared by
  // address, so it must return the global string itself.
  cxPCConstsInitialization();
  core::TdxResourceStringsRepository* repository = core::dxResourceStringsRepository();
  const int product = repository->GetProductIndexByName(kPageControlProductName);
  ASSERT_GE(product, 0);
  EXPECT_EQ(repository->Products(product)->ResStringsCount(), 18);
  EXPECT_EQ(repository->Products(product)->FindResString(u"scxPCPainterClassError"), &scxPCPainterClassError);
  cxPCConstsFinalization();
  EXPECT_LT(repository->GetProductIndexByName(kPageControlProductName), 0);
}

}  // namespace
}  // namespace lists::testing
