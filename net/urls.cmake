# URL texts, byte sizes, error texts and the transfer parameter records.
zul_library(zul_net_urls
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_texts.cpp
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_texts_win.cpp
  LIBS zul_util)

zul_test(net_urls_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_texts_test.cpp
  LIBS zul_net_urls zul_http)

# The error texts ship in the program folder as data\errors.ini.
configure_file(${CMAKE_CURRENT_LIST_DIR}/data/errors.ini ${CMAKE_BINARY_DIR}/bin/data/errors.ini COPYONLY)
