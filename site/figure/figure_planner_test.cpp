#include "site/figure/figure_planner.h"
#include "site/figure/sound_listener.h"
#include "site/figure/test_random.h"
#include "site/figure/test_sound.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zul::figure {
namespace {

struct Box {
    int left, top, right, bottom;
};

class FakeHost final : public PlannerHost {
  public:
    explicit FakeHost(const MoveFile* moves = nullptr) : moves_(moves) {}
    std::map<std::string, std::vector<Box>> controls; // by class, in page order
    std::vector<std::string> programs;
    std::vector<std::pair<int, int>> played; // where each move started
    std::vector<int> sleeps;
    int hides = 0;
    bool walking = true, inPage = true;
    int quietAnswers = 0; // ListenStyle answers 1 this many times first
    int style = 3;
    std::size_t stopAfterPrograms = 3;
    std::size_t stopAfterMoves = 5000;
    std::vector<std::pair<int, int>> danceAt;
    ScriptState* state = nullptr;
    // When set, the listener's answers and what each wait and move lets it hear.
    TIListener* listener = nullptr;
    std::function<void(int ms)> hear;

    bool Stopping() const override {
        return programs.size() >= stopAfterPrograms || played.size() >= stopAfterMoves;
    }
    bool Walking() const override { return walking; }
    bool InPage() const override { return inPage; }
    std::optional<ControlRegion> Region(const std::string&, const std::string& cls, int index) override {
        asked.push_back(cls + "#" + std::to_string(index));
        auto it = controls.find(cls);
        if (it == controls.end() || index < 0 || std::size_t(index) >= it->second.size())
            return ControlRegion{};
        const Box b = it->second[std::size_t(index)];
        return ControlRegion{
            [b](int x, int y) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; }, b.left,
            b.top, b.right, b.bottom};
    }
    Displacement PlayMove(int move, std::int32_t x, std::int32_t y) override {
        played.push_back({x, y});
        if (hear) hear(400);
        return {moves_->moves[move].dx, moves_->moves[move].dy};
    }
    int ListenStyle() override {
        if (listener) return listener->ListenStyle();
        return quietAnswers-- > 0 ? 1 : style;
    }
    void ResetTempo() override {}
    void RunProgram(const std::string& name) override {
        programs.push_back(name);
        if (state) danceAt.push_back({state->x, state->y});
    }
    void Sleep(int ms) override {
        sleeps.push_back(ms);
        if (hear) hear(ms);
    }
    void HideWindow() override { ++hides; }

    std::vector<std::string> asked;

  private:
    const MoveFile* moves_;
};

ScriptState Area(int l, int t, int r, int b) {
    ScriptState s;
    s.areaLeft = l, s.areaTop = t, s.areaRight = r, s.areaBottom = b;
    return s;
}

TEST(FigurePlanner, SubfieldsMarkObstaclesAndGoals) {
    Planner p(90, 45, Area(0, 36, 27, 45));
    FakeHost host;
    host.controls["_SFButton"] = {{36, 0, 54, 18}, {72, 27, 90, 45}};
    host.controls["_Label"] = {{0, 0, 18, 9}};
    p.CreateSubfield(1, "_SFButton", kEveryControl, "GOAL", "Rest", host); // no field yet
    EXPECT_TRUE(p.Points().empty());
    p.CreateField("Interface");
    EXPECT_EQ(p.FieldName(), "Interface");
    p.CreateSubfield(0, "_Label", kEveryControl, "LIMIT", "", host);
    p.CreateSubfield(2, "_SFButton", kEveryControl, "GOAL", "Rest", host);
    p.CreateSubfield(5, "DANCEPAVILON", 0, "GOAL", "Danceprog", host);
    p.CreateSubfield(1, "_SFButton", 1, "GOAL", "Look", host);
    p.CreateSubfield(1, "_Nothing", 0, "GOAL", "Never", host);  // no region: no point
    p.CreateSubfield(1, "_SFButton", 0, "WHATEVER", "X", host); // an unknown type marks nothing
    // Every button of the class, one after the other, until an empty one.
    EXPECT_EQ(host.asked, (std::vector<std::string>{"_Label#0", "_Label#1", "_SFButton#0", "_SFButton#1",
                                                    "_SFButton#2", "_SFButton#1", "_Nothing#0"}));
    ASSERT_EQ(p.Points().size(), 4u);
    EXPECT_EQ(p.Points()[0].program, "Rest");
    EXPECT_EQ(p.Points()[2].program, "Danceprog");
    EXPECT_EQ(p.Points()[3].program, "Look");
    const Field& f = *p.Grid();
    EXPECT_LT(f.At(0, 4), kLimitBase + 16); // the label, at the page's top
    EXPECT_EQ((-f.At(5, 3)) >> 4, 0);       // the first button
    EXPECT_EQ((-f.At(1, 0)) >> 4, 2);       // the dance floor, at the page's bottom
    EXPECT_EQ((-f.At(9, 0)) >> 4, 3);       // the second button, marked again for "Look"
    EXPECT_EQ(f.At(4, 1), 0);
}

TEST(FigurePlanner, AGoalThatTouchesNoCellIsDropped) {
    Planner p(90, 45, Area(500, 500, 600, 600)); // the area lies off the page
    FakeHost host;
    p.CreateField("Interface");
    p.CreateSubfield(1, "DANCEPAVILON", 0, "GOAL", "Danceprog", host);
    host.controls["_SFButton"] = {{1, 1, 2, 2}}; // between the cells' corners
    p.CreateSubfield(1, "_SFButton", 0, "GOAL", "Rest", host);
    EXPECT_TRUE(p.Points().empty());
}

// Four walking moves, one cell right, left, up and down, each scoring and
// marking the cell it steps onto; every move may follow every move.
std::unique_ptr<MoveFile> FourWalks() {
    auto m = std::make_unique<MoveFile>();
    struct W {
        int sx, sy, dx, dy, rows, cols, i, j;
    };
    const W walks[4] = {{1, 1, 9, 0, 2, 1, 1, 0},
                        {-1, 1, -9, 0, 5, 1, 4, 0},
                        {1, 1, 0, 9, 1, 2, 0, 1},
                        {1, -1, 0, -9, 1, 5, 0, 4}};
    for (int k = 0; k < 4; ++k) {
        MoveRecord& r = m->moves[k];
        r.stepX = walks[k].sx, r.stepY = walks[k].sy, r.dx = walks[k].dx, r.dy = walks[k].dy;
        r.scoreRows = r.trackRows = walks[k].rows;
        r.scoreColumns = r.trackColumns = walks[k].cols;
        r.mask[walks[k].i * kMaskSide + walks[k].j] = 1;
    }
    for (MoveRecord& r : m->moves)
        for (int k = 0; k < 4; ++k)
            r.successorWeight[k] = 1;
    return m;
}

TEST(FigurePlanner, TheFigureWalksFromGoalToGoal) {
    auto moves = FourWalks();
    Planner p(90, 45, Area(0, 0, 0, 0));
    FakeHost host(moves.get());
    host.controls["_SFButton"] = {{72, 0, 90, 45}, {0, 0, 9, 45}};
    host.controls["_Label"] = {{36, 18, 45, 27}};
    p.CreateField("Interface");
    p.CreateSubfield(0, "_Label", kEveryControl, "LIMIT", "", host);
    host.controls["_Rest"] = {{72, 0, 90, 45}};
    host.controls["_Look"] = {{0, 0, 9, 45}};
    p.CreateSubfield(1, "_Rest", 0, "GOAL", "Rest", host);
    p.CreateSubfield(1, "_Look", 0, "GOAL", "Look", host);
    ScriptState s;
    host.state = &s;
    host.stopAfterPrograms = 4;
    SequenceRandom random(11);
    p.RandomMove(*moves, s, host, random);
    // Goals take turns, and each program runs beside its goal.
    ASSERT_EQ(host.programs.size(), 4u);
    for (std::size_t i = 1; i < host.programs.size(); ++i)
        EXPECT_NE(host.programs[i], host.programs[i - 1]);
    for (std::size_t i = 0; i < host.programs.size(); ++i)
        EXPECT_EQ(host.danceAt[i].first, host.programs[i] == "Rest" ? 6 * kCellSize : 1 * kCellSize) << i;
    // Every step started on the field, never on the obstacle.
    for (auto [x, y] : host.played) {
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 90);
        EXPECT_GE(y, 0);
        EXPECT_LT(y, 45);
        EXPECT_FALSE(x == 4 * kCellSize && y == 2 * kCellSize);
    }
}

TEST(FigurePlanner, MusicSendsTheWalkToTheDanceFloor) {
    auto moves = FourWalks();
    Planner p(90, 45, Area(0, 9, 18, 45));
    FakeHost host(moves.get());
    host.controls["_Rest"] = {{72, 0, 90, 45}};
    p.CreateField("Interface");
    p.CreateSubfield(1, "_Rest", 0, "GOAL", "Rest", host);
    p.CreateSubfield(1, "DANCEPAVILON", 0, "GOAL", "Danceprog", host);
    ScriptState s;
    host.stopAfterPrograms = 3;
    SequenceRandom random(11);
    p.RandomMove(*moves, s, host, random);
    // While music plays every goal reached is the dance floor.
    EXPECT_EQ(host.programs, (std::vector<std::string>(3, "Danceprog")));
}

TEST(FigurePlanner, WithoutWalkingTheFigureDancesOnItsArea) {
    Planner p(90, 45, Area(10, 20, 30, 40));
    FakeHost host;
    ScriptState s;
    host.state = &s;
    host.walking = false;
    host.quietAnswers = 2;
    host.stopAfterPrograms = 2;
    SequenceRandom random(11);
    p.RandomMove(MoveFile{}, s, host, random);
    EXPECT_EQ(host.programs, (std::vector<std::string>{"Danceprog.mcd", "Danceprog.mcd"}));
    EXPECT_EQ(host.sleeps, (std::vector<int>{200, 200})); // waiting for music
    EXPECT_EQ(host.hides, 2);
    // The middle of the area: Left + (Right - Left) / 2, page height - Bottom + (Bottom - Top) / 2.
    EXPECT_EQ(host.danceAt[0], (std::pair<int, int>{20, 15}));
    EXPECT_TRUE(host.played.empty());
}

// With the real listener: while the song is a steady tone the figure waits
// where it stands; once the beat starts it walks to a goal.
TEST(FigurePlanner, TheWalkWaitsForABeat) {
    auto moves = FourWalks();
    Planner p(90, 45, Area(0, 0, 0, 0));
    FakeHost host(moves.get());
    host.controls["_Rest"] = {{72, 0, 90, 45}};
    host.controls["_Look"] = {{0, 0, 9, 45}};
    p.CreateField("Interface");
    p.CreateSubfield(1, "_Rest", 0, "GOAL", "Rest", host);
    p.CreateSubfield(1, "_Look", 0, "GOAL", "Look", host);
    TIListener listener;
    listener.SetMusicSource([] { return true; });
    // Long enough a tone for the listener to judge it (60 blocks).
    test::Feed(listener, test::SteadyTone(4));
    constexpr std::size_t kToneWaits = 40; // 8 s more of the tone
    std::size_t waitsBeforeWalking = 0;
    host.listener = &listener;
    const std::vector<std::int16_t> tone = test::SteadyTone(10), beat = test::ClickTrack(120, 60);
    std::size_t at = 0; // where the song is, in values
    host.hear = [&](int ms) {
        const std::vector<std::int16_t>& song = host.sleeps.size() > kToneWaits ? beat : tone;
        const std::size_t n = std::size_t(ms) * test::kRate / 1000 * 2;
        at = at + n <= song.size() ? at : 0;
        test::Feed(listener, std::vector<std::int16_t>(song.begin() + std::ptrdiff_t(at),
                                                       song.begin() + std::ptrdiff_t(at + n)));
        at += n;
        if (host.played.empty()) waitsBeforeWalking = host.sleeps.size();
    };
    host.stopAfterPrograms = 1;
    ScriptState s;
    SequenceRandom random(5);
    p.RandomMove(*moves, s, host, random);
    EXPECT_GE(waitsBeforeWalking, kToneWaits) << "the figure walked to a steady tone";
    EXPECT_LE(waitsBeforeWalking, kToneWaits + 25) << "the beat did not start the walk within 5 s";
    EXPECT_EQ(host.programs.size(), 1u) << "the walk reached a goal";
}

TEST(FigurePlanner, NoWayToAnyGoalWaitsAndStops) {
    auto moves = FourWalks();
    Planner p(90, 45, Area(0, 0, 0, 0));
    FakeHost host(moves.get());
    host.controls["_Rest"] = {{72, 0, 90, 45}};
    host.controls["_Look"] = {{0, 0, 9, 45}};
    host.controls["_Wall"] = {{36, 0, 45, 45}};
    p.CreateField("Interface");
    p.CreateSubfield(1, "_Rest", 0, "GOAL", "Rest", host);
    p.CreateSubfield(1, "_Look", 0, "GOAL", "Look", host);
    p.CreateSubfield(0, "_Wall", 0, "LIMIT", "", host); // splits the field in two
    ScriptState s;
    // Stopped by the host once it has waited a few times.
    struct Stopper final : PlannerHost {
        FakeHost& inner;
        explicit Stopper(FakeHost& h) : inner(h) {}
        bool Stopping() const override { return inner.sleeps.size() >= 3; }
        bool Walking() const override { return true; }
        bool InPage() const override { return true; }
        std::optional<ControlRegion> Region(const std::string& a, const std::string& b, int c) override {
            return inner.Region(a, b, c);
        }
        Displacement PlayMove(int m, std::int32_t x, std::int32_t y) override {
            return inner.PlayMove(m, x, y);
        }
        int ListenStyle() override { return 3; }
        void ResetTempo() override {}
        void RunProgram(const std::string& n) override { inner.RunProgram(n); }
        void Sleep(int ms) override { inner.Sleep(ms); }
        void HideWindow() override {}
    } stopper(host);
    SequenceRandom random(11);
    p.RandomMove(*moves, s, stopper, random);
    EXPECT_EQ(host.sleeps, (std::vector<int>{kIdleWaitMs, kIdleWaitMs, kIdleWaitMs}));
}

} // namespace
} // namespace zul::figure
