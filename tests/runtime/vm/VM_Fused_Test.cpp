// Fused runs of the decoded loop: each program runs once through the decoded
// loop (where the runs are fused) and once through the stepping loop (one
// instruction at a time, as under a debugger); result, errors and the
// locals left must be the same, and the fused road must have been taken or
// declined as the values say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interpreter_Fixture.h"
#include "runtime/Object_Base.h"
#include "runtime/Script_Main.h"
#include "runtime/vm/VM_Debug.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Fused.h"

using namespace vmtest;

namespace {

std::string L(int n) { return "$=" + std::to_string(100000 + n) + "$ #-7"; }
std::string Set(const std::string& push, int n) { return push + "\npop.v." + push.substr(5, 1) + " " + L(n) + "\n"; }

std::string Describe(const RValue& v)
{
    switch (v.Kind()) {
    case VALUE_REAL: return "real " + std::to_string(v.val);
    case VALUE_INT32: return "int " + std::to_string(v.v32);
    case VALUE_STRING: {
        const StringRef* s = v.pStr;
        if (!s || !s->m_text) return "string (null)";
        return "string '" + std::string(s->m_text) + "' chars " + std::to_string(s->m_charLength) +
               (s->m_isAscii ? " ascii" : " utf8");
    }
    case VALUE_BOOL: return "bool " + std::to_string(v.val);
    case VALUE_UNSET: return "unset";
    case VALUE_UNDEFINED: return "undefined";
    default: return "kind " + std::to_string(v.Kind());
    }
}

bool s_stepping = false;

std::vector<RValue> Copies(const std::vector<RValue>& values)
{
    std::vector<RValue> out(values.size());
    for (size_t i = 0; i < values.size(); ++i) RValue_Copy(&out[i], &values[i]);
    return out;
}

class VMFusedTest : public VMFixture {
protected:
    void TearDown() override
    {
        VM_SetDebuggerHooks(nullptr);
        VMFixture::TearDown();
    }
    // The result and the errors of one run, by either loop.
    std::string RunBy(bool stepping, const std::string& source, std::vector<RValue> args = {})
    {
        s_stepping = stepping;
        VMDebuggerHooks h;
        h.serverExists = [] { return s_stepping; };
        VM_SetDebuggerHooks(&h);
        ScriptErrors().clear();
        RValue r = Run(Make("unit", source), nullptr, std::move(args));
        std::string out = Describe(r);
        RValue_Free(&r);
        for (const std::string& e : ScriptErrors()) out += " | " + e;
        VM_SetDebuggerHooks(nullptr);
        return out;
    }
    // Both loops agree; answers the fused runs taken and declined.
    VMFusedCounters Compare(const std::string& source, std::string* outcome = nullptr,
                            const std::vector<RValue>& args = {})
    {
        const std::string stepped = RunBy(true, source, Copies(args));
        const VMFusedCounters before = g_VMFusedCounters;
        const std::string decoded = RunBy(false, source, Copies(args));
        EXPECT_EQ(decoded, stepped) << source;
        if (outcome) *outcome = decoded;
        return {g_VMFusedCounters.taken - before.taken, g_VMFusedCounters.declined - before.declined};
    }
};

TEST_F(VMFusedTest, SumsOfLocalsAgreeWithOneInstructionAtATime)
{
    struct Case {
        const char* what;
        std::string setup;
        std::string sum;      // the pushes and adds after the first push
        const char* outcome;  // the decoded loop's result (and errors)
        bool taken;
    };
    const std::string ab = "push.l.v " + L(1) + "\npush.l.v " + L(2) + "\nadd.v.v\n";
    const std::string abc = ab + "push.l.v " + L(3) + "\nadd.v.v\n";
    const std::string abcde = abc + "push.l.v " + L(4) + "\nadd.v.v\npush.l.v " + L(5) + "\nadd.v.v\n";
    const std::string reals = Set("push.d 1.5", 1) + Set("push.d 2.25", 2) + Set("push.d -4", 3) +
                              Set("push.d 8", 4) + Set("push.d 0.125", 5);
    const std::string texts = Set("push.s \"ab\"", 1) + Set("push.s \"\xC3\xA9\"", 2) + Set("push.s \"\"", 3);
    const Case cases[] = {
        {"two reals", reals, ab, "real 3.750000", true},
        {"three reals", reals, abc, "real -0.250000", true},
        {"five reals", reals, abcde, "real 7.875000", true},
        {"three texts, one not ASCII", texts, abc, "string 'ab\xC3\xA9' chars 3 utf8", true},
        {"two ASCII texts", Set("push.s \"abc\"", 1) + Set("push.s \"de\"", 2), ab, "string 'abcde' chars 5 ascii",
         true},
        {"a text and a real", Set("push.s \"ab\"", 1) + Set("push.d 2", 2), ab, nullptr, false},
        {"32-bit integers, stored as reals", Set("push.i 2", 1) + Set("push.i 5", 2), ab, "real 7.000000", true},
        {"a boolean", Set("push.b true", 1) + Set("push.d 5", 2), ab, nullptr, false},
        {"an unset term", Set("push.d 1", 1), ab, nullptr, false},
    };
    for (const Case& c : cases) {
        // s (local 0) = the sum, then read back; local 0 starts as a text
        // so the store releases what it held.
        const std::string source = c.setup + Set("push.s \"old\"", 0) + c.sum + "pop.v.v " + L(0) +
                                   "\npush.l.v " + L(0) + "\n";
        std::string outcome;
        const VMFusedCounters n = Compare(source, &outcome);
        if (c.outcome) {
            EXPECT_EQ(outcome, c.outcome) << c.what;
        }
        EXPECT_EQ(n.taken > 0, c.taken) << c.what;
        EXPECT_EQ(n.declined > 0, !c.taken) << c.what;
    }
}

TEST_F(VMFusedTest, ASumMayStoreIntoOneOfItsTerms)
{
    // s = s + i, the common accumulation: the term's slot is the target.
    std::string outcome;
    const VMFusedCounters n = Compare(Set("push.d 10", 0) + Set("push.d 5", 1) + "push.l.v " + L(0) +
                                          "\npush.l.v " + L(1) + "\nadd.v.v\npop.v.v " + L(0) + "\npush.l.v " + L(0) +
                                          "\n",
                                      &outcome);
    EXPECT_EQ(outcome, "real 15.000000");
    EXPECT_EQ(n.taken, 1u);
}

// A counting loop: i from `from` stepped by `op` `k` while `i <kind> n`,
// adding 1 to c (local 2) per pass; answers the source.
std::string Loop(const std::string& from, const char* op, const std::string& k, const std::string& n, int kind,
                 const char* branch)
{
    const std::string i = L(1);
    const std::string kt = k.substr(5, 1), nt = n.substr(5, 1);
    std::string s = Set(from, 1) + Set("push.d 0", 2) + Set("push.d 1", 3) + "top:\n";
    s += "push.l.v " + L(2) + "\npush.l.v " + L(3) + "\nadd.v.v\npop.v.v " + L(2) + "\n";
    s += "push.l.v " + i + "\n" + k + "\n" + op + "." + kt + ".v\ndup.v\npop.v.v " + i + "\n" + n + "\nset." + nt +
         ".v %" + std::to_string(kind) + "\n" + branch + " top\n";
    return s + "push.l.v " + L(2) + "\n";
}

TEST_F(VMFusedTest, CountingStepsAgreeForEveryComparisonAndBranch)
{
    // Passes of the loop from 0, stepping by 1 up to 5 (add) or down to -5
    // (sub), by comparison kind 1 to 6 (<, <=, ==, !=, >=, >).
    struct Row {
        const char* op;
        const char* branch;
        int passes[6];
    };
    const Row rows[] = {
        {"add", "bt", {5, 6, 1, 5, 1, 1}},
        {"add", "bf", {1, 1, 5, 1, 5, 6}},
        {"sub", "bt", {1, 1, 1, 5, 6, 5}},
        {"sub", "bf", {6, 5, 5, 1, 1, 1}},
    };
    for (const Row& r : rows) {
        const bool add = std::string(r.op) == "add";
        for (int kind = 1; kind <= 6; ++kind) {
            // The constants' types vary too: .d and .i for the step and
            // the limit.
            const std::string k = kind % 2 ? "push.d 1" : "push.i 1";
            const std::string n = add ? (kind < 4 ? "push.d 5" : "push.i 5") : (kind < 4 ? "push.i -5" : "push.d -5");
            std::string outcome;
            const VMFusedCounters c = Compare(Loop("push.d 0", r.op, k, n, kind, r.branch), &outcome);
            EXPECT_EQ(outcome, "real " + std::to_string(r.passes[kind - 1]) + ".000000") << r.op << r.branch << kind;
            EXPECT_GE(c.taken, 1u) << r.op << r.branch << kind;
            EXPECT_EQ(c.declined, 0u) << r.op << r.branch << kind;
        }
    }
}

TEST_F(VMFusedTest, AValueWithAConstantAgreesForArgumentsAndLocals)
{
    // arg0 or local 1 (both 7.5, or the text "7"), a constant, then an
    // operator or a comparison with its branch.
    RValue real, text;
    RValue_InitReal(&real, 7.5);
    RValue_InitString(&text, "7");
    struct Case {
        std::string tail;     // after the value and the constant
        const char* constant;
        const char* expected; // with the real
    };
    // Local 0 says whether the branch was taken.
    const std::string kBranches = "push.d 0\npop.v.d " + L(0) + "\nb out\nyes: push.d 1\npop.v.d " + L(0) +
                                  "\nout: push.l.v " + L(0) + "\n";
    const Case cases[] = {
        {"add.i.v\n", "push.i 2", "real 9.500000"},
        {"sub.d.v\n", "push.d 0.5", "real 7.000000"},
        {"mul.i.v\n", "push.i -2", "real -15.000000"},
        {"set.i.v %1\nbt yes\n" + kBranches, "push.i 8", "real 1.000000"},
        {"set.d.v %6\nbf yes\n" + kBranches, "push.d 7.5", "real 1.000000"},
        {"set.d.v %3\nbt yes\n" + kBranches, "push.d 7.5", "real 1.000000"},
        {"set.i.v %2\nbt yes\n" + kBranches, "push.i 7", "real 0.000000"},
        {"set.d.v %4\nbt yes\n" + kBranches, "push.d 7.5", "real 0.000000"},
        {"set.i.v %5\nbt yes\n" + kBranches, "push.i 7", "real 1.000000"},
    };
    const std::string sources[] = {"push.v $=0$ #-13\n", "push.l.v " + L(1) + "\n"};
    for (const Case& c : cases) {
        for (int local = 0; local < 2; ++local) {
            const std::string body = sources[local] + c.constant + "\n" + c.tail;
            std::string outcome;
            VMFusedCounters n = Compare((local ? Set("push.d 7.5", 1) : "") + body, &outcome, {real});
            EXPECT_EQ(outcome, c.expected) << body;
            EXPECT_EQ(n.taken, 1u) << body;
            // A text, or no argument at all: the single-instruction road
            // with its own result or error.
            n = Compare((local ? Set("push.s \"7\"", 1) : "") + body, &outcome, {text});
            EXPECT_EQ(n.taken, 0u) << body;
            EXPECT_GT(n.declined, 0u) << body;
            if (!local) {
                Compare(body, &outcome);
                EXPECT_NE(outcome.find(" | "), std::string::npos) << outcome;
            }
        }
    }
    RValue_Free(&real);
    RValue_Free(&text);
}

TEST_F(VMFusedTest, ReturnsOfAnArgumentOrASumAgreeAndReleaseWhatTheCallHeld)
{
    // Script 0 returns its first argument, script 1 the sum of its two.
    Script_ClearTable();
    Script_SizeTable(2);
    Script_NewAt(0)->m_code = Unit("ret_arg", "push.v $=0$ #-13\nret.v\n");
    Script_NewAt(1)->m_code = Unit("ret_sum", "push.v $=0$ #-13\npush.v $=1$ #-13\nadd.v.v\nret.v\n");
    const std::string real = "push.d 2.5\nconv.d.v\n", four = "push.d 4\nconv.d.v\n";
    const std::string text = "push.s \"ab\"\nconv.s.v\n";
    struct Case {
        std::string call;
        const char* outcome;  // null: an error
        bool taken;
    } cases[] = {
        {real + "call.i 100000 #1\n", "real 2.500000", true},
        {text + "call.i 100000 #1\n", "string 'ab' chars 2 ascii", true},
        {"call.i 100000 #0\n", nullptr, false},
        {real + four + "call.i 100001 #2\n", "real 6.500000", true},
        {text + text + "call.i 100001 #2\n", "string 'abab' chars 4 ascii", false},
        {real + text + "call.i 100001 #2\n", nullptr, false},
    };
    for (const Case& c : cases) {
        // The caller keeps its own copy of what it passed in local 0, read
        // back after the call: the call released only its own.
        const std::string source = text + "pop.v.v " + L(0) + "\n" + c.call + "pop.v.v " + L(1) + "\npush.l.v " +
                                   L(0) + "\npop.v.v " + L(2) + "\npush.l.v " + L(1) + "\n";
        std::string outcome;
        const VMFusedCounters n = Compare(source, &outcome);
        if (c.outcome) {
            EXPECT_EQ(outcome, c.outcome) << c.call;
        } else {
            EXPECT_NE(outcome.find(" | "), std::string::npos) << c.call << outcome;
        }
        EXPECT_EQ(n.taken > 0, c.taken) << c.call;
        EXPECT_EQ(n.declined > 0, !c.taken) << c.call;
    }
    // The outermost code has no call to end: its return takes the single
    // road and leaves the argument as the result.
    RValue arg;
    RValue_InitReal(&arg, 4);
    std::string outcome;
    const VMFusedCounters n = Compare("push.v $=0$ #-13\nret.v\n", &outcome, {arg});
    EXPECT_EQ(outcome, "real 4.000000");
    EXPECT_EQ(n.taken, 0u);
    Script_ClearTable();
}

TEST_F(VMFusedTest, AValueWithAConstantPassedToAScriptAgreesAndReturnsPastTheCall)
{
    // Script 0 doubles its argument; the caller passes arg0 or local 1
    // minus 1 and adds 10 to what comes back.
    Script_ClearTable();
    Script_SizeTable(1);
    Script_NewAt(0)->m_code = Unit("twice", "push.v $=0$ #-13\npush.v $=0$ #-13\nadd.v.v\nret.v\n");
    RValue real, text;
    RValue_InitReal(&real, 5);
    RValue_InitString(&text, "5");
    const std::string after = "push.d 10\nconv.d.v\nadd.v.v\n";
    const std::string sources[] = {"push.v $=0$ #-13\n", "push.l.v " + L(1) + "\n"};
    for (int local = 0; local < 2; ++local) {
        const std::string call = sources[local] + "push.i 1\nsub.i.v\ncall.i 100000 #1\n" + after;
        std::string outcome;
        VMFusedCounters n = Compare((local ? Set("push.d 5", 1) : "") + call, &outcome, {real});
        EXPECT_EQ(outcome, "real 18.000000") << call;
        EXPECT_GE(n.taken, 1u) << call;
        // A text takes the single road and its own rules.
        n = Compare((local ? Set("push.s \"5\"", 1) : "") + call, &outcome, {text});
        EXPECT_GT(n.declined, 0u) << call << " gave " << outcome;
    }
    // A script the table does not hold fails as the call alone would.
    std::string outcome;
    Compare("push.v $=0$ #-13\npush.i 1\nsub.i.v\ncall.i 100007 #1\n", &outcome, {real});
    EXPECT_NE(outcome.find("call to non-existent script"), std::string::npos) << outcome;
    RValue_Free(&real);
    RValue_Free(&text);
    Script_ClearTable();
}

TEST_F(VMFusedTest, AGuardThatReturnsItsArgumentAgreesOnEitherSideOfTheBranch)
{
    // if (arg0 < 2) return arg0; return 100 - as script 0 and as the
    // outermost code, which has no call to end.
    const std::string guard = "push.v $=0$ #-13\npush.i 2\nset.i.v %1\nbf big\npush.v $=0$ #-13\nret.v\n"
                              "big: push.d 100\nconv.d.v\nret.v\n";
    Script_ClearTable();
    Script_SizeTable(1);
    Script_NewAt(0)->m_code = Unit("guard", guard);
    struct Case {
        std::string pass;     // pushes of the argument
        const char* outcome;  // null: whatever the single road gives
        bool declined;
    } cases[] = {
        {"push.d 1\nconv.d.v\n", "real 1.000000", false},
        {"push.d 1.5\nconv.d.v\n", "real 1.500000", false},
        {"push.d 5\nconv.d.v\n", "real 100.000000", false},
        // Within the epsilon below 2 is not less; past it is.
        {"push.d 1.99999999999\nconv.d.v\n", "real 100.000000", false},
        {"push.d 1.9999999998\nconv.d.v\n", "real 2.000000", false},
        {"push.s \"1\"\nconv.s.v\n", nullptr, true},
    };
    for (const Case& c : cases) {
        std::string outcome;
        const VMFusedCounters n = Compare(c.pass + "call.i 100000 #1\n", &outcome);
        if (c.outcome) {
            EXPECT_EQ(outcome, c.outcome) << c.pass;
        }
        EXPECT_EQ(n.declined > 0, c.declined) << c.pass << outcome;
        EXPECT_GT(n.taken, 0u) << c.pass;
    }
    std::string outcome;
    Compare("call.i 100000 #0\n", &outcome);
    EXPECT_NE(outcome.find(" | "), std::string::npos) << outcome;
    RValue one;
    RValue_InitReal(&one, 1);
    Compare(guard, &outcome, {one});
    EXPECT_EQ(outcome, "real 1.000000");
    Script_ClearTable();
}

// A guard's branch most often goes to the instruction right after its
// return, whose record the run then knows without looking the target up;
// a target anywhere else, or a return that ends the code, must still be
// found as the branch itself finds it.
TEST_F(VMFusedTest, AGuardsBranchLandsOnItsOwnTargetWhereverItLies)
{
    const std::string ret = "push.v $=0$ #-13\nret.v\n";
    const std::string big = "big: push.d 100\nconv.d.v\nret.v\n";
    struct Case {
        std::string test;   // the guard's comparison and branch
        std::string between;  // what lies between the return and the target
        const char* small;  // the outcome for argument 1, then for 5
        const char* large;
    } cases[] = {
        {"push.i 2\nset.i.v %1\nbf big\n", "", "real 1.000000", "real 100.000000"},
        {"push.i 2\nset.i.v %1\nbf big\n", "push.d 9\nconv.d.v\nret.v\n", "real 1.000000", "real 100.000000"},
        {"push.i 2\nset.i.v %5\nbt big\n", "", "real 1.000000", "real 100.000000"},
        {"push.i 2\nset.i.v %5\nbt big\n", "push.d 9\nconv.d.v\nret.v\n", "real 1.000000", "real 100.000000"},
    };
    for (const Case& c : cases) {
        for (const bool atEnd : {false, true}) {
            // At the end of the code the branch's target is the end itself.
            const std::string script =
                "push.v $=0$ #-13\n" + c.test + ret + c.between + (atEnd ? "big:\n" : big);
            Script_ClearTable();
            Script_SizeTable(1);
            Script_NewAt(0)->m_code = Unit("guard", script);
            const struct {
                const char* pass;
                const char* want;
                bool branches;  // at the end, only the agreement of the loops is asked
            } calls[] = {{"push.d 1\nconv.d.v\n", c.small, false}, {"push.d 5\nconv.d.v\n", c.large, true}};
            for (const auto& call : calls) {
                std::string outcome;
                const VMFusedCounters n = Compare(call.pass + std::string("call.i 100000 #1\n"), &outcome);
                if (!(atEnd && call.branches)) {
                    EXPECT_EQ(outcome, call.want) << script << " with " << call.pass;
                }
                EXPECT_GT(n.taken, 0u) << script;
            }
        }
    }
    Script_ClearTable();
}

TEST_F(VMFusedTest, AJoinRewritesOnlyATextNothingElseHolds)
{
    // s (local 0) is "zzzz" and shared with local 4; each later sum into s
    // must leave local 4's text alone, may reuse s's own text once nothing
    // else holds it, and needs new room for a longer one.
    auto sum = [](std::vector<int> terms, int target) {
        std::string out = "push.l.v " + L(terms[0]) + "\n";
        for (size_t i = 1; i < terms.size(); ++i) out += "push.l.v " + L(terms[i]) + "\nadd.v.v\n";
        return out + "pop.v.v " + L(target) + "\n";
    };
    const std::string source = Set("push.s \"ab\"", 1) + Set("push.s \"cd\"", 2) + Set("push.s \"zzzz\"", 0) +
                               "push.l.v " + L(0) + "\npop.v.v " + L(4) + "\n" + sum({1, 2}, 0) + sum({2, 1}, 0) +
                               sum({4, 0}, 5) + sum({1, 2, 1}, 0) + sum({5, 4, 0}, 0) + "push.l.v " + L(0) + "\n";
    std::string outcome;
    const VMFusedCounters n = Compare(source, &outcome);
    EXPECT_EQ(outcome, "string 'zzzzcdabzzzzabcdab' chars 18 ascii");
    EXPECT_EQ(n.taken, 5u);
}

int s_pumps = 0;

TEST_F(VMFusedTest, ALongLoopCountsItsBranchesAndServicesMessagesAsEachBranchWould)
{
    VMShellHooks hooks = VM_ShellHooks();
    hooks.pumpMessages = [] { ++s_pumps; };
    VM_SetShellHooks(&hooks);
    const std::string source = Loop("push.d 0", "add", "push.d 1", "push.d 10000", 1, "bt");
    uint64_t branches[2];
    int pumps[2];
    std::string outcome[2];
    for (int stepping = 0; stepping < 2; ++stepping) {
        // Both start at the same place of the 4,096-branch cycle.
        g_VMCounters.branches = 100;
        s_pumps = 0;
        outcome[stepping] = RunBy(stepping == 1, source);
        branches[stepping] = g_VMCounters.branches;
        pumps[stepping] = s_pumps;
    }
    EXPECT_EQ(outcome[0], "real 10000.000000");
    EXPECT_EQ(outcome[0], outcome[1]);
    EXPECT_EQ(branches[0], branches[1]);
    EXPECT_EQ(pumps[0], 2);
    EXPECT_EQ(pumps[1], 2);
}

TEST_F(VMFusedTest, AStepWhoseLoopHoldsOtherInstructionsStepsAlone)
{
    // The body holds a constant store besides the sum: the step is fused,
    // the loop turns through the dispatch.
    const std::string source = Set("push.d 0", 1) + Set("push.d 0", 2) + Set("push.d 2", 3) + "top:\n" +
                               Set("push.d 7", 4) + "push.l.v " + L(2) + "\npush.l.v " + L(3) + "\nadd.v.v\npop.v.v " +
                               L(2) + "\npush.l.v " + L(1) + "\npush.d 1\nadd.d.v\ndup.v\npop.v.v " + L(1) +
                               "\npush.d 4\nset.d.v %1\nbt top\npush.l.v " + L(2) + "\n";
    std::string outcome;
    const VMFusedCounters n = Compare(source, &outcome);
    EXPECT_EQ(outcome, "real 8.000000");
    EXPECT_EQ(n.taken, 8u);   // four sums, four steps
}

TEST_F(VMFusedTest, TextsJoinedOnEachPassOfATurningLoop)
{
    // t = t + u, texts, inside a loop that turns in its step's handler.
    const std::string source = Set("push.s \"a\"", 2) + Set("push.s \"b\"", 3) + Set("push.d 0", 1) + "top:\n" +
                               "push.l.v " + L(2) + "\npush.l.v " + L(3) + "\nadd.v.v\npop.v.v " + L(2) +
                               "\npush.l.v " + L(1) + "\npush.d 1\nadd.d.v\ndup.v\npop.v.v " + L(1) +
                               "\npush.d 3\nset.d.v %1\nbt top\npush.l.v " + L(2) + "\n";
    std::string outcome;
    const VMFusedCounters n = Compare(source, &outcome);
    EXPECT_EQ(outcome, "string 'abbb' chars 4 ascii");
    EXPECT_EQ(n.declined, 0u);
}

TEST_F(VMFusedTest, ASumATurningLoopCannotDoResumesThroughTheDispatch)
{
    // The loop's sum adds a boolean: the loop hands the sum back to the
    // dispatch on its first pass, and the add's own rules take over.
    std::string source = Loop("push.d 0", "add", "push.d 1", "push.d 3", 1, "bt");
    const std::string one = Set("push.d 1", 3);
    source.replace(source.find(one), one.size(), Set("push.b true", 3));
    std::string outcome;
    const VMFusedCounters n = Compare(source, &outcome);
    EXPECT_GT(n.declined, 0u);
    EXPECT_GT(n.taken, 0u);
}

TEST_F(VMFusedTest, AStepWithinTheMathEpsilonCountsAsEqual)
{
    // 0.1 ten times is not exactly 1: the epsilon makes i <= 1 hold at the
    // tenth step, as one instruction at a time.
    const std::string source = Loop("push.d 0", "add", "push.d 0.1", "push.d 1", 2, "bt");
    std::string outcome;
    const VMFusedCounters n = Compare(source, &outcome);
    EXPECT_EQ(outcome, "real 11.000000");
    EXPECT_GT(n.taken, 0u);
}

TEST_F(VMFusedTest, ATurningLoopsSumAgreesWhateverSlotsItsTermsShareWithItsTargetAndCounter)
{
    // i (local 1) counts 0 to 40; each pass stores one sum. The sum's terms
    // may be its own target, the counter, or the same local twice, and the
    // target may be the counter itself. Fractions make a change in the
    // order of the adds show.
    struct Row {
        const char* what;
        std::vector<int> terms;
        int target;
    };
    const Row rows[] = {
        {"s = s + i", {2, 1}, 2},         {"s = i + s", {1, 2}, 2},       {"s = a + i", {3, 1}, 2},
        {"s = a + a", {3, 3}, 2},         {"s = i + i", {1, 1}, 2},       {"i = i + a", {1, 3}, 1},
        {"a = s + a", {2, 3}, 3},         {"s = s + i + a", {2, 1, 3}, 2}, {"s = s + s + i", {2, 2, 1}, 2},
        {"i = s + i + a", {2, 1, 3}, 1},  {"s = a + s + a", {3, 2, 3}, 2},
    };
    for (const Row& r : rows) {
        std::string sum = "push.l.v " + L(r.terms[0]) + "\n";
        for (size_t t = 1; t < r.terms.size(); ++t) sum += "push.l.v " + L(r.terms[t]) + "\nadd.v.v\n";
        sum += "pop.v.v " + L(r.target) + "\n";
        const std::string loop = Set("push.d 0", 1) + Set("push.d 0.7", 2) + Set("push.d 0.1", 3) + "top:\n" + sum +
                                 "push.l.v " + L(1) + "\npush.d 1\nadd.d.v\ndup.v\npop.v.v " + L(1) +
                                 "\npush.d 40\nset.d.v %1\nbt top\n";
        // Each local read back after the loop, through both loops.
        for (int local = 1; local <= 3; ++local) {
            const VMFusedCounters n = Compare(loop + "push.l.v " + L(local) + "\n");
            EXPECT_GT(n.taken, 0u) << r.what;
            EXPECT_EQ(n.declined, 0u) << r.what;
        }
    }
}

TEST_F(VMFusedTest, ACounterThatIsNoRealTakesTheSingleInstructionRoad)
{
    const std::string texts = Loop("push.s \"1\"", "add", "push.d 1", "push.d 3", 1, "bt");
    std::string outcome;
    VMFusedCounters n = Compare(texts, &outcome);
    EXPECT_GT(n.declined, 0u);
    EXPECT_NE(outcome.find(" | "), std::string::npos) << outcome;   // the add's own error
}

TEST_F(VMFusedTest, AJumpIntoARunRunsItsInstructionsOneByOne)
{
    // The branch lands on the second push of the sum: the run's own
    // handlers serve the rest (10 + 2 with 1 already on the stack = 3).
    const std::string source = Set("push.d 1", 1) + Set("push.d 2", 2) + "push.d 10\nb mid\npush.l.v " + L(1) +
                               "\nmid: push.l.v " + L(2) + "\nadd.v.d\npop.v.v " + L(0) + "\npush.l.v " + L(0) + "\n";
    std::string outcome;
    Compare(source, &outcome);
    EXPECT_EQ(outcome, "real 12.000000");
}

TEST_F(VMFusedTest, RunsAreChosenOnlyWhereTheWholeShapeIsInTheCode)
{
    // A sum cut off before its store, and a step without its branch, fuse
    // nothing; the shapes whole do.
    CCode* cut = Make("cut", "push.l.v " + L(1) + "\npush.l.v " + L(2) + "\nadd.v.v\n");
    const uint8_t* code = cut->m_code->m_code;
    EXPECT_EQ(VM_ChooseFused(code, 0, cut->m_code->m_size), nullptr);
    CCode* whole = Make("whole", "push.l.v " + L(1) + "\npush.l.v " + L(2) + "\nadd.v.v\npop.v.v " + L(0) + "\n");
    EXPECT_NE(VM_ChooseFused(whole->m_code->m_code, 0, whole->m_code->m_size), nullptr);
    // The store's operand runs past the code.
    EXPECT_EQ(VM_ChooseFused(whole->m_code->m_code, 0, whole->m_code->m_size - 4), nullptr);
    // A step without its branch: only its start (a local and a constant
    // added) is a run, and the code ends as one instruction at a time.
    std::string outcome;
    const VMFusedCounters n = Compare(Set("push.d 2", 1) + "push.l.v " + L(1) +
                                          "\npush.d 1\nadd.d.v\ndup.v\npop.v.v " + L(1) + "\npush.d 3\nset.d.v %3\n",
                                      &outcome);
    EXPECT_EQ(n.taken, 1u);
}

}  // namespace

TEST_F(VMFusedTest, RecordsRunAtOnceAfterACallAReturnOrABranchAgreeWithTheLoop)
{
    // fib as script 0 runs far more records one after another than a
    // handler may run at once; the others end in the record run at once:
    // an error after a taken branch, after a call and after a return, and
    // the caller's code ending right after the call.
    const std::string fib = "push.v $=0$ #-13\npush.i 2\nset.i.v %1\nbf recurse\npush.v $=0$ #-13\nret.v\n"
                            "recurse: push.v $=0$ #-13\npush.i 1\nsub.i.v\ncall.i 100000 #1\n"
                            "push.v $=0$ #-13\npush.i 2\nsub.i.v\ncall.i 100000 #1\nadd.v.v\nret.v\n";
    const std::string divide = "push.i 1\npush.i 0\ndiv.i.i\n";
    struct Case {
        std::string script;   // script 0
        std::string caller;
        const char* outcome;
        bool fused = true;   // a fused run takes part
    } cases[] = {
        {fib, "push.d 12\nconv.d.v\ncall.i 100000 #1\n", "real 144.000000"},
        {"push.v $=0$ #-13\npush.i 2\nset.i.v %1\nbf past\npush.v $=0$ #-13\nret.v\npast: " + divide + "ret.v\n",
         "push.d 5\nconv.d.v\ncall.i 100000 #1\n", "unset | DoDiv :: Divide by zero"},
        {divide + "ret.v\n", "push.v $=0$ #-13\npush.i 1\nsub.i.v\ncall.i 100000 #1\n",
         "unset | DoDiv :: Divide by zero"},
        {"push.v $=0$ #-13\npush.i 2\nset.i.v %1\nbf past\npush.v $=0$ #-13\nret.v\npast: push.d 7\nconv.d.v\nret.v\n",
         "push.v $=0$ #-13\npush.i 1\nsub.i.v\ncall.i 100000 #1\n" + divide, "unset | DoDiv :: Divide by zero"},
        {"push.v $=0$ #-13\npush.v $=0$ #-13\nadd.v.v\nret.v\n",
         "push.v $=0$ #-13\npush.i 1\nsub.i.v\ncall.i 100000 #1\n", "real 2.000000"},
        // A plain call and a plain return of a value, the caller going on
        // or failing after it.
        {"push.v $=0$ #-13\npush.v $=0$ #-13\nmul.v.v\nret.v\n",
         "push.d 3\nconv.d.v\ncall.i 100000 #1\npush.d 1\nconv.d.v\nadd.v.v\n", "real 10.000000", false},
        {"push.v $=0$ #-13\npush.v $=0$ #-13\nmul.v.v\nret.v\n", "push.d 3\nconv.d.v\ncall.i 100000 #1\n" + divide,
         "unset | DoDiv :: Divide by zero", false},
    };
    RValue two;
    RValue_InitReal(&two, 2);
    for (const Case& c : cases) {
        Script_ClearTable();
        Script_SizeTable(1);
        Script_NewAt(0)->m_code = Unit("script", c.script);
        std::string outcome;
        const VMFusedCounters n = Compare(c.caller, &outcome, {two});
        EXPECT_EQ(outcome, c.outcome) << c.script << " called by " << c.caller;
        EXPECT_EQ(n.taken > 0, c.fused) << c.caller;
    }
    RValue_Free(&two);
    Script_ClearTable();
}

// A script that keeps no locals and calls itself takes the inline call
// road, and its guard's and its sum's returns of a call of one argument
// take their own short road: each shape here must end as the stepping loop
// (the general call and return) ends it, those that leave the short roads
// included (two arguments, the other argument returned, an argument that
// holds a text when the call ends), and the same script run again with
// its locals kept.
TEST_F(VMFusedTest, ARecursiveScriptWithoutLocalsEndsEachCallAsTheGeneralRoadDoes)
{
    const std::string guard = "push.v $=0$ #-13\npush.i 2\nset.i.v %1\nbf recurse\n";
    const std::string one = "push.v $=0$ #-13\npush.i 1\nsub.i.v\ncall.i 100000 #1\n"
                            "push.v $=0$ #-13\npush.i 2\nsub.i.v\ncall.i 100000 #1\n";
    const std::string two = "push.v $=1$ #-13\npush.v $=0$ #-13\npush.i 1\nsub.i.v\ncall.i 100000 #2\n"
                            "push.v $=1$ #-13\npush.v $=0$ #-13\npush.i 2\nsub.i.v\ncall.i 100000 #2\n";
    struct Case {
        const char* what;
        std::string script;
        std::string caller;
        const char* outcome;
    } cases[] = {
        {"one argument, its guard and its sum", guard + "push.v $=0$ #-13\nret.v\nrecurse: " + one + "add.v.v\nret.v\n",
         "push.d 12\nconv.d.v\ncall.i 100000 #1\n", "real 144.000000"},
        {"two arguments, the first returned",
         guard + "push.v $=0$ #-13\nret.v\nrecurse: " + two + "add.v.v\nret.v\n",
         "push.d 7\nconv.d.v\npush.d 10\nconv.d.v\ncall.i 100000 #2\n", "real 55.000000"},
        {"two arguments, the second returned",
         guard + "push.v $=1$ #-13\nret.v\nrecurse: " + two + "add.v.v\nret.v\n",
         "push.d 7\nconv.d.v\npush.d 10\nconv.d.v\ncall.i 100000 #2\n", "real 623.000000"},
        {"the argument a text when the sum returns",
         guard + "push.v $=0$ #-13\nret.v\nrecurse: " + one + "push.s \"x\"\npop.v.s $=0$ #-13\nadd.v.v\nret.v\n",
         "push.d 12\nconv.d.v\ncall.i 100000 #1\n", "real 144.000000"},
        // Each call's n - 1 in its own local 0: right only with its locals.
        {"a local of each call's own",
         guard + "push.v $=0$ #-13\nret.v\nrecurse: push.v $=0$ #-13\npush.i 1\nsub.i.v\npop.v.v " + L(0) +
             "\npush.l.v " + L(0) + "\ncall.i 100000 #1\npush.l.v " + L(0) +
             "\npush.i 1\nsub.i.v\ncall.i 100000 #1\nadd.v.v\nret.v\n",
         "push.d 12\nconv.d.v\ncall.i 100000 #1\n", nullptr},
    };
    for (const Case& c : cases) {
        for (const bool keepsLocals : {false, true}) {
            Script_ClearTable();
            Script_SizeTable(1);
            CCode* script = Unit("script", c.script);
            if (!keepsLocals) script->m_argumentFlags |= 4;
            Script_NewAt(0)->m_code = script;
            std::string outcome;
            const VMFusedCounters n = Compare(c.caller, &outcome);
            EXPECT_EQ(outcome, c.outcome ? c.outcome : keepsLocals ? "real 144.000000" : outcome)
                << c.what << (keepsLocals ? ", locals kept" : "");
            EXPECT_GT(n.taken, 0u) << c.what;
        }
    }
    Script_ClearTable();
}
