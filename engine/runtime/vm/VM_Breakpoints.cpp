#include "runtime/vm/VM_Breakpoints.h"

#include <cstring>

#include "runtime/Code_Unit.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Exec.h"

namespace {
struct BreakpointState {
    VMBreakpoint entries[kVMBreakpointCount];
    uint32_t serviceCounter = 0;
};
BreakpointState s_bp;

void FreeAll()
{
    for (VMBreakpoint& e : s_bp.entries) e = VMBreakpoint{0, nullptr, 0, nullptr};
}

uint32_t WordAt(const uint8_t* p)
{
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

// True when the address starts an instruction of a listed unit's byte code.
bool IsInstruction(const uint8_t* address)
{
    for (CCode* c = g_pFirstCode; c; c = c->m_next) {
        const VMBuffer* b = c->m_code;
        if (!b || !b->m_code || address < b->m_code || address >= b->m_code + b->m_size) continue;
        for (int32_t at = 0; at + 4 <= b->m_size; at += (int32_t)VM_InstructionSize(WordAt(b->m_code + at)))
            if (b->m_code + at == address) return true;
        return false;
    }
    return false;
}
}  // namespace

void VM_Init()
{
    FreeAll();
    s_bp.serviceCounter = 0;
}

void Debug_ClearBreakpoints() { FreeAll(); }

bool Debug_AddBreakpoint(uint8_t* address, uint32_t conditionSize, const void* conditionData)
{
    if (!address || !IsInstruction(address)) return false;
    for (int i = 0; i < kVMBreakpointCount - 1; ++i)
        if (s_bp.entries[i].address == address) return true;
    for (int i = 0; i < kVMBreakpointCount - 1; ++i) {
        VMBreakpoint& e = s_bp.entries[i];
        if (e.address) continue;
        e = VMBreakpoint{WordAt(address), address, conditionSize, conditionData};
        return true;
    }
    return true;  // full: dropped
}

void VM_RemoveBreakpoint(const uint8_t* address)
{
    for (int i = 0; i < kVMBreakpointCount - 1; ++i) {
        if (s_bp.entries[i].address == address) {
            s_bp.entries[i].address = nullptr;
            s_bp.entries[i].savedWord = 0;
            return;
        }
    }
}

void VM_RestoreBreakpoints()
{
    for (int i = kVMBreakpointCount - 1; i >= 0; --i) {
        const VMBreakpoint& e = s_bp.entries[i];
        if (e.address) memcpy(e.address, &e.savedWord, 4);
    }
}

void Debug_ArmBreakpoints()
{
    for (const VMBreakpoint& e : s_bp.entries)
        if (e.address) memcpy(e.address, &kVMBreakWord, 4);
}

const VMBreakpoint* VM_Breakpoint(int i) { return i >= 0 && i < kVMBreakpointCount ? &s_bp.entries[i] : nullptr; }

uint8_t* VM_RunBreakpoint(uint8_t* sp, VMExec* exec)
{
    // No debugger link attaches in this engine, so nothing evaluates a
    // condition or pauses: the stop is a no-op and the replaced instruction
    // runs at once.
    exec->pc = exec->current;
    VM_RestoreBreakpoints();
    const uint8_t* at = exec->code + exec->pc;
    const uint32_t word = WordAt(at);
    if (word >= 0xFF000000u) return sp;  // nothing was replaced here
    exec->pc += (int32_t)VM_InstructionSize(word);
    sp = VM_Handlers[VM_Slot(word)](word, sp, at + 4, exec);
    Debug_ArmBreakpoints();
    return sp;
}
