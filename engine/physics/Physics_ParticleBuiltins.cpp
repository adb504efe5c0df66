// The physics_particle_ built-ins over the world's particle layer: single
// particles and groups in room pixels, their data into buffers, and drawing
// them with a sprite frame.
#include "physics/Physics_ParticleBuiltins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Frame.h"
#include "assets/Sprite_Main.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_List.h"
#include "physics/Physics_Builtins.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_World.h"
#include "render/Graphics_3D.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/Value_Convert.h"

namespace {
#define ROUTINE(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
#define UNUSED_ARGS (void)argc, (void)args, (void)result

inline int32_t I(const RValue* a, int i) { return Arg_GetInt32(a, i); }
inline float F(const RValue* a, int i) { return Arg_GetFloat(a, i); }
inline uint32_t U(const RValue* a, int i) { return Arg_GetUInt32(a, i); }

// The world, or null after "<name>() The current room does not have a
// physics world representation".
CPhysicsWorld* WorldFor(const char* name)
{
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (w) return w;
    std::string text = std::string(name) + "() The current room does not have a physics world representation";
    Error_ReportRuntime(text.c_str(), false);
    return nullptr;
}

PhysicsParticleColour Colour(uint32_t bgr, float alpha)
{
    PhysicsParticleColour c;
    c.r = uint8_t(bgr & 0xFF);
    c.g = uint8_t((bgr >> 8) & 0xFF);
    c.b = uint8_t((bgr >> 16) & 0xFF);
    c.a = uint8_t(int32_t(alpha * 255.0f) & 0xFF);
    return c;
}

// ---------------------------------------------------------------- particles

ROUTINE(F_PhysicsParticleCreate)
{
    UNUSED_ARGS;
    Result_SetReal(result, -1);
    CPhysicsWorld* w = WorldFor("physics_particle_create");
    if (!w) return;
    PhysicsParticleDef d;
    d.flags = U(args, 0);
    d.position = w->m_scale * b2Vec2(F(args, 1), F(args, 2));
    d.velocity = w->m_scale * b2Vec2(F(args, 3), F(args, 4));
    d.colour = Colour(U(args, 5), F(args, 6));
    d.userData = I(args, 7);
    Result_SetReal(result, w->Particles().Create(d));
}

ROUTINE(F_PhysicsParticleDelete)
{
    UNUSED_ARGS;
    // An index outside the particles does nothing.
    if (CPhysicsWorld* w = WorldFor("physics_particle_delete")) w->Particles().Destroy(I(args, 0));
}

ROUTINE(F_PhysicsParticleDeleteRegionCircle)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_delete_region_circle");
    if (!w) return;
    b2CircleShape c;
    c.m_radius = F(args, 2) * w->m_scale;
    w->Particles().DestroyInShape(c, b2Transform(w->m_scale * b2Vec2(F(args, 0), F(args, 1)), b2Rot(0)));
}

ROUTINE(F_PhysicsParticleDeleteRegionBox)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_delete_region_box");
    if (!w) return;
    b2PolygonShape box;
    const float hw = F(args, 2) * w->m_scale, hh = F(args, 3) * w->m_scale;
    const b2Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    Physics_SetPolygon(&box, corners, 4);
    w->Particles().DestroyInShape(box, b2Transform(w->m_scale * b2Vec2(F(args, 0), F(args, 1)), b2Rot(0)));
}

ROUTINE(F_PhysicsParticleDeleteRegionPoly)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_delete_region_poly");
    if (!w) return;
    CDS_List* list = DsList_Get(I(args, 0));
    if (!list) {
        Error_ReportRuntime("Data structure with index does not exist.", false);
        return;
    }
    b2Vec2 points[8];
    int32_t n = 0;
    for (int32_t i = 0; i + 1 < list->Size() && n < 8; i += 2)
        points[n++] = w->m_scale * b2Vec2(float(RValue_GetReal(list->GetItem(i))),
                                          float(RValue_GetReal(list->GetItem(i + 1))));
    if (n == 0) return;
    // Too few or degenerate points would abort Box2D; they delete nothing.
    if (!Physics_PolygonAcceptable(points, n)) {
        Physics_ReportAssert(false, L"polygon: degenerate hull");
        return;
    }
    b2PolygonShape poly;
    poly.Set(points, n);
    w->Particles().DestroyInShape(poly, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

ROUTINE(F_PhysicsParticleSetFlags)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_set_flags");
    if (!w) return;
    const int32_t i = I(args, 0);
    PhysicsParticles& p = w->Particles();
    if (i >= 0 && i < p.Count()) p.m_flags[size_t(i)] = U(args, 1);
}

ROUTINE(F_PhysicsParticleSetCategoryFlags)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_set_category_flags");
    if (!w) return;
    const int32_t category = I(args, 0);
    const uint32_t flags = U(args, 1);
    PhysicsParticles& p = w->Particles();
    for (int32_t i = 0; i < p.Count(); ++i)
        if (category == 0 || p.m_userData[size_t(i)] == category) p.m_flags[size_t(i)] = flags;
}

ROUTINE(F_PhysicsParticleCount)
{
    UNUSED_ARGS;
    Result_SetReal(result, -1);
    if (CPhysicsWorld* w = WorldFor("physics_particle_count")) Result_SetReal(result, w->Particles().Count());
}

// ---------------------------------------------------------------- data into buffers

void WriteNumber(IBuffer* b, int32_t type, double v)
{
    RValue r;
    RValue_InitReal(&r, v);
    b->Write(type, &r);
    RValue_Free(&r);
}

// Particles [first, end) of the world into the buffer at its position, which
// is then put back.
void WriteData(CPhysicsWorld* w, IBuffer* b, uint32_t flags, int32_t first, int32_t end)
{
    PhysicsParticles& p = w->Particles();
    if (first < 0 || first >= p.Count() || end < first || end > p.Count()) return;
    const int32_t at = b->m_Position;
    for (int32_t i = first; i < end; ++i) {
        const size_t k = size_t(i);
        if (flags & 1) WriteNumber(b, eBuffer_U32, p.m_flags[k]);
        if (flags & 2) {
            WriteNumber(b, eBuffer_F32, p.m_position[k].x / w->m_scale);
            WriteNumber(b, eBuffer_F32, p.m_position[k].y / w->m_scale);
        }
        if (flags & 4) {
            WriteNumber(b, eBuffer_F32, p.m_velocity[k].x / w->m_scale);
            WriteNumber(b, eBuffer_F32, p.m_velocity[k].y / w->m_scale);
        }
        if (flags & 8) {
            const PhysicsParticleColour& c = p.m_colour[k];
            WriteNumber(b, eBuffer_U32, double(uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b));
        }
        if (flags & 16) WriteNumber(b, eBuffer_S32, p.m_userData[k]);
    }
    b->Seek(eBuffer_SeekStart, at);
}

IBuffer* BufferOrReport(int32_t id)
{
    IBuffer* b = Buffer_Get(id);
    if (!b) Error_ReportRuntime("Illegal Buffer Index", false);
    return b;
}

ROUTINE(F_PhysicsParticleGetData)
{
    UNUSED_ARGS;
    Result_SetReal(result, -1);
    CPhysicsWorld* w = WorldFor("physics_particle_data");
    if (!w) return;
    if (IBuffer* b = BufferOrReport(I(args, 0))) WriteData(w, b, U(args, 1), 0, w->Particles().Count());
}

ROUTINE(F_PhysicsParticleGetDataParticle)
{
    UNUSED_ARGS;
    Result_SetReal(result, -1);
    CPhysicsWorld* w = WorldFor("physics_particle_get_data_particle");
    if (!w) return;
    const int32_t i = I(args, 0);
    if (IBuffer* b = BufferOrReport(I(args, 1))) WriteData(w, b, U(args, 2), i, i + 1);
}

ROUTINE(F_PhysicsParticleGroupGetData)
{
    UNUSED_ARGS;
    Result_SetReal(result, -1);
    CPhysicsWorld* w = WorldFor("physics_particle_group_get_data");
    if (!w) return;
    IBuffer* b = BufferOrReport(I(args, 1));
    PhysicsParticleGroup* g = w->Group(I(args, 0));
    if (b && g) WriteData(w, b, U(args, 2), g->first, g->last);
}

// ---------------------------------------------------------------- groups

void ReplaceShape(CPhysicsWorld* w, b2Shape* shape)
{
    delete w->m_pendingShape;
    w->m_pendingShape = shape;
    w->m_pendingPoints.clear();
}

ROUTINE(F_PhysicsParticleGroupBegin)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_group_begin");
    if (!w) return;
    PhysicsParticleGroupDef& d = w->m_pendingGroup;
    d.flags = U(args, 0);
    d.groupFlags = U(args, 1);
    d.position = w->m_scale * b2Vec2(F(args, 2), F(args, 3));
    d.angle = -F(args, 4) * kPhysicsPi / 180.0f;
    d.linearVelocity = w->m_scale * b2Vec2(F(args, 5), F(args, 6));
    d.angularVelocity = F(args, 7) * kPhysicsPi / 180.0f;
    d.colour = Colour(U(args, 8), F(args, 9));
    d.strength = F(args, 10);
    d.destroyAutomatically = true;
    d.userData = I(args, 11);
}

ROUTINE(F_PhysicsParticleGroupCircle)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_group_circle");
    if (!w) return;
    auto* c = new b2CircleShape;
    c->m_radius = fabsf(F(args, 0) * w->m_scale);
    ReplaceShape(w, c);
}

ROUTINE(F_PhysicsParticleGroupBox)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_group_box");
    if (!w) return;
    float hw = F(args, 0), hh = F(args, 1);
    if (hw == 0) hw = 1;
    if (hh == 0) hh = 1;
    hw *= w->m_scale;
    hh *= w->m_scale;
    auto* box = new b2PolygonShape;
    const b2Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    Physics_SetPolygon(box, corners, 4);
    ReplaceShape(w, box);
}

ROUTINE(F_PhysicsParticleGroupPolygon)
{
    UNUSED_ARGS;
    if (CPhysicsWorld* w = WorldFor("physics_particle_group_polygon")) ReplaceShape(w, new b2PolygonShape);
}

ROUTINE(F_PhysicsParticleGroupAddPoint)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_group_add_point");
    if (!w || !w->m_pendingShape || w->m_pendingShape->GetType() != b2Shape::e_polygon) return;
    if (w->m_pendingPoints.size() >= 8) return;
    w->m_pendingPoints.push_back(w->m_scale * b2Vec2(F(args, 0), F(args, 1)));
}

ROUTINE(F_PhysicsParticleGroupEnd)
{
    UNUSED_ARGS;
    Result_SetReal(result, -1);
    CPhysicsWorld* w = WorldFor("physics_particle_group_end");
    if (!w || !w->m_pendingShape) return;
    if (w->m_pendingShape->GetType() == b2Shape::e_polygon && !w->m_pendingPoints.empty()) {
        Physics_SetPolygon(static_cast<b2PolygonShape*>(w->m_pendingShape), w->m_pendingPoints.data(),
                           int32_t(w->m_pendingPoints.size()));
    }
    // A polygon never given points (or refused ones) has no area: nothing
    // could be filled, and Box2D would abort on testing it.
    if (w->m_pendingShape->GetType() == b2Shape::e_polygon &&
        static_cast<b2PolygonShape*>(w->m_pendingShape)->m_count < 3)
        return;
    PhysicsParticleGroup* g = w->Particles().CreateGroup(w->m_pendingGroup, *w->m_pendingShape);
    Result_SetReal(result, w->StoreGroup(g));
}

ROUTINE(F_PhysicsParticleGroupJoin)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_group_join");
    if (!w) return;
    PhysicsParticleGroup* to = w->Group(I(args, 0));
    PhysicsParticleGroup* from = w->Group(I(args, 1));
    if (!to || !from || to == from) return;
    w->ClearGroupSlot(I(args, 1));
    w->Particles().JoinGroups(to, from);
}

ROUTINE(F_PhysicsParticleGroupDelete)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_group_delete");
    if (!w) return;
    PhysicsParticleGroup* g = w->Group(I(args, 0));
    if (!g) return;
    w->Particles().DestroyGroup(g);
    w->ClearGroupSlot(I(args, 0));
}

// A group getter: 0 for an id outside the table or an empty slot.
template <typename Get>
void GroupGetter(RValue& result, const RValue* args, const char* name, Get get)
{
    Result_SetReal(result, -1);
    CPhysicsWorld* w = WorldFor(name);
    if (!w) return;
    PhysicsParticleGroup* g = w->Group(I(args, 0));
    if (!g) {
        Result_SetReal(result, 0);
        return;
    }
    w->Particles().UpdateGroupStatistics(g);
    Result_SetReal(result, get(*g, w->m_scale));
}

#define GROUP_GETTER(routine, name, expression)                                                        \
    ROUTINE(routine)                                                                                   \
    {                                                                                                  \
        (void)argc;                                                                                    \
        GroupGetter(result, args, name, [](const PhysicsParticleGroup& g, float s) -> double {         \
            (void)s;                                                                                   \
            return expression;                                                                         \
        });                                                                                            \
    }
GROUP_GETTER(F_PhysicsParticleGroupCount, "physics_particle_group_count", g.Count())
GROUP_GETTER(F_PhysicsParticleGroupGetMass, "physics_particle_group_get_mass", g.mass)
GROUP_GETTER(F_PhysicsParticleGroupGetInertia, "physics_particle_group_get_inertia", g.inertia)
GROUP_GETTER(F_PhysicsParticleGroupGetCentreX, "physics_particle_group_get_centre_x", g.centre.x / s)
GROUP_GETTER(F_PhysicsParticleGroupGetCentreY, "physics_particle_group_get_centre_y", g.centre.y / s)
GROUP_GETTER(F_PhysicsParticleGroupGetVelX, "physics_particle_group_get_vel_x", g.linearVelocity.x / s)
GROUP_GETTER(F_PhysicsParticleGroupGetVelY, "physics_particle_group_get_vel_y", g.linearVelocity.y / s)
GROUP_GETTER(F_PhysicsParticleGroupGetAngVel, "physics_particle_group_get_ang_vel",
             g.angularVelocity * 180.0 / kPhysicsPi)
GROUP_GETTER(F_PhysicsParticleGroupGetX, "physics_particle_group_get_x", g.position.x / s)
GROUP_GETTER(F_PhysicsParticleGroupGetY, "physics_particle_group_get_y", g.position.y / s)
GROUP_GETTER(F_PhysicsParticleGroupGetAngle, "physics_particle_group_get_angle", g.angle * 180.0 / kPhysicsPi)
GROUP_GETTER(F_PhysicsParticleGetGroupFlags, "physics_particle_get_group_flags", g.groupFlags)

ROUTINE(F_PhysicsParticleSetGroupFlags)
{
    UNUSED_ARGS;
    CPhysicsWorld* w = WorldFor("physics_particle_set_group_flags");
    if (!w) return;
    if (PhysicsParticleGroup* g = w->Group(I(args, 0))) g->groupFlags = U(args, 1);
}

// ---------------------------------------------------------------- settings

#define SYSTEM_GETTER(routine, name, expression)            \
    ROUTINE(routine)                                        \
    {                                                       \
        UNUSED_ARGS;                                        \
        Result_SetReal(result, -1);                         \
        CPhysicsWorld* w = WorldFor(name);                  \
        if (w) Result_SetReal(result, expression);          \
    }
SYSTEM_GETTER(F_PhysicsParticleGetMaxCount, "physics_particle_max_count", w->Particles().m_maxCount)
SYSTEM_GETTER(F_PhysicsParticleGetRadius, "physics_particle_radius", w->Particles().m_radius / w->m_scale)
SYSTEM_GETTER(F_PhysicsParticleGetDensity, "physics_particle_density", w->Particles().m_density)
SYSTEM_GETTER(F_PhysicsParticleGetDamping, "physics_particle_damping", w->Particles().m_damping)
SYSTEM_GETTER(F_PhysicsParticleGetGravityScale, "physics_particle_gravity_scale", w->Particles().m_gravityScale)

#define SYSTEM_SETTER(routine, name, statement)  \
    ROUTINE(routine)                             \
    {                                            \
        UNUSED_ARGS;                             \
        CPhysicsWorld* w = WorldFor(name);       \
        if (w) statement;                        \
    }
SYSTEM_SETTER(F_PhysicsParticleSetMaxCount, "physics_particle_set_max_count",
              w->Particles().m_maxCount = std::max(0, I(args, 0)))
SYSTEM_SETTER(F_PhysicsParticleSetRadius, "physics_particle_set_radius",
              w->Particles().m_radius = F(args, 0) * w->m_scale)
SYSTEM_SETTER(F_PhysicsParticleSetDensity, "physics_particle_set_density", w->Particles().m_density = F(args, 0))
SYSTEM_SETTER(F_PhysicsParticleSetDamping, "physics_particle_set_damping", w->Particles().m_damping = F(args, 0))
SYSTEM_SETTER(F_PhysicsParticleSetGravityScale, "physics_particle_set_gravity_scale",
              w->Particles().m_gravityScale = F(args, 0))

// ---------------------------------------------------------------- drawing

struct DrawFrame {
    D3DTexture* texture;
    float u0, v0, u1, v1;
    float offsetX, offsetY, width, height;
};

// The sprite frame to draw with; false when the sprite or its texture is missing.
bool FrameFor(int32_t spriteIndex, int32_t frame, DrawFrame* out)
{
    CSprite* sprite = Sprite_Get(spriteIndex);
    if (!sprite || sprite->m_frameCount <= 0) return false;
    int32_t f = frame % sprite->m_frameCount;
    if (f < 0) f += sprite->m_frameCount;
    const TexturePageEntry* e = Sprite_FrameEntry(sprite, f);
    const TexturePage* page = e ? Texture_Get(e->page) : nullptr;
    if (!page || !page->texture) return false;
    out->texture = page->texture;
    out->u0 = float(e->sourceX) * page->texelWidth;
    out->u1 = float(e->sourceX + e->sourceWidth) * page->texelWidth;
    out->v0 = float(e->sourceY) * page->texelHeight;
    out->v1 = float(e->sourceY + e->sourceHeight) * page->texelHeight;
    out->offsetX = float(e->targetX - sprite->m_xOrigin);
    out->offsetY = float(e->targetY - sprite->m_yOrigin);
    // A crop of no size still draws one pixel.
    out->width = float(std::max<int16_t>(e->targetWidth, 1));
    out->height = float(std::max<int16_t>(e->targetHeight, 1));
    return true;
}

bool Drawn(const PhysicsParticles& p, size_t i, uint32_t typeMask, int32_t category)
{
    const uint32_t flags = p.m_flags[i];
    return (flags == 0 || (flags & typeMask) != 0) && (category == 0 || p.m_userData[i] == category);
}

uint32_t AlphaByte(float a)
{
    if (a > 255.0f) return 255;
    if (!(a >= 0.0f)) return 0;
    return uint32_t(a);
}

void Quad(VertexTextured* v, const float x[4], const float y[4], const DrawFrame& f, uint32_t colour, float z)
{
    v[0] = {f.u0, f.v0, colour, x[0], y[0], z};
    v[1] = {f.u1, f.v0, colour, x[1], y[1], z};
    v[2] = {f.u1, f.v1, colour, x[2], y[2], z};
    v[3] = {f.u1, f.v1, colour, x[2], y[2], z};
    v[4] = {f.u0, f.v1, colour, x[3], y[3], z};
    v[5] = {f.u0, f.v0, colour, x[0], y[0], z};
}

// Both draw built-ins: every drawn particle one quad; reservations in chunks
// the batch can hold, so any number of particles draws.
void DrawParticles(const RValue* args, bool ext)
{
    CPhysicsWorld* w = WorldFor("physics_particles_draw");
    if (!w) return;
    DrawFrame frame;
    if (!FrameFor(I(args, 2), I(args, 3), &frame)) return;
    const PhysicsParticles& p = w->Particles();
    const uint32_t mask = U(args, 0);
    const int32_t category = I(args, 1);
    const float xs = ext ? F(args, 4) : 1, ys = ext ? F(args, 5) : 1;
    const float a = ext ? F(args, 6) * kPhysicsPi / 180.0f : 0;
    const uint32_t extColour = ext ? (AlphaByte(F(args, 8) * 255.0f) << 24 | (U(args, 7) & 0xFFFFFFu)) : 0;
    const float ox0 = frame.offsetX * xs, ox1 = ox0 + frame.width * xs;
    const float oy0 = frame.offsetY * ys, oy1 = oy0 + frame.height * ys;
    const float c = cosf(a), s = sinf(a);
    const float z = GR_GetDepth();
    const int32_t perChunk = GR_Batch_MaxVertices() / 6;
    VertexTextured* v = nullptr;
    int32_t left = 0;
    for (size_t i = 0; i < size_t(p.Count()); ++i) {
        if (!Drawn(p, i, mask, category)) continue;
        if (left == 0) {
            int32_t remaining = 0;
            for (size_t k = i; k < size_t(p.Count()) && remaining < perChunk; ++k)
                remaining += Drawn(p, k, mask, category) ? 1 : 0;
            v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, frame.texture, kVertexTextured, remaining * 6));
            if (!v) return;
            left = remaining;
        }
        const float px = p.m_position[i].x / w->m_scale, py = p.m_position[i].y / w->m_scale;
        const float cx[4] = {ox0, ox1, ox1, ox0}, cy[4] = {oy0, oy0, oy1, oy1};
        float x[4], y[4];
        for (int k = 0; k < 4; ++k) {
            if (std::fabs(a) < 0.001f) {
                x[k] = px + cx[k];
                y[k] = py + cy[k];
            } else {
                x[k] = px + cx[k] * c + cy[k] * s;
                y[k] = py - cx[k] * s + cy[k] * c;
            }
        }
        uint32_t colour = extColour;
        if (!ext) {
            const PhysicsParticleColour& pc = p.m_colour[i];
            colour = uint32_t(pc.a) << 24 | uint32_t(pc.b) << 16 | uint32_t(pc.g) << 8 | pc.r;
        }
        Quad(v, x, y, frame, colour, z);
        v += 6;
        --left;
    }
}

ROUTINE(F_PhysicsParticleDraw)
{
    UNUSED_ARGS;
    DrawParticles(args, false);
}

ROUTINE(F_PhysicsParticleDrawExt)
{
    UNUSED_ARGS;
    DrawParticles(args, true);
}

const PhysicsBuiltinRow kRows[] = {
    {"physics_particle_create", F_PhysicsParticleCreate, 8, 1},
    {"physics_particle_delete", F_PhysicsParticleDelete, 1, 1},
    {"physics_particle_delete_region_circle", F_PhysicsParticleDeleteRegionCircle, 3, 0},
    {"physics_particle_delete_region_box", F_PhysicsParticleDeleteRegionBox, 4, 0},
    {"physics_particle_delete_region_poly", F_PhysicsParticleDeleteRegionPoly, 1, 0},
    {"physics_particle_set_flags", F_PhysicsParticleSetFlags, 2, 0},
    {"physics_particle_set_category_flags", F_PhysicsParticleSetCategoryFlags, 2, 0},
    {"physics_particle_draw", F_PhysicsParticleDraw, 4, 1},
    {"physics_particle_draw_ext", F_PhysicsParticleDrawExt, 9, 1},
    {"physics_particle_count", F_PhysicsParticleCount, 0, 1},
    {"physics_particle_get_data", F_PhysicsParticleGetData, 2, 1},
    {"physics_particle_get_data_particle", F_PhysicsParticleGetDataParticle, 3, 1},
    {"physics_particle_group_begin", F_PhysicsParticleGroupBegin, 12, 1},
    {"physics_particle_group_circle", F_PhysicsParticleGroupCircle, 2, 1},
    {"physics_particle_group_box", F_PhysicsParticleGroupBox, 3, 1},
    {"physics_particle_group_polygon", F_PhysicsParticleGroupPolygon, 1, 1},
    {"physics_particle_group_add_point", F_PhysicsParticleGroupAddPoint, 3, 1},
    {"physics_particle_group_end", F_PhysicsParticleGroupEnd, 0, 1},
    {"physics_particle_group_join", F_PhysicsParticleGroupJoin, 2, 1},
    {"physics_particle_group_delete", F_PhysicsParticleGroupDelete, 1, 1},
    {"physics_particle_group_count", F_PhysicsParticleGroupCount, 1, 1},
    {"physics_particle_group_get_data", F_PhysicsParticleGroupGetData, 3, 1},
    {"physics_particle_group_get_mass", F_PhysicsParticleGroupGetMass, 1, 0},
    {"physics_particle_group_get_inertia", F_PhysicsParticleGroupGetInertia, 1, 0},
    {"physics_particle_group_get_centre_x", F_PhysicsParticleGroupGetCentreX, 1, 0},
    {"physics_particle_group_get_centre_y", F_PhysicsParticleGroupGetCentreY, 1, 0},
    {"physics_particle_group_get_vel_x", F_PhysicsParticleGroupGetVelX, 1, 0},
    {"physics_particle_group_get_vel_y", F_PhysicsParticleGroupGetVelY, 1, 0},
    {"physics_particle_group_get_ang_vel", F_PhysicsParticleGroupGetAngVel, 1, 0},
    {"physics_particle_group_get_x", F_PhysicsParticleGroupGetX, 1, 0},
    {"physics_particle_group_get_y", F_PhysicsParticleGroupGetY, 1, 0},
    {"physics_particle_group_get_angle", F_PhysicsParticleGroupGetAngle, 1, 0},
    {"physics_particle_set_group_flags", F_PhysicsParticleSetGroupFlags, 2, 0},
    {"physics_particle_get_group_flags", F_PhysicsParticleGetGroupFlags, 1, 0},
    {"physics_particle_get_max_count", F_PhysicsParticleGetMaxCount, 0, 0},
    {"physics_particle_get_radius", F_PhysicsParticleGetRadius, 0, 0},
    {"physics_particle_get_density", F_PhysicsParticleGetDensity, 0, 0},
    {"physics_particle_get_damping", F_PhysicsParticleGetDamping, 0, 0},
    {"physics_particle_get_gravity_scale", F_PhysicsParticleGetGravityScale, 0, 0},
    {"physics_particle_set_max_count", F_PhysicsParticleSetMaxCount, 1, 0},
    {"physics_particle_set_radius", F_PhysicsParticleSetRadius, 1, 0},
    {"physics_particle_set_density", F_PhysicsParticleSetDensity, 1, 0},
    {"physics_particle_set_damping", F_PhysicsParticleSetDamping, 1, 0},
    {"physics_particle_set_gravity_scale", F_PhysicsParticleSetGravityScale, 1, 0},
};
}  // namespace

void Physics_RegisterParticleBuiltins()
{
    Physics_AddRows(kRows, int(sizeof kRows / sizeof kRows[0]));
}
