#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/util/pic_collection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Memory-backed when the machine offers it: the collection reads a real file.
    static const std::string path =
        ((std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path()) /
         ("zul_fuzz_pcl_" + std::to_string(getpid()) + ".pcl"))
            .string();
    static bool quiet = [] {
        zul::pic::SetPictureMessageHandler([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (!zul::pic::WriteWholeFile(path, std::span<const std::uint8_t>(data, size))) return 0;
    {
        TPicCollection c(path.c_str(), false);
        for (int i = 0; i < c.GetCount(); ++i) {
            zul::pic::TPicture p;
            c.GetPictureAt(i, &p);
            (void)c.IndexOf(c.GetItemName(i).c_str());
        }
    }
    return 0;
}
