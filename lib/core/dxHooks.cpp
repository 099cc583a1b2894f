/*
 * Lets many routines listen to one Windows hook per kind. Windows calls one of the five entry
 * functions at the end, processKind finds the matching TdxSystemHook in the process-wide
 * controller, and its Process runs the registered routines before passing the message down the
 * system chain. dxSetHook and dxReleaseHook change the routine lists, and the lists decide when
 * the system hook is installed or removed.
 */
#include "lib/core/dxHooks.h"

#include <algorithm>

#include "platform/win/constants.h"
#include "platform/win/message_loop.h"

namespace core {

namespace {

struct HookData {
  win::HOOKPROC entry;
  int id;
};

// Indexed by the numeric value of TdxHookType, so the rows must keep the enum's order: htMouse is
// 1 and picks the WH_MOUSE row.
constexpr std::array<HookData, dxHookTypeCount> HooksData{{
    {&dxSystemKeyboardHook, win::WH_KEYBOARD},
    {&dxSystemMouseHook, win::WH_MOUSE},
    {&dxSystemWndProcHook, win::WH_CALLWNDPROC},
    {&dxSystemGetMessageHook, win::WH_GETMESSAGE},
    {&dxSystemCBTHook, win::WH_CBT},
}};

std::unique_ptr<TdxHookController>& controllerInstance() {
  static std::unique_ptr<TdxHookController> instance;
  return instance;
}

win::LRESULT processKind(TdxHookType kind, int code, win::WPARAM wParam, win::LPARAM lParam) {
  return dxHookController()->SystemHook(kind)->Process(code, wParam, lParam);
}

}  // namespace

int dxHookTypeToHookId(TdxHookType hookType) { return HooksData[static_cast<int>(hookType)].id; }

// --- TdxSystemHook ------------------------------------------------------------------------------

TdxSystemHook::~TdxSystemHook() { Uninstall(); }

// The null module goes with a procedure inside this process, and the thread id limits the hook to
// the thread that called Add.
void TdxSystemHook::Install() {
  const HookData& data = HooksData[static_cast<int>(FHookType)];
  FHandle = win::SetWindowsHookExW(data.id, data.entry, nullptr, win::GetCurrentThreadId());
}

// Clearing the handle makes a second call harmless, as when the destructor runs after the last
// Remove.
void TdxSystemHook::Uninstall() {
  if (FHandle) win::UnhookWindowsHookEx(FHandle);
  FHandle = nullptr;
}

void TdxSystemHook::Add(TdxHookProc proc) {
  // Routines left from before a fresh window system keep their places but
  // lost the system hook with it: the next one to come installs it again.
  if (FHooks.empty() || !win::IsHookInstalled(FHandle)) Install();
  // Duplicates are kept: a routine added twice runs twice per message and needs two Remove calls.
  FHooks.push_back(std::make_shared<Entry>(Entry{proc}));
}

bool TdxSystemHook::Remove(TdxHookProc proc) {
  auto it = std::find_if(FHooks.begin(), FHooks.end(), [&](const auto& e) { return e->proc == proc; });
  if (it == FHooks.end()) return false;
  (*it)->released = true;
  FHooks.erase(it);
  if (FHooks.empty()) Uninstall();
  return true;
}

win::LRESULT TdxSystemHook::Process(int code, win::WPARAM wParam, win::LPARAM lParam) {
  win::LRESULT hookResult = 0;
  // The handle and the routines as they were when the message came: the
  // chain must go on even when the routines removed the hook meanwhile.
  const win::HHOOK handle = FHandle;
  const std::vector<std::shared_ptr<Entry>> walk = FHooks;
  // With A, B and C registered, C runs first. If C removes A, the walk still meets A's entry but
  // skips it by its flag; a routine C adds waits for the next message.
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    if ((*it)->released) continue;
    try {
      (*it)->proc(code, wParam, lParam, hookResult);
    } catch (...) {
      // Caught per routine, so the exception does not unwind into the system's hook call and the
      // remaining routines still run.
      win::HandleDispatchException();
    }
  }
  const win::LRESULT next = win::CallNextHookEx(handle, code, wParam, lParam);
  // The routines share one hookResult, so the oldest, which runs last, has the final word. Zero
  // means no answer, and the chain's result is returned.
  return hookResult != 0 ? hookResult : next;
}

// --- TdxHookController --------------------------------------------------------------------------

TdxHookController::TdxHookController() {
  for (int i = 0; i < dxHookTypeCount; ++i) FSystemHooks[i] = std::make_unique<TdxSystemHook>(TdxHookType(i));
}

TdxHookController::~TdxHookController() = default;

TdxHookController* dxHookController() {
  auto& instance = controllerInstance();
  if (!instance) instance = std::make_unique<TdxHookController>();
  return instance.get();
}

void dxHooksUnitStop() { controllerInstance().reset(); }

void dxSetHook(TdxHookType hookType, TdxHookProc hookProc) {
  dxHookController()->SystemHook(hookType)->Add(hookProc);
}

// The kind is not given, so each of the five lists is asked, and each drops at most one entry.
void dxReleaseHook(TdxHookProc hookProc) {
  TdxHookController* controller = dxHookController();
  for (int i = 0; i < dxHookTypeCount; ++i) controller->SystemHook(TdxHookType(i))->Remove(hookProc);
}

win::LRESULT dxSystemKeyboardHook(int code, win::WPARAM wParam, win::LPARAM lParam) {
  return processKind(TdxHookType::htKeyboard, code, wParam, lParam);
}
win::LRESULT dxSystemMouseHook(int code, win::WPARAM wParam, win::LPARAM lParam) {
  return processKind(TdxHookType::htMouse, code, wParam, lParam);
}
win::LRESULT dxSystemWndProcHook(int code, win::WPARAM wParam, win::LPARAM lParam) {
  return processKind(TdxHookType::htWndProc, code, wParam, lParam);
}
win::LRESULT dxSystemGetMessageHook(int code, win::WPARAM wParam, win::LPARAM lParam) {
  return processKind(TdxHookType::htGetMessage, code, wParam, lParam);
}
win::LRESULT dxSystemCBTHook(int code, win::WPARAM wParam, win::LPARAM lParam) {
  return processKind(TdxHookType::htCBT, code, wParam, lParam);
}

}  // namespace core
