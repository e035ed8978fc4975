# The web view's renderer, ZULWebView.exe: our frontend to NetSurf's browser
# core, which scripts/deps.sh builds from Debian's source with its libraries.
# The renderer is a program of its own (pages are hostile input) and carries
# the core's licence, GPL-2.0; the control (web_browser_win) drives it over a
# pipe and is the only part of the suite that talks to it.
set(ZUL_NETSURF ${ZUL_DEPS_DIR}/netsurf)
# The core's style sheets and texts, and the user style sheet of ours (the
# defaults of today's browsers where the core's differ).
set(_zul_engine_res ${ZUL_NETSURF}/share/default.css ${ZUL_NETSURF}/share/quirks.css
    ${ZUL_NETSURF}/share/adblock.css ${ZUL_NETSURF}/share/internal.css ${ZUL_NETSURF}/share/Messages
    ${CMAKE_CURRENT_LIST_DIR}/engine/user.css)
set(_zul_engine_res_cpp ${CMAKE_CURRENT_BINARY_DIR}/engine_resources.cpp)
string(REPLACE ";" "|" _zul_engine_res_arg "${_zul_engine_res}")
add_custom_command(OUTPUT ${_zul_engine_res_cpp}
  COMMAND ${CMAKE_COMMAND} -DOUT=${_zul_engine_res_cpp} -DFILES=${_zul_engine_res_arg}
          -P ${CMAKE_CURRENT_LIST_DIR}/engine/embed_resources.cmake
  DEPENDS ${_zul_engine_res} ${CMAKE_CURRENT_LIST_DIR}/engine/embed_resources.cmake
  COMMENT "Building the web engine's resources in" VERBATIM)

# The core and its libraries, in the order they need each other: cross-built
# for the renderer, and built with clang and AddressSanitizer for the fuzz
# targets of the native flavour (which take PNG and JPEG from the system).
set(_zul_engine_names netsurf dom hubbub css parserutils wapcaplet nsutils nsgif nsbmp utf8proc)
if(ZUL_FLAVOR STREQUAL "win")
  set(_zul_engine_prefix ${ZUL_DEPS_PREFIX})
  set(_zul_engine_images ${ZUL_DEPS_PREFIX}/lib/libpng16.a ${ZUL_DEPS_PREFIX}/lib/libjpeg.a)
else()
  set(_zul_engine_prefix ${ZUL_DEPS_DIR}/native)
  set(_zul_engine_images png jpeg)
endif()
set(ZUL_ENGINE_LIBS "")
foreach(_n ${_zul_engine_names})
  list(APPEND ZUL_ENGINE_LIBS ${_zul_engine_prefix}/lib/lib${_n}.a)
endforeach()
list(APPEND ZUL_ENGINE_LIBS ${_zul_engine_images} z)

if(ZUL_FLAVOR STREQUAL "win" OR ZUL_CAN_FUZZ)
  # Each alone: the core's headers bring macros of their own.
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/engine/engine.cpp ${_zul_engine_res_cpp}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  zul_library(zul_webengine
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/engine.cpp ${_zul_engine_res_cpp}
    LIBS zul_webwire ${ZUL_ENGINE_LIBS})
  # The core's headers are not ours to keep free of warnings.
  target_include_directories(zul_webengine SYSTEM PUBLIC ${ZUL_NETSURF}/include ${ZUL_NETSURF}/include/include
                             ${ZUL_NETSURF}/include/content/handlers ${_zul_engine_prefix}/include)
  # Links and forms of the page, and the fetching of files, go through the
  # frontend (engine.cpp says how).
  target_link_options(zul_webengine INTERFACE -Wl,--wrap=browser_window_navigate -Wl,--wrap=fetch_file_register)
endif()

# The HTML and CSS parsers, the cascade, the layout and the painting, fed
# through the frontend's entry (a page the engine fetches through it) with a
# host that answers its fetches and measures text with a fixed width.
if(ZUL_CAN_FUZZ)
  zul_fuzz(webview_html_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/engine_fuzz.cpp
    LIBS zul_webengine
    SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/webview_html_fuzz
    DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/webview_html_fuzz.dict)
  zul_fuzz(webview_css_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/engine_fuzz.cpp
    LIBS zul_webengine
    SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/webview_css_fuzz
    DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/webview_css_fuzz.dict)
  target_compile_definitions(webview_css_fuzz PRIVATE ZUL_FUZZ_STYLE_SHEET=1)
  # The engine keeps some of what a page's forms make until it ends (its own
  # code: the renderer lets go of all of it with its process, and its memory
  # is bounded): these targets look for memory errors, not for leaks. A unit
  # is a whole page (parsed, styled, laid out and painted twice, all of the
  # engine instrumented): a simple page takes some 80 ms of CPU time, so a
  # slow one is one past half a second.
  foreach(_t webview_html_fuzz webview_css_fuzz)
    set_property(TEST ${_t} APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" "ZUL_FUZZ_SLOW_MS=500")
  endforeach()
endif()

if(ZUL_FLAVOR STREQUAL "win")
  zul_executable(ZULWebView
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/renderer_main_win.cpp ${CMAKE_CURRENT_LIST_DIR}/engine/gdi_win.cpp
            ${CMAKE_CURRENT_LIST_DIR}/engine/iconv/iconv_win.cpp
    LIBS zul_webengine gdi32 user32 ws2_32)
  target_compile_options(ZULWebView PRIVATE -municode)
  target_link_options(ZULWebView PRIVATE -municode)
  # The core recurses as deep as a page nests: a stack to match.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_link_options(ZULWebView PRIVATE -Wl,--stack,268435456)
  else()
    target_link_options(ZULWebView PRIVATE -Wl,--stack,67108864)
  endif()
endif()

if(ZUL_FLAVOR STREQUAL "win")
  # The licence and the source's address, beside the renderer.
  set(_zul_engine_notes ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ZULWebView-License.txt
                        ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ZULWebView-Source.txt)
  add_custom_command(OUTPUT ${_zul_engine_notes}
    COMMAND ${CMAKE_COMMAND} -DSHARE=${ZUL_NETSURF}/share -DGPL=/usr/share/common-licenses/GPL-2
            -DOUT=${CMAKE_RUNTIME_OUTPUT_DIRECTORY} -P ${CMAKE_CURRENT_LIST_DIR}/engine/licence.cmake
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/engine/licence.cmake ${ZUL_NETSURF}/share/COPYING
            ${ZUL_NETSURF}/share/copyright ${ZUL_NETSURF}/share/version
    COMMENT "Writing the renderer's licence")
  add_custom_target(zul_webview_notes ALL DEPENDS ${_zul_engine_notes})
  add_dependencies(ZULWebView zul_webview_notes)
  set(ZUL_WEBVIEW_NOTES ${_zul_engine_notes} CACHE INTERNAL "The renderer's licence files")
endif()
