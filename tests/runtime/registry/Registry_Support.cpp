#include "Registry_Support.h"

#include <algorithm>
#include <cstring>

#include "runtime/Error_Report.h"
#include "world/Instance_Map.h"
#include "world/Instance_Pending.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Global.h"
#include "world/Object_Main.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"

namespace registry_test {

FakeWorld::FakeWorld() { g_RunRoom = &room; }

FakeWorld::~FakeWorld()
{
    ClearInstances();
    Object_FreeAll();
    if (g_RunRoom == &room) g_RunRoom = nullptr;
    g_GlobalScope = nullptr;
}

void FakeWorld::AddObject(int32_t index, const char* name, int32_t parent) { Object_Add(index, name, parent); }

CInstance* FakeWorld::Add(int32_t id, int32_t object, uint32_t flags, int32_t slotCount)
{
    auto* inst = new CInstance(0, 0, id, object, true);
    inst->m_instFlags |= flags;
    inst->m_slotCount = slotCount;
    CInstanceList::AddByDepth(&room.m_Active, inst);
    Instance_AddToMap(inst);
    instances.push_back(inst);
    return inst;
}

void FakeWorld::AddChangedObject(CInstance* instance) { InstanceArray_Add(&g_PendingObjectChange, instance); }

void FakeWorld::AddActivated(CInstance* instance) { InstanceArray_Add(&g_PendingActivation, instance); }

void FakeWorld::ClearInstances()
{
    for (CInstance* inst : instances) {
        CInstanceList::Remove(&room.m_Active, inst);
        Instance_RemoveFromMap(inst);
        delete inst;
    }
    instances.clear();
    InstanceArray_Clear(&g_PendingObjectChange);
    InstanceArray_Clear(&g_PendingActivation);
}

// ---------------------------------------------------------------- errors

std::vector<std::string>& ErrorRecorder::Texts()
{
    static std::vector<std::string> texts;
    return texts;
}

std::vector<int>& ErrorRecorder::Exits()
{
    static std::vector<int> exits;
    return exits;
}

ErrorRecorder::ErrorRecorder(bool report)
{
    Texts().clear();
    Exits().clear();
    ScriptErrorHandler record = [](const char* text) { Texts().push_back(text); };
    ScriptError_SetHandler(report ? nullptr : record);
    ScriptError_SetExitHandler([](int code) { Exits().push_back(code); });
}

ErrorRecorder::~ErrorRecorder()
{
    ScriptError_SetHandler(nullptr);
    ScriptError_SetExitHandler(nullptr);
}

// ---------------------------------------------------------------- buffer

int MemoryBuffer::Write(int type, RValue* v)
{
    switch (type) {
    case eBuffer_S32: {
        int32_t i = RValue_GetInt32(v);
        Put(&i, 4);
        return 0;
    }
    case eBuffer_F64: {
        double d = RValue_GetReal(v);
        Put(&d, 8);
        return 0;
    }
    case eBuffer_U64: {
        int64_t l = RValue_GetInt64(v);
        Put(&l, 8);
        return 0;
    }
    default:
        return -1;
    }
}

int MemoryBuffer::Read(int type, RValue* v)
{
    RValue_InitReal(v, 0);
    const int width = type == eBuffer_S32 ? 4 : 8;
    if (pos + width > static_cast<int>(bytes.size())) {
        RValue_InitReal(v, -3);
        return -1;
    }
    if (type == eBuffer_S32) {
        int32_t i;
        memcpy(&i, &bytes[pos], 4);
        RValue_InitInt32(v, i);
    } else if (type == eBuffer_F64) {
        double d;
        memcpy(&d, &bytes[pos], 8);
        RValue_InitReal(v, d);
    } else if (type == eBuffer_U64) {
        int64_t l;
        memcpy(&l, &bytes[pos], 8);
        RValue_InitInt64(v, l);
    } else {
        return -1;
    }
    pos += width;
    return 0;
}

int MemoryBuffer::Seek(int base, int offset)
{
    const int size = static_cast<int>(bytes.size());
    if (base == eBuffer_SeekStart) pos = std::clamp(offset, 0, size);
    else if (base == eBuffer_SeekEnd) pos = size - std::clamp(offset, 0, size);
    else pos = std::clamp(pos + offset, 0, size);
    return pos;
}

int MemoryBuffer::WriteString(const char* text)
{
    const char* t = text ? text : "\x04";
    Put(t, strlen(t) + 1);
    return 0;
}

char* MemoryBuffer::ReadString()
{
    if (pos >= static_cast<int>(bytes.size())) return nullptr;
    size_t end = pos;
    while (end < bytes.size() && bytes[end]) ++end;
    const size_t len = end - pos;
    char* out = static_cast<char*>(LX_ALLOC(len + 1));
    memcpy(out, &bytes[pos], len);
    out[len] = 0;
    pos = static_cast<int>(std::min(end + 1, bytes.size()));
    return out;
}

void MemoryBuffer::Put(const void* p, size_t n)
{
    if (bytes.size() < pos + n) bytes.resize(pos + n);
    memcpy(&bytes[pos], p, n);
    pos += static_cast<int>(n);
}

}  // namespace registry_test
