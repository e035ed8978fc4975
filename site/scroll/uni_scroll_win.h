// TUniScroll: a scroll bar drawn entirely from pictures. Five parts (two
// arrows, two track parts, the thumb) each have a list of picture frames,
// loaded from files, from a picture collection or kept in a shared picture
// group; the window takes the shape of its pictures (a window region), the
// parts are child images and the thumb a window of its own, so a thumb move
// only moves that window. The logic lives in UniScrollModel; this class loads
// pictures, builds regions, moves windows and posts the owner's messages
// (WM_UNISCROLL_HNOTIFY/VNOTIFY).
//
// A part picture that cannot be loaded ends that part's frames like a missing
// one: nothing a picture holds can throw out of a window procedure.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/shared_windows_win.h"
#include "core/util/handle_win.h"
#include "core/util/pic_groups.h"
#include "platform/picture/picture.h"
#include "site/scroll/flat_picture.h"
#include "site/scroll/uni_scroll_model.h"

// The site control that owns a covered view (the site framework's control
// base); the scroll bar only passes it on.
class TIControl;

class TUniScroll : public vcl::TCustomControl {
  public:
    using TRect = zul::pic::Rect;
    // Picture path form: pictures are files named from the path prefix.
    TUniScroll(vcl::TWinControl* owner, const TRect& bounds, std::uint8_t kind, const std::string& picPath,
               bool pathed);
    // Collection form: items of a picture collection named from the prefix.
    TUniScroll(vcl::TWinControl* owner, const TRect& bounds, std::uint8_t kind, const std::string& itemPrefix,
               const std::string& collectionFile, bool pathed);
    // The group forms keep every frame in the shared picture group groupName.
    TUniScroll(vcl::TWinControl* owner, const TRect& bounds, const std::string& groupName, std::uint8_t kind,
               const std::string& picPath, bool pathed);
    TUniScroll(vcl::TWinControl* owner, const TRect& bounds, const std::string& groupName, std::uint8_t kind,
               const std::string& itemPrefix, const std::string& collectionFile, bool pathed);
    ~TUniScroll() override;

    void SetStyle(int style);
    [[nodiscard]] int GetStyle() const { return model_.GetStyle(); }
    void SetPictureSource(const std::string& itemPrefix, const std::string& collectionFile, bool loadPath);
    void LoadPictures();
    void SetOwnerControl(TIControl* control) { FOwnerControl = control; }
    [[nodiscard]] TIControl* OwnerControl() const { return FOwnerControl; }

    void SetRange(int min, int max) { model_.SetRange(min, max); }
    void GetRange(int& min, int& max) const { model_.GetRange(min, max); }
    void SetLineStep(int step) { model_.SetLineStep(step); }
    void SetPageStep(int step) { model_.SetPageStep(step); }
    [[nodiscard]] int GetPosition() const { return model_.GetPosition(); }
    void SetPosition(int position) { (void)model_.SetPosition(position); }
    void SetNotifyWindow(HWND window) { FNotifyWnd = window; }
    // Leaves the thumb out (the track shows under it) or shows it again.
    void SetThumbHidden(bool hidden);
    [[nodiscard]] bool ThumbHidden() const { return thumbHidden_; }
    [[nodiscard]] HWND NotifyWindow() const { return FNotifyWnd; }
    int ShiftPosition(int delta) { return model_.ShiftPosition(delta); }
    void LineUp() { model_.LineUp(); }
    void LineDown() { model_.LineDown(); }
    void PageUp() { model_.PageUp(); }
    void PageDown() { model_.PageDown(); }
    void MoveThumbTo(int position) { model_.MoveThumbTo(position); }
    void NotifyChangeFinished() { model_.NotifyChangeFinished(); }

    // Gives the part images their current frames (and dynamic pictures).
    void UpdatePartPictures(bool setFrames);
    // The largest cross size among the first frames of the five parts.
    [[nodiscard]] int Thickness() const;

    // Pixels of this colour are see-through: they are cut out of the window's
    // shape and let what lies under the bar show in a composed picture.
    static constexpr std::uint32_t FTransparentColor = 0xFFFFFF;
    // Set by a cover (the scroll bar's parent): the window of the view it
    // covers, whose backdrop the composed pictures lie over.
    std::function<HWND()> coveredView;
    // Lays a part picture over the backdrop of the covered view `view` at
    // `inView` (the view's client coordinates, which are the cover's), pixels
    // of the key colour left out, into `out`; leaves `out` empty for a view it
    // does not serve. Set by whoever keeps the views' backdrops (the playlist
    // control, for the playlist pane's views); while unset, composed pictures
    // stay empty.
    using TransferEffPic = void (*)(TIControl* control, const zul::pic::TPicture& part,
                                    zul::pic::TPicture& out, std::uint32_t key, HWND view,
                                    const zul::pic::Rect& inView);
    static TransferEffPic transferEffPic;
    // Opens the path tracer on the points to fill (a pathed scroll bar without
    // a path file): the path tracer dialog unless replaced; set to nothing, the
    // scroll bar stays straight.
    static std::function<void(TUniScroll& owner, zul::scroll::PathPoints& points)>& PathTracer();

    // For tests and the cover.
    [[nodiscard]] const zul::scroll::UniScrollModel& Model() const { return model_; }
    [[nodiscard]] int FrameCount(int part) const;
    [[nodiscard]] HRGN PartRegion(int part) const { return partRgn_[static_cast<std::size_t>(part)].get(); }
    [[nodiscard]] TThumb& Thumb() { return thumb_; }
    [[nodiscard]] TScrollImage& PartImage(int part) { return *images_[static_cast<std::size_t>(part)]; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void InitDefaults(const TRect& bounds);
    LRESULT WMCreate(UINT msg, WPARAM wParam, LPARAM lParam);
    void WMLButtonDown(LPARAM lParam);
    void WMLButtonUp();
    void WMTimer(WPARAM id);
    void WMWindowPosChanged(const WINDOWPOS& wp);
    void OnThumbMove(LPARAM lParam);
    void OnThumbPress(LPARAM lParam);
    void OnThumbRelease();
    [[nodiscard]] zul::pic::Point ScreenToClientPoint(LPARAM lParam) const;

    void CreateParts();
    void SyncFrameSizes();
    void LoadThumbPath(bool fromFile);
    void TileTrackPictures();
    void MakePartRegions();
    void MakeTrackRegions();
    [[nodiscard]] UniqueRegion MakePartRegion(int part, const TRect& at, bool plain);
    void UpdateWindowRegion(bool fast);
    void Relayout();
    void PlaceImage(int part);
    void PlaceTrackImages();
    void ShowFrame(int part);
    void ShowLastTrackSlice();
    // The picture a part shows for `picture` at `inParent` (its rectangle in
    // the parent's coordinates): with DynPicture, an owner control and a
    // parent window, a new picture that the cover's view composes (empty when
    // nothing composes it); otherwise null, and the part shows its own.
    [[nodiscard]] std::unique_ptr<zul::pic::TPicture> MakeDynamicPicture(const zul::pic::TPicture& picture,
                                                                         const TRect& inParent) const;
    [[nodiscard]] bool ComposesPictures() const;
    void OnModelMoved(const zul::scroll::PositionChange& change);
    void Notify(int event, int value);
    void Glide(int target);
    void ClearFrames();
    void AddFrame(int part, std::unique_ptr<zul::pic::TPicture> picture);
    [[nodiscard]] bool FrameBitmap(int part, int i, zul::pic::Bitmap& out) const;
    void ReplaceTrackFrame(int part, int i, const zul::pic::Bitmap& frame);
    [[nodiscard]] std::string ProgramBase() const;

    zul::scroll::UniScrollModel model_;
    TIControl* FOwnerControl = nullptr;
    bool FFirstShow = false;
    bool thumbHidden_ = false;
    std::string FPicBase;
    std::string FCollectionFile;
    bool FFromCollection = false;
    bool FGroupMode = false;
    std::string FGroupName;
    bool FTimerOn = false;
    bool FSkipNextResize = false;
    HWND FNotifyWnd = nullptr;
    // Shared with a running glide: false once the scroll bar is being destroyed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Plain frames: arrows and thumb as pictures, tracks as strips.
    std::array<std::vector<std::unique_ptr<zul::pic::TPicture>>, 3> plain_; // first arrow, last arrow, thumb
    zul::scroll::TFlatPicture firstTrackStrip_;
    zul::scroll::TFlatPicture lastTrackStrip_;
    // Group frames, one list a part; the fallback thumb stands twice in its list.
    std::array<std::vector<std::shared_ptr<TIPictureLG>>, zul::scroll::kPartCount> group_;

    std::array<UniqueRegion, zul::scroll::kPartCount> partRgn_;
    UniqueRegion tracksRgn_;
    // Copies of the shapes last given to the window and to the thumb's window.
    UniqueRegion appliedShape_;
    UniqueRegion thumbShape_;
    std::array<std::unique_ptr<TScrollImage>, 4> images_; // first arrow, last arrow, first track, last track
    TThumb thumb_;
};
