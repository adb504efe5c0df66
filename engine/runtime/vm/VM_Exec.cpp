#include "runtime/vm/VM_Exec.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Platform_Dialogs.h"
#include "runtime/Args_Scratch.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/GC_Main.h"
#include "runtime/Object_Base.h"
#include "runtime/Profiler.h"
#include "runtime/Script_Error.h"
#include "runtime/Script_Main.h"
#include "runtime/Text_Convert.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "runtime/vm/VM_Call.h"
#include "runtime/vm/VM_Debug.h"
#include "runtime/vm/VM_Hooks.h"
#include "runtime/vm/VM_Listing.h"
#include "runtime/vm/VM_Switches.h"

VMExec* g_VMCurrent = nullptr;
VMCounters g_VMCounters;

namespace {

// The pool of 32 KB value-stack blocks: blocks come back to it when an entry
// ends; a block that growth replaced is freed instead.
struct StackPool {
    std::vector<uint8_t*> all;
    std::vector<uint8_t*> free;
};
StackPool& Pool()
{
    static StackPool pool;
    return pool;
}

void FreePoolAtExit() { VM_FreeStackPool(); }

uint8_t* TakeBlock()
{
    StackPool& p = Pool();
    // A process that ends without the runner's shutdown (a test program, a
    // tool) still gives the idle blocks back before leak checks run.
    static const bool atExit = std::atexit(FreePoolAtExit) == 0;
    (void)atExit;
    if (p.free.empty()) {
        uint8_t* b = static_cast<uint8_t*>(LX_ALLOC(kVMStackBlockSize));
        p.all.push_back(b);
        return b;
    }
    uint8_t* b = p.free.back();
    p.free.pop_back();
    return b;
}

void GiveBlock(uint8_t* block)
{
    StackPool& p = Pool();
    for (uint8_t* b : p.all) {
        if (b == block) {
            p.free.push_back(block);
            return;
        }
    }
    ++g_VMCounters.stackBlocksFreed;
    LX_FREE(block);
}

uint8_t* BlockEnd(const VMExec* exec) { return exec->stackBlock + exec->blockSize; }

int32_t Nesting()
{
    int32_t n = 0;
    for (const VMExec* e = g_VMCurrent; e; e = e->parent) ++n;
    return n;
}

void FreeTryChain(JSTryRecord* r)
{
    while (r) {
        JSTryRecord* next = r->next;
        LX_FREE(r);
        r = next;
    }
}

VMFrame* FrameOf(const VMExec* exec) { return reinterpret_cast<VMFrame*>(exec->frame); }

// Where a throw is caught: the catching state's frame (as a distance from
// its block's end) and the code position to resume at.
struct CatchTarget {
    int64_t frameDistance = 0;
    int32_t pc = 0;
};
CatchTarget s_catch;

JSTryRecord** CurrentTryList()
{
    if (!g_VMCurrent || !g_VMCurrent->frame) return nullptr;
    return &FrameOf(g_VMCurrent)->tryChain;
}

// The code offset a frame's records send a throw to, innermost record
// first; -1 when none has a target. A record with neither a catch nor a
// finally target guards nothing, so the search goes on to the record
// around it rather than jumping nowhere.
int32_t HandlerTarget(const JSTryRecord* r)
{
    for (; r; r = r->next) {
        const int32_t target = r->catchOffset != -1 ? r->catchOffset : r->finallyOffset;
        if (target != -1) return target;
    }
    return -1;
}

bool MoveToHandler(void** context)
{
    for (VMExec* e = g_VMCurrent; e; e = e->parent) {
        uint8_t* end = BlockEnd(e);
        for (uint8_t* f = e->frame; f;) {
            const int32_t target = HandlerTarget(LX_FRAME_GET(f, tryChain));
            if (target != -1) {
                s_catch.frameDistance = end - f;
                s_catch.pc = target;
                *context = e;
                return true;
            }
            f = VM_CallerFrame(f);
        }
    }
    return false;
}

const JSFrameHooks kFrameHooks = {CurrentTryList, MoveToHandler};


// After a throw: moves this state to its catching frame and pushes the
// thrown value; false when the catch lies in an outer state.
bool CatchHere(uint8_t*& sp, VMExec* exec)
{
    if (g_JSException.catchingContext != exec) return false;
    uint8_t* target = BlockEnd(exec) - s_catch.frameDistance;
    while (exec->frame != target && exec->depth > 0) {
        sp = VM_PopFrame(sp, exec);
    }
    sp = exec->frame;
    g_JSException.unwinding = false;
    RValue thrown;
    RValue_Copy(&thrown, &g_JSException.pending);
    sp -= 16;
    memcpy(sp, &thrown, sizeof thrown);
    VM_JumpTo(exec, s_catch.pc);
    return true;
}

}  // namespace

// A jump to an offset that starts no instruction ends the entry.
bool VM_JumpFailed(VMExec* exec, int32_t target)
{
    VM_Error("%s: jump to offset %d outside the code", exec->name, target);
    return false;
}

void VM_PumpMessages()
{
    if (VM_ShellHooks().pumpMessages) VM_ShellHooks().pumpMessages();
}

void VM_FreeStackPool()
{
    StackPool& p = Pool();
    if (p.free.size() != p.all.size()) return;  // an entry still runs
    for (uint8_t* b : p.all) LX_FREE(b);
    p.all.clear();
    p.free.clear();
}

uint8_t* VM_GrowStack(uint8_t* sp, VMExec* exec)
{
    if (sp - exec->stackBlock >= kVMStackMargin) return sp;
    const int32_t newSize = exec->blockSize + kVMStackGrowth;
    uint8_t* block = static_cast<uint8_t*>(LX_ALLOC(newSize));
    memcpy(block + kVMStackGrowth, exec->stackBlock, exec->blockSize);
    const ptrdiff_t d = block + kVMStackGrowth - exec->stackBlock;
    if (exec->frame) exec->frame += d;
    const uint8_t* oldBlock = exec->stackBlock;
    const uint8_t* oldEnd = BlockEnd(exec);
    if (reinterpret_cast<uint8_t*>(g_Arguments) >= oldBlock && reinterpret_cast<uint8_t*>(g_Arguments) < oldEnd)
        g_Arguments = reinterpret_cast<RValue*>(reinterpret_cast<uint8_t*>(g_Arguments) + d);
    GiveBlock(exec->stackBlock);
    exec->stackBlock = block;
    exec->stackFloor = block + kVMStackMargin;
    exec->blockSize = newSize;
    return sp + d;
}

uint8_t* VM_ReserveStack(uint8_t* sp, VMExec* exec, size_t bytes)
{
    // Measured from the pointer the extra items will reach, so that growth
    // leaves the usual margin below them.
    while ((size_t)(sp - exec->stackBlock) < bytes + kVMStackMargin) {
        const ptrdiff_t below = sp - exec->stackBlock;
        sp = VM_GrowStack(exec->stackBlock, exec) + below;
    }
    return sp;
}

void VM_RestoreCallRecord(VMExec* saved) { g_VMCurrent = saved; }

void VM_Error(const char* fmt, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    Error_SetOccurred(true);
    // The running entry ends either way: its code cannot go on past an
    // instruction that failed.
    if (g_VMCurrent) {
        g_VMCurrent->pc = g_VMCurrent->size;
        g_VMCurrent->aborted = true;
    }
    if (Error_GetSuppressed()) return;
    Script_ErrorText(text, -1);
}

bool VM_StringOperandToReal(const RValue* operand, double* out, const char* context, const char* message)
{
    const char* t = RValue_GetStringText(operand);
    const bool number = t && ((t[0] >= '0' && t[0] <= '9') ||
                              ((t[0] == '+' || t[0] == '-' || t[0] == '.') && t[1] >= '0' && t[1] <= '9'));
    if (!number) {
        VM_Error("%s%s", context ? context : "", message ? message : "");
        return false;
    }
    // The engine's own reading: a decimal point whatever the C locale says.
    *out = Text_ToReal(t, false, nullptr);
    return true;
}

uint8_t* VM_PushNumberZero(uint8_t* sp)
{
    RValue zero;
    RValue_InitReal(&zero, 0.0);
    sp -= 16;
    memcpy(sp, &zero, sizeof zero);
    return sp;
}

void VM_TakeBuffer(VMExec* exec, VMBuffer* buffer)
{
    exec->buffer = buffer;
    exec->code = buffer ? buffer->m_code : nullptr;
    exec->size = buffer ? buffer->m_size : 0;
    if (buffer) {
        if (!buffer->m_decoded) VM_PredecodeUnarmed(buffer);
        exec->decoded = buffer->m_decoded;
        exec->indexMap = buffer->m_indexMap;
        exec->callSites = buffer->m_callSites;
    }
}

void VM_TakeUnitWith(VMExec* exec, CCode* unit, VMBuffer* buffer)
{
    exec->unit = unit;
    exec->name = unit && unit->m_name ? unit->m_name : "";
    exec->lineTable = unit ? unit->m_lines : nullptr;
    exec->source = unit ? unit->m_sourceCopy : nullptr;
    VM_TakeBuffer(exec, buffer);
    if (!unit || !buffer) return;
    // A start that is not an instruction runs nothing.
    int32_t pc = unit->m_codeOffset;
    if (pc < 0 || pc > exec->size || exec->indexMap[pc / 4] < 0) pc = exec->size;
    exec->start = pc;
    exec->startIndex = exec->indexMap[pc / 4];
}

void VM_TakeUnit(VMExec* exec, CCode* unit) { VM_TakeUnitWith(exec, unit, unit->m_code); }

void VM_TakeCallLocals(VMExec* exec, CCode* unit, TRObjectBase* locals, TRObjectBase* argumentsObject)
{
    if (!locals) {
        exec->locals = ObjectBase_AllocateLocals(unit->m_localsCount);
        exec->localsGiven = 0;
        return;
    }
    exec->locals = locals;
    exec->localsGiven = 1;
    if (!GC_IsEnabled()) return;
    RValue* slot0 = locals->GetSlot(0);
    RValue_Release(slot0);
    slot0->pObj = argumentsObject;
    slot0->flags = 5;
    slot0->kind = argumentsObject ? VALUE_OBJECT : VALUE_NULL;
}

void VM_FreeFrameTries(uint8_t* frame)
{
    FreeTryChain(LX_FRAME_GET(frame, tryChain));
    LX_FRAME_PUT(frame, tryChain, nullptr);
}

uint8_t* VM_PopFrame(uint8_t* sp, VMExec* exec) { return VM_ReturnFromCall(sp, exec); }

uint8_t* VM_ReturnValueWhole(uint8_t* sp, VMExec* exec, RValue value)
{
    sp = VM_ReturnFromCall(sp, exec) - 16;
    memcpy(sp, &value, sizeof value);
    return sp;
}

uint8_t* VM_CallScriptFromSite(int32_t site, int32_t scriptIndex, int32_t argc, uint8_t* sp, VMExec* exec)
{
    // Only a script that exists is kept: a missing one fails every time.
    if (CScript* script = Script_GetByIndex(scriptIndex)) exec->callSites[site] = {g_ScriptTableGeneration, script};
    return VM_CallScript(scriptIndex, argc, sp, exec, nullptr, nullptr);
}

uint8_t* VM_CallScriptOther(int32_t site, int32_t argc, uint8_t* sp, VMExec* exec)
{
    // The call instruction's record: its operand names the function.
    const VMDecoded& call = exec->decoded[site];
    int32_t id;
    memcpy(&id, call.operand, 4);
    const int32_t scriptIndex = id - kFunctionIdScriptBase;
    const VMCallSite& known = exec->callSites[site];
    CCode* unit = known.generation == g_ScriptTableGeneration ? known.script->m_code : nullptr;
    if (known.generation != g_ScriptTableGeneration || g_VMSwitches.trace || exec->depth >= exec->depthLimit ||
        sp < exec->stackFloor || (reinterpret_cast<uintptr_t>(sp) & 7) || !unit || !unit->m_code) {
        exec->current = call.at;
        exec->pc = call.next;
        exec->nextIndex = call.following;
        return VM_CallScriptFromSite(site, scriptIndex, argc, sp, exec);
    }
    // Another unit, one with locals, or the profiler on: the frame as the
    // inline road writes it, the rest by VM_EnterCallee.
    uint8_t* f = VM_PushInlineFrame(argc, sp, exec, VM_ReturnPositionOf(exec, site));
    exec->current = call.at;
    return VM_EnterCallee(exec, unit, f);
}

uint8_t* VM_EnterCallee(VMExec* exec, CCode* unit, uint8_t* frame)
{
    // Not the running unit's call without locals: its return takes the
    // whole road.
    LX_FRAME_PUT(frame, spare, 0);
    if (unit != exec->unit || unit->m_code != exec->buffer) VM_TakeUnit(exec, unit);
    exec->pc = exec->start;
    exec->nextIndex = exec->startIndex;
    if (unit->m_argumentFlags & 4) {
        exec->locals = nullptr;
        exec->localsGiven = 1;
    } else {
        VM_TakeCallLocals(exec, unit, nullptr, nullptr);
    }
    if (g_ProfilingOn) Profiler::Push(kProfileCode, unit->m_index);
    return frame;
}

uint8_t* VM_ScriptCall(int32_t scriptIndex, int32_t argc, uint8_t* sp, VMExec* exec, TRObjectBase* locals,
                       TRObjectBase* argumentsObject)
{
    return VM_CallScript(scriptIndex, argc, sp, exec, locals, argumentsObject);
}


uint8_t* VM_LoopBegin(VMExec* exec)
{
    ++g_VMCounters.loopEntries;
    g_VMCurrent = exec;
    return exec->frame;
}

bool VM_FetchInstruction(VMExec* exec, uint32_t* word, const uint8_t** operand)
{
    exec->current = exec->pc;
    memcpy(word, exec->code + exec->pc, 4);
    *operand = exec->code + exec->pc + 4;
    exec->pc += (int32_t)VM_InstructionSize(*word);
    if (exec->pc <= exec->size) return true;
    VM_Error("%s: the instruction at offset %d runs past the end of the code", exec->name, exec->current);
    return false;
}

uint8_t* VM_EndOfCode(uint32_t, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    exec->ended = true;
    return sp;
}

uint8_t* VM_Overrun(uint32_t, uint8_t* sp, const uint8_t*, VMExec* exec)
{
    VM_Error("%s: the instruction at offset %d runs past the end of the code", exec->name, exec->current);
    return sp;
}

bool VM_AtInstruction(const VMExec* exec)
{
    return exec->pc >= 0 && exec->pc <= exec->size && exec->indexMap[exec->pc / 4] >= 0;
}

bool VM_AfterInstruction(uint8_t*& sp, VMExec* exec)
{
    if (exec->aborted) return false;
    if (!g_JSException.unwinding) return true;
    return CatchHere(sp, exec);
}

bool VM_LoopResume(uint8_t*& sp, VMExec* exec)
{
    if (exec->aborted || g_JSException.unwinding) {
        // An error ended the entry, or a throw travels to an outer entry:
        // every interpreted call still open is left, releasing its
        // arguments and locals, and nothing more of this entry runs.
        while (exec->depth > 0) sp = VM_PopFrame(sp, exec);
        sp = exec->frame;
        return false;
    }
    if (exec->depth == 0) return false;
    sp = VM_PopFrame(sp, exec);
    sp = VM_PushNumberZero(sp);
    return true;
}

void VM_LoopEnd(VMExec* exec, uint8_t* sp, RValue* result, int32_t savedCount)
{
    g_ArgumentCount = savedCount;
    if (result && sp + 16 <= exec->frame) {
        RValue_Release(result);
        memcpy(result, sp, 16);
    }
}

namespace {

// The decoded loop of one entry: each record gives the handler, the word
// and the next offset, so nothing is worked out again per instruction.
// Errors and throws are rare: one test of both after each instruction.
// Runs decoded records from exec->nextIndex until the code's end, an
// error or a throw caught outside this state; answers the stack pointer.
// The stack pointer's address is never taken here, so it stays in a
// register across the handlers.
[[gnu::noinline]] uint8_t* RunRecords(uint8_t* sp, VMExec* exec)
{
    uint8_t* const position = reinterpret_cast<uint8_t*>(exec) + offsetof(VMExec, current);
    const uint8_t* const flags = reinterpret_cast<const uint8_t*>(exec) + offsetof(VMExec, aborted);
    for (;;) {
        // The end of the code is a record too (VM_EndOfCode), so the loop
        // makes no test of its own for it.
        const VMDecoded& d = exec->decoded[exec->nextIndex];
        memcpy(position, &d.at, 12);
        exec->hopsLeft = kVMMostHops;
        sp = d.handler(d.word, sp, d.operand, exec);
        // One read of both of the state's stop flags.
        uint16_t stops;
        memcpy(&stops, flags, sizeof stops);
        if (stops | g_JSException.unwinding) [[unlikely]] {
            if (exec->ended) {
                exec->ended = false;
                if (!(exec->aborted | g_JSException.unwinding)) break;
            }
            uint8_t* moved = sp;
            const bool goesOn = VM_AfterInstruction(moved, exec);
            sp = moved;
            if (!goesOn) break;
        }
    }
    return sp;
}

void RunLoopDecoded(VMExec* exec, RValue* result)
{
    const int32_t savedCount = g_ArgumentCount;
    uint8_t* sp = VM_LoopBegin(exec);
    for (;;) {
        if (!VM_AtInstruction(exec)) break;
        exec->nextIndex = exec->indexMap[exec->pc / 4];
        sp = RunRecords(sp, exec);
        if (!VM_LoopResume(sp, exec)) break;
    }
    VM_LoopEnd(exec, sp, result, savedCount);
}

}  // namespace

namespace {

// The start of an entry's stack: the arguments copied to the top of a pool
// block (a larger block of its own when they do not fit), the outermost
// frame record below them.
void TakeStack(VMExec* exec, int32_t argc, RValue* args)
{
    const size_t needed = sizeof(VMFrame) + 16 * (size_t)argc + 16 + kVMStackMargin;
    exec->blockSize = kVMStackBlockSize;
    if (needed <= (size_t)kVMStackBlockSize) {
        exec->stackBlock = TakeBlock();
    } else {
        exec->blockSize = (int32_t)(needed + kVMStackBlockSize);
        exec->stackBlock = static_cast<uint8_t*>(LX_ALLOC((size_t)exec->blockSize));
    }
    exec->stackFloor = exec->stackBlock + kVMStackMargin;
    auto* copied = reinterpret_cast<RValue*>(BlockEnd(exec) - 16 - 16 * (size_t)argc);
    for (int32_t i = 0; i < argc; ++i) RValue_Copy(&copied[i], &args[i]);
    exec->frame = reinterpret_cast<uint8_t*>(copied) - sizeof(VMFrame);
    memset(exec->frame, 0, sizeof(VMFrame));
    LX_FRAME_PUT(exec->frame, savedFrame, -1);
    LX_FRAME_PUT(exec->frame, argumentCount, argc);
}

// The copied arguments of the entry are released with it (the block may
// have moved); what the code left below the result goes with the block.
void GiveStack(VMExec* exec, int32_t argc)
{
    auto* copied = reinterpret_cast<RValue*>(BlockEnd(exec) - 16 - 16 * (size_t)argc);
    for (int32_t i = 0; i < argc; ++i) RValue_Free(&copied[i]);
    FreeTryChain(LX_FRAME_GET(reinterpret_cast<uint8_t*>(copied) - sizeof(VMFrame), tryChain));
    GiveBlock(exec->stackBlock);
}

void TakeLocals(VMExec* exec, CCode* unit, TRObjectBase* locals, TRObjectBase* argumentsObject)
{
    if (locals) {
        exec->locals = locals;
        exec->localsGiven = 1;
    } else {
        exec->locals = ObjectBase_AllocateLocals(unit->m_localsCount);
        exec->localsGiven = 0;
    }
    if (!GC_IsEnabled() || !exec->locals) return;
    GC_PushContext(exec->locals);
    RValue* slot0 = exec->locals->GetSlot(0);
    RValue_Release(slot0);
    slot0->pObj = argumentsObject;
    slot0->flags = 5;
    slot0->kind = argumentsObject ? VALUE_OBJECT : VALUE_NULL;
    GC_PopContext();
}

void Link(VMExec* exec)
{
    exec->parent = g_VMCurrent;
    exec->outerDepth = VM_TotalDepth(g_VMCurrent);
    exec->depthLimit = kVMMaxCallDepth - 1 - exec->outerDepth;
    if (g_VMCurrent) g_VMCurrent->child = exec;
    g_VMCurrent = exec;
}

void Unlink(VMExec* exec)
{
    g_VMCurrent = exec->parent;
    if (exec->parent) exec->parent->child = nullptr;
}

}  // namespace

void VM_StackOverflow(const char* name)
{
    Error_SetOccurred(true);
    if (g_VMCurrent) {
        g_VMCurrent->pc = g_VMCurrent->size;
        g_VMCurrent->aborted = true;
    }
    if (Error_GetSuppressed()) return;
    if (Error_IsHeadless()) {
        char text[1024];
        snprintf(text, sizeof text, "Stack overflow detected - %s", name);
        Script_ErrorText(text, 1);
        return;
    }
    static const char* const kOk[] = {"OK"};
    Platform_AskButtons("Stack overflow...", name, kOk, 1, 0);
    ScriptError_Exit(1);
}

void VM_Execute(CCode* unit, CInstance* self, CInstance* other, RValue* result, TRObjectBase* locals, int32_t argc,
                RValue* args, TRObjectBase* argumentsObject)
{
    if (!unit || !unit->m_code) return;
    // Script exceptions find their handlers in the interpreter's frames
    // while any interpreted code runs.
    if (!g_VMCurrent) JS_SetFrameHooks(&kFrameHooks);
    const char* name = unit->m_name ? unit->m_name : "";
    if (g_VMSwitches.trace) g_DebugConsole->Output("script = %s\n", name);
    if (g_VMSwitches.dump) VM_Disassemble(name, unit->m_code, g_DebugConsole);
    if (Nesting() >= kVMMaxNesting) {
        VM_StackOverflow(name);
        return;
    }
    if (argc < 0) argc = 0;
    VMExec exec;
    exec.self = reinterpret_cast<TRObjectBase*>(self);
    exec.other = reinterpret_cast<TRObjectBase*>(other);
    VM_TakeUnit(&exec, unit);
    TakeStack(&exec, argc, args);
    RValue* savedArgs = g_Arguments;
    const int32_t savedCount = g_ArgumentCount;
    g_Arguments = const_cast<RValue*>(VM_FrameArguments(exec.frame));
    g_ArgumentCount = argc;
    exec.pc = unit->m_codeOffset;
    Link(&exec);
    const char* savedRunning = g_VariableRunningCode;
    g_VariableRunningCode = exec.name;
    TakeLocals(&exec, unit, locals, argumentsObject);
    // Break words in the code are met only by the loop that reads each
    // instruction as it runs.
    if (VM_DebuggerPresent() || VM_BreakpointsArmed()) VM_RunLoop(&exec, result);
    else RunLoopDecoded(&exec, result);
    if (!exec.localsGiven) JS_FreeCallLocals(exec.locals);
    GiveStack(&exec, argc);
    Unlink(&exec);
    g_Arguments = savedArgs;
    g_ArgumentCount = savedCount;
    g_VariableRunningCode = savedRunning;
    ScratchArena_Reset();
}
