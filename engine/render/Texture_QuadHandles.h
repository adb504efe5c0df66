#pragma once
// Texture page entries handed to scripts as pointer values (the
// *_get_texture built-ins). A value that comes back from a script is turned
// into an entry only when the engine issued exactly that entry: a made-up or
// stale value is refused, never dereferenced. Main thread only.
#include <cstdint>

struct TexturePageEntry;

// Records the entry as handed out and answers the pointer value that stands
// for it (null for a null entry).
void* TPE_Issue(TexturePageEntry* entry);
// The issued entry that `value` stands for; null for any other value.
TexturePageEntry* TPE_FromValue(uintptr_t value);
// An entry that goes away (its owner freed it): values naming it are refused
// from now on.
void TPE_Revoke(const TexturePageEntry* entry);
// Every issued entry refused from now on (the game data is unloaded).
void TPE_RevokeAll();
