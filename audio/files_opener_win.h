// The MPEG player's opener in the program: the process's TMFilesBuffer (local
// files, cached copies, running downloads, URLs and other users' shared files).
#pragma once

class TMFilesBuffer;

namespace zul::audio {

// Makes the buffer the players' opener; null removes it. The buffer must
// outlive every player that may still read through it.
void InstallFilesBufferOpener(TMFilesBuffer* buffer);

} // namespace zul::audio
