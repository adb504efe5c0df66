#pragma once
// Workshop items: the folders of installed items allowed to the file
// built-ins, and the older cloud-file publish with its two shares.
#include <cstdint>

#include "ext/Steam_Api.h"

// Adds the installed item's folder to the allowed folders (a legacy item's
// path names its file: its folder is taken).
void SteamUGC_AllowItemFolder(PublishedFileId_t file);

// Starts a plain cloud share of the file; its answer is only logged.
void SteamCloud_Share(const char* name);

// The publish state of the remote-storage module.
void SteamPublish_Init();
void SteamPublish_Shutdown();
// Answers 1 when the shares were started, 0 when refused (logged).
int32_t SteamPublish_Start(const char* file, const char* previewFile, const char* title, const char* description);
// One cloud share answered: counts down a publish, or only logs a plain share.
void SteamPublish_OnShare(RemoteStorageFileShareResult_t* result, bool ioFailure);
