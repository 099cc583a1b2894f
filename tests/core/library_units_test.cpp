// The library's units started once in their order and stopped in reverse,
// with the units loader finalised last; the document tables and the
// spell-checker change event that two of those units release.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "lib/core/dxCore.h"
#include "lib/core/dxLibraryUnits.h"
#include "lib/core/dxSpellCheckerCore.h"
#include "lib/core/dxXMLDoc.h"
#include "platform/rtl/ustring.h"

namespace core {
namespace {

std::vector<std::string> gUnitCalls;

void unitsAStart() { gUnitCalls.push_back("+A"); }
void unitsAStop() { gUnitCalls.push_back("-A"); }
void unitsBStop() { gUnitCalls.push_back("-B"); }
void unitsCStart() { gUnitCalls.push_back("+C"); }
void unitsCStop() { gUnitCalls.push_back("-C"); }
void unitsLoaderStop() { gUnitCalls.push_back("-loader"); }
// Lists its stop with the units loader, as the units that start through it do.
void unitsDStart() {
  gUnitCalls.push_back("+D");
  dxUnitsLoader()->AddUnit(nullptr, &unitsLoaderStop);
}
void unitsFailingStart() {
  gUnitCalls.push_back("+F");
  throw std::runtime_error("no start");
}
void unitsFailingStop() { gUnitCalls.push_back("-F"); }
void unitsCoreStop() {
  gUnitCalls.push_back("-core");
  dxCoreFinalization();
}

class LibraryUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dxStartedLibraryUnitCount(), 0);
    gUnitCalls.clear();
    dxSetLibraryUnitTrace([this](const char* name, bool start) { trace_.push_back((start ? "+" : "-") + std::string(name)); });
  }
  void TearDown() override {
    dxStopLibraryUnits();
    dxSetLibraryUnitTrace({});
    dxCoreFinalization();
  }
  std::vector<std::string> trace_;
};

constexpr TdxLibraryUnit kLowerUnits[] = {
    {"core", nullptr, &unitsCoreStop},
    {"A", &unitsAStart, &unitsAStop},
    {"B", nullptr, &unitsBStop},
};
constexpr TdxLibraryUnit kUpperUnits[] = {
    {"C", &unitsCStart, &unitsCStop},
    {"A again", &unitsAStart, &unitsAStop},  // the same unit: started once
    {"D", &unitsDStart, nullptr},
};

TEST_F(LibraryUnits, StartOnceInOrderListAfterListAndStopInReverseWithTheLoaderLast) {
  dxStartLibraryUnits({kLowerUnits, kUpperUnits});
  EXPECT_EQ(gUnitCalls, (std::vector<std::string>{"+A", "+C", "+D"}));
  EXPECT_EQ(dxStartedLibraryUnitCount(), 5);
  dxStartLibraryUnits({kLowerUnits, kUpperUnits});  // nothing starts twice
  dxStartLibraryUnits({kUpperUnits});
  EXPECT_EQ(gUnitCalls, (std::vector<std::string>{"+A", "+C", "+D"}));

  // The units loader's stops run with the core's stop, after every other.
  dxUnitsLoader()->AddUnit(&unitsAStart, nullptr);  // the loader counts as started
  gUnitCalls.clear();
  dxStopLibraryUnits();
  EXPECT_EQ(gUnitCalls, (std::vector<std::string>{"-C", "-B", "-A", "-core", "-loader"}));
  EXPECT_EQ(trace_, (std::vector<std::string>{"+core", "+A", "+B", "+C", "+D", "-D", "-C", "-B", "-A", "-core"}));
  EXPECT_EQ(dxStartedLibraryUnitCount(), 0);
  EXPECT_FALSE(TdxUnitsLoader::IsInitialized());

  // Stopped, the units start again.
  gUnitCalls.clear();
  dxStopLibraryUnits();
  EXPECT_TRUE(gUnitCalls.empty());
  dxStartLibraryUnits({kLowerUnits});
  EXPECT_EQ(gUnitCalls, (std::vector<std::string>{"+A"}));
}

TEST_F(LibraryUnits, AFailingStartEndsTheStartAndStillHasItsStopRun) {
  constexpr TdxLibraryUnit failing[] = {
      {"A", &unitsAStart, &unitsAStop},
      {"F", &unitsFailingStart, &unitsFailingStop},
      {"C", &unitsCStart, &unitsCStop},
  };
  EXPECT_THROW(dxStartLibraryUnits({failing}), std::runtime_error);
  EXPECT_EQ(dxStartedLibraryUnitCount(), 2);
  dxStopLibraryUnits();
  EXPECT_EQ(gUnitCalls, (std::vector<std::string>{"+A", "+F", "-F", "-A"}));
}

// A process that ends without stopping the library runs none of the listed
// stops while its static objects go: they may stand on what is already gone.
int gExitWitness = -1;
void StartNothing() {}
void WriteExitWitness() {
  const char byte = 'x';
  [[maybe_unused]] const ssize_t n = write(gExitWitness, &byte, 1);
}

TEST(CoreLibraryUnits, AProcessEndingWithoutTheStopRunsNoStopProcedures) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    gExitWitness = fds[1];
    dxUnitsLoader()->AddUnit(&StartNothing, &WriteExitWitness);
    std::exit(0);  // static destructors run, the library was never stopped
  }
  close(fds[1]);
  char buffer[4];
  const ssize_t got = read(fds[0], buffer, sizeof buffer);
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the process ends cleanly";
  EXPECT_EQ(got, 0) << "no stop procedure ran at the process's exit";

  // Stopped properly, the same stop runs once.
  int again[2];
  ASSERT_EQ(pipe(again), 0);
  gExitWitness = again[1];
  dxUnitsLoader()->AddUnit(&StartNothing, &WriteExitWitness);
  dxUnitsLoader()->Finalize();
  close(again[1]);
  EXPECT_EQ(read(again[0], buffer, sizeof buffer), 1);
  close(again[0]);
}

TEST(CoreLibraryUnits, TheBaseUnitsComeFirstAndTheStopOnlyUnitsHaveStops) {
  const TdxLibraryUnitList units = dxCoreLibraryUnits();
  const std::vector<std::string> first = {"dxCore", "cxLibraryStrs", "dxCultureInfo", "dxXMLDoc", "dxSpellCheckerCore"};
  ASSERT_GE(units.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(units[i].Name, first[i]) << i;
  for (const TdxLibraryUnit& unit : units) EXPECT_NE(unit.Stop, nullptr) << unit.Name;
  EXPECT_EQ(units[3].Start, nullptr);  // the document tables need no start
  EXPECT_EQ(units[4].Start, nullptr);
}

TEST(XMLDoc, TablesAnswerUntilTheUnitStopsAndAreMadeAgainOnUse) {
  EXPECT_EQ(dxXMLBoolText(false), u"false");
  EXPECT_EQ(dxXMLBoolText(true), u"true");
  struct Case {
    char16_t c;
    const char16_t* entity;
  };
  const Case cases[] = {{u'&', u"&amp;"}, {u'<', u"&lt;"},  {u'>', u"&gt;"},   {u'"', u"&quot;"},
                        {u'\'', u"&apos;"}, {u'\t', u"&#9;"}, {u'\n', u"&#10;"}, {u'\r', u"&#13;"},
                        {u'a', u""},       {u' ', u""},      {u'\0', u""}};
  for (const Case& c : cases) EXPECT_EQ(dxXMLEntityText(c.c), c.entity) << int(c.c);
  EXPECT_TRUE(dxXMLDocTablesAllocated());
  dxXMLDocFinalization();
  EXPECT_FALSE(dxXMLDocTablesAllocated());
  dxXMLDocFinalization();  // a second stop finds nothing to release
  EXPECT_EQ(dxXMLEntityText(u'<'), u"&lt;");
  dxXMLDocFinalization();
}

struct SpellCheckerListener : rtl::TObject {
  std::vector<std::string>* calls = nullptr;
  std::string name;
  rtl::TNotifyEvent removeOnCall;  // removed when this one is called
  void Changed(rtl::TObject*) {
    calls->push_back(name);
    if (removeOnCall) TdxSpellCheckerInstance::RemoveSpellCheckerChangedHandler(removeOnCall);
  }
  rtl::TNotifyEvent Event() { return rtl::TNotifyEvent::bind<&SpellCheckerListener::Changed>(this); }
};

TEST(SpellCheckerCore, ChangeEventTellsEachHandlerOnceInOrderUntilTheUnitStops) {
  std::vector<std::string> calls;
  SpellCheckerListener a, b, c;
  a.calls = b.calls = c.calls = &calls;
  a.name = "a";
  b.name = "b";
  c.name = "c";
  TdxSpellCheckerInstance::AddSpellCheckerChangedHandler(a.Event());
  TdxSpellCheckerInstance::AddSpellCheckerChangedHandler(b.Event());
  TdxSpellCheckerInstance::AddSpellCheckerChangedHandler(a.Event());  // present: not again
  TdxSpellCheckerInstance::AddSpellCheckerChangedHandler(c.Event());
  TdxSpellCheckerInstance::AddSpellCheckerChangedHandler({});
  EXPECT_EQ(TdxSpellCheckerInstance::SpellCheckerChangedHandlerCount(), 3);
  TdxSpellCheckerInstance::SpellCheckerChanged();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));

  // One that goes before its turn is not told.
  calls.clear();
  b.removeOnCall = c.Event();
  TdxSpellCheckerInstance::SpellCheckerChanged();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  TdxSpellCheckerInstance::RemoveSpellCheckerChangedHandler(a.Event());
  EXPECT_EQ(TdxSpellCheckerInstance::SpellCheckerChangedHandlerCount(), 1);

  // The unit's stop releases the event and the interfaces.
  dxSpellCheckerCoreFinalization();
  EXPECT_EQ(TdxSpellCheckerInstance::SpellCheckerChangedHandlerCount(), 0);
  calls.clear();
  TdxSpellCheckerInstance::SpellCheckerChanged();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(TdxSpellCheckerInstance::ISpellChecker(), nullptr);
  EXPECT_EQ(TdxSpellCheckerInstance::ISpellChecker2(), nullptr);
  EXPECT_EQ(TdxSpellCheckerInstance::ISpellChecker3(), nullptr);
}

}  // namespace
}  // namespace core
