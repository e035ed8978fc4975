# The desktop figure's portable logic: the readers of its data files (poses,
# moves, compiled programs), its random numbers, its script interpreter and
# the sound listener that hears the music for it.
zul_library(zul_figure
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/figure_field.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_moves.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_planner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_random.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_listener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tip_balloon.cpp)
zul_test(figure_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/figure_field_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_moves_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_planner_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_script_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_listener_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tip_balloon_test.cpp
  LIBS zul_figure)
foreach(target fuzz_figure_program fuzz_figure_moves fuzz_figure_poses)
  zul_fuzz(${target}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp
    LIBS zul_figure
    SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/${target})
endforeach()

# The figure's data in the build's program folder (Data\: poses, moves,
# programs, messages and pictures), drawn again whenever its scripts or the
# program sources change; both flavours have them, so the native test checks
# what the program will read.
zul_draw_program_files(figure-data
  SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/data/make_figure_data.py
  HELPERS ${CMAKE_CURRENT_LIST_DIR}/data/figure_asm.py
          ${CMAKE_CURRENT_LIST_DIR}/data/Interface4.fig
          ${CMAKE_CURRENT_LIST_DIR}/data/Danceprog.fig
          ${CMAKE_CURRENT_LIST_DIR}/data/Help.fig
          ${CMAKE_CURRENT_LIST_DIR}/data/Rest.fig
          ${CMAKE_SOURCE_DIR}/site/defaults/make_default_pictures.py
  OUTPUTS Data/mancoords.crd Data/manmoves.mvs Data/messages.ini Data/Interface4.mcd Data/Interface.mcd
          Data/Help.mcd Data/Danceprog.mcd Data/Rest.mcd Data/dcloud.bmp Data/cloud.bmp Data/klfq.bmp)
zul_test(figure_data_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/figure_data_test.cpp
  LIBS zul_figure)
