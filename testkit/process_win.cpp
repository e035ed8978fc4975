#include "testkit/process_win.h"

#include "testkit/env_win.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <system_error>

namespace zul::testkit {

EnvChanges WithoutTestSeams() {
    return {{"ZUL_TEST_SEAMS", std::nullopt}, {"ZUL_TEST_NAME_PREFIX", std::nullopt}};
}

namespace {
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

std::string EnvironmentBlock(const EnvChanges& changes) {
    // Keyed by the upper-case name, as Windows compares them; the block is
    // sorted that way too.
    std::map<std::string, std::string> vars;
    if (char* all = ::GetEnvironmentStringsA()) {
        for (const char* p = all; *p; p += std::char_traits<char>::length(p) + 1) {
            const std::string entry = p;
            // Entries such as "=C:=C:\..." keep the drives' current folders.
            const std::size_t eq = entry.find('=', 1);
            if (eq == std::string::npos) continue;
            vars[Upper(entry.substr(0, eq))] = entry;
        }
        ::FreeEnvironmentStringsA(all);
    }
    for (const EnvChange& c : changes) {
        if (c.value)
            vars[Upper(c.name)] = c.name + "=" + *c.value;
        else
            vars.erase(Upper(c.name));
    }
    std::string block;
    for (const auto& [key, entry] : vars) {
        block += entry;
        block += '\0';
    }
    block += '\0';
    return block;
}

Process::~Process() {
    Kill();
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Kill();
        process_ = std::move(other.process_);
        pid_ = other.pid_;
    }
    return *this;
}

bool Process::Start(const std::filesystem::path& program, const std::string& arguments,
                    const std::filesystem::path& folder, const EnvChanges& env) {
    Kill();
    std::string cmd = "\"" + program.string() + "\"" + (arguments.empty() ? "" : " " + arguments);
    std::string block = EnvironmentBlock(env);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    auto create = [&] {
        return ::CreateProcessA(program.string().c_str(), cmd.data(), nullptr, nullptr, FALSE, 0,
                                block.data(), folder.string().c_str(), &si, &pi) != FALSE;
    };
    bool created = create();
    // Under load Wine now and then refuses a start with ERROR_INTERNAL_ERROR,
    // which tells of its own set-up of the new process, not of the program
    // (seen for a program just copied into its folder, which started the
    // next time): such a start is tried once more.
    if (!created && ::GetLastError() == ERROR_INTERNAL_ERROR) {
        std::fprintf(stderr, "CreateProcess of %s: error 1359 from the system; starting it again\n",
                     program.string().c_str());
        created = create();
    }
    if (!created) {
        // Callers only see false: the reason goes to the test's output.
        std::fprintf(stderr, "CreateProcess of %s in %s failed: error %lu\n", program.string().c_str(),
                     folder.string().c_str(), static_cast<unsigned long>(::GetLastError()));
        return false;
    }
    ::CloseHandle(pi.hThread);
    process_.reset(pi.hProcess);
    pid_ = pi.dwProcessId;
    return true;
}

bool Process::Running() const {
    return process_.valid() && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitExit(Bound bound) {
    if (!process_.valid() ||
        ::WaitForSingleObject(process_.get(), static_cast<DWORD>(bound.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
}

void Process::Kill() {
    if (!Running()) return;
    ::TerminateProcess(process_.get(), 99);
    // A terminated process ends at once; the bound only guards a stuck prefix.
    ::WaitForSingleObject(process_.get(), static_cast<DWORD>(kExitBound.count()));
}

std::vector<DWORD> ProcessesRunningFrom(const std::filesystem::path& folder) {
    std::string prefix = Upper(folder.string());
    if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
    std::vector<DWORD> pids;
    UniqueKernelHandle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap.valid()) return pids;
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    for (BOOL more = ::Process32First(snap.get(), &e); more; more = ::Process32Next(snap.get(), &e)) {
        UniqueKernelHandle p(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, e.th32ProcessID));
        if (!p.valid()) continue;
        char image[MAX_PATH * 2] = {};
        DWORD size = sizeof image;
        if (!::QueryFullProcessImageNameA(p.get(), 0, image, &size)) continue;
        if (Upper(std::string(image, size)).rfind(prefix, 0) == 0) pids.push_back(e.th32ProcessID);
    }
    return pids;
}

void EndProcessesRunningFrom(const std::filesystem::path& folder) {
    for (DWORD pid : ProcessesRunningFrom(folder)) {
        UniqueKernelHandle p(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
        if (!p.valid()) continue;
        ::TerminateProcess(p.get(), 99);
        ::WaitForSingleObject(p.get(), static_cast<DWORD>(kExitBound.count()));
    }
}

ProgramFolder::~ProgramFolder() {
    EndProcessesRunningFrom(dir_.Path());
}

bool ProgramFolder::Install(std::initializer_list<const char*> binFiles) const {
    bool all = true;
    for (const char* name : binFiles) {
        std::error_code ec;
        std::filesystem::copy_file(BinDir() / name, dir_ / name, std::filesystem::copy_options::skip_existing,
                                   ec);
        all = all && !ec;
    }
    return all;
}

bool ProgramFolder::InstallDefaultOptions() const {
    std::error_code ec;
    std::filesystem::copy_file(SourceDir() / "core" / "defaults" / "Options.ini", dir_ / "Options.ini",
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

} // namespace zul::testkit
