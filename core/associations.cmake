# The player's shell file associations: the texts (portable) and the registry
# work, used by the Options dialog and the uninstaller.
zul_library(zul_associations
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_association.cpp
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_association_win.cpp
  LIBS zul_util
  WIN_LIBS advapi32 shell32)

zul_test(file_association_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/file_association_test.cpp
  LIBS zul_associations)

# Associations taken and given back in the test prefix's per-user classes
# (the shared Folder and AudioCD types too).
zul_test(file_association_registry_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/file_association_registry_test_win.cpp
  LIBS zul_associations zul_testkit
  RESOURCE_LOCK shell_associations)
