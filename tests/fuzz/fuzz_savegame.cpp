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

#include "Fuzz_Player.h"
#include "datafile/DataFile.h"
#include "library/buffer/Buffer_Table.h"
#include "runtime/IBuffer.h"
#include "world/Game_Save.h"

namespace {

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
    if (size > (1u << 20)) return 0;
    if (fuzzplayer::StartPass(Game().data(), Game().size())) LoadInput(data, size);
    fuzzplayer::EndPass();
    Game_ResetLoadQueue();
    fuzzplayer::ClearFailure();
    return 0;
}
