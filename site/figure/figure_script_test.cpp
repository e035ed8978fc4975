#include "site/figure/figure_random.h"
#include "site/figure/figure_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zul::figure {
namespace {

// An instruction from its operation and {operand number, value} pairs.
Instruction Op(int op, std::initializer_list<std::pair<int, int>> operands = {}) {
    Instruction in{};
    in.v[0] = std::int16_t(op);
    for (auto [k, v] : operands)
        in.v[k] = std::int16_t(v);
    return in;
}

Program Prog(std::vector<Instruction> code, std::string strings = {}) {
    return {std::move(code), std::move(strings)};
}

// Draws the numbers a test gives, in order; running out fails the test.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::deque<int> values) : values_(std::move(values)) {}
    int Index(int n) override {
        EXPECT_EQ(n, 256);
        if (values_.empty()) {
            ADD_FAILURE() << "more random numbers drawn than the test gave";
            return 0;
        }
        const int v = values_.front();
        values_.pop_front();
        return v;
    }
    [[nodiscard]] std::size_t Left() const { return values_.size(); }

  private:
    std::deque<int> values_;
};

// Records every call as one line; PAUSE's sleeps double as markers of where a
// program went.
class RecordingHost final : public ScriptHost {
  public:
    std::vector<std::string> log;
    std::map<int, Displacement> moves;
    int answer = 6;
    int style = 3;
    bool noMusic = false;
    // Stops the figure once this many calls are logged (-1: never).
    int stopAfter = -1;
    int polls = 0;

    bool Stopping() const override {
        ++const_cast<RecordingHost*>(this)->polls;
        return stopAfter >= 0 && int(log.size()) >= stopAfter;
    }
    Displacement PlayMove(int move, std::int32_t x, std::int32_t y, bool& waited) override {
        Add("move " + std::to_string(move) + " at " + std::to_string(x) + "," + std::to_string(y));
        waited = true;
        auto it = moves.find(move);
        return it == moves.end() ? Displacement{} : it->second;
    }
    void ShowTipAndWait(std::int32_t x, std::int32_t y) override {
        Add("tip at " + std::to_string(x) + "," + std::to_string(y));
    }
    int Ask(int n) override {
        Add("ask " + std::to_string(n));
        return answer;
    }
    void Sleep(int ms) override { Add("sleep " + std::to_string(ms)); }
    void CreateField(const std::string& page) override { Add("field " + page); }
    void CreateSubfield(int weight, const std::string& cls, int id, const std::string& type,
                        const std::string& program) override {
        Add("subfield " + std::to_string(weight) + " " + cls + " " + std::to_string(id) + " " + type + " " +
            program);
    }
    void RandomMove() override { Add("walk"); }
    bool NoMusic() override { return noMusic; }
    int ListenStyle() override { return style; }
    void ResetTempo() override { Add("tempo 1"); }
    void ShrinkWindow() override { Add("shrink"); }
    void StopThread() override { Add("stop thread"); }

  private:
    void Add(std::string line) { log.push_back(std::move(line)); }
};

using Log = std::vector<std::string>;

TEST(FigureScript, EachOperationsEffect) {
    struct Case {
        const char* what;
        std::vector<Instruction> code;
        std::deque<int> random;
        std::function<void(ScriptState&, RecordingHost&)> setUp;
        Log log;
        std::function<void(const ScriptState&)> check;
        RunEnd end = RunEnd::Finished;
    };
    const std::string strings = "Interface4@SimpleButton@LIMIT@GOAL@Help";
    const Case cases[] = {
        {"MOVEMENT plays its move and carries the figure",
         {Op(kMovement, {{1, 255}, {2, 1}, {5, 4}})},
         {255},
         [](ScriptState& s, RecordingHost& h) {
             s.x = 100, s.y = 20, s.cellX = 11, s.cellY = 2;
             h.moves[4] = {-19, 8};
         },
         {"move 4 at 100,20"},
         [](const ScriptState& s) {
             EXPECT_EQ(s.x, 81);
             EXPECT_EQ(s.y, 28);
             EXPECT_EQ(s.cellX, 9); // -19 / 9 toward zero is -2
             EXPECT_EQ(s.cellY, 2);
         }},
        {"MOVEMENT loses its draw",
         {Op(kMovement, {{1, 100}, {2, 1}, {5, 4}})},
         {101},
         nullptr,
         {},
         [](const ScriptState& s) { EXPECT_EQ(s.x, 0); }},
        {"MOVEMENT -1 moves one pixel left without drawing",
         {Op(kMovement, {{1, 255}, {2, 1}, {5, -2}})},
         {0},
         [](ScriptState& s, RecordingHost&) { s.r[2] = -1, s.x = 10; },
         {},
         [](const ScriptState& s) { EXPECT_EQ(s.x, 9); }},
        {"MBOK points above the area",
         {Op(kMbOk)},
         {},
         [](ScriptState& s, RecordingHost&) { s.x = 40, s.areaTop = 100; },
         {"tip at 45,75"},
         nullptr},
        {"MBYESNO answered Yes",
         {Op(kMbYesNo, {{5, 3}})},
         {},
         nullptr,
         {"ask 3"},
         [](const ScriptState& s) { EXPECT_EQ(s.r[0], 6); }},
        {"MBYESNO answered No",
         {Op(kMbYesNo, {{5, 3}})},
         {},
         [](ScriptState&, RecordingHost& h) { h.answer = 7; },
         {"ask 3"},
         [](const ScriptState& s) { EXPECT_EQ(s.r[0], 7); }},
        {"PAUSE from a register",
         {Op(kPause, {{5, -4}})},
         {},
         [](ScriptState& s, RecordingHost&) { s.r[4] = 300; },
         {"sleep 300"},
         nullptr},
        {"CREATEFIELD names its page",
         {Op(kCreateField, {{5, 0}})},
         {},
         nullptr,
         {"field Interface4"},
         nullptr},
        {"CREATESUBFIELD",
         {Op(kCreateSubfield, {{1, 5}, {5, 11}, {6, 32767}, {7, 30}, {8, 35}})},
         {},
         nullptr,
         {"subfield 5 SimpleButton 32767 GOAL Help"},
         nullptr},
        {"RANDOMMOVE walks", {Op(kRandomMove)}, {}, nullptr, {"walk"}, nullptr},
        {"SETCOORDS",
         {Op(kSetCoords, {{5, 95}, {6, 17}})},
         {},
         nullptr,
         {},
         [](const ScriptState& s) {
             EXPECT_EQ(s.x, 95);
             EXPECT_EQ(s.y, 17);
             EXPECT_EQ(s.cellX, 10);
             EXPECT_EQ(s.cellY, 1);
         }},
        {"LISTEN 1 with music",
         {Op(kListen, {{5, 1}})},
         {},
         [](ScriptState& s, RecordingHost&) { s.r[0] = 9; },
         {},
         [](const ScriptState& s) { EXPECT_EQ(s.r[0], 0); }},
        {"LISTEN 1 without music",
         {Op(kListen, {{5, 1}})},
         {},
         [](ScriptState&, RecordingHost& h) { h.noMusic = true; },
         {},
         [](const ScriptState& s) { EXPECT_EQ(s.r[0], 1); }},
        {"LISTEN 0 takes the level",
         {Op(kListen, {{5, 0}})},
         {},
         nullptr,
         {},
         [](const ScriptState& s) { EXPECT_EQ(s.r[1], 3); }},
        {"LISTEN 0 without music resets the tempo",
         {Op(kListen, {{5, 0}})},
         {},
         [](ScriptState&, RecordingHost& h) { h.style = 1; },
         {"tempo 1"},
         [](const ScriptState& s) { EXPECT_EQ(s.r[1], 1); }},
        {"EXIT ends the program", {Op(kExit), Op(kPause, {{5, 1}})}, {}, nullptr, {"shrink"}, nullptr},
        {"EXITTHREAD ends the figure",
         {Op(kExitThread), Op(kPause, {{5, 1}})},
         {},
         nullptr,
         {"stop thread", "shrink"},
         nullptr,
         RunEnd::ExitThread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p = Prog(c.code, strings);
        ScriptState s;
        RecordingHost h;
        if (c.setUp) c.setUp(s, h);
        ScriptedRandom random(c.random);
        const RunResult result = RunProgram(p, s, h, random);
        EXPECT_EQ(result.end, c.end) << result.reason;
        EXPECT_EQ(h.log, c.log);
        EXPECT_EQ(random.Left(), 0u);
        if (c.check) c.check(s);
    }
}

// Where programs go: each case runs PAUSE markers (sleep n shows marker n)
// around one jump, with the draws it is given.
TEST(FigureScript, JumpsFollowTheirDraws) {
    const Instruction m1 = Op(kPause, {{5, 1}}), m2 = Op(kPause, {{5, 2}}), m3 = Op(kPause, {{5, 3}});
    struct Case {
        const char* what;
        std::vector<Instruction> code;
        std::deque<int> random;
        Log log;
    };
    const Case cases[] = {
        // BEGIN goes on when r <= v(1), else jumps to index v(4) (0-based).
        {"BEGIN on at r = v(1)", {Op(kBegin, {{1, 100}, {4, 2}}), m1, m2}, {100}, {"sleep 1", "sleep 2"}},
        {"BEGIN jumps to index", {Op(kBegin, {{1, 100}, {4, 2}}), m1, m2}, {101}, {"sleep 2"}},
        // GOTO jumps when r < v(1), to instruction number v(5) (1-based).
        {"GOTO on at r = v(1)", {Op(kGoto, {{1, 100}, {5, 3}}), m1, m2}, {100}, {"sleep 1", "sleep 2"}},
        {"GOTO jumps to number", {Op(kGoto, {{1, 100}, {5, 3}}), m1, m2}, {99}, {"sleep 2"}},
        {"GOTO 0 never jumps", {Op(kGoto, {{1, 0}, {5, 3}}), m1}, {0}, {"sleep 1"}},
        {"GOTO relative", {Op(kGoto, {{1, 255}, {5, kRelativeJump}, {6, 2}}), m1, m2}, {0}, {"sleep 2"}},
        {"GOTO relative 0 runs itself again",
         {Op(kGoto, {{1, 10}, {5, kRelativeJump}, {6, 0}}), m1},
         {3, 9, 10},
         {"sleep 1"}},
        {"GOTO past the end finishes", {Op(kGoto, {{1, 255}, {5, 9}}), m1}, {0}, {}},
        // IF tests R[v(7)] and jumps like GOTO.
        {"IF R0 set jumps",
         {Op(kMbYesNo, {{5, 1}}), Op(kIf, {{7, 0}, {5, 4}}), m1, m2},
         {},
         {"ask 1", "sleep 2"}},
        {"IF relative",
         {Op(kMbYesNo, {{5, 1}}), Op(kIf, {{7, 0}, {5, kRelativeJump}, {6, 2}}), m1, m2},
         {},
         {"ask 1", "sleep 2"}},
        {"IF R5 clear goes on", {Op(kIf, {{7, 5}, {5, 3}}), m1, m2}, {}, {"sleep 1", "sleep 2"}},
        // END repeats from instruction number v(4) until its counter reaches v(2).
        {"END loops three times",
         {m1, Op(kEnd, {{2, 3}, {4, 1}}), m2},
         {},
         {"sleep 1", "sleep 1", "sleep 1", "sleep 2"}},
        {"END with a stored counter",
         {m1, Op(kEnd, {{2, 3}, {3, 1}, {4, 1}}), m2},
         {},
         {"sleep 1", "sleep 1", "sleep 2"}},
        // Nested: an inner END resets for the outer round.
        {"nested END",
         {m1, m2, Op(kEnd, {{2, 2}, {4, 2}}), Op(kEnd, {{2, 2}, {4, 1}}), m3},
         {},
         {"sleep 1", "sleep 2", "sleep 2", "sleep 1", "sleep 2", "sleep 2", "sleep 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p = Prog(c.code);
        ScriptState s;
        RecordingHost h;
        ScriptedRandom random(c.random);
        const RunResult result = RunProgram(p, s, h, random);
        EXPECT_EQ(result.end, RunEnd::Finished) << result.reason;
        EXPECT_EQ(h.log, c.log);
        EXPECT_EQ(random.Left(), 0u);
    }
}

TEST(FigureScript, MovementRepeatsAndKeepsItsCounterOverALostDraw) {
    Program p = Prog({Op(kMovement, {{1, 128}, {2, 3}, {5, 2}}), Op(kPause, {{5, 1}})});
    ScriptState s;
    RecordingHost h;
    h.moves[2] = {9, 0};
    // Two moves, a lost draw (next instruction, counter 2 kept), then one more
    // move completes the count of three in the program's next pass.
    ScriptedRandom random({0, 128, 129});
    ASSERT_EQ(RunProgram(p, s, h, random).end, RunEnd::Finished);
    EXPECT_EQ(h.log, (Log{"move 2 at 0,0", "move 2 at 9,0", "sleep 1"}));
    EXPECT_EQ(p.code[0].v[3], 2);
    ScriptedRandom again({5});
    h.log.clear();
    ASSERT_EQ(RunProgram(p, s, h, again).end, RunEnd::Finished);
    EXPECT_EQ(h.log, (Log{"move 2 at 18,0", "sleep 1"}));
    EXPECT_EQ(p.code[0].v[3], 0);
    EXPECT_EQ(s.cellX, 3);
}

TEST(FigureScript, StopsMidProgram) {
    Program p =
        Prog({Op(kPause, {{5, 1}}), Op(kPause, {{5, 2}}), Op(kPause, {{5, 3}}), Op(kPause, {{5, 4}})});
    ScriptState s;
    RecordingHost h;
    h.stopAfter = 2;
    ScriptedRandom random({});
    const RunResult result = RunProgram(p, s, h, random);
    EXPECT_EQ(result.end, RunEnd::Stopped);
    EXPECT_EQ(result.index, 2);
    EXPECT_EQ(h.log, (Log{"sleep 1", "sleep 2"}));
}

// A program that spins without waiting yields every kIdleInstructionBound
// instructions and still ends when the figure is stopped.
TEST(FigureScript, ABusyLoopYieldsAndStops) {
    Program p = Prog({Op(kSetCoords, {{5, 1}, {6, 1}}), Op(kGoto, {{1, 255}, {5, 1}})});
    ScriptState s;
    RecordingHost h;
    h.stopAfter = 3;
    std::deque<int> draws(3 * kIdleInstructionBound / 2, 0);
    ScriptedRandom random(draws);
    const RunResult result = RunProgram(p, s, h, random);
    EXPECT_EQ(result.end, RunEnd::Stopped);
    const std::string yield = "sleep " + std::to_string(kIdleYieldMs);
    EXPECT_EQ(h.log, (Log{yield, yield, yield}));
    EXPECT_EQ(h.polls, 3 * kIdleInstructionBound + 1);
}

TEST(FigureScript, BadOperandsEndTheProgram) {
    struct Case {
        const char* what;
        std::vector<Instruction> code;
        int index;
    };
    const Case cases[] = {
        {"register beyond R13", {Op(kPause, {{5, 1}}), Op(kPause, {{5, -14}})}, 1},
        {"string beyond the table", {Op(kCreateField, {{5, 3}})}, 0},
        {"type string beyond the table",
         {Op(kPause, {{5, 1}}), Op(kCreateSubfield, {{5, 0}, {7, 9}, {8, 0}})},
         1},
        {"IF register 10", {Op(kIf, {{7, 10}, {5, 1}})}, 0},
        {"IF register from a negative register", {Op(kIf, {{7, -3}, {5, 1}})}, 0},
        {"move 66", {Op(kMovement, {{1, 255}, {2, 1}, {5, 66}})}, 0},
        {"operation 15", {Op(kPause, {{5, 1}}), Op(15)}, 1},
        {"negative operation", {Op(-1)}, 0},
        {"jump to number 0", {Op(kGoto, {{1, 255}, {5, 0}})}, 0},
        {"relative jump before the start",
         {Op(kPause, {{5, 1}}), Op(kGoto, {{1, 255}, {5, kRelativeJump}, {6, -3}})},
         1},
        {"BEGIN to a negative index", {Op(kBegin, {{1, 0}, {4, -3}})}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p = Prog(c.code, "ab");
        ScriptState s;
        s.r[3] = -3;
        RecordingHost h;
        ScriptedRandom random({100, 100, 100});
        const RunResult result = RunProgram(p, s, h, random);
        EXPECT_EQ(result.end, RunEnd::Invalid);
        EXPECT_EQ(result.index, c.index);
        EXPECT_FALSE(result.reason.empty());
        for (const std::string& line : h.log)
            EXPECT_EQ(line, "sleep 1");
    }
}

TEST(FigureRandomNumbers, FollowTheCounterAndState) {
    int seeds = 0;
    FigureRandom random([&] {
        ++seeds;
        return 1007; // low byte 0xEF
    });
    // First draw: counter 0xEF + 1 = 240, state frac((240 + 0.54321) * 13 / 7).
    long double whole = 0;
    const long double state = std::modf((240 + 0.54321L) * 13.0L * (1.0L / 7.0L), &whole);
    EXPECT_EQ(random.Index(1000), int(1000 * state));
    // The counter wraps after 255 and the next draw seeds again.
    for (int i = 1; i < 18; ++i)
        (void)random.Index(5);
    EXPECT_EQ(seeds, 2);
    int low = 255, high = 0;
    for (int i = 0; i < 2000; ++i) {
        const int r = random.Index(256);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 256);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_LT(low, 16);
    EXPECT_GT(high, 240);
    EXPECT_EQ(random.Index(0), 0);
    EXPECT_EQ(random.Index(-4), 0);
}

} // namespace
} // namespace zul::figure
