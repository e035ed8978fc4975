# ZULPlayer.exe and the files its program folder needs to start: the defaults of
# the options store and the numbered messages, kept with them in core/defaults,
# and the default site (site/defaults: its description, and the pictures its
# script draws).
zul_executable(ZULPlayer GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/entry_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exports_win.cpp
    ${CMAKE_SOURCE_DIR}/core/util/string_params.cpp
  LIBS zul_app zul_appcore zul_vcl zul_core zul_download user32 gdi32 shell32)
# The parameter-text class is exported by the executable alone: its own compile
# of the class carries the export attribute, and the linker then takes no copy
# of the class from the libraries (zul_util compiles it on its own, so no other
# code comes with that copy).
set_source_files_properties(${CMAKE_SOURCE_DIR}/core/util/string_params.cpp
  PROPERTIES COMPILE_DEFINITIONS ZUL_STRING_PARAMS_EXPORT)

if(ZUL_FLAVOR STREQUAL "win")
  # The program folder is <build>/bin: give it the default settings files once;
  # a copy the user (or the program) changed is left alone.
  file(GLOB _zul_defaults LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/core/defaults/*)
  foreach(_f ${_zul_defaults})
    get_filename_component(_n ${_f} NAME)
    if(NOT EXISTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${_n})
      file(COPY ${_f} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    endif()
  endforeach()
  # The Data folder: numbered messages and other data files, each copied once.
  file(GLOB _zul_default_data LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/core/defaults/Data/*)
  foreach(_f ${_zul_default_data})
    get_filename_component(_n ${_f} NAME)
    if(NOT EXISTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/${_n})
      file(COPY ${_f} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data)
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Lists)
  foreach(_n SiteDesc.ini SiteApp.ini)
    if(NOT EXISTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${_n})
      file(COPY ${CMAKE_SOURCE_DIR}/site/defaults/${_n} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    endif()
  endforeach()
  # The default site's pictures are drawn again whenever their script changes.
  zul_draw_program_files(default-pictures
    SCRIPTS ${CMAKE_SOURCE_DIR}/site/defaults/make_default_pictures.py
    OUTPUTS Pictures/Default
    CLEAN Pictures/Default)
endif()
