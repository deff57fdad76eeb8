// A shared library loaded at run time, and released with this object.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SharedLibrary {
 public:
  // "Name.dll" stands for the system's own form of the name, "libName.so". A name without a folder is sought beside
  // the module that this code is linked into, then where the system's loader looks. Throws FileError with the loader's
  // reason.
  explicit SharedLibrary(std::string_view file);

  // Throws FileError when the library does not export the name.
  template <class Function>
  Function* Find(const std::string& name) const {
    return reinterpret_cast<Function*>(Address(name));
  }

 private:
  struct Close {
    void operator()(void* handle) const;
  };

  void* Address(const std::string& name) const;

  std::unique_ptr<void, Close> handle_;
};

}  // namespace platform
