// OBJT and ROOM: every record word at its offset, the lists behind the records,
// the version-dependent shapes, the checks that refuse a broken world, and the
// manifest keys that describe objects and rooms.
#include "TestReader.h"
#include "datafile/DataFile.h"
#include "datafile/Manifest.h"

#include <algorithm>
#include <cstdint>

using namespace datafile;

namespace {

CTestFile BuildFile(CDataFileBuilder& b, SLayout& layout)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(b.Build(bytes, error, &layout)) << error;
    return CTestFile(std::move(bytes));
}

std::string BuildError(CDataFileBuilder& b)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(b.Build(bytes, error));
    return error;
}

// A list {count, offsets}: the offsets, each checked to lie inside the chunk.
std::vector<uint32_t> ReadList(const CTestFile& f, const std::string& tag, uint32_t at, uint32_t recordSize)
{
    std::vector<uint32_t> out;
    if (!f.Inside(tag, at, 4)) {
        ADD_FAILURE() << "list at " << at << " is outside " << tag;
        return out;
    }
    const uint32_t n = f.U32(at);
    if (!f.Inside(tag, at, 4 + 4 * n)) {
        ADD_FAILURE() << "list of " << n << " at " << at << " runs out of " << tag;
        return out;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t r = f.U32(at + 4 + 4 * i);
        EXPECT_TRUE(f.Inside(tag, r, recordSize)) << "record " << i << " of the list at " << at;
        EXPECT_EQ(r % 4, 0u);
        out.push_back(r);
    }
    return out;
}

// A builder with `codes` code entries so that code references are valid.
void AddCodes(CDataFileBuilder& b, int codes)
{
    for (int i = 0; i < codes; ++i) {
        SCodeEntry e;
        e.name = "lxs_Script_scr_" + std::to_string(i);
        b.AddCode(e);
    }
}

constexpr uint32_t kEventTypes = 15;

}  // namespace

// ---------------------------------------------------------------- OBJT

TEST(DataFileObjects, RecordPhysicsAndEventTableOfTheLatestVersion)
{
    CDataFileBuilder b;
    b.Header().formatVersion = 17;
    AddCodes(b, 4);
    SObject parent;
    parent.name = "obj_parent";
    SObject o;
    o.name = "obj_player";
    o.sprite = 5;
    o.visible = false, o.solid = true, o.persistent = true;
    o.depth = -300;
    o.parent = 1;
    o.mask = 7;
    o.usesPhysics = true, o.sensor = true;
    o.physicsShape = 2;
    o.density = 0.5f, o.restitution = 0.25f;
    o.physicsGroup = -3;
    o.linearDamping = 0.125f, o.angularDamping = 0.75f;
    o.friction = 0.5f;
    o.awake = false, o.kinematic = true;
    o.physicsPoints = {{1.5f, 2.5f}, {-3.0f, 4.0f}, {8.0f, 0.0f}};
    // Out of type order on purpose; two Step events keep their given order.
    o.events = {{3, 1, 2}, {0, 0, 0}, {3, 0, 3}, {14, 0, 1}, {3, 1, 1}};
    SObject empty;
    empty.empty = true;
    b.AddObject(empty);
    b.AddObject(parent);
    b.AddObject(o);
    SLayout layout;
    CTestFile f = BuildFile(b, layout);

    const uint32_t c = f.At("OBJT");
    ASSERT_EQ(f.U32(c), 3u);
    EXPECT_EQ(f.U32(c + 4), 0u);
    EXPECT_EQ(layout.objectRecords[0], 0u);
    EXPECT_EQ(f.U32(c + 8), layout.objectRecords[1]);
    const uint32_t r = f.U32(c + 12);
    ASSERT_EQ(r, layout.objectRecords[2]);
    EXPECT_EQ(r % 4, 0u);
    EXPECT_EQ(f.Str(f.U32(r)), "obj_player");
    EXPECT_EQ(f.U32(r + 4), 5u);
    EXPECT_EQ(f.U32(r + 8), 0u);    // visible
    EXPECT_EQ(f.U32(r + 12), 1u);   // solid
    EXPECT_EQ(f.I32(r + 16), -300);
    EXPECT_EQ(f.U32(r + 20), 1u);   // persistent
    EXPECT_EQ(f.I32(r + 24), 1);    // parent
    EXPECT_EQ(f.I32(r + 28), 7);    // mask
    EXPECT_EQ(f.U32(r + 32), 1u);
    EXPECT_EQ(f.U32(r + 36), 1u);
    EXPECT_EQ(f.I32(r + 40), 2);
    EXPECT_EQ(f.F32(r + 44), 0.5f);
    EXPECT_EQ(f.F32(r + 48), 0.25f);
    EXPECT_EQ(f.I32(r + 52), -3);
    EXPECT_EQ(f.F32(r + 56), 0.125f);
    EXPECT_EQ(f.F32(r + 60), 0.75f);
    EXPECT_EQ(f.U32(r + 64), 3u);
    EXPECT_EQ(f.F32(r + 68), 0.5f);
    EXPECT_EQ(f.U32(r + 72), 0u);   // awake
    EXPECT_EQ(f.U32(r + 76), 1u);   // kinematic
    const float points[] = {1.5f, 2.5f, -3.0f, 4.0f, 8.0f, 0.0f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.F32(r + 80 + 4 * i), points[i]) << "point word " << i;

    // The event table follows the points directly.
    const uint32_t t = r + 80 + 8 * 3;
    ASSERT_EQ(f.U32(t), kEventTypes);
    struct SWant
    {
        int32_t subtype, code;
    };
    const std::vector<std::vector<SWant>> want = {
        {{0, 0}}, {}, {}, {{1, 2}, {0, 3}, {1, 1}}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {{0, 1}}};
    for (uint32_t type = 0; type < kEventTypes; ++type) {
        const std::vector<uint32_t> events = ReadList(f, "OBJT", f.U32(t + 4 + 4 * type), 12);
        ASSERT_EQ(events.size(), want[type].size()) << "type " << type;
        for (size_t k = 0; k < events.size(); ++k) {
            const uint32_t e = events[k];
            EXPECT_EQ(f.I32(e), want[type][k].subtype) << "type " << type << " event " << k;
            EXPECT_EQ(f.U32(e + 4), 1u);   // one action
            const uint32_t action = f.U32(e + 8);
            ASSERT_TRUE(f.Inside("OBJT", action, 36));
            EXPECT_EQ(f.I32(action + 32), want[type][k].code) << "type " << type << " event " << k;
            for (uint32_t w = 0; w < 32; w += 4) EXPECT_EQ(f.U32(action + w), 0u);
        }
    }
}

TEST(DataFileObjects, OlderVersionsMoveThePointsAndTheEventTable)
{
    struct SCase
    {
        int version;
        uint32_t tableAt;   // with one physics point, or none before version 6
        uint32_t pointsAt;
    };
    for (const SCase& k : {SCase{9, 88, 80}, SCase{8, 76, 68}, SCase{6, 76, 68}, SCase{5, 32, 0}}) {
        SCOPED_TRACE("format version " + std::to_string(k.version));
        CDataFileBuilder b;
        b.Header().formatVersion = static_cast<uint8_t>(k.version);
        AddCodes(b, 1);
        SObject o;
        o.name = "obj";
        if (k.version >= 6) {
            o.usesPhysics = true;
            o.physicsPoints = {{9.0f, 10.0f}};
        }
        o.events = {{8, 64, 0}};
        b.AddObject(o);
        SLayout layout;
        CTestFile f = BuildFile(b, layout);
        const uint32_t r = layout.objectRecords[0];
        if (k.pointsAt) {
            EXPECT_EQ(f.U32(r + 64), 1u);
            EXPECT_EQ(f.F32(r + k.pointsAt), 9.0f);
            EXPECT_EQ(f.F32(r + k.pointsAt + 4), 10.0f);
        }
        if (k.version >= 9) {
            EXPECT_EQ(f.F32(r + 68), 0.2f);
            EXPECT_EQ(f.U32(r + 72), 1u);
            EXPECT_EQ(f.U32(r + 76), 0u);
        }
        const uint32_t t = r + k.tableAt;
        ASSERT_EQ(f.U32(t), kEventTypes);
        const std::vector<uint32_t> draw = ReadList(f, "OBJT", f.U32(t + 4 + 4 * 8), 12);
        ASSERT_EQ(draw.size(), 1u);
        EXPECT_EQ(f.I32(draw[0]), 64);
        EXPECT_EQ(f.I32(f.U32(draw[0] + 8) + 32), 0);
    }
}

TEST(DataFileObjects, SpriteMarkerBit)
{
    CDataFileBuilder b;
    SObject o;
    o.name = "marked";
    o.sprite = 3;
    o.spriteMarker = true;
    b.AddObject(o);
    o.name = "none";
    o.sprite = -1;
    o.spriteMarker = false;
    b.AddObject(o);
    SLayout layout;
    CTestFile f = BuildFile(b, layout);
    EXPECT_EQ(f.U32(layout.objectRecords[0] + 4), 0x80000003u);
    EXPECT_EQ(f.U32(layout.objectRecords[1] + 4), 0xFFFFFFFFu);
}

TEST(DataFileObjects, BrokenObjectsAreRefused)
{
    struct SCase
    {
        const char* name;
        int version;
        void (*edit)(std::vector<SObject>&);
        const char* message;
    };
    const SCase cases[] = {
        {"parent out of range", 17, [](std::vector<SObject>& o) { o[1].parent = 9; }, "parent 9 is not an object"},
        {"parent is an empty slot", 17, [](std::vector<SObject>& o) { o[1].parent = 2; },
         "parent 2 is not an object"},
        {"parent loop", 17,
         [](std::vector<SObject>& o) {
             o[0].parent = 1;
             o[1].parent = 0;
         },
         "parent chain comes back"},
        {"own parent", 17, [](std::vector<SObject>& o) { o[0].parent = 0; }, "parent chain comes back"},
        {"event type 15", 17, [](std::vector<SObject>& o) { o[0].events = {{15, 0, 0}}; },
         "event type 15 is not 0 to 14"},
        {"event code out of range", 17, [](std::vector<SObject>& o) { o[0].events = {{0, 0, 1}}; },
         "names code entry 1 of 1"},
        {"event without code", 17, [](std::vector<SObject>& o) { o[0].events = {{0, 0, -1}}; },
         "names code entry -1"},
        {"marker without sprite", 17,
         [](std::vector<SObject>& o) {
             o[0].spriteMarker = true;
             o[0].sprite = -1;
         },
         "marker needs a sprite"},
        {"marker on a huge sprite", 17,
         [](std::vector<SObject>& o) {
             o[0].spriteMarker = true;
             o[0].sprite = 0x10000000;
         },
         "too large to carry the marker"},
        {"sprite that reads as marked", 17, [](std::vector<SObject>& o) { o[0].sprite = INT32_MIN + 4; },
         "would be read as a marked"},
        {"physics before version 6", 5, [](std::vector<SObject>& o) { o[0].usesPhysics = true; },
         "stores no physics"},
        {"points before version 6", 5, [](std::vector<SObject>& o) { o[0].physicsPoints = {{0, 0}}; },
         "stores no physics"},
        {"friction before version 9", 8, [](std::vector<SObject>& o) { o[0].friction = 1.0f; },
         "no friction, awake or kinematic"},
        {"kinematic before version 9", 8, [](std::vector<SObject>& o) { o[0].kinematic = true; },
         "no friction, awake or kinematic"},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.name);
        CDataFileBuilder b;
        b.Header().formatVersion = static_cast<uint8_t>(k.version);
        AddCodes(b, 1);
        std::vector<SObject> objects(3);
        objects[0].name = "a";
        objects[1].name = "b";
        objects[2].empty = true;
        k.edit(objects);
        for (const SObject& o : objects) b.AddObject(o);
        const std::string error = BuildError(b);
        EXPECT_NE(error.find("objects["), std::string::npos) << error;
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------- ROOM

namespace {

SRoom FullRoom()
{
    SRoom r;
    r.name = "rm_level";
    r.caption = "Level one";
    r.width = 1024, r.height = 768, r.speed = 60;
    r.persistent = true;
    r.colour = 0x00112233;
    r.showColour = false;
    r.creationCode = 2;
    r.viewsEnabled = true;
    r.clearViewBackground = false;
    r.clearDisplayBuffer = false;
    r.physicsWorld = true;
    r.gravityX = 9.8f, r.gravityY = -2.5f;
    r.pixelsToMetres = 0.03125f;
    SRoomBackground g;
    g.visible = true, g.foreground = true;
    g.background = 4;
    g.x = -10, g.y = 20;
    g.tileH = false, g.tileV = true;
    g.speedH = 3, g.speedV = -4;
    g.stretch = true;
    r.backgrounds = {g, SRoomBackground()};
    SRoomView v;
    v.visible = true;
    v.viewX = 1, v.viewY = 2, v.viewWidth = 320, v.viewHeight = 240;
    v.portX = 5, v.portY = 6, v.portWidth = 640, v.portHeight = 480;
    v.borderX = 64, v.borderY = 48;
    v.speedX = 7, v.speedY = -1;
    v.object = 0;
    r.views = {v};
    SRoomInstance a;
    a.x = 16, a.y = -32;
    a.object = 0;
    a.id = 100001;
    a.creationCode = 1;
    a.scaleX = 2.0f, a.scaleY = -1.0f;
    a.imageSpeed = 0.5f;
    a.imageIndex = 3;
    a.colour = 0x80FF00FF;
    a.rotation = 90.0f;
    a.preCreateCode = 0;
    SRoomInstance skipped;
    skipped.object = -1;
    skipped.id = 100002;
    r.instances = {a, skipped};
    STileRecord t;
    t.x = 8, t.y = 9;
    t.index = 2;
    t.left = 16, t.top = 32, t.width = 48, t.height = 64;
    t.depth = 1000000;
    t.id = 10000001;
    t.scaleX = 1.5f, t.scaleY = 0.5f;
    t.colour = 0x7F0000FF;
    r.tiles = {t};
    return r;
}

}  // namespace

TEST(DataFileRooms, RecordListsAndRoomOrder)
{
    CDataFileBuilder b;
    b.Header().formatVersion = 17;
    b.Header().roomOrder = {2, 0};
    AddCodes(b, 3);
    SObject o;
    o.name = "obj_a";
    b.AddObject(o);
    b.AddRoom(FullRoom());
    SRoom empty;
    empty.empty = true;
    b.AddRoom(empty);
    SRoom second;
    second.name = "rm_second";
    second.caption.reset();
    b.AddRoom(second);
    SLayout layout;
    CTestFile f = BuildFile(b, layout);

    // Object types come before rooms, and both before the code.
    const std::vector<std::string> tags = f.Tags();
    const auto pos = [&](const char* tag) { return std::find(tags.begin(), tags.end(), tag) - tags.begin(); };
    EXPECT_LT(pos("OBJT"), pos("ROOM"));
    EXPECT_LT(pos("ROOM"), pos("CODE"));
    EXPECT_LT(pos("ROOM"), static_cast<std::ptrdiff_t>(tags.size()));

    // The room order sits in the header where the format version puts it.
    const uint32_t h = f.At("GEN8");
    EXPECT_EQ(f.U32(h + 128), 2u);
    EXPECT_EQ(f.I32(h + 132), 2);
    EXPECT_EQ(f.I32(h + 136), 0);

    const uint32_t c = f.At("ROOM");
    ASSERT_EQ(f.U32(c), 3u);
    EXPECT_EQ(f.U32(c + 8), 0u);
    EXPECT_EQ(layout.roomRecords[1], 0u);
    const uint32_t r = f.U32(c + 4);
    ASSERT_EQ(r, layout.roomRecords[0]);
    ASSERT_TRUE(f.Inside("ROOM", r, 92));
    EXPECT_EQ(f.Str(f.U32(r)), "rm_level");
    EXPECT_EQ(f.Str(f.U32(r + 4)), "Level one");
    EXPECT_EQ(f.I32(r + 8), 1024);
    EXPECT_EQ(f.I32(r + 12), 768);
    EXPECT_EQ(f.I32(r + 16), 60);
    EXPECT_EQ(f.U32(r + 20), 1u);
    EXPECT_EQ(f.U32(r + 24), 0x00112233u);
    EXPECT_EQ(f.U32(r + 28), 0u);
    EXPECT_EQ(f.I32(r + 32), 2);
    // Views enabled, window not cleared before the views, display buffer not
    // cleared, room format 2 (a version-2 game's default).
    EXPECT_EQ(f.U32(r + 36), 0x00020005u);
    EXPECT_EQ(f.I16(r + 38), 2);
    EXPECT_EQ(f.U32(r + 56), 1u);
    for (uint32_t off = 60; off <= 72; off += 4) EXPECT_EQ(f.U32(r + off), 0u) << off;
    EXPECT_EQ(f.F32(r + 76), 9.8f);
    EXPECT_EQ(f.F32(r + 80), -2.5f);
    EXPECT_EQ(f.F32(r + 84), 0.03125f);

    const std::vector<uint32_t> bgs = ReadList(f, "ROOM", f.U32(r + 40), 40);
    ASSERT_EQ(bgs.size(), 2u);
    const int32_t bg0[] = {1, 1, 4, -10, 20, 0, 1, 3, -4, 1};
    const int32_t bg1[] = {0, 0, -1, 0, 0, 1, 1, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(f.I32(bgs[0] + 4 * i), bg0[i]) << "background 0 word " << i;
        EXPECT_EQ(f.I32(bgs[1] + 4 * i), bg1[i]) << "background 1 word " << i;
    }
    const std::vector<uint32_t> views = ReadList(f, "ROOM", f.U32(r + 44), 56);
    ASSERT_EQ(views.size(), 1u);
    const int32_t view[] = {1, 1, 2, 320, 240, 5, 6, 640, 480, 64, 48, 7, -1, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(f.I32(views[0] + 4 * i), view[i]) << "view word " << i;

    const std::vector<uint32_t> inst = ReadList(f, "ROOM", f.U32(r + 48), 48);
    ASSERT_EQ(inst.size(), 2u);
    const uint32_t a = inst[0];
    EXPECT_EQ(f.I32(a), 16);
    EXPECT_EQ(f.I32(a + 4), -32);
    EXPECT_EQ(f.I32(a + 8), 0);
    EXPECT_EQ(f.I32(a + 12), 100001);
    EXPECT_EQ(f.I32(a + 16), 1);
    EXPECT_EQ(f.F32(a + 20), 2.0f);
    EXPECT_EQ(f.F32(a + 24), -1.0f);
    EXPECT_EQ(f.F32(a + 28), 0.5f);
    EXPECT_EQ(f.I32(a + 32), 3);
    EXPECT_EQ(f.U32(a + 36), 0x80FF00FFu);
    EXPECT_EQ(f.b[a + 39], 0x80);
    EXPECT_EQ(f.F32(a + 40), 90.0f);
    EXPECT_EQ(f.I32(a + 44), 0);
    const uint32_t s = inst[1];
    EXPECT_EQ(f.I32(s + 8), -1);
    EXPECT_EQ(f.I32(s + 12), 100002);
    EXPECT_EQ(f.I32(s + 16), -1);
    EXPECT_EQ(f.F32(s + 20), 1.0f);
    EXPECT_EQ(f.U32(s + 36), 0xFFFFFFFFu);
    EXPECT_EQ(f.I32(s + 44), -1);

    const std::vector<uint32_t> tiles = ReadList(f, "ROOM", f.U32(r + 52), 48);
    ASSERT_EQ(tiles.size(), 1u);
    const int32_t tile[] = {8, 9, 2, 16, 32, 48, 64, 1000000, 10000001};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f.I32(tiles[0] + 4 * i), tile[i]) << "tile word " << i;
    EXPECT_EQ(f.F32(tiles[0] + 36), 1.5f);
    EXPECT_EQ(f.F32(tiles[0] + 40), 0.5f);
    EXPECT_EQ(f.U32(tiles[0] + 44), 0x7F0000FFu);
    EXPECT_TRUE(ReadList(f, "ROOM", f.U32(r + 88), 0).empty());

    // A room of defaults: no caption, every list present and empty.
    const uint32_t d = f.U32(c + 12);
    ASSERT_EQ(d, layout.roomRecords[2]);
    EXPECT_EQ(f.Str(f.U32(d)), "rm_second");
    EXPECT_EQ(f.U32(d + 4), 0u);
    EXPECT_EQ(f.I32(d + 8), 640);
    EXPECT_EQ(f.I32(d + 12), 480);
    EXPECT_EQ(f.I32(d + 16), 30);
    EXPECT_EQ(f.U32(d + 24), 0xC0C0C0u);
    EXPECT_EQ(f.U32(d + 28), 1u);
    EXPECT_EQ(f.I32(d + 32), -1);
    EXPECT_EQ(f.U32(d + 36), 0x00020000u);
    EXPECT_EQ(f.U32(d + 56), 0u);
    EXPECT_EQ(f.F32(d + 80), 10.0f);
    for (uint32_t off : {40u, 44u, 48u, 52u, 88u}) {
        ASSERT_NE(f.U32(d + off), 0u) << off;
        EXPECT_EQ(f.U32(f.U32(d + off)), 0u) << off;
    }
}

TEST(DataFileRooms, RoomFormatAndVersionShapeTheRecord)
{
    // A legacy game's room: format 0, no layer list; below version 6 no physics words.
    CDataFileBuilder b;
    b.Header().formatVersion = 5;
    b.Header().majorVersion = 1;
    SRoom r;
    r.name = "rm_old";
    r.clearViewBackground = true;
    b.AddRoom(r);
    r.name = "rm_forced";
    r.roomFormat = 3;
    b.AddRoom(r);
    SLayout layout;
    CTestFile f = BuildFile(b, layout);
    const uint32_t a = layout.roomRecords[0];
    EXPECT_EQ(f.U32(a + 36), 0x2u);
    EXPECT_EQ(f.U32(a + 88), 0u);
    for (uint32_t off = 56; off < 92; off += 4) EXPECT_EQ(f.U32(a + off), 0u) << off;
    const uint32_t c = layout.roomRecords[1];
    EXPECT_EQ(f.U32(c + 36), 0x00030002u);
    EXPECT_TRUE(ReadList(f, "ROOM", f.U32(c + 88), 0).empty());
}

TEST(DataFileRooms, LayersOfEveryKind)
{
    CDataFileBuilder b;
    SObject o;
    o.name = "obj";
    b.AddObject(o);
    SRoom r;
    r.name = "rm_layers";

    SRoomLayer bg;
    bg.name = "Background";
    bg.id = 7;
    bg.kind = LAYER_KIND_BACKGROUND;
    bg.depth = 1000;
    bg.xOffset = 1.5f, bg.yOffset = -2.5f, bg.speedH = 0.25f, bg.speedV = -4.0f;
    bg.visible = false;
    bg.background.visible = true;
    bg.background.secondFlag = true;
    bg.background.sprite = 12;
    bg.background.tileH = true;
    bg.background.tileV = false;
    bg.background.stretch = true;
    bg.background.colour = 0x40ABCDEF;
    bg.background.imageIndex = 2.0f;
    bg.background.imageSpeed = 0.5f;
    bg.background.speedType = 1;

    SRoomLayer inst;
    inst.name = "Instances";
    inst.id = 8;
    inst.kind = LAYER_KIND_INSTANCES;
    inst.depth = 0;
    inst.instances = {100005, -7, 100003};

    SRoomLayer assets;
    assets.id = 9;   // no name
    assets.kind = LAYER_KIND_ASSETS;
    assets.depth = -100;
    STileRecord t;
    t.x = -4, t.y = 5, t.index = 6, t.left = 7, t.top = 8, t.width = 9, t.height = 10, t.depth = 11, t.id = 12;
    t.scaleX = 2.0f, t.scaleY = 3.0f;
    t.colour = 0xFF102030;
    STileRecord t2 = t;
    t2.x = 100;
    assets.tiles = {t, t2};
    SLayerSprite s;
    s.name = "graphic_1";
    s.sprite = 3;
    s.x = 40, s.y = -50;
    s.scaleX = 0.5f, s.scaleY = 0.25f;
    s.colour = 0x80FFFFFF;
    s.imageSpeed = 2.0f;
    s.speedType = 1;
    s.imageIndex = 4.0f;
    s.angle = 45.0f;
    SLayerSprite unnamed;
    assets.sprites = {s, unnamed};

    SRoomLayer tm;
    tm.name = "Tiles";
    tm.id = 10;
    tm.kind = LAYER_KIND_TILEMAP;
    tm.depth = 200;
    tm.tileset = 2;
    tm.tilemapWidth = 3, tm.tilemapHeight = 2;
    tm.cells = {0, 1, 0x10000002, 0x20000003, 0x40000004, 0x80000005};

    SRoomLayer odd;
    odd.name = "Path";
    odd.id = 11;
    odd.kind = 5;
    odd.depth = 300;

    SRoomLayer emptyAssets;
    emptyAssets.name = "Empty";
    emptyAssets.kind = LAYER_KIND_ASSETS;
    r.layers = {bg, inst, assets, tm, odd, emptyAssets};
    b.AddRoom(r);
    SLayout layout;
    CTestFile f = BuildFile(b, layout);

    const uint32_t room = layout.roomRecords[0];
    const std::vector<uint32_t> layers = ReadList(f, "ROOM", f.U32(room + 88), 36);
    ASSERT_EQ(layers.size(), 6u);

    const uint32_t l0 = layers[0];
    ASSERT_TRUE(f.Inside("ROOM", l0, 76));
    EXPECT_EQ(f.Str(f.U32(l0)), "Background");
    EXPECT_EQ(f.I32(l0 + 4), 7);
    EXPECT_EQ(f.I32(l0 + 8), 1);
    EXPECT_EQ(f.I32(l0 + 12), 1000);
    EXPECT_EQ(f.F32(l0 + 16), 1.5f);
    EXPECT_EQ(f.F32(l0 + 20), -2.5f);
    EXPECT_EQ(f.F32(l0 + 24), 0.25f);
    EXPECT_EQ(f.F32(l0 + 28), -4.0f);
    EXPECT_EQ(f.U32(l0 + 32), 0u);
    const uint32_t bgWords[] = {1, 1, 12, 1, 0, 1, 0x40ABCDEF};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.U32(l0 + 36 + 4 * i), bgWords[i]) << "background word " << i;
    EXPECT_EQ(f.F32(l0 + 64), 2.0f);
    EXPECT_EQ(f.F32(l0 + 68), 0.5f);
    EXPECT_EQ(f.I32(l0 + 72), 1);

    const uint32_t l1 = layers[1];
    EXPECT_EQ(f.Str(f.U32(l1)), "Instances");
    EXPECT_EQ(f.I32(l1 + 8), 2);
    EXPECT_EQ(f.U32(l1 + 32), 1u);
    ASSERT_EQ(f.U32(l1 + 36), 3u);
    EXPECT_EQ(f.I32(l1 + 40), 100005);
    EXPECT_EQ(f.I32(l1 + 44), -7);
    EXPECT_EQ(f.I32(l1 + 48), 100003);

    const uint32_t l2 = layers[2];
    EXPECT_EQ(f.U32(l2), 0u);
    EXPECT_EQ(f.I32(l2 + 8), 3);
    EXPECT_EQ(f.I32(l2 + 12), -100);
    const std::vector<uint32_t> tiles = ReadList(f, "ROOM", f.U32(l2 + 36), 48);
    ASSERT_EQ(tiles.size(), 2u);
    const int32_t tileWords[] = {-4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f.I32(tiles[0] + 4 * i), tileWords[i]) << "tile word " << i;
    EXPECT_EQ(f.F32(tiles[0] + 36), 2.0f);
    EXPECT_EQ(f.F32(tiles[0] + 40), 3.0f);
    EXPECT_EQ(f.U32(tiles[0] + 44), 0xFF102030u);
    EXPECT_EQ(f.I32(tiles[1]), 100);
    const std::vector<uint32_t> sprites = ReadList(f, "ROOM", f.U32(l2 + 40), 44);
    ASSERT_EQ(sprites.size(), 2u);
    const uint32_t sp = sprites[0];
    EXPECT_EQ(f.Str(f.U32(sp)), "graphic_1");
    EXPECT_EQ(f.I32(sp + 4), 3);
    EXPECT_EQ(f.I32(sp + 8), 40);
    EXPECT_EQ(f.I32(sp + 12), -50);
    EXPECT_EQ(f.F32(sp + 16), 0.5f);
    EXPECT_EQ(f.F32(sp + 20), 0.25f);
    EXPECT_EQ(f.U32(sp + 24), 0x80FFFFFFu);
    EXPECT_EQ(f.F32(sp + 28), 2.0f);
    EXPECT_EQ(f.I32(sp + 32), 1);
    EXPECT_EQ(f.F32(sp + 36), 4.0f);
    EXPECT_EQ(f.F32(sp + 40), 45.0f);
    EXPECT_EQ(f.U32(sprites[1]), 0u);
    EXPECT_EQ(f.I32(sprites[1] + 4), -1);

    const uint32_t l3 = layers[3];
    ASSERT_TRUE(f.Inside("ROOM", l3, 48 + 6 * 4));
    EXPECT_EQ(f.I32(l3 + 8), 4);
    EXPECT_EQ(f.I32(l3 + 36), 2);
    EXPECT_EQ(f.I32(l3 + 40), 3);
    EXPECT_EQ(f.I32(l3 + 44), 2);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(f.U32(l3 + 48 + 4 * i), tm.cells[i]) << "cell " << i;

    // A kind without elements is the bare 36-byte record: the next layer starts behind it.
    const uint32_t l4 = layers[4];
    EXPECT_EQ(f.I32(l4 + 8), 5);
    EXPECT_EQ(layers[5], l4 + 36);
    EXPECT_TRUE(ReadList(f, "ROOM", f.U32(layers[5] + 36), 48).empty());
    EXPECT_TRUE(ReadList(f, "ROOM", f.U32(layers[5] + 40), 44).empty());
}

TEST(DataFileRooms, BrokenRoomsAreRefused)
{
    struct SCase
    {
        const char* name;
        void (*edit)(CDataFileBuilder&, SRoom&);
        const char* message;
    };
    const SCase cases[] = {
        {"room order names an empty slot", [](CDataFileBuilder& b, SRoom&) { b.Header().roomOrder = {0, 1}; },
         "header.room_order[1]: 1 is not a room"},
        {"room order out of range", [](CDataFileBuilder& b, SRoom&) { b.Header().roomOrder = {5}; },
         "header.room_order[0]: 5 is not a room"},
        {"creation code out of range", [](CDataFileBuilder&, SRoom& r) { r.creationCode = 2; },
         "names code entry 2 of 2"},
        {"instance creation code", [](CDataFileBuilder&, SRoom& r) { r.instances[0].creationCode = -2; },
         "instances[0].creation_code: names code entry -2"},
        {"pre-create code", [](CDataFileBuilder&, SRoom& r) { r.instances[0].preCreateCode = 9; },
         "instances[0].pre_create_code: names code entry 9"},
        {"instance of no object", [](CDataFileBuilder&, SRoom& r) { r.instances[0].object = 1; },
         "object 1 is not an object of the file"},
        {"instance of an empty object slot", [](CDataFileBuilder& b, SRoom& r) {
             SObject e;
             e.empty = true;
             b.AddObject(e);
             r.instances[0].object = 1;
         },
         "object 1 is not an object of the file"},
        {"instance id twice", [](CDataFileBuilder&, SRoom& r) { r.instances.push_back(r.instances[0]); },
         "instance id 100001 is used twice"},
        {"nine views", [](CDataFileBuilder&, SRoom& r) { r.views.resize(9); }, "more than 8 views"},
        {"nine backgrounds", [](CDataFileBuilder&, SRoom& r) { r.backgrounds.resize(9); },
         "more than 8 backgrounds"},
        {"layers in a format-0 room",
         [](CDataFileBuilder&, SRoom& r) {
             r.roomFormat = 0;
             r.layers.resize(1);
         },
         "room format 0 has no layers"},
        {"physics before version 6",
         [](CDataFileBuilder& b, SRoom& r) {
             b.Header().formatVersion = 5;
             r.physicsWorld = true;
         },
         "stores no physics"},
        {"instance ids on a background layer",
         [](CDataFileBuilder&, SRoom& r) {
             r.layers.resize(1);
             r.layers[0].kind = LAYER_KIND_BACKGROUND;
             r.layers[0].instances = {1};
         },
         "layers[0]: only an instance layer"},
        {"background data on an instance layer",
         [](CDataFileBuilder&, SRoom& r) {
             r.layers.resize(1);
             r.layers[0].background.sprite = 3;
         },
         "only a background layer"},
        {"tiles on a tilemap layer",
         [](CDataFileBuilder&, SRoom& r) {
             r.layers.resize(1);
             r.layers[0].kind = LAYER_KIND_TILEMAP;
             r.layers[0].tiles.resize(1);
         },
         "only an asset layer"},
        {"cells on an asset layer",
         [](CDataFileBuilder&, SRoom& r) {
             r.layers.resize(1);
             r.layers[0].kind = LAYER_KIND_ASSETS;
             r.layers[0].tilemapWidth = 1;
         },
         "only a tilemap layer"},
        {"tilemap cell count",
         [](CDataFileBuilder&, SRoom& r) {
             r.layers.resize(1);
             r.layers[0].kind = LAYER_KIND_TILEMAP;
             r.layers[0].tilemapWidth = 2;
             r.layers[0].tilemapHeight = 2;
             r.layers[0].cells = {1, 2, 3};
         },
         "3 cells for a tilemap of 2 x 2"},
        {"negative tilemap size",
         [](CDataFileBuilder&, SRoom& r) {
             r.layers.resize(1);
             r.layers[0].kind = LAYER_KIND_TILEMAP;
             r.layers[0].tilemapWidth = -1;
         },
         "tilemap size below 0"},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.name);
        CDataFileBuilder b;
        AddCodes(b, 2);
        SObject o;
        o.name = "obj";
        b.AddObject(o);
        SRoom r;
        r.name = "rm";
        SRoomInstance in;
        in.id = 100001;
        r.instances = {in};
        k.edit(b, r);
        b.AddRoom(r);
        SRoom e;
        e.empty = true;
        b.AddRoom(e);
        const std::string error = BuildError(b);
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------- manifest

TEST(DataFileWorldManifest, ObjectsAndRoomsRoundTrip)
{
    const std::string text = R"({
      "header": {"room_order": [1]},
      "code": [{"name": "lxs_Object_obj_a_Create_0"}, {"name": "lxs_RoomCC_rm_a_Create"}],
      "objects": [
        {"name": "obj_a", "sprite": 2, "solid": true, "depth": -5, "mask": 3,
         "physics": {"uses_physics": true, "shape": "circle", "density": 0.5, "friction": 0.75,
                     "kinematic": true, "points": [[1, 2], [4.5, 0]]},
         "events": [{"type": "create", "code": 0}, {"type": "other", "subtype": 12, "code": 1},
                    {"type": 4, "subtype": 1, "code": 0}]},
        {"name": "obj_b", "parent": 0, "visible": false, "sprite": 1, "sprite_marker": true},
        null
      ],
      "rooms": [
        null,
        {"name": "rm_a", "caption": null, "width": 320, "height": 200, "speed": 50, "colour": 255,
         "creation_code": 1, "views_enabled": true, "clear_display_buffer": false, "room_format": 2,
         "physics": {"world": true, "gravity": [0, 9.5], "pixels_to_metres": 0.5},
         "backgrounds": [{"visible": true, "background": 3, "x": 4, "speed_v": -1, "stretch": true}],
         "views": [{"visible": true, "view": [1, 2, 3, 4], "port": [5, 6, 7, 8], "border": [9, 10],
                    "speed": [11, 12], "object": 1}],
         "instances": [{"x": 10, "y": 20, "object": 1, "id": 100007, "scale": [2, 3], "colour": 4294967295,
                        "rotation": 30, "creation_code": 1, "pre_create_code": 0}],
         "tiles": [{"x": 1, "y": 2, "background": 3, "source": [4, 5, 6, 7], "depth": 8, "id": 9,
                    "scale": [1, 2], "colour": 16777215}],
         "layers": [
           {"name": "Instances", "id": 1, "kind": "instances", "depth": 0, "instances": [100007]},
           {"name": "Tiles", "id": 2, "kind": "tilemap", "depth": 10, "offset": [1, 2], "speed": [0.5, 0],
            "tileset": 4, "width": 2, "height": 1, "cells": [3, 4294967295]},
           {"name": "Back", "id": 3, "kind": "background", "depth": 20,
            "background": {"sprite": 5, "tile_h": true, "colour": 2164260863, "speed_type": 1}},
           {"name": "Assets", "id": 4, "kind": "assets", "depth": 30,
            "tiles": [{"x": 1, "y": 2, "sprite": 3, "source": [0, 0, 16, 16]}],
            "sprites": [{"name": "s", "sprite": 6, "x": 7, "y": 8, "angle": 90}]}
         ]}
      ]
    })";
    CDataFileBuilder b;
    std::optional<CDebugInfoBuilder> dbg;
    std::string error;
    ASSERT_TRUE(Manifest_LoadText(text, ".", b, dbg, error)) << error;
    EXPECT_EQ(b.ObjectCount(), 3);
    EXPECT_EQ(b.RoomCount(), 2);
    SLayout layout;
    CTestFile f = BuildFile(b, layout);

    const uint32_t a = layout.objectRecords[0];
    EXPECT_EQ(f.Str(f.U32(a)), "obj_a");
    EXPECT_EQ(f.I32(a + 4), 2);
    EXPECT_EQ(f.U32(a + 8), 1u);
    EXPECT_EQ(f.U32(a + 12), 1u);
    EXPECT_EQ(f.I32(a + 16), -5);
    EXPECT_EQ(f.I32(a + 24), -1);
    EXPECT_EQ(f.I32(a + 28), 3);
    EXPECT_EQ(f.U32(a + 32), 1u);
    EXPECT_EQ(f.I32(a + 40), 0);
    EXPECT_EQ(f.F32(a + 44), 0.5f);
    EXPECT_EQ(f.U32(a + 64), 2u);
    EXPECT_EQ(f.F32(a + 68), 0.75f);
    EXPECT_EQ(f.U32(a + 72), 1u);
    EXPECT_EQ(f.U32(a + 76), 1u);
    EXPECT_EQ(f.F32(a + 88), 4.5f);
    const uint32_t t = a + 96;
    ASSERT_EQ(f.U32(t), kEventTypes);
    const auto events = [&](uint32_t type) { return ReadList(f, "OBJT", f.U32(t + 4 + 4 * type), 12); };
    ASSERT_EQ(events(0).size(), 1u);
    EXPECT_EQ(f.I32(f.U32(events(0)[0] + 8) + 32), 0);
    ASSERT_EQ(events(7).size(), 1u);
    EXPECT_EQ(f.I32(events(7)[0]), 12);
    EXPECT_EQ(f.I32(f.U32(events(7)[0] + 8) + 32), 1);
    ASSERT_EQ(events(4).size(), 1u);
    EXPECT_EQ(f.I32(events(4)[0]), 1);
    const uint32_t ob = layout.objectRecords[1];
    EXPECT_EQ(f.U32(ob + 4), 0x80000001u);
    EXPECT_EQ(f.U32(ob + 8), 0u);
    EXPECT_EQ(f.I32(ob + 24), 0);
    EXPECT_EQ(layout.objectRecords[2], 0u);

    EXPECT_EQ(f.I32(f.At("GEN8") + 132), 1);
    EXPECT_EQ(layout.roomRecords[0], 0u);
    const uint32_t r = layout.roomRecords[1];
    EXPECT_EQ(f.Str(f.U32(r)), "rm_a");
    EXPECT_EQ(f.U32(r + 4), 0u);
    EXPECT_EQ(f.I32(r + 8), 320);
    EXPECT_EQ(f.I32(r + 16), 50);
    EXPECT_EQ(f.U32(r + 24), 255u);
    EXPECT_EQ(f.I32(r + 32), 1);
    EXPECT_EQ(f.U32(r + 36), 0x00020005u);
    EXPECT_EQ(f.U32(r + 56), 1u);
    EXPECT_EQ(f.F32(r + 80), 9.5f);
    EXPECT_EQ(f.F32(r + 84), 0.5f);
    const std::vector<uint32_t> bgs = ReadList(f, "ROOM", f.U32(r + 40), 40);
    ASSERT_EQ(bgs.size(), 1u);
    const int32_t bg[] = {1, 0, 3, 4, 0, 1, 1, 0, -1, 1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(f.I32(bgs[0] + 4 * i), bg[i]) << "background word " << i;
    const std::vector<uint32_t> views = ReadList(f, "ROOM", f.U32(r + 44), 56);
    ASSERT_EQ(views.size(), 1u);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(f.I32(views[0] + 4 * i), i == 0 || i == 13 ? 1 : i) << "view word " << i;
    const std::vector<uint32_t> inst = ReadList(f, "ROOM", f.U32(r + 48), 48);
    ASSERT_EQ(inst.size(), 1u);
    EXPECT_EQ(f.I32(inst[0] + 8), 1);
    EXPECT_EQ(f.I32(inst[0] + 12), 100007);
    EXPECT_EQ(f.I32(inst[0] + 16), 1);
    EXPECT_EQ(f.F32(inst[0] + 24), 3.0f);
    EXPECT_EQ(f.F32(inst[0] + 40), 30.0f);
    EXPECT_EQ(f.I32(inst[0] + 44), 0);
    const std::vector<uint32_t> tiles = ReadList(f, "ROOM", f.U32(r + 52), 48);
    ASSERT_EQ(tiles.size(), 1u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f.I32(tiles[0] + 4 * i), i + 1) << "tile word " << i;
    EXPECT_EQ(f.U32(tiles[0] + 44), 0xFFFFFFu);

    const std::vector<uint32_t> layers = ReadList(f, "ROOM", f.U32(r + 88), 36);
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(f.U32(layers[0] + 36), 1u);
    EXPECT_EQ(f.I32(layers[0] + 40), 100007);
    EXPECT_EQ(f.I32(layers[1] + 8), 4);
    EXPECT_EQ(f.F32(layers[1] + 16), 1.0f);
    EXPECT_EQ(f.F32(layers[1] + 24), 0.5f);
    EXPECT_EQ(f.U32(layers[1] + 52), 0xFFFFFFFFu);
    EXPECT_EQ(f.I32(layers[2] + 44), 5);
    EXPECT_EQ(f.U32(layers[2] + 48), 1u);
    EXPECT_EQ(f.U32(layers[2] + 60), 2164260863u);
    EXPECT_EQ(f.I32(layers[2] + 72), 1);
    const std::vector<uint32_t> sprites = ReadList(f, "ROOM", f.U32(layers[3] + 40), 44);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(f.Str(f.U32(sprites[0])), "s");
    EXPECT_EQ(f.F32(sprites[0] + 40), 90.0f);
    EXPECT_EQ(ReadList(f, "ROOM", f.U32(layers[3] + 36), 48).size(), 1u);
}

TEST(DataFileWorldManifest, ErrorsNameTheirKey)
{
    struct SCase
    {
        const char* json;
        const char* message;
    };
    const SCase cases[] = {
        {R"({"objects": [{"sprite": 1}]})", "objects[0].name: missing"},
        {R"({"objects": [{"name": "a", "colour": 1}]})", "objects[0].colour: unknown key"},
        {R"({"objects": [{"name": "a", "events": [{"type": "jump", "code": 0}]}]})",
         "objects[0].events[0].type: unknown name \"jump\""},
        {R"({"objects": [{"name": "a", "events": [{"type": 15, "code": 0}]}]})",
         "objects[0].events[0].type: expected an event type 0 to 14"},
        {R"({"objects": [{"name": "a", "events": [{"type": 0}]}]})", "objects[0].events[0].code: missing"},
        {R"({"objects": [{"name": "a", "physics": {"points": [[1]]}}]})",
         "objects[0].physics.points[0]: expected [x, y]"},
        {R"({"rooms": [{"name": "r", "views": [{"port": [1, 2]}]}]})", "rooms[0].views[0].port: expected 4 integers"},
        {R"({"rooms": [{"name": "r", "instances": [{"object": 0}]}]})", "rooms[0].instances[0].id: missing"},
        {R"({"rooms": [{"name": "r", "room_format": 70000}]})", "rooms[0].room_format: expected an integer"},
        {R"({"rooms": [{"name": "r", "layers": [{"kind": "paths"}]}]})",
         "rooms[0].layers[0].kind: unknown name \"paths\""},
        {R"({"rooms": [{"name": "r", "layers": [{"cells": [-1]}]}]})",
         "rooms[0].layers[0].cells[0]: expected an integer from 0"},
        {R"({"rooms": [{"name": "r", "physics": {"gravity": "down"}}]})",
         "rooms[0].physics.gravity: expected a list"},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.json);
        CDataFileBuilder b;
        std::optional<CDebugInfoBuilder> dbg;
        std::string error;
        EXPECT_FALSE(Manifest_LoadText(k.json, ".", b, dbg, error));
        EXPECT_NE(error.find(k.message), std::string::npos) << error;
    }
}
