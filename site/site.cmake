# The site framework: the site description store, the Caption and control
# records, site messages, the control base, page backgrounds and pictures, and
# the page window. The site-application functions, docking and the editor's
# page selection are stand-ins (standins_win.cpp) until they land.
zul_library(zul_site
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/site_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_hooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_kinds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/background_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_files.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/site_message_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_control_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_background_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_page_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
  LIBS zul_pictures zul_util zul_picture
  WIN_LIBS zul_appcore zul_vcl zul_core user32 gdi32 shell32 winmm)

zul_test(site_portable_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/site_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/site_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/site_messages_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/background_layout_test.cpp
  LIBS zul_site zul_testkit)

zul_fuzz(fuzz_caption_record
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_caption_record.cpp
  LIBS zul_site
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_caption_record
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_caption_record.dict)

zul_fuzz(fuzz_control_record
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_control_record.cpp
  LIBS zul_site
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_control_record
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_control_record.dict)

# Pages on the display: window regions read back, the screen compared with the
# pictures at a few points. Nothing else may cover them meanwhile.
zul_test(site_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/site_page_test_win.cpp
  LIBS zul_site zul_site_controls zul_testkit
  WIN_LIBS zul_appcore zul_vcl user32 gdi32 winmm
  RESOURCE_LOCK display_screen
  TIMEOUT 240)
