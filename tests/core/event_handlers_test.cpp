// Multicast events, weak object links and the owned interfaced collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/core/cxClasses.h"

namespace core {
namespace {

// A handler object that logs its calls and can change the collection it is
// called from.
struct HandlersListener {
  std::string name;
  // Shared by all listeners of a test, so it shows the order of calls across them.
  std::vector<std::string>* log = nullptr;
  TcxEventHandlerCollection* events = nullptr;
  // Applied after the call is logged, removals before additions.
  std::vector<TcxEventHandler> removeOnCall;
  std::vector<TcxEventHandler> addOnCall;

  // The arguments arrive untyped; the caller must pass the address of an int, as call() does.
  void Handle(TObject*, const void* args) {
    log->push_back(name + ":" + std::to_string(*static_cast<const int*>(args)));
    for (const auto& h : removeOnCall) events->Remove(h);
    for (const auto& h : addOnCall) events->Add(h);
  }
  // Handlers made from the same listener compare equal, which lets Add spot a duplicate and Remove
  // find its entry. The handler holds the listener's address, so the listener must stay where it
  // is while registered.
  TcxEventHandler handler() { return TcxEventHandler::bind<&HandlersListener::Handle>(this); }
};

class EventHandlers : public testing::Test {
 protected:
  void SetUp() override {
    for (auto* l : {&a, &b, &c, &d}) {
      l->log = &log;
      l->events = &events;
    }
    a.name = "a";
    b.name = "b";
    c.name = "c";
    d.name = "d";
  }
  // The arguments live on this stack frame, which is enough because the handlers run before
  // CallEvents returns.
  void call() {
    const int args = 7;
    events.CallEvents(nullptr, &args);
  }
  TcxEventHandlerCollection events;
  std::vector<std::string> log;
  HandlersListener a, b, c, d;
};

TEST_F(EventHandlers, AddsEachHandlerOnceAndCallsInOrder) {
  call();
  EXPECT_TRUE(log.empty());
  events.Add(a.handler());
  events.Add(b.handler());
  // The second Add of a changes nothing: a keeps index 0, b stays at 1 and the count stays 2.
  events.Add(a.handler());
  EXPECT_EQ(events.Count(), 2);
  EXPECT_EQ(events.IndexOf(b.handler()), 1);
  call();
  EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7"}));
}

TEST_F(EventHandlers, RemoveAndDeleteIgnoreWhatIsNotThere) {
  events.Add(a.handler());
  events.Remove(b.handler());
  // An index past the end or below zero is passed over without an error, unlike Delete of
  // TdxFastList, which throws.
  events.Delete(5);
  events.Delete(-1);
  EXPECT_EQ(events.Count(), 1);
  events.Delete(0);
  EXPECT_EQ(events.Count(), 0);
}

TEST_F(EventHandlers, AHandlerRemovingLaterHandlersDuringTheCallIsSafe) {
  // The walk must neither run past the shrunk array nor call a handler that
  // was taken out before its turn.
  a.removeOnCall = {b.handler(), c.handler()};
  events.Add(a.handler());
  events.Add(b.handler());
  events.Add(c.handler());
  events.Add(d.handler());
  // While a runs at index 0, b and c vanish and d slides from index 3 to 1, where the walk must
  // still find it exactly once.
  call();
  EXPECT_EQ(log, (std::vector<std::string>{"a:7", "d:7"}));
  EXPECT_EQ(events.Count(), 2);
}

TEST_F(EventHandlers, AHandlerRemovingItselfDoesNotMakeTheNextOneSkipped) {
  // When a leaves index 0, b moves into its place. A walk that simply went on to index 1 would
  // miss b.
  a.removeOnCall = {a.handler()};
  events.Add(a.handler());
  events.Add(b.handler());
  events.Add(c.handler());
  call();
  EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7", "c:7"}));
  EXPECT_EQ(events.Count(), 2);
}

TEST_F(EventHandlers, HandlersAddedDuringTheCallWaitForTheNextCall) {
  a.addOnCall = {d.handler()};
  events.Add(a.handler());
  events.Add(b.handler());
  call();
  EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7"}));
  log.clear();
  // In this second call a adds d again, which is ignored as a duplicate, so d runs once.
  call();
  EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7", "d:7"}));
}

// --- object links -------------------------------------------------------------

TEST(ObjectLinks, ClearingAnObjectNilsEveryLinkToItOnly) {
  TObject x, y;
  TcxObjectLink* l1 = cxAddObjectLink(&x);
  TcxObjectLink* l2 = cxAddObjectLink(&x);
  TcxObjectLink* other = cxAddObjectLink(&y);
  // There is nothing to link to, so no link is made and nothing needs removing.
  EXPECT_EQ(cxAddObjectLink(nullptr), nullptr);
  cxClearObjectLinks(&x);
  EXPECT_EQ(l1->Ref, nullptr);
  EXPECT_EQ(l2->Ref, nullptr);
  EXPECT_EQ(other->Ref, &y);
  // Only frees the links now.
  cxRemoveObjectLink(l1);
  // Clearing an object sets Ref to null but leaves the link itself to its holder, who still has to
  // remove it.
  cxRemoveObjectLink(l2);
  cxRemoveObjectLink(other);
  cxRemoveObjectLink(nullptr);
}

TEST(ObjectLinks, ARemovedLinkIsNoLongerCleared) {
  TObject x;
  TcxObjectLink* kept = cxAddObjectLink(&x);
  // A second link to the same object is made and removed at once, leaving kept as the one to be
  // cleared.
  cxRemoveObjectLink(cxAddObjectLink(&x));
  cxClearObjectLinks(&x);  // must not touch the freed link (sanitizers watch)
  EXPECT_EQ(kept->Ref, nullptr);
  cxRemoveObjectLink(kept);
}

// Adds no behaviour of its own, so the clearing seen in the test comes from TcxComponent.
class Linked : public TcxComponent {
  RTL_CLASS(Linked, TcxComponent)

 public:
  using TcxComponent::TcxComponent;
};

TEST(ObjectLinks, AComponentClearsItsLinksAsItGoes) {
  auto* component = rtl::Create<Linked>(nullptr);
  TcxObjectLink* link = cxAddObjectLink(component);
  ASSERT_EQ(link->Ref, component);
  // The component is gone after this line; the link is separate memory and can still be read.
  component->Free();
  EXPECT_EQ(link->Ref, nullptr);
  cxRemoveObjectLink(link);
}

// --- TcxOwnedInterfacedCollection ------------------------------------------------------

class Entry : public TcxInterfacedCollectionItem {
  RTL_CLASS(Entry, TcxInterfacedCollectionItem)

 public:
  using TcxInterfacedCollectionItem::TcxInterfacedCollectionItem;
  // The value that ChangeLog::ByKey sorts by.
  int key = 0;
};

class Entries : public TcxOwnedInterfacedCollection {
 public:
  // The class reference makes the collection create Entry items, which is what the casts in add()
  // and keys() rely on.
  Entries() : TcxOwnedInterfacedCollection(nullptr, rtl::ClassRef<rtl::TCollectionItem>::of<Entry>()) {}
  Entry* add(int key) {
    auto* e = static_cast<Entry*>(Add());
    // Set after Add has returned, so whatever Add itself triggers still sees key 0.
    e->key = key;
    return e;
  }
  std::vector<int> keys() const {
    std::vector<int> out;
    for (int i = 0; i < Count(); ++i) out.push_back(static_cast<Entry*>(Items(i))->key);
    return out;
  }
  using TcxOwnedInterfacedCollection::Update;
};

struct ChangeLog {
  // A null entry stands for a change of the collection as a whole, not of one item.
  std::vector<rtl::TCollectionItem*> items;
  void Changed(TObject*, rtl::TCollectionItem* item) { items.push_back(item); }
  // A negative result puts i1 before i2, and zero means equal rank.
  int ByKey(TcxOwnedInterfacedCollection*, rtl::TCollectionItem* i1, rtl::TCollectionItem* i2) {
    return static_cast<Entry*>(i1)->key - static_cast<Entry*>(i2)->key;
  }
};

TEST(OwnedInterfacedCollection, SortsByTheCompareEventWhenSortedAndReportsOnce) {
  Entries entries;
  ChangeLog changes;
  entries.add(3);
  entries.add(1);
  entries.add(2);
  // Attached after the three additions, so these don't appear in the log.
  entries.SetOnChange(
      TcxOwnedInterfacedCollectionChangeEvent::bind<&ChangeLog::Changed>(&changes));
  entries.SetOnCompare(
      TcxOwnedInterfacedCollectionCompareEvent::bind<&ChangeLog::ByKey>(&changes));
  // Switching sorting on sorts at once and reports a single change with a null item, however many
  // items moved.
  entries.SetSorted(true);
  EXPECT_EQ(entries.keys(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(changes.items, (std::vector<rtl::TCollectionItem*>{nullptr}));
  entries.BeginUpdate();
  entries.add(0);
  entries.EndUpdate();  // a change of the whole collection sorts again
  EXPECT_EQ(entries.keys(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(OwnedInterfacedCollection, DefaultCompareKeepsTheOrderAndDestructionIsSilent) {
  ChangeLog changes;
  {
    Entries entries;
    entries.add(3);
    entries.add(1);
    entries.SetSorted(true);
    // Without a compare event no pair is out of order, so 3 stays before 1.
    EXPECT_EQ(entries.keys(), (std::vector<int>{3, 1}));
    // Attached last, so anything logged would have to come from the destruction at the end of the
    // block; changes is declared outside and outlives it.
    entries.SetOnChange(
        TcxOwnedInterfacedCollectionChangeEvent::bind<&ChangeLog::Changed>(&changes));
  }
  EXPECT_TRUE(changes.items.empty());
}

}  // namespace
}  // namespace core
