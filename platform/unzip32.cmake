# Zip archives: the portable reader (fuzzed) and UNZIP32.DLL, the archive
# library the program loads by name to unpack skins and plug-in downloads.
zul_library(zul_zip
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/unzip32/zip_archive.cpp
  LIBS z)

zul_test(zip_archive_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/unzip32/zip_archive_test.cpp
  LIBS zul_zip)

zul_fuzz(zip_archive_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/unzip32/zip_archive_fuzz.cpp
  LIBS zul_zip
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/unzip32/seeds/zip_archive_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/unzip32/seeds/zip_archive_fuzz.dict)

zul_shared(unzip32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/unzip32/unzip32_dll_win.cpp
  DEF ${CMAKE_CURRENT_LIST_DIR}/unzip32/unzip32.def
  LIBS zul_zip)
if(TARGET unzip32 AND CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  # The export is named plainly (as the .def gives it) for a __stdcall function.
  target_link_options(unzip32 PRIVATE -Wl,--enable-stdcall-fixup)
endif()
