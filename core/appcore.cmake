# Application core: back window, applications registry, message and input boxes,
# status texts, busy indicators, timers.
zul_library(zul_appcore
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/status_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/param_exchange.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/busy_pixels.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/core_globals_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numbered_event_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_manager_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_form_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timer_manager_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/undef_progress_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_box_win.cpp
  LIBS zul_util
  WIN_LIBS zul_vcl zul_core user32 gdi32 shell32
)

# The back window and what it builds; linked into ZULPlayer.exe.
zul_library(zul_backwindow
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/about_form_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/back_window_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zul_manager_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_shell_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_threads_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/first_instance_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/last_opened_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/library_hooks_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/opener_hooks_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_error_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_menu_win.cpp
  WIN_LIBS zul_appcore zul_vcl zul_core zul_download zul_audio zul_audio_files_opener zul_playlist zul_peer_client_win zul_pictures
           zul_net_transfer zul_net_streams zul_session_thread zul_netclient zul_net_opener zul_net_webclient user32 gdi32 shell32 comctl32
)

zul_test(appcore_portable_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/appcore_portable_test.cpp
  LIBS zul_appcore)

zul_test(appcore_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/appcore_win_test.cpp
  LIBS zul_appcore
  WIN_LIBS zul_backwindow zul_vcl user32 gdi32
  TIMEOUT 90)

# Starts real ZULPlayer.exe processes: one at a time across the whole suite.
zul_test(appcore_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/player_process_test.cpp
  LIBS zul_util
  WIN_LIBS user32
  DEPENDS ZULPlayer xaudio
  FIXTURES audio_media
  RESOURCE_LOCK ZULPlayerInstance IOptionOptionFileInUse audio_capture
  TIMEOUT 300)
if(TARGET appcore_player_test)
  # The player's sound goes to a capture file (the audio tests' .asoundrc), through ALSA.
  set_property(TEST appcore_player_test APPEND PROPERTY ENVIRONMENT
    "HOME=${CMAKE_BINARY_DIR}/audio-testdata"
    "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d;winepulse.drv=d")
endif()
