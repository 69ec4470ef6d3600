# Each folder of the source tree is one library target. Sources are picked up by
# glob so that adding a file to a folder needs no edit of the build files.
function(zkbd_library name dir)
  cmake_parse_arguments(_lib "SHARED" "" "" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    # A folder whose code has not been written yet still links.
    set(_srcs "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE ${_srcs} "")
  endif()
  if(_lib_SHARED)
    add_library(${name} SHARED ${_srcs})
  else()
    add_library(${name} STATIC ${_srcs})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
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
