// Native library calls against a small library of our own: the definition
// checks, every call shape with its argument and result conversions, calls
// that must do nothing, freeing, the "-ext" switch, library resolution and
// the callback registration.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ext/Dll_Call.h"
#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Builtins.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Runner_Settings.h"
#include "support/FileTestTree.h"
#include "support/Values.h"
#include "Test_Paths.h"

using namespace testvalue;

namespace {

constexpr const char* kLib = "libnative.so";

class DllCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(LX_TEST_NATIVE_LIB, tree.game + kLib);
        oldMain = g_MainConsole;
        g_MainConsole = &mainConsole;
        g_CommandLine.extensionCallsOff = false;
    }
    void TearDown() override
    {
        // The entries a test defined go with it, as the runner's shutdown frees them.
        DLL_Shutdown();
        g_MainConsole = oldMain;
        g_CommandLine.extensionCallsOff = false;
    }

    static int32_t DefineN(const char* function, int32_t n, std::vector<int32_t> flags = {}, int32_t stringResult = 0,
                           const char* library = kLib)
    {
        flags.resize(kDllArgumentSlots, 0);
        return DLL_Define(library, function, 0, n, flags.data(), stringResult);
    }

    // Calls entry with the values and answers the result (a copy the test owns).
    static RValue Call(int32_t entry, std::vector<RValue> args)
    {
        RValue result = Real(-7);
        DLL_Call(entry, static_cast<int32_t>(args.size()), args.data(), &result);
        for (RValue& a : args) RValue_Release(&a);
        return result;
    }
    double Calls()
    {
        const int32_t entry = DefineN("lxt_calls", 0);
        const RValue r = Call(entry, {});
        return r.val;
    }

    FileTestTree tree;
    CaptureConsole mainConsole;
    tagIConsole* oldMain = nullptr;
};

TEST_F(DllCallTest, DefinitionChecksRefuseWhatNoThunkCanCall)
{
    struct Case {
        const char* function;
        int32_t n;
        std::vector<int32_t> flags;
        bool accepted;
        const char* debugLine;  // null: none
    } cases[] = {
        {"lxt_sum16", 16, {}, true, nullptr},
        {"lxt_sum16", 17, {}, false, "ERROR :: DLL_Define :: function lxt_sum16 has too many parameters (limit 16) - has 17\n"},
        {"lxt_reals5", 5, {0, 0, 1, 0, 0}, false,
         "ERROR :: DLL_Define :: function lxt_reals5 has more than 4 parameters and they are not all numbers\n"},
        {"lxt_join4", 4, {1, 1, 1, 1}, true, nullptr},
        {"lxt_missing", 0, {}, false, nullptr},
    };
    for (const Case& c : cases) {
        tree.console.text.clear();
        const int32_t before = g_DllEntryTable.Count();
        const int32_t entry = DefineN(c.function, c.n, c.flags);
        SCOPED_TRACE(std::string(c.function) + " with " + std::to_string(c.n));
        if (c.accepted) {
            EXPECT_EQ(entry, before);
            EXPECT_EQ(g_DllEntryTable.Count(), before + 1);
        } else {
            EXPECT_EQ(entry, -1);
            EXPECT_EQ(g_DllEntryTable.Count(), before);
        }
        EXPECT_EQ(tree.console.text, c.debugLine ? c.debugLine : "");
    }
}

TEST_F(DllCallTest, EveryShapeReceivesItsArgumentsInOrder)
{
    std::vector<RValue> sixteen;
    double weighted = 0;
    for (int i = 0; i < 16; ++i) {
        sixteen.push_back(Real(i * 0.5 + 1));
        weighted += (i + 1) * (i * 0.5 + 1);
    }
    struct Case {
        const char* function;
        std::vector<int32_t> flags;
        int32_t stringResult;
        std::vector<RValue> args;
        double number;     // number result
        const char* text;  // text result when not null
    } cases[] = {
        {"lxt_none", {}, 0, {}, 42, nullptr},
        {"lxt_sub", {0, 0}, 0, {Real(7), Real(2)}, 5, nullptr},
        {"lxt_mix", {0, 1}, 0, {Real(3), Str("abcd")}, 3004, nullptr},
        {"lxt_join4", {1, 1, 1, 1}, 1, {Str("w"), Str("x"), Str("y"), Str("z")}, 0, "w|x|y|z"},
        {"lxt_alt", {1, 0, 1, 0}, 1, {Str("a"), Real(2.5), Str("c"), Real(-4)}, 0, "a:2.5:c:-4"},
        {"lxt_sum16", std::vector<int32_t>(16, 0), 0, sixteen, weighted, nullptr},
        {"lxt_reals5", {0, 0, 0, 0, 0}, 1, {Real(1), Real(2), Real(3), Real(4), Real(5.5)}, 0, "1,2,3,4,5.5"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.function);
        const int32_t entry = DefineN(c.function, static_cast<int32_t>(c.flags.size()), c.flags, c.stringResult);
        ASSERT_GE(entry, 0);
        EXPECT_EQ(g_DllEntryTable.entries[size_t(entry)]->decorated, 0);
        RValue r = Call(entry, c.args);
        if (c.text) {
            ASSERT_EQ(r.Kind(), VALUE_STRING);
            EXPECT_STREQ(RValue_GetStringText(&r), c.text);
        } else {
            ASSERT_EQ(r.Kind(), VALUE_REAL);
            EXPECT_DOUBLE_EQ(r.val, c.number);
        }
        RValue_Release(&r);
    }
}

TEST_F(DllCallTest, ArgumentsOfTheWrongKindArriveAsNullOrZero)
{
    int marker = 0;
    const int32_t mix = DefineN("lxt_mix", 2, {0, 1});
    const int32_t join = DefineN("lxt_join4", 4, {1, 1, 1, 1}, 1);
    const int32_t handle = DefineN("lxt_handle", 1, {1});
    const int32_t sub = DefineN("lxt_sub", 2, {0, 0});
    // Text where a number goes is 0; a number where text goes is null.
    EXPECT_DOUBLE_EQ(Call(mix, {Str("9"), Real(5)}).val, -1);
    RValue r = Call(join, {Real(1), Undef(), Ptr(nullptr), Str("t")});
    EXPECT_STREQ(RValue_GetStringText(&r), "(null)|(null)|(null)|t");
    RValue_Release(&r);
    // The window handle reaches a text parameter as the raw pointer and a
    // number parameter as 0; with a flag above its kind it is not a handle.
    EXPECT_DOUBLE_EQ(Call(handle, {Ptr(&marker)}).val, double(reinterpret_cast<uintptr_t>(&marker)));
    RValue flagged = Ptr(&marker);
    flagged.kind |= 0x01000000u;
    EXPECT_DOUBLE_EQ(Call(handle, {flagged}).val, 0);
    EXPECT_DOUBLE_EQ(Call(sub, {Ptr(&marker), Real(1)}).val, -1);
    // Integer and boolean kinds are numbers.
    EXPECT_DOUBLE_EQ(Call(sub, {I32(10), I64(3)}).val, 7);
    EXPECT_DOUBLE_EQ(Call(sub, {Bool(true), Real(0.25)}).val, 0.75);
}

TEST_F(DllCallTest, NullTextResultLeavesAStringWithoutText)
{
    const int32_t entry = DefineN("lxt_null", 0, {}, 1);
    RValue r = Call(entry, {});
    EXPECT_EQ(r.Kind(), VALUE_STRING);
    EXPECT_EQ(r.pStr, nullptr);
    RValue_Release(&r);
}

TEST_F(DllCallTest, CallsThatCannotGoAheadYieldZeroAndCallNothing)
{
    const int32_t sub = DefineN("lxt_sub", 2, {0, 0});
    const int32_t negative = DefineN("lxt_none", -1);
    ASSERT_GE(negative, 0);
    const double before = Calls();
    struct Case {
        int32_t entry;
        int32_t argc;
    } cases[] = {{-1, 2}, {g_DllEntryTable.Count() + 3, 2}, {sub, 1}, {sub, 3}, {negative, 0}};
    for (const Case& c : cases) {
        RValue args[3] = {Real(1), Real(2), Real(3)};
        RValue result = Str("old");
        DLL_Call(c.entry, c.argc, args, &result);
        EXPECT_EQ(result.Kind(), VALUE_REAL);
        EXPECT_EQ(result.val, 0);
    }
    EXPECT_EQ(Calls(), before);
}

TEST_F(DllCallTest, FreedLibraryYieldsZeroUntilDefinedAgain)
{
    const int32_t first = DefineN("lxt_none", 0);
    const int32_t second = DefineN("lxt_sub", 2, {0, 0});
    const auto& entries = g_DllEntryTable.entries;
    EXPECT_EQ(entries[size_t(first)]->module, entries[size_t(second)]->module);
    EXPECT_EQ(entries[size_t(first)]->libraryPath, tree.game + kLib);
    DLL_Free(kLib);
    EXPECT_EQ(entries[size_t(first)]->module, nullptr);
    EXPECT_EQ(entries[size_t(second)]->module, nullptr);
    EXPECT_EQ(Call(first, {}).val, 0);
    const int32_t again = DefineN("lxt_none", 0);
    ASSERT_GE(again, 0);
    EXPECT_NE(entries[size_t(again)]->module, nullptr);
    EXPECT_EQ(Call(again, {}).val, 42);
    EXPECT_EQ(Call(first, {}).val, 0);
}

TEST_F(DllCallTest, ExtSwitchStillDefinesAndRegistersButCallsNothing)
{
    const double before = Calls();
    const int32_t registrations = DefineN("lxt_registrations", 0);
    const double registered = Call(registrations, {}).val;
    g_CommandLine.extensionCallsOff = true;
    EXPECT_GE(DefineN("lxt_RegisterCallbacks_v2", 4), 0);
    const int32_t join = DefineN("lxt_join4", 4, {1, 1, 1, 1}, 1);
    ASSERT_GE(join, 0);
    RValue r = Call(join, {Str("a"), Str("b"), Str("c"), Str("d")});
    EXPECT_EQ(r.Kind(), VALUE_REAL);
    EXPECT_EQ(r.val, 0);
    g_CommandLine.extensionCallsOff = false;
    EXPECT_EQ(Call(registrations, {}).val, registered + 1);
    EXPECT_EQ(Calls(), before);
}

TEST_F(DllCallTest, LibrariesResolveInsideTheGameFolderOnly)
{
    // A copy in the save area is never used: the bare name then goes to the
    // system search, which does not know it.
    std::filesystem::create_directories(tree.save);
    std::filesystem::copy_file(LX_TEST_NATIVE_LIB, tree.save + "libsaved.so");
    EXPECT_EQ(DefineN("lxt_none", 0, {}, 0, "libsaved.so"), -1);
    EXPECT_NE(mainConsole.text.find("LoadLibraryA failed with error code "), std::string::npos);
    EXPECT_FALSE(tree.console.text.empty());  // the loader's own text
    // A path outside the game folder is refused before any load.
    mainConsole.text.clear();
    EXPECT_EQ(DefineN("lxt_none", 0, {}, 0, LX_TEST_NATIVE_LIB), -1);
    EXPECT_EQ(mainConsole.text, "");
    EXPECT_EQ(DefineN("lxt_none", 0, {}, 0, std::string(2000, 'a').c_str()), -1);
    // A sub-folder of the game folder is fine.
    std::filesystem::create_directories(tree.game + "lib");
    std::filesystem::copy_file(LX_TEST_NATIVE_LIB, tree.game + "lib/libsub.so");
    const int32_t entry = DefineN("lxt_none", 0, {}, 0, "lib/libsub.so");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(g_DllEntryTable.entries[size_t(entry)]->libraryPath, tree.game + "lib/libsub.so");
    EXPECT_EQ(Call(entry, {}).val, 42);
}

TEST_F(DllCallTest, RegisteredCallbacksBuildAndPostAMap)
{
    ASSERT_GE(DefineN("lxt_RegisterCallbacks_v2", 0), 0);
    const int32_t post = DefineN("lxt_post_map", 1);
    const int32_t requests = Async_RequestCount();
    const int32_t map = int32_t(Call(post, {Real(69)}).val);
    ASSERT_GE(map, 0);
    EXPECT_EQ(Async_RequestCount(), requests + 1);
    CDS_Map* m = DsMap_Get(map);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Size(), 4);
    struct Want {
        const char* key;
        double number;
        const char* text;
    } wants[] = {{"a", 1.5, nullptr}, {"b", 0, "two"}, {"c", 3, nullptr}, {"d", 0, "four"}};
    for (const Want& w : wants) {
        RValue key = Str(w.key);
        const CDS_MapEntry* e = m->Find(&key);
        RValue_Release(&key);
        ASSERT_NE(e, nullptr) << w.key;
        if (w.text) EXPECT_STREQ(RValue_GetStringText(&e->value), w.text);
        else EXPECT_EQ(e->value.val, w.number);
    }
    // The queued event owns the map: dropping the queue frees both.
    Async_Shutdown();
}

}  // namespace
