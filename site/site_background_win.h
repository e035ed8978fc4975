// A page's background: a picture or an AVI film of its own behind its
// controls, and the picture that stands for the desktop behind the page, with
// which control pictures are composed (appear effects: 0 none, 1 white
// see-through, 2 averaged, 3 by a mask picture).
//
// Pages that use the real desktop share one snapshot of the screen; it is
// taken when the first page needs it and kept current while a page is dragged,
// and FreeDesktopSnapshot makes the next page that needs it take a new one.
#pragma once

#include "core/util/anim_picture.h"
#include "core/util/image_win.h"
#include "core/util/ipath.h"
#include "platform/picture/picture.h"
#include "platform/vcl/media_player_win.h"
#include "site/site_records.h"

#include <memory>
#include <string>

class TIPagesIniMemoInterface;
template <class Storage> class TSitePage;
using TISitePage = TSitePage<TIPagesIniMemoInterface>;

// The page's animated background picture: its frames are composed with the
// desktop behind the page, and an animation may start or end at the desktop
// itself (the picture name "DESKTOP").
class TISitePicture : public TIPicture {
  public:
    TISitePicture(TISitePage* page, std::int32_t x, std::int32_t y);
    void UserProcessPicture(const zul::pic::TPicture& source, zul::pic::TPicture& dest,
                            std::int32_t index) override;
    void ReadPictureAnimFrom(const std::string& file, zul::pic::TPicture& dest, std::int32_t* steps) override;
    void ReadPictureAnimTo(const std::string& file, zul::pic::TPicture& dest, std::int32_t* steps) override;

    TISitePage* page;
    std::int32_t x, y;
    std::int32_t width = -1, height = -1; // -1: each frame's own size
};

class TISiteBackgroundImage {
  public:
    explicit TISiteBackgroundImage(TISitePage* page);
    ~TISiteBackgroundImage();
    TISiteBackgroundImage(const TISiteBackgroundImage&) = delete;
    TISiteBackgroundImage& operator=(const TISiteBackgroundImage&) = delete;

    // Fields 17 to 20 of the Caption record, and the pictures they need
    // (unpacked from the site's packed store; the default desktop background).
    void ReadBackground(const zul::site::CaptionRecord& record);
    // The same four fields into a record being written (the desktop picture
    // file always as "None").
    void WriteBackground(zul::site::CaptionRecord& record) const;
    void DefaultBackground();

    // Rebuilds what lies behind the controls (film or picture), then has every
    // control show its picture again. Does nothing while any page rebuilds.
    void RefreshImage(bool reload);
    // The control picture source composed with what lies behind it at page
    // point (x, y); w, h of -1 take the source's size.
    zul::pic::TPicture& MakeEffected(const zul::pic::TPicture& source, std::int32_t x, std::int32_t y,
                                     zul::pic::TPicture& out, std::int32_t w = -1, std::int32_t h = -1);
    // Loads, borrows (the shared snapshot) or takes the desktop picture.
    zul::pic::TPicture* ReadDesktopPicture();
    void DeleteDesktopPicture();
    [[nodiscard]] zul::pic::TPicture* DesktopPicture() const { return desktopPicture_; }
    [[nodiscard]] bool BorrowsSnapshot() const;
    // Whether the background needs the real desktop: an appear effect, and no
    // desktop picture file of its own.
    [[nodiscard]] bool NeedDesktopSnapshot() const;

    [[nodiscard]] vcl::TMediaPlayer* FilmPlayer() const { return film_.get(); }
    [[nodiscard]] TIImage* Image() const { return image_.get(); }
    [[nodiscard]] TISitePicture& SitePicture() { return *sitePicture_; }

    bool hasOwnBackground = false;
    ipath backgroundFile{"None"};
    std::uint8_t appearEffect = 0;
    ipath desktopPictureFile{"None"};

  private:
    TISitePage* page_;
    std::unique_ptr<vcl::TMediaPlayer> film_;
    std::unique_ptr<TIImage> image_;
    std::unique_ptr<zul::pic::TPicture> mask_;
    std::unique_ptr<TISitePicture> sitePicture_;
    zul::pic::TPicture* desktopPicture_ = nullptr; // owned unless it is the shared snapshot
    std::unique_ptr<zul::pic::TPicture> ownDesktopPicture_;
};

// Every open page forgets the shared snapshot, and it goes.
void FreeDesktopSnapshot();
// Set while a page hides itself so that a new snapshot does not show it: the
// pages then leave their clean-up on the application's deactivation alone.
extern bool DesktopSnapshotFlag;
// Before a dragged page takes its new place (screen rectangles): the parts of
// the new place it did not cover show the desktop still; they are copied into
// the main page's snapshot.
void UpdateDesktopSnapshot(const RECT& oldRect, const RECT& newRect);
// The site's default desktop background drawn at the page's Caption size.
void DrawBackgroundPicture(TISitePage* page, const zul::pic::TPicture* picture, zul::pic::Bitmap& out);
// The file that holds the default desktop background drawn for a page.
inline constexpr const char* kTmpDefBackDsk = "#\\TmpDefBackDsk.bmp";
