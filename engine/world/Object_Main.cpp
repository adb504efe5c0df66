#include "world/Object_Main.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "world/Instance.h"
#include "world/Variable_Globals.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Base.h"
#include "runtime/Timing.h"
#include "world/Instance_SetStamp.h"

CHash<CObject>* g_ObjectHash = nullptr;
int32_t g_ObjectCount = 0;
uint32_t g_ObjectSpriteMarker = 0;

// ---------------------------------------------------------------- events

namespace {
// Every event made, so that shared events are freed exactly once.
CEvent** s_events = nullptr;
int32_t s_eventCount = 0;
int32_t s_eventCapacity = 0;
}  // namespace

void* CEvent::operator new(size_t size) { return LX_ALLOC(size); }
void CEvent::operator delete(void* p) { LX_FREE(p); }

CEvent::~CEvent() { delete m_code; }

void CEvent::SetCode(int32_t codeIndex)
{
    delete m_code;
    m_code = codeIndex == -1 ? nullptr : new CCode(codeIndex, false);
}

CEvent* Event_New(int32_t owner)
{
    if (s_eventCount == s_eventCapacity) {
        const int32_t c = s_eventCapacity ? s_eventCapacity * 2 : 64;
        s_events = static_cast<CEvent**>(LX_REALLOC(s_events, sizeof(CEvent*) * static_cast<size_t>(c)));
        s_eventCapacity = c;
    }
    auto* e = new CEvent;
    e->m_owner = owner;
    s_events[s_eventCount++] = e;
    return e;
}

void EventCode_FreeAll()
{
    for (int32_t i = 0; i < s_eventCount; ++i) delete s_events[i];
    if (s_events) LX_FREE(s_events);
    s_events = nullptr;
    s_eventCount = s_eventCapacity = 0;
}

// ---------------------------------------------------------------- instance lists

namespace {
void Append(CObjectInstanceList& list, CInstance* instance)
{
    auto* node = static_cast<CInstanceNode*>(LX_ALLOC(sizeof(CInstanceNode)));
    node->instance = instance;
    node->next = nullptr;
    node->prev = list.last;
    node->list = &list;
    node->nextOfInstance = instance->m_objectNodes;
    instance->m_objectNodes = node;
    if (list.last) list.last->next = node;
    else list.first = node;
    list.last = node;
    ++list.count;
    list.changed = ++g_InstanceListChanges;
}

// Takes the node out of its instance's chain of nodes.
void LeaveChain(CInstanceNode* node)
{
    for (CInstanceNode** at = &node->instance->m_objectNodes; *at; at = &(*at)->nextOfInstance)
        if (*at == node) {
            *at = node->nextOfInstance;
            return;
        }
}

void Unlink(CObjectInstanceList& list, CInstance* instance)
{
    // The instance's newest node in the list: the one nearest its tail.
    CInstanceNode* n = instance->m_objectNodes;
    while (n && n->list != &list) n = n->nextOfInstance;
    if (!n) return;
    LeaveChain(n);
    if (n->prev) n->prev->next = n->next;
    else list.first = n->next;
    if (n->next) n->next->prev = n->prev;
    else list.last = n->prev;
    --list.count;
    list.changed = ++g_InstanceListChanges;
    LX_FREE(n);
}

void FreeList(CObjectInstanceList& list)
{
    while (CInstanceNode* n = list.first) {
        list.first = n->next;
        LeaveChain(n);
        LX_FREE(n);
    }
    list.last = nullptr;
    list.count = 0;
    list.changed = ++g_InstanceListChanges;
}

void EnsureTable()
{
    if (g_ObjectHash) return;
    void* memory = LX_ALLOC(sizeof(CHash<CObject>));
    g_ObjectHash = new (memory) CHash<CObject>(512);
}
}  // namespace

// ---------------------------------------------------------------- CObject

void* CObject::operator new(size_t size) { return LX_ALLOC(size); }
void CObject::operator delete(void* p) { LX_FREE(p); }

CObject::CObject(int32_t index) : m_children(4), m_events(8), m_index(index) { Clear(); }

CObject::~CObject()
{
    Clear();
    if (m_physicsPoints) LX_FREE(m_physicsPoints);
}

void CObject::Clear()
{
    m_spriteIndex = -1;
    m_flags = OBJECT_TYPE_RESET_FLAGS;
    m_depth = 0;
    m_parentIndex = -1;
    m_pParent = nullptr;
    m_maskIndex = -1;
    if (m_pName) LX_FREE(m_pName);
    m_pName = nullptr;
    ClearInstanceLists();
    int32_t cursor = 0;
    while (m_events.NextRemove(&cursor)) {
    }
    ObjectEvents_Touch();
}

CEvent* CObject::FindEvent(int32_t type, int32_t subType) const
{
    const int32_t p = m_events.Find(Event_Key(type, subType));
    return p < 0 ? nullptr : m_events.m_entries[p].value;
}

CEvent* CObject::FindOwnEvent(int32_t type, int32_t subType) const
{
    CEvent* e = FindEvent(type, subType);
    return e && e->m_owner == m_index ? e : nullptr;
}

bool CObject::IsDescendantOf(int32_t objectIndex) const
{
    int32_t guard = g_ObjectCount + 1;
    for (int32_t p = m_parentIndex; p >= 0 && guard-- > 0;) {
        if (p == objectIndex) return true;
        const CObject* o = Object_FindByIndex(p);
        if (!o) return false;
        p = o->m_parentIndex;
    }
    return false;
}

void CObject::AddInstance(CInstance* instance)
{
    InstanceSet_Touch();
    Append(m_instances, instance);
    m_alarmsArmed |= instance->ArmedAlarms();
    for (CObject* o = this; o; o = o->m_pParent) Append(o->m_instancesRecursive, instance);
}

void CObject::RemoveInstance(CInstance* instance)
{
    InstanceSet_Touch();
    Unlink(m_instances, instance);
    for (CObject* o = this; o; o = o->m_pParent) Unlink(o->m_instancesRecursive, instance);
}

void CObject::ForgetInstance(CInstance* instance)
{
    while (CInstanceNode* n = instance->m_objectNodes) {
        InstanceSet_Touch();
        Unlink(*n->list, instance);
    }
}

void CObject::ClearInstanceLists()
{
    InstanceSet_Touch();
    FreeList(m_instances);
    FreeList(m_instancesRecursive);
}

void CObject::SetName(const char* text)
{
    if (m_pName) LX_FREE(m_pName);
    m_pName = nullptr;
    if (!text || !*text) return;
    const size_t n = strlen(text);
    m_pName = static_cast<char*>(LX_ALLOC(n + 1));
    memcpy(m_pName, text, n + 1);
}

void CObject::SetNameOwned(char* text)
{
    if (m_pName) LX_FREE(m_pName);
    m_pName = text;
}

void CObject::InheritEvents()
{
    ObjectEvents_Touch();
    if (m_parentIndex < 0) return;
    // The load refuses parent cycles; the guard keeps a run-time change from
    // looping all the same.
    int32_t guard = g_ObjectCount + 1;
    for (CObject* a = Object_FindByIndex(m_parentIndex); a && a != this && guard-- > 0;
         a = a->m_parentIndex >= 0 ? Object_FindByIndex(a->m_parentIndex) : nullptr) {
        int32_t cursor = 0;
        while (auto* e = a->m_events.NextEntry(&cursor))
            if (m_events.Find(e->key) < 0) m_events.Insert(e->key, e->value);
    }
}

void CObject::RemoveInheritedEvents()
{
    ObjectEvents_Touch();
    for (int32_t i = 0; i < m_events.m_capacity;) {
        auto& e = m_events.m_entries[i];
        if (e.hash != 0 && e.value->m_owner != m_index) {
            m_events.RemoveAt(i);  // the next entry may have shifted into i
            continue;
        }
        ++i;
    }
}

void CObject::PropagateCollisionEvent(CEvent* event, CObject* other)
{
    int32_t cursor = 0;
    while (auto* c = other->m_children.NextEntry(&cursor)) {
        CObject* child = c->value;
        const EventKey key = Event_Key(EVENT_COLLISION, child->m_index);
        if (m_events.Find(key) >= 0) continue;
        m_events.Insert(key, event);
        PropagateCollisionEvent(event, child);
    }
}

void CObject::ResolveCollisionEvents()
{
    if (m_flags & OBJECT_TYPE_COLLISIONS_RESOLVED) return;
    ObjectEvents_Touch();
    // Marked first, so that a parent chain never comes back here.
    m_flags |= OBJECT_TYPE_COLLISIONS_RESOLVED;
    if (m_pParent && !(m_pParent->m_flags & OBJECT_TYPE_COLLISIONS_RESOLVED)) m_pParent->ResolveCollisionEvents();
    struct Pair {
        CEvent* event;
        CObject* other;
    };
    Pair* pairs = nullptr;
    int32_t count = 0, capacity = 0;
    int32_t cursor = 0;
    while (auto* e = m_events.NextEntry(&cursor)) {
        if (EventKey_Type(e->key) != EVENT_COLLISION) continue;
        CObject* other = Object_FindByIndex(EventKey_SubType(e->key));
        if (!other || other->m_children.m_count == 0) continue;
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 256;
            pairs = static_cast<Pair*>(LX_REALLOC(pairs, sizeof(Pair) * static_cast<size_t>(capacity)));
        }
        pairs[count++] = {e->value, other};
    }
    for (int32_t i = 0; i < count; ++i) PropagateCollisionEvent(pairs[i].event, pairs[i].other);
    if (pairs) LX_FREE(pairs);
    if (m_pParent) {
        cursor = 0;
        while (auto* e = m_pParent->m_events.NextEntry(&cursor)) {
            if (EventKey_Type(e->key) != EVENT_COLLISION) continue;
            if (!Object_Exists(EventKey_SubType(e->key))) continue;
            if (m_events.Find(e->key) < 0) m_events.Insert(e->key, e->value);
        }
    }
}

void CObject::MarkQueryTarget()
{
    if (m_flags & (OBJECT_TYPE_COLLISION_PAIR | OBJECT_TYPE_QUERY_TARGET)) return;
    m_flags |= OBJECT_TYPE_QUERY_TARGET;
    int32_t cursor = 0;
    while (auto* c = m_children.NextEntry(&cursor)) c->value->MarkQueryTarget();
}

// ---------------------------------------------------------------- the table

void Object_Init()
{
    Object_FreeAll();
    EnsureTable();
}

CObject* Object_FindByIndex(int32_t objectIndex)
{
    return g_ObjectHash ? g_ObjectHash->Find(objectIndex) : nullptr;
}

int32_t Object_Add()
{
    EnsureTable();
    const int32_t index = g_ObjectCount;
    auto* o = new CObject(index);
    char name[32];
    snprintf(name, sizeof name, "__newobject%d", index);
    o->SetName(name);
    g_ObjectHash->Insert(index, o);
    ++g_ObjectCount;
    return index;
}

CObject* Object_Add(int32_t objectIndex, const char* name, int32_t parentIndex)
{
    EnsureTable();
    auto* o = new CObject(objectIndex);
    o->m_flags = 0;
    o->SetName(name);
    o->m_parentIndex = parentIndex;
    o->m_pParent = parentIndex >= 0 ? Object_FindByIndex(parentIndex) : nullptr;
    if (o->m_pParent) o->m_pParent->m_children.Insert(objectIndex, o);
    g_ObjectHash->Insert(objectIndex, o);
    if (objectIndex >= g_ObjectCount) g_ObjectCount = objectIndex + 1;
    return o;
}

bool Object_Delete(int32_t objectIndex)
{
    CObject* o = Object_FindByIndex(objectIndex);
    if (!o) return false;
    // Children keep their parent index but lose the pointer to the record.
    int32_t cursor = 0;
    while (auto* c = o->m_children.NextEntry(&cursor)) c->value->m_pParent = nullptr;
    if (o->m_pParent) o->m_pParent->m_children.Remove(objectIndex);
    g_ObjectHash->Delete(objectIndex);
    delete o;
    return true;
}

void Object_FreeAll()
{
    if (g_ObjectHash) {
        g_ObjectHash->Clear(CHASH_DELETE);
        g_ObjectHash->~CHash<CObject>();
        LX_FREE(g_ObjectHash);
        g_ObjectHash = nullptr;
    }
    g_ObjectCount = 0;
    g_ObjectSpriteMarker = 0;
    EventCode_FreeAll();
}

void Object_ClearAllInstanceLists()
{
    if (!g_ObjectHash) return;
    g_ObjectHash->ForEach([](int32_t, CObject* o) {
        o->ClearInstanceLists();
        return true;
    });
}

bool Object_LinkAll(int32_t* cycleObject)
{
    if (cycleObject) *cycleObject = -1;
    if (!g_ObjectHash) return true;
    g_ObjectHash->ForEach([](int32_t index, CObject* o) {
        if (o->m_parentIndex >= 0 && o->m_parentIndex <= 99999) {
            if (CObject* p = Object_FindByIndex(o->m_parentIndex)) {
                o->m_pParent = p;
                p->m_children.Insert(index, o);
            }
        }
        return true;
    });
    // A parent chain that comes back to an object would make every walk up
    // the chain endless: the link that closes the cycle is cut and the load
    // is refused.
    bool ok = true;
    g_ObjectHash->ForEach([&ok, cycleObject](int32_t, CObject* o) {
        int32_t steps = 0;
        for (CObject* a = o->m_pParent; a; a = a->m_pParent) {
            if (a == o || ++steps > g_ObjectCount) {
                g_MainConsole->Output("Object %s (%d) is its own ancestor: parent cycle\n",
                                      o->m_pName ? o->m_pName : "<undefined>", o->m_index);
                if (ok && cycleObject) *cycleObject = o->m_index;
                ok = false;
                if (o->m_pParent) o->m_pParent->m_children.Remove(o->m_index);
                o->m_pParent = nullptr;
                o->m_parentIndex = -1;
                break;
            }
        }
        return true;
    });
    const int64_t start = Timing_NowMicroseconds();
    g_ObjectHash->ForEach([](int32_t, CObject* o) {
        o->InheritEvents();
        return true;
    });
    g_ObjectHash->ForEach([](int32_t, CObject* o) {
        o->ResolveCollisionEvents();
        return true;
    });
    g_MainConsole->Output("Collision Event time(microsecs)=%ld\n", (long)(Timing_NowMicroseconds() - start));
    return ok;
}

bool Object_Exists(int32_t objectIndex) { return Object_FindByIndex(objectIndex) != nullptr; }

void Object_ForEachInstance(int32_t objectIndex, InstanceVisitor visit, void* context)
{
    CObject* o = Object_FindByIndex(objectIndex);
    if (!o) return;
    for (CInstanceNode* n = o->m_instancesRecursive.first; n;) {
        CInstanceNode* next = n->next;
        if (!visit(n->instance, context)) return;
        n = next;
    }
}

bool Object_IsA(int32_t objectIndex, int32_t ancestorIndex)
{
    CObject* o = Object_FindByIndex(objectIndex);
    if (!o) return objectIndex == ancestorIndex;
    for (int depth = 0; o && depth <= g_ObjectCount; o = o->m_pParent, ++depth)
        if (o->m_index == ancestorIndex) return true;
    return false;
}
