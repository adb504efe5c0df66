// A data file made by lxpack and three hand-written compiled functions: the
// loader finds and reads the file, binds every name, prepares the scripts
// (the global code runs), and an event of a real instance runs a script that
// calls a built-in, writes a global and an instance variable, and raises an
// error whose report is checked word for word.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Loader_Support.h"
#include "datafile/Manifest.h"
#include "runtime/Array_Ref.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Code_Unit.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "world/Instance.h"
#include "runtime/Object_Global.h"
#include "runtime/Script_Error.h"
#include "runtime/Script_Frame.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"
#include "shell/Loader_Game.h"
#include "platform/Platform_Paths.h"
#include "world/Object_Main.h"

namespace fs = std::filesystem;

namespace {
CompiledNameRef s_vars[] = {{"hp", -1}, {"score", -1}, {nullptr, 0}};
CompiledNameRef s_funcs[] = {{"abs", -1}, {"scr_hit", -1}, {nullptr, 0}};
enum { VAR_HP, VAR_SCORE };
enum { FN_ABS, FN_SCR_HIT };

// global.score = 10
void Global_Init(CInstance*, CInstance*)
{
    ScriptFrameScope frame("lxs_GlobalScript_init");
    RValue v;
    RValue_InitReal(&v, 10);
    Variable_SetGlobal((int32_t)s_vars[VAR_SCORE].id, ARRAY_INDEX_NONE, &v);
}

// scr_hit(amount): hp = abs(amount); global.score += hp; a text amount is an error.
RValue* Script_Hit(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_hit");
    frame.SetLine(1);
    if (argc > 0 && args[0]->Kind() == VALUE_STRING) {
        frame.SetLine(3);
        Script_Error("scr_hit: the amount is the text \"%s\"", RValue_GetStringText(args[0]));
        return result;
    }
    RValue hp;
    RValue_InitUnset(&hp);
    VM_CallBuiltin(self, other, &hp, argc, (int32_t)s_funcs[FN_ABS].id, args);
    Variable_SetValue(self, (int32_t)s_vars[VAR_HP].id, ARRAY_INDEX_NONE, &hp);
    frame.SetLine(2);
    RValue score;
    RValue_InitUnset(&score);
    Variable_GetGlobal((int32_t)s_vars[VAR_SCORE].id, ARRAY_INDEX_NONE, &score);
    score.val += hp.val;
    Variable_SetGlobal((int32_t)s_vars[VAR_SCORE].id, ARRAY_INDEX_NONE, &score);
    RValue_Release(result);
    RValue_Copy(result, &hp);
    return result;
}

// Step event of obj_player: scr_hit(-7); scr_hit("boom")
void Player_Step(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_player_Step_0");
    const int32_t script = (int32_t)s_funcs[FN_SCR_HIT].id - kFunctionIdScriptBase;
    RValue result, arg;
    RValue_InitUnset(&result);
    frame.SetLine(2);
    RValue_InitReal(&arg, -7);
    Script_Execute(script, self, other, 1, &result, &arg);
    RValue_Release(&result);
    frame.SetLine(4);
    RValue_InitString(&arg, "boom");
    Script_Execute(script, self, other, 1, &result, &arg);
    RValue_Release(&result);
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_GlobalScript_init", {.event = Global_Init}},
    {"lxs_Script_scr_hit", {.script = Script_Hit}},
    {"lxs_Object_obj_player_Step_0", {.event = Player_Step}},
};

std::vector<int> s_scriptExits;
void OnScriptExit(int code) { s_scriptExits.push_back(code); }

const char* kManifest = R"({
 "header": {"game_name": "e2e", "room_order": [0], "window_width": 320, "window_height": 240},
 "variable_counts": {"globals": 1, "instances": 1, "locals": 0},
 "variables": [{"name": "hp", "scope": -1, "slot": 0}, {"name": "score", "scope": -5, "slot": 0}],
 "functions": ["abs", "scr_hit"],
 "has_code": true,
 "code": [{"name": "lxs_GlobalScript_init", "words": []},
          {"name": "lxs_Script_scr_hit", "words": []},
          {"name": "lxs_Object_obj_player_Step_0", "words": []}],
 "scripts": [{"name": "scr_hit", "code": 1}],
 "global_scripts": [0]
})";
}  // namespace

TEST_F(LoaderTest, EndToEndCompiledGame)
{
    char dirTemplate[] = "/tmp/lx_loader_e2e_XXXXXX";
    const fs::path dir = mkdtemp(dirTemplate);
    { std::ofstream(dir / "game.json") << kManifest; }
    const std::string manifest = (dir / "game.json").string(), out = (dir / "data.win").string();
    const char* argv[] = {"lxpack", manifest.c_str(), out.c_str()};
    ASSERT_EQ(Lxpack_Run(3, const_cast<char**>(argv), stdout, stderr), 0);

    g_TestDescriptor.globalVariableCount = 1;
    g_TestDescriptor.instanceVariableCount = 1;
    g_TestDescriptor.functionCount = 3;
    g_TestDescriptor.variableRefs = s_vars;
    g_TestDescriptor.functionRefs = s_funcs;
    g_TestDescriptor.functions = kFunctions;
    g_TestDescriptor.frameHead = &g_ScriptFrameHead;

    Paths_SetGamePath(out.c_str());
    RunnerLoadGame();
    ASSERT_NE(Game_Image(), nullptr);
    EXPECT_NE(QuietText().find("Loaded File " + out + "("), std::string::npos) << QuietText();
    Wad_PreScan(Game_Image(), Game_ImageSize());
    ASSERT_TRUE(exits.empty()) << DebugText();
    EXPECT_EQ(Game_WindowWidth(), 320);
    ASSERT_TRUE(LoadGameData()) << DebugText();

    // Every name is bound.
    int32_t absId = -1;
    ASSERT_TRUE(Function_Find("abs", &absId));
    EXPECT_EQ(s_funcs[FN_ABS].id, absId);
    EXPECT_EQ(s_funcs[FN_SCR_HIT].id, kFunctionIdScriptBase + 0);
    EXPECT_EQ(s_vars[VAR_HP].id, 100000);
    EXPECT_EQ(s_vars[VAR_SCORE].id, 100001);
    ASSERT_NE(g_pGlobal, nullptr);

    // Preparation runs the global code.
    ASSERT_TRUE(Runner_PrepareChain());
    RValue v;
    RValue_InitUnset(&v);
    ASSERT_TRUE(Variable_GetGlobal((int32_t)s_vars[VAR_SCORE].id, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(v.val, 10);

    // A real instance of obj_player runs its Step event.
    Object_Add(0, "obj_player", -1);
    CInstance* player = new CInstance(16, 32, 100001, 0, true);
    const int32_t step = Code_Add(2, false);
    ScriptError_SetHandler(nullptr);
    ScriptError_SetExitHandler(OnScriptExit);
    s_scriptExits.clear();
    g_CurrentEventState = {3, 0, 0, 0, 0};
    Code_Execute(player, player, Code_GetByIndex(step), nullptr);
    g_CurrentEventState = {kEventTypeNone, 0, 0, 0, 0};
    ScriptError_SetExitHandler(nullptr);

    RValue_InitUnset(&v);
    ASSERT_TRUE(Variable_GetValue(player, (int32_t)s_vars[VAR_HP].id, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(v.val, 7);
    RValue_InitUnset(&v);
    Variable_GetGlobal((int32_t)s_vars[VAR_SCORE].id, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(v.val, 17);

    ASSERT_EQ(s_scriptExits.size(), 1u);
    EXPECT_EQ(s_scriptExits[0], 1);
    EXPECT_STREQ(Error_GetLast(),
                 "############################################################################################\n"
                 "FATAL ERROR in\n"
                 "action number 1\n"
                 "of  Step Event0\n"
                 "for object obj_player:\n"
                 "\n"
                 "\n"
                 "scr_hit: the amount is the text \"boom\"\n"
                 "############################################################################################\n"
                 "--------------------------------------------------------------------------------------------\n"
                 "called from - lxs_Script_scr_hit (line 3)\n"
                 "called from - lxs_Object_obj_player_Step_0 (line 4)\n");
    // The script consumed its argument; the caller's arguments are back.
    EXPECT_EQ(g_ArgumentCount, 0);

    delete player;
    Error_SetAborting(false);
    Object_FreeAll();
    fs::remove_all(dir);
}
