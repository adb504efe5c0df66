#pragma once
// What the compiled-code glue and the variable accessors need of script
// objects, instances and object types.
//
// LX_PENDING: the script object base, the instances and the object types are
// not built yet. Until they are, each call below forwards to the routine a
// test program installs with InstanceSeam_Install; with none installed no
// instance exists and no object has slots. The real modules replace these
// bodies with direct calls and the seam goes away.
#include <cstdint>

struct RValue;
class CInstance;
class TRObjectBase;

// Instance flag bits the glue tests.
constexpr uint32_t kInstanceFlagMarked = 0x1;       // marked for destruction
constexpr uint32_t kInstanceFlagDeactivated = 0x2;  // deactivated

// Visits one instance of a walk; false stops the walk.
typedef bool (*InstanceVisitor)(CInstance* instance, void* context);

struct InstanceSeam {
    // Script object base.
    int32_t (*slotCount)(TRObjectBase* object);
    RValue* (*slot)(TRObjectBase* object, int32_t slot);  // created unset when missing
    TRObjectBase* (*allocateLocals)(int32_t slotCount);   // class "Locals", unset slots, no slot array
    void (*newMethod)(RValue* value, void* routine);      // method object calling the routine (may be null)
    TRObjectBase* (*globalScope)();                       // the scope chain's first object
    TRObjectBase* (*scopeLink)(TRObjectBase* object);
    // Instances.
    CInstance* (*findById)(int32_t id);
    uint32_t (*flags)(CInstance* instance);
    int32_t (*objectIndex)(CInstance* instance);
    void (*forEachInRoom)(InstanceVisitor visit, void* context);          // the room's instance list
    void (*forEachChangedObject)(InstanceVisitor visit, void* context);   // object changed this step
    void (*forEachActivated)(InstanceVisitor visit, void* context);       // activated this step
    // Object types.
    bool (*objectExists)(int32_t objectIndex);
    const char* (*objectName)(int32_t objectIndex);
    void (*forEachOfObject)(int32_t objectIndex, InstanceVisitor visit, void* context);  // descendants list
    bool (*objectIsA)(int32_t objectIndex, int32_t ancestorIndex);  // the same object or a descendant
};

// Installs the routines (copied); null removes them.
void InstanceSeam_Install(const InstanceSeam* seam);
extern InstanceSeam g_InstanceSeam;

// ---------------------------------------------------------------- object base
inline TRObjectBase* Instance_AsObject(CInstance* instance) { return reinterpret_cast<TRObjectBase*>(instance); }
int32_t ObjectBase_SlotCount(TRObjectBase* object);
RValue* ObjectBase_Slot(TRObjectBase* object, int32_t slot);
TRObjectBase* ObjectBase_AllocateLocals(int32_t slotCount);
void ObjectBase_NewMethod(RValue* value, void* routine);
TRObjectBase* ObjectBase_GlobalScope();
TRObjectBase* ObjectBase_ScopeLink(TRObjectBase* object);

// ---------------------------------------------------------------- instances
CInstance* Instance_FindById(int32_t id);
uint32_t Instance_GetFlags(CInstance* instance);
int32_t Instance_GetObjectIndex(CInstance* instance);
void Instance_ForEachInRoom(InstanceVisitor visit, void* context);
void Instance_ForEachChangedObject(InstanceVisitor visit, void* context);
void Instance_ForEachActivated(InstanceVisitor visit, void* context);

inline bool Instance_IsActive(CInstance* instance)
{
    return (Instance_GetFlags(instance) & (kInstanceFlagMarked | kInstanceFlagDeactivated)) == 0;
}
