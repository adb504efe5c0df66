#include "ext/Steam_Main.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ext/Steam_Callback.h"
#include "ext/Steam_Modules.h"
#include "runtime/Console.h"
#include "runtime/Timing.h"

namespace {

SteamState s_steam;
int32_t s_appId = 0;

void WriteAppIdFile()
{
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/steam_appid.txt", SteamApiLoader_Folder());
    g_DebugConsole->Output("steamfile:%s\n", path);
    if (s_appId < 0) {
        // Every negative id has a magnitude, the lowest one's past 32 bits.
        g_DebugConsole->Output("Steam being initialised with appId %lld\n", -(long long)s_appId);
        return;
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        g_DebugConsole->Output("Failed to open %s\n", path);
        return;
    }
    std::fprintf(f, "%d", s_appId);
    std::fclose(f);
}

bool StartLibrary()
{
    const SteamApiExports& api = SteamApi();
    g_DebugConsole->Output("Steam - SteamAPI_InitSafe\n");
    if (!api.InitSafe()) {
        g_DebugConsole->Output("SteamAPI_InitSafe() failed\n");
        s_steam.errorText = "Steam must be running to play this game (SteamAPI_InitSafe() failed)";
        return false;
    }
    s_steam.interfaces = SteamInterfaces{};
    SteamApiLoader_RequestInterfaces(&s_steam.interfaces);
    g_DebugConsole->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
    if (ISteamClient* client = api.Client()) client->SetWarningMessageHook(SteamWarningMessageHook);
    g_DebugConsole->Output("Steam - Steam_UserStats_Init()\n");
    Steam_UserStats_Init();
    g_DebugConsole->Output("Steam - Steam_RemoteStorage_Init()\n");
    Steam_RemoteStorage_Init();
    g_DebugConsole->Output("Steam - Steam_Screenshots_Init()\n");
    Steam_Screenshots_Init();
    g_DebugConsole->Output("Steam - Steam_Friends_Init()\n");
    Steam_Friends_Init();
    g_DebugConsole->Output("Steam - Steam_UGC_Init()\n");
    Steam_UGC_Init();
    s_steam.initialised = true;
    g_DebugConsole->Output("g_bSteamInitialised being set to true");
    return true;
}

}  // namespace

SteamState& Steam() { return s_steam; }
void Steam_SetAppId(int32_t appId) { s_appId = appId; }
bool Steam_IsInitialised() { return s_steam.initialised; }

void SteamWarningMessageHook(int, const char* text) { g_DebugConsole->Output("%s", text ? text : ""); }

void Steam_Init()
{
    if (s_steam.initialised || s_steam.failed) {
        g_DebugConsole->Output("Steam already initialised\n");
        return;
    }
    if (s_appId == 0) return;
    WriteAppIdFile();
    g_DebugConsole->Output("Steam_Init\n");
    if (SteamApiLoader_Load(&s_steam.errorText)) {
        const bool started = StartLibrary();
        g_DebugConsole->Output("Steam_Init\n");
        if (started) {
            g_DebugConsole->Output("LoadSteamLib and _steamInit both ok\n");
            return;
        }
    } else {
        g_DebugConsole->Output("Failed LoadSteamLib() call: %s\n", s_steam.errorText);
    }
    s_steam.failed = true;
    if (s_steam.errorText) g_DebugConsole->Output("SteamInit failed: %s\n", s_steam.errorText);
    else g_DebugConsole->Output("SteamInit failed with no msg\n");
    SteamApiLoader_Free();
}

void Steam_Process()
{
    if (!s_steam.initialised) return;
    SteamApi().RunCallbacks();
    if (s_steam.statsReady && s_steam.storePending) {
        g_DebugConsole->Output("StoreStats called\n");
        ISteamUserStats* stats = s_steam.interfaces.userStats;
        // A refused store stays pending and is tried again next step.
        s_steam.storePending = !(stats && stats->StoreStats());
    }
}

void Steam_Shutdown()
{
    if (!s_steam.initialised) {
        g_MainConsole->Output("Not shutting down steam as it is not initialised\n");
        return;
    }
    g_MainConsole->Output("Steam_Shutdown1\n");
    Steam_UserStats_Shutdown();
    g_MainConsole->Output("Steam_Shutdown2\n");
    Steam_RemoteStorage_Shutdown();
    g_MainConsole->Output("Steam_Shutdown3\n");
    Steam_Screenshots_Shutdown();
    g_MainConsole->Output("Steam_Shutdown4\n");
    Steam_Friends_Shutdown();
    g_MainConsole->Output("Steam_Shutdown5\n");
    Steam_UGC_Shutdown();
    g_MainConsole->Output("Steam_Shutdown6\n");
    Steam_DeletePendingHandlers();
    SteamApi().Shutdown();
    g_MainConsole->Output("Steam_Shutdown7\n");
    s_steam.initialised = false;
    g_MainConsole->Output("Steam_Shutdown8\n");
    SteamApiLoader_Free();
    g_MainConsole->Output("Steam_Shutdown9\n");
    Timing_Sleep(1000000);
}

void Steam_ResetForTest()
{
    if (s_steam.initialised) {
        Steam_UserStats_Shutdown();
        Steam_RemoteStorage_Shutdown();
        Steam_Screenshots_Shutdown();
        Steam_Friends_Shutdown();
        Steam_UGC_Shutdown();
        Steam_DeletePendingHandlers();
        SteamApiLoader_Free();
    }
    s_steam = SteamState{};
}
