# The kit's reference (docs/reference/Doxyfile.in): Doxygen over the public headers,
# include/quiv/, and nothing else; an undocumented public declaration fails it. With Doxygen
# installed (scripts/deps.sh installs it) it is part of the default build, so it fails where
# the declaration is written, and the dev component (libquiv-dev) installs its HTML in
# share/doc/libquiv-dev/html. `cmake --build build --target docs` makes it alone.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(quiv_docs_default ON)
else()
  set(quiv_docs_default OFF)
endif()
option(QUIV_DOCS "Build the kit's reference with the kit and install it with the dev component"
  ${quiv_docs_default})

if(QUIV_DOCS AND NOT DOXYGEN_FOUND)
  message(FATAL_ERROR "QUIV_DOCS needs Doxygen (scripts/deps.sh installs it)")
endif()
if(NOT DOXYGEN_FOUND)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "docs: Doxygen is needed (scripts/deps.sh installs it)"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()

file(GLOB_RECURSE quiv_public_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/quiv/*.h)
configure_file(${PROJECT_SOURCE_DIR}/docs/reference/Doxyfile.in ${CMAKE_BINARY_DIR}/Doxyfile @ONLY)
set(quiv_docs_html ${CMAKE_BINARY_DIR}/docs/html)
add_custom_command(OUTPUT ${quiv_docs_html}/index.html
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${CMAKE_BINARY_DIR}/docs
  COMMAND Doxygen::doxygen ${CMAKE_BINARY_DIR}/Doxyfile
  DEPENDS ${quiv_public_headers} ${PROJECT_SOURCE_DIR}/docs/reference/mainpage.md
          ${CMAKE_BINARY_DIR}/Doxyfile
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "The kit's reference in ${quiv_docs_html}"
  VERBATIM)
if(QUIV_DOCS)
  add_custom_target(docs ALL DEPENDS ${quiv_docs_html}/index.html)
  if(QUIV_INSTALL)
    install(DIRECTORY ${quiv_docs_html} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libquiv-dev
      COMPONENT dev)
  endif()
else()
  add_custom_target(docs DEPENDS ${quiv_docs_html}/index.html)
endif()
