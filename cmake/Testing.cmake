# GoogleTest: the system's build in the x86-64 trees, compiled from Debian's
# sources in the x86 tree (there is no i386 build of the library to link).
if(VELMOR_ARCH STREQUAL "x86")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # googletest's own build already defines the GTest:: aliases.
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# velmor_test(name SOURCES ... LIBS ... [QT]) defines one test executable,
# registers its cases with CTest and gives each run its own state folders.
function(velmor_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  velmor_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest Threads::Threads)
  if(NOT T_QT)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(env "VELMOR_STATE_DIR=${CMAKE_BINARY_DIR}/test-state/${name}"
          "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-state/${name}/config"
          "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-state/${name}/data"
          "XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state/${name}/state"
          "QT_QPA_PLATFORM=offscreen"
          "VELMOR_DRIVER=${CMAKE_BINARY_DIR}/bin/libvelmor.so")
  # The environment reaches every case through env(1) in front of the
  # executable: a list in the ENVIRONMENT property does not survive test
  # discovery.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${env}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_TIMEOUT 60)
endfunction()
