// The debugger's records of script state read straight from ProcessDebugPacket:
// the instance record against the instance, globals with their names once per
// structure dump, struct and array handles that live only as long as their
// connection and their target, the paused state without a running script,
// and the event messages that game flow and dialogs queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Debug_Client.h"
#include "js/JS_Enumerate.h"
#include "js/JS_Property.h"
#include "library/buffer/Buffer_Standard.h"
#include "library/buffer/Buffer_Table.h"
#include "library/debug/Debug_Output.h"
#include "net/Debug_Handles.h"
#include "net/Debug_Link.h"
#include "net/Debug_Packet.h"
#include "net/Debug_Records.h"
#include "net/Debug_State.h"
#include "net/Debug_Thread.h"
#include "runtime/Array_Ref.h"
#include "runtime/Object_Global.h"
#include "runtime/Variable_Main.h"
#include "runtime/object/JS_Object.h"
#include "support/Instance_Fixture.h"
#include "world/Game_Control.h"
#include "world/Game_Save.h"
#include "world/Instance_Map.h"
#include "world/Room_Switch.h"

using dbgclient::Reply;
using dbgclient::Request;

namespace {
// Words of the instance record before its variables (fields 1 to 79; the
// layer follows only in version-2 games).
constexpr int kRecordWords = 79;

class DebugRecords : public InstanceTablesTest {
protected:
    void SetUp() override
    {
        InstanceTablesTest::SetUp();
        Debug_ResetState();
        Debug_ForgetHandles();
    }
    void TearDown() override
    {
        Debug_ForgetHandles();
        // As a closed link does: the next test's debugger hears every global
        // name again.
        Debug_ForgetSentNames();
        Debug_ResetState();
        InstanceTablesTest::TearDown();
    }
    std::vector<uint8_t> Send(const std::vector<uint8_t>& packet)
    {
        std::vector<uint8_t> sent;
        DebugReplyContext context;
        context.sent = &sent;
        ProcessDebugPacket(&context, &reply, packet.data(), int32_t(packet.size()));
        return sent;
    }
    Reply Ask(const std::vector<uint8_t>& packet) { return Reply(Send(packet), 12); }
    static float F32(Reply& r) { return r.F32(); }
    static double F64(Reply& r)
    {
        const uint64_t bits = r.U64();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    Buffer_Standard reply{64, eBuffer_Grow, 1};
};

std::vector<uint32_t> Words(Reply& r, int n)
{
    std::vector<uint32_t> w;
    for (int i = 0; i < n; ++i) w.push_back(r.U32());
    return w;
}

float AsFloat(uint32_t w)
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

TEST_F(DebugRecords, TheInstanceRecordCarriesTheInstanceAndItsSetVariables)
{
    CInstance* i = Make(12.5f, -3);
    Instance_AddToMap(i);
    i->m_hspeed = 2;
    i->m_imageAlpha = 0.25f;
    i->m_depth = 7;
    i->m_instFlags |= INSTANCE_FLAG_SOLID | INSTANCE_FLAG_PERSISTENT;
    RValue_InitReal(i->GetSlot(2), 42);
    RValue_InitUnset(i->GetSlot(3));  // never set: not listed

    Reply r = Ask(Request(7).U32(3).U32(uint32_t(i->m_id)).U32(999).U32(0xFFFFFFFF).Done());
    ASSERT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.U32(), uint32_t(i->m_id));
    ASSERT_EQ(r.U32(), 1u);
    // w[n - 1] is field n of the record.
    const std::vector<uint32_t> w = Words(r, kRecordWords);
    EXPECT_EQ(w[0], uint32_t(i->m_id));
    EXPECT_EQ(w[1], uint32_t(i->m_objectIndex));
    EXPECT_EQ(AsFloat(w[2]), 12.5f);
    EXPECT_EQ(AsFloat(w[3]), -3.0f);
    EXPECT_EQ(AsFloat(w[8]), 2.0f);  // hspeed
    EXPECT_EQ(w[13], uint32_t(-1));  // sprite_index
    EXPECT_EQ(AsFloat(w[14]), 0.25f);
    EXPECT_EQ(w[34], 0xFFFFFFFFu);  // path_index without a path record
    for (int k = 35; k <= 40; ++k) EXPECT_EQ(w[size_t(k)], 0u) << k;
    EXPECT_EQ(w[43], 1u);             // persistent
    EXPECT_EQ(AsFloat(w[44]), 7.0f);  // depth
    EXPECT_EQ(w[47], 1u);             // solid
    for (int k = 56; k < 74; ++k) EXPECT_EQ(w[size_t(k)], 0u) << "physics word " << k;
    EXPECT_EQ(w[74], 0xFFFFFFFFu);  // timeline_index
    EXPECT_EQ(AsFloat(w[76]), -1.0f);
    EXPECT_EQ(AsFloat(w[77]), -1.0f);
    ASSERT_EQ(r.U32(), 1u);  // one set variable
    EXPECT_EQ(r.U32(), 100002u);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(F64(r), 42.0);
    // Unknown and negative ids are absent.
    EXPECT_EQ(r.U32(), 999u);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.Left(), 0u);
    Instance_RemoveFromMap(i);
}

// A global holding an array of 12 rows and one holding a struct.
class DebugHandles : public DebugRecords {
protected:
    void SetUp() override
    {
        DebugRecords::SetUp();
        savedGlobal = g_pGlobal;
        g_pGlobal = Object_CreateGlobal(4);
        RValue* rows = g_pGlobal->GetSlot(0);
        RValue_InitUnset(rows);
        for (int32_t row = 0; row < 12; ++row) {
            RValue v;
            RValue_InitReal(&v, row * 10);
            RValue_SetArrayElement(rows, &v, row * ARRAY_ROW_STRIDE + row % 3);
        }
        object = TRObjectBase_Allocate(4, VALUE_UNSET, false);
        object->AddRealProperty("speed", 3, RVALUE_FLAGS_PLAIN_PROPERTY);
        object->m_getOwnProperty = JS_OrdinaryGetOwnProperty;
        RValue* held = g_pGlobal->GetSlot(1);
        held->pObj = object;
        held->flags = 0;
        held->kind = VALUE_OBJECT;
    }
    void TearDown() override
    {
        Debug_ForgetHandles();
        RValue_Free(g_pGlobal->GetSlot(0));
        RValue_SetUndefined(g_pGlobal->GetSlot(1));
        if (object) TRObjectBase_Free(object, false);
        Object_FreeGlobal();
        g_pGlobal = savedGlobal;
        DebugRecords::TearDown();
    }
    // The handles of the two globals as the running state sends them.
    std::pair<uint64_t, uint64_t> Handles()
    {
        Reply r = Ask(Request(11).U32(0x08).Done());
        EXPECT_EQ(r.U32(), 0u);  // running
        const uint32_t n = r.U32();
        uint64_t array = 0, structure = 0;
        for (uint32_t k = 0; k < n; ++k) {
            const int32_t slot = int32_t(r.U32());
            const uint32_t kind = r.U32();
            const uint64_t payload = r.U64();  // both kinds carry 8 bytes
            if (slot == 0 && kind == VALUE_ARRAY) array = payload;
            if (slot == 1 && kind == VALUE_OBJECT) structure = payload;
        }
        return {array, structure};
    }
    TRObjectBase* savedGlobal = nullptr;
    TRObjectBase* object = nullptr;
};

TEST_F(DebugHandles, ArraysAnswerTenRowsAtATimeAndStructsTheirProperties)
{
    // The object runtime's property walk, as the game has it once its
    // script library is loaded.
    JSLibraryHooks js;
    js.propertyIteratorNext = JS_PropertyIterator_NextImpl;
    js.getOwnProperty = JS_GetOwnPropertyImpl;
    JS_SetLibraryHooks(&js);
    const auto [array, structure] = Handles();
    ASSERT_NE(array, 0u);
    ASSERT_NE(structure, 0u);
    EXPECT_NE(array, structure);
    EXPECT_EQ(Handles().first, array);  // the same array keeps its handle

    struct Case {
        int32_t first;
        uint32_t sentFirst, rows;
    };
    for (const Case& c : {Case{-1, 0, 0}, Case{5, 5, 7}, Case{0, 0, 10}, Case{12, 12, 0}, Case{40, 40, 0}}) {
        Reply r = Ask(Request(12).U32(1).U64(array).U32(uint32_t(c.first)).Done());
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U64(), array);
        EXPECT_EQ(r.U32(), 12u);
        EXPECT_EQ(r.U32(), c.sentFirst);
        ASSERT_EQ(r.U32(), c.rows) << c.first;
        for (uint32_t k = 0; k < c.rows; ++k) {
            const uint32_t row = c.sentFirst + k;
            ASSERT_EQ(r.U32(), row % 3 + 1);  // row length
            for (uint32_t e = 0; e <= row % 3; ++e) r.U32(), r.U64();
        }
        EXPECT_EQ(r.Left(), 0u);
    }

    Reply s = Ask(Request(8).U32(2).U64(structure).U64(array).Done());
    ASSERT_EQ(s.U32(), 2u);
    EXPECT_EQ(s.U64(), structure);
    ASSERT_EQ(s.U32(), 1u);
    ASSERT_EQ(s.U32(), 1u);
    EXPECT_EQ(s.Str(), "speed");
    EXPECT_EQ(s.U32(), 0u);
    EXPECT_EQ(F64(s), 3.0);
    // An array handle is no struct.
    EXPECT_EQ(s.U64(), array);
    EXPECT_EQ(s.U32(), 0u);
    JS_SetLibraryHooks(nullptr);
}

TEST_F(DebugHandles, HandlesNotSentOrFromAnEndedConnectionReadAsAbsent)
{
    const auto [array, structure] = Handles();
    Debug_ForgetHandles();  // the client left
    Reply a = Ask(Request(12).U32(1).U64(array).U32(0).Done());
    a.U32();
    a.U64();
    EXPECT_EQ(a.U32(), 0u);  // no rows
    Reply s = Ask(Request(8).U32(2).U64(structure).U64(0x7FFF00001234ull).Done());
    s.U32();
    s.U64();
    EXPECT_EQ(s.U32(), 0u);
    s.U64();
    EXPECT_EQ(s.U32(), 0u);
}

TEST_F(DebugHandles, AStructFreedAfterItWasSentReadsAsAbsent)
{
    const uint64_t structure = Handles().second;
    RValue_SetUndefined(g_pGlobal->GetSlot(1));
    TRObjectBase_Free(object, false);
    object = nullptr;
    Reply s = Ask(Request(8).U32(1).U64(structure).Done());
    s.U32();
    s.U64();
    EXPECT_EQ(s.U32(), 0u);
}

TEST_F(DebugHandles, GlobalNamesGoOutOnceAfterTheStructureDumpMadeTheTable)
{
    g_GameHeader.version2 = true;
    Debug_ForgetSentNames();
    Variable_DefineName("rows", -5, 0);
    // The name slot 0 goes out with ("<sent>" for the u32 0 in its place).
    auto nameOfFirst = [&] {
        Reply r = Ask(Request(11).U32(0x08).Done());
        r.U32();
        const uint32_t n = r.U32();
        std::string name = "<missing>";
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t slot = r.U32();
            const size_t at = r.pos;
            std::string text = r.U32() == 0 ? "<sent>" : (r.pos = at, r.Str());
            if (slot == 0) name = text;
            r.U32();
            r.U64();
        }
        return name;
    };
    EXPECT_EQ(nameOfFirst(), "rows");  // no table yet: every time
    EXPECT_EQ(nameOfFirst(), "rows");
    Debug_ResetSentNames(g_GlobalNames.used);
    Debug_MarkNameSent(0);
    EXPECT_EQ(nameOfFirst(), "<sent>");
    Debug_ResetSentNames(g_GlobalNames.used);
    EXPECT_EQ(nameOfFirst(), "rows");
    EXPECT_EQ(nameOfFirst(), "<sent>");
}

TEST_F(DebugRecords, ThePausedStateWithoutAScriptEndsWithThePendingErrorOnce)
{
    Debug_SetPaused(true);
    Debug_State().pendingError = "boom";
    auto pausedTail = [&] {
        Reply r = Ask(Request(11).U32(0).Done());
        EXPECT_EQ(r.U32(), 1u);
        r.U32();
        r.U64();
        EXPECT_EQ(r.U64(), ~uint64_t(0));  // no running script
        EXPECT_EQ(r.U32(), 0u);            // globals (not asked)
        EXPECT_EQ(r.Str(), "");            // console text
        for (int k = 0; k < 6; ++k) r.U32();
        EXPECT_EQ(r.U32(), 0u);  // instance list (not asked)
        EXPECT_EQ(r.U32(), 0u);  // render state
        EXPECT_EQ(r.U32(), 0u);  // surfaces
        const std::string error = r.Str();
        EXPECT_EQ(r.Left(), 0u);
        return error;
    };
    EXPECT_EQ(pausedTail(), "boom");
    EXPECT_EQ(pausedTail(), "");
    Debug_SetPaused(false);
}

TEST_F(DebugRecords, GameFlowAndDialogsQueueTheirMessagesOnlyWhenTheHeaderAllowsIt)
{
    const uint8_t savedSwitch = g_GameHeader.disableDebugger;
    g_GameHeader.version2 = true;
    g_GameHeader.disableDebugger = 0;
    Game_Restart();
    DebugOutput_QueueForDebugger(2, "Save game");
    Debug_SetConnected(true);
    {
        CDebugDialogScope dialog(true);
        EXPECT_TRUE(Debug_ThreadRunning());
    }
    EXPECT_FALSE(Debug_ThreadRunning());
    {
        CDebugDialogScope input(false);  // get_string and get_integer say nothing
    }
    Debug_SetConnected(false);
    {
        CDebugDialogScope dialog(true);  // no debugger: no thread, no message
        EXPECT_FALSE(Debug_ThreadRunning());
    }
    g_GameHeader.disableDebugger = 1;
    DebugOutput_QueueForDebugger(2, "Load game");
    g_GameHeader.version2 = false;
    g_GameHeader.disableDebugger = 0;
    DebugOutput_QueueForDebugger(2, "Load game");

    std::vector<std::pair<uint16_t, std::string>> queued;
    for (const DebugMessage& m : Debug_State().messages) queued.emplace_back(m.category, m.text);
    const std::vector<std::pair<uint16_t, std::string>> expected = {
        {2, "Game restarted"}, {2, "Save game"}, {1, "Show modal dialog"}};
    EXPECT_EQ(queued, expected);
    g_GameHeader.disableDebugger = savedSwitch;
    g_NewRoom = -1;
    GameControl_Reset();
}
// "Load game" goes to the debugger when the load is queued, once, and not
// for a load that is refused.
TEST_F(DebugRecords, LoadGameIsAnnouncedWhenTheLoadIsQueued)
{
    const uint8_t savedSwitch = g_GameHeader.disableDebugger;
    g_GameHeader.version2 = true;
    g_GameHeader.disableDebugger = 0;
    auto loadMessages = [] {
        int n = 0;
        for (const DebugMessage& m : Debug_State().messages) n += m.category == 2 && m.text == "Load game";
        return n;
    };
    EXPECT_FALSE(Game_LoadFromBuffer(12345));
    EXPECT_EQ(loadMessages(), 0) << "a refused load says nothing";
    const int32_t buffer = Buffer_Create(16, eBuffer_Grow, 1);
    ASSERT_TRUE(Game_LoadFromBuffer(buffer));
    EXPECT_EQ(loadMessages(), 1) << "said when queued, before the load runs";
    Game_LoadQueued();
    EXPECT_EQ(loadMessages(), 1) << "and not again when it runs";
    Game_ResetLoadQueue();
    Buffer_Free(buffer);
    g_GameHeader.version2 = false;
    g_GameHeader.disableDebugger = savedSwitch;
}
}  // namespace

// A game's end drops the messages and frame-rate samples queued for a
// debugger that no open link took, so the next game in the process starts
// without them; with a link open they stay for the debugger to read.
TEST_F(DebugRecords, AGameEndDropsWhatNoOpenLinkTook)
{
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "link open" : "no link");
        if (linked) {
            ASSERT_EQ(Debug_OpenRemoteInterface(0), 0);
        }
        Debug_QueueMessage(2, "Game restarted");
        DebugLinkState& st = Debug_State();
        st.messageOverflow = true;
        st.fpsSamples.push_back(60.0f);
        st.fpsSum = 30.0;
        st.fpsCount = 1;
        Debug_ForgetUnsentRecords();
        EXPECT_EQ(st.messages.size(), linked ? 1u : 0u);
        EXPECT_EQ(st.messageOverflow, linked);
        EXPECT_EQ(st.fpsSamples.size(), linked ? 1u : 0u);
        EXPECT_EQ(st.fpsCount, linked ? 1 : 0);
        EXPECT_EQ(st.fpsSum, linked ? 30.0 : 0.0);
        if (linked) Debug_CloseRemoteInterface();
    }
}
