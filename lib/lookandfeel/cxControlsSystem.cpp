/*
 * Keeps the shared services of the control layer in one state record, makes most of them on demand
 * through accessor functions and frees them at the unit stop. A hooked control or raw window gets
 * one chain of links: a message enters at the last link and travels back as long as each handler
 * calls DefaultProc, down to the first link, which wraps the procedure found at hooking time.
 * Static callbacks carry no object, so they find theirs through the state record or the window
 * map. The form watcher exists only between unit start and stop, and after a stop the other
 * accessors answer null until the next start.
 */
#include "lib/lookandfeel/cxControlsSystem.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "lib/core/dxCore.h"
#include "lib/lookandfeel/cxControls.h"
#include "platform/rtl/threads.h"
#include "platform/ui/controls.h"
#include "platform/win/message_loop.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace lookandfeel {

namespace {

// Owns the services through plain pointers; cxControlsSystemUnitStop is what frees them, in a
// fixed order. The static callbacks BlockProc and WakeMainThread read their object from here
// directly, so that they never create one.
struct UnitState {
  bool finalized = false;
  TdxSystemInfo* systemInfo = nullptr;
  TcxWindowProcController* windowProcController = nullptr;
  TdxMessagesController* messagesController = nullptr;
  core::TcxMessageWindow* messageWindow = nullptr;
  TcxSystemController* systemController = nullptr;
  TdxApplicationActivateWindowHelper* activateWindowHelper = nullptr;
  TdxMouseTrackingShutdown mouseTrackingShutdown = nullptr;
};

// A function-local static is built on the first call, so the record is ready even for code that
// runs during the program's static initialisation.
UnitState& unit() {
  static UnitState state;
  return state;
}

// Creates the service on first use, but not once the stop has begun. While the stop is running, a
// service not yet freed is still answered, because only creation depends on the finalized flag.
template <class T>
T* sharedInstance(T*& slot) {
  if (!slot && !unit().finalized) slot = rtl::Create<T>();
  return slot;
}

// Raw windows hooked by a chain: the one window procedure every one of them
// gets finds its chain here.
std::unordered_map<win::HWND, ui::TWndMethod>& hookedWindows() {
  static std::unordered_map<win::HWND, ui::TWndMethod> map;
  return map;
}

}  // namespace

// --- TdxSystemInfo -----------------------------------------------------------------------
TdxSystemInfo::TdxSystemInfo() {
  UpdateCache(kSettingDropShadow);
  UpdateCache(kSettingNonClientMetrics);
}

// AValue must point to a buffer of the type the query writes, as nothing here checks it. Queries
// without a case of their own, such as SPI_GETDROPSHADOW, go out with size 0.
bool TdxSystemInfo::GetParameter(win::UINT AParameter, void* AValue) {
  win::UINT size = 0;
  switch (AParameter) {
    case win::SPI_GETICONTITLELOGFONT:
      size = 92;
      break;
    case win::SPI_GETNONCLIENTMETRICS:
      // The record is the platform's own, so its size is the one it knows.
      static_cast<win::NONCLIENTMETRICSW*>(AValue)->cbSize = sizeof(win::NONCLIENTMETRICSW);
      break;
    case win::SPI_GETANIMATION:
      static_cast<win::ANIMATIONINFO*>(AValue)->cbSize = sizeof(win::ANIMATIONINFO);
      size = sizeof(win::ANIMATIONINFO);
      break;
    default:
      break;
  }
  return win::SystemParametersInfoW(AParameter, size, AValue, 0) != 0;
}

// AParameter is a change code and not the query code GetParameter takes: 42 arrives here and leads
// to an SPI_GETNONCLIENTMETRICS query. Other codes leave the cache alone.
void TdxSystemInfo::UpdateCache(win::UINT AParameter) {
  if (AParameter == kSettingNonClientMetrics) {
    GetParameter(win::SPI_GETNONCLIENTMETRICS, &FNonClientMetrics);
  } else if (AParameter == kSettingDropShadow) {
    win::BOOL value = 0;
    // A failed query counts as no drop shadow.
    FIsDropShadow = GetParameter(win::SPI_GETDROPSHADOW, &value) && value != 0;
  }
}

void TdxSystemInfo::WndProc(ui::TMessage& Message) {
  // A change named only by its section text (WParam 0) concerns no cached
  // setting and no listener.
  if (Message.Msg == win::WM_SETTINGCHANGE && Message.WParam != 0) {
    const auto parameter = win::UINT(Message.WParam);
    // The cache is refreshed before the listeners hear of the change, so a listener that reads
    // IsDropShadow or NonClientMetrics in Changed gets the new values.
    UpdateCache(parameter);
    NotifyListeners(parameter);
    Message.Result = 0;
    return;
  }
  core::TcxMessageWindow::WndProc(Message);
}

void TdxSystemInfo::NotifyListeners(win::UINT AParameter) {
  // A listener may leave during the notice; the copy keeps the walk valid.
  const std::vector<IdxSystemInfoListener*> listeners = FListeners;
  for (IdxSystemInfoListener* listener : listeners) {
    // The copy may still name a listener that an earlier one has removed and perhaps freed, so
    // each is looked up in the live list before the call. A listener added during the notice is
    // not in the copy and waits for the next one.
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end())
      listener->Changed(AParameter);
  }
}

// Null is ignored, but duplicates are kept: a listener added twice is told twice and needs two
// RemoveListener calls. The list does not own its listeners, so they must leave before they are
// freed.
void TdxSystemInfo::AddListener(IdxSystemInfoListener* AListener) {
  if (AListener) FListeners.push_back(AListener);
}

void TdxSystemInfo::RemoveListener(IdxSystemInfoListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it != FListeners.end()) FListeners.erase(it);
}

bool TdxSystemInfo::IsRemoteSession() const { return win::GetSystemMetrics(win::SM_REMOTESESSION) != 0; }

// --- window-procedure chains -----------------------------------------------------------------
void TcxWindowProcLinkedObject::DefaultProc(ui::TMessage& Message) {
  auto* prev = static_cast<TcxWindowProcLinkedObject*>(Prev());
  if (prev && prev->FWindowProc) prev->FWindowProc(Message);
}

TcxWindowProcLinkedObject* TcxVCLSubclassingHelper::CreateLinkedObject() {
  auto* object = rtl::Create<TcxWindowProcLinkedObject>();
  object->SetTarget(FControl, nullptr);
  return object;
}

void TcxVCLSubclassingHelper::StoreAndReplaceDefaultProc(const ui::TWndMethod& AWndProc) {
  FDefaultWindowProc = FControl->WindowProc();
  FControl->SetWindowProc(AWndProc);
}

void TcxVCLSubclassingHelper::RestoreDefaultProc() {
  // FControl is null after ForgetControl, and then nothing is written into the control being
  // freed.
  if (FControl) FControl->SetWindowProc(FDefaultWindowProc);
}

// Erasing a handle that RestoreDefaultProc has already taken out does nothing; this covers a
// helper freed without that call, whose map entry would otherwise point to a dead list.
TcxWin32SubclassingHelper::~TcxWin32SubclassingHelper() { hookedWindows().erase(FHandle); }

TcxWindowProcLinkedObject* TcxWin32SubclassingHelper::CreateLinkedObject() {
  auto* object = rtl::Create<TcxWindowProcLinkedObject>();
  object->SetTarget(nullptr, FHandle);
  return object;
}

// The platform passes only a window handle, so the bound method is found by it. A window without
// an entry still gets default handling.
win::LRESULT TcxWin32SubclassingHelper::ChainProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                                                  win::LPARAM lParam) {
  auto it = hookedWindows().find(hwnd);
  if (it == hookedWindows().end()) return win::DefWindowProcW(hwnd, msg, wParam, lParam);
  ui::TMessage message{msg, wParam, lParam, 0};
  // A handler that unhooks the window erases the map entry while the call is running, so the
  // method is copied out first.
  const ui::TWndMethod method = it->second;
  method(message);
  return message.Result;
}

void TcxWin32SubclassingHelper::StoreAndReplaceDefaultProc(const ui::TWndMethod& AWndProc) {
  FAPIWndProc = AWndProc;
  // The entry goes in before the procedure is swapped, because a message may reach ChainProc as
  // soon as the swap is done.
  hookedWindows()[FHandle] = AWndProc;
  FAPIDefaultWndProc = dxSetWindowProc(FHandle, &TcxWin32SubclassingHelper::ChainProc);
  FDefaultWindowProc = ui::TWndMethod::bind<&TcxWin32SubclassingHelper::DefaultWndProc>(this);
}

void TcxWin32SubclassingHelper::RestoreDefaultProc() {
  // The handle may have outlived its window; the procedure is put back only into a window that
  // still exists, while the map entry goes in either case.
  if (win::IsWindow(FHandle)) dxSetWindowProc(FHandle, FAPIDefaultWndProc);
  hookedWindows().erase(FHandle);
  FAPIWndProc = nullptr;
}

void TcxWin32SubclassingHelper::DefaultWndProc(ui::TMessage& Message) {
  // The stored procedure goes through CallWindowProcW and is not called directly, since the value
  // SetWindowLongPtrW answers can be a special handle that only CallWindowProcW understands.
  Message.Result = win::CallWindowProcW(FAPIDefaultWndProc, FHandle, Message.Msg, Message.WParam,
                                        Message.LParam);
}

TcxWindowProcLinkedObjectList::TcxWindowProcLinkedObjectList(ui::TControl* AControl)
    : FControl(AControl), FHelper(rtl::Create<TcxVCLSubclassingHelper>(AControl)) {
  Initialize();
}

TcxWindowProcLinkedObjectList::TcxWindowProcLinkedObjectList(win::HWND AHandle)
    : FHandle(AHandle), FHelper(rtl::Create<TcxWin32SubclassingHelper>(AHandle)) {
  Initialize();
}

// The helper must store the old procedure first, because the first link is made from it. That link
// stays at the head of the chain, and IsEmpty counts on it: one link left means no handler is
// left.
void TcxWindowProcLinkedObjectList::Initialize() {
  FHelper->StoreAndReplaceDefaultProc(ui::TWndMethod::bind<&TcxWindowProcLinkedObjectList::WndProc>(this));
  AddProc(FHelper->DefaultWindowProc());
}

TcxWindowProcLinkedObjectList::~TcxWindowProcLinkedObjectList() {
  // The window gets its own procedure back before the links go, so no message can enter a chain
  // that is being taken apart. The helper is freed last, as the restore needs it.
  FHelper->RestoreDefaultProc();
  Clear();
  rtl::FreeAndNil(FHelper);
}

core::TcxDoublyLinkedObject* TcxWindowProcLinkedObjectList::CreateLinkedObject() {
  return FHelper->CreateLinkedObject();
}

TcxWindowProcLinkedObject* TcxWindowProcLinkedObjectList::AddProc(const ui::TWndMethod& AWndProc) {
  auto* object = static_cast<TcxWindowProcLinkedObject*>(Add());
  object->FWindowProc = AWndProc;
  return object;
}

// Entry point of every message for the hooked target. The newest handler sees it first and decides
// with DefaultProc whether the older ones see it too.
void TcxWindowProcLinkedObjectList::WndProc(ui::TMessage& Message) {
  auto* last = static_cast<TcxWindowProcLinkedObject*>(Last());
  if (last && last->FWindowProc) last->FWindowProc(Message);
}

// Freeing the lists restores the hooked windows and frees the links as well, so a link pointer
// still held by a caller is dead after this.
TcxWindowProcController::~TcxWindowProcController() {
  for (TcxWindowProcLinkedObjectList* list : FWindowProcObjects) list->Free();
}

TcxWindowProcLinkedObjectList* TcxWindowProcController::Find(ui::TControl* AControl,
                                                             win::HWND AHandle) const {
  for (TcxWindowProcLinkedObjectList* list : FWindowProcObjects) {
    // With a control given, only the control counts. A handle matches only chains made for raw
    // windows, so a control's chain is never found through its handle.
    if (AControl ? list->Control() == AControl : (!list->Control() && list->Handle() == AHandle))
      return list;
  }
  return nullptr;
}

// One chain serves all handlers of a control: the first Add hooks it, later ones only append a
// link. The chain keeps the returned link, and the caller gives it back through Remove.
TcxWindowProcLinkedObject* TcxWindowProcController::Add(ui::TControl* AControl,
                                                        const ui::TWndMethod& AWndProc) {
  if (!AControl) return nullptr;
  TcxWindowProcLinkedObjectList* list = Find(AControl, nullptr);
  if (!list) {
    list = rtl::Create<TcxWindowProcLinkedObjectList>(AControl);
    FWindowProcObjects.push_back(list);
  }
  return list->AddProc(AWndProc);
}

TcxWindowProcLinkedObject* TcxWindowProcController::Add(win::HWND AHandle, const ui::TWndMethod& AWndProc) {
  if (!AHandle) return nullptr;
  TcxWindowProcLinkedObjectList* list = Find(nullptr, AHandle);
  if (!list) {
    list = rtl::Create<TcxWindowProcLinkedObjectList>(AHandle);
    FWindowProcObjects.push_back(list);
  }
  return list->AddProc(AWndProc);
}

void TcxWindowProcController::Remove(TcxWindowProcLinkedObject*& AWndProcObject) {
  if (!AWndProcObject) return;
  // The chain is looked up before the deletion, since the link itself tells which target it
  // belongs to.
  TcxWindowProcLinkedObjectList* list = Find(AWndProcObject->Control(), AWndProcObject->Handle());
  if (!list) return;
  list->Delete(AWndProcObject);
  AWndProcObject = nullptr;
  if (list->IsEmpty()) {
    // The list leaves the vector before it is freed, so Find cannot meet a dead one. Freeing it is
    // what restores the window's own procedure.
    FWindowProcObjects.erase(std::find(FWindowProcObjects.begin(), FWindowProcObjects.end(), list));
    list->Free();
  }
}

void TcxWindowProcController::RemoveOfFreedControl(TcxWindowProcLinkedObject*& AWndProcObject) {
  if (!AWndProcObject) return;
  // The chain must forget the control before Remove runs, because removing the last handler frees
  // the chain, and its destructor would otherwise write into the dying control.
  if (TcxWindowProcLinkedObjectList* list = Find(AWndProcObject->Control(), AWndProcObject->Handle()))
    list->ForgetControl();
  Remove(AWndProcObject);
}

// --- TdxMessagesController -------------------------------------------------------------------
bool TdxMessagesController::IsMessageInQueue(win::HWND AWnd, win::UINT AMessage) {
  win::MSG msg{};
  return win::PeekMessageW(&msg, AWnd, AMessage, AMessage, win::PM_NOREMOVE) != 0;
}

bool TdxMessagesController::KillMessages(win::HWND AWnd, win::UINT AMsgFilterMin, win::UINT AMsgFilterMax,
                                         bool AKillAllMessages) {
  // A maximum of 0 narrows the range to one message: 512 and 0 become 512..512. With both 0 the
  // platform applies no filter, and messages of every kind match.
  if (AMsgFilterMax == 0) AMsgFilterMax = AMsgFilterMin;
  bool removed = false;
  win::MSG msg{};
  while (win::PeekMessageW(&msg, AWnd, AMsgFilterMin, AMsgFilterMax, win::PM_REMOVE)) {
    // PeekMessageW hands out a quit message whatever the filter says. Having been taken off the
    // queue, it is posted again with its exit code, or the message loop would never end; it does
    // not count as removed.
    if (msg.message == win::WM_QUIT) {
      win::PostQuitMessage(int(msg.wParam));
      break;
    }
    removed = true;
    if (!AKillAllMessages) break;
  }
  return removed;
}

// Entries are not merged, so locks nest: a message locked twice stays locked until it has been
// unlocked twice.
void TdxMessagesController::LockMessages(const std::vector<win::UINT>& AMessages) {
  FLockedMessages.insert(FLockedMessages.end(), AMessages.begin(), AMessages.end());
}

void TdxMessagesController::UnlockMessages(const std::vector<win::UINT>& AMessages) {
  for (win::UINT message : AMessages) {
    auto it = std::find(FLockedMessages.begin(), FLockedMessages.end(), message);
    if (it != FLockedMessages.end()) FLockedMessages.erase(it);
  }
}

bool TdxMessagesController::IsMessageLocked(win::UINT AMessage) const {
  return std::find(FLockedMessages.begin(), FLockedMessages.end(), AMessage) != FLockedMessages.end();
}

win::LRESULT TdxMessagesController::BlockProc(win::HWND hwnd, win::UINT, win::WPARAM, win::LPARAM) {
  TdxMessagesController* self = unit().messagesController;
  // The old procedure returns before the answer is given, so exactly one message is swallowed.
  // Clearing FOldWndProc also allows the next BlockMessage.
  if (self && self->FBlockedWnd == hwnd) {
    dxSetWindowProc(hwnd, self->FOldWndProc);
    self->FOldWndProc = nullptr;
    self->FBlockedWnd = nullptr;
  }
  return 1;
}

void TdxMessagesController::BlockMessage(win::HWND AHandle) {
  // FOldWndProc doubles as the mark of a pending block. There is room for one saved procedure, so
  // a second block, even for another window, raises until the first has caught its message.
  if (FOldWndProc) throw core::EdxException(u"dxLockMessage fails");
  FBlockedWnd = AHandle;
  FOldWndProc = dxSetWindowProc(AHandle, &TdxMessagesController::BlockProc);
}

void TdxMessagesController::BlockLockedMessage(win::HWND AHandle, win::UINT& AMessage) {
  if (!IsMessageLocked(AMessage)) return;
  // BlockMessage may raise, and then AMessage keeps its value; it becomes 0 only once the block is
  // in place.
  BlockMessage(AHandle);
  AMessage = 0;
}

// --- TcxSystemController -------------------------------------------------------------------
TcxSystemController::TcxSystemController(bool AIsLibrary) : FHooked(AIsLibrary) {
  if (FHooked) rtl::SetWakeMainThread(&TcxSystemController::WakeMainThread);
}

TcxSystemController::~TcxSystemController() {
  if (FHooked) rtl::SetWakeMainThread(nullptr);
}

// Posts instead of sending, so the calling thread does not wait for the main thread. Without a
// controller the wake-up is dropped.
void TcxSystemController::WakeMainThread() {
  if (TcxSystemController* self = unit().systemController)
    win::PostMessageW(self->Handle(), CM_SYNCHRONIZEWAKEUP, 0, 0);
}

void TcxSystemController::WndProc(ui::TMessage& Message) {
  if (Message.Msg == CM_SYNCHRONIZEWAKEUP) {
    // The timeout of 0 runs what is queued and returns without waiting for more.
    rtl::CheckSynchronize(0);
    return;
  }
  core::TcxMessageWindow::WndProc(Message);
}

// --- TdxApplicationActivateWindowHelper ----------------------------------------------------------
TdxApplicationActivateWindowHelper::TdxApplicationActivateWindowHelper()
    : FFreeNotificator(rtl::Create<core::TcxFreeNotificator>(nullptr)) {
  // A form that is freed while on the list reports here and is taken off, so the list holds no
  // dead pointers. The notificator has no owner, hence the destructor frees it.
  FFreeNotificator->SetOnFreeNotification(
      core::TcxFreeNotificationEvent::bind<&TdxApplicationActivateWindowHelper::FreeNotification>(this));
}

TdxApplicationActivateWindowHelper::~TdxApplicationActivateWindowHelper() { rtl::FreeAndNil(FFreeNotificator); }

void TdxApplicationActivateWindowHelper::AddWindow(rtl::TComponent* AForm) {
  // Null and forms already listed are ignored, so each form counts once and a single RemoveWindow
  // is enough.
  if (!AForm || std::find(FWindowsList.begin(), FWindowsList.end(), AForm) != FWindowsList.end()) return;
  FWindowsList.push_back(AForm);
  FFreeNotificator->AddSender(AForm);
}

void TdxApplicationActivateWindowHelper::RemoveWindow(rtl::TComponent* AForm) {
  auto it = std::find(FWindowsList.begin(), FWindowsList.end(), AForm);
  if (it == FWindowsList.end()) return;
  FFreeNotificator->RemoveSender(AForm);
  FWindowsList.erase(it);
}

// --- TcxControlChildComponent ------------------------------------------------------------------
// Initialize is called by each constructor itself: the base constructor
// cannot reach a descendant's override.
TcxControlChildComponent::TcxControlChildComponent(rtl::TComponent* AOwner) : core::TcxComponent(AOwner) {
  Initialize();
}

TcxControlChildComponent::TcxControlChildComponent(rtl::TComponent* AControl, bool AAssignOwner)
    : core::TcxComponent(AAssignOwner && AControl ? AControl->Owner() : nullptr) {
  Initialize();
  // A virtual call inside a constructor stops at this class, so this only stores the pointer, even
  // where a descendant overrides SetControl.
  SetControl(AControl);
}

TcxControlChildComponent::~TcxControlChildComponent() {
  // The cast reads the object behind FControl, which must therefore be alive or null here. A
  // control that is no host is left alone.
  if (auto* host = dynamic_cast<IcxChildComponentHost*>(FControl)) host->RemoveChildComponent(this);
}

void TcxControlChildComponent::SetParentComponent(rtl::TComponent* Value) {
  core::TcxComponent::SetParentComponent(Value);
  // The host puts the component on its list and calls SetControl back, which is how FControl gets
  // its value on this path.
  if (auto* host = dynamic_cast<IcxChildComponentHost*>(Value)) host->AddChildComponent(this);
}

// --- accessors and unit routines -------------------------------------------------------------
TdxSystemInfo* dxSystemInfo() { return sharedInstance(unit().systemInfo); }
TcxWindowProcController* cxWindowProcController() { return sharedInstance(unit().windowProcController); }
TdxMessagesController* dxMessagesController() { return sharedInstance(unit().messagesController); }
core::TcxMessageWindow* cxMessageWindow() { return sharedInstance(unit().messageWindow); }
// Unlike its neighbours this one creates nothing: it answers null before the unit start and after
// the stop.
TdxApplicationActivateWindowHelper* dxApplicationActivateWindowHelper() { return unit().activateWindowHelper; }
TcxSystemController* cxSystemController() {
  UnitState& u = unit();
  // False leaves the program's wake-up hook untouched, so this controller does not receive
  // wake-ups through WakeMainThread.
  if (!u.systemController && !u.finalized) u.systemController = rtl::Create<TcxSystemController>(false);
  return u.systemController;
}

win::WNDPROC dxSetWindowProc(win::HWND AHandle, win::WNDPROC ANewWindowProc) {
  return reinterpret_cast<win::WNDPROC>(
      win::SetWindowLongPtrW(AHandle, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(ANewWindowProc)));
}

void dxRecalculateNonClientPart(win::HWND AHandle, bool AUpdate) {
  // The zero position and size are ignored because of the NOMOVE and NOSIZE flags;
  // SWP_FRAMECHANGED is what makes the window calculate its frame anew.
  win::SetWindowPos(AHandle, nullptr, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE |
                        win::SWP_FRAMECHANGED);
  if (AUpdate) win::RedrawWindow(AHandle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW | win::RDW_FRAME);
}

void dxSetMouseTrackingShutdown(TdxMouseTrackingShutdown AShutdown) { unit().mouseTrackingShutdown = AShutdown; }

namespace {
TdxGetPopupOwnerControlFunc controlsSystemPopupOwnerLookup = nullptr;
}  // namespace

void dxSetGetPopupOwnerControlFunc(TdxGetPopupOwnerControlFunc AFunc) { controlsSystemPopupOwnerLookup = AFunc; }

win::HWND dxGetPopupOwnerControl(win::HWND AHandle) {
  return controlsSystemPopupOwnerLookup ? controlsSystemPopupOwnerLookup(AHandle) : AHandle;
}

// Clearing the finalized flag lets the accessors create services again after a stop. A second
// start without a stop keeps the existing form watcher and its list.
void cxControlsSystemUnitStart() {
  UnitState& u = unit();
  u.finalized = false;
  cxRegisterControlCursors();
  // A control's child components are read with the controls.
  rtl::GroupDescendentsWith(TcxControlChildComponent::classInfo(), ui::TControl::classInfo());
  // Composition and buffered painting have nothing to start on this window
  // system. The system
  // controller's window waits for its first use: this start runs before any
  // window system is up, and in an executable the window does nothing.
  if (!u.activateWindowHelper) u.activateWindowHelper = rtl::Create<TdxApplicationActivateWindowHelper>();
}

void cxControlsSystemUnitStop() {
  UnitState& u = unit();
  rtl::FreeAndNil(u.activateWindowHelper);
  // Set before the remaining services go, so that a destructor calling an accessor cannot bring a
  // freed service back to life.
  u.finalized = true;
  rtl::FreeAndNil(u.systemController);
  // Tracking timers still running at the stop are freed, not reported by an
  // exception: raising here would skip the stop of every later unit.
  if (u.mouseTrackingShutdown) {
    // Runs while the window-procedure controller, the message window and the system information
    // still exist, so the timers can be freed before those services go.
    const int left = u.mouseTrackingShutdown();
#ifndef NDEBUG
    if (left > 0) std::fprintf(stderr, "controls system: %d mouse-tracking timer(s) left at stop\n", left);
#endif
  }
  rtl::FreeAndNil(u.messageWindow);
  rtl::FreeAndNil(u.windowProcController);
  rtl::FreeAndNil(u.messagesController);
  rtl::FreeAndNil(u.systemInfo);
}

}  // namespace lookandfeel
