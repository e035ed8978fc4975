# The web view on pages others wrote against Chromium headless, and the
# pictures for comparing the two (bench/web_page_bench.sh runs it under wine64;
# not a test).
zul_executable(web_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_page_bench_win.cpp
  LIBS zul_webview psapi)
