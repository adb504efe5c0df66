#include "runtime/vm/VM_Breakpoints.h"

#include <cstring>

#include "runtime/Code_Unit.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Debug.h"

namespace {
struct BreakpointState {
    VMBreakpoint entries[kVMBreakpointCount];
    bool armed = false;   // the break words are in the code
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

// The instruction word at p as the code reads without its break word.
uint32_t RealWordAt(const uint8_t* p)
{
    const uint32_t w = WordAt(p);
    if (w != kVMBreakWord) return w;
    for (const VMBreakpoint& e : s_bp.entries)
        if (e.address == p) return e.savedWord;
    return w;
}

// True when the address starts an instruction of a listed unit's byte code.
bool IsInstruction(const uint8_t* address)
{
    for (CCode* c = g_pFirstCode; c; c = c->m_next) {
        const VMBuffer* b = c->m_code;
        if (!b || !b->m_code || address < b->m_code || address >= b->m_code + b->m_size) continue;
        for (int32_t at = 0; at + 4 <= b->m_size; at += (int32_t)VM_InstructionSize(RealWordAt(b->m_code + at)))
            if (b->m_code + at == address) return true;
        return false;
    }
    return false;
}
}  // namespace

void VM_Init()
{
    FreeAll();
    VM_DebugState().instructionCount = 0;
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
    s_bp.armed = false;
    for (int i = kVMBreakpointCount - 1; i >= 0; --i) {
        const VMBreakpoint& e = s_bp.entries[i];
        if (e.address) memcpy(e.address, &e.savedWord, 4);
    }
}

void Debug_ArmBreakpoints()
{
    if (VM_DebugState().breakpointsSuspended) return;
    for (const VMBreakpoint& e : s_bp.entries) {
        if (!e.address) continue;
        memcpy(e.address, &kVMBreakWord, 4);
        s_bp.armed = true;
    }
}

bool VM_BreakpointsArmed() { return s_bp.armed; }

const VMBreakpoint* VM_FindBreakpoint(const uint8_t* address)
{
    for (const VMBreakpoint& e : s_bp.entries)
        if (e.address && e.address == address) return &e;
    return nullptr;
}

void VM_PredecodeUnarmed(VMBuffer* buffer)
{
    if (buffer->m_decoded) return;
    // Decoded over break words, an instruction with an operand would be
    // taken for two and the map of instruction starts would be wrong.
    const bool armed = s_bp.armed;
    if (armed) VM_RestoreBreakpoints();
    buffer->Predecode();
    if (armed) Debug_ArmBreakpoints();
}

const VMBreakpoint* VM_Breakpoint(int i) { return i >= 0 && i < kVMBreakpointCount ? &s_bp.entries[i] : nullptr; }
