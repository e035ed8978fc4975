# The skinned scroll bar: its logic (option word, part names, layout, position
# mapping, glide), thumb path files and the path tracer's logic; on Win32 the
# scroll bar's window (TUniScroll).
zul_library(zul_scroll
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uni_scroll_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thumb_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_tracer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flat_picture.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uni_scroll_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_finder_form_win.cpp
  LIBS zul_picture
  WIN_LIBS zul_appcore zul_pictures zul_vcl user32 gdi32 comdlg32)
zul_test(scroll_model_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uni_scroll_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thumb_path_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_tracer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flat_picture_test.cpp
  LIBS zul_scroll)
zul_fuzz(fuzz_thumb_path
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_thumb_path.cpp
  LIBS zul_scroll
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_thumb_path)

# The scroll bar on real windows with real pointer input (xdotool): the pointer
# and the screen are shared.
zul_test(uni_scroll_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/uni_scroll_test_win.cpp
  LIBS zul_scroll zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 180)
# The path tracer dialog, driven by real pointer input.
zul_test(path_finder_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/path_finder_test_win.cpp
  LIBS zul_scroll zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 180)

# The cover of the custom-drawn views and the covered list and tree views.
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/covered_tree_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_covered
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cover_exchange.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uni_cover_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cover_link_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/covered_list_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/covered_tree_win.cpp
  LIBS zul_scroll zul_util
  WIN_LIBS zul_appcore zul_pictures zul_vcl user32 gdi32 comctl32 shell32)
# A covered list of 100000 rows scrolled to its end by the skinned scroll bar
# (real pointer input), and renaming through the cover.
zul_test(covered_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/covered_list_test_win.cpp
  LIBS zul_covered zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
zul_test(covered_tree_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/covered_tree_test_win.cpp
  LIBS zul_covered zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
