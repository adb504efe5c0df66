#pragma once
// Step stages, game start and end, room switching.

void Run_Start();
void EndGame();
void Step_ClearPendingLists();
void CarriedList_Free();
