#pragma once
// Fixture definitions: a shape with its material, filter group, sensor flag,
// dampings and the kinematic and awake flags, kept in a global registry under
// ids from 1 that are never reused. Binding copies a definition into Box2D,
// so deleting one never touches bodies already made.
#include <box2d/box2d.h>

#include <cstdint>

class CInstance;

struct PhysicsPoint2 {
    float x, y;
};

class CPhysicsFixture {
public:
    explicit CPhysicsFixture(int32_t id);
    ~CPhysicsFixture();
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    void SetCircleShape(float radius);
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetPolygonShape();
    void SetChainShape(bool loop);
    // True when the point was taken and a polygon is still convex.
    bool AddPoint(float x, float y);
    bool CheckConvex() const;
    // Turns the collected points into the shape at a bind; false when the
    // definition cannot be bound (the failure has been reported).
    bool FinishShape(CInstance* instance);
    // The reversed chain bound beside the shape (Box2D's chains are one-sided).
    const b2Shape* TwinShape() const { return m_twin; }

    float m_linearDamping = 0;
    float m_angularDamping = 0;
    bool m_awake = true;
    int32_t m_pointCount = 0;
    int32_t m_pointCapacity = 0;
    PhysicsPoint2* m_points = nullptr;
    bool m_kinematic = false;
    bool m_chainLoop = false;
    int32_t m_id = 0;
    b2FixtureDef m_def;

private:
    void ClearShape();
    b2Shape* m_twin = nullptr;
};

CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(int32_t id);
bool PhysicsFixture_Delete(int32_t id);
// Process exit: every definition goes; the counter stays.
void PhysicsFixture_DeleteAll();

// A convex hull Box2D accepts from these points (at least 3 usable points,
// not all on a line); false when it would refuse them.
bool Physics_PolygonAcceptable(const b2Vec2* points, int32_t count);
// Sets the polygon, or Box2D's 1 x 1 m box when the hull is degenerate.
void Physics_SetPolygon(b2PolygonShape* shape, const b2Vec2* points, int32_t count);
// The usable points of a chain (neighbours farther apart than Box2D's
// linear slop); false when fewer than 2 (3 for a loop) remain.
bool Physics_ChainPoints(const PhysicsPoint2* points, int32_t count, bool loop, b2Vec2* out, int32_t* outCount);
