// The face button's states apart from its window: what a mouse move, a press,
// a release, a lost capture, the repeat timer and the set-state site messages
// do to the state (which decides the reactions) and the image state (which
// decides the face), which message lists go out, sent or posted, and which
// of the six pictures shows. The control carries the actions out in order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zul::site {

// States: 0 on (pointer over), 1 off, 2 pressed inside, 3 pressed outside;
// 4 to 7 the same, checked.
enum FaceButtonList : std::uint8_t {
    kListClicked,
    kListChecked,
    kListUnchecked,
    kListOn,
    kListOff,
    kListClick
};
enum FaceButtonPicture : std::uint8_t {
    kPicOn,
    kPicOff,
    kPicClick,
    kPicOnChecked,
    kPicOffChecked,
    kPicClickChecked
};

struct FaceButtonAction {
    enum Kind : std::uint8_t {
        kSend,       // send message list `list`
        kPost,       // post message list `list`
        kShow,       // show the face of the image state
        kCapture,    // capture the mouse
        kRelease,    // release the capture
        kFollowLink, // follow the control's link page
        kStartTimer, // the 150 ms repeat timer
        kStopTimer,
    } kind;
    FaceButtonList list = kListClicked;
    bool operator==(const FaceButtonAction&) const = default;
};
using FaceButtonActions = std::vector<FaceButtonAction>;

struct FaceButtonFlags {
    bool sendOnTimer = false;
    bool useOnImage = true;
    bool useClickImage = true;
    bool checkButton = false;
};

class FaceButtonStates {
  public:
    explicit FaceButtonStates(FaceButtonFlags flags = {}) : flags_(flags) {}

    [[nodiscard]] int State() const { return state_; }
    [[nodiscard]] int ImageState() const { return image_; }
    [[nodiscard]] const FaceButtonFlags& Flags() const { return flags_; }
    // After a reading of the record: off and unchecked.
    void Reset(FaceButtonFlags flags) {
        flags_ = flags;
        state_ = image_ = 1;
    }

    // inside: the pointer lies in the control's bounds.
    FaceButtonActions MouseMove(bool inside);
    FaceButtonActions ButtonDown(bool inside);
    FaceButtonActions ButtonUp();
    FaceButtonActions Timer() const { return {{FaceButtonAction::kSend, kListClicked}}; }
    FaceButtonActions CaptureChanged();

    // The set-state site messages 54 to 58 (SM_FBUTTON_SETSTATE*); the
    // mute-button rule that makes 56 act as 58 is the caller's.
    FaceButtonActions SetState(int message);

  private:
    FaceButtonFlags flags_;
    std::uint8_t state_ = 1, image_ = 1;
};

// The picture that shows for an image state, given which of the six pictures
// exist; -1 for none (the face stays as it was).
[[nodiscard]] int FaceButtonPictureFor(int imageState, const std::array<bool, 6>& have);

} // namespace zul::site
