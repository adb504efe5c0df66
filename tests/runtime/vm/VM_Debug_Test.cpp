// The interpreter under a debugger: the stepping loop with its step modes,
// forced breaks and periodic service, breakpoints that stop the game (their
// conditions in newer games) and then run the instruction they replaced.
// The debugger link is a fake installed through the interpreter's hooks.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "Interpreter_Fixture.h"
#include "runtime/Error_Report.h"
#include "runtime/Profiler.h"
#include "runtime/Script_Main.h"
#include "runtime/Timing.h"
#include "runtime/Value_Convert.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "runtime/vm/VM_Debug.h"

using namespace vmtest;

namespace {

const std::string L0 = "$=100000$ #-7";

// Where each pause of the game happened: the unit and the code offset.
struct Stop {
    std::string unit;
    int32_t offset;
    bool operator==(const Stop&) const = default;
};
void PrintTo(const Stop& s, std::ostream* os) { *os << s.unit << "@" << s.offset; }

struct FakeLink {
    bool server = true;
    bool version2 = true;
    int ticks = 0;
    std::vector<Stop> stops;
    // What the debugger asks for after each pause (-1: run on).
    int32_t nextStep = kVMStepNone;
    // The condition's value; a negative one fails with a run-time error.
    double condition = 0;
};
FakeLink s_link;

void InstallLink()
{
    VMDebuggerHooks h;
    h.serverExists = [] { return s_link.server; };
    h.tick = [] { ++s_link.ticks; };
    h.pauseLoop = [] {
        s_link.stops.push_back({g_VMCurrent->name, g_VMCurrent->current});
        VMDebugState& s = VM_DebugState();
        s.stepMode = s_link.nextStep;
        s.stepDepth = VM_TotalDepth(g_VMCurrent);
    };
    h.evaluateCondition = [](const void*, uint32_t, RValue* result) {
        if (s_link.condition < 0) Error_SetOccurred(true);
        RValue_InitReal(result, s_link.condition);
    };
    h.version2 = [] { return s_link.version2; };
    VM_SetDebuggerHooks(&h);
}

class VMDebugTest : public VMFixture {
protected:
    void SetUp() override
    {
        VMFixture::SetUp();
        s_link = FakeLink{};
        VM_DebugState() = VMDebugState{};
        VM_Init();
        InstallLink();
    }
    void TearDown() override
    {
        VM_RestoreBreakpoints();
        VM_Init();
        VM_SetDebuggerHooks(nullptr);
        VM_DebugState() = VMDebugState{};
        // A stop pauses the profiler; nothing here resumes it.
        Profiler::SetPaused(false);
        Script_ClearTable();
        for (CCode* c : m_listed) delete c;
        VMFixture::TearDown();
    }
    // A unit on the list of loaded code (breakpoints are taken only there),
    // with the given source text for its line table.
    CCode* Listed(const char* name, const std::string& assembly, const char* source = "")
    {
        CCode* listed = new CCode(0x7FFF0100 + (int32_t)m_listed.size(), false);
        CCode* u = Unit(name, assembly);
        listed->m_name = name;
        listed->m_code = u->m_code;
        listed->m_lines = u->m_lines;
        listed->m_localsCount = u->m_localsCount;
        listed->m_sourceCopy = source;
        u->m_code = nullptr;
        u->m_lines = nullptr;
        delete u;
        m_listed.push_back(listed);
        return listed;
    }
    void Scripts(std::vector<CCode*> units)
    {
        Script_ClearTable();
        Script_SizeTable((int32_t)units.size());
        for (size_t i = 0; i < units.size(); ++i) {
            Script_NewAt((int32_t)i)->m_code = units[i];
            Script_SetName((int32_t)i, units[i]->m_name);
        }
        // The table owns the units now.
        for (CCode* u : units) std::erase(m_listed, u);
    }
    std::vector<CCode*> m_listed;
};

// Three source lines: the code of each line stores a number into local 0.
const char* kThreeLines = "a = 1\nb = 2\nc = 3\n";
std::string ThreeLineCode()
{
    return ".pos 0\npush.d 1\npop.v.d " + L0 + "\n.pos 6\npush.d 2\npop.v.d " + L0 + "\n.pos 12\npush.v " + L0 +
           "\n";
}

TEST_F(VMDebugTest, StepsStopOncePerSourceLine)
{
    // push.d takes 12 bytes, pop.v.d 8: the lines start at 0, 20 and 40.
    CCode* unit = Listed("lines", ThreeLineCode(), kThreeLines);
    s_link.nextStep = kVMStepLine;
    VM_DebugState().stepMode = kVMStepLine;
    RValue r = Run(unit);
    EXPECT_EQ(RValue_GetReal(&r), 2);
    EXPECT_EQ(s_link.stops, (std::vector<Stop>{{"lines", 0}, {"lines", 20}, {"lines", 40}}));
    EXPECT_EQ(VM_DebugState().lastLine, 3);   // counted from 1
}

TEST_F(VMDebugTest, StepModesDecideByLineDepthAndSourceText)
{
    const char* a = "text a";
    const char* b = "text b";
    struct Case {
        int32_t mode;
        bool forced;
        const char* source;
        int32_t line;
        int32_t depth;
        bool stops;
    };
    // The last stop was in text a, line 3, with the step depth 2.
    const Case cases[] = {
        {kVMStepLine, false, a, 3, 1, false},   // the same line
        {kVMStepLine, false, a, 4, 9, true},
        {kVMStepLine, false, nullptr, 4, 1, false},  // no source text
        {kVMStepOver, false, a, 4, 2, true},
        {kVMStepOver, false, a, 4, 3, false},   // deeper than the step depth
        {kVMStepOut, false, a, 4, 1, false},    // the same text
        {kVMStepOut, false, b, 3, 2, true},
        {kVMStepOut, false, b, 3, 3, false},
        {kVMStepNone, false, b, 4, 1, false},
        {kVMStepNone, true, nullptr, -1, 9, true},   // a forced break stops anywhere
    };
    for (const Case& c : cases) {
        VMDebugState s;
        s.stepMode = c.mode;
        s.forcedBreak = c.forced;
        s.stepDepth = 2;
        s.lastSource = a;
        s.lastLine = 3;
        EXPECT_EQ(VM_StepStopsHere(s, c.source, c.line, c.depth), c.stops)
            << "mode " << c.mode << " line " << c.line << " depth " << c.depth;
    }
}

TEST_F(VMDebugTest, StepOverPassesCallsThatStepIntoStopsIn)
{
    CCode* inner = Listed("inner", ".pos 0\npush.d 5\npop.v.d " + L0 + "\npush.v " + L0 + "\nret.v\n", "return 5\n");
    Scripts({inner});
    const std::string outer = ".pos 0\ncall.i 100000 #0\npop.v.v " + L0 + "\n.pos 12\npush.v " + L0 + "\n";
    const struct {
        int32_t mode;
        std::vector<Stop> stops;
    } cases[] = {
        {kVMStepLine, {{"outer", 0}, {"inner", 0}, {"outer", 8}, {"outer", 16}}},
        {kVMStepOver, {{"outer", 0}, {"outer", 16}}},
    };
    for (const auto& c : cases) {
        CCode* unit = Listed("outer", outer, "x = inner()\nreturn x\n");
        s_link = FakeLink{};
        s_link.nextStep = c.mode;
        VMDebugState& s = VM_DebugState();
        s = VMDebugState{};
        s.forcedBreak = true;
        RValue r = Run(unit);
        EXPECT_EQ(RValue_GetReal(&r), 5);
        EXPECT_EQ(s_link.stops, c.stops) << "mode " << c.mode;
    }
}

TEST_F(VMDebugTest, TheDecodedLoopRunsWithoutADebuggerAndNeverBreaks)
{
    CCode* unit = Listed("lines", ThreeLineCode(), kThreeLines);
    s_link.server = false;
    VM_DebugState().forcedBreak = true;
    RValue r = Run(unit);
    EXPECT_EQ(RValue_GetReal(&r), 2);
    EXPECT_TRUE(s_link.stops.empty());
    EXPECT_TRUE(VM_DebugState().forcedBreak);   // nobody looked
}

TEST_F(VMDebugTest, TheLinkIsServicedEvery20000InstructionsWhenHalfASecondHasPassed)
{
    std::string code;
    for (int i = 0; i < 20001; ++i) code += "push.d 1\npopz.d\n";   // 40,002 instructions
    CCode* unit = Listed("long", code);
    // Times are taken from the clock's reading now: the clock counts from
    // the last start, which may have been a moment ago.
    const int64_t now = Timing_NowMicroseconds();
    const struct {
        bool timeCheck;
        int64_t lastService;
        int ticks;
    } cases[] = {
        {true, now - 1000000, 2},
        {false, now - 1000000, 0},
        {true, now + 60000000, 0},   // serviced a moment ago
    };
    for (const auto& c : cases) {
        VM_Init();
        s_link.ticks = 0;
        VM_DebugState().timeCheck = c.timeCheck;
        VM_DebugState().lastService = c.lastService;
        Run(unit);
        EXPECT_EQ(s_link.ticks, c.ticks) << c.timeCheck << " " << c.lastService;
    }
}

TEST_F(VMDebugTest, ABreakpointStopsTheGameThenRunsTheInstructionItReplaced)
{
    // The breakpoint sits on the store, an instruction with an operand.
    CCode* unit = Listed("bp", "push.d 5\npop.v.d " + L0 + "\npush.v " + L0 + "\n");
    uint8_t* store = unit->m_code->m_code + 12;
    ASSERT_TRUE(Debug_AddBreakpoint(store, 0, nullptr));
    Debug_ArmBreakpoints();
    for (const bool server : {true, false}) {
        s_link.stops.clear();
        s_link.server = server;
        RValue r = Run(unit);
        EXPECT_EQ(RValue_GetReal(&r), 5) << server;
        // Without a link the game still stops, but nothing holds it.
        EXPECT_EQ(s_link.stops.size(), server ? 1u : 0u);
        uint32_t word;
        memcpy(&word, store, 4);
        EXPECT_EQ(word, kVMBreakWord) << "armed again after the break";
        EXPECT_TRUE(ScriptErrors().empty());
    }
}

TEST_F(VMDebugTest, ConditionsDecideTheStopInNewerGamesOnly)
{
    CCode* unit = Listed("cond", "push.d 5\npop.v.d " + L0 + "\npush.v " + L0 + "\n");
    static const char kCondition[] = "condition";
    ASSERT_TRUE(Debug_AddBreakpoint(unit->m_code->m_code + 12, sizeof kCondition, kCondition));
    Debug_ArmBreakpoints();
    const struct {
        bool version2;
        double value;   // negative: the evaluation fails
        bool stops;
    } cases[] = {
        {true, 0.9, true}, {true, 0.5, false}, {true, 0.0, false}, {true, -1, true}, {false, 0.0, true},
    };
    for (const auto& c : cases) {
        s_link.stops.clear();
        s_link.version2 = c.version2;
        s_link.condition = c.value;
        RValue r = Run(unit);
        EXPECT_EQ(RValue_GetReal(&r), 5);
        EXPECT_EQ(s_link.stops.size(), c.stops ? 1u : 0u) << c.version2 << " " << c.value;
        EXPECT_FALSE(Error_Occurred()) << "the evaluation's error flag is cleared";
    }
}

TEST_F(VMDebugTest, CodeFirstRunWhileArmedIsDecodedFromItsRealInstructions)
{
    const std::string code = "b skip\npush.d 1\npop.v.d " + L0 + "\nskip: push.d 7\npop.v.d " + L0 + "\npush.v " +
                              L0 + "\n";
    CCode* plain = Listed("plain", code);
    CCode* armed = Listed("armed", code);
    plain->m_code->Predecode();
    // Break words over both instructions with operands before "skip".
    ASSERT_TRUE(Debug_AddBreakpoint(armed->m_code->m_code + 4, 0, nullptr));
    ASSERT_TRUE(Debug_AddBreakpoint(armed->m_code->m_code + 16, 0, nullptr));
    Debug_ArmBreakpoints();
    s_link.server = false;
    RValue r = Run(armed);
    EXPECT_EQ(RValue_GetReal(&r), 7);
    EXPECT_TRUE(ScriptErrors().empty());
    const int32_t words = plain->m_code->m_size / 4 + 1;
    EXPECT_EQ(std::vector<int32_t>(armed->m_code->m_indexMap, armed->m_code->m_indexMap + words),
              std::vector<int32_t>(plain->m_code->m_indexMap, plain->m_code->m_indexMap + words));
    // Adding a breakpoint while armed still finds the instruction starts.
    EXPECT_TRUE(Debug_AddBreakpoint(armed->m_code->m_code + 24, 0, nullptr));
}

TEST_F(VMDebugTest, ArmingWaitsWhileTheLinkSuspendsBreakpoints)
{
    CCode* unit = Listed("bp", "push.d 5\npopz.d\n");
    ASSERT_TRUE(Debug_AddBreakpoint(unit->m_code->m_code, 0, nullptr));
    VM_DebugState().breakpointsSuspended = true;
    Debug_ArmBreakpoints();
    EXPECT_FALSE(VM_BreakpointsArmed());
    VM_DebugState().breakpointsSuspended = false;
    Debug_ArmBreakpoints();
    EXPECT_TRUE(VM_BreakpointsArmed());
}

}  // namespace
