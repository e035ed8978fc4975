# The network file cache (Cache folder and Content.ini).
zul_library(zul_net_cache
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_cache.cpp
  LIBS zul_net_streams zul_net_urls zul_util)

zul_test(net_cache_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_cache_test.cpp
  LIBS zul_net_cache zul_testkit)

# The bounded history of owned streams (a template; its test is portable).
zul_test(net_stream_cache_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stream_cache_test.cpp
  LIBS zul_util)
