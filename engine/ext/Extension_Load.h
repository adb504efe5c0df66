#pragma once
// The extension chunk (EXTN) of the game data file, and the packages' part in
// the game's life: preparation (each function defined as a native library
// function and entered in the dispatch table), the initialisation and
// finalisation functions at game start and end, and calls by index.
#include <cstdint>

struct RValue;
struct WadChunk;

// Reads the packages of the chunk; its string references and record offsets
// count from the start of the loaded file image. A damaged record stops the
// load through Loader_Fail (false).
bool Extension_Load(const WadChunk& chunk);

// Drops the packages named "TrevantGames", registers the packages' constants,
// defines every function and builds the dispatch table. Always true.
bool Extension_Prepare();
// The same with another definer in place of the native-library one (it
// answers the entry index or -1); checks of the chunk use it to record the
// definitions without loading anything.
class CExtensionFile;
class CExtensionFunction;
typedef int32_t (*ExtensionDefiner)(const CExtensionFile& file, const CExtensionFunction& function);
bool Extension_PrepareWith(ExtensionDefiner define);

// Run each file's initialisation (or finalisation) function, a script of that
// name first, else a function of the same package; false after the first that
// fails or cannot be found (reported with abort).
bool Extension_RunInitFunctions();
bool Extension_RunFinalFunctions();

// Calls the function of dispatch row `index`: false when the row holds none.
bool Extension_Call(int32_t index, int32_t argCount, RValue* args, RValue* result);
