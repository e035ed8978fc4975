# Our picture layer: pixel buffers, BMP, JPEG (libjpeg) and GIF (giflib).
if(ZUL_FLAVOR STREQUAL "win")
  set(ZUL_PIC_CODEC_INC ${ZUL_DEPS_PREFIX}/include)
  set(ZUL_PIC_CODEC_LIBS ${ZUL_DEPS_PREFIX}/lib/libjpeg.a ${ZUL_DEPS_PREFIX}/lib/libgif.a)
else()
  # Native builds use Debian's libjpeg62-turbo-dev and libgif-dev (scripts/setup.sh).
  set(ZUL_PIC_CODEC_INC "")
  set(ZUL_PIC_CODEC_LIBS jpeg gif)
endif()

zul_library(zul_picture
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
          ${CMAKE_CURRENT_LIST_DIR}/bmp_codec.cpp
          ${CMAKE_CURRENT_LIST_DIR}/jpeg_codec.cpp
          ${CMAKE_CURRENT_LIST_DIR}/gif_codec.cpp
          ${CMAKE_CURRENT_LIST_DIR}/picture.cpp
  LIBS ${ZUL_PIC_CODEC_LIBS})
if(ZUL_PIC_CODEC_INC)
  target_include_directories(zul_picture PUBLIC ${ZUL_PIC_CODEC_INC})
endif()

zul_test(picture_codecs_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_codecs_test.cpp
  LIBS zul_picture)

zul_test(picture_budget_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_budget_test.cpp
  LIBS zul_picture)

zul_fuzz(fuzz_bmp_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_bmp_reader.cpp
  LIBS zul_picture
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_bmp_reader
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_bmp_reader.dict)
zul_fuzz(fuzz_gif_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_gif_reader.cpp
  LIBS zul_picture
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_gif_reader
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/fuzz_gif_reader.dict)
