// Ownership of the handles of C libraries.
#pragma once

#include <memory>

namespace platform {

template <auto kFree>
struct FreeWith {
  template <class T>
  void operator()(T* handle) const {
    kFree(handle);
  }
};

// A C handle and the function that releases it.
template <class T, auto kFree>
using Owned = std::unique_ptr<T, FreeWith<kFree>>;

}  // namespace platform
