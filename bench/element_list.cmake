# Showing a list of 10000 elements in the element list against a plain list
# view filled with as many items directly: first paint, complete fill and
# scroll steps (run by hand under wine64; not a test).
zul_executable(element_list_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/element_list_bench_win.cpp
  LIBS zul_plist_view)
