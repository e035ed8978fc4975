#include "platform/vcl/media_player_win.h"

#include <digitalv.h>
#include <mmsystem.h>

namespace vcl {

TMediaPlayer::~TMediaPlayer() {
    Close();
}

bool TMediaPlayer::Check(DWORD result) {
    if (result == 0) return true;
    char text[256] = "";
    mciGetErrorStringA(result, text, sizeof text);
    error_ = text;
    return false;
}

bool TMediaPlayer::Open() {
    Close();
    // The parameter block takes writable texts; the call only reads them.
    std::string type = "avivideo", element = fileName;
    MCI_DGV_OPEN_PARMSA open{};
    open.lpstrDeviceType = type.data();
    open.lpstrElementName = element.data();
    if (!Check(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                               reinterpret_cast<DWORD_PTR>(&open))))
        return false;
    device_ = open.wDeviceID;
    if (display) {
        MCI_DGV_WINDOW_PARMSA window{};
        window.hWnd = display;
        if (!Check(mciSendCommandA(device_, MCI_WINDOW, MCI_DGV_WINDOW_HWND,
                                   reinterpret_cast<DWORD_PTR>(&window))))
            return false;
        // The rectangle's right and bottom are its width and height.
        if (displayRect.right > 0 && displayRect.bottom > 0) {
            MCI_DGV_PUT_PARMS put{};
            put.rc = displayRect;
            if (!Check(mciSendCommandA(device_, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT,
                                       reinterpret_cast<DWORD_PTR>(&put))))
                return false;
        }
    }
    return true;
}

bool TMediaPlayer::Play() {
    if (!device_) return false;
    if (autoRewind && AtEnd()) (void)Rewind();
    MCI_DGV_PLAY_PARMS play{};
    DWORD flags = 0;
    if (notify) {
        play.dwCallback = reinterpret_cast<DWORD_PTR>(notify);
        flags |= MCI_NOTIFY;
    }
    return Check(mciSendCommandA(device_, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)));
}

bool TMediaPlayer::Stop() {
    if (!device_) return false;
    MCI_GENERIC_PARMS stop{};
    return Check(mciSendCommandA(device_, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&stop)));
}

bool TMediaPlayer::Pause() {
    if (!device_) return false;
    MCI_GENERIC_PARMS p{};
    if (Mode() == MCI_MODE_PAUSE) {
        MCI_DGV_RESUME_PARMS resume{};
        if (notify) resume.dwCallback = reinterpret_cast<DWORD_PTR>(notify);
        return Check(mciSendCommandA(device_, MCI_RESUME, notify ? MCI_NOTIFY : 0,
                                     reinterpret_cast<DWORD_PTR>(&resume)));
    }
    return Check(mciSendCommandA(device_, MCI_PAUSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)));
}

bool TMediaPlayer::Rewind() {
    if (!device_) return false;
    MCI_SEEK_PARMS seek{};
    return Check(
        mciSendCommandA(device_, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek)));
}

bool TMediaPlayer::PutDisplayRect() {
    if (!device_ || !display || displayRect.right <= 0 || displayRect.bottom <= 0) return false;
    MCI_DGV_PUT_PARMS put{};
    put.rc = displayRect;
    return Check(mciSendCommandA(device_, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT,
                                 reinterpret_cast<DWORD_PTR>(&put)));
}

DWORD TMediaPlayer::Status(DWORD item) const {
    MCI_STATUS_PARMS status{};
    status.dwItem = item;
    if (mciSendCommandA(device_, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status)) != 0)
        return 0;
    return static_cast<DWORD>(status.dwReturn);
}

bool TMediaPlayer::AtEnd() const {
    if (!device_) return false;
    const DWORD length = Status(MCI_STATUS_LENGTH);
    return length > 0 && Status(MCI_STATUS_POSITION) >= length;
}

void TMediaPlayer::Close() {
    if (!device_) return;
    mciSendCommandA(device_, MCI_CLOSE, MCI_WAIT, 0);
    device_ = 0;
}

DWORD TMediaPlayer::Mode() const {
    if (!device_) return 0;
    return Status(MCI_STATUS_MODE);
}

} // namespace vcl
