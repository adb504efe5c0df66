#pragma once
// Leaderboards: names to handles, the searches, and the queue of uploads and
// downloads waiting for a search to answer.
#include <cstdint>

#include "ext/Steam_Api.h"

struct SteamLeaderboardEntry {
    SteamLeaderboard_t handle = 0;
    char name[129] = {};
    bool found = false;
    bool createRequested = false;
};

void SteamLeaderboard_Init();      // the empty table, room for 64
void SteamLeaderboard_Shutdown();  // frees the table and the queue

// Gives the handle when found; else makes sure a search runs.
bool SteamLeaderboard_Find(const char* name, SteamLeaderboard_t* handle);
bool SteamLeaderboard_FindOrCreate(const char* name, int32_t sortMethod, int32_t displayType,
                                   SteamLeaderboard_t* handle);
// Post id, or -1 when not logged on. bufferIndex -1: no details.
int32_t SteamLeaderboard_UploadScore(const char* name, int32_t score, int32_t bufferIndex, bool force);
// Request id, or -1 when not logged on. dataKind 0 global, 1 around the user, 2 friends.
int32_t SteamLeaderboard_Download(const char* name, int32_t dataKind, int32_t first, int32_t last);

// Inspection for tests.
int32_t SteamLeaderboard_Count();
const SteamLeaderboardEntry* SteamLeaderboard_At(int32_t index);
int32_t SteamLeaderboard_QueuedCount();
// The post-id counter starts at 1 in a fresh process; tests set it back.
void SteamLeaderboard_ResetPostIds();
