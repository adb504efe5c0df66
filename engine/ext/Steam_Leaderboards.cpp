// Leaderboards: the table of names and handles, the searches with their
// retries, the queue of uploads and downloads waiting for a search, and the
// two handlers whose answers become "leaderboard_upload" and
// "leaderboard_download" maps. A download is a record of the asynchronous
// request list, so its map is delivered by the asynchronous-results stage.
#include "ext/Steam_Leaderboards.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ext/Steam_Callback.h"
#include "ext/Steam_Main.h"
#include "ext/Steam_Modules.h"
#include "library/async/Async_Requests.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Builtins.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Base64.h"
#include "runtime/Console.h"
#include "runtime/IBuffer.h"

namespace {

constexpr int32_t kTableGrowth = 64;
constexpr int32_t kMaxEntries = 100;
constexpr int32_t kMaxDetails = 64;
constexpr int32_t kMaxDetailBytes = 256;
constexpr int32_t kSteamAsyncEvent = 69;

ISteamUserStats* Stats() { return Steam().interfaces.userStats; }

const char* BoardName(SteamLeaderboard_t handle)
{
    const char* name = Stats() ? Stats()->GetLeaderboardName(handle) : nullptr;
    return name ? name : "";
}

// ---- The table --------------------------------------------------------------
struct Table {
    SteamLeaderboardEntry* entries = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
Table s_table;

int32_t IndexOf(const char* name)
{
    for (int32_t i = 0; i < s_table.count; ++i)
        if (std::strncmp(s_table.entries[i].name, name, 128) == 0) return i;
    return -1;
}

SteamLeaderboardEntry* Append(const char* name)
{
    if (!s_table.entries) SteamLeaderboard_Init();
    SteamLeaderboardEntry* e = &s_table.entries[s_table.count++];
    *e = SteamLeaderboardEntry{};
    std::strncpy(e->name, name, 128);
    if (s_table.count == s_table.capacity) {
        auto* grown = new SteamLeaderboardEntry[s_table.capacity + kTableGrowth];
        std::copy(s_table.entries, s_table.entries + s_table.count, grown);
        delete[] s_table.entries;
        s_table.entries = grown;
        s_table.capacity += kTableGrowth;
        e = &s_table.entries[s_table.count - 1];
    }
    return e;
}

// The last entry moves into the gap.
void Remove(int32_t index)
{
    if (s_table.count > 1) s_table.entries[index] = s_table.entries[s_table.count - 1];
    --s_table.count;
}

// ---- Queued requests --------------------------------------------------------
enum class RequestKind { Upload, Download };

struct SteamLeaderboardRequest {
    std::string name;
    RequestKind kind = RequestKind::Upload;
    int32_t dataKind = 0;
    int32_t score = 0;
    int32_t first = 0, last = 0;
    HTTP_REQ_CONTEXT* download = nullptr;
    SteamLeaderboardRequest* next = nullptr;
    int32_t postId = 0;
    std::vector<int32_t> details;
    bool force = false;
};
SteamLeaderboardRequest* s_queue = nullptr;  // newest first
int32_t s_nextPostId = 1;

// ---- The download's record --------------------------------------------------
struct DownloadedEntry {
    std::string name;
    int32_t score = 0;
    int32_t rank = 0;
    std::vector<int32_t> details;
};
struct DownloadResponse {
    bool failed = false;
    SteamLeaderboard_t board = 0;
    std::string boardName;
    std::vector<DownloadedEntry> entries;
};

void AppendEscaped(std::string* out, const char* name)
{
    for (const char* p = name; *p; ++p) {
        if (*p == '"' || *p == '\\') out->push_back('\\');
        out->push_back(*p);
    }
}

std::string DetailText(const std::vector<int32_t>& details)
{
    std::vector<uint8_t> bytes(details.size() * 4);
    for (size_t i = 0; i < details.size(); ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = (uint8_t)((uint32_t)details[i] >> (8 * b));
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    Base64_Encode(bytes.data(), bytes.size(), text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string EntriesText(const DownloadResponse& r)
{
    std::string text = "{\n\"entries\": [\n";
    char number[64];
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const DownloadedEntry& e = r.entries[i];
        text += "{ \"name\":\"";
        AppendEscaped(&text, e.name.c_str());
        std::snprintf(number, sizeof(number), "\" , \"score\":%d , \"rank\":%d", e.score, e.rank);
        text += number;
        if (!e.details.empty()) text += ", \"data\":\"" + DetailText(e.details) + "\"";
        text += " }";
        text += i + 1 < r.entries.size() ? ",\n" : "\n";
    }
    return text + "]}";
}

int32_t DownloadDone(HTTP_REQ_CONTEXT* request, void* userData, int32_t* asyncMap)
{
    const auto* r = static_cast<const DownloadResponse*>(userData);
    const DsMapPair pairs[] = {{"event_type", 0, "leaderboard_download"}, {"id", (double)request->m_id, nullptr}};
    const int32_t map = DsMap_CreateFromPairsEx(2, pairs);
    if (r->failed) {
        DsMap_AddReal(map, "status", -1);
        DsMap_AddReal(map, "lb_name", 0);
        DsMap_AddReal(map, "num_entries", 0);
        DsMap_AddReal(map, "entries", 0);
    } else {
        DsMap_AddReal(map, "status", 0);
        DsMap_AddString(map, "lb_name", r->boardName.c_str());
        DsMap_AddReal(map, "num_entries", (double)r->entries.size());
        DsMap_AddString(map, "entries", EntriesText(*r).c_str());
    }
    *asyncMap = map;
    return kSteamAsyncEvent;
}

void DownloadCleanup(HTTP_REQ_CONTEXT* request) { delete static_cast<DownloadResponse*>(request->m_userData); }

HTTP_REQ_CONTEXT* FindRequest(int32_t id)
{
    for (HTTP_REQ_CONTEXT* r = Async_RequestListHead(); r; r = r->m_next)
        if (r->m_id == id && r->m_completion == DownloadDone) return r;
    return nullptr;
}

void MarkFailed(HTTP_REQ_CONTEXT* request)
{
    static_cast<DownloadResponse*>(request->m_userData)->failed = true;
    request->m_status.store(eHttpStatus_Complete, std::memory_order_release);
}

void FillEntries(DownloadResponse* r, LeaderboardScoresDownloaded_t* result)
{
    r->board = result->m_hSteamLeaderboard;
    r->boardName = std::string(BoardName(r->board)).substr(0, 128);
    const int32_t count = std::min(result->m_cEntryCount, kMaxEntries);
    g_DebugConsole->Output("got scores for lb:%s %d entries\n", r->boardName.c_str(), count);
    ISteamFriends* friends = Steam().interfaces.friends;
    for (int32_t i = 0; i < count; ++i) {
        LeaderboardEntry_t entry{};
        int32_t details[kMaxDetails] = {};
        if (Stats()) Stats()->GetDownloadedLeaderboardEntry(result->m_hSteamLeaderboardEntries, i, &entry, details,
                                                            kMaxDetails);
        DownloadedEntry e;
        const char* name = friends ? friends->GetFriendPersonaName(entry.m_steamIDUser) : nullptr;
        e.name = name ? name : "";
        e.score = entry.m_nScore;
        e.rank = entry.m_nGlobalRank;
        e.details.assign(details, details + std::clamp(entry.m_cDetails, 0, kMaxDetails));
        r->entries.push_back(std::move(e));
    }
}

// ---- Handlers -----------------------------------------------------------------
class CLeaderboardDownloadHandler final
    : public CSteamCallHandler<CLeaderboardDownloadHandler, LeaderboardScoresDownloaded_t> {
public:
    explicit CLeaderboardDownloadHandler(int32_t requestId) : m_requestId(requestId) {}
    void OnResult(LeaderboardScoresDownloaded_t* result, bool ioFailure)
    {
        if (HTTP_REQ_CONTEXT* request = FindRequest(m_requestId)) {
            auto* response = static_cast<DownloadResponse*>(request->m_userData);
            if (ioFailure) {
                g_DebugConsole->Output("Download leaderboard scores: IO Failure\n");
                response->failed = true;
            } else {
                FillEntries(response, result);
            }
            request->m_status.store(eHttpStatus_Complete, std::memory_order_release);
        } else {
            g_DebugConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
        }
        delete this;
    }

private:
    int32_t m_requestId;
};

class CLeaderboardUploadHandler final
    : public CSteamCallHandler<CLeaderboardUploadHandler, LeaderboardScoreUploaded_t> {
public:
    explicit CLeaderboardUploadHandler(int32_t postId) : m_postId(postId) {}
    void OnResult(LeaderboardScoreUploaded_t* result, bool ioFailure)
    {
        const std::string name = BoardName(result->m_hSteamLeaderboard);
        int success = 0, updated = 0;
        if (ioFailure) {
            g_DebugConsole->Output("IO Error uploading score %d to \"%s\"\n", result->m_nScore, name.c_str());
        } else if (!result->m_bSuccess) {
            g_DebugConsole->Output("Failed to upload score %d to \"%s\"\n", result->m_nScore, name.c_str());
        } else {
            success = 1;
            updated = result->m_bScoreChanged ? 1 : 0;
            g_DebugConsole->Output(updated ? "uploaded score %d to lb %s - score was updated\n"
                                           : "uploaded score %d to lb %s - score was not updated\n",
                                   result->m_nScore, name.c_str());
        }
        const DsMapPair pairs[] = {{"event_type", 0, "leaderboard_upload"},
                                   {"lb_name", 0, name.c_str()},
                                   {"success", (double)success, nullptr},
                                   {"updated", (double)updated, nullptr},
                                   {"post_id", (double)m_postId, nullptr},
                                   {"score", (double)result->m_nScore, nullptr}};
        Steam_PostMap(DsMap_CreateFromPairsEx(6, pairs));
        delete this;
    }

private:
    int32_t m_postId;
};

void SendQueued();
void DropQueued(const char* name);

class CLeaderboardFindHandler final : public CSteamCallHandler<CLeaderboardFindHandler, LeaderboardFindResult_t> {
public:
    CLeaderboardFindHandler(const char* name, bool create, int32_t sortMethod, int32_t displayType)
        : m_name(name), m_create(create), m_sortMethod(sortMethod), m_displayType(displayType)
    {
    }
    void Start() { Arm(Search()); }
    void OnResult(LeaderboardFindResult_t* result, bool ioFailure)
    {
        const int32_t index = IndexOf(m_name.c_str());
        if (index < 0) {
            g_DebugConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", m_name.c_str());
        } else if (ioFailure) {
            g_DebugConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", m_name.c_str());
            Start();
            return;  // the same handler waits for the new search
        } else if (result->m_bLeaderboardFound) {
            g_DebugConsole->Output("found leaderboard: %s\n", m_name.c_str());
            s_table.entries[index].handle = result->m_hSteamLeaderboard;
            s_table.entries[index].found = true;
            SendQueued();
        } else {
            g_DebugConsole->Output("Failed to find leaderboard \"%s\"\n", m_name.c_str());
            DropQueued(m_name.c_str());
            Remove(IndexOf(m_name.c_str()));
        }
        delete this;
    }

private:
    SteamAPICall_t Search()
    {
        if (!Stats()) return 0;
        return m_create ? Stats()->FindOrCreateLeaderboard(m_name.c_str(), m_sortMethod, m_displayType)
                        : Stats()->FindLeaderboard(m_name.c_str());
    }

    std::string m_name;
    bool m_create;
    int32_t m_sortMethod, m_displayType;
};

void Upload(SteamLeaderboard_t handle, int32_t score, const std::vector<int32_t>& details, bool force,
            int32_t postId)
{
    const SteamAPICall_t call = Stats() ? Stats()->UploadLeaderboardScore(handle, force ? 2 : 1, score,
                                                                          details.empty() ? nullptr : details.data(),
                                                                          (int32_t)details.size())
                                        : 0;
    (new CLeaderboardUploadHandler(postId))->Arm(call);
}

void DownloadNow(SteamLeaderboard_t handle, int32_t requestId, int32_t dataKind, int32_t first, int32_t last)
{
    const SteamAPICall_t call = Stats() ? Stats()->DownloadLeaderboardEntries(handle, dataKind, first, last) : 0;
    (new CLeaderboardDownloadHandler(requestId))->Arm(call);
}

void Send(const SteamLeaderboardRequest& r, SteamLeaderboard_t handle)
{
    const char* name = BoardName(handle);
    if (r.kind == RequestKind::Upload) {
        g_DebugConsole->Output("Sending queued LB post: %s, %d \n", name, r.score);
        Upload(handle, r.score, r.details, r.force, r.postId);
    } else {
        g_DebugConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", name, r.download->m_id, r.dataKind,
                               r.first, r.last);
        DownloadNow(handle, r.download->m_id, r.dataKind, r.first, r.last);
    }
}

// Unlinks and frees the requests `pick` chooses, handing each to `use` first.
template <typename Pick, typename Use>
void TakeQueued(Pick pick, Use use)
{
    SteamLeaderboardRequest** link = &s_queue;
    while (*link) {
        SteamLeaderboardRequest* r = *link;
        if (!pick(*r)) {
            link = &r->next;
            continue;
        }
        *link = r->next;
        use(*r);
        delete r;
    }
}

void SendQueued()
{
    TakeQueued(
        [](const SteamLeaderboardRequest& r) {
            const int32_t i = IndexOf(r.name.c_str());
            return i >= 0 && s_table.entries[i].found;
        },
        [](const SteamLeaderboardRequest& r) { Send(r, s_table.entries[IndexOf(r.name.c_str())].handle); });
}

void DropQueued(const char* name)
{
    TakeQueued([name](const SteamLeaderboardRequest& r) { return std::strncmp(r.name.c_str(), name, 128) == 0; },
               [](const SteamLeaderboardRequest& r) {
                   if (r.kind == RequestKind::Download) MarkFailed(r.download);
               });
}

void Enqueue(SteamLeaderboardRequest* r)
{
    r->next = s_queue;
    s_queue = r;
}

bool LoggedOn()
{
    ISteamUser* user = Steam().interfaces.user;
    return user && user->BLoggedOn();
}

std::vector<int32_t> BufferDetails(int32_t bufferIndex)
{
    std::vector<int32_t> details;
    if (bufferIndex < 0) return details;
    IBuffer* buffer = Buffer_Get(bufferIndex);
    if (!buffer) {
        g_DebugConsole->Output("buffer index %d does not exist - no data will be uploaded\n", bufferIndex);
        return details;
    }
    int32_t length = std::clamp(buffer->m_Position, 0, buffer->m_Size);
    if (length < 1) return details;
    if (length > kMaxDetailBytes) {
        g_DebugConsole->Output(
            "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n", length);
        length = kMaxDetailBytes;
    }
    uint8_t block[kMaxDetailBytes] = {};
    std::memcpy(block, buffer->m_pData, (size_t)length);
    details.resize((size_t)(length + 3) / 4);
    std::memcpy(details.data(), block, details.size() * 4);
    return details;
}

}  // namespace

void SteamLeaderboard_Init()
{
    delete[] s_table.entries;
    s_table.entries = new SteamLeaderboardEntry[kTableGrowth];
    s_table.count = 0;
    s_table.capacity = kTableGrowth;
}

void SteamLeaderboard_Shutdown()
{
    delete[] s_table.entries;
    s_table = Table{};
    TakeQueued([](const SteamLeaderboardRequest&) { return true; }, [](const SteamLeaderboardRequest&) {});
}

bool SteamLeaderboard_Find(const char* name, SteamLeaderboard_t* handle)
{
    const int32_t index = IndexOf(name);
    if (index >= 0) {
        if (!s_table.entries[index].found) return false;
        *handle = s_table.entries[index].handle;
        return true;
    }
    Append(name);
    (new CLeaderboardFindHandler(name, false, 0, 0))->Start();
    return false;
}

bool SteamLeaderboard_FindOrCreate(const char* name, int32_t sortMethod, int32_t displayType,
                                   SteamLeaderboard_t* handle)
{
    int32_t index = IndexOf(name);
    if (index >= 0 && s_table.entries[index].found) {
        *handle = s_table.entries[index].handle;
        return true;
    }
    if (index < 0) {
        Append(name);
        index = IndexOf(name);
    } else if (s_table.entries[index].createRequested) {
        return false;
    }
    s_table.entries[index].createRequested = true;
    (new CLeaderboardFindHandler(name, true, sortMethod, displayType))->Start();
    return false;
}

int32_t SteamLeaderboard_UploadScore(const char* name, int32_t score, int32_t bufferIndex, bool force)
{
    if (!LoggedOn()) {
        g_DebugConsole->Output("Upload score failed: must be logged on\n");
        return -1;
    }
    std::vector<int32_t> details = BufferDetails(bufferIndex);
    const int32_t postId = s_nextPostId++;
    SteamLeaderboard_t handle = 0;
    if (SteamLeaderboard_Find(name, &handle)) {
        Upload(handle, score, details, force, postId);
    } else {
        auto* r = new SteamLeaderboardRequest;
        r->name = std::string(name).substr(0, 128);
        r->score = score;
        r->postId = postId;
        r->details = std::move(details);
        r->force = force;
        Enqueue(r);
    }
    return postId;
}

int32_t SteamLeaderboard_Download(const char* name, int32_t dataKind, int32_t first, int32_t last)
{
    if (!LoggedOn()) {
        g_DebugConsole->Output("Download scores failed: must be logged on\n");
        return -1;
    }
    auto* request = new HTTP_REQ_CONTEXT(nullptr, 0, DownloadDone, DownloadCleanup, new DownloadResponse, false);
    SteamLeaderboard_t handle = 0;
    if (SteamLeaderboard_Find(name, &handle)) {
        DownloadNow(handle, request->m_id, dataKind, first, last);
    } else {
        auto* r = new SteamLeaderboardRequest;
        r->name = std::string(name).substr(0, 128);
        r->kind = RequestKind::Download;
        r->dataKind = dataKind;
        r->first = first;
        r->last = last;
        r->download = request;
        Enqueue(r);
    }
    return request->m_id;
}

int32_t SteamLeaderboard_Count() { return s_table.count; }
const SteamLeaderboardEntry* SteamLeaderboard_At(int32_t index)
{
    return index >= 0 && index < s_table.count ? &s_table.entries[index] : nullptr;
}
int32_t SteamLeaderboard_QueuedCount()
{
    int32_t n = 0;
    for (SteamLeaderboardRequest* r = s_queue; r; r = r->next) ++n;
    return n;
}
void SteamLeaderboard_ResetPostIds() { s_nextPostId = 1; }
