# Where page windows stand, how they snap and dock, and how a page routes the
# mouse to its controls: the arithmetic and decisions, without windows.
zul_library(zul_site_placement
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/page_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mouse_routing.cpp)
zul_test(site_placement_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/page_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mouse_routing_test.cpp
  LIBS zul_site_placement)
