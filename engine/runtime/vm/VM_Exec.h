#pragma once
// The byte-code interpreter: one VMExec per entry, call frames of
// interpreted script calls written on the entry's value stack, the decoded
// loop, and the interpreter's error road.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/MemoryManager.h"  // LX_PRINTF
#include "runtime/RValue.h"
#include "runtime/vm/VM_Buffer.h"

class CCode;
class CInstance;
class TRObjectBase;
struct JSTryRecord;

struct VMExec {
    VMExec* child = nullptr;
    VMExec* parent = nullptr;
    uint8_t* stackBlock = nullptr;
    // localsGiven to other: one block, as in a frame record.
    int32_t localsGiven = 0;
    TRObjectBase* locals = nullptr;
    TRObjectBase* self = nullptr;
    TRObjectBase* other = nullptr;
    const uint8_t* code = nullptr;
    uint8_t* frame = nullptr;          // the running call's VMFrame
    // The running buffer and its unit: one block, as in a frame record.
    VMBuffer* buffer = nullptr;
    CCode* unit = nullptr;             // code unit of the running call (listing names)
    const char* name = "";
    VMBuffer* lineTable = nullptr;
    const char* source = nullptr;
    int32_t blockSize = 0;
    // The running instruction's offset, the following one's and its record:
    // one block, in the order of a decoded record's position.
    int32_t current = 0;
    int32_t pc = 0;
    int32_t nextIndex = 0;
    int32_t depth = 0;
    int32_t outerDepth = 0;            // the entries around this one: fixed while it runs
    int32_t depthLimit = 0;            // depth at which a call is a stack overflow (with outerDepth)
    uint8_t* stackFloor = nullptr;     // stackBlock + kVMStackMargin: a call below it grows the stack
    int32_t size = 0;
    int32_t start = 0;                 // the unit's first instruction (a call's pc)
    int32_t startIndex = 0;            // and its record
    const VMDecoded* decoded = nullptr;
    int32_t* indexMap = nullptr;
    VMCallSite* callSites = nullptr;   // the running code's, by record
    int32_t hopsLeft = 0;              // records that may still run at once by the one before (VM_RunNext)
    bool aborted = false;              // an error ended the entry
    bool ended = false;                // the decoded loop met the end of the code
};
static_assert(offsetof(VMExec, pc) == offsetof(VMExec, current) + 4 &&
                  offsetof(VMExec, nextIndex) == offsetof(VMExec, current) + 8,
              "the running position is one block");
static_assert(offsetof(VMExec, ended) == offsetof(VMExec, aborted) + 1, "the stop flags are read together");

// The frame record of an interpreted call, written on the value stack below
// the call's arguments (so the caller's are right above the caller's own
// record, and its count is in that record). Saved positions are distances from the end of the
// stack block, so a grown block keeps them valid. The caller's name, line
// table and source come back with its unit. Two blocks lie in the order of
// the state's own fields, so that a call and a return move each with one
// copy: the return position (pc, nextIndex) and the call's locals, self and
// other (localsGiven, its padding, locals, self, other). Each block is
// written whole before it is read whole (a wide read of narrower fresh
// writes waits for them to reach the cache).
struct VMFrame {
    int32_t returnPc;
    int32_t returnIndex;               // the record at returnPc
    int32_t argumentCount;             // this call's own (its arguments lie right above the record)
    int32_t savedFrame;                // distance up to the caller's record; -1 outermost
    int32_t savedLocalsGiven;
    int32_t padding;                   // the state's padding after localsGiven
    TRObjectBase* savedLocals;
    TRObjectBase* savedSelf;
    TRObjectBase* savedOther;
    VMBuffer* savedBuffer;
    CCode* savedUnit;
    JSTryRecord* tryChain;
    int32_t reserved;                  // bytes the arguments moved down to align
    int32_t spare;                     // 1: made whole by the inline call road
};
static_assert(offsetof(VMFrame, returnIndex) == offsetof(VMFrame, returnPc) + 4 &&
                  offsetof(VMExec, nextIndex) == offsetof(VMExec, pc) + 4,
              "the return position is one block in both");
static_assert(offsetof(VMFrame, savedLocals) - offsetof(VMFrame, savedLocalsGiven) ==
                      offsetof(VMExec, locals) - offsetof(VMExec, localsGiven) &&
                  offsetof(VMFrame, savedSelf) - offsetof(VMFrame, savedLocalsGiven) ==
                      offsetof(VMExec, self) - offsetof(VMExec, localsGiven) &&
                  offsetof(VMFrame, savedOther) - offsetof(VMFrame, savedLocalsGiven) ==
                      offsetof(VMExec, other) - offsetof(VMExec, localsGiven),
              "the call's locals, self and other are one block in both");
static_assert(offsetof(VMFrame, savedUnit) == offsetof(VMFrame, savedBuffer) + 8 &&
                  offsetof(VMExec, unit) == offsetof(VMExec, buffer) + 8,
              "the running buffer and its unit are one block in both");
constexpr size_t kVMFrameCallBlock = offsetof(VMFrame, savedOther) + sizeof(TRObjectBase*) - offsetof(VMFrame, savedLocalsGiven);
static_assert(sizeof(VMFrame) % 8 == 0, "frame records keep the 8-byte boundary they start on");

// The caller's frame record of the record at f (null for the outermost):
// the distance between them holds when the stack block moves.
inline uint8_t* VM_CallerFrame(uint8_t* f)
{
    int32_t d;
    memcpy(&d, f + offsetof(VMFrame, savedFrame), sizeof d);
    return d < 0 ? nullptr : f + d;
}

// The arguments of the call whose frame record is at f, and their number:
// what the debugger shows for a running call.
inline const RValue* VM_FrameArguments(const uint8_t* f) { return reinterpret_cast<const RValue*>(f + sizeof(VMFrame)); }
inline int32_t VM_FrameArgumentCount(const uint8_t* f)
{
    int32_t count;
    memcpy(&count, f + offsetof(VMFrame, argumentCount), sizeof count);
    return count;
}

constexpr int32_t kVMStackBlockSize = 32768;
constexpr int32_t kVMStackGrowth = 16384;
constexpr int32_t kVMStackMargin = 1024;
// Interpreter entries nested through built-ins, and interpreted script calls
// alive in all entries together: past either the code ends as a stack
// overflow before another frame is written.
constexpr int32_t kVMMaxNesting = 128;
constexpr int32_t kVMMaxCallDepth = 4096;

// The state of the running entry (null when none runs).
extern VMExec* g_VMCurrent;

// Runs a code unit's byte code for self and other. The result receives the
// value left on top of the stack, if any. The arguments are copied.
void VM_Execute(CCode* unit, CInstance* self, CInstance* other, RValue* result, TRObjectBase* locals, int32_t argc,
                RValue* args, TRObjectBase* argumentsObject);

// Ends the running interpreted call; answers the caller's stack pointer.
uint8_t* VM_PopFrame(uint8_t* sp, VMExec* exec);
// A script call inside the loop: writes the frame and switches the state.
uint8_t* VM_ScriptCall(int32_t scriptIndex, int32_t argc, uint8_t* sp, VMExec* exec, TRObjectBase* locals,
                       TRObjectBase* argumentsObject);
// Moves the stack to a larger block when sp is within 1,024 bytes of the
// block's start; answers the (moved) stack pointer.
uint8_t* VM_GrowStack(uint8_t* sp, VMExec* exec);
// Makes room for `bytes` more below sp (growing the block as often as
// needed); answers the (moved) stack pointer.
uint8_t* VM_ReserveStack(uint8_t* sp, VMExec* exec, size_t bytes);
// Makes a saved call state current again (an exception left a built-in).
void VM_RestoreCallRecord(VMExec* saved);

// What the decoded and the stepping loop share. A loop starts with
// VM_LoopBegin (the stack pointer at the frame); after each instruction
// VM_AfterInstruction says whether the inner loop goes on (a throw caught
// in this state moves to its catch code); after the inner loop
// VM_LoopResume says whether the caller's code goes on (the ended call's
// frame popped and its number 0 pushed); VM_LoopEnd hands the top value to
// the result.
uint8_t* VM_LoopBegin(VMExec* exec);
bool VM_AfterInstruction(uint8_t*& sp, VMExec* exec);
bool VM_LoopResume(uint8_t*& sp, VMExec* exec);
void VM_LoopEnd(VMExec* exec, uint8_t* sp, RValue* result, int32_t savedCount);
// How deep the running code is in calls of every entry together: the sum
// of depth + 1 over the chain of states from exec outward. An outer entry
// waits in a built-in while an inner one runs, so its share is counted once
// when the inner one starts.
inline int32_t VM_TotalDepth(const VMExec* exec) { return exec ? exec->depth + 1 + exec->outerDepth : 0; }
// Reads the instruction at pc and moves pc past it and its operand; false
// (after VM_Error) when it runs past the end of the code.
bool VM_FetchInstruction(VMExec* exec, uint32_t* word, const uint8_t** operand);
// True when pc is the start of an instruction or the end of the code.
bool VM_AtInstruction(const VMExec* exec);

// The interpreter's stand-in for a native stack overflow, met before a frame
// is written: ends the running entry, then in a windowed run shows a box
// with the unit's name and ends the process with code 1; a headless run
// takes the script error road with "Stack overflow detected - NAME".
void VM_StackOverflow(const char* name);

// The interpreter's error road (exit code -1): always ends the running entry.
void VM_Error(const char* fmt, ...) LX_PRINTF(1, 2);

// The string operand of a handler read as a real: the text must start with a
// digit, or "+", "-" or "." and a digit; false after VM_Error otherwise.
bool VM_StringOperandToReal(const RValue* operand, double* out, const char* context, const char* message);

// The error of a jump to an offset that starts no instruction (false).
bool VM_JumpFailed(VMExec* exec, int32_t target);
// Moves the running code to a code offset; an offset that starts no
// instruction ends the entry (false).
inline bool VM_JumpTo(VMExec* exec, int32_t target)
{
    // A target must start an instruction: the words of inline operands
    // have no map entry.
    if ((uint32_t)target > (uint32_t)exec->size || (target & 3) || exec->indexMap[target >> 2] < 0) [[unlikely]]
        return VM_JumpFailed(exec, target);
    exec->pc = target;
    exec->nextIndex = exec->indexMap[target >> 2];
    return true;
}

// The record at exec->nextIndex run at once by the handler before it, as
// its last act, instead of by the decoded loop: only where that handler can
// have met no error, throw or message pump, which the loop would test for.
// A compiler makes the call a jump; where it does not, the native stack
// grows by at most kVMMostHops calls before the loop runs the next record.
constexpr int32_t kVMMostHops = 64;
[[gnu::always_inline]] inline uint8_t* VM_RunNext(uint8_t* sp, VMExec* exec)
{
    if (--exec->hopsLeft < 0) [[unlikely]]
        return sp;
    const VMDecoded& d = exec->decoded[exec->nextIndex];
    memcpy(reinterpret_cast<uint8_t*>(exec) + offsetof(VMExec, current), &d.at, 12);
    return d.handler(d.word, sp, d.operand, exec);
}

// The same for the record at `index`, which becomes the next one.
[[gnu::always_inline]] inline uint8_t* VM_RunAt(uint8_t* sp, VMExec* exec, int32_t index)
{
    const VMDecoded& d = exec->decoded[index];
    if (--exec->hopsLeft < 0) [[unlikely]] {
        exec->pc = d.at;
        exec->nextIndex = index;
        return sp;
    }
    memcpy(reinterpret_cast<uint8_t*>(exec) + offsetof(VMExec, current), &d.at, 12);
    return d.handler(d.word, sp, d.operand, exec);
}

// Counters the tests and the benchmark read.
struct VMCounters {
    uint64_t branches = 0;
    uint64_t returns = 0;
    uint64_t loopEntries = 0;
    uint64_t stackBlocksFreed = 0;   // grown blocks freed instead of pooled
};
extern VMCounters g_VMCounters;

// Services the window's messages (the shell's hook, when set).
void VM_PumpMessages();
// Counts a branch; every 4,096th keeps the window's messages flowing.
inline void VM_CountBranch()
{
    if ((g_VMCounters.branches & 0xFFF) == 0xFFF) VM_PumpMessages();
    ++g_VMCounters.branches;
}

// Empties the stack pool (game end, tests).
void VM_FreeStackPool();
