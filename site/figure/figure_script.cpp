#include "site/figure/figure_script.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace zul::figure {

namespace {

constexpr const char* kOperationNames[kOperationCount] = {
    "MOVEMENT", "MBOK",      "MBYESNO", "PAUSE", "CREATEFIELD", "CREATESUBFIELD", "RANDOMMOVE", "BEGIN",
    "END",      "SETCOORDS", "LISTEN",  "GOTO",  "IF",          "EXIT",           "EXITTHREAD"};

// Positions stay far from the int32 limits however long a program moves.
constexpr std::int64_t kPositionLimit = std::int64_t(1) << 30;

std::int32_t AddPosition(std::int32_t a, std::int64_t d) {
    return std::int32_t(std::clamp(std::int64_t(a) + d, -kPositionLimit, kPositionLimit));
}

class Run {
  public:
    Run(Program& program, ScriptState& state, ScriptHost& host, RandomSource& random)
        : program_(program), s_(state), host_(host), random_(random) {}

    RunResult Go() {
        const std::int64_t count = std::int64_t(program_.code.size());
        int idle = 0;
        while (index_ < count) {
            if (host_.Stopping()) return {RunEnd::Stopped, int(index_), {}};
            waited_ = false;
            next_ = index_ + 1;
            const std::optional<RunEnd> end = Step(program_.code[std::size_t(index_)]);
            if (failure_) return {RunEnd::Invalid, int(index_), *failure_};
            if (end) return {*end, int(index_), {}};
            if (next_ < 0) return {RunEnd::Invalid, int(index_), "jump before the first instruction"};
            index_ = next_;
            if (waited_) {
                idle = 0;
            } else if (++idle >= kIdleInstructionBound) {
                idle = 0;
                host_.Sleep(kIdleYieldMs);
            }
        }
        return {RunEnd::Finished, int(std::min<std::int64_t>(index_, count)), {}};
    }

  private:
    // The value of operand k: a number, or register R1 to R13 when negative.
    std::int32_t Value(const Instruction& in, int k) {
        const int v = in.v[k];
        if (v >= 0) return v;
        if (v >= -(kRegisterCount - 1)) return s_.r[std::size_t(-v)];
        Fail("operand " + std::to_string(k) + " names register " + std::to_string(-v));
        return 0;
    }
    std::string String(const Instruction& in, int k) {
        const std::int32_t offset = Value(in, k);
        if (failure_) return {};
        std::optional<std::string> text = ProgramString(program_, offset);
        if (!text) Fail("operand " + std::to_string(k) + " lies outside the string table");
        return text.value_or(std::string());
    }
    void Fail(std::string reason) {
        if (!failure_) failure_ = std::move(reason);
    }
    int Draw() { return random_.Index(256); }
    // Jumps to a 1-based instruction number.
    void JumpToNumber(std::int32_t number) { next_ = std::int64_t(number) - 1; }
    void Counted(Instruction& in, std::int32_t count, std::optional<std::int64_t> repeatTarget) {
        std::int16_t& counter = in.v[3];
        if (counter < std::numeric_limits<std::int16_t>::max()) ++counter;
        if (counter < count && counter < std::numeric_limits<std::int16_t>::max()) {
            next_ = repeatTarget ? *repeatTarget : index_;
        } else {
            counter = 0;
        }
    }

    std::optional<RunEnd> Step(Instruction& in) {
        switch (in.v[0]) {
        case kMovement: {
            if (Draw() > Value(in, 1)) return std::nullopt;
            const std::int32_t move = Value(in, 5);
            const std::int32_t count = Value(in, 2);
            if (failure_) return std::nullopt;
            if (move < -1 || move >= kMoveCount) {
                Fail("move " + std::to_string(move) + " does not exist");
                return std::nullopt;
            }
            Displacement d{-1, 0};
            if (move >= 0) d = host_.PlayMove(move, s_.x, s_.y, waited_);
            s_.x = AddPosition(s_.x, d.dx);
            s_.y = AddPosition(s_.y, d.dy);
            s_.cellX = AddPosition(s_.cellX, d.dx / 9);
            s_.cellY = AddPosition(s_.cellY, d.dy / 9);
            Counted(in, count, std::nullopt);
            return std::nullopt;
        }
        case kMbOk:
            host_.ShowTipAndWait(AddPosition(s_.x, 5), AddPosition(s_.areaTop, -25));
            waited_ = true;
            return std::nullopt;
        case kMbYesNo: {
            const std::int32_t message = Value(in, 5);
            if (failure_) return std::nullopt;
            s_.r[0] = host_.Ask(message);
            waited_ = true;
            return std::nullopt;
        }
        case kPause: {
            const std::int32_t ms = Value(in, 5);
            if (failure_) return std::nullopt;
            if (ms > 0) {
                host_.Sleep(ms);
                waited_ = true;
            }
            return std::nullopt;
        }
        case kCreateField: {
            const std::string name = String(in, 5);
            if (!failure_) host_.CreateField(name);
            return std::nullopt;
        }
        case kCreateSubfield: {
            const std::int32_t weight = Value(in, 1);
            const std::string className = String(in, 5);
            const std::int32_t id = Value(in, 6);
            const std::string type = String(in, 7);
            const std::string programName = String(in, 8);
            if (!failure_) host_.CreateSubfield(weight, className, id, type, programName);
            return std::nullopt;
        }
        case kRandomMove:
            host_.RandomMove();
            return std::nullopt;
        case kBegin:
            if (Draw() > Value(in, 1)) next_ = Value(in, 4);
            return std::nullopt;
        case kEnd: {
            const std::int32_t count = Value(in, 2);
            const std::int32_t target = Value(in, 4);
            if (!failure_) Counted(in, count, std::int64_t(target) - 1);
            return std::nullopt;
        }
        case kSetCoords: {
            const std::int32_t x = Value(in, 5), y = Value(in, 6);
            if (failure_) return std::nullopt;
            s_.x = x;
            s_.y = y;
            s_.cellX = x / 9;
            s_.cellY = y / 9;
            return std::nullopt;
        }
        case kListen: {
            const std::int32_t mode = Value(in, 5);
            if (failure_) return std::nullopt;
            if (mode != 0) {
                s_.r[0] = host_.NoMusic() ? 1 : 0;
            } else {
                s_.r[1] = host_.ListenStyle();
                if (s_.r[1] == 1) host_.ResetTempo();
            }
            return std::nullopt;
        }
        case kGoto:
            if (Draw() < Value(in, 1)) {
                const std::int32_t target = Value(in, 5);
                if (target == kRelativeJump)
                    next_ = index_ + Value(in, 6);
                else
                    JumpToNumber(target);
            }
            return std::nullopt;
        case kIf: {
            const std::int32_t k = Value(in, 7);
            if (failure_) return std::nullopt;
            if (k < 0 || k > 9) {
                Fail("IF tests register " + std::to_string(k));
                return std::nullopt;
            }
            if (s_.r[std::size_t(k)] != 0) {
                if (in.v[5] == kRelativeJump)
                    next_ = index_ + Value(in, 6);
                else
                    JumpToNumber(Value(in, 5));
            }
            return std::nullopt;
        }
        case kExit:
            host_.ShrinkWindow();
            return RunEnd::Finished;
        case kExitThread:
            host_.StopThread();
            host_.ShrinkWindow();
            return RunEnd::ExitThread;
        default:
            Fail("operation " + std::to_string(in.v[0]) + " does not exist");
            return std::nullopt;
        }
    }

    Program& program_;
    ScriptState& s_;
    ScriptHost& host_;
    RandomSource& random_;
    std::int64_t index_ = 0;
    std::int64_t next_ = 0;
    bool waited_ = false;
    std::optional<std::string> failure_;
};

} // namespace

const char* OperationName(int operation) {
    return operation >= 0 && operation < kOperationCount ? kOperationNames[operation] : "";
}

RunResult RunProgram(Program& program, ScriptState& state, ScriptHost& host, RandomSource& random) {
    return Run(program, state, host, random).Go();
}

} // namespace zul::figure
