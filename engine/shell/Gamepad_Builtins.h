#pragma once
// The gamepad built-ins (the "Gamepad.." family) over the slot table of
// world/Gamepad.h, and the loading of the controller mappings they read.

// Registers the 27 built-ins, then reads the mappings: the built-in list,
// "gamecontrollerdb.txt" (save folder first, else the game's folder) and the
// SDL_GAMECONTROLLERCONFIG environment variable.
void Gamepad_RegisterBuiltins();
