#pragma once
// The grid kind as the other kinds see it.
#include <cstdint>

#include "library/Ds_Main.h"

bool DsGrid_IsLive(int32_t id);
void DsGrid_VisitAll(DsValueVisitor visit);
int DsGrid_LiveCount();
void DsGrid_Shutdown();
