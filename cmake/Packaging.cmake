# What `cmake --install` puts where, and the Debian packages made from it (scripts/package.sh).
# Two install components, one package each:
#   door  -> velto        the door, its display files, quivtool, the man pages, the example
#                         doors (lib/velto/examples), copyright, README and changelog
#   dev   -> libquiv-dev  the kit's public headers, static library, CMake and pkg-config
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
# The example doors are no commands of the system: they go beside the door, not in bin/, each
# with its display files beside its program, where it finds them as velto does its own; they
# run by path (lib/velto/examples/guess_door) as a BBS's door entry names them.
install(TARGETS guess_door oneliners_door voting_door RUNTIME DESTINATION lib/velto/examples COMPONENT door)
install(FILES examples/guess/GUESS.ANS examples/guess/GUESS.ASC DESTINATION lib/velto/examples COMPONENT door)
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
# share/doc/velto as Debian keeps a package's: the copyright file as it is, the README and the
# changelog compressed (changelog.gz, not changelog.Debian.gz: velto is its own upstream).
set(quiv_door_docs)
foreach(doc README.md:README.md.gz docs/debian/changelog:changelog.gz)
  string(REPLACE ":" ";" doc ${doc})
  list(GET doc 0 from)
  list(GET doc 1 to)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/${to}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${from} > ${CMAKE_BINARY_DIR}/doc/${to}
    DEPENDS ${CMAKE_SOURCE_DIR}/${from} VERBATIM)
  list(APPEND quiv_door_docs ${CMAKE_BINARY_DIR}/doc/${to})
endforeach()
add_custom_target(door_docs ALL DEPENDS ${quiv_door_docs})
install(FILES docs/debian/copyright ${quiv_door_docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velto COMPONENT door)

# --- component dev: the kit's libraries, headers and package files, in QuivPackage.cmake,
# its reference in Docs.cmake; share/doc/libquiv-dev has the same copyright and changelog.
# The guide and the examples' sources go beside them, as an author without a checkout reads
# and copies them (the examples' own CMakeLists.txt builds them inside this project only).
if(QUIV_INSTALL)
  set(quiv_dev_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/libquiv-dev)
  install(FILES docs/debian/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz docs/writing-a-door.md
    DESTINATION ${quiv_dev_doc} COMPONENT dev)
  install(FILES examples/hello_door.cpp DESTINATION ${quiv_dev_doc}/examples COMPONENT dev)
  install(DIRECTORY examples/door_project examples/guess examples/oneliners examples/voting
    DESTINATION ${quiv_dev_doc}/examples COMPONENT dev)
endif()

# --- Debian packages
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velto)
set(CPACK_PACKAGE_VENDOR "velto")
set(CPACK_PACKAGE_CONTACT "velto developers <velto@localhost>")
# No package-wide summary: CPack would put it in front of each package's description, whose
# own first line is its summary (velto's said twice, libquiv-dev's under velto's).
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
set(CPACK_COMPONENT_DOOR_DESCRIPTION "door for RemoteAccess 2.x BBSes and Linux BBS hosts\nStarted for a caller by a RemoteAccess node or by a Linux BBS host that writes\nDOOR32.SYS, DOOR.SYS or DORINFO1.DEF, velto takes over the caller's serial line\nor telnet socket, shows its short presentation and hands the caller back with\nthe record updated, while the sysop watches the call on an 80x25 screen with a\nstatus bar and hot keys. quivtool dumps, makes and samples the BBS's files;\nthree example doors on the QUIV kit are in /usr/lib/velto/examples.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquiv-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# A door links the kit's static library and the telnet library under it; the kit's CMake
# package and quiv.pc find libtelnet through pkg-config.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libtelnet-dev, pkgconf | pkg-config")
set(CPACK_COMPONENT_DEV_DESCRIPTION "door kit QUIV: public headers, static library and reference\nThe kit under velto, for writing doors: a door includes <quiv/quiv.h> and gets\nthe caller by name, ANSI and AVATAR output mirrored on the sysop's screen, hot-key\nmenus, windows and edit fields, files shared by every node, the status bar and\nthe watchdog. find_package(quiv CONFIG) gives quiv::quiv; pkg-config --libs quiv\nworks too. The reference is in /usr/share/doc/libquiv-dev/html,\nthe guide writing-a-door.md and the examples' sources beside it.")
include(CPack)
