// Scripts, code units, constants, the language table and the debug side file.
#include <cstring>

#include "support/Loader_Support.h"
#include "datafile/DebugInfo.h"
#include "runtime/Code_Unit.h"
#include "runtime/Constants.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "gamedata/DebugInfo_Main.h"
#include "gamedata/Language_Main.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "runtime/Function_Registry.h"

using datafile::CDataFileBuilder;

namespace {
int s_globalRuns = 0;
int s_seenCount = -1;
std::string s_seenArg;
void GlobalInit(CInstance*, CInstance*) { ++s_globalRuns; }
RValue* ScriptJoin(CInstance*, CInstance*, RValue* result, int argc, RValue** args)
{
    s_seenCount = g_ArgumentCount;
    s_seenArg = argc > 1 ? RValue_GetStringText(args[1]) : "";
    RValue_InitReal(result, argc);
    return result;
}
const CompiledFunctionEntry kFunctions[] = {
    {"lxs_GlobalScript_init", {.event = GlobalInit}},
    {"lxs_Script_scr_join", {.script = ScriptJoin}},
};
}  // namespace

TEST_F(LoaderTest, ScriptsLoadPrepareAndRunWithArguments)
{
    g_TestDescriptor.functions = kFunctions;
    g_TestDescriptor.functionCount = 2;
    CDataFileBuilder b;
    b.AddCode({"lxs_GlobalScript_init", {}, 0, 0, 0, -1, 0});
    b.AddCode({"lxs_Script_scr_join", {}, 0, 0, 0, -1, 0});
    b.AddScript("scr_join", 1);
    b.AddEmptyScript();
    b.AddScript("scr_join", 1);  // a later script of the same name
    b.AddGlobalScript(0);
    s_globalRuns = 0;
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(Script_Count(), 3);
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_STREQ(Script_GetName(1), "<undefined>");
    EXPECT_STREQ(Script_GetName(7), "<undefined>");
    EXPECT_EQ(Script_FindByName("scr_join"), 2);
    EXPECT_EQ(Script_FindByName("nothing"), -1);
    EXPECT_TRUE(Runner_PrepareChain());
    EXPECT_EQ(s_globalRuns, 1);  // the GLOB code ran once
    EXPECT_EQ(g_TotalCodeBlocks, 0);  // its temporary unit is gone

    // Three string arguments are consumed; the caller's arguments come back.
    RValue outer;
    RValue_InitReal(&outer, 9);
    g_ArgumentCount = 1;
    g_Arguments = &outer;
    RValue args[3];
    RValue_InitString(&args[0], "a");
    RValue_InitString(&args[1], "b");
    RValue_InitString(&args[2], "c");
    RValue result;
    RValue_InitUnset(&result);
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 3, &result, args));
    EXPECT_EQ(s_seenCount, 3);
    EXPECT_EQ(s_seenArg, "b");
    EXPECT_EQ(result.val, 3.0);
    for (RValue& a : args) EXPECT_EQ(a.kind & 0xFFFFFF, (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(g_ArgumentCount, 1);
    EXPECT_EQ(g_Arguments, &outer);
    EXPECT_FALSE(Script_Execute(1, nullptr, nullptr, 0, &result, nullptr));
    g_ArgumentCount = 0;
    g_Arguments = nullptr;
}

TEST_F(LoaderTest, ScriptWithoutCompiledRoutineFailsPreparation)
{
    CDataFileBuilder b;
    b.AddCode({"lxs_Script_lost", {}, 0, 0, 0, -1, 0});
    b.AddScript("scr_lost", 0);
    ASSERT_TRUE(Load(b));
    EXPECT_FALSE(Runner_PrepareChain());
    EXPECT_NE(std::string(Error_GetLast()).find("COMPILATION ERROR in Script: scr_lost\n"), std::string::npos);
}

TEST_F(LoaderTest, CodeUnitsListAndRun)
{
    g_TestDescriptor.functions = kFunctions;
    g_TestDescriptor.functionCount = 2;
    g_CompiledCode = &g_TestDescriptor;
    const int32_t before = g_TotalCodeBlocks;
    int32_t a = Code_Add(0, false);
    int32_t none = Code_Add(-1, false);
    CCode* unlisted = new CCode(-5, false);
    EXPECT_EQ(g_TotalCodeBlocks, before + 1);
    EXPECT_EQ(Code_GetByIndex(none), nullptr);
    EXPECT_EQ(Code_GetByIndex(99), nullptr);
    CCode* unit = Code_GetByIndex(a);
    ASSERT_NE(unit, nullptr);
    EXPECT_STREQ(unit->m_name, "lxs_GlobalScript_init");
    EXPECT_EQ(unit->m_kind, CODE_KIND_CODE);
    EXPECT_STREQ(unit->m_source, "");
    s_globalRuns = 0;
    Code_Execute(nullptr, nullptr, unit, nullptr);
    EXPECT_EQ(s_globalRuns, 1);
    // A constant unit copies its value: a string gains a reference.
    unlisted->m_kind = CODE_KIND_CONSTANT;
    RValue_InitString(&unlisted->m_value, "k");
    RValue result;
    RValue_InitUnset(&result);
    Code_Execute(nullptr, nullptr, unlisted, &result);
    EXPECT_STREQ(RValue_GetStringText(&result), "k");
    EXPECT_EQ(result.pStr, unlisted->m_value.pStr);
    RValue_Release(&result);
    delete unlisted;
    Code_FreeTable();
    EXPECT_EQ(g_TotalCodeBlocks, before);
    g_CompiledCode = nullptr;
}

TEST_F(LoaderTest, ConstantsTable)
{
    InitConstants(false);
    const RValue* v = Constant_FindByName("VK_LEFT");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->val, 37);
    EXPECT_EQ(Constant_FindByName("pi")->val, 3.1415927410125732);
    EXPECT_EQ(Constant_FindByName("c_orange")->val, 0x0040A0FF);
    EXPECT_EQ(Constant_FindByName("local")->val, -7);
    EXPECT_EQ(Constant_FindByName("os_psp")->val, 2);  // before any version-2 game
    EXPECT_EQ(Constant_FindByName("tf_point"), nullptr);
    RValue r;
    RValue_InitUnset(&r);
    EXPECT_TRUE(Asset_GetIndexByName("c_red", &r));
    EXPECT_EQ(r.val, 255);
    EXPECT_FALSE(Asset_GetIndexByName("C_RED", &r));  // exact for asset_get_index
    EXPECT_EQ(r.val, -1);
    EXPECT_FALSE(Asset_GetIndexByName("unknown_name", &r));

    // A later addition hides the earlier one for both lookups.
    Constant_AddNumber("vk_left", 99);
    EXPECT_EQ(Constant_FindByName("Vk_Left")->val, 99);
    EXPECT_TRUE(Asset_GetIndexByName("vk_left", &r));
    EXPECT_EQ(r.val, 99);

    struct Case {
        const char* name;
        bool valid;
    } names[] = {{"_a1", true}, {"A", true}, {"1abc", false}, {"a-b", false}, {"", false}, {"a b", false}};
    for (const Case& c : names) EXPECT_EQ(Constant_IsValidName(c.name), c.valid) << c.name;

    EXPECT_TRUE(Extension_AddConstant("  my_const\t"));
    ASSERT_NE(Constant_FindByName("my_const"), nullptr);
    EXPECT_EQ(Constant_FindByName("my_const")->val, 0);
    const int32_t count = g_BuiltinConstants.count;
    EXPECT_FALSE(Extension_AddConstant(" \t "));
    EXPECT_FALSE(Extension_AddConstant(" two words "));
    EXPECT_EQ(g_BuiltinConstants.count, count);

    char* holder = nullptr;
    EXPECT_STREQ(Text_TrimCopy(&holder, "  in side "), "in side");
    EXPECT_STREQ(Text_TrimCopy(&holder, "   "), "");
    EXPECT_EQ(Text_TrimCopy(&holder, nullptr), nullptr);
}

// Every kind asset_get_index searches has its finder from the folder that
// keeps it once the engine's hooks are installed.
TEST(AssetFinderTest, EveryKindHasItsFinder)
{
    for (int kind = 0; kind < ASSET_FIND_KINDS; ++kind)
        EXPECT_NE(Asset_GetFinder(static_cast<AssetFinderKind>(kind)), nullptr) << "kind " << kind;
    EXPECT_EQ(Asset_GetFinder(ASSET_FIND_SCRIPT), &Script_FindByName);
    EXPECT_EQ(Asset_GetFinder(ASSET_FIND_KINDS), nullptr);
}

int32_t FindHeroAsThree(const char* name) { return strcmp(name, "hero") == 0 ? 3 : -1; }
int32_t FindHeroAndBoom(const char* name)
{
    if (strcmp(name, "hero") == 0) return 9;
    return strcmp(name, "boom") == 0 ? 2 : -1;
}

TEST(AssetFinderTest, EarlierKindsWinAndConstantsComeLast)
{
    const AssetFinder savedSprite = Asset_GetFinder(ASSET_FIND_SPRITE);
    const AssetFinder savedShader = Asset_GetFinder(ASSET_FIND_SHADER);
    Asset_SetFinder(ASSET_FIND_SPRITE, FindHeroAsThree);
    Asset_SetFinder(ASSET_FIND_SHADER, FindHeroAndBoom);  // the last kind searched
    Constant_AddNumber("boom", 77);
    Constant_AddNumber("only_constant", 5);
    struct Case {
        bool spriteFinder;
        const char* name;
        bool found;
        double index;
    };
    const Case cases[] = {
        {true, "hero", true, 3},
        {true, "boom", true, 2},             // an asset name hides a constant
        {true, "only_constant", true, 5},
        {true, "nothing", false, -1},
        {false, "hero", true, 9},            // a kind without a finder finds nothing
    };
    for (const Case& c : cases) {
        Asset_SetFinder(ASSET_FIND_SPRITE, c.spriteFinder ? FindHeroAsThree : nullptr);
        RValue r;
        RValue_InitUnset(&r);
        EXPECT_EQ(Asset_GetIndexByName(c.name, &r), c.found) << c.name;
        EXPECT_EQ(r.val, c.index) << c.name;
    }
    Asset_SetFinder(ASSET_FIND_SPRITE, savedSprite);
    Asset_SetFinder(ASSET_FIND_SHADER, savedShader);
    Constant_FreeAll();
}

TEST_F(LoaderTest, LanguageTableRoundTrip)
{
    CDataFileBuilder b;
    b.SetLanguages({"Español", "Inglés", std::nullopt});
    b.AddLanguageEntry({"title", "t2", {"Hola", "Hello", std::nullopt}});
    b.AddLanguageEntry({std::nullopt, std::nullopt, {"a", "b", "c"}});
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(g_LanguageTable.languageCount, 3);
    ASSERT_EQ(g_LanguageTable.entryCount, 2);
    EXPECT_STREQ(g_LanguageTable.languageNames[1], "Inglés");
    EXPECT_EQ(g_LanguageTable.languageNames[2], nullptr);
    EXPECT_STREQ(g_LanguageTable.entries[0].name, "title");
    EXPECT_STREQ(g_LanguageTable.entries[0].second, "t2");
    EXPECT_STREQ(g_LanguageTable.entries[0].texts[0], "Hola");
    EXPECT_TRUE(IsWadPointer(g_LanguageTable.entries[1].texts[2]));  // not copied

    // Languages but no entries: nothing stored.
    CDataFileBuilder e;
    e.SetLanguages({"x"});
    Function_FreeAll();
    ASSERT_TRUE(Load(e));
    EXPECT_EQ(g_LanguageTable.languageCount, 0);
    EXPECT_EQ(g_LanguageTable.entryCount, 0);
}

TEST_F(LoaderTest, DebugInformationRoundTrip)
{
    datafile::CDebugInfoBuilder d;
    d.SetLineTable(1, {{0, 5}, {8, 12}});
    d.SetSource(1, "x = 1;\ny = 2;");
    d.AddInstanceName(std::string("inst_A"));
    d.AddInstanceName(std::nullopt);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(d.Build(bytes, error)) << error;
    uint8_t* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(bytes.size()));
    memcpy(image, bytes.data(), bytes.size());
    EXPECT_TRUE(DebugInfo_Load(image, bytes.size()));
    EXPECT_EQ(DebugInfo_Size(), bytes.size());
    EXPECT_EQ(DebugInfo_CodeCount(), 2);
    EXPECT_EQ(DebugInfo_Source(0), nullptr);
    EXPECT_STREQ(DebugInfo_Source(1), "x = 1;\ny = 2;");
    const uint8_t* lines;
    uint32_t words;
    ASSERT_TRUE(DebugInfo_LineTable(1, &lines, &words));
    ASSERT_EQ(words, 4u);
    uint32_t second[2];
    memcpy(second, lines + 8, 8);
    EXPECT_EQ(second[0], 8u);
    EXPECT_EQ(second[1], 12u);
    EXPECT_FALSE(DebugInfo_LineTable(0, &lines, &words));
    EXPECT_EQ(DebugInfo_InstanceCount(), 2);
    EXPECT_STREQ(DebugInfo_InstanceName(0), "inst_A");
    EXPECT_EQ(DebugInfo_InstanceName(1), nullptr);
    EXPECT_NE(QuietText().find("Process Chunk: DBGI   "), std::string::npos);

    // A side file whose size does not match keeps nothing.
    image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(bytes.size()));
    memcpy(image, bytes.data(), bytes.size());
    EXPECT_TRUE(DebugInfo_Load(image, bytes.size() - 1));
    EXPECT_EQ(DebugInfo_Image(), nullptr);
    EXPECT_EQ(DebugInfo_Source(1), nullptr);
}
