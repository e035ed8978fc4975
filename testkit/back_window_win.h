// The tests' stand-in for the program's back window: it records the numbered
// messages the code under test asks for (MainMessageBoxNum and its posted
// form), in order, answers them with the answer the test sets, and records
// the text boxes (caption, then text) and answers them No unless the test
// sets another answer.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_frame_win.h"
#include "core/message_form_win.h"

namespace zul::testkit {

// The back window of the process for the test's run: numbered messages are
// recorded (in order) and answered with Answer() (1 unless the test sets
// another, e.g. IDYES); text boxes are answered No.
class RecordingBackWindow {
  public:
    RecordingBackWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "RecordingBackWindow";
        RegisterClassA(&wc);
        BackWindowHandle = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                           wc.hInstance, nullptr);
    }
    static std::vector<int>& Numbers() {
        static std::vector<int> numbers;
        return numbers;
    }
    static int& Answer() {
        static int answer = 1;
        return answer;
    }
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
    static int& TextAnswer() {
        static int answer = IDNO;
        return answer;
    }

  private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_ZUL_MESSAGE_BOX_NUM) {
            std::unique_ptr<TNumberedMBRequest> req(reinterpret_cast<TNumberedMBRequest*>(wp));
            if (req) Numbers().push_back(req->number);
            return Answer();
        }
        if (msg == WM_ZUL_MESSAGE_BOX_TEXT) {
            std::unique_ptr<IDMBParams> req(reinterpret_cast<IDMBParams*>(wp));
            if (req) Texts().push_back(req->caption + ": " + req->text);
            return TextAnswer();
        }
        return DefWindowProcA(h, msg, wp, lp);
    }
};

} // namespace zul::testkit
