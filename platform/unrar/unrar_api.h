// The calls of the RAR reading library ("unrar.dll") the program looks up at
// run time, and the records they take, in the library's published layout. The
// program's own stand-in of the library (unrar_win.cpp) exports them.
#pragma once

#include <cstdint>

namespace zul::unrar {

inline constexpr unsigned kOpenList = 0;
inline constexpr unsigned kOpenExtract = 1;

inline constexpr int kSkip = 0;
inline constexpr int kTest = 1;
inline constexpr int kExtract = 2;

// Results: 0 success, else one of the library's error numbers.
inline constexpr int kSuccess = 0;
inline constexpr int kEndArchive = 10;
inline constexpr int kNoMemory = 11;
inline constexpr int kBadData = 12;
inline constexpr int kBadArchive = 13;
inline constexpr int kUnknownFormat = 14;
inline constexpr int kOpenError = 15;
inline constexpr int kCreateError = 16;
inline constexpr int kCloseError = 17;
inline constexpr int kReadError = 18;
inline constexpr int kWriteError = 19;

struct OpenArchiveData {
    char* arcName;
    std::uint32_t openMode;
    std::uint32_t openResult;
    char* cmtBuf;
    std::uint32_t cmtBufSize;
    std::uint32_t cmtSize;
    std::uint32_t cmtState;
};

struct HeaderData {
    char arcName[260];
    char fileName[260];
    std::uint32_t flags;
    std::uint32_t packSize;
    std::uint32_t unpSize;
    std::uint32_t hostOS;
    std::uint32_t fileCRC;
    std::uint32_t fileTime;
    std::uint32_t unpVer;
    std::uint32_t method;
    std::uint32_t fileAttr;
    char* cmtBuf;
    std::uint32_t cmtBufSize;
    std::uint32_t cmtSize;
    std::uint32_t cmtState;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(OpenArchiveData) == 28, "the 32-bit library's open record");
static_assert(sizeof(HeaderData) == 572, "the 32-bit library's header record");
#endif

// The handle is the library's own pointer; every call is __stdcall.
#if defined(_WIN32)
#define ZUL_UNRAR_CALL __stdcall
#else
#define ZUL_UNRAR_CALL
#endif
using OpenArchiveFn = void*(ZUL_UNRAR_CALL*)(OpenArchiveData* data);
using ReadHeaderFn = int(ZUL_UNRAR_CALL*)(void* archive, HeaderData* header);
using ProcessFileFn = int(ZUL_UNRAR_CALL*)(void* archive, int operation, char* destPath, char* destName);
using CloseArchiveFn = int(ZUL_UNRAR_CALL*)(void* archive);

} // namespace zul::unrar
