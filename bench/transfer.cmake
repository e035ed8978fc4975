# Benchmark programs of the transfer engine (run by bench/transfer_bench.sh, not by ctest).
zul_executable(zul_http_get
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_get_win.cpp
  LIBS zul_net_transfer)
