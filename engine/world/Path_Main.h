#pragma once
// Path assets.

void Path_ResetList();
void Path_FreeAll();
