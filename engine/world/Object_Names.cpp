#include "world/Object_Names.h"

#include "world/Object_Main.h"

const char* Object_GetName(int index)
{
    CObject* o = Object_FindByIndex(index);
    return o && o->m_pName ? o->m_pName : "<undefined>";
}
