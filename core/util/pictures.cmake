# Pictures and regions: bitmap effects, picture collections (.pcl), picture
# groups, region texts, animated pictures, view look settings and the
# custom-drawn views.
zul_library(zul_pictures
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pic_effects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pic_collection.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pic_effects_win.cpp
  LIBS zul_picture zul_util
  WIN_LIBS gdi32 user32)

zul_test(pic_effects_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pic_effects_test.cpp
  LIBS zul_pictures)

zul_test(pic_collection_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pic_collection_test.cpp
  LIBS zul_pictures)

zul_test(pic_region_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pic_region_win_test.cpp
  LIBS zul_pictures
  WIN_LIBS gdi32 user32)

zul_fuzz(fuzz_pcl_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pcl_reader.cpp LIBS zul_pictures)
