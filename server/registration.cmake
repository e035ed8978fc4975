# Name-server registration database (portable file code).
zul_library(zul_regdb SOURCES ${CMAKE_CURRENT_LIST_DIR}/registration_db.cpp LIBS zul_protocol)
zul_test(registration_db_test PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/registration_db_test.cpp LIBS zul_regdb)
