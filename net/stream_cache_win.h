// The history of opened internet streams: the stream cache over HTTP/FTP streams.
#pragma once

#include "net/stream_cache.h"
#include "net/transfer_win.h"

using TIFileStreamsCache = TIPCache<zul::net::TIHTTPFTPStream>;
