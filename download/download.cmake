# The download manager (the part the start-up needs so far).
zul_library(zul_download
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_manager_win.cpp
  LIBS zul_core)

zul_test(zul_download_manager_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_manager_win_test.cpp
  LIBS zul_download)
