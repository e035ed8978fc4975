// Web and FTP downloads against the loopback servers of the transfer tests:
// an item arrives whole (resumed a little before the end of what is on disk)
// and its session leaves download.inf; an item answered with a web page stops
// its session with numbered message 35.
#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "download/tests/download_test_util_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace zul::download::testing;
using zul::net::testing::ExpectedBytes;
using zul::net::testing::ServerFile;
using zul::net::testing::ServerUrl;
using zul::testkit::ReadAll;
using Lines = std::vector<std::string>;

class FromTheWeb : public ManagerFixture {
  protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        base_ = ServerUrl("http", "nginx") + "/";
    }
    // Adds and starts a session of one item; waits (handling the window's
    // messages) until its worker has ended.
    std::string Fetch(const std::string& target, const std::string& url) {
        const std::string session = manager_->AddSession("127.0.0.1", base_);
        EXPECT_FALSE(session.empty());
        EXPECT_TRUE(manager_->AddItem(session, target, url, "", "", ""));
        manager_->StartSession(session);
        EXPECT_TRUE(PumpUntil([this] { return manager_->RunningWorkers() == 0; }, 60000ms))
            << "worker still running";
        return session;
    }
    std::string base_;
};

TEST_F(FromTheWeb, AnItemArrivesWholeResumedBeforeTheEndOfItsBytesOnDisk) {
    const std::vector<unsigned char> expected = ExpectedBytes(1, 100000);
    const std::filesystem::path target = program_ / "Data" / "small.bin";
    WriteFile(target, std::string(expected.begin(), expected.begin() + 50000));
    const std::size_t logBefore = ReadAll(ServerFile("logs/access.log")).size();

    const std::string session = Fetch(target.string(), base_ + "files/small.bin");
    const std::string got = ReadAll(target.string());
    EXPECT_TRUE(got == std::string(expected.begin(), expected.end())) << "size " << got.size();
    // The transfer went on 4096 bytes before the end of what was there.
    const std::string log = ReadAll(ServerFile("logs/access.log")).substr(logBefore);
    EXPECT_NE(log.find("GET /files/small.bin 206 range=\"bytes=45904-\""), std::string::npos) << log;
    // Done: the session left the file and the tree.
    EXPECT_EQ(IniValue(listFile_, "List", session), "\x01");
    EXPECT_TRUE(IniSection(listFile_, session).empty());
    EXPECT_TRUE(Nodes().empty());
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
    EXPECT_TRUE(numbered_.empty());
}

TEST_F(FromTheWeb, AServerThatDoesNotProveTheRangeGivesTheFileFromItsStart) {
    const std::string faults = ServerUrl("http", "faults") + "/";
    const std::vector<unsigned char> expected = ExpectedBytes(7, 400000);
    for (const char* path : {"ignore-range", "wrong-range"}) {
        // Stale bytes of another file on disk: none of them may stay.
        const std::filesystem::path target = program_ / "Data" / (std::string(path) + ".bin");
        WriteFile(target, std::string(150000, '\xEE'));
        const std::string session = manager_->AddSession("127.0.0.1", faults);
        ASSERT_TRUE(manager_->AddItem(session, target.string(), faults + path, "", "", ""));
        manager_->StartSession(session);
        ASSERT_TRUE(PumpUntil([this] { return manager_->RunningWorkers() == 0; }, 60000ms)) << path;
        const std::string got = ReadAll(target.string());
        EXPECT_TRUE(got == std::string(expected.begin(), expected.end())) << path << ": size " << got.size();
        EXPECT_EQ(IniValue(listFile_, "List", session), "\x01") << path << ": the session is done";
    }
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
}

TEST_F(FromTheWeb, AWebPageInsteadOfTheFileStopsTheSession) {
    std::string page = "<html><head><title>Not the file</title></head><body>";
    page += std::string(2000, 'x') + "</body></html>";
    WriteFile(ServerFile("www/dl-page.html"), page);
    answer_ = 6;
    const std::string url = base_ + "dl-page.html";
    const std::filesystem::path target = program_ / "Data" / "file.bin";
    const std::string session = Fetch(target.string(), url);
    std::error_code ec;
    std::filesystem::remove(ServerFile("www/dl-page.html"), ec);
    EXPECT_EQ(numbered_, std::vector<int>{35});
    EXPECT_EQ(opened_, std::vector<std::string>{url}) << "Yes opens the page";
    // The session stays, paused, with its item.
    EXPECT_EQ(IniValue(listFile_, "Session State", session), "Paused");
    EXPECT_EQ(IniSection(listFile_, session).size(), 1u);
    ASSERT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(manager_->GetNodeRecord(Nodes()[0])->runFlag, 0);
}

TEST_F(FromTheWeb, AnFtpItemArrivesWholeResumedBeforeTheEndOfItsBytesOnDisk) {
    const std::vector<unsigned char> expected = ExpectedBytes(5, 1500000);
    const std::filesystem::path target = program_ / "Data" / "music.bin";
    WriteFile(target, std::string(expected.begin(), expected.begin() + 600000));
    const std::string ftp = ServerUrl("ftp", "ftp") + "/";
    const std::size_t logBefore = ReadAll(ServerFile("logs/ftp.out")).size();
    const std::string session = manager_->AddSession("127.0.0.1", ftp);
    ASSERT_TRUE(manager_->AddItem(session, target.string(), ftp + "pub/music.bin", "", "", ""));
    manager_->StartSession(session);
    ASSERT_TRUE(PumpUntil([this] { return manager_->RunningWorkers() == 0; }, 60000ms));
    const std::string got = ReadAll(target.string());
    EXPECT_TRUE(got == std::string(expected.begin(), expected.end())) << "size " << got.size();
    // Fetched from 4096 bytes before the end of what was on disk.
    const std::string log = ReadAll(ServerFile("logs/ftp.out")).substr(logBefore);
    EXPECT_NE(log.find("/pub/music.bin completed=1 bytes=904096"), std::string::npos) << log;
    EXPECT_EQ(IniValue(listFile_, "List", session), "\x01");
}

TEST_F(FromTheWeb, StoredSessionsRunOneAtATimeAndPausedOnesWait) {
    const std::filesystem::path a = program_ / "Data" / "small.bin", b = program_ / "Data" / "song.mp3";
    WriteFile(listFile_, "[List]\r\n1=h," + base_ + "\r\n2=h," + base_ + "\r\n3=h," + base_ +
                             "\r\n[Session State]\r\n1=Downloading\r\n2=Downloading\r\n3=Paused\r\n[1]\r\n" +
                             a.string() + "$" + base_ + "files/small.bin$$$=0\r\n[2]\r\n" + b.string() + "$" +
                             base_ + "files/song.mp3$$$=0\r\n[3]\r\nC:\\t\\x.bin$" + base_ +
                             "files/x.bin$$$=0\r\n");
    Window();
    // No limit set: one at a time, never two.
    int most = manager_->RunningWorkers();
    auto seen = [this, &most] {
        most = std::max(most, manager_->RunningWorkers());
        return true;
    };
    EXPECT_LE(most, 1);
    ASSERT_TRUE(PumpUntil([&] { return seen() && IniSection(listFile_, "List").size() == 1; }, 60000ms))
        << ::testing::PrintToString(IniSection(listFile_, "List"));
    ASSERT_TRUE(PumpUntil([&] { return seen() && manager_->RunningWorkers() == 0; }, 30000ms));
    EXPECT_LE(most, 1) << "two sessions ran at once";
    EXPECT_EQ(IniSection(listFile_, "List"), Lines{"3=h," + base_});
    const std::vector<unsigned char> small = ExpectedBytes(1, 100000), song = ExpectedBytes(3, 50000);
    EXPECT_TRUE(ReadAll(a.string()) == std::string(small.begin(), small.end()));
    EXPECT_TRUE(ReadAll(b.string()) == std::string(song.begin(), song.end()));
    ASSERT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(manager_->GetNodeRecord(Nodes()[0])->runFlag, 0) << "the paused session waits";
}

} // namespace
