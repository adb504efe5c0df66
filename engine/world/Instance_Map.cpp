#include "world/Instance_Map.h"

#include <new>

#include "world/Instance.h"

namespace {
CHash<CInstance>* s_idMap = nullptr;
}  // namespace

CHash<CInstance>& Instance_IdMap()
{
    if (!s_idMap) {
        void* memory = LX_ALLOC(sizeof(CHash<CInstance>));
        s_idMap = new (memory) CHash<CInstance>(512);
    }
    return *s_idMap;
}

void Instance_AddToMap(CInstance* instance)
{
    if (instance) Instance_IdMap().Insert(instance->m_id, instance);
}

bool Instance_RemoveFromMap(CInstance* instance)
{
    return instance && s_idMap && s_idMap->Delete(instance->m_id);
}

CInstance* Instance_FindById(int32_t id)
{
    if (id < 0 || !s_idMap) return nullptr;
    return s_idMap->Find(id);
}

void Instance_FreeAllInMap()
{
    if (!s_idMap) return;
    s_idMap->Clear(CHASH_DELETE);
}
