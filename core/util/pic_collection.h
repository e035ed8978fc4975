// TPicCollection: a picture collection file (.pcl) holding many named bitmaps.
//
// Layout (little-endian int32): the picture count at offset 0, then for each
// picture a 58-byte descriptor {data offset, size, name[50]} directly followed
// by size - 58 bytes of BMP file data. The data offset is the descriptor's own
// offset + 58 and the size counts the descriptor; a reader walks the sizes and
// a descriptor whose stored offset disagrees, whose size runs past the file or
// whose name has no terminator is damage: that picture and the ones after it
// are treated as missing, and the file is then only read, never rewritten.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/util/pic_messages.h"
#include "platform/picture/picture.h"

#pragma pack(push, 1)
struct TCollItemDescr {
    std::int32_t dataOffset;
    std::int32_t size;
    char name[50];
};
#pragma pack(pop)
static_assert(sizeof(TCollItemDescr) == 58, "descriptor is 58 bytes in the file");

class TPicCollection {
  public:
    static constexpr int kDescrSize = 58;
    static constexpr int kMaxNameLength = 49;

    TPicCollection(const char* file, bool create);
    ~TPicCollection();
    TPicCollection(const TPicCollection&) = delete;
    TPicCollection& operator=(const TPicCollection&) = delete;

    [[nodiscard]] int IndexOf(const char* name) const;
    // Throws the int 0 for an index outside 0..count-1.
    [[nodiscard]] std::string GetItemName(int index) const;
    void GetPicture(const char* name, zul::pic::TPicture* picture);
    void GetPictureAt(int index, zul::pic::TPicture* picture);
    // Appends the picture's graphic as BMP data under name. Refused (false) for
    // a null or empty picture, a name of 50 or more characters, or a
    // collection that is not open for writing.
    bool AddPicture(const char* name, const zul::pic::TPicture* picture);

    [[nodiscard]] int GetCount() const { return count_; }
    [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
    [[nodiscard]] bool IsWritable() const { return writable_; }

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<std::uint8_t> loadBuffer_;
    std::vector<TCollItemDescr> descriptors_; // in file order
    std::int32_t count_ = 0;
    std::int64_t fileLength_ = 0;
    bool writable_ = false;
};
