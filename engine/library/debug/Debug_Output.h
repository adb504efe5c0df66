#pragma once
// Debug output: the message core the compiled game code and
// show_debug_message print through, the debug_event commands and the debug
// overlay switch.

struct RValue;

// Prints the value's text on the main console followed by a line end, in
// pieces of 1,023 bytes when it is longer than 1,024 bytes, and queues it for
// the remote debugger link in version-2 games.
void DebugMessage_Output(const RValue* value);

// Runs one debug_event command text (logged, then compared with the known
// commands over their leading characters).
void DebugEvent_Run(const char* command);

// The remote debugger's event messages: version-2 games whose header leaves
// debugger output on hand each one to the queue the link installs (none: the
// message is dropped). Category 1 output, 2 room and game flow, 4 surfaces.
void DebugOutput_SetDebuggerQueue(void (*queue)(int category, const char* text));
void DebugOutput_QueueForDebugger(int category, const char* text);

// Shows or hides the debug overlay.
void DebugOverlay_SetShown(bool shown);

// The live counts the "ResourceCounts" command prints for kinds of resource
// kept above this module; each owner installs its counter (none: 0).
enum ResourceCountKind {
    RESOURCE_COUNT_MP_GRIDS,
    RESOURCE_COUNT_INSTANCES,
    RESOURCE_COUNT_SPRITES,
    RESOURCE_COUNT_SURFACES,
    RESOURCE_COUNT_PATHS,
    RESOURCE_COUNT_FONTS,
    RESOURCE_COUNT_ROOMS,
    RESOURCE_COUNT_TIMELINES,
    RESOURCE_COUNT_AUDIO_EMITTERS,
    RESOURCE_COUNT_KINDS
};
void DebugOutput_SetResourceCounter(ResourceCountKind kind, int (*counter)());  // null: none
// Systems, types and live emitters of the particle engine.
struct ParticleCountHooks {
    int (*systems)() = nullptr;
    int (*types)() = nullptr;
    int (*emitters)() = nullptr;
};
void DebugOutput_SetParticleCountHooks(const ParticleCountHooks* hooks);  // null: none
