#include "runtime/vm/VM_Debug.h"

#include <cstring>

#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Profiler.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "runtime/Timing.h"
#include "runtime/Value_Convert.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Listing.h"

namespace {
struct DebuggerSide {
    VMDebuggerHooks hooks;
    VMDebugState state;
};
DebuggerSide s_debug;

int32_t CurrentLine(const VMExec* exec)
{
    const VMLineEntry* entry = DebugInfo_FindLine(exec->lineTable, exec->current);
    return DebugInfo_ParseLineDirective(entry, exec->source, nullptr);
}

// The periodic service: a look at the clock every 20,000 instructions, the
// link serviced when its time check is on and half a second has passed.
void Service()
{
    VMDebugState& s = s_debug.state;
    if (++s.instructionCount < kVMServiceInstructions) return;
    s.instructionCount = 0;
    if (!s.timeCheck || !s_debug.hooks.tick) return;
    if (Timing_NowMicroseconds() - s.lastService > kVMServiceMicroseconds) s_debug.hooks.tick();
}

// A step or forced break asked for: true when the instruction about to run
// is to be taken by the break instead; the stop is recorded.
bool BreakRequested(const VMExec* exec)
{
    VMDebugState& s = s_debug.state;
    if (s.stepMode == kVMStepNone && !s.forcedBreak) return false;
    const char* source = exec->source && *exec->source ? exec->source : nullptr;
    const int32_t line = source ? CurrentLine(exec) : -1;
    if (!VM_StepStopsHere(s, source, line, VM_TotalDepth(exec))) return false;
    s.stepMode = kVMStepNone;
    s.forcedBreak = false;
    s.lastSource = source;
    s.lastLine = line;
    return true;
}

// One instruction of the stepping loop: false when the inner loop ends.
bool StepOne(uint8_t*& sp, VMExec* exec)
{
    Service();
    uint32_t word;
    const uint8_t* operand;
    if (!VM_FetchInstruction(exec, &word, &operand)) return false;
    if (BreakRequested(exec)) word = kVMBreakWord;
    sp = VM_Handlers[VM_Slot(word)](word, sp, operand, exec);
    return VM_AfterInstruction(sp, exec);
}

uint32_t WordAt(const uint8_t* p)
{
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

// A breakpoint's condition decides in newer games: the game stops when the
// evaluation failed or gave more than 0.5.
bool ConditionStops(const VMBreakpoint* entry)
{
    const VMDebuggerHooks& h = s_debug.hooks;
    if (!entry || !entry->conditionSize || !entry->conditionData) return true;
    if (!h.version2 || !h.version2() || !h.evaluateCondition) return true;
    Error_SetOccurred(false);
    RValue value;
    RValue_InitUnset(&value);
    h.evaluateCondition(entry->conditionData, entry->conditionSize, &value);
    const bool stops = Error_Occurred() || RValue_GetReal(&value) > 0.5;
    RValue_Free(&value);
    Error_SetOccurred(false);
    return stops;
}

void Pause()
{
    Profiler::SetPaused(true);
    if (VM_DebuggerPresent() && s_debug.hooks.pauseLoop) s_debug.hooks.pauseLoop();
}
}  // namespace

void VM_SetDebuggerHooks(const VMDebuggerHooks* hooks) { s_debug.hooks = hooks ? *hooks : VMDebuggerHooks{}; }
const VMDebuggerHooks& VM_DebuggerHooks() { return s_debug.hooks; }
VMDebugState& VM_DebugState() { return s_debug.state; }

bool VM_DebuggerPresent() { return s_debug.hooks.serverExists && s_debug.hooks.serverExists(); }

bool VM_StepStopsHere(const VMDebugState& state, const char* source, int32_t line, int32_t totalDepth)
{
    if (state.forcedBreak) return true;
    if (!source || (source == state.lastSource && line == state.lastLine)) return false;
    switch (state.stepMode) {
    case kVMStepLine: return true;
    case kVMStepOver: return totalDepth <= state.stepDepth;
    case kVMStepOut: return totalDepth <= state.stepDepth && source != state.lastSource;
    default: return false;
    }
}

void VM_RunLoop(VMExec* exec, RValue* result)
{
    const int32_t savedCount = g_ArgumentCount;
    uint8_t* sp = VM_LoopBegin(exec);
    for (;;) {
        if (!VM_AtInstruction(exec)) break;
        while (exec->pc < exec->size)
            if (!StepOne(sp, exec)) break;
        if (!VM_LoopResume(sp, exec)) break;
    }
    VM_LoopEnd(exec, sp, result, savedCount);
}

uint8_t* VM_Break(uint8_t* sp, VMExec* exec)
{
    const uint8_t* at = exec->code + exec->current;
    const bool stops = ConditionStops(VM_FindBreakpoint(at));
    exec->pc = exec->current;
    VM_RestoreBreakpoints();
    if (stops) Pause();
    // The word the break stood in for is in the code again: a breakpoint's
    // saved word, or the instruction a step replaced without writing it.
    const uint32_t word = WordAt(exec->code + exec->pc);
    exec->pc += (int32_t)VM_InstructionSize(word);
    if (VM_Opcode(word) != 0xFF || VM_Immediate(word) != 0)
        sp = VM_Handlers[VM_Slot(word)](word, sp, at + 4, exec);
    Debug_ArmBreakpoints();
    return sp;
}
