# Application core: back window, applications registry, message and input boxes,
# status texts, busy indicators, timers.
zul_library(zul_appcore
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/status_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_layout.cpp
)

zul_test(appcore_portable_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/appcore_portable_test.cpp
  LIBS zul_appcore)
