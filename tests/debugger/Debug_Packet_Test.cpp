// Requests straight into ProcessDebugPacket, replies collected without a
// socket: the wire format, batches, unknown commands, and requests that lie
// about their counts and lengths.
#include <gtest/gtest.h>

#include "Debug_Client.h"
#include "gamedata/Game_Header.h"
#include "library/buffer/Buffer_Standard.h"
#include "library/buffer/Buffer_Table.h"
#include "net/Debug_Link.h"
#include "net/Debug_Packet.h"
#include "net/Debug_State.h"
#include "net/Debug_Wire.h"
#include "runtime/Profiler.h"
#include "support/Console_Recorder.h"

using dbgclient::Reply;
using dbgclient::Request;

namespace {
int s_waitCalls = 0;
bool s_waitOn = true;
void RecordWait(bool on)
{
    ++s_waitCalls;
    s_waitOn = on;
}

class DebugPacket : public ::testing::Test {
protected:
    void SetUp() override
    {
        Debug_ResetState();
        DebugLinkHooks hooks;
        hooks.setFrameRateWait = RecordWait;
        Debug_SetHooks(hooks);
        s_waitCalls = 0;
        g_GameHeader.version2 = false;
    }
    void TearDown() override
    {
        Debug_SetHooks(DebugLinkHooks());
        Debug_ResetState();
        g_GameHeader.version2 = false;
        Profiler::SetActive(false);
    }
    // Sends one packet; answers what went out (empty when nothing).
    std::vector<uint8_t> Send(const std::vector<uint8_t>& packet)
    {
        std::vector<uint8_t> sent;
        DebugReplyContext context;
        context.sent = &sent;
        ProcessDebugPacket(&context, &reply, packet.data(), int32_t(packet.size()));
        return sent;
    }
    // Checks the reply header and leaves the reader after it.
    static Reply Open(const std::vector<uint8_t>& sent, uint32_t command)
    {
        Reply r(sent);
        EXPECT_EQ(r.U32(), dbgclient::kMagic);
        EXPECT_EQ(r.U32(), sent.size());
        EXPECT_EQ(r.U32(), command);
        return r;
    }
    Buffer_Standard reply{64, eBuffer_Grow, 1};
};

TEST_F(DebugPacket, StatusEchoesItsWordAndSendsTheBlockWithTheLengthPatched)
{
    ConsoleRecorder main(&g_MainConsole);
    Debug_State().consoleCapture = true;
    Debug_SendConsoleText("hello\n");
    Debug_SampleFrameRate(30.0);
    Debug_SampleFrameRate(61.0);
    Reply r = Open(Send(Request(1).U32(0xCAFEF00D).U32(0).Done()), 1);
    EXPECT_EQ(r.U32(), 0u);  // not paused
    EXPECT_EQ(r.U32(), 0xCAFEF00Du);
    EXPECT_EQ(int32_t(r.U32()), 45);  // float average, truncated
    r.U32();                          // memory in use
    EXPECT_EQ(r.U64(), 0u);
    EXPECT_EQ(r.Str(), "hello\n");
    EXPECT_TRUE(r.zero_ok);
    EXPECT_EQ(int32_t(r.U32()), 0);  // the profiler has no frames
    EXPECT_EQ(r.Left(), 0u);
    EXPECT_FALSE(r.short_read);
    // The console text and the samples went with the reply.
    Reply again = Open(Send(Request(1).U32(7).U32(0).Done()), 1);
    again.U32();
    again.U32();
    EXPECT_EQ(int32_t(again.U32()), 0);
    again.U32();
    again.U64();
    EXPECT_EQ(again.Str(), "");
}

TEST_F(DebugPacket, StatusFlagBitOneTurnsTheFrameRateWaitOffAndOn)
{
    Send(Request(1).U32(0).U32(2).Done());
    EXPECT_EQ(s_waitCalls, 1);
    EXPECT_FALSE(s_waitOn);
    Send(Request(1).U32(0).U32(0).Done());
    EXPECT_EQ(s_waitCalls, 2);
    EXPECT_TRUE(s_waitOn);
}

TEST_F(DebugPacket, VersionTwoStatusSendsSamplesAndTheMessageQueueThenEmptiesIt)
{
    g_GameHeader.version2 = true;
    for (int i = 0; i < kDebugMessageLimit + 1; ++i) Debug_QueueMessage(2, "Room switch from %s to %s", "a", "b");
    EXPECT_TRUE(Debug_State().messageOverflow);
    for (int i = 0; i < kDebugFpsSampleLimit + 5; ++i) Debug_SampleFrameRate(double(i));
    Reply r = Open(Send(Request(1).U32(1).U32(0).Done()), 1);
    r.U32();
    r.U32();
    EXPECT_EQ(r.U32(), uint32_t(kDebugFpsSampleLimit));
    for (int i = 0; i < kDebugFpsSampleLimit; ++i) EXPECT_EQ(r.F32(), float(i));
    r.U32();  // fps
    r.U32();
    r.U64();
    EXPECT_EQ(r.U16(), uint16_t(kDebugMessageLimit));
    for (int i = 0; i < kDebugMessageLimit; ++i) {
        ASSERT_EQ(r.U16(), 2);
        ASSERT_EQ(r.Str(), "Room switch from a to b");
    }
    EXPECT_EQ(r.Str(), "");
    EXPECT_FALSE(Debug_State().messageOverflow);
    EXPECT_TRUE(Debug_State().messages.empty());
}

TEST_F(DebugPacket, LongMessagesAreCutAndAFullConsoleDropsWholeLines)
{
    Debug_QueueMessage(1, "%s", std::string(600, 'x').c_str());
    EXPECT_EQ(Debug_State().messages.back().text.size(), 511u);
    const std::string big(kDebugConsoleSize - 10, 'y');
    Debug_CaptureConsoleText(big.c_str());
    Debug_CaptureConsoleText("0123456789\n");  // would reach the limit: dropped
    Debug_CaptureConsoleText("ok\n");
    EXPECT_EQ(Debug_State().console, big + "ok\n");
}

TEST_F(DebugPacket, BatchesWriteEachSubCommandAndSkipUnknownOnes)
{
    ConsoleRecorder debug(&g_DebugConsole);
    Debug_State().mouseInstance = 100007;
    Reply r = Open(Send(Request(19).U32(3).U32(2).U32(15).U32(3).Done()), 19);
    EXPECT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.U32(), 2u);
    EXPECT_EQ(r.U32(), 15u);
    EXPECT_EQ(r.U32(), 100007u);
    EXPECT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.Left(), 0u);
    EXPECT_EQ(debug.Count("Debug_ReadCommand: unknown command 2\n"), 1);
    EXPECT_EQ(debug.Count("Debug_ReadCommand: unknown command 3\n"), 1);
    EXPECT_FALSE(Debug_State().paused);  // 3 inside a batch is not a pause
}

TEST_F(DebugPacket, BatchCountsOfZeroAndBelowGoOutAsSentAndNothingElse)
{
    for (uint32_t count : {0u, 0xFFFFFFFDu}) {
        Reply r = Open(Send(Request(19).U32(count).U32(15).Done()), 19);
        EXPECT_EQ(r.U32(), count);
        EXPECT_EQ(r.Left(), 0u);
    }
}

TEST_F(DebugPacket, UnknownTopLevelCommandsPrintAndSendNothing)
{
    for (uint32_t command : {0u, 5u, 22u, 0xFFFFFFFFu}) {
        ConsoleRecorder main(&g_MainConsole);
        EXPECT_TRUE(Send(Request(command).U32(1).Done()).empty());
        EXPECT_EQ(main.Count("ProcessDebugPacket called with unknown command " + std::to_string(int(command)) + "\n"),
                  1);
    }
}

TEST_F(DebugPacket, PauseAndResumeShowInTheStatusAndClearTheStepState)
{
    Debug_State().stepLine = 12;
    EXPECT_TRUE(Send(Request(3).Done()).empty());
    EXPECT_TRUE(Debug_State().paused);
    EXPECT_EQ(Debug_State().stepLine, -1);
    Reply r = Open(Send(Request(1).U32(0).U32(0).Done()), 1);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_TRUE(Send(Request(4).Done()).empty());
    EXPECT_FALSE(Debug_State().paused);
}

TEST_F(DebugPacket, MouseInstanceAndDebugInformationSendTheirOwnPackets)
{
    Debug_State().mouseInstance = -1;
    Reply mouse(Send(Request(15).Done()));
    EXPECT_EQ(mouse.bytes.size(), 16u);
    EXPECT_EQ(mouse.U32(), dbgclient::kMagic);
    EXPECT_EQ(mouse.U32(), 16u);
    EXPECT_EQ(mouse.U32(), 15u);
    EXPECT_EQ(mouse.U32(), 0xFFFFFFFFu);
    // Without a side file: magic, 12, 0, and no command word.
    const std::vector<uint8_t> info = Send(Request(21).Done());
    Reply r(info);
    EXPECT_EQ(info.size(), 12u);
    EXPECT_EQ(r.U32(), dbgclient::kMagic);
    EXPECT_EQ(r.U32(), 12u);
    EXPECT_EQ(r.U32(), 0u);
}

TEST_F(DebugPacket, BufferPagesClampToTheLastWholePageAndMissingBuffersAreMarked)
{
    const int32_t id = Buffer_Create(3000, eBuffer_Fixed, 1);
    IBuffer* b = Buffer_Get(id);
    for (int32_t i = 0; i < 3000; ++i) b->m_pData[i] = uint8_t(i * 7);
    b->Seek(0, 17);
    struct Case {
        uint32_t page, offset, count;
    } cases[] = {{0, 0, 1024}, {2, 2048, 952}, {9, 2048, 952}, {0xFFFFFFFF, 2048, 952}};
    for (const Case& c : cases) {
        Reply r = Open(Send(Request(16).U32(1).U32(uint32_t(id)).U32(c.page).Done()), 16);
        EXPECT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), uint32_t(id));
        EXPECT_EQ(r.U32(), 3000u);
        EXPECT_EQ(r.U32(), uint32_t(eBuffer_Fixed));
        EXPECT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), 17u);
        EXPECT_EQ(r.U32(), c.offset);
        ASSERT_EQ(r.U32(), c.count);
        ASSERT_EQ(r.Left(), c.count);
        EXPECT_EQ(r.bytes[r.pos + 5], uint8_t((c.offset + 5) * 7));
    }
    Buffer_Free(id);
    Reply gone = Open(Send(Request(16).U32(2).U32(uint32_t(id)).U32(0).U32(0xFFFFFFFF).U32(0).Done()), 16);
    EXPECT_EQ(gone.U32(), 2u);
    for (int i = 0; i < 2; ++i) {
        gone.U32();
        EXPECT_EQ(gone.U32(), 0xFFFFFFFFu);
    }
}

// Requests whose counts or lengths run past the packet: the reply carries
// what was written before the first field that did not fit.
TEST_F(DebugPacket, RequestsThatOverstateTheirDataAreCutWhereTheDataEnds)
{
    // Instances: 1000 announced, two present.
    Reply inst = Open(Send(Request(7).U32(1000).U32(4).U32(5).Done()), 7);
    EXPECT_EQ(inst.U32(), 1000u);
    EXPECT_EQ(inst.U32(), 4u);
    EXPECT_EQ(inst.U32(), 0u);
    EXPECT_EQ(inst.U32(), 5u);
    EXPECT_EQ(inst.U32(), 0u);
    EXPECT_EQ(inst.Left(), 0u);
    // A batch announcing five sub-commands with one present.
    Reply batch = Open(Send(Request(19).U32(5).U32(15).Done()), 19);
    EXPECT_EQ(batch.U32(), 5u);
    EXPECT_EQ(batch.U32(), 15u);
    batch.U32();
    EXPECT_EQ(batch.Left(), 0u);
    // Set element with a string length far beyond the packet: no answer word.
    Reply set = Open(Send(Request(17).U32(0).U32(0).U32(0).U32(0).U32(1).U32(0x7FFFFFFF).U32(0x41414141).Done()), 17);
    EXPECT_EQ(set.Left(), 0u);
    // A status with its flags missing writes nothing after the header.
    Reply status = Open(Send(Request(1).U32(9).Done()), 1);
    EXPECT_EQ(status.Left(), 0u);
}

TEST_F(DebugPacket, RequestStringsAreCutAtTheirLengthOrFirstZero)
{
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        std::string text;
    } cases[] = {
        {{0, 0, 0, 0}, true, ""},
        {{3, 0, 0, 0, 'a', 'b', 'c'}, true, "abc"},
        {{4, 0, 0, 0, 'a', 0, 'c', 0}, true, "a"},
        {{9, 0, 0, 0, 'a', 'b'}, false, ""},
        {{1, 0}, false, ""},
    };
    for (const Case& c : cases) {
        CDebugRequest request(c.bytes.data(), int32_t(c.bytes.size()));
        std::string text;
        EXPECT_EQ(request.ReadString(&text), c.ok);
        EXPECT_EQ(text, c.text);
        uint32_t after = 0;
        if (!c.ok) {
            EXPECT_FALSE(request.ReadU32(&after));  // a failed read stops the rest
        }
    }
}

TEST_F(DebugPacket, StepAndQuitSetTheLinkState)
{
    EXPECT_TRUE(Send(Request(3).Done()).empty());
    EXPECT_TRUE(Send(Request(6).U32(2).Done()).empty());
    EXPECT_EQ(Debug_State().stepMode, 2);
    EXPECT_FALSE(Debug_State().paused);
    EXPECT_TRUE(Send(Request(20).Done()).empty());
    EXPECT_TRUE(Debug_State().quit);
}
}  // namespace
