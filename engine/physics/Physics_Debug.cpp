#include "physics/Physics_Debug.h"

#include <cmath>

#include "physics/Physics_Joint.h"
#include "physics/Physics_Object.h"
#include "physics/Physics_World.h"
#include "render/Draw_State.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"

namespace {
void NoLine(float, float, float, float) {}
void NoTriangle(float, float, float, float, float, float, bool) {}
void NoEllipse(float, float, float, float, bool) {}
const PhysicsDrawHooks kNoDraw{NoLine, NoTriangle, NoEllipse};
const PhysicsDrawHooks* s_draw = &kNoDraw;

// A Box2D colour as the current draw colour (alpha kept): each component
// times 256, truncated, its low 8 bits.
void UseColour(const b2Color& c)
{
    const int32_t r = int32_t(c.r * 256.0f) & 0xFF;
    const int32_t g = int32_t(c.g * 256.0f) & 0xFF;
    const int32_t b = int32_t(c.b * 256.0f) & 0xFF;
    Draw_SetColour(r | g << 8 | b << 16);
}
}  // namespace

void Physics_SetDrawHooks(const PhysicsDrawHooks* hooks) { s_draw = hooks ? hooks : &kNoDraw; }
const PhysicsDrawHooks* Physics_DrawHooks() { return s_draw; }

void PhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour)
{
    UseColour(colour);
    const float s = m_world->m_scale;
    for (int32 i = 0; i < count; ++i) {
        const b2Vec2& a = v[i];
        const b2Vec2& b = v[(i + 1) % count];
        s_draw->line(a.x / s, a.y / s, b.x / s, b.y / s);
    }
}

void PhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour)
{
    UseColour(colour);
    const float s = m_world->m_scale;
    for (int32 i = 1; i + 1 < count; ++i)
        s_draw->triangle(v[0].x / s, v[0].y / s, v[i].x / s, v[i].y / s, v[i + 1].x / s, v[i + 1].y / s, false);
}

void PhysicsDebugRender::DrawCircle(const b2Vec2& c, float radius, const b2Color& colour)
{
    UseColour(colour);
    const float s = m_world->m_scale;
    s_draw->ellipse((c.x - radius) / s, (c.y - radius) / s, (c.x + radius) / s, (c.y + radius) / s, true);
}

void PhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float radius, const b2Vec2&, const b2Color& colour)
{
    UseColour(colour);
    const float s = m_world->m_scale;
    s_draw->ellipse((c.x - radius) / s, (c.y - radius) / s, (c.x + radius) / s, (c.y + radius) / s, false);
}

void PhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour)
{
    UseColour(colour);
    const float s = m_world->m_scale;
    s_draw->line(p1.x / s, p1.y / s, p2.x / s, p2.y / s);
}

void PhysicsDebugRender::DrawTransform(const b2Transform& xf)
{
    const float s = m_world->m_scale;
    const b2Vec2 p = xf.p;
    const b2Vec2 x = p + 0.4f * xf.q.GetXAxis();
    const b2Vec2 y = p + 0.4f * xf.q.GetYAxis();
    Draw_SetColour(0x0000FF);
    s_draw->line(p.x / s, p.y / s, x.x / s, x.y / s);
    Draw_SetColour(0xFF0000);
    s_draw->line(p.x / s, p.y / s, y.x / s, y.y / s);
}

void PhysicsDebugRender::DrawPoint(const b2Vec2& p, float size, const b2Color& colour)
{
    UseColour(colour);
    const float s = m_world->m_scale;
    const float h = size / 2;
    const float x = p.x / s, y = p.y / s;
    s_draw->triangle(x - h, y - h, x + h, y - h, x + h, y + h, false);
    s_draw->triangle(x - h, y - h, x + h, y + h, x - h, y + h, false);
}

uint32_t Physics_DebugFlags(uint32_t e)
{
    uint32_t f = 0;
    if (e & 1) f |= b2Draw::e_shapeBit;
    if (e & 2) f |= b2Draw::e_jointBit;
    if (e & 8) f |= b2Draw::e_aabbBit;
    if (e & 64) f |= b2Draw::e_pairBit;
    if (e & 4) f |= b2Draw::e_centerOfMassBit;
    return f;
}

void Physics_DrawBody(const CPhysicsWorld* world, const b2Body* body)
{
    const float s = world->m_scale;
    const b2Vec2 p = body->GetPosition();
    const float a = body->GetAngle();
    const float c = cosf(a), sn = sinf(a);
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            const float r = shape->m_radius;
            s_draw->ellipse((p.x - r) / s, (p.y - r) / s, (p.x + r) / s, (p.y + r) / s, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* poly = static_cast<const b2PolygonShape*>(shape);
            for (int32 i = 0; i < poly->m_count; ++i) {
                const b2Vec2& u = poly->m_vertices[i];
                const b2Vec2& v = poly->m_vertices[(i + 1) % poly->m_count];
                s_draw->line((u.x * c - u.y * sn + p.x) / s, (u.x * sn + u.y * c + p.y) / s,
                             (v.x * c - v.y * sn + p.x) / s, (v.x * sn + v.y * c + p.y) / s);
            }
        }
    }
    for (const b2JointEdge* e = body->GetJointList(); e; e = e->next) {
        b2Joint* j = e->joint;
        const b2Vec2 a1 = j->GetAnchorA(), a2 = j->GetAnchorB();
        const float x = a1.x / s, y = a1.y / s;
        switch (j->GetType()) {
        case e_revoluteJoint:
            s_draw->line(x - 2, y - 2, x + 2, y + 2);
            s_draw->line(x - 2, y + 2, x + 2, y - 2);
            break;
        case e_prismaticJoint: s_draw->line(x, y, p.x / s, p.y / s); break;
        case e_distanceJoint: s_draw->line(x, y, a2.x / s, a2.y / s); break;
        case e_pulleyJoint: {
            auto* pj = static_cast<b2PulleyJoint*>(j);
            const bool first = pj->GetBodyA() == body;
            const b2Vec2 own = first ? a1 : a2;
            const b2Vec2 ground = first ? pj->GetGroundAnchorA() : pj->GetGroundAnchorB();
            s_draw->line(own.x / s, own.y / s, ground.x / s, ground.y / s);
            s_draw->line(pj->GetGroundAnchorA().x / s, pj->GetGroundAnchorA().y / s, pj->GetGroundAnchorB().x / s,
                         pj->GetGroundAnchorB().y / s);
            break;
        }
        default: break;
        }
    }
}

void F_PhysicsWorldDrawDebug(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    (void)result;
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Error_ReportRuntime("The current room does not have a physics world representation", false);
        return;
    }
    PhysicsDebugRender render(w);
    render.SetFlags(Physics_DebugFlags(Arg_GetUInt32(args, 0)));
    w->Box2D()->SetDebugDraw(&render);
    w->Box2D()->DebugDraw();
    w->Box2D()->SetDebugDraw(nullptr);
}

void F_PhysicsDrawDebug(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    (void)result;
    CPhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Error_ReportRuntime("The current room does not have a physics world representation", false);
        return;
    }
    CPhysicsObject* r = self ? Physics_Record(self) : nullptr;
    if (r && r->m_body) Physics_DrawBody(w, r->m_body);
}
