// TIManThread: the desktop figure's animation thread. It runs its program
// (a compiled figure script in the program folder's Data) again and again
// until it is stopped, plays the moves the program and the walking planner
// ask for, places the figure window at every drawn step and shows the tip
// balloon through the window.
//
// The thread frees itself when its run loop ends. Its control never holds the
// thread itself, only the flags both share (FigureThreadFlags), so stopping a
// thread that has already gone is harmless. At most one figure thread is
// inside its run loop at a time: a new one waits for the slot.
#pragma once

#include <windows.h>
// The figure's move table is named as the system's file-moving macro.
#undef MoveFile

#include <atomic>
#include <memory>
#include <string>

#include "core/thread_registry_win.h"
#include "site/figure/figure_moves.h"
#include "site/figure/figure_planner.h"
#include "site/figure/figure_script.h"

// What the control and its thread share.
struct FigureThreadFlags {
    std::atomic<bool> stop{false};
    // The window was hidden at the end of a dance loop.
    std::atomic<bool> hidden{false};
    // The thread has left its run loop.
    std::atomic<bool> ended{false};
};

class TIManThread final : public TIRegThread,
                          private zul::figure::ScriptHost,
                          private zul::figure::PlannerHost,
                          private zul::figure::MoveStage {
  public:
    TIManThread(HWND figureWindow, std::shared_ptr<FigureThreadFlags> flags);
    ~TIManThread() override;

    // Set before the thread starts.
    int pageWidth = 0, pageHeight = 0;
    int areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
    std::string programName;
    bool walking = false;

    // Loads a program of the Data folder and runs it once.
    void Interpretator(const std::string& name);

  protected:
    void Execute() override;

  private:
    // ScriptHost, PlannerHost and MoveStage.
    [[nodiscard]] bool Stopping() const override;
    zul::figure::Displacement PlayMove(int move, std::int32_t x, std::int32_t y, bool& waited) override;
    zul::figure::Displacement PlayMove(int move, std::int32_t x, std::int32_t y) override;
    void ShowTipAndWait(std::int32_t pageX, std::int32_t pageY) override;
    [[nodiscard]] int Ask(int messageNumber) override;
    void Sleep(int ms) override;
    void CreateField(const std::string& pageName) override;
    void CreateSubfield(int weight, const std::string& className, int id, const std::string& type,
                        const std::string& program) override;
    void RandomMove() override;
    [[nodiscard]] bool NoMusic() override;
    [[nodiscard]] int ListenStyle() override;
    void ResetTempo() override;
    void ShrinkWindow() override;
    void StopThread() override;
    [[nodiscard]] bool Walking() const override { return walking; }
    [[nodiscard]] bool InPage() const override;
    [[nodiscard]] std::optional<zul::figure::ControlRegion>
    Region(const std::string& page, const std::string& className, int index) override;
    void RunProgram(const std::string& name) override;
    void HideWindow() override;
    [[nodiscard]] bool PageHidden() const override;
    void Show(const zul::figure::PageBox& box) override;

    HWND window_;
    std::shared_ptr<FigureThreadFlags> flags_;
    std::unique_ptr<zul::figure::PoseFile> poses_;
    std::unique_ptr<zul::figure::MoveFile> moves_;
    std::unique_ptr<zul::figure::Planner> planner_;
    zul::figure::ScriptState state_;
    std::string dataFolder_;
    int depth_ = 0;
};
