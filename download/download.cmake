# The browser add-on's registry switch (the downloader's tray menu, the
# Options dialog).
zul_library(zul_browser_integration
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/browser_integration_win.cpp
  WIN_LIBS advapi32)

# The download manager: download.inf, sessions and items, the downloader
# window's tree, the download workers and the player plug-in download.
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/file_downloader_win.cpp ${CMAKE_CURRENT_LIST_DIR}/preview_form_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_download
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/download_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/download_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/download_targets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/download_texts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_download.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preview_link.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tree_list_cells.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plugin_download_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/download_manager_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/downloader_form_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_downloader_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tree_list_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/questions_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ibutton_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preview_form_win.cpp
  WIN_LIBS zul_browser_integration zul_audio zul_scroll zul_tree_adding zul_plist_view zul_library_tree zul_appcore zul_vcl zul_pictures zul_core zul_playlist zul_peer_client zul_netclient zul_net_transfer zul_net_streams
           zul_foreign_guard comctl32 comdlg32 ole32 shell32 user32 advapi32
  LIBS zul_net_streams zul_zip zul_net_urls zul_util zul_playlist)

zul_test(download_lines_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/download_lines_test.cpp
  LIBS zul_download)

# What the window shows of an item, how its row is cut into cells, and where
# a URL's file goes.
zul_test(download_texts_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/download_texts_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/download_targets_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/tree_list_cells_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/preview_link_test.cpp
  LIBS zul_download)

# The download list from several threads (natively also under ThreadSanitizer).
zul_test(download_list_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/download_list_test.cpp
  LIBS zul_download)

zul_test(plugin_download_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plugin_download_test.cpp
  LIBS zul_download)

# The download list's lock events ("IniFileNotInUse", "DownloadParamsInUse")
# are machine-wide: each test (and the ZULPlayer.exe one of them starts) takes
# them under its own name prefix, so none waits out another's hold.
zul_test(zul_download_manager_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/download_manager_test_win.cpp
  LIBS zul_download zul_testkit
  WIN_LIBS ws2_32
  TIMEOUT 120
  RESOURCE_LOCK display_screen)

# Two users on loopback: user A's ZULServer.exe on 127.0.0.21 shares MP3s; this
# process is user B, whose library downloads them through sessions, beside
# sessions of the transfer tests' web and FTP servers.
zul_test(download_peer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/download_peer_test_win.cpp
  LIBS zul_download zul_peer_client_win zul_net_peer zul_testkit
  WIN_LIBS bcrypt ws2_32
  DEPENDS ZULServer
  FIXTURES peerclient_media net_servers
  TIMEOUT 300)

# Web downloads against the transfer tests' loopback servers, whose logs and
# pages the test reads and writes.
zul_test(download_http_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/download_http_test_win.cpp
  LIBS zul_download zul_testkit
  FIXTURES net_servers
  RESOURCE_LOCK net_servers_state
  TIMEOUT 300)

# ZULPlayer.exe itself runs a stored session from start-up.
zul_test(download_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/download_player_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32
  DEPENDS ZULPlayer
  FIXTURES net_servers
  TIMEOUT 300)
if(TARGET download_player_test)
  set_property(TEST download_player_test APPEND PROPERTY ENVIRONMENT
    "WINEDLLOVERRIDES=mscoree,mshtml=\\;winemenubuilder.exe=d\\;winepulse.drv=d")
endif()

# Download Link from the library's menu fetches elements' files from the
# transfer tests' web server into their list's data folder.
zul_test(download_link_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/link_download_test_win.cpp
  LIBS zul_download zul_tree_edit zul_testkit
  FIXTURES net_servers
  TIMEOUT 300)

# "New URL" with its questions answered through the modal seam, against the
# transfer tests' web server, whose pages it writes.
zul_test(download_questions_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/download_questions_test_win.cpp
  LIBS zul_download zul_testkit
  FIXTURES net_servers
  RESOURCE_LOCK net_servers_state
  TIMEOUT 300)

zul_fuzz(download_lines_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/download_lines_fuzz.cpp
  LIBS zul_download
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/tests/seeds/download_lines_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/tests/seeds/download_lines_fuzz.dict)

# The player plug-in download against a web server of its own on loopback
# (port base + 120), serving archives of our streaming plug-in pair.
if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(plugin_server
    START ${CMAKE_CURRENT_LIST_DIR}/tests/plugin_server/plugin_server.sh start
      ${CMAKE_BINARY_DIR}/testservers-plugins ${ZUL_NET_TEST_PORT_BASE} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    STOP ${CMAKE_CURRENT_LIST_DIR}/tests/plugin_server/plugin_server.sh stop ${CMAKE_BINARY_DIR}/testservers-plugins)
endif()
zul_test(plugin_download_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plugin_download_test_win.cpp
  LIBS zul_download zul_testkit
  DEPENDS unzip32 stream_zulplug_RA stream_zulplug_NS in_zulwav
  FIXTURES plugin_server
  TIMEOUT 300)

# The skinned bitmap button under real pointer and key input.
zul_test(ibutton_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ibutton_test_win.cpp
  LIBS zul_download zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 180)

# The downloader window's commands, pictures, tray icon and tool bar (the
# tool bar clicked with real pointer input).
zul_test(downloader_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/downloader_window_test_win.cpp
  LIBS zul_download zul_testkit
  WIN_LIBS ws2_32
  TIMEOUT 180
  RESOURCE_LOCK display_screen)

# Play on an item still arriving from the web server's paced path, with the
# sound captured, and the seek bar moving the player.
zul_test(downloader_play_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/downloader_play_test_win.cpp
  LIBS zul_download zul_audio_testkit zul_testkit
  DEPENDS xaudio
  FIXTURES audio_media net_servers
  RESOURCE_LOCK net_servers_state display_screen
  TIMEOUT 300)
zul_sound_capture(downloader_play_test)

# The preview window on a caught link from the web server: played with the
# sound captured, the whole buffer kept as the file, downloads queued, the
# overwrite question answered through the modal seam.
zul_test(preview_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/preview_window_test_win.cpp
  LIBS zul_download zul_audio_testkit zul_testkit
  DEPENDS xaudio
  FIXTURES audio_media net_servers
  RESOURCE_LOCK net_servers_state display_screen
  TIMEOUT 300)
zul_sound_capture(preview_window_test)

# The preview window in a real ZULPlayer.exe (an installed copy, its play
# list page open): a download from the preview seen in the library tree from
# outside while it runs and when it ends, and Open handing the link over.
zul_test(preview_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/preview_player_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32 gdi32
  DEPENDS ZULPlayer xaudio
  FIXTURES installed_program net_servers audio_media
  RESOURCE_LOCK net_servers_state display_screen
  TIMEOUT 300)
zul_sound_capture(preview_player_test)

# The preview window's picture collection and icon (Data\prdfpc.pcl and
# Data\Prev.ico) and the overwrite question's animation (Data\icon0.ico to
# icon4.ico), drawn again whenever their scripts or the site's drawing helpers
# they borrow change.
if(ZUL_FLAVOR STREQUAL "win")
  zul_draw_program_files(preview-pictures
    SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/data/make_preview_pictures.py
            ${CMAKE_CURRENT_LIST_DIR}/data/make_question_icons.py
    HELPERS ${CMAKE_SOURCE_DIR}/site/defaults/make_default_pictures.py
    OUTPUTS Data/prdfpc.pcl Data/Prev.ico Data/icon0.ico Data/icon1.ico Data/icon2.ico Data/icon3.ico
            Data/icon4.ico)
endif()
