# The library tree: the user's folders and lists and the network links as a
# covered tree view that fills lazily, and the play order's view of it.
# The add-link dialog's rules: the proposed name, prefixes by link type, when OK may be pressed.
zul_library(zul_net_link_rules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_link_rules.cpp)
zul_test(net_link_rules_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_link_rules_test.cpp
  LIBS zul_net_link_rules)

# The tree's empty-container check, run off its thread.
zul_library(zul_container_checks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/container_checks.cpp
  LIBS zul_playlist)
zul_test(container_checks_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/container_checks_test.cpp
  LIBS zul_library_fixture zul_container_checks zul_playlist)
# Other users' node icons, fetched off the tree's thread, each once.
zul_library(zul_icon_fetches
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/icon_fetches.cpp)
zul_test(icon_fetches_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/icon_fetches_test.cpp
  LIBS zul_icon_fetches)
zul_library(zul_library_tree
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/plist_tree_win.cpp ${CMAKE_CURRENT_LIST_DIR}/tree_icons_win.cpp
              ${CMAKE_CURRENT_LIST_DIR}/add_link_form_win.cpp ${CMAKE_CURRENT_LIST_DIR}/tree_play_host_win.cpp
  WIN_LIBS zul_container_checks zul_icon_fetches zul_net_link_rules zul_covered zul_play_order zul_peer_client zul_net_peer
           zul_net_opener zul_net_urls zul_playlist zul_appcore zul_vcl
           user32 comctl32)
# A library of a few thousand entries expanded and played through with real
# pointer and key input on the display.
zul_test(library_tree_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plist_tree_test_win.cpp
  LIBS zul_library_tree zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
# The network nodes against another user's ZULServer.exe on 127.0.0.52
# (port base + 112): links, shared folders, a protected share, and the
# property list reading a shared list from the server.
zul_test(library_tree_network_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plist_tree_network_test_win.cpp
  LIBS zul_library_tree zul_plist_view zul_tree_edit zul_peer_client_win zul_testkit
  WIN_LIBS ws2_32
  DEPENDS ZULServer
  FIXTURES peerclient_media
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
# Other users' node icons against a real ZULServer.exe on 127.0.0.190 (port
# base + 770) sharing entries with BMP and ICO icons, and a peer on
# 127.0.0.191 that drops every connection; the icons are read off the screen.
zul_test(library_tree_icons_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/tree_icons_test_win.cpp
  LIBS zul_library_tree zul_peer_client_win zul_net_opener zul_testkit
  WIN_LIBS ws2_32
  DEPENDS ZULServer
  FIXTURES peerclient_media
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
# The property list's worker against a real ZULServer.exe (127.0.0.122, port
# base + 122) that reports its user, and a listener on 127.0.0.123 that never
# answers: a link's user rows, a read given up for a newer request, and the
# list deleted while its worker waits.
zul_test(library_property_list_peer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/property_list_peer_test_win.cpp
  LIBS zul_library_tree zul_plist_view zul_peer_client_win zul_testkit
  WIN_LIBS ws2_32
  DEPENDS ZULServer
  FIXTURES peerclient_media
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
# The installed player plays a list of its library through its end from the
# play list page's tree (three short songs made by sox and lame; the sound is
# captured from Wine's sound device).
zul_fixture(library_play_songs
  START ${CMAKE_CURRENT_LIST_DIR}/tests/make_play_songs.sh ${CMAKE_BINARY_DIR}/library-play-songs
  STOP ${CMAKE_COMMAND} -E true)
zul_test(library_play_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/library_play_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32 gdi32
  DEPENDS ZULPlayer xaudio
  FIXTURES installed_program library_play_songs audio_media
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
zul_sound_capture(library_play_test KEEP_STREAMS)
# The installed player plays a song that another user's ZULServer.exe on
# 127.0.0.57 (port base + 457) shares, opened and double-clicked in the play
# list page's tree; the sound is captured from Wine's sound device.
zul_test(library_tree_remote_play_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/library_tree_remote_play_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS iphlpapi ws2_32 user32 gdi32
  DEPENDS ZULPlayer ZULServer xaudio
  FIXTURES installed_program audio_media
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
zul_sound_capture(library_tree_remote_play_test)
