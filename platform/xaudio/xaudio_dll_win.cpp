// xaudio.dll: an MP3/MP2 decoder player on libmpg123 with waveOut output.
//
// Design: each player owns one engine thread. Control calls only queue a
// command and return; the engine thread runs the commands in order, decodes
// while playing and reports back by posting kWindowMessage to the player's
// window, one post per record kept in the player's notification queue (FIFO,
// so posts and records pair up). The program turns a post back into a record
// with ordinal 21 (in its window procedure) or ordinal 3 (while it pumps its
// own queue). Because commands run in order, the answer to a ping tells the
// caller that everything sent before it has been handled.
//
// Input never comes from files directly: the decoder reads through the input
// module selected for the next open (registered from the program's file with
// input_module_register). Decoded blocks pass the output filters (registered
// with output_filter_register) before they reach the waveOut stage.
//
// Who owns what: mutex_ guards the command queue and the quit mark; notesMutex_
// the notification queue; every other member of a player (modules, filters,
// decoder, wave output, settings) is the engine thread's, since every call
// that changes them is a queued command. A module's name handed out with a
// notification points into the module list, which only grows while the
// player lives.
#include <windows.h>
#include <mmsystem.h>

#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/xaudio/pcm_format_win.h"
#include "platform/xaudio/xaudio.h"

namespace {

using namespace xa;

constexpr DWORD kWaitBoundMs = 15000;

struct Command {
    int code = 0;
    int a = 0;
    int b = 0;
    std::string text;
    std::uint8_t table[64] = {};
};

// -------------------------------------------------------------- waveOut stage

// The sound card through waveOut, or (selected with kCtlOutputSelect "null") a
// device that takes every block at once and only counts it: decoding then runs
// at full speed, which is what a decoding benchmark measures.
class WaveOut {
  public:
    ~WaveOut() { Close(); }

    void SetNull(bool on) {
        Close();
        null_ = on;
    }
    [[nodiscard]] bool IsNull() const noexcept { return null_; }

    MMRESULT Open(int rate, int channels, int bufferCount) {
        Close();
        if (null_) {
            nullOpen_ = true;
            nullFrames_ = 0;
            channels_ = channels;
            rate_ = rate;
            return MMSYSERR_NOERROR;
        }
        WAVEFORMATEX wf = Pcm16Format(rate, channels);
        event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!event_) return MMSYSERR_NOMEM;
        const MMRESULT r =
            waveOutOpen(&wave_, WAVE_MAPPER, &wf, reinterpret_cast<DWORD_PTR>(event_), 0, CALLBACK_EVENT);
        if (r != MMSYSERR_NOERROR) {
            wave_ = nullptr;
            CloseHandle(event_);
            event_ = nullptr;
            return r;
        }
        // About 40 ms per buffer: short enough for a quick start, enough of
        // them to ride over scheduling hiccups.
        bufferBytes_ = std::max<std::size_t>(1024, static_cast<std::size_t>(rate / 25) * wf.nBlockAlign);
        bufferCount_ = std::clamp(bufferCount, 2, 32);
        buffers_.assign(static_cast<std::size_t>(bufferCount_), std::vector<char>(bufferBytes_));
        headers_.assign(static_cast<std::size_t>(bufferCount_), WAVEHDR{});
        for (int i = 0; i < bufferCount_; ++i) {
            WAVEHDR& h = headers_[static_cast<std::size_t>(i)];
            h.lpData = buffers_[static_cast<std::size_t>(i)].data();
            h.dwBufferLength = static_cast<DWORD>(bufferBytes_);
            waveOutPrepareHeader(wave_, &h, sizeof h);
            h.dwFlags |= WHDR_DONE;
        }
        current_ = 0;
        fill_ = 0;
        channels_ = channels;
        rate_ = rate;
        return MMSYSERR_NOERROR;
    }

    [[nodiscard]] bool IsOpen() const noexcept { return wave_ != nullptr || nullOpen_; }
    [[nodiscard]] int Rate() const noexcept { return rate_; }
    [[nodiscard]] int Channels() const noexcept { return channels_; }

    // Copies the block into the device's buffers; waits (bounded) for a free one.
    bool Write(const void* data, std::size_t bytes) {
        if (nullOpen_) {
            nullFrames_ += bytes / static_cast<std::size_t>(2 * channels_);
            return true;
        }
        if (!wave_) return false;
        const char* p = static_cast<const char*>(data);
        while (bytes > 0) {
            WAVEHDR& h = headers_[static_cast<std::size_t>(current_)];
            if (fill_ == 0 && !WaitFree(h)) return false;
            const std::size_t n = std::min(bytes, bufferBytes_ - fill_);
            std::memcpy(h.lpData + fill_, p, n);
            fill_ += n;
            p += n;
            bytes -= n;
            if (fill_ == bufferBytes_) Submit();
        }
        return true;
    }

    void Flush() {
        if (wave_ && fill_ > 0) Submit();
    }

    // Waits until every queued buffer has played; bounded.
    void Drain() {
        if (!wave_) return;
        Flush();
        const DWORD start = GetTickCount();
        for (auto& h : headers_) {
            while (!(h.dwFlags & WHDR_DONE)) {
                if (GetTickCount() - start > kWaitBoundMs) return;
                WaitForSingleObject(event_, 50);
            }
        }
    }

    void Pause() {
        if (wave_) waveOutPause(wave_);
    }
    void Restart() {
        if (wave_) waveOutRestart(wave_);
    }
    void Reset() {
        nullFrames_ = 0;
        if (!wave_) return;
        waveOutReset(wave_);
        fill_ = 0;
        for (auto& h : headers_)
            h.dwFlags |= WHDR_DONE;
    }

    // Samples (frames) played since the device was opened or last reset.
    [[nodiscard]] std::uint64_t Played() const {
        if (nullOpen_) return nullFrames_;
        if (!wave_) return 0;
        MMTIME t = {};
        t.wType = TIME_SAMPLES;
        if (waveOutGetPosition(wave_, &t, sizeof t) != MMSYSERR_NOERROR) return 0;
        if (t.wType == TIME_BYTES) return t.u.cb / static_cast<DWORD>(2 * channels_);
        return t.u.sample;
    }

    void Close() {
        nullOpen_ = false;
        if (!wave_) return;
        waveOutReset(wave_);
        for (auto& h : headers_)
            waveOutUnprepareHeader(wave_, &h, sizeof h);
        waveOutClose(wave_);
        wave_ = nullptr;
        CloseHandle(event_);
        event_ = nullptr;
        headers_.clear();
        buffers_.clear();
    }

  private:
    bool WaitFree(WAVEHDR& h) {
        const DWORD start = GetTickCount();
        while (!(h.dwFlags & WHDR_DONE)) {
            if (GetTickCount() - start > kWaitBoundMs) return false;
            WaitForSingleObject(event_, 50);
        }
        return true;
    }

    void Submit() {
        WAVEHDR& h = headers_[static_cast<std::size_t>(current_)];
        h.dwBufferLength = static_cast<DWORD>(fill_);
        h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        if (waveOutWrite(wave_, &h, sizeof h) != MMSYSERR_NOERROR) h.dwFlags |= WHDR_DONE;
        fill_ = 0;
        current_ = (current_ + 1) % bufferCount_;
    }

    HWAVEOUT wave_ = nullptr;
    HANDLE event_ = nullptr;
    std::vector<std::vector<char>> buffers_;
    std::vector<WAVEHDR> headers_;
    std::size_t bufferBytes_ = 0;
    int bufferCount_ = 0;
    int current_ = 0;
    std::size_t fill_ = 0;
    int channels_ = 2;
    int rate_ = 44100;
    bool null_ = false;
    bool nullOpen_ = false;
    std::uint64_t nullFrames_ = 0;
};

// ------------------------------------------------------------------- player

struct LoadedModule {
    InputModule rec = {};
    std::string name;
    int id = 0;
};

struct LoadedFilter {
    OutputFilter rec = {};
    OutputFilterObject object = {};
    OutputStage stageBefore = {}; // the stage that leads into this filter
};

class Player;
int WaveStageWrite(OutputStage* self, void* samples, std::uint32_t bytes, int, int, int);
int FilterStageWrite(OutputStage* self, void* samples, std::uint32_t bytes, int bps, int stereo,
                     int reserved);

class Player {
  public:
    explicit Player(HWND window) : window_(window) {
        waveStage_.write = &WaveStageWrite;
        waveStage_.context = this;
    }
    ~Player() {
        CloseInput();
        for (HMODULE m : libraries_)
            FreeLibrary(m);
    }

    bool Start() {
        thread_ = CreateThread(nullptr, 0, &Player::ThreadMain, this, 0, nullptr);
        return thread_ != nullptr;
    }
    // False when the engine did not end within the bound (it then keeps the object).
    bool Stop() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (!thread_) return true;
        const bool ended = WaitForSingleObject(thread_, kWaitBoundMs) == WAIT_OBJECT_0;
        CloseHandle(thread_);
        thread_ = nullptr;
        return ended;
    }

    void Queue(Command c) {
        {
            std::lock_guard lock(mutex_);
            commands_.push_back(std::move(c));
            pending_ = true;
        }
        wake_.notify_all();
    }

    bool TakeRecord(Message* out) {
        std::lock_guard lock(notesMutex_);
        if (notes_.empty()) return false;
        *out = notes_.front();
        notes_.pop_front();
        return true;
    }
    [[nodiscard]] HWND Window() const noexcept { return window_; }
    void SetOutputBuffers(int n) { outputBuffers_ = std::clamp(n, 2, 32); }

    int WriteToDevice(const void* samples, std::uint32_t bytes) {
        if (!wave_.IsOpen()) return -1;
        return wave_.Write(samples, bytes) ? static_cast<int>(bytes) : -1;
    }

  private:
    static DWORD WINAPI ThreadMain(LPVOID p) {
        auto* self = static_cast<Player*>(p);
        try {
            self->Run();
        } catch (...) {
            self->NotifyNack(0, kErrFailure);
        }
        return 0;
    }

    void Run() {
        Notify(MakeMessage(kNotifyReady));
        for (;;) {
            Command cmd;
            bool have = false;
            {
                std::unique_lock lock(mutex_);
                if (!decoding_)
                    wake_.wait_for(lock, std::chrono::milliseconds(200),
                                   [&] { return quit_ || !commands_.empty(); });
                if (quit_) break;
                if (!commands_.empty()) {
                    cmd = std::move(commands_.front());
                    commands_.pop_front();
                    have = true;
                }
                pending_ = !commands_.empty();
            }
            if (have) {
                Handle(cmd);
            } else if (decoding_) {
                DecodeStep();
            }
        }
        CloseInput();
        Notify(MakeMessage(kNotifyExited));
    }

    static Message MakeMessage(std::uint8_t code) {
        Message m;
        std::memset(&m, 0, sizeof m);
        m.code = code;
        return m;
    }

    void Notify(const Message& m) {
        {
            std::lock_guard lock(notesMutex_);
            notes_.push_back(m);
        }
        if (!PostMessageA(window_, kWindowMessage, 0, 0)) {
            std::lock_guard lock(notesMutex_);
            if (!notes_.empty()) notes_.pop_back();
        }
    }
    void NotifyU8(std::uint8_t code, std::uint8_t v) {
        Message m = MakeMessage(code);
        m.data.u8[0] = v;
        Notify(m);
    }
    void NotifyAck(int command) { NotifyU8(kNotifyAck, static_cast<std::uint8_t>(command)); }
    void NotifyNack(int command, std::int16_t error) {
        Message m = MakeMessage(kNotifyNack);
        m.data.nack.command = static_cast<std::uint8_t>(command);
        m.data.nack.error = error;
        Notify(m);
    }
    void SetState(std::uint8_t s) {
        state_ = s;
        NotifyU8(kNotifyPlayerState, s);
    }

    void Handle(const Command& c) {
        switch (c.code) {
        case kCtlPing: {
            Message m = MakeMessage(kNotifyPong);
            m.data.u32[0] = static_cast<std::uint32_t>(c.a);
            Notify(m);
            return;
        }
        case kCtlPlay:
            return DoPlay();
        case kCtlPause:
            if (state_ == kPlayerPlaying) {
                wave_.Pause();
                decoding_ = false;
                SetState(kPlayerPaused);
            }
            return NotifyAck(c.code);
        case kCtlStop:
            return DoStop(true);
        case kCtlSeek:
            return DoSeek(c.a, c.b);
        case kCtlInputOpen:
            return DoOpen(c.text);
        case kCtlInputClose:
            CloseInput();
            NotifyU8(kNotifyInputState, 1);
            return NotifyAck(c.code);
        case kCtlInputModuleRegister:
            return RegisterModule(c.text);
        case kCtlInputModulesList:
            for (const auto& m : modules_) {
                Message msg = MakeMessage(kNotifyInputModuleInfo);
                msg.data.module.id = static_cast<std::uint8_t>(m->id);
                msg.data.module.name = m->name.c_str();
                Notify(msg);
            }
            return NotifyAck(c.code);
        case kCtlOutputFilterAdd:
            return AddFilter(c.text, c.a);
        case kCtlOutputSelect:
            if (c.text != "wave" && c.text != "null") return NotifyNack(c.code, kErrArgument);
            if (state_ == kPlayerPlaying || state_ == kPlayerPaused)
                return NotifyNack(c.code, kErrDeviceBusy);
            wave_.SetNull(c.text == "null");
            return NotifyAck(c.code);
        case kCtlPositionNotify:
            positionNotify_ = c.a != 0;
            return NotifyAck(c.code);
        case kCtlPositionRate:
            positionPeriodMs_ = 1000 / std::clamp(c.a, 1, 50);
            return NotifyAck(c.code);
        case kCtlInputModuleSelect:
            selectedModule_ = c.a;
            return NotifyAck(c.code);
        case kCtlEqualizer:
            return SetEqualizer(c.table);
        default:
            return NotifyNack(c.code, kErrArgument);
        }
    }

    HMODULE ModuleFromPath(const std::string& path) {
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        if (lstrcmpiA(self, path.c_str()) == 0) return GetModuleHandleA(nullptr);
        HMODULE m = LoadLibraryA(path.c_str());
        if (m) libraries_.push_back(m);
        return m;
    }

    void RegisterModule(const std::string& path) {
        HMODULE lib = ModuleFromPath(path);
        auto reg = lib ? reinterpret_cast<InputModuleRegister>(
                             reinterpret_cast<void*>(GetProcAddress(lib, "input_module_register")))
                       : nullptr;
        if (!reg) return NotifyNack(kCtlInputModuleRegister, kErrLoad);
        auto m = std::make_unique<LoadedModule>();
        if (reg(&m->rec) != 0 || !m->rec.create || !m->rec.open || !m->rec.read)
            return NotifyNack(kCtlInputModuleRegister, kErrLoad);
        if (m->rec.initialize) m->rec.initialize();
        InputModuleQuery q = {};
        if (m->rec.query && m->rec.query(&q, kQueryModuleInfo) == 0)
            m->name.assign(q.name, strnlen(q.name, sizeof q.name));
        m->id = static_cast<int>(modules_.size()) + 1;
        modules_.push_back(std::move(m));
        NotifyAck(kCtlInputModuleRegister);
    }

    void AddFilter(const std::string& path, int where) {
        HMODULE lib = ModuleFromPath(path);
        auto reg = lib ? reinterpret_cast<OutputFilterRegister>(
                             reinterpret_cast<void*>(GetProcAddress(lib, "output_filter_register")))
                       : nullptr;
        auto f = std::make_unique<LoadedFilter>();
        if (!reg || reg(&f->rec) != 0 || !f->rec.write) return NotifyNack(kCtlOutputFilterAdd, kErrLoad);
        if (f->rec.create) f->rec.create();
        if (where == 0)
            filters_.insert(filters_.begin(), std::move(f));
        else
            filters_.push_back(std::move(f));
        // Chain: filter i's next stage leads into filter i+1, the last into the device.
        for (std::size_t i = 0; i < filters_.size(); ++i) {
            LoadedFilter& cur = *filters_[i];
            cur.stageBefore.write = &FilterStageWrite;
            cur.stageBefore.context = &cur;
            cur.object.next = i + 1 < filters_.size() ? &filters_[i + 1]->stageBefore : &waveStage_;
        }
        NotifyAck(kCtlOutputFilterAdd);
    }

    void SetEqualizer(const std::uint8_t* table) {
        std::memcpy(eq_, table, sizeof eq_);
        haveEq_ = true;
        ApplyEqualizer();
        NotifyAck(kCtlEqualizer);
    }
    void ApplyEqualizer() {
        if (!mh_ || !haveEq_) return;
        // Flat bands switch the decoder's equalizer off: it then costs nothing.
        if (std::all_of(std::begin(eq_), std::end(eq_), [](std::uint8_t v) { return v == 0; })) {
            mpg123_reset_eq(mh_);
            return;
        }
        // Signed band values: 0 flat, +-127 is +-12 dB.
        for (int ch = 0; ch < 2; ++ch) {
            for (int band = 0; band < 32; ++band) {
                const double db = static_cast<std::int8_t>(eq_[ch * 32 + band]) * 12.0 / 127.0;
                mpg123_eq(mh_, ch == 0 ? MPG123_LEFT : MPG123_RIGHT, band, std::pow(10.0, db / 20.0));
            }
        }
    }

    // mpg123 reads through the selected input module.
    static mpg123_ssize_t ReadCb(void* h, void* buf, size_t n) {
        auto* self = static_cast<Player*>(h);
        const int got = self->module_->rec.read(self->instance_, buf, static_cast<std::uint32_t>(n));
        if (got < 0) return -1;
        self->inputPos_ += got;
        return got;
    }
    static off_t SeekCb(void* h, off_t offset, int whence) {
        auto* self = static_cast<Player*>(h);
        long long target = offset;
        if (whence == SEEK_CUR)
            target = self->inputPos_ + offset;
        else if (whence == SEEK_END) {
            if (self->inputSize_ < 0) return -1;
            target = self->inputSize_ + offset;
        }
        if (target < 0 || !self->module_->rec.seek) return -1;
        const int r = self->module_->rec.seek(self->instance_, static_cast<std::uint32_t>(target));
        if (r < 0) return -1;
        self->inputPos_ = r;
        return static_cast<off_t>(r);
    }

    void DoOpen(const std::string& location) {
        CloseInput();
        LoadedModule* mod = nullptr;
        for (auto& m : modules_)
            if (m->id == selectedModule_) mod = m.get();
        if (!mod) {
            NotifyU8(kNotifyInputState, 1);
            return NotifyNack(kCtlInputOpen, kErrNoModule);
        }
        InputInstance* inst = nullptr;
        if (mod->rec.create(&inst, location.c_str()) != 0 || !inst) {
            NotifyU8(kNotifyInputState, 1);
            return NotifyNack(kCtlInputOpen, kErrOpenFailed);
        }
        if (mod->rec.open(inst) != 0) {
            if (mod->rec.destroy) mod->rec.destroy(inst);
            NotifyU8(kNotifyInputState, 1);
            return NotifyNack(kCtlInputOpen, kErrOpenFailed);
        }
        module_ = mod;
        instance_ = inst;
        inputPos_ = 0;
        inputSize_ = mod->rec.size ? mod->rec.size(inst) : -1;

        mh_ = mpg123_new(nullptr, nullptr);
        bool ok = mh_ != nullptr;
        if (ok) {
            // The end of the input is not probed at open (an input still
            // arriving from the network would first wait for its last bytes):
            // the size comes from the input module, seeks stay allowed.
            mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_PEEK_END | MPG123_FORCE_SEEKABLE, 0);
            mpg123_format_none(mh_);
            const long* rates = nullptr;
            size_t count = 0;
            mpg123_rates(&rates, &count);
            for (size_t i = 0; i < count; ++i)
                mpg123_format(mh_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
            ok = mpg123_replace_reader_handle(mh_, &ReadCb, &SeekCb, nullptr) == MPG123_OK &&
                 mpg123_open_handle(mh_, this) == MPG123_OK;
        }
        if (ok && inputSize_ > 0) mpg123_set_filesize(mh_, static_cast<off_t>(inputSize_));
        long rate = 0;
        int channels = 0, encoding = 0;
        ok = ok && mpg123_getformat(mh_, &rate, &channels, &encoding) == MPG123_OK;
        if (!ok) {
            CloseInput();
            NotifyU8(kNotifyInputState, 1);
            return NotifyNack(kCtlInputOpen, kErrBadStream);
        }
        rate_ = static_cast<int>(rate);
        channels_ = channels;
        off_t length = mpg123_length(mh_);
        if (length <= 0 && inputSize_ > 0) {
            // No header told the length: count the frames once, then rewind.
            if (mpg123_scan(mh_) == MPG123_OK) length = mpg123_length(mh_);
            mpg123_seek(mh_, 0, SEEK_SET);
        }
        lengthSamples_ = length > 0 ? static_cast<std::int64_t>(length) : 0;
        ApplyEqualizer();
        basePos_ = 0;
        state_ = kPlayerStopped;

        NotifyU8(kNotifyInputState, 0);
        mpg123_frameinfo fi = {};
        Message info = MakeMessage(kNotifyInputStreamInfo);
        if (mpg123_info(mh_, &fi) == MPG123_OK) {
            info.data.stream.level = static_cast<std::uint8_t>(fi.version + 1);
            info.data.stream.layer = static_cast<std::uint8_t>(fi.layer);
            info.data.stream.bitrate =
                static_cast<std::uint16_t>(fi.vbr == MPG123_ABR ? fi.abr_rate : fi.bitrate);
            info.data.stream.mode = static_cast<std::uint8_t>(fi.mode);
        }
        info.data.stream.frequency = static_cast<std::uint16_t>(rate);
        Notify(info);
        Message dur = MakeMessage(kNotifyInputDuration);
        dur.data.u32[0] = static_cast<std::uint32_t>((lengthSamples_ + rate_ / 2) / std::max(1, rate_));
        Notify(dur);
        NotifyPosition(0);
        NotifyAck(kCtlInputOpen);
    }

    void CloseInput() {
        decoding_ = false;
        wave_.Close();
        if (mh_) {
            mpg123_close(mh_);
            mpg123_delete(mh_);
            mh_ = nullptr;
        }
        if (module_ && instance_) {
            if (module_->rec.close) module_->rec.close(instance_);
            if (module_->rec.destroy) module_->rec.destroy(instance_);
        }
        instance_ = nullptr;
        module_ = nullptr;
        if (state_ != kPlayerStopped) SetState(kPlayerStopped);
        lengthSamples_ = 0;
    }

    void DoPlay() {
        if (!mh_) return NotifyNack(kCtlPlay, kErrNoInput);
        if (state_ == kPlayerPaused) {
            wave_.Restart();
        } else if (state_ == kPlayerEndOfInput) {
            // Played to the end: start over.
            wave_.Close();
            mpg123_seek(mh_, 0, SEEK_SET);
            basePos_ = 0;
        }
        if (!wave_.IsOpen()) {
            const MMRESULT r = wave_.Open(rate_, channels_, outputBuffers_);
            if (r != MMSYSERR_NOERROR)
                return NotifyNack(kCtlPlay, r == MMSYSERR_ALLOCATED ? kErrDeviceBusy : kErrDevice);
        }
        decoding_ = true;
        lastPositionTick_ = 0;
        SetState(kPlayerPlaying);
        NotifyAck(kCtlPlay);
    }

    void DoStop(bool ack) {
        decoding_ = false;
        wave_.Close();
        if (mh_) mpg123_seek(mh_, 0, SEEK_SET);
        basePos_ = 0;
        SetState(kPlayerStopped);
        NotifyPosition(0);
        if (ack) NotifyAck(kCtlStop);
    }

    void DoSeek(int offset, int range) {
        if (!mh_) return NotifyNack(kCtlSeek, kErrNoInput);
        if (range <= 0 || offset < 0 || offset > range) return NotifyNack(kCtlSeek, kErrArgument);
        positionRange_ = range;
        const std::int64_t target = lengthSamples_ * offset / range;
        const off_t got = mpg123_seek(mh_, static_cast<off_t>(target), SEEK_SET);
        if (got < 0) return NotifyNack(kCtlSeek, kErrDecode);
        wave_.Reset();
        if (state_ == kPlayerPaused) wave_.Pause();
        basePos_ = static_cast<std::int64_t>(got);
        if (state_ == kPlayerEndOfInput) { // seeking back into a finished track resumes it
            decoding_ = true;
            SetState(kPlayerPlaying);
        }
        NotifyPosition(basePos_);
        NotifyAck(kCtlSeek);
    }

    void DecodeStep() {
        unsigned char buf[8192];
        size_t done = 0;
        const int r = mpg123_read(mh_, buf, sizeof buf, &done);
        if (done > 0) Emit(buf, done);
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int ch = 0, enc = 0;
            mpg123_getformat(mh_, &rate, &ch, &enc);
            if (rate != rate_ || ch != channels_) {
                wave_.Drain();
                rate_ = static_cast<int>(rate);
                channels_ = ch;
                wave_.Open(rate_, channels_, outputBuffers_);
            }
        } else if (r == MPG123_DONE || (r == MPG123_OK && done == 0)) {
            wave_.Drain();
            decoding_ = false;
            NotifyPosition(basePos_ + static_cast<std::int64_t>(wave_.Played()));
            SetState(kPlayerEndOfInput);
            return;
        } else if (r != MPG123_OK) {
            decoding_ = false;
            NotifyNack(kCtlPlay, kErrDecode);
            SetState(kPlayerEndOfInput);
            return;
        }
        const DWORD now = GetTickCount();
        if (positionNotify_ && now - lastPositionTick_ >= static_cast<DWORD>(positionPeriodMs_)) {
            lastPositionTick_ = now;
            NotifyPosition(basePos_ + static_cast<std::int64_t>(wave_.Played()));
        }
    }

    void Emit(void* samples, size_t bytes) {
        const int stereo = channels_ == 2 ? 1 : 0;
        if (!filters_.empty()) {
            LoadedFilter& head = *filters_.front();
            head.rec.write(&head.object, samples, static_cast<std::uint32_t>(bytes), 2, stereo, 0);
        } else {
            WriteToDevice(samples, static_cast<std::uint32_t>(bytes));
        }
    }

    void NotifyPosition(std::int64_t samples) {
        if (samples < 0) samples = 0;
        Message pos = MakeMessage(kNotifyInputPosition);
        const std::int64_t len = std::max<std::int64_t>(lengthSamples_, 1);
        pos.data.u32[0] =
            static_cast<std::uint32_t>(std::min<std::int64_t>(samples, len) * positionRange_ / len);
        pos.data.u32[1] = static_cast<std::uint32_t>(positionRange_);
        Notify(pos);
        Message tc = MakeMessage(kNotifyInputTimecode);
        const std::int64_t hundredths = samples * 100 / std::max(1, rate_);
        const std::int64_t secs = hundredths / 100;
        tc.data.timecode.h = static_cast<std::uint8_t>(secs / 3600);
        tc.data.timecode.m = static_cast<std::uint8_t>(secs / 60 % 60);
        tc.data.timecode.s = static_cast<std::uint8_t>(secs % 60);
        tc.data.timecode.f = static_cast<std::uint8_t>(hundredths % 100);
        Notify(tc);
    }

    HWND window_;
    HANDLE thread_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Command> commands_;
    bool quit_ = false;
    std::atomic<bool> pending_{false};
    std::mutex notesMutex_;
    std::deque<Message> notes_;

    std::vector<std::unique_ptr<LoadedModule>> modules_;
    std::vector<std::unique_ptr<LoadedFilter>> filters_;
    std::vector<HMODULE> libraries_;
    int selectedModule_ = 0;
    OutputStage waveStage_ = {};

    LoadedModule* module_ = nullptr;
    InputInstance* instance_ = nullptr;
    long long inputPos_ = 0;
    long long inputSize_ = -1;
    mpg123_handle* mh_ = nullptr;
    int rate_ = 44100;
    int channels_ = 2;
    std::int64_t lengthSamples_ = 0;
    std::int64_t basePos_ = 0;
    std::uint8_t state_ = kPlayerStopped;
    bool decoding_ = false;
    WaveOut wave_;
    int outputBuffers_ = 4;
    bool positionNotify_ = true;
    int positionPeriodMs_ = 100;
    int positionRange_ = 500;
    DWORD lastPositionTick_ = 0;
    std::uint8_t eq_[64] = {};
    bool haveEq_ = false;
};

int WaveStageWrite(OutputStage* self, void* samples, std::uint32_t bytes, int, int, int) {
    return static_cast<Player*>(self->context)->WriteToDevice(samples, bytes);
}

int FilterStageWrite(OutputStage* self, void* samples, std::uint32_t bytes, int bps, int stereo,
                     int reserved) {
    auto* f = static_cast<LoadedFilter*>(self->context);
    return f->rec.write(&f->object, samples, bytes, bps, stereo, reserved);
}

std::once_flag g_mpg123Init;

Player* AsPlayer(void* p) {
    return static_cast<Player*>(p);
}

int QueueCommand(void* player, Command c) {
    if (!player) return kErrArgument;
    AsPlayer(player)->Queue(std::move(c));
    return 0;
}

} // namespace

extern "C" {

std::uint32_t xa_get_api_version(int) {
    return kApiVersion;
}

int xa_new_player(void** player, HWND* window) {
    if (!player || !window) return kErrArgument;
    *player = nullptr;
    std::call_once(g_mpg123Init, [] { mpg123_init(); });
    auto p = std::make_unique<Player>(*window);
    if (!p->Start()) return kErrFailure;
    *player = p.release();
    return 0;
}

int xa_delete_player(void* player) {
    if (!player) return kErrArgument;
    // An engine stuck in a read past the bound keeps its object alive.
    if (AsPlayer(player)->Stop()) delete AsPlayer(player);
    return 0;
}

int xa_translate_message(void* player, Message* record, UINT msg, WPARAM, LPARAM) {
    if (!player || !record || msg != kWindowMessage) return 1;
    return AsPlayer(player)->TakeRecord(record) ? 0 : 1;
}

// Takes the calling thread's next message. A record of this player fills the
// record (result 0); any other window message is dispatched, other thread
// messages are dropped, and the record's code is 0 (result 1). -1 when the
// queue is empty.
int xa_get_message(void* player, Message* record) {
    if (!player || !record) return kErrArgument;
    std::memset(record, 0, sizeof *record);
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return -1;
    if (msg.message == kWindowMessage && msg.hwnd == AsPlayer(player)->Window())
        return AsPlayer(player)->TakeRecord(record) ? 0 : 1;
    if (msg.hwnd) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 1;
}

int xa_control(void* player, int code) {
    return QueueCommand(player, Command{code});
}
int xa_control_int(void* player, int code, int a) {
    return QueueCommand(player, Command{code, a});
}
int xa_control_int2(void* player, int code, int a, int b) {
    return QueueCommand(player, Command{code, a, b});
}
int xa_control_text(void* player, int code, const char* text) {
    Command c{code};
    c.text = text ? text : "";
    return QueueCommand(player, std::move(c));
}
int xa_control_text_int(void* player, int code, const char* text, int a) {
    Command c{code, a};
    c.text = text ? text : "";
    return QueueCommand(player, std::move(c));
}
int xa_control_table(void* player, int code, const void* table) {
    if (!table) return kErrArgument;
    Command c{code};
    std::memcpy(c.table, table, sizeof c.table);
    return QueueCommand(player, std::move(c));
}

int xa_set_output_buffers(void* player, int count) {
    if (!player) return kErrArgument;
    AsPlayer(player)->SetOutputBuffers(count);
    return 0;
}

const char* xa_error_string(int code) {
    switch (static_cast<std::int16_t>(code)) {
    case kErrNone:
        return "no error";
    case kErrNoInput:
        return "no input open";
    case kErrNoModule:
        return "no such input module";
    case kErrOpenFailed:
        return "can not open input";
    case kErrBadStream:
        return "not an MPEG audio stream";
    case kErrDeviceBusy:
        return "device busy";
    case kErrDevice:
        return "can not open output device";
    case kErrDecode:
        return "decoding error";
    case kErrLoad:
        return "can not load module";
    case kErrArgument:
        return "invalid argument";
    default:
        return "failure";
    }
}

} // extern "C"
