/*
 * Keeps shared editor settings in repository items and tells listeners when an item's settings
 * change or the item goes away. An item makes its properties after construction, relays their
 * change event to its listeners, and on destruction notifies them before it leaves its repository.
 * Membership is recorded on both sides, in the item's FRepository and the repository's FItems, and
 * SetRepository keeps the two in step. The default repository and the sorted class registry are
 * made on first request and released by cxEditRepositoryUnitStop.
 */
#include <algorithm>

#include "lib/editors/cxCustomEdit.h"
#include "platform/rtl/filer.h"

namespace editors {

namespace {

TcxEditRepository*& editRepositoryDefault() {
  static TcxEditRepository* repository = nullptr;
  return repository;
}

core::TcxRegisteredClasses*& editRepositoryRegistered() {
  static core::TcxRegisteredClasses* registry = nullptr;
  return registry;
}

}  // namespace

// ---- TcxEditRepositoryItem ------------------------------------------------------------------

TcxEditRepositoryItem::TcxEditRepositoryItem(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

// The properties are made here and not in the constructor, where a virtual call would not reach a
// descendant's override. Until this has run, FProperties is null.
void TcxEditRepositoryItem::AfterConstruction() {
  rtl::TComponent::AfterConstruction();
  FProperties.reset(CreateEditProperties());
  FProperties->OnPropertiesChanged = rtl::TNotifyEvent::bind<&TcxEditRepositoryItem::PropertiesChanged>(this);
}

TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  // Each listener is taken off the list before it is told, so the loop ends whatever the listener
  // does, and its own RemoveListener call finds nothing to erase. The properties still exist while
  // listeners are told.
  while (!FListenerList.empty()) {
    IcxEditRepositoryItemListener* listener = FListenerList.back();
    FListenerList.pop_back();
    listener->ItemRemoved(this);
  }
  SetRepository(nullptr);
  FProperties.reset();
}

void TcxEditRepositoryItem::PropertiesChanged(rtl::TObject*) {
  // A copy: a listener may leave while it is told.
  const std::vector<IcxEditRepositoryItemListener*> listeners = FListenerList;
  // The newest listener hears first. The check against the live list skips one that an earlier
  // listener has removed and that may no longer exist.
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
    if (std::find(FListenerList.begin(), FListenerList.end(), *it) != FListenerList.end())
      (*it)->PropertiesChanged(this);
}

void TcxEditRepositoryItem::AddListener(IcxEditRepositoryItemListener* AListener) {
  if (std::find(FListenerList.begin(), FListenerList.end(), AListener) == FListenerList.end())
    FListenerList.push_back(AListener);
}

void TcxEditRepositoryItem::RemoveListener(IcxEditRepositoryItemListener* AListener) {
  FListenerList.erase(std::remove(FListenerList.begin(), FListenerList.end(), AListener), FListenerList.end());
}

bool TcxEditRepositoryItem::ArePropertiesCompatible(const rtl::ClassInfo* APropertiesClass) const {
  return FProperties && APropertiesClass && FProperties->InheritsFrom(APropertiesClass);
}

String TcxEditRepositoryItem::GetBaseName() const {
  // A class named TcxEditRepositoryTextItem in a repository named Repo1 gives Repo1TextItem. A
  // class name without the prefix adds nothing, which leaves the repository's name or an empty
  // string.
  static const String kPrefix = u"TcxEditRepository";
  const String& className = ClassName();
  String result;
  const auto pos = className.find(kPrefix);
  if (pos != String::npos) result = className.substr(pos + kPrefix.size());
  if (FRepository) result = FRepository->Name() + result;
  return result;
}

void TcxEditRepositoryItem::SetRepository(TcxEditRepository* Value) {
  if (FRepository == Value) return;
  if (FRepository) FRepository->RemoveItem(this);
  FRepository = Value;
  if (FRepository) FRepository->AddItem(this);
}

rtl::TComponent* TcxEditRepositoryItem::GetParentComponent() const { return FRepository; }

void TcxEditRepositoryItem::Published(rtl::PropTable<TcxEditRepositoryItem>& p) {
  p.Event("PropertiesEvents", &TcxEditRepositoryItem::PropertiesEvents, &TcxEditRepositoryItem::SetPropertiesEvents);
}

void TcxEditRepositoryItem::SetParentComponent(rtl::TComponent* AParent) {
  // While a form loads, ReadState sets the repository from the reader's parent, so this call is
  // ignored. Later a null parent detaches the item.
  if (ComponentState().contains(rtl::TComponentStateItem::csLoading)) return;
  auto* repository = dynamic_cast<TcxEditRepository*>(AParent);
  if (AParent && !repository) throw rtl::EInvalidCast(u"Invalid class typecast");
  SetRepository(repository);
}

void TcxEditRepositoryItem::ReadState(rtl::TReader* Reader) {
  rtl::TComponent::ReadState(Reader);
  SetRepository(dynamic_cast<TcxEditRepository*>(Reader->Parent()));
}

// ---- TcxEditRepository ---------------------------------------------------------------------------

TcxEditRepository::TcxEditRepository(rtl::TComponent* AOwner) : core::TcxCustomComponent(AOwner) {}

TcxEditRepository::~TcxEditRepository() { Clear(); }

// Free runs the item's destructor, whose SetRepository(nullptr) erases it from FItems; the loop
// relies on that to end.
void TcxEditRepository::Clear() {
  while (!FItems.empty()) FItems.back()->Free();
}

TcxEditRepositoryItem* TcxEditRepository::CreateItem(TcxEditRepositoryItemClass ARepositoryItemClass) {
  return CreateItemEx(ARepositoryItemClass, this);
}

TcxEditRepositoryItem* TcxEditRepository::CreateItemEx(TcxEditRepositoryItemClass ARepositoryItemClass,
                                                       rtl::TComponent* AOwner) {
  TcxEditRepositoryItem* item = ARepositoryItemClass(AOwner);
  item->SetRepository(this);
  return item;
}

int TcxEditRepository::AddItem(TcxEditRepositoryItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it != FItems.end()) return static_cast<int>(it - FItems.begin());
  FItems.push_back(AItem);
  return Count() - 1;
}

void TcxEditRepository::RemoveItem(TcxEditRepositoryItem* AItem) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
}

void TcxEditRepository::GetChildren(rtl::TGetChildProc Proc, rtl::TComponent* Root) {
  // Items may be owned by a component other than the one being walked, so just those owned by Root
  // are reported.
  for (TcxEditRepositoryItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

// ---- registries ------------------------------------------------------------------------------------

TcxEditRepository* GetDefaultEditRepository() {
  TcxEditRepository*& repository = editRepositoryDefault();
  if (!repository) repository = rtl::Create<TcxEditRepository>(nullptr);
  return repository;
}

core::TcxRegisteredClasses* GetRegisteredEditProperties() {
  core::TcxRegisteredClasses*& registry = editRepositoryRegistered();
  if (!registry) {
    registry = new core::TcxRegisteredClasses();
    registry->SetSorted(true);
  }
  return registry;
}

void cxEditRepositoryUnitStop() {
  // Freeing the repository frees its items, which in turn tell their listeners. Both pointers are
  // then cleared, so a later request makes a new object.
  if (editRepositoryDefault()) editRepositoryDefault()->Free();
  editRepositoryDefault() = nullptr;
  delete editRepositoryRegistered();
  editRepositoryRegistered() = nullptr;
}

bool NeedAssignRepositoryItem(TcxCustomEditProperties* AProperties, TcxEditRepositoryItem* AItem,
                              TcxCustomEditProperties*& ACurrentProperties) {
  // True when the current properties are the item's own and their class is, or descends from, that
  // of AProperties. ACurrentProperties is then redirected to AProperties; otherwise it stays as it
  // was.
  const bool result = AProperties && AItem && ACurrentProperties == AItem->Properties() &&
                      AItem->Properties()->InheritsFrom(AProperties->ClassType());
  if (result) ACurrentProperties = AProperties;
  return result;
}

}  // namespace editors
