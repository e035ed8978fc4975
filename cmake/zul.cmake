# Build helpers shared by every subsystem folder.
#
#   zul_library(name [SOURCES portable...] [WIN_SOURCES win32...]
#               [LIBS ...] [WIN_LIBS ...])
#       A static library. Portable sources build in both flavours; WIN_SOURCES
#       (the *_win.cpp files) only in the win flavour. A library with no
#       portable sources does not exist in the native flavour.
#   zul_executable(name [GUI] SOURCES ... [LIBS ...])      win flavour only
#   zul_shared(name SOURCES ... [DEF file] [LIBS ...])     win flavour only
#   zul_test(name [PORTABLE] [OWN_PREFIX] SOURCES ... [LIBS ...] [WIN_LIBS ...]
#            [FIXTURES f...] [TIMEOUT s] [RESOURCE_LOCK l...] [DEPENDS targets...])
#       A GoogleTest program, one ctest entry. PORTABLE tests run in both
#       flavours (native under the sanitizers, win under wine64); the others
#       only under wine64. OWN_PREFIX: the test runs in a wine prefix of its
#       own, a fresh copy of the build's (scripts/wine-env.sh,
#       zul_own_prefix_start), for tests that change what a prefix shares
#       between its programs (file types, the temporary folder, shortcuts). The native flavour is built twice: ZUL_SANITIZER
#       address (ASan/UBSan, build/native) and thread (TSan, build/tsan).
#   zul_fuzz(name SOURCES ... LIBS ... SEEDS dir [DICT file])
#                                            native clang flavour only (not under TSan)
#       A libFuzzer target plus a ctest entry that runs it for a bounded time
#       (scripts/fuzz-run: env ZUL_FUZZ_SECONDS, default 10 s in CI, 3 s elsewhere).
#       SEEDS (required, non-empty) is the target's seed corpus kept in the tree:
#       small valid inputs and a few edge cases, by convention
#       <folder>/seeds/<name>/ beside the target's source, with a generator
#       script in <folder>/seeds/ where the inputs are binary. DICT is a
#       libFuzzer dictionary (<folder>/seeds/<name>.dict) for formats with
#       keywords. Each run copies the seeds into a scratch corpus in the build
#       tree (the tree is never written), fails on a unit that takes more than
#       ZUL_FUZZ_SLOW_MS (100) ms of CPU time (cmake/fuzz_unit_guard.cpp), and
#       writes its coverage to <build>/fuzz-coverage/<name>.
#   zul_fixture(name START cmd... STOP cmd... [TIMEOUT s])
#       A ctest fixture (e.g. a test server on loopback) that tests name in
#       FIXTURES; a flavour none of whose tests names it does not run it.
#   zul_sound_capture(test)
#       The test (and every program it starts) plays into a capture file of its
#       own: a HOME of the test's own whose .asoundrc sends ALSA's default device
#       to HOME/capture.raw (named in ZUL_SOUND_CAPTURE, since Wine keeps HOME
#       out of a program's environment), and Wine's PulseAudio driver off.
#   zul_no_sound_device(test)
#       The test and the programs it starts find no sound device.
#
# Every test runs with the test seams on (ZUL_TEST_SEAMS=1) and a name prefix of
# its own (ZUL_TEST_NAME_PREFIX=<test>:), which the programs it starts inherit:
# their machine-wide names (core/machine_names.h) meet only those of the same
# test, so tests that share nothing else run in parallel. Loopback ports count
# from ZUL_NET_TEST_PORT_BASE (testkit/ports.h lists the offsets); the
# environment's ZUL_NET_PORT_BASE wins at run time.


# ccache, when present, shares compiled objects between build trees of the same
# sources (paths are taken relative to the source folder) and between checkouts.
# Its cache is the suite's own, under the user's cache folder
# (ZUL_CCACHE_DIR, else $XDG_CACHE_HOME/zul-ccache, else ~/.cache/zul-ccache),
# made with room for all four flavours of a few checkouts (ZUL_CCACHE_SIZE,
# 12G by default) the first time a build tree is configured. ccache keys every
# object by the compiler's identity and the whole command line, so a changed
# toolchain or flag misses instead of reusing an object.
find_program(ZUL_CCACHE ccache)
if(ZUL_CCACHE AND NOT DEFINED ENV{ZUL_NO_CCACHE})
  if(DEFINED ENV{ZUL_CCACHE_DIR})
    set(_zul_ccache_dir "$ENV{ZUL_CCACHE_DIR}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_zul_ccache_dir "$ENV{XDG_CACHE_HOME}/zul-ccache")
  else()
    set(_zul_ccache_dir "$ENV{HOME}/.cache/zul-ccache")
  endif()
  if(NOT EXISTS "${_zul_ccache_dir}/ccache.conf")
    set(_zul_ccache_size 12G)
    if(DEFINED ENV{ZUL_CCACHE_SIZE})
      set(_zul_ccache_size "$ENV{ZUL_CCACHE_SIZE}")
    endif()
    file(MAKE_DIRECTORY "${_zul_ccache_dir}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env CCACHE_DIR=${_zul_ccache_dir}
                            ${ZUL_CCACHE} --max-size=${_zul_ccache_size} OUTPUT_QUIET)
  endif()
  # The tests' precompiled headers (below) are cached too: ccache hashes the
  # precompiled header's contents into every object that uses it, or the
  # header's .sum file where there is one; the sloppiness lets it accept a
  # header file made moments before its use.
  # Depend mode: on a miss ccache takes the headers a source read from the
  # compiler's dependency file instead of running the preprocessor first. The
  # preprocessor's pass over the Windows headers and GoogleTest made a missed
  # Windows test object cost some 60% more than the compile alone (7.0 s
  # against 4.2), a clang one about 15% more; a hit is found as before.
  set(_zul_launch_env /usr/bin/env CCACHE_DIR=${_zul_ccache_dir} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
                      CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1 CCACHE_DEPEND=1
                      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
  set(_zul_launch ${_zul_launch_env} ${ZUL_CCACHE})
  # The header gets a .sum (scripts/pch-sum): clang's holds the build folder's
  # path, which the sum leaves out, so that a checkout elsewhere still hits;
  # gcc's is some 200 MB, which ccache would read again for every test object.
  set(_zul_launch_pch ${_zul_launch_env} ${CMAKE_SOURCE_DIR}/scripts/pch-sum ${ZUL_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_zul_launch})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_zul_launch})
endif()

# Line tables only: enough for backtraces and sanitizer reports, a quarter of
# the object size of full debug information, so compiling and above all the
# static links of the test programs take much less time.
# The sanitizer flavours compile at -O1, the level the sanitizers' and
# libFuzzer's own guides build with: clang spends about a third less on a
# library source than at -O2. The Windows flavours build what ships, at -O2.
if(ZUL_FLAVOR STREQUAL "win")
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
else()
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()

set(ZUL_NET_TEST_PORT_BASE 18100 CACHE STRING "First of the loopback ports the tests' servers use")

set(ZUL_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# The third-party libraries scripts/deps.sh builds: cross-built for the win
# flavour, and the web engine built with clang for the native fuzz targets.
set(ZUL_DEPS_DIR "$ENV{ZUL_DEPS_DIR}" CACHE PATH "Third-party libraries built by scripts/deps.sh")
if(NOT ZUL_DEPS_DIR)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/deps-dir.sh
                  OUTPUT_VARIABLE ZUL_DEPS_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

if(ZUL_FLAVOR STREQUAL "win")
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
  # Static runtime: every .exe and .dll runs with no extra DLL beside it.
  set(ZUL_STATIC_LINK -static -static-libgcc -static-libstdc++)
  set(ZUL_DEPS_PREFIX ${ZUL_DEPS_DIR}/${CMAKE_SYSTEM_PROCESSOR})
  # Tests run under wine64 in a prefix that lives in this build tree.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run;${CMAKE_BINARY_DIR})
  # The test programs link with LLVM's linker, in about three fifths of the
  # processor time GNU ld takes on these static programs; what ships keeps GNU
  # ld. mingw's gcc is built with GNU ld as its only linker (-fuse-ld=lld
  # changes nothing), so the test links find a collect2 of ours first (-B): it
  # drops the options of gcc's link-time-optimisation plug-in, which no link
  # here uses, and hands the rest, GNU ld's own options, to ld.lld, which reads
  # them as mingw's ld does.
  find_program(ZUL_LLD ld.lld)
  option(ZUL_TEST_LLD "Link the Windows test programs with ld.lld" ON)
  if(ZUL_LLD AND ZUL_TEST_LLD)
    set(ZUL_TEST_LINKER_DIR ${CMAKE_BINARY_DIR}/test-linker/)
    file(CONFIGURE OUTPUT ${ZUL_TEST_LINKER_DIR}collect2 @ONLY CONTENT [=[#!/bin/sh
# collect2 for the test programs: gcc's link, done by ld.lld.
n=$#
while [ $n -gt 0 ]; do
  a=$1; shift; n=$((n - 1))
  case $a in
    -plugin) shift; n=$((n - 1)) ;;
    -plugin-opt=*) ;;
    *) set -- "$@" "$a" ;;
  esac
done
# One thread: the build links many programs at once already.
exec "@ZUL_LLD@" "$@" --Xlink=/threads:1
]=])
    file(CHMOD ${ZUL_TEST_LINKER_DIR}collect2 PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
else()
  # address: AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz
  # targets; thread: ThreadSanitizer (no fuzz targets: they share no threads).
  set(ZUL_SANITIZER address CACHE STRING "Sanitizers of the native flavour: address or thread")
  set_property(CACHE ZUL_SANITIZER PROPERTY STRINGS address thread)
  if(ZUL_SANITIZER STREQUAL "thread")
    set(ZUL_SAN -fsanitize=thread -fno-omit-frame-pointer)
  else()
    set(ZUL_SAN -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${ZUL_SAN})
  add_link_options(${ZUL_SAN})
  # Everything this flavour links is a test or a fuzz target: LLVM's linker,
  # on one thread (the build links many programs at once), takes about 40% of
  # the processor time GNU ld does.
  find_program(ZUL_LLD ld.lld)
  if(ZUL_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_link_options(-fuse-ld=lld -Wl,--threads=1)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT ZUL_SANITIZER STREQUAL "thread")
    set(ZUL_CAN_FUZZ ON)
    # Coverage feedback for the fuzzers from every portable library (zul_library
    # adds it). The test programs' own sources go without: no fuzzer runs them,
    # and the comparison tracing costs compile time, link time and run time.
    set(ZUL_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
  endif()
endif()

# Batched compiles of the libraries: most of what a library source costs to
# compile is the headers it reads (the Windows headers, the standard library,
# our own), so the C++ sources of a library compile ZUL_UNITY_BATCH at a time,
# each batch one file that includes them in the order listed. The batch files
# name the sources relative to the source folder (which is on the include
# path), so their contents, and so the compiler cache's keys, are the same in
# every checkout. A source that cannot share a compile with its neighbours
# (file-local names or macros of its own that meet theirs) is marked with the
# source property SKIP_UNITY_BUILD_INCLUSION and compiles alone.
# ZUL_UNITY_BATCH 1 compiles every source alone.
set(ZUL_UNITY_BATCH 8 CACHE STRING "C++ sources of a library compiled as one")

function(_zul_unity_sources folder out_var)
  set(alone "")
  set(batched "")
  foreach(s ${ARGN})
    get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    get_source_file_property(skip ${s} SKIP_UNITY_BUILD_INCLUSION)
    if(ZUL_UNITY_BATCH LESS 2 OR NOT abs MATCHES "\\.cpp$" OR rel MATCHES "^\\.\\." OR skip)
      list(APPEND alone ${s})
    else()
      list(APPEND batched ${rel})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    set(${out_var} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(out ${alone})
  set(batch 0)
  while(batched)
    set(content "// Compiles these sources as one.\n")
    foreach(i RANGE 1 ${ZUL_UNITY_BATCH})
      if(NOT batched)
        break()
      endif()
      list(POP_FRONT batched rel)
      string(APPEND content "#include \"${rel}\"\n")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${folder}/batch${batch}.cpp)
    # Written only when its contents change: an unchanged batch keeps its object.
    file(GENERATE OUTPUT ${file} CONTENT "${content}")
    list(APPEND out ${file})
    math(EXPR batch "${batch} + 1")
  endwhile()
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

function(zul_library name)
  cmake_parse_arguments(A "" "" "SOURCES;WIN_SOURCES;LIBS;WIN_LIBS" ${ARGN})
  set(srcs ${A_SOURCES})
  if(ZUL_FLAVOR STREQUAL "win")
    list(APPEND srcs ${A_WIN_SOURCES})
  endif()
  if(NOT srcs)
    return()
  endif()
  # The portable sources and the Windows ones are batched apart, so that a
  # portable batch holds the same sources in every flavour.
  _zul_unity_sources(${name}_batches srcs_portable ${A_SOURCES})
  set(srcs ${srcs_portable})
  if(ZUL_FLAVOR STREQUAL "win")
    _zul_unity_sources(${name}_win_batches srcs_win ${A_WIN_SOURCES})
    list(APPEND srcs ${srcs_win})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZUL_WARNINGS} ${ZUL_FUZZ_COVERAGE})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(ZUL_FLAVOR STREQUAL "win")
    target_link_libraries(${name} PUBLIC ${A_WIN_LIBS})
  endif()
endfunction()

function(zul_executable name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ZUL_FLAVOR STREQUAL "win")
    return()
  endif()
  if(A_GUI)
    add_executable(${name} WIN32 ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZUL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE ${ZUL_STATIC_LINK})
endfunction()

function(zul_shared name)
  cmake_parse_arguments(A "" "DEF" "SOURCES;LIBS" ${ARGN})
  if(NOT ZUL_FLAVOR STREQUAL "win")
    return()
  endif()
  add_library(${name} SHARED ${A_SOURCES} ${A_DEF})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZUL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE ${ZUL_STATIC_LINK})
endfunction()

# Precompiled headers of the test programs. GoogleTest and the standard
# library are most of what a test source's compiler reads (some 100 000 lines);
# they are compiled once per build tree into one header shared by every test
# (REUSE_FROM: the tests' flags are the same). Portable tests get GoogleTest and
# the standard library; the tests that build only in the win flavour also get
# the Windows headers. A test source compiles in about 60% of the time with
# clang, and mingw's gcc spends about 40% less on a Windows test source and
# about 15% less on a portable one (it maps a 100-200 MB header file in every
# compile, so a lighter source gains less).
option(ZUL_TEST_PCH "Precompile the test programs' common headers" ON)
option(ZUL_TEST_SYMBOLS "Keep the line tables in the Windows test programs" OFF)
set(ZUL_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <array> <atomic> <chrono> <condition_variable>
    <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional>
    <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread> <utility>
    <vector>)
# winsock2.h before windows.h, as Winsock asks.
set(ZUL_TEST_PCH_WIN_HEADERS <winsock2.h> <ws2tcpip.h> <windows.h> <commctrl.h> <shellapi.h>)

# CMake hands clang the header's .pch through -Xclang options, whose paths
# ccache does not make relative to the checkout, so the objects using it would
# miss in any other checkout; clang's driver also finds <header>.pch by itself
# beside a header named with -include (as gcc does its .gch), which ccache
# knows.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()

function(_zul_test_pch target kind)
  if(NOT ZUL_TEST_PCH)
    return()
  endif()
  set(holder zul_test_pch_${kind})
  if(NOT TARGET ${holder})
    set(src ${CMAKE_BINARY_DIR}/${holder}.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "// The precompiled header's own compile.\n")
    endif()
    add_library(${holder} OBJECT EXCLUDE_FROM_ALL ${src})
    target_include_directories(${holder} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${holder} PRIVATE ${ZUL_WARNINGS})
    target_link_libraries(${holder} PRIVATE gtest)
    if(ZUL_FLAVOR STREQUAL "win")
      # The level the test sources compile at (zul_test): gcc takes a
      # precompiled header made with the same options.
      target_compile_options(${holder} PRIVATE -O1)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # No file times in the header: the same header compiles to the same
      # bytes in a fresh tree, so the objects using it still hit in ccache.
      target_compile_options(${holder} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
    if(_zul_launch_pch)
      set_target_properties(${holder} PROPERTIES CXX_COMPILER_LAUNCHER "${_zul_launch_pch}")
    endif()
    set(headers ${ZUL_TEST_PCH_HEADERS})
    if(kind STREQUAL "win")
      list(PREPEND headers ${ZUL_TEST_PCH_WIN_HEADERS})
    endif()
    target_precompile_headers(${holder} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

function(zul_test name)
  cmake_parse_arguments(A "PORTABLE;OWN_PREFIX" "TIMEOUT" "SOURCES;LIBS;WIN_LIBS;FIXTURES;RESOURCE_LOCK;DEPENDS"
                        ${ARGN})
  if(NOT A_PORTABLE AND NOT ZUL_FLAVOR STREQUAL "win")
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZUL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} gtest gtest_main)
  if(ZUL_FLAVOR STREQUAL "win" AND NOT A_PORTABLE)
    _zul_test_pch(${name} win)
  else()
    _zul_test_pch(${name} portable)
  endif()
  if(ZUL_FLAVOR STREQUAL "win")
    target_link_libraries(${name} PRIVATE ${A_WIN_LIBS})
    target_link_options(${name} PRIVATE ${ZUL_STATIC_LINK})
    # The test programs are linked without their line tables: the link takes
    # about a third less time and the program a quarter of the disk (the
    # programs that ship keep theirs). ZUL_TEST_SYMBOLS keeps them.
    if(NOT ZUL_TEST_SYMBOLS)
      target_link_options(${name} PRIVATE -Wl,--strip-debug)
    endif()
    if(ZUL_TEST_LINKER_DIR)
      target_link_options(${name} PRIVATE -B${ZUL_TEST_LINKER_DIR})
    endif()
    # The test program's own sources at -O1 (the last -O wins): mingw's gcc
    # spends about an eighth less on each, and the code under test, in the
    # libraries, keeps the flags it ships with. (The sanitizer flavours build
    # everything at -O1; the win flavour's precompiled header is made at -O1.)
    target_compile_options(${name} PRIVATE -O1)
  endif()
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "ZUL_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZUL_BINARY_DIR=${CMAKE_BINARY_DIR};ZUL_TEST_SEAMS=1;ZUL_TEST_NAME_PREFIX=${name}:;ZUL_NET_DEFAULT_PORT_BASE=${ZUL_NET_TEST_PORT_BASE}")
  if(A_OWN_PREFIX)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "ZUL_OWN_PREFIX=1")
  endif()
  if(A_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${A_FIXTURES}")
    set_property(GLOBAL APPEND PROPERTY ZUL_FIXTURES_REQUIRED ${A_FIXTURES})
  endif()
  # A test that reads the screen's pixels, or waits for its window to take the
  # focus, needs a screen of its own: a window of any test beside it could cover
  # what it reads or take the activation. It asks ctest for one of the
  # private screens (scripts/ctest-win.sh: an X display and a wine prefix with
  # its own server each), so such tests run beside the others and each other.
  if("display_screen" IN_LIST A_RESOURCE_LOCK)
    list(REMOVE_ITEM A_RESOURCE_LOCK display_screen)
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "screens:1")
  endif()
  if(A_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${A_RESOURCE_LOCK}")
  endif()
endfunction()

if(ZUL_CAN_FUZZ)
  # The entry point libFuzzer calls, timing each unit of every target.
  add_library(zul_fuzz_guard OBJECT ${CMAKE_CURRENT_LIST_DIR}/fuzz_unit_guard.cpp)
endif()

function(zul_fuzz name)
  cmake_parse_arguments(A "" "SEEDS;DICT" "SOURCES;LIBS" ${ARGN})
  if(NOT ZUL_CAN_FUZZ)
    return()
  endif()
  if(NOT A_SEEDS OR NOT IS_DIRECTORY ${A_SEEDS})
    message(FATAL_ERROR "zul_fuzz(${name}): SEEDS must name the target's seed folder")
  endif()
  file(GLOB _seeds ${A_SEEDS}/*)
  if(NOT _seeds)
    message(FATAL_ERROR "zul_fuzz(${name}): the seed folder ${A_SEEDS} is empty")
  endif()
  set(dict "")
  if(A_DICT)
    if(NOT EXISTS ${A_DICT})
      message(FATAL_ERROR "zul_fuzz(${name}): no dictionary ${A_DICT}")
    endif()
    set(dict ${A_DICT})
  endif()
  add_executable(${name} ${A_SOURCES} $<TARGET_OBJECTS:zul_fuzz_guard>)
  # The target's entry point is renamed; the guard's LLVMFuzzerTestOneInput calls it.
  target_compile_definitions(${name} PRIVATE LLVMFuzzerTestOneInput=ZulFuzzTestOneInput)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz-run $<TARGET_FILE:${name}>
           ${CMAKE_BINARY_DIR}/fuzz-corpus/${name} ${A_SEEDS} ${dict})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS fuzz
    ENVIRONMENT "ZUL_FUZZ_REPORT_DIR=${CMAKE_BINARY_DIR}/fuzz-coverage")
endfunction()

# A fixture becomes its two ctest entries at the end of the configure, and
# only when a test of this flavour names it: ctest runs a fixture's set-up
# whether or not any test needs it, and the sanitizer flavours would otherwise
# make the Windows tests' media and servers for nothing.
function(zul_fixture name)
  cmake_parse_arguments(A "" "TIMEOUT" "START;STOP" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZUL_FIXTURES ${name})
  set_property(GLOBAL PROPERTY ZUL_FIXTURE_${name}_START "${A_START}")
  set_property(GLOBAL PROPERTY ZUL_FIXTURE_${name}_STOP "${A_STOP}")
  set_property(GLOBAL PROPERTY ZUL_FIXTURE_${name}_TIMEOUT ${A_TIMEOUT})
  get_property(deferred GLOBAL PROPERTY ZUL_FIXTURES_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY ZUL_FIXTURES_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _zul_add_fixtures)
  endif()
endfunction()

function(_zul_add_fixtures)
  get_property(fixtures GLOBAL PROPERTY ZUL_FIXTURES)
  get_property(required GLOBAL PROPERTY ZUL_FIXTURES_REQUIRED)
  foreach(name IN LISTS fixtures)
    if(NOT name IN_LIST required)
      continue()
    endif()
    get_property(start GLOBAL PROPERTY ZUL_FIXTURE_${name}_START)
    get_property(stop GLOBAL PROPERTY ZUL_FIXTURE_${name}_STOP)
    get_property(timeout GLOBAL PROPERTY ZUL_FIXTURE_${name}_TIMEOUT)
    add_test(NAME ${name}_start COMMAND ${start})
    add_test(NAME ${name}_stop COMMAND ${stop})
    set_tests_properties(${name}_start PROPERTIES FIXTURES_SETUP ${name} TIMEOUT ${timeout})
    set_tests_properties(${name}_stop PROPERTIES FIXTURES_CLEANUP ${name} TIMEOUT ${timeout})
  endforeach()
endfunction()

# KEEP_STREAMS: every stream the program opens keeps a file of its own (the
# capture file, then capture.raw.0001, ...), so that a program that opens a
# stream per song leaves all of them, in order.
function(zul_sound_capture test)
  cmake_parse_arguments(A "KEEP_STREAMS" "" "" ${ARGN})
  if(NOT TEST ${test})
    return()
  endif()
  set(home ${CMAKE_BINARY_DIR}/sound-capture/${test})
  file(MAKE_DIRECTORY ${home})
  set(keep "")
  if(A_KEEP_STREAMS)
    set(keep " truncate false;")
  endif()
  file(WRITE ${home}/.asoundrc
    "pcm.!default { type file; slave.pcm \"null\"; file \"${home}/capture.raw\"; format \"raw\";${keep} }\n")
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "HOME=${home}" "ZUL_SOUND_CAPTURE=${home}/capture.raw" "WINEDLLOVERRIDES=mscoree,mshtml=\\;winemenubuilder.exe=d\\;winepulse.drv=d")
endfunction()

# The test (and every program it starts) runs as on a machine without a sound
# device: Wine loads none of its sound drivers, so the system has no wave-out
# device. (Set for the test's own process: a program started by it takes
# Wine's driver choice from there, not from an environment the test gives it.)
function(zul_no_sound_device test)
  if(NOT TEST ${test})
    return()
  endif()
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "WINEDLLOVERRIDES=mscoree,mshtml=\\;winemenubuilder.exe=d\\;winealsa.drv,winepulse.drv,wineoss.drv=d")
endfunction()

# A folder's CMakeLists.txt calls this: every *.cmake fragment beside it is read
# (one per component, so components of one folder stay independent), then every
# sub-folder with a CMakeLists.txt is added.
macro(zul_folder)
  file(GLOB _zul_frags CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _zul_frags)
  foreach(_zul_f ${_zul_frags})
    include(${_zul_f})
  endforeach()
  file(GLOB _zul_subs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _zul_subs)
  foreach(_zul_s ${_zul_subs})
    if(IS_DIRECTORY ${_zul_s} AND EXISTS ${_zul_s}/CMakeLists.txt)
      add_subdirectory(${_zul_s})
    endif()
  endforeach()
endmacro()

# Draws generated program files at configure time: runs each script with the
# program folder as its argument, again whenever a script or a helper it
# borrows changes or one of the outputs (paths below the program folder) is
# missing. CLEAN: a folder below the program folder emptied before drawing.
function(zul_draw_program_files stamp)
  cmake_parse_arguments(A "" "CLEAN" "SCRIPTS;HELPERS;OUTPUTS" ${ARGN})
  set(hash "")
  foreach(f ${A_SCRIPTS} ${A_HELPERS})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
    file(SHA256 ${f} h)
    string(APPEND hash ${h})
  endforeach()
  set(stampFile ${CMAKE_BINARY_DIR}/${stamp}.stamp)
  set(drawn "")
  if(EXISTS ${stampFile})
    file(READ ${stampFile} drawn)
  endif()
  set(missing FALSE)
  foreach(o ${A_OUTPUTS})
    if(NOT EXISTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${o})
      set(missing TRUE)
    endif()
  endforeach()
  if(drawn STREQUAL hash AND NOT missing)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  if(A_CLEAN)
    file(REMOVE_RECURSE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${A_CLEAN})
  endif()
  foreach(script ${A_SCRIPTS})
    execute_process(COMMAND ${Python3_EXECUTABLE} ${script} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(WRITE ${stampFile} ${hash})
endfunction()
