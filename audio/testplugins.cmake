# Plug-in libraries of our own, one of each kind, that the host's tests load.
foreach(_p in_zulwav out_zulfile dsp_zultest vis_zulrec gen_zulreq gen_zulfault)
  zul_shared(${_p}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/testplugins/${_p}.cpp
    DEF ${CMAKE_CURRENT_LIST_DIR}/testplugins/${_p}.def
    LIBS user32)
endforeach()

# Our streaming player plug-in pair: one source built as RAPLUG.DLL and as
# NSPLUG.DLL, the names the player looks for in its Plugins folder.
foreach(_k RA NS)
  zul_shared(stream_zulplug_${_k}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/testplugins/stream_zulplug.cpp
    DEF ${CMAKE_CURRENT_LIST_DIR}/testplugins/stream_zulplug.def
    LIBS user32 wininet)
  if(TARGET stream_zulplug_${_k})
    target_compile_definitions(stream_zulplug_${_k} PRIVATE ZUL_STREAM_KIND="${_k}")
    set_target_properties(stream_zulplug_${_k} PROPERTIES OUTPUT_NAME ${_k}PLUG SUFFIX .DLL)
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
      # PluginInstall is a __stdcall function exported by its plain name.
      target_link_options(stream_zulplug_${_k} PRIVATE -Wl,--enable-stdcall-fixup)
    endif()
  endif()
endforeach()

# Our plug-ins through the host in this process: input to output byte-exact,
# the DSP's gain and frame doubling, the visualisation feed, a general-purpose
# plug-in's requests, bounds on outside requests, a faulting plug-in.
zul_test(audio_plugin_host_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_host_test_win.cpp
  LIBS zul_audio_testkit
  DEPENDS in_zulwav out_zulfile dsp_zultest vis_zulrec gen_zulreq gen_zulfault
  TIMEOUT 300)

# The plug-in install dialog over a folder of our plug-ins, in this process.
zul_test(audio_plugin_install_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_install_test_win.cpp
  LIBS zul_audio_testkit
  DEPENDS in_zulwav out_zulfile dsp_zultest vis_zulrec gen_zulreq
  TIMEOUT 120)

# The same plug-ins in ZULPlayer.exe, driven by Winamp button commands that
# this test posts from its own process. The second start hands its file over
# through the clipboard, which every program on the display shares.
zul_test(audio_plugins_program_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugins_program_test_win.cpp
  LIBS zul_testkit
  DEPENDS ZULPlayer xaudio in_zulwav out_zulfile gen_zulreq
  RESOURCE_LOCK Clipboard
  TIMEOUT 300)

# The streaming plug-in kind with our RA/NS pair: the playback chain, status
# events, volume, a missing or expired library, a plug-in that faults.
zul_test(audio_stream_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stream_player_test_win.cpp
  LIBS zul_audio_testkit
  DEPENDS stream_zulplug_RA stream_zulplug_NS
  FIXTURES plugin_server
  TIMEOUT 300)

# ZULPlayer.exe fetches our RA plug-in from the plug-in server on loopback
# (download/tests/plugin_server), installs it and plays a clip through it.
zul_test(audio_stream_program_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stream_program_test_win.cpp
  LIBS zul_testkit
  DEPENDS ZULPlayer xaudio unzip32 stream_zulplug_RA
  FIXTURES plugin_server
  TIMEOUT 300)
