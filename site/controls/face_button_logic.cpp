#include "site/controls/face_button_logic.h"

#include "site/site_messages.h"

namespace zul::site {

namespace {

using A = FaceButtonAction;

bool Checked(int s) {
    return s >= 4 && s <= 6;
}

} // namespace

FaceButtonActions FaceButtonStates::MouseMove(bool inside) {
    const int base = state_ >= 4 ? 4 : 0;
    switch (state_ - base) {
    case 0: // on
        if (inside) return {};
        state_ = image_ = static_cast<std::uint8_t>(base + 1);
        return {{A::kSend, kListOff}, {A::kShow}, {A::kRelease}};
    case 1: // off
        if (!inside) return {};
        state_ = static_cast<std::uint8_t>(base);
        if (flags_.useOnImage) image_ = static_cast<std::uint8_t>(base);
        return {{A::kSend, kListOn}, {A::kShow}, {A::kCapture}};
    case 2: // pressed inside
        if (inside) return {};
        state_ = image_ = static_cast<std::uint8_t>(base + 3);
        return {{A::kSend, kListOff}, {A::kShow}};
    default: // pressed outside
        if (!inside) return {};
        state_ = static_cast<std::uint8_t>(base + 2);
        if (flags_.useClickImage) image_ = static_cast<std::uint8_t>(base + 2);
        return {{A::kSend, kListClick}, {A::kShow}};
    }
}

FaceButtonActions FaceButtonStates::ButtonDown(bool inside) {
    if (!inside) return {};
    FaceButtonActions out;
    if (flags_.sendOnTimer) out.push_back({A::kStartTimer});
    if (state_ == 0 || state_ == 4) {
        state_ = static_cast<std::uint8_t>(state_ + 2);
        if (flags_.useClickImage) image_ = state_;
        out.push_back({A::kSend, kListClick});
        out.push_back({A::kShow});
    }
    return out;
}

FaceButtonActions FaceButtonStates::ButtonUp() {
    FaceButtonActions out{{A::kStopTimer}};
    auto on = [&](std::uint8_t to) {
        state_ = to;
        image_ = flags_.useOnImage ? to : static_cast<std::uint8_t>(to + 1);
        out.push_back({A::kSend, kListOn});
        out.push_back({A::kShow});
        out.push_back({A::kPost, kListClicked});
    };
    auto off = [&](std::uint8_t to) {
        state_ = image_ = to;
        out.push_back({A::kSend, kListOff});
        out.push_back({A::kShow});
        out.push_back({A::kRelease});
    };
    switch (state_) {
    case 2:
        if (flags_.checkButton) {
            on(4);
            out.push_back({A::kPost, kListChecked});
        } else {
            on(0);
            out.push_back({A::kFollowLink});
        }
        break;
    case 3:
        off(1);
        break;
    case 6:
        if (flags_.checkButton) {
            on(0);
            out.push_back({A::kPost, kListUnchecked});
        } else {
            on(4);
        }
        break;
    case 7:
        off(5);
        break;
    default:
        break;
    }
    return out;
}

FaceButtonActions FaceButtonStates::CaptureChanged() {
    if (state_ == 1 || state_ == 5) return {};
    state_ = image_ = 1;
    return {{A::kSend, kListOff}, {A::kShow}};
}

FaceButtonActions FaceButtonStates::SetState(int message) {
    const bool checked = Checked(state_);
    auto map = [](std::uint8_t& s, int from, int to) {
        if (s >= from && s <= from + 2) s = static_cast<std::uint8_t>(s - from + to);
    };
    switch (message) {
    case SM_FBUTTON_SETSTATECHECKED:
        if (!flags_.checkButton) return {};
        map(state_, 0, 4);
        map(image_, 0, 4);
        break;
    case SM_FBUTTON_SETSTATEUNCHECKED:
        if (!flags_.checkButton) return {};
        map(state_, 4, 0);
        map(image_, 4, 0);
        break;
    case SM_FBUTTON_SETSTATEON:
        state_ = image_ = checked ? 4 : 0;
        break;
    case SM_FBUTTON_SETSTATEOFF:
        state_ = image_ = checked ? 5 : 1;
        break;
    case SM_FBUTTON_SETSTATECLICK:
        state_ = image_ = checked ? 6 : 2;
        break;
    default:
        return {};
    }
    return {{A::kShow}};
}

int FaceButtonPictureFor(int imageState, const std::array<bool, 6>& have) {
    auto pick = [&](FaceButtonPicture first, FaceButtonPicture second) {
        if (have[first]) return static_cast<int>(first);
        return have[second] ? static_cast<int>(second) : -1;
    };
    switch (imageState) {
    case 0:
        return pick(kPicOn, kPicOff);
    case 1:
    case 3:
        return pick(kPicOff, kPicOn);
    case 2:
        return have[kPicClick] ? kPicClick : -1;
    case 4:
        return pick(kPicOnChecked, kPicOffChecked);
    case 5:
    case 7:
        return pick(kPicOffChecked, kPicOnChecked);
    case 6:
        return have[kPicClickChecked] ? kPicClickChecked : -1;
    default:
        return -1;
    }
}

} // namespace zul::site
