// Where the network clients (proxy settings, central server, name-server
// registration) read Options.ini: the options store by default. ZULServer reads
// the file its own way and installs its reader here.
#pragma once

#include <functional>
#include <string>

namespace netopt {

using Reader = std::function<std::string(const std::string& section, const std::string& key)>;

// Null: the options store again.
void SetReader(Reader reader);
[[nodiscard]] std::string Read(const std::string& section, const std::string& key);

} // namespace netopt
