#pragma once
// The registrar of the audio, legacy sound and CD built-ins, and the legacy
// "sound_" built-ins over the legacy sound layer.
struct BuiltinTableRow;

void InitSoundFunctions();
// The legacy sound rows of the resource table (existence, names, kind,
// preload, discard, restore, add, replace, delete), by name with their
// argument counts: that table registers them in its own order.
const BuiltinTableRow* Sound_AssetRows(int* count);
