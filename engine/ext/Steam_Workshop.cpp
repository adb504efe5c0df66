// Workshop items: allowing installed items' folders to the file built-ins,
// the cloud shares, and the older publish that shares one or two cloud files
// and then publishes them.
#include "ext/Steam_Workshop.h"

#include <cstring>
#include <string>

#include "ext/Steam_Callback.h"
#include "ext/Steam_Main.h"
#include "library/file/File_Names.h"
#include "library/file/LoadSave.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

namespace {

constexpr uint32_t kItemLegacy = 2;

class RemoteStorageCallbacks {
public:
    void Arm(SteamAPICall_t call) { m_result.Set(call, this, &RemoteStorageCallbacks::OnPublished); }
    void OnPublished(RemoteStoragePublishFileResult_t* result, bool ioFailure);

private:
    CCallResult<RemoteStorageCallbacks, RemoteStoragePublishFileResult_t> m_result;
};

struct PublishState {
    RemoteStorageCallbacks* handler = nullptr;
    bool inProgress = false;
    int32_t sharesOutstanding = 0;
    bool shareFailed = false;
    std::string file, previewFile, title, description;
};
PublishState s_publish;

ISteamRemoteStorage* Storage() { return Steam().interfaces.remoteStorage; }

void RemoteStorageCallbacks::OnPublished(RemoteStoragePublishFileResult_t* result, bool ioFailure)
{
    if (ioFailure || result->m_eResult != 1)
        g_DebugConsole->Output("Error publishing to workshop - error code %d\n", ioFailure ? 0 : result->m_eResult);
    else g_DebugConsole->Output("workshop publish success\n");
    s_publish.inProgress = false;
}

void Publish()
{
    ISteamUtils* utils = Steam().interfaces.utils;
    const SteamAPICall_t call =
        Storage() ? Storage()->PublishWorkshopFile(s_publish.file.c_str(), s_publish.previewFile.c_str(),
                                                   utils ? utils->GetAppID() : 0, s_publish.title.c_str(),
                                                   s_publish.description.c_str(), 0, nullptr, 0, 0)
                  : 0;
    if (s_publish.handler) s_publish.handler->Arm(call);
}

// One share's answer: a plain cloud share only logs; a publish's share counts
// down and publishes when the last one succeeded.
class CFileShareResultHandler final
    : public CSteamCallHandler<CFileShareResultHandler, RemoteStorageFileShareResult_t> {
public:
    explicit CFileShareResultHandler(bool forPublish) : m_forPublish(forPublish) {}
    void OnResult(RemoteStorageFileShareResult_t* result, bool ioFailure)
    {
        if (m_forPublish) SteamPublish_OnShare(result, ioFailure);
        else if (ioFailure) g_DebugConsole->Output("File share failed : IO Failure\n");
        else if (result->m_eResult != 1) g_DebugConsole->Output("File share failed with error: %d\n", result->m_eResult);
        else g_DebugConsole->Output("File share success\n");
        delete this;
    }

private:
    bool m_forPublish;
};

void Share(const char* name, bool forPublish)
{
    (new CFileShareResultHandler(forPublish))->Arm(Storage() ? Storage()->FileShare(name) : 0);
}

bool LoggedOn()
{
    ISteamUser* user = Steam().interfaces.user;
    return user && user->BLoggedOn();
}

}  // namespace

void SteamUGC_AllowItemFolder(PublishedFileId_t file)
{
    ISteamUGC* ugc = Steam().interfaces.ugc;
    if (!ugc) return;
    const uint32_t state = ugc->GetItemState(file);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[1024] = {};
    if (!ugc->GetItemInstallInfo(file, &size, folder, sizeof(folder), &stamp)) return;
    folder[sizeof(folder) - 1] = '\0';
    std::string allowed = folder;
    if (state & kItemLegacy) {
        char* directory = Path_GetDirectory(folder);
        allowed = directory ? directory : "";
        if (directory) LX_FREE(directory);
    }
    if (Whitelist_HasPrefixEntry(OpenWhitelist, allowed.c_str())) return;
    g_DebugConsole->Output("Adding Workshop Item to whitelist: %s\n", allowed.c_str());
    Whitelist_Add(&OpenWhitelist, allowed.c_str(), true);
}

void SteamPublish_Init()
{
    delete s_publish.handler;
    s_publish = PublishState{};
    s_publish.handler = new RemoteStorageCallbacks;
}

void SteamPublish_Shutdown()
{
    delete s_publish.handler;
    s_publish = PublishState{};
}

int32_t SteamPublish_Start(const char* file, const char* previewFile, const char* title, const char* description)
{
    if (s_publish.inProgress) {
        g_DebugConsole->Output("Workshop publish already in progress...\n");
        return 0;
    }
    for (const char* name : {file, previewFile}) {
        if (name == previewFile && !*previewFile) continue;
        if (!Storage() || !Storage()->FileExists(name)) {
            g_DebugConsole->Output("Write file \"%s\" to remote storage first\n", name);
            return 0;
        }
    }
    if (!LoggedOn()) {
        g_DebugConsole->Output("Workshop publish error - user must be logged on\n");
        return 0;
    }
    g_DebugConsole->Output("workshop publish - uploading to cloud...\n");
    s_publish.inProgress = true;
    s_publish.shareFailed = false;
    s_publish.sharesOutstanding = *previewFile ? 2 : 1;
    s_publish.file = file;
    s_publish.previewFile = previewFile;
    s_publish.title = title;
    s_publish.description = description;
    Share(file, true);
    if (*previewFile) Share(previewFile, true);
    return 1;
}

void SteamPublish_OnShare(RemoteStorageFileShareResult_t* result, bool ioFailure)
{
    if (ioFailure) {
        g_DebugConsole->Output("File share failed: IO Failure\n");
        s_publish.shareFailed = true;
    } else if (result->m_eResult != 1) {
        g_DebugConsole->Output("File share failed with error: %d\n", result->m_eResult);
        s_publish.shareFailed = true;
    } else {
        g_DebugConsole->Output("File share success\n");
    }
    if (--s_publish.sharesOutstanding > 0) return;
    if (s_publish.shareFailed) s_publish.inProgress = false;
    else Publish();
}

void SteamCloud_Share(const char* name) { Share(name, false); }
