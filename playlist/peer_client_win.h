// The peer client on the peer socket layer (direct or through SOCKS5): the
// library's link to other users' servers and the file buffer's peer transfer.
#pragma once

#include "playlist/peer_client.h"

namespace plist {

// Installs one peer client for the process. Hooks left empty in env get the
// program's own: a peer socket per connection, the own nick from Options.ini
// [Personal] "Nick", Sleep and the tick count. Without a password dialog hook a
// protected share counts as cancelled; without download-session hooks files of
// other users cannot be queued.
void InstallPeerClient(PeerClientEnv env = {});
void UninstallPeerClient();
// The installed client, or null.
[[nodiscard]] PeerClient* InstalledPeerClient();

} // namespace plist
