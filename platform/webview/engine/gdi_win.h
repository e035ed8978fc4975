// The renderer's platform on Win32: text measured and drawn with GDI fonts,
// the page painted with GDI into a 32-bit picture held in a section of shared
// memory that the control maps too and shows. Pictures of the page are
// composited straight into that memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/webview/engine/engine.h"

namespace zul::web::engine {

class GdiPlatform : public Platform {
  public:
    // send: hands a frame to the pipe.
    explicit GdiPlatform(std::function<void(std::string)> send);
    ~GdiPlatform() override;
    GdiPlatform(const GdiPlatform&) = delete;
    GdiPlatform& operator=(const GdiPlatform&) = delete;

    // Maps the control's section (a handle of this process, taken over) as a
    // top-down picture of the size given. False when it cannot be mapped:
    // the view then has no surface.
    bool MapSurface(HANDLE section, int width, int height);
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }

    void Send(std::string frame) override { send_(std::move(frame)); }
    [[nodiscard]] const gui_layout_table* Layout() override;
    [[nodiscard]] Canvas BeginPaint(int x, int y, int width, int height) override;
    void EndPaint() override;

  private:
    void Unmap();
    std::function<void(std::string)> send_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HANDLE section_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
};

} // namespace zul::web::engine
