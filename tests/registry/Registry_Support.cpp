#include "Registry_Support.h"

#include <algorithm>
#include <cstring>

#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Script_Error.h"
#include "runtime/Value_Convert.h"

namespace registry_test {

RValue* FakeObject::Slot(int32_t n)
{
    auto it = slots.find(n);
    if (it == slots.end()) {
        RValue v;
        RValue_InitUnset(&v);
        it = slots.emplace(n, v).first;
    }
    return &it->second;
}

FakeObject::~FakeObject()
{
    for (auto& [n, v] : slots) RValue_Free(&v);
}

namespace {
FakeWorld* s_world = nullptr;

void Visit(const std::vector<FakeInstance*>& list, InstanceVisitor visit, void* context)
{
    for (FakeInstance* f : list)
        if (!visit(AsInstance(f), context)) return;
}

InstanceSeam MakeSeam()
{
    InstanceSeam s{};
    s.slotCount = [](TRObjectBase* o) { return reinterpret_cast<FakeObject*>(o)->slotCount; };
    s.slot = [](TRObjectBase* o, int32_t n) { return reinterpret_cast<FakeObject*>(o)->Slot(n); };
    s.allocateLocals = [](int32_t n) {
        auto o = std::make_unique<FakeObject>();
        o->slotCount = n;
        o->className = "Locals";
        FakeObject* p = o.get();
        s_world->madeObjects.push_back(std::move(o));
        return AsObject(p);
    };
    s.newMethod = [](RValue* v, void* routine) {
        ++s_world->methodsMade;
        RValue_InitPtr(v, routine);
    };
    s.globalScope = []() { return AsObject(s_world->globalScope); };
    s.scopeLink = [](TRObjectBase* o) { return AsObject(reinterpret_cast<FakeObject*>(o)->scopeLink); };
    s.findById = [](int32_t id) -> CInstance* {
        for (auto& f : s_world->instances)
            if (f->id == id) return AsInstance(f.get());
        return nullptr;
    };
    s.flags = [](CInstance* i) { return AsFake(i)->flags; };
    s.objectIndex = [](CInstance* i) { return AsFake(i)->object; };
    s.forEachInRoom = [](InstanceVisitor visit, void* context) {
        for (auto& f : s_world->instances)
            if (!visit(AsInstance(f.get()), context)) return;
    };
    s.forEachChangedObject = [](InstanceVisitor visit, void* context) { Visit(s_world->changedObject, visit, context); };
    s.forEachActivated = [](InstanceVisitor visit, void* context) { Visit(s_world->activated, visit, context); };
    s.objectExists = [](int32_t o) { return s_world->objectNames.count(o) != 0; };
    s.objectName = [](int32_t o) -> const char* {
        auto it = s_world->objectNames.find(o);
        return it == s_world->objectNames.end() ? nullptr : it->second.c_str();
    };
    s.forEachOfObject = [](int32_t o, InstanceVisitor visit, void* context) {
        for (auto& f : s_world->instances)  // creation order stands for "oldest first"
            if (s_world->IsA(f->object, o) && !visit(AsInstance(f.get()), context)) return;
    };
    s.objectIsA = [](int32_t o, int32_t a) { return s_world->IsA(o, a); };
    return s;
}
}  // namespace

FakeWorld::FakeWorld()
{
    s_world = this;
    InstanceSeam seam = MakeSeam();
    InstanceSeam_Install(&seam);
}

FakeWorld::~FakeWorld()
{
    InstanceSeam_Install(nullptr);
    s_world = nullptr;
}

void FakeWorld::AddObject(int32_t index, const char* name, int32_t parent)
{
    objectNames[index] = name;
    if (parent >= 0) parents[index] = parent;
}

FakeInstance* FakeWorld::Add(int32_t id, int32_t object, uint32_t flags, int32_t slotCount)
{
    auto f = std::make_unique<FakeInstance>();
    f->id = id;
    f->object = object;
    f->flags = flags;
    f->slotCount = slotCount;
    FakeInstance* p = f.get();
    instances.push_back(std::move(f));
    return p;
}

bool FakeWorld::IsA(int32_t object, int32_t ancestor) const
{
    for (int depth = 0; depth < 64 && object >= 0; ++depth) {
        if (object == ancestor) return true;
        auto it = parents.find(object);
        object = it == parents.end() ? -1 : it->second;
    }
    return false;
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
