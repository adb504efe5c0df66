// The workshop built-ins: queries, item creation and updates, subscriptions,
// install and update information, shared-content downloads, and the handlers
// whose answers become the "ugc_*" maps.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ext/Steam_BuiltinRows.h"
#include "ext/Steam_Callback.h"
#include "ext/Steam_Modules.h"
#include "ext/Steam_Workshop.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Builtins.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/file/File_Names.h"
#include "library/file/LoadSave.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/Mutex.h"

namespace {

constexpr uint32_t kItemLegacy = 2, kItemInstalled = 4, kItemNeedsUpdate = 8, kItemDownloading = 16,
                   kItemDownloadPending = 32;

ISteamUGC* Ugc() { return Steam().interfaces.ugc; }
uint32_t AppId() { return Steam().interfaces.utils ? Steam().interfaces.utils->GetAppID() : 0; }

int ResultOf(int32_t code, bool ioFailure) { return ioFailure ? 0 : code; }

void AddDetails(int32_t map, const SteamUGCDetails_t& d)
{
    DsMap_AddInt64(map, "published_file_id", (int64_t)d.m_nPublishedFileId);
    DsMap_AddReal(map, "result", d.m_eResult);
    DsMap_AddReal(map, "file_type", d.m_eFileType);
    DsMap_AddReal(map, "creator_app_id", d.m_nCreatorAppID);
    DsMap_AddReal(map, "consumer_app_id", d.m_nConsumerAppID);
    DsMap_AddString(map, "title", d.m_rgchTitle);
    DsMap_AddString(map, "description", d.m_rgchDescription);
    DsMap_AddInt64(map, "steam_id_owner", (int64_t)d.m_ulSteamIDOwner);
    DsMap_AddReal(map, "time_created", d.m_rtimeCreated);
    DsMap_AddReal(map, "time_updated", d.m_rtimeUpdated);
    DsMap_AddReal(map, "time_added_to_user_list", d.m_rtimeAddedToUserList);
    DsMap_AddReal(map, "visibility", d.m_eVisibility);
    DsMap_AddReal(map, "banned", d.m_bBanned ? 1 : 0);
    DsMap_AddReal(map, "accepted_for_use", d.m_bAcceptedForUse ? 1 : 0);
    DsMap_AddReal(map, "tags_truncated", d.m_bTagsTruncated ? 1 : 0);
    DsMap_AddString(map, "tags", d.m_rgchTags);
    DsMap_AddInt64(map, "handle_file", (int64_t)d.m_hFile);
    DsMap_AddInt64(map, "handle_preview_file", (int64_t)d.m_hPreviewFile);
    DsMap_AddString(map, "filename", d.m_pchFileName);
    DsMap_AddReal(map, "file_size", d.m_nFileSize);
    DsMap_AddReal(map, "preview_file_size", d.m_nPreviewFileSize);
    DsMap_AddString(map, "url", d.m_rgchURL);
    DsMap_AddReal(map, "votes_up", d.m_unVotesUp);
    DsMap_AddReal(map, "votes_down", d.m_unVotesDown);
    DsMap_AddReal(map, "score", d.m_flScore);
    DsMap_AddReal(map, "num_children", d.m_unNumChildren);
    DsMap_AddReal(map, "account_id_owner", (double)(uint32_t)d.m_ulSteamIDOwner);
}

// A handler holding its request id; `Fill` adds the map's keys after "id"
// and "event_type".
template <typename Result>
class CUgcHandler final : public CSteamCallHandler<CUgcHandler<Result>, Result> {
public:
    using Fill = void (*)(CUgcHandler* self, int32_t map, Result* result, bool ioFailure);
    CUgcHandler(int32_t id, const char* eventType, Fill fill) : m_id(id), m_eventType(eventType), m_fill(fill) {}
    void OnResult(Result* result, bool ioFailure)
    {
        const int32_t map = Steam_NewIdMap(m_id, m_eventType);
        m_fill(this, map, result, ioFailure);
        Steam_PostMap(map);
        delete this;
    }
    std::string destination;  // downloads only

private:
    int32_t m_id;
    const char* m_eventType;
    Fill m_fill;
};

template <typename Result>
int32_t StartRequest(const char* eventType, typename CUgcHandler<Result>::Fill fill, SteamAPICall_t (*call)(void*),
                     void* context, const char* destination = nullptr)
{
    const int32_t id = Async_TakeRequestId();
    auto* handler = new CUgcHandler<Result>(id, eventType, fill);
    if (destination) handler->destination = std::string(destination).substr(0, 1023);
    handler->Arm(call(context));
    return id;
}

void FillCreate(CUgcHandler<CreateItemResult_t>*, int32_t map, CreateItemResult_t* r, bool io)
{
    DsMap_AddReal(map, "result", ResultOf(r->m_eResult, io));
    DsMap_AddReal(map, "legal_agreement_required", r->m_bUserNeedsToAcceptWorkshopLegalAgreement ? 1 : 0);
    DsMap_AddInt64(map, "published_file_id", (int64_t)r->m_nPublishedFileId);
}

void FillSubmit(CUgcHandler<SubmitItemUpdateResult_t>*, int32_t map, SubmitItemUpdateResult_t* r, bool io)
{
    DsMap_AddReal(map, "result", ResultOf(r->m_eResult, io));
    DsMap_AddReal(map, "legal_agreement_required", r->m_bUserNeedsToAcceptWorkshopLegalAgreement ? 1 : 0);
}

template <typename Result>
void FillSubscription(CUgcHandler<Result>*, int32_t map, Result* r, bool io)
{
    DsMap_AddReal(map, "result", ResultOf(r->m_eResult, io));
    DsMap_AddInt64(map, "published_file_id", (int64_t)r->m_nPublishedFileId);
}

void FillDetails(CUgcHandler<SteamUGCRequestUGCDetailsResult_t>*, int32_t map, SteamUGCRequestUGCDetailsResult_t* r,
                 bool io)
{
    const int result = ResultOf(r->m_details.m_eResult, io);
    DsMap_AddReal(map, "result", result);
    DsMap_AddReal(map, "cached_data", r->m_bCachedData ? 1 : 0);
    if (result == 1) AddDetails(map, r->m_details);
}

void FillQuery(CUgcHandler<SteamUGCQueryCompleted_t>*, int32_t map, SteamUGCQueryCompleted_t* r, bool io)
{
    const int result = ResultOf(r->m_eResult, io);
    DsMap_AddReal(map, "result", result);
    DsMap_AddReal(map, "num_results", r->m_unNumResultsReturned);
    DsMap_AddReal(map, "total_matching", r->m_unTotalMatchingResults);
    DsMap_AddInt64(map, "ugc_query_handle", (int64_t)r->m_handle);
    DsMap_AddReal(map, "cached_data", r->m_bCachedData ? 1 : 0);
    if (result == 1 && r->m_unNumResultsReturned > 0 && Ugc()) {
        int32_t list;
        {
            MutexLock lock(Ds_Mutex());
            list = DsList_CreateIndex();
        }
        auto details = std::make_unique<SteamUGCDetails_t>();
        for (uint32_t i = 0; i < r->m_unNumResultsReturned; ++i) {
            *details = SteamUGCDetails_t{};
            if (!Ugc()->GetQueryUGCResult(r->m_handle, i, details.get())) continue;
            const int32_t item = DsMap_CreateFromPairsEx(0, nullptr);
            AddDetails(item, *details);
            MutexLock lock(Ds_Mutex());
            DsList_AddMap(list, item);
        }
        DsMap_AddList(map, "results_list", list);
    }
    if (Ugc()) Ugc()->ReleaseQueryUGCRequest(r->m_handle);
}

void FillDownload(CUgcHandler<RemoteStorageDownloadUGCResult_t>* self, int32_t map, RemoteStorageDownloadUGCResult_t* r,
                  bool io)
{
    DsMap_AddReal(map, "result", ResultOf(r->m_eResult, io));
    char name[sizeof(r->m_pchFileName) + 1] = {};
    std::memcpy(name, r->m_pchFileName, sizeof(r->m_pchFileName));
    DsMap_AddString(map, "original_filename", name);
    DsMap_AddString(map, "dest_filename", self->destination.c_str());
    DsMap_AddInt64(map, "ugc_handle", (int64_t)r->m_hFile);
}

// Reads the update handle or query handle and hands the library's 1/0 back.
template <typename Call>
void Answer(RValue& result, int argc, int needed, Call call)
{
    if (!Steam_BuiltinReady(result, -1, argc, needed)) return;
    Result_SetReal(result, 0);
    if (Ugc()) Result_SetReal(result, call(Ugc()) ? 1 : 0);
}

// A name is a save-area name: ".." parts and absolute paths are refused.
bool IsSafeSaveName(const char* name)
{
    if (!*name || name[0] == '/' || name[0] == '\\') return false;
    const std::string text = name;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return !(text.size() > 1 && text[1] == ':');
}

void ClearMap(int32_t map)
{
    if (map >= 0) DsMap_ClearIndex(map);
}

}  // namespace

void F_SteamUgcCreateQueryUser(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReadyInt64(result, -1, argc, 4) || !Ugc()) return;
    const int32_t list = Arg_GetInt32(args, 0), matching = Arg_GetInt32(args, 1), sort = Arg_GetInt32(args, 2);
    const uint32_t page = (uint32_t)Arg_GetInt32(args, 3);
    const uint32_t account = (uint32_t)(Steam().interfaces.user ? Steam().interfaces.user->GetSteamID() : 0);
    Result_SetInt64(result, (int64_t)Ugc()->CreateQueryUserUGCRequest(account, list, matching, sort, 0, AppId(), page));
}

void F_SteamUgcCreateQueryUserEx(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReadyInt64(result, -1, argc, 7) || !Ugc()) return;
    int32_t v[7];
    for (int i = 0; i < 7; ++i) v[i] = Arg_GetInt32(args, i);
    Result_SetInt64(result, (int64_t)Ugc()->CreateQueryUserUGCRequest((uint32_t)v[4], v[0], v[1], v[2], (uint32_t)v[5],
                                                                      (uint32_t)v[6], (uint32_t)v[3]));
}

void F_SteamUgcCreateQueryAll(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReadyInt64(result, -1, argc, 3) || !Ugc()) return;
    const int32_t type = Arg_GetInt32(args, 0), matching = Arg_GetInt32(args, 1);
    const uint32_t page = (uint32_t)Arg_GetInt32(args, 2);
    Result_SetInt64(result, (int64_t)Ugc()->CreateQueryAllUGCRequest(type, matching, 0, AppId(), page));
}

void F_SteamUgcCreateQueryAllEx(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReadyInt64(result, -1, argc, 5) || !Ugc()) return;
    int32_t v[5];
    for (int i = 0; i < 5; ++i) v[i] = Arg_GetInt32(args, i);
    Result_SetInt64(result,
                    (int64_t)Ugc()->CreateQueryAllUGCRequest(v[0], v[1], (uint32_t)v[3], (uint32_t)v[4], (uint32_t)v[2]));
}

#define LX_UGC_QUERY_TEXT(routine, operation)                                                        \
    void routine(RValue& result, CInstance*, CInstance*, int argc, RValue* args)                     \
    {                                                                                                \
        Answer(result, argc, 2, [&](ISteamUGC* ugc) {                                                \
            const UGCQueryHandle_t query = (UGCQueryHandle_t)Arg_GetInt64(args, 0);                  \
            return ugc->operation(query, Arg_GetString(args, 1));                                    \
        });                                                                                          \
    }
#define LX_UGC_QUERY_FLAG(routine, operation)                                                        \
    void routine(RValue& result, CInstance*, CInstance*, int argc, RValue* args)                     \
    {                                                                                                \
        Answer(result, argc, 2, [&](ISteamUGC* ugc) {                                                \
            const UGCQueryHandle_t query = (UGCQueryHandle_t)Arg_GetInt64(args, 0);                  \
            return ugc->operation(query, Arg_GetInt32(args, 1) != 0);                                \
        });                                                                                          \
    }
#define LX_UGC_QUERY_NUMBER(routine, operation)                                                      \
    void routine(RValue& result, CInstance*, CInstance*, int argc, RValue* args)                     \
    {                                                                                                \
        Answer(result, argc, 2, [&](ISteamUGC* ugc) {                                                \
            const UGCQueryHandle_t query = (UGCQueryHandle_t)Arg_GetInt64(args, 0);                  \
            return ugc->operation(query, (uint32_t)Arg_GetInt32(args, 1));                           \
        });                                                                                          \
    }

LX_UGC_QUERY_TEXT(F_SteamUgcQueryAddRequiredTag, AddRequiredTag)
LX_UGC_QUERY_TEXT(F_SteamUgcQueryAddExcludedTag, AddExcludedTag)
LX_UGC_QUERY_TEXT(F_SteamUgcQuerySetCloudFilenameFilter, SetCloudFileNameFilter)
LX_UGC_QUERY_TEXT(F_SteamUgcQuerySetSearchText, SetSearchText)
LX_UGC_QUERY_FLAG(F_SteamUgcQuerySetReturnLongDescription, SetReturnLongDescription)
LX_UGC_QUERY_FLAG(F_SteamUgcQuerySetReturnTotalOnly, SetReturnTotalOnly)
LX_UGC_QUERY_FLAG(F_SteamUgcQuerySetMatchAnyTag, SetMatchAnyTag)
LX_UGC_QUERY_NUMBER(F_SteamUgcQuerySetAllowCachedResponse, SetAllowCachedResponse)
LX_UGC_QUERY_NUMBER(F_SteamUgcQuerySetRankedByTrendDays, SetRankedByTrendDays)
LX_UGC_QUERY_TEXT(F_SteamUgcSetItemTitle, SetItemTitle)
LX_UGC_QUERY_TEXT(F_SteamUgcSetItemDescription, SetItemDescription)

void F_SteamUgcSetItemVisibility(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Answer(result, argc, 2, [&](ISteamUGC* ugc) {
        const UGCUpdateHandle_t update = (UGCUpdateHandle_t)Arg_GetInt64(args, 0);
        return ugc->SetItemVisibility(update, Arg_GetInt32(args, 1));
    });
}

void F_SteamUgcSetItemTags(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Answer(result, argc, 2, [&](ISteamUGC* ugc) {
        const UGCUpdateHandle_t update = (UGCUpdateHandle_t)Arg_GetInt64(args, 0);
        std::vector<const char*> tags;
        const RValue& array = args[1];
        if (array.Kind() == VALUE_ARRAY && array.pArr && array.pArr->m_rowCount > 0) {
            const ArrayRow& row = array.pArr->m_rows[0];
            for (int32_t i = 0; i < row.length; ++i)
                if (row.items[i].Kind() == VALUE_STRING) tags.push_back(RValue_GetStringText(&row.items[i]));
        }
        return !tags.empty() && ugc->SetItemTags(update, tags.data(), (int32_t)tags.size());
    });
}

void F_SteamUgcSetItemContent(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Answer(result, argc, 2, [&](ISteamUGC* ugc) {
        const UGCUpdateHandle_t update = (UGCUpdateHandle_t)Arg_GetInt64(args, 0);
        const char* name = Arg_GetString(args, 1);
        char path[1024] = {};
        LoadSave_SavePath(path, sizeof(path), name);
        if (!*path || !Directory_Exists(path)) LoadSave_BundlePath(path, sizeof(path), name);
        if (!*path || !Directory_Exists(path)) {
            g_DebugConsole->Output("ERROR:failed to find content directory %s\n", name);
            return false;
        }
        g_DebugConsole->Output("Found content directory: %s\n", path);
        const bool ok = ugc->SetItemContent(update, path);
        g_DebugConsole->Output("SetItemContent result=%d\n", ok ? 1 : 0);
        return ok;
    });
}

void F_SteamUgcSetItemPreview(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Answer(result, argc, 2, [&](ISteamUGC* ugc) {
        const UGCUpdateHandle_t update = (UGCUpdateHandle_t)Arg_GetInt64(args, 0);
        const char* name = Arg_GetString(args, 1);
        char path[1024] = {};
        if (LoadSave_SaveFileExists(name)) LoadSave_SavePath(path, sizeof(path), name);
        else if (LoadSave_BundleFileExists(name)) LoadSave_BundlePath(path, sizeof(path), name);
        if (!*path) {
            g_DebugConsole->Output("ERROR:failed to find preview file %s\n", name);
            return false;
        }
        g_DebugConsole->Output("found preview file: %s\n", path);
        const bool ok = ugc->SetItemPreview(update, path);
        g_DebugConsole->Output("SetItemPreview result=%d\n", ok ? 1 : 0);
        return ok;
    });
}

void F_SteamUgcStartItemUpdate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetUndefined(result);
    if (!Steam_IsInitialised() || argc < 2 || !Ugc()) return;
    const uint32_t app = (uint32_t)Arg_GetInt32(args, 0);
    Result_SetInt64(result, (int64_t)Ugc()->StartItemUpdate(app, (PublishedFileId_t)Arg_GetInt64(args, 1)));
}

void F_SteamUgcGetItemUpdateProgress(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 2) || !Ugc()) return;
    const UGCUpdateHandle_t update = (UGCUpdateHandle_t)Arg_GetInt64(args, 0);
    const int32_t map = Arg_GetInt32(args, 1);
    uint64_t processed = 0, total = 0;
    const int32_t status = Ugc()->GetItemUpdateProgress(update, &processed, &total);
    Result_SetReal(result, 1);
    if (map < 0) return;
    static const char* const kStatus[] = {"Invalid", "PreparingConfig", "PreparingContent", "UploadingContent",
                                          "UploadingPreviewFile", "CommittingChanges"};
    DsMap_ClearIndex(map);
    DsMap_AddReal(map, "status_code", status);
    DsMap_AddString(map, "status_string", status >= 0 && status <= 5 ? kStatus[status] : "unknown");
    DsMap_AddReal(map, "bytes_processed", (double)processed);
    DsMap_AddReal(map, "bytes_total", (double)total);
}

void F_SteamUgcNumSubscribedItems(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    if (!Steam_BuiltinReady(result, -1, argc, 0) || !Ugc()) return;
    Result_SetReal(result, (double)Ugc()->GetNumSubscribedItems());
}

void F_SteamUgcGetSubscribedItems(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 1) || !Ugc()) return;
    const int32_t list = Arg_GetInt32(args, 0);
    const uint32_t count = Ugc()->GetNumSubscribedItems();
    Result_SetReal(result, 0);
    if (list < 0) return;
    MutexLock lock(Ds_Mutex());
    DsList_Clear(list);
    if (count == 0) return;
    std::vector<PublishedFileId_t> ids(count);
    const uint32_t returned = std::min(Ugc()->GetSubscribedItems(ids.data(), count), count);
    for (uint32_t i = 0; i < returned; ++i) DsList_AddInt64(list, (int64_t)ids[i]);
    Result_SetReal(result, returned);
}

void F_SteamUgcGetItemInstallInfo(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 2) || !Ugc()) return;
    const PublishedFileId_t file = (PublishedFileId_t)Arg_GetInt64(args, 0);
    const int32_t map = Arg_GetInt32(args, 1);
    const uint32_t state = Ugc()->GetItemState(file);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[512] = {};
    const bool given = Ugc()->GetItemInstallInfo(file, &size, folder, sizeof(folder), &stamp);
    folder[sizeof(folder) - 1] = '\0';
    ClearMap(map);
    if (given && map >= 0) {
        DsMap_AddReal(map, "size_on_disk", (double)size);
        DsMap_AddReal(map, "legacy_item", (state & kItemLegacy) ? 1 : 0);
        DsMap_AddString(map, "folder", folder);
    }
    if (given) SteamUGC_AllowItemFolder(file);
    Result_SetReal(result, given ? 1 : 0);
}

void F_SteamUgcGetItemUpdateInfo(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 2) || !Ugc()) return;
    const PublishedFileId_t file = (PublishedFileId_t)Arg_GetInt64(args, 0);
    const int32_t map = Arg_GetInt32(args, 1);
    uint64_t downloaded = 0, total = 0;
    const bool given = Ugc()->GetItemDownloadInfo(file, &downloaded, &total);
    const uint32_t state = Ugc()->GetItemState(file);
    if (map >= 0) {
        DsMap_ClearIndex(map);
        if (given) {
            DsMap_AddReal(map, "needs_update", (state & kItemNeedsUpdate) ? 1 : 0);
            DsMap_AddReal(map, "is_downloading", (state & kItemDownloading) ? 1 : 0);
            DsMap_AddReal(map, "bytes_downloaded", (double)downloaded);
            DsMap_AddReal(map, "bytes_total", (double)total);
            DsMap_AddReal(map, "is_legacy", (state & kItemLegacy) ? 1 : 0);
            DsMap_AddReal(map, "is_download_pending", (state & kItemDownloadPending) ? 1 : 0);
            DsMap_AddReal(map, "is_installed", (state & kItemInstalled) ? 1 : 0);
        }
    }
    Result_SetReal(result, given ? 1 : 0);
}

void F_SteamUgcSendQuery(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 1) || !Ugc()) return;
    UGCQueryHandle_t query = (UGCQueryHandle_t)Arg_GetInt64(args, 0);
    Result_SetReal(result, StartRequest<SteamUGCQueryCompleted_t>("ugc_query", FillQuery, [](void* q) {
        return Ugc()->SendQueryUGCRequest(*static_cast<UGCQueryHandle_t*>(q));
    }, &query));
}

void F_SteamUgcRequestItemDetails(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 2) || !Ugc()) return;
    struct { PublishedFileId_t file; uint32_t age; } c{(PublishedFileId_t)Arg_GetInt64(args, 0),
                                                      (uint32_t)Arg_GetInt32(args, 1)};
    Result_SetReal(result, StartRequest<SteamUGCRequestUGCDetailsResult_t>("ugc_item_details", FillDetails, [](void* p) {
        auto* v = static_cast<decltype(c)*>(p);
        return Ugc()->RequestUGCDetails(v->file, v->age);
    }, &c));
}

void F_SteamUgcCreateItem(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 2) || !Ugc()) return;
    struct { uint32_t app; int32_t type; } c{(uint32_t)Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)};
    Result_SetReal(result, StartRequest<CreateItemResult_t>("ugc_create_item", FillCreate, [](void* p) {
        auto* v = static_cast<decltype(c)*>(p);
        return Ugc()->CreateItem(v->app, v->type);
    }, &c));
}

void F_SteamUgcSubmitItemUpdate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 2) || !Ugc()) return;
    struct { UGCUpdateHandle_t update; const char* note; } c{(UGCUpdateHandle_t)Arg_GetInt64(args, 0),
                                                              Arg_GetString(args, 1)};
    Result_SetReal(result, StartRequest<SubmitItemUpdateResult_t>("ugc_update_item", FillSubmit, [](void* p) {
        auto* v = static_cast<decltype(c)*>(p);
        return Ugc()->SubmitItemUpdate(v->update, v->note);
    }, &c));
}

void F_SteamUgcSubscribeItem(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 1) || !Ugc()) return;
    PublishedFileId_t file = (PublishedFileId_t)Arg_GetInt64(args, 0);
    Result_SetReal(result, StartRequest<RemoteStorageSubscribePublishedFileResult_t>(
                               "ugc_subscribe_item", FillSubscription<RemoteStorageSubscribePublishedFileResult_t>,
                               [](void* p) { return Ugc()->SubscribeItem(*static_cast<PublishedFileId_t*>(p)); }, &file));
}

void F_SteamUgcUnsubscribeItem(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 1) || !Ugc()) return;
    PublishedFileId_t file = (PublishedFileId_t)Arg_GetInt64(args, 0);
    Result_SetReal(result, StartRequest<RemoteStorageUnsubscribePublishedFileResult_t>(
                               "ugc_unsubscribe_item", FillSubscription<RemoteStorageUnsubscribePublishedFileResult_t>,
                               [](void* p) { return Ugc()->UnsubscribeItem(*static_cast<PublishedFileId_t*>(p)); },
                               &file));
}

void F_SteamUgcDownload(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 2)) return;
    ISteamRemoteStorage* storage = Steam().interfaces.remoteStorage;
    const UGCHandle_t content = (UGCHandle_t)Arg_GetInt64(args, 0);
    const char* destination = Arg_GetString(args, 1);
    if (!storage) return;
    // The destination is a save-area name: it may not climb out of the save area.
    if (!IsSafeSaveName(destination)) {
        g_DebugConsole->Output("steam_ugc_download: refused destination %s\n", destination);
        return;
    }
    char path[2048];
    std::snprintf(path, sizeof(path), "%s%s", GetSavePrePend(), destination);
    struct { UGCHandle_t content; const char* path; } c{content, path};
    Result_SetReal(result, StartRequest<RemoteStorageDownloadUGCResult_t>("ugc_download", FillDownload, [](void* p) {
        auto* v = static_cast<decltype(c)*>(p);
        return Steam().interfaces.remoteStorage->UGCDownloadToLocation(v->content, v->path, 0);
    }, &c, destination));
}

void F_SteamPublishWorkshopFile(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (!Steam_BuiltinReady(result, -1, argc, 4)) return;
    const char* file = Arg_GetString(args, 0);
    const char* preview = Arg_GetString(args, 1);
    const char* title = Arg_GetString(args, 2);
    const char* description = Arg_GetString(args, 3);
    Result_SetReal(result, SteamPublish_Start(file, preview, title, description));
}
