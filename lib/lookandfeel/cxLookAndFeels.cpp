/*
 * Keeps a tree of look-and-feel objects in which each one uses its own assigned kind, native style
 * and skin name and takes the rest from its master, ending at one root made by the unit start. A
 * change re-resolves the object's state, then its painter, then tells its listeners, whose own
 * followers repeat the same steps. Controllers hold no settings; they read and write the root,
 * which goes back to its defaults when the last of them leaves. A reference-counted hidden window
 * refreshes the Office11 palette on a system colour change and notifies every look-and-feel. The
 * painters should be registered before the root is made, because its constructor picks a painter
 * at once.
 */
#include "lib/lookandfeel/cxLookAndFeels.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "lib/core/dxOffice11.h"
#include "lib/core/dxSkinsCore.h"
#include "lib/core/dxWinHelpers.h"
#include "lib/lookandfeel/cxLookAndFeelPaintersManager.h"
#include "platform/rtl/filer.h"
#include "platform/ui/forms.h"
#include "platform/ui/utility_window.h"
#include "platform/win/constants.h"
#include "platform/win/window.h"

namespace lookandfeel {

using V = TcxLookAndFeelValue;

// Writing this switch notifies nobody by itself. Each look-and-feel remembers the value it last
// resolved with, and Changed adds the skin name to the changed values when the two differ.
bool cxUseSkins = cxDefaultUseSkins;
// Null until cxLookAndFeelsUnitStart has made the root.
TcxClassSupportsSkinProc ClassSupportsSkinProc = nullptr;

namespace {

struct LookAndFeelsModule {
  TcxLookAndFeel* root = nullptr;  // owned: freed by the module's stop
  // Counts the controllers listed with the root. AddChangeListener raises it, RemoveChangeListener
  // lowers it, and reaching zero resets the root.
  int controllerCount = 0;
};

LookAndFeelsModule& module() {
  static LookAndFeelsModule state;
  return state;
}

// --- the shared palette listener ------------------------------------------------------------------
// One hidden window for every notifier; lives while any notifier does.
class TcxSystemPaletteChangedListener {
 public:
  TcxSystemPaletteChangedListener() {
    // The palette is created before the window, so it exists by the time a colour change can
    // arrive; the destructor takes them down in reverse.
    core::CreateOffice11Colors();
    FWindowHandle = ui::AllocateHWnd(ui::TWndMethod::bind<&TcxSystemPaletteChangedListener::WndProc>(this));
  }
  ~TcxSystemPaletteChangedListener() {
    ui::DeallocateHWnd(FWindowHandle);
    core::ReleaseOffice11Colors();
  }

  void Add(TcxSystemPaletteChangedNotifier* ANotifier) { listOf(ANotifier).push_back(ANotifier); }
  void Remove(TcxSystemPaletteChangedNotifier* ANotifier) {
    auto& list = listOf(ANotifier);
    list.erase(std::remove(list.begin(), list.end(), ANotifier), list.end());
  }

 private:
  // Add and Remove both choose the list here, so a notifier must answer IsPrimary the same way
  // throughout its life.
  std::vector<TcxSystemPaletteChangedNotifier*>& listOf(TcxSystemPaletteChangedNotifier* ANotifier) {
    return ANotifier->IsPrimary() ? FPrimaryNotifierList : FNotifierList;
  }

  // Last registered first; a notifier may free others while it is told, so
  // every step re-checks the list's length.
  static void notify(std::vector<TcxSystemPaletteChangedNotifier*>& AList) {
    // With three notifiers, if the one at index 2 frees itself and another, the length drops to 1:
    // index 1 is skipped and index 0 is still told.
    for (int i = static_cast<int>(AList.size()) - 1; i >= 0; --i)
      if (i < static_cast<int>(AList.size())) AList[i]->DoChanged();
  }

  void WndProc(ui::TMessage& AMessage) {
    if (AMessage.Msg == win::WM_SYSCOLORCHANGE) {
      // The palette is refreshed before anyone is told, so handlers already read the new colours.
      // Primary notifiers come first; the look-and-feels register as ordinary ones and repaint
      // after them.
      core::RefreshOffice11Colors();
      notify(FPrimaryNotifierList);
      notify(FNotifierList);
    }
    // Every message, the colour change included, still gets the default handling, which supplies
    // the result.
    AMessage.Result = win::DefWindowProcW(FWindowHandle, AMessage.Msg, AMessage.WParam, AMessage.LParam);
  }

  std::vector<TcxSystemPaletteChangedNotifier*> FNotifierList;
  std::vector<TcxSystemPaletteChangedNotifier*> FPrimaryNotifierList;
  win::HWND FWindowHandle = nullptr;
};

// The listener lives while its reference count is above zero.
struct PaletteListenerSlot {
  std::unique_ptr<TcxSystemPaletteChangedListener> listener;
  // Number of live notifiers. The listener exists exactly while this is above zero.
  int refCount = 0;
};

PaletteListenerSlot& paletteListener() {
  // Never destroyed: a notifier still alive at exit must not take the
  // window down after the window system has gone.
  static PaletteListenerSlot* slot = new PaletteListenerSlot;
  return *slot;
}

template <class I>
I* listenerAt(const core::TcxObjectList& AList, int AIndex) {
  // Gives null for an object without the interface; the walks over the listeners skip such
  // entries.
  return rtl::Supports<I>(AList.Items(AIndex));
}

}  // namespace

// --- TcxSystemPaletteChangedNotifier ---------------------------------------------------------------
TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool AIsPrimary) : FIsPrimary(AIsPrimary) {
  PaletteListenerSlot& slot = paletteListener();
  // Only the step from 0 to 1 makes the listener, and with it the window and the palette
  // reference; later notifiers share it.
  if (slot.refCount++ == 0) slot.listener = std::make_unique<TcxSystemPaletteChangedListener>();
  slot.listener->Add(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  PaletteListenerSlot& slot = paletteListener();
  // The notifier leaves the list before the count drops, since the last one out destroys the
  // listener that holds the list.
  slot.listener->Remove(this);
  if (--slot.refCount == 0) slot.listener.reset();
}

void TcxSystemPaletteChangedNotifier::DoChanged() {
  if (FOnSystemPaletteChanged) FOnSystemPaletteChanged();
}

// --- TcxLookAndFeel ------------------------------------------------------------------------------
TcxLookAndFeel* RootLookAndFeel() { return module().root; }

// The very first object is built while there is no root: it keeps its default data and registers
// with nobody, and the unit start then marks it as the root. Later objects start as followers of
// the root, so their state is resolved from it before the painter is picked.
TcxLookAndFeel::TcxLookAndFeel(rtl::TPersistent* AOwner)
    : core::TcxInterfacedPersistent(AOwner), FChangeListenerList(std::make_unique<core::TcxObjectList>(false)) {
  FCurrentState = FData;
  FSystemPaletteChangedNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(false);
  FSystemPaletteChangedNotifier->SetOnSystemPaletteChanged(
      TcxSystemPaletteChangedEvent::bind<&TcxLookAndFeel::SystemPaletteChanged>(this));
  if (TcxLookAndFeel* root = RootLookAndFeel()) {
    root->AddChangeListener(this);
    InitializeCurrentState();
  }
  InitializePainter();
}

TcxLookAndFeel::~TcxLookAndFeel() {
  // The notifier goes first, so a system colour change can no longer reach an object that is being
  // taken apart.
  FSystemPaletteChangedNotifier.reset();
  // While this flag is set, Changed returns at once and RemoveChangeListener leaves entries in
  // place. A follower that moves to another master during its call therefore does not shift the
  // indexes below.
  FIsDestruction = true;
  // Removals during this pass wait until the list goes, so the count holds.
  const int count = FChangeListenerList->Count();
  for (int i = 0; i < count; ++i)
    if (auto* listener = listenerAt<IcxLookAndFeelNotificationListener>(*FChangeListenerList, i))
      listener->MasterLookAndFeelDestroying(this);
  FIsDestruction = false;
  // RemoveChangeListener checks for a null list, so a late removal after this point does nothing.
  FChangeListenerList.reset();
  if (TcxLookAndFeel* master = GetMasterLookAndFeel()) master->RemoveChangeListener(this);
  if (FIsRootLookAndFeel) {
    if (module().root == this) module().root = nullptr;
    FIsRootLookAndFeel = false;
  }
}

namespace {
// Shared by the look-and-feel and the controller, so both publish the same names for a kind.
const rtl::EnumInfo& kindNames() {
  static const rtl::EnumInfo info{u"TcxLookAndFeelKind", {u"lfFlat", u"lfStandard", u"lfUltraFlat", u"lfOffice11"}};
  return info;
}
const rtl::EnumInfo& valueNames() {
  static const rtl::EnumInfo info{u"TcxLookAndFeelValue", {u"lfvKind", u"lfvNativeStyle", u"lfvSkinName"}};
  return info;
}
}  // namespace

void TcxLookAndFeel::Published(rtl::PropTable<TcxLookAndFeel>& p) {
  // Not stored, because reading back a stored kind, native style or skin name goes through its
  // setter, which marks the value as assigned.
  p.SetOf("AssignedValues", &TcxLookAndFeel::AssignedValues, &TcxLookAndFeel::SetAssignedValues, valueNames())
      .Stored(false);
  p.Enum("Kind", &TcxLookAndFeel::Kind, &TcxLookAndFeel::SetKind, kindNames()).Stored(&TcxLookAndFeel::IsKindStored);
  p.Bool("NativeStyle", &TcxLookAndFeel::NativeStyle, &TcxLookAndFeel::SetNativeStyle)
      .Stored(&TcxLookAndFeel::IsNativeStyleStored);
  p.Str("SkinName", &TcxLookAndFeel::SkinName, &TcxLookAndFeel::SetSkinName)
      .Stored(&TcxLookAndFeel::IsSkinNameStored);
}

void TcxLookAndFeel::DefineProperties(rtl::TFiler* Filer) {
  // Reading the filer property calls SetSkinName, which marks the name as assigned. An object that
  // was given no skin on purpose thus stays without one instead of taking its master's skin.
  core::TcxInterfacedPersistent::DefineProperties(Filer);
  // An empty published string is never written, so an assigned empty skin
  // name travels under this filer property instead.
  Filer->DefineProperty(
      u"SkinName", [this](rtl::TReader* reader) { SetSkinName(reader->ReadString()); },
      [this](rtl::TWriter* writer) { writer->WriteString(SkinName()); },
      IsSkinNameStored() && SkinName().empty());
}

void TcxLookAndFeel::Assign(rtl::TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookAndFeel*>(Source);
  if (!source) {
    core::TcxInterfacedPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  // The effective values are saved before data, flags and master change, so CheckStateChanges can
  // report the net difference in one notification.
  SaveState();
  FData = source->FData;
  FAssignedValues = source->FAssignedValues;
  TcxLookAndFeel* master = source->GetMasterLookAndFeel();
  // A root master is stored as null, which means "follow the root"; copying from the root itself
  // also ends there. If the source follows this object, its master would be this object, so the
  // current master is kept and only the values are copied.
  if (!FIsRootLookAndFeel && !wouldMakeCycle(master)) moveToMaster(master == RootLookAndFeel() ? nullptr : master);
  CheckStateChanges();
}

void TcxLookAndFeel::AddChangeListener(rtl::TPersistent* AListener) {
  auto* listener = rtl::Supports<IcxLookAndFeelNotificationListener>(AListener);
  if (!listener) return;
  const bool isController = dynamic_cast<TcxLookAndFeelController*>(listener->GetObject()) != nullptr;
  // Only the root takes controllers, because their count decides when the root is reset.
  if (isController && !FIsRootLookAndFeel) return;
  // A repeated registration is ignored, which keeps one call per change and a correct controller
  // count.
  if (FChangeListenerList->IndexOf(AListener) >= 0) return;
  FChangeListenerList->Add(AListener);
  if (isController) ++module().controllerCount;
}

void TcxLookAndFeel::RemoveChangeListener(rtl::TPersistent* AListener) {
  auto* listener = rtl::Supports<IcxLookAndFeelNotificationListener>(AListener);
  if (!listener || !FChangeListenerList || FChangeListenerList->IndexOf(AListener) < 0) return;
  // During destruction the entry stays but a controller still lowers the count.
  if (!FIsDestruction) FChangeListenerList->Remove(AListener);
  if (FIsRootLookAndFeel && dynamic_cast<TcxLookAndFeelController*>(listener->GetObject())) {
    // With two controllers alive, freeing one leaves the settings alone; freeing the second brings
    // the count to 0 and restores the root's defaults.
    if (--module().controllerCount == 0) Reset();
  }
}

// Reports all values as changed even if none differs, for settings kept outside this object such
// as the touch mode.
void TcxLookAndFeel::Refresh() { Changed(LookAndFeelValueAll); }

void TcxLookAndFeel::Reset() {
  if (FIsRootLookAndFeel) {
    // The global switches are restored before the assigned values are dropped, so the Changed call
    // that follows already resolves with the default skin switch.
    core::dxSkinsUseImageSet = core::TdxSkinImageSet{};
    cxUseSkins = cxDefaultUseSkins;
    cxIsTouchModeEnabled = cxDefaultIsTouchModeEnabled;
  }
  SetAssignedValues({});
}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  const TcxLookAndFeelKind before = Kind();
  // The value counts as assigned even when it equals the inherited one. If the master is lfFlat
  // and lfFlat is set here, nobody is notified, but a later change of the master to lfOffice11 no
  // longer reaches this object's kind.
  FAssignedValues.Include(V::lfvKind);
  FData.Kind = Value;
  if (InternalGetKind() != before) Changed({V::lfvKind});
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  const bool before = NativeStyle();
  FAssignedValues.Include(V::lfvNativeStyle);
  FData.NativeStyle = Value;
  if (InternalGetNativeStyle() != before) Changed({V::lfvNativeStyle});
}

void TcxLookAndFeel::SetSkinName(const TdxSkinName& Value) {
  const TdxSkinName before = SkinName();
  FAssignedValues.Include(V::lfvSkinName);
  FData.SkinName = Value;
  if (InternalGetSkinName() != before) Changed({V::lfvSkinName});
}

void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value) {
  if (Value == FAssignedValues) return;
  SaveState();
  // Only the flags change; FData keeps its values. Dropping the kind's flag brings back the
  // inherited kind, and setting the flag again restores the earlier own kind.
  FAssignedValues = Value;
  CheckStateChanges();
}

// Native style wins, then the skin, then the kind. With native style on, FSkinPainter is null, so
// without visual styles the result is the kind's own style.
TcxLookAndFeelStyle TcxLookAndFeel::GetActiveStyle() {
  if (NativeStyle() && core::AreVisualStylesAvailable()) return TcxLookAndFeelStyle::lfsNative;
  if (FSkinPainter) return TcxLookAndFeelStyle::lfsSkin;
  return cxLookAndFeelStyleOf(Kind());
}

TcxLookAndFeel* TcxLookAndFeel::GetMasterLookAndFeel() const {
  if (FIsRootLookAndFeel) return nullptr;
  // A null FMasterLookAndFeel stands for the root. The result is null for the root itself, or
  // while there is no root.
  return FMasterLookAndFeel ? FMasterLookAndFeel : RootLookAndFeel();
}

TcxLookAndFeel* TcxLookAndFeel::inheritedSource() const { return GetMasterLookAndFeel(); }

// If A follows B, making A the master of B walks from A to B and finds this object, so the answer
// is true. A null master gives false.
bool TcxLookAndFeel::wouldMakeCycle(TcxLookAndFeel* AMaster) const {
  // The chain of effective masters ends at the root, whose master is nil;
  // meeting this object on the way means it would follow itself.
  for (const TcxLookAndFeel* m = AMaster; m; m = m->GetMasterLookAndFeel())
    if (m == this) return true;
  return false;
}

void TcxLookAndFeel::moveToMaster(TcxLookAndFeel* AMaster) {
  // Staying with the same master keeps this object's place in its list.
  if (GetMasterLookAndFeel() == (AMaster ? AMaster : RootLookAndFeel())) {
    // The effective master is the same, but null and an explicit root are different stored forms,
    // so the field is still updated.
    FMasterLookAndFeel = AMaster;
    return;
  }
  // The old master must be left before the field changes, because GetMasterLookAndFeel reads that
  // field.
  if (TcxLookAndFeel* current = GetMasterLookAndFeel()) current->RemoveChangeListener(this);
  FMasterLookAndFeel = AMaster;
  if (TcxLookAndFeel* next = GetMasterLookAndFeel()) next->AddChangeListener(this);
}

void TcxLookAndFeel::SetMasterLookAndFeel(TcxLookAndFeel* Value) {
  if (FIsRootLookAndFeel || Value == this || Value == GetMasterLookAndFeel()) return;
  if (wouldMakeCycle(Value)) return;
  // Inherited values change with the master, so they are saved while the old master still supplies
  // them.
  SaveState();
  moveToMaster(Value);
  CheckStateChanges();
}

TcxCustomLookAndFeelPainter* TcxLookAndFeel::GetAvailablePainter(core::TdxThemedObjectType ANeededThemedObjectType) {
  return GetAvailablePainter(core::TdxThemedObjectTypes{ANeededThemedObjectType});
}

TcxCustomLookAndFeelPainter* TcxLookAndFeel::GetAvailablePainter(core::TdxThemedObjectTypes ANeededThemedObjectTypes) {
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPaintersManager();
  if (!manager) return nullptr;
  // Asks for visual styles for just the needed element types, so one object can give different
  // painters for different elements.
  if (NativeStyle() && core::AreVisualStylesAvailable(ANeededThemedObjectTypes))
    return manager->GetPainter(TcxLookAndFeelStyle::lfsNative);
  if (FSkinPainter) return FSkinPainter;
  return manager->GetPainter(GetActiveStyle());
}

TcxCustomLookAndFeelPainter* TcxLookAndFeel::GetSkinPainter(const TdxSkinName& ASkinName) {
  if (!cxUseSkins || ASkinName.empty()) return nullptr;
  TcxLookAndFeelPaintersManager* manager = cxLookAndFeelPaintersManager();
  return manager ? manager->GetPainter(ASkinName) : nullptr;
}

void TcxLookAndFeel::InitializeCurrentState() {
  FCurrentState.Kind = InternalGetKind();
  FCurrentState.NativeStyle = InternalGetNativeStyle();
  FCurrentState.SkinName = InternalGetSkinName();
  FCurrentState.UseSkins = cxUseSkins;
  // Relies on the native style resolved above: a native look-and-feel holds no skin painter, and
  // the painter choice depends on that.
  FSkinPainter = FCurrentState.NativeStyle ? nullptr : InternalGetSkinPainter();
}

// Must follow InitializeCurrentState, since the choice reads FSkinPainter.
void TcxLookAndFeel::InitializePainter() { FPainter = GetAvailablePainter({}); }

TcxLookAndFeelKind TcxLookAndFeel::InternalGetKind() {
  // The own assigned value comes first, then the built-in default for the root, then the master's
  // value; the other two values are resolved in the same order.
  if (FAssignedValues.contains(V::lfvKind)) return FData.Kind;
  if (FIsRootLookAndFeel) return cxDefaultLookAndFeelKind;
  const TcxLookAndFeel* source = inheritedSource();
  return source ? source->Kind() : cxDefaultLookAndFeelKind;
}

bool TcxLookAndFeel::InternalGetNativeStyle() {
  if (FAssignedValues.contains(V::lfvNativeStyle)) return FData.NativeStyle;
  if (FIsRootLookAndFeel) return cxDefaultLookAndFeelNativeStyle;
  const TcxLookAndFeel* source = inheritedSource();
  return source ? source->NativeStyle() : cxDefaultLookAndFeelNativeStyle;
}

TdxSkinName TcxLookAndFeel::InternalGetSkinName() {
  if (FAssignedValues.contains(V::lfvSkinName)) return FData.SkinName;
  if (FIsRootLookAndFeel) return cxDefaultLookAndFeelSkinName;
  const TcxLookAndFeel* source = inheritedSource();
  return source ? source->SkinName() : TdxSkinName(cxDefaultLookAndFeelSkinName);
}

TcxCustomLookAndFeelPainter* TcxLookAndFeel::InternalGetSkinPainter() {
  if (FAssignedValues.contains(V::lfvSkinName)) return GetSkinPainter(FData.SkinName);
  if (FIsRootLookAndFeel) return nullptr;
  TcxLookAndFeel* source = inheritedSource();
  // Looks the painter up by the master's skin name rather than taking its FSkinPainter, which is
  // null while the master is native. A follower with native style switched off thus still gets the
  // skin.
  return source ? source->GetSkinPainter(source->SkinName()) : nullptr;
}

// Reported as a native-style change so that Changed does not stop on an empty set and the painter
// is picked again. Each object has its own notifier, so a follower with an assigned native style
// hears of it too.
void TcxLookAndFeel::SystemPaletteChanged() { Changed({V::lfvNativeStyle}); }

void TcxLookAndFeel::Changed(TcxLookAndFeelValues AChangedValues) {
  if (FIsDestruction) return;
  if (FCurrentState.UseSkins != cxUseSkins) AChangedValues.Include(V::lfvSkinName);
  if (AChangedValues.empty()) return;
  // State and painter are renewed before anyone is told, so listeners and the OnChanged handler
  // already see the new painter. Followers are updated before this object's own event fires.
  InitializeCurrentState();
  InitializePainter();
  DoMasterLookAndFeelChanged(AChangedValues);
  if (FOnChanged) FOnChanged(this, AChangedValues);
}

// There is a single saved state, so each SaveState must be followed by its CheckStateChanges
// before another SaveState runs.
void TcxLookAndFeel::SaveState() {
  FPrevState.Kind = Kind();
  FPrevState.NativeStyle = NativeStyle();
  FPrevState.SkinName = SkinName();
}

void TcxLookAndFeel::CheckStateChanges() {
  TcxLookAndFeelValues changed;
  if (InternalGetKind() != FPrevState.Kind) changed.Include(V::lfvKind);
  if (InternalGetNativeStyle() != FPrevState.NativeStyle) changed.Include(V::lfvNativeStyle);
  if (InternalGetSkinName() != FPrevState.SkinName) changed.Include(V::lfvSkinName);
  // Called even with an empty set, because Changed may still add the skin name when cxUseSkins has
  // been switched.
  Changed(changed);
}

void TcxLookAndFeel::DoMasterLookAndFeelChanged(TcxLookAndFeelValues AChangedValues) {
  core::TcxObjectList& list = *FChangeListenerList;
  // Begin and end visit the listeners there were before the pass; one that
  // leaves meanwhile shortens the walk instead of being read past the end.
  const int beginCount = list.Count();
  for (int i = 0; i < beginCount && i < list.Count(); ++i)
    if (auto* listener = listenerAt<IcxLookAndFeelNotificationListener2>(list, i))
      listener->MasterLookAndFeelBeginChange();
  // A listener that leaves during its call moves the next one into its
  // place: the walk stays on that index so nobody is skipped.
  int i = 0;
  while (i < list.Count()) {
    // With listeners A, B and C, if B leaves during its call the count falls from 3 to 2, the
    // index stays at 1 and C is called next.
    const int count = list.Count();
    if (auto* listener = listenerAt<IcxLookAndFeelNotificationListener>(list, i))
      listener->MasterLookAndFeelChanged(this, AChangedValues);
    if (list.Count() == count) ++i;
  }
  const int endCount = list.Count();
  for (int j = 0; j < endCount && j < list.Count(); ++j)
    if (auto* listener = listenerAt<IcxLookAndFeelNotificationListener2>(list, j))
      listener->MasterLookAndFeelEndChange();
}

void TcxLookAndFeel::MasterLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues AChangedValues) {
  // Values assigned here hide the master's. If the master reports kind and skin name and the kind
  // is assigned here, only the skin name is passed on.
  Changed(AChangedValues - FAssignedValues);
}

// Falls back to the root. The dying master must still answer for its values here, since they are
// saved for the comparison; its destructor makes this call before its members go.
void TcxLookAndFeel::MasterLookAndFeelDestroying(TcxLookAndFeel*) { SetMasterLookAndFeel(nullptr); }

void TcxLookAndFeel::MasterLookAndFeelBeginChange() { core::dxCallNotify(FOnMasterBeginChange, this); }

void TcxLookAndFeel::MasterLookAndFeelEndChange() { core::dxCallNotify(FOnMasterEndChange, this); }

// --- TcxLookAndFeelController ----------------------------------------------------------------------
TcxLookAndFeelController::TcxLookAndFeelController(rtl::TComponent* AOwner) : core::TcxCustomComponent(AOwner) {
  // Registering raises the controller count. Without a root the controller joins nothing and its
  // getters give the defaults.
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->AddChangeListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
  // Leaving as the last controller resets the root. The null check covers a controller that
  // outlives the unit's stop.
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->RemoveChangeListener(this);
}

void TcxLookAndFeelController::Published(rtl::PropTable<TcxLookAndFeelController>& p) {
  p.Enum("Kind", &TcxLookAndFeelController::Kind, &TcxLookAndFeelController::SetKind, kindNames())
      .Default(static_cast<int>(cxDefaultLookAndFeelKind));
  p.Bool("NativeStyle", &TcxLookAndFeelController::NativeStyle, &TcxLookAndFeelController::SetNativeStyle)
      .Default(cxDefaultLookAndFeelNativeStyle);
  p.Str("SkinName", &TcxLookAndFeelController::SkinName, &TcxLookAndFeelController::SetSkinName)
      .Stored(&TcxLookAndFeelController::IsSkinNameStored);
  p.Bool("TouchMode", &TcxLookAndFeelController::TouchMode, &TcxLookAndFeelController::SetTouchMode)
      .Default(cxDefaultIsTouchModeEnabled);
}

// All controllers read the root, so they always show the same values, and setting one through any
// controller changes it for all.
TcxLookAndFeelKind TcxLookAndFeelController::Kind() const {
  TcxLookAndFeel* root = RootLookAndFeel();
  return root ? root->Kind() : cxDefaultLookAndFeelKind;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value) {
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->SetKind(Value);
}

bool TcxLookAndFeelController::NativeStyle() const {
  TcxLookAndFeel* root = RootLookAndFeel();
  return root ? root->NativeStyle() : cxDefaultLookAndFeelNativeStyle;
}

void TcxLookAndFeelController::SetNativeStyle(bool Value) {
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->SetNativeStyle(Value);
}

TdxSkinName TcxLookAndFeelController::SkinName() const {
  TcxLookAndFeel* root = RootLookAndFeel();
  return root ? root->SkinName() : TdxSkinName(cxDefaultLookAndFeelSkinName);
}

void TcxLookAndFeelController::SetSkinName(const TdxSkinName& Value) {
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->SetSkinName(Value);
}

void TcxLookAndFeelController::SetTouchMode(bool Value) {
  if (Value == cxIsTouchModeEnabled) return;
  cxIsTouchModeEnabled = Value;
  // The touch mode is a global and not part of any look-and-feel's state, so comparing values
  // would find no change; Refresh forces the notification.
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->Refresh();
}

void TcxLookAndFeelController::MasterLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  // The controller's published values are the root's, so a change made elsewhere also changes what
  // its form would save.
  core::SetDesignerModified(this);
}

void TcxLookAndFeelController::MasterLookAndFeelDestroying(TcxLookAndFeel*) { core::SetDesignerModified(this); }

void TcxLookAndFeelController::Reset() {
  if (TcxLookAndFeel* root = RootLookAndFeel()) root->Reset();
}

int LookAndFeelControllerCount() { return module().controllerCount; }

bool ClassSupportsSkinHandler(rtl::TPersistent* AObject) {
  // The newer interface is asked first because it lets an object refuse skins; with the older one,
  // having the interface is enough.
  if (auto* support2 = rtl::Supports<IdxSkinSupport2>(AObject)) return support2->IsSkinnable();
  return rtl::Supports<IdxSkinSupport>(AObject) != nullptr;
}

// --- the module ----------------------------------------------------------------------------------
void cxLookAndFeelsUnitStart() {
  LookAndFeelsModule& m = module();
  // A form's look-and-feel controller is read with the form's classes.
  rtl::GroupDescendentsWith(TcxLookAndFeelController::classInfo(), ui::TForm::classInfo());
  if (m.root) return;
  // Built while the module has no root, so it does not try to follow itself. It is marked before
  // it is published in m.root: unmarked, GetMasterLookAndFeel would return the object itself and
  // the walk in wouldMakeCycle might never end.
  auto* root = new TcxLookAndFeel(nullptr);  // freed by the stop
  root->MarkAsRoot(TcxLookAndFeel::RootKey());
  m.root = root;
  ClassSupportsSkinProc = &ClassSupportsSkinHandler;
}

void cxLookAndFeelsUnitStop() {
  LookAndFeelsModule& m = module();
  TcxLookAndFeel* root = m.root;
  if (!root) return;
  // The root stays reachable while it tells its listeners that it goes;
  // its destructor clears the reference last.
  root->Free();
  m.root = nullptr;
  // Controllers still alive do not unregister when the root goes, and later find no root to leave,
  // so the count is cleared here for a following start.
  m.controllerCount = 0;
}

}  // namespace lookandfeel
