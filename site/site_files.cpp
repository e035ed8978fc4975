#include "site/site_files.h"

#include "core/util/file_writer.h"
#include "platform/picture/picture.h"

#include <cctype>
#include <filesystem>
#include <system_error>

void TSiteFilesMargeSplit::ExtractFile(ipath& path) {
    std::string ext = path.GetFileExtention();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != "jpg") return;
    zul::pic::TPicture picture;
    if (!picture.LoadFromFile(FileSystemPath(path.str()).string())) return;
    const std::string bmp = path.GetFilePath() + path.GetFileOnlyName() + ".bmp";
    if (!zul::WriteFileWhole(FileSystemPath(bmp).string(), picture.SaveToBmpBytes())) return;
    std::error_code ec;
    std::filesystem::remove(FileSystemPath(path.str()), ec);
    path = bmp;
}
