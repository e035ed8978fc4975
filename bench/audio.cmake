# Playback benchmarks (run by bench/audio_bench.sh beside native mpg123).
zul_executable(audio_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_bench_win.cpp LIBS zul_audio_testkit zul_analyzer)
if(TARGET audio_bench)
  add_dependencies(audio_bench xaudio ZULServer)
endif()
# The decoding library alone, linked as xaudio.dll links it.
zul_executable(decoder_loop_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/decoder_loop_bench.cpp
  LIBS -L${ZUL_DEPS_PREFIX}/lib mpg123 shlwapi)
if(TARGET decoder_loop_bench)
  target_include_directories(decoder_loop_bench PRIVATE ${ZUL_DEPS_PREFIX}/include)
endif()
