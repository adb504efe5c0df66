// CODE, VARI, FUNC and TXTR/TPAG: names bound into the code's operands, the
// older opcodes rewritten, texture-page indices replaced, and the compiled
// code's descriptor bound by name.
#include <cstring>

#include "support/Loader_Support.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Variable_Names.h"
#include "gamedata/Loader_Code.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "render/Texture_Load.h"
#include "world/Variable_Builtin.h"

using datafile::CDataFileBuilder;

namespace {
void TestBuiltin(RValue&, CInstance*, CInstance*, int, RValue*) {}

struct CodeTest : LoaderTest {
    bool wasHeadless = false;
    void SetUp() override
    {
        LoaderTest::SetUp();
        wasHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
    }
    void TearDown() override
    {
        Error_SetHeadless(wasHeadless);
        Error_SetAborting(false);
        LoaderTest::TearDown();
    }
};
}  // namespace

TEST_F(CodeTest, NewerLayoutBindsVariablesFunctionsAndLocals)
{
    CDataFileBuilder b;
    b.AddCode({"lxs_Script_a",
               Words({0xC0050000, 0xA0000000, 0xC0050000, 0xA0000000, 0xC2050000, 0xA0000000, 0xD9020000, 0,
                      0xD9020000, 0, 0x9C000000}),
               2, 1, 0, -1, 0});
    b.AddCode({"lxs_Script_b", {}, 0, 0, 0, 0, 8});
    b.SetVariableCounts(1, 2, 2);
    int hp = b.AddVariable("hp", -1, 1);
    int score = b.AddVariable("score", -5, 0);
    b.AddVariableRef(hp, 0, 0);
    b.AddVariableRef(hp, 0, 8);
    b.AddVariableRef(score, 0, 16);
    int fn = b.AddFunction("test_builtin");
    int missing = b.AddFunction("no_such_function");
    b.AddFunctionRef(fn, 0, 24);
    b.AddFunctionRef(missing, 0, 32);
    b.AddCodeLocals({"lxs_Script_a", {"i", "j"}});
    Function_Add("test_builtin", TestBuiltin, -1, 0);
    int32_t fnId = -1;
    ASSERT_TRUE(Function_Find("test_builtin", &fnId));

    Load(b);
    const uint32_t code = layout.codeBlocks[0];
    EXPECT_EQ(Word(code + 4), 0xA0000000u | 100001u);
    EXPECT_EQ(Word(code + 12), 0xA0000000u | 100001u);
    EXPECT_EQ(Word(code + 20), 0xA0000000u | 100000u);
    EXPECT_EQ(Word(code + 28), (uint32_t)fnId);
    EXPECT_EQ(Word(code + 36), 0xFFFFFFFFu);  // unknown: -1
    // The unknown function stops the load (exit 1) after its report.
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0], 1);
    EXPECT_NE(std::string(Error_GetLast()).find("Error on load\nUnable to find function no_such_function\n"),
              std::string::npos);
    EXPECT_EQ(g_InstanceNames.size, 2);
    EXPECT_STREQ(g_InstanceNames.names[1], "hp");
    EXPECT_STREQ(g_GlobalNames.names[0], "score");
    std::string q = QuietText();
    EXPECT_NE(q.find("got 1 global variables\ngot 2 instance variables\ngot 2 local variables\n"), std::string::npos);
    ASSERT_EQ(g_CodeLocalNameCount, 1);
    EXPECT_STREQ(g_CodeLocalNames[0].codeName, "lxs_Script_a");
    ASSERT_EQ(g_CodeLocalNames[0].count, 2);
    EXPECT_STREQ(g_CodeLocalNames[0].names[1], "j");
    EXPECT_EQ(g_CodeChunk.count, 2);
    EXPECT_STREQ(Code_EntryName(1), "lxs_Script_b");
}

TEST_F(CodeTest, InstanceCountZeroReadsAsTwoAndShortChunkChangesNothing)
{
    CDataFileBuilder b;
    b.EnableCode();
    b.SetVariableCounts(0, 0, 0);
    b.AddVariable("a", -1, 0);
    b.AddVariable("b", -1, 1);
    ASSERT_TRUE(Load(b));
    EXPECT_EQ(g_InstanceNames.size, 2);
    EXPECT_STREQ(g_InstanceNames.names[1], "b");
    EXPECT_TRUE(errors.empty());

    // A VARI of 31 bytes or less is ignored.
    WadChunk c = {"VARI", 0, 31, Game_Image()};
    Variable_InitTables(3, 3);
    EXPECT_FALSE(Vari_Read(c));
    EXPECT_EQ(g_InstanceNames.size, 3);
}

TEST_F(CodeTest, VariableThatCannotBeDefinedIsReported)
{
    CDataFileBuilder b;
    b.EnableCode();
    b.SetVariableCounts(1, 1, 0);
    b.AddVariable("weird", -7, 0);
    Load(b);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Error on load\nUnable to find variable weird\n");
}

TEST_F(CodeTest, OlderLayoutTranslatesOpcodesAndBindsNames)
{
    CDataFileBuilder b;
    b.Header().formatVersion = 14;
    // set (old 0x12), an instruction with an 8-byte operand whose bytes look
    // like instructions, a variable push and a call.
    b.AddCode({"lxs_Object_o_Create_0",
               Words({0x12000000, 0x41000000, 0x12000000, 0x12000000, 0x40050000, 0xE0000000, 0x5A020000, 0}), 0, 0,
               0, -1, 0});
    int v = b.AddVariable("hp", -1, 0);
    b.AddVariableRef(v, 0, 16);
    b.AddVariable("two", -1, 0);  // a chunk below 32 bytes would be ignored
    b.AddVariable("three", -1, 0);
    int f = b.AddFunction("test_builtin");
    b.AddFunctionRef(f, 0, 24);
    Function_Add("test_builtin", TestBuiltin, -1, 0);
    int32_t fnId = -1;
    ASSERT_TRUE(Function_Find("test_builtin", &fnId));
    ASSERT_TRUE(Load(b)) << DebugText();
    const uint32_t code = layout.codeBlocks[0];
    EXPECT_EQ(Word(code + 0), 0x15000200u);   // comparison kind 0x12 - 16
    EXPECT_EQ(Word(code + 4), 0x45000000u);   // old 1 -> 5
    EXPECT_EQ(Word(code + 8), 0x12000000u);   // operand bytes untouched
    EXPECT_EQ(Word(code + 12), 0x12000000u);
    EXPECT_EQ(Word(code + 20), 0xE0000000u | (uint32_t)Variable_FindOrAdd("hp"));
    EXPECT_EQ(Word(code + 24), 0x59020000u);  // old 26 -> 25, top bits kept
    EXPECT_EQ(Word(code + 28), (uint32_t)fnId);
    EXPECT_TRUE(exits.empty());
}

TEST_F(CodeTest, DamagedReferenceChainsAreRefused)
{
    CDataFileBuilder b;
    b.AddCode({"c", Words({0xC0050000, 0xA0000000, 0xC0050000, 0xA0000000}), 0, 0, 0, -1, 0});
    b.SetVariableCounts(0, 1, 0);
    int v = b.AddVariable("hp", -1, 0);
    b.AddVariableRef(v, 0, 0);
    b.AddVariableRef(v, 0, 8);
    std::vector<uint8_t> bytes = Build(b);
    const uint32_t vari = layout.chunkContent.at("VARI");
    struct Case {
        const char* what;
        uint32_t at, value;
    } cases[] = {
        {"count too large", vari + 12 + 12, 1000000},          // loops over the code: budget
        {"first outside the code", vari + 12 + 16, 8},         // points at the FORM head
        {"slot outside its table", vari + 12 + 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> v2 = bytes;
        memcpy(&v2[c.at], &c.value, 4);
        exits.clear();
        LoadBytes(v2);
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_NE(std::string(Loader_FailureText()).find("chunk VARI"), std::string::npos) << Loader_FailureText();
        Loader_ClearFailure();
    }
}

TEST_F(CodeTest, TexturePageItemsGetTheCreatedIds)
{
    CDataFileBuilder b;
    b.AddTexturePage({});
    b.AddTexturePage({});
    datafile::STextureItem item;
    item.page = 1;
    b.AddTextureItem(item);
    item.page = 0;
    b.AddTextureItem(item);
    item.page = 2;  // equals the page count
    b.AddTextureItem(item);
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(Txtr_Count(), 2);
    auto page = [&](int i) {
        int16_t v;
        memcpy(&v, Game_Image() + layout.textureItems[i] + 20, 2);
        return v;
    };
    EXPECT_EQ(page(0), Txtr_TextureId(1));
    EXPECT_EQ(page(1), Txtr_TextureId(0));
    EXPECT_EQ(page(2), 2);
    EXPECT_NE(DebugText().find("what!!!!\n"), std::string::npos);
}

TEST_F(CodeTest, DescriptorNamesAreBoundAfterTheWalk)
{
    CompiledNameRef vars[] = {{"hp", -1}, {"score", -1}, {"x", -1}, {nullptr, 0}};
    CompiledNameRef funcs[] = {{"test_builtin", -1}, {"scr_main", -1}, {"nothing_here", 7}, {nullptr, 0}};
    g_TestDescriptor.globalVariableCount = 2;
    g_TestDescriptor.instanceVariableCount = 2;
    g_TestDescriptor.variableRefs = vars;
    g_TestDescriptor.functionRefs = funcs;
    CDataFileBuilder b;
    b.AddCode({"lxs_Script_scr_main", {}, 0, 0, 0, -1, 0});
    b.AddScript("scr_other", 0);
    b.AddScript("scr_main", 0);
    Function_Add("test_builtin", TestBuiltin, -1, 0);
    int32_t fnId = -1;
    ASSERT_TRUE(Function_Find("test_builtin", &fnId));
    ASSERT_TRUE(Load(b)) << DebugText();
    EXPECT_STREQ(g_InstanceNames.names[0], "hp");
    EXPECT_STREQ(g_GlobalNames.names[1], "score");
    EXPECT_EQ(vars[0].id, 100000);
    EXPECT_EQ(vars[1].id, 100001);
    EXPECT_EQ(vars[2].id, Variable_FindOrAdd("x"));
    EXPECT_EQ(funcs[0].id, fnId);
    EXPECT_EQ(funcs[1].id, 100001);  // script index 1
    EXPECT_EQ(funcs[2].id, -1);
}
