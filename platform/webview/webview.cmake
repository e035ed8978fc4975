# The web view: the control (web_browser_win) that shows pages through its
# renderer program (engine.cmake), the messages between them, and the
# addresses and pages of the control's own.
zul_library(zul_webwire SOURCES ${CMAKE_CURRENT_LIST_DIR}/webview_wire.cpp)
zul_library(zul_weburl SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_url.cpp)

zul_test(webview_wire_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/webview_wire_test.cpp
  LIBS zul_webwire zul_weburl)

zul_fuzz(webview_wire_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/webview_wire_fuzz.cpp
  LIBS zul_webwire
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/webview_wire_fuzz)

zul_library(zul_webview
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_browser_win.cpp
  LIBS zul_webwire zul_weburl
  WIN_LIBS zul_vcl zul_http zul_ftp gdi32 user32 advapi32 psapi bcrypt)
# The control starts the renderer from its own folder.
if(TARGET ZULWebView)
  add_dependencies(zul_webview ZULWebView)
endif()
