# Peers fetching files from ZULServer against nginx serving the same file
# (run bench/zulserver/run.sh; not a test).
zul_executable(peer_fetch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/zulserver/peer_fetch_bench_win.cpp
  LIBS zul_protocol zul_util ws2_32 bcrypt psapi)
