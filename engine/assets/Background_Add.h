#pragma once
// Backgrounds loaded while the game runs: from image files (found through the
// save-area and game-folder resolvers) and from http(s) addresses (fetched by
// the HTTP client and finished by an "Image Loaded" asynchronous event).
// Main thread only.
#include <cstdint>

struct HTTP_REQ_CONTEXT;

// The new index; -1 for a null path or a missing file. A file that does not
// decode still gives a background (without an image); an address answers its
// empty background at once.
int32_t Background_Add(const char* path, bool transparent, bool smooth, bool preload);
// False for an index outside the list, a null path, a missing file and an
// address (whose image arrives with its event).
bool Background_Replace(int32_t index, const char* path, bool transparent, bool smooth, bool preload);

// What an address load remembers: the slot and the flags (bit 0 transparent,
// 1 smooth, 2 preload).
struct BackgroundLoadRecord {
    int32_t index;
    uint32_t flags;
};
// The event map {filename, id, http_status, status} and 60 ("Image Loaded");
// a whole 200 reply is decoded into the slot when it holds a background.
int32_t Background_AsyncLoadDone(HTTP_REQ_CONTEXT* request, void* record, int32_t* asyncMap);
void Background_AsyncCleanup(HTTP_REQ_CONTEXT* request);
