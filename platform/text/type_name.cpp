/*
 * Demangles the name that the compiler gives a type and cuts it down to the bare class name.
 */
#include "platform/text/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform {

std::string ClassName(const std::type_info& type) {
  const std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                    std::free);
  std::string_view name = full ? full.get() : type.name();
  // Template arguments go first, as they may contain colons: "a::Box<b::Item>" becomes "a::Box",
  // then "Box". Without a colon, npos + 1 is 0 and the whole name stays.
  name = name.substr(0, name.find('<'));
  return std::string(name.substr(name.rfind(':') + 1));
}

}  // namespace platform
