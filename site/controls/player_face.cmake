# The player face's texts and volume and balance arithmetic, apart from its window.
zul_library(zul_player_face_logic
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_face_logic.cpp)
zul_test(player_face_logic_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_face_logic_test.cpp
  LIBS zul_player_face_logic)
