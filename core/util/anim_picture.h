// Animated pictures. A picture file may have a description beside it (section
// "AnimDesciption" of <folder><name>.ini, name without trailing digits, so
// Flag07.bmp reads Flag.ini) saying how its frames are made: the file itself,
// a numbered series of files, or a square-dissolve transition between two
// pictures; how fast they are shown, in which order, and whether the series
// repeats. TIPicture reads the description, has a frame maker fill the frame
// slots (at once, on a worker thread, or on demand) and hands out the next
// frame to show.
//
// A description whose values cannot be shown (an animation without frames per
// second, a range without frames, a Rewind other than 0, 1 or 2, a negative
// square count, a transition without steps) is treated as missing: the
// picture is shown still.
//
// Who owns what: a TIPicture belongs to the thread that shows it; its frame
// maker's thread (making type 1) touches the loaded frames and its own state
// only while it runs (the picture joins it before it prepares again or goes),
// and hands each made frame over through the shown slots, atomic pointers;
// the done and stop flags are atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/util/ini_image.h"
#include "platform/picture/picture.h"

namespace zul::anim {

struct AnimDescription {
    std::uint8_t animType = 0; // 0 still, 1 numbered files, 2 square dissolve
    std::int32_t framesPerSecond = 0;
    std::string picFileFrom = "None", picFileTo = "None";
    std::int32_t framesCount = 0;
    std::int32_t squareCountX = 20, squareCountY = 20;
    bool topToBottom = true;
    std::uint8_t rewind = 0;     // 0 stop, 1 wrap round, 2 reverse
    std::uint8_t makingType = 0; // 0 at once, 1 worker thread, 2 on demand
    bool fastAndMuchMemory = true;
    std::int32_t frameTopNum = 0, frameBottomNum = 0, frameFirstNum = 0;
    bool fromFile = false; // read from an existing, valid description
};

// Reads the description from ini (null: no description file) with the
// defaults of each case, then checks it.
[[nodiscard]] AnimDescription ReadAnimDescription(const IniImage* ini);
// The largest range a description may ask for.
inline constexpr std::int32_t kMaxFrames = 4096;

struct PicturePathParts {
    std::string folder; // up to and including the last backslash (or slash)
    std::string name;   // without extension and trailing decimal digits
    std::string ext;    // without the dot
    std::string stem;   // without extension, as the path spells it
};
[[nodiscard]] PicturePathParts SplitPicturePath(const std::string& path);

// Showing order: the index to show next (then advances), -1 when showing has ended.
struct ShowingState {
    bool forward = true;
    std::int32_t current = -1;
    std::int32_t count = 0;
};
[[nodiscard]] std::int32_t NextShowingIndex(ShowingState& s, std::uint8_t rewind);

// Making order: follows the showing order from the first frame; -1 when every
// frame is made or Rewind 0 leaves the rest unshown.
[[nodiscard]] std::int32_t NextMakingIndex(std::vector<bool>& made, std::int32_t firstIndex, bool& forward,
                                           std::uint8_t rewind);

} // namespace zul::anim

// The square-dissolve transition record: the grid and which squares are still
// to switch and which are switched (indexes into squares).
struct EffSquareDisAppPARAM {
    EffSquareDisAppPARAM(std::int32_t across, std::int32_t down, std::int32_t steps, std::int32_t width,
                         std::int32_t height);
    std::int32_t across, down, steps;
    std::vector<zul::pic::Rect> squares;
    std::vector<std::int32_t> toSwitch, switched;
};

// Fills squares with across x down rectangles tiling (0,0)-(width,height),
// column by column, top to bottom within a column; list (when given) gets
// every index in the same order.
void MakeSquaresGrid(std::vector<zul::pic::Rect>& squares, std::vector<std::int32_t>* list,
                     std::int32_t width, std::int32_t height, std::int32_t across, std::int32_t down);
// Renders step of the transition into out. randomIndex(n) gives 0..n-1.
void DrawSquareDissolveStep(zul::pic::Bitmap& from, zul::pic::Bitmap& to, std::int32_t step,
                            EffSquareDisAppPARAM& rec, zul::pic::Bitmap& out,
                            const std::function<int(int)>& randomIndex);

class TIAnimFrameMakingThread;

class TIPicture {
  public:
    TIPicture();
    virtual ~TIPicture();
    TIPicture(const TIPicture&) = delete;
    TIPicture& operator=(const TIPicture&) = delete;

    // Milliseconds between two frames (0 for a still picture).
    [[nodiscard]] virtual std::int32_t GetFrameDelay() const;
    virtual void UserProcessPicture(const zul::pic::TPicture& source, zul::pic::TPicture& dest,
                                    std::int32_t index);
    virtual void ReadPictureAnimFrom(const std::string& file, zul::pic::TPicture& dest, std::int32_t* steps);
    virtual void ReadPictureAnimTo(const std::string& file, zul::pic::TPicture& dest, std::int32_t* steps);

    void LoadFromFile(const std::string& path);
    void ReadPicParams(const std::string& path);
    void PreparePicShowing(bool keepLoadedFrames);
    bool InitFramesMaking(bool keep);
    void InitShowing();
    [[nodiscard]] std::int32_t GetShowingNextFrameNum();
    // The next frame to show (owned by the picture; valid until the next
    // preparation), or null when showing has ended.
    zul::pic::TPicture* GetNextFramePic();

    [[nodiscard]] const zul::anim::AnimDescription& Description() const { return desc_; }
    [[nodiscard]] std::int32_t FrameCount() const { return frameCount_; }
    [[nodiscard]] bool Done() const { return done_.load(); }
    [[nodiscard]] const std::string& Folder() const { return parts_.folder; }
    // The random index source of transitions (the program's generator by default).
    std::function<int(int)> randomIndex;

  private:
    friend class TIAnimFrameMakingThread;
    std::string path_;
    zul::anim::PicturePathParts parts_;
    std::string iniPath_;
    zul::anim::AnimDescription desc_;
    // One slot per frame index. Loaded frames are touched by the maker only
    // while it runs; shown frames are published through the atomic pointers.
    std::vector<std::unique_ptr<zul::pic::TPicture>> loaded_;
    std::vector<std::unique_ptr<zul::pic::TPicture>> shownOwned_;
    std::unique_ptr<std::atomic<zul::pic::TPicture*>[]> shown_;
    zul::anim::ShowingState showing_;
    std::int32_t frameCount_ = 0;
    std::atomic<bool> done_{true};
    std::unique_ptr<TIAnimFrameMakingThread> maker_;
};

class TIAnimFrameMakingThread {
  public:
    TIAnimFrameMakingThread(TIPicture* picture, bool keep);
    ~TIAnimFrameMakingThread();
    bool MakeNextFrame();
    void RequestStop() { stop_ = true; }
    void Join();
    [[nodiscard]] std::uint8_t MakingType() const { return desc_.makingType; }

  private:
    void FramesMakerFunction();
    [[nodiscard]] std::int32_t GetNextMakingFrameNum();
    void FrameMakerFunction(std::int32_t index);
    void ReadPicture(zul::pic::TPicture& dest, std::int32_t index);

    TIPicture* picture_;
    zul::anim::PicturePathParts parts_;
    zul::anim::AnimDescription desc_;
    bool keep_;
    bool forward_;
    std::vector<bool> made_;
    std::unique_ptr<zul::pic::TPicture> from_, to_;
    bool endsLoaded_ = false;
    std::unique_ptr<EffSquareDisAppPARAM> transition_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> terminated_{false};
    std::thread worker_;
};
