#pragma once
// Fakes of the registry tests: a small world of real instances and object
// types in a current room, a memory byte buffer, and a recorder of script
// errors and exits.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/IBuffer.h"
#include "world/Instance.h"
#include "runtime/Object_Global.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue.h"
#include "world/Room_Main.h"
#include "support/Values.h"

namespace registry_test {

// A script object of the tests' own (not in the object table): a real
// TRObjectBase whose slots are made unset on first access.
struct FakeObject : TRObjectBase {
    FakeObject() : TRObjectBase(0, VALUE_UNSET) {}
    RValue* Slot(int32_t n) { return SlotByIndex(n); }
};

// Instances are real CInstances.
using FakeInstance = CInstance;

inline CInstance* AsInstance(CInstance* f) { return f; }
inline CInstance* AsFake(CInstance* i) { return i; }
inline TRObjectBase* AsObject(TRObjectBase* f) { return f; }

// A current room with real instances and object types, made for one test:
// instances join the room list (in the order added), the instance-id map and
// their object's lists.
struct FakeWorld {
    CRoom room;
    std::vector<CInstance*> instances;  // room list order

    FakeWorld();
    ~FakeWorld();  // deletes the instances and object types

    void AddObject(int32_t index, const char* name, int32_t parent = -1);
    CInstance* Add(int32_t id, int32_t object, uint32_t flags = 0, int32_t slotCount = 8);
    // The step lists: instances whose object changed, instances activated.
    void AddChangedObject(CInstance* instance);
    void AddActivated(CInstance* instance);
    void ClearInstances();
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

using testvalue::Real;
using testvalue::Str;
using testvalue::Undef;

}  // namespace registry_test
