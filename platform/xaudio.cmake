# xaudio.dll: our MP3 decoder library (libmpg123 + waveOut), bound by ordinal.
if(ZUL_FLAVOR STREQUAL "win")
  zul_shared(xaudio
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/xaudio/xaudio_dll_win.cpp
    DEF ${CMAKE_CURRENT_LIST_DIR}/xaudio/xaudio.def
    LIBS -L${ZUL_DEPS_PREFIX}/lib mpg123 shlwapi winmm)
  target_include_directories(xaudio PRIVATE ${ZUL_DEPS_PREFIX}/include)
endif()
