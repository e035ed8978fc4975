# Winamp plug-in host and streaming plug-ins: the portable rules.
zul_library(zul_plugin_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_rules.cpp LIBS zul_player_text)
zul_test(plugin_rules_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_rules_test.cpp
  LIBS zul_plugin_rules)
