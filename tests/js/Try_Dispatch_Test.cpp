// Exceptions the library throws, carried by the dispatch to the try records
// of assembled byte code: the catch target when there is one, else the
// finally target; once no record is left, the script error.
#include <gtest/gtest.h>

#include "Js_Library.h"
#include "runtime/Function_Registry.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/vm/Interpreter_Fixture.h"

namespace {

const std::string L0 = "$=100000$ #-7";
const std::string L1 = "$=100001$ #-7";

struct TryDispatchTest : vmtest::VMFixture {
    JsLibraryScope library;
    void TearDown() override
    {
        JS_SetFrameHooks(nullptr);
        vmtest::VMFixture::TearDown();
    }
    static std::string Call(const char* name, int n)
    {
        int32_t id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        return "call.i " + std::to_string(id) + " #" + std::to_string(n);
    }
    // try { new 3 } with the given targets ("-1" for none); the labels
    // "catch" and "finally" name code of the source's own.
    std::string Protected(const std::string& catchTarget, const std::string& finallyTarget, const std::string& rest)
    {
        return "push.i " + finallyTarget + "\nconv.i.v\npush.i " + catchTarget + "\nconv.i.v\n" +
               Call("@@try_hook@@", 2) + "\npopz.v\npush.d 3\nconv.d.v\n" + Call("@@new@@", 1) +
               "\npopz.v\npush.d 1\npop.v.d " + L1 + "\nb done\n" + rest + "done: push.v " + L0 + "\n";
    }
    // The byte offset of the first line marked with ".pos 999".
    int32_t MarkedOffset(const std::string& source)
    {
        datafile::SAssembly a;
        std::string error;
        EXPECT_TRUE(datafile::Assembler_Assemble(source, 17, vmtest::Intern, a, error)) << error;
        return a.lines.empty() ? -1 : a.lines[0].codeOffset;
    }
    RValue RunWithTarget(std::string source)
    {
        std::string probe = source;
        probe.replace(probe.find("TARGET"), 6, "0");
        source.replace(source.find("TARGET"), 6, std::to_string(MarkedOffset(probe)));
        return Run(source);
    }
};

TEST_F(TryDispatchTest, ALibraryTypeErrorResumesAtTheCatchTarget)
{
    const std::string source =
        Protected("TARGET", "-1", ".pos 999\ncatch: pop.v.v " + L0 + "\n" + Call("@@finish_catch@@", 0) + "\npopz.v\n");
    RValue error = RunWithTarget(source);
    ASSERT_EQ(error.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(JsLibraryTest::Text(JsLibraryTest::Get(error.pObj, "name")), "TypeError");
    EXPECT_EQ(JsLibraryTest::Text(JsLibraryTest::Get(error.pObj, "message")),
              "Trying to construct something which isn't an object");
    EXPECT_TRUE(ScriptErrors().empty());
    EXPECT_FALSE(g_JSException.pendingFlag);
}

TEST_F(TryDispatchTest, WithoutACatchTargetTheFinallyTargetRunsAndTheThrowGoesOn)
{
    const std::string source = Protected(
        "-1", "TARGET",
        ".pos 999\nfinally: pop.v.v " + L0 + "\n" + Call("@@try_unhook@@", 0) + "\npopz.v\n" +
            Call("@@finish_finally@@", 0) + "\npopz.v\n");
    RValue thrown = RunWithTarget(source);
    EXPECT_EQ(thrown.Kind(), uint32_t(VALUE_OBJECT)) << "the finally code ran with the thrown value";
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0],
              "Unable to find a handler for exception TypeError: Trying to construct something which isn't an "
              "object\n\n");
}

}  // namespace
