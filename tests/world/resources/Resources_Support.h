#pragma once
// The resource rows' tests: the table registered for one format, the asset
// lists emptied around each test, the debug console and the run-time error
// reports recorded.
#include <gtest/gtest.h>

#include <string>

#include "assets/Background_Main.h"
#include "assets/Sprite_Main.h"
#include "gamedata/Game_Header.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Main.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Values.h"
#include "world/Object_Main.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"
#include "world/Resource_Builtins.h"

namespace resources_test {

struct ResourcesTest : ::testing::Test {
    void SetUp() override
    {
        savedVersion2 = g_GameHeader.version2;
        g_GameHeader.version2 = true;
        Function_FreeAll();
        Resource_RegisterBuiltins();
        savedDebug = g_DebugConsole;
        savedMain = g_MainConsole;
        g_DebugConsole = &debug;
        g_MainConsole = &main;
        wasHeadless = Error_IsHeadless();
        hadError = Error_Occurred();
        Error_SetHeadless(true);
        Error_SetLast(nullptr);
        Sprite_FreeAll();
        Background_FreeAll();
        Object_FreeAll();
        Room_Init();
        Script_ClearTable();
    }
    void TearDown() override
    {
        Script_ClearTable();
        Room_FreeAll();
        Object_FreeAll();
        Background_FreeAll();
        Sprite_FreeAll();
        Error_SetHeadless(wasHeadless);
        Error_SetOccurred(hadError);
        Error_SetLast(nullptr);
        g_DebugConsole = savedDebug;
        g_MainConsole = savedMain;
        Function_FreeAll();
        g_GameHeader.version2 = savedVersion2;
    }
    // The last run-time error text holds `text` (and is cleared for the next check).
    bool Reported(const char* text)
    {
        const bool found = std::string(Error_GetLast()).find(text) != std::string::npos;
        Error_SetLast(nullptr);
        return found;
    }
    bool NothingReported() { return std::string(Error_GetLast()).empty(); }

    CaptureConsole debug, main;
    tagIConsole* savedDebug = nullptr;
    tagIConsole* savedMain = nullptr;
    bool savedVersion2 = false;
    bool wasHeadless = false;
    bool hadError = false;
};

// The number a call answers; NaN for a result that is no number.
inline double Number(const RValue& v)
{
    return (v.kind & MASK_KIND_RVALUE) == VALUE_REAL ? v.val : __builtin_nan("");
}
inline std::string Text(RValue v)
{
    std::string s = (v.kind & MASK_KIND_RVALUE) == VALUE_STRING && v.pStr && v.pStr->m_text ? std::string(v.pStr->m_text) : std::string((v.kind & MASK_KIND_RVALUE) == VALUE_STRING ? "" : "<not a string>");
    RValue_Free(&v);
    return s;
}
inline bool IsUndefined(const RValue& v) { return (v.kind & MASK_KIND_RVALUE) == VALUE_UNDEFINED; }

using builtincall::CallNumbers;
using builtincall::CallValues;

}  // namespace resources_test
