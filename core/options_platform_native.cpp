// The native build has no program folder or shared lock of its own: its
// default platform cannot open the lock, so options read empty and writes do
// nothing. Tests install a platform of their own.
#include "core/options.h"

namespace zul {
namespace {

class NoOptionsPlatform final : public OptionsPlatform {
  public:
    std::unique_ptr<OptionLock> OpenLock() override { return nullptr; }
    std::string ProgramFolder() override { return {}; }
    std::optional<std::uint64_t> LastWriteTime(const std::string&) override { return std::nullopt; }
    std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
    bool WriteFile(const std::string&, const std::string&) override { return false; }
    void ReportMissingFile() override {}
    char DecimalSeparator() override { return '.'; }
};

} // namespace

OptionsPlatform& DefaultOptionsPlatform() {
    static NoOptionsPlatform platform;
    return platform;
}

} // namespace zul
