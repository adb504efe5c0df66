#pragma once
// The hot road of an interpreted script call and of its return, inline so
// that the handlers that call and return (the call instruction, ret and the
// fused runs) do them without further calls of their own: a call costs
// about as much as the state it saves. Everything rare (an error, a trace,
// the profiler, stack growth, given locals, try records, another unit's
// buffer) goes out of line. Only the interpreter's own files include this.
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Object_Base.h"
#include "runtime/Profiler.h"
#include "runtime/Script_Main.h"
#include "runtime/object/JS_Call.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Switches.h"

// A frame sits wherever the values pushed before the call end, not always
// on an 8-byte boundary: its fields are moved one by one with fixed-size
// copies, which also lets a read of a field follow its write at once (a
// whole-record copy would stall on the smaller stores that built it).
template <class T>
inline void VM_PutFrameField(uint8_t* frame, size_t offset, T v)
{
    memcpy(frame + offset, &v, sizeof v);
}
template <class T>
inline T VM_GetFrameField(const uint8_t* frame, size_t offset)
{
    T v;
    memcpy(&v, frame + offset, sizeof v);
    return v;
}
#define LX_FRAME_PUT(frame, field, value) \
    VM_PutFrameField<decltype(VMFrame::field)>(frame, offsetof(VMFrame, field), value)
#define LX_FRAME_GET(frame, field) VM_GetFrameField<decltype(VMFrame::field)>(frame, offsetof(VMFrame, field))

// The running call has no locals object (localsGiven 1, locals null): one
// write of the block a frame copies them with.
inline void VM_SetNoLocals(VMExec* exec)
{
    uint8_t* block = reinterpret_cast<uint8_t*>(exec) + offsetof(VMExec, localsGiven);
    static_assert(offsetof(VMExec, self) - offsetof(VMExec, localsGiven) == 16);
#if defined(__SSE2__)
    // One 16-byte write (a compiler splits a plain copy of constants into
    // two 8-byte ones, which the next call's block read would wait for):
    // localsGiven 1 and its padding, then a null locals.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block), _mm_set_epi64x(0, 1));
#else
    const int64_t none[2] = {1, 0};
    memcpy(block, none, sizeof none);
#endif
}

// Out of line: the unit's name, line table, source, first instruction and
// decoded code made the state's own (the code decoded first when it never
// was); VM_TakeUnitWith runs `buffer` rather than the unit's own code.
void VM_TakeUnit(VMExec* exec, CCode* unit);
void VM_TakeUnitWith(VMExec* exec, CCode* unit, VMBuffer* buffer);
void VM_TakeBuffer(VMExec* exec, VMBuffer* buffer);
// Out of line, for a unit that keeps locals: given locals take the
// arguments object in slot 0 (with the collector on), else the call gets a
// new locals object it frees.
void VM_TakeCallLocals(VMExec* exec, CCode* unit, TRObjectBase* locals, TRObjectBase* argumentsObject);
// Out of line: the try records a returning call still holds are freed.
void VM_FreeFrameTries(uint8_t* frame);
// The number 0 pushed as the result of a script that runs nothing.
uint8_t* VM_PushNumberZero(uint8_t* sp);

inline uint8_t* VM_BlockEnd(const VMExec* exec) { return exec->stackBlock + exec->blockSize; }

// Where a call's frame record goes: right below the arguments at sp, which
// VM_AlignArguments put on an 8-byte boundary; the record's size keeps it
// there, as the try list inside it is handed out as a place to write
// through. Stack blocks are 8-aligned and move by multiples of 8.
inline uint8_t* VM_FrameBelow(uint8_t* sp) { return sp - sizeof(VMFrame); }

// Script arguments are used in place (the argument variables read and
// write them through g_Arguments), so they start on an 8-byte boundary: a
// block of them above an odd number of 4-byte items moves 4 bytes down.
// The frame keeps the shift (its reserved word), so that the return hands
// the caller its own stack pointer back. Answers the arguments' place.
inline uint8_t* VM_AlignArguments(uint8_t* sp, int32_t argc, int32_t* shift)
{
    *shift = static_cast<int32_t>(reinterpret_cast<uintptr_t>(sp) & 7);
    if (*shift) [[unlikely]] {
        memmove(sp - *shift, sp, 16 * (size_t)argc);
        sp -= *shift;
    }
    return sp;
}

// The state's bytes at `offset`, for the blocks a frame record copies.
inline uint8_t* VM_StateAt(VMExec* exec, size_t offset) { return reinterpret_cast<uint8_t*>(exec) + offset; }

// Writes the caller's state into the frame record at f: what its unit
// does not give back, the return position (returnPc and its record, one
// write) and the caller's frame as given.
inline void VM_WriteFrameWith(uint8_t* f, VMExec* exec, int32_t returnPc, int32_t returnIndex, int32_t savedFrame,
                              int32_t argc)
{
    // The state is read before the frame is written: the frame's stores
    // could otherwise be taken to change it, and each field read again.
    // The buffer and its unit move as one block.
    const uint64_t position = (uint64_t)(uint32_t)returnPc | (uint64_t)(uint32_t)returnIndex << 32;
    memcpy(f + offsetof(VMFrame, returnPc), &position, 8);
    memcpy(f + offsetof(VMFrame, savedLocalsGiven), VM_StateAt(exec, offsetof(VMExec, localsGiven)), kVMFrameCallBlock);
    memcpy(f + offsetof(VMFrame, savedBuffer), VM_StateAt(exec, offsetof(VMExec, buffer)), 16);
    LX_FRAME_PUT(f, savedFrame, savedFrame);
    LX_FRAME_PUT(f, argumentCount, argc);
    LX_FRAME_PUT(f, tryChain, nullptr);
}

// The same, returning to the state's own pc and nextIndex.
inline void VM_WriteFrame(uint8_t* f, VMExec* exec, int32_t argc)
{
    VM_WriteFrameWith(f, exec, exec->pc, exec->nextIndex, exec->frame ? static_cast<int32_t>(exec->frame - f) : -1,
                      argc);
}

// A script call inside the loop (VM_ScriptCall's body): the frame written
// below the argc arguments at sp and the state switched to the script's
// unit; answers the new stack pointer (the frame).
[[gnu::always_inline]] inline uint8_t* VM_CallScript(int32_t scriptIndex, int32_t argc, uint8_t* sp, VMExec* exec, TRObjectBase* locals,
                              TRObjectBase* argumentsObject)
{
    CScript* script = Script_GetByIndex(scriptIndex);
    if (!script) [[unlikely]] {
        VM_Error("call to non-existent script\n");
        return sp;
    }
    CCode* unit = script->m_code;
    // Nothing runs: the number 0 lands above the arguments.
    if (!unit || !unit->m_code) [[unlikely]]
        return VM_PushNumberZero(sp);
    if (g_VMSwitches.trace) [[unlikely]]
        g_DebugConsole->Output("script call = %s\n", Script_GetName(scriptIndex));
    if (VM_TotalDepth(exec) >= kVMMaxCallDepth) [[unlikely]] {
        VM_StackOverflow(exec->name);
        return sp;
    }
    if (sp - exec->stackBlock < kVMStackMargin) [[unlikely]]
        sp = VM_GrowStack(sp, exec);
    int32_t shift;
    sp = VM_AlignArguments(sp, argc, &shift);
    uint8_t* f = VM_FrameBelow(sp);
    VM_WriteFrame(f, exec, argc);
    LX_FRAME_PUT(f, reserved, shift);
    LX_FRAME_PUT(f, spare, 0);
    exec->frame = f;
    // A call of the running unit (recursion) finds everything in place.
    if (unit != exec->unit || unit->m_code != exec->buffer) VM_TakeUnit(exec, unit);
    exec->pc = exec->start;
    exec->nextIndex = exec->startIndex;
    g_Arguments = reinterpret_cast<RValue*>(sp);
    g_ArgumentCount = argc;
    if (unit->m_argumentFlags & 4) {
        exec->locals = nullptr;
        exec->localsGiven = 1;
    } else {
        VM_TakeCallLocals(exec, unit, locals, argumentsObject);
    }
    ++exec->depth;
    if (g_ProfilingOn) [[unlikely]]
        Profiler::Push(kProfileCode, unit->m_index);
    return f;
}

// Out of line, the rest of VM_CallScriptAt: the call made by the whole road
// (a stale site record renewed first).
uint8_t* VM_CallScriptFromSite(int32_t site, int32_t scriptIndex, int32_t argc, uint8_t* sp, VMExec* exec);
// Out of line, the end of a call whose frame is written: another unit
// taken, a locals object made, the profiler told; answers the frame.
uint8_t* VM_EnterCallee(VMExec* exec, CCode* unit, uint8_t* frame);

// Out of line, every call VM_CallScriptAt does not make itself: a stale
// site, a trace, the profiler, the depth or stack limits, an unaligned
// stack, a missing unit, and any callee that is not the running unit
// without locals. The frame and the state are made as the inline road
// would make them, and the callee's first record is left to the loop.
uint8_t* VM_CallScriptOther(int32_t site, int32_t argc, uint8_t* sp, VMExec* exec);

// The return position of the call whose record is `site` (the following
// instruction and its record, as the state's pc and nextIndex hold them):
// the record's own, one read.
[[gnu::always_inline]] inline uint64_t VM_ReturnPositionOf(const VMExec* exec, int32_t site)
{
    uint64_t position;
    memcpy(&position, reinterpret_cast<const uint8_t*>(&exec->decoded[site]) + offsetof(VMDecoded, next), 8);
    return position;
}

// The frame record of a call made by the inline road, below the argc
// arguments at sp, of the running unit (its buffer and unit saved as they
// are), and the state switched to it: answers the frame.
[[gnu::always_inline]] inline uint8_t* VM_PushInlineFrame(int32_t argc, uint8_t* sp, VMExec* exec, uint64_t position)
{
    uint8_t* f = VM_FrameBelow(sp);
    // A running entry always has a frame: its outermost record at least.
    VM_WriteFrameWith(f, exec, static_cast<int32_t>(position), static_cast<int32_t>(position >> 32),
                      static_cast<int32_t>(exec->frame - f), argc);
    // No argument shift, and the mark of the inline road: one write.
    const uint64_t marks = (uint64_t)1 << 32;
    static_assert(offsetof(VMFrame, spare) == offsetof(VMFrame, reserved) + 4);
    memcpy(f + offsetof(VMFrame, reserved), &marks, 8);
    exec->frame = f;
    g_Arguments = reinterpret_cast<RValue*>(sp);
    g_ArgumentCount = argc;
    ++exec->depth;
    return f;
}

// The call of the script named by the call instruction whose decoded
// record is `site`, with no locals handed over: what VM_CallScript does,
// with the script the site found before (while the table has not changed
// since). The call made here is the common one of a recursive script: the
// running unit calls itself and keeps no locals. It is learnt with one run
// of tests that each fall to VM_CallScriptOther, which makes every other
// call as its last act, so that the handlers this road is inlined into
// call nothing on their common road and save no registers.
// The call returns to the instruction after the call and its record (the
// call record's own next and following: what the state's pc and nextIndex
// would hold after it). The running position (current) is set to the call
// instruction only on the roads that can stop or report there; on the
// common road the callee's first record replaces it. A decoded-loop
// handler (Chain) runs the callee's first record at once after a call
// made here.
template <bool Chain = false>
[[gnu::always_inline]] inline uint8_t* VM_CallScriptAt(int32_t site, int32_t argc, uint8_t* sp, VMExec* exec)
{
    const VMCallSite& known = exec->callSites[site];
    if (known.generation != g_ScriptTableGeneration || (g_VMSwitches.trace | g_ProfilingOn) ||
        exec->depth >= exec->depthLimit || sp < exec->stackFloor || (reinterpret_cast<uintptr_t>(sp) & 7))
        [[unlikely]]
        return VM_CallScriptOther(site, argc, sp, exec);
    // The script is read only while the site's generation is the table's.
    // The running unit runs from its own code, so a unit that is the
    // running one and runs from the running buffer exists and has code.
    CCode* unit = known.script->m_code;
    if (unit != exec->unit || unit->m_code != exec->buffer || !(unit->m_argumentFlags & 4)) [[unlikely]]
        return VM_CallScriptOther(site, argc, sp, exec);
    uint8_t* f = VM_PushInlineFrame(argc, sp, exec, VM_ReturnPositionOf(exec, site));
    VM_SetNoLocals(exec);
    if constexpr (Chain) {
        // The callee's first record runs at once and sets the running
        // position itself; only a stop here leaves it to the loop.
        if (--exec->hopsLeft < 0) [[unlikely]] {
            exec->pc = exec->start;
            exec->nextIndex = exec->startIndex;
            return f;
        }
        const VMDecoded& d = exec->decoded[exec->startIndex];
        memcpy(reinterpret_cast<uint8_t*>(exec) + offsetof(VMExec, current), &d.at, 12);
        return d.handler(d.word, f, d.operand, exec);
    }
    exec->pc = exec->start;
    exec->nextIndex = exec->startIndex;
    return f;
}

// Ends the running interpreted call (VM_PopFrame's body); answers the
// caller's stack pointer, the call's frame and arguments removed.
[[gnu::always_inline]] inline uint8_t* VM_ReturnFromCall(uint8_t* sp, VMExec* exec)
{
    ++g_VMCounters.returns;
    uint8_t* f = exec->frame;
    if (exec->depth > 0) --exec->depth;
    if (!f || !LX_FRAME_GET(f, savedBuffer)) [[unlikely]]
        return f ? f + sizeof(VMFrame) : sp;
    Profiler_EndIfEnabled();
    exec->self = LX_FRAME_GET(f, savedSelf);
    exec->other = LX_FRAME_GET(f, savedOther);
    exec->pc = LX_FRAME_GET(f, returnPc);
    // The name, line table, source and code all come with the unit: a
    // return into the same unit (recursion) keeps them.
    VMBuffer* buffer = LX_FRAME_GET(f, savedBuffer);
    CCode* unit = LX_FRAME_GET(f, savedUnit);
    if (unit != exec->unit || buffer != exec->buffer) VM_TakeUnitWith(exec, unit, buffer);
    exec->frame = VM_CallerFrame(f);
    if (!exec->localsGiven) JS_FreeCallLocals(exec->locals);
    exec->locals = LX_FRAME_GET(f, savedLocals);
    exec->localsGiven = LX_FRAME_GET(f, savedLocalsGiven);
    // The return position is the caller's own, inside its code.
    exec->nextIndex = exec->indexMap[(uint32_t)exec->pc >> 2];
    if (LX_FRAME_GET(f, tryChain)) [[unlikely]]
        VM_FreeFrameTries(f);
    const int32_t released = g_ArgumentCount;
    RValue* args = g_Arguments;
    // The arguments start on an 8-byte boundary (VM_AlignArguments).
    for (int32_t i = 0; i < released; ++i) RValue_Release(&args[i]);
    // The caller's arguments and their count are its own record's.
    if (exec->frame) {
        g_Arguments = const_cast<RValue*>(VM_FrameArguments(exec->frame));
        g_ArgumentCount = VM_FrameArgumentCount(exec->frame);
    }
    // The caller's stack continues above the arguments, where they were
    // before they were aligned.
    return reinterpret_cast<uint8_t*>(args) + 16 * (size_t)released + LX_FRAME_GET(f, reserved);
}

// Out of line, the whole road of VM_ReturnValue: VM_ReturnFromCall, then
// the value pushed for the caller.
uint8_t* VM_ReturnValueWhole(uint8_t* sp, VMExec* exec, RValue value);

// True when the running call's return is the common one, which
// VM_ReturnCommon makes: a call VM_CallScriptAt made whole (of the running
// unit, with no locals object, so the caller's code is in place), with no
// try records, no profiler, and arguments that hold nothing to release (a
// text, an array, a pointer or a vector is released by the whole road).
// A running entry always has a frame, and a call the inline road made
// whole runs with no locals object (localsGiven 1) to its end: only its
// mark, the profiler, try records and the arguments are tested.
[[gnu::always_inline]] inline bool VM_ReturnIsCommon(const VMExec* exec)
{
    const uint8_t* f = exec->frame;
    if (LX_FRAME_GET(f, spare) != 1 || g_ProfilingOn || LX_FRAME_GET(f, tryChain)) [[unlikely]]
        return false;
    const uint8_t* kinds = reinterpret_cast<const uint8_t*>(g_Arguments) + offsetof(RValue, kind);
    auto releases = [kinds](int32_t i) {
        uint32_t kind;
        memcpy(&kind, kinds + sizeof(RValue) * static_cast<size_t>(i), sizeof kind);
        return (((kind & MASK_KIND_RVALUE) - 1) & MASK_KIND_RVALUE) < 4;
    };
    // The first argument apart: most calls have one, which then costs no
    // loop.
    const int32_t count = g_ArgumentCount;
    if (count <= 0) return true;
    if (releases(0)) [[unlikely]]
        return false;
    for (int32_t i = 1; i < count; ++i)
        if (releases(i)) [[unlikely]]
            return false;
    return true;
}

// Takes down a frame the inline road made, its caller's position handed
// back in `position`.
[[gnu::always_inline]] inline void VM_PopInlineFrame(VMExec* exec, uint64_t* position)
{
    uint8_t* f = exec->frame;
    ++g_VMCounters.returns;
    --exec->depth;
    memcpy(position, f + offsetof(VMFrame, returnPc), 8);
    // The caller's locals, self and other come back as the block they were
    // saved as.
    memcpy(VM_StateAt(exec, offsetof(VMExec, localsGiven)), f + offsetof(VMFrame, savedLocalsGiven), kVMFrameCallBlock);
    // The inline road's frames always name their caller's.
    uint8_t* caller = f + LX_FRAME_GET(f, savedFrame);
    exec->frame = caller;
    g_Arguments = const_cast<RValue*>(VM_FrameArguments(caller));
    g_ArgumentCount = VM_FrameArgumentCount(caller);
}

// VM_ReturnCommon (below) with the caller's position (returnPc,
// returnIndex) handed back rather than stored: the caller's next record, run at once, sets the
// running position itself (VM_RunReturned).
[[gnu::always_inline]] inline uint8_t* VM_ReturnCommonAt(VMExec* exec, uint64_t* position)
{
    const uint8_t* f = exec->frame;
    RValue* args = g_Arguments;
    const int32_t released = g_ArgumentCount;
    VM_PopInlineFrame(exec, position);
    return reinterpret_cast<uint8_t*>(args) + 16 * (size_t)released - 16 + LX_FRAME_GET(f, reserved);
}

// The kind word of the running call's first argument.
[[gnu::always_inline]] inline uint32_t VM_FirstArgumentKind()
{
    uint32_t kind;
    memcpy(&kind, reinterpret_cast<const uint8_t*>(g_Arguments) + offsetof(RValue, kind), sizeof kind);
    return kind;
}

// VM_ReturnIsCommon for a call of one argument (the common shape of a
// recursive script) whose kind word is `kind`: one test of each fact, no
// loop. A frame the inline road made (its mark) is never the outermost
// one, so depth is above 0 with it.
[[gnu::always_inline]] inline bool VM_ReturnIsCommonOfOne(const VMExec* exec, uint32_t kind)
{
    const uint8_t* f = exec->frame;
    return (((kind & MASK_KIND_RVALUE) - 1) & MASK_KIND_RVALUE) >= 4 && LX_FRAME_GET(f, spare) == 1 &&
           !LX_FRAME_GET(f, tryChain) && !g_ProfilingOn;
}

// VM_ReturnCommonAt after VM_ReturnIsCommonOfOne: the result's place is
// the one argument's own (the inline road never shifts arguments), so a
// result that is that argument is already in place.
[[gnu::always_inline]] inline uint8_t* VM_ReturnCommonOfOne(VMExec* exec, uint64_t* position)
{
    uint8_t* args = reinterpret_cast<uint8_t*>(g_Arguments);
    VM_PopInlineFrame(exec, position);
    return args;
}

// After VM_ReturnCommonAt: the caller's record at `position` run at once
// (VM_RunNext's work), or the position stored for the loop.
[[gnu::always_inline]] inline uint8_t* VM_RunReturned(uint8_t* sp, VMExec* exec, uint64_t position)
{
    if (--exec->hopsLeft < 0) [[unlikely]] {
        memcpy(VM_StateAt(exec, offsetof(VMExec, pc)), &position, 8);
        return sp;
    }
    const VMDecoded& d = exec->decoded[static_cast<int32_t>(position >> 32)];
    memcpy(VM_StateAt(exec, offsetof(VMExec, current)), &d.at, 12);
    return d.handler(d.word, sp, d.operand, exec);
}

// The common return (VM_ReturnIsCommon) made: the caller's state back.
// Answers the place of the call's result, where the caller's last argument
// was before the arguments were aligned; the arguments are left as they
// were, so a result may be moved there from one of them.
[[gnu::always_inline]] inline uint8_t* VM_ReturnCommon(VMExec* exec)
{
    uint64_t position;
    uint8_t* sp = VM_ReturnCommonAt(exec, &position);
    memcpy(VM_StateAt(exec, offsetof(VMExec, pc)), &position, 8);
    return sp;
}

// The running call (depth above 0) ends with `value`, its result, which the
// caller finds pushed: the answer is the caller's stack pointer. The
// common return is made here; any other is handed on whole as this road's
// last act, before anything has changed.
[[gnu::always_inline]] inline uint8_t* VM_ReturnValue(uint8_t* sp, VMExec* exec, RValue value)
{
    if (!VM_ReturnIsCommon(exec)) [[unlikely]]
        return VM_ReturnValueWhole(sp, exec, value);
    sp = VM_ReturnCommon(exec);
    memcpy(sp, &value, sizeof value);
    return sp;
}
