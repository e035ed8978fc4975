// Fetching one file of another user's shares into a sparse stream: the peer
// transfer that the file buffer's reading thread runs for ".\Network\"
// locations.
#pragma once

#include <functional>
#include <string>

#include "net/sparse_stream.h"

class TPListTree;

namespace zul::net {

// 0 normal end, 1 ended because the stream was stopped, -1 failure.
using PeerFileTransfer = std::function<int(const std::string& location, TIMapedMemStream& stream,
                                           TPListTree* statusTree, const std::string* address)>;

// The playlist model's peer client installs its transfer here (empty: back to
// FetchPeerFile).
void SetPeerFileTransfer(PeerFileTransfer transfer);
[[nodiscard]] int RunPeerFileTransfer(const std::string& location, TIMapedMemStream& stream,
                                      TPListTree* statusTree, const std::string* address = nullptr);

// The address of a link of the library's link table (Net.inf [Network Links]),
// empty when the link is unknown. The library installs its lookup at start-up
// (ZULPlayer: app/library_hooks_win.cpp); empty: no link has an address.
using LinkAddressSource = std::function<std::string(const std::string& link)>;
void SetLinkAddressSource(LinkAddressSource source);
[[nodiscard]] std::string LinkAddress(const std::string& link);

// The direct transfer: the user's address is the given one, else the link's
// address (LinkAddress). Each ";"-separated entry that names a machine (no ":")
// is tried on port 2332, directly or through the SOCKS proxy; entries that
// name a user at a name server need the peer client's resolver and are skipped.
[[nodiscard]] int FetchPeerFile(const std::string& location, TIMapedMemStream& stream, TPListTree* statusTree,
                                const std::string* address);

// The port peers listen on; tests move it.
void SetPeerPort(int port);
[[nodiscard]] int PeerPort();

} // namespace zul::net
