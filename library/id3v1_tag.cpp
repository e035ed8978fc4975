#include "library/id3v1_tag.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zul::library {
namespace {

constexpr const char* kGenres[kGenreCount] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave",
    "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock",
    // the extended list
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House",
    "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue",
    "Salsa", "Thrash Metal", "Anime", "JPop", "Synthpop"};

struct Field {
    int offset, width;
    std::string Id3v1Tag::*text;
};
constexpr Field kFields[] = {{3, 30, &Id3v1Tag::title},
                             {33, 30, &Id3v1Tag::artist},
                             {63, 30, &Id3v1Tag::album},
                             {93, 4, &Id3v1Tag::year},
                             {97, 30, &Id3v1Tag::comment}};
constexpr int kGenreOffset = 127;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool SeekTo(std::FILE* f, std::int64_t offset, int whence) {
#ifdef _WIN32
    return _fseeki64(f, offset, whence) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), whence) == 0;
#endif
}

std::int64_t SizeOf(std::FILE* f) {
    if (!SeekTo(f, 0, SEEK_END)) return -1;
#ifdef _WIN32
    return _ftelli64(f);
#else
    return static_cast<std::int64_t>(ftello(f));
#endif
}

bool Truncate(std::FILE* f, std::int64_t size) {
    if (std::fflush(f) != 0) return false;
#ifdef _WIN32
    return _chsize_s(_fileno(f), size) == 0;
#else
    return ftruncate(fileno(f), static_cast<off_t>(size)) == 0;
#endif
}

// True when the file's last 128 bytes start with "TAG" (in any letter case).
bool EndsWithTag(std::FILE* f, std::int64_t size) {
    char head[3];
    return size >= kId3v1Size && SeekTo(f, size - kId3v1Size, SEEK_SET) && std::fread(head, 1, 3, f) == 3 &&
           ParseId3v1(std::string_view(head, 3)).has_value();
}

// There, whether or not it can be opened now (a locked file is not a missing one).
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
}

} // namespace

std::optional<std::string_view> GenreName(int number) {
    if (number < 0 || number >= kGenreCount) return std::nullopt;
    return kGenres[number];
}

std::vector<int> GenresByName() {
    std::vector<int> order(kGenreCount);
    for (int i = 0; i < kGenreCount; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return std::strcmp(kGenres[a], kGenres[b]) < 0; });
    return order;
}

std::optional<Id3v1Tag> ParseId3v1(std::string_view bytes) {
    if (bytes.size() < 3) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if ((bytes[i] & ~0x20) != "TAG"[i]) return std::nullopt;
    if (bytes.size() < kId3v1Size) return Id3v1Tag{}; // the header alone tells a tag
    Id3v1Tag tag;
    for (const Field& f : kFields) {
        const std::string_view field = bytes.substr(f.offset, f.width);
        tag.*f.text = std::string(field.substr(0, field.find('\0')));
    }
    tag.genre = static_cast<unsigned char>(bytes[kGenreOffset]);
    return tag;
}

std::array<char, kId3v1Size> FormatId3v1(const Id3v1Tag& tag) {
    std::array<char, kId3v1Size> out{};
    std::memcpy(out.data(), "TAG", 3);
    for (const Field& f : kFields) {
        const std::string& text = tag.*f.text;
        std::memset(out.data() + f.offset, ' ', f.width);
        const auto n = std::min<std::size_t>(text.size(), f.width);
        std::memcpy(out.data() + f.offset, text.data(), n);
        if (static_cast<int>(n) < f.width) out[f.offset + n] = '\0';
    }
    out[kGenreOffset] = static_cast<char>(tag.genre >= 0 && tag.genre <= 255 ? tag.genre : kNoGenre);
    return out;
}

std::string TitleFromFileName(std::string_view path) {
    const auto slash = path.find_last_of("\\/:");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (const auto dot = file.rfind('.'); dot != std::string_view::npos) file = file.substr(0, dot);
    return std::string(file);
}

TagFile ReadTagFile(const std::string& path) {
    TagFile out;
    const File f(std::fopen(path.c_str(), "rb"));
    if (!f) return out;
    out.exists = true;
    const std::int64_t size = SizeOf(f.get());
    char bytes[kId3v1Size];
    std::optional<Id3v1Tag> tag;
    if (size >= kId3v1Size && SeekTo(f.get(), size - kId3v1Size, SEEK_SET) &&
        std::fread(bytes, 1, kId3v1Size, f.get()) == kId3v1Size)
        tag = ParseId3v1(std::string_view(bytes, kId3v1Size));
    if (tag) {
        out.hasTag = true;
        out.tag = *tag;
    } else {
        out.tag.title = TitleFromFileName(path);
    }
    return out;
}

TagWrite WriteTagFile(const std::string& path, const Id3v1Tag& tag) {
    if (!Exists(path)) return TagWrite::NoFile;
    const File f(std::fopen(path.c_str(), "r+b"));
    if (!f) return TagWrite::CannotOpen;
    const std::int64_t size = SizeOf(f.get());
    if (size < 0) return TagWrite::Failed;
    // The tag is looked for again here: a file whose tag went since it was
    // read keeps its last 128 bytes, which are audio now.
    const bool over = EndsWithTag(f.get(), size);
    const std::int64_t at = over ? size - kId3v1Size : size;
    const auto bytes = FormatId3v1(tag);
    if (SeekTo(f.get(), at, SEEK_SET) &&
        std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() && std::fflush(f.get()) == 0)
        return TagWrite::Done;
    if (!over) (void)Truncate(f.get(), size); // a part of a tag appended is taken back
    return TagWrite::Failed;
}

TagWrite RemoveTagFile(const std::string& path) {
    if (!Exists(path)) return TagWrite::NoFile;
    const File f(std::fopen(path.c_str(), "r+b"));
    if (!f) return TagWrite::CannotOpen;
    const std::int64_t size = SizeOf(f.get());
    if (size < 0) return TagWrite::Failed;
    if (!EndsWithTag(f.get(), size)) return TagWrite::Done;
    return Truncate(f.get(), size - kId3v1Size) ? TagWrite::Done : TagWrite::Failed;
}

} // namespace zul::library
