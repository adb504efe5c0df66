// Command 9 over the interpreter's breakpoint table: code handles instead of
// addresses, only instruction words of listed byte code accepted, the table's
// limit, and stepping requests reaching the interpreter.
#include <gtest/gtest.h>

#include "Debug_Client.h"
#include "gamedata/Game_Header.h"
#include "library/buffer/Buffer_Standard.h"
#include "net/Debug_Breakpoints.h"
#include "net/Debug_Link.h"
#include "net/Debug_Packet.h"
#include "net/Debug_State.h"
#include "runtime/vm/Interpreter_Fixture.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "runtime/vm/VM_Debug.h"
#include "world/Room_Switch.h"

using dbgclient::Request;

namespace {
constexpr int32_t kIndex = 0x7FFE0000;

class DebugBreakpoints : public vmtest::VMFixture {
protected:
    void SetUp() override
    {
        VMFixture::SetUp();
        VM_Init();
        Debug_ResetState();
        g_GameHeader.version2 = false;
    }
    void TearDown() override
    {
        VM_RestoreBreakpoints();
        Debug_ForgetBreakpoints();
        VM_DebugState() = VMDebugState{};
        Debug_ResetState();
        g_GameHeader.version2 = false;
        for (CCode* c : m_listed) delete c;
        VMFixture::TearDown();
    }
    // A unit on the list of loaded code at the code index.
    CCode* Listed(int32_t index, const std::string& assembly)
    {
        CCode* listed = new CCode(index, false);
        CCode* u = vmtest::Unit("bp", assembly);
        listed->m_code = u->m_code;
        u->m_code = nullptr;
        delete u;
        m_listed.push_back(listed);
        return listed;
    }
    static uint64_t Handle(int32_t index, uint32_t offset) { return (uint64_t(uint32_t(index)) + 1) << 32 | offset; }
    void Send(const std::vector<uint8_t>& packet)
    {
        DebugReplyContext context;
        ProcessDebugPacket(&context, &reply, packet.data(), int32_t(packet.size()));
    }
    static int Used()
    {
        int n = 0;
        for (int i = 0; i < kVMBreakpointCount; ++i) n += VM_Breakpoint(i)->address != nullptr;
        return n;
    }
    std::vector<CCode*> m_listed;
    Buffer_Standard reply{64, eBuffer_Grow, 1};
};

TEST_F(DebugBreakpoints, OnlyInstructionWordsOfListedByteCodeTakeABreakpoint)
{
    CCode* unit = Listed(kIndex, "push.d 5\npopz.d\npush.d 6\npopz.d\n");
    CCode* compiled = new CCode(kIndex + 1, false);  // no byte code
    m_listed.push_back(compiled);
    const struct {
        uint64_t handle;
        bool taken;
    } cases[] = {
        {Handle(kIndex, 12), true},       // popz.d
        {Handle(kIndex, 0), true},        // push.d
        {Handle(kIndex, 4), false},       // the operand of push.d
        {Handle(kIndex, 13), false},      // inside a word
        {Handle(kIndex, 28), true},       // the last instruction
        {Handle(kIndex, 32), false},      // past the end
        {Handle(kIndex + 1, 0), false},   // compiled unit
        {Handle(kIndex + 2, 0), false},   // no such unit
        {uint64_t(12), false},            // a raw offset without a unit
        {uint64_t(reinterpret_cast<uintptr_t>(unit->m_code->m_code)), false},  // a real address
    };
    for (const auto& c : cases) {
        Send(Request(9).U32(1).U64(c.handle).U32(1).Done());
        EXPECT_EQ(Used(), c.taken ? 1 : 0) << std::hex << c.handle;
        Debug_ForgetBreakpoints();
    }
    EXPECT_TRUE(Debug_State().breakpointsReceived);
}

TEST_F(DebugBreakpoints, ASecondSetKeepsTheFirstRecordAndOffRemovesIt)
{
    g_GameHeader.version2 = true;
    CCode* unit = Listed(kIndex, "push.d 5\npopz.d\n");
    uint8_t* at = unit->m_code->m_code + 12;
    Send(Request(9).U32(1).U64(Handle(kIndex, 12)).U32(1).U32(3).U32(0x00636261).Done());
    Send(Request(9).U32(1).U64(Handle(kIndex, 12)).U32(1).U32(0).Done());
    ASSERT_NE(VM_FindBreakpoint(at), nullptr);
    EXPECT_EQ(VM_FindBreakpoint(at)->conditionSize, 3u);
    EXPECT_EQ(std::string(static_cast<const char*>(VM_FindBreakpoint(at)->conditionData), 3), "abc");
    EXPECT_EQ(Used(), 1);
    Send(Request(9).U32(1).U64(Handle(kIndex, 0)).U32(0).U32(0).Done());  // none there: nothing changes
    EXPECT_EQ(Used(), 1);
    Send(Request(9).U32(1).U64(Handle(kIndex, 12)).U32(0).U32(0).Done());
    EXPECT_EQ(Used(), 0);
}

TEST_F(DebugBreakpoints, TheTableTakes255AndIgnoresTheRest)
{
    std::string code;
    for (int i = 0; i < 300; ++i) code += "push.d 1\npopz.d\n";
    Listed(kIndex, code);
    Request set(9);
    set.U32(300);
    for (uint32_t i = 0; i < 300; ++i) set.U64(Handle(kIndex, 16 * i + 12)).U32(1);
    Send(set.Done());
    EXPECT_EQ(Used(), kVMBreakpointCount - 1);
    EXPECT_EQ(VM_FindBreakpoint(m_listed[0]->m_code->m_code + 16 * 255 + 12), nullptr);
}

TEST_F(DebugBreakpoints, AShortRequestSetsWhatFitsAndStops)
{
    Listed(kIndex, "push.d 5\npopz.d\npush.d 6\npopz.d\n");
    std::vector<uint8_t> packet = Request(9).U32(2).U64(Handle(kIndex, 12)).U32(1).U64(Handle(kIndex, 28)).Done();
    Send(packet);
    EXPECT_EQ(Used(), 1);
}

TEST_F(DebugBreakpoints, StepRequestsReachTheInterpreterAndEndThePause)
{
    for (int32_t mode : {0, 1, 2}) {
        Debug_State().paused = true;
        Send(Request(6).U32(uint32_t(mode)).Done());
        EXPECT_EQ(VM_DebugState().stepMode, mode);
        EXPECT_FALSE(Debug_State().paused);
    }
}
TEST_F(DebugBreakpoints, ARestartKeepsBreakpointsOutOfTheCodeUntilTheFrameLoopRearms)
{
    ASSERT_EQ(Debug_OpenRemoteInterface(0), 0);
    CCode* unit = Listed(kIndex, "push.d 5\npopz.d\n");
    uint8_t* at = unit->m_code->m_code + 12;
    uint32_t original;
    std::memcpy(&original, at, 4);
    Send(Request(9).U32(1).U64(Handle(kIndex, 12)).U32(1).Done());
    Debug_ArmBreakpoints();
    Debug_State().paused = true;
    const int savedRoom = g_NewRoom;
    Send(Request(14).Done());
    EXPECT_EQ(g_NewRoom, kRoomChangeRestart);
    EXPECT_FALSE(Debug_State().paused);
    uint32_t word;
    for (int tick = 0; tick < 2; ++tick) {
        std::memcpy(&word, at, 4);
        EXPECT_EQ(word, original) << tick;
        Debug_Tick();
    }
    Debug_RearmAfterRestart();
    std::memcpy(&word, at, 4);
    EXPECT_EQ(word, kVMBreakWord);
    g_NewRoom = savedRoom;
    Debug_CloseRemoteInterface();
}
}  // namespace
