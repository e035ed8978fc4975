// Compiled figure programs of any content: the reader takes or refuses them,
// and a taken program runs to its end, is stopped, or is refused at a bad
// instruction, never reading outside what was loaded.
#include <cstddef>
#include <cstdint>

#include "site/figure/figure_files.h"
#include "site/figure/figure_script.h"
#include "site/figure/test_random.h"

namespace {

using namespace zul::figure;

// Lets a program run a bounded number of instructions: 5000, far more than a
// loaded program has, so its loops go round many times; an instruction that
// names a field costs a few microseconds under the sanitizers, and 20000 of
// them made a looping unit overrun the slow-unit limit on a busy machine.
class BoundedHost final : public ScriptHost {
  public:
    bool Stopping() const override { return ++const_cast<BoundedHost*>(this)->polls_ > 5000; }
    Displacement PlayMove(int move, std::int32_t, std::int32_t, bool& waited) override {
        waited = (move & 1) != 0;
        return {move - 33, 33 - move};
    }
    void ShowTipAndWait(std::int32_t, std::int32_t) override {}
    int Ask(int n) override { return n & 1 ? 6 : 7; }
    void Sleep(int) override {}
    void CreateField(const std::string&) override {}
    void CreateSubfield(int, const std::string&, int, const std::string&, const std::string&) override {}
    void RandomMove() override {}
    bool NoMusic() override { return polls_ & 1; }
    int ListenStyle() override { return 1 + polls_ % 5; }
    void ResetTempo() override {}
    void ShrinkWindow() override {}
    void StopThread() override {}

  private:
    int polls_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Program program;
    if (ReadProgram({data, size}, program) != FileError::None) return 0;
    ScriptState state;
    BoundedHost host;
    SequenceRandom random(1);
    (void)RunProgram(program, state, host, random);
    return 0;
}
