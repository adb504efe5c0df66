#pragma once
// What the interpreter needs of the folders above the runtime: the game data
// file's code entries, debug information and string table, the instances of
// the world and the message pump. Each folder
// installs its part from its installer; a missing routine reads as "none".
#include <cstdint>

struct RValue;
class TRObjectBase;

// A CODE entry as the interpreter takes it.
struct VMCodeEntry {
    const char* name;
    uint8_t* code;          // first instruction word (inside the file image)
    int32_t size;
    int32_t localsCount;
    int32_t argumentCount;
    int32_t argumentFlags;
    int32_t codeOffset;     // where this entry starts inside a shared block
};

// From gamedata/: the code entries and the debug-information side file.
struct VMDataHooks {
    bool (*codeEntry)(int32_t index, VMCodeEntry* out) = nullptr;
    const char* (*source)(int32_t index) = nullptr;
    bool (*lineTable)(int32_t index, const uint8_t** entries, uint32_t* words) = nullptr;
};

// From world/: instances and objects.
struct VMWorldHooks {
    // target.variable of an object index, an instance id or all (-3); sets
    // *noInstance when no instance was found.
    bool (*getOnTarget)(int32_t target, int32_t id, int32_t arrayIndex, RValue* result, bool* noInstance) = nullptr;
    bool (*setOnTarget)(int32_t target, int32_t id, int32_t arrayIndex, RValue* value) = nullptr;
    const char* (*objectName)(int32_t objectIndex) = nullptr;
    // The object index of an instance (-1 for a script object).
    int32_t (*objectIndexOf)(TRObjectBase* instance) = nullptr;
    // The targets of a with-block over -3, an object index or an instance id,
    // in list order, as a memory-manager list (null and 0 when none).
    TRObjectBase** (*collectWith)(int32_t target, int32_t* count) = nullptr;
    // The instances of the current room's active list in order: calls
    // visit(id, objectIndex, context) for each.
    void (*forEachActive)(void (*visit)(int32_t id, int32_t objectIndex, void* context), void* context) = nullptr;
};

// From shell/: the string table and the message pump.
struct VMShellHooks {
    const char* (*stringText)(int32_t index) = nullptr;
    void (*pumpMessages)() = nullptr;
};

void VM_SetDataHooks(const VMDataHooks* hooks);
void VM_SetWorldHooks(const VMWorldHooks* hooks);
void VM_SetShellHooks(const VMShellHooks* hooks);
const VMDataHooks& VM_DataHooks();
const VMWorldHooks& VM_WorldHooks();
const VMShellHooks& VM_ShellHooks();
