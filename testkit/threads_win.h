// The thread registry every program has, for tests that run the program's
// workers in their own process: registered threads (transfers, peer
// connections, download workers) refuse to run without one.
#pragma once

#include <winsock2.h> // before windows.h, for the tests that also use sockets

#include "core/thread_registry_win.h"

#include <gtest/gtest.h>

namespace zul::testkit {

// Installs a registry that lives as long as the process, unless one is there.
inline void EnsureThreadRegistry() {
    static TIThreadManager registry(false);
    if (!ThreadManager) ThreadManager = &registry;
}

// For a test program whose every test needs the registry:
//   AddGlobalTestEnvironment(new zul::testkit::ThreadRegistryEnvironment)
struct ThreadRegistryEnvironment : ::testing::Environment {
    void SetUp() override { EnsureThreadRegistry(); }
};

} // namespace zul::testkit
