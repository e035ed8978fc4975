// Start-up wiring of the media-location opener (the one TMFilesBuffer) and of
// the background pictures to the program's windows and the front player.
#pragma once

// After the files buffer and the front player exist: the buffer stops current
// streams on the back window's thread, and delivered pictures reach the front
// player's owner window and its listeners. Only targets that exist are given;
// the pages that decide whether a background picture is wanted and the
// playlist's picture control are not part of the program yet.
void InstallOpenerHooks();
// Before the front player and the buffer go: downloaders stopped and freed,
// streams from then on stopped on their reader's own thread (the main thread
// may be waiting for that reader).
void RemoveOpenerHooks();

// Test seam: a worker thread, as a player's decoder, opens a reader on the
// buffer's current stream and lets it go; the event log tells on which thread
// the stream was stopped ("stop-on-main-thread main|other ...").
void EndCurrentReaderForTest();
