// The web view's renderer: our frontend to NetSurf's browser core. It fills
// the core's tables (window, fetch, bitmap, scheduling; text measuring and
// drawing come from the platform, GDI in ZULWebView.exe) and speaks the
// control's messages (platform/webview/webview_wire.h):
//   - pages and everything they load are fetched by the control, over the
//     pipe: the renderer has no network and no files of its own;
//   - a link the page follows (or a form it sends) is asked of the control
//     first, which may refuse it (and play a song instead);
//   - the page is painted into the surface the platform holds (shared memory
//     that the control shows), and input comes back from the control.
// The core is one global state, so there is one Engine per process; it runs
// on one thread, which also calls every method here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct gui_layout_table;
struct plotter_table;

namespace zul::web::engine {

// Bounds a page cannot pass: a picture larger than its pixel bound is not
// decoded, and the pictures of a page together hold at most pagePixels.
struct Limits {
    std::int64_t picturePixels = std::int64_t(4096) * 4096;
    std::int64_t pagePixels = std::int64_t(64) << 20;
};

// What the engine needs of the platform.
class Platform {
  public:
    virtual ~Platform() = default;
    // A whole frame (length in front) for the control.
    virtual void Send(std::string frame) = 0;
    // Text measuring, used by the layout.
    [[nodiscard]] virtual const gui_layout_table* Layout() = 0;
    // Starts painting the area (surface coordinates, already clipped to the
    // surface): the plotters to draw it with and their private pointer.
    // Nothing when there is no surface yet.
    struct Canvas {
        const plotter_table* plotters = nullptr;
        void* priv = nullptr;
    };
    [[nodiscard]] virtual Canvas BeginPaint(int x, int y, int width, int height) = 0;
    virtual void EndPaint() = 0;
};

class Engine {
  public:
    // Starts the core with the platform's tables; nothing when the core
    // cannot start (the reason is written to standard error).
    static std::unique_ptr<Engine> Start(Platform& platform, const Limits& limits);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // A message from the control (one payload). False when it is malformed:
    // the control is then not to be trusted to speak our language.
    [[nodiscard]] bool OnMessage(std::string_view payload);
    // The surface has a new size (the platform mapped it).
    void Resize(int width, int height);
    // Runs the scheduled work that is due, then paints what changed. Returns
    // the milliseconds until the next scheduled work, or -1 when there is none.
    int Run();
    // Moves every scheduled time ms nearer, as if that long had passed: a
    // host that runs the engine without waiting (the fuzz targets) skips the
    // idle time with it.
    void PassTime(int ms);
    [[nodiscard]] bool QuitAsked() const { return quit_; }

  private:
    Engine(Platform& platform, const Limits& limits);
    Platform& platform_;
    Limits limits_;
    bool quit_ = false;
    friend struct EngineAccess;
};

// The page's pixels per picture and per page, counted by the bitmap table.
[[nodiscard]] std::int64_t PicturePixelsInUse();

} // namespace zul::web::engine
