// Links whose address is a web page or an FTP folder: the library opens,
// lists, mirrors and copies them through the internet client, against the
// web client test servers (nginx and an FTP server on loopback).
#include "net/test_servers_win.h" // first: winsock2.h before windows.h

#include "net/files_buffer_win.h"
#include "testkit/threads_win.h"
#include "playlist/library_env.h"
#include "playlist/peer_client_win.h"
#include "playlist/plist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace stdfs = std::filesystem;

namespace {

const std::string kFtp = zul::net::testing::WebClientUrl("ftp", "ftp") + "/pub/";
const std::string kWeb = zul::net::testing::WebClientUrl("http", "web") + "/site/";
using Names = std::vector<std::string>;

class UrlLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        zul::testkit::EnsureThreadRegistry();
        prog_ = folder_.str();
        stdfs::create_directories(stdfs::path(prog_) / "Lists");
        std::ofstream(stdfs::path(prog_) / "Lists" / "Net.inf", std::ios::binary)
            << "[Network Links]\r\nFtp=" << kFtp << "\r\nWeb=" << kWeb << "\r\n";
        plist::SetProgramFolder(prog_);
        saved_ = plist::Hooks();
        plist::Hooks().messageBox = [this](const std::string& text, const std::string&) {
            boxes_.push_back(text);
        };
        buffer_ = std::make_unique<TMFilesBuffer>(prog_, zul::net::CacheSettings{1000, true, true, 0});
        plist::PeerClientEnv env;
        env.ownNick = [] { return std::string("Bob"); };
        plist::InstallPeerClient(env, [this] { return buffer_.get(); });
        client_ = plist::InstalledPeerClient();
        ASSERT_NE(client_, nullptr);
    }
    void TearDown() override {
        plist::UninstallPeerClient();
        buffer_.reset();
        plist::Hooks() = saved_;
    }
    std::string Lists() const { return prog_ + "\\Lists"; }

    zul::testkit::ScratchDir folder_{"urllinks"};
    std::string prog_;
    plist::LibraryHooks saved_;
    std::unique_ptr<TMFilesBuffer> buffer_;
    plist::PeerClient* client_ = nullptr;
    std::vector<std::string> boxes_;
};

Names PathsOf(const TPList& node) {
    Names v;
    for (const TPListElem& e : node.elements)
        v.push_back(e.Path);
    return v;
}

TEST_F(UrlLinks, FtpFolderLinkListsItsEntriesAndKinds) {
    TPList root(".\\Network\\Ftp", 0, kKindUnclassified, 7);
    ASSERT_EQ(root.kind, kKindFolder);
    EXPECT_EQ(root.folderNames, Names{"sub"});
    EXPECT_EQ(root.listNames, Names{"a.mp3"}); // readme.txt is not music
    ASSERT_EQ(root.elements.size(), 2u);
    EXPECT_EQ(root.elements[0].Name, "sub");
    EXPECT_EQ(PathsOf(root), (Names{"", kFtp + "a.mp3"}));
    EXPECT_EQ(root.elements[1].ListPath, ".\\Network\\Ftp");

    // A folder below the link is listed at its own address; in the model a
    // web or FTP folder is a list of its files.
    TPList kindOnly(".\\Network\\Ftp\\sub", 0, kKindUnclassified, 2);
    EXPECT_EQ(kindOnly.kind, kKindList);
    TPList sub(".\\Network\\Ftp\\sub", 0, kKindUnclassified, 7);
    ASSERT_EQ(sub.kind, kKindList);
    EXPECT_EQ(sub.listNames, Names{"inner.mp3"});
    EXPECT_EQ(PathsOf(sub), Names{kFtp + "sub/inner.mp3"});
    EXPECT_EQ(sub.elements[0].ListPath, ".\\Network\\Ftp\\sub");

    // A URL opened directly is a network path of its own.
    TPList direct(kFtp + "sub/", 0, kKindUnclassified, 7);
    ASSERT_EQ(direct.kind, kKindList);
    EXPECT_EQ(PathsOf(direct), Names{kFtp + "sub/inner.mp3"});

    // Properties of a file entry: its location.
    TPList props(".\\Network\\Ftp\\a.mp3", 0, kKindUnclassified, 4);
    EXPECT_EQ(props.kind, kKindElement);
    EXPECT_EQ(props.Path, kFtp + "a.mp3");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(UrlLinks, FtpFolderLinkIsMirroredAndCopiedWithItsStructure) {
    TPList mirrored(".\\Network\\Ftp", 0, kKindUnclassified, 0);
    ASSERT_EQ(mirrored.kind, kKindFolder);
    EXPECT_EQ(mirrored.path, Lists() + "\\NetTemp\\Ftp");
    EXPECT_EQ(mirrored.networkPath, ".\\Network\\Ftp");
    EXPECT_EQ(mirrored.folderNames, Names{"sub"});
    TPList inner(Lists() + "\\NetTemp\\Ftp\\sub", 0, kKindUnclassified, 0);
    ASSERT_EQ(inner.kind, kKindList);
    EXPECT_EQ(PathsOf(inner), Names{kFtp + "sub/inner.mp3"});

    // A deeper path is mirrored from its own folder.
    TPList deeper(".\\Network\\Ftp\\sub", 0, kKindUnclassified, 0);
    ASSERT_EQ(deeper.kind, kKindList);
    EXPECT_EQ(deeper.path, Lists() + "\\NetTemp\\sub");
    EXPECT_EQ(PathsOf(deeper), Names{kFtp + "sub/inner.mp3"});

    // Copied into the library: the folder, its list and its files' locations.
    TPList source(".\\Network\\Ftp", 0, kKindUnclassified, 2);
    TPList target(Lists(), 0, kKindUnclassified, 3);
    std::string newName;
    ASSERT_TRUE(source.CopyListInto(target, newName, false, nullptr));
    EXPECT_EQ(newName, "Ftp");
    TPList copy(Lists() + "\\Ftp", 0, kKindUnclassified, 0);
    ASSERT_EQ(copy.kind, kKindFolder);
    EXPECT_EQ(copy.folderNames, Names{"sub"});
    EXPECT_EQ(copy.listNames, Names{"a.mp3"});
    ASSERT_FALSE(copy.elements.empty());
    EXPECT_EQ(copy.elements.back().Path, kFtp + "a.mp3");
}

TEST_F(UrlLinks, WebPageLinkIsBrowsedByItsLinks) {
    TPList user;
    ASSERT_TRUE(client_->ConnectToUser(user, kWeb, nullptr, "Web"));
    EXPECT_EQ(client_->GetPeerNick(user), ""); // no peer to ask
    EXPECT_TRUE(client_->AbortTransfer(user));

    plist::RemoteTreeNode top;
    ASSERT_EQ(client_->LoadSharedLists(user, top), 1);
    ASSERT_GE(top.children.size(), 6u);
    const plist::RemoteTreeNode& folder = top.children[0];
    EXPECT_EQ(folder.name, "Sub folder");
    EXPECT_EQ(folder.url, kWeb + "sub/");
    EXPECT_TRUE(folder.expandable);
    EXPECT_EQ(folder.image, kTreePictureFolder);
    const plist::RemoteTreeNode& song = top.children[5];
    EXPECT_EQ(song.name, "First song");
    EXPECT_EQ(song.url, kWeb + "song1.mp3");
    EXPECT_FALSE(song.expandable);
    EXPECT_EQ(song.image, kTreePictureElement);
    EXPECT_EQ(song.iconNumber, 0);

    // A linked page that is not there is a failed listing, not an empty one.
    plist::RemoteTreeNode missing = folder;
    EXPECT_EQ(client_->LoadFolderListing(user, "Sub folder", missing), -1);
    EXPECT_TRUE(missing.children.empty());
    client_->Disconnect(user);

    // The mirror keeps the page's songs; pages that cannot be listed are left out.
    TPList mirrored(".\\Network\\Web", 0, kKindUnclassified, 0);
    ASSERT_EQ(mirrored.kind, kKindFolder);
    EXPECT_TRUE(mirrored.folderNames.empty());
    ASSERT_FALSE(mirrored.elements.empty());
    EXPECT_EQ(mirrored.elements[0].Name, "First song");
    EXPECT_EQ(mirrored.elements[0].Path, kWeb + "song1.mp3");
}

TEST_F(UrlLinks, UnknownLinkAndUnreachableFolderFail) {
    TPList unknown(".\\Network\\Nobody", 0, kKindUnclassified, 7);
    EXPECT_EQ(unknown.kind, -1);
    EXPECT_EQ(boxes_, Names{"Can not find reference to Nobody"});
    TPList missing(kFtp + "nothing/here/", 0, kKindUnclassified, 7);
    EXPECT_EQ(missing.kind, -1);
}

} // namespace
