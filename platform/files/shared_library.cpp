#include "platform/files/shared_library.h"

#include <dlfcn.h>
#include <fmt/core.h>

#include <filesystem>

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace platform {
namespace {

std::string FindOwnFolder() noexcept {
  Dl_info module{};
  if (dladdr(reinterpret_cast<void*>(&FindOwnFolder), &module) == 0 || !module.dli_fname) return "";
  std::error_code ignored;
  return FolderOf(std::filesystem::absolute(module.dli_fname, ignored).string());
}

// Taken while loading: the host may have given a relative name, and may change its directory afterwards.
const std::string kOwnFolder = FindOwnFolder();

std::string NativePath(std::string_view file) {
  std::string name = NameOf(file);
  const std::string extension = ExtensionOf(name);
  if (EqualsIgnoreCase(extension, ".dll")) name = "lib" + name.substr(0, name.size() - extension.size()) + ".so";
  const std::string folder = FolderOf(file);
  if (folder.empty() && !FileExists(kOwnFolder + name)) return name;
  return ResolvePath((folder.empty() ? kOwnFolder : folder) + name);
}

std::string LoaderError() {
  const char* reason = dlerror();
  return reason ? reason : "";
}

}  // namespace

SharedLibrary::SharedLibrary(std::string_view file) : handle_(dlopen(NativePath(file).c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) throw FileError(fmt::format("Não foi possível carregar a biblioteca \"{}\": {}", file, LoaderError()));
}

void* SharedLibrary::Address(const std::string& name) const {
  void* address = dlsym(handle_.get(), name.c_str());
  if (!address) throw FileError(fmt::format("A biblioteca não tem a função \"{}\": {}", name, LoaderError()));
  return address;
}

void SharedLibrary::Close::operator()(void* handle) const { dlclose(handle); }

}  // namespace platform
