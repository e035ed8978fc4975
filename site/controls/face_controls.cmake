# The player face's texts, its volume and balance arithmetic and its
# behaviour against the front player, and the face button's states, apart
# from their windows.
zul_library(zul_face_controls_logic
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/player_face_logic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_face_core.cpp
    ${CMAKE_CURRENT_LIST_DIR}/face_button_logic.cpp
  LIBS zul_site)
zul_test(face_controls_logic_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/player_face_logic_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_face_core_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/face_button_logic_test.cpp
  LIBS zul_face_controls_logic)
