// The peer client on the peer socket layer (direct or through SOCKS5): the
// library's link to other users' servers and the file buffer's peer transfer.
#pragma once

#include "playlist/peer_client.h"

#include <functional>
#include <memory>

class TMFilesBuffer;

namespace plist {

// Installs one peer client for the process. Hooks left empty in env get the
// program's own: a peer socket per connection, the own nick from Options.ini
// [Personal] "Nick", Sleep and the tick count, and for web and FTP folders an
// internet client with the proxies of the options that keeps its listings
// with the files buffer that filesBuffer gives (none: in the program's
// Cache\Temp, uncached). Without a password dialog hook a protected share's
// password is asked for in a masked input box that shows the share, the host
// and the port, run on the thread that installed the client. Without
// download-session hooks files of other users cannot be queued.
void InstallPeerClient(PeerClientEnv env = {}, std::function<TMFilesBuffer*()> filesBuffer = {});
void UninstallPeerClient();
// The program's own channel: a peer socket (direct or through SOCKS5).
[[nodiscard]] std::unique_ptr<PeerChannel> MakeSocketChannel(TPListTree* tree);
// The installed client, or null.
[[nodiscard]] PeerClient* InstalledPeerClient();

} // namespace plist
