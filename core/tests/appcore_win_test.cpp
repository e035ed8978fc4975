// The application core's windows and threads on real Win32: message-box
// requests from workers, numbered messages and their suppression, status
// notifications, the timer manager on both of its paths.
#include "core/message_form_win.h"
#include "core/status_manager_win.h"
#include "core/status_text.h"
#include "core/thread_registry_win.h"
#include "core/timer_manager_win.h"
#include "platform/vcl/vcl_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Pumps the calling thread's messages until cond holds or the bound passes.
template <class F> bool PumpUntil(F cond, DWORD boundMs = 10000) {
    DWORD start = GetTickCount();
    while (!cond()) {
        if (GetTickCount() - start > boundMs) return false;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Stands in for the back window: the requests' receiver.
class Receiver : public vcl::TForm {
  public:
    Receiver() { windowClassName = "AppcoreTestReceiver"; }
    std::string messagesFile;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_ZUL_MESSAGE_BOX_TEXT) return HandleTextMessageBox(this, static_cast<LPARAM>(wParam));
        return vcl::TForm::Dispatch(msg, wParam, lParam);
    }
};

class Core : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = std::make_unique<vcl::TApplication>();
        app_->Initialize();
        receiver_ = std::make_unique<Receiver>();
        BackWindowHandle = receiver_->GetHandle();
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        BackWindowHandle = nullptr;
        receiver_.reset();
        app_.reset();
    }
    std::unique_ptr<vcl::TApplication> app_;
    std::unique_ptr<Receiver> receiver_;
};

std::string TempIni(const char* name, const std::string& content) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name + std::to_string(GetCurrentProcessId()) + ".ini";
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string Text(HWND w) {
    char buf[1024] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

} // namespace

TEST_F(Core, WorkerRequestsAreShownOnTheMainThreadOneAfterAnother) {
    std::atomic<int> shownOnMain{0}, shownElsewhere{0};
    std::vector<std::string> seen;
    vcl::SetModalHook([&](vcl::TForm& form) {
        (GetCurrentThreadId() == app_->MainThreadId() ? shownOnMain : shownElsewhere)++;
        auto& box = dynamic_cast<TMessageForm&>(form);
        seen.push_back(Text(form.GetHandle()) + "|" + box.MessageLbl.GetText());
        // Answer each box with its own button: Yes for the first worker, No for the second.
        (box.MessageLbl.GetText() == "first?" ? box.YesBtn : box.NoBtn).Click();
    });
    std::atomic<int> a{0}, b{0};
    std::thread t1([&] { a = MainMessageBox(0, "first?", "One", MB_YESNO | MB_ICONQUESTION, 0); });
    std::thread t2([&] { b = MainMessageBox(0, "second?", "Two", MB_YESNO, 0); });
    ASSERT_TRUE(PumpUntil([&] { return a != 0 && b != 0; }));
    t1.join();
    t2.join();
    EXPECT_EQ(a, IDYES);
    EXPECT_EQ(b, IDNO);
    EXPECT_EQ(shownOnMain, 2);
    EXPECT_EQ(shownElsewhere, 0);
    ASSERT_EQ(seen.size(), 2u);

    // A posted request is shown and its answer dropped; without a receiver
    // nothing is delivered.
    PostMainMessageBox(0, "posted", "Three", MB_OK, 0);
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen[2], "Three|posted");
    BackWindowHandle = nullptr;
    EXPECT_EQ(MainMessageBox(0, "lost", "x", MB_OK, 0), 0);
}

TEST_F(Core, NumberedMessagesAndSuppression) {
    std::string file = TempIni("zulmsg", "[12]\r\nCaption=Numbered\r\nLine0=Line one\r\nLine1=Line two\r\n"
                                         "ShowChB=1\r\n[13]\r\nCaption=Plain\r\nLine0=No check box\r\n"
                                         "ShowNextTime=0\r\n");
    std::string labels;
    bool tick = false;
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto& box = dynamic_cast<TMessageForm&>(form);
        labels = Text(form.GetHandle()) + "|" + box.MessageLbl.GetText() + "|" +
                 (IsWindowVisible(box.ShNTimeChB.GetHandle()) ? "chb" : "nochb");
        if (tick) box.ShNTimeChB.SetChecked(true);
        box.OkBtn.Click();
    });
    auto show = [&](int n) {
        TMessageForm box(receiver_.get());
        box.SetMessagesFile(file);
        return box.ShowNumbered(n, MB_OK);
    };
    EXPECT_EQ(show(12), IDOK);
    EXPECT_EQ(labels, "Numbered|Line one\r\nLine two|chb");
    tick = true;
    EXPECT_EQ(show(12), IDOK);
    labels.clear();
    EXPECT_EQ(show(12), -1); // ticked: suppressed from now on, nothing shown
    EXPECT_EQ(labels, "");
    char buf[16];
    GetPrivateProfileStringA("12", "ShowNextTime", "", buf, sizeof buf, file.c_str());
    EXPECT_STREQ(buf, "0");

    // Without ShowChB a stored 0 is ignored, and 1 is written after showing.
    tick = false;
    EXPECT_EQ(show(13), IDOK);
    EXPECT_EQ(labels, "Plain|No check box|nochb");
    GetPrivateProfileStringA("13", "ShowNextTime", "", buf, sizeof buf, file.c_str());
    EXPECT_STREQ(buf, "1");
    DeleteFileA(file.c_str());
}

TEST_F(Core, LayoutOnScreenFollowsFlags) {
    struct Seen {
        int buttons = 0;
        std::string focused;
        RECT label{};
    } seen;
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto& box = dynamic_cast<TMessageForm&>(form);
        seen = {};
        for (vcl::TButton* b : {&box.AbortBtn, &box.RetryBtn, &box.IgnoreBtn, &box.OkBtn, &box.CancelBtn,
                                &box.YesBtn, &box.NoBtn})
            if (IsWindowVisible(b->GetHandle())) ++seen.buttons;
        seen.focused = Text(GetFocus());
        GetWindowRect(box.MessageLbl.GetHandle(), &seen.label);
        PostMessageA(form.GetHandle(), WM_CLOSE, 0, 0);
    });
    TMessageForm a(receiver_.get());
    // Yes/No with the second button as default; closing by the frame answers Cancel.
    EXPECT_EQ(a.ShowText("Layout", "Short text", MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING), IDCANCEL);
    EXPECT_EQ(seen.buttons, 2);
    EXPECT_EQ(seen.focused, "&No");

    TMessageForm b(receiver_.get());
    std::string longText(120, 'w');
    for (size_t i = 10; i < longText.size(); i += 11)
        longText[i] = ' ';
    EXPECT_EQ(b.ShowText("Wrap", longText, MB_ABORTRETRYIGNORE), IDCANCEL);
    EXPECT_EQ(seen.buttons, 3);
    EXPECT_EQ(seen.label.right - seen.label.left, 480); // 500 - left (20, no icon)
    EXPECT_GT(seen.label.bottom - seen.label.top, 13);
}

TEST(StatusManager, NotifiesRegisteredWindowsAndTakesAFreeLockNumber) {
    vcl::TApplication app;
    app.Initialize();
    TIStatusManager first;
    TIStatusManager second;
    EXPECT_NE(first.LockName(), second.LockName());
    EXPECT_EQ(first.LockName().rfind("StatusManager_CanChange", 0), 0u);

    HWND w = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    first.AddHandle(w);
    first.SetValue("host", QuorString::istring("h"));
    first.SetValue("speed", 12);
    first.SetStatusCode(zul::status::kStatusReceiving);
    first.RemoveHandle(reinterpret_cast<HWND>(0x1234)); // never added: nothing changes
    MSG m;
    std::vector<WPARAM> got;
    while (PeekMessageA(&m, w, WM_ZUL_STATUS_CHANGED, WM_ZUL_STATUS_CHANGED, PM_REMOVE))
        got.push_back(m.wParam);
    EXPECT_EQ(got, (std::vector<WPARAM>{kStatusValueChanged, kStatusValueChanged, kStatusCodesChanged}));
    EXPECT_STREQ(first.GetStatusText(zul::status::kStatusNone).c_str(), "Receiving from h at 12 kBps");
    QuorString::istring v;
    EXPECT_EQ(first.GetValue("speed", v), 1);
    EXPECT_STREQ(v.c_str(), "12");
    first.ResetStatusCode(zul::status::kStatusReceiving);
    EXPECT_EQ(first.GetCurStatus(), 0);
    first.SetStatusCode(zul::status::kStatusReceived);
    first.SetStatusCode(zul::status::kStatusNone); // clears the mask and every value
    EXPECT_EQ(first.GetCount(), 0);
    EXPECT_STREQ(first.GetStatusText(zul::status::kStatusNone).c_str(), "");
    while (PeekMessageA(&m, w, WM_ZUL_STATUS_CHANGED, WM_ZUL_STATUS_CHANGED, PM_REMOVE)) {
    }
    first.RemoveHandle(w);
    first.SetValue("x", 1);
    // A removed window is told nothing more.
    EXPECT_FALSE(PeekMessageA(&m, w, WM_ZUL_STATUS_CHANGED, WM_ZUL_STATUS_CHANGED, PM_REMOVE));
    DestroyWindow(w);
}

namespace {
struct TickCounter {
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_TIMER && wp == 77) ++ticks;
        return DefWindowProcA(h, msg, wp, lp);
    }
    static inline int ticks = 0;
};
HWND TickWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &TickCounter::Proc;
        wc.lpszClassName = "AppcoreTickWindow";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "AppcoreTickWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                           nullptr);
}
} // namespace

TEST(TimerManager, WindowTimersTickOnBothPaths) {
    for (auto platform : {TTimerManager::Platform::NT, TTimerManager::Platform::Win9x}) {
        TTimerManager tm(platform);
        EXPECT_EQ(tm.IsNT(), platform == TTimerManager::Platform::NT);
        HWND w = TickWindow();
        TickCounter::ticks = 0;
        int n0 = tm.SetTimer(w, 77, 50);
        int n1 = tm.SetTimer(w, 78, 5000);
        EXPECT_EQ(n0, 0);
        EXPECT_EQ(n1, 1);
        EXPECT_EQ(tm.ThreadRunning(), platform == TTimerManager::Platform::Win9x);
        EXPECT_TRUE(PumpUntil([] { return TickCounter::ticks >= 3; })) << "platform NT=" << tm.IsNT();
        tm.KillTimer(n0);
        tm.KillTimer(42); // not a timer: nothing happens
        EXPECT_EQ(tm.GetCount(), 1);
        tm.KillAllTimers();
        EXPECT_EQ(tm.GetCount(), 0);
        EXPECT_FALSE(tm.ThreadRunning());
        // Numbering starts again at 0 once the list has emptied.
        EXPECT_EQ(tm.SetTimer(w, 79, 5000), 0);
        tm.KillAllTimers();
        DestroyWindow(w);
    }
}

namespace {
std::atomic<int> callbackTicks{0};
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) {
    ++callbackTicks;
}
} // namespace

TEST(TimerManager, CallbackTimersServeAThreadWithoutAWindow) {
    for (auto platform : {TTimerManager::Platform::NT, TTimerManager::Platform::Win9x}) {
        TTimerManager tm(platform);
        callbackTicks = 0;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            MSG m;
            PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists from here
            int n = tm.SetCallbackTimer(GetCurrentThreadId(), 234, 55, 40, &CountTick);
            DWORD start = GetTickCount();
            while (callbackTicks < 3 && GetTickCount() - start < 10000) {
                if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                    continue;
                }
                // 9x: the manager's thread posts the tick; the thread runs its procedure.
                if (m.message == WM_ZUL_CALLBACK_TICK && m.wParam == 55)
                    CountTick(nullptr, 0, 55, 0);
                else
                    DispatchMessageA(&m);
            }
            tm.KillCallbackTimer(n);
            done = true;
        });
        worker.join();
        EXPECT_GE(callbackTicks.load(), 3) << "platform NT=" << tm.IsNT();
        EXPECT_EQ(tm.GetCount(), 0);
    }
}

// ------------------------------------------------------------ busy indicator and input box
#include "core/input_box_win.h"
#include "core/undef_progress_win.h"

namespace {
class Host : public vcl::TForm {
  public:
    Host() : vcl::TForm(nullptr) {
        windowClassName = "AppcoreTestHost";
        borderStyle = vcl::TBorderStyle::Dialog;
        SetCaption("Busy indicator");
        SetClientSize(420, 40);
        SetLeft(200);
        SetTop(200);
    }
};
} // namespace

TEST_F(Core, BusyIndicatorSlotsClicksAndItsOwnDrawingThread) {
    // The drawing thread is a registered thread: it runs only with a registry.
    TIThreadManager registry(false);
    ThreadManager = &registry;
    struct Unset {
        ~Unset() { ThreadManager = nullptr; }
    } unset;
    Host host;
    TIUndefProgress busy(&host);
    busy.SetBounds(10, 12, 400, 15);
    host.Show();
    EXPECT_EQ(busy.LockName().rfind("IUndefProgress_CanDraw", 0), 0u);
    EXPECT_TRUE(busy.DrawingThreadRegistered());
    EXPECT_EQ(registry.GetThreadCount(), 1);

    busy.Start();
    busy.Start();
    int first = busy.SetText1("Connecting to example.test", -1);
    int second = busy.SetText1("Receiving list", -1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(busy.Text1(), "Connecting to example.test");
    busy.SetText2("12 kBps");
    busy.SetText20("[3]");
    EXPECT_FALSE(busy.Idle());

    // The drawing thread repaints on its own: the glow moves without any call here.
    HDC screen = GetDC(busy.GetHandle());
    auto glowColumn = [&] {
        std::string s;
        for (int x = 0; x < 50; x += 5)
            s += std::to_string(GetPixel(screen, x, 7)) + ",";
        return s;
    };
    std::string before = glowColumn();
    EXPECT_TRUE(PumpUntil([&] { return glowColumn() != before; }, 5000));
    ReleaseDC(busy.GetHandle(), screen);

    const char* keep = std::getenv("ZUL_SCREENSHOT_DELAY_MS");
    if (keep) {
        DWORD until = GetTickCount() + static_cast<DWORD>(std::atol(keep));
        PumpUntil([&] { return GetTickCount() > until; }, 60000);
    }

    // On a background of one colour: the separator band after the first text's
    // region is that colour's 5/6 for 10 bytes, then the colour itself for 7;
    // the first text's region shows the text over the colour.
    {
        HDC screenDc = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screenDc);
        HBITMAP solid = CreateCompatibleBitmap(screenDc, 400, 15);
        HGDIOBJ old = SelectObject(mem, solid);
        RECT all{0, 0, 400, 15};
        HBRUSH brush = CreateSolidBrush(RGB(240, 180, 120));
        FillRect(mem, &all, brush);
        DeleteObject(brush);
        SelectObject(mem, old);
        DeleteDC(mem);
        ReleaseDC(nullptr, screenDc);
        busy.SetNewBitmap(solid, 0, 0);
        DeleteObject(solid);
    }
    int w = 0, h = 0, stride = 0;
    std::string px;
    const int b0 = (3 * 400 - 150) / 2 + 150;
    ASSERT_TRUE(PumpUntil(
        [&] {
            px = busy.OffScreenPixels(w, h, stride);
            return !px.empty() && static_cast<unsigned char>(px[b0]) == 120 * 5 / 6;
        },
        5000));
    ASSERT_EQ(w, 400);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(px.data()) + y * stride;
        // Bytes run blue, green, red from pixel 175 (byte 525) on.
        const unsigned char want[17] = {100, 150, 200, 100, 150, 200, 100, 150, 200,
                                        100, 180, 240, 120, 180, 240, 120, 180};
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(row[b0 + i], want[i]) << "row " << y << " byte " << i;
    }
    int textPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 52; x < 175; ++x)
            if (static_cast<unsigned char>(px[static_cast<size_t>(y * stride + 3 * x)]) < 60) ++textPixels;
    EXPECT_GT(textPixels, 10) << "the first text was not drawn";

    // Ending the first slot shows the second; ending the last clears everything.
    busy.End(first);
    EXPECT_EQ(busy.Text1(), "Receiving list");
    busy.End(second);
    EXPECT_TRUE(busy.Idle());
    EXPECT_EQ(busy.Text1(), "");
    busy.End(0); // counter already 0: clears, never goes below
    EXPECT_EQ(busy.BusyCount(), 0);

    std::vector<std::pair<int, int>> clicks;
    busy.OnUndfClick = [&](int area, int x) { clicks.push_back({area, x}); };
    SendMessageA(busy.GetHandle(), WM_LBUTTONDOWN, 0, MAKELPARAM(10, 5));
    SendMessageA(busy.GetHandle(), WM_LBUTTONDOWN, 0, MAKELPARAM(60, 5));
    SendMessageA(busy.GetHandle(), WM_LBUTTONDOWN, 0, MAKELPARAM(390, 5));
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].first, 0);
    EXPECT_EQ(clicks[1].first, 1);
    EXPECT_EQ(clicks[2].first, 3);
}

TEST_F(Core, SmallBarSweepsOnItsOwnThreadAndEndsWithItsWindow) {
    Host host;
    auto first = std::make_unique<TUndefProgress>(&host);
    auto second = std::make_unique<TUndefProgress>(&host);
    first->SetLeft(10);
    first->SetTop(14);
    second->SetLeft(80);
    second->SetTop(14);
    host.Show();
    ASSERT_EQ(first->Width(), 50);
    ASSERT_EQ(first->Height(), 12);

    // Each bar has a finish event of its own number.
    const std::string prefix = "UndefProgress_AfterExec";
    for (const auto* bar : {first.get(), second.get()}) {
        ASSERT_EQ(bar->FinishEventName().rfind(prefix, 0), 0u);
        const std::string number = bar->FinishEventName().substr(prefix.size());
        ASSERT_FALSE(number.empty());
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos);
    }
    EXPECT_NE(first->FinishEventName(), second->FinishEventName());

    // The thread starts held: nothing moves before Start.
    DWORD until = GetTickCount() + 300;
    PumpUntil([&] { return GetTickCount() > until; });
    EXPECT_EQ(first->Position(), 1);
    EXPECT_TRUE(first->Paused());

    // Started, the bar moves and draws by itself.
    first->Start();
    EXPECT_FALSE(first->Paused());
    HDC dc = GetDC(first->GetHandle());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto drawnColumns = [&] {
        int n = 0;
        for (int x = 0; x < 50; ++x)
            if (GetPixel(dc, x, 6) != face) ++n;
        return n;
    };
    EXPECT_TRUE(PumpUntil([&] { return first->Position() > 9 && drawnColumns() > 3; }, 5000));
    // It sweeps back once past the right edge.
    EXPECT_TRUE(PumpUntil([&] { return first->Direction() == 0; }, 10000));
    ReleaseDC(first->GetHandle(), dc);

    if (const char* keep = std::getenv("ZUL_SCREENSHOT_DELAY_MS")) {
        until = GetTickCount() + static_cast<DWORD>(std::atol(keep));
        PumpUntil([&] { return GetTickCount() > until; }, 60000);
    }

    // Paused, it stands at position 1.
    first->Pause();
    first->Pause(); // a second pause changes nothing
    until = GetTickCount() + 400;
    PumpUntil([&] { return GetTickCount() > until; });
    EXPECT_EQ(first->Position(), 1);
    EXPECT_EQ(second->Position(), 1); // never started

    // The window going ends a running thread; deleting a bar ends a held one.
    // Both end by themselves (exit code 0, not a forced end) and set their
    // finish events before the call returns.
    first->Start();
    auto open = [](const TUndefProgress& bar, UniqueKernelHandle& thread, UniqueKernelHandle& finish) {
        thread.reset(OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, bar.ThreadId()));
        finish.reset(OpenEventA(SYNCHRONIZE, FALSE, bar.FinishEventName().c_str()));
        ASSERT_TRUE(thread);
        ASSERT_TRUE(finish);
    };
    auto endedByItself = [](const UniqueKernelHandle& thread, const UniqueKernelHandle& finish) {
        DWORD code = STILL_ACTIVE;
        return WaitForSingleObject(finish.get(), 0) == WAIT_OBJECT_0 &&
               WaitForSingleObject(thread.get(), 5000) == WAIT_OBJECT_0 &&
               GetExitCodeThread(thread.get(), &code) && code == 0;
    };
    UniqueKernelHandle t1, f1, t2, f2;
    open(*first, t1, f1);
    open(*second, t2, f2);
    EXPECT_EQ(WaitForSingleObject(f1.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    first->DestroyHandle();
    EXPECT_TRUE(endedByItself(t1, f1));
    second.reset();
    EXPECT_TRUE(endedByItself(t2, f2));
}

namespace {
// Records what reports to the applications registry.
class RecordingRegistry final : public IAppRegistry {
  public:
    RecordingRegistry() { zul::SetAppRegistry(this); }
    ~RecordingRegistry() { zul::SetAppRegistry(nullptr); }
    void AddAppForm(vcl::TForm*, int) override {}
    void RemoveAppForm(vcl::TForm*) override {}
    [[nodiscard]] std::int32_t AppCount() const override { return 0; }
    void AddDialogWindow(HWND window) override { dialogs.push_back(window); }
    void RemoveDialogWindow(HWND window) override {
        dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), window), dialogs.end());
    }
    std::vector<HWND> dialogs;
};
} // namespace

TEST_F(Core, InputBoxReturnsTheEditedLineOnlyOnOk) {
    RecordingRegistry registry;
    bool dialogListed = false, hotKeysOff = false;
    std::string typed = "new name";
    vcl::SetModalHook([&](vcl::TForm& form) {
        auto& box = dynamic_cast<TZULInputForm&>(form);
        dialogListed = registry.dialogs.size() == 1 && registry.dialogs[0] == form.GetHandle();
        hotKeysOff = DialogActive;
        EXPECT_EQ(Text(form.GetHandle()), "Rename");
        EXPECT_EQ(box.Label1.GetText(), "New name:");
        EXPECT_EQ(box.Edit1.GetText(), "old");
        box.Edit1.SetText(typed);
        // Enter presses the default button.
        SendMessageA(form.GetHandle(), WM_COMMAND, IDOK, 0);
    });
    std::string text = "old";
    EXPECT_TRUE(ZulInputQuery("Rename", "New name:", text));
    EXPECT_EQ(text, "new name");
    EXPECT_TRUE(dialogListed);
    EXPECT_TRUE(hotKeysOff);
    EXPECT_FALSE(DialogActive);
    EXPECT_TRUE(registry.dialogs.empty());

    // Esc cancels and keeps the caller's text.
    vcl::SetModalHook([&](vcl::TForm& form) {
        dynamic_cast<TZULInputForm&>(form).Edit1.SetText("ignored");
        SendMessageA(form.GetHandle(), WM_COMMAND, IDCANCEL, 0);
    });
    text = "old";
    EXPECT_FALSE(ZulInputQuery("Rename", "New name:", text));
    EXPECT_EQ(text, "old");
}
