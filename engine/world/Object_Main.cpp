#include "world/Object_Main.h"

#include <cstring>
#include <new>

#include "runtime/Instance.h"
#include "runtime/Object_Base.h"
#include "runtime/MemoryManager.h"

CHash<CObject>* g_ObjectHash = nullptr;

namespace {
void Append(CObjectInstanceList& list, CInstance* instance)
{
    auto* node = static_cast<CInstanceNode*>(LX_ALLOC(sizeof(CInstanceNode)));
    node->instance = instance;
    node->next = nullptr;
    if (list.last) list.last->next = node;
    else list.first = node;
    list.last = node;
    ++list.count;
}

void Unlink(CObjectInstanceList& list, CInstance* instance)
{
    CInstanceNode* prev = nullptr;
    for (CInstanceNode* n = list.first; n; prev = n, n = n->next) {
        if (n->instance != instance) continue;
        if (prev) prev->next = n->next;
        else list.first = n->next;
        if (list.last == n) list.last = prev;
        --list.count;
        LX_FREE(n);
        return;
    }
}

void FreeList(CObjectInstanceList& list)
{
    while (CInstanceNode* n = list.first) {
        list.first = n->next;
        LX_FREE(n);
    }
    list.last = nullptr;
    list.count = 0;
}
}  // namespace

void* CObject::operator new(size_t size) { return LX_ALLOC(size); }
void CObject::operator delete(void* p) { LX_FREE(p); }

CObject::~CObject()
{
    FreeList(m_instances);
    FreeList(m_instancesRecursive);
    if (m_pName) LX_FREE(m_pName);
}

// LX_PENDING: object types are not read from the game data yet; the lists
// below are what instances need of them.
void CObject::AddInstance(CInstance* instance)
{
    Append(m_instances, instance);
    for (CObject* o = this; o; o = o->m_pParent) Append(o->m_instancesRecursive, instance);
}

// LX_PENDING: object types, not built yet.
void CObject::RemoveInstance(CInstance* instance)
{
    Unlink(m_instances, instance);
    for (CObject* o = this; o; o = o->m_pParent) Unlink(o->m_instancesRecursive, instance);
}

CObject* Object_FindByIndex(int32_t objectIndex)
{
    return g_ObjectHash ? g_ObjectHash->Find(objectIndex) : nullptr;
}

// LX_PENDING: stands in for the object reader until object types are built.
CObject* Object_Add(int32_t objectIndex, const char* name, int32_t parentIndex)
{
    if (!g_ObjectHash) {
        void* memory = LX_ALLOC(sizeof(CHash<CObject>));
        g_ObjectHash = new (memory) CHash<CObject>(512);
    }
    auto* o = new CObject;
    o->m_index = objectIndex;
    if (name) {
        const size_t n = strlen(name);
        o->m_pName = static_cast<char*>(LX_ALLOC(n + 1));
        memcpy(o->m_pName, name, n + 1);
    }
    o->m_pParent = parentIndex >= 0 ? Object_FindByIndex(parentIndex) : nullptr;
    g_ObjectHash->Insert(objectIndex, o);
    return o;
}

// LX_PENDING: object types, not built yet.
void Object_FreeAll()
{
    if (!g_ObjectHash) return;
    g_ObjectHash->Clear(CHASH_DELETE);
    g_ObjectHash->~CHash<CObject>();
    LX_FREE(g_ObjectHash);
    g_ObjectHash = nullptr;
}

// LX_PENDING: event code holders, not built yet.
void EventCode_FreeAll()
{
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
    for (int depth = 0; o && depth < 1024; o = o->m_pParent, ++depth)
        if (o->m_index == ancestorIndex) return true;
    return false;
}
