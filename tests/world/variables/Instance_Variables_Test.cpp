// The instance block: what each variable reads of the running instance and
// what its write does, side effects included (motion coupling and snapping,
// the bounding box and the collision tree, the simple-draw flag, sprite
// changes, alarms, switches, path and timeline records, depth changes, the
// physics messages).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Variables_Support.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "library/ds/Ds_Main.h"
#include "library/async/Async_Requests.h"
#include "render/Graphics_DisplayM.h"
#include "world/Async_Events.h"
#include "world/Instance_Pending.h"
#include "world/Step_Clock.h"
#include "world/Step_List.h"

using namespace vars_test;

namespace {

struct InstanceVariablesTest : VariablesTest {
    CInstance* self = nullptr;
    void SetUp() override
    {
        VariablesTest::SetUp();
        self = new CInstance(0, 0, 100001, -1, false);
        self->m_instFlags = 0;
    }
    void TearDown() override
    {
        delete self;
        Sprite_FreeAll();
        VariablesTest::TearDown();
    }
    double Get(const char* name, int32_t index = ARRAY_INDEX_NONE) { return ReadNumber(name, self, index); }
    bool Set(const char* name, double d, int32_t index = ARRAY_INDEX_NONE) { return Write(name, d, self, index); }
    // Sprite `index` with `frames` frames of width x height, origin (ox, oy).
    static void AddSprite(int32_t index, int32_t frames, int32_t w, int32_t h, int32_t ox = 0, int32_t oy = 0)
    {
        CSprite* s = new CSprite();
        s->m_frameCount = frames;
        s->m_width = w;
        s->m_height = h;
        s->m_xOrigin = ox;
        s->m_yOrigin = oy;
        s->m_bbox = {0, 0, w - 1, h - 1};
        Sprite_SetSlot(index, s, ("spr" + std::to_string(index)).c_str());
    }
};

TEST_F(InstanceVariablesTest, SpeedAndDirectionStayCoupledAndSnap)
{
    // Direction 90, then a speed: the cosine's residue snaps to 0.
    ASSERT_TRUE(Set("direction", 90));
    ASSERT_TRUE(Set("speed", 4));
    EXPECT_EQ(Get("hspeed"), 0.0);
    EXPECT_EQ(Get("vspeed"), -4.0);

    ASSERT_TRUE(Set("vspeed", 4));
    ASSERT_TRUE(Set("hspeed", 3));
    EXPECT_EQ(Get("speed"), 5.0);
    EXPECT_NEAR(Get("direction"), 306.8699, 1e-3);

    ASSERT_TRUE(Set("hspeed", 0));
    ASSERT_TRUE(Set("vspeed", 2));
    EXPECT_EQ(Get("direction"), 270.0);
    EXPECT_EQ(Get("speed"), 2.0);
    ASSERT_TRUE(Set("vspeed", 0));
    EXPECT_EQ(Get("direction"), 0.0);
    EXPECT_EQ(Get("speed"), 0.0);

    // A negative direction keeps its sign; 450 wraps to 90.
    ASSERT_TRUE(Set("speed", 3));
    ASSERT_TRUE(Set("direction", -90));
    EXPECT_EQ(Get("direction"), -90.0);
    EXPECT_EQ(Get("vspeed"), 3.0);
    ASSERT_TRUE(Set("direction", 450));
    EXPECT_EQ(Get("direction"), 90.0);
    EXPECT_EQ(Get("vspeed"), -3.0);
}

TEST_F(InstanceVariablesTest, SameValueWritesTouchNothingExceptDirection)
{
    ASSERT_TRUE(Set("hspeed", 2));
    self->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    ASSERT_TRUE(Set("hspeed", 2));
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    ASSERT_TRUE(Set("speed", 2));
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    ASSERT_TRUE(Set("x", 0));
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);

    // The same direction still recomputes the components (here from a speed
    // set behind the setters' back).
    self->m_speed = 5;
    ASSERT_TRUE(Set("direction", 0));
    EXPECT_EQ(Get("hspeed"), 5.0);
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
}

TEST_F(InstanceVariablesTest, PositionIsSingleAndIgnoresTheIndex)
{
    ASSERT_TRUE(Set("x", 10, 3));
    EXPECT_EQ(Get("x"), 10.0);
    EXPECT_EQ(Get("x", 5), 10.0);
    ASSERT_TRUE(Set("y", 0.1));
    EXPECT_EQ(Get("y"), static_cast<double>(0.1f));
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    // The box is recomputed when read after a move.
    ASSERT_TRUE(Set("x", 12.7));
    EXPECT_EQ(Get("bbox_left"), 12.0);
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    ASSERT_TRUE(Set("x", 40.2));
    EXPECT_EQ(Get("bbox_right"), 40.0);
    for (const char* name : {"xprevious", "yprevious", "xstart", "ystart", "friction", "gravity",
                             "gravity_direction", "image_speed"}) {
        ASSERT_TRUE(Set(name, 1.25)) << name;
        EXPECT_EQ(Get(name), 1.25) << name;
    }
}

TEST_F(InstanceVariablesTest, AlarmsClampTheIndexAndFloorTheValue)
{
    struct Case {
        int32_t index;
        double value;
        int32_t slot;
        int32_t stored;
    };
    for (const Case& c : {Case{3, 2.7, 3, 2}, Case{4, -0.5, 4, -1}, Case{11, 7, 11, 7}, Case{20, 5, 0, 5},
                          Case{-1, 6, 0, 6}, Case{ARRAY_INDEX_NONE, 8, 0, 8}}) {
        ASSERT_TRUE(Set("alarm", c.value, c.index));
        EXPECT_EQ(self->m_alarms[c.slot], c.stored) << c.index;
        EXPECT_EQ(Get("alarm", c.index), c.stored) << c.index;
    }
    EXPECT_EQ(Get("alarm", 12), self->m_alarms[0]);  // a read past the end reads alarm[0]
    EXPECT_EQ(Get("alarm", 1), -1.0);
}

TEST_F(InstanceVariablesTest, SwitchesByNonZeroAndByRounding)
{
    ASSERT_TRUE(Set("solid", -1));
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_SOLID);
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    self->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    ASSERT_TRUE(Set("solid", 0.4));
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_SOLID);
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);  // clearing leaves the box alone

    struct Case {
        const char* name;
        uint32_t flag;
        double value;
        bool on;
    };
    for (const Case& c : {Case{"visible", INSTANCE_FLAG_VISIBLE, 1, true}, {"visible", INSTANCE_FLAG_VISIBLE, 0.4, false},
                          {"visible", INSTANCE_FLAG_VISIBLE, 0.6, true}, {"persistent", INSTANCE_FLAG_PERSISTENT, -3, true},
                          {"persistent", INSTANCE_FLAG_PERSISTENT, 0, false},
                          {"timeline_running", INSTANCE_FLAG_TIMELINE_RUNNING, 1.5, true},
                          {"timeline_running", INSTANCE_FLAG_TIMELINE_RUNNING, 0.5, false},
                          {"timeline_running", INSTANCE_FLAG_TIMELINE_RUNNING, -1, false},
                          {"timeline_loop", INSTANCE_FLAG_TIMELINE_LOOPS, 1, true}}) {
        ASSERT_TRUE(Set(c.name, c.value));
        EXPECT_EQ((self->m_instFlags & c.flag) != 0, c.on) << c.name << " = " << c.value;
        EXPECT_EQ(Get(c.name), c.on ? 1.0 : 0.0) << c.name;
    }
    self->m_instFlags |= INSTANCE_FLAG_IN_TREE;
    EXPECT_EQ(Get("in_collision_tree"), 1.0);
}

TEST_F(InstanceVariablesTest, SpriteChangeResetsTheFrameAndKeepsMinusOne)
{
    ASSERT_TRUE(Sprite_ResizeList(3));
    AddSprite(1, 8, 16, 16);
    AddSprite(2, 4, 32, 8, 4, 2);
    ASSERT_TRUE(Set("sprite_index", 1));
    ASSERT_TRUE(Set("image_index", 5));
    self->m_cachedFrameCount = 8;
    self->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    ASSERT_TRUE(Set("sprite_index", 2));
    EXPECT_EQ(Get("image_index"), 0.0);
    EXPECT_EQ(self->m_cachedFrameCount, -1.0f);
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    EXPECT_EQ(Get("image_number"), 4.0);

    ASSERT_TRUE(Set("image_index", -1));
    ASSERT_TRUE(Set("sprite_index", 1));
    EXPECT_EQ(Get("image_index"), -1.0);  // compared cut to an integer: -1 stays

    // No wrapping on a write: the drawing takes the frame modulo the count.
    ASSERT_TRUE(Set("sprite_index", 2));
    ASSERT_TRUE(Set("image_index", 7.5));
    EXPECT_EQ(Get("image_index"), 7.5);

    ASSERT_TRUE(Set("image_xscale", 2));
    ASSERT_TRUE(Set("image_yscale", -1));
    EXPECT_EQ(Get("sprite_width"), 64.0);
    EXPECT_EQ(Get("sprite_height"), -8.0);
    EXPECT_EQ(Get("sprite_xoffset"), 8.0);
    EXPECT_EQ(Get("sprite_yoffset"), -2.0);

    ASSERT_TRUE(Set("sprite_index", 9));  // no such sprite
    EXPECT_EQ(Get("sprite_index"), 9.0);
    EXPECT_EQ(Get("image_number"), 0.0);
    EXPECT_EQ(Get("sprite_width"), 0.0);
    EXPECT_EQ(Get("image_index"), 0.0);
}

TEST_F(InstanceVariablesTest, ImageSingleAndTheSimpleDrawFlag)
{
    ASSERT_TRUE(Set("image_index", 3));
    ASSERT_TRUE(Set("image_single", -3));
    EXPECT_EQ(Get("image_speed"), 1.0);
    EXPECT_EQ(Get("image_index"), 3.0);
    EXPECT_EQ(Get("image_single"), -1.0);
    ASSERT_TRUE(Set("image_single", 2));
    EXPECT_EQ(Get("image_speed"), 0.0);
    EXPECT_EQ(Get("image_index"), 2.0);
    EXPECT_EQ(Get("image_single"), 2.0);

    // Simple draw holds exactly while every image transform is neutral.
    struct Step {
        const char* name;
        double value;
        bool simple;
    };
    for (const Step& s : {Step{"image_alpha", 1, true}, {"image_alpha", 0.5, false}, {"image_alpha", 1, true},
                          {"image_blend", 0xFF, false}, {"image_blend", 0xFFFFFF, true}, {"image_angle", 45, false},
                          {"image_angle", 0, true}, {"image_xscale", -1, false}, {"image_xscale", 1, true}}) {
        ASSERT_TRUE(Set(s.name, s.value));
        EXPECT_EQ((self->m_instFlags & INSTANCE_FLAG_SIMPLE_DRAW) != 0, s.simple) << s.name << " = " << s.value;
    }
    EXPECT_EQ(Get("image_blend"), static_cast<double>(0xFFFFFF));
    // Alpha never touches the box; the angle does.
    self->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
    ASSERT_TRUE(Set("image_alpha", 0.25));
    EXPECT_FALSE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    ASSERT_TRUE(Set("image_angle", 10));
    EXPECT_TRUE(self->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);

    ASSERT_TRUE(Set("mask_index", 2.5));  // rounded, ties to even
    EXPECT_EQ(Get("mask_index"), 2.0);
    ASSERT_TRUE(Set("mask_index", 3.5));
    EXPECT_EQ(Get("mask_index"), 4.0);
}

TEST_F(InstanceVariablesTest, PathAndTimelineRecordIsMadeByTheFirstSetter)
{
    // Without a record: path index -1, timeline fields -1, the rest 0.
    EXPECT_EQ(Get("path_index"), -1.0);
    EXPECT_EQ(Get("path_position"), 0.0);
    EXPECT_EQ(Get("timeline_index"), -1.0);
    EXPECT_EQ(Get("timeline_position"), -1.0);
    EXPECT_EQ(Get("timeline_speed"), -1.0);
    EXPECT_EQ(self->m_pathState, nullptr);  // getters never make it
    EXPECT_FALSE(Set("path_index", 2));     // read-only

    ASSERT_TRUE(Set("timeline_index", 0));
    ASSERT_NE(self->m_pathState, nullptr);
    EXPECT_EQ(Get("timeline_position"), 0.0);
    EXPECT_EQ(Get("timeline_speed"), 1.0);
    EXPECT_EQ(Get("path_index"), -1.0);

    ASSERT_TRUE(Set("path_position", 1.5));
    EXPECT_EQ(Get("path_position"), 1.0);
    ASSERT_TRUE(Set("path_position", -2));
    EXPECT_EQ(Get("path_position"), 0.0);
    ASSERT_TRUE(Set("path_positionprevious", 0.25));
    EXPECT_EQ(Get("path_positionprevious"), 0.25);
    ASSERT_TRUE(Set("path_endaction", 2.5));
    EXPECT_EQ(Get("path_endaction"), 2.0);
    for (const char* name : {"path_speed", "path_scale", "path_orientation", "timeline_position", "timeline_speed"}) {
        ASSERT_TRUE(Set(name, -3.5)) << name;
        EXPECT_EQ(Get(name), -3.5) << name;
    }
    ASSERT_TRUE(Set("timeline_index", 7.5));
    EXPECT_EQ(Get("timeline_index"), 8.0);
}

TEST_F(InstanceVariablesTest, DepthChangesQueueTheInstanceOnce)
{
    InstanceArray_Clear(&g_DepthChangeQueue);
    ASSERT_TRUE(Set("depth", 0));  // unchanged: not queued
    EXPECT_EQ(g_DepthChangeQueue.count, 0);
    ASSERT_TRUE(Set("depth", -10));
    ASSERT_TRUE(Set("depth", 5));
    EXPECT_EQ(Get("depth"), 5.0);
    EXPECT_EQ(g_DepthChangeQueue.count, 1);
    // A difference below single precision is no change.
    InstanceArray_Clear(&g_DepthChangeQueue);
    ASSERT_TRUE(Set("depth", 5.0000000001));
    EXPECT_EQ(g_DepthChangeQueue.count, 0);
}

TEST_F(InstanceVariablesTest, LayerWithoutSuchALayerLeavesTheInstanceOnNone)
{
    self->m_instFlags |= INSTANCE_FLAG_ON_LAYER;
    self->m_layerId = 3;
    // No layer 3 exists in the room: the instance is on no layer.
    EXPECT_EQ(Get("layer"), -1.0);
    ASSERT_TRUE(Set("layer", 12.9));
    EXPECT_EQ(self->m_layerId, 12);
    EXPECT_EQ(Get("layer"), -1.0);
}

TEST_F(InstanceVariablesTest, PhysicsWithoutBodyReadsUndefinedAndRefusesWrites)
{
    for (const char* name : {"phy_rotation", "phy_speed_x", "phy_mass", "phy_collision_x"}) {
        RValue r = Read(name, self);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
    }
    // A body property: the body message.
    EXPECT_FALSE(Set("phy_rotation", 10));
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0],
              "Can not set the physics property for object \"<undefined>\", as physics have not been enabled for this "
              "object.");
    // A world property in a room without a world: the world message first.
    CRoom* room = new CRoom;
    g_RunRoom = room;
    EXPECT_FALSE(Set("phy_speed_x", 1));
    ASSERT_EQ(ScriptErrors().size(), 2u);
    EXPECT_EQ(ScriptErrors()[1], "Can not set any physics properties as physics has not been in this room.");
    room->m_physicsWorld = true;
    EXPECT_FALSE(Set("phy_position_x", 1));
    ASSERT_EQ(ScriptErrors().size(), 3u);
    EXPECT_EQ(ScriptErrors()[2], ScriptErrors()[0]);
    g_RunRoom = nullptr;
    delete room;
}

// The step walks only instances that may change: each write that could set
// a still instance moving, animating or on a path brings it back.
TEST_F(InstanceVariablesTest, WritesThatCanWakeAStillInstanceReturnItToTheStep)
{
    AddSprite(0, 3, 8, 8);
    const struct {
        const char* name;
        double value;
    } rows[] = {{"x", 5},           {"y", 5},           {"xprevious", 5},     {"yprevious", 5},
                {"hspeed", 1},      {"vspeed", 1},      {"speed", 1},         {"gravity", 1},
                {"friction", 1},    {"image_speed", 1}, {"image_index", 7},   {"image_single", -1},
                {"sprite_index", 0}, {"path_position", 0.5}, {"path_positionprevious", 0.5},
                {"timeline_running", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StepList_Forget(self);
        ASSERT_TRUE(Set(row.name, row.value));
        EXPECT_TRUE(StepList_Holds(self));
    }
    StepList_Forget(self);
}

TEST_F(InstanceVariablesTest, GameWideValuesOfTheInstanceBlock)
{
    EXPECT_EQ(Get("async_load"), -1.0);
    EXPECT_EQ(Get("event_data"), -1.0);
    EXPECT_EQ(Get("iap_data"), -1.0);
    EXPECT_EQ(Get("webgl_enabled"), 1.0);
    EXPECT_EQ(Get("delta_time"), static_cast<double>(Step_DeltaTime()));
    EXPECT_EQ(Get("id"), 100001.0);
    // Game-wide values read the same without an instance.
    EXPECT_EQ(ReadNumber("webgl_enabled"), 1.0);
    EXPECT_FALSE(Write("delta_time", 5));
    // display_aa: the sample counts the display device supports.
    const uint32_t savedMask = GR_Pacing().multisampleMask;
    for (uint32_t mask : {0u, 2u | 8u, 2u | 4u | 8u | 16u}) {
        GR_Pacing().multisampleMask = mask;
        EXPECT_EQ(Get("display_aa"), double(mask));
    }
    EXPECT_FALSE(Write("display_aa", 4));
    GR_Pacing().multisampleMask = savedMask;
}

// async_load names the map of the asynchronous event being delivered, and
// only while it is: before and after the delivery it reads -1.
double s_asyncLoadSeen = -2;
int32_t s_asyncMapSent = -2;
void ReadAsyncLoad(int32_t, int32_t map)
{
    s_asyncMapSent = map;
    s_asyncLoadSeen = VariablesTest::ReadNumber("async_load");
}

TEST_F(InstanceVariablesTest, AsyncLoadIsTheMapOfTheEventBeingDelivered)
{
    const char* const pairs[] = {"status", "0"};
    const int map = DsMap_CreateFromPairs(1, pairs);
    ASSERT_GE(map, 0);
    Async_PostMapEvent(map, ASYNC_EVENT_HTTP);
    EXPECT_EQ(ReadNumber("async_load"), -1.0) << "posted, not yet delivered";
    s_asyncLoadSeen = -2;
    s_asyncMapSent = -2;
    Async_SetEventObserver(ReadAsyncLoad);
    Async_Process();
    Async_SetEventObserver(nullptr);
    EXPECT_EQ(s_asyncMapSent, map);
    EXPECT_EQ(s_asyncLoadSeen, static_cast<double>(map));
    EXPECT_EQ(Get("async_load"), -1.0);
    Async_Shutdown();
}

// Code run with the global object as self reads no instance fields.
TEST_F(InstanceVariablesTest, ASelfThatIsNoInstanceReadsUndefinedAndTakesNoWrites)
{
    self->m_kind = OBJECT_KIND_PLAIN;
    for (const char* name : {"x", "alarm", "bbox_left", "path_index", "sprite_width", "layer"}) {
        RValue r = Read(name, self);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
    }
    EXPECT_FALSE(Set("x", 4));
    EXPECT_FALSE(Set("timeline_index", 1));
    EXPECT_EQ(self->m_pathState, nullptr);
    self->m_kind = OBJECT_KIND_INSTANCE;
    EXPECT_EQ(Get("x"), 0.0);
    RValue r = Read("x");  // no self at all
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
}

}  // namespace

namespace {

// A value of each kind a position write may be given.
struct PositionValue {
    const char* name;
    RValue value;
};
std::vector<PositionValue> PositionValues()
{
    std::vector<PositionValue> values(5);
    values[0].name = "real";
    RValue_InitReal(&values[0].value, 12.7);
    values[1].name = "int32";
    RValue_InitInt32(&values[1].value, -7);
    values[2].name = "int64";
    RValue_InitInt64(&values[2].value, 1 << 20);
    values[3].name = "bool";
    RValue_InitBool(&values[3].value, true);
    values[4].name = "undefined";
    RValue_SetUndefined(&values[4].value);
    return values;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// x and y are read and written in place of their table routines: each read
// and write, of each kind of value, on an instance and on an object that is
// not one, answers and changes exactly what the routine does on a twin.
TEST_F(InstanceVariablesTest, PositionAccessInPlaceMatchesTheTableRoutines)
{
    TRObjectBase* plain = TRObjectBase_Allocate(0, VALUE_UNSET, false);
    CInstance* notAnInstance = reinterpret_cast<CInstance*>(plain);
    for (const char* name : {"x", "y"}) {
        const int32_t id = Id(name);
        const BuiltinVariableEntry& entry = g_BuiltinVariables[id];
        for (PositionValue& pv : PositionValues()) {
            SCOPED_TRACE(std::string(name) + " " + pv.name);
            CInstance twin(0, 0, 100002, -1, false);
            for (CInstance* inst : {self, &twin}) {
                inst->SetPosition(3.5f, -2.25f);
                inst->m_instFlags = 0;
            }
            RValue a = pv.value, b = pv.value;
            EXPECT_EQ(Variable_SetValue(self, id, ARRAY_INDEX_NONE, &a), entry.setter(&twin, ARRAY_INDEX_NONE, &b));
            EXPECT_TRUE(SameBits(self->m_x, twin.m_x));
            EXPECT_TRUE(SameBits(self->m_y, twin.m_y));
            EXPECT_EQ(self->m_instFlags, twin.m_instFlags);
            EXPECT_EQ(StepList_Holds(self), StepList_Holds(&twin));
            RValue c = pv.value;
            EXPECT_EQ(Variable_SetValue(notAnInstance, id, ARRAY_INDEX_NONE, &c),
                      entry.setter(notAnInstance, ARRAY_INDEX_NONE, &c));
            for (CInstance* reader : {self, notAnInstance}) {
                RValue got, want;
                RValue_InitReal(&got, 99);
                RValue_InitReal(&want, 99);
                EXPECT_EQ(Variable_GetValue(reader, id, 4, &got), entry.getter(reader == self ? &twin : reader, 4, &want));
                EXPECT_EQ(got.Kind(), want.Kind());
                EXPECT_TRUE(SameBits(got.val, want.val));
            }
        }
    }
    TRObjectBase_Free(plain, false);
}
