#include "net/Debug_Watch.h"

#include <cstring>
#include <string>
#include <vector>

#include "net/Debug_Values.h"
#include "net/Debug_Wire.h"
#include "runtime/Code_Unit.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Variable_Names.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Debug.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Hooks.h"
#include "world/Instance.h"

namespace {
constexpr uint32_t kPushStringTableEntry = 0xC0070000u;
constexpr uint32_t kIdMask = 0x0FFFFFFFu;

// A code blob read from a request and linked; `refused` when a patch would
// fall outside the code (it is then not run).
struct LinkedWatch {
    std::string name;
    std::vector<uint8_t> code;
    std::vector<std::string> strings;
    bool refused = false;
};

// The word at `at` when all four bytes lie inside the code.
bool PatchWord(LinkedWatch* w, int64_t at, uint32_t keepMask, uint32_t value)
{
    if (at < 0 || at + 4 > int64_t(w->code.size())) {
        w->refused = true;
        return false;
    }
    uint32_t word;
    std::memcpy(&word, &w->code[size_t(at)], 4);
    word = (word & keepMask) | (value & ~keepMask);
    std::memcpy(&w->code[size_t(at)], &word, 4);
    return true;
}

bool ReadVariables(CDebugRequest* r, LinkedWatch* w)
{
    uint32_t groups = 0;
    if (!r->ReadU32(&groups)) return false;
    for (uint32_t g = 0; g < groups && !r->Failed(); ++g) {
        std::string name;
        uint32_t m = 0;
        if (!r->ReadString(&name) || !r->ReadU32(&m)) return false;
        std::vector<std::pair<uint32_t, uint32_t>> uses;
        for (uint32_t k = 0; k < m; ++k) {
            uint32_t scope = 0, offset = 0;
            if (!r->ReadU32(&scope) || !r->ReadU32(&offset)) return false;
            uses.emplace_back(scope, offset);
        }
        for (const auto& [scope, offset] : uses)
            PatchWord(w, int64_t(offset) + 4, ~kIdMask, uint32_t(Variable_FindId(name.c_str(), int32_t(scope))));
    }
    return !r->Failed();
}

bool ReadFunctions(CDebugRequest* r, LinkedWatch* w)
{
    uint32_t groups = 0;
    if (!r->ReadU32(&groups)) return false;
    for (uint32_t g = 0; g < groups && !r->Failed(); ++g) {
        std::string name;
        uint32_t m = 0;
        if (!r->ReadString(&name) || !r->ReadU32(&m)) return false;
        int32_t id = -1;
        if (!Function_Find(name.c_str(), &id)) id = -1;
        for (uint32_t k = 0; k < m; ++k) {
            uint32_t offset = 0;
            if (!r->ReadU32(&offset)) return false;
            PatchWord(w, int64_t(offset) + 4, 0, uint32_t(id));
        }
    }
    return !r->Failed();
}

bool ReadStrings(CDebugRequest* r, LinkedWatch* w)
{
    uint32_t n = 0, k = 0;
    if (!r->ReadU32(&n)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        std::string s;
        if (!r->ReadString(&s)) return false;
        w->strings.push_back(std::move(s));
    }
    if (!r->ReadU32(&k)) return false;
    for (uint32_t i = 0; i < k; ++i) {
        uint32_t offset = 0;
        if (!r->ReadU32(&offset)) return false;
        PatchWord(w, int64_t(offset) - 4, 0, kPushStringTableEntry);
    }
    return true;
}

bool ReadBlob(CDebugRequest* r, LinkedWatch* w)
{
    uint32_t length = 0;
    std::string bytes;
    if (!r->ReadString(&w->name) || !r->ReadU32(&length) || !r->ReadBytes(&bytes, length)) return false;
    w->code.assign(bytes.begin(), bytes.end());
    return ReadVariables(r, w) && ReadFunctions(r, w) && ReadStrings(r, w);
}

// The string table the linked code's constants read while it runs.
const std::vector<std::string>* s_strings = nullptr;
const char* WatchString(int32_t index)
{
    if (!s_strings || index < 0 || size_t(index) >= s_strings->size()) return nullptr;
    return (*s_strings)[size_t(index)].c_str();
}

CInstance* ThrowAwayInstance()
{
    // Made once, joined to no object list, kept for every later evaluation.
    static CInstance* instance = new CInstance(0, 0, 0, 0, false);
    return instance;
}

CCode* MakeUnit(const std::vector<uint8_t>& code)
{
    CCode* unit = new CCode(-1, false);
    unit->m_name = "watch";
    unit->m_code = new VMBuffer();
    unit->m_code->m_size = int32_t(code.size());
    unit->m_code->m_code = static_cast<uint8_t*>(LX_ALLOC(code.size() + 4));
    if (!code.empty()) std::memcpy(unit->m_code->m_code, code.data(), code.size());
    unit->m_code->m_ownsCode = true;
    return unit;
}

// Runs the linked code once; the interpreter's frame, step mode and error
// switches are the game's again afterwards.
void Run(const LinkedWatch& w, RValue* out)
{
    const bool suppressed = Error_GetSuppressed(), dialogs = Error_GetDialogsEnabled();
    Error_SetSuppressed(true);
    Error_SetDialogsEnabled(false);
    Error_SetOccurred(false);
    VMDebugState& vm = VM_DebugState();
    const int32_t stepMode = vm.stepMode;
    vm.stepMode = kVMStepNone;
    const VMShellHooks shell = VM_ShellHooks();
    VMShellHooks linked = shell;
    linked.stringText = WatchString;
    VM_SetShellHooks(&linked);
    const auto conditionText = vm.conditionText;
    vm.conditionText = WatchString;
    s_strings = &w.strings;

    const VMExec* paused = g_VMCurrent;
    TRObjectBase* self = paused ? paused->self : ThrowAwayInstance();
    TRObjectBase* other = paused ? paused->other : self;
    CCode* unit = MakeUnit(w.code);
    VM_Execute(unit, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(other), out,
               paused ? paused->locals : nullptr, 0, nullptr, nullptr);
    delete unit;

    s_strings = nullptr;
    vm.conditionText = conditionText;
    VM_SetShellHooks(&shell);
    vm.stepMode = stepMode;
    Error_SetSuppressed(suppressed);
    Error_SetDialogsEnabled(dialogs);
}

DebugWatchRunner s_runner = nullptr;

void Evaluate(const LinkedWatch& w, RValue* out)
{
    RValue_InitUnset(out);
    Error_SetOccurred(false);
    if (w.refused || w.code.empty()) Error_SetOccurred(true);
    else if (s_runner) s_runner(w.code.data(), uint32_t(w.code.size()), out);
    else Run(w, out);
    if (!Error_Occurred()) return;
    RValue_Free(out);
    RValue_InitString(out, "Unable to evaluate");
}
}  // namespace

void Debug_SetWatchRunner(DebugWatchRunner runner) { s_runner = runner; }

void Debug_EvaluateWatches(CDebugRequest* request, IBuffer* reply)
{
    uint32_t n = 0;
    if (!request->ReadU32(&n)) return;
    Debug_WriteU32(reply, n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t id = 0;
        LinkedWatch w;
        if (!request->ReadU32(&id) || !ReadBlob(request, &w)) return;
        RValue value;
        Evaluate(w, &value);
        Debug_WriteU32(reply, id);
        Debug_WriteValue(reply, &value);
        RValue_Free(&value);
        // The game's own error state is not the watch's.
        Error_SetOccurred(false);
    }
}

void Debug_EvaluateCondition(RValue* out, const void* data, uint32_t size)
{
    CDebugRequest request(static_cast<const uint8_t*>(data), int32_t(size));
    LinkedWatch w;
    if (!ReadBlob(&request, &w)) w.refused = true;
    Evaluate(w, out);
    // The interpreter compares the value with 0.5 as a number: a condition
    // that left no number counts as failed (and breaks) rather than raising
    // a conversion error that would end the game.
    const uint32_t kind = out->Kind();
    if (kind != VALUE_REAL && kind != VALUE_BOOL && kind != VALUE_INT32 && kind != VALUE_INT64) Error_SetOccurred(true);
}
