#include "ext/Steam_Loader.h"

#include <cerrno>
#include <string>

#include "platform/Platform_Library.h"
#include "platform/Platform_Paths.h"
#include "runtime/Console.h"

namespace {

struct LoaderState {
    NativeLibrary library = nullptr;
    SteamApiExports exports;
    std::string folder;  // empty: the executable's folder
    std::string folderText;
};
LoaderState s_loader;

const char* const kInterfaceVersions[] = {
    "SteamUser018",
    "SteamFriends015",
    "SteamUtils007",
    "SteamMatchMaking009",
    "SteamMatchMakingServers002",
    "STEAMUSERSTATS_INTERFACE_VERSION011",
    "STEAMAPPS_INTERFACE_VERSION007",
    "SteamNetworking005",
    "STEAMREMOTESTORAGE_INTERFACE_VERSION013",
    "STEAMSCREENSHOTS_INTERFACE_VERSION002",
    "STEAMHTTP_INTERFACE_VERSION002",
    "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001",
    "SteamController003",
    "STEAMUGC_INTERFACE_VERSION007",
    "STEAMAPPLIST_INTERFACE_VERSION001",
    "STEAMMUSIC_INTERFACE_VERSION001",
    "STEAMMUSICREMOTE_INTERFACE_VERSION001",
    "STEAMHTMLSURFACE_INTERFACE_VERSION_003",
    "STEAMINVENTORY_INTERFACE_V001",
    "STEAMVIDEO_INTERFACE_V001",
};

// Where each answer of the request order lands in SteamInterfaces.
void** InterfaceSlot(SteamInterfaces* s, int index)
{
    void** const slots[] = {
        reinterpret_cast<void**>(&s->user),          reinterpret_cast<void**>(&s->friends),
        reinterpret_cast<void**>(&s->utils),         &s->matchmaking,
        &s->matchmakingServers,                      reinterpret_cast<void**>(&s->userStats),
        reinterpret_cast<void**>(&s->apps),          &s->networking,
        reinterpret_cast<void**>(&s->remoteStorage), reinterpret_cast<void**>(&s->screenshots),
        &s->http,                                    &s->unifiedMessages,
        &s->controller,                              reinterpret_cast<void**>(&s->ugc),
        &s->appList,                                 &s->music,
        &s->musicRemote,                             &s->htmlSurface,
        &s->inventory,                               &s->video,
    };
    return slots[index];
}

template <typename T>
bool Bind(T* slot, const char* name)
{
    *slot = reinterpret_cast<T>(NativeLibrary_Find(s_loader.library, name));
    if (*slot) return true;
    g_DebugConsole->Output("ERROR: Failed to find function %s error %d\n", name, 0);
    return false;
}

// Every export is looked up, even after a miss, so each missing one is named.
bool BindAll()
{
    SteamApiExports& e = s_loader.exports;
    bool ok = true;
    ok &= Bind(&e.InitSafe, "SteamAPI_InitSafe");
    ok &= Bind(&e.Init, "SteamAPI_Init");
    ok &= Bind(&e.Client, "SteamClient");
    ok &= Bind(&e.RunCallbacks, "SteamAPI_RunCallbacks");
    ok &= Bind(&e.Shutdown, "SteamAPI_Shutdown");
    ok &= Bind(&e.GetHSteamUser, "SteamAPI_GetHSteamUser");
    ok &= Bind(&e.GetHSteamPipe, "SteamAPI_GetHSteamPipe");
    ok &= Bind(&e.RegisterCallback, "SteamAPI_RegisterCallback");
    ok &= Bind(&e.UnregisterCallback, "SteamAPI_UnregisterCallback");
    ok &= Bind(&e.RegisterCallResult, "SteamAPI_RegisterCallResult");
    ok &= Bind(&e.UnregisterCallResult, "SteamAPI_UnregisterCallResult");
    return ok;
}

NativeLibrary OpenLibrary(int* errorCode)
{
    std::string beside = std::string(SteamApiLoader_Folder()) + "/" + kSteamLibraryName;
    NativeLibrary library = NativeLibrary_Open(beside.c_str(), errorCode, nullptr);
    if (!library) library = NativeLibrary_Open(kSteamLibraryName, errorCode, nullptr);
    return library;
}

}  // namespace

void SteamApiLoader_SetFolder(const char* folder) { s_loader.folder = folder ? folder : ""; }

const char* SteamApiLoader_Folder()
{
    s_loader.folderText = s_loader.folder.empty() ? Paths_ExecutableFolder() : s_loader.folder;
    while (s_loader.folderText.size() > 1 && s_loader.folderText.back() == '/') s_loader.folderText.pop_back();
    return s_loader.folderText.c_str();
}

bool SteamApiLoader_Load(const char** errorText)
{
    SteamApiLoader_Free();
    int errorCode = 0;
    s_loader.library = OpenLibrary(&errorCode);
    if (!s_loader.library) {
        g_DebugConsole->Output("ERROR: Failed to load steam_api.dll error %d\n", errorCode);
        *errorText = "Error loading steam_api.dll";
        return false;
    }
    if (!BindAll()) {
        *errorText = "Failed to find steam api functions";
        SteamApiLoader_Free();
        return false;
    }
    return true;
}

void SteamApiLoader_RequestInterfaces(SteamInterfaces* interfaces)
{
    const SteamApiExports& e = s_loader.exports;
    ISteamClient* client = e.Client ? e.Client() : nullptr;
    if (!client) return;
    const HSteamUser user = e.GetHSteamUser();
    const HSteamPipe pipe = e.GetHSteamPipe();
    for (int i = 0; i < (int)(sizeof(kInterfaceVersions) / sizeof(kInterfaceVersions[0])); ++i) {
        // The utils interface is asked with the pipe alone.
        void* answer = i == 2 ? client->GetUtilsInterface(pipe, kInterfaceVersions[i])
                              : client->GetInterface(user, pipe, kInterfaceVersions[i]);
        if (!answer) return;
        *InterfaceSlot(interfaces, i) = answer;
    }
}

void SteamApiLoader_Free()
{
    NativeLibrary_Close(s_loader.library);
    s_loader.library = nullptr;
    s_loader.exports = SteamApiExports{};
}

const SteamApiExports& SteamApi() { return s_loader.exports; }
