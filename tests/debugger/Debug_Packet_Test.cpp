// Requests straight into ProcessDebugPacket, replies collected without a
// socket: the wire format, batches, unknown commands, requests that lie
// about their counts and lengths, and data-structure windows.
#include <gtest/gtest.h>

#include "Debug_Client.h"
#include "gamedata/Game_Header.h"
#include "library/buffer/Buffer_Standard.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Grid.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/ds/Ds_Priority.h"
#include "library/ds/Ds_Queue.h"
#include "library/ds/Ds_Stack.h"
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

namespace {
RValue Real(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}

class DebugDsWindows : public DebugPacket {
protected:
    void TearDown() override
    {
        Ds_FreeAll();
        DebugPacket::TearDown();
    }
    template <typename T>
    static int32_t Fill(DsKindTable<T>& table, T* ds, int32_t n, void (T::*add)(const RValue*))
    {
        for (int32_t i = 0; i < n; ++i) {
            RValue v = Real(i);
            (ds->*add)(&v);
        }
        return table.Add(ds);
    }
    // One window of command 13: answers the element numbers (or -1 for missing).
    std::vector<double> Window(uint32_t kind, int32_t id, int32_t start, uint32_t* size = nullptr, uint32_t perElement = 1)
    {
        Reply r = Open(Send(Request(13).U32(1).U32(kind).U32(uint32_t(id)).U32(uint32_t(start)).Done()), 13);
        EXPECT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), kind);
        EXPECT_EQ(r.U32(), uint32_t(id));
        EXPECT_EQ(r.U32(), start < 0 ? 0u : uint32_t(start));
        const uint32_t n = r.U32();
        if (size) *size = n;
        if (n == 0xFFFFFFFFu) return {-1};
        const uint32_t count = r.U32();
        std::vector<double> out;
        for (uint32_t i = 0; i < count * perElement && !r.short_read; ++i) {
            EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
            const uint64_t bits = r.U64();
            double d;
            std::memcpy(&d, &bits, 8);
            out.push_back(d);
        }
        EXPECT_EQ(r.Left(), 0u);
        return out;
    }
};

TEST_F(DebugDsWindows, ListStackAndQueueWindowsHoldAtMost50FromTheirOwnEnd)
{
    const int32_t list = Fill(g_DsLists, new CDS_List(), 120, &CDS_List::Add);
    const int32_t stack = Fill(g_DsStacks, new CDS_Stack(), 30, &CDS_Stack::Push);
    const int32_t queue = Fill(g_DsQueues, new CDS_Queue(), 60, &CDS_Queue::Enqueue);
    uint32_t size = 0;
    std::vector<double> w = Window(0, list, 100, &size);
    EXPECT_EQ(size, 120u);
    ASSERT_EQ(w.size(), 20u);
    EXPECT_EQ(w.front(), 100);
    EXPECT_EQ(Window(0, list, 0).size(), 50u);
    EXPECT_TRUE(Window(0, list, -1).empty());  // negative start, 50 or more: none
    w = Window(2, stack, 5);
    ASSERT_EQ(w.size(), 25u);
    EXPECT_EQ(w.front(), 24);  // the top is 29; five below it
    EXPECT_EQ(Window(2, stack, -1).size(), 30u);
    w = Window(3, queue, 10);
    ASSERT_EQ(w.size(), 50u);
    EXPECT_EQ(w.front(), 10);
    EXPECT_EQ(Window(0, 999, 0), std::vector<double>{-1});
    EXPECT_EQ(Window(9, list, 0), std::vector<double>{-1});
}

TEST_F(DebugDsWindows, GridsSendOneColumnOrTheWholeSmallGrid)
{
    const int32_t small = DsGrid_Create(4, 3);
    const int32_t big = DsGrid_Create(30, 30);
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 3; ++y) {
            RValue v = Real(10 * x + y);
            g_DsGrids.Get(small)->SetCell(x, y, &v);
        }
    struct Case {
        int32_t id, start;
        uint32_t columns;
        double first;
    } cases[] = {{small, 2, 1, 20}, {small, -1, 4, 0}, {big, -1, 0, 0}, {big, 29, 1, 0}, {small, 4, 0, 0}};
    for (const Case& c : cases) {
        Reply r = Open(Send(Request(13).U32(1).U32(5).U32(uint32_t(c.id)).U32(uint32_t(c.start)).Done()), 13);
        r.pos += 16;
        const uint32_t w = r.U32(), h = r.U32();
        EXPECT_EQ(r.U32(), c.columns) << c.id << " " << c.start;
        ASSERT_EQ(r.Left(), size_t(c.columns) * h * 12) << w;
        if (c.columns) {
            EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
            const uint64_t bits = r.U64();
            double d;
            std::memcpy(&d, &bits, 8);
            EXPECT_EQ(d, c.first);
        }
    }
}

TEST_F(DebugDsWindows, SetElementChangesOnlyElementsThatExist)
{
    const int32_t list = Fill(g_DsLists, new CDS_List(), 3, &CDS_List::Add);
    const int32_t stack = Fill(g_DsStacks, new CDS_Stack(), 3, &CDS_Stack::Push);
    const int32_t grid = DsGrid_Create(2, 2);
    struct Case {
        uint32_t kind;
        int32_t id, position, second;
        uint32_t set;
    } cases[] = {{0, list, 1, 0, 1}, {0, list, 3, 0, 0}, {0, list, -1, 0, 0}, {2, stack, 0, 0, 1},
                 {5, grid, 1, 1, 1}, {5, grid, 2, 0, 0}, {0, 77, 0, 0, 0},  {1, list, 0, 0, 0}};
    for (const Case& c : cases) {
        Reply r = Open(Send(Request(17)
                                .U32(c.kind)
                                .U32(uint32_t(c.id))
                                .U32(uint32_t(c.position))
                                .U32(uint32_t(c.second))
                                .U32(1)
                                .Str("new")
                                .Done()),
                       17);
        EXPECT_EQ(r.U32(), c.set) << c.kind << " " << c.position;
    }
    EXPECT_STREQ(RValue_GetStringText(g_DsLists.Get(list)->GetItem(1)), "new");
    EXPECT_STREQ(RValue_GetStringText(&g_DsStacks.Get(stack)->m_items[2]), "new");  // the top
    EXPECT_STREQ(RValue_GetStringText(g_DsGrids.Get(grid)->Cell(1, 1)), "new");
    Send(Request(17).U32(0).U32(uint32_t(list)).U32(0).U32(0).U32(0).F64(2.5).Done());
    EXPECT_EQ(RValue_GetReal(g_DsLists.Get(list)->GetItem(0)), 2.5);
}
TEST_F(DebugDsWindows, MapsGoAsKeyValuePairsInIterationOrderAndPrioritiesWithTheirPriority)
{
    auto* map = new CDS_Map();
    std::vector<double> order;
    for (int i = 0; i < 60; ++i) {
        RValue k = Real(i), v = Real(1000 + i);
        map->Add(&k, &v);
    }
    map->ForEachEntry([&](CDS_MapEntry* e) {
        order.push_back(e->key.val);
        order.push_back(e->value.val);
        return true;
    });
    const int32_t mapId = g_DsMaps.Add(map);
    std::vector<double> w = Window(1, mapId, 55, nullptr, 2);
    ASSERT_EQ(w.size(), 10u);  // five pairs
    EXPECT_EQ(w, std::vector<double>(order.begin() + 110, order.end()));
    auto* queue = new CDS_Priority();
    RValue v = Real(7), p = Real(2.5);
    queue->Add(&v, &p);
    const int32_t pq = g_DsPriorities.Add(queue);
    Reply r = Open(Send(Request(13).U32(1).U32(4).U32(uint32_t(pq)).U32(0).Done()), 13);
    r.pos += 16;
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
    r.U64();
    const uint64_t bits = r.U64();
    double d;
    std::memcpy(&d, &bits, 8);
    EXPECT_EQ(d, 2.5);
    // Set element on a map changes the value at that place and keeps the key.
    Reply set = Open(Send(Request(17).U32(1).U32(uint32_t(mapId)).U32(3).U32(0).U32(0).F64(-1).Done()), 17);
    EXPECT_EQ(set.U32(), 1u);
    int32_t at = 0;
    map->ForEachEntry([&](CDS_MapEntry* e) {
        if (at++ != 3) return true;
        EXPECT_EQ(e->key.val, order[6]);
        EXPECT_EQ(e->value.val, -1);
        return false;
    });
}
TEST_F(DebugDsWindows, TheStateBlockWhileRunningCountsTheStructureTables)
{
    Fill(g_DsLists, new CDS_List(), 1, &CDS_List::Add);
    DsGrid_Create(1, 1);
    DsGrid_Create(1, 1);
    Reply r = Open(Send(Request(11).U32(0x09).Done()), 11);
    EXPECT_EQ(r.U32(), 0u);  // running
    EXPECT_EQ(r.U32(), 0u);  // globals
    const uint32_t counts[] = {1, 0, 0, 0, 0, 2};
    for (uint32_t c : counts) EXPECT_EQ(r.U32(), c);
    EXPECT_EQ(r.U32(), 0u);  // no room: no active instances
    EXPECT_EQ(r.Left(), 0u);
    Send(Request(3).Done());
    Reply paused = Open(Send(Request(11).U32(0).Done()), 11);
    EXPECT_EQ(paused.U32(), 1u);
    paused.U32();
    EXPECT_EQ(paused.U64(), 0u);
}
}  // namespace
