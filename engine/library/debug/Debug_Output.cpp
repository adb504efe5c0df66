#include "library/debug/Debug_Output.h"

#include <cstring>

#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Grid.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/text/String_Utf8.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/vm/VM_Switches.h"
#include "gamedata/Game_Header.h"
#include "runtime/Runner_Settings.h"

namespace {

constexpr size_t kPiece = 1023;
constexpr size_t kWholeLimit = 1024;
// Bit of the debug-overlay flags that shows the overlay.
constexpr uint32_t kOverlayBit = 2;

// The debugger link sits above this folder and installs its queue; the
// header's first byte turns the messages off.
void (*s_debuggerQueue)(int category, const char* text) = nullptr;
bool DebuggerOutputWanted() { return Header_IsVersion2() && g_GameHeader.disableDebugger == 0; }
void QueueForDebugger(const char* text) { DebugOutput_QueueForDebugger(1, text); }

// Kinds kept above this module answer through the counter their owner
// installed; the data structures and buffers are this layer's own.
int (*s_counters[RESOURCE_COUNT_KINDS])() = {};
template <ResourceCountKind kind>
int Installed()
{
    return s_counters[kind] ? s_counters[kind]() : 0;
}

const ParticleCountHooks kNoParticleCounts{};
const ParticleCountHooks* s_particleCounts = &kNoParticleCounts;
int CountParticleSystems() { return s_particleCounts->systems ? s_particleCounts->systems() : 0; }
int CountParticleTypes() { return s_particleCounts->types ? s_particleCounts->types() : 0; }
int CountParticleEmitters() { return s_particleCounts->emitters ? s_particleCounts->emitters() : 0; }

struct ResourceCount {
    const char* format;
    int (*count)();
};
const ResourceCount kResourceCounts[] = {
    {"DS Lists: %d\n", DsList_LiveCount},
    {"DS Maps: %d\n", DsMap_LiveCount},
    {"DS Queues: %d\n", DsQueue_LiveCount},
    {"DS Grids: %d\n", DsGrid_LiveCount},
    {"DS Priority: %d\n", DsPriority_LiveCount},
    {"DS Stacks: %d\n", DsStack_LiveCount},
    {"MP Grids: %d\n", Installed<RESOURCE_COUNT_MP_GRIDS>},
    {"Instances: %d\n", Installed<RESOURCE_COUNT_INSTANCES>},
    {"Sprites: %d\n", Installed<RESOURCE_COUNT_SPRITES>},
    {"Surfaces: %d\n", Installed<RESOURCE_COUNT_SURFACES>},
    {"Paths: %d\n", Installed<RESOURCE_COUNT_PATHS>},
    {"Buffers: %d\n", Buffer_Count},
    {"Fonts: %d\n", Installed<RESOURCE_COUNT_FONTS>},
    {"Rooms: %d\n", Installed<RESOURCE_COUNT_ROOMS>},
    {"Timelines: %d\n", Installed<RESOURCE_COUNT_TIMELINES>},
    {"Audio Emitters: %d\n", Installed<RESOURCE_COUNT_AUDIO_EMITTERS>},
    {"Particle Systems: %d\n", CountParticleSystems},
    {"Particle Types: %d\n", CountParticleTypes},
    {"Particle Emitters: %d\n", CountParticleEmitters},
};

void PrintResourceCounts()
{
    g_DebugConsole->Output("Resource Counts\n");
    for (const ResourceCount& r : kResourceCounts) g_DebugConsole->Output(r.format, r.count());
}

enum class Command { DumpMemory, TraceOn, TraceOff, BadRefsIgnore, BadRefsCrash, GCOn, GCOff, SaveGif, ResourceCounts };

struct CommandName {
    const char* name;
    size_t compared;
    Command command;
};
const CommandName kCommands[] = {
    {"DumpMemory", 6, Command::DumpMemory},
    {"VMTraceOn", 9, Command::TraceOn},
    {"VMTraceOff", 10, Command::TraceOff},
    {"VMBadRefsIgnore", 15, Command::BadRefsIgnore},
    {"VMBadRefsCrash", 14, Command::BadRefsCrash},
    {"MultithreadGCOn", 15, Command::GCOn},
    {"MultithreadGCOff", 15, Command::GCOff},
    {"SaveGif", 7, Command::SaveGif},
    {"ResourceCounts", 14, Command::ResourceCounts},
};

}  // namespace

void DebugOutput_SetResourceCounter(ResourceCountKind kind, int (*counter)())
{
    if (kind >= 0 && kind < RESOURCE_COUNT_KINDS) s_counters[kind] = counter;
}
void DebugOutput_SetParticleCountHooks(const ParticleCountHooks* hooks)
{
    s_particleCounts = hooks ? hooks : &kNoParticleCounts;
}

void DebugMessage_Output(const RValue* value)
{
    char* owned = nullptr;
    const char* text = nullptr;
    if ((value->kind & MASK_KIND_RVALUE) == VALUE_STRING)
        text = RValue_GetStringText(value);
    else
        text = owned = Value_ToNewText(value);  // grows to the text's size
    if (!text) text = "";

    const size_t length = strlen(text);
    if (length > kWholeLimit) {
        const size_t pieces = (length - 1) / kPiece;
        for (size_t i = 0; i < pieces; ++i) g_MainConsole->Output("%.*s", static_cast<int>(kPiece), text + i * kPiece);
        g_MainConsole->Output("%s\n", text + pieces * kPiece);
    } else {
        g_MainConsole->Output("%s\n", text);
    }
    QueueForDebugger(text);
    LX_FREE(owned);
}

void DebugEvent_Run(const char* command)
{
    MemoryManager::LogEvent("%s", command);
    for (const CommandName& c : kCommands) {
        if (strncmp(command, c.name, c.compared) != 0) continue;
        switch (c.command) {
        case Command::DumpMemory: MemoryManager::PrintTotal(); break;
        case Command::TraceOn: g_VMSwitches.trace = true; break;
        case Command::TraceOff: g_VMSwitches.trace = false; break;
        case Command::BadRefsIgnore: g_VMSwitches.badRefsIgnore = true; break;
        case Command::BadRefsCrash: g_VMSwitches.badRefsIgnore = false; break;
        case Command::GCOn: g_VMSwitches.gcThreaded = true; break;
        case Command::GCOff: g_VMSwitches.gcThreaded = false; break;
        case Command::SaveGif: break;
        case Command::ResourceCounts: PrintResourceCounts(); break;
        }
        break;
    }
    QueueForDebugger(command);
}

void DebugOutput_SetDebuggerQueue(void (*queue)(int category, const char* text)) { s_debuggerQueue = queue; }

void DebugOutput_QueueForDebugger(int category, const char* text)
{
    if (s_debuggerQueue && text && DebuggerOutputWanted()) s_debuggerQueue(category, text);
}

void DebugOverlay_SetShown(bool shown)
{
    if (shown)
        g_CommandLine.debugOverlayFlags |= kOverlayBit;
    else
        g_CommandLine.debugOverlayFlags &= ~kOverlayBit;
}
