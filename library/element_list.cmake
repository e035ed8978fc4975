# The element list of the playlist pane: its portable rules (rows and
# children, play-length texts, rename names, the fill debounce, row moves).
zul_library(zul_element_rows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/element_rows.cpp)
zul_test(element_rows_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/element_rows_test.cpp
  LIBS zul_element_rows)
