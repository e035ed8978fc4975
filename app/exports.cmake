# ZULPlayer.exe's export table: the members loaded libraries import.
if(ZUL_FLAVOR STREQUAL "win" AND CMAKE_OBJDUMP)
  # The other modules the program folder ships link the same class and must
  # not export it.
  set(_zul_other_modules "")
  foreach(_m ZULServer uninstall wallhook xaudio unzip32 unrar)
    if(TARGET ${_m})
      list(APPEND _zul_other_modules $<TARGET_FILE:${_m}>)
    endif()
  endforeach()
  add_test(NAME player_exports
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/exports_check.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:ZULPlayer>
            ${_zul_other_modules})
endif()
