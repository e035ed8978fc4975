// The media player component: a film (an AVI file) played through the
// system's media control interface into a window of the program.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

namespace vcl {

class TMediaPlayer {
  public:
    TMediaPlayer() = default;
    ~TMediaPlayer();
    TMediaPlayer(const TMediaPlayer&) = delete;
    TMediaPlayer& operator=(const TMediaPlayer&) = delete;

    std::string fileName;
    // The window the film is shown in, and where in it.
    HWND display = nullptr;
    RECT displayRect{0, 0, 0, 0};
    // The window told (MM_MCINOTIFY) when a play ends, is stopped or is
    // interrupted; none: no notes.
    HWND notify = nullptr;
    // A play that starts at the film's end starts from its beginning.
    bool autoRewind = true;

    // Opens the file as a film; false (and the reason in Error()) when the
    // system cannot open it.
    bool Open();
    bool Play();
    bool Stop();
    // Pauses a playing film; resumes a paused one.
    bool Pause();
    // Back to the first frame.
    bool Rewind();
    // Shows the film at displayRect in the display window now.
    bool PutDisplayRect();
    void Close();
    [[nodiscard]] bool IsOpen() const { return device_ != 0; }
    // The device's mode (MCI_MODE_PLAY, MCI_MODE_STOP, ...); 0 when not open.
    [[nodiscard]] DWORD Mode() const;
    [[nodiscard]] const std::string& Error() const { return error_; }

  private:
    bool Check(DWORD result);
    [[nodiscard]] DWORD Status(DWORD item) const;
    [[nodiscard]] bool AtEnd() const;
    UINT device_ = 0;
    std::string error_;
};

} // namespace vcl
