# The Winamp 2 skin converter: reading a skin (folder or archive) into plain data.
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/skin.cpp ${CMAKE_CURRENT_LIST_DIR}/skin_items.cpp ${CMAKE_CURRENT_LIST_DIR}/skin_extras.cpp ${CMAKE_CURRENT_LIST_DIR}/skins_manager.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_skins
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_files.cpp
          ${CMAKE_CURRENT_LIST_DIR}/skin_reader.cpp
          ${CMAKE_CURRENT_LIST_DIR}/skin_items.cpp
          ${CMAKE_CURRENT_LIST_DIR}/skin_extras.cpp
          ${CMAKE_CURRENT_LIST_DIR}/skin.cpp
          ${CMAKE_CURRENT_LIST_DIR}/skin_folders.cpp
          ${CMAKE_CURRENT_LIST_DIR}/skins_manager.cpp
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_hooks_win.cpp ${CMAKE_CURRENT_LIST_DIR}/skin_select_win.cpp
              ${CMAKE_CURRENT_LIST_DIR}/interface_options_win.cpp
  LIBS zul_pictures zul_picture zul_zip zul_util
  WIN_LIBS zul_site zul_audio zul_appcore zul_vcl zul_core comctl32 shell32)

# The base collection: the program's own picture for everything a skin may lack.
zul_draw_program_files(wampbase
  SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/make_wampbase.py
  HELPERS ${CMAKE_SOURCE_DIR}/site/defaults/make_default_pictures.py
  OUTPUTS Data/wampbase.pcl)
if(ZUL_FLAVOR STREQUAL "win")
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/wampbase.pcl DESTINATION Data)
endif()

# Third-party skins in the published format, made in the build tree from
# Debian's audacious-plugins-data (tests/make_test_skins.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
zul_fixture(skin_artefacts
  START ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tests/make_test_skins.py ${CMAKE_BINARY_DIR}/test-skins
  STOP ${CMAKE_COMMAND} -E true)

zul_test(skin_reader_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/skin_reader_test.cpp
  LIBS zul_skins zul_testkit
  FIXTURES skin_artefacts)

zul_test(skin_convert_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/skin_convert_test.cpp
  LIBS zul_skins zul_testkit
  FIXTURES skin_artefacts)

zul_test(skins_manager_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/skins_manager_test.cpp
  LIBS zul_skins zul_testkit
  FIXTURES skin_artefacts)

# The skin installer dialog over a chosen folder of skins, in this process.
zul_test(skin_select_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/skin_select_test_win.cpp
  LIBS zul_skins zul_testkit
  FIXTURES skin_artefacts
  TIMEOUT 120)

# ZULPlayer, installed, wearing third-party skins chosen in its options; the
# screen is read where the skin's pictures must show.
if(ZUL_FLAVOR STREQUAL "win")
  zul_test(skin_site_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/skin_site_test_win.cpp
    LIBS zul_pictures zul_picture zul_testkit
    WIN_LIBS user32 gdi32
    DEPENDS ZULPlayer xaudio
    FIXTURES installed_program skin_artefacts site_face_media
    RESOURCE_LOCK display_screen
    TIMEOUT 480)
  zul_sound_capture(skin_site_test)
endif()

# The interface manager on a test site of its own, in this process.
zul_test(interface_options_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/interface_options_test_win.cpp
  LIBS zul_skins zul_site zul_site_controls zul_testkit
  WIN_LIBS zul_appcore zul_vcl user32 gdi32
  DEPENDS unrar
  FIXTURES skin_artefacts rar_artefacts
  RESOURCE_LOCK display_screen
  TIMEOUT 180)

zul_fuzz(skin_reader_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_reader_fuzz.cpp
  LIBS zul_skins
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/skin_reader_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/skin_reader_fuzz.dict)
