# The kit as a package for door authors, install component dev: the static libraries with
# their headers (include/quiv/base/..., kit/..., platform/...), quivConfig.cmake with
# its version file for find_package(quiv CONFIG), and quiv.pc for pkg-config.
#   quiv::quiv      the kit (links quiv::core and quiv::platform)
#   quiv::core      the pure cores: bytes in, results out
#   quiv::platform  the operating-system layer
# The same names exist in a build that takes in a checkout with add_subdirectory().
include(CMakePackageConfigHelpers)

set_target_properties(quiv_core PROPERTIES EXPORT_NAME core)
set_target_properties(quiv_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(quiv PROPERTIES EXPORT_NAME quiv)
add_library(quiv::quiv ALIAS quiv)
add_library(quiv::core ALIAS quiv_core)
add_library(quiv::platform ALIAS quiv_platform)

option(QUIV_INSTALL "Install the kit's libraries, headers and package files" ${PROJECT_IS_TOP_LEVEL})
if(NOT QUIV_INSTALL)
  return()
endif()

set(quiv_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/quiv)
install(TARGETS quiv quiv_core quiv_platform EXPORT quivTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
foreach(dir base kit platform)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quiv/${dir}
    COMPONENT dev FILES_MATCHING PATTERN "*.h")
endforeach()
install(EXPORT quivTargets NAMESPACE quiv:: DESTINATION ${quiv_cmake_dir} COMPONENT dev)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/quivConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quivConfig.cmake INSTALL_DESTINATION ${quiv_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quivConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quivConfig.cmake ${PROJECT_BINARY_DIR}/quivConfigVersion.cmake
  DESTINATION ${quiv_cmake_dir} COMPONENT dev)

# pkg-config: the libraries in link order (the kit before its cores and platform). The file
# finds its prefix from where it lies, so an install to another --prefix or DESTDIR holds.
file(RELATIVE_PATH quiv_pc_to_prefix /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" quiv_pc_to_prefix ${quiv_pc_to_prefix})
# {fmt}'s headers are in the compiler's own include path; only its header-only switch is added.
set(QUIV_PC_FMT_CFLAGS "")
if(QUIV_USES_FMT)
  set(QUIV_PC_FMT_CFLAGS " -DFMT_HEADER_ONLY=1")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/quiv.pc.in ${PROJECT_BINARY_DIR}/quiv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quiv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)
