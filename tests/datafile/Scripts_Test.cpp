// SCPT, GLOB, LXEN and LANG.
#include "TestReader.h"
#include "datafile/DataFile.h"

using namespace datafile;

namespace {

std::vector<uint8_t> Ret() { return {0, 0, 0, 0x9C}; }

} // namespace

TEST(DataFileScripts, RecordsWithCodeAndEmptySlots)
{
    CDataFileBuilder b;
    const int32_t c0 = b.AddCode({"lxs_Script_a", Ret(), 0, 0, 0, -1, 0});
    const int32_t c1 = b.AddCode({"lxs_Script_b", Ret(), 0, 0, 0, -1, 0});
    EXPECT_EQ(b.AddScript("a", c0), 0);
    EXPECT_EQ(b.AddEmptyScript(), 1);
    EXPECT_EQ(b.AddScript("b", c1), 2);
    b.AddGlobalScript(c1);
    b.AddGlobalScript(c0);
    b.AddEndScript(c0);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(b.Build(bytes, error)) << error;
    CTestFile f(bytes);
    const uint32_t s = f.At("SCPT");
    ASSERT_EQ(f.U32(s), 3u);
    const uint32_t r0 = f.U32(s + 4), r2 = f.U32(s + 12);
    EXPECT_EQ(f.U32(s + 8), 0u);
    ASSERT_TRUE(f.Inside("SCPT", r0, 8));
    ASSERT_TRUE(f.Inside("SCPT", r2, 8));
    EXPECT_EQ(f.Str(f.U32(r0)), "a");
    EXPECT_EQ(f.I32(r0 + 4), 0);
    EXPECT_EQ(f.Str(f.U32(r2)), "b");
    EXPECT_EQ(f.I32(r2 + 4), 1);

    const uint32_t g = f.At("GLOB");
    EXPECT_EQ(f.Find("GLOB")->length, 12u);
    EXPECT_EQ(f.U32(g), 2u);
    EXPECT_EQ(f.I32(g + 4), 1);
    EXPECT_EQ(f.I32(g + 8), 0);
    const uint32_t e = f.At("LXEN");
    EXPECT_EQ(f.Find("LXEN")->length, 8u);
    EXPECT_EQ(f.U32(e), 1u);
    EXPECT_EQ(f.I32(e + 4), 0);
}

TEST(DataFileScripts, TextScriptsInAFileWithoutCode)
{
    CDataFileBuilder b;
    b.AddScriptText("greet", "show_message(\"hi\");");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(b.Build(bytes, error)) << error;
    CTestFile f(bytes);
    EXPECT_EQ(f.Find("CODE"), nullptr);
    const uint32_t r = f.U32(f.At("SCPT") + 4);
    EXPECT_EQ(f.Str(f.U32(r)), "greet");
    EXPECT_EQ(f.Str(f.U32(r + 4)), "show_message(\"hi\");");
}

TEST(DataFileScripts, RefusedScriptLists)
{
    struct SCase
    {
        const char* what;
        void (*setup)(CDataFileBuilder&);
        const char* message;
    };
    const SCase cases[] = {
        {"text script in a file with code",
         [](CDataFileBuilder& b) {
             b.EnableCode();
             b.AddScriptText("s", "x");
         },
         "scripts[0] (s) carries text"},
        {"code script without code",
         [](CDataFileBuilder& b) { b.AddScript("s", 0); },
         "scripts[0] (s): names code entry 0 but the file has no code"},
        {"code index out of range",
         [](CDataFileBuilder& b) {
             b.AddCode({"c", Ret(), 0, 0, 0, -1, 0});
             b.AddScript("s", 1);
         },
         "names code entry 1 of 1"},
        {"global script out of range",
         [](CDataFileBuilder& b) {
             b.AddCode({"c", Ret(), 0, 0, 0, -1, 0});
             b.AddGlobalScript(-1);
         },
         "global_scripts: names code entry -1"},
        {"end script out of range",
         [](CDataFileBuilder& b) {
             b.AddCode({"c", Ret(), 0, 0, 0, -1, 0});
             b.AddEndScript(3);
         },
         "end_scripts: names code entry 3"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDataFileBuilder b;
        c.setup(b);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(b.Build(bytes, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(DataFileLanguages, TableLayout)
{
    CDataFileBuilder b;
    b.SetLanguages({std::string("Spanish"), std::string("English"), std::string("Portuguese")});
    b.AddLanguageEntry({std::string("title"), std::nullopt, {std::string("Hola"), std::string("Hello"), std::string("Ola")}});
    b.AddLanguageEntry({std::string("quit"), std::string("menu"), {std::string("Salir"), std::nullopt, std::string("Sair")}});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(b.Build(bytes, error)) << error;
    CTestFile f(bytes);
    const uint32_t l = f.At("LANG");
    EXPECT_EQ(f.Find("LANG")->length, 4u * (3 + 3 + 2 * 5));
    EXPECT_EQ(f.U32(l + 4), 2u);
    EXPECT_EQ(f.U32(l + 8), 3u);
    EXPECT_EQ(f.Str(f.U32(l + 12)), "Spanish");
    EXPECT_EQ(f.Str(f.U32(l + 20)), "Portuguese");
    const uint32_t e0 = l + 24, e1 = e0 + 20;
    EXPECT_EQ(f.Str(f.U32(e0)), "title");
    EXPECT_EQ(f.U32(e0 + 4), 0u);
    EXPECT_EQ(f.Str(f.U32(e0 + 8)), "Hola");
    EXPECT_EQ(f.Str(f.U32(e0 + 16)), "Ola");
    EXPECT_EQ(f.Str(f.U32(e1 + 4)), "menu");
    EXPECT_EQ(f.U32(e1 + 12), 0u);
    EXPECT_EQ(f.Str(f.U32(e1 + 16)), "Sair");

    CDataFileBuilder bad;
    bad.SetLanguages({std::string("a"), std::string("b")});
    bad.AddLanguageEntry({std::string("x"), std::nullopt, {std::string("only one")}});
    EXPECT_FALSE(bad.Build(bytes, error));
    EXPECT_NE(error.find("languages.entries[0]"), std::string::npos) << error;
}
