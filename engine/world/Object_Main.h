#pragma once
// Object types: their records, the object-type map and each type's instance
// lists.
#include <cstdint>

#include "runtime/CHash.h"
#include "runtime/Instance.h"

// One node of an object type's instance list.
struct CInstanceNode {
    CInstanceNode* next;
    CInstance* instance;
};

// Instances oldest first.
struct CObjectInstanceList {
    CInstanceNode* first = nullptr;
    CInstanceNode* last = nullptr;
    int32_t count = 0;
};

// Object flag bits.
constexpr uint32_t OBJECT_TYPE_SOLID = 1;
constexpr uint32_t OBJECT_TYPE_VISIBLE = 2;
constexpr uint32_t OBJECT_TYPE_PERSISTENT = 4;

class CObject {
public:
    ~CObject();
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Adds the instance to this type's own list and to the descendants list
    // of this type and of every ancestor.
    void AddInstance(CInstance* instance);
    void RemoveInstance(CInstance* instance);

    char* m_pName = nullptr;  // owned
    int32_t m_index = -1;
    uint32_t m_flags = 0;
    int32_t m_spriteIndex = -1;
    int32_t m_depth = 0;
    int32_t m_maskIndex = -1;
    CObject* m_pParent = nullptr;
    bool m_usesPhysics = false;
    CObjectInstanceList m_instances;            // exactly this type
    CObjectInstanceList m_instancesRecursive;   // this type and its descendants
};

// Object index -> record.
extern CHash<CObject>* g_ObjectHash;

CObject* Object_FindByIndex(int32_t objectIndex);
// Makes and enters a record (the parent must already exist, -1 for none).
CObject* Object_Add(int32_t objectIndex, const char* name, int32_t parentIndex);
// Deletes every record.
void Object_FreeAll();

void EventCode_FreeAll();

// True when an object type has that index.
bool Object_Exists(int32_t objectIndex);
// Visits the object's descendants list: its own instances and those of every
// descendant object, oldest first.
void Object_ForEachInstance(int32_t objectIndex, InstanceVisitor visit, void* context);
// True when the object is the ancestor itself or one of its descendants.
bool Object_IsA(int32_t objectIndex, int32_t ancestorIndex);
