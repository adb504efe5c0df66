// Debug output built-ins and the message core.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StrMath_Support.h"
#include "library/buffer/Buffer_Table.h"
#include "library/debug/Debug_Output.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "runtime/vm/VM_Switches.h"
#include "shell/Runner_CommandLine.h"

using namespace strmath_test;

namespace {

// These suites run in the maths and string tests' fixture.
using DebugMessage = strmath_test::StrMathTest;
using DebugOverlay = strmath_test::StrMathTest;
using DebugEvent = strmath_test::StrMathTest;

TEST_F(DebugMessage, NumberPrintsItsTextAndALineEnd)
{
    ConsoleCapture capture;
    Call("show_debug_message", {R(5)});
    Call("show_debug_message", {R(2.5)});
    Call("show_debug_message", {S("hi")});
    Call("show_debug_message", {Undef()});
    ASSERT_EQ(capture.main.pieces.size(), 4u);
    EXPECT_EQ(capture.main.pieces[0], "5\n");
    EXPECT_EQ(capture.main.pieces[1], "2.50\n");
    EXPECT_EQ(capture.main.pieces[2], "hi\n");
    EXPECT_EQ(capture.main.pieces[3], "undefined\n");
}

TEST_F(DebugMessage, LongTextsArePrintedInPiecesOf1023Bytes)
{
    struct Case {
        size_t length;
        std::vector<size_t> pieces;  // lengths, the last one with its line end
    } cases[] = {{3000, {1023, 1023, 955}}, {1024, {1025}}, {1025, {1023, 3}}, {2047, {1023, 1023, 2}},
                 {2046, {1023, 1024}}, {0, {1}}};
    for (const Case& c : cases) {
        std::string text;
        for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        ConsoleCapture capture;
        RValue v = S(text.c_str());
        DebugMessage_Output(&v);
        RValue_Free(&v);
        ASSERT_EQ(capture.main.pieces.size(), c.pieces.size()) << c.length;
        for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(capture.main.pieces[i].size(), c.pieces[i]) << c.length;
        EXPECT_EQ(capture.main.All(), text + "\n");
        for (size_t i = 0; i + 1 < c.pieces.size(); ++i) EXPECT_EQ(capture.main.pieces[i].back() == '\n', false);
    }
}

TEST_F(DebugMessage, NonStringTextsGrowPast256Bytes)
{
    ConsoleCapture capture;
    Owned array = Call("array_create", {R(100), R(123456)});
    RValue v = Copy(array.v);
    DebugMessage_Output(&v);
    RValue_Free(&v);
    ASSERT_EQ(capture.main.pieces.size(), 1u);
    EXPECT_GT(capture.main.pieces[0].size(), 256u);
    EXPECT_EQ(capture.main.pieces[0].back(), '\n');
}

TEST_F(DebugOverlay, SetsAndClearsBitTwo)
{
    const uint32_t saved = g_CommandLine.debugOverlayFlags;
    g_CommandLine.debugOverlayFlags = 0x10;
    Call("show_debug_overlay", {B(true)});
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, 0x12u);
    Call("show_debug_overlay", {R(0)});
    EXPECT_EQ(g_CommandLine.debugOverlayFlags, 0x10u);
    g_CommandLine.debugOverlayFlags = saved;
}

TEST_F(DebugEvent, CommandsCompareTheirLeadingCharacters)
{
    const VMSwitches saved = g_VMSwitches;
    ConsoleCapture capture;
    g_VMSwitches = VMSwitches{};
    Call("debug_event", {S("VMTraceOn")});
    EXPECT_TRUE(g_VMSwitches.trace);
    Call("debug_event", {S("VMTraceOffPlease")});  // only the first ten characters count
    EXPECT_FALSE(g_VMSwitches.trace);
    Call("debug_event", {S("VMTrace")});  // too short for either
    EXPECT_FALSE(g_VMSwitches.trace);
    Call("debug_event", {S("VMBadRefsIgnore")});
    EXPECT_TRUE(g_VMSwitches.badRefsIgnore);
    Call("debug_event", {S("VMBadRefsCrash")});
    EXPECT_FALSE(g_VMSwitches.badRefsIgnore);
    Call("debug_event", {S("MultithreadGCOff")});
    EXPECT_FALSE(g_VMSwitches.gcThreaded);
    Call("debug_event", {S("MultithreadGCOn")});
    EXPECT_TRUE(g_VMSwitches.gcThreaded);
    Call("debug_event", {S("SaveGif")});
    Call("debug_event", {S("SomethingElse")});
    EXPECT_TRUE(capture.main.pieces.empty());
    // "DumpMe" prints the memory totals on the main console, nothing else.
    Call("debug_event", {S("DumpMe")});
    EXPECT_TRUE(capture.debug.pieces.empty());
    ASSERT_EQ(capture.main.pieces.size(), 1u);
    EXPECT_EQ(capture.main.pieces[0].rfind("Total memory used = ", 0), 0u);
    g_VMSwitches = saved;
}

// The count each installed counter answers: its kind's number times 10 + 1.
template <ResourceCountKind kind>
int FakeCount()
{
    return int(kind) * 10 + 1;
}

// The number a "<Kind>: %d" line of the report gives.
int CountIn(const std::vector<std::string>& lines, const std::string& kind)
{
    for (const std::string& l : lines)
        if (l.rfind(kind + ": ", 0) == 0) return std::stoi(l.substr(kind.size() + 2));
    return -1;
}

std::vector<std::string> ResourceReport()
{
    ConsoleCapture capture;
    DebugEvent_Run("ResourceCounts");
    return capture.debug.pieces;
}

TEST_F(DebugEvent, ResourceCountsPrintEveryKind)
{
    ConsoleCapture capture;
    Call("debug_event", {S("ResourceCounts")});
    ASSERT_EQ(capture.debug.pieces.size(), 20u);
    EXPECT_EQ(capture.debug.pieces[0], "Resource Counts\n");
    EXPECT_EQ(capture.debug.pieces[1].rfind("DS Lists: ", 0), 0u);
    EXPECT_EQ(capture.debug.pieces[19].rfind("Particle Emitters: ", 0), 0u);
}

TEST_F(DebugEvent, ResourceCountsAreTheLiveNumbers)
{
    // The lists made here leave their table grown with emptied slots; it is
    // emptied again afterwards, as the data-structure tests expect it fresh.
    struct FreshTables {
        ~FreshTables() { Ds_Shutdown(); }
    } fresh;
    // The data structures and buffers of this layer are counted directly.
    const std::vector<std::string> before = ResourceReport();
    const int32_t lists[] = {DsList_NewIndex(), DsList_NewIndex()};
    const int32_t map = DsMap_NewIndex(8);
    const int32_t buffer = Buffer_Create(16, 1, 1);
    DsList_Destroy(lists[0]);
    const std::vector<std::string> after = ResourceReport();
    EXPECT_EQ(CountIn(after, "DS Lists"), CountIn(before, "DS Lists") + 1);
    EXPECT_EQ(CountIn(after, "DS Maps"), CountIn(before, "DS Maps") + 1);
    EXPECT_EQ(CountIn(after, "Buffers"), CountIn(before, "Buffers") + 1);
    EXPECT_EQ(CountIn(after, "DS Stacks"), CountIn(before, "DS Stacks"));
    DsList_Destroy(lists[1]);
    DsMap_DestroyNested(map);
    Buffer_Free(buffer);

    // The kinds kept above it answer through their owners' counters.
    struct Case {
        ResourceCountKind kind;
        int (*counter)();
        const char* line;
    } cases[] = {
        {RESOURCE_COUNT_MP_GRIDS, FakeCount<RESOURCE_COUNT_MP_GRIDS>, "MP Grids"},
        {RESOURCE_COUNT_INSTANCES, FakeCount<RESOURCE_COUNT_INSTANCES>, "Instances"},
        {RESOURCE_COUNT_SPRITES, FakeCount<RESOURCE_COUNT_SPRITES>, "Sprites"},
        {RESOURCE_COUNT_SURFACES, FakeCount<RESOURCE_COUNT_SURFACES>, "Surfaces"},
        {RESOURCE_COUNT_PATHS, FakeCount<RESOURCE_COUNT_PATHS>, "Paths"},
        {RESOURCE_COUNT_FONTS, FakeCount<RESOURCE_COUNT_FONTS>, "Fonts"},
        {RESOURCE_COUNT_ROOMS, FakeCount<RESOURCE_COUNT_ROOMS>, "Rooms"},
        {RESOURCE_COUNT_TIMELINES, FakeCount<RESOURCE_COUNT_TIMELINES>, "Timelines"},
        {RESOURCE_COUNT_AUDIO_EMITTERS, FakeCount<RESOURCE_COUNT_AUDIO_EMITTERS>, "Audio Emitters"},
    };
    for (const Case& c : cases) DebugOutput_SetResourceCounter(c.kind, c.counter);
    const std::vector<std::string> installed = ResourceReport();
    for (const Case& c : cases) DebugOutput_SetResourceCounter(c.kind, nullptr);
    const std::vector<std::string> none = ResourceReport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CountIn(installed, c.line), c.counter());
        EXPECT_EQ(CountIn(none, c.line), 0);
    }
}

}  // namespace
