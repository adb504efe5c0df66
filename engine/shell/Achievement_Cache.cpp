#include "shell/Achievement_Cache.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Map.h"
#include "library/ds/Ds_Queue.h"
#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Mutex.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "shell/Platform_Services.h"
#include "world/IO_Pause.h"

namespace {
constexpr int32_t kCloudEvent = 67;
// An entry's fixed bytes: the kind, the name's zero byte and the value.
constexpr size_t kEntryFixedBytes = 9;

struct CacheState {
    std::vector<AchievementCacheEntry> entries;
    bool dirty = false;
    int32_t sendState = kAchievementIdle;
    bool inFlight = false;  // the first entry is the one in flight
    int32_t waitSteps = 0;
    bool available = false;
};
CacheState s_cache;

int32_t s_callbackQueue = -1;

// Made on first use and kept for the process: back-end threads may hold them.
Mutex& CacheMutex()
{
    static Mutex m("comsachievementcache");
    return m;
}
Mutex& CallbackMutex()
{
    static Mutex m("comslxscallbacks");
    return m;
}

std::string CacheFileName()
{
    const char* prefix = Achievements_GetPlayerPrefix();
    return prefix ? std::string(prefix) + kAchievementCacheFile : std::string();
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
}  // namespace

// ---------------------------------------------------------------- the list and its file

void AchievementCache_Init()
{
    CacheMutex();
    MutexLock lock(CacheMutex());
    s_cache.entries.clear();
    s_cache.inFlight = false;
}

void PlatformCallbacks_Init() { CallbackMutex(); }

std::vector<uint8_t> AchievementCache_Serialise(const std::vector<AchievementCacheEntry>& entries)
{
    std::vector<uint8_t> out;
    for (const AchievementCacheEntry& e : entries) {
        PutU32(out, uint32_t(e.kind));
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        PutU32(out, uint32_t(e.value));
    }
    return out;
}

std::vector<AchievementCacheEntry> AchievementCache_Parse(const uint8_t* bytes, size_t size)
{
    std::vector<AchievementCacheEntry> out;
    size_t at = 0;
    while (at < size) {
        if (size - at < 4) break;
        const int32_t kind = int32_t(GetU32(bytes + at));
        const uint8_t* name = bytes + at + 4;
        const void* zero = memchr(name, 0, size - at - 4);
        if (!zero) break;
        const size_t n = size_t(static_cast<const uint8_t*>(zero) - name);
        if (size - at < n + kEntryFixedBytes) break;
        const int32_t value = int32_t(GetU32(name + n + 1));
        out.push_back({kind, std::string(reinterpret_cast<const char*>(name), n), value});
        at += n + kEntryFixedBytes;
    }
    return out;
}

void AchievementCache_Read()
{
    if (!s_cache.entries.empty()) return;
    const std::string file = CacheFileName();
    if (file.empty()) return;
    size_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(file.c_str(), &size);
    if (!bytes) return;
    for (const AchievementCacheEntry& e : AchievementCache_Parse(bytes, size))
        AchievementCache_Add(e.kind, e.name.c_str(), e.value);
    LX_FREE(bytes);
}

void AchievementCache_Write()
{
    const std::string file = CacheFileName();
    const std::vector<uint8_t> bytes = AchievementCache_Serialise(s_cache.entries);
    // An empty list empties an existing file: otherwise removed posts would
    // come back at the next start. Without a file there is nothing to empty.
    if (!file.empty() && (!bytes.empty() || LoadSave_SaveFileExists(file.c_str())))
        LoadSave_WriteSaveFile(file.c_str(), bytes.data(), bytes.size());
    s_cache.dirty = false;
}

bool AchievementCache_Add(int32_t kind, const char* name, int32_t value)
{
    MutexLock lock(CacheMutex());
    if (int32_t(s_cache.entries.size()) > kAchievementCacheLimit) return false;
    s_cache.entries.push_back({kind, name ? name : "", value});
    s_cache.dirty = true;
    AchievementCache_Write();
    return true;
}

void AchievementCache_Remove(size_t position)
{
    MutexLock lock(CacheMutex());
    if (position >= s_cache.entries.size()) return;
    s_cache.entries.erase(s_cache.entries.begin() + std::ptrdiff_t(position));
    if (position == 0) s_cache.inFlight = false;
    s_cache.dirty = true;
    AchievementCache_Write();
}

void AchievementCache_WriteAtExit() { AchievementCache_Write(); }

// ---------------------------------------------------------------- the sender

void Achievements_SetAvailable(bool available) { s_cache.available = available; }
bool Achievements_Available() { return s_cache.available; }
void AchievementCache_SetSendState(int32_t state) { s_cache.sendState = state; }

void AchievementCache_Tick()
{
    if (!s_cache.available || s_cache.entries.empty()) return;
    MutexLock lock(CacheMutex());
    switch (s_cache.sendState) {
    case kAchievementIdle: {
        s_cache.inFlight = true;
        s_cache.sendState = kAchievementInFlight;
        const AchievementCacheEntry& e = s_cache.entries.front();
        if (e.kind == 1) {
            Achievements_SendScore(e.kind, e.name.c_str(), e.value);
        } else if (e.kind == 2 || e.kind == 3) {
            Achievements_SendAchievement(e.kind, e.name.c_str());
        } else {
            AchievementCache_Remove(0);
            s_cache.waitSteps = kAchievementRetrySteps;
            s_cache.sendState = kAchievementWaiting;
        }
        break;
    }
    case kAchievementSent:
        AchievementCache_Remove(0);
        s_cache.sendState = kAchievementIdle;
        break;
    case kAchievementFailed: {
        s_cache.waitSteps = kAchievementRetrySteps;
        s_cache.sendState = kAchievementWaiting;
        AchievementCacheEntry e = std::move(s_cache.entries.front());
        s_cache.entries.erase(s_cache.entries.begin());
        s_cache.entries.push_back(std::move(e));
        s_cache.inFlight = false;
        s_cache.dirty = true;
        AchievementCache_Write();
        break;
    }
    case kAchievementWaiting:
        if (s_cache.waitSteps > 0) {
            --s_cache.waitSteps;
        } else {
            s_cache.sendState = kAchievementIdle;
        }
        break;
    default:  // in flight: the back end answers
        break;
    }
}

const std::vector<AchievementCacheEntry>& AchievementCache_Entries() { return s_cache.entries; }
int32_t AchievementCache_SendState() { return s_cache.sendState; }
int32_t AchievementCache_WaitSteps() { return s_cache.waitSteps; }
bool AchievementCache_Dirty() { return s_cache.dirty; }
void AchievementCache_Reset() { s_cache = CacheState(); }

// ---------------------------------------------------------------- the platform step

void PlatformServices_Tick()
{
    AchievementCache_Tick();
    PauseLatch_Step();
}

// ---------------------------------------------------------------- callback queue

int32_t PlatformCallbacks_Queue() { return s_callbackQueue; }
void PlatformCallbacks_SetQueue(int32_t queue) { s_callbackQueue = queue; }

void PlatformCallbacks_Drain()
{
    MutexLock lock(CallbackMutex());
    while (s_callbackQueue >= 0 && DsQueue_Size(s_callbackQueue) > 0) {
        RValue script;
        RValue_InitReal(&script, -1);
        DsQueue_Dequeue(s_callbackQueue, &script);
        const bool usable = script.Kind() == VALUE_REAL && script.val >= 0;
        const double index = script.val;
        RValue_Free(&script);
        if (!usable) continue;  // dropped value by value until an index is found
        RValue count;
        RValue_InitReal(&count, 0);
        DsQueue_Dequeue(s_callbackQueue, &count);
        const int32_t n = count.Kind() == VALUE_REAL && count.val > 0 ? int32_t(count.val) : 0;
        RValue_Free(&count);
        std::vector<RValue> args(static_cast<size_t>(n));
        for (RValue& a : args) {
            RValue_InitReal(&a, 0);
            DsQueue_Dequeue(s_callbackQueue, &a);
        }
        RValue result;
        RValue_InitReal(&result, 0);
        Error_SetOccurred(false);
        Script_Execute(int32_t(index), nullptr, nullptr, n, &result, args.data());
        RValue_Free(&result);
        for (RValue& a : args) RValue_Free(&a);
        if (Error_Occurred()) Error_ReportRuntime(Error_GetLast(), false);
    }
}

// ---------------------------------------------------------------- cloud answers

int32_t Cloud_OnResult(HTTP_REQ_CONTEXT* request, void*, int32_t* asyncMap)
{
    const int32_t size = request->m_data ? request->m_dataSize : 0;
    std::vector<char> copy(size_t(size) + 2, '\0');
    if (size > 0) memcpy(copy.data(), request->m_data, size_t(size));
    const int32_t status = request->m_httpStatus.load();
    const char* errorString = nullptr;
    const char* resultString = nullptr;
    const char* description = nullptr;
    if (status < 0) {
        errorString = copy.data();
    } else if (status == 0) {
        description = copy.data();
        resultString = copy.data() + strlen(copy.data()) + 1;
    } else {
        resultString = copy.data();
    }
    const DsMapPair pairs[] = {
        {"id", double(request->m_id), nullptr},
        {"errorString", 0, errorString},
        {"resultString", 0, resultString},
        {"status", double(status), nullptr},
        {"description", 0, description},
    };
    if (asyncMap) *asyncMap = DsMap_CreateFromPairsEx(5, pairs);
    return kCloudEvent;
}
