# ZULLauncher.exe: started by the shell's associations and the URL catcher, it
# passes its command line on to ZULPlayer.exe beside it.
zul_executable(ZULLauncher GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher/launcher_main_win.cpp)
