# WGlean.dll: our stand-in for the browser add-on that reports caught
# responses to the URL catcher (its five IC entry points and a browser-side
# WGCatch).
if(ZUL_FLAVOR STREQUAL "win")
  zul_shared(WGlean
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/webgleaner/webgleaner_dll_win.cpp
    DEF ${CMAKE_CURRENT_LIST_DIR}/webgleaner/webgleaner.def
    LIBS user32 advapi32)
endif()
