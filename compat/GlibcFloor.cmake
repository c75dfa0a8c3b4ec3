# velmor_glibc_floor(<target>)
# Makes a shared library (or a program) loadable on glibc 2.31 and later (Debian 11, Ubuntu
# 20.04): the C++ runtime linked in statically, the unwinder from the system's
# libgcc_s (the static one looks up frames with a function of glibc 2.35), and
# every reference to a glibc function newer than 2.31 bound to its older
# version or served by older functions (GlibcFloor.c). The ELF check of the
# add-in's tests reads the symbol versions of the result. Sanitizer builds are
# left alone: their runtimes need the toolchain's glibc anyway.
include_guard(GLOBAL)

set(VELMOR_GLIBC_FLOOR 2.31 CACHE INTERNAL "The oldest glibc the add-in and the driver module load on")

if(NOT VELMOR_SANITIZE AND NOT TARGET velmor_glibc_floor)
  add_library(velmor_glibc_floor OBJECT ${CMAKE_CURRENT_LIST_DIR}/GlibcFloor.c ${CMAKE_CURRENT_LIST_DIR}/GlibcFloor.cmake)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_sources(velmor_glibc_floor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/GlibcFloorTime64.c
                                              ${CMAKE_CURRENT_LIST_DIR}/GlibcFloorTime.h)
  endif()
  target_include_directories(velmor_glibc_floor PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(velmor_glibc_floor PROPERTIES
    C_VISIBILITY_PRESET hidden POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  # Programs also start through the older entry.
  add_library(velmor_glibc_floor_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/GlibcFloorMain.c)
  set_target_properties(velmor_glibc_floor_main PROPERTIES
    C_VISIBILITY_PRESET hidden POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
endif()

function(velmor_glibc_floor target)
  if(VELMOR_SANITIZE)
    return()
  endif()
  # Functions whose default version is newer than the floor, as the
  # toolchain's glibc and C++ runtime reference them.
  set(wrapped
    dlopen dlsym dlclose dlerror
    pthread_key_create __pthread_key_create pthread_key_delete pthread_getspecific pthread_setspecific
    pthread_once pthread_rwlock_rdlock pthread_rwlock_wrlock pthread_rwlock_unlock
    pthread_create pthread_join pthread_detach pthread_cond_clockwait
    __libc_single_threaded arc4random)
  list(APPEND wrapped stat64 fstat64 lstat64)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    list(APPEND wrapped stat fstat lstat)
  else()
    list(APPEND wrapped
      __stat64_time64 __lstat64_time64 __fstat64_time64 __time64 __localtime64_r __gmtime64_r
      __pthread_cond_clockwait64)
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:velmor_glibc_floor>)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:velmor_glibc_floor_main>)
    list(APPEND wrapped __libc_start_main)
  endif()
  set(wraps "")
  foreach(sym IN LISTS wrapped)
    list(APPEND wraps "-Wl,--wrap=${sym}")
  endforeach()
  target_link_options(${target} PRIVATE -static-libstdc++ -shared-libgcc ${wraps}
    -Wl,--push-state,--no-as-needed -l:libdl.so.2 -l:libpthread.so.0 -Wl,--pop-state)
endfunction()
