#include "net/status_sink.h"

#include <atomic>

namespace zul::net {

namespace {
StatusSink g_silent;
std::atomic<StatusSink*> g_sink{nullptr};
} // namespace

void SetStatusSink(StatusSink* sink) {
    g_sink = sink;
}

StatusSink& Status() {
    StatusSink* s = g_sink;
    return s ? *s : g_silent;
}

} // namespace zul::net
