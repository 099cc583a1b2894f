// The owning pointer of class members: it destroys exactly once, in the
// order std::unique_ptr does, and hands its pointee to and from
// std::unique_ptr without losing or doubling it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/owned.h"

namespace {

// The destructors and the test cases append to the same list, so the order of its entries shows at
// which statement a pointee was destroyed. A double destruction would show as a repeated entry.
struct OwnedTestLog {
  std::vector<std::string> events;
};

// The log is held by reference and written in the destructor, so it has to outlive the pointee;
// the tests declare it before any owner.
struct OwnedTestBase {
  OwnedTestBase(OwnedTestLog& ALog, std::string AName) : log(ALog), name(std::move(AName)) {}
  // Virtual because owners of the base type destroy derived objects here, which would otherwise be
  // undefined behaviour.
  virtual ~OwnedTestBase() { log.events.push_back("~" + name); }
  OwnedTestLog& log;
  std::string name;
};

struct OwnedTestDerived : OwnedTestBase {
  using OwnedTestBase::OwnedTestBase;
};

// A pointee that looks back at its owner while it is destroyed.
struct OwnedTestHolder;
struct OwnedTestWatcher {
  OwnedTestWatcher(OwnedTestHolder& AHolder, OwnedTestLog& ALog, std::string AName)
      : holder(AHolder), log(ALog), name(std::move(AName)) {}
  // Defined below, where OwnedTestHolder is complete, because the body reads the holder's member.
  ~OwnedTestWatcher();
  OwnedTestHolder& holder;
  OwnedTestLog& log;
  std::string name;
};
struct OwnedTestHolder {
  rtl::OwnedPtr<OwnedTestWatcher> member;
};
// Records what the owner points at while this object is going away. When that is still this
// object, reading its name is valid, since members are destroyed only after the destructor body
// ends.
OwnedTestWatcher::~OwnedTestWatcher() {
  log.events.push_back("~" + name + " sees " + (holder.member ? holder.member->name : std::string("none")));
}

TEST(OwnedPtr, DestroysEachPointeeOnceWhateverHandsItOn) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; the log reaches them
    // only as the parameter.
    void (*run)(OwnedTestLog&);
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"end of scope", [](OwnedTestLog& log) { rtl::OwnedPtr<OwnedTestBase> p(new OwnedTestBase(log, "a")); },
       {"~a"}},
      {"reset to another",
       [](OwnedTestLog& log) {
         rtl::OwnedPtr<OwnedTestBase> p(new OwnedTestBase(log, "a"));
         p.reset(new OwnedTestBase(log, "b"));
         // This entry separates the two destructions: "~a" must come from inside reset, "~b" from
         // the end of the scope.
         log.events.push_back("reset");
       },
       {"~a", "reset", "~b"}},
      {"move leaves the source empty",
       [](OwnedTestLog& log) {
         rtl::OwnedPtr<OwnedTestBase> p(new OwnedTestBase(log, "a"));
         rtl::OwnedPtr<OwnedTestBase> q = std::move(p);
         log.events.push_back(p ? "p full" : "p empty");
       },
       {"p empty", "~a"}},
      {"move assignment destroys the old pointee",
       [](OwnedTestLog& log) {
         rtl::OwnedPtr<OwnedTestBase> p(new OwnedTestBase(log, "a"));
         rtl::OwnedPtr<OwnedTestBase> q(new OwnedTestBase(log, "b"));
         // Two owners leave the scope afterwards but only one "~b" is expected, so q must have
         // given up its pointee.
         p = std::move(q);
         log.events.push_back(p->name);
       },
       {"~a", "b", "~b"}},
      {"self move keeps the pointee",
       [](OwnedTestLog& log) {
         rtl::OwnedPtr<OwnedTestBase> p(new OwnedTestBase(log, "a"));
         // Through the reference, source and target are the same object. An assignment that
         // destroyed the old pointee before taking the new one would log "~a" ahead of "kept".
         auto& alias = p;
         p = std::move(alias);
         log.events.push_back(p ? "kept" : "lost");
       },
       {"kept", "~a"}},
      {"derived through the base, from make_unique",
       [](OwnedTestLog& log) {
         rtl::OwnedPtr<OwnedTestBase> p = std::make_unique<OwnedTestDerived>(log, "d");
         p = nullptr;
         log.events.push_back("cleared");
       },
       {"~d", "cleared"}},
      {"handed to a std::unique_ptr",
       [](OwnedTestLog& log) {
         rtl::OwnedPtr<OwnedTestDerived> p(new OwnedTestDerived(log, "d"));
         std::unique_ptr<OwnedTestBase> u = std::move(p);
         log.events.push_back(p ? "p full" : "p empty");
       },
       {"p empty", "~d"}},
      {"released",
       [](OwnedTestLog& log) {
         rtl::OwnedPtr<OwnedTestBase> p(new OwnedTestBase(log, "a"));
         // After release nobody owns the object, so the case deletes it itself; without that
         // delete "~a" would be missing.
         OwnedTestBase* raw = p.release();
         log.events.push_back(p.get() == nullptr ? "released" : "held");
         delete raw;
       },
       {"released", "~a"}},
  };
  for (const Case& c : cases) {
    // A fresh log for each case, declared outside the call so that the destructions at the end of
    // the lambda are recorded before the comparison.
    OwnedTestLog log;
    c.run(log);
    EXPECT_EQ(log.events, c.events) << c.what;
  }
}

TEST(OwnedPtr, AReplacedPointeeSeesItsSuccessorAndTheLastSeesNone) {
  OwnedTestLog log;
  {
    // The inner block ends the holder's life before the log is compared, which is what adds the
    // entry for "third".
    OwnedTestHolder holder;
    holder.member.reset(new OwnedTestWatcher(holder, log, "first"));
    // The owner stores the new pointer before it destroys the old pointee, hence "~first sees
    // second". The bare reset below stores null first in the same way, hence "sees none".
    holder.member = std::make_unique<OwnedTestWatcher>(holder, log, "second");
    holder.member.reset();
    holder.member.reset(new OwnedTestWatcher(holder, log, "third"));
  }
  // As with std::unique_ptr, a member being destroyed with its owner still
  // points at its pointee.
  EXPECT_EQ(log.events, (std::vector<std::string>{"~first sees second", "~second sees none", "~third sees third"}));
}

TEST(OwnedPtr, ComparesWithNullAndWithAnother) {
  OwnedTestLog log;
  rtl::OwnedPtr<OwnedTestBase> empty;
  rtl::OwnedPtr<OwnedTestBase> full(new OwnedTestBase(log, "a"));
  EXPECT_TRUE(empty == nullptr);
  EXPECT_TRUE(nullptr == empty);
  EXPECT_TRUE(full != nullptr);
  EXPECT_FALSE(full == empty);
  EXPECT_TRUE(full == full);
  // Unqualified, so the swap is found through the argument's namespace. Afterwards the names no
  // longer fit: empty owns "a" and full is null.
  swap(empty, full);
  EXPECT_EQ(empty->name, "a");
  EXPECT_EQ(full.get(), nullptr);
}

}  // namespace
