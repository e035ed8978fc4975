# The skinned scroll bar's logic (option word, part names, layout, position
# mapping, glide), thumb path files and the path tracer's logic.
zul_library(zul_scroll
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/uni_scroll_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thumb_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_tracer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flat_picture.cpp
  LIBS zul_picture)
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
