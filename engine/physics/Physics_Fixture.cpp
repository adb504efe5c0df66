#include "physics/Physics_Fixture.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "physics/Physics_World.h"
#include "runtime/Error_Report.h"
#include "runtime/Script_Error.h"

namespace {
struct FixtureRegistry {
    std::map<int32_t, CPhysicsFixture*> byId;
    int32_t counter = 0;
};
FixtureRegistry s_registry;

// Box2D's skin radius for polygons, edges and chains.
constexpr float kSkin = 0.01f;
}  // namespace

CPhysicsFixture::CPhysicsFixture(int32_t id) : m_id(id)
{
    m_def.friction = 0.2f;
    m_def.restitution = 0;
    m_def.density = 0;
    m_def.isSensor = false;
    m_def.filter.categoryBits = 1;
    m_def.filter.maskBits = 0xFFFF;
    m_def.filter.groupIndex = 0;
}

CPhysicsFixture::~CPhysicsFixture() { ClearShape(); }

void CPhysicsFixture::ClearShape()
{
    delete m_def.shape;
    m_def.shape = nullptr;
    delete m_twin;
    m_twin = nullptr;
    free(m_points);
    m_points = nullptr;
    m_pointCount = m_pointCapacity = 0;
}

void CPhysicsFixture::SetCircleShape(float radius)
{
    ClearShape();
    auto* s = new b2CircleShape;
    s->m_p.SetZero();
    s->m_radius = radius;
    m_def.shape = s;
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight)
{
    ClearShape();
    auto* s = new b2PolygonShape;
    if (halfWidth > 0 && halfHeight > 0) {
        s->SetAsBox(halfWidth, halfHeight);
    } else {
        // A box without extent has no area; Box2D's checks would abort on it.
        Physics_ReportAssert(false, L"box: no area");
        s->SetAsBox(0.5f, 0.5f);
    }
    m_def.shape = s;
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2)
{
    ClearShape();
    auto* s = new b2EdgeShape;
    s->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
    m_def.shape = s;
    m_points = static_cast<PhysicsPoint2*>(malloc(sizeof(PhysicsPoint2) * 2));
    m_points[0] = {x1, y1};
    m_points[1] = {x2, y2};
    m_pointCount = m_pointCapacity = 2;
}

void CPhysicsFixture::SetPolygonShape()
{
    ClearShape();
    m_def.shape = new b2PolygonShape;
    m_points = static_cast<PhysicsPoint2*>(malloc(sizeof(PhysicsPoint2) * 8));
    m_pointCapacity = 8;
}

void CPhysicsFixture::SetChainShape(bool loop)
{
    ClearShape();
    m_chainLoop = loop;
    m_def.shape = new b2ChainShape;
    m_points = static_cast<PhysicsPoint2*>(malloc(sizeof(PhysicsPoint2) * 8));
    m_pointCapacity = 8;
}

bool CPhysicsFixture::AddPoint(float x, float y)
{
    if (!m_def.shape || !m_points) return false;
    if (m_def.shape->GetType() == b2Shape::e_polygon) {
        if (m_pointCount >= 8) return false;
        m_points[m_pointCount++] = {x, y};
        return CheckConvex();
    }
    if (m_def.shape->GetType() != b2Shape::e_chain) return false;
    if (m_pointCount == m_pointCapacity) {
        m_pointCapacity = m_pointCount * 3 / 2;
        m_points = static_cast<PhysicsPoint2*>(realloc(m_points, sizeof(PhysicsPoint2) * size_t(m_pointCapacity)));
    }
    m_points[m_pointCount++] = {x, y};
    return true;
}

bool CPhysicsFixture::CheckConvex() const
{
    const int32_t n = m_pointCount;
    if (n <= 2) return true;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t k = (i + 1) % n;
        const PhysicsPoint2 &pi = m_points[i], &pk = m_points[k];
        for (int32_t j = 0; j < n; ++j) {
            if (j == i || j == k) continue;
            const PhysicsPoint2& pj = m_points[j];
            const float cross = (pj.y - pi.y) * (pk.x - pi.x) - (pj.x - pi.x) * (pk.y - pi.y);
            if (cross <= -0.00001f) {
                Script_Error("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
                return false;
            }
        }
    }
    return true;
}

bool CPhysicsFixture::FinishShape(CInstance* instance)
{
    if (!m_points || !m_def.shape) return true;
    const PhysicsHostHooks& host = Physics_Host();
    if (m_def.shape->GetType() == b2Shape::e_polygon) {
        if (m_pointCount <= 2) {
            char text[512];
            snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s",
                     host.objectName(host.objectIndex(instance)));
            Error_ReportRuntime(text, true);
            return false;
        }
        b2Vec2 v[8];
        for (int32_t i = 0; i < m_pointCount; ++i) v[i].Set(m_points[i].x, m_points[i].y);
        Physics_SetPolygon(static_cast<b2PolygonShape*>(const_cast<b2Shape*>(m_def.shape)), v, m_pointCount);
        return true;
    }
    if (m_def.shape->GetType() != b2Shape::e_chain) return true;
    // A chain is rebuilt at every bind from its current points; Box2D's
    // chains are one-sided, so a reversed twin makes it two-sided.
    delete m_def.shape;
    m_def.shape = new b2ChainShape;
    delete m_twin;
    m_twin = nullptr;
    b2Vec2* v = static_cast<b2Vec2*>(malloc(sizeof(b2Vec2) * size_t(m_pointCount > 0 ? m_pointCount : 1)));
    int32_t n = 0;
    const bool usable = Physics_ChainPoints(m_points, m_pointCount, m_chainLoop, v, &n);
    if (!usable) {
        Physics_ReportAssert(false, L"chain: too few or too close points");
        free(v);
        return false;  // nothing is made: Box2D aborts on such a chain
    }
    auto* chain = static_cast<b2ChainShape*>(const_cast<b2Shape*>(m_def.shape));
    auto* twin = new b2ChainShape;
    b2Vec2* r = static_cast<b2Vec2*>(malloc(sizeof(b2Vec2) * size_t(n)));
    for (int32_t i = 0; i < n; ++i) r[i] = v[n - 1 - i];
    if (m_chainLoop) {
        chain->CreateLoop(v, n);
        twin->CreateLoop(r, n);
    } else {
        // Ghost vertices continue the end edges straight on.
        chain->CreateChain(v, n, v[0] + (v[0] - v[1]), v[n - 1] + (v[n - 1] - v[n - 2]));
        twin->CreateChain(r, n, r[0] + (r[0] - r[1]), r[n - 1] + (r[n - 1] - r[n - 2]));
    }
    m_twin = twin;
    free(v);
    free(r);
    return true;
}

// ---------------------------------------------------------------- guards

bool Physics_PolygonAcceptable(const b2Vec2* points, int32_t count)
{
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    // Box2D welds points closer than half the linear slop, then needs a hull
    // of at least 3 points with area.
    b2Vec2 ps[b2_maxPolygonVertices];
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        bool unique = true;
        for (int32_t j = 0; j < n && unique; ++j)
            unique = b2DistanceSquared(points[i], ps[j]) >= (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
        if (unique) ps[n++] = points[i];
    }
    if (n < 3) return false;
    // Collinear points leave Box2D a hull of fewer than 3 points.
    float maxArea = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            for (int32_t k = j + 1; k < n; ++k) {
                const float a = b2Abs(b2Cross(ps[j] - ps[i], ps[k] - ps[i]));
                if (a > maxArea) maxArea = a;
            }
    return maxArea > b2_epsilon * 4;
}

void Physics_SetPolygon(b2PolygonShape* shape, const b2Vec2* points, int32_t count)
{
    if (Physics_PolygonAcceptable(points, count)) {
        shape->Set(points, count);
        return;
    }
    Physics_ReportAssert(false, L"polygon: degenerate hull");
    shape->SetAsBox(0.5f, 0.5f);
}

bool Physics_ChainPoints(const PhysicsPoint2* points, int32_t count, bool loop, b2Vec2* out, int32_t* outCount)
{
    int32_t n = 0;
    const float minSq = b2_linearSlop * b2_linearSlop;
    for (int32_t i = 0; i < count; ++i) {
        const b2Vec2 p(points[i].x, points[i].y);
        if (n > 0 && b2DistanceSquared(p, out[n - 1]) <= minSq) continue;
        out[n++] = p;
    }
    if (loop) {
        while (n > 1 && b2DistanceSquared(out[n - 1], out[0]) <= minSq) --n;
    }
    *outCount = n;
    return n >= (loop ? 3 : 2);
}

// ---------------------------------------------------------------- the registry

CPhysicsFixture* PhysicsFixture_Create()
{
    const int32_t id = ++s_registry.counter;
    auto* f = new CPhysicsFixture(id);
    s_registry.byId[id] = f;
    return f;
}

CPhysicsFixture* PhysicsFixture_Find(int32_t id)
{
    auto it = s_registry.byId.find(id);
    return it == s_registry.byId.end() ? nullptr : it->second;
}

bool PhysicsFixture_Delete(int32_t id)
{
    auto it = s_registry.byId.find(id);
    if (it == s_registry.byId.end()) return false;
    delete it->second;
    s_registry.byId.erase(it);
    return true;
}

void PhysicsFixture_DeleteAll()
{
    for (auto& e : s_registry.byId) delete e.second;
    s_registry.byId.clear();
}
