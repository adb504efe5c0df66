// The particle family's built-ins: types, systems, particles, emitters and
// the built-in effects. Each routine converts its arguments, calls one
// operation of the particle module and, where the function answers, writes a
// number. A call with fewer arguments than the row's count is refused before
// any argument is read.
#include "physics/Particle_Builtins.h"

#include "physics/Particle_Effect.h"
#include "physics/Particle_Main.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"

namespace {
#define ROUTINE(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
#define LX_PART(count) LX_ARGS(Args_AtLeast(kArgsNamed, argc, count))
// A routine that answers nothing: the count check, then the call.
#define SETTER(name, count, call) \
    ROUTINE(name)                 \
    {                             \
        (void)result;             \
        LX_PART(count);           \
        call;                     \
    }

inline int32_t I(const RValue* args, int i) { return Arg_GetInt32(args, i); }
inline float F(const RValue* args, int i) { return Arg_GetFloat(args, i); }
inline bool B(const RValue* args, int i) { return Arg_GetBool(args, i); }
inline void SetNumber(RValue& result, double v) { Result_SetReal(result, v); }

// ---------------------------------------------------------------- types

ROUTINE(F_PartTypeCreate)
{
    (void)argc, (void)args;
    SetNumber(result, ParticleType_Create());
}
SETTER(F_PartTypeDestroy, 1, ParticleType_Destroy(I(args, 0)))
ROUTINE(F_PartTypeExists)
{
    LX_PART(1);
    SetNumber(result, ParticleType_Exists(I(args, 0)) ? 1 : 0);
}
SETTER(F_PartTypeClear, 1, ParticleType_Clear(I(args, 0)))
SETTER(F_PartTypeShape, 2, ParticleType_Shape(I(args, 0), I(args, 1)))
SETTER(F_PartTypeSprite, 5, ParticleType_Sprite(I(args, 0), I(args, 1), B(args, 2), B(args, 3), B(args, 4)))
SETTER(F_PartTypeSize, 5, ParticleType_Size(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)))
SETTER(F_PartTypeScale, 3, ParticleType_Scale(I(args, 0), F(args, 1), F(args, 2)))
SETTER(F_PartTypeLife, 3, ParticleType_Life(I(args, 0), I(args, 1), I(args, 2)))
SETTER(F_PartTypeStep, 3, ParticleType_Step(I(args, 0), I(args, 1), I(args, 2)))
SETTER(F_PartTypeDeath, 3, ParticleType_Death(I(args, 0), I(args, 1), I(args, 2)))
SETTER(F_PartTypeSpeed, 5, ParticleType_Speed(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)))
SETTER(F_PartTypeDirection, 5, ParticleType_Direction(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)))
SETTER(F_PartTypeOrientation, 6, ParticleType_Orientation(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), B(args, 5)))
SETTER(F_PartTypeGravity, 3, ParticleType_Gravity(I(args, 0), F(args, 1), F(args, 2)))
SETTER(F_PartTypeColourMix, 3, ParticleType_ColourMix(I(args, 0), I(args, 1), I(args, 2)))
SETTER(F_PartTypeColourRGB, 7, ParticleType_ColourRGB(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6)))
SETTER(F_PartTypeColourHSV, 7, ParticleType_ColourHSV(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6)))
SETTER(F_PartTypeColour1, 2, ParticleType_Colour1(I(args, 0), I(args, 1)))
SETTER(F_PartTypeColour2, 3, ParticleType_Colour2(I(args, 0), I(args, 1), I(args, 2)))
SETTER(F_PartTypeColour3, 4, ParticleType_Colour3(I(args, 0), I(args, 1), I(args, 2), I(args, 3)))
SETTER(F_PartTypeAlpha1, 2, ParticleType_Alpha1(I(args, 0), F(args, 1)))
SETTER(F_PartTypeAlpha2, 3, ParticleType_Alpha2(I(args, 0), F(args, 1), F(args, 2)))
SETTER(F_PartTypeAlpha3, 4, ParticleType_Alpha3(I(args, 0), F(args, 1), F(args, 2), F(args, 3)))
SETTER(F_PartTypeBlend, 2, ParticleType_Blend(I(args, 0), B(args, 1)))

// ---------------------------------------------------------------- systems

// A layer argument: a string names a layer of the target room of the layer
// functions, any other kind is a layer id. The layer's id, -1 when missing.
int32_t LayerOf(const RValue* args, int i)
{
    const ParticleLayerHooks* hooks = Particle_LayerHooks();
    if (args[i].kind == VALUE_STRING) {
        const char* name = Arg_GetString(args, i);
        return hooks->findLayerByName && name ? hooks->findLayerByName(name) : -1;
    }
    const int32_t id = I(args, i);
    int32_t depth = 0;
    return hooks->findLayer && hooks->findLayer(id, &depth) != -1 ? id : -1;
}

ROUTINE(F_PartSystemCreate)
{
    (void)argc, (void)args;
    SetNumber(result, ParticleSystem_Create(-1, true));
}
ROUTINE(F_PartSystemCreateLayer)
{
    SetNumber(result, -1);
    LX_PART(1);
    const int32_t layer = LayerOf(args, 0);
    if (layer == -1) return;
    const bool persistent = argc >= 2 && B(args, 1);
    SetNumber(result, ParticleSystem_Create(layer, persistent));
}
SETTER(F_PartSystemDestroy, 1, ParticleSystem_Destroy(I(args, 0)))
ROUTINE(F_PartSystemExists)
{
    LX_PART(1);
    SetNumber(result, ParticleSystem_Exists(I(args, 0)) ? 1 : 0);
}
SETTER(F_PartSystemClear, 1, ParticleSystem_Clear(I(args, 0)))
SETTER(F_PartSystemDrawOrder, 2, ParticleSystem_DrawOrder(I(args, 0), B(args, 1)))
SETTER(F_PartSystemDepth, 2, ParticleSystem_Depth(I(args, 0), F(args, 1)))
SETTER(F_PartSystemPosition, 3, ParticleSystem_Position(I(args, 0), F(args, 1), F(args, 2)))
SETTER(F_PartSystemAutomaticUpdate, 2, ParticleSystem_AutomaticUpdate(I(args, 0), B(args, 1)))
SETTER(F_PartSystemAutomaticDraw, 2, ParticleSystem_AutomaticDraw(I(args, 0), B(args, 1)))
SETTER(F_PartSystemUpdate, 1, ParticleSystem_Update(I(args, 0)))
SETTER(F_PartSystemDrawit, 1, ParticleSystem_Draw(I(args, 0)))
ROUTINE(F_PartSystemGetLayer)
{
    LX_PART(1);
    SetNumber(result, ParticleSystem_GetLayer(I(args, 0)));
}
ROUTINE(F_PartSystemLayer)
{
    SetNumber(result, -1);
    LX_PART(2);
    const int32_t ps = I(args, 0);
    const int32_t layer = LayerOf(args, 1);
    if (layer != -1) ParticleSystem_SetLayer(ps, layer);
}

// ---------------------------------------------------------------- particles

SETTER(F_PartParticlesCreate, 5, ParticleSystem_CreateParticles(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4)))
SETTER(F_PartParticlesCreateColour, 6, ParticleSystem_CreateParticlesColour(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4), I(args, 5)))
SETTER(F_PartParticlesClear, 1, ParticleSystem_ClearParticles(I(args, 0)))
ROUTINE(F_PartParticlesCount)
{
    LX_PART(1);
    SetNumber(result, ParticleSystem_ParticleCount(I(args, 0)));
}

// ---------------------------------------------------------------- emitters

ROUTINE(F_PartEmitterCreate)
{
    LX_PART(1);
    SetNumber(result, ParticleSystem_EmitterCreate(I(args, 0)));
}
SETTER(F_PartEmitterDestroy, 2, ParticleSystem_EmitterDestroy(I(args, 0), I(args, 1)))
SETTER(F_PartEmitterDestroyAll, 1, ParticleSystem_EmitterDestroyAll(I(args, 0)))
ROUTINE(F_PartEmitterExists)
{
    LX_PART(2);
    SetNumber(result, ParticleSystem_EmitterExists(I(args, 0), I(args, 1)) ? 1 : 0);
}
SETTER(F_PartEmitterClear, 2, ParticleSystem_EmitterClear(I(args, 0), I(args, 1)))
ROUTINE(F_PartEmitterRegion)
{
    (void)result;
    LX_PART(8);
    ParticleSystem_EmitterRegion(I(args, 0), I(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), I(args, 6),
                                 I(args, 7));
}
SETTER(F_PartEmitterBurst, 4, ParticleSystem_EmitterBurst(I(args, 0), I(args, 1), I(args, 2), I(args, 3)))
SETTER(F_PartEmitterStream, 4, ParticleSystem_EmitterStream(I(args, 0), I(args, 1), I(args, 2), I(args, 3)))

// ---------------------------------------------------------------- effects

void CreateEffect(bool below, int argc, RValue* args)
{
    LX_PART(5);
    Effect_Create(below, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
ROUTINE(F_EffectCreateBelow)
{
    (void)result;
    CreateEffect(true, argc, args);
}
ROUTINE(F_EffectCreateAbove)
{
    (void)result;
    CreateEffect(false, argc, args);
}
ROUTINE(F_EffectClear)
{
    (void)result, (void)argc, (void)args;
    Effect_Clear();
}

const BuiltinTableRow kRows[] = {
    {"part_type_create", F_PartTypeCreate, 0},
    {"part_type_destroy", F_PartTypeDestroy, 1},
    {"part_type_exists", F_PartTypeExists, 1},
    {"part_type_clear", F_PartTypeClear, 1},
    {"part_type_shape", F_PartTypeShape, 2},
    {"part_type_sprite", F_PartTypeSprite, 5},
    {"part_type_size", F_PartTypeSize, 5},
    {"part_type_scale", F_PartTypeScale, 3},
    {"part_type_life", F_PartTypeLife, 3},
    {"part_type_step", F_PartTypeStep, 3},
    {"part_type_death", F_PartTypeDeath, 3},
    {"part_type_speed", F_PartTypeSpeed, 5},
    {"part_type_direction", F_PartTypeDirection, 5},
    {"part_type_orientation", F_PartTypeOrientation, 6},
    {"part_type_gravity", F_PartTypeGravity, 3},
    {"part_type_color_mix", F_PartTypeColourMix, 3},
    {"part_type_color_rgb", F_PartTypeColourRGB, 7},
    {"part_type_color_hsv", F_PartTypeColourHSV, 7},
    {"part_type_color1", F_PartTypeColour1, 2},
    {"part_type_color2", F_PartTypeColour2, 3},
    {"part_type_color3", F_PartTypeColour3, 4},
    {"part_type_color", F_PartTypeColour3, 4},
    {"part_type_colour_mix", F_PartTypeColourMix, 3},
    {"part_type_colour_rgb", F_PartTypeColourRGB, 7},
    {"part_type_colour_hsv", F_PartTypeColourHSV, 7},
    {"part_type_colour1", F_PartTypeColour1, 2},
    {"part_type_colour2", F_PartTypeColour2, 3},
    {"part_type_colour3", F_PartTypeColour3, 4},
    {"part_type_colour", F_PartTypeColour3, 4},
    {"part_type_alpha1", F_PartTypeAlpha1, 2},
    {"part_type_alpha2", F_PartTypeAlpha2, 3},
    {"part_type_alpha3", F_PartTypeAlpha3, 4},
    {"part_type_alpha", F_PartTypeAlpha3, 4},
    {"part_type_blend", F_PartTypeBlend, 2},
    {"part_system_create", F_PartSystemCreate, 0},
    {"part_system_destroy", F_PartSystemDestroy, 1},
    {"part_system_exists", F_PartSystemExists, 1},
    {"part_system_clear", F_PartSystemClear, 1},
    {"part_system_draw_order", F_PartSystemDrawOrder, 2},
    {"part_system_depth", F_PartSystemDepth, 2},
    {"part_system_position", F_PartSystemPosition, 3},
    {"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2},
    {"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2},
    {"part_system_update", F_PartSystemUpdate, 1},
    {"part_system_drawit", F_PartSystemDrawit, 1},
    {"part_system_create_layer", F_PartSystemCreateLayer, 2},
    {"part_system_get_layer", F_PartSystemGetLayer, 1},
    {"part_system_layer", F_PartSystemLayer, 2},
    {"part_particles_create", F_PartParticlesCreate, 5},
    {"part_particles_create_color", F_PartParticlesCreateColour, 6},
    {"part_particles_create_colour", F_PartParticlesCreateColour, 6},
    {"part_particles_clear", F_PartParticlesClear, 1},
    {"part_particles_count", F_PartParticlesCount, 1},
    {"part_emitter_create", F_PartEmitterCreate, 1},
    {"part_emitter_destroy", F_PartEmitterDestroy, 2},
    {"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1},
    {"part_emitter_exists", F_PartEmitterExists, 2},
    {"part_emitter_clear", F_PartEmitterClear, 2},
    {"part_emitter_region", F_PartEmitterRegion, 8},
    {"part_emitter_burst", F_PartEmitterBurst, 4},
    {"part_emitter_stream", F_PartEmitterStream, 4},
    {"effect_create_below", F_EffectCreateBelow, 5},
    {"effect_create_above", F_EffectCreateAbove, 5},
    {"effect_clear", F_EffectClear, 0},
};
}  // namespace

void Particle_RegisterBuiltins() { Function_AddTable(kRows, 1); }
