// The figure's walking planner: the field's set-up from a program
// (CREATEFIELD, CREATESUBFIELD), the walk from goal to goal over the field
// (RANDOMMOVE) and the dance loop when the figure does not walk. It runs on the
// figure thread and reaches the window, the site and the listener through a
// host.
//
// Where the walk would go round without waiting (no way to any goal, no move
// that scores), it waits kIdleWaitMs after every kIdleRounds such rounds, so
// the figure thread stays cheap and keeps polling its stop flag.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "site/figure/figure_field.h"
#include "site/figure/figure_records.h"
#include "site/figure/figure_script.h"

namespace zul::figure {

inline constexpr int kIdleRounds = 50;
inline constexpr int kIdleWaitMs = 200;
// CREATESUBFIELD with this id takes every control of its class.
inline constexpr int kEveryControl = 32767;

// A control's region on the field's page: a test of page client points and
// its bounding box.
struct ControlRegion {
    std::function<bool(int, int)> contains;
    int left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] bool Empty() const { return left == right || top == bottom; }
};

struct SpecialPoint {
    float weight = 0;
    std::string program;
};

class PlannerHost {
  public:
    virtual ~PlannerHost() = default;
    [[nodiscard]] virtual bool Stopping() const = 0;
    [[nodiscard]] virtual bool Walking() const = 0;
    [[nodiscard]] virtual bool InPage() const = 0;
    // The region of the index-th control of a class (of any class when the
    // class is empty) on a page; none when there is none.
    [[nodiscard]] virtual std::optional<ControlRegion> Region(const std::string& page,
                                                              const std::string& className, int index) = 0;
    virtual Displacement PlayMove(int move, std::int32_t x, std::int32_t y) = 0;
    [[nodiscard]] virtual int ListenStyle() = 0;
    virtual void ResetTempo() = 0;
    virtual void RunProgram(const std::string& name) = 0;
    virtual void Sleep(int ms) = 0;
    virtual void HideWindow() = 0;
};

class Planner {
  public:
    Planner(int pageWidth, int pageHeight, const ScriptState& area);

    void CreateField(const std::string& pageName);
    void CreateSubfield(int weight, const std::string& className, int id, const std::string& type,
                        const std::string& program, PlannerHost& host);
    // RANDOMMOVE: the walk, until the figure stops, stops walking or leaves
    // its page, or fewer than two goals exist.
    void RandomMove(const MoveFile& moves, ScriptState& state, PlannerHost& host, RandomSource& random);
    // Waits for music; dances on the area while the figure does not walk.
    void DontWalk(ScriptState& state, PlannerHost& host);

    [[nodiscard]] const std::vector<SpecialPoint>& Points() const { return points_; }
    [[nodiscard]] const std::optional<Field>& Grid() const { return field_; }
    [[nodiscard]] const std::string& FieldName() const { return fieldName_; }

  private:
    [[nodiscard]] int DrawGoal(int current, RandomSource& random) const;

    int width_, height_;
    int areaLeft_, areaTop_, areaRight_, areaBottom_;
    std::string fieldName_;
    std::optional<Field> field_;
    std::vector<SpecialPoint> points_;
};

} // namespace zul::figure
