# The web view: the page engine (portable, fuzzed) and the window control that
# fetches, lays out and paints pages.
zul_library(zul_webpage
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/html_page.cpp)

zul_test(html_page_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/html_page_test.cpp
  LIBS zul_webpage)

zul_fuzz(html_page_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/html_page_fuzz.cpp
  LIBS zul_webpage
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/html_page_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/html_page_fuzz.dict)

zul_library(zul_webview
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_browser_win.cpp
  LIBS zul_webpage
  WIN_LIBS zul_vcl zul_picture zul_http zul_ftp gdi32 user32 advapi32)

# The messages between the control and its renderer (engine.cmake), and the
# addresses the control handles.
zul_library(zul_webwire SOURCES ${CMAKE_CURRENT_LIST_DIR}/webview_wire.cpp)
zul_library(zul_weburl SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_url.cpp)

zul_test(webview_wire_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/webview_wire_test.cpp
  LIBS zul_webwire zul_weburl)

zul_fuzz(webview_wire_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/webview_wire_fuzz.cpp
  LIBS zul_webwire
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/webview_wire_fuzz)
