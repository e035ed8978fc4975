// The switch of the browser add-on that hands media links to the program: a
// registry key under HKEY_LOCAL_MACHINE whose existence is the setting, shared
// by the downloader's tray menu and the Options dialog.
#pragma once

namespace zul::download {

inline constexpr char kBrowserIntegrationKey[] = "SOFTWARE\\Corvath Software\\WebGleaner\\Enabled";

[[nodiscard]] bool BrowserIntegrationKeyExists();
// Creates or deletes the key; a key that cannot be made or removed is left
// as it is.
void SetBrowserIntegrationKey(bool on);

} // namespace zul::download
