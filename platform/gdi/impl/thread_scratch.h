#pragma once
// Scratch objects that text shaping and drawing keep per thread, so that a
// line measured or drawn reuses the buffers of the last one.
//
// A thread's own objects are destroyed before the process's exit handlers
// and static destructors run, and those may still measure or draw text (a
// control freed at exit recalculating its layout). From then on each call
// gets a fresh object of its own instead of a destroyed one.
#include <optional>

namespace gdi::impl {

// Tag names the use, so that each use has its own object: threadScratch
// hands out the thread's object, or, once it is gone, AFallback's.
template <class T, class Tag>
T& threadScratch(std::optional<T>& AFallback) {
  thread_local bool gone = false;
  struct Holder {
    T value;
    ~Holder() { gone = true; }
  };
  if (gone) return AFallback.emplace();
  thread_local Holder holder;
  return holder.value;
}

}  // namespace gdi::impl
