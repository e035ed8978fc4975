// The small control kinds of a site page, as windows over their records
// (simple_kinds.h):
//   kind 2  _ImagesList        one picture of a numbered series, stepped by site messages
//   kind 3  _Animation         an AVI film played in the control through the media control interface
//   kind 7  _CheckBox          a two-picture check box
//   kind 8  _Slider            a placeholder that keeps its record and draws nothing
//   kind 9  _TrackBar          a track bar painted from skin pictures
//   kind 19 _SSfxLabelControl  an invisible opener and closer of pages
#pragma once

#include <winsock2.h> // before windows.h, which the track bar's header needs after it

#include "core/util/trackbar_win.h"
#include "platform/vcl/media_player_win.h"
#include "site/controls/simple_kinds.h"
#include "site/controls/control_module_win.h"
#include "site/site_control_win.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

// Runs f on this thread once the message handlers running now have returned
// (a handler may not delete its own control or page).
void RunAfterHandlers(std::function<void()> f);

class TSImagesList : public TIControl {
  public:
    TSImagesList(TISitePage* page, TIStringParams& params);
    void InitPublishedFields() override;
    void ProcessSiteMessage() override;
    void EditCustomParams() override;
    void ReadParamsFromString();

    [[nodiscard]] vcl::TImage& Face() { return face_; }
    [[nodiscard]] const std::string& CurrentFile() const { return currentFile_; }

    std::string fPath, fExtention, fLName;
    std::int32_t fimageNum = 0;

  protected:
    void CreateWnd() override;

  private:
    // Shows picture n of the series when its file exists; false otherwise.
    bool ShowNumber(std::int32_t n);
    vcl::TImage face_;
    std::string currentFile_;
    zul::site::TIArraySiteMsgs changed_;
};

class TSAnimation : public TIControl {
  public:
    TSAnimation(TISitePage* page, TIStringParams& params);
    ~TSAnimation() override;
    void InitPublishedFields() override;
    void ProcessSiteMessage() override;
    void EditCustomParams() override;
    void ReadParamsFromString();

    [[nodiscard]] vcl::TMediaPlayer& Player() { return player_; }
    [[nodiscard]] const std::string& ClipFile() const { return clipFile_; }
    [[nodiscard]] bool AutoOpenPlay() const { return autoOpenPlay_; }
    [[nodiscard]] int Loops() const { return loops_; }

    std::string fPath, fExtention, fFileName;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void RefreshPublished();
    void OnPlayerNotify(WPARAM flags);
    void Open();
    void Finish();
    vcl::TMediaPlayer player_;
    std::string clipFile_ = "None";
    bool autoOpenPlay_ = false;
    bool playPending_ = false;
    int loops_ = 0;
    std::array<zul::site::TIArraySiteMsgs, zul::site::kinds::kAnimationLists> lists_;
};

class TSCheckBox : public TIControl {
  public:
    TSCheckBox(TISitePage* page, TIStringParams& params);
    void InitPublishedFields() override;
    void ProcessSiteMessage() override;
    void ShowImage() override;
    void EditCustomParams() override;
    void ReadParamsFromString();

    [[nodiscard]] vcl::TImage& Face() { return face_; }

    std::string fPathCheckedImg, fExtentionCheckedImg, fFileNameCheckedImg;
    std::string fPathUnCheckedImg, fExtentionUnCheckedImg, fFileNameUnCheckedImg;
    std::int32_t fCheckBoxState = 0;

  private:
    vcl::TImage face_;
    zul::pic::TPicture checked_, unchecked_;
    zul::site::TIArraySiteMsgs stateMessages_;
};

class TSSlider : public TIControl {
  public:
    TSSlider(TISitePage* page, TIStringParams& params);
    void InitPublishedFields() override;
    void ProcessSiteMessage() override;
    void EditCustomParams() override;
    void ReadParamsFromString();

    std::string fSliderFacePath, fSliderFaceName, fSliderFaceExtention;
    std::string fSlideBlockPath, fSlideBlockName, fSlideBlockExtention;
    std::int32_t fSlideBlockXPosPixel = 0, fSlideBlockYPosPixel = 0;
    std::int32_t fSlideBlockXPosPercent = 0, fSlideBlockYPosPercent = 0;

  private:
    zul::pic::TPicture face_, block_;
    vcl::TImage faceImage_, blockImage_;
    std::array<zul::site::TIArraySiteMsgs, 3> lists_;
};

class TSTrackBar : public TIControl {
  public:
    TSTrackBar(TISitePage* page, TIStringParams& params);
    void InitPublishedFields() override;
    void ProcessSiteMessage() override;
    void ShowImage() override;
    void EditCustomParams() override;
    void ReadParamsFromString();

    [[nodiscard]] TITrackBar& Bar() { return bar_; }
    [[nodiscard]] bool FromEnd() const { return fromEnd_; }

    std::int32_t fSliderPos = 0, fSliderPercentPos = 0, fSliderMax = 0;

  private:
    void OnChange();
    void RefreshPublished();
    // The thumb's rectangle and the channel's (upright also for a vertical bar).
    [[nodiscard]] RECT ThumbRect();
    [[nodiscard]] RECT ChannelRect();
    TITrackBar bar_;
    zul::pic::TPicture face_, channel_, thumb_;
    bool autoSelect_ = false, fromEnd_ = false;
    bool reading_ = false;
    zul::site::TIArraySiteMsgs valueMessages_;
};

class TSSfxLabelCtrl : public TIControl {
  public:
    TSSfxLabelCtrl(TISitePage* page, TIStringParams& params);
    void ProcessSiteMessage() override;
    [[nodiscard]] const std::array<std::int32_t, 3>& Numbers() const { return numbers_; }

  private:
    std::array<std::int32_t, 3> numbers_{-1, -1, -1};
};
