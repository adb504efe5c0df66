#pragma once
// Per-step platform work of the platform built-ins: the achievement cache (a
// queue of achievement and score posts a store back end sends one at a time,
// retried after a pause, mirrored into "<player>achievementcache.dat" so
// unsent posts survive a restart), the platform callback queue (script calls
// queued by back-end code, run at the asynchronous-results stage), the
// platform step that also moves the pause latch (world/IO_Pause.h),
// and the cloud answer turned into an asynchronous event map.
#include <cstdint>
#include <string>
#include <vector>

struct HTTP_REQ_CONTEXT;

// One post: kind 1 a score (name a leaderboard), 2 and 3 an achievement.
struct AchievementCacheEntry {
    int32_t kind;
    std::string name;
    int32_t value;
};

// Send states of the tick.
enum AchievementSendState : int32_t {
    kAchievementIdle = 0,
    kAchievementInFlight = 1,
    kAchievementSent = 2,
    kAchievementFailed = 3,
    kAchievementWaiting = 4,
};
constexpr int32_t kAchievementRetrySteps = 600;
constexpr int32_t kAchievementCacheLimit = 2048;
constexpr const char* kAchievementCacheFile = "achievementcache.dat";

// Registration steps: the cache's lock made and its list emptied; the
// callback queue's lock made.
void AchievementCache_Init();
void PlatformCallbacks_Init();

// Reads the file (nothing when the list is not empty or the file cannot be
// read). A last entry cut short by the end of the file is dropped.
void AchievementCache_Read();
// False when refused (more than 2,048 entries); otherwise appended and the
// file rewritten.
bool AchievementCache_Add(int32_t kind, const char* name, int32_t value);
// Removes the entry at the position and rewrites the file.
void AchievementCache_Remove(size_t position);
// Writes the whole list as the file; an empty list empties an existing file
// and makes none.
void AchievementCache_Write();
void AchievementCache_WriteAtExit();
// The file's bytes for a list, and a list from the bytes (a truncated tail
// dropped).
std::vector<uint8_t> AchievementCache_Serialise(const std::vector<AchievementCacheEntry>& entries);
std::vector<AchievementCacheEntry> AchievementCache_Parse(const uint8_t* bytes, size_t size);
// One step of the sender; runs only while achievements are available.
void AchievementCache_Tick();

// The store back end's side: the flag, and its answer to the post in flight
// (kAchievementSent or kAchievementFailed).
void Achievements_SetAvailable(bool available);
bool Achievements_Available();
void AchievementCache_SetSendState(int32_t state);

// Tests and the debug view: the list, the state, the wait counter, the
// dirty byte; and a clean start.
const std::vector<AchievementCacheEntry>& AchievementCache_Entries();
int32_t AchievementCache_SendState();
int32_t AchievementCache_WaitSteps();
bool AchievementCache_Dirty();
void AchievementCache_Reset();

// The input stage's platform step: the cache tick, then the pause latch
// (world/IO_Pause.h).
void PlatformServices_Tick();

// The asynchronous-results stage: runs every queued script call.
void PlatformCallbacks_Drain();
// The queue (a ds_queue index; -1 while no back end made one). A back end
// makes it and queues runs of (script index, argument count, arguments).
int32_t PlatformCallbacks_Queue();
void PlatformCallbacks_SetQueue(int32_t queue);

// Builds the cloud result map of a finished request into *asyncMap; 67.
int32_t Cloud_OnResult(HTTP_REQ_CONTEXT* request, void* unused, int32_t* asyncMap);
