#pragma once
// The "audio_" built-ins over the audio engine, and the announcement of the
// audio system's status once the first room has started.
#include "runtime/Function_Registry.h"

// Queues the system event (Other 75) {"event_type": "audio_system_status",
// "status": "available"}; also with "-noaudio".
void Audio_PostSystemStatus();

// One row of the registrar's table.
struct SoundBuiltinRow {
    const char* name;
    PFUNC_BUILTIN routine;
    int argumentCount;
    uint8_t flag;
};
// The "audio_" rows, in their registration order.
extern const SoundBuiltinRow kAudioBuiltinRows[];
extern const int kAudioBuiltinRowCount;
