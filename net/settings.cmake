# The network clients' settings: the proxies (Options.ini [Proxy] or the
# browser's), where the clients read Options.ini, and the protected form of the
# passwords the program stores.
set(_ns ${CMAKE_CURRENT_LIST_DIR})
set(_ns_portable ${_ns}/protected_text.cpp ${_ns}/netclient_options.cpp ${_ns}/proxy_settings.cpp)
if(ZUL_FLAVOR STREQUAL "win")
  zul_library(zul_net_settings SOURCES ${_ns_portable}
    WIN_SOURCES ${_ns}/protected_text_win.cpp ${_ns}/proxy_settings_win.cpp
    LIBS zul_core zul_util WIN_LIBS crypt32 advapi32)
else()
  zul_library(zul_net_settings SOURCES ${_ns_portable} ${_ns}/protected_text_posix.cpp
    ${_ns}/proxy_settings_posix.cpp
    LIBS zul_core zul_util)
endif()

zul_test(proxy_settings_test PORTABLE SOURCES ${_ns}/proxy_settings_test.cpp LIBS zul_net_settings)
zul_test(proxy_registry_test SOURCES ${_ns}/proxy_registry_test_win.cpp LIBS zul_net_settings
  WIN_LIBS advapi32 RESOURCE_LOCK BrowserProxyRegistry)
zul_fuzz(net_proxy_fuzz
  SOURCES ${_ns}/proxy_settings_fuzz.cpp
  LIBS zul_net_settings
  SEEDS ${_ns}/seeds/net_proxy_fuzz
  DICT ${_ns}/seeds/net_proxy_fuzz.dict)
