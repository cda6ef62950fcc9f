# The kit's reference (docs/reference/Doxyfile.in): `cmake --build build --target docs`, when
# Doxygen is installed (scripts/deps.sh installs it). Not part of the default build.
find_package(Doxygen QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
if(DOXYGEN_FOUND AND Python3_FOUND)
  # The headers a door calls; the rest of the kit is its inside.
  set(quiv_doc_headers
    kit/core/door_main.h kit/core/open_door.h
    kit/term/door_output.h kit/term/remote_encoder.h kit/term/screen_save.h
    kit/text/display_file.h kit/input/key_input.h
    kit/ui/field_input.h kit/ui/edit_field.h kit/ui/menus.h kit/ui/paint.h kit/ui/box_layout.h kit/ui/menu_layout.h
    kit/ui/cell_block.h
    kit/term/formatted_output.h kit/sysop/sysop_chat.h
    kit/res/language.h kit/res/door_log.h kit/sysop/run_command.h)
  set(QUIV_DOC_INPUT "${PROJECT_SOURCE_DIR}/docs/reference/mainpage.md")
  foreach(h ${quiv_doc_headers})
    string(APPEND QUIV_DOC_INPUT " ${PROJECT_SOURCE_DIR}/${h}")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/docs/reference/Doxyfile.in ${CMAKE_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${CMAKE_BINARY_DIR}/docs
    COMMAND Doxygen::doxygen ${CMAKE_BINARY_DIR}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "The kit's reference in ${CMAKE_BINARY_DIR}/docs/html"
    VERBATIM)
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "docs: Doxygen and Python 3 are needed (scripts/deps.sh installs them)"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
