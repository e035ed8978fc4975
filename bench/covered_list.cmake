# Scrolling a covered list view of 100000 rows by thumb drags against the same
# list view without a cover: time per step and the ratio (run by hand under
# wine64; not a test).
zul_executable(covered_list_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/covered_list_bench_win.cpp
  LIBS zul_covered)
