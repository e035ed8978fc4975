# Links of web pages: the incremental page scanner and link kinds.
zul_library(zul_net_links
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_scan.cpp
  LIBS zul_net_streams zul_net_urls)

zul_test(net_links_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_scan_test.cpp
  LIBS zul_net_links zul_testkit)

zul_fuzz(net_links_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_scan_fuzz.cpp
  LIBS zul_net_links
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/net_links_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/net_links_fuzz.dict)
