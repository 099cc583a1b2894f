// The message queue and loop, timers, hooks and the dispatcher's exception
// handling. The loop is the run-time's (mainloop.h): each retrieval also
// serves hand-overs, native events and run-time timers.
#include "platform/win/message_loop.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <iostream>

#include "platform/rtl/classes.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/except.h"
#include "platform/rtl/threads.h"
#include "platform/win/impl/state.h"

namespace win {
namespace impl {

namespace {

// Raised by Retrieval for as long as a PeekMessageW runs. It is a counter because peeks nest: a
// handler run by ProcessPending may start a loop of its own. While it is above zero, onTimerDue
// only marks a timer as due.
int retrievalDepth = 0;  // inside PeekMessageW/GetMessageW (main thread)
// Hook procedures now on the stack. While it is above zero, entries of state().hooks are marked as
// removed but not erased.
int hookDepth = 0;
// PeekMessageW tests the low six bits, so one peek in 64 serves the run-time even if the queue
// never runs empty.
unsigned peekCount = 0;

// 0 and 0 mean no filter. Both ends count as inside: lo 0x100 and hi 0x108 let 0x108 through but
// not 0x109.
bool inFilter(UINT msg, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  if (lo > hi) return true;  // the platform treats an inverted range as "all"
  return msg >= lo && msg <= hi;
}

// A null filter accepts all messages, the handle value -1 only those without a window, and a
// window handle accepts that window and whatever IsChild finds below it.
bool hwndMatches(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(LONG_PTR(-1))) return msgHwnd == nullptr;
  if (msgHwnd == filter) return true;
  return IsChild(filter, msgHwnd) != 0;
}

// Hooks get a pointer to the message itself, so what they change in it is what the caller receives
// and what PeekMessageW then keeps as lastMsg.
void callGetMessageHooks(MSG* msg, bool remove) {
  if (hasHooks(WH_GETMESSAGE)) {
    callHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(msg));
  }
}

UINT rawMessageKind(const QueuedMessage& q) {
  switch (q.event.type) {
    case NativeEventType::KeyDown: return WM_KEYDOWN;
    case NativeEventType::KeyUp: return WM_KEYUP;
    default: return WM_MOUSEMOVE;
  }
}

// Skips the queue but keeps the steps of a normal retrieval: hooks first, then lastMsg, so that
// GetMessageTime and GetMessagePos answer for this timer while its handler runs.
void deliverTimerNow(TimerRec& rec) {
  MSG m{rec.hwnd, WM_TIMER, rec.id, reinterpret_cast<LPARAM>(rec.proc), GetTickCount(),
        state().cursorPos};
  rec.due = false;
  callGetMessageHooks(&m, true);
  state().lastMsg = m;
  DispatchMessageW(&m);
}

// Called by the run-time timer that SetTimer starts. The record is looked up by window and id on
// each tick, because st.timers may have changed since; a tick without a record is ignored.
void onTimerDue(HWND hwnd, UINT_PTR id) {
  State& st = state();
  auto it = std::find_if(st.timers.begin(), st.timers.end(),
                         [&](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == st.timers.end()) return;
  it->due = true;
  // Outside a retrieval (a test clock advancing, a wait that serves the
  // loop) an idle queue takes the timer at once; otherwise the loop's next
  // retrieval delivers it after what waits.
  if (retrievalDepth == 0 && !postedOrInputWaiting() && !findWindowToPaintNoSideEffects()) {
    // The handler may set or kill timers, which changes st.timers and invalidates the iterator, so
    // a copy is delivered. The flag in the list is cleared first, or a loop nested in the handler
    // would deliver the same tick again.
    TimerRec copy = *it;
    it->due = false;
    dispatchGuarded([&] { deliverTimerNow(copy); });
  }
}

}  // namespace

// Walks the trees with a stack, a parent before its children. Both lists are pushed in reverse so
// that their first entry is popped first. A hidden or dead window is skipped together with
// everything below it.
bool findWindowToPaintNoSideEffects() {
  State& st = state();
  std::vector<Window*> todo(st.topLevels.rbegin(), st.topLevels.rend());
  while (!todo.empty()) {
    Window* w = todo.back();
    todo.pop_back();
    if (!(w->style & WS_VISIBLE) || w->dead) continue;
    if (needsPaint(w) || w->framePending) return true;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) todo.push_back(*it);
  }
  return false;
}

// The lock ends with the call, and other threads may post right afterwards, so false is only a
// momentary answer. A pending quit is not counted.
bool postedOrInputWaiting() {
  State& st = state();
  std::lock_guard<std::mutex> lock(st.queueMutex);
  return !st.posted.empty() || !st.input.empty();
}

// Keeps the low 32 bits, so the value wraps to 0 after 4294967296 ms, about 49.7 days. Compare two
// times by their unsigned difference.
DWORD nowMs() { return DWORD(std::uint64_t(rtl::CurrentClock().MonotonicMs())); }

// Keeps an exception of a handler from unwinding through the message loop. The call sits inside
// the catch block because HandleDispatchException needs the exception to be current; what that
// function itself throws does reach the caller.
void dispatchGuarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    HandleDispatchException();
  }
}

bool hasHooks(int kind) {
  for (auto& h : state().hooks) {
    if (h->kind == kind && !h->removed) return true;
  }
  return false;
}

// Calls one hook procedure. Hooks removed meanwhile are only marked; the
// outermost call drops them once no hook procedure runs any more.
LRESULT runHook(HookRec& hook, int code, WPARAM wParam, LPARAM lParam) {
  ++hookDepth;
  // A destructor does the counting down so that a hook procedure that throws does not leave
  // hookDepth raised, which would stop removed hooks from being dropped.
  struct Leave {
    ~Leave() {
      if (--hookDepth == 0) {
        auto& hooks = state().hooks;
        hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](auto& h) { return h->removed; }),
                    hooks.end());
      }
    }
  } leave;
  return hook.proc(code, wParam, lParam);
}

// Calls only the first live hook of the kind, which is the newest; older ones run if that
// procedure calls CallNextHookEx. The flag any tells a missing hook from a hook that returned 0.
LRESULT callHooks(int kind, int code, WPARAM wParam, LPARAM lParam, bool* any) {
  State& st = state();
  // Shares ownership of the record. A procedure may unhook itself, and runHook then erases the
  // list entry before this function returns.
  std::shared_ptr<HookRec> first;
  for (auto& h : st.hooks) {
    if (h->kind == kind && !h->removed) {
      first = h;
      break;
    }
  }
  if (any) *any = first != nullptr;
  if (!first) return 0;
  return runHook(*first, code, wParam, lParam);
}

// Stops the run-time timer before its record goes, since the record holds the only rtlId kept here
// to stop it with.
void killWindowTimers(HWND hwnd) {
  State& st = state();
  for (auto it = st.timers.begin(); it != st.timers.end();) {
    if (it->hwnd == hwnd) {
      rtl::KillTimer(it->rtlId);
      it = st.timers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace impl

using namespace impl;

// ---- exceptions ------------------------------------------------------------------------------
void SetDispatchExceptionHandler(ExceptionHandler handler) { state().exceptionHandler = std::move(handler); }

// Must be called from a catch block, as dispatchGuarded does. The handler that was set comes
// first, then the application's, and only without either is the exception written to stderr.
void HandleDispatchException() {
  State& st = state();
  if (st.exceptionHandler) {
    st.exceptionHandler(std::current_exception());
    return;
  }
  if (rtl::ApplicationHandleException) {
    rtl::ApplicationHandleException(nullptr);
    return;
  }
  try {
    // Rethrows the current exception just to sort it by type. With no exception in flight this
    // statement would end the program.
    throw;
  } catch (const rtl::Exception& e) {
    std::cerr << e.ClassName() << ": " << rtl::StringToUtf8(e.Message()) << std::endl;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
  } catch (...) {
    std::cerr << "unknown exception in a window procedure" << std::endl;
  }
}

// ---- threads ---------------------------------------------------------------------------------
DWORD GetCurrentThreadId() { return DWORD(rtl::GetCurrentThreadId()); }
DWORD MainThreadId() { return DWORD(rtl::MainThreadID()); }

// ---- send and post ---------------------------------------------------------------------------
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Window procedures run on the main thread, so another thread hands the message over and waits
  // without a time limit. It gets 0 if shutdown ends the wait.
  if (!rtl::IsMainThread()) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_NORMAL, 0xFFFFFFFF, &result);
    return LRESULT(result);
  }
  if (hwnd == HWND_BROADCAST) {
    // Handlers may create or destroy windows and so change topLevels. The handles are therefore
    // copied first, and each is looked up again just before its turn.
    std::vector<HWND> tops;
    for (Window* t : state().topLevels) tops.push_back(t->handle);
    for (HWND h : tops) {
      if (Window* t = find(h)) send(t, msg, wParam, lParam);
    }
    return 1;
  }
  Window* w = find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return send(w, msg, wParam, lParam);
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT,
                            UINT timeoutMs, DWORD_PTR* result) {
  // On the main thread this is a plain send: the time limit has no effect, and the result is TRUE
  // even for an invalid window.
  if (rtl::IsMainThread()) {
    LRESULT r = SendMessageW(hwnd, msg, wParam, lParam);
    if (result) *result = DWORD_PTR(r);
    return TRUE;
  }
  // Handed to the main thread, which answers inside its loop.
  struct Call {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    LRESULT r = 0;
  };
  // Shared by the sender and the queued function. A sender that times out returns while the
  // function may still be waiting to run, so neither side alone may own the mutex and the
  // condition. The message can thus still be delivered after FALSE was returned.
  auto call = std::make_shared<Call>();
  rtl::TThread::Queue(nullptr, [call, hwnd, msg, wParam, lParam] {
    LRESULT r = 0;
    State& st = state();
    // Makes InSendMessage answer TRUE while the handler runs. The guard below also lets the sender
    // get its answer, 0, when the handler throws.
    ++st.sendDepthFromOtherThread;
    dispatchGuarded([&] { r = SendMessageW(hwnd, msg, wParam, lParam); });
    --st.sendDepthFromOtherThread;
    std::lock_guard<std::mutex> lock(call->m);
    call->r = r;
    call->done = true;
    call->cv.notify_all();
  });
  // Waits in slices: once the main thread has begun shutting down it drops
  // hand-overs, and a sender waiting for an answer that will never come
  // would hang the worker that sent it.
  std::unique_lock<std::mutex> lock(call->m);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool ok = false;
  for (;;) {
    // The predicate covers an answer that came before the wait began as well as spurious wake-ups.
    // The limit is checked only between slices: with timeoutMs 120 the checks fall at about 50,
    // 100 and 150 ms, so the sender gives up at about 150.
    if (call->cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return call->done; })) {
      ok = true;
      break;
    }
    if (rtl::ShuttingDown()) break;
    if (timeoutMs != 0xFFFFFFFF && std::chrono::steady_clock::now() >= deadline) break;
  }
  if (result) *result = ok ? DWORD_PTR(call->r) : 0;
  return ok ? TRUE : FALSE;
}

// From another thread the message is posted, so the caller does not wait; on the main thread the
// handler has finished when this returns.
BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!rtl::IsMainThread()) return PostMessageW(hwnd, msg, wParam, lParam);
  if (!IsWindow(hwnd)) return FALSE;
  SendMessageW(hwnd, msg, wParam, lParam);
  return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& st = state();
  const bool main = rtl::IsMainThread();
  if (hwnd == HWND_BROADCAST) {
    if (!main) return FALSE;
    for (Window* t : st.topLevels) PostMessageW(t->handle, msg, wParam, lParam);
    return TRUE;
  }
  // Only the main thread checks the handle. A message posted by another thread for a window that
  // does not exist is queued all the same, and DispatchMessageW drops it when find fails.
  if (main && hwnd && !find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Time and cursor position are those of posting, not of retrieval.
  const MSG m{hwnd, msg, wParam, lParam, nowMs(), cursorPosAnyThread()};
  {
    std::lock_guard<std::mutex> lock(st.queueMutex);
    st.posted.push_back(m);
  }
  // The main thread may be asleep in WaitForMainThreadWork and would not notice the new entry. The
  // queue lock is already released here, so the woken thread can take it at once.
  if (!main) rtl::WakeMainThread();
  return TRUE;
}

// Only the main thread has a queue, so any other id is refused. The message carries no window, and
// a loop that wants it must look at it before dispatching.
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (threadId != MainThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PostMessageW(nullptr, msg, wParam, lParam);
}

// Sets a flag instead of queueing a message, so an unfiltered peekOnce reports WM_QUIT only after
// posted messages and input are used up. A second call before that replaces the exit code.
void PostQuitMessage(int exitCode) {
  State& st = state();
  {
    std::lock_guard<std::mutex> lock(st.queueMutex);
    st.quitPosted = true;
    st.quitCode = exitCode;
  }
  rtl::Quit(exitCode);
}

// ---- retrieval -----------------------------------------------------------------------------
namespace {

// One look at the queue, no waiting. The order is the platform's.
bool peekOnce(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  // Looks at posted messages, input, quit, paint and timers in turn and returns the first match. A
  // handler that keeps posting therefore holds back painting and timers.
  State& st = state();
  // Posted messages.
  {
    std::unique_lock<std::mutex> lock(st.queueMutex);
    // Messages that fail the filter are passed over and keep their place and order for a later
    // call.
    for (auto it = st.posted.begin(); it != st.posted.end(); ++it) {
      if (!inFilter(it->message, lo, hi) || !hwndMatches(it->hwnd, hwnd)) continue;
      *out = *it;
      if (remove) {
        if (it == st.posted.begin()) {
          st.posted.pop_front();
        } else {
          st.posted.erase(it);
        }
      }
      // Hooks run without the lock, because a hook that posts a message would need the same mutex.
      lock.unlock();
      callGetMessageHooks(out, remove);
      return true;
    }
  }
  // Input, routed now that the state it depends on (capture, focus) is current.
  for (;;) {
    QueuedMessage q;
    {
      // The event is copied and the lock released before routing, since routing sends messages and
      // their handlers may post.
      std::lock_guard<std::mutex> lock(st.queueMutex);
      if (st.input.empty()) break;
      q = st.input.front();
    }
    MSG m{};
    // A first look without effects tells the message; only the one taken
    // has the effects of taking it (cursor, activation, button state).
    bool keep = routeRawInput(q, &m, false, !remove);
    // The filter is tested before the routing that has effects, so input the caller did not ask
    // for stays untouched. This second routing may still drop the event.
    if (keep && remove && inFilter(m.message, lo, hi) && hwndMatches(m.hwnd, hwnd)) {
      keep = routeRawInput(q, &m, true);
    }
    // Routing sends messages; a nested loop in a handler may have taken
    // this input already.
    auto popIfFront = [&] {
      std::lock_guard<std::mutex> lock(st.queueMutex);
      // The serial number identifies the event. If a nested loop has already taken it, a different
      // one is in front and must stay.
      if (!st.input.empty() && st.input.front().serial == q.serial) st.input.pop_front();
    };
    if (!keep) {
      // Dropped (no target, eaten by a hook or by activation).
      popIfFront();
      continue;
    }
    // Unlike posted messages, input is not searched further: an event that fails the filter blocks
    // those behind it, which keeps keys and clicks in order.
    if (!inFilter(m.message, lo, hi) || !hwndMatches(m.hwnd, hwnd)) {
      (void)rawMessageKind(q);
      break;
    }
    // Input that is only peeked at stays in front and is routed afresh by the next look.
    if (remove) {
      popIfFront();
      applyKeyState(m);
    }
    *out = m;
    callGetMessageHooks(out, remove);
    return true;
  }
  // Quit.
  bool quit;
  int code;
  {
    std::lock_guard<std::mutex> lock(st.queueMutex);
    quit = st.quitPosted;
    code = st.quitCode;
  }
  if (!quit && rtl::QuitRequested()) {
    quit = true;
  }
  // WM_QUIT belongs to no window, so a caller that filters by window does not get it. Without
  // removal the flag stays set and the next look reports it again.
  if (quit && inFilter(WM_QUIT, lo, hi) && !hwnd) {
    *out = MSG{nullptr, WM_QUIT, WPARAM(code), 0, nowMs(), st.cursorPos};
    if (remove) {
      std::lock_guard<std::mutex> lock(st.queueMutex);
      st.quitPosted = false;
      rtl::ClearQuit();
    }
    return true;
  }
  // Paint.
  if (inFilter(WM_PAINT, lo, hi)) {
    // Removal makes no difference here: WM_PAINT is made up on each look, and it comes back for as
    // long as findWindowToPaint names the window.
    Window* w = findWindowToPaint();
    if (w && hwndMatches(w->handle, hwnd)) {
      *out = MSG{w->handle, WM_PAINT, 0, 0, nowMs(), st.cursorPos};
      callGetMessageHooks(out, remove);
      return true;
    }
  }
  // Timers.
  if (inFilter(WM_TIMER, lo, hi)) {
    for (TimerRec& t : st.timers) {
      if (!t.due || !hwndMatches(t.hwnd, hwnd)) continue;
      *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), nowMs(), st.cursorPos};
      // Cleared before the hooks run, because a hook may change st.timers and leave the reference
      // t dangling. Ticks that came due before this look were merged into the one flag.
      if (remove) t.due = false;
      callGetMessageHooks(out, remove);
      return true;
    }
  }
  return false;
}

// Holds retrievalDepth up for one scope, also when the retrieval ends by an exception.
struct Retrieval {
  Retrieval() { ++retrievalDepth; }
  ~Retrieval() { --retrievalDepth; }
};

}  // namespace

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  requireMainThread("PeekMessageW");
  Retrieval r;
  MSG local{};
  MSG* out = msg ? msg : &local;
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  // Hand-overs, native events and run-time timers, now and then while the
  // queue is busy and always before saying it is empty.
  if ((++peekCount & 63) == 0) dispatchGuarded([] { rtl::ProcessPending(); });
  if (peekOnce(out, hwnd, filterMin, filterMax, remove)) {
    state().lastMsg = *out;
    return TRUE;
  }
  bool worked = false;
  // Serving the run-time may queue messages, hence the second look before the queue is called
  // empty.
  dispatchGuarded([&] { worked = rtl::ProcessPending(); });
  if (peekOnce(out, hwnd, filterMin, filterMax, remove)) {
    state().lastMsg = *out;
    return TRUE;
  }
  // Reached only when both looks found nothing, so a burst of messages is handled before the
  // drawing is presented.
  presentDirty();
  return FALSE;
}

// Returns FALSE for WM_QUIT, which ends the usual while loop, and TRUE for other messages; there
// is no -1 result. A wake-up need not bring a matching message, so the loop simply peeks again.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  requireMainThread("GetMessageW");
  MSG local{};
  MSG* out = msg ? msg : &local;
  for (;;) {
    if (PeekMessageW(out, hwnd, filterMin, filterMax, PM_REMOVE)) {
      return out->message == WM_QUIT ? FALSE : TRUE;
    }
    rtl::WaitForMainThreadWork();
  }
}

BOOL WaitMessage() {
  requireMainThread("WaitMessage");
  MSG m;
  // Nothing is removed, so the caller still has to retrieve the message. TRUE after the wait below
  // does not promise that there is one.
  if (PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  rtl::WaitForMainThreadWork();
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  requireMainThread("DispatchMessageW");
  if (!msg) return 0;
  LRESULT result = 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // Only a procedure of a live timer is called.
    State& st = state();
    // The timer may have been killed or replaced between retrieval and dispatch. Window, id and
    // procedure must all still match, otherwise the message is dropped.
    const bool live = std::any_of(st.timers.begin(), st.timers.end(), [&](const TimerRec& t) {
      return t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc;
    });
    if (live) dispatchGuarded([&] { proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time); });
    return 0;
  }
  Window* w = find(msg->hwnd);
  if (!w) return 0;
  // Holds on to the window during the call, since its procedure may destroy it.
  auto hold = keep(w);
  dispatchGuarded([&] { result = callProc(w, w->proc, msg->message, msg->wParam, msg->lParam); });
  return result;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  State& st = state();
  String text;
  bool found = false;
  bool dead = false;
  // Prefers the text recorded with the key event, searched from the newest. A recorded but empty
  // text means the key gives no character, and ToUnicode is then not asked.
  for (auto it = st.keyTexts.rbegin(); it != st.keyTexts.rend(); ++it) {
    if (it->lParam == msg->lParam && it->vk == msg->wParam && it->time == msg->time) {
      text = it->text;
      dead = it->dead;
      found = true;
      break;
    }
  }
  if (!found) {
    WCHAR buf[4];
    // Bits 16 to 23 of lParam are the scan code: 0x001E0001 gives 0x1E. A zero or negative result
    // leaves the text empty, and no message is posted.
    const int n = ToUnicode(UINT(msg->wParam), UINT((msg->lParam >> 16) & 0xFF), st.keyState, buf, 4, 0);
    if (n > 0) text.assign(buf, buf + n);
  }
  if (text.empty()) return FALSE;
  const bool sys = msg->message == WM_SYSKEYDOWN;
  const UINT charMsg = dead ? (sys ? WM_SYSDEADCHAR : WM_DEADCHAR) : (sys ? WM_SYSCHAR : WM_CHAR);
  // Posted at the front so that the characters come right after their key.
  std::vector<MSG> chars;
  // One message per UTF-16 unit, so a character beyond U+FFFF arrives as two: U+1F600 gives
  // 0xD83D, then 0xDE00.
  for (char16_t c : text) chars.push_back(MSG{msg->hwnd, charMsg, WPARAM(c), msg->lParam, msg->time, msg->pt});
  std::lock_guard<std::mutex> lock(st.queueMutex);
  // Inserted as a block, which keeps the text in order; inserting the units one by one at the
  // front would reverse it.
  st.posted.insert(st.posted.begin(), chars.begin(), chars.end());
  return TRUE;
}

DWORD GetMessagePos() {
  const MSG& m = state().lastMsg;
  // x is in the low word and y in the high word, 16 bits each. On a screen left of the primary one
  // x is negative: -5 is stored as 0xFFFB, so callers must extend the sign.
  return DWORD(MAKELONG(WORD(m.pt.x), WORD(m.pt.y)));
}

LONG GetMessageTime() { return LONG(state().lastMsg.time); }

LPARAM GetMessageExtraInfo() { return 0; }

// True only while the main thread answers a send from another thread; a send within the main
// thread does not count.
BOOL InSendMessage() { return state().sendDepthFromOtherThread > 0 ? TRUE : FALSE; }

DWORD InSendMessageEx(LPVOID) { return InSendMessage() ? ISMEX_SEND : ISMEX_NOSEND; }

BOOL ReplyMessage(LRESULT) { return FALSE; }

DWORD GetQueueStatus(UINT flags) {
  State& st = state();
  DWORD bits = 0;
  {
    std::lock_guard<std::mutex> lock(st.queueMutex);
    if (!st.posted.empty()) bits |= QS_POSTMESSAGE;
    for (auto& q : st.input) {
      bits |= (q.event.type == NativeEventType::KeyDown || q.event.type == NativeEventType::KeyUp)
                  ? QS_KEY
                  : (q.event.type == NativeEventType::MouseMove ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
    }
  }
  if (findWindowToPaintNoSideEffects()) bits |= QS_PAINT;
  for (auto& t : st.timers) {
    if (t.due) bits |= QS_TIMER;
  }
  bits &= flags;
  // Both words carry the same bits, so this does not tell new entries from old ones: bits 0x0030
  // give 0x00300030.
  return (bits << 16) | bits;
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) return 0;
  State& st = state();
  // Names are compared in upper case, so spellings that differ only in case share one id.
  // registeredById keeps the first spelling. Once the ids pass 0xFFFF, new names get 0 while known
  // ones still resolve.
  const String key = upper(name);
  auto it = st.registeredNames.find(key);
  if (it != st.registeredNames.end()) return it->second;
  if (st.nextRegistered > 0xFFFF) return 0;
  const UINT id = st.nextRegistered++;
  st.registeredNames[key] = id;
  st.registeredById[id] = String(name);
  return id;
}

// ---- timers ---------------------------------------------------------------------------------
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  requireMainThread("SetTimer");
  State& st = state();
  if (hwnd && !find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!hwnd) {
    // Without a window, the id counts only if it names an existing thread timer, which is then
    // replaced. Otherwise a new id is chosen, and the caller must use the returned one.
    auto existing = std::find_if(st.timers.begin(), st.timers.end(),
                                 [&](const TimerRec& t) { return !t.hwnd && t.id == id && id != 0; });
    if (existing == st.timers.end()) {
      // A thread timer gets an id of its own.
      do {
        id = st.nextTimerId++;
      } while (std::any_of(st.timers.begin(), st.timers.end(),
                           [&](const TimerRec& t) { return !t.hwnd && t.id == id; }));
    }
  }
  auto it = std::find_if(st.timers.begin(), st.timers.end(),
                         [&](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; });
  if (it != st.timers.end()) {
    // Setting a timer again replaces it, along with a tick not yet retrieved. Left running, the
    // old run-time timer would go on marking the new record as due.
    rtl::KillTimer(it->rtlId);
    st.timers.erase(it);
  }
  TimerRec rec;
  rec.hwnd = hwnd;
  rec.id = id;
  rec.proc = proc;
  rec.interval = std::max<UINT>(elapseMs, rtl::USER_TIMER_MINIMUM);
  // Captures window and id rather than the record, whose place in st.timers is not stable.
  rec.rtlId = rtl::SetTimer(rec.interval, [hwnd, id] { onTimerDue(hwnd, id); });
  st.timers.push_back(rec);
  // 0 means failure, so a window timer with id 0 returns 1. Its record keeps id 0, which is what
  // WM_TIMER carries and KillTimer expects.
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  requireMainThread("KillTimer");
  State& st = state();
  auto it = std::find_if(st.timers.begin(), st.timers.end(),
                         [&](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == st.timers.end()) return FALSE;
  rtl::KillTimer(it->rtlId);
  // Dropping the record also discards a tick that is due but not yet retrieved.
  st.timers.erase(it);
  return TRUE;
}

// ---- hooks ----------------------------------------------------------------------------------
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  requireMainThread("SetWindowsHookExW");
  if (!proc || (threadId != 0 && threadId != MainThreadId())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only these kinds are accepted; for any other the caller gets null and an error code instead of
  // a hook that is never called.
  switch (idHook) {
    case WH_KEYBOARD:
    case WH_MOUSE:
    case WH_CALLWNDPROC:
    case WH_CALLWNDPROCRET:
    case WH_GETMESSAGE:
    case WH_CBT:
    case WH_MSGFILTER:
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  State& st = state();
  auto h = std::make_shared<HookRec>();
  // Handles are counted numbers, not pointers, so the handle of a removed hook does not match one
  // installed later.
  h->handle = reinterpret_cast<HHOOK>(st.nextHook);
  st.nextHook += 4;
  h->kind = idHook;
  h->proc = proc;
  // callHooks takes the first match and CallNextHookEx walks on from there, so this order makes
  // the newest hook run first.
  st.hooks.insert(st.hooks.begin(), h);  // newest first
  return h->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  State& st = state();
  for (auto& h : st.hooks) {
    if (h->handle == hook && !h->removed) {
      h->removed = true;
      // While a hook procedure runs, the entry stays in the list, marked, so that a hook that has
      // just unhooked itself can still find its place in CallNextHookEx.
      if (hookDepth == 0) {
        st.hooks.erase(std::remove_if(st.hooks.begin(), st.hooks.end(), [](auto& x) { return x->removed; }),
                       st.hooks.end());
      }
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

BOOL IsHookInstalled(HHOOK hook) {
  if (!hook) return FALSE;
  const auto& hooks = state().hooks;
  return std::any_of(hooks.begin(), hooks.end(), [&](const auto& h) { return h->handle == hook && !h->removed; });
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  State& st = state();
  // Removed entries are accepted here on purpose, as the calling hook may be one. The search then
  // goes on to the next older live hook of the same kind; 0 is returned when there is none.
  auto it = std::find_if(st.hooks.begin(), st.hooks.end(), [&](auto& h) { return h->handle == hook; });
  if (it == st.hooks.end()) return 0;
  const int kind = (*it)->kind;
  for (++it; it != st.hooks.end(); ++it) {
    if ((*it)->kind == kind && !(*it)->removed) {
      std::shared_ptr<HookRec> next = *it;
      return runHook(*next, code, wParam, lParam);
    }
  }
  return 0;
}

// ---- modal loops ----------------------------------------------------------------------------
bool RunModalLoop(const std::function<bool()>& done) {
  requireMainThread("RunModalLoop");
  MSG msg;
  for (;;) {
    // Tested before each message, so the loop stops right after the handler that fulfils it. An
    // empty function makes the loop run until WM_QUIT.
    if (done && done()) return true;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The outer loop must end too.
        PostQuitMessage(int(msg.wParam));
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    // The failed peek has served hand-overs and timers, which may have fulfilled the condition.
    // Without this second test the loop could go to sleep with nothing left to wake it.
    if (done && done()) return true;
    rtl::WaitForMainThreadWork();
  }
}

}  // namespace win
