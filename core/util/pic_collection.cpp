#include "core/util/pic_collection.h"

#include "core/util/file_writer.h"

#include <cstring>

#include "platform/picture/bmp_codec.h"

namespace {

bool Seek(std::FILE* f, std::int64_t off) {
#ifdef _WIN32
    return _fseeki64(f, off, SEEK_SET) == 0;
#else
    return fseeko(f, off, SEEK_SET) == 0;
#endif
}

std::int64_t Length(std::FILE* f) {
#ifdef _WIN32
    if (_fseeki64(f, 0, SEEK_END) != 0) return -1;
    return _ftelli64(f);
#else
    if (fseeko(f, 0, SEEK_END) != 0) return -1;
    return ftello(f);
#endif
}

std::int32_t Le32(const std::uint8_t* p) {
    return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                        (std::uint32_t(p[3]) << 24));
}

void PutLe32(std::uint8_t* p, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

bool WriteCount(std::FILE* f, std::int32_t count) {
    std::uint8_t b[4];
    PutLe32(b, count);
    return Seek(f, 0) && std::fwrite(b, 1, 4, f) == 4 && std::fflush(f) == 0;
}

bool FileExists(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

} // namespace

TPicCollection::TPicCollection(const char* file, bool create) {
    const char* path = file ? file : "";
    if (create) {
        // A new collection starts empty, in place of an old file of the name in
        // one step (pictures appended after stale bytes could never be found
        // again); a crash never leaves a cut file behind.
        const std::uint8_t empty[4] = {0, 0, 0, 0};
        std::FILE* f = zul::WriteFileWhole(path, empty) ? std::fopen(path, "r+b") : nullptr;
        if (!f) {
            zul::pic::ShowPictureMessage("Cannot open file", "PicCollection Error");
            return;
        }
        file_.reset(f);
        writable_ = true;
        count_ = 0;
        fileLength_ = Length(f);
        return;
    }
    if (!FileExists(path)) {
        zul::pic::ShowPictureMessage(std::string("Cannot open file") + path, "PicCollection Error");
        return;
    }
    std::FILE* f = std::fopen(path, "r+b");
    writable_ = f != nullptr;
    if (!f) f = std::fopen(path, "rb"); // a read-only file still serves its pictures
    if (!f) {
        zul::pic::ShowPictureMessage("Cannot open file", "PicCollection Error");
        return;
    }
    file_.reset(f);
    fileLength_ = Length(f);
    std::uint8_t head[4];
    if (fileLength_ < 4 || !Seek(f, 0) || std::fread(head, 1, 4, f) != 4) {
        writable_ = false; // not a collection: never rewrite it
        return;
    }
    std::int32_t stored = Le32(head);
    std::int64_t pos = 4;
    for (std::int32_t i = 0; i < stored; ++i) {
        std::uint8_t raw[kDescrSize];
        if (pos + kDescrSize > fileLength_ || !Seek(f, pos) ||
            std::fread(raw, 1, kDescrSize, f) != kDescrSize)
            break;
        TCollItemDescr d;
        d.dataOffset = Le32(raw);
        d.size = Le32(raw + 4);
        std::memcpy(d.name, raw + 8, sizeof d.name);
        bool terminated = std::memchr(d.name, 0, sizeof d.name) != nullptr;
        if (d.size < kDescrSize || d.dataOffset != pos + kDescrSize || pos + d.size > fileLength_ ||
            !terminated)
            break;
        descriptors_.push_back(d);
        pos += d.size;
    }
    count_ = std::int32_t(descriptors_.size());
    // Damage, a negative count or a count the file does not hold: read only.
    if (count_ != stored) writable_ = false;
}

TPicCollection::~TPicCollection() {
    if (file_ && writable_) (void)WriteCount(file_.get(), count_);
}

int TPicCollection::IndexOf(const char* name) const {
    if (!name) return -1;
    for (std::size_t i = 0; i < descriptors_.size(); ++i)
        if (std::strcmp(descriptors_[i].name, name) == 0) return int(i);
    return -1;
}

std::string TPicCollection::GetItemName(int index) const {
    if (index < 0 || index >= count_) throw 0;
    return descriptors_[std::size_t(index)].name;
}

void TPicCollection::GetPicture(const char* name, zul::pic::TPicture* picture) {
    int i = IndexOf(name);
    if (i >= 0) GetPictureAt(i, picture);
}

void TPicCollection::GetPictureAt(int index, zul::pic::TPicture* picture) {
    if (!file_ || !picture || index < 0 || index >= count_) return;
    const TCollItemDescr& d = descriptors_[std::size_t(index)];
    loadBuffer_.assign(std::size_t(d.size - kDescrSize), 0);
    bool read = Seek(file_.get(), d.dataOffset) &&
                std::fread(loadBuffer_.data(), 1, loadBuffer_.size(), file_.get()) == loadBuffer_.size();
    picture->GetBitmap() = zul::pic::Bitmap(); // a bitmap, cleared before the load
    auto r = read ? zul::pic::ReadBmp(loadBuffer_) : zul::pic::BmpResult{};
    if (!r.bitmap) {
        zul::pic::ShowPictureMessage("Cannot load from stream", "Error");
        return;
    }
    picture->SetBitmap(std::move(*r.bitmap));
}

bool TPicCollection::AddPicture(const char* name, const zul::pic::TPicture* picture) {
    if (!file_ || !writable_ || !picture || !name || !picture->HasGraphic()) return false;
    std::size_t len = std::strlen(name);
    if (len > std::size_t(kMaxNameLength)) return false;
    loadBuffer_ = picture->SaveToBmpBytes();
    if (loadBuffer_.empty() || loadBuffer_.size() > std::size_t(INT32_MAX - kDescrSize)) return false;
    std::int64_t end = Length(file_.get());
    if (end < 0 || end + kDescrSize + std::int64_t(loadBuffer_.size()) > INT32_MAX) return false;
    TCollItemDescr d{};
    d.dataOffset = std::int32_t(end + kDescrSize);
    d.size = std::int32_t(loadBuffer_.size()) + kDescrSize;
    std::memcpy(d.name, name, len);
    std::uint8_t raw[kDescrSize] = {};
    PutLe32(raw, d.dataOffset);
    PutLe32(raw + 4, d.size);
    std::memcpy(raw + 8, d.name, sizeof d.name);
    if (!Seek(file_.get(), end) || std::fwrite(raw, 1, kDescrSize, file_.get()) != std::size_t(kDescrSize) ||
        std::fwrite(loadBuffer_.data(), 1, loadBuffer_.size(), file_.get()) != loadBuffer_.size() ||
        std::fflush(file_.get()) != 0)
        return false;
    descriptors_.push_back(d);
    ++count_;
    fileLength_ = end + d.size;
    return true;
}
