# The site framework: the site description store, the Caption and control
# records, site messages, the control base, page backgrounds and pictures, and
# the page window with its placement, docking, moving frame and mouse routing,
# and the site-application functions (opening and closing pages, the end of
# the site).
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/site_app_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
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
    ${CMAKE_CURRENT_LIST_DIR}/site_app.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/site_message_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_control_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_background_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_page_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_docking_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_app_win.cpp
  LIBS zul_site_placement zul_pictures zul_util zul_picture
  # The page asks the control kinds which buttons are system-command buttons,
  # and the kinds are built on the page: the two libraries link each other.
  WIN_LIBS zul_site_controls zul_audio zul_appcore zul_vcl zul_core user32 gdi32 shell32 winmm)

zul_test(site_portable_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/site_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/site_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/site_messages_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/background_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/site_app_test.cpp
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
