# Helpers shared by every folder. Sources are globbed per folder, so adding a
# file needs no CMake change.

# velkor_platform_library(NAME DEPENDS dep...): libvelkor_NAME.so from the
# .cpp files of the current folder.
function(velkor_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # Nothing built here yet: a header-only target keeps dependents linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} SHARED ${sources})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME velkor_${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# velkor_subsystem(NAME DEPENDS dep...): an object library that goes into
# libVelkorPro.so.
function(velkor_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} velkor_resource_ids)
  # Some subsystems use Qt Core's value types (QRect, QSize) inline only; the
  # version tag their headers reference would keep Qt Core a library the
  # core library needs, and the command line would load it at start.
  target_compile_definitions(${name} PRIVATE QT_NO_VERSION_TAGGING)
  set(VELKOR_SUBSYSTEMS ${VELKOR_SUBSYSTEMS} ${name} CACHE INTERNAL "")
endfunction()

# velkor_test(NAME [LABEL label] [LIBS lib...] [PROPERTIES name value...]):
# one GoogleTest executable from the .cpp files of the current tests/
# folder, registered with CTest, its tests given the properties.
function(velkor_test name)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} velkor_test_support velkor_dialog_driver velkor_resource_ids GTest::gtest GTest::gmock)
  set(label_property "")
  if(ARG_LABEL)
    set(label_property LABELS ${ARG_LABEL})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${label_property} ${ARG_PROPERTIES})
endfunction()

# velkor_desktop_test(NAME [LIBS lib...] [SOURCES file...]): a test of the
# commands clicked in the desktop window as the host starts it, with the
# shared desktop fixture and a folder for its pictures.
function(velkor_desktop_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  velkor_test(${name} LIBS VelkorPro platform_ui platform_framework platform_geoprocessing ${ARG_LIBS})
  if(NOT TARGET ${name})
    return()
  endif()
  target_sources(${name} PRIVATE
    ${PROJECT_SOURCE_DIR}/tests/commands/desktop_fixture.cpp
    ${PROJECT_SOURCE_DIR}/host/velkormap_extensions.cpp
    ${PROJECT_SOURCE_DIR}/host/velkorgp_setup.cpp
    ${ARG_SOURCES})
  target_compile_definitions(${name} PRIVATE VELKOR_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(${name} velkor_resource_library)
endfunction()

# velkor_benchmark(NAME LIBS lib...): a Google Benchmark executable from one
# source file of bench/.
function(velkor_benchmark name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
