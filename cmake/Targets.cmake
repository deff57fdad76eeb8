# Compiler settings, and the function that makes a target out of a folder.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT MSVC)
  # -Wrestrict misfires inside g++ 12's own std::string (GCC bug 105329).
  add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers
                      $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict> $<$<BOOL:${NFSE_WERROR}>:-Werror>)
endif()
if(NFSE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(NFSE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_library(known_leaks OBJECT "${CMAKE_CURRENT_LIST_DIR}/known_leaks.c")
  link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:known_leaks>>")
endif()

# nfse_library(<name> [KIND STATIC|OBJECT|SHARED|MODULE] [FOLDER <folder>] [PUBLIC <target>...] [PRIVATE <target>...])
#
# A library of every source file in and below a folder (the current one by default).
function(nfse_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "KIND;FOLDER" "PUBLIC;PRIVATE")
  if(NOT arg_KIND)
    set(arg_KIND STATIC)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${arg_FOLDER}/*.cpp")
  add_library(${name} ${arg_KIND} ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/Componentes"
                                            "${PROJECT_SOURCE_DIR}/Componentes/nfse/src")
  target_link_libraries(${name} PUBLIC fmt::fmt ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# The build lays out a complete host's folder here (target host_folder), and installing copies it.
set(NFSE_HOST_FOLDER "${PROJECT_BINARY_DIR}/host")

# nfse_host_library(<target>): a shared library that lies in the host's folder.
function(nfse_host_library name)
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${NFSE_HOST_FOLDER}"
                                           RUNTIME_OUTPUT_DIRECTORY "${NFSE_HOST_FOLDER}")
  add_dependencies(${name} host_folder)
  install(TARGETS ${name} LIBRARY DESTINATION . RUNTIME DESTINATION .)
endfunction()
