# What the toolchain and the C library offer for linking and loading, tested
# at configure time: a build elsewhere either does without or stops with a
# message saying what is missing.
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)
include(CMakePushCheckState)

# Packed relative relocations: the linker must write them and the loader
# (glibc 2.36) read them, so a program linked with them is run.
cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_LINK_OPTIONS "LINKER:-z,pack-relative-relocs")
check_cxx_source_runs("int main() { return 0; }" VELKOR_HAVE_PACK_RELATIVE_RELOCS)
cmake_pop_check_state()
if(VELKOR_HAVE_PACK_RELATIVE_RELOCS)
  set(VELKOR_PACKED_RELOCS " -Wl,-z,pack-relative-relocs")
else()
  set(VELKOR_PACKED_RELOCS "")
  message(STATUS "Relative relocations are not packed: the linker or the C library (glibc 2.36) lacks them")
endif()

# The loader's table of mapped ranges (glibc 2.35); dladdr does the same
# elsewhere.
check_cxx_source_compiles([[
#include <link.h>
int main() { dl_find_object found{}; return _dl_find_object(reinterpret_cast<void*>(&main), &found); }
]] VELKOR_HAVE_DL_FIND_OBJECT)

# The linker launcher (cmake/bind_locally.sh) relies on libstdc++, which
# compares typeinfo by name, and on GNU ld's dynamic lists. It is used only
# where both are there and a two-library program linked through it catches
# an exception thrown in the other library by type and shares its data.
option(VELKOR_BIND_LOCALLY "Bind symbols inside each shared library at link time (cmake/bind_locally.sh)" ON)
set(VELKOR_LINKER_LAUNCHER "")
if(VELKOR_BIND_LOCALLY)
  set(launcher sh ${PROJECT_SOURCE_DIR}/cmake/bind_locally.sh ${CMAKE_NM})
  check_cxx_source_compiles([[
#include <cstddef>
#ifndef __GLIBCXX__
#error not libstdc++
#endif
int main() { return 0; }
]] VELKOR_USES_LIBSTDCXX)
  separate_arguments(link_flags UNIX_COMMAND "${CMAKE_SHARED_LINKER_FLAGS}")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${link_flags} -Wl,--version
                  OUTPUT_VARIABLE linker_version ERROR_VARIABLE linker_version RESULT_VARIABLE linker_result)
  # Checked again when the compiler, its flags or the launcher change.
  file(SHA256 ${PROJECT_SOURCE_DIR}/cmake/bind_locally.sh launcher_hash)
  set(launcher_check_inputs
      "${CMAKE_CXX_COMPILER}|${CMAKE_CXX_FLAGS}|${CMAKE_SHARED_LINKER_FLAGS}|${CMAKE_EXE_LINKER_FLAGS}|${launcher_hash}")
  if(linker_version MATCHES "GNU ld")
    set(uses_gnu_ld TRUE)
  else()
    set(uses_gnu_ld FALSE)
  endif()
  if(NOT VELKOR_USES_LIBSTDCXX OR NOT uses_gnu_ld)
    message(STATUS "Linker launcher: off (it needs libstdc++ and GNU ld)")
  elseif(NOT VELKOR_LINKER_LAUNCHER_CHECKED_WITH STREQUAL "${launcher_check_inputs}")
    set(check_dir ${CMAKE_BINARY_DIR}/CMakeFiles/link_check)
    file(REMOVE_RECURSE ${check_dir})
    try_compile(built ${check_dir} ${PROJECT_SOURCE_DIR}/cmake/link_check VelkorLinkCheck
      CMAKE_FLAGS
        "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}"
        "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
        "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}"
        "-DCMAKE_SHARED_LINKER_FLAGS=${CMAKE_SHARED_LINKER_FLAGS} -Wl,-Bsymbolic-functions"
        "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
        "-DCMAKE_CXX_LINKER_LAUNCHER=${launcher}"
      OUTPUT_VARIABLE build_output)
    set(sound FALSE)
    if(built)
      execute_process(COMMAND ${check_dir}/link_check RESULT_VARIABLE run_result OUTPUT_VARIABLE run_output
                      ERROR_VARIABLE run_output)
      if(run_result EQUAL 0)
        set(sound TRUE)
      endif()
      string(STRIP "${run_output}" run_output)
      message(STATUS "Linker launcher check: ${run_output}")
    else()
      file(APPEND ${CMAKE_BINARY_DIR}/CMakeFiles/CMakeError.log "Linker launcher check:\n${build_output}\n")
    endif()
    set(VELKOR_LINKER_LAUNCHER_SOUND ${sound} CACHE INTERNAL "Whether the linker launcher passed its check")
    set(VELKOR_LINKER_LAUNCHER_CHECKED_WITH "${launcher_check_inputs}" CACHE INTERNAL "What the launcher was checked with")
  endif()
  if(VELKOR_USES_LIBSTDCXX AND uses_gnu_ld AND VELKOR_LINKER_LAUNCHER_SOUND)
    set(VELKOR_LINKER_LAUNCHER ${launcher})
    message(STATUS "Linker launcher: on")
  elseif(VELKOR_USES_LIBSTDCXX AND uses_gnu_ld)
    message(STATUS "Linker launcher: off (its check failed; see CMakeFiles/CMakeError.log)")
  endif()
else()
  message(STATUS "Linker launcher: off (VELKOR_BIND_LOCALLY is OFF)")
endif()

# Linux's coarse monotonic clock (cancel checks read it once a part or a
# vertex), glibc's heap thresholds (velkorgp keeps freed memory for its
# run) and sync_file_range (a shapefile being filled is written as it
# grows): without them the build stops here, not in the middle.
check_cxx_source_compiles([[
#include <time.h>
int main() { timespec now{}; return clock_gettime(CLOCK_MONOTONIC_COARSE, &now); }
]] VELKOR_HAVE_COARSE_MONOTONIC_CLOCK)
check_cxx_source_compiles([[
#include <malloc.h>
int main() { return mallopt(M_MMAP_THRESHOLD, 1 << 20) + mallopt(M_TRIM_THRESHOLD, 1 << 20); }
]] VELKOR_HAVE_MALLOPT_THRESHOLDS)
check_cxx_source_compiles([[
#include <fcntl.h>
int main() { return sync_file_range(0, 0, 0, SYNC_FILE_RANGE_WRITE); }
]] VELKOR_HAVE_SYNC_FILE_RANGE)
if(NOT VELKOR_HAVE_COARSE_MONOTONIC_CLOCK)
  message(FATAL_ERROR "clock_gettime(CLOCK_MONOTONIC_COARSE) is missing: the build needs Linux")
endif()
if(NOT VELKOR_HAVE_MALLOPT_THRESHOLDS)
  message(FATAL_ERROR "mallopt(M_MMAP_THRESHOLD/M_TRIM_THRESHOLD) is missing: the build needs glibc")
endif()
if(NOT VELKOR_HAVE_SYNC_FILE_RANGE)
  message(FATAL_ERROR "sync_file_range is missing: the build needs Linux")
endif()
