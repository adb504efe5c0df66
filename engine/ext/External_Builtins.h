#pragma once
// The external_ built-ins: scripts define a function of a native library by
// library and export name, call it with real or text arguments and unload
// the library. They only check and convert the script's arguments; loading,
// lookup and the call itself belong to DLL_Define, DLL_Call and DLL_Free.
// A library is taken from the game folder only, never from the save area
// (where downloads land) or from an absolute or ".." path, so nothing a game
// downloads can be loaded as code.

// Registers the rows; nothing while calls of native libraries are withheld.
void External_RegisterBuiltins();
