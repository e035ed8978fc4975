# The pane's own button pictures (Data\defimages.pcl: the tool bar's glyphs
# and the position bar's parts), taken when a look names no collection of its
# own; drawn again whenever their script or the site's drawing helpers it
# borrows change.
if(ZUL_FLAVOR STREQUAL "win")
  zul_draw_program_files(tool-pictures
    SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/data/make_tool_pictures.py
    HELPERS ${CMAKE_SOURCE_DIR}/site/defaults/make_default_pictures.py
    OUTPUTS Data/defimages.pcl)
endif()
