# wallhook.dll: the player's buttons on other programs' captions and its
# submenu in their system menus. The block layout and the geometry are
# portable; the library itself is Win32.
zul_library(zul_hook_block
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shared_block.cpp)

zul_shared(wallhook
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wallhook_win.cpp
  DEF ${CMAKE_CURRENT_LIST_DIR}/wallhook.def
  LIBS zul_hook_block zul_core user32 gdi32)
if(TARGET wallhook AND CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  # The exports are __stdcall functions exported by their plain names.
  target_link_options(wallhook PRIVATE -Wl,--enable-stdcall-fixup)
endif()

zul_test(hook_block_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/shared_block_test.cpp
  LIBS zul_hook_block)

# A real ZULPlayer with the option on and a window of the test's own child
# process: caption buttons, the system submenu, pause and play with the sound
# captured, and the buttons gone with the hooks. The hooks reach every program
# of the prefix, so the test takes a private screen (and its prefix).
zul_test(hook_caption_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/caption_buttons_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32 gdi32 advapi32
  DEPENDS ZULPlayer wallhook xaudio
  FIXTURES audio_media
  RESOURCE_LOCK display_screen
  TIMEOUT 240)
zul_sound_capture(hook_caption_test)

# The built library's export table, read from the file: the six procedures at
# their ordinals and no other export.
if(TARGET wallhook AND CMAKE_OBJDUMP)
  add_test(NAME wallhook_exports
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/exports_check.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:wallhook>)
endif()
