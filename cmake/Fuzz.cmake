# The fuzz tree: clang with AddressSanitizer and UndefinedBehaviorSanitizer
# (VELMOR_SANITIZE, see Warnings.cmake) and libFuzzer's coverage
# instrumentation in every library of the project; only the targets in fuzz/
# link the fuzzer's own main.
if(NOT VELMOR_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELMOR_FUZZ needs clang (the fuzz preset uses clang++-14)")
endif()
if(NOT VELMOR_SANITIZE)
  message(FATAL_ERROR "VELMOR_FUZZ needs VELMOR_SANITIZE")
endif()
add_compile_options(-fsanitize=fuzzer-no-link)
# The catalogue's compile-time checks compare every name with every other.
add_compile_options(-fconstexpr-steps=100000000)

# clang links the sanitizers' runtime into executables only, so a shared
# library of the tree (the driver module, the add-in builds) leaves its
# hooks to the fuzz target that loads it. The libraries that link with
# --no-undefined get the check lifted again at the very end of their line.
set(CMAKE_CXX_CREATE_SHARED_LIBRARY "${CMAKE_CXX_CREATE_SHARED_LIBRARY} -Wl,-z,undefs")
set(CMAKE_CXX_CREATE_SHARED_MODULE "${CMAKE_CXX_CREATE_SHARED_MODULE} -Wl,-z,undefs")

# velmor_fuzz_target(name SOURCES ... LIBS ...) defines one fuzz target,
# fuzz-<name> in <tree>/bin.
function(velmor_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz-${name} ${F_SOURCES})
  target_link_libraries(fuzz-${name} PRIVATE ${F_LIBS})
  target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz-${name} PROPERTIES AUTOMOC OFF)
  velmor_warnings(fuzz-${name})
endfunction()
