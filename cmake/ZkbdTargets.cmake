# Each folder of the source tree is one library target. Sources are picked up by
# glob so that adding a file to a folder needs no edit of the build files.
function(zkbd_library name dir)
  cmake_parse_arguments(_lib "SHARED" "" "" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    message(FATAL_ERROR "zkbd_library(${name}): no sources in ${dir}")
  endif()
  if(_lib_SHARED)
    add_library(${name} SHARED ${_srcs})
  else()
    add_library(${name} STATIC ${_srcs})
  endif()
  # System code (the two deliverables' folders) sees its own folders and the
  # platform's public headers only; everything else sees the whole tree.
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${dir})
  if(_rel MATCHES "^(foundation|keyboard|options)(/|$)")
    target_include_directories(${name} PUBLIC ${ZKBD_SYSTEM_INCLUDE_DIR} ${PROJECT_SOURCE_DIR}/platform/include)
  else()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# The include folder of system code: its own folders, without platform/, so
# that only the public headers (<windows.h>, <sip.h>, <imaging.h>) reach it.
set(ZKBD_SYSTEM_INCLUDE_DIR ${PROJECT_BINARY_DIR}/system-include)
file(MAKE_DIRECTORY ${ZKBD_SYSTEM_INCLUDE_DIR})
foreach(_folder foundation keyboard options)
  if(NOT EXISTS ${ZKBD_SYSTEM_INCLUDE_DIR}/${_folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${_folder} ${ZKBD_SYSTEM_INCLUDE_DIR}/${_folder} SYMBOLIC)
  endif()
endforeach()

# The layer check of a library of system code: the library linked whole into
# a program of its own with only what it links itself, so that a call to a
# layer above it (or to one it does not name) is an undefined symbol there
# and the build stops.
function(zkbd_layer_check lib)
  set(_main "${CMAKE_CURRENT_BINARY_DIR}/${lib}_layer_check.cpp")
  file(CONFIGURE OUTPUT "${_main}" CONTENT "int main() { return 0; }\n")
  add_executable(${lib}_layer_check "${_main}")
  target_link_libraries(${lib}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
endfunction()

# One platform section: a static library of its folder that links only the
# sections below it. Its check (a shared library of the section and what
# it links, in which nothing may stay undefined) fails to link when the
# section calls a section it does not name, so the arrows only point down.
function(zkbd_platform_section name)
  cmake_parse_arguments(_sec "" "" "BELOW" ${ARGN})
  zkbd_library(platform_${name} ${PROJECT_SOURCE_DIR}/platform/${name})
  target_include_directories(platform_${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform/include)
  foreach(_below ${_sec_BELOW})
    target_link_libraries(platform_${name} PUBLIC platform_${_below})
  endforeach()
  if(ZKBD_LAYER_CHECK)
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/platform_${name}_check.cpp)
    file(WRITE ${_empty} "")
    add_library(platform_${name}_check SHARED ${_empty})
    target_link_libraries(platform_${name}_check PRIVATE
      -Wl,--whole-archive $<TARGET_FILE:platform_${name}> -Wl,--no-whole-archive platform_${name})
    target_link_options(platform_${name}_check PRIVATE "LINKER:-z,defs")
  endif()
endfunction()

# One GoogleTest program per folder of tests/.
function(zkbd_test name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Tests find their helper programs and fixtures through these.
  target_compile_definitions(${name} PRIVATE
    ZKBD_TEST_BIN_DIR="${PROJECT_BINARY_DIR}/tests"
    ZKBD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
