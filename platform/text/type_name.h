// The readable name of a C++ class.
#pragma once

#include <string>
#include <typeinfo>

namespace platform {

// Without its namespaces and template arguments.
std::string ClassName(const std::type_info& type);

}  // namespace platform
