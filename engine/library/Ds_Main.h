#pragma once
// Data-structure tables.

void Ds_FreeAll();
int DsMap_CreateFromPairs(int pairCount, const char* const* pairs);
