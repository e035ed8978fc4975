// The figure's script interpreter: runs a compiled program (figure_files.h)
// once over the figure's registers and position, asking a host for every
// effect outside them (moves, balloons, questions, pauses, the walking field,
// the sound listener, the window). The figure thread is the real host; tests
// give it a recording one and a scripted random source.
//
// Programs are data: operands naming registers outside R1 to R13, strings
// outside the table, jumps before the first instruction, register numbers of
// IF outside 0 to 9, moves outside the 66 and operation numbers outside 0 to
// 14 end the program with a reason. A program that jumps about without ever
// waiting (no move played, no pause, no balloon, no walk) is made to wait
// kIdleYieldMs after every kIdleInstructionBound such instructions, so the
// figure thread stays cheap and keeps polling its stop flag.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "site/figure/figure_files.h"

namespace zul::figure {

enum Operation : int {
    kMovement = 0,
    kMbOk = 1,
    kMbYesNo = 2,
    kPause = 3,
    kCreateField = 4,
    kCreateSubfield = 5,
    kRandomMove = 6,
    kBegin = 7,
    kEnd = 8,
    kSetCoords = 9,
    kListen = 10,
    kGoto = 11,
    kIf = 12,
    kExit = 13,
    kExitThread = 14,
};
inline constexpr int kOperationCount = 15;
// The operations' names, in number order (the programs' source form uses them).
[[nodiscard]] const char* OperationName(int operation);

inline constexpr int kRegisterCount = 14;
// Operand 5 or an absolute target of this value makes GOTO and IF relative.
inline constexpr int kRelativeJump = 32767;
inline constexpr int kIdleInstructionBound = 1000;
inline constexpr int kIdleYieldMs = 20;

// The figure's state that programs read and change: registers, the origin in
// pixels (x from the page's left, y upwards from its bottom), the walking cell
// and the area of the figure's control.
struct ScriptState {
    std::array<std::int32_t, kRegisterCount> r{};
    std::int32_t x = 0, y = 0;
    std::int32_t cellX = 0, cellY = 0;
    std::int32_t areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
};

struct Displacement {
    std::int32_t dx = 0, dy = 0;
};

// The figure's random numbers, 0 to n - 1.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    [[nodiscard]] virtual int Index(int n) = 0;
};

// What a program does outside its registers and position.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    // Whether the figure is being stopped; polled before every instruction.
    [[nodiscard]] virtual bool Stopping() const = 0;
    // Plays a move (0 to 65) from the origin; answers its displacement and
    // whether any time passed (a move without frames returns at once).
    virtual Displacement PlayMove(int move, std::int32_t x, std::int32_t y, bool& waited) = 0;
    // Shows the tip balloon pointing at a point of the page and returns when
    // it is closed or the figure stops.
    virtual void ShowTipAndWait(std::int32_t pageX, std::int32_t pageY) = 0;
    // Asks question MESSAGE<n> of messages.ini: 6 Yes, 7 No, 2 closed.
    [[nodiscard]] virtual int Ask(int messageNumber) = 0;
    virtual void Sleep(int ms) = 0;
    virtual void CreateField(const std::string& pageName) = 0;
    virtual void CreateSubfield(int weight, const std::string& className, int id, const std::string& type,
                                const std::string& program) = 0;
    virtual void RandomMove() = 0;
    // The listener: no music playing; the dance level 1 to 5 (1: no music);
    // the tempo factor back to 1.0.
    [[nodiscard]] virtual bool NoMusic() = 0;
    [[nodiscard]] virtual int ListenStyle() = 0;
    virtual void ResetTempo() = 0;
    // EXIT: the window shrinks to 2 x 2 at 0,0. EXITTHREAD: the figure stops
    // for good (until its next start), then the window as for EXIT.
    virtual void ShrinkWindow() = 0;
    virtual void StopThread() = 0;
};

enum class RunEnd {
    Finished,   // ran past its last instruction, or EXIT
    Stopped,    // the host was stopping
    ExitThread, // EXITTHREAD
    Invalid,    // a bad operand, target or operation
};
struct RunResult {
    RunEnd end = RunEnd::Finished;
    int index = 0;      // the instruction that ended the run (Invalid)
    std::string reason; // what was wrong with it (Invalid)
};

// Runs a program once. Counters of MOVEMENT and END live in the program's
// instructions and start from the values loaded with it, so callers run a
// fresh copy of the loaded program each time.
[[nodiscard]] RunResult RunProgram(Program& program, ScriptState& state, ScriptHost& host,
                                   RandomSource& random);

} // namespace zul::figure
