#include "core/archive_win.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/fault_guard_win.h"
#include "platform/unzip32/unzip32.h"

using namespace zul::unzip32;

namespace {

int ZUL_UNZIP_API Print(const char* text, std::uint32_t length) {
    if (text) std::fwrite(text, 1, strnlen(text, length), stdout);
    return static_cast<int>(length);
}
int ZUL_UNZIP_API ReplaceAll(const char*) {
    return 1;
}
int ZUL_UNZIP_API NoPassword(char* buffer, int size, const char*) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 1;
}
void ZUL_UNZIP_API Ignore(const char*, std::uint32_t) {}

} // namespace

int UnzipArchive(const std::string& archive, const std::string& folder) {
    auto options = std::make_unique<DCL>();
    auto callbacks = std::make_unique<USERFUNCTIONS>();
    callbacks->print = &Print;
    callbacks->sound = nullptr;
    callbacks->replace = &ReplaceAll;
    callbacks->password = &NoPassword;
    callbacks->SendApplicationMessage = &Ignore;
    callbacks->ServCallBk = nullptr;

    char found[MAX_PATH] = {};
    if (!SearchPathA(nullptr, kLibraryName, nullptr, MAX_PATH, found, nullptr)) {
        std::printf("Cannot find %s.\n", kLibraryName);
        return 0;
    }
    HMODULE library = LoadLibraryA(kLibraryName);
    auto unzip = library ? reinterpret_cast<WizSingleEntryUnzipFn>(
                               reinterpret_cast<void*>(GetProcAddress(library, kEntryName)))
                         : nullptr;
    if (!unzip) {
        std::printf("Could not load %s\n", kLibraryName);
        if (library) FreeLibrary(library);
        return 0;
    }
    options->ExtractOnlyNewer = 0;
    options->SpaceToUnderscore = 0;
    options->PromptToOverwrite = 0;
    options->fQuiet = 2;
    options->noflag = 1;
    options->C_flag = 1;
    options->fPrivilege = 1;
    options->lpszZipFN = archive.c_str();
    options->lpszExtractDir = folder.c_str();

    // A fault inside the library is a failed extraction, not the program's end.
    struct Call {
        WizSingleEntryUnzipFn fn;
        DCL* options;
        USERFUNCTIONS* callbacks;
        int result;
    } call{unzip, options.get(), callbacks.get(), -1};
    const bool ran = zul::RunGuarded(
        [](void* p) {
            auto* c = static_cast<Call*>(p);
            c->result = c->fn(0, nullptr, 0, nullptr, c->options, c->callbacks);
        },
        &call);
    if (!ran || call.result != 0) std::printf("Error unzipping...\n");
    FreeLibrary(library);
    return 1;
}
