# The program folder as an installed product has it (cmake --install <build>
# --prefix <folder>, run by scripts/install-player.sh): the programs and the
# libraries they load, the Data folder, the default settings files, the
# default site and the empty Lists folder; no test program, test plug-in or test fixture. A settings
# file the user (or the program) has changed stays as it is on a reinstall,
# and so do Lists and everything else the program keeps there.
# zul_shipped builds what the folder holds and nothing else (no test): the
# 32-bit flavour, which cannot run its tests here, is built that way in CI.
if(ZUL_FLAVOR STREQUAL "win")
  install(TARGETS ZULPlayer ZULServer ZULLauncher uninstall RUNTIME DESTINATION .)
  add_custom_target(zul_shipped)
  add_dependencies(zul_shipped ZULPlayer ZULServer ZULLauncher uninstall)
  # The web view's renderer: its engine is NetSurf's (GPL-2.0), whose licence
  # and the address of its source lie beside it.
  install(TARGETS ZULWebView RUNTIME DESTINATION .)
  install(FILES ${ZUL_WEBVIEW_NOTES} DESTINATION .)
  add_dependencies(zul_shipped ZULWebView)
  foreach(_zul_lib xaudio unzip32 unrar wallhook)
    if(TARGET ${_zul_lib})
      install(TARGETS ${_zul_lib} RUNTIME DESTINATION . LIBRARY DESTINATION .)
      add_dependencies(zul_shipped ${_zul_lib})
    endif()
  endforeach()
  # Data: the numbered messages and error texts are the program's, replaced
  # with each version.
  install(FILES ${CMAKE_SOURCE_DIR}/net/data/errors.ini DESTINATION Data)
  install(FILES ${CMAKE_SOURCE_DIR}/options/data/License.txt ${CMAKE_SOURCE_DIR}/options/data/WhatsNew.txt
          DESTINATION .)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/core/defaults/Data/ DESTINATION Data)
  # The preview window's pictures and icon and the overwrite question's
  # animation, drawn into the build by their scripts.
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/prdfpc.pcl ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/Prev.ico
          DESTINATION Data)
  foreach(_zul_frame 0 1 2 3 4)
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/icon${_zul_frame}.ico DESTINATION Data)
  endforeach()
  # The playlist pane's own button pictures and the local files panel's glyphs.
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/defimages.pcl ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/abimages.pcl
          DESTINATION Data)
  # The Options dialog's hints and pictures.
  install(FILES ${CMAKE_SOURCE_DIR}/options/data/Hints.ini ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/optpics.pcl
          DESTINATION Data)
  # The desktop figure's poses, moves, programs and pictures, drawn into the
  # build by its script; its messages file keeps the user's place in the tips,
  # so it is installed only where the folder has none yet.
  foreach(_n mancoords.crd manmoves.mvs Interface4.mcd Interface.mcd Help.mcd Danceprog.mcd Rest.mcd dcloud.bmp
             cloud.bmp klfq.bmp)
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/${_n} DESTINATION Data)
  endforeach()
  install(CODE "
    if(NOT EXISTS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Data/messages.ini\")
      file(COPY \"${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/messages.ini\" DESTINATION \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Data\")
    endif()")
  install(DIRECTORY DESTINATION Lists)
  # The default site's pictures are the program's; its description is the
  # user's site once installed, like the settings files.
  install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Pictures/Default DESTINATION Pictures)
  # The settings files and the site description only where the folder has none yet.
  file(GLOB _zul_install_defaults LIST_DIRECTORIES false ${CMAKE_SOURCE_DIR}/core/defaults/*)
  list(APPEND _zul_install_defaults ${CMAKE_SOURCE_DIR}/site/defaults/SiteDesc.ini
                                    ${CMAKE_SOURCE_DIR}/site/defaults/SiteApp.ini)
  foreach(_f ${_zul_install_defaults})
    get_filename_component(_n ${_f} NAME)
    install(CODE "
      if(NOT EXISTS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_n}\")
        message(STATUS \"Installing: \${CMAKE_INSTALL_PREFIX}/${_n}\")
        file(COPY \"${_f}\" DESTINATION \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
      else()
        message(STATUS \"Kept: \${CMAKE_INSTALL_PREFIX}/${_n}\")
      endif()")
  endforeach()

  # Last: the uninstaller's lists of what this installation put there.
  install(SCRIPT ${CMAKE_SOURCE_DIR}/uninstall/write_lists.cmake)

  add_test(NAME program_install_test
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tests/install_check.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_BINARY_DIR}/install-check)
  set_tests_properties(program_install_test PROPERTIES TIMEOUT 120)
endif()

# The player started from an installed folder.
if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(installed_program
    START ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${CMAKE_BINARY_DIR}/installed-program
    STOP ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/installed-program)
  zul_test(app_installed_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/installed_player_test_win.cpp
    LIBS zul_testkit
    FIXTURES installed_program
    DEPENDS ZULPlayer)
endif()

# Files opened from the shell: the File associations page of a real
# ZULPlayer, the launcher, both instances and the uninstaller, in a prefix of
# the test's own (it changes the prefix's file types) on a private screen.
if(ZUL_FLAVOR STREQUAL "win")
  zul_test(shell_open_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/shell_open_test_win.cpp
    LIBS zul_testkit
    WIN_LIBS advapi32 shell32 ole32 user32
    DEPENDS ZULPlayer ZULLauncher uninstall xaudio wallhook testkit_probe
    FIXTURES installed_program library_play_songs
    RESOURCE_LOCK display_screen
    OWN_PREFIX
    TIMEOUT 300)
  zul_sound_capture(shell_open_test KEEP_STREAMS)
endif()
