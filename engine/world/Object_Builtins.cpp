#include "world/Object_Builtins.h"

#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/RValue.h"
#include "world/Event_Perform.h"
#include "world/Object_Main.h"

namespace {

bool Count(int argc, int want) { return Args_Exact(kArgsNamed, argc, want); }

CObject* ObjectArg(const RValue* args) { return Object_FindByIndex(Arg_GetInt32(args, 0)); }

// A getter: `missing` for a missing object type.
template <typename Read>
void Getter(RValue& result, int argc, const RValue* args, double missing, Read read)
{
    LX_ARGS(Count(argc, 1));
    const CObject* o = ObjectArg(args);
    Result_SetReal(result, o ? static_cast<double>(read(*o)) : missing);
}

template <uint32_t Bit>
void FlagGetter(RValue& result, int argc, const RValue* args)
{
    Getter(result, argc, args, 0, [](const CObject& o) { return (o.m_flags & Bit) != 0 ? 1 : 0; });
}

template <uint32_t Bit>
void FlagSetter(int argc, const RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CObject* o = ObjectArg(args);
    if (!o) return;
    if (Arg_GetBool(args, 1))
        o->m_flags |= Bit;
    else
        o->m_flags &= ~Bit;
}

template <int32_t CObject::*Field>
void IntSetter(int argc, const RValue* args)
{
    LX_ARGS(Count(argc, 2));
    CObject* o = ObjectArg(args);
    if (o) o->*Field = Arg_GetInt32(args, 1);
}

// The new parent's children map takes the object, the old one's lets it go:
// Collision events reach descendants through these maps.
void Relink(CObject* o, int32_t parentIndex)
{
    if (o->m_pParent) o->m_pParent->m_children.Remove(o->m_index);
    o->m_parentIndex = parentIndex;
    o->m_pParent = parentIndex >= 0 ? Object_FindByIndex(parentIndex) : nullptr;
    if (o->m_pParent) o->m_pParent->m_children.Insert(o->m_index, o);
}

}  // namespace



void F_ObjectGetSprite(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, -1, [](const CObject& o) { return o.m_spriteIndex; });
}
void F_ObjectGetMask(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, -1, [](const CObject& o) { return o.m_maskIndex; });
}
void F_ObjectGetParent(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, -1, [](const CObject& o) { return o.m_parentIndex; });
}
void F_ObjectGetDepth(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, -1, [](const CObject& o) { return o.m_depth; });
}
void F_ObjectGetPhysics(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Getter(r, argc, a, 0, [](const CObject& o) { return o.m_usesPhysics ? 1 : 0; });
}
void F_ObjectGetSolid(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    FlagGetter<OBJECT_TYPE_SOLID>(r, argc, a);
}
void F_ObjectGetVisible(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    FlagGetter<OBJECT_TYPE_VISIBLE>(r, argc, a);
}
void F_ObjectGetPersistent(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    FlagGetter<OBJECT_TYPE_PERSISTENT>(r, argc, a);
}

void F_ObjectIsAncestor(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const CObject* o = ObjectArg(args);
    Result_SetReal(result, o && o->IsDescendantOf(Arg_GetInt32(args, 1)) ? 1.0 : 0.0);
}

void F_ObjectSetSprite(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    IntSetter<&CObject::m_spriteIndex>(argc, a);
}
void F_ObjectSetMask(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    IntSetter<&CObject::m_maskIndex>(argc, a);
}
void F_ObjectSetDepth(RValue&, CInstance*, CInstance*, int argc, RValue* a) { IntSetter<&CObject::m_depth>(argc, a); }
void F_ObjectSetSolid(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    FlagSetter<OBJECT_TYPE_SOLID>(argc, a);
}
void F_ObjectSetVisible(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    FlagSetter<OBJECT_TYPE_VISIBLE>(argc, a);
}
void F_ObjectSetPersistent(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    FlagSetter<OBJECT_TYPE_PERSISTENT>(argc, a);
}
void F_ObjectSetCollisions(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    FlagSetter<OBJECT_TYPE_COLLISIONS>(argc, a);
}

void F_ObjectSetParent(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 2));
    const int32_t index = Arg_GetInt32(args, 0);
    const int32_t parent = Arg_GetInt32(args, 1);
    if (index == parent) return;
    CObject* o = Object_FindByIndex(index);
    if (!o) return;
    o->RemoveInheritedEvents();
    if (parent < 0) {
        Relink(o, -1);
        o->InheritEvents();
        return;
    }
    CObject* p = Object_FindByIndex(parent);
    if (!p) {
        Error_ReportRuntime("Setting a non-existing parent.", false);
        o->InheritEvents();
        return;
    }
    if (p->IsDescendantOf(index)) {
        Error_ReportRuntime("Creating a cycle in the parent relation.", false);
        o->InheritEvents();
        return;
    }
    Relink(o, parent);
    ObjectLists_Build();
    o->InheritEvents();
}

void F_ObjectAdd(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Count(argc, 0));
    Result_SetReal(result, Object_Add());
}

void F_ObjectDelete(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 1));
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Object_Exists(index)) {
        Error_ReportRuntime("Trying to delete non-existing object.", false);
        Result_SetReal(result, 0);
        return;
    }
    Object_Delete(index);
    Result_SetReal(result, 1);
}

void F_ObjectEventClear(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Count(argc, 3));
    CObject* o = ObjectArg(args);
    if (!o) return;
    CEvent* e = o->FindOwnEvent(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
    if (!e) return;
    e->Clear();
    ObjectLists_Build();
}

void F_ObjectEventAdd(RValue&, CInstance*, CInstance*, int, RValue*)
{
    g_DebugConsole->Output("object_event_add :: deprecated function\n");
}
