#include "physics/Physics_Object.h"

#include <cmath>
#include <cstdio>

#include "physics/Physics_Fixture.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_World.h"
#include "runtime/Error_Report.h"

CPhysicsObject::CPhysicsObject(b2Body* body, float offsetX, float offsetY, int32_t category)
    : m_body(body), m_offsetX(offsetX), m_offsetY(offsetY), m_category(category)
{
    m_previousX = body->GetPosition().x;
    m_previousY = body->GetPosition().y;
}

int32_t CPhysicsObject::AddFixture(b2Fixture* fixture)
{
    const int32_t id = m_nextFixtureId++;
    bool onBody = fixture == nullptr;
    for (b2Fixture* f = m_body->GetFixtureList(); f && !onBody; f = f->GetNext()) onBody = f == fixture;
    if (onBody) m_fixtures[id] = fixture;
    return id;
}

b2Fixture* CPhysicsObject::FindFixture(int32_t id) const
{
    auto it = m_fixtures.find(id);
    return it == m_fixtures.end() ? nullptr : it->second;
}

void CPhysicsObject::Destroy()
{
    if (m_body) {
        // The joints leave the registry first: Box2D would destroy them with
        // the body and leave their entries dangling.
        for (b2JointEdge* e = m_body->GetJointList(); e;) {
            CPhysicsJoint* joint = PhysicsJoint_FindByB2Joint(e->joint);
            if (!joint) {
                e = e->next;
                continue;
            }
            PhysicsJoint_Delete(joint->m_world, joint->m_id);
            e = m_body->GetJointList();
        }
        b2World* world = m_body->GetWorld();
        Physics_ForgetBodyFixtures(m_body);
        world->DestroyBody(m_body);
        m_body = nullptr;
    }
    m_fixtures.clear();
}

namespace {
void Wake(b2Body* body) { body->SetAwake(true); }
}  // namespace

void CPhysicsObject::SetPosition(float x, float y)
{
    m_body->SetTransform(b2Vec2(x, y), m_body->GetAngle());
    Wake(m_body);
}

void CPhysicsObject::SetRotation(float degrees)
{
    m_body->SetTransform(m_body->GetPosition(), degrees * kPhysicsPi / 180.0f);
    Wake(m_body);
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond)
{
    if (m_body->GetType() != b2_staticBody) m_body->SetAngularVelocity(degreesPerSecond * kPhysicsPi / 180.0f);
    Wake(m_body);
}

void CPhysicsObject::SetLinearVelocity(float x, float y)
{
    const bool moving = x != 0 || y != 0;
    if (moving && m_body->GetType() == b2_staticBody) m_body->SetType(b2_kinematicBody);
    if (m_body->GetType() != b2_staticBody) m_body->SetLinearVelocity(b2Vec2(x, y));
    Wake(m_body);
}

CPhysicsObject* Physics_Record(CInstance* instance)
{
    CPhysicsObject** slot = Physics_Host().recordSlot(instance);
    return slot ? *slot : nullptr;
}

void Physics_DestroyRecord(CInstance* instance)
{
    CPhysicsObject** slot = Physics_Host().recordSlot(instance);
    if (!slot || !*slot) return;
    CPhysicsObject* record = *slot;
    *slot = nullptr;
    record->Destroy();
    delete record;
}

// ---------------------------------------------------------------- bodies

int32_t CPhysicsWorld::CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY)
{
    const PhysicsHostHooks& host = Physics_Host();
    if (!fixture->FinishShape(instance)) return -1;
    if (!fixture->m_def.shape) {
        char text[512];
        snprintf(text, sizeof text, "No fixture shape data present for %s\n",
                 host.objectName(host.objectIndex(instance)));
        Error_Show(text, true);
        return -1;
    }
    const int32_t category = CategoryForObject(host.objectIndex(instance));
    b2FixtureDef def = fixture->m_def;
    def.filter.categoryBits = 0;
    def.filter.maskBits = 0;
    const PhysicsCategory* c = category >= 0 ? &Category(category) : nullptr;
    const b2BodyType type = def.density > 0          ? b2_dynamicBody
                            : fixture->m_kinematic ? b2_kinematicBody
                                                   : b2_staticBody;
    // Our filter data takes the full 32 bits; Box2D's own stays unused.
    b2FixtureDef box = def;
    CPhysicsObject* record = Physics_Record(instance);
    if (record) {
        if (!record->m_body->GetFixtureList()) record->m_body->SetType(type);
        b2Fixture* made = Physics_CreateFixture(record->m_body, box, fixture->TwinShape());
        PhysicsFixtureData* data = Physics_FixtureData(made);
        data->category = c ? c->bit : 0;
        data->mask = c ? c->mask : 0;
        if (data->twin) *Physics_FixtureData(data->twin) = {data->category, data->mask, data->group, nullptr};
        const int32_t id = record->AddFixture(made);
        RefreshFilters();
        return id;
    }
    float x, y, imageAngle;
    host.transform(instance, &x, &y, &imageAngle);
    b2BodyDef bd;
    bd.type = type;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(instance);
    bd.linearDamping = fixture->m_linearDamping;
    bd.angularDamping = fixture->m_angularDamping;
    bd.awake = fixture->m_awake;
    const float a = -imageAngle * kPhysicsPi / 180.0f;
    bd.angle = a;
    float rx = 0, ry = 0;
    if (offsetX != 0 || offsetY != 0) {
        rx = offsetX * cosf(a) - offsetY * sinf(a);
        ry = offsetX * sinf(a) + offsetY * cosf(a);
    }
    bd.position.Set((x - rx) * m_scale, (y - ry) * m_scale);
    b2Body* body = Box2D()->CreateBody(&bd);
    b2Fixture* made = Physics_CreateFixture(body, box, fixture->TwinShape());
    PhysicsFixtureData* data = Physics_FixtureData(made);
    data->category = c ? c->bit : 0;
    data->mask = c ? c->mask : 0;
    if (data->twin) *Physics_FixtureData(data->twin) = {data->category, data->mask, data->group, nullptr};
    record = new CPhysicsObject(body, offsetX, offsetY, category);
    if (CPhysicsObject** slot = host.recordSlot(instance)) *slot = record;
    const int32_t id = record->AddFixture(made);
    RefreshFilters();
    return id;
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* record)
{
    if (!record->m_body) return;
    Physics_ForgetBodyFixtures(record->m_body);
    Box2D()->DestroyBody(record->m_body);
    record->m_body = nullptr;
}
