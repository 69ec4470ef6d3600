# What `cmake --install` puts into a prefix, and the Debian package CPack
# makes of it (cpack -G DEB). Included last, when every target is known.
#
#   bin/zkbd-desktop, bin/zkbd-tool          the programs
#   lib/zkbd/                                 libplatform.so and the device's programs
#                                             (the keyboard ZKBDSVR.dll, the options
#                                             program and its German library, the
#                                             updater and the help viewer)
#   share/zkbd/skins, languages, sounds       the data a new device is made from
#   share/applications/zkbd-desktop.desktop   the menu entry
#   etc/xdg/autostart/zkbd-desktop.desktop    the autostart entry, off (Hidden=true);
#                                             /etc/xdg/autostart for the prefix /usr
#   share/man/man1/zkbd-desktop.1, zkbd-tool.1
include(GNUInstallDirs)

set(ZKBD_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/zkbd CACHE STRING "Where the platform and the device's programs go")
set(ZKBD_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/zkbd CACHE STRING "Where the skins, languages and sounds go")

# The programs find libplatform.so (and the installed parts, through the
# two definitions) relative to where they lie, so the tree can be moved.
file(RELATIVE_PATH _lib_from_bin /${CMAKE_INSTALL_BINDIR} /${ZKBD_INSTALL_LIBDIR})
file(RELATIVE_PATH _data_from_bin /${CMAKE_INSTALL_BINDIR} /${ZKBD_INSTALL_DATADIR})

set(_programs)
foreach(_program zkbd-desktop zkbd-tool)
  if(TARGET ${_program})
    list(APPEND _programs ${_program})
    set_target_properties(${_program} PROPERTIES INSTALL_RPATH "$ORIGIN/${_lib_from_bin}")
    target_compile_definitions(${_program} PRIVATE
      ZKBD_INSTALLED_LIBDIR_FROM_BIN="${_lib_from_bin}"
      ZKBD_INSTALLED_DATADIR_FROM_BIN="${_data_from_bin}")
  endif()
endforeach()
install(TARGETS ${_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_parts)
foreach(_part platform ZKBDSVR ZKbdOpt ZKbdOpt_0407 ZUpdate PegHelp)
  if(TARGET ${_part})
    list(APPEND _parts ${_part})
    set_target_properties(${_part} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endforeach()
install(TARGETS ${_parts}
  RUNTIME DESTINATION ${ZKBD_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${ZKBD_INSTALL_LIBDIR}
  NAMELINK_SKIP)

# Only the data: the build's own files beside it (CMakeFiles,
# cmake_install.cmake, CTestTestfile.cmake) stay out.
foreach(_folder skins languages sounds)
  install(DIRECTORY ${ZKBD_DATA_DIR}/${_folder}/ DESTINATION ${ZKBD_INSTALL_DATADIR}/${_folder}
    PATTERN "CMakeFiles" EXCLUDE PATTERN "*.cmake" EXCLUDE)
endforeach()

set(_share ${PROJECT_SOURCE_DIR}/desktop/share)
install(FILES ${_share}/zkbd-desktop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Desktops read autostart entries from /etc/xdg/autostart: for the prefix
# /usr (the Debian package's) there, else inside the prefix. Decided when
# installing, since cpack installs with a prefix of its own.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(_autostart /etc/xdg/autostart)
  else()
    set(_autostart \${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart)
  endif()
  file(INSTALL DESTINATION \"\${_autostart}\" TYPE FILE
    RENAME zkbd-desktop.desktop FILES \"${_share}/zkbd-desktop-autostart.desktop\")
")
install(FILES ${_share}/man/zkbd-desktop.1 ${_share}/man/zkbd-tool.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zkbd)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "Zantro keyboard maintainers <zkbd@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skinnable on-screen keyboard for X11 desktops")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "An on-screen keyboard with skins, gestures, key previews, per-language key maps\n with accent and variant layers, text macros and a calculator. It types into\n any X11 application and answers the sm.puri.OSK0 D-Bus interface.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The dependencies from the programs' own libraries; libplatform.so is ours.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/platform)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
