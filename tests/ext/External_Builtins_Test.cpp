// The external_ built-ins as scripts call them: the definition checks in
// their order with their texts, defined functions called through the
// numbered and open forms, a freed library that calls nothing, libraries
// outside the game folder refused, and no rows at all while native calls are
// withheld.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ext/Dll_Call.h"
#include "ext/External_Builtins.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Runner_Settings.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Values.h"
#include "Test_Paths.h"

using namespace testvalue;

namespace {

class ExternalBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(LX_TEST_NATIVE_LIB, tree.game + "libext.so");
        g_CommandLine.extensionCallsOff = false;
        Function_FreeAll();
        External_RegisterBuiltins();
        Error_SetHeadless(true);
    }
    void TearDown() override
    {
        Function_FreeAll();
        DLL_Shutdown();
    }

    // The result as a number (-999 for another kind) with the last error text.
    double Run(const char* name, std::vector<RValue> args)
    {
        Error_SetLast(nullptr);
        RValue r = builtincall::CallValues(name, args);
        const double d = r.Kind() == VALUE_REAL ? r.val : -999;
        RValue_Release(&r);
        for (RValue& a : args) RValue_Release(&a);
        return d;
    }
    std::string LastError() const { return Error_GetLast() ? Error_GetLast() : ""; }

    FileTestTree tree;
};

std::vector<RValue> Define(const char* library, const char* function, int n, std::vector<double> kinds)
{
    std::vector<RValue> a{Str(library), Str(function), Real(0), Real(0), Real(n)};
    for (double k : kinds) a.push_back(Real(k));
    return a;
}

}  // namespace

TEST_F(ExternalBuiltinsTest, DefinitionChecksComeInTheirOrder)
{
    struct Case {
        std::vector<RValue> args;
        const char* text;
    } cases[] = {
        {Define("libext.so", "lxt_sub", 2, {0}), "Wrong number of arguments to external_define()"},
        {Define("libext.so", "lxt_sum16", 17, std::vector<double>(17, 0)), "DLL functions can have at most 16 arguments"},
        {Define("libext.so", "lxt_reals5", 5, {0, 0, 1, 0, 0}),
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {{Str("libext.so"), Str("lxt_none"), Real(0), Real(0)}, "Wrong number of arguments to external_define()"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(Run("external_define", c.args), -1) << c.text;
        EXPECT_NE(LastError().find(c.text), std::string::npos) << LastError();
    }
    EXPECT_GE(Run("external_define", Define("libext.so", "lxt_sub", 2, {0, 0})), 0);
}

TEST_F(ExternalBuiltinsTest, DefinedFunctionsAreCalledUntilTheirLibraryIsFreed)
{
    const double sub = Run("external_define2", {Str("libext.so"), Str("lxt_sub"), Real(0), Real(0), Real(0)});
    ASSERT_GE(sub, 0);
    EXPECT_EQ(Run("external_call2", {Real(sub), Real(5), Real(3)}), 2);
    EXPECT_EQ(Run("external_call", {Real(sub), Real(10), Real(4)}), 6);
    EXPECT_EQ(Run("external_call", {Real(-1), Real(10), Real(4)}), -1);
    EXPECT_EQ(Run("external_call", {Real(sub), Real(10)}), 0) << "a count unlike the definition calls nothing";
    const double mix = Run("external_define2", {Str("libext.so"), Str("lxt_mix"), Real(0), Real(1), Real(0)});
    EXPECT_EQ(Run("external_call2", {Real(mix), Real(2), Str("abc")}), 2003);
    Run("external_free", {Str("libext.so")});
    EXPECT_EQ(Run("external_call2", {Real(sub), Real(5), Real(3)}), 0);
}

TEST_F(ExternalBuiltinsTest, LibrariesOutsideTheGameFolderAreRefused)
{
    std::filesystem::create_directories(tree.save);
    std::filesystem::copy_file(LX_TEST_NATIVE_LIB, tree.save + "libsaved.so");
    for (const std::string& library :
         {std::string("libsaved.so"), std::string(LX_TEST_NATIVE_LIB), std::string("../game/libext.so"),
          std::string("sub/../../libext.so"), std::string("libm.so.6")}) {
        EXPECT_EQ(Run("external_define0", {Str(library.c_str()), Str("lxt_none"), Real(0)}), -1) << library;
        EXPECT_NE(LastError().find("Error defining an external function."), std::string::npos) << library;
    }
}

TEST_F(ExternalBuiltinsTest, NoRowsWhileNativeCallsAreWithheld)
{
    Function_FreeAll();
    g_CommandLine.extensionCallsOff = true;
    External_RegisterBuiltins();
    g_CommandLine.extensionCallsOff = false;
    int32_t id = -1;
    EXPECT_FALSE(Function_Find("external_define", &id));
    EXPECT_FALSE(Function_Find("external_call", &id));
}
