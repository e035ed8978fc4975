# Run as the install step's last rule: writes into the installed SiteApp.ini
# the lists the uninstaller's second stage works off, replacing earlier ones:
# [UnInstallFiles] every file this installation put into the folder and the
# settings files it made, [UnInstallDir] the folders that are the program's.
# The user's Lists folder is in neither, so the uninstaller keeps it.
set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(_ini "${_root}/SiteApp.ini")
set(_files Options.ini SiteDesc.ini SiteApp.ini)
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
file(WRITE "${_ini}" "${_text}")
