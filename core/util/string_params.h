// Parameter texts: the one textual record format of the program.
//
// A record is a name followed by its parameters in braces, separated by
// commas; a parameter may itself be a braced group or a whole record:
//     Bounds{Region{Point{3,4},Point{5,6}},{1,2},,last}
// There is no quoting: a value never holds "," or an unmatched brace. Blanks
// belong to the value and an empty parameter is legal.
//
// One object serves for writing (open with a name, add parameters, End) and
// for reading (a cursor walks the parameters, or one is fetched or replaced by
// its index). A text handed out by a read lies in the object's reused result
// buffer and stays valid until the next read, an assignment or destruction.
//
// Malformed texts are read without ever passing the end of the text: an
// unmatched "{" makes the rest of the text part of the parameter that holds
// it, and a NUL ends the text as it would for a C string.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// ZULPlayer.exe exports the whole class so that site-control libraries can
// build and read records with the program's own code; such a library defines
// ZUL_STRING_PARAMS_IMPORT before including this header. Only the
// executable's own compile of the class defines ZUL_STRING_PARAMS_EXPORT
// (app/player.cmake): every other module that links the class (wallhook.dll,
// the other programs) keeps it to itself, since an export attribute on the
// class would put its members into the export table of each of them.
#if defined(_WIN32) && defined(ZUL_STRING_PARAMS_IMPORT)
#define ZUL_STRING_PARAMS_API __declspec(dllimport)
#elif defined(_WIN32) && defined(ZUL_STRING_PARAMS_EXPORT)
#define ZUL_STRING_PARAMS_API __declspec(dllexport)
#else
#define ZUL_STRING_PARAMS_API
#endif

class ZUL_STRING_PARAMS_API TIStringParams {
  public:
    // Empty: every read gives null.
    TIStringParams();
    // Opens a record for writing: the text is the name followed by "{".
    TIStringParams(const char* name);
    TIStringParams(char* name);
    // Opens a record for reading; a text without "{" gives an empty object.
    TIStringParams(const std::string& str);
    TIStringParams(const TIStringParams& other);
    ~TIStringParams();
    // Copies text, cursor and append state; the result buffer is freed.
    TIStringParams& operator=(const TIStringParams& other);

    operator std::string() const;
    [[nodiscard]] const std::string& Text() const { return text_; }

    // Appends the value and ",".
    void SetNextParam(const std::string& value);
    void SetNextParam(const char* value) { SetNextParam(std::string(value ? value : "")); }
    void SetNextParam(int value);    // "%d"
    void SetNextParam(double value); // "%f": fixed, six decimals, "." as the point
    // Closes the record: drops the comma the last SetNextParam left, appends "}".
    void End();
    // Adds one parameter to a closed record: Point{3,4} + 5 gives Point{3,4,5}.
    void SetParamAtLast(const std::string& value);

    // Moves the cursor just after the first "{" (when there is one).
    void Reset();
    // Rewinds, then true when the record has no parameters: Name{}.
    [[nodiscard]] bool IsEmpty();

    // The next parameter, or null at the end of the record.
    [[nodiscard]] char* GetNextParam();
    // Whether GetNextParam would give a parameter (the cursor does not move).
    [[nodiscard]] bool HasNextParam() const { return !AtRecordEnd(); }
    // The next parameter as a number (0 when none is left); C conversions.
    [[nodiscard]] std::int32_t GetNextParamInt();
    [[nodiscard]] double GetNextParamDouble();

    // The number of top-level parameters; rewinds the cursor.
    [[nodiscard]] int GetParamsCount();
    // Parameter i from 0 (an index past the last, or negative, gives the last);
    // null for an empty record. Leaves the cursor after that parameter.
    [[nodiscard]] char* GetParam(int i);
    // Replaces parameter i (chosen as GetParam does) by the value, or with
    // remove deletes it and one separating comma. Readers rewind afterwards.
    void ReplaceParam(int i, const std::string& value, bool remove);

    // The index of the "}" that closes the "{" at pos; -1 when pos is not a
    // "{" or the brace is never closed.
    [[nodiscard]] static int FindEndSeparator(const std::string& text, int pos);

  private:
    [[nodiscard]] char At(std::int64_t i) const;
    [[nodiscard]] std::int32_t Scan(std::int32_t start) const;
    [[nodiscard]] std::int32_t After(std::int32_t stop) const;
    [[nodiscard]] bool AtRecordEnd() const;
    // Finds parameter i from the rewound cursor: [start, stop).
    [[nodiscard]] bool Locate(int i, std::int32_t& start, std::int32_t& stop);
    char* CopyOut(std::int32_t start, std::int32_t stop);

    std::string text_;
    std::int32_t cursor_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::int32_t bufferSize_ = 0;
    bool appended_ = false;
};
