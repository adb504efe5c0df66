#include "runtime/Object_Global.h"

#include "runtime/Object_Base.h"
#include "runtime/Variable_Main.h"

TRObjectBase* g_GlobalScope = nullptr;

TRObjectBase* ObjectBase_GlobalScope() { return g_GlobalScope; }

TRObjectBase* Object_CreateGlobal(int32_t slotCount)
{
    if (g_pGlobal) {
        ObjectTable_Remove(g_pGlobal);
        delete g_pGlobal;
    }
    g_pGlobal = TRObjectBase_Allocate(slotCount, VALUE_UNSET, false);
    g_pGlobal->m_generation = kGCGenerations - 1;
    g_pGlobal->m_scopeLink = nullptr;
    g_GlobalScope = g_pGlobal;
    return g_pGlobal;
}

void Object_FreeGlobal()
{
    if (g_pGlobal) {
        ObjectTable_Remove(g_pGlobal);
        delete g_pGlobal;
        g_pGlobal = nullptr;
    }
    g_GlobalScope = nullptr;
    TRObjectBase_FreeRecycled();
}
