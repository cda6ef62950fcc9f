# What `cmake --install` puts where, and the Debian packages made from it (scripts/package.sh).
# Two install components, one package each:
#   door  -> velto        the door, its display files, quivtool, the man pages, the game and
#                         one-liners wall examples
#   dev   -> libquiv-dev  the kit's public headers, static libraries, CMake and pkg-config
#                         files (cmake/QuivPackage.cmake), its reference (cmake/Docs.cmake)

# --- component door
# The door and its display files share one directory: the door finds them beside its own
# program file, through /proc/self/exe, so the link in bin/ can be anywhere.
install(TARGETS velto RUNTIME DESTINATION lib/velto COMPONENT door)
install(FILES door/velto.chk door/velto.t2b door/velto.sav DESTINATION lib/velto COMPONENT door)
# A relative link made in the build tree and installed as it is: it points at the right
# program under whatever prefix (or DESTDIR) the install is given, which a link made by
# install code from a configure-time prefix did not.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ../lib/velto/velto ${CMAKE_BINARY_DIR}/install-links/velto SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-links/velto DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT door)
# The game example door beside velto, its display files beside it and its own link in bin/.
install(TARGETS guess_door RUNTIME DESTINATION lib/velto COMPONENT door)
install(FILES examples/guess/GUESS.ANS examples/guess/GUESS.ASC DESTINATION lib/velto COMPONENT door)
file(CREATE_LINK ../lib/velto/guess_door ${CMAKE_BINARY_DIR}/install-links/guess_door SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-links/guess_door DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT door)
# The one-liners wall example the same way (it has no display files).
install(TARGETS oneliners_door RUNTIME DESTINATION lib/velto COMPONENT door)
file(CREATE_LINK ../lib/velto/oneliners_door ${CMAKE_BINARY_DIR}/install-links/oneliners_door SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-links/oneliners_door DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT door)
# And the voting booth.
install(TARGETS voting_door RUNTIME DESTINATION lib/velto COMPONENT door)
file(CREATE_LINK ../lib/velto/voting_door ${CMAKE_BINARY_DIR}/install-links/voting_door SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-links/voting_door DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT door)
install(TARGETS quivtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT door)
# Man pages go in compressed, as Debian's man expects them.
set(quiv_man_pages)
foreach(page velto.1 quivtool.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page} VERBATIM)
  list(APPEND quiv_man_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${quiv_man_pages})
install(FILES ${quiv_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT door)

# --- component dev: the kit's libraries, headers and package files, in QuivPackage.cmake.

# --- Debian packages
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velto)
set(CPACK_PACKAGE_VENDOR "velto")
set(CPACK_PACKAGE_CONTACT "velto developers <velto@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "door for RemoteAccess 2.x BBSes and Linux BBS hosts")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL door dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_DOOR_PACKAGE_NAME velto)
set(CPACK_DEBIAN_DOOR_PACKAGE_SECTION net)
# dpkg-shlibdeps reads the programs' libraries: libtelnet2 and the C and C++ run-times.
set(CPACK_DEBIAN_DOOR_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_DOOR_DESCRIPTION "door for RemoteAccess 2.x BBSes and Linux BBS hosts\nvelto shows a short presentation to a caller over a serial line or telnet socket,\nstarted by RemoteAccess or by a Linux BBS host with a DOOR32.SYS, DOOR.SYS or\nDORINFO1.DEF drop file. quivtool dumps, makes and samples the BBS's files.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquiv-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# A door links the kit's static libraries and the telnet library under them; the kit's CMake
# package and quiv.pc find libtelnet through pkg-config.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libtelnet-dev, pkgconf | pkg-config")
set(CPACK_COMPONENT_DEV_DESCRIPTION "door kit QUIV: public headers, static libraries and reference\nThe kit under velto, for writing doors: a door includes <quiv/quiv.h> and gets\nthe caller by name, ANSI and AVATAR output mirrored on the sysop's screen, hot-key\nmenus, windows and edit fields, files shared by every node, the status bar and\nthe watchdog. find_package(quiv CONFIG) gives quiv::quiv; pkg-config --libs quiv\nworks too. The reference is in /usr/share/doc/libquiv-dev/html.")
include(CPack)
