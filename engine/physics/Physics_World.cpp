#include "physics/Physics_World.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "physics/Physics_Joint.h"
#include "physics/Physics_Object.h"
#include "runtime/Error_Report.h"
#include "runtime/Profiler.h"

// ---------------------------------------------------------------- the host

namespace {
CPhysicsWorld* NoWorld() { return nullptr; }
bool NoRoom() { return false; }
CPhysicsObject** NoSlot(CInstance*) { return nullptr; }
void NoTransform(CInstance*, float* x, float* y, float* angle) { *x = *y = *angle = 0; }
void NoWriteBack(CInstance*, float, float, float) {}
uint32_t NoFlags(CInstance*) { return 0; }
int32_t NoObject(CInstance*) { return -1; }
const char* NoName(int32_t) { return "<undefined>"; }
bool NoParent(int32_t, int32_t*) { return false; }
int32_t NoPairs() { return 0; }
void NoPair(int32_t, int32_t* a, int32_t* b) { *a = *b = -1; }
void NoEvent(CInstance*, CInstance*) {}
void NoTargets(CInstance*, CInstance*, int32_t, PhysicsInstanceVisitor, void*) {}
void NoActive(PhysicsInstanceVisitor, void*) {}
CInstance* NoInstance(CInstance*, CInstance*, int32_t) { return nullptr; }
bool NoPath(CInstance*) { return false; }
int32_t NoRate() { return 30; }
void NoSetWorld(CPhysicsWorld* world) { delete world; }
int32_t NoId(CInstance*) { return -4; }

const PhysicsHostHooks kDefaultHost{NoWorld,   NoRoom,   NoSlot,  NoTransform, NoWriteBack, NoFlags,
                                    NoObject,  NoName,   NoParent, NoPairs,    NoPair,      NoEvent,
                                    NoTargets, NoActive, NoInstance, NoPath,   NoRate,      NoSetWorld,  NoId};
const PhysicsHostHooks* s_host = &kDefaultHost;

struct AssertState {
    bool enabled = false;
};
AssertState s_asserts;
}  // namespace

void Physics_SetHostHooks(const PhysicsHostHooks* hooks) { s_host = hooks ? hooks : &kDefaultHost; }
const PhysicsHostHooks& Physics_Host() { return *s_host; }
CPhysicsWorld* Physics_CurrentWorld() { return s_host->currentWorld(); }

void Physics_CreateCurrentWorld(float scale, int32_t updateSpeed)
{
    if (CPhysicsWorld* w = s_host->currentWorld()) {
        w->m_scale = scale;
        w->m_updateSpeed = updateSpeed;
        return;
    }
    s_host->setCurrentWorld(new CPhysicsWorld(scale, updateSpeed));
}

// ---------------------------------------------------------------- library checks

void Physics_EnableAsserts() { s_asserts.enabled = true; }
bool Physics_AssertsEnabled() { return s_asserts.enabled; }

void Physics_ReportAssert(bool ok, const wchar_t* text)
{
    if (ok || !s_asserts.enabled) return;
    // The context text stays empty: nothing in the engine fills it.
    char buffer[1024];
    snprintf(buffer, sizeof buffer, "%ls %s", text, "");
    Error_ReportRuntime(buffer, false);
}

// ---------------------------------------------------------------- filters

PhysicsFixtureData* Physics_FixtureData(const b2Fixture* fixture)
{
    return reinterpret_cast<PhysicsFixtureData*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool Physics_ShouldCollide(const PhysicsFixtureData& a, const PhysicsFixtureData& b)
{
    if (a.group == b.group && a.group != 0) return a.group > 0;
    return (a.mask & b.category) != 0 && (b.mask & a.category) != 0;
}

bool PhysicsContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    const PhysicsFixtureData* da = Physics_FixtureData(a);
    const PhysicsFixtureData* db = Physics_FixtureData(b);
    if (!da || !db) return false;
    return Physics_ShouldCollide(*da, *db);
}

b2Fixture* Physics_CreateFixture(b2Body* body, const b2FixtureDef& def, const b2Shape* twinShape)
{
    auto* data = new PhysicsFixtureData;
    data->category = def.filter.categoryBits;
    data->mask = def.filter.maskBits;
    data->group = def.filter.groupIndex;
    b2FixtureDef copy = def;
    copy.userData.pointer = reinterpret_cast<uintptr_t>(data);
    b2Fixture* fixture = body->CreateFixture(&copy);
    if (twinShape) {
        auto* twinData = new PhysicsFixtureData(*data);
        copy.shape = twinShape;
        copy.userData.pointer = reinterpret_cast<uintptr_t>(twinData);
        data->twin = body->CreateFixture(&copy);
    }
    return fixture;
}

void Physics_DestroyFixture(b2Body* body, b2Fixture* fixture)
{
    PhysicsFixtureData* data = Physics_FixtureData(fixture);
    if (data && data->twin) {
        delete Physics_FixtureData(data->twin);
        body->DestroyFixture(data->twin);
    }
    delete data;
    body->DestroyFixture(fixture);
}

void Physics_ForgetBodyFixtures(b2Body* body)
{
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        delete Physics_FixtureData(f);
        f->GetUserData().pointer = 0;
    }
}

// ---------------------------------------------------------------- the world

CPhysicsWorld::CPhysicsWorld(float scale, int32_t updateSpeed) : m_updateSpeed(updateSpeed), m_scale(scale)
{
    m_world = new b2World(b2Vec2(0, 10));
    CommonSetUp();
}

CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& other)
    : m_updateSpeed(other.m_updateSpeed), m_iterations(other.m_iterations), m_scale(other.m_scale)
{
    m_world = new b2World(other.m_world->GetGravity());
    CommonSetUp();
}

void CPhysicsWorld::CommonSetUp()
{
    m_paused = false;
    m_currentContact = nullptr;
    m_listener = new PhysicsContactListener(this);
    m_world->SetContactListener(m_listener);
    m_world->SetContactFilter(&m_filter);
    for (PhysicsCategory& c : m_categories) c = PhysicsCategory();
    m_particles.m_onGroupGone = [](PhysicsParticleGroup* g, void* context) {
        auto* w = static_cast<CPhysicsWorld*>(context);
        for (PhysicsParticleGroup*& slot : w->m_groupTable)
            if (slot == g) slot = nullptr;
    };
    m_particles.m_onGroupGoneContext = this;
}

int32_t CPhysicsWorld::StoreGroup(PhysicsParticleGroup* group)
{
    for (size_t i = 0; i < m_groupTable.size(); ++i)
        if (!m_groupTable[i]) {
            m_groupTable[i] = group;
            return int32_t(i);
        }
    const size_t n = m_groupTable.size();
    const size_t grown = (3 * n + 3) / 2;
    m_groupTable.resize(grown, nullptr);
    m_groupTable[n] = group;
    return int32_t(n);
}

PhysicsParticleGroup* CPhysicsWorld::Group(int32_t id) const
{
    return id >= 0 && size_t(id) < m_groupTable.size() ? m_groupTable[size_t(id)] : nullptr;
}

void CPhysicsWorld::ClearGroupSlot(int32_t id)
{
    if (id >= 0 && size_t(id) < m_groupTable.size()) m_groupTable[size_t(id)] = nullptr;
}

CPhysicsWorld::~CPhysicsWorld()
{
    // Box2D's own do-nothing listener hears the contacts that the teardown ends.
    static b2ContactListener s_quiet;
    m_world->SetContactListener(&s_quiet);
    delete m_listener;
    m_listener = nullptr;
    // Every record of a body of this world goes now, current room or not:
    // a record left behind would point at a body freed with the world.
    for (b2Body* b = m_world->GetBodyList(); b;) {
        b2Body* next = b->GetNext();
        CInstance* inst = Physics_BodyInstance(b);
        CPhysicsObject* record = inst ? Physics_Record(inst) : nullptr;
        if (record && record->m_body == b) {
            Physics_DestroyRecord(inst);
            next = m_world->GetBodyList();  // the walk starts again: joints may have taken bodies
        }
        b = next;
    }
    PhysicsJoint_DeleteAllIn(this);
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) Physics_ForgetBodyFixtures(b);
    delete m_world;
    m_world = nullptr;
    delete m_pendingShape;
    m_pendingShape = nullptr;
}

void CPhysicsWorld::SetGravity(float x, float y)
{
    m_world->SetGravity(b2Vec2(x, y));
    if (x == 0 && y == 0) return;
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
}

// ---------------------------------------------------------------- categories

int32_t CPhysicsWorld::AssignCategory(int32_t object)
{
    for (int32_t i = 0; i < 32; ++i)
        if (m_categories[i].object == object) return i;
    for (int32_t i = 0; i < 32; ++i) {
        if (m_categories[i].object != -1) continue;
        m_categories[i] = {object, 1u << i, 0};
        return i;
    }
    char text[512];
    snprintf(text, sizeof text,
             "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision "
             "overheads where possible.",
             s_host->objectName(object));
    Error_ReportRuntime(text, false);
    return -1;
}

namespace {
// The number of pairs holding the object with a partner other than -1.
int32_t PairsOf(int32_t object)
{
    int32_t n = 0;
    for (int32_t i = 0, count = s_host->pairCount(); i < count; ++i) {
        int32_t a, b;
        s_host->pair(i, &a, &b);
        if ((a == object && b != -1) || (b == object && a != -1)) ++n;
    }
    return n;
}
}  // namespace

int32_t CPhysicsWorld::CategoryForObject(int32_t object)
{
    const int32_t count = s_host->pairCount();
    int32_t partnerCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t a, b;
        s_host->pair(i, &a, &b);
        const int32_t partner = a == object ? b : b == object ? a : -2;
        if (partner >= 0 || partner == -1) partnerCount += partner != -1 ? 1 : 0;
    }
    if (partnerCount == 0) return -1;
    int32_t base = object;
    for (int32_t parent; s_host->objectParent(base, &parent) && parent >= 0 && PairsOf(parent) == partnerCount;)
        base = parent;
    const int32_t category = AssignCategory(base);
    if (category < 0) return -1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t a, b;
        s_host->pair(i, &a, &b);
        const int32_t partner = a == object ? b : b == object ? a : -1;
        if (partner == -1) continue;
        for (PhysicsCategory& e : m_categories) {
            if (e.object != partner) continue;
            m_categories[category].mask |= e.bit;
            e.mask |= m_categories[category].bit;
        }
    }
    return category;
}

void CPhysicsWorld::RefreshFilters()
{
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = Physics_BodyInstance(b);
        CPhysicsObject* record = inst ? Physics_Record(inst) : nullptr;
        if (!record || record->m_category < 0) continue;
        const PhysicsCategory& c = m_categories[record->m_category];
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            PhysicsFixtureData* data = Physics_FixtureData(f);
            if (!data || (data->category == c.bit && data->mask == c.mask)) continue;
            data->category = c.bit;
            data->mask = c.mask;
            f->Refilter();
        }
    }
}

// ---------------------------------------------------------------- the step

namespace {
bool MovePathBody(CInstance* inst, void* context)
{
    auto* world = static_cast<CPhysicsWorld*>(context);
    CPhysicsObject* record = Physics_Record(inst);
    if (!s_host->advancePath(inst)) return true;
    if (record && record->m_body->GetType() != b2_dynamicBody) {
        float x, y, angle;
        s_host->transform(inst, &x, &y, &angle);
        record->SetPosition(x * world->m_scale, y * world->m_scale);
    }
    return true;
}
}  // namespace

void CPhysicsWorld::UpdatePaths() { s_host->forEachActive(MovePathBody, this); }

void CPhysicsWorld::Synchronise()
{
    for (b2Body* b = m_world->GetBodyList(); b;) {
        b2Body* next = b->GetNext();
        CInstance* inst = Physics_BodyInstance(b);
        CPhysicsObject* record = inst ? Physics_Record(inst) : nullptr;
        if (record && record->m_body == b) {
            if (s_host->flags(inst) & kPhysicsInstanceMarked) {
                Physics_DestroyRecord(inst);
                next = m_world->GetBodyList();  // joints of the body may have gone with others
                // Bodies already synchronised are synchronised again: their
                // previous position is still their current one.
            } else {
                record->m_previousX = b->GetPosition().x;
                record->m_previousY = b->GetPosition().y;
            }
        }
        b = next;
    }
}

void CPhysicsWorld::Update(int32_t framesPerSecond, bool pathsPresent)
{
    ProfileScope marker(kProfile_PhysicsWorldUpdate);
    if (framesPerSecond <= 0) return;
    if (pathsPresent) UpdatePaths();
    if (m_paused) return;
    Synchronise();
    if (m_updateSpeed > 0) {
        const float d = 1.0f / static_cast<float>(m_updateSpeed);
        for (float e = static_cast<float>(m_updateSpeed) / static_cast<float>(framesPerSecond); e > 0; e -= 1.0f) {
            const float dt = e > 1 ? d : e * d;
            m_world->Step(dt, m_iterations, m_iterations);
            m_particles.Step(m_world, dt);
        }
    }
    m_world->ClearForces();
    UpdateInstances();
    DispatchCollisions();
}

void CPhysicsWorld::UpdateInstances()
{
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* inst = Physics_BodyInstance(b);
        CPhysicsObject* record = inst ? Physics_Record(inst) : nullptr;
        if (!record) continue;
        const float a = b->GetAngle();
        float x = b->GetPosition().x / m_scale;
        float y = b->GetPosition().y / m_scale;
        if (record->m_offsetX != 0 || record->m_offsetY != 0) {
            const float c = cosf(a), s = sinf(a);
            x += record->m_offsetX * c - record->m_offsetY * s;
            y += record->m_offsetX * s + record->m_offsetY * c;
        }
        s_host->writeBack(inst, x, y, a * -180.0f / kPhysicsPi);
    }
}
