// Saved games read back: each input is handed to game_load_buffer in a game
// made by the data-file builder (two rooms, the second persistent, with
// instances, a legacy tile and a tilemap layer) and the queued load is carried
// out. Any bytes are either loaded whole or refused before the running game
// changes; nothing is read outside the buffer, and the game's end frees what
// the load made.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "library/buffer/Buffer_Table.h"
#include "platform/Platform_Dialogs.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Script_Error.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "gamedata/Loader_Wad.h"
#include "shell/Loader_Game.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "shell/Runner_Step.h"
#include "world/Game_Save.h"
#include "world/IO_Main.h"
#include "world/Room_Switch.h"

namespace {
DummyConsole s_quiet;

void OnExit(int) {}
void OnScriptError(const char*) {}

void StartProcess()
{
    g_DebugConsole = &s_quiet;
    g_QuietConsole = &s_quiet;
    g_MainConsole = &s_quiet;
    Runner_RecordMainThread();
    g_CommandLine.headless = true;
    Platform_SetHeadless(true);
    Error_SetHeadless(true);
    MemoryManager::SetHeadless(true);
    Loader_SetExitHandler(OnExit);
    ScriptError_SetHandler(OnScriptError);
    ScriptError_SetExitHandler(OnExit);
    Room_SetHeadlessExitHandler(OnExit);
}

datafile::SRoomInstance Placed(int32_t id, int32_t x, int32_t y)
{
    datafile::SRoomInstance i;
    i.object = 0;
    i.id = id;
    i.x = x;
    i.y = y;
    return i;
}

// The game the saved games are loaded into; built once.
const std::vector<uint8_t>& Game()
{
    static const std::vector<uint8_t> bytes = [] {
        datafile::CDataFileBuilder b;
        b.Header().majorVersion = 1;
        b.Header().roomOrder = {0, 1};
        datafile::SObject a;
        a.name = "obj_a";
        b.AddObject(a);
        datafile::SRoom first;
        first.name = "rm_first";
        first.instances = {Placed(100001, 10, 20), Placed(100002, 30, 40)};
        datafile::STileRecord tile;
        tile.id = 10000001;
        tile.width = tile.height = 16;
        first.tiles = {tile};
        datafile::SRoomLayer tiles;
        tiles.name = std::string("tiles");
        tiles.id = 2;
        tiles.kind = datafile::LAYER_KIND_TILEMAP;
        tiles.tilemapWidth = 3;
        tiles.tilemapHeight = 2;
        tiles.cells = {1, 2, 3, 4, 5, 6};
        first.roomFormat = int16_t(2);
        first.layers = {tiles};
        b.AddRoom(first);
        datafile::SRoom second;
        second.name = "rm_second";
        second.persistent = true;
        second.instances = {Placed(100010, 5, 5)};
        b.AddRoom(second);
        std::vector<uint8_t> file;
        std::string error;
        if (!b.Build(file, error)) { fprintf(stderr, "%s\n", error.c_str()); abort(); }
        return file;
    }();
    return bytes;
}

void GiveImage(const std::vector<uint8_t>& game)
{
    g_CompiledCode = static_cast<CompiledCodeDescriptor*>(LX_ALLOC(sizeof(CompiledCodeDescriptor)));
    CompiledCode_Fill(g_CompiledCode);
    auto* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(game.size()));
    memcpy(image, game.data(), game.size());
    Game_SetImage(image, game.size());
}

void LoadInput(const uint8_t* data, size_t size)
{
    const int32_t index = Buffer_Create(size ? int32_t(size) : 1, eBuffer_Fixed, 1);
    IBuffer* buffer = Buffer_Get(index);
    if (!buffer) return;
    if (size) memcpy(buffer->m_pData, data, size);
    if (Game_LoadFromBuffer(index)) Game_LoadQueued();
    Buffer_Free(index);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (StartProcess(), true);
    (void)once;
    if (size > (1u << 20)) return 0;
    g_ExitCode = 0;
    Runner_InitSubsystems();
    GiveImage(Game());
    Wad_PreScan(Game_Image(), Game_ImageSize());
    if (!Loader_Failed()) {
        IO_Init();
        VM_Init();
        PrepareGame();
        LoadInput(data, size);
    }
    g_Running = 0;
    EndGame();
    Runner_Finish();
    Runner_Shutdown();
    Runner_FinalCleanup();
    Game_ResetLoadQueue();
    Loader_ClearFailure();
    Error_SetAborting(false);
    return 0;
}
