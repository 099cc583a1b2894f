// Repository items shared by editor controls: listeners, names, freeing,
// the events of both properties objects, and the registry of editor kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/editors/cxCustomEdit.h"
#include "tests/editors/edit_control_support.h"

namespace editorstest {
namespace {

// Checks how one shared repository item serves several editor controls, from its creation inside a
// repository to the moment either of them is freed. Two item kinds drive the tests: one overrides
// the properties factory so that tiny edits can use it, the other keeps the base behaviour and is
// there to be named and refused. Notices from an item are gathered as strings in a log, so a
// single comparison checks both their number and their order. A control linked to an item works on
// the item's properties instead of its own, and the later tests follow that switch in both
// directions.
class TcxEditRepositoryTinyItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryTinyItem, editors::TcxEditRepositoryItem)

 public:
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override {
    return rtl::Create<TTinyEditProperties>(this);
  }
};

class TcxEditRepositoryPlainItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositoryPlainItem, editors::TcxEditRepositoryItem)

 public:
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
};

// Both listeners write to one log they do not own, so the order between them shows up. The log
// must outlive them.
struct RepositoryListenerLog : editors::IcxEditRepositoryItemListener {
  RepositoryListenerLog(std::vector<std::string>* ALog, std::string AName) : log(ALog), name(std::move(AName)) {}
  void ItemRemoved(editors::TcxEditRepositoryItem*) override { log->push_back(name + " removed"); }
  void PropertiesChanged(editors::TcxEditRepositoryItem*) override { log->push_back(name + " changed"); }
  std::vector<std::string>* log;
  std::string name;
};

TEST_F(EditControlTest, RepositoryItemTellsItsListenersLastFirstOncePerBracket) {
  Owned<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  auto* item = repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryTinyItem>);
  std::vector<std::string> log;
  RepositoryListenerLog a(&log, "a"), b(&log, "b");
  item->AddListener(&a);
  item->AddListener(&b);
  // Adding a listener a second time has no effect: the count stays at 2, and a is told once below,
  // not twice.
  item->AddListener(&a);
  EXPECT_EQ(item->ListenerCount(), 2);
  item->Properties()->BeginUpdate();
  // ImmediatePost goes true, false, true, false, true, and Changed is called on every pass
  // besides. All of it falls between BeginUpdate and EndUpdate, so each listener hears one notice.
  for (int i = 0; i < 5; ++i) item->Properties()->SetImmediatePost(i % 2 == 0), item->Properties()->Changed();
  item->Properties()->EndUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"b changed", "a changed"}));
  log.clear();
  // The item is deleted while a and b still exist. Locals are destroyed in reverse order, so
  // leaving it to the repository would send the removal notice to listeners that are already gone.
  delete item;
  EXPECT_EQ(log, (std::vector<std::string>{"b removed", "a removed"}));
  EXPECT_EQ(repository->Count(), 0) << "the item leaves its repository";
}

TEST_F(EditControlTest, RepositoryItemBaseName) {
  Owned<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  repository->SetName(u"Repo");
  auto* tiny = repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryTinyItem>);
  // The base name is the repository's name followed by the class name without its leading
  // TcxEditRepository: Repo plus TinyItem here, and plain Item for the base class further down.
  EXPECT_EQ(tiny->GetBaseName(), u"RepoTinyItem");
  Owned<editors::TcxEditRepositoryItem> loose(rtl::Create<TcxEditRepositoryPlainItem>(nullptr));
  EXPECT_EQ(loose->GetBaseName(), u"PlainItem") << "without a repository the name has no prefix";
  Owned<editors::TcxEditRepositoryItem> plain(rtl::Create<editors::TcxEditRepositoryItem>(nullptr));
  EXPECT_EQ(plain->GetBaseName(), u"Item");
  // The refused parent leaves the item usable, as the next call shows by giving it a real
  // repository. The count of 2 is then tiny and plain.
  EXPECT_THROW(plain->SetParentComponent(tiny), rtl::EInvalidCast) << "only a repository parents an item";
  plain->SetParentComponent(repository.get());
  EXPECT_EQ(plain->Repository(), repository.get());
  EXPECT_EQ(repository->Count(), 2);
}

TEST_F(EditControlTest, SharedItemEventsFireAfterTheControlsOwn) {
  Owned<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  auto* item = repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryTinyItem>);
  // The cast holds because this item's CreateEditProperties makes a TTinyEditProperties.
  static_cast<TTinyEditProperties*>(item->Properties())->hasDisplayValue = false;
  TTinyEdit* first = PlaceEdit(10, 10);
  TTinyEdit* second = PlaceEdit(10, 50);
  EditEventLog log;
  log.Hook(first->Properties(), "own ");
  log.Hook(item->Properties(), "item ");
  first->SetRepositoryItem(item);
  second->SetRepositoryItem(item);
  EXPECT_EQ(first->ActiveProperties(), item->Properties());
  // Both edits share the item, yet one write through the first raises each item event once. The
  // order is by event first and by owner second: valueChanged from the control's own properties
  // and then the item's, and only then change from both.
  first->SetEditValue(Variant(1));
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"own valueChanged", "item valueChanged", "own change", "item change"}));
  // The shared object carries the defaults of the control that asked last.
  second->ActiveProperties();
  // Asking for ActiveProperties is not a plain read: it points the shared object at the asking
  // control's provider. Code that needs the defaults of a given control has to ask through that
  // control first.
  EXPECT_EQ(item->Properties()->IDefaultValuesProvider(), second->DataBinding()->IDefaultValuesProvider());
  first->ActiveProperties();
  EXPECT_EQ(item->Properties()->IDefaultValuesProvider(), first->DataBinding()->IDefaultValuesProvider());
}

TEST_F(EditControlTest, FreeingTheRepositoryReturnsControlsToTheirOwnProperties) {
  Owned<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  auto* item = repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryTinyItem>);
  TTinyEdit* edit = PlaceEdit();
  edit->SetRepositoryItem(item);
  EXPECT_EQ(edit->Properties()->IDefaultValuesProvider(), nullptr) << "the own properties give up the provider";
  // Freeing the repository frees the item too, so the edit has to let go of its pointer and take
  // back the provider it gave up above.
  repository.reset();
  EXPECT_EQ(edit->RepositoryItem(), nullptr);
  EXPECT_EQ(edit->ActiveProperties(), edit->Properties());
  EXPECT_EQ(edit->Properties()->IDefaultValuesProvider(), edit->DataBinding()->IDefaultValuesProvider());
  // The own properties' changes reach the control again.
  edit->SetEditValue(Variant(String(u"v")));
  Focus(edit);
  // The flag is raised by hand to serve as a probe: the read-only change clears it only if the
  // notice from the own properties arrives at the control.
  edit->SetModifiedAfterEnter(true);
  edit->Properties()->SetReadOnly(true);
  EXPECT_FALSE(edit->ModifiedAfterEnter()) << "a read-only change reached the control";
}

TEST_F(EditControlTest, AnItemOfAnotherKindIsRefused) {
  Owned<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  auto* plain = repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryPlainItem>);
  auto* tiny = repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryTinyItem>);
  TTinyEdit* edit = PlaceEdit();
  edit->SetRepositoryItem(tiny);
  try {
    // The plain item does not override CreateEditProperties, so it lacks the properties kind that
    // tiny offers. The refusal must come before the link changes, or the edit would lose tiny.
    edit->SetRepositoryItem(plain);
    // FAIL leaves the test at once, so the check after the handler runs only when the error was
    // thrown.
    FAIL() << "accepted";
  } catch (const editors::EcxEditError& e) {
    EXPECT_EQ(e.Message(), u"The repository item is not acceptable");
  }
  EXPECT_EQ(edit->RepositoryItem(), tiny) << "the previous item stays";
}

TEST_F(EditControlTest, NeedAssignRepositoryItemSwapsTheItemsOwnProperties) {
  Owned<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  auto* item = repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryTinyItem>);
  Owned<TTinyEditProperties> column(rtl::Create<TTinyEditProperties>(nullptr));
  Owned<editors::TcxCustomEditProperties> base(rtl::Create<editors::TcxCustomEditProperties>(nullptr));
  editors::TcxCustomEditProperties* current = item->Properties();
  // The third argument is passed by reference and updated. While current is the item's own
  // properties, the call answers true and puts column in its place; the same call again finds
  // column there and answers false.
  EXPECT_TRUE(editors::NeedAssignRepositoryItem(column.get(), item, current));
  EXPECT_EQ(current, column.get());
  EXPECT_FALSE(editors::NeedAssignRepositoryItem(column.get(), item, current)) << "no longer the item's own";
  current = base.get();
  EXPECT_FALSE(editors::NeedAssignRepositoryItem(base.get(), nullptr, current));
}

TEST_F(EditControlTest, RegistryOfEditorKindsIsSortedAndTheDefaultRepositoryLivesUntilTheUnitStops) {
  core::TcxRegisteredClasses* registry = editors::GetRegisteredEditProperties();
  EXPECT_EQ(registry, editors::GetRegisteredEditProperties());
  registry->Register(&TTinyEditProperties::classInfo(), u"TinyEdit|Represents a tiny editor");
  registry->Register(&editors::TcxCustomEditProperties::classInfo(), u"CustomEdit|Represents the base");
  EXPECT_TRUE(registry->Sorted());
  ASSERT_EQ(registry->Count(), 2);
  EXPECT_EQ(registry->FindByClassName(u"TTinyEditProperties"), &TTinyEditProperties::classInfo());
  // The text up to the bar is the description, so TinyEdit comes back without the rest. The index
  // is looked up by class because a sorted registry need not keep the order of registration.
  EXPECT_EQ(registry->Descriptions(registry->GetIndexByClass(&TTinyEditProperties::classInfo())), u"TinyEdit");
  editors::TcxEditRepository* defaults = editors::GetDefaultEditRepository();
  EXPECT_EQ(defaults, editors::GetDefaultEditRepository());
  // With no owner, no other component frees the default repository.
  EXPECT_EQ(defaults->Owner(), nullptr);
}

}  // namespace
}  // namespace editorstest
