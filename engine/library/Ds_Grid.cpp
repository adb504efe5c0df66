#include "library/Ds_Grid.h"

// LX_PENDING: the grid kind is not built yet; there are no grids.
bool DsGrid_IsLive(int32_t id)
{
    (void)id;
    return false;
}

// LX_PENDING: the grid kind is not built yet.
void DsGrid_VisitAll(DsValueVisitor visit) { (void)visit; }

// LX_PENDING: the grid kind is not built yet.
int DsGrid_LiveCount() { return 0; }

// LX_PENDING: the grid kind is not built yet.
void DsGrid_Shutdown() {}
