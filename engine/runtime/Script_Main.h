#pragma once
// Scripts and code units.

void Script_FreeAll();
