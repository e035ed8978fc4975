// Options.ini, the user's options shared by ZULPlayer and ZULServer.
//
// A TIOption stands for one key of one section: it reads the value when it is
// made and writes a new value through to the file at once. Every option of a
// process goes through one in-memory image of the file, made by the first
// option that finds the file. Both programs guard the image and the file with
// one named lock ("IOption_OptionFileInUse"); each wait is bounded to 15 s
// and a wait that fails makes the operation do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace zul {

inline constexpr std::uint32_t kOptionLockWaitMs = 15000;
inline constexpr char kOptionLockName[] = "IOption_OptionFileInUse";
inline constexpr char kOptionsFileName[] = "Options.ini";

// One holder's handle on the shared lock.
class OptionLock {
  public:
    virtual ~OptionLock() = default;
    // True when the lock was taken within the bound.
    [[nodiscard]] virtual bool Acquire(std::uint32_t timeoutMs) = 0;
    // Only ever called after a successful Acquire.
    virtual void Release() = 0;
};

// What the store needs of the system: the shared lock, the program folder,
// the file, the message for a missing file. The Win32 one lives in
// options_win.cpp; tests install their own.
class OptionsPlatform {
  public:
    virtual ~OptionsPlatform() = default;
    // Null when the lock cannot be opened at all.
    [[nodiscard]] virtual std::unique_ptr<OptionLock> OpenLock() = 0;
    // The folder of the program, without a trailing separator.
    [[nodiscard]] virtual std::string ProgramFolder() = 0;
    // The last-write stamp of the file; nothing when it does not exist.
    [[nodiscard]] virtual std::optional<std::uint64_t> LastWriteTime(const std::string& path) = 0;
    // The whole file; nothing when it cannot be read.
    [[nodiscard]] virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    // Replaces the whole file in one step; false (and the old file kept)
    // when it could not be written.
    [[nodiscard]] virtual bool WriteFile(const std::string& path, const std::string& text) = 0;
    // Tells the user that Options.ini is missing. Called without the lock.
    virtual void ReportMissingFile() = 0;
    // The user's decimal separator for written numbers.
    [[nodiscard]] virtual char DecimalSeparator() = 0;
};

// Replaces the platform (null: back to the default) and forgets the image and
// the program folder, as a fresh process would. For tests.
void SetOptionsPlatform(OptionsPlatform* platform);

// The default platform of this build (Win32 in the win flavour).
OptionsPlatform& DefaultOptionsPlatform();

// The default platform with another program folder: Options.ini of a scratch
// folder, no message for a missing file, "." as the decimal separator. For
// tests that run the store on a program folder of their own.
class FolderOptionsPlatform final : public OptionsPlatform {
  public:
    explicit FolderOptionsPlatform(std::string folder) : folder_(std::move(folder)) {}
    std::unique_ptr<OptionLock> OpenLock() override { return base().OpenLock(); }
    std::string ProgramFolder() override { return folder_; }
    std::optional<std::uint64_t> LastWriteTime(const std::string& p) override {
        return base().LastWriteTime(p);
    }
    std::optional<std::string> ReadFile(const std::string& p) override { return base().ReadFile(p); }
    bool WriteFile(const std::string& p, const std::string& t) override { return base().WriteFile(p, t); }
    void ReportMissingFile() override {}
    char DecimalSeparator() override { return '.'; }

  private:
    static OptionsPlatform& base() { return DefaultOptionsPlatform(); }
    std::string folder_;
};

// Saving Options.ini failed; the lock has been released.
class OptionsWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The number a value text stands for: a whole decimal number (optional sign),
// else 0. "2.5", "", "abc" and numbers beyond 32 bits read 0.
[[nodiscard]] double ParseOptionNumber(const std::string& text);
// The text written for a number: general form, up to 15 significant digits,
// the given decimal separator; whole numbers without a decimal part.
[[nodiscard]] std::string FormatOptionNumber(double value, char decimalSeparator);

} // namespace zul

class TIOption {
  public:
    TIOption(const std::string& section, const std::string& key);
    ~TIOption();
    TIOption(const TIOption&) = delete;
    TIOption& operator=(const TIOption&) = delete;

    // The value read at construction or last written through this object;
    // getters never touch the file.
    [[nodiscard]] const std::string& GetText() const { return value_; }
    // True only for the exact text "Yes".
    [[nodiscard]] bool GetBool() const { return value_ == "Yes"; }
    [[nodiscard]] double GetReal() const { return zul::ParseOptionNumber(value_); }

    // Writes through to the file. A text of blanks only is ignored; the empty
    // text is written as an empty value. Throws zul::OptionsWriteError when
    // the file cannot be saved.
    void SetText(const std::string& text);
    void SetBool(bool value);
    void SetReal(double value);

    [[nodiscard]] const std::string& GetSection() const { return section_; }
    [[nodiscard]] const std::string& GetKey() const { return key_; }

  private:
    std::string value_;
    std::string section_; // empty when the lock was not taken at construction
    std::string key_;
    std::unique_ptr<zul::OptionLock> lock_;
};
