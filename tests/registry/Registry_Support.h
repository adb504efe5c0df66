#pragma once
// Fakes of the registry tests: a small world of instances and object types
// behind the instance seam, a memory byte buffer, and a recorder of script
// errors and exits.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/IBuffer.h"
#include "runtime/Instance_Seam.h"
#include "runtime/RValue.h"

namespace registry_test {

// A script object: slots by number (addresses stay put), created unset.
struct FakeObject {
    int32_t slotCount = 0;
    std::map<int32_t, RValue> slots;
    std::string className;
    FakeObject* scopeLink = nullptr;
    RValue* Slot(int32_t n);
    ~FakeObject();
};

struct FakeInstance : FakeObject {
    int32_t id = 0;
    int32_t object = -1;
    uint32_t flags = 0;
};

inline CInstance* AsInstance(FakeInstance* f) { return reinterpret_cast<CInstance*>(f); }
inline FakeInstance* AsFake(CInstance* i) { return reinterpret_cast<FakeInstance*>(i); }
inline TRObjectBase* AsObject(FakeObject* f) { return reinterpret_cast<TRObjectBase*>(f); }

// The world the seam reaches while installed.
struct FakeWorld {
    std::vector<std::unique_ptr<FakeInstance>> instances;  // room list order
    std::vector<FakeInstance*> changedObject, activated;    // step lists
    std::map<int32_t, std::string> objectNames;
    std::map<int32_t, int32_t> parents;  // object -> parent
    std::vector<std::unique_ptr<FakeObject>> madeObjects;
    FakeObject* globalScope = nullptr;
    int methodsMade = 0;

    FakeWorld();   // installs itself
    ~FakeWorld();  // removes itself

    void AddObject(int32_t index, const char* name, int32_t parent = -1);
    FakeInstance* Add(int32_t id, int32_t object, uint32_t flags = 0, int32_t slotCount = 8);
    bool IsA(int32_t object, int32_t ancestor) const;
};

// Records Script_Error texts and exits instead of ending the process; with
// report = true the errors take the real report road (report and exit hook).
struct ErrorRecorder {
    static std::vector<std::string>& Texts();
    static std::vector<int>& Exits();
    explicit ErrorRecorder(bool report = false);
    ~ErrorRecorder();
};

class MemoryBuffer : public IBuffer {
public:
    std::vector<uint8_t> bytes;
    int pos = 0;
    int Write(int type, RValue* v) override;
    int Read(int type, RValue* v) override;
    int Seek(int base, int offset) override;
    int WriteString(const char* text) override;
    char* ReadString() override;

private:
    void Put(const void* p, size_t n);
};

inline RValue Real(double d) { RValue v; RValue_InitReal(&v, d); return v; }
inline RValue Str(const char* text) { RValue v; v.flags = 0; RValue_InitString(&v, text); return v; }
inline RValue Undef() { RValue v; RValue_SetUndefined(&v); return v; }

}  // namespace registry_test
