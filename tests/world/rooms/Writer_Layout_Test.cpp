// The data-file builder's object and room writers against the engine's
// readers: a file built with AddObject and AddRoom, loaded through the whole
// loader, gives back every field the readers take, for each format version
// that changes the records' shape; and a manifest gives the same through
// lxpack's road.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/World_Support.h"
#include "datafile/DataFile.h"
#include "datafile/Manifest.h"
#include "shell/Loader_Game.h"

using namespace world_test;

namespace {

uint32_t WordAt(uint32_t offset) { return Wad_Read32(g_WadBase + offset); }

struct WriterLayoutTest : WorldTest {
    void SetUp() override
    {
        WorldTest::SetUp();
        // Code entries 1..4 exist in every file so that code references hold.
        // (The table keeps the names' addresses: they must outlive it.)
        static const char* const kNames[] = {"lxs_code1", "lxs_code2", "lxs_code3", "lxs_code4"};
        for (const char* name : kNames) code.Add(name, Record);
        code.Install();
        Loader_SetExitHandler([](int exitCode) { FAIL() << "the loader exited with " << exitCode; });
    }
    // Frees the loaded game; the descriptor the loader owns goes with it.
    void FreeGame()
    {
        EndAll();
        if (g_CompiledCode == &code.descriptor) g_CompiledCode = nullptr;
        Game_FreeData();
    }
    void TearDown() override
    {
        Loader_SetExitHandler(nullptr);
        FreeGame();
        WorldTest::TearDown();
    }
    // The code entries of the compiled table, by the same names.
    void AddCode(datafile::CDataFileBuilder& b)
    {
        for (const CompiledFunctionEntry& e : code.entries) {
            datafile::SCodeEntry c;
            c.name = e.name;
            b.AddCode(c);
        }
    }
    // Builds the file and loads it through the whole loader.
    bool Load(const std::vector<uint8_t>& file)
    {
        FreeGame();
        Loader_ClearFailure();
        GiveBuiltGame(file);
        return LoadGameData();
    }
    bool Build(datafile::CDataFileBuilder& b, datafile::SLayout* layout)
    {
        std::vector<uint8_t> file;
        std::string error;
        if (!b.Build(file, error, layout)) {
            ADD_FAILURE() << error;
            return false;
        }
        const bool ok = Load(file);
        if (!ok) ADD_FAILURE() << Loader_FailureText();
        return ok;
    }
};

datafile::SObject Parent()
{
    datafile::SObject o;
    o.name = "obj_parent";
    o.sprite = 3;
    o.visible = false;
    o.solid = true;
    o.depth = -7;
    o.persistent = true;
    o.mask = 2;
    // A collision with itself also answers its child (index 2).
    o.events = {{0, 0, 1}, {3, 1, 2}, {4, 0, 3}, {7, 15, 1}};
    return o;
}

datafile::SObject Child()
{
    datafile::SObject o;
    o.name = "obj_child";
    o.parent = 0;
    o.sprite = 5;
    o.spriteMarker = true;
    // A repeated key: the reader keeps the last.
    o.events = {{3, 0, 4}, {3, 0, 2}, {12, 0, 1}};
    return o;
}

datafile::SObject Physics(int version)
{
    datafile::SObject o;
    o.name = "obj_physics";
    o.sprite = -1;
    if (version >= 6) {
        o.usesPhysics = true;
        o.sensor = true;
        o.physicsShape = 2;
        o.density = 0.75f;
        o.restitution = 0.25f;
        o.physicsGroup = -3;
        o.linearDamping = 0.5f;
        o.angularDamping = 0.125f;
        o.physicsPoints = {{1.5f, 2.5f}, {-4, 8}, {16, -32}};
    }
    if (version >= 9) {
        o.friction = 0.6f;
        o.awake = false;
        o.kinematic = true;
    }
    o.events = {{8, 0, 2}};
    return o;
}

datafile::SRoom MainRoom(int version, bool v2)
{
    datafile::SRoom r;
    r.name = "rm_main";
    r.caption = "Main hall";
    r.width = 800;
    r.height = 600;
    r.speed = 45;
    r.persistent = true;
    r.colour = 0x00112233;
    r.showColour = false;
    r.creationCode = 2;
    r.viewsEnabled = true;
    r.clearViewBackground = true;
    r.clearDisplayBuffer = false;
    if (version >= 6) {
        r.physicsWorld = true;
        r.gravityX = 2.5f;
        r.gravityY = -9.8f;
        r.pixelsToMetres = 0.05f;
    }
    datafile::SRoomBackground b;
    b.visible = true;
    b.foreground = true;
    b.background = 4;
    b.x = -10;
    b.y = 20;
    b.tileH = false;
    b.tileV = true;
    b.speedH = 3;
    b.speedV = -2;
    r.backgrounds = {datafile::SRoomBackground(), b};
    datafile::SRoomView w0;
    w0.visible = true;
    w0.viewX = 10;
    w0.viewY = 20;
    w0.viewWidth = 320;
    w0.viewHeight = 240;
    w0.portX = 5;
    w0.portY = 6;
    w0.portWidth = 640;
    w0.portHeight = 480;
    w0.borderX = 64;
    w0.borderY = 48;
    w0.speedX = 7;
    w0.speedY = 9;
    w0.object = 2;
    r.views = {w0, datafile::SRoomView()};
    datafile::SRoomInstance a;
    a.x = 100;
    a.y = -50;
    a.object = 0;
    a.id = 100001;
    a.creationCode = 3;
    a.preCreateCode = 4;
    a.scaleX = 2;
    a.scaleY = 0.5f;
    a.imageSpeed = 0.25f;
    a.imageIndex = 3;
    a.colour = 0x80FF8040;
    a.rotation = 45;
    datafile::SRoomInstance skipped;
    skipped.object = -1;
    skipped.id = 100002;
    datafile::SRoomInstance c;
    c.x = 7;
    c.y = 8;
    c.object = 2;
    c.id = 100003;
    r.instances = {a, skipped, c};
    datafile::STileRecord t;
    t.x = 32;
    t.y = -16;
    t.index = 4;
    t.left = 1;
    t.top = 2;
    t.width = 16;
    t.height = 24;
    t.depth = 1000;
    t.id = 10000001;
    t.scaleX = 1.5f;
    t.scaleY = -1;
    t.colour = 0x40FFFFFF;
    r.tiles = {t, datafile::STileRecord()};
    r.tiles[1].id = 10000002;
    if (v2) {
        datafile::SRoomLayer inst;
        inst.name = "Instances";
        inst.id = 7;
        inst.kind = datafile::LAYER_KIND_INSTANCES;
        inst.depth = 100;
        inst.instances = {100001, 100003};
        datafile::SRoomLayer bg;
        bg.name = "Background";
        bg.id = 8;
        bg.kind = datafile::LAYER_KIND_BACKGROUND;
        bg.depth = 200;
        datafile::SRoomLayer tm;
        tm.name = "Tiles";
        tm.id = 9;
        tm.kind = datafile::LAYER_KIND_TILEMAP;
        tm.depth = 150;
        tm.tileset = 1;
        tm.tilemapWidth = 2;
        tm.tilemapHeight = 1;
        tm.cells = {1, 2};
        r.layers = {inst, bg, tm};
    }
    return r;
}

struct VersionCase {
    int formatVersion;
    int majorVersion;
};

TEST_F(WriterLayoutTest, ObjectsAndRoomsComeBackFieldByFieldInEveryRecordShape)
{
    // Before 6: no physics block; 6 to 8: points at 68; from 9: friction,
    // awake and kinematic, points at 80; a version-2 game with layers.
    for (const VersionCase& k : {VersionCase{5, 0}, VersionCase{8, 1}, VersionCase{9, 1}, VersionCase{15, 2}}) {
        SCOPED_TRACE("format version " + std::to_string(k.formatVersion));
        const int v = k.formatVersion;
        const bool v2 = k.majorVersion >= 2;
        datafile::CDataFileBuilder b;
        b.Header().formatVersion = static_cast<uint8_t>(v);
        b.Header().majorVersion = k.majorVersion;
        b.Header().roomOrder = {2, 0};
        AddCode(b);
        b.AddObject(Parent());
        datafile::SObject empty;
        empty.empty = true;
        b.AddObject(empty);
        b.AddObject(Child());
        b.AddObject(Physics(v));
        b.AddRoom(MainRoom(v, v2));
        datafile::SRoom none;
        none.empty = true;
        b.AddRoom(none);
        datafile::SRoom other;
        other.name = "rm_other";
        other.caption.reset();
        b.AddRoom(other);
        datafile::SLayout layout;
        g_ObjectSpriteMarker = 0;
        ASSERT_TRUE(Build(b, &layout));
        ASSERT_EQ(g_GameHeader.formatVersion, v);

        // Objects.
        EXPECT_EQ(g_ObjectCount, 4);
        EXPECT_FALSE(Object_Exists(1));
        CObject* p = Object_FindByIndex(0);
        CObject* c = Object_FindByIndex(2);
        CObject* ph = Object_FindByIndex(3);
        ASSERT_TRUE(p && c && ph);
        EXPECT_STREQ(p->m_pName, "obj_parent");
        EXPECT_STREQ(c->m_pName, "obj_child");
        EXPECT_EQ(p->m_spriteIndex, 3);
        EXPECT_EQ(p->m_flags & (OBJECT_TYPE_VISIBLE | OBJECT_TYPE_SOLID | OBJECT_TYPE_PERSISTENT),
                  OBJECT_TYPE_SOLID | OBJECT_TYPE_PERSISTENT);
        EXPECT_EQ(c->m_flags & (OBJECT_TYPE_VISIBLE | OBJECT_TYPE_SOLID | OBJECT_TYPE_PERSISTENT),
                  OBJECT_TYPE_VISIBLE);
        EXPECT_EQ(p->m_depth, -7);
        EXPECT_EQ(p->m_maskIndex, 2);
        EXPECT_EQ(p->m_parentIndex, -1);
        EXPECT_EQ(c->m_parentIndex, 0);
        EXPECT_EQ(c->m_pParent, p);
        EXPECT_EQ(c->m_spriteIndex, 5);
        EXPECT_EQ(g_ObjectSpriteMarker, 0x80000000u);
        EXPECT_EQ(ph->m_spriteIndex, -1);
        // Event tables: own events with their code, the parent's inherited
        // with the parent as owner, the collision widened to the child.
        auto codeOf = [](CObject* o, int32_t type, int32_t sub) {
            CEvent* e = o->FindEvent(type, sub);
            return e && e->m_code ? e->m_code->m_index : -100;
        };
        auto ownerOf = [](CObject* o, int32_t type, int32_t sub) {
            CEvent* e = o->FindEvent(type, sub);
            return e ? e->m_owner : -100;
        };
        EXPECT_EQ(codeOf(p, 0, 0), 1);
        EXPECT_EQ(codeOf(p, 3, 1), 2);
        EXPECT_EQ(codeOf(p, 4, 0), 3);
        EXPECT_EQ(codeOf(p, 4, 2), 3);
        EXPECT_EQ(codeOf(p, 7, 15), 1);
        EXPECT_EQ(codeOf(c, 3, 0), 2);
        EXPECT_EQ(ownerOf(c, 3, 0), 2);
        EXPECT_EQ(codeOf(c, 12, 0), 1);
        EXPECT_EQ(codeOf(c, 0, 0), 1);
        EXPECT_EQ(ownerOf(c, 0, 0), 0);
        EXPECT_EQ(codeOf(ph, 8, 0), 2);
        EXPECT_EQ(p->m_events.m_count, 5);
        // Physics by version.
        if (v >= 6) {
            EXPECT_TRUE(ph->m_usesPhysics);
            EXPECT_TRUE(ph->m_sensor);
            EXPECT_EQ(ph->m_physicsShape, 2);
            EXPECT_FLOAT_EQ(ph->m_density, 0.75f);
            EXPECT_FLOAT_EQ(ph->m_restitution, 0.25f);
            EXPECT_EQ(ph->m_physicsGroup, -3);
            EXPECT_FLOAT_EQ(ph->m_linearDamping, 0.5f);
            EXPECT_FLOAT_EQ(ph->m_angularDamping, 0.125f);
            ASSERT_EQ(ph->m_physicsPointCount, 3);
            EXPECT_FLOAT_EQ(ph->m_physicsPoints[0].x, 1.5f);
            EXPECT_FLOAT_EQ(ph->m_physicsPoints[0].y, 2.5f);
            EXPECT_FLOAT_EQ(ph->m_physicsPoints[2].x, 16);
            EXPECT_FLOAT_EQ(ph->m_physicsPoints[2].y, -32);
        } else {
            EXPECT_FALSE(ph->m_usesPhysics);
            EXPECT_EQ(ph->m_physicsPointCount, 0);
        }
        if (v >= 9) {
            EXPECT_FLOAT_EQ(ph->m_friction, 0.6f);
            EXPECT_FALSE(ph->m_awake);
            EXPECT_TRUE(ph->m_kinematic);
        } else {
            EXPECT_FLOAT_EQ(ph->m_friction, 0.2f);
            EXPECT_TRUE(ph->m_awake);
            EXPECT_FALSE(ph->m_kinematic);
        }

        // Rooms and the room order.
        EXPECT_EQ(Room_Count(), 3);
        EXPECT_FALSE(Room_Exists(1));
        EXPECT_EQ(Room_OrderCount(), 2);
        EXPECT_EQ(Room_First(), 2);
        EXPECT_EQ(Room_Next(2), 0);
        EXPECT_EQ(Room_Find("rm_other"), 2);
        CRoom* t = Room_Get(0);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->m_name, "rm_main");
        EXPECT_STREQ(t->m_caption, "Main hall");
        EXPECT_EQ(Room_Get(2)->m_caption, nullptr);
        EXPECT_EQ(t->m_width, 800);
        EXPECT_EQ(t->m_height, 600);
        EXPECT_EQ(t->m_speed, 45);
        EXPECT_TRUE(t->m_persistent);
        EXPECT_EQ(t->m_colour, 0x00112233u);
        EXPECT_FALSE(t->m_showColour);
        ASSERT_NE(t->m_creationCode, nullptr);
        EXPECT_EQ(t->m_creationCode->m_index, 2);
        EXPECT_EQ(Room_Get(2)->m_creationCode, nullptr);
        EXPECT_TRUE(t->m_viewsEnabled);
        EXPECT_TRUE(t->m_clearWindow);
        EXPECT_FALSE(t->m_clearDisplay);
        EXPECT_TRUE(Room_Get(2)->m_clearDisplay);
        EXPECT_EQ(t->m_format, v2 ? 2 : 0);
        if (v >= 6) {
            EXPECT_TRUE(t->m_physicsWorld);
            EXPECT_EQ(t->m_gravityX, 2);
            EXPECT_EQ(t->m_gravityY, -9);
            EXPECT_FLOAT_EQ(t->m_pixelsToMetres, 0.05f);
        } else {
            EXPECT_FALSE(t->m_physicsWorld);
        }
        const RoomBackground& bg = t->m_backgrounds[1];
        EXPECT_FALSE(t->m_backgrounds[0].visible);
        EXPECT_EQ(t->m_backgrounds[0].index, -1);
        EXPECT_TRUE(bg.visible);
        EXPECT_TRUE(bg.foreground);
        EXPECT_EQ(bg.index, 4);
        EXPECT_EQ(bg.x, -10);
        EXPECT_EQ(bg.y, 20);
        EXPECT_FALSE(bg.tileH);
        EXPECT_TRUE(bg.tileV);
        EXPECT_EQ(bg.hspeed, 3);
        EXPECT_EQ(bg.vspeed, -2);
        EXPECT_EQ(t->m_backgrounds[2].index, -1) << "slots past the list keep their reset values";
        const RoomView& w = t->m_views[0];
        EXPECT_TRUE(w.visible);
        EXPECT_EQ(w.x, 10);
        EXPECT_EQ(w.y, 20);
        EXPECT_EQ(w.width, 320);
        EXPECT_EQ(w.height, 240);
        EXPECT_EQ(w.portX, 5);
        EXPECT_EQ(w.portY, 6);
        EXPECT_EQ(w.portWidth, 640);
        EXPECT_EQ(w.portHeight, 480);
        EXPECT_EQ(w.borderX, 64);
        EXPECT_EQ(w.borderY, 48);
        EXPECT_EQ(w.speedX, 7);
        EXPECT_EQ(w.speedY, 9);
        EXPECT_EQ(w.object, 2);
        EXPECT_FALSE(t->m_views[1].visible);
        EXPECT_EQ(t->m_views[1].speedX, -1);

        // Instance records, their code slots, and the tile records.
        const RoomRecords* rec = t->m_records;
        ASSERT_NE(rec, nullptr);
        ASSERT_EQ(rec->instanceCount, 3);
        const RoomInstanceRecord& ia = rec->instances[0];
        EXPECT_EQ(ia.x, 100);
        EXPECT_EQ(ia.y, -50);
        EXPECT_EQ(ia.object, 0);
        EXPECT_EQ(ia.id, 100001);
        ASSERT_NE(Code_GetByIndex(ia.creationSlot), nullptr);
        EXPECT_EQ(Code_GetByIndex(ia.creationSlot)->m_index, 3);
        ASSERT_NE(Code_GetByIndex(ia.preCreateSlot), nullptr);
        EXPECT_EQ(Code_GetByIndex(ia.preCreateSlot)->m_index, 4);
        EXPECT_EQ(Code_GetByIndex(rec->instances[2].creationSlot), nullptr);
        EXPECT_EQ(Code_GetByIndex(rec->instances[2].preCreateSlot), nullptr);
        EXPECT_EQ(rec->instances[1].object, -1);
        ASSERT_EQ(rec->tileCount, 2);
        const RoomTileRecord& tr = rec->tiles[0];
        EXPECT_EQ(tr.x, 32);
        EXPECT_EQ(tr.y, -16);
        EXPECT_EQ(tr.background, 4);
        EXPECT_EQ(tr.left, 1);
        EXPECT_EQ(tr.top, 2);
        EXPECT_EQ(tr.width, 16);
        EXPECT_EQ(tr.height, 24);
        EXPECT_EQ(tr.depth, 1000);
        EXPECT_EQ(tr.id, 10000001);
        EXPECT_FLOAT_EQ(tr.xscale, 1.5f);
        EXPECT_FLOAT_EQ(tr.yscale, -1);
        EXPECT_EQ(tr.colour, 0x40FFFFFFu);
        EXPECT_EQ(rec->tiles[1].id, 10000002);
        EXPECT_EQ(Room_Get(2)->m_records->instanceCount, 0);

        // The layer list: its offset and count, each entry a record of the
        // layer in data order.
        if (v2) {
            ASSERT_EQ(t->m_layerCount, 3);
            ASSERT_NE(t->m_layerListOffset, 0u);
            EXPECT_EQ(WordAt(t->m_layerListOffset), 3u);
            const int32_t ids[] = {7, 8, 9}, kinds[] = {2, 1, 4}, depths[] = {100, 200, 150};
            for (uint32_t i = 0; i < 3; ++i) {
                const uint32_t layer = WordAt(t->m_layerListOffset + 4 + 4 * i);
                EXPECT_EQ((int32_t)WordAt(layer + 4), ids[i]);
                EXPECT_EQ((int32_t)WordAt(layer + 8), kinds[i]);
                EXPECT_EQ((int32_t)WordAt(layer + 12), depths[i]);
            }
            const uint32_t instLayer = WordAt(t->m_layerListOffset + 4);
            EXPECT_STREQ(reinterpret_cast<const char*>(g_WadBase + WordAt(instLayer)), "Instances");
            EXPECT_EQ(WordAt(instLayer + 36), 2u);
            EXPECT_EQ(WordAt(instLayer + 44), 100003u);
            EXPECT_EQ(Room_Get(2)->m_layerCount, 0);
            EXPECT_NE(Room_Get(2)->m_layerListOffset, 0u) << "an empty layer list is a count of 0";
        } else {
            EXPECT_EQ(t->m_layerListOffset, 0u);
            EXPECT_EQ(t->m_layerCount, 0);
        }

        // The live room: instances from the records, tiles from theirs.
        CRoom* live = new CRoom;
        live->CreateFromData(t, false, true);
        ASSERT_EQ(live->m_createdCount, 2);
        EXPECT_EQ(live->m_createdIds[0], 100001);
        EXPECT_EQ(live->m_createdIds[1], 100003);
        CInstance* a = Instance_FindById(100001);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_x, 100);
        EXPECT_EQ(a->m_y, -50);
        EXPECT_EQ(a->m_objectIndex, 0);
        EXPECT_EQ(a->m_creationCode, ia.creationSlot);
        EXPECT_EQ(a->m_preCreateCode, ia.preCreateSlot);
        EXPECT_FLOAT_EQ(a->m_imageXscale, 2);
        EXPECT_FLOAT_EQ(a->m_imageYscale, 0.5f);
        EXPECT_FLOAT_EQ(a->m_imageSpeed, 0.25f);
        EXPECT_FLOAT_EQ(a->m_imageIndex, 3);
        EXPECT_EQ(a->m_imageBlend, 0xFF8040u);
        EXPECT_FLOAT_EQ(a->m_imageAlpha, 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(a->m_imageAngle, 45);
        ASSERT_EQ(live->m_tileCount, 2);
        EXPECT_FLOAT_EQ(live->m_tiles[0].x, 32);
        EXPECT_FLOAT_EQ(live->m_tiles[0].depth, 1000);
        EXPECT_EQ(live->m_tiles[0].blend, 0xFFFFFFu);
        EXPECT_FLOAT_EQ(live->m_tiles[0].alpha, 64.0f / 255.0f);
        delete live;
    }
}

// lxpack's road: a manifest with objects and rooms, written to a file by
// Lxpack_Run, loaded by the engine.
TEST_F(WriterLayoutTest, ManifestToDataFileToEngine)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lx_writer_layout_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path manifest = dir / "game.json", out = dir / "data.win";
    {
        std::ofstream m(manifest);
        m << R"({
  "header": {"format_version": 15, "major_version": 1, "room_order": [1, 0]},
  "code": [{"name": "lxs_record", "words": []}, {"name": "lxs_code1", "words": []},
           {"name": "lxs_code2", "words": []}],
  "objects": [
    {"name": "obj_base", "depth": 4, "events": [{"type": "create", "subtype": 0, "code": 1},
                                               {"type": "step", "subtype": 2, "code": 0}]},
    {"name": "obj_kid", "parent": 0, "solid": true,
     "physics": {"uses_physics": true, "shape": "circle", "density": 0.5, "friction": 0.3,
                 "points": [[1, 2], [3, 4]]},
     "events": [{"type": "other", "subtype": 4, "code": 2}]}
  ],
  "rooms": [
    {"name": "rm_a", "width": 320, "height": 200, "creation_code": 2,
     "views": [{"visible": true, "view": [0, 0, 160, 100], "port": [0, 0, 320, 200]}],
     "instances": [{"x": 5, "y": 6, "object": 1, "id": 100001, "creation_code": 1,
                    "pre_create_code": 0, "scale": [2, 3], "colour": 4294967295}]},
    {"name": "rm_b", "caption": null}
  ]
})";
    }
    std::string args[] = {"lxpack", manifest.string(), out.string()};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data()};
    ASSERT_EQ(Lxpack_Run(3, argv, stdout, stderr), 0);
    std::ifstream in(out, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(Load(file)) << Loader_FailureText();

    CObject* base = Object_FindByIndex(0);
    CObject* kid = Object_FindByIndex(1);
    ASSERT_TRUE(base && kid);
    EXPECT_EQ(Object_Find("obj_kid"), 1);
    EXPECT_EQ(base->m_depth, 4);
    EXPECT_EQ(kid->m_pParent, base);
    EXPECT_TRUE(kid->m_flags & OBJECT_TYPE_SOLID);
    EXPECT_TRUE(kid->m_usesPhysics);
    EXPECT_EQ(kid->m_physicsShape, 0);
    EXPECT_FLOAT_EQ(kid->m_density, 0.5f);
    EXPECT_FLOAT_EQ(kid->m_friction, 0.3f);
    ASSERT_EQ(kid->m_physicsPointCount, 2);
    EXPECT_FLOAT_EQ(kid->m_physicsPoints[1].y, 4);
    ASSERT_NE(kid->FindEvent(0, 0), nullptr);
    EXPECT_EQ(kid->FindEvent(0, 0)->m_owner, 0);
    EXPECT_EQ(kid->FindEvent(0, 0)->m_code->m_index, 1);
    EXPECT_EQ(kid->FindEvent(3, 2)->m_code->m_index, 0);
    EXPECT_EQ(kid->FindEvent(7, 4)->m_code->m_index, 2);

    EXPECT_EQ(Room_First(), 1);
    EXPECT_EQ(Room_Last(), 0);
    CRoom* a = Room_Get(0);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->m_name, "rm_a");
    EXPECT_EQ(a->m_width, 320);
    EXPECT_EQ(a->m_creationCode->m_index, 2);
    EXPECT_TRUE(a->m_views[0].visible);
    EXPECT_EQ(a->m_views[0].width, 160);
    EXPECT_EQ(a->m_views[0].portWidth, 320);
    ASSERT_EQ(a->m_records->instanceCount, 1);
    const RoomInstanceRecord& r = a->m_records->instances[0];
    EXPECT_EQ(r.object, 1);
    EXPECT_EQ(r.id, 100001);
    EXPECT_EQ(Code_GetByIndex(r.creationSlot)->m_index, 1);
    EXPECT_EQ(Code_GetByIndex(r.preCreateSlot)->m_index, 0);
    EXPECT_FLOAT_EQ(r.yscale, 3);
    EXPECT_EQ(Room_Get(1)->m_caption, nullptr);
}

}  // namespace
