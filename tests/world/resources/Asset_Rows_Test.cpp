// The sprite, object, room and script rows: their answers for present and
// missing assets, the changes they make and the errors they report.
#include <vector>

#include "assets/Sprite_Class.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Array_Ref.h"
#include "Resources_Support.h"

using namespace resources_test;
using testvalue::Real;
using testvalue::Str;

namespace {

struct SpriteRowsTest : ResourcesTest {
    void SetUp() override
    {
        ResourcesTest::SetUp();
        Sprite_ResizeList(2);
        s = new CSprite;
        s->m_frameCount = 4;
        s->m_width = 32;
        s->m_height = 16;
        s->m_xOrigin = 3;
        s->m_yOrigin = 5;
        s->m_bboxMode = BBOX_MANUAL;
        s->m_bbox = SpriteRect{1, 2, 30, 14};
        s->m_transparent = true;
        s->m_smooth = false;
        s->m_preload = true;
        s->m_precise = false;
        s->m_playbackSpeed = 15;
        s->m_playbackSpeedType = 1;
        Sprite_SetSlot(1, s, "spr");
    }
    CSprite* s = nullptr;
};

}  // namespace

TEST_F(SpriteRowsTest, GettersAnswerFieldsAndMinusOneForAMissingSprite)
{
    const std::pair<const char*, double> getters[] = {
        {"sprite_get_number", 4},     {"sprite_get_width", 32},       {"sprite_get_height", 16},
        {"sprite_get_xoffset", 3},    {"sprite_get_yoffset", 5},      {"sprite_get_bbox_mode", BBOX_MANUAL},
        {"sprite_get_bbox_left", 1},  {"sprite_get_bbox_top", 2},     {"sprite_get_bbox_right", 30},
        {"sprite_get_bbox_bottom", 14}, {"sprite_get_transparent", 1}, {"sprite_get_smooth", 0},
        {"sprite_get_preload", 1},    {"sprite_get_precise", 0},      {"sprite_get_speed", 15},
        {"sprite_get_speed_type", 1},
    };
    for (const auto& [name, want] : getters) {
        EXPECT_EQ(Number(CallNumbers(name, {1})), want) << name;
        EXPECT_EQ(Number(CallNumbers(name, {0})), -1) << name;  // empty slot
        EXPECT_EQ(Number(CallNumbers(name, {-1})), -1) << name;
    }
    // Only the speed getters tell the debug console about the missing sprite.
    EXPECT_EQ(debug.text, "Sprite id 0 not found\nSprite id -1 not found\n"
                          "Sprite id 0 not found\nSprite id -1 not found\n");
}

TEST_F(SpriteRowsTest, SettersChangeTheSprite)
{
    CallNumbers("sprite_set_offset", {1, 7, 9});
    EXPECT_EQ(s->m_xOrigin, 7);
    EXPECT_EQ(s->m_yOrigin, 9);
    CallNumbers("sprite_set_bbox", {1, 4, 5, 6, 7});
    EXPECT_EQ(s->m_bbox.left, 4);
    EXPECT_EQ(s->m_bbox.bottom, 7);
    CallNumbers("sprite_set_bbox_mode", {1, BBOX_FULL_IMAGE});
    EXPECT_EQ(s->m_bbox.right, 31);
    EXPECT_EQ(s->m_bbox.bottom, 15);
    CallNumbers("sprite_set_speed", {1, 2.5, 77});  // an unknown type is kept
    EXPECT_EQ(s->m_playbackSpeed, 2.5f);
    EXPECT_EQ(s->m_playbackSpeedType, 77);
    CallNumbers("sprite_set_offset", {0, 1, 1});  // a missing sprite: nothing
    EXPECT_TRUE(NothingReported());
}

TEST_F(SpriteRowsTest, PreciseOnAVectorSpriteWithoutMasksIsRefused)
{
    s->m_kind = SPRITE_KIND_VECTOR;
    s->m_precise = true;
    CallNumbers("sprite_set_precise", {1, 0});
    EXPECT_FALSE(s->m_precise);
    EXPECT_TRUE(NothingReported());
    CallNumbers("sprite_set_precise", {1, 1});
    EXPECT_FALSE(s->m_precise);
    EXPECT_TRUE(Reported("sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated"));
}

TEST_F(SpriteRowsTest, CollisionMaskRefusalsAndSilence)
{
    s->m_frameCount = 0;
    CallNumbers("sprite_collision_mask", {1, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(s->m_precise);
    EXPECT_TRUE(NothingReported());
    s->m_frameCount = 1;
    s->m_kind = SPRITE_KIND_VECTOR;
    CallNumbers("sprite_collision_mask", {1, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(s->m_precise);
    EXPECT_TRUE(Reported("sprite_collision_mask: not supported for vector sprites"));
    s->m_kind = SPRITE_KIND_BITMAP;
    CallNumbers("sprite_collision_mask", {1, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(s->m_precise);
}

TEST_F(SpriteRowsTest, DeleteNoOperationsAndUnsupportedRows)
{
    EXPECT_EQ(Number(CallNumbers("sprite_get_tpe", {1, 0})), 0);
    EXPECT_EQ(Number(CallNumbers("sprite_set_cache_size", {1, 4})), 0);
    EXPECT_EQ(Number(CallNumbers("font_set_cache_size", {1, 4})), 0);
    std::vector<RValue> args{Str("x.png")};
    EXPECT_EQ(Number(CallValues("sprite_add_sprite", args)), -1);
    EXPECT_EQ(Number(CallValues("sprite_add_sprite", args)), -1);
    RValue_Free(&args[0]);
    EXPECT_EQ(debug.text, "unsupported functionunsupported function");
    EXPECT_EQ(Number(CallNumbers("sprite_delete", {0})), -1);
    EXPECT_EQ(Number(CallNumbers("sprite_delete", {1})), 1);
    EXPECT_EQ(Number(CallNumbers("sprite_exists", {1})), 0);
    EXPECT_EQ(Number(CallNumbers("sprite_delete", {1})), -1);
}

// ---------------------------------------------------------------- objects

namespace {
struct ObjectRowsTest : ResourcesTest {
    void SetUp() override
    {
        ResourcesTest::SetUp();
        Object_Add(0, "base", -1);
        Object_Add(1, "middle", 0);
        Object_Add(2, "leaf", 1);
        Object_Add(3, "lone", -1);
    }
};
}  // namespace

TEST_F(ObjectRowsTest, GettersAndSettersWithTheirMissingAnswers)
{
    CallNumbers("object_set_sprite", {3, 12});
    CallNumbers("object_set_mask", {3, 13});
    CallNumbers("object_set_solid", {3, 1});
    CallNumbers("object_set_visible", {3, 0});
    CallNumbers("object_set_persistent", {3, 1});
    CallNumbers("object_set_collisions", {3, 0});
    CObject* o = Object_FindByIndex(3);
    EXPECT_EQ(o->m_flags & (OBJECT_TYPE_SOLID | OBJECT_TYPE_VISIBLE | OBJECT_TYPE_PERSISTENT | OBJECT_TYPE_COLLISIONS),
              OBJECT_TYPE_SOLID | OBJECT_TYPE_PERSISTENT);
    const std::pair<const char*, double> answers[][2] = {
        {{"object_get_sprite", 12}, {"", -1}}, {{"object_get_mask", 13}, {"", -1}},
        {{"object_get_parent", -1}, {"", -1}}, {{"object_get_solid", 1}, {"", 0}},
        {{"object_get_visible", 0}, {"", 0}},  {{"object_get_persistent", 1}, {"", 0}},
        {{"object_get_physics", 0}, {"", 0}},
    };
    for (const auto& a : answers) {
        EXPECT_EQ(Number(CallNumbers(a[0].first, {3})), a[0].second) << a[0].first;
        EXPECT_EQ(Number(CallNumbers(a[0].first, {-5})), a[1].second) << a[0].first;
    }
}

TEST_F(ObjectRowsTest, AncestorWalksTheChainButNotTheObjectItself)
{
    EXPECT_EQ(Number(CallNumbers("object_is_ancestor", {2, 0})), 1);
    EXPECT_EQ(Number(CallNumbers("object_is_ancestor", {2, 1})), 1);
    EXPECT_EQ(Number(CallNumbers("object_is_ancestor", {2, 2})), 0);
    EXPECT_EQ(Number(CallNumbers("object_is_ancestor", {0, 2})), 0);
    EXPECT_EQ(Number(CallNumbers("object_is_ancestor", {9, 0})), 0);
}

TEST_F(ObjectRowsTest, SetParentRefusesCyclesAndMissingParents)
{
    CallNumbers("object_set_parent", {2, 2});
    EXPECT_TRUE(NothingReported());
    CallNumbers("object_set_parent", {0, 2});  // base is already leaf's ancestor
    EXPECT_TRUE(Reported("Creating a cycle in the parent relation."));
    EXPECT_EQ(Object_FindByIndex(0)->m_parentIndex, -1);
    EXPECT_EQ(Object_FindByIndex(2)->m_parentIndex, 1);
    CallNumbers("object_set_parent", {2, 50});
    EXPECT_TRUE(Reported("Setting a non-existing parent."));
    EXPECT_EQ(Object_FindByIndex(2)->m_parentIndex, 1);

    CallNumbers("object_set_parent", {2, 3});
    CObject* leaf = Object_FindByIndex(2);
    EXPECT_EQ(leaf->m_parentIndex, 3);
    EXPECT_EQ(leaf->m_pParent, Object_FindByIndex(3));
    EXPECT_GE(Object_FindByIndex(3)->m_children.Find(2), 0);
    EXPECT_LT(Object_FindByIndex(1)->m_children.Find(2), 0);
    CallNumbers("object_set_parent", {2, -1});
    EXPECT_EQ(Number(CallNumbers("object_get_parent", {2})), -1);
    EXPECT_EQ(leaf->m_pParent, nullptr);
}

TEST_F(ObjectRowsTest, SetParentMovesInheritedEvents)
{
    CEvent* own = Event_New(2);
    CEvent* fromMiddle = Event_New(1);
    CEvent* fromLone = Event_New(3);
    Object_FindByIndex(2)->m_events.Insert(Event_Key(EVENT_STEP, 0), own);
    Object_FindByIndex(1)->m_events.Insert(Event_Key(EVENT_ALARM, 0), fromMiddle);
    Object_FindByIndex(3)->m_events.Insert(Event_Key(EVENT_DRAW, 0), fromLone);
    Object_FindByIndex(2)->InheritEvents();
    CObject* leaf = Object_FindByIndex(2);
    EXPECT_EQ(leaf->FindEvent(EVENT_ALARM, 0), fromMiddle);
    CallNumbers("object_set_parent", {2, 3});
    EXPECT_EQ(leaf->FindEvent(EVENT_STEP, 0), own);
    EXPECT_EQ(leaf->FindEvent(EVENT_ALARM, 0), nullptr);
    EXPECT_EQ(leaf->FindEvent(EVENT_DRAW, 0), fromLone);
    CallNumbers("object_set_parent", {2, -1});
    EXPECT_EQ(leaf->FindEvent(EVENT_DRAW, 0), nullptr);
    EXPECT_EQ(leaf->FindEvent(EVENT_STEP, 0), own);
}

TEST_F(ObjectRowsTest, AddDeleteAndTheDeprecatedRow)
{
    const double a = Number(CallNumbers("object_add", {}));
    const double b = Number(CallNumbers("object_add", {}));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(Text(CallNumbers("object_get_name", {b})), "__newobject" + std::to_string(static_cast<int>(b)));
    EXPECT_EQ(Number(CallNumbers("object_delete", {a})), 1);
    EXPECT_EQ(Number(CallNumbers("object_exists", {a})), 0);
    EXPECT_EQ(Number(CallNumbers("object_delete", {a})), 0);
    EXPECT_TRUE(Reported("Trying to delete non-existing object."));
    std::vector<RValue> args{Real(3), Real(0), Real(0), Real(0)};
    CallValues("object_event_add", args);
    CallValues("object_event_add", args);
    EXPECT_EQ(debug.text, "object_event_add :: deprecated function\nobject_event_add :: deprecated function\n");
}

// ---------------------------------------------------------------- rooms

TEST_F(ResourcesTest, RoomCameraAndViewportRows)
{
    const double rm = Number(CallNumbers("room_add", {}));
    Room_Get(static_cast<int32_t>(rm))->m_views[1].cameraId = 40;  // as read from the file
    EXPECT_EQ(Number(CallNumbers("room_get_camera", {rm, 1})), 40);
    CallNumbers("room_set_camera", {rm, 0, 12345});  // not checked against the cameras
    EXPECT_EQ(Number(CallNumbers("room_get_camera", {rm, 0})), 12345);
    for (double bad : {-1.0, 8.0}) {
        EXPECT_EQ(Number(CallNumbers("room_get_camera", {rm, bad})), -1);
        CallNumbers("room_set_camera", {rm, bad, 3});
    }
    EXPECT_EQ(Number(CallNumbers("room_get_camera", {rm + 1, 0})), -1);

    CallNumbers("room_set_viewport", {rm, 2, 1, 10, 20, 300, 200});
    CallNumbers("room_set_view_enabled", {rm, 1});
    EXPECT_TRUE(Room_Get(static_cast<int32_t>(rm))->m_viewsEnabled);
    auto row = [&](double room, double view) {
        RValue r = CallNumbers("room_get_viewport", {room, view});
        std::vector<double> got;
        for (int i = 0; i < 5; ++i) {
            RValue e;
            RValue_GetArrayElement(&e, &r, i);
            got.push_back(e.val);
            RValue_Free(&e);
        }
        RValue_Free(&r);
        return got;
    };
    EXPECT_EQ(row(rm, 2), (std::vector<double>{1, 10, 20, 300, 200}));
    EXPECT_EQ(row(rm + 5, 2), (std::vector<double>{0, 0, 0, 0, 0}));
    EXPECT_EQ(row(rm, 9), (std::vector<double>{0, 0, 0, 0, 0}));
}

TEST_F(ResourcesTest, RoomPropertiesBackgroundsAndInstances)
{
    const double rm = Number(CallNumbers("room_add", {}));
    EXPECT_EQ(Number(CallNumbers("room_add", {})), rm + 1);
    CRoom* room = Room_Get(static_cast<int32_t>(rm));
    CallNumbers("room_set_width", {rm, 1024});
    CallNumbers("room_set_height", {rm, 768});
    CallNumbers("room_set_persistent", {rm, 1});
    CallNumbers("room_set_background_colour", {rm, 0x123456, 0});
    std::vector<RValue> caption{Real(rm), Str("Title")};
    CallValues("room_set_caption", caption);
    RValue_Free(&caption[1]);
    std::vector<RValue> code{Real(rm), Str("x = 1;")};
    CallValues("room_set_code", code);
    RValue_Free(&code[1]);
    EXPECT_EQ(room->m_width, 1024);
    EXPECT_EQ(room->m_height, 768);
    EXPECT_TRUE(room->m_persistent);
    EXPECT_EQ(room->m_colour, 0x123456u);
    EXPECT_FALSE(room->m_showColour);
    EXPECT_STREQ(room->m_caption, "Title");
    EXPECT_STREQ(room->m_codeText, "x = 1;");

    room->m_backgrounds[3].blend = 0x00FF00;
    room->m_backgrounds[3].xscale = 4;
    CallNumbers("room_set_background", {rm, 3, 1, 1, 7, 10.5, 11.5, 0, 1, 2, 3, 0.5});
    const RoomBackground& b = room->m_backgrounds[3];
    EXPECT_TRUE(b.visible && b.foreground && !b.tileH && b.tileV);
    EXPECT_EQ(b.index, 7);
    EXPECT_EQ(b.x, 10.5f);
    EXPECT_EQ(b.vspeed, 3.0f);
    EXPECT_EQ(b.xscale, 1.0f);
    EXPECT_EQ(b.alpha, 0.5f);
    EXPECT_EQ(b.blend, 0x00FF00u);  // the other fields stay

    const double id = Number(CallNumbers("room_instance_add", {rm, 10.9, 4.2, 0}));
    EXPECT_GT(id, 0);
    ASSERT_EQ(room->m_records->instanceCount, 1);
    EXPECT_EQ(room->m_records->instances[0].x, 10);
    EXPECT_EQ(room->m_records->instances[0].creationSlot, -1);
    EXPECT_EQ(Number(CallNumbers("room_instance_add", {rm + 9, 0, 0, 0})), -1);
    EXPECT_EQ(Number(CallNumbers("room_duplicate", {rm + 9})), -1);
    CallNumbers("room_assign", {rm, rm + 9});
    EXPECT_TRUE(Reported("Error assigning a room."));
}

TEST_F(ResourcesTest, RoomTileRowsEditTheStoredTileList)
{
    const double rm = Number(CallNumbers("room_add", {}));
    const double back = Background_Create();
    CRoom* room = Room_Get(static_cast<int32_t>(rm));
    const double first = Number(CallNumbers("room_tile_add", {rm, back, 1, 2, 16, 8, 40.7, 50, 1000}));
    ASSERT_EQ(room->m_records->tileCount, 1);
    const RoomTileRecord& t = room->m_records->tiles[0];
    EXPECT_EQ(t.id, first);
    EXPECT_EQ(t.background, back);
    EXPECT_EQ(t.left, 1);
    EXPECT_EQ(t.top, 2);
    EXPECT_EQ(t.width, 16);
    EXPECT_EQ(t.height, 8);
    EXPECT_EQ(t.x, 40);  // integers, not floats
    EXPECT_EQ(t.y, 50);
    EXPECT_EQ(t.depth, 1000);
    EXPECT_EQ(t.xscale, 1.0f);
    EXPECT_EQ(t.yscale, 1.0f);
    EXPECT_EQ(t.colour, 0xFFFFFFFFu);

    // The alpha is clamped to 0..1 and becomes the colour's top byte.
    const struct {
        double alpha;
        uint32_t colour;
    } alphas[] = {{0.5, 0x7FFFFFFFu}, {2, 0xFFFFFFFFu}, {-1, 0x00FFFFFFu}, {1, 0xFFFFFFFFu}};
    double previous = first;
    for (const auto& c : alphas) {
        const double id = Number(CallNumbers("room_tile_add_ext", {rm, back, 0, 0, 4, 4, 1, 2, -5, 2.5, 0.5, c.alpha}));
        EXPECT_GT(id, previous) << c.alpha;  // every tile a new id
        previous = id;
        const RoomTileRecord& e = room->m_records->tiles[room->m_records->tileCount - 1];
        EXPECT_EQ(e.colour, c.colour) << c.alpha;
        EXPECT_EQ(e.xscale, 2.5f);
        EXPECT_EQ(e.yscale, 0.5f);
        EXPECT_EQ(e.depth, -5);
    }
    EXPECT_EQ(room->m_records->tileCount, 5);
    EXPECT_TRUE(NothingReported());

    // A missing background is reported first, also for a missing room; a
    // missing room alone answers -1 in silence.
    const struct {
        double room, background;
        bool reported;
    } refusals[] = {{rm, back + 1, true}, {rm + 9, -1, true}, {rm + 9, back, false}};
    for (const auto& c : refusals) {
        EXPECT_EQ(Number(CallNumbers("room_tile_add", {c.room, c.background, 0, 0, 1, 1, 0, 0, 0})), -1);
        EXPECT_EQ(Reported("Background does not exist."), c.reported);
        EXPECT_EQ(Number(CallNumbers("room_tile_add_ext", {c.room, c.background, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1})), -1);
        EXPECT_EQ(Reported("Background does not exist."), c.reported);
    }
    EXPECT_EQ(room->m_records->tileCount, 5);

    CallNumbers("room_tile_clear", {rm});
    EXPECT_EQ(room->m_records->tileCount, 0);
    CallNumbers("room_tile_clear", {rm + 9});  // a missing room: nothing
    // The ids go on after a clear.
    EXPECT_GT(Number(CallNumbers("room_tile_add", {rm, back, 0, 0, 1, 1, 0, 0, 0})), previous);
    EXPECT_EQ(room->m_records->tileCount, 1);
}

TEST(ResourceFormats, LegacyRowsReplaceTheCameraRows)
{
    const bool saved = g_GameHeader.version2;
    g_GameHeader.version2 = false;
    Function_FreeAll();
    Resource_RegisterBuiltins();
    Room_Init();
    int32_t id = -1;
    EXPECT_FALSE(Function_Find("room_get_camera", &id));
    EXPECT_FALSE(Function_Find("sprite_get_speed", &id));
    const double rm = Number(CallNumbers("room_add", {}));
    CallNumbers("room_set_view", {rm, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    const RoomView& v = Room_Get(static_cast<int32_t>(rm))->m_views[1];
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.height, 4.0f);
    EXPECT_EQ(v.portHeight, 8);
    EXPECT_EQ(v.speedY, 12);
    EXPECT_EQ(v.object, 13);
    EXPECT_EQ(v.cameraId, -1);
    Object_Add(0, "o", -1);
    CallNumbers("object_set_depth", {0, -40});
    EXPECT_EQ(Number(CallNumbers("object_get_depth", {0})), -40);
    EXPECT_EQ(Number(CallNumbers("object_get_depth", {1})), -1);
    Object_FreeAll();
    Room_FreeAll();
    Function_FreeAll();
    g_GameHeader.version2 = saved;
}

// ---------------------------------------------------------------- scripts

namespace {
int32_t s_seenCount = -1;
std::vector<double> s_seen;
RValue* RecordArguments(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    s_seenCount = argc;
    s_seen.clear();
    for (int i = 0; i < argc; ++i) s_seen.push_back(args[i]->val);
    RValue_InitReal(result, 99);
    return result;
}
const CompiledFunctionEntry kRecorder{"recorder", {RecordArguments}};

struct ScriptRowsTest : ResourcesTest {
    void SetUp() override
    {
        ResourcesTest::SetUp();
        Script_SizeTable(2);
        CScript* s = Script_NewAt(1);
        s->m_compiled = &kRecorder;
        Script_SetName(1, "scr_record");
        Script_SetText(s, "return argument0;");
        s_seenCount = -1;
    }
};
}  // namespace

TEST_F(ScriptRowsTest, ExecutePassesAtMostFifteenArguments)
{
    EXPECT_EQ(Number(CallNumbers("script_execute", {1})), 99);
    EXPECT_EQ(s_seenCount, 0);
    std::vector<RValue> many{Real(1)};
    for (int i = 1; i <= 20; ++i) many.push_back(Real(i));
    EXPECT_EQ(Number(CallValues("script_execute", many)), 99);
    EXPECT_EQ(s_seenCount, 15);
    EXPECT_EQ(s_seen.back(), 15);
    EXPECT_EQ(many[20].val, 20);  // the caller's arguments are untouched
}

TEST_F(ScriptRowsTest, MissingScriptsAndFunctionIds)
{
    for (double bad : {0.0, 2.0, 100001.0}) {
        EXPECT_TRUE(IsUndefined(CallNumbers("script_execute", {bad}))) << bad;
        EXPECT_TRUE(Reported("Trying to execute non-existing script.")) << bad;
    }
    EXPECT_EQ(s_seenCount, -1);
    EXPECT_EQ(Number(CallNumbers("script_exists", {1})), 1);
    EXPECT_EQ(Number(CallNumbers("script_exists", {0})), 0);
    EXPECT_EQ(Text(CallNumbers("script_get_name", {1})), "scr_record");
    EXPECT_EQ(Text(CallNumbers("script_get_name", {5})), "<undefined>");
    EXPECT_EQ(Text(CallNumbers("script_get_text", {1})), "return argument0;");
    EXPECT_EQ(Text(CallNumbers("script_get_text", {5})), "");
}
