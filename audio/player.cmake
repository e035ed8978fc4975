# The audio playback engine on Win32: front player, MPEG player, player thread,
# decoder wrapper with the program's input module and filters, effects engine.
# Compiled alone, not batched: file-local names its neighbours also have (the
# sound-output check is alone so that the batches of the others keep their
# sources: ra_player_win.cpp and media_player_win.cpp must not meet).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/mixer_lines_win.cpp ${CMAKE_CURRENT_LIST_DIR}/mpeg_player_win.cpp ${CMAKE_CURRENT_LIST_DIR}/plugins_window_win.cpp ${CMAKE_CURRENT_LIST_DIR}/sound_output_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_audio
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/audio_player_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mpeg_player_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_thread_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xaudio_player_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/decoder_io_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_opener_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mixer_lines_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_output_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sfx_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/redirector_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_player_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hook_setup_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_wrappers_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugins_manager_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugins_window_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/winamp_player_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/analyzer_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ra_player_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_install_win.cpp
  WIN_LIBS zul_analyzer zul_play_cursor zul_play_order zul_sfx zul_redirector_queue zul_hook_setup zul_player_text zul_plugin_rules
           zul_foreign_guard zul_net_streams zul_net_urls zul_net_settings zul_playlist zul_appcore zul_vcl zul_core
           winmm user32 advapi32 shell32 ole32)

# The players' opener in the program: the media-location opener of net/.
zul_library(zul_audio_files_opener
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_opener_win.cpp
  WIN_LIBS zul_audio zul_net_opener)

# What the playback tests and benchmark share (chain, listener, sharing server).
zul_library(zul_audio_testkit
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/playback_testkit_win.cpp
  WIN_LIBS zul_audio zul_audio_files_opener zul_net_opener zul_playlist zul_testkit)

# Media for the playback tests, made by sox and lame at test time.
zul_fixture(audio_media
  START ${CMAKE_CURRENT_LIST_DIR}/testdata/make_media.sh ${CMAKE_BINARY_DIR}/audio-testdata
  STOP ${CMAKE_COMMAND} -E true)
# Each test that plays sound captures it in a file of its own (zul_sound_capture).
zul_test(audio_player_chain_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_chain_test.cpp
  LIBS zul_audio_testkit
  FIXTURES audio_media
  DEPENDS xaudio
  TIMEOUT 300)
zul_sound_capture(audio_player_chain_test)

# Servers that go silent (a web server after its headers on port base + 600,
# a user's server that never answers on base + 601): the player's error within
# its bound, then a local song plays whole while they still hold on.
zul_test(audio_stalled_server_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stalled_server_test.cpp
  LIBS zul_audio_testkit
  FIXTURES audio_media
  DEPENDS xaudio
  TIMEOUT 300)
zul_sound_capture(audio_stalled_server_test)

zul_test(audio_decoder_io_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/decoder_io_test.cpp
  LIBS zul_audio
  DEPENDS xaudio)

zul_test(audio_player_notify_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_notify_test.cpp
  LIBS zul_audio)

# A real ZULServer.exe on 127.0.0.42 (port base + 422) shares a song the chain
# plays from its network path; captured like the chain test.
zul_test(audio_peer_play_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/peer_play_test.cpp
  LIBS zul_audio_testkit
  FIXTURES audio_media
  DEPENDS xaudio ZULServer
  TIMEOUT 300)
zul_sound_capture(audio_peer_play_test)

# The same through the real program: ZULPlayer.exe plays a song a real
# ZULServer.exe on 127.0.0.44 (port base + 424) shares, from its network path
# on the command line; captured like the chain test. The second start hands
# its file over through the clipboard, which every program on the display shares.
zul_test(audio_peer_song_program_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/peer_song_program_test.cpp
  LIBS zul_testkit
  WIN_LIBS iphlpapi ws2_32
  DEPENDS ZULPlayer ZULServer xaudio
  FIXTURES audio_media
  RESOURCE_LOCK Clipboard
  TIMEOUT 300)
zul_sound_capture(audio_peer_song_program_test)

# The front player's play list and cursor: portable, tested natively (also
# under ThreadSanitizer) and under wine64.
zul_library(zul_play_cursor
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_cursor.cpp)
zul_test(play_cursor_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_cursor_test.cpp
  LIBS zul_play_cursor)

# The play order of the library tree's nodes and of list files: portable,
# tested natively on an in-memory tree.
zul_library(zul_play_order
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_order.cpp
  LIBS zul_playlist)
zul_test(play_order_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_order_test.cpp
  LIBS zul_play_order)

# The line-in redirector and the mixer lines (no CD line under Wine: the
# start's failure path), captured like the chain test.
zul_test(audio_redirector_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/redirector_test_win.cpp
  LIBS zul_audio
  FIXTURES audio_media)
zul_sound_capture(audio_redirector_test)

# The media-control player: a WAV through the media control interface with
# its sound captured, and one a real ZULServer.exe on 127.0.0.45 (port base
# + 425) shares, fetched into the cache first; the MIDI and CD paths for their
# errors.
zul_test(audio_media_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_player_test_win.cpp
  LIBS zul_audio_testkit
  FIXTURES audio_media
  DEPENDS xaudio ZULServer
  TIMEOUT 300)
zul_sound_capture(audio_media_player_test)

# The spectrum analyzer window: pushed values and the line graph on screen,
# the bars of a 1 kHz tone the playback chain plays, click, menu and options.
zul_test(audio_analyzer_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/analyzer_window_test_win.cpp
  LIBS zul_audio_testkit
  FIXTURES audio_media
  DEPENDS xaudio
  RESOURCE_LOCK display_screen)
zul_sound_capture(audio_analyzer_window_test)

# The hook driver link against a driver of the test's own (shared blocks and
# events in this process), and the installer in the test prefix's registry,
# checked with Wine's reg. The installer switches the prefix's wave mapper for
# a moment: it runs alone in the prefix of a private screen (one test at a time
# each), so no sound test runs in that prefix meanwhile. The shared blocks' names carry a
# prefix of the test's own, so the engines of other tests' players running
# meanwhile never serve its driver.
zul_test(audio_hook_link_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hook_link_test_win.cpp
  LIBS zul_audio zul_testkit)
if(TARGET audio_hook_link_test)
  set_property(TEST audio_hook_link_test PROPERTY RESOURCE_GROUPS "screens:1")
  set_property(TEST audio_hook_link_test APPEND PROPERTY ENVIRONMENT
    "ZUL_TEST_SEAMS=1" "ZUL_TEST_NAME_PREFIX=zul-hook-link-test-")
endif()
