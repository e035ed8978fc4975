# Benchmark programs of the transfer engine (run by bench/transfer_bench.sh, not by ctest).
zul_executable(zul_http_get
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_get_win.cpp
  LIBS zul_net_transfer)

# The download manager's session benchmark program (run by bench/download_bench.sh).
zul_executable(zul_download_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_session_win.cpp
  LIBS zul_download)
