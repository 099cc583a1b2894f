// Component model: Assign, ownership, names, free notification, the loading
// bracket, data modules and collections.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/except.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ustring.h"

namespace {

using namespace rtl;

using Log = std::vector<std::string>;

// Used only to make UTF-16 text printable in failure messages; the comparisons themselves are made
// on the wide strings.
std::string utf8(const String& s) { return StringToUtf8(s); }

// --- Assign ---------------------------------------------------------------------------

class TColorBox : public TPersistent {
  RTL_CLASS(TColorBox, TPersistent)

 public:
  int color = 0;
  void Assign(TPersistent* source) override {
    // A null source fails this cast as well, so it reaches the base Assign, which raises the error
    // that speaks of "nil".
    if (auto* other = dynamic_cast<TColorBox*>(source)) {
      color = other->color;
      return;
    }
    TPersistent::Assign(source);
  }
};

// The opposite of TColorBox: it overrides AssignTo but not Assign, so it can serve as a source for
// a TColorBox and is refused as a target, even for another TSizeBox.
class TSizeBox : public TPersistent {
  RTL_CLASS(TSizeBox, TPersistent)

 public:
  int size = 0;

 protected:
  // Knows how to put itself into a TColorBox.
  void AssignTo(TPersistent* dest) override {
    if (auto* box = dynamic_cast<TColorBox*>(dest)) {
      box->color = size;
      return;
    }
    // Handing unknown targets to the base keeps the EConvertError; without this call a failed
    // assignment would pass silently.
    TPersistent::AssignTo(dest);
  }
};

TEST(Persistent, AssignCopiesWhereEitherSideKnowsHow) {
  TColorBox a, b;
  b.color = 7;
  a.Assign(&b);
  EXPECT_EQ(a.color, 7);

  TSizeBox size;
  size.size = 12;
  a.Assign(&size);  // through the source's AssignTo
  EXPECT_EQ(a.color, 12);
}

TEST(Persistent, AssignErrorNamesSourceAndTarget) {
  TColorBox color;
  TSizeBox size;
  // The three ways to fail: two classes that do not know each other in this direction, two objects
  // of one class that has no Assign of its own, and a null source.
  struct Case {
    TPersistent* target;
    TPersistent* source;
    std::u16string message;
  } cases[] = {
      {&size, &color, u"Cannot assign a TColorBox to a TSizeBox"},
      {&size, &size, u"Cannot assign a TSizeBox to a TSizeBox"},
      {&color, nullptr, u"Cannot assign a nil to a TColorBox"},
  };
  for (const Case& c : cases) {
    try {
      c.target->Assign(c.source);
      ADD_FAILURE() << utf8(c.message) << ": no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// --- components that record what happens to them -----------------------------------------

class TProbe : public TComponent {
  RTL_CLASS(TProbe, TComponent)

 public:
  TProbe(TComponent* owner, Log* log = nullptr, const char* tag = "") : TComponent(owner), log_(log), id_(tag) {}
  // This body runs before the TComponent destructor frees the owned components, so an owner's line
  // comes before those of its children.
  ~TProbe() override {
    if (log_) log_->push_back("destroy " + id_);
  }

  // A reference guarded by free notification.
  TComponent* link = nullptr;
  // Withdraws from the old target before registering with the new one. Without the withdrawal the
  // probe would still be told of the death of a component it no longer refers to. Null is accepted
  // and simply ends the link.
  void SetLink(TComponent* value) {
    if (link) link->RemoveFreeNotification(this);
    link = value;
    if (link) link->FreeNotification(this);
  }
  // Compares addresses only and does not look into the component, so it may be asked about one
  // that has already been freed.
  int removeNotices(TComponent* about) const {
    int n = 0;
    for (TComponent* c : removed)
      if (c == about) ++n;
    return n;
  }
  // These pointers may outlive what they point to; compare them, do not dereference them.
  std::vector<TComponent*> removed;
  std::vector<TComponent*> inserted;
  TComponentState stateAtLoaded;
  using TComponent::ComponentState;

 protected:
  // Records what the component is told and drops the link when its target goes. Once ~TProbe has
  // finished, virtual calls made from ~TComponent no longer reach this override, so it does not
  // write to vectors that are already destroyed.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove) {
      removed.push_back(component);
      // This is what keeps link from dangling: the target is still being removed when the holder
      // forgets it.
      if (component == link) link = nullptr;
    } else {
      inserted.push_back(component);
    }
  }
  void Loaded() override {
    // Taken before the base Loaded runs, so the tests see the state with which Loaded was entered
    // rather than the one it leaves behind.
    stateAtLoaded = ComponentState();
    TComponent::Loaded();
    if (log_) log_->push_back("loaded " + id_);
  }

 private:
  // Null means the probe keeps no text log; the removed and inserted lists are filled either way.
  Log* log_;
  std::string id_;
};

TEST(Component, OwnerFreesOwnedComponentsLastFirst) {
  Log log;
  auto* owner = new TProbe(nullptr, &log, "owner");
  auto* a = new TProbe(owner, &log, "a");
  auto* b = new TProbe(owner, &log, "b");
  // Owned by a, not by owner, so it does not count among the owner's two components and goes only
  // when a does.
  auto* grandchild = new TProbe(a, &log, "a1");
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(grandchild->Owner(), a);
  // A component without an owner has no place in a list, which is reported as -1.
  EXPECT_EQ(owner->ComponentIndex(), -1);
  owner->Free();
  // b was added after a and so goes first; a1 follows a because a's own destructor frees it.
  EXPECT_EQ(log, (Log{"destroy owner", "destroy b", "destroy a", "destroy a1"}));
}

TEST(Component, AnOwnedComponentFreedByItselfLeavesItsOwner) {
  TProbe owner(nullptr);
  auto* a = new TProbe(&owner);
  // Not freed by the test: the owner on the stack still holds it and frees it at the end of the
  // scope.
  auto* b = new TProbe(&owner);
  a->Free();
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(owner.removeNotices(a), 1);
  EXPECT_EQ(b->removeNotices(a), 1);  // siblings hear it through the owner
}

TEST(Component, IndexErrorsAndReordering) {
  TProbe owner(nullptr);
  auto* a = new TProbe(&owner);
  auto* b = new TProbe(&owner);
  auto* c = new TProbe(&owner);
  // With three components the valid indexes are 0 to 2, so these are the nearest values outside at
  // both ends.
  for (int bad : {-1, 3}) {
    try {
      owner.Components(bad);
      ADD_FAILURE() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), u"List index out of bounds (" + S(std::to_string(bad)) + u")");
    }
  }
  // The order goes from a, b, c to c, a, b here, and then to c, b, a once a is sent to the end.
  c->SetComponentIndex(0);
  EXPECT_EQ(owner.Components(0), c);
  a->SetComponentIndex(99);  // clamped to the end
  EXPECT_EQ(owner.Components(2), a);
  EXPECT_EQ(owner.Components(1), b);
}

TEST(Component, InsertingMovesBetweenOwnersAndRemovingKeepsTheComponent) {
  TProbe first(nullptr), second(nullptr);
  auto* c = new TProbe(&first);
  EXPECT_EQ(first.inserted, std::vector<TComponent*>{c});
  // Insertion takes the component out of its present owner first, so the first owner gets a
  // removal notice and the second an insertion notice, and the component is not in two lists at
  // once.
  second.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(first.removeNotices(c), 1);
  EXPECT_EQ(second.inserted, std::vector<TComponent*>{c});

  second.RemoveComponent(c);
  EXPECT_EQ(c->Owner(), nullptr);
  EXPECT_EQ(second.ComponentCount(), 0);
  c->Free();  // no owner any more: ours to free
}

// The owner hears of an insertion; its other components do not (filling
// an owner stays linear). A removal reaches them all.
TEST(Component, AnInsertionIsTheOwnersNewsAndARemovalEveryones) {
  TProbe owner(nullptr);
  auto* sibling = new TProbe(&owner);
  auto* newcomer = new TProbe(&owner);
  // The notice comes from the base constructor, while the new component is not yet a whole TProbe;
  // only its address is recorded.
  EXPECT_EQ(owner.inserted, (std::vector<TComponent*>{sibling, newcomer}));
  EXPECT_TRUE(sibling->inserted.empty());
  delete newcomer;
  EXPECT_EQ(owner.removeNotices(newcomer), 1);
  EXPECT_EQ(sibling->removeNotices(newcomer), 1);
}

TEST(ComponentName, IdentifierRules) {
  // A valid name has ASCII letters, digits and underscores and does not start with a digit. The
  // empty name is accepted too and means "unnamed".
  struct Case {
    const char16_t* name;
    bool valid;
  } cases[] = {
      {u"Button1", true}, {u"_x", true},     {u"a_1_b", true},  {u"", true},
      {u"1Button", false}, {u"my button", false}, {u"a.b", false}, {u"ação", false},
      {u"a-b", false},
  };
  for (const Case& c : cases) {
    // A fresh probe for every case, so that an empty name after a refusal shows that the refused
    // one was not stored.
    TProbe probe(nullptr);
    if (c.valid) {
      EXPECT_NO_THROW(probe.SetName(c.name)) << utf8(c.name);
      EXPECT_EQ(probe.Name(), c.name);
    } else {
      try {
        probe.SetName(c.name);
        ADD_FAILURE() << utf8(c.name) << " accepted";
      } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), u"Component name \"" + String(c.name) + u"\" is not valid");
        EXPECT_EQ(probe.Name(), u"");
      }
    }
  }
}

TEST(ComponentName, UniqueAmongSiblingsIgnoringCase) {
  TProbe owner(nullptr), other(nullptr);
  auto* a = new TProbe(&owner);
  auto* b = new TProbe(&owner);
  auto* c = new TProbe(&other);
  a->SetName(u"Edit1");
  try {
    b->SetName(u"EDIT1");
    ADD_FAILURE() << "duplicate accepted";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), u"A component named EDIT1 already exists");
  }
  // The refusal comes before anything is stored, so b is still unnamed.
  EXPECT_EQ(b->Name(), u"");
  EXPECT_NO_THROW(c->SetName(u"Edit1"));  // another owner
  EXPECT_NO_THROW(a->SetName(u"EDIT1"));  // its own name in other case
  EXPECT_NO_THROW(b->SetName(u"")) << "unnamed siblings do not clash";
  EXPECT_EQ(owner.FindComponent(u"edit1"), a);
  // b is unnamed at this point, yet a search for the empty name finds nothing rather than the
  // first unnamed component.
  EXPECT_EQ(owner.FindComponent(u""), nullptr);
  EXPECT_EQ(owner.FindComponent(u"Nope"), nullptr);

  // Joining an owner with a taken name fails and leaves the component where it was.
  EXPECT_THROW(owner.InsertComponent(c), EComponentError);
  // The name has to be checked against the new owner before the component leaves the old one;
  // otherwise the exception would leave c without an owner and nobody to free it.
  EXPECT_EQ(c->Owner(), &other);
}

// The name index behind FindComponent answers as a scan of the owned
// components in their order would, through renames, removals and reorders.
TEST(ComponentName, FindFollowsRenamesRemovalsAndCaseAsAScanWould) {
  TProbe owner(nullptr);
  std::vector<TProbe*> probes;
  for (int i = 0; i < 50; ++i) {
    probes.push_back(new TProbe(&owner));
    probes.back()->SetName(u"Item" + IntToStr(i));
  }
  EXPECT_EQ(owner.FindComponent(u"ITEM7"), probes[7]);
  // A rename has to do two things in the index: remove the old key and add the new one. The next
  // two checks look at one half each.
  probes[7]->SetName(u"Renamed");
  EXPECT_EQ(owner.FindComponent(u"item7"), nullptr);
  EXPECT_EQ(owner.FindComponent(u"RENAMED"), probes[7]);
  // Old and new name share one key when case is ignored, so removing the old name after adding the
  // new one would lose the component.
  probes[8]->SetName(u"ITEM8");  // the same name in other case
  EXPECT_EQ(owner.FindComponent(u"Item8"), probes[8]);
  delete probes[9];
  EXPECT_EQ(owner.FindComponent(u"Item9"), nullptr);
  probes[10]->SetName(u"");
  EXPECT_EQ(owner.FindComponent(u"Item10"), nullptr);
  EXPECT_NO_THROW(probes[11]->SetName(u"Item9")) << "a freed component's name is free again";
  EXPECT_EQ(owner.FindComponent(u"item9"), probes[11]);
  // Moving to another owner moves the name with it.
  TProbe other(nullptr);
  // From here on the second owner frees this probe; the first must have dropped both the component
  // and its name.
  other.InsertComponent(probes[12]);
  EXPECT_EQ(owner.FindComponent(u"Item12"), nullptr);
  EXPECT_EQ(other.FindComponent(u"item12"), probes[12]);
  // Non-ASCII letters compare exactly, as SameText does.
  probes[13]->SetName(u"Caixa");
  EXPECT_EQ(owner.FindComponent(u"CAIXA"), probes[13]);
}

// Thousands of names taken, changed, freed and taken again in a mixed order
// (the index grows and reuses the places of names gone): every name, in
// any case, is found where a scan finds it, and a freed one nowhere.
TEST(ComponentName, FindAnswersAsAScanThroughThousandsOfChanges) {
  TComponent owner(nullptr);
  std::vector<TComponent*> live;
  std::vector<String> freed;
  // A fixed seed makes the run repeat exactly, so a failure can be reproduced.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat with short periods, so they are shifted out before
    // the remainder is taken. n must not be zero.
    return (seed >> 8) % n;
  };
  int serial = 0;
  // Compares the index with the truth from two sides: names in use must lead to their component,
  // and names once given up must lead to whatever a scan finds now, which is nothing unless the
  // name was taken again.
  auto check = [&](const char* when) {
    for (TComponent* p : live) {
      const String name = p->Name();
      if (name.empty()) continue;
      EXPECT_EQ(owner.FindComponent(LowerCase(name)), p) << when << ": " << StringToUtf8(name);
    }
    // What one scan of the list in order finds for each name.
    std::map<String, TComponent*> scan;
    // emplace leaves an existing key alone, so for each name the map keeps the component with the
    // lowest index, just as a scan from the start would stop at the first match.
    for (int i = 0; i < owner.ComponentCount(); ++i)
      scan.emplace(UpperCase(owner.Components(i)->Name()), owner.Components(i));
    for (const String& name : freed) {
      auto it = scan.find(UpperCase(name));
      EXPECT_EQ(owner.FindComponent(LowerCase(name)), it == scan.end() ? nullptr : it->second)
          << when << ": " << StringToUtf8(name);
    }
  };
  // Every round adds 600 components and then makes 300 random changes, so the list grows while
  // names keep disappearing from it. At most 300 are freed per round, so live is not empty when an
  // element is picked.
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 600; ++i) {
      live.push_back(new TComponent(&owner));
      // The serial number is shared with the "Moved" names and only goes up, so a new name cannot
      // clash with an earlier one.
      live.back()->SetName(u"Part" + IntToStr(serial++));
    }
    for (int i = 0; i < 300; ++i) {
      const size_t k = next(std::uint32_t(live.size()));
      switch (next(3)) {
        case 0:  // renamed
          freed.push_back(live[k]->Name());
          live[k]->SetName(u"Moved" + IntToStr(serial++));
          break;
        case 1:  // freed
          // The name has to be copied out before the component is deleted.
          freed.push_back(live[k]->Name());
          delete live[k];
          live.erase(live.begin() + std::ptrdiff_t(k));
          break;
        default:  // a freed name taken again
          if (!freed.empty() && !live[k]->Name().empty()) {
            // Copied, not referenced: the push_back below may move the vector's storage and would
            // leave a reference dangling.
            const String name = freed[next(std::uint32_t(freed.size()))];
            // The name may already have been taken again in an earlier step; setting it then would
            // raise EComponentError.
            if (!owner.FindComponent(name)) {
              freed.push_back(live[k]->Name());
              // The name stays in the freed list although it is in use again, which is why the
              // check compares with a scan instead of expecting null.
              live[k]->SetName(name);
            }
          }
          break;
      }
    }
    check(round % 2 ? "odd round" : "even round");
  }
  EXPECT_EQ(owner.ComponentCount(), int(live.size()));
}

// The stamp stays while names are only taken and changes whenever one may
// have become free; two owners never share one.
TEST(ComponentName, NameGenerationChangesOnlyWhenANameMayBecomeFree) {
  TProbe owner(nullptr), other(nullptr);
  EXPECT_NE(owner.NameGeneration(), other.NameGeneration());
  // The stamp is compared only for equal or different; nothing here relies on it growing.
  const auto start = owner.NameGeneration();
  auto* a = new TProbe(&owner);
  a->SetName(u"A1");  // from no name: nothing freed
  auto* b = new TProbe(&owner);
  b->SetName(u"B1");
  EXPECT_EQ(owner.NameGeneration(), start) << "only names taken so far";
  b->SetName(u"B2");
  EXPECT_NE(owner.NameGeneration(), start) << "B1 is free again";
  const auto renamed = owner.NameGeneration();
  delete a;
  // Freeing a named component gives up its name just as a rename does, so A1 going must change the
  // stamp again.
  EXPECT_NE(owner.NameGeneration(), renamed);
}

// A descendant may let a duplicate in; the first in list order is found, as
// a scan finds it, also after the list is reordered or the first one goes.
class TLaxOwner : public TComponent {
  RTL_CLASS(TLaxOwner, TComponent)

 public:
  using TComponent::TComponent;

 protected:
  // Doing nothing here accepts every name, so the second "Twin" below gets in where a plain owner
  // would raise an error.
  void ValidateRename(TComponent*, const String&, const String&) override {}
};

TEST(ComponentName, DuplicatesLetInByADescendantFindTheFirstInOrder) {
  TLaxOwner owner(nullptr);
  auto* a = new TProbe(&owner);
  auto* b = new TProbe(&owner);
  a->SetName(u"Twin");
  EXPECT_EQ(owner.FindComponent(u"twin"), a);
  // Both now share one key when case is ignored, and the later arrival must not displace a, which
  // is at index 0.
  b->SetName(u"TWIN");
  EXPECT_EQ(owner.FindComponent(u"twin"), a);
  // No name changes here, only the order: the list becomes b, a, and the answer has to change with
  // it.
  b->SetComponentIndex(0);
  EXPECT_EQ(owner.FindComponent(u"twin"), b);
  // Removing the component found so far must uncover the other one with the same name, not erase
  // the key for both.
  delete b;
  EXPECT_EQ(owner.FindComponent(u"twin"), a);
}

TEST(ComponentProperties, NameAndTagArePublished) {
  TProbe probe(nullptr);
  // Set through the published property by its name, so this covers the property table as well as
  // the setters behind it.
  SetStrProp(&probe, u"Name", u"Probe1");
  SetOrdProp(&probe, u"Tag", 5);
  EXPECT_EQ(probe.Name(), u"Probe1");
  EXPECT_EQ(probe.Tag(), 5);
  // Name is published but reports itself as not stored, even when it has a value.
  EXPECT_FALSE(IsStoredProp(&probe, u"Name"));
  EXPECT_EQ(probe.GetNamePath(), u"Probe1");
}

// --- free notification ------------------------------------------------------------------

TEST(FreeNotification, TargetDyingClearsTheHolderOnce) {
  // In the last two cases the holder can hear of the death by two routes: through the owner
  // relation and through the free notification it asked for. It must still be told exactly once.
  struct Case {
    const char* what;
    bool sameOwner;
    bool holderIsOwner;
  } cases[] = {
      {"different owners", false, false},
      {"siblings", true, false},
      {"holder owns the target", false, true},
  };
  for (const Case& c : cases) {
    TProbe formA(nullptr), formB(nullptr);
    auto* holder = new TProbe(&formA);
    // The holder itself owns the target in the last case; otherwise the target goes to the
    // holder's form or to the other one.
    TComponent* targetOwner = c.holderIsOwner ? holder : c.sameOwner ? &formA : &formB;
    auto* target = new TProbe(targetOwner);
    holder->SetLink(target);
    EXPECT_TRUE(target->ComponentState().contains(TComponentStateItem::csFreeNotification));
    target->Free();
    EXPECT_EQ(holder->link, nullptr) << c.what;
    // The target is already freed; only its address is counted.
    EXPECT_EQ(holder->removeNotices(target), 1) << c.what;
  }
}

TEST(FreeNotification, HolderDyingFirstLeavesNoDanglingEntry) {
  TProbe formA(nullptr), formB(nullptr);
  auto* holder = new TProbe(&formA);
  auto* target = new TProbe(&formB);
  holder->SetLink(target);
  // The registration works both ways, so the dying holder is taken off the target's list, and with
  // no other entry left the target also loses csFreeNotification.
  holder->Free();
  // The target was told too, and forgot the holder: freeing it must not touch
  // the dead holder (AddressSanitizer would see it).
  EXPECT_EQ(target->removeNotices(holder), 1);
  EXPECT_FALSE(target->ComponentState().contains(TComponentStateItem::csFreeNotification));
  target->Free();
}

TEST(FreeNotification, RemovedLinksAreNotTold) {
  TProbe formA(nullptr), formB(nullptr);
  auto* holder = new TProbe(&formA);
  auto* target = new TProbe(&formB);
  holder->SetLink(target);
  holder->SetLink(nullptr);
  target->Free();
  // Different owners, so the withdrawn registration was the only way the holder could have heard
  // of it.
  EXPECT_EQ(holder->removeNotices(target), 0);
}

TEST(FreeNotification, OwnersDyingTogetherStayConsistent) {
  // Cross links between two forms; freeing both in either order is clean.
  for (bool firstA : {true, false}) {
    auto* formA = new TProbe(nullptr);
    auto* formB = new TProbe(nullptr);
    auto* a = new TProbe(formA);
    auto* b = new TProbe(formB);
    a->SetLink(b);
    b->SetLink(a);
    (firstA ? formA : formB)->Free();
    // The component in the form that still lives. Its link has to be read before the second form
    // is freed, since that frees the survivor too.
    TProbe* survivor = firstA ? b : a;
    EXPECT_EQ(survivor->link, nullptr);
    (firstA ? formB : formA)->Free();
  }
}

// --- loading bracket ------------------------------------------------------------------

TEST(LoadingBracket, LoadedRunsInCreationOrderAtTheOutermostEnd) {
  Log log;
  TProbe form(nullptr, &log, "form");
  TProbe* panel = nullptr;
  TProbe* edit = nullptr;
  {
    // The form existed before the bracket, so it is named here to join the loading; components
    // created while the bracket is open join by themselves.
    TLoadingBracket outer(&form);
    panel = new TProbe(&form, &log, "panel");
    EXPECT_TRUE(panel->ComponentState().contains(TComponentStateItem::csLoading));
    EXPECT_TRUE(panel->ComponentState().contains(TComponentStateItem::csReading));
    EXPECT_TRUE(form.ComponentState().contains(TComponentStateItem::csLoading));
    {
      // Its end only closes the inner level. Were Loaded to run here, panel and edit would hear it
      // while the outer bracket is still creating components.
      TLoadingBracket inner(panel);  // already loading: not listed twice
      edit = new TProbe(panel, &log, "edit");
    }
    EXPECT_TRUE(log.empty()) << "inner end runs nothing";
    auto* gone = new TProbe(&form, &log, "gone");
    // Freed while waiting for Loaded. It has to drop off the waiting list, or the outer end would
    // call a dead component; the log shows its destruction and no "loaded gone".
    gone->Free();
  }
  // The form comes first because the outer bracket listed it on opening; panel and edit follow in
  // the order of creation, although edit belongs to panel and was made in the inner bracket.
  EXPECT_EQ(log, (Log{"destroy gone", "loaded form", "loaded panel", "loaded edit"}));
  // Loaded sees csLoading without csReading; afterwards both are clear.
  EXPECT_TRUE(edit->stateAtLoaded.contains(TComponentStateItem::csLoading));
  EXPECT_FALSE(edit->stateAtLoaded.contains(TComponentStateItem::csReading));
  // The product of two sets is their intersection, so an empty result shows that neither flag is
  // left.
  EXPECT_TRUE((edit->ComponentState() * TComponentState{TComponentStateItem::csLoading,
                                                         TComponentStateItem::csReading})
                  .empty());
  EXPECT_FALSE(IsLoading());
  auto* later = new TProbe(&form);
  EXPECT_FALSE(later->ComponentState().contains(TComponentStateItem::csLoading));
}

TEST(LoadingBracket, LeftByAnExceptionSkipsLoaded) {
  Log log;
  TProbe form(nullptr, &log, "form");
  TProbe* child = nullptr;
  try {
    // Destroyed while the exception unwinds. It then runs no Loaded, since the construction was
    // not completed, but still clears the flags and the loading level so that later components do
    // not appear to be loading.
    TLoadingBracket bracket(&form);
    child = new TProbe(&form, &log, "child");
    throw EAbort(u"stop");
  } catch (const EAbort&) {
  }
  // The child is still owned by the form and not yet destroyed, so any entry here could only come
  // from Loaded.
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(IsLoading());
  EXPECT_FALSE(child->ComponentState().contains(TComponentStateItem::csLoading));
  EXPECT_FALSE(form.ComponentState().contains(TComponentStateItem::csLoading));
}

TEST(LoadingBracket, ExplicitEndReportsLoadedFailuresAfterAllRan) {
  // Logs through TProbe first and throws afterwards, so its line shows that it ran even though it
  // failed.
  class TFailing : public TProbe {
   public:
    using TProbe::TProbe;

   protected:
    void Loaded() override {
      TProbe::Loaded();
      throw EInvalidOperation(u"bad");
    }
  };
  Log log;
  TProbe form(nullptr);
  // Opened without a component; only what is created inside it takes part.
  TLoadingBracket bracket;
  new TFailing(&form, &log, "first");
  new TProbe(&form, &log, "second");
  // End is called by hand because an exception could not leave a destructor, which is noexcept by
  // default. The first failure is held back until the remaining Loaded calls are done and is
  // raised then.
  EXPECT_THROW(bracket.End(), EInvalidOperation);
  EXPECT_EQ(log, (Log{"loaded first", "loaded second"}));
  EXPECT_FALSE(IsLoading());
}

// --- data modules -------------------------------------------------------------------------

class TLogModule : public TDataModule {
  RTL_CLASS(TLogModule, TDataModule)

 public:
  explicit TLogModule(TComponent* owner) : TDataModule(owner) {
    query = new TProbe(this, log(), "query");
    query->SetName(u"Query1");
    connection = new TProbe(this, log(), "connection");
    SetOnCreate(TNotifyEvent::bind<&TLogModule::ModuleCreate>(this));
    SetOnDestroy(TNotifyEvent::bind<&TLogModule::ModuleDestroy>(this));
  }
  void ModuleCreate(TObject* sender) {
    log()->push_back(std::string("OnCreate ") + (sender == this ? "self" : "other"));
    createdWhileLoading = ComponentState().contains(TComponentStateItem::csLoading);
  }
  void ModuleDestroy(TObject*) {
    // The number of children is logged to show that the handler can still use them: two means none
    // has been freed yet.
    log()->push_back(std::string("OnDestroy, children ") + std::to_string(ComponentCount()));
  }
  // Static because a module created through its class reference receives nothing but the owner, so
  // a log cannot be passed in. The tests share it and have to clear it before use.
  static Log* log() {
    static Log instance;
    return &instance;
  }

  TProbe* query;
  TProbe* connection;
  // Starts as true so that false in the test proves both that the handler ran and that loading was
  // over by then.
  bool createdWhileLoading = true;

 protected:
  void Loaded() override {
    TDataModule::Loaded();
    log()->push_back("loaded module");
  }
};

TEST(DataModule, ChildrenLoadedThenOnCreateThenOnDestroyBeforeChildrenGo) {
  Log& log = *TLogModule::log();
  log.clear();
  TProbe application(nullptr);
  // By the time Create returns, Loaded has run for the module and its children and OnCreate has
  // fired, all of which the next line checks.
  auto* dm = rtl::Create<TLogModule>(&application);
  EXPECT_EQ(log, (Log{"loaded module", "loaded query", "loaded connection", "OnCreate self"}));
  EXPECT_FALSE(dm->createdWhileLoading);
  EXPECT_FALSE(IsLoading());
  EXPECT_EQ(dm->FindComponent(u"query1"), dm->query);

  std::vector<TComponent*> children;
  // A small object to receive the callback: the procedure type binds a method to an instance, here
  // one that appends to the vector.
  struct Collector {
    std::vector<TComponent*>* out;
    void Add(TComponent* c) { out->push_back(c); }
  } collector{&children};
  dm->GetChildren(TGetChildProc::bind<&Collector::Add>(&collector), dm);
  // Both children are handed out in creation order, including connection, which has no name.
  EXPECT_EQ(children, (std::vector<TComponent*>{dm->query, dm->connection}));

  log.clear();
  dm->Free();
  // OnDestroy comes first with both children alive; then they go last first, as with any owner.
  EXPECT_EQ(log, (Log{"OnDestroy, children 2", "destroy connection", "destroy query"}));
  EXPECT_EQ(application.ComponentCount(), 0);
}

TEST(DataModule, CreatedThroughItsClassAndFreedByItsOwner) {
  Log& log = *TLogModule::log();
  log.clear();
  // FindClass looks the class up by name, so it must be registered first. It is taken out again at
  // the end to leave the registry as it was for other tests.
  RegisterClass(TLogModule::classInfo());
  ClassRef<TDataModule> cls = FindClass(u"TLogModule");
  {
    TProbe application(nullptr);
    TDataModule* dm = cls.Create(&application);
    EXPECT_EQ(dm->ClassName(), u"TLogModule");
    EXPECT_EQ(log.back(), "OnCreate self");
    // Cleared inside the scope, so that what remains after it is only what the owner's destruction
    // caused.
    log.clear();
  }
  EXPECT_EQ(log, (Log{"OnDestroy, children 2", "destroy connection", "destroy query"}));
  UnRegisterClass(TLogModule::classInfo());
}

TEST(DataModule, EventsArePublished) {
  TProbe application(nullptr);
  auto* dm = rtl::Create<TDataModule>(&application);
  EXPECT_EQ(GetPropList(dm, tkMethods).size(), 2u);
  // An event with no handler counts as having its default value.
  EXPECT_TRUE(IsDefaultPropValue(dm, GetPropInfo(dm, u"OnCreate")));
}

// --- collections -------------------------------------------------------------------------

class TValueItem : public TCollectionItem {
  RTL_CLASS(TValueItem, TCollectionItem)

 public:
  using TCollectionItem::TCollectionItem;
  int value = 0;
  void Assign(TPersistent* source) override {
    if (auto* other = dynamic_cast<TValueItem*>(source)) {
      value = other->value;
      // False reports a change to this item alone and not to the whole collection, so Update
      // receives the item. Tests that write value directly skip this on purpose and cause no
      // update.
      Changed(false);
      return;
    }
    TCollectionItem::Assign(source);
  }
  void SetValue(int v) {
    value = v;
    Changed(false);
  }
};

class TRecordingCollection : public TOwnedCollection {
 public:
  TRecordingCollection(TPersistent* owner, Log* log)
      : TOwnedCollection(owner, TValueItem::classInfo()), log_(log) {}
  ~TRecordingCollection() override { log_ = nullptr; }
  // The cast holds because the collection was constructed with TValueItem as its item class.
  TValueItem* item(int i) const { return static_cast<TValueItem*>(Items(i)); }
  std::vector<int> values() const {
    std::vector<int> r;
    for (int i = 0; i < Count(); ++i) r.push_back(item(i)->value);
    return r;
  }

 protected:
  // A null item means that the collection as a whole changed, as when items are added, removed or
  // moved.
  void Update(TCollectionItem* item) override {
    if (log_) log_->push_back(item ? "update item " + std::to_string(item->ID()) : "update all");
  }
  void Notify(TCollectionItem* item, TCollectionNotification action) override {
    // Indexed by the enum's value, so the order of these words must match the order of
    // TCollectionNotification.
    static const char* names[] = {"added", "extracting", "deleting"};
    if (log_) log_->push_back(std::string(names[static_cast<int>(action)]) + " " + std::to_string(item->ID()));
  }

 private:
  Log* log_;
};

class TGridOwner : public TComponent {
  RTL_CLASS(TGridOwner, TComponent)

 public:
  explicit TGridOwner(TComponent* owner, Log* log = nullptr)
      : TComponent(owner), columns_(this, log) {}
  // Publishing the collection also gives it its name: the path "Grid.Columns" is built from this
  // property.
  static void Published(PropTable<TGridOwner>& p) { p.Object("Columns", &TGridOwner::Columns); }
  TRecordingCollection* Columns() { return &columns_; }

 private:
  // Held by value, so it is destroyed before the TComponent part of its owner.
  TRecordingCollection columns_;
};

TEST(Collection, AddDeleteNotifyAndUpdate) {
  Log log;
  TGridOwner grid(nullptr, &log);
  TRecordingCollection& c = *grid.Columns();
  c.Add();
  c.Add();
  EXPECT_EQ(log, (Log{"added 0", "update all", "added 1", "update all"}));
  log.clear();
  c.item(1)->SetValue(5);
  EXPECT_EQ(log, (Log{"update item 1"}));
  log.clear();
  c.Delete(0);
  // Delete announces the deletion first and then the extraction that every departure from the list
  // brings; the update follows when the list is settled.
  EXPECT_EQ(log, (Log{"deleting 0", "extracting 0", "update all"}));
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Items(0)->Collection(), &c);
}

TEST(Collection, UpdateRunsOnceAtTheOutermostEnd) {
  Log log;
  TGridOwner grid(nullptr, &log);
  TRecordingCollection& c = *grid.Columns();
  c.BeginUpdate();
  c.BeginUpdate();
  c.Add();
  // The new item, ID 1, moves to the front, so the order of IDs is now 1, 0.
  c.Add()->SetIndex(0);
  static_cast<TValueItem*>(c.Items(0))->SetValue(3);
  c.EndUpdate();
  // The notices about items are not held back by the bracket; only Update is.
  EXPECT_EQ(log, (Log{"added 0", "added 1"}));
  c.EndUpdate();
  EXPECT_EQ(log, (Log{"added 0", "added 1", "update all"}));
  EXPECT_EQ(c.UpdateCount(), 0);

  log.clear();
  c.Clear();
  // Clear takes items from the end: with the order 1, 0 the last one is ID 0. It reports only the
  // extraction and closes with a single update.
  EXPECT_EQ(log, (Log{"extracting 0", "extracting 1", "update all"}));
}

TEST(Collection, IndexMovesAndInsert) {
  // The target is the index the item has afterwards, not a gap in the old order: moving 1 to 2 in
  // 0, 1, 2, 3 gives 0, 2, 1, 3.
  struct Case {
    int from, to;
    std::vector<int> expected;
  } cases[] = {
      {0, 3, {1, 2, 3, 0}}, {3, 0, {3, 0, 1, 2}}, {1, 2, {0, 2, 1, 3}}, {2, 2, {0, 1, 2, 3}},
  };
  for (const Case& m : cases) {
    TGridOwner grid(nullptr);
    TRecordingCollection& c = *grid.Columns();
    for (int i = 0; i < 4; ++i) static_cast<TValueItem*>(c.Add())->value = i;
    c.Items(m.from)->SetIndex(m.to);
    EXPECT_EQ(c.values(), m.expected) << m.from << "->" << m.to;
    EXPECT_EQ(c.Items(m.to)->Index(), m.to);
  }

  TGridOwner grid(nullptr);
  TRecordingCollection& c = *grid.Columns();
  for (int i = 0; i < 3; ++i) static_cast<TValueItem*>(c.Add())->value = i;
  static_cast<TValueItem*>(c.Insert(1))->value = 9;
  EXPECT_EQ(c.values(), (std::vector<int>{0, 9, 1, 2}));
  // The ID comes from the running counter and not from the position: IDs 0, 1 and 2 were given out
  // before.
  EXPECT_EQ(c.Items(1)->ID(), 3);
  EXPECT_EQ(c.NextID(), 4);
  EXPECT_EQ(c.FindItemID(3), c.Items(1));
  EXPECT_EQ(c.FindItemID(42), nullptr);

  // Four items, so 0 to 3 are valid for reading and moving, while Insert also takes 4 to append;
  // hence 5 is its first bad value. Unlike SetComponentIndex, SetIndex raises an error rather than
  // clamping.
  struct Bad {
    std::function<void()> call;
    int index;
  } bad[] = {
      {[&] { c.Items(4); }, 4},
      {[&] { c.Items(0)->SetIndex(-1); }, -1},
      {[&] { c.Insert(5); }, 5},
      {[&] { c.Delete(7); }, 7},
      {[&] { c.Move(0, 4); }, 4},
  };
  for (const Bad& b : bad) {
    try {
      b.call();
      ADD_FAILURE() << b.index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), u"List index out of bounds (" + S(std::to_string(b.index)) + u")");
    }
  }
  // None of the refused calls may have changed anything before it raised.
  EXPECT_EQ(c.values(), (std::vector<int>{0, 9, 1, 2}));
}

TEST(Collection, IndexesStayTrueThroughEveryChangeOfOrder) {
  // A model of the order beside two collections; every item's index checked
  // after each step, whether or not it was asked for since the last change.
  TGridOwner grid(nullptr), other(nullptr);
  TRecordingCollection& c = *grid.Columns();
  TRecordingCollection& d = *other.Columns();
  std::vector<TCollectionItem*> model, otherModel;
  // Used directly with a remainder, without a distribution: the standard fixes this engine's
  // output, so a given seed produces the same steps everywhere.
  std::mt19937 random(76);
  for (int step = 0; step < 600; ++step) {
    const unsigned op = random() % 7;
    const int count = static_cast<int>(model.size());
    // With fewer than two items an addition is forced, so the removing steps below find something
    // to pick and leave at least one behind.
    if (op <= 1 || count < 2) {
      model.push_back(c.Add());
    } else if (op == 2) {
      // One more than the count, because inserting at the end is allowed.
      const int at = static_cast<int>(random() % (count + 1));
      model.insert(model.begin() + at, c.Insert(at));
    } else if (op == 3) {
      const int at = static_cast<int>(random() % count);
      c.Delete(at);
      model.erase(model.begin() + at);
    } else if (op == 4) {
      const int from = static_cast<int>(random() % count), to = static_cast<int>(random() % count);
      TCollectionItem* moved = model[static_cast<size_t>(from)];
      c.Move(from, to);
      model.erase(model.begin() + from);
      // Inserted after the erase, so to is the final index, which is what Move means by it.
      model.insert(model.begin() + to, moved);
    } else if (op == 5) {
      const int at = static_cast<int>(random() % count);
      TCollectionItem* moved = model[static_cast<size_t>(at)];
      moved->SetCollection(&d);
      model.erase(model.begin() + at);
      otherModel.push_back(moved);
      // The moved item goes to the end of the other collection, and its index is asked for at
      // once, before any later change.
      EXPECT_EQ(moved->Index(), static_cast<int>(otherModel.size()) - 1);
    } else {
      // Freed by itself: it leaves its collection.
      const int at = static_cast<int>(random() % count);
      model[static_cast<size_t>(at)]->Free();
      model.erase(model.begin() + at);
    }
    if (step % 3 == 0) continue;  // some changes pile up before the next question
    ASSERT_EQ(c.Count(), static_cast<int>(model.size())) << "step " << step;
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(model[i]->Index(), static_cast<int>(i)) << "step " << step;
    for (size_t i = 0; i < otherModel.size(); ++i)
      ASSERT_EQ(otherModel[i]->Index(), static_cast<int>(i)) << "step " << step;
  }
  // The last removal always left at least one item, so the model is not empty here.
  TCollectionItem* loose = model.back();
  // With no collection the item has no owner left either, so the test has to free it.
  loose->SetCollection(nullptr);
  EXPECT_EQ(loose->Index(), -1);
  loose->Free();
}

TEST(Collection, AssignCopiesItemsAndIdsContinue) {
  TGridOwner a(nullptr), b(nullptr);
  for (int v : {4, 5}) static_cast<TValueItem*>(a.Columns()->Add())->value = v;
  b.Columns()->Add();
  b.Columns()->Assign(a.Columns());
  EXPECT_EQ(b.Columns()->values(), (std::vector<int>{4, 5}));
  // The item b had before the assignment used ID 0; it is replaced, and the copies get 1 and 2.
  EXPECT_EQ(b.Columns()->Items(0)->ID(), 1);  // IDs are never reused

  TColorBox box;
  EXPECT_THROW(b.Columns()->Assign(&box), EConvertError);
  b.Columns()->ClearAndResetID();
  // ClearAndResetID is what starts the numbering again from 0; the assignment above did not.
  EXPECT_EQ(b.Columns()->Add()->ID(), 0);
}

TEST(Collection, NamePathsFollowTheOwningProperty) {
  TProbe form(nullptr);
  form.SetName(u"Form1");
  auto* grid = new TGridOwner(&form);
  grid->SetName(u"Grid");
  grid->Columns()->Add();
  grid->Columns()->Add();
  EXPECT_EQ(grid->Columns()->GetNamePath(), u"Grid.Columns");
  EXPECT_EQ(grid->Columns()->Items(1)->GetNamePath(), u"Grid.Columns[1]");
  EXPECT_EQ(grid->Columns()->Items(1)->GetOwner(), grid->Columns());

  // Without an owner there is no property to name it after, so the path falls back to the class
  // name.
  TCollection loose(TValueItem::classInfo());
  loose.Add();
  EXPECT_EQ(loose.GetNamePath(), u"TCollection");
  EXPECT_EQ(loose.Items(0)->GetNamePath(), u"TCollection[0]");
  EXPECT_EQ(loose.Items(0)->DisplayName(), u"TValueItem");
}

TEST(Collection, ItemsMoveBetweenCollectionsOfTheirClass) {
  Log logA, logB;
  TGridOwner a(nullptr, &logA), b(nullptr, &logB);
  TCollectionItem* item = a.Columns()->Add();
  logA.clear();
  item->SetCollection(b.Columns());
  EXPECT_EQ(a.Columns()->Count(), 0);
  EXPECT_EQ(b.Columns()->Items(0), item);
  // Extracted but not "deleting": the item leaves the collection and lives on in the other.
  EXPECT_EQ(logA, (Log{"extracting 0", "update all"}));

  class TOtherItem : public TCollectionItem {
    RTL_CLASS(TOtherItem, TCollectionItem)

   public:
    using TCollectionItem::TCollectionItem;
  };
  // It lives on the stack, so the refusal must come before the collection takes it in; otherwise
  // the collection would later free an object that was not allocated with new.
  TOtherItem stranger(nullptr);
  EXPECT_THROW(stranger.SetCollection(a.Columns()), EListError);
  EXPECT_EQ(a.Columns()->Count(), 0);

  item->Free();  // leaves its collection
  EXPECT_EQ(b.Columns()->Count(), 0);
}

// An Update that reads its items as their own class meets every item whole:
// an added item is told once it is complete, not from its base constructor.
class TCheckingCollection : public TCollection {
 public:
  TCheckingCollection() : TCollection(TValueItem::classInfo()) {}
  int updates = 0;
  int halfMade = 0;

 protected:
  void Update(TCollectionItem*) override {
    ++updates;
    for (int i = 0; i < Count(); ++i)
      if (!dynamic_cast<TValueItem*>(Items(i))) ++halfMade;
  }
};

TEST(Collection, UpdateNeverMeetsAHalfMadeItem) {
  TCheckingCollection c;
  for (int i = 0; i < 3; ++i) c.Add();
  c.Insert(1);
  EXPECT_EQ(c.Count(), 4);
  EXPECT_EQ(c.halfMade, 0);
  // One update for each of the four additions is the least expected; the test leaves room for
  // more.
  EXPECT_GE(c.updates, 4);
}

}  // namespace
