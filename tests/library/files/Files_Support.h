#pragma once
// Calls the file built-ins through the built-in table, as compiled code does,
// inside a temporary tree with a game folder and a save area; records the
// script errors and the error reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FileTestTree.h"
#include "library/file/File_Handles.h"
#include "library/file/File_Builtins.h"
#include "library/file/LoadSave.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/RValue.h"
#include "runtime/Script_Error.h"
#include "support/Values.h"

namespace files_test {

inline RValue N(double d) { return testvalue::Real(d); }
inline RValue S(const std::string& text) { return testvalue::Str(text.c_str()); }
inline RValue U() { return testvalue::Undef(); }

// A result value that releases itself.
struct Out {
    RValue v;
    Out() { RValue_SetUndefined(&v); }
    Out(Out&& o) noexcept : v(o.v) { RValue_SetUndefined(&o.v); }
    Out(const Out&) = delete;
    ~Out() { RValue_Free(&v); }
    bool IsUndefined() const { return v.kind == VALUE_UNDEFINED; }
    double Num() const { return v.Kind() == VALUE_REAL || v.Kind() == VALUE_BOOL ? v.val : -12345; }
    std::string Text() const
    {
        const char* t = RValue_GetStringText(&v);
        return t ? t : "<not a string>";
    }
};

inline Out Call(const char* name, std::vector<RValue> args = {})
{
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    std::vector<RValue*> ptrs;
    for (RValue& a : args) ptrs.push_back(&a);
    Out out;
    if (id >= 0) VM_CallBuiltinGeneral(nullptr, nullptr, &out.v, (int)args.size(), id, ptrs.data());
    for (RValue& a : args) RValue_Free(&a);
    return out;
}

inline std::vector<std::string>& ScriptErrors()
{
    static std::vector<std::string> texts;
    return texts;
}

struct FilesTest : ::testing::Test {
    FileTestTree tree;  // the debug console goes into tree.console
    CaptureConsole main;
    tagIConsole* oldMain = nullptr;
    bool oldHeadless = false;

    void SetUp() override
    {
        static const bool registered = (File_RegisterBuiltins(), true);
        (void)registered;
        File_ClearTables();
        LoadSave_SetWorkingFolder(tree.game.c_str());
        ScriptError_SetHandler([](const char* text) { ScriptErrors().push_back(text); });
        ScriptErrors().clear();
        oldHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        oldMain = g_MainConsole;
        g_MainConsole = &main;
    }
    void TearDown() override
    {
        File_FreeAll();
        LoadSave_SetWorkingFolder(nullptr);
        Whitelist_FreeAll();
        ScriptError_SetHandler(nullptr);
        g_MainConsole = oldMain;
        Error_SetOccurred(false);
        Error_SetHeadless(oldHeadless);
        g_ExitCode = 0;
    }

    // Error reports made since the last call, each "ERROR!!! :: <text>"
    // followed by the report; answers whether `text` was reported (and
    // forgets the reports).
    bool TakeReport(const std::string& text)
    {
        const bool found = main.text.find(text) != std::string::npos;
        main.text.clear();
        return found;
    }
    bool NoReports()
    {
        const bool none = main.text.empty();
        main.text.clear();
        return none;
    }
    std::string TakeDebug()
    {
        std::string t = tree.console.text;
        tree.console.text.clear();
        return t;
    }

    std::string Save(const std::string& rel) const { return tree.save + rel; }
    std::string Game(const std::string& rel) const { return tree.game + rel; }
};

}  // namespace files_test
