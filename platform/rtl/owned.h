#pragma once
// The owning pointer of class members: std::unique_ptr<T> with the default
// deleter, less the cost. A class that holds a std::unique_ptr member makes
// every source that sees the class instantiate unique_ptr, its tuple and the
// tuple's constraints for that pointee; with hundreds of such members in the
// headers that was a large part of each source's compile time. OwnedPtr<T> is a
// bare pointer with the same ownership rules, and converts to and from
// std::unique_ptr where the two meet (std::make_unique, a function taking or
// returning a std::unique_ptr).
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace rtl {

template <class T>
class OwnedPtr {
 public:
  using element_type = T;
  using pointer = T*;

  constexpr OwnedPtr() noexcept = default;
  constexpr OwnedPtr(std::nullptr_t) noexcept {}
  explicit OwnedPtr(T* p) noexcept : p_(p) {}
  OwnedPtr(OwnedPtr&& other) noexcept : p_(other.release()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  OwnedPtr(OwnedPtr<U>&& other) noexcept : p_(other.release()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  OwnedPtr(std::unique_ptr<U>&& other) noexcept : p_(other.release()) {}
  OwnedPtr(const OwnedPtr&) = delete;
  OwnedPtr& operator=(const OwnedPtr&) = delete;
  ~OwnedPtr() {
    // As unique_ptr's: the pointee is destroyed while the member still
    // points at it, and the member is empty afterwards.
    if (p_) Destroy(p_);
    p_ = nullptr;
  }

  OwnedPtr& operator=(OwnedPtr&& other) noexcept {
    reset(other.release());
    return *this;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  OwnedPtr& operator=(OwnedPtr<U>&& other) noexcept {
    reset(other.release());
    return *this;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  OwnedPtr& operator=(std::unique_ptr<U>&& other) noexcept {
    reset(other.release());
    return *this;
  }
  OwnedPtr& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // Hands the pointee to a std::unique_ptr (a caller that takes ownership).
  template <class U>
    requires std::is_convertible_v<T*, U*>
  operator std::unique_ptr<U>() && noexcept {
    return std::unique_ptr<U>(release());
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  T* release() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  // As unique_ptr's: the member holds the new pointee before the old one is
  // destroyed, so a destructor that looks back at its owner sees the new one.
  void reset(T* p = nullptr) noexcept {
    T* old = p_;
    p_ = p;
    if (old) Destroy(old);
  }
  void swap(OwnedPtr& other) noexcept { std::swap(p_, other.p_); }

  friend bool operator==(const OwnedPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
  template <class U>
  friend bool operator==(const OwnedPtr& a, const OwnedPtr<U>& b) noexcept {
    return a.get() == b.get();
  }

 private:
  static void Destroy(T* p) noexcept {
    // Deleting an incomplete type would skip its destructor silently.
    static_assert(sizeof(T) > 0, "OwnedPtr<T> destroyed where T is incomplete");
    delete p;
  }

  T* p_ = nullptr;
};

template <class T>
void swap(OwnedPtr<T>& a, OwnedPtr<T>& b) noexcept {
  a.swap(b);
}

}  // namespace rtl
