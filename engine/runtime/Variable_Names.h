#pragma once
// Variable-name tables.

void VariableNames_FreeAll();
void GlobalScopeFlags_Reset(int bytes);
