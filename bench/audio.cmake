# Playback benchmarks (run by bench/audio_bench.sh beside native mpg123).
zul_executable(audio_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_bench_win.cpp LIBS zul_audio_testkit)
if(TARGET audio_bench)
  add_dependencies(audio_bench xaudio ZULServer)
endif()
