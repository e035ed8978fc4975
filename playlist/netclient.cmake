# The network clients' shared settings and services: proxy settings.
set(_nc ${CMAKE_CURRENT_LIST_DIR})
if(ZUL_FLAVOR STREQUAL "win")
  zul_library(zul_proxy SOURCES ${_nc}/proxy_settings.cpp WIN_SOURCES ${_nc}/proxy_settings_win.cpp
    LIBS zul_playlist zul_core zul_util WIN_LIBS advapi32)
else()
  zul_library(zul_proxy SOURCES ${_nc}/proxy_settings.cpp ${_nc}/proxy_settings_posix.cpp
    LIBS zul_playlist zul_core zul_util)
endif()
zul_test(proxy_settings_test PORTABLE SOURCES ${_nc}/tests/proxy_settings_test.cpp LIBS zul_proxy)
zul_test(proxy_registry_test SOURCES ${_nc}/tests/proxy_registry_test_win.cpp LIBS zul_proxy
  WIN_LIBS advapi32 RESOURCE_LOCK BrowserProxyRegistry)
