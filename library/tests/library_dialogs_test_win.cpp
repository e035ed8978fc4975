// The tag editor and the password dialog on real windows, answered through
// the modal seam: what they show, what Save, Remove, Ok and Cancel do to the
// file, the password list and the caller, a locked file, and the password
// dialog run for a worker thread on the main thread.

#include "testkit/windows_win.h"

#include "core/main_thread_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "library/id3_tag_form_win.h"
#include "library/id3v1_tag.h"
#include "library/password_form_win.h"
#include "library/password_list.h"
#include "net/protected_text.h"
#include "playlist/tests/test_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using zul::library::Id3v1Tag;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;

class DialogsTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        options = std::make_unique<zul::FolderOptionsPlatform>(prog);
        Write(prog + "\\Options.ini", "[TreeSettings]\r\nSaveToPasswordList=Yes\r\n");
        zul::SetOptionsPlatform(options.get());
        for (int i = 0; i < 2000; ++i)
            audio += static_cast<char>(i * 13);
        song = prog + "\\Great Song.mp3";
        Write(song, audio);
        Write(L("dirinfo.di"), "[List]\r\n");
        Write(L("_Lists"), "[List]\r\n1=Song\r\n\r\n[Song]\r\nPath=" + song + "\r\n");
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        zul::SetOptionsPlatform(nullptr);
        LibraryTest::TearDown();
    }
    // Runs the tag editor on the song; `act` answers it.
    void EditTag(const std::function<void(TID3TagForm&)>& act) {
        int shown = 0;
        vcl::SetModalHook([&](vcl::TForm& form) {
            if (auto* box = dynamic_cast<TMessageForm*>(&form)) {
                messages.push_back(box->GetText() + ": " + box->MessageLbl.GetText());
                box->SetModalResult(IDOK);
                return;
            }
            auto* tag = dynamic_cast<TID3TagForm*>(&form);
            ASSERT_NE(tag, nullptr);
            ++shown;
            EXPECT_TRUE(DialogActive) << "the dialog counts as one of the program's";
            act(*tag);
        });
        ASSERT_TRUE(EditID3TagOfElement(L("Song")));
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(DialogActive);
    }
    std::unique_ptr<zul::FolderOptionsPlatform> options;
    std::string audio, song;
    std::vector<std::string> messages;
};

TEST_F(DialogsTest, TagEditorShowsSavesAndRemovesTheTag) {
    EditTag([&](TID3TagForm& f) {
        EXPECT_EQ(f.GetText(), "ID3 Tag Editor");
        EXPECT_EQ(f.FilePathEdit.GetText(), song);
        EXPECT_EQ(f.TitleEdit.GetText(), "Great Song") << "a file without a tag shows its name";
        EXPECT_EQ(f.hasTag, 0);
        EXPECT_EQ(f.GenreCombo.ItemCount(), 148);
        EXPECT_EQ(f.GenreCombo.SelectedGenre(), 255);
        f.TitleEdit.SetText("A Title");
        f.ArtistEdit.SetText("The Band");
        f.YearEdit.SetText("2021");
        f.GenreCombo.SelectGenre(17);
        f.SaveBtn.Click();
        EXPECT_EQ(f.hasTag, 1);
    });
    const Id3v1Tag written{"A Title", "The Band", "", "2021", "", 17};
    EXPECT_EQ(Read(song), audio + std::string(zul::library::FormatId3v1(written).data(), 128));

    EditTag([&](TID3TagForm& f) {
        EXPECT_EQ(f.hasTag, 1);
        EXPECT_EQ(f.TitleEdit.GetText(), "A Title");
        EXPECT_EQ(f.ArtistEdit.GetText(), "The Band");
        EXPECT_EQ(f.YearEdit.GetText(), "2021");
        EXPECT_EQ(f.GenreCombo.SelectedGenre(), 17);
        char shownGenre[64] = {};
        GetWindowTextA(f.GenreCombo.GetHandle(), shownGenre, sizeof shownGenre);
        EXPECT_STREQ(shownGenre, "Rock");
        f.RemoveBtn.Click();
        EXPECT_NE(f.ModalResult(), 0) << "Remove closes the dialog";
    });
    EXPECT_EQ(Read(song), audio) << "the tag is gone and the audio intact";
    EditTag([&](TID3TagForm& f) { f.RemoveBtn.Click(); });
    EXPECT_EQ(Read(song), audio) << "Remove without a tag changes nothing";
    EXPECT_TRUE(messages.empty());

    // A genre number beyond the list shows no genre and is written as none.
    Id3v1Tag odd{"Odd", "", "", "", "", 200};
    Write(song, audio + std::string(zul::library::FormatId3v1(odd).data(), 128));
    EditTag([&](TID3TagForm& f) {
        EXPECT_EQ(f.GenreCombo.SelectedGenre(), 255);
        f.SaveBtn.Click();
    });
    EXPECT_EQ(static_cast<unsigned char>(Read(song).back()), 255);
}

TEST_F(DialogsTest, ALockedFileIsReportedOnSaveAndKeepsTheDialogOnRemove) {
    Id3v1Tag tag{"Kept", "", "", "", "", 1};
    const std::string tagged = audio + std::string(zul::library::FormatId3v1(tag).data(), 128);
    Write(song, tagged);
    // Others may read the file, nobody may write it.
    const HANDLE lock =
        CreateFileA(song.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EditTag([&](TID3TagForm& f) {
        EXPECT_EQ(f.hasTag, 1);
        f.RemoveBtn.Click();
        EXPECT_EQ(f.ModalResult(), 0) << "the dialog stays up";
        f.TitleEdit.SetText("Changed");
        f.SaveBtn.Click();
    });
    CloseHandle(lock);
    EXPECT_EQ(messages, (std::vector<std::string>{"ID3 Tag Editor: Cannot write TAG. File is read-only?"}));
    EXPECT_EQ(Read(song), tagged) << "the file is as it was";
}

TEST_F(DialogsTest, OnlyLocalElementsGetTheTagEditor) {
    vcl::SetModalHook([](vcl::TForm& form) {
        ADD_FAILURE() << "no dialog expected: " << form.GetText();
        form.SetModalResult(2);
    });
    Write(L("_Lists"), "[List]\r\n1=Song\r\n2=Radio\r\n\r\n[Song]\r\nPath=" + song +
                           "\r\n\r\n[Radio]\r\nPath=http://h/r.mp3\r\n");
    EXPECT_FALSE(EditID3TagOfElement(L("Radio")));
    EXPECT_FALSE(EditID3TagOfElement(".\\Network\\Bob\\List\\Song"));
    EXPECT_FALSE(EditID3TagOfElement(L("")));
}

class PasswordDialogTest : public DialogsTest {
  protected:
    void SetUp() override {
        DialogsTest::SetUp();
        auto& p = zul::net::Protection();
        p.protect = [](const std::string& plain, std::string& blob) {
            blob = "x" + plain;
            return true;
        };
        p.unprotect = [](const std::string& blob, std::string& plain) {
            plain = blob.substr(1);
            return true;
        };
        form = std::make_unique<TForm5>(nullptr);
    }
    void TearDown() override {
        form.reset();
        DialogsTest::TearDown();
    }
    // Answers the dialog: `act` fills it and returns the button to press.
    void Answer(const std::function<vcl::TButton*(TForm5&)>& act) {
        vcl::SetModalHook([this, act](vcl::TForm& f) {
            auto* dialog = dynamic_cast<TForm5*>(&f);
            ASSERT_EQ(dialog, form.get());
            ++shown;
            vcl::TButton* button = act(*dialog);
            button->Click();
        });
    }
    std::unique_ptr<TForm5> form;
    int shown = 0;
};

TEST_F(PasswordDialogTest, StoredCredentialsAnswerWithoutTheDialog) {
    ASSERT_TRUE(zul::library::WriteListPassword("ftp://files.example", "anna", "pw1"));
    Answer([](TForm5& f) { return &f.Button2; });
    std::string user = "given", password;
    bool save = false;
    EXPECT_EQ(ReadListPassword("", "ftp://files.example", user, password, save, true, false), 1);
    EXPECT_EQ(user, "anna");
    EXPECT_EQ(password, "pw1");
    EXPECT_EQ(ReadListPassword("", "ftp://other", user, password, save, false, false), 0)
        << "no entry, no asking";
    EXPECT_EQ(shown, 0);
}

TEST_F(PasswordDialogTest, TheDialogShowsTheLoginNeverAPasswordAndRemembersItsBox) {
    Answer([](TForm5& f) {
        EXPECT_EQ(f.GetText(), "Authorization");
        EXPECT_EQ(f.Edit2.GetText(), "anna") << "the caller's user name";
        EXPECT_EQ(f.Edit1.GetText(), "") << "never a password";
        EXPECT_EQ(f.Label3.GetText(), "Music share");
        EXPECT_TRUE(f.CheckBox1.Checked()) << "the box as it was left";
        EXPECT_TRUE(IsWindowEnabled(f.Edit2.GetHandle()));
        // The focus arrives with the window's activation, a moment after the show.
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == f.Edit2.GetHandle(); }, Bound{10000},
                              "the focus on the user name"));
        EXPECT_TRUE(DialogActive);
        f.Edit2.SetText("bob");
        f.Edit1.SetText("typed pw");
        return &f.Button1;
    });
    std::string user = "anna", password = "old";
    bool save = false;
    EXPECT_EQ(ReadListPassword("Music share", "ftp://h", user, password, save, true, false), 1);
    EXPECT_EQ(user, "bob");
    EXPECT_EQ(password, "typed pw");
    EXPECT_TRUE(save);
    EXPECT_FALSE(DialogActive);
    EXPECT_FALSE(zul::library::LookupListPassword("ftp://h")) << "the caller stores it after a good login";

    Answer([](TForm5& f) {
        f.Edit1.SetText("typed");
        f.CheckBox1.SetChecked(false);
        return &f.Button2;
    });
    EXPECT_EQ(ReadListPassword("", "ftp://h", user, password, save, true, false), 0);
    EXPECT_EQ(user, "");
    EXPECT_EQ(password, "");
    Answer([](TForm5& f) {
        EXPECT_FALSE(f.CheckBox1.Checked()) << "the state left at Cancel";
        return &f.Button2;
    });
    EXPECT_EQ(ReadListPassword("", "ftp://h", user, password, save, true, false), 0);
    EXPECT_EQ(shown, 3);
}

TEST_F(PasswordDialogTest, AWorkerAsksOnTheMainThreadWithALockedLogin) {
    zul::MainThreadCallWindow window;
    SetPasswordDialogThreadWindow(window.Handle());
    const DWORD mainThread = GetCurrentThreadId();
    Answer([&](TForm5& f) {
        EXPECT_EQ(GetCurrentThreadId(), mainThread);
        f.Edit1.SetText("from main");
        return &f.Button1;
    });
    std::string password;
    EXPECT_EQ(zul::library::FindListPassword("ftp://none", password), 0);
    std::atomic<bool> done{false};
    int result = -1;
    std::string user = "w";
    bool save = false;
    std::thread worker([&] {
        result = ReadListPassword("", "ftp://worker", user, password, save, true, true);
        done = true;
    });
    const auto pumped = PumpUntil([&] { return done.load(); }, Bound{30000}, "the worker's dialog");
    worker.join();
    SetPasswordDialogThreadWindow(nullptr);
    ASSERT_TRUE(pumped);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(password, "from main");

    // A login that may not be edited is grey and the password box has the focus.
    form->loginEditable = 0;
    Answer([](TForm5& f) {
        EXPECT_FALSE(IsWindowEnabled(f.Edit2.GetHandle()));
        EXPECT_EQ(GetFocus(), f.Edit1.GetHandle());
        return &f.Button2;
    });
    EXPECT_EQ(form->ShowModal(), 2);
}

} // namespace
