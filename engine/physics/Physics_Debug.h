#pragma once
// Debug drawing of the physics world: Box2D's own debug drawing of the whole
// world, and the body of one instance, both with the engine's primitives in
// room pixels. The primitives are the drawing folder's, reached through hooks.
#include <box2d/box2d.h>

#include "runtime/RValue.h"

class CInstance;
class CPhysicsWorld;

struct PhysicsDrawHooks {
    void (*line)(float x1, float y1, float x2, float y2) = nullptr;
    void (*triangle)(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) = nullptr;
    void (*ellipse)(float x1, float y1, float x2, float y2, bool outline) = nullptr;
};
// Null restores the defaults (draw nothing).
void Physics_SetDrawHooks(const PhysicsDrawHooks* hooks);
const PhysicsDrawHooks* Physics_DrawHooks();

class PhysicsDebugRender : public b2Draw {
public:
    explicit PhysicsDebugRender(const CPhysicsWorld* world) : m_world(world) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& xf) override;
    // A filled square of that size in pixels.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

private:
    const CPhysicsWorld* m_world;
};

// The engine's flags (phy_debug_render_*) as Box2D's.
uint32_t Physics_DebugFlags(uint32_t engineFlags);
// One body: its fixtures and the joints attached to it.
void Physics_DrawBody(const CPhysicsWorld* world, const b2Body* body);

void F_PhysicsWorldDrawDebug(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_PhysicsDrawDebug(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
