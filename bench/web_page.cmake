# Rendering a 200 KB page of text and tables in the web view against the same
# text drawn by DrawText: first paint, complete, peak memory (run by hand under
# wine64; not a test).
zul_executable(web_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_page_bench_win.cpp
  LIBS zul_webview psapi)
