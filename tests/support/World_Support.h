#pragma once
// Shared by the world tests and the draw and shell tests that run a world: a
// game data image written by hand (object and room records at absolute
// offsets), compiled event functions that record what ran, a fixture that
// resets the world around a test, and built files handed to the loader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "world/Instance_Pending.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "draw/Room_Draw.h"
#include "gamedata/Game_Header.h"
#include "render/Surface_Main.h"
#include "gamedata/Loader_Wad.h"
#include "world/Room_Switch.h"
#include "shell/Runner_Step.h"
#include "world/Event_Perform.h"
#include "world/Object_Load.h"
#include "world/Object_Main.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"
#include "support/Game_Image.h"
#include "support/Posted_Quit.h"

namespace world_test {

// A little-endian image whose offsets are absolute from its first byte.
struct Image {
    // base: the file offset of the first byte (0: a whole image, whose first
    // bytes are kept free so that offset 0 means none).
    explicit Image(uint32_t b = 0) : base(b), bytes(b == 0 ? 16 : 0, 0) {}
    uint32_t base;
    std::vector<uint8_t> bytes;

    uint32_t Here() const { return base + static_cast<uint32_t>(bytes.size()); }
    uint32_t Put(uint32_t v)
    {
        const uint32_t at = Here();
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return at;
    }
    uint32_t PutF(float f)
    {
        uint32_t v;
        memcpy(&v, &f, 4);
        return Put(v);
    }
    uint32_t Words(std::initializer_list<uint32_t> words)
    {
        const uint32_t at = Here();
        for (uint32_t w : words) Put(w);
        return at;
    }
    uint32_t Text(const char* text)
    {
        const uint32_t at = Here();
        for (const char* p = text; *p; ++p) bytes.push_back(static_cast<uint8_t>(*p));
        bytes.push_back(0);
        while (bytes.size() % 4) bytes.push_back(0);
        return at;
    }
    void Patch(uint32_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes[at - base + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // A list {count, offsets}.
    uint32_t List(const std::vector<uint32_t>& offsets)
    {
        const uint32_t at = Put(static_cast<uint32_t>(offsets.size()));
        for (uint32_t o : offsets) Put(o);
        return at;
    }
    // Hands the image to the readers; the chunk runs from `start` to the end.
    WadChunk Chunk(const char* tag, uint32_t start)
    {
        g_WadBase = bytes.data();
        g_WadSize = bytes.size();
        WadChunk c{};
        memcpy(c.tag, tag, 5);
        c.offset = start;
        c.length = Here() - start;
        c.content = bytes.data() + start;
        return c;
    }
};

// One event of an object: type, sub-type and the code index that runs it.
struct EventDef {
    int32_t type, subType, code;
};

struct ObjectDef {
    ObjectDef(const char* n = nullptr, int32_t p = -1) : name(n), parent(p) {}
    const char* name;
    int32_t parent;
    std::vector<EventDef> events;
    bool persistent = false;
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    int32_t sprite = -1;
    int32_t mask = -1;
};

// An object record (format version 9 layout, no physics points) and its
// event table; answers the record's offset.
inline uint32_t WriteObject(Image& im, const ObjectDef& d)
{
    const uint32_t name = d.name ? im.Text(d.name) : 0;
    int32_t types = 0;
    for (const EventDef& e : d.events) types = std::max(types, e.type + 1);
    // Event records and their one action each.
    std::vector<std::vector<uint32_t>> lists(static_cast<size_t>(types));
    for (const EventDef& e : d.events) {
        const uint32_t action = im.Here();
        for (int i = 0; i < 8; ++i) im.Put(0);
        im.Put(static_cast<uint32_t>(e.code));
        const uint32_t record = im.Words({static_cast<uint32_t>(e.subType), 1, action});
        lists[static_cast<size_t>(e.type)].push_back(record);
    }
    std::vector<uint32_t> listAt;
    for (auto& l : lists) listAt.push_back(im.List(l));
    const uint32_t rec = im.Words({name, static_cast<uint32_t>(d.sprite), d.visible, d.solid,
                                   static_cast<uint32_t>(d.depth), d.persistent, static_cast<uint32_t>(d.parent),
                                   static_cast<uint32_t>(d.mask)});
    im.Words({0, 0, 0, 0, 0, 0, 0, 0, 0});  // physics: none, 0 points
    im.PutF(0.2f);
    im.Words({1, 0});
    im.Put(static_cast<uint32_t>(types));
    for (uint32_t l : listAt) im.Put(l);
    return rec;
}

// The OBJT chunk: entry offsets (0 for an empty entry).
inline WadChunk WriteObjectChunk(Image& im, const std::vector<uint32_t>& records)
{
    const uint32_t start = im.Here();
    im.List(records);
    return im.Chunk("OBJT", start);
}

struct InstanceDef {
    InstanceDef(int32_t x_, int32_t y_, int32_t o, int32_t i) : x(x_), y(y_), object(o), id(i) {}
    int32_t x, y, object, id;
    int32_t creationCode = -1;
    int32_t preCreateCode = -1;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
    float rotation = 0;
};

struct RoomDef {
    RoomDef(const char* n = nullptr) : name(n) {}
    const char* name;
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    int32_t creationCode = -1;
    uint32_t flags = 0;
    std::vector<InstanceDef> instances;
    float gravityX = 0, gravityY = 0;
};

// A room record (format version 9 layout) with its lists; answers its offset.
inline uint32_t WriteRoom(Image& im, const RoomDef& d)
{
    const uint32_t name = d.name ? im.Text(d.name) : 0;
    std::vector<uint32_t> inst;
    for (const InstanceDef& i : d.instances) {
        const uint32_t at = im.Words({static_cast<uint32_t>(i.x), static_cast<uint32_t>(i.y),
                                      static_cast<uint32_t>(i.object), static_cast<uint32_t>(i.id),
                                      static_cast<uint32_t>(i.creationCode)});
        im.PutF(i.xscale);
        im.PutF(i.yscale);
        im.PutF(1);
        im.Put(0);
        im.Put(i.colour);
        im.PutF(i.rotation);
        im.Put(static_cast<uint32_t>(i.preCreateCode));
        inst.push_back(at);
    }
    const uint32_t backgrounds = im.List({});
    const uint32_t views = im.List({});
    const uint32_t instances = im.List(inst);
    const uint32_t tiles = im.List({});
    const uint32_t layers = im.List({});
    const uint32_t rec = im.Words({name, 0, static_cast<uint32_t>(d.width), static_cast<uint32_t>(d.height),
                                   static_cast<uint32_t>(d.speed), d.persistent, 0, 1,
                                   static_cast<uint32_t>(d.creationCode), d.flags, backgrounds, views, instances,
                                   tiles, 0, 0, 0, 0, 0});
    im.PutF(d.gravityX);
    im.PutF(d.gravityY);
    im.PutF(0.1f);
    im.Put(layers);
    return rec;
}

// A chunk's content at a file offset: its entry list first, then the records
// that `write` makes (answering their offsets).
template <typename F>
std::vector<uint8_t> ChunkContent(uint32_t base, size_t entries, F&& write)
{
    Image im(base);
    im.bytes.clear();  // the same size whatever the base
    im.Put(static_cast<uint32_t>(entries));
    for (size_t i = 0; i < entries; ++i) im.Put(0);
    std::vector<uint32_t> recs = write(im);
    for (size_t i = 0; i < recs.size(); ++i) im.Patch(base + 4 + 4 * static_cast<uint32_t>(i), recs[i]);
    return im.bytes;
}

inline WadChunk WriteRoomChunk(Image& im, const std::vector<uint32_t>& records)
{
    const uint32_t start = im.Here();
    im.List(records);
    return im.Chunk("ROOM", start);
}

// Loads the objects and one empty room "rm" from `im` and makes a live room
// of it the current one (index 0, instance ids from 100000), with the
// per-event object lists built. The caller deletes *live.
inline void StartOneRoom(Image& im, const std::vector<ObjectDef>& defs, CRoom** live)
{
    std::vector<uint32_t> objects;
    for (const ObjectDef& o : defs) objects.push_back(WriteObject(im, o));
    ASSERT_TRUE(Object_Load(WriteObjectChunk(im, objects)));
    std::vector<uint32_t> rooms{WriteRoom(im, RoomDef("rm"))};
    ASSERT_TRUE(Room_Load(WriteRoomChunk(im, rooms))) << Loader_FailureText();
    *live = new CRoom;
    (*live)->CreateFromData(Room_Get(0), false, true);
    Room_SetCurrent(*live);
    g_RoomIndex = 0;
    g_RoomInstanceIdCounter = 100000;
    ObjectLists_Build();
}

// ---------------------------------------------------------------- compiled code

// What ran: "<instance id>:<event type>/<sub-type>@<event object>".
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

inline void Record(CInstance* self, CInstance*)
{
    const CurrentEventState& st = g_CurrentEventState;
    std::string line = std::to_string(self ? self->m_id : -1) + ":";
    if (st.eventType == kEventTypeRoomCreation) line += "roomcc";
    else line += std::to_string(st.eventType) + "/" + std::to_string(st.eventNumber) + "@" + std::to_string(st.objectIndex);
    Log().push_back(line);
}

// Code index 0 records; tests add their own routines after it.
struct CodeTable {
    std::vector<CompiledFunctionEntry> entries;
    CompiledCodeDescriptor descriptor{};
    CompiledCodeDescriptor* saved = nullptr;

    CodeTable() { Add("lxs_record", Record); }
    int32_t Add(const char* name, PFUNC_EVENT f)
    {
        CompiledFunctionEntry e{};
        e.name = name;
        e.event = f;
        entries.push_back(e);
        return static_cast<int32_t>(entries.size()) - 1;
    }
    void Install()
    {
        if (g_CompiledCode != &descriptor) saved = g_CompiledCode;
        descriptor.functions = entries.data();
        descriptor.functionCount = static_cast<intptr_t>(entries.size());
        g_CompiledCode = &descriptor;
    }
    void Uninstall() { g_CompiledCode = saved; }
};

// ---------------------------------------------------------------- fixture

struct WorldTest : ::testing::Test {
    CodeTable code;
    int32_t savedIdCounter = 0;
    bool hadError = false;
    std::string lastError;

    void SetUp() override
    {
        // The failures a test provokes raise the error flag and leave their
        // report as the last error; the next test finds both as this one did.
        hadError = Error_Occurred();
        lastError = Error_GetLast();
        // A message an earlier test of the process left behind (the quit an
        // aborting error posts) never reaches this test's frames.
        DropPostedQuit();
        savedIdCounter = g_RoomInstanceIdCounter;
        VariableNames_FreeAll();
        Variable_InitTables(4, 6);
        TRObjectBase_FreeRecycled();
        ObjectTable_Reset();
        Log().clear();
        g_GameHeader.formatVersion = 9;
        g_GameHeader.version2 = false;
        g_NewRoom = -1;
        g_RoomIndex = -1;
        g_EventDepth = 0;
        g_CurrentEventState = {kEventTypeNone, -1, -1, 0, -1};
        Loader_ClearFailure();
        code.Install();
    }
    void TearDown() override
    {
        EndAll();
        code.Uninstall();
        Loader_ClearFailure();
        g_WadBase = nullptr;
        g_WadSize = 0;
        g_GameHeader.formatVersion = 0;
        Error_SetAborting(false);
        Error_SetOccurred(hadError);
        Error_SetLast(lastError.empty() ? nullptr : lastError.c_str());
        VariableNames_FreeAll();
        // Fixtures number their instances from a fixed id: the next test's
        // new instances are numbered as before this one.
        g_RoomInstanceIdCounter = savedIdCounter;
    }
    // Hands a built file to the loader as the player's start does, with a copy
    // of this test's code table (the loader frees both with the game data),
    // and pre-scans it; LoadGameData then walks it.
    void GiveBuiltGame(const std::vector<uint8_t>& file)
    {
        gameimage::GiveWithCode(file, code.descriptor);
        code.saved = nullptr;
    }
    // Frees rooms, instances, objects, code and the surfaces frames drew on:
    // a clean world for the next test.
    static void EndAll()
    {
        RoomSwitch_Reset();
        g_RunRoom = nullptr;
        Room_FreeAll();
        Instance_FreeAllInMap();
        Instance_FreePendingLists();
        Object_FreeAll();
        ObjectLists_FreeAll();
        Code_FreeTable();
        TRObjectBase_FreeRecycled();
        ObjectTable_Reset();
        Surface_FreeAll();
        AppSurface_Reset();
        g_NewRoom = -1;
        g_RoomIndex = -1;
    }
};

}  // namespace world_test
