#pragma once
// An instance's part in the physics world: one Box2D body of the current
// room's world with the fixtures bound to it, numbered per record from 0.
#include <box2d/box2d.h>

#include <cstdint>
#include <map>

class CInstance;

class CPhysicsObject {
public:
    CPhysicsObject(b2Body* body, float offsetX, float offsetY, int32_t category);
    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;

    int32_t AddFixture(b2Fixture* fixture);
    b2Fixture* FindFixture(int32_t id) const;
    void RemoveFixture(int32_t id) { m_fixtures.erase(id); }
    // Its joints leave the registry, its body the world; the map is emptied.
    void Destroy();

    // Each of these wakes the body.
    void SetPosition(float x, float y);
    void SetRotation(float degrees);
    void SetAngularVelocity(float degreesPerSecond);
    void SetLinearVelocity(float x, float y);

    b2Body* m_body;
    float m_offsetX, m_offsetY;
    float m_previousX = 0, m_previousY = 0;
    int32_t m_category;
    int32_t m_nextFixtureId = 0;

private:
    std::map<int32_t, b2Fixture*> m_fixtures;
};

// The instance's record, or null.
CPhysicsObject* Physics_Record(CInstance* instance);
// Destroys, frees and unlinks the instance's record (instance destructor,
// world teardown, destruction before a step).
void Physics_DestroyRecord(CInstance* instance);
