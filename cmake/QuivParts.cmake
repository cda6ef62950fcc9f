# The kit in parts: one static library per folder of kit/, named quiv_<folder> (quiv_util ...
# quiv_public, kit/core's is quiv_core), and quiv_<folder>_pure beside it for the folder's pure
# cores (bytes in, results out: no platform, no door state). Each folder's CMakeLists.txt makes
# its parts with quiv_part() and links the parts below it that it uses, PUBLIC where its
# headers show their types, PRIVATE otherwise; a part links its own pure cores PUBLIC.
# quiv_check_part_links() (below) fails the build when a part's code uses a part it does not
# list, even one that a listed part happens to bring along.

# The properties every part shares: the public headers <quiv/...> under include/, in the
# checkout and once installed; the kit's own headers named from the checkout's root
# ("kit/core/door_main.h"), never installed; C++20 in whatever includes them.
function(quiv_part_usage target)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                                              $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# quiv_part(<name>): a part's static library, its sources added with target_sources() in the
# folder it is named after. Every part goes into the one archive that is installed (quiv_whole).
function(quiv_part name)
  add_library(${name} STATIC)
  quiv_part_usage(${name})
  if(QUIV_USES_FMT AND NOT name MATCHES "_pure$" AND NOT name STREQUAL "quiv_platform")
    # The kit's own headers use {fmt} header-only (WriteF without std::format); the public
    # ones, all that is installed, do not, so a door built on the installed kit needs none.
    target_link_libraries(${name} PUBLIC $<BUILD_INTERFACE:fmt::fmt-header-only>)
  endif()
  set_property(GLOBAL APPEND PROPERTY QUIV_PARTS ${name})
endfunction()

# A part's sources lie in its own folder: a file named in another folder's target (a list
# copied from elsewhere, a target renamed under someone's feet) is a configure error, not a
# file quietly built into the wrong part.
function(quiv_check_part_sources)
  get_property(parts GLOBAL PROPERTY QUIV_PARTS)
  foreach(part ${parts})
    string(REGEX REPLACE "^quiv_" "" folder ${part})
    string(REGEX REPLACE "_pure$" "" folder ${folder})
    set(dir ${PROJECT_SOURCE_DIR}/kit/${folder})
    if(part STREQUAL "quiv_platform")
      set(dir ${PROJECT_SOURCE_DIR}/platform)
    endif()
    get_target_property(srcs ${part} SOURCES)
    get_target_property(srcdir ${part} SOURCE_DIR)
    foreach(src ${srcs})
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${srcdir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX dir ${path} NORMALIZE inside)
      if(NOT inside)
        message(FATAL_ERROR "${part} is built from ${path}, outside ${dir}: "
          "each folder's files go into that folder's part")
      endif()
    endforeach()
  endforeach()
endfunction()

# The check that a part uses only what it links: each part's archive, the archives of the
# parts it lists (with their pure cores), and scripts/check_part_links.py over their symbols.
# It runs after the parts are built and fails the build with the symbol, the file that uses
# it and the line to add.
function(quiv_check_part_links)
  get_property(parts GLOBAL PROPERTY QUIV_PARTS)
  set(lines "")
  set(archives "")
  foreach(part ${parts})
    get_target_property(dir ${part} SOURCE_DIR)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    string(APPEND lines "${part}\t$<TARGET_FILE:${part}>\t${dir}\t$<JOIN:$<TARGET_PROPERTY:${part},LINK_LIBRARIES>, >\n")
    list(APPEND archives $<TARGET_FILE:${part}>)
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/quiv_parts.tsv CONTENT "${lines}")
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/quiv_part_links.stamp
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/check_part_links.py
            ${PROJECT_BINARY_DIR}/quiv_parts.tsv
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/quiv_part_links.stamp
    DEPENDS ${parts} ${archives} ${PROJECT_SOURCE_DIR}/scripts/check_part_links.py
            ${PROJECT_BINARY_DIR}/quiv_parts.tsv
    COMMENT "Checking that each part uses only the parts it links"
    VERBATIM)
  add_custom_target(quiv_part_links ALL DEPENDS ${PROJECT_BINARY_DIR}/quiv_part_links.stamp)
endfunction()
