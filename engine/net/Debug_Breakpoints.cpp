#include "net/Debug_Breakpoints.h"

#include <deque>
#include <string>

#include "gamedata/Game_Header.h"
#include "net/Debug_Link.h"
#include "net/Debug_State.h"
#include "net/Debug_Watch.h"
#include "net/Debug_Wire.h"
#include "runtime/Code_Unit.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Debug.h"

namespace {
// Condition blocks live as long as their breakpoint may; the table keeps only
// pointers, so the link owns the bytes for the life of the connection.
std::deque<std::string>& Conditions()
{
    // A deque: adding a block never moves the earlier ones.
    static std::deque<std::string> blocks;
    return blocks;
}

bool ServerExists() { return Debug_State().server != nullptr; }
void PauseLoop() { Debug_PauseLoop(); }
bool Version2() { return Header_IsVersion2(); }
void EvaluateCondition(const void* data, uint32_t size, RValue* result) { Debug_EvaluateCondition(result, data, size); }

void ReadEntry(CDebugRequest* request)
{
    uint64_t handle = 0;
    uint32_t on = 0, conditionSize = 0;
    std::string condition;
    if (!request->ReadU64(&handle) || !request->ReadU32(&on)) return;
    if (Header_IsVersion2() && (!request->ReadU32(&conditionSize) || !request->ReadBytes(&condition, conditionSize)))
        return;
    uint8_t* address = Debug_CodeAddress(handle);
    if (!address) return;
    if (!on) {
        VM_RemoveBreakpoint(address);
        return;
    }
    const void* data = nullptr;
    if (!condition.empty()) {
        Conditions().push_back(condition);
        data = Conditions().back().data();
    }
    Debug_AddBreakpoint(address, uint32_t(condition.size()), data);
}
}  // namespace

uint8_t* Debug_CodeAddress(uint64_t handle)
{
    const int64_t index = int64_t(handle >> 32) - 1;
    const uint32_t offset = uint32_t(handle);
    if (index < 0) return nullptr;
    for (CCode* code = g_pFirstCode; code; code = code->m_next) {
        if (code->m_index != index) continue;
        const VMBuffer* b = code->m_code;
        // Units without byte code (the compiled game's) take no breakpoint.
        if (!b || !b->m_code || int64_t(offset) + 4 > b->m_size) return nullptr;
        return b->m_code + offset;
    }
    return nullptr;
}

void Debug_SetBreakpoints(const uint8_t* packet, int32_t size)
{
    CDebugRequest request(packet, size);
    uint32_t count = 0;
    if (!request.Skip(kDebugRequestHeaderSize) || !request.ReadU32(&count)) return;
    Debug_State().breakpointsReceived = true;
    for (uint32_t i = 0; i < count && !request.Failed(); ++i) ReadEntry(&request);
}

void Debug_ForgetBreakpoints()
{
    Debug_ClearBreakpoints();
    Conditions().clear();
}

void Debug_InstallVMHooks()
{
    VMDebuggerHooks hooks;
    hooks.serverExists = ServerExists;
    hooks.tick = Debug_Tick;
    hooks.pauseLoop = PauseLoop;
    hooks.version2 = Version2;
    hooks.evaluateCondition = EvaluateCondition;
    VM_SetDebuggerHooks(&hooks);
}
