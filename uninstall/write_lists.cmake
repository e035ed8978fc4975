# Run as the install step's last rule: writes into the installed SiteApp.ini
# the lists the uninstaller's second stage works off, replacing earlier ones:
# [UnInstallFiles] every file this installation put into the folder, the
# settings files it made and the files the programs make there as they run
# (the site's temporary pictures, the ID file of the user's registrations),
# [UnInstallDir] the folders that are the program's, [UnInstallDirSubToo]
# the folders the programs make as they run (the network cache, the name
# server's registrations, the player plug-ins fetched on demand). The user's
# Lists folder is in none, so the uninstaller keeps it.
set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(_ini "${_root}/SiteApp.ini")
set(_files Options.ini SiteDesc.ini SiteApp.ini TmpDefBackDsk.bmp TmpPlayerDsk.bmp tmpPlayListBk.bmp
           sfratu32.dll)
foreach(_f IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(RELATIVE_PATH _r "${_root}" "${_f}")
  if(NOT _r MATCHES "^\\.\\." AND NOT IS_ABSOLUTE "${_r}")
    string(REPLACE "/" "\\" _r "${_r}")
    list(APPEND _files "${_r}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _files)
set(_text "")
if(EXISTS "${_ini}")
  file(READ "${_ini}" _text)
  string(REGEX REPLACE "\\[(UnInstallFiles|UnInstallDir|UnInstallDirSubToo|RefreshCopyFiles)\\][^[]*" "" _text
                       "${_text}")
endif()
if(NOT _text STREQUAL "" AND NOT _text MATCHES "\n$")
  string(APPEND _text "\r\n")
endif()
string(APPEND _text "[UnInstallFiles]\r\n")
foreach(_f IN LISTS _files)
  string(APPEND _text "${_f}=\r\n")
endforeach()
string(APPEND _text "[UnInstallDir]\r\nData=\r\nPictures=\r\n")
string(APPEND _text "[UnInstallDirSubToo]\r\nCache=\r\nRegistrants=\r\nPlugins=\r\n")
file(WRITE "${_ini}" "${_text}")
