# The desktop figure's portable logic: the readers of its data files (poses,
# moves, compiled programs), its random numbers and its script interpreter.
zul_library(zul_figure
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/figure_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_random.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_script.cpp)
zul_test(figure_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/figure_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_script_test.cpp
  LIBS zul_figure)
foreach(target fuzz_figure_program fuzz_figure_moves fuzz_figure_poses)
  zul_fuzz(${target}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp
    LIBS zul_figure
    SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/${target})
endforeach()
