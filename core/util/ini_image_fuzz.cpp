// Parses arbitrary bytes as an ini file and checks what must hold for any
// input: saving is stable, every key listed reads back its listed value, and
// a written value survives a save and a fresh parse.
#include "core/util/ini_image.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    IniImage ini(text);
    std::string once = ini.GetText();
    if (IniImage(once).GetText() != once) std::abort();

    for (const std::string& section : ini.ReadSectionNames()) {
        auto keys = ini.ReadSection(section);
        auto values = ini.ReadSectionValues(section);
        if (keys.size() != values.size()) std::abort();
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] + "=" + ini.ReadString(section, keys[i], "\x01") != values[i]) std::abort();
    }

    // Use the first bytes as names and a value, written into the parsed image.
    std::size_t cut = size / 3;
    std::string section(text.substr(0, cut / 2)), key(text.substr(cut / 2, cut - cut / 2)),
        value(text.substr(cut, cut));
    if (ini.WriteString(section, key, value)) {
        IniImage back(ini.GetText());
        if (!ini.ValueExists(section, key) || !back.ValueExists(section, key)) std::abort();
        if (back.ReadString(section, key, "") != ini.ReadString(section, key, "")) std::abort();
    }
    ini.DeleteKey(section, key);
    ini.EraseSection(section);
    if (ini.SectionExists(section)) std::abort();
    (void)ini.ReadInteger(section, key, 0);
    return 0;
}
