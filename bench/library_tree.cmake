# Expanding a library folder of 10000 list files in the library tree against a
# plain tree view filled with as many items directly (run by hand under
# wine64; not a test).
zul_executable(library_tree_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_tree_bench_win.cpp
  LIBS zul_library_tree)
