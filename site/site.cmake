# The site framework's data: the site description store, the Caption and
# control records, the control kinds table, the site messages, the layout of
# page backgrounds and the site's packed picture store.
zul_library(zul_site
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/site_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_records.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_kinds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/background_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_files.cpp
  LIBS zul_pictures zul_util zul_picture)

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
