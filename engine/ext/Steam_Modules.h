#pragma once
// The Steam modules' starts and ends, run in order by the start and the
// shutdown: user statistics (with the leaderboards), remote storage (the
// workshop publish), screenshots, friends (the overlay), workshop items.
void Steam_UserStats_Init();
void Steam_RemoteStorage_Init();
void Steam_Screenshots_Init();
void Steam_Friends_Init();
void Steam_UGC_Init();
void Steam_UserStats_Shutdown();
void Steam_RemoteStorage_Shutdown();
void Steam_Screenshots_Shutdown();
void Steam_Friends_Shutdown();
void Steam_UGC_Shutdown();

// Flags the callbacks set: a screenshot was asked for; the overlay is open.
// Reading the screenshot flag clears it.
bool Steam_TakeScreenshotRequest();
bool Steam_OverlayActive();

// Posts `map` as the Steam asynchronous event (Other 69).
void Steam_PostMap(int32_t map);
// A new map whose "id" (a number) stands first and "event_type" second.
int32_t Steam_NewIdMap(int32_t id, const char* eventType);
