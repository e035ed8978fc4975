# Loading hostile and legitimate pictures: time and peak memory per load
# (run by hand under wine64; not a test).
zul_executable(picture_load_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_load_bench_win.cpp
  LIBS zul_picture psapi)
