# Pictures and regions: bitmap effects, picture collections (.pcl), picture
# groups, region texts and handles, page sizing, animated pictures.
zul_library(zul_pictures
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pic_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pic_effects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pic_collection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pic_groups.cpp
    ${CMAKE_CURRENT_LIST_DIR}/combined_region.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/anim_picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view_props.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/custom_views_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trackbar_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pic_effects_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/combined_region_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wnd_region_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_sizing_win.cpp
  LIBS zul_picture zul_util zul_core
  WIN_LIBS zul_vcl gdi32 user32 comctl32)

zul_test(pic_effects_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pic_effects_test.cpp
  LIBS zul_pictures)

zul_test(pic_collection_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pic_collection_test.cpp
  LIBS zul_pictures)

zul_test(pic_groups_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pic_groups_test.cpp
  LIBS zul_pictures)

zul_test(regions_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/regions_test.cpp
  LIBS zul_pictures)

zul_test(anim_picture_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/anim_picture_test.cpp
  LIBS zul_pictures)

zul_test(pic_region_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pic_region_win_test.cpp
  LIBS zul_pictures
  WIN_LIBS gdi32 user32)

# Real windows on the display, read back from the screen and driven by
# synthetic mouse input: nothing else may move the cursor or cover them meanwhile.
zul_test(regions_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/regions_win_test.cpp
  LIBS zul_pictures zul_testkit
  WIN_LIBS gdi32 user32
  RESOURCE_LOCK display_screen
  TIMEOUT 120)

zul_fuzz(fuzz_pcl_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pcl_reader.cpp
  LIBS zul_pictures
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_pcl_reader
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_pcl_reader.dict)
zul_fuzz(fuzz_region_texts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_region_texts.cpp
  LIBS zul_pictures
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_region_texts
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_region_texts.dict)

zul_test(view_props_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_props_test.cpp
  LIBS zul_pictures)

zul_test(custom_views_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/custom_views_win_test.cpp
  LIBS zul_pictures zul_testkit
  WIN_LIBS gdi32 user32 comctl32
  RESOURCE_LOCK display_screen
  TIMEOUT 120)

zul_test(image_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/image_win_test.cpp
  LIBS zul_pictures zul_testkit
  WIN_LIBS gdi32 user32
  TIMEOUT 60)

zul_test(trackbar_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trackbar_win_test.cpp
  LIBS zul_pictures zul_testkit
  WIN_LIBS gdi32 user32 comctl32
  RESOURCE_LOCK display_screen
  TIMEOUT 120)
