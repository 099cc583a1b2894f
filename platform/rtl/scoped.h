#pragma once
// Small scope helpers for the run-time and data layers' own sources; not
// included by rtl.h and not meant for callers.
#include <exception>
#include <utility>

namespace rtl {

// Gives a variable back its value when the scope ends, however it ends.
template <class T>
class ScopedValue {
 public:
  explicit ScopedValue(T& ref) : ref_(ref), saved_(ref) {}
  ScopedValue(T& ref, T value) : ref_(ref), saved_(ref) { ref_ = std::move(value); }
  ~ScopedValue() { ref_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& ref_;
  T saved_;
};

// Runs a clean-up when the scope ends, however it ends, unless Release() was
// called: what `catch (...) { cleanup; throw; }` plus the same clean-up after
// the block would say, in one place. A clean-up that raises after a clean
// scope reaches the caller, as a failure after the block would; one that
// raises while an exception unwinds the scope is dropped, so the caller sees
// the first failure instead of the process ending (re-enabling a dataset's
// controls, for one, reads it again and can meet a database that is gone).
// The normal way out costs nothing more than the call.
template <class Fn>
class ScopeExit {
 public:
  explicit ScopeExit(Fn fn) : fn_(std::move(fn)) {}
  ~ScopeExit() noexcept(false) {
    if (!armed_) return;
    try {
      fn_();
    } catch (...) {
      if (std::uncaught_exceptions() == 0) throw;
    }
  }
  // The clean-up is not wanted any more (it only undoes a failure).
  void Release() { armed_ = false; }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Fn fn_;
  bool armed_ = true;
};

// Runs a closing call when the scope ends, however it ends. A close that
// raises after a clean scope reaches the caller as on a normal return; one
// that raises while another exception is already unwinding is dropped, so
// the first failure is the one the caller sees instead of ending the process.
template <class Fn>
class ScopeClose {
 public:
  explicit ScopeClose(Fn fn) : fn_(std::move(fn)), unwinding_(std::uncaught_exceptions()) {}
  ~ScopeClose() noexcept(false) {
    if (std::uncaught_exceptions() > unwinding_) {
      try {
        fn_();
      } catch (...) {
      }
    } else {
      fn_();
    }
  }
  ScopeClose(const ScopeClose&) = delete;
  ScopeClose& operator=(const ScopeClose&) = delete;

 private:
  Fn fn_;
  int unwinding_;
};

// BeginUpdate now, EndUpdate when the scope ends (as ScopeClose closes): the
// changes in between are reported once.
template <class T>
class UpdateScope {
 public:
  explicit UpdateScope(T& target) : close_((target.BeginUpdate(), End{&target})) {}

 private:
  struct End {
    T* target;
    void operator()() const { target->EndUpdate(); }
  };
  ScopeClose<End> close_;
};

}  // namespace rtl
