# Site pages per control: opening pages of 10 to 1000 controls, and the site
# description store's walk (run by hand under wine64; not a test).
zul_executable(site_page_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_page_bench_win.cpp
  LIBS zul_site zul_site_controls)
