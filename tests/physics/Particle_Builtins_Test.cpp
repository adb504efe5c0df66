// The particle family's built-ins: the rows in their order with their counts
// and shared routines, the answers of the functions that answer, the layer
// lookups of part_system_create_layer and part_system_layer, and calls with
// too few arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/Game_Header.h"
#include "physics/Particle_Builtins.h"
#include "physics/Particle_Effect.h"
#include "physics/Particle_Main.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "support/Builtin_Call.h"
#include "support/Script_Errors.h"

using builtincall::CallNumbers;
using builtincall::CallValues;

namespace {

// Fake layers of a target room: "fx" (any case) is layer 7 of the current
// room, "far" layer 9 of another room.
int32_t g_added = 0;
int32_t FindLayer(int32_t id, int32_t* depth)
{
    *depth = 100;
    return id == 7 ? 1 : id == 9 ? 0 : -1;
}
int32_t FindByName(const char* name)
{
    if (strcasecmp(name, "fx") == 0) return 7;
    return strcmp(name, "far") == 0 ? 9 : -1;
}
int32_t AddToLayer(int32_t, int32_t) { return ++g_added; }
int32_t AddAtDepth(int32_t, int32_t) { return ++g_added; }
bool InCurrent(int32_t id) { return id == 7; }
void Destroy(int32_t) {}

class ParticleBuiltinsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Particle_RegisterBuiltins(); }
    void SetUp() override
    {
        Particle_Init();
        m_layers = Particle_LayerHooks();
        Particle_SetLayerHooks(&m_fake);
        m_version2 = g_GameHeader.version2;
        g_GameHeader.version2 = true;
        m_debug = g_DebugConsole;
        g_DebugConsole = &m_out;
        ScriptErrors().clear();
    }
    void TearDown() override
    {
        Particle_FreeAll();
        Particle_SetLayerHooks(m_layers);
        g_GameHeader.version2 = m_version2;
        g_DebugConsole = m_debug;
    }
    static double Num(const RValue& v)
    {
        EXPECT_EQ(v.kind, VALUE_REAL);
        return v.val;
    }
    static RValue CallLayer(const char* name, std::vector<RValue> args) { return CallValues(name, args); }
    static RValue Str(const char* s)
    {
        RValue v;
        RValue_InitString(&v, s);
        return v;
    }
    static RValue Real(double d)
    {
        RValue v;
        RValue_InitReal(&v, d);
        return v;
    }

    ScriptErrorRecording m_errors;
    TErrStreamConsole m_out;

private:
    ParticleLayerHooks m_fake{AddAtDepth, FindLayer, AddToLayer, InCurrent, Destroy, FindByName};
    const ParticleLayerHooks* m_layers = nullptr;
    bool m_version2 = false;
    tagIConsole* m_debug = nullptr;
};

}  // namespace

TEST_F(ParticleBuiltinsTest, RowsComeInTheirOrderWithTheirCountsAndAliasesShareARoutine)
{
    const std::pair<const char*, int> rows[] = {
        {"part_type_create", 0}, {"part_type_destroy", 1}, {"part_type_exists", 1}, {"part_type_clear", 1},
        {"part_type_shape", 2}, {"part_type_sprite", 5}, {"part_type_size", 5}, {"part_type_scale", 3},
        {"part_type_life", 3}, {"part_type_step", 3}, {"part_type_death", 3}, {"part_type_speed", 5},
        {"part_type_direction", 5}, {"part_type_orientation", 6}, {"part_type_gravity", 3},
        {"part_type_color_mix", 3}, {"part_type_color_rgb", 7}, {"part_type_color_hsv", 7},
        {"part_type_color1", 2}, {"part_type_color2", 3}, {"part_type_color3", 4}, {"part_type_color", 4},
        {"part_type_colour_mix", 3}, {"part_type_colour_rgb", 7}, {"part_type_colour_hsv", 7},
        {"part_type_colour1", 2}, {"part_type_colour2", 3}, {"part_type_colour3", 4}, {"part_type_colour", 4},
        {"part_type_alpha1", 2}, {"part_type_alpha2", 3}, {"part_type_alpha3", 4}, {"part_type_alpha", 4},
        {"part_type_blend", 2}, {"part_system_create", 0}, {"part_system_destroy", 1}, {"part_system_exists", 1},
        {"part_system_clear", 1}, {"part_system_draw_order", 2}, {"part_system_depth", 2},
        {"part_system_position", 3}, {"part_system_automatic_update", 2}, {"part_system_automatic_draw", 2},
        {"part_system_update", 1}, {"part_system_drawit", 1}, {"part_system_create_layer", 2},
        {"part_system_get_layer", 1}, {"part_system_layer", 2}, {"part_particles_create", 5},
        {"part_particles_create_color", 6}, {"part_particles_create_colour", 6}, {"part_particles_clear", 1},
        {"part_particles_count", 1}, {"part_emitter_create", 1}, {"part_emitter_destroy", 2},
        {"part_emitter_destroy_all", 1}, {"part_emitter_exists", 2}, {"part_emitter_clear", 2},
        {"part_emitter_region", 8}, {"part_emitter_burst", 4}, {"part_emitter_stream", 4},
        {"effect_create_below", 5}, {"effect_create_above", 5}, {"effect_clear", 0},
    };
    int32_t first = -1;
    ASSERT_TRUE(Function_Find(rows[0].first, &first));
    std::vector<PFUNC_BUILTIN> routines;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const BuiltinFunctionEntry* e = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        int32_t count = 0;
        uint8_t flag = 0;
        Function_GetInfo(first + int32_t(i), &e, &routine, &count, &flag);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, rows[i].first);
        EXPECT_EQ(count, rows[i].second) << rows[i].first;
        EXPECT_EQ(flag, 1) << rows[i].first;
        routines.push_back(routine);
    }
    // color x (15..21) and colour x (22..28) rows share routines; colour3 and
    // colour are one; alpha3 and alpha are one; the two create_colour rows are one.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(routines[15 + i], routines[22 + i]) << rows[15 + i].first;
    EXPECT_EQ(routines[27], routines[28]);
    EXPECT_EQ(routines[31], routines[32]);
    EXPECT_EQ(routines[49], routines[50]);
    EXPECT_NE(routines[29], routines[30]);
}

TEST_F(ParticleBuiltinsTest, WrappersReachTheirOperationsAndAnswerNumbers)
{
    EXPECT_EQ(Num(CallNumbers("part_type_create", {})), 0);
    EXPECT_EQ(Num(CallNumbers("part_type_exists", {0})), 1);
    EXPECT_EQ(Num(CallNumbers("part_type_exists", {3})), 0);
    EXPECT_EQ(CallNumbers("part_type_shape", {0, 4}).kind, VALUE_UNDEFINED);
    CallNumbers("part_type_colour", {0, 1, 2, 3});
    CallNumbers("part_type_alpha", {0, 0.5, 0.25, 0});
    CallNumbers("part_type_orientation", {0, 1, 2, 3, 4, 1});
    CallNumbers("part_type_life", {0, 7.6, 9});
    const CParticleType* t = ParticleType_Get(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->shape, 4);
    EXPECT_EQ(t->colourMode, 2);
    EXPECT_EQ(t->colour[2], 3);
    EXPECT_EQ(t->alpha2, 0.25f);
    EXPECT_TRUE(t->angRelative);
    EXPECT_EQ(t->angWiggle, 4);
    EXPECT_EQ(t->lifeMin, 7);  // int arguments drop their fraction

    const double ps = Num(CallNumbers("part_system_create", {}));
    EXPECT_EQ(ps, 0);
    EXPECT_EQ(ParticleSystem_GetLayer(0), -1);
    EXPECT_EQ(Num(CallNumbers("part_system_exists", {ps})), 1);
    CallNumbers("part_particles_create_color", {ps, 5, 6, 0, 0xFF, 3});
    EXPECT_EQ(Num(CallNumbers("part_particles_count", {ps})), 3);
    EXPECT_EQ(ParticleSystem_Get(0)->particles[0].colour, 0xFF);
    CallNumbers("part_system_update", {ps});
    EXPECT_EQ(ParticleSystem_Get(0)->particles[0].age, 1);
    EXPECT_EQ(Num(CallNumbers("part_particles_count", {5})), 0);
    EXPECT_EQ(Num(CallNumbers("part_system_get_layer", {5})), -1);

    const double em = Num(CallNumbers("part_emitter_create", {ps}));
    EXPECT_EQ(Num(CallNumbers("part_emitter_exists", {ps, em})), 1);
    CallNumbers("part_emitter_region", {ps, em, 0, 10, 0, 10, 0, 0});
    CallNumbers("part_emitter_burst", {ps, em, 0, 4});
    EXPECT_EQ(Num(CallNumbers("part_particles_count", {ps})), 7);
    CallNumbers("part_system_destroy", {ps});
    EXPECT_EQ(Num(CallNumbers("part_emitter_create", {ps})), -1);
    EXPECT_EQ(Num(CallNumbers("part_system_exists", {ps})), 0);

    CallNumbers("effect_create_above", {kEffectRing, 3, 4, 1, 0x00FF00});
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemId(false)), 1);
    CallNumbers("effect_create_below", {kEffectStar, 3, 4, 1, 0});
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemId(true)), 1);
    CallNumbers("effect_clear", {});
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemId(false)), 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_SystemId(true)), 0);
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(ParticleBuiltinsTest, CreateLayerLooksTheLayerUpByNameOrId)
{
    struct Case {
        const char* what;
        std::vector<RValue> args;
        double id;       // the answer
        int32_t layer;   // the new system's layer
        bool persistent;
    };
    const Case cases[] = {
        {"name, any case", {Str("FX"), Real(1)}, 0, 7, true},
        {"id, persistence off without a second argument", {Real(7)}, 1, 7, false},
        {"name of another room's layer", {Str("far"), Real(0)}, 2, 9, false},
        {"missing name", {Str("nothing"), Real(1)}, -1, -1, false},
        {"missing id", {Real(3), Real(1)}, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Num(CallLayer("part_system_create_layer", c.args)), c.id);
        if (c.id < 0) continue;
        const CParticleSystem* s = ParticleSystem_Get(int32_t(c.id));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->layerId, c.layer);
        EXPECT_EQ(!s->destroyAtRoomEnd, c.persistent);
    }
    // A missing layer took no slot.
    EXPECT_EQ(ParticleSystem_Count(), 3);
}

TEST_F(ParticleBuiltinsTest, SystemLayerAnswersMinusOneEvenWhenItMoves)
{
    const int32_t ps = ParticleSystem_Create(-1, true);
    EXPECT_EQ(Num(CallLayer("part_system_layer", {Real(ps), Str("fx")})), -1);
    EXPECT_EQ(ParticleSystem_GetLayer(ps), 7);
    EXPECT_EQ(Num(CallLayer("part_system_layer", {Real(ps), Str("none")})), -1);
    EXPECT_EQ(ParticleSystem_GetLayer(ps), 7);
    EXPECT_EQ(Num(CallLayer("part_system_layer", {Real(ps), Real(9)})), -1);
    EXPECT_EQ(ParticleSystem_GetLayer(ps), 9);
}

TEST_F(ParticleBuiltinsTest, TooFewArgumentsAreRefusedBeforeAnyIsRead)
{
    for (const char* name : {"part_type_size", "part_emitter_region", "effect_create_above", "part_system_layer"}) {
        SCOPED_TRACE(name);
        ScriptErrors().clear();
        CallNumbers(name, {0});
        ASSERT_EQ(ScriptErrors().size(), 1u);
        EXPECT_NE(ScriptErrors()[0].find(name), std::string::npos) << ScriptErrors()[0];
    }
    EXPECT_EQ(Effect_SystemId(false), -1);
}
