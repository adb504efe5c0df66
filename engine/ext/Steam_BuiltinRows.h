#pragma once
// Shared by the Steam built-in files: the common start of every routine and
// the workshop routines the registrar's table names.
#include "ext/Steam_Main.h"
#include "runtime/Args.h"

class CInstance;

// Writes the off value and answers false while Steam is off or fewer than
// `needed` arguments came; the routine then returns at once.
inline bool Steam_BuiltinReady(RValue& result, double off, int argc, int needed)
{
    Result_SetReal(result, off);
    return Steam_IsInitialised() && argc >= needed;
}
inline bool Steam_BuiltinReadyInt64(RValue& result, int64_t off, int argc, int needed)
{
    Result_SetInt64(result, off);
    return Steam_IsInitialised() && argc >= needed;
}

#define LX_STEAM_UGC_ROUTINES(X)                                                                               \
    X(F_SteamUgcDownload) X(F_SteamUgcCreateItem) X(F_SteamUgcStartItemUpdate) X(F_SteamUgcSetItemTitle)       \
    X(F_SteamUgcSetItemDescription) X(F_SteamUgcSetItemVisibility) X(F_SteamUgcSetItemTags)                    \
    X(F_SteamUgcSetItemContent) X(F_SteamUgcSetItemPreview) X(F_SteamUgcSubmitItemUpdate)                      \
    X(F_SteamUgcGetItemUpdateProgress) X(F_SteamUgcSubscribeItem) X(F_SteamUgcUnsubscribeItem)                 \
    X(F_SteamUgcNumSubscribedItems) X(F_SteamUgcGetSubscribedItems) X(F_SteamUgcGetItemInstallInfo)            \
    X(F_SteamUgcGetItemUpdateInfo) X(F_SteamUgcRequestItemDetails) X(F_SteamUgcCreateQueryUser)                \
    X(F_SteamUgcCreateQueryUserEx) X(F_SteamUgcCreateQueryAll) X(F_SteamUgcCreateQueryAllEx)                   \
    X(F_SteamUgcQuerySetCloudFilenameFilter) X(F_SteamUgcQuerySetMatchAnyTag) X(F_SteamUgcQuerySetSearchText)  \
    X(F_SteamUgcQuerySetRankedByTrendDays) X(F_SteamUgcQueryAddRequiredTag) X(F_SteamUgcQueryAddExcludedTag)   \
    X(F_SteamUgcQuerySetReturnLongDescription) X(F_SteamUgcQuerySetReturnTotalOnly)                            \
    X(F_SteamUgcQuerySetAllowCachedResponse) X(F_SteamUgcSendQuery) X(F_SteamPublishWorkshopFile)

#define LX_STEAM_DECLARE(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
LX_STEAM_UGC_ROUTINES(LX_STEAM_DECLARE)
#undef LX_STEAM_DECLARE
