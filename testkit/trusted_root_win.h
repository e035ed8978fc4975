// A test's own certificate authority, trusted in the wine prefix for as long
// as the object lives: added to the current user's "Root" store (where the
// system's certificate checks look for roots) and taken out again when the
// object goes. Programs started meanwhile in the same prefix trust it too;
// each process reads the store when it first checks a chain, so the object is
// made before any secure connection of the test.
//
// The store belongs to the whole prefix: tests that trust a root of their own
// take the ctest resource "trusted_root" so that none takes it out under
// another.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zul::testkit {

class TrustedRoot {
  public:
    explicit TrustedRoot(const std::filesystem::path& pemFile);
    ~TrustedRoot();
    TrustedRoot(const TrustedRoot&) = delete;
    TrustedRoot& operator=(const TrustedRoot&) = delete;

    // Whether the certificate is in the store (the failure says why not).
    [[nodiscard]] ::testing::AssertionResult Trusted() const;

  private:
    std::string der_;
    std::string error_;
    bool added_ = false;
};

} // namespace zul::testkit
