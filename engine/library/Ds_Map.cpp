#include "library/Ds_Map.h"

// LX_PENDING: the map kind is not built yet; there are no maps.
bool DsMap_IsLive(int32_t id)
{
    (void)id;
    return false;
}

// LX_PENDING: the map kind is not built yet.
void DsMap_DestroyNested(int32_t id) { (void)id; }

// LX_PENDING: the map kind is not built yet.
void DsMap_VisitAll(DsValueVisitor visit) { (void)visit; }

// LX_PENDING: the map kind is not built yet.
int DsMap_LiveCount() { return 0; }

// LX_PENDING: the map kind is not built yet.
void DsMap_Shutdown() {}
