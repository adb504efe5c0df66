#pragma once
// Sprites added, replaced and copied while the game runs: from image files
// (found through the save-area and game-folder resolvers), from http(s)
// addresses (fetched by the HTTP client and finished by an "Image Loaded"
// asynchronous event), and from other sprites. Main thread only.
#include <cstdint>

struct HTTP_REQ_CONTEXT;

// A new slot with an empty sprite, its name in the name map.
int32_t Sprite_AddEmpty();
// The new index, or -1 when the file is missing or does not decode. An
// address answers its new (still empty) sprite at once.
int32_t Sprite_Add(const char* path, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xo, int32_t yo);
// False for an index outside the list, a missing file, and an address (whose
// frames arrive with its event).
bool Sprite_Replace(int32_t index, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xo, int32_t yo);
bool Sprite_Assign(int32_t destination, int32_t source);
// A copy appended to the list (frames on texture pages are read back, so the
// copy owns its frames); -1 for a missing sprite.
int32_t Sprite_Duplicate(int32_t index);

// What an address load remembers until its reply: the slot, frames, origin and
// the flags (bit 0 precise, 1 transparent, 2 smooth, 3 preload).
struct SpriteLoadRecord {
    int32_t index;
    int32_t frames;
    int32_t xo, yo;
    uint32_t flags;
};
// Completion and clean-up of an address load's request: the event map
// {filename, id, http_status, status} and 60 ("Image Loaded"); the reply is
// decoded into the slot when it is a whole 200 reply and the slot holds a
// sprite.
int32_t Sprite_AsyncLoadDone(HTTP_REQ_CONTEXT* request, void* record, int32_t* asyncMap);
void Sprite_AsyncCleanup(HTTP_REQ_CONTEXT* request);
