# What assembles ZULPlayer: the back window and the run-time objects it owns,
# start-up and hand-over, the applications registry, the tray shell, the player
# menu and dialogs, and the wiring of the subsystems' hooks. ZULPlayer.exe
# itself is defined in player.cmake.
zul_library(zul_app
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app_switch.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/startup_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/about_form_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/back_window_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browser_selection_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zul_manager_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_shell_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core_objects_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_hook_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/first_instance_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/last_opened_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/library_hooks_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/opener_hooks_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_error_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_menu_win.cpp
  WIN_LIBS zul_options zul_appcore zul_banners zul_vcl zul_core zul_download zul_audio zul_skins
           zul_audio_files_opener zul_playlist zul_peer_client_win zul_pictures zul_net_transfer zul_net_streams
           zul_session_thread zul_netclient zul_net_opener zul_net_webclient zul_site
           zul_site_controls zul_sfx_settings zul_plist_view zul_library_dialogs zul_browser_window zul_uni_open_dialog zul_editor zul_browser_url_catcher_window
           user32 gdi32 shell32 comctl32
)

zul_test(app_portable_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/app_switch_test.cpp
  LIBS zul_app)

# Its dialogs take the keyboard focus, which a window of another test shown at
# the same time on the display would take from them.
zul_test(app_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/app_win_test.cpp
  LIBS zul_app zul_testkit
  WIN_LIBS zul_appcore zul_vcl user32 gdi32
  RESOURCE_LOCK display_screen
  TIMEOUT 90)

# Starts real ZULPlayer.exe processes; they meet only each other under the
# test's name prefix. Hand-overs go through the clipboard, which every program
# on the display shares.
zul_test(app_handover_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/handover_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32
  DEPENDS ZULPlayer
  RESOURCE_LOCK Clipboard
  TIMEOUT 240)

# ZULLauncher.exe passes its command line to a running or a new ZULPlayer.exe
# (hand-overs through the clipboard, which every program on the display shares).
zul_test(app_launcher_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/launcher_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32
  DEPENDS ZULPlayer ZULLauncher
  RESOURCE_LOCK Clipboard
  TIMEOUT 180)

# Starts real ZULPlayer.exe processes, under the test's own name prefix; hand-
# overs go through the clipboard, which every program on the display shares,
# and the main page's pixels are read from the screen.
zul_test(app_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/player_process_test.cpp
  LIBS zul_testkit
  WIN_LIBS user32 gdi32
  DEPENDS ZULPlayer xaudio
  FIXTURES audio_media
  RESOURCE_LOCK Clipboard display_screen
  TIMEOUT 300)
# The player's sound goes to a capture file of the test's own, through ALSA.
zul_sound_capture(app_player_test)

# A real ZULPlayer.exe without a sound device: the play error says so.
zul_test(app_no_sound_device_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/no_sound_device_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32 winmm
  DEPENDS ZULPlayer xaudio
  FIXTURES audio_media
  TIMEOUT 120)
zul_no_sound_device(app_no_sound_device_test)

# run-player.sh's sound set-up: on a machine without a sound device the
# player's sound goes to a file (scripts/wine-env.sh, zul_sound_output), and a
# real ZULPlayer.exe started that way plays a song into it.
if(ZUL_FLAVOR STREQUAL "win")
  add_test(NAME run_player_sound_test
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/run_player_sound_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/audio-testdata/tone440.mp3)
  set_tests_properties(run_player_sound_test PROPERTIES TIMEOUT 180 FIXTURES_REQUIRED audio_media
    ENVIRONMENT "ZUL_TEST_SEAMS=1;ZUL_TEST_NAME_PREFIX=run_player_sound_test:")
  set_property(GLOBAL APPEND PROPERTY ZUL_FIXTURES_REQUIRED audio_media)
endif()

# Playlists of other players (M3U, PLS) on the command line of a real
# ZULPlayer.exe and handed over by second instances play in their order through
# the library's "Last Opened" list (the songs of library_play_songs; the sound
# is captured, one file per stream).
zul_test(app_playlist_command_line_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/playlist_command_line_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32
  DEPENDS ZULPlayer xaudio
  FIXTURES library_play_songs
  RESOURCE_LOCK Clipboard
  TIMEOUT 300)
zul_sound_capture(app_playlist_command_line_test KEEP_STREAMS)

# The player's menu in a real ZULPlayer.exe, opened on its page with a right
# click and driven by keys (xdotool): Explore plays an element of the library
# (the sound is captured), Network shows the network panel, Paste takes shell
# files off the clipboard, which every program on the display shares.
zul_test(app_player_menu_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/player_menu_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32
  DEPENDS ZULPlayer xaudio
  FIXTURES audio_media
  RESOURCE_LOCK Clipboard display_screen
  TIMEOUT 300)
zul_sound_capture(app_player_menu_test)

# A real ZULPlayer.exe ended hard at the steps of its file writes and of a
# list's conversion into a folder (the stop-point seam), then started again:
# settings are the old or the new file, the list keeps its songs. The paste
# uses the shared clipboard, the clicks the shared pointer.
zul_test(app_crash_survival_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/crash_survival_test_win.cpp
  LIBS zul_testkit zul_util
  WIN_LIBS user32
  DEPENDS ZULPlayer xaudio
  FIXTURES installed_program audio_media
  RESOURCE_LOCK Clipboard display_screen
  TIMEOUT 300)

# The same for the files the user's actions write: lists, dirinfo.di and
# Net.inf edited in the tree, Options.ini at closing, the browser's
# foption.ini, SiteDesc.ini from the site editor, download.inf, the packed
# store compacted when an interface is removed, a Winamp skin converted, and
# ZULServer's Net.inf: each the old or the new file whole, the next run
# sweeping the scraps. Clipboard, pointer and screen are shared.
zul_test(app_stored_files_crash_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/stored_files_crash_test_win.cpp
  LIBS zul_testkit zul_util
  WIN_LIBS user32
  DEPENDS ZULPlayer ZULServer xaudio
  FIXTURES installed_program audio_media skin_artefacts
  RESOURCE_LOCK Clipboard display_screen
  TIMEOUT 400)

# The player's site pages under real mouse input (xdotool): snapping, docking,
# pages kept on the screen, pages opened and closed by name in both page
# modes, the open pages remembered, the player's menu on a right click. The
# pointer and the screen are shared: nothing else may run meanwhile.
zul_test(app_site_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/site_pages_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32
  DEPENDS ZULPlayer
  RESOURCE_LOCK display_screen
  TIMEOUT 420)
# Global hot keys typed with xdotool while a window of another program has the
# X focus pause and play a real player's song (its sound is captured).
zul_test(app_global_hotkey_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/global_hotkey_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32 gdi32
  DEPENDS ZULPlayer xaudio
  FIXTURES audio_media
  RESOURCE_LOCK display_screen
  TIMEOUT 240)
zul_sound_capture(app_global_hotkey_test)
