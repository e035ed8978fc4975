#include "core/util/anim_picture.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "core/random_index.h"

namespace zul::anim {

namespace {

constexpr const char* kSection = "AnimDesciption";

// The text as a whole decimal integer (blanks around allowed), else def.
std::int32_t ToInt(std::string s, std::int32_t def) {
    if (s.size() > 199) s.resize(199); // the reader's buffer holds 200 characters
    std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    if (b == std::string::npos) return def;
    s = s.substr(b, e - b + 1);
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i >= s.size()) return def;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return def;
        v = v * 10 + (s[i] - '0');
        if (v > INT32_MAX) return def;
    }
    return std::int32_t(s[0] == '-' ? -v : v);
}

} // namespace

AnimDescription ReadAnimDescription(const IniImage* ini) {
    AnimDescription d;
    if (!ini) return d; // no description: a still picture
    auto text = [&](const char* key) { return ini->ReadString(kSection, key, "??"); };
    auto num = [&](const char* key, std::int32_t def) { return ToInt(text(key), def); };
    auto file = [&](const char* key) {
        std::string v = text(key);
        return v.rfind("??", 0) == 0 ? std::string("None") : v;
    };
    std::int32_t animType = num("AnimType", 0);
    d.framesPerSecond = num("FramesPerSecond", 0);
    d.picFileFrom = file("PicureFileFrom");
    d.picFileTo = file("PicureFileTo");
    d.framesCount = num("FramesCount", 10);
    d.squareCountX = num("SquareCountX", 20);
    d.squareCountY = num("SquareCountY", 20);
    d.topToBottom = num("TopToBottom", 1) != 0;
    std::int32_t rewind = num("Rewind", 0);
    std::int32_t making = num("FramesMakingType", 1);
    d.fastAndMuchMemory = num("FastAndMuchMemory", 1) != 0;
    d.frameTopNum = num("FrameTopNum", 0);
    d.frameBottomNum = num("FrameBottomNum", 1);
    d.frameFirstNum = num("FrameFirstNum", 0);
    if (d.frameFirstNum > d.frameBottomNum || d.frameFirstNum < d.frameTopNum)
        d.frameFirstNum = d.frameTopNum;

    // Values nothing can be shown from: the description counts as missing.
    std::int64_t range = std::int64_t(d.frameBottomNum) - d.frameTopNum + 1;
    bool bad = animType < 0 || animType > 255 || rewind < 0 || rewind > 2 || making < 0 || making > 255 ||
               range < 1 || range > kMaxFrames || d.squareCountX < 0 || d.squareCountY < 0 ||
               d.squareCountX > 1000 || d.squareCountY > 1000 || (animType != 0 && d.framesPerSecond <= 0) ||
               (animType == 2 && d.framesCount <= 0);
    if (bad) return AnimDescription{};
    d.animType = std::uint8_t(animType);
    d.rewind = std::uint8_t(rewind);
    d.makingType = std::uint8_t(making);
    d.fromFile = true;
    return d;
}

PicturePathParts SplitPicturePath(const std::string& path) {
    PicturePathParts p;
    std::size_t slash = path.find_last_of("\\/");
    p.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    p.stem = dot == std::string::npos ? file : file.substr(0, dot);
    p.ext = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    p.name = p.stem;
    while (!p.name.empty() && std::isdigit(static_cast<unsigned char>(p.name.back())))
        p.name.pop_back();
    return p;
}

std::int32_t NextShowingIndex(ShowingState& s, std::uint8_t rewind) {
    // An index outside the range (a one-frame range turned round) ends showing.
    if (s.current < 0 || s.current >= s.count) return -1;
    std::int32_t step;
    if (s.forward) {
        if (s.current >= s.count - 1) {
            if (rewind == 0) return s.current = -1, s.count - 1;
            if (rewind == 1) return s.current = 0, s.count - 1;
            s.forward = false;
            step = -1;
        } else {
            step = 1;
        }
    } else {
        if (s.current <= 0) {
            if (rewind == 0) return s.current = -1, 0;
            if (rewind == 1) return s.current = s.count - 1, 0;
            s.forward = true;
            step = 1;
        } else {
            step = -1;
        }
    }
    std::int32_t r = s.current;
    s.current += step;
    return r;
}

std::int32_t NextMakingIndex(std::vector<bool>& made, std::int32_t first, bool& forward,
                             std::uint8_t rewind) {
    const std::int32_t last = std::int32_t(made.size()) - 1;
    if (std::all_of(made.begin(), made.end(), [](bool b) { return b; })) return -1;
    std::int32_t n = first;
    // Every turn visits indexes not seen before, so 2 * size steps always suffice.
    for (std::size_t guard = 0; guard <= 2 * made.size() + 2; ++guard) {
        if (n < 0 || n > last) return -1;
        if (!made[std::size_t(n)]) {
            made[std::size_t(n)] = true;
            return n;
        }
        if (forward) {
            if (n < last)
                ++n;
            else if (rewind == 0)
                return -1;
            else if (rewind == 1)
                n = 0;
            else
                forward = false, n = first - 1;
        } else {
            if (n > 0)
                --n;
            else if (rewind == 0)
                return -1;
            else if (rewind == 1)
                n = last;
            else
                forward = true, n = first + 1;
        }
    }
    return -1;
}

} // namespace zul::anim

using zul::pic::Bitmap;
using zul::pic::Rect;
using zul::pic::TPicture;

void MakeSquaresGrid(std::vector<Rect>& squares, std::vector<std::int32_t>* list, std::int32_t width,
                     std::int32_t height, std::int32_t across, std::int32_t down) {
    squares.clear();
    if (list) list->clear();
    if (across <= 0 || down <= 0) return;
    for (std::int32_t i = 0; i < across; ++i) {
        std::int32_t x0 = std::int32_t(std::int64_t(i) * width / across);
        std::int32_t x1 = std::int32_t(std::int64_t(i + 1) * width / across);
        for (std::int32_t j = 0; j < down; ++j) {
            std::int32_t y0 = std::int32_t(std::int64_t(j) * height / down);
            std::int32_t y1 = std::int32_t(std::int64_t(j + 1) * height / down);
            squares.push_back(Rect{x0, y0, x1, y1});
            if (list) list->push_back(std::int32_t(squares.size()) - 1);
        }
    }
}

EffSquareDisAppPARAM::EffSquareDisAppPARAM(std::int32_t across_, std::int32_t down_, std::int32_t steps_,
                                           std::int32_t width, std::int32_t height)
    : across(across_ ? across_ : 20), down(down_ ? down_ : 20), steps(steps_) {
    MakeSquaresGrid(squares, &toSwitch, width, height, across, down);
    switched.reserve(squares.size());
}

void DrawSquareDissolveStep(Bitmap& from, Bitmap& to, std::int32_t step, EffSquareDisAppPARAM& rec,
                            Bitmap& out, const std::function<int(int)>& randomIndex) {
    from.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    to.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    const bool firstHalf = std::int64_t(step) * 2 <= rec.steps;
    Bitmap result(to.Width(), to.Height());
    const Bitmap& base = firstHalf ? from : to;
    zul::pic::CopyRect(base, 0, 0, base.Width(), base.Height(), result, 0, 0);
    if (step < rec.steps - 1 && rec.steps > 0) {
        std::int64_t n = std::int64_t(rec.across) * rec.down / rec.steps;
        for (std::int64_t k = 0; k < n && !rec.toSwitch.empty(); ++k) {
            int i = randomIndex(int(rec.toSwitch.size()));
            if (i < 0 || i >= int(rec.toSwitch.size())) i = 0;
            rec.switched.push_back(rec.toSwitch[std::size_t(i)]);
            rec.toSwitch.erase(rec.toSwitch.begin() + i);
        }
        const auto& which = firstHalf ? rec.switched : rec.toSwitch;
        const Bitmap& src = firstHalf ? to : from;
        for (std::int32_t s : which) {
            const Rect& r = rec.squares[std::size_t(s)];
            zul::pic::CopyRect(src, r.left, r.top, r.Width(), r.Height(), result, r.left, r.top);
        }
    }
    out = std::move(result);
}

// ---- TIPicture ----

TIPicture::TIPicture() = default;

TIPicture::~TIPicture() {
    (void)InitFramesMaking(false);
}

std::int32_t TIPicture::GetFrameDelay() const {
    return desc_.framesPerSecond > 0 ? 1000 / desc_.framesPerSecond : 0;
}

void TIPicture::UserProcessPicture(const TPicture& source, TPicture& dest, std::int32_t) {
    if (source.HasGraphic()) dest.SetBitmap(source.Pixels());
}

void TIPicture::ReadPictureAnimFrom(const std::string& file, TPicture& dest, std::int32_t*) {
    if (file != "None") (void)dest.LoadFromFile(parts_.folder + file);
}

void TIPicture::ReadPictureAnimTo(const std::string& file, TPicture& dest, std::int32_t*) {
    if (file != "None") (void)dest.LoadFromFile(parts_.folder + file);
}

void TIPicture::ReadPicParams(const std::string& path) {
    path_ = path;
    parts_ = zul::anim::SplitPicturePath(path);
    iniPath_ = parts_.folder + parts_.name + ".ini";
    IniImage ini;
    bool have = ini.LoadFromFile(iniPath_);
    desc_ = zul::anim::ReadAnimDescription(have ? &ini : nullptr);
}

void TIPicture::LoadFromFile(const std::string& path) {
    ReadPicParams(path);
    PreparePicShowing(false);
}

bool TIPicture::InitFramesMaking(bool keep) {
    if (maker_) {
        if (maker_->MakingType() == 2) {
            keep = false;
        } else {
            maker_->RequestStop();
        }
        maker_->Join();
        maker_.reset();
    }
    done_ = true;
    frameCount_ = desc_.frameBottomNum - desc_.frameTopNum + 1;
    if (!keep) loaded_.clear();
    loaded_.resize(std::size_t(frameCount_));
    shownOwned_.clear();
    shownOwned_.resize(std::size_t(frameCount_));
    shown_ = std::make_unique<std::atomic<TPicture*>[]>(std::size_t(frameCount_));
    for (std::int32_t i = 0; i < frameCount_; ++i)
        shown_[std::size_t(i)].store(nullptr);
    return keep;
}

void TIPicture::PreparePicShowing(bool keepLoadedFrames) {
    bool keep = InitFramesMaking(keepLoadedFrames);
    maker_ = std::make_unique<TIAnimFrameMakingThread>(this, keep);
}

void TIPicture::InitShowing() {
    showing_.forward = desc_.topToBottom;
    showing_.current = desc_.frameFirstNum - desc_.frameTopNum;
    showing_.count = desc_.frameBottomNum - desc_.frameTopNum + 1;
    // A still picture shows its file once, however many frames its range holds.
    if (desc_.animType == 0) showing_.count = 1, showing_.current = 0;
}

std::int32_t TIPicture::GetShowingNextFrameNum() {
    return zul::anim::NextShowingIndex(showing_, desc_.rewind);
}

TPicture* TIPicture::GetNextFramePic() {
    std::int32_t i = GetShowingNextFrameNum();
    if (i < 0 || i >= frameCount_) return nullptr;
    for (;;) {
        if (TPicture* p = shown_[std::size_t(i)].load(std::memory_order_acquire)) return p;
        if (!maker_) return nullptr;
        if (maker_->MakingType() == 2) {
            if (done_) return nullptr;
            (void)maker_->MakeNextFrame();
            continue;
        }
        if (done_) {
            // The maker finished without this frame (Rewind 0 before the first).
            if (!shown_[std::size_t(i)].load(std::memory_order_acquire)) return nullptr;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// ---- frame maker ----

TIAnimFrameMakingThread::TIAnimFrameMakingThread(TIPicture* picture, bool keep)
    : picture_(picture), parts_(picture->parts_), desc_(picture->desc_), keep_(keep),
      forward_(desc_.topToBottom) {
    // A still picture makes its one frame (the file itself).
    std::int32_t count = desc_.animType == 0 ? 1 : picture->frameCount_;
    made_.assign(std::size_t(std::max(count, 0)), false);
    picture_->done_ = false;
    if (desc_.makingType == 0 || desc_.animType == 0) {
        desc_.makingType = 0;
        FramesMakerFunction();
    } else if (desc_.makingType != 2) {
        worker_ = std::thread([this] {
            try {
                FramesMakerFunction();
            } catch (...) {
                picture_->done_ = true;
            }
        });
    }
}

TIAnimFrameMakingThread::~TIAnimFrameMakingThread() {
    Join();
}

void TIAnimFrameMakingThread::Join() {
    terminated_ = true;
    if (worker_.joinable()) worker_.join();
}

void TIAnimFrameMakingThread::FramesMakerFunction() {
    if (terminated_) return;
    while (MakeNextFrame()) {
        if (stop_ && keep_) {
            picture_->done_ = true;
            return;
        }
        // A stopped maker that keeps nothing would otherwise make every frame
        // before its picture could go; frames not made are simply not shown.
        if (stop_) {
            picture_->done_ = true;
            return;
        }
    }
}

bool TIAnimFrameMakingThread::MakeNextFrame() {
    std::int32_t n = GetNextMakingFrameNum();
    if (n < 0) {
        picture_->done_ = true;
        return false;
    }
    FrameMakerFunction(n);
    return true;
}

std::int32_t TIAnimFrameMakingThread::GetNextMakingFrameNum() {
    std::int32_t first = desc_.animType == 0 ? 0 : desc_.frameFirstNum - desc_.frameTopNum;
    return zul::anim::NextMakingIndex(made_, first, forward_, desc_.rewind);
}

void TIAnimFrameMakingThread::FrameMakerFunction(std::int32_t index) {
    std::unique_ptr<TPicture> owned;
    TPicture* source = nullptr;
    auto& loadedSlot = picture_->loaded_[std::size_t(index)];
    if (keep_ && desc_.fastAndMuchMemory && loadedSlot) {
        source = loadedSlot.get();
    } else {
        owned = std::make_unique<TPicture>();
        ReadPicture(*owned, index);
        source = owned.get();
    }
    std::unique_ptr<TPicture> shown;
    if (desc_.animType == 0 || desc_.animType == 1 || desc_.fastAndMuchMemory) {
        shown = std::make_unique<TPicture>();
        picture_->UserProcessPicture(*source, *shown, index);
    } else {
        shown = std::move(owned); // a transition without FastAndMuchMemory shows its source
    }
    if (desc_.fastAndMuchMemory) {
        if (owned) loadedSlot = std::move(owned);
    } else {
        loadedSlot.reset();
    }
    TPicture* raw = shown.get();
    picture_->shownOwned_[std::size_t(index)] = std::move(shown);
    picture_->shown_[std::size_t(index)].store(raw, std::memory_order_release);
}

void TIAnimFrameMakingThread::ReadPicture(TPicture& dest, std::int32_t index) {
    if (desc_.animType != 0 && desc_.animType != 1 && !endsLoaded_) {
        endsLoaded_ = true;
        from_ = std::make_unique<TPicture>();
        to_ = std::make_unique<TPicture>();
        picture_->ReadPictureAnimFrom(desc_.picFileFrom, *from_, &desc_.framesCount);
        picture_->ReadPictureAnimTo(desc_.picFileTo, *to_, &desc_.framesCount);
        if (!desc_.fastAndMuchMemory) {
            for (auto* end : {&from_, &to_}) {
                auto processed = std::make_unique<TPicture>();
                picture_->UserProcessPicture(**end, *processed, 0);
                *end = std::move(processed);
            }
        }
    }
    switch (desc_.animType) {
    case 0:
        (void)dest.LoadFromFile(parts_.folder + parts_.stem + "." + parts_.ext);
        break;
    case 1:
        (void)dest.LoadFromFile(parts_.folder + parts_.name + std::to_string(desc_.frameTopNum + index) +
                                "." + parts_.ext);
        break;
    case 2: {
        Bitmap& a = from_->GetBitmap();
        Bitmap& b = to_->GetBitmap();
        if (!transition_)
            transition_ = std::make_unique<EffSquareDisAppPARAM>(
                desc_.squareCountX, desc_.squareCountY, desc_.framesCount, std::min(a.Width(), b.Width()),
                std::min(a.Height(), b.Height()));
        Bitmap out;
        DrawSquareDissolveStep(a, b, index, *transition_, out,
                               picture_->randomIndex ? picture_->randomIndex
                                                     : std::function<int(int)>(GetRandomIndex));
        dest.SetBitmap(std::move(out));
        break;
    }
    default:
        break;
    }
}
