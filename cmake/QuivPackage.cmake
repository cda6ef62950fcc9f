# The kit as a package for door authors, install component dev: the public headers
# (include/quiv/..., a door includes <quiv/quiv.h>) and the static library that holds the
# kit, quivConfig.cmake with its version file for find_package(quiv CONFIG), and quiv.pc for
# pkg-config. Both put <prefix>/include on the include path, nothing below it: the kit's own
# headers (base/, kit/, platform/) stay in the checkout.
#   quiv::quiv      the kit: <quiv/...> and the libraries
# The same name exists in a build that takes in a checkout with add_subdirectory(), with
# only include/ on its include path too.
include(CMakePackageConfigHelpers)

# include/quiv/version.h is the version a door sees; it follows project(VERSION).
file(STRINGS ${PROJECT_SOURCE_DIR}/include/quiv/version.h quiv_version_lines
  REGEX "^#define QUIV_VERSION")
set(quiv_version_patch "${PROJECT_VERSION_PATCH}")
if(quiv_version_patch STREQUAL "")
  set(quiv_version_patch 0)
endif()
set(quiv_version_expected
  "#define QUIV_VERSION_MAJOR ${PROJECT_VERSION_MAJOR}"
  "#define QUIV_VERSION_MINOR ${PROJECT_VERSION_MINOR}"
  "#define QUIV_VERSION_PATCH ${quiv_version_patch}"
  "#define QUIV_VERSION \"${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${quiv_version_patch}\"")
if(NOT quiv_version_lines STREQUAL quiv_version_expected)
  list(JOIN quiv_version_expected "\n  " quiv_version_expected)
  message(FATAL_ERROR "include/quiv/version.h does not match project(VERSION ${PROJECT_VERSION}); "
    "it should define, in this order:\n  ${quiv_version_expected}")
endif()

# In a checkout, quiv::quiv is the kit as a door author sees it: every part linked, and only
# the public headers to include. The kit's own programs and tests link quiv or single parts,
# which name the inside too.
add_library(quiv_face INTERFACE)
target_include_directories(quiv_face INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
target_compile_features(quiv_face INTERFACE cxx_std_20)
target_link_libraries(quiv_face INTERFACE $<LINK_ONLY:quiv>)
add_library(quiv::quiv ALIAS quiv_face)

option(QUIV_INSTALL "Install the kit's libraries, headers and package files" ${PROJECT_IS_TOP_LEVEL})
if(NOT QUIV_INSTALL)
  return()
endif()

set(quiv_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/quiv)
# Installed, the kit is one archive, libquiv.a, holding every part's objects: a door's link
# line names it alone, in no particular order among its other libraries.
get_property(quiv_parts GLOBAL PROPERTY QUIV_PARTS)
list(TRANSFORM quiv_parts REPLACE "(.+)" "$<TARGET_OBJECTS:\\1>" OUTPUT_VARIABLE quiv_objects)
add_library(quiv_whole STATIC ${quiv_objects})
set_target_properties(quiv_whole PROPERTIES OUTPUT_NAME quiv EXPORT_NAME quiv
  ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/whole)
target_include_directories(quiv_whole INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(quiv_whole INTERFACE cxx_std_20)
target_link_libraries(quiv_whole INTERFACE PkgConfig::LIBTELNET)
install(TARGETS quiv_whole EXPORT quivTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/quiv DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(EXPORT quivTargets NAMESPACE quiv:: DESTINATION ${quiv_cmake_dir} COMPONENT dev)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/quivConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quivConfig.cmake INSTALL_DESTINATION ${quiv_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quivConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quivConfig.cmake ${PROJECT_BINARY_DIR}/quivConfigVersion.cmake
  DESTINATION ${quiv_cmake_dir} COMPONENT dev)

# pkg-config: the one archive, libtelnet under it. The file finds its prefix from where it
# lies, so an install to another --prefix or DESTDIR holds.
file(RELATIVE_PATH quiv_pc_to_prefix /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" quiv_pc_to_prefix ${quiv_pc_to_prefix})
configure_file(${CMAKE_CURRENT_LIST_DIR}/quiv.pc.in ${PROJECT_BINARY_DIR}/quiv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quiv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)
