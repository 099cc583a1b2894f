// The look-and-feel tree: resolution through masters and the root with
// assigned flags, the painter each object picks, the three change passes
// and listeners that leave during them, masters that go away or would make
// a cycle, the controller, and the system colour notifiers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/core/dxThemeManager.h"
#include "lib/lookandfeel/cxContainer.h"
#include "lib/lookandfeel/cxControlsSystem.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "lib/lookandfeel/cxLookAndFeels.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/gdi/objects.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/forms.h"
#include "platform/win/constants.h"
#include "platform/win/headless.h"
#include "platform/win/message_loop.h"
#include "tests/lookandfeel/open_themes.h"

using namespace lookandfeel;
using K = TcxLookAndFeelKind;
using V = TcxLookAndFeelValue;
using Style = TcxLookAndFeelStyle;

namespace {

using Log = std::vector<std::string>;

// Records every call of the three passes and of the destruction; each pass
// may run an action of the test.
class LookAndFeelListener : public rtl::TPersistent,
                 public IcxLookAndFeelNotificationListener,
                 public IcxLookAndFeelNotificationListener2 {
 public:
  // Several listeners write to one log, which makes the order of calls between them visible. The
  // log is held by reference and has to outlive them.
  LookAndFeelListener(Log& ALog, std::string AName) : log(ALog), name(std::move(AName)) {}
  rtl::TObject* GetObject() override { return this; }
  void MasterLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override { record("changed", onChanged); }
  void MasterLookAndFeelDestroying(TcxLookAndFeel*) override { record("destroying", onDestroying); }
  void MasterLookAndFeelBeginChange() override { record("begin", onBegin); }
  void MasterLookAndFeelEndChange() override { record("end", onEnd); }

  // Actions left empty do nothing. The tests use them to remove listeners in the middle of a pass.
  std::function<void()> onChanged, onDestroying, onBegin, onEnd;

 private:
  void record(const char* what, const std::function<void()>& action) {
    // Logged before the action runs, so the call is on record even if the action takes this
    // listener off the list.
    log.push_back(name + ":" + what);
    if (action) action();
  }
  Log& log;
  std::string name;
};

// What OnChanged reported, and the begin and end brackets of a look-and-feel.
struct ChangeRecorder {
  std::vector<TcxLookAndFeelValues> changes;
  // Needed only by Begin and End. It must be set before they are bound, as they use it without a
  // check.
  Log* log = nullptr;
  std::string name;
  void Changed(TcxLookAndFeel*, TcxLookAndFeelValues AValues) { changes.push_back(AValues); }
  void Begin(rtl::TObject*) { log->push_back(name + ":begin"); }
  void End(rtl::TObject*) { log->push_back(name + ":end"); }
  void watch(TcxLookAndFeel* ALookAndFeel) {
    // The event is bound to this object's address, so a copy of the recorder would receive
    // nothing.
    ALookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent::bind<&ChangeRecorder::Changed>(this));
  }
};

// A painter with nothing but a name and a style, enough for the painters manager to find it and
// for a look-and-feel to report its style.
class NamedPainter : public TcxCustomLookAndFeelPainter {
 public:
  NamedPainter(String AName, Style AStyle) : FName(std::move(AName)), FStyle(AStyle) {}
  String LookAndFeelName() override { return FName; }
  TcxLookAndFeelStyle LookAndFeelStyle() override { return FStyle; }

 private:
  String FName;
  Style FStyle;
};

// Starts and stops the painters and look-and-feels units around each test, and puts back the
// module switches and system colours that tests change.
class LookAndFeelTree : public ::testing::Test {
 protected:
  LookAndFeelTree() {
    // The painters start before the look-and-feels that pick from them, and the destructor stops
    // the two in the opposite order.
    cxLookAndFeelPaintersUnitStart();
    cxLookAndFeelsUnitStart();
  }
  ~LookAndFeelTree() override {
    cxLookAndFeelsUnitStop();
    cxLookAndFeelPaintersUnitStop();
    // These switches are globals, not part of any look-and-feel, so a test that changed them would
    // otherwise affect the next one.
    cxUseSkins = cxDefaultUseSkins;
    cxIsTouchModeEnabled = cxDefaultIsTouchModeEnabled;
    gdi::ResetSysColors();
  }
  static std::unique_ptr<TcxLookAndFeel> make(TcxLookAndFeel* AMaster = nullptr) {
    // Without a master the new object follows the root by itself; nothing has to be set for that.
    auto result = std::make_unique<TcxLookAndFeel>(nullptr);
    if (AMaster) result->SetMasterLookAndFeel(AMaster);
    return result;
  }
  static bool listens(TcxLookAndFeel* AMaster, rtl::TObject* AObject) {
    // Reads the master's listener list directly, so a test can check both ends of a link and not
    // only what MasterLookAndFeel() says.
    return AMaster->ChangeListenerList()->IndexOf(AObject) >= 0;
  }
  static Style styleOf(TcxLookAndFeel* ALookAndFeel) {
    // A missing painter is reported as lfsSkin instead of being dereferenced, so a test expecting
    // a standard style fails without crashing.
    return ALookAndFeel->Painter() ? ALookAndFeel->Painter()->LookAndFeelStyle() : Style::lfsSkin;
  }

  // As a member it exists before the constructor body starts the units and is destroyed only after
  // the destructor body has stopped them.
  win::headless::HeadlessScope screen_;
};

TEST_F(LookAndFeelTree, ANewObjectResolvesTheModuleDefaultsThroughTheRoot) {
  auto lf = make();
  EXPECT_EQ(lf->Kind(), K::lfUltraFlat);
  EXPECT_TRUE(lf->NativeStyle());
  EXPECT_EQ(lf->SkinName(), u"");
  // The values above are all resolved, none is local: reading a value does not assign it.
  EXPECT_TRUE(lf->AssignedValues().empty());
  EXPECT_EQ(lf->MasterLookAndFeel(), RootLookAndFeel());
  EXPECT_TRUE(listens(RootLookAndFeel(), lf.get()));
  // No visual styles here: NativeStyle falls back to the painter of the kind.
  EXPECT_EQ(lf->ActiveStyle(), Style::lfsUltraFlat);
  EXPECT_EQ(styleOf(lf.get()), Style::lfsUltraFlat);
  EXPECT_EQ(lf->SkinPainter(), nullptr);
  // The root ends every chain of masters, so resolution stops here and falls back to the module
  // defaults.
  EXPECT_EQ(RootLookAndFeel()->MasterLookAndFeel(), nullptr);
}

// Kind assigned (or not) at the root, a master and the object itself.
struct LookAndFeelKindCase {
  const char* name;
  // An empty optional leaves that level unassigned, which is different from assigning the default
  // value.
  std::optional<K> root, master, own;
  K expected;
};

class LookAndFeelResolution : public LookAndFeelTree, public ::testing::WithParamInterface<LookAndFeelKindCase> {};

TEST_P(LookAndFeelResolution, TakesTheNearestAssignedKind) {
  const LookAndFeelKindCase& c = GetParam();
  auto master = make();
  // The chain is the object, then its master, then the root. The links are made before any value
  // is set, so the values arrive as changes.
  auto lf = make(master.get());
  if (c.root) RootLookAndFeel()->SetKind(*c.root);
  if (c.master) master->SetKind(*c.master);
  if (c.own) lf->SetKind(*c.own);
  EXPECT_EQ(lf->Kind(), c.expected);
  EXPECT_EQ(styleOf(lf.get()), cxLookAndFeelStyleOf(c.expected));
  // Clearing the flags brings the root's value back down the chain.
  lf->SetAssignedValues({});
  master->SetAssignedValues({});
  // The root keeps its own value: in the MasterOverRoot case the kind goes from lfOffice11 back to
  // lfFlat. Where the root had none, the default lfUltraFlat returns.
  EXPECT_EQ(lf->Kind(), c.root.value_or(K::lfUltraFlat));
}

// The last row shows that the assigned flag decides, not the value: an own lfUltraFlat equals the
// default and still wins over the root's lfFlat. The row names become parts of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookAndFeelResolution,
    ::testing::Values(LookAndFeelKindCase{"NothingAssigned", {}, {}, {}, K::lfUltraFlat},
                      LookAndFeelKindCase{"RootOnly", K::lfFlat, {}, {}, K::lfFlat},
                      LookAndFeelKindCase{"MasterOverRoot", K::lfFlat, K::lfOffice11, {}, K::lfOffice11},
                      LookAndFeelKindCase{"OwnOverAll", K::lfFlat, K::lfOffice11, K::lfStandard, K::lfStandard},
                      LookAndFeelKindCase{"OwnEqualToTheDefault", K::lfFlat, {}, K::lfUltraFlat, K::lfUltraFlat}),
    [](const ::testing::TestParamInfo<LookAndFeelKindCase>& info) { return std::string(info.param.name); });

TEST_F(LookAndFeelTree, EachValueIsResolvedOnItsOwn) {
  auto master = make();
  auto lf = make(master.get());
  master->SetNativeStyle(false);
  master->SetSkinName(u"Glass");
  // Kind comes from the object itself while the other two values come from the master, all in one
  // object.
  lf->SetKind(K::lfFlat);
  EXPECT_EQ(lf->Kind(), K::lfFlat);
  EXPECT_FALSE(lf->NativeStyle());
  EXPECT_EQ(lf->SkinName(), u"Glass");
  EXPECT_EQ(lf->AssignedValues(), TcxLookAndFeelValues{V::lfvKind});
}

TEST_F(LookAndFeelTree, AssigningTheInheritedValueFiresNothingAndCutsTheLinkForThatValue) {
  auto master = make();
  auto lf = make(master.get());
  ChangeRecorder recorder;
  recorder.watch(lf.get());
  // lfUltraFlat is already the resolved kind, so nothing visible changes and no event fires, but
  // the flag is set.
  lf->SetKind(K::lfUltraFlat);
  EXPECT_TRUE(lf->AssignedValues().contains(V::lfvKind));
  EXPECT_TRUE(recorder.changes.empty());
  master->SetKind(K::lfFlat);
  EXPECT_EQ(lf->Kind(), K::lfUltraFlat);
  // The master's new kind is hidden by the local one, so the object has nothing to report either.
  EXPECT_TRUE(recorder.changes.empty());
  // The other values still follow.
  master->SetNativeStyle(false);
  ASSERT_EQ(recorder.changes.size(), 1u);
  EXPECT_EQ(recorder.changes[0], TcxLookAndFeelValues{V::lfvNativeStyle});
}

TEST_F(LookAndFeelTree, DroppingTheMasterFallsBackToTheRootAndReportsWhatDiffers) {
  auto master = make();
  master->SetKind(K::lfFlat);
  auto lf = make(master.get());
  // An object listens to one master at a time; with a master of its own it is not in the root's
  // list.
  EXPECT_FALSE(listens(RootLookAndFeel(), lf.get()));
  ChangeRecorder recorder;
  recorder.watch(lf.get());
  lf->SetMasterLookAndFeel(nullptr);
  EXPECT_EQ(lf->Kind(), K::lfUltraFlat);
  ASSERT_EQ(recorder.changes.size(), 1u);
  // Only the kind is named, since native style and skin name resolve to the same values under
  // either master.
  EXPECT_EQ(recorder.changes[0], TcxLookAndFeelValues{V::lfvKind});
  EXPECT_TRUE(listens(RootLookAndFeel(), lf.get()));
  EXPECT_FALSE(listens(master.get(), lf.get()));
  // Already following the root: nothing at all.
  lf->SetMasterLookAndFeel(nullptr);
  lf->SetMasterLookAndFeel(RootLookAndFeel());
  EXPECT_EQ(recorder.changes.size(), 1u);
  // The root has no master to set.
  RootLookAndFeel()->SetMasterLookAndFeel(lf.get());
  EXPECT_EQ(RootLookAndFeel()->MasterLookAndFeel(), nullptr);
  EXPECT_FALSE(listens(lf.get(), RootLookAndFeel()));
}

// Following oneself through others would resolve and notify without end.
TEST_F(LookAndFeelTree, AMasterThatWouldMakeACycleIsRefused) {
  auto a = make();
  auto b = make(a.get());
  // The chain is now c to b to a to the root.
  auto c = make(b.get());
  // Tried through two links, through one link and with the object itself. All three are refused.
  a->SetMasterLookAndFeel(c.get());
  a->SetMasterLookAndFeel(b.get());
  a->SetMasterLookAndFeel(a.get());
  EXPECT_EQ(a->MasterLookAndFeel(), RootLookAndFeel());
  // A refused master must leave no half-made link: an entry in a listener list would still pass
  // changes round in a circle.
  EXPECT_FALSE(listens(b.get(), a.get()));
  EXPECT_FALSE(listens(c.get(), a.get()));
  // Assign takes the source's master, but not one that makes a cycle.
  a->Assign(c.get());
  EXPECT_EQ(a->MasterLookAndFeel(), RootLookAndFeel());
  RootLookAndFeel()->SetKind(K::lfOffice11);
  // The value travels from the root through a and b to c, so the refused attempts have not damaged
  // the chain.
  EXPECT_EQ(c->Kind(), K::lfOffice11);
  a->SetKind(K::lfFlat);
  EXPECT_EQ(c->Kind(), K::lfFlat);
}

TEST_F(LookAndFeelTree, DestroyingAMasterSendsItsListenersBackToTheRoot) {
  Log log;
  // Declared before the master, because the master calls its listeners while it is being
  // destroyed.
  LookAndFeelListener plain(log, "plain");
  auto master = make();
  master->SetKind(K::lfFlat);
  auto lf = make(master.get());
  master->AddChangeListener(&plain);
  EXPECT_EQ(lf->Kind(), K::lfFlat);
  master.reset();
  // A listener that is not a look-and-feel hears only the destruction, with no change passes
  // around it.
  EXPECT_EQ(log, (Log{"plain:destroying"}));
  EXPECT_EQ(lf->MasterLookAndFeel(), RootLookAndFeel());
  // The master's lfFlat was never copied into the object, so the kind falls back with the link.
  EXPECT_EQ(lf->Kind(), K::lfUltraFlat);
  EXPECT_TRUE(listens(RootLookAndFeel(), lf.get()));
}

TEST_F(LookAndFeelTree, TheChangePassVisitsEveryoneWhenAListenerRemovesItself) {
  Log log;
  // Declared first: the master tells its listeners when it goes.
  LookAndFeelListener first(log, "1"), second(log, "2"), third(log, "3");
  auto master = make();
  for (LookAndFeelListener* l : {&first, &second, &third}) master->AddChangeListener(l);
  // Removing the first entry moves the others up while the pass is running; a plain forward index
  // would then skip the second listener.
  first.onChanged = [&] { master->RemoveChangeListener(&first); };
  master->SetKind(K::lfFlat);
  // Each pass goes through the whole list before the next one starts. The first listener left
  // during the change pass, so only its end call is absent.
  EXPECT_EQ(log, (Log{"1:begin", "2:begin", "3:begin", "1:changed", "2:changed", "3:changed", "2:end", "3:end"}));
}

// The begin and end passes walk the listeners there were before the pass;
// ones that leave meanwhile shorten it instead of being read past the end.
TEST_F(LookAndFeelTree, ListenersLeavingDuringTheBeginAndEndPassesEndTheWalkEarly) {
  Log log;
  LookAndFeelListener first(log, "1"), second(log, "2"), third(log, "3");
  auto master = make();
  for (LookAndFeelListener* l : {&first, &second, &third}) master->AddChangeListener(l);
  first.onBegin = [&] {
    master->RemoveChangeListener(&first);
    // After this only the second listener is left, moved to the place already visited. The begin
    // pass therefore ends without calling it, yet it takes part in the two later passes.
    master->RemoveChangeListener(&third);
  };
  // Leaves the list empty while the end pass is still inside it.
  second.onEnd = [&] { master->RemoveChangeListener(&second); };
  EXPECT_NO_THROW(master->SetKind(K::lfFlat));
  EXPECT_EQ(log, (Log{"1:begin", "2:changed", "2:end"}));
  EXPECT_EQ(master->ChangeListenerList()->Count(), 0);
}

TEST_F(LookAndFeelTree, EachLevelOfTheTreeBracketsItsOwnListenersDepthFirst) {
  Log log;
  LookAndFeelListener before(log, "L1"), grandChild(log, "L2");
  auto master = make();
  // Added before the child exists, so it comes before the child in the master's list. The expected
  // log depends on that order.
  master->AddChangeListener(&before);
  auto child = make(master.get());
  child->AddChangeListener(&grandChild);
  ChangeRecorder brackets;
  brackets.log = &log;
  brackets.name = "child";
  // These events tell when the child itself is called by its master, which the listener on the
  // child cannot see.
  child->SetOnMasterBeginChange(rtl::TNotifyEvent::bind<&ChangeRecorder::Begin>(&brackets));
  child->SetOnMasterEndChange(rtl::TNotifyEvent::bind<&ChangeRecorder::End>(&brackets));
  master->SetKind(K::lfStandard);
  // The child runs its own three passes for L2 inside the master's change pass. That is why all
  // the L2 entries come before L1:end and child:end.
  EXPECT_EQ(log, (Log{"L1:begin", "child:begin", "L1:changed", "L2:begin", "L2:changed", "L2:end", "L1:end",
                      "child:end"}));
  EXPECT_EQ(child->Kind(), K::lfStandard);
}

TEST_F(LookAndFeelTree, ASkinNamePicksTheSkinPainterUnlessNativeStyleOrTheSwitchSaysNo) {
  // Registered as "Glass" and asked for as "glass" below: the name is matched without regard to
  // case.
  cxLookAndFeelPaintersManager()->Register(std::make_unique<NamedPainter>(u"Glass", Style::lfsSkin));
  auto lf = make();
  lf->SetSkinName(u"glass");
  // NativeStyle (inherited True) wins over the skin.
  EXPECT_EQ(lf->SkinPainter(), nullptr);
  EXPECT_EQ(styleOf(lf.get()), Style::lfsUltraFlat);
  lf->SetNativeStyle(false);
  ASSERT_NE(lf->SkinPainter(), nullptr);
  EXPECT_EQ(lf->Painter(), lf->SkinPainter());
  EXPECT_EQ(lf->ActiveStyle(), Style::lfsSkin);
  // A child inherits the skin through its master's own lookup.
  auto child = make(lf.get());
  // The child has no skin name or native style of its own, and both of them resolve through its
  // master.
  EXPECT_EQ(child->SkinPainter(), lf->SkinPainter());

  // The switch is noticed at the object's next change, which then names the skin too.
  ChangeRecorder recorder;
  recorder.watch(lf.get());
  // Setting the switch fires nothing by itself, as it is a plain global.
  cxUseSkins = false;
  lf->SetKind(K::lfFlat);
  ASSERT_EQ(recorder.changes.size(), 1u);
  // Only the kind was set. The skin name is added because the skin painter dropped out in the same
  // step.
  EXPECT_EQ(recorder.changes[0], (TcxLookAndFeelValues{V::lfvKind, V::lfvSkinName}));
  EXPECT_EQ(lf->SkinPainter(), nullptr);
  EXPECT_EQ(styleOf(lf.get()), Style::lfsFlat);
}

TEST_F(LookAndFeelTree, NativeStyleTakesTheNativePainterWhileVisualStylesAreAvailable) {
  lookandfeel::testing::OpenThemesScope themes;
  // The root was set up before visual styles became available, so it has to be told to pick its
  // painter again.
  RootLookAndFeel()->Refresh();
  auto lf = make();
  EXPECT_EQ(lf->ActiveStyle(), Style::lfsNative);
  EXPECT_EQ(styleOf(lf.get()), Style::lfsNative);
  EXPECT_EQ(lf->GetAvailablePainter(core::TdxThemedObjectType::totButton)->LookAndFeelStyle(), Style::lfsNative);
  lf->SetNativeStyle(false);
  // With native style off the painter follows the kind again, even though visual styles are still
  // available.
  EXPECT_EQ(styleOf(lf.get()), Style::lfsUltraFlat);
}

TEST_F(LookAndFeelTree, AssignCopiesLocalValuesFlagsAndTheEffectiveMaster) {
  auto master = make();
  master->SetNativeStyle(false);
  auto source = make(master.get());
  source->SetKind(K::lfOffice11);
  auto lf = make();
  ChangeRecorder recorder;
  recorder.watch(lf.get());
  // The source assigns only its kind itself; its native style comes from its master.
  lf->Assign(source.get());
  EXPECT_EQ(lf->Kind(), K::lfOffice11);
  EXPECT_FALSE(lf->NativeStyle());
  // The native style is not turned into a local value. It resolves through the master taken over,
  // so later changes there still arrive.
  EXPECT_EQ(lf->AssignedValues(), TcxLookAndFeelValues{V::lfvKind});
  EXPECT_EQ(lf->MasterLookAndFeel(), master.get());
  ASSERT_EQ(recorder.changes.size(), 1u);
  // Everything Assign changes is reported in one event: the kind went from lfUltraFlat to
  // lfOffice11 and the native style from true to false.
  EXPECT_EQ(recorder.changes[0], (TcxLookAndFeelValues{V::lfvKind, V::lfvNativeStyle}));
}

TEST_F(LookAndFeelTree, ResettingTheRootAlsoResetsTheModuleSwitches) {
  RootLookAndFeel()->SetKind(K::lfFlat);
  cxUseSkins = false;
  cxIsTouchModeEnabled = true;
  // On the root, Reset also covers the two globals, which no look-and-feel stores.
  RootLookAndFeel()->Reset();
  EXPECT_TRUE(RootLookAndFeel()->AssignedValues().empty());
  EXPECT_EQ(RootLookAndFeel()->Kind(), K::lfUltraFlat);
  EXPECT_TRUE(cxUseSkins);
  EXPECT_FALSE(cxIsTouchModeEnabled);
}

TEST_F(LookAndFeelTree, TheLastControllerToGoResetsTheRoot) {
  auto lf = make();
  // Plain pointers, because the test frees the controllers itself in a fixed order.
  auto* first = new TcxLookAndFeelController(nullptr);
  auto* second = new TcxLookAndFeelController(nullptr);
  EXPECT_EQ(LookAndFeelControllerCount(), 2);
  // Only the root hears controllers.
  lf->AddChangeListener(first);
  // The request is dropped without an error: a controller can be entered in the root's list only.
  EXPECT_FALSE(listens(lf.get(), first));
  first->SetKind(K::lfFlat);
  // A controller has no values of its own here: it writes to the root, so every follower and the
  // other controller see the change.
  EXPECT_EQ(lf->Kind(), K::lfFlat);
  EXPECT_EQ(second->Kind(), K::lfFlat);
  first->Free();
  // One controller is left, so the root keeps the value. It is reset only when the count reaches
  // zero.
  EXPECT_EQ(lf->Kind(), K::lfFlat);
  second->Free();
  EXPECT_EQ(LookAndFeelControllerCount(), 0);
  EXPECT_EQ(lf->Kind(), K::lfUltraFlat);
}

TEST_F(LookAndFeelTree, TouchModeRefreshesTheWholeTreeOnlyWhenItChanges) {
  auto* controller = new TcxLookAndFeelController(nullptr);
  auto lf = make();
  ChangeRecorder recorder;
  recorder.watch(lf.get());
  // The switch is already off, so this sets the same value and must stay silent.
  controller->SetTouchMode(false);
  EXPECT_TRUE(recorder.changes.empty());
  controller->SetTouchMode(true);
  EXPECT_TRUE(cxIsTouchModeEnabled);
  ASSERT_EQ(recorder.changes.size(), 1u);
  // Touch mode is not one of the look-and-feel values, so the refresh names all of them, and it
  // arrives once.
  EXPECT_EQ(recorder.changes[0], LookAndFeelValueAll);
  controller->Free();
  // Freeing the last controller resets the root, and that reset turns the switch off as well.
  EXPECT_FALSE(cxIsTouchModeEnabled);
}

struct PaletteLog {
  Log* log;
  std::string name;
  void Changed() { log->push_back(name); }
};

TEST_F(LookAndFeelTree, AColourChangeTellsPrimaryNotifiersFirstEachListNewestFirst) {
  Log log;
  PaletteLog p{&log, "primary"}, o1{&log, "ordinary1"}, o2{&log, "ordinary2"};
  // The order of construction matters: the primary one is made between the two ordinary ones, so
  // it can only come first because it is primary.
  TcxSystemPaletteChangedNotifier ordinary1(false), primary(true), ordinary2(false);
  primary.SetOnSystemPaletteChanged(TcxSystemPaletteChangedEvent::bind<&PaletteLog::Changed>(&p));
  ordinary1.SetOnSystemPaletteChanged(TcxSystemPaletteChangedEvent::bind<&PaletteLog::Changed>(&o1));
  ordinary2.SetOnSystemPaletteChanged(TcxSystemPaletteChangedEvent::bind<&PaletteLog::Changed>(&o2));
  auto lf = make();
  ChangeRecorder recorder;
  recorder.watch(lf.get());
  win::SendMessageW(win::HWND_BROADCAST, win::WM_SYSCOLORCHANGE, 0, 0);
  // The ordinary notifiers are called in the reverse order of their construction.
  EXPECT_EQ(log, (Log{"primary", "ordinary2", "ordinary1"}));
  // A look-and-feel hears it as a change of NativeStyle.
  ASSERT_FALSE(recorder.changes.empty());
  // Only the first change is checked; the test does not fix how many follow.
  EXPECT_EQ(recorder.changes[0], TcxLookAndFeelValues{V::lfvNativeStyle});
}

// A form stores only what is assigned, whatever the resolved value.
TEST_F(LookAndFeelTree, PublishedValuesAreStoredOnlyWhenAssigned) {
  auto master = make();
  master->SetKind(K::lfFlat);
  auto lf = make(master.get());
  // The same value the object inherits anyway, but now assigned, so it has to be stored.
  lf->SetNativeStyle(true);
  const struct {
    const char16_t* property;
    // Kind resolves to the master's lfFlat and is still not stored, because the object itself
    // never assigned it.
    bool stored;
  } cases[] = {{u"Kind", false}, {u"NativeStyle", true}, {u"SkinName", false}, {u"AssignedValues", false}};
  for (const auto& c : cases) EXPECT_EQ(rtl::IsStoredProp(lf.get(), c.property), c.stored) << rtl::StringToUtf8(c.property);
}

// --- skin support ----------------------------------------------------------------------------------
struct Plain : rtl::TPersistent {};
// Carrying the interface is the whole answer; there is no method to ask.
struct Marked : rtl::TPersistent, IdxSkinSupport {};
// Here the object is asked, so carrying the interface does not yet mean yes.
struct Asked : rtl::TPersistent, IdxSkinSupport2 {
  explicit Asked(bool AAnswer) : answer(AAnswer) {}
  bool IsSkinnable() override { return answer; }
  bool answer;
};

TEST_F(LookAndFeelTree, SkinSupportIsTheObjectsAnswerOrItsMarker) {
  Plain plain;
  Marked marked;
  Asked yes(true), no(false);
  const struct {
    rtl::TPersistent* object;
    bool expected;
  } cases[] = {{&plain, false}, {&marked, true}, {&yes, true}, {&no, false}, {nullptr, false}};
  // The hook is a function pointer that the loop calls, so the test stops here if it does not hold
  // the expected handler.
  ASSERT_EQ(ClassSupportsSkinProc, &ClassSupportsSkinHandler);
  // Null is a valid argument and counts as not supporting skins.
  for (const auto& c : cases) EXPECT_EQ(ClassSupportsSkinProc(c.object), c.expected);
}

// Each unit's start puts its component classes into the family forms read
// them with: the components, a control's child components, styles, style
// sheets and repositories and style controllers with the controls, the
// controller with the forms (which are controls themselves).
TEST_F(LookAndFeelTree, UnitStartsGroupTheirClassesWithTheControlsAndForms) {
  // The fixture starts only the painters and look-and-feels units, so the two other units whose
  // classes are checked are started here.
  cxStylesUnitStart();
  cxContainerUnitStart();
  const rtl::ClassInfo* controls = &ui::TControl::classInfo();
  // Forms and controls share one group, so a single pointer serves as the expected value for both.
  ASSERT_EQ(rtl::ClassGroupOf(ui::TForm::classInfo()), controls);
  const struct {
    const rtl::ClassInfo* cls;
    // Null means that the class belongs to no family.
    const rtl::ClassInfo* group;
  } cases[] = {
      {&core::TcxComponent::classInfo(), controls},
      {&core::TcxScalableComponent::classInfo(), controls},
      {&TcxControlChildComponent::classInfo(), controls},
      // Styles are plain components: only their unit puts them there.
      {&TcxCustomStyle::classInfo(), controls},
      {&TcxStyle::classInfo(), controls},
      {&TcxCustomStyleSheet::classInfo(), controls},
      {&TcxStyleRepository::classInfo(), controls},
      {&TcxStyleController::classInfo(), controls},
      {&TcxLookAndFeelController::classInfo(), controls},
      // Their common base is in no family: each class was put there.
      {&core::TcxCustomComponent::classInfo(), nullptr},
      {&rtl::TComponent::classInfo(), nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::ClassGroupOf(*c.cls), c.group) << rtl::StringToUtf8(c.cls->ClassName());
  // Being in a family is not enough for reading a form: the class must also be found by its name.
  EXPECT_NE(rtl::GetClass(u"TcxStyle"), nullptr);
}

}  // namespace
