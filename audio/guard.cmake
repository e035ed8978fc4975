# Guard around calls into foreign modules (decoder library, plug-ins).
zul_library(zul_foreign_guard WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/foreign_guard_win.cpp)

# A module that faults on purpose, and the guard's tests against it.
zul_shared(faulty_module
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/testdata/faulty_module_win.cpp
  DEF ${CMAKE_CURRENT_LIST_DIR}/testdata/faulty_module.def)
zul_test(audio_foreign_guard_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/foreign_guard_test.cpp
  LIBS zul_foreign_guard
  DEPENDS faulty_module)
