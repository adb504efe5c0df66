#pragma once
// The interpreter's side of the remote debugger: the stepping loop that runs
// instead of the decoded loop while a debugger link exists, the break that
// stops the game, and the state and routines of the link it uses. The link
// lives in a folder above the runtime: it installs its routines here and
// writes the step state; without them no debugger exists and only the
// decoded loop runs.
#include <cstdint>

struct RValue;
struct VMExec;

// What the link gives the interpreter. A missing routine reads as "none".
struct VMDebuggerHooks {
    // True while the link's server object exists.
    bool (*serverExists)() = nullptr;
    // Services the link once (the periodic service of a long-running loop).
    void (*tick)() = nullptr;
    // Keeps the game paused until the debugger resumes it or asks for a step.
    void (*pauseLoop)() = nullptr;
    // Runs a breakpoint's condition in the current interpreter state; the
    // result receives its value.
    void (*evaluateCondition)(const void* data, uint32_t size, RValue* result) = nullptr;
    // True for games of the newer format, the only ones whose breakpoint
    // conditions are evaluated.
    bool (*version2)() = nullptr;
};
void VM_SetDebuggerHooks(const VMDebuggerHooks* hooks);
const VMDebuggerHooks& VM_DebuggerHooks();

// Step modes of the link.
enum : int32_t {
    kVMStepNone = -1,
    kVMStepLine = 0,       // the next line
    kVMStepOver = 1,       // the next line not deeper than the step depth
    kVMStepOut = 2,        // as over, in another source text
};

// The link's state the stepping loop reads and writes.
struct VMDebugState {
    int32_t stepMode = kVMStepNone;
    int32_t stepDepth = 0;
    const char* lastSource = nullptr;   // source text and line of the last stop
    int32_t lastLine = -1;
    bool forcedBreak = false;
    bool timeCheck = false;             // the periodic service is on
    int64_t lastService = 0;            // microseconds; the link keeps it
    bool breakpointsSuspended = false;  // set by the link during a step
    uint32_t instructionCount = 0;      // since the last periodic check
    // The text table of the breakpoint condition the link is evaluating,
    // which pushes of debugger texts index; null outside an evaluation.
    const char* (*conditionText)(int32_t index) = nullptr;
};
VMDebugState& VM_DebugState();

// Instructions between two looks at the clock, and the time between two
// periodic services.
constexpr uint32_t kVMServiceInstructions = 20000;
constexpr int64_t kVMServiceMicroseconds = 500000;

// True while the link's server object exists: VM_Execute then runs the
// stepping loop.
bool VM_DebuggerPresent();

// Whether a step request stops before an instruction at this source line
// and total call depth (forced breaks stop anywhere).
bool VM_StepStopsHere(const VMDebugState& state, const char* source, int32_t line, int32_t totalDepth);

// The stepping loop of one entry: each instruction dispatched by its opcode,
// the periodic service, and the step and forced breaks.
void VM_RunLoop(VMExec* exec, RValue* result);

// The break instruction of a breakpoint or a step: decides whether the game
// stops (a breakpoint's condition), pauses it, then runs the instruction
// the break stands in for. Answers the stack pointer.
uint8_t* VM_Break(uint8_t* sp, VMExec* exec);
