# Resources of a module (bitmaps, string tables, dialog templates, menus,
# raw data) are written as a description file, compiled by zkbd-rc into a C++
# source that defines the module's resource table; see docs/resources.md.
#
#   zkbd_add_resources(target description_file)
if(NOT TARGET zkbd-rc)
  file(GLOB _zkbd_rc_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../resources/compiler/*.cpp)
  add_executable(zkbd-rc ${_zkbd_rc_sources})
  target_link_libraries(zkbd-rc PRIVATE platform)
  target_include_directories(zkbd-rc PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
endif()

function(zkbd_add_resources target description)
  get_filename_component(_desc "${description}" ABSOLUTE)
  set(_out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  add_custom_command(OUTPUT "${_out}"
    COMMAND zkbd-rc "${_desc}" "${_out}" "${_out}.d"
    DEPENDS zkbd-rc "${_desc}"
    DEPFILE "${_out}.d"
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${_out}")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # A program's table must be visible to the platform's symbol lookup, as a
  # library's is.
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=zkbdResources")
  endif()
endfunction()
