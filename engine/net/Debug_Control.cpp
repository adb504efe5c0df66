#include "net/Debug_Breakpoints.h"
#include "net/Debug_Packet.h"
#include "net/Debug_State.h"
#include "net/Debug_Wire.h"
#include "runtime/vm/VM_Debug.h"
#include "runtime/Profiler.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Listing.h"
#include "world/Game_Control.h"

void Debug_Step(int32_t mode)
{
    DebugLinkState& st = Debug_State();
    VMDebugState& vm = VM_DebugState();
    // The interpreter recorded where it stopped; the depth is taken now so
    // that over and out compare against the frame the step started in.
    const VMExec* e = g_VMCurrent;
    vm.stepDepth = e ? VM_TotalDepth(e) : 0;
    // The step starts from the line it stopped on: the interpreter breaks at
    // the first instruction of another line (or, stepping out, another code).
    const char* source = e && e->source && *e->source ? e->source : nullptr;
    vm.lastSource = source;
    vm.lastLine = source ? DebugInfo_ParseLineDirective(DebugInfo_FindLine(e->lineTable, e->current), source, nullptr)
                         : -1;
    st.stepLine = vm.lastLine;
    st.stepCode = e ? e->unit : nullptr;
    vm.stepMode = mode;
    st.stepMode = mode;
    st.paused = false;
}

void Debug_Restart()
{
    DebugLinkState& st = Debug_State();
    // The breakpoints stay out of the code until the frame loop has carried
    // out the restart: the code they sit in may be replaced.
    st.restarting = true;
    VM_RestoreBreakpoints();
    Game_Restart();
    if (st.paused) Debug_SetPaused(false);
}

void Debug_RearmAfterRestart()
{
    DebugLinkState& st = Debug_State();
    if (!st.server || !st.restarting) return;
    st.restarting = false;
    Debug_ArmBreakpoints();
}

void Debug_Quit() { Debug_State().quit = true; }

void Debug_RunControlCommand(uint32_t command, CDebugRequest* request, const uint8_t* packet, int32_t size)
{
    switch (command) {
    case kDebugCmdStep: {
        uint32_t mode = 0;
        if (request->ReadU32(&mode)) Debug_Step(int32_t(mode));
        return;
    }
    case kDebugCmdBreakpoints: Debug_SetBreakpoints(packet, size); return;
    case kDebugCmdQuit: Debug_Quit(); return;
    case kDebugCmdRestart: Debug_Restart(); return;
    default: return;
    }
}
