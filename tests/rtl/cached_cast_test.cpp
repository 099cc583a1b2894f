// The kept downcast answers as dynamic_cast does, whatever the order of
// the classes it is asked about, with interfaces beside the chain and while
// an object is being destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/cached_cast.h"

namespace {

struct Base {
  virtual ~Base() = default;
  int base = 1;
};
struct Printable {
  virtual ~Printable() = default;
  virtual int Print() const = 0;
};
struct Middle : Base, Printable {
  int Print() const override { return middle; }
  int middle = 2;
};
struct Leaf : Middle {
  int leaf = 3;
};
struct Other : Base {
  int other = 4;
};

// Asks, from its own destructor, whether it still answers as a
// ReportingLeaf (it does not: that part is gone by then).
struct Reporter;
struct ReportingLeaf;
bool asksAsLeaf(Reporter* AReporter);
struct Reporter : Middle {
  explicit Reporter(std::vector<bool>* AOut) : out(AOut) {}
  ~Reporter() override { out->push_back(asksAsLeaf(this)); }
  std::vector<bool>* out;
};
struct ReportingLeaf : Reporter {
  using Reporter::Reporter;
};
bool asksAsLeaf(Reporter* AReporter) { return rtl::CachedCast<ReportingLeaf>(static_cast<Base*>(AReporter)) != nullptr; }

}  // namespace

TEST(CachedCast, AnswersAsDynamicCastInAnyOrderOfClasses) {
  Leaf leaf;
  Middle middle;
  Other other;
  Base base;
  Base* const objects[] = {&leaf, &leaf, &middle, &other, &leaf, &base, &middle, &middle, &other, &leaf};
  for (Base* b : objects) {
    EXPECT_EQ(rtl::CachedCast<Leaf>(b), dynamic_cast<Leaf*>(b));
    EXPECT_EQ(rtl::CachedCast<Middle>(b), dynamic_cast<Middle*>(b));
    EXPECT_EQ(rtl::CachedCast<Other>(b), dynamic_cast<Other*>(b));
    // Sideways to an interface at another offset, and back.
    Printable* p = rtl::CachedCast<Printable>(b);
    EXPECT_EQ(p, dynamic_cast<Printable*>(b));
    if (p) {
      EXPECT_EQ(p->Print(), 2);
      EXPECT_EQ(rtl::CachedCast<Middle>(p), dynamic_cast<Middle*>(p));
    }
  }
  EXPECT_EQ(rtl::CachedCast<Leaf>(static_cast<Base*>(nullptr)), nullptr);
}

TEST(CachedCast, AnObjectBeingDestroyedNoLongerAnswersAsItsOwnClass) {
  std::vector<bool> seen;
  {
    ReportingLeaf whole(&seen);
    // The kept answer is now "a ReportingLeaf" for this class.
    EXPECT_TRUE(asksAsLeaf(&whole));
    auto dying = std::make_unique<ReportingLeaf>(&seen);
    EXPECT_TRUE(asksAsLeaf(dying.get()));
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0]) << "asked from the base part's destructor";
  EXPECT_FALSE(seen[1]) << "asked from the base part's destructor";
  // And whole again afterwards.
  ReportingLeaf again(&seen);
  EXPECT_TRUE(asksAsLeaf(&again));
}
