# unrar.dll, the RAR reading library the program loads by name to install
# interface packages, on libarchive (cross-built by scripts/deps.sh).
if(ZUL_FLAVOR STREQUAL "win" AND EXISTS ${ZUL_DEPS_PREFIX}/lib/libarchive_static.a)
  zul_shared(unrar
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/unrar/unrar_dll_win.cpp
    DEF ${CMAKE_CURRENT_LIST_DIR}/unrar/unrar.def
    LIBS zul_zip ${ZUL_DEPS_PREFIX}/lib/libarchive_static.a bcrypt)
  target_include_directories(unrar PRIVATE ${ZUL_DEPS_PREFIX}/include)
  # libarchive's header exports its calls from a DLL unless told it is linked in.
  target_compile_definitions(unrar PRIVATE LIBARCHIVE_STATIC)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    # The exports are named plainly (as the .def gives them) for __stdcall functions.
    target_link_options(unrar PRIVATE -Wl,--enable-stdcall-fixup)
  endif()

  # RAR archives made by others: libarchive's own test archives, from the
  # source package the dependency script unpacked.
  file(GLOB _zul_la_tests ${ZUL_DEPS_DIR}/src/libarchive-*/libarchive/test)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  zul_fixture(rar_artefacts
    START ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/unrar/tests/make_test_rars.py ${_zul_la_tests}
          ${CMAKE_BINARY_DIR}/test-rars
    STOP ${CMAKE_COMMAND} -E true)
  zul_test(unrar_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/unrar/tests/unrar_test_win.cpp
    LIBS zul_testkit
    DEPENDS unrar
    FIXTURES rar_artefacts)
elseif(ZUL_FLAVOR STREQUAL "win")
  message(FATAL_ERROR "libarchive is missing from ${ZUL_DEPS_PREFIX}: run scripts/deps.sh")
endif()
