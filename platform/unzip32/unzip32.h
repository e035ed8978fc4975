// The archive library UNZIP32.DLL as the program calls it: one export,
// Wiz_SingleEntryUnzip, that unpacks a whole .zip archive into a folder, told
// how by an options record and reporting through a record of call-backs.
// The program loads the library by name at run time (core/archive_win.cpp);
// unzip32_dll_win.cpp is the library itself.
//
// The records cross the DLL boundary, so their layout is fixed and checked
// below: every field is a 32-bit slot on i686; on x86_64 a pointer takes an
// 8-byte slot.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define ZUL_UNZIP_API __stdcall
#else
#define ZUL_UNZIP_API
#endif

namespace zul::unzip32 {

// How to unpack: 17 fields in this order.
struct DCL {
    std::int32_t ExtractOnlyNewer;
    std::int32_t SpaceToUnderscore;
    std::int32_t PromptToOverwrite;
    std::int32_t fQuiet; // 0 all messages, 1 fewer, 2 none but errors
    std::int32_t ncflag;
    std::int32_t ntflag;
    std::int32_t nvflag;
    std::int32_t nfflag;
    std::int32_t nzflag;
    std::int32_t ndflag;
    std::int32_t noflag; // 1: overwrite existing files without asking
    std::int32_t naflag;
    std::int32_t nZIflag;
    std::int32_t C_flag;
    std::int32_t fPrivilege;
    const char* lpszZipFN;      // the archive
    const char* lpszExtractDir; // the folder it is unpacked into
};

// Call-backs, then the counters the library fills for the caller.
struct USERFUNCTIONS {
    // A message of the library; returns the length it was given.
    int(ZUL_UNZIP_API* print)(const char* text, std::uint32_t length);
    void(ZUL_UNZIP_API* sound)();
    // Asked before an existing file is replaced (unless noflag is 1); 1 replaces.
    int(ZUL_UNZIP_API* replace)(const char* fileName);
    // Asked for the password of an encrypted entry: 1 and a text in buffer
    // tries it; anything else, or an empty text, skips the entry.
    int(ZUL_UNZIP_API* password)(char* buffer, int size, const char* entryName);
    // Told of each entry written: its name and size.
    void(ZUL_UNZIP_API* SendApplicationMessage)(const char* entryName, std::uint32_t size);
    // Asked before each entry; 1 stops the unpacking.
    int(ZUL_UNZIP_API* ServCallBk)(const char* entryName, std::uint32_t size);
    std::uint32_t entries;   // entries in the archive's directory
    std::uint32_t extracted; // files written
    std::uint32_t refused;   // entries left out (unsafe name, damaged, encrypted)
    std::uint32_t bytes;     // bytes written (low 32 bits)
};

// Results of Wiz_SingleEntryUnzip.
enum : int {
    kUnzipOk = 0,
    kUnzipSomeLeftOut = 1, // entries refused or failed; the others were written
    kUnzipBadArchive = 3,  // no readable directory
    kUnzipNoMemory = 5,
    kUnzipCannotWrite = 50, // the target folder cannot be made
    kUnzipNoArchive = 9,    // the archive cannot be opened
    kUnzipBadArguments = 10,
};

// includeCount/include and excludeCount/exclude name entries to take or to
// leave; the program passes none (0 and null): every entry.
using WizSingleEntryUnzipFn = int(ZUL_UNZIP_API*)(int includeCount, char** include, int excludeCount,
                                                  char** exclude, DCL* options, USERFUNCTIONS* callbacks);

inline constexpr const char kLibraryName[] = "UNZIP32.DLL";
inline constexpr const char kEntryName[] = "Wiz_SingleEntryUnzip";

#define ZUL_UNZIP_AT(type, field, i686, x64)                                                                 \
    static_assert(offsetof(type, field) == (sizeof(void*) == 4 ? (i686) : (x64)), #type "." #field)
ZUL_UNZIP_AT(DCL, fQuiet, 12, 12);
ZUL_UNZIP_AT(DCL, noflag, 40, 40);
ZUL_UNZIP_AT(DCL, fPrivilege, 56, 56);
ZUL_UNZIP_AT(DCL, lpszZipFN, 60, 64);
ZUL_UNZIP_AT(DCL, lpszExtractDir, 64, 72);
static_assert(sizeof(DCL) == (sizeof(void*) == 4 ? 68 : 80));
ZUL_UNZIP_AT(USERFUNCTIONS, replace, 8, 16);
ZUL_UNZIP_AT(USERFUNCTIONS, ServCallBk, 20, 40);
ZUL_UNZIP_AT(USERFUNCTIONS, entries, 24, 48);
static_assert(sizeof(USERFUNCTIONS) == (sizeof(void*) == 4 ? 40 : 64));
#undef ZUL_UNZIP_AT

} // namespace zul::unzip32
