# The pane's own button pictures (Data\defimages.pcl: the tool bar's glyphs
# and the position bar's parts), taken when a look names no collection of its
# own; drawn again whenever their script or the site's drawing helpers it
# borrows change.
if(ZUL_FLAVOR STREQUAL "win")
  set(_zul_tool_script ${CMAKE_CURRENT_LIST_DIR}/data/make_tool_pictures.py)
  set(_zul_tool_helpers ${CMAKE_SOURCE_DIR}/site/defaults/make_default_pictures.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_zul_tool_script} ${_zul_tool_helpers})
  file(SHA256 ${_zul_tool_script} _zul_tool_hash)
  file(SHA256 ${_zul_tool_helpers} _zul_tool_helpers_hash)
  string(APPEND _zul_tool_hash ${_zul_tool_helpers_hash})
  set(_zul_tool_stamp ${CMAKE_BINARY_DIR}/tool-pictures.stamp)
  set(_zul_tool_drawn "")
  if(EXISTS ${_zul_tool_stamp})
    file(READ ${_zul_tool_stamp} _zul_tool_drawn)
  endif()
  if(NOT _zul_tool_drawn STREQUAL _zul_tool_hash OR NOT EXISTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/defimages.pcl)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    execute_process(COMMAND ${Python3_EXECUTABLE} ${_zul_tool_script} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
                    COMMAND_ERROR_IS_FATAL ANY)
    file(WRITE ${_zul_tool_stamp} ${_zul_tool_hash})
  endif()
endif()
