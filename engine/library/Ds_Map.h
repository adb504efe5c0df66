#pragma once
// The map kind as the other kinds see it: nested destruction through a mark,
// ds_exists, the collector's visit, live count and shutdown.
#include <cstdint>

#include "library/Ds_Main.h"

// True when the map table holds a live map at the id (under "DsMutex").
bool DsMap_IsLive(int32_t id);
// Clears the map (destroying what its values mark), frees it and empties its
// slot; a stale or empty id is skipped.
void DsMap_DestroyNested(int32_t id);
void DsMap_VisitAll(DsValueVisitor visit);
int DsMap_LiveCount();
// Destroys every map and frees the table.
void DsMap_Shutdown();
