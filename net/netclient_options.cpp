#include "net/netclient_options.h"

#include "core/options.h"

#include <mutex>

namespace netopt {
namespace {
std::mutex g_mu;
Reader g_reader;
} // namespace

void SetReader(Reader reader) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_reader = std::move(reader);
}

std::string Read(const std::string& section, const std::string& key) {
    Reader r;
    {
        std::lock_guard<std::mutex> lock(g_mu);
        r = g_reader;
    }
    return r ? r(section, key) : TIOption(section, key).GetText();
}

} // namespace netopt
