#include "world/Room_Load.h"
#include "world/Room_Physics.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Value_Convert.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Code.h"
#include "gamedata/Loader_Wad.h"
#include "world/Step_Events.h"
#include "world/Camera_Manager.h"
#include "world/Layer_Main.h"
#include "world/Room_Main.h"

namespace {
CRoom** s_rooms = nullptr;
char** s_names = nullptr;
int32_t s_count = 0;
int32_t* s_order = nullptr;
int32_t s_orderCount = 0;
// Templates replaced by room_assign, freed with the list.
CRoom** s_retired = nullptr;
int32_t s_retiredCount = 0;

char* CopyText(const char* text)
{
    if (!text) return nullptr;
    const size_t n = strlen(text);
    auto* out = static_cast<char*>(LX_ALLOC(n + 1));
    memcpy(out, text, n + 1);
    return out;
}

// Appends an entry to the room list; answers its index.
int32_t AppendRoom(CRoom* room, char* name)
{
    s_rooms = static_cast<CRoom**>(LX_REALLOC(s_rooms, sizeof(CRoom*) * static_cast<size_t>(s_count + 1)));
    s_names = static_cast<char**>(LX_REALLOC(s_names, sizeof(char*) * static_cast<size_t>(s_count + 1)));
    s_rooms[s_count] = room;
    s_names[s_count] = name;
    return s_count++;
}

char* NewRoomName(int32_t index)
{
    char name[128];
    snprintf(name, sizeof name, "__newroom%d", index);
    return CopyText(name);
}

float AsFloat(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Reads a room record into a template.
struct RecordReader {
    const WadChunk& c;
    uint32_t entry;
    uint32_t at;  // the record's file offset

    bool Fail(uint64_t offset, const char* what) const
    {
        return Loader_Fail(c.tag, offset, "room record %u: %s", entry, what);
    }
    uint32_t Word(uint32_t field) const { return Wad_Read32(g_WadBase + at + field); }
    // A list {count, offsets} named by a record field: the count and where
    // its offsets start; a list offset of 0 is an empty list.
    bool List(uint32_t field, uint32_t* count, uint64_t* offsets) const
    {
        *count = 0;
        *offsets = 0;
        const uint32_t listAt = Word(field);
        if (listAt == 0) return true;
        if (!Wad_Holds(listAt, 4)) return Fail(at + field, "a list offset lies outside the file");
        const uint32_t n = Wad_Read32(g_WadBase + listAt);
        if (!Wad_Holds(listAt + 4ull, 4ull * n)) return Fail(listAt, "a list count runs past the end of the file");
        *count = n;
        *offsets = listAt + 4ull;
        return true;
    }
    // Item i of a list: a record of `size` bytes.
    bool Item(uint64_t offsets, uint32_t i, uint64_t size, const uint8_t** out) const
    {
        const uint32_t itemAt = Wad_Read32(g_WadBase + offsets + 4ull * i);
        if (itemAt == 0 || !Wad_Holds(itemAt, size)) return Fail(offsets + 4ull * i, "a list item lies outside the file");
        *out = g_WadBase + itemAt;
        return true;
    }
    const char* Text(uint32_t field, bool* ok) const
    {
        const uint32_t textAt = Word(field);
        if (textAt == 0) return nullptr;
        if (textAt >= g_WadSize || !memchr(g_WadBase + textAt, 0, g_WadSize - textAt)) {
            *ok = Fail(at + field, "a text lies outside the file");
            return nullptr;
        }
        return reinterpret_cast<const char*>(g_WadBase + textAt);
    }
};

bool LoadFromData(CRoom* room, const RecordReader& rr, char** nameOut)
{
    const uint8_t v = g_GameHeader.formatVersion;
    uint64_t size = v >= 6 ? 88 : 56;
    if (!Wad_Holds(rr.at, size)) return rr.Fail(rr.at, "the record runs past the end of the file");
    const int16_t format = static_cast<int16_t>(rr.Word(36) >> 16);
    if (format >= 2) {
        size = 92;
        if (!Wad_Holds(rr.at, size)) return rr.Fail(rr.at, "the record's layer list runs past the end of the file");
    }
    room->Init();
    bool ok = true;
    const char* name = rr.Text(0, &ok);
    const char* caption = rr.Text(4, &ok);
    if (!ok) return false;
    *nameOut = CopyText(name);
    room->SetName(name);
    room->m_caption = CopyText(caption);
    room->m_width = (int32_t)rr.Word(8);
    room->m_height = (int32_t)rr.Word(12);
    room->m_speed = (int32_t)rr.Word(16);
    room->m_persistent = rr.Word(20) != 0;
    room->m_colour = rr.Word(24);
    room->m_showColour = rr.Word(28) != 0;
    const int32_t code = (int32_t)rr.Word(32);
    if (!Code_CheckEventReference(rr.c, rr.at + 32ull, code)) return false;
    room->m_creationCode = code == -1 ? nullptr : new CCode(code, false);
    room->m_ownsCreationCode = true;
    const uint32_t flags = rr.Word(36);
    room->m_viewsEnabled = (flags & 1) != 0;
    room->m_clearWindow = (flags & 2) != 0;
    room->m_clearDisplay = (flags & 4) == 0;
    room->m_format = format;
    if (v >= 6) {
        room->m_physicsWorld = rr.Word(56) != 0;
        room->m_gravityX = Value_ClampToInt32(AsFloat(rr.Word(76)));
        room->m_gravityY = Value_ClampToInt32(AsFloat(rr.Word(80)));
        room->m_pixelsToMetres = AsFloat(rr.Word(84));
        if (room->m_physicsWorld && Room_PhysicsHooks().makeWorld) {
            const int32_t speed = Header_IsVersion2() ? int32_t(g_GameHeader.gameSpeed) : room->m_speed;
            room->m_physics = Room_PhysicsHooks().makeWorld(room->m_pixelsToMetres, speed, float(room->m_gravityX),
                                                            float(room->m_gravityY));
        }
    }

    uint32_t n;
    uint64_t list;
    if (!rr.List(40, &n, &list)) return false;
    for (uint32_t i = 0; i < n && i < 8; ++i) {
        const uint8_t* b = nullptr;
        if (!rr.Item(list, i, 40, &b)) return false;
        RoomBackground& s = room->m_backgrounds[i];
        s.visible = Wad_Read32(b) != 0;
        s.foreground = Wad_Read32(b + 4) != 0;
        s.index = (int32_t)Wad_Read32(b + 8);
        s.x = (float)(int32_t)Wad_Read32(b + 12);
        s.y = (float)(int32_t)Wad_Read32(b + 16);
        s.tileH = Wad_Read32(b + 20) != 0;
        s.tileV = Wad_Read32(b + 24) != 0;
        s.hspeed = (float)(int32_t)Wad_Read32(b + 28);
        s.vspeed = (float)(int32_t)Wad_Read32(b + 32);
        s.blend = 0xFFFFFF;
        s.alpha = 1;
        // A stretched background scales to cover the room.
        if (Wad_Read32(b + 36) != 0) {
            if (const CBackground* bg = Background_Get(s.index)) {
                if (bg->GetWidth() > 0) s.xscale = (float)room->m_width / (float)bg->GetWidth();
                if (bg->GetHeight() > 0) s.yscale = (float)room->m_height / (float)bg->GetHeight();
            }
        }
    }
    if (!rr.List(44, &n, &list)) return false;
    for (uint32_t i = 0; i < n && i < 8; ++i) {
        const uint8_t* w = nullptr;
        if (!rr.Item(list, i, 56, &w)) return false;
        RoomView& s = room->m_views[i];
        auto at = [w](int k) { return (int32_t)Wad_Read32(w + 4 * k); };
        s.visible = at(0) != 0;
        s.x = (float)at(1);
        s.y = (float)at(2);
        s.width = (float)at(3);
        s.height = (float)at(4);
        s.portX = at(5);
        s.portY = at(6);
        s.portWidth = at(7);
        s.portHeight = at(8);
        s.angle = 0;
        s.borderX = at(9);
        s.borderY = at(10);
        s.speedX = at(11);
        s.speedY = at(12);
        s.object = at(13);
        if (Header_IsVersion2()) {
            RoomViewRecord record;
            memcpy(&record, w, sizeof record);
            s.cameraId = g_CameraManager.CreateFromView(record)->GetID();
        }
    }

    auto* records = static_cast<RoomRecords*>(LX_ALLOC(sizeof(RoomRecords)));
    *records = RoomRecords();
    records->speed = room->m_speed;
    room->m_records = records;
    room->m_ownsRecords = true;
    if (!rr.List(48, &n, &list)) return false;
    records->hasInstanceList = rr.Word(48) != 0 && n > 0;
    if (n > 0) {
        records->instances = static_cast<RoomInstanceRecord*>(LX_ALLOC(sizeof(RoomInstanceRecord) * n));
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* p = nullptr;
            if (!rr.Item(list, i, 48, &p)) return false;
            RoomInstanceRecord& r = records->instances[i];
            memcpy(&r, p, 48);
            const uint64_t at = (uint64_t)(p - g_WadBase);
            if (!Code_CheckEventReference(rr.c, at + offsetof(RoomInstanceRecord, creationSlot), r.creationSlot) ||
                !Code_CheckEventReference(rr.c, at + offsetof(RoomInstanceRecord, preCreateSlot), r.preCreateSlot))
                return false;
            r.creationSlot = Code_Add(r.creationSlot, false);
            r.preCreateSlot = Code_Add(r.preCreateSlot, false);
            records->instanceCount = (int32_t)i + 1;
        }
    }
    if (!rr.List(52, &n, &list)) return false;
    records->hasTileList = rr.Word(52) != 0;
    if (n > 0) {
        records->tiles = static_cast<RoomTileRecord*>(LX_ALLOC(sizeof(RoomTileRecord) * n));
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* p = nullptr;
            if (!rr.Item(list, i, 48, &p)) return false;
            memcpy(&records->tiles[i], p, 48);
            records->tileCount = (int32_t)i + 1;
        }
    }
    if (format >= 2) {
        // Layers are built later: the list is checked and kept.
        if (!rr.List(88, &n, &list)) return false;
        room->m_layerListOffset = rr.Word(88);
        room->m_layerCount = (int32_t)n;
        if (!Layer_CreateRoomLayersFromData(room, room->m_layerListOffset))
            return rr.Fail(rr.at + 88, "a layer record is damaged");
    }
    return true;
}
}  // namespace

static_assert(sizeof(RoomInstanceRecord) == 48, "instance records are read whole");
static_assert(sizeof(RoomTileRecord) == 48, "tile records are read whole");

void Room_Init() { Room_FreeAll(); }

bool Room_Load(const WadChunk& c)
{
    // The order comes from the header, read before this chunk.
    int32_t orderCount = s_orderCount;
    int32_t* kept = s_order;
    s_order = nullptr;
    s_orderCount = 0;
    Room_FreeAll();
    s_order = kept;
    s_orderCount = orderCount;
    uint32_t n;
    if (!Chunk_Word(c, 0, &n) || !Chunk_Table(c, 4, n, 4)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = Wad_Read32(c.content + 4 + 4ull * i);
        if (at == 0) {
            AppendRoom(nullptr, nullptr);
            continue;
        }
        auto* room = new CRoom;
        char* name = nullptr;
        const int32_t index = AppendRoom(room, nullptr);
        const bool ok = LoadFromData(room, RecordReader{c, i, at}, &name);
        s_names[index] = name;
        if (!ok) return false;
    }
    if (Header_IsVersion2()) CameraManager_RoomsRead();
    return true;
}

bool Room_Prepare() { return true; }

void Room_FreeAll()
{
    CRoom* current = g_RunRoom;
    for (int32_t i = 0; i < s_count; ++i) {
        if (s_rooms[i] == current) current = nullptr;
        delete s_rooms[i];
        if (s_names[i]) LX_FREE(s_names[i]);
    }
    if (s_rooms) LX_FREE(s_rooms);
    if (s_names) LX_FREE(s_names);
    s_rooms = nullptr;
    s_names = nullptr;
    s_count = 0;
    if (s_order) LX_FREE(s_order);
    s_order = nullptr;
    s_orderCount = 0;
    for (int32_t i = 0; i < s_retiredCount; ++i) {
        if (s_retired[i] == current) current = nullptr;
        delete s_retired[i];
    }
    if (s_retired) LX_FREE(s_retired);
    s_retired = nullptr;
    s_retiredCount = 0;
    g_StepCount = 0;
    if (g_RunRoom && !current) Room_SetCurrent(nullptr);
}

int32_t Room_Find(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < s_count; ++i)
        if (s_rooms[i] && s_names[i] && strcmp(s_names[i], name) == 0) return i;
    return -1;
}

void Room_ReadOrder(const uint8_t* order, int32_t count)
{
    if (s_order) LX_FREE(s_order);
    s_order = nullptr;
    s_orderCount = 0;
    if (!order || count <= 0) return;
    s_order = static_cast<int32_t*>(LX_ALLOC(sizeof(int32_t) * static_cast<size_t>(count)));
    for (int32_t i = 0; i < count; ++i) s_order[i] = (int32_t)Wad_Read32(order + 4 * (size_t)i);
    s_orderCount = count;
}

void Instance_SetNextId(int32_t id) { g_RoomInstanceIdCounter = id; }
void Tile_SetNextId(int32_t id) { g_RoomTileIdCounter = id; }

void Room_RaiseIdCounters()
{
    for (int32_t i = 0; i < s_count; ++i) {
        const RoomRecords* r = s_rooms[i] ? s_rooms[i]->m_records : nullptr;
        if (!r) continue;
        for (int32_t k = 0; k < r->instanceCount; ++k)
            if (r->instances[k].id > g_RoomInstanceIdCounter) g_RoomInstanceIdCounter = r->instances[k].id;
        for (int32_t k = 0; k < r->tileCount; ++k)
            if (r->tiles[k].id > g_RoomTileIdCounter) g_RoomTileIdCounter = r->tiles[k].id;
    }
}

CRoom* Room_Get(int32_t index) { return index >= 0 && index < s_count ? s_rooms[index] : nullptr; }
bool Room_Exists(int32_t index) { return Room_Get(index) != nullptr; }
int32_t Room_Count() { return s_count; }
const char* Room_NameAt(int32_t index) { return index >= 0 && index < s_count ? s_names[index] : nullptr; }

int32_t Room_CountExisting()
{
    int32_t n = 0;
    for (int32_t i = 0; i < s_count; ++i) n += s_rooms[i] != nullptr;
    return n;
}

int32_t Room_OrderCount() { return s_orderCount; }
int32_t Room_First() { return s_orderCount > 0 ? s_order[0] : -1; }
int32_t Room_Last() { return s_orderCount > 0 ? s_order[s_orderCount - 1] : -1; }

int32_t Room_Next(int32_t room)
{
    // The last occurrence of a room that appears twice.
    for (int32_t i = s_orderCount - 2; i >= 0; --i)
        if (s_order[i] == room) return s_order[i + 1];
    return -1;
}

int32_t Room_Previous(int32_t room)
{
    for (int32_t i = 1; i < s_orderCount; ++i)
        if (s_order[i] == room) return s_order[i - 1];
    return -1;
}

int32_t Room_Add()
{
    auto* room = new CRoom;
    const int32_t index = AppendRoom(room, NewRoomName(s_count));
    room->SetName(s_names[index]);
    room->MakeOwnRecords(nullptr);
    room->m_records->speed = 30;
    return index;
}

int32_t Room_Duplicate(int32_t index)
{
    CRoom* source = Room_Get(index);
    if (!source) return -1;
    auto* room = new CRoom;
    const int32_t at = AppendRoom(room, NewRoomName(s_count));
    room->SetName(s_names[at]);
    room->m_ownsRecords = true;
    room->CreateFromData(source, false, false);
    return at;
}

bool Room_Assign(int32_t target, int32_t source)
{
    CRoom* src = Room_Get(source);
    if (!Room_Exists(target) || !src) return false;
    // The previous template stays allocated: live rooms and running code may
    // still hold it.
    s_retired = static_cast<CRoom**>(LX_REALLOC(s_retired, sizeof(CRoom*) * static_cast<size_t>(s_retiredCount + 1)));
    s_retired[s_retiredCount++] = s_rooms[target];
    auto* room = new CRoom;
    room->SetName(s_names[target]);
    s_rooms[target] = room;
    room->CreateFromData(src, false, true);
    return true;
}
