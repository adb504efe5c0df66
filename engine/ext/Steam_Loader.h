#pragma once
// Opening the Steam client library at run time: the flat exports bound by
// name and the interfaces requested by version text. The library is looked
// for in the executable's folder first, then through the system search; the
// folder can be replaced for tests (it is also where "steam_appid.txt" goes).
#include "ext/Steam_Api.h"

// The bound exports; all null while no library is loaded.
struct SteamApiExports {
    SteamAPI_InitSafe_t InitSafe = nullptr;
    SteamAPI_Init_t Init = nullptr;  // looked up, never called
    SteamClient_t Client = nullptr;
    SteamAPI_RunCallbacks_t RunCallbacks = nullptr;
    SteamAPI_Shutdown_t Shutdown = nullptr;
    SteamAPI_GetHSteamUser_t GetHSteamUser = nullptr;
    SteamAPI_GetHSteamPipe_t GetHSteamPipe = nullptr;
    SteamAPI_RegisterCallback_t RegisterCallback = nullptr;
    SteamAPI_UnregisterCallback_t UnregisterCallback = nullptr;
    SteamAPI_RegisterCallResult_t RegisterCallResult = nullptr;
    SteamAPI_UnregisterCallResult_t UnregisterCallResult = nullptr;
};

// The interface pointers, in the engine's field order (the request order
// differs: matchmaking servers are fetched fifth).
struct SteamInterfaces {
    ISteamUser* user = nullptr;
    ISteamFriends* friends = nullptr;
    ISteamUtils* utils = nullptr;
    void* matchmaking = nullptr;
    ISteamUserStats* userStats = nullptr;
    ISteamApps* apps = nullptr;
    void* matchmakingServers = nullptr;
    void* networking = nullptr;
    ISteamRemoteStorage* remoteStorage = nullptr;
    ISteamScreenshots* screenshots = nullptr;
    void* http = nullptr;
    void* unifiedMessages = nullptr;
    void* controller = nullptr;
    ISteamUGC* ugc = nullptr;
    void* appList = nullptr;
    void* music = nullptr;
    void* musicRemote = nullptr;
    void* htmlSurface = nullptr;
    void* inventory = nullptr;
    void* video = nullptr;
};

// The library's file name on this platform.
constexpr const char* kSteamLibraryName = "libsteam_api.so";

// The folder of the library and of "steam_appid.txt": the executable's
// folder unless a test set another one (null restores it).
void SteamApiLoader_SetFolder(const char* folder);
const char* SteamApiLoader_Folder();

// Opens the library and binds the eleven exports. On failure logs what
// failed, sets *errorText to the Steam error text, closes what it opened and
// answers false.
bool SteamApiLoader_Load(const char** errorText);
// Requests the interfaces in their order through the client interface,
// stopping at the first null answer.
void SteamApiLoader_RequestInterfaces(SteamInterfaces* interfaces);
// Closes the library; the exports become null.
void SteamApiLoader_Free();
const SteamApiExports& SteamApi();
