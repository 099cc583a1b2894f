#pragma once
// A checked downcast for hot paths that ask the same question of objects of
// the same few classes over and over (every cell of a frame asks for its
// view's table type). dynamic_cast walks the class graph and compares type
// names each time; the answer depends only on the object's dynamic class, so
// the last class seen and its answer are kept per thread and per cast.
//
// For single-inheritance chains of polymorphic classes (with interfaces
// beside them): the offset from the source class to the target must be the
// same for every object of one dynamic class, which holds while the source
// class appears once in the object.
#include <cstddef>
#include <typeinfo>

namespace rtl {

template <class T, class U>
T* CachedCast(U* AObject) {
  if (!AObject) return nullptr;
  struct Last {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool hit = false;
  };
  thread_local Last last;
  const std::type_info& type = typeid(*AObject);
  char* const from = reinterpret_cast<char*>(AObject);
  if (last.type != &type) {
    T* cast = dynamic_cast<T*>(AObject);
    last.type = &type;
    last.hit = cast != nullptr;
    last.offset = cast ? reinterpret_cast<char*>(cast) - from : 0;
    return cast;
  }
  return last.hit ? reinterpret_cast<T*>(from + last.offset) : nullptr;
}

}  // namespace rtl
