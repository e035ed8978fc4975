# Sound-effects engine: portable DSP and chain, Win32 engine object.
zul_library(zul_sfx
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfx_dsp.cpp ${CMAKE_CURRENT_LIST_DIR}/sfx_chain.cpp)
zul_test(sfx_chain_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfx_chain_test.cpp
  LIBS zul_sfx)

# Portable rules of the players (play times, balance, texts, tags).
zul_library(zul_player_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_text.cpp)
zul_test(player_text_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_text_test.cpp
  LIBS zul_player_text)

# The effects measured on sound that sox makes (native only: the test runs sox).
if(NOT ZUL_FLAVOR STREQUAL "win")
  zul_test(sfx_sound_test PORTABLE
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfx_sound_test.cpp
    LIBS zul_sfx)
endif()

# The line-in redirector's output slots and play queue.
zul_library(zul_redirector_queue SOURCES ${CMAKE_CURRENT_LIST_DIR}/redirector_queue.cpp)
zul_test(redirector_queue_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/redirector_queue_test.cpp
  LIBS zul_redirector_queue)

# The wave-mapper hook driver's installer (registry and file rules).
zul_library(zul_hook_setup SOURCES ${CMAKE_CURRENT_LIST_DIR}/hook_setup.cpp)
zul_test(hook_setup_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hook_setup_test.cpp
  LIBS zul_hook_setup)

# The spectrum analyzer's bars, peaks and picture.
zul_library(zul_analyzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/analyzer.cpp)
zul_test(analyzer_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/analyzer_test.cpp
  LIBS zul_analyzer zul_sfx)
