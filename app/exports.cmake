# ZULPlayer.exe's export table: the members loaded libraries import.
if(ZUL_FLAVOR STREQUAL "win" AND CMAKE_OBJDUMP)
  add_test(NAME player_exports
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/exports_check.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:ZULPlayer>)
endif()
